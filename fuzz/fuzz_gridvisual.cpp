// The visual properties file: any bytes load, or are refused with an error; whatever was
// read is saved, and that file reads back to the same look (saved again, the same bytes).
#include "fuzz/GridFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartGridApp();
  if (size > 65536) return 0;
  const TempFolder& dir = FuzzFolder();
  auto grid = FuzzGrid();
  try {
    grid->LoadVisualProps(FuzzFile("in.txt", data, size));
  } catch (const Exception&) {
    return 0;
  }
  grid->SaveVisualProps(dir.FileS("first.txt"));
  auto again = FuzzGrid();
  again->LoadVisualProps(dir.FileS("first.txt"));
  again->SaveVisualProps(dir.FileS("second.txt"));
  if (dir.Read("first.txt") != dir.Read("second.txt")) __builtin_trap();
  return 0;
}
