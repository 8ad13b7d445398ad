// An editor the user does not change leaves its cell as it was, as a user meets it in the demo:
// a level cell holding a text (a mode pasted into it) is opened with its spin editor, which
// shows 0, and left by a click on another cell or by Enter; the cell still holds the text.
#include "grid/e2e/GridDemoScreen.h"

namespace grid_demo_unchanged_editor_e2e_test {

namespace {
using namespace grid_e2e;

class GridDemoUnchangedEditorEndToEnd : public GridDemoScreen {};

}  // namespace

TEST_F(GridDemoUnchangedEditorEndToEnd, ALevelSpinEditorLeftUnchangedKeepsThePastedText) {
  // Row 1's mode to the clipboard, pasted into the levels of rows 2 and 3.
  const std::string mode = CopiedAt(Cell(3, 1));
  ASSERT_FALSE(mode.empty());
  for (int row : {2, 3}) {
    const e2e::Box level = Cell(2, row);
    X.Click(level.CentreX(), level.CentreY());
    X.Key("ctrl+v");
    ASSERT_EQ(CopiedAt(level), mode);
  }
  // Row 2: F2, then a click on another cell; row 3: F2, then Enter (the mode's pick list opens
  // on the right and Escape closes it). The editors are children of the window: keys and clicks
  // reach them in their order, and the copies below come after them.
  const e2e::Box level2 = Cell(2, 2), level3 = Cell(2, 3), elsewhere = Cell(1, 6);
  X.Click(level2.CentreX(), level2.CentreY());
  X.Key("F2");
  X.Click(elsewhere.CentreX(), elsewhere.CentreY());
  X.Click(level3.CentreX(), level3.CentreY());
  X.Key("F2");
  X.Key("Return");
  X.Key("Escape");
  ASSERT_TRUE(Demo.Running()) << "the demo ended while editing (status " << Demo.ExitStatus() << ")";
  EXPECT_EQ(CopiedAt(level2), mode);
  EXPECT_EQ(CopiedAt(level3), mode);
}

}  // namespace grid_demo_unchanged_editor_e2e_test
