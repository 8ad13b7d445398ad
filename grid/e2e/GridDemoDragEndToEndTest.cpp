// Dragging cells out of the grid demo as a user does: the real program on an X server of the
// test's own, the real pointer driven by xdotool. Once the Drag menu lets cells drag out, a
// selected block pressed and dragged into the second grid window lands there and leaves the
// demo's grid; what the cells hold is read back through the clipboard (Ctrl+C).
#include "grid/e2e/GridDemoScreen.h"

namespace {

using namespace grid_e2e;

class GridDemoDragEndToEnd : public GridDemoScreen {
protected:
  void MoveTo(int X_, int Y_) const {
    X.Xdo("mousemove --sync " + std::to_string(X_) + " " + std::to_string(Y_));
    std::this_thread::sleep_for(100ms);
  }
};

}  // namespace

TEST_F(GridDemoDragEndToEnd, SelectedCellsDragOutIntoTheSecondGridWindow) {
  // Drag > Drag cells out, then Drag > Second grid window, put below the demo's window.
  X.Key("alt+d");
  X.Key("c");
  X.Key("alt+d");
  X.Key("s");
  ASSERT_TRUE(X.Window("^Second grid$")) << "the second grid window did not show";
  X.Xdo("search --onlyvisible --name '^Second grid$' windowmove 100 600");
  std::optional<e2e::Box> second;
  ASSERT_TRUE(e2e::Eventually([&] { return (second = X.WindowNow("^Second grid$")) && second->Top >= 590; }, 5s))
      << "the second grid window did not move";
  // Its cell (2, 3): columns of 64 pixels, rows of 22, inside a 2-pixel edge.
  const int toX = second->Left + 2 + 2 * 64 + 32, toY = second->Top + 2 + 3 * 22 + 11;

  // The frequencies of channels 5 and 6 selected by a drag over them.
  const e2e::Box from = Cell(1, 5), to = Cell(1, 6);
  MoveTo(from.CentreX(), from.CentreY());
  X.Xdo("mousedown 1");
  MoveTo(from.CentreX(), from.CentreY() + 8);
  MoveTo(to.CentreX(), to.CentreY());
  X.Xdo("mouseup 1");
  std::this_thread::sleep_for(300ms);
  // Pressed again, the block drags out.
  MoveTo(from.CentreX(), from.CentreY());
  X.Xdo("mousedown 1");
  std::this_thread::sleep_for(100ms);
  for (int i = 1; i <= 8; ++i)
    MoveTo(from.CentreX() + (toX - from.CentreX()) * i / 8, from.CentreY() + (toY - from.CentreY()) * i / 8);
  MoveTo(toX + 1, toY);
  X.Xdo("mouseup 1");
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(Demo.Running()) << "the demo ended on the drag (status " << Demo.ExitStatus() << ")";

  // The demo's cells moved out: nothing to copy there (the clipboard is still empty).
  EXPECT_EQ(CopiedAt(from), "");
  EXPECT_EQ(CopiedAt(e2e::Box{toX - 10, toY - 5, toX + 10, toY + 5}), "426.0750");
  EXPECT_EQ(CopiedAt(e2e::Box{toX - 10, toY + 17, toX + 10, toY + 27}), "426.0875");
}
