// The chart control: parts (title, axes, legend, gradient), layout, drawing, zoom and mouse.
#include "platform/chart/Chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/rtl/ScopeGuard.h"
#include "platform/win/WinUser.h"

namespace {

constexpr double kHuge = 1e7;  // pixel positions are clamped to this, far outside any canvas

// Posted by the window canvas when it takes the window's image: its drawing is then handed to
// the screen once the message that drew it is done.
constexpr UINT CM_RELEASECANVAS = WM_USER + 0x3C1;

// Clamps before rounding so that the conversion to int stays in range when a tiny axis span or a
// deep zoom maps a value far off the canvas. For example, 3e9 becomes 1e7.
int ClampPx(double v) { return static_cast<int>(std::lround(std::clamp(v, -kHuge, kHuge))); }

// Labels: a round step (1, 2 or 5 times a power of ten) with at most MaxLabels labels.
double NiceStep(double range, int maxLabels) {
  if (range <= 0 || maxLabels < 1) return 1;
  // Example: range 37 with 10 labels gives raw 3.7 and p 1. Multipliers 1 and 2 are too small, so
  // 5 is chosen. Range 0.37 gives raw 0.037, p 0.01 and a step of 0.05.
  double raw = range / maxLabels;
  double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * p >= raw) return m * p;
  return 10 * p;
}

String FormatLabel(double v, double step) {
  // Decimals follow the step: 0.05 needs 2 and 0.1 needs 1. The 1e-9 keeps a log10 that comes out
  // a hair above a whole number from adding a decimal. Steps of 1 or more print no decimals, and
  // at most 6 decimals are printed.
  int decimals = step >= 1 ? 0 : std::min(6, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  // A text made only of '-', '0' and '.' is zero, so a minus zero left by adding steps, such as
  // -0.00, prints as 0.00, and -0 prints as 0.
  if (s.find_first_not_of("-0.") == std::string::npos) s = decimals ? s.substr(s[0] == '-' ? 1 : 0) : "0";
  return UTF8ToString(s);
}

void SetDefaultFont(TFont* f, TColor color) {
  f->SetName(u"Arial");
  f->SetSize(8);
  f->SetColor(color);
}


}  // namespace

// ---- parts

void TChartPen::SetVisible(bool Value) {
  // Notifies only on a real change, so writing the same value again triggers no repaint.
  if (FVisible == Value) return;
  FVisible = Value;
  Changed();
}

TChartTitle::TChartTitle(TChart* AChart)
    : FChart(AChart), FText(std::make_unique<TStringList>()), FFont(std::make_unique<TFont>()) {
  SetDefaultFont(FFont.get(), clBlue);
  // Changes to the title lines or to the font repaint the whole chart.
  FText->OnChange = [this](TObject*) { FChart->Changed(); };
  FFont->OnChange = [this](TObject*) { FChart->Changed(); };
}
TChartTitle::~TChartTitle() = default;

void TChartTitle::SetVisible(bool Value) {
  FVisible = Value;
  FChart->Changed();
}

TChartAxisTitle::TChartAxisTitle(TChart* AChart) : FChart(AChart), FFont(std::make_unique<TFont>()) {
  SetDefaultFont(FFont.get(), clBlack);
  FFont->OnChange = [this](TObject*) { FChart->Changed(); };
}
TChartAxisTitle::~TChartAxisTitle() = default;

void TChartAxisTitle::SetCaption(const String& Value) {
  FCaption = Value;
  FChart->Changed();
}

TChartAxis::TChartAxis(TChart* AChart, TChartAxisKind Kind)
    : FChart(AChart),
      FKind(Kind),
      FTitle(std::make_unique<TChartAxisTitle>(AChart)),
      FLabelsFont(std::make_unique<TFont>()),
      FGrid(std::make_unique<TChartPen>()) {
  SetDefaultFont(FLabelsFont.get(), clBlack);
  FLabelsFont->OnChange = [this](TObject*) { FChart->Changed(); };
  // The grid defaults to gray dotted lines, and changes to it repaint the chart like the other
  // parts.
  FGrid->SetColor(clGray);
  FGrid->SetStyle(psDot);
  FGrid->OnChange = [this](TObject*) { FChart->Changed(); };
}
TChartAxis::~TChartAxis() = default;

// The range setters come here so that a range set while zoomed is recorded by AxisSetByUser as the
// one UndoZoom returns to. Visibility, ticks, increment and labels call FChart->Changed directly
// and leave the zoom state alone.
void TChartAxis::Changed() {
  FChart->AxisSetByUser(this);
  FChart->Changed();
}

void TChartAxis::SetAutomatic(bool Value) {
  FAutomatic = Value;
  Changed();
}
// In automatic mode this is the series span. Otherwise it is the stored FMinimum as written, which
// may exceed FMaximum; only Range orders the two.
double TChartAxis::Minimum() const {
  double lo, hi;
  Range(lo, hi);
  return FAutomatic ? lo : FMinimum;
}
double TChartAxis::Maximum() const {
  double lo, hi;
  Range(lo, hi);
  return FAutomatic ? hi : FMaximum;
}
void TChartAxis::SetMinimum(double Value) {
  FMinimum = Value;
  Changed();
}
void TChartAxis::SetMaximum(double Value) {
  FMaximum = Value;
  Changed();
}
void TChartAxis::SetMinMax(double AMin, double AMax) {
  FMinimum = AMin;
  FMaximum = AMax;
  Changed();
}
void TChartAxis::SetVisible(bool Value) {
  FVisible = Value;
  FChart->Changed();
}
void TChartAxis::SetMinorTickCount(int Value) {
  // Negative counts become 0, which means no minor ticks.
  FMinorTickCount = std::max(0, Value);
  FChart->Changed();
}
void TChartAxis::SetIncrement(double Value) {
  // Negative values become 0. An increment of 0 lets LabelStep choose the step.
  FIncrement = std::max(0.0, Value);
  FChart->Changed();
}
void TChartAxis::SetLabels(bool Value) {
  FLabels = Value;
  FChart->Changed();
}

// The range drawn: the set minimum and maximum (in order), or the span of the series' values.
void TChartAxis::Range(double& lo, double& hi) const {
  // The bottom axis reads the series' X values. Every other kind, the right axis included, reads Y
  // values. Inactive series are skipped, and with no values at all the range starts as 0..0.
  if (FAutomatic) {
    bool any = false;
    lo = 0;
    hi = 0;
    for (int s = 0; s < FChart->SeriesCount(); ++s) {
      const TChartSeries* ser = FChart->Series(s);
      if (!ser->Active()) continue;
      const std::vector<double>& v = FKind == axBottom ? ser->FX : ser->FY;
      for (double d : v) {
        if (!any) lo = hi = d;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
        any = true;
      }
    }
  } else {
    lo = std::min(FMinimum, FMaximum);
    hi = std::max(FMinimum, FMaximum);
  }
  // A span that is empty or nearly so is widened by one. All values at 5 give 5..6, so the
  // layout's mappings never divide by zero.
  if (hi - lo < 1e-12) hi = lo + 1;
}

int TChartAxis::CalcPosValue(double Value) const {
  TChartLayout L = FChart->CurrentLayout();
  // Uses CurrentLayout, so the answer is right even before the chart has been painted.
  return Horizontal() ? L.XPos(Value) : L.YPos(Value);
}
double TChartAxis::CalcPosPoint(int Position) const {
  TChartLayout L = FChart->CurrentLayout();
  return Horizontal() ? L.XValue(Position) : L.YValue(Position);
}
int TChartAxis::IStartPos() const {
  TRect r = FChart->ChartRect();
  return Horizontal() ? r.Left : r.Top;
}
int TChartAxis::IEndPos() const {
  TRect r = FChart->ChartRect();
  // The end is the last pixel inside the plot, matching how XPos and YPos map the maximum.
  return Horizontal() ? r.Right - 1 : r.Bottom - 1;
}

void TChartLegend::SetVisible(bool Value) {
  FVisible = Value;
  FChart->Changed();
}

void TChartGradient::SetVisible(bool Value) {
  FVisible = Value;
  FChart->Changed();
}
void TChartGradient::SetStartColor(TColor Value) {
  FStartColor = Value;
  FChart->Changed();
}
void TChartGradient::SetEndColor(TColor Value) {
  FEndColor = Value;
  FChart->Changed();
}

// ---- layout

int TChartLayout::XPos(double v) const {
  const TRect& r = ChartRect;
  // Maps XMin to r.Left and XMax to r.Right - 1. Example: Left 50, width 301 and X 0..10 give 5 →
  // 50 + 5 × 300 / 10 = 200.
  return ClampPx(r.Left + (v - XMin) * (r.Width() - 1) / (XMax - XMin));
}
int TChartLayout::YPos(double v) const {
  const TRect& r = ChartRect;
  // Screen y grows downward, so YMin lands on the bottom pixel row and YMax on r.Top.
  return ClampPx(r.Bottom - 1 - (v - YMin) * (r.Height() - 1) / (YMax - YMin));
}
double TChartLayout::XValue(int px) const {
  const TRect& r = ChartRect;
  // Inverse of XPos. The max(1, …) keeps a plot one pixel wide from dividing by zero.
  return XMin + (px - r.Left) * (XMax - XMin) / std::max(1, r.Width() - 1);
}
double TChartLayout::YValue(int py) const {
  const TRect& r = ChartRect;
  return YMin + (r.Bottom - 1 - py) * (YMax - YMin) / std::max(1, r.Height() - 1);
}

// ---- the window canvas: drawing over the chart outside painting, on the window's image

class TChart::TWindowCanvas : public TCanvas {
public:
  explicit TWindowCanvas(TChart* c) : FChart(c) {}
  ~TWindowCanvas() override { Release(); }
  // Detaches the handle from the canvas before ReleaseDC, so the canvas never keeps a device
  // context that has been given back.
  void Release() {
    if (!FDC) return;
    SetHandle(nullptr);
    ReleaseDC(FChart->Handle(), FDC);
    FDC = nullptr;
  }

protected:
  // Runs only when something draws on this canvas outside painting. It posts CM_RELEASECANVAS to
  // itself, so the DC is released by Dispatch once the current message has been handled, even if
  // nobody calls Release.
  void CreateHandle() override {
    FDC = GetDC(FChart->Handle());
    SetHandle(FDC);
    PostMessage(FChart->Handle(), CM_RELEASECANVAS, 0, 0);
  }

private:
  TChart* FChart;
  HDC FDC = nullptr;
};

// ---- the chart

TChart::TChart(TComponent* AOwner)
    : TCustomControl(AOwner),
      FTitle(std::make_unique<TChartTitle>(this)),
      FLeftAxis(std::make_unique<TChartAxis>(this, axLeft)),
      FBottomAxis(std::make_unique<TChartAxis>(this, axBottom)),
      FRightAxis(std::make_unique<TChartAxis>(this, axRight)),
      FLegend(std::make_unique<TChartLegend>(this)),
      FGradient(std::make_unique<TChartGradient>(this)),
      FWindowCanvas(std::make_unique<TWindowCanvas>(this)) {
  // Default size is 400 × 250 pixels.
  SetBounds(0, 0, 400, 250);
}

TChart::~TChart() {
  // The window DC is released first, while the window handle still exists. The series are not
  // deleted here; only their back-pointer to this chart is cleared.
  FWindowCanvas.reset();
  for (TChartSeries* s : FSeries) s->FChart = nullptr;
}

TChartSeries* TChart::Series(int Index) const {
  // Out-of-range indexes throw with the index in the message, for example List index out of bounds
  // (3).
  if (Index < 0 || Index >= SeriesCount()) throw EListError(u"List index out of bounds (" + UTF8ToString(std::to_string(Index)) + u")");
  return FSeries[static_cast<size_t>(Index)];
}

void TChart::SetView3D(bool Value) {
  FView3D = Value;
  Changed();
}
void TChart::SetChart3DPercent(int Value) {
  // Kept within 1..100. ComputeLayout turns it into the 3-D depth.
  FChart3DPercent = std::clamp(Value, 1, 100);
  Changed();
}

void TChart::Changed() {
  // The cached layout stays valid only if it was computed for the current client rectangle. Draw
  // recomputes the layout on every paint anyway, and CurrentLayout re-reads the axis ranges on
  // each call.
  FLayoutValid = FLayoutValid && FLayout.Bounds == ClientRect();
  Invalidate();
}

void TChart::Resize() {
  FLayoutValid = false;
  TCustomControl::Resize();
}

// Shrinks the bounds to the plot rectangle. The title takes space at the top, axis labels and
// captions on the left and bottom, the legend on the right, and the 3-D depth off the top and
// right.
void TChart::ComputeLayout(TCanvas* C, const TRect& B, TChartLayout& L) {
  L.Bounds = B;
  FBottomAxis->Range(L.XMin, L.XMax);
  FLeftAxis->Range(L.YMin, L.YMax);

  int top = B.Top + 4;
  if (FTitle->Visible() && FTitle->Text()->Count() > 0) {
    C->Font()->Assign(FTitle->Font());
    top += FTitle->Text()->Count() * C->TextHeight(u"Wg") + 2;
  }
  top += 8;

  int left = B.Left + 6;
  if (FLeftAxis->Visible()) {
    C->Font()->Assign(FLeftAxis->LabelsFont());
    if (FLeftAxis->Labels()) {
      // The left margin uses the widest of the two end labels, formatted with the step for up to
      // 10 labels. DrawAxis chooses its own label count from the plot height.
      double step = LabelStep(FLeftAxis.get(), L.YMax - L.YMin, 10);
      int w = std::max(C->TextWidth(FormatLabel(L.YMin, step)), C->TextWidth(FormatLabel(L.YMax, step)));
      left += w + 8;
    }
    if (!FLeftAxis->Title()->Caption().empty()) {
      C->Font()->Assign(FLeftAxis->Title()->Font());
      left += C->TextHeight(FLeftAxis->Title()->Caption()) + 4;
    }
  }

  int bottom = B.Bottom - 6;
  int right = B.Right - 10;
  if (FBottomAxis->Visible()) {
    C->Font()->Assign(FBottomAxis->LabelsFont());
    if (FBottomAxis->Labels()) {
      bottom -= C->TextHeight(u"0") + 6;
      double step = LabelStep(FBottomAxis.get(), L.XMax - L.XMin, 10);
      // Leaves half the width of the last bottom label, plus 4 pixels, on the right, so a label
      // centred on XMax still fits.
      right = std::min(right, B.Right - C->TextWidth(FormatLabel(L.XMax, step)) / 2 - 4);
    }
    if (!FBottomAxis->Title()->Caption().empty()) {
      C->Font()->Assign(FBottomAxis->Title()->Font());
      bottom -= C->TextHeight(FBottomAxis->Title()->Caption()) + 2;
    }
  }
  if (FLegend->Visible() && !FSeries.empty()) {
    C->Font()->Assign(FLeftAxis->LabelsFont());
    int w = 0;
    // The legend needs the widest series title, or the class name when the title is empty, plus 30
    // pixels for the gap, the colour swatch and the padding that DrawLegend uses.
    for (TChartSeries* s : FSeries) w = std::max(w, C->TextWidth(s->Title().empty() ? s->ClassName() : s->Title()));
    right -= w + 30;
  }
  L.Depth = 0;
  if (FView3D) {
    // Example: a plot of 300 × 200 at 15 percent gives min(300, 200) × 15 / 200 = 15 pixels of
    // depth, and never less than 2.
    L.Depth = std::max(2, std::min(right - left, bottom - top) * FChart3DPercent / 200);
    // The back wall is drawn shifted up and right by the depth, so taking the depth off the top
    // and the right keeps it inside the bounds.
    top += L.Depth;
    right -= L.Depth;
  }
  // Never less than 2 pixels each way, so the mappings keep a positive span.
  if (right - left < 2) right = left + 2;
  if (bottom - top < 2) bottom = top + 2;
  L.ChartRect = TRect(left, top, right, bottom);
}

TChartLayout TChart::CurrentLayout() const {
  if (!FLayoutValid) {
    // Before the first drawing: lay out for the control's size with a scratch canvas.
    TBitmap scratch(1, 1);
    // The cache fields are written through a const method. The 1 × 1 bitmap only supplies text
    // metrics.
    const_cast<TChart*>(this)->ComputeLayout(scratch.Canvas(), ClientRect(), FLayout);
    FLayoutValid = true;
  }
  TChartLayout L = FLayout;
  // Axis ranges are re-read on every call, so new data or a zoom shows in coordinate conversions
  // even before the next paint recomputes the margins.
  FBottomAxis->Range(L.XMin, L.XMax);
  FLeftAxis->Range(L.YMin, L.YMax);
  return L;
}

TRect TChart::ChartRect() const { return CurrentLayout().ChartRect; }

// Inside Draw, this is the canvas being drawn on. Outside it, drawing goes straight onto the
// window through the window canvas.
TCanvas* TChart::Canvas() { return FDrawCanvas ? FDrawCanvas : FWindowCanvas.get(); }

int TChart::CalcXPosValue(double Value) const { return CurrentLayout().XPos(Value); }
int TChart::CalcYPosValue(double Value) const { return CurrentLayout().YPos(Value); }
double TChart::XScreenToValue(int X) const { return CurrentLayout().XValue(X); }
double TChart::YScreenToValue(int Y) const { return CurrentLayout().YValue(Y); }

void TChart::ReleaseWindowCanvas() { FWindowCanvas->Release(); }

void TChart::WMPaint(TWMPaint& Message) {
  // Gives back any window DC first, so painting is the only thing drawing on the window image.
  ReleaseWindowCanvas();
  TCustomControl::WMPaint(Message);
}

void TChart::Dispatch(TMessage& Message) {
  // The message posted by TWindowCanvas::CreateHandle ends here and is not passed on to the base
  // class.
  if (Message.Msg == CM_RELEASECANVAS) {
    ReleaseWindowCanvas();
    return;
  }
  TCustomControl::Dispatch(Message);
}

void TChart::Paint() {
  ReleaseWindowCanvas();  // one painter per window image at a time
  Draw(TCustomControl::Canvas(), ClientRect());
}

void TChart::Draw(TCanvas* C, const TRect& R) {
  TChartLayout L;
  ComputeLayout(C, R, L);
  // A drawing into another rectangle than the window's leaves the window's layout as it was.
  TScopeGuard keepLayout([this, saved = FLayout, savedValid = FLayoutValid] {
    FLayout = saved;
    FLayoutValid = savedValid;
  });
  if (R == ClientRect()) keepLayout.Dismiss();
  FLayout = L;
  FLayoutValid = true;
  // Sets FDrawCanvas to C for the rest of Draw, so Canvas() hands the same canvas to series and to
  // OnAfterDraw.
  TValueScope canvas(FDrawCanvas, C);

  DrawBackground(C, L);
  DrawWalls(C, L);
  // Series inside the plot (and its 3-D depth), in the order they were added.
  HDC dc = C->Handle();
  int state = SaveDC(dc);
  // The clip covers the plot and its depth up and to the right, so series drawn at 3-D offsets
  // stay inside the walls.
  IntersectClipRect(dc, L.ChartRect.Left, L.ChartRect.Top - L.Depth, L.ChartRect.Right + L.Depth, L.ChartRect.Bottom);
  for (TChartSeries* s : FSeries)
    if (s->Active()) s->DrawValues(C, L);
  // Marks are drawn in a second pass, so no series is drawn over another series' marks.
  for (TChartSeries* s : FSeries)
    if (s->Active() && s->Marks()->Visible()) s->DrawMarks(C, L);
  RestoreDC(dc, state);
  C->Refresh();
  // Axes, title and legend come after the clip is removed, since they lie outside the plot.
  DrawAxis(C, L, FLeftAxis.get());
  DrawAxis(C, L, FBottomAxis.get());
  DrawAxis(C, L, FRightAxis.get());
  DrawTitle(C, L);
  DrawLegend(C, L);
  // Resets the pen and brush, so OnAfterDraw starts from plain solid drawing.
  C->Pen()->SetMode(pmCopy);
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  C->Brush()->SetStyle(bsSolid);
  if (OnAfterDraw) OnAfterDraw(this);
}

void TChart::DrawBackground(TCanvas* C, const TChartLayout& L) {
  const TRect& b = L.Bounds;
  // With the gradient off, or no height to fill, the whole bounds are filled with the control's
  // Color.
  if (!FGradient->Visible() || b.Height() <= 0) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color());
    C->FillRect(b);
    return;
  }
  // One column of the blend, stretched across: a single bitmap on every kind of canvas.
  TColor c0 = ColorToRGB(FGradient->StartColor()), c1 = ColorToRGB(FGradient->EndColor());
  int h = b.Height();
  // The strip is rebuilt only when the height or either colour changes. Repaints of the same size
  // reuse it.
  if (!FGradientStrip || FGradientStrip->Height() != h || FStripStart != c0 || FStripEnd != c1) {
    FGradientStrip = std::make_unique<TBitmap>(1, h);
    for (int y = 0; y < h; ++y) {
      auto mix = [&](int shift) {
        // After ColorToRGB, red is in the low byte, green in the next and blue above. The pixel
        // takes them in reverse order, red shifted to bit 16. Example: h = 101 and red going from
        // 0 to 255 give 0 + 255 × 50 / 100 = 127 at y = 50.
        int a = (c0 >> shift) & 0xFF, z = (c1 >> shift) & 0xFF;
        return h > 1 ? a + (z - a) * y / (h - 1) : a;
      };
      auto* px = static_cast<uint32_t*>(FGradientStrip->ScanLine(y));
      px[0] = 0xFF000000u | (uint32_t(mix(0)) << 16) | (uint32_t(mix(8)) << 8) | uint32_t(mix(16));
    }
    FStripStart = c0;
    FStripEnd = c1;
  }
  // Stretching one column across the width gives the horizontal bands of a vertical blend.
  C->StretchDraw(b, FGradientStrip.get());
}

double TChart::LabelStep(const TChartAxis* A, double Range, int MaxLabels) const {
  // A set increment always wins over the computed step.
  if (A->Increment() > 0) return A->Increment();
  double step = NiceStep(Range, MaxLabels);
  if (step >= 1) return step;
  // An axis whose points all stand on whole values (channels, sample numbers) steps by whole
  // units: a label between two points would name a value that does not exist.
  bool horiz = A->Horizontal();
  bool any = false;
  for (const TChartSeries* s : FSeries) {
    if (!s->Active()) continue;
    for (double v : horiz ? s->FX : s->FY) {
      // A single fractional value on this axis keeps the finer step.
      if (v != std::floor(v)) return step;
      any = true;
    }
  }
  // No values at all keeps the finer step too.
  return any ? 1 : step;
}

void TChart::DrawWalls(TCanvas* C, const TChartLayout& L) {
  const TRect& r = L.ChartRect;
  const int d = L.Depth;
  C->Pen()->SetMode(pmCopy);
  C->Pen()->SetWidth(1);
  // Grid lines at the labels, on the back wall.
  for (const TChartAxis* axis : {FLeftAxis.get(), FBottomAxis.get()}) {
    if (!axis->Visible() || !axis->Grid()->Visible()) continue;
    C->Pen()->Assign(axis->Grid());
    C->Brush()->SetStyle(bsClear);
    bool horiz = axis->Horizontal();
    double lo = horiz ? L.XMin : L.YMin, hi = horiz ? L.XMax : L.YMax;
    int length = horiz ? r.Width() : r.Height();
    // Grid density allows about one line per 60 pixels across and per 25 pixels up.
    double step = LabelStep(axis, hi - lo, std::max(1, length / (horiz ? 60 : 25)));
    // Starts at the first multiple of the step at or above lo. The tiny tolerances keep a quotient
    // or an end value that is a rounding hair off a whole step from skipping a line at either end.
    for (double v = std::ceil(lo / step - 1e-9) * step; v <= hi + step * 1e-9; v += step) {
      if (horiz) {
        // Shifted by the depth, so grid lines lie on the back wall rather than the front plane.
        int x = L.XPos(v) + d;
        C->MoveTo(x, r.Top - d);
        C->LineTo(x, r.Bottom - d);
      } else {
        int y = L.YPos(v) - d;
        C->MoveTo(r.Left + d, y);
        C->LineTo(r.Right + d, y);
      }
    }
  }
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetColor(clGray);
  C->Brush()->SetStyle(bsClear);
  if (d > 0) {
    // Back wall, left wall and floor edges.
    C->Rectangle(r.Left + d, r.Top - d, r.Right + d, r.Bottom - d);
    C->MoveTo(r.Left, r.Top);
    C->LineTo(r.Left + d, r.Top - d);
    C->MoveTo(r.Left, r.Bottom - 1);
    C->LineTo(r.Left + d, r.Bottom - 1 - d);
    C->MoveTo(r.Right - 1, r.Bottom - 1);
    C->LineTo(r.Right - 1 + d, r.Bottom - 1 - d);
  } else {
    C->Rectangle(r);
  }
}

void TChart::DrawAxis(TCanvas* C, const TChartLayout& L, const TChartAxis* A) {
  if (!A->Visible()) return;
  const TRect& r = L.ChartRect;
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetColor(clBlack);
  C->Pen()->SetWidth(1);
  C->Brush()->SetStyle(bsClear);
  // The right axis gets only its line: no ticks, labels or caption.
  if (A->FKind == axRight) {
    C->MoveTo(r.Right - 1, r.Top);
    C->LineTo(r.Right - 1, r.Bottom);
    return;
  }
  const bool horiz = A->Horizontal();
  if (horiz) {
    C->MoveTo(r.Left, r.Bottom - 1);
    C->LineTo(r.Right, r.Bottom - 1);
  } else {
    C->MoveTo(r.Left, r.Top);
    C->LineTo(r.Left, r.Bottom);
  }
  double lo = horiz ? L.XMin : L.YMin, hi = horiz ? L.XMax : L.YMax;
  C->Font()->Assign(A->LabelsFont());
  int th = C->TextHeight(u"0");
  int length = horiz ? r.Width() : r.Height();
  // Label spacing: across, the widest end label as a whole number plus 16 pixels; upward, the text
  // height plus 8. A plot 200 pixels high with text 13 pixels high allows 200 / 21 = 9 labels.
  int extent = horiz ? std::max(C->TextWidth(FormatLabel(lo, 1)), C->TextWidth(FormatLabel(hi, 1))) + 16 : th + 8;
  double step = LabelStep(A, hi - lo, std::max(1, length / std::max(1, extent)));
  // Horizontal ticks hang below the bottom line, and vertical ticks stick out to the left of the
  // axis.
  auto tick = [&](double v, int len) {
    if (horiz) {
      int x = L.XPos(v);
      C->MoveTo(x, r.Bottom - 1);
      C->LineTo(x, r.Bottom - 1 + len);
    } else {
      int y = L.YPos(v);
      C->MoveTo(r.Left - len, y);
      C->LineTo(r.Left, y);
    }
  };
  int labelRight = r.Left - 6;
  for (double v = std::ceil(lo / step - 1e-9) * step; v <= hi + step * 1e-9; v += step) {
    tick(v, 5);
    for (int m = 1; m <= A->MinorTickCount(); ++m) {
      // Minor ticks split each step into MinorTickCount + 1 parts. Those past hi are dropped.
      double mv = v + step * m / (A->MinorTickCount() + 1);
      if (mv <= hi + step * 1e-9) tick(mv, 3);
    }
    if (!A->Labels()) continue;
    String text = FormatLabel(v, step);
    int tw = C->TextWidth(text);
    // Bottom labels are centred under their tick, 5 pixels below the plot. Left labels end 6
    // pixels left of the axis, centred on the tick's height.
    if (horiz) C->TextOut(L.XPos(v) - tw / 2, r.Bottom + 5, text);
    else C->TextOut(labelRight - tw, L.YPos(v) - th / 2, text);
  }
  // Minor ticks below the first label.
  double first = std::ceil(lo / step - 1e-9) * step;
  for (int m = 1; m <= A->MinorTickCount(); ++m) {
    double mv = first - step * m / (A->MinorTickCount() + 1);
    if (mv >= lo - step * 1e-9) tick(mv, 3);
  }
  const String& caption = A->Title()->Caption();
  if (caption.empty()) return;
  C->Font()->Assign(A->Title()->Font());
  int cw = C->TextWidth(caption), ch = C->TextHeight(caption);
  if (horiz) {
    // The bottom caption goes below the labels when labels are shown, centred on the plot.
    C->TextOut((r.Left + r.Right) / 2 - cw / 2, r.Bottom + 6 + (A->Labels() ? th : 0), caption);
  } else {
    // Turned a quarter counter-clockwise, reading upwards, centred on the plot.
    C->Font()->SetOrientation(900);
    // With the text turned 900 tenths of a degree, the start point is its lower end, so half the
    // text width below the centre centres the caption. x matches the caption space that
    // ComputeLayout reserves on the left.
    C->TextOut(L.Bounds.Left + 4, (r.Top + r.Bottom) / 2 + cw / 2, caption);
    C->Font()->SetOrientation(0);
    (void)ch;
  }
}

void TChart::DrawTitle(TCanvas* C, const TChartLayout& L) {
  if (!FTitle->Visible()) return;
  C->Font()->Assign(FTitle->Font());
  C->Brush()->SetStyle(bsClear);
  // The first line sits at the same Top + 4 from which ComputeLayout measures the title's space.
  int y = L.Bounds.Top + 4;
  int lh = C->TextHeight(u"Wg");
  int cx = (L.Bounds.Left + L.Bounds.Right) / 2;
  for (int i = 0; i < FTitle->Text()->Count(); ++i) {
    String line = FTitle->Text()->Strings(i);
    C->TextOut(cx - C->TextWidth(line) / 2, y, line);
    y += lh;
  }
}

void TChart::DrawLegend(TCanvas* C, const TChartLayout& L) {
  if (!FLegend->Visible() || FSeries.empty()) return;
  C->Font()->Assign(FLeftAxis->LabelsFont());
  int lh = C->TextHeight(u"Wg") + 2;
  // The legend box starts 10 pixels right of the plot and its depth, inside the margin
  // ComputeLayout reserved.
  int x = L.ChartRect.Right + L.Depth + 10;
  int w = L.Bounds.Right - x - 4;
  int y = L.ChartRect.Top;
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetColor(clBlack);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(clWhite);
  // The box has one row per series, inactive ones included, each with a colour swatch and its
  // title, or its class name when the title is empty.
  C->Rectangle(x, y, x + w, y + lh * SeriesCount() + 4);
  for (TChartSeries* s : FSeries) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(s->SeriesColor());
    C->Rectangle(x + 4, y + 4, x + 16, y + lh);
    C->Brush()->SetStyle(bsClear);
    C->TextOut(x + 20, y + 3, s->Title().empty() ? s->ClassName() : s->Title());
    y += lh;
  }
}

// ---- zoom

void TChart::AxisSetByUser(TChartAxis* Axis) {
  if (!FZoomed) return;
  // A range set while zoomed is the one to come back to.
  AxisState& st = Axis == FBottomAxis.get() ? FSavedX : FSavedY;
  // Only the bottom and left axes take part in zoom. The right axis returns here before anything
  // is written.
  if (Axis != FBottomAxis.get() && Axis != FLeftAxis.get()) return;
  // Records what the user set, so UndoZoom returns to this range and not to the one from before
  // the zoom.
  st = AxisState{Axis->FAutomatic, Axis->FMinimum, Axis->FMaximum};
}

void TChart::SaveZoomState() {
  // Only the first zoom saves, so nested zooms keep the original ranges and one UndoZoom returns
  // to them.
  if (FZoomed) return;
  FSavedX = AxisState{FBottomAxis->FAutomatic, FBottomAxis->FMinimum, FBottomAxis->FMaximum};
  FSavedY = AxisState{FLeftAxis->FAutomatic, FLeftAxis->FMinimum, FLeftAxis->FMaximum};
}

void TChart::ApplyZoom(double x0, double x1, double y0, double y1) {
  SaveZoomState();
  // The fields are written directly, not through the setters, so AxisSetByUser does not record the
  // zoom range as the one to return to.
  FBottomAxis->FAutomatic = false;
  FBottomAxis->FMinimum = std::min(x0, x1);
  FBottomAxis->FMaximum = std::max(x0, x1);
  FLeftAxis->FAutomatic = false;
  FLeftAxis->FMinimum = std::min(y0, y1);
  FLeftAxis->FMaximum = std::max(y0, y1);
  FZoomed = true;
  Changed();
  if (OnZoom) OnZoom(this);
}

void TChart::ZoomPercent(double Percent) {
  // Percent 0 or below is ignored. 200 halves the span: X 0..10 has centre 5 and half-span 5 × 100
  // / 200 = 2.5, giving 2.5..7.5. Values below 100 zoom out.
  if (Percent <= 0) return;
  TChartLayout L = CurrentLayout();
  double xc = (L.XMin + L.XMax) / 2, xh = (L.XMax - L.XMin) / 2 * 100 / Percent;
  double yc = (L.YMin + L.YMax) / 2, yh = (L.YMax - L.YMin) / 2 * 100 / Percent;
  ApplyZoom(xc - xh, xc + xh, yc - yh, yc + yh);
}

void TChart::ZoomRect(const TRect& Rect) {
  TChartLayout L = CurrentLayout();
  // The rectangle's bottom is the lower value because screen y runs downward. ApplyZoom orders
  // each pair anyway.
  ApplyZoom(L.XValue(Rect.Left), L.XValue(Rect.Right), L.YValue(Rect.Bottom), L.YValue(Rect.Top));
}

void TChart::UndoZoom() {
  if (FZoomed) {
    FBottomAxis->FAutomatic = FSavedX.Automatic;
    FBottomAxis->FMinimum = FSavedX.Min;
    FBottomAxis->FMaximum = FSavedX.Max;
    FLeftAxis->FAutomatic = FSavedY.Automatic;
    FLeftAxis->FMinimum = FSavedY.Min;
    FLeftAxis->FMaximum = FSavedY.Max;
    FZoomed = false;
    Changed();
  }
  // OnUndoZoom fires even when nothing was zoomed.
  if (OnUndoZoom) OnUndoZoom(this);
}

// ---- mouse: point clicks and the zoom rectangle

void TChart::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // The topmost point under the mouse: series drawn last are hit first.
  for (auto it = FSeries.rbegin(); it != FSeries.rend(); ++it) {
    TChartSeries* s = *it;
    if (!s->Active()) continue;
    int index = s->Clicked(X, Y);
    if (index < 0) continue;
    if (s->OnClick) s->OnClick(s, index, Button, Shift, X, Y);
    break;
  }
  // A zoom drag starts only with the left button, with zooming allowed, inside the plot.
  if (Button == mbLeft && FAllowZoom && ChartRect().Contains(TPoint(X, Y))) {
    FDragging = true;
    FDragShown = false;
    FDragStart = FDragEnd = TPoint(X, Y);
  }
}

void TChart::DrawDragFrame() {
  TCanvas* c = FWindowCanvas.get();
  // With not-xor, drawing the same frame twice restores the pixels, so FDragShown tracks whether
  // the frame is on screen now. The +1 makes the frame include the end point, since Rectangle
  // leaves out its right and bottom edges.
  c->Pen()->SetMode(pmNotXor);
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetColor(clBlack);
  c->Pen()->SetWidth(1);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(std::min(FDragStart.X, FDragEnd.X), std::min(FDragStart.Y, FDragEnd.Y),
               std::max(FDragStart.X, FDragEnd.X) + 1, std::max(FDragStart.Y, FDragEnd.Y) + 1);
  c->Pen()->SetMode(pmCopy);
  FDragShown = !FDragShown;
}

void TChart::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  // The old frame is erased before moving. A new one is drawn only once the mouse is 3 or more
  // pixels from the start, so a plain click shows no frame.
  if (FDragShown) DrawDragFrame();
  FDragEnd = TPoint(X, Y);
  if (std::abs(X - FDragStart.X) >= 3 || std::abs(Y - FDragStart.Y) >= 3) DrawDragFrame();
}

void TChart::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FDragging && Button == mbLeft) {
    // Erases any frame still shown. A release less than 3 pixels from the start changes neither
    // zoom nor undo.
    if (FDragShown) DrawDragFrame();
    FDragging = false;
    int dx = X - FDragStart.X, dy = Y - FDragStart.Y;
    if (std::abs(dx) >= 3 || std::abs(dy) >= 3) {
      // Down and to the right zooms into the rectangle; any other direction undoes the zoom.
      if (dx > 0 && dy > 0) ZoomRect(TRect(FDragStart.X, FDragStart.Y, X, Y));
      else UndoZoom();
    }
  }
  // Runs after the zoom or undo has been applied.
  TCustomControl::MouseUp(Button, Shift, X, Y);
}
