// Delimited and fixed-width text: any bytes load into a grid, or are refused with an error,
// and the grid stays within its limits. The first byte picks the options, the rest is the file.
#include "fuzz/GridFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartGridApp();
  if (size < 1 || size > 65536) return 0;
  const uint8_t options = data[0];
  auto grid = FuzzGrid();
  static const Char kDelimiters[] = {0, u',', u';', u'\t'};
  grid->SetDelimiter(kDelimiters[options & 3]);
  grid->SetLoadFirstRow(options & 4);
  grid->SetJavaCSV(options & 8);
  if (options & 16) {
    grid->SetFixedRows(0);
    grid->SetFixedCols(0);
    grid->SetMultilinecells(true);
  }
  const int maxRows = (options & 32) ? 3 : 0;
  try {
    if (options & 128) {
      TIntList positions(0, 0);
      for (int p : {1, 4, 9, 10, 30}) positions.Add(p);
      grid->LoadFromFixed(FuzzFile("in.txt", data + 1, size - 1), &positions, options & 64, maxRows ? maxRows : -1);
    } else if (options & 64) {
      grid->LoadFromCSV(FuzzFile("in.csv", data + 1, size - 1), maxRows);
      grid->InsertFromCSV(FuzzFile("in.csv", data + 1, size - 1), maxRows);
    } else {
      TMemoryStream s;
      FillStream(s, data + 1, size - 1);
      grid->LoadFromCSVStream(&s, maxRows);
    }
  } catch (const Exception&) {
  }
  CheckGridLimits(*grid);
  return 0;
}
