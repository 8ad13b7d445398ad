// How the grid's cost grows with its rows: 100,000 and 1,000,000 rows x 10 columns, each size
// measured in a process of its own (this program run again), so that the heap one size grew
// does not weigh on the other. Each process loads the same kind of CSV file (LoadFromCSV),
// sorts it by a number column twice and by a text column twice (the first sort of the process
// and a later one, the unsort between them untimed), filters a word column by "contains",
// shows every row again (the filter taken off) and saves it (SaveToCSV). Each path is a benchmark of its own: its time is the 1,000,000 rows'
// (the thread's processor time), `growth` its time at 1,000,000 rows over its time at 100,000
// (linear: 10; target: at most 12), `user_growth` the same for its processor time in user mode
// (the system's part is mostly the zeroing of fresh pages: where it grows faster than the
// pages, fresh memory costs more per page in the larger process), `faults_growth` the same for
// the page faults it took, and `ms_100k` the smaller size's time. Each figure is the median of
// five processes (100,000 rows) or of three (1,000,000 rows). Every repetition of a path is
// another such set of processes; the other paths read the figures of the same set.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/support/SelfChild.h"
#include "bench/support/ThreadTime.h"
#include "grid/AdvGrid.h"
#include "platform/rtl/SysUtils.h"
#include "testing/TempFolder.h"

namespace {

constexpr int kSmall = 100000, kLarge = 1000000, kCols = 10;
constexpr int kTextCol = 1, kNumberCol = 2, kFilterCol = 5;
constexpr const char* kChildCsv = "GRID_SCALING_CSV";
constexpr const char* kChildResult = "GRID_SCALING_RESULT";
constexpr const char* kChildSave = "GRID_SCALING_SAVE";

uint32_t Draw(uint32_t& Seed) {
  Seed = Seed * 1664525u + 1013904223u;
  return Seed >> 8;
}

std::string Word(uint32_t& Seed) {
  static const char* syllables[] = {"ka", "mo", "ri", "te", "su", "na", "lo", "pe", "zu", "bi", "ha", "yo"};
  std::string s;
  const int n = 3 + static_cast<int>(Draw(Seed) % 3);
  for (int i = 0; i < n; ++i) s += syllables[Draw(Seed) % 12];
  if (Draw(Seed) % 4 == 0) s[0] = static_cast<char>(s[0] - 32);
  return s;
}

// A header line and Rows records of numbers, words and codes, some fields quoted (a delimiter
// or a quote inside), some empty; lines end in CR LF, as the grid writes them.
void WriteCsv(const std::string& File, int Rows) {
  uint32_t seed = 2026;
  std::string s = "id,word,number,code,place,name,count,note,delta,tag\r\n";
  s.reserve(static_cast<size_t>(Rows) * 80);
  for (int r = 0; r < Rows; ++r) {
    s += std::to_string(Draw(seed) % 1000000) + ',' + Word(seed) + ',';
    s += std::to_string(Draw(seed) % 1000000) + '.' + std::to_string(Draw(seed) % 100) + ",c3_";
    s += std::to_string(Draw(seed) % 1000) + ",\"t," + std::to_string(Draw(seed) % 1000) + "\"," + Word(seed) + ',';
    s += std::to_string(Draw(seed) % 5000) + ',' + (Draw(seed) % 8 == 0 ? "\"say \"\"hi\"\"\"" : "n" + std::to_string(r % 97));
    s += ",-" + std::to_string(Draw(seed) % 1000) + ".5," + (r % 5 == 0 ? "" : "g" + std::to_string(r % 13)) + "\r\n";
  }
  std::ofstream(File, std::ios::binary) << s;
}

// The calling thread's page faults and processor time in user mode so far.
struct TUse {
  double Faults = 0, UserSeconds = 0;
};

TUse ThreadUse() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return {static_cast<double>(u.ru_minflt + u.ru_majflt), static_cast<double>(u.ru_utime.tv_sec) + u.ru_utime.tv_usec * 1e-6};
}

// The child: every path on one grid, each one's processor time, page faults and processor time
// in user mode written to the result file as "name seconds faults user" lines, then "rows n"
// and "shown n".
void RunChild(const std::string& Csv, const std::string& Result, const std::string& Save) {
  std::ofstream out(Result);
  {
    DEreDuzeroVaro g(nullptr);
    g.SetFixedRows(1);
    g.SetFixedCols(0);
    g.OnGetFormat = [](TObject*, int ACol, TSortStyle& Style, String&, String&) {
      Style = ACol == kNumberCol ? ssNumeric : ssAnsiAlphaCase;
    };
    auto step = [&](const char* Name, const std::function<void()>& Work) {
      const TUse before = ThreadUse();
      const double s = bench::ThreadSeconds(Work);
      const TUse after = ThreadUse();
      out << Name << ' ' << s << ' ' << after.Faults - before.Faults << ' ' << after.UserSeconds - before.UserSeconds << '\n';
    };
    step("load", [&] { g.LoadFromCSV(UTF8ToString(Csv)); });
    for (const auto& [name, col] : {std::pair{"number_sort", kNumberCol}, std::pair{"text_sort", kTextCol}})
      for (const char* when : {"_first", "_later"}) {
        step((std::string(name) + when).c_str(), [&, col = col] { g.Sort(col, sdAscending); });
        g.QUnSort();
      }
    TFilterData* f = g.Filter()->Add();
    f->SetColumn(kFilterCol);
    f->SetCondition(u"*ka*");
    step("filter_contains", [&] { g.SetFilterActive(true); });
    const int shown = g.RowCount();
    step("show_all", [&] { g.SetFilterActive(false); });
    step("save_csv", [&] { g.SaveToCSV(UTF8ToString(Save)); });
    out << "rows " << g.RowCount() << "\nshown " << shown << "\n";
  }
  out.close();
  // The grid is gone and the figures are written: nothing else of the process is measured.
  std::_Exit(out ? 0 : 1);
}

struct TStep {
  double Seconds = 0, Faults = 0, User = 0;
};

struct TSize {
  std::map<std::string, TStep> Steps;
  int Rows = 0;
  bool Ok = false;
};

// The two sizes of one repetition.
struct TPair {
  TSize Small, Large;
};

const std::string& Folder() {
  static TempFolder tmp;
  static const std::string folder = tmp.File("");
  return folder;
}

// One size measured in a child process of its own.
TSize MeasureOnce(int Rows) {
  const std::string csv = Folder() + "in" + std::to_string(Rows) + ".csv", result = Folder() + "result";
  if (!std::filesystem::exists(csv)) WriteCsv(csv, Rows);
  TSize size;
  std::filesystem::remove(result);
  if (!bench::RunSelfChild("^BM_GridScaling/load/", {std::string(kChildCsv) + "=" + csv, std::string(kChildResult) + "=" + result,
                                                    std::string(kChildSave) + "=" + Folder() + "out.csv"}))
    return size;
  std::ifstream in(result);
  std::string name;
  while (in >> name) {
    if (name == "rows" || name == "shown") {
      int n = 0;
      in >> n;
      if (name == "rows") size.Rows = n;
      continue;
    }
    TStep& s = size.Steps[name];
    in >> s.Seconds >> s.Faults >> s.User;
  }
  size.Ok = size.Rows == Rows + 1;
  return size;
}

// Each path's median over Runs processes of one size. A short process meets a quiet moment of
// a busy machine more often than a long one, so the best of each size would set a quiet small
// size against a busy large one; the medians set typical against typical.
TSize MeasureSize(int Rows, int Runs) {
  std::vector<TSize> runs;
  for (int i = 0; i < Runs; ++i) {
    runs.push_back(MeasureOnce(Rows));
    if (!runs.back().Ok) return runs.back();
  }
  TSize median = runs.front();
  for (auto& [name, step] : median.Steps) {
    auto middle = [&](double TStep::*Part) {
      std::vector<double> v;
      for (const TSize& r : runs)
        if (const auto it = r.Steps.find(name); it != r.Steps.end()) v.push_back(it->second.*Part);
      std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
      return v[v.size() / 2];
    };
    step.Seconds = middle(&TStep::Seconds);
    step.Faults = middle(&TStep::Faults);
    step.User = middle(&TStep::User);
  }
  return median;
}

// The K-th pair of processes (made on first use), which every path's K-th repetition reads.
const TPair& Pair(size_t K) {
  static std::vector<TPair> pairs;
  while (pairs.size() <= K) pairs.push_back({MeasureSize(kSmall, 5), MeasureSize(kLarge, 3)});
  return pairs[K];
}

void BM_GridScaling(benchmark::State& state, const char* Path) {
  if (const char* csv = std::getenv(kChildCsv)) RunChild(csv, std::getenv(kChildResult), std::getenv(kChildSave));
  static std::map<std::string, size_t> repetitions;
  const TPair& pair = Pair(repetitions[Path]++);
  if (!pair.Small.Ok || !pair.Large.Ok) {
    state.SkipWithError("a size's process failed or read another number of rows");
    return;
  }
  const TStep& small = pair.Small.Steps.at(Path);
  const TStep& large = pair.Large.Steps.at(Path);
  for (auto _ : state) state.SetIterationTime(large.Seconds);
  state.counters["growth"] = small.Seconds > 0 ? large.Seconds / small.Seconds : 0;
  state.counters["user_growth"] = small.User > 0 ? large.User / small.User : 0;
  state.counters["faults_growth"] = small.Faults > 0 ? large.Faults / small.Faults : 0;
  state.counters["ms_100k"] = 1000 * small.Seconds;
}

#define GRID_SCALING(Path) \
  BENCHMARK_CAPTURE(BM_GridScaling, Path, #Path)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)
GRID_SCALING(load);
GRID_SCALING(number_sort_first);
GRID_SCALING(number_sort_later);
GRID_SCALING(text_sort_first);
GRID_SCALING(text_sort_later);
GRID_SCALING(filter_contains);
GRID_SCALING(show_all);
GRID_SCALING(save_csv);

}  // namespace
