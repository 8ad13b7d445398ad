// Navigation over merged cells: keys and the mouse wheel step over merged areas and the
// current cell rests on base cells only.

#include "grid/BaseGrid.h"

#include <algorithm>

TPoint TBaseGrid::CurrentCellFor(int ACol, int ARow) const {
  if (Record(RealColIndex(ACol), ARow) == nullptr) return TPoint(ACol, ARow);
  const TPoint b = DisplBaseCell(ACol, ARow);
  return TPoint(b.X >= FixedCols() ? b.X : ACol, b.Y >= FixedRows() ? b.Y : ARow);
}

void TBaseGrid::MoveToBaseCell() {
  const TPoint b = CurrentCellFor(Col(), Row());
  if (b.X != Col()) SetCol(b.X);
  if (b.Y != Row()) SetRow(b.Y);
}

void TBaseGrid::WidenSelection(TGridRect& R, TGridCoord Anchor, TGridCoord Current) const {
  (void)Anchor;
  // The painter asks for the selection cell by cell: a grid that never merged pays nothing.
  if (!FMergesHeld) return;
  const TGridCoord e = Current;
  if (e.X < 0 || e.Y < 0 || e.X >= ColCount() || e.Y >= RowCount() || Record(RealColIndex(e.X), e.Y) == nullptr) return;
  // The area in display columns: from its first column that shows to its last.
  const TPoint b = DisplBaseCell(e.X, e.Y), span = CellSpan(RealColIndex(e.X), e.Y);
  if (span.X <= 0 && span.Y <= 0) return;
  const int right = DisplColIndex(BaseCell(RealColIndex(e.X), e.Y).X + span.X + 1) - 1;
  R.Left = std::min(R.Left, std::max(b.X, FixedCols()));
  R.Top = std::min(R.Top, std::max(b.Y, FixedRows()));
  R.Right = std::max(R.Right, std::min(right, ColCount() - 1));
  R.Bottom = std::max(R.Bottom, std::min(b.Y + span.Y, RowCount() - 1));
}

bool TBaseGrid::SelectCell(int ACol, int ARow) {
  RepaintCell(Col(), Row());
  bool result = TObjStringGrid::SelectCell(ACol, ARow);
  RepaintCell(ACol, ARow);
  return result;
}

// The current cell is a display column and row; an area is found at its real column.
void TBaseGrid::KeyDown(Word& Key, TShiftState Shift) {
  // The area in display columns: from its first column that shows to its last.
  TCellProperties* p = Record(RealColIndex(Col()), Row());
  int bx = Col(), by = Row(), spanX = -1, spanY = -1;
  if (p != nullptr) {
    TPoint b = p->GetBaseCell(RealColIndex(Col()), Row());
    by = b.Y;
    bx = DisplColIndex(b.X);
    if (TCellProperties* bp = Record(b.X, b.Y)) {
      spanX = bp->CellSpanX() < 0 ? bp->CellSpanX() : std::max(0, DisplColIndex(b.X + bp->CellSpanX() + 1) - 1 - bx);
      spanY = bp->CellSpanY();
    }
  }
  switch (Key) {
    case VK_NEXT:
      if (VisibleRowCount() + TopRow() - FixedRows() == RowCount() - 1 && FHideLastRow && RowCount() > 1 &&
          RowCount() - 2 >= FixedRows())
        SetRow(RowCount() - 2);
      break;
    // From a covered cell the class library's step then lands beside the area.
    case VK_LEFT:
      if (p != nullptr && Col() > bx && Col() > FixedCols() && bx >= FixedCols()) SetCol(bx);
      break;
    case VK_UP:
      if (p != nullptr && Row() > by && Row() > FixedRows() && by >= FixedRows()) SetRow(by);
      break;
    case VK_RIGHT:
      if (p != nullptr && bx + spanX >= Col() && Col() < ColCount() - 1 && bx < ColCount() - 1 &&
          bx + spanX < ColCount())
        SetCol(bx + spanX);
      break;
    case VK_DOWN:
      if (p != nullptr && by + spanY >= Row() && Row() < RowCount() - 1 && by < RowCount() - 1 &&
          by + spanY < RowCount())
        SetRow(by + spanY);
      break;
    // Tab (an editor passes it on here) steps past an area as Right does, Shift+Tab off it as
    // Left does, so that one Tab leaves the area as it leaves a single cell.
    case VK_TAB:
      if (p == nullptr || !Options().Contains(goTabs)) break;
      if (Shift.Contains(ssShift)) {
        if (Col() > bx && Col() > FixedCols() && bx >= FixedCols()) SetCol(bx);
      } else if (spanX > 0 && bx + spanX >= Col() && bx + spanX < ColCount()) {
        SetCol(bx + spanX);
      }
      break;
    // An edit of a merged area opens on its base cell.
    case VK_F2:
      if (p != nullptr) MoveToBaseCell();
      break;
    default: break;
  }
  bool pageDown = Key == VK_NEXT;
  TObjStringGrid::KeyDown(Key, Shift);
  // The page move stops short of the hidden last row, which only holds footer values.
  if (pageDown && FHideLastRow && Row() == RowCount() - 1 && RowCount() - 2 >= FixedRows()) SetRow(RowCount() - 2);
  MoveToBaseCell();
}

bool TBaseGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // As Down: the step leaves a merged area past its last row instead of landing back on it.
  if (TCellProperties* p = Record(RealColIndex(Col()), Row())) {
    TPoint b = p->GetBaseCell(RealColIndex(Col()), Row());
    TCellProperties* bp = Record(b.X, b.Y);
    int last = bp != nullptr ? b.Y + bp->CellSpanY() : -1;
    if (last > Row() && last < RowCount() - 1) SetRow(last);
  }
  bool result = TObjStringGrid::DoMouseWheelDown(Shift, MousePos);
  if (Row() - TopRow() > VisibleRowCount() && Row() != RowCount() - 1 && FHideLastRow) SetTopRow(TopRow() + 1);
  MoveToBaseCell();
  return result;
}

bool TBaseGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool result = TObjStringGrid::DoMouseWheelUp(Shift, MousePos);
  MoveToBaseCell();
  return result;
}

void TBaseGrid::TopLeftChanged() {
  TObjStringGrid::TopLeftChanged();
  if (FixedCols() > 0)
    for (int c = 0; c < FixedCols(); ++c)
      for (int r = TopRow(); r <= TopRow() + VisibleRowCount(); ++r)
        if (IsMergedCell(RealColIndex(c), r)) RepaintCell(c, r);
  if (FixedRows() > 0)
    for (int r = 0; r < FixedRows(); ++r)
      for (int c = LeftCol(); c <= LeftCol() + VisibleColCount(); ++c)
        if (IsMergedCell(RealColIndex(c), r)) RepaintCell(c, r);
}
