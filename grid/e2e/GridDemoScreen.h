// What the grid demo's end-to-end scenarios share: the real demo started on an X server of the
// test's own, its grid found on the screen below the menu bar, screenshots, and the screen
// rectangles of the demo's cells.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "testing/XSession.h"

namespace grid_e2e {

using namespace std::chrono_literals;

// The demo's column widths and the grid's row height, each with the cell's 1-pixel grid line
// at its right or bottom end; the grid's sunken edge takes 2 pixels.
constexpr int ColWidth[] = {40, 100, 64, 90, 180, 40, 90, 100};
// With the Mouse menu's filter lists on, the frequency and level columns take room for the
// button beside their header texts.
constexpr int FilterColWidth[] = {40, 120, 90, 90, 180, 40, 90, 100};
constexpr int RowHeight = 22;
// The demo's look (Windows XP) frames the grid in this colour (red, green, blue).
constexpr unsigned char LookBorder[] = {0x7F, 0x9D, 0xB9};

// Whether item Index (from 0) of the open pop-up menu Menu shows its check: items of 22 pixels
// from the menu's top, the check drawn dark left of the captions.
inline bool MenuItemChecked(const e2e::Screen& S, const e2e::Box& Menu, int Index) {
  const int top = Menu.Top + Index * 22;
  return !S.Rgb.empty() && !S.Find(e2e::Box{Menu.Left + 4, top + 4, Menu.Left + 24, top + 18}, 0, 0, 0).Empty();
}

class GridDemoScreen : public ::testing::Test {
protected:
  e2e::ProgramSession Session;
  const e2e::XServer& X = Session.X;
  const TempFolder& Folder = Session.Folder;
  e2e::Child& Demo = Session.Program;
  e2e::Box Win{};
  std::string DemoId;  // the demo's window (its title changes with its mode; its messages share it)
  int GridLeft = 0, GridTop = 0;
  int Shots = 0;

  void SetUp() override {
    ASSERT_TRUE(Session.Start(GRID_DEMO)) << "no X server could be started (is Xvfb installed? see scripts/packages.txt)";
    // The demo may be slow to show on a loaded machine (many X servers of tests at once).
    auto w = X.Window("^String grid$");
    ASSERT_TRUE(w) << "the demo's window did not show";
    Win = *w;
    DemoId = X.WindowIds("^String grid$").at(0);
    // The grid's top edge lies below the menu bar, down a line right of the menus' captions: the
    // first dark pixel (the sunken edge of a look without a border), or the first pixel of the
    // look's border, which lies one pixel inside the edge.
    GridLeft = Win.Left + 8;
    ASSERT_TRUE(e2e::Eventually([&] {
      e2e::Screen s = Shot();
      if (s.Rgb.empty()) return false;
      const int x = Win.Left + 600;
      for (int y = Win.Top + 2; y < Win.Top + 120; ++y) {
        const unsigned char* p = Px(s, x, y);
        const bool lookBorder = std::memcmp(p, LookBorder, 3) == 0;
        if (p[0] + p[1] + p[2] < 3 * 150 || lookBorder) {
          GridTop = lookBorder ? y - 1 : y;
          // The grid is drawn once its header row shows below the edge.
          return Differs(s, e2e::Box{GridLeft + 45, y + 4, GridLeft + 300, y + 18});
        }
      }
      return false;
    })) << "the grid was not found on the screen";
    // The scenarios' first keys go to the demo's window: it has them once it shows under the
    // pointer or has taken the focus, which a loaded machine can delay.
    ASSERT_TRUE(X.HoldsKeyboard(DemoId)) << "the demo's window did not take the keyboard";
  }
  // Presses Keys once the demo's window holds the keyboard (again, after a window of its own
  // that held it has gone); false, with nothing pressed, when it did not take it.
  bool KeyToDemo(const std::string& Keys) const { return X.KeyToWindow(DemoId, Keys); }

  e2e::Screen Shot() { return X.Shot(Folder.File("shot" + std::to_string(Shots++) + ".ppm")); }
  static const unsigned char* Px(const e2e::Screen& S, int X, int Y) {
    return &S.Rgb[(static_cast<size_t>(Y) * S.Width + X) * 3];
  }
  static bool Differs(const e2e::Screen& S, const e2e::Box& B) {
    const unsigned char* a = Px(S, B.Left, B.Top);
    for (int y = B.Top; y <= B.Bottom; ++y)
      for (int x = B.Left; x <= B.Right; ++x)
        if (std::memcmp(Px(S, x, y), a, 3) != 0) return true;
    return false;
  }
  // The demo's pop-ups showing now (menus, messages, balloons, hints: its windows that carry its
  // title), to tell the one a step opens.
  std::vector<std::string> Popups() const { return X.TitledAs(DemoId); }
  // Waits until a pop-up of the demo's (a menu, a message) shows that was not among Before.
  bool PopupShown(const std::vector<std::string>& Before) const { return !X.PopupOf(DemoId, Before).empty(); }
  // Waits until the pop-ups opened since Before have gone: a menu closed by its command holds
  // the pointer until then, and a click meant for the grid would close it instead.
  bool PopupsGone(const std::vector<std::string>& Before) const { return X.PopupsGone(DemoId, Before); }
  // Waits until the demo has handled the input given before (its Sizing menu, opened and closed).
  bool Handled() const { return X.Handled(DemoId, "alt+s"); }
  // A step's wait (What) until the pixels of B differ from Before's (which must outlive it).
  e2e::Awaited ChangeIn(const std::string& What, const e2e::Screen& Before, const e2e::Box& B) {
    return {What, [this, &Before, B] {
              const e2e::Screen s = Shot();
              if (s.Rgb.empty()) return false;
              for (int y = B.Top; y <= B.Bottom; ++y)
                if (std::memcmp(Px(s, B.Left, y), Px(Before, B.Left, y), static_cast<size_t>(B.Right - B.Left + 1) * 3) != 0)
                  return true;
              return false;
            }};
  }
  // A menu command by its keys (Keys: the menu's, then the item's), pressed once the demo's
  // window holds the keyboard; a menu left open by an earlier try is closed first. False, with
  // nothing pressed, when the window did not take the keyboard.
  bool MenuKeys(const std::string& Keys) {
    if (!KeyToDemo("Escape")) return false;
    X.Key(Keys);
    return true;
  }
  // A menu command: the menu by its key (Menu: "alt+m"), then, once it shows, its item by Item's
  // keys; true once the menu has gone again (the command ran and the menu's hold on the pointer
  // with it). Tries again when the menu did not show (its key was lost); false, with the menu
  // closed, when it never showed or did not close.
  bool MenuCommand(const std::string& Menu, const std::string& Item) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      const std::vector<std::string> before = Popups();
      if (!MenuKeys(Menu)) return false;
      if (!PopupShown(before)) continue;
      X.Key(Item);
      return PopupsGone(before);
    }
    return false;
  }
  // Mouse > Header drop-down menus, by its keys; true once header cell H, hovered, shows its
  // drop-down button (a black down triangle in its right 16 pixels).
  bool HeaderButtonsOn(const e2e::Box& H) {
    const e2e::Box button{H.Right - 14, H.Top + 2, H.Right - 2, H.Bottom - 2};
    if (!MenuCommand("alt+m", "h")) return false;
    X.Xdo("mousemove --sync " + std::to_string(H.Left + 10) + " " + std::to_string(H.CentreY()));
    return e2e::Eventually([&] {
      e2e::Screen s = Shot();
      return !s.Rgb.empty() && s.Find(button, 0, 0, 0).Right >= button.Left;
    });
  }
  // Opens the search panel with the menu keys, or with the keys given to the window that has
  // the keyboard; the screen row of its top edge (0: it did not show).
  int ShowSearchPanel(const char* Keys = nullptr) {
    const int probeX = GridLeft + 2 + 137;  // between the edit and the next button
    const int belowRows = Cell(0, 10).Bottom + 4;
    e2e::Screen before = Shot();
    if (before.Rgb.empty()) return 0;
    const std::string empty(reinterpret_cast<const char*>(Px(before, probeX, belowRows)), 3);
    int panelTop = 0;
    if (Keys) X.Key(Keys);
    else if (!MenuCommand("alt+i", "s")) return 0;
    e2e::Eventually([&] {
      e2e::Screen s = Shot();
      if (s.Rgb.empty()) return false;
      for (int y = belowRows; y < GridTop + 368; ++y)
        if (std::memcmp(Px(s, probeX, y), empty.data(), 3) != 0) {
          panelTop = y;
          return true;
        }
      return false;
    });
    return panelTop;
  }
  // Screen rectangle of cell (C, R) with the widths given (the demo's unless changed).
  e2e::Box Cell(int C, int R, const int* Widths = ColWidth) const {
    int x = GridLeft + 2, y = GridTop + 2;
    for (int i = 0; i < C; ++i) x += Widths[i];
    y += R * RowHeight;
    return e2e::Box{x, y, x + Widths[C] - 2, y + RowHeight - 2};
  }
  // The text of the cell in the box as Ctrl+C copies it, after a click on it (and Escape, in
  // case the click opened its editor); empty when the copy puts none.
  std::string CopiedAt(const e2e::Box& Cell) {
    if (!X.ClickForKeys(Cell.CentreX(), Cell.CentreY())) {
      ADD_FAILURE() << "the window clicked did not take the keyboard";
      return std::string();
    }
    X.Key("Escape");
    std::string copied = X.CopyWith("ctrl+c");
    while (!copied.empty() && (copied.back() == '\n' || copied.back() == '\r')) copied.pop_back();
    return copied;
  }
};

}  // namespace grid_e2e
