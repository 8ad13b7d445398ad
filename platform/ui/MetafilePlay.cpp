// Plays a recorded picture back through QPainter, keeping GDI's drawing rules.
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <variant>

#include "platform/ui/Metafile_p.h"
#include "platform/ui/Graphics_p.h"

namespace metafile {

namespace {

// The largest glyph drawn, in device pixels along either axis of the text.
constexpr double MaxGlyphPixels = 16384;

// The drawing state the records change. SaveDC copies it whole onto saved_ and RestoreDC copies it
// back. Its defaults are black text, an opaque white background, the copy raster op and alternate
// fill.
struct DcState {
  LogPen Pen;
  LogBrush Brush;
  LogFont Font;
  uint32_t TextColor = 0, BkColor = 0xFFFFFF, BkMode = OPAQUE, TextAlign = 0, Rop2 = R2_COPYPEN,
           PolyFill = ALTERNATE;
  QPoint Pos;
  // Tells "no clip" apart from an empty region: Clipped with an empty Clip hides everything.
  bool Clipped = false;
  QRegion Clip;  // in the frame's coordinates
  QTransform Xf;  // the records' coordinates onto the frame's
};

// Applies the ops one by one, keeping GDI's state in s_ and turning each drawing op into QPainter
// calls. Between ops the painter's transform is s_.Xf * frame_. Only SetClip and SetPixel switch
// it to frame_ for a moment, and they put it back.
class Player {
public:
  Player(QPainter& p) : p_(p) {}

  // Order matters: each op relies on the objects, modes, transform and clip that earlier ops left
  // in s_.
  void Run(const std::vector<Op>& ops) {
    for (const Op& op : ops) Step(op);
  }

private:
  using Object = std::variant<LogPen, LogBrush, LogFont>;

  // A pen width of 0 is Qt's cosmetic pen, one device pixel wide at any scale.
  QPen Pen() const {
    if (s_.Pen.Style == PS_NULL) return QPen(Qt::NoPen);
    QPen pen(FromColorRef(s_.Pen.Color));
    // A pen narrower than a device pixel where it lands draws one pixel wide, as GDI draws it.
    const QTransform d = p_.deviceTransform();
    // The square root of the determinant is the average scale of the transform. For example, width
    // 3 under a device scale of 0.25 on both axes gives 3 * 0.25 = 0.75, which is below 1, so the
    // pen is drawn one pixel wide. At scale 1 the same pen stays 3 wide, capped at MaxCoord.
    if (s_.Pen.Width <= 1 || s_.Pen.Width * std::sqrt(std::abs(d.m11() * d.m22() - d.m12() * d.m21())) < 1) {
      pen.setWidth(0);  // one device pixel
    } else {
      pen.setWidth(std::min(s_.Pen.Width, MaxCoord));
    }
    // PS_SOLID and any style not listed draw solid.
    switch (s_.Pen.Style) {
      case PS_DASH: pen.setStyle(Qt::DashLine); break;
      case PS_DOT: pen.setStyle(Qt::DotLine); break;
      case PS_DASHDOT: pen.setStyle(Qt::DashDotLine); break;
      case PS_DASHDOTDOT: pen.setStyle(Qt::DashDotDotLine); break;
      default: pen.setStyle(Qt::SolidLine); break;
    }
    // Cosmetic pens get flat caps; wider pens get round caps; every pen gets mitred joins.
    pen.setCapStyle(pen.width() == 0 ? Qt::FlatCap : Qt::RoundCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
  }

  // A null brush fills nothing. A hatched brush draws one of six Qt patterns chosen by Hatch, and
  // a Hatch of 6 or more draws a solid fill instead. Every other style fills solid in the brush
  // colour.
  QBrush Brush() const {
    if (s_.Brush.Style == BS_NULL) return QBrush(Qt::NoBrush);
    QColor c = FromColorRef(s_.Brush.Color);
    if (s_.Brush.Style == BS_HATCHED) {
      static const Qt::BrushStyle hatch[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                             Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
      return QBrush(c, s_.Brush.Hatch < 6 ? hatch[s_.Brush.Hatch] : Qt::SolidPattern);
    }
    return QBrush(c);
  }

  // Runs before each shape, because Text and SetPixel leave the composition mode at source-over.
  // The background mode and colour are what Qt paints in the gaps of hatches and dashes. A Rop2
  // other than the three listed draws with plain source-over.
  void Apply(bool pen, bool brush) {
    p_.setPen(pen ? Pen() : QPen(Qt::NoPen));
    p_.setBrush(brush ? Brush() : QBrush(Qt::NoBrush));
    p_.setBackgroundMode(s_.BkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    p_.setBackground(QBrush(FromColorRef(s_.BkColor)));
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (s_.Rop2) {
      case R2_XORPEN: mode = QPainter::RasterOp_SourceXorDestination; break;
      case R2_NOTXORPEN: mode = QPainter::RasterOp_NotSourceXorDestination; break;
      case R2_NOT: mode = QPainter::RasterOp_NotDestination; break;
      default: break;
    }
    p_.setCompositionMode(mode);
  }

  // An index with StockObjectFlag set names a built-in object by its low byte, and objects_ is not
  // consulted. Bytes 0 to 5 set brushes, from white through greys to black and then null. Bytes 6
  // to 8 set pens. Any other byte resets the font. An unknown ordinary index leaves the selection
  // as it was. The object is copied into s_, so a later DeleteObject of that index does not change
  // what is drawn.
  void Select(int32_t index) {
    if (uint32_t(index) & StockObjectFlag) {
      switch (uint32_t(index) & 0xFF) {
        case 0: s_.Brush = LogBrush{BS_SOLID, 0xFFFFFF, 0}; break;
        case 1: s_.Brush = LogBrush{BS_SOLID, 0xC0C0C0, 0}; break;
        case 2: s_.Brush = LogBrush{BS_SOLID, 0x808080, 0}; break;
        case 3: s_.Brush = LogBrush{BS_SOLID, 0x404040, 0}; break;
        case 4: s_.Brush = LogBrush{BS_SOLID, 0, 0}; break;
        case 5: s_.Brush = LogBrush{BS_NULL, 0, 0}; break;
        case 6: s_.Pen = LogPen{PS_SOLID, 1, 0xFFFFFF}; break;
        case 7: s_.Pen = LogPen{PS_SOLID, 1, 0}; break;
        case 8: s_.Pen = LogPen{PS_NULL, 0, 0}; break;
        default: s_.Font = LogFont{}; break;
      }
      return;
    }
    auto it = objects_.find(index);
    if (it == objects_.end()) return;
    if (auto* pen = std::get_if<LogPen>(&it->second)) s_.Pen = *pen;
    else if (auto* brush = std::get_if<LogBrush>(&it->second)) s_.Brush = *brush;
    else s_.Font = std::get<LogFont>(it->second);
  }

  // A negative height is used as the pixel size directly (-12 gives 12). A positive height of 20
  // gives 18, and zero gives 16. Every result is clamped to 1..MaxCoord. A weight of zero or less
  // becomes 400.
  QFont Font() const {
    QFont f(QString::fromUtf16(s_.Font.FaceName.data(), qsizetype(s_.Font.FaceName.size())));
    const int64_t h = s_.Font.Height;
    // A positive height is the cell height; the character height is about nine tenths of it.
    f.setPixelSize(int(std::clamp<int64_t>(h < 0 ? -h : h > 0 ? h * 9 / 10 : 16, 1, MaxCoord)));
    f.setWeight(QFont::Weight(qBound(1, s_.Font.Weight > 0 ? s_.Font.Weight : 400, 1000)));
    f.setItalic(s_.Font.Italic != 0);
    f.setUnderline(s_.Font.Underline != 0);
    f.setStrikeOut(s_.Font.StrikeOut != 0);
    return f;
  }

  // The font as Qt can draw it through the painter's transform turned by Degrees: at most
  // MaxGlyphPixels device pixels along either axis of the text. False when a glyph would be
  // less than a pixel along either axis (Qt's glyph cache fails on such glyphs): nothing shows.
  bool Drawable(QFont& font, double Degrees) const {
    QTransform turn;
    turn.rotate(Degrees);
    // The turn is added by hand because Text measures the font before it rotates the painter.
    const QTransform t = turn * p_.deviceTransform();
    // ax and ay are the device lengths of the text's unit x and y axes.
    const double ax = std::hypot(t.m11(), t.m12()), ay = std::hypot(t.m21(), t.m22());
    double px = font.pixelSize();
    const double most = std::max(ax, ay) * px;
    // For example, px 100 at scale 400 gives 40000, which is over the limit. So px becomes
    // floor(100 * 16384 / 40000) = 40.
    if (most > MaxGlyphPixels) px = std::floor(px * MaxGlyphPixels / most);
    // For example, px 10 at scale 0.05 gives 0.5 pixels, so the text is not drawn.
    if (px < 1 || px * ax < 1 || px * ay < 1) return false;
    font.setPixelSize(int(px));
    return true;
  }

  // Whether the painter's transform turned by Degrees folds the text's axes towards each other
  // (far from square): the font engine fails to render glyphs through such a transform, so
  // they are drawn as outlines instead.
  bool Sheared(double Degrees) const {
    QTransform turn;
    turn.rotate(Degrees);
    const QTransform t = turn * p_.deviceTransform();
    const double ax = std::hypot(t.m11(), t.m12()), ay = std::hypot(t.m21(), t.m22());
    // The determinant equals ax * ay * sin of the angle between the axes. Below half means the
    // axes are less than 30 degrees from each other (or from facing opposite ways). Pure rotation
    // and scaling give sin 1, so they never count as sheared.
    return std::abs(t.m11() * t.m22() - t.m12() * t.m21()) < 0.5 * ax * ay;
  }

  // Fills the background box first, then draws the glyphs. When Dx holds one advance per UTF-16
  // unit, each character is placed at the running sum of the advances. Otherwise the string is
  // drawn whole and Qt measures its width.
  void Text(const Op& op) {
    QString text = QString::fromUtf16(op.Text.data(), qsizetype(op.Text.size()));
    QFont font = Font();
    // Escapement counts tenths of a degree counter-clockwise, and whole turns count as unrotated.
    // For example, 900 gives -90 degrees, which on Qt's y-down device is a counter-clockwise turn.
    const bool rotated = s_.Font.Escapement % 3600 != 0;
    const double degrees = rotated ? -(s_.Font.Escapement / 10.0) : 0;
    const bool drawable = Drawable(font, degrees);
    const bool outlines = drawable && Sheared(degrees);
    // Measured against the paint device, so the metrics follow its resolution.
    QFontMetricsF fm(font, p_.device());
    double width = 0;
    bool useDx = op.Dx.size() == op.Text.size();
    if (useDx) for (int32_t d : op.Dx) width += d;
    else width = fm.horizontalAdvance(text);
    // With the low bit of TextAlign set, the text starts at the current position and moves it on.
    // Otherwise it starts at the record's point.
    QPointF ref = (s_.TextAlign & 1) ? QPointF(s_.Pos) : QPointF(op.Points.at(0));
    // Rotated text is laid out along its baseline, turned about the reference point.
    if (rotated) {
      p_.save();
      p_.translate(ref);
      p_.rotate(-(s_.Font.Escapement / 10.0));
      p_.translate(-ref);
    }
    // Undoes the rotation's save on every return path, including the early return for text that
    // cannot be drawn.
    struct Restore {
      QPainter& p;
      bool on;
      ~Restore() {
        if (on) p.restore();
      }
    } restore{p_, rotated};
    // In h, 6 centres the text and 2 ends it at the reference point. In v, 24 puts the baseline on
    // the reference point, 8 puts the bottom there and 0 the top. For example, width 40 with ref.x
    // 100 and h 6 gives left 80.
    uint32_t h = s_.TextAlign & 6, v = s_.TextAlign & 24;
    double left = ref.x() - (h == 6 ? width / 2 : h == 2 ? width : 0);
    double base = ref.y() + (v == 24 ? 0 : v == 8 ? -fm.descent() : fm.ascent());
    // The current position moves only along x, to the end of the text, clamped to ±MaxCoord.
    if (s_.TextAlign & 1) s_.Pos = QPoint(qRound(std::clamp(left + width, double(-MaxCoord), double(MaxCoord))), s_.Pos.y());
    // Text ignores Rop2.
    p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (s_.BkMode == OPAQUE)
      p_.fillRect(QRectF(left, base - fm.ascent(), width, fm.ascent() + fm.descent()), FromColorRef(s_.BkColor));
    if (!drawable) return;
    p_.setFont(font);
    p_.setPen(FromColorRef(s_.TextColor));
    // Turned off so that drawText paints no second background over the box just filled.
    p_.setBackgroundMode(Qt::TransparentMode);
    auto draw = [&](const QPointF& At, const QString& Chars) {
      if (!outlines) return p_.drawText(At, Chars);
      QPainterPath path;
      path.addText(At, font, Chars);
      p_.fillPath(path, FromColorRef(s_.TextColor));
    };
    if (!useDx) {
      draw(QPointF(left, base), text);
      return;
    }
    double x = left;
    // A low surrogate is drawn with its high surrogate, but both of their Dx entries move x. For
    // example, a pair with Dx 10 and 0 advances 10.
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (text.at(i).isLowSurrogate()) continue;
      QString ch = text.mid(i, text.at(i).isHighSurrogate() ? 2 : 1);
      draw(QPointF(x, base), ch);
      x += op.Dx[size_t(i)];
      if (ch.size() == 2) x += op.Dx[size_t(i) + 1];
    }
  }

  // The clip, in the frame's coordinates.
  void SetClip(bool on, const QRegion& r) {
    // The region is in frame coordinates, so it is set while the painter's transform is frame_.
    // The clip the caller's painter had on entry (base_) always bounds it. An empty region with on
    // set clips everything away.
    s_.Clipped = on;
    s_.Clip = r;
    p_.setTransform(frame_);
    if (on) p_.setClipRegion(base_ ? base_->intersected(r) : r);
    else if (base_) p_.setClipRegion(*base_);
    else p_.setClipping(false);
    p_.setTransform(s_.Xf * frame_);
  }

  void Step(const Op& op) {
    switch (op.Kind) {
      case OpKind::CreatePen: objects_[op.Index] = op.Pen; break;
      case OpKind::CreateBrush: objects_[op.Index] = op.Brush; break;
      case OpKind::CreateFont: objects_[op.Index] = op.Font; break;
      case OpKind::SelectObject: Select(op.Index); break;
      case OpKind::DeleteObject: objects_.erase(op.Index); break;
      case OpKind::SetTextColor: s_.TextColor = op.Value; break;
      case OpKind::SetBkColor: s_.BkColor = op.Value; break;
      case OpKind::SetBkMode: s_.BkMode = op.Value; break;
      case OpKind::SetTextAlign: s_.TextAlign = op.Value; break;
      case OpKind::SetRop2: s_.Rop2 = op.Value; break;
      case OpKind::SetPolyFillMode: s_.PolyFill = op.Value; break;
      case OpKind::SaveDC: saved_.push_back(s_); break;
      case OpKind::RestoreDC: {
        // A negative index counts back from the newest save. A positive one is an absolute 1-based
        // level. With 3 saves, -1 gives n = 1 and restores the newest; index 2 gives n = 3 - 2 + 1
        // = 2, restores saved_[1] and keeps one save. An n out of range is ignored.
        const int64_t n = op.Index < 0 ? -int64_t(op.Index) : int64_t(saved_.size()) - op.Index + 1;
        if (n <= 0 || uint64_t(n) > saved_.size()) break;
        s_ = saved_[saved_.size() - size_t(n)];
        saved_.resize(saved_.size() - size_t(n));
        // Also puts back the restored transform, since SetClip ends by setting s_.Xf * frame_.
        SetClip(s_.Clipped, s_.Clip);
        break;
      }
      case OpKind::SetTransform:
        s_.Xf = op.Xf;
        p_.setTransform(s_.Xf * frame_);
        break;
      case OpKind::IntersectClipRect: {
        QRegion r(op.Rect.L, op.Rect.T, op.Rect.Width(), op.Rect.Height());
        // The rectangle is in the records' coordinates; the clip is kept in the frame's.
        if (!s_.Xf.isIdentity()) r = s_.Xf.map(r);
        SetClip(true, s_.Clipped ? s_.Clip.intersected(r) : r);
        break;
      }
      case OpKind::SetClip: {
        QRegion r;
        for (const Box& b : op.Rects) r += QRect(b.L, b.T, b.Width(), b.Height());
        // An empty list turns clipping off. An "all clipped" state arrives as a single zero box.
        SetClip(!op.Rects.empty(), r);
        break;
      }
      case OpKind::MoveTo: s_.Pos = op.Points.at(0); break;
      case OpKind::LineTo: {
        Apply(true, false);
        QPoint to = op.Points.at(0);
        p_.drawLine(s_.Pos, to);
        s_.Pos = to;
        break;
      }
      case OpKind::Polyline:
        Apply(true, false);
        p_.drawPolyline(op.Points.data(), int(op.Points.size()));
        break;
      case OpKind::Polygon:
        Apply(true, true);
        p_.drawPolygon(op.Points.data(), int(op.Points.size()), s_.PolyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        break;
      case OpKind::PolyPolygon: {
        Apply(true, true);
        QPainterPath path;
        path.setFillRule(s_.PolyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        size_t at = 0;
        for (int32_t c : op.Counts) {
          // Stops at the first count that is not positive or that runs past the points. The
          // polygons gathered so far are still drawn.
          if (c <= 0 || at + size_t(c) > op.Points.size()) break;
          QPolygonF poly;
          for (size_t i = at; i < at + size_t(c); ++i) poly << QPointF(op.Points[i]);
          path.addPolygon(poly);
          path.closeSubpath();
          at += size_t(c);
        }
        p_.drawPath(path);
        break;
      }
      case OpKind::Rectangle:
      case OpKind::Ellipse: {
        // GDI boxes exclude their right and bottom edges; without a pen the fill shrinks by one.
        Apply(true, true);
        // For example, a box from 10 to 20 gives a QRectF 9 wide, whose outline runs from 10 to
        // 19.
        QRectF r(op.Rect.L, op.Rect.T, op.Rect.Width() - 1, op.Rect.Height() - 1);
        if (op.Kind == OpKind::Rectangle) p_.drawRect(r);
        else p_.drawEllipse(r);
        break;
      }
      case OpKind::SetPixel: {
        // One pixel of the frame wherever the records' coordinates put it.
        p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Mapped by hand and drawn under frame_ alone, so the pixel is one frame pixel whatever
        // scale Xf has.
        const QPointF at = s_.Xf.map(QPointF(op.Points.at(0)));
        p_.setTransform(frame_);
        p_.fillRect(QRectF(std::floor(at.x()), std::floor(at.y()), 1, 1), FromColorRef(op.Value));
        p_.setTransform(s_.Xf * frame_);
        break;
      }
      case OpKind::TextOut: Text(op); break;
      case OpKind::StretchDib:
        p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Scales the Src part of the image into Rect. Rop2 and the recorded value are not used.
        p_.drawImage(QRectF(op.Rect.L, op.Rect.T, op.Rect.Width(), op.Rect.Height()), op.Image,
                     QRectF(op.Src.L, op.Src.T, op.Src.Width(), op.Src.Height()));
        break;
    }
  }

public:
  // The clip the caller's painter had on entry, taken after the frame transform was set, so it is
  // in frame coordinates.
  std::optional<QRegion> base_;
  QTransform frame_;  // the frame onto the painter's target

private:
  QPainter& p_;
  DcState s_;
  std::vector<DcState> saved_;
  // Created objects by index. A create at an index already in use replaces the object there.
  std::map<int32_t, Object> objects_;
};

}  // namespace

// Maps the picture's frame box onto target, scaling each axis on its own. For example, a frame
// 1000 wide at L 0 onto a target 500 wide at x 20 gives sx 0.5 and a shift of 20. An empty picture
// or target draws nothing. The caller's painter state is restored at the end.
void Play(const Picture& pic, QPainter& painter, const QRectF& target) {
  if (pic.Empty() || target.isEmpty()) return;
  painter.save();
  const Box& f = pic.Frame;
  double sx = target.width() / f.Width(), sy = target.height() / f.Height();
  // Antialiasing is off so edges stay hard. Pixmaps are smoothed only when the picture is scaled.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, sx != 1.0 || sy != 1.0);
  painter.translate(target.x() - f.L * sx, target.y() - f.T * sy);
  painter.scale(sx, sy);
  Player player(painter);
  player.frame_ = painter.transform();
  if (painter.hasClipping()) player.base_ = painter.clipRegion();
  player.Run(pic.Ops);
  painter.restore();
}

}  // namespace metafile
