// The grid's .xlsx save against the workbook library's C API writing the same cells itself, in
// the same run: SaveToXLS of a grid of Rows x 10 cells (numbers and texts) within 1.15 times
// the library alone. Both run with the same options (constant memory, zip64); the reference
// makes each cell's value as it writes it and holds nothing. Times are the thread's processor
// time (the library writes and packs in the calling thread), so other programs on a busy
// machine do not count; the peak memory is the process's resident peak over what it held
// before the save.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "bench/support/ThreadTime.h"
#include "grid/AdvGrid.h"
#include "testing/TempFolder.h"

namespace {

constexpr int kCols = 10;

// A kB figure of /proc/self/status ("VmRSS", "VmHWM").
double StatusKb(const char* Key) {
  std::ifstream in("/proc/self/status");
  std::string k;
  double v = 0;
  while (in >> k) {
    if (k == std::string(Key) + ":") {
      in >> v;
      return v;
    }
    in.ignore(1 << 16, '\n');
  }
  return 0;
}

// The resident peak Work adds to the process, in MB (the heap's free pages are handed back and
// the kernel's peak is reset first, so that memory freed before does not hide new growth).
double PeakGrowthMb(const std::function<void()>& Work) {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  const double before = StatusKb("VmRSS");
  Work();
  return (StatusKb("VmHWM") - before) / 1024;
}

// Cell (C, R): every third column a text with a comma, the others whole numbers.
bool IsText(int C) { return C % 3 == 0; }
int CellText(int C, int R, char* Buf, size_t Size) {
  return IsText(C) ? std::snprintf(Buf, Size, "t,%d", R + C) : std::snprintf(Buf, Size, "%d", R * 10 + C);
}

void FillGrid(DEreDuzeroVaro& G, int Rows) {
  G.SetFixedRows(0);
  G.SetFixedCols(0);
  G.SetColCount(kCols);
  G.SetRowCount(Rows);
  char buf[32];
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < kCols; ++c) {
      const int n = CellText(c, r, buf, sizeof buf);
      G.SetCells(c, r, String(buf, buf + n));
    }
}

// The same cells written by the library's C API directly.
bool LibraryAlone(const std::string& File, int Rows) {
  lxw_workbook_options opt{};
  opt.constant_memory = LXW_TRUE;
  opt.use_zip64 = LXW_TRUE;
  lxw_workbook* wb = workbook_new_opt(File.c_str(), &opt);
  if (!wb) return false;
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
  char buf[32];
  lxw_error err = LXW_NO_ERROR;
  for (int r = 0; r < Rows && err == LXW_NO_ERROR; ++r)
    for (int c = 0; c < kCols && err == LXW_NO_ERROR; ++c) {
      CellText(c, r, buf, sizeof buf);
      err = IsText(c) ? worksheet_write_string(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), buf, nullptr)
                      : worksheet_write_number(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                               static_cast<double>(r * 10 + c), nullptr);
    }
  return workbook_close(wb) == LXW_NO_ERROR && err == LXW_NO_ERROR;
}

double FileMb(const std::string& File) {
  std::ifstream in(File, std::ios::binary | std::ios::ate);
  return static_cast<double>(in.tellg()) / (1 << 20);
}

// state.range(0) rows of 10 cells.
void BM_SaveToXLSAgainstLibrary(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  TempFolder tmp;
  DEreDuzeroVaro g(nullptr);
  FillGrid(g, rows);
  double grid = 0, library = 0, gridPeak = 0, libraryPeak = 0;
  bool ok = true;
  for (auto _ : state) {
    gridPeak += PeakGrowthMb([&] { grid += bench::ThreadSeconds([&] { g.SaveToXLS(tmp.FileS("grid.xlsx")); }); });
    libraryPeak += PeakGrowthMb([&] { library += bench::ThreadSeconds([&] { ok = LibraryAlone(tmp.File("library.xlsx"), rows) && ok; }); });
  }
  if (!ok) state.SkipWithError("the workbook library failed to write its file");
  const double n = static_cast<double>(state.iterations());
  state.counters["cells"] = static_cast<double>(rows) * kCols;
  state.counters["grid_s"] = grid / n;
  state.counters["library_s"] = library / n;
  state.counters["time_ratio"] = library > 0 ? grid / library : 0;
  state.counters["grid_peak_mb"] = gridPeak / n;
  state.counters["library_peak_mb"] = libraryPeak / n;
  state.counters["grid_file_mb"] = FileMb(tmp.File("grid.xlsx"));
  state.counters["library_file_mb"] = FileMb(tmp.File("library.xlsx"));
}
BENCHMARK(BM_SaveToXLSAgainstLibrary)->Arg(1000000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
