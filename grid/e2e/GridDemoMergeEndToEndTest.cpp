// The grid demo's merged note as a user meets it: the real program on an X server of the
// test's own, the real pointer and keyboard driven by xdotool, screenshots for what the grid
// shows. Bands reach the check boxes, the note stays one area when the column beside it is
// hidden, and a sort from a header's menu moves the note with its channels: turned round it
// stays in one row, back in their order it covers them again. A wheel turn that lands inside
// the note makes the whole note the current cell.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "grid/e2e/GridDemoScreen.h"
#include "testing/XSession.h"

namespace grid_demo_merge_e2e_test {
using namespace std::chrono_literals;
using e2e::Box;
using e2e::Eventually;

namespace {

using grid_e2e::RowHeight;

// The demo's widths once "Mode" (column 3) is hidden.
constexpr int ModeHidden[] = {40, 100, 64, 180, 40, 90, 100};

class GridDemoMergeEndToEnd : public grid_e2e::GridDemoScreen {
protected:
  void MoveTo(int X_, int Y_) const { X.Xdo("mousemove --sync " + std::to_string(X_) + " " + std::to_string(Y_)); }
  // The background of a cell: a pixel inside its bottom-left corner, clear of texts and glyphs.
  static const unsigned char* Back(const e2e::Screen& S, const Box& B) { return Px(S, B.Left + 1, B.Bottom - 1); }
  static bool Same(const unsigned char* A, const unsigned char* B) { return std::memcmp(A, B, 3) == 0; }
  static std::string Rgb(const unsigned char* P) {
    return std::to_string(P[0]) + "," + std::to_string(P[1]) + "," + std::to_string(P[2]);
  }
  // Pops up the menu of header cell H's drop-down button and, once it shows, picks its item
  // Item (1-based); true once the menu has gone.
  bool HeaderMenu(const Box& H, int Item) {
    const std::vector<std::string> before = Popups();
    MoveTo(H.Left + 10, H.CentreY());
    MoveTo(H.Right - 8, H.CentreY());
    X.Xdo("click 1");
    if (!PopupShown(before)) return false;
    for (int i = 0; i < Item; ++i) X.Key("Down");
    X.Key("Return");
    return PopupsGone(before);
  }
  // True when the line between rows R and R + 1 of display column C is drawn at the column's
  // left end (where no text reaches), compared with a line the grid surely draws there.
  bool LineBelow(const e2e::Screen& S, int C, int R, const int* Widths) const {
    const int x = Cell(C, 1, Widths).Left + 1;
    const unsigned char* line = Px(S, x, Cell(C, 5, Widths).Bottom + 1);
    return Same(Px(S, x, Cell(C, R, Widths).Bottom + 1), line) && !Same(Px(S, x, Cell(C, R, Widths).Bottom - 1), line);
  }
};

}  // namespace

TEST_F(GridDemoMergeEndToEnd, BandsReachTheCheckBoxesAndTheNoteStaysWholeBesideAHiddenColumnAndInASort) {
  // 1. "Bands" (the check box right of the grid) colours the rows alternately, check-box cells
  // as well as the others.
  const int clientTop = GridTop - 8;
  X.Click(Win.Left + 716 + 8, clientTop + 40 + 12);
  ASSERT_TRUE(Eventually([&] {
    e2e::Screen s = Shot();
    return !s.Rgb.empty() && !Same(Back(s, Cell(2, 1)), Back(s, Cell(2, 2)));
  })) << "the bands did not show";
  e2e::Screen s = Shot();
  for (int r = 1; r <= 4; ++r)
    EXPECT_TRUE(Same(Back(s, Cell(5, r)), Back(s, Cell(2, r))))
        << "row " << r << ": the check-box cell shows " << Rgb(Back(s, Cell(5, r))) << ", its row "
        << Rgb(Back(s, Cell(2, r)));

  // 2. Mouse > Header drop-down menus.
  const Box mode = Cell(3, 0);
  ASSERT_TRUE(HeaderButtonsOn(mode)) << "the hovered header shows no drop-down button";

  // 3. "Hide column" on "Mode": the note moves left beside "Level" and stays one area over
  // rows 1 to 3; the check boxes right of it show in every row, still on their bands.
  ASSERT_TRUE(HeaderMenu(mode, 3)) << "the header's menu did not show, or did not close";
  ASSERT_TRUE(Eventually([&] {
    e2e::Screen t = Shot();
    return !t.Rgb.empty() && LineBelow(t, 3, 5, ModeHidden) && !LineBelow(t, 3, 1, ModeHidden);
  })) << "the note column did not move left, or its area is cut into rows";
  s = Shot();
  EXPECT_FALSE(LineBelow(s, 3, 2, ModeHidden)) << "the note is cut between rows 2 and 3";
  EXPECT_TRUE(LineBelow(s, 3, 3, ModeHidden)) << "the note reaches past row 3";
  for (int r = 1; r <= 4; ++r) {
    const Box b = Cell(4, r, ModeHidden);
    EXPECT_TRUE(Differs(s, Box{b.Left + 2, b.Top + 2, b.Right - 2, b.Bottom - 2})) << "no check box in row " << r;
    EXPECT_TRUE(Same(Back(s, b), Back(s, Cell(2, r, ModeHidden)))) << "row " << r << ": the check box left its band";
  }

  // 4. "Sort descending" on "Level": channels 3, 2, 1 end in rows 8 to 10, turned round, so
  // the note stays with channel 1 in row 10 and its area is split, each row a cell of its own;
  // no error stops the sort.
  ASSERT_TRUE(HeaderMenu(Cell(2, 0, ModeHidden), 2)) << "the header's menu did not show, or did not close";
  ASSERT_TRUE(Eventually([&] {
    e2e::Screen t = Shot();
    return !t.Rgb.empty() && LineBelow(t, 3, 1, ModeHidden) && LineBelow(t, 3, 8, ModeHidden) && LineBelow(t, 3, 9, ModeHidden);
  })) << "the note's area was not split by the sort";
  s = Shot();
  for (int r = 1; r <= 9; ++r) EXPECT_TRUE(LineBelow(s, 3, r, ModeHidden)) << "rows " << r << " and " << r + 1;
  EXPECT_TRUE(Differs(s, Box{Cell(3, 10, ModeHidden).Left + 2, Cell(3, 10, ModeHidden).Top + 2,
                              Cell(3, 10, ModeHidden).Right - 2, Cell(3, 10, ModeHidden).Bottom - 2}))
      << "the note is not in channel 1's row";
  for (int r : {8, 9}) {
    const Box b = Cell(3, r, ModeHidden);
    EXPECT_FALSE(Differs(s, Box{b.Left + 2, b.Top + 2, b.Right - 2, b.Bottom - 2})) << "a copy of the note in row " << r;
  }

  // 5. "Sort ascending" on "Level": the channels stand in their order again and the note covers
  // channels 1 to 3, one area again.
  ASSERT_TRUE(HeaderMenu(Cell(2, 0, ModeHidden), 1)) << "the header's menu did not show, or did not close";
  ASSERT_TRUE(Eventually([&] {
    e2e::Screen t = Shot();
    return !t.Rgb.empty() && !LineBelow(t, 3, 1, ModeHidden) && !LineBelow(t, 3, 2, ModeHidden) && LineBelow(t, 3, 3, ModeHidden);
  })) << "the note did not cover channels 1 to 3 again";
  EXPECT_TRUE(X.Window("^String grid$")) << "the demo's window is gone";
  ASSERT_TRUE(Demo.Running()) << "the demo ended (status " << Demo.ExitStatus() << ")";
}

TEST_F(GridDemoMergeEndToEnd, AWheelTurnOntoTheNoteShowsTheWholeNoteAsTheCurrentCell) {
  // The note's background before: one part of its area, away from its text.
  const Box low = Cell(4, 3);
  e2e::Screen s = Shot();
  ASSERT_FALSE(s.Rgb.empty());
  const std::string plain = Rgb(Back(s, low));
  // The current cell goes to channel 5's note cell; one turn up lands inside the note's area,
  // which then is the current cell as a whole, drawn in the selection's colour.
  const Box five = Cell(4, 5);
  X.Click(five.CentreX(), five.CentreY());
  X.Key("Escape");
  ASSERT_TRUE(Eventually([&] {
    e2e::Screen t = Shot();
    return !t.Rgb.empty() && Rgb(Back(t, five)) != plain;
  })) << "the click did not make channel 5's note cell current";
  X.Click(five.CentreX(), five.CentreY(), 4);
  EXPECT_TRUE(Eventually([&] {
    e2e::Screen t = Shot();
    return !t.Rgb.empty() && Rgb(Back(t, low)) != plain && Rgb(Back(t, five)) == plain;
  })) << "after the turn the note shows " << Rgb(Back(Shot(), low)) << ", as before the turn";
}

}  // namespace grid_demo_merge_e2e_test
