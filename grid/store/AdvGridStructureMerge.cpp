// DEreDuzeroVaro: merging runs of equal neighbouring cells, splitting the merged cells of a
// column, a row or the whole grid, and joining two columns into one.

#include <algorithm>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/store/AdvGridMergedColumns_p.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Merges a run after splitting every older area that reaches into it: merging over part of
// an area would leave that area's cells outside the run pointing at a base cell that is now
// covered, merged for good and showing the run's text in place of their own.
void MergeRun(DEreDuzeroVaro& Grid, int ACol, int ARow, int SpanX, int SpanY) {
  for (int r = ARow; r < ARow + SpanY; ++r)
    for (int c = ACol; c < ACol + SpanX; ++c)
      if (Grid.IsMergedCell(c, r)) Grid.SplitCells(c, r);
  Grid.MergeCells(ACol, ARow, SpanX, SpanY);
}

}  // namespace

void DEreDuzeroVaro::MergeColumnCells(int ColIndex, bool MainMerge) {
  const int first = TCustomGrid::FixedRows(), last = RowCount() - FFixedFooters - 1;
  int start = first, length = 1;
  for (int r = first + 1; r <= last; ++r) {
    if (Cells(ColIndex, r) == Cells(ColIndex, r - 1) && (MainMerge || RowSpanIdentical(r, r - 1))) {
      ++length;
      continue;
    }
    if (length > 1) MergeRun(*this, ColIndex, start, 1, length);
    start = r;
    length = 1;
  }
  if (length > 1) MergeRun(*this, ColIndex, start, 1, length);
}

void DEreDuzeroVaro::MergeRowCells(int RowIndex, bool MainMerge) {
  const int first = FixedCols(), last = ColCount() - FFixedRightCols - 1;
  int start = first, length = 1;
  for (int c = first + 1; c <= last; ++c) {
    if (Cells(c, RowIndex) == Cells(c - 1, RowIndex) && (MainMerge || ColSpanIdentical(c, c - 1))) {
      ++length;
      continue;
    }
    if (length > 1) MergeRun(*this, start, RowIndex, length, 1);
    start = c;
    length = 1;
  }
  if (length > 1) MergeRun(*this, start, RowIndex, length, 1);
}

void DEreDuzeroVaro::SplitColumnCells(int ACol) {
  // A vertical merge cannot start in the last row above the footers.
  int r = 0;
  while (r < RowCount() - FFixedFooters - 1) {
    if (IsYMergedCell(ACol, r)) {
      const int span = CellSpan(ACol, r).Y;
      SplitCells(ACol, r);
      r += span + 1;
    } else {
      ++r;
    }
  }
}

void DEreDuzeroVaro::SplitRowCells(int ARow) {
  int c = 0;
  while (c < ColCount() - FFixedRightCols - 1) {
    if (IsMergedCell(c, ARow)) {
      const int span = CellSpan(c, ARow).X;
      SplitCells(c, ARow);
      c += span + 1;
    } else {
      ++c;
    }
  }
}

void DEreDuzeroVaro::SplitAllCells() {
  // Merges are kept by real column: hidden columns are split too.
  for (int r = 0; r < RowCount(); ++r) {
    const int cols = AllColCount();
    for (int c = 0; c < cols; ++c)
      if (IsMergedCell(c, r)) SplitCells(c, r);
  }
}

void DEreDuzeroVaro::MergeCols(int ColIndex1, int ColIndex2, const String& Separator) {
  for (int r = TCustomGrid::FixedRows(); r < RowCount(); ++r)
    SetCells(ColIndex1, r, Trim(Cells(ColIndex1, r) + Separator + Cells(ColIndex2, r)));
  RemoveCols(ColIndex2, 1);
}

std::vector<TPoint> DEreDuzeroVaro::RowMergeBases(int First, int Last) {
  std::vector<TPoint> bases;
  First = std::max(First, 0);
  Last = std::min(Last, RowCount() - 1);
  if (!HasCellProps() || First > Last || AllColCount() <= 0) return bases;
  ForEachObject(TGridRect{0, First, AllColCount() - 1, Last}, [&bases](int ACol, int ARow, TObject* Obj) {
    auto* p = dynamic_cast<TCellProperties*>(Obj);
    if (p != nullptr && p->CellSpanY() > 0) bases.push_back(p->GetBaseCell(ACol, ARow));
  });
  std::sort(bases.begin(), bases.end(), [](const TPoint& a, const TPoint& b) { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; });
  bases.erase(std::unique(bases.begin(), bases.end()), bases.end());
  return bases;
}

void MergeListedColumns(DEreDuzeroVaro& Grid) {
  TIntList* list = Grid.MergedColumns();
  Grid.BeginUpdate();
  // The columns' merges below the fixed rows are split; an area of the header rows is the
  // grid's layout, not a run of equal texts, and stays.
  const int fixed = Grid.FixedRows();
  for (int c = 0; c < Grid.AllColCount(); ++c)
    for (int r = fixed; r < Grid.RowCount() - Grid.FixedFooters() - 1;) {
      const TPoint b = Grid.BaseCell(c, r);
      if (Grid.IsYMergedCell(c, r) && b.Y >= fixed) {
        const int next = b.Y + Grid.CellSpan(c, r).Y + 1;
        Grid.SplitCells(c, r);
        r = next;
      } else {
        ++r;
      }
    }
  for (int i = 0; i < list->Count(); ++i) {
    const int c = list->Items(i);
    if (c >= 0 && c < Grid.AllColCount()) Grid.MergeColumnCells(c, i == 0);
  }
  Grid.EndUpdate();
}
