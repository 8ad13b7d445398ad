// DEreDuzeroVaro: sorting rows by a column, by the sort indexes and within node groups, the
// return to the unsorted order, and the sort settings text.
//
// A sort orders the rows' indexes by a stable merge sort (rows that compare equal keep their
// order), comparing each column through keys made once per row; then the rows take their
// places in one pass with everything that travels (the stored rows move whole: texts, and
// the cells' objects by reference).
// Nothing is compared while rows move, so no scratch rows are needed and the display hooks
// see each cell at its own row.

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/store/AdvGridHiddenAreas_p.h"
#include "grid/store/AdvGridMergedColumns_p.h"
#include "grid/store/AdvGridUndoRedo.h"
#include "grid/sort/AdvGridSortKeys_p.h"
#include "grid/sort/AdvGridSortState_p.h"
#include "platform/rtl/LargeBlocks.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

// ===========================================================================
// The engine

namespace {

// The sort's buffers of long lists: large blocks, and from 256 KiB on a whole huge page at
// least, so that a buffer of a medium list, which the heap would map afresh, faults once
// instead of once per 4 KiB page. Every item of a buffer is written before it is read, so a
// buffer made at its length is not filled with zeros first.
template <typename T>
struct TSortBufferAllocator : TLargeBlockAllocator<T> {
  TSortBufferAllocator() noexcept = default;
  template <typename U>
  TSortBufferAllocator(const TSortBufferAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* P) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(P)) U;
  }
  template <typename U, typename... TArgs>
  void construct(U* P, TArgs&&... Args) {
    ::new (static_cast<void*>(P)) U(std::forward<TArgs>(Args)...);
  }
  static size_t Count(size_t N) {
    const size_t page = size_t(2) << 20, least = (page + sizeof(T) - 1) / sizeof(T);
    return N * sizeof(T) >= (size_t(256) << 10) ? std::max(N, least) : N;
  }
  T* allocate(size_t N) { return TLargeBlockAllocator<T>::allocate(Count(N)); }
  void deallocate(T* P, size_t N) noexcept { TLargeBlockAllocator<T>::deallocate(P, Count(N)); }
};

// Items[0..N-1] put in order by insertion, stably: the sort of a short list.
template <typename T, typename B>
void InsertionSortItems(T* Items, size_t N, const B& Before) {
  for (size_t i = 1; i < N; ++i) {
    const T v = Items[i];
    size_t j = i;
    for (; j > 0 && Before(v, Items[j - 1]); --j) Items[j] = Items[j - 1];
    Items[j] = v;
  }
}
// The runs of items that MergeSortItems sorts by insertion before it merges them.
constexpr size_t kInsertionRun = 16;
// A stable merge sort: Before(x, y) is True when x must stand before y; items for which
// neither is before the other keep their order. Whatever Before answers (an application's
// comparison need not be consistent), the items end up rearranged, never lost or repeated.
template <typename T, typename A, typename B>
void MergeSortItems(std::vector<T, A>& Items, const B& Before) {
  const size_t n = Items.size();
  constexpr size_t run = kInsertionRun;
  // Short runs by insertion.
  for (size_t lo = 0; lo < n; lo += run) InsertionSortItems(Items.data() + lo, std::min(run, n - lo), Before);
  if (n <= run) return;
  // A long list's buffer is fresh memory, filled in huge pages.
  std::vector<T, TSortBufferAllocator<T>> buffer(n);
  T* from = Items.data();
  T* to = buffer.data();
  for (size_t width = run; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(n, lo + width), hi = std::min(n, lo + 2 * width);
      const T* src = from;
      T* dst = to;
      size_t i = lo, j = mid, k = lo;
      // Two runs already in order are copied as they stand.
      if (mid < hi && Before(src[mid], src[mid - 1])) {
        while (i < mid && j < hi) dst[k++] = Before(src[j], src[i]) ? src[j++] : src[i++];
      }
      while (i < mid) dst[k++] = src[i++];
      while (j < hi) dst[k++] = src[j++];
    }
    std::swap(from, to);
  }
  if (from != Items.data()) std::copy(from, from + n, Items.begin());
}

// The outcome of a number sort: the keys' bits in an order that compares as the numbers do,
// and the items' first places, both in the sorted order.
struct TNumberOrder {
  std::vector<uint64_t, TSortBufferAllocator<uint64_t>> Bits;
  std::vector<uint32_t, TSortBufferAllocator<uint32_t>> Places;
  // Whether the items at sorted places A and B have equal keys.
  bool Same(size_t A, size_t B) const { return Bits[A] == Bits[B]; }
};

// Puts R.Bits (the keys' ordered bits, filled by Fill(k) for k below N, which answers False for
// a key that is not a number) in ascending order, stable, by a radix sort, R.Places (from 0 to
// N - 1) along with them; Spare ends as a buffer of N places for the caller's use. Answers
// False, with nothing sorted, when a key is not a number. Each pass reads the keys and places
// in a row and writes them to their buckets: reading the keys through the places instead would
// cost a random read a key and pass.
template <typename TFill>
bool RadixSortBits(TNumberOrder& R, size_t N, const TFill& Fill,
                   std::vector<uint32_t, TSortBufferAllocator<uint32_t>>& Spare) {
  const size_t n = N;
  // A long list's buffers are fresh memory, filled in huge pages.
  R.Bits.resize(n);
  R.Places.resize(n);
  std::vector<uint64_t, TSortBufferAllocator<uint64_t>> spareBits(n);
  std::vector<uint32_t, TSortBufferAllocator<uint32_t>>& sparePlaces = Spare;
  sparePlaces.resize(n);
  // Digits of 16 bits for many keys, of 8 for a few (whose counts would cost more than they).
  const int digit = n >= (size_t(1) << 16) ? 16 : 8, digits = 64 / digit;
  const size_t buckets = size_t(1) << digit;
  // The counts of every digit in one pass over the keys (the digits' count a constant, so
  // that the counting of a key's digits unrolls), and the bits in which the keys differ.
  std::vector<uint32_t> count(buckets * static_cast<size_t>(digits));
  uint64_t some = 0, every = ~uint64_t(0);  // bits set in some key, in every key
  auto countAll = [&]<int Digit>() {
    constexpr int kDigits = 64 / Digit;
    constexpr uint64_t kMask = (uint64_t(1) << Digit) - 1;
    for (size_t k = 0; k < n; ++k) {
      uint64_t ordered = 0;
      if (!Fill(k, ordered)) return false;
      R.Bits[k] = ordered;
      some |= ordered;
      every &= ordered;
      for (int d = 0; d < kDigits; ++d) ++count[(size_t(d) << Digit) + ((ordered >> (Digit * d)) & kMask)];
    }
    return true;
  };
  if (!(digit == 16 ? countAll.template operator()<16>() : countAll.template operator()<8>())) return false;
  uint64_t* bitsFrom = R.Bits.data();
  uint64_t* bitsTo = spareBits.data();
  uint32_t* from = R.Places.data();
  uint32_t* to = sparePlaces.data();
  std::iota(from, from + n, 0u);
  // One pass by a digit (Shift, Buckets) from the counts of its values.
  auto pass = [&](uint32_t* Counts, int Shift, size_t Buckets) {
    uint32_t sum = 0;
    for (size_t b = 0; b < Buckets; ++b) {
      const uint32_t here = Counts[b];
      Counts[b] = sum;
      sum += here;
    }
    for (size_t k = 0; k < n; ++k) {
      const uint64_t bits = bitsFrom[k];
      const uint32_t at = Counts[(bits >> Shift) & (Buckets - 1)]++;
      bitsTo[at] = bits;
      to[at] = from[k];
    }
    std::swap(bitsFrom, bitsTo);
    std::swap(from, to);
  };
  const uint64_t varying = n > 0 ? some ^ every : 0;
  const int width = std::bit_width(varying);
  if (digit == 16 && width > 16 && width <= 18 && (size_t(1) << width) <= 2 * n) {
    // Keys that differ in only a few more bits than a digit's (decimals read as integers) go
    // in one pass of them all instead of two, whose counts (up to 1 MiB) still lie close.
    std::vector<uint32_t> wide(size_t(1) << width);
    for (size_t k = 0; k < n; ++k) ++wide[bitsFrom[k] & (wide.size() - 1)];
    pass(wide.data(), 0, wide.size());
  } else {
    for (int d = 0; d < digits; ++d)
      // A digit the same in every key moves nothing.
      if ((varying >> (digit * d)) & (buckets - 1)) pass(&count[buckets * static_cast<size_t>(d)], digit * d, buckets);
  }
  if (from != R.Places.data()) R.Places.swap(sparePlaces);
  if (bitsFrom != R.Bits.data()) R.Bits.swap(spareBits);
  return true;
}

// RadixSortBits of keys already read (Keys, N of them) that lie within 2N of each other: one
// pass counts them and one puts them in place, where a radix sort would count every digit of
// them first. False, with nothing done, for keys further apart.
bool CountSortBits(TNumberOrder& R, std::span<const uint64_t> Keys,
                   std::vector<uint32_t, TSortBufferAllocator<uint32_t>>& Spare) {
  const size_t n = Keys.size();
  if (n == 0) return false;
  const auto [least, most] = std::minmax_element(Keys.begin(), Keys.end());
  const uint64_t low = *least;
  if (*most - low >= 2 * uint64_t(n)) return false;
  // Where each key's places start.
  std::vector<uint32_t> at(static_cast<size_t>(*most - low) + 1);
  for (const uint64_t key : Keys) ++at[static_cast<size_t>(key - low)];
  uint32_t sum = 0;
  for (uint32_t& c : at) {
    const uint32_t here = c;
    c = sum;
    sum += here;
  }
  R.Bits.resize(n);
  R.Places.resize(n);
  Spare.resize(n);
  uint64_t* const bits = R.Bits.data();
  uint32_t* const places = R.Places.data();
  for (size_t k = 0; k < n; ++k) {
    const uint32_t place = at[static_cast<size_t>(Keys[k] - low)]++;
    bits[place] = Keys[k];
    places[place] = static_cast<uint32_t>(k);
  }
  return true;
}

// Puts Items in the ascending order of their keys' ordered bits (Fill(k, Bits) for Items[k],
// False for a key that is not a number), stable, by a radix sort of the bits with the items'
// places. Answers nothing, with Items as they were, when a key is not a number (it orders with
// nothing).
template <typename TFill>
std::optional<TNumberOrder> SortByBits(std::vector<int>& Items, const TFill& Fill) {
  const size_t n = Items.size();
  TNumberOrder r;
  std::vector<uint32_t, TSortBufferAllocator<uint32_t>> items;
  if (!RadixSortBits(r, n, Fill, items)) return std::nullopt;
  // The items in their order, through the spare buffer.
  for (size_t k = 0; k < n; ++k) items[k] = static_cast<uint32_t>(Items[k]);
  for (size_t k = 0; k < n; ++k) Items[k] = static_cast<int>(items[r.Places[k]]);
  return r;
}

// SortByBits by Key(k), the number of Items[k]; minus zero counts as zero.
template <typename TKeyOf>
std::optional<TNumberOrder> SortByNumbers(std::vector<int>& Items, const TKeyOf& Key) {
  return SortByBits(Items, [&](size_t k, uint64_t& Bits) {
    const double v = Key(k);
    if (std::isnan(v)) return false;
    Bits = OrderedBits(v);
    return true;
  });
}

}  // namespace

// The columns that order two rows of a range, each column's keys made once per row on its
// first use: the sort column and, with Full, the columns to its right; or the sort index
// entries. A column of IgnoreColumns never decides.
class DEreDuzeroVaro::TRowOrder {
public:
  TRowOrder(DEreDuzeroVaro& Grid, TDisplRow Start, TDisplRow End) : FKeys(&Grid, true), FStart(Start), FEnd(End) {}
  void Add(TRealCol ACol, TSortDirection Direction, bool Negate) { FLinks.push_back({ACol, Direction, Negate, nullptr}); }
  // -1, 0 or 1 for rows Start + A and Start + B (offsets, ints as the order lists hold them),
  // by the columns from the From-th on.
  int Compare(int A, int B, size_t From = 0) {
    for (size_t i = From; i < FLinks.size(); ++i) {
      int r = Column(FLinks[i]).Compare(A, B);
      if (FLinks[i].Negate) r = -r;
      if (r != 0) return r;
    }
    return 0;
  }
  // The rows (relative to Start) in their sorted order, stable: a row goes before another
  // when Compare gives Before for them.
  std::vector<int> Sort(int Before, int& Compares) {
    const int n = FEnd - FStart + 1;  // a count
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    if (FLinks.empty()) return order;
    TSortColumn& first = Column(FLinks.front());
    if (!first.Dense()) {
      MergeSortItems(order, [this, Before](int a, int b) { return Compare(a, b) == Before; });
      return order;
    }
    // The first column's keys sit beside the row numbers, so that most comparisons read
    // nothing else; the other columns are asked on a tie. Empty cells placed apart by
    // IgnoreBlanks are sorted among themselves.
    // A column sorted by numbers alone has its keys read once, straight into the sort.
    if (!first.Numeric() || first.PlacesBlanks()) first.MakeAll();
    const bool descending = (Before == 1) != FLinks.front().Negate;
    std::vector<int> blanks;
    if (first.PlacesBlanks()) {
      std::vector<int> filled;
      for (int i : order) (first.Empty(static_cast<size_t>(i)) ? blanks : filled).push_back(i);
      order.swap(filled);
    }
    const TPartSort part{first, Before, descending, Compares};
    SortPart(order, part);
    if (!blanks.empty()) {
      SortPart(blanks, part);
      if (first.BlanksFirst()) order.insert(order.begin(), blanks.begin(), blanks.end());
      else order.insert(order.end(), blanks.begin(), blanks.end());
    }
    return order;
  }

private:
  using TKeyBits = std::vector<uint64_t, TSortBufferAllocator<uint64_t>>;
  // A text or collation key's first units packed beside its row.
  using TPackedItem = TSortColumn::TPack;
  using TPackedItems = std::vector<TPackedItem, TSortBufferAllocator<TPackedItem>>;
  // What one sort's parts share: the first column, the direction and the comparison count.
  struct TPartSort {
    TSortColumn& First;
    int Before;
    bool Descending;
    int& Compares;
  };
  // Puts Part in order by the first column's keys, then its tied runs by the other columns.
  void SortPart(std::vector<int>& Part, const TPartSort& P) {
    if (P.First.Numeric()) SortPartByNumbers(Part, P);
    else SortPartByTexts(Part, P);
  }
  void SortPartByNumbers(std::vector<int>& Part, const TPartSort& P) {
    TSortColumn& first = P.First;
    const size_t n = Part.size();
    // Keys not made yet are read in one walk of the store where the part is in row order.
    std::optional<TNumberOrder> sorted;
    if (!first.AllMade() && std::is_sorted(Part.begin(), Part.end())) {
      TKeyBits bits(n);
      bool integers = false, byFewKeys = false;
      if (ReadFirstKeys(Part, P, bits.data(), integers, byFewKeys)) {
        if (byFewKeys) return;
        sorted = SortByBits(Part, [&](size_t k, uint64_t& Bits) {
          Bits = bits[k];
          return true;
        });
      }
    } else {
      sorted = SortByNumbers(Part, [&](size_t k) {
        const double v = first.NumberAt(static_cast<size_t>(Part[k]));
        return P.Descending ? -v : v;
      });
    }
    if (!sorted) {
      // A key that is not a number orders with nothing: the rows go through the comparison
      // as they stand.
      struct TItem {
        double Key;
        int Index;
      };
      std::vector<TItem> items(n);
      for (size_t k = 0; k < n; ++k) {
        const double v = first.NumberAt(static_cast<size_t>(Part[k]));
        items[k] = {P.Descending ? -v : v, Part[k]};
      }
      const bool ties = FLinks.size() > 1;
      MergeSortItems(items, [&](const TItem& a, const TItem& b) {
        ++P.Compares;
        if (a.Key != b.Key) return a.Key < b.Key;
        return ties && Compare(a.Index, b.Index, 1) == P.Before;
      });
      for (size_t k = 0; k < n; ++k) Part[k] = items[k].Index;
      return;
    }
    SortTies(Part, P, [&](size_t a, size_t b) { return sorted->Same(a, b); });
  }
  // The first column's keys of Part (in row order) into Bits, as ReadOrderedKeys reads them
  // (its answer and Integers), and Part put in order by SortByFewKeys where that applies
  // (ByFewKeys). Where the keys look few, the next column's keys, which SortByFewKeys reads for
  // every row, are read in the same walk. Out of line, so that the sort calling it keeps its
  // registers for its own loops.
  [[gnu::noinline]] bool ReadFirstKeys(std::vector<int>& Part, const TPartSort& P, uint64_t* Bits, bool& Integers,
                                       bool& ByFewKeys) {
    const size_t n = Part.size();
    TSortColumn* const next = FewKeysNext(n);
    TKeyBits tie;
    TPackedItems third;
    bool read = false, nextTiesMany = false;
    if (next != nullptr && LooksFew(Part, P, *next, nextTiesMany)) {
      tie.resize(n);
      bool tieRead = false, narrow = false;
      TSortColumn* const thirdColumn = nextTiesMany ? FewKeysThird() : nullptr;
      if (thirdColumn != nullptr) third.resize(n);
      P.First.ReadOrderedKeyPairs(Part, P.Descending, Bits, Integers, read, *next, LinkDescending(1, P),
                                  tie.data(), tieRead, thirdColumn, third.data(), &narrow);
      if (!tieRead) tie.clear();
      if (!narrow) third.clear();
    } else {
      read = P.First.ReadOrderedKeys(Part, P.Descending, Bits, Integers);
    }
    ByFewKeys = read && Integers && SortByFewKeys(Part, std::span<const uint64_t>(Bits, n), tie, third, P);
    return read;
  }
  // The column after the first where SortByFewKeys may sort a part of N rows by it (numbers
  // read straight from the cells), else nullptr.
  TSortColumn* FewKeysNext(size_t N) {
    constexpr size_t kManyRows = 4096;
    if (FLinks.size() < 2 || N < kManyRows) return nullptr;
    TSortColumn& next = Column(FLinks[1]);
    if (!next.Dense() || !next.Numeric() || next.PlacesBlanks() || next.AllMade()) return nullptr;
    return &next;
  }
  // Whether the first column's keys of Part (in row order) look few enough for SortByFewKeys:
  // those of rows spread evenly over it are integers within a range of less than half the
  // rows. A guess only (SortByFewKeys decides by every key), which costs a few rows' reads.
  // A coarse sample is read first, so that keys which are plainly not few cost few reads.
  // NextTiesMany: whether the Next column (link 1) looks likely to leave many of the rows of
  // one first key tied as well: its sampled integer keys span no more than eight times the
  // rows a first key has on average.
  bool LooksFew(const std::vector<int>& Part, const TPartSort& P, const TSortColumn& Next, bool& NextTiesMany) {
    const size_t n = Part.size();
    NextTiesMany = false;
    std::vector<int> sample;
    std::vector<uint64_t> bits;
    uint64_t span = 0;
    for (const size_t count : {size_t(64), size_t(1024)}) {
      const size_t step = std::max<size_t>(1, n / count);
      sample.clear();
      for (size_t k = 0; k < n; k += step) sample.push_back(Part[k]);
      bits.resize(sample.size());
      bool integers = false;
      if (!P.First.ReadOrderedKeys(sample, P.Descending, bits.data(), integers) || !integers) return false;
      const auto [least, most] = std::minmax_element(bits.begin(), bits.end());
      span = *most - *least;
      if (span >= n / 2) return false;
    }
    bool integers = false;
    if (Next.ReadOrderedKeys(sample, LinkDescending(1, P), bits.data(), integers) && integers) {
      const auto [least, most] = std::minmax_element(bits.begin(), bits.end());
      NextTiesMany = (*most - *least) / 8 < n / (span + 1);
    }
    return true;
  }
  // The column after the next that SortByFewKeys may read in the same walk as the first two
  // (plain texts packed straight from the cells, as SortRunsByTextPacks reads them), else
  // nullptr.
  TSortColumn* FewKeysThird() {
    if (FLinks.size() < 3 || !FKeys.ShowsStored()) return nullptr;
    TSortColumn& third = Column(FLinks[2]);
    if (!third.Dense() || !third.PlainTexts() || third.PlacesBlanks() || third.AllMade()) return nullptr;
    return &third;
  }
  // The first column's keys (Bits, of Part's rows in row order) as integers within a range of
  // at most half the rows, so that most rows are tied, and the next column's numbers read
  // straight from the cells: all the rows are put in order by the next column's keys first,
  // then moved stably into one bucket per first key, in one counting pass. The same order as
  // the first column's sort and a sort of each tied run after it, without either radix sort
  // of the first keys or a gathering of the tied rows. False, with nothing done, where this
  // does not apply.
  // Tie: the next column's keys of Part's rows where they were read with the first column's
  // (ReadOrderedKeys's), else empty. Third: the packs of the column after it (FewKeysThird's)
  // of Part's rows where they were read with them, else empty; they then sort the runs still
  // tied by the next column without a walk of their own.
  bool SortByFewKeys(std::vector<int>& Part, std::span<const uint64_t> Bits, TKeyBits& Tie, TPackedItems& Third,
                     const TPartSort& P) {
    const size_t n = Part.size();
    TSortColumn* const next = FewKeysNext(n);
    if (next == nullptr) return false;
    const auto [least, most] = std::minmax_element(Bits.begin(), Bits.end());
    if (*most - *least >= n / 2) return false;
    TKeyBits& tie = Tie;
    bool integers = false;
    if (tie.empty()) {
      tie.resize(n);
      if (!next->ReadOrderedKeys(Part, LinkDescending(1, P), tie.data(), integers)) return false;
    }
    TFewKeys few(Bits, *least, static_cast<size_t>(*most - *least) + 1);
    std::vector<int> order(n);
    // Part's rows are distinct and in row order: where they follow one another (a whole
    // range, as a sort of every row has them), a row is the first plus its place, which
    // spares a random read a row.
    const bool contiguous = static_cast<size_t>(Part.back() - Part.front()) == n - 1;
    const int firstRow = Part.front();
    auto following = [firstRow](uint32_t K) { return firstRow + static_cast<int>(K); };
    auto listed = [&Part](uint32_t K) { return Part[K]; };
    // Made once for each way of finding a row and with or without packs, so that the deal's
    // loops test neither.
    auto deal = [&]<bool kThird>(const auto& RowOf) {
      if (!DealCarried<kThird>(few, tie, Third, order, RowOf, Part.back()))
        DealGathered<kThird>(few, tie, Third, order, RowOf);
    };
    if (Third.empty()) {
      if (contiguous) deal.template operator()<false>(following);
      else deal.template operator()<false>(listed);
    } else {
      if (contiguous) deal.template operator()<true>(following);
      else deal.template operator()<true>(listed);
    }
    Part.swap(order);
    // The runs of equal next keys within each first key's bucket.
    auto eachTiedRun = [&](const auto& Each) {
      auto same = [&](size_t A, size_t B) { return tie[A] == tie[B]; };
      for (size_t b = 0; b < few.Buckets; ++b) EachTie(few.Start[b], few.Start[b + 1], same, Each);
    };
    if (Third.empty()) {
      std::vector<TRun> runs;
      eachTiedRun([&](size_t Lo, size_t Hi) { runs.push_back({Lo, Hi}); });
      SortTiesFrom(Part, P, std::move(runs), 2);
      return true;
    }
    // The packs sort each run as it is found, without a list of the runs.
    std::vector<TRun> runs =
        SortRunsByPacks(Part, eachTiedRun, 2, P, [&](size_t Place, size_t) -> const TPackedItem& { return Third[Place]; });
    SortTiesFrom(Part, P, std::move(runs), 3);
    return true;
  }
  // SortByFewKeys's first keys: Bits, each less Low one of Buckets buckets, and where each
  // bucket's places start (Start[Buckets] is the count), filled by the deal; and the deal's
  // buffers, which live until the runs are sorted.
  struct TFewKeys {
    TFewKeys(std::span<const uint64_t> ABits, uint64_t ALow, size_t ABuckets)
        : Bits(ABits), Low(ALow), Buckets(ABuckets), Start(ABuckets + 1) {}
    std::span<const uint64_t> Bits;
    uint64_t Low;
    size_t Buckets;
    std::vector<uint32_t> Start;
    TNumberOrder ByTie;
    std::vector<uint32_t, TSortBufferAllocator<uint32_t>> Spare;
    TPackedItems SparePacks;
    uint32_t Bucket(size_t K) const { return static_cast<uint32_t>(Bits[K] - Low); }
    // Start made the places where each bucket starts from the buckets' counts at Start[b + 1].
    void Sum() {
      for (size_t b = 0; b < Buckets; ++b) Start[b + 1] += Start[b];
    }
  };
  // SortByFewKeys's deal where the next keys (Tie) lie within twice the rows of each other and
  // each row's bucket fits beside it in 32 bits (its place's, or its pack's row and complete
  // bit): the counting sort by the next keys carries each row's bucket along (with its place,
  // or with its pack), so that the deal by the first keys reads everything in a row instead of
  // gathering each row's bucket and pack through its place. Order, Tie and Third end in the
  // order by the first keys, then the next (Order's rows by RowOf(place), or those of the
  // packs; Tie numbering the next keys in their order instead of holding them). False, with
  // nothing done, elsewhere.
  template <bool kThird, typename TRowOf>
  static bool DealCarried(TFewKeys& Few, TKeyBits& Tie, TPackedItems& Third, std::vector<int>& Order,
                          const TRowOf& RowOf, int LastRow) {
    const size_t n = Tie.size();
    // The bits below a row's bucket: its place's, or its row's in the pack.
    const int low = kThird ? std::bit_width(static_cast<uint32_t>(LastRow)) : std::bit_width(n - 1);
    if (low + std::bit_width(Few.Buckets - 1) > (kThird ? 31 : 32)) return false;
    const auto [least, most] = std::minmax_element(Tie.begin(), Tie.end());
    if (*most - *least >= 2 * uint64_t(n)) return false;
    const uint64_t first = *least;
    const uint32_t lowMask = (uint32_t(1) << low) - 1;
    // Where each next key's places start, and each first key's bucket.
    std::vector<uint32_t> at(static_cast<size_t>(*most - first) + 1);
    for (size_t k = 0; k < n; ++k) {
      ++at[static_cast<size_t>(Tie[k] - first)];
      ++Few.Start[Few.Bucket(k) + 1];
    }
    uint32_t sum = 0;
    for (uint32_t& c : at) sum += std::exchange(c, sum);
    Few.Sum();
    // The rows in the next keys' order, each with its bucket: with its place, or in its pack
    // (one item, so that each random write asks one line of memory).
    std::vector<uint32_t, TSortBufferAllocator<uint32_t>>& carried = Few.Spare;
    TPackedItems& moved = Few.SparePacks;
    if constexpr (kThird) moved.resize(n);
    else carried.resize(n);
    auto put = [&](size_t k) __attribute__((always_inline)) {
      const uint32_t to = at[static_cast<size_t>(Tie[k] - first)]++;
      if constexpr (kThird) moved[to] = {Third[k].K0, Third[k].K1, Third[k].At | Few.Bucket(k) << low};
      else carried[to] = static_cast<uint32_t>(k) | Few.Bucket(k) << low;
    };
    // Each write lands at random: its line is asked for a few rows ahead.
    constexpr size_t kAhead = 16;
    size_t k = 0;
    for (; k + kAhead < n; ++k) {
      const uint32_t ahead = at[static_cast<size_t>(Tie[k + kAhead] - first)];
      if constexpr (kThird) __builtin_prefetch(&moved[ahead], 1);
      else __builtin_prefetch(&carried[ahead], 1);
      put(k);
    }
    for (; k < n; ++k) put(k);
    // The place where each next key's rows start, as a bit (at[v] is now where key v's end):
    // the deal numbers the keys from them, in a loop without a branch, and Tie takes those
    // numbers, whose equality is all that is read of it afterwards.
    std::vector<uint64_t> starts(n / 64 + 1);
    for (size_t v = 0, from = 0; v < at.size(); from = at[v++])
      starts[from / 64] |= uint64_t(at[v] > from) << (from % 64);
    // Each into its bucket.
    std::vector<uint32_t> head(Few.Start.begin(), Few.Start.end() - 1);
    uint64_t key = 0;
    for (size_t j = 0; j < n; ++j) {
      key += (starts[j / 64] >> (j % 64)) & 1;
      if constexpr (kThird) {
        const TPackedItem m = moved[j];
        const uint32_t c = m.At;
        const uint32_t place = head[(c & ~TPackedItem::kCompleteBit) >> low]++;
        const TPackedItem pack{m.K0, m.K1, c & (lowMask | TPackedItem::kCompleteBit)};
        Order[place] = pack.Row();
        Third[place] = pack;
        Tie[place] = key;
      } else {
        const uint32_t c = carried[j];
        const uint32_t place = head[c >> low]++;
        Order[place] = RowOf(c & lowMask);
        Tie[place] = key;
      }
    }
    return true;
  }
  // SortByFewKeys's deal elsewhere (DealCarried's outcome): the rows' places are put in the
  // next keys' order by a sort of their own, and the deal gathers each row's bucket and pack
  // through them.
  template <bool kThird, typename TRowOf>
  static void DealGathered(TFewKeys& Few, TKeyBits& Tie, TPackedItems& Third, std::vector<int>& Order,
                           const TRowOf& RowOf) {
    const size_t n = Tie.size();
    TNumberOrder& byTie = Few.ByTie;
    std::vector<uint32_t, TSortBufferAllocator<uint32_t>>& bucket = Few.Spare;
    if (!CountSortBits(byTie, Tie, bucket))
      RadixSortBits(
          byTie, n,
          [&](size_t k, uint64_t& B) {
            B = Tie[k];
            return true;
          },
          bucket);
    // Each row's bucket, and where each bucket starts.
    for (size_t k = 0; k < n; ++k) {
      bucket[k] = Few.Bucket(k);
      ++Few.Start[bucket[k] + 1];
    }
    Few.Sum();
    std::vector<uint32_t> at(Few.Start.begin(), Few.Start.end() - 1);
    // The rows into their buckets in the next column's order, each with its key (and its
    // third column's pack) there.
    constexpr size_t kAhead = 16;
    TPackedItems& placed = Few.SparePacks;
    if constexpr (kThird) placed.resize(n);
    auto put = [&](size_t j) __attribute__((always_inline)) {
      const uint32_t k = byTie.Places[j];
      const uint32_t place = at[bucket[k]]++;
      Order[place] = RowOf(k);
      Tie[place] = byTie.Bits[j];
      if constexpr (kThird) placed[place] = Third[k];
    };
    size_t j = 0;
    for (; j + kAhead < n; ++j) {
      __builtin_prefetch(&bucket[byTie.Places[j + kAhead]]);
      if constexpr (kThird) __builtin_prefetch(&Third[byTie.Places[j + kAhead]]);
      put(j);
    }
    for (; j < n; ++j) put(j);
    if constexpr (kThird) Third.swap(placed);
  }
  static TPackedItem PackedItem(const TSortColumn& Column, int Row, int UnitBits) {
    TPackedItem item{};
    bool complete = false;
    Column.Pack(static_cast<size_t>(Row), UnitBits, item.K0, item.K1, complete);
    item.At = static_cast<uint32_t>(Row) | (complete ? TPackedItem::kCompleteBit : 0);
    return item;
  }
  // The order of two packed keys (-1, 0, 1); the column's keys decide where the packs do not.
  static int ComparePacked(const TSortColumn& Column, const TPackedItem& A, const TPackedItem& B) {
    int r = A.K0 != B.K0 ? (A.K0 < B.K0 ? -1 : 1) : (A.K1 != B.K1 ? (A.K1 < B.K1 ? -1 : 1) : 0);
    if (r == 0 && !(A.At & B.At & TPackedItem::kCompleteBit))
      r = Column.CompareKeys(static_cast<size_t>(A.Row()), static_cast<size_t>(B.Row()));
    return r;
  }
  // Puts Items in the order of their keys, descending or not, stable.
  static void SortPacked(const TSortColumn& Column, TPackedItems& Items, bool Descending, int& Compares) {
    MergeSortItems(Items, [&](const TPackedItem& a, const TPackedItem& b) {
      ++Compares;
      const int r = ComparePacked(Column, a, b);
      return Descending ? r > 0 : r < 0;
    });
  }
  void SortPartByTexts(std::vector<int>& Part, const TPartSort& P) {
    TSortColumn& first = P.First;
    const int unitBits = first.UnitBits();
    TPackedItems items(Part.size());
    for (size_t k = 0; k < Part.size(); ++k) items[k] = PackedItem(first, Part[k], unitBits);
    SortPacked(first, items, P.Descending, P.Compares);
    for (size_t k = 0; k < items.size(); ++k) Part[k] = items[k].Row();
    SortTies(Part, P, [&](size_t a, size_t b) { return ComparePacked(first, items[a], items[b]) == 0; });
  }
  // Places Lo..Hi-1 of a part whose rows are equal by the columns before the one in hand.
  struct TRun {
    size_t Lo, Hi;
  };
  // Rows whose first keys are equal (Same(a, b) for places a and b of Part) are put in order
  // by the other columns afterwards, column by column over the runs still tied: the same order
  // as one stable sort by all the columns. Each column's keys are made once for the tied rows,
  // in row order, and sort each run as the first column's sort its rows: numbers by their
  // ordered bits, texts by their packed keys. A column compared in the general way sorts each
  // run by itself and the columns after it. Out of line: the walk for the tied runs keeps its
  // registers, whatever the sort calling it holds.
  template <typename TSame>
  [[gnu::noinline]] void SortTies(std::vector<int>& Part, const TPartSort& P, const TSame& Same) {
    if (FLinks.size() < 2) return;
    std::vector<TRun> runs;
    AddTies(runs, 0, 0, Part.size(), Same);
    SortTiesFrom(Part, P, std::move(runs), 1);
  }
  // SortTies for Runs, whose rows are equal by the columns before link From.
  void SortTiesFrom(std::vector<int>& Part, const TPartSort& P, std::vector<TRun> runs, size_t From) {
    for (size_t link = From; link < FLinks.size() && !runs.empty(); ++link) {
      std::vector<int> tied;
      for (const TRun& run : runs)
        tied.insert(tied.end(), Part.begin() + static_cast<std::ptrdiff_t>(run.Lo),
                    Part.begin() + static_cast<std::ptrdiff_t>(run.Hi));
      TSortColumn& column = Column(FLinks[link]);
      // Numbers for many tied rows: read straight into the radix sort, never kept.
      if (column.Dense() && column.Numeric() && !column.PlacesBlanks() && !column.AllMade() && ManyTied(runs, tied.size()))
        if (std::optional<std::vector<TRun>> sorted = SortTiedByNumbers(Part, runs, tied, link, P)) {
          runs = std::move(*sorted);
          continue;
        }
      if (column.Dense() && column.PlainTexts() && !column.PlacesBlanks() && !column.AllMade() && FKeys.ShowsStored())
        if (std::optional<std::vector<TRun>> sorted = SortRunsByTextPacks(Part, runs, tied, link, P)) {
          runs = std::move(*sorted);
          continue;
        }
      column.MakeRows(tied);
      if (!column.Dense()) {
        SortRunsByComparison(Part, runs, link, P);
        return;
      }
      runs = column.Numeric() ? SortRunsByNumbers(Part, runs, link, P) : SortRunsByTexts(Part, runs, tied, link, P);
    }
  }
  // Each run in order by Compare from link Link on (every column left).
  void SortRunsByComparison(std::vector<int>& Part, const std::vector<TRun>& Runs, size_t Link, const TPartSort& P) {
    std::vector<int> run;
    for (const TRun& r : Runs) {
      run.assign(Part.begin() + static_cast<std::ptrdiff_t>(r.Lo), Part.begin() + static_cast<std::ptrdiff_t>(r.Hi));
      MergeSortItems(run, [&](int a, int b) {
        ++P.Compares;
        return Compare(a, b, Link) == P.Before;
      });
      std::copy(run.begin(), run.end(), Part.begin() + static_cast<std::ptrdiff_t>(r.Lo));
    }
  }
  // How link Link's column orders a tie's rows: descending or not, and with IgnoreBlanks
  // whether its empty cells go before the others (as its comparison places them, Negate
  // included).
  bool LinkDescending(size_t Link, const TPartSort& P) const { return (P.Before == 1) != FLinks[Link].Negate; }
  bool BlanksBefore(size_t Link, const TPartSort& P) const {
    const TLink& l = FLinks[Link];
    const int blank = (l.Keys->BlanksFirst() ? -1 : 1) * (l.Direction == sdDescending ? -1 : 1) * (l.Negate ? -1 : 1);
    return blank == P.Before;
  }
  // The side of its run a tied row goes to: 1 when IgnoreBlanks puts it after the others.
  static uint32_t Side(const TSortColumn& Column, int Row, bool BlanksBefore) {
    return Column.PlacesBlanks() && Column.Empty(static_cast<size_t>(Row)) != BlanksBefore ? 1 : 0;
  }
  // Sorts each run's rows by link Link's numbers: a long run by a radix sort (in wide digits),
  // a shorter one by merging the numbers' ordered bits, which costs less than the radix sort's
  // passes. Answers the runs still tied.
  std::vector<TRun> SortRunsByNumbers(std::vector<int>& Part, const std::vector<TRun>& Runs, size_t Link,
                                      const TPartSort& P) {
    constexpr size_t kLongRun = size_t(1) << 16;
    TSortColumn& column = *FLinks[Link].Keys;
    const bool descending = LinkDescending(Link, P), blanksBefore = BlanksBefore(Link, P);
    auto key = [&](int Row) {
      const double v = column.Number(static_cast<size_t>(Row));
      return descending ? -v : v;
    };
    std::vector<TRun> ties;
    // Many rows tied in runs that are not short: one radix sort of all their keys.
    if (!column.PlacesBlanks() && ManyTied(Runs, static_cast<size_t>(-1)))
      if (std::optional<std::vector<TRun>> sorted = SortAllRunsByNumbers(
              Part, Runs,
              [&](int Row, uint64_t& Bits) {
                const double v = key(Row);
                if (std::isnan(v)) return false;
                Bits = OrderedBits(v);
                return true;
              },
              [](int) {}))
        return std::move(*sorted);
    struct TItem {
      uint64_t Bits;
      int Row;
    };
    std::vector<TItem, TSortBufferAllocator<TItem>> items;
    std::vector<int> runRows, rows;
    for (const TRun& run : Runs) {
      runRows.assign(Part.begin() + static_cast<std::ptrdiff_t>(run.Lo), Part.begin() + static_cast<std::ptrdiff_t>(run.Hi));
      // A key that is not a number orders with nothing: the run goes through the comparison.
      if (std::any_of(runRows.begin(), runRows.end(), [&](int row) { return std::isnan(key(row)); })) {
        SortRunsByComparison(Part, {run}, Link, P);
        continue;
      }
      // The run's rows side by side (with IgnoreBlanks the side of the others first, then the
      // other side), each side in order.
      size_t place = run.Lo;
      for (uint32_t side = 0; side < (column.PlacesBlanks() ? 2u : 1u); ++side) {
        rows.clear();
        for (int row : runRows)
          if (Side(column, row, blanksBefore) == side) rows.push_back(row);
        if (rows.size() >= kLongRun) {
          const std::optional<TNumberOrder> sorted = SortByNumbers(rows, [&](size_t k) { return key(rows[k]); });
          std::copy(rows.begin(), rows.end(), Part.begin() + static_cast<std::ptrdiff_t>(place));
          AddTies(ties, place, 0, rows.size(), [&](size_t a, size_t b) { return sorted->Same(a, b); });
        } else {
          items.resize(rows.size());
          for (size_t k = 0; k < rows.size(); ++k) items[k] = {OrderedBits(key(rows[k])), rows[k]};
          MergeSortItems(items, [&](const TItem& a, const TItem& b) {
            ++P.Compares;
            return a.Bits < b.Bits;
          });
          for (size_t k = 0; k < items.size(); ++k) Part[place + k] = items[k].Row;
          AddTies(ties, place, 0, items.size(), [&](size_t a, size_t b) { return items[a].Bits == items[b].Bits; });
        }
        place += rows.size();
      }
    }
    return ties;
  }
  // Whether Runs hold many rows in runs that are not short, which one radix sort of them all
  // puts in order for less than a sort of each run (Tied: their count when known, else -1).
  static bool ManyTied(const std::vector<TRun>& Runs, size_t Tied) {
    constexpr size_t kManyRows = 4096, kRunLength = 8;
    if (Tied == static_cast<size_t>(-1)) {
      Tied = 0;
      for (const TRun& run : Runs) Tied += run.Hi - run.Lo;
    }
    return Tied >= kManyRows && Tied >= kRunLength * Runs.size();
  }
  // SortRunsByNumbers for a column without IgnoreBlanks whose keys are not made, over many
  // tied rows (Tied: the runs' rows one after another): the keys are read in row order, in one
  // walk of the store, straight into SortAllRunsByNumbers. Nothing when a key is not a number.
  std::optional<std::vector<TRun>> SortTiedByNumbers(std::vector<int>& Part, const std::vector<TRun>& Runs,
                                                     const std::vector<int>& Tied, size_t Link, const TPartSort& P) {
    TSortColumn& column = *FLinks[Link].Keys;
    // Each tied row's key at its row (the other rows' places are not written).
    std::vector<uint64_t, TSortBufferAllocator<uint64_t>> keys(static_cast<size_t>(column.Count()));
    const std::vector<int> inOrder = column.InRowOrder(Tied);
    std::vector<uint64_t, TSortBufferAllocator<uint64_t>> read(inOrder.size());
    bool integers = false;
    if (!column.ReadOrderedKeys(inOrder, LinkDescending(Link, P), read.data(), integers)) return std::nullopt;
    for (size_t k = 0; k < inOrder.size(); ++k) keys[static_cast<size_t>(inOrder[k])] = read[k];
    return SortAllRunsByNumbers(
        Part, Runs,
        [&](int Row, uint64_t& Bits) {
          Bits = keys[static_cast<size_t>(Row)];
          return true;
        },
        [&](int Row) { __builtin_prefetch(&keys[static_cast<size_t>(Row)]); });
  }
  // SortRunsByNumbers for many rows tied (ManyTied), without IgnoreBlanks: the keys of all the
  // runs' rows are put in order by one radix sort, and each row then goes back into its run in
  // that order, which sorts every run stably by its keys. Answers the runs still tied; nothing,
  // with the runs as they were, when a key is not a number (Bits(row, B): the ordered bits of
  // the key to sort by, False for no number; Ahead(row): asks memory for it).
  template <typename TBits, typename TAhead>
  static std::optional<std::vector<TRun>> SortAllRunsByNumbers(std::vector<int>& Part, const std::vector<TRun>& Runs,
                                                               const TBits& Bits, const TAhead& Ahead) {
    size_t tied = 0;
    for (const TRun& run : Runs) tied += run.Hi - run.Lo;
    // Each tied row with its run (run << 32 | row), in the runs' order.
    std::vector<uint64_t, TSortBufferAllocator<uint64_t>> rows(tied);
    for (size_t r = 0, k = 0; r < Runs.size(); ++r)
      for (size_t at = Runs[r].Lo; at < Runs[r].Hi; ++at, ++k)
        rows[k] = uint64_t(r) << 32 | static_cast<uint32_t>(Part[at]);
    TNumberOrder sorted;
    std::vector<uint32_t, TSortBufferAllocator<uint32_t>> spare;
    // The keys and rows are read in an order of their own: memory is asked for them a few
    // items ahead.
    constexpr size_t kAhead = 16;
    const bool numbers = RadixSortBits(
        sorted, tied,
        [&](size_t k, uint64_t& B) {
          if (k + kAhead < tied) Ahead(static_cast<int>(static_cast<uint32_t>(rows[k + kAhead])));
          return Bits(static_cast<int>(static_cast<uint32_t>(rows[k])), B);
        },
        spare);
    if (!numbers) return std::nullopt;
    // Each row to the next place of its run, its key beside it (by the runs' places from 0).
    std::vector<size_t> next(Runs.size());
    for (size_t r = 0, k = 0; r < Runs.size(); k += Runs[r].Hi - Runs[r].Lo, ++r) next[r] = k;
    const std::vector<size_t> start = next;
    std::vector<uint64_t, TSortBufferAllocator<uint64_t>> bits(tied);
    for (size_t j = 0; j < tied; ++j) {
      if (j + kAhead < tied) __builtin_prefetch(&rows[sorted.Places[j + kAhead]]);
      const uint64_t item = rows[sorted.Places[j]];
      const size_t r = static_cast<size_t>(item >> 32), k = next[r]++;
      bits[k] = sorted.Bits[j];
      Part[Runs[r].Lo + (k - start[r])] = static_cast<int>(static_cast<uint32_t>(item));
    }
    std::vector<TRun> ties;
    for (size_t r = 0, k = 0; r < Runs.size(); ++r) {
      const size_t n = Runs[r].Hi - Runs[r].Lo;
      AddTiedKeys(ties, Runs[r].Lo, bits.data() + k, n);
      k += n;
    }
    return ties;
  }
  // Appends the runs of places Base + From..Base + To-1 whose neighbours are Same (Same(a, b)
  // for a and b from From to To-1).
  template <typename TSame>
  static void AddTies(std::vector<TRun>& Ties, size_t Base, size_t From, size_t To, const TSame& Same) {
    if (To < From + 2) return;
    size_t lo = From;
    for (size_t k = From + 1; k < To; ++k)
      if (!Same(k - 1, k)) {
        if (k - lo >= 2) Ties.push_back({Base + lo, Base + k});
        lo = k;
      }
    if (To - lo >= 2) Ties.push_back({Base + lo, Base + To});
  }
  // AddTies as a walk: Each(lo, hi) for each run lo..hi-1 it would append (Base 0), where a
  // list of the runs is not wanted.
  template <typename TSame, typename TEach>
  [[gnu::always_inline]] static void EachTie(size_t From, size_t To, const TSame& Same, const TEach& Each) {
    if (To < From + 2) return;
    size_t lo = From;
    for (size_t k = From + 1; k < To; ++k)
      if (!Same(k - 1, k)) {
        if (k - lo >= 2) Each(lo, k);
        lo = k;
      }
    if (To - lo >= 2) Each(lo, To);
  }
  // AddTies for places Base..Base + N-1 by their keys Keys[0..N-1].
  static void AddTiedKeys(std::vector<TRun>& Ties, size_t Base, const uint64_t* Keys, size_t N) {
    AddTies(Ties, Base, 0, N, [Keys](size_t a, size_t b) { return Keys[a] == Keys[b]; });
  }
  // Sorts each run's rows (Tied: the runs' rows one after another) by link Link's texts or
  // collation keys, packed as the first column's are. Answers the runs still tied.
  std::vector<TRun> SortRunsByTexts(std::vector<int>& Part, const std::vector<TRun>& Runs, const std::vector<int>& Tied,
                                    size_t Link, const TPartSort& P) {
    TSortColumn& column = *FLinks[Link].Keys;
    const bool descending = LinkDescending(Link, P), blanksBefore = BlanksBefore(Link, P);
    // The keys lie in row order and the tied rows are scattered: many rows' packs are made in
    // row order first, beside their rows.
    const std::vector<int> inOrder = column.InRowOrder(Tied);
    const int unitBits = column.UnitBits();
    TPackedItems packs;
    if (Tied.size() >= static_cast<size_t>(column.Count()) / 64) {
      packs.resize(static_cast<size_t>(column.Count()));
      for (int row : inOrder) packs[static_cast<size_t>(row)] = PackedItem(column, row, unitBits);
    }
    auto pack = [&](int Row) { return packs.empty() ? PackedItem(column, Row, unitBits) : packs[static_cast<size_t>(Row)]; };
    std::vector<TRun> ties;
    TPackedItems items;
    for (size_t r = 0, k = 0; r < Runs.size(); ++r) {
      const size_t n = Runs[r].Hi - Runs[r].Lo;
      // The run's rows side by side (with IgnoreBlanks the side of the others first, then the
      // other side), each side in order.
      size_t place = Runs[r].Lo;
      for (uint32_t side = 0; side < (column.PlacesBlanks() ? 2u : 1u); ++side) {
        items.clear();
        for (size_t i = k; i < k + n; ++i)
          if (Side(column, Tied[i], blanksBefore) == side) items.push_back(pack(Tied[i]));
        SortPacked(column, items, descending, P.Compares);
        for (size_t i = 0; i < items.size(); ++i) Part[place + i] = items[i].Row();
        AddTies(ties, place, 0, items.size(),
                [&](size_t a, size_t b) { return ComparePacked(column, items[a], items[b]) == 0; });
        place += items.size();
      }
      k += n;
    }
    return ties;
  }
  // SortRunsByTexts for a column of PlainTexts without IgnoreBlanks and with no key made (Tied:
  // the runs' rows one after another): each row's first units are packed straight from its
  // cell, 8 bits a unit, in one walk of the store, and its text is not kept. Only rows whose
  // packs are equal and not complete have their keys made, and are compared by them: the order
  // of SortRunsByTexts for less than a copy of every text, and for a few rows scattered over a
  // long column less than a page of keys made for each. Nothing, with nothing moved, when a
  // unit packed takes more than 8 bits.
  std::optional<std::vector<TRun>> SortRunsByTextPacks(std::vector<int>& Part, const std::vector<TRun>& Runs,
                                                       const std::vector<int>& Tied, size_t Link, const TPartSort& P) {
    TSortColumn& column = *FLinks[Link].Keys;
    // Many rows' packs lie at their rows, found by a walk that marks them; a few rows' lie in
    // Tied's order, each row read in row order beside its place there (row << 32 | place).
    const bool few = Tied.size() < static_cast<size_t>(column.Count()) / 64;
    std::vector<int> inOrder;
    std::vector<uint64_t> rowPlaces;
    if (few) {
      rowPlaces.resize(Tied.size());
      for (size_t k = 0; k < Tied.size(); ++k) rowPlaces[k] = uint64_t(static_cast<uint32_t>(Tied[k])) << 32 | k;
      std::sort(rowPlaces.begin(), rowPlaces.end());
      inOrder.resize(Tied.size());
      for (size_t k = 0; k < Tied.size(); ++k) inOrder[k] = static_cast<int>(rowPlaces[k] >> 32);
    } else {
      inOrder = column.InRowOrder(Tied);
    }
    TPackedItems packs(few ? Tied.size() : static_cast<size_t>(column.Count()));
    bool narrow = true;
    column.ReadTexts(inOrder, [&](size_t K, const String& Text, bool Stored) {
      const int row = inOrder[K];
      // A text made for the visit is the row's key at once: another read might differ.
      if (!Stored) column.MakeKeyFrom(static_cast<size_t>(row), Text);
      TPackedItem& item = packs[few ? static_cast<uint32_t>(rowPlaces[K]) : static_cast<size_t>(row)];
      bool complete = false;
      narrow = narrow && TSortColumn::PackText(Text, item.K0, item.K1, complete);
      item.At = static_cast<uint32_t>(row) | (complete ? TPackedItem::kCompleteBit : 0);
    });
    if (!narrow) return std::nullopt;
    auto eachRun = [&](const auto& Each) {
      for (const TRun& r : Runs) Each(r.Lo, r.Hi);
    };
    return SortRunsByPacks(Part, eachRun, Link, P, [&](size_t, size_t K) -> const TPackedItem& {
      return packs[few ? K : static_cast<size_t>(Tied[K])];
    });
  }
  // Each run (equal by the columns before link Link, a column of PlainTexts; EachRun(f) calls
  // f(lo, hi) for each, in the order of their places) in order by the packs of its rows' texts,
  // PackAt(place, k) for the row at Part[place], the k-th of the runs' rows one after another;
  // rows whose packs are equal and not all complete are ordered by their keys in full. Answers
  // the runs still tied.
  template <typename TEachRun, typename TPackAt>
  std::vector<TRun> SortRunsByPacks(std::vector<int>& Part, const TEachRun& EachRun, size_t Link, const TPartSort& P,
                                    const TPackAt& PackAt) {
    TSortColumn& column = *FLinks[Link].Keys;
    const bool descending = LinkDescending(Link, P);
    auto samePack = [](const TPackedItem& A, const TPackedItem& B) { return A.K0 == B.K0 && A.K1 == B.K1; };
    auto packBefore = [&](const TPackedItem& A, const TPackedItem& B) {
      ++P.Compares;
      const TPackedItem& x = descending ? B : A;
      const TPackedItem& y = descending ? A : B;
      return x.K0 != y.K0 ? x.K0 < y.K0 : x.K1 < y.K1;
    };
    // Each run by its packs; places of equal packs not all complete wait for their keys.
    std::vector<TRun> ties, deep;
    std::vector<int> unmade;
    TPackedItems longRun;
    TPackedItem shortRun[kInsertionRun];
    size_t k = 0;
    // Places Lo and Lo + 1 of equal packs: a tie, or rows that wait for their keys.
    auto samePair = [&](size_t Lo, const TPackedItem& A, const TPackedItem& B) {
      if (A.At & B.At & TPackedItem::kCompleteBit) {
        ties.push_back({Lo, Lo + 2});
        return;
      }
      deep.push_back({Lo, Lo + 2});
      unmade.push_back(A.Row());
      unmade.push_back(B.Row());
    };
    EachRun([&](size_t lo, size_t hi) __attribute__((always_inline)) {
      const size_t n = hi - lo;
      // A pair (most runs are), as the sort by insertion below orders it, with its one
      // comparison.
      if (n == 2) {
        TPackedItem a = PackAt(lo, k), b = PackAt(lo + 1, k + 1);
        k += 2;
        if (packBefore(b, a)) std::swap(a, b);
        Part[lo] = a.Row();
        Part[lo + 1] = b.Row();
        if (samePack(a, b)) samePair(lo, a, b);
        return;
      }
      // A short run is sorted where it is gathered, by insertion.
      TPackedItem* items = shortRun;
      if (n > kInsertionRun) {
        longRun.resize(n);
        items = longRun.data();
      }
      for (size_t i = 0; i < n; ++i) items[i] = PackAt(lo + i, k + i);
      k += n;
      if (n > kInsertionRun)
        MergeSortItems(longRun, packBefore);
      else
        InsertionSortItems(items, n, packBefore);
      for (size_t i = 0; i < n; ++i) Part[lo + i] = items[i].Row();
      for (size_t a = 0, b; a < n; a = b) {
        bool complete = (items[a].At & TPackedItem::kCompleteBit) != 0;
        for (b = a + 1; b < n && samePack(items[a], items[b]); ++b) complete = complete && (items[b].At & TPackedItem::kCompleteBit);
        if (b - a < 2) continue;
        if (complete) {
          ties.push_back({lo + a, lo + b});
          continue;
        }
        deep.push_back({lo + a, lo + b});
        for (size_t i = a; i < b; ++i) unmade.push_back(items[i].Row());
      }
    });
    if (deep.empty()) return ties;
    // Equal packs decide nothing: those rows are ordered by their keys in full.
    column.MakeRows(unmade);
    std::vector<int> run;
    for (const TRun& d : deep) {
      run.assign(Part.begin() + static_cast<std::ptrdiff_t>(d.Lo), Part.begin() + static_cast<std::ptrdiff_t>(d.Hi));
      MergeSortItems(run, [&](int a, int b) {
        ++P.Compares;
        const int c = column.CompareKeys(static_cast<size_t>(a), static_cast<size_t>(b));
        return descending ? c > 0 : c < 0;
      });
      std::copy(run.begin(), run.end(), Part.begin() + static_cast<std::ptrdiff_t>(d.Lo));
      AddTies(ties, d.Lo, 0, run.size(), [&](size_t a, size_t b) {
        return column.CompareKeys(static_cast<size_t>(run[a]), static_cast<size_t>(run[b])) == 0;
      });
    }
    std::sort(ties.begin(), ties.end(), [](const TRun& a, const TRun& b) { return a.Lo < b.Lo; });
    return ties;
  }
  struct TLink {
    TRealCol Col;
    TSortDirection Direction;
    bool Negate;
    std::unique_ptr<TSortColumn> Keys;
  };
  TSortColumn& Column(TLink& Link) {
    if (!Link.Keys)
      Link.Keys = std::make_unique<TSortColumn>(FKeys, Link.Col, FStart, FEnd, Link.Direction, &Link != &FLinks.front());
    return *Link.Keys;
  }
  TSortKeys FKeys;
  TDisplRow FStart, FEnd;
  std::vector<TLink> FLinks;
};

namespace {

// Entries First..First+n-1 of a list take the entries at Order (absolute indexes); entries
// outside the list stay.
template <typename Get, typename Set>
void PermuteEntries(int Count, int First, const std::vector<int>& Order, Get get, Set set) {
  const int n = std::min(static_cast<int>(Order.size()), Count - First);
  if (n <= 0) return;
  std::vector<decltype(get(0)), TSortBufferAllocator<decltype(get(0))>> was(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) was[static_cast<size_t>(k)] = get(First + k);
  for (int k = 0; k < n; ++k) {
    const int from = Order[static_cast<size_t>(k)];
    if (from != First + k && from < Count) set(First + k, was[static_cast<size_t>(from - First)]);
  }
}

}  // namespace

void DEreDuzeroVaro::SortXRefFollows(TDisplRow Start, const std::vector<int>& Order) {
  // The cross-reference's entries belong to real rows: those of the rows moved go with them.
  // Order and the lists below hold rows as ints, as RealRowsOf and the entries' list take them.
  const int n = static_cast<int>(Order.size());
  const int start = Start.Value();  // display and real alike without hidden rows
  if (NumHiddenRows() == 0 && !FSortRowXRef->OnChange) {
    // Nobody hears of each entry written: the entries are moved in one go.
    const std::vector<int32_t>& was = FSortRowXRef->Values();
    const int count = static_cast<int>(was.size());
    std::vector<int32_t> entries = was;
    for (int k = 0; k < n && start + k < count; ++k)
      if (const int from = Order[static_cast<size_t>(k)]; from < count)
        entries[static_cast<size_t>(start + k)] = was[static_cast<size_t>(from)];
    FSortRowXRef->SetValues(std::move(entries));
  } else if (NumHiddenRows() == 0) {
    PermuteEntries(
        FSortRowXRef->Count(), start, Order, [this](int r) { return FSortRowXRef->Items(r); },
        [this](int r, int v) { FSortRowXRef->SetItems(r, v); });
  } else {
    // The moved rows' real indexes in one walk along the hidden rows.
    std::vector<int> displ(static_cast<size_t>(n));
    std::iota(displ.begin(), displ.end(), start);
    const std::vector<int> real = RealRowsOf(displ);
    const int count = FSortRowXRef->Count();
    std::vector<int> was(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
      const int r = real[static_cast<size_t>(k)];
      was[static_cast<size_t>(k)] = r < count ? FSortRowXRef->Items(r) : r;
    }
    for (int k = 0; k < n; ++k)
      if (const int r = real[static_cast<size_t>(k)]; r < count)
        FSortRowXRef->SetItems(r, was[static_cast<size_t>(Order[static_cast<size_t>(k)] - start)]);
  }
}

int DEreDuzeroVaro::MoveRowsToOrder(TDisplRow Start, const std::vector<int>& Order, TRealCol SingleColumn) {
  const int n = static_cast<int>(Order.size());
  const int start = Start.Value();  // Order's rows are ints
  bool same = true;
  for (int k = 0; k < n && same; ++k) same = Order[static_cast<size_t>(k)] == start + k;
  if (same) return 0;
  EndEditBeforeCellsMove();
  OrderStateFollows(Start, Order, SingleColumn);
  if (SingleColumn >= TRealCol(0)) return MoveColumnToOrder(Start, Order, SingleColumn);
  // Texts and objects of every stored column (hidden ones included) and the heights, in one
  // pass over the stored rows.
  const int exchanges = PermuteRows(start, Order);
  RowMarksFollow(Start, Order);
  return exchanges;
}

void DEreDuzeroVaro::OrderStateFollows(TDisplRow Start, const std::vector<int>& Order, TRealCol SingleColumn) {
  const int n = static_cast<int>(Order.size());
  // Order, the map below and the disjunct marks hold display rows as ints.
  const int start = Start.Value();
  // What is kept by real row follows the rows (only the moved column's with SingleColumn: the
  // undo history's cells can then no longer be placed, a parked cell stays with its row).
  if (RealRowsFollowed() && SingleColumn < TRealCol(0)) {
    std::vector<int> to(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) to[static_cast<size_t>(Order[static_cast<size_t>(k)] - start)] = start + k;
    // RealRowsMoved maps real rows as ints.
    RealRowsMoved([&](int R) {
      if (IsHiddenRow(R)) return R;
      const TDisplRow d = DisplRowIndex(TRealRow(R));
      return d >= Start && d < Start + n ? RealRowIndex(TDisplRow(to[static_cast<size_t>(d - Start)])).Value() : R;
    });
  } else if (UndoRedo() != nullptr) {
    // Only one column's cells move: the history's cells can no longer be placed.
    UndoRedo()->Reset();
  }

  SortXRefFollows(Start, Order);
  if (TDisplRow& sortRow = SortState().FSortRow; sortRow >= Start && sortRow < Start + n) {
    for (int k = 0; k < n; ++k)
      if (Order[static_cast<size_t>(k)] == sortRow.Value()) {
        sortRow = Start + k;
        break;
      }
  }

  // The disjunct cell marks follow their cells: whole rows, or the one column moved.
  if (!FDisjunctCells.empty()) {
    std::vector<int> to(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) to[static_cast<size_t>(Order[static_cast<size_t>(k)] - start)] = start + k;
    const int moved = SingleColumn >= TRealCol(0) ? DisplColIndex(SingleColumn).Value() : -1;  // as the marks hold it
    for (TGridCoord& c : FDisjunctCells)
      if (c.Y >= start && c.Y < start + n && (moved < 0 || c.X == moved)) c.Y = to[static_cast<size_t>(c.Y - start)];
  }
}

int DEreDuzeroVaro::MoveColumnToOrder(TDisplRow Start, const std::vector<int>& Order, TRealCol Col) {
  // Only the column's texts and objects change places.
  const int n = static_cast<int>(Order.size());
  const int col = Col.Value(), start = Start.Value();  // for the base grid's int cells
  std::vector<String> texts(static_cast<size_t>(n));
  std::vector<TObject*> objects(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    texts[static_cast<size_t>(k)] = GridCells(col, Order[static_cast<size_t>(k)]);
    objects[static_cast<size_t>(k)] = GridObjects(col, Order[static_cast<size_t>(k)]);
  }
  for (int k = 0; k < n; ++k) {
    SetGridCells(col, start + k, texts[static_cast<size_t>(k)]);
    SetGridObjects(col, start + k, objects[static_cast<size_t>(k)]);
  }
  return OrderExchanges(start, Order);
}

void DEreDuzeroVaro::RowMarksFollow(TDisplRow Start, const std::vector<int>& Order) {
  const int n = static_cast<int>(Order.size());
  // The modified marks go with their rows (the row marks went with what is kept by real row,
  // in OrderStateFollows). The list is kept only as long as its last marked row and is
  // indexed by real row: every moved row's mark is read and written.
  if (FShowModified->Enabled() && FModifiedRows->Count() > 0) {
    const bool hidden = NumHiddenRows() > 0;
    // The modified marks take real rows as ints.
    auto real = [this, hidden](TDisplRow r) { return hidden ? RealRowIndex(r).Value() : r.Value(); };
    std::vector<char> marks(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) marks[static_cast<size_t>(k)] = RowModified(real(TDisplRow(Order[static_cast<size_t>(k)])));
    for (int k = 0; k < n; ++k) {
      const int to = real(Start + k);
      if (RowModified(to) != (marks[static_cast<size_t>(k)] != 0)) SetRowModified(to, marks[static_cast<size_t>(k)] != 0);
    }
  }
}

void DEreDuzeroVaro::SortSwapRows(int ARow1, int ARow2) {
  // ARow1, ARow2: display rows.
  ++FSwaps;
  if (ARow1 == ARow2) return;
  const int lo = std::min(ARow1, ARow2), hi = std::max(ARow1, ARow2);  // the order list's ints
  std::vector<int> order(static_cast<size_t>(hi - lo + 1));
  std::iota(order.begin(), order.end(), lo);
  std::swap(order.front(), order.back());
  MoveRowsToOrder(TDisplRow(lo), order, SingleSortColumn());
}

void DEreDuzeroVaro::InitSortXRef() {
  FSortRowXRef->Clear();
  for (int r = 0; r < AllRowCount(); ++r) FSortRowXRef->Add(r);
  if (FSortState) FSortState->FXRefRowsChanged = false;
}

void DEreDuzeroVaro::RenewSortXRef() {
  if (FSortRowXRef->Count() != AllRowCount() || AreaStateRead(FSortState).FXRefRowsChanged) InitSortXRef();
}

void DEreDuzeroVaro::SortXRefRowsInserted(TRealRow RealRow, int Count) {
  const int n = FSortRowXRef->Count();
  const int Real = RealRow.Value();  // indexes the entries' list
  if (n == 0 || n != AllRowCount() || Count <= 0 || Real < 0 || Real > n) return;
  // The new rows take the entry of the row they went in before; that row and every row
  // after it in the unsorted order move on by Count.
  SortState().FXRefRowsChanged = true;
  const int at = Real < n ? FSortRowXRef->Items(Real) : n;
  std::vector<int> entries(static_cast<size_t>(n + Count));
  for (int r = 0, k = 0; r < n + Count; ++r) {
    if (r >= Real && r < Real + Count) {
      entries[static_cast<size_t>(r)] = at + (r - Real);
      continue;
    }
    const int x = FSortRowXRef->Items(k++);
    entries[static_cast<size_t>(r)] = x >= at ? x + Count : x;
  }
  FSortRowXRef->Clear();
  for (int x : entries) FSortRowXRef->Add(x);
}

void DEreDuzeroVaro::SortXRefRowsRemoved(const std::vector<int>& Real) {
  const int n = FSortRowXRef->Count();
  if (n == 0 || n != AllRowCount() || Real.empty()) return;
  SortState().FXRefRowsChanged = true;
  // The entries left close up over those of the removed rows.
  std::vector<int> gone;
  gone.reserve(Real.size());
  for (int r : Real)
    if (r >= 0 && r < n) gone.push_back(FSortRowXRef->Items(r));
  std::sort(gone.begin(), gone.end());
  std::vector<int> entries;
  entries.reserve(static_cast<size_t>(n));
  for (int r = 0, k = 0; r < n; ++r) {
    if (k < static_cast<int>(Real.size()) && Real[static_cast<size_t>(k)] == r) {
      ++k;
      continue;
    }
    const int x = FSortRowXRef->Items(r);
    entries.push_back(x - static_cast<int>(std::lower_bound(gone.begin(), gone.end(), x) - gone.begin()));
  }
  FSortRowXRef->Clear();
  for (int x : entries) FSortRowXRef->Add(x);
}

void DEreDuzeroVaro::PlaceHiddenRowsUnsorted() {
  const int total = AllRowCount();
  if (NumHiddenRows() == 0 || FSortRowXRef->Count() != total) return;
  // Where each real row goes: a hidden row to its entry, the shown rows in order to the rest.
  std::vector<int> to(static_cast<size_t>(total), -1);
  std::vector<char> taken(static_cast<size_t>(total), 0);
  bool same = true;
  for (const TGridItem& h : HiddenRows()) {
    const int real = h.Idx().Value();
    const int x = FSortRowXRef->Items(real);
    // Entries that are no order of the real rows place nothing.
    if (x < 0 || x >= total || taken[static_cast<size_t>(x)]) return;
    to[static_cast<size_t>(real)] = x;
    taken[static_cast<size_t>(x)] = 1;
    same = same && x == real;
  }
  if (same) return;
  for (int r = 0, next = 0; r < total; ++r) {
    if (to[static_cast<size_t>(r)] >= 0) continue;
    while (taken[static_cast<size_t>(next)]) ++next;
    to[static_cast<size_t>(r)] = next++;
  }
  auto where = [&to](int R) { return R >= 0 && R < static_cast<int>(to.size()) ? to[static_cast<size_t>(R)] : R; };
  // A hidden row's note of an area it left goes when the unsort puts the area's rows apart:
  // the row comes back as cells of its own, not into an area over rows it was never merged
  // with, and what shows of the area (the rest in the footer's row, which the sort before left
  // merged) goes apart too. The area's shown rows end where their entries say, as the hidden
  // ones do (the shown rows take the places left in their entries' order).
  auto unsorted = [&](int R) { return R >= 0 && R < total ? FSortRowXRef->Items(R) : R; };
  THiddenAreas(*this).RowsMoving(unsorted, false);
  // An area none of whose rows shows (it stays merged in the store) goes apart when its rows
  // no longer stand together in their order, each cell keeping its own text, as the sort
  // splits the areas of shown rows. Rows hidden when it was merged lie between its rows
  // without being members: they must stay between them as they were.
  bool broken = false;
  for (TGridItem& h : HiddenRows())
    for (int c = 0; c < h.Width(); ++c) {
      auto* p = dynamic_cast<TCellProperties*>(h.Object(c));
      if (p == nullptr || !p->IsBaseCell() || p->CellSpanY() <= 0) continue;
      const int top = h.Idx().Value(), tall = p->CellSpanY(), wide = std::max(0, p->CellSpanX());
      std::vector<int> members{top};
      for (int k = 1; k <= tall && members.back() >= 0; ++k)
        members.push_back(THiddenAreas(*this).HiddenAreaMemberRow(TRealCol(c), TRealRow(members.back()), k - 1, k).Value());
      bool torn = members.back() < 0;
      for (int r = top + 1; !torn && r <= members.back(); ++r) torn = where(r) != where(top) + (r - top);
      if (!torn) continue;
      broken = broken || members.back() < 0;
      for (int r : members)
        if (const TGridItem* row = r < 0 ? nullptr : HiddenRowOf(TRealRow(r)))
          for (int x = c; x <= c + wide && x < row->Width(); ++x)
            if (auto* q = dynamic_cast<TCellProperties*>(row->Object(x))) q->Unmerge();
    }
  // The covered cells of an area whose members could not all be found lost their base.
  if (broken) THiddenAreas(*this).SplitBrokenHiddenAreas();
  RealRowsReordered(to);
}

// To holds the new real row of each real row (a permutation of 0..AllRowCount-1).
void DEreDuzeroVaro::RealRowsReordered(const std::vector<int>& To) {
  const int total = static_cast<int>(To.size());
  auto where = [&To](int R) { return R >= 0 && R < static_cast<int>(To.size()) ? To[static_cast<size_t>(R)] : R; };
  for (TGridItem& h : HiddenRows()) {
    const int moved = where(h.Idx().Value());
    h.SetIdx(TRealRow(moved));
  }
  std::sort(HiddenRows().begin(), HiddenRows().end(), [](const TGridItem& a, const TGridItem& b) { return a.Idx() < b.Idx(); });
  if (RealRowsFollowed()) RealRowsMoved(where);
  if (FSortRowXRef->Count() == total) {
    std::vector<int> entries(static_cast<size_t>(total));
    for (int r = 0; r < total; ++r) entries[static_cast<size_t>(where(r))] = FSortRowXRef->Items(r);
    for (int r = 0; r < total; ++r) FSortRowXRef->SetItems(r, entries[static_cast<size_t>(r)]);
  }
  // The lists kept by real row: embedded controls and modified marks (the row marks followed
  // in RealRowsMoved).
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControlItem* item = FControlList->Control(i);
    item->SetY(where(item->Y()));
  }
  ModifiedRowsMoved(where);
}

std::vector<DEreDuzeroVaro::TFoldedRun> DEreDuzeroVaro::FoldedRunsIn(TDisplRow First, TDisplRow Last) {
  std::vector<TFoldedRun> runs;
  // With NormalCellsOnly the node column stays where it is, and so does each node's run.
  if (FNumNodes == 0 || NumHiddenRows() == 0 || SortSettings()->SingleColumn() ||
      (SortSettings()->NormalCellsOnly() && FixedCols() > 0))
    return runs;
  const TDisplRow rows(RowCount());
  for (TDisplRow d = std::max(TDisplRow(0), First); d <= Last && d < rows; ++d) {
    TCellGraphic* g = NodeGraphic(d);
    if (g == nullptr || !g->CellBoolean()) continue;
    // Every row hidden between the node's row and the next shown row is under the node.
    const TRealRow from = RealRowIndex(d) + 1, next = d + 1 < rows ? RealRowIndex(d + 1) : TRealRow(AllRowCount());
    if (from < next) runs.push_back(TFoldedRun{g, from, next - 1});
  }
  return runs;
}

void DEreDuzeroVaro::FoldedRunsFollow(const std::vector<TFoldedRun>& Runs) {
  if (Runs.empty()) return;
  const int total = AllRowCount();
  std::vector<char> carried(static_cast<size_t>(total), 0);
  for (const TFoldedRun& f : Runs)
    for (TRealRow r = f.From; r <= f.To && r < TRealRow(total); ++r) carried[static_cast<size_t>(r.Value())] = 1;
  // The real rows in their new order: each shown row, a contracted node's run right after it.
  std::vector<int> displ(static_cast<size_t>(RowCount()));
  std::iota(displ.begin(), displ.end(), 0);
  const std::vector<int> shown = RealRowsOf(displ);
  std::vector<int> order;
  order.reserve(static_cast<size_t>(total));
  // The real rows in order, and the places below, are ints as RealRowsReordered takes them.
  for (TDisplRow d(0); d < TDisplRow(RowCount()); ++d) {
    order.push_back(shown[static_cast<size_t>(d.Value())]);
    if (TCellGraphic* g = NodeGraphic(d); g != nullptr && g->CellBoolean())
      for (const TFoldedRun& f : Runs)
        if (f.Node == g)
          for (TRealRow r = f.From; r <= f.To; ++r) order.push_back(r.Value());
  }
  // The other hidden rows keep their real rows; the rows in order fill the places left.
  std::vector<int> to(static_cast<size_t>(total), -1);
  std::vector<char> kept(static_cast<size_t>(total), 0);
  for (const TGridItem& h : HiddenRows())
    if (const int real = h.Idx().Value(); !carried[static_cast<size_t>(real)])
      to[static_cast<size_t>(real)] = real, kept[static_cast<size_t>(real)] = 1;
  size_t k = 0;
  bool same = true;
  for (int place = 0; place < total; ++place) {
    if (kept[static_cast<size_t>(place)]) continue;
    // A node whose run was not found again (none should be lost) leaves every row where it is.
    if (k >= order.size()) return;
    const int r = order[k++];
    if (to[static_cast<size_t>(r)] >= 0) return;
    to[static_cast<size_t>(r)] = place;
    same = same && r == place;
  }
  if (k != order.size() || same) return;
  RealRowsReordered(to);
}

// ===========================================================================
// Row ranges

void DEreDuzeroVaro::SortRange(TRowOrder& Order, TDisplRow Start, int Before, TRealCol SingleColumn) {
  std::vector<int> order = Order.Sort(Before, FCompares);
  for (int& r : order) r += Start.Value();  // offsets become the rows MoveRowsToOrder takes
  FSwaps += MoveRowsToOrder(Start, order, SingleColumn);
}

TRealCol DEreDuzeroVaro::SingleSortColumn() {
  const int col = SortSettings()->Column();
  return TRealCol(SortSettings()->SingleColumn() && col >= 0 ? col : -1);
}

void DEreDuzeroVaro::QuickSortRows(int ACol, int Start, int End) {
  // ACol: a real column; Start, End: display rows.
  FSortDir = SortSettings()->Direction() == sdDescending ? -1 : 1;
  if (Start >= End) return;
  const TRealCol col(ACol);
  TRowOrder order(*this, TDisplRow(Start), TDisplRow(End));
  const TSortDirection dir = SortSettings()->Direction();
  const TRealCol last = SortSettings()->Full() ? TRealCol(AllColCount() - 1) : col;
  for (TRealCol c = col; c <= last; ++c)
    if (!IsIgnoredColumn(c)) order.Add(c, dir, false);
  SortRange(order, TDisplRow(Start), -FSortDir, SortSettings()->SingleColumn() ? col : TRealCol(-1));
}

void DEreDuzeroVaro::QuickSortRowsIndexed(int Index, int Start, int End) {
  // Start, End: display rows.
  if (Start >= End) return;
  TRowOrder order(*this, TDisplRow(Start), TDisplRow(End));
  const int last = SortSettings()->Full() ? FSortIndexes->Count() - 1 : Index;
  for (int i = Index; i <= last && i < FSortIndexes->Count(); ++i) {
    const uint32_t e = static_cast<uint32_t>(FSortIndexes->Items(i));
    const bool descending = (e & TSortIndexList::DescendingBit) != 0;
    const TRealCol col(static_cast<int>(e & ~TSortIndexList::DescendingBit));
    if (!IsIgnoredColumn(col)) order.Add(col, descending ? sdDescending : sdAscending, descending);
  }
  SortRange(order, TDisplRow(Start), -1, SingleSortColumn());
}

void DEreDuzeroVaro::QuickSortUnsort(int Start, int End) {
  // Start, End: display rows, ints as the order and entries' lists hold them.
  const int last = std::min(End, FUnSortRowXRef->Count() - 1);
  if (Start >= last) return;
  std::vector<int> entries(static_cast<size_t>(last + 1));
  for (int r = Start; r <= last; ++r) entries[static_cast<size_t>(r)] = FUnSortRowXRef->Items(r);
  std::vector<int> order(static_cast<size_t>(last - Start + 1));
  // Entries that are the numbers from the least of them on, each once, are inverted in one
  // pass; others are sorted (stable, as equal entries keep their order).
  const int least = *std::min_element(entries.begin() + Start, entries.end());
  bool inverted = true;
  std::fill(order.begin(), order.end(), -1);
  for (int r = Start; r <= last && inverted; ++r) {
    const int64_t at = int64_t(entries[static_cast<size_t>(r)]) - least;
    inverted = at < static_cast<int64_t>(order.size()) && order[static_cast<size_t>(at)] < 0;
    if (inverted) order[static_cast<size_t>(at)] = r;
  }
  if (!inverted) {
    std::iota(order.begin(), order.end(), Start);
    MergeSortItems(order,
                   [&entries](int a, int b) { return entries[static_cast<size_t>(a)] < entries[static_cast<size_t>(b)]; });
  }
  for (int k = 0; k < static_cast<int>(order.size()); ++k)
    FUnSortRowXRef->SetItems(Start + k, entries[static_cast<size_t>(order[static_cast<size_t>(k)])]);
  FSwaps += MoveRowsToOrder(TDisplRow(Start), order, SingleSortColumn());
}

// ACol: a real column; Left, Right: display rows.
void DEreDuzeroVaro::QuickSort(int ACol, int Left, int Right) { QuickSortRows(ACol, Left, Right); }

void DEreDuzeroVaro::QuickSortIndexed(int Left, int Right) { QuickSortRowsIndexed(0, Left, Right); }

// ===========================================================================
// Merged areas

namespace {

// Whether the rows First..Last hold an area merged over more than one row that a sort would
// have to split, and may not (SortSettings.AutoColumnMerge off).
bool RowMergesBlockSort(DEreDuzeroVaro& G, TDisplRow First, TDisplRow Last) {
  return !G.SortSettings()->AutoColumnMerge() && !G.RowMergeBases(First.Value(), Last.Value()).empty();
}

}  // namespace

// ===========================================================================
// The sorts of the grid

// Rows move one by one in a sort, which would tear an area merged over several rows apart.
// With SortSettings.AutoColumnMerge such areas are split first, each cell keeping its own text
// (the area's text stays with its base row), and after the sort the columns of MergedColumns
// are merged again; without it the sort is refused before anything changes. The areas of the
// other columns are remembered by their cells' records until a sort puts their rows together
// again. Answers whether the listed columns are to be merged again.
bool DEreDuzeroVaro::SplitRowMergesForSort(TDisplRow FirstRow, TDisplRow LastRow) {
  const int First = FirstRow.Value(), Last = LastRow.Value();  // for the stores' int rectangles and walks
  const std::vector<TPoint> bases = RowMergeBases(First, Last);
  const bool autoMerge = SortSettings()->AutoColumnMerge();
  if (!bases.empty() && !autoMerge)
    throw VUreReriVorov(u"Rows with cells merged over more than one row cannot be sorted");
  TIntList* listed = MergedColumns();
  // The shown rest of an area whose base row is hidden is no area of its own: the area is gone
  // once its hidden rows forget it (below), and a later sort must not merge its rest again,
  // which would show the rest's first cell's own text as an area's.
  std::unordered_set<TObject*> restsOfHiddenBases;
  for (const TPoint& b : bases)
    if (THiddenAreas(*this).AreaBaseAside(TRealCol(b.X), TDisplRow(b.Y)) != nullptr)
      restsOfHiddenBases.insert(GridObjects(b.X, b.Y));
  // A row hidden out of an area knows the area by the record of its first shown cell (as does
  // an area's rest shown while its base row is hidden). The sort moves that cell's row away
  // and merges the listed columns again from their texts: the area is gone, and a row coming
  // back must not take up an area merged later from the same cell. What shows of it in one row
  // of several cells is split too, as the rest of a taller area is below. Only a record some
  // hidden row still notes stands for such a rest: the records of notes taken back or dropped
  // since stay in FAreaNoteRecords, and a cell holding one may since be merged anew by hand.
  if (!FAreaNoteRecords.empty()) {
    std::unordered_set<TObject*> noted;
    for (const TGridItem& h : HiddenRows())
      if (const std::vector<TAreaNote>* notes = h.Areas())
        for (const TAreaNote& n : *notes)
          if (n.Kept != nullptr) noted.insert(n.Kept);
    std::vector<TPoint> rests;
    ForEachObject(TGridRect{0, First, AllColCount() - 1, Last}, [&](int ACol, int ARow, TObject* Obj) {
      if (!noted.contains(Obj)) return;
      THiddenAreas(*this).ForgetAreaNotes(Obj);
      // What shows over several rows is among the bases below, split there and remembered
      // like any other area (a split here first would leave it remembered as one cell).
      if (auto* p = dynamic_cast<TCellProperties*>(Obj);
          p != nullptr && p->IsBaseCell() && p->CellSpanX() > 0 && p->CellSpanY() <= 0)
        rests.push_back(TPoint{ACol, ARow});
    });
    for (const TPoint& r : rests) SplitCells(r.X, r.Y);
  }
  // An area merged again by hand and split once more is remembered once, as it is now.
  if (FSortState && !FSortState->FSplitAreas.empty() && !bases.empty()) {
    std::unordered_set<TObject*> now;
    for (const TPoint& b : bases) now.insert(GridObjects(b.X, b.Y));
    std::erase_if(FSortState->FSplitAreas,
                  [&now](const TSortState::TSplitArea& a) { return now.contains(a.Cells.front()); });
  }
  for (const TPoint& b : bases) {
    const TPoint span = CellSpan(b.X, b.Y);
    // The listed columns are merged again by their texts.
    if (listed->IndexOf(b.X) < 0 && !restsOfHiddenBases.contains(GridObjects(b.X, b.Y))) {
      TSortState::TSplitArea& a =
          SortState().FSplitAreas.emplace_back(TSortState::TSplitArea{TRealCol(b.X), span.X, span.Y, {}, {}});
      for (int r = b.Y; r <= b.Y + span.Y; ++r)
        for (int c = b.X; c <= b.X + span.X; ++c) {
          a.Cells.push_back(GridObjects(c, r));
          a.Texts.push_back(GridCells(c, r));
        }
    }
    // Rows of the area hidden now come back as cells of their own: the area is gone.
    THiddenAreas(*this).ForgetAreaNotes(GridObjects(b.X, b.Y));
    SplitCells(b.X, b.Y);
  }
  NoteSplitRecords();
  return autoMerge && (!bases.empty() || listed->Count() > 0);
}

void DEreDuzeroVaro::MergeSplitAreasTogether() {
  if (!FSortState || FSortState->FSplitAreas.empty()) return;
  std::vector<TSortState::TSplitArea>& splitAreas = FSortState->FSplitAreas;
  // Where each area's base record stands now.
  std::unordered_map<TObject*, TDisplRow> baseRow;
  std::vector<TRealCol> cols;
  for (const TSortState::TSplitArea& a : splitAreas) {
    baseRow.emplace(a.Cells.front(), TDisplRow(-1));
    if (std::find(cols.begin(), cols.end(), a.Col) == cols.end()) cols.push_back(a.Col);
  }
  for (TRealCol c : cols)
    if (c < TRealCol(AllColCount()))
      for (TDisplRow r(0); r < TDisplRow(RowCount()); ++r) {
        auto it = baseRow.find(GridObjects(c.Value(), r.Value()));
        if (it != baseRow.end()) it->second = r;
      }
  // An area whose cells stand together in their order among the rows a sort moves, none merged
  // otherwise meanwhile and no hidden row between them (it would come back inside the area), is
  // one again; the others wait for a later sort (the header and footer rows stay as they are:
  // a sort merges no data row with them). One whose covered cells hold other texts than the
  // split left them is forgotten: merging would hide what was written there.
  const TDisplRow first(TCustomGrid::FixedRows()), last(RowCount() - 1 - FixedFooters());
  std::erase_if(splitAreas, [&](const TSortState::TSplitArea& a) {
    const TDisplRow topRow = baseRow.at(a.Cells.front());
    if (topRow < first || topRow + a.SpanY > last || a.Col + a.SpanX >= TRealCol(AllColCount())) return false;
    if (RealRowIndex(topRow + a.SpanY) - RealRowIndex(topRow) != a.SpanY) return false;
    // The area's cells in the base grid's int walk.
    const int top = topRow.Value(), col = a.Col.Value();
    size_t k = 0;
    bool written = false;
    for (int r = top; r <= top + a.SpanY; ++r)
      for (int c = col; c <= col + a.SpanX; ++c, ++k) {
        auto* p = dynamic_cast<TCellProperties*>(GridObjects(c, r));
        if (p == nullptr || p != a.Cells[k] || !p->IsBaseCell() || p->CellSpanX() > 0 || p->CellSpanY() > 0)
          return false;
        written |= k > 0 && GridCells(c, r) != a.Texts[k];
      }
    if (!written) MergeCells(col, top, a.SpanX + 1, a.SpanY + 1);
    return true;
  });
  NoteSplitRecords();
}

void DEreDuzeroVaro::ForgetSplitRecord(TObject* Props) {
  if (!FSortState || FSortState->FSplitRecords.empty() || !FSortState->FSplitRecords.contains(Props)) return;
  auto holds = [Props](const TSortState::TSplitArea& a) { return std::ranges::find(a.Cells, Props) != a.Cells.end(); };
  std::erase_if(FSortState->FSplitAreas, holds);
  std::erase_if(FSortState->FGroupAreas, holds);
  NoteSplitRecords();
}

void DEreDuzeroVaro::TAreaStateDelete::operator()(TSortState* P) const { delete P; }

int DEreDuzeroVaro::SortRow() const { return AreaStateRead(FSortState).FSortRow.Value(); }

void DEreDuzeroVaro::NoteSplitRecords() {
  // With no state made there is nothing split.
  if (!FSortState) return;
  FSortState->FSplitRecords.clear();
  for (const auto* areas : {&FSortState->FSplitAreas, &FSortState->FGroupAreas})
    for (const TSortState::TSplitArea& a : *areas) FSortState->FSplitRecords.insert(a.Cells.begin(), a.Cells.end());
  FSortState->FSplitRecords.erase(nullptr);
}

void DEreDuzeroVaro::SortColumnsMoved(TRealCol FromCol, int Delta) {
  // The sort column, the index entries and MergedColumnsFollow hold real columns as ints.
  const int From = FromCol.Value();
  const int gone = Delta < 0 ? From - Delta : From;  // first column past the removed ones
  // Called before the columns move: a sort column past the last one (a load of fewer columns
  // left it there) names no column, and must not come to name one.
  const int total = TotalColCount();
  // The new index of a column; -1 for a removed one.
  auto moved = [&](int ACol) { return ACol >= total ? -1 : ACol < From ? ACol : ACol >= gone ? ACol + Delta : -1; };
  if (const int sc = FSortSettings->Column(); sc >= 0) FSortSettings->SetColumn(moved(sc));
  MergedColumnsFollow(*this, moved);
  for (int i = FSortIndexes->Count() - 1; i >= 0; --i) {
    const int col = moved(FSortIndexes->SortColumns(i));
    if (col < 0) FSortIndexes->Delete(i);
    else FSortIndexes->SetSortColumns(i, col);
  }
}

bool DEreDuzeroVaro::SortBlockedByMerges() {
  return RowMergesBlockSort(*this, TDisplRow(TCustomGrid::FixedRows()), TDisplRow(RowCount() - 1 - FixedFooters()));
}

void DEreDuzeroVaro::RunSort(bool Indexed, bool Group, const std::function<void()>& Body) {
  // The sort reads the cells: an open edit ends first, its value in its cell.
  EndEditBeforeCellsMove();
  const TDisplRow firstRow(TCustomGrid::FixedRows()), lastRow(RowCount() - 1 - FixedFooters());
  const bool remerge = SplitRowMergesForSort(firstRow, lastRow);
  // The fixed first column stays where it is with NormalCellsOnly (int rows: the base grid's
  // cells are kept and put back as they stand).
  const int first = firstRow.Value(), last = lastRow.Value();
  std::vector<std::pair<String, TObject*>> column0;
  const bool keepColumn0 = SortSettings()->NormalCellsOnly() && FixedCols() > 0;
  if (keepColumn0)
    for (int r = first; r <= last; ++r) column0.emplace_back(GridCells(0, r), GridObjects(0, r));
  const int top = TopRow();  // handed back to SetTopRow as it was
  BeginUpdate();
  TDisplRow& sortRow = SortState().FSortRow;
  sortRow = TDisplRow(Row());
  const int oldRow = Row();  // reported to OnRowUpdate as it was
  bool done = false;
  TScopeGuard restore([&] {
    const bool disjunct = FMouseActions->DisjunctRowSelect();
    const bool moveRow = FNavigation->MoveRowOnSort();
    if ((Indexed || Group || !disjunct) && moveRow && sortRow >= TDisplRow(0) && sortRow < TDisplRow(RowCount()))
      SetRow(sortRow.Value());
    if (done && !Indexed && !Group && !moveRow && OnRowUpdate) OnRowUpdate(this, oldRow, Row());
    if (keepColumn0)
      for (int r = first; r <= last && r - first < static_cast<int>(column0.size()); ++r) {
        SetGridCells(0, r, column0[static_cast<size_t>(r - first)].first);
        SetGridObjects(0, r, column0[static_cast<size_t>(r - first)].second);
      }
    if (FNavigation->KeepScrollOnSort()) SetTopRow(top);
    EndUpdate();
    // The controls' list holds real rows, which the sort has just moved.
    if (FControlList->Count() > 0) CellControlsUpdate(true);
  });
  // A contracted node's hidden rows go with it: they stay under it, in their order.
  const std::vector<TFoldedRun> folded = FoldedRunsIn(firstRow, lastRow);
  Body();
  FoldedRunsFollow(folded);
  if (remerge) MergeListedColumns(*this);
  MergeSplitAreasTogether();
  done = true;
}

void DEreDuzeroVaro::QSort() {
  const int col = SortSettings()->Column();
  if (col < 0) return;
  RenewSortXRef();
  FSortIndexes->Clear();
  RunSort(false, false, [&] { QuickSortRows(col, TCustomGrid::FixedRows(), RowCount() - 1 - FixedFooters()); });
}

void DEreDuzeroVaro::QSortIndexed() {
  RenewSortXRef();
  if (FSortIndexes->Count() == 0) throw VUreReriVorov(u"No indexes specified for indexed sort");
  RunSort(true, false, [&] { QuickSortRowsIndexed(0, TCustomGrid::FixedRows(), RowCount() - 1 - FixedFooters()); });
}

void DEreDuzeroVaro::ForEachDeepestGroup(const std::function<void(TDisplRow From, TDisplRow To)>& Sort) {
  // The walk's rows are ints: they feed IsNode and the base grid's objects, public int members.
  const int first = TCustomGrid::FixedRows(), last = RowCount() - 1 - FixedFooters();
  // A node's level is kept in its column-0 record, its span (node row included; 0: up to
  // the next node row) and contraction in its column-0 graphic.
  auto level = [this](int r) {
    auto* props = dynamic_cast<TCellProperties*>(GridObjects(0, r));
    return props ? props->NodeLevel() : 0;
  };
  int deepest = 0;
  for (int r = first; r <= last; ++r)
    if (IsNode(r)) deepest = std::max(deepest, level(r));
  for (int r = first; r <= last; ++r) {
    if (!IsNode(r) || level(r) != deepest) continue;
    TCellGraphic* g = GetCellGraphic(0, r);
    if (g == nullptr || g->CellBoolean()) continue;  // contracted
    int span = g->CellIndex();
    if (span == 0) {
      span = 1;
      while (r + span <= last && !IsNode(r + span)) ++span;
    }
    if (span > 2) Sort(TDisplRow(r + 1), TDisplRow(std::min(r + span - 1, last)));
  }
}

void DEreDuzeroVaro::QSortGroup() {
  RenewSortXRef();
  const int col = SortSettings()->Column();
  RunSort(false, true, [&] {
    ForEachDeepestGroup([&](TDisplRow From, TDisplRow To) {
      if (col >= 0) QuickSortRows(col, From.Value(), To.Value());
    });
  });
}

void DEreDuzeroVaro::QSortGroupIndexed() {
  RenewSortXRef();
  RunSort(true, true, [&] {
    ForEachDeepestGroup([&](TDisplRow From, TDisplRow To) {
      if (FSortIndexes->Count() > 0) QuickSortRowsIndexed(0, From.Value(), To.Value());
    });
  });
}

void DEreDuzeroVaro::QUnSort() {
  // Only the rows a sort moves come back: the fixed rows and footers, and what is merged
  // over them, stay as they are.
  const bool remerge = SplitRowMergesForSort(TDisplRow(TCustomGrid::FixedRows()), TDisplRow(RowCount() - 1 - FixedFooters()));
  // The hidden rows go back to their places first; the shown rows then take theirs among them.
  // The entries follow rows inserted and removed since the sort, so that the hidden rows go
  // back then too.
  PlaceHiddenRowsUnsorted();
  if (NumHiddenRows() == 0) {
    FUnSortRowXRef->SetValues(FSortRowXRef->Values());
  } else {
    std::vector<int> displ(static_cast<size_t>(RowCount()));
    std::iota(displ.begin(), displ.end(), 0);
    const std::vector<int32_t>& entries = FSortRowXRef->Values();
    std::vector<int32_t> shown;
    shown.reserve(displ.size());
    for (int real : RealRowsOf(displ)) {
      if (real >= static_cast<int>(entries.size())) break;
      shown.push_back(entries[static_cast<size_t>(real)]);
    }
    FUnSortRowXRef->SetValues(std::move(shown));
  }
  std::vector<std::pair<String, TObject*>> column0;
  const bool keepColumn0 = SortSettings()->NormalCellsOnly() && FixedCols() > 0;
  if (keepColumn0)
    for (int r = 0; r < RowCount(); ++r) column0.emplace_back(GridCells(0, r), GridObjects(0, r));
  BeginUpdate();
  TScopeGuard restore([&] {
    if (keepColumn0)
      for (int r = 0; r < RowCount() && r < static_cast<int>(column0.size()); ++r) {
        SetGridCells(0, r, column0[static_cast<size_t>(r)].first);
        SetGridObjects(0, r, column0[static_cast<size_t>(r)].second);
      }
    EndUpdate();
    if (FControlList->Count() > 0) CellControlsUpdate(true);
  });
  QuickSortUnsort(0, RowCount() - 1);
  // The rows now stand in their unsorted order, and the cross-reference names them as they
  // stand: where hidden rows kept their places (rows came or went since the sort), their
  // entries would otherwise still pull them elsewhere once shown, and a second unsort would
  // move rows again.
  if (FSortRowXRef->Count() == AllRowCount()) InitSortXRef();
  if (remerge) MergeListedColumns(*this);
  MergeSplitAreasTogether();
}

void DEreDuzeroVaro::HeaderSortIndexed(int ACol, bool IndexKeyDown) {
  const bool initAscending = SortSettings()->InitSortDirection() == sdAscending;
  if (IndexKeyDown) {
    if (FSortIndexes->FindIndex(ACol) < 0) FSortIndexes->AddIndex(ACol, initAscending);
    else FSortIndexes->ToggleIndex(ACol);
  } else if (FSortIndexes->Count() == 1 && FSortIndexes->FindIndex(ACol) == 0) {
    FSortIndexes->ToggleIndex(ACol);
  } else {
    FSortIndexes->Clear();
    FSortIndexes->AddIndex(ACol, initAscending);
  }
  bool nodes = false;
  for (int r = TCustomGrid::FixedRows(); r < RowCount() && !nodes; ++r) nodes = IsNode(r);
  if (nodes) QSortGroupIndexed();
  else QSortIndexed();
  // The sort column is the first entry's column; its direction comes from the entry's flag.
  if (FSortIndexes->Count() == 0) {
    SortSettings()->SetColumn(-1);
    return;
  }
  const uint32_t e = static_cast<uint32_t>(FSortIndexes->Items(0));
  SortSettings()->SetColumn(static_cast<int>(e & ~TSortIndexList::DescendingBit));
  SortSettings()->SetDirection((e & TSortIndexList::DescendingBit) != 0 ? sdDescending : sdAscending);
}

// ===========================================================================
// The sort settings text

void DEreDuzeroVaro::LoadSortSettingsFromString(const String& Value) {
  if (Value.empty()) return;
  TSortSettings* s = SortSettings();
  s->SetShow(true);
  if (Value.size() < 2) throw Exception(u"Invalid sort settings specifier");
  if (Value.find(u"i;") == String::npos) {
    s->SetIndexShow(false);
    s->SetDirection(Value.find(u'u') != String::npos ? sdAscending : sdDescending);
    int col = 0;
    if (!TryStrToInt(Value.substr(1), col)) return;
    s->SetColumn(col);
    QSort();
    return;
  }
  s->SetIndexShow(true);
  const String rest = Value.substr(2);
  if (rest.empty()) return;
  FSortIndexes->LoadFromString(rest);
  QSortIndexed();
}
