// Series of the chart: points, colours, conversions, bars and areas.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/chart/Chart.h"

namespace {

// Keeps a chart series' points in three parallel arrays (x, y and per-point colour) and draws them
// as labelled bars or filled areas on a canvas, using a layout supplied by the owning chart to map
// values to pixels. The base series joins or leaves a chart's series list and notifies that chart
// after every edit. It also records whether x values are in ascending order, so drawing and
// hit-testing can limit their work to the points near the visible x range. Bar and area series
// build on that range and add drawing and click lookup.
TColor Shade(TColor c, int percent) {
  int32_t rgb = ColorToRGB(c);
  auto ch = [&](int shift) { return ((rgb >> shift) & 0xFF) * percent / 100; };
  return static_cast<TColor>(ch(0) | (ch(8) << 8) | (ch(16) << 16));
}

String ValueText(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return UTF8ToString(buf);
}

}  // namespace

void TSeriesMarks::SetVisible(bool Value) {
  FVisible = Value;
  FSeries->Repaint();
}

// ---- base

TChartSeries::TChartSeries(TComponent* AOwner) : TComponent(AOwner), FMarks(std::make_unique<TSeriesMarks>(this)) {}

// Leaving the chart here removes this pointer from the chart's list before the object goes away.
TChartSeries::~TChartSeries() { SetParentChart(nullptr); }

void TChartSeries::SetParentChart(TChart* Value) {
  // Returning early on the same chart keeps the pointer from being pushed into the list twice.
  if (FChart == Value) return;
  if (FChart) {
    auto& v = FChart->FSeries;
    // Removes every entry for this series, then tells the old chart so it redraws without it.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    FChart->Changed();
  }
  FChart = Value;
  if (FChart) {
    FChart->FSeries.push_back(this);
    FChart->Changed();
  }
}

void TChartSeries::Changed() {
  if (FChart) FChart->Changed();
}
void TChartSeries::Repaint() { Changed(); }

void TChartSeries::SetTitle(const String& Value) {
  FTitle = Value;
  Changed();
}
void TChartSeries::SetActive(bool Value) {
  FActive = Value;
  Changed();
}
void TChartSeries::SetSeriesColor(TColor Value) {
  FColor = Value;
  Changed();
}

// Throws EListError for any index outside 0..Count()-1; the accessors below call it before
// touching the arrays.
void TChartSeries::CheckIndex(int ValueIndex) const {
  if (ValueIndex < 0 || ValueIndex >= Count())
    throw EListError(u"List index out of bounds (" + UTF8ToString(std::to_string(ValueIndex)) + u")");
}

void TChartSeries::Clear() {
  FX.clear();
  FY.clear();
  FColors.clear();
  // An empty list counts as sorted.
  FSortedX = true;
  Changed();
}

int TChartSeries::AddXY(double X, double Y, const String&, TColor Color) {
  // Only a smaller x clears the sorted flag; an equal x keeps it, so duplicates such as 3, 3 still
  // allow binary search.
  if (!FX.empty() && X < FX.back()) FSortedX = false;
  FX.push_back(X);
  FY.push_back(Y);
  FColors.push_back(Color);
  Changed();
  return Count() - 1;
}

// The x value is the current count, so points added only this way get x 0, 1, 2 and stay sorted.
int TChartSeries::Add(double Y, const String& Label, TColor Color) { return AddXY(Count(), Y, Label, Color); }

void TChartSeries::Delete(int ValueIndex) {
  CheckIndex(ValueIndex);
  // The sorted flag is left as it is: removing an element never puts an ascending list out of
  // order.
  FX.erase(FX.begin() + ValueIndex);
  FY.erase(FY.begin() + ValueIndex);
  FColors.erase(FColors.begin() + ValueIndex);
  Changed();
}

double TChartSeries::XValue(int ValueIndex) const {
  CheckIndex(ValueIndex);
  return FX[size_t(ValueIndex)];
}
void TChartSeries::SetXValue(int ValueIndex, double Value) {
  CheckIndex(ValueIndex);
  FX[size_t(ValueIndex)] = Value;
  // Re-checks the whole array, because one edited value can either break the order or restore it.
  FSortedX = std::is_sorted(FX.begin(), FX.end());
  Changed();
}
double TChartSeries::YValue(int ValueIndex) const {
  CheckIndex(ValueIndex);
  return FY[size_t(ValueIndex)];
}
void TChartSeries::SetYValue(int ValueIndex, double Value) {
  CheckIndex(ValueIndex);
  FY[size_t(ValueIndex)] = Value;
  Changed();
}
TColor TChartSeries::ValueColor(int ValueIndex) const {
  CheckIndex(ValueIndex);
  TColor c = FColors[size_t(ValueIndex)];
  // clTeeColor stored for a point means it takes the series colour, so changing the series colour
  // recolours all such points.
  return c == clTeeColor ? FColor : c;
}
void TChartSeries::SetValueColor(int ValueIndex, TColor Value) {
  CheckIndex(ValueIndex);
  FColors[size_t(ValueIndex)] = Value;
  Changed();
}

int TChartSeries::CalcXPos(int ValueIndex) const { return CalcXPosValue(XValue(ValueIndex)); }
int TChartSeries::CalcYPos(int ValueIndex) const { return CalcYPosValue(YValue(ValueIndex)); }
// Without a chart these conversions answer 0 rather than failing.
int TChartSeries::CalcXPosValue(double Value) const { return FChart ? FChart->CalcXPosValue(Value) : 0; }
int TChartSeries::CalcYPosValue(double Value) const { return FChart ? FChart->CalcYPosValue(Value) : 0; }
double TChartSeries::XScreenToValue(int ScreenPos) const { return FChart ? FChart->XScreenToValue(ScreenPos) : 0; }
double TChartSeries::YScreenToValue(int ScreenPos) const { return FChart ? FChart->YScreenToValue(ScreenPos) : 0; }

// Yields the inclusive index range to draw. An unsorted or empty series gets the whole array, and
// for an empty one 0..-1 makes callers' loops run zero times.
void TChartSeries::VisibleRange(double lo, double hi, int& first, int& last) const {
  first = 0;
  last = Count() - 1;
  if (!FSortedX || FX.empty()) return;
  // Steps back one point before lo and ends one past hi, so segments that enter the plot from
  // outside are kept. With x 0..10, lo 2.5 and hi 7.5 the range is 2..8; the clamps below turn lo
  // 0 into first 0 and hi 10 into last 10.
  first = int(std::lower_bound(FX.begin(), FX.end(), lo) - FX.begin()) - 1;
  last = int(std::upper_bound(FX.begin(), FX.end(), hi) - FX.begin());
  first = std::max(first, 0);
  last = std::min(last, Count() - 1);
}

void TChartSeries::DrawMarks(TCanvas* C, const TChartLayout& L) {
  int first, last;
  VisibleRange(L.XMin, L.XMax, first, last);
  C->Font()->SetName(u"Arial");
  C->Font()->SetSize(8);
  C->Font()->SetColor(clBlack);
  C->Brush()->SetStyle(bsClear);
  for (int i = first; i <= last; ++i) {
    String t = ValueText(FY[size_t(i)]);
    TSize e = C->TextExtent(t);
    // Centres each label over its point, 4 pixels above it, and shifts it right and up by half the
    // 3D depth so it sits on the front face.
    C->TextOut(L.XPos(FX[size_t(i)]) - e.cx / 2 + L.Depth / 2, L.YPos(FY[size_t(i)]) - e.cy - 4 - L.Depth / 2, t);
  }
}

// ---- bars

TBarSeries::TBarSeries(TComponent* AOwner) : TChartSeries(AOwner), FBarPen(std::make_unique<TChartPen>()) {
  // Any change to the outline pen marks the series as changed, which redraws the chart.
  FBarPen->OnChange = [this](TObject*) { Changed(); };
}
TBarSeries::~TBarSeries() = default;

void TBarSeries::SetBarWidthPercent(int Value) {
  // Widths are kept between 1 and 100 percent of the point spacing.
  FBarWidthPercent = std::clamp(Value, 1, 100);
  Changed();
}
void TBarSeries::SetUseYOrigin(bool Value) {
  FUseYOrigin = Value;
  Changed();
}
void TBarSeries::SetYOrigin(double Value) {
  FYOrigin = Value;
  Changed();
}

TRect TBarSeries::BarRect(int i, const TChartLayout& L) const {
  // Bar width: a share of the pixel distance between the two closest neighbouring points.
  double step = 0;
  // Takes the smallest non-zero gap between neighbours in stored order. The absolute value makes
  // this work for unsorted x as well, and the scan is repeated for every bar.
  for (size_t k = 1; k < FX.size(); ++k) {
    double d = std::abs(FX[k] - FX[k - 1]);
    if (d > 0 && (step == 0 || d < step)) step = d;
  }
  // With one point, or only equal x values, a gap of one x unit is used.
  if (step == 0) step = 1;
  // With x gaps of 1, a plot 401 pixels wide and an x span of 10, this gives px 40, and 70 percent
  // of that is a 28-pixel bar centred on the point.
  double px = step * (L.ChartRect.Width() - 1) / (L.XMax - L.XMin);
  int w = std::max(1, int(std::lround(px * FBarWidthPercent / 100)));
  int x = L.XPos(FX[size_t(i)]);
  int left = x - w / 2;
  double v = FY[size_t(i)];
  int top, bottom;
  if (FUseYOrigin) {
    int y = L.YPos(v), o = L.YPos(FYOrigin);
    top = std::min(y, o);
    // The bar runs between the value and the origin in either direction. The extra 1 keeps the
    // lower of the two rows inside the rectangle.
    bottom = std::max(y, o) + 1;
    // A value equal to the origin has no height and gets an empty rectangle, which callers skip.
    if (v == FYOrigin) return TRect();
  } else {
    // From the floor of the plot up to the value; nothing at or below the axis minimum.
    if (v <= L.YMin) return TRect();
    top = L.YPos(v);
    bottom = L.ChartRect.Bottom;
  }
  return TRect(left, top, left + w, bottom);
}

void TBarSeries::DrawValues(TCanvas* C, const TChartLayout& L) {
  int first, last;
  VisibleRange(L.XMin, L.XMax, first, last);
  // With the pen visible, Rectangle draws the outline as well as the fill; otherwise FillRect
  // fills the same area without an outline.
  const bool pen = FBarPen->Visible();
  C->Brush()->SetStyle(bsSolid);
  if (pen) {
    C->Pen()->Assign(FBarPen.get());
  } else {
    C->Pen()->SetStyle(psClear);
  }
  for (int i = first; i <= last; ++i) {
    TRect r = BarRect(i, L);
    if (r.IsEmpty()) continue;
    TColor color = ValueColor(i);
    C->Brush()->SetColor(color);
    if (pen) C->Rectangle(r);
    else C->FillRect(r);
    // The top and right faces of a box, in darker shades, no deeper than the bar is wide.
    const int d = std::min(L.Depth / 2, r.Width());
    if (d > 0) {
      // Both faces run up and to the right by d pixels from the front face's top edge and right
      // edge.
      TPoint top[4] = {{r.Left, r.Top}, {r.Left + d, r.Top - d}, {r.Right + d, r.Top - d}, {r.Right, r.Top}};
      TPoint side[4] = {{r.Right, r.Top}, {r.Right + d, r.Top - d}, {r.Right + d, r.Bottom - d}, {r.Right, r.Bottom}};
      // Shade scales each channel, so a channel of 255 becomes 229 on the top face and 178 on the
      // side face.
      C->Brush()->SetColor(Shade(color, 90));
      C->Polygon(top, 4);
      C->Brush()->SetColor(Shade(color, 70));
      C->Polygon(side, 4);
    }
  }
}

int TBarSeries::Clicked(int X, int Y) const {
  if (!FChart) return -1;
  TChartLayout L = FChart->CurrentLayout();
  if (!L.ChartRect.Contains(TPoint(X, Y))) return -1;
  int first, last;
  VisibleRange(L.XMin, L.XMax, first, last);
  // Searching from the last bar down means that, where bars overlap, the one drawn on top is the
  // one reported.
  for (int i = last; i >= first; --i) {
    TRect r = BarRect(i, L);
    // Counts one pixel above the bar as part of it.
    if (!r.IsEmpty() && X >= r.Left && X < r.Right && Y >= r.Top - 1 && Y < r.Bottom) return i;
  }
  return -1;
}

// ---- areas

TSeriesPointer::TSeriesPointer(TChartSeries* ASeries)
    : FSeries(ASeries), FBrush(std::make_unique<TBrush>()), FPen(std::make_unique<TChartPen>()) {
  // The marker outline is off until it is turned on.
  FPen->SetVisible(false);
  FBrush->OnChange = [this](TObject*) { FSeries->Repaint(); };
  FPen->OnChange = [this](TObject*) { FSeries->Repaint(); };
}
TSeriesPointer::~TSeriesPointer() = default;

void TSeriesPointer::SetVisible(bool Value) {
  FVisible = Value;
  FSeries->Repaint();
}
void TSeriesPointer::SetStyle(TSeriesPointerStyle Value) {
  FStyle = Value;
  FSeries->Repaint();
}
void TSeriesPointer::SetHorizSize(int Value) {
  // Marker sizes are kept at one pixel or more.
  FHorizSize = std::max(1, Value);
  FSeries->Repaint();
}
void TSeriesPointer::SetVertSize(int Value) {
  FVertSize = std::max(1, Value);
  FSeries->Repaint();
}

TAreaSeries::TAreaSeries(TComponent* AOwner)
    : TChartSeries(AOwner),
      FPointer(std::make_unique<TSeriesPointer>(this)),
      FAreaLinesPen(std::make_unique<TChartPen>()) {
  // Markers and the vertical lines below each point are off by default; the area fill alone is
  // drawn.
  FPointer->SetVisible(false);
  FAreaLinesPen->SetVisible(false);
  FMarks->SetVisible(false);  // thousands of points: value labels only on request
  FAreaLinesPen->OnChange = [this](TObject*) { Repaint(); };
}
TAreaSeries::~TAreaSeries() = default;

void TAreaSeries::DrawValues(TCanvas* C, const TChartLayout& L) {
  int first, last;
  VisibleRange(L.XMin, L.XMax, first, last);
  // Nothing is drawn when the visible range is empty.
  if (last < first) return;
  const int n = last - first + 1;
  const int floor = L.ChartRect.Bottom;
  std::vector<TPoint> pts(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    pts[size_t(i)] = TPoint(L.XPos(FX[size_t(first + i)]), L.YPos(FY[size_t(first + i)]));

  // The area: one polygon per run of stretches of the same colour.
  C->Pen()->SetStyle(psClear);
  C->Brush()->SetStyle(bsSolid);
  std::vector<TPoint> poly;
  // Segment a-1..a takes the colour of point a. With point colours R, R, B, B for points 1 to 4,
  // points 0..2 form one red polygon and points 2..4 one blue one, closed down to the floor. A
  // single point draws no area.
  for (int a = 1; a < n;) {
    TColor color = ValueColor(first + a);
    int b = a;
    while (b + 1 < n && ValueColor(first + b + 1) == color) ++b;
    poly.assign(pts.begin() + (a - 1), pts.begin() + b + 1);
    poly.emplace_back(pts[size_t(b)].X, floor);
    poly.emplace_back(pts[size_t(a - 1)].X, floor);
    C->Brush()->SetColor(color);
    C->Polygon(poly);
    a = b + 1;
  }

  if (FAreaLinesPen->Visible()) {
    C->Pen()->Assign(FAreaLinesPen.get());
    int lastX = INT32_MIN;
    for (const TPoint& p : pts) {
      // Only a repeat of the previous point's column is skipped; a column reached again later is
      // drawn again.
      if (p.X == lastX) continue;  // one line per pixel column is all that shows
      lastX = p.X;
      C->MoveTo(p.X, p.Y);
      C->LineTo(p.X, floor);
    }
  }

  if (FPointer->Visible()) {
    const int hs = FPointer->HorizSize(), vs = FPointer->VertSize();
    const bool pen = FPointer->Pen()->Visible();
    if (pen) C->Pen()->Assign(FPointer->Pen());
    else C->Pen()->SetStyle(psClear);
    C->Brush()->Assign(FPointer->Brush());
    TPoint prev(INT32_MIN, INT32_MIN);
    for (const TPoint& p : pts) {
      // Only consecutive repeats are skipped.
      if (p == prev) continue;  // the same marker at the same place draws the same pixels
      prev = p;
      int l = p.X - hs / 2, t = p.Y - vs / 2;
      // Without an outline GDI leaves out the last row and column; the box grows to keep the size.
      int grow = pen ? 0 : 1;
      if (FPointer->Style() == psCircle) C->Ellipse(l, t, l + hs + grow, t + vs + grow);
      else if (pen) C->Rectangle(l, t, l + hs, t + vs);
      else C->FillRect(TRect(l, t, l + hs, t + vs));
    }
  }
}

int TAreaSeries::Clicked(int X, int Y) const {
  if (!FChart || FX.empty()) return -1;
  TChartLayout L = FChart->CurrentLayout();
  if (!L.ChartRect.Contains(TPoint(X, Y))) return -1;
  int first, last;
  VisibleRange(L.XMin, L.XMax, first, last);
  // The point nearest in x, hit on its marker or anywhere in the area below it.
  int best = -1, bestDist = 0;
  for (int i = first; i <= last; ++i) {
    // Distance is measured in pixels along x only, and ties keep the earlier index.
    int d = std::abs(L.XPos(FX[size_t(i)]) - X);
    if (best < 0 || d < bestDist) {
      best = i;
      bestDist = d;
    }
  }
  if (best < 0) return -1;
  // A hit may lie up to this many pixels above the edge or marker, and never fewer than 3.
  const int tolY = std::max(3, FPointer->VertSize());
  // Inside the filled area: below the edge that joins the two points either side of X, the
  // nearer of them answers.
  for (int i = first + 1; i <= last; ++i) {
    const int x0 = L.XPos(FX[size_t(i - 1)]), x1 = L.XPos(FX[size_t(i)]);
    if (X < std::min(x0, x1) || X > std::max(x0, x1)) continue;
    const int y0 = L.YPos(FY[size_t(i - 1)]), y1 = L.YPos(FY[size_t(i)]);
    // Interpolates the edge height at X. For (100,200) to (140,160) at X 110 this gives 190, so
    // with a tolerance of 3 any Y of 187 or more is a hit, and it goes to point i-1 because it is
    // 10 pixels away against 30.
    const double top = x1 == x0 ? std::min(y0, y1) : y0 + double(y1 - y0) * (X - x0) / (x1 - x0);
    if (Y >= top - tolY) return std::abs(X - x0) <= std::abs(X - x1) ? i - 1 : i;
    // Only the first segment whose span holds X is tested. A click above it falls through to the
    // marker test.
    break;
  }
  int tol = std::max(3, FPointer->HorizSize());
  if (bestDist > tol) return -1;
  // Screen y grows downward, so this accepts a click at the nearest point, below it, or at most
  // tolY pixels above it.
  return Y >= L.YPos(FY[size_t(best)]) - tolY ? best : -1;
}
