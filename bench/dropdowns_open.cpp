// The first opening of a detail drop-down of 1,000, 10,000 and 100,000 items (with notes, as
// the demo's have) against a combo box list (QComboBox::showPopup) of the same captions, in
// time and in memory: "peak_MB" is how far the process's peak resident size rose above its
// resident size before the opening (the peak is reset before each one). Target: the drop-down
// within a few times the combo box list in both, and both growing linearly. BM_DetailVsCombo
// opens both back to back in each iteration: "ratio_MB" is the drop-down's peak rise over the
// combo box's (target at most 3), "ratio_time" the same for the time the opening took.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <QComboBox>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "dropdowns/AdvDetailDropDown.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
#include "testing/TestSupport.h"

namespace {

String Caption(int i) { return u"Item " + IntToStr(i); }
// Notes as the demo's channels have them: a frequency in bold and a remark.
String Notes(int i) { return u"<b>" + FormatFloat(u"0.000", 426.025 + 0.025 * (i % 100)) + u"</b> MHz, <i>channel</i> " + IntToStr(i); }

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
double StatusKB(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, key.size() + 1, key + ":") == 0) return std::stod(line.substr(key.size() + 1));
  return 0;
}

// Measures the rise of the peak resident size over what is resident now.
struct PeakRise {
  double before;
  PeakRise() {
    // Memory freed before (by the other opening) goes back to the system first, so what the
    // opening takes shows as a rise whichever runs first.
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from what is resident
    before = StatusKB("VmRSS");
  }
  double MB() const { return (StatusKB("VmHWM") - before) / 1024.0; }
};

// A form with a detail drop-down of Count items, shown.
std::unique_ptr<TForm> DetailForm(int Count, TAdvDetailDropDown*& DropDown) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(0, 0, 400, 300);
  auto* dd = new TAdvDetailDropDown(form.get());
  dd->SetParent(form.get());
  dd->SetBounds(20, 20, 200, 24);
  dd->Items()->BeginUpdate();
  for (int i = 0; i < Count; ++i) {
    TDetailItem* item = dd->Items()->Add();
    item->SetCaption(Caption(i));
    item->SetNotes(Notes(i));
  }
  dd->Items()->EndUpdate();
  form->Show();
  ProcessPendingEvents();
  DropDown = dd;
  return form;
}

// A shown combo box of the captions.
std::unique_ptr<QComboBox> Combo(const QStringList& Captions) {
  auto combo = std::make_unique<QComboBox>();
  combo->setGeometry(20, 20, 200, 24);
  combo->addItems(Captions);
  combo->show();
  ProcessPendingEvents();
  return combo;
}

void BM_DetailFirstOpen(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  double peak = 0;
  std::unique_ptr<TForm> form;
  for (auto _ : state) {
    state.PauseTiming();
    TAdvDetailDropDown* dd = nullptr;
    form = DetailForm(count, dd);
    PeakRise rise;
    state.ResumeTiming();
    dd->ShowDropDown();
    ProcessPendingEvents();
    state.PauseTiming();
    peak = std::max(peak, rise.MB());
    dd->HideDropDown(true);
    ProcessPendingEvents();
    form.reset();
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_DetailFirstOpen)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReferenceComboShowPopup(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  QStringList captions;
  for (int i = 0; i < count; ++i) captions << QString::fromStdU16String(Caption(i));
  double peak = 0;
  std::unique_ptr<QComboBox> combo;
  for (auto _ : state) {
    state.PauseTiming();
    combo = Combo(captions);
    PeakRise rise;
    state.ResumeTiming();
    combo->showPopup();
    ProcessPendingEvents();
    state.PauseTiming();
    peak = std::max(peak, rise.MB());
    combo->hidePopup();
    ProcessPendingEvents();
    combo.reset();
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_ReferenceComboShowPopup)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DetailVsCombo(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int count = static_cast<int>(state.range(0));
  QStringList captions;
  for (int i = 0; i < count; ++i) captions << QString::fromStdU16String(Caption(i));
  double detailMB = 0, comboMB = 0, detailTime = 0, comboTime = 0;
  for (auto _ : state) {
    {
      TAdvDetailDropDown* dd = nullptr;
      auto form = DetailForm(count, dd);
      PeakRise rise;
      const auto t0 = Clock::now();
      dd->ShowDropDown();
      ProcessPendingEvents();
      detailTime += std::chrono::duration<double>(Clock::now() - t0).count();
      detailMB = std::max(detailMB, rise.MB());
      dd->HideDropDown(true);
      ProcessPendingEvents();
    }
    {
      auto combo = Combo(captions);
      PeakRise rise;
      const auto t0 = Clock::now();
      combo->showPopup();
      ProcessPendingEvents();
      comboTime += std::chrono::duration<double>(Clock::now() - t0).count();
      comboMB = std::max(comboMB, rise.MB());
      combo->hidePopup();
      ProcessPendingEvents();
    }
  }
  state.counters["detail_MB"] = detailMB;
  state.counters["combo_MB"] = comboMB;
  state.counters["ratio_MB"] = comboMB > 0 ? detailMB / comboMB : 0;
  state.counters["ratio_time"] = comboTime > 0 ? detailTime / comboTime : 0;
}
BENCHMARK(BM_DetailVsCombo)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
