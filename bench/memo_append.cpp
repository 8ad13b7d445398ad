// A monitor line appended to a memo that already holds Range(0) lines, as the tool's
// monitors do: the append at the caret, the line count and the caret move, each in its own
// turn of the message loop so that the memo's window takes it (the window is not shown:
// painting is left out). The time per append should not depend on what the memo holds.
// BM_ShownMemoBurstsAgainstQPlainTextEdit appends to a memo on a shown window instead, against
// a shown QPlainTextEdit that repaints each line.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <time.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <chrono>
#include <memory>

#include "platform/ui/Controls_p.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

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


// Counts the paints of a widget and the number of text blocks its document had at the last.
struct TPaintWatch : QObject {
  QPlainTextEdit* Edit;
  int Paints = 0, ShownBlocks = 0;
  explicit TPaintWatch(QPlainTextEdit* E) : Edit(E) { E->viewport()->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      ++Paints;
      ShownBlocks = Edit->document()->blockCount();
    }
    return false;
  }
};

// Monitor lines in bursts of Range(0), each append followed by a turn of the message loop,
// into a memo on a shown form, against the same into a shown QPlainTextEdit of the same size
// that repaints each line, as an editor that shows every line as it comes does. After each
// burst both wait until their window has painted the burst's last line. CPU time of the GUI
// thread per line on each side and their ratio (cpu_ratio_vs_qplaintextedit), and the paints
// each side made a burst. The reference's count leaves out what its paints hand to Qt's
// thread pool (copies of more than about 96 rows), which the GUI thread waits for.
void BM_ShownMemoBurstsAgainstQPlainTextEdit(benchmark::State& state) {
  const int burst = static_cast<int>(state.range(0));
  const String line = u"< - 90 dBmです >\r\n";
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 300);
  TMemo memo(nullptr);
  memo.SetParent(&form);
  memo.SetBounds(10, 10, 380, 280);
  memo.SetScrollBars(ssVertical);
  form.Show();
  QPlainTextEdit* memoEdit = qobject_cast<QPlainTextEdit*>(TControlHost::Widget(&memo));
  QPlainTextEdit ref;
  ref.resize(380, 280);
  ref.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ref.setFont(memoEdit->font());
  ref.show();
  Application->ProcessMessages();
  TPaintWatch memoPaints(memoEdit), refPaints(&ref);
  const QString refLine = QStringLiteral("< - 90 dBmです >");
  // Runs the loop, asleep while it has nothing to do, until Watch has painted Blocks blocks
  // (at most a second).
  QTimer deadline;
  deadline.setSingleShot(true);
  auto untilShown = [&](TPaintWatch& Watch, int Blocks) {
    deadline.start(1000);
    while (Watch.ShownBlocks < Blocks && deadline.isActive()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return Watch.ShownBlocks >= Blocks;
  };
  // One line on each side before timing: the fonts of the line (and their fallbacks) are
  // loaded once in the process, whichever side shows it first.
  memo.SetSelText(line);
  if (!untilShown(memoPaints, memo.Lines()->Count() + 1)) return state.SkipWithError("the memo did not show its line");
  ref.appendPlainText(refLine);
  if (!untilShown(refPaints, ref.document()->blockCount())) return state.SkipWithError("the reference did not show its line");
  double cpu[2] = {0, 0};
  int paints[2] = {0, 0};
  int64_t bursts = 0;
  for (auto _ : state) {
    const int p0 = memoPaints.Paints, r0 = refPaints.Paints;
    double c0 = ThreadCpuNs();
    for (int i = 0; i < burst; ++i) {
      memo.SetSelText(line);
      Application->ProcessMessages();
    }
    if (!untilShown(memoPaints, memo.Lines()->Count() + 1)) return state.SkipWithError("the memo did not show its lines");
    cpu[0] += ThreadCpuNs() - c0;
    c0 = ThreadCpuNs();
    for (int i = 0; i < burst; ++i) {
      QTextCursor c(ref.document());
      c.movePosition(QTextCursor::End);
      c.insertText(refLine + QChar(u'\n'));
      ref.ensureCursorVisible();
      QApplication::processEvents();
    }
    if (!untilShown(refPaints, ref.document()->blockCount()))
      return state.SkipWithError("the reference did not show its lines");
    cpu[1] += ThreadCpuNs() - c0;
    paints[0] += memoPaints.Paints - p0;
    paints[1] += refPaints.Paints - r0;
    ++bursts;
  }
  const double lines = static_cast<double>(bursts) * burst;
  state.counters["memo_cpu_us_per_line"] = cpu[0] / lines / 1000.0;
  state.counters["ref_cpu_us_per_line"] = cpu[1] / lines / 1000.0;
  state.counters["cpu_ratio_vs_qplaintextedit"] = cpu[1] > 0 ? cpu[0] / cpu[1] : 0;
  state.counters["memo_paints_per_burst"] = static_cast<double>(paints[0]) / static_cast<double>(bursts);
  state.counters["ref_paints_per_burst"] = static_cast<double>(paints[1]) / static_cast<double>(bursts);
}
BENCHMARK(BM_ShownMemoBurstsAgainstQPlainTextEdit)->Arg(3)->Arg(50)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
