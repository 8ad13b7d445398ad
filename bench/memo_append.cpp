// A monitor line appended to a memo that already holds Range(0) lines, as the tool's
// monitors do: the append at the caret, the line count and the caret move, each in its own
// turn of the message loop so that the memo's window takes it (the window is not shown:
// painting is left out). The time per append should not depend on what the memo holds.
// BM_ShownMemoBurstsAgainstQPlainTextEdit and BM_ShownMemoLineAFrameAgainstQPlainTextEdit
// append to a memo on a shown window instead, against a shown QPlainTextEdit that repaints
// each line; besides the CPU time, they count what each side made the window system do (paints
// and their pixels, the bar's paints and changes, the loop's sleeps), which the load does not
// change.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <time.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <chrono>
#include <memory>
#include <string>

#include "platform/ui/Controls_p.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/win/Frames_p.h"

namespace {

void BM_MemoAppendLine(benchmark::State& state) {
  TMemo memo(nullptr);
  memo.SetBounds(0, 0, 380, 280);
  memo.SetScrollBars(ssVertical);
  memo.HandleNeeded();
  String text;
  for (int64_t i = 0; i < state.range(0); ++i) text += u"RS\r\n";
  memo.SetText(text);
  memo.SetSelStart(static_cast<int>(text.size()));  // a monitor's caret stays at the end
  Application->ProcessMessages();
  for (auto _ : state) {
    memo.SetSelText(u"< - 90 dBmです >\r\n");
    benchmark::DoNotOptimize(memo.Lines()->Count());
    memo.SetSelStart(memo.SelStart());
    Application->ProcessMessages();
  }
  state.counters["lines_at_end"] = memo.Lines()->Count();
}
BENCHMARK(BM_MemoAppendLine)->Arg(0)->Arg(10000)->Arg(100000)->Iterations(5000)->Unit(benchmark::kMicrosecond);

// The same append into an empty memo and into one of 100,000 lines, taken in turns in one
// run so that both see the same load: ratio_100k_vs_empty (wall time) and its CPU-time twin
// should stay near 1. On a loaded machine the wall time is mostly waiting for a core: the CPU
// figures are the steadier ones there.
void BM_MemoAppendLine100kVsEmpty(benchmark::State& state) {
  auto make = [](int64_t Lines) {
    auto memo = std::make_unique<TMemo>(nullptr);
    memo->SetBounds(0, 0, 380, 280);
    memo->SetScrollBars(ssVertical);
    memo->HandleNeeded();
    String text;
    for (int64_t i = 0; i < Lines; ++i) text += u"RS\r\n";
    memo->SetText(text);
    memo->SetSelStart(static_cast<int>(text.size()));
    return memo;
  };
  std::unique_ptr<TMemo> memos[2] = {make(0), make(100000)};
  Application->ProcessMessages();
  auto cpuNs = [] {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
  };
  double ns[2] = {0, 0}, cpu[2] = {0, 0};
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      TMemo& memo = *memos[k];
      const double c0 = cpuNs();
      auto t0 = std::chrono::steady_clock::now();
      memo.SetSelText(u"< - 90 dBmです >\r\n");
      benchmark::DoNotOptimize(memo.Lines()->Count());
      memo.SetSelStart(memo.SelStart());
      Application->ProcessMessages();
      ns[k] += static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count());
      cpu[k] += cpuNs() - c0;
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["empty_us_per_append"] = ns[0] / n / 1000.0;
  state.counters["100k_us_per_append"] = ns[1] / n / 1000.0;
  state.counters["ratio_100k_vs_empty"] = ns[0] > 0 ? ns[1] / ns[0] : 0;
  state.counters["empty_cpu_us_per_append"] = cpu[0] / n / 1000.0;
  state.counters["100k_cpu_us_per_append"] = cpu[1] / n / 1000.0;
  state.counters["cpu_ratio_100k_vs_empty"] = cpu[0] > 0 ? cpu[1] / cpu[0] : 0;
}
BENCHMARK(BM_MemoAppendLine100kVsEmpty)->Iterations(5000)->Unit(benchmark::kMicrosecond);

double ThreadCpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}


// Counts the paints of an editor's text and of its vertical bar, with the pixels each painted,
// the changes of the bar's range and position, and the number of text blocks its document had
// at the last paint of the text.
struct TPaintWatch : QObject {
  QPlainTextEdit* Edit;
  int Paints = 0, ShownBlocks = 0, BarPaints = 0, BarChanges = 0;
  int64_t Pixels = 0, BarPixels = 0;
  explicit TPaintWatch(QPlainTextEdit* E) : Edit(E) {
    E->viewport()->installEventFilter(this);
    QScrollBar* bar = E->verticalScrollBar();
    bar->installEventFilter(this);
    QObject::connect(bar, &QScrollBar::rangeChanged, this, [this] { ++BarChanges; });
    QObject::connect(bar, &QScrollBar::valueChanged, this, [this] { ++BarChanges; });
  }
  static int64_t Area(const QRegion& Region) {
    int64_t area = 0;
    for (const QRect& r : Region) area += int64_t(r.width()) * r.height();
    return area;
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Paint) return false;
    const int64_t area = Area(static_cast<QPaintEvent*>(e)->region());
    if (o == Edit->viewport()) {
      ++Paints;
      Pixels += area;
      ShownBlocks = Edit->document()->blockCount();
    } else {
      ++BarPaints;
      BarPixels += area;
    }
    return false;
  }
};

// Counts the times the GUI thread's loop goes to sleep (each one a wake-up to come).
struct TSleepCount : QObject {
  int Sleeps = 0;
  TSleepCount() {
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                     [this] { ++Sleeps; }, Qt::DirectConnection);
  }
};

// What a group of lines made each side do, summed over the groups.
struct TSideWork {
  double Cpu = 0;
  int64_t Paints = 0, Pixels = 0, BarPaints = 0, BarPixels = 0, BarChanges = 0, Sleeps = 0;
  // Runs Append (true when the lines showed) and adds the CPU time and counts it took.
  template <typename F>
  bool Add(TPaintWatch& Watch, TSleepCount& Loop, F&& Append) {
    const int64_t paints = Watch.Paints, pixels = Watch.Pixels, barPaints = Watch.BarPaints,
                  barPixels = Watch.BarPixels, barChanges = Watch.BarChanges, sleeps = Loop.Sleeps;
    const double c0 = ThreadCpuNs();
    const bool shown = Append();
    Cpu += ThreadCpuNs() - c0;
    Paints += Watch.Paints - paints;
    Pixels += Watch.Pixels - pixels;
    BarPaints += Watch.BarPaints - barPaints;
    BarPixels += Watch.BarPixels - barPixels;
    BarChanges += Watch.BarChanges - barChanges;
    Sleeps += Loop.Sleeps - sleeps;
    return shown;
  }
};

// A memo on a shown form beside a shown QPlainTextEdit of the same size and font that repaints
// each line, as an editor that shows every line as it comes does; each side counts its paints.
struct TShownMemoAndReference {
  const String Line = u"< - 90 dBmです >\r\n";
  const QString RefLine = QStringLiteral("< - 90 dBmです >");
  TForm Form{nullptr};
  TMemo Memo{nullptr};
  QPlainTextEdit* MemoEdit = nullptr;
  QPlainTextEdit Ref;
  std::unique_ptr<TPaintWatch> MemoPaints, RefPaints;
  QTimer Deadline;

  TShownMemoAndReference() {
    Form.SetBounds(0, 0, 400, 300);
    Memo.SetParent(&Form);
    Memo.SetBounds(10, 10, 380, 280);
    Memo.SetScrollBars(ssVertical);
    Form.Show();
    MemoEdit = qobject_cast<QPlainTextEdit*>(TControlHost::Widget(&Memo));
    Ref.resize(380, 280);
    Ref.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Ref.setFont(MemoEdit->font());
    Ref.show();
    Application->ProcessMessages();
    MemoPaints = std::make_unique<TPaintWatch>(MemoEdit);
    RefPaints = std::make_unique<TPaintWatch>(&Ref);
    Deadline.setSingleShot(true);
  }
  // Runs the loop, asleep while it has nothing to do, until Watch has painted Blocks blocks
  // (at most a second).
  bool UntilShown(TPaintWatch& Watch, int Blocks) {
    Deadline.start(1000);
    while (Watch.ShownBlocks < Blocks && Deadline.isActive()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return Watch.ShownBlocks >= Blocks;
  }
  // Count lines appended to the memo, each followed by a turn of the message loop, until the
  // memo has painted the last of them.
  bool AppendToMemo(int Count) {
    for (int i = 0; i < Count; ++i) {
      Memo.SetSelText(Line);
      Application->ProcessMessages();
    }
    return UntilShown(*MemoPaints, Memo.Lines()->Count() + 1);
  }
  // The same into the reference, which scrolls to each line.
  bool AppendToReference(int Count) {
    for (int i = 0; i < Count; ++i) {
      QTextCursor c(Ref.document());
      c.movePosition(QTextCursor::End);
      c.insertText(RefLine + QChar(u'\n'));
      Ref.ensureCursorVisible();
      QApplication::processEvents();
    }
    return UntilShown(*RefPaints, Ref.document()->blockCount());
  }
  // One line on each side before timing: the fonts of the line (and their fallbacks) are
  // loaded once in the process, whichever side shows it first.
  const char* WarmUp() {
    if (!AppendToMemo(1)) return "the memo did not show its line";
    if (!AppendToReference(1)) return "the reference did not show its line";
    return nullptr;
  }
  // CPU time of the GUI thread per line on each side and their ratio
  // (cpu_ratio_vs_qplaintextedit), and per Group lines each side's paints of the text and the
  // pixels they painted, its bar's paints, their pixels and the changes of its range and
  // position, and the times the loop went to sleep (a wake-up each). The reference's CPU time
  // leaves out what its paints hand to Qt's thread pool (fills of more than about 96 rows),
  // which the GUI thread waits for.
  static void Report(benchmark::State& state, const TSideWork (&Work)[2], int64_t Groups, int Group,
                     const char* PerGroup) {
    const double lines = static_cast<double>(Groups) * Group, groups = static_cast<double>(Groups);
    state.counters["memo_cpu_us_per_line"] = Work[0].Cpu / lines / 1000.0;
    state.counters["ref_cpu_us_per_line"] = Work[1].Cpu / lines / 1000.0;
    state.counters["cpu_ratio_vs_qplaintextedit"] = Work[1].Cpu > 0 ? Work[0].Cpu / Work[1].Cpu : 0;
    const char* sides[2] = {"memo_", "ref_"};
    for (int k = 0; k < 2; ++k) {
      auto count = [&](const char* What, int64_t Value) {
        state.counters[std::string(sides[k]) + What + "_per_" + PerGroup] = static_cast<double>(Value) / groups;
      };
      count("paints", Work[k].Paints);
      count("painted_px", Work[k].Pixels);
      count("bar_paints", Work[k].BarPaints);
      count("bar_px", Work[k].BarPixels);
      count("bar_changes", Work[k].BarChanges);
      count("sleeps", Work[k].Sleeps);
    }
  }
};

// Monitor lines in bursts of Range(0), each append followed by a turn of the message loop,
// into the memo and then into the reference; after each burst both wait until their window
// has painted the burst's last line.
void BM_ShownMemoBurstsAgainstQPlainTextEdit(benchmark::State& state) {
  const int burst = static_cast<int>(state.range(0));
  TShownMemoAndReference rig;
  if (const char* error = rig.WarmUp()) return state.SkipWithError(error);
  TSleepCount loop;
  TSideWork work[2];
  int64_t bursts = 0;
  for (auto _ : state) {
    if (!work[0].Add(*rig.MemoPaints, loop, [&] { return rig.AppendToMemo(burst); }))
      return state.SkipWithError("the memo did not show its lines");
    if (!work[1].Add(*rig.RefPaints, loop, [&] { return rig.AppendToReference(burst); }))
      return state.SkipWithError("the reference did not show its lines");
    ++bursts;
  }
  TShownMemoAndReference::Report(state, work, bursts, burst, "burst");
}
BENCHMARK(BM_ShownMemoBurstsAgainstQPlainTextEdit)->Arg(3)->Arg(50)->Iterations(200)->Unit(benchmark::kMillisecond);

// One monitor line a display frame (a steady stream of replies as slow as the screen): each
// side gets one line a frame after its last, and the CPU time from the append until its
// window has painted it is counted, as in the bursts above. Target: the memo at or below the
// reference (cpu_ratio_vs_qplaintextedit <= 1).
void BM_ShownMemoLineAFrameAgainstQPlainTextEdit(benchmark::State& state) {
  TShownMemoAndReference rig;
  if (const char* error = rig.WarmUp()) return state.SkipWithError(error);
  const int64_t frame = DisplayFrameNs(rig.MemoEdit);
  // Sleeps in the loop until a frame has passed since Since.
  auto frameAfter = [&](int64_t Since) {
    while (SteadyNowNs() < Since + frame) {
      QTimer wake;
      wake.setSingleShot(true);
      wake.setTimerType(Qt::PreciseTimer);
      wake.start(static_cast<int>((Since + frame - SteadyNowNs() + 999'999) / 1'000'000));
      while (wake.isActive()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  };
  TSleepCount loop;
  TSideWork work[2];
  int64_t lines = 0, memoAt = SteadyNowNs(), refAt = memoAt;
  for (auto _ : state) {
    frameAfter(memoAt);
    memoAt = SteadyNowNs();
    if (!work[0].Add(*rig.MemoPaints, loop, [&] { return rig.AppendToMemo(1); }))
      return state.SkipWithError("the memo did not show its line");
    frameAfter(refAt);
    refAt = SteadyNowNs();
    if (!work[1].Add(*rig.RefPaints, loop, [&] { return rig.AppendToReference(1); }))
      return state.SkipWithError("the reference did not show its line");
    ++lines;
  }
  TShownMemoAndReference::Report(state, work, lines, 1, "line");
}
BENCHMARK(BM_ShownMemoLineAFrameAgainstQPlainTextEdit)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
