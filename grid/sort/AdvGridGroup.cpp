// DEreDuzeroVaro: grouping rows under node headers by the values of a column, a second level
// of sub-groups, and the way back to the flat table.
#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/sort/AdvGridGroupAreas_p.h"
#include "grid/sort/AdvGridSortState_p.h"
#include "grid/store/AdvGridHiddenAreas_p.h"
#include "platform/rtl/ScopeGuard.h"

namespace {

// The mark for "no value seen yet": two private-use characters no cell is expected to hold.
const String NoValue = String(u"\uF8F3\uF8F2");

TColor RGBOf(TColor Color) { return static_cast<TColor>(ColorToRGB(Color)); }

}  // namespace

// ===========================================================================
// Colours of header and summary rows

void DEreDuzeroVaro::SetGroupRowColors(TDisplRow Row, bool Header) {
  const int ARow = Row.Value();  // for the int row colour setters
  TGrouping* g = FGrouping.get();
  const TColor color = Header ? g->HeaderColor() : g->SummaryColor();
  const TColor colorTo = Header ? g->HeaderColorTo() : g->SummaryColorTo();
  const TColor text = Header ? g->HeaderTextColor() : g->SummaryTextColor();
  if (color != clNone) SetRowColor(ARow, RGBOf(color));
  if (colorTo != clNone) SetRowColorTo(ARow, RGBOf(colorTo));
  if (text != clNone) SetRowFontColor(ARow, RGBOf(text));
}

void DEreDuzeroVaro::SetGroupCellColors(TRealCol Col, TDisplRow Row, bool Header) {
  const int ACol = Col.Value(), ARow = Row.Value();  // for the int cell colour setters
  TGrouping* g = FGrouping.get();
  const TColor color = Header ? g->HeaderColor() : g->SummaryColor();
  const TColor colorTo = Header ? g->HeaderColorTo() : g->SummaryColorTo();
  const TColor text = Header ? g->HeaderTextColor() : g->SummaryTextColor();
  if (color != clNone) SetColors(ACol, ARow, RGBOf(color));
  if (colorTo != clNone) SetColorsTo(ACol, ARow, RGBOf(colorTo));
  if (text != clNone) SetFontColors(ACol, ARow, RGBOf(text));
}

void DEreDuzeroVaro::ResetGroupRowColors(TDisplRow Row, bool Header) {
  const int ARow = Row.Value();  // for the int row colour setters
  TGrouping* g = FGrouping.get();
  if ((Header ? g->HeaderColor() : g->SummaryColor()) != clNone) SetRowColor(ARow, clNone);
  if ((Header ? g->HeaderColorTo() : g->SummaryColorTo()) != clNone) SetRowColorTo(ARow, clNone);
  if ((Header ? g->HeaderTextColor() : g->SummaryTextColor()) != clNone) SetRowFontColor(ARow, clNone);
}

// ===========================================================================
// Grouping

void DEreDuzeroVaro::SetGroupColumn(int Value) {
  if (Value == -1) UnGroup();
  else if (Value > 0) Group(Value);
}

void DEreDuzeroVaro::Group(int Colindex) {
  // Colindex: a real column; k is kept as an int for the many int cell and column members
  // below, kc is the same column typed for the sort's own steps.
  const int k = Colindex;
  const TRealCol kc(Colindex);
  if (k < FixedCols() || k >= AllColCount()) return;
  if (FGroupColumn != -1) UnGroup();
  if (RowCount() - FixedRows() < 1) return;
  BeginUpdate();
  TScopeGuard end([this] { EndUpdate(); });

  FGroupColumn = k;
  TSortState& state = SortState();
  state.FGroupWidth = AllColWidths(k);
  state.FGroupHidden = IsHiddenColumn(k);
  if (FixedRows() > 0) state.FGroupCaption = GridCells(k, 0);
  if (FixedFooters() > 0) state.FGroupFooter = GridCells(k, RowCount() - 1);
  SortForGrouping(kc);
  const std::vector<TGroupRun> runs = GroupRuns(kc);
  if (!runs.empty()) AddGroupRows(kc, runs);
  // The cell marks of the column wait in their rows for Ungroup, and so do the hidden rows'
  // cells of the column (texts and records).
  if (!IsHiddenColumn(k))
    for (TGridCoord& c : FDisjunctCells)
      if (c.X == DisplColIndex(kc).Value()) c.X = ParkedMark;
  state.FGroupParked.clear();
  for (const TGridItem& h : HiddenRows()) state.FGroupParked.emplace(h.Idx(), TCell{h.Text(k), h.Object(k)});
  TGroupAreas(*this).NoteGroupAreas(kc);
  state.FGroupListed.clear();
  for (int i = 0; i < MergedColumns()->Count(); ++i)
    if (MergedColumns()->Items(i) == k) state.FGroupListed.push_back(i);
  RemoveCols(k, 1);
  FGroupTextCol = GroupHeaderColumn(TRealCol(-1));
  // The nodes and summary marks live in column 0's cells: they are made once the grouped
  // column is gone, which may be column 0.
  const bool summary = FGrouping->Summary();
  state.FGroupHeaders.clear();
  for (TDisplRow row(FixedRows()); const TGroupRun& run : runs) {
    AddNode(RealRowIndex(row).Value(), run.Count + 1);
    state.FGroupHeaders.insert(NodeGraphic(row));
    row += run.Count + 1;
    if (summary) MarkSummaryRow(RealRowIndex(row++).Value());
  }
  MergeGroupRows();
  if (FCellNode->ExpandOne()) {
    for (TDisplRow row(FixedRows()); row < TDisplRow(RowCount()); ++row)
      if (IsNode(row.Value())) {
        ExpandNode(RealRowIndex(row).Value());
        break;
      }
  }
  if (Col() < 0 || Col() >= ColCount() || Row() < 0 || Row() >= RowCount())
    MoveCurrentCell(FixedCols(), FixedRows());
  if (FixedRows() < RowCount()) SetRow(FixedRows());
}

void DEreDuzeroVaro::SortForGrouping(TRealCol k) {
  // Grouping puts header rows between the rows and takes column k out: the areas earlier
  // sorts split are merged again neither by its sort nor later.
  SortState().FSplitAreas.clear();
  NoteSplitRecords();
  if (!FSortSettings->AutoSortForGrouping()) return;
  FSortSettings->SetColumn(k.Value());
  // A refused sort (rows merged over several rows) leaves the grid as it was, not grouped.
  TScopeGuard refused([this] { FGroupColumn = -1; });
  QSort();
  refused.Dismiss();
  SortState().FSplitAreas.clear();
  NoteSplitRecords();
}

std::vector<DEreDuzeroVaro::TGroupRun> DEreDuzeroVaro::GroupRuns(TRealCol k) {
  std::vector<TGroupRun> runs;
  const TDisplRow first(FixedRows()), last(RowCount() - 1 - FixedFooters());
  for (TDisplRow r = first; r <= last; ++r) {
    String v = GridCells(k.Value(), r.Value());
    if (runs.empty() || v != runs.back().Value) runs.push_back({r, 1, std::move(v)});
    else ++runs.back().Count;
  }
  return runs;
}

void DEreDuzeroVaro::AddGroupRows(TRealCol k, const std::vector<TGroupRun>& Runs) {
  const bool summary = FGrouping->Summary();
  // The rows as ints: they index the order lists that MoveRowsToOrder and SplitTornAreas take.
  const int first = FixedRows(), last = RowCount() - 1 - FixedFooters();
  // The header text goes to the column shown as column 1 once column k is gone (column 0 holds
  // the node's button): behind a hidden column it would not show.
  const int H = GroupHeaderColumn(k).Value();  // a real column, for SetCells
  // A header row above each run and, with Summary, a summary row after it: the new rows are
  // added in one block below the runs and every row is then put at its place in one pass.
  const int per = summary ? 2 : 1;
  const int added0 = static_cast<int>(Runs.size()) * per;
  // The new rows get cross-reference entries of their own, so that the entries go on
  // following the data rows; UnGroup takes them out again. Rows the grouping adds and takes
  // away leave the cross-reference to the next sort as it is.
  {
    TValueScope kept(SortState().FXRefRowsChanged);
    InsertRows(last + 1, added0);
  }
  std::vector<int> order;
  order.reserve(static_cast<size_t>(last + 1 - first) + Runs.size() * static_cast<size_t>(per));
  int added = last + 1;
  for (const TGroupRun& run : Runs) {
    order.push_back(added++);
    for (int i = 0; i < run.Count; ++i) order.push_back((run.Start + i).Value());
    if (summary) order.push_back(added++);
  }
  // An area over rows that a header row comes between is split first, each cell keeping
  // its text; one inside a run moves down whole.
  std::vector<int> to(order.size());
  for (size_t i = 0; i < order.size(); ++i) to[static_cast<size_t>(order[i] - first)] = first + static_cast<int>(i);
  SplitTornAreas(true, first, last, [&](int R) { return R < first || R > last ? R : to[static_cast<size_t>(R - first)]; });
  MoveRowsToOrder(TDisplRow(first), order, TRealCol(-1));
  TDisplRow row(first);
  for (const TGroupRun& run : Runs) {
    const TDisplRow header = row;
    SetCells(H, header.Value(), run.Value);
    if (!FGrouping->MergeHeader()) SetGroupRowColors(header, true);
    row += run.Count + 1;
    if (summary) {
      if (!FGrouping->MergeSummary()) SetGroupRowColors(row, false);
      ++row;
    }
  }
}

TRealCol DEreDuzeroVaro::GroupHeaderColumn(TRealCol Gone) const {
  int shown = 0;
  for (TDisplCol d(0); d <= TDisplCol(2); ++d) {
    const TRealCol c = RealColIndex(d);
    if (c >= TRealCol(TotalColCount())) break;
    if (c != Gone && ++shown == 2) return c;
  }
  // No column shows there: the texts go to the column that is column 1 once column Gone is out,
  // which lies past the grid's last column where no column is left there (2 before and after).
  if (Gone >= TRealCol(0)) return TRealCol(Gone <= TRealCol(1) ? 2 : 1);
  return TRealCol(1 < TotalColCount() ? 1 : 2);
}

void DEreDuzeroVaro::MergeGroupRows() {
  const bool mergeSummary = FGrouping->MergeSummary() && FGrouping->Summary();
  if (!FGrouping->MergeHeader() && !mergeSummary) return;
  // From the column that holds the header text to the last stored column.
  const TRealCol first = GroupTextColumn();
  if (first >= TRealCol(TotalColCount())) return;
  for (int row = FixedRows(); row < RowCount(); ++row) {
    // row: an int, as IsNode and MergeCells take it.
    if (IsNode(row) && FGrouping->MergeHeader()) {
      MergeCells(first.Value(), row, TotalColCount() - first.Value(), 1);
      SetGroupCellColors(first, TDisplRow(row), true);
    } else if (mergeSummary && ((row + 1 < RowCount() && IsNode(row + 1)) || row == RowCount() - FixedFooters() - 1)) {
      MergeCells(first.Value(), row, TotalColCount() - first.Value(), 1);
      SetGroupCellColors(first, TDisplRow(row), false);
    }
  }
}

void DEreDuzeroVaro::UnGroup() {
  // Column 0 is grouped too where there is no fixed column: it comes back like any other.
  if (FGroupColumn < 0) return;
  const bool expandOne = FCellNode->ExpandOne();
  FCellNode->SetExpandOne(false);
  TScopeGuard restore([this, expandOne] { FCellNode->SetExpandOne(expandOne); });
  BeginUpdate();
  TScopeGuard end([this] { EndUpdate(); });
  ExpandAll();
  const int k = FGroupColumn;
  // Header and summary rows are taken apart while the grid is still grouped (the nodes live in
  // column 0, which may be the grouped column; the header texts stand in column 1), emptied in
  // place and removed together at the end, so that the rows below move up once.
  const int n = RowCount();
  // Where Group wrote the header texts, whatever columns were hidden or shown since.
  const int at = GroupTextColumn().Value();
  std::vector<bool> dropped(static_cast<size_t>(n), false);
  // Each data row's group (an index into headers; -1 before the first header, -2 no data row).
  std::vector<int> groupOf(static_cast<size_t>(n), -2);
  struct THeader {
    TRealRow Real;
    String Value;
  };
  std::vector<THeader> headers;
  const std::unordered_set<TObject*> added = std::move(SortState().FGroupHeaders);
  SortState().FGroupHeaders.clear();
  // r: an int, as the lists above, IsNode and the base grid's cell members take it.
  for (int r = FixedRows(); r <= n - FixedFooters() - 1; ++r) {
    if (dropped[static_cast<size_t>(r)]) continue;
    const TDisplRow row(r);
    if (!IsNode(r) || !added.contains(NodeGraphic(row))) {
      // A summary row takes no group value.
      if (!IsSummary(r)) groupOf[static_cast<size_t>(r)] = static_cast<int>(headers.size()) - 1;
      continue;
    }
    const int s = r + ResolvedSpan(row);
    // The summary row after the group goes, also when Summary was switched off meanwhile; a
    // data row there stays, also when Summary was switched on.
    if (s < n && IsSummary(s)) {
      if (FGrouping->MergeSummary()) SplitCells(at, s);
      else ResetGroupRowColors(TDisplRow(s), false);
      ClearRect(0, s, ColCount() - 1, s);
      dropped[static_cast<size_t>(s)] = true;
    }
    const TRealRow real = RealRowIndex(row);
    headers.push_back({real, GridCells(at, r)});
    RemoveNode(real.Value());
    FreeCellProperties(0, r);
    if (FGrouping->MergeHeader()) SplitCells(at, r);
    else ResetGroupRowColors(row, true);
    ClearRect(0, r, ColCount() - 1, r);
    dropped[static_cast<size_t>(r)] = true;
  }
  InsertCols(k, 1);
  for (TGridCoord& c : FDisjunctCells)
    if (c.X == ParkedMark) c.X = DisplColIndex(TRealCol(k)).Value();
  TSortState& state = SortState();
  // The grouped column is listed in MergedColumns again where it was; its areas came back.
  {
    TIntList* listed = MergedColumns();
    TValueScope quiet(listed->OnChange, nullptr);
    for (int i : state.FGroupListed) listed->Insert(std::min(i, listed->Count()), k);
    state.FGroupListed.clear();
  }
  SetAllColWidths(k, state.FGroupWidth);
  // A column hidden when it was grouped comes back hidden.
  if (state.FGroupHidden) HideColumn(k);
  if (FixedRows() > 0) SetCells(k, 0, state.FGroupCaption);
  if (FixedFooters() > 0) SetCells(k, RowCount() - 1, state.FGroupFooter);
  for (int r = 0; r < n; ++r)
    if (const int i = groupOf[static_cast<size_t>(r)]; i >= -1)
      SetCells(k, r, i < 0 ? String() : headers[static_cast<size_t>(i)].Value);
  // A row hidden while grouped takes the value of the group it stands in (the last header
  // above it); a row hidden before the grouping, shown again since or not, its own cell.
  size_t next = 0;
  const String* value = nullptr;
  for (TGridItem& h : HiddenRows()) {
    while (next < headers.size() && headers[next].Real < h.Idx()) value = &headers[next++].Value;
    if (value != nullptr && !state.FGroupParked.contains(h.Idx())) SetHiddenCell(h, TRealCol(k), *value, h.Object(k));
  }
  std::map<TRealRow, TCell> parked = std::move(state.FGroupParked);
  state.FGroupParked.clear();
  std::vector<int> shownBack;
  for (const auto& [real, cell] : parked) {
    if (TGridItem* h = HiddenRowOf(real)) {
      SetHiddenCell(*h, TRealCol(k), cell.Text, cell.Object);
    } else if (real < TRealRow(TotalRowCount())) {
      const int r = DisplRowIndex(real).Value();  // for the base grid and SplitPartialRowMerges
      SetGridCells(k, r, cell.Text);
      SetGridObjects(k, r, cell.Object);
      shownBack.push_back(r);
    }
  }
  // A parked cell of an area whose other rows or columns went their own way meanwhile goes on
  // as a cell of its own, as the rest of that area did.
  if (MergesHeld() && !parked.empty()) {
    std::sort(shownBack.begin(), shownBack.end());
    THiddenAreas(*this).SplitPartialRowMerges(shownBack);
    THiddenAreas(*this).SplitBrokenHiddenAreas();
  }
  std::vector<int> drop;
  for (int r = 0; r < n; ++r)
    if (dropped[static_cast<size_t>(r)]) drop.push_back(r);
  // The header and summary rows' cross-reference entries go with them: the data rows keep
  // theirs, and an unsort puts them back as before the grouping.
  {
    TValueScope kept(state.FXRefRowsChanged);
    RemoveRowList(drop, false);
  }
  FGroupColumn = -1;
  FGroupTextCol = TRealCol(-1);
  TGroupAreas(*this).MergeGroupAreasBack();
  Invalidate();
}

// ===========================================================================
// The areas grouping splits and UnGroup merges again (TGroupAreas)

void DEreDuzeroVaro::TGroupAreas::NoteGroupAreas(TRealCol Col) {
  // k: an int for the stores' walks, the hidden rows' cells and the area notes, all int-keyed.
  const int k = Col.Value();
  G.SortState().FGroupAreas.clear();
  NoteShownAreas(k);
  NoteHiddenAreas(k);
  G.SortState().FGroupNotes.clear();
  NoteHiddenAreaNotes(k);
  G.NoteSplitRecords();
}

void DEreDuzeroVaro::TGroupAreas::NoteShownAreas(int k) {
  // The bases left of column k and in it, found by their records.
  std::vector<std::pair<TPoint, TCellProperties*>> bases;
  if (G.MergesHeld())
    G.ForEachObject(TGridRect{0, 0, k, G.RowCount() - 1}, [&](int ACol, int ARow, TObject* Obj) {
      auto* p = dynamic_cast<TCellProperties*>(Obj);
      if (p != nullptr && p->IsBaseCell() && p->CellSpanX() > 0 && ACol + p->CellSpanX() >= k)
        bases.emplace_back(TPoint{ACol, ARow}, p);
    });
  TSortState& state = G.SortState();
  for (const auto& [b, p] : bases) {
    TSplitArea a{TRealCol(b.X), p->CellSpanX(), std::max(0, p->CellSpanY()), {}, {}};
    for (int y = b.Y; y <= b.Y + a.SpanY && y < G.RowCount(); ++y)
      for (int x = b.X; x <= b.X + a.SpanX; ++x) {
        // The grouped column's cells go with it: UnGroup makes them anew.
        a.Cells.push_back(x == k ? nullptr : G.GridObjects(x, y));
        a.Texts.push_back(G.GridCells(x, y));
      }
    state.FGroupAreas.push_back(std::move(a));
  }
}

// The areas of hidden rows too (an area merged over hidden rows alone, which the rows hold
// whole): taking column k out of the rows splits them as well, and UnGroup merges them again
// in the rows, hidden still or shown.
void DEreDuzeroVaro::TGroupAreas::NoteHiddenAreas(int k) {
  TSortState& state = G.SortState();
  const TGridItems& hidden = G.HiddenRows();
  for (size_t i = 0; i < hidden.size() && G.MergesHeld(); ++i) {
    const TGridItem& h = hidden[i];
    for (int c = 0; c <= k && c < h.Width(); ++c) {
      auto* p = dynamic_cast<TCellProperties*>(h.Object(c));
      if (p == nullptr || !p->IsBaseCell() || p->CellSpanX() <= 0 || c + p->CellSpanX() < k) continue;
      TSplitArea a{TRealCol(c), p->CellSpanX(), std::max(0, p->CellSpanY()), {}, {}};
      // Its rows: rows hidden when it was merged may lie between them, members of none.
      std::vector<const TGridItem*> rows{&h};
      for (size_t j = i + 1; j < hidden.size() && static_cast<int>(rows.size()) <= a.SpanY; ++j) {
        if (hidden[j].Idx() - h.Idx() != static_cast<int>(j - i)) break;
        const auto* q = dynamic_cast<const TCellProperties*>(hidden[j].Object(c));
        if (q != nullptr && !q->IsBaseCell() && q->CellSpanX() == 0 && q->CellSpanY() == static_cast<int>(rows.size()))
          rows.push_back(&hidden[j]);
      }
      if (static_cast<int>(rows.size()) != a.SpanY + 1) continue;
      for (const TGridItem* row : rows)
        for (int x = c; x <= c + a.SpanX; ++x) {
          a.Cells.push_back(x == k ? nullptr : row->Object(x));
          a.Texts.push_back(row->Text(x));
        }
      state.FGroupAreas.push_back(std::move(a));
    }
  }
}

// The hidden rows' notes of areas over column k: RemoveCols drops them.
void DEreDuzeroVaro::TGroupAreas::NoteHiddenAreaNotes(int k) {
  TSortState& state = G.SortState();
  for (TGridItem& h : G.HiddenRows()) {
    const std::vector<TAreaNote>* notes = h.Areas();
    if (notes == nullptr) continue;
    for (const TAreaNote& n : *notes) {
      if (n.Col.Value() > k || n.Col.Value() + n.SpanX < k) continue;
      TParkedNote p{n, nullptr};
      // A shown rest whose first cell lies in column k: found again by the cell beside it.
      if (n.Col.Value() == k && n.Kept != nullptr)
        for (int r = 0; r < G.RowCount(); ++r)
          if (G.GridObjects(k, r) == n.Kept) {
            p.Note.Kept = nullptr;
            if (n.SpanX > 0) p.Beside = G.GridObjects(k + 1, r);
            break;
          }
      if (p.Note.Kept != nullptr || p.Beside != nullptr) state.FGroupNotes[h.Idx()].push_back(p);
    }
  }
}

void DEreDuzeroVaro::TGroupAreas::MergeGroupAreasBack() {
  if (!G.FSortState) return;
  std::vector<TSplitArea> areas = std::move(G.FSortState->FGroupAreas);
  G.FSortState->FGroupAreas.clear();
  G.NoteSplitRecords();
  for (const TSplitArea& a : areas) {
    const int w = a.SpanX + 1;
    // col: an int, as the lookups, the hidden rows' cells and MergeCells take it.
    const int col = a.Col.Value();
    if (a.Cells.size() != static_cast<size_t>(w * (a.SpanY + 1)) || col + a.SpanX >= G.AllColCount()) continue;
    const std::vector<TAt> rows = AreaRows(a);
    if (static_cast<int>(rows.size()) != a.SpanY + 1 || !StandsAsLeft(a, rows)) continue;
    if (rows.front().Hidden == nullptr) G.MergeCells(col, rows.front().Row, w, a.SpanY + 1);
    else MergeHiddenArea(a, rows);
  }
  const std::map<TRealRow, std::vector<TParkedNote>> notes = std::move(G.FSortState->FGroupNotes);
  G.FSortState->FGroupNotes.clear();
  GiveNotesBack(notes);
}

std::vector<DEreDuzeroVaro::TGroupAreas::TAt> DEreDuzeroVaro::TGroupAreas::AreaRows(const TSplitArea& A) {
  const int w = A.SpanX + 1;
  const int col = A.Col.Value();  // an int, as the lookups take it
  std::vector<TAt> rows;
  for (int y = 0; y <= A.SpanY; ++y) {
    const auto begin = A.Cells.begin() + y * w, end = begin + w;
    const auto cell = std::find_if(begin, end, [](TObject* p) { return p != nullptr; });
    if (cell == end) break;
    const TAt at = FindRecord(col + static_cast<int>(cell - begin), *cell, rows.empty() ? nullptr : &rows.back());
    if (at.Row < 0 && at.Hidden == nullptr) break;
    rows.push_back(at);
  }
  return rows;
}

bool DEreDuzeroVaro::TGroupAreas::StandsAsLeft(const TSplitArea& A, const std::vector<TAt>& Rows) {
  const int col = A.Col.Value();  // an int, as the cell reads take it
  size_t i = 0;
  for (int y = 0; y <= A.SpanY; ++y)
    for (int x = col; x <= col + A.SpanX; ++x, ++i) {
      const TAt& at = Rows[static_cast<size_t>(y)];
      TCellProperties* p = RecordAt(x, at);
      if (A.Cells[i] != nullptr && p != A.Cells[i]) return false;
      if (p != nullptr && (!p->IsBaseCell() || p->CellSpanX() > 0 || p->CellSpanY() > 0)) return false;
      if (i > 0 && TextAt(x, at) != A.Texts[i]) return false;
    }
  return true;
}

void DEreDuzeroVaro::TGroupAreas::MergeHiddenArea(const TSplitArea& A, const std::vector<TAt>& Rows) {
  const int col = A.Col.Value();  // an int, as the hidden rows' cells take it
  for (int y = 0; y <= A.SpanY; ++y) {
    TGridItem& h = *Rows[static_cast<size_t>(y)].Hidden;
    for (int x = 0; x <= A.SpanX; ++x) {
      TCellProperties* p = RecordAt(col + x, Rows[static_cast<size_t>(y)]);
      if (p == nullptr) {
        p = G.NewRecord(col + x, G.DisplRowIndex(h.Idx()).Value());
        G.SetHiddenCell(h, TRealCol(col + x), h.Text(col + x), p);
      }
      const bool base = x == 0 && y == 0;
      p->SetIsBaseCell(base);
      p->SetCellSpanX(base ? A.SpanX : x);
      p->SetCellSpanY(base ? A.SpanY : y);
    }
  }
}

// A note goes back where the area's shown rest stands as it did (merged again over its
// columns, or its first record in a hidden row when none of it shows).
void DEreDuzeroVaro::TGroupAreas::GiveNotesBack(const std::map<TRealRow, std::vector<TParkedNote>>& Notes) {
  for (const auto& [real, list] : Notes) {
    TGridItem* h = G.HiddenRowOf(real);
    if (h == nullptr) continue;
    for (const TParkedNote& parked : list) {
      TAreaNote n = parked.Note;
      const int col = n.Col.Value();
      if (col + n.SpanX >= G.AllColCount()) continue;
      if (n.Kept == nullptr) {
        const int r = ShownRow(col + 1, parked.Beside);
        if (r >= 0) n.Kept = G.GridObjects(col, r);
      }
      if (n.Kept == nullptr) continue;
      bool stands = false;
      if (ShownRow(col, n.Kept) >= 0) {
        const auto* p = dynamic_cast<const TCellProperties*>(n.Kept);
        stands = p != nullptr && p->IsBaseCell() && std::max(0, p->CellSpanX()) == n.SpanX;
      } else {
        stands = HeldHidden(col, n.Kept);
      }
      if (!stands) continue;
      h->AddArea(n);
      G.FAreaNoteRecords.insert(n.Kept);
    }
  }
}

DEreDuzeroVaro::TGroupAreas::TAt DEreDuzeroVaro::TGroupAreas::FindRecord(int ACol, TObject* Record, const TAt* Above) {
  TGridItems& hidden = G.HiddenRows();
  if (Above == nullptr) {
    auto [at, fresh] = FPlaced.try_emplace(ACol);
    if (fresh) {
      for (int r = 0; r < G.RowCount(); ++r)
        if (TObject* o = G.GridObjects(ACol, r)) at->second.emplace(o, TAt{r, nullptr});
      for (TGridItem& h : hidden)
        if (TObject* o = h.Object(ACol)) at->second.emplace(o, TAt{-1, &h});
    }
    const auto it = at->second.find(Record);
    if (it != at->second.end()) return it->second;
  } else if (Above->Hidden == nullptr) {
    const int r = Above->Row + 1;
    if (r < G.RowCount() && G.GridObjects(ACol, r) == Record &&
        G.RealRowIndex(TDisplRow(r)) == G.RealRowIndex(TDisplRow(Above->Row)) + 1)
      return TAt{r, nullptr};
  } else {
    const size_t from = static_cast<size_t>(Above->Hidden - hidden.data());
    for (size_t j = from + 1; j < hidden.size() && hidden[j].Idx() - Above->Hidden->Idx() == static_cast<int>(j - from);
         ++j)
      if (hidden[j].Object(ACol) == Record) return TAt{-1, &hidden[j]};
  }
  return TAt{};
}

TCellProperties* DEreDuzeroVaro::TGroupAreas::RecordAt(int ACol, const TAt& At) {
  return dynamic_cast<TCellProperties*>(At.Hidden != nullptr ? At.Hidden->Object(ACol) : G.GridObjects(ACol, At.Row));
}

String DEreDuzeroVaro::TGroupAreas::TextAt(int ACol, const TAt& At) {
  return At.Hidden != nullptr ? At.Hidden->Text(ACol) : G.GridCells(ACol, At.Row);
}

int DEreDuzeroVaro::TGroupAreas::ShownRow(int ACol, TObject* Record) {
  auto [at, fresh] = FShownIn.try_emplace(ACol);
  if (fresh)
    for (int r = 0; r < G.RowCount(); ++r)
      if (TObject* o = G.GridObjects(ACol, r)) at->second.emplace(o, r);
  const auto it = at->second.find(Record);
  return it != at->second.end() ? it->second : -1;
}

bool DEreDuzeroVaro::TGroupAreas::HeldHidden(int ACol, TObject* Record) {
  auto [held, fresh] = FHiddenIn.try_emplace(ACol);
  if (fresh)
    for (const TGridItem& other : G.HiddenRows())
      if (TObject* o = other.Object(ACol)) held->second.insert(o);
  return held->second.contains(Record);
}

// ===========================================================================
// Sub-groups

void DEreDuzeroVaro::SubGroup(int Colindex) {
  // Colindex: a real column. The walk's rows and columns are ints, as the int cell, merge and
  // node members it calls take them.
  const int k2 = Colindex;
  if (k2 < FixedCols() || k2 >= TotalColCount()) return;
  BeginUpdate();
  TScopeGuard end([this] { EndUpdate(); });
  const int H = SubGroupTextColumn(TRealCol(k2)).Value();
  auto closeRun = [&](int Prev, int R) {
    AddNode(RealRowIndex(TDisplRow(Prev)).Value(), R - Prev);
    NodeGraphic(TDisplRow(Prev))->SetCellVar(int32_t(k2));
    SortState().FGroupHeaders.insert(NodeGraphic(TDisplRow(Prev)));
  };
  int prev = -1, r = FixedRows() + 1;
  String last = NoValue;
  while (r < RowCount() - FixedFooters()) {
    const String v = Cells(k2, r);
    const bool nodeOrSummary = IsNode(r) || IsSummary(r);
    if (v != last || nodeOrSummary) {
      if (prev != -1 && !IsNode(prev) && !IsSummary(prev)) closeRun(prev, r);
      if (!nodeOrSummary) {
        InsertChildRow(RealRowIndex(TDisplRow(r)).Value(), 0);
        SetCells(H, r, v);
        if (FGrouping->MergeHeader() && H < TotalColCount()) {
          MergeCells(H, r, TotalColCount() - H, 1);
          SetGroupCellColors(TRealCol(H), TDisplRow(r), true);
        } else {
          SetGroupRowColors(TDisplRow(r), true);
        }
      }
      prev = r;
      ++r;
    }
    if (r < RowCount() && !IsNode(r - 1) && !IsSummary(r - 1)) {
      last = Cells(k2, r);
      SetCells(k2, r, String());
      ++r;
    } else {
      last = NoValue;
    }
  }
  if (prev != -1 && !IsSummary(prev) && !IsNode(prev)) {
    closeRun(prev, r);
    if (FGrouping->Summary()) {
      InsertRows(r, 1);
      MarkSummaryRow(RealRowIndex(TDisplRow(r)).Value());
      if (FGrouping->MergeSummary() && H < TotalColCount()) {
        MergeCells(H, r, TotalColCount() - H, 1);
        SetGroupCellColors(TRealCol(H), TDisplRow(r), false);
      } else {
        SetGroupRowColors(TDisplRow(r), false);
      }
    }
  }
  if (FixedRows() < RowCount()) SetRow(FixedRows());
}

void DEreDuzeroVaro::SubUnGroup(int Colindex) {
  // Colindex: a real column. r: an int, as the int cell members it feeds take it.
  const int k2 = Colindex;
  BeginUpdate();
  TScopeGuard end([this] { EndUpdate(); });
  ExpandAll();
  int r = FixedRows();
  String t;
  while (r <= RowCount() - FixedFooters() - 1) {
    TCellGraphic* g = NodeGraphic(TDisplRow(r));
    const int32_t* var = g ? std::get_if<int32_t>(&g->CellVar()) : nullptr;
    if (var && *var == k2) {
      if (FSortState) FSortState->FGroupHeaders.erase(g);
      t = Cells(SubGroupTextColumn(TRealCol(k2)).Value(), r);
      RemoveNode(RealRowIndex(TDisplRow(r)).Value());
      RemoveChildRow(RealRowIndex(TDisplRow(r)).Value());
    } else if (g) {
      ++r;
    } else {
      // A summary row takes no group value.
      if (!IsSummary(r)) SetCells(k2, r, t);
      ++r;
    }
  }
}
