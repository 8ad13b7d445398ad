// XML import: any bytes load into a grid, or are refused with an error, and the grid stays
// within its limits. The first byte picks the options, the rest is the document.
#include "fuzz/GridFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartGridApp();
  if (size < 1 || size > 65536) return 0;
  const uint8_t options = data[0];
  auto grid = FuzzGrid();
  grid->SetSaveFixedCells(options & 4);
  grid->SetQuoteEmptyCells(options & 8);
  try {
    grid->LoadFromXML(FuzzFile("in.xml", data + 1, size - 1), options & 1, options & 2);
  } catch (const Exception&) {
  }
  CheckGridLimits(*grid);
  return 0;
}
