// The string grid's nodes: making and removing them, contracting and expanding (nested and
// with rows hidden outside them), the tree queries, child rows and expand cells.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "grid/tests/GridTestSupport.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Nine rows under the header, column 1 of each naming its real row.
void NameRows(DEreDuzeroVaro& g) {
  g.SetColCount(3);
  g.SetRowCount(10);
  for (int r = 1; r < 10; ++r) g.SetCells(1, r, u"r" + IntToStr(r));
}

// Column 1 of the displayed rows from row 1.
String ShownRows(DEreDuzeroVaro& g) {
  String s;
  for (int r = 1; r < g.RowCount(); ++r) s += (s.empty() ? u"" : u" ") + g.Cells(1, r);
  return s;
}

class NodesTest : public ::testing::Test {
protected:
  TGridForm f;
  DEreDuzeroVaro& g = *f.grid;
  void SetUp() override { NameRows(g); }
  String Shown() { return ShownRows(g); }
};

TEST_F(NodesTest, AddNodeRaisesLevelsAndMovesOffColumnZero) {
  g.SetFixedCols(0);
  g.SetCol(0);
  g.AddNode(2, 3);
  EXPECT_TRUE(g.IsNode(2));
  EXPECT_EQ(g.GetNodeSpan(2), 3);
  EXPECT_FALSE(g.GetNodeState(2));
  EXPECT_EQ(g.NumNodes(), 1);
  EXPECT_TRUE(g.HasNodes());
  EXPECT_EQ(g.Col(), 1);
  for (int r : {2, 3, 4}) EXPECT_EQ(g.CellProperties(0, r)->NodeLevel(), 1) << r;
  EXPECT_FALSE(g.HasCellProperties(0, 5));
  g.AddNode(3, 2);
  EXPECT_EQ(g.GetNodeLevel(3), 2);
  EXPECT_EQ(g.CellProperties(0, 4)->NodeLevel(), 2);
  EXPECT_EQ(g.GetNodeLevel(2), 1);
  EXPECT_EQ(g.GetNodeLevel(5), -1);
  EXPECT_EQ(g.GetNodeSpan(5), -1);
  EXPECT_EQ(g.GetSubNodeCount(5), 0);
  EXPECT_EQ(g.NumNodes(), 2);
}

// Moved off the node column into a merged area, the current cell rests on the area's base: a
// covered cell current would take an edit or a paste meant for the area.
TEST_F(NodesTest, AddNodeMovesTheCurrentCellOntoTheBaseOfAnAreaInColumnOne) {
  g.SetFixedCols(0);
  g.MergeCells(1, 1, 2, 2);  // columns 1-2, rows 1-2
  g.SetCol(0);
  g.SetRow(2);
  g.AddNode(2, 2);
  EXPECT_EQ(g.Col(), 1);
  EXPECT_EQ(g.Row(), 1);
}

// An area based in the node column cannot take the current cell at its base while the grid
// holds a node; once the node goes, the base is current.
TEST_F(NodesTest, RemovingTheLastNodeMakesTheBaseOfAnAreaInColumnZeroCurrent) {
  g.SetFixedCols(0);
  g.AddNode(5, 2);
  g.FocusCell(1, 3);
  g.MergeCells(0, 2, 2, 2);  // columns 0-1, rows 2-3
  g.RemoveNode(5);
  EXPECT_FALSE(g.HasNodes());
  EXPECT_EQ(g.Col(), 0);
  EXPECT_EQ(g.Row(), 2);
}

TEST_F(NodesTest, InsertAndDeleteKeysInsideANodeKeepItsSpan) {
  g.AddNode(2, 3);  // rows 2 to 4
  g.Navigation()->SetAllowInsertRow(true);
  g.Navigation()->SetAllowDeleteRow(true);
  g.SetFocus();
  g.SetRow(3);
  SimulateKeyStroke(&g, VK_INSERT);
  EXPECT_EQ(g.RowCount(), 11);
  EXPECT_EQ(g.GetNodeSpan(2), 4);
  EXPECT_EQ(Shown(), u"r1 r2  r3 r4 r5 r6 r7 r8 r9");
  g.SetRow(4);
  SimulateKeyStroke(&g, VK_DELETE);
  SimulateKeyStroke(&g, VK_DELETE);
  EXPECT_EQ(g.GetNodeSpan(2), 2);
  EXPECT_EQ(Shown(), u"r1 r2  r5 r6 r7 r8 r9");
  // Outside a node a plain row comes and goes.
  g.SetRow(6);
  SimulateKeyStroke(&g, VK_INSERT);
  EXPECT_EQ(g.GetNodeSpan(2), 2);
  EXPECT_EQ(Shown(), u"r1 r2  r5 r6  r7 r8 r9");
}

// Below a contracted node the shown rows stand above their stored ones: Insert and Delete
// still act on the current row, inside its own node.
TEST_F(NodesTest, InsertAndDeleteKeysBelowAContractedNodeActOnTheCurrentRow) {
  struct TCase {
    Word Key;
    const char16_t* Shown;  // after the key, then with every node expanded
    const char16_t* Expanded;
    int Span;  // of the node on r5
  } cases[] = {
      {VK_DELETE, u"r1 r2 r4 r5 r7 r8 r9", u"r1 r2 r3 r4 r5 r7 r8 r9", 2},
      {VK_INSERT, u"r1 r2 r4 r5  r6 r7 r8 r9", u"r1 r2 r3 r4 r5  r6 r7 r8 r9", 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Key);
    TGridForm h;
    DEreDuzeroVaro& t = *h.grid;
    NameRows(t);
    t.AddNode(2, 2);  // r2 and r3
    t.AddNode(5, 3);  // r5 to r7
    t.ContractNode(2);
    t.Navigation()->SetAllowInsertRow(true);
    t.Navigation()->SetAllowDeleteRow(true);
    t.SetFocus();
    t.SetRow(5);  // r6
    SimulateKeyStroke(&t, c.Key);
    EXPECT_EQ(ShownRows(t), c.Shown);
    EXPECT_EQ(t.GetNodeSpan(4), c.Span);
    t.ExpandAll();
    EXPECT_EQ(ShownRows(t), c.Expanded);
  }
}

TEST_F(NodesTest, AClickOnTheGlyphContractsAndExpandsTheNode) {
  g.AddNode(2, 3);
  ProcessPendingEvents();
  const TRect r = g.CellRect(0, 2);
  const int y = (r.Top + r.Bottom) / 2;
  SimulateClick(&g, r.Right - 5, y);  // beside the glyph: nothing
  EXPECT_FALSE(g.GetNodeState(2));
  SimulateClick(&g, r.Left + 8, y);
  EXPECT_TRUE(g.GetNodeState(2));
  EXPECT_EQ(Shown(), u"r1 r2 r5 r6 r7 r8 r9");
  SimulateMouseMove(&g, r.Left + 8, y + 40);
  SimulateClick(&g, r.Left + 9, y);
  EXPECT_FALSE(g.GetNodeState(2));
  EXPECT_EQ(Shown(), u"r1 r2 r3 r4 r5 r6 r7 r8 r9");
}

TEST_F(NodesTest, BadNodeRowOrSpanRaisesAndChangesNothing) {
  EXPECT_THROW(g.AddNode(-1, 1), VUreReriVorov);
  EXPECT_THROW(g.AddNode(10, 1), VUreReriVorov);
  EXPECT_THROW(g.AddNode(8, 3), VUreReriVorov);
  EXPECT_THROW(g.AddNode(2, -1), VUreReriVorov);
  EXPECT_EQ(g.NumNodes(), 0);
  for (int r = 0; r < 10; ++r) EXPECT_FALSE(g.IsNode(r));
}

TEST_F(NodesTest, ContractHidesTheSpanAndExpandPutsItBack) {
  g.AddNode(2, 3);
  g.ContractNode(2);
  EXPECT_TRUE(g.GetNodeState(2));
  EXPECT_EQ(g.RowCount(), 8);
  EXPECT_EQ(Shown(), u"r1 r2 r5 r6 r7 r8 r9");
  g.ExpandNode(2);
  EXPECT_FALSE(g.GetNodeState(2));
  EXPECT_EQ(Shown(), u"r1 r2 r3 r4 r5 r6 r7 r8 r9");
  // Through the state property, by displayed row.
  g.SetNodeState(2, true);
  EXPECT_EQ(g.RowCount(), 8);
  g.ToggleNode(2);
  EXPECT_EQ(g.RowCount(), 10);
  g.SetNodeState(5, true);  // no node: nothing
  EXPECT_EQ(g.RowCount(), 10);
}

TEST_F(NodesTest, RightAndLeftOnAMergedNodeRowExpandAndContractIt) {
  g.AddNode(2, 3);
  g.MergeCells(1, 2, 2, 1);
  g.FocusCell(1, 2);
  SimulateKeyStroke(&g, VK_LEFT);
  EXPECT_TRUE(g.GetNodeState(2));
  EXPECT_EQ(Shown(), u"r1 r2 r5 r6 r7 r8 r9");
  SimulateKeyStroke(&g, VK_RIGHT);
  EXPECT_FALSE(g.GetNodeState(2));
  EXPECT_EQ(Shown(), u"r1 r2 r3 r4 r5 r6 r7 r8 r9");
  // A node row whose current cell is not merged only moves the cell.
  g.SplitCells(1, 2);
  g.FocusCell(1, 2);
  SimulateKeyStroke(&g, VK_RIGHT);
  EXPECT_FALSE(g.GetNodeState(2));
  SimulateKeyStroke(&g, VK_LEFT);
  EXPECT_FALSE(g.GetNodeState(2));
}

TEST_F(NodesTest, SpanZeroReachesTheNextNodeOrTheEnd) {
  g.AddNode(2, 0);
  g.AddNode(6, 0);
  g.ContractNode(2);
  EXPECT_EQ(Shown(), u"r1 r2 r6 r7 r8 r9");
  g.ContractNode(6);
  EXPECT_EQ(Shown(), u"r1 r2 r6");
  g.ExpandNode(6);
  g.ExpandNode(2);
  EXPECT_EQ(Shown(), u"r1 r2 r3 r4 r5 r6 r7 r8 r9");
}

TEST_F(NodesTest, OuterContractionFoldsAContractedInnerNode) {
  g.AddNode(2, 5);  // rows 2..6
  g.AddNode(3, 2);  // rows 3..4
  g.ContractNode(3);
  EXPECT_EQ(Shown(), u"r1 r2 r3 r5 r6 r7 r8 r9");
  g.ContractNode(2);
  EXPECT_EQ(Shown(), u"r1 r2 r7 r8 r9");
  g.ExpandNode(2);
  EXPECT_EQ(Shown(), u"r1 r2 r3 r4 r5 r6 r7 r8 r9");
  EXPECT_FALSE(g.GetNodeState(3));
  EXPECT_EQ(g.NumHiddenRows(), 0);
}

TEST_F(NodesTest, ExpandOneContractsTheOtherNodes) {
  g.CellNode()->SetExpandOne(true);
  g.AddNode(2, 2);
  g.AddNode(5, 2);
  g.ContractNode(2);
  g.ContractNode(5);
  g.ExpandNode(2);
  EXPECT_EQ(Shown(), u"r1 r2 r3 r4 r5 r7 r8 r9");
  g.ExpandNode(5);
  EXPECT_EQ(Shown(), u"r1 r2 r4 r5 r6 r7 r8 r9");
  EXPECT_TRUE(g.GetNodeState(2));
}

TEST_F(NodesTest, ExpandAllAndContractAll) {
  g.AddNode(2, 3);
  g.AddNode(3, 2);
  g.AddNode(6, 2);
  g.ContractAll();
  EXPECT_EQ(Shown(), u"r1 r2 r5 r6 r8 r9");
  EXPECT_TRUE(g.GetNodeState(2));
  EXPECT_TRUE(g.GetNodeState(4));
  g.ExpandAll();
  EXPECT_EQ(Shown(), u"r1 r2 r3 r4 r5 r6 r7 r8 r9");
  EXPECT_FALSE(g.GetNodeState(3));
  // ExpandOne does not keep ExpandAll from showing every node.
  g.ContractAll();
  g.CellNode()->SetExpandOne(true);
  g.ExpandAll();
  EXPECT_EQ(Shown(), u"r1 r2 r3 r4 r5 r6 r7 r8 r9");
  EXPECT_EQ(g.NumHiddenRows(), 0);
}

TEST_F(NodesTest, RowsHiddenOutsideNodesStayPutThroughExpandAllAndRemoveAllNodes) {
  g.AddNode(4, 2);
  g.AddNode(7, 2);
  g.HideRow(2);
  g.ContractNode(4);
  g.ContractNode(7);
  EXPECT_EQ(Shown(), u"r1 r3 r4 r6 r7 r9");
  g.ExpandAll();
  EXPECT_EQ(Shown(), u"r1 r3 r4 r5 r6 r7 r8 r9");
  g.ContractNode(4);
  g.ContractNode(7);
  g.RemoveAllNodes();
  EXPECT_EQ(Shown(), u"r1 r3 r4 r5 r6 r7 r8 r9");
  EXPECT_EQ(g.NumNodes(), 0);
  EXPECT_EQ(g.NumHiddenRows(), 1);
  for (int r = 0; r < g.RowCount(); ++r) EXPECT_FALSE(g.IsNode(r)) << r;
  g.UnHideRow(2);
  EXPECT_EQ(Shown(), u"r1 r2 r3 r4 r5 r6 r7 r8 r9");
}

// A row hidden by hand or by a filter right after a node's span (the next node's row too)
// stays hidden when the node is expanded again, whichever way; the node's own rows come back.
TEST_F(NodesTest, ExpandingANodeLeavesRowsHiddenAfterItsSpanHidden) {
  struct TCase {
    const char* What;
    void (*Expand)(DEreDuzeroVaro& g);
  };
  const TCase cases[] = {
      {"ExpandNode", [](DEreDuzeroVaro& g) { g.ExpandNode(2); }},
      {"ExpandAll", [](DEreDuzeroVaro& g) { g.ExpandAll(); }},
      {"RemoveNode", [](DEreDuzeroVaro& g) { g.RemoveNode(2); }},
      {"ContractAll, then ExpandAll", [](DEreDuzeroVaro& g) {
         g.ContractAll();
         g.ExpandAll();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TGridForm t;
    DEreDuzeroVaro& g = *t.grid;
    g.SetColCount(3);
    g.SetRowCount(9);
    for (int r = 1; r < 9; ++r) g.SetCells(1, r, u"r" + IntToStr(r));
    g.AddNode(2, 3);
    g.AddNode(6, 2);
    g.HideRow(5);
    g.HideRow(6);  // the next node's row
    g.ContractNode(2);
    c.Expand(g);
    String shown;
    for (int r = 1; r < g.RowCount(); ++r) shown += (shown.empty() ? u"" : u" ") + g.Cells(1, r);
    EXPECT_EQ(shown, u"r1 r2 r3 r4 r7 r8");
    g.UnHideRowsAll();
    EXPECT_EQ(g.RowCount(), 9);
  }
  // A filter's rows likewise, and they come back with the filter's end.
  g.AddNode(2, 3);
  g.SetCells(2, 5, u"x");
  auto* f = g.Filter()->Add();
  f->SetColumn(2);
  f->SetCondition(u"!x");
  g.SetFilterActive(true);
  g.ContractNode(2);
  g.ExpandNode(2);
  EXPECT_EQ(Shown(), u"r1 r2 r3 r4 r6 r7 r8 r9");
  g.SetFilterActive(false);
  EXPECT_EQ(Shown(), u"r1 r2 r3 r4 r5 r6 r7 r8 r9");
}

TEST_F(NodesTest, RemoveNodeExpandsAndLowersTheLevels) {
  g.AddNode(2, 3);
  g.ContractNode(2);
  g.RemoveNode(2);
  EXPECT_EQ(Shown(), u"r1 r2 r3 r4 r5 r6 r7 r8 r9");
  EXPECT_FALSE(g.IsNode(2));
  EXPECT_EQ(g.NumNodes(), 0);
  EXPECT_EQ(g.CellProperties(0, 3)->NodeLevel(), 0);
}

TEST_F(NodesTest, ParentRowsAndSpanTypes) {
  EXPECT_EQ(g.GetParentRow(3), -1);  // no nodes
  g.AddNode(2, 4);  // 2..5
  g.AddNode(3, 2);  // 3..4
  struct {
    int Row, Parent;
  } cases[] = {{1, -1}, {2, 2}, {3, 2}, {4, 3}, {5, 2}, {6, -1}};
  for (auto c : cases) EXPECT_EQ(g.GetParentRow(c.Row), c.Parent) << c.Row;
  g.ContractNode(3);  // real row 4 hidden: displayed 4 is real 5
  EXPECT_EQ(g.GetParentRow(4), 2);
  EXPECT_EQ(g.GetParentRow(5), -1);
  g.ExpandNode(3);
  EXPECT_EQ(g.GetNodeSpanType(2), 0);
  EXPECT_EQ(g.GetNodeSpanType(4), 1);  // level 2 followed by level 1
  EXPECT_EQ(g.GetNodeSpanType(5), 1);  // no record below
  EXPECT_EQ(g.GetNodeSpanType(9), 1);  // the last row
  g.AddNode(6, 3);
  EXPECT_EQ(g.GetNodeSpanType(7), 2);
}

TEST_F(NodesTest, ChildRowsGrowAndShrinkTheirNodes) {
  g.AddNode(2, 4);  // 2..5
  g.AddNode(3, 2);  // 3..4
  g.InsertChildRow(4, 0);  // a row before real row 4, inside the inner node
  EXPECT_EQ(g.RowCount(), 11);
  EXPECT_EQ(g.GetNodeSpan(3), 3);
  EXPECT_EQ(g.GetSubNodeCount(3), 1);
  EXPECT_EQ(g.GetNodeSpan(2), 5);
  EXPECT_EQ(g.GetSubNodeCount(2), 1);
  EXPECT_EQ(g.CellProperties(0, 4)->NodeLevel(), 2);
  EXPECT_EQ(g.Cells(1, 5), u"r4");
  g.RemoveChildRow(4);
  EXPECT_EQ(g.RowCount(), 10);
  EXPECT_EQ(g.GetNodeSpan(3), 2);
  EXPECT_EQ(g.GetSubNodeCount(3), 0);
  EXPECT_EQ(g.GetNodeSpan(2), 4);
  EXPECT_EQ(Shown(), u"r1 r2 r3 r4 r5 r6 r7 r8 r9");
  // On a node row with InsertAt 0 the node's texts move into the new row.
  g.InsertChildRow(3, 0);
  EXPECT_TRUE(g.IsNode(3));
  EXPECT_EQ(g.Cells(1, 3), u"");
  EXPECT_EQ(g.Cells(1, 4), u"r3");
}

TEST_F(NodesTest, InsertNormalRowKeepsHiddenRowsInPlace) {
  g.AddNode(5, 3);
  g.ContractNode(5);
  g.InsertNormalRow(2);
  g.SetCells(1, 2, u"new");
  g.ExpandNode(6);
  EXPECT_EQ(Shown(), u"r1 new r2 r3 r4 r5 r6 r7 r8 r9");
  g.RemoveNormalRow(2);
  EXPECT_EQ(Shown(), u"r1 r2 r3 r4 r5 r6 r7 r8 r9");
}

TEST_F(NodesTest, GlyphHitByNodeType) {
  g.AddNode(2, 2);
  g.AddNode(3, 1);
  g.MouseActions()->SetPreciseNodeClick(false);
  EXPECT_TRUE(g.IsNodeGlyphHit(2, 200));
  g.MouseActions()->SetPreciseNodeClick(true);
  g.CellNode()->SetNodeIndent(12);
  struct {
    TNodeType Type;
    int Row, X;
    bool Hit;
  } cases[] = {
      {cnXP, 2, 4, false},  {cnXP, 2, 5, true},  {cnXP, 2, 15, true},  {cnXP, 2, 16, false},
      {cn3D, 2, 1, true},   {cn3D, 2, 17, true}, {cn3D, 2, 18, false}, {cnLeaf, 2, 2, false},
      {cnLeaf, 2, 19, true}, {cnXP, 3, 16, false}, {cnXP, 3, 17, true}, {cnXP, 3, 27, true},
      {cnGlyph, 2, 1, true}, {cnGlyph, 2, 12, false},
  };
  for (auto c : cases) {
    g.CellNode()->SetNodeType(c.Type);
    EXPECT_EQ(g.IsNodeGlyphHit(c.Row, c.X), c.Hit) << int(c.Type) << " " << c.Row << " " << c.X;
  }
}

TEST_F(NodesTest, ExpandCells) {
  EXPECT_FALSE(g.ToggleExpand(1, 1));
  EXPECT_FALSE(g.GetExpandState(1, 1));
  EXPECT_EQ(g.GetExpandHeight(1, 1, true), g.DefaultRowHeight());
  g.SetRowHeights(1, 20);
  g.AddExpand(1, 1, 60);
  EXPECT_TRUE(g.HasExpand(1, 1));
  EXPECT_EQ(g.GetExpandHeight(1, 1, true), 60);
  EXPECT_EQ(g.GetExpandHeight(1, 1, false), 20);
  EXPECT_TRUE(g.ToggleExpand(1, 1));
  EXPECT_TRUE(g.GetExpandState(1, 1));
  EXPECT_FALSE(g.ToggleExpand(1, 1));
  g.RemoveExpand(1, 1);
  EXPECT_FALSE(g.HasExpand(1, 1));
}

}  // namespace

namespace {

TEST(NodesStreamTest, NodeRowsLoadedFromTheCellStreamAreCounted) {
  TGridForm f1, f2;
  DEreDuzeroVaro& a = *f1.grid;
  a.SetColCount(3);
  a.SetRowCount(8);
  a.AddNode(1, 3);
  a.AddNode(5, 2);
  TMemoryStream stream;
  a.SaveToBinStream(&stream);
  stream.SetPosition(0);
  DEreDuzeroVaro& b = *f2.grid;
  b.LoadFromBinStream(&stream);
  b.RecountNodes();
  EXPECT_EQ(b.NumNodes(), 2);
  EXPECT_TRUE(b.HasNodes());
  EXPECT_EQ(b.GetNodeSpan(5), 2);
}

}  // namespace

// The tree's full line runs across an empty node cell, but stops in front of a text of the
// cell (a fixed column's row number) instead of striking it through.
TEST_F(NodesTest, TheFullTreeLineStopsInFrontOfTheCellsText) {
  g.CellNode()->SetTreeColor(0x00C000);
  ASSERT_TRUE(g.CellNode()->ShowTreeFull());
  for (int r = 1; r < 10; ++r) g.SetCells(0, r, IntToStr(r));
  g.SetCells(0, 4, String());
  g.AddNode(2, 3);  // rows 3 and 4 at level 1
  auto bmp = RenderControl(&g);
  // Tree pixels between X0 and X1 anywhere in the row's height.
  auto treeIn = [&](int Row, int X0, int X1) {
    const TRect r = g.CellRect(0, Row);
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = X0; x <= X1; ++x)
        if (PixelColor(*bmp, x, y) == TColor(0x00C000)) return true;
    return false;
  };
  const TRect c = g.CellRect(0, 3);
  // The branch of a level-1 row runs from its vertical line (at 8) to the indent's end.
  const int indent = g.CellNode()->NodeIndent();
  EXPECT_TRUE(treeIn(3, indent - 3, indent - 1));
  EXPECT_FALSE(treeIn(3, indent + 1, c.Right - 2)) << "the line strikes the row number through";
  EXPECT_TRUE(treeIn(4, c.Right - 8, c.Right - 4)) << "an empty cell lost its full line";
}

// A node spans its real rows: a row the user hid inside the span is one of them, so the node
// folds the rest of its span and no row after it, and its expanding leaves the user's row hidden.
TEST_F(NodesTest, ARowHiddenInsideTheSpanCountsAsOneOfTheNodesRows) {
  struct TCase {
    const char* What;
    void (*Contract)(DEreDuzeroVaro& g);
    void (*Expand)(DEreDuzeroVaro& g);
  };
  const TCase cases[] = {
      {"ContractNode, ExpandNode", [](DEreDuzeroVaro& g) { g.ContractNode(2); }, [](DEreDuzeroVaro& g) { g.ExpandNode(2); }},
      {"ContractAll, ExpandAll", [](DEreDuzeroVaro& g) { g.ContractAll(); }, [](DEreDuzeroVaro& g) { g.ExpandAll(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TGridForm t;
    DEreDuzeroVaro& g = *t.grid;
    NameRows(g);
    auto shown = [&g] { return ShownRows(g); };
    g.AddNode(2, 4);  // rows 2 to 5
    g.AddNode(7, 2);  // rows 7 and 8
    g.HideRow(3);
    g.HideRow(7);     // the next node's row, hidden whole
    c.Contract(g);
    EXPECT_EQ(shown(), u"r1 r2 r6 r8 r9");
    c.Expand(g);
    EXPECT_EQ(shown(), u"r1 r2 r4 r5 r6 r8 r9");
    g.UnHideRowsAll();
    EXPECT_EQ(shown(), u"r1 r2 r3 r4 r5 r6 r7 r8 r9");
  }
}

// A node on a row of a merged area whose base row is hidden: the area's look shows there, but
// the node in the row's own first cell is still a node, and contracting it hides its span.
TEST_F(NodesTest, ANodeOnTheShownRestOfAnAreaWhoseBaseRowIsHidden) {
  g.MergeCells(0, 3, 1, 3);  // rows 3 to 5
  g.HideRow(3);
  g.AddNode(4, 2);           // rows 4 and 5, displayed from row 3
  EXPECT_TRUE(g.IsNode(3));
  g.ContractNode(4);
  EXPECT_TRUE(g.GetNodeState(3));
  EXPECT_EQ(Shown(), u"r1 r2 r4 r6 r7 r8 r9");
  g.ExpandNode(4);
  EXPECT_EQ(Shown(), u"r1 r2 r4 r5 r6 r7 r8 r9");
}

// What a contracted node's rows do when rows around it change. Contracting a node hides its span
// in the hidden-row store and folds contracted sub-nodes into it (a set span counts real rows,
// those hidden by hand among them); expanding shows the real rows between the node and its next
// displayed row. A clear or a removal of a node's row (a cut of rows among them) takes the node
// away first, as Clear does, so its contracted rows show again and keep their cells; a swap or a
// move of rows over a contracted node (SwapRows, MoveRow) takes the node's rows along with it (the
// nodes are expanded, the rows moved as blocks and the nodes contracted again). A sort (every
// form, the header click too) moves a contracted node's row and takes the rows hidden below it (up
// to the next shown row) along: they stay under it in their order and the node stays contracted,
// the other hidden rows keep their real rows (FoldedRunsFollow); the unsort puts them back with
// the rest (NodesSort).

// Clearing, removing, swapping or moving rows over a contracted node never leaves its rows
// hidden with nothing to show them again: a clear or a removal of the node's row takes the node
// away first (its rows show again and keep their cells, as Clear does), a swap or a move takes
// the node's rows along with it.
TEST_F(NodesTest, ContractedNodesRowsShowOrGoAlongThroughClearRemoveSwapAndMove) {
  struct TCase {
    const char* Name;
    std::function<void(DEreDuzeroVaro&)> Step;
    const char16_t* Shown;     // right after the step
    const char16_t* Expanded;  // after ExpandAll
    int NodeRow;               // the node's displayed row after the step, -1 when it went
  };
  const std::vector<TCase> cases = {
      {"clear of the node's row", [](DEreDuzeroVaro& G) { G.ClearRows(2, 1); }, u"r1,,r3,r4,r5,r6,r7,r8,r9",
       u"r1,,r3,r4,r5,r6,r7,r8,r9", -1},
      {"clear of rows around the node's row", [](DEreDuzeroVaro& G) { G.ClearRows(1, 3); }, u",,r3,r4,,r6,r7,r8,r9",
       u",,r3,r4,,r6,r7,r8,r9", -1},
      {"removal of the node's row", [](DEreDuzeroVaro& G) { G.RemoveRows(2, 1); }, u"r1,r3,r4,r5,r6,r7,r8,r9",
       u"r1,r3,r4,r5,r6,r7,r8,r9", -1},
      {"removal of rows around the node's row", [](DEreDuzeroVaro& G) { G.RemoveRows(1, 3); }, u"r3,r4,r6,r7,r8,r9",
       u"r3,r4,r6,r7,r8,r9", -1},
      {"swap of the node's row down", [](DEreDuzeroVaro& G) { G.SwapRows(2, 4); }, u"r1,r6,r5,r2,r7,r8,r9",
       u"r1,r6,r5,r2,r3,r4,r7,r8,r9", 4},
      {"swap of a row with the node's row below it", [](DEreDuzeroVaro& G) { G.SwapRows(1, 2); },
       u"r2,r1,r5,r6,r7,r8,r9", u"r2,r3,r4,r1,r5,r6,r7,r8,r9", 1},
      {"move of the node's row down", [](DEreDuzeroVaro& G) { G.MoveRow(2, 4); }, u"r1,r5,r6,r2,r7,r8,r9",
       u"r1,r5,r6,r2,r3,r4,r7,r8,r9", 4},
      {"move of a row up past the node", [](DEreDuzeroVaro& G) { G.MoveRow(4, 1); }, u"r6,r1,r2,r5,r7,r8,r9",
       u"r6,r1,r2,r3,r4,r5,r7,r8,r9", 3},
      {"move of a row down past the node", [](DEreDuzeroVaro& G) { G.MoveRow(1, 3); }, u"r2,r5,r1,r6,r7,r8,r9",
       u"r2,r3,r4,r5,r1,r6,r7,r8,r9", 1},
  };
  auto rows = [](DEreDuzeroVaro& G) {
    String s;
    for (int r = 1; r < G.RowCount(); ++r) s += (r > 1 ? u"," : u"") + G.Cells(1, r);
    return s;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGridForm t;
    DEreDuzeroVaro& G = *t.grid;
    NameRows(G);
    G.AddNode(2, 3);
    G.ContractNode(2);
    c.Step(G);
    EXPECT_EQ(rows(G), c.Shown);
    EXPECT_EQ(G.HasNodes(), c.NodeRow >= 0);
    if (c.NodeRow >= 0) EXPECT_TRUE(G.IsNode(c.NodeRow) && G.GetNodeState(c.NodeRow));
    else EXPECT_EQ(G.NumHiddenRows(), 0);
    G.ExpandAll();
    EXPECT_EQ(rows(G), c.Expanded);
    EXPECT_EQ(G.NumHiddenRows(), 0);
  }
}

// A cut by its key of a marked node row: the node goes, its rows show again and keep their
// cells; the node row's cells are cut.
TEST_F(NodesTest, CuttingAContractedNodesRowShowsItsRowsAgain) {
  g.Navigation()->SetAllowClipboardShortCuts(true);
  g.MouseActions()->SetDisjunctRowSelect(true);
  g.AddNode(2, 3);
  g.ContractNode(2);
  g.SetRowSelect(2, true);
  g.SetFocus();
  ProcessPendingEvents();
  SimulateKeyStroke(&g, 'X', TShiftState{ssCtrl});
  EXPECT_FALSE(g.HasNodes());
  EXPECT_EQ(g.NumHiddenRows(), 0);
  EXPECT_EQ(Shown(), u"r1  r3 r4 r5 r6 r7 r8 r9");
}

// A sort while a node is contracted moves the node's row and takes its hidden rows along: they
// stay under it in their order and the node stays contracted, so ExpandAll shows every row with
// its own texts; the unsort puts every row back, contracted or expanded.
TEST(NodesSort, ASortTakesAContractedNodesRowsAlong) {
  // Each shown row as its two texts, which must stay together.
  auto rows = [](DEreDuzeroVaro& G) {
    String s;
    for (int r = 1; r < G.RowCount(); ++r) s += (r > 1 ? u" " : u"") + G.Cells(1, r) + u":" + G.Cells(2, r);
    return s;
  };
  struct TCase {
    const char* Name;
    std::function<void(DEreDuzeroVaro&)> Sort;
    int NodeRow;                 // the contracted node's displayed row after the sort
    const char16_t* Contracted;  // right after the sort
    const char16_t* Expanded;    // after ExpandAll
    const char16_t* Unsorted;    // after the unsort that follows the sort at once
  };
  const std::vector<TCase> cases = {
      {"QSort",
       [](DEreDuzeroVaro& G) {
         G.AddNode(2, 3);
         G.ContractNode(2);
         G.SortSettings()->SetColumn(2);
         G.QSort();
       },
       6, u"r9:1 r8:2 r7:3 r6:4 r5:5 r2:8 r1:9", u"r9:1 r8:2 r7:3 r6:4 r5:5 r2:8 r3:7 r4:6 r1:9",
       u"r1:9 r2:8 r5:5 r6:4 r7:3 r8:2 r9:1"},
      // A node without a span inside another node's rows has that node's level: the header
      // click sorts the outer node's rows, the contracted one among them (its rows reach to
      // the grid's end).
      {"header click",
       [](DEreDuzeroVaro& G) {
         G.AddNode(1, 6);
         G.AddNode(3, 0);
         G.ContractNode(3);
         G.SortSettings()->SetShow(true);
         const TRect header = G.CellRect(2, 0);
         SimulateClick(&G, header.Left + 5, header.Top + 5);
         ProcessPendingEvents();
       },
       2, u"r1:9 r3:7 r2:8", u"r1:9 r3:7 r4:6 r5:5 r6:4 r7:3 r8:2 r9:1 r2:8", u"r1:9 r2:8 r3:7"},
  };
  const String all = u"r1:9 r2:8 r3:7 r4:6 r5:5 r6:4 r7:3 r8:2 r9:1";
  for (const TCase& c : cases)
    for (bool expandFirst : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (expandFirst ? ", unsorted expanded" : ", unsorted contracted"));
      TGridForm t;
      DEreDuzeroVaro& G = *t.grid;
      NameRows(G);
      // Column 2 holds 10 - the row's number: an ascending sort by it turns the rows around.
      for (int r = 1; r < 10; ++r) G.SetCells(2, r, IntToStr(10 - r));
      c.Sort(G);
      EXPECT_EQ(rows(G), c.Contracted);
      EXPECT_TRUE(G.IsNode(c.NodeRow) && G.GetNodeState(c.NodeRow));
      if (expandFirst) {
        G.ExpandAll();
        EXPECT_EQ(rows(G), c.Expanded);
        EXPECT_EQ(G.NumHiddenRows(), 0);
        G.QUnSort();
        EXPECT_EQ(rows(G), all);
      } else {
        G.QUnSort();
        EXPECT_EQ(rows(G), c.Unsorted);
        G.ExpandAll();
        EXPECT_EQ(rows(G), all);
      }
      EXPECT_EQ(G.NumHiddenRows(), 0);
    }
}

// A contracted node over the last rows, its row (the last shown) cleared: only that row is
// emptied; its rows show again with their texts (the clear counted them as rows past the end).
TEST_F(NodesTest, ClearingTheLastShownRowOfAContractedNodeAtTheEndClearsThatRowOnly) {
  TGridForm t;
  DEreDuzeroVaro& G = *t.grid;
  NameRows(G);
  G.AddNode(7, 3);
  G.ContractNode(7);
  ASSERT_EQ(G.RowCount(), 8);
  G.ClearRows(7, 1);
  EXPECT_EQ(ShownRows(G), u"r1 r2 r3 r4 r5 r6  r8 r9");
  EXPECT_EQ(G.NumHiddenRows(), 0);
}
