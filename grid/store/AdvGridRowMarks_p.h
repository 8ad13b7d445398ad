#pragma once
// Setting and listing the grid's row marks by real row (the marks, FRowSelect and the marking
// order FSelectedRows, stay in the class, read by every area). Read by the selection's, the
// check boxes' and the mouse press's sources, so a change here rebuilds those alone, not every
// reader of the grid's class.

#include <vector>

#include "grid/AdvGrid.h"

// Works on one grid's marks, made for each call: it keeps nothing of its own.
class DEreDuzeroVaro::TRowMarks {
public:
  explicit TRowMarks(DEreDuzeroVaro& Grid) : G(Grid) {}

  // The real row of a mark index (see MarkRow).
  TRealRow MarkRealRow(int AMarkRow) {  // the mark index: an int, as it is either kind
    return G.FMouseActions->RowSelectPersistent() ? TRealRow(AMarkRow) : G.RealRowIndex(TDisplRow(AMarkRow));
  }
  // Sets or clears the mark of a real row (ARow: the row as the events name it, an int as it
  // is either kind) as SetRowSelect does; SetRealRowMark names it as RowSelect would.
  void MarkRealRowAs(TRealRow ARealRow, int ARow, bool Value);
  void SetRealRowMark(TRealRow ARealRow, bool Value) {
    MarkRealRowAs(ARealRow,
                  G.FMouseActions->RowSelectPersistent() ? ARealRow.Value() : G.DisplRowIndex(ARealRow).Value(), Value);
  }
  // The marked rows (real rows) in their marking order; without RowSelectPersistent only the
  // shown ones, the rows RowSelect names.
  std::vector<TRealRow> NamedMarks();

private:
  DEreDuzeroVaro& G;
};
