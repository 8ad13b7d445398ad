// What a grid that holds no merged area, no node and no hidden column pays on the paths that
// learned to keep areas, nodes and hidden rows right: hiding and showing rows, a filter and
// its removal, narrowing as a word is typed and erased, a sort and a grouping, the unsort of
// a sorted grid and a paste of text over every cell, over 100,000 rows. Each path runs on the plain grid (areas 0) and on the same grid with 1,000 merged
// areas of two columns (areas 1); run against an earlier build, the plain figures show that
// the plain grid pays nothing for what it does not hold. `ms` is the path's processor time.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <functional>
#include <memory>

#include "bench/grid_features/WalkGrid.h"
#include "bench/support/ThreadTime.h"
#include "grid/AdvGrid.h"
#include "grid/AdvObj.h"

namespace {

constexpr int kRows = 100000;
constexpr int kCodeCol = 3;

enum TPath { pHideShow, pFilter, pNarrow, pSort, pGroup, pUnsort, pPaste, pPaths };
const char* const kPathNames[pPaths] = {"hide_show", "filter", "narrowing", "sort", "group", "unsort", "paste"};

// Tab-separated text of Rows lines of bench::kCols fields, as a spreadsheet copies it.
String PastedText(int Rows) {
  String text;
  uint32_t seed = 99;
  for (int r = 0; r < Rows; ++r) {
    for (int c = 0; c < bench::kCols; ++c) {
      if (c > 0) text.push_back(u'\t');
      text += u"p" + IntToStr(static_cast<int>(bench::Draw(seed) % 100000));
    }
    text += u"\r\n";
  }
  return text;
}

void BM_PathsWithAndWithoutAreas(benchmark::State& state) {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  const auto path = static_cast<TPath>(state.range(0));
  const bool areas = state.range(1) != 0;
  state.SetLabel(std::string(kPathNames[path]) + (areas ? " areas" : " plain"));
  const String pasted = path == pPaste ? PastedText(kRows) : String();
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto g = std::make_unique<DEreDuzeroVaro>(nullptr);
    bench::FillWalkGrid(*g, kRows);
    if (areas)
      for (int r = 50; r <= kRows; r += kRows / 1000) g->MergeCells(2, r, 2, 1);
    g->OnGetFormat = [](TObject*, int, TSortStyle& Style, String&, String&) { Style = ssAnsiAlphaCase; };
    TFilterData* f = g->Filter()->Add();
    f->SetColumn(bench::kWordCol);
    f->SetCondition(u"*ka*");
    TIntList every3rd(-1, -1);
    for (int r = 1; r <= kRows; r += 3) every3rd.Add(r);
    std::function<void()> work;
    switch (path) {
      case pHideShow:
        work = [&] {
          g->HideRowList(&every3rd);
          g->UnHideRowsAll();
        };
        break;
      case pFilter:
        work = [&] {
          g->SetFilterActive(true);
          g->SetFilterActive(false);
        };
        break;
      case pNarrow:
        work = [&] {
          for (const char16_t* typed : {u"k", u"ka", u"kam", u"kamo", u"kam", u"ka", u"k", u""}) g->NarrowDown(typed, bench::kWordCol);
        };
        break;
      case pSort: work = [&] { g->Sort(bench::kWordCol, sdAscending); }; break;
      case pGroup: work = [&] { g->Group(kCodeCol); }; break;
      case pUnsort:
        g->Sort(bench::kWordCol, sdAscending);
        work = [&] { g->QUnSort(); };
        break;
      case pPaste:
        g->Navigation()->SetAllowClipboardAlways(true);
        work = [&] {
          int rows = 0, cols = 0;
          g->PasteText(0, 1, rows, cols, pasted);
        };
        break;
      case pPaths: break;
    }
    state.ResumeTiming();
    seconds += bench::ThreadSeconds(work);
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
  state.counters["ms"] = seconds / static_cast<double>(state.iterations()) * 1000;
}

void PathArgs(benchmark::internal::Benchmark* b) {
  for (int p = 0; p < pPaths; ++p)
    for (int a : {0, 1}) b->Args({p, a});
}
BENCHMARK(BM_PathsWithAndWithoutAreas)->Apply(PathArgs)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
