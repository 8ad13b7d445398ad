// The string grid's painting: glyph resources, cell objects, text, the pipeline's event order,
// all checked on rendered grids.

#include <gtest/gtest.h>

#include <limits>

#include "grid/AdvGrid.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/StdCtrls.h"
#include "platform/win/Resources.h"
#include "testing/TestSupport.h"

namespace {

// ===========================================================================
// Glyph resources

TEST(AdvGridPaintGlyphs, EveryGlyphLoadsByNameFromTheResourceTable) {
  struct TCase {
    const char16_t* Name;
    int W, H;
  };
  const TCase cases[] = {{u"ASGCHK01", 15, 15}, {u"ASGCHK04", 15, 15}, {u"ASGCHK05", 15, 15}, {u"ASGCHK08", 15, 15},
                         {u"ASGRAD01", 16, 16}, {u"ASGRAD08", 16, 16}, {u"ASGLEAFCLOSE", 12, 12},
                         {u"ASGLEAFOPEN", 12, 12}, {u"XPNODEC", 9, 9},   {u"XPNODEO", 9, 9},
                         {u"ASGFILT", 16, 16},  {u"ASGCLOSE", 14, 14}, {u"ASGCLOSEH", 14, 14},
                         {u"ASGCLOSED", 14, 14}, {u"INTLI1", 32, 32},  {u"INTLI2", 32, 32},
                         {u"INTLI3", 32, 32}};
  DEreDuzeroVaro::RegisterGlyphResources();
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(&c - cases));
    // Through the resource calls, as any bitmap resource is read.
    HRSRC res = FindResourceW(HInstance, c.Name, RT_BITMAP);
    ASSERT_NE(res, nullptr);
    TMemoryStream stream;
    stream.Write(LockResource(LoadResource(HInstance, res)), static_cast<int32_t>(SizeofResource(HInstance, res)));
    stream.Seek(0, soBeginning);
    TBitmap bmp;
    bmp.LoadFromStream(&stream);
    EXPECT_EQ(bmp.Width(), c.W);
    EXPECT_EQ(bmp.Height(), c.H);
    // The corners carry the key colour that transparent drawing removes.
    EXPECT_EQ(bmp.Canvas()->Pixels(0, 0), static_cast<TColor>(0xFF00FF));
    EXPECT_EQ(bmp.Canvas()->Pixels(0, c.H - 1), static_cast<TColor>(0xFF00FF));
    EXPECT_EQ(DEreDuzeroVaro::GlyphBitmap(c.Name)->Width(), c.W);
  }
  EXPECT_EQ(DEreDuzeroVaro::GlyphBitmap(u"NOSUCHGLYPH"), nullptr);
}

TEST(AdvGridPaintGlyphs, CheckedAndUncheckedGlyphsDiffer) {
  TBitmap* on = DEreDuzeroVaro::GlyphBitmap(u"ASGCHK05");
  TBitmap* off = DEreDuzeroVaro::GlyphBitmap(u"ASGCHK06");
  int differing = 0;
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 15; ++x) differing += on->Canvas()->Pixels(x, y) != off->Canvas()->Pixels(x, y);
  EXPECT_GT(differing, 10);
}

TEST(AdvGridPaint, LimitPercentClampsToZeroToHundred) {
  const double cases[][2] = {{-5, 0}, {0, 0}, {42.5, 42.5}, {100, 100}, {140, 100}};
  for (auto& c : cases) EXPECT_EQ(DEreDuzeroVaro::LimitPercent(c[0]), c[1]) << c[0];
}

}  // namespace

namespace {

// ===========================================================================
// Rendered grids

// A 6 x 6 grid of 80 x 24 cells with one fixed row and column, rendered to a bitmap.
struct AdvGridPaintFixture : ::testing::Test {
  TGridForm f;
  DEreDuzeroVaro* grid = f.grid;
  std::unique_ptr<TBitmap> shot;
  void SetUp() override {
    grid->SetColCount(6);
    grid->SetRowCount(6);
    grid->SetDefaultColWidth(80);
    grid->SetDefaultRowHeight(24);
    grid->ControlLook()->SetControlStyle(csWinXP);
    grid->SetOptions(grid->Options() + goEditing);  // cell controls look enabled where editing is allowed
  }
  int TextWidth(const String& S) {
    TBitmap b(1, 1);
    b.Canvas()->Font()->Assign(grid->Font());
    return b.Canvas()->TextWidth(S);
  }
  // Pixels that are clearly red (anti-aliased text included).
  int Reddish(const TRect& R) {
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) {
        TColor c = Pixel(x, y);
        n += (c & 0xFF) > 150 && ((c >> 8) & 0xFF) < 110 && ((c >> 16) & 0xFF) < 110;
      }
    return n;
  }
  void Render() {
    grid->Invalidate();
    shot = RenderControl(grid);
  }
  TColor Pixel(int X, int Y) { return PixelColor(*shot, X, Y); }
  // The pixels of R that differ from Before: how many, the leftmost and the rightmost column.
  struct TChange {
    int Count = 0, Lo = -1, Hi = -1;
  };
  TChange Changed(TBitmap& Before, const TRect& R) {
    TChange c;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x)
        if (Pixel(x, y) != PixelColor(Before, x, y)) {
          ++c.Count;
          if (c.Lo < 0 || x < c.Lo) c.Lo = x;
          c.Hi = std::max(c.Hi, x);
        }
    return c;
  }
  // Shows column Col as sorted ascending and renders.
  void ShowSorted(int Col) {
    grid->SortSettings()->SetShow(true);
    grid->SortSettings()->SetColumn(Col);
    grid->SortSettings()->SetDirection(sdAscending);
    Render();
  }
  // Every pixel of the rectangle, row by row.
  std::vector<TColor> Pixels(const TRect& R) {
    std::vector<TColor> v;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) v.push_back(Pixel(x, y));
    return v;
  }
  // How many pixels of colour C the rectangle holds.
  int Count(const TRect& R, TColor C) {
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) n += Pixel(x, y) == C;
    return n;
  }
  // The leftmost and rightmost column of colour C in R, or (-1, -1).
  std::pair<int, int> Span(const TRect& R, TColor C) {
    int lo = -1, hi = -1;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x)
        if (Pixel(x, y) == C) {
          if (lo < 0 || x < lo) lo = x;
          hi = std::max(hi, x);
        }
    return {lo, hi};
  }
};

constexpr TColor kTick = 0x21A121;  // the mark of the system-look check box and radio glyphs

TEST_F(AdvGridPaintFixture, CheckBoxShowsItsState) {
  grid->AddCheckBox(1, 1, true, false);
  grid->AddCheckBox(1, 2, false, false);
  Render();
  const TRect c11 = grid->CellRect(1, 1);
  EXPECT_GT(Count(c11, kTick), 5);
  EXPECT_EQ(Count(grid->CellRect(1, 2), kTick), 0);
  // Left-aligned text: the box at the cell's left edge.
  EXPECT_LT(Span(c11, kTick).first - c11.Left, 16);
  // Not editable: the disabled look, a grey mark instead of the green one.
  grid->SetOptions(grid->Options() - goEditing);
  Render();
  EXPECT_EQ(Count(c11, kTick), 0);
  EXPECT_GT(Count(c11, static_cast<TColor>(0xA0A0A0)), 5);
}

// The hand-drawn look: a disabled box is filled with the shadow colour, and its tick must still
// show, or a checked read-only box reads as unchecked.
TEST_F(AdvGridPaintFixture, HandDrawnCheckBoxShowsItsStateEnabledAndDisabled) {
  grid->ControlLook()->SetControlStyle(csPellow);
  grid->ControlLook()->SetColor(0x0000FF);
  grid->AddCheckBox(1, 1, true, false);
  grid->AddCheckBox(1, 2, false, false);
  grid->SetCol(5);  // the focus frame elsewhere
  grid->SetRow(5);
  // The two cells' rectangles at the same place within each cell.
  auto box = [&](int Row) {
    const TRect c = grid->CellRect(1, Row);
    return TRect(c.Left, c.Top, c.Left + 24, c.Top + 24);
  };
  Render();
  EXPECT_GT(Reddish(box(1)), 5) << "enabled tick in ControlLook.Color";
  EXPECT_EQ(Reddish(box(2)), 0);
  grid->SetOptions(grid->Options() - goEditing);
  Render();
  EXPECT_EQ(Reddish(box(1)), 0) << "disabled: no tick in the enabled colour";
  EXPECT_NE(Pixels(box(1)), Pixels(box(2))) << "a disabled checked box looks unchecked";
}

// The system look: a partial box (the header's while some rows are selected, a grayed
// three-state box) must look neither checked nor unchecked.
TEST_F(AdvGridPaintFixture, PartialCheckBoxLooksNeitherCheckedNorUnchecked) {
  grid->ControlLook()->SetControlStyle(csClassic);
  grid->SetCol(5);  // the focus frame elsewhere
  grid->SetRow(5);
  grid->AddCheckBox(2, 1, cbChecked);
  grid->AddCheckBox(2, 2, cbGrayed);
  grid->AddCheckBox(2, 3, cbUnchecked);
  auto box = [&](int Col, int Row) {
    const TRect c = grid->CellRect(Col, Row);
    return TRect(c.Left, c.Top, c.Left + 20, c.Bottom);
  };
  Render();
  const auto checked = Pixels(box(2, 1)), grayed = Pixels(box(2, 2)), unchecked = Pixels(box(2, 3));
  EXPECT_NE(grayed, checked);
  EXPECT_NE(grayed, unchecked);

  grid->MouseActions()->SetDisjunctRowSelect(true);
  grid->MouseActions()->SetHotmailRowSelect(true);
  const TRect header = grid->CellRect(0, 0);
  Render();
  const auto none = Pixels(header);
  grid->SetRowSelect(2, true);
  Render();
  const auto some = Pixels(header);
  for (int r = 1; r < grid->RowCount(); ++r) grid->SetRowSelect(r, true);
  Render();
  const auto all = Pixels(header);
  EXPECT_NE(some, all) << "some rows selected shows as all";
  EXPECT_NE(some, none);
  EXPECT_NE(all, none);
}

TEST_F(AdvGridPaintFixture, RadioButtonShowsItsState) {
  grid->AddRadioButton(1, 1, true);
  grid->AddRadioButton(1, 2, false);
  Render();
  EXPECT_GT(Count(grid->CellRect(1, 1), kTick), 5);
  EXPECT_EQ(Count(grid->CellRect(1, 2), kTick), 0);
}

TEST_F(AdvGridPaintFixture, ProgressBarFillsItsShareAndUnreadableValuesCountAsZero) {
  grid->AddProgress(1, 1, clRed, clBlue);
  grid->SetCells(1, 1, u"50");
  grid->AddProgress(1, 2, clRed, clBlue);
  grid->SetCells(1, 2, u"not a number");
  grid->AddProgress(1, 3, clRed, clBlue);
  grid->SetCells(1, 3, u"250");
  grid->AddAdvProgress(2, 1, 10, 10);  // an empty range
  grid->SetCells(2, 1, u"10");
  ASSERT_NO_THROW(Render());
  const TRect half = grid->CellRect(1, 1);
  const int y = half.Top + half.Height() / 2;
  EXPECT_EQ(Pixel(half.Left + 8, y), clRed);
  EXPECT_EQ(Pixel(half.Right - 8, y), clBlue);
  const TRect none = grid->CellRect(1, 2);
  EXPECT_EQ(Count(none, clRed), 0);
  EXPECT_GT(Count(none, clBlue), 20);
  const TRect full = grid->CellRect(1, 3);
  EXPECT_EQ(Pixel(full.Right - 8, full.Top + full.Height() / 2), clRed);
}

// The styled bar shows the value's share of its range: nothing below the start (not the
// distance to it), and a range that runs downwards fills as the value approaches its end.
TEST_F(AdvGridPaintFixture, StyledProgressBarShowsTheValuesShareOfItsRange) {
  grid->SetCol(5);  // the focus frame elsewhere
  grid->SetRow(5);
  grid->ProgressAppearance()->SetShowPercentage(false);
  const struct {
    int Lo, Hi;
    const char16_t* Value;
  } cases[] = {{0, 100, u"-50"}, {0, 100, u"50"}, {100, 0, u"25"}, {0, 100, u"0"}};
  for (int i = 0; i < 4; ++i) {
    grid->AddAdvProgress(1, i + 1, cases[i].Lo, cases[i].Hi);
    grid->SetCells(1, i + 1, cases[i].Value);
  }
  Render();
  // The filled width: the pixels of the bar's middle line that differ from an empty bar's.
  auto filled = [&](int Row) {
    const TRect c = grid->CellRect(1, Row), e = grid->CellRect(1, 4);
    int n = 0;
    for (int x = c.Left; x < c.Right; ++x)
      n += Pixel(x, c.Top + c.Height() / 2) != Pixel(x - c.Left + e.Left, e.Top + e.Height() / 2);
    return n;
  };
  const int half = filled(2);
  EXPECT_GT(half, 20);
  EXPECT_EQ(filled(1), 0) << "a value below the start shows as done";
  EXPECT_GT(filled(3), half) << "75% of a downward range";
}

TEST_F(AdvGridPaintFixture, ProgressBarReadsFormattedNumbers) {
  // "50%" is half, "1,200" beyond the end, "(12)" below the start.
  const struct {
    const char16_t* Text;
    TColor Left, Right;
  } cases[] = {{u"50%", clRed, clBlue}, {u"1,200", clRed, clRed}, {u"(12)", clBlue, clBlue}};
  for (int i = 0; i < 3; ++i) {
    grid->AddProgress(1, i + 1, clRed, clBlue);
    grid->SetCells(1, i + 1, cases[i].Text);
  }
  Render();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TRect r = grid->CellRect(1, i + 1);
    const int y = r.Top + r.Height() / 2;
    EXPECT_EQ(Pixel(r.Left + 8, y), cases[i].Left);
    EXPECT_EQ(Pixel(r.Right - 8, y), cases[i].Right);
  }
}

TEST_F(AdvGridPaintFixture, ModifiedRowBarOnTheModifiedRowOnly) {
  grid->ShowModified()->SetEnabled(true);
  grid->SetRowModified(3, true);
  Render();
  const TColor bar = grid->ShowModified()->Color();
  for (int r = 0; r < 6; ++r) {
    SCOPED_TRACE(r);
    const TRect c = grid->CellRect(0, r);
    EXPECT_EQ(Pixel(c.Right - 2, c.Top + c.Height() / 2) == bar, r == 3);
  }
}

TEST_F(AdvGridPaintFixture, RatingRoundsToHalfStars) {
  grid->SetDefaultColWidth(110);
  grid->AddRating(1, 1, 5, clRed, clSilver);
  grid->SetCells(1, 1, u"3.3");  // 3.5 stars
  grid->AddRating(1, 2, 5, clRed, clSilver);
  grid->SetCells(1, 2, u"abc");  // no stars
  ASSERT_NO_THROW(Render());
  const TRect r = grid->CellRect(1, 1);
  auto starHas = [&](int Row, int Star, TColor C) {
    const TRect cell = grid->CellRect(1, Row);
    const int x = cell.Left + 2 + (Star - 1) * 18;  // stars 16 wide, 18 apart
    return Count(TRect(x + 1, cell.Top + 1, x + 15, cell.Bottom - 2), C);
  };
  for (int i = 1; i <= 3; ++i) {
    EXPECT_GT(starHas(1, i, clRed), 20) << i;
    EXPECT_EQ(starHas(1, i, clSilver), 0) << i;
  }
  EXPECT_GT(starHas(1, 4, clRed), 5);
  EXPECT_GT(starHas(1, 4, clSilver), 5);
  EXPECT_EQ(starHas(1, 5, clRed), 0);
  EXPECT_GT(starHas(1, 5, clSilver), 20);
  EXPECT_EQ(Count(grid->CellRect(1, 2), clRed), 0);
  (void)r;
}

TEST_F(AdvGridPaintFixture, SortIndicatorBesideTheHeaderText) {
  grid->SetCells(2, 0, u"Name");
  grid->SetCells(3, 0, u"Other");
  Render();
  std::unique_ptr<TBitmap> plain = std::move(shot);
  ShowSorted(2);
  // The pixels the indicator changed: after the left-aligned text, in the sorted column only.
  const TRect h = grid->CellRect(2, 0);
  const int text = h.Left + 2 + TextWidth(u"Name");
  const TChange c = Changed(*plain, h);
  ASSERT_GE(c.Lo, 0);
  EXPECT_GT(c.Lo, text);
  EXPECT_LE(c.Hi, text + 20);
  EXPECT_EQ(Changed(*plain, grid->CellRect(3, 0)).Lo, -1);
  EXPECT_EQ(Changed(*plain, grid->CellRect(2, 1)).Lo, -1);
}

// The fixed columns are the ones shown first: with a fixed column hidden, the column shown in
// its place is fixed, and its header shows no sort indicator (SortSettings.FixedCols off); the
// first normal column's header does.
TEST_F(AdvGridPaintFixture, NoSortIndicatorOnAColumnShownAmongTheFixedOnes) {
  grid->SetFixedCols(2);
  for (int c = 0; c < 6; ++c) grid->SetCells(c, 0, u"H" + IntToStr(c));
  grid->HideColumn(0);  // real column 2 shows as the fixed column 1, real column 3 as column 2
  Render();
  std::unique_ptr<TBitmap> plain = std::move(shot);
  ShowSorted(2);
  EXPECT_EQ(Changed(*plain, grid->CellRect(1, 0)).Lo, -1);
  ShowSorted(3);
  EXPECT_GE(Changed(*plain, grid->CellRect(2, 0)).Lo, 0);
}

// A header text that fills its cell but for a few pixels leaves the indicator its room: no
// letter lies under it, left- or right-aligned.
TEST_F(AdvGridPaintFixture, AWideHeaderTextLeavesTheSortIndicatorItsRoom) {
  grid->SetCells(2, 0, u"Level dBm");
  for (TAlignment align : {taLeftJustify, taRightJustify}) {
    const bool left = align == taLeftJustify;
    grid->OnGetAlignment = [align](TObject*, int ARow, int, TAlignment& HAlign, TVAlignment&) {
      if (ARow == 0) HAlign = align;
    };
    // Dark ink (the letters) in columns From..To - 1 of the header.
    auto ink = [&](int From, int To) {
      const TRect h = grid->CellRect(2, 0);
      int n = 0;
      for (int y = h.Top + 2; y < h.Bottom - 2; ++y)
        for (int x = From; x < To; ++x) {
          const TColor c = Pixel(x, y);
          n += (c & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && ((c >> 16) & 0xFF) < 0x60;
        }
      return n;
    };
    // The column just wide enough for the text as it paints unsorted.
    grid->SortSettings()->SetShow(false);
    grid->SetColWidths(2, 200);
    Render();
    TRect h = grid->CellRect(2, 0);
    int width = 0;
    for (int x = h.Left; x < h.Right; ++x)
      if (ink(x, x + 1) > 0) width = std::max(width, left ? x - h.Left + 1 : h.Right - x);
    ASSERT_GT(width, 20);
    grid->SetColWidths(2, width + 8);
    ShowSorted(2);
    h = grid->CellRect(2, 0);
    const int from = left ? h.Right - 16 : h.Left + 2;
    EXPECT_EQ(ink(from, from + 14), 0) << (left ? "left" : "right");
    EXPECT_GT(ink(h.Left + 16, h.Right - 16), 20) << "the text shows beside it";
  }
}

// A one-line header text that no longer fits beside the indicator stays on its line, cut with
// an ellipsis up to the indicator's room, instead of wrapping into a line the row cannot show.
TEST_F(AdvGridPaintFixture, ASortedHeaderTooWideForTheIndicatorEndsInAnEllipsis) {
  grid->SetCells(2, 0, u"Level dBm");
  grid->SetWordWrap(true);
  // The rows and the rightmost column of dark ink (the letters) in the header, left of its
  // last 16 pixels (the indicator's room).
  struct TInk {
    int Top = -1, Bottom = -1, Right = -1;
  };
  auto ink = [&] {
    const TRect h = grid->CellRect(2, 0);
    TInk k;
    for (int y = h.Top + 1; y < h.Bottom - 1; ++y)
      for (int x = h.Left + 1; x < h.Right - 16; ++x) {
        const TColor c = Pixel(x, y);
        if ((c & 0xFF) >= 0x60 || ((c >> 8) & 0xFF) >= 0x60 || ((c >> 16) & 0xFF) >= 0x60) continue;
        if (k.Top < 0) k.Top = y;
        k.Bottom = y;
        k.Right = std::max(k.Right, x);
      }
    return k;
  };
  grid->SetColWidths(2, 200);
  Render();
  const TInk wide = ink();
  ASSERT_GT(wide.Right, 0);
  // Just wide enough unsorted; sorted, the indicator takes 16 pixels of it.
  grid->SetColWidths(2, wide.Right - grid->CellRect(2, 0).Left + 8);
  ShowSorted(2);
  const TRect h = grid->CellRect(2, 0);
  const TInk cut = ink();
  EXPECT_EQ(cut.Top, wide.Top);
  EXPECT_EQ(cut.Bottom, wide.Bottom);
  EXPECT_GT(cut.Right, h.Right - 16 - 10) << "the text stops short of the indicator: it wrapped";
}

// A rotated header takes no width of its own: its indicator sits at the cell's right end,
// inside the cell, not left of it.
TEST_F(AdvGridPaintFixture, SortIndicatorInARotatedHeader) {
  grid->SetRowHeights(0, 60);
  grid->AddRotated(2, 0, 90, u"Name");
  Render();
  std::unique_ptr<TBitmap> plain = std::move(shot);
  ShowSorted(2);
  const TRect h = grid->CellRect(2, 0);
  const TChange c = Changed(*plain, h);
  EXPECT_GT(c.Count, 3) << "no indicator in the sorted rotated header";
  EXPECT_GT(c.Lo, h.Left + h.Width() / 2) << "the indicator sits at the right end";
  EXPECT_EQ(Changed(*plain, grid->CellRect(1, 0)).Count, 0) << "the indicator went into the neighbour";
}

TEST_F(AdvGridPaintFixture, UnderlineOnHoverUnderlinesOnlyTheHoveredAnchor) {
  grid->SetDefaultColWidth(160);
  grid->SetCells(2, 2, u"<a href=\"a\">AAAA</a> <a href=\"b\">BBBB</a>");
  grid->SetURLUnderlineOnHover(true);
  Render();
  std::unique_ptr<TBitmap> idle = std::move(shot);
  const TRect cell = grid->CellRect(2, 2);
  // The anchors' ink (URLColor is blue), left and right of the cell's middle word gap.
  int lo = -1, hi = -1, top = cell.Bottom, bottom = -1;
  for (int y = cell.Top; y < cell.Bottom; ++y)
    for (int x = cell.Left; x < cell.Right; ++x) {
      TColor c = PixelColor(*idle, x, y);
      if (((c >> 16) & 0xFF) > 150 && (c & 0xFF) < 120) {
        if (lo < 0 || x < lo) lo = x;
        hi = std::max(hi, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  ASSERT_GE(lo, 0);
  const int mid = (lo + hi) / 2;
  // Where the hovered render differs from the idle one: the hovered anchor's underline.
  auto changed = [&] {
    Render();
    return Changed(*idle, cell);
  };
  SimulateMouseMove(grid, lo + 3, (top + bottom) / 2);
  const TChange first = changed();
  ASSERT_GE(first.Lo, 0) << "the hovered first anchor is underlined";
  EXPECT_LT(first.Hi, mid);
  SimulateMouseMove(grid, hi - 3, (top + bottom) / 2);
  const TChange second = changed();
  ASSERT_GE(second.Lo, 0) << "the hovered second anchor is underlined";
  EXPECT_GT(second.Lo, mid);
  SimulateMouseMove(grid, cell.Left + 2, cell.Bottom + 30);
  EXPECT_EQ(changed().Count, 0) << "no anchor hovered, none underlined";
}

// An anchor is hit where it is painted, from the first pixel of its underline on, and its
// underline goes when the mouse leaves the grid straight from it.
TEST_F(AdvGridPaintFixture, AnAnchorIsHitWhereItIsPaintedAndLosesItsUnderlineWhenTheMouseLeaves) {
  grid->SetDefaultColWidth(160);
  grid->SetCells(2, 2, u"<a href=\"a\">AAAA</a> tail");
  grid->SetURLUnderlineOnHover(true);
  String hovered;
  grid->OnAnchorEnter = [&](TObject*, int, int, const String& Anchor) { hovered = Anchor; };
  grid->OnAnchorExit = [&](TObject*, int, int, const String&) { hovered.clear(); };
  Render();
  std::unique_ptr<TBitmap> idle = std::move(shot);
  const TRect cell = grid->CellRect(2, 2);
  int lo = -1, top = cell.Bottom, bottom = -1;
  for (int y = cell.Top; y < cell.Bottom; ++y)
    for (int x = cell.Left; x < cell.Right; ++x) {
      const TColor c = PixelColor(*idle, x, y);
      if (((c >> 16) & 0xFF) > 150 && (c & 0xFF) < 120) {
        if (lo < 0 || x < lo) lo = x;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  ASSERT_GE(lo, 0);
  const int y = (top + bottom) / 2;
  SimulateMouseMove(grid, lo + 3, y);
  EXPECT_EQ(hovered, u"a");
  Render();
  const TChange underline = Changed(*idle, cell);
  ASSERT_GE(underline.Lo, 0) << "the hovered anchor is underlined";
  SimulateMouseMove(grid, underline.Lo - 1, y);
  EXPECT_EQ(hovered, u"") << "left of the painted anchor";
  SimulateMouseMove(grid, underline.Lo, y);
  EXPECT_EQ(hovered, u"a") << "on the painted anchor's first pixel";
  // Straight out of the grid: no anchor hovered, none underlined.
  SimulateMouseLeave();
  ProcessPendingEvents();
  EXPECT_EQ(hovered, u"");
  Render();
  EXPECT_EQ(Changed(*idle, cell).Count, 0);
}

TEST_F(AdvGridPaintFixture, MergedAreaPaintsItsContentsOnce) {
  grid->SetCells(1, 1, u"merged");
  grid->MergeCells(1, 1, 2, 2);
  int draws = 0;
  grid->OnCustomCellDraw = [&](TObject*, TCanvas*, int ACol, int ARow, TGridDrawState, TRect R, bool) {
    if (ACol == 1 && ARow == 1) {
      ++draws;
      EXPECT_GE(R.Width(), 150);
      EXPECT_GE(R.Height(), 40);
    }
  };
  Render();
  EXPECT_EQ(draws, 1);
}

TEST_F(AdvGridPaintFixture, EventsOfOneCellComeInPipelineOrder) {
  std::vector<std::string> order;
  auto mine = [](int ACol, int ARow) { return ACol == 2 && ARow == 2; };
  grid->OnGetCellColor = [&](TObject*, int ARow, int ACol, TGridDrawState, TBrush*, TFont*) {
    if (mine(ACol, ARow)) order.push_back("color");
  };
  grid->OnCustomCellBkgDraw = [&](TObject*, TCanvas*, int ACol, int ARow, TGridDrawState, TRect, bool Printing) {
    EXPECT_FALSE(Printing);
    if (mine(ACol, ARow)) order.push_back("bkg");
  };
  grid->OnGetCellBorder = [&](TObject*, int ARow, int ACol, TPen*, TCellBorders&) {
    if (mine(ACol, ARow)) order.push_back("border");
  };
  grid->OnGetCellBorderProp = [&](TObject*, int ARow, int ACol, TPen*, TPen*, TPen*, TPen*) {
    if (mine(ACol, ARow)) order.push_back("borderprop");
  };
  grid->OnDrawCell = [&](TObject*, int ACol, int ARow, const TRect&, const TGridDrawState&) {
    if (mine(ACol, ARow)) order.push_back("drawcell");
  };
  grid->OnCustomCellDraw = [&](TObject*, TCanvas*, int ACol, int ARow, TGridDrawState, TRect, bool) {
    if (mine(ACol, ARow)) order.push_back("custom");
  };
  grid->OnPainted = [&](TObject*) { order.push_back("painted"); };
  Render();
  // The colour event (from the visual properties) may come before, more than once; the rest
  // follow in the painter's order, OnPainted after all cells.
  ASSERT_GE(order.size(), 6u);
  std::vector<std::string> tail(order.end() - 6, order.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"bkg", "border", "borderprop", "drawcell", "custom", "painted"}));
}

TEST_F(AdvGridPaintFixture, NoDefaultDrawLeavesTheTextToTheEventsButKeepsGraphics) {
  grid->SetCells(3, 3, u"WWWWWW");
  grid->AddCheckBox(1, 2, true, false);
  grid->SetNoDefaultDraw(true);
  grid->Font()->SetColor(clRed);
  Render();
  EXPECT_GT(Reddish(grid->CellRect(3, 3)), 10);  // no drawing event: the text is drawn
  grid->OnCustomCellDraw = [](TObject*, TCanvas*, int, int, TGridDrawState, TRect, bool) {};
  Render();
  EXPECT_EQ(Reddish(grid->CellRect(3, 3)), 0);
  EXPECT_GT(Count(grid->CellRect(1, 2), kTick), 5);
}

// Without a selection colour a selected cell of a grid without the focus shows the system's
// highlight, so the selection stays visible; a selection look keeps its own colours.
TEST_F(AdvGridPaintFixture, SelectedCellWithoutSelectionColourShowsTheHighlightUnfocused) {
  auto* other = new TEdit(&f.form);
  other->SetParent(&f.form);
  other->SetBounds(0, 320, 80, 20);
  other->SetFocus();
  ProcessPendingEvents();
  ASSERT_FALSE(grid->Focused());
  grid->SetSelectionColor(clNone);
  grid->SetSelection(TGridRect{1, 1, 3, 1});
  const TRect sel = grid->CellRect(2, 1), plain = grid->CellRect(2, 3);
  Render();
  EXPECT_EQ(Pixel(sel.Left + 3, sel.Top + 3), ColorToRGB(clHighlight));
  EXPECT_EQ(Pixel(sel.Right - 4, sel.Bottom - 4), ColorToRGB(clHighlight));
  EXPECT_EQ(Pixel(plain.Left + 3, plain.Top + 3), ColorToRGB(grid->Color()));
  grid->SetSelectionStyle(ssVista);
  Render();
  EXPECT_NE(Pixel(sel.Left + 3, sel.Top + 3), ColorToRGB(clHighlight));
}

// The sizing lines can be drawn between paints: dotted, down to the
// last row (across to the last column), and gone when drawn a second time.
TEST_F(AdvGridPaintFixture, SizingLinesShowBetweenPaintsAndGoWhenDrawnAgain) {
  grid->Invalidate();
  ProcessPendingEvents();
  auto before = ShownPixels(grid);
  ASSERT_TRUE(before);
  const int lastRow = grid->CellRect(0, 5).Bottom;
  auto changed = [&](bool Vertical, int At, int From, int To) {
    ProcessPendingEvents();
    auto now = ShownPixels(grid);
    int n = 0;
    for (int i = From; i < To; ++i)
      n += Vertical ? PixelColor(*now, At, i) != PixelColor(*before, At, i)
                    : PixelColor(*now, i, At) != PixelColor(*before, i, At);
    return n;
  };
  grid->DrawColSizingLine(150);
  EXPECT_GT(changed(true, 150, 0, lastRow), 10);
  EXPECT_LT(changed(true, 150, 0, lastRow), lastRow);  // dotted
  EXPECT_EQ(changed(true, 150, lastRow + 1, grid->Height()), 0);
  grid->DrawColSizingLine(150);
  EXPECT_EQ(changed(true, 150, 0, grid->Height()), 0);
  grid->SetColCount(2);
  ProcessPendingEvents();
  before = ShownPixels(grid);
  const int twoCols = grid->CellRect(1, 0).Right;
  grid->DrawRowSizingLine(40);
  EXPECT_GT(changed(false, 40, 0, twoCols), 10);
  EXPECT_EQ(changed(false, 40, twoCols + 1, grid->Width()), 0);
  grid->DrawRowSizingLine(40);
  EXPECT_EQ(changed(false, 40, 0, grid->Width()), 0);
}

TEST_F(AdvGridPaintFixture, DisplayColumnShowsItsRealColumnAfterHiding) {
  grid->Font()->SetColor(clRed);
  grid->SetCells(3, 2, u"WWWWWW");
  Render();
  EXPECT_EQ(Reddish(grid->CellRect(2, 2)), 0);
  grid->HideColumn(2);
  Render();
  // Display column 2 now shows real column 3.
  EXPECT_GT(Reddish(grid->CellRect(2, 2)), 10);
}

// A rich text cell sized to its content shows all of it: the column and row that AutoSizeCol and
// AutoSizeRow give leave room for the insets the cell is drawn with, so no word wraps out of sight.
TEST_F(AdvGridPaintFixture, ARichCellSizedToItsContentShowsAllOfIt) {
  grid->SetWordWrap(false);
  grid->SetCells(2, 2, u"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0\\cf1\\fs40 Big 20 pt\\par}");
  grid->AutoSizeCol(2);
  grid->AutoSizeRow(2);
  Render();
  const int sized = Reddish(grid->CellRect(2, 2));
  grid->SetColWidths(2, grid->ColWidths(2) + 200);
  grid->SetRowHeights(2, grid->RowHeights(2) + 100);
  Render();
  const int roomy = Reddish(grid->CellRect(2, 2));
  ASSERT_GT(roomy, 50);
  EXPECT_GE(sized, roomy * 95 / 100);
}

// ===========================================================================
// Repaints on a busy machine

// Time passes between a window's frame gate reading the clock and arming its wake for the
// grid's next paint: a wake whose time went by meanwhile is due at once. It never asks for a
// wait already past, which would start a timer of a negative interval (no timer at all, the
// paint left to the next turn of the loop, and Qt's warning printed).
TEST(AdvGridPaintFrames, RepaintsOnABusyMachineAskForNoWaitAlreadyPast) {
  TGridForm f;
  TTestFrameClock clock;
  clock.SetReadingCost(clock.FrameNs() * 2 / 3);
  for (int i = 0; i < 20; ++i) {
    f.grid->SetCells(1, 1, IntToStr(i));
    f.grid->SetTopRow(f.grid->FixedRows());
    ProcessPendingEvents();
    clock.Advance(clock.FrameNs() / 3);
  }
  ASSERT_NE(clock.ShortestWait(), std::numeric_limits<int64_t>::max());  // the repaints waited for frames
  EXPECT_GE(clock.ShortestWait(), 0);
}

}  // namespace

// The row indicator stands in the first shown column of the current row, also when the grid's
// first stored column is hidden: the grid paints as the same grid without that column.
TEST(AdvGridPaint, TheRowIndicatorStandsInTheFirstShownColumn) {
  TBitmap arrow(8, 8);
  arrow.Canvas()->Brush()->SetColor(clRed);
  arrow.Canvas()->FillRect(TRect(0, 0, 8, 8));
  std::unique_ptr<TBitmap> shots[2];
  for (bool hidden : {false, true}) {
    TGridForm f;
    DEreDuzeroVaro& g = *f.grid;
    g.SetColCount(hidden ? 4 : 3);
    g.SetRowCount(4);
    // Stored column 0 is the one hidden; the others hold the same texts in both grids.
    for (int c = hidden ? 1 : 0; c < g.ColCount(); ++c)
      for (int r = 0; r < 4; ++r) g.SetCells(c, r, u"C" + IntToStr(c - (hidden ? 1 : 0)) + u"R" + IntToStr(r));
    g.SetRowIndicator(&arrow);
    if (hidden) g.HideColumn(0);
    ASSERT_EQ(g.ColCount(), 3);
    g.SetRow(2);
    ProcessPendingEvents();
    g.Invalidate();
    shots[hidden] = RenderControl(&g);
  }
  int differ = 0;
  for (int y = 0; y < shots[0]->Height(); ++y)
    for (int x = 0; x < shots[0]->Width(); ++x) differ += PixelColor(*shots[0], x, y) != PixelColor(*shots[1], x, y);
  EXPECT_EQ(differ, 0);
}
