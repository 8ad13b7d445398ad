// The grid's sort against its floor, back to back in one run on the same texts:
// - a text column in the locale's collation (100,000 and 1,000,000 rows) against a stable sort
//   of a permutation by QCollator's keys (target: within 1.2x);
// - a numeric column (100,000 and 1,000,000 rows) against parsing the texts to doubles and a
//   stable sort of a permutation by them (target: within 1x, and linear in the rows);
// - a numeric column of 10, 1,400 and 100,000 distinct values (100,000 and 1,000,000 rows),
//   whose ties the columns to its right break, against parsing every column's keys and a
//   stable sort by all of them, and against the same grid's sort of a column of distinct
//   numbers (target: within 1.5x of it, and 12x at most from 100,000 to 1,000,000 rows).
// The grid's time covers the whole Sort: reading the cells, the keys, the order and moving
// the rows. The ratio is the grid's time over the floor's, both the thread's processor time,
// so that other programs on a busy machine do not count in it (wall_ratio: the same in elapsed
// time). Between runs the grid goes back to its unsorted order (QUnSort, untimed). Each side
// runs once untimed before the runs measured, and the heap keeps the memory freed (for the
// rest of the process), so that neither side is handed fresh memory the other gave back.
#include <benchmark/benchmark.h>

#include <QCollator>
#include <QCollatorSortKey>
#include <QString>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "bench/support/PythonTiming.h"
#include "bench/support/ThreadTime.h"
#include "grid/AdvGrid.h"
#include "platform/rtl/SysUtils.h"

namespace {

using bench::Seconds;
using bench::TClock;

// The page faults the process has taken so far: fresh memory the system hands out costs more
// than the work on it, so the counters show how much of each side's time it is.
long PageFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt + u.ru_majflt;
}

uint32_t Draw(uint32_t& Seed) {
  Seed = Seed * 1664525u + 1013904223u;
  return Seed >> 8;
}

constexpr int kCols = 4;
constexpr int kTextCol = 1, kNumberCol = 2;

// A word of 3 to 5 syllables, a quarter of them capitalised.
String Word(uint32_t& Seed) {
  static const char16_t* syllables[] = {u"ka", u"mo", u"ri", u"te", u"su", u"na",
                                        u"lo", u"pe", u"zu", u"bi", u"ha", u"yo"};
  String word;
  const int n = 3 + static_cast<int>(Draw(Seed) % 3);
  for (int i = 0; i < n; ++i) word += syllables[Draw(Seed) % 12];
  if (Draw(Seed) % 4 == 0) word[0] = static_cast<Char>(word[0] - 32);
  return word;
}

// A short code: Prefix and a number below Below.
String Code(const char16_t* Prefix, uint32_t& Seed, uint32_t Below) {
  return Prefix + IntToStr(static_cast<int>(Draw(Seed) % Below));
}

// A decimal number: an integer below Below and two digits (or one) after the point.
String Decimal(uint32_t& Seed, uint32_t Below) {
  return IntToStr(static_cast<int>(Draw(Seed) % Below)) + u"." + IntToStr(static_cast<int>(Draw(Seed) % 100));
}

// Rows of a code, a word (some capitalised), a decimal number and a short text.
std::vector<std::vector<String>> SortRows(int Rows) {
  uint32_t seed = 4242;
  std::vector<std::vector<String>> rows(static_cast<size_t>(Rows));
  for (auto& row : rows) {
    row.resize(kCols);
    row[0] = Code(u"r", seed, 100000);
    row[kTextCol] = Word(seed);
    row[kNumberCol] = Decimal(seed, 1000000);
    row[3] = Code(u"c", seed, 1000);
  }
  return rows;
}

// A grid of the rows below one header row; no fixed column.
void FillSortGrid(DEreDuzeroVaro& g, const std::vector<std::vector<String>>& Rows) {
  const int cols = static_cast<int>(Rows.front().size());
  g.SetColCount(cols);
  g.SetRowCount(static_cast<int>(Rows.size()) + 1);
  g.SetFixedCols(0);
  for (size_t r = 0; r < Rows.size(); ++r)
    for (int c = 0; c < cols; ++c) g.SetGridCells(c, static_cast<int>(r) + 1, Rows[r][static_cast<size_t>(c)]);
}

// The floor of a text sort: QCollator's key per text, then a stable sort of the rows' indexes.
std::vector<int> CollatorSort(const std::vector<QString>& Texts) {
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseSensitive);
  std::vector<QCollatorSortKey> keys;
  keys.reserve(Texts.size());
  for (const QString& t : Texts) keys.push_back(collator.sortKey(t));
  std::vector<int> order(Texts.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return keys[static_cast<size_t>(a)].compare(keys[static_cast<size_t>(b)]) < 0;
  });
  return order;
}

// A text's number as the floors read it (Narrow: a buffer for the text).
double ParseDouble(const String& Text, std::string& Narrow) {
  Narrow.assign(Text.begin(), Text.end());
  return std::strtod(Narrow.c_str(), nullptr);
}

// The floor of a number sort: each text parsed to a double, then a stable sort of the indexes.
std::vector<int> DoubleSort(const std::vector<String>& Texts) {
  std::vector<double> keys(Texts.size());
  std::string narrow;
  for (size_t i = 0; i < Texts.size(); ++i) keys[i] = ParseDouble(Texts[i], narrow);
  std::vector<int> order(Texts.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)]; });
  return order;
}

// Work's processor time added to Cpu, its elapsed time to Wall and its page faults to Faults.
void Measure(const std::function<void()>& Work, double& Cpu, double& Wall, long& Faults) {
  const long faults = PageFaults();
  const auto start = TClock::now();
  Cpu += bench::ThreadSeconds(Work);
  Wall += Seconds(start);
  Faults += PageFaults() - faults;
}

// The heap keeps what is freed and maps no block apart: otherwise whichever side freed memory
// last would decide how much fresh memory, faulted in page by page, the other is handed next
// (the grid's own long buffers are large blocks, which stay mapped).
void KeepFreedMemory() {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

// Sorts the grid by Col in Style against Floor on the column's texts (made ready by Prepare,
// untimed), alternating which goes first; checks that the grid's first rows are the floor's.
template <typename TPrepare, typename TFloor>
void SortAgainstFloor(benchmark::State& state, int Col, TSortStyle Style, TPrepare Prepare, TFloor Floor) {
  KeepFreedMemory();
  const int rowCount = static_cast<int>(state.range(0));
  const auto rows = SortRows(rowCount);
  std::vector<String> column(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) column[r] = rows[r][static_cast<size_t>(Col)];
  const auto input = Prepare(column);
  DEreDuzeroVaro g(nullptr);
  FillSortGrid(g, rows);
  g.OnGetFormat = [Style](TObject*, int, TSortStyle& S, String&, String&) { S = Style; };
  // One untimed round of each first: the first sort and the first floor of a process take
  // their buffers from memory the system hands out fresh, which costs more than the work on
  // it and would fall on whichever side happens to run first.
  Floor(input);
  g.Sort(Col, sdAscending);
  g.QUnSort();
  double grid = 0, floor = 0, gridWall = 0, floorWall = 0;
  long gridFaults = 0, floorFaults = 0;
  bool gridFirst = true;
  for (auto _ : state) {
    std::vector<int> order;
    auto runFloor = [&] { Measure([&] { order = Floor(input); }, floor, floorWall, floorFaults); };
    auto runGrid = [&] { Measure([&] { g.Sort(Col, sdAscending); }, grid, gridWall, gridFaults); };
    if (gridFirst) runGrid(), runFloor();
    else runFloor(), runGrid();
    gridFirst = !gridFirst;
    state.PauseTiming();
    for (int k = 0; k < 100 && k < rowCount; ++k)
      if (g.GridCells(Col, k + 1) != column[static_cast<size_t>(order[static_cast<size_t>(k)])]) {
        state.SkipWithError("the grid and the floor sorted differently");
        break;
      }
    g.QUnSort();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["grid_ms"] = grid / n * 1000;
  state.counters["floor_ms"] = floor / n * 1000;
  state.counters["ratio"] = floor > 0 ? grid / floor : 0;
  state.counters["wall_ratio"] = floorWall > 0 ? gridWall / floorWall : 0;
  state.counters["grid_faults"] = static_cast<double>(gridFaults) / n;
  state.counters["floor_faults"] = static_cast<double>(floorFaults) / n;
}

void BM_TextSortAgainstCollator(benchmark::State& state) {
  auto toQt = [](const std::vector<String>& Texts) {
    std::vector<QString> q;
    q.reserve(Texts.size());
    for (const String& t : Texts) q.push_back(QString::fromUtf16(t.data(), static_cast<qsizetype>(t.size())));
    return q;
  };
  SortAgainstFloor(state, kTextCol, ssAnsiAlphaCase, toQt, CollatorSort);
}
BENCHMARK(BM_TextSortAgainstCollator)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_NumberSortAgainstDoubles(benchmark::State& state) {
  SortAgainstFloor(state, kNumberCol, ssNumeric, [](const std::vector<String>& Texts) { return Texts; }, DoubleSort);
}
BENCHMARK(BM_NumberSortAgainstDoubles)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

namespace {

// Sorts with ties: the sort column (0) holds few distinct numbers, and the columns to its
// right break the ties: a decimal number of some 100,000 values (1), a word (2), a code (3)
// and a number no other row holds (4), compared as numbers and by their UTF-16 units.
constexpr int kTieCols = 5, kUniqueCol = 4;

bool TieTextCol(int ACol) { return ACol == 2 || ACol == 3; }

std::vector<std::vector<String>> TieRows(int Rows, int Distinct) {
  uint32_t seed = 777;
  std::vector<std::vector<String>> rows(static_cast<size_t>(Rows));
  for (size_t r = 0; r < rows.size(); ++r) {
    std::vector<String>& row = rows[r];
    row.resize(kTieCols);
    row[0] = Code(u"", seed, static_cast<uint32_t>(Distinct));
    row[1] = Decimal(seed, 1000);
    row[2] = Word(seed);
    row[3] = Code(u"c", seed, 1000);
    // A prime multiplier walks every remainder of a count of 10^k rows once.
    row[kUniqueCol] = IntToStr(static_cast<int>(r * 999983 % static_cast<size_t>(Rows)));
  }
  return rows;
}

// The floor of a sort with ties: every column's keys (numbers parsed to doubles, texts as they
// are), then one stable sort of the rows' indexes by all of them.
std::vector<int> TieFloor(const std::vector<std::vector<String>>& Rows) {
  struct TKeys {
    double Number[kTieCols];
  };
  std::vector<TKeys> keys(Rows.size());
  std::string narrow;
  for (size_t r = 0; r < Rows.size(); ++r)
    for (int c = 0; c < kTieCols; ++c)
      if (!TieTextCol(c)) keys[r].Number[c] = ParseDouble(Rows[r][static_cast<size_t>(c)], narrow);
  std::vector<int> order(Rows.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const size_t x = static_cast<size_t>(a), y = static_cast<size_t>(b);
    for (int c = 0; c < kTieCols; ++c) {
      const size_t k = static_cast<size_t>(c);
      const int r = TieTextCol(c) ? Rows[x][k].compare(Rows[y][k])
                                  : (keys[x].Number[c] > keys[y].Number[c]) - (keys[x].Number[c] < keys[y].Number[c]);
      if (r != 0) return r < 0;
    }
    return false;
  });
  return order;
}

// The grid's sort of Rows rows whose sort column holds Distinct numbers (state.range(0) and
// (1)), ties broken by the four columns to its right, against the floor above and against the
// same grid's sort of its column of numbers no two rows share, in the same run; each round
// puts the three in another order. The counters: ratio (to the floor), to_distinct (to the
// sort of distinct numbers; target 1.5 at most) and, at 1,000,000 rows when the 100,000 rows
// of the same Distinct ran before in the process, growth (target 12 at most).
void BM_SortTiesAgainstStableSort(benchmark::State& state) {
  KeepFreedMemory();
  const int rowCount = static_cast<int>(state.range(0)), distinct = static_cast<int>(state.range(1));
  const auto rows = TieRows(rowCount, distinct);
  DEreDuzeroVaro g(nullptr);
  FillSortGrid(g, rows);
  g.OnGetFormat = [](TObject*, int ACol, TSortStyle& S, String&, String&) { S = TieTextCol(ACol) ? ssAlphabetic : ssNumeric; };
  // One untimed round of each first (see SortAgainstFloor); the floor's order is the one the
  // grid's must give.
  const std::vector<int> expected = TieFloor(rows);
  g.Sort(0, sdAscending);
  g.QUnSort();
  g.Sort(kUniqueCol, sdAscending);
  g.QUnSort();
  double grid = 0, floor = 0, unique = 0, gridWall = 0, floorWall = 0, uniqueWall = 0;
  long gridFaults = 0, floorFaults = 0, uniqueFaults = 0;
  int round = 0;
  for (auto _ : state) {
    // Each sort checked, where it must be, and undone untimed.
    auto sortGrid = [&] {
      Measure([&] { g.Sort(0, sdAscending); }, grid, gridWall, gridFaults);
      state.PauseTiming();
      for (int r = 0; r < rowCount; ++r)
        if (g.GridCells(kUniqueCol, r + 1) != rows[static_cast<size_t>(expected[static_cast<size_t>(r)])][kUniqueCol]) {
          state.SkipWithError("the grid and the floor sorted differently");
          break;
        }
      g.QUnSort();
      state.ResumeTiming();
    };
    auto sortUnique = [&] {
      Measure([&] { g.Sort(kUniqueCol, sdAscending); }, unique, uniqueWall, uniqueFaults);
      state.PauseTiming();
      g.QUnSort();
      state.ResumeTiming();
    };
    auto sortFloor = [&] {
      Measure([&] { benchmark::DoNotOptimize(TieFloor(rows)); }, floor, floorWall, floorFaults);
    };
    const std::function<void()> sides[] = {sortGrid, sortFloor, sortUnique};
    for (int k = 0; k < 3; ++k) sides[(round + k) % 3]();
    ++round;
  }
  const double n = static_cast<double>(state.iterations());
  // The grid's time at 100,000 rows for each count of distinct numbers, for the growth.
  static std::map<int, double> gridAt100k;
  if (rowCount == 100000) gridAt100k[distinct] = grid / n;
  state.counters["grid_ms"] = grid / n * 1000;
  state.counters["floor_ms"] = floor / n * 1000;
  state.counters["distinct_ms"] = unique / n * 1000;
  state.counters["ratio"] = floor > 0 ? grid / floor : 0;
  state.counters["wall_ratio"] = floorWall > 0 ? gridWall / floorWall : 0;
  state.counters["to_distinct"] = unique > 0 ? grid / unique : 0;
  state.counters["wall_to_distinct"] = uniqueWall > 0 ? gridWall / uniqueWall : 0;
  state.counters["grid_faults"] = static_cast<double>(gridFaults) / n;
  if (rowCount == 1000000 && gridAt100k.contains(distinct) && gridAt100k[distinct] > 0)
    state.counters["growth"] = grid / n / gridAt100k[distinct];
}
BENCHMARK(BM_SortTiesAgainstStableSort)
    ->Args({100000, 10})
    ->Args({100000, 1400})
    ->Args({100000, 100000})
    ->Args({1000000, 10})
    ->Args({1000000, 1400})
    ->Args({1000000, 100000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
