// The binary cell stream: any bytes load into a grid, or are refused with a read error, and
// the grid stays within its limits. The first byte picks where the block goes.
#include "fuzz/GridFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartGridApp();
  if (size < 1 || size > 65536) return 0;
  const uint8_t options = data[0];
  auto grid = FuzzGrid();
  grid->SetSaveFixedCells(options & 4);
  TMemoryStream s;
  FillStream(s, data + 1, size - 1);
  try {
    switch (options & 3) {
      case 0: grid->LoadFromBinStream(&s); break;
      case 1: grid->LoadAtPointFromBinStream(TPoint{2, 3}, &s); break;
      case 2: grid->LoadFromBinFile(FuzzFile("in.bin", data + 1, size - 1)); break;
      default: grid->ReadBinHeader(&s); break;
    }
  } catch (const Exception&) {
  }
  CheckGridLimits(*grid);
  return 0;
}
