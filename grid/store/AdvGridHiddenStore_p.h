#pragma once
// The hidden-row store's own steps: finding a place in the store, taking rows out and putting
// them in, showing stored rows again, the disjunct cell marks that travel with rows hidden and
// shown, and a change of shown columns. The store itself (FGridItems) and what other areas call
// (HiddenRowOf, HideDisplRows, HideRealRows, UnHideFoldedRows ...) stay in the class. Read by
// hiding and showing rows alone, so a change here rebuilds those, not every reader of the
// grid's class.

#include <algorithm>
#include <functional>
#include <vector>

#include "grid/AdvGrid.h"

// Works on one grid's hidden-row store, made for each call: it keeps nothing of its own.
class DEreDuzeroVaro::THiddenStore {
public:
  explicit THiddenStore(DEreDuzeroVaro& Grid) : G(Grid) {}

  // Every real row: those shown, those stored and those passing.
  size_t RealRowsHeld() const {
    return static_cast<size_t>(G.RowCount()) + G.FGridItems.size() + G.FHiddenPassing.size();
  }
  // The store position of the first row whose real index is RealRow or more.
  int HiddenLowerBound(TRealRow RealRow) const {  // a store position
    const auto it = std::lower_bound(G.FGridItems.begin(), G.FGridItems.end(), RealRow,
                                     [](const TGridItem& h, TRealRow r) { return h.Idx() < r; });
    return static_cast<int>(it - G.FGridItems.begin());
  }
  // Moves a display row (texts, records, height) to another, leaving the source empty.
  void CopyDisplRow(TDisplRow From, TDisplRow To);
  // Shows the rows at the store positions (ascending) again, each at the display row its
  // real index gives among the rows then shown, in one pass.
  void ShowItems(const std::vector<int>& Positions);
  // Inserts a few rows (ascending real index, outside the store) into the store one by one.
  void InsertHiddenRows(TGridItems& Rows);
  // Moves the rows at the store positions (ascending) out of the store into Taken, in order.
  void TakeHiddenRows(const std::vector<int>& Positions, TGridItems& Taken);
  // The disjunct cell marks by real row, before rows are hidden or shown (Showing: the store
  // positions of the rows coming back, whose kept marks join the list).
  struct TCellMark {
    TDisplCol Col;
    TRealRow Row;
  };
  std::vector<TCellMark> CellMarksByRealRow(const std::vector<int>& Showing = {});
  // After rows were hidden or shown: each mark back on its row's display row, or kept by its
  // hidden row.
  void PlaceCellMarks(const std::vector<TCellMark>& Marks);
  // Runs Change, which hides or shows columns, with the open edit ended first, then keeps the
  // current cell and the selection's anchor on the real columns they were on.
  void ChangeShownCols(const std::function<void()>& Change);

private:
  DEreDuzeroVaro& G;
};
