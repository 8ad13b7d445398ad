// Clearing and trimming cells, finding a cell by its text, and removing or hiding rows and
// columns chosen by their content or by the selection.
#include <algorithm>
#include <set>
#include <unordered_set>
#include <vector>

#include "grid/AdvGrid.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

// ===========================================================================
// Clearing

void DEreDuzeroVaro::ClearRect(int ACol1, int ARow1, int ACol2, int ARow2) {
  const bool destroying = IsDestroying();
  // With SaveHiddenCells the columns are display columns: each is cleared at its real column.
  std::vector<std::pair<int, int>> spans;  // real column ranges
  const bool mapped = FSaveHiddenCells && FNumHidden > 0;
  if (mapped) {
    for (int c = std::max(0, ACol1); c <= ACol2; ++c) spans.emplace_back(RealColIndex(c), RealColIndex(c));
  } else {
    spans.emplace_back(ACol1, ACol2);
  }
  // An area the clear cuts goes apart first: the cells left outside show their own texts and
  // no cell stays covered by a base whose record is gone. Records another row or column holds
  // (FNilObjects) are that caller's to place.
  const bool freeing = !FClearTextOnly && !FNilObjects && HasCellProps() && !destroying;
  // A node whose record goes goes first, as Clear's do: its contracted rows show again and
  // keep their cells; the rows asked for are cleared where they stand then.
  if (freeing && FNumNodes > 0 && ACol1 <= 0 && ClearRowsWithNodes(ACol1, TDisplRow(ARow1), ACol2, TDisplRow(ARow2)))
    return;
  if (freeing)
    for (auto [c1, c2] : spans) SplitAreasCutBy(TGridRect{std::max(0, c1), std::max(0, ARow1), c2, ARow2}, false);
  for (auto [c1, c2] : spans) {
    if (!FClearTextOnly && HasCellProps()) {
      if (FNilObjects) {
        // Another row or column holds these records: detach them without freeing.
        std::vector<TPoint> held;
        ForEachObject(TGridRect{std::max(0, c1), std::max(0, ARow1), c2, ARow2}, [&](int c, int r, TObject* Obj) {
          if (dynamic_cast<TCellProperties*>(Obj)) held.push_back(TPoint(c, r));
        });
        for (const TPoint& p : held) ResetCell(p.X, p.Y);
      } else {
        // The records and the graphics the grid made go; an application's object stays its own.
        FreeCellPropertiesRect(c1, ARow1, c2, ARow2);
      }
    }
    if (!destroying) {
      // The cells holding a text, row by row. Only stored rows and their stored cells are looked
      // at, so a huge empty range (a sheet's whole extent) costs next to nothing. A row's cells
      // are listed, the row put back, and they are cleared before the next row is looked at:
      // a list of a million cells would be fresh memory for one clear.
      std::vector<int> texts;
      for (int r = std::max(0, ARow1); r <= ARow2; ++r) {
        TCellRow row = TakeRowCells(r);
        if (row.Empty()) continue;
        texts.clear();
        const int last = static_cast<int>(std::min<int64_t>(c2, static_cast<int64_t>(row.Texts.size()) - 1));
        for (int c = std::max(0, c1); c <= last; ++c)
          if (!row.Texts[static_cast<size_t>(c)].empty()) texts.push_back(c);
        if (row.Far)
          for (auto it = row.Far->lower_bound(std::max(0, c1)); it != row.Far->end() && it->first <= c2; ++it)
            if (!it->second.Text.empty()) texts.push_back(it->first);
        PutRowCells(r, std::move(row));
        for (int c : texts) {
          SetGridCells(c, r, String());
          if (mapped && DisplColIndex(c) != c) RepaintCell(DisplColIndex(c), r);
        }
      }
    }
  }
  // Node graphics went with the records of column 0.
  if (FNumNodes > 0 && !destroying && !FClearTextOnly && !FNilObjects && ACol1 <= 0) RecountNodes();
  // A clear of the whole grid leaves no record behind (unless only texts were cleared); rows
  // hidden meanwhile keep theirs, areas' among them.
  if (!FClearTextOnly && ACol1 <= 0 && ARow1 <= 0 && ACol2 >= TotalColCount() - 1 && ARow2 >= RowCount() - 1 &&
      NumHiddenRows() == 0)
    SetHasCellProps(false);
  if (freeing) CheckMergedAreas();
  if (!destroying && !FBlockCellChange) {
    TRect r(ACol1, ARow1, ACol2, ARow2);
    if (mapped) {
      r.Left = RealColIndex(ACol1);
      r.Right = RealColIndex(ACol2);
    }
    CellsChanged(r);
  }
}

// Columns are real (display ones with SaveHiddenCells), rows displayed, before and after.
bool DEreDuzeroVaro::ClearRowsWithNodes(int ACol1, TDisplRow ARow1, int ACol2, TDisplRow ARow2) {
  const int oldCount = RowCount();
  // Display rows as RemoveNodesIn takes and gives them, before and after.
  std::vector<int> rows;
  for (int r = std::max(0, ARow1.Value()); r <= std::min(ARow2.Value(), oldCount - 1); ++r) rows.push_back(r);
  if (std::none_of(rows.begin(), rows.end(), [this](int R) { return IsNode(R); })) return false;
  const std::vector<int> shown = RemoveNodesIn(rows);
  // Rows asked for past the grid's last one (a sheet's whole extent) stay in the last run; a
  // range that ends at the last row shown ends there (a node's rows shown again below it are
  // none of the rows asked for).
  const int pastEnd = ARow2 > TDisplRow(oldCount - 1) ? (ARow2 + (RowCount() - oldCount)).Value() : -1;
  for (size_t i = 0; i < shown.size();) {
    size_t j = i + 1;
    while (j < shown.size() && shown[j] == shown[j - 1] + 1) ++j;
    ClearRect(ACol1, shown[i], ACol2, j == shown.size() && pastEnd >= 0 ? pastEnd : shown[j - 1]);
    i = j;
  }
  return true;
}

void DEreDuzeroVaro::ClearRows(int RowIndex, int RCount) {
  if (RowCount() == 0 || TotalColCount() == 0 || RCount <= 0) return;
  ClearRect(0, RowIndex, TotalColCount() - 1, RowIndex + RCount - 1);
}

void DEreDuzeroVaro::ClearCols(int ColIndex, int CCount) {
  if (RowCount() == 0 || TotalColCount() == 0 || CCount <= 0) return;
  ClearRect(ColIndex, 0, ColIndex + CCount - 1, RowCount() - 1);
}

void DEreDuzeroVaro::ClearNormalRows(int RowIndex, int RCount) {
  if (RowCount() == 0 || TotalColCount() == 0 || RCount <= 0) return;
  ClearRect(FixedCols(), RowIndex, TotalColCount() - 1 - FFixedRightCols, RowIndex + RCount - 1);
}

void DEreDuzeroVaro::ClearNormalCols(int ColIndex, int CCount) {
  if (RowCount() == 0 || TotalColCount() == 0 || CCount <= 0) return;
  ClearRect(ColIndex, TCustomGrid::FixedRows(), ColIndex + CCount - 1, RowCount() - FFixedFooters - 1);
}

void DEreDuzeroVaro::ClearNormalCells() {
  // The nodes go first (their contracted rows come back) when their column is cleared.
  if (FixedCols() == 0 && FNumNodes > 0) RemoveAllNodes();
  ClearRect(FixedCols(), TCustomGrid::FixedRows(), TotalColCount() - 1 - FFixedRightCols,
            RowCount() - FFixedFooters - 1);
}

void DEreDuzeroVaro::Clear() {
  // The nodes go first, so that their contracted rows come back and are cleared too.
  if (FNumNodes > 0 && !IsDestroying()) RemoveAllNodes();
  ClearRect(0, 0, TotalColCount() - 1, RowCount() - 1);
  SearchInc = String();
  if (FNumHidden > 0) Invalidate();
}

void DEreDuzeroVaro::ClearAll() {
  Clear();
  // The hidden rows' texts and objects go too (the records stay the grid's).
  for (TGridItem& h : HiddenRows()) h.Cells() = NewRowCells();
}

void DEreDuzeroVaro::ClearSelection() {
  if (FMouseActions->DisjunctRowSelect()) {
    for (int r = TCustomGrid::FixedRows(); r < RowCount(); ++r)
      if (DisplRowMarked(TDisplRow(r))) ClearRows(r, 1);
    return;
  }
  if (FMouseActions->DisjunctColSelect()) {
    // A mark is read by display column, a column cleared by its real one.
    for (int c = FixedCols(); c < ColCount(); ++c)
      if (ColMarked(TDisplCol(c))) ClearCols(RealColIndex(c), 1);
    return;
  }
  TGridRect s = Selection();
  const int top = std::min(s.Top, s.Bottom), bottom = std::max(s.Top, s.Bottom);
  const int left = std::min(s.Left, s.Right), right = std::max(s.Left, s.Right);
  // The selection's columns are display columns: with columns hidden each is cleared at its real
  // column (ClearRect maps them itself with SaveHiddenCells), never a hidden one beside it.
  if (FNumHidden == 0 || FSaveHiddenCells) return ClearRect(left, top, right, bottom);
  for (int c = left; c <= right; ++c) ClearRect(RealColIndex(c), top, RealColIndex(c), bottom);
}

// ===========================================================================
// Trimming and finding

void DEreDuzeroVaro::TrimRect(int ACol1, int ARow1, int ACol2, int ARow2) {
  for (int r = ARow1; r <= ARow2; ++r)
    for (int c = ACol1; c <= ACol2; ++c) {
      const int rc = FSaveHiddenCells ? RealColIndex(c) : c;
      String s = Cells(rc, r);
      String t = Trim(s);
      if (t != s) SetCells(rc, r, t);
    }
}

void DEreDuzeroVaro::TrimColumn(int ACol) { TrimRect(ACol, 0, ACol, RowCount() - 1); }
void DEreDuzeroVaro::TrimRow(int ARow) { TrimShownCols(TDisplRow(ARow), TDisplRow(ARow)); }
void DEreDuzeroVaro::TrimAll() { TrimShownCols(TDisplRow(0), TDisplRow(RowCount() - 1)); }

void DEreDuzeroVaro::TrimShownCols(TDisplRow ARow1, TDisplRow ARow2) {
  // Each shown column is trimmed at its real column (TrimRect maps them itself with
  // SaveHiddenCells), never a hidden one.
  const int r1 = ARow1.Value(), r2 = ARow2.Value();  // for TrimRect's ints
  if (FNumHidden == 0 || FSaveHiddenCells) return TrimRect(0, r1, ColCount() - 1, r2);
  for (int c : ShownRealCols(0, ColCount() - 1)) TrimRect(c, r1, c, r2);  // real columns ShownRealCols gives
}

void DEreDuzeroVaro::ColorRect(int ACol1, int ARow1, int ACol2, int ARow2, TColor AColor) {
  for (int r = ARow1; r <= ARow2; ++r)
    for (int c = ACol1; c <= ACol2; ++c) SetColors(c, r, AColor);
}

bool DEreDuzeroVaro::IsCell(const String& SubStr, int& ACol, int& ARow) {
  const std::vector<int> cols = ShownRealCols(0, ColCount() - 1);
  for (int r = 0; r < RowCount(); ++r)
    for (int c : cols)
      if (GridCells(c, r) == SubStr) {
        ACol = c;
        ARow = r;
        return true;
      }
  return false;
}

bool DEreDuzeroVaro::IsWideCell(int ACol, int ARow) {
  String s = GridCells(ACol, ARow);
  return s.size() >= 2 && s[0] == u'|' && s[1] == u'\\';
}

bool DEreDuzeroVaro::RowIsSelected(TDisplRow ARow) {
  if (FMouseActions->DisjunctRowSelect()) return DisplRowMarked(ARow);
  TGridRect s = Selection();
  return ARow >= TDisplRow(std::min(s.Top, s.Bottom)) && ARow <= TDisplRow(std::max(s.Top, s.Bottom));
}

// ===========================================================================
// Removal by content or selection: the rows are gathered first and removed in one pass.

void DEreDuzeroVaro::RemoveCheckedRows(int CheckBoxColumn, bool RemoveChecked) {
  std::vector<int> rows;
  for (int r = TCustomGrid::FixedRows(); r < RowCount(); ++r) {
    bool state = false;
    GetCheckBoxState(CheckBoxColumn, RealRowIndex(r), state);
    if (state == RemoveChecked) rows.push_back(r);
  }
  RemoveRowList(rows, true);
}

void DEreDuzeroVaro::RemoveDuplicates(int ACol, bool DoCase) {
  const int col = RealColIndex(ACol);
  std::unordered_set<String> seen;
  std::vector<int> rows;
  for (int r = TCustomGrid::FixedRows(); r <= RowCount() - FFixedFooters - 1; ++r) {
    String s = Cells(col, r);
    if (!DoCase) s = AnsiUpperCase(s);
    if (!seen.insert(s).second) rows.push_back(r);
  }
  RemoveRowList(rows, true);
}

void DEreDuzeroVaro::RemoveSelectedRows() {
  std::vector<int> rows;
  if (FMouseActions->DisjunctRowSelect()) {
    for (int r = TCustomGrid::FixedRows(); r <= RowCount() - FFixedFooters - 1; ++r)
      if (DisplRowMarked(TDisplRow(r))) rows.push_back(r);
    RemoveRowList(rows, true);
    ClearRowSelect();
    return;
  }
  TGridRect s = Selection();
  for (int r = std::min(s.Top, s.Bottom); r <= std::max(s.Top, s.Bottom); ++r) rows.push_back(r);
  RemoveRowList(rows, true);
}

void DEreDuzeroVaro::RemoveUnSelectedRows() {
  std::vector<int> rows;
  for (int r = TCustomGrid::FixedRows(); r <= RowCount() - FFixedFooters - 1; ++r)
    if (!RowIsSelected(TDisplRow(r))) rows.push_back(r);
  RemoveRowList(rows, true);
  if (FMouseActions->RowSelectPersistent()) SelectRows(TCustomGrid::FixedRows(), RowCount() - TCustomGrid::FixedRows());
  else ClearRowSelect();
}

void DEreDuzeroVaro::RemoveSelectedCols() {
  if (FMouseActions->DisjunctColSelect()) {
    for (int c = ColCount() - 1; c >= FixedCols(); --c)
      if (ColMarked(TDisplCol(c))) {
        RemoveCols(RealColIndex(c), 1);
      }
    return;
  }
  TGridRect s = Selection();
  RemoveShownCols(TDisplCol(std::min(s.Left, s.Right)), TDisplCol(std::max(s.Left, s.Right)));
}

void DEreDuzeroVaro::RemoveUnSelectedCols() {
  if (FMouseActions->DisjunctColSelect()) {
    for (int c = ColCount() - 1; c >= FixedCols(); --c)
      if (!ColMarked(TDisplCol(c))) {
        RemoveCols(RealColIndex(c), 1);
      }
  } else {
    TGridRect s = Selection();
    const int l = std::min(s.Left, s.Right), r = std::max(s.Left, s.Right);
    RemoveShownCols(TDisplCol(r + 1), TDisplCol(ColCount() - 1));
    RemoveShownCols(TDisplCol(FixedCols()), TDisplCol(l - 1));
  }
  ClearColSelect();
}

void DEreDuzeroVaro::RemoveShownCols(TDisplCol FirstDispl, TDisplCol LastDispl) {
  // Each run of real columns with no hidden one among them goes in one step, from the right
  // (ints: the real columns ShownRealCols gives, for RemoveCols).
  const std::vector<int> cols = ShownRealCols(FirstDispl.Value(), LastDispl.Value());
  for (size_t end = cols.size(); end > 0;) {
    size_t first = end - 1;
    while (first > 0 && cols[first - 1] == cols[first] - 1) --first;
    RemoveCols(cols[first], cols[end - 1] - cols[first] + 1);
    end = first;
  }
}

void DEreDuzeroVaro::HideSelectedRows() {
  TUpdateScope lock(this);
  // From the bottom up, so that the display rows above keep their index.
  for (int r = RowCount() - 1; r >= TCustomGrid::FixedRows(); --r)
    if (RowIsSelected(TDisplRow(r))) HideRows(RealRowIndex(r), RealRowIndex(r));
}

void DEreDuzeroVaro::HideUnSelectedRows() {
  TUpdateScope lock(this);
  // The rows are picked before any goes: marks by display row stay where they are while the
  // rows below move up. Then from the bottom up, as HideSelectedRows.
  std::vector<int> rows;
  for (int r = TCustomGrid::FixedRows(); r < RowCount(); ++r)
    if (!RowIsSelected(TDisplRow(r))) rows.push_back(RealRowIndex(r));
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) HideRows(*it, *it);
}
