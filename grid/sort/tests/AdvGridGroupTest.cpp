// The string grid's grouping: header and summary rows, the grouped column taken out and put
// back, merged headers, sub-groups and ExpandOne.
//
// What grouping keeps and gives back. The header texts go to the column shown first beside the
// node column at the grouping; Group notes that stored column (FGroupTextCol), and UnGroup, the
// header merges and the group count read the texts there, whatever columns are hidden or shown
// meanwhile.
//
// An area over the grouped column and others, split as the column goes, is merged again by UnGroup
// where its cells stand together as they were and no covered cell was written meanwhile
// (FGroupAreas): an area of shown rows and one of hidden rows alone alike, in the rows where they
// stand at the ungroup, all shown or all hidden (a hidden one is merged in the hidden rows, and
// shows whole when they come back).
//
// UnGroup takes away the header rows the grouping and sub-grouping added, known by their node
// graphics (FGroupHeaders), and no other: a node row of the user's is a data row to the grouping
// and stays, with its cells. The hidden rows' notes of areas over the grouped column are parked by
// real row while grouped (FGroupNotes) and given back where the area's shown rest stands as it
// did. A grouping whose sort is refused (rows merged over rows) raises and leaves the grid
// ungrouped.
//
// The rows hidden at the grouping keep their cells of the grouped column aside by real row
// (FGroupParked, following their rows through RealRowsMoved as the undo history does) and get them
// back at UnGroup, whether they were shown again meanwhile or not; a row hidden while grouped
// takes the value of the group it stands in, as the shown rows do.
#include <gtest/gtest.h>

#include <vector>

#include "grid/tests/GridTestSupport.h"
#include "platform/rtl/SysUtils.h"

namespace {

class GroupTest : public ::testing::Test {
protected:
  TGridForm f;
  DEreDuzeroVaro& g = *f.grid;
  // A header row and the rows of Values: column 1 "n<i>", column 2 the value, column 3 "k<i>".
  void Fill(const std::vector<String>& Values) {
    g.SetColCount(4);
    g.SetRowCount(1 + static_cast<int>(Values.size()));
    g.SetCells(1, 0, u"Name");
    g.SetCells(2, 0, u"Kind");
    g.SetCells(3, 0, u"Key");
    for (size_t i = 0; i < Values.size(); ++i) {
      const int r = static_cast<int>(i) + 1;
      g.SetCells(1, r, u"n" + IntToStr(r));
      g.SetCells(2, r, Values[i]);
      g.SetCells(3, r, u"k" + IntToStr(r));
    }
    g.SetColWidths(2, 77);
  }
  // Each row from row 1: "H:" + column 1 for a node row, "S" for a summary row, else columns
  // 1 .. ColCount - 1 joined by "|".
  std::vector<String> Rows() {
    std::vector<String> v;
    for (int r = 1; r < g.RowCount(); ++r) {
      if (g.IsNode(r)) v.push_back(u"H:" + g.Cells(1, r));
      else if (g.IsSummary(r)) v.push_back(u"S");
      else {
        String s;
        for (int c = 1; c < g.ColCount(); ++c) s += (c > 1 ? u"|" : u"") + g.Cells(c, r);
        v.push_back(s);
      }
    }
    return v;
  }
};

TEST_F(GroupTest, GroupPutsHeadersOverRunsAndUnGroupRestores) {
  Fill({u"A", u"A", u"B"});
  g.Group(2);
  EXPECT_EQ(g.GroupColumn(), 2);
  EXPECT_EQ(g.ColCount(), 3);
  EXPECT_EQ(Rows(), (std::vector<String>{u"H:A", u"n1|k1", u"n2|k2", u"H:B", u"n3|k3"}));
  EXPECT_EQ(g.GetNodeSpan(1), 3);
  EXPECT_EQ(g.GetNodeSpan(4), 2);
  EXPECT_EQ(g.GetNodeLevel(1), 1);
  EXPECT_EQ(g.Cells(2, 0), u"Key");
  EXPECT_EQ(g.Row(), 1);
  g.UnGroup();
  EXPECT_EQ(g.GroupColumn(), -1);
  EXPECT_EQ(g.ColCount(), 4);
  EXPECT_EQ(Rows(), (std::vector<String>{u"n1|A|k1", u"n2|A|k2", u"n3|B|k3"}));
  EXPECT_EQ(g.Cells(2, 0), u"Kind");
  EXPECT_EQ(g.ColWidths(2), 77);
  EXPECT_EQ(g.NumNodes(), 0);
}

// With the first data column hidden, each group's value and count stand in the first column
// shown, and ungrouping takes them from there, so the header rows are not blank on screen.
TEST_F(GroupTest, HeaderTextsStandInTheFirstShownColumnBehindAHiddenOne) {
  Fill({u"A", u"A", u"B"});
  g.Grouping()->SetShowGroupCount(true);
  g.HideColumn(1);
  g.Group(2);
  ASSERT_EQ(g.ColCount(), 2);
  const int shown = g.RealColIndex(1);  // the former column 3
  ASSERT_EQ(shown, 2);
  EXPECT_EQ(g.Cells(shown, 1), u"A (2)");
  EXPECT_EQ(g.Cells(shown, 4), u"B (1)");
  EXPECT_EQ(g.Cells(shown, 2), u"k1");
  EXPECT_EQ(g.Cells(1, 1), u"");  // the hidden column holds nothing of the header
  g.UnGroup();
  g.UnHideColumnsAll();
  EXPECT_EQ(Rows(), (std::vector<String>{u"n1|A|k1", u"n2|A|k2", u"n3|B|k3"}));
}

// No column shows beside the node column once the grouped column is gone: with every other
// column hidden, the group's value stands in the hidden column 1 of the header row; with none
// left, it waits past the last column. Either way ungrouping gives every row its value back.
TEST_F(GroupTest, GroupValuesComeBackWithNoColumnShownBesideTheNodeColumn) {
  Fill({u"A", u"A", u"B"});
  g.HideColumn(1);
  g.HideColumn(3);
  g.Group(2);
  ASSERT_EQ(g.ColCount(), 1);
  EXPECT_EQ(g.Cells(1, 1), u"A");
  EXPECT_EQ(g.Cells(1, 4), u"B");
  g.UnGroup();
  g.UnHideColumnsAll();
  EXPECT_EQ(Rows(), (std::vector<String>{u"n1|A|k1", u"n2|A|k2", u"n3|B|k3"}));

  Fill({u"A", u"A", u"B"});
  g.RemoveCols(2, 2);
  g.Group(1);
  ASSERT_EQ(g.ColCount(), 1);
  g.UnGroup();
  EXPECT_EQ(Rows(), (std::vector<String>{u"n1", u"n2", u"n3"}));
}

TEST_F(GroupTest, SummaryRowsFollowEachGroupOutsideItsSpan) {
  Fill({u"A", u"A", u"B"});
  g.Grouping()->SetSummary(true);
  g.Grouping()->SetSummaryColor(clYellow);
  g.Group(2);
  EXPECT_EQ(Rows(), (std::vector<String>{u"H:A", u"n1|k1", u"n2|k2", u"S", u"H:B", u"n3|k3", u"S"}));
  EXPECT_EQ(g.GetNodeSpan(1), 3);
  EXPECT_EQ(g.GetNodeSpan(5), 2);
  EXPECT_EQ(g.Colors(1, 4), clYellow);
  g.UnGroup();
  EXPECT_EQ(Rows(), (std::vector<String>{u"n1|A|k1", u"n2|A|k2", u"n3|B|k3"}));
}

// A merged header behind a hidden first column is based at the first shown column, which holds
// the group's value, so the value shows; ungrouping splits it again.
TEST_F(GroupTest, MergedHeadersBehindAHiddenColumnShowTheirValue) {
  Fill({u"A", u"B"});
  g.SetColCount(6);
  g.Grouping()->SetMergeHeader(true);
  g.HideColumn(1);
  g.Group(2);
  const int shown = g.RealColIndex(1);
  for (int r : {1, 3}) {
    EXPECT_EQ(g.BaseCell(shown, r), TPoint(shown, r)) << r;
    EXPECT_TRUE(g.IsMergedCell(shown, r)) << r;
    EXPECT_EQ(g.Cells(shown, r), r == 1 ? u"A" : u"B");
  }
  g.UnGroup();
  EXPECT_FALSE(g.IsMergedCell(2, 1));
  g.UnHideColumnsAll();
  EXPECT_EQ(g.Cells(1, 1) + g.Cells(2, 1) + g.Cells(3, 1), u"n1Ak1");
  EXPECT_FALSE(g.IsMergedCell(1, 1));
}

TEST_F(GroupTest, ColumnOneAndLetterCase) {
  // Column 1 as the grouped column: the header texts still end in column 1; "a" and "A" are
  // two groups.
  Fill({u"x", u"y", u"z"});
  g.SetCells(1, 1, u"a");
  g.SetCells(1, 2, u"a");
  g.SetCells(1, 3, u"A");
  g.SortSettings()->SetAutoSortForGrouping(false);
  g.Group(1);
  EXPECT_EQ(Rows(), (std::vector<String>{u"H:a", u"x|k1", u"y|k2", u"H:A", u"z|k3"}));
  g.SetGroupColumn(0);  // changes nothing
  EXPECT_EQ(g.GroupColumn(), 1);
  g.SetGroupColumn(-1);
  EXPECT_EQ(g.GroupColumn(), -1);
  EXPECT_EQ(Rows(), (std::vector<String>{u"a|x|k1", u"a|y|k2", u"A|z|k3"}));
}

TEST_F(GroupTest, AutoSortBringsEqualValuesTogether) {
  Fill({u"B", u"A", u"B"});
  g.Group(2);
  EXPECT_EQ(Rows(), (std::vector<String>{u"H:A", u"n2|k2", u"H:B", u"n1|k1", u"n3|k3"}));
}

TEST_F(GroupTest, WithoutSortingEachRunIsAGroup) {
  Fill({u"A", u"B", u"A"});
  g.SortSettings()->SetAutoSortForGrouping(false);
  g.SetGroupColumn(2);
  EXPECT_EQ(Rows(), (std::vector<String>{u"H:A", u"n1|k1", u"H:B", u"n2|k2", u"H:A", u"n3|k3"}));
}

TEST_F(GroupTest, MergedHeadersSpanTheRow) {
  Fill({u"A", u"B"});
  g.Grouping()->SetMergeHeader(true);
  g.Grouping()->SetHeaderColor(clAqua);
  g.Group(2);
  for (int r : {1, 3}) {
    EXPECT_TRUE(g.IsMergedCell(1, r)) << r;
    EXPECT_EQ(g.CellSpan(1, r).X, g.ColCount() - 2) << r;
    EXPECT_EQ(g.Colors(1, r), clAqua) << r;
  }
  EXPECT_FALSE(g.IsMergedCell(1, 2));
  g.UnGroup();
  EXPECT_FALSE(g.IsMergedCell(1, 1));
  EXPECT_EQ(Rows(), (std::vector<String>{u"n1|A|k1", u"n2|B|k2"}));
}

TEST_F(GroupTest, ExpandOneLeavesTheFirstGroupOpen) {
  Fill({u"A", u"A", u"B", u"C"});
  g.CellNode()->SetExpandOne(true);
  g.Group(2);
  EXPECT_EQ(Rows(), (std::vector<String>{u"H:A", u"n1|k1", u"n2|k2", u"H:B", u"H:C"}));
  g.UnGroup();
  EXPECT_EQ(Rows(), (std::vector<String>{u"n1|A|k1", u"n2|A|k2", u"n3|B|k3", u"n4|C|k4"}));
  EXPECT_TRUE(g.CellNode()->ExpandOne());
}

// Sub-headers carry their value in the column after the sub-grouped one, or in that column
// itself when it is the last: never outside the grid.
TEST_F(GroupTest, SubGroupsAndBack) {
  struct TCase {
    bool Last;
    std::vector<String> Expected;  // columns 1 .. ColCount - 1 of every row, node rows marked
  } cases[] = {
      {true, {u"L1:A|", u"L2:|x", u"n1|", u"n2|", u"L2:|y", u"n3|", u"L1:B|", u"L2:|z", u"n4|"}},
      {false, {u"L1:A||", u"L2:||x", u"n1||e1", u"n2||e2", u"L2:||y", u"n3||e3", u"L1:B||", u"L2:||z", u"n4||e4"}},
  };
  for (const TCase& c : cases) {
    // Grouped by column 2; in the grouped grid column 2 is the former column 3.
    Fill({u"A", u"A", u"A", u"B"});
    if (!c.Last) {
      g.SetColCount(5);
      for (int r = 1; r <= 4; ++r) g.SetCells(4, r, u"e" + IntToStr(r));
    }
    g.SetCells(3, 1, u"x");
    g.SetCells(3, 2, u"x");
    g.SetCells(3, 3, u"y");
    g.SetCells(3, 4, u"z");
    g.Group(2);
    const int cols = g.ColCount();
    g.SubGroup(2);
    EXPECT_EQ(g.ColCount(), cols) << c.Last;
    std::vector<String> rows;
    for (int r = 1; r < g.RowCount(); ++r) {
      String s = g.IsNode(r) ? u"L" + IntToStr(g.GetNodeLevel(r)) + u":" : u"";
      for (int k = 1; k < g.ColCount(); ++k) s += (k > 1 ? u"|" : u"") + g.Cells(k, r);
      rows.push_back(s);
    }
    EXPECT_EQ(rows, c.Expected) << c.Last;
    EXPECT_EQ(g.GetNodeSpan(1), 6);
    EXPECT_EQ(g.GetSubNodeCount(1), 2);
    EXPECT_EQ(g.GetNodeSpan(2), 3);
    g.Grouping()->SetShowGroupCount(true);
    EXPECT_EQ(g.Cells(1, 1), u"A (3)");
    g.Grouping()->SetShowGroupCount(false);
    g.SubUnGroup(2);
    EXPECT_EQ(g.GetNodeSpan(1), 4);
    EXPECT_EQ(g.GetSubNodeCount(1), 0);
    g.UnGroup();
    if (c.Last) EXPECT_EQ(Rows(), (std::vector<String>{u"n1|A|x", u"n2|A|x", u"n3|A|y", u"n4|B|z"}));
    else EXPECT_EQ(Rows(), (std::vector<String>{u"n1|A|x|e1", u"n2|A|x|e2", u"n3|A|y|e3", u"n4|B|z|e4"}));
  }
}

TEST_F(GroupTest, UnGroupKeepsDataRowsWhenSummaryWasSwitchedOnAfterwards) {
  Fill({u"A", u"B"});
  g.Group(2);
  g.Grouping()->SetSummary(true);
  g.UnGroup();
  EXPECT_EQ(Rows(), (std::vector<String>{u"n1|A|k1", u"n2|B|k2"}));
}

TEST_F(GroupTest, UnGroupRemovesTheSummaryRowsWhenSummaryWasSwitchedOffAfterwards) {
  Fill({u"A", u"A", u"B"});
  g.Grouping()->SetSummary(true);
  g.Group(2);
  g.Grouping()->SetSummary(false);
  g.UnGroup();
  EXPECT_EQ(Rows(), (std::vector<String>{u"n1|A|k1", u"n2|A|k2", u"n3|B|k3"}));
  for (int r = 1; r < g.RowCount(); ++r) EXPECT_FALSE(g.IsSummary(r)) << r;
}

TEST_F(GroupTest, NothingToGroup) {
  Fill({u"A"});
  g.SetFixedCols(1);
  g.Group(0);  // a fixed column
  g.Group(9);  // no such column
  EXPECT_EQ(g.GroupColumn(), -1);
  EXPECT_EQ(g.ColCount(), 4);
  g.UnGroup();
  EXPECT_EQ(Rows(), (std::vector<String>{u"n1|A|k1"}));
}

}  // namespace

#include "grid/find/AdvGridFooterPanel.h"
#include "grid/demo/GridDemo.h"
#include "grid/tests/GridDemoTestSupport.h"
#include "testing/TempFolder.h"

namespace {

// The demo's Nodes menu, item by item, as the operator picks them.
TEST(GridDemoNodes, EveryItemOfTheMenuWorksOnTheChannelTable) {
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = form.Grid();
  auto pick = [&](const String& Caption) { PickDemoItem(form, u"Nodes", Caption); };
  pick(u"Group by mode");
  EXPECT_EQ(g->GroupColumn(), 3);
  // Sorted by the mode column, which went: no header (the note's took its place) shows the
  // sort glyph.
  EXPECT_EQ(g->SortSettings()->Column(), -1);
  EXPECT_EQ(g->NumNodes(), 4);
  EXPECT_EQ(g->RowCount(), 1 + 10 + 4 + 4);
  pick(u"Contract all");
  EXPECT_EQ(g->RowCount(), 1 + 4 + 4);
  pick(u"Expand all");
  pick(u"Average level per group");
  EXPECT_FALSE(g->Cells(2, 1 + 1 + g->GetNodeSpan(1) - 1).empty());
  pick(u"Floating footer with totals");
  EXPECT_TRUE(g->FloatingFooter()->Visible());
  EXPECT_EQ(g->Cells(5, g->RowCount() - 1), u"100.00");  // the signal column, left of the taken-out mode
  pick(u"Footer panel: note preview");
  pick(u"Footer panel: channel template");
  RenderControl(g->FooterPanel());
  pick(u"Hide the footer");
  EXPECT_FALSE(g->FloatingFooter()->Visible());
  pick(u"Ungroup");
  EXPECT_EQ(g->GroupColumn(), -1);
  EXPECT_EQ(g->RowCount(), 11);
  // The channels stay in the order grouping sorted them into.
  EXPECT_EQ(g->Cells(3, 1), u"Momentary");
  EXPECT_EQ(g->Cells(1, 1), u"426.0625");
}

// Grouped by mode, the footer previews show the note and the row's mode (its group header's
// text), and follow the current row; a totals footer switched to a preview and then
// ungrouped leaves no row behind, so a save writes the ten channels only.
TEST(GridDemoNodes, FooterPreviewsFollowTheGroupedColumnsAndLeaveNoRowBehind) {
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = form.Grid();
  auto pick = [&](const String& Caption) { PickDemoItem(form, u"Nodes", Caption); };
  TFloatingFooter* ff = g->FloatingFooter();
  pick(u"Group by mode");
  pick(u"Floating footer with totals");
  pick(u"Footer panel: note preview");
  EXPECT_EQ(g->Cells(ff->Column(), 0), u"Note");
  // Channel 1's row holds the note (first of its one-shot group).
  int one = -1;
  for (int r = 1; r < g->RowCount(); ++r)
    if (g->Cells(0, r) == u"1") one = r;
  ASSERT_GT(one, 0);
  const TRect cell = g->CellRect(1, one);
  SimulateClick(g, cell.Left + 5, cell.Top + 5);
  ProcessPendingEvents();
  ASSERT_EQ(g->Row(), one);
  EXPECT_EQ(g->Cells(ff->Column(), g->Row()), u"Channels 1 to 3: receiver test set");
  pick(u"Footer panel: channel template");
  auto* panel = static_cast<TFooterPanel*>(g->FooterPanel());
  EXPECT_EQ(panel->ExpandTemplate(ff->CustomTemplate()), u"Channel <b>1</b>: 426.0250 MHz, -131 dBm, <i>One-shot</i>");
  // Another row of another group: the template follows.
  int two = -1;
  for (int r = 1; r < g->RowCount(); ++r)
    if (g->Cells(0, r) == u"2") two = r;
  ASSERT_GT(two, 0);
  const TRect cell2 = g->CellRect(1, two);
  SimulateClick(g, cell2.Left + 5, cell2.Top + 5);
  ProcessPendingEvents();
  EXPECT_EQ(panel->ExpandTemplate(ff->CustomTemplate()), u"Channel <b>2</b>: 426.0375 MHz, -122 dBm, <i>Toggle</i>");

  pick(u"Ungroup");
  EXPECT_EQ(g->RowCount(), 11);
  EXPECT_NE(ff->CustomTemplate().find(u"<#3>"), String::npos);  // the mode is a column again
  pick(u"Footer panel: note preview");
  EXPECT_EQ(ff->Column(), 4);
  pick(u"Hide the footer");
  EXPECT_EQ(g->RowCount(), 11);
  TempFolder folder;
  g->SaveToCSV(folder.FileS("channels.csv"));
  std::string csv = folder.Read("channels.csv");
  EXPECT_EQ(csv.find("Average"), std::string::npos);
  size_t lines = 0;
  for (char c : csv) lines += c == '\n';
  EXPECT_EQ(lines, 11u) << csv;
}

}  // namespace

// Rows of one value that the sort finds equal (the columns to the right alike) keep the
// order they had: "n1", "n4", ... under each header, never reversed.
TEST_F(GroupTest, RowsOfAGroupKeepTheirOrder) {
  std::vector<String> values;
  for (int i = 0; i < 30; ++i) values.push_back(String(1, char16_t(u'C' - i % 3)));
  Fill(values);
  for (int r = 1; r <= 30; ++r) g.SetCells(3, r, u"same");
  g.Group(2);
  const std::vector<String> rows = Rows();
  ASSERT_EQ(rows.size(), 33u);
  int last = 0;
  for (const String& row : rows) {
    if (row.rfind(u"H:", 0) == 0) {
      last = 0;
      continue;
    }
    const int n = StrToInt(row.substr(1, row.find(u'|') - 1));
    EXPECT_GT(n, last) << StringToUTF8(row);
    last = n;
  }
  EXPECT_EQ(rows.front(), u"H:A");
}

// A click on an expanded group's header row selects its rows (with disjunct rows: marks
// them); a contracted group, column 0 and the switch off select only what a click selects.
TEST_F(GroupTest, AutoSelectGroupSelectsTheRowsOfAClickedGroup) {
  Fill({u"A", u"A", u"B", u"B"});
  g.Group(2);  // H:A (1), 2, 3, H:B (4), 5, 6
  auto click = [&](int c, int r) {
    const TRect R = g.CellRect(c, r);
    SimulateClick(&g, R.Left + 8, R.Top + 4);
    ProcessPendingEvents();
  };
  auto rows = [&] { return std::pair(g.Selection().Top, g.Selection().Bottom); };
  click(2, 4);
  EXPECT_EQ(rows(), std::pair(4, 4)) << "the switch is off";
  g.Grouping()->SetAutoSelectGroup(true);
  click(2, 1);
  EXPECT_EQ(rows(), std::pair(1, 3));
  EXPECT_EQ(g.Selection().Left, g.FixedCols());
  EXPECT_EQ(g.Selection().Right, g.ColCount() - 1);
  click(1, 4);
  EXPECT_EQ(rows(), std::pair(4, 6));
  g.ContractNode(1);  // H:A (1), H:B (2), 3, 4
  click(2, 1);
  EXPECT_EQ(rows(), std::pair(1, 1));

  g.ExpandNode(1);
  g.MouseActions()->SetDisjunctRowSelect(true);
  click(2, 4);
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(g.RowSelect(r), r >= 4) << r;
}

// The sort column names a column, not a place: inserting or removing columns before it moves
// it along, and removing it (as grouping does with the column it sorted) leaves no column
// marked as sorted, so the glyph never lands on the column that took its place.
TEST_F(GroupTest, SortColumnFollowsItsColumnAndGoesWithIt) {
  Fill({u"b", u"a", u"b"});
  g.SetColCount(5);
  TSortSettings* s = g.SortSettings();
  s->SetShow(true);
  s->SetColumn(3);
  g.InsertCols(1, 2);
  EXPECT_EQ(s->Column(), 5);
  g.RemoveCols(1, 2);
  EXPECT_EQ(s->Column(), 3);
  g.InsertCols(4, 1);
  EXPECT_EQ(s->Column(), 3) << "a column inserted right of it";
  s->SetAutoSortForGrouping(false);
  g.Group(2);
  EXPECT_EQ(s->Column(), 2) << "the column right of the grouped one";
  g.UnGroup();
  EXPECT_EQ(s->Column(), 3);
  s->SetAutoSortForGrouping(true);
  g.Group(2);  // sorts by the grouped column, which then goes
  EXPECT_EQ(s->Column(), -1);
  g.UnGroup();
  EXPECT_EQ(s->Column(), -1);
}

// Cell marks ride with their rows through grouping: one in the grouped column waits while the
// column is out (not counted, not shown) and is back in its cell after UnGroup.
TEST_F(GroupTest, CellMarksOfTheGroupedColumnComeBackWithUnGroup) {
  Fill({u"A", u"A", u"B", u"B"});
  g.MouseActions()->SetDisjunctCellSelect(true);
  g.SetSelectedCells(2, 2, true);
  g.SetSelectedCells(3, 4, true);
  g.Group(2);
  ASSERT_EQ(g.SelectedCellsCount(), 1);
  // Row "n4" now stands under the second header, its key in column 2.
  EXPECT_EQ(g.Cells(2, g.SelectedCell(0).Y), u"k4");
  EXPECT_EQ(g.SelectedCell(0).X, 2);
  g.UnGroup();
  EXPECT_EQ(g.SelectedCellsCount(), 2);
  EXPECT_TRUE(g.SelectedCells(2, 2));
  EXPECT_TRUE(g.SelectedCells(3, 4));
  EXPECT_EQ(g.Cells(2, 2), u"A");
}

// A row hidden (by a filter or by hand) while the grid is grouped and ungrouped keeps its
// cell of the grouped column, text and record, and shows it again when it comes back.
TEST_F(GroupTest, HiddenRowsKeepTheirCellOfTheGroupedColumn) {
  Fill({u"B", u"A", u"B", u"A"});
  g.SetColors(2, 3, clRed);
  auto* f = g.Filter()->Add();
  f->SetColumn(1);
  f->SetCondition(u"!n3");
  g.SetFilterActive(true);
  g.HideRow(4);
  g.Group(2);
  g.UnGroup();
  g.SetFilterActive(false);
  g.UnHideRowsAll();
  EXPECT_EQ(g.Cells(2, 0), u"Kind");
  for (int r = 1; r <= 4; ++r) {
    const String name = g.Cells(1, r);
    EXPECT_EQ(g.Cells(2, r), name == u"n1" || name == u"n3" ? u"B" : u"A") << StringToUTF8(name);
    if (name == u"n3") {
      EXPECT_EQ(g.Colors(2, r), clRed);
    }
  }
}

// A grouping whose sort is refused (rows merged over several rows, without AutoColumnMerge)
// raises and leaves the grid as it was, not grouped.
TEST_F(GroupTest, ARefusedSortLeavesTheGridUngrouped) {
  Fill({u"B", u"A", u"B"});
  g.MergeCells(3, 1, 1, 2);
  EXPECT_THROW(g.Group(2), VUreReriVorov);
  EXPECT_EQ(g.GroupColumn(), -1);
  g.UnGroup();
  EXPECT_EQ(g.ColCount(), 4);
  EXPECT_EQ(Rows(), (std::vector<String>{u"n1|B|k1", u"n2|A|k1", u"n3|B|k3"}));
  EXPECT_EQ(g.CellSpan(3, 1), TPoint(0, 1));
}

// A data row hidden by a filter while the grid is grouped takes its group's value back with
// UnGroup, like the rows shown.
TEST_F(GroupTest, RowsHiddenWhileGroupedTakeTheirGroupsValue) {
  Fill({u"B", u"A", u"B", u"A"});
  g.Group(2);
  auto* f = g.Filter()->Add();
  f->SetColumn(1);
  f->SetCondition(u"!n3");
  g.SetFilterActive(true);
  g.UnGroup();
  g.SetFilterActive(false);
  for (int r = 1; r <= 4; ++r) {
    const String name = g.Cells(1, r);
    EXPECT_EQ(g.Cells(2, r), name == u"n1" || name == u"n3" ? u"B" : u"A") << StringToUTF8(name);
  }
}

// A row hidden before the grouping and shown again while grouped keeps its own cell of the
// grouped column (text and record) through UnGroup, whatever group it came back into and
// whatever moved meanwhile.
TEST_F(GroupTest, ARowShownWhileGroupedKeepsItsOwnCellOfTheGroupedColumn) {
  struct TCase {
    const char* Name;
    void (*WhileGrouped)(DEreDuzeroVaro& g, int Real);
  };
  const TCase cases[] = {
      {"shown", [](DEreDuzeroVaro&, int) {}},
      {"shown, hidden and shown again",
       [](DEreDuzeroVaro& g, int Real) {
         g.HideRow(Real);
         g.UnHideRow(Real);
       }},
      {"shown, rows inserted above", [](DEreDuzeroVaro& g, int) { g.InsertRows(1, 2); }},
      {"shown, moved to the top", [](DEreDuzeroVaro& g, int Real) { g.MoveRow(g.DisplRowIndex(Real), 1); }},
      {"shown, each group sorted down",
       [](DEreDuzeroVaro& g, int) {
         g.SortSettings()->SetColumn(1);
         g.SortSettings()->SetDirection(sdDescending);
         g.QSortGroup();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGridForm form;
    DEreDuzeroVaro& g = *form.grid;
    g.SetColCount(4);
    g.SetRowCount(5);
    const String kinds[] = {u"", u"B", u"A", u"B", u"C"};
    for (int r = 1; r <= 4; ++r) {
      g.SetCells(1, r, u"n" + IntToStr(r));
      g.SetCells(2, r, kinds[r]);
    }
    g.SetColors(2, 4, clRed);
    g.HideRow(4);
    g.Group(2);
    int real = -1;
    for (int r = 0; r < g.TotalRowCount(); ++r)
      if (g.AllCells(1, r) == u"n4") real = r;
    ASSERT_GE(real, 0);
    g.UnHideRow(real);
    c.WhileGrouped(g, real);
    g.UnGroup();
    g.UnHideRowsAll();
    for (int r = 1; r < g.RowCount(); ++r) {
      const String name = g.Cells(1, r);
      if (name.empty()) continue;  // a row inserted meanwhile
      const int n = StrToInt(name.substr(1));
      EXPECT_EQ(g.Cells(2, r), kinds[n]) << StringToUTF8(name);
      if (n == 4) {
        EXPECT_EQ(g.Colors(2, r), clRed);
      }
    }
  }
}

namespace {

// Areas the grouping tears (by its header rows or by taking the grouped column out), also in
// rows hidden meanwhile, are split, each cell keeping its own text; no area is left behind
// whose cells do not name it, after Group and after UnGroup (which may merge one again).
TEST_F(GroupTest, AreasTheGroupingTearsAreSplitEachCellKeepingItsText) {
  struct TCase {
    const char* What;
    TGridRect Area;  // Left, Top: the base; Right, Bottom: the spans
    int Hidden;      // a row hidden before the grouping, -1: none
    bool ShownWhileGrouped;
  };
  const TCase cases[] = {
      {"over the header and a data row", {0, 0, 4, 2}, -1, false},
      {"over two data rows", {0, 1, 4, 2}, -1, false},
      {"over the last two data rows", {0, 2, 4, 2}, -1, false},
      {"over one row's columns", {0, 2, 4, 1}, -1, false},
      {"over a hidden row's columns", {0, 2, 4, 1}, 2, false},
      {"over the columns of a row shown while grouped", {0, 2, 4, 1}, 2, true},
      {"over a hidden row's columns from the grouped one", {2, 2, 2, 1}, 2, true},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.What);
    TGridForm t;
    DEreDuzeroVaro& g = *t.grid;
    g.SortSettings()->SetAutoColumnMerge(true);
    g.SetColCount(4);
    g.SetRowCount(4);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) g.SetCells(c, r, u"c" + IntToStr(c) + IntToStr(r));
    g.MergeCells(k.Area.Left, k.Area.Top, k.Area.Right, k.Area.Bottom);
    if (k.Hidden >= 0) g.HideRow(k.Hidden);
    g.Group(2);
    if (k.ShownWhileGrouped) g.UnHideRowsAll();
    ExpectAreasHold(g, "grouped");
    g.UnGroup();
    g.UnHideRowsAll();
    ASSERT_EQ(g.ColCount(), 4);
    ASSERT_EQ(g.RowCount(), 4);
    // Every row holds its own texts (the grouping's sort may have moved it).
    for (int d = 0; d < 4; ++d) {
      const String row = g.GridCells(0, d).substr(2);
      for (int c = 0; c < 4; ++c) EXPECT_EQ(g.GridCells(c, d), u"c" + IntToStr(c) + row) << "row " << d;
    }
    ExpectAreasHold(g, "ungrouped");
  }
}

// An area of shown rows over the grouped column and others is split while the column is out
// and merged again by UnGroup, wherever the grouping's sort put its row; one whose covered
// cell was written meanwhile stays split, showing what was written.
TEST_F(GroupTest, UnGroupMergesAgainTheAreasOverTheGroupedColumn) {
  struct TCase {
    const char* What;
    int Col, Cols;  // the area's base column and width, in row 2
    bool Written;
  };
  const TCase cases[] = {
      {"from the left", 0, 2, false},
      {"across", 1, 3, false},
      {"from the grouped column", 2, 2, false},
      {"a covered cell written while grouped", 1, 3, true},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.What);
    TGridForm t;
    DEreDuzeroVaro& g = *t.grid;
    g.SetFixedCols(0);
    g.SetColCount(4);
    g.SetRowCount(4);
    const char16_t* kinds[] = {u"H", u"b", u"a", u"b"};
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) g.SetCells(c, r, c == 2 ? String(kinds[r]) : u"c" + IntToStr(c) + IntToStr(r));
    g.MergeCells(k.Col, 2, k.Cols, 1);
    g.Group(2);
    if (k.Written) {
      for (int r = 0; r < g.RowCount(); ++r) {
        if (g.GridCells(1, r) == u"c12") g.SetCells(2, r, u"typed");  // column 3 before the grouping
      }
    }
    g.UnGroup();
    int row = -1;
    for (int r = 1; r < g.RowCount(); ++r)
      if (g.GridCells(0, r) == u"c02" || g.GridCells(1, r) == u"c12") row = r;
    ASSERT_GE(row, 1);
    EXPECT_EQ(g.CellSpan(k.Col, row), k.Written ? TPoint(0, 0) : TPoint(k.Cols - 1, 0));
    // The grouped column's cell has its own text back; the area shows its base's.
    EXPECT_EQ(g.GridCells(2, row), u"a");
    EXPECT_EQ(g.Cells(k.Col + k.Cols - 1, row), k.Written ? String(u"typed") : g.GridCells(k.Col, row));
    ExpectAreasHold(g, "ungrouped");
  }
}

// Without fixed columns column 0 can be grouped, and UnGroup puts it back like any other.
TEST_F(GroupTest, ColumnZeroComesBackWithUnGroup) {
  Fill({u"B", u"A", u"B"});
  g.SetFixedCols(0);
  for (int r = 1; r <= 3; ++r) g.SetCells(0, r, r == 2 ? u"y" : u"x");
  g.SetCells(0, 0, u"Zero");
  g.Group(0);
  EXPECT_EQ(g.GroupColumn(), 0);
  EXPECT_EQ(g.ColCount(), 3);
  // The header texts stand in column 1, beside the node's button.
  EXPECT_EQ(g.Cells(1, 1), u"x");
  g.UnGroup();
  EXPECT_EQ(g.GroupColumn(), -1);
  EXPECT_EQ(g.ColCount(), 4);
  EXPECT_EQ(g.NumNodes(), 0);
  EXPECT_EQ(g.Cells(0, 0), u"Zero");
  EXPECT_EQ(Rows(), (std::vector<String>{u"n1|B|k1", u"n3|B|k3", u"n2|A|k2"}));
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(g.Cells(0, r), g.Cells(1, r) == u"n2" ? u"y" : u"x") << r;
}

}  // namespace

namespace {

// An area over the grouped column in rows hidden before the grouping (together, or one at a
// time, which the rows note), or hidden while grouped, is merged again by UnGroup as a shown
// one is: it shows whole when its rows come back, each cell with its own text.
TEST_F(GroupTest, UnGroupMergesAgainTheAreasOfHiddenRows) {
  struct TCase {
    const char* What;
    int Col, Cols, Rows;    // the area from row 2
    std::vector<int> Hide;  // rows hidden one at a time before the grouping
    bool HideTogether;      // the area's rows hidden at once instead
    bool WhileGrouped;      // its first row hidden while grouped instead
  };
  const TCase cases[] = {
      {"one row hidden before the grouping", 1, 3, 1, {}, true, false},
      {"two rows hidden together", 1, 3, 2, {}, true, false},
      {"two rows hidden one by one", 1, 3, 2, {2, 3}, false, false},
      {"in the grouped column alone, hidden one by one", 2, 1, 2, {3, 2}, false, false},
      {"one row hidden while grouped", 1, 3, 1, {}, false, true},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.What);
    TGridForm t;
    DEreDuzeroVaro& g = *t.grid;
    g.SetColCount(4);
    g.SetRowCount(6);
    const char16_t* kinds[] = {u"H", u"b", u"a", u"a", u"b", u"a"};
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 4; ++c) g.SetCells(c, r, c == 2 ? String(kinds[r]) : u"c" + IntToStr(c) + IntToStr(r));
    g.MergeCells(k.Col, 2, k.Cols, k.Rows);
    if (k.HideTogether) g.HideRows(2, 1 + k.Rows);
    for (int r : k.Hide) g.HideRow(r);
    g.Group(2);
    if (k.WhileGrouped) {
      for (int d = g.FixedRows(); d < g.RowCount(); ++d)
        if (g.GridCells(0, d) == u"c02") {
          g.HideRow(g.RealRowIndex(d));
          break;
        }
      ASSERT_EQ(g.NumHiddenRows(), 1);
    }
    g.UnGroup();
    g.UnHideRowsAll();
    ASSERT_EQ(g.ColCount(), 4);
    ASSERT_EQ(g.RowCount(), 6);
    int row = -1;
    for (int r = 1; r < g.RowCount(); ++r)
      if (g.GridCells(0, r) == u"c02") row = r;
    ASSERT_GE(row, 1);
    EXPECT_EQ(g.CellSpan(k.Col, row), TPoint(k.Cols - 1, k.Rows - 1));
    for (int y = 0; y < k.Rows; ++y) {
      ASSERT_LT(row + y, g.RowCount());
      const String n = IntToStr(2 + y);
      EXPECT_EQ(g.GridCells(0, row + y), u"c0" + n);
      EXPECT_EQ(g.GridCells(1, row + y), u"c1" + n);
      EXPECT_EQ(g.GridCells(2, row + y), u"a");
      EXPECT_EQ(g.GridCells(3, row + y), u"c3" + n);
    }
    EXPECT_EQ(g.Cells(k.Col + k.Cols - 1, row + k.Rows - 1), g.GridCells(k.Col, row));
    ExpectAreasHold(g, "ungrouped");
  }
}

}  // namespace

// A node of the user's over data rows, expanded or contracted, is a data row to the grouping:
// UnGroup takes away the header rows it added and no other, so every row comes back with its
// cells.
TEST_F(GroupTest, UnGroupKeepsTheRowsOfTheUsersNodes) {
  for (const bool contracted : {false, true}) {
    SCOPED_TRACE(contracted ? "contracted" : "expanded");
    TGridForm t;
    DEreDuzeroVaro& g = *t.grid;
    g.SetColCount(4);
    g.SetRowCount(5);
    const char16_t* kinds[] = {u"Kind", u"B", u"A", u"B", u"A"};
    for (int r = 0; r < 5; ++r) {
      g.SetCells(1, r, u"n" + IntToStr(r));
      g.SetCells(2, r, kinds[r]);
      g.SetCells(3, r, u"k" + IntToStr(r));
    }
    g.AddNode(1, 3);
    if (contracted) g.ContractNode(1);
    g.Group(2);
    g.UnGroup();
    g.UnHideRowsAll();
    ASSERT_EQ(g.RowCount(), 5);
    std::vector<bool> seen(5, false);
    for (int r = 1; r < 5; ++r) {
      const int n = StrToIntDef(g.Cells(1, r).substr(1), 0);
      ASSERT_TRUE(n >= 1 && n <= 4 && !seen[n]) << "row " << r << ": " << StringToUTF8(g.Cells(1, r));
      seen[n] = true;
      EXPECT_EQ(g.Cells(2, r), kinds[n]) << n;
      EXPECT_EQ(g.Cells(3, r), u"k" + IntToStr(n)) << n;
    }
  }
}

// Sub-grouping counts columns as stored: behind a hidden column the last stored column can be
// sub-grouped, and the sub-headers' texts stand in the next stored column.
TEST_F(GroupTest, SubGroupsBehindAHiddenColumn) {
  for (const int column : {2, 3}) {  // counted in the grouped grid; 3 is the last stored column
    Fill({u"A", u"A", u"B"});
    g.SetColCount(5);
    for (int r = 1; r <= 3; ++r) {
      g.SetCells(3, r, r < 3 ? u"x" : u"y");
      g.SetCells(4, r, r < 3 ? u"p" : u"q");
    }
    g.Group(2);  // columns now: 1 "n", 2 "x"/"y", 3 "p"/"q"
    g.HideColumn(1);
    const int rows = g.RowCount();
    g.SubGroup(column);
    ASSERT_EQ(g.RowCount(), rows + 2) << column << ": a sub-header above each group's run";
    EXPECT_TRUE(g.IsNode(2)) << column;
    EXPECT_EQ(g.GetNodeLevel(2), 2) << column;
    EXPECT_EQ(g.Cells(3, 2), column == 2 ? u"x" : u"p") << column;
    g.SubUnGroup(column);
    EXPECT_EQ(g.RowCount(), rows) << column;
    g.UnHideColumnsAll();
    g.UnGroup();
    for (int r = 1; r <= 3; ++r) {
      const String v = r < 3 ? u"A|x|p" : u"B|y|q";
      EXPECT_EQ(g.Cells(1, r) + u"|" + g.Cells(2, r) + u"|" + g.Cells(3, r) + u"|" + g.Cells(4, r),
                u"n" + IntToStr(r) + u"|" + v) << column;
    }
  }
}

// The header texts stay in the column Group wrote them to: hiding or showing columns while
// grouped (the first shown column changing either way) and ungrouping with the columns as they
// are gives every row its group value back.
TEST_F(GroupTest, UnGroupAfterColumnsHiddenOrShownWhileGrouped) {
  struct TCase {
    const char* Name;
    int HideBefore;  // a column hidden before Group, or -1
    int HideWhile;   // a column hidden while grouped, or -1
    bool ShowAllWhile;
    bool MergeHeader;
  };
  for (const TCase& c : {TCase{"hidden while grouped", -1, 1, false, false},
                         TCase{"hidden while grouped, merged headers", -1, 1, false, true},
                         TCase{"hidden before, shown while grouped", 1, -1, true, false},
                         TCase{"hidden before, shown while grouped, merged headers", 1, -1, true, true}}) {
    Fill({u"A", u"A", u"B"});
    g.Grouping()->SetMergeHeader(c.MergeHeader);
    if (c.HideBefore >= 0) g.HideColumn(c.HideBefore);
    g.Group(2);
    if (c.HideWhile >= 0) g.HideColumn(c.HideWhile);
    if (c.ShowAllWhile) g.UnHideColumnsAll();
    g.UnGroup();
    g.UnHideColumnsAll();
    ASSERT_EQ(g.RowCount(), 4) << c.Name;
    for (int r = 1; r <= 3; ++r)
      EXPECT_EQ(g.Cells(1, r) + u"|" + g.Cells(2, r) + u"|" + g.Cells(3, r),
                u"n" + IntToStr(r) + u"|" + (r < 3 ? u"A" : u"B") + u"|k" + IntToStr(r)) << c.Name << " row " << r;
  }
}

// Grouping by a hidden column takes it out as any other; ungrouping gives the table back with the column hidden again, at its width.
TEST_F(GroupTest, GroupingByAHiddenColumnGivesItBackHidden) {
  Fill({u"A", u"A", u"B", u"B"});
  g.HideColumn(2);
  g.Group(2);
  EXPECT_EQ(g.GroupColumn(), 2);
  EXPECT_EQ(g.NumHiddenColumns(), 0);
  EXPECT_EQ(Rows(), (std::vector<String>{u"H:A", u"n1|k1", u"n2|k2", u"H:B", u"n3|k3", u"n4|k4"}));
  g.UnGroup();
  EXPECT_TRUE(g.IsHiddenColumn(2));
  EXPECT_EQ(g.ColCount(), 3);
  EXPECT_EQ(g.AllColWidths(2), 77);
  g.UnHideColumnsAll();
  EXPECT_EQ(Rows(), (std::vector<String>{u"n1|A|k1", u"n2|A|k2", u"n3|B|k3", u"n4|B|k4"}));
  EXPECT_EQ(g.Cells(2, 0), u"Kind");
  EXPECT_EQ(g.ColWidths(2), 77);
}
