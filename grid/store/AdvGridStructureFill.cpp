// DEreDuzeroVaro: checking cells through an attached checker, filling ranges with generated
// texts, and cells read and written as dates and times.

#include <set>
#include <utility>

#include "grid/AdvGrid.h"
#include "grid/edit/asgcheck.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Tells the grid that its checker is gone.
class TCheckerWatch : public TComponent {
public:
  explicit TCheckerWatch(DEreDuzeroVaroCheck*& ARef) : TComponent(nullptr), Ref(ARef) {}
  String ClassName() const override { return u"TCheckerWatch"; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    if (Operation == opRemove && AComponent == Ref) Ref = nullptr;
    TComponent::Notification(AComponent, Operation);
  }

private:
  DEreDuzeroVaroCheck*& Ref;
};

}  // namespace

// ===========================================================================
// Checks

void DEreDuzeroVaro::SetCellChecker(DEreDuzeroVaroCheck* Value) {
  if (Value == FCellChecker) return;
  if (!FCheckerWatch) FCheckerWatch = std::make_unique<TCheckerWatch>(FCellChecker);
  if (FCellChecker != nullptr) FCellChecker->RemoveFreeNotification(FCheckerWatch.get());
  FCellChecker = Value;
  if (Value != nullptr) Value->FreeNotification(FCheckerWatch.get());
}

bool DEreDuzeroVaro::CheckCell(int ACol, int ARow) {
  if (FCellChecker == nullptr) return true;
  const String s = Cells(ACol, ARow);
  // A fixed cell is checked in place: it cannot be the current cell; nor can a hidden one.
  const int d = DisplColIndex(ACol);
  if (FCellChecker->GotoCell() && !IsHiddenColumn(ACol) && d >= FixedCols() && ARow >= FixedRows() && d < ColCount() &&
      ARow < RowCount())
    MoveColRow(d, ARow, true, true);
  String r = s;
  if (FCellChecker->UseCorrect()) r = FCellChecker->Correct(ACol, ARow, s);
  if (FCellChecker->UseMarkError()) r = FCellChecker->MarkError(ACol, ARow, s);
  if (r != s) SetCells(ACol, ARow, r);
  return r == s;
}

bool DEreDuzeroVaro::CheckCells(int FromCol, int FromRow, int ToCol, int ToRow) {
  std::vector<int> cols;
  for (int c = FromCol; c <= ToCol; ++c) cols.push_back(c);
  return CheckColumns(cols, TDisplRow(FromRow), TDisplRow(ToRow));
}

bool DEreDuzeroVaro::CheckColumns(const std::vector<int>& Cols, TDisplRow FromRow, TDisplRow ToRow) {
  if (FCellChecker == nullptr) return true;
  FCellChecker->StartCheck();
  const int row = Row(), col = Col();
  bool unchanged = true;
  // A merged area is one cell: it is checked once, at its base cell, however many of its cells
  // the range holds (a checker that marks an error must not mark it again).
  std::set<std::pair<int, int>> areasChecked;
  // r and c meet the cell store's int members and CheckCell.
  for (int r = FromRow.Value(); r <= ToRow.Value(); ++r)
    for (int c : Cols) {
      TPoint at(c, r);
      if (IsMergedCell(c, r)) {
        at = BaseCell(c, r);
        if (!areasChecked.emplace(at.X, at.Y).second) continue;
      }
      if (!CheckCell(at.X, at.Y)) unchanged = false;
    }
  FCellChecker->StopCheck();
  if (FCellChecker != nullptr && FCellChecker->GotoCell()) {
    SetRow(row);
    SetCol(col);
  }
  return unchanged;
}

bool DEreDuzeroVaro::CheckCol(bool DoFixed, int ACol) {
  return DoFixed ? CheckCells(ACol, 0, ACol, RowCount() - 1)
                 : CheckCells(ACol, TCustomGrid::FixedRows(), ACol, RowCount() - FFixedFooters - 1);
}

// A row or the grid is checked over its shown columns, each at its real column.
bool DEreDuzeroVaro::CheckRow(bool DoFixed, int ARow) {
  const TGridRect r = FillRange(DoFixed);
  return CheckColumns(ShownRealCols(r.Left, r.Right), TDisplRow(ARow), TDisplRow(ARow));
}

bool DEreDuzeroVaro::CheckGrid(bool DoFixed) {
  const TGridRect r = FillRange(DoFixed);
  return CheckColumns(ShownRealCols(r.Left, r.Right), TDisplRow(r.Top), TDisplRow(r.Bottom));
}

// ===========================================================================
// Fills

TGridRect DEreDuzeroVaro::FillRange(bool DoFixed) {
  if (DoFixed) return TGridRect{0, 0, ColCount() - 1, RowCount() - 1};
  return TGridRect{FixedCols(), TCustomGrid::FixedRows(), ColCount() - FFixedRightCols - 1,
                   RowCount() - FFixedFooters - 1};
}

void DEreDuzeroVaro::FillCells(bool DoFixed, const std::function<String(int ACol, int ARow)>& Text) {
  // The range's columns are the shown ones: each is written at its real column, and a hidden
  // column keeps its text. The texts number the columns as they show.
  const TGridRect range = FillRange(DoFixed);
  const std::vector<int> cols = ShownRealCols(range.Left, range.Right);
  for (int r = range.Top; r <= range.Bottom; ++r)
    for (size_t i = 0; i < cols.size(); ++i) SetCells(cols[i], r, Text(range.Left + static_cast<int>(i), r));
  // A cell write repaints by its real column: with columns hidden, the shown cells repaint here.
  if (FNumHidden > 0) Invalidate();
}

void DEreDuzeroVaro::TextFill(bool DoFixed, const String& Txt) {
  FillCells(DoFixed, [&](int, int) { return Txt; });
}

void DEreDuzeroVaro::FormatFill(bool DoFixed, const String& Fmt) {
  // The user's format goes through the checked Format: a mismatch raises before any cell changes.
  Format(Fmt, {0, 0});
  FillCells(DoFixed, [&](int c, int r) { return Format(Fmt, {c, r}); });
}

void DEreDuzeroVaro::LinearFill(bool DoFixed) {
  FillCells(DoFixed, [](int c, int r) { return IntToStr(c) + u":" + IntToStr(r); });
}

void DEreDuzeroVaro::RandomFill(bool DoFixed, int Rnd) {
  FillCells(DoFixed, [Rnd](int, int) { return IntToStr(Random(Rnd)); });
}

// ===========================================================================
// Dates and times

TDateTime DEreDuzeroVaro::Dates(int ACol, int ARow) { return StrToDate(Cells(ACol, ARow)); }

void DEreDuzeroVaro::SetDates(int ACol, int ARow, TDateTime Value) {
  SetCells(ACol, ARow, Value > 0 || FShowNullDates ? DateToStr(Value) : String());
}

TDateTime DEreDuzeroVaro::Times(int ACol, int ARow) { return StrToTime(Cells(ACol, ARow)); }

void DEreDuzeroVaro::SetTimes(int ACol, int ARow, TDateTime Value) { SetCells(ACol, ARow, TimeToStr(Value)); }
