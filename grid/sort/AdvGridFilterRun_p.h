#pragma once
// The filter's own state, kept out of the grid's header: the conditions of the filter read once
// for all the rows they test, and the working state of one ApplyFilter.

#include <vector>

#include "grid/AdvGrid.h"
#include "platform/rtl/LargeBlocks.h"

// A condition read once for all the rows it tests: its settings copied, and a plain wildcard
// pattern (no operator, group, comparison or negation) compiled to a direct match (quotes taken
// out, already upper-cased when case is ignored); any other goes through the whole condition
// language. With fcRow, Pattern is the upper-cased condition.
struct DEreDuzeroVaro::TPreparedFilter {
  enum TKind { pkEqual, pkPrefix, pkSuffix, pkContains, pkAll, pkWild };
  TRealCol Column{0};
  TFilterCells Data = fcVirtual;
  TFilterOperation Operation = foSHORT;
  bool CaseSensitive = true, Plain = false;
  String Condition, Prefix, Suffix;
  String Pattern;
  TKind Kind = pkWild;
  String Literal;  // the pattern without its leading and trailing stars
  // A plain pattern other than a wildcard one on the normal or shown cells, with no prefix or
  // suffix to take off: a row whose stored text is read (and shown) and is neither packed nor
  // holds a #0 goes straight to the direct match, with no other step a row.
  bool Direct = false;
  // With fcRow: the real columns the rows show, left to right (a hidden column is not tested);
  // ints, as ShownRealCols lists them and the int Cells reads them.
  std::vector<int> RowCols;
};

struct DEreDuzeroVaro::TFilterRun {
  // The conditions prepared once for the rows of one ApplyFilter (while Prepared).
  std::vector<TPreparedFilter> PreparedFilters;
  bool Prepared = false;
  String Value;  // the text under test, its room reused from row to row
  // The display rows ApplyFilter hides (ints, as HideDisplRows takes them); its room is kept
  // from filter to filter, in huge pages once large.
  std::vector<int, TLargeBlockAllocator<int>> Failing;
};
