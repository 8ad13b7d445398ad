// The grid's sorting and filtering against Python doing the same on the same data, in the
// same run: sorting 100,000 rows x 10 columns by a numeric column against sorted() with a
// float key, by a text column in the locale's collation against sorted(key=locale.strxfrm)
// (target: within 2x), QUnSort against the sort itself, filtering 1,000,000 rows by
// "contains" against a list comprehension (target: within 3x), and NarrowDown per typed
// character on 1,000,000 rows (target: under 300 ms). Python times itself; the ratios are
// the grid's time over Python's. A highlight put on and taken off over 1,000,000 cells, a CSV
// save, a find and a full repaint with it on, each beside the same without it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "grid/AdvGrid.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
#include "bench/support/PythonTiming.h"
#include "testing/TempFolder.h"
#include "testing/TestSupport.h"

namespace {

using bench::Seconds;
using bench::TClock;

// Deterministic data: column 3 a decimal number, column 5 a word, column 1 a short code;
// the other columns short texts.
uint32_t Next(uint32_t& Seed) {
  Seed = Seed * 1664525u + 1013904223u;
  return Seed >> 8;
}

std::vector<std::vector<std::string>> MakeRows(int Rows, int Cols) {
  static const char* syllables[] = {"ka", "mo", "ri", "te", "su", "na", "lo", "pe", "zu", "bi", "ha", "yo"};
  uint32_t seed = 12345;
  std::vector<std::vector<std::string>> rows(static_cast<size_t>(Rows));
  for (auto& row : rows) {
    row.resize(static_cast<size_t>(Cols));
    for (int c = 0; c < Cols; ++c) {
      std::string& s = row[static_cast<size_t>(c)];
      if (c == 3) {
        s = std::to_string(Next(seed) % 1000000) + "." + std::to_string(Next(seed) % 100);
      } else if (c == 5 || c == 1) {
        const int n = c == 5 ? 3 + static_cast<int>(Next(seed) % 3) : 2;
        for (int i = 0; i < n; ++i) s += syllables[Next(seed) % 12];
        if (c == 5 && Next(seed) % 4 == 0) s[0] = static_cast<char>(s[0] - 32);
      } else {
        s = "c" + std::to_string(c) + "_" + std::to_string(Next(seed) % 1000);
      }
    }
  }
  return rows;
}

void WriteRows(const std::vector<std::vector<std::string>>& Rows, const std::string& File) {
  std::ofstream out(File);
  for (const auto& row : Rows) {
    for (size_t c = 0; c < row.size(); ++c) out << (c ? "\t" : "") << row[c];
    out << '\n';
  }
}

// A grid of the rows below one header row; no fixed column.
void FillGrid(DEreDuzeroVaro& g, const std::vector<std::vector<std::string>>& Rows) {
  const int cols = static_cast<int>(Rows.front().size());
  g.SetColCount(cols);
  g.SetRowCount(static_cast<int>(Rows.size()) + 1);
  g.SetFixedCols(0);
  for (size_t r = 0; r < Rows.size(); ++r)
    for (int c = 0; c < cols; ++c)
      g.SetGridCells(c, static_cast<int>(r) + 1, UTF8ToString(Rows[r][static_cast<size_t>(c)]));
}

const char* kReadRows = "import sys,time,locale\n"
                        "rows=[l.rstrip(\"\\n\").split(\"\\t\") for l in open(sys.argv[1],encoding=\"utf-8\")]\n";

void BM_SortAgainstPython(benchmark::State& state) {
  const bool locale = state.range(0) != 0;
  TempFolder tmp;
  const auto rows = MakeRows(100000, 10);
  WriteRows(rows, tmp.File("rows.tsv"));
  DEreDuzeroVaro g(nullptr);
  FillGrid(g, rows);
  const int col = locale ? 5 : 3;
  g.OnGetFormat = [locale](TObject*, int, TSortStyle& Style, String&, String&) {
    Style = locale ? ssAnsiAlphaCase : ssNumeric;
  };
  double grid = 0, unsort = 0, python = 0;
  for (auto _ : state) {
    auto start = TClock::now();
    g.Sort(col, sdAscending);
    grid += Seconds(start);
    start = TClock::now();
    g.QUnSort();
    unsort += Seconds(start);
    const std::string key = locale ? "locale.strxfrm(r[5])" : "float(r[3])";
    std::vector<double> py = bench::PythonNumbers(std::string(kReadRows) + "locale.setlocale(locale.LC_ALL,\"\")\n"
                                        "t=time.perf_counter()\n"
                                        "s=sorted(rows,key=lambda r:" + key + ")\n"
                                        "print(time.perf_counter()-t)\n",
                                    tmp.File("rows.tsv"));
    python += py.empty() ? 0 : py[0];
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["grid_ms"] = grid / n * 1000;
  state.counters["python_ms"] = python / n * 1000;
  state.counters["ratio"] = python > 0 ? grid / python : 0;
  state.counters["unsort_ms"] = unsort / n * 1000;
  state.counters["unsort_over_sort"] = grid > 0 ? unsort / grid : 0;
}
BENCHMARK(BM_SortAgainstPython)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FilterContainsAgainstPython(benchmark::State& state) {
  TempFolder tmp;
  const auto rows = MakeRows(1000000, 4);
  WriteRows(rows, tmp.File("rows.tsv"));
  DEreDuzeroVaro g(nullptr);
  FillGrid(g, rows);
  TFilterData* f = g.Filter()->Add();
  f->SetColumn(1);
  f->SetCondition(u"*ka*");
  double grid = 0, python = 0;
  int shown = 0;
  for (auto _ : state) {
    auto start = TClock::now();
    g.SetFilterActive(true);
    grid += Seconds(start);
    shown = g.RowCount() - 1;
    state.PauseTiming();
    g.SetFilterActive(false);
    std::vector<double> py = bench::PythonNumbers(std::string(kReadRows) +
                                        "t=time.perf_counter()\n"
                                        "s=[r for r in rows if \"ka\" in r[1]]\n"
                                        "print(time.perf_counter()-t)\nprint(len(s))\n",
                                    tmp.File("rows.tsv"));
    python += py.empty() ? 0 : py[0];
    if (py.size() > 1 && static_cast<int>(py[1]) != shown) state.SkipWithError("the grid and Python kept other rows");
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["grid_ms"] = grid / n * 1000;
  state.counters["python_ms"] = python / n * 1000;
  state.counters["ratio"] = python > 0 ? grid / python : 0;
  state.counters["shown"] = shown;
}
BENCHMARK(BM_FilterContainsAgainstPython)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_NarrowDownPerCharacter(benchmark::State& state) {
  const auto rows = MakeRows(1000000, 4);
  DEreDuzeroVaro g(nullptr);
  FillGrid(g, rows);
  const String typed = u"kamo";
  double worst = 0, total = 0;
  int steps = 0;
  auto step = [&](size_t Length) {
    auto start = TClock::now();
    g.NarrowDown(typed.substr(0, Length), 1);
    const double s = Seconds(start);
    worst = std::max(worst, s);
    total += s;
    ++steps;
  };
  for (auto _ : state) {
    // Typing, then erasing, one character at a time.
    for (size_t i = 1; i <= typed.size(); ++i) step(i);
    for (size_t i = typed.size() - 1; i >= 1; --i) step(i);
    state.PauseTiming();
    g.NarrowDown(String(), 1);
    state.ResumeTiming();
  }
  state.counters["worst_char_ms"] = worst * 1000;
  state.counters["mean_char_ms"] = total / steps * 1000;
}
BENCHMARK(BM_NarrowDownPerCharacter)->Unit(benchmark::kMillisecond)->Iterations(2);


// Find > Highlight of "ka" over 1,000,000 cells put on and taken off, and what it costs the
// readers of the cells while it is on: a CSV save and a find for a text no cell holds, each
// timed with the highlight on and without it in the same run.
void BM_HighlightAndItsReaders(benchmark::State& state) {
  TempFolder tmp;
  const auto rows = MakeRows(250000, 4);
  DEreDuzeroVaro g(nullptr);
  FillGrid(g, rows);
  const String file = UTF8ToString(tmp.File("out.csv"));
  double on = 0, off = 0, saveOn = 0, savePlain = 0, findOn = 0, findPlain = 0;
  auto readers = [&](double& Save, double& Find) {
    Save += Seconds([&] { g.SaveToCSV(file); });
    TPoint hit;
    Find += Seconds([&] { hit = g.FindFirst(u"ZQZQ", DEreDuzeroVaro::TFindParams{}); });
    benchmark::DoNotOptimize(hit);
  };
  for (auto _ : state) {
    readers(savePlain, findPlain);
    on += Seconds([&] { g.HilightInGrid(false, false, u"ka"); });
    readers(saveOn, findOn);
    off += Seconds([&] { g.UnHilightInGrid(false); });
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["on_ms"] = on / n * 1000;
  state.counters["off_ms"] = off / n * 1000;
  state.counters["save_highlighted_ms"] = saveOn / n * 1000;
  state.counters["save_plain_ms"] = savePlain / n * 1000;
  state.counters["find_highlighted_ms"] = findOn / n * 1000;
  state.counters["find_plain_ms"] = findPlain / n * 1000;
}
BENCHMARK(BM_HighlightAndItsReaders)->Unit(benchmark::kMillisecond)->Iterations(3);

// A full repaint of a shown 1920 x 1080 grid of 100,000 rows x 10 columns, without a highlight
// (Arg 0) and with "ka" highlighted in the whole grid (Arg 1).
void BM_RepaintHighlighted(benchmark::State& state) {
  TForm form{nullptr};
  form.SetBounds(0, 0, 1920, 1080);
  auto* g = new DEreDuzeroVaro(&form);
  g->SetParent(&form);
  g->SetBounds(0, 0, form.ClientWidth(), form.ClientHeight());
  FillGrid(*g, MakeRows(100000, 10));
  if (state.range(0) != 0) g->HilightInGrid(false, false, u"ka");
  form.Show();
  ProcessPendingEvents();
  for (auto _ : state) {
    g->Invalidate();
    g->Update();
  }
}
BENCHMARK(BM_RepaintHighlighted)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
