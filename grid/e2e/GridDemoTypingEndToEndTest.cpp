// Typing into the demo's special editors as a user does: a typed character opens the editor of
// the cell and is its first character, Enter stores the value and moves on. The level column
// edits with a spin editor, the mode column with a pick list; the stored values are read back
// through the clipboard (Ctrl+C). Enter after a text edit moves on as well.
#include "grid/e2e/GridDemoScreen.h"

namespace grid_demo_typing_e2e_test {

namespace {
using namespace grid_e2e;

class GridDemoTypingEndToEnd : public GridDemoScreen {};

}  // namespace

TEST_F(GridDemoTypingEndToEnd, TypedCharactersGoIntoTheSpinAndThePickList) {
  // "-" opens row 1's level spin editor holding "-", "7" follows; Enter stores -7 and moves on
  // to the mode, whose pick list opens at once: "T" picks "Toggle" and Enter stores it.
  const e2e::Box level = Cell(2, 1), mode = Cell(3, 1);
  // The keys follow once the click has made the level current (the cell drawn so): a key
  // the program takes before the click goes to the cell current before.
  const e2e::Screen unclicked = Shot();
  ASSERT_FALSE(unclicked.Rgb.empty());
  ASSERT_EQ(X.Press(level.CentreX(), level.CentreY()), "");
  ASSERT_EQ(X.Release(ChangeIn("the level current after the click", unclicked, level)), "");
  // The editors are children of the window: they take the keys in their order, and the copies
  // below come after them. The pick list opens at once on the mode; its keys wait for it.
  // A click takes the keyboard for the window, which a loaded machine may show later than the
  // cell drawn current: the keys wait for it, else they would go nowhere.
  const e2e::Screen typed = Shot();
  ASSERT_FALSE(typed.Rgb.empty());
  ASSERT_TRUE(KeyToDemo("minus 7 Return")) << "the demo's window did not take the keyboard";
  const e2e::Awaited modeOpen = ChangeIn("the mode's pick list open", typed, mode);
  ASSERT_TRUE(e2e::Eventually(modeOpen.Came)) << modeOpen.What;
  X.Key("shift+t Return");
  X.Key("Escape");
  ASSERT_TRUE(Demo.Running()) << "the demo ended while editing (status " << Demo.ExitStatus() << ")";
  EXPECT_EQ(CopiedAt(level), "-7");
  EXPECT_EQ(CopiedAt(mode), "Toggle");
}

TEST_F(GridDemoTypingEndToEnd, EnterAfterATextEditMovesOnToTheNextCell) {
  // A typed digit opens row 5's frequency in the text editor; Enter stores the text and moves
  // on to the level, whose spin editor opens there and takes the next keys.
  const e2e::Box frequency = Cell(1, 5), level = Cell(2, 5);
  const e2e::Screen unclicked = Shot();
  ASSERT_FALSE(unclicked.Rgb.empty());
  ASSERT_EQ(X.Press(frequency.CentreX(), frequency.CentreY()), "");
  ASSERT_EQ(X.Release(ChangeIn("the frequency current after the click", unclicked, frequency)), "");
  // The editors are children of the window: they take the keys in their order, and the copies
  // below come after them. The first keys wait for the window to hold the keyboard.
  ASSERT_TRUE(KeyToDemo("4 2 6 period 5 Return")) << "the demo's window did not take the keyboard";
  X.Key("minus 5 0 Return");
  X.Key("Escape");
  ASSERT_TRUE(Demo.Running()) << "the demo ended while editing (status " << Demo.ExitStatus() << ")";
  EXPECT_EQ(CopiedAt(frequency), "426.5");
  EXPECT_EQ(CopiedAt(level), "-50");
}

// Ctrl+A in the editable table selects it and leaves no editor open on its last cell: the
// Ctrl+C after it copies the table, the first channel's row and the last one's.
TEST_F(GridDemoTypingEndToEnd, SelectAllThenCopyCopiesTheTable) {
  const e2e::Box cell = Cell(1, 3);
  ASSERT_TRUE(X.ClickForKeys(cell.CentreX(), cell.CentreY()));
  const std::string copied = X.CopyWith("ctrl+a ctrl+c");
  Shot();  // the table after Ctrl+A
  EXPECT_NE(copied.find("426.0250\t"), std::string::npos) << "the copy holds: " << copied;
  EXPECT_NE(copied.find("426.1375\t"), std::string::npos) << "the copy holds: " << copied;
  ASSERT_TRUE(Demo.Running()) << "the demo ended (status " << Demo.ExitStatus() << ")";
}

}  // namespace grid_demo_typing_e2e_test
