// Highlighting and marking of cell texts, find, replace and the key search.

#include <set>
#include <utility>

#include "controls/HtmlText.h"
#include "controls/VevAzez.h"
#include "grid/AdvGrid.h"
#include "grid/find/AdvGridFindState_p.h"
#include "platform/rtl/SysUtils.h"

namespace {
const String kHilight = u"hi";
const String kMark = u"e";

// The cells a highlight or mark operation covers. Without DoFixed the fixed rows and columns,
// the fixed footers and the fixed right columns stay out; Extra columns beyond the last
// visible index are reached where the hidden columns count.
struct TRange {
  int C1, R1, C2, R2;
};
TRange ColumnArea(const DEreDuzeroVaro& G, bool DoFixed, int Col) {
  return DoFixed ? TRange{Col, 0, Col, G.RowCount() - 1} : TRange{Col, G.FixedRows(), Col, G.RowCount() - G.FixedFooters() - 1};
}
// Cells take real columns: a row's cells end NumHiddenColumns past the last shown column's
// index, so that every shown cell is tagged and untagged whatever columns are hidden.
TRange RowArea(const DEreDuzeroVaro& G, bool DoFixed, int Row) {
  const int last = G.ColCount() - 1 + G.NumHiddenColumns();
  return DoFixed ? TRange{0, Row, last, Row} : TRange{G.FixedCols(), Row, last - G.FixedRightCols(), Row};
}
TRange GridArea(const DEreDuzeroVaro& G, bool DoFixed) {
  const TRange r = RowArea(G, DoFixed, 0);
  return DoFixed ? TRange{r.C1, 0, r.C2, G.RowCount() - 1}
                 : TRange{r.C1, G.FixedRows(), r.C2, G.RowCount() - G.FixedFooters() - 1};
}
void TagArea(DEreDuzeroVaro& G, const String& Text, const String& Name, const TRange& R, bool DoCase) {
  G.HilightInRange(Text, Name, R.C1, R.R1, R.C2, R.R2, DoCase);
}
void UntagArea(DEreDuzeroVaro& G, const String& Name, const TRange& R) { G.UnHilightInRange(Name, R.C1, R.R1, R.C2, R.R2); }
// S, a cell's stored text, back through the taggings of tag Tag to the text the first of them
// was made from; true when a tagging was found.
template <class TTaggedMap>
bool Untagged(TTaggedMap& Tagged, const String& Tag, String& S) {
  bool restored = false;
  for (auto it = Tagged.find(S); it != Tagged.end() && SameText(it->second.Tag, Tag) && S != it->second.Before;
       it = Tagged.find(S)) {
    String before = it->second.Before;
    if (--it->second.Cells <= 0) Tagged.erase(it);
    S = std::move(before);
    restored = true;
  }
  return restored;
}
// Whether S holds an opening or closing tag Tag.
bool HoldsTag(const String& S, const String& Tag) {
  const String upper = UpperCase(S);
  return upper.find(u"<" + UpperCase(Tag) + u">") != String::npos || upper.find(u"</" + UpperCase(Tag) + u">") != String::npos;
}
}  // namespace

// The whole grid's highlights or marks (tag ATag) go from every cell they tagged, not only from
// the base cells of the range: taking them off gives every cell back as it was, also where a
// filter or a node hid its row meanwhile (shown again, it would still show the marks and hold
// the tags as its text), where an area merged since covers the cell (a sort's merged column
// merges tagged texts; split again, the cell would show them) and where the row became a
// footer row (hidden again, the footer gives the row back tagged). Covered cells and footer
// rows give back only the texts the tags were added to.
void DEreDuzeroVaro::UntagOutOfReach(const String& ATag, int FromCol, int ToCol) {
  auto& tagged = FindState().Tagged;
  for (TGridItem& h : HiddenRows())
    for (int c = std::max(FromCol, 0); c <= ToCol && c < h.Width(); ++c) {
      String s = h.Text(c);
      if (Untagged(tagged, ATag, s)) FTaggedTexts = !tagged.empty();
      else if (HoldsTag(s, ATag)) s = UnhighlightHtmlText(s, ATag);
      else continue;
      SetHiddenCell(h, c, s, h.Object(c));
    }
  const int footer = RowCount() - FixedFooters();
  for (int r = FixedRows(); r < RowCount() && FTaggedTexts; ++r)
    for (int c = std::max(FromCol, 0); c <= ToCol; ++c) {
      const bool base = IsBaseCell(c, r);
      if (base && r < footer) continue;
      String s = base ? StoredAreaText(c, r) : GridCells(c, r);
      if (!Untagged(tagged, ATag, s)) continue;
      FTaggedTexts = !tagged.empty();
      if (base) SetCells(c, r, s);
      else SetGridCells(c, r, s);
    }
}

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

// Removal over rows and the grid reaches the hidden columns too, and so does the highlight of
// the whole grid without fixed cells; marking and the row highlight stop at the visible ones.
void DEreDuzeroVaro::HilightInCell(bool DoCase, int Col, int Row, const String& HiText) {
  TagArea(*this, HiText, kHilight, {Col, Row, Col, Row}, DoCase);
}
void DEreDuzeroVaro::HilightInCol(bool DoFixed, bool DoCase, int Col, const String& HiText) {
  TagArea(*this, HiText, kHilight, ColumnArea(*this, DoFixed, Col), DoCase);
}
void DEreDuzeroVaro::HilightInRow(bool DoFixed, bool DoCase, int Row, const String& HiText) {
  TagArea(*this, HiText, kHilight, RowArea(*this, DoFixed, Row), DoCase);
}
void DEreDuzeroVaro::HilightInGrid(bool DoFixed, bool DoCase, const String& HiText) {
  TagArea(*this, HiText, kHilight, GridArea(*this, DoFixed), DoCase);
}
void DEreDuzeroVaro::UnHilightInCell(int Col, int Row) { UntagArea(*this, kHilight, {Col, Row, Col, Row}); }
void DEreDuzeroVaro::UnHilightInCol(bool DoFixed, int Col) { UntagArea(*this, kHilight, ColumnArea(*this, DoFixed, Col)); }
void DEreDuzeroVaro::UnHilightInRow(bool DoFixed, int Row) {
  UntagArea(*this, kHilight, RowArea(*this, DoFixed, Row));
}
void DEreDuzeroVaro::UnHilightInGrid(bool DoFixed) {
  const TRange r = GridArea(*this, DoFixed);
  UntagArea(*this, kHilight, r);
  UntagOutOfReach(kHilight, r.C1, r.C2);
}
void DEreDuzeroVaro::MarkInCell(bool DoCase, int Col, int Row, const String& HiText) {
  TagArea(*this, HiText, kMark, {Col, Row, Col, Row}, DoCase);
}
void DEreDuzeroVaro::MarkInCol(bool DoFixed, bool DoCase, int Col, const String& HiText) {
  TagArea(*this, HiText, kMark, ColumnArea(*this, DoFixed, Col), DoCase);
}
void DEreDuzeroVaro::MarkInRow(bool DoFixed, bool DoCase, int Row, const String& HiText) {
  TagArea(*this, HiText, kMark, RowArea(*this, DoFixed, Row), DoCase);
}
void DEreDuzeroVaro::MarkInGrid(bool DoFixed, bool DoCase, const String& HiText) {
  TagArea(*this, HiText, kMark, GridArea(*this, DoFixed), DoCase);
}
void DEreDuzeroVaro::UnMarkInCell(int Col, int Row) { UntagArea(*this, kMark, {Col, Row, Col, Row}); }
void DEreDuzeroVaro::UnMarkInCol(bool DoFixed, int Col) { UntagArea(*this, kMark, ColumnArea(*this, DoFixed, Col)); }
void DEreDuzeroVaro::UnMarkInRow(bool DoFixed, int Row) {
  UntagArea(*this, kMark, RowArea(*this, DoFixed, Row));
}
void DEreDuzeroVaro::UnMarkInGrid(bool DoFixed) {
  const TRange r = GridArea(*this, DoFixed);
  UntagArea(*this, kMark, r);
  UntagOutOfReach(kMark, r.C1, r.C2);
}

// Tagged texts are remembered with the text they were made from: saves write that text, and
// removal puts it back exactly (the tags alone could not tell a cell's own brackets, entities
// or tags from the ones added).
void DEreDuzeroVaro::HilightInRange(const String& AText, const String& ATag, int FromCol, int FromRow, int ToCol,
                                    int ToRow, bool DoCase) {
  for (int r = FromRow; r <= ToRow; ++r)
    for (int c = FromCol; c <= ToCol; ++c) {
      if (!IsBaseCell(c, r)) continue;
      // The area's text, also where it stays in its hidden base row.
      const String before = StoredAreaText(c, r);
      const String source = OnGetDisplText ? Cells(c, r) : before;
      const String tagged = HighlightHtmlText(source, AText, ATag, DoCase);
      if (tagged == source) continue;
      auto [it, added] = FindState().Tagged.try_emplace(tagged, TFindState::TTagged{ATag, before, 0});
      if (!added && (it->second.Before != before || !SameText(it->second.Tag, ATag))) continue;
      ++it->second.Cells;
      FTaggedTexts = true;
      SetCells(c, r, tagged);
    }
}

void DEreDuzeroVaro::UnHilightInRange(const String& ATag, int FromCol, int FromRow, int ToCol, int ToRow) {
  auto& tagged = FindState().Tagged;
  for (int r = FromRow; r <= ToRow; ++r)
    for (int c = FromCol; c <= ToCol; ++c) {
      if (!IsBaseCell(c, r)) continue;
      String s = StoredAreaText(c, r);
      if (Untagged(tagged, ATag, s)) {
        FTaggedTexts = !tagged.empty();
        SetCells(c, r, s);
        continue;
      }
      // Tags the grid did not add (a text typed or read with them) are taken out as they are.
      const String shown = OnGetDisplText ? Cells(c, r) : s;
      if (HoldsTag(shown, ATag)) SetCells(c, r, UnhighlightHtmlText(shown, ATag));
    }
}

const String& DEreDuzeroVaro::TaggedSource(const String& S) const {
  const auto& tagged = FindState().Tagged;
  const String* s = &S;
  // Each step goes to an older text; the count bounds the walk whatever the texts.
  for (size_t n = 0; n < tagged.size(); ++n) {
    const auto it = tagged.find(*s);
    if (it == tagged.end()) break;
    s = &it->second.Before;
  }
  return *s;
}

// ---------------------------------------------------------------------------
// The find state

void DEreDuzeroVaro::TAreaStateDelete::operator()(TFindState* P) const { delete P; }

bool DEreDuzeroVaro::FindBusy() const { return FindState().Busy; }
int DEreDuzeroVaro::FindCol() const { return FindState().Col; }
void DEreDuzeroVaro::SetFindCol(int Value) { FindState().Col = Value; }
int DEreDuzeroVaro::FindRow() const { return FindState().Row; }
void DEreDuzeroVaro::SetFindRow(int Value) { FindState().Row = Value; }
TPoint DEreDuzeroVaro::LastSearchCell() const { return FindState().Cell; }

// ---------------------------------------------------------------------------
// Find and replace

bool DEreDuzeroVaro::CellMatchesSearch(int ACol, int ARow, bool Wide) {
  const TFindState& f = FindState();
  const TFindParams& p = f.Params;
  if (!p.Contains(fnIncludeHiddenColumns)) ACol = DisplToRealCol(ACol);
  String text = p.Contains(fnIncludeHiddenRows) ? AllCells(ACol, ARow) : Cells(ACol, ARow);
  if (p.Contains(fnIgnoreHTMLTags) && !Wide) text = HtmlToPlainText(text);
  if (!p.Contains(fnMatchCase)) text = AnsiUpperCase(text);
  if (f.Cache == u"\"\"") return text.empty();
  if (p.Contains(fnMatchRegular)) return MatchFilterCondition(f.Cache, text, p.Contains(fnMatchCase));
  const size_t at = text.find(f.Cache);
  if (at == String::npos) return false;
  if (p.Contains(fnMatchStart) && at != 0) return false;
  return !p.Contains(fnMatchFull) || text == f.Cache;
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
  int c1, r1, c2, r2;
  if (FindParams.Contains(fnIncludeFixed)) {
    c1 = 0, r1 = 0, c2 = ColCount() - 1, r2 = RowCount() - 1;
  } else {
    c1 = FixedCols(), r1 = FixedRows(), c2 = ColCount() - FixedRightCols() - 1, r2 = RowCount() - FixedFooters() - 1;
  }
  if (FindParams.Contains(fnSelectedCells)) {
    const TGridRect sel = Selection();
    c1 = sel.Left, r1 = sel.Top, c2 = sel.Right, r2 = sel.Bottom;
  }
  if (FindParams.Contains(fnIncludeHiddenColumns)) c2 += NumHiddenColumns();
  if (FindParams.Contains(fnIncludeHiddenRows)) r2 += NumHiddenRows();
  const bool rows = FindParams.Contains(fnDirectionLeftRight);
  const bool back = FindParams.Contains(fnBackward);
  // The row and the column a search is kept to, -1 for none.
  int lineRow = -1, lineCol = -1;
  if (FindParams.Contains(fnFindInCurrentRow)) lineRow = Row();
  if (FindParams.Contains(fnFindInPresetRow)) lineRow = FindState().Row;
  if (FindParams.Contains(fnFindInCurrentCol)) lineCol = Col();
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
  ExportNotification(esExportStart, -1);
  TPoint hit = none;
  if (rows) {
    while (hit.X < 0 && y >= r1 && y <= r2) {
      while (x >= c1 && x <= c2) {
        ExportNotification(esExportNewRow, y);
        if (!IsIgnoredColumn(x) && CellMatchesSearch(x, y, Wide)) {
          hit = TPoint(x, y);
          break;
        }
        x += step;
      }
      if (hit.X >= 0) break;
      x = FindParams.Contains(fnFindInCurrentCol) ? Col() : back ? c2 : c1;
      y += step;
    }
  } else {
    while (hit.X < 0 && x >= c1 && x <= c2) {
      while (y >= r1 && y <= r2) {
        ExportNotification(esExportNewRow, y);
        if (CellMatchesSearch(x, y, Wide)) {
          hit = TPoint(x, y);
          break;
        }
        y += step;
      }
      if (hit.X >= 0) break;
      y = FindParams.Contains(fnFindInCurrentRow) ? Row() : back ? r2 : r1;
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
  int r = Hit.Y;
  // The walk through hidden rows (columns) answers a real row (column); the current cell takes
  // the row (column) that shows it, and stays where it is when that one is still hidden.
  int x = Hit.X;
  if (FindParams.Contains(fnIncludeHiddenColumns)) x = IsHiddenColumn(Hit.X) ? -1 : DisplColIndex(Hit.X);
  if (FindParams.Contains(fnIncludeHiddenRows) && NumHiddenRows() > 0) {
    // A hit under contracted nodes: the nearest node shown above it opens until the row shows
    // (nested nodes one level per step).
    for (int guard = 0; IsHiddenRow(Hit.Y) && HasNodes() && guard < 64; ++guard) {
      int node = -1;
      for (int d = FixedRows(); d < RowCount() && RealRowIndex(d) < Hit.Y; ++d)
        if (IsNode(d)) node = d;
      if (node < 0 || !GetNodeState(node)) break;  // no contracted node above it
      ExpandNode(RealRowIndex(node));
    }
    // A row still hidden (by hand or by a filter) cannot be the current row.
    r = IsHiddenRow(Hit.Y) ? -1 : DisplRowIndex(Hit.Y);
  }
  // A hit in a fixed row or column (fnIncludeFixed) cannot be the current cell: the current
  // cell goes as far towards it as it can (its row, or its column), or stays.
  if (r >= TCustomGrid::FixedRows() && r < RowCount()) {
    if (MouseActions()->DisjunctRowSelect()) {
      ClearRowSelect();
      SetRowSelect(MarkRow(r), true);
      SetRow(r);
    } else {
      SetRow(r);
      if (x >= FixedCols() && x < ColCount()) SetCol(x);
    }
  } else if (r >= 0 && r < RowCount() && !MouseActions()->DisjunctRowSelect() && x >= FixedCols() &&
             x < ColCount()) {
    SetCol(x);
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
    const int col = FindParams.Contains(fnIncludeHiddenColumns) ? hit.X : DisplToRealCol(hit.X);
    // With hidden rows searched, a hit names a stored row: it is read and written as such. The
    // row is marked modified by its stored row, as the marks are kept, hidden or not.
    int real = hit.Y;
    if (FindParams.Contains(fnIncludeHiddenRows)) {
      SetAllCells(col, hit.Y, StringReplace(AllCells(col, hit.Y), OrigStr, NewStr, flags));
    } else {
      SetCells(col, hit.Y, StringReplace(Cells(col, hit.Y), OrigStr, NewStr, flags));
      real = RealRowIndex(hit.Y);
    }
    if (ShowModified()->Enabled()) SetRowModified(real, true);
    ++count;
  }
  return count;
}

int DEreDuzeroVaro::Search(const String& s) {
  if (RowCount() < 2) return -1;
  int c = FixedCols();
  if (SortSettings()->Show()) {
    if (SortSettings()->IndexShow()) c = SortIndexes()->Count() > 0 ? SortIndexes()->SortColumns(0) : FixedCols();
    else c = SortSettings()->Column();
  }
  if (c < 0) return -1;
  for (int r = FixedRows(); r < RowCount(); ++r) {
    const String t = AnsiUpperCase(StrippedCells(c, r).substr(0, s.size()));
    if (t == s) return r;
  }
  return -1;
}
