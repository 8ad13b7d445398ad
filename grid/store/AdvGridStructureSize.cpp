// DEreDuzeroVaro: fitting the columns to the control's width, sizing the control to its
// cells, rows sized by line count, numbering a row or column, and swapping two whole columns
// or rows.

#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/VevAzez.h"
#include "grid/AdvGrid.h"
#include "grid/store/AdvGridHiddenAreas_p.h"
#include "grid/store/AdvGridMergedColumns_p.h"
#include "grid/store/AdvGridUndoRedo.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/MeasureCanvas.h"

// ===========================================================================
// Fitting

void DEreDuzeroVaro::AutoFitColumns(bool DoFixedCells) {
  const bool vertBarAllowed = FScrollBars == ssVertical || FScrollBars == ssBoth;
  const int a = FScrollBarAlways == saVert ||
                        (vertBarAllowed && VisibleRowCount() + TCustomGrid::FixedRows() < RowCount())
                    ? GetSystemMetrics(SM_CXVSCROLL)
                    : 0;
  const int b = BorderStyle() == bsSingle ? (Ctl3D() ? 4 : 2) : 0;
  int first = 0, last = ColCount() - 1, W = Width();
  if (!DoFixedCells) {
    first = FixedCols();
    last = ColCount() - FFixedRightCols - 1;
    for (int c = 0; c < ColCount(); ++c)
      if (c < first || c > last) W -= ColWidths(c);
  }
  int e = 0;
  if (Options().Contains(goVertLine)) e = (ColCount() - FixedCols() - FFixedRightCols) * GridLineWidth();
  if (Options().Contains(goFixedVertLine) && DoFixedCells) e += FixedCols() + FFixedRightCols;
  if (ColCount() < 2) SetColWidths(0, std::max(0, Width() - a - 5));
  if (last < first) return;

  int S = 0, widest = first;
  for (int c = first; c <= last; ++c) S += ColWidths(c);
  // Columns of no width cannot be stretched in proportion.
  if (S == 0 || W - (a + b) == S) return;
  const double m = static_cast<double>(W - a - b - e) / S;
  double T = 0;
  for (int c = first; c <= last; ++c) T += std::round(m * ColWidths(c));
  int sum = 0;
  for (int c = first; c <= last; ++c) {
    SetColWidths(c, std::max(0, static_cast<int>(std::round(ColWidths(c) * T / S))));
    sum += ColWidths(c);
    if (ColWidths(c) > ColWidths(widest)) widest = c;
  }
  int R = W - (a + b) - sum;
  const int n = last - first + 1;
  if (n >= 2 && R > n) {
    for (int c = first; c <= last; ++c) SetColWidths(c, ColWidths(c) + R / n);
    R %= n;
  }
  SetColWidths(widest, std::max(0, ColWidths(widest) + R));
}

void DEreDuzeroVaro::SizeToCols() {
  int w = 0;
  for (int c = 0; c < ColCount(); ++c) w += ColWidths(c);
  SetClientWidth(w);
}

void DEreDuzeroVaro::SizeToRows() {
  int h = 0;
  for (int r = 0; r < RowCount(); ++r) h += RowHeights(r);
  SetClientHeight(h);
}

void DEreDuzeroVaro::SizeToCells() {
  const TScrollStyle bars = FScrollBars;
  SetScrollBars(ssNone);
  SizeToCols();
  SizeToRows();
  SetScrollBars(bars);
}

int DEreDuzeroVaro::MaxLinesInRow(int ARow) {
  if (!FMultilinecells) return 1;
  int lines = 1;
  // The columns shown, each read at its stored column: a hidden column's text raises no row.
  for (TDisplCol c(0); c.Value() < ColCount(); ++c)
    lines = std::max(lines, LineCount(Cells(RealColIndex(c).Value(), ARow), true));
  return lines;
}

void DEreDuzeroVaro::SizeRowToLines(int ARow, int Lines, int Padding) {
  TMeasureCanvas canvas(Canvas());
  canvas->Font()->Assign(Font());
  GetCellColor(FixedCols(), ARow, TGridDrawState(), canvas->Brush(), canvas->Font());
  const int h = canvas->TextHeight(u"gh");
  SetRowHeights(ARow, std::max(0, ClampToLimits(Lines * (h + h / 8) + Padding, FMinRowHeight, FMaxRowHeight)));
}

// ===========================================================================
// Numbering

void DEreDuzeroVaro::AutoNumberCol(int ACol) {
  if (RowCount() == 0) return;
  const int fr = TCustomGrid::FixedRows(), last = RowCount() - FFixedFooters - 1;
  for (int r = fr + FAutoNumberStart; r <= last; ++r) {
    const int value = r - fr + 1 + FAutoNumberOffset;
    SetInts(ACol, FAutoNumberDirection == sdAscending ? r : last + fr - r, value);
  }
}

void DEreDuzeroVaro::AutoNumberRow(int ARow) {
  // The shown columns are numbered, each at its real column; a hidden column keeps its text.
  const int fc = FixedCols(), last = ColCount() - FFixedRightCols - 1;
  const std::vector<int> cols = ShownRealCols(0, ColCount() - 1);
  auto real = [&](int d) {
    return d >= 0 && d < static_cast<int>(cols.size()) ? cols[static_cast<size_t>(d)] : RealColIndex(d);
  };
  for (int c = fc + FAutoNumberStart; c <= last; ++c) {
    const int value = c - fc + 1 + FAutoNumberOffset;
    SetInts(real(FAutoNumberDirection == sdAscending ? c : last + fc - c), ARow, value);
  }
}

// ===========================================================================
// Swapping

// ACol1 and ACol2 are real columns.
void DEreDuzeroVaro::SwapColumns(int ACol1, int ACol2) {
  if (ACol1 == ACol2 || ACol1 < 0 || ACol2 < 0) return;
  EndEditBeforeCellsMove();
  // An area over several columns that either column belongs to is split first.
  auto swapped = [=](int C) { return C == ACol1 ? ACol2 : C == ACol2 ? ACol1 : C; };
  for (int c : {ACol1, ACol2}) SplitTornAreas(false, c, c, swapped);
  // Texts and records change places, so that each cell keeps its properties.
  for (int r = 0; r < RowCount(); ++r) SwapCells(TGridCoord{ACol1, r}, TGridCoord{ACol2, r});
  if (UndoRedo() != nullptr) UndoRedo()->ColsMoved(swapped);
  HilightsMoved(false, swapped);
  EditHiddenColumns([&](std::vector<TCell>& Cells) {
    if (static_cast<size_t>(std::max(ACol1, ACol2)) < Cells.size()) std::swap(Cells[ACol1], Cells[ACol2]);
  });
  // The hidden rows' notes of the areas they left follow an area of one column; a wider one
  // the swap tore apart is forgotten.
  THiddenAreas(*this).ColumnsMoving(swapped);
  if (!IsHiddenColumn(ACol1) && !IsHiddenColumn(ACol2)) {
    const int d1 = DisplColIndex(ACol1), d2 = DisplColIndex(ACol2);
    // The disjunct cell marks (by display column) go with their cells.
    for (TGridCoord& c : FDisjunctCells)
      if (c.X == d1 || c.X == d2) c.X = c.X == d1 ? d2 : d1;
  }
  // The widths go with the cells, a hidden column's remembered width too (which columns are
  // hidden stays as it was).
  if (std::max(ACol1, ACol2) < TotalColCount()) {
    const int w = AllColWidths(ACol1);
    SetAllColWidths(ACol1, AllColWidths(ACol2));
    SetAllColWidths(ACol2, w);
  }
  // The sort column and the sort indexes stay on their columns' cells.
  if (FSortSettings->Column() == ACol1) FSortSettings->SetColumn(ACol2);
  else if (FSortSettings->Column() == ACol2) FSortSettings->SetColumn(ACol1);
  for (int i = 0; i < FSortIndexes->Count(); ++i)
    if (const int c = FSortIndexes->SortColumns(i); c == ACol1 || c == ACol2) FSortIndexes->SetSortColumns(i, swapped(c));
  MergedColumnsFollow(*this, swapped);
  // The column marks (by real column) go with their columns.
  if (std::max(ACol1, ACol2) < TotalColCount()) {
    if (static_cast<size_t>(std::max(ACol1, ACol2)) >= FColSelect.size()) FColSelect.resize(std::max(ACol1, ACol2) + 1, false);
    const bool mark = FColSelect[ACol1];
    FColSelect[ACol1] = FColSelect[ACol2];
    FColSelect[ACol2] = mark;
  }
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControlItem* item = FControlList->Control(i);
    if (item->X() == ACol1) item->SetX(ACol2);
    else if (item->X() == ACol2) item->SetX(ACol1);
  }
  CheckMergedAreas();
  if (FControlList->Count() > 0) CellControlsUpdate(false);
  Invalidate();
}

// ARow1 and ARow2 are displayed rows; a contracted node's rows go with it.
void DEreDuzeroVaro::SwapRows(int ARow1, int ARow2) {
  if (ARow1 == ARow2 || ARow1 < 0 || ARow2 < 0 || ARow1 >= RowCount() || ARow2 >= RowCount()) return;
  EndEditBeforeCellsMove();
  if (MoveRowsWithNodes(TDisplRow(ARow1), TDisplRow(ARow2), true)) return;
  // An area over several rows that either row belongs to is split first.
  auto swapped = [=](int R) { return R == ARow1 ? ARow2 : R == ARow2 ? ARow1 : R; };
  // While an area's base row is hidden, its shown rest is an area of its own, perhaps one row
  // tall: the hidden rows' notes know the whole area. An area whose base row is its only shown
  // row goes with that row, and its hidden rows leave it. Each row takes the other's place
  // in turn: the areas it reaches are split before those the other one reaches.
  for (const auto& [from, to] : {std::pair(ARow1, ARow2), std::pair(ARow2, ARow1)}) {
    const int real = RealRowIndex(from), place = RealRowIndex(to);  // real rows, as the door's map takes them
    THiddenAreas(*this).RowsMoving([real, place](int R) { return R == real ? place : R; }, true);
  }
  for (int r : {ARow1, ARow2}) SplitTornAreas(true, r, r, swapped);
  // The stored rows change places whole: texts and records, also those of columns past a
  // count cut since, as a sort moves them.
  TCellRow row1 = TakeRowCells(ARow1);
  PutRowCells(ARow1, TakeRowCells(ARow2));
  PutRowCells(ARow2, std::move(row1));
  const int h = RowHeights(ARow1);
  SetRowHeights(ARow1, RowHeights(ARow2));
  SetRowHeights(ARow2, h);
  const int real1 = RealRowIndex(ARow1), real2 = RealRowIndex(ARow2);
  auto realSwapped = [=](int R) { return R == real1 ? real2 : R == real2 ? real1 : R; };
  if (RealRowsFollowed()) RealRowsMoved(realSwapped);
  ModifiedRowsMoved(realSwapped);
  // The sort cross-reference's entries go with their rows.
  if (std::max(real1, real2) < FSortRowXRef->Count()) {
    const int x = FSortRowXRef->Items(real1);
    FSortRowXRef->SetItems(real1, FSortRowXRef->Items(real2));
    FSortRowXRef->SetItems(real2, x);
  }
  for (TGridCoord& c : FDisjunctCells)
    if (c.Y == ARow1 || c.Y == ARow2) c.Y = c.Y == ARow1 ? ARow2 : ARow1;
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControlItem* item = FControlList->Control(i);
    if (item->Y() == real1) item->SetY(real2);
    else if (item->Y() == real2) item->SetY(real1);
  }
  CheckMergedAreas();
  if (FControlList->Count() > 0) CellControlsUpdate(false);
  Invalidate();
}
