// DEreDuzeroVaro: merging runs of equal neighbouring cells, splitting the merged cells of a
// column, a row or the whole grid, and joining two columns into one.

#include <algorithm>
#include <functional>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/store/AdvGridHiddenAreas_p.h"
#include "grid/store/AdvGridMergedColumns_p.h"
#include "platform/rtl/Invariant.h"
#include "platform/rtl/ScopeGuard.h"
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

void DEreDuzeroVaro::MergeCells(int ACol, int ARow, int SpanX, int SpanY) {
  TBaseGrid::MergeCells(ACol, ARow, SpanX, SpanY);
  SettleCurrentCell();
}

void DEreDuzeroVaro::SettleCurrentCell() {
  if (FUpdateCount > 0 || FSettlingCurrent || IsDestroying()) return;
  if (Col() < FixedCols() || Col() >= ColCount() || Row() < TCustomGrid::FixedRows() || Row() >= RowCount()) return;
  const TPoint b = CurrentCellFor(Col(), Row());
  if (b.X == Col() && b.Y == Row()) return;
  // The move asks SelectCell, whose handlers may end updates of their own. A range keeps its
  // anchor: the area, whole in the selection, goes on reaching where the cell lay.
  TValueScope settling(FSettlingCurrent, true);
  const TGridCoord anchor = SelectionAnchor();
  MoveColRow(b.X, b.Y, anchor.X == Col() && anchor.Y == Row(), true);
}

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
  // Runs of the shown columns, by their real columns: a hidden column between two shown ones
  // ends a run, so that no area covers it.
  const std::vector<int> cols = ShownRealCols(FixedCols(), ColCount() - FFixedRightCols - 1);
  if (cols.empty()) return;
  int start = cols.front(), length = 1;
  for (size_t i = 1; i < cols.size(); ++i) {
    const int c = cols[i];
    if (c == cols[i - 1] + 1 && Cells(c, RowIndex) == Cells(c - 1, RowIndex) &&
        (MainMerge || ColSpanIdentical(c, c - 1))) {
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
  // The shown columns but the last one of the row (an area cannot start there), by their real
  // columns; an area is split once, however many of its columns show.
  for (int c : ShownRealCols(0, ColCount() - FFixedRightCols - 2))
    if (IsMergedCell(c, ARow)) SplitCells(c, ARow);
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
  // An area the second column leaves is split first, so that each row joins its own texts.
  SplitTornAreas(false, ColIndex2, ColIndex2, [ColIndex2](int C) { return C < ColIndex2 ? C : C > ColIndex2 ? C - 1 : -1; });
  for (int r = TCustomGrid::FixedRows(); r < RowCount(); ++r)
    SetCells(ColIndex1, r, Trim(Cells(ColIndex1, r) + Separator + Cells(ColIndex2, r)));
  RemoveCols(ColIndex2, 1);
}

std::vector<TPoint> DEreDuzeroVaro::RowMergeBases(int First, int Last) {
  return MergeBases(TGridRect{0, First, AllColCount() - 1, Last}, true);
}

std::vector<TPoint> DEreDuzeroVaro::MergeBases(const TGridRect& R, bool Rows) {
  std::vector<TPoint> bases;
  const int top = std::max(R.Top, 0), bottom = std::min(R.Bottom, RowCount() - 1);
  const int left = std::max(R.Left, 0), right = std::min(R.Right, AllColCount() - 1);
  if (!HasCellProps() || top > bottom || left > right) return bases;
  // A base cell spans, a covered cell lies off its base, in the direction asked for.
  ForEachObject(TGridRect{left, top, right, bottom}, [&bases, Rows](int ACol, int ARow, TObject* Obj) {
    auto* p = dynamic_cast<TCellProperties*>(Obj);
    if (p != nullptr && (Rows ? p->CellSpanY() : p->CellSpanX()) > 0) bases.push_back(p->GetBaseCell(ACol, ARow));
  });
  std::sort(bases.begin(), bases.end(), [](const TPoint& a, const TPoint& b) { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; });
  bases.erase(std::unique(bases.begin(), bases.end()), bases.end());
  return bases;
}

void DEreDuzeroVaro::SplitTornAreas(bool Rows, int First, int Last, const std::function<int(int)>& Where) {
  if (!MergesHeld()) return;
  // Whether the cells From .. From + N of an area stop standing side by side in order.
  auto torn = [&Where](int From, int N) {
    const int to = Where(From);
    for (int i = 1; i <= N; ++i)
      if (to < 0 ? Where(From + i) >= 0 : Where(From + i) != to + i) return true;
    return false;
  };
  const TGridRect r = Rows ? TGridRect{0, First, AllColCount() - 1, Last} : TGridRect{First, 0, Last, RowCount() - 1};
  for (const TPoint& b : MergeBases(r, Rows)) {
    if (b.X < 0 || b.Y < 0) continue;
    const TPoint span = CellSpan(b.X, b.Y);
    if (torn(Rows ? b.Y : b.X, Rows ? span.Y : span.X)) SplitCells(b.X, b.Y);
  }
  if (Rows || FGridItems.empty()) return;
  // An area the hidden rows hold (its rows hidden together, or one row hidden with it) keeps
  // its spans in their records, and the columns move in those rows too: one the change tears
  // is split there as well, each cell keeping its own text. Left merged, its records could
  // line up with another area's cells by chance, and a row shown again would come back inside
  // an area no one merged.
  std::vector<std::pair<TRealCol, TRealRow>> bases;
  // c: the index into the row's cells, its real column.
  for (const TGridItem& h : FGridItems)
    ForEachRowObject(h.Cells(), 0, h.Width() - 1, [&](int c, TObject* Obj) {
      if (auto* p = dynamic_cast<TCellProperties*>(Obj); p != nullptr && p->IsBaseCell() && p->CellSpanX() > 0)
        if (torn(c, p->CellSpanX())) bases.emplace_back(TRealCol(c), h.Idx());
    });
  const TRealRow none(-1);
  for (const auto& [bcol, brow] : bases) {
    TCellProperties* base = HiddenCellRecord(bcol, brow);
    if (base == nullptr || !base->IsBaseCell()) continue;
    // Its rows first (found through the records of its base column), then its cells.
    const int sx = base->CellSpanX(), sy = std::max(0, base->CellSpanY());
    std::vector<TRealRow> rows{brow};
    for (int y = 1; y <= sy && rows.back() > none; ++y) rows.push_back(THiddenAreas(*this).HiddenAreaMemberRow(bcol, rows.back(), y - 1, y));
    for (int y = 0; y < static_cast<int>(rows.size()) && rows[static_cast<size_t>(y)] > none; ++y)
      for (int x = 0; x <= sx; ++x) {
        TCellProperties* p = HiddenCellRecord(bcol + x, rows[static_cast<size_t>(y)]);
        if (p != nullptr && (x == 0 && y == 0 ? p == base : !p->IsBaseCell() && p->CellSpanX() == x && p->CellSpanY() == y))
          p->Unmerge();
      }
  }
}

void DEreDuzeroVaro::SplitAreasCutBy(const TGridRect& R, bool Whole) {
  if (!MergesHeld()) return;
  std::vector<TPoint> bases = MergeBases(R, true);
  const std::vector<TPoint> wide = MergeBases(R, false);
  bases.insert(bases.end(), wide.begin(), wide.end());
  for (const TPoint& b : bases) {
    if (b.X < 0 || b.Y < 0) continue;
    const TRect a = FullCell(b.X, b.Y);
    const bool inside = a.Left >= R.Left && a.Right <= R.Right && a.Top >= R.Top && a.Bottom <= R.Bottom;
    if (Whole || !inside) SplitCells(b.X, b.Y);
  }
}

void DEreDuzeroVaro::CheckMergedAreas() {
#if RCV_INVARIANTS_ON
  if (!MergesHeld()) return;
  const int cols = AllColCount(), rows = RowCount();
  ForEachObject(TGridRect{0, 0, cols - 1, rows - 1}, [&](int ACol, int ARow, TObject* Obj) {
    auto* p = dynamic_cast<TCellProperties*>(Obj);
    if (p == nullptr || (p->CellSpanX() == -1 && p->CellSpanY() == -1)) return;
    if (p->IsBaseCell()) {
      RCV_INVARIANT(ACol + std::max(0, p->CellSpanX()) < cols && ARow + std::max(0, p->CellSpanY()) < rows,
                    "a merged area lies inside the grid");
      for (int y = 0; y <= std::max(0, p->CellSpanY()); ++y)
        for (int x = 0; x <= std::max(0, p->CellSpanX()); ++x) {
          auto* c = dynamic_cast<TCellProperties*>(GridObjects(ACol + x, ARow + y));
          RCV_INVARIANT((x == 0 && y == 0) || (c != nullptr && !c->IsBaseCell() && c->CellSpanX() == x && c->CellSpanY() == y),
                        "every cell of a merged area is covered by its base");
        }
      return;
    }
    const TPoint b = p->GetBaseCell(ACol, ARow);
    RCV_INVARIANT(b.X >= 0 && b.Y >= 0, "a covered cell's base lies inside the grid");
    auto* bp = dynamic_cast<TCellProperties*>(GridObjects(b.X, b.Y));
    RCV_INVARIANT(bp != nullptr && bp->IsBaseCell() && bp->CellSpanX() >= p->CellSpanX() && bp->CellSpanY() >= p->CellSpanY(),
                  "a covered cell's base is a cell whose area covers it");
  });
#endif
  SettleCurrentCell();
}

void MergedColumnsFollow(DEreDuzeroVaro& Grid, const std::function<int(int)>& Where) {
  TIntList* list = Grid.MergedColumns();
  if (list->Count() == 0) return;
  TValueScope quiet(list->OnChange, nullptr);
  for (int i = list->Count() - 1; i >= 0; --i) {
    const int c = Where(list->Items(i));
    if (c < 0) list->Delete(i);
    else if (c != list->Items(i)) list->SetItems(i, c);
  }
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
