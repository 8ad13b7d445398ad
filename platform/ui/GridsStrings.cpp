// The string grid: its sparse cell store, row and column views and text drawing.

#include <algorithm>
#include <limits>
#include <tuple>

#include "platform/rtl/Invariant.h"
#include "platform/rtl/LargeBlocks.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Grids.h"

namespace {

// Where the cells' pool takes its room: its large chunks (2 MiB and more, which a big grid's
// pool soon asks for) as large blocks, in huge pages and kept mapped for the next grid, so that
// filling a big grid costs the same whatever the heap's state; smaller ones from the heap. The
// pool asks for chunks aligned to their blocks' size (512 bytes for a row of ten texts), which
// a large block's alignment to 2 MiB covers.
class TCellPoolRoom final : public std::pmr::memory_resource {
  static constexpr std::size_t Large = std::size_t(2) << 20;  // LargeBlockAlloc's own border
  static bool FromHeap(std::size_t Bytes, std::size_t Align) {
    return Bytes < Large ? Align > alignof(std::max_align_t) : Align > Large;
  }
  void* do_allocate(std::size_t Bytes, std::size_t Align) override {
    if (FromHeap(Bytes, Align)) return std::pmr::new_delete_resource()->allocate(Bytes, Align);
    return LargeBlockAlloc(Bytes);
  }
  void do_deallocate(void* Block, std::size_t Bytes, std::size_t Align) override {
    if (FromHeap(Bytes, Align)) std::pmr::new_delete_resource()->deallocate(Block, Bytes, Align);
    else LargeBlockFree(Block, Bytes);
  }
  bool do_is_equal(const std::pmr::memory_resource& Other) const noexcept override { return this == &Other; }
};

std::pmr::memory_resource* CellPoolRoom() {
  static TCellPoolRoom room;
  return &room;
}

}  // namespace

TStringGrid::TStringGrid(TComponent* AOwner) : TCustomGrid(AOwner), FPool(CellPoolRoom()) {}

TStringGrid::~TStringGrid() = default;

void TStringGrid::CheckIndex(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0) throw EInvalidGridOperation(u"Grid index out of range");
}

// ---------------------------------------------------------------------------
// The store

namespace {

// A page entered by number is numbered from 0 and holds a full run of RowsPerPage rows, so
// that a row's place in it is the row's low bits.
template <typename TPage>
void CheckPage([[maybe_unused]] int PageNo, [[maybe_unused]] const TPage* Page, [[maybe_unused]] size_t RowsPerPage) {
  RCV_INVARIANT(PageNo >= 0, "cell pages are numbered from 0");
  RCV_INVARIANT(Page != nullptr && Page->Rows.size() == RowsPerPage, "a cell page holds every row of its run");
}

}  // namespace

// ---------------------------------------------------------------------------
// The far cells of a row

std::pair<size_t, size_t> TStringGrid::TFarCells::Place(int Col) const {
  // The last run starting at or before Col (the first run when none does).
  auto run = std::upper_bound(FRuns.begin(), FRuns.end(), Col,
                              [](int C, const TRun& R) { return C < R.front().first; });
  if (run != FRuns.begin()) --run;
  auto at = std::lower_bound(run->begin(), run->end(), Col, [](const TEntry& E, int C) { return E.first < C; });
  return {static_cast<size_t>(run - FRuns.begin()), static_cast<size_t>(at - run->begin())};
}

std::pair<size_t, size_t> TStringGrid::TFarCells::PlaceToWrite(int Col) {
  auto [run, at] = Place(Col);
  const size_t n = FRuns[run].size();
  if (n < 2 * RunSize) return {run, at};
  // A run grown by appends is broken into runs of RunSize cells.
  TRun whole = std::move(FRuns[run]);
  std::vector<TRun> parts((n + RunSize - 1) / RunSize);
  for (size_t k = 0; k < parts.size(); ++k) {
    auto from = whole.begin() + static_cast<std::ptrdiff_t>(k * RunSize);
    auto to = whole.begin() + static_cast<std::ptrdiff_t>(std::min(n, (k + 1) * RunSize));
    parts[k].reserve(RunSize + 1);
    parts[k].assign(std::make_move_iterator(from), std::make_move_iterator(to));
  }
  FRuns.erase(FRuns.begin() + static_cast<std::ptrdiff_t>(run));
  FRuns.insert(FRuns.begin() + static_cast<std::ptrdiff_t>(run), std::make_move_iterator(parts.begin()),
               std::make_move_iterator(parts.end()));
  return {run + std::min(at / RunSize, parts.size() - 1), at - std::min(at / RunSize, parts.size() - 1) * RunSize};
}

TStringGrid::TFarCells::const_iterator TStringGrid::TFarCells::lower_bound(int Col) const {
  if (FRuns.empty() || Col >= Width()) return end();
  auto [run, at] = Place(Col);
  // Col falls after the last cell of its run: the next run's first cell follows.
  if (at == FRuns[run].size()) return const_iterator(&FRuns, run + 1, 0);
  return const_iterator(&FRuns, run, at);
}

TStringGrid::TFarCells::const_iterator TStringGrid::TFarCells::find(int Col) const {
  const_iterator it = lower_bound(Col);
  return it != end() && it->first == Col ? it : end();
}

TStringGrid::TCell* TStringGrid::TFarCells::Find(int Col) {
  if (FRuns.empty() || Col >= Width()) return nullptr;
  auto [run, at] = Place(Col);
  TRun& r = FRuns[run];
  return at < r.size() && r[at].first == Col ? &r[at].second : nullptr;
}

TStringGrid::TCell& TStringGrid::TFarCells::Make(int Col) {
  // A row filled left to right appends without searching.
  if (FRuns.empty() || Col >= Width()) {
    if (FRuns.empty()) FRuns.emplace_back();
    ++FSize;
    return FRuns.back().emplace_back(Col, TCell()).second;
  }
  auto [run, at] = PlaceToWrite(Col);
  TRun& r = FRuns[run];
  if (at < r.size() && r[at].first == Col) return r[at].second;
  ++FSize;
  r.emplace(r.begin() + static_cast<std::ptrdiff_t>(at), Col, TCell());
  if (r.size() < 2 * RunSize) return r[at].second;
  // A full run splits in two halves; the cell is in one of them.
  TRun upper(std::make_move_iterator(r.begin() + RunSize), std::make_move_iterator(r.end()));
  r.resize(RunSize);
  FRuns.insert(FRuns.begin() + static_cast<std::ptrdiff_t>(run) + 1, std::move(upper));
  return at < RunSize ? FRuns[run][at].second : FRuns[run + 1][at - RunSize].second;
}

void TStringGrid::TFarCells::erase(int Col) {
  if (FRuns.empty() || Col >= Width()) return;
  auto [run, at] = PlaceToWrite(Col);
  TRun& r = FRuns[run];
  if (at == r.size() || r[at].first != Col) return;
  r.erase(r.begin() + static_cast<std::ptrdiff_t>(at));
  --FSize;
  if (r.empty()) FRuns.erase(FRuns.begin() + static_cast<std::ptrdiff_t>(run));
}

// ---------------------------------------------------------------------------
// Pages and rows

TStringGrid::TCellPage::TCellPage(std::pmr::memory_resource* Pool) {
  Rows.reserve(1 << PageShift);
  for (int i = 0; i < (1 << PageShift); ++i) Rows.emplace_back(Pool);
}

const TStringGrid::TCellRow* TStringGrid::FindRow(int ARow) const {
  int pageNo = ARow >> PageShift;
  if (pageNo != FLastPageNo) {
    auto it = FPages.find(pageNo);
    if (it == FPages.end()) return nullptr;
    CheckPage(pageNo, it->second.get(), size_t(1) << PageShift);
    FLastPageNo = pageNo;
    FLastPage = it->second.get();
  }
  return &FLastPage->Rows[ARow & ((1 << PageShift) - 1)];
}

TStringGrid::TCellRow& TStringGrid::MakeRow(int ARow) {
  int pageNo = ARow >> PageShift;
  if (pageNo != FLastPageNo) {
    auto& page = FPages[pageNo];
    if (!page) page = std::make_unique<TCellPage>(&FPool);
    CheckPage(pageNo, page.get(), size_t(1) << PageShift);
    FLastPageNo = pageNo;
    FLastPage = page.get();
  }
  return FLastPage->Rows[ARow & ((1 << PageShift) - 1)];
}

TStringGrid::TCell TStringGrid::GetCell(const TCellRow& Row, int ACol) {
  TCell cell;
  if (ACol < FarColumn) {
    if (ACol < static_cast<int>(Row.Texts.size())) cell.Text = Row.Texts[ACol];
    if (ACol < static_cast<int>(Row.Objects.size())) cell.Object = Row.Objects[ACol];
  } else if (Row.Far) {
    auto it = Row.Far->find(ACol);
    if (it != Row.Far->end()) cell = it->second;
  }
  return cell;
}

namespace {

// Makes room for index Index in a row's array: at first for the whole counted row, then
// doubling, so that filling a row cell by cell copies little and wastes little.
template <class T>
void Reach(std::pmr::vector<T>& V, int Index, int Counted) {
  size_t need = static_cast<size_t>(Index) + 1;
  if (need <= V.size()) return;
  if (need > V.capacity()) {
    size_t cap = V.empty() ? std::max<size_t>(need, Counted) : std::max(need, V.capacity() * 2);
    V.reserve(cap);
  }
  // A row filled from left to right grows by one entry at a time: built in place.
  if (need == V.size() + 1) V.emplace_back();
  else V.resize(need);
}

// Drops the empty entries at the end of an array and, once it is empty, its room.
template <class T, class IsEmpty>
void Trim(std::pmr::vector<T>& V, IsEmpty Empty) {
  while (!V.empty() && Empty(V.back())) V.pop_back();
  if (V.empty()) V = std::pmr::vector<T>(V.get_allocator());
}

}  // namespace

void TStringGrid::PutCell(TCellRow& Row, int ACol, const TCell& Cell) {
  if (ACol >= FarColumn) {
    if (Cell.Text.empty() && Cell.Object == nullptr) {
      if (Row.Far) Row.Far->erase(ACol);
      return;
    }
    if (!Row.Far) Row.Far = std::make_unique<TFarCells>();
    Row.Far->Make(ACol) = Cell;
    return;
  }
  int counted = std::min(ColCount(), FarColumn);
  if (!Cell.Text.empty()) {
    Reach(Row.Texts, ACol, counted);
    Row.Texts[ACol] = Cell.Text;
  } else if (ACol < static_cast<int>(Row.Texts.size())) {
    Row.Texts[ACol].clear();
    if (ACol + 1 == static_cast<int>(Row.Texts.size())) Trim(Row.Texts, [](const String& t) { return t.empty(); });
  }
  if (Cell.Object != nullptr) {
    Reach(Row.Objects, ACol, counted);
    Row.Objects[ACol] = Cell.Object;
  } else if (ACol < static_cast<int>(Row.Objects.size())) {
    Row.Objects[ACol] = nullptr;
    if (ACol + 1 == static_cast<int>(Row.Objects.size())) Trim(Row.Objects, [](TObject* o) { return o == nullptr; });
  }
}

void TStringGrid::ForEachRow(int ARow1, int ARow2, const std::function<void(int ARow, TCellRow& Row)>& Visit) {
  if (ARow2 < ARow1) return;
  for (auto it = FPages.lower_bound(ARow1 >> PageShift); it != FPages.end() && it->first <= (ARow2 >> PageShift); ++it) {
    CheckPage(it->first, it->second.get(), size_t(1) << PageShift);
    const int first = it->first << PageShift;
    // Only the page's rows inside the range are looked at: a call for one row costs one row.
    const int from = static_cast<int>(std::max<int64_t>(int64_t(ARow1) - first, 0));
    const int to = static_cast<int>(std::min<int64_t>(int64_t(ARow2) - first, (1 << PageShift) - 1));
    for (int i = from; i <= to; ++i) {
      if (it->second->Rows[i].Empty()) continue;
      Visit(first + i, it->second->Rows[i]);
    }
  }
}

String TStringGrid::Cells(int ACol, int ARow) const {
  CheckIndex(ACol, ARow);
  const TCellRow* row = FindRow(ARow);
  if (row == nullptr) return String();
  if (ACol < FarColumn) return ACol < static_cast<int>(row->Texts.size()) ? row->Texts[ACol] : String();
  return GetCell(*row, ACol).Text;
}

TObject* TStringGrid::Objects(int ACol, int ARow) const {
  CheckIndex(ACol, ARow);
  const TCellRow* row = FindRow(ARow);
  if (row == nullptr) return nullptr;
  if (ACol < FarColumn) return ACol < static_cast<int>(row->Objects.size()) ? row->Objects[ACol] : nullptr;
  return GetCell(*row, ACol).Object;
}

void TStringGrid::SetCells(int ACol, int ARow, const String& Value) {
  CheckIndex(ACol, ARow);
  if (Value.empty() && FindRow(ARow) == nullptr) return;
  TCellRow& row = MakeRow(ARow);
  if (ACol < FarColumn && !Value.empty()) {
    // A row filled from left to right copies each next text straight into its place.
    if (static_cast<size_t>(ACol) == row.Texts.size() && row.Texts.size() < row.Texts.capacity()) {
      row.Texts.emplace_back(Value);
    } else {
      Reach(row.Texts, ACol, std::min(ColCount(), FarColumn));
      row.Texts[ACol] = Value;
    }
  } else if (ACol >= FarColumn && !Value.empty()) {
    if (!row.Far) row.Far = std::make_unique<TFarCells>();
    row.Far->Make(ACol).Text = Value;
  } else {
    TCell cell = GetCell(row, ACol);
    cell.Text = Value;
    PutCell(row, ACol, cell);
  }
  if (HandleAllocated()) InvalidateCell(ACol, ARow);
}

void TStringGrid::SetObjects(int ACol, int ARow, TObject* Value) {
  CheckIndex(ACol, ARow);
  if (Value == nullptr && FindRow(ARow) == nullptr) return;
  TCellRow& row = MakeRow(ARow);
  TCell cell = GetCell(row, ACol);
  cell.Object = Value;
  PutCell(row, ACol, cell);
  InvalidateCell(ACol, ARow);
}

void TStringGrid::ClearCells() {
  FPages.clear();
  // Rows taken out of the store may still hold room in the pool: it is then kept for reuse.
  if (!FRowsTaken) FPool.release();
  FLastPageNo = -1;
  FLastPage = nullptr;
  Invalidate();
}

size_t TStringGrid::StoredCellCount() const {
  size_t n = 0;
  for (const auto& [no, page] : FPages)
    for (const TCellRow& row : page->Rows) {
      size_t both = std::max(row.Texts.size(), row.Objects.size());
      for (size_t c = 0; c < both; ++c)
        if ((c < row.Texts.size() && !row.Texts[c].empty()) || (c < row.Objects.size() && row.Objects[c] != nullptr))
          ++n;
      if (row.Far) n += row.Far->size();
    }
  return n;
}

void TStringGrid::ForEachObject(const TGridRect& R,
                                const std::function<void(int ACol, int ARow, TObject* Obj)>& Visit) {
  std::vector<std::tuple<int, int, TObject*>> found;
  ForEachRow(R.Top, R.Bottom, [&](int r, TCellRow& row) {
    ForEachRowObject(row, R.Left, R.Right, [&](int c, TObject* obj) { found.emplace_back(c, r, obj); });
  });
  for (auto [c, r, obj] : found) Visit(c, r, obj);
}

const String& TStringGrid::CellText(int ACol, int ARow) const {
  CheckIndex(ACol, ARow);
  const TCellRow* row = FindRow(ARow);
  static const String empty;
  return row != nullptr ? RowCellText(*row, ACol) : empty;
}

// ---------------------------------------------------------------------------
// Rows moved out of the store and back

TStringGrid::TCellRow TStringGrid::TakeRowCells(int ARow) {
  CheckIndex(0, ARow);
  const TCellRow* row = FindRow(ARow);
  if (row == nullptr || row->Empty()) return TCellRow(&FPool);
  FRowsTaken = true;
  TCellRow& stored = MakeRow(ARow);
  TCellRow taken = std::move(stored);
  stored = TCellRow(&FPool);
  return taken;
}

void TStringGrid::PutRowCells(int ARow, TCellRow&& Cells) {
  CheckIndex(0, ARow);
  if (Cells.Empty() && FindRow(ARow) == nullptr) return;
  MakeRow(ARow) = std::move(Cells);
}

void TStringGrid::CloseUpRows(std::span<const int> Rows, int Last,
                              const std::function<void(int ARow, TCellRow&& Cells)>& Taken) {
  if (Rows.empty()) return;
  CheckIndex(0, Rows.front());
  constexpr int mask = (1 << PageShift) - 1;
  // The pages of the row read and of the place written, each looked up as the walk enters it.
  int fromNo = -1, toNo = -1;
  TCellPage* fromPage = nullptr;
  TCellPage* toPage = nullptr;
  int to = Rows.front();
  size_t next = 0;
  for (int r = Rows.front(); r <= Last; ++r) {
    if (r >> PageShift != fromNo) {
      fromNo = r >> PageShift;
      auto it = FPages.find(fromNo);
      fromPage = it != FPages.end() ? it->second.get() : nullptr;
      if (fromPage != nullptr) CheckPage(fromNo, fromPage, size_t(1) << PageShift);
    }
    TCellRow* row = fromPage != nullptr ? &fromPage->Rows[static_cast<size_t>(r & mask)] : nullptr;
    const bool stored = row != nullptr && !row->Empty();
    if (next < Rows.size() && Rows[next] == r) {
      ++next;
      if (!stored) {
        Taken(r, TCellRow(&FPool));
        continue;
      }
      FRowsTaken = true;
      Taken(r, TCellRow(std::move(*row)));  // a row moved from is left empty
      continue;
    }
    const int place = to++;
    // Every place before r is empty by now (taken, or moved from), so an empty row has
    // nothing to move.
    if (!stored || place == r) continue;
    if (place >> PageShift != toNo) {
      toNo = place >> PageShift;
      std::unique_ptr<TCellPage>& page = FPages[toNo];
      if (!page) page = std::make_unique<TCellPage>(&FPool);
      toPage = page.get();
      CheckPage(toNo, toPage, size_t(1) << PageShift);
    }
    TCellRow& target = toPage->Rows[static_cast<size_t>(place & mask)];
    target = std::move(*row);
    row->Texts.clear();
    row->Objects.clear();
  }
}

const String& TStringGrid::RowCellText(const TCellRow& Row, int ACol) {
  static const String empty;
  if (ACol < 0) return empty;
  if (ACol < FarColumn) return ACol < static_cast<int>(Row.Texts.size()) ? Row.Texts[ACol] : empty;
  if (!Row.Far) return empty;
  auto it = Row.Far->find(ACol);
  return it != Row.Far->end() ? it->second.Text : empty;
}

TObject* TStringGrid::RowCellObject(const TCellRow& Row, int ACol) {
  if (ACol < 0) return nullptr;
  if (ACol < FarColumn) return ACol < static_cast<int>(Row.Objects.size()) ? Row.Objects[ACol] : nullptr;
  if (!Row.Far) return nullptr;
  auto it = Row.Far->find(ACol);
  return it != Row.Far->end() ? it->second.Object : nullptr;
}

int TStringGrid::RowCellWidth(const TCellRow& Row) {
  if (Row.Far && !Row.Far->empty()) return Row.Far->Width();
  return static_cast<int>(std::max(Row.Texts.size(), Row.Objects.size()));
}

TStrings* TStringGrid::Rows(int Index) {
  CheckIndex(0, Index);
  auto& view = FViews[{true, Index}];
  if (!view) view = std::make_unique<TStringGridStrings>(this, true, Index);
  return view.get();
}

TStrings* TStringGrid::Cols(int Index) {
  CheckIndex(Index, 0);
  auto& view = FViews[{false, Index}];
  if (!view) view = std::make_unique<TStringGridStrings>(this, false, Index);
  return view.get();
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect& ARect, const TGridDrawState& AState) {
  if (DefaultDrawing() && GridMirrored()) {
    // The text reads left to right at the mirrored cell's right edge.
    const TRect r = MirrorRect(ARect);
    const String s = Cells(ACol, ARow);
    ChangeGridOrientation(false);
    Canvas()->TextRect(r, r.Right - 2 - Canvas()->TextWidth(s), r.Top + 2, s);
    ChangeGridOrientation(true);
  } else if (DefaultDrawing()) {
    Canvas()->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, Cells(ACol, ARow));
  }
  TCustomGrid::DrawCell(ACol, ARow, ARect, AState);
}

String TStringGrid::GetEditText(int ACol, int ARow) {
  String s = Cells(ACol, ARow);
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, s);
  return s;
}

void TStringGrid::SetEditText(int ACol, int ARow, const String& Value) {
  SetCells(ACol, ARow, Value);
  TCustomGrid::SetEditText(ACol, ARow, Value);
}

void TStringGrid::MoveCells(bool IsRow, int From, int To) {
  int lo = std::min(From, To), hi = std::max(From, To);
  if (IsRow) {
    // Take the stored rows of the range out, then put each at its new index.
    std::vector<std::pair<int, TCellRow>> moved;
    ForEachRow(lo, hi, [&](int r, TCellRow& row) { moved.emplace_back(GridMovedIndex(r, From, To), std::move(row)); });
    for (auto& [r, row] : moved) MakeRow(r) = std::move(row);
    return;
  }
  ForEachRow(0, std::numeric_limits<int>::max(), [&](int, TCellRow& row) {
    std::vector<std::pair<int, TCell>> moved;
    size_t both = std::max(row.Texts.size(), row.Objects.size());
    for (int c = lo; c <= hi && c < FarColumn && c < static_cast<int>(both); ++c) {
      TCell cell = GetCell(row, c);
      if (!cell.Text.empty() || cell.Object != nullptr) moved.emplace_back(GridMovedIndex(c, From, To), cell);
    }
    if (row.Far)
      for (auto it = row.Far->lower_bound(lo); it != row.Far->end() && it->first <= hi; ++it)
        moved.emplace_back(GridMovedIndex(it->first, From, To), it->second);
    for (auto& [c, cell] : moved) PutCell(row, GridMovedIndex(c, To, From), TCell());  // its old place
    for (auto& [c, cell] : moved) PutCell(row, c, cell);
  });
}

void TStringGrid::DropCells(bool IsRow, int Index) {
  if (IsRow) {
    if (FindRow(Index) != nullptr) MakeRow(Index) = TCellRow(&FPool);
    return;
  }
  ForEachRow(0, std::numeric_limits<int>::max(), [&](int, TCellRow& row) { PutCell(row, Index, TCell()); });
}

void TStringGrid::ColumnMoved(int FromIndex, int ToIndex) {
  MoveCells(false, FromIndex, ToIndex);
  TCustomGrid::ColumnMoved(FromIndex, ToIndex);
}

void TStringGrid::RowMoved(int FromIndex, int ToIndex) {
  MoveCells(true, FromIndex, ToIndex);
  TCustomGrid::RowMoved(FromIndex, ToIndex);
}

int TStringGrid::RowsPermuted(int Start, const std::vector<int>& Order) {
  // Each cycle of the permutation is followed once: the row at the cycle's first place is
  // held aside, every other row of the cycle moves straight into the place it is due (the
  // place its row just left), and the held row goes last. No cell is copied and no room is
  // taken for the rows; the range's pages are looked up once. An empty row is not moved: the
  // place it is due is already empty, and stays without a stored row. The moves made, one
  // fewer than each cycle's rows, are the order's exchanges.
  const int n = static_cast<int>(Order.size());
  int exchanges = 0;
  if (n > 0) {
    constexpr int mask = (1 << PageShift) - 1;
    const int firstNo = Start >> PageShift;
    // Each page's rows by the page's place in the range (nullptr for a page not stored).
    std::vector<TCellRow*> pages(static_cast<size_t>(((Start + n - 1) >> PageShift) - firstNo + 1), nullptr);
    for (auto it = FPages.lower_bound(firstNo); it != FPages.end() && it->first - firstNo < static_cast<int>(pages.size()); ++it) {
      CheckPage(it->first, it->second.get(), size_t(1) << PageShift);
      pages[static_cast<size_t>(it->first - firstNo)] = it->second->Rows.data();
    }
    auto stored = [&](int ARow) -> TCellRow* {
      TCellRow* rows = pages[static_cast<size_t>((ARow >> PageShift) - firstNo)];
      if (rows == nullptr) return nullptr;
      TCellRow* row = &rows[ARow & mask];
      return row->Empty() ? nullptr : row;
    };
    auto place = [&](int ARow) -> TCellRow& {
      TCellRow*& rows = pages[static_cast<size_t>((ARow >> PageShift) - firstNo)];
      if (rows == nullptr) {
        std::unique_ptr<TCellPage>& made = FPages[ARow >> PageShift];
        if (!made) made = std::make_unique<TCellPage>(&FPool);
        rows = made->Rows.data();
      }
      return rows[ARow & mask];
    };
    // Moves a stored row to a place left empty; the row it leaves is empty.
    auto move = [](TCellRow& To, TCellRow& From) {
      To = std::move(From);
      From.Texts.clear();
      From.Objects.clear();
    };
    // The cycles are found first, walking the order alone (a small array, mostly in cache):
    // the places of each cycle in the order its rows move, its first place written ~k. The
    // rows then move along that list, each asked for from memory well before its move, as a
    // cycle visits rows all over the store.
    std::vector<int, TLargeBlockAllocator<int>> walk;
    walk.reserve(static_cast<size_t>(n));
    std::vector<bool> placed(static_cast<size_t>(n), false);
    for (int k = 0; k < n; ++k) {
      if (placed[static_cast<size_t>(k)] || Order[static_cast<size_t>(k)] == Start + k) continue;
      placed[static_cast<size_t>(k)] = true;
      walk.push_back(~k);
      for (int j = Order[static_cast<size_t>(k)] - Start; j != k; j = Order[static_cast<size_t>(j)] - Start) {
        placed[static_cast<size_t>(j)] = true;
        walk.push_back(j);
        ++exchanges;
      }
    }
    constexpr size_t ahead = 16;
    TCellRow held(&FPool);
    bool holding = false;
    int last = 0;  // the place the next row of the cycle goes to
    auto closeCycle = [&] {
      if (holding) move(place(Start + last), held);
      holding = false;
    };
    for (size_t t = 0; t < walk.size(); ++t) {
      if (t + ahead < walk.size()) {
        const int at = Start + (walk[t + ahead] < 0 ? ~walk[t + ahead] : walk[t + ahead]);
        if (const TCellRow* rows = pages[static_cast<size_t>((at >> PageShift) - firstNo)]) {
          const char* row = reinterpret_cast<const char*>(&rows[at & mask]);
          __builtin_prefetch(row);
          __builtin_prefetch(row + sizeof(TCellRow) - 1);
        }
      }
      if (walk[t] < 0) {
        closeCycle();
        last = ~walk[t];
        if (TCellRow* first = stored(Start + last)) {
          move(held, *first);
          holding = true;
        }
        continue;
      }
      if (TCellRow* row = stored(Start + walk[t])) move(place(Start + last), *row);
      last = walk[t];
    }
    closeCycle();
  }
  return exchanges;
}

// The removed cells go and the later counted ones move up, before the grid's own removal
// reports the new count; cells beyond the count stay where they are.
void TStringGrid::DeleteCells(bool IsRow, int Index) {
  int count = IsRow ? RowCount() : ColCount();
  if (Index < 0 || Index >= count || count == 1) return;  // the grid's removal raises
  MoveCells(IsRow, Index, count - 1);
  DropCells(IsRow, count - 1);
}

void TStringGrid::DeleteRow(int ARow) {
  DeleteCells(true, ARow);
  TCustomGrid::DeleteRow(ARow);
}

void TStringGrid::RowsShifted(int ARow, int Count, int OldCount) {
  std::vector<std::pair<int, TCellRow>> moved;
  if (Count > 0) {
    // Every stored row from ARow on moves down, also those beyond the count.
    ForEachRow(ARow, std::numeric_limits<int>::max(),
               [&](int r, TCellRow& row) { moved.emplace_back(r + Count, std::move(row)); row = TCellRow(&FPool); });
  } else {
    ForEachRow(ARow, ARow - Count - 1, [this](int, TCellRow& row) { row = TCellRow(&FPool); });
    // Each row moves up into a place already emptied or left, in row order, straight.
    ForEachRow(ARow - Count, OldCount - 1, [&](int r, TCellRow& row) {
      MakeRow(r + Count) = std::move(row);
      row = TCellRow(&FPool);
    });
  }
  for (auto& [r, row] : moved) MakeRow(r) = std::move(row);
  TCustomGrid::RowsShifted(ARow, Count, OldCount);
}

void TStringGrid::DeleteColumn(int ACol) {
  DeleteCells(false, ACol);
  TCustomGrid::DeleteColumn(ACol);
}

// ---------------------------------------------------------------------------
// Row and column views

int TStringGridStrings::Count() const { return FIsRow ? FGrid->ColCount() : FGrid->RowCount(); }

String TStringGridStrings::Get(int Index) const {
  return FIsRow ? FGrid->Cells(Index, FIndex) : FGrid->Cells(FIndex, Index);
}

void TStringGridStrings::Put(int Index, const String& S) {
  if (FIsRow) FGrid->SetCells(Index, FIndex, S);
  else FGrid->SetCells(FIndex, Index, S);
}

TObject* TStringGridStrings::GetObject(int Index) const {
  return FIsRow ? FGrid->Objects(Index, FIndex) : FGrid->Objects(FIndex, Index);
}

void TStringGridStrings::PutObject(int Index, TObject* AObject) {
  if (FIsRow) FGrid->SetObjects(Index, FIndex, AObject);
  else FGrid->SetObjects(FIndex, Index, AObject);
}

void TStringGridStrings::Insert(int, const String&) {
  throw EInvalidGridOperation(u"Grid rows and columns cannot insert or delete strings");
}

void TStringGridStrings::Delete(int) {
  throw EInvalidGridOperation(u"Grid rows and columns cannot insert or delete strings");
}

int TStringGridStrings::AddObject(const String& S, TObject* AObject) {
  if (FNext >= Count()) return -1;
  Put(FNext, S);
  PutObject(FNext, AObject);
  return FNext++;
}

void TStringGridStrings::Clear() {
  FNext = 0;
  for (int i = 0; i < Count(); ++i) {
    Put(i, String());
    PutObject(i, nullptr);
  }
}
