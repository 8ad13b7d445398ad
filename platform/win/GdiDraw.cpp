// GDI drawing: lines, shapes, fills, pixels, flood fill and blits with raster operations.
// Shapes follow GDI's pixel rules: the right and bottom edges are exclusive, the outline lies
// inside the rectangle and LineTo leaves its end pixel.
#include <QPaintEngine>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/win/Gdi_p.h"

namespace gdi {

// Orders each pair of edges and builds a rectangle of width r - l and height b - t, so the right
// and bottom edges are excluded: (10, 5, 4, 8) swaps to l 4, r 10 and gives QRect(4, 5, 6, 3),
// which covers x 4..9 and y 5..7.
QRect EdgeRect(int l, int t, int r, int b) {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  return QRect(l, t, r - l, b - t);
}

// True only when the painter has an engine that supports the RasterOp composition modes; callers
// then either fall back to SourceOver or report failure.
static bool HasRasterOps(QPainter* p) {
  return p->paintEngine() && p->paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
}

// Sets the painter's composition mode for a ROP2 code and may rewrite color for the codes that
// pick a fixed or inverted colour; R2_NOTCOPYPEN turns (200, 10, 0) into (55, 245, 255). Returns
// false only for R2_NOP, which means draw nothing, and in that case the mode is left untouched.
// R2_COPYPEN and any unknown code draw with SourceOver.
bool ApplyRop2(HDC dc, int rop2, QColor& color) {
  QPainter* p = dc->painter.get();
  using M = QPainter::CompositionMode;
  M mode = QPainter::CompositionMode_SourceOver;
  switch (rop2) {
    case R2_NOP: return false;
    case R2_BLACK: color = Qt::black; break;
    case R2_WHITE: color = Qt::white; break;
    case R2_NOTCOPYPEN: color = QColor(255 - color.red(), 255 - color.green(), 255 - color.blue()); break;
    case R2_XORPEN: mode = QPainter::RasterOp_SourceXorDestination; break;
    case R2_NOTXORPEN: mode = QPainter::RasterOp_NotSourceXorDestination; break;
    case R2_NOT: mode = QPainter::RasterOp_NotDestination; break;
    case R2_MASKPEN: mode = QPainter::RasterOp_SourceAndDestination; break;
    case R2_MERGEPEN: mode = QPainter::RasterOp_SourceOrDestination; break;
    case R2_NOTMERGEPEN: mode = QPainter::RasterOp_NotSourceAndNotDestination; break;
    case R2_MASKNOTPEN: mode = QPainter::RasterOp_NotSourceAndDestination; break;
    case R2_MASKPENNOT: mode = QPainter::RasterOp_SourceAndNotDestination; break;
    case R2_NOTMASKPEN: mode = QPainter::RasterOp_NotSourceOrNotDestination; break;
    case R2_MERGENOTPEN: mode = QPainter::RasterOp_NotSourceOrDestination; break;
    case R2_MERGEPENNOT: mode = QPainter::RasterOp_SourceOrNotDestination; break;
    default: break;
  }
  // Without raster op support, XOR, AND and the other combining modes become a plain SourceOver
  // draw in the pen colour.
  if (mode != QPainter::CompositionMode_SourceOver && !HasRasterOps(p)) mode = QPainter::CompositionMode_SourceOver;
  p->setCompositionMode(mode);
  return true;
}

// Dash and gap lengths for a one-pixel cosmetic pen, or null for any other style. The lists are
// static, so PenStyleOfDashes can compare a painter's pattern with them by value.
static const QList<qreal>* DashPattern(int style) {
  static const QList<qreal> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH: return &dash;
    case PS_DOT: return &dot;
    case PS_DASHDOT: return &dashDot;
    case PS_DASHDOTDOT: return &dashDotDot;
    default: return nullptr;
  }
}

// Declared for the metafile recorder, which meets these dashes as a painter's custom pattern.
int PenStyleOfDashes(const QList<qreal>& Pattern) {
  // Each of the four styles has a pattern, so the dereference always finds a list. Any other
  // pattern, including an empty one, maps to PS_SOLID.
  for (int style : {PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT})
    if (*DashPattern(style) == Pattern) return style;
  return PS_SOLID;
}

// Builds a QPen from the DC's selected pen and returns false only for PS_NULL. The colour is the
// DC pen colour when the pen's dcBrush flag is set. The width is clamped to at least 1 and handed
// back for Rectangle's bands. Width 1 becomes a cosmetic zero-width pen, the only kind that
// carries dashes. Wider pens are drawn solid with round caps and joins, so a PS_DASH pen of width
// 3 gives a solid line.
bool MakePen(HDC dc, QPen& out, QColor& color, int& width) {
  HGDIOBJ pen = dc->state.pen;
  int style = pen->penStyle & PS_STYLE_MASK;
  if (style == PS_NULL) return false;
  color = ToQColor(static_cast<TColor>(pen->dcBrush ? dc->state.dcPenColor : pen->penColor));
  width = std::max(pen->penWidth, 1);
  const QList<qreal>* dashes = width == 1 ? DashPattern(style) : nullptr;
  if (width == 1) {
    out = QPen(color, 0);
    out.setCapStyle(Qt::FlatCap);  // cosmetic flat-capped lines leave the end pixel, as GDI does
  } else {
    out = QPen(color, width);
    out.setCapStyle(Qt::RoundCap);
    out.setJoinStyle(Qt::RoundJoin);
  }
  if (dashes) out.setDashPattern(*dashes);
  return true;
}

static Qt::BrushStyle HatchStyle(int hatch) {
  switch (hatch) {
    case HS_HORIZONTAL: return Qt::HorPattern;
    case HS_VERTICAL: return Qt::VerPattern;
    case HS_FDIAGONAL: return Qt::FDiagPattern;
    case HS_BDIAGONAL: return Qt::BDiagPattern;
    case HS_CROSS: return Qt::CrossPattern;
    default: return Qt::DiagCrossPattern;
  }
}

bool MakeBrush(HDC dc, HBRUSH brush, QBrush& out) {
  uintptr_t raw = reinterpret_cast<uintptr_t>(brush);
  QPainter* p = dc->painter.get();
  // Handle values 1 to 64 are system colour indices plus one, not objects, so they are checked
  // before any dereference: handle 6 gives GetSysColor(5).
  if (raw >= 1 && raw <= 64) {  // (HBRUSH)(COLOR_xxx + 1)
    out = QBrush(ToQColor(static_cast<TColor>(GetSysColor(static_cast<int>(raw - 1)))));
    return true;
  }
  if (!brush || brush->kind != HGDIOBJ__::Brush) return false;
  // Only what changed: each setting makes the painter work out its brush again.
  const QColor background = ToQColor(static_cast<TColor>(dc->state.bkColor));
  // The DC's background colour and mode are copied to the painter first, because Qt paints the
  // gaps of hatched brushes with the background in opaque mode.
  if (p->background() != QBrush(background)) p->setBackground(background);
  const Qt::BGMode mode = dc->state.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode;
  if (p->backgroundMode() != mode) p->setBackgroundMode(mode);
  // The brush origin is moved from the DC's coordinates into the painter's by subtracting
  // Offset(): brushOrg (8, 8) with an offset of (3, 0) gives (5, 8).
  const QPoint origin = QPoint(dc->state.brushOrg.X, dc->state.brushOrg.Y) - dc->Offset();
  if (p->brushOrigin() != origin) p->setBrushOrigin(origin);
  switch (brush->brushStyle) {
    // BS_NULL draws nothing, but the background and origin changes above have already reached the
    // painter.
    case BS_NULL: return false;
    case BS_HATCHED:
      out = QBrush(ToQColor(static_cast<TColor>(brush->brushColor)), HatchStyle(brush->hatch));
      return true;
    case BS_PATTERN: {
      QImage pat = brush->pattern;
      // Any pixel with a nonzero RGB value becomes the background colour and black pixels become
      // the text colour. The work is done on a deep copy, so brush->pattern keeps its own pixels.
      if (brush->monochrome) {  // monochrome patterns take the DC's text and background colours
        pat = pat.copy();
        QRgb fg = ToQColor(static_cast<TColor>(dc->state.textColor)).rgb();
        QRgb bg = ToQColor(static_cast<TColor>(dc->state.bkColor)).rgb();
        for (int y = 0; y < pat.height(); ++y)
          for (int x = 0; x < pat.width(); ++x) pat.setPixel(x, y, (pat.pixel(x, y) & 0xFFFFFF) ? bg : fg);
      }
      out = QBrush(pat);
      return true;
    }
    default:
      // Solid brushes, and any style not listed above, give one colour: the DC brush colour when
      // the brush's dcBrush flag is set, otherwise the brush's own colour.
      out = QBrush(ToQColor(static_cast<TColor>(brush->dcBrush ? dc->state.dcBrushColor : brush->brushColor)));
      return true;
  }
}

}  // namespace gdi

using namespace gdi;

namespace {

// Fills r with the DC's brush under the DC's ROP2.
void FillWithBrushRop(HDC dc, const QRect& r) {
  // Only a solid brush has its colour rewritten by the ROP2. Hatched and pattern brushes keep
  // their colours but are still drawn under the composition mode that ApplyRop2 sets.
  if (r.isEmpty()) return;
  QBrush b;
  if (!MakeBrush(dc, dc->state.brush, b)) return;
  QColor c = b.color();
  if (!ApplyRop2(dc, dc->state.rop2, c)) return;
  if (b.style() == Qt::SolidPattern) b.setColor(c);
  dc->painter->fillRect(r, b);
}

// Prepares the painter's pen (and brush when fill is set) for a shape under the ROP2.
// Returns false when nothing at all is to be drawn.
bool PrepareShape(HDC dc, bool fill, bool& hasPen, int& width) {
  // Order matters here. Pen and brush are built first, and the call stops when neither exists. A
  // throwaway probe colour then detects R2_NOP before the painter is touched. After that, each
  // colour goes through ApplyRop2 on its own, because the code may replace the colour. hasPen
  // tells callers whether there is an outline, which Ellipse needs for its direct-fill path.
  QPainter* p = dc->painter.get();
  QPen pen;
  QColor pc;
  hasPen = MakePen(dc, pen, pc, width);
  QBrush brush;
  bool hasBrush = fill && MakeBrush(dc, dc->state.brush, brush);
  if (!hasPen && !hasBrush) return false;
  QColor probe = Qt::black;
  if (!ApplyRop2(dc, dc->state.rop2, probe)) return false;
  // The painter's pen and brush are set only when they change: a shape drawn many times over
  // (chart markers, areas) keeps them.
  if (hasPen) {
    QColor c = pc;
    ApplyRop2(dc, dc->state.rop2, c);
    pen.setColor(c);
    if (p->pen() != pen) p->setPen(pen);
  } else if (p->pen().style() != Qt::NoPen) {
    p->setPen(Qt::NoPen);
  }
  if (hasBrush) {
    QColor c = brush.color();
    ApplyRop2(dc, dc->state.rop2, c);
    if (brush.style() == Qt::SolidPattern) brush.setColor(c);
    if (p->brush() != brush) p->setBrush(brush);
  } else if (p->brush().style() != Qt::NoBrush) {
    p->setBrush(Qt::NoBrush);
  }
  return true;
}

// The rectangle to give Qt for curved shapes, so that they never pass the exclusive right and
// bottom edges (Qt's ellipse may end one pixel short of GDI's there).
QRectF ShapeRect(int l, int t, int r, int b, bool) {
  // Returns the edge rectangle less one pixel on each axis: edges (0, 0, 10, 6) give QRectF(0, 0,
  // 9, 5). When l equals r the width is -1, which callers treat as nothing to draw.
  QRect q = EdgeRect(l, t, r, b);
  return QRectF(q.left(), q.top(), q.width() - 1, q.height() - 1);
}

// Gives the direction, in degrees, of a point as seen from the rectangle's centre. It counts
// counterclockwise from +x, with y negated because device y grows downward: centre (5, 5) and
// point (5, 0) give atan2(5, 0) = 90.
double AngleOf(const QRectF& r, int x, int y) {
  QPointF c = r.center();
  double a = std::atan2(-(y - c.y()), x - c.x()) * 180.0 / M_PI;
  return a;
}

enum TArcKind { akArc, akPie, akChord };

// Only Pie and Chord get a brush. The span is forced into (0, 360], so equal start and end angles
// give a full ellipse, and Qt takes its angles in sixteenths of a degree. With a1 = 90 and a2 = 0,
// the span -90 becomes 270, so start is 1440 and len is 4320. Returns 0 only when the DC has no
// painter.
BOOL ArcShape(HDC dc, TArcKind kind, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  if (!DCPainter(dc)) return 0;
  bool hasPen;
  int width;
  if (!PrepareShape(dc, kind != akArc, hasPen, width)) return 1;
  QRectF rect = ShapeRect(l, t, r, b, hasPen);
  if (rect.width() < 0 || rect.height() < 0) return 1;
  double a1 = AngleOf(rect, xs, ys);
  double a2 = AngleOf(rect, xe, ye);
  double span = a2 - a1;
  while (span <= 0) span += 360;
  int start = static_cast<int>(std::lround(a1 * 16));
  int len = static_cast<int>(std::lround(span * 16));
  QPainter* p = dc->painter.get();
  switch (kind) {
    case akArc: p->drawArc(rect, start, len); break;
    case akPie: p->drawPie(rect, start, len); break;
    case akChord: p->drawChord(rect, start, len); break;
  }
  return 1;
}

// The pixel runs Qt fills for an outline-free ellipse of one size, relative to its rectangle.
// Without antialiasing they are the same at every whole-pixel position, so small ellipses
// drawn by the thousand (chart markers) are filled from them instead of being rasterized
// again. Qt takes another path, with other pixels, in opaque background mode: that is part of
// the key.
struct TSpan {
  // One run of filled pixels. y is the row and x the first column, both relative to the ellipse
  // rectangle's top-left, so either may be negative. length counts pixels.
  int y, x, length;
};
// A cache entry keyed by width, height and background mode.
struct TEllipseSpans {
  int w, h;
  Qt::BGMode mode;
  std::vector<TSpan> spans;
};

// The thread-local cache holds at most 16 entries and is searched linearly. When it is full, the
// oldest inserted entry is erased, and a hit does not reorder entries. The returned reference
// lasts only until the next miss on this thread, since the erase and push_back may move the
// entries. FillSmallEllipse finishes its loop over the reference before any further call.
const std::vector<TSpan>& EllipseSpans(int w, int h, Qt::BGMode mode) {
  thread_local std::vector<TEllipseSpans> cache;
  for (const TEllipseSpans& e : cache)
    if (e.w == w && e.h == h && e.mode == mode) return e.spans;
  if (cache.size() >= 16) cache.erase(cache.begin());
  // Drawn with a margin, as the painter draws it on any device.
  constexpr int margin = 4;
  // The canvas is the ellipse plus a margin of 4 on every side, plus one more pixel so pixels on
  // the far edges stay inside. For w 5 and h 3 it is 14 by 12, with the ellipse at (4, 4, 5, 3).
  QImage shape(w + 2 * margin + 1, h + 2 * margin + 1, QImage::Format_RGB32);
  shape.fill(Qt::black);
  {
    QPainter q(&shape);
    q.setRenderHint(QPainter::Antialiasing, false);
    q.setBackgroundMode(mode);
    q.setPen(Qt::NoPen);
    q.setBrush(Qt::white);
    q.drawEllipse(QRectF(margin, margin, w, h));
  }
  TEllipseSpans made{w, h, mode, {}};
  // Each maximal run of non-black pixels in a row becomes a span shifted back by the margin. A run
  // from x 4 to 8 on row 5 is stored as {1, 0, 5}.
  for (int y = 0; y < shape.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(shape.constScanLine(y));
    for (int x = 0; x < shape.width();) {
      if ((line[x] & 0xFFFFFF) == 0) {
        ++x;
        continue;
      }
      int end = x;
      while (end < shape.width() && (line[end] & 0xFFFFFF) != 0) ++end;
      made.spans.push_back({y - margin, x - margin, end - x});
      x = end;
    }
  }
  cache.push_back(std::move(made));
  return cache.back().spans;
}

// The 32-bit image the DC's painter draws on, when a shape may be put straight into its pixels,
// with the whole-pixel shift from logical coordinates to them. Null when the painter has to
// draw: another device, a raster operation, translucency, a turned or fractionally moved
// painter, or a clip the DC does not know.
QImage* PlainImage(HDC dc, QPoint& shift) {
  QImage* image = dc->image;
  QPainter* p = dc->painter.get();
  // Direct writes assume one image pixel per logical pixel and four bytes per pixel, so other
  // ratios or formats go to the painter.
  if (image == nullptr || image->devicePixelRatio() != 1.0) return nullptr;
  const QImage::Format format = image->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    return nullptr;
  // The direct writes use only the DC's clip list. If the painter's clipping state differs from
  // the DC's, the painter must draw.
  if (p->opacity() != 1.0 || p->compositionMode() != QPainter::CompositionMode_SourceOver ||
      p->hasClipping() != dc->state.hasClip)
    return nullptr;
  const QTransform& t = p->worldTransform();
  // Only whole-pixel translations pass: (3, -2) gives a shift of (3, -2), while (2.5, 0), scaling
  // or rotation fall back to the painter.
  if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
    return nullptr;
  shift = QPoint(static_cast<int>(t.dx()), static_cast<int>(t.dy()));
  return image;
}

// The DC's clip rectangles in the image's pixels (the image's own rectangle when it has none),
// valid until the next call on this thread.
const std::vector<QRect>& PixelClip(HDC dc, const QImage& image) {
  // This is a reused thread-local buffer, cleared on each call, so a later call overwrites an
  // earlier result. Each clip rectangle is moved by -pixelOrigin and cut to the image. This keeps
  // every direct write inside the image; a rectangle that is cut to empty matches no row.
  thread_local std::vector<QRect> rects;
  rects.clear();
  if (!dc->state.hasClip) rects.push_back(image.rect());
  else
    for (const QRect& c : dc->state.clip) rects.push_back(c.translated(-dc->pixelOrigin) & image.rect());
  return rects;
}

// Fills an outline-free ellipse on a rectangle of whole pixels (as Ellipse gives the painter)
// straight into the image, pixel for pixel as the painter would. False when the painter has to
// draw it: see PlainImage, a brush that is not one opaque colour, or a large ellipse.
bool FillSmallEllipse(HDC dc, const QRect& r) {
  // Ellipses wider or taller than 32 pixels are left to the painter. The brush tested is the
  // painter's current one, which PrepareShape has just set.
  constexpr int largest = 32;
  QPainter* p = dc->painter.get();
  const QBrush& brush = p->brush();
  if (r.width() > largest || r.height() > largest || brush.style() != Qt::SolidPattern ||
      brush.color().alpha() != 255)
    return false;
  QPoint shift;
  QImage* image = PlainImage(dc, shift);
  if (image == nullptr) return false;
  // Spans are relative to the rectangle, so the shift is added once. r at (10, 20) with shift (3,
  // -2) puts at (13, 18), and span {1, 0, 5} fills x 14..18 on row 18.
  const QPoint at = r.topLeft() + shift;
  const QRgb color = brush.color().rgba();
  const std::vector<QRect>& clip = PixelClip(dc, *image);
  uchar* bits = image->bits();
  const qsizetype stride = image->bytesPerLine();
  for (const TSpan& s : EllipseSpans(r.width(), r.height(), p->backgroundMode())) {
    const int y = at.y() + s.y, x0 = at.x() + s.x, x1 = x0 + s.length;
    for (const QRect& c : clip) {
      // Clip rectangles have inclusive edges, so the column range is clamped to [left, right + 1)
      // and the row must lie in top..bottom.
      if (y < c.top() || y > c.bottom()) continue;
      auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
      for (int x = std::max(x0, c.left()), to = std::min(x1, c.right() + 1); x < to; ++x) line[x] = color;
    }
  }
  return true;
}

// Draws a thin line running right or down, inside the clip, straight into the image as Qt's
// cosmetic pen does: the end pixel left out, the dashes counted from the start, the gaps in
// the background colour in opaque mode. False when the painter has to draw it: see
// PlainImage, a wide or translucent pen, a line running another way.
bool DrawThinLine(HDC dc, QPoint from, QPoint to) {
  QPainter* p = dc->painter.get();
  const QPen& pen = p->pen();
  if (pen.widthF() != 0 || pen.brush().style() != Qt::SolidPattern || pen.color().alpha() != 255) return false;
  // Only a solid pen, or a custom dash pattern with no offset, is drawn directly.
  if (pen.style() != Qt::SolidLine && (pen.style() != Qt::CustomDashLine || pen.dashOffset() != 0)) return false;
  // Only a line running rightward on one row or downward in one column, with positive length,
  // passes. Zero-length and other lines go to the painter.
  if (!((from.y() == to.y() && to.x() > from.x()) || (from.x() == to.x() && to.y() > from.y()))) return false;
  std::vector<int> dashes;
  int period = 0;
  if (pen.style() == Qt::CustomDashLine)
    for (qreal d : pen.dashPattern()) {
      // Dash entries must be positive whole pixels, and there must be an even number of them, so
      // entries alternate dash and gap.
      if (d != std::floor(d) || d <= 0) return false;
      dashes.push_back(static_cast<int>(d));
      period += dashes.back();
    }
  if (pen.style() == Qt::CustomDashLine && (dashes.empty() || dashes.size() % 2 != 0)) return false;
  const bool gaps = period > 0 && p->backgroundMode() == Qt::OpaqueMode;
  // Gaps are painted only in opaque mode, and then only with an opaque solid background.
  if (gaps && (p->background().style() != Qt::SolidPattern || p->background().color().alpha() != 255)) return false;
  QPoint shift;
  QImage* image = PlainImage(dc, shift);
  if (image == nullptr) return false;
  from += shift;
  to += shift;
  // The rectangle of pixels excludes the end point: from (2, 5) to (7, 5) covers x 2..6, which is
  // 5 pixels. A vertical line loses its end row the same way.
  const QRect pixels = QRect(from, to).adjusted(0, 0, from.x() == to.x() ? 0 : -1, from.y() == to.y() ? 0 : -1);
  const std::vector<QRect>& clip = PixelClip(dc, *image);
  // The whole run must fit in a single clip rectangle; a line that crosses clip edges goes to the
  // painter.
  if (std::none_of(clip.begin(), clip.end(), [&](const QRect& c) { return c.contains(pixels); })) return false;
  const QRgb ink = pen.color().rgba(), ground = p->background().color().rgba();
  const int length = std::max(pixels.width(), pixels.height());
  const QPoint step = from.y() == to.y() ? QPoint(1, 0) : QPoint(0, 1);
  uchar* bits = image->bits();
  const qsizetype stride = image->bytesPerLine();
  size_t dash = 0;
  // A solid line starts with left equal to length and never reaches 0 inside the loop, so the
  // empty dash list is never indexed. With a {3, 3} pattern, pixels 0 to 2 are ink, then the index
  // moves to the gap and pixels 3 to 5 are skipped, or painted in the background colour in opaque
  // mode.
  int left = period > 0 ? dashes[0] : length;  // pixels left in the current dash or gap
  for (int i = 0; i < length; ++i) {
    while (left == 0) {
      dash = (dash + 1) % dashes.size();
      left = dashes[dash];
    }
    const bool on = dash % 2 == 0;
    if (on || gaps) {
      const QPoint at = from + step * i;
      reinterpret_cast<QRgb*>(bits + at.y() * stride)[at.x()] = on ? ink : ground;
    }
    --left;
  }
  return true;
}

// A thin pen's pixels fall right of its line: on a mirrored DC a line is drawn a logical pixel
// on, so that it covers the pixels that mirror those of the same line unmirrored.
struct TMirroredPen {
  QPainter* P;
  bool On;
  // The painter is shifted by one logical pixel while this object lives, and the destructor undoes
  // it. It must therefore wrap only the draw call. LineTo creates it only after the direct-write
  // path has declined.
  explicit TMirroredPen(HDC dc) : P(dc->painter.get()), On(dc->mirrorAxis != 0) {
    if (On) P->translate(1, 0);
  }
  ~TMirroredPen() {
    if (On) P->translate(-1, 0);
  }
};

// Copies count points; callers have already checked that points is not null.
QPolygon ToPolygon(const POINT* points, int count) {
  QPolygon poly;
  poly.reserve(count);
  for (int i = 0; i < count; ++i) poly << QPoint(points[i].X, points[i].Y);
  return poly;
}

}  // namespace

BOOL LineTo(HDC dc, int x, int y) {
  if (!DCPainter(dc)) return 0;
  // The current position moves to (x, y) before any pen check, so it advances even with a null pen
  // or R2_NOP. It stays unchanged only when the DC has no painter.
  QPoint from(dc->state.pos.X, dc->state.pos.Y);
  dc->state.pos = POINT(x, y);
  bool hasPen;
  int width;
  if (!PrepareShape(dc, false, hasPen, width) || !hasPen) return 1;
  if (DrawThinLine(dc, from, QPoint(x, y))) return 1;
  TMirroredPen mirrored(dc);
  dc->painter->drawLine(from, QPoint(x, y));
  return 1;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  // Fewer than two points returns 0. There is no fill, so only the pen matters.
  if (!DCPainter(dc) || !points || count < 2) return 0;
  bool hasPen;
  int width;
  if (!PrepareShape(dc, false, hasPen, width) || !hasPen) return 1;
  TMirroredPen mirrored(dc);
  dc->painter->drawPolyline(ToPolygon(points, count));
  return 1;
}

BOOL PolylineTo(HDC dc, const POINT* points, DWORD count) {
  // The current position is put in front of the points, so one point still makes a two-point line.
  // The position becomes the last point whatever Polyline returns.
  if (!DCPainter(dc) || !points || count == 0) return 0;
  std::vector<POINT> all;
  all.push_back(dc->state.pos);
  all.insert(all.end(), points, points + count);
  Polyline(dc, all.data(), static_cast<int>(all.size()));
  dc->state.pos = points[count - 1];
  return 1;
}

BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines) {
  if (!DCPainter(dc) || !points || !counts) return 0;
  // The pointer advances by every count, even when a count below two makes that Polyline draw
  // nothing. The result is 1 whenever the DC and both arrays are present.
  for (DWORD i = 0; i < polylines; ++i) {
    Polyline(dc, points, static_cast<int>(counts[i]));
    points += counts[i];
  }
  return 1;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  if (!DCPainter(dc) || !points || count < 2) return 0;
  bool hasPen;
  int width;
  if (!PrepareShape(dc, true, hasPen, width)) return 1;
  // WINDING maps to Qt's winding rule and any other mode to odd-even. drawPolygon closes the
  // outline.
  dc->painter->drawPolygon(ToPolygon(points, count),
                           dc->state.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  return 1;
}

BOOL PolyPolygon(HDC dc, const POINT* points, const int* counts, int polygons) {
  if (!DCPainter(dc) || !points || !counts) return 0;
  // Each polygon is drawn on its own, so the fill mode acts within one polygon, and areas where
  // polygons overlap are painted twice.
  for (int i = 0; i < polygons; ++i) {
    Polygon(dc, points, counts[i]);
    points += counts[i];
  }
  return 1;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  if (!DCPainter(dc)) return 0;
  // With no pen, GDI fills one pixel less on the right and bottom: (0, 0, 10, 10) fills a 9 by 9
  // area. With a pen, the interior is inset by the pen width on every side, and the outline is
  // drawn after it.
  QRect r = EdgeRect(left, top, right, bottom);
  QPen pen;
  QColor pc;
  int w = 1;
  bool hasPen = MakePen(dc, pen, pc, w);
  if (!hasPen) {
    FillWithBrushRop(dc, r.adjusted(0, 0, -1, -1));
    return 1;
  }
  if (r.isEmpty()) return 1;
  FillWithBrushRop(dc, r.adjusted(w, w, -w, -w));
  QPainter* p = dc->painter.get();
  // R2_NOP has already stopped the interior fill inside FillWithBrushRop; here it stops the
  // outline. Otherwise pc becomes the pen colour under the ROP2, and the painter's mode is set
  // again for the pen.
  if (!ApplyRop2(dc, dc->state.rop2, pc)) return 1;
  if ((dc->state.pen->penStyle & PS_STYLE_MASK) == PS_SOLID || (dc->state.pen->penStyle & PS_STYLE_MASK) == PS_INSIDEFRAME ||
      w > 1) {
    // Four non-overlapping bands, so that XOR outlines touch every pixel once.
    int bw = std::min(w, r.height());
    int sw = std::min(w, r.width());
    p->fillRect(QRect(r.left(), r.top(), r.width(), bw), pc);
    if (r.height() > bw) p->fillRect(QRect(r.left(), r.bottom() + 1 - std::min(w, r.height() - bw), r.width(), std::min(w, r.height() - bw)), pc);
    int innerTop = r.top() + w, innerH = r.height() - 2 * w;
    if (innerH > 0) {
      p->fillRect(QRect(r.left(), innerTop, sw, innerH), pc);
      if (r.width() > sw) p->fillRect(QRect(r.right() + 1 - std::min(w, r.width() - sw), innerTop, std::min(w, r.width() - sw), innerH), pc);
    }
  } else {
    // A dashed or dotted cosmetic pen is traced as a closed polyline through the last pixels
    // inside the rectangle.
    pen.setColor(pc);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    QPolygon outline;
    outline << r.topLeft() << QPoint(r.right(), r.top()) << r.bottomRight() << QPoint(r.left(), r.bottom())
            << r.topLeft();
    p->drawPolyline(outline);
  }
  return 1;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  if (!DCPainter(dc)) return 0;
  bool hasPen;
  int width;
  // Ellipse coordinates are whole numbers, so toRect gives the same rectangle: edges (0, 0, 8, 8)
  // become (0, 0, 7, 7), and that 7 by 7 size is the span cache key. The direct fill is tried only
  // without an outline.
  if (!PrepareShape(dc, true, hasPen, width)) return 1;
  QRectF r = ShapeRect(left, top, right, bottom, hasPen);
  if (r.width() < 0 || r.height() < 0) return 1;
  if (!hasPen && FillSmallEllipse(dc, r.toRect())) return 1;
  dc->painter->drawEllipse(r);
  return 1;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
  if (!DCPainter(dc)) return 0;
  bool hasPen;
  int penWidth;
  if (!PrepareShape(dc, true, hasPen, penWidth)) return 1;
  // The rectangle is shrunk as in ShapeRect. Radii are half the given corner sizes, capped at half
  // the rectangle: edges (0, 0, 20, 10) with corners 6 and 30 give 19 by 9 and radii 3 and 4.5. A
  // radius under 1 gives square corners.
  QRect r = EdgeRect(left, top, right, bottom);
  r = QRect(r.left(), r.top(), r.width() - 1, r.height() - 1);
  if (r.width() < 0 || r.height() < 0) return 1;
  double rx = std::min(std::abs(width) / 2.0, r.width() / 2.0);
  double ry = std::min(std::abs(height) / 2.0, r.height() / 2.0);
  if (rx < 1 || ry < 1)
    dc->painter->drawRect(r);
  else
    dc->painter->drawRoundedRect(QRectF(r), rx, ry, Qt::AbsoluteSize);
  return 1;
}

BOOL Arc(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ArcShape(dc, akArc, l, t, r, b, xs, ys, xe, ye);
}
BOOL Pie(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ArcShape(dc, akPie, l, t, r, b, xs, ys, xe, ye);
}
BOOL Chord(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ArcShape(dc, akChord, l, t, r, b, xs, ys, xe, ye);
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  // The brush comes from the argument, not from the DC, and the ROP2 is ignored in favour of
  // SourceOver. An inverted rectangle is treated as empty because the raw edges are tested, not
  // the swapped ones.
  if (!DCPainter(dc) || !rect) return 0;
  QBrush b;
  if (!MakeBrush(dc, brush, b)) return 1;
  dc->painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  QRect r = EdgeRect(rect->Left, rect->Top, rect->Right, rect->Bottom);
  if (rect->Right <= rect->Left || rect->Bottom <= rect->Top) return 1;
  dc->painter->fillRect(r, b);
  return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!DCPainter(dc) || !rect) return 0;
  // A one-pixel frame is drawn as four strips that do not overlap. A 5 by 4 rectangle at the
  // origin gets row 0, row 3, and columns 0 and 4 on rows 1-2.
  if (rect->Right <= rect->Left || rect->Bottom <= rect->Top) return 1;
  QBrush b;
  if (!MakeBrush(dc, brush, b)) return 1;
  QPainter* p = dc->painter.get();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  QRect r = EdgeRect(rect->Left, rect->Top, rect->Right, rect->Bottom);
  p->fillRect(QRect(r.left(), r.top(), r.width(), 1), b);
  if (r.height() > 1) p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), b);
  if (r.height() > 2) {
    p->fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), b);
    if (r.width() > 1) p->fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), b);
  }
  return 1;
}

BOOL InvertRect(HDC dc, const RECT* rect) {
  if (!DCPainter(dc) || !rect) return 0;
  // Returns 0 when the painter lacks raster op support, through PatBlt.
  return PatBlt(dc, rect->Left, rect->Top, rect->Width(), rect->Height(), DSTINVERT);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  if (!DCPainter(dc)) return 0;
  // Negative width or height are ordered by EdgeRect, so the rectangle may extend left or up from
  // (x, y). Only five operations are handled; any other returns 0.
  QRect r = EdgeRect(x, y, x + width, y + height);
  if (r.isEmpty()) return 1;
  QPainter* p = dc->painter.get();
  bool ops = HasRasterOps(p);
  switch (rop) {
    case BLACKNESS:
    case WHITENESS:
      p->setCompositionMode(QPainter::CompositionMode_SourceOver);
      p->fillRect(r, rop == BLACKNESS ? Qt::black : Qt::white);
      return 1;
    case DSTINVERT:
      if (!ops) return 0;
      p->setCompositionMode(QPainter::RasterOp_NotDestination);
      p->fillRect(r, Qt::white);
      return 1;
    case PATCOPY:
    case PATINVERT: {
      QBrush b;
      if (!MakeBrush(dc, dc->state.brush, b)) return 1;
      // Without raster op support, PATINVERT becomes a plain pattern copy.
      p->setCompositionMode(rop == PATINVERT && ops ? QPainter::RasterOp_SourceXorDestination
                                                    : QPainter::CompositionMode_SourceOver);
      p->fillRect(r, b);
      return 1;
    }
    default: return 0;
  }
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  if (!DCPainter(dc)) return CLR_INVALID;
  // The top byte of the colour is dropped. The returned value is the masked requested colour, not
  // one read back from the device.
  dc->painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  dc->painter->fillRect(QRect(x, y, 1, 1), ToQColor(static_cast<TColor>(color & 0xFFFFFF)));
  return color & 0xFFFFFF;
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) { return SetPixel(dc, x, y, color) != CLR_INVALID; }

static COLORREF FromRgb(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }

// Needs only the image, not a painter. The point is moved into device space with Offset() and
// checked against the device bounds and clip. It is then read at that point minus pixelOrigin,
// with alpha discarded.
COLORREF GetPixel(HDC dc, int x, int y) {
  if (!dc || !dc->image) return CLR_INVALID;
  QPoint p = QPoint(x, y) + dc->Offset();
  if (!dc->DeviceBounds().contains(p)) return CLR_INVALID;
  if (dc->state.hasClip && !dc->state.clip.contains(p)) return CLR_INVALID;
  return FromRgb(dc->image->pixel(p - dc->pixelOrigin));
}

// Scanline fill. With FLOODFILLSURFACE the area is the pixels equal to color; otherwise it is the
// pixels that differ from it. Returns 0 when the start lies outside the image and clip, or is not
// part of the area.
BOOL ExtFloodFill(HDC dc, int x, int y, COLORREF color, UINT type) {
  if (!DCPainter(dc) || !dc->image) return 0;
  QImage& img = *dc->image;
  // In the image's pixels.
  QPoint start = QPoint(x, y) + dc->Offset() - dc->pixelOrigin;
  QRegion area(img.rect());
  if (dc->state.hasClip) area = area.intersected(dc->state.clip.translated(-dc->pixelOrigin));
  if (!area.contains(start)) return 0;
  color &= 0xFFFFFF;
  auto inside = [&](int px, int py) {
    COLORREF c = FromRgb(img.pixel(px, py));
    return type == FLOODFILLSURFACE ? c == color : c != color;
  };
  if (!inside(start.x(), start.y())) return 0;
  const int w = img.width(), h = img.height();
  // One byte per image pixel marks filled pixels; a 1920 by 1080 image needs about 2 MB.
  std::vector<uint8_t> seen(static_cast<size_t>(w) * h, 0);
  std::vector<QRect> spans;
  std::vector<QPoint> stack{start};
  while (!stack.empty()) {
    QPoint s = stack.back();
    stack.pop_back();
    // Neighbours are pushed without the clip test and may be pushed more than once. Both cases are
    // filtered here, when the seed is popped.
    if (seen[static_cast<size_t>(s.y()) * w + s.x()] || !inside(s.x(), s.y()) || !area.contains(s)) continue;
    int l = s.x(), r = s.x();
    while (l > 0 && !seen[static_cast<size_t>(s.y()) * w + l - 1] && inside(l - 1, s.y()) && area.contains(QPoint(l - 1, s.y()))) --l;
    while (r < w - 1 && !seen[static_cast<size_t>(s.y()) * w + r + 1] && inside(r + 1, s.y()) && area.contains(QPoint(r + 1, s.y()))) ++r;
    for (int i = l; i <= r; ++i) seen[static_cast<size_t>(s.y()) * w + i] = 1;
    spans.emplace_back(l, s.y(), r - l + 1, 1);
    for (int ny : {s.y() - 1, s.y() + 1}) {
      if (ny < 0 || ny >= h) continue;
      for (int i = l; i <= r; ++i)
        if (!seen[static_cast<size_t>(ny) * w + i] && inside(i, ny)) stack.emplace_back(i, ny);
    }
  }
  QBrush b;
  // Painting waits until the search ends, so the brush never changes the pixels being tested. A
  // null brush returns 1 without painting.
  if (!MakeBrush(dc, dc->state.brush, b)) return 1;
  dc->painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Spans are moved back from image pixels to logical coordinates, the reverse of the start
  // conversion.
  for (const QRect& s : spans) dc->painter->fillRect(s.translated(dc->pixelOrigin - dc->Offset()), b);
  return 1;
}

BOOL FloodFill(HDC dc, int x, int y, COLORREF color) { return ExtFloodFill(dc, x, y, color, FLOODFILLBORDER); }

// ---------------------------------------------------------------------------------------------
// Blits

namespace {

bool IsMono(HDC dc) { return dc->memoryDC && dc->state.bitmap && dc->state.bitmap->monochrome; }

// The source pixels of a blit in device coordinates, converted between monochrome and colour
// as GDI does: white source bits take the destination's background colour, black ones its text colour.
QImage SourcePixels(HDC src, HDC dst, QRect r) {
  // r is in the source DC's logical coordinates, so it is moved into the source image's pixels
  // before copying.
  QImage img = src->image->copy(r.translated(src->Offset() - src->pixelOrigin));
  if (img.format() != QImage::Format_RGB32) img = img.convertToFormat(QImage::Format_RGB32);
  bool srcMono = IsMono(src), dstMono = IsMono(dst);
  // From monochrome to colour, any nonzero pixel takes the destination's background colour and
  // black takes its text colour.
  if (srcMono && !dstMono) {
    QRgb fg = ToQColor(static_cast<TColor>(dst->state.textColor)).rgb();
    QRgb bg = ToQColor(static_cast<TColor>(dst->state.bkColor)).rgb();
    for (int y = 0; y < img.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x) line[x] = (line[x] & 0xFFFFFF) ? bg : fg;
    }
  } else if (!srcMono && dstMono) {
    // From colour to monochrome, pixels equal to the source's background colour become white and
    // all others become black.
    QRgb bk = ToQColor(static_cast<TColor>(src->state.bkColor)).rgb() & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x) line[x] = (line[x] & 0xFFFFFF) == bk ? 0xFFFFFFFF : 0xFF000000;
    }
  }
  return img;
}

// Applies a ternary raster operation bit by bit: result bit = rop bit (P << 2 | S << 1 | D).
void GeneralRop(HDC dst, const QRect& target, const QImage& source, DWORD rop) {
  // The result replaces the destination pixels under CompositionMode_Source. The target is cut to
  // the image, and srcOrigin skips the source pixels that fall outside.
  if (!dst->image) return;
  // In the image's pixels.
  const QPoint toPixels = dst->Offset() - dst->pixelOrigin;
  QRect dev = target.translated(toPixels).intersected(dst->image->rect());
  if (dev.isEmpty()) return;
  QBrush b;
  QRgb pat = 0;
  QImage patImage;
  // With no brush the pattern bits are all zero. A texture brush is sampled per pixel, and its
  // colour is not used.
  if (MakeBrush(dst, dst->state.brush, b)) {
    if (b.style() == Qt::TexturePattern) patImage = b.textureImage().convertToFormat(QImage::Format_RGB32);
    pat = b.color().rgb();
  }
  uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
  QImage result(dev.size(), QImage::Format_RGB32);
  QPoint srcOrigin = dev.topLeft() - target.translated(toPixels).topLeft();
  for (int y = 0; y < dev.height(); ++y) {
    for (int x = 0; x < dev.width(); ++x) {
      uint32_t d = dst->image->pixel(dev.left() + x, dev.top() + y);
      uint32_t s = source.pixel(srcOrigin.x() + x, srcOrigin.y() + y);
      uint32_t p = pat;
      if (!patImage.isNull()) {
        // Pattern tiling is anchored at the brush origin in device pixels. The second modulo keeps
        // the index non-negative: for width 8, -3 % 8 is -3 and (-3 + 8) % 8 is 5.
        int px = (dev.left() + dst->pixelOrigin.x() + x - dst->state.brushOrg.X) % patImage.width();
        int py = (dev.top() + dst->pixelOrigin.y() + y - dst->state.brushOrg.Y) % patImage.height();
        p = patImage.pixel((px + patImage.width()) % patImage.width(), (py + patImage.height()) % patImage.height());
      }
      uint32_t out = 0;
      // Only the 24 colour bits are combined, and the result is forced opaque. A code with only
      // bit 5 set yields 1 exactly where P is 1, S is 0 and D is 1.
      for (int bit = 0; bit < 24; ++bit) {
        int idx = (((p >> bit) & 1) << 2) | (((s >> bit) & 1) << 1) | ((d >> bit) & 1);
        out |= static_cast<uint32_t>((code >> idx) & 1) << bit;
      }
      result.setPixel(x, y, 0xFF000000u | out);
    }
  }
  dst->painter->setCompositionMode(QPainter::CompositionMode_Source);
  dst->painter->drawImage(dev.topLeft() - toPixels, result);
}

BOOL Compose(HDC dst, const QRect& target, const QImage& img, DWORD rop) {
  QPainter* p = dst->painter.get();
  // Eight codes map to composition modes; any other code goes to the bitwise path, which needs the
  // destination image. Without raster op support, every mode falls back to a plain copy. The image
  // is drawn unscaled, so callers give it the target's size.
  bool ops = HasRasterOps(p);
  QPainter::CompositionMode mode;
  switch (rop) {
    case SRCCOPY: mode = QPainter::CompositionMode_Source; break;
    case SRCPAINT: mode = QPainter::RasterOp_SourceOrDestination; break;
    case SRCAND: mode = QPainter::RasterOp_SourceAndDestination; break;
    case SRCINVERT: mode = QPainter::RasterOp_SourceXorDestination; break;
    case NOTSRCCOPY: mode = QPainter::RasterOp_NotSource; break;
    case SRCERASE: mode = QPainter::RasterOp_SourceAndNotDestination; break;
    case NOTSRCERASE: mode = QPainter::RasterOp_NotSourceAndNotDestination; break;
    case MERGEPAINT: mode = QPainter::RasterOp_NotSourceOrDestination; break;
    default:
      if (!dst->image) return 0;
      GeneralRop(dst, target, img, rop);
      return 1;
  }
  if (mode != QPainter::CompositionMode_Source && !ops) mode = QPainter::CompositionMode_Source;
  p->setCompositionMode(mode);
  p->drawImage(target.topLeft(), img);
  return 1;
}

// A column one pixel wide copied across a rectangle of its own height (a gradient strip) is one
// fill per row: on a 32-bit image that gives the pixels of the stretched copy without making it.
bool FillColumnAcross(HDC dst, const QRect& target, const QImage& column) {
  // Example: a 1 by 100 gradient stretched to 300 by 100 becomes 100 fills of 300 by 1. Only a
  // 32-bit destination image qualifies. StretchBlt calls this only for SRCCOPY outside HALFTONE
  // mode.
  const QImage* image = dst->image;
  if (image == nullptr || column.width() != 1 || column.height() != target.height() ||
      column.format() != QImage::Format_RGB32)
    return false;
  const QImage::Format format = image->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    return false;
  QPainter* p = dst->painter.get();
  p->setCompositionMode(QPainter::CompositionMode_Source);
  for (int row = 0; row < target.height(); ++row)
    p->fillRect(QRect(target.left(), target.top() + row, target.width(), 1), QColor::fromRgb(column.pixel(0, row)));
  return true;
}

bool PatternOnly(DWORD rop) {
  // These operations do not read the source, so BitBlt and StretchBlt send them to PatBlt before
  // checking src.
  return rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS;
}

}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
  if (!DCPainter(dst)) return 0;
  if (PatternOnly(rop)) return PatBlt(dst, x, y, width, height, rop);
  if (!src || !src->image) return 0;
  // Source and target have the same size. A non-positive size draws nothing and returns 1.
  if (width <= 0 || height <= 0) return 1;
  QImage img = SourcePixels(src, dst, QRect(xSrc, ySrc, width, height));
  return Compose(dst, QRect(x, y, width, height), img, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                DWORD rop) {
  if (!DCPainter(dst)) return 0;
  if (PatternOnly(rop)) return PatBlt(dst, x, y, width, height, rop);
  // A zero size returns 0, unlike BitBlt.
  if (!src || !src->image || wSrc == 0 || hSrc == 0 || width == 0 || height == 0) return 0;
  QRect s = EdgeRect(xSrc, ySrc, xSrc + wSrc, ySrc + hSrc);
  QImage img = SourcePixels(src, dst, s);
  // The image is mirrored on an axis when the signs of the source and target sizes differ: wSrc 10
  // with width -10 flips x.
  bool flipX = (wSrc < 0) != (width < 0), flipY = (hSrc < 0) != (height < 0);
  if (flipX || flipY) img = img.mirrored(flipX, flipY);
  QRect d = EdgeRect(x, y, x + width, y + height);
  if (rop == SRCCOPY && dst->state.stretchMode != HALFTONE && FillColumnAcross(dst, d, img)) return 1;
  if (img.size() != d.size())
    img = img.scaled(d.size(), Qt::IgnoreAspectRatio,
                     dst->state.stretchMode == HALFTONE ? Qt::SmoothTransformation : Qt::FastTransformation);
  return Compose(dst, d, img, rop);
}

BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                    UINT transparent) {
  // All four sizes must be positive.
  if (!DCPainter(dst) || !src || !src->image || width <= 0 || height <= 0 || wSrc <= 0 || hSrc <= 0) return 0;
  QImage img = SourcePixels(src, dst, QRect(xSrc, ySrc, wSrc, hSrc));
  if (img.size() != QSize(width, height)) img = img.scaled(width, height);
  img = img.convertToFormat(QImage::Format_ARGB32);
  // The key is compared after the monochrome and colour conversion, and after scaling. Matching
  // pixels become fully transparent and are skipped under SourceOver.
  QRgb key = ToQColor(static_cast<TColor>(transparent & 0xFFFFFF)).rgb() & 0xFFFFFF;
  for (int yy = 0; yy < img.height(); ++yy) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(yy));
    for (int xx = 0; xx < img.width(); ++xx)
      if ((line[xx] & 0xFFFFFF) == key) line[xx] = 0;
  }
  dst->painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  dst->painter->drawImage(QPoint(x, y), img);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Region painting

BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush) {
  // Fills each rectangle of the region as stored, with SourceOver and no ROP2.
  if (!DCPainter(dc) || !rgn || rgn->kind != HGDIOBJ__::Region) return 0;
  QBrush b;
  if (!MakeBrush(dc, brush, b)) return 1;
  dc->painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  for (const QRect& r : rgn->region) dc->painter->fillRect(r, b);
  return 1;
}

// Uses the brush selected into the DC.
BOOL PaintRgn(HDC dc, HRGN rgn) { return dc ? FillRgn(dc, rgn, dc->state.brush) : 0; }

BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int width, int height) {
  if (!DCPainter(dc) || !rgn || rgn->kind != HGDIOBJ__::Region) return 0;
  // Inner keeps the points whose neighbours width to the left and right, and height above and
  // below, all lie in the region; the frame is the rest. A 10 by 10 region at the origin with
  // width 2 and height 1 has inner x 2..7 and y 1..8.
  QRegion inner = rgn->region.translated(width, 0)
                      .intersected(rgn->region.translated(-width, 0))
                      .intersected(rgn->region.translated(0, height))
                      .intersected(rgn->region.translated(0, -height));
  QRegion frame = rgn->region.subtracted(inner);
  QBrush b;
  if (!MakeBrush(dc, brush, b)) return 1;
  dc->painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  for (const QRect& r : frame) dc->painter->fillRect(r, b);
  return 1;
}

BOOL InvertRgn(HDC dc, HRGN rgn) {
  if (!DCPainter(dc) || !rgn || rgn->kind != HGDIOBJ__::Region) return 0;
  // Returns 0 without raster op support, as InvertRect does.
  if (!HasRasterOps(dc->painter.get())) return 0;
  dc->painter->setCompositionMode(QPainter::RasterOp_NotDestination);
  for (const QRect& r : rgn->region) dc->painter->fillRect(r, Qt::white);
  return 1;
}
