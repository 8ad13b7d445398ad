// The grid's files against references doing the same on the same data, in the same run:
// LoadFromCSV of 1,000,000 cells within list(csv.reader(...)) in time and memory, LoadFromCSV
// of 10,000,000 cells in a new process within pandas.read_csv in one, SaveToCSV within
// csv.writer, the cell stream's file save plus load no slower than the CSV file's, find within twice a
// Python scan, the .xlsx export at most half of openpyxl's write-only mode, and a CSV load into
// a grid whose window is made within 1.2x of a minimal Qt table model's. Python times
// itself; its memory is measured in a run of its own, as tracing allocations slows it. The
// ratios are the grid's cost over the reference's.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <QAbstractTableModel>
#include <QTableView>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/HeapInUse.h"
#include "grid/AdvGrid.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ReplacingFile.h"
#include "platform/ui/Forms.h"
#include "bench/support/PythonTiming.h"
#include "bench/support/SelfChild.h"
#include "bench/support/ThreadTime.h"
#include "testing/TempFolder.h"

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 10;

using bench::HeapInUse;
using bench::Seconds;


// A CSV file of short numeric and text fields, some quoted, written by Python.
void MakeCsv(const std::string& File, int Rows = kRows) {
  bench::PythonNumbers("import csv,sys\n"
         "w=csv.writer(open(sys.argv[1],\"w\",encoding=\"utf-8-sig\",newline=\"\"))\n"
         "for r in range(" + std::to_string(Rows) + "):\n"
         " w.writerow([str(r*10+c) if c%3 else \"t,%d\"%(r+c) for c in range(" + std::to_string(kCols) + ")])\n"
         "print(1)\n",  // a number read back shows the file was written
         File);
}

// Python reading the CSV file into a list of rows of texts.
const std::string kReadRows = "rows=list(csv.reader(open(sys.argv[1],encoding=\"utf-8-sig\",newline=\"\")))\n";

void BM_LoadFromCSVAgainstPython(benchmark::State& state) {
  TempFolder tmp;
  MakeCsv(tmp.File("in.csv"));
  double grid = 0, python = 0, gridBytes = 0, pythonBytes = 0;
  // Python reads the rows timed in one run and with its allocations traced in another.
  auto readRows = [&](const std::string& Before, const std::string& After) {
    return bench::PythonNumbers("import csv,sys,time,tracemalloc\n" + Before + kReadRows + After, tmp.File("in.csv"));
  };
  for (auto _ : state) {
    DEreDuzeroVaro g(nullptr);
    g.SetFixedRows(0);
    g.SetFixedCols(0);
    size_t before = HeapInUse();
    auto start = std::chrono::steady_clock::now();
    g.LoadFromCSV(tmp.FileS("in.csv"));
    grid += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gridBytes += static_cast<double>(HeapInUse() - before);
    std::vector<double> py = readRows("t=time.perf_counter()\n", "print(time.perf_counter()-t)\n");
    if (!py.empty()) python += py[0];
    std::vector<double> mem = readRows("tracemalloc.start()\n", "print(tracemalloc.get_traced_memory()[0])\n");
    if (!mem.empty()) pythonBytes += mem[0];
  }
  state.counters["grid_ms"] = 1000 * grid / state.iterations();
  state.counters["python_ms"] = 1000 * python / state.iterations();
  state.counters["time_ratio"] = python > 0 ? grid / python : 0;
  state.counters["memory_ratio"] = pythonBytes > 0 ? gridBytes / pythonBytes : 0;
}
BENCHMARK(BM_LoadFromCSVAgainstPython)->Unit(benchmark::kMillisecond)->Iterations(3);

// LoadFromCSV of 10,000,000 cells in a process of its own, against pandas.read_csv in one:
// time_ratio against its usual call, text_time_ratio against a call that keeps every field as
// the text it is (as the grid does). The grid's process is this
// program again, started with kColdChild naming the file; it loads it once and writes the
// seconds the load took to the file kColdResult names. max_rss_ratio compares the two
// processes' peak resident memory (Python's includes its interpreter and pandas).
constexpr const char* kColdChild = "GRID_FILES_COLD_CSV";
constexpr const char* kColdResult = "GRID_FILES_COLD_RESULT";

void LoadColdChild(const char* File) {
  DEreDuzeroVaro g(nullptr);
  g.SetFixedRows(0);
  g.SetFixedCols(0);
  const double s = Seconds([&] { g.LoadFromCSV(UTF8ToString(File)); });
  std::ofstream(std::getenv(kColdResult)) << s << " " << g.RowCount() << "\n";
}

// Runs this program as the cold child on File; its seconds, or -1 when it failed.
double RunColdChild(const std::string& File, const std::string& Result, double& MaxRssKb) {
  rusage use{};
  if (!bench::RunSelfChild("^BM_LoadFromCSVColdAgainstPandas/",
                           {std::string(kColdChild) + "=" + File, std::string(kColdResult) + "=" + Result}, &use))
    return -1;
  MaxRssKb += static_cast<double>(use.ru_maxrss);
  double s = -1;
  std::ifstream(Result) >> s;
  return s;
}

void BM_LoadFromCSVColdAgainstPandas(benchmark::State& state) {
  if (const char* file = std::getenv(kColdChild)) {
    for (auto _ : state) LoadColdChild(file);
    return;
  }
  // One file for every repetition: writing it takes Python longer than loading it.
  static TempFolder tmp;
  if (!std::filesystem::exists(tmp.File("in.csv"))) MakeCsv(tmp.File("in.csv"), 10 * kRows);
  if (bench::PythonNumbers("import pandas\nprint(1)\n", tmp.File("in.csv")).empty()) {
    state.SkipWithError("pandas is not installed (scripts/bench-packages.txt, make bench)");
    return;
  }
  double grid = 0, pandas = 0, pandasText = 0, gridRss = 0, pandasRss = 0;
  for (auto _ : state) {
    const double s = RunColdChild(tmp.File("in.csv"), tmp.File("seconds"), gridRss);
    if (s < 0) {
      state.SkipWithError("the grid's process failed");
      return;
    }
    grid += s;
    // pandas as it is usually called (numbers become numbers), then keeping every field's text.
    auto readCsv = [&](const std::string& Options) {
      return bench::PythonNumbers("import sys,time,resource,pandas\n"
                                  "t=time.perf_counter()\n"
                                  "d=pandas.read_csv(sys.argv[1],header=None,encoding=\"utf-8-sig\"" + Options + ")\n"
                                  "print(time.perf_counter()-t, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss, len(d))\n",
                                  tmp.File("in.csv"));
    };
    std::vector<double> py = readCsv("");
    std::vector<double> text = readCsv(",dtype=str,keep_default_na=False");
    if (py.size() == 3 && text.size() == 3) {
      pandas += py[0];
      pandasRss += py[1];
      pandasText += text[0];
    }
  }
  state.counters["grid_ms"] = 1000 * grid / state.iterations();
  state.counters["pandas_ms"] = 1000 * pandas / state.iterations();
  state.counters["pandas_text_ms"] = 1000 * pandasText / state.iterations();
  state.counters["time_ratio"] = pandas > 0 ? grid / pandas : 0;
  state.counters["text_time_ratio"] = pandasText > 0 ? grid / pandasText : 0;
  state.counters["max_rss_ratio"] = pandasRss > 0 ? gridRss / pandasRss : 0;
}
BENCHMARK(BM_LoadFromCSVColdAgainstPandas)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor of loading into a window: a minimal table model holding each row's fields as
// QStrings, with a view on it (made, not shown), filled from the file's bytes between the
// model's reset calls by a plain reader of the same quoting rules.
class TFieldsModel final : public QAbstractTableModel {
public:
  int rowCount(const QModelIndex& = QModelIndex()) const override { return static_cast<int>(FRows.size()); }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return kCols; }
  QVariant data(const QModelIndex& Index, int Role) const override {
    if (Role != Qt::DisplayRole || !Index.isValid()) return {};
    const auto& row = FRows[static_cast<size_t>(Index.row())];
    return static_cast<size_t>(Index.column()) < row.size() ? QVariant(row[static_cast<size_t>(Index.column())]) : QVariant();
  }
  void Load(const std::string& File) {
    beginResetModel();
    FRows.clear();
    std::ifstream in(File, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    size_t i = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    std::vector<QString> row;
    std::string field;
    while (i < bytes.size()) {
      field.clear();
      if (bytes[i] == '"') {
        for (++i; i < bytes.size(); ++i) {
          if (bytes[i] != '"') field += bytes[i];
          else if (i + 1 < bytes.size() && bytes[i + 1] == '"') field += '"', ++i;
          else {
            ++i;
            break;
          }
        }
      }
      while (i < bytes.size() && bytes[i] != ',' && bytes[i] != '\r' && bytes[i] != '\n') field += bytes[i++];
      row.push_back(QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size())));
      if (i < bytes.size() && bytes[i] == ',') {
        ++i;
        continue;
      }
      while (i < bytes.size() && (bytes[i] == '\r' || bytes[i] == '\n')) ++i;
      FRows.push_back(std::move(row));
      row.clear();
    }
    endResetModel();
  }

private:
  std::vector<std::vector<QString>> FRows;
};

// 1,000,000 cells read from a CSV file into a grid whose window exists but is not shown yet
// (a window being set up), against the table model's floor (target: within 1.2x). Each side's
// figure is the thread's processor time; the sides alternate which goes first.
void BM_LoadIntoWindowAgainstTableModel(benchmark::State& state) {
  TempFolder tmp;
  MakeCsv(tmp.File("in.csv"));
  double grid = 0, model = 0;
  bool gridFirst = true;
  int rows = 0;
  for (auto _ : state) {
    auto runGrid = [&] {
      TForm form(nullptr);
      form.SetBounds(0, 0, 800, 600);
      auto* g = new DEreDuzeroVaro(&form);
      g->SetParent(&form);
      g->SetAlign(alClient);
      g->SetFixedRows(0);
      g->SetFixedCols(0);
      form.HandleNeeded();
      g->HandleNeeded();
      grid += bench::ThreadSeconds([&] { g->LoadFromCSV(tmp.FileS("in.csv")); });
      rows = g->RowCount();
    };
    auto runModel = [&] {
      TFieldsModel m;
      QTableView view;
      view.setModel(&m);
      view.resize(800, 600);
      view.winId();  // the window made, not shown
      model += bench::ThreadSeconds([&] { m.Load(tmp.File("in.csv")); });
      if (m.rowCount() != kRows) state.SkipWithError("the model read another number of rows");
    };
    if (gridFirst) runGrid(), runModel();
    else runModel(), runGrid();
    gridFirst = !gridFirst;
  }
  if (rows != kRows) state.SkipWithError("the grid read another number of rows");
  const double n = static_cast<double>(state.iterations());
  state.counters["grid_ms"] = 1000 * grid / n;
  state.counters["model_ms"] = 1000 * model / n;
  state.counters["ratio"] = model > 0 ? grid / model : 0;
}
BENCHMARK(BM_LoadIntoWindowAgainstTableModel)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_SaveToCSVAgainstPython(benchmark::State& state) {
  TempFolder tmp;
  MakeCsv(tmp.File("in.csv"));
  DEreDuzeroVaro g(nullptr);
  g.SetFixedRows(0);
  g.SetFixedCols(0);
  g.LoadFromCSV(tmp.FileS("in.csv"));
  double grid = 0, python = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    g.SaveToCSV(tmp.FileS("out.csv"), true);
    grid += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<double> py = bench::PythonNumbers(
        "import csv,sys,time\n"
        + kReadRows +
        "t=time.perf_counter()\n"
        "csv.writer(open(sys.argv[1]+\".py\",\"w\",encoding=\"utf-8-sig\",newline=\"\")).writerows(rows)\n"
        "print(time.perf_counter()-t)\n",
        tmp.File("in.csv"));
    if (!py.empty()) python += py[0];
  }
  state.counters["grid_ms"] = 1000 * grid / state.iterations();
  state.counters["python_ms"] = 1000 * python / state.iterations();
  state.counters["time_ratio"] = python > 0 ? grid / python : 0;
}
BENCHMARK(BM_SaveToCSVAgainstPython)->Unit(benchmark::kMillisecond)->Iterations(3);

// A save replaces its file through a new file beside it and one rename: the same bytes written
// through TReplacingFileStream over an existing file, against a plain truncating write with
// TFileStream (what saves did before). write_ratio is the safe save's cost over the plain one.
void BM_ReplacingWriteAgainstTruncatingWrite(benchmark::State& state) {
  TempFolder tmp;
  const std::string bytes(static_cast<size_t>(state.range(0)), 'x');
  const String file = tmp.FileS("out.csv");
  {
    TFileStream first(file, fmCreate);
    first.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  }
  double safe = 0, plain = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    {
      TReplacingFileStream out(file);
      out.WriteAll(bytes.data(), bytes.size());
      out.Commit();
    }
    safe += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    {
      TFileStream out(file, fmCreate);
      out.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    plain += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["safe_us"] = 1e6 * safe / state.iterations();
  state.counters["plain_us"] = 1e6 * plain / state.iterations();
  state.counters["write_ratio"] = plain > 0 ? safe / plain : 0;
}
BENCHMARK(BM_ReplacingWriteAgainstTruncatingWrite)->Arg(4096)->Arg(1 << 20)->Arg(32 << 20)->Iterations(20);

// A grid of kRows x kCols loaded from the CSV file.
void LoadGrid(DEreDuzeroVaro& G, const TempFolder& Tmp) {
  MakeCsv(Tmp.File("in.csv"));
  G.SetFixedRows(0);
  G.SetFixedCols(0);
  G.LoadFromCSV(Tmp.FileS("in.csv"));
}

// The cell stream against CSV, like for like: the grid saved to a binary file and loaded back
// against the same grid saved to a CSV file and loaded back (time_ratio), and the stream's
// save and load through a memory stream (memory_ratio, the clipboard's and drag's path). Each
// load goes into a new grid, made and freed outside the timing: a binary full-grid load first
// clears what the grid held, a CSV load writes over it, so a reused grid would time the clear
// on one side only.
void BM_StreamAgainstCSV(benchmark::State& state) {
  TempFolder tmp;
  DEreDuzeroVaro g(nullptr);
  LoadGrid(g, tmp);
  double file = 0, save = 0, memory = 0, csv = 0;
  auto into = [](const std::function<void(DEreDuzeroVaro&)>& Load) {
    auto back = std::make_unique<DEreDuzeroVaro>(nullptr);
    back->SetFixedRows(0);
    back->SetFixedCols(0);
    const double s = Seconds([&] { Load(*back); });
    benchmark::DoNotOptimize(back->RowCount());
    return s;
  };
  for (auto _ : state) {
    const double fileSave = Seconds([&] { g.SaveToBinFile(tmp.FileS("out.bin")); });
    save += fileSave;
    file += fileSave + into([&](DEreDuzeroVaro& B) { B.LoadFromBinFile(tmp.FileS("out.bin")); });
    TMemoryStream m;
    memory += Seconds([&] { g.SaveToBinStream(&m); });
    memory += into([&](DEreDuzeroVaro& B) {
      m.SetPosition(0);
      B.LoadFromBinStream(&m);
    });
    csv += Seconds([&] { g.SaveToCSV(tmp.FileS("out.csv"), true); });
    csv += into([&](DEreDuzeroVaro& B) { B.LoadFromCSV(tmp.FileS("out.csv")); });
  }
  state.counters["stream_ms"] = 1000 * file / state.iterations();
  state.counters["stream_save_ms"] = 1000 * save / state.iterations();
  state.counters["memory_ms"] = 1000 * memory / state.iterations();
  state.counters["csv_ms"] = 1000 * csv / state.iterations();
  state.counters["time_ratio"] = csv > 0 ? file / csv : 0;
  state.counters["memory_ratio"] = csv > 0 ? memory / csv : 0;
}
BENCHMARK(BM_StreamAgainstCSV)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same, loading as the grid demo's Open does, into a grid that holds the table already: the
// table is kept aside as a whole-grid stream in memory (to be put back should the load fail),
// the grid cleared down to one row and column, and the file loaded. Both sides take every step,
// in the same grid; time_ratio is the stream's save and Open over CSV's in elapsed time,
// cpu_ratio the same in the thread's processor time (what the disk's wait on the save's sync
// and other programs on a busy machine leave out). The steps beside: each side's save and
// load (the file read into the cleared grid), and the part both sides share (the table kept
// aside and the clear), in elapsed and processor time.
void BM_StreamAgainstCSVIntoFilledGrid(benchmark::State& state) {
  TempFolder tmp;
  DEreDuzeroVaro g(nullptr);
  LoadGrid(g, tmp);
  struct TSide {
    double Wall = 0, Cpu = 0;
    void Add(const std::function<void()>& Work) {
      const auto start = std::chrono::steady_clock::now();
      Cpu += bench::ThreadSeconds(Work);
      Wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  };
  TSide streamSave, streamLoad, csvSave, csvLoad, shared;
  auto open = [&](TSide& Side, const std::function<void()>& Load) {
    shared.Add([&] {
      TMemoryStream before;
      g.SaveRectToBinStream(TRect{0, 0, g.ColCount() - 1, g.RowCount() - 1 - g.FixedFooters()}, &before);
      g.Clear();
      g.SetColCount(g.FixedCols() + 1);
      g.SetRowCount(g.FixedRows() + 1 + g.FixedFooters());
    });
    Side.Add(Load);
  };
  bool same = true;
  for (auto _ : state) {
    streamSave.Add([&] { g.SaveToBinFile(tmp.FileS("out.bin")); });
    open(streamLoad, [&] { g.LoadFromBinFile(tmp.FileS("out.bin")); });
    same = same && g.RowCount() == kRows && g.ColCount() == kCols;
    csvSave.Add([&] { g.SaveToCSV(tmp.FileS("out.csv"), true); });
    open(csvLoad, [&] { g.LoadFromCSV(tmp.FileS("out.csv")); });
    same = same && g.RowCount() == kRows && g.ColCount() == kCols;
  }
  if (!same) state.SkipWithError("an Open did not bring the table back");
  const double n = static_cast<double>(state.iterations()), half = shared.Wall / 2, halfCpu = shared.Cpu / 2;
  const double file = streamSave.Wall + streamLoad.Wall + half, csv = csvSave.Wall + csvLoad.Wall + half;
  const double fileCpu = streamSave.Cpu + streamLoad.Cpu + halfCpu, csvCpu = csvSave.Cpu + csvLoad.Cpu + halfCpu;
  state.counters["stream_ms"] = 1000 * file / n;
  state.counters["csv_ms"] = 1000 * csv / n;
  state.counters["time_ratio"] = csv > 0 ? file / csv : 0;
  state.counters["cpu_ratio"] = csvCpu > 0 ? fileCpu / csvCpu : 0;
  state.counters["stream_save_ms"] = 1000 * streamSave.Wall / n;
  state.counters["stream_save_cpu_ms"] = 1000 * streamSave.Cpu / n;
  state.counters["stream_load_ms"] = 1000 * streamLoad.Wall / n;
  state.counters["stream_load_cpu_ms"] = 1000 * streamLoad.Cpu / n;
  state.counters["csv_save_ms"] = 1000 * csvSave.Wall / n;
  state.counters["csv_save_cpu_ms"] = 1000 * csvSave.Cpu / n;
  state.counters["csv_load_ms"] = 1000 * csvLoad.Wall / n;
  state.counters["csv_load_cpu_ms"] = 1000 * csvLoad.Cpu / n;
  state.counters["shared_ms"] = 1000 * half / n;
  state.counters["shared_cpu_ms"] = 1000 * halfCpu / n;
}
BENCHMARK(BM_StreamAgainstCSVIntoFilledGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

// Find over 1,000,000 cells for a text no cell holds (every cell read, letter case ignored)
// against Python scanning the same rows with a case-insensitive substring test.
void BM_FindAgainstPython(benchmark::State& state) {
  TempFolder tmp;
  DEreDuzeroVaro g(nullptr);
  LoadGrid(g, tmp);
  double grid = 0, python = 0;
  for (auto _ : state) {
    TPoint hit;
    grid += Seconds([&] { hit = g.FindFirst(u"ZQZQ", DEreDuzeroVaro::TFindParams{}); });
    benchmark::DoNotOptimize(hit);
    std::vector<double> py = bench::PythonNumbers(
        "import csv,sys,time\n"
        + kReadRows +
        "t=time.perf_counter()\n"
        "hit=next(((r,c) for r,row in enumerate(rows) for c,v in enumerate(row) if \"ZQZQ\" in v.upper()),None)\n"
        "print(time.perf_counter()-t)\n",
        tmp.File("in.csv"));
    if (!py.empty()) python += py[0];
  }
  state.counters["grid_ms"] = 1000 * grid / state.iterations();
  state.counters["python_ms"] = 1000 * python / state.iterations();
  state.counters["time_ratio"] = python > 0 ? grid / python : 0;
}
BENCHMARK(BM_FindAgainstPython)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_XlsxExportAgainstOpenpyxl(benchmark::State& state) {
  TempFolder tmp;
  DEreDuzeroVaro g(nullptr);
  LoadGrid(g, tmp);
  double grid = 0, python = 0;
  for (auto _ : state) {
    grid += Seconds([&] { g.SaveToXLS(tmp.FileS("out.xlsx")); });
    std::vector<double> py = bench::PythonNumbers(
        "import csv,sys,time,openpyxl\n"
        + kReadRows +
        "t=time.perf_counter()\n"
        "wb=openpyxl.Workbook(write_only=True)\n"
        "ws=wb.create_sheet(\"Sheet1\")\n"
        "for r in rows: ws.append([float(v) if v.isdigit() else v for v in r])\n"
        "wb.save(sys.argv[1]+\".xlsx\")\n"
        "print(time.perf_counter()-t)\n",
        tmp.File("in.csv"));
    if (!py.empty()) python += py[0];
  }
  state.counters["grid_ms"] = 1000 * grid / state.iterations();
  state.counters["openpyxl_ms"] = 1000 * python / state.iterations();
  state.counters["time_ratio"] = python > 0 ? grid / python : 0;
}
BENCHMARK(BM_XlsxExportAgainstOpenpyxl)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
