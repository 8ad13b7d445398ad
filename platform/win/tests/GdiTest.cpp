// GDI pixel rules over a memory DC: edges, raster operations, text, clipping, blits, frames.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <string>
#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/Gdi_p.h"
#include "platform/win/WinUser.h"
#include "testing/MemorySurface.h"

namespace {

using TSurface = TMemorySurface;

// Fresh surfaces read as kWhite everywhere and the default pen draws kBlack; the tests below lean
// on both, e.g. untouched pixels are expected to equal kWhite.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Builds a font from a face name and a height by copying the face characters into the LOGFONTW and
// calling CreateFontIndirect; the caller owns the returned font and deletes it after putting the
// stock font back.
HFONT MakeFont(const char16_t* face, int height) {
  LOGFONTW lf;
  lf.lfHeight = height;
  std::u16string f(face);
  std::copy(f.begin(), f.end(), lf.lfFaceName);
  return CreateFontIndirect(&lf);
}

}  // namespace

// GDI rectangles exclude their right and bottom edges: Rectangle(0, 0, 10, 10) touches columns and
// rows 0 to 9, so its ink box is (0, 0, 10, 10), with the one-pixel default black outline on 0 and
// 9 and the red brush inside.
TEST(Gdi, RectangleWithOnePixelPenStaysInsideExclusiveEdges) {
  TSurface s(12, 12);
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(s.dc, red);
  Rectangle(s.dc, 0, 0, 10, 10);
  EXPECT_EQ(s.Ink(), RECT(0, 0, 10, 10));
  // The four corners plus a top and a right edge midpoint must all carry the outline, not the
  // fill.
  for (auto [x, y] : {std::pair{0, 0}, {9, 0}, {0, 9}, {9, 9}, {5, 0}, {9, 5}}) EXPECT_EQ(s.At(x, y), kBlack) << x << "," << y;
  EXPECT_EQ(s.At(1, 1), kRed);
  EXPECT_EQ(s.At(8, 8), kRed);
  DeleteObject(red);
}

TEST(Gdi, FillRectFillsExactlyTheRectangle) {
  TSurface s(12, 12);
  RECT r(2, 3, 5, 7);
  FillRect(s.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(s.Ink(), r);
  // A system colour index + 1 stands for that colour's brush.
  RECT q(0, 0, 1, 1);
  FillRect(s.dc, &q, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNSHADOW + 1)));
  EXPECT_EQ(s.At(0, 0), GetSysColor(COLOR_BTNSHADOW));
}

// LineTo leaves out its end point: MoveToEx(1, 5) then LineTo(6, 5) sets x = 1..5 on row 5, giving
// the ink box (1, 5, 6, 6).
TEST(Gdi, LineToLeavesTheEndPixel) {
  TSurface s(12, 12);
  MoveToEx(s.dc, 1, 5, nullptr);
  LineTo(s.dc, 6, 5);
  EXPECT_EQ(s.Ink(), RECT(1, 5, 6, 6));
  LineTo(s.dc, 6, 9);  // continues from the end point
  // (6, 5) is black now only because the second line starts on it; the second line covers rows 5
  // to 8 and stops short of its end (6, 9).
  EXPECT_EQ(s.At(6, 5), kBlack);
  EXPECT_EQ(s.At(6, 8), kBlack);
  EXPECT_EQ(s.At(6, 9), kWhite);
  POINT p;
  // The current position moves to the last LineTo target even though that pixel is not drawn.
  GetCurrentPositionEx(s.dc, &p);
  EXPECT_EQ(p, POINT(6, 9));
}

TEST(Gdi, XorDrawingTwiceRestoresThePicture) {
  TSurface s(40, 30);
  // A picture with several colours underneath.
  for (int i = 0; i < 4; ++i) {
    HBRUSH b = CreateSolidBrush(RGB(60 * i, 255 - 50 * i, 30 * i));
    RECT r(i * 10, 0, i * 10 + 10, 30);
    FillRect(s.dc, &r, b);
    DeleteObject(b);
  }
  // All() is read row-major, so pixel (x, y) sits at index y * 40 + x in this 40-wide snapshot.
  auto before = s.All();
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x12, 0x34, 0x56));
  HBRUSH brush = CreateSolidBrush(RGB(0x80, 0x40, 0x20));
  SelectObject(s.dc, pen);
  SelectObject(s.dc, brush);
  SetROP2(s.dc, R2_XORPEN);
  auto draw = [&] {
    Rectangle(s.dc, 2, 2, 30, 20);
    MoveToEx(s.dc, 0, 25, nullptr);
    LineTo(s.dc, 39, 3);
  };
  draw();
  EXPECT_NE(s.All(), before);
  // (2, 2) is the rectangle's outline corner, so it must be the old pixel XOR the pen colour.
  EXPECT_EQ(s.At(2, 2), before[2 * 40 + 2] ^ RGB(0x12, 0x34, 0x56));
  draw();
  EXPECT_EQ(s.All(), before);
  // The stock pen and brush go back in before the created ones are deleted, so the DC is not left
  // holding them.
  SelectObject(s.dc, GetStockObject(BLACK_PEN));
  SelectObject(s.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST(Gdi, RasterOperationsOfTheMixModes) {
  // Each case draws one pen line over a dst-coloured fill and checks the mixed result per channel;
  // e.g. R2_MASKPEN ANDs pen 0x0F, 0xF0, 0xFF with 0x33 to give 0x03, 0x30, 0x33, and
  // R2_NOTCOPYPEN inverts pen 0x0F, 0x00, 0x80 to 0xF0, 0xFF, 0x7F.
  struct Case {
    int rop;
    COLORREF pen, dst, expected;
  } cases[] = {
      {R2_NOTXORPEN, RGB(0, 0, 0), RGB(0x10, 0x20, 0x30), RGB(0xEF, 0xDF, 0xCF)},
      {R2_NOT, RGB(1, 2, 3), RGB(0x10, 0x20, 0x30), RGB(0xEF, 0xDF, 0xCF)},
      {R2_MASKPEN, RGB(0x0F, 0xF0, 0xFF), RGB(0x33, 0x33, 0x33), RGB(0x03, 0x30, 0x33)},
      {R2_MERGEPEN, RGB(0x0F, 0x00, 0x80), RGB(0x30, 0x33, 0x01), RGB(0x3F, 0x33, 0x81)},
      {R2_NOTCOPYPEN, RGB(0x0F, 0x00, 0x80), RGB(1, 1, 1), RGB(0xF0, 0xFF, 0x7F)},
      {R2_NOP, RGB(0, 0, 0), RGB(9, 9, 9), RGB(9, 9, 9)},
      {R2_WHITE, RGB(0, 0, 0), RGB(9, 9, 9), RGB(255, 255, 255)},
  };
  for (const Case& c : cases) {
    TSurface s(4, 4);
    HBRUSH b = CreateSolidBrush(c.dst);
    RECT all(0, 0, 4, 4);
    FillRect(s.dc, &all, b);
    HPEN p = CreatePen(PS_SOLID, 1, c.pen);
    SelectObject(s.dc, p);
    SetROP2(s.dc, c.rop);
    // The line covers x = 0..2 of row 1; row 2 is left alone and must keep the fill colour.
    MoveToEx(s.dc, 0, 1, nullptr);
    LineTo(s.dc, 3, 1);
    EXPECT_EQ(s.At(1, 1), c.expected) << "rop " << c.rop;
    EXPECT_EQ(s.At(1, 2), c.dst) << "rop " << c.rop;
    SelectObject(s.dc, GetStockObject(BLACK_PEN));
    DeleteObject(p);
    DeleteObject(b);
  }
}

TEST(Gdi, NullPenAndNullBrush) {
  TSurface s(12, 12);
  SelectObject(s.dc, GetStockObject(NULL_PEN));
  SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
  // With NULL_PEN, Rectangle(0, 0, 10, 10) fills x and y 0..8 only, so the ink box ends at 9.
  Rectangle(s.dc, 0, 0, 10, 10);  // without a pen the fill is one pixel smaller
  EXPECT_EQ(s.Ink(), RECT(0, 0, 9, 9));
  TSurface t(12, 12);
  // NULL_BRUSH leaves the interior untouched while the default pen still draws the outline, which
  // is checked on the right edge at x = 9.
  SelectObject(t.dc, GetStockObject(NULL_BRUSH));
  Rectangle(t.dc, 0, 0, 10, 10);
  EXPECT_EQ(t.At(5, 5), kWhite);
  EXPECT_EQ(t.At(9, 5), kBlack);
}

TEST(Gdi, EllipseAndRoundRectStayInsideTheirRectangle) {
  TSurface s(20, 20);
  SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
  Ellipse(s.dc, 2, 3, 12, 17);
  // Ellipse pixels may reach the exclusive right and bottom edge or stop one short, so only the
  // top-left is fixed exactly and the right and bottom get a range.
  RECT e = s.Ink();
  EXPECT_EQ(e.TopLeft(), POINT(2, 3));
  EXPECT_GE(e.Right, 11);
  EXPECT_LE(e.Right, 12);
  EXPECT_GE(e.Bottom, 16);
  EXPECT_LE(e.Bottom, 17);
  TSurface t(20, 20);
  // The 4 x 4 corner rounding keeps the ink box equal to the full rectangle while the corner pixel
  // itself stays white.
  RoundRect(t.dc, 1, 1, 15, 11, 4, 4);
  EXPECT_EQ(t.Ink(), RECT(1, 1, 15, 11));
  EXPECT_EQ(t.At(1, 1), kWhite);  // rounded corner
}

// Small outline-free ellipses (chart markers) give the pixels the painter gives for them, at
// the edges of the image and of a clip region with two rectangles, moved by the viewport
// origin, on an image that shows only part of its window, in both background modes.
TEST(Gdi, SmallEllipsesWithoutOutlineHaveThePaintersPixels) {
  // Each case below draws one ellipse through the DC and the same ellipse with QPainter directly,
  // then compares the whole images.
  constexpr int W = 40, H = 30;
  struct Case {
    int bkMode;
    bool clipped;
    QPoint origin, pixelOrigin;
  };
  // pixelOrigin is the device point that lands on the image's pixel (0, 0), as the painter's
  // translate(-pixelOrigin) shows; origin is the viewport origin added to every logical
  // coordinate.
  for (const Case& c : {Case{OPAQUE, false, {0, 0}, {0, 0}}, Case{TRANSPARENT, false, {0, 0}, {0, 0}},
                        Case{OPAQUE, true, {3, -2}, {0, 0}}, Case{TRANSPARENT, true, {-1, 4}, {0, 0}},
                        Case{OPAQUE, true, {2, 1}, {6, 3}}}) {
    // Widths 1, 3, ..., 13 and heights 1, 4, 7, 10, 13 are tried at four spots: off the top-left,
    // inside, off the bottom-right, and half past the right edge at W - w / 2.
    for (int w = 1; w <= 13; w += 2)
      for (int h = 1; h <= 13; h += 3)
        for (POINT at : {POINT(-3, -2), POINT(5, 4), POINT(W - 4, H - 3), POINT(W - w / 2, 7)}) {
          QImage drawn(W, H, QImage::Format_RGB32);
          drawn.fill(Qt::white);
          HDC dc = CreateDeviceDC(&drawn, c.pixelOrigin);
          SetBkMode(dc, c.bkMode);
          SetViewportOrgEx(dc, c.origin.x(), c.origin.y(), nullptr);
          if (c.clipped) {
            // The two rectangles touch at y = 14 and join into one region that the DC copies, so
            // both handles can be deleted straight after selecting it.
            HRGN rgn = CreateRectRgn(3, 2, 33, 14);
            HRGN lower = CreateRectRgn(8, 14, 28, 27);
            CombineRgn(rgn, rgn, lower, RGN_OR);
            SelectClipRgn(dc, rgn);
            DeleteObject(rgn);
            DeleteObject(lower);
          }
          SelectObject(dc, GetStockObject(NULL_PEN));
          HBRUSH brush = CreateSolidBrush(RGB(0, 200, 255));
          SelectObject(dc, brush);
          // Without an outline the last row and column stay empty: a w x h ellipse needs one more.
          Ellipse(dc, at.X, at.Y, at.X + w + 1, at.Y + h + 1);
          DeleteDeviceDC(dc);
          DeleteObject(brush);

          // The expected image uses the same pixel-origin shift, the same clip rectangles in their
          // width-and-height form (3, 2, 30, 12 is 3..33 by 2..14), and the viewport origin added
          // to the ellipse position.
          QImage expected(W, H, QImage::Format_RGB32);
          expected.fill(Qt::white);
          QPainter p(&expected);
          p.translate(-c.pixelOrigin);
          if (c.clipped) p.setClipRegion(QRegion(3, 2, 30, 12) + QRegion(8, 14, 20, 13));
          // The background mode is set on both sides, so a solid fill must not differ between
          // OPAQUE and TRANSPARENT.
          p.setBackgroundMode(c.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
          p.setPen(Qt::NoPen);
          p.setBrush(QColor(0, 200, 255));
          p.drawEllipse(QRectF(at.X + c.origin.x(), at.Y + c.origin.y(), w, h));
          p.end();
          EXPECT_EQ(drawn, expected) << "bk mode " << c.bkMode << " clip " << c.clipped << " origin "
                                     << c.pixelOrigin.x() << " size " << w << "x" << h << " at " << at.X << ","
                                     << at.Y;
        }
  }
}

// Thin lines (the chart's grid and ticks) give the pixels the painter gives for them: every
// dash style in both background modes, across and down in both directions, inside, across and
// outside a clip region, on an image that shows only part of its window.
TEST(Gdi, ThinLinesHaveThePaintersPixels) {
  constexpr int W = 48, H = 40;
  struct Clip {
    bool on;
    QRect rect;  // device coordinates
  };
  // Every combination of dash style, background mode, clip, pixel origin, signed length and
  // direction is compared against the painter; negative lengths draw left or up, and the longer
  // ones run off the image.
  for (int style : {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT})
    for (int bkMode : {OPAQUE, TRANSPARENT})
      for (const Clip& clip : {Clip{false, {}}, Clip{true, QRect(0, 0, 46, 38)}, Clip{true, QRect(10, 8, 20, 20)}})
        for (QPoint pixelOrigin : {QPoint(0, 0), QPoint(4, 2)})
          for (int length : {-37, -5, 1, 2, 5, 23, 40})
            for (bool down : {false, true}) {
              QImage drawn(W, H, QImage::Format_RGB32);
              HDC dc = CreateDeviceDC(&drawn, pixelOrigin);
              SetBkMode(dc, bkMode);
              SetBkColor(dc, RGB(255, 0, 0));
              // The white fill reaches 10 pixels past every side, so the image is fully covered
              // even when pixelOrigin shifts it by (4, 2); it is drawn before the clip is set.
              RECT all(-10, -10, W + 10, H + 10);
              FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
              // QRect's right() and bottom() are inclusive, so one is added to get GDI's exclusive
              // edges: QRect(10, 8, 20, 20) becomes IntersectClipRect(10, 8, 30, 28).
              if (clip.on) IntersectClipRect(dc, clip.rect.left(), clip.rect.top(), clip.rect.right() + 1, clip.rect.bottom() + 1);
              HPEN pen = CreatePen(style, 1, RGB(0, 0, 160));
              SelectObject(dc, pen);
              // Horizontal lines run along y = 17 from x = 3, vertical ones along x = 17 from y =
              // 3.
              const QPoint from(down ? 17 : 3, down ? 3 : 17);
              const QPoint to = from + (down ? QPoint(0, length) : QPoint(length, 0));
              MoveToEx(dc, from.x(), from.y(), nullptr);
              LineTo(dc, to.x(), to.y());
              // The pen the DC's painter holds after drawing is reused for the expected image, so
              // the comparison covers end points, clipping, origins and background fill rather
              // than how the GDI style became a QPen.
              const QPen used = DCPainter(dc)->pen();
              SelectObject(dc, GetStockObject(BLACK_PEN));
              DeleteDeviceDC(dc);
              DeleteObject(pen);

              QImage expected(W, H, QImage::Format_RGB32);
              expected.fill(Qt::white);
              QPainter p(&expected);
              p.translate(-pixelOrigin);
              if (clip.on) p.setClipRect(clip.rect);
              p.setBackground(QColor(255, 0, 0));
              p.setBackgroundMode(bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
              p.setPen(used);
              // The painter gets the same start and end points LineTo got, so the DC must give
              // whatever pixels QPainter gives for that segment in every case.
              p.drawLine(from, to);
              p.end();
              EXPECT_EQ(drawn, expected) << "style " << style << " bk mode " << bkMode << " clip " << clip.rect.x()
                                         << " origin " << pixelOrigin.x() << " length " << length << " down " << down;
            }
}

// The arc's box is 0..20 with its centre near (10, 10); going counter-clockwise from the top point
// to the left point covers only the upper-left quarter, so the ink stays within x and y below 12.
TEST(Gdi, ArcRunsCounterClockwiseFromStartToEnd) {
  TSurface s(21, 21);
  // Upper-left quarter: from the top point to the left point.
  Arc(s.dc, 0, 0, 21, 21, 10, 0, 0, 10);
  RECT ink = s.Ink();
  EXPECT_LE(ink.Right, 12);
  EXPECT_LE(ink.Bottom, 12);
  EXPECT_EQ(ink.Left, 0);
  EXPECT_EQ(ink.Top, 0);
}

TEST(Gdi, TextBackgroundIsFilledOnlyInOpaqueMode) {
  HFONT font = MakeFont(u"Arial", -12);
  for (int mode : {OPAQUE, TRANSPARENT}) {
    TSurface s(60, 20);
    SelectObject(s.dc, font);
    SetBkColor(s.dc, RGB(255, 255, 0));
    SetBkMode(s.dc, mode);
    SIZE size;
    // The extent of "ii" marks where the text cell ends; the pixel just past it must stay white in
    // both modes.
    GetTextExtentPoint32(s.dc, u"ii", 2, &size);
    TextOut(s.dc, 2, 2, u"ii", 2);
    // The cell's top-left pixel shows the yellow background only in OPAQUE mode.
    EXPECT_EQ(s.At(2, 2) == RGB(255, 255, 0), mode == OPAQUE);
    EXPECT_EQ(s.At(2 + size.cx, 2), kWhite);  // nothing right of the text cell
    // The stock font goes back in on each pass because the one font serves both surfaces and is
    // deleted only after the loop.
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
  }
  DeleteObject(font);
}

TEST(Gdi, DrawTextWrapsCentresAndHonoursPrefixes) {
  TSurface s(200, 100);
  HFONT font = MakeFont(u"Arial", -12);
  SelectObject(s.dc, font);
  TEXTMETRICW tm;
  GetTextMetrics(s.dc, &tm);
  SIZE word;
  GetTextExtentPoint32(s.dc, u"wide", 4, &word);

  // Word wrap: each word on its own line when the rectangle fits one word.
  RECT calc(0, 0, word.cx + 2, 0);
  // With DT_CALCRECT the returned height and the new bottom are both three line heights.
  int h = DrawText(s.dc, u"wide wide wide", -1, &calc, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(h, 3 * tm.tmHeight);
  EXPECT_EQ(calc.Bottom, 3 * tm.tmHeight);
  RECT single(0, 0, 10, 0);
  // DT_SINGLELINE ignores the 10-pixel width and answers one line height.
  EXPECT_EQ(DrawText(s.dc, u"wide wide", -1, &single, DT_SINGLELINE | DT_CALCRECT), tm.tmHeight);

  // '&' is dropped from the measured text, "&&" is a literal '&'; DT_NOPREFIX keeps both.
  SIZE file, amp;
  GetTextExtentPoint32(s.dc, u"File", 4, &file);
  GetTextExtentPoint32(s.dc, u"&File", 5, &amp);
  RECT r1(0, 0, 0, 0), r2(0, 0, 0, 0), r3(0, 0, 0, 0);
  DrawText(s.dc, u"&File", -1, &r1, DT_CALCRECT | DT_SINGLELINE);
  DrawText(s.dc, u"&File", -1, &r2, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  // "&&File" draws as "&File", so its measured width equals the plain measure of the five
  // characters "&File".
  DrawText(s.dc, u"&&File", -1, &r3, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r1.Right, file.cx);
  EXPECT_EQ(r2.Right, amp.cx);
  EXPECT_EQ(r3.Right, amp.cx);

  // Centred text: the ink is centred in the rectangle; the prefixed letter is underlined.
  SetBkMode(s.dc, TRANSPARENT);
  RECT box(0, 0, 200, 100);
  DrawText(s.dc, u"&H", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  RECT ink = s.Ink();
  EXPECT_NEAR((ink.Left + ink.Right) / 2.0, 100, 2);
  EXPECT_NEAR((ink.Top + ink.Bottom) / 2.0, 50, tm.tmHeight / 2);
  // With, say, tmHeight 15 and tmAscent 12, the line's top is (100 - 15) / 2 = 42 and the
  // underline row is 42 + 12 + 1 = 55, so the ink must end at 56.
  int top = (100 - tm.tmHeight) / 2;
  int underlineRow = top + tm.tmAscent + 1;
  EXPECT_EQ(ink.Bottom, underlineRow + 1);
  TSurface plain(200, 100);
  SelectObject(plain.dc, font);
  SetBkMode(plain.dc, TRANSPARENT);
  // DT_HIDEPREFIX still drops the '&' but draws no underline, so the ink must end above the
  // underline row.
  DrawText(plain.dc, u"&H", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_HIDEPREFIX);
  EXPECT_LT(plain.Ink().Bottom, underlineRow + 1);
  SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
  SelectObject(plain.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

TEST(Gdi, DrawTextExpandsTabsToTheNextStop) {
  TSurface s(200, 100);
  HFONT font = MakeFont(u"Arial", -12);
  SelectObject(s.dc, font);
  TEXTMETRICW tm;
  GetTextMetrics(s.dc, &tm);
  // Tab stops are eight average character widths apart; e.g. an average width of 5 gives stops at
  // 40, 80, and so on.
  const int stop = 8 * tm.tmAveCharWidth;
  SIZE x, space;
  GetTextExtentPoint32(s.dc, u"x", 1, &x);
  GetTextExtentPoint32(s.dc, u" ", 1, &space);
  // With DT_CALCRECT and DT_SINGLELINE the rectangle's right edge becomes the measured text width,
  // whatever the starting width of 10.
  auto width = [&](const String& Text) {
    RECT r(0, 0, 10, 0);
    DrawText(s.dc, Text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    return r.Right - r.Left;
  };
  // A tab fills with spaces up to the first stop past the text before it; a run of tabs
  // (hundreds of them, as damaged text brings) ends on a stop each.
  const int tabs = 300;
  const struct {
    String text;
    int atLeast, below;
  } cases[] = {
      {u"\tx", stop + x.cx, stop + space.cx + x.cx},
      {u"x\tx", stop + x.cx, stop + space.cx + x.cx},
      {String(tabs, u'\t') + u"x", tabs * stop + x.cx, tabs * (stop + space.cx) + x.cx},
  };
  for (const auto& c : cases) {
    const int w = width(c.text);
    EXPECT_GE(w, c.atLeast) << c.text.size();
    EXPECT_LT(w, c.below) << c.text.size();
  }
  SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

TEST(Gdi, DrawTextEndEllipsisFitsTheRectangle) {
  TSurface s(200, 30);
  HFONT font = MakeFont(u"Arial", -12);
  SelectObject(s.dc, font);
  SetBkMode(s.dc, TRANSPARENT);
  RECT r(0, 0, 60, 20);
  // DT_NOCLIP lets any overlong text show past 60, so the ink check proves the ellipsis shortened
  // the text rather than clipping hiding it.
  DrawText(s.dc, u"A rather long caption text", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  const RECT ink = s.Ink();
  EXPECT_LE(ink.Right, 60);
  EXPECT_GT(ink.Right, 30) << "the shortened text still fills most of the width";
  SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

// A long line is shortened from a few measurements of its beginnings, whatever its length, and
// shows as a short line with the same beginning does.
TEST(Gdi, DrawTextEndEllipsisOfALongLineMeasuresAFewBeginnings) {
  std::vector<RECT> inks;
  for (size_t length : {size_t(60), size_t(1000000)}) {
    TSurface s(200, 30);
    HFONT font = MakeFont(u"Arial", -12);
    SelectObject(s.dc, font);
    SetBkMode(s.dc, TRANSPARENT);
    String text;
    while (text.size() < length) text += u"A rather long caption text ";
    text.resize(length);
    RECT r(0, 0, 60, 20);
    // TextMeasurements is read before and after, so the difference is the count made by this
    // single DrawText call, which must stay at 64 or fewer for 60 and for 1,000,000 characters
    // alike.
    const uint64_t before = TextMeasurements();
    DrawText(s.dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    EXPECT_LE(TextMeasurements() - before, 64u) << length;
    inks.push_back(s.Ink());
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
  }
  // Both lengths must leave identical ink left and right edges, since only their shared beginning
  // can be shown in 60 pixels.
  EXPECT_EQ(inks[0].Left, inks[1].Left);
  EXPECT_EQ(inks[0].Right, inks[1].Right);
  EXPECT_LE(inks[1].Right, 60);
}

TEST(Gdi, ClipRegionsLimitDrawingAndReportTheirBox) {
  TSurface s(20, 20);
  HRGN rgn = CreateEllipticRgn(0, 0, 20, 20);
  // The elliptic region holds its centre but not the corner (0, 0) of its bounding box.
  EXPECT_TRUE(PtInRegion(rgn, 10, 10));
  EXPECT_FALSE(PtInRegion(rgn, 0, 0));
  SelectClipRgn(s.dc, rgn);
  DeleteObject(rgn);  // the DC keeps its own copy
  RECT all(0, 0, 20, 20);
  FillRect(s.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetPixel(s.dc, 10, 10), kBlack);
  // With the clip removed the corners are checked: the fill never reached them because they lie
  // outside the ellipse.
  SelectClipRgn(s.dc, nullptr);
  EXPECT_EQ(s.At(0, 0), kWhite);
  EXPECT_EQ(s.At(19, 19), kWhite);

  // The intersect leaves x 5..9 by y 5..9; excluding x 5..6 leaves columns 7..9, a single
  // rectangle (7, 5, 10, 10).
  IntersectClipRect(s.dc, 5, 5, 10, 10);
  ExcludeClipRect(s.dc, 5, 5, 7, 10);
  RECT box;
  EXPECT_EQ(GetClipBox(s.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box, RECT(7, 5, 10, 10));
  // The clip box is in logical coordinates.
  SetViewportOrgEx(s.dc, 2, 0, nullptr);
  GetClipBox(s.dc, &box);
  EXPECT_EQ(box, RECT(5, 5, 8, 10));

  // c starts as a 1 x 1 region only to receive results; AND of 0..10 and 5..15 is the one
  // rectangle 5..10, while XOR leaves the two strips 0..5 and 10..15, hence COMPLEXREGION.
  HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 0, 15, 10), c = CreateRectRgn(0, 0, 1, 1);
  EXPECT_EQ(CombineRgn(c, a, b, RGN_AND), SIMPLEREGION);
  RECT rb;
  GetRgnBox(c, &rb);
  EXPECT_EQ(rb, RECT(5, 0, 10, 10));
  EXPECT_EQ(CombineRgn(c, a, b, RGN_XOR), COMPLEXREGION);
  for (HRGN r : {a, b, c}) DeleteObject(r);
}

TEST(Gdi, SaveAndRestoreStateIncludingOriginAndClip) {
  TSurface s(20, 20);
  int id = SaveDC(s.dc);
  SetTextColor(s.dc, kRed);
  // With the viewport origin at (5, 5), logical (0, 0) is device (5, 5), and the logical clip 0..2
  // covers device 5..6.
  SetViewportOrgEx(s.dc, 5, 5, nullptr);
  IntersectClipRect(s.dc, 0, 0, 2, 2);
  SetPixel(s.dc, 0, 0, kBlack);
  SetPixel(s.dc, 3, 3, kBlack);  // clipped
  EXPECT_EQ(GetPixel(s.dc, 3, 3), CLR_INVALID);  // outside the clip region
  EXPECT_TRUE(RestoreDC(s.dc, id));
  // Only the first SetPixel landed, at device (5, 5); the restore then brings back origin, clip
  // and text colour together.
  EXPECT_EQ(s.Ink(), RECT(5, 5, 6, 6));
  EXPECT_EQ(GetTextColor(s.dc), kBlack);
  SetPixel(s.dc, 15, 15, kBlack);
  EXPECT_EQ(s.At(15, 15), kBlack);
  // The one saved state was used up by the restore, so there is nothing for -1 to return to.
  EXPECT_FALSE(RestoreDC(s.dc, -1));  // nothing saved any more
}

TEST(Gdi, BlitsCopyStretchAndConvertMonochrome) {
  TSurface src(4, 4), dst(12, 12);
  SetPixel(src.dc, 0, 0, kRed);
  SetPixel(src.dc, 3, 3, kBlack);
  // Source pixel (0, 0) lands on (2, 2) and (3, 3) on (5, 5); the white pixels between are copied
  // too, but the ink box only shows the coloured ones.
  BitBlt(dst.dc, 2, 2, 4, 4, src.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(dst.At(2, 2), kRed);
  EXPECT_EQ(dst.At(5, 5), kBlack);
  EXPECT_EQ(dst.Ink(), RECT(2, 2, 6, 6));
  TSurface big(12, 12);
  // Doubling each source pixel makes source (0, 0) cover 0..1 and source (3, 3) cover 6..7; (2, 2)
  // comes from the white source pixel (1, 1).
  StretchBlt(big.dc, 0, 0, 8, 8, src.dc, 0, 0, 4, 4, SRCCOPY);
  EXPECT_EQ(big.At(1, 1), kRed);
  EXPECT_EQ(big.At(7, 7), kBlack);
  EXPECT_EQ(big.At(2, 2), kWhite);
  // XOR blit twice restores.
  auto before = dst.All();
  BitBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, SRCINVERT);
  BitBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, SRCINVERT);
  EXPECT_EQ(dst.All(), before);

  // Monochrome source: white bits take the background colour, black bits the text colour.
  HDC mono = CreateCompatibleDC(nullptr);
  uint8_t bits[4] = {0x80, 0, 0, 0};  // 2 rows of one word; top-left bit set
  HBITMAP mb = CreateBitmap(2, 2, 1, 1, bits);
  HGDIOBJ old = SelectObject(mono, mb);
  TSurface c(4, 4);
  SetTextColor(c.dc, kRed);
  SetBkColor(c.dc, RGB(0, 0, 255));
  BitBlt(c.dc, 0, 0, 2, 2, mono, 0, 0, SRCCOPY);
  // The set bit at (0, 0) is a white bit and takes the blue background colour; the clear bit
  // beside it takes the red text colour.
  EXPECT_EQ(c.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(c.At(1, 0), kRed);
  SelectObject(mono, old);
  DeleteObject(mb);
  DeleteDC(mono);
}

// A column stretched across at its own height (the chart's background strip) gives the pixels
// of the scaled copy: flipped, clipped and moved by the viewport origin, on a mirrored DC too.
TEST(Gdi, StretchingAColumnAcrossGivesTheScaledCopysPixels) {
  constexpr int H = 9;
  TSurface column(1, H), dst(16, 12);
  // Each row of the 1 x 9 column gets its own colour, so any row swap, flip or misplaced row shows
  // in the comparison.
  for (int y = 0; y < H; ++y) SetPixel(column.dc, 0, y, RGB(20 * y, 255 - 20 * y, 7 * y));
  const QImage strip = BitmapImage(column.bmp)->copy();
  struct Case {
    bool flip, clipped, mirrored;
  };
  for (const Case& c : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false},
                        Case{true, true, true}}) {
    RECT all(0, 0, 16, 12);
    FillRect(dst.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // dst is reused across cases, so the fill and the state set here are undone after each blit.
    SetViewportOrgEx(dst.dc, 2, 1, nullptr);
    if (c.clipped) IntersectClipRect(dst.dc, 3, 2, 9, 7);
    if (c.mirrored) SetMirrorAxis(dst.dc, 16);
    if (c.flip)
      StretchBlt(dst.dc, 1, H + 1, 11, -H, column.dc, 0, 0, 1, H, SRCCOPY);
    else
      StretchBlt(dst.dc, 1, 1, 11, H, column.dc, 0, 0, 1, H, SRCCOPY);
    SetMirrorAxis(dst.dc, 0);
    SelectClipRgn(dst.dc, nullptr);
    SetViewportOrgEx(dst.dc, 0, 0, nullptr);

    QImage expected(16, 12, QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter p(&expected);
    // The expected mirrored mapping is x to 14 - x and y to y + 1: the axis at 16 minus the
    // viewport shift of 2, with the vertical shift of 1 left as it is.
    if (c.mirrored) p.setTransform(QTransform(-1, 0, 0, 1, 16 - 2, 1));
    else p.translate(2, 1);
    if (c.clipped) p.setClipRect(3, 2, 6, 5);
    // Source composition copies the scaled pixels as they are instead of blending them over the
    // white.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(1, 1), strip.mirrored(false, c.flip).scaled(11, H));
    p.end();
    EXPECT_EQ(*BitmapImage(dst.bmp), expected) << "flip " << c.flip << " clip " << c.clipped << " mirror " << c.mirrored;
  }
}

TEST(Gdi, DrawEdgeRaisedAndAdjust) {
  TSurface s(10, 10);
  RECT r(0, 0, 10, 10);
  // EDGE_RAISED draws two lines on each side, so BF_ADJUST shrinks (0, 0, 10, 10) by 2 all round
  // to (2, 2, 8, 8), and BF_MIDDLE fills what is left with the button face colour.
  DrawEdge(s.dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE);
  EXPECT_EQ(r, RECT(2, 2, 8, 8));
  EXPECT_EQ(s.At(0, 0), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(s.At(9, 9), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(s.At(9, 0), GetSysColor(COLOR_3DDKSHADOW));  // the far corners belong to the shadow
  EXPECT_EQ(s.At(1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(s.At(8, 8), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(s.At(5, 5), GetSysColor(COLOR_BTNFACE));
  TSurface t(10, 10);
  RECT e(0, 0, 10, 10);
  // The sunken outer edge alone puts the shadow on the top-left and the highlight on the
  // bottom-right, the reverse of a raised edge.
  DrawEdge(t.dc, &e, BDR_SUNKENOUTER, BF_RECT);
  EXPECT_EQ(t.At(0, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(t.At(9, 9), GetSysColor(COLOR_BTNHIGHLIGHT));
}

TEST(Gdi, FrameControlsAndFocusRect) {
  TSurface s(16, 16);
  RECT r(0, 0, 16, 16);
  DrawFrameControl(s.dc, &r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
  EXPECT_EQ(s.At(0, 0), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(s.At(7, 7), GetSysColor(COLOR_BTNTEXT));  // the arrow in the middle
  TSurface c(13, 13);
  RECT cr(0, 0, 13, 13);
  // The checked box keeps its window-coloured inside, and the tick must cover more than 10 of the
  // 81 inner pixels in the button text colour.
  DrawFrameControl(c.dc, &cr, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  EXPECT_EQ(c.At(0, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(c.At(3, 10) , GetSysColor(COLOR_WINDOW));
  int ticks = 0;
  for (int y = 2; y < 11; ++y)
    for (int x = 2; x < 11; ++x) ticks += c.At(x, y) == GetSysColor(COLOR_BTNTEXT);
  EXPECT_GT(ticks, 10);
  // The partial (checked three-state) box: a grey tick on the button face.
  TSurface m(13, 13);
  // In the three-state partial box the inside is the button face and the tick is drawn in the
  // shadow grey instead.
  DrawFrameControl(m.dc, &cr, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_BUTTON3STATE | DFCS_CHECKED);
  EXPECT_EQ(m.At(3, 10), GetSysColor(COLOR_BTNFACE));
  int grey = 0;
  for (int y = 2; y < 11; ++y)
    for (int x = 2; x < 11; ++x) grey += m.At(x, y) == GetSysColor(COLOR_BTNSHADOW);
  EXPECT_GT(grey, 10);

  TSurface f(10, 10);
  auto before = f.All();
  RECT fr(1, 1, 9, 9);
  // The focus frame is dotted and inverting: (1, 1) goes black, (2, 1) is skipped, and (9, 9) lies
  // outside because the right and bottom are exclusive; a second call inverts the same pixels
  // back.
  DrawFocusRect(f.dc, &fr);
  EXPECT_EQ(f.At(1, 1), kBlack);
  EXPECT_EQ(f.At(2, 1), kWhite);
  EXPECT_EQ(f.At(9, 9), kWhite);
  DrawFocusRect(f.dc, &fr);
  EXPECT_EQ(f.All(), before);

  // A frame reaching far past the surface inverts the same pixels as one just past it, also
  // under a moved window origin.
  for (int org : {0, 1000}) {
    TSurface wide(10, 10), near(10, 10);
    SetWindowOrgEx(wide.dc, org, 0, nullptr);
    SetWindowOrgEx(near.dc, org, 0, nullptr);
    // One frame reaches 50,000,000 pixels past both sides, the other only 3 left and 2 right of
    // the 10-pixel surface; the two surfaces must end up with the same pixels, both at window
    // origin 0 and at 1000.
    RECT far(org - 50000000, 1, org + 50000000, 9), close(org - 3, 1, org + 12, 9);
    DrawFocusRect(wide.dc, &far);
    DrawFocusRect(near.dc, &close);
    EXPECT_EQ(wide.All(), near.All()) << org;
    int dots = 0;
    // The window origin maps logical x = org to device 0, so logical org..org + 9 spans the whole
    // surface.
    for (int x = org; x < org + 10; ++x) dots += wide.At(x, 1) == kBlack;  // read in logical units
    EXPECT_EQ(dots, 5) << org;  // every other pixel of the top edge across the surface
  }
}

TEST(Gdi, DeletingASelectedObjectLeavesTheDCUsable) {
  TSurface s(6, 6);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  SelectObject(s.dc, pen);
  // Deleting the selected pen succeeds and the DC keeps drawing, now with the black stock pen.
  EXPECT_TRUE(DeleteObject(pen));
  MoveToEx(s.dc, 0, 0, nullptr);
  LineTo(s.dc, 5, 0);
  EXPECT_EQ(s.At(0, 0), kBlack);  // the stock pen took its place
  // DeleteObject on a stock pen answers true, yet the pen still answers GetObject with a full
  // LOGPEN afterwards.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));  // stock objects are never freed
  LOGPEN lp;
  EXPECT_EQ(GetObject(GetStockObject(BLACK_PEN), sizeof lp, &lp), static_cast<int>(sizeof lp));
}

TEST(Gdi, HalfWidthKatakanaRendersWithAJapaneseFont) {
  HFONT font = MakeFont(u"ＭＳ Ｐゴシック", -12);
  auto render = [&](const char16_t* text) {
    TSurface s(30, 20);
    SelectObject(s.dc, font);
    TextOut(s.dc, 2, 2, text, 1);
    auto px = s.All();
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    return px;
  };
  // An all-white 30 x 20 picture, to tell a rendered glyph from nothing drawn.
  std::vector<COLORREF> blank(30 * 20, kWhite);
  auto a = render(u"ｱ"), i = render(u"ｲ"), u = render(u"ｳ");
  EXPECT_NE(a, blank);
  EXPECT_NE(a, i);  // distinct glyphs, not one missing-glyph box
  EXPECT_NE(i, u);
  TSurface s(10, 10);
  SelectObject(s.dc, font);
  SIZE half, full;
  GetTextExtentPoint32(s.dc, u"ｱｲｳｴｵ", 5, &half);
  GetTextExtentPoint32(s.dc, u"アイウエオ", 5, &full);
  EXPECT_GT(half.cx, 0);
  // Five half-width forms must measure under three quarters of the five full-width forms.
  EXPECT_LT(half.cx, full.cx * 3 / 4);  // half-width forms are narrower
  SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

TEST(Gdi, FontNamesMapToInstalledFacesOfTheirPitch) {
  TSurface s(10, 10);
  auto width = [&](const char16_t* face, const std::u16string& text) {
    HFONT font = MakeFont(face, -13);
    HGDIOBJ old = SelectObject(s.dc, font);
    SIZE size{};
    GetTextExtentPoint32(s.dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(s.dc, old);
    DeleteObject(font);
    return size.cx;
  };
  // The fixed-pitch Japanese faces: every Latin letter and half-width form one cell, full-width two.
  for (const char16_t* face : {u"ＭＳ ゴシック", u"MS Gothic", u"ＭＳ 明朝"}) {
    // Labels any failure in this pass with the face's first two characters.
    SCOPED_TRACE(std::string(face, face + 2));
    // In a fixed-pitch face ten narrow letters, ten wide letters, ten half-width forms and five
    // full-width forms all measure the same; e.g. with 7-pixel cells each is 70.
    int ten = width(face, u"iiiiiiiiii");
    EXPECT_GT(ten, 0);
    EXPECT_EQ(width(face, u"WWWWWWWWWW"), ten);
    EXPECT_EQ(width(face, u"ｱｲｳｴｵｱｲｳｴｵ"), ten);
    EXPECT_EQ(width(face, u"アイウエオ"), ten);
  }
  // The proportional ones are proportional.
  for (const char16_t* face : {u"ＭＳ Ｐゴシック", u"MS PGothic"})
    EXPECT_LT(width(face, u"iiiiiiiiii") * 2, width(face, u"WWWWWWWWWW"));
}

TEST(Gdi, SystemColoursAndMetrics) {
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
  // An index outside the known system colours answers 0.
  EXPECT_EQ(GetSysColor(99), 0u);
  EXPECT_GT(GetSystemMetrics(SM_CXVSCROLL), 0);
  TSurface s(2, 2);
  EXPECT_EQ(GetDeviceCaps(s.dc, LOGPIXELSX), 96);
}

TEST(Gdi, ScreenDCMeasuresTextAndAnswersTheScreensValues) {
  HDC screen = GetDC(nullptr);
  HDC second = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  // Each GetDC call hands out its own DC, and each is released once, which returns 1.
  EXPECT_NE(screen, second);  // one per call
  HFONT font = MakeFont(u"Arial", -16);
  HGDIOBJ old = SelectObject(screen, font);
  SIZE wide{}, narrow{}, onMemory{};
  EXPECT_TRUE(GetTextExtentPoint32(screen, u"WWWW", 4, &wide));
  EXPECT_TRUE(GetTextExtentPoint32(screen, u"iiii", 4, &narrow));
  EXPECT_GT(narrow.cx, 0);
  EXPECT_GT(wide.cx, narrow.cx);
  EXPECT_GE(wide.cy, 16);
  TSurface s(4, 4);
  SelectObject(s.dc, font);
  GetTextExtentPoint32(s.dc, u"WWWW", 4, &onMemory);
  SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
  // Text measured on the screen DC must equal the measure on a memory surface with the same font.
  EXPECT_EQ(wide.cx, onMemory.cx);  // the same measure as on any 96 dpi surface
  EXPECT_EQ(wide.cy, onMemory.cy);

  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(GetDeviceCaps(screen, VERTRES), GetSystemMetrics(SM_CYSCREEN));
  // HORZRES reports the screen's size, not that of the small image behind the DC.
  EXPECT_GT(GetDeviceCaps(screen, HORZRES), 16);  // the screen, not the DC's small image
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
  SelectObject(screen, old);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  EXPECT_EQ(ReleaseDC(nullptr, second), 1);
  DeleteObject(font);
}
