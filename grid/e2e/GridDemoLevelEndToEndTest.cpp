// The level column as a user edits it: a level outside -140..0 typed into a cell and ended with
// Enter is refused with the balloon below the cell, the same way whether the Editing menu's
// level check is off or on, and the cell keeps its level.
#include <gtest/gtest.h>

#include "grid/e2e/GridDemoScreen.h"

namespace grid_demo_level_e2e_test {
using namespace std::chrono_literals;
using e2e::Box;
using e2e::Eventually;

namespace {

class GridDemoLevelEndToEnd : public grid_e2e::GridDemoScreen {
protected:
  // The sum of the colour values inside B.
  static long Ink(const e2e::Screen& S, const Box& B) {
    long sum = 0;
    for (int y = B.Top; y <= B.Bottom; ++y)
      for (int x = B.Left; x <= B.Right; ++x) {
        const unsigned char* p = Px(S, x, y);
        sum += p[0] + p[1] + p[2];
      }
    return sum;
  }
  // Editing is the menu bar's first menu; its second item switches the level check on. True
  // once the menu has shown and gone.
  bool LevelCheckOn() {
    const std::vector<std::string> before = Popups();
    X.Click(Win.Left + 25, Win.Top + 10);
    if (!PopupShown(before)) return false;
    X.Key("Down");
    X.Key("Down");
    X.Key("Return");
    return PopupsGone(before);
  }
};

}  // namespace

TEST_F(GridDemoLevelEndToEnd, ALevelOutOfRangeIsRefusedWithTheBalloonWithTheCheckOffAndOn) {
  for (bool checkOn : {false, true}) {
    SCOPED_TRACE(checkOn ? "check on" : "check off");
    if (checkOn) {
      ASSERT_TRUE(LevelCheckOn()) << "the Editing menu did not show, or did not close";
    }
    const int row = checkOn ? 4 : 3;
    const std::string before = checkOn ? "-104" : "-113";
    const Box cell = Cell(2, row);
    ASSERT_EQ(CopiedAt(cell), before);
    // Below the cell, where the balloon comes.
    const Box below{cell.Left, cell.Bottom + 8, cell.Left + 220, cell.Bottom + 40};
    const long ground = Ink(Shot(), below);
    X.Click(cell.CentreX(), cell.CentreY());
    X.Key("5");
    X.Key("Return");
    EXPECT_TRUE(Eventually([&] {
      e2e::Screen s = Shot();
      return !s.Rgb.empty() && std::abs(Ink(s, below) - ground) > 20000;
    })) << "no balloon below the cell";
    X.Key("Escape");
    EXPECT_EQ(CopiedAt(cell), before);
  }
  EXPECT_TRUE(Demo.Running());
}

// F2 on a level, Ctrl+A and "-5.5": the spin editor cannot take the ".", keeps "-5" with the
// balloon below the cell and joins no digit after it; Enter stores -5, never -55. With the level
// check on, a mode copied onto a level cell (no editor open) is refused as typing it is.
TEST_F(GridDemoLevelEndToEnd, ADecimalLevelIsRefusedAtTheDotAndAPastedWordWithTheCheck) {
  const Box cell = Cell(2, 2);
  ASSERT_EQ(CopiedAt(cell), "-122");
  const Box below{cell.Left, cell.Bottom + 8, cell.Left + 220, cell.Bottom + 40};
  const long ground = Ink(Shot(), below);
  // The level is the current cell (the copy clicked it): F2 opens its editor, a child of the
  // same window, so the keys that follow wait until it shows in the cell.
  const long shut = Ink(Shot(), cell);
  X.Key("F2");
  ASSERT_TRUE(Eventually([&] {
    e2e::Screen s = Shot();
    return !s.Rgb.empty() && std::abs(Ink(s, cell) - shut) > 3000;
  })) << "no editor in the cell after F2";
  X.Key("ctrl+a");
  X.Key("minus 5 period 5");
  EXPECT_TRUE(Eventually([&] {
    e2e::Screen s = Shot();
    return !s.Rgb.empty() && std::abs(Ink(s, below) - ground) > 20000;
  })) << "no balloon below the cell at the dot";
  X.Key("Return");
  EXPECT_EQ(CopiedAt(cell), "-5");

  // Editing > Refuse non-numeric levels, then Ctrl+V of a mode onto another level.
  ASSERT_TRUE(LevelCheckOn()) << "the Editing menu did not show, or did not close";
  ASSERT_EQ(CopiedAt(Cell(3, 1)), "One-shot");
  const Box other = Cell(2, 3);
  X.Click(other.CentreX(), other.CentreY());
  X.Key("ctrl+v");
  EXPECT_EQ(CopiedAt(other), "-113");
  EXPECT_TRUE(Demo.Running());
}

// An emptied level editor ended with Enter stores no level (the spin editor would have made it
// 0): the editor stays and Escape leaves the level as it was. With the level check on, "-200"
// that another program put on the clipboard, pasted onto a level cell with Ctrl+V, is refused
// as typing it is.
TEST_F(GridDemoLevelEndToEnd, AnEmptiedEditorAndAPastedOutOfRangeLevelLeaveTheLevel) {
  const Box other = Cell(2, 4);
  ASSERT_EQ(CopiedAt(other), "-104");
  const long shut = Ink(Shot(), other);
  X.Key("F2");
  ASSERT_TRUE(Eventually([&] {
    e2e::Screen s = Shot();
    return !s.Rgb.empty() && std::abs(Ink(s, other) - shut) > 3000;
  })) << "no editor in the cell after F2";
  X.Key("ctrl+a BackSpace Return");
  X.Key("Escape");
  EXPECT_TRUE(Eventually([&] {
    e2e::Screen s = Shot();
    return !s.Rgb.empty() && std::abs(Ink(s, other) - shut) <= 3000;
  })) << "the editor did not close on Escape, or the cell did not show its level again";
  EXPECT_EQ(CopiedAt(other), "-104");

  LevelCheckOn();
  const Box cell = Cell(2, 3);
  ASSERT_EQ(CopiedAt(cell), "-113");  // the level is the current cell, its editor shut
  ASSERT_TRUE(X.OfferClipboard("-200"));
  X.Key("ctrl+v");
  ASSERT_TRUE(Handled()) << "the demo did not handle Ctrl+V";
  EXPECT_EQ(CopiedAt(cell), "-113");
  EXPECT_TRUE(Demo.Running());
}

}  // namespace grid_demo_level_e2e_test
