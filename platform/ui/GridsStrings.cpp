// The string grid: its sparse cell store, row and column views and text drawing.

#include <algorithm>
#include <limits>
#include <tuple>

#include "platform/rtl/Invariant.h"
#include "platform/rtl/LargeBlocks.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Grids.h"

TStringGrid::TStringGrid(TComponent* AOwner) : TCustomGrid(AOwner) {}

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
  RCV_INVARIANT(Page != nullptr && std::size(Page->Rows) == RowsPerPage, "a cell page holds every row of its run");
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
// Pages, handles and row records

class TStringGrid::TSlotCursor {
public:
  explicit TSlotCursor(TStringGrid& Grid) : FGrid(Grid) {}
  // The handle slot of ARow, nullptr when its page is not stored.
  uint32_t* Find(int ARow) {
    Enter(ARow, false);
    return FPage != nullptr ? &FPage->Rows[ARow & Mask] : nullptr;
  }
  // The handle slot of ARow, its page made as needed.
  uint32_t& Make(int ARow) {
    Enter(ARow, true);
    return FPage->Rows[ARow & Mask];
  }

private:
  static constexpr int Mask = (1 << PageShift) - 1;
  // A row on the page entered last costs a comparison; a walk's steps take this way.
  void Enter(int ARow, bool Make) {
    const int no = ARow >> PageShift;
    if (no != FNo || (FPage == nullptr && Make)) [[unlikely]]
      EnterPage(no, Make);
  }
  [[gnu::noinline]] void EnterPage(int PageNo, bool Make) {
    FNo = PageNo;
    FPage = Make ? &FGrid.FPages.Make(PageNo) : FGrid.FPages.Find(PageNo);
    if (FPage != nullptr) CheckPage(PageNo, FPage, size_t(1) << PageShift);
  }
  TStringGrid& FGrid;
  int FNo = -1;
  TCellPage* FPage = nullptr;
};

TStringGrid::TCellPage& TStringGrid::TPageTable::Make(int No) {
  // Checked before the table grows to reach it: a negative number would ask for leaves
  // beyond any memory.
  RCV_INVARIANT(No >= 0, "cell pages are numbered from 0");
  const size_t leaf = static_cast<size_t>(No) >> LeafShift;
  if (leaf >= FLeaves.size()) FLeaves.resize(leaf + 1);
  if (!FLeaves[leaf]) FLeaves[leaf] = std::make_unique<TLeaf>();
  std::unique_ptr<TCellPage>& page = (*FLeaves[leaf])[static_cast<size_t>(No) & LeafMask];
  if (!page) page = std::make_unique<TCellPage>();
  return *page;
}

uint32_t TStringGrid::NewRecord() {
  if (!FFreeRows.empty()) {
    const uint32_t handle = FFreeRows.back();
    FFreeRows.pop_back();
    // Rows shown again take freed records one after another, which after a sort lie
    // anywhere: the record the eighth next one takes is asked of memory now.
    if (FFreeRows.size() >= 8) __builtin_prefetch(&Record(FFreeRows[FFreeRows.size() - 8]), 1);
    return handle;
  }
  if (FChunks.empty() || FChunks.back()->size() == (size_t(1) << ChunkShift)) {
    FChunks.push_back(std::make_unique<TRowChunk>());
    FChunks.back()->reserve(size_t(1) << ChunkShift);
    FChunkRows.push_back(FChunks.back()->data());
  }
  FChunks.back()->emplace_back(&FPool);
  return static_cast<uint32_t>(((FChunks.size() - 1) << ChunkShift) + FChunks.back()->size());
}

void TStringGrid::FreeRecord(uint32_t Handle) {
  Record(Handle) = TCellRow(&FPool);
  FFreeRows.push_back(Handle);
}

const TStringGrid::TCellRow* TStringGrid::FindRowMoving(int ARow, int last) const {
  int pageNo = ARow >> PageShift;
  // A walk row after row, up or down: a move of one row from the row asked for last, the same
  // way as the move before (reads going back and forth between neighbours walk nowhere).
  const int move = ARow == last + 1 ? 1 : ARow == last - 1 ? -1 : 0;
  const int step = move == FLastMove ? move : 0;
  if (ARow != last) {
    FLastRowAsked = ARow;
    FLastMove = move;
  }
  if (pageNo != FLastPageNo) {
    TCellPage* const page = pageNo == FNextPageNo && FNextPage != nullptr ? FNextPage : FPages.Find(pageNo);
    if (page == nullptr) return nullptr;
    CheckPage(pageNo, page, size_t(1) << PageShift);
    FLastPageNo = pageNo;
    FLastPage = page;
    // The page a walk enters next, so that it reads ahead across the border.
    FNextPageNo = -1;
    FNextPage = nullptr;
    if (move != 0)
      if (TCellPage* next = FPages.Find(pageNo + move)) FNextPageNo = pageNo + move, FNextPage = next;
  }
  const uint32_t handle = FLastPage->Rows[ARow & ((1 << PageShift) - 1)];
  if (step != 0) {
    if (FAheadSkip > 0) --FAheadSkip;
    else FetchAhead(ARow, step, handle);
  } else if (ARow != last) {
    FAheadSkip = 0;  // a walk starts again elsewhere
  }
  return handle != 0 ? &Record(handle) : nullptr;
}

void TStringGrid::StoredRows(std::span<const int> Rows, const TCellRow** Out) const {
  int no = -1;
  const TCellPage* page = nullptr;
  for (size_t k = 0; k < Rows.size(); ++k) {
    const int row = Rows[k];
    if ((row >> PageShift) != no) {
      no = row >> PageShift;
      page = FPages.Find(no);
      if (page != nullptr) CheckPage(no, page, size_t(1) << PageShift);
    }
    const uint32_t handle = page != nullptr ? page->Rows[row & ((1 << PageShift) - 1)] : 0;
    Out[k] = handle != 0 ? &Record(handle) : nullptr;
  }
}

// A sort moves the rows' handles, never their records, texts or long texts' room: a walk in
// display order after it finds each row's record, its arrays and its long texts in three
// places far apart, each read waiting for the one before. So the walk's next rows are asked
// of memory ahead of it, each link of the chain a few rows before the walk needs it: the
// record twelve rows ahead, its arrays six ahead, its long texts and cell records three ahead.
// Rows in the order they were made (records one after another) are left to the processor's
// own reading ahead: that costs one look at a handle a row.
void TStringGrid::FetchAhead(int ARow, int Step, uint32_t Handle) const {
  constexpr int mask = (1 << PageShift) - 1;
  auto handleAt = [this](int R) -> uint32_t {
    if (R < 0) return 0;
    const int no = R >> PageShift;
    const TCellPage* page = no == FLastPageNo ? FLastPage : no == FNextPageNo ? FNextPage : nullptr;
    return page != nullptr ? page->Rows[R & mask] : 0;
  };
  const uint32_t far = handleAt(ARow + 12 * Step);
  if (far == 0) return;
  if (far == Handle + static_cast<uint32_t>(12 * Step)) {
    // The records up to there lie one after another: the walk asks again twelve rows on.
    FAheadSkip = 11;
    return;
  }
  // At most the first lines of a long row's arrays: a walk reads a long row for long enough.
  constexpr size_t Lines = 4, Line = 64;
  auto fetchArray = [](const void* Data, size_t Bytes) {
    const char* p = static_cast<const char*>(Data);
    for (size_t at = 0; at < std::min(Bytes, Lines * Line); at += Line) __builtin_prefetch(p + at);
  };
  __builtin_prefetch(&Record(far));
  if (const uint32_t h = handleAt(ARow + 6 * Step)) {
    const TCellRow& r = Record(h);
    if (!r.Texts.empty()) fetchArray(r.Texts.data(), r.Texts.size() * sizeof(String));
    if (!r.Objects.empty()) fetchArray(r.Objects.data(), r.Objects.size() * sizeof(TObject*));
  }
  if (const uint32_t h = handleAt(ARow + 3 * Step)) {
    const TCellRow& r = Record(h);
    const size_t texts = std::min(r.Texts.size(), Lines * Line / sizeof(String));
    for (size_t c = 0; c < texts; ++c) {
      // A text held outside its string (too long for the string's own room).
      const String& t = r.Texts[c];
      const char* data = reinterpret_cast<const char*>(t.data());
      const char* self = reinterpret_cast<const char*>(&t);
      if (data < self || data >= self + sizeof(String)) __builtin_prefetch(data);
    }
    const size_t objects = std::min(r.Objects.size(), Lines * Line / sizeof(TObject*));
    for (size_t c = 0; c < objects; ++c)
      if (r.Objects[c] != nullptr) __builtin_prefetch(r.Objects[c]);
  }
}

TStringGrid::TCellRow& TStringGrid::MakeRow(int ARow) {
  int pageNo = ARow >> PageShift;
  if (pageNo != FLastPageNo) {
    TCellPage& page = FPages.Make(pageNo);
    CheckPage(pageNo, &page, size_t(1) << PageShift);
    FLastPageNo = pageNo;
    FLastPage = &page;
  }
  uint32_t& handle = FLastPage->Rows[ARow & ((1 << PageShift) - 1)];
  if (handle == 0) handle = NewRecord();
  return Record(handle);
}

std::vector<std::pair<int, uint32_t>> TStringGrid::TakeHandles(int ARow1, int ARow2) {
  std::vector<std::pair<int, uint32_t>> taken;
  if (ARow2 < ARow1) return taken;
  FPages.ForEach(ARow1 >> PageShift, ARow2 >> PageShift, [&](int No, TCellPage& Page) {
    CheckPage(No, &Page, size_t(1) << PageShift);
    const int first = No << PageShift;
    const int from = static_cast<int>(std::max<int64_t>(int64_t(ARow1) - first, 0));
    const int to = static_cast<int>(std::min<int64_t>(int64_t(ARow2) - first, (1 << PageShift) - 1));
    for (int i = from; i <= to; ++i)
      if (uint32_t& handle = Page.Rows[i]; handle != 0) {
        taken.emplace_back(first + i, handle);
        handle = 0;
      }
  });
  return taken;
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
  FPages.ForEach(ARow1 >> PageShift, ARow2 >> PageShift, [&](int No, const TCellPage& Page) {
    CheckPage(No, &Page, size_t(1) << PageShift);
    const int first = No << PageShift;
    // Only the page's rows inside the range are looked at: a call for one row costs one row.
    const int from = static_cast<int>(std::max<int64_t>(int64_t(ARow1) - first, 0));
    const int to = static_cast<int>(std::min<int64_t>(int64_t(ARow2) - first, (1 << PageShift) - 1));
    for (int i = from; i <= to; ++i) {
      const uint32_t handle = Page.Rows[i];
      if (handle == 0 || Record(handle).Empty()) continue;
      Visit(first + i, Record(handle));
    }
  });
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

// Most writes put a text over a text, or after the last text into the room the row's array
// has, in a row of the page found last that holds no object at the cell: done here without a
// further call, as a fill of a million cells pays for every instruction of it.
inline bool TStringGrid::WriteTextInPlace(int ACol, int ARow, const String& Value) {
  if (ACol < 0 || ACol >= FarColumn || ARow < 0 || (ARow >> PageShift) != FLastPageNo || Value.empty()) return false;
  const uint32_t handle = FLastPage->Rows[ARow & ((1 << PageShift) - 1)];
  if (handle == 0) return false;
  TCellRow& row = Record(handle);
  const size_t col = static_cast<size_t>(ACol), n = row.Texts.size();
  if (col < row.Objects.size() || col > n || (col == n && n == row.Texts.capacity())) return false;
  if (col < n) row.Texts[col] = Value;
  else row.Texts.emplace_back(Value);
  if (HandleAllocated()) InvalidateCell(ACol, ARow);
  return true;
}

void TStringGrid::SetCells(int ACol, int ARow, const String& Value) {
  if (!WriteTextInPlace(ACol, ARow, Value)) [[unlikely]]
    WriteText(ACol, ARow, Value, false);
}

TObject* TStringGrid::SetCellsUnlessObject(int ACol, int ARow, const String& Value) {
  if (WriteTextInPlace(ACol, ARow, Value)) [[likely]]
    return nullptr;
  return WriteText(ACol, ARow, Value, true);
}

TObject* TStringGrid::WriteText(int ACol, int ARow, const String& Value, bool UnlessObject) {
  CheckIndex(ACol, ARow);
  TCellRow* found = FindRow(ARow);
  if (UnlessObject && found != nullptr)
    if (TObject* held = RowCellObject(*found, ACol)) return held;
  if (found == nullptr && Value.empty()) return nullptr;
  TCellRow& row = found != nullptr ? *found : MakeRow(ARow);
  if (ACol < FarColumn && !Value.empty()) {
    Reach(row.Texts, ACol, std::min(ColCount(), FarColumn));
    row.Texts[ACol] = Value;
  } else if (ACol >= FarColumn && !Value.empty()) {
    if (!row.Far) row.Far = std::make_unique<TFarCells>();
    row.Far->Make(ACol).Text = Value;
  } else {
    TCell cell = GetCell(row, ACol);
    cell.Text = Value;
    PutCell(row, ACol, cell);
  }
  if (HandleAllocated()) InvalidateCell(ACol, ARow);
  return nullptr;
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
  FPages.Clear();
  FChunks.clear();
  FChunkRows.clear();
  FFreeRows.clear();
  // Rows taken out of the store may still hold room in the pool: it is then kept for reuse.
  if (!FRowsTaken) FPool.Release();
  FLastPageNo = FNextPageNo = -1;
  FLastPage = FNextPage = nullptr;
  Invalidate();
}

size_t TStringGrid::StoredCellCount() const {
  size_t n = 0;
  FPages.ForEach(0, std::numeric_limits<int>::max() >> PageShift, [&](int, const TCellPage& Page) {
    for (const uint32_t handle : Page.Rows) {
      if (handle == 0) continue;
      const TCellRow& row = Record(handle);
      size_t both = std::max(row.Texts.size(), row.Objects.size());
      for (size_t c = 0; c < both; ++c)
        if ((c < row.Texts.size() && !row.Texts[c].empty()) || (c < row.Objects.size() && row.Objects[c] != nullptr))
          ++n;
      if (row.Far) n += row.Far->size();
    }
  });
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

// ---------------------------------------------------------------------------
// Rows moved out of the store and back

TStringGrid::TCellRow TStringGrid::TakeRowCells(int ARow) {
  CheckIndex(0, ARow);
  const TCellRow* row = FindRow(ARow);
  if (row == nullptr || row->Empty()) return TCellRow(&FPool);
  FRowsTaken = true;
  TCellRow taken = std::move(MakeRow(ARow));
  DropCells(true, ARow);
  return taken;
}

void TStringGrid::PutRowCells(int ARow, TCellRow&& Cells) {
  CheckIndex(0, ARow);
  if (Cells.Empty()) {
    DropCells(true, ARow);
    return;
  }
  MakeRow(ARow) = std::move(Cells);
}

void TStringGrid::CloseUpRows(std::span<const int> Rows, int Last,
                              const std::function<void(int ARow, TCellRow&& Cells)>& Taken) {
  if (Rows.empty()) return;
  CheckIndex(0, Rows.front());
  // The slots of the row read and of the place written, each page looked up as the walk
  // enters it; a row moves by its handle.
  TSlotCursor from(*this), into(*this), ahead(*this);
  int to = Rows.front();
  size_t next = 0;
  // The record taken last, and how many taken rows on end came one or two records after the last.
  uint32_t lastTaken = 0;
  size_t shortSteps = 0;
  std::vector<uint32_t> emptied;
  emptied.reserve(Rows.size());
  for (int r = Rows.front(); r <= Last; ++r) {
    uint32_t* slot = from.Find(r);
    const uint32_t handle = slot != nullptr ? *slot : 0;
    if (next < Rows.size() && Rows[next] == r) {
      // The record of a row taken a few rows on is asked of memory now, both lines it may
      // span, for the write that empties it. Records far apart (after a sort) need it, and so
      // do records near each other with uneven gaps (the rows an earlier filter level kept):
      // the processor's own reading ahead loses them at every gap. Records taken one after
      // another, or every other one, it follows by itself once they have come so for a while.
      constexpr size_t Ahead = 8;
      shortSteps = handle - lastTaken - 1u <= 1u ? shortSteps + 1 : 0;
      lastTaken = handle;
      if (shortSteps < Ahead && next + Ahead < Rows.size())
        if (const uint32_t* far = ahead.Find(Rows[next + Ahead]); far != nullptr && *far != 0) {
          const char* record = reinterpret_cast<const char*>(&Record(*far));
          __builtin_prefetch(record, 1);
          __builtin_prefetch(record + sizeof(TCellRow) - 1, 1);
        }
      ++next;
      GiveRow(slot, r, Taken, emptied);
      continue;
    }
    const int place = to++;
    // Every place before r is empty by now (taken, or moved from), so a row without a handle
    // has nothing to move.
    if (handle == 0 || place == r) continue;
    into.Make(place) = handle;
    *slot = 0;
  }
  FreeEmptied(emptied);
}

void TStringGrid::TakeRows(std::span<const int> Rows, const std::function<void(int ARow, TCellRow&& Cells)>& Taken) {
  if (Rows.empty()) return;
  CheckIndex(0, Rows.back());
  TSlotCursor at(*this);
  std::vector<uint32_t> emptied;
  emptied.reserve(Rows.size());
  for (int r : Rows) GiveRow(at.Find(r), r, Taken, emptied);
  FreeEmptied(emptied);
}

void TStringGrid::GiveRow(uint32_t* Slot, int ARow, const std::function<void(int ARow, TCellRow&& Cells)>& Taken,
                          std::vector<uint32_t>& Emptied) {
  const uint32_t handle = Slot != nullptr ? *Slot : 0;
  if (handle == 0) {
    Taken(ARow, TCellRow(&FPool));
    return;
  }
  *Slot = 0;
  TCellRow& record = Record(handle);
  if (!record.Empty()) FRowsTaken = true;
  // The row goes to Taken straight from its record, which it leaves empty when it takes the
  // row over (a record it leaves holding cells is emptied here).
  Taken(ARow, std::move(record));
  if (!record.Empty()) record = TCellRow(&FPool);
  Emptied.push_back(handle);
}

void TStringGrid::FreeEmptied(const std::vector<uint32_t>& Emptied) {
  // Freed last first, so that rows made next (the same rows shown again, in order) take back
  // the records they had, in their order.
  FFreeRows.insert(FFreeRows.end(), Emptied.rbegin(), Emptied.rend());
}

void TStringGrid::OpenUpRows(std::span<const int> Places, int Last,
                             const std::function<TCellRow&(size_t Index)>& Given) {
  if (Places.empty()) return;
  CheckIndex(0, Last);
  // The rows handed over take their records first, in order, so that rows hidden and shown
  // again take back the records they had (CloseUpRows frees them for that).
  std::vector<uint32_t> given(Places.size(), 0);
  for (size_t i = 0; i < Places.size(); ++i) {
    TCellRow& cells = Given(i);
    if (cells.Empty()) continue;
    given[i] = NewRecord();
    Record(given[i]) = std::move(cells);
  }
  // From the end back: a place takes its row, any other the row that stands as many rows
  // above as places are left below it. Each row's old place was emptied before the walk
  // reaches it (its row moved further down), so a place without a row is left as it is.
  TSlotCursor from(*this), into(*this);
  size_t next = Places.size();
  int src = Last - static_cast<int>(next);
  for (int p = Last; p >= Places.front(); --p) {
    if (next > 0 && Places[next - 1] == p) {
      if (const uint32_t handle = given[--next]; handle != 0) into.Make(p) = handle;
      continue;
    }
    uint32_t* slot = from.Find(src--);
    if (slot == nullptr || *slot == 0) continue;
    into.Make(p) = *slot;
    *slot = 0;
  }
}

const String& TStringGrid::NoText() {
  static const String empty;
  return empty;
}

const String& TStringGrid::RowCellText(const TCellRow& Row, int ACol) {
  if (ACol < 0) return NoText();
  if (ACol < FarColumn) return ACol < static_cast<int>(Row.Texts.size()) ? Row.Texts[ACol] : NoText();
  if (!Row.Far) return NoText();
  auto it = Row.Far->find(ACol);
  return it != Row.Far->end() ? it->second.Text : NoText();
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
    // Take the rows' handles of the range out, then put each at its new index.
    TSlotCursor into(*this);
    for (auto [r, handle] : TakeHandles(lo, hi)) into.Make(GridMovedIndex(r, From, To)) = handle;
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
    TSlotCursor at(*this);
    uint32_t* slot = at.Find(Index);
    if (slot == nullptr || *slot == 0) return;
    FreeRecord(*slot);
    *slot = 0;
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
  // The range's handles are read in row order, gathered in their new order and written back
  // in row order. Only handles move: a row's record, its cells and their room stay where
  // they are.
  const int n = static_cast<int>(Order.size());
  if (n == 0) return 0;
  // Each page's handle slots by the page's place in the range (nullptr for a page not stored).
  const int firstNo = Start >> PageShift;
  std::vector<uint32_t*> pages(static_cast<size_t>(((Start + n - 1) >> PageShift) - firstNo + 1), nullptr);
  FPages.ForEach(firstNo, firstNo + static_cast<int>(pages.size()) - 1, [&](int No, TCellPage& Page) {
    CheckPage(No, &Page, size_t(1) << PageShift);
    pages[static_cast<size_t>(No - firstNo)] = Page.Rows;
  });
  constexpr int mask = (1 << PageShift) - 1;
  std::vector<uint32_t, TLargeBlockAllocator<uint32_t>> was(static_cast<size_t>(n), 0);
  for (int k = 0; k < n; ++k)
    if (const uint32_t* rows = pages[static_cast<size_t>(((Start + k) >> PageShift) - firstNo)])
      was[static_cast<size_t>(k)] = rows[(Start + k) & mask];
  // Page by page, each handle read where the order names it: the reads land anywhere, so the
  // loop holds only the reads and writes, and asks for the handle kAhead places on.
  constexpr int kAhead = 24;
  const int* const order = Order.data();
  const uint32_t* const handles = was.data();
  for (int k = 0; k < n;) {
    const int end = std::min(n, ((((Start + k) >> PageShift) + 1) << PageShift) - Start);
    uint32_t*& rows = pages[static_cast<size_t>(((Start + k) >> PageShift) - firstNo)];
    if (rows == nullptr) {
      // A page not stored is made only for a handle that lands in it.
      bool any = false;
      for (int j = k; j < end && !any; ++j) any = handles[order[j] - Start] != 0;
      if (!any) {
        k = end;
        continue;
      }
      rows = FPages.Make((Start + k) >> PageShift).Rows;
    }
    uint32_t* const slots = rows;
    const int ahead = std::min(end, n - kAhead);
    int j = k;
    for (; j < ahead; ++j) {
      __builtin_prefetch(&handles[order[j + kAhead] - Start]);
      slots[(Start + j) & mask] = handles[order[j] - Start];
    }
    for (; j < end; ++j) slots[(Start + j) & mask] = handles[order[j] - Start];
    k = end;
  }
  return OrderExchanges(Start, Order);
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
  TSlotCursor into(*this);
  if (Count > 0) {
    // Every stored row from ARow on moves down, also those beyond the count.
    for (auto [r, handle] : TakeHandles(ARow, std::numeric_limits<int>::max() - Count)) into.Make(r + Count) = handle;
  } else {
    for (auto [r, handle] : TakeHandles(ARow, ARow - Count - 1)) FreeRecord(handle);
    // The later counted rows move up; rows beyond the old count stay where they are.
    for (auto [r, handle] : TakeHandles(ARow - Count, OldCount - 1)) into.Make(r + Count) = handle;
  }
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
