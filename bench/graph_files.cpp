// The air monitor's picture exports and graph data files, in the real main window, headless,
// with the graph at 800 x 500:
// - BMP and JPEG exports against the reference "draw the graph into a bitmap, then Qt's own
//   encoder writes the file" (JPEG at quality 90); target at most 1.3 times the reference;
// - EMF and WMF exports against the bitmap reference; target at most 2 times;
// - a time-domain graph file of 5,000 points saved and loaded; target under 5 ms.
// Qt serves only as the reference. BM_ExportBmpVsQt runs the BMP export and its reference back to
// back in each iteration; "ratio" is the export's thread CPU time over the reference's (target
// at most 1.5).
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>

#include <QImage>
#include <chrono>
#include <cstring>
#include <random>

#include "app/AppSettings.h"
#include "app/Caution.h"
#include "app/Main.h"
#include "app/StartUp.h"
#include "platform/ui/Forms.h"
#include "testing/TempFolder.h"

namespace {

constexpr int W = 800, H = 500;

// The tool started once for the whole run, on the time-domain page with 5,000 points of levels.
struct Tool {
  TempFolder Folder;

  Tool() {
    Folder.Write("tool.ini", "[Information]\r\ndestination=Japan\r\n");
    SetSettingsFilePath(Folder.FileS("tool.ini"));
    StartUp();
    TMainForm* m = MainForm;
    Caution1Form->Close();
    m->SetEnabled(true);
    m->ComboBox5->SetItemIndex(0);
    m->ComboBox5Change(m->ComboBox5);
    m->PageControl1->SetVisible(true);
    m->PageControl1->SetActivePage(m->TabSheet1);
    m->PageControl1Change(m->PageControl1);
    m->PageControl2->SetActivePage(m->TabSheet6);
    m->PageControl2Change(m->PageControl2);
    m->Chart2->SetBounds(0, 0, W, H);
    m->AbNumSpin3->SetValue(5000);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> level(-140, -40);
    for (int p = 0; p < SampleSlots; ++p) m->Samples[static_cast<size_t>(p)] = level(rng);
    m->setColor();
    Application->ProcessMessages();
  }
  ~Tool() {
    Application->DestroyForms();
    SetSettingsFilePath(String());
  }
  TChart* Chart() const { return MainForm->Chart2; }
  String File(const char* Name) const { return Folder.FileS(Name); }
};

Tool& TheTool() {
  static Tool tool;
  return tool;
}

// The reference's one picture: drawn into a bitmap, written by Qt's encoder.
bool QtSave(Tool& t, const std::string& File, const char* Format, int Quality) {
  TBitmap bmp(W, H);
  t.Chart()->Draw(bmp.Canvas(), TRect(0, 0, W, H));
  QImage image(W, H, QImage::Format_RGB32);
  for (int y = 0; y < H; ++y) std::memcpy(image.scanLine(y), bmp.ScanLine(y), static_cast<size_t>(W) * 4);
  return image.save(QString::fromStdString(File), Format, Quality);
}

// The reference: the graph drawn into a bitmap, its pixels handed to Qt's encoder.
void QtReference(benchmark::State& state, const char* Format, int Quality, const char* Name) {
  Tool& t = TheTool();
  const std::string file = StringToUTF8(t.File(Name));
  for (auto _ : state)
    if (!QtSave(t, file, Format, Quality)) state.SkipWithError("Qt could not save");
}

double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_Reference_QtBmp(benchmark::State& state) { QtReference(state, "BMP", -1, "ref.bmp"); }
void BM_Reference_QtJpeg90(benchmark::State& state) { QtReference(state, "JPEG", 90, "ref.jpg"); }

void BM_ExportBmp(benchmark::State& state) {
  Tool& t = TheTool();
  for (auto _ : state) t.Chart()->SaveToBitmapFile(t.File("g.bmp"));
}

void BM_ExportBmpVsQt(benchmark::State& state) {
  Tool& t = TheTool();
  const std::string ref = StringToUTF8(t.File("ref.bmp"));
  using Clock = std::chrono::steady_clock;
  double ours = 0, qt = 0, oursWall = 0, qtWall = 0;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    const auto w0 = Clock::now();
    t.Chart()->SaveToBitmapFile(t.File("g.bmp"));
    const double t1 = ThreadSeconds();
    const auto w1 = Clock::now();
    if (!QtSave(t, ref, "BMP", -1)) state.SkipWithError("Qt could not save");
    ours += t1 - t0;
    qt += ThreadSeconds() - t1;
    oursWall += std::chrono::duration<double>(w1 - w0).count();
    qtWall += std::chrono::duration<double>(Clock::now() - w1).count();
  }
  state.counters["ratio_wall"] = qtWall > 0 ? oursWall / qtWall : 0;
  state.counters["export_ms"] = benchmark::Counter(ours * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["qt_ms"] = benchmark::Counter(qt * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = qt > 0 ? ours / qt : 0;
}

void BM_ExportJpeg(benchmark::State& state) {
  Tool& t = TheTool();
  for (auto _ : state) t.Chart()->SaveToJPEGFile(t.File("g.jpg"), 90);
}

void BM_ExportEmf(benchmark::State& state) {
  Tool& t = TheTool();
  for (auto _ : state) t.Chart()->SaveToMetafileEnh(t.File("g.emf"));
}

void BM_ExportWmf(benchmark::State& state) {
  Tool& t = TheTool();
  for (auto _ : state) t.Chart()->SaveToMetafile(t.File("g.wmf"));
}

// One save and one load of a 5,000-point time-domain file, shown on the graph.
void BM_TimeFileSaveAndLoad5000(benchmark::State& state) {
  Tool& t = TheTool();
  const String file = t.File("t.AMT");
  for (auto _ : state) {
    MainForm->SaveGraphFile(file);
    if (!MainForm->LoadGraphFile(file)) state.SkipWithError("the file did not load");
  }
}

}  // namespace

BENCHMARK(BM_Reference_QtBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportBmpVsQt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference_QtJpeg90)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportEmf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportWmf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeFileSaveAndLoad5000)->Unit(benchmark::kMillisecond);
