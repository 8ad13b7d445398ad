// Dragging cells out of the grid demo as a user does: the real program on an X server of the
// test's own, the real pointer driven by xdotool. Once the Drag menu lets cells drag out, a
// selected block pressed and dragged into the second grid window lands there and leaves the
// demo's grid; what the cells hold is read back through the clipboard (Ctrl+C).
#include <fstream>
#include <optional>

#include "grid/e2e/GridDemoScreen.h"

namespace grid_demo_drag_e2e_test {

namespace {
using namespace grid_e2e;

class GridDemoDragEndToEnd : public GridDemoScreen {
protected:
  // What a move of a drag out waits for: the drag's image, a window of the demo's beside the
  // pointer, has followed it to (X_, Y_).
  e2e::Awaited ImageAt(int X_, int Y_) const {
    return {"the dragged cells' image at (" + std::to_string(X_) + ", " + std::to_string(Y_) + ")", [this, X_, Y_] {
              for (const std::string& id : X.TitledAs(DemoId))
                if (const std::optional<e2e::Box> at = X.Geometry(id))
                  if (at->Left >= X_ && at->Left <= X_ + 16 && at->Top >= Y_ && at->Top <= Y_ + 16) return true;
              return false;
            }};
  }
  // Drag > Drag cells out, then Drag > Second grid window, put below the demo's window: its
  // cell (C, R) on the screen (columns of 64 pixels, rows of 22, inside a 2-pixel edge).
  std::optional<e2e::Box> SecondGrid() {
    if (!MenuCommand("alt+d", "c") || !MenuCommand("alt+d", "s") || !X.Window("^Second grid$")) return std::nullopt;
    X.Xdo("search --onlyvisible --name '^Second grid$' windowmove 100 600");
    std::optional<e2e::Box> second;
    if (!e2e::Eventually([&] { return (second = X.WindowNow("^Second grid$")) && second->Top >= 590; }))
      return std::nullopt;
    return second;
  }
  static e2e::Box SecondCell(const e2e::Box& Second, int C, int R) {
    const int x = Second.Left + 2 + C * 64, y = Second.Top + 2 + R * 22;
    return e2e::Box{x, y, x + 63, y + 21};
  }
  // A menu's item by its place: the menu opened by a click on its caption (X: its place right
  // of the window's left edge), with no item chosen, then walked down to item Item (from 1).
  void MenuItemAt(int CaptionX, int Item) {
    const std::vector<std::string> before = Popups();
    ASSERT_TRUE(X.ClickForKeys(Win.Left + CaptionX, Win.Top + 8)) << "the demo's window did not take the keyboard";
    ASSERT_TRUE(PopupShown(before)) << "the menu at " << CaptionX << " did not show";
    for (int i = 0; i < Item; ++i) X.Key("Down");
    X.Key("Return");
    ASSERT_TRUE(PopupsGone(before)) << "the menu at " << CaptionX << " did not close after item " << Item;
  }
  // Mouse > Select rows, Drag > Drag cells out, Insert dropped rows and Remove moved rows.
  void RowMovesOn() {
    ASSERT_NO_FATAL_FAILURE(MenuItemAt(135, 2));
    ASSERT_NO_FATAL_FAILURE(MenuItemAt(183, 1));
    ASSERT_NO_FATAL_FAILURE(MenuItemAt(183, 4));
    ASSERT_NO_FATAL_FAILURE(MenuItemAt(183, 7));
  }
  // Row From clicked (drawn selected), then pressed again and dragged onto the top of row To:
  // past the first move, each waits until the drag's image follows. What never came, or empty.
  std::string DragRow(int From, int To) {
    const e2e::Box from = Cell(2, From), to = Cell(2, To);
    const e2e::Screen unselected = Shot();
    if (unselected.Rgb.empty()) return "a screenshot";
    X.Click(from.CentreX(), from.CentreY());
    if (std::string missed = X.Await(ChangeIn("the row pressed drawn selected", unselected, from)); !missed.empty()) return missed;
    std::vector<e2e::DragStep> path{{from.CentreX(), from.CentreY()}};
    for (int i = 1; i <= 6; ++i) {
      const int y = from.CentreY() + (to.Top + 4 - from.CentreY()) * i / 6;
      path.push_back({from.CentreX(), y, i == 1 ? e2e::Awaited{} : ImageAt(from.CentreX(), y)});
    }
    const e2e::Awaited dropped = ImageAt(from.CentreX(), to.Top + 4);
    return X.Drag(path, {"the drag's image gone after the drop", [&] { return !dropped.Came(); }});
  }
  // The selection pressed at From dragged out to (ToX, ToY): each move waits until the drag's
  // image follows; what never came, or empty.
  std::string DragOut(const e2e::Box& From, int ToX, int ToY) {
    std::vector<e2e::DragStep> out{{From.CentreX(), From.CentreY()}};
    for (int i = 1; i <= 8; ++i) {
      const int x = From.CentreX() + (ToX - From.CentreX()) * i / 8, y = From.CentreY() + (ToY - From.CentreY()) * i / 8;
      out.push_back({x, y, ImageAt(x, y)});
    }
    out.push_back({ToX + 1, ToY, ImageAt(ToX + 1, ToY)});
    const e2e::Awaited dropped = ImageAt(ToX + 1, ToY);
    return X.Drag(out, {"the drag's image gone after the drop", [&] { return !dropped.Came(); }});
  }
};

}  // namespace

TEST_F(GridDemoDragEndToEnd, SelectedCellsDragOutIntoTheSecondGridWindow) {
  const std::optional<e2e::Box> second = SecondGrid();
  ASSERT_TRUE(second) << "the second grid window did not show below the demo's";
  const int toX = SecondCell(*second, 2, 3).CentreX(), toY = SecondCell(*second, 2, 3).CentreY();

  // The frequencies of channels 5 and 6 selected by a drag over them.
  const e2e::Box from = Cell(1, 5), to = Cell(1, 6);
  const e2e::Screen start = Shot();
  ASSERT_FALSE(start.Rgb.empty());
  ASSERT_EQ(X.Drag({{from.CentreX(), from.CentreY(), ChangeIn("the pressed cell (1, 5) drawn anew", start, from)},
                    {from.CentreX(), from.CentreY() + 8},
                    {to.CentreX(), to.CentreY(), ChangeIn("the cell (1, 6) dragged to drawn selected", start, to)}}),
            "");
  // Pressed again, the block drags out.
  ASSERT_EQ(DragOut(from, toX, toY), "");
  ASSERT_TRUE(Demo.Running()) << "the demo ended on the drag (status " << Demo.ExitStatus() << ")";

  // The demo's cells moved out: nothing to copy there (the clipboard is still empty).
  EXPECT_EQ(CopiedAt(from), "");
  EXPECT_EQ(CopiedAt(e2e::Box{toX - 10, toY - 5, toX + 10, toY + 5}), "426.0750");
  EXPECT_EQ(CopiedAt(e2e::Box{toX - 10, toY + 17, toX + 10, toY + 27}), "426.0875");
}

// Mouse > Select rows, Drag > Drag cells out, Insert dropped rows and Remove moved rows:
// channel 8's row pressed and dragged onto channel 5's arrives there whole (its channel
// number, its "On" box and its other cells, as a CSV save shows them), the channels between
// move down one and none is lost.
TEST_F(GridDemoDragEndToEnd, ARowDraggedWithinTheGridArrivesWhole) {
  const std::string before = Folder.File("before.csv"), after = Folder.File("after.csv");
  auto save = [&](const std::string& File) {
    for (int attempt = 0; attempt < 2 && !std::ifstream(File).good(); ++attempt) {
      if (attempt > 0) X.Key("Escape");
      ASSERT_TRUE(X.ClickForKeys(Win.Left + 242, Win.Top + 8));  // the Exchange menu's caption
      X.Key("s");
      ASSERT_TRUE(X.KeyboardWith("Save the grid as")) << "no save dialog";
      X.Xdo("type --delay 20 '" + File + "'");
      X.Key("Return");
      e2e::Eventually([&] { return std::ifstream(File).good(); });
    }
    ASSERT_TRUE(std::ifstream(File).good()) << "not written: " << File;
    ASSERT_TRUE(X.Gone("Save the grid as")) << "the save dialog stayed after writing " << File;
  };
  save(before);
  ASSERT_NO_FATAL_FAILURE(RowMovesOn());
  ASSERT_EQ(DragRow(8, 5), "");
  ASSERT_TRUE(Demo.Running()) << "the demo ended on the drag (status " << Demo.ExitStatus() << ")";
  save(after);
  const std::string got = e2e::Shell(
      "/usr/bin/python3 -c \"import csv\nb, a = [list(csv.reader(open(f, encoding='utf-8-sig', newline=''))) for f in ('" + before +
      "', '" + after + "')]\nprint([r[0] for r in a[1:]], a[5] == b[8], len(a) == len(b))\" 2>&1");
  EXPECT_EQ(got, "['1', '2', '3', '4', '8', '5', '6', '7', '9', '10'] True True\n") << got;
}

// The same, channel 5's row dragged down onto channel 9's: it lands above channel 9 (at row
// 8, once its old row has gone) and the selection stands on it there, as Ctrl+C shows.
TEST_F(GridDemoDragEndToEnd, ARowDraggedDownIsSelectedWhereItLands) {
  ASSERT_NO_FATAL_FAILURE(RowMovesOn());
  ASSERT_EQ(DragRow(5, 9), "");
  ASSERT_TRUE(Demo.Running()) << "the demo ended on the drag (status " << Demo.ExitStatus() << ")";
  const std::string copied = X.CopyWith("ctrl+c");
  EXPECT_EQ(copied.substr(0, copied.find('\t')), "426.0750") << copied;
  const std::string row8 = CopiedAt(Cell(1, 8));
  EXPECT_EQ(row8.substr(0, row8.find('\t')), "426.0750") << row8;
}

// The note merged over channels 1 to 3, clicked (the selection holds it whole) and dragged
// into the second grid window, lands there as its copy pastes: its text once, where it is
// dropped, and the rows under it empty as the note's covered cells.
TEST_F(GridDemoDragEndToEnd, TheNoteDraggedOutLandsOnceAsItsCopyWould) {
  const std::optional<e2e::Box> second = SecondGrid();
  ASSERT_TRUE(second) << "the second grid window did not show below the demo's";
  const e2e::Box note = Cell(4, 1);
  const e2e::Screen start = Shot();
  ASSERT_FALSE(start.Rgb.empty());
  X.Click(note.Left + 20, note.CentreY());
  ASSERT_EQ(X.Await(ChangeIn("the note drawn selected", start, note)), "");
  const e2e::Box at = SecondCell(*second, 2, 3);
  ASSERT_EQ(DragOut(e2e::Box{note.Left + 10, note.Top, note.Left + 30, note.Bottom}, at.CentreX(), at.CentreY()), "");
  ASSERT_TRUE(Demo.Running()) << "the demo ended on the drag (status " << Demo.ExitStatus() << ")";
  EXPECT_EQ(CopiedAt(at), "Channels 1 to 3: receiver test set");
  EXPECT_EQ(CopiedAt(SecondCell(*second, 2, 4)), "");
  EXPECT_EQ(CopiedAt(SecondCell(*second, 2, 5)), "");
}

}  // namespace grid_demo_drag_e2e_test
