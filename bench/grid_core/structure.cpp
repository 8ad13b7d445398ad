// The string grid's structure operations. Removing marked rows: 10,000 of 100,000 rows (every
// tenth marked; target under 200 ms) against 1,000 of 10,000 in the same run (the tenfold grid
// may cost at most 12 times as much). Filters over 50,000 merged areas of two rows: with the
// areas cut by a first level, a second level and showing it all again cost about what the
// first did, not a walk of every hidden row per area (target: at most 8 times the first).

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "grid/AdvGrid.h"
#include "grid/AdvObj.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kCols = 10;

std::unique_ptr<DEreDuzeroVaro> MarkedGrid(int Rows) {
  auto grid = std::make_unique<DEreDuzeroVaro>(nullptr);
  grid->SetColCount(kCols);
  grid->SetRowCount(Rows);
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < kCols; ++c) grid->SetGridCells(c, r, IntToStr(r * kCols + c));
  grid->MouseActions()->SetDisjunctRowSelect(true);
  for (int r = grid->FixedRows(); r < Rows; r += 10) grid->SetRowSelect(r, true);
  return grid;
}

double RemoveMarked(int Rows) {
  auto grid = MarkedGrid(Rows);
  auto start = std::chrono::steady_clock::now();
  grid->RemoveSelectedRows();
  auto stop = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(grid->RowCount());
  return std::chrono::duration<double, std::milli>(stop - start).count();
}

void BM_RemoveMarkedRows(benchmark::State& state) {
  double small = 0, large = 0;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    small += RemoveMarked(10000);
    state.ResumeTiming();
    large += RemoveMarked(100000);
    ++n;
  }
  state.counters["ms_100k"] = large / n;
  state.counters["ms_10k"] = small / n;
  state.counters["ratio"] = small > 0 ? large / small : 0;
}
BENCHMARK(BM_RemoveMarkedRows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FiltersOverCutAreas(benchmark::State& state) {
  constexpr int kRows = 100000;
  double first = 0, later = 0;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DEreDuzeroVaro g(nullptr);
    g.SetColCount(3);
    g.SetRowCount(kRows + 1);
    for (int r = 1; r <= kRows; ++r) g.SetCells(2, r, IntToStr(r));
    for (int r = 1; r <= kRows; r += 2) {
      g.MergeCells(1, r, 1, 2);
      g.SetCells(1, r, u"a" + IntToStr(r));
    }
    TIntList bases(-1, -1);
    for (int r = 1; r <= kRows; r += 2) bases.Add(r);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    g.HideRowList(&bases);  // level 1: every area's base row
    auto stop = std::chrono::steady_clock::now();
    first += std::chrono::duration<double, std::milli>(stop - start).count();
    state.PauseTiming();
    TIntList rests(-1, -1);
    for (int d = 1; d < g.RowCount(); d += 2) rests.Add(d);
    state.ResumeTiming();
    start = std::chrono::steady_clock::now();
    g.HideRowList(&rests);  // level 2: the shown rest of every other area
    g.UnHideRowList();
    g.UnHideRowsAll();
    stop = std::chrono::steady_clock::now();
    later += std::chrono::duration<double, std::milli>(stop - start).count();
    benchmark::DoNotOptimize(g.RowCount());
    ++n;
  }
  state.counters["ms_first_level"] = first / n;
  state.counters["ms_later"] = later / n;
  state.counters["ratio"] = first > 0 ? later / first : 0;
}
BENCHMARK(BM_FiltersOverCutAreas)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
