// Enter in a spin or date editor whose next cell edits with the same kind, as a user does it:
// the edit is stored and the next cell's editor opens in the same control, which takes the next
// keys; to the right in the left grid, downwards in the right grid. The program stays up and
// each stored value is read back through the clipboard (Ctrl+C).
#include <gtest/gtest.h>

#include <string>

#include "testing/XSession.h"

namespace grid_neighbour_editors_e2e_test {
using namespace std::chrono_literals;

namespace {

// The test window's layout (NeighbourEditors.cpp): two borderless grids of 90 x 24 cells side by
// side, 10 pixels apart.
constexpr int CellWidth = 90, CellHeight = 24, SecondGrid = 5 * CellWidth + 10;

class GridNeighbourEditorsEndToEnd : public ::testing::Test {
protected:
  e2e::ProgramSession Session;
  const e2e::XServer& X = Session.X;
  e2e::Child& Program = Session.Program;
  e2e::Box Win{};

  void SetUp() override {
    ASSERT_TRUE(Session.Start(NEIGHBOUR_EDITORS)) << "no X server could be started (is Xvfb installed?)";
    auto w = X.Window("^Neighbour editors$");
    ASSERT_TRUE(w) << "the test window did not show";
    Win = *w;
    ASSERT_TRUE(X.KeyboardWith("^Neighbour editors$")) << "the test window did not take the keyboard";
  }
  void ClickCell(int GridLeft, int C, int R) const {
    X.Click(Win.Left + GridLeft + C * CellWidth + CellWidth / 2, Win.Top + R * CellHeight + CellHeight / 2);
  }
  std::string CopiedAt(int GridLeft, int C, int R) {
    ClickCell(GridLeft, C, R);
    X.Key("Escape");
    std::string copied = X.CopyWith("ctrl+c");
    while (!copied.empty() && (copied.back() == '\n' || copied.back() == '\r')) copied.pop_back();
    return copied;
  }
  // The editors are children of the window: keys reach them in the order pressed, and the copy
  // that reads a cell back comes after them.
  void Keys(const std::string& K) const { X.Key(K); }
  // On cell (C, 1): F2, Step, Enter (which opens the next cell's editor), Step, Enter, Escape;
  // false when the program ended on the way.
  bool StepTwice(int GridLeft, int C, const std::string& Step) {
    ClickCell(GridLeft, C, 1);
    Keys("F2");
    for (int i = 0; i < 2; ++i) {
      Keys(Step);
      Keys("Return");
      if (!Program.Running()) return false;
    }
    Keys("Escape");
    return true;
  }
};

}  // namespace

TEST_F(GridNeighbourEditorsEndToEnd, EnterOpensTheSameSpinEditorInTheNextCellRightOrDown) {
  struct TWay {
    int GridLeft;
    int NextC, NextR;  // the cell after (1, 1)
  };
  for (const TWay& w : {TWay{0, 2, 1}, TWay{SecondGrid, 1, 2}}) {
    SCOPED_TRACE(w.GridLeft);
    // Level (1, 1) -61 steps up to -60 (Page Up); Enter stores it and opens the next level's
    // spin editor, where Page Up makes -81 (right) or -62 (down) one more, and Enter stores that.
    ASSERT_TRUE(StepTwice(w.GridLeft, 1, "Prior"))
        << "the program ended on Enter (status " << Program.ExitStatus() << ")";
    EXPECT_EQ(CopiedAt(w.GridLeft, 1, 1), "-60");
    EXPECT_EQ(CopiedAt(w.GridLeft, w.NextC, w.NextR), w.NextR == 1 ? "-80" : "-61");
  }
}

TEST_F(GridNeighbourEditorsEndToEnd, EnterOpensTheSameDatePickerInTheNextCellRightOrDown) {
  // Date (3, 1): Up steps the picker's first field; Enter stores it and opens the next date's
  // picker, which takes the next Up.
  struct TWay {
    int GridLeft;
    int NextC, NextR;
  };
  for (const TWay& w : {TWay{0, 4, 1}, TWay{SecondGrid, 3, 2}}) {
    SCOPED_TRACE(w.GridLeft);
    const std::string first = CopiedAt(w.GridLeft, 3, 1), next = CopiedAt(w.GridLeft, w.NextC, w.NextR);
    ASSERT_TRUE(StepTwice(w.GridLeft, 3, "Up"))
        << "the program ended on Enter (status " << Program.ExitStatus() << ")";
    const std::string stored = CopiedAt(w.GridLeft, 3, 1), storedNext = CopiedAt(w.GridLeft, w.NextC, w.NextR);
    EXPECT_FALSE(stored.empty());
    EXPECT_NE(stored, first);
    EXPECT_FALSE(storedNext.empty());
    EXPECT_NE(storedNext, next);
  }
}

}  // namespace grid_neighbour_editors_e2e_test
