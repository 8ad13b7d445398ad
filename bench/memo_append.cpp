// A monitor line appended to a memo that already holds Range(0) lines, as the tool's
// monitors do: the append at the caret, the line count and the caret move, each in its own
// turn of the message loop so that the memo's window takes it (the window is not shown:
// painting is left out). The time per append should not depend on what the memo holds.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <time.h>

#include <chrono>
#include <memory>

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

}  // namespace
