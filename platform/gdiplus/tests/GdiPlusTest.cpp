// The GDI+ flat functions over a memory DC: statuses, matrix and path tables, and pixel probes of
// edges, antialiasing and gradients.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/win/Gdi.h"
#include "testing/MemorySurface.h"
#include "testing/TempFolder.h"

namespace gdi_plus_test {

// Drives the GDI+ flat API against small white memory surfaces and checks each call two ways: by
// the status and values it returns, and by reading pixels back after drawing. Small holder types
// create a graphics, pen, solid brush or font in their constructors and delete it in their
// destructors, so each test builds its own objects and frees them at scope end. Pixels come back
// as COLORREF values, with red in the low byte and no alpha, so ARGB red drawn in reads back as
// 0x0000FF. Only the startup test calls GdiplusStartup and GdiplusShutdown; every other test
// creates its objects without them.
constexpr ARGB kBlack = 0xFF000000;
constexpr ARGB kRed = 0xFFFF0000;
// White as At reports it. The ARGB constants above carry alpha in the top byte, which a COLORREF
// read back never does.
constexpr COLORREF kWhiteRef = 0xFFFFFF;

// A white memory surface with GDI+ graphics on it.
struct TSurface : TMemorySurface {
  // Owned graphics bound to the surface's DC. The destructor body runs before the base surface is
  // torn down, so the graphics is deleted while its DC still exists.
  GpGraphics* g = nullptr;
  // A failed creation is only reported and leaves g null. Later calls with it then fail with their
  // own statuses rather than crashing here.
  TSurface(int width, int height) : TMemorySurface(width, height) { EXPECT_EQ(GdipCreateFromHDC(dc, &g), Ok); }
  ~TSurface() { GdipDeleteGraphics(g); }
  // Pixels neither white nor the given colour (antialiasing shades).
  int Shades(COLORREF ink) const {
    // Black ink reads as 0, so Shades(0) counts pixels that are partly covered. Any non-zero count
    // means edges were blended.
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += At(x, y) != kWhiteRef && At(x, y) != ink;
    return n;
  }
};

// Pen in world units, deleted at scope end. The width defaults to one unit, which the edge tests
// rely on.
struct TPen {
  GpPen* p = nullptr;
  explicit TPen(ARGB c, REAL width = 1) { EXPECT_EQ(GdipCreatePen1(c, width, UnitWorld, &p), Ok); }
  ~TPen() { GdipDeletePen(p); }
};

// Solid brush of one ARGB colour, deleted at scope end.
struct TSolid {
  GpSolidFill* b = nullptr;
  explicit TSolid(ARGB c) { EXPECT_EQ(GdipCreateSolidFill(c, &b), Ok); }
  ~TSolid() { GdipDeleteBrush(b); }
};

// Checks all four sides separately so a failure names the side that is off. Every call here passes
// right and bottom one past the last inked pixel: a fill of 10 x 5 at (2, 3) gives 12 and 8.
void ExpectRect(const RECT& r, int l, int t, int rt, int b) {
  EXPECT_EQ(r.Left, l);
  EXPECT_EQ(r.Top, t);
  EXPECT_EQ(r.Right, rt);
  EXPECT_EQ(r.Bottom, b);
}

// Pins enum values to fixed numbers, so callers passing them across the flat API as plain integers
// keep meaning the same thing.
TEST(GdiPlus, StatusesAndConstantsKeepGdiPlusOrdinals) {
  EXPECT_EQ(Ok, 0);
  EXPECT_EQ(NotImplemented, 6);
  EXPECT_EQ(FontFamilyNotFound, 14);
  EXPECT_EQ(GdiplusNotInitialized, 18);
  EXPECT_EQ(PropertyNotSupported, 20);
  EXPECT_EQ(UnitMillimeter, 6);
  EXPECT_EQ(SmoothingModeAntiAlias, 4);
  EXPECT_EQ(SmoothingModeAntiAlias8x8, 5);
  EXPECT_EQ(LineCapArrowAnchor, 0x14);
  EXPECT_EQ(CombineModeComplement, 5);
  EXPECT_EQ(WrapModeClamp, 4);
  EXPECT_EQ(DashStyleCustom, 5);
}

TEST(GdiPlus, StartupChecksItsInputAndAllocOnlyWhileRunning) {
  ULONG_PTR token = 0;
  GdiplusStartupInput in;
  GdiplusStartupOutput out;
  // GdipAlloc returns null whenever the library is not running, so its result shows the state
  // before startup and again after shutdown.
  EXPECT_EQ(GdipAlloc(8), nullptr);
  // Version 3 is refused outright; version 1 is accepted below once both the token and the output
  // pointers are given.
  in.GdiplusVersion = 3;
  EXPECT_EQ(GdiplusStartup(&token, &in, &out), UnsupportedGdiplusVersion);
  in.GdiplusVersion = 1;
  // With SuppressBackgroundThread set, the notification hooks come back through the output, and a
  // null output is refused.
  in.SuppressBackgroundThread = 1;
  EXPECT_EQ(GdiplusStartup(&token, &in, nullptr), InvalidParameter);
  EXPECT_EQ(GdiplusStartup(nullptr, &in, &out), InvalidParameter);
  ASSERT_EQ(GdiplusStartup(&token, &in, &out), Ok);
  ASSERT_NE(out.NotificationHook, nullptr);
  ULONG_PTR hook = 0;
  // The hook writes a token, and that same token has to be handed to the unhook call.
  EXPECT_EQ(out.NotificationHook(&hook), Ok);
  out.NotificationUnhook(hook);
  void* mem = GdipAlloc(64);
  EXPECT_NE(mem, nullptr);
  GdipFree(mem);
  // After shutdown the token is spent and allocation fails again.
  GdiplusShutdown(token);
  EXPECT_EQ(GdipAlloc(8), nullptr);
}

TEST(GdiPlus, NullObjectsAndBadValuesAreInvalidParameter) {
  TSurface s(4, 4);
  GpGraphics* g = nullptr;
  // A null DC reports OutOfMemory, not InvalidParameter, unlike the null objects below.
  EXPECT_EQ(GdipCreateFromHDC(nullptr, &g), OutOfMemory);
  EXPECT_EQ(GdipFillRectangle(s.g, nullptr, 0, 0, 1, 1), InvalidParameter);
  EXPECT_EQ(GdipDrawLine(nullptr, nullptr, 0, 0, 1, 1), InvalidParameter);
  EXPECT_EQ(GdipSetSmoothingMode(s.g, SmoothingModeInvalid), InvalidParameter);
  // 7 lies above SmoothingModeAntiAlias8x8, pinned at 5 above, and is refused.
  EXPECT_EQ(GdipSetSmoothingMode(s.g, static_cast<SmoothingMode>(7)), InvalidParameter);
  // UnitWorld works for pens (see TPen) but not as a page unit.
  EXPECT_EQ(GdipSetPageUnit(s.g, UnitWorld), InvalidParameter);
  // 6 is one past CombineModeComplement, which is pinned at 5 above.
  EXPECT_EQ(GdipSetClipRect(s.g, 0, 0, 1, 1, static_cast<CombineMode>(6)), InvalidParameter);
  TSolid b(kRed);
  // A negative width is refused, not drawn as an empty or flipped rectangle.
  EXPECT_EQ(GdipFillRectangle(s.g, b.b, 0, 0, -1, 1), InvalidParameter);
  GpPath* path = nullptr;
  EXPECT_EQ(GdipCreatePath(static_cast<GpFillMode>(2), &path), InvalidParameter);
  GpMatrix* m = nullptr;
  // The determinant is 1 × 4 − 2 × 2 = 0, so the matrix has no inverse.
  ASSERT_EQ(GdipCreateMatrix2(1, 2, 2, 4, 0, 0, &m), Ok);  // singular
  EXPECT_EQ(GdipInvertMatrix(m), InvalidParameter);
  // Only the prepend and append orders are accepted.
  EXPECT_EQ(GdipTranslateMatrix(m, 1, 1, static_cast<GpMatrixOrder>(2)), InvalidParameter);
  GdipDeleteMatrix(m);
  GpLineGradient* lg = nullptr;
  GpRectF r{0, 0, 10, 10};
  // Vertical mode with WrapModeClamp is refused. The gradient test below builds the same brush
  // with WrapModeTile, and that succeeds.
  EXPECT_EQ(GdipCreateLineBrushFromRect(&r, kRed, kBlack, LinearGradientModeVertical, WrapModeClamp, &lg),
            InvalidParameter);
  GpPen* pen = nullptr;
  // UnitDisplay is refused for pens, as it is for fonts further down.
  EXPECT_EQ(GdipCreatePen1(kRed, 1, UnitDisplay, &pen), InvalidParameter);
}

TEST(GdiPlus, SmoothingModeRoundTripsAndDefaultReadsAsNone) {
  TSurface s(4, 4);
  struct {
    SmoothingMode set, get;
  } cases[] = {{SmoothingModeDefault, SmoothingModeNone},         {SmoothingModeHighSpeed, SmoothingModeNone},
               {SmoothingModeHighQuality, SmoothingModeHighQuality}, {SmoothingModeNone, SmoothingModeNone},
               {SmoothingModeAntiAlias, SmoothingModeAntiAlias},     {SmoothingModeAntiAlias8x8, SmoothingModeAntiAlias8x8}};
  for (auto c : cases) {
    // Starting from Invalid makes a getter that writes nothing fail the comparison.
    SmoothingMode got = SmoothingModeInvalid;
    ASSERT_EQ(GdipSetSmoothingMode(s.g, c.set), Ok);
    ASSERT_EQ(GdipGetSmoothingMode(s.g, &got), Ok);
    EXPECT_EQ(got, c.get) << c.set;
  }
}

TEST(GdiPlus, RectangleEdges) {
  // Fills cover x .. x+w-1; outlines of a one-pixel pen cover x .. x+w, the right and bottom
  // edge included.
  {
    TSurface s(20, 20);
    TSolid b(kBlack);
    ASSERT_EQ(GdipFillRectangle(s.g, b.b, 2, 3, 10, 5), Ok);
    // The fill covers x 2..11 and y 3..7, so the exclusive corner is (12, 8).
    ExpectRect(s.Ink(), 2, 3, 12, 8);
    // In the default mode, fills produce no blended pixels at all.
    EXPECT_EQ(s.Shades(0), 0);
  }
  {
    TSurface s(20, 20);
    TPen p(kBlack);
    ASSERT_EQ(GdipDrawRectangle(s.g, p.p, 2, 3, 10, 5), Ok);
    // The outline reaches x 12 and y 8, one pixel past the fill on the right and bottom, so the
    // corner is (13, 9).
    ExpectRect(s.Ink(), 2, 3, 13, 9);
    // Only the outline is drawn; the middle stays white.
    EXPECT_EQ(s.At(7, 5), kWhiteRef);
    EXPECT_EQ(s.Shades(0), 0);
  }
  {
    TSurface s(20, 20);
    TPen p(kBlack);
    ASSERT_EQ(GdipDrawLine(s.g, p.p, 1, 4, 9, 4), Ok);
    // A line from x 1 to 9 inks both end pixels on row 4 and is a single pixel high.
    ExpectRect(s.Ink(), 1, 4, 10, 5);
  }
}

TEST(GdiPlus, AntialiasingOnlyInHighQualityAndAntialiasModes) {
  struct {
    SmoothingMode mode;
    bool shaded;
  } cases[] = {{SmoothingModeDefault, false},    {SmoothingModeHighSpeed, false}, {SmoothingModeHighQuality, true},
               {SmoothingModeNone, false},       {SmoothingModeAntiAlias, true},  {SmoothingModeAntiAlias8x8, true}};
  for (auto c : cases) {
    TSurface s(30, 30);
    TSolid b(kBlack);
    ASSERT_EQ(GdipSetSmoothingMode(s.g, c.mode), Ok);
    ASSERT_EQ(GdipFillEllipse(s.g, b.b, 3, 3, 20, 20), Ok);
    // Blended pixels appear only for HighQuality and the two AntiAlias modes; Default, HighSpeed
    // and None give hard edges.
    EXPECT_EQ(s.Shades(0) > 0, c.shaded) << c.mode;
    // The ellipse centre is 3 + 20 / 2 = 13 on both axes, and it is solid black in every mode.
    EXPECT_EQ(s.At(13, 13), 0u);
  }
}

TEST(GdiPlus, FractionalCoordinatesRoundToPixelCentres) {
  TSurface s(20, 20);
  TSolid b(kBlack);
  // Pixel centres sit on whole coordinates: 2.3 .. 7.3 covers the centres 3 .. 7.
  ASSERT_EQ(GdipFillRectangle(s.g, b.b, 2.3f, 2.6f, 5, 5), Ok);
  // The same rule holds in y: 2.6 .. 7.6 also covers the centres 3 .. 7, so the ink is 5 x 5 at
  // (3, 3).
  ExpectRect(s.Ink(), 3, 3, 8, 8);
}

TEST(GdiPlus, WorldTransformAndPageUnit) {
  TSurface s(40, 40);
  TSolid b(kBlack);
  GpMatrix* m = nullptr;
  ASSERT_EQ(GdipCreateMatrix(&m), Ok);
  // Translation is appended and scaling is prepended, so points are doubled first and then moved
  // by (10, 5).
  GdipTranslateMatrix(m, 10, 5, MatrixOrderAppend);
  GdipScaleMatrix(m, 2, 2, MatrixOrderPrepend);
  ASSERT_EQ(GdipSetWorldTransform(s.g, m), Ok);
  ASSERT_EQ(GdipFillRectangle(s.g, b.b, 0, 0, 3, 2), Ok);
  // 3 x 2 at the origin doubles to 6 x 4 and moves to (10, 5), giving an exclusive corner of (16,
  // 9).
  ExpectRect(s.Ink(), 10, 5, 16, 9);
  GdipDeleteMatrix(m);

  TSurface t(40, 40);
  // A point is 1/72 inch, so at 96 dpi 6 pt is 6 × 96 / 72 = 8 pixels and 3 pt is 4.
  ASSERT_EQ(GdipSetPageUnit(t.g, UnitPoint), Ok);
  ASSERT_EQ(GdipFillRectangle(t.g, b.b, 0, 0, 6, 3), Ok);  // 8 x 4 pixels at 96 dpi
  ExpectRect(t.Ink(), 0, 0, 8, 4);
}

TEST(GdiPlus, ClipCombinesRectangles) {
  struct {
    CombineMode second;
    bool in1, inBoth, in2;  // probes at 2, 7 and 12 on one row
  } cases[] = {{CombineModeReplace, false, true, true},  {CombineModeIntersect, false, true, false},
               {CombineModeUnion, true, true, true},     {CombineModeXor, true, false, true},
               {CombineModeExclude, true, false, false}, {CombineModeComplement, false, false, true}};
  for (auto c : cases) {
    TSurface s(20, 4);
    TSolid b(kBlack);
    // The first clip covers x 0..9 and the second x 5..14. So x 2 lies in the first only, 7 in
    // both and 12 in the second only.
    ASSERT_EQ(GdipSetClipRect(s.g, 0, 0, 10, 4, CombineModeReplace), Ok);
    ASSERT_EQ(GdipSetClipRect(s.g, 5, 0, 10, 4, c.second), Ok);
    ASSERT_EQ(GdipFillRectangle(s.g, b.b, 0, 0, 20, 4), Ok);
    EXPECT_EQ(s.At(2, 1) == 0, c.in1) << c.second;
    EXPECT_EQ(s.At(7, 1) == 0, c.inBoth) << c.second;
    EXPECT_EQ(s.At(12, 1) == 0, c.in2) << c.second;
    // x 17 lies outside both rectangles. Even Complement, which keeps the second minus the first,
    // leaves it white.
    EXPECT_EQ(s.At(17, 1), kWhiteRef);
  }
  TSurface s(20, 4);
  TSolid b(kBlack);
  GdipSetClipRect(s.g, 0, 0, 5, 4, CombineModeReplace);
  // Resetting removes the clip, so the full-width fill reaches x 17.
  ASSERT_EQ(GdipResetClip(s.g), Ok);
  GdipFillRectangle(s.g, b.b, 0, 0, 20, 4);
  EXPECT_EQ(s.At(17, 1), 0u);
}

TEST(GdiPlus, ClearFillsEverythingInsideTheClip) {
  TSurface s(10, 10);
  GdipSetClipRect(s.g, 0, 0, 5, 10, CombineModeReplace);
  ASSERT_EQ(GdipGraphicsClear(s.g, kRed), Ok);
  // Red ARGB reads as 0x0000FF. (4, 9) is the last pixel inside the 5 x 10 clip and (5, 0) the
  // first one outside it.
  EXPECT_EQ(s.At(0, 0), 0x0000FFu);
  EXPECT_EQ(s.At(4, 9), 0x0000FFu);
  EXPECT_EQ(s.At(5, 0), kWhiteRef);
}

TEST(GdiPlus, MatrixOperations) {
  GpMatrix* m = nullptr;
  ASSERT_EQ(GdipCreateMatrix(&m), Ok);
  BOOL id = 0;
  GdipIsMatrixIdentity(m, &id);
  EXPECT_TRUE(id);
  struct {
    // Each step is applied to the matrix the previous step left behind, so the table is a running
    // chain, not separate cases.
    void (*op)(GpMatrix*);
    // The expected elements after the step, in the order m11, m12, m21, m22, dx, dy.
    REAL e[6];
  } cases[] = {
      {[](GpMatrix* x) { GdipTranslateMatrix(x, 3, 4, MatrixOrderPrepend); }, {1, 0, 0, 1, 3, 4}},
      {[](GpMatrix* x) { GdipScaleMatrix(x, 2, 3, MatrixOrderPrepend); }, {2, 0, 0, 3, 3, 4}},
      {[](GpMatrix* x) { GdipScaleMatrix(x, 2, 2, MatrixOrderAppend); }, {4, 0, 0, 6, 6, 8}},
      {[](GpMatrix* x) { GdipRotateMatrix(x, 90, MatrixOrderAppend); }, {0, 4, -6, 0, -8, 6}},
      {[](GpMatrix* x) { GdipSetMatrixElements(x, 1, 0, 0, 1, 0, 0); }, {1, 0, 0, 1, 0, 0}},
      {[](GpMatrix* x) { GdipShearMatrix(x, 2, 0, MatrixOrderPrepend); }, {1, 0, 2, 1, 0, 0}},
      {[](GpMatrix* x) { GdipInvertMatrix(x); }, {1, 0, -2, 1, 0, 0}},
  };
  // Tracing the chain: scaling by (2, 3) prepended leaves the translation (3, 4) alone, and
  // doubling everything appended gives (4, 0, 0, 6, 6, 8). A 90° rotation appended sends each row
  // (x, y) to (−y, x): (4, 0) becomes (0, 4), (0, 6) becomes (−6, 0) and (6, 8) becomes (−8, 6).
  // After a reset, a shear of 2 puts 2 into m21, and inverting that gives −2.
  for (size_t i = 0; i < std::size(cases); ++i) {
    cases[i].op(m);
    REAL e[6];
    ASSERT_EQ(GdipGetMatrixElements(m, e), Ok);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(e[k], cases[i].e[k], 1e-5) << "step " << i << " element " << k;
  }
  GdipSetMatrixElements(m, 2, 0, 0, 3, 10, 20);
  GpPointF pf[2] = {{1, 1}, {-1, 2}};
  // Each point is scaled by (2, 3) and moved by (10, 20). (1, 1) becomes (12, 23) and (−1, 2)
  // becomes (8, 26).
  GdipTransformMatrixPoints(m, pf, 2);
  EXPECT_FLOAT_EQ(pf[0].X, 12);
  EXPECT_FLOAT_EQ(pf[1].Y, 26);
  GpPoint pi[1] = {{1, 1}};
  // A vector transform skips the translation, so (1, 1) only scales to (2, 3).
  GdipVectorTransformMatrixPointsI(m, pi, 1);
  EXPECT_EQ(pi[0].X, 2);
  EXPECT_EQ(pi[0].Y, 3);
  GpMatrix* c = nullptr;
  ASSERT_EQ(GdipCloneMatrix(m, &c), Ok);
  // Appending the clone applies the same matrix twice. The scale becomes 4 and 9, and the
  // translation goes through the second copy too.
  GdipMultiplyMatrix(m, c, MatrixOrderAppend);
  REAL e[6];
  GdipGetMatrixElements(m, e);
  EXPECT_FLOAT_EQ(e[4], 30);  // 10 * 2 + 10
  EXPECT_FLOAT_EQ(e[5], 80);  // 20 * 3 + 20
  GdipDeleteMatrix(c);
  // A rectangle onto a parallelogram.
  GpRectF r{0, 0, 10, 10};
  GpPointF plg[3] = {{5, 5}, {25, 5}, {5, 15}};
  // The three points are where the rectangle's top-left, top-right and bottom-left corners land.
  // Width 10 maps to 20 (scale 2), height 10 maps to 10 (scale 1), and the origin maps to (5, 5).
  ASSERT_EQ(GdipCreateMatrix3(&r, plg, &c), Ok);
  GdipGetMatrixElements(c, e);
  const REAL want[6] = {2, 0, 0, 1, 5, 5};
  for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(e[k], want[k]);
  GdipDeleteMatrix(c);
  GdipDeleteMatrix(m);
}

TEST(GdiPlus, PathPointsAndTypes) {
  GpPath* p = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &p), Ok);
  GdipAddPathLine(p, 0, 0, 10, 0);
  GdipAddPathLine(p, 10, 5, 0, 5);  // joins the open figure
  GdipClosePathFigure(p);
  GdipAddPathRectangle(p, 1, 2, 3, 4);
  GdipAddPathArc(p, 0, 0, 10, 10, 0, 90);
  INT n = 0;
  GdipGetPointCount(p, &n);
  // The closed quad gives 4 points, the rectangle 4 and the quarter arc 4 (one Bézier), so 12 in
  // all.
  ASSERT_EQ(n, 12);
  std::vector<GpPointF> pts(n);
  std::vector<BYTE> types(n);
  ASSERT_EQ(GdipGetPathPoints(p, pts.data(), n), Ok);
  ASSERT_EQ(GdipGetPathTypes(p, types.data(), n), Ok);
  // Type bytes: 0 starts a figure, 1 is a line point, 3 is a Bézier point, and 0x80 marks the
  // figure closed, so 0x81 is a closing line point. The arc starts a new figure because the one
  // before it was closed.
  const BYTE want[12] = {0, 1, 1, 0x81, 0, 1, 1, 0x81, 0, 3, 3, 3};
  for (int i = 0; i < n; ++i) EXPECT_EQ(types[i], want[i]) << i;
  // The rectangle's points run top-left, top-right, bottom-right, bottom-left from index 4, so
  // index 6 is (1 + 3, 2 + 4).
  EXPECT_FLOAT_EQ(pts[6].X, 4);
  EXPECT_FLOAT_EQ(pts[6].Y, 6);
  // The quarter arc runs from (10, 5) to (5, 10).
  EXPECT_NEAR(pts[8].X, 10, 1e-5);
  EXPECT_NEAR(pts[8].Y, 5, 1e-5);
  EXPECT_NEAR(pts[11].X, 5, 1e-5);
  EXPECT_NEAR(pts[11].Y, 10, 1e-5);
  // A buffer smaller than the point count is refused; nothing is filled in partially.
  EXPECT_EQ(GdipGetPathPoints(p, pts.data(), 3), InsufficientBuffer);
  GdipResetPath(p);
  GdipGetPointCount(p, &n);
  EXPECT_EQ(n, 0);
  GdipAddPathEllipse(p, 0, 0, 10, 10);
  GdipGetPointCount(p, &n);
  // An ellipse is a start point plus four Béziers of three points each: 1 + 12 = 13.
  EXPECT_EQ(n, 13);
  GdipDeletePath(p);
}

TEST(GdiPlus, FillModesOfSelfOverlappingPaths) {
  for (GpFillMode mode : {FillModeAlternate, FillModeWinding}) {
    TSurface s(30, 30);
    TSolid b(kBlack);
    GpPath* p = nullptr;
    GdipCreatePath(mode, &p);
    GdipAddPathRectangle(p, 0, 0, 20, 20);
    // With both rectangles wound the same way, the inner area has a winding number of 2. Winding
    // fills it, while the even crossing count leaves it empty under Alternate.
    GdipAddPathRectangle(p, 5, 5, 10, 10);  // same direction: a hole only when alternating
    ASSERT_EQ(GdipFillPath(s.g, b.b, p), Ok);
    EXPECT_EQ(s.At(10, 10) == 0, mode == FillModeWinding);
    // (2, 2) lies inside the outer rectangle only, so it is filled in both modes.
    EXPECT_EQ(s.At(2, 2), 0u);
    GdipDeletePath(p);
  }
}

TEST(GdiPlus, LinearGradientRectModes) {
  struct {
    LinearGradientMode mode;
    int x1, y1, x2, y2;  // a pixel near the first colour, one near the second
  } cases[] = {{LinearGradientModeHorizontal, 0, 10, 39, 10},
               {LinearGradientModeVertical, 20, 0, 20, 19},
               {LinearGradientModeForwardDiagonal, 0, 0, 39, 19},
               {LinearGradientModeBackwardDiagonal, 39, 0, 0, 19}};
  for (auto c : cases) {
    TSurface s(40, 20);
    GpLineGradient* lg = nullptr;
    GpRectF r{0, 0, 40, 20};
    ASSERT_EQ(GdipCreateLineBrushFromRect(&r, 0xFFFF0000, 0xFF0000FF, c.mode, WrapModeTile, &lg), Ok);
    ASSERT_EQ(GdipFillRectangle(s.g, lg, 0, 0, 40, 20), Ok);
    COLORREF a = s.At(c.x1, c.y1), z = s.At(c.x2, c.y2);
    // A COLORREF keeps red in bits 0..7 and blue in bits 16..23, the reverse of ARGB.
    EXPECT_GT(a & 0xFF, 220u) << c.mode;           // red
    EXPECT_GT((z >> 16) & 0xFF, 220u) << c.mode;   // blue
    GdipDeleteBrush(lg);
  }
  // The diagonal forms put the middle colour through the other two corners.
  TSurface s(40, 10);
  GpLineGradient* lg = nullptr;
  GpRectF r{0, 0, 40, 10};
  GdipCreateLineBrushFromRect(&r, 0xFFFF0000, 0xFF0000FF, LinearGradientModeForwardDiagonal, WrapModeTile, &lg);
  GdipFillRectangle(s.g, lg, 0, 0, 40, 10);
  COLORREF tr = s.At(39, 0), bl = s.At(0, 9);
  // At the top-right and bottom-left corners, the red and blue channels come out within 40 of each
  // other, that is, near the middle of the blend.
  EXPECT_NEAR(int(tr & 0xFF), int((tr >> 16) & 0xFF), 40);
  EXPECT_NEAR(int(bl & 0xFF), int((bl >> 16) & 0xFF), 40);
  GdipDeleteBrush(lg);
}

TEST(GdiPlus, PenDashStyleTypeAndBrush) {
  TPen p(kRed, 2);
  GpDashStyle d = DashStyleCustom;
  GdipGetPenDashStyle(p.p, &d);
  // A new pen starts solid.
  EXPECT_EQ(d, DashStyleSolid);
  ASSERT_EQ(GdipSetPenDashStyle(p.p, DashStyleDot), Ok);
  GdipGetPenDashStyle(p.p, &d);
  EXPECT_EQ(d, DashStyleDot);
  GpPenType t = PenTypeUnknown;
  GdipGetPenFillType(p.p, &t);
  EXPECT_EQ(t, PenTypeSolidColor);
  GpBrush* b = nullptr;
  // The brush handed back is deleted separately from the pen, which the holder deletes at scope
  // end.
  ASSERT_EQ(GdipGetPenBrushFill(p.p, &b), Ok);
  ARGB c = 0;
  GdipGetSolidFillColor(dynamic_cast<GpSolidFill*>(b), &c);
  EXPECT_EQ(c, kRed);
  GdipDeleteBrush(b);
  // 9 is refused as an end cap, while LineCapRound is accepted.
  EXPECT_EQ(GdipSetPenEndCap(p.p, static_cast<GpLineCap>(9)), InvalidParameter);
  EXPECT_EQ(GdipSetPenEndCap(p.p, LineCapRound), Ok);

  // A dotted two-pixel line alternates two-pixel dots and gaps.
  TSurface s(20, 6);
  TPen dot(kBlack, 2);
  GdipSetPenDashStyle(dot.p, DashStyleDot);
  // At y 2.5 a two-pixel pen spans 1.5 .. 3.5, which covers the centres of rows 2 and 3. Row 2 is
  // sampled below.
  ASSERT_EQ(GdipDrawLine(s.g, dot.p, 0, 2.5f, 16, 2.5f), Ok);
  std::vector<bool> row;
  for (int x = 0; x < 16; ++x) row.push_back(s.At(x, 2) == 0);
  // A dot and each gap are one pen width long, so at width 2 the row repeats on, on, off, off.
  EXPECT_EQ(row, (std::vector<bool>{1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0}));
}

TEST(GdiPlus, CardinalSplineControlPoints) {
  GpPath* p = nullptr;
  GdipCreatePath(FillModeAlternate, &p);
  const GpPoint pts[3] = {{0, 0}, {30, 30}, {60, 0}};
  ASSERT_EQ(GdipAddPathCurveI(p, pts, 3), Ok);  // tension 0.5: tangents are half the chords
  INT n = 0;
  GdipGetPointCount(p, &n);
  // Three points make one start point plus two Bézier segments of three points each: 1 + 6 = 7.
  ASSERT_EQ(n, 7);
  std::vector<GpPointF> got(n);
  GdipGetPathPoints(p, got.data(), n);
  // Each inner control point is its point moved by the chord across its neighbours times 0.5 / 3.
  // At (30, 30) the chord (60, 0) gives ±(10, 0), hence (20, 30) and (40, 30). The end points use
  // their single neighbour: (30, 30) / 6 = (5, 5), hence (5, 5) and (55, 5).
  const GpPointF want[7] = {{0, 0}, {5, 5}, {20, 30}, {30, 30}, {40, 30}, {55, 5}, {60, 0}};
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(got[i].X, want[i].X, 1e-4) << i;
    EXPECT_NEAR(got[i].Y, want[i].Y, 1e-4) << i;
  }
  // A curve needs at least two points, so a count of 1 is refused.
  EXPECT_EQ(GdipAddPathCurve2I(p, pts, 1, 0.5f), InvalidParameter);
  GdipResetPath(p);
  // Tension 0 is a polyline.
  GdipAddPathCurve2I(p, pts, 3, 0);
  GdipGetPathPoints(p, got.data(), n);
  EXPECT_FLOAT_EQ(got[1].X, 0);
  EXPECT_FLOAT_EQ(got[2].X, 30);
  GdipDeletePath(p);
}

TEST(GdiPlus, RegionsCombineAndClip) {
  GpRegion* r = nullptr;
  GpRectF a{0, 0, 10, 10};
  ASSERT_EQ(GdipCreateRegionRect(&a, &r), Ok);
  GpPath* hole = nullptr;
  GdipCreatePath(FillModeAlternate, &hole);
  GdipAddPathRectangle(hole, 2, 2, 4, 4);
  // The region is the 10 x 10 square minus the 4 x 4 hole at (2, 2); the union below adds the
  // square from (20, 0) to (25, 5).
  ASSERT_EQ(GdipCombineRegionPath(r, hole, CombineModeExclude), Ok);
  GpRegion* other = nullptr;
  GpRectF b{20, 0, 5, 5};
  GdipCreateRegionRect(&b, &other);
  ASSERT_EQ(GdipCombineRegionRegion(r, other, CombineModeUnion), Ok);
  // 9 is outside the combine modes and is refused.
  EXPECT_EQ(GdipCombineRegionRegion(r, other, static_cast<CombineMode>(9)), InvalidParameter);
  struct {
    REAL x, y;
    bool in;
  } probes[] = {{1, 1, true}, {4, 4, false}, {8, 8, true}, {22, 2, true}, {15, 2, false}};
  for (auto pr : probes) {
    BOOL in = 0;
    // With no graphics given, the point is tested in the region's own coordinates.
    GdipIsVisibleRegionPoint(r, pr.x, pr.y, nullptr, &in);
    EXPECT_EQ(in != 0, pr.in) << pr.x << "," << pr.y;
  }
  TSurface s(30, 12);
  TSolid black(kBlack);
  // Used as a clip, the region lets the full fill show the same inside and outside pattern as the
  // probes.
  ASSERT_EQ(GdipSetClipRegion(s.g, r, CombineModeReplace), Ok);
  GdipFillRectangle(s.g, black.b, 0, 0, 30, 12);
  EXPECT_EQ(s.At(1, 1), 0u);
  EXPECT_EQ(s.At(4, 4), kWhiteRef);
  EXPECT_EQ(s.At(22, 2), 0u);
  EXPECT_EQ(s.At(15, 2), kWhiteRef);
  GdipDeleteRegion(other);
  GdipDeleteRegion(r);
  GdipDeletePath(hole);
}

TEST(GdiPlus, GraphicsIsBusyWhileItsDCIsOut) {
  TSurface s(10, 10);
  TSolid black(kBlack);
  HDC dc = nullptr;
  ASSERT_EQ(GdipGetDC(s.g, &dc), Ok);
  // The DC handed out is the surface's own, not a copy.
  EXPECT_EQ(dc, s.dc);
  // While the DC is out, another GetDC and any drawing report ObjectBusy.
  EXPECT_EQ(GdipGetDC(s.g, &dc), ObjectBusy);
  EXPECT_EQ(GdipFillRectangle(s.g, black.b, 0, 0, 5, 5), ObjectBusy);
  EXPECT_EQ(GdipReleaseDC(s.g, nullptr), InvalidParameter);
  ASSERT_EQ(GdipReleaseDC(s.g, dc), Ok);
  // Releasing twice is refused, and after the one good release drawing works again.
  EXPECT_EQ(GdipReleaseDC(s.g, dc), InvalidParameter);
  EXPECT_EQ(GdipFillRectangle(s.g, black.b, 0, 0, 5, 5), Ok);
}

TEST(GdiPlus, InsetPenDrawsInsideTheRectangle) {
  for (GpPenAlignment a : {PenAlignmentCenter, PenAlignmentInset}) {
    TSurface s(30, 30);
    TPen p(kBlack, 4);
    ASSERT_EQ(GdipSetPenMode(p.p, a), Ok);
    ASSERT_EQ(GdipDrawRectangle(s.g, p.p, 5, 5, 20, 20), Ok);
    // Rectangle from 5 to 25 with a 4-wide pen. Inset keeps the stroke inside, so ink spans 5..24.
    // Centred straddles the edge by 2 on each side, so ink spans 3..26.
    if (a == PenAlignmentInset)
      ExpectRect(s.Ink(), 5, 5, 25, 25);
    else
      ExpectRect(s.Ink(), 3, 3, 27, 27);
  }
}

// Channel readers for COLORREF values, where red is the low byte and blue the third.
int Red(COLORREF c) { return int(c & 0xFF); }
int Blue(COLORREF c) { return int((c >> 16) & 0xFF); }

TEST(GdiPlus, PathGradientOnARectangleHasRectangularContours) {
  // One pixel wider and taller than the 40 x 20 rectangle, so its right and bottom edges land on
  // the surface.
  TSurface s(41, 21);
  GpPath* p = nullptr;
  GdipCreatePath(FillModeAlternate, &p);
  GdipAddPathRectangle(p, 0, 0, 40, 20);
  GpPathGradient* pg = nullptr;
  ASSERT_EQ(GdipCreatePathGradientFromPath(p, &pg), Ok);
  GpPointF c;
  GdipGetPathGradientCenterPoint(pg, &c);
  // The default centre is the middle of the rectangle.
  EXPECT_FLOAT_EQ(c.X, 20);
  EXPECT_FLOAT_EQ(c.Y, 10);
  INT n = 0;
  GdipGetPathGradientPointCount(pg, &n);
  EXPECT_EQ(n, 4);
  GdipGetPathGradientSurroundColorCount(pg, &n);
  // One surround colour is kept by default, not one per point.
  EXPECT_EQ(n, 1);
  GdipSetPathGradientCenterColor(pg, 0xFFFF0000);
  ARGB blue = 0xFF0000FF;
  // The count is passed by pointer and set before each call.
  n = 1;
  ASSERT_EQ(GdipSetPathGradientSurroundColorsWithCount(pg, &blue, &n), Ok);
  n = 5;
  ARGB five[5] = {};
  // Five colours for a four-point path is refused.
  EXPECT_EQ(GdipSetPathGradientSurroundColorsWithCount(pg, five, &n), InvalidParameter);
  ASSERT_EQ(GdipFillPath(s.g, pg, p), Ok);
  EXPECT_EQ(s.At(20, 10), 0x0000FFu);  // the centre: pure red
  EXPECT_GT(Blue(s.At(1, 10)), 220);
  // Half way to the boundary in x and in y give the same colour.
  COLORREF hx = s.At(30, 10), hy = s.At(20, 15);
  EXPECT_NEAR(Red(hx), 128, 8);
  EXPECT_NEAR(Red(hx), Red(hy), 2);
  EXPECT_NEAR(Blue(hx), Blue(hy), 2);
  // The corner diagonal too.
  EXPECT_NEAR(Red(s.At(30, 15)), Red(hx), 2);
  GdipDeleteBrush(pg);
  GdipDeletePath(p);
}

TEST(GdiPlus, PathGradientSurroundColoursPerPointAndPresetBlend) {
  TSurface s(40, 40);
  GpPath* p = nullptr;
  GdipCreatePath(FillModeAlternate, &p);
  const GpPoint tri[3] = {{0, 0}, {30, 0}, {0, 30}};
  GdipAddPathPolygonI(p, tri, 3);
  GpPathGradient* pg = nullptr;
  ASSERT_EQ(GdipCreatePathGradientFromPath(p, &pg), Ok);
  ARGB cols[3] = {0xFFFF0000, 0xFF0000FF, 0xFF0000FF};
  INT n = 3;
  ASSERT_EQ(GdipSetPathGradientSurroundColorsWithCount(pg, cols, &n), Ok);
  ARGB back[3] = {};
  n = 2;
  // Asking for 2 colours when 3 are stored is refused.
  EXPECT_EQ(GdipGetPathGradientSurroundColorsWithCount(pg, back, &n), InsufficientBuffer);
  n = 3;
  ASSERT_EQ(GdipGetPathGradientSurroundColorsWithCount(pg, back, &n), Ok);
  EXPECT_EQ(back[1], 0xFF0000FFu);
  ASSERT_EQ(GdipFillPath(s.g, pg, p), Ok);
  EXPECT_GT(Red(s.At(1, 1)), 200);    // near the red corner
  EXPECT_GT(Blue(s.At(26, 2)), 200);  // near a blue corner
  // A preset blend replaces both colours: boundary black, centre green.
  const ARGB blend[2] = {0xFF000000, 0xFF00FF00};
  const REAL pos[2] = {0, 1};
  ASSERT_EQ(GdipSetPathGradientPresetBlend(pg, blend, pos, 2), Ok);
  const REAL bad[2] = {0, 0.5f};
  // A blend whose positions end at 0.5 rather than 1 is refused.
  EXPECT_EQ(GdipSetPathGradientPresetBlend(pg, blend, bad, 2), InvalidParameter);
  GpPoint centre;
  GdipGetPathGradientCenterPointI(pg, &centre);
  // The default centre is the triangle's centroid, ((0 + 30 + 0) / 3, (0 + 0 + 30) / 3) = (10,
  // 10).
  EXPECT_EQ(centre.X, 10);
  EXPECT_EQ(centre.Y, 10);
  GdipFillPath(s.g, pg, p);
  // The centre pixel is exactly the last blend colour.
  EXPECT_EQ(s.At(10, 10), 0x00FF00u);
  GdipDeleteBrush(pg);
  GdipDeletePath(p);
}

TEST(GdiPlus, PathGradientColoursFollowTheRayFromTheCentre) {
  // Each pixel against the colour its ray from the centre gives: the nearest boundary crossing,
  // the vertex colours mixed along that edge, then the centre colour mixed in by the distance.
  struct TCase {
    const char* what;
    std::vector<GpPointF> points;
    std::vector<ARGB> colours;
    bool moveCentre;  // a centre near the boundary: rays leave through more than one edge
  };
  const std::vector<GpPointF> star = {{30, 2}, {36, 22}, {58, 30}, {36, 38}, {30, 58}, {24, 38}, {2, 30}, {24, 22}};
  const TCase cases[] = {
      {"star, a colour per point", star,
       {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFF808080, 0xFF000000}, false},
      {"star, one colour", star, {0xFF2040C0}, false},
      {"arrow, centre near a notch", {{2, 2}, {58, 2}, {58, 58}, {30, 20}, {2, 58}}, {0xFFFF0000, 0xFF0000FF}, true},
  };
  for (const TCase& c : cases) {
    TSurface s(60, 60);
    GpPath* p = nullptr;
    GdipCreatePath(FillModeAlternate, &p);
    GdipAddPathPolygon(p, c.points.data(), INT(c.points.size()));
    GpPathGradient* pg = nullptr;
    ASSERT_EQ(GdipCreatePathGradientFromPath(p, &pg), Ok);
    INT n = INT(c.colours.size());
    ASSERT_EQ(GdipSetPathGradientSurroundColorsWithCount(pg, c.colours.data(), &n), Ok);
    GdipSetPathGradientCenterColor(pg, 0xFFFFFFFF);
    if (c.moveCentre) {
      // (30, 14) sits above the notch vertex (30, 20), so rays aimed downward leave through the
      // notch's two edges before they reach the bottom.
      const GpPointF at{30, 14};
      GdipSetPathGradientCenterPoint(pg, &at);
    }
    GpPointF centre;
    // The centre is read back, so the star cases use the default centre without working it out
    // here.
    GdipGetPathGradientCenterPoint(pg, &centre);
    ASSERT_EQ(GdipFillPath(s.g, pg, p), Ok);
    const size_t count = c.points.size();
    // Indexes past the last given colour take the last one. A single colour serves every vertex,
    // and the arrow's vertices 1 to 4 are all blue.
    auto colourOf = [&](size_t i) { return c.colours[std::min(i, c.colours.size() - 1)]; };
    auto channel = [](ARGB v, int shift) { return double((v >> shift) & 0xFF); };
    int checked = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) {
        const double dx = x - centre.X, dy = y - centre.Y;
        // best is the smallest ray parameter found so far; 1e300 means no crossing yet, and such
        // pixels are skipped below.
        double best = 1e300, bestU = 0;
        size_t edge = 0;
        bool inside = false, nearEdge = false;
        for (size_t i = 0; i < count; ++i) {
          const GpPointF a = c.points[i], b = c.points[(i + 1) % count];
          // The ray is centre + s·d and the edge is a + u·e. With w = a − centre, crossing both
          // sides of s·d − u·e = w with e or d gives s = (w × e) / (d × e) and u = (w × d) / (d ×
          // e). den is d × e, and near zero the ray runs parallel to the edge.
          const double ex = b.X - a.X, ey = b.Y - a.Y, wx = a.X - centre.X, wy = a.Y - centre.Y;
          const double den = dx * ey - dy * ex;
          if (std::fabs(den) > 1e-12) {
            const double sr = (wx * ey - wy * ex) / den, u = (wx * dy - wy * dx) / den;
            // s > 0 keeps crossings ahead of the centre, and u in 0..1 keeps them on the segment.
            // The smallest s is the first edge the ray leaves through.
            if (sr > 0 && u >= 0 && u <= 1 && sr < best) {
              best = sr;
              bestU = u;
              edge = i;
            }
          }
          // Inside by the even-odd rule; pixels within a pixel and a half of an edge are left out.
          const double len = std::hypot(ex, ey);
          // dist is the pixel's distance from the edge's line, and along is its position along the
          // edge in edge lengths. The slack past 0 and 1 also catches pixels near the corners.
          const double dist = std::fabs((x - a.X) * ey - (y - a.Y) * ex) / len;
          const double along = ((x - a.X) * ex + (y - a.Y) * ey) / (len * len);
          nearEdge |= dist < 1.5 && along > -0.1 && along < 1.1;
          // A ray toward +x flips inside at each edge it crosses to the right of the pixel. The
          // straddling test ensures ey is non-zero here.
          if ((a.Y > y) != (b.Y > y) && x < a.X + (y - a.Y) * ex / ey) inside = !inside;
        }
        if (!inside || nearEdge || best >= 1e300) continue;
        // The pixel sits at s = 1 and the boundary at s = best, so 1 / best is how far out the
        // pixel lies. Half way to the edge gives best = 2 and t = 0.5, so each channel is 255 + (e
        // − 255) / 2.
        const double t = std::min(1.0, 1.0 / best);
        for (int shift : {0, 8, 16}) {
          // e mixes the edge's two vertex colours by u, the crossing's position along that edge.
          const double e = channel(colourOf(edge), shift) + (channel(colourOf((edge + 1) % count), shift) -
                                                               channel(colourOf(edge), shift)) * bestU;
          const double want = 255 + (e - 255) * t;
          const COLORREF got = s.At(x, y);
          // An ARGB shift of 16 is red, which sits in the COLORREF's low byte, and a shift of 0 is
          // blue, in its third byte.
          const int gotChannel = int(shift == 16 ? got & 0xFF : shift == 0 ? (got >> 16) & 0xFF : (got >> 8) & 0xFF);
          ASSERT_NEAR(gotChannel, want, 2.0) << c.what << " at " << x << ", " << y;
        }
        ++checked;
      }
    // Requiring more than 300 checked pixels keeps the skip rules from emptying the test.
    EXPECT_GT(checked, 300) << c.what;
    GdipDeleteBrush(pg);
    GdipDeletePath(p);
  }
  // A pen of a path gradient paints its line with the same colours.
  TSurface s(60, 60);
  // The rectangle's default centre is (30, 30), where the red centre colour sits, so the line
  // along y 30 crosses it.
  GpPath* p = nullptr;
  GdipCreatePath(FillModeAlternate, &p);
  GdipAddPathRectangle(p, 0, 0, 60, 60);
  GpPathGradient* pg = nullptr;
  ASSERT_EQ(GdipCreatePathGradientFromPath(p, &pg), Ok);
  GdipSetPathGradientCenterColor(pg, 0xFFFF0000);
  ARGB blue = 0xFF0000FF;
  INT one = 1;
  GdipSetPathGradientSurroundColorsWithCount(pg, &blue, &one);
  GpPen* pen = nullptr;
  ASSERT_EQ(GdipCreatePen2(pg, 6, UnitWorld, &pen), Ok);
  ASSERT_EQ(GdipDrawLine(s.g, pen, 0, 30, 60, 30), Ok);
  EXPECT_EQ(s.At(30, 30), RGB(255, 0, 0));
  // x 45 lies half way from the centre at 30 to the edge at 60, so red is near 128.
  EXPECT_NEAR(Red(s.At(45, 30)), 128, 4);
  EXPECT_GT(Blue(s.At(1, 30)), 240);
  GdipDeletePen(pen);
  GdipDeleteBrush(pg);
  GdipDeletePath(p);
}

// Arial at a given em size and unit. The destructor deletes the font before the family it was made
// from.
struct TFont {
  GpFontFamily* family = nullptr;
  GpFont* font = nullptr;
  TFont(REAL em, GpUnit unit, INT style = FontStyleRegular) {
    EXPECT_EQ(GdipCreateFontFamilyFromName(u"Arial", nullptr, &family), Ok);
    EXPECT_EQ(GdipCreateFont(family, em, style, unit, &font), Ok);
  }
  ~TFont() {
    GdipDeleteFont(font);
    GdipDeleteFontFamily(family);
  }
};

// A length of −1 measures up to the terminating zero. Only the bounding box is returned, and the
// line count is written only when asked for.
GpRectF Measure(GpGraphics* g, const char16_t* text, const GpFont* font, GpRectF layout = {},
                const GpStringFormat* format = nullptr, INT* lines = nullptr) {
  GpRectF box;
  EXPECT_EQ(GdipMeasureString(g, text, -1, font, &layout, format, &box, nullptr, lines), Ok);
  return box;
}

TEST(GdiPlus, FontFamiliesAndFonts) {
  GpFontFamily* f = nullptr;
  EXPECT_EQ(GdipCreateFontFamilyFromName(u"No Such Family Anywhere", nullptr, &f), FontFamilyNotFound);
  // On failure the family pointer is set to null, not left untouched.
  EXPECT_EQ(f, nullptr);
  ASSERT_EQ(GdipGetGenericFontFamilySansSerif(&f), Ok);
  GpFont* font = nullptr;
  // A size of 0 and the UnitDisplay unit are each refused.
  EXPECT_EQ(GdipCreateFont(f, 0, FontStyleRegular, UnitPoint, &font), InvalidParameter);
  EXPECT_EQ(GdipCreateFont(f, 10, FontStyleRegular, UnitDisplay, &font), InvalidParameter);
  ASSERT_EQ(GdipCreateFont(f, 10, FontStyleBold, UnitPoint, &font), Ok);
  GdipDeleteFont(font);
  GdipDeleteFontFamily(f);
}

TEST(GdiPlus, StringFormatProperties) {
  GpStringFormat* sf = nullptr;
  ASSERT_EQ(GdipCreateStringFormat(StringFormatFlagsNoWrap, 0, &sf), Ok);
  INT flags = 0;
  GdipGetStringFormatFlags(sf, &flags);
  EXPECT_EQ(flags, StringFormatFlagsNoWrap);
  StringTrimming t = StringTrimmingNone;
  GdipGetStringFormatTrimming(sf, &t);
  // The trimming comes back as Character, although the constructor was given only the NoWrap flag.
  EXPECT_EQ(t, StringTrimmingCharacter);
  // 3 lies past StringAlignmentFar and is refused; hot-key prefix 3 is refused in the same way.
  EXPECT_EQ(GdipSetStringFormatAlign(sf, static_cast<StringAlignment>(3)), InvalidParameter);
  EXPECT_EQ(GdipSetStringFormatHotkeyPrefix(sf, 3), InvalidParameter);
  GdipSetStringFormatAlign(sf, StringAlignmentFar);
  GdipSetStringFormatLineAlign(sf, StringAlignmentCenter);
  GdipSetStringFormatHotkeyPrefix(sf, HotkeyPrefixHide);
  GpStringFormat* c = nullptr;
  // The clone keeps the alignment, line alignment and hot-key prefix set on the original.
  ASSERT_EQ(GdipCloneStringFormat(sf, &c), Ok);
  StringAlignment a = StringAlignmentNear;
  GdipGetStringFormatAlign(c, &a);
  EXPECT_EQ(a, StringAlignmentFar);
  GdipGetStringFormatLineAlign(c, &a);
  EXPECT_EQ(a, StringAlignmentCenter);
  INT hk = 0;
  GdipGetStringFormatHotkeyPrefix(c, &hk);
  EXPECT_EQ(hk, HotkeyPrefixHide);
  GdipDeleteStringFormat(c);
  GdipDeleteStringFormat(sf);
}

TEST(GdiPlus, MeasureStringPaddingTrailingSpacesAndAlignment) {
  TSurface s(10, 10);
  TFont f(12, UnitPixel);
  // A sixth of an em at each end: two texts measured apart carry one padding pair more.
  const GpRectF ab = Measure(s.g, u"ab", f.font), cd = Measure(s.g, u"cd", f.font), abcd = Measure(s.g, u"abcd", f.font);
  // The padding is 12 / 6 = 2 px per end. ab and cd measured apart have four padded ends against
  // two for abcd, so their widths sum to 2 × 2 = 4 px more, within 0.6.
  EXPECT_NEAR(ab.Width + cd.Width - abcd.Width, 4.0, 0.6);
  // The line is taller than the 12-pixel em.
  EXPECT_GT(ab.Height, 12);
  // Trailing spaces are left out unless the format asks for them.
  EXPECT_FLOAT_EQ(Measure(s.g, u"ab  ", f.font).Width, ab.Width);
  GpStringFormat* sf = nullptr;
  GdipCreateStringFormat(StringFormatFlagsMeasureTrailingSpaces, 0, &sf);
  // Once counted, the two spaces add more than 4 px.
  EXPECT_GT(Measure(s.g, u"ab  ", f.font, {}, sf).Width, ab.Width + 4);
  // An empty string measures 0 wide, with no padding added.
  EXPECT_FLOAT_EQ(Measure(s.g, u"", f.font).Width, 0);
  // Hidden hot-key prefixes take no room.
  GdipSetStringFormatFlags(sf, 0);
  GdipSetStringFormatHotkeyPrefix(sf, HotkeyPrefixHide);
  // With the flags cleared and the prefix hidden, the & takes no room, so &ab measures the same as
  // ab.
  EXPECT_FLOAT_EQ(Measure(s.g, u"&ab", f.font, {}, sf).Width, ab.Width);
  // Centred and far alignments place the box inside the layout rectangle.
  GdipSetStringFormatAlign(sf, StringAlignmentCenter);
  GdipSetStringFormatLineAlign(sf, StringAlignmentFar);
  const GpRectF box = Measure(s.g, u"ab", f.font, {10, 20, 200, 50}, sf);
  // Centred, the box starts at 10 plus half the spare width; far line alignment puts its bottom at
  // 20 + 50 = 70.
  EXPECT_NEAR(box.X, 10 + (200 - ab.Width) / 2, 0.01);
  EXPECT_NEAR(box.Y + box.Height, 70, 0.01);
  // Text wider than the layout rectangle wraps at spaces.
  INT lines = 0;
  GdipSetStringFormatAlign(sf, StringAlignmentNear);
  // A 60-wide layout is too narrow for the string, and the line count comes back through the last
  // argument.
  Measure(s.g, u"one two three four", f.font, {0, 0, 60, 0}, sf, &lines);
  EXPECT_GT(lines, 1);
  GdipDeleteStringFormat(sf);
}

TEST(GdiPlus, DrawStringInsideItsPaddingAndClip) {
  TSurface s(60, 30);
  TFont f(16, UnitPixel);
  TSolid black(kBlack);
  GpRectF at{0, 0, 0, 0};
  // A zero-size rectangle at the origin leaves the text unbounded from (0, 0).
  ASSERT_EQ(GdipDrawString(s.g, u"HH", -1, f.font, &at, nullptr, black.b), Ok);
  GpRectF box;
  GdipMeasureString(s.g, u"HH", -1, f.font, &at, nullptr, &box, nullptr, nullptr);
  RECT ink = s.Ink();
  // At 16 px the padding is 16 / 6 ≈ 2.7, so no ink falls left of x 2.
  EXPECT_GE(ink.Left, 2);  // after the padding
  EXPECT_LE(ink.Right, int(std::ceil(box.Width)));
  EXPECT_GT(ink.Right - ink.Left, 12);  // two letters
  TSurface c(60, 30);
  GpRectF clip{0, 0, 8, 30};
  ASSERT_EQ(GdipDrawString(c.g, u"HH", -1, f.font, &clip, nullptr, black.b), Ok);
  // An 8-wide layout rectangle also clips the ink, so none falls at x 8 or beyond.
  EXPECT_LE(c.Ink().Right, 8);
  // No background is painted behind the text, whatever the DC's background mode.
  TSurface d(60, 30);
  ASSERT_EQ(GdipFillRectangle(d.g, black.b, 0, 0, 60, 30), Ok);
  TSolid red(kRed);
  ASSERT_EQ(GdipDrawString(d.g, u"HH", -1, f.font, &at, nullptr, red.b), Ok);
  // The surface is black everywhere before the text is drawn, so the inked box is the whole
  // surface.
  EXPECT_EQ(d.Ink(), RECT(0, 0, 60, 30));
  int redPixels = 0, whitePixels = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) {
      redPixels += d.At(x, y) == RGB(255, 0, 0);
      whitePixels += d.At(x, y) == kWhiteRef;
    }
  EXPECT_GT(redPixels, 20);
  // Any white pixel would show a background painted behind the glyphs.
  EXPECT_EQ(whitePixels, 0);
}

TEST(GdiPlus, BitmapsDrawnOnAndDrawn) {
  GpBitmap* bmp = nullptr;
  // An indexed format is refused; only the 32-bit ARGB bitmap is made.
  EXPECT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat8bppIndexed, nullptr, &bmp), InvalidParameter);
  ASSERT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &bmp), Ok);
  ARGB px = 1;
  GdipBitmapGetPixel(bmp, 0, 0, &px);
  // A new bitmap starts fully transparent, as 0.
  EXPECT_EQ(px, 0u);  // transparent
  // x 4 is past the last column of a 4-wide bitmap.
  EXPECT_EQ(GdipBitmapGetPixel(bmp, 4, 0, &px), InvalidParameter);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(bmp, &g), Ok);
  TSolid red(kRed);
  ASSERT_EQ(GdipFillRectangle(g, red.b, 0, 0, 4, 3), Ok);
  GdipDeleteGraphics(g);
  GdipBitmapGetPixel(bmp, 3, 2, &px);
  // The 4 x 3 fill covers rows 0..2, so (3, 2) is red and row 3 stays transparent.
  EXPECT_EQ(px, kRed);
  GdipBitmapGetPixel(bmp, 3, 3, &px);
  EXPECT_EQ(px, 0u);
  ASSERT_EQ(GdipBitmapSetPixel(bmp, 0, 3, 0xFF00FF00), Ok);
  UINT w = 0, h = 0;
  PixelFormat pf = 0;
  GdipGetImageWidth(bmp, &w);
  GdipGetImageHeight(bmp, &h);
  GdipGetImagePixelFormat(bmp, &pf);
  EXPECT_EQ(w, 4u);
  EXPECT_EQ(h, 4u);
  EXPECT_EQ(pf, PixelFormat32bppARGB);
  GUID raw;
  GdipGetImageRawFormat(bmp, &raw);
  EXPECT_TRUE(raw == ImageFormatMemoryBMP);

  // Drawn at (2, 3): the transparent row leaves the surface white.
  TSurface s(12, 12);
  // The 4 x 4 bitmap lands on 2..5 by 3..6. Its bottom row is transparent except the green pixel
  // at x 0, which still pushes the ink down to row 6.
  ASSERT_EQ(GdipDrawImageI(s.g, bmp, 2, 3), Ok);
  ExpectRect(s.Ink(), 2, 3, 6, 7);
  EXPECT_EQ(s.At(2, 6), 0x00FF00u);
  EXPECT_EQ(s.At(3, 6), kWhiteRef);
  // (5, 5) is bitmap pixel (3, 2), which is red.
  EXPECT_EQ(s.At(5, 5), 0x0000FFu);
  // Stretched to twice its size.
  TSurface t(12, 12);
  // Each source pixel becomes 2 x 2. (6, 2) is source pixel (3, 1), which is red, and x 8 lies
  // past the 8-wide image.
  ASSERT_EQ(GdipDrawImageRect(t.g, bmp, 0, 0, 8, 8), Ok);
  EXPECT_EQ(t.At(6, 2), 0x0000FFu);
  EXPECT_EQ(t.At(8, 2), kWhiteRef);
  GdipDisposeImage(bmp);

  // Rows copied from memory, blue-green-red-alpha.
  BYTE rows[8] = {0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0x80};
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 1, 8, PixelFormat32bppARGB, rows, &bmp), Ok);
  GdipBitmapGetPixel(bmp, 1, 0, &px);
  // The second pixel's bytes, read blue, green, red, alpha, assemble into 0x80605040.
  EXPECT_EQ(px, 0x80605040u);
  GdipDisposeImage(bmp);
}

TEST(GdiPlus, LoadingImagesReportsMissingAndUnreadableFiles) {
  GpImage* img = nullptr;
  EXPECT_EQ(GdipLoadImageFromFile(u"/nonexistent/picture.png", &img), FileNotFound);
  const TempFolder tmp;
  const std::string path = tmp.File("not-a-picture.png");
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("this is no picture", f);
  std::fclose(f);
  // Each byte is widened to one UTF-16 unit, which carries an ASCII path over unchanged.
  std::u16string wide(path.begin(), path.end());
  // A file that is no picture reports OutOfMemory, not a format or file error.
  EXPECT_EQ(GdipLoadImageFromFile(wide.c_str(), &img), OutOfMemory);
  std::remove(path.c_str());
}

TEST(GdiPlus, BitmapsSavedByEncoderAndRotated) {
  GpBitmap* bmp = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(3, 2, 0, PixelFormat32bppARGB, nullptr, &bmp), Ok);
  GdipBitmapSetPixel(bmp, 0, 0, kRed);
  // A quarter turn makes the 3 x 2 bitmap 2 x 3, and (0, 0) moves to (1, 0).
  ASSERT_EQ(GdipImageRotateFlip(bmp, Rotate90FlipNone), Ok);  // the top-left corner goes top-right
  UINT w = 0;
  GdipGetImageWidth(bmp, &w);
  EXPECT_EQ(w, 2u);
  ARGB px = 0;
  GdipBitmapGetPixel(bmp, 1, 0, &px);
  EXPECT_EQ(px, kRed);
  // Flipping in x then sends (1, 0) back to (0, 0).
  ASSERT_EQ(GdipImageRotateFlip(bmp, RotateNoneFlipX), Ok);
  GdipBitmapGetPixel(bmp, 0, 0, &px);
  EXPECT_EQ(px, kRed);
  // 8 lies past the eight rotate-and-flip types and is refused.
  EXPECT_EQ(GdipImageRotateFlip(bmp, static_cast<RotateFlipType>(8)), InvalidParameter);
  EXPECT_EQ(GdipSaveAddImage(bmp, bmp, nullptr), NotImplemented);  // no multi-frame files

  struct {
    CLSID encoder;
    const char* name;
    GpStatus status;
    GUID raw;
  } cases[] = {{EncoderPNG, "a.png", Ok, ImageFormatPNG},
               {EncoderBMP, "a.bmp", Ok, ImageFormatBMP},
               {EncoderJPEG, "a.jpg", Ok, ImageFormatJPEG},
               {EncoderGIF, "a.gif", NotImplemented, {}},
               {EncoderTIFF, "a.tif", NotImplemented, {}}};
  const TempFolder tmp;
  for (const auto& c : cases) {
    const std::string path = tmp.File(c.name);
    const std::u16string wide(path.begin(), path.end());
    uint32_t quality = 90;
    EncoderParameters params;
    params.Count = 1;
    // The quality setting is passed for every encoder, not only JPEG.
    params.Parameter[0] = EncoderParameter{EncoderQuality, 1, EncoderParameterValueTypeLong, &quality};
    // GIF and TIFF report NotImplemented and skip the reload below.
    ASSERT_EQ(GdipSaveImageToFile(bmp, wide.c_str(), &c.encoder, &params), c.status) << c.name;
    if (c.status != Ok) continue;
    GpImage* back = nullptr;
    ASSERT_EQ(GdipLoadImageFromFile(wide.c_str(), &back), Ok) << c.name;
    GUID raw;
    GdipGetImageRawFormat(back, &raw);
    EXPECT_TRUE(raw == c.raw) << c.name;
    UINT h = 0;
    GdipGetImageHeight(back, &h);
    // The reloaded file keeps the rotated height of 3.
    EXPECT_EQ(h, 3u);
    GdipDisposeImage(back);
    std::remove(path.c_str());
  }
  GdipDisposeImage(bmp);
}

TEST(GdiPlus, ThumbnailsPartsAndGdiBitmapsOfImages) {
  GpBitmap* bmp = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &bmp), Ok);
  GdipBitmapSetPixel(bmp, 3, 3, kRed);
  GpImage* thumb = nullptr;
  // With zero width and height, the thumbnail comes back 120 pixels wide.
  ASSERT_EQ(GdipGetImageThumbnail(bmp, 0, 0, &thumb, nullptr, nullptr), Ok);
  UINT w = 0;
  GdipGetImageWidth(thumb, &w);
  EXPECT_EQ(w, 120u);
  GdipDisposeImage(thumb);
  // Only the red source pixel, doubled, at (10, 10).
  TSurface s(20, 20);
  // The source rectangle is the single pixel (3, 3), which is red. It is drawn 2 x 2 at (10, 10),
  // so the ink is exactly that square.
  ASSERT_EQ(GdipDrawImageRectRect(s.g, bmp, 10, 10, 2, 2, 3, 3, 1, 1, UnitPixel, nullptr, nullptr, nullptr), Ok);
  ExpectRect(s.Ink(), 10, 10, 12, 12);
  EXPECT_EQ(s.At(11, 11), 0x0000FFu);
  // A source unit of UnitPoint is refused.
  EXPECT_EQ(GdipDrawImageRectRect(s.g, bmp, 0, 0, 1, 1, 0, 0, 1, 1, UnitPoint, nullptr, nullptr, nullptr),
            InvalidParameter);
  // Transparent pixels take the background colour.
  HBITMAP hbm = nullptr;
  // Transparent pixels come out as the green background colour, while the red pixel at (3, 3)
  // stays red.
  ASSERT_EQ(GdipCreateHBITMAPFromBitmap(bmp, &hbm, 0xFF00FF00), Ok);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, hbm);
  EXPECT_EQ(GetPixel(dc, 0, 0), 0x00FF00u);
  EXPECT_EQ(GetPixel(dc, 3, 3), 0x0000FFu);
  // The old bitmap is selected back before the DC and the bitmap are deleted, so the bitmap is no
  // longer selected into a DC when it is freed.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(hbm);
  GdipDisposeImage(bmp);
}

TEST(GdiPlus, TextureBrushesTileFlipAndClamp) {
  // A 2 x 1 image: red, then transparent.
  GpBitmap* bmp = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 1, 0, PixelFormat32bppARGB, nullptr, &bmp), Ok);
  GdipBitmapSetPixel(bmp, 0, 0, kRed);
  struct {
    GpWrapMode wrap;
    // One character per pixel of row 0: R for red, . for white.
    const char* row;  // R red, . white, for x = 0..7 on row 0
  } cases[] = {{WrapModeTile, "R.R.R.R."},
               {WrapModeTileFlipX, "R..RR..R"},
               {WrapModeClamp, "R......."}};
  // Tile repeats red, transparent; TileFlipX mirrors every other copy, giving R. .R R. .R; Clamp
  // paints the image once and nothing beyond it.
  for (const auto& c : cases) {
    TSurface s(8, 2);
    GpTexture* tex = nullptr;
    ASSERT_EQ(GdipCreateTexture(bmp, c.wrap, &tex), Ok);
    ASSERT_EQ(GdipFillRectangle(s.g, tex, 0, 0, 8, 2), Ok);
    std::string row;
    // Any blended colour shows up as ?, which fails the comparison.
    for (int x = 0; x < 8; ++x) row += s.At(x, 0) == 0x0000FFu ? 'R' : s.At(x, 0) == kWhiteRef ? '.' : '?';
    EXPECT_EQ(row, c.row) << c.wrap;
    GdipDeleteBrush(tex);
  }
  // A translated texture moves with its transform.
  TSurface s(8, 2);
  GpTexture* tex = nullptr;
  GdipCreateTexture(bmp, WrapModeClamp, &tex);
  // After the shift the red pixel sits at x 3, and x 0 through 2 lie outside the clamped image.
  ASSERT_EQ(GdipTranslateTextureTransform(tex, 3, 0, MatrixOrderAppend), Ok);
  GdipFillRectangle(s.g, tex, 0, 0, 8, 2);
  EXPECT_EQ(s.At(3, 0), 0x0000FFu);
  EXPECT_EQ(s.At(0, 0), kWhiteRef);
  GpWrapMode w = WrapModeTile;
  GdipGetTextureWrapMode(tex, &w);
  EXPECT_EQ(w, WrapModeClamp);
  GpImage* img = nullptr;
  // The image handed back is disposed here, apart from the texture.
  ASSERT_EQ(GdipGetTextureImage(tex, &img), Ok);
  UINT width = 0;
  GdipGetImageWidth(img, &width);
  EXPECT_EQ(width, 2u);
  GdipDisposeImage(img);
  GdipDeleteBrush(tex);
  // A 3-wide source rectangle on a 2-wide image is refused with OutOfMemory.
  EXPECT_EQ(GdipCreateTexture2I(bmp, WrapModeTile, 0, 0, 3, 1, &tex), OutOfMemory);
  GdipDisposeImage(bmp);
}

TEST(GdiPlus, ImageAttributesAdjustColours) {
  GpImageAttributes* ia = nullptr;
  ASSERT_EQ(GdipCreateImageAttributes(&ia), Ok);
  // Identity with the red-to-red entry zeroed, so red is dropped and the other channels pass
  // through.
  ColorMatrix noRed{};
  for (int i = 0; i < 5; ++i) noRed.m[i][i] = 1;
  noRed.m[0][0] = 0;
  struct {
    GpStatus (*set)(GpImageAttributes*, const ColorMatrix&);
    ARGB in, out;
  } cases[] = {
      {[](GpImageAttributes* a, const ColorMatrix& m) {
         // The lambdas capture nothing, so they convert to the plain function pointer the table
         // stores.
         return GdipSetImageAttributesColorMatrix(a, ColorAdjustTypeDefault, 1, &m, nullptr, ColorMatrixFlagsDefault);
       },
       0xFFFF8000, 0xFF008000},
      {[](GpImageAttributes* a, const ColorMatrix& m) {
         return GdipSetImageAttributesColorMatrix(a, ColorAdjustTypeDefault, 1, &m, nullptr, ColorMatrixFlagsSkipGrays);
       },
       0xFF808080, 0xFF808080},
      {[](GpImageAttributes* a, const ColorMatrix&) { return GdipSetImageAttributesGamma(a, ColorAdjustTypeDefault, 1, 2); },
       0xFF808080, 0xFF404040},
      {[](GpImageAttributes* a, const ColorMatrix&) {
         return GdipSetImageAttributesThreshold(a, ColorAdjustTypeDefault, 1, 0.5f);
       },
       0xFF80107F, 0xFFFF0000},
      {[](GpImageAttributes* a, const ColorMatrix&) {
         // 0xFF1800AA falls inside the key range in every channel (red 0x18 between 0x10 and 0x20,
         // green 0, blue 0xAA), so it becomes fully transparent.
         return GdipSetImageAttributesColorKeys(a, ColorAdjustTypeDefault, 1, 0xFF100000, 0xFF2000FF);
       },
       0xFF1800AA, 0x00000000},
      {[](GpImageAttributes* a, const ColorMatrix&) {
         const ColorMap map{0xFF112233, 0xFF445566};
         return GdipSetImageAttributesRemapTable(a, ColorAdjustTypeDefault, 1, 1, &map);
       },
       0xFF112233, 0xFF445566},
      {[](GpImageAttributes* a, const ColorMatrix&) { return GdipSetImageAttributesNoOp(a, ColorAdjustTypeDefault, 1); },
       0xFF112233, 0xFF112233},
  };
  // Expected results: dropping red turns 0xFFFF8000 into 0xFF008000, while SkipGrays leaves grey
  // alone. Gamma 2 takes 0x80 (about 0.502) to 0.252, which is 0x40. A threshold of 0.5 sends 0x80
  // up to 0xFF and 0x10 and 0x7F down to 0.
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Each case starts from a reset, so no setting carries over into the next case.
    GdipResetImageAttributes(ia, ColorAdjustTypeDefault);
    ASSERT_EQ(cases[i].set(ia, noRed), Ok) << i;
    ColorPalette pal;
    pal.Count = 1;
    pal.Entries[0] = cases[i].in;
    // The settings are stored under Default but asked for under Bitmap, and the bitmap falls back
    // to them because it has none of its own.
    ASSERT_EQ(GdipGetImageAttributesAdjustedPalette(ia, &pal, ColorAdjustTypeBitmap), Ok);
    EXPECT_EQ(pal.Entries[0], cases[i].out) << i;
  }
  EXPECT_EQ(GdipSetImageAttributesOutputChannel(ia, ColorAdjustTypeDefault, 1, ColorChannelFlagsC), NotImplemented);
  EXPECT_EQ(GdipSetImageAttributesOutputChannelColorProfile(ia, ColorAdjustTypeDefault, 1, u"x.icc"), NotImplemented);
  // A gamma of 0 is refused, and so is setting anything under ColorAdjustTypeAny.
  EXPECT_EQ(GdipSetImageAttributesGamma(ia, ColorAdjustTypeDefault, 1, 0), InvalidParameter);
  EXPECT_EQ(GdipSetImageAttributesNoOp(ia, ColorAdjustTypeAny, 1), InvalidParameter);

  // A colour key drawn: the keyed pixel leaves the surface as it was; the bitmap's own settings
  // win over the default ones.
  GdipResetImageAttributes(ia, ColorAdjustTypeDefault);
  // Gamma 2 under Default would darken the grey pixel, but the colour key set under Bitmap takes
  // over, and the Default gamma no longer applies.
  GdipSetImageAttributesGamma(ia, ColorAdjustTypeDefault, 1, 2);
  GdipSetImageAttributesColorKeys(ia, ColorAdjustTypeBitmap, 1, 0xFFFF00FF, 0xFFFF00FF);
  GpBitmap* bmp = nullptr;
  GdipCreateBitmapFromScan0(2, 1, 0, PixelFormat32bppARGB, nullptr, &bmp);
  GdipBitmapSetPixel(bmp, 0, 0, 0xFFFF00FF);
  GdipBitmapSetPixel(bmp, 1, 0, 0xFF808080);
  GpImageAttributes* copy = nullptr;
  // The drawing uses the clone, so the clone carries both the gamma and the key.
  ASSERT_EQ(GdipCloneImageAttributes(ia, &copy), Ok);
  TSurface s(4, 2);
  ASSERT_EQ(GdipDrawImageRectRect(s.g, bmp, 0, 0, 2, 1, 0, 0, 2, 1, UnitPixel, copy, nullptr, nullptr), Ok);
  EXPECT_EQ(s.At(0, 0), kWhiteRef);
  // Grey comes through unchanged, which shows the default gamma was not applied, and the keyed
  // magenta leaves white behind.
  EXPECT_EQ(s.At(1, 0), 0x808080u);
  GdipDisposeImageAttributes(copy);
  GdipDisposeImageAttributes(ia);
  GdipDisposeImage(bmp);
}

TEST(GdiPlus, TextOutlinesInPaths) {
  TFont f(20, UnitPixel);
  GpPath* p = nullptr;
  GdipCreatePath(FillModeWinding, &p);
  GpRectF at{5, 5, 0, 0};
  // At 20 px the padding is about 20 / 6 ≈ 3.3, which sets the left bound checked below.
  ASSERT_EQ(GdipAddPathString(p, u"L", -1, f.family, FontStyleRegular, 20, &at, nullptr), Ok);
  INT n = 0;
  GdipGetPointCount(p, &n);
  ASSERT_GE(n, 4);
  std::vector<BYTE> types(n);
  GdipGetPathTypes(p, types.data(), n);
  EXPECT_EQ(types[0], PathPointTypeStart);
  // The outline's last point closes its figure.
  EXPECT_TRUE(types[n - 1] & PathPointTypeCloseSubpath);
  // Filled, the letter lands right of the padding and below the layout's top.
  TSurface s(40, 40);
  TSolid black(kBlack);
  ASSERT_EQ(GdipFillPath(s.g, black.b, p), Ok);
  RECT ink = s.Ink();
  EXPECT_GE(ink.Left, 5 + 3);
  EXPECT_GE(ink.Top, 5);
  EXPECT_GT(ink.Bottom - ink.Top, 8);
  // A null family is refused.
  EXPECT_EQ(GdipAddPathString(p, u"L", -1, nullptr, 0, 20, &at, nullptr), InvalidParameter);
  GdipDeletePath(p);
}

}  // namespace gdi_plus_test
