// DEreDuzeroVaro: column, row and group calculations over the numbers of the cells.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <vector>

#include "grid/AdvGrid.h"

namespace {

// A plain decimal text ("-12.5", "7") read directly; anything else (signs, separators,
// formats, spaces) goes through the grid's full number reading. Both give the same value for
// a plain text.
bool PlainNumber(const String& Text, double& Value) {
  const size_t n = Text.size();
  if (n == 0 || n > 40) return false;
  char buf[40];
  size_t i = 0, digits = 0;
  bool point = false;
  for (; i < n; ++i) {
    const char16_t ch = Text[i];
    if (ch >= u'0' && ch <= u'9') {
      ++digits;
    } else if (ch == u'-' && i == 0) {
    } else if (ch == u'.' && !point && digits > 0) {
      point = true;
    } else {
      return false;
    }
    buf[i] = static_cast<char>(ch);
  }
  if (digits == 0 || Text[n - 1] == u'.') return false;
  return std::from_chars(buf, buf + n, Value).ec == std::errc();
}

}  // namespace

double DEreDuzeroVaro::CalcNumber(const String& Text) {
  double v = 0;
  return PlainNumber(Text, v) ? v : FloatValueOf(Text);
}

bool DEreDuzeroVaro::CalcValue(const String& Text, double& Value) {
  try {
    Value = CalcNumber(Text);
    return true;
  } catch (const VUreReriVorov&) {
    return false;
  }
}

// ===========================================================================
// Rows of a calculation

// FromRow and ToRow are the caller's bounds, of either kind until CalcInRealRows decides.
void DEreDuzeroVaro::CalcRange(int& FromRow, int& ToRow) {
  if (FromRow == -1 || ToRow == -1) {
    FromRow = FixedRows();
    ToRow = RowCount() - FixedFooters() - 1;
  }
}

bool DEreDuzeroVaro::CalcInRealRows(int ToRow) {
  if (FCalcRealRows) return true;
  return FFloatingFooter->Visible() ? ToRow > RowCount() - 1 : ToRow > RowCount();
}

void DEreDuzeroVaro::ForEachCalcRow(int FromRow, int ToRow, bool Real,
                                    const std::function<void(int r, TDisplRow d, const TGridItem* Item)>& Visit) {
  if (!Real) {
    const TDisplRow last(ToRow), rows(RowCount());
    for (TDisplRow d(std::max(FromRow, 0)); d <= last && d < rows; ++d) Visit(d.Value(), d, nullptr);
    return;
  }
  // The hidden rows (in real order) walked alongside, so that each row costs one step: r and
  // its display row r - below are ints stepped together, where a converter would search the
  // hidden rows for each row.
  const TGridItems& hidden = HiddenRows();
  size_t k = 0;
  int below = 0;
  for (int r = std::max(FromRow, 0); r <= ToRow; ++r) {  // real rows (see above)
    while (k < hidden.size() && hidden[k].Idx().Value() < r) {
      ++k;
      ++below;
    }
    if (k < hidden.size() && hidden[k].Idx().Value() == r) {
      Visit(r, TDisplRow(r - below), &hidden[k]);
    } else {
      if (r - below >= RowCount()) break;
      Visit(r, TDisplRow(r - below), nullptr);
    }
  }
}

String DEreDuzeroVaro::CalcCellText(TRealCol ACol, TDisplRow d, const TGridItem* Item) {
  if (!Item) return Cells(ACol.Value(), d.Value());
  // A hidden row has no shown row: the display-text hook is told its real row, as AllCells does.
  String s = Item->Text(ACol.Value());
  GetDisplText(ACol.Value(), Item->Idx().Value(), s);
  return s;
}

bool DEreDuzeroVaro::CalcCounts(TRealCol ACol, TDisplRow d, bool Grouped) {
  // Header and summary rows of a grouped grid and covered merged cells do not count.
  if (Grouped && (IsNode(d.Value()) || IsSummary(d.Value()))) return false;
  return IsBaseCell(ACol.Value(), d.Value());
}

// ===========================================================================
// Column calculations

// FromRow and ToRow: the caller's bounds, real rows when CalcInRealRows says so, else shown.
double DEreDuzeroVaro::ColumnAggregate(TRealCol ACol, int FromRow, int ToRow, TColumnCalcKind Kind, bool SkipTexts) {
  CalcRange(FromRow, ToRow);
  const bool real = CalcInRealRows(ToRow);
  const bool grouped = FGroupColumn != -1;
  double result = 0;
  bool started = Kind == TColumnCalcKind::Sum || Kind == TColumnCalcKind::Values;
  ExportNotification(esExportStart, FromRow);
  ForEachCalcRow(FromRow, ToRow, real, [&](int r, TDisplRow d, const TGridItem* Item) {
    ExportNotification(esExportNextRow, r);
    if (!Item && !CalcCounts(ACol, d, grouped)) return;
    if (Kind == TColumnCalcKind::Count) {
      ++result;
      return;
    }
    if (!started && !SkipTexts) {
      // The first counted row is the start of a minimum or maximum; its error reaches the caller.
      result = CalcNumber(CalcCellText(ACol, d, Item));
      started = true;
      return;
    }
    double v = 0;
    if (!CalcValue(CalcCellText(ACol, d, Item), v)) return;  // a cell without a number is left out
    if (!started) {
      result = v;
      started = true;
      return;
    }
    switch (Kind) {
      case TColumnCalcKind::Sum: result += v; break;
      case TColumnCalcKind::Min: if (v < result) result = v; break;
      case TColumnCalcKind::Max: if (v > result) result = v; break;
      case TColumnCalcKind::Values: ++result; break;
      case TColumnCalcKind::Count: break;
    }
  });
  ExportNotification(esExportDone, -1);
  return result;
}

double DEreDuzeroVaro::ColumnSum(int ACol, int FromRow, int ToRow) {
  return ColumnAggregate(TRealCol(ACol), FromRow, ToRow, TColumnCalcKind::Sum);
}

double DEreDuzeroVaro::ColumnMin(int ACol, int FromRow, int ToRow) {
  return ColumnAggregate(TRealCol(ACol), FromRow, ToRow, TColumnCalcKind::Min);
}

double DEreDuzeroVaro::ColumnMax(int ACol, int FromRow, int ToRow) {
  return ColumnAggregate(TRealCol(ACol), FromRow, ToRow, TColumnCalcKind::Max);
}

// The sum of the values over their number: rows without a number, covered cells and the
// header and summary rows of groups are not values.
double DEreDuzeroVaro::ColumnAvg(int ACol, int FromRow, int ToRow) {
  CalcRange(FromRow, ToRow);
  if (ToRow < FromRow) return 0;
  const double n = ColumnAggregate(TRealCol(ACol), FromRow, ToRow, TColumnCalcKind::Values);
  return n > 0 ? ColumnSum(ACol, FromRow, ToRow) / n : 0;
}

double DEreDuzeroVaro::ColumnStdDev(int ACol, int FromRow, int ToRow) {
  CalcRange(FromRow, ToRow);
  if (ToRow < FromRow) return 0;
  const double m = ColumnAvg(ACol, FromRow, ToRow);
  const bool real = CalcInRealRows(ToRow);
  const bool grouped = FGroupColumn != -1;
  double s = 0;
  int n = 0;
  // The values the average took: texts without a number are left out as there.
  const TRealCol col(ACol);
  ForEachCalcRow(FromRow, ToRow, real, [&](int, TDisplRow d, const TGridItem* Item) {
    if (!Item && !CalcCounts(col, d, grouped)) return;
    double v = 0;
    if (!CalcValue(CalcCellText(col, d, Item), v)) return;
    s += (v - m) * (v - m);
    ++n;
  });
  return n > 0 ? std::sqrt(s / n) : 0;
}

double DEreDuzeroVaro::ColumnDistinct(int ACol, int FromRow, int ToRow) {
  CalcRange(FromRow, ToRow);
  const bool real = CalcInRealRows(ToRow);
  std::set<String> values;
  const TRealCol col(ACol);
  ForEachCalcRow(FromRow, ToRow, real, [&](int, TDisplRow d, const TGridItem* Item) {
    values.insert(AnsiUpperCase(CalcCellText(col, d, Item)));
  });
  return static_cast<double>(values.size());
}

double DEreDuzeroVaro::ColumnCustomCalc(int ACol, int FromRow, int ToRow) {
  double res = 0;
  CalcRange(FromRow, ToRow);
  if (OnColumnCalc) OnColumnCalc(this, ACol, FromRow, ToRow, res);
  return res;
}

double DEreDuzeroVaro::GroupCustomCalcValue(int ACol, int FromRow, int ToRow) {
  double res = 0;
  CalcRange(FromRow, ToRow);
  if (OnGroupCalc) OnGroupCalc(this, ACol, FromRow, ToRow, res);
  return res;
}

// ===========================================================================
// Row calculations

double DEreDuzeroVaro::RowSum(int ARow, int fromCol, int toCol) {
  double sum = 0;
  for (int c = fromCol; c <= toCol; ++c) {
    try {
      if (IsBaseCell(c, ARow)) sum += Floats(c, ARow);
    } catch (const Exception&) {
      // a cell without a number is left out
    }
  }
  return sum;
}

double DEreDuzeroVaro::RowAvg(int ARow, int fromCol, int toCol) {
  if (toCol < fromCol) return 0;
  return RowSum(ARow, fromCol, toCol) / (toCol - fromCol + 1);
}

double DEreDuzeroVaro::RowMin(int ARow, int fromCol, int toCol) {
  if (toCol < fromCol) return 0;
  double result = Floats(fromCol, ARow);
  for (int c = fromCol + 1; c <= toCol; ++c) {
    try {
      if (IsBaseCell(c, ARow)) result = std::min(result, Floats(c, ARow));
    } catch (const Exception&) {
    }
  }
  return result;
}

double DEreDuzeroVaro::RowMax(int ARow, int fromCol, int toCol) {
  if (toCol < fromCol) return 0;
  double result = Floats(fromCol, ARow);
  for (int c = fromCol + 1; c <= toCol; ++c) {
    try {
      if (IsBaseCell(c, ARow)) result = std::max(result, Floats(c, ARow));
    } catch (const Exception&) {
    }
  }
  return result;
}

// ===========================================================================
// Group calculations

// Colindex: a real column. The groups are walked by shown row; a node's span counts its rows
// as stored, hidden ones too, so a group ends where its last stored row would show.
void DEreDuzeroVaro::GroupCalc(int Colindex, int Method) {
  TDisplRow a(FixedRows());
  while (a < TDisplRow(RowCount())) {
    TCellGraphic* g = NodeGraphic(a);
    if (!g || g->CellBoolean()) {
      ++a;
      continue;
    }
    const int s = std::max(ResolvedSpan(a), 1);  // a count of stored rows
    const TRealRow after = RealRowIndex(a) + s;  // the summary row with Grouping.Summary
    const TDisplRow end = DisplRowIndex(after);  // the first shown row past the group's rows
    const int from = (a + 1).Value(), to = (end - 1).Value();  // ColumnSum and its kin take ints
    // A hidden summary row takes no result: the row shown in its place is another's.
    const bool summary = FGrouping->Summary();
    const TDisplRow target = summary ? end : a;
    if (target < TDisplRow(RowCount()) && !(summary && IsHiddenRow(after.Value()))) {
      const int t = target.Value();  // for the int setters
      switch (Method) {
        case 1: SetFloats(Colindex, t, ColumnSum(Colindex, from, to)); break;
        case 2: SetFloats(Colindex, t, ColumnAvg(Colindex, from, to)); break;
        case 3: SetFloats(Colindex, t, ColumnMin(Colindex, from, to)); break;
        case 4: SetFloats(Colindex, t, ColumnMax(Colindex, from, to)); break;
        case 5: SetInts(Colindex, t, NodeGroupCount(a)); break;  // sub-headers left out
        case 6: SetFloats(Colindex, t, GroupCustomCalcValue(Colindex, from, to)); break;
        case 7: SetFloats(Colindex, t, ColumnDistinct(Colindex, from, to)); break;
        case 8: SetFloats(Colindex, t, ColumnStdDev(Colindex, from, to)); break;
        default: break;
      }
    }
    // Nodes nested in the group get no result of their own.
    a = end;
  }
}

namespace {
// The footer calculation that goes with a group calculation.
TColumnCalcType FooterCalcOf(int Method) {
  switch (Method) {
    case 1: return acSUM;
    case 2: return acAVG;
    case 3: return acMIN;
    case 4: return acMAX;
    default: return acCOUNT;
  }
}
}  // namespace

void DEreDuzeroVaro::GroupSum(int Colindex) {
  GroupCalc(Colindex, 1);
  if (FFloatingFooter->Visible()) FFloatingFooter->SetColumnCalc(Colindex, FooterCalcOf(1));
}

void DEreDuzeroVaro::GroupAvg(int Colindex) {
  GroupCalc(Colindex, 2);
  if (FFloatingFooter->Visible()) FFloatingFooter->SetColumnCalc(Colindex, FooterCalcOf(2));
}

void DEreDuzeroVaro::GroupMin(int Colindex) {
  GroupCalc(Colindex, 3);
  if (FFloatingFooter->Visible()) FFloatingFooter->SetColumnCalc(Colindex, FooterCalcOf(3));
}

void DEreDuzeroVaro::GroupMax(int Colindex) {
  GroupCalc(Colindex, 4);
  if (FFloatingFooter->Visible()) FFloatingFooter->SetColumnCalc(Colindex, FooterCalcOf(4));
}

void DEreDuzeroVaro::GroupCount(int Colindex) {
  GroupCalc(Colindex, 5);
  if (FFloatingFooter->Visible()) FFloatingFooter->SetColumnCalc(Colindex, FooterCalcOf(5));
}
