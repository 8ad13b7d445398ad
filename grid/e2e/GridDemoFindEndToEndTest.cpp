// The grid demo's search panel as an operator uses it: the real program on an X server of the
// test's own, the menu opened with its keys, the search text typed on the real keyboard, the
// next and previous buttons clicked with the real pointer; screenshots show which cell is the
// current one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "grid/e2e/GridDemoScreen.h"
#include "testing/XSession.h"

namespace grid_demo_find_e2e_test {
using namespace std::chrono_literals;
using e2e::Box;
using e2e::Eventually;

namespace {

// "Toggle" is the mode (column 3) of rows 2, 6 and 10.
using grid_e2e::ColWidth;
using grid_e2e::RowHeight;

class GridDemoFindEndToEnd : public grid_e2e::GridDemoScreen {
protected:
  // The background of a cell, at its right end past its text.
  static std::string Background(const e2e::Screen& S, const Box& B) {
    return std::string(reinterpret_cast<const char*>(Px(S, B.Right - 4, B.Top + 4)), 3);
  }
  // The one mode cell among rows 2, 6 and 10 whose background differs from the others: the
  // current cell; 0 when none or more than one stands out.
  int CurrentToggleRow() {
    e2e::Screen s = Shot();
    if (s.Rgb.empty()) return 0;
    const std::string b2 = Background(s, Cell(3, 2)), b6 = Background(s, Cell(3, 6)), b10 = Background(s, Cell(3, 10));
    if (b2 != b6 && b6 == b10) return 2;
    if (b6 != b2 && b2 == b10) return 6;
    if (b10 != b2 && b2 == b6) return 10;
    return 0;
  }
};

}  // namespace

TEST_F(GridDemoFindEndToEnd, TypingAndTheButtonsOfTheSearchPanelMoveTheCurrentCell) {
  const int panelTop = ShowSearchPanel();
  ASSERT_GT(panelTop, 0) << "the search panel did not show";

  // Into the edit with the pointer, then the search text on the keyboard: each keystroke
  // searches from the top, so the first "Toggle" becomes the current cell.
  X.Click(GridLeft + 2 + 25 + 40, panelTop + 16);
  X.Xdo("type --delay 80 toggle");
  EXPECT_TRUE(Eventually([&] { return CurrentToggleRow() == 2; })) << "typing did not find row 2";

  const int buttonY = panelTop + 5 + 11;
  X.Click(GridLeft + 2 + 140 + 45, buttonY);  // find next
  EXPECT_TRUE(Eventually([&] { return CurrentToggleRow() == 6; })) << "find next did not move to row 6";
  X.Click(GridLeft + 2 + 140 + 45, buttonY);
  EXPECT_TRUE(Eventually([&] { return CurrentToggleRow() == 10; })) << "find next did not move to row 10";
  X.Click(GridLeft + 2 + 235 + 45, buttonY);  // find previous
  EXPECT_TRUE(Eventually([&] { return CurrentToggleRow() == 6; })) << "find previous did not move to row 6";
  // Enter in the edit steps on as the next button does: the clicks on the panel's buttons left
  // the keyboard in the edit.
  X.Key("Return");
  EXPECT_TRUE(Eventually([&] { return CurrentToggleRow() == 10; })) << "Enter did not move to row 10";

  ASSERT_TRUE(Session.Program.Running()) << "the demo ended (status " << Session.Program.ExitStatus() << ")";
}

// Ctrl+F pressed in the grid, as the demo's guide promises, shows the hidden search panel with
// the caret in its edit, so that the text typed next is searched for; pressed again it stays.
TEST_F(GridDemoFindEndToEnd, CtrlFInTheGridShowsTheSearchPanel) {
  const Box first = Cell(1, 4);
  ASSERT_TRUE(X.ClickForKeys(first.Left + 10, first.Top + 8)) << "the grid did not take the keyboard";
  ASSERT_GT(ShowSearchPanel("ctrl+f"), 0) << "Ctrl+F did not show the search panel";
  X.Xdo("type --delay 80 toggle");
  EXPECT_TRUE(Eventually([&] { return CurrentToggleRow() == 2; })) << "the typed text found no row 2";
  X.Click(first.Left + 10, first.Top + 8);
  X.Key("ctrl+f");
  X.Key("alt+n");
  EXPECT_TRUE(Eventually([&] { return CurrentToggleRow() == 6; })) << "Alt+N did not move to row 6";
  ASSERT_TRUE(Session.Program.Running()) << "the demo ended (status " << Session.Program.ExitStatus() << ")";
}

TEST_F(GridDemoFindEndToEnd, CtrlFAndTheCaptionsAltLettersDriveTheSearchPanelFromTheKeyboard) {
  ASSERT_GT(ShowSearchPanel(), 0) << "the search panel did not show";
  // Back into the grid with the pointer, then Ctrl+F: the typed text goes into the panel's
  // edit (in the grid it would have opened the cell's editor) and finds the first "Toggle".
  const Box first = Cell(1, 4);
  X.Click(first.Left + 10, first.Top + 8);
  X.Key("ctrl+f");
  X.Xdo("type --delay 80 toggle");
  EXPECT_TRUE(Eventually([&] { return CurrentToggleRow() == 2; })) << "Ctrl+F and typing did not find row 2";
  // Alt+N runs "Find next", Alt+V "Find previous", from the edit and from the grid.
  X.Key("alt+n");
  EXPECT_TRUE(Eventually([&] { return CurrentToggleRow() == 6; })) << "Alt+N did not move to row 6";
  X.Key("alt+n");
  EXPECT_TRUE(Eventually([&] { return CurrentToggleRow() == 10; })) << "Alt+N did not move to row 10";
  X.Key("alt+v");
  EXPECT_TRUE(Eventually([&] { return CurrentToggleRow() == 6; })) << "Alt+V did not move to row 6";
  const Box sixth = Cell(1, 6);
  X.Click(sixth.Left + 10, sixth.Top + 8);
  X.Key("alt+n");
  EXPECT_TRUE(Eventually([&] { return CurrentToggleRow() == 10; })) << "Alt+N in the grid did not move to row 10";

  ASSERT_TRUE(Session.Program.Running()) << "the demo ended (status " << Session.Program.ExitStatus() << ")";
}

}  // namespace grid_demo_find_e2e_test
