// Walks over every row of a grid the user has sorted, against the same walk over the grid
// as it was loaded, in the same run (target: within 1.2x): a "contains" filter, a find that
// meets nothing, each save and a copy of the whole grid, at 100,000 and 1,000,000 rows.
// A sort reorders the rows; what a walk in display order reads must not cost more for it.
// Each side's figure is the thread's processor time; the sides alternate which goes first.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <functional>
#include <string>
#include <vector>

#include "bench/grid_features/WalkGrid.h"
#include "bench/support/ThreadTime.h"
#include "grid/AdvGrid.h"
#include "grid/AdvObj.h"
#include "platform/rtl/SysUtils.h"
#include "testing/TempFolder.h"

namespace {

using bench::FillWalkGrid;
using bench::kCols;
using bench::kWordCol;

enum TWalk { wFilter, wFind, wCSV, wBin, wGridFile, wASCII, wFixed, wHTML, wXML, wXLSX, wCopy, wWalks };
const char* const kWalkNames[wWalks] = {"filter", "find", "csv", "bin", "grid_file", "ascii",
                                        "fixed", "html", "xml", "xlsx", "copy"};

// The walk's work on g; files go into Tmp.
std::function<void()> Walk(TWalk Which, DEreDuzeroVaro& g, TempFolder& Tmp) {
  switch (Which) {
    case wFilter:
      return [&g] {
        g.SetFilterActive(true);
        g.SetFilterActive(false);
      };
    case wFind:
      return [&g] { benchmark::DoNotOptimize(g.FindFirst(u"ZQZQ", DEreDuzeroVaro::TFindParams{})); };
    case wCSV: return [&g, &Tmp] { g.SaveToCSV(Tmp.FileS("w.csv")); };
    case wBin: return [&g, &Tmp] { g.SaveToBinFile(Tmp.FileS("w.bin")); };
    case wGridFile: return [&g, &Tmp] { g.SaveToFile(Tmp.FileS("w.grd"), false); };
    case wASCII: return [&g, &Tmp] { g.SaveToASCII(Tmp.FileS("w.txt")); };
    case wFixed:
      return [&g, &Tmp] {
        TIntList positions(0, 0);
        g.SaveToFixed(Tmp.FileS("w.prn"), &positions);
      };
    case wHTML: return [&g, &Tmp] { g.SaveToHTML(Tmp.FileS("w.html")); };
    case wXML: return [&g, &Tmp] { g.SaveToXML(Tmp.FileS("w.xml"), u"list", u"record", nullptr); };
    case wXLSX: return [&g, &Tmp] { g.SaveToXLS(Tmp.FileS("w.xlsx")); };
    case wCopy:
      return [&g] {
        g.SetSelection(TGridRect{0, 1, kCols - 1, g.RowCount() - 1});
        g.CopySelectionToClipboard();
      };
    default: return [] {};
  }
}

// One walk at one size: the same grid loaded, then sorted by its word column, each side
// timed in turn; the sort and its undoing stay out of the times.
void BM_SortedWalkAgainstUnsorted(benchmark::State& state) {
  // The heap keeps what is freed, so that neither side is handed fresh memory the other gave back.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  const int rows = static_cast<int>(state.range(0));
  const auto which = static_cast<TWalk>(state.range(1));
  state.SetLabel(kWalkNames[which]);
  TempFolder tmp;
  DEreDuzeroVaro g(nullptr);
  FillWalkGrid(g, rows);
  TFilterData* f = g.Filter()->Add();
  f->SetColumn(kWordCol);
  f->SetCondition(u"*ka*");
  g.OnGetFormat = [](TObject*, int, TSortStyle& Style, String&, String&) { Style = ssAnsiAlphaCase; };
  const std::function<void()> work = Walk(which, g, tmp);
  work();  // once untimed: the first run's buffers come fresh from the system
  double unsorted = 0, sorted = 0;
  bool sortedFirst = false;
  for (auto _ : state) {
    auto runSorted = [&] {
      state.PauseTiming();
      g.Sort(kWordCol, sdAscending);
      state.ResumeTiming();
      sorted += bench::ThreadSeconds(work);
      state.PauseTiming();
      g.QUnSort();
      state.ResumeTiming();
    };
    auto runUnsorted = [&] { unsorted += bench::ThreadSeconds(work); };
    if (sortedFirst) runSorted(), runUnsorted();
    else runUnsorted(), runSorted();
    sortedFirst = !sortedFirst;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["unsorted_ms"] = unsorted / n * 1000;
  state.counters["sorted_ms"] = sorted / n * 1000;
  state.counters["ratio"] = unsorted > 0 ? sorted / unsorted : 0;
}

void WalkArgs(benchmark::internal::Benchmark* b) {
  for (int rows : {100000, 1000000})
    for (int w = 0; w < wWalks; ++w) b->Args({rows, w});
}
BENCHMARK(BM_SortedWalkAgainstUnsorted)->Apply(WalkArgs)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
