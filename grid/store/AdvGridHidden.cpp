// DEreDuzeroVaro: hidden columns and rows, real and display indexes, column and row moves,
// scrolling a cell into view and hiding the selection. The areas merged over rows that leave or
// come back are cut and joined in AdvGridHiddenAreas.cpp.
//
// Hidden columns stay in the cell store at their real index; only the display leaves them out.
// Hidden rows are taken out of the display into the hidden-row store, kept in ascending real
// index. A hidden row's stored cells are moved out of the cell store whole and back (no cell
// is copied), and the display rows are moved in a few blocks (InsertRowsAt/DeleteRowsAt), by
// one permutation (PermuteRows), or closed up in the walk that fills the store, never shifted
// one at a time, so that hiding and showing many rows costs one pass over the grid.

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/store/AdvGridHiddenAreas_p.h"
#include "grid/store/AdvGridHiddenStore_p.h"
#include "grid/store/AdvGridUndoRedo.h"
#include "platform/rtl/Invariant.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Columns 0 to 511 can be hidden; FVisibleCol has one more flag that always stays set.
constexpr int MaxHideableCol = 511;

}  // namespace

// ===========================================================================
// Index mapping

TRealCol DEreDuzeroVaro::RealColIndex(TDisplCol ADispl) const {
  const int ACol = ADispl.Value();
  if (FNumHidden == 0 || ACol < 0) return TRealCol(ACol);
  // Every hidden column lies below the first column that cannot be hidden, so the display
  // columns from there on show the real columns FNumHidden further right.
  if (ACol > MaxHideableCol - FNumHidden) return TRealCol(ACol + FNumHidden);
  int shown = -1;
  for (int c = 0; c <= MaxHideableCol; ++c)
    if (FVisibleCol[c] && ++shown == ACol) return TRealCol(c);
  // The column lies past the hideable ones, where every column shows.
  return TRealCol(MaxHideableCol + (ACol - shown));
}

TDisplCol DEreDuzeroVaro::DisplColIndex(TRealCol AReal) const {
  const int ACol = AReal.Value();
  if (FNumHidden == 0 || ACol < 0) return TDisplCol(ACol);
  if (ACol > MaxHideableCol) return TDisplCol(ACol - FNumHidden);
  int hidden = 0;
  for (int c = 0; c < ACol; ++c)
    if (!FVisibleCol[c]) ++hidden;
  return TDisplCol(ACol - hidden);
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

TRealRow DEreDuzeroVaro::RealRowIndex(TDisplRow ADispl) {
  // Row i of the store (ascending real indexes h) lies before display row ARow exactly when
  // h - i <= ARow, and h - i never decreases along the store: the real row is ARow plus the
  // number of such rows.
  const int ARow = ADispl.Value();
  int lo = 0, hi = NumHiddenRows();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (FGridItems[static_cast<size_t>(mid)].Idx().Value() - mid <= ARow) lo = mid + 1;
    else hi = mid;
  }
  return TRealRow(ARow + lo);
}

TDisplRow DEreDuzeroVaro::DisplRowIndex(TRealRow AReal) {
  return TDisplRow(AReal.Value() - THiddenStore(*this).HiddenLowerBound(AReal));
}

bool DEreDuzeroVaro::IsHiddenColumn(int Colindex) const {
  if (Colindex < 0 || Colindex > MaxHideableCol) return false;
  return !FVisibleCol[Colindex];
}

// Rowindex: a real row.
bool DEreDuzeroVaro::IsHiddenRow(int Rowindex) { return HiddenRowOf(TRealRow(Rowindex)) != nullptr; }

DEreDuzeroVaro::TGridItem* DEreDuzeroVaro::HiddenRowOf(TRealRow RealRow) {
  const size_t i = static_cast<size_t>(THiddenStore(*this).HiddenLowerBound(RealRow));
  return i < FGridItems.size() && FGridItems[i].Idx() == RealRow ? &FGridItems[i] : nullptr;
}

bool DEreDuzeroVaro::IsHiddenRow(int Rowindex, std::unique_ptr<TIntList>& ListHidden) {
  if (!ListHidden) {
    ListHidden = std::make_unique<TIntList>(-1, -1);
    for (const TGridItem& h : FGridItems) ListHidden->Add(h.Idx().Value());
  }
  return ListHidden->HasValue(Rowindex);
}

// ===========================================================================
// Cells of hidden rows

void DEreDuzeroVaro::SetHiddenCell(TGridItem& Row, TRealCol ACol, const String& Text, TObject* Object) {
  const int c = ACol.Value();  // the index into the row's cells
  if (c < 0) throw EListError(u"List index out of bounds (" + IntToStr(c) + u")");
  PutRowCell(Row.Cells(), c, Text, Object);
  Row.SetWidth(std::max(Row.Width(), c + 1));
}

TCellProperties* DEreDuzeroVaro::HiddenCellRecord(TRealCol ACol, TRealRow Real) {
  const int c = ACol.Value();  // the index into the row's cells
  const TGridItem* h = c < 0 || Real.Value() < 0 ? nullptr : HiddenRowOf(Real);
  return h != nullptr && c < h->Width() ? dynamic_cast<TCellProperties*>(h->Object(c)) : nullptr;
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
  THiddenAreas(*this).SplitBrokenHiddenAreas();
}

// A hidden row as a string list: entry c is real column c. It finds its row by real index on
// every call, so it follows the row while the store changes, and is empty once it is shown.
class DEreDuzeroVaro::THiddenRowStrings : public TStrings {
public:
  THiddenRowStrings(DEreDuzeroVaro* AGrid, TRealRow ARealRow) : FGrid(AGrid), FRealRow(ARealRow) {}
  String ClassName() const override { return u"THiddenRowStrings"; }
  int Count() const override {
    const TGridItem* h = FGrid->HiddenRowOf(FRealRow);
    return h != nullptr ? h->Width() : 0;
  }
  String Get(int Index) const override { return Row(Index).Text(Index); }
  TObject* GetObject(int Index) const override { return Row(Index).Object(Index); }
  void Put(int Index, const String& S) override {
    TGridItem& h = Row(Index);
    FGrid->SetHiddenCell(h, TRealCol(Index), S, h.Object(Index));  // entry Index is real column Index
  }
  void PutObject(int Index, TObject* AObject) override {
    TGridItem& h = Row(Index);
    FGrid->SetHiddenCell(h, TRealCol(Index), h.Text(Index), AObject);  // entry Index is real column Index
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
  TRealRow FRealRow;
};

TStrings* DEreDuzeroVaro::HiddenRowItems(int RealRow) {
  const TRealRow real(RealRow);
  if (HiddenRowOf(real) == nullptr) return nullptr;
  std::unique_ptr<TStrings>& view = FHiddenRowViews[real];
  if (!view) view = std::make_unique<THiddenRowStrings>(this, real);
  return view.get();
}

// ===========================================================================
// Columns

// FromCol, ToCol: real columns.
void DEreDuzeroVaro::HideColumns(int FromCol, int ToCol) {
  THiddenStore(*this).ChangeShownCols([&] {
    // c indexes the flags and the kept widths by real column; d the base grid's widths.
    for (int c = std::max(FromCol, 0); c <= std::min(ToCol, MaxHideableCol); ++c) {
      if (!FVisibleCol[c] || c >= ColCount() + FNumHidden || ColCount() <= 1) continue;
      const int d = DisplColIndex(TRealCol(c)).Value();
      FAllColWidths[c] = ColWidths(d);
      for (int i = d; i < ColCount() - 1; ++i) SetColWidths(i, ColWidths(i + 1));
      ++FNumHidden;
      FVisibleCol[c] = false;
      SetColCount(ColCount() - 1);
    }
  });
}

// FromCol, ToCol: real columns.
void DEreDuzeroVaro::UnHideColumns(int FromCol, int ToCol) {
  THiddenStore(*this).ChangeShownCols([&] {
    // c indexes the flags and the kept widths by real column; d the base grid's widths.
    for (int c = std::max(FromCol, 0); c <= std::min(ToCol, MaxHideableCol); ++c) {
      if (FVisibleCol[c]) continue;
      --FNumHidden;
      FVisibleCol[c] = true;
      SetColCount(ColCount() + 1);
      const int d = DisplColIndex(TRealCol(c)).Value();
      for (int i = ColCount() - 1; i > d; --i) SetColWidths(i, ColWidths(i - 1));
      SetColWidths(d, FAllColWidths[c]);
    }
  });
}

void DEreDuzeroVaro::THiddenStore::ChangeShownCols(const std::function<void()>& Change) {
  G.EndEditBeforeCellsMove();
  G.SetEditorMode(false);
  // The current cell and the anchor are kept by real column: the display columns shift under
  // them. A hidden one's place goes to the shown column right of it (left of it at the end).
  const bool placed = !G.FSelectionHidden && G.Col() >= G.FixedCols() && G.Col() < G.ColCount() && G.Row() >= 0;
  const TRealCol current = G.RealColIndex(TDisplCol(G.Col())),
                 anchor = G.RealColIndex(TDisplCol(G.SelectionAnchor().X));
  Change();
  if (placed && G.FixedCols() < G.ColCount()) {
    // The shown place of a real column, met with the base grid's int selection.
    auto shown = [this](TRealCol Real) {
      return std::clamp(G.DisplColIndex(Real).Value(), G.FixedCols(), G.ColCount() - 1);
    };
    const int col = shown(current), from = shown(anchor);
    if (col != G.Col() || from != G.SelectionAnchor().X)
      G.SetSelection(TGridRect{from, G.SelectionAnchor().Y, col, G.Row()});
  }
  // A column shown or hidden may leave a covered cell under the current cell.
  G.SettleCurrentCell();
  G.Invalidate();
  G.CellControlsUpdate(false);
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

void DEreDuzeroVaro::THiddenStore::CopyDisplRow(TDisplRow From, TDisplRow To) {
  if (From == To) return;
  const int from = From.Value(), to = To.Value();  // for the base grid's int rows
  G.PutRowCells(to, G.TakeRowCells(from));
  G.SetRowHeights(to, G.RowHeights(from));
}

namespace {

// Rows hidden among the stored ones are inserted one by one at most this many at a time;
// more are merged in as the store is rebuilt while they are taken.
constexpr size_t MaxSingleItems = 16;

// Most runs that are ever moved as blocks.
constexpr size_t MaxBlocks = 64;

// Runs of consecutive values in an ascending list (display rows as the base grid's ints): (first value, length); past MaxBlocks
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
  if (first < end) RCV_INVARIANT(Items[first].Idx() >= decltype(Items[first].Idx())(0), "a hidden row's real index is never negative");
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

void DEreDuzeroVaro::THiddenStore::InsertHiddenRows(TGridItems& Rows) {
  for (TGridItem& h : Rows) {
    const size_t at = static_cast<size_t>(HiddenLowerBound(h.Idx()));
    G.FGridItems.insert(G.FGridItems.begin() + static_cast<std::ptrdiff_t>(at), std::move(h));
    CheckStoreOrder(G.FGridItems, at, at + 1);
  }
}

void DEreDuzeroVaro::THiddenStore::TakeHiddenRows(const std::vector<int>& Positions, TGridItems& Taken) {
  if (Positions.empty()) return;
  TGridItems& taken = Taken;
  Reserve(taken, taken.size() + Positions.size(), RealRowsHeld());
  // The rows taken go out and the others close up, in one pass from the first position on.
  size_t to = static_cast<size_t>(Positions.front()), k = 0;
  for (size_t i = to; i < G.FGridItems.size(); ++i) {
    if (k < Positions.size() && static_cast<size_t>(Positions[k]) == i) {
      taken.push_back(std::move(G.FGridItems[i]));
      ++k;
    } else {
      if (to != i) G.FGridItems[to] = std::move(G.FGridItems[i]);
      ++to;
    }
  }
  G.FGridItems.erase(G.FGridItems.begin() + static_cast<std::ptrdiff_t>(to), G.FGridItems.end());
  CheckStoreOrder(G.FGridItems, static_cast<size_t>(Positions.front()), G.FGridItems.size());
}

// ===========================================================================
// Rows: hiding

// Rows: display rows, kept as ints as the base grid's row moves (CloseUpRows, PermuteRows) and
// the filter's list of failing rows take them.
void DEreDuzeroVaro::HideDisplRows(std::span<const int> Rows, int Level) {
  const int n = RowCount(), k = static_cast<int>(Rows.size());
  if (k == 0 || k >= n) return;  // no row would be left
  EndEditBeforeCellsMove();
  // The disjunct cell marks go with their rows.
  const std::vector<THiddenStore::TCellMark> marks = THiddenStore(*this).CellMarksByRealRow();
  // Areas merged over rows that partly stay shown keep only those rows.
  std::vector<std::pair<int, TAreaNote>> notes;
  std::vector<std::array<int, 4>> remerge;
  THiddenAreas(*this).CutRowMerges(Rows, notes, remerge);
  // Each row's cells leave the cell store with its real index (walking the store alongside),
  // height, column count and level.
  // Rows that all lie past the store's last go straight to its end; a few others are inserted
  // one by one. Otherwise the store is made anew among the rows passing: each stored row the
  // walk passes joins them before the next row taken (a key that extends a narrowing merges
  // each row once, none moved twice), and they become the store once the rows have moved.
  const int width = TotalColCount();
  const size_t hidden = FGridItems.size();
  const bool append = hidden == 0 || FGridItems.back().Idx() < RealRowIndex(TDisplRow(Rows.front()));
  const bool merge = !append && Rows.size() > MaxSingleItems;
  // An empty store takes over the room rows passed through last (all of them shown again
  // hands the store's room to the passing rows), so that no fresh room is written.
  if (hidden == 0 && FGridItems.capacity() < FHiddenPassing.capacity()) {
    RCV_INVARIANT(FHiddenPassing.empty(), "no rows are passing between two passes");
    std::swap(FGridItems, FHiddenPassing);
  }
  TGridItems& rows = append ? FGridItems : FHiddenPassing;
  TScopeGuard passed([this] { FHiddenPassing.clear(); });
  Reserve(rows, rows.size() + Rows.size() + (merge ? hidden : 0), THiddenStore(*this).RealRowsHeld());
  size_t h = 0;
  // A row's entry: its real index (walking the store alongside), height, level and width.
  auto enter = [&](int d, TCellRow&& Cells, int Height) {
    TRealRow r(d + static_cast<int>(h));  // display row d plus the hidden rows before it
    while (h < hidden && FGridItems[h].Idx() <= r) {
      if (merge) rows.push_back(std::move(FGridItems[h]));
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
  // Rows taken one walk over the cell store, each with its own height.
  auto take = [&] { TakeRows(Rows, [&](int d, TCellRow&& Cells) { enter(d, std::move(Cells), RowHeights(d)); }); };
  const std::vector<std::pair<int, int>> runs = Runs(Rows);
  const int first = Rows.front();
  const int height = RowHeights(first);
  const bool evenHeights = RowsOfHeight(first + 1, n - 1, height);
  if (BlocksPay(runs, n)) {
    take();
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) DeleteRowsAt(it->first, it->second);
  } else if (evenHeights) {
    // One walk of the cell store from the first row hidden: each hidden row goes into the
    // store and each other row moves up over the emptied ones (their heights are all alike,
    // so no height moves); the emptied rows left at the bottom are taken off.
    CloseUpRows(Rows, n - 1, [&](int d, TCellRow&& Cells) { enter(d, std::move(Cells), height); });
    DeleteRowsAt(n - k, k);
    Invalidate();
  } else {
    take();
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
  if (append) {
    CheckStoreOrder(FGridItems, hidden, FGridItems.size());
  } else if (merge) {
    // The stored rows past the last one taken join too; the rows left behind, emptied, go
    // with the passing rows' room.
    for (; h < hidden; ++h) rows.push_back(std::move(FGridItems[h]));
    std::swap(FGridItems, FHiddenPassing);
    CheckStoreOrder(FGridItems, 0, FGridItems.size());
  } else {
    THiddenStore(*this).InsertHiddenRows(rows);
  }
  for (const auto& [col, top, spanX, count] : remerge) MergeCells(col, top, spanX + 1, count);
  CheckMergedAreas();
  THiddenStore(*this).PlaceCellMarks(marks);
  RowsChanged();
}

// FromRow, ToRow: real rows.
void DEreDuzeroVaro::HideRows(int FromRow, int ToRow) { HideRealRows(TRealRow(FromRow), TRealRow(ToRow), HiddenByHand); }

void DEreDuzeroVaro::HideRealRows(TRealRow FromRow, TRealRow ToRow, int Level) {
  FromRow = std::max(FromRow, TRealRow(0));
  ToRow = std::min(ToRow, TRealRow(TotalRowCount() - 1));
  if (FromRow > ToRow) return;
  // The shown rows of the range, as display rows (ints, as HideDisplRows takes them).
  std::vector<int> rows;
  int pos = THiddenStore(*this).HiddenLowerBound(FromRow);
  const int hidden = NumHiddenRows();
  for (TRealRow r = FromRow; r <= ToRow; ++r) {
    if (pos < hidden && FGridItems[static_cast<size_t>(pos)].Idx() == r) ++pos;
    else rows.push_back(r.Value() - pos);  // the real row less the hidden rows below it
  }
  HideDisplRows(rows, Level);
}

// FromRow, ToRow: real rows; as many display rows as the range is long go from FromRow's on.
void DEreDuzeroVaro::HideRowsEx(int FromRow, int ToRow) {
  if (FromRow < 0 || FromRow > ToRow || IsHiddenRow(FromRow)) return;
  const int D = DisplRowIndex(TRealRow(FromRow)).Value();  // the first of the base grid's rows to go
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
  // Only ascending display rows inside the grid count (ints, as HideDisplRows takes them).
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

void DEreDuzeroVaro::THiddenStore::ShowItems(const std::vector<int>& Positions) {
  if (Positions.empty()) return;
  // The grid in a local, which no call can change: the walks below read it row by row.
  DEreDuzeroVaro& g = G;
  g.EndEditBeforeCellsMove();
  // Each row's display row: its real index less the rows staying hidden below it (ints, for the
  // base grid's row moves).
  std::vector<int> target;
  target.reserve(Positions.size());
  const TGridItem* stored = g.FGridItems.data();  // the store, which the two walks below only read
  int kept = 0;
  size_t j = 0;
  for (int i = 0; j < Positions.size(); ++i) {
    if (Positions[j] == i) {
      target.push_back(stored[i].Idx().Value() - kept);
      ++j;
    } else {
      ++kept;
    }
  }
  std::vector<TRealRow> reals;
  reals.reserve(Positions.size());
  for (int p : Positions) reals.push_back(stored[p].Idx());
  // The disjunct cell marks follow their rows; those the rows kept while hidden come back.
  const std::vector<TCellMark> marks = CellMarksByRealRow(Positions);
  TGridItems& rows = g.FHiddenPassing;
  TScopeGuard passed([&g] { g.FHiddenPassing.clear(); });
  // Every stored row coming back (a filter taken off, all rows shown) hands the store over
  // whole: no row is moved, and no fresh room is written.
  if (Positions.size() == g.FGridItems.size()) std::swap(g.FGridItems, g.FHiddenPassing);
  else TakeHiddenRows(Positions, rows);
  const int n = g.RowCount(), k = static_cast<int>(rows.size());
  // Indexes beyond the grid (rows taken away meanwhile) go to the end, in order.
  for (int i = k - 1; i >= 0; --i) {
    const int limit = i == k - 1 ? n + k - 1 : target[static_cast<size_t>(i) + 1] - 1;
    target[static_cast<size_t>(i)] = std::min(target[static_cast<size_t>(i)], limit);
  }
  for (int i = 0; i < k; ++i)
    target[static_cast<size_t>(i)] = std::max(target[static_cast<size_t>(i)], i == 0 ? 0 : target[static_cast<size_t>(i) - 1] + 1);
  // A row the user did not merge never comes back inside an area.
  if (g.MergesHeld()) {
    std::vector<int> gaps(target.size());
    for (size_t i = 0; i < target.size(); ++i) gaps[i] = target[i] - static_cast<int>(i);
    THiddenAreas(g).CutMergesAround(gaps, rows);
  }
  // A row's cells go back whole into an empty display row, with its height and controls.
  auto restore = [&g](TGridItem& Row, int DisplRow) {  // a base grid row
    if (g.FNumCellControls > 0) ShowCellControls(Row.Cells().Objects, true);
    g.PutRowCells(DisplRow, std::move(Row.Cells()));
    g.SetRowHeights(DisplRow, Row.Height());
  };
  // The areas merged over several rows that the rows left take them back.
  auto rejoin = [&] {
    THiddenAreas(g).RejoinRowsBack(target, reals, rows);
    g.CheckMergedAreas();
  };
  const std::vector<std::pair<int, int>> runs = Runs(target);
  if (BlocksPay(runs, n + k)) {
    // Each run goes back as one block at its place, the lowest first.
    size_t i = 0;
    for (const auto& [first, length] : runs) {
      g.InsertRowsAt(first, length);
      for (int m = 0; m < length; ++m, ++i) restore(rows[i], first + m);
    }
    rejoin();
    PlaceCellMarks(marks);
    return;
  }
  // The rows go below the others, then every row from the first target on takes its place.
  g.InsertRowsAt(n, k);
  const int first = target.front();
  // Rows all of one height, those back too, keep their heights where they stand: the shown
  // rows move down over the places of the rows back in one walk of the cell store from the
  // end, and each place takes its row's cells.
  const int height = g.RowHeights(first);
  bool evenHeights = g.RowsOfHeight(first + 1, n + k - 1, height);
  for (size_t i = 0; i < rows.size() && evenHeights; ++i) evenHeights = rows[i].Height() == height;
  if (evenHeights) {
    g.OpenUpRows(target, n + k - 1, [&](size_t i) -> TCellRow& {
      if (g.FNumCellControls > 0) ShowCellControls(rows[i].Cells().Objects, true);
      return rows[i].Cells();
    });
    g.Invalidate();
    rejoin();
    PlaceCellMarks(marks);
    return;
  }
  for (int i = 0; i < k; ++i) restore(rows[static_cast<size_t>(i)], n + i);
  std::vector<int> order;
  order.reserve(static_cast<size_t>(n + k - first));
  int src = first;
  size_t t = 0;
  for (int p = first; p < n + k; ++p) {
    if (t < target.size() && target[t] == p) order.push_back(n + static_cast<int>(t++));
    else order.push_back(src++);
  }
  g.PermuteRows(first, order);
  rejoin();
  PlaceCellMarks(marks);
}

std::vector<DEreDuzeroVaro::THiddenStore::TCellMark> DEreDuzeroVaro::THiddenStore::CellMarksByRealRow(
    const std::vector<int>& Showing) {
  std::vector<TCellMark> marks;
  if (G.FDisjunctCells.empty() && !G.FHiddenCellMarks) return marks;
  marks.reserve(G.FDisjunctCells.size());
  // The list's marks stand at display column X, display row Y.
  for (const TGridCoord& c : G.FDisjunctCells)
    marks.push_back(TCellMark{TDisplCol(c.X), G.RealRowIndex(TDisplRow(c.Y))});
  for (int p : Showing) {
    TGridItem& row = G.FGridItems[static_cast<size_t>(p)];
    if (const std::vector<TDisplCol>* cols = row.Marks()) {
      for (TDisplCol c : *cols) marks.push_back(TCellMark{c, row.Idx()});
      row.ClearMarks();
    }
  }
  return marks;
}

void DEreDuzeroVaro::THiddenStore::PlaceCellMarks(const std::vector<TCellMark>& Marks) {
  if (Marks.empty()) return;
  G.FDisjunctCells.clear();
  for (const TCellMark& m : Marks) {
    if (TGridItem* row = G.HiddenRowOf(m.Row)) {
      row->AddMark(m.Col);
      G.FHiddenCellMarks = true;
    } else {
      G.FDisjunctCells.push_back(TGridCoord{m.Col.Value(), G.DisplRowIndex(m.Row).Value()});
    }
  }
}

void DEreDuzeroVaro::ClearCellMarks() {
  FDisjunctCells.clear();
  if (!FHiddenCellMarks) return;
  for (TGridItem& h : HiddenRows()) h.ClearMarks();
  FHiddenCellMarks = false;
}

// Rowindex: a real row.
void DEreDuzeroVaro::UnHideRow(int Rowindex) {
  UnHideRows(Rowindex, Rowindex);
}

// FromRow, ToRow: real rows.
void DEreDuzeroVaro::UnHideRows(int FromRow, int ToRow) {
  // Every hidden row of the range comes back, whether or not its first row is one of them.
  const TRealRow from(FromRow), to(ToRow);
  std::vector<int> positions;
  for (int i = THiddenStore(*this).HiddenLowerBound(from);
       i < NumHiddenRows() && FGridItems[static_cast<size_t>(i)].Idx() <= to; ++i)
    positions.push_back(i);
  if (positions.empty()) return;
  const bool modified = FShowModified->Enabled();
  FShowModified->SetEnabled(false);
  TScopeGuard restore([this, modified] { FShowModified->SetEnabled(modified); });
  THiddenStore(*this).ShowItems(positions);
  RowsChanged();
}

void DEreDuzeroVaro::UnHideFoldedRows(TRealRow FromRow, TRealRow ToRow) {
  std::vector<int> positions;
  for (int i = THiddenStore(*this).HiddenLowerBound(FromRow);
       i < NumHiddenRows() && FGridItems[static_cast<size_t>(i)].Idx() <= ToRow; ++i)
    if (FGridItems[static_cast<size_t>(i)].Folded()) positions.push_back(i);
  if (positions.empty()) return;
  const bool modified = FShowModified->Enabled();
  FShowModified->SetEnabled(false);
  TScopeGuard restore([this, modified] { FShowModified->SetEnabled(modified); });
  THiddenStore(*this).ShowItems(positions);
  RowsChanged();
}

void DEreDuzeroVaro::UnHideRowsAll() {
  if (NumHiddenRows() == 0) return;
  const bool modified = FShowModified->Enabled();
  FShowModified->SetEnabled(false);
  TScopeGuard restore([this, modified] { FShowModified->SetEnabled(modified); });
  std::vector<int> positions(FGridItems.size());
  for (size_t i = 0; i < positions.size(); ++i) positions[i] = static_cast<int>(i);
  THiddenStore(*this).ShowItems(positions);
  RowsChanged();
}

void DEreDuzeroVaro::UnHideRowList() {
  // The last level's rows; with one level left, every row a filter hid. Rows hidden by hand
  // or under a contracted node stay hidden.
  const int level = FFilterLevel - 1;
  std::vector<int> positions;
  positions.reserve(FGridItems.size());
  for (size_t i = 0; i < FGridItems.size(); ++i)
    if (FGridItems[i].Filtered() && (FFilterLevel < 2 || FGridItems[i].Level() == level))
      positions.push_back(static_cast<int>(i));
  THiddenStore(*this).ShowItems(positions);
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
// Where index I stands once the row or column at From has moved to To (all of one kind).
template <typename TIdx>
TIdx MovedIndex(TIdx I, TIdx From, TIdx To) {
  if (I == From) return To;
  if (To < From && I >= To && I < From) return I + 1;
  if (To > From && I > From && I <= To) return I - 1;
  return I;
}
// The real row that real row R takes once display row FromIndex moved to ToIndex (a hidden row
// keeps its own). Ints: the row lists' maps take real rows, the base grid's move display rows.
int RealRowAfterMove(DEreDuzeroVaro& G, int R, int FromIndex, int ToIndex) {
  if (G.IsHiddenRow(R)) return R;
  return G.RealRowIndex(MovedIndex(G.DisplRowIndex(TRealRow(R)), TDisplRow(FromIndex), TDisplRow(ToIndex))).Value();
}
}  // namespace

// FromIndex, ToIndex: display columns.
void DEreDuzeroVaro::MoveColumn(int FromIndex, int ToIndex) {
  EndEditBeforeCellsMove();
  if (FColumnOrder->Count() == 0) SetColumnOrder();
  // The real columns of the move, read before it moves the hidden columns' flags too.
  const TRealCol from = RealColIndex(TDisplCol(FromIndex)), to = RealColIndex(TDisplCol(ToIndex));
  // The controls' cells and the disjunct marks stand at display columns, as ints.
  TCustomGrid::MoveColumn(FromIndex, ToIndex);
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControlItem* item = FControlList->Control(i);
    item->SetX(MovedIndex(TRealCol(item->X()), from, to).Value());  // listed by real column
  }
  for (TGridCoord& c : FDisjunctCells) c.X = MovedIndex(c.X, FromIndex, ToIndex);
  // The hidden rows' notes follow their areas' columns; an area the move tore apart (its
  // columns no longer side by side) is forgotten.
  THiddenAreas(*this).ColumnsMoving([from = from.Value(), to = to.Value()](int C) { return MovedIndex(C, from, to); });
  CellControlsUpdate(false);
}

// FromIndex and ToIndex are displayed rows; a contracted node's rows go with it.
void DEreDuzeroVaro::MoveRow(int FromIndex, int ToIndex) {
  EndEditBeforeCellsMove();
  if (MoveRowsWithNodes(TDisplRow(FromIndex), TDisplRow(ToIndex), false)) return;
  // The row lists and the controls follow real rows, as ints; the disjunct marks stand at
  // display rows, as ints.
  auto where = [&](int R) { return RealRowAfterMove(*this, R, FromIndex, ToIndex); };
  if (RealRowsFollowed()) RealRowsMoved(where);
  ModifiedRowsMoved(where);
  TCustomGrid::MoveRow(FromIndex, ToIndex);
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControlItem* item = FControlList->Control(i);
    item->SetY(where(item->Y()));  // listed by real row
  }
  for (TGridCoord& c : FDisjunctCells) c.Y = MovedIndex(c.Y, FromIndex, ToIndex);
  CellControlsUpdate(false);
}

void DEreDuzeroVaro::RowMoving(int FromIndex, int ToIndex) {
  // An area over several rows that the moved row belongs to, or lands inside, is split first.
  // The shown rows from one place to the other shift while hidden rows keep their real rows,
  // so an area of partly hidden rows reaching in among them is split too (the moved row that
  // shows the rest of an area whose base row stays hidden, or a row shifted past such a base).
  // An area whose rows are all hidden has no row among those that shift: it stays whole.
  if (FromIndex != ToIndex)
    THiddenAreas(*this).RowsMoving([=, this](int R) { return RealRowAfterMove(*this, R, FromIndex, ToIndex); }, true);
  for (int r : {FromIndex, ToIndex})
    SplitTornAreas(true, r, r, [=](int R) { return MovedColumnIndex(R, FromIndex, ToIndex); });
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
      // col a display column (the rectangle's), read at the real column it shows; row a
      // display row, the cell store's own.
      if (Cells(RealColIndex(TDisplCol(col)).Value(), row).empty()) continue;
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
