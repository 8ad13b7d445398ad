// Workbooks through the exchange library (built once per kind, WORKBOOK_EXT names the file
// extension): any bytes list their sheets and load into a grid, or are refused with an error,
// and the grid stays within its limits. A workbook that loaded takes a new sheet written into
// it, and that sheet reads back.
#include "fuzz/GridFuzzSupport.h"

#ifndef WORKBOOK_EXT
#error "WORKBOOK_EXT names the workbook kind"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartGridApp();
  if (size > 262144) return 0;
  const String in = FuzzFile(std::string("in") + WORKBOOK_EXT, data, size);
  auto grid = FuzzGrid();
  String first;
  try {
    std::unique_ptr<TStringList> sheets = grid->GetXLSSheets(in);
    if (sheets->Count() > 0) first = sheets->Strings(0);
  } catch (const Exception&) {
  }
  try {
    if (first.empty()) grid->LoadFromXLS(in);
    else grid->LoadFromXLSSheet(in, first);
  } catch (const Exception&) {
    CheckGridLimits(*grid);
    return 0;
  }
  CheckGridLimits(*grid);
  if (std::string(WORKBOOK_EXT) == ".xls") return 0;  // read only
  if (grid->ColCount() > 64 || grid->RowCount() > 256) return 0;
  auto back = FuzzGrid();
  try {
    grid->SaveToXLSSheet(in, u"Fuzz written");
  } catch (const Exception&) {
    return 0;  // a workbook that cannot take a sheet is refused
  }
  try {
    back->LoadFromXLSSheet(in, u"Fuzz written");
  } catch (const Exception&) {
    __builtin_trap();  // what was written must read
  }
  return 0;
}
