// The print settings file: any bytes load, or are refused with an error; whatever was read is
// saved, and that file reads back to the same settings (saved again, the same bytes).
#include "fuzz/GridFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartGridApp();
  if (size > 65536) return 0;
  const TempFolder& dir = FuzzFolder();
  auto grid = FuzzGrid();
  try {
    grid->LoadPrintSettings(FuzzFile("in.ini", data, size), u"Print");
  } catch (const Exception&) {
    return 0;
  }
  std::remove(dir.File("first.ini").c_str());
  std::remove(dir.File("second.ini").c_str());
  grid->SavePrintSettings(dir.FileS("first.ini"), u"Print");
  auto again = FuzzGrid();
  again->LoadPrintSettings(dir.FileS("first.ini"), u"Print");
  again->SavePrintSettings(dir.FileS("second.ini"), u"Print");
  if (dir.Read("first.ini") != dir.Read("second.ini")) __builtin_trap();
  return 0;
}
