// The grid demo's cells marked with Ctrl+click as a user meets them: the real program on an X
// server of the test's own, menus and cells clicked with the real pointer: the marks stay on
// their cells when the rows are grouped, and when a group above them is contracted and
// expanded again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "grid/e2e/GridDemoScreen.h"
#include "testing/XSession.h"

using namespace std::chrono_literals;
using e2e::Box;
using e2e::Eventually;

namespace {

class GridDemoCellMarksEndToEnd : public grid_e2e::GridDemoScreen {
protected:
  // A menu of the bar (its caption's distance from the window's left edge) and one of its
  // items (the item's distance from the window's left edge, its index from the top), clicked
  // once the menu shows; true once it has gone again.
  bool PickMenu(int CaptionX, int ItemX, int Index) {
    const std::vector<std::string> before = Popups();
    X.Click(Win.Left + CaptionX, GridTop - 20);
    if (!PopupShown(before)) return false;
    X.Click(Win.Left + ItemX, GridTop + 1 + Index * 22);
    return PopupsGone(before);
  }
  void CtrlClick(const Box& B) {
    X.Xdo("keydown ctrl");
    X.Click(B.CentreX(), B.CentreY());
    X.Xdo("keyup ctrl");
  }
  static bool Marked(const e2e::Screen& S, const Box& B, const unsigned char* Sel) {
    return std::memcmp(Px(S, B.Right - 5, B.Top + 4), Sel, 3) == 0;
  }
};

}  // namespace

TEST_F(GridDemoCellMarksEndToEnd, MarkedCellsStayOnTheirCellsWhenGroupsContractAndExpand) {
  // Mouse > Select cells with Ctrl (disjunct); then the levels of channels 5 and 3 are marked.
  ASSERT_TRUE(PickMenu(133, 228, 3)) << "the Mouse menu did not show or did not close";
  X.Click(Cell(2, 5).CentreX(), Cell(2, 5).CentreY());
  CtrlClick(Cell(2, 3));
  // Channel 5's level looks marked, and channel 3's in the same colour.
  e2e::Screen s;
  unsigned char sel[3];
  Eventually([&] {
    s = Shot();
    if (s.Rgb.empty()) return false;
    std::memcpy(sel, Px(s, Cell(2, 5).Right - 5, Cell(2, 5).Top + 4), 3);
    return std::memcmp(sel, Px(s, Cell(2, 7).Right - 5, Cell(2, 7).Top + 4), 3) != 0 && Marked(s, Cell(2, 3), sel);
  }, e2e::XServer::Patience);
  ASSERT_FALSE(s.Rgb.empty());
  ASSERT_NE(std::memcmp(sel, Px(s, Cell(2, 7).Right - 5, Cell(2, 7).Top + 4), 3), 0) << "channel 5's level does not look marked";
  ASSERT_TRUE(Marked(s, Cell(2, 3), sel)) << "Ctrl+click did not add channel 3's level";

  // Nodes > Group by mode: a header over each mode; the mode column goes, the levels stay in
  // column 2. Channel 5 stands in row 7 (One-shot: 9, 5, 1), channel 3 in row 11 (Switching).
  ASSERT_TRUE(PickMenu(344, 395, 0)) << "the Nodes menu did not show or did not close";
  ASSERT_TRUE(Eventually([&] {
    s = Shot();
    return !s.Rgb.empty() && Marked(s, Cell(2, 7), sel) && Marked(s, Cell(2, 11), sel);
  }, e2e::XServer::Patience)) << "the marks did not follow their rows into the groups";

  // The node glyph of the first group (Momentary, two channels and its summary below)
  // contracts it: the rows below move up by two, and the marks with them.
  const Box node = Cell(0, 1);
  X.Click(node.Left + 6, node.CentreY());
  EXPECT_TRUE(Eventually([&] {
    s = Shot();
    return !s.Rgb.empty() && Marked(s, Cell(2, 5), sel) && Marked(s, Cell(2, 9), sel);
  }, e2e::XServer::Patience)) << "the marks stayed on the screen rows when the group above contracted";
  EXPECT_FALSE(Marked(s, Cell(2, 7), sel));
  EXPECT_FALSE(Marked(s, Cell(2, 11), sel));

  // Expanded again, the marks are back on channels 5 and 3.
  X.Click(node.Left + 6, node.CentreY());
  EXPECT_TRUE(Eventually([&] {
    s = Shot();
    return !s.Rgb.empty() && Marked(s, Cell(2, 7), sel) && Marked(s, Cell(2, 11), sel) &&
           !Marked(s, Cell(2, 5), sel) && !Marked(s, Cell(2, 9), sel);
  }, e2e::XServer::Patience)) << "the marks did not come back with their rows";
  ASSERT_TRUE(Demo.Running()) << "the demo ended (status " << Demo.ExitStatus() << ")";
}
