// The grid's sort against its floor, back to back in one run on the same texts:
// - a text column in the locale's collation (100,000 and 1,000,000 rows) against a stable sort
//   of a permutation by QCollator's keys (target: within 1.2x);
// - a numeric column (100,000 and 1,000,000 rows) against parsing the texts to doubles and a
//   stable sort of a permutation by them (target: within 1x, and linear in the rows).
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

// Rows of a code, a word (some capitalised), a decimal number and a short text.
std::vector<std::vector<String>> SortRows(int Rows) {
  static const char16_t* syllables[] = {u"ka", u"mo", u"ri", u"te", u"su", u"na",
                                        u"lo", u"pe", u"zu", u"bi", u"ha", u"yo"};
  uint32_t seed = 4242;
  std::vector<std::vector<String>> rows(static_cast<size_t>(Rows));
  for (auto& row : rows) {
    row.resize(kCols);
    row[0] = u"r" + IntToStr(static_cast<int>(Draw(seed) % 100000));
    String word;
    const int n = 3 + static_cast<int>(Draw(seed) % 3);
    for (int i = 0; i < n; ++i) word += syllables[Draw(seed) % 12];
    if (Draw(seed) % 4 == 0) word[0] = static_cast<Char>(word[0] - 32);
    row[kTextCol] = word;
    row[kNumberCol] = IntToStr(static_cast<int>(Draw(seed) % 1000000)) + u"." + IntToStr(static_cast<int>(Draw(seed) % 100));
    row[3] = u"c" + IntToStr(static_cast<int>(Draw(seed) % 1000));
  }
  return rows;
}

// A grid of the rows below one header row; no fixed column.
void FillSortGrid(DEreDuzeroVaro& g, const std::vector<std::vector<String>>& Rows) {
  g.SetColCount(kCols);
  g.SetRowCount(static_cast<int>(Rows.size()) + 1);
  g.SetFixedCols(0);
  for (size_t r = 0; r < Rows.size(); ++r)
    for (int c = 0; c < kCols; ++c) g.SetGridCells(c, static_cast<int>(r) + 1, Rows[r][static_cast<size_t>(c)]);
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

// The floor of a number sort: each text parsed to a double, then a stable sort of the indexes.
std::vector<int> DoubleSort(const std::vector<String>& Texts) {
  std::vector<double> keys(Texts.size());
  std::string narrow;
  for (size_t i = 0; i < Texts.size(); ++i) {
    narrow.assign(Texts[i].begin(), Texts[i].end());
    keys[i] = std::strtod(narrow.c_str(), nullptr);
  }
  std::vector<int> order(Texts.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)]; });
  return order;
}

// Sorts the grid by Col in Style against Floor on the column's texts (made ready by Prepare,
// untimed), alternating which goes first; checks that the grid's first rows are the floor's.
template <typename TPrepare, typename TFloor>
void SortAgainstFloor(benchmark::State& state, int Col, TSortStyle Style, TPrepare Prepare, TFloor Floor) {
  // The heap keeps what is freed and maps no block apart: otherwise whichever side freed
  // memory last would decide how much fresh memory, faulted in page by page, the other is
  // handed next (the grid's own long buffers are large blocks, which stay mapped).
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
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
  // Work's processor time added to Cpu, its elapsed time to Wall and its page faults to Faults.
  auto measure = [](const std::function<void()>& Work, double& Cpu, double& Wall, long& Faults) {
    const long faults = PageFaults();
    const auto start = TClock::now();
    Cpu += bench::ThreadSeconds(Work);
    Wall += Seconds(start);
    Faults += PageFaults() - faults;
  };
  for (auto _ : state) {
    std::vector<int> order;
    auto runFloor = [&] { measure([&] { order = Floor(input); }, floor, floorWall, floorFaults); };
    auto runGrid = [&] { measure([&] { g.Sort(Col, sdAscending); }, grid, gridWall, gridFaults); };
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
