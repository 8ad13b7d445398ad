// Clearing and trimming rectangles of cells.
#include <gtest/gtest.h>

#include <functional>

#include "grid/AdvGrid.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/rtl/SysUtils.h"
#include "testing/TestSupport.h"

namespace {

// Objects that tell when they are freed.
struct TWatchedObject : TObject {
  bool* Freed;
  explicit TWatchedObject(bool* F) : Freed(F) {}
  ~TWatchedObject() override { *Freed = true; }
};
struct TWatchedGraphic : TCellGraphic {
  bool* Freed;
  explicit TWatchedGraphic(bool* F) : Freed(F) {}
  ~TWatchedGraphic() override { *Freed = true; }
};

}  // namespace

TEST(AdvGridClear, ClearFreesRecordsAndGraphicsButNeverTheApplicationsObject) {
  DEreDuzeroVaro g(nullptr);
  bool objectFreed = false, graphicFreed = false;
  TWatchedObject userObject(&objectFreed);
  g.SetCells(1, 1, u"text");
  g.SetObjects(1, 1, &userObject);
  g.SetGraphicObjects(2, 2, new TWatchedGraphic(&graphicFreed));
  g.CellProperties(3, 3)->SetBrushColor(clRed);
  TRect changed;
  g.OnCellsChanged = [&](TObject*, TRect R) { changed = R; };
  g.ClearRect(0, 0, g.ColCount() - 1, g.RowCount() - 1);
  EXPECT_EQ(g.Cells(1, 1), u"");
  EXPECT_FALSE(g.HasCellProperties(1, 1));
  EXPECT_FALSE(g.HasCellProperties(3, 3));
  EXPECT_TRUE(graphicFreed);
  EXPECT_FALSE(objectFreed);
  EXPECT_FALSE(g.HasCellProps());
  EXPECT_EQ(changed, TRect(0, 0, g.ColCount() - 1, g.RowCount() - 1));
}

TEST(AdvGridClear, TextOnlyClearKeepsColoursMergesAndTheRecordFlag) {
  DEreDuzeroVaro g(nullptr);
  g.SetCells(1, 1, u"merged");
  g.MergeCells(1, 1, 2, 2);
  g.CellProperties(3, 3)->SetBrushColor(clRed);
  g.SetClearTextOnly(true);
  g.ClearRect(0, 0, g.ColCount() - 1, g.RowCount() - 1);
  EXPECT_EQ(g.Cells(1, 1), u"");
  EXPECT_EQ(g.CellSpan(2, 2), TPoint(1, 1));
  ASSERT_TRUE(g.HasCellProperties(3, 3));
  EXPECT_EQ(g.CellProperties(3, 3)->BrushColor(), clRed);
  EXPECT_TRUE(g.HasCellProps());
}

// With a column hidden, clearing the selection empties the cells selected, which the screen
// shows, and leaves the hidden column's cells as they were.
TEST(AdvGridClear, ClearingTheSelectionLeavesAHiddenColumnAlone) {
  DEreDuzeroVaro g(nullptr);
  g.SetColCount(4);
  for (int c = 0; c < 4; ++c) g.SetCells(c, 1, u"c" + IntToStr(c));
  g.HideColumn(1);
  g.SetSelection(TGridRect{1, 1, 2, 1});  // display columns 1 and 2: real columns 2 and 3
  g.ClearSelection();
  EXPECT_EQ(g.AllGridCells(0, 1), u"c0");
  EXPECT_EQ(g.AllGridCells(1, 1), u"c1");
  EXPECT_EQ(g.AllGridCells(2, 1), u"");
  EXPECT_EQ(g.AllGridCells(3, 1), u"");
}

// With column marks, clearing the selection empties the marked column, which the screen shows
// beside a hidden one, and no other.
TEST(AdvGridClear, ClearingMarkedColumnsBesideAHiddenOneEmptiesTheMarkedColumn) {
  DEreDuzeroVaro g(nullptr);
  g.SetColCount(4);
  g.MouseActions()->SetDisjunctColSelect(true);
  for (int c = 0; c < 4; ++c) g.SetCells(c, 1, u"c" + IntToStr(c));
  g.HideColumn(1);
  g.SetColSelect(2, true);  // display column 2: real column 3
  g.ClearSelection();
  EXPECT_EQ(g.AllGridCells(0, 1), u"c0");
  EXPECT_EQ(g.AllGridCells(1, 1), u"c1");
  EXPECT_EQ(g.AllGridCells(2, 1), u"c2");
  EXPECT_EQ(g.AllGridCells(3, 1), u"");
}

TEST(AdvGridClear, TrimRectTrimsThroughTheMergedCells) {
  DEreDuzeroVaro g(nullptr);
  g.SetCells(1, 1, u"  a  ");
  g.SetCells(3, 2, u" b");
  g.SetCells(4, 4, u" outside ");
  g.TrimRect(1, 1, 3, 2);
  EXPECT_EQ(g.Cells(1, 1), u"a");
  EXPECT_EQ(g.Cells(3, 2), u"b");
  EXPECT_EQ(g.Cells(4, 4), u" outside ");
}

TEST(AdvGridClear, ColorRectColoursEveryCellOfTheRectangleAlone) {
  DEreDuzeroVaro g(nullptr);
  g.ColorRect(1, 1, 2, 3, clRed);
  for (int r = 0; r <= 4; ++r)
    for (int c = 0; c <= 3; ++c)
      EXPECT_EQ(g.Colors(c, r), c >= 1 && c <= 2 && r >= 1 && r <= 3 ? clRed : clNone) << c << "," << r;
}

// Hiding by selection keeps exactly the rows asked for, with marked rows (by display index or,
// persistent, by real index) and with the selection rectangle.
TEST(AdvGridClear, HidingBySelectionHidesTheRowsAskedFor) {
  enum TMode { mMarks, mPersistentMarks, mRectangle };
  for (TMode mode : {mMarks, mPersistentMarks, mRectangle}) {
    for (bool selected : {false, true}) {
      DEreDuzeroVaro g(nullptr);
      g.SetColCount(3);
      g.SetRowCount(7);
      for (int r = 1; r < 7; ++r) g.SetCells(1, r, IntToStr(r));
      if (mode == mRectangle) {
        g.SelectCells(1, 2, 2, 3);
      } else {
        g.MouseActions()->SetRowSelectPersistent(mode == mPersistentMarks);
        g.MouseActions()->SetDisjunctRowSelect(true);
        for (int r : {2, 3, 5}) g.SetRowSelect(r, true);
      }
      if (selected) g.HideSelectedRows();
      else g.HideUnSelectedRows();
      String shown;
      for (int r = 1; r < g.RowCount(); ++r) shown += g.Cells(1, r);
      const String marked = mode == mRectangle ? u"23" : u"235";
      const String others = mode == mRectangle ? u"1456" : u"146";
      EXPECT_EQ(shown, selected ? others : marked) << "mode " << mode << (selected ? " selected" : " unselected");
      g.UnHideRowsAll();
      EXPECT_EQ(g.RowCount(), 7);
    }
  }
}

// A clear takes the nodes away first: a contracted node's rows come back and are cleared with
// the rest, and no node is left counted. Removing the last node's row leaves none either.
TEST(AdvGridClear, ClearsRemoveTheNodesFirstAndNoNodeOutlivesItsRow) {
  struct TCase {
    const char* Name;
    bool WholeClear;
    std::function<void(DEreDuzeroVaro&)> Step;
  };
  const TCase cases[] = {
      {"Clear", true, [](DEreDuzeroVaro& G) { G.Clear(); }},
      {"ClearNormalCells", true, [](DEreDuzeroVaro& G) { G.ClearNormalCells(); }},
      {"RemoveRows of the node row", false, [](DEreDuzeroVaro& G) {
         G.ExpandNode(1);
         G.RemoveRows(1, 1);
       }},
      {"ClearRows of the node row", false, [](DEreDuzeroVaro& G) {
         G.ExpandNode(1);
         G.ClearRows(1, 1);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    DEreDuzeroVaro g(nullptr);
    g.SetColCount(3);
    g.SetRowCount(7);
    g.SetFixedCols(0);
    for (int r = 0; r < 7; ++r)
      for (int col = 0; col < 3; ++col) g.SetCells(col, r, String(1, char16_t(u'A' + col)) + IntToStr(r));
    g.AddNode(1, 3);
    g.ContractNode(1);
    ASSERT_EQ(g.NumHiddenRows(), 2);
    c.Step(g);
    EXPECT_FALSE(g.HasNodes());
    EXPECT_EQ(g.NumHiddenRows(), 0);
    if (c.WholeClear) {
      EXPECT_EQ(g.RowCount(), 7);
      for (int r = 1; r < 7; ++r) EXPECT_EQ(g.Cells(1, r), u"") << r;
    }
  }
  // A node inside a contracted node still counts while its parent is removed.
  DEreDuzeroVaro g(nullptr);
  g.SetColCount(3);
  g.SetRowCount(8);
  g.SetFixedCols(0);
  g.AddNode(1, 5);
  g.AddNode(2, 2);
  g.ContractNode(1);
  g.RemoveRows(6, 1);
  EXPECT_TRUE(g.HasNodes());
  EXPECT_EQ(g.NumNodes(), 2);
}

// A clear that takes part of a merged area splits the area first: the cells it leaves show
// their own texts, each cell holds only itself, and a write to a cell lands in that cell.
TEST(AdvGridClear, AClearThatCutsAnAreaSplitsItAndEachCellKeepsItsOwnText) {
  struct TCase {
    const char* Name;
    bool Across;  // the area runs along row 1 (columns 1 to 3), else down column 1 (rows 1 to 3)
    std::function<void(DEreDuzeroVaro&)> Clear;
    std::vector<const char16_t*> Left;  // the area's three cells after the clear
  };
  const TCase cases[] = {
      {"ClearRows of the base row", false, [](DEreDuzeroVaro& G) { G.ClearRows(1, 1); }, {u"", u"c2", u"c3"}},
      {"ClearNormalRows of the last row", false, [](DEreDuzeroVaro& G) { G.ClearNormalRows(3, 1); }, {u"c1", u"c2", u""}},
      {"ClearRect of the covered cells", false, [](DEreDuzeroVaro& G) { G.ClearRect(1, 2, 1, 3); }, {u"c1", u"", u""}},
      {"ClearRect across the middle", false, [](DEreDuzeroVaro& G) { G.ClearRect(0, 2, 2, 2); }, {u"c1", u"", u"c3"}},
      {"ClearCols of the base column", true, [](DEreDuzeroVaro& G) { G.ClearCols(1, 1); }, {u"", u"c2", u"c3"}},
      {"ClearNormalCols of a covered column", true, [](DEreDuzeroVaro& G) { G.ClearNormalCols(3, 1); }, {u"c1", u"c2", u""}},
      {"ClearSelection of a marked row", false, [](DEreDuzeroVaro& G) {
         G.MouseActions()->SetDisjunctRowSelect(true);
         G.SetRowSelect(2, true);
         G.ClearSelection();
       }, {u"c1", u"", u"c3"}},
      {"ClearSelection of a rectangle", true, [](DEreDuzeroVaro& G) {
         G.SelectCells(2, 1, 3, 2);
         G.ClearSelection();
       }, {u"c1", u"", u""}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    DEreDuzeroVaro g(nullptr);
    g.SetColCount(5);
    g.SetRowCount(6);
    auto at = [&c](int I) { return c.Across ? TPoint(1 + I, 1) : TPoint(1, 1 + I); };
    for (int i = 0; i < 3; ++i) g.SetGridCells(at(i).X, at(i).Y, u"c" + IntToStr(i + 1));
    g.SetCells(4, 4, u"outside");
    g.MergeCells(1, 1, c.Across ? 3 : 1, c.Across ? 1 : 3);
    c.Clear(g);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FALSE(g.IsMergedCell(at(i).X, at(i).Y)) << "cell " << i;
      EXPECT_EQ(g.Cells(at(i).X, at(i).Y), c.Left[static_cast<size_t>(i)]) << "cell " << i;
    }
    EXPECT_EQ(g.Cells(4, 4), u"outside");
    ExpectAreasHold(g, c.Name);
  }
}

// An area wholly inside the clear goes with it, and one beside the clear stays whole.
TEST(AdvGridClear, AreasInsideOrBesideAClearStayWhole) {
  DEreDuzeroVaro g(nullptr);
  g.SetColCount(5);
  g.SetRowCount(8);
  for (int r = 1; r < 8; ++r) g.SetCells(1, r, u"c" + IntToStr(r));
  g.MergeCells(1, 1, 1, 2);
  g.MergeCells(1, 4, 1, 3);
  g.ClearRows(1, 2);
  EXPECT_FALSE(g.IsMergedCell(1, 1));
  EXPECT_EQ(g.Cells(1, 2), u"");
  EXPECT_EQ(g.CellSpan(1, 4).Y, 2);
  EXPECT_EQ(g.Cells(1, 6), u"c4");
  ExpectAreasHold(g, "after the clear");
}

// A marked row that an unsort puts back into the floating footer's row (the sort was made
// before the footer showed) is no data row there: the operations on the marked rows leave the
// footer's row alone, and act on the other marked rows.
TEST(AdvGridClear, TheFloatingFootersRowIsNoMarkedRow) {
  struct TCase {
    const char* What;
    void (*Act)(DEreDuzeroVaro& G);
  };
  const TCase cases[] = {
      {"ClearSelection", [](DEreDuzeroVaro& G) { G.ClearSelection(); }},
      {"RemoveSelectedRows", [](DEreDuzeroVaro& G) { G.RemoveSelectedRows(); }},
      {"HideSelectedRows", [](DEreDuzeroVaro& G) { G.HideSelectedRows(); }},
      {"CutSelectionToClipboard", [](DEreDuzeroVaro& G) { G.CutSelectionToClipboard(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TGridForm f;
    DEreDuzeroVaro& g = *f.grid;
    g.SetColCount(2);
    g.SetRowCount(6);
    const char16_t* texts[] = {u"e", u"d", u"c", u"b", u"a"};
    for (int r = 1; r < 6; ++r) g.SetCells(1, r, texts[r - 1]);
    g.Sort(1, sdAscending);
    g.FloatingFooter()->SetVisible(true);
    g.MouseActions()->SetRowSelectPersistent(true);
    g.MouseActions()->SetDisjunctRowSelect(true);
    g.SetRowSelect(1, true);  // "a", which stood last before the sort
    g.SetRowSelect(2, true);  // "b"
    g.QUnSort();
    ASSERT_EQ(g.Cells(1, 5), u"a");
    c.Act(g);
    EXPECT_EQ(g.RowCount(), c.Act == cases[0].Act || c.Act == cases[3].Act ? 6 : 5);
    EXPECT_EQ(g.Cells(1, g.RowCount() - 1), u"a");
    String rest;
    for (int r = 1; r < g.RowCount() - 1; ++r) rest += g.Cells(1, r) + u",";
    EXPECT_EQ(rest, g.RowCount() == 6 ? u"e,d,c,," : u"e,d,c,");
  }
}

// A clear of every shown cell while rows are hidden: the hidden rows keep their records (an
// area's among them), so a row shown again still finds the area it left and takes none of it
// to a row the user never merged.
TEST(AdvGridClear, AClearOfEveryShownCellKeepsWhatHiddenRowsHold) {
  const std::pair<const char*, std::function<void(DEreDuzeroVaro&)>> clears[] = {
      {"the one column", [](DEreDuzeroVaro& g) { g.ClearCols(0, 1); }},
      {"every row", [](DEreDuzeroVaro& g) { g.ClearRows(0, g.RowCount()); }},
      {"the rectangle of all cells", [](DEreDuzeroVaro& g) { g.ClearRect(0, 0, 0, g.RowCount() - 1); }},
  };
  for (const auto& [what, clear] : clears) {
    SCOPED_TRACE(what);
    DEreDuzeroVaro g(nullptr);
    g.SetColCount(1);
    g.SetRowCount(4);
    g.SetCells(0, 1, u"base");
    g.SetCells(0, 2, u"covered");
    g.SetCells(0, 3, u"last");
    g.MergeCells(0, 1, 1, 2);
    g.HideRows(1, 2);
    g.InsertRows(1, 1);  // a row of no area, below the hidden ones (real row 3)
    g.SetCells(0, 1, u"new");
    clear(g);
    g.UnHideRow(1);
    ASSERT_EQ(g.RowCount(), 4);
    EXPECT_EQ(g.CellSpan(0, 1), TPoint(0, 0));
    EXPECT_EQ(g.Cells(0, 1), u"base");
    EXPECT_EQ(g.Cells(0, 2), u"");
    EXPECT_FALSE(g.IsMergedCell(0, 2));
    g.UnHideRowsAll();
    EXPECT_EQ(g.CellSpan(0, 1), TPoint(0, 1));
    EXPECT_EQ(g.Cells(0, 1), u"base");
    EXPECT_EQ(g.AllGridCells(0, 2), u"covered");
    EXPECT_FALSE(g.IsMergedCell(0, 3));
  }
}
