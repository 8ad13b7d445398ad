// Load time and memory of the grid's readers as the input grows. Each benchmark loads one file
// of the given size and, in the same run, reads the same bytes from disk and scans them once
// with a plain loop (the reference). Both are reported per input byte, so a reader whose cost
// is linear in its input shows the same grid_ns_per_byte at every size; heap_per_byte is the
// grid's heap growth over the file's size. Times are the thread's processor time.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "bench/support/HeapInUse.h"
#include "bench/support/PythonTiming.h"
#include "bench/support/ThreadTime.h"
#include "grid/AdvGrid.h"
#include "platform/rtl/Classes.h"
#include "testing/TempFolder.h"

namespace {

using bench::HeapInUse;

using bench::ThreadSeconds;

// The reference: the file read whole and every byte looked at once.
size_t ScanFile(const std::string& File) {
  std::ifstream in(File, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  size_t breaks = 0;
  for (char c : bytes) breaks += (c == '\n') + (c == ',');
  return breaks;
}

size_t FileSize(const std::string& File) {
  std::ifstream in(File, std::ios::binary | std::ios::ate);
  return static_cast<size_t>(in.tellg());
}

void PlainGrid(DEreDuzeroVaro& G) {
  G.SetFixedRows(0);
  G.SetFixedCols(0);
}

// Loads File into a fresh grid with Load per iteration, against the reference scan.
void Measure(benchmark::State& state, const std::string& File, const std::function<void(DEreDuzeroVaro&)>& Load) {
  const double bytes = static_cast<double>(FileSize(File));
  double grid = 0, reference = 0, heap = 0;
  for (auto _ : state) {
    {
      DEreDuzeroVaro g(nullptr);
      PlainGrid(g);
      const size_t before = HeapInUse();
      grid += ThreadSeconds([&] { Load(g); });
      heap += static_cast<double>(HeapInUse() - before);
    }
    reference += ThreadSeconds([&] { benchmark::DoNotOptimize(ScanFile(File)); });
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bytes"] = bytes;
  state.counters["grid_ns_per_byte"] = 1e9 * grid / n / bytes;
  state.counters["scan_ns_per_byte"] = 1e9 * reference / n / bytes;
  state.counters["time_ratio"] = reference > 0 ? grid / reference : 0;
  state.counters["heap_per_byte"] = heap / n / bytes;
}

// Rows of three short fields, one of them quoted.
std::string CsvRows(int Rows) {
  std::string s;
  for (int r = 0; r < Rows; ++r) s += std::to_string(r) + ",abc,\"q," + std::to_string(r % 97) + "\"\r\n";
  return s;
}

// One line of Fields short fields.
std::string CsvLine(int Fields) {
  std::string s;
  for (int c = 0; c < Fields; ++c) s += (c ? "," : "") + std::to_string(c % 1000);
  return s + "\r\n";
}

void BM_LoadCsvRows(benchmark::State& state) {
  TempFolder tmp;
  tmp.Write("in.csv", CsvRows(static_cast<int>(state.range(0))));
  Measure(state, tmp.File("in.csv"), [&](DEreDuzeroVaro& G) { G.LoadFromCSV(tmp.FileS("in.csv")); });
}
BENCHMARK(BM_LoadCsvRows)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LoadCsvFields(benchmark::State& state) {
  TempFolder tmp;
  tmp.Write("in.csv", CsvLine(static_cast<int>(state.range(0))));
  Measure(state, tmp.File("in.csv"), [&](DEreDuzeroVaro& G) { G.LoadFromCSV(tmp.FileS("in.csv")); });
}
BENCHMARK(BM_LoadCsvFields)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

// A grid of the CSV rows saved by Save, for the readers of the grid's other formats.
void SaveCsvRowsAs(const TempFolder& Tmp, int Rows, const std::function<void(DEreDuzeroVaro&)>& Save) {
  Tmp.Write("rows.csv", CsvRows(Rows));
  DEreDuzeroVaro g(nullptr);
  PlainGrid(g);
  g.LoadFromCSV(Tmp.FileS("rows.csv"));
  Save(g);
}

// The text grid file of Rows rows of three cells.
std::string GridFile(int Rows) {
  std::string s = "3," + std::to_string(Rows) + "\r\ncw 0,64\r\ncw 1,64\r\ncw 2,64\r\n";
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < 3; ++c) s += std::to_string(c) + "," + std::to_string(r) + ",v" + std::to_string(r) + "\r\n";
  return s;
}

void BM_LoadGridFile(benchmark::State& state) {
  TempFolder tmp;
  tmp.Write("in.grd", GridFile(static_cast<int>(state.range(0))));
  Measure(state, tmp.File("in.grd"), [&](DEreDuzeroVaro& G) { G.LoadFromFile(tmp.FileS("in.grd")); });
}
BENCHMARK(BM_LoadGridFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LoadGridStream(benchmark::State& state) {
  TempFolder tmp;
  SaveCsvRowsAs(tmp, static_cast<int>(state.range(0)), [&](DEreDuzeroVaro& G) {
    TMemoryStream m;
    G.SaveToStream(&m);
    tmp.Write("in.grs", std::string(static_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size())));
  });
  Measure(state, tmp.File("in.grs"), [&](DEreDuzeroVaro& G) {
    TMemoryStream s;
    s.LoadFromFile(tmp.FileS("in.grs"));
    G.LoadFromStream(&s);
  });
}
BENCHMARK(BM_LoadGridStream)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Fixed-width lines of three fields of 8 characters.
void BM_LoadFixed(benchmark::State& state) {
  TempFolder tmp;
  std::string s;
  for (int r = 0; r < state.range(0); ++r) s += "abcdefgh" + std::to_string(10000000 + r) + "12345678\r\n";
  tmp.Write("in.txt", s);
  Measure(state, tmp.File("in.txt"), [&](DEreDuzeroVaro& G) {
    TIntList positions(0, 0);
    for (int p : {1, 9, 17, 25}) positions.Add(p);
    G.LoadFromFixed(tmp.FileS("in.txt"), &positions);
  });
}
BENCHMARK(BM_LoadFixed)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LoadBinStream(benchmark::State& state) {
  TempFolder tmp;
  SaveCsvRowsAs(tmp, static_cast<int>(state.range(0)), [&](DEreDuzeroVaro& G) { G.SaveToBinFile(tmp.FileS("in.bin")); });
  Measure(state, tmp.File("in.bin"), [&](DEreDuzeroVaro& G) { G.LoadFromBinFile(tmp.FileS("in.bin")); });
}
BENCHMARK(BM_LoadBinStream)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

// XML of Rows records of three fields, and one record of Fields fields.
void SaveXmlRows(const TempFolder& Tmp, const std::string& Name, int Rows) {
  SaveCsvRowsAs(Tmp, Rows, [&](DEreDuzeroVaro& G) { G.SaveToXML(Tmp.FileS(Name), u"list", u"rec", nullptr); });
}

void WriteXmlFields(const TempFolder& Tmp, const std::string& Name, int Fields) {
  std::string s = "<?xml version=\"1.0\"?>\n<list><rec>";
  for (int c = 0; c < Fields; ++c) s += "<f" + std::to_string(c) + ">" + std::to_string(c) + "</f" + std::to_string(c) + ">";
  Tmp.Write(Name, s + "</rec></list>\n");
}

void BM_LoadXmlRows(benchmark::State& state) {
  TempFolder tmp;
  SaveXmlRows(tmp, "in.xml", static_cast<int>(state.range(0)));
  Measure(state, tmp.File("in.xml"), [&](DEreDuzeroVaro& G) { G.LoadFromXML(tmp.FileS("in.xml")); });
}
BENCHMARK(BM_LoadXmlRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LoadXmlFields(benchmark::State& state) {
  TempFolder tmp;
  WriteXmlFields(tmp, "in.xml", static_cast<int>(state.range(0)));
  Measure(state, tmp.File("in.xml"), [&](DEreDuzeroVaro& G) { G.LoadFromXML(tmp.FileS("in.xml")); });
}
BENCHMARK(BM_LoadXmlFields)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The XML load at a size and at ten times that size, back to back: a load linear in its input
// has a growth (the larger file's ns per byte over the smaller's) near 1. Arg 0: records of
// three fields, 10,000 then 100,000; arg 1: one record of 100,000 then 1,000,000 fields.
void BM_LoadXmlGrowth(benchmark::State& state) {
  TempFolder tmp;
  const bool rows = state.range(0) == 0;
  const int small = rows ? 10000 : 100000;
  for (const auto& [name, n] : {std::pair{"small.xml", small}, std::pair{"large.xml", 10 * small}}) {
    if (rows) SaveXmlRows(tmp, name, n);
    else WriteXmlFields(tmp, name, n);
  }
  // Each size's better of two loads, so that a moment of a busy machine weighs less.
  double perByte[2] = {0, 0};
  for (auto _ : state)
    for (int k = 0; k < 2; ++k) {
      const std::string file = tmp.File(k ? "large.xml" : "small.xml");
      double best = 0;
      for (int i = 0; i < 2; ++i) {
        DEreDuzeroVaro g(nullptr);
        PlainGrid(g);
        const double t = ThreadSeconds([&] { g.LoadFromXML(UTF8ToString(file)); });
        best = i == 0 ? t : std::min(best, t);
      }
      perByte[k] += best / static_cast<double>(FileSize(file));
    }
  const double n = static_cast<double>(state.iterations());
  state.counters["small_ns_per_byte"] = 1e9 * perByte[0] / n;
  state.counters["large_ns_per_byte"] = 1e9 * perByte[1] / n;
  state.counters["growth"] = perByte[0] > 0 ? perByte[1] / perByte[0] : 0;
}
BENCHMARK(BM_LoadXmlGrowth)->ArgName("fields")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LoadXlsx(benchmark::State& state) {
  TempFolder tmp;
  SaveCsvRowsAs(tmp, static_cast<int>(state.range(0)), [&](DEreDuzeroVaro& G) { G.SaveToXLS(tmp.FileS("in.xlsx")); });
  Measure(state, tmp.File("in.xlsx"), [&](DEreDuzeroVaro& G) { G.LoadFromXLS(tmp.FileS("in.xlsx")); });
}
BENCHMARK(BM_LoadXlsx)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LoadOds(benchmark::State& state) {
  TempFolder tmp;
  SaveCsvRowsAs(tmp, static_cast<int>(state.range(0)), [&](DEreDuzeroVaro& G) { G.SaveToXLS(tmp.FileS("in.ods")); });
  Measure(state, tmp.File("in.ods"), [&](DEreDuzeroVaro& G) { G.LoadFromXLS(tmp.FileS("in.ods")); });
}
BENCHMARK(BM_LoadOds)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

// A table of Rows rows of three values, made by Python's sqlite3 module.
void BM_LoadSqlite(benchmark::State& state) {
  TempFolder tmp;
  bench::PythonNumbers("import sqlite3,sys\n"
                       "c=sqlite3.connect(sys.argv[1])\n"
                       "c.execute(\"CREATE TABLE t (a, b, c)\")\n"
                       "c.executemany(\"INSERT INTO t VALUES (?, ?, ?)\", ((r, \"abc\", \"q,%d\" % (r % 97)) for r in range(" +
                           std::to_string(state.range(0)) + ")))\n"
                       "c.commit()\n"
                       "print(1)\n",
                       tmp.File("in.db"));
  Measure(state, tmp.File("in.db"), [&](DEreDuzeroVaro& G) { G.LoadFromMDBTable(tmp.FileS("in.db"), u"t"); });
}
BENCHMARK(BM_LoadSqlite)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
