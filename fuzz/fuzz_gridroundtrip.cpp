// Round trips: a grid built from the input (hostile texts, merged areas, hidden rows and
// columns, a footer, and the state it is saved in) is saved in the formats whose names begin
// with ROUNDTRIP_FORMATS and read back into a new grid, into one that holds cells and into one
// with a footer shown ("clipboard": copied and pasted, as the grid's text, its cell format and
// text as other programs put it there, also past read-only cells and over a merged area;
// "database": the model's table written into an SQLite file, read as a table and a query);
// any cell that does not come back as the format carries it, a saved grid that does not give
// its cells back, a written-only file holding the footer, or a reader that gives another
// result with a highlight on ("highlight": every reader) stops the run.
#include <cstdio>

#include "fuzz/GridFuzzSupport.h"
#include "grid/files/tests/GridRoundTripSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartGridApp();
  if (size > 512) return 0;
  const roundtrip::TModel model = roundtrip::ModelFrom(data, size);
  const std::vector<std::string> found = roundtrip::Mismatches(model, FuzzFolder().Path() + "/", ROUNDTRIP_FORMATS);
  if (found.empty()) return 0;
  for (const std::string& d : found) std::fprintf(stderr, "%s\n", d.c_str());
  __builtin_trap();
}
