// The grid demo's floating footer as a user meets it when pasting: the real program on an X
// server of the test's own, text from another program put on the clipboard by xclip, the real
// keyboard and pointer driven by xdotool.
#include <sstream>

#include "grid/e2e/GridDemoScreen.h"

namespace grid_demo_footer_e2e_test {

namespace {
using namespace grid_e2e;

class GridDemoFooterEndToEnd : public GridDemoScreen {
protected:
  // Nodes > Floating footer with totals. The strip shows at the grid's bottom
  // edge, below the rows: the screen row of its lowest pixel that changed in the frequency
  // column, or 0 when it did not show.
  int ShowFooter() {
    const int x = Cell(1, 11).Left + 4, top = Cell(1, 11).Top, bottom = GridTop + 368;
    e2e::Screen before = Shot();
    if (before.Rgb.empty()) return 0;
    int changed = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
      // The Exchange menu's caption, then, once it shows, two menus to the right.
      MenuKeys("Escape");
      const std::vector<std::string> menus = Popups();
      X.Click(Win.Left + 242, Win.Top + 8);
      if (!PopupShown(menus)) continue;
      for (const char* key : {"Right", "Right", "Down", "Down", "Down", "Down", "Down", "Return"}) X.Key(key);
      if (!PopupsGone(menus)) return 0;
      e2e::Eventually([&] {
        e2e::Screen s = Shot();
        if (s.Rgb.empty()) return false;
        for (int y = bottom; y > top; --y)
          if (std::memcmp(Px(s, x, y), Px(before, x, y), 3) != 0) {
            changed = y;
            return true;
          }
        return false;
      });
      break;
    }
    return changed;
  }
  std::string Strip(const e2e::Screen& S, const e2e::Box& B) {
    std::string rgb;
    for (int y = B.Top; y <= B.Bottom; ++y)
      for (int x = B.Left; x <= B.Right; ++x) rgb.append(reinterpret_cast<const char*>(Px(S, x, y)), 3);
    return rgb;
  }
  // The frequency and level of rows 1 to Rows, as Ctrl+C copies them after a click on the
  // first and a Shift+click on the last.
  std::vector<std::string> Rows(int Count) {
    X.OfferClipboard("stale");
    const e2e::Box first = Cell(1, 1), last = Cell(2, Count);
    X.Click(first.CentreX(), first.CentreY());
    X.Key("Escape");
    X.Xdo("keydown shift");
    X.Click(last.CentreX(), last.CentreY());
    X.Xdo("keyup shift");
    X.Key("Escape ctrl+c");
    std::string copied;
    e2e::Eventually([&] { return (copied = X.Clipboard()) != "stale" && !copied.empty(); });
    std::vector<std::string> rows;
    std::istringstream lines(copied);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::istringstream fields(line);
      std::string frequency, level;
      std::getline(fields, frequency, '\t');
      std::getline(fields, level, '\t');
      rows.push_back(frequency + " " + level);
    }
    return rows;
  }
};

}  // namespace

// Three lines from another program (lines ending in LF) pasted onto channel 10's frequency
// while the footer with its totals shows: channel 10 takes the first, two new rows above the
// footer the others, and the footer keeps its caption and stays below them.
TEST_F(GridDemoFooterEndToEnd, APasteGrowsTheRowsAboveTheFooter) {
  // The footer's caption "Average, best:" in the frequency column of the strip.
  const int stripBottom = ShowFooter();
  ASSERT_GT(stripBottom, 0) << "the footer did not show";
  const e2e::Box caption{Cell(1, 11).Left + 2, stripBottom - 16, Cell(1, 11).Right - 2, stripBottom};
  const std::string captionShown = Strip(Shot(), caption);

  const e2e::Box ch10 = Cell(1, 10);
  X.Click(ch10.CentreX(), ch10.CentreY());
  X.Key("Escape");
  ASSERT_TRUE(X.OfferClipboard("426.1500\t-41\n426.1625\t-32\n426.1750\t-23\n"));
  X.Key("ctrl+v");
  // The paste has landed before the copies below take the clipboard over.
  ASSERT_TRUE(Handled()) << "the demo did not handle Ctrl+V";
  std::vector<std::string> got;
  EXPECT_TRUE(e2e::Eventually([&] { return (got = Rows(12)).size() == 12 && got[11] != " "; }));
  ASSERT_EQ(got.size(), 12u);
  EXPECT_EQ(got[8], "426.1250 -59");
  EXPECT_EQ(got[9], "426.1500 -41");
  EXPECT_EQ(got[10], "426.1625 -32");
  EXPECT_EQ(got[11], "426.1750 -23");
  EXPECT_TRUE(e2e::Eventually([&] { return Strip(Shot(), caption) == captionShown; }))
      << "the footer's caption changed";
  EXPECT_TRUE(Session.Program.Running());
}

}  // namespace grid_demo_footer_e2e_test
