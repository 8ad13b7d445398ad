// SQLite databases through the exchange library: any bytes load a table or a query result
// into a grid, or are refused with an error, and the grid stays within its limits. The first
// byte picks the statement, the rest is the database file.
#include "fuzz/GridFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartGridApp();
  if (size < 1 || size > 262144) return 0;
  const String in = FuzzFile("in.db", data + 1, size - 1);
  auto grid = FuzzGrid();
  try {
    switch (data[0] & 3) {
      case 0: grid->LoadFromMDBTable(in, u"t"); break;
      case 1: grid->LoadFromMDBSQL(in, u"SELECT * FROM sqlite_master"); break;
      case 2: grid->LoadFromMDBSQL(in, u"SELECT a, count(*) FROM t GROUP BY a"); break;
      default: grid->LoadFromMDBTable(in, u"Table \"2\""); break;
    }
  } catch (const Exception&) {
  }
  CheckGridLimits(*grid);
  return 0;
}
