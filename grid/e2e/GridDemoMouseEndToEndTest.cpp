// The grid demo's mouse as a user meets it: the real program on an X server of the test's own,
// the real pointer driven by xdotool, screenshots for what the grid shows: a drag selects a
// block, Shift+click extends a click, a header dragged onto another moves its column, a
// double click on a header's border sizes the column to its texts, a header dragged past the
// grid's right edge scrolls the columns, and a header's drop-down button pops up its menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "grid/e2e/GridDemoScreen.h"
#include "testing/XSession.h"

namespace grid_demo_mouse_e2e_test {
using namespace std::chrono_literals;
using e2e::Box;
using e2e::Eventually;

namespace {

using grid_e2e::ColWidth;
using grid_e2e::RowHeight;

class GridDemoMouseEndToEnd : public grid_e2e::GridDemoScreen {
protected:
  // The share of equal pixels of a block of S at (AX, AY) and of T at (BX, BY), W x H.
  static double Same(const e2e::Screen& S, int AX, int AY, const e2e::Screen& T, int BX, int BY, int W, int H) {
    int same = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) same += std::memcmp(Px(S, AX + x, AY + y), Px(T, BX + x, BY + y), 3) == 0;
    return static_cast<double>(same) / (W * H);
  }
};

}  // namespace

TEST_F(GridDemoMouseEndToEnd, DragAndShiftClickSelectAHeaderMovesItsColumnAndADoubleClickSizesIt) {
  const Box grid{GridLeft, GridTop, GridLeft + 690, GridTop + 300};

  // 1. A drag from (2, 2) to (3, 4) selects the block: its cells take the selection colour.
  const Box from = Cell(2, 2), to = Cell(3, 4);
  const e2e::Screen start = Shot();
  ASSERT_FALSE(start.Rgb.empty());
  ASSERT_EQ(X.Drag({{from.CentreX(), from.CentreY(), ChangeIn("the pressed cell (2, 2) drawn anew", start, from)},
                    {from.CentreX() + 20, from.CentreY() + 10},
                    {to.CentreX(), to.CentreY(), ChangeIn("the cell (3, 4) dragged to drawn selected", start, to)}}),
            "");
  e2e::Screen s = Shot();
  ASSERT_FALSE(s.Rgb.empty());
  // (2, 3) is selected and not current: its corner shows the selection colour.
  const Box mid = Cell(2, 3);
  // The colour is kept: the screenshot it is read from is replaced below.
  unsigned char sel[3];
  std::memcpy(sel, Px(s, mid.Left + 3, mid.Top + 3), 3);
  const unsigned char* plain = Px(s, Cell(2, 8).Left + 3, Cell(2, 8).Top + 3);
  ASSERT_NE(std::memcmp(sel, plain, 3), 0) << "the dragged-over cells do not look selected";
  Box b = s.Find(grid, sel[0], sel[1], sel[2]);
  EXPECT_LE(std::abs(b.Left - from.Left), 2);
  EXPECT_LE(std::abs(b.Top - from.Top), 2);
  EXPECT_GE(b.Right, Cell(3, 3).Right - 2) << "the block reaches column 3";
  EXPECT_GE(b.Bottom, Cell(2, 4).Bottom - 2) << "the block reaches row 4";
  EXPECT_LT(b.Bottom, Cell(2, 5).Top) << "and ends there";

  // 2. A click, then Shift+click, selects from the one to the other.
  X.Click(Cell(2, 7).CentreX(), Cell(2, 7).CentreY());
  X.Xdo("keydown shift");
  X.Click(Cell(3, 9).CentreX(), Cell(3, 9).CentreY());
  X.Xdo("keyup shift");
  // (3, 8) is selected and not current once the Shift+click took.
  const Box inRange = Cell(3, 8);
  ASSERT_TRUE(Eventually([&] {
    s = Shot();
    return !s.Rgb.empty() && std::memcmp(Px(s, inRange.Left + 3, inRange.Top + 3), sel, 3) == 0;
  })) << "the Shift+click did not select (3, 8)";
  b = s.Find(grid, sel[0], sel[1], sel[2]);
  EXPECT_LE(std::abs(b.Top - Cell(2, 7).Top), 2) << "the Shift+click range starts at the clicked cell";
  EXPECT_GE(b.Bottom, Cell(2, 9).Bottom - 2);
  EXPECT_GE(b.Right, Cell(3, 8).Right - 2);

  // 3. The header of column 3 ("Mode") dragged onto column 2's moves the column there.
  // The click takes the selection off the rows compared below.
  X.Click(Cell(6, 1).CentreX(), Cell(6, 1).CentreY());
  e2e::Screen before;
  ASSERT_TRUE(Eventually([&] {
    before = Shot();
    return !before.Rgb.empty() && std::memcmp(Px(before, inRange.Left + 3, inRange.Top + 3), sel, 3) != 0;
  })) << "the click did not take the selection away";
  const Box h3 = Cell(3, 0), h2 = Cell(2, 0);
  // Rows 5 to 9 of the old column 3 then stand where column 2 began.
  const int blockTop = Cell(3, 5).Top, blockH = 5 * RowHeight - 1;
  e2e::Screen after;
  EXPECT_EQ(X.Drag({{h3.CentreX(), h3.CentreY()}, {h3.CentreX() - 10, h3.CentreY()}, {h2.Left + 10, h2.CentreY()}},
                   {"the moved column's cells at its new place", [&] {
                      after = Shot();
                      return !after.Rgb.empty() && Same(before, Cell(3, 5).Left, blockTop, after, Cell(2, 5).Left,
                                                        blockTop, ColWidth[3] - 1, blockH) > 0.95;
                    }}),
            "");
  ASSERT_TRUE(Demo.Running());

  // 4. A double click on the right border of column 2's header sizes it to its texts: the
  // column after it ("Level dBm", now third) shifts sideways.
  const int widths[] = {40, 100, 90, 64, 180, 40, 90, 100};
  const Box n2 = Cell(2, 0, widths);
  X.Xdo("mousemove --sync " + std::to_string(n2.Right) + " " + std::to_string(n2.CentreY()));
  X.Xdo("click --repeat 2 --delay 80 1");
  // Until the third column shows again, moved sideways.
  const Box n3 = Cell(3, 5, widths);
  int best = 0;
  double bestSame = 0;
  Eventually([&] {
    e2e::Screen sized = Shot();
    if (sized.Rgb.empty()) return false;
    best = 0;
    bestSame = 0;
    for (int dx = -60; dx <= 60; ++dx) {
      const double v = Same(after, n3.Left, blockTop, sized, n3.Left + dx, blockTop, widths[3] - 1, blockH);
      if (v > bestSame) {
        bestSame = v;
        best = dx;
      }
    }
    return bestSame > 0.95 && best != 0;
  });
  EXPECT_GT(bestSame, 0.95) << "the third column was not found again";
  EXPECT_NE(best, 0) << "the double click did not size the column";
  ASSERT_TRUE(Demo.Running()) << "the demo ended (status " << Demo.ExitStatus() << ")";
}

TEST_F(GridDemoMouseEndToEnd, AHeaderDraggedPastTheRightEdgeScrollsTheColumns) {
  // The last column is partly out of view: dragging a header beyond the grid's right edge
  // scrolls one column, so column 2's cells come to stand where column 1's began.
  e2e::Screen before = Shot();
  const Box h3 = Cell(3, 0);
  const int blockTop = Cell(2, 5).Top, blockH = 5 * RowHeight - 1;
  EXPECT_EQ(X.Drag({{h3.CentreX(), h3.CentreY()},
                    {h3.CentreX() + 10, h3.CentreY()},
                    {GridLeft + 700, h3.CentreY()},
                    {GridLeft + 702, h3.CentreY(), {"the columns scrolled by one", [&] {
                       const e2e::Screen during = Shot();
                       return !during.Rgb.empty() && Same(before, Cell(2, 5).Left, blockTop, during, Cell(1, 5).Left,
                                                          blockTop, ColWidth[2] - 1, blockH) > 0.95;
                     }}}}),
            "");
  ASSERT_TRUE(Demo.Running()) << "the demo ended (status " << Demo.ExitStatus() << ")";
}

TEST_F(GridDemoMouseEndToEnd, AHeadersDropDownButtonPopsUpItsMenu) {
  // Mouse > Header drop-down menus.
  const Box h2 = Cell(2, 0);
  ASSERT_TRUE(HeaderButtonsOn(h2)) << "the hovered header shows no drop-down button";
  e2e::Screen before = Shot();

  // A click on the button pops the menu up under it; its third item hides the column.
  X.Xdo("mousemove --sync " + std::to_string(h2.Right - 8) + " " + std::to_string(h2.CentreY()));
  X.Xdo("click 1");
  // The menu covers the grid line between columns 3 and 4 along rows 1 to 3.
  const int lineX = Cell(3, 1).Right + 1, lineTop = Cell(3, 1).Top, lineH = 3 * RowHeight - 2;
  ASSERT_TRUE(Eventually([&] { return Same(before, lineX, lineTop, Shot(), lineX, lineTop, 1, lineH) < 0.5; }))
      << "no menu came up under the button";
  X.Key("Down");
  X.Key("Down");
  X.Key("Down");
  X.Key("Return");
  // Column 3's cells then stand where column 2 was.
  const int blockTop = Cell(3, 5).Top, blockH = 5 * RowHeight - 1;
  EXPECT_TRUE(Eventually([&] {
    const e2e::Screen after = Shot();
    return !after.Rgb.empty() &&
           Same(before, Cell(3, 5).Left, blockTop, after, Cell(2, 5).Left, blockTop, ColWidth[3] - 1, blockH) > 0.95;
  })) << "the column was not hidden";
  ASSERT_TRUE(Demo.Running()) << "the demo ended (status " << Demo.ExitStatus() << ")";
}

// Mouse > Move rows by their header, then channel 5's header dragged onto channel 2's: the note
// over channels 1 to 3 is split first, so it shows in channel 1 alone, each channel keeps its
// own texts, and text typed into channel 2's note cell lands there and nowhere else.
TEST_F(GridDemoMouseEndToEnd, ARowDraggedIntoTheNoteSplitsItAndEveryChannelKeepsItsTexts) {
  // The note's text, as channel 1 shows it before.
  const std::string note = CopiedAt(Cell(4, 1));
  ASSERT_FALSE(note.empty());
  bool on = false;
  for (int attempt = 0; attempt < 3 && !on; ++attempt) {
    // The sixth item after the first: "Move rows by their header".
    if (!MenuCommand("alt+m", "Down Down Down Down Down Down Return")) continue;
    // Channel 5's header dragged onto channel 2's moves the row there.
    const Box h5 = Cell(0, 5), h2 = Cell(0, 2);
    X.Drag({{h5.CentreX(), h5.CentreY()}, {h5.CentreX(), h5.CentreY() - 10}, {h2.CentreX(), h2.CentreY() - 4}});
    on = CopiedAt(Cell(1, 2)) == "426.0750";  // channel 5's frequency
  }
  ASSERT_TRUE(on) << "channel 5's row did not move to the second place";
  ASSERT_TRUE(Demo.Running());
  // Channel 1 shows the note alone; channels 5, 2 and 3 show their own (empty) note cells.
  EXPECT_EQ(CopiedAt(Cell(4, 1)), note);
  const e2e::Screen s = Shot();
  const Box c1 = Cell(4, 1), c2 = Cell(4, 2);
  EXPECT_TRUE(Differs(s, Box{c1.Right - 30, c1.Bottom - 1, c1.Right - 30, c2.Top + 4}))
      << "no grid line below channel 1's note: the note still spans channel 5";
  // Text typed into channel 2's note (now the third row) stays there.
  const Box ch2 = Cell(4, 3);
  X.Click(ch2.CentreX(), ch2.CentreY());
  X.Xdo("type --delay 80 two");
  X.Key("Return");
  EXPECT_EQ(CopiedAt(Cell(1, 3)), "426.0375") << "channel 2 is the third row";
  EXPECT_EQ(CopiedAt(Cell(4, 3)), "two");
  EXPECT_EQ(CopiedAt(Cell(4, 1)), note) << "channel 1 keeps the note";
  ASSERT_TRUE(Demo.Running()) << "the demo ended (status " << Demo.ExitStatus() << ")";
}

// The Level header dragged onto the Signal header's place: the Mode column, which now stands
// where Level stood, edits with its pick list ("-5" typed there leaves its mode), and the level
// in its new place keeps its spin editor, whose out-of-range level is refused.
TEST_F(GridDemoMouseEndToEnd, AColumnMovedByItsHeaderTakesItsEditorAlong) {
  const Box h2 = Cell(2, 0), h5 = Cell(5, 0);
  const int widths[] = {40, 100, 90, 180, 40, 64, 90, 100};
  ASSERT_EQ(X.Drag({{h2.CentreX(), h2.CentreY()}, {h2.CentreX() + 10, h2.CentreY()}, {h5.Left + 25, h5.CentreY()}}), "");
  ASSERT_EQ(CopiedAt(Cell(2, 3, widths)), "Switching") << "the Level column did not move";
  ASSERT_EQ(CopiedAt(Cell(5, 3, widths)), "-113");
  const Box mode = Cell(2, 3, widths);
  e2e::Screen s = Shot();
  ASSERT_FALSE(s.Rgb.empty());
  X.Click(mode.CentreX(), mode.CentreY());
  ASSERT_EQ(X.Await(ChangeIn("the mode cell (2, 3) drawn current", s, mode)), "");
  X.Key("minus 5 Return");
  ASSERT_TRUE(Handled()) << "the demo did not handle the keys typed into the mode";
  X.Key("Escape");
  EXPECT_EQ(CopiedAt(mode), "Switching");
  const Box level = Cell(5, 3, widths);
  s = Shot();
  ASSERT_FALSE(s.Rgb.empty());
  X.Click(level.CentreX(), level.CentreY());
  ASSERT_EQ(X.Await(ChangeIn("the level cell (5, 3) drawn current", s, level)), "");
  // Below the level, where the balloon that refuses "5" comes.
  const Box below{level.Left, level.Bottom + 8, level.Left + 220, level.Bottom + 40};
  s = Shot();
  ASSERT_FALSE(s.Rgb.empty());
  X.Key("5 Return");
  ASSERT_EQ(X.Await(ChangeIn("the balloon below the level refusing 5", s, below)), "");
  X.Key("Escape");
  ASSERT_TRUE(Handled()) << "the demo did not handle Escape in the level's editor";
  EXPECT_EQ(CopiedAt(level), "-113");
  X.Key("Up");  // the level of channel 2, by the keys
  X.Key("F2 ctrl+a minus 2 0 Return");
  ASSERT_TRUE(Handled()) << "the demo did not handle the level typed for channel 2";
  EXPECT_EQ(CopiedAt(Cell(5, 2, widths)), "-20");
  ASSERT_TRUE(Demo.Running()) << "the demo ended (status " << Demo.ExitStatus() << ")";
}

}  // namespace grid_demo_mouse_e2e_test
