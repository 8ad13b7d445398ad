// DEreDuzeroVaro: the areas merged over several rows while some of their rows are hidden
// (DEreDuzeroVaro::THiddenAreas, grid/store/AdvGridHiddenAreas_p.h) and the grid's calls into
// them.
//
// An area spans only its shown rows: the rows leaving note it (TAreaNote) by the record of its
// first shown cell, and every cell keeps its own text and record meanwhile. Rows coming back
// make it whole again where its shown rows are still the area they were, and cut it where a row
// that never belonged to it comes back between its rows. While its base row is hidden, what
// shows of the area reads and writes the area's text and look in that row.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <queue>
#include <set>
#include <tuple>
#include <vector>

#include "grid/store/AdvGridHiddenAreas_p.h"
#include "grid/store/AdvGridHiddenStore_p.h"

namespace {

// The real row of an area's member row at offset To, from its member Row at offset From, by
// the records of the area's base column BCol (Record(ACol, Real) gives a cell's record or
// nullptr): an area merged while rows between its rows were hidden skips those rows, which are
// hidden still (a row shown inside an area cuts it). An area hidden whole among those rows is
// skipped whole: its rows' records look like the area's own at their offsets. -1 when no such
// row is found among the grid's Rows real rows.
template <class TRecordOf, class THidden>
TRealRow AreaMemberRow(const TRecordOf& Record, const THidden& Hidden, TRealCol BCol, TRealRow Row, int From, int To,
                       int Rows) {
  const TRealRow none(-1), past(Rows), first(0);
  auto member = [&](TRealRow Real, int Offset) {
    const TCellProperties* p = Record(BCol, Real);
    if (p == nullptr) return false;
    return Offset == 0 ? p->IsBaseCell() && p->CellSpanY() > 0
                       : !p->IsBaseCell() && p->CellSpanX() == 0 && p->CellSpanY() == Offset;
  };
  if (To > From) {
    for (int k = From; k != To;) {
      ++k;
      TRealRow r = Row + 1;
      while (r < past && !member(r, k) && Hidden(r)) {
        // The base of an area hidden whole: its rows lie between ours.
        const TCellProperties* p = Record(BCol, r);
        const TRealRow last = p != nullptr && p->IsBaseCell() && p->CellSpanY() > 0
                                  ? AreaMemberRow(Record, Hidden, BCol, r, 0, p->CellSpanY(), Rows)
                                  : none;
        r = last > r ? last + 1 : r + 1;
      }
      if (r >= past || !member(r, k)) return none;
      Row = r;
    }
    return Row;
  }
  // Upwards, row by row while the rows above are members in order. Among hidden rows another
  // area's rows can look like ours (an area hidden whole among our rows, its records at the
  // same offsets): the base reached so must span down to Row, else the search below decides.
  TRealRow r = Row;
  for (int k = From; k != To && r > first && member(r - 1, k - 1); --k) --r;
  if (r == Row - (From - To)) {
    TRealRow b = r;
    for (int k = To; k != 0 && b > first && member(b - 1, k - 1); --k) --b;
    const TCellProperties* base = b == r - To ? Record(BCol, b) : nullptr;
    if (base != nullptr && base->CellSpanY() >= From) return r;
  }
  if (To > 0) {
    const TRealRow base = AreaMemberRow(Record, Hidden, BCol, Row, From, 0, Rows);
    return base < first ? none : AreaMemberRow(Record, Hidden, BCol, base, 0, To, Rows);
  }
  // Across hidden rows the base is the one whose rows, walked down, reach Row: the last rows of
  // an area hidden among them look like its members. A shown row above that is no member of a
  // merged area ends the search.
  for (r = Row - 1; r >= first; --r) {
    const TCellProperties* p = Record(BCol, r);
    const bool merged = p != nullptr && (!p->IsBaseCell() || p->CellSpanY() > 0);
    if (!merged) {
      if (!Hidden(r)) return none;
      continue;
    }
    if (!p->IsBaseCell()) continue;
    if (p->CellSpanY() >= From && AreaMemberRow(Record, Hidden, BCol, r, 0, From, Rows) == Row) return r;
    if (!Hidden(r)) return none;
  }
  return none;
}

// Splits every merged cell of Rows (of the kind TRow: shown rows or hidden ones by real row)
// whose area is not whole, Record giving a cell's record or
// nullptr, Member(BCol, Row, From, To) the row of the area's member at offset To from its
// member Row at offset From (-1 when none), and ForRecords(ARow, Visit) calling Visit(ACol,
// Record) for each record of a row, in column order: a covered cell's base must be a base
// spanning it, and a base's covered cells must all be there, each covered by it. Splitting one
// cell can leave another without its base, so the rows are looked at again until nothing
// changes.
template <class TRow, class TRecordOf, class TMemberRow, class TRowRecords>
void SplitBrokenAreas(const std::vector<TRow>& Rows, const TRecordOf& Record, const TMemberRow& Member,
                      const TRowRecords& ForRecords) {
  const TRow zero(0);
  auto whole = [&](TCellProperties* P, TRealCol ACol, TRow ARow) {
    if (P->IsBaseCell()) {
      TRow row = ARow;
      for (int y = 0; y <= std::max(0, P->CellSpanY()); ++y) {
        if (y > 0 && (row = Member(ACol, row, y - 1, y)) < zero) return false;
        for (int x = 0; x <= std::max(0, P->CellSpanX()); ++x) {
          if (x == 0 && y == 0) continue;
          TCellProperties* c = Record(ACol + x, row);
          if (c == nullptr || c->IsBaseCell() || c->CellSpanX() != x || c->CellSpanY() != y) return false;
        }
      }
      return true;
    }
    const TRealCol bcol = ACol - P->CellSpanX();
    const TRow brow = P->CellSpanY() > 0 ? Member(bcol, ARow, P->CellSpanY(), 0) : ARow;
    TCellProperties* b = brow < zero ? nullptr : Record(bcol, brow);
    return b != nullptr && b->IsBaseCell() && b->CellSpanX() >= P->CellSpanX() && b->CellSpanY() >= P->CellSpanY();
  };
  for (bool split = true; split;) {
    split = false;
    for (TRow r : Rows)
      ForRecords(r, [&](TRealCol c, TCellProperties* p) {
        const bool merged = !p->IsBaseCell() || p->CellSpanX() > 0 || p->CellSpanY() > 0;
        if (!merged || whole(p, c, r)) return;
        p->Unmerge();
        split = true;
      });
  }
}

}  // namespace

// ===========================================================================
// The grid's calls

void DEreDuzeroVaro::RecordLeaving(TCellProperties* Props) {
  ForgetSplitRecord(Props);
  THiddenAreas(*this).ForgetAreaNotes(Props);
}

void DEreDuzeroVaro::SplitCells(int ACol, int ARow) {
  // The hidden rows' notes of the area forget it first: the shown cells stop standing for it
  // (a single shown cell shows its own text again), and no row comes back into it.
  if (!FAreaNoteRecords.empty() && ACol >= 0 && ARow >= 0 && ACol < AllColCount() && ARow < RowCount()) {
    const TPoint b = BaseCell(ACol, ARow);
    if (TObject* kept = GridObjects(b.X, b.Y); kept != nullptr && FAreaNoteRecords.contains(kept)) THiddenAreas(*this).ForgetAreaNotes(kept);
  }
  TBaseGrid::SplitCells(ACol, ARow);
}


// The three hooks below take the base cell at real column BCol, display row BRow, as the cell
// store names it.
bool DEreDuzeroVaro::ReadAreaTextAside(int BCol, int BRow, String& Text) {
  const TGridItem* base = THiddenAreas(*this).AreaBaseAside(TRealCol(BCol), TDisplRow(BRow));
  if (base == nullptr) return false;
  Text = base->Text(BCol);
  return true;
}

// Answers the real row of the area's hidden base row, -1 for none.
int DEreDuzeroVaro::AreaRowAside(int BCol, int BRow) {
  const TGridItem* base = AreaTextsAside() ? THiddenAreas(*this).AreaBaseAside(TRealCol(BCol), TDisplRow(BRow)) : nullptr;
  return base != nullptr ? base->Idx().Value() : -1;
}

bool DEreDuzeroVaro::WriteAreaTextAside(int BCol, int BRow, const String& Text) {
  const TRealCol col(BCol);
  TGridItem* base = THiddenAreas(*this).AreaBaseAside(col, TDisplRow(BRow));
  if (base == nullptr) return false;
  SetHiddenCell(*base, col, Text, base->Object(BCol));
  return true;
}

TCellProperties* DEreDuzeroVaro::ShownRecord(TRealCol ACol, TDisplRow ARow, bool Make) {
  if (TCellProperties* area = THiddenAreas(*this).AreaRecordAside(ACol, ARow)) return area;
  const int c = ACol.Value(), r = ARow.Value();  // for the cell store's int members
  return Make || HasCellProperties(c, r) ? CellProperties(c, r) : nullptr;
}

// ===========================================================================
// The areas' machinery

void DEreDuzeroVaro::THiddenAreas::CutRowMerges(std::span<const int> Rows,
                                                std::vector<std::pair<int, TAreaNote>>& Notes,
                                                std::vector<std::array<int, 4>>& Remerge) {
  if (Rows.empty() || !G.HasCellProps()) return;
  // No area to cut: none is merged among the shown rows while no merge was ever made (a span
  // set marks the grid), and a hidden one is cut only through its notes.
  if (!G.MergesHeld() && G.FAreaNoteRecords.empty()) return;
  CutAreasLeftInPart(Rows, Notes, Remerge);
  if (!G.FAreaNoteRecords.empty()) SplitNotedRestsLeaving(Rows, Notes);
  std::stable_sort(Notes.begin(), Notes.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
}

void DEreDuzeroVaro::THiddenAreas::CutAreasLeftInPart(std::span<const int> Rows,
                                                      std::vector<std::pair<int, TAreaNote>>& Notes,
                                                      std::vector<std::array<int, 4>>& Remerge) {
  // The bases stand at real column X, display row Y, as the cell store names them.
  for (const TPoint& b : G.RowMergeBases(Rows.front(), Rows.back())) {
    const TRealCol col(b.X);
    const int last = b.Y + G.CellSpan(b.X, b.Y).Y, spanX = G.CellSpan(b.X, b.Y).X;
    const auto from = std::lower_bound(Rows.begin(), Rows.end(), b.Y);
    const auto to = std::upper_bound(from, Rows.end(), last);
    const int leaving = static_cast<int>(to - from), staying = last - b.Y + 1 - leaving;
    // An area whose rows all stay, or all leave, stays whole.
    if (leaving == 0 || staying == 0) continue;
    int firstShown = b.Y;
    for (auto it = from; it != to && *it == firstShown; ++it) ++firstShown;
    TRealRow top = G.RealRowIndex(TDisplRow(b.Y));
    int height = G.RealRowIndex(TDisplRow(last)) - top + 1;
    // The rows that stay are known again by their first cell's record, which travels with it.
    TObject* kept = G.GridObjects(b.X, firstShown);
    // An area that shows only part of its rows already (others left before) is noted as the
    // whole it was, and the rows that left before know its rows by the new first cell.
    TObject* shownBy = G.GridObjects(b.X, b.Y);
    if (shownBy != nullptr && G.FAreaNoteRecords.contains(shownBy)) {
      bool found = false;
      for (TGridItem& h : G.HiddenRows())
        if (std::vector<TAreaNote>* notes = h.Areas())
          for (TAreaNote& n : *notes) {
            if (n.Kept != shownBy || n.Col != col || n.SpanX != spanX) continue;
            if (!found) top = h.Idx() - n.Offset, height = n.Height, found = true;
            n.Kept = kept;
          }
    }
    G.FAreaNoteRecords.insert(kept);
    G.SetAreaTextsAside(true);
    for (auto it = from; it != to; ++it)
      Notes.emplace_back(*it, TAreaNote{col, spanX, G.RealRowIndex(TDisplRow(*it)) - top, height, kept});
    // Every cell keeps its own text and record wherever its row goes meanwhile (a base row
    // leaving takes the area's text along, and the rows that stay show their first one's).
    G.TBaseGrid::SplitCells(b.X, b.Y);
    const int newTop = firstShown - static_cast<int>(std::lower_bound(Rows.begin(), Rows.end(), firstShown) - Rows.begin());
    if (staying > 1 || spanX > 0) Remerge.push_back({b.X, newTop, spanX, staying});
  }
}

void DEreDuzeroVaro::THiddenAreas::SplitNotedRestsLeaving(std::span<const int> Rows,
                                                          std::vector<std::pair<int, TAreaNote>>& Notes) {
  // The areas hidden rows note, by the record of their shown rows' first cell.
  struct TNoted {
    TAreaNote Area;
    TRealRow Top{0};
    std::vector<int> Offsets;  // of the rows hidden already
  };
  std::vector<TNoted> noted;
  // Their places in noted by record, column and extra columns, so that many areas cost no
  // more than one look-up each.
  std::map<std::tuple<std::uintptr_t, TRealCol, int>, size_t> place;
  for (const TGridItem& h : G.HiddenRows())
    if (const std::vector<TAreaNote>* notes = h.Areas())
      for (const TAreaNote& n : *notes) {
        if (n.Kept == nullptr) continue;
        const auto key = std::make_tuple(reinterpret_cast<std::uintptr_t>(n.Kept), n.Col, n.SpanX);
        const auto [it, fresh] = place.try_emplace(key, noted.size());
        if (fresh) noted.push_back(TNoted{n, h.Idx() - n.Offset, {}});
        noted[it->second].Offsets.push_back(n.Offset);
      }
  // The first leaving row whose cell holds each noted record, by column: one walk of the
  // leaving rows per column (splitting below changes no cell's record).
  std::map<TRealCol, std::map<TObject*, size_t, std::less<>>> firstLeaving;
  for (TNoted& a : noted) {
    std::sort(a.Offsets.begin(), a.Offsets.end());
    if ((a.Area.Col + a.Area.SpanX).Value() < G.AllColCount()) firstLeaving[a.Area.Col].try_emplace(a.Area.Kept, Rows.size());
  }
  for (auto& [col, records] : firstLeaving)
    for (size_t i = 0; i < Rows.size(); ++i) {
      const auto it = records.find(G.GridObjects(col.Value(), Rows[i]));
      if (it != records.end() && it->second == Rows.size()) it->second = i;
    }
  for (const TNoted& a : noted) {
    const int col = a.Area.Col.Value();  // for the cell store's int members
    if (col + a.Area.SpanX >= G.AllColCount()) continue;
    // The shown rest of the area, leaving whole: its first cell holds the record.
    const size_t pos = firstLeaving[a.Area.Col][a.Area.Kept];
    if (pos == Rows.size()) continue;
    const auto at = Rows.begin() + static_cast<std::ptrdiff_t>(pos);
    const TPoint span = G.CellSpan(col, *at);
    if (!G.IsBaseCell(col, *at) || std::max(span.X, 0) != a.Area.SpanX) continue;
    const int rows = std::max(span.Y, 0) + 1;
    if (Rows.end() - at < rows || at[rows - 1] != *at + rows - 1) continue;
    // Its rows must be the area's rows not hidden yet.
    bool fits = true;
    for (int i = 0; i < rows && fits; ++i) {
      const int offset = G.RealRowIndex(TDisplRow(at[i])) - a.Top;
      fits = offset >= 0 && offset < a.Area.Height && !std::binary_search(a.Offsets.begin(), a.Offsets.end(), offset);
    }
    if (!fits) continue;
    // They leave as cells of their own, noted as the area's rows, so that the area is whole
    // again once its rows are back, whatever order they come in.
    for (int i = 0; i < rows; ++i)
      Notes.emplace_back(at[i], TAreaNote{a.Area.Col, a.Area.SpanX, G.RealRowIndex(TDisplRow(at[i])) - a.Top,
                                          a.Area.Height, a.Area.Kept});
    if (rows > 1 || a.Area.SpanX > 0) G.TBaseGrid::SplitCells(col, *at);
  }
}

// ===========================================================================
// The door for rows and columns changing places

void DEreDuzeroVaro::THiddenAreas::RowsMoving(const std::function<int(int)>& Where, bool RowsGoWhole) {
  if (G.FAreaNoteRecords.empty()) return;
  // An area is torn where one of its rows does not land right below the one above it.
  SplitNotedAreasIf(
      [&Where](TRealRow Top, int Height) {
        const int top = Top.Value(), to = Where(top);  // for the map's ints
        for (int i = 1; i < Height; ++i)
          if (Where(top + i) != to + i) return true;
        return false;
      },
      RowsGoWhole);
}

void DEreDuzeroVaro::THiddenAreas::ColumnsMoving(const std::function<int(int)>& Where) {
  for (TGridItem& h : G.HiddenRows()) {
    std::vector<TAreaNote>* notes = h.Areas();
    if (notes == nullptr) continue;
    std::erase_if(*notes, [&Where](TAreaNote& n) {
      const int col = n.Col.Value(), first = Where(col);  // for the map's ints
      if (first < 0) return true;
      for (int c = 1; c <= n.SpanX; ++c)
        if (Where(col + c) != first + c) return true;
      n.Col = TRealCol(first);
      return false;
    });
  }
}

void DEreDuzeroVaro::THiddenAreas::ForgetAreaNotes(TObject* Props) {
  if (G.FAreaNoteRecords.empty() || !G.FAreaNoteRecords.contains(Props)) return;
  G.FAreaNoteRecords.erase(Props);
  for (TGridItem& h : G.HiddenRows())
    if (std::vector<TAreaNote>* notes = h.Areas())
      for (TAreaNote& n : *notes)
        if (n.Kept == Props) n.Kept = nullptr;
}

void DEreDuzeroVaro::THiddenAreas::SplitNotedAreasIf(const std::function<bool(TRealRow Top, int Height)>& Reaches,
                                                     bool BaseRowGoesWhole) {
  if (G.FAreaNoteRecords.empty()) return;
  struct TAcross {
    TObject* Kept;  // the shown rows' first record
    TRealCol Col;
    TRealRow Top;
  };
  std::vector<TAcross> across;
  for (const TGridItem& h : G.HiddenRows())
    if (const std::vector<TAreaNote>* notes = h.Areas())
      for (const TAreaNote& n : *notes) {
        const TRealRow top = h.Idx() - n.Offset;
        if (n.Kept != nullptr && Reaches(top, n.Height)) across.push_back({n.Kept, n.Col, top});
      }
  for (const TAcross& a : across) {
    if (!G.FAreaNoteRecords.contains(a.Kept)) continue;
    THiddenAreas(*this).ForgetAreaNotes(a.Kept);
    // What shows of the area goes apart too, but for its base row shown alone. The walk goes
    // over the cell store's rows (display rows), as its int members take them.
    const int col = a.Col.Value();
    for (int r = 0; r < G.RowCount() && col < G.AllColCount(); ++r)
      if (G.GridObjects(col, r) == a.Kept) {
        const bool baseAlone = BaseRowGoesWhole && G.RealRowIndex(TDisplRow(r)) == a.Top && G.CellSpan(col, r).Y <= 0;
        if (G.IsMergedCell(col, r) && !baseAlone) G.TBaseGrid::SplitCells(col, r);
        break;
      }
  }
}

DEreDuzeroVaro::TGridItem* DEreDuzeroVaro::THiddenAreas::AreaBaseAside(TRealCol BCol, TDisplRow BRow) {
  const int c = BCol.Value(), r = BRow.Value();  // for the cell store's int members
  if (G.FGridItems.empty() || c < 0 || r < 0 || c >= G.AllColCount() || r >= G.RowCount()) return nullptr;
  auto* p = dynamic_cast<TCellProperties*>(G.GridObjects(c, r));
  if (p == nullptr || !p->IsBaseCell() || !G.FAreaNoteRecords.contains(p)) return nullptr;
  // The rows of the area above its first shown row are hidden: the nearest one above notes it
  // (rows hidden when the area was merged may lie between, noting nothing of it).
  for (const TGridItem* above = G.HiddenRowOf(G.RealRowIndex(BRow) - 1); above != nullptr;
       above = G.HiddenRowOf(above->Idx() - 1)) {
    if (above->Areas() == nullptr) continue;
    for (const TAreaNote& n : *above->Areas()) {
      if (n.Kept != p || n.Col != BCol) continue;
      const TRealRow top = above->Idx() - n.Offset;
      // Still what is shown of the area: nobody split or merged it since.
      const int shown = G.DisplRowIndex(top + n.Height) - G.DisplRowIndex(top);
      if (std::max(0, p->CellSpanX()) != n.SpanX || std::max(0, p->CellSpanY()) != shown - 1) return nullptr;
      return G.HiddenRowOf(top);
    }
  }
  return nullptr;
}

TCellProperties* DEreDuzeroVaro::THiddenAreas::AreaRecordAside(TRealCol BCol, TDisplRow BRow) {
  if (!G.AreaTextsAside()) return nullptr;
  const TGridItem* base = THiddenAreas(*this).AreaBaseAside(BCol, BRow);
  return base != nullptr ? dynamic_cast<TCellProperties*>(base->Object(BCol.Value())) : nullptr;
}

void DEreDuzeroVaro::THiddenAreas::RejoinRowsBack(const std::vector<int>& Shown, const std::vector<TRealRow>& Reals,
                                                 TGridItems& Back) {
  CutNotedAreasAround(Reals, Back);
  // The rows' notes are gathered only where a row back holds any (most rows note none).
  if (std::any_of(Back.begin(), Back.end(), [](const TGridItem& h) { return h.Areas() != nullptr; })) {
    std::vector<const std::vector<TAreaNote>*> notes(Back.size());
    for (size_t i = 0; i < Back.size(); ++i) notes[i] = Back[i].Areas();
    RejoinRowMerges(Shown, Reals, notes);
  }
  CutAreasBackInPart(Shown);
  THiddenAreas(*this).SplitPartialRowMerges(Shown);
}

void DEreDuzeroVaro::THiddenAreas::RejoinRowMerges(const std::vector<int>& Shown, const std::vector<TRealRow>& Reals,
                                                   const std::vector<const std::vector<TAreaNote>*>& Notes) {
  // The rows shown again, by the area they left (its base column, extra columns, size and real
  // top): every note once, sorted by that key (they mostly come sorted), so that each area's
  // rows lie together in the order they came, without a node or a list made per area.
  struct TBack {
    TAreaNote Area;
    TRealRow Top;  // the area's real top
    int Row;       // the display row back, as the cell store takes it
    size_t Seq;  // the note's place among all the notes, in the order they came
    auto Key() const { return std::tie(Area.Col, Area.SpanX, Area.Height, Top); }
  };
  std::vector<TBack> back;
  for (size_t i = 0; i < Notes.size(); ++i) {
    if (Notes[i] == nullptr) continue;
    for (const TAreaNote& n : *Notes[i]) back.push_back(TBack{n, Reals[i] - n.Offset, Shown[i], back.size()});
  }
  auto byKey = [](const TBack& A, const TBack& B) { return A.Key() < B.Key(); };
  if (!std::is_sorted(back.begin(), back.end(), byKey)) std::stable_sort(back.begin(), back.end(), byKey);
  // Each area's run of notes; its first note stands for the area.
  struct TGroup {
    size_t First, End;
  };
  std::vector<TGroup> groups;
  for (size_t i = 0; i < back.size();) {
    size_t j = i + 1;
    while (j < back.size() && back[j].Key() == back[i].Key()) ++j;
    groups.push_back(TGroup{i, j});
    i = j;
  }
  // In the order the areas came, but an area cut twice left the smaller remainder last: it is
  // whole again first.
  auto order = [&back](const TGroup& A, const TGroup& B) {
    const TBack &a = back[A.First], &b = back[B.First];
    return a.Area.Height != b.Area.Height ? a.Area.Height < b.Area.Height : a.Seq < b.Seq;
  };
  if (!std::is_sorted(groups.begin(), groups.end(), order)) std::sort(groups.begin(), groups.end(), order);
  auto record = [this](int ACol, int ARow) { return dynamic_cast<TCellProperties*>(G.GridObjects(ACol, ARow)); };
  auto unmerged = [&](int ACol, int ARow) {
    TCellProperties* p = record(ACol, ARow);
    return p == nullptr || (p->IsBaseCell() && p->CellSpanX() <= 0 && p->CellSpanY() <= 0);
  };
  std::map<int, std::set<TObject*, std::less<>>> hiddenRecords;
  std::vector<int> kept;
  for (const TGroup& grp : groups) {
    const TAreaNote& area = back[grp.First].Area;
    const int col = area.Col.Value(), spanX = area.SpanX;  // for the cell store's int members
    const TRealRow top = back[grp.First].Top;
    const auto rowsBegin = back.begin() + static_cast<std::ptrdiff_t>(grp.First);
    const auto rowsEnd = back.begin() + static_cast<std::ptrdiff_t>(grp.End);
    auto isBack = [&](int r) { return std::any_of(rowsBegin, rowsEnd, [r](const TBack& B) { return B.Row == r; }); };
    if (top < TRealRow(0) || col + spanX >= G.AllColCount() || area.Kept == nullptr) continue;
    // The area's shown rows, first to end, for the cell store's int members.
    const int first = G.DisplRowIndex(top).Value();
    const int end = G.DisplRowIndex(std::min(top + area.Height, TRealRow(G.TotalRowCount()))).Value();
    if (end <= first) continue;
    // The rows that stayed must still be the area they were (nobody split or merged them
    // meanwhile), and the rows back must be unmerged.
    kept.clear();
    bool intact = true;
    for (int r = first; r < end && intact; ++r) {
      if (!isBack(r)) {
        kept.push_back(r);
        continue;
      }
      for (int c = col; c <= col + spanX && intact; ++c) intact = unmerged(c, r);
    }
    if (!intact) continue;
    if (kept.empty()) {
      // No row of the area is shown besides those back: they are what is left of it when the
      // rows holding its record are back too or still hidden (not shown elsewhere), one cell
      // back alone too (it shows the area's text while the area's base row is hidden).
      bool ours = false;
      for (auto b = rowsBegin; b != rowsEnd; ++b) ours |= G.GridObjects(col, b->Row) == area.Kept;
      if (!ours) {
        // The records in the hidden rows' cells of this column, gathered once (the hidden
        // rows do not change here).
        auto [held, fresh] = hiddenRecords.try_emplace(col);
        if (fresh)
          for (const TGridItem& h : G.HiddenRows())
            if (TObject* o = h.Object(col)) held->second.insert(o);
        ours = held->second.contains(area.Kept);
      }
      if (!ours) continue;
    } else if (G.GridObjects(col, kept.front()) != area.Kept) {
      // The rows shown in between are those that stayed (not others sorted or moved there).
      continue;
    } else if (kept.size() == 1 && spanX == 0) {
      intact = unmerged(col, kept.front());
    } else {
      TCellProperties* base = record(col, kept.front());
      intact = base != nullptr && base->IsBaseCell() && base->CellSpanX() == spanX &&
               base->CellSpanY() == static_cast<int>(kept.size()) - 1;
      for (size_t j = 1; j < kept.size() && intact; ++j) {
        TCellProperties* p = record(col, kept[j]);
        intact = p != nullptr && !p->IsBaseCell() && p->CellSpanX() == 0 && p->CellSpanY() == static_cast<int>(j);
      }
    }
    if (!intact) continue;
    if (!kept.empty()) G.TBaseGrid::SplitCells(col, kept.front());
    if (end - first > 1 || spanX > 0) G.MergeCells(col, first, spanX + 1, end - first);
    // Rows of the area still hidden know its shown rows by their first cell from now on (the
    // record joins those the notes name only where one does).
    TObject* now = G.GridObjects(col, first);
    if (now == nullptr) now = G.CellProperties(col, first);
    if (now == area.Kept) continue;
    bool renamed = false;
    for (TGridItem& h : G.HiddenRows())
      if (std::vector<TAreaNote>* notes = h.Areas())
        for (TAreaNote& n : *notes)
          if (n.Kept == area.Kept && n.Col == area.Col && n.SpanX == spanX) {
            n.Kept = now;
            renamed = true;
          }
    if (renamed) G.FAreaNoteRecords.insert(now);
  }
}

void DEreDuzeroVaro::THiddenAreas::CutMergesAround(const std::vector<int>& Gaps, const TGridItems& Back) {
  const int cols = G.AllColCount();
  std::vector<TPoint> bases;
  for (size_t i = Gaps.size(); i-- > 0;) {
    const int g = Gaps[i];
    if (g <= 0 || g >= G.RowCount() || (i + 1 < Gaps.size() && Gaps[i + 1] == g)) continue;
    // The areas merged across the place: their cells in row g lie below their base. Only the
    // records the row holds are looked at, as many rows may come back.
    const TCellRow* row = G.StoredRow(g);
    if (row == nullptr) continue;
    bases.clear();
    ForEachRowObject(*row, 0, cols - 1, [&](int c, TObject* Obj) {
      const auto* p = dynamic_cast<const TCellProperties*>(Obj);
      if (p == nullptr || p->IsBaseCell() || p->CellSpanY() <= 0) return;
      if (const TPoint b = p->GetBaseCell(c, g); bases.empty() || bases.back() != b) bases.push_back(b);
    });
    for (const TPoint& b : bases) {
      if (b.X < 0 || b.Y < 0 || b.Y >= g) continue;
      // Rows back here that all left this area are merged into it again (RejoinRowMerges); one
      // among them that did not cuts it (CutNotedAreasAround sorts out the notes).
      TObject* kept = G.GridObjects(b.X, b.Y);
      bool rejoins = true;
      for (size_t j = i + 1; j-- > 0 && Gaps[j] == g && rejoins;) {
        bool notes = false;
        if (const std::vector<TAreaNote>* n = Back[j].Areas())
          notes = std::any_of(n->begin(), n->end(), [&](const TAreaNote& A) { return A.Col == TRealCol(b.X) && A.Kept == kept; });
        rejoins = notes;
      }
      if (rejoins) continue;
      const TPoint span = G.CellSpan(b.X, b.Y);
      const int above = g - b.Y, below = b.Y + span.Y + 1 - g;
      G.TBaseGrid::SplitCells(b.X, b.Y);
      if (above > 1 || span.X > 0) G.MergeCells(b.X, b.Y, span.X + 1, above);
      if (below > 1 || span.X > 0) G.MergeCells(b.X, g, span.X + 1, below);
    }
  }
}

// A noted area (by its record, column, extra columns, top and height) with its notes and the
// real rows holding them, hidden or back.
struct DEreDuzeroVaro::THiddenAreas::TNotedArea {
  TAreaNote Area;
  TRealRow Top{0};
  std::vector<std::pair<TRealRow, TAreaNote*>> Notes;
};

void DEreDuzeroVaro::THiddenAreas::CutNotedAreasAround(const std::vector<TRealRow>& Reals, TGridItems& Back) {
  if (G.FAreaNoteRecords.empty() || Back.empty() || !RowsBackCutAnArea(Reals, Back)) return;
  for (TNotedArea& a : NotedAreas(Reals, Back)) CutNotedArea(a, Reals);
}

bool DEreDuzeroVaro::THiddenAreas::RowsBackCutAnArea(const std::vector<TRealRow>& Reals, const TGridItems& Back) {
  // A row back cuts an area where it lies inside it and notes none of it. Where no row back
  // does (a filter's rows going back to theirs), the notes are not gathered by area: the areas'
  // spans alone (a note of an area forgotten since names none) are swept along the rows back.
  struct TSpan {
    TRealRow Top, End;
    TRealCol Col;
    int SpanX;
    const TObject* Kept;
    auto Key() const { return std::tie(Top, End, Col, SpanX, Kept); }
  };
  std::vector<TSpan> spans;
  auto add = [&spans](TRealRow Real, const std::vector<TAreaNote>* Notes) {
    if (Notes == nullptr) return;
    for (const TAreaNote& n : *Notes)
      if (n.Kept != nullptr && n.Height > 1) spans.push_back({Real - n.Offset, Real - n.Offset + n.Height, n.Col, n.SpanX, n.Kept});
  };
  for (size_t i = 0; i < Back.size(); ++i) add(Reals[i], Back[i].Areas());
  const auto fromHidden = static_cast<std::ptrdiff_t>(spans.size());
  for (const TGridItem& h : G.HiddenRows()) add(h.Idx(), h.Areas());
  // Both parts come by real row, mostly in order already: each is sorted only where it is
  // not, then the two are merged.
  auto byKey = [](const TSpan& A, const TSpan& B) { return A.Key() < B.Key(); };
  const auto mid = spans.begin() + fromHidden;
  if (!std::is_sorted(spans.begin(), mid, byKey)) std::sort(spans.begin(), mid, byKey);
  if (!std::is_sorted(mid, spans.end(), byKey)) std::sort(mid, spans.end(), byKey);
  std::inplace_merge(spans.begin(), mid, spans.end(), byKey);
  spans.erase(std::unique(spans.begin(), spans.end(), [](const TSpan& A, const TSpan& B) { return A.Key() == B.Key(); }),
              spans.end());
  // The ends of the areas above each row back (Reals ascend) that reach past it.
  std::priority_queue<TRealRow, std::vector<TRealRow>, std::greater<>> around;
  size_t next = 0;
  for (size_t i = 0; i < Reals.size(); ++i) {
    const TRealRow r = Reals[i];
    for (; next < spans.size() && spans[next].Top < r; ++next) around.push(spans[next].End);
    while (!around.empty() && around.top() <= r) around.pop();
    size_t own = 0;
    if (const std::vector<TAreaNote>* notes = Back[i].Areas())
      own = static_cast<size_t>(std::count_if(notes->begin(), notes->end(), [](const TAreaNote& N) {
        return N.Kept != nullptr && N.Offset > 0 && N.Offset < N.Height;
      }));
    if (around.size() > own) return true;
  }
  return false;
}

std::vector<DEreDuzeroVaro::THiddenAreas::TNotedArea> DEreDuzeroVaro::THiddenAreas::NotedAreas(
    const std::vector<TRealRow>& Reals, TGridItems& Back) {
  std::vector<TNotedArea> noted;
  std::map<std::tuple<std::uintptr_t, TRealCol, int, TRealRow, int>, size_t> place;
  auto gather = [&](TRealRow Real, std::vector<TAreaNote>* Notes) {
    if (Notes == nullptr) return;
    for (TAreaNote& n : *Notes) {
      if (n.Kept == nullptr) continue;
      const TRealRow top = Real - n.Offset;
      const auto key = std::make_tuple(reinterpret_cast<std::uintptr_t>(n.Kept), n.Col, n.SpanX, top, n.Height);
      const auto [it, fresh] = place.try_emplace(key, noted.size());
      if (fresh) noted.push_back(TNotedArea{n, top, {}});
      noted[it->second].Notes.emplace_back(Real, &n);
    }
  };
  for (size_t i = 0; i < Back.size(); ++i) gather(Reals[i], Back[i].Areas());
  for (TGridItem& h : G.HiddenRows()) gather(h.Idx(), h.Areas());
  return noted;
}

void DEreDuzeroVaro::THiddenAreas::CutNotedArea(TNotedArea& A, const std::vector<TRealRow>& Reals) {
  const TRealCol col = A.Area.Col;
  const TRealRow end = A.Top + A.Area.Height;
  // The rows back inside it (Reals ascend); most of them, where any, are its own rows.
  const auto from = std::upper_bound(Reals.begin(), Reals.end(), A.Top);
  const auto to = std::lower_bound(from, Reals.end(), end);
  if (from == to) return;
  std::set<TRealRow> noting;
  for (const auto& n : A.Notes) noting.insert(n.first);
  std::vector<TRealRow> cuts;
  for (auto r = from; r != to; ++r)
    if (!noting.contains(*r)) cuts.push_back(*r);
  if (cuts.empty()) return;
  // The area's rows: those noting it and its shown rest (the rows in it shown before).
  std::vector<TRealRow> rows;
  bool restFound = false, restFits = true;
  const TRealRow past(G.TotalRowCount());
  for (TRealRow r = std::max(A.Top, TRealRow(0)); r < end && r < past; ++r) {
    if (noting.contains(r)) {
      rows.push_back(r);
    } else if (!std::binary_search(Reals.begin(), Reals.end(), r) && G.HiddenRowOf(r) == nullptr) {
      if (!restFound) restFits = G.GetGridObjectByRealRow(col.Value(), r.Value()) == A.Area.Kept;
      restFound = true;
      rows.push_back(r);
    }
  }
  // Not what it was noted as (nobody should have changed it unnoticed): left as it is.
  if (!restFits) return;
  // The parts between the rows back that cut it, each an area of its own.
  std::vector<std::vector<TRealRow>> parts(1);
  size_t c = 0;
  for (TRealRow r : rows) {
    bool parted = false;
    while (c < cuts.size() && cuts[c] < r) parted = true, ++c;
    if (parted && !parts.back().empty()) parts.emplace_back();
    parts.back().push_back(r);
  }
  for (const std::vector<TRealRow>& part : parts)
    if (!part.empty()) NotePart(A, part, noting);
}

void DEreDuzeroVaro::THiddenAreas::NotePart(TNotedArea& A, const std::vector<TRealRow>& Part,
                                            const std::set<TRealRow>& Noting) {
  const TRealRow* firstShown = nullptr;
  for (const TRealRow& r : Part)
    if (!Noting.contains(r)) {
      firstShown = &r;
      break;
    }
  // One cell left is no area; a part without its own record to be known by is split. The
  // record is read by real column and real row, the rows back already in the cell store.
  const TRealRow knownBy = firstShown != nullptr ? *firstShown : Part.front();
  TObject* kept = Part.size() == 1 && A.Area.SpanX == 0 ? nullptr : G.GetGridObjectByRealRow(A.Area.Col.Value(), knownBy.Value());
  if (kept != nullptr) G.FAreaNoteRecords.insert(kept);
  for (const auto& [real, note] : A.Notes) {
    if (real < Part.front() || real > Part.back()) continue;
    note->Offset = real - Part.front();
    note->Height = Part.back() - Part.front() + 1;
    note->Kept = kept;
  }
}

// The rows back of one CutAreasBackInPart and what its steps share: the store does not change
// until the areas are cut, so its hidden rows are counted once.
struct DEreDuzeroVaro::THiddenAreas::TRowsBack {
  DEreDuzeroVaro& G;
  int Cols, Hidden;
  std::vector<TRealRow> Real;     // the real row of each row back, at its place among Shown
  std::vector<TRealRow> Back;     // the same, ascending and distinct
  std::vector<TRealRow> Cutting;  // ascending: rows back that cut an area hidden whole

  // A cell's record by real column and real row, shown or hidden (one search of the store).
  TCellProperties* Record(TRealCol ACol, TRealRow Row) const {
    const int c = ACol.Value();  // the index into the cells
    if (c < 0 || Row < TRealRow(0) || c >= Cols) return nullptr;
    const size_t at = static_cast<size_t>(THiddenStore(G).HiddenLowerBound(Row));
    if (at < G.FGridItems.size() && G.FGridItems[at].Idx() == Row) {
      const TGridItem& h = G.FGridItems[at];
      return c < h.Width() ? dynamic_cast<TCellProperties*>(h.Object(c)) : nullptr;
    }
    // A shown row's display row, for the cell store: its real row less the hidden rows below it.
    const int d = Row.Value() - static_cast<int>(at);
    return d < G.RowCount() ? dynamic_cast<TCellProperties*>(G.GridObjects(c, d)) : nullptr;
  }
  // An area merged while rows between its rows were hidden skips them, and so it does a row of
  // them shown while the area was hidden (it is cut around): between an area's rows lie the
  // rows not back, and those back that cut.
  TRealRow Member(TRealCol BCol, TRealRow Row, int From, int To) const {
    auto record = [this](TRealCol ACol, TRealRow R) { return Record(ACol, R); };
    auto between = [this](TRealRow R) {
      return !std::binary_search(Back.begin(), Back.end(), R) || std::binary_search(Cutting.begin(), Cutting.end(), R);
    };
    return AreaMemberRow(record, between, BCol, Row, From, To, G.AllRowCount());
  }
};

// The lists CutAreaBackInPart works with, kept from one area to the next.
struct DEreDuzeroVaro::THiddenAreas::TAreaRows {
  std::vector<TRealRow> Members, Shown, ShownRun;
  std::vector<std::pair<size_t, size_t>> Runs;  // [first, end) in Members
};

void DEreDuzeroVaro::THiddenAreas::CutAreasBackInPart(const std::vector<int>& Shown) {
  // With every row back, an area may still be cut by a row shown while it was hidden. A grid
  // that never held a merged area has none to cut.
  if (!G.HasCellProps() || !G.MergesHeld()) return;
  TRowsBack rows{G, G.AllColCount(), G.NumHiddenRows(), {}, {}, {}};
  NoteRealRowsBack(Shown, rows);
  // The bases, by real row, of the areas over several rows that the rows back lie in (sorted
  // and made distinct once gathered).
  std::vector<std::pair<TRealCol, TRealRow>> bases;
  AreasHiddenWholeCut(rows, bases);
  AreasOfRowsBack(Shown, rows, bases);
  if (!std::is_sorted(bases.begin(), bases.end())) std::sort(bases.begin(), bases.end());
  bases.erase(std::unique(bases.begin(), bases.end()), bases.end());
  TAreaRows area;
  for (const std::pair<TRealCol, TRealRow>& base : bases) CutAreaBackInPart(rows, base.first, base.second, area);
}

void DEreDuzeroVaro::THiddenAreas::NoteRealRowsBack(const std::vector<int>& Shown, TRowsBack& Rows) {
  // The real rows of the rows back, each Shown's at its place, in one walk along the store
  // where they ascend (as they come).
  std::vector<TRealRow>& shownReal = Rows.Real;
  shownReal.reserve(Shown.size());
  if (std::adjacent_find(Shown.begin(), Shown.end(), std::greater_equal<>()) == Shown.end()) {
    // Store row lo lies before display row d exactly when its real row less lo is d or less.
    for (size_t i = 0, lo = 0; i < Shown.size(); ++i) {
      while (lo < static_cast<size_t>(Rows.Hidden) && G.FGridItems[lo].Idx().Value() - static_cast<int>(lo) <= Shown[i]) ++lo;
      shownReal.emplace_back(Shown[i] + static_cast<int>(lo));  // the display row plus the hidden rows before it
    }
  } else {
    for (int d : Shown) shownReal.push_back(G.RealRowIndex(TDisplRow(d)));
  }
  std::vector<TRealRow>& back = Rows.Back;
  back = shownReal;
  if (!std::is_sorted(back.begin(), back.end())) std::sort(back.begin(), back.end());
  back.erase(std::unique(back.begin(), back.end()), back.end());
}

void DEreDuzeroVaro::THiddenAreas::AreasHiddenWholeCut(TRowsBack& Rows, std::vector<std::pair<TRealCol, TRealRow>>& Bases) {
  // A row back between the rows of an area all of whose rows are hidden cuts it at once: the
  // area's first row below it (past rows hidden when it was merged) names it. The store is
  // walked alongside the rows back (ascending): at is the place of the first row below each.
  const std::vector<TRealRow>& back = Rows.Back;
  const size_t hidden = static_cast<size_t>(Rows.Hidden);
  for (size_t i = 0, at = 0; i < back.size(); ++i) {
    const TRealRow real = back[i];
    while (at < hidden && G.FGridItems[at].Idx() < real) ++at;
    if (at == 0 || G.FGridItems[at - 1].Idx() != real - 1) continue;
    if (at == hidden || G.FGridItems[at].Idx() != real + 1) continue;
    Rows.Cutting.push_back(real);
    bool found = false, merged = false;
    // The hidden rows below it, one after another, up to the first that holds a merged cell.
    for (size_t k = at; k < hidden && !merged; ++k) {
      const TGridItem* h = &G.FGridItems[k];
      if (h->Idx() != real + 1 + static_cast<int>(k - at)) break;
      // c: the index into the row's cells, its real column.
      ForEachRowObject(h->Cells(), 0, std::min(Rows.Cols, h->Width()) - 1, [&](int c, TObject* Obj) {
        const auto* p = dynamic_cast<const TCellProperties*>(Obj);
        if (p == nullptr || (p->IsBaseCell() && p->CellSpanY() <= 0) || p->CellSpanY() < 0) return;
        merged = true;
        if (p->IsBaseCell() || p->CellSpanY() == 0) return;
        const TRealCol bcol(c - std::max(0, p->CellSpanX()));
        if (const TRealRow top = Rows.Member(bcol, h->Idx(), p->CellSpanY(), 0); top >= TRealRow(0) && top < real) {
          Bases.emplace_back(bcol, top);
          found = true;
        }
      });
    }
    if (!found) Rows.Cutting.pop_back();
  }
}

void DEreDuzeroVaro::THiddenAreas::AreasOfRowsBack(const std::vector<int>& Shown, const TRowsBack& Rows,
                                                   std::vector<std::pair<TRealCol, TRealRow>>& Bases) {
  for (size_t i = 0; i < Shown.size(); ++i) {
    const int r = Shown[i];  // the cell store's row
    const TCellRow* row = r < G.RowCount() ? G.StoredRow(r) : nullptr;
    if (row == nullptr) continue;
    const TRealRow real = Rows.Real[i];
    // c: the index into the row's cells, its real column.
    ForEachRowObject(*row, 0, Rows.Cols - 1, [&](int c, TObject* Obj) {
      const auto* p = dynamic_cast<const TCellProperties*>(Obj);
      if (p == nullptr) return;
      if (p->IsBaseCell()) {
        if (p->CellSpanY() > 0) Bases.emplace_back(TRealCol(c), real);
      } else if (p->CellSpanY() >= 0) {
        const TRealCol bcol(c - std::max(0, p->CellSpanX()));
        const TRealRow top = p->CellSpanY() > 0 ? Rows.Member(bcol, real, p->CellSpanY(), 0) : real;
        if (top >= TRealRow(0)) Bases.emplace_back(bcol, top);
      }
    });
  }
}

void DEreDuzeroVaro::THiddenAreas::CutAreaBackInPart(const TRowsBack& Rows, TRealCol Col, TRealRow Top, TAreaRows& Area) {
  TCellProperties* b = Rows.Record(Col, Top);
  if (b == nullptr || !b->IsBaseCell() || b->CellSpanY() <= 0) return;
  const int spanX = std::max(0, b->CellSpanX()), height = b->CellSpanY() + 1;
  if ((Col + spanX).Value() >= Rows.Cols) return;
  // Only an area whole in its rows, some shown and some hidden, is cut here; others are
  // split below.
  std::vector<TRealRow>& members = Area.Members;
  std::vector<TRealRow>& shown = Area.Shown;
  members.assign(1, Top);
  shown.clear();
  bool whole = true;
  for (int y = 0; y < height && whole; ++y) {
    if (y > 0) {
      const TRealRow next = Rows.Member(Col, members.back(), y - 1, y);
      if (!(whole = next >= TRealRow(0))) break;
      members.push_back(next);
    }
    const TRealRow real = members.back();
    if (G.HiddenRowOf(real) == nullptr) shown.push_back(real);
    for (int x = 0; x <= spanX && whole; ++x) {
      if (x == 0 && y == 0) continue;
      const TCellProperties* c = Rows.Record(Col + x, real);
      whole = c != nullptr && !c->IsBaseCell() && c->CellSpanX() == x && c->CellSpanY() == y;
    }
  }
  if (!whole) return;
  // A row between its rows shown while the area was hidden cuts it around, as a row shown
  // into a shown area does: each run of its rows that no shown row parts (rows hidden when it
  // was merged still lie between them) goes on as an area of its own, every cell keeping its
  // text.
  auto shownBetween = [this](TRealRow Above, TRealRow Below) {
    for (TRealRow real = Above + 1; real < Below; ++real)
      if (G.HiddenRowOf(real) == nullptr) return true;
    return false;
  };
  Area.Runs.clear();
  for (size_t i = 0; i < members.size();) {
    size_t j = i + 1;
    while (j < members.size() && !shownBetween(members[j - 1], members[j])) ++j;
    Area.Runs.emplace_back(i, j);
    i = j;
  }
  if (Area.Runs.size() == 1 && (shown.empty() || static_cast<int>(shown.size()) == height)) return;
  // Every cell of the area's rows a cell of its own, keeping its text and record.
  for (TRealRow real : members)
    for (int x = 0; x <= spanX; ++x) Rows.Record(Col + x, real)->Unmerge();
  MergeRunsBack(Rows, Col, spanX, Area);
}

void DEreDuzeroVaro::THiddenAreas::MergeRunsBack(const TRowsBack& Rows, TRealCol Col, int SpanX, TAreaRows& Area) {
  // A run back whole is merged; one back in part is cut as a hide cuts an area, its shown rows
  // showing it and its hidden rows noting it; one still hidden is noted by its first row.
  const std::vector<TRealRow>& members = Area.Members;
  std::vector<TRealRow>& shownRun = Area.ShownRun;
  for (const auto& [first, end] : Area.Runs) {
    const int count = static_cast<int>(end - first);
    const TRealRow runTop = members[first];
    shownRun.clear();
    for (size_t k = first; k < end; ++k)
      if (G.HiddenRowOf(members[k]) == nullptr) shownRun.push_back(members[k]);
    if (count == 1 && SpanX == 0) continue;
    const int showing = static_cast<int>(shownRun.size());
    if (showing < count) {
      // The notes count the rows between too, as a hide that cuts an area does.
      const int extent = members[end - 1] - runTop + 1;
      TObject* kept = Rows.Record(Col, shownRun.empty() ? runTop : shownRun.front());
      for (size_t k = first; k < end; ++k)
        if (TGridItem* h = G.HiddenRowOf(members[k])) h->AddArea(TAreaNote{Col, SpanX, members[k] - runTop, extent, kept});
      G.FAreaNoteRecords.insert(kept);
      G.SetAreaTextsAside(true);
    }
    if (showing > 1 || (showing == 1 && SpanX > 0))
      G.MergeCells(Col.Value(), G.DisplRowIndex(shownRun.front()).Value(), SpanX + 1, showing);
  }
}

void DEreDuzeroVaro::THiddenAreas::SplitPartialRowMerges(const std::vector<int>& Shown) {
  if (!G.HasCellProps() || !G.MergesHeld()) return;
  const int cols = G.AllColCount();
  auto record = [this, cols](TRealCol ACol, TDisplRow ARow) -> TCellProperties* {
    const int c = ACol.Value(), r = ARow.Value();  // for the cell store's int members
    if (c < 0 || r < 0 || c >= cols || r >= G.RowCount()) return nullptr;
    return dynamic_cast<TCellProperties*>(G.GridObjects(c, r));
  };
  auto member = [](TRealCol, TDisplRow ARow, int From, int To) { return ARow + (To - From); };
  const std::vector<TDisplRow> shown(Shown.begin(), Shown.end());
  // Only the records a row holds are looked at, not each of its cells (c: the index into the
  // row's cells, its real column).
  SplitBrokenAreas(shown, record, member, [this, cols](TDisplRow ARow, const auto& Visit) {
    const TCellRow* row = ARow.Value() < G.RowCount() ? G.StoredRow(ARow.Value()) : nullptr;
    if (row == nullptr) return;
    ForEachRowObject(*row, 0, cols - 1, [&](int c, TObject* Obj) {
      if (auto* p = dynamic_cast<TCellProperties*>(Obj)) Visit(TRealCol(c), p);
    });
  });
}

void DEreDuzeroVaro::THiddenAreas::SplitBrokenHiddenAreas() {
  if (!G.MergesHeld() || G.FGridItems.empty()) return;
  std::vector<TRealRow> reals;
  reals.reserve(G.FGridItems.size());
  for (const TGridItem& h : G.FGridItems) reals.push_back(h.Idx());
  // An area of hidden rows lies wholly in hidden rows (one cut by hiding was split then).
  auto record = [this](TRealCol ACol, TRealRow ARow) { return G.HiddenCellRecord(ACol, ARow); };
  auto member = [this](TRealCol BCol, TRealRow ARow, int From, int To) {
    return THiddenAreas(*this).HiddenAreaMemberRow(BCol, ARow, From, To);
  };
  // c: the index into the row's cells, its real column.
  SplitBrokenAreas(reals, record, member, [this](TRealRow ARow, const auto& Visit) {
    const TGridItem* h = ARow < TRealRow(0) ? nullptr : G.HiddenRowOf(ARow);
    if (h == nullptr) return;
    ForEachRowObject(h->Cells(), 0, h->Width() - 1, [&](int c, TObject* Obj) {
      if (auto* p = dynamic_cast<TCellProperties*>(Obj)) Visit(TRealCol(c), p);
    });
  });
}

TRealRow DEreDuzeroVaro::THiddenAreas::HiddenAreaMemberRow(TRealCol BCol, TRealRow Real, int From, int To) {
  // An area merged while rows between its rows were hidden skips them (all are hidden here).
  return AreaMemberRow([this](TRealCol ACol, TRealRow ARow) { return G.HiddenCellRecord(ACol, ARow); },
                       [this](TRealRow ARow) { return G.HiddenRowOf(ARow) != nullptr; }, BCol, Real, From, To,
                       G.AllRowCount());
}

