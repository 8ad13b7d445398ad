// DEreDuzeroVaro: the selection in all its forms (rectangle, marked rows, marked columns,
// listed cells), the selection as text, the modified and enabled row states and the repaint
// operations for rectangles and columns.

#include <algorithm>
#include <cstdlib>

#include "controls/VevAzez.h"
#include "grid/AdvGrid.h"
#include "grid/store/AdvGridRowMarks_p.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Grows a flag list so that Index is inside it.
void Reach(std::vector<bool>& Flags, int Index) {
  // Resizing to Index + 1 with false leaves every new entry unmarked, and an Index already inside
  // the list, or a negative one, leaves it as it is. For example, size 3 and Index 5 give size 6
  // with entries 3 to 5 false.
  if (Index >= static_cast<int>(Flags.size())) Flags.resize(Index + 1, false);
}

// The corners are swapped so that Left <= Right and Top <= Bottom, and every range test below
// relies on that order. A selection dragged upward with Top 7 and Bottom 3 becomes Top 3 and
// Bottom 7.
TGridRect Ordered(TGridRect R) {
  if (R.Left > R.Right) std::swap(R.Left, R.Right);
  if (R.Top > R.Bottom) std::swap(R.Top, R.Bottom);
  return R;
}

}  // namespace

// ===========================================================================
// Marked rows and columns

bool DEreDuzeroVaro::RowSelect(int ARow) {
  // The row is checked against AllRowCount, not RowCount. A row out of range throws instead of
  // reading as unselected.
  if (ARow < 0 || ARow >= AllRowCount()) throw VUreReriVorov(u"Invalid row " + IntToStr(ARow) + u" accessed");
  if (FMouseActions->DisjunctRowSelect()) {
    // Reach grows the mark list before it is read, so a row that was never marked reads false
    // instead of indexing past the end. This is why a query can change FRowSelect.
    const int real = TRowMarks(*this).MarkRealRow(ARow).Value();  // the index into the marks
    Reach(FRowSelect, real);
    return FRowSelect[real];
  }
  TGridRect s = Ordered(Selection());
  // In rectangle mode a row counts as selected when it lies within Top..Bottom, whatever the
  // columns are.
  return ARow >= s.Top && ARow <= s.Bottom;
}

void DEreDuzeroVaro::SetRowSelect(int ARow, bool Value) {
  // A grid of its header rows alone (its base grid may count no fixed row then) takes any row.
  if (ARow < 0 || (ARow >= AllRowCount() && RowCount() > FixedRows()))
    throw VUreReriVorov(u"Invalid row accessed");
  TRowMarks marks(*this);
  // The row is mapped to its real index once here. MarkRealRowAs then stores the mark at that
  // index and reports the original ARow to the handlers.
  marks.MarkRealRowAs(marks.MarkRealRow(ARow), ARow, Value);
}

void DEreDuzeroVaro::TRowMarks::MarkRealRowAs(TRealRow Real, int ARow, bool Value) {
  const int ARealRow = Real.Value();  // the index into the marks and the marking order
  bool allow = true;
  // The OnRowDisjunctSelect handler is asked only when the mark would change, and an index beyond
  // the list counts as a change. If the handler sets allow to false, the mark, the order list, the
  // repaint and OnRowDisjunctSelected are all skipped.
  if (ARealRow >= static_cast<int>(G.FRowSelect.size()) || G.FRowSelect[ARealRow] != Value) {
    if (G.OnRowDisjunctSelect) G.OnRowDisjunctSelect(&G, ARow, Value, allow);
    if (!allow) return;
  }
  Reach(G.FRowSelect, ARealRow);
  const bool was = G.FRowSelect[ARealRow];
  // Only a changed mark of a shown row is repainted, at its display index. A hidden row's mark is
  // stored but nothing is drawn.
  if (was != Value && G.HiddenRowOf(Real) == nullptr) G.RepaintRow(G.DisplRowIndex(Real).Value());
  G.FRowSelect[ARealRow] = Value;
  // FSelectedRows keeps each marked real row once, in the order the rows were marked. The HasValue
  // checks stop a row that is set twice from being listed twice.
  if (Value) {
    if (!G.FSelectedRows->HasValue(ARealRow)) G.FSelectedRows->Add(ARealRow);
  } else if (G.FSelectedRows->HasValue(ARealRow)) {
    G.FSelectedRows->DeleteValue(ARealRow);
  }
  // The handler is called after every accepted call, including one whose Value equals the stored
  // mark.
  if (G.OnRowDisjunctSelected) G.OnRowDisjunctSelected(&G, ARow);
}

bool DEreDuzeroVaro::ColSelect(int ACol) {
  if (ACol < 0 || ACol >= ColCount()) throw VUreReriVorov(u"Invalid column accessed");
  return ColMarked(TDisplCol(ACol));
}

void DEreDuzeroVaro::SetColSelect(int ACol, bool Value) {
  if (ACol < 0 || ACol >= ColCount()) throw VUreReriVorov(u"Invalid column accessed");
  // Marks are stored by real column, so a mark stays with its column when columns are hidden. The
  // repaint below uses the display index ACol. An unchanged mark returns before any repaint.
  const int rc = RealColIndex(ACol);
  Reach(FColSelect, rc);
  if (FColSelect[rc] == Value) return;
  FColSelect[rc] = Value;
  RepaintCol(ACol);
}

bool DEreDuzeroVaro::ColMarked(TDisplCol ACol) const {
  // A negative display column gives -1, and a column past the end of the list also reads as
  // unmarked, so this check never indexes outside FColSelect.
  const int rc = ACol.Value() >= 0 ? RealColIndex(ACol).Value() : -1;  // the index into the marks
  return rc >= 0 && rc < static_cast<int>(FColSelect.size()) && FColSelect[rc];
}

void DEreDuzeroVaro::DropMarksBeyondCounts() {
  const int rows = AllRowCount(), cols = TotalColCount();
  // Trims each store to the current counts. With 10 rows, FRowSelect of size 15 shrinks to 10, the
  // two extra entries of a 12-entry FModifiedRows are deleted, and a marked real row 11 leaves
  // FSelectedRows.
  if (static_cast<int>(FRowSelect.size()) > rows) FRowSelect.resize(rows);
  if (static_cast<int>(FColSelect.size()) > cols) FColSelect.resize(cols);
  for (TIntList* list : {FModifiedRows.get(), FEnabledRows.get()})
    while (list != nullptr && list->Count() > rows) list->Delete(list->Count() - 1);
  // The loop walks backward, so deleting an entry does not shift entries that are still to be
  // checked.
  for (int i = FSelectedRows ? FSelectedRows->Count() - 1 : -1; i >= 0; --i)
    if (FSelectedRows->Items(i) >= rows) FSelectedRows->Delete(i);
  // A highlight's cells that the counts cut went with them.
  HilightsMoved(true, [rows](int R) { return R < rows ? R : -1; });
  // Each lambda maps a kept index to itself and a cut index to -1.
  HilightsMoved(false, [cols](int C) { return C < cols ? C : -1; });
}

std::vector<TRealRow> DEreDuzeroVaro::TRowMarks::NamedMarks() {
  std::vector<TRealRow> rows;
  // A mark at or beyond AllRowCount is always skipped, so the result stays inside the grid even
  // before DropMarksBeyondCounts has run.
  const bool all = G.FMouseActions->RowSelectPersistent() || G.NumHiddenRows() == 0;
  for (int i = 0; i < G.FSelectedRows->Count(); ++i) {
    const TRealRow r(G.FSelectedRows->Items(i));  // the marking order keeps real rows
    if (r.Value() < G.AllRowCount() && (all || G.HiddenRowOf(r) == nullptr)) rows.push_back(r);
  }
  return rows;
}

int DEreDuzeroVaro::RowSelectCount() {
  if (FMouseActions->DisjunctRowSelect()) {
    // Without RowSelectPersistent the marks of hidden rows wait for their rows, uncounted.
    if (!FMouseActions->RowSelectPersistent() && NumHiddenRows() > 0)
      return static_cast<int>(TRowMarks(*this).NamedMarks().size());
    // The count stops at AllRowCount, so entries left beyond the rows are not counted.
    const int n = std::min(AllRowCount(), static_cast<int>(FRowSelect.size()));
    return static_cast<int>(std::count(FRowSelect.begin(), FRowSelect.begin() + n, true));
  }
  TGridRect s = Ordered(Selection());
  // In rectangle mode the count is the height of the rectangle. Top 2 and Bottom 5 give 4.
  return s.Bottom - s.Top + 1;
}

int DEreDuzeroVaro::ShownColMarks() const {
  // The marks are kept by real column; a hidden column's mark waits for its column, uncounted,
  // as ColSelect names the shown columns only.
  int n = 0;
  for (int c = 0; c < static_cast<int>(FColSelect.size()); ++c)
    if (FColSelect[c] && !IsHiddenColumn(c)) ++n;
  return n;
}

int DEreDuzeroVaro::ColSelectCount() {
  // In disjunct mode only the marks of shown columns count. Otherwise the count is the rectangle's
  // width, so Left 1 and Right 3 give 3.
  if (FMouseActions->DisjunctColSelect()) return ShownColMarks();
  TGridRect s = Ordered(Selection());
  return s.Right - s.Left + 1;
}

void DEreDuzeroVaro::SelectRows(int RowIndex, int RCount) {
  // The count is clipped to the rows that exist from RowIndex on. RowIndex 8, RCount 5 and
  // RowCount 10 give 2 rows.
  RCount = std::min(RCount, RowCount() - RowIndex);
  if (FMouseActions->DisjunctRowSelect()) {
    // Rows outside 0..RowCount-1 are skipped. Each row is passed through MarkRow before
    // SetRowSelect takes it.
    for (int r = RowIndex; r < RowIndex + RCount; ++r)
      if (r >= 0 && r < RowCount()) SetRowSelect(MarkRow(r), true);
  } else {
    // The rectangle runs from the first non-fixed column to the last column, over the clipped
    // rows.
    SetSelection(TGridRect{FixedCols(), RowIndex, ColCount() - 1, RowIndex + RCount - 1});
  }
  // Column 0 is repainted whenever FRowIndicator is not empty.
  if (!FRowIndicator->Empty()) RepaintCol(0);
}

void DEreDuzeroVaro::UnSelectRows(int RowIndex, int RCount) {
  // Without disjunct row selection nothing happens, and the rectangle is not narrowed.
  if (!FMouseActions->DisjunctRowSelect()) return;
  for (int r = RowIndex; r < RowIndex + RCount; ++r)
    if (r >= 0 && r < RowCount()) SetRowSelect(MarkRow(r), false);
}

void DEreDuzeroVaro::SelectCols(int ColIndex, int CCount) {
  if (FMouseActions->DisjunctColSelect()) {
    for (int c = ColIndex; c < ColIndex + CCount; ++c)
      if (c >= 0 && c < ColCount()) SetColSelect(c, true);
    return;
  }
  // In rectangle mode the selection is replaced by a band of columns from the first non-fixed row
  // to the last row. CCount is not clipped here.
  SetSelection(TGridRect{ColIndex, TCustomGrid::FixedRows(), ColIndex + CCount - 1, RowCount() - 1});
}

void DEreDuzeroVaro::UnSelectCols(int ColIndex, int CCount) {
  if (!FMouseActions->DisjunctColSelect()) return;
  for (int c = ColIndex; c < ColIndex + CCount; ++c)
    if (c >= 0 && c < ColCount()) SetColSelect(c, false);
}

void DEreDuzeroVaro::ClearRowSelect() {
  // Each marked shown row is repainted before its mark is cleared, while a hidden row only loses
  // its mark. The list keeps its size, and emptying FSelectedRows starts the marking order afresh.
  for (int r = 0; r < static_cast<int>(FRowSelect.size()); ++r)
    if (FRowSelect[r]) {
      if (!IsHiddenRow(r)) RepaintRow(DisplRowIndex(r));
      FRowSelect[r] = false;
    }
  FSelectedRows->Clear();
}

void DEreDuzeroVaro::ClearColSelect() {
  // This works like ClearRowSelect, except that columns keep no marking order to empty.
  for (int c = 0; c < static_cast<int>(FColSelect.size()); ++c)
    if (FColSelect[c]) {
      if (!IsHiddenColumn(c)) RepaintCol(DisplColIndex(c));
      FColSelect[c] = false;
    }
}

void DEreDuzeroVaro::SelectionToRowSelect(bool AllRows) {
  TGridRect s = Ordered(Selection());
  // With AllRows, every non-fixed row is set: rows inside the rectangle are marked and all others
  // are unmarked. Without it, only the rectangle's rows, clipped to the grid, are marked and other
  // marks stay. For example, Top 3 and Bottom 5 without AllRows mark rows 3 to 5 and leave the
  // rest alone.
  const int from = AllRows ? TCustomGrid::FixedRows() : std::max(s.Top, TCustomGrid::FixedRows());
  const int to = AllRows ? RowCount() - 1 : std::min(s.Bottom, RowCount() - 1);
  for (int r = from; r <= to; ++r) SetRowSelect(MarkRow(r), r >= s.Top && r <= s.Bottom);
  // When rows are hidden, the whole grid is invalidated on top of the per-row repaints.
  if (NumHiddenRows() > 0) Invalidate();
}

void DEreDuzeroVaro::SelectionToColSelect(bool AllCols) {
  TGridRect s = Ordered(Selection());
  // This follows the same rule as SelectionToRowSelect, applied to the columns from FixedCols on.
  const int from = AllCols ? FixedCols() : std::max(s.Left, FixedCols());
  const int to = AllCols ? ColCount() - 1 : std::min(s.Right, ColCount() - 1);
  for (int c = from; c <= to; ++c) SetColSelect(c, c >= s.Left && c <= s.Right);
}

// ===========================================================================
// The rectangle and single cells

void DEreDuzeroVaro::SelectRange(int FromCol, int ToCol, int FromRow, int ToRow) {
  // In the base grid, moving the current cell sets the selection to that cell. The move comes
  // first so that the rectangle set last is the one that remains.
  SetRow(ToRow);
  SetCol(ToCol);
  SetSelection(TGridRect{FromCol, FromRow, ToCol, ToRow});
}

void DEreDuzeroVaro::SelectCells(int FromCol, int FromRow, int ToCol, int ToRow) {
  // Unlike SelectRange, the current cell stays where it is.
  SetSelection(TGridRect{FromCol, FromRow, ToCol, ToRow});
}

void DEreDuzeroVaro::GotoCell(int ACol, int ARow) {
  SetRow(ARow);
  SetCol(ACol);
}

void DEreDuzeroVaro::MoveCurrentCell(int ACol, int ARow) { MoveColRow(ACol, ARow, true, true); }

bool DEreDuzeroVaro::IsSelected(int ACol, int ARow) {
  // Fixed cells are never selected. The cell list takes precedence over row marks, and row marks
  // over column marks. Only when none of these modes is on does the rectangle decide.
  if (ACol < FixedCols() || ARow < TCustomGrid::FixedRows()) return false;
  if (FMouseActions->DisjunctCellSelect())
    return std::find(FDisjunctCells.begin(), FDisjunctCells.end(), TGridCoord{ACol, ARow}) != FDisjunctCells.end();
  if (FMouseActions->DisjunctRowSelect()) return DisplRowMarked(TDisplRow(ARow));
  if (FMouseActions->DisjunctColSelect()) return ColMarked(TDisplCol(ACol));
  TGridRect s = Ordered(Selection());
  return ACol >= s.Left && ACol <= s.Right && ARow >= s.Top && ARow <= s.Bottom;
}

bool DEreDuzeroVaro::SelectedCells(int ACol, int ARow) {
  // Unlike IsSelected, this does not exclude fixed cells and ignores row and column marks.
  if (FMouseActions->DisjunctCellSelect())
    return std::find(FDisjunctCells.begin(), FDisjunctCells.end(), TGridCoord{ACol, ARow}) != FDisjunctCells.end();
  TGridRect s = Ordered(Selection());
  return ACol >= s.Left && ACol <= s.Right && ARow >= s.Top && ARow <= s.Bottom;
}

void DEreDuzeroVaro::SetSelectedCells(int ACol, int ARow, bool Value) {
  auto it = std::find(FDisjunctCells.begin(), FDisjunctCells.end(), TGridCoord{ACol, ARow});
  const bool listed = it != FDisjunctCells.end();
  // A cell already in the requested state causes no change and no repaint, so the list holds each
  // cell at most once.
  if (listed == Value) return;
  if (Value) FDisjunctCells.push_back(TGridCoord{ACol, ARow});
  else FDisjunctCells.erase(it);
  RepaintCell(ACol, ARow);
}

TGridCoord DEreDuzeroVaro::SelectedCell(int i) const {
  // When parked marks exist, entries whose X equals ParkedMark are skipped and i counts only the
  // other entries. For example, with (ParkedMark,2), (3,4), (5,6), i = 1 returns (5,6). An i below
  // the full size but past the remaining entries falls through to (-1,-1).
  if (i < 0 || i >= static_cast<int>(FDisjunctCells.size())) return TGridCoord{-1, -1};
  if (!HasParkedMarks()) return FDisjunctCells[i];
  for (const TGridCoord& c : FDisjunctCells)
    if (c.X != ParkedMark && i-- == 0) return c;
  return TGridCoord{-1, -1};
}

int DEreDuzeroVaro::SelectedCellsCount() {
  // Outside cell mode, FDisjunctCells is rebuilt from the rectangle on each call, column by
  // column. Left 1..2 with Top 3..4 gives (1,3), (1,4), (2,3), (2,4) and a count of 4.
  // SelectedCell then reads this list.
  if (!FMouseActions->DisjunctCellSelect()) {
    FDisjunctCells.clear();
    TGridRect s = Ordered(Selection());
    if (s.Left == s.Right && s.Top == s.Bottom) {
      FDisjunctCells.push_back(TGridCoord{Col(), Row()});
    } else {
      for (int c = s.Left; c <= s.Right; ++c)
        for (int r = s.Top; r <= s.Bottom; ++r) FDisjunctCells.push_back(TGridCoord{c, r});
    }
  }
  if (HasParkedMarks())
    return static_cast<int>(std::ranges::count_if(FDisjunctCells, [](const TGridCoord& C) { return C.X != ParkedMark; }));
  return static_cast<int>(FDisjunctCells.size());
}

void DEreDuzeroVaro::ClearSelectedCells() {
  // The rectangle collapses to the first non-fixed cell before the cell marks are cleared.
  SetSelection(TGridRect{FixedCols(), TCustomGrid::FixedRows(), FixedCols(), TCustomGrid::FixedRows()});
  ClearCellMarks();
  Invalidate();
}

int DEreDuzeroVaro::SelectedRow(int i) {
  if (FMouseActions->DisjunctRowSelect()) {
    const std::vector<TRealRow> rows = TRowMarks(*this).NamedMarks();
    if (i < 0 || i >= static_cast<int>(rows.size())) return -1;
    const TRealRow real = rows[static_cast<size_t>(i)];
    // i indexes the marking order, not the row order. The result is a real row with
    // RowSelectPersistent and a display row without it.
    return FMouseActions->RowSelectPersistent() ? real.Value() : DisplRowIndex(real).Value();
  }
  TGridRect s = Ordered(Selection());
  // In rectangle mode the i-th row is Top + i, and any i outside the rectangle gives -1.
  return i >= 0 && s.Top + i <= s.Bottom ? s.Top + i : -1;
}

int DEreDuzeroVaro::SelectedRowCount() {
  if (FMouseActions->DisjunctRowSelect()) return static_cast<int>(TRowMarks(*this).NamedMarks().size());
  TGridRect s = Selection();
  // The count is taken from the unordered selection through abs.
  const int rows = std::abs(s.Top - s.Bottom) + 1;
  if (IsMergedCell(RealColIndex(s.Left), s.Top)) {
    const int span = CellSpan(RealColIndex(s.Left), s.Top).Y;
    // If the rectangle ends inside the span of a merged top-left cell, the count is span + 1. Top
    // 4, span 2 and Bottom 5 give 3, because 5 < 6.
    return s.Bottom < s.Top + span ? span + 1 : rows;
  }
  // If the bottom-left cell is merged, its span is added. Top 1 and Bottom 3 with a span of 2 at
  // row 3 give 5.
  if (IsMergedCell(RealColIndex(s.Left), s.Bottom)) return rows + CellSpan(RealColIndex(s.Left), s.Bottom).Y;
  return rows;
}

int DEreDuzeroVaro::SelectedColCount() {
  if (FMouseActions->DisjunctColSelect()) return ShownColMarks();
  TGridRect s = Selection();
  // This uses the same merged-cell rule as SelectedRowCount, applied to the X spans of the
  // top-left and top-right cells.
  const int cols = std::abs(s.Left - s.Right) + 1;
  if (IsMergedCell(RealColIndex(s.Left), s.Top)) {
    const int span = CellSpan(RealColIndex(s.Left), s.Top).X;
    return s.Right < s.Left + span ? span + 1 : cols;
  }
  if (IsMergedCell(RealColIndex(s.Right), s.Top)) return cols + CellSpan(RealColIndex(s.Right), s.Top).X;
  return cols;
}

String DEreDuzeroVaro::SelectedText() {
  TGridRect s = Ordered(Selection());
  // Whole rows are dragged with every column, the fixed ones too.
  if (Options().Contains(goRowSelect) && DragDropSettings()->OleEntireRows()) {
    s.Left = 0;
    s.Right = ColCount() - 1;
  }
  std::vector<int> rows;
  if (FMouseActions->DisjunctRowSelect()) {
    // In disjunct mode the marked non-fixed rows are listed in display order. The rectangle still
    // chooses the columns.
    for (int r = TCustomGrid::FixedRows(); r < RowCount(); ++r)
      if (DisplRowMarked(TDisplRow(r))) rows.push_back(r);
  } else {
    for (int r = std::max(s.Top, 0); r <= std::min(s.Bottom, RowCount() - 1); ++r) rows.push_back(r);
  }
  // The copy's text of the same block: a covered cell of a merged area gives its own text, a
  // field with a line break is quoted, and a block of several rows ends each with CR LF.
  const bool severalRows = FMouseActions->DisjunctRowSelect() ? SaveStartRow() < SaveEndRow() : s.Top < s.Bottom;
  String text;
  for (size_t i = 0; i < rows.size(); ++i) {
    // Rows are joined by CR LF and cells by a tab. A 2x2 block a, b / c, d gives a\tb\r\nc\td\r\n,
    // while a single row gives a\tb with no line end.
    if (i > 0) text += u"\r\n";
    // The selection's columns are display columns: a hidden column's text is not shown.
    for (int c = std::max(s.Left, 0); c <= std::min(s.Right, ColCount() - 1); ++c) {
      if (c > s.Left) text += u"\t";
      text += ClipboardCellText(TDisplCol(c), TDisplRow(rows[i]));
    }
  }
  if (severalRows && !rows.empty()) text += u"\r\n";
  return text;
}

void DEreDuzeroVaro::SwapCells(TGridCoord FromCell, TGridCoord ToCell) {
  EndEditBeforeCellsMove();
  // The text and object of FromCell are saved before that cell is overwritten, and each cell then
  // receives the other's text and object pointer as a pair.
  String text = GridCells(FromCell.X, FromCell.Y);
  TObject* obj = GridObjects(FromCell.X, FromCell.Y);
  SetGridCells(FromCell.X, FromCell.Y, GridCells(ToCell.X, ToCell.Y));
  SetGridObjects(FromCell.X, FromCell.Y, GridObjects(ToCell.X, ToCell.Y));
  SetGridCells(ToCell.X, ToCell.Y, text);
  SetGridObjects(ToCell.X, ToCell.Y, obj);
}

// ===========================================================================
// Row states

bool DEreDuzeroVaro::RowModified(int ARow) const {
  // An entry of 1 means modified. A row past the end of the list, or a negative one, reads as
  // unmodified.
  return ARow >= 0 && ARow < FModifiedRows->Count() && FModifiedRows->Items(ARow) == 1;
}

void DEreDuzeroVaro::SetRowModified(int ARow, bool Value) {
  if (ARow < 0) return;
  while (FModifiedRows->Count() <= ARow) FModifiedRows->Add(0);
  FModifiedRows->SetItems(ARow, Value ? 1 : 0);
  // The marks are kept by real row; the mark shows where the row is shown.
  RepaintCell(0, DisplRowIndex(ARow));
}

int DEreDuzeroVaro::ModifiedRowCount() const {
  int n = 0;
  for (int i = 0; i < FModifiedRows->Count(); ++i)
    if (FModifiedRows->Items(i) == 1) ++n;
  return n;
}

void DEreDuzeroVaro::ClearModifiedRows() {
  FModifiedRows->Clear();
  Invalidate();
}

bool DEreDuzeroVaro::RowEnabled(int ARow) const {
  // The encoding is inverted: 0 means enabled and 1 disabled. Rows past the end of the list and
  // negative rows therefore count as enabled.
  return ARow < 0 || ARow >= FEnabledRows->Count() || FEnabledRows->Items(ARow) == 0;
}

void DEreDuzeroVaro::SetRowEnabled(int ARow, bool Value) {
  if (ARow < 0) return;
  // Disabling the current row first moves the current row to the first other enabled non-fixed
  // row. If there is none, the current row stays where it is.
  if (ARow == Row() && !Value) {
    for (int r = TCustomGrid::FixedRows(); r < RowCount(); ++r)
      if (r != ARow && RowEnabled(r)) {
        SetRow(r);
        break;
      }
  }
  // The flag is set on each call with a row of 0 or more, including calls that enable a row.
  FUseEnabledRows = true;
  while (FEnabledRows->Count() <= ARow) FEnabledRows->Add(0);
  FEnabledRows->SetItems(ARow, Value ? 0 : 1);
  RepaintRow(ARow);
}

// ===========================================================================
// Repainting

void DEreDuzeroVaro::RepaintRect(TRect R) {
  // Any negative coordinate, or a grid with no window handle, makes the call return without
  // effect.
  if (R.Left < 0 || R.Top < 0 || R.Right < 0 || R.Bottom < 0 || !HandleAllocated()) return;
  TRect r1 = TCustomGrid::CellRect(R.Left, R.Top);
  // The right edge is clipped to VisibleColCount() + FixedCols(). If either corner gives an empty
  // cell rectangle, the whole grid is invalidated instead.
  TRect r2 = TCustomGrid::CellRect(std::min(R.Right, VisibleColCount() + FixedCols()), R.Bottom);
  if (r1.IsEmpty() || r2.IsEmpty()) {
    Invalidate();
    return;
  }
  // The union of the two corner cells covers the block, and the background is erased.
  RECT u = TRect(std::min(r1.Left, r2.Left), std::min(r1.Top, r2.Top), std::max(r1.Right, r2.Right),
                 std::max(r1.Bottom, r2.Bottom));
  InvalidateRect(Handle(), &u, true);
}

void DEreDuzeroVaro::RepaintCol(int ACol) {
  if (ACol < 0 || ACol >= ColCount() || !HandleAllocated()) return;
  TRect top = CalcCellRect(ACol, TopRow());
  // The band runs from TopRow to the row after the last visible one, clipped to the last row, so a
  // partly shown row at the bottom is included. Its background is not erased.
  TRect bottom = CalcCellRect(ACol, std::min(TopRow() + VisibleRowCount(), RowCount() - 1));
  RECT band = TRect(top.Left, top.Top, top.Right, bottom.Bottom);
  InvalidateRect(Handle(), &band, false);
}
