// Escape in the grid demo's editors as a user meets it: the real program on an X server of the
// test's own, the real pointer and keyboard driven by xdotool. A mode copied into a level cell
// is a text the level's spin editor cannot hold; F2 opens the editor on it and Escape leaves
// the cell as it was. What the cells hold is read back through the clipboard (Ctrl+C).
#include "grid/e2e/GridDemoScreen.h"

namespace grid_demo_escape_e2e_test {

namespace {
using namespace grid_e2e;

class GridDemoEscapeEndToEnd : public GridDemoScreen {};

}  // namespace

TEST_F(GridDemoEscapeEndToEnd, EscapeOnAPastedTextInALevelCellKeepsIt) {
  EXPECT_EQ(CopiedAt(Cell(3, 1)), "One-shot");
  const e2e::Box level = Cell(2, 1);
  X.Click(level.CentreX(), level.CentreY());
  X.Key("Escape");
  X.Key("ctrl+v");
  // The level's editor opens on the pasted mode and closes by Escape (a child of the window: it
  // takes the keys in their order, and the copy below comes after them).
  X.Key("F2");
  X.Key("Escape");
  ASSERT_TRUE(Demo.Running()) << "the demo ended while editing (status " << Demo.ExitStatus() << ")";
  EXPECT_EQ(CopiedAt(level), "One-shot");
  // A level the editor holds stays as well.
  EXPECT_EQ(CopiedAt(Cell(2, 2)), "-122");
}

}  // namespace grid_demo_escape_e2e_test
