// The column states: any text (the first byte 0) or ini file of widths and positions (the
// first byte 1) loads into a grid or is refused with an error, and the grid stays within its
// limits. A text that loads is written back, and that text loads into a fresh grid to the same
// states (written again, the same text).
#include "fuzz/GridFuzzSupport.h"

namespace {

std::unique_ptr<DEreDuzeroVaro> StatesGrid() {
  auto grid = FuzzGrid();
  grid->SetColCount(6);
  grid->SetRowCount(3);
  return grid;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartGridApp();
  if (size < 1 || size > 65536) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  auto grid = StatesGrid();
  if (data[0] & 1) {
    grid->ColumnSize()->SetLocation(clIniFile);
    grid->ColumnSize()->SetKey(FuzzFile("cols.ini", data + 1, size - 1));
    grid->ColumnSize()->SetSection(u"Cols");
    try {
      grid->LoadColSizes();
      grid->LoadColPositions();
    } catch (const Exception&) {
    }
    CheckGridLimits(*grid);
    return 0;
  }
  // Any text: as UTF-8 (with character 0 and the rest as they come).
  const String text = UTF8ToString(bytes);
  try {
    grid->StringToColumnStates(text);
  } catch (const Exception&) {
    CheckGridLimits(*grid);
    return 0;
  }
  CheckGridLimits(*grid);
  const String first = grid->ColumnStatesToString();
  auto again = StatesGrid();
  again->StringToColumnStates(first);
  if (again->ColumnStatesToString() != first) __builtin_trap();
  return 0;
}
