// Full redraws of the two air-monitor graphs into an 800 x 500 bitmap: the time-domain graph
// (one area series of 5001 points with markers) and the frequency-domain graph (two bar series
// of 128 channels). Target: under 10 ms per redraw on one core.
// BM_TimeDomainVsQPainter/<points> draws the flat time-domain graph and, back to back in each
// iteration, the same picture drawn with QPainter straight onto a QImage (gradient, grid, frame,
// the area's colour runs, one 3-px circle per point, ticks, labels and titles); "ratio" is the
// chart's thread CPU time over QPainter's. Target: at most 1.2.
#include <benchmark/benchmark.h>

#include <time.h>

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/chart/Chart.h"
#include "platform/ui/Forms.h"

namespace {

constexpr int W = 800, H = 500;

void SetUp(TChart& chart, double xMin, double xMax, bool view3D) {
  chart.SetBounds(0, 0, W, H);
  chart.SetView3D(view3D);
  chart.Legend()->SetVisible(false);
  chart.RightAxis()->SetVisible(false);
  chart.Gradient()->SetStartColor(clBtnHighlight);
  chart.Gradient()->SetEndColor(clSkyBlue);
  chart.LeftAxis()->SetAutomatic(false);
  chart.LeftAxis()->SetMinMax(-140, -40);
  chart.LeftAxis()->SetMinorTickCount(4);
  chart.LeftAxis()->Title()->SetCaption(U("受信ﾚﾍﾞﾙ[dBm]"));
  chart.BottomAxis()->SetAutomatic(false);
  chart.BottomAxis()->SetMinMax(xMin, xMax);
  for (const char* line : {"< Air monitor >   Model name:     File name:     Date: ", "User Memo:",
                           "Channel:       ch  / Freq.:        MHz   /   Level:       dBm"})
    chart.Title()->Text()->Add(U(line));
}

// Levels around a noise floor with bursts above the threshold, so colours change often.
double Level(std::mt19937& rng) {
  std::uniform_real_distribution<double> u(0, 1);
  return u(rng) < 0.2 ? -100 + 50 * u(rng) : -135 + 30 * u(rng);
}

// The time-domain graph: points 0 .. Last, markers on.
struct TimeDomain {
  TChart chart{nullptr};
  TAreaSeries area{nullptr};
  TimeDomain(int Last, bool View3D) {
    SetUp(chart, 1, Last, View3D);
    chart.BottomAxis()->Title()->SetCaption(U("ｻﾝﾌﾟﾘﾝｸﾞﾎﾟｲﾝﾄ"));
    area.SetParentChart(&chart);
    area.Pointer()->SetVisible(true);
    area.Pointer()->SetStyle(psCircle);
    area.Pointer()->SetHorizSize(3);
    area.Pointer()->SetVertSize(3);
    area.Pointer()->Brush()->SetColor(clAqua);
    std::mt19937 rng(7);
    for (int p = 0; p <= Last; ++p) {
      double v = Level(rng);
      area.AddXY(p, v, String(), v >= -100 ? clBlue : clSkyBlue);
    }
  }
};

void BM_TimeDomainRedraw(benchmark::State& state) {
  TimeDomain g(5000, state.range(0) != 0);
  TBitmap bmp(W, H);
  for (auto _ : state) g.chart.Draw(bmp.Canvas(), TRect(0, 0, W, H));
}
BENCHMARK(BM_TimeDomainRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

QColor Qc(TColor c) {
  const int32_t rgb = ColorToRGB(c);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A round step (1, 2 or 5 times a power of ten) giving at most MaxSteps steps, as the chart's.
double NiceStep(double Range, int MaxSteps) {
  const double raw = Range / std::max(1, MaxSteps), p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * p >= raw) return m * p;
  return 10 * p;
}

// The same picture as the flat time-domain graph, drawn with QPainter from the chart's layout.
void QPainterTimeDomain(QImage& image, const TimeDomain& g, const TRect& plot) {
  const TChartSeries& s = g.area;
  const int n = s.Count();
  const double xMin = 1, xMax = n - 1, yMin = -140, yMax = -40;
  auto xPos = [&](double v) { return int(std::lround(plot.Left + (v - xMin) * (plot.Width() - 1) / (xMax - xMin))); };
  auto yPos = [&](double v) { return int(std::lround(plot.Bottom - 1 - (v - yMin) * (plot.Height() - 1) / (yMax - yMin))); };
  QPainter p(&image);
  QLinearGradient grad(0, 0, 0, H);
  grad.setColorAt(0, Qc(clBtnHighlight));
  grad.setColorAt(1, Qc(clSkyBlue));
  p.fillRect(0, 0, W, H, grad);
  // Grid lines, dotted, and the frame.
  p.setPen(QPen(Qt::gray, 0, Qt::DotLine));
  const double yGrid = NiceStep(yMax - yMin, plot.Height() / 25), xGrid = NiceStep(xMax - xMin, plot.Width() / 60);
  const double yStep = NiceStep(yMax - yMin, plot.Height() / 22), xStep = NiceStep(xMax - xMin, plot.Width() / 46);
  for (double v = yMin; v <= yMax; v += yGrid) p.drawLine(plot.Left, yPos(v), plot.Right, yPos(v));
  for (double v = xGrid; v <= xMax; v += xGrid) p.drawLine(xPos(v), plot.Top, xPos(v), plot.Bottom);
  p.setPen(Qt::gray);
  p.setBrush(Qt::NoBrush);
  p.drawRect(plot.Left, plot.Top, plot.Width() - 1, plot.Height() - 1);
  // The area, one polygon per run of one colour, clipped to the plot.
  p.setClipRect(plot.Left, plot.Top, plot.Width(), plot.Height());
  p.setPen(Qt::NoPen);
  std::vector<QPoint> pts(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) pts[size_t(i)] = QPoint(xPos(s.XValue(i)), yPos(s.YValue(i)));
  QPolygon poly;
  for (int a = 1; a < n;) {
    const TColor color = s.ValueColor(a);
    int b = a;
    while (b + 1 < n && s.ValueColor(b + 1) == color) ++b;
    poly.clear();
    for (int i = a - 1; i <= b; ++i) poly << pts[size_t(i)];
    poly << QPoint(pts[size_t(b)].x(), plot.Bottom) << QPoint(pts[size_t(a - 1)].x(), plot.Bottom);
    p.setBrush(Qc(color));
    p.drawPolygon(poly);
    a = b + 1;
  }
  // The markers: a 3-px circle per point.
  p.setBrush(Qc(clAqua));
  for (const QPoint& q : pts) p.drawEllipse(q.x() - 1, q.y() - 1, 3, 3);
  p.setClipping(false);
  // Axes, ticks, labels and titles.
  p.setPen(Qt::black);
  p.drawLine(plot.Left, plot.Top, plot.Left, plot.Bottom);
  p.drawLine(plot.Left, plot.Bottom - 1, plot.Right, plot.Bottom - 1);
  QFont font("Arial");
  font.setPixelSize(11);
  p.setFont(font);
  for (double v = yMin; v <= yMax; v += yStep) {
    for (int m = 0; m < 5; ++m) p.drawLine(plot.Left - (m ? 3 : 5), yPos(v + yStep * m / 5), plot.Left, yPos(v + yStep * m / 5));
    p.drawText(QRect(0, yPos(v) - 7, plot.Left - 6, 14), Qt::AlignRight | Qt::AlignVCenter, QString::number(int(v)));
  }
  for (double v = xStep; v <= xMax; v += xStep) {
    p.drawLine(xPos(v), plot.Bottom - 1, xPos(v), plot.Bottom + 4);
    p.drawText(QRect(xPos(v) - 30, plot.Bottom + 5, 60, 14), Qt::AlignHCenter, QString::number(int(v)));
  }
  p.drawText(QRect(0, plot.Bottom + 20, W, 14), Qt::AlignHCenter, QStringLiteral("ｻﾝﾌﾟﾘﾝｸﾞﾎﾟｲﾝﾄ"));
  p.save();
  p.translate(4, (plot.Top + plot.Bottom) / 2);
  p.rotate(-90);
  p.drawText(QRect(-100, 0, 200, 14), Qt::AlignHCenter, QStringLiteral("受信ﾚﾍﾞﾙ[dBm]"));
  p.restore();
  p.setPen(Qt::blue);
  const char* lines[] = {"< Air monitor >   Model name:     File name:     Date: ", "User Memo:",
                         "Channel:       ch  / Freq.:        MHz   /   Level:       dBm"};
  for (int i = 0; i < 3; ++i) p.drawText(QRect(0, 4 + 14 * i, W, 14), Qt::AlignHCenter, QString::fromUtf8(lines[i]));
}

void BM_TimeDomainVsQPainter(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  TimeDomain g(points - 1, false);
  TBitmap bmp(W, H);
  g.chart.Draw(bmp.Canvas(), TRect(0, 0, W, H));
  const TRect plot = g.chart.ChartRect();
  QImage image(W, H, QImage::Format_RGB32);
  double chartTime = 0, qtTime = 0;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    g.chart.Draw(bmp.Canvas(), TRect(0, 0, W, H));
    const double t1 = ThreadSeconds();
    QPainterTimeDomain(image, g, plot);
    chartTime += t1 - t0;
    qtTime += ThreadSeconds() - t1;
  }
  state.counters["chart_ms"] = benchmark::Counter(chartTime * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["qpainter_ms"] = benchmark::Counter(qtTime * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = qtTime > 0 ? chartTime / qtTime : 0;
}
BENCHMARK(BM_TimeDomainVsQPainter)->Arg(1001)->Arg(5001)->Unit(benchmark::kMillisecond);

void BM_FrequencyDomainRedraw(benchmark::State& state) {
  TChart chart(nullptr);
  SetUp(chart, 0, 127, state.range(0) != 0);
  chart.BottomAxis()->Title()->SetCaption(U("ﾁｬﾝﾈﾙ"));
  TBarSeries peaks(nullptr), levels(nullptr);
  std::mt19937 rng(11);
  for (TBarSeries* s : {&peaks, &levels}) {
    s->SetParentChart(&chart);
    s->SetUseYOrigin(false);
    s->BarPen()->SetVisible(false);
    s->Marks()->SetVisible(false);
    s->SetBarWidthPercent(70);
  }
  peaks.SetSeriesColor(clSilver);
  for (int ch = 0; ch < 128; ++ch) {
    double v = Level(rng);
    levels.AddXY(ch, v, String(), v >= -100 ? clBlue : clSkyBlue);
    peaks.AddXY(ch, v + 10);
  }
  TBitmap bmp(W, H);
  for (auto _ : state) chart.Draw(bmp.Canvas(), TRect(0, 0, W, H));
}
BENCHMARK(BM_FrequencyDomainRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
