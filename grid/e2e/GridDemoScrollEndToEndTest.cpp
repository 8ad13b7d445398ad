// The grid demo's scroll hints as a user meets them: the real program on an X server of the
// test's own; the real pointer drags the vertical scroll bar's thumb, the hint window beside it
// names the row it points at, and the grid scrolls there when the thumb is let go.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "grid/e2e/GridDemoScreen.h"
#include "testing/XSession.h"

namespace grid_demo_scroll_e2e_test {
using namespace std::chrono_literals;
using e2e::Box;
using e2e::Eventually;

namespace {

// The demo's grid: 8 pixels into the window's client area, 700 x 370 with a 2-pixel edge.
constexpr int GridWidth = 700, GridHeight = 370;

// The demo started and its grid found on the screen (GridLeft, GridTop) by the shared fixture,
// which waits until the grid is drawn: a window not yet painted is dark all over.
class GridDemoScrollEndToEnd : public grid_e2e::GridDemoScreen {
protected:
  // Runs a Sizing menu item by its mnemonic once the demo's window holds the keyboard and
  // once the menu shows; tries again when it did not (its key was lost). True once the menu
  // has gone (and its hold on the pointer with it) and Done holds.
  bool MenuItem(const std::string& Key, const std::function<bool()>& Done) {
    const std::string demo = X.WindowIds("^String grid$").at(0);
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (!X.KeyboardWith("^String grid")) return false;
      if (attempt > 0) {  // close a menu a lost key left open
        X.Key("Escape");
        X.Key("Escape");
      }
      const std::vector<std::string> before = X.TitledAs(demo);
      X.Key("alt+s");
      if (X.PopupOf(demo, before).empty()) continue;
      X.Key(Key);
      return X.PopupsGone(demo, before) && Eventually(Done);
    }
    return false;
  }
  // Whether the Sizing menu, opened to look, shows its item Index (from 0) checked; the menu is
  // closed again.
  bool SizingItemChecked(int Index) {
    const std::string demo = X.WindowIds("^String grid$").at(0);
    if (!X.KeyboardWith("^String grid")) return false;
    const std::vector<std::string> before = X.TitledAs(demo);
    X.Key("alt+s");
    const std::string menu = X.PopupOf(demo, before);
    const std::optional<Box> at = menu.empty() ? std::nullopt : X.Geometry(menu);
    const bool checked = at && grid_e2e::MenuItemChecked(Shot(), *at, Index);
    X.Key("Escape");
    return X.PopupsGone(demo, before) && checked;
  }
  // The title of the visible window whose title matches Pattern, empty when none shows.
  std::string TitleOf(const std::string& Pattern) const {
    std::string ids = X.Xdo("search --onlyvisible --name '" + Pattern + "'");
    if (ids.empty()) return {};
    std::string name = X.Xdo("getwindowname " + ids.substr(0, ids.find('\n')));
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    return name;
  }
};

}  // namespace

TEST_F(GridDemoScrollEndToEnd, DraggingTheThumbShowsTheRowHintAndTheGridScrollsThereOnRelease) {
  // The grid's vertical bar runs down its right edge, inside the 2-pixel edge.
  const int gridLeft = GridLeft, gridTop = GridTop;

  // 1000 rows and the hints on, through the Sizing menu.
  const int barX = gridLeft + GridWidth - 2 - 8;
  const Box rows{gridLeft + 2, gridTop + 30, gridLeft + 38, gridTop + 200};
  e2e::Screen before;
  ASSERT_TRUE(MenuItem("r", [&] {
    before = Shot();
    // The vertical bar came: its column differs from the cells' white.
    return !before.Rgb.empty() && !before.Is(barX, gridTop + GridHeight / 2, 255, 255, 255);
  })) << "the rows were not added";
  ASSERT_TRUE(MenuItem("h", [] { return true; })) << "the Sizing menu did not run Scroll hints";
  ASSERT_TRUE(SizingItemChecked(6)) << "Scroll hints is not checked";

  // The thumb sits at the top, just below the bar's arrow; drag it down a third. The first move
  // waits for the hint's window beside the thumb: it carries the program's title when it first
  // shows and the hint's text once the hint changes, which a second move event the program saw
  // (or made) does at once. Each further move waits until the hint names a row further down.
  const int thumbY = gridTop + 2 + 16 + 6;
  const std::string demo = X.WindowIds("^String grid$").at(0);
  std::string hint;
  int row = 0;
  // The thumb is drawn lighter under the pointer and darker pressed. The pointer goes onto it
  // first and the press waits until it shows pressed: a press the program has not taken yet
  // would make the move below a plain hover. A press that never shows (lost on a loaded
  // machine) is let go and made again.
  const Box face{barX - 4, thumbY - 4, barX + 4, thumbY + 4};
  e2e::Screen seen;
  const auto faceChanged = [&](const std::string& What, const e2e::Screen& From) {
    return e2e::Awaited{What, [&, What] {
                          seen = Shot();
                          if (seen.Rgb.empty()) return false;
                          for (int y = face.Top; y <= face.Bottom; ++y) {
                            const size_t i = (static_cast<size_t>(y) * seen.Width + face.Left) * 3;
                            if (std::memcmp(&seen.Rgb[i], &From.Rgb[i], static_cast<size_t>(face.Right - face.Left + 1) * 3) != 0)
                              return true;
                          }
                          return false;
                        }};
  };
  ASSERT_EQ(X.MoveTo(barX, thumbY, faceChanged("the thumb drawn under the pointer", before)), "");
  const e2e::Screen hovered = seen;
  std::string pressed = X.Press(barX, thumbY, faceChanged("the thumb drawn pressed", hovered));
  for (int attempt = 1; attempt < 3 && !pressed.empty(); ++attempt) {
    X.Release();
    pressed = X.Press(barX, thumbY, faceChanged("the thumb drawn pressed", hovered));
  }
  ASSERT_EQ(pressed, "");
  ASSERT_EQ(X.MoveTo(barX, thumbY + 20, {"no scroll hint beside the dragged thumb",
                                         [&] { return !X.TitledAs(demo).empty() || !TitleOf("^Row : [0-9]+").empty(); }}),
            "")
      << "the demo's window was at " << Win.Left << "," << Win.Top << ", the grid's top at " << gridTop
      << "; the windows now:\n"
      << X.VisibleWindows();
  for (int dy = 40; dy <= 120; dy += 20) {
    const int above = row;
    ASSERT_EQ(X.MoveTo(barX, thumbY + dy, {"the scroll hint past row " + std::to_string(above) + " with the thumb " +
                                                std::to_string(dy) + " pixels down (its title: '" + hint + "')",
                                            [&] {
                                              hint = TitleOf("^Row : [0-9]+");
                                              row = hint.empty() ? 0 : std::atoi(hint.c_str() + 6);
                                              return row > above;
                                            }}),
              "");
  }
  EXPECT_GT(row, 100) << "the hint names a row a third down the 1000";
  EXPECT_LT(row, 900);
  // Without scrolling while dragging, the rows stay until the thumb is let go.
  e2e::Screen during = Shot();
  ASSERT_FALSE(during.Rgb.empty());
  int same = 0, all = 0;
  for (int y = rows.Top; y <= rows.Bottom; ++y)
    for (int x = rows.Left; x <= rows.Right; ++x, ++all) {
      const size_t i = (static_cast<size_t>(y) * during.Width + x) * 3;
      same += std::memcmp(&during.Rgb[i], &before.Rgb[i], 3) == 0;
    }
  EXPECT_EQ(same, all) << "the grid scrolled while the thumb was dragged";

  EXPECT_EQ(X.Release({"the hint gone after the release", [&] { return TitleOf("^Row : [0-9]+").empty(); }}), "");
  // Now the rows below have come up: the row numbers column changed.
  EXPECT_TRUE(Eventually([&] {
    e2e::Screen after = Shot();
    if (after.Rgb.empty()) return false;
    for (int y = rows.Top; y <= rows.Bottom; ++y)
      for (int x = rows.Left; x <= rows.Right; ++x) {
        const size_t i = (static_cast<size_t>(y) * after.Width + x) * 3;
        if (std::memcmp(&after.Rgb[i], &before.Rgb[i], 3) != 0) return true;
      }
    return false;
  })) << "the grid did not scroll on the release";
  ASSERT_TRUE(Session.Program.Running());
}

}  // namespace grid_demo_scroll_e2e_test
