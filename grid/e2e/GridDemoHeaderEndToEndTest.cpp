// The grid demo's header row as a user meets it: the real program on an X server of the test's
// own, the real pointer and keyboard driven by xdotool. A click on a header sorts the rows by
// its column and a second click the other way; with the Mouse menu's filter lists, a header's
// filter button opens the column's values and a pick shows only the rows holding it. What the
// cells hold is read back through the clipboard (Ctrl+C).
#include "grid/e2e/GridDemoScreen.h"

namespace grid_demo_header_e2e_test {

namespace {
using namespace grid_e2e;

class GridDemoHeaderEndToEnd : public GridDemoScreen {};

// The frequency of channel I, as the demo shows it.
std::string Frequency(int I) {
  char text[16];
  std::snprintf(text, sizeof text, "%.4f", 426.025 + 0.0125 * (I - 1));
  return text;
}

}  // namespace

TEST_F(GridDemoHeaderEndToEnd, AClickOnAHeaderSortsAndASecondClickSortsTheOtherWay) {
  // The modes run One-shot, Toggle, Switching, Momentary over channels 1 to 10: Momentary is
  // the mode of channels 4 and 8, Toggle of 2, 6 and 10.
  auto momentary = [](const std::string& F) { return F == Frequency(4) || F == Frequency(8); };
  const e2e::Box mode = Cell(3, 0);
  X.Click(mode.Left + 20, mode.CentreY());
  ASSERT_TRUE(Demo.Running()) << "the demo ended on the sort (status " << Demo.ExitStatus() << ")";
  EXPECT_EQ(CopiedAt(Cell(3, 1)), "Momentary");
  const std::string first = CopiedAt(Cell(1, 1));
  EXPECT_TRUE(momentary(first)) << first;
  EXPECT_EQ(CopiedAt(Cell(3, 10)), "Toggle");
  X.Click(mode.Left + 20, mode.CentreY());
  EXPECT_EQ(CopiedAt(Cell(3, 1)), "Toggle");
  EXPECT_EQ(CopiedAt(Cell(3, 10)), "Momentary");
  const std::string last = CopiedAt(Cell(1, 10));
  EXPECT_TRUE(momentary(last)) << last;
}

TEST_F(GridDemoHeaderEndToEnd, AHeadersFilterListShowsOnlyTheRowsOfThePickedValue) {
  // Mouse > Filter lists on the headers; the mode header's button sits in its right end.
  X.Key("alt+m");
  X.Key("f");
  const e2e::Box mode = Cell(3, 0, FilterColWidth);
  X.Click(mode.Right - 8, mode.Top + 8);
  // The list opens on "(All)"; the modes follow in order: Momentary, One-shot, Switching, Toggle.
  X.Key("Down Down Down Down Return");
  ASSERT_TRUE(Demo.Running()) << "the demo ended on the filter (status " << Demo.ExitStatus() << ")";
  EXPECT_EQ(CopiedAt(Cell(1, 1, FilterColWidth)), Frequency(2));
  EXPECT_EQ(CopiedAt(Cell(1, 2, FilterColWidth)), Frequency(6));
  EXPECT_EQ(CopiedAt(Cell(1, 3, FilterColWidth)), Frequency(10));
  EXPECT_EQ(CopiedAt(Cell(3, 3, FilterColWidth)), "Toggle");
  // "(All)" shows every row again.
  X.Click(mode.Right - 8, mode.Top + 8);
  X.Key("Return");
  EXPECT_EQ(CopiedAt(Cell(1, 4, FilterColWidth)), Frequency(4));
  EXPECT_EQ(CopiedAt(Cell(3, 10, FilterColWidth)), "Toggle");
}

}  // namespace grid_demo_header_e2e_test
