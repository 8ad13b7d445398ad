// The grid demo's cells marked with Ctrl+click as a user meets them: the real program on an X
// server of the test's own, menus and cells clicked with the real pointer: the marks stay on
// their cells when the rows are grouped, and when a group above them is contracted and
// expanded again. Rows marked with Ctrl+click stay with their channels when a filter goes, and
// a cut of a marked row leaves the note's other rows cells of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "grid/e2e/GridDemoScreen.h"
#include "testing/XSession.h"

namespace grid_demo_cell_marks_e2e_test {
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
  });
  ASSERT_FALSE(s.Rgb.empty());
  ASSERT_NE(std::memcmp(sel, Px(s, Cell(2, 7).Right - 5, Cell(2, 7).Top + 4), 3), 0) << "channel 5's level does not look marked";
  ASSERT_TRUE(Marked(s, Cell(2, 3), sel)) << "Ctrl+click did not add channel 3's level";

  // Nodes > Group by mode: a header over each mode; the mode column goes, the levels stay in
  // column 2. Channel 5 stands in row 7 (One-shot: 9, 5, 1), channel 3 in row 11 (Switching).
  ASSERT_TRUE(PickMenu(344, 395, 0)) << "the Nodes menu did not show or did not close";
  ASSERT_TRUE(Eventually([&] {
    s = Shot();
    return !s.Rgb.empty() && Marked(s, Cell(2, 7), sel) && Marked(s, Cell(2, 11), sel);
  })) << "the marks did not follow their rows into the groups";

  // The node glyph of the first group (Momentary, two channels and its summary below)
  // contracts it: the rows below move up by two, and the marks with them.
  const Box node = Cell(0, 1);
  X.Click(node.Left + 6, node.CentreY());
  EXPECT_TRUE(Eventually([&] {
    s = Shot();
    return !s.Rgb.empty() && Marked(s, Cell(2, 5), sel) && Marked(s, Cell(2, 9), sel);
  })) << "the marks stayed on the screen rows when the group above contracted";
  EXPECT_FALSE(Marked(s, Cell(2, 7), sel));
  EXPECT_FALSE(Marked(s, Cell(2, 11), sel));

  // Expanded again, the marks are back on channels 5 and 3.
  X.Click(node.Left + 6, node.CentreY());
  EXPECT_TRUE(Eventually([&] {
    s = Shot();
    return !s.Rgb.empty() && Marked(s, Cell(2, 7), sel) && Marked(s, Cell(2, 11), sel) &&
           !Marked(s, Cell(2, 5), sel) && !Marked(s, Cell(2, 9), sel);
  })) << "the marks did not come back with their rows";
  ASSERT_TRUE(Demo.Running()) << "the demo ended (status " << Demo.ExitStatus() << ")";
}

namespace {

// The channel (1 to 10) of a row copied from the table, by its frequency (its first field).
int ChannelOf(const std::string& Line) {
  const std::string first = Line.substr(0, Line.find('\t'));
  for (int i = 1; i <= 10; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "%.4f", 426.025 + 0.0125 * (i - 1));
    if (first == text) return i;
  }
  return 0;
}

// The channels of the rows a copy holds, in their order.
std::vector<int> ChannelsOf(const std::string& Copied) {
  std::vector<int> channels;
  std::istringstream lines(Copied);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line != "\r") channels.push_back(ChannelOf(line));
  return channels;
}

}  // namespace

// Mouse > Select rows with Ctrl (disjunct): channel 1 marked with Ctrl+click and cut with
// Ctrl+X takes the first row of the note (merged over channels 1 to 3) with it; the note's other
// rows are cells of their own then, and what is typed into channel 2's note stays there.
TEST_F(GridDemoCellMarksEndToEnd, ACutMarkedRowSplitsTheNoteAndTypingStaysInTheRowTyped) {
  ASSERT_TRUE(PickMenu(133, 228, 2)) << "the Mouse menu did not show or did not close";
  CtrlClick(Cell(1, 1));
  ASSERT_TRUE(KeyToDemo("ctrl+x"));
  ASSERT_TRUE(Handled()) << "the demo did not handle Ctrl+X";
  // Back to selecting cells: channel 2's note, F2, a text over the editor's and Enter.
  ASSERT_TRUE(PickMenu(133, 228, 0)) << "the Mouse menu did not show or did not close";
  const Box note2 = Cell(4, 2);
  ASSERT_TRUE(X.ClickForKeys(note2.CentreX(), note2.CentreY()));
  const e2e::Screen shut = Shot();
  ASSERT_FALSE(shut.Rgb.empty());
  X.Key("F2");
  ASSERT_EQ(X.Await(ChangeIn("channel 2's note editor shown after F2", shut, note2)), "");
  X.Key("ctrl+a");
  X.Xdo("type --delay 30 typed");
  X.Key("Return");
  ASSERT_TRUE(Handled()) << "the demo did not handle the note's Return";
  Shot();  // shot of the table after the typing (see the test folder when it fails)
  EXPECT_EQ(CopiedAt(Cell(4, 1)), "") << "channel 1's note, cut, holds the text typed into channel 2's";
  EXPECT_EQ(CopiedAt(Cell(4, 2)), "typed");
  EXPECT_EQ(CopiedAt(Cell(1, 2)), "426.0375") << "channel 2's row lost its frequency";
  ASSERT_TRUE(Demo.Running()) << "the demo ended (status " << Demo.ExitStatus() << ")";
}

// Nodes > Group by mode and Contract all; Mouse > Select rows with Ctrl (disjunct): the header
// of the One-shot group (channels 9, 5 and 1) marked with Ctrl+click and cut with Ctrl+X. The
// group's node goes with its header's cells and its rows show again: after Expand all and
// Ungroup every channel is still in the table.
TEST_F(GridDemoCellMarksEndToEnd, ACutContractedGroupHeaderLeavesItsChannelsInTheTable) {
  ASSERT_TRUE(PickMenu(344, 395, 0)) << "the Nodes menu did not show or did not close";
  ASSERT_TRUE(PickMenu(344, 395, 3)) << "the Nodes menu did not show or did not close";
  // Contracted, the groups' headers (and summaries) stand one under the other from row 1.
  int header = 0;
  for (int r = 1; r <= 8 && header == 0; ++r)
    if (CopiedAt(Cell(1, r)).find("One-shot") != std::string::npos) header = r;
  Shot();  // the contracted groups
  ASSERT_NE(header, 0) << "no row shows the One-shot group's header";
  ASSERT_TRUE(PickMenu(133, 228, 2)) << "the Mouse menu did not show or did not close";
  CtrlClick(Cell(1, header));
  ASSERT_TRUE(KeyToDemo("ctrl+x"));
  ASSERT_TRUE(Handled()) << "the demo did not handle Ctrl+X";
  ASSERT_TRUE(PickMenu(344, 395, 2)) << "the Nodes menu did not show or did not close";
  ASSERT_TRUE(PickMenu(344, 395, 1)) << "the Nodes menu did not show or did not close";
  ASSERT_TRUE(PickMenu(133, 228, 0)) << "the Mouse menu did not show or did not close";
  std::vector<int> channels = ChannelsOf(X.CopyWith("ctrl+Home ctrl+shift+End ctrl+c ctrl+Home"));
  Shot();  // the table after the ungrouping
  std::sort(channels.begin(), channels.end());
  channels.erase(std::remove(channels.begin(), channels.end(), 0), channels.end());
  EXPECT_EQ(channels, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  ASSERT_TRUE(Demo.Running()) << "the demo ended (status " << Demo.ExitStatus() << ")";
}

// Mouse > Filter lists on the headers and Select rows with Ctrl (disjunct): rows marked under a
// mode's filter are the same channels once "(All)" shows every row again.
TEST_F(GridDemoCellMarksEndToEnd, RowsMarkedUnderAFilterStayMarkedWhenTheFilterGoes) {
  using grid_e2e::FilterColWidth;
  // Mouse > Filter lists on the headers: the mode header shows its filter button.
  const Box mode = Cell(3, 0, FilterColWidth);
  ASSERT_TRUE(MenuCommand("alt+m", "f")) << "the Mouse menu did not show, or did not close";
  ASSERT_TRUE(Eventually([&] {
    e2e::Screen s = Shot();
    return !s.Rgb.empty() && Differs(s, Box{mode.Right - 12, mode.Top + 3, mode.Right - 3, mode.Bottom - 3});
  })) << "the headers show no filter buttons";
  // The mode's filter list opened by its button, entry Entry picked. The list is a child of the
  // demo's window: the keys reach it in their order, and the copy after them waits for its text.
  auto pickMode = [&](int Entry) {
    X.Xdo("mousemove --sync " + std::to_string(mode.Right - 24) + " " + std::to_string(mode.Top + 8));
    X.Click(mode.Right - 8, mode.Top + 8);
    std::string keys;
    for (int i = 0; i < Entry; ++i) keys += "Down ";
    X.Key(keys + "Return");
  };
  // A mode of the list that three channels hold: the channels it shows, read back as a copy of
  // every cell.
  std::vector<int> shown;
  for (int entry = 1; entry <= 4 && shown.size() < 3; ++entry) {
    pickMode(entry);
    shown = ChannelsOf(X.CopyWith("ctrl+Home ctrl+shift+End ctrl+c ctrl+Home"));
  }
  ASSERT_GE(shown.size(), 3u) << "no mode's filter shows three channels";
  ASSERT_NE(shown[1], 2) << "the filter shows the first channels: nothing to tell apart";
  // Its second and third rows marked with Ctrl+click.
  ASSERT_TRUE(PickMenu(133, 228, 2)) << "the Mouse menu did not show or did not close";
  CtrlClick(Cell(1, 2, FilterColWidth));
  CtrlClick(Cell(1, 3, FilterColWidth));
  // "(All)": the marked rows are those channels, wherever they stand now.
  pickMode(0);
  const std::vector<int> marked = ChannelsOf(X.CopyWith("ctrl+c"));
  Shot();  // the table with its marked rows
  EXPECT_EQ(marked, (std::vector<int>{shown[1], shown[2]}));
  ASSERT_TRUE(Demo.Running()) << "the demo ended (status " << Demo.ExitStatus() << ")";
}

}  // namespace grid_demo_cell_marks_e2e_test
