// The grid drop-down, with 100,000 items in its open grid:
// - narrowing: one character typed into the open grid (through the window system's key input)
//   hides the rows whose lookup cell does not hold the entry, against a plain case-insensitive
//   substring scan of the same lookup texts held in a vector. Timed from the full list (target
//   at most 1.5 times the reference) and as a key that extends the entry ("9" then "99"), which
//   needs to look only at the rows the entry left (target at most 1 time the reference). Each
//   iteration also runs the reference scan, so that `ratio` (the key's processor time over the
//   scan's, both of the same iterations) holds on a busy machine;
// - the lookup of a typed entry that only the last item starts with, against a plain
//   case-insensitive prefix scan; target at most 2 times the reference.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/support/ThreadTime.h"
#include "grid/dropdown/AdvCustomGridDropDown.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
#include "testing/TestSupport.h"

using namespace AdvCustomGridDropDown;

namespace {

class TBenchDropDown : public TCustomAdvGridDropDown {
public:
  using TCustomAdvGridDropDown::FindPrefix;
  using TCustomAdvGridDropDown::TCustomAdvGridDropDown;
};

constexpr int kItems = 100000;

String ItemText(int i) {
  String n = IntToStr(i);
  return u"Entry " + String(6 - n.size(), u'0') + n;
}

struct Host {
  TForm form{nullptr};
  TBenchDropDown* dd;
  Host() {
    form.SetBorderStyle(bsNone);
    form.SetBounds(100, 100, 400, 300);
    dd = new TBenchDropDown(&form);
    dd->SetParent(&form);
    dd->SetBounds(20, 20, 200, 24);
    dd->Columns()->Add()->SetHeader(u"Entry");
    dd->Columns()->Add()->SetHeader(u"Number");
    dd->BeginUpdate();
    for (int i = 0; i < kItems; ++i) {
      TDropDownItem* it = dd->Items()->Add();
      it->Text()->Add(ItemText(i));
      it->Text()->Add(IntToStr(i));
    }
    dd->EndUpdate();
    form.Show();
    ProcessPendingEvents();
  }
};

// "9" is held by 40,951 of the 100,000 texts.
const Char kNarrowKey = u'9';

// The rows an entry leaves, counted plainly.
int RowsHolding(const String& Entry) {
  int n = 0;
  for (int i = 0; i < kItems; ++i) n += ItemText(i).find(Entry) != String::npos;
  return n;
}

// The reference: the items (of the texts Texts) whose upper-cased text holds Key.
std::vector<int> ScanTexts(const std::vector<String>& Texts, const String& Key) {
  std::vector<int> kept;
  for (size_t i = 0; i < Texts.size(); ++i)
    if (AnsiUpperCase(Texts[i]).find(Key) != String::npos) kept.push_back(static_cast<int>(i));
  return kept;
}

std::vector<String> AllItemTexts() {
  std::vector<String> texts;
  for (int i = 0; i < kItems; ++i) texts.push_back(ItemText(i));
  return texts;
}

// Times the key Key typed into the open grid after the entry Typed, each time taken back by a
// Backspace (not timed).
void NarrowKey(benchmark::State& state, const String& Typed, Char Key) {
  Host h;
  h.dd->SetLookupMethod(lmNarrowDown);
  h.dd->SetFocus();
  ProcessPendingEvents();
  h.dd->ShowDropDown();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = h.dd->GetGrid();
  for (Char c : Typed) SimulateChar(g, c);
  const std::vector<String> texts = AllItemTexts();
  const String key = AnsiUpperCase(String(1, kNarrowKey));
  int left = 0;
  double back = 0, keyed = 0, scanned = 0;
  for (auto _ : state) {
    keyed += bench::ThreadSeconds([&] { SimulateChar(g, Key); });
    state.PauseTiming();
    left = g->RowCount() - 1;
    const auto start = std::chrono::steady_clock::now();
    SimulateChar(g, u'\b');  // back to the rows Typed left
    back += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    scanned += bench::ThreadSeconds([&] { benchmark::DoNotOptimize(ScanTexts(texts, key).data()); });
    state.ResumeTiming();
  }
  // The Backspace that takes the key back, timed apart (target: no dearer than the key).
  state.counters["backspace_ms"] = back / static_cast<double>(state.iterations()) * 1000;
  state.counters["ratio"] = scanned > 0 ? keyed / scanned : 0;
  h.dd->HideDropDown(true);
  const int expected = RowsHolding(Typed + Key);
  if (left != expected) state.SkipWithError(("wrong rows left: " + std::to_string(left)).c_str());
}

void BM_NarrowOneKey_100000(benchmark::State& state) { NarrowKey(state, String(), kNarrowKey); }
BENCHMARK(BM_NarrowOneKey_100000)->Unit(benchmark::kMillisecond);

void BM_NarrowExtendingKey_100000(benchmark::State& state) { NarrowKey(state, String(1, kNarrowKey), kNarrowKey); }
BENCHMARK(BM_NarrowExtendingKey_100000)->Unit(benchmark::kMillisecond);

void BM_ReferenceSubstringScan_100000(benchmark::State& state) {
  const std::vector<String> texts = AllItemTexts();
  const String key = AnsiUpperCase(String(1, kNarrowKey));
  for (auto _ : state) benchmark::DoNotOptimize(ScanTexts(texts, key).data());
}
BENCHMARK(BM_ReferenceSubstringScan_100000)->Unit(benchmark::kMillisecond);

const String kLastEntry = u"entry 099999";

void BM_LookupTypedEntry_100000(benchmark::State& state) {
  Host h;
  for (auto _ : state) benchmark::DoNotOptimize(h.dd->FindPrefix(kLastEntry));
  if (h.dd->FindPrefix(kLastEntry) != kItems - 1) state.SkipWithError("wrong item found");
}
BENCHMARK(BM_LookupTypedEntry_100000)->Unit(benchmark::kMillisecond);

void BM_ReferencePrefixScan_100000(benchmark::State& state) {
  const std::vector<String> texts = AllItemTexts();
  for (auto _ : state) {
    const String key = AnsiUpperCase(kLastEntry);
    int found = -1;
    for (size_t i = 0; i < texts.size(); ++i) {
      const String& s = texts[i];
      if (s.size() >= key.size() && AnsiUpperCase(s.substr(0, key.size())) == key) {
        found = static_cast<int>(i);
        break;
      }
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_ReferencePrefixScan_100000)->Unit(benchmark::kMillisecond);

}  // namespace
