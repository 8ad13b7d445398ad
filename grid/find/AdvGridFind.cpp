// Highlighting and marking of cell texts, find, replace and the key search.

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>

#include "controls/HtmlText.h"
#include "controls/VevAzez.h"
#include "grid/AdvGrid.h"
#include "grid/find/AdvGridFindState_p.h"
#include "grid/find/AdvGridHilights_p.h"
#include "platform/rtl/SysUtils.h"

namespace {
const String kHilight = u"hi";
const String kMark = u"e";
constexpr int kAll = std::numeric_limits<int>::max();
// The bounds of the column, row and grid forms: from the first to past the last, every one.
constexpr TRealCol kFirstHilightCol{0}, kEveryHilightCol{kAll};
constexpr TDisplRow kFirstHilightRow{0}, kEveryHilightRow{kAll};
}  // namespace

// ---------------------------------------------------------------------------
// Highlighting and marking

String DEreDuzeroVaro::HilightText(bool DoCase, const String& S, const String& Text) {
  return HighlightHtmlText(S, Text, kHilight, DoCase);
}
String DEreDuzeroVaro::UnHilightText(const String& S) { return UnhighlightHtmlText(S, kHilight); }
String DEreDuzeroVaro::MarkText(bool DoCase, const String& S, const String& Text) {
  return HighlightHtmlText(S, Text, kMark, DoCase);
}
String DEreDuzeroVaro::UnMarkText(const String& S) { return UnhighlightHtmlText(S, kMark); }

// The cell forms reach every column (cells take real columns, so a hidden one too) and every
// row; without DoFixed only the data cells of that moment count (THilight::DataOnly), so
// that the forms keep out of the fixed rows, columns, footers and right columns whatever
// their counts become. Col is a real column, Row a display row.
// Col is a real column, Row a display row.
void DEreDuzeroVaro::HilightInCell(bool DoCase, int Col, int Row, const String& HiText) {
  THilights(*this).PutHilight(kHilight, HiText, DoCase, false, false, TRealCol(Col), TDisplRow(Row), TRealCol(Col),
                              TDisplRow(Row));
}
// Col is a real column.
void DEreDuzeroVaro::HilightInCol(bool DoFixed, bool DoCase, int Col, const String& HiText) {
  THilights(*this).PutHilight(kHilight, HiText, DoCase, false, !DoFixed, TRealCol(Col), kFirstHilightRow, TRealCol(Col),
                              kEveryHilightRow);
}
// Row is a display row.
void DEreDuzeroVaro::HilightInRow(bool DoFixed, bool DoCase, int Row, const String& HiText) {
  THilights(*this).PutHilight(kHilight, HiText, DoCase, false, !DoFixed, kFirstHilightCol, TDisplRow(Row),
                              kEveryHilightCol, TDisplRow(Row));
}
void DEreDuzeroVaro::HilightInGrid(bool DoFixed, bool DoCase, const String& HiText) {
  THilights(*this).PutHilight(kHilight, HiText, DoCase, false, !DoFixed, kFirstHilightCol, kFirstHilightRow,
                              kEveryHilightCol, kEveryHilightRow);
}
// Col is a real column, Row a display row.
void DEreDuzeroVaro::UnHilightInCell(int Col, int Row) {
  THilights(*this).PutHilight(kHilight, {}, false, true, false, TRealCol(Col), TDisplRow(Row), TRealCol(Col),
                              TDisplRow(Row));
}
// Col is a real column.
void DEreDuzeroVaro::UnHilightInCol(bool DoFixed, int Col) {
  THilights(*this).PutHilight(kHilight, {}, false, true, !DoFixed, TRealCol(Col), kFirstHilightRow, TRealCol(Col),
                              kEveryHilightRow);
}
// Row is a display row.
void DEreDuzeroVaro::UnHilightInRow(bool DoFixed, int Row) {
  THilights(*this).PutHilight(kHilight, {}, false, true, !DoFixed, kFirstHilightCol, TDisplRow(Row), kEveryHilightCol,
                              TDisplRow(Row));
}
void DEreDuzeroVaro::UnHilightInGrid(bool DoFixed) {
  THilights(*this).PutHilight(kHilight, {}, false, true, !DoFixed, kFirstHilightCol, kFirstHilightRow, kEveryHilightCol,
                              kEveryHilightRow);
}
// Col is a real column, Row a display row.
void DEreDuzeroVaro::MarkInCell(bool DoCase, int Col, int Row, const String& HiText) {
  THilights(*this).PutHilight(kMark, HiText, DoCase, false, false, TRealCol(Col), TDisplRow(Row), TRealCol(Col),
                              TDisplRow(Row));
}
// Col is a real column.
void DEreDuzeroVaro::MarkInCol(bool DoFixed, bool DoCase, int Col, const String& HiText) {
  THilights(*this).PutHilight(kMark, HiText, DoCase, false, !DoFixed, TRealCol(Col), kFirstHilightRow, TRealCol(Col),
                              kEveryHilightRow);
}
// Row is a display row.
void DEreDuzeroVaro::MarkInRow(bool DoFixed, bool DoCase, int Row, const String& HiText) {
  THilights(*this).PutHilight(kMark, HiText, DoCase, false, !DoFixed, kFirstHilightCol, TDisplRow(Row),
                              kEveryHilightCol, TDisplRow(Row));
}
void DEreDuzeroVaro::MarkInGrid(bool DoFixed, bool DoCase, const String& HiText) {
  THilights(*this).PutHilight(kMark, HiText, DoCase, false, !DoFixed, kFirstHilightCol, kFirstHilightRow,
                              kEveryHilightCol, kEveryHilightRow);
}
// Col is a real column, Row a display row.
void DEreDuzeroVaro::UnMarkInCell(int Col, int Row) {
  THilights(*this).PutHilight(kMark, {}, false, true, false, TRealCol(Col), TDisplRow(Row), TRealCol(Col),
                              TDisplRow(Row));
}
// Col is a real column.
void DEreDuzeroVaro::UnMarkInCol(bool DoFixed, int Col) {
  THilights(*this).PutHilight(kMark, {}, false, true, !DoFixed, TRealCol(Col), kFirstHilightRow, TRealCol(Col),
                              kEveryHilightRow);
}
// Row is a display row.
void DEreDuzeroVaro::UnMarkInRow(bool DoFixed, int Row) {
  THilights(*this).PutHilight(kMark, {}, false, true, !DoFixed, kFirstHilightCol, TDisplRow(Row), kEveryHilightCol,
                              TDisplRow(Row));
}
void DEreDuzeroVaro::UnMarkInGrid(bool DoFixed) {
  THilights(*this).PutHilight(kMark, {}, false, true, !DoFixed, kFirstHilightCol, kFirstHilightRow, kEveryHilightCol,
                              kEveryHilightRow);
}

// FromCol..ToCol real columns, FromRow..ToRow display rows.
void DEreDuzeroVaro::HilightInRange(const String& AText, const String& ATag, int FromCol, int FromRow, int ToCol,
                                    int ToRow, bool DoCase) {
  THilights(*this).PutHilight(ATag, AText, DoCase, false, false, TRealCol(FromCol), TDisplRow(FromRow), TRealCol(ToCol),
                              TDisplRow(ToRow));
}

// FromCol..ToCol real columns, FromRow..ToRow display rows.
void DEreDuzeroVaro::UnHilightInRange(const String& ATag, int FromCol, int FromRow, int ToCol, int ToRow) {
  THilights(*this).PutHilight(ATag, {}, false, true, false, TRealCol(FromCol), TDisplRow(FromRow), TRealCol(ToCol),
                              TDisplRow(ToRow));
}

// Real columns FromCol..ToCol, display rows FromRow..ToRow: the entry keeps the real rows they
// show now (the cells that are there; a hidden row between them is none of the range's).
void DEreDuzeroVaro::THilights::PutHilight(const String& Tag, const String& Text, bool DoCase, bool Remove,
                                           bool DataOnly, TRealCol FromCol, TDisplRow FromRow, TRealCol ToCol,
                                           TDisplRow ToRow) {
  THilight h{.Tag = Tag,
             .Text = Text,
             .DoCase = DoCase,
             .Remove = Remove,
             .DataOnly = DataOnly,
             .AllCols = FromCol <= kFirstHilightCol && ToCol == kEveryHilightCol,
             .AllRows = FromRow <= kFirstHilightRow && ToRow == kEveryHilightRow,
             .Cols = {},
             .Rows = {}};
  if (!h.AllCols)
    for (TRealCol c = std::max(kFirstHilightCol, FromCol), last = std::min(ToCol, TRealCol(G.TotalColCount() - 1));
         c <= last; ++c)
      h.Cols.push_back(c);
  if (!h.AllRows)
    for (TDisplRow r = std::max(kFirstHilightRow, FromRow), last = std::min(ToRow, TDisplRow(G.RowCount() - 1));
         r <= last; ++r)
      h.Rows.push_back(G.RealRowIndex(r));
  if ((!h.AllCols && h.Cols.empty()) || (!h.AllRows && h.Rows.empty())) return;
  AddHilight(std::move(h));
}

namespace {
template <typename TNumber>
bool Has(const std::vector<TNumber>& V, TNumber I) {
  return std::binary_search(V.begin(), V.end(), I);
}
template <typename TNumber>
bool Shares(const std::vector<TNumber>& A, const std::vector<TNumber>& B) {
  for (size_t i = 0, j = 0; i < A.size() && j < B.size();) {
    if (A[i] == B[j]) return true;
    if (A[i] < B[j]) ++i;
    else ++j;
  }
  return false;
}
}  // namespace

bool DEreDuzeroVaro::THilight::Covers(TRealCol RCol, TRealRow RRow) const {
  return (AllCols || Has(Cols, RCol)) && (AllRows || Has(Rows, RRow));
}
bool DEreDuzeroVaro::THilight::Holds(const THilight& H) const {
  auto holds = [](bool All, const auto& V, bool HAll, const auto& HV) {
    return All || (!HAll && std::includes(V.begin(), V.end(), HV.begin(), HV.end()));
  };
  return holds(AllCols, Cols, H.AllCols, H.Cols) && holds(AllRows, Rows, H.AllRows, H.Rows) && (!DataOnly || H.DataOnly);
}
bool DEreDuzeroVaro::THilight::Meets(const THilight& H) const {
  return (AllCols || H.AllCols || Shares(Cols, H.Cols)) && (AllRows || H.AllRows || Shares(Rows, H.Rows));
}

// A removal drops the earlier entries of its tag it covers whole, and is kept only while an
// earlier highlight of its tag may still show in its cells: so the entries stay as few as the
// highlights that show (a search's highlight put on and taken off leaves none).
void DEreDuzeroVaro::THilights::AddHilight(THilight H) {
  if (!H.Remove && H.Text.empty()) return;
  std::vector<THilight>& list = G.FindState().Hilights;
  const size_t before = list.size();
  if (!H.Remove) {
    list.push_back(std::move(H));
  } else {
    std::erase_if(list, [&](const THilight& e) { return SameText(e.Tag, H.Tag) && H.Holds(e); });
    list.push_back(std::move(H));
    // A removal with no earlier highlight of its tag in its cells takes nothing off.
    for (size_t i = 0; i < list.size();) {
      const THilight& e = list[i];
      bool reaches = !e.Remove;
      for (size_t j = 0; j < i && !reaches; ++j)
        reaches = !list[j].Remove && SameText(list[j].Tag, e.Tag) && list[j].Meets(e);
      if (reaches) ++i;
      else list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  G.FHilightsOn = !list.empty();
  if (list.size() != before || !list.empty()) G.Invalidate();
}

void DEreDuzeroVaro::DropHilights() {
  if (!FFindState || FFindState->Hilights.empty()) return;
  FFindState->Hilights.clear();
  FHilightsOn = false;
  Invalidate();
}

void DEreDuzeroVaro::HilightsMoved(bool Rows, const std::function<int(int)>& Where) {
  if (!FFindState) return;
  TFindState& fs = *FFindState;
  if (!Rows && fs.PanelHilightCol) {
    const int to = Where(fs.PanelHilightCol->Value());  // the mover's real column, -1 when it went
    if (to >= 0) fs.PanelHilightCol = TRealCol(to);
    else fs.PanelHilightCol.reset();
  }
  if (fs.Hilights.empty()) return;
  // The real rows (columns) of an entry where the move puts them, those that went left out.
  auto follow = [&Where](auto& V) {
    using TNumber = std::decay_t<decltype(V.front())>;
    std::vector<TNumber> moved;
    moved.reserve(V.size());
    for (TNumber i : V)
      if (const int to = Where(i.Value()); to >= 0) moved.push_back(TNumber(to));
    std::sort(moved.begin(), moved.end());
    moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
    V = std::move(moved);
  };
  for (THilight& e : fs.Hilights) {
    if (Rows ? e.AllRows : e.AllCols) continue;
    if (Rows) follow(e.Rows);
    else follow(e.Cols);
  }
  std::erase_if(fs.Hilights, [](const THilight& e) { return (!e.AllCols && e.Cols.empty()) || (!e.AllRows && e.Rows.empty()); });
  FHilightsOn = !fs.Hilights.empty();
  Invalidate();
}

// ACol real column, ARow display row.
String DEreDuzeroVaro::HilightedCells(int ACol, int ARow) {
  String s = GetFormattedCell(ACol, ARow);
  if (FHilightsOn) THilights(*this).ApplyHilights(TRealCol(ACol), DisplColIndex(TRealCol(ACol)), TDisplRow(ARow), s);
  return s;
}

// The entries name real rows.
void DEreDuzeroVaro::THilights::ApplyHilights(TRealCol RCol, TDisplCol DCol, TDisplRow ARow, String& Text) {
  const bool data = DCol >= TDisplCol(G.FixedCols()) && DCol < TDisplCol(G.ColCount() - G.FixedRightCols()) &&
                    ARow >= TDisplRow(G.FixedRows()) && ARow < TDisplRow(G.RowCount() - G.FixedFooters());
  const TRealRow realRow = G.RealRowIndex(ARow);
  std::vector<const THilight*> shown;
  for (const THilight& e : AreaStateRead(G.FFindState).Hilights) {
    if (!e.Covers(RCol, realRow) || (e.DataOnly && !data)) continue;
    if (e.Remove) {
      std::erase_if(shown, [&](const THilight* h) { return SameText(h->Tag, e.Tag); });
    } else if (std::none_of(shown.begin(), shown.end(), [&](const THilight* h) {
                 return SameText(h->Tag, e.Tag) && h->DoCase == e.DoCase &&
                        (e.DoCase ? h->Text == e.Text : SameText(h->Text, e.Text));
               })) {
      // The same word put on a cell again shows as it did once (no tag inside its own tag).
      shown.push_back(&e);
    }
  }
  for (const THilight* h : shown) Text = HighlightHtmlText(Text, h->Text, h->Tag, h->DoCase);
}

// ---------------------------------------------------------------------------
// The find state

void DEreDuzeroVaro::TAreaStateDelete::operator()(TFindState* P) const { delete P; }

bool DEreDuzeroVaro::FindBusy() const { return AreaStateRead(FFindState).Busy; }
int DEreDuzeroVaro::FindCol() const { return AreaStateRead(FFindState).Col; }
void DEreDuzeroVaro::SetFindCol(int Value) { FindState().Col = Value; }
int DEreDuzeroVaro::FindRow() const { return AreaStateRead(FFindState).Row; }
void DEreDuzeroVaro::SetFindRow(int Value) { FindState().Row = Value; }
TPoint DEreDuzeroVaro::LastSearchCell() const { return AreaStateRead(FFindState).Cell; }

// ---------------------------------------------------------------------------
// Find and replace

int DEreDuzeroVaro::FindWalkCol(TDisplCol ACol, TFindParams FindParams) {
  return FindParams.Contains(fnIncludeHiddenColumns) ? RealColIndex(ACol).Value() : ACol.Value();
}

int DEreDuzeroVaro::FindWalkRow(TDisplRow ARow, TFindParams FindParams) {
  return FindParams.Contains(fnIncludeHiddenRows) ? RealRowIndex(ARow).Value() : ARow.Value();
}

bool DEreDuzeroVaro::WalkCellMatches(int X, int Y, bool Wide) {
  const TFindParams& p = AreaStateRead(FFindState).Params;
  const TRealCol col = p.Contains(fnIncludeHiddenColumns) ? TRealCol(X) : RealColIndex(TDisplCol(X));
  return p.Contains(fnIncludeHiddenRows) ? CellMatchesSearch(col, TRealRow(Y), Wide)
                                         : CellMatchesSearch(col, TDisplRow(Y), Wide);
}

bool DEreDuzeroVaro::CellMatchesSearch(TRealCol ACol, TRealRow ARow, bool Wide) {
  return TextMatchesSearch(AllCells(ACol.Value(), ARow.Value()), Wide);
}

bool DEreDuzeroVaro::CellMatchesSearch(TRealCol ACol, TDisplRow ARow, bool Wide) {
  return TextMatchesSearch(Cells(ACol.Value(), ARow.Value()), Wide);
}

bool DEreDuzeroVaro::TextMatchesSearch(String Text, bool Wide) {
  const TFindState& f = AreaStateRead(FFindState);
  const TFindParams& p = f.Params;
  if (p.Contains(fnIgnoreHTMLTags) && !Wide) Text = HtmlToPlainText(Text);
  if (!p.Contains(fnMatchCase)) Text = AnsiUpperCase(Text);
  if (f.Cache == u"\"\"") return Text.empty();
  if (p.Contains(fnMatchRegular)) return MatchFilterCondition(f.Cache, Text, p.Contains(fnMatchCase));
  const size_t at = Text.find(f.Cache);
  if (at == String::npos) return false;
  if (p.Contains(fnMatchStart) && at != 0) return false;
  return !p.Contains(fnMatchFull) || Text == f.Cache;
}

TPoint DEreDuzeroVaro::DoFind(TPoint StartCell, const String& s, TFindParams FindParams, bool Wide) {
  const TPoint none(-1, -1);
  TFindState& f = FindState();
  f.Params = FindParams;
  f.Busy = true;
  f.Cache = FindParams.Contains(fnMatchCase) ? s : AnsiUpperCase(s);
  if (ColCount() == FixedCols() || ColCount() == 0 || RowCount() + NumHiddenRows() == FixedRows() || RowCount() == 0) {
    FindState().Busy = false;
    return none;
  }
  // The walk goes in its own numbering (FindWalkCol, FindWalkRow): its columns c1..c2 and rows
  // r1..r2, its cell x, y and its lines are ints, real or shown as the parameters say.
  int c1, r1, c2, r2;
  if (FindParams.Contains(fnSelectedCells)) {
    // The selected cells: with hidden rows (columns) searched, the stored ones from the
    // selection's first to its last, those hidden between them too.
    const TGridRect sel = Selection();
    c1 = FindWalkCol(TDisplCol(sel.Left), FindParams), c2 = FindWalkCol(TDisplCol(sel.Right), FindParams);
    r1 = FindWalkRow(TDisplRow(sel.Top), FindParams), r2 = FindWalkRow(TDisplRow(sel.Bottom), FindParams);
  } else {
    // No fixed row or column is ever hidden: its number is the same in both numberings, and
    // the hidden ones counted in make the last shown one the last stored one.
    if (FindParams.Contains(fnIncludeFixed)) {
      c1 = 0, r1 = 0, c2 = ColCount() - 1, r2 = RowCount() - 1;
    } else {
      c1 = FixedCols(), r1 = FixedRows(), c2 = ColCount() - FixedRightCols() - 1, r2 = RowCount() - FixedFooters() - 1;
    }
    if (FindParams.Contains(fnIncludeHiddenColumns)) c2 += NumHiddenColumns();
    if (FindParams.Contains(fnIncludeHiddenRows)) r2 += NumHiddenRows();
  }
  const bool rows = FindParams.Contains(fnDirectionLeftRight);
  const bool back = FindParams.Contains(fnBackward);
  // The current cell where the walk counts it.
  const int curCol = FindWalkCol(TDisplCol(Col()), FindParams), curRow = FindWalkRow(TDisplRow(Row()), FindParams);
  // The row and the column a search is kept to, -1 for none.
  int lineRow = -1, lineCol = -1;
  if (FindParams.Contains(fnFindInCurrentRow)) lineRow = curRow;
  if (FindParams.Contains(fnFindInPresetRow)) lineRow = FindState().Row;
  if (FindParams.Contains(fnFindInCurrentCol)) lineCol = curCol;
  if (FindParams.Contains(fnFindInPresetCol)) lineCol = FindState().Col;
  // A search that continues from a cell of its row (column) takes its step inside that row
  // (column), so that it moves on from the last hit instead of finding it again.
  const bool onLine = (StartCell.X != -1 || StartCell.Y != -1) && (lineRow < 0 || StartCell.Y == lineRow) &&
                      (lineCol < 0 || StartCell.X == lineCol);
  if (onLine) {
    if (lineRow >= 0) r1 = r2 = lineRow;
    if (lineCol >= 0) c1 = c2 = lineCol;
  }
  int x, y;
  if (StartCell.X == -1 && StartCell.Y == -1) {
    x = back ? c2 : c1;
    y = back ? r2 : r1;
  } else {
    x = StartCell.X;
    y = StartCell.Y;
    // One step on in walk order; at the end of the range the walk wraps to its other end.
    if (rows && !back) {
      if (x <= c2) ++x; else if (y <= r2) ++y; else x = c1, y = r1;
    } else if (rows) {
      if (x >= c1) --x; else if (y >= r1) --y; else x = c2, y = r2;
    } else if (!back) {
      if (y <= r2) ++y; else if (x <= c2) ++x; else x = c1, y = r1;
    } else {
      if (y >= r1) --y; else if (x >= c1) --x; else x = c2, y = r2;
    }
  }
  if (!onLine) {
    if (lineRow >= 0) y = r1 = r2 = lineRow;
    if (lineCol >= 0) x = c1 = c2 = lineCol;
  }
  const int step = back ? -1 : 1;
  // IgnoreColumns lists real columns: the walk's column, stored or shown, is taken to its own.
  const bool storedCols = FindParams.Contains(fnIncludeHiddenColumns), ignoring = FIgnoreColumns->Count() > 0;
  auto ignored = [&](int X) {
    return ignoring && IsIgnoredColumn(storedCols ? TRealCol(X) : RealColIndex(TDisplCol(X)));
  };
  ExportNotification(esExportStart, -1);
  TPoint hit = none;
  if (rows) {
    while (hit.X < 0 && y >= r1 && y <= r2) {
      while (x >= c1 && x <= c2) {
        ExportNotification(esExportNewRow, y);
        if (!ignored(x) && WalkCellMatches(x, y, Wide)) {
          hit = TPoint(x, y);
          break;
        }
        x += step;
      }
      if (hit.X >= 0) break;
      x = FindParams.Contains(fnFindInCurrentCol) ? curCol : back ? c2 : c1;
      y += step;
    }
  } else {
    while (hit.X < 0 && x >= c1 && x <= c2) {
      while (y >= r1 && y <= r2) {
        ExportNotification(esExportNewRow, y);
        if (WalkCellMatches(x, y, Wide)) {
          hit = TPoint(x, y);
          break;
        }
        y += step;
      }
      if (hit.X >= 0) break;
      y = FindParams.Contains(fnFindInCurrentRow) ? curRow : back ? r2 : r1;
      x += step;
    }
  }
  if (hit.X < 0) {
    FindState().Busy = false;
    ExportNotification(esExportDone, -1);
    return none;
  }
  FindState().Cell = hit;
  if (FindParams.Contains(fnAutoGoto)) GotoFindHit(hit, FindParams);
  ExportNotification(esExportFail, -1);
  return hit;
}

void DEreDuzeroVaro::GotoFindHit(TPoint Hit, TFindParams FindParams) {
  // The walk through hidden rows (columns) answers a real row (column); the current cell takes
  // the row (column) that shows it, and stays where it is when that one is still hidden.
  TDisplRow r(Hit.Y);
  TDisplCol x(Hit.X);
  if (FindParams.Contains(fnIncludeHiddenColumns))
    x = IsHiddenColumn(Hit.X) ? TDisplCol(-1) : DisplColIndex(TRealCol(Hit.X));
  if (FindParams.Contains(fnIncludeHiddenRows) && NumHiddenRows() > 0) {
    const TRealRow hit(Hit.Y);
    // A hit under contracted nodes: the nearest node shown above it opens until the row shows
    // (nested nodes one level per step).
    for (int guard = 0; IsHiddenRow(hit.Value()) && HasNodes() && guard < 64; ++guard) {
      std::optional<TDisplRow> node;
      for (TDisplRow d(FixedRows()); d < TDisplRow(RowCount()) && RealRowIndex(d) < hit; ++d)
        if (IsNode(d.Value())) node = d;
      if (!node || !GetNodeState(node->Value())) break;  // no contracted node above it
      ExpandNode(RealRowIndex(*node).Value());
    }
    // A row still hidden (by hand or by a filter) cannot be the current row.
    r = IsHiddenRow(hit.Value()) ? TDisplRow(-1) : DisplRowIndex(hit);
  }
  // A hit in a fixed row or column (fnIncludeFixed) cannot be the current cell: the current
  // cell goes as far towards it as it can (its row, or its column), or stays.
  const bool colFits = x >= TDisplCol(FixedCols()) && x < TDisplCol(ColCount());
  if (r >= TDisplRow(TCustomGrid::FixedRows()) && r < TDisplRow(RowCount())) {
    if (MouseActions()->DisjunctRowSelect()) {
      ClearRowSelect();
      SetRowSelect(MarkRow(r.Value()), true);
      SetRow(r.Value());
    } else {
      SetRow(r.Value());
      if (colFits) SetCol(x.Value());
    }
  } else if (r >= TDisplRow(0) && r < TDisplRow(RowCount()) && !MouseActions()->DisjunctRowSelect() && colFits) {
    SetCol(x.Value());
  }
}

TPoint DEreDuzeroVaro::FindCell(TPoint StartCell, const String& s, TFindParams FindParams) {
  const TPoint hit = DoFind(StartCell, s, FindParams, false);
  if (FindParams.Contains(fnAutoGoto)) {
    // The hit stays clear of the floating footer.
    const int f = FloatingFooter()->Visible() ? 2 : 0;
    if (TopRow() + VisibleRowCount() - 2 - f < Row() && VisibleRowCount() + FixedRows() + f < RowCount())
      SetTopRow(TopRow() + 1 + f);
  }
  return hit;
}

TPoint DEreDuzeroVaro::FindWide(TPoint StartCell, const String& s, TFindParams FindParams) {
  return DoFind(StartCell, s, FindParams, true);
}

TPoint DEreDuzeroVaro::FindFirst(const String& s, TFindParams FindParams) {
  FindState().Cell = FindCell(TPoint(-1, -1), s, FindParams);
  return FindState().Cell;
}

TPoint DEreDuzeroVaro::FindNext() {
  TFindState& f = FindState();
  f.Cell = FindCell(f.Cell, f.Cache, f.Params);
  return f.Cell;
}

int DEreDuzeroVaro::Replace(const String& OrigStr, const String& NewStr, TFindParams FindParams) {
  if (OrigStr.empty()) return 0;  // nothing to replace (and every cell would match)
  int count = 0;
  TPoint start(-1, -1);
  TReplaceFlags flags{rfReplaceAll};
  if (!FindParams.Contains(fnMatchCase)) flags += rfIgnoreCase;
  // Each cell is changed once: a replacement that holds the searched text is not found again.
  std::set<std::pair<int, int>> seen;
  for (;;) {
    const TPoint hit = FindCell(start, OrigStr, FindParams);
    start = hit;
    if (hit.X < 0) break;
    if (!seen.insert({hit.X, hit.Y}).second) break;
    const TRealCol col = FindParams.Contains(fnIncludeHiddenColumns) ? TRealCol(hit.X) : RealColIndex(TDisplCol(hit.X));
    // With hidden rows searched, a hit names a stored row: it is read and written as such. The
    // row is marked modified by its stored row, as the marks are kept, hidden or not.
    TRealRow real(hit.Y);
    if (FindParams.Contains(fnIncludeHiddenRows)) {
      SetAllCells(col.Value(), real.Value(), StringReplace(AllCells(col.Value(), real.Value()), OrigStr, NewStr, flags));
    } else {
      const TDisplRow shown(hit.Y);
      SetCells(col.Value(), shown.Value(), StringReplace(Cells(col.Value(), shown.Value()), OrigStr, NewStr, flags));
      real = RealRowIndex(shown);
    }
    if (ShowModified()->Enabled()) SetRowModified(real.Value(), true);
    ++count;
  }
  return count;
}

// Answers a display row.
int DEreDuzeroVaro::Search(const String& s) {
  if (RowCount() < 2) return -1;
  int c = FixedCols();  // the column as the sort settings name it, an int as they keep it
  if (SortSettings()->Show()) {
    if (SortSettings()->IndexShow()) c = SortIndexes()->Count() > 0 ? SortIndexes()->SortColumns(0) : FixedCols();
    else c = SortSettings()->Column();
  }
  if (c < 0) return -1;
  for (TDisplRow r(FixedRows()); r < TDisplRow(RowCount()); ++r) {
    const String t = AnsiUpperCase(StrippedCells(c, r.Value()).substr(0, s.size()));
    if (t == s) return r.Value();
  }
  return -1;
}
