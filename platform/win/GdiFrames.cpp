// Three-dimensional edges, frame controls (buttons, check boxes, scroll arrows), focus
// rectangles and icons, drawn in the classic look with the system colours.
#include <algorithm>

#include "platform/win/Gdi_p.h"

namespace {

// Reads the system colour for the index and turns it into a QColor for the painter.
QColor Sys(int index) { return ToQColor(static_cast<TColor>(GetSysColor(index))); }

void Fill(HDC dc, const QRect& r, const QColor& c) {
  // Empty or inverted rectangles draw nothing. This matters because Ring shortens its top and left
  // strokes by one, so a one-pixel-wide edge gives a zero-width stroke here.
  if (r.width() <= 0 || r.height() <= 0) return;
  // Set on every fill so the colour is painted over the pixels, whatever composition mode an
  // earlier call left on the painter.
  dc->painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  dc->painter->fillRect(r, c);
}

// One ring of an edge: top-left colour on the top row and left column (short of the far corners),
// bottom-right colour on the right column and bottom row (full length).
void Ring(HDC dc, RECT& r, const QColor& tl, const QColor& br, UINT flags) {
  // Each call narrows r by one pixel on every flagged side, so successive calls nest inward.
  // Example with BF_RECT on (0,0,10,10): the bottom row and right column take the bottom-right
  // colour, including both far corners. The top row covers x 0..8 and the left column y 0..8. r
  // becomes (1,1,9,9).
  int w = r.Right - r.Left, h = r.Bottom - r.Top;
  if (w <= 0 || h <= 0) return;
  if (flags & BF_BOTTOM) Fill(dc, QRect(r.Left, r.Bottom - 1, w, 1), br);
  if (flags & BF_RIGHT) Fill(dc, QRect(r.Right - 1, r.Top, 1, h), br);
  if (flags & BF_TOP) Fill(dc, QRect(r.Left, r.Top, w - ((flags & BF_RIGHT) ? 1 : 0), 1), tl);
  if (flags & BF_LEFT) Fill(dc, QRect(r.Left, r.Top, 1, h - ((flags & BF_BOTTOM) ? 1 : 0)), tl);
  // Shrinking happens after all four strokes, so every stroke of this ring uses the rectangle as
  // it was passed in.
  if (flags & BF_LEFT) ++r.Left;
  if (flags & BF_TOP) ++r.Top;
  if (flags & BF_RIGHT) --r.Right;
  if (flags & BF_BOTTOM) --r.Bottom;
}

void Arrow(HDC dc, const QRect& r, UINT kind, const QColor& c) {
  // The triangle's height is a third of the smaller side, but at least 2. Example, 15x15: size 5,
  // so the rows are 9, 7, 5, 3 and 1 pixels long. The centre is (7,7), so for a down arrow row 0
  // spans x 3..11 at y 5 and the tip is at (7,9).
  int size = std::max(2, std::min(r.width(), r.height()) / 3);
  QPoint ctr = r.center();
  QPainter* p = dc->painter.get();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Row by row, so the triangle is symmetric and pixel exact.
  for (int i = 0; i < size; ++i) {
    int len = 2 * (size - i) - 1;
    // Up and left start the long rows at the far end so the tip points the other way. Down and
    // every other kind take the default branch.
    switch (kind) {
      case DFCS_SCROLLUP: p->fillRect(QRect(ctr.x() - (len / 2), ctr.y() - size / 2 + size - 1 - i, len, 1), c); break;
      case DFCS_SCROLLLEFT: p->fillRect(QRect(ctr.x() - size / 2 + size - 1 - i, ctr.y() - (len / 2), 1, len), c); break;
      case DFCS_SCROLLRIGHT: p->fillRect(QRect(ctr.x() - size / 2 + i, ctr.y() - (len / 2), 1, len), c); break;
      default: p->fillRect(QRect(ctr.x() - (len / 2), ctr.y() - size / 2 + i, len, 1), c); break;
    }
  }
}

// A raised button gets two rings, light outside and highlight inside. Pushed or checked buttons
// use darker colours on the top-left, so the face looks sunken. Flat buttons get one shadow ring.
// The rings shrink r, so the face fill covers only the interior: a 16x16 raised button has a 12x12
// face.
void ButtonFace(HDC dc, RECT& r, UINT state) {
  if (state & DFCS_FLAT) {
    Ring(dc, r, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNSHADOW), BF_RECT);
  } else if (state & (DFCS_PUSHED | DFCS_CHECKED)) {
    Ring(dc, r, Sys(COLOR_3DDKSHADOW), Sys(COLOR_BTNHIGHLIGHT), BF_RECT);
    Ring(dc, r, Sys(COLOR_BTNSHADOW), Sys(COLOR_3DLIGHT), BF_RECT);
  } else {
    Ring(dc, r, Sys(COLOR_3DLIGHT), Sys(COLOR_3DDKSHADOW), BF_RECT);
    Ring(dc, r, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW), BF_RECT);
  }
  Fill(dc, QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), Sys(COLOR_BTNFACE));
}

}  // namespace

// Drawing works on a copy of rect; the caller's rectangle changes only with BF_ADJUST. Fails only
// without a painter or without a rect.
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
  if (!DCPainter(dc) || !rect) return 0;
  RECT r = *rect;
  // The outer ring is drawn before the inner one, so the inner ring lands one pixel further in on
  // each flagged side.
  UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
  if (flags & BF_MONO) {
    // Mono draws a single frame-coloured ring, even when both outer and inner borders are asked
    // for.
    if (outer || inner) Ring(dc, r, Sys(COLOR_WINDOWFRAME), Sys(COLOR_WINDOWFRAME), flags);
  } else if (flags & BF_FLAT) {
    if (outer) Ring(dc, r, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNSHADOW), flags);
    if (inner) Ring(dc, r, Sys(COLOR_BTNFACE), Sys(COLOR_BTNFACE), flags);
  } else {
    bool soft = flags & BF_SOFT;
    // If both the raised and sunken bits of one border are set, the raised one wins. BF_SOFT swaps
    // which light colour each raised ring uses.
    if (outer & BDR_RAISEDOUTER)
      Ring(dc, r, Sys(soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT), Sys(COLOR_3DDKSHADOW), flags);
    else if (outer & BDR_SUNKENOUTER)
      Ring(dc, r, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT), flags);
    if (inner & BDR_RAISEDINNER)
      Ring(dc, r, Sys(soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW), flags);
    else if (inner & BDR_SUNKENINNER)
      Ring(dc, r, Sys(soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW), Sys(COLOR_3DLIGHT), flags);
  }
  // Fills what the rings left inside, so the middle never covers the edge.
  if (flags & BF_MIDDLE) Fill(dc, QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), Sys(COLOR_BTNFACE));
  if (flags & BF_ADJUST) *rect = r;
  return 1;
}

BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state) {
  if (!DCPainter(dc) || !rect) return 0;
  RECT r = *rect;
  bool inactive = state & DFCS_INACTIVE;
  QColor glyph = inactive ? Sys(COLOR_GRAYTEXT) : Sys(COLOR_BTNTEXT);
  switch (type) {
    case DFC_BUTTON: {
      // The low five bits select the kind of button.
      UINT kind = state & 0x1F;
      if (kind == DFCS_BUTTONPUSH) {
        ButtonFace(dc, r, state);
        break;
      }
      // Check boxes and radio buttons: a square box of the smaller side, centred.
      int side = std::min(r.Right - r.Left, r.Bottom - r.Top);
      // Example: a 20x13 rectangle gives a 13-pixel box, 3 pixels in from the left and flush with
      // the top.
      RECT box(r.Left + (r.Right - r.Left - side) / 2, r.Top + (r.Bottom - r.Top - side) / 2, 0, 0);
      box.Right = box.Left + side;
      box.Bottom = box.Top + side;
      // A checked three-state box is the partial one: a grey tick on the button face.
      const bool partial = !(kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE)) && (kind & DFCS_BUTTON3STATE) &&
                           (state & DFCS_CHECKED);
      // The box is white-like (the window colour) only when the box is active, fully checked or
      // unchecked, and not pushed.
      QColor face = (inactive || partial || (state & DFCS_PUSHED)) ? Sys(COLOR_BTNFACE) : Sys(COLOR_WINDOW);
      if (partial && !inactive) glyph = Sys(COLOR_BTNSHADOW);
      if (kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE)) {
        QPainter* p = dc->painter.get();
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        p->setPen(QPen(Sys(COLOR_BTNSHADOW), 0));
        p->setBrush(face);
        p->drawEllipse(QRect(box.Left, box.Top, side - 1, side - 1));
        if (state & DFCS_CHECKED) {
          // The dot is a third of the side, at least 2 pixels, centred. Example: side 13 gives d =
          // 4 at offset 4.
          int d = std::max(2, side / 3);
          p->setPen(Qt::NoPen);
          p->setBrush(glyph);
          p->drawEllipse(QRect(box.Left + (side - d) / 2, box.Top + (side - d) / 2, d, d));
        }
        break;
      }
      // Two rings take two pixels off each side of box before the fill, so the tick below is laid
      // out in the inner square.
      if (state & DFCS_FLAT) {
        Ring(dc, box, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNSHADOW), BF_RECT);
      } else {
        Ring(dc, box, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT), BF_RECT);
        Ring(dc, box, Sys(COLOR_3DDKSHADOW), Sys(COLOR_3DLIGHT), BF_RECT);
      }
      Fill(dc, QRect(box.Left, box.Top, box.Right - box.Left, box.Bottom - box.Top), face);
      if (state & DFCS_CHECKED) {
        // A tick of three-pixel-high strokes: down-right for a third, then up-right.
        int w = box.Right - box.Left;
        // Example: an inner width of 9 gives x0 = Left+1 and y0 = Top+3. There are 3 down strokes
        // ending at x0+2. The up part has 4 strokes rising from y0+1 to y0-2.
        int x0 = box.Left + std::max(1, w / 6), y0 = box.Top + w / 2 - 1;
        int down = std::max(2, w / 3), up = std::max(3, w - 2 * std::max(1, w / 6) - down);
        for (int i = 0; i < down; ++i) Fill(dc, QRect(x0 + i, y0 + i, 1, 3), glyph);
        for (int i = 0; i < up; ++i) Fill(dc, QRect(x0 + down + i, y0 + down - 2 - i, 1, 3), glyph);
      }
      break;
    }
    case DFC_SCROLL: {
      UINT kind = state & 0x1F;
      // The size grip is only a plain face fill, with no grip lines.
      if (kind == DFCS_SCROLLSIZEGRIP) {
        Fill(dc, QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), Sys(COLOR_BTNFACE));
        break;
      }
      ButtonFace(dc, r, state);
      QRect inner(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
      // When pushed, the arrow moves one pixel down and right, so it follows the sunken face.
      if (state & DFCS_PUSHED) inner.translate(1, 1);
      UINT dir = kind == DFCS_SCROLLCOMBOBOX ? DFCS_SCROLLDOWN : kind;
      // An inactive arrow is drawn twice: a highlight copy one pixel down and right, then the
      // shadow-coloured arrow over it. This gives an embossed look.
      if (inactive) Arrow(dc, inner.translated(1, 1), dir, Sys(COLOR_BTNHIGHLIGHT));
      Arrow(dc, inner, dir, inactive ? Sys(COLOR_BTNSHADOW) : glyph);
      break;
    }
    case DFC_CAPTION: {
      ButtonFace(dc, r, state);
      // The glyph is inset 2 pixels from the face left by ButtonFace, which already lost 2 pixels
      // per side to its rings.
      QRect in(r.Left + 2, r.Top + 2, r.Right - r.Left - 4, r.Bottom - r.Top - 4);
      if (state & DFCS_PUSHED) in.translate(1, 1);
      QPainter* p = dc->painter.get();
      p->setCompositionMode(QPainter::CompositionMode_SourceOver);
      p->setPen(QPen(glyph, 2));
      // The low four bits select the caption glyph. Every kind other than close and minimize draws
      // an outlined box.
      UINT kind = state & 0x0F;
      if (kind == DFCS_CAPTIONCLOSE) {
        p->drawLine(in.topLeft(), in.bottomRight());
        p->drawLine(in.topRight(), in.bottomLeft());
      } else if (kind == DFCS_CAPTIONMIN) {
        p->drawLine(in.bottomLeft(), in.bottomRight());
      } else {
        p->setBrush(Qt::NoBrush);
        p->drawRect(in.adjusted(0, 0, -1, -1));
      }
      break;
    }
    default:
      // Other control types get only a button face.
      ButtonFace(dc, r, state);
      break;
  }
  // The caller's rectangle always shrinks by 2 on each side, whatever the type's drawing used up.
  if (state & DFCS_ADJUSTRECT) InflateRect(rect, -2, -2);
  return 1;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  if (!DCPainter(dc) || !rect) return 0;
  QRect r = gdi::EdgeRect(rect->Left, rect->Top, rect->Right, rect->Bottom);
  // An empty rectangle counts as success and draws nothing.
  if (r.isEmpty()) return 1;
  QPainter* p = dc->painter.get();
  // Only the part of the frame that can reach the device (and its clip) is collected, so a
  // frame far wider than the window costs no more than one that fits it.
  QRect seen = r;
  if (const QPaintDevice* device = p->device()) {
    QRect area(0, 0, device->width(), device->height());
    if (p->hasClipping()) area &= p->transform().mapRect(p->clipBoundingRect()).toAlignedRect();
    bool invertible = false;
    const QTransform back = p->transform().inverted(&invertible);
    // The visible area is mapped back into logical coordinates and widened by 2 pixels to absorb
    // rounding. If the transform cannot be inverted, the whole frame is kept.
    if (invertible) seen &= back.mapRect(QRectF(area)).toAlignedRect().adjusted(-2, -2, 2, 2);
  }
  if (seen.isEmpty()) return 1;
  // Every other pixel of the frame is inverted, so a second call restores the picture.
  QPolygon dots;
  auto add = [&](int x, int y) {
    // Only pixels with an even x+y are taken, giving a checkerboard: (0,0) and (1,1) are kept,
    // (1,0) is skipped.
    if (((x + y) & 1) == 0) dots << QPoint(x, y);
  };
  auto row = [&](int y) {
    if (y < seen.top() || y > seen.bottom()) return;
    for (int x = seen.left(); x <= seen.right(); ++x) add(x, y);
  };
  auto column = [&](int x) {
    if (x < seen.left() || x > seen.right()) return;
    // Columns skip the top and bottom rows, which are already collected. A pixel inverted twice
    // would cancel out.
    for (int y = std::max(r.top() + 1, seen.top()); y <= std::min(r.bottom() - 1, seen.bottom()); ++y) add(x, y);
  };
  row(r.top());
  // For a one-pixel-high frame, the bottom row is the top row, so it is collected once.
  if (r.height() > 1) row(r.bottom());
  column(r.left());
  if (r.width() > 1) column(r.right());
  QColor white = Qt::white;
  // XOR with white inverts each dot. If the raster operation cannot be set, nothing is drawn.
  if (!gdi::ApplyRop2(dc, R2_XORPEN, white)) return 0;
  p->setPen(QPen(white, 0));
  // A point's pixel falls right of it: a mirrored DC takes the point a logical pixel on.
  const int shift = dc->mirrorAxis != 0 ? 1 : 0;
  p->translate(shift, 0);
  p->drawPoints(dots);
  // The shift is undone so later drawing on this DC is not moved.
  p->translate(-shift, 0);
  return 1;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH flicker, UINT flags) {
  if (!DCPainter(dc) || !icon) return 0;
  QImage img = icon->image;
  // A width or height of zero or less takes the icon's own size. Any other size is stretched
  // without keeping the aspect ratio.
  if (width <= 0) width = img.width();
  if (height <= 0) height = img.height();
  if (img.size() != QSize(width, height))
    img = img.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QPainter* p = dc->painter.get();
  if (flicker) {
    RECT r(x, y, x + width, y + height);
    // The flicker brush fills the icon's destination area before the icon is drawn over it.
    FillRect(dc, &r, flicker);
  }
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Only the mask bit without the image bit draws the mask. Pixels with any alpha become black and
  // fully transparent ones white.
  if ((flags & DI_NORMAL) == DI_MASK) {
    QImage mask(img.size(), QImage::Format_RGB32);
    for (int yy = 0; yy < img.height(); ++yy)
      for (int xx = 0; xx < img.width(); ++xx)
        mask.setPixel(xx, yy, qAlpha(img.pixel(xx, yy)) ? 0xFF000000 : 0xFFFFFFFF);
    p->drawImage(QPoint(x, y), mask);
  } else {
    p->drawImage(QPoint(x, y), img);
  }
  return 1;
}

// Draws at the icon's natural size, with no background brush, in the normal mode.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }
