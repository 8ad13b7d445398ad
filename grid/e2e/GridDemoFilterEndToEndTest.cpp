// The grid demo's header filter lists as a user meets them: the real program on an X server of
// the test's own, the real pointer and keyboard driven by xdotool. With the Mouse menu's filter
// lists on, every value of every list is picked, once by mouse and once by keys; each pick
// shows the rows holding the value (the note, merged over channels 1 to 3, among them), and
// "(All)" every row again. The rows shown are read back through the clipboard: the selection
// from the first shown cell to the last, copied with Ctrl+C.
#include <map>
#include <set>
#include <sstream>

#include "grid/e2e/GridDemoScreen.h"

namespace grid_demo_filter_e2e_test {

namespace {
using namespace grid_e2e;

// The list a header's button opens: 150 by 150 pixels, below the button.
constexpr int ListSize = 150;

class GridDemoFilterEndToEnd : public GridDemoScreen {
protected:
  // The cells of the rows shown (columns 1 to 7 of each row), as Ctrl+C copies them.
  std::vector<std::vector<std::string>> ShownRows() {
    const std::string copied = X.CopyWith("ctrl+Home ctrl+shift+End ctrl+c ctrl+Home");
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(copied);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::vector<std::string> cells;
      std::istringstream fields(line);
      for (std::string f; std::getline(fields, f, '\t');) cells.push_back(f);
      rows.push_back(cells);
    }
    return rows;
  }
  // The value of column C (1 to 4) in a row read back, as the filter list offers it.
  static std::string Value(const std::vector<std::string>& Row, int C) {
    std::string v = C - 1 < static_cast<int>(Row.size()) ? Row[static_cast<size_t>(C - 1)] : std::string();
    while (!v.empty() && v.back() == ' ') v.pop_back();
    while (!v.empty() && v.front() == ' ') v.erase(v.begin());
    return v;
  }
  // Opens the filter list of column C with a click on its button. The list is a child of the
  // demo's window: the keys and clicks that follow reach it in their order.
  void OpenList(int C) {
    const e2e::Box h = Cell(C, 0, FilterColWidth);
    // The pointer leaves the button first: a move onto where it stands would wait in vain.
    X.Xdo("mousemove --sync " + std::to_string(h.Right - 24) + " " + std::to_string(h.Top + 8));
    X.Click(h.Right - 8, h.Top + 8);
  }
  // Mouse > Filter lists on the headers, by its keys; true once the "On" header shows its
  // filter button.
  bool FilterListsOn() {
    const e2e::Box on = Cell(5, 0, FilterColWidth);
    const e2e::Box button{on.Right - 12, on.Top + 3, on.Right - 3, on.Bottom - 3};
    return MenuCommand("alt+m", "f") && e2e::Eventually([&] {
             e2e::Screen s = Shot();
             return !s.Rgb.empty() && Differs(s, button);
           });
  }

  // The channel (1 to 10) of a row read back, by its frequency.
  static int Channel(const std::vector<std::string>& Row) {
    for (int i = 1; i <= 10; ++i) {
      char text[16];
      std::snprintf(text, sizeof text, "%.4f", 426.025 + 0.0125 * (i - 1));
      if (!Row.empty() && Row[0] == text) return i;
    }
    return 0;
  }

  // Picks every entry of the lists of columns First to Last with Pick(column, entry, entries)
  // and checks the channels each pick shows against the table as it was read at the start.
  void PickEveryValue(int First, int Last, const std::function<void(int C, int Entry, int Entries)>& Pick) {
    const auto table = ShownRows();
    ASSERT_EQ(table.size(), 10u) << "the table read back has not ten rows";
    // What each channel holds, as the filter tests it: the note merged over channels 1 to 3
    // is copied from its base cell alone, and holds for all three.
    std::map<int, std::map<int, std::string>> held;  // column, channel: value
    for (const auto& row : table)
      for (int c = First; c <= Last; ++c) held[c][Channel(row)] = Value(row, c);
    if (held.count(4) != 0) held[4][2] = held[4][3] = held[4][1];
    ASSERT_TRUE(FilterListsOn()) << "the headers show no filter buttons";
    for (int c = First; c <= Last; ++c) {
      std::map<std::string, std::set<int>> channels;  // rows per value
      for (const auto& [ch, v] : held[c]) channels[v].insert(ch);
      const int entries = 1 + static_cast<int>(channels.size());  // "(All)" first
      std::set<std::string> picked;
      for (int i = 1; i <= entries; ++i) {
        const int entry = i % entries;  // every value, then "(All)"
        Pick(c, entry, entries);
        ASSERT_TRUE(Demo.Running()) << "the demo ended on a pick (status " << Demo.ExitStatus() << ")";
        const auto rows = ShownRows();
        const std::string what = "column " + std::to_string(c) + ", entry " + std::to_string(entry);
        std::set<int> shown;
        for (const auto& row : rows) shown.insert(Channel(row));
        if (entry == 0 || rows.size() == table.size()) {
          // "(All)", or the empty value, which clears the column's filter.
          EXPECT_EQ(rows.size(), table.size()) << what;
          if (entry != 0) {
            EXPECT_TRUE(channels.count("") != 0) << what << " shows every row";
          }
          continue;
        }
        ASSERT_FALSE(rows.empty()) << what;
        // The first row shown holds the value picked (a merged note's text stands there).
        const std::string v = Value(rows.front(), c);
        EXPECT_EQ(shown, channels[v]) << what << ": " << v;
        EXPECT_TRUE(picked.insert(v).second) << what << ": " << v << " picked twice";
        // The header row keeps its captions: the note's header among them.
        const e2e::Box note = Cell(4, 0, FilterColWidth);
        EXPECT_TRUE(Differs(Shot(), e2e::Box{note.Left + 4, note.Top + 4, note.Left + 40, note.Bottom - 4}))
            << what << ": the note's header lost its caption";
      }
      for (const auto& [v, n] : channels)
        if (!v.empty()) {
          EXPECT_TRUE(picked.count(v) != 0) << "column " << c << ": " << v << " was never shown";
        }
    }
  }

  // The list opens with its first entry highlighted; Down moves the highlight, Enter picks.
  void ByKeys(int C, int Entry) {
    OpenList(C);
    std::string keys;
    for (int i = 0; i < Entry; ++i) keys += "Down ";
    X.Key(keys + "Return");
  }

  void ByMouse(int C, int Entry, int Entries) {
    OpenList(C);
    // The list opens with its first entry highlighted: its band gives the entries' height.
    const e2e::Box h = Cell(C, 0, FilterColWidth);
    const int left = h.Right + 1 - 16, top = h.Top + 16;
    e2e::Screen s;
    // The highlight is blue, left of the entry's text.
    auto blue = [&](int Y) {
      const unsigned char* p = Px(s, left + 3, Y);
      return p[2] > p[0] + 60;
    };
    int bandTop = -1, bandBottom = -1;
    e2e::Eventually([&] {
      s = Shot();
      if (s.Rgb.empty()) return false;
      bandTop = bandBottom = -1;
      for (int y = top - 3; y < top + ListSize; ++y) {
        if (blue(y) && bandTop < 0) bandTop = y;
        if (!blue(y) && bandTop >= 0) {
          bandBottom = y;
          break;
        }
      }
      return bandTop >= 0 && bandBottom > bandTop + 8;
    });
    ASSERT_GT(bandBottom - bandTop, 8) << "no highlighted entry in the list of column " << C;
    const int itemHeight = bandBottom - bandTop;
    const int visible = (top + ListSize - 3 - bandTop) / itemHeight;
    int first = 0;  // the entry shown at the top
    if (Entry >= visible) {
      // The wheel over the list scrolls it to its end.
      X.Xdo("mousemove --sync " + std::to_string(left + 30) + " " + std::to_string(top + 40));
      // The list takes the turns before the click that follows.
      for (int i = 0; i < 4; ++i) X.Xdo("click 5");
      first = Entries - visible;
    }
    X.Click(left + 30, bandTop + (Entry - first) * itemHeight + itemHeight / 2);
  }
};

}  // namespace

// Frequency and level hold one value per channel; mode and note several channels each. One
// column a test: a column's every pick, each read back whole, takes minutes on a loaded machine.
TEST_F(GridDemoFilterEndToEnd, EachFrequencyPickedByKeysShowsItsRow) {
  PickEveryValue(1, 1, [&](int C, int Entry, int) { ByKeys(C, Entry); });
}

TEST_F(GridDemoFilterEndToEnd, EachLevelPickedByKeysShowsItsRow) {
  PickEveryValue(2, 2, [&](int C, int Entry, int) { ByKeys(C, Entry); });
}

TEST_F(GridDemoFilterEndToEnd, EachModePickedByKeysShowsItsRows) {
  PickEveryValue(3, 3, [&](int C, int Entry, int) { ByKeys(C, Entry); });
}

TEST_F(GridDemoFilterEndToEnd, EachNotePickedByKeysShowsItsRows) {
  PickEveryValue(4, 4, [&](int C, int Entry, int) { ByKeys(C, Entry); });
}

TEST_F(GridDemoFilterEndToEnd, EachFrequencyPickedByMouseShowsItsRow) {
  PickEveryValue(1, 1, [&](int C, int Entry, int Entries) { ByMouse(C, Entry, Entries); });
}

TEST_F(GridDemoFilterEndToEnd, EachLevelPickedByMouseShowsItsRow) {
  PickEveryValue(2, 2, [&](int C, int Entry, int Entries) { ByMouse(C, Entry, Entries); });
}

TEST_F(GridDemoFilterEndToEnd, EachModePickedByMouseShowsItsRows) {
  PickEveryValue(3, 3, [&](int C, int Entry, int Entries) { ByMouse(C, Entry, Entries); });
}

TEST_F(GridDemoFilterEndToEnd, EachNotePickedByMouseShowsItsRows) {
  PickEveryValue(4, 4, [&](int C, int Entry, int Entries) { ByMouse(C, Entry, Entries); });
}

// Rows filtered out while the rows shown are sorted keep their own texts: Mode's list picks
// "Toggle" (channel 1, the base row of the note over channels 1 to 3, leaves), a click on the
// Quality header sorts the rows shown, and "(All)" brings every channel back with its own
// texts, the note in channel 1 and channel 6's log in channel 6.
TEST_F(GridDemoFilterEndToEnd, RowsFilteredOutWhileTheOthersAreSortedKeepTheirOwnTexts) {
  const auto table = ShownRows();
  ASSERT_EQ(table.size(), 10u) << "the table read back has not ten rows";
  std::map<int, std::vector<std::string>> before;
  for (const auto& row : table) before[Channel(row)] = row;
  ASSERT_TRUE(FilterListsOn()) << "the headers show no filter buttons";
  // The entry of Mode's list that shows channels 2, 6 and 10.
  bool toggle = false;
  for (int entry = 1; entry <= 4 && !toggle; ++entry) {
    ByKeys(3, entry);
    std::set<int> shown;
    for (const auto& row : ShownRows()) shown.insert(Channel(row));
    toggle = shown == std::set<int>{2, 6, 10};
  }
  ASSERT_TRUE(toggle) << "no entry of Mode's list shows the Toggle channels";
  const e2e::Box quality = Cell(7, 0, FilterColWidth);
  X.Click(quality.Left + 12, quality.CentreY());
  ByKeys(3, 0);
  ASSERT_TRUE(Demo.Running()) << "the demo ended (status " << Demo.ExitStatus() << ")";
  const auto after = ShownRows();
  ASSERT_EQ(after.size(), 10u);
  for (const auto& row : after) EXPECT_EQ(row, before[Channel(row)]) << "channel " << Channel(row);
}

// While the note's base row is filtered out, its shown rest shows the note and takes what the
// user types: Mode's list picks "Toggle" (channel 1, the note's base row, leaves; channel 2
// stays), the user types over channel 2's note, and "(All)" shows the typed text as the note
// of channels 1 to 3, every other cell as it was.
TEST_F(GridDemoFilterEndToEnd, TextTypedOverTheNoteWhileItsBaseRowIsFilteredOutIsTheNote) {
  const auto table = ShownRows();
  ASSERT_EQ(table.size(), 10u) << "the table read back has not ten rows";
  std::map<int, std::vector<std::string>> before;
  for (const auto& row : table) before[Channel(row)] = row;
  const std::string note = Value(before[1], 4);
  ASSERT_FALSE(note.empty());
  ASSERT_TRUE(FilterListsOn()) << "the headers show no filter buttons";
  bool toggle = false;
  std::vector<std::vector<std::string>> filtered;
  for (int entry = 1; entry <= 4 && !toggle; ++entry) {
    ByKeys(3, entry);
    std::set<int> shown;
    filtered = ShownRows();
    for (const auto& row : filtered) shown.insert(Channel(row));
    toggle = shown == std::set<int>{2, 6, 10};
  }
  ASSERT_TRUE(toggle) << "no entry of Mode's list shows the Toggle channels";
  ASSERT_EQ(Channel(filtered.front()), 2);
  EXPECT_EQ(Value(filtered.front(), 4), note) << "channel 2 shows the note while channel 1 is filtered out";
  // Channel 2 is the first row shown: the user types over its note.
  const e2e::Box cell = Cell(4, 1, FilterColWidth);
  X.Click(cell.CentreX(), cell.CentreY());
  X.Xdo("type --delay 80 typed");
  X.Key("Return");
  ByKeys(3, 0);
  ASSERT_TRUE(Demo.Running()) << "the demo ended (status " << Demo.ExitStatus() << ")";
  const auto after = ShownRows();
  ASSERT_EQ(after.size(), 10u);
  e2e::Screen s = Shot();
  for (const auto& row : after) {
    std::vector<std::string> expected = before[Channel(row)];
    if (Channel(row) == 1) expected[3] = "typed";
    EXPECT_EQ(row, expected) << "channel " << Channel(row);
  }
  // The note shows over channels 1 to 3 again: no grid line crosses it.
  const e2e::Box c1 = Cell(4, 1, FilterColWidth), c2 = Cell(4, 2, FilterColWidth);
  EXPECT_FALSE(Differs(s, e2e::Box{c1.Right - 30, c1.Bottom - 1, c1.Right - 30, c2.Top + 4}))
      << "a grid line crosses the note";
}

// Two picks that leave no channel (Frequency's first value, then a level of another channel)
// leave the header row fixed: a click on the "Frequency MHz" caption and a typed letter change
// no caption, and "(All)" in both lists brings every channel back under the same header.
TEST_F(GridDemoFilterEndToEnd, PicksThatLeaveNoRowLeaveTheCaptionsAsTheyAre) {
  ASSERT_TRUE(FilterListsOn()) << "the headers show no filter buttons";
  const e2e::Box frequency = Cell(1, 0, FilterColWidth);
  // The caption's text, left of where a sort glyph or the list's button come.
  const e2e::Box caption{frequency.Left + 2, frequency.Top + 3, frequency.Left + 70, frequency.Bottom - 3};
  const e2e::Screen before = Shot();
  auto sameCaption = [&](const e2e::Screen& Now) {
    for (int y = caption.Top; y <= caption.Bottom; ++y)
      for (int x = caption.Left; x <= caption.Right; ++x)
        if (std::memcmp(Px(Now, x, y), Px(before, x, y), 3) != 0) return false;
    return true;
  };
  ByKeys(1, 1);  // channel 1's frequency
  ByKeys(2, 2);  // a level channel 1 does not have
  for (const auto& row : ShownRows()) ASSERT_EQ(Channel(row), 0) << "the picks left a channel";
  X.Click(caption.Left + 30, caption.Top + 6);
  X.Key("x");
  X.Key("Return");
  ASSERT_TRUE(Demo.Running()) << "the demo ended (status " << Demo.ExitStatus() << ")";
  ASSERT_TRUE(Handled()) << "the demo did not take the keys";
  EXPECT_TRUE(sameCaption(Shot())) << "the caption changed while no channel was shown";
  ByKeys(2, 0);
  ByKeys(1, 0);
  EXPECT_EQ(ShownRows().size(), 10u);
  EXPECT_TRUE(sameCaption(Shot())) << "the caption changed";
}

// Level's header dragged onto Mode's filter button and let go there moves the column and
// opens no list: the release of a drag is no click on the button. The cells under where the
// list would open (the note's) stay as they were.
TEST_F(GridDemoFilterEndToEnd, AHeaderDraggedOntoAFilterButtonOpensNoList) {
  ASSERT_TRUE(FilterListsOn()) << "the headers show no filter buttons";
  const e2e::Box level = Cell(2, 0, FilterColWidth), mode = Cell(3, 0, FilterColWidth);
  const e2e::Box under{Cell(4, 1, FilterColWidth).Left + 4, mode.Bottom + 4, Cell(4, 1, FilterColWidth).Left + 100,
                       Cell(4, 5, FilterColWidth).Bottom - 2};
  const e2e::Screen before = Shot();
  ASSERT_FALSE(before.Rgb.empty());
  // Let go, the column moves: Mode's cells stand where Level's stood.
  const e2e::Box levels{level.Left + 4, Cell(2, 1, FilterColWidth).Top + 2, level.Right - 4, Cell(2, 9, FilterColWidth).Bottom - 2};
  ASSERT_EQ(X.Drag({{level.Left + 20, level.CentreY()}, {level.Left + 30, level.CentreY()}, {mode.Right - 8, mode.Top + 8}},
                   ChangeIn("the moved column's cells", before, levels)),
            "");
  ASSERT_TRUE(Demo.Running()) << "the demo ended (status " << Demo.ExitStatus() << ")";
  const e2e::Screen after = Shot();
  ASSERT_FALSE(after.Rgb.empty());
  int changed = 0;
  const size_t width = 3 * static_cast<size_t>(under.Right - under.Left + 1);
  for (int y = under.Top; y <= under.Bottom; ++y)
    changed += std::memcmp(Px(after, under.Left, y), Px(before, under.Left, y), width) != 0;
  EXPECT_EQ(changed, 0) << "a list opened over the note";
}

}  // namespace grid_demo_filter_e2e_test
