// DEreDuzeroVaro: hidden columns and rows, real and display indexes, column and row moves,
// scrolling a cell into view and hiding the selection.
//
// Hidden columns stay in the cell store at their real index; only the display leaves them out.
// Hidden rows are taken out of the display into the hidden-row store, kept in ascending real
// index. A hidden row's stored cells are moved out of the cell store whole and back (no cell
// is copied), and the display rows are moved in a few blocks (InsertRowsAt/DeleteRowsAt), by
// one permutation (PermuteRows), or closed up in the walk that fills the store, never shifted
// one at a time, so that hiding and showing many rows costs one pass over the grid.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <queue>
#include <set>
#include <tuple>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/store/AdvGridUndoRedo.h"
#include "platform/rtl/Invariant.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Columns 0 to 511 can be hidden; FVisibleCol has one more flag that always stays set.
constexpr int MaxHideableCol = 511;

// The real row of an area's member row at offset To, from its member Row at offset From, by
// the records of the area's base column BCol (Record(ACol, Real) gives a cell's record or
// nullptr): an area merged while rows between its rows were hidden skips those rows, which are
// hidden still (a row shown inside an area cuts it). An area hidden whole among those rows is
// skipped whole: its rows' records look like the area's own at their offsets. -1 when no such
// row is found among the grid's Rows real rows.
template <class TRecordOf, class THidden>
int AreaMemberRow(const TRecordOf& Record, const THidden& Hidden, int BCol, int Row, int From, int To, int Rows) {
  auto member = [&](int Real, int Offset) {
    const TCellProperties* p = Record(BCol, Real);
    if (p == nullptr) return false;
    return Offset == 0 ? p->IsBaseCell() && p->CellSpanY() > 0
                       : !p->IsBaseCell() && p->CellSpanX() == 0 && p->CellSpanY() == Offset;
  };
  if (To > From) {
    for (int k = From; k != To;) {
      ++k;
      int r = Row + 1;
      while (r < Rows && !member(r, k) && Hidden(r)) {
        // The base of an area hidden whole: its rows lie between ours.
        const TCellProperties* p = Record(BCol, r);
        const int last = p != nullptr && p->IsBaseCell() && p->CellSpanY() > 0
                             ? AreaMemberRow(Record, Hidden, BCol, r, 0, p->CellSpanY(), Rows)
                             : -1;
        r = last > r ? last + 1 : r + 1;
      }
      if (r >= Rows || !member(r, k)) return -1;
      Row = r;
    }
    return Row;
  }
  // Upwards, row by row while the rows above are members in order. Among hidden rows another
  // area's rows can look like ours (an area hidden whole among our rows, its records at the
  // same offsets): the base reached so must span down to Row, else the search below decides.
  int r = Row;
  for (int k = From; k != To && r > 0 && member(r - 1, k - 1); --k) --r;
  if (r == Row - (From - To)) {
    int b = r;
    for (int k = To; k != 0 && b > 0 && member(b - 1, k - 1); --k) --b;
    const TCellProperties* base = b == r - To ? Record(BCol, b) : nullptr;
    if (base != nullptr && base->CellSpanY() >= From) return r;
  }
  if (To > 0) {
    const int base = AreaMemberRow(Record, Hidden, BCol, Row, From, 0, Rows);
    return base < 0 ? -1 : AreaMemberRow(Record, Hidden, BCol, base, 0, To, Rows);
  }
  // Across hidden rows the base is the one whose rows, walked down, reach Row: the last rows of
  // an area hidden among them look like its members. A shown row above that is no member of a
  // merged area ends the search.
  for (r = Row - 1; r >= 0; --r) {
    const TCellProperties* p = Record(BCol, r);
    const bool merged = p != nullptr && (!p->IsBaseCell() || p->CellSpanY() > 0);
    if (!merged) {
      if (!Hidden(r)) return -1;
      continue;
    }
    if (!p->IsBaseCell()) continue;
    if (p->CellSpanY() >= From && AreaMemberRow(Record, Hidden, BCol, r, 0, From, Rows) == Row) return r;
    if (!Hidden(r)) return -1;
  }
  return -1;
}

// Splits every merged cell of Rows whose area is not whole, Record giving a cell's record or
// nullptr, Member(BCol, Row, From, To) the row of the area's member at offset To from its
// member Row at offset From (-1 when none), and ForRecords(ARow, Visit) calling Visit(ACol,
// Record) for each record of a row, in column order: a covered cell's base must be a base
// spanning it, and a base's covered cells must all be there, each covered by it. Splitting one
// cell can leave another without its base, so the rows are looked at again until nothing
// changes.
template <class TRecordOf, class TMemberRow, class TRowRecords>
void SplitBrokenAreas(const std::vector<int>& Rows, const TRecordOf& Record, const TMemberRow& Member,
                      const TRowRecords& ForRecords) {
  auto whole = [&](TCellProperties* P, int ACol, int ARow) {
    if (P->IsBaseCell()) {
      for (int y = 0, row = ARow; y <= std::max(0, P->CellSpanY()); ++y) {
        if (y > 0 && (row = Member(ACol, row, y - 1, y)) < 0) return false;
        for (int x = 0; x <= std::max(0, P->CellSpanX()); ++x) {
          if (x == 0 && y == 0) continue;
          TCellProperties* c = Record(ACol + x, row);
          if (c == nullptr || c->IsBaseCell() || c->CellSpanX() != x || c->CellSpanY() != y) return false;
        }
      }
      return true;
    }
    const int bcol = ACol - P->CellSpanX();
    const int brow = P->CellSpanY() > 0 ? Member(bcol, ARow, P->CellSpanY(), 0) : ARow;
    TCellProperties* b = brow < 0 ? nullptr : Record(bcol, brow);
    return b != nullptr && b->IsBaseCell() && b->CellSpanX() >= P->CellSpanX() && b->CellSpanY() >= P->CellSpanY();
  };
  for (bool split = true; split;) {
    split = false;
    for (int r : Rows)
      ForRecords(r, [&](int c, TCellProperties* p) {
        const bool merged = !p->IsBaseCell() || p->CellSpanX() > 0 || p->CellSpanY() > 0;
        if (!merged || whole(p, c, r)) return;
        p->Unmerge();
        split = true;
      });
  }
}

}  // namespace

// ===========================================================================
// Index mapping

int DEreDuzeroVaro::RealColIndex(int ACol) const {
  if (FNumHidden == 0 || ACol < 0) return ACol;
  // Every hidden column lies below the first column that cannot be hidden, so the display
  // columns from there on show the real columns FNumHidden further right.
  if (ACol > MaxHideableCol - FNumHidden) return ACol + FNumHidden;
  int shown = -1;
  for (int c = 0; c <= MaxHideableCol; ++c)
    if (FVisibleCol[c] && ++shown == ACol) return c;
  // The column lies past the hideable ones, where every column shows.
  return MaxHideableCol + (ACol - shown);
}

int DEreDuzeroVaro::DisplColIndex(int ACol) const {
  if (FNumHidden == 0 || ACol < 0) return ACol;
  if (ACol > MaxHideableCol) return ACol - FNumHidden;
  int hidden = 0;
  for (int c = 0; c < ACol; ++c)
    if (!FVisibleCol[c]) ++hidden;
  return ACol - hidden;
}

std::vector<int> DEreDuzeroVaro::ShownRealCols(int FirstDispl, int LastDispl) const {
  std::vector<int> cols;
  FirstDispl = std::max(FirstDispl, 0);
  if (LastDispl < FirstDispl) return cols;
  cols.reserve(static_cast<size_t>(LastDispl - FirstDispl + 1));
  if (FNumHidden == 0) {
    for (int d = FirstDispl; d <= LastDispl; ++d) cols.push_back(d);
    return cols;
  }
  // One walk over the flags, then the columns past the hideable ones, which all show.
  int d = -1, c = 0;
  for (; c <= MaxHideableCol && d < LastDispl; ++c)
    if (FVisibleCol[c] && ++d >= FirstDispl) cols.push_back(c);
  for (; d < LastDispl; ++c)
    if (++d >= FirstDispl) cols.push_back(c);
  return cols;
}

int DEreDuzeroVaro::HiddenLowerBound(int RealRow) const {
  const auto it = std::lower_bound(FGridItems.begin(), FGridItems.end(), RealRow,
                                   [](const TGridItem& h, int r) { return h.Idx() < r; });
  return static_cast<int>(it - FGridItems.begin());
}

int DEreDuzeroVaro::RealRowIndex(int ARow) {
  // Row i of the store (ascending real indexes h) lies before display row ARow exactly when
  // h - i <= ARow, and h - i never decreases along the store: the real row is ARow plus the
  // number of such rows.
  int lo = 0, hi = NumHiddenRows();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (FGridItems[static_cast<size_t>(mid)].Idx() - mid <= ARow) lo = mid + 1;
    else hi = mid;
  }
  return ARow + lo;
}

int DEreDuzeroVaro::DisplRowIndex(int ARow) { return ARow - HiddenLowerBound(ARow); }

bool DEreDuzeroVaro::IsHiddenColumn(int Colindex) const {
  if (Colindex < 0 || Colindex > MaxHideableCol) return false;
  return !FVisibleCol[Colindex];
}

bool DEreDuzeroVaro::IsHiddenRow(int Rowindex) { return HiddenRowOf(Rowindex) != nullptr; }

DEreDuzeroVaro::TGridItem* DEreDuzeroVaro::HiddenRowOf(int RealRow) {
  const size_t i = static_cast<size_t>(HiddenLowerBound(RealRow));
  return i < FGridItems.size() && FGridItems[i].Idx() == RealRow ? &FGridItems[i] : nullptr;
}

bool DEreDuzeroVaro::IsHiddenRow(int Rowindex, std::unique_ptr<TIntList>& ListHidden) {
  if (!ListHidden) {
    ListHidden = std::make_unique<TIntList>(-1, -1);
    for (const TGridItem& h : FGridItems) ListHidden->Add(h.Idx());
  }
  return ListHidden->HasValue(Rowindex);
}

// ===========================================================================
// Cells of hidden rows

void DEreDuzeroVaro::SetHiddenCell(TGridItem& Row, int ACol, const String& Text, TObject* Object) {
  if (ACol < 0) throw EListError(u"List index out of bounds (" + IntToStr(ACol) + u")");
  PutRowCell(Row.Cells(), ACol, Text, Object);
  Row.SetWidth(std::max(Row.Width(), ACol + 1));
}

void DEreDuzeroVaro::EditHiddenColumns(const std::function<void(std::vector<TCell>& Cells)>& Edit, TGridItem* Only) {
  std::vector<TCell> cells;
  for (TGridItem& h : FGridItems) {
    if (Only != nullptr && &h != Only) continue;
    const int width = std::max(h.Width(), RowCellWidth(h.Cells()));
    cells.assign(static_cast<size_t>(width), TCell());
    for (int c = 0; c < width; ++c) cells[static_cast<size_t>(c)] = TCell{h.Text(c), h.Object(c)};
    Edit(cells);
    h.Cells() = NewRowCells();
    h.SetWidth(static_cast<int>(cells.size()));
    for (size_t c = 0; c < cells.size(); ++c)
      if (!cells[c].Text.empty() || cells[c].Object != nullptr)
        PutRowCell(h.Cells(), static_cast<int>(c), cells[c].Text, cells[c].Object);
  }
  // An area of hidden rows that lost or gained columns inside is split, as a shown one is.
  SplitBrokenHiddenAreas();
}

// A hidden row as a string list: entry c is real column c. It finds its row by real index on
// every call, so it follows the row while the store changes, and is empty once it is shown.
class DEreDuzeroVaro::THiddenRowStrings : public TStrings {
public:
  THiddenRowStrings(DEreDuzeroVaro* AGrid, int ARealRow) : FGrid(AGrid), FRealRow(ARealRow) {}
  String ClassName() const override { return u"THiddenRowStrings"; }
  int Count() const override {
    const TGridItem* h = FGrid->HiddenRowOf(FRealRow);
    return h != nullptr ? h->Width() : 0;
  }
  String Get(int Index) const override { return Row(Index).Text(Index); }
  TObject* GetObject(int Index) const override { return Row(Index).Object(Index); }
  void Put(int Index, const String& S) override {
    TGridItem& h = Row(Index);
    FGrid->SetHiddenCell(h, Index, S, h.Object(Index));
  }
  void PutObject(int Index, TObject* AObject) override {
    TGridItem& h = Row(Index);
    FGrid->SetHiddenCell(h, Index, h.Text(Index), AObject);
  }
  void Insert(int Index, const String& S) override { InsertObject(Index, S, nullptr); }
  void InsertObject(int Index, const String& S, TObject* AObject) override {
    if (Index < 0 || Index > Count()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
    Edit([&](std::vector<TCell>& Cells) { Cells.insert(Cells.begin() + Index, TCell{S, AObject}); });
  }
  void Delete(int Index) override {
    Row(Index);
    Edit([&](std::vector<TCell>& Cells) { Cells.erase(Cells.begin() + Index); });
  }
  void Clear() override {
    Edit([](std::vector<TCell>& Cells) { Cells.clear(); });
  }

private:
  TGridItem& Row(int Index) const {
    TGridItem* h = FGrid->HiddenRowOf(FRealRow);
    if (h == nullptr || Index < 0 || Index >= h->Width())
      throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
    return *h;
  }
  // Edits this row's columns alone.
  void Edit(const std::function<void(std::vector<TCell>& Cells)>& Change) {
    if (TGridItem* h = FGrid->HiddenRowOf(FRealRow)) FGrid->EditHiddenColumns(Change, h);
  }
  DEreDuzeroVaro* FGrid;
  int FRealRow;
};

TStrings* DEreDuzeroVaro::HiddenRowItems(int RealRow) {
  if (HiddenRowOf(RealRow) == nullptr) return nullptr;
  std::unique_ptr<TStrings>& view = FHiddenRowViews[RealRow];
  if (!view) view = std::make_unique<THiddenRowStrings>(this, RealRow);
  return view.get();
}

// ===========================================================================
// Columns

void DEreDuzeroVaro::HideColumns(int FromCol, int ToCol) {
  EndEditBeforeCellsMove();
  SetEditorMode(false);
  for (int c = std::max(FromCol, 0); c <= std::min(ToCol, MaxHideableCol); ++c) {
    if (!FVisibleCol[c] || c >= ColCount() + FNumHidden || ColCount() <= 1) continue;
    const int d = DisplColIndex(c);
    FAllColWidths[c] = ColWidths(d);
    for (int i = d; i < ColCount() - 1; ++i) SetColWidths(i, ColWidths(i + 1));
    ++FNumHidden;
    FVisibleCol[c] = false;
    if (Col() == ColCount() - 1 && Col() - 1 >= FixedCols()) SetCol(Col() - 1);
    SetColCount(ColCount() - 1);
  }
  // The columns shown shift under the current cell.
  SettleCurrentCell();
  Invalidate();
  CellControlsUpdate(false);
}

void DEreDuzeroVaro::UnHideColumns(int FromCol, int ToCol) {
  EndEditBeforeCellsMove();
  SetEditorMode(false);
  for (int c = std::max(FromCol, 0); c <= std::min(ToCol, MaxHideableCol); ++c) {
    if (FVisibleCol[c]) continue;
    --FNumHidden;
    FVisibleCol[c] = true;
    SetColCount(ColCount() + 1);
    const int d = DisplColIndex(c);
    for (int i = ColCount() - 1; i > d; --i) SetColWidths(i, ColWidths(i - 1));
    SetColWidths(d, FAllColWidths[c]);
  }
  SettleCurrentCell();
  Invalidate();
  CellControlsUpdate(false);
}

// ===========================================================================
// Rows: the store
//
// The store keeps its rows in ascending real index, each real row at most once, so that the
// index mappings are binary searches and rows are hidden and shown in one pass: a row's cells
// leave the cell store as one block, the emptied display rows are gathered at the bottom of
// the grid by one permutation and taken off there; rows shown are put at the bottom and
// permuted into their places.

namespace {

// Shows or hides the controls embedded in a row's cell records, which leave and come back
// with their row.
void ShowCellControls(const std::pmr::vector<TObject*>& Objects, bool Visible) {
  for (TObject* obj : Objects)
    if (obj != nullptr)
      if (auto* props = dynamic_cast<TCellProperties*>(obj); props != nullptr && props->Control() != nullptr)
        props->Control()->SetVisible(Visible);
}

}  // namespace

void DEreDuzeroVaro::CopyDisplRow(int From, int To) {
  if (From == To) return;
  PutRowCells(To, TakeRowCells(From));
  SetRowHeights(To, RowHeights(From));
}

namespace {

// Rows of a store merged or taken out one by one at most this many at a time; more go
// through one rebuild of the store's tail.
constexpr size_t MaxSingleItems = 16;

// Most runs that are ever moved as blocks.
constexpr size_t MaxBlocks = 64;

// Runs of consecutive values in an ascending list: (first value, length); past MaxBlocks
// runs, which are never moved as blocks, one more stands for the rest.
std::vector<std::pair<int, int>> Runs(std::span<const int> Values) {
  std::vector<std::pair<int, int>> runs;
  for (int v : Values) {
    if (!runs.empty() && runs.back().first + runs.back().second == v) ++runs.back().second;
    else if (runs.size() > MaxBlocks) break;
    else runs.emplace_back(v, 1);
  }
  return runs;
}

// Whether runs of rows are cheaper inserted or removed as blocks (each moves the stored rows
// behind it) than moved in one pass over the grid from the first run on: a few blocks keep
// the current row on its row, as a single block move does.
bool BlocksPay(const std::vector<std::pair<int, int>>& Runs, int RowCount) {
  if (Runs.size() > MaxBlocks) return false;
  long long moved = 0;
  for (const auto& run : Runs) moved += RowCount - run.first;
  return moved <= 4LL * (RowCount - Runs.front().first) + 1024;
}

// The store's rows at positions From to To (exclusive), which a change wrote, and their
// neighbours keep ascending real indexes from 0 on, each real row at most once.
template <typename TStore>
void CheckStoreOrder([[maybe_unused]] const TStore& Items, [[maybe_unused]] size_t From, [[maybe_unused]] size_t To) {
#if RCV_INVARIANTS_ON
  const size_t first = From > 0 ? From - 1 : 0, end = std::min(To + 1, Items.size());
  if (first < end) RCV_INVARIANT(Items[first].Idx() >= 0, "a hidden row's real index is never negative");
  for (size_t i = first + 1; i < end; ++i)
    RCV_INVARIANT(Items[i - 1].Idx() < Items[i].Idx(), "hidden rows are stored in ascending real index, each once");
#endif
}

// Makes room for Needed rows in a store; room once made is kept, and it is made at once for
// every row of the grid (AllRows), which a store never exceeds, so that a grid's stores are
// laid out once (only the room filled is touched).
template <typename TStore>
void Reserve(TStore& Items, size_t Needed, size_t AllRows) {
  if (Items.capacity() < Needed) Items.reserve(std::max(Needed, AllRows));
}

}  // namespace

void DEreDuzeroVaro::AddHiddenRows(TGridItems& Rows) {
  if (Rows.empty()) return;
  if (FGridItems.empty() || FGridItems.back().Idx() < Rows.front().Idx()) {
    const size_t from = FGridItems.size();
    Reserve(FGridItems, from + Rows.size(), RealRowsHeld());
    for (TGridItem& h : Rows) FGridItems.push_back(std::move(h));
    CheckStoreOrder(FGridItems, from, FGridItems.size());
    return;
  }
  if (Rows.size() <= MaxSingleItems) {
    for (TGridItem& h : Rows) {
      const size_t at = static_cast<size_t>(HiddenLowerBound(h.Idx()));
      FGridItems.insert(FGridItems.begin() + static_cast<std::ptrdiff_t>(at), std::move(h));
      CheckStoreOrder(FGridItems, at, at + 1);
    }
    return;
  }
  // One merge from the back: the store grows by the new rows and each place, from the end on,
  // takes the larger of the two rows left, so no row is moved twice and no room is taken.
  size_t a = FGridItems.size(), b = Rows.size();
  Reserve(FGridItems, a + b, RealRowsHeld());
  for (size_t i = 0; i < b; ++i) FGridItems.emplace_back(NewRowCells());
  for (size_t to = a + b; b > 0;) {
    --to;
    if (a > 0 && FGridItems[a - 1].Idx() > Rows[b - 1].Idx()) FGridItems[to] = std::move(FGridItems[--a]);
    else FGridItems[to] = std::move(Rows[--b]);
  }
  // The merge wrote every place from the first new row on.
  CheckStoreOrder(FGridItems, a, FGridItems.size());
}

void DEreDuzeroVaro::TakeHiddenRows(const std::vector<int>& Positions, TGridItems& Taken) {
  if (Positions.empty()) return;
  TGridItems& taken = Taken;
  Reserve(taken, taken.size() + Positions.size(), RealRowsHeld());
  // The rows taken go out and the others close up, in one pass from the first position on.
  size_t to = static_cast<size_t>(Positions.front()), k = 0;
  for (size_t i = to; i < FGridItems.size(); ++i) {
    if (k < Positions.size() && static_cast<size_t>(Positions[k]) == i) {
      taken.push_back(std::move(FGridItems[i]));
      ++k;
    } else {
      if (to != i) FGridItems[to] = std::move(FGridItems[i]);
      ++to;
    }
  }
  FGridItems.erase(FGridItems.begin() + static_cast<std::ptrdiff_t>(to), FGridItems.end());
  CheckStoreOrder(FGridItems, static_cast<size_t>(Positions.front()), FGridItems.size());
}

// ===========================================================================
// Rows: hiding

void DEreDuzeroVaro::HideDisplRows(std::span<const int> Rows, int Level) {
  const int n = RowCount(), k = static_cast<int>(Rows.size());
  if (k == 0 || k >= n) return;  // no row would be left
  EndEditBeforeCellsMove();
  // The disjunct cell marks go with their rows.
  const std::vector<TGridCoord> marks = CellMarksByRealRow();
  // Areas merged over rows that partly stay shown keep only those rows.
  std::vector<std::pair<int, TAreaNote>> notes;
  std::vector<std::array<int, 4>> remerge;
  CutRowMerges(Rows, notes, remerge);
  // Each row's cells leave the cell store with its real index (walking the store alongside),
  // height, column count and level.
  // Rows that all lie past the store's last go straight to its end; others are merged in.
  const int width = TotalColCount();
  const size_t hidden = FGridItems.size();
  const bool append = hidden == 0 || FGridItems.back().Idx() < RealRowIndex(Rows.front());
  TGridItems& rows = append ? FGridItems : FHiddenPassing;
  TScopeGuard passed([this] { FHiddenPassing.clear(); });
  Reserve(rows, rows.size() + Rows.size(), RealRowsHeld());
  size_t h = 0;
  // A row's entry: its real index (walking the store alongside), height, level and width.
  auto enter = [&](int d, TCellRow&& Cells, int Height) {
    int r = d + static_cast<int>(h);
    while (h < hidden && FGridItems[h].Idx() <= r) {
      ++h;
      ++r;
    }
    TGridItem& row = rows.emplace_back(std::move(Cells));
    row.SetIdx(r);
    row.SetHeight(Height);
    row.SetLevel(std::max(Level, 0));
    row.SetFiltered(Level >= 0);
    row.SetFolded(Level == HiddenByNode);
    row.SetWidth(width);
    auto note = std::lower_bound(notes.begin(), notes.end(), d, [](const auto& N, int Row) { return N.first < Row; });
    for (; note != notes.end() && note->first == d; ++note) row.AddArea(note->second);
    // The controls embedded in the row's cells leave with it.
    if (FNumCellControls > 0) ShowCellControls(row.Cells().Objects, false);
  };
  auto hide = [&](int d) { enter(d, TakeRowCells(d), RowHeights(d)); };
  const std::vector<std::pair<int, int>> runs = Runs(Rows);
  const int first = Rows.front();
  const int height = RowHeights(first);
  bool evenHeights = true;
  for (int r = first + 1; r < n && evenHeights; ++r) evenHeights = RowHeights(r) == height;
  if (BlocksPay(runs, n)) {
    for (int d : Rows) hide(d);
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) DeleteRowsAt(it->first, it->second);
  } else if (evenHeights) {
    // One walk of the cell store from the first row hidden: each hidden row goes into the
    // store and each other row moves up over the emptied ones (their heights are all alike,
    // so no height moves); the emptied rows left at the bottom are taken off.
    CloseUpRows(Rows, n - 1, [&](int d, TCellRow&& Cells) { enter(d, std::move(Cells), height); });
    DeleteRowsAt(n - k, k);
    Invalidate();
  } else {
    for (int d : Rows) hide(d);
    // The other rows move up over the emptied ones, with their heights, and these gather at
    // the bottom.
    std::vector<int> order;
    order.reserve(static_cast<size_t>(n - first));
    size_t j = 0;
    for (int r = first; r < n; ++r) {
      if (j < Rows.size() && Rows[j] == r) ++j;
      else order.push_back(r);
    }
    order.insert(order.end(), Rows.begin(), Rows.end());
    PermuteRows(first, order);
    DeleteRowsAt(n - k, k);
  }
  if (append) CheckStoreOrder(FGridItems, hidden, FGridItems.size());
  else AddHiddenRows(rows);
  for (const auto& [col, top, spanX, count] : remerge) MergeCells(col, top, spanX + 1, count);
  CheckMergedAreas();
  PlaceCellMarks(marks);
  RowsChanged();
}

void DEreDuzeroVaro::CutRowMerges(std::span<const int> Rows, std::vector<std::pair<int, TAreaNote>>& Notes,
                                  std::vector<std::array<int, 4>>& Remerge) {
  if (Rows.empty() || !HasCellProps()) return;
  // No area to cut: none is merged among the shown rows while no merge was ever made (a span
  // set marks the grid), and a hidden one is cut only through its notes.
  if (!MergesHeld() && FAreaNoteRecords.empty()) return;
  CutAreasLeftInPart(Rows, Notes, Remerge);
  if (!FAreaNoteRecords.empty()) SplitNotedRestsLeaving(Rows, Notes);
  std::stable_sort(Notes.begin(), Notes.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
}

void DEreDuzeroVaro::CutAreasLeftInPart(std::span<const int> Rows, std::vector<std::pair<int, TAreaNote>>& Notes,
                                        std::vector<std::array<int, 4>>& Remerge) {
  for (const TPoint& b : RowMergeBases(Rows.front(), Rows.back())) {
    const int last = b.Y + CellSpan(b.X, b.Y).Y, spanX = CellSpan(b.X, b.Y).X;
    const auto from = std::lower_bound(Rows.begin(), Rows.end(), b.Y);
    const auto to = std::upper_bound(from, Rows.end(), last);
    const int leaving = static_cast<int>(to - from), staying = last - b.Y + 1 - leaving;
    // An area whose rows all stay, or all leave, stays whole.
    if (leaving == 0 || staying == 0) continue;
    int firstShown = b.Y;
    for (auto it = from; it != to && *it == firstShown; ++it) ++firstShown;
    int top = RealRowIndex(b.Y), height = RealRowIndex(last) - top + 1;
    // The rows that stay are known again by their first cell's record, which travels with it.
    TObject* kept = GridObjects(b.X, firstShown);
    // An area that shows only part of its rows already (others left before) is noted as the
    // whole it was, and the rows that left before know its rows by the new first cell.
    TObject* shownBy = GridObjects(b.X, b.Y);
    if (shownBy != nullptr && FAreaNoteRecords.contains(shownBy)) {
      bool found = false;
      for (TGridItem& h : HiddenRows())
        if (std::vector<TAreaNote>* notes = h.Areas())
          for (TAreaNote& n : *notes) {
            if (n.Kept != shownBy || n.Col != b.X || n.SpanX != spanX) continue;
            if (!found) top = h.Idx() - n.Offset, height = n.Height, found = true;
            n.Kept = kept;
          }
    }
    FAreaNoteRecords.insert(kept);
    SetAreaTextsAside(true);
    for (auto it = from; it != to; ++it)
      Notes.emplace_back(*it, TAreaNote{b.X, spanX, RealRowIndex(*it) - top, height, kept});
    // Every cell keeps its own text and record wherever its row goes meanwhile (a base row
    // leaving takes the area's text along, and the rows that stay show their first one's).
    TBaseGrid::SplitCells(b.X, b.Y);
    const int newTop = firstShown - static_cast<int>(std::lower_bound(Rows.begin(), Rows.end(), firstShown) - Rows.begin());
    if (staying > 1 || spanX > 0) Remerge.push_back({b.X, newTop, spanX, staying});
  }
}

void DEreDuzeroVaro::SplitNotedRestsLeaving(std::span<const int> Rows, std::vector<std::pair<int, TAreaNote>>& Notes) {
  // The areas hidden rows note, by the record of their shown rows' first cell.
  struct TNoted {
    TAreaNote Area;
    int Top = 0;
    std::vector<int> Offsets;  // of the rows hidden already
  };
  std::vector<TNoted> noted;
  // Their places in noted by record, column and extra columns, so that many areas cost no
  // more than one look-up each.
  std::map<std::tuple<std::uintptr_t, int, int>, size_t> place;
  for (const TGridItem& h : HiddenRows())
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
  std::map<int, std::map<TObject*, size_t, std::less<>>> firstLeaving;
  for (TNoted& a : noted) {
    std::sort(a.Offsets.begin(), a.Offsets.end());
    if (a.Area.Col + a.Area.SpanX < AllColCount()) firstLeaving[a.Area.Col].try_emplace(a.Area.Kept, Rows.size());
  }
  for (auto& [col, records] : firstLeaving)
    for (size_t i = 0; i < Rows.size(); ++i) {
      const auto it = records.find(GridObjects(col, Rows[i]));
      if (it != records.end() && it->second == Rows.size()) it->second = i;
    }
  for (const TNoted& a : noted) {
    const int col = a.Area.Col;
    if (col + a.Area.SpanX >= AllColCount()) continue;
    // The shown rest of the area, leaving whole: its first cell holds the record.
    const size_t pos = firstLeaving[col][a.Area.Kept];
    if (pos == Rows.size()) continue;
    const auto at = Rows.begin() + static_cast<std::ptrdiff_t>(pos);
    const TPoint span = CellSpan(col, *at);
    if (!IsBaseCell(col, *at) || std::max(span.X, 0) != a.Area.SpanX) continue;
    const int rows = std::max(span.Y, 0) + 1;
    if (Rows.end() - at < rows || at[rows - 1] != *at + rows - 1) continue;
    // Its rows must be the area's rows not hidden yet.
    bool fits = true;
    for (int i = 0; i < rows && fits; ++i) {
      const int offset = RealRowIndex(at[i]) - a.Top;
      fits = offset >= 0 && offset < a.Area.Height && !std::binary_search(a.Offsets.begin(), a.Offsets.end(), offset);
    }
    if (!fits) continue;
    // They leave as cells of their own, noted as the area's rows, so that the area is whole
    // again once its rows are back, whatever order they come in.
    for (int i = 0; i < rows; ++i)
      Notes.emplace_back(at[i], TAreaNote{col, a.Area.SpanX, RealRowIndex(at[i]) - a.Top, a.Area.Height, a.Area.Kept});
    if (rows > 1 || a.Area.SpanX > 0) TBaseGrid::SplitCells(col, *at);
  }
}

void DEreDuzeroVaro::RecordLeaving(TCellProperties* Props) {
  ForgetSplitRecord(Props);
  ForgetAreaNotes(Props);
}

void DEreDuzeroVaro::ForgetAreaNotes(TObject* Props) {
  if (FAreaNoteRecords.empty() || !FAreaNoteRecords.contains(Props)) return;
  FAreaNoteRecords.erase(Props);
  for (TGridItem& h : HiddenRows())
    if (std::vector<TAreaNote>* notes = h.Areas())
      for (TAreaNote& n : *notes)
        if (n.Kept == Props) n.Kept = nullptr;
}

void DEreDuzeroVaro::SplitCells(int ACol, int ARow) {
  // The hidden rows' notes of the area forget it first: the shown cells stop standing for it
  // (a single shown cell shows its own text again), and no row comes back into it.
  if (!FAreaNoteRecords.empty() && ACol >= 0 && ARow >= 0 && ACol < AllColCount() && ARow < RowCount()) {
    const TPoint b = BaseCell(ACol, ARow);
    if (TObject* kept = GridObjects(b.X, b.Y); kept != nullptr && FAreaNoteRecords.contains(kept)) ForgetAreaNotes(kept);
  }
  TBaseGrid::SplitCells(ACol, ARow);
}

void DEreDuzeroVaro::SplitNotedAreasAcross(int Real) {
  SplitNotedAreasIf([Real](int Top, int Height) { return Top < Real && Real < Top + Height; }, false);
}

void DEreDuzeroVaro::SplitNotedAreasIf(const std::function<bool(int Top, int Height)>& Reaches,
                                       bool BaseRowGoesWhole) {
  if (FAreaNoteRecords.empty()) return;
  struct TAcross {
    TObject* Kept;  // the shown rows' first record
    int Col, Top;
  };
  std::vector<TAcross> across;
  for (const TGridItem& h : HiddenRows())
    if (const std::vector<TAreaNote>* notes = h.Areas())
      for (const TAreaNote& n : *notes) {
        const int top = h.Idx() - n.Offset;
        if (n.Kept != nullptr && Reaches(top, n.Height)) across.push_back({n.Kept, n.Col, top});
      }
  for (const TAcross& a : across) {
    if (!FAreaNoteRecords.contains(a.Kept)) continue;
    ForgetAreaNotes(a.Kept);
    // What shows of the area goes apart too, but for its base row shown alone.
    for (int r = 0; r < RowCount() && a.Col < AllColCount(); ++r)
      if (GridObjects(a.Col, r) == a.Kept) {
        const bool baseAlone = BaseRowGoesWhole && RealRowIndex(r) == a.Top && CellSpan(a.Col, r).Y <= 0;
        if (IsMergedCell(a.Col, r) && !baseAlone) TBaseGrid::SplitCells(a.Col, r);
        break;
      }
  }
}

DEreDuzeroVaro::TGridItem* DEreDuzeroVaro::AreaBaseAside(int BCol, int BRow) {
  if (FGridItems.empty() || BCol < 0 || BRow < 0 || BCol >= AllColCount() || BRow >= RowCount()) return nullptr;
  auto* p = dynamic_cast<TCellProperties*>(GridObjects(BCol, BRow));
  if (p == nullptr || !p->IsBaseCell() || !FAreaNoteRecords.contains(p)) return nullptr;
  // The rows of the area above its first shown row are hidden: the nearest one above notes it
  // (rows hidden when the area was merged may lie between, noting nothing of it).
  for (const TGridItem* above = HiddenRowOf(RealRowIndex(BRow) - 1); above != nullptr;
       above = HiddenRowOf(above->Idx() - 1)) {
    if (above->Areas() == nullptr) continue;
    for (const TAreaNote& n : *above->Areas()) {
      if (n.Kept != p || n.Col != BCol) continue;
      const int top = above->Idx() - n.Offset;
      // Still what is shown of the area: nobody split or merged it since.
      const int shown = DisplRowIndex(top + n.Height) - DisplRowIndex(top);
      if (std::max(0, p->CellSpanX()) != n.SpanX || std::max(0, p->CellSpanY()) != shown - 1) return nullptr;
      return HiddenRowOf(top);
    }
  }
  return nullptr;
}

bool DEreDuzeroVaro::ReadAreaTextAside(int BCol, int BRow, String& Text) {
  const TGridItem* base = AreaBaseAside(BCol, BRow);
  if (base == nullptr) return false;
  Text = base->Text(BCol);
  return true;
}

int DEreDuzeroVaro::AreaRowAside(int BCol, int BRow) {
  const TGridItem* base = AreaTextsAside() ? AreaBaseAside(BCol, BRow) : nullptr;
  return base != nullptr ? base->Idx() : -1;
}

bool DEreDuzeroVaro::WriteAreaTextAside(int BCol, int BRow, const String& Text) {
  TGridItem* base = AreaBaseAside(BCol, BRow);
  if (base == nullptr) return false;
  SetHiddenCell(*base, BCol, Text, base->Object(BCol));
  return true;
}

TCellProperties* DEreDuzeroVaro::AreaRecordAside(int BCol, int BRow) {
  if (!AreaTextsAside()) return nullptr;
  const TGridItem* base = AreaBaseAside(BCol, BRow);
  return base != nullptr ? dynamic_cast<TCellProperties*>(base->Object(BCol)) : nullptr;
}

TCellProperties* DEreDuzeroVaro::ShownRecord(int ACol, int ARow, bool Make) {
  if (TCellProperties* area = AreaRecordAside(ACol, ARow)) return area;
  return Make || HasCellProperties(ACol, ARow) ? CellProperties(ACol, ARow) : nullptr;
}

void DEreDuzeroVaro::MoveHiddenAreaNotes(int From, int Delta) {
  const int gone = Delta < 0 ? From - Delta : From;  // first column past the removed ones
  for (TGridItem& h : HiddenRows()) {
    std::vector<TAreaNote>* notes = h.Areas();
    if (notes == nullptr) continue;
    std::erase_if(*notes, [&](const TAreaNote& n) { return n.Col < gone && n.Col + n.SpanX >= From; });
    for (TAreaNote& n : *notes)
      if (n.Col >= gone) n.Col += Delta;
  }
}

void DEreDuzeroVaro::RejoinRowMerges(const std::vector<int>& Shown, const std::vector<int>& Reals,
                                     const std::vector<const std::vector<TAreaNote>*>& Notes) {
  // The rows shown again, by the area they left (its base column, extra columns, size and real
  // top): every note once, sorted by that key (they mostly come sorted), so that each area's
  // rows lie together in the order they came, without a node or a list made per area.
  struct TBack {
    TAreaNote Area;
    int Top;     // the area's real top
    int Row;     // the display row back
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
  auto record = [this](int ACol, int ARow) { return dynamic_cast<TCellProperties*>(GridObjects(ACol, ARow)); };
  auto unmerged = [&](int ACol, int ARow) {
    TCellProperties* p = record(ACol, ARow);
    return p == nullptr || (p->IsBaseCell() && p->CellSpanX() <= 0 && p->CellSpanY() <= 0);
  };
  std::map<int, std::set<TObject*, std::less<>>> hiddenRecords;
  std::vector<int> kept;
  for (const TGroup& grp : groups) {
    const TAreaNote& area = back[grp.First].Area;
    const int col = area.Col, spanX = area.SpanX, top = back[grp.First].Top;
    const auto rowsBegin = back.begin() + static_cast<std::ptrdiff_t>(grp.First);
    const auto rowsEnd = back.begin() + static_cast<std::ptrdiff_t>(grp.End);
    auto isBack = [&](int r) { return std::any_of(rowsBegin, rowsEnd, [r](const TBack& B) { return B.Row == r; }); };
    if (top < 0 || col + spanX >= AllColCount() || area.Kept == nullptr) continue;
    const int first = DisplRowIndex(top), end = DisplRowIndex(std::min(top + area.Height, TotalRowCount()));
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
      for (auto b = rowsBegin; b != rowsEnd; ++b) ours |= GridObjects(col, b->Row) == area.Kept;
      if (!ours) {
        // The records in the hidden rows' cells of this column, gathered once (the hidden
        // rows do not change here).
        auto [held, fresh] = hiddenRecords.try_emplace(col);
        if (fresh)
          for (const TGridItem& h : HiddenRows())
            if (TObject* o = h.Object(col)) held->second.insert(o);
        ours = held->second.contains(area.Kept);
      }
      if (!ours) continue;
    } else if (GridObjects(col, kept.front()) != area.Kept) {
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
    if (!kept.empty()) TBaseGrid::SplitCells(col, kept.front());
    if (end - first > 1 || spanX > 0) MergeCells(col, first, spanX + 1, end - first);
    // Rows of the area still hidden know its shown rows by their first cell from now on (the
    // record joins those the notes name only where one does).
    TObject* now = GridObjects(col, first);
    if (now == nullptr) now = CellProperties(col, first);
    if (now == area.Kept) continue;
    bool renamed = false;
    for (TGridItem& h : HiddenRows())
      if (std::vector<TAreaNote>* notes = h.Areas())
        for (TAreaNote& n : *notes)
          if (n.Kept == area.Kept && n.Col == col && n.SpanX == spanX) {
            n.Kept = now;
            renamed = true;
          }
    if (renamed) FAreaNoteRecords.insert(now);
  }
}

void DEreDuzeroVaro::CutMergesAround(const std::vector<int>& Gaps, const TGridItems& Back) {
  const int cols = AllColCount();
  std::vector<TPoint> bases;
  for (size_t i = Gaps.size(); i-- > 0;) {
    const int g = Gaps[i];
    if (g <= 0 || g >= RowCount() || (i + 1 < Gaps.size() && Gaps[i + 1] == g)) continue;
    // The areas merged across the place: their cells in row g lie below their base. Only the
    // records the row holds are looked at, as many rows may come back.
    const TCellRow* row = StoredRow(g);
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
      TObject* kept = GridObjects(b.X, b.Y);
      bool rejoins = true;
      for (size_t j = i + 1; j-- > 0 && Gaps[j] == g && rejoins;) {
        bool notes = false;
        if (const std::vector<TAreaNote>* n = Back[j].Areas())
          notes = std::any_of(n->begin(), n->end(), [&](const TAreaNote& A) { return A.Col == b.X && A.Kept == kept; });
        rejoins = notes;
      }
      if (rejoins) continue;
      const TPoint span = CellSpan(b.X, b.Y);
      const int above = g - b.Y, below = b.Y + span.Y + 1 - g;
      TBaseGrid::SplitCells(b.X, b.Y);
      if (above > 1 || span.X > 0) MergeCells(b.X, b.Y, span.X + 1, above);
      if (below > 1 || span.X > 0) MergeCells(b.X, g, span.X + 1, below);
    }
  }
}

void DEreDuzeroVaro::CutNotedAreasAround(const std::vector<int>& Reals, TGridItems& Back) {
  if (FAreaNoteRecords.empty() || Back.empty()) return;
  // A row back cuts an area where it lies inside it and notes none of it. Where no row back
  // does (a filter's rows going back to theirs), the notes are not gathered by area: the areas'
  // spans alone (a note of an area forgotten since names none) are swept along the rows back.
  {
    struct TSpan {
      int Top, End, Col, SpanX;
      const TObject* Kept;
      auto Key() const { return std::tie(Top, End, Col, SpanX, Kept); }
    };
    std::vector<TSpan> spans;
    auto add = [&spans](int Real, const std::vector<TAreaNote>* Notes) {
      if (Notes == nullptr) return;
      for (const TAreaNote& n : *Notes)
        if (n.Kept != nullptr && n.Height > 1) spans.push_back({Real - n.Offset, Real - n.Offset + n.Height, n.Col, n.SpanX, n.Kept});
    };
    for (size_t i = 0; i < Back.size(); ++i) add(Reals[i], Back[i].Areas());
    const auto fromHidden = static_cast<std::ptrdiff_t>(spans.size());
    for (const TGridItem& h : HiddenRows()) add(h.Idx(), h.Areas());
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
    std::priority_queue<int, std::vector<int>, std::greater<>> around;
    size_t next = 0;
    bool cuts = false;
    for (size_t i = 0; i < Reals.size() && !cuts; ++i) {
      const int r = Reals[i];
      for (; next < spans.size() && spans[next].Top < r; ++next) around.push(spans[next].End);
      while (!around.empty() && around.top() <= r) around.pop();
      size_t own = 0;
      if (const std::vector<TAreaNote>* notes = Back[i].Areas())
        own = static_cast<size_t>(std::count_if(notes->begin(), notes->end(), [](const TAreaNote& N) {
          return N.Kept != nullptr && N.Offset > 0 && N.Offset < N.Height;
        }));
      cuts = around.size() > own;
    }
    if (!cuts) return;
  }
  // Each noted area (by its record, column, extra columns, top and height) with its notes and
  // the real rows holding them, hidden or back.
  struct TNoted {
    TAreaNote Area;
    int Top = 0;
    std::vector<std::pair<int, TAreaNote*>> Notes;
  };
  std::vector<TNoted> noted;
  std::map<std::tuple<std::uintptr_t, int, int, int, int>, size_t> place;
  auto gather = [&](int Real, std::vector<TAreaNote>* Notes) {
    if (Notes == nullptr) return;
    for (TAreaNote& n : *Notes) {
      if (n.Kept == nullptr) continue;
      const int top = Real - n.Offset;
      const auto key = std::make_tuple(reinterpret_cast<std::uintptr_t>(n.Kept), n.Col, n.SpanX, top, n.Height);
      const auto [it, fresh] = place.try_emplace(key, noted.size());
      if (fresh) noted.push_back(TNoted{n, top, {}});
      noted[it->second].Notes.emplace_back(Real, &n);
    }
  };
  for (size_t i = 0; i < Back.size(); ++i) gather(Reals[i], Back[i].Areas());
  for (TGridItem& h : HiddenRows()) gather(h.Idx(), h.Areas());
  // A cell's record by real column and real row, the rows back already in the cell store.
  auto record = [this](int ACol, int Real) { return GetGridObjectByRealRow(ACol, Real); };
  for (TNoted& a : noted) {
    const int col = a.Area.Col, end = a.Top + a.Area.Height;
    // The rows back inside it (Reals ascend); most of them, where any, are its own rows.
    const auto from = std::upper_bound(Reals.begin(), Reals.end(), a.Top);
    const auto to = std::lower_bound(from, Reals.end(), end);
    if (from == to) continue;
    std::set<int> noting;
    for (const auto& n : a.Notes) noting.insert(n.first);
    std::vector<int> cuts;
    for (auto r = from; r != to; ++r)
      if (!noting.contains(*r)) cuts.push_back(*r);
    if (cuts.empty()) continue;
    // The area's rows: those noting it and its shown rest (the rows in it shown before).
    std::vector<int> rows;
    bool restFound = false, restFits = true;
    for (int r = std::max(a.Top, 0); r < end && r < TotalRowCount(); ++r) {
      if (noting.contains(r)) {
        rows.push_back(r);
      } else if (!std::binary_search(Reals.begin(), Reals.end(), r) && !IsHiddenRow(r)) {
        if (!restFound) restFits = record(col, r) == a.Area.Kept;
        restFound = true;
        rows.push_back(r);
      }
    }
    // Not what it was noted as (nobody should have changed it unnoticed): left as it is.
    if (!restFits) continue;
    // The parts between the rows back that cut it, each an area of its own.
    std::vector<std::vector<int>> parts(1);
    size_t c = 0;
    for (int r : rows) {
      bool parted = false;
      while (c < cuts.size() && cuts[c] < r) parted = true, ++c;
      if (parted && !parts.back().empty()) parts.emplace_back();
      parts.back().push_back(r);
    }
    for (const std::vector<int>& part : parts) {
      if (part.empty()) continue;
      int firstShown = -1;
      for (int r : part)
        if (!noting.contains(r)) {
          firstShown = r;
          break;
        }
      // One cell left is no area; a part without its own record to be known by is split.
      TObject* kept = part.size() == 1 && a.Area.SpanX == 0 ? nullptr : record(col, firstShown >= 0 ? firstShown : part.front());
      if (kept != nullptr) FAreaNoteRecords.insert(kept);
      for (const auto& [real, note] : a.Notes) {
        if (real < part.front() || real > part.back()) continue;
        note->Offset = real - part.front();
        note->Height = part.back() - part.front() + 1;
        note->Kept = kept;
      }
    }
  }
}

void DEreDuzeroVaro::CutAreasBackInPart(const std::vector<int>& Shown) {
  // With every row back, an area may still be cut by a row shown while it was hidden. A grid
  // that never held a merged area has none to cut.
  if (!HasCellProps() || !MergesHeld()) return;
  const int cols = AllColCount();
  // A cell's record by real column and real row, shown or hidden (one search of the store).
  auto record = [&](int ACol, int Real) -> TCellProperties* {
    if (ACol < 0 || Real < 0 || ACol >= cols) return nullptr;
    const size_t at = static_cast<size_t>(HiddenLowerBound(Real));
    if (at < FGridItems.size() && FGridItems[at].Idx() == Real) {
      const TGridItem& h = FGridItems[at];
      return ACol < h.Width() ? dynamic_cast<TCellProperties*>(h.Object(ACol)) : nullptr;
    }
    const int d = Real - static_cast<int>(at);
    return d < RowCount() ? dynamic_cast<TCellProperties*>(GridObjects(ACol, d)) : nullptr;
  };
  const int hidden = NumHiddenRows();  // the store does not change until the areas are cut below
  // The real rows of the rows back, each Shown's at its place, in one walk along the store
  // where they ascend (as they come).
  std::vector<int> shownReal(Shown.size());
  if (std::adjacent_find(Shown.begin(), Shown.end(), std::greater_equal<>()) == Shown.end()) {
    // Store row lo lies before display row d exactly when its real row less lo is d or less.
    for (size_t i = 0, lo = 0; i < Shown.size(); ++i) {
      while (lo < static_cast<size_t>(hidden) && FGridItems[lo].Idx() - static_cast<int>(lo) <= Shown[i]) ++lo;
      shownReal[i] = Shown[i] + static_cast<int>(lo);
    }
  } else {
    for (size_t i = 0; i < Shown.size(); ++i) shownReal[i] = RealRowIndex(Shown[i]);
  }
  // An area merged while rows between its rows were hidden skips them, and so it does a row
  // of them shown while the area was hidden (it is cut around below).
  std::vector<int> back(shownReal);  // ascending
  if (!std::is_sorted(back.begin(), back.end())) std::sort(back.begin(), back.end());
  back.erase(std::unique(back.begin(), back.end()), back.end());
  std::vector<int> cutting;  // ascending
  // A row back is shown: between an area's rows lie the rows not back, and those back that cut.
  auto between = [&](int Real) {
    return !std::binary_search(back.begin(), back.end(), Real) || std::binary_search(cutting.begin(), cutting.end(), Real);
  };
  auto member = [&](int BCol, int Real, int From, int To) { return AreaMemberRow(record, between, BCol, Real, From, To, AllRowCount()); };
  // The bases, by real row, of the areas over several rows that the rows back lie in (sorted
  // and made distinct once gathered).
  std::vector<std::pair<int, int>> bases;
  // A row back between the rows of an area all of whose rows are hidden cuts it at once: the
  // area's first row below it (past rows hidden when it was merged) names it. The store is
  // walked alongside the rows back (ascending): at is the place of the first row below each.
  for (size_t i = 0, at = 0; i < back.size(); ++i) {
    const int real = back[i];
    while (at < static_cast<size_t>(hidden) && FGridItems[at].Idx() < real) ++at;
    if (at == 0 || FGridItems[at - 1].Idx() != real - 1) continue;
    if (at == static_cast<size_t>(hidden) || FGridItems[at].Idx() != real + 1) continue;
    cutting.push_back(real);
    bool found = false, merged = false;
    // The hidden rows below it, one after another, up to the first that holds a merged cell.
    for (size_t k = at; k < static_cast<size_t>(hidden) && !merged; ++k) {
      const TGridItem* h = &FGridItems[k];
      if (h->Idx() != real + 1 + static_cast<int>(k - at)) break;
      ForEachRowObject(h->Cells(), 0, std::min(cols, h->Width()) - 1, [&](int c, TObject* Obj) {
        const auto* p = dynamic_cast<const TCellProperties*>(Obj);
        if (p == nullptr || (p->IsBaseCell() && p->CellSpanY() <= 0) || p->CellSpanY() < 0) return;
        merged = true;
        if (p->IsBaseCell() || p->CellSpanY() == 0) return;
        const int bcol = c - std::max(0, p->CellSpanX());
        if (const int top = member(bcol, h->Idx(), p->CellSpanY(), 0); top >= 0 && top < real) {
          bases.emplace_back(bcol, top);
          found = true;
        }
      });
    }
    if (!found) cutting.pop_back();
  }
  for (size_t i = 0; i < Shown.size(); ++i) {
    const int r = Shown[i];
    const TCellRow* row = r < RowCount() ? StoredRow(r) : nullptr;
    if (row == nullptr) continue;
    const int real = shownReal[i];
    ForEachRowObject(*row, 0, cols - 1, [&](int c, TObject* Obj) {
      const auto* p = dynamic_cast<const TCellProperties*>(Obj);
      if (p == nullptr) return;
      if (p->IsBaseCell()) {
        if (p->CellSpanY() > 0) bases.emplace_back(c, real);
      } else if (p->CellSpanY() >= 0) {
        const int bcol = c - std::max(0, p->CellSpanX());
        const int top = p->CellSpanY() > 0 ? member(bcol, real, p->CellSpanY(), 0) : real;
        if (top >= 0) bases.emplace_back(bcol, top);
      }
    });
  }
  if (!std::is_sorted(bases.begin(), bases.end())) std::sort(bases.begin(), bases.end());
  bases.erase(std::unique(bases.begin(), bases.end()), bases.end());
  std::vector<int> members, shown, shownRun;
  std::vector<std::pair<size_t, size_t>> runs;  // [first, end) in members
  for (const std::pair<int, int>& base : bases) {
    const int col = base.first, top = base.second;  // plain names, so that lambdas may take them
    TCellProperties* b = record(col, top);
    if (b == nullptr || !b->IsBaseCell() || b->CellSpanY() <= 0) continue;
    const int spanX = std::max(0, b->CellSpanX()), height = b->CellSpanY() + 1;
    if (col + spanX >= cols) continue;
    // Only an area whole in its rows, some shown and some hidden, is cut here; others are
    // split below.
    members.assign(1, top);
    shown.clear();
    bool whole = true;
    for (int y = 0; y < height && whole; ++y) {
      if (y > 0) {
        const int next = member(col, members.back(), y - 1, y);
        if (!(whole = next >= 0)) break;
        members.push_back(next);
      }
      const int real = members.back();
      if (!IsHiddenRow(real)) shown.push_back(real);
      for (int x = 0; x <= spanX && whole; ++x) {
        if (x == 0 && y == 0) continue;
        const TCellProperties* c = record(col + x, real);
        whole = c != nullptr && !c->IsBaseCell() && c->CellSpanX() == x && c->CellSpanY() == y;
      }
    }
    if (!whole) continue;
    // Every cell of the area's rows a cell of its own, keeping its text and record.
    auto unmerge = [&] {
      for (int real : members)
        for (int x = 0; x <= spanX; ++x) record(col + x, real)->Unmerge();
    };
    // A row between its rows shown while the area was hidden cuts it around, as a row shown
    // into a shown area does: each run of its rows that no shown row parts (rows hidden when it
    // was merged still lie between them) goes on as an area of its own, every cell keeping its
    // text. A run back whole is merged; one back in part is cut as below, its shown rows
    // showing it and its hidden rows noting it; one still hidden is noted by its first row.
    auto shownBetween = [this](int Above, int Below) {
      for (int real = Above + 1; real < Below; ++real)
        if (!IsHiddenRow(real)) return true;
      return false;
    };
    runs.clear();
    for (size_t i = 0; i < members.size();) {
      size_t j = i + 1;
      while (j < members.size() && !shownBetween(members[j - 1], members[j])) ++j;
      runs.emplace_back(i, j);
      i = j;
    }
    if (runs.size() == 1 && (shown.empty() || static_cast<int>(shown.size()) == height)) continue;
    unmerge();
    for (const auto& [first, end] : runs) {
      const int count = static_cast<int>(end - first), runTop = members[first];
      shownRun.clear();
      for (size_t k = first; k < end; ++k)
        if (!IsHiddenRow(members[k])) shownRun.push_back(members[k]);
      if (count == 1 && spanX == 0) continue;
      const int showing = static_cast<int>(shownRun.size());
      if (showing < count) {
        // The notes count the rows between too, as a hide that cuts an area does.
        const int extent = members[end - 1] - runTop + 1;
        TObject* kept = record(col, shownRun.empty() ? runTop : shownRun.front());
        for (size_t k = first; k < end; ++k)
          if (TGridItem* h = HiddenRowOf(members[k])) h->AddArea(TAreaNote{col, spanX, members[k] - runTop, extent, kept});
        FAreaNoteRecords.insert(kept);
        SetAreaTextsAside(true);
      }
      if (showing > 1 || (showing == 1 && spanX > 0)) MergeCells(col, DisplRowIndex(shownRun.front()), spanX + 1, showing);
    }
  }
}

void DEreDuzeroVaro::SplitPartialRowMerges(const std::vector<int>& Shown) {
  if (!HasCellProps() || !MergesHeld()) return;
  const int cols = AllColCount();
  auto record = [this, cols](int ACol, int ARow) -> TCellProperties* {
    if (ACol < 0 || ARow < 0 || ACol >= cols || ARow >= RowCount()) return nullptr;
    return dynamic_cast<TCellProperties*>(GridObjects(ACol, ARow));
  };
  auto member = [](int, int ARow, int From, int To) { return ARow + To - From; };
  // Only the records a row holds are looked at, not each of its cells.
  SplitBrokenAreas(Shown, record, member, [this, cols](int ARow, const auto& Visit) {
    const TCellRow* row = ARow < RowCount() ? StoredRow(ARow) : nullptr;
    if (row == nullptr) return;
    ForEachRowObject(*row, 0, cols - 1, [&](int c, TObject* Obj) {
      if (auto* p = dynamic_cast<TCellProperties*>(Obj)) Visit(c, p);
    });
  });
}

void DEreDuzeroVaro::SplitBrokenHiddenAreas() {
  if (!MergesHeld() || FGridItems.empty()) return;
  std::vector<int> reals;
  reals.reserve(FGridItems.size());
  for (const TGridItem& h : FGridItems) reals.push_back(h.Idx());
  // An area of hidden rows lies wholly in hidden rows (one cut by hiding was split then).
  auto record = [this](int ACol, int ARow) { return HiddenCellRecord(ACol, ARow); };
  auto member = [this](int BCol, int ARow, int From, int To) { return HiddenAreaMemberRow(BCol, ARow, From, To); };
  SplitBrokenAreas(reals, record, member, [this](int ARow, const auto& Visit) {
    const TGridItem* h = ARow < 0 ? nullptr : HiddenRowOf(ARow);
    if (h == nullptr) return;
    ForEachRowObject(h->Cells(), 0, h->Width() - 1, [&](int c, TObject* Obj) {
      if (auto* p = dynamic_cast<TCellProperties*>(Obj)) Visit(c, p);
    });
  });
}

TCellProperties* DEreDuzeroVaro::HiddenCellRecord(int ACol, int Real) {
  const TGridItem* h = ACol < 0 || Real < 0 ? nullptr : HiddenRowOf(Real);
  return h != nullptr && ACol < h->Width() ? dynamic_cast<TCellProperties*>(h->Object(ACol)) : nullptr;
}

int DEreDuzeroVaro::HiddenAreaMemberRow(int BCol, int Real, int From, int To) {
  // An area merged while rows between its rows were hidden skips them (all are hidden here).
  return AreaMemberRow([this](int ACol, int ARow) { return HiddenCellRecord(ACol, ARow); },
                       [this](int ARow) { return HiddenRowOf(ARow) != nullptr; }, BCol, Real, From, To, AllRowCount());
}

void DEreDuzeroVaro::HideRows(int FromRow, int ToRow) { HideRealRows(FromRow, ToRow, HiddenByHand); }

void DEreDuzeroVaro::HideRealRows(int FromRow, int ToRow, int Level) {
  FromRow = std::max(FromRow, 0);
  ToRow = std::min(ToRow, TotalRowCount() - 1);
  if (FromRow > ToRow) return;
  // The shown rows of the range, as display rows.
  std::vector<int> rows;
  int pos = HiddenLowerBound(FromRow);
  const int hidden = NumHiddenRows();
  for (int r = FromRow; r <= ToRow; ++r) {
    if (pos < hidden && FGridItems[static_cast<size_t>(pos)].Idx() == r) ++pos;
    else rows.push_back(r - pos);
  }
  HideDisplRows(rows, Level);
}

void DEreDuzeroVaro::HideRowsEx(int FromRow, int ToRow) {
  if (FromRow < 0 || FromRow > ToRow || IsHiddenRow(FromRow)) return;
  const int D = DisplRowIndex(FromRow);
  if (D >= RowCount()) return;
  // The display rows from FromRow's on, as many as the range is long; the heights are kept
  // too, so that a row shown again is not restored at height 0.
  const int count = std::min(ToRow - FromRow + 1, RowCount() - D);
  std::vector<int> rows(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) rows[static_cast<size_t>(i)] = D + i;
  HideDisplRows(rows, HiddenByHand);
}

void DEreDuzeroVaro::HideRowList(TIntList* RowList) {
  if (RowList == nullptr) return;
  // Only ascending display rows inside the grid count.
  std::vector<int> rows;
  for (int i = 0; i < RowList->Count(); ++i) {
    int r = RowList->Items(i);
    if (r >= 0 && r < RowCount() && (rows.empty() || r > rows.back())) rows.push_back(r);
  }
  if (rows.empty() || static_cast<int>(rows.size()) >= RowCount()) return;
  HideDisplRows(rows, FFilterLevel);
  ++FFilterLevel;
}

// ===========================================================================
// Rows: showing

void DEreDuzeroVaro::ShowItems(const std::vector<int>& Positions) {
  if (Positions.empty()) return;
  EndEditBeforeCellsMove();
  // Each row's display row: its real index less the rows staying hidden below it.
  std::vector<int> target;
  target.reserve(Positions.size());
  int kept = 0;
  size_t j = 0;
  for (int i = 0; j < Positions.size(); ++i) {
    if (Positions[j] == i) {
      target.push_back(FGridItems[static_cast<size_t>(i)].Idx() - kept);
      ++j;
    } else {
      ++kept;
    }
  }
  std::vector<int> reals;
  reals.reserve(Positions.size());
  for (int p : Positions) reals.push_back(FGridItems[static_cast<size_t>(p)].Idx());
  // The disjunct cell marks follow their rows; those the rows kept while hidden come back.
  const std::vector<TGridCoord> marks = CellMarksByRealRow(Positions);
  TGridItems& rows = FHiddenPassing;
  TScopeGuard passed([this] { FHiddenPassing.clear(); });
  TakeHiddenRows(Positions, rows);
  const int n = RowCount(), k = static_cast<int>(rows.size());
  // Indexes beyond the grid (rows taken away meanwhile) go to the end, in order.
  for (int i = k - 1; i >= 0; --i) {
    const int limit = i == k - 1 ? n + k - 1 : target[static_cast<size_t>(i) + 1] - 1;
    target[static_cast<size_t>(i)] = std::min(target[static_cast<size_t>(i)], limit);
  }
  for (int i = 0; i < k; ++i)
    target[static_cast<size_t>(i)] = std::max(target[static_cast<size_t>(i)], i == 0 ? 0 : target[static_cast<size_t>(i) - 1] + 1);
  // A row the user did not merge never comes back inside an area.
  if (MergesHeld()) {
    std::vector<int> gaps(target.size());
    for (size_t i = 0; i < target.size(); ++i) gaps[i] = target[i] - static_cast<int>(i);
    CutMergesAround(gaps, rows);
  }
  // A row's cells go back whole into an empty display row, with its height and controls.
  auto restore = [this](TGridItem& Row, int DisplRow) {
    if (FNumCellControls > 0) ShowCellControls(Row.Cells().Objects, true);
    PutRowCells(DisplRow, std::move(Row.Cells()));
    SetRowHeights(DisplRow, Row.Height());
  };
  // The areas merged over several rows that the rows left take them back.
  auto rejoin = [&] {
    CutNotedAreasAround(reals, rows);
    std::vector<const std::vector<TAreaNote>*> notes(rows.size());
    bool any = false;
    for (size_t i = 0; i < rows.size(); ++i) any |= (notes[i] = rows[i].Areas()) != nullptr;
    if (any) RejoinRowMerges(target, reals, notes);
    CutAreasBackInPart(target);
    SplitPartialRowMerges(target);
    CheckMergedAreas();
  };
  const std::vector<std::pair<int, int>> runs = Runs(target);
  if (BlocksPay(runs, n + k)) {
    // Each run goes back as one block at its place, the lowest first.
    size_t i = 0;
    for (const auto& [first, length] : runs) {
      InsertRowsAt(first, length);
      for (int m = 0; m < length; ++m, ++i) restore(rows[i], first + m);
    }
    rejoin();
    PlaceCellMarks(marks);
    return;
  }
  // The rows go below the others, then every row from the first target on takes its place.
  InsertRowsAt(n, k);
  for (int i = 0; i < k; ++i) restore(rows[static_cast<size_t>(i)], n + i);
  const int first = target.front();
  std::vector<int> order;
  order.reserve(static_cast<size_t>(n + k - first));
  int src = first;
  size_t t = 0;
  for (int p = first; p < n + k; ++p) {
    if (t < target.size() && target[t] == p) order.push_back(n + static_cast<int>(t++));
    else order.push_back(src++);
  }
  PermuteRows(first, order);
  rejoin();
  PlaceCellMarks(marks);
}

std::vector<TGridCoord> DEreDuzeroVaro::CellMarksByRealRow(const std::vector<int>& Showing) {
  std::vector<TGridCoord> marks;
  if (FDisjunctCells.empty() && !FHiddenCellMarks) return marks;
  marks.reserve(FDisjunctCells.size());
  for (const TGridCoord& c : FDisjunctCells) marks.push_back(TGridCoord{c.X, RealRowIndex(c.Y)});
  for (int p : Showing) {
    TGridItem& row = FGridItems[static_cast<size_t>(p)];
    if (const std::vector<int>* cols = row.Marks()) {
      for (int c : *cols) marks.push_back(TGridCoord{c, row.Idx()});
      row.ClearMarks();
    }
  }
  return marks;
}

void DEreDuzeroVaro::PlaceCellMarks(const std::vector<TGridCoord>& Marks) {
  if (Marks.empty()) return;
  FDisjunctCells.clear();
  for (const TGridCoord& c : Marks) {
    if (TGridItem* row = HiddenRowOf(c.Y)) {
      row->AddMark(c.X);
      FHiddenCellMarks = true;
    } else {
      FDisjunctCells.push_back(TGridCoord{c.X, DisplRowIndex(c.Y)});
    }
  }
}

void DEreDuzeroVaro::ClearCellMarks() {
  FDisjunctCells.clear();
  if (!FHiddenCellMarks) return;
  for (TGridItem& h : HiddenRows()) h.ClearMarks();
  FHiddenCellMarks = false;
}

void DEreDuzeroVaro::UnHideRow(int Rowindex) {
  UnHideRows(Rowindex, Rowindex);
}

void DEreDuzeroVaro::UnHideRows(int FromRow, int ToRow) {
  // Every hidden row of the range comes back, whether or not its first row is one of them.
  std::vector<int> positions;
  for (int i = HiddenLowerBound(FromRow); i < NumHiddenRows() && FGridItems[static_cast<size_t>(i)].Idx() <= ToRow; ++i)
    positions.push_back(i);
  if (positions.empty()) return;
  const bool modified = FShowModified->Enabled();
  FShowModified->SetEnabled(false);
  TScopeGuard restore([this, modified] { FShowModified->SetEnabled(modified); });
  ShowItems(positions);
  RowsChanged();
}

void DEreDuzeroVaro::UnHideFoldedRows(int FromRow, int ToRow) {
  std::vector<int> positions;
  for (int i = HiddenLowerBound(FromRow); i < NumHiddenRows() && FGridItems[static_cast<size_t>(i)].Idx() <= ToRow; ++i)
    if (FGridItems[static_cast<size_t>(i)].Folded()) positions.push_back(i);
  if (positions.empty()) return;
  const bool modified = FShowModified->Enabled();
  FShowModified->SetEnabled(false);
  TScopeGuard restore([this, modified] { FShowModified->SetEnabled(modified); });
  ShowItems(positions);
  RowsChanged();
}

void DEreDuzeroVaro::UnHideRowsAll() {
  if (NumHiddenRows() == 0) return;
  const bool modified = FShowModified->Enabled();
  FShowModified->SetEnabled(false);
  TScopeGuard restore([this, modified] { FShowModified->SetEnabled(modified); });
  std::vector<int> positions(FGridItems.size());
  for (size_t i = 0; i < positions.size(); ++i) positions[i] = static_cast<int>(i);
  ShowItems(positions);
  RowsChanged();
}

void DEreDuzeroVaro::UnHideRowList() {
  // The last level's rows; with one level left, every row a filter hid. Rows hidden by hand
  // or under a contracted node stay hidden.
  const int level = FFilterLevel - 1;
  std::vector<int> positions;
  for (size_t i = 0; i < FGridItems.size(); ++i)
    if (FGridItems[i].Filtered() && (FFilterLevel < 2 || FGridItems[i].Level() == level))
      positions.push_back(static_cast<int>(i));
  ShowItems(positions);
  RowsChanged();
}

void DEreDuzeroVaro::RowsChanged() {
  NoteHeaderRows();
  SetNormalRowCount(RowCount());
  if (FGridItems.empty()) {
    FAreaNoteRecords.clear();  // no note is left to name them
    SetAreaTextsAside(false);
  }
  Invalidate();
  // Rows hidden or shown move the cell controls below them.
  CellControlsUpdate(false);
}

// ===========================================================================
// Moving columns and rows

namespace {
// Where index I stands once the row or column at From has moved to To.
int MovedIndex(int I, int From, int To) {
  if (I == From) return To;
  if (To < From && I >= To && I < From) return I + 1;
  if (To > From && I > From && I <= To) return I - 1;
  return I;
}
}  // namespace

void DEreDuzeroVaro::MoveColumn(int FromIndex, int ToIndex) {
  EndEditBeforeCellsMove();
  if (FColumnOrder->Count() == 0) SetColumnOrder();
  // The real columns of the move, read before it moves the hidden columns' flags too.
  const int from = RealColIndex(FromIndex), to = RealColIndex(ToIndex);
  TCustomGrid::MoveColumn(FromIndex, ToIndex);
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControlItem* item = FControlList->Control(i);
    item->SetX(MovedIndex(item->X(), FromIndex, ToIndex));
  }
  for (TGridCoord& c : FDisjunctCells) c.X = MovedIndex(c.X, FromIndex, ToIndex);
  // The hidden rows' notes follow their areas' columns; an area the move tore apart (its
  // columns no longer side by side) is forgotten.
  for (TGridItem& h : HiddenRows()) {
    std::vector<TAreaNote>* notes = h.Areas();
    if (notes == nullptr) continue;
    std::erase_if(*notes, [&](TAreaNote& n) {
      const int first = MovedIndex(n.Col, from, to);
      for (int c = 1; c <= n.SpanX; ++c)
        if (MovedIndex(n.Col + c, from, to) != first + c) return true;
      n.Col = first;
      return false;
    });
  }
  CellControlsUpdate(false);
}

void DEreDuzeroVaro::MoveRow(int FromIndex, int ToIndex) {
  EndEditBeforeCellsMove();
  if (RealRowsFollowed())
    RealRowsMoved([&](int R) { return IsHiddenRow(R) ? R : RealRowIndex(MovedIndex(DisplRowIndex(R), FromIndex, ToIndex)); });
  TCustomGrid::MoveRow(FromIndex, ToIndex);
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControlItem* item = FControlList->Control(i);
    item->SetY(MovedIndex(item->Y(), FromIndex, ToIndex));
  }
  for (TGridCoord& c : FDisjunctCells) c.Y = MovedIndex(c.Y, FromIndex, ToIndex);
  CellControlsUpdate(false);
}

// ===========================================================================
// Scrolling, selection and the current row

void DEreDuzeroVaro::ScrollInView(int ColIndex, int RowIndex) {
  if (ColIndex < 0 || RowIndex < 0 || ColIndex >= ColCount() || RowIndex >= RowCount()) return;
  int left = LeftCol(), top = TopRow();
  const int visCols = VisibleColCount(), visRows = VisibleRowCount();
  if (ColIndex < LeftCol() || ColIndex > LeftCol() + visCols - 1) {
    if (ColIndex >= FixedCols()) SetCol(ColIndex);
    left = std::max(ColIndex - visCols / 2, FixedCols());
  }
  if (RowIndex < TopRow() || RowIndex > TopRow() + visRows - 1) {
    if (RowIndex >= TCustomGrid::FixedRows()) TCustomGrid::SetRow(RowIndex);
    top = std::max(RowIndex - visRows / 2, TCustomGrid::FixedRows());
  }
  left = std::min(left, ColCount() - visCols + 1);
  if (visCols < ColCount() - FixedCols()) SetLeftCol(std::max(left, FixedCols()));
  top = std::min(top, RowCount() - visRows + 1);
  if (visRows < RowCount() - TCustomGrid::FixedRows()) TCustomGrid::SetTopRow(std::max(top, TCustomGrid::FixedRows()));
}

void DEreDuzeroVaro::HideSelection() {
  FOldSelection = Selection();
  SetSelection(TGridRect{ColCount(), RowCount(), ColCount(), RowCount()});
  FSelectionHidden = true;
}

void DEreDuzeroVaro::UnHideSelection() {
  FSelectionHidden = false;
  if (FOldSelection.Top < RowCount() && FOldSelection.Left < ColCount()) {
    SetSelection(FOldSelection);
    return;
  }
  const int fr = TCustomGrid::FixedRows(), fc = FixedCols();
  const int r = FFixedRowAlways && fr >= RowCount() ? 0 : fr;
  const int c = FFixedColAlways && fc >= ColCount() ? 0 : fc;
  SetSelection(TGridRect{c, r, c, r});
}

void DEreDuzeroVaro::SetRow(int Value) {
  if (Col() < 0 || Col() >= ColCount()) MoveColRow(FixedCols(), Value, true, true);
  // A covered cell of a merged area is never current: its base cell becomes current instead.
  const TPoint to = Value >= 0 && Value < RowCount() ? CurrentCellFor(Col(), Value) : TPoint(Col(), Value);
  if (to.X != Col()) MoveColRow(to.X, to.Y, true, true);
  else TCustomGrid::SetRow(to.Y);
  if (to.Y != FLastReportedRow && OnRowUpdate) {
    OnRowUpdate(this, FLastReportedRow, to.Y);
    FLastReportedRow = to.Y;
  }
  TStringGrid* sync = FSyncGrid->Grid();
  if (sync != nullptr && FSyncGrid->SelectionRow() && Value >= sync->FixedRows() && Value < sync->RowCount())
    sync->SetRow(Value);
}

void DEreDuzeroVaro::SetCol(int Value) {
  const TPoint to = Value >= 0 && Value < ColCount() && Row() >= 0 && Row() < RowCount() ? CurrentCellFor(Value, Row())
                                                                                         : TPoint(Value, Row());
  if (to.Y != Row()) MoveColRow(to.X, to.Y, true, true);
  else TCustomGrid::SetCol(to.X);
  TStringGrid* sync = FSyncGrid->Grid();
  if (sync != nullptr && FSyncGrid->SelectionColumn() && Col() >= sync->FixedCols() && Col() < sync->ColCount())
    sync->SetCol(Col());
}

void DEreDuzeroVaro::SetTopRow(int Value) {
  if (Value >= TCustomGrid::FixedRows() && Value <= RowCount() - 1) TCustomGrid::SetTopRow(Value);
}

void DEreDuzeroVaro::FocusCell(int ACol, int ARow) {
  const bool inGrid = ACol >= 0 && ACol < ColCount() && ARow >= 0 && ARow < RowCount();
  const TPoint to = inGrid ? CurrentCellFor(ACol, ARow) : TPoint(ACol, ARow);
  SetSelection(TGridRect{to.X, to.Y, to.X, to.Y});
}

TGridRect DEreDuzeroVaro::UsedCells() {
  TGridRect r{ColCount(), RowCount(), -1, -1};
  for (int row = 0; row < RowCount(); ++row)
    for (int col = 0; col < ColCount(); ++col) {
      if (Cells(col, row).empty()) continue;
      r.Left = std::min(r.Left, col);
      r.Top = std::min(r.Top, row);
      r.Right = std::max(r.Right, col);
      r.Bottom = std::max(r.Bottom, row);
    }
  return r.Right < 0 ? TGridRect{} : r;
}

void DEreDuzeroVaro::ScreenToCell(TPoint pt, int& ACol, int& ARow) {
  TPoint p = ScreenToClient(pt);
  MouseToCell(p.X, p.Y, ACol, ARow);
}

bool DEreDuzeroVaro::IsOnSizingBorder(int X, int Y) {
  int c = -1, r = -1;
  MouseToCell(X, Y, c, r);
  if (c < 0 || r < 0) return false;
  TRect rc = TCustomGrid::CellRect(c, r);
  const TGridOptions opts = Options();
  if (r <= TCustomGrid::FixedRows() && opts.Contains(goColSizing) && (X - rc.Left < 4 || rc.Right - X < 4)) return true;
  return c <= FixedCols() && opts.Contains(goRowSizing) && (Y - rc.Top < 4 || rc.Bottom - Y < 4);
}
