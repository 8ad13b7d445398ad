// Editing in the grid demo as a user does it: the Editing menu opens the window of editor kinds,
// a click selects a date cell, F2 opens its date picker, Up steps the year and Enter stores it;
// the cell is drawn anew with the new date.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "testing/XSession.h"

namespace grid_demo_editing_e2e_test {
using namespace std::chrono_literals;
using e2e::Box;
using e2e::Eventually;

namespace {

// The sum of the colour values inside B: changes when the text drawn there changes.
long Ink(const e2e::Screen& S, const Box& B) {
  long sum = 0;
  for (int y = B.Top; y <= B.Bottom; ++y)
    for (int x = B.Left; x <= B.Right; ++x) {
      const unsigned char* p = &S.Rgb[(static_cast<size_t>(y) * S.Width + x) * 3];
      sum += p[0] + p[1] + p[2];
    }
  return sum;
}

// The share of the pixels inside B in the colour of the current cell's ground: it fills a current
// cell whose editor is closed, and an open editor covers it.
double CurrentGround(const e2e::Screen& S, const Box& B) {
  int ground = 0;
  for (int y = B.Top; y <= B.Bottom; ++y)
    for (int x = B.Left; x <= B.Right; ++x) {
      const unsigned char* p = &S.Rgb[(static_cast<size_t>(y) * S.Width + x) * 3];
      ground += p[0] == 0xB6 && p[1] == 0xCA && p[2] == 0xEA;
    }
  return static_cast<double>(ground) / ((B.Right - B.Left + 1) * (B.Bottom - B.Top + 1));
}

class GridDemoEditingEndToEnd : public ::testing::Test {
protected:
  e2e::ProgramSession Session;
  const e2e::XServer& X = Session.X;
  const TempFolder& Folder = Session.Folder;
  e2e::Child& Demo = Session.Program;

  void SetUp() override {
    ASSERT_TRUE(Session.Start(GRID_DEMO)) << "no X server could be started (is Xvfb installed? see scripts/packages.txt)";
  }
  // The window of editor kinds, opened from the demo's window Main: "Editing" is the menu bar's
  // first menu, "Editor kinds..." its first item. Empty when it did not show or did not take
  // the keyboard.
  std::optional<Box> OpenKinds(const Box& Main) {
    const std::string demo = X.WindowIds("^String grid$").at(0);
    std::optional<Box> kinds;
    for (int attempt = 0; attempt < 3 && !kinds; ++attempt) {
      const std::vector<std::string> before = X.TitledAs(demo);
      X.Click(Main.Left + 25, Main.Top + 10);
      if (X.PopupOf(demo, before).empty()) continue;  // the click did not open the menu
      X.Click(Main.Left + 50, Main.Top + 35);
      kinds = X.Window("^Editor kinds$");
      break;
    }
    if (kinds && !X.KeyboardWith(KindsTitle)) return std::nullopt;
    return kinds;
  }
  // Presses Keys once the window of editor kinds holds the keyboard.
  void KeyToKinds(const std::string& Keys) {
    EXPECT_TRUE(X.KeyTo(KindsTitle, Keys)) << "the window of editor kinds did not take the keyboard for " << Keys;
  }
  static constexpr const char* KindsTitle = "^Editor kinds$";
  // Cell (1, 1), the first date, lies right of the 64-pixel row-number column under the
  // 21-pixel header row; the text starts at its left.
  static Box FirstDate(const Box& Kinds) {
    return Box{Kinds.Left + 64 + 4, Kinds.Top + 22 + 3, Kinds.Left + 64 + 85, Kinds.Top + 22 + 17};
  }
  // Waits until the editor of the current cell in Cell shows (Open) or has closed; the screen
  // then, empty when it did not come to.
  e2e::Screen EditorShown(const Box& Cell, bool Open, const std::string& Shot) {
    e2e::Screen s;
    if (!Eventually([&] {
          s = X.Shot(Folder.File(Shot));
          return !s.Rgb.empty() && (Open ? CurrentGround(s, Cell) < 0.2 : CurrentGround(s, Cell) > 0.5);
        }))
      return e2e::Screen{};
    return s;
  }
  // Selects Cell, opens its editor with F2, types Keys (none: the editor as it opened) and stores
  // them with Enter; the cell's ink once the editor has closed, or -1 when it did not open or close.
  long EditAndStore(const Box& Cell, const std::string& Keys, const std::string& Shot) {
    X.Click(Cell.Left + 20, Cell.Top + 7);
    KeyToKinds("F2");
    if (EditorShown(Cell, true, Shot).Rgb.empty()) {
      ADD_FAILURE() << "no editor opened for " << Keys;
      return -1;
    }
    if (!Keys.empty()) X.Key(Keys);
    X.Key("Return");
    e2e::Screen s = EditorShown(Cell, false, Shot);
    if (s.Rgb.empty()) ADD_FAILURE() << "the editor stayed open after " << Keys << " and Enter";
    return s.Rgb.empty() ? -1L : Ink(s, Cell);
  }
};

}  // namespace

TEST_F(GridDemoEditingEndToEnd, ADateCellIsEditedWithThePickerByMouseAndKeyboard) {
  auto main = X.Window("^String grid$");
  ASSERT_TRUE(main) << "the demo's window did not show";
  std::optional<Box> kinds = OpenKinds(*main);
  ASSERT_TRUE(kinds) << "the Editing menu did not open the window of editor kinds, or it did not take the keyboard";
  const Box cell = FirstDate(*kinds);
  long before = 0;
  ASSERT_TRUE(Eventually([&] {
    e2e::Screen s = X.Shot(Folder.File("before.ppm"));
    if (s.Rgb.empty()) return false;
    before = Ink(s, cell);
    return before < static_cast<long>(3 * 255) * (cell.Right - cell.Left + 1) * (cell.Bottom - cell.Top + 1);
  })) << "the date cell shows no text";

  // Clicked, the cell (current from the start) opens its editor: what the edit changes is
  // measured from here.
  X.Click(cell.Left + 20, cell.Top + 7);
  e2e::Screen selected = EditorShown(cell, true, "selected.ppm");
  ASSERT_FALSE(selected.Rgb.empty()) << "no editor opened in the clicked cell";
  before = Ink(selected, cell);
  KeyToKinds("F2");
  X.Key("Up");
  X.Key("Return");
  ASSERT_FALSE(EditorShown(cell, false, "stored.ppm").Rgb.empty()) << "the editor stayed open after Enter";
  ASSERT_TRUE(Demo.Running()) << "the demo ended while editing (status " << Demo.ExitStatus() << ")";

  long after = before;
  EXPECT_TRUE(Eventually([&] {
    e2e::Screen s = X.Shot(Folder.File("after.ppm"));
    if (s.Rgb.empty()) return false;
    after = Ink(s, cell);
    return after != before;
  })) << "the edited date cell looks as before";
}

// A digit typed on the selected date cell opens its picker holding the digit in its first
// field, the year; three more make it 1999, and Enter stores the changed date.
TEST_F(GridDemoEditingEndToEnd, ADigitTypedOnADateCellStartsThePickersYear) {
  auto main = X.Window("^String grid$");
  ASSERT_TRUE(main) << "the demo's window did not show";
  std::optional<Box> kinds = OpenKinds(*main);
  ASSERT_TRUE(kinds) << "the Editing menu did not open the window of editor kinds, or it did not take the keyboard";
  const Box cell = FirstDate(*kinds);
  X.Click(cell.Left + 20, cell.Top + 7);
  e2e::Screen selected = EditorShown(cell, true, "selected.ppm");
  ASSERT_FALSE(selected.Rgb.empty()) << "no editor opened in the clicked cell";
  const long before = Ink(selected, cell);
  KeyToKinds("1 9 9 9 Return");
  ASSERT_FALSE(EditorShown(cell, false, "stored.ppm").Rgb.empty()) << "the editor stayed open after Enter";
  ASSERT_TRUE(Demo.Running()) << "the demo ended while editing the date (status " << Demo.ExitStatus() << ")";
  EXPECT_TRUE(Eventually([&] {
    e2e::Screen s = X.Shot(Folder.File("after.ppm"));
    return !s.Rgb.empty() && Ink(s, cell) != before;
  })) << "the date typed into looks as before";
}

// The "Date and time" column is 90 pixels wide, too narrow for the date and the time side by
// side: its editor shows the time on a line of its own under the date. A whole date typed goes
// on into that time, and the time's digits typed there show where the user looks.
TEST_F(GridDemoEditingEndToEnd, ANarrowDateAndTimeEditorShowsTheTimeTypedIntoIt) {
  auto main = X.Window("^String grid$");
  ASSERT_TRUE(main) << "the demo's window did not show";
  std::optional<Box> kinds = OpenKinds(*main);
  ASSERT_TRUE(kinds) << "the Editing menu did not open the window of editor kinds, or it did not take the keyboard";
  // Cell (3, 1): two date and time columns of 90 pixels and their lines right of the first date.
  const Box first = FirstDate(*kinds);
  const Box cell{first.Left + 2 * 91, first.Top, first.Right + 2 * 91, first.Bottom};
  // The line under the cell, where the editor's time shows.
  const Box below{cell.Left, cell.Top + 22, cell.Right, cell.Bottom + 22};
  X.Click(cell.Left + 20, cell.Top + 7);
  KeyToKinds("F2");
  const e2e::Screen opened = EditorShown(cell, true, "opened.ppm");
  ASSERT_FALSE(opened.Rgb.empty()) << "no editor opened on F2";
  // The whole date in the locale's order (year, month, day), then the time's hour.
  X.Key("2 0 2 7 0 3 0 4");
  e2e::Screen dated;
  ASSERT_TRUE(Eventually([&] {
    dated = X.Shot(Folder.File("dated.ppm"));
    return !dated.Rgb.empty() && Ink(dated, cell) != Ink(opened, cell);
  })) << "the typed date does not show";
  const long before = Ink(dated, below);
  X.Key("9 5");
  ASSERT_TRUE(Demo.Running()) << "the demo ended while editing (status " << Demo.ExitStatus() << ")";
  EXPECT_TRUE(Eventually([&] {
    e2e::Screen s = X.Shot(Folder.File("timed.ppm"));
    return !s.Rgb.empty() && Ink(s, below) != before;
  })) << "the time typed into does not show under the date";
  X.Key("Return");
  EXPECT_FALSE(EditorShown(cell, false, "stored.ppm").Rgb.empty()) << "the editor stayed open after Enter";
  EXPECT_TRUE(Demo.Running());
}

// A date and a time typed whole into the "Date and time" editor land field by field: each field
// takes its two (or four) digits before the next, and every opening starts in the first field.
// Each value typed changes the cell, and the same keys typed again store the same text.
TEST_F(GridDemoEditingEndToEnd, ADateAndTimeTypedWholeIsStoredAsTyped) {
  auto main = X.Window("^String grid$");
  ASSERT_TRUE(main) << "the demo's window did not show";
  std::optional<Box> kinds = OpenKinds(*main);
  ASSERT_TRUE(kinds) << "the Editing menu did not open the window of editor kinds, or it did not take the keyboard";
  const Box first = FirstDate(*kinds);
  const Box cell{first.Left + 2 * 91, first.Top, first.Right + 2 * 91, first.Bottom + 14};
  auto edit = [&](const std::string& Keys, const std::string& Shot) { return EditAndStore(cell, Keys, Shot); };
  // The cell holds 2026-12-12 12:00:00; the date goes in the locale's order (year, month, day).
  // Enter in the editor left as it opened keeps the cell's text as it is (with its seconds).
  const long kept = edit("", "kept.ppm");
  ASSERT_GT(kept, 0);
  const long changed = edit("2 0 2 7 0 3 0 4 0 9 0 5", "changed.ppm");
  EXPECT_NE(changed, kept) << "the typed date and time did not change the cell";
  const long back = edit("2 0 2 6 1 2 1 2 1 2 0 0", "back.ppm");
  EXPECT_NE(back, changed) << "the date and time typed back did not change the cell";
  // The same keys store the same text.
  const long again = edit("2 0 2 7 0 3 0 4 0 9 0 5", "again.ppm");
  EXPECT_EQ(again, changed) << "the date and time typed again do not show as they did";
  EXPECT_TRUE(Demo.Running());
}

// A time typed into the "Time" editor fills each field before the next: "1 1 3 0" is 11:30, the
// same as "1 1 3 0 0 0", while another time typed changes the cell.
TEST_F(GridDemoEditingEndToEnd, ATimeTypedIntoTheTimeEditorIsStoredAsTyped) {
  auto main = X.Window("^String grid$");
  ASSERT_TRUE(main) << "the demo's window did not show";
  std::optional<Box> kinds = OpenKinds(*main);
  ASSERT_TRUE(kinds) << "the Editing menu did not open the window of editor kinds, or it did not take the keyboard";
  // Cell (2, 1), 09:30:00, right of the first date's 90-pixel column and its line.
  const Box first = FirstDate(*kinds);
  const Box cell{first.Left + 91, first.Top, first.Right + 91, first.Bottom};
  auto edit = [&](const std::string& Keys, const std::string& Shot) { return EditAndStore(cell, Keys, Shot); };
  const long whole = edit("1 1 3 0 0 0", "whole.ppm");
  ASSERT_GT(whole, 0);
  const long other = edit("0 9 0 5 0 0", "other.ppm");
  EXPECT_NE(other, whole) << "another typed time did not change the cell";
  const long hoursAndMinutes = edit("1 1 3 0", "short.ppm");
  EXPECT_EQ(hoursAndMinutes, whole) << "\"1130\" typed is not stored as 11:30:00";
  EXPECT_TRUE(Demo.Running());
}

// The Amount column's calculator keeps a decimal point typed where a new number starts: "2 + .5 ="
// stores what "2.5" typed stores, not 7; a digit typed over "Error" starts a new number.
TEST_F(GridDemoEditingEndToEnd, TheAmountCalculatorKeepsAPointThatStartsANumber) {
  auto main = X.Window("^String grid$");
  ASSERT_TRUE(main) << "the demo's window did not show";
  std::optional<Box> kinds = OpenKinds(*main);
  ASSERT_TRUE(kinds) << "the Editing menu did not open the window of editor kinds, or it did not take the keyboard";
  // Cell (5, 1), 12.50, four 90-pixel columns and their lines right of the first date.
  const Box first = FirstDate(*kinds);
  const Box cell{first.Left + 4 * 91, first.Top, first.Right + 4 * 91, first.Bottom};
  auto edit = [&](const std::string& Keys, const std::string& Shot) { return EditAndStore(cell, Keys, Shot); };
  const long typed = edit("c 2 period 5", "typed.ppm");
  ASSERT_GT(typed, 0);
  const long other = edit("c 7", "other.ppm");
  EXPECT_NE(other, typed) << "another amount did not change the cell";
  EXPECT_EQ(edit("c 2 plus period 5 equal", "sum.ppm"), typed) << "2 + .5 = is not stored as 2.50";
  EXPECT_EQ(edit("c 7 slash 0 equal 2 plus period 5 equal", "error.ppm"), typed)
      << "2 + .5 = typed over \"Error\" is not stored as 2.50";
  EXPECT_TRUE(Demo.Running());
}

}  // namespace grid_demo_editing_e2e_test
