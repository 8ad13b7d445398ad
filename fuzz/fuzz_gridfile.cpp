// The text grid file and its stream form: any bytes load into a grid, or are refused with an
// error, and the grid stays within its limits. The first byte picks the options, the rest is
// the file.
#include "fuzz/GridFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartGridApp();
  if (size < 1 || size > 65536) return 0;
  const uint8_t options = data[0];
  auto grid = FuzzGrid();
  grid->SetMultilinecells(options & 2);
  grid->SetSaveFixedCells(options & 4);
  if (options & 8) {
    grid->SetFixedRows(0);
    grid->SetFixedCols(0);
  }
  try {
    if (options & 1) {
      TMemoryStream s;
      FillStream(s, data + 1, size - 1);
      grid->LoadFromStream(&s);
    } else {
      grid->LoadFromFile(FuzzFile("in.grd", data + 1, size - 1));
    }
  } catch (const Exception&) {
  }
  CheckGridLimits(*grid);
  return 0;
}
