// The grid demo's cell scroll bar as a user meets it: the real program on an X server of the
// test's own, the real pointer driven by xdotool. The note of channel 6 is a log longer than its
// cell; with the pointer over it a scroll bar stands at the cell's right edge, its down arrow
// scrolls the log's text up and its up arrow brings the first line back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "grid/e2e/GridDemoScreen.h"
#include "testing/XSession.h"

namespace grid_demo_cell_scroll_e2e_test {
using namespace std::chrono_literals;
using e2e::Box;
using e2e::Eventually;

namespace {

class GridDemoCellScrollEndToEnd : public grid_e2e::GridDemoScreen {
protected:
  // The pixels of B in two screenshots are the same.
  static bool Same(const e2e::Screen& A, const e2e::Screen& B, const Box& R) {
    for (int y = R.Top; y <= R.Bottom; ++y)
      if (std::memcmp(Px(A, R.Left, y), Px(B, R.Left, y), static_cast<size_t>(R.Right - R.Left + 1) * 3) != 0)
        return false;
    return true;
  }
  void MoveTo(int X_, int Y_) const { X.Xdo("mousemove --sync " + std::to_string(X_) + " " + std::to_string(Y_)); }
};

}  // namespace

TEST_F(GridDemoCellScrollEndToEnd, TheNotesScrollBarScrollsItsTextAndBack) {
  const Box cell = Cell(4, 6);
  // The log's text, left of the bar.
  const Box text{cell.Left + 2, cell.Top + 1, cell.Right - 22, cell.Bottom - 1};
  MoveTo(cell.Left + 40, cell.Top + 8);
  // The note under the pointer shows its text and its bar.
  const Box bar{cell.Right - 16, cell.Top + 1, cell.Right - 1, cell.Bottom - 1};
  e2e::Screen first;
  ASSERT_TRUE(Eventually([&] {
    first = Shot();
    return !first.Rgb.empty() && Differs(first, text) && Differs(first, bar);
  })) << "the note shows no text, or no bar";
  // Two clicks on the down arrow at the bar's lower end: the text moves up.
  const int barX = cell.Right - 8;
  X.Click(barX, cell.Bottom - 3);
  X.Click(barX, cell.Bottom - 3);
  ASSERT_TRUE(Eventually([&] { return !Same(first, Shot(), text); })) << "the down arrow did not scroll the note";
  // As many clicks on the up arrow at its upper end: the first lines are back.
  X.Click(barX, cell.Top + 3);
  X.Click(barX, cell.Top + 3);
  EXPECT_TRUE(Eventually([&] { return Same(first, Shot(), text); })) << "the up arrow did not scroll the note back";
  // Another cell of the grid takes the bar away, and the note shows its text as it is scrolled.
  MoveTo(Cell(1, 8).Left + 10, Cell(1, 8).Top + 8);
  EXPECT_TRUE(Eventually([&] { return Same(first, Shot(), text); }));
}

}  // namespace grid_demo_cell_scroll_e2e_test
