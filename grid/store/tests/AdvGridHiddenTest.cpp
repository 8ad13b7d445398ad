// The string grid's hidden columns and rows, index mapping, moves, scrolling into view and
// the hidden selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/store/AdvGridUndoRedo.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "testing/TempFolder.h"
#include "testing/TestSupport.h"

namespace {

struct THiddenRowsForm {
  TForm form{nullptr};
  DEreDuzeroVaro* grid = new DEreDuzeroVaro(&form);
  THiddenRowsForm(int Cols, int Rows) {
    form.SetBounds(50, 50, 600, 400);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 560, 360);
    grid->SetColCount(Cols);
    grid->SetRowCount(Rows);
    // Every cell names its real position: "c,r".
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Cols; ++c) grid->SetCells(c, r, IntToStr(c) + u"," + IntToStr(r));
    form.Show();
    ProcessPendingEvents();
  }
  // Column 1 of each display row: the real row it shows.
  std::vector<String> Column1() const {
    std::vector<String> v;
    for (int r = 0; r < grid->RowCount(); ++r) v.push_back(grid->Cells(1, r));
    return v;
  }
  std::vector<int> Heights() const {
    std::vector<int> v;
    for (int r = 0; r < grid->RowCount(); ++r) v.push_back(grid->RowHeights(r));
    return v;
  }
};

std::vector<String> RowTexts(std::initializer_list<int> Real) {
  std::vector<String> v;
  for (int r : Real) v.push_back(u"1," + IntToStr(r));
  return v;
}

}  // namespace

TEST(AdvGridHidden, HiddenColumnsKeepTheirCellsAndIndexesMapBothWays) {
  THiddenRowsForm f(6, 4);
  DEreDuzeroVaro* g = f.grid;
  g->HideColumn(1);
  g->HideColumn(3);
  EXPECT_EQ(g->ColCount(), 4);
  EXPECT_EQ(g->NumHiddenColumns(), 2);
  const int real[] = {0, 2, 4, 5};
  for (int d = 0; d < 4; ++d) {
    EXPECT_EQ(g->RealColIndex(d), real[d]) << d;
    EXPECT_EQ(g->DisplColIndex(real[d]), d) << d;
  }
  EXPECT_TRUE(g->IsHiddenColumn(1));
  EXPECT_FALSE(g->IsHiddenColumn(2));
  EXPECT_FALSE(g->IsHiddenColumn(600));
  // Past the hideable columns every column shows: display column 600 shows real column 602.
  EXPECT_EQ(g->RealColIndex(600), 602);
  EXPECT_EQ(g->DisplColIndex(602), 600);
  // Cells stay at their real index while hidden.
  EXPECT_EQ(g->Cells(3, 2), u"3,2");
  EXPECT_EQ(g->Cells(5, 2), u"5,2");

  // Hiding a hidden column, or one past 511, changes nothing.
  g->HideColumn(3);
  g->HideColumn(512);
  g->HideColumn(600);
  EXPECT_EQ(g->NumHiddenColumns(), 2);
  EXPECT_EQ(g->ColCount(), 4);

  g->UnHideColumnsAll();
  EXPECT_EQ(g->ColCount(), 6);
  EXPECT_EQ(g->NumHiddenColumns(), 0);
  EXPECT_EQ(g->RealColIndex(3), 3);
}

// In a grid wider than the hideable columns, each display column shows its own real column
// on both sides of column 511, and the last one shows the last real column.
TEST(AdvGridHidden, ColumnsPastTheHideableOnesKeepTheirOwnDisplayColumn) {
  THiddenRowsForm f(600, 2);
  DEreDuzeroVaro* g = f.grid;
  g->HideColumn(3);
  g->HideColumn(10);
  ASSERT_EQ(g->ColCount(), 598);
  int previous = -1;
  for (int d = 0; d < g->ColCount(); ++d) {
    const int real = g->RealColIndex(d);
    EXPECT_GT(real, previous) << "display column " << d;
    EXPECT_EQ(g->DisplColIndex(real), d) << "display column " << d;
    previous = real;
  }
  EXPECT_EQ(g->Cells(g->RealColIndex(g->ColCount() - 1), 1), u"599,1");
  EXPECT_EQ(g->Cells(g->RealColIndex(510), 1), u"512,1");
}

// Merged areas are kept by real column: a column hidden beside or inside an area leaves the
// area whole where it shows, and the columns right of it show their own cells.
TEST(AdvGridHidden, MergedAreasStayWholeBesideAndOverHiddenColumns) {
  THiddenRowsForm f(7, 7);
  DEreDuzeroVaro* g = f.grid;
  g->MergeCells(3, 1, 1, 3);  // real column 3, rows 1-3
  g->MergeCells(1, 5, 3, 1);  // real columns 1-3 of row 5
  g->HideColumn(2);
  // Display column 2 shows real column 3: one area over rows 1-3, one column wide.
  const TRect top = g->CalcCellRect(2, 1), bottom = g->CalcCellRect(2, 3);
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(g->CellRect(2, r), TRect(top.Left, top.Top, top.Right, bottom.Bottom)) << r;
    EXPECT_EQ(g->CellRect(3, r), g->CalcCellRect(3, r)) << "real column 4 is not merged, row " << r;
    EXPECT_EQ(g->Cells(g->RealColIndex(3), r), u"4," + IntToStr(r));
  }
  // The row area shows over display columns 1 and 2; the hidden column takes no room.
  EXPECT_EQ(g->CellRect(1, 5), TRect(g->CalcCellRect(1, 5).Left, g->CalcCellRect(1, 5).Top,
                                     g->CalcCellRect(2, 5).Right, g->CalcCellRect(1, 5).Bottom));
  // Down from the area leaves it past its last row.
  g->SetFocus();
  g->SetCol(2);
  g->SetRow(1);
  SimulateKeyStroke(g, VK_DOWN);
  EXPECT_EQ(g->Row(), 4);
  // With its base cell's column hidden as well, the area shows from its first column that
  // shows, and painting it ends.
  g->HideColumn(1);
  EXPECT_EQ(g->CellRect(1, 5), g->CalcCellRect(1, 5));
  std::unique_ptr<TBitmap> image = RenderControl(g);
  EXPECT_TRUE(image);
}

TEST(AdvGridHidden, AColumnComesBackWithItsWidthAtItsPlaceAndTheLastShownOneStays) {
  THiddenRowsForm f(5, 4);
  DEreDuzeroVaro* g = f.grid;
  g->SetColWidths(2, 120);
  g->SetColWidths(3, 77);
  g->HideColumn(2);
  EXPECT_EQ(g->ColWidths(2), 77);  // the next column moved left with its width
  g->UnHideColumn(2);
  EXPECT_EQ(g->ColWidths(2), 120);
  EXPECT_EQ(g->ColWidths(3), 77);

  g->HideColumns(0, 10);  // the last shown column is never hidden
  EXPECT_EQ(g->ColCount(), 1);
  EXPECT_EQ(g->NumHiddenColumns(), 4);
  EXPECT_EQ(g->RealColIndex(0), 4);
  g->UnHideColumnsAll();
  EXPECT_EQ(g->ColCount(), 5);
}

// The current cell stays on its cell while columns left of it are hidden or shown again, so
// that what is typed there goes into that cell; a current column that is hidden hands the
// current cell to the shown column taking its place (the one left of it at the end).
TEST(AdvGridHidden, TheCurrentCellStaysOnItsCellWhileColumnsAreHiddenAndShown) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  g->SetColCount(6);
  g->SetRowCount(3);
  g->SetOptions(g->Options() + goEditing);
  for (int c = 0; c < 6; ++c) g->SetCells(c, 1, u"v" + IntToStr(c));
  g->FocusCell(3, 1);
  g->HideColumn(1);
  EXPECT_EQ(g->Col(), 2);
  EXPECT_EQ(g->RealCol(), 3);
  SimulateTyping(g, u"x");
  SimulateKeyStroke(g, VK_RETURN);
  EXPECT_EQ(g->Cells(3, 1), u"x");
  EXPECT_EQ(g->Cells(4, 1), u"v4");
  ASSERT_EQ(g->RealCol(), 3);
  g->UnHideColumn(1);
  EXPECT_EQ(g->Col(), 3);
  EXPECT_EQ(g->RealCol(), 3);

  g->HideColumn(3);  // the current column: its right neighbour
  EXPECT_EQ(g->RealCol(), 4);
  g->FocusCell(4, 1);
  g->HideColumn(5);  // the last column, current: its left neighbour
  EXPECT_EQ(g->RealCol(), 4);
  EXPECT_EQ(g->Col(), g->ColCount() - 1);
}

TEST(AdvGridHidden, RowIndexesMapAroundHiddenRows) {
  THiddenRowsForm f(3, 10);
  DEreDuzeroVaro* g = f.grid;
  g->HideRows(2, 3);
  EXPECT_EQ(g->RowCount(), 8);
  EXPECT_EQ(g->NumHiddenRows(), 2);
  EXPECT_EQ(g->TotalRowCount(), 10);
  EXPECT_EQ(g->RealRowIndex(2), 4);
  EXPECT_EQ(g->RealRowIndex(1), 1);
  EXPECT_EQ(g->DisplRowIndex(5), 3);
  EXPECT_TRUE(g->IsHiddenRow(3));
  EXPECT_FALSE(g->IsHiddenRow(4));
  std::unique_ptr<TIntList> list;
  EXPECT_TRUE(g->IsHiddenRow(2, list));
  ASSERT_TRUE(list);
  EXPECT_FALSE(g->IsHiddenRow(5, list));
  EXPECT_EQ(f.Column1(), RowTexts({0, 1, 4, 5, 6, 7, 8, 9}));
  // A stored row is read by its real index.
  EXPECT_EQ(g->GetCellsEx(1, 3), u"1,3");
  EXPECT_EQ(g->GetCellsEx(1, 4), u"1,4");
}

TEST(AdvGridHidden, HidingARangeStoresEachRowFromItsOwnPlaceInOrder) {
  THiddenRowsForm f(3, 10);
  DEreDuzeroVaro* g = f.grid;
  g->HideRow(3);
  g->HideRows(2, 5);
  EXPECT_EQ(g->RowCount(), 6);  // three display rows went
  ASSERT_EQ(g->NumHiddenRows(), 4);
  const int order[] = {2, 3, 4, 5};
  for (int i = 0; i < 4; ++i) {
    TStrings* items = g->HiddenRowItems(order[i]);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->Strings(1), u"1," + IntToStr(order[i]));
    EXPECT_EQ(g->DisplRowIndex(order[i]), 2);  // each stored by its own real index
  }
  EXPECT_EQ(f.Column1(), RowTexts({0, 1, 6, 7, 8, 9}));
  g->HideRows(2, 5);  // all hidden already
  EXPECT_EQ(g->RowCount(), 6);
}

TEST(AdvGridHidden, ShowingRowsRestoresTextsHeightsAndRecords) {
  struct TCase {
    const char* name;
    std::vector<std::pair<int, int>> hide;  // ranges hidden in turn
    std::function<void(DEreDuzeroVaro*)> show;
  };
  const std::vector<TCase> cases = {
      {"all at once", {{2, 3}, {7, 7}}, [](DEreDuzeroVaro* g) { g->UnHideRowsAll(); }},
      {"row by row", {{2, 3}, {7, 7}}, [](DEreDuzeroVaro* g) {
         g->UnHideRow(7);
         g->UnHideRow(3);
         g->UnHideRow(2);
       }},
      // A shown row between hidden ones keeps its place and content.
      {"a range with a shown row inside", {{2, 2}, {4, 5}}, [](DEreDuzeroVaro* g) { g->UnHideRows(2, 5); }},
      {"by the extended hide", {{3, 5}}, [](DEreDuzeroVaro* g) { g->UnHideRows(3, 5); }},
      // The range's first row is shown: the hidden ones after it come back all the same.
      {"a range starting at a shown row", {{3, 3}, {7, 7}}, [](DEreDuzeroVaro* g) { g->UnHideRows(1, 8); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    THiddenRowsForm f(4, 10);
    DEreDuzeroVaro* g = f.grid;
    for (int r = 0; r < 10; ++r) g->SetRowHeights(r, 20 + r);
    TCellProperties* rec = g->CellProperties(2, 3);
    rec->SetBrushColor(clRed);
    const std::vector<String> texts = f.Column1();
    const std::vector<int> heights = f.Heights();
    for (auto [from, to] : c.hide) {
      if (std::string(c.name) == "by the extended hide") g->HideRowsEx(from, to);
      else g->HideRows(from, to);
    }
    EXPECT_LT(g->RowCount(), 10);
    c.show(g);
    EXPECT_EQ(g->NumHiddenRows(), 0);
    EXPECT_EQ(f.Column1(), texts);
    EXPECT_EQ(f.Heights(), heights);
    EXPECT_EQ(g->GridObjects(2, 3), rec);  // the record came back with its row
    EXPECT_EQ(rec->BrushColor(), clRed);
  }
}

TEST(AdvGridHidden, FilterLevelsHideListedRowsAndShowThemAgain) {
  THiddenRowsForm f(3, 12);
  DEreDuzeroVaro* g = f.grid;
  const std::vector<String> all = f.Column1();
  TIntList odd(-1, -1);
  for (int r = 1; r < 12; r += 2) odd.Add(r);
  g->HideRowList(&odd);
  EXPECT_EQ(g->FilterLevel(), 1);
  EXPECT_EQ(f.Column1(), RowTexts({0, 2, 4, 6, 8, 10}));
  TIntList second(-1, -1);
  second.Add(2);  // display row 2 (real row 4)
  g->HideRowList(&second);
  EXPECT_EQ(f.Column1(), RowTexts({0, 2, 6, 8, 10}));

  g->UnHideRowList();
  g->SetFilterLevel(g->FilterLevel() - 1);
  EXPECT_EQ(f.Column1(), RowTexts({0, 2, 4, 6, 8, 10}));
  EXPECT_EQ(g->NumHiddenRows(), 6);
  g->UnHideRowList();
  g->SetFilterLevel(0);
  EXPECT_EQ(f.Column1(), all);
  EXPECT_EQ(g->NumHiddenRows(), 0);
}

TEST(AdvGridHidden, NoRowOrColumnRangeEmptiesTheGrid) {
  THiddenRowsForm f(3, 5);
  DEreDuzeroVaro* g = f.grid;
  g->HideRows(0, 4);
  g->HideRows(-5, 100);
  g->HideRowsEx(0, 4);
  EXPECT_EQ(g->RowCount(), 5);
  EXPECT_EQ(g->NumHiddenRows(), 0);
  g->UnHideRow(2);  // not hidden
  g->UnHideRows(7, 9);
  EXPECT_EQ(g->RowCount(), 5);
}

TEST(AdvGridHidden, AClickOnARowBelowHiddenOnesSelectsItsRealRow) {
  THiddenRowsForm f(4, 10);
  DEreDuzeroVaro* g = f.grid;
  g->HideRows(2, 4);
  TRect r = g->CellRect(2, 3);
  SimulateClick(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  EXPECT_EQ(g->Row(), 3);
  EXPECT_EQ(g->RealRow(), 6);
  EXPECT_EQ(g->Cells(1, g->Row()), u"1,6");
  int c = -1, row = -1;
  g->ScreenToCell(g->ClientToScreen(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)), c, row);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(row, 3);
}

TEST(AdvGridHidden, MovesCarryCellsAndEmbeddedControlPositions) {
  THiddenRowsForm f(5, 6);
  DEreDuzeroVaro* g = f.grid;
  TButton a(nullptr), b(nullptr);
  g->ControlList()->AddControl(1, 2, &a);
  g->ControlList()->AddControl(3, 4, &b);
  g->MoveColumn(1, 3);
  EXPECT_EQ(g->Cells(3, 0), u"1,0");
  EXPECT_EQ(g->ColumnOrder()->Count(), 5);  // set up by the first move
  EXPECT_EQ(g->ControlList()->Control(0)->X(), 3);
  EXPECT_EQ(g->ControlList()->Control(1)->X(), 2);
  g->MoveRow(4, 1);
  EXPECT_EQ(g->Cells(0, 1), u"0,4");
  EXPECT_EQ(g->ControlList()->Control(0)->Y(), 3);
  EXPECT_EQ(g->ControlList()->Control(1)->Y(), 1);
}

// An embedded control is listed by real column and real row: a move of shown columns or rows
// with hidden ones among them takes it to the real cell its cells went to.
TEST(AdvGridHidden, MovesCarryEmbeddedControlsByRealIndexPastHiddenColumnsAndRows) {
  THiddenRowsForm f(6, 8);
  DEreDuzeroVaro* g = f.grid;
  TButton a(nullptr);
  g->ControlList()->AddControl(3, 5, &a);
  g->HideColumn(1);
  g->HideRow(2);
  g->MoveColumn(2, 4);  // real column 3 to real column 5
  EXPECT_EQ(g->Cells(5, 0), u"3,0");
  EXPECT_EQ(g->ControlList()->Control(0)->X(), 5);
  g->MoveRow(4, 1);  // real row 5 to real row 1
  EXPECT_EQ(g->Cells(0, 1), u"0,5");
  EXPECT_EQ(g->ControlList()->Control(0)->Y(), 1);
}

TEST(AdvGridHidden, TopRowRowAndScrollingIntoView) {
  THiddenRowsForm f(4, 100);
  DEreDuzeroVaro* g = f.grid;
  g->SetTopRow(0);  // below FixedRows
  EXPECT_EQ(g->TopRow(), 1);
  g->SetTopRow(100);  // past the last row
  EXPECT_EQ(g->TopRow(), 1);
  g->SetTopRow(5);
  EXPECT_EQ(g->TopRow(), 5);

  std::vector<std::pair<int, int>> updates;
  g->OnRowUpdate = [&](TObject*, int OldRow, int NewRow) { updates.emplace_back(OldRow, NewRow); };
  g->SetRow(7);
  g->SetRow(7);
  g->SetRow(9);
  EXPECT_EQ(updates, (std::vector<std::pair<int, int>>{{-1, 7}, {7, 9}}));

  g->ScrollInView(2, 80);
  EXPECT_EQ(g->Row(), 80);
  EXPECT_LE(g->TopRow(), 80);
  EXPECT_GT(g->TopRow() + g->VisibleRowCount(), 80);
  EXPECT_GT(g->TopRow(), 80 - g->VisibleRowCount());
  g->ScrollInView(2, 100);  // out of range: nothing
  EXPECT_EQ(g->Row(), 80);
}

TEST(AdvGridHidden, TheSelectionHidesOutsideTheGridAndComesBack) {
  THiddenRowsForm f(4, 6);
  DEreDuzeroVaro* g = f.grid;
  g->SetSelection(TGridRect{1, 2, 2, 3});
  g->HideSelection();
  EXPECT_TRUE(g->SelectionHidden());
  EXPECT_EQ(g->Selection(), (TGridRect{4, 6, 4, 6}));
  g->UnHideSelection();
  EXPECT_EQ(g->Selection(), (TGridRect{1, 2, 2, 3}));
  // A remembered selection that no longer fits gives the first normal cell.
  g->HideSelection();
  g->SetRowCount(2);
  g->UnHideSelection();
  EXPECT_EQ(g->Selection(), (TGridRect{1, 1, 1, 1}));
}

TEST(AdvGridHidden, UsedCellsAndSizingBorders) {
  THiddenRowsForm f(4, 6);
  DEreDuzeroVaro* g = f.grid;
  g->ClearRect(0, 0, 3, 5);
  EXPECT_EQ(g->UsedCells(), (TGridRect{0, 0, 0, 0}));
  g->SetCells(2, 5, u"x");
  EXPECT_EQ(g->UsedCells(), (TGridRect{2, 5, 2, 5}));
  // The rectangle is of shown cells: with column 1 hidden, the text of real column 3 shows in
  // display column 2, and a hidden column's text is no shown cell's.
  g->SetCells(2, 5, u"");
  g->SetCells(3, 4, u"y");
  g->SetCells(1, 2, u"hidden");
  g->HideColumn(1);
  EXPECT_EQ(g->UsedCells(), (TGridRect{2, 4, 2, 4}));
  g->UnHideColumn(1);
  g->SetCells(1, 2, u"");

  g->SetOptions(g->Options() + goColSizing);
  TRect head = g->CellRect(2, 0), body = g->CellRect(2, 3);
  EXPECT_TRUE(g->IsOnSizingBorder(head.Right - 2, (head.Top + head.Bottom) / 2));
  EXPECT_FALSE(g->IsOnSizingBorder((head.Left + head.Right) / 2, (head.Top + head.Bottom) / 2));
  EXPECT_FALSE(g->IsOnSizingBorder(body.Right - 2, (body.Top + body.Bottom) / 2));  // not a header row
  EXPECT_FALSE(g->IsOnSizingBorder(-5, -5));
}

TEST(AdvGridHidden, TenMillionRowsHideAndShowWithoutCostPerEmptyCell) {
  DEreDuzeroVaro g(nullptr);
  g.SetColCount(5);
  g.SetRowCount(10000000);
  g.ClearRect(0, 0, 4, 9);
  g.SetCells(1, 3, u"a");
  g.SetCells(1, 5000000, u"b");
  g.SetCells(2, 9999999, u"c");
  const size_t stored = g.StoredCellCount();

  g.HideRows(4000000, 4000999);
  g.HideRow(3);
  EXPECT_EQ(g.RowCount(), 9998999);
  EXPECT_EQ(g.Cells(1, g.DisplRowIndex(5000000)), u"b");
  TIntList list(-1, -1);
  list.Add(10);
  list.Add(11);
  g.HideRowList(&list);
  g.UnHideRowList();
  g.SetFilterLevel(0);
  g.HideRow(9999999);
  g.UnHideRowsAll();
  EXPECT_EQ(g.RowCount(), 10000000);
  EXPECT_EQ(g.NumHiddenRows(), 0);
  EXPECT_EQ(g.Cells(1, 3), u"a");
  EXPECT_EQ(g.Cells(1, 5000000), u"b");
  EXPECT_EQ(g.Cells(2, 9999999), u"c");
  EXPECT_EQ(g.StoredCellCount(), stored);
}

namespace {

// Every display row maps to the real row it shows and back; every hidden real row answers
// as hidden and is read from the store.
void ExpectIndexesMatchTheCells(THiddenRowsForm& f, int Total) {
  DEreDuzeroVaro* g = f.grid;
  std::vector<bool> shown(static_cast<size_t>(Total));
  for (int d = 0; d < g->RowCount(); ++d) {
    const int r = StrToInt(g->Cells(1, d).substr(2));
    shown[static_cast<size_t>(r)] = true;
    ASSERT_EQ(g->RealRowIndex(d), r) << d;
    ASSERT_EQ(g->DisplRowIndex(r), d) << r;
    ASSERT_FALSE(g->IsHiddenRow(r)) << r;
  }
  for (int r = 0; r < Total; ++r) {
    if (shown[static_cast<size_t>(r)]) continue;
    ASSERT_TRUE(g->IsHiddenRow(r)) << r;
    ASSERT_EQ(g->GetCellsEx(1, r), u"1," + IntToStr(r)) << r;
  }
  ASSERT_EQ(g->TotalRowCount(), Total);
}

}  // namespace

// Scattered rows over several filter levels: the rows gathered and put back in one pass keep
// their texts, heights and records, and the indexes stay real ones on every level.
TEST(AdvGridHidden, ScatteredRowsOverSeveralLevelsKeepRealIndexesAndComeBackWhole) {
  for (bool varied : {true, false}) {
    SCOPED_TRACE(varied ? "varied heights" : "one height");
    const int total = 300;
    THiddenRowsForm f(4, total);
    DEreDuzeroVaro* g = f.grid;
    // Rows of differing heights move with their heights; rows of one height close up in the
    // walk that fills the store.
    if (varied)
      for (int r = 0; r < total; ++r) g->SetRowHeights(r, 18 + r % 7);
    std::vector<TCellProperties*> records;
    for (int r = 5; r < total; r += 50) {
      records.push_back(g->CellProperties(3, r));
      records.back()->SetBrushColor(TColor(r));
    }
    const std::vector<String> texts = f.Column1();
    const std::vector<int> heights = f.Heights();

    TIntList third(-1, -1);  // a hundred runs of one row
    for (int r = 1; r < total; r += 3) third.Add(r);
    g->HideRowList(&third);
    ExpectIndexesMatchTheCells(f, total);
    TIntList few(-1, -1);  // display rows of the filtered grid
    for (int d : {2, 3, 4, 90, 150}) few.Add(d);
    const std::vector<String> before = f.Column1();
    g->HideRowList(&few);
    ExpectIndexesMatchTheCells(f, total);
    for (int d : {2, 3, 4, 90, 150}) EXPECT_TRUE(g->IsHiddenRow(StrToInt(before[static_cast<size_t>(d)].substr(2))));
    const std::vector<String> filtered = f.Column1();
    g->HideRows(200, 240);  // real rows; those hidden by the filter already stay with their level
    ExpectIndexesMatchTheCells(f, total);

    // The last level comes back alone, at the places the level below shows.
    g->UnHideRowList();
    g->SetFilterLevel(g->FilterLevel() - 1);
    std::vector<String> expected;
    for (const String& s : before) {
      const int r = StrToInt(s.substr(2));
      const bool hiddenByRange = r >= 200 && r <= 240 && std::count(filtered.begin(), filtered.end(), s) > 0;
      if (!hiddenByRange) expected.push_back(s);
    }
    EXPECT_EQ(f.Column1(), expected);
    ExpectIndexesMatchTheCells(f, total);

    g->UnHideRowsAll();
    EXPECT_EQ(g->NumHiddenRows(), 0);
    EXPECT_EQ(f.Column1(), texts);
    EXPECT_EQ(f.Heights(), heights);
    for (size_t i = 0; i < records.size(); ++i) {
      const int r = 5 + 50 * static_cast<int>(i);
      EXPECT_EQ(g->GridObjects(3, r), records[i]) << r;
      EXPECT_EQ(records[i]->BrushColor(), TColor(r));
    }
  }
}

// A level whose rows lie before, between and past the rows already hidden (more than are
// inserted one by one) is merged into the store as its rows are taken, and comes back alone.
TEST(AdvGridHidden, ALevelAroundAndPastTheStoredRowsMergesAndComesBackAlone) {
  const int total = 100;
  THiddenRowsForm f(4, total);
  DEreDuzeroVaro* g = f.grid;
  g->HideRows(10, 19);  // by hand: the store holds real rows 10 to 19
  const std::vector<String> byHand = f.Column1();
  TIntList level(-1, -1);  // display rows: real rows 2 to 6, then 40 to 69, past the store's last
  for (int d = 2; d <= 6; ++d) level.Add(d);
  for (int d = 30; d < 60; ++d) level.Add(d);
  g->HideRowList(&level);
  ExpectIndexesMatchTheCells(f, total);
  for (int r = 0; r < total; ++r)
    EXPECT_EQ(g->IsHiddenRow(r), (r >= 2 && r <= 6) || (r >= 10 && r <= 19) || (r >= 40 && r <= 69)) << r;
  g->UnHideRowList();
  EXPECT_EQ(f.Column1(), byHand);
  ExpectIndexesMatchTheCells(f, total);
  g->UnHideRowsAll();
  for (int r = 0; r < total; ++r) EXPECT_EQ(g->Cells(2, r), u"2," + IntToStr(r)) << r;
}

TEST(AdvGridHidden, HiddenRowsKeepTheirCellsAcrossColumnEdits) {
  // Texts and records of a hidden row follow column moves, swaps, inserts and removals as
  // those of the shown rows do.
  THiddenRowsForm f(5, 8);
  DEreDuzeroVaro* g = f.grid;
  g->SetColors(1, 4, clRed);
  g->HideRow(4);
  g->MoveColumn(1, 3);  // 0 2 3 1 4
  g->InsertCols(0, 1);  // - 0 2 3 1 4
  g->SwapColumns(2, 3);  // - 0 3 2 1 4
  g->RemoveCols(1, 1);  // - 3 2 1 4
  g->UnHideRow(4);
  for (int r : {3, 4}) {
    EXPECT_EQ(g->Cells(3, r), u"1," + IntToStr(r)) << r;
    EXPECT_EQ(g->Cells(1, r), u"3," + IntToStr(r)) << r;
  }
  EXPECT_EQ(g->Colors(3, 4), clRed);
  EXPECT_NE(g->Colors(2, 4), clRed);
}

// Merged areas over hidden rows: the cases the tests below pin.
//
// An area merged over several rows spans only its shown rows: when some of its rows leave
// (CutRowMerges), it is merged again over those that stay, and each leaving row notes the area in
// its TGridItem (TAreaNote) with the record of the area's first shown cell. Every cell keeps its
// own text meanwhile: a base row that leaves takes the area's text along (it is read by real row,
// saved and sorted as its own), and the rows that stay are the area's shown rest: they show the
// area's text, look and cell graphic, read from the hidden base row (AreaBaseAside; the colour and
// font attributes read and write the area's record there, ShownRecord), an edit there changes that
// text, and a save or a copy of the shown rows writes it where the rest begins, as the screen
// shows it (GetSaveCellText; the rest's covered cells write their own texts, as under any area).
//
// Rows coming back (RejoinRowsBack, its step RejoinRowMerges) make the area whole again when the
// rows that stayed are still that area, the same rows (known by that record) merged as they were;
// otherwise (a sort, a removal, a split meanwhile) every row stays a cell of its own.
//
// A sort makes the hidden rows forget every area whose first shown cell lies in the rows it sorts
// (it moves that cell's row, and the merged columns may base a new area at the same cell), and
// splits what shows of such an area in one row of several cells (what shows over several rows is
// split and remembered as any area, and merged again where the sort leaves those rows together);
// only a record that some hidden row's note still names stands for such an area, so an area merged
// by hand over a cell whose notes were taken back meanwhile moves whole with its row.
//
// A record that leaves the grid clears the notes that name it (RecordLeaving); swapped columns
// take the notes of an area of one column along (a wider area's are forgotten), and a moved column
// takes them to where the move puts each column, a hidden one too. A column change (a swap, a
// move, a removal, an insertion) that tears an area the hidden rows hold whole (its rows hidden
// together, or one hidden row with it) splits it in their records too, each cell keeping its own
// text, as it splits a shown one (SplitTornAreas): left merged there, the pieces of two areas
// could line up as one when the row comes back.
//
// An area whose rows all left together stays merged in the store; rows of it that come back
// without the others are cut from it as a hide of the others would have cut it
// (CutAreasBackInPart): they are its shown rest, the rows still hidden note the area, and it is
// whole again once all are back.
//
// A row that is none of an area's rows shown between its rows (one hidden when the area was
// merged) cuts the area there at once, as it cuts a shown area, whether the area's rows show, show
// in part or are all hidden (CutMergesAround, CutNotedAreasAround, CutAreasBackInPart): each part
// that no shown row parts goes on as an area of its own (rows hidden when it was merged still lie
// inside a part), merged over its rows that show and noted by its rows still hidden, which know it
// by its first shown cell or, with none shown, by its first row's record; every cell keeps its own
// text, and a part of one cell is a cell of its own. A cell back in an area that is still not
// whole goes on as a cell of its own (SplitPartialRowMerges).
//
// An area merged while rows between its rows were hidden does not count those rows among its own:
// wherever the store looks for an area's rows (whether it is whole, which rows are its shown rest,
// which hidden row notes it) it skips them (AreaMemberRow), an area hidden whole among them too
// (its rows' records look like the outer area's own at their offsets, so it is skipped from its
// base to its last row, and an outer area's base is the one whose rows, walked down, reach the row
// asked about), so such an area stays one while all its rows are hidden and comes back as it was,
// and so does the area among its hidden rows.
//
// The rest of an area cut before that leaves whole (its rows left one by one) is split and noted
// like the others, by the record its hidden rows know it by: the rows that come back first, none
// of the area's being shown, are merged as what is shown of the area (one cell back alone too: it
// shows the area's text while the base row is hidden), and the area is whole again once all its
// rows are back, in whatever order they come.
//
// A split of what shows of the area (SplitCells on any shown cell of it, also a single one that
// looks unmerged) makes the hidden rows forget it at once: its shown cells show their own texts,
// and its rows come back as cells of their own; the hidden-row bookkeeping itself splits through
// TBaseGrid::SplitCells.
//
// The unsort, which moves hidden rows too, splits an area none of whose rows shows where it puts
// its rows apart (its rows, and those hidden between them when it was merged, no longer standing
// together in their order), and the hidden rows forget the areas they left whose rows it puts
// apart, what shows of such an area (its rest in the footer's row, which the sort before leaves
// merged) going apart too (SplitNotedAreasIf).
//
// A row moved or swapped away from an area's hidden base row (the shown rest, or part of it, also
// where the shown rest is one row tall) splits the area (SplitNotedAreasAcross); so does a move
// that shifts shown rows of an area past its hidden rows (the shown rows between the move's two
// places shift while hidden rows keep their real rows; SplitNotedAreasIf), while an area whose
// rows are all hidden has none that shift and stays whole; an area whose base row is its only
// shown row goes with that row, and its hidden rows come back as cells of their own.

// An area merged over rows 1 to 3 of column 2 spans only its shown rows while some are hidden:
// its shown rows show the area's text (kept in its base row, hidden or not), the row
// below the area shows its own cell, and the rows shown again make the area whole again, each
// cell with its own text.
TEST(AdvGridHidden, AMergedAreaSpansOnlyItsShownRowsAndTakesItsRowsBack) {
  struct TCase {
    const char* What;
    std::function<void(DEreDuzeroVaro&)> Hide, Show;
    std::vector<int> Shown;  // the area's real rows left shown
  };
  auto level = [](std::vector<int> Rows) {
    return [Rows](DEreDuzeroVaro& g) {
      TIntList list(0, 0);
      for (int r : Rows) list.Add(r);
      g.HideRowList(&list);
    };
  };
  auto all = [](DEreDuzeroVaro& g) { g.UnHideRowsAll(); };
  const std::vector<TCase> cases{
      {"a middle row", [](DEreDuzeroVaro& g) { g.HideRow(2); }, [](DEreDuzeroVaro& g) { g.UnHideRow(2); }, {1, 3}},
      {"the base row", [](DEreDuzeroVaro& g) { g.HideRow(1); }, [](DEreDuzeroVaro& g) { g.UnHideRow(1); }, {2, 3}},
      {"the last row", [](DEreDuzeroVaro& g) { g.HideRow(3); }, all, {1, 2}},
      {"two rows at the top", [](DEreDuzeroVaro& g) { g.HideRows(1, 2); }, [](DEreDuzeroVaro& g) { g.UnHideRows(1, 2); }, {3}},
      {"the first and last rows", level({1, 3}), [](DEreDuzeroVaro& g) { g.RemoveLastFilter(); }, {2}},
      {"the base row, then the next", [](DEreDuzeroVaro& g) { g.HideRow(1); g.HideRow(2); }, all, {3}},
      {"the base row, then the next, shown one by one",
       [](DEreDuzeroVaro& g) { g.HideRow(1); g.HideRow(2); },
       [](DEreDuzeroVaro& g) { g.UnHideRow(2); g.UnHideRow(1); }, {3}},
      {"a filter level, then its base row in one over it",
       [&](DEreDuzeroVaro& g) { level({2})(g); level({1})(g); },
       [](DEreDuzeroVaro& g) { g.RemoveLastFilter(); g.RemoveLastFilter(); }, {3}},
  };
  for (const TCase& k : cases) {
    THiddenRowsForm t(4, 7);
    DEreDuzeroVaro& g = *t.grid;
    g.MergeCells(2, 1, 1, 3);
    g.SetCells(2, 1, u"note");
    k.Hide(g);
    ProcessPendingEvents();
    const int first = g.DisplRowIndex(k.Shown.front()), rows = static_cast<int>(k.Shown.size());
    EXPECT_EQ(g.Cells(2, first), u"note") << k.What;
    EXPECT_EQ(g.AllCells(2, 1), u"note") << k.What;
    EXPECT_EQ(g.CellSpan(2, first), rows > 1 ? TPoint(0, rows - 1) : TPoint(0, 0)) << k.What;
    // The row below the area is a cell of its own, and every shown row reads without error.
    EXPECT_EQ(g.Cells(2, first + rows), u"2,4") << k.What;
    EXPECT_FALSE(g.IsMergedCell(2, first + rows)) << k.What;
    EXPECT_EQ(g.CellRect(2, first).Bottom, g.CellRect(2, first + rows - 1).Bottom) << k.What;
    for (int r = 0; r < g.RowCount(); ++r) EXPECT_NO_THROW(g.Cells(2, r)) << k.What << " row " << r;
    k.Show(g);
    ASSERT_EQ(g.NumHiddenRows(), 0) << k.What;
    EXPECT_EQ(g.CellSpan(2, 1), TPoint(0, 2)) << k.What;
    EXPECT_EQ(g.GridCells(2, 1), u"note") << k.What;
    EXPECT_EQ(g.GridCells(2, 2), u"2,2") << k.What << ": the covered cells keep their own texts";
    EXPECT_EQ(g.GridCells(2, 3), u"2,3") << k.What;
    EXPECT_EQ(t.Column1(), RowTexts({0, 1, 2, 3, 4, 5, 6})) << k.What;
  }
}

TEST(AdvGridHidden, AColumnDraggedPastAHiddenOneLeavesItHiddenWithItsWidth) {
  THiddenRowsForm t(8, 4);
  t.grid->SetOptions(t.grid->Options() + goColMoving);
  for (int c = 0; c < 8; ++c) t.grid->SetCells(c, 1, IntToStr(c));
  t.grid->SetColWidths(3, 77);
  t.grid->HideColumn(3);
  ProcessPendingEvents();
  // Drag the header of column 2 onto the one shown fifth (real column 6).
  const TRect a = t.grid->CellRect(2, 0), b = t.grid->CellRect(5, 0);
  SimulateMouseDown(t.grid, mbLeft, a.Left + 20, a.Top + 5);
  for (int x = a.Left + 20; x <= b.Left + 30; x += 10) SimulateMouseMove(t.grid, x, a.Top + 5, {ssLeft});
  SimulateMouseUp(t.grid, mbLeft, b.Left + 30, a.Top + 5);
  ProcessPendingEvents();
  int hidden = -1;
  for (int c = 0; c < 8; ++c)
    if (t.grid->IsHiddenColumn(c)) hidden = c;
  ASSERT_GE(hidden, 0);
  EXPECT_EQ(t.grid->Cells(hidden, 1), u"3") << "the hidden column is still the one hidden";
  EXPECT_EQ(t.grid->AllColWidths(hidden), 77) << "its remembered width went with it";
  std::vector<String> shown;
  for (int c = 0; c < t.grid->ColCount(); ++c) shown.push_back(t.grid->Cells(t.grid->DisplToRealCol(c), 1));
  EXPECT_EQ(shown, (std::vector<String>{u"0", u"1", u"4", u"5", u"6", u"2", u"7"}));
}

// Whatever changes while an area's base row is hidden (by HideRow, a filter level or a
// contracted node), every real row keeps its own texts: read by real row, and after the rows
// come back; a CSV save writes them as they show. Cell (c, r) holds letter c and r; the area over rows 2 to 4 of
// column 2 holds "note".
TEST(AdvGridHidden, RowsKeepTheirOwnTextsWhileAMergedAreasBaseRowIsHidden) {
  struct TCase {
    const char* What;
    std::function<void(DEreDuzeroVaro&)> Hide;
  };
  struct TChange {
    const char* What;
    std::function<void(DEreDuzeroVaro&)> Do;
    std::vector<int> Gone;  // real rows removed
  };
  const std::vector<TCase> hides{
      {"HideRow", [](DEreDuzeroVaro& g) { g.HideRow(2); }},
      {"the base row and the next", [](DEreDuzeroVaro& g) { g.HideRows(2, 3); }},
      {"a filter level",
       [](DEreDuzeroVaro& g) {
         TIntList list(0, 0);
         list.Add(2);
         g.HideRowList(&list);
       }},
      {"a contracted node",
       [](DEreDuzeroVaro& g) {
         g.AddNode(1, 2);
         g.ContractNode(1);
       }},
  };
  auto displ = [](DEreDuzeroVaro& g, int Real) { return g.DisplRowIndex(Real); };
  auto sort = [](bool Auto, TSortDirection Direction) {
    return [Auto, Direction](DEreDuzeroVaro& g) {
      g.SortSettings()->SetAutoColumnMerge(Auto);
      try {
        g.Sort(3, Direction);
      } catch (const VUreReriVorov&) {
        EXPECT_FALSE(Auto) << "only a sort that may not split merges is refused";
      }
    };
  };
  const std::vector<TChange> changes{
      {"nothing", [](DEreDuzeroVaro&) {}, {}},
      {"a row below removed", [&](DEreDuzeroVaro& g) { g.RemoveRows(displ(g, 6), 1); }, {6}},
      {"a row of the area removed", [&](DEreDuzeroVaro& g) { g.RemoveRows(displ(g, 4), 1); }, {4}},
      {"the rest split", [&](DEreDuzeroVaro& g) { g.SplitCells(2, displ(g, 4)); }, {}},
      {"sorted down with AutoColumnMerge", sort(true, sdDescending), {}},
      {"sorted up and down with AutoColumnMerge",
       [&](DEreDuzeroVaro& g) {
         sort(true, sdDescending)(g);
         sort(true, sdAscending)(g);
       },
       {}},
      {"sorted down without AutoColumnMerge", sort(false, sdDescending), {}},
      {"a node below contracted and expanded",
       [](DEreDuzeroVaro& g) {
         g.AddNode(6, 2);
         g.ContractNode(6);
         g.ExpandNode(6);
       },
       {}},
  };
  const String letters = u"abcd";
  auto own = [&](int c, int r) { return c == 2 && r == 2 ? String(u"note") : String(1, letters[static_cast<size_t>(c)]) + IntToStr(r); };
  TempFolder dir;
  for (const TCase& h : hides)
    for (const TChange& k : changes) {
      const std::string what = std::string(h.What) + ", " + k.What;
      THiddenRowsForm t(4, 9);
      DEreDuzeroVaro& g = *t.grid;
      for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 4; ++c) g.SetCells(c, r, own(c, r));
      g.MergeCells(2, 2, 1, 3);
      h.Hide(g);
      ASSERT_TRUE(g.IsHiddenRow(2)) << what;
      // Read by real row, each row gives its own text (a cell of the area shown gives its area's).
      for (int r = 1; r < 9; ++r) {
        const bool shownOfArea = !g.IsHiddenRow(r) && r >= 2 && r <= 4;
        EXPECT_EQ(g.AllCells(2, r), shownOfArea ? String(u"note") : own(2, r)) << what << ", row " << r;
      }
      // Each CSV record holds what its row shows: its own texts, but the area's text where the
      // area's shown rest begins (the rest's rows below it their own, as under any area).
      int restTop = -1;
      for (int r = 3; r <= 4 && restTop < 0; ++r)
        if (!g.IsHiddenRow(r)) restTop = r;
      g.SaveToCSV(dir.FileS("rows.csv"));
      std::istringstream csv(dir.Read("rows.csv"));
      for (std::string line; std::getline(csv, line);) {
        const int row = StrToInt(UTF8ToString(line.substr(1, line.find(',') - 1)));
        for (int c = 0; c < 4; ++c) {
          const String shown = c == 2 && row == restTop ? String(u"note") : own(c, row);
          EXPECT_NE(line.find(StringToUTF8(shown)), std::string::npos) << what << ": " << line;
        }
      }
      k.Do(g);
      g.ExpandAll();
      g.UnHideRowsAll();
      ASSERT_EQ(g.NumHiddenRows(), 0) << what;
      // Every real row left, once, each cell with its own text.
      std::vector<int> rows;
      for (int d = 0; d < g.RowCount(); ++d) {
        const int r = StrToInt(g.GridCells(3, d).substr(1));
        rows.push_back(r);
        for (int c = 0; c < 4; ++c) EXPECT_EQ(g.GridCells(c, d), own(c, r)) << what << ", row " << r;
        // A merged area covers none but the rows it was merged over.
        if (g.IsMergedCell(2, d)) {
          EXPECT_TRUE(r >= 2 && r <= 4) << what << ": row " << r << " merged";
        }
      }
      std::sort(rows.begin(), rows.end());
      std::vector<int> expected;
      for (int r = 0; r < 9; ++r)
        if (std::find(k.Gone.begin(), k.Gone.end(), r) == k.Gone.end()) expected.push_back(r);
      EXPECT_EQ(rows, expected) << what;
    }
}

// An area whose rows all left together and come back one at a time: a row back alone is the
// area's shown rest (no cell covered by a base that is not shown, which would send a click and
// the typing to another row; an edit there is the area's, see the test above), and the area is
// whole again once all are back, every row keeping its own text.
TEST(AdvGridHidden, AnAreaHiddenWholeComesBackRowByRowAsTheAreasShownRest) {
  for (int wide : {1, 2}) {
    SCOPED_TRACE(wide);
    DEreDuzeroVaro g(nullptr);
    g.SetColCount(4);
    g.SetRowCount(6);
    g.SetCells(1, 0, u"head");
    g.SetCells(1, 2, u"own");
    g.MergeCells(1, 1, wide, 2);
    g.SetCells(1, 1, u"area");
    g.HideRows(1, 2);
    g.UnHideRow(2);
    EXPECT_EQ(g.BaseCell(1, 1), TPoint(1, 1));
    EXPECT_EQ(g.CellSpan(1, 1), TPoint(wide - 1, 0));
    EXPECT_EQ(g.Cells(1, 1), u"area");
    EXPECT_EQ(g.Cells(1, 0), u"head");
    EXPECT_EQ(g.AllGridCells(1, 2), u"own");
    g.UnHideRow(1);
    EXPECT_EQ(g.CellSpan(1, 1), TPoint(wide - 1, 1));
    EXPECT_EQ(g.Cells(1, 1), u"area");
    EXPECT_EQ(g.Cells(1, 0), u"head");
    g.SplitCells(1, 1);
    EXPECT_EQ(g.Cells(1, 2), u"own");
  }
}

// A shown column moved past an area's hidden column while one of the area's rows is hidden: the
// hidden column moves along as the move places it, and the area takes its row back there.
TEST(AdvGridHidden, AnAreaInAHiddenColumnTakesItsRowBackAfterAColumnMoved) {
  for (int to : {1, 2}) {
    SCOPED_TRACE(to);
    DEreDuzeroVaro g(nullptr);
    g.SetColCount(4);
    g.SetRowCount(6);
    g.SetCells(1, 1, u"area");
    g.SetCells(1, 2, u"own");
    g.MergeCells(1, 1, 1, 2);
    g.HideRows(1, 4);
    g.HideColumn(1);
    g.UnHideRow(1);
    g.MoveColumn(0, to);  // the hidden column lands at real column 0
    ASSERT_EQ(g.AllGridCells(0, 1), u"area");
    g.UnHideRow(2);
    EXPECT_EQ(g.CellSpan(0, 1), TPoint(0, 1));
    EXPECT_EQ(g.Cells(0, 2), u"area");
    EXPECT_EQ(g.AllGridCells(0, 2), u"own");
  }
}

// An area hidden whole, its base row shown alone and hidden again, then another row of it back
// alone while the base row is still hidden: that row is the area's shown rest (it shows the
// area's text, and a write there is the area's), not a cell showing its own text that would
// vanish under the area later.
TEST(AdvGridHidden, ARowBackAloneFromAnAreaWhoseBaseRowCameBackAndLeftIsItsShownRest) {
  DEreDuzeroVaro g(nullptr);
  g.SetColCount(4);
  g.SetRowCount(6);
  g.SetCells(1, 2, u"own2");
  g.SetCells(1, 3, u"own3");
  g.MergeCells(1, 1, 1, 3);
  g.SetCells(1, 1, u"note");
  g.HideRows(1, 3);
  g.UnHideRow(1);
  g.HideRow(1);
  g.UnHideRow(3);
  ASSERT_EQ(g.RealRowIndex(1), 3);
  EXPECT_EQ(g.Cells(1, 1), u"note");
  g.SetCells(1, 1, u"typed");
  EXPECT_EQ(g.AllGridCells(1, 3), u"own3");
  g.UnHideRow(1);
  g.UnHideRow(2);
  EXPECT_EQ(g.CellSpan(1, 1), TPoint(0, 2));
  EXPECT_EQ(g.Cells(1, 3), u"typed");
  g.SplitCells(1, 1);
  EXPECT_EQ(g.Cells(1, 2), u"own2");
  EXPECT_EQ(g.Cells(1, 3), u"own3");
}

// An area merged across a row hidden by hand (rows 1 and 3, row 2 between), all its rows then
// hidden by a filter: it stays one area meanwhile (a change of other columns of the hidden
// rows leaves it whole), a row of it shown alone is its shown rest, and it is whole again,
// across the row still hidden, once its rows are back.
TEST(AdvGridHidden, AnAreaMergedAcrossAHiddenRowStaysOneWhileItsRowsAreHidden) {
  for (bool swap : {false, true}) {
    SCOPED_TRACE(swap);
    DEreDuzeroVaro g(nullptr);
    g.SetColCount(4);
    g.SetRowCount(6);
    const std::vector<String> texts{u"area", u"gap", u"own", u"below"};
    for (int r = 1; r <= 4; ++r) g.SetCells(1, r, texts[static_cast<size_t>(r - 1)]);
    g.HideRow(2);
    g.MergeCells(1, 1, 2, 2);  // display rows 1 and 2: real rows 1 and 3
    TIntList all(0, 0);
    for (int d = 1; d < g.RowCount() - 1; ++d) all.Add(d);
    g.HideRowList(&all);  // real rows 1, 3 and 4; row 5 stays
    if (swap) g.SwapColumns(0, 3);
    // Row 3 back alone: the area's shown rest, showing and taking the area's text.
    g.UnHideRow(3);
    ASSERT_EQ(g.RealRowIndex(1), 3);
    EXPECT_EQ(g.CellSpan(1, 1), TPoint(1, 0));
    EXPECT_EQ(g.Cells(1, 1), u"area");
    EXPECT_EQ(g.AllGridCells(1, 3), u"own");
    g.UnHideRow(1);
    ASSERT_EQ(g.RealRowIndex(2), 3);
    EXPECT_EQ(g.CellSpan(1, 1), TPoint(1, 1));
    EXPECT_EQ(g.BaseCell(2, 2), TPoint(1, 1));
    EXPECT_EQ(g.Cells(1, 2), u"area");
    // The rest of the filter's rows back, the row hidden by hand still hidden: the area is the
    // same two rows, and a write through its covered cell is the area's.
    g.UnHideRow(4);
    EXPECT_EQ(g.CellSpan(1, 1), TPoint(1, 1));
    EXPECT_FALSE(g.IsMergedCell(1, 3));
    EXPECT_EQ(g.Cells(1, 3), u"below");
    g.SetCells(2, 2, u"typed");
    EXPECT_EQ(g.AllGridCells(1, 1), u"typed");
    EXPECT_EQ(g.AllGridCells(1, 3), u"own");
    g.UnHideRow(2);
    EXPECT_FALSE(g.IsMergedCell(1, 2));
    EXPECT_EQ(g.Cells(1, 2), u"gap");
  }
}

// Columns swapped while a row of an area of one column is hidden: the area, now in the other
// column, takes its row back.
TEST(AdvGridHidden, AnAreaTakesItsRowBackAfterItsColumnWasSwapped) {
  DEreDuzeroVaro g(nullptr);
  g.SetColCount(4);
  g.SetRowCount(6);
  g.MergeCells(1, 1, 1, 3);
  g.SetCells(1, 1, u"area");
  g.SetCells(3, 3, u"beside");
  g.HideRow(3);
  g.SwapColumns(1, 3);
  g.UnHideRow(3);
  EXPECT_EQ(g.CellSpan(3, 1), TPoint(0, 2));
  EXPECT_EQ(g.Cells(3, 3), u"area");
  EXPECT_FALSE(g.IsMergedCell(1, 3));
  EXPECT_EQ(g.Cells(1, 3), u"beside");
}

// Columns moved while a row of an area is hidden: the area, in its new column, takes the row
// back; one whose columns the move put apart leaves it a row of cells of its own.
TEST(AdvGridHidden, AnAreaTakesItsRowBackAfterItsColumnMoved) {
  struct TCase {
    int Wide, From, To, Col;
    bool Whole;
  };
  const TCase cases[] = {{1, 1, 3, 3, true}, {1, 0, 2, 0, true}, {2, 3, 0, 2, true}, {2, 1, 3, 1, false}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(testing::Message() << k.Wide << " wide, " << k.From << " to " << k.To);
    DEreDuzeroVaro g(nullptr);
    g.SetColCount(4);
    g.SetRowCount(6);
    g.MergeCells(1, 1, k.Wide, 3);
    g.SetCells(1, 1, u"area");
    g.HideRow(3);
    g.MoveColumn(k.From, k.To);
    g.UnHideRow(3);
    if (k.Whole) {
      EXPECT_EQ(g.CellSpan(k.Col, 1), TPoint(k.Wide - 1, 2));
    }
    for (int c = 0; c < 4; ++c) EXPECT_EQ(g.IsMergedCell(c, 3), k.Whole && c >= k.Col && c < k.Col + k.Wide) << c;
  }
}

// A row moved away from the rest of its area while rows of the area are hidden: the area's
// shown row with its base goes whole (the area spans its shown rows), and comes back without
// the hidden row; the shown rest of an area whose hidden base row stays behind is split, each
// cell showing its own text, not made an area of its own over texts it covered.
TEST(AdvGridHidden, ARowMovedFromItsAreaWithRowsOfItHidden) {
  struct TCase {
    int Hidden;
    bool Merged;     // the moved row, at display row 5, still a 3-wide area
    String Shown[3];  // what the moved row shows
  };
  const TCase cases[] = {{4, true, {u"area", u"area", u"area"}}, {3, false, {u"0,4", u"1,4", u"2,4"}}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Hidden);
    DEreDuzeroVaro g(nullptr);
    g.SetColCount(4);
    g.SetRowCount(8);
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 4; ++c) g.SetCells(c, r, IntToStr(c) + u"," + IntToStr(r));
    g.MergeCells(0, 3, 3, 2);
    g.SetCells(0, 3, u"area");
    g.HideRow(k.Hidden);
    ASSERT_EQ(g.Cells(1, 3), u"area");
    g.MoveRow(3, 5);
    EXPECT_EQ(g.IsMergedCell(0, 5), k.Merged);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(g.Cells(c, 5), k.Shown[c]) << c;
    g.UnHideRow(k.Hidden);
    // The hidden row comes back where it was, a row of cells of its own.
    for (int c = 0; c < 3; ++c) {
      EXPECT_FALSE(g.IsMergedCell(c, k.Hidden)) << c;
      EXPECT_EQ(g.Cells(c, k.Hidden), c == 0 && k.Hidden == 3 ? String(u"area") : IntToStr(c) + u"," + IntToStr(k.Hidden)) << c;
    }
    // A write through the moved row (now at display row 6) stays in its own area.
    g.SetCells(1, 6, u"W");
    EXPECT_EQ(g.Cells(1, k.Hidden), IntToStr(1) + u"," + IntToStr(k.Hidden));
  }
}

// An area merged across a row hidden before, its base row hidden then: its shown rest shows
// the area's text and an edit there changes that text (the hidden row between is no row of
// the area and notes nothing of it).
TEST(AdvGridHidden, TheShownRestOfAnAreaMergedAcrossAHiddenRowIsTheArea) {
  DEreDuzeroVaro g(nullptr);
  g.SetColCount(3);
  g.SetRowCount(7);
  for (int r = 0; r < 7; ++r) g.SetCells(1, r, u"own" + IntToStr(r));
  g.HideRow(3);
  g.MergeCells(1, 2, 1, 2);
  g.SetCells(1, 2, u"area");
  ASSERT_EQ(g.Cells(1, 3), u"area");
  g.HideRow(2);
  ASSERT_EQ(g.DisplRowIndex(4), 2);
  EXPECT_EQ(g.Cells(1, 2), u"area");
  g.SetCells(1, 2, u"typed");
  EXPECT_EQ(g.AllGridCells(1, 2), u"typed");
  EXPECT_EQ(g.AllGridCells(1, 4), u"own4");
  g.UnHideRow(2);
  EXPECT_EQ(g.Cells(1, 2), u"typed");
  EXPECT_EQ(g.Cells(1, 3), u"typed");
}

// Two rows of an area hidden one after the other, its base row last, then shown again in
// either order (one by one, or all at once): the area spans its shown rows from the first at
// each step, and is whole once all are back.
TEST(AdvGridHidden, AnAreaWhoseRowsLeftOneByOneIsWholeOnceAllAreBack) {
  // The area spans columns 0-1 over real rows 1..Height; rows hidden one by one (the base row
  // first, so the rest was cut before it left), then shown in the order given (none: at once).
  struct TCase {
    int Height;
    std::vector<int> Hide, Show;
  };
  const std::vector<TCase> cases = {
      {2, {1, 2}, {1, 2}}, {2, {1, 2}, {2, 1}}, {2, {1, 2}, {}},
      {3, {1, 2, 3}, {1, 3, 2}}, {3, {1, 3, 2}, {2, 1, 3}}, {3, {2, 1, 3}, {}},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(testing::PrintToString(t.Hide) + " " + testing::PrintToString(t.Show));
    DEreDuzeroVaro g(nullptr);
    g.SetColCount(3);
    g.SetRowCount(6);
    g.MergeCells(0, 1, 2, t.Height);
    g.SetCells(0, 1, u"area");
    for (int r : t.Hide) g.HideRow(r);
    if (t.Show.empty()) g.UnHideRowsAll();
    for (int r : t.Show) {
      g.UnHideRow(r);
      // Meanwhile the rows back show as one area of the shown rows, or each as its own cells.
      for (int d = 1; d < g.RowCount(); ++d) {
        const TPoint b = g.BaseCell(1, d);
        if (b != TPoint(1, d)) {
          EXPECT_EQ(g.CellSpan(b.X, b.Y).X, 1) << "row " << d;
        }
      }
    }
    EXPECT_EQ(g.CellSpan(0, 1), TPoint(1, t.Height - 1));
    EXPECT_EQ(g.BaseCell(1, t.Height), TPoint(0, 1));
    EXPECT_EQ(g.Cells(1, t.Height), u"area");
  }
}

TEST(AdvGridHidden, AnAreaCutTwiceTakesItsRowsBackInAnyOrder) {
  // (None: all at once.)
  const std::vector<std::vector<int>> orders = {{}, {1, 3}, {3, 1}};
  for (const std::vector<int>& order : orders) {
    SCOPED_TRACE(testing::PrintToString(order));
    DEreDuzeroVaro g(nullptr);
    g.SetColCount(4);
    g.SetRowCount(6);
    g.MergeCells(0, 1, 2, 3);
    g.SetCells(0, 1, u"area");
    g.HideRow(3);
    g.HideRow(1);
    ASSERT_EQ(g.CellSpan(0, 1), TPoint(1, 0));
    if (order.empty()) {
      g.UnHideRowsAll();
    } else {
      g.UnHideRow(order[0]);
      // Shown over rows 2 and 3 (display 1 and 2), or over 1 and 2.
      EXPECT_EQ(g.BaseCell(1, 2), TPoint(0, 1));
      EXPECT_EQ(g.CellSpan(0, 1), TPoint(1, 1));
      g.UnHideRow(order[1]);
    }
    EXPECT_EQ(g.CellSpan(0, 1), TPoint(1, 2));
    EXPECT_EQ(g.Cells(1, 3), u"area");
  }
}

// Filters over a grid of many merged areas: with the areas cut by a first level, a second
// level and showing it all again leave every area whole at the end. (What they cost against
// the first level is measured by bench_grid_core, BM_FiltersOverCutAreas.)
TEST(AdvGridHidden, FiltersOverManyCutAreasLeaveEveryAreaWhole) {
  constexpr int kRows = 100000;  // 50,000 areas of two rows
  DEreDuzeroVaro g(nullptr);
  g.SetColCount(3);
  g.SetRowCount(kRows + 1);
  for (int r = 1; r <= kRows; ++r) g.SetCells(2, r, IntToStr(r));
  for (int r = 1; r <= kRows; r += 2) {
    g.MergeCells(1, r, 1, 2);
    g.SetCells(1, r, u"a" + IntToStr(r));
  }
  // Level 1: every area's base row.
  TIntList bases(-1, -1);
  for (int r = 1; r <= kRows; r += 2) bases.Add(r);
  g.HideRowList(&bases);
  ASSERT_EQ(g.RowCount(), kRows / 2 + 1);
  // Level 2: the shown rest of every other area.
  TIntList rests(-1, -1);
  for (int d = 1; d < g.RowCount(); d += 2) rests.Add(d);
  g.HideRowList(&rests);
  EXPECT_EQ(g.RowCount(), kRows / 4 + 1);
  g.UnHideRowList();
  g.UnHideRowsAll();

  ASSERT_EQ(g.RowCount(), kRows + 1);
  for (int r = 1; r <= kRows; r += 2) {
    ASSERT_EQ(g.CellSpan(1, r), TPoint(0, 1)) << r;
    ASSERT_EQ(g.Cells(1, r + 1), u"a" + IntToStr(r)) << r;
    ASSERT_EQ(g.Cells(2, r), IntToStr(r)) << r;
    ASSERT_EQ(g.Cells(2, r + 1), IntToStr(r + 1)) << r;
  }
}

// Column 1 holds "A", "X", "A", "B" in rows 1 to 4. Row 2 ("X") is hidden, an area is merged
// over the rows around it, and row 2 is shown again: the area is cut around it, "X" shows,
// and every row shows and takes its own text.
TEST(AdvGridHidden, ARowShownAgainNeverComesBackInsideAnAreaMergedAcrossIt) {
  struct TCase {
    const char* What;
    std::function<void(DEreDuzeroVaro&)> Hide, Merge, Show;
  };
  auto hideRow = [](DEreDuzeroVaro& g) { g.HideRow(2); };
  auto showRow = [](DEreDuzeroVaro& g) { g.UnHideRow(2); };
  auto filter = [](DEreDuzeroVaro& g) {
    TIntList list(0, 0);
    list.Add(2);
    g.HideRowList(&list);
  };
  const std::vector<TCase> cases{
      {"MergeCells", hideRow, [](DEreDuzeroVaro& g) { g.MergeCells(1, 1, 1, 2); }, showRow},
      {"MergeColumnCells", hideRow, [](DEreDuzeroVaro& g) { g.MergeColumnCells(1, true); }, showRow},
      {"MergedColumns sorted under a filter", filter,
       [](DEreDuzeroVaro& g) {
         g.SortSettings()->SetAutoColumnMerge(true);
         g.MergedColumns()->Add(1);
         g.Sort(2, sdAscending);
       },
       [](DEreDuzeroVaro& g) { g.RemoveLastFilter(); }},
  };
  const std::vector<String> texts{u"A", u"X", u"A", u"B"};
  for (const TCase& k : cases) {
    THiddenRowsForm t(4, 6);
    DEreDuzeroVaro& g = *t.grid;
    for (int r = 1; r <= 4; ++r) g.SetCells(1, r, texts[static_cast<size_t>(r - 1)]);
    k.Hide(g);
    k.Merge(g);
    ASSERT_TRUE(g.IsMergedCell(1, 1)) << k.What << ": the rows around the hidden one are merged";
    k.Show(g);
    ASSERT_EQ(g.NumHiddenRows(), 0) << k.What;
    for (int d = 1; d <= 4; ++d) {
      EXPECT_EQ(g.Cells(1, d), texts[static_cast<size_t>(d - 1)]) << k.What << ", row " << d;
      EXPECT_FALSE(g.IsMergedCell(1, d)) << k.What << ", row " << d;
    }
    g.SetCells(1, 3, u"Y");
    EXPECT_EQ(g.GridCells(1, 2), u"X") << k.What << ": a write to row 3 stays in row 3";
    EXPECT_EQ(g.GridCells(1, 3), u"Y") << k.What;
  }
}

// Rows that come back inside the rest of an area they left take it back; a row that never
// belonged to it, shown in between, cuts it.
TEST(AdvGridHidden, ARowShownInsideTheRestOfAnAreaCutsItUnlessItLeftThatArea) {
  THiddenRowsForm t(4, 8);
  DEreDuzeroVaro& g = *t.grid;
  g.HideRow(3);
  g.MergeCells(2, 1, 1, 4);  // real rows 1, 2, 4, 5
  g.SetCells(2, 1, u"note");
  g.HideRow(4);  // the area's rest: rows 1, 2, 5
  g.UnHideRow(4);
  EXPECT_EQ(g.CellSpan(2, 1), TPoint(0, 3)) << "row 4 took its area back";
  g.UnHideRow(3);
  EXPECT_EQ(g.CellSpan(2, 1), TPoint(0, 1)) << "rows 1 and 2 stay merged above row 3";
  EXPECT_EQ(g.Cells(2, 3), u"2,3");
  EXPECT_EQ(g.CellSpan(2, 4), TPoint(0, 1)) << "rows 4 and 5 stay merged below it";
  EXPECT_EQ(g.Cells(2, 5), u"2,4");
}

namespace {

// F2 on the current cell, which must open the editor holding Shown; Typed replaces it and
// Leave (Enter: stores it) ends the edit, the keys going where the keyboard is.
void TypeOverWithF2(DEreDuzeroVaro& g, const String& Shown, const String& Typed, const char* What,
                    Word Leave = VK_RETURN) {
  auto keyboard = [&]() -> TWinControl* {
    TInplaceEdit* e = g.InplaceEditor();
    return e != nullptr && e->Visible() ? static_cast<TWinControl*>(e) : &g;
  };
  auto key = [&](Word K) {
    SimulateKeyDown(keyboard(), K);
    SimulateKeyUp(keyboard(), K);
    ProcessPendingEvents();
  };
  key(VK_F2);
  ASSERT_NE(g.InplaceEditor(), nullptr) << What;
  EXPECT_EQ(g.InplaceEditor()->Text(), Shown) << What;
  g.InplaceEditor()->SelectAll();
  SimulateTyping(g.InplaceEditor(), Typed);
  key(Leave);
}

}  // namespace

// Escape on an area's shown rest while its base row is hidden leaves the area's text, and
// every row's own text, as they were.
TEST(AdvGridHidden, EscapeOnAnAreasShownRestWhileItsBaseRowIsHiddenKeepsTheArea) {
  for (int hidden : {1, 2}) {
    SCOPED_TRACE(testing::Message() << hidden << " rows hidden");
    THiddenRowsForm t(4, 7);
    DEreDuzeroVaro& g = *t.grid;
    g.SetOptions(g.Options() + goEditing);
    g.MergeCells(2, 1, 1, 3);
    g.SetCells(2, 1, u"note");
    g.HideRows(1, hidden);
    const int rest = g.DisplRowIndex(1 + hidden);
    g.SetFocus();
    g.FocusCell(2, rest);
    ProcessPendingEvents();
    ASSERT_NO_FATAL_FAILURE(TypeOverWithF2(g, u"note", u"z", "Escape", VK_ESCAPE));
    EXPECT_EQ(g.Cells(2, rest), u"note");
    EXPECT_EQ(g.AllCells(2, 1), u"note") << "the hidden base row keeps the area's text";
    for (int r = 2; r <= 3; ++r) EXPECT_EQ(g.AllGridCells(2, r), IntToStr(2) + u"," + IntToStr(r)) << "row " << r;
    g.UnHideRowsAll();
    EXPECT_EQ(g.Cells(2, 1), u"note");
    EXPECT_EQ(g.CellSpan(2, 1), TPoint(0, 2));
  }
}

namespace {

// Column 1 of real rows 1, 3, 4 and 5 merged while row 2 was hidden (row 2 notes an area of
// rows 1-3, split while it was away), then rows 1 and 3 hidden and row 2 shown again: row 2 cuts
// the area, and rows 4 and 5 are the shown rest of its part based in hidden row 3.
void CutBelowARowNotingASplitArea(DEreDuzeroVaro& g) {
  g.MergeCells(1, 1, 1, 3);
  g.HideRow(2);
  g.SplitCells(1, 1);
  g.MergeCells(1, 1, 1, 4);
  g.HideRow(1);
  g.HideRow(3);
  g.UnHideRow(2);
}

}  // namespace

// A row shown again inside an area whose rows it is none of cuts the area, also when the row
// notes another area (one split since, or one of another column): the part below it shows its
// hidden base row's text, a write there goes into that row, and the part is whole again once
// its rows are back.
TEST(AdvGridHidden, ARowBackNotingAnotherAreaCutsTheAreaItComesBackInto) {
  struct TCase {
    const char* What;
    std::function<void(DEreDuzeroVaro&)> Cut;
  };
  const std::vector<TCase> cases{
      {"an area split since", CutBelowARowNotingASplitArea},
      {"an area of column 2",
       [](DEreDuzeroVaro& g) {
         g.MergeCells(2, 1, 1, 3);
         g.HideRow(2);
         g.MergeCells(1, 1, 1, 4);  // real rows 1, 3, 4, 5
         g.HideRow(1);
         g.HideRow(3);
         g.UnHideRow(2);
       }},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.What);
    THiddenRowsForm t(4, 8);
    DEreDuzeroVaro& g = *t.grid;
    k.Cut(g);
    const int back = g.DisplRowIndex(2), rest = g.DisplRowIndex(4);
    EXPECT_EQ(g.Cells(1, back), u"1,2");
    EXPECT_FALSE(g.IsMergedCell(1, back));
    EXPECT_EQ(g.CellSpan(1, rest), TPoint(0, 1));
    EXPECT_EQ(g.Cells(1, rest), u"1,3") << "the rest shows the text of its hidden base row";
    g.SetCells(1, rest + 1, u"note");
    EXPECT_EQ(g.AllGridCells(1, 3), u"note") << "the write goes into the hidden base row";
    EXPECT_EQ(g.AllGridCells(1, 4), u"1,4");
    EXPECT_EQ(g.AllGridCells(1, 5), u"1,5");
    g.UnHideRowsAll();
    ASSERT_EQ(g.NumHiddenRows(), 0);
    EXPECT_FALSE(g.IsMergedCell(1, 1));
    EXPECT_FALSE(g.IsMergedCell(1, 2));
    EXPECT_EQ(g.CellSpan(1, 3), TPoint(0, 2));
    EXPECT_EQ(g.Cells(1, 5), u"note");
  }
}

// On that state every editor kind, however it is left, stores into the hidden base row of the
// part, and undo gives that row its text back; no row's own text changes.
TEST(AdvGridHidden, EveryEditorOnTheRestOfACutAreaStoresIntoItsHiddenBaseRow) {
  struct TKind {
    TEditorType Kind;
    // What the user does in the open editor; the texts the cell may take (a text editor that
    // opens with its caret after the text appends).
    std::vector<Word> Keys;
    std::vector<String> Stored;
  };
  const String nextYear = DateToStr(IncMonth(Date(), 12));
  const std::vector<TKind> kinds{
      {edNormal, {}, {u"12"}},
      {edComboEdit, {}, {u"12", u"1,312"}},
      {edComboList, {VK_DOWN}, {u"Two"}},
      {edComboList, {VK_F4, VK_DOWN, VK_RETURN}, {u"Two"}},
      {edSpinEdit, {}, {u"12"}},
      {edFloatSpinEdit, {}, {u"12.00"}},
      {edEditBtn, {}, {u"12", u"1,312"}},
      {edDateEdit, {VK_UP}, {nextYear}},
  };
  for (const TKind& k : kinds)
    for (const Word leave : {Word(VK_RETURN), Word(VK_TAB), Word(0)}) {
      SCOPED_TRACE(testing::Message() << "kind " << int(k.Kind) << ", " << k.Keys.size() << " keys, left by "
                                      << (leave == VK_RETURN ? "Enter" : leave == VK_TAB ? "Tab" : "a click"));
      THiddenRowsForm t(4, 8);
      DEreDuzeroVaro& g = *t.grid;
      TAdvGridUndoRedo* undo = new TAdvGridUndoRedo(&t.form);
      g.SetUndoRedo(undo);
      // Tab moves on to the next cell.
      g.SetOptions(g.Options() + goEditing + goTabs);
      g.OnGetEditorType = [&k](TObject*, int ACol, int, TEditorType& AEditor) {
        if (ACol == 1) AEditor = k.Kind;
      };
      g.OnGetEditorProp = [&g](TObject*, int, int, TEditLink*) {
        g.ClearComboString();
        for (const char16_t* item : {u"One", u"Two", u"Three"}) g.AddComboString(item);
      };
      CutBelowARowNotingASplitArea(g);
      const int rest = g.DisplRowIndex(4);
      g.SetFocus();
      g.FocusCell(1, rest);
      ProcessPendingEvents();
      // The keys go where the keyboard is: the open editor, else the grid.
      auto keyboard = [&]() -> TWinControl* {
        TWinControl* focused = t.form.ActiveControl();
        return focused != nullptr && focused->Visible() ? focused : &g;
      };
      auto key = [&](Word K) {
        SimulateKeyDown(keyboard(), K);
        ProcessPendingEvents();
        SimulateKeyUp(keyboard(), K);
        ProcessPendingEvents();
      };
      key(VK_F2);
      ASSERT_TRUE(g.EditMode() || g.EditorMode());
      if (k.Keys.empty()) {
        if (k.Kind == edNormal) g.InplaceEditor()->SelectAll();
        SimulateTyping(keyboard(), u"12");
        ProcessPendingEvents();
      }
      for (Word K : k.Keys) key(K);
      if (leave != 0) {
        key(leave);
      } else {
        const TRect other = g.CellRect(2, g.DisplRowIndex(2));
        SimulateClick(&g, other.Left + 4, other.Top + 4);
        ProcessPendingEvents();
      }
      // Tab may open the next cell's editor: Escape closes it, changing nothing.
      EXPECT_TRUE(g.Col() != 1 || !(g.EditMode() || g.EditorMode())) << "the edit ended";
      if (g.EditMode() || g.EditorMode()) key(VK_ESCAPE);
      const String stored = g.AllGridCells(1, 3);
      EXPECT_NE(std::find(k.Stored.begin(), k.Stored.end(), stored), k.Stored.end())
          << "the hidden base row holds \"" << StringToUTF8(stored) << "\"";
      EXPECT_EQ(g.Cells(1, rest), stored) << "the rest shows it";
      EXPECT_EQ(g.AllGridCells(1, 4), u"1,4") << "the rest's own text stays";
      EXPECT_EQ(g.AllGridCells(1, 5), u"1,5");
      EXPECT_EQ(g.AllGridCells(1, 2), u"1,2");
      undo->Undo();
      EXPECT_EQ(g.AllGridCells(1, 3), u"1,3") << "undo gives the base row its text back";
      EXPECT_EQ(g.AllGridCells(1, 4), u"1,4");
      EXPECT_EQ(g.Cells(1, rest), u"1,3");
    }
}

// While an area's base row is hidden, the area's shown rest shows the area's text and an edit
// there changes the area's text: what the user typed is what the area shows once its rows are
// back, no row's own text changes, and undo takes the edit back.
TEST(AdvGridHidden, AnEditOfAnAreasShownRestWhileItsBaseRowIsHiddenChangesTheArea) {
  struct TCase {
    const char* What;
    std::function<void(DEreDuzeroVaro&)> Hide, Show;
  };
  const std::vector<TCase> cases{
      {"HideRow", [](DEreDuzeroVaro& g) { g.HideRow(1); }, [](DEreDuzeroVaro& g) { g.UnHideRow(1); }},
      {"a filter level",
       [](DEreDuzeroVaro& g) {
         TIntList list(0, 0);
         list.Add(1);
         g.HideRowList(&list);
       },
       [](DEreDuzeroVaro& g) { g.RemoveLastFilter(); }},
      {"the base row and the next", [](DEreDuzeroVaro& g) { g.HideRows(1, 2); },
       [](DEreDuzeroVaro& g) { g.UnHideRowsAll(); }},
      // An area whose rows all left together, and of which some come back.
      {"the whole area, then the middle row back",
       [](DEreDuzeroVaro& g) {
         g.HideRows(1, 3);
         g.UnHideRow(2);
       },
       [](DEreDuzeroVaro& g) { g.UnHideRowsAll(); }},
      {"the whole area by a filter, then its last row back by hand",
       [](DEreDuzeroVaro& g) {
         TIntList list(0, 0);
         for (int r : {1, 2, 3}) list.Add(r);
         g.HideRowList(&list);
         g.UnHideRow(3);
       },
       [](DEreDuzeroVaro& g) { g.RemoveLastFilter(); }},
      {"the whole area, then its two lower rows back",
       [](DEreDuzeroVaro& g) {
         g.HideRows(1, 3);
         g.UnHideRows(2, 3);
       },
       [](DEreDuzeroVaro& g) { g.UnHideRow(1); }},
  };
  for (const TCase& k : cases) {
    THiddenRowsForm t(4, 7);
    DEreDuzeroVaro& g = *t.grid;
    TAdvGridUndoRedo* undo = new TAdvGridUndoRedo(&t.form);
    g.SetUndoRedo(undo);
    g.SetOptions(g.Options() + goEditing);
    g.MergeCells(2, 1, 1, 3);
    g.SetCells(2, 1, u"note");
    g.SetColors(2, 1, clLime);
    k.Hide(g);
    const int rest = g.DisplRowIndex(g.IsHiddenRow(2) ? 3 : 2);
    EXPECT_EQ(g.Cells(2, rest), u"note") << k.What << ": the rest shows the area's text";
    {
      const TRect r = g.CellRect(2, rest);
      auto shot = RenderControl(&g);
      EXPECT_EQ(PixelColor(*shot, r.Right - 3, r.Bottom - 3), ColorToRGB(clLime)) << k.What << ": and its look";
    }
    EXPECT_EQ(g.AllCells(2, 1), u"note") << k.What;
    // The user types over the rest.
    g.SetFocus();
    g.FocusCell(2, rest);
    ProcessPendingEvents();
    ASSERT_NO_FATAL_FAILURE(TypeOverWithF2(g, u"note", u"edited", k.What));
    EXPECT_EQ(g.Cells(2, rest), u"edited") << k.What;
    EXPECT_EQ(g.AllCells(2, 1), u"edited") << k.What << ": the hidden base row holds the area's text";
    EXPECT_EQ(g.GridCells(2, rest), IntToStr(2) + u"," + IntToStr(g.RealRowIndex(rest))) << k.What << ": its own text stays";
    k.Show(g);
    ASSERT_EQ(g.NumHiddenRows(), 0) << k.What;
    EXPECT_EQ(g.CellSpan(2, 1), TPoint(0, 2)) << k.What;
    EXPECT_EQ(g.Cells(2, 2), u"edited") << k.What;
    EXPECT_EQ(g.GridCells(2, 2), u"2,2") << k.What;
    EXPECT_EQ(g.GridCells(2, 3), u"2,3") << k.What;
    undo->Undo();
    EXPECT_EQ(g.Cells(2, 1), u"note") << k.What << ": undo takes the edit back";
    EXPECT_EQ(g.GridCells(2, 2), u"2,2") << k.What;
    EXPECT_EQ(g.GridCells(2, 3), u"2,3") << k.What;
  }
}

// An area merged while a row among its rows was hidden (that row is none of the area's): while
// the area's base row is hidden its shown rest still shows the area's text, and an edit or a
// paste there changes the area's text, no row's own.
TEST(AdvGridHidden, AnAreasShownRestStandsForTheAreaOverARowHiddenWhenItWasMerged) {
  struct TCase {
    const char* What;
    std::function<void(DEreDuzeroVaro&)> Hide;
    int Rest;  // the real row of the rest's first row
  };
  const std::vector<TCase> cases{
      {"its upper rows hidden by hand", [](DEreDuzeroVaro& g) { g.HideRows(1, 3); }, 5},
      {"all its rows by a filter, a middle one back by hand",
       [](DEreDuzeroVaro& g) {
         TIntList list(0, 0);
         for (int r = 1; r < g.RowCount(); ++r) list.Add(r);
         g.HideRowList(&list);
         g.UnHideRow(6);
       },
       6},
  };
  for (const TCase& k : cases)
    for (const bool paste : {false, true}) {
      SCOPED_TRACE(testing::Message() << k.What << (paste ? ", a paste" : ", an edit"));
      THiddenRowsForm t(4, 8);
      DEreDuzeroVaro& g = *t.grid;
      g.SetOptions(g.Options() + goEditing);
      g.Navigation()->SetAllowClipboardShortCuts(true);
      g.HideRow(4);
      g.MergeCells(1, 1, 1, 6);  // real rows 1-3 and 5-7
      g.SetCells(1, 1, u"note");
      k.Hide(g);
      const int rest = g.DisplRowIndex(k.Rest);
      ASSERT_FALSE(g.IsHiddenRow(k.Rest));
      EXPECT_EQ(g.Cells(1, rest), u"note") << "the rest shows the area's text";
      g.SetFocus();
      g.FocusCell(1, rest);
      ProcessPendingEvents();
      if (paste) {
        Clipboard()->SetAsText(u"typed\r\n");
        SimulateKeyStroke(&g, 'V', TShiftState{ssCtrl});
      } else {
        ASSERT_NO_FATAL_FAILURE(TypeOverWithF2(g, u"note", u"typed", k.What));
      }
      EXPECT_EQ(g.Cells(1, rest), u"typed");
      EXPECT_EQ(g.AllGridCells(1, 1), u"typed") << "the hidden base row holds the area's text";
      EXPECT_EQ(g.AllGridCells(1, k.Rest), u"1," + IntToStr(k.Rest)) << "the rest's own text stays";
      g.UnHideRowsAll();
      ASSERT_EQ(g.NumHiddenRows(), 0);
      EXPECT_EQ(g.Cells(1, 1), u"typed");
      EXPECT_EQ(g.Cells(1, 4), u"1,4");
    }
}

// An area of one column goes with its column when columns are swapped or moved; while its base
// row is hidden its shown rest still stands for the area there: it shows the area's text and an
// edit changes the area's text, no row's own.
TEST(AdvGridHidden, AnAreasShownRestFollowsItsColumnWhileItsBaseRowIsHidden) {
  struct TCase {
    const char* What;
    std::function<void(DEreDuzeroVaro&)> Move;
  };
  const std::vector<TCase> cases{
      {"SwapColumns", [](DEreDuzeroVaro& g) { g.SwapColumns(2, 3); }},
      {"MoveColumn", [](DEreDuzeroVaro& g) { g.MoveColumn(2, 3); }},
  };
  for (const TCase& k : cases) {
    THiddenRowsForm t(4, 7);
    DEreDuzeroVaro& g = *t.grid;
    g.SetOptions(g.Options() + goEditing);
    g.MergeCells(2, 1, 1, 3);
    g.SetCells(2, 1, u"note");
    TIntList list(0, 0);
    list.Add(1);
    list.Add(2);
    g.HideRowList(&list);
    g.UnHideRow(2);
    k.Move(g);
    EXPECT_EQ(g.Cells(3, 1), u"note") << k.What << ": the rest shows the area's text";
    EXPECT_EQ(g.CellSpan(3, 1), TPoint(0, 1)) << k.What;
    g.SetFocus();
    g.FocusCell(3, 1);
    ProcessPendingEvents();
    ASSERT_NO_FATAL_FAILURE(TypeOverWithF2(g, u"note", u"Q", k.What));
    EXPECT_EQ(g.Cells(3, 1), u"Q") << k.What;
    EXPECT_EQ(g.AllCells(3, 1), u"Q") << k.What << ": the hidden base row holds the area's text";
    EXPECT_EQ(g.GridCells(3, 1), u"2,2") << k.What << ": the rest's own text stays";
    g.UnHideRow(1);
    EXPECT_EQ(g.CellSpan(3, 1), TPoint(0, 2)) << k.What;
    EXPECT_EQ(g.Cells(3, 2), u"Q") << k.What;
  }
}

// The two ways a sort runs over rows merged across: the unsort and a sort by column 0 (which
// leaves "c,r" texts in their order).
namespace {
std::vector<std::pair<const char*, std::function<void(DEreDuzeroVaro&)>>> SortsThatSplit() {
  return {{"QUnSort", [](DEreDuzeroVaro& g) { g.QUnSort(); }}, {"Sort", [](DEreDuzeroVaro& g) { g.Sort(0, sdAscending); }}};
}
}  // namespace

// A sort or an unsort takes an area apart while one of its rows is hidden: that row comes back
// as a cell of its own, not into an area with the row that was the area's base.
TEST(AdvGridHidden, ARowBackFromAnAreaASortTookApartStaysACellOfItsOwn) {
  for (const auto& [what, sort] : SortsThatSplit()) {
    THiddenRowsForm t(4, 7);
    DEreDuzeroVaro& g = *t.grid;
    g.SortSettings()->SetAutoColumnMerge(true);
    g.MergeCells(2, 1, 1, 3);
    g.HideRow(2);
    sort(g);
    ASSERT_EQ(g.CellSpan(2, 1), TPoint(0, 0)) << what << ": the sort took the area apart";
    g.HideRow(3);
    g.UnHideRow(2);
    EXPECT_EQ(g.CellSpan(2, 1), TPoint(0, 0)) << what;
    EXPECT_EQ(g.Cells(2, 2), u"2,2") << what;
    g.UnHideRow(3);
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(g.Cells(2, r), IntToStr(2) + u"," + IntToStr(r)) << what;
  }
}

// A row inserted between the rows of an area whose base row is hidden is inserted inside the
// area, also where only its last row shows: the area is split, each cell keeping its own text
// (the hidden base row the area's), and neither the new row nor any other is taken into an area
// when the hidden rows come back.
TEST(AdvGridHidden, ARowInsertedInsideAnAreaWhoseBaseRowIsHiddenSplitsIt) {
  THiddenRowsForm t(5, 7);
  DEreDuzeroVaro& g = *t.grid;
  g.MergeCells(2, 1, 2, 3);  // columns 2 and 3, rows 1 to 3
  g.SetCells(2, 1, u"note");
  g.HideRows(1, 2);
  ASSERT_EQ(g.Cells(2, 1), u"note");  // the last row shows the area
  g.InsertRows(1, 1);                 // before real row 3
  g.UnHideRowsAll();
  ASSERT_EQ(g.NumHiddenRows(), 0);
  for (int r = 1; r <= 4; ++r) EXPECT_FALSE(g.IsMergedCell(2, r)) << "row " << r;
  EXPECT_EQ(g.Cells(2, 1), u"note");
  EXPECT_EQ(g.Cells(2, 2), u"2,2");
  EXPECT_EQ(g.Cells(2, 3), u"");
  EXPECT_EQ(g.Cells(2, 4), u"2,3");
  EXPECT_EQ(g.Cells(3, 4), u"3,3");
}

// What shows of an area while some of its rows are hidden is the area: a split there takes the
// whole area apart, also where one shown cell is all that shows of it (and so looks unmerged).
// Its cells show their own texts, and the hidden rows come back as cells of their own.
TEST(AdvGridHidden, ASplitOfAnAreasShownRestTakesTheWholeAreaApart) {
  struct TCase {
    const char* What;
    int W, H;             // the area at column 2, row 1
    int Hidden;           // the real row hidden
    int SplitCol, SplitRow;  // the cell split (display row)
  };
  const TCase cases[] = {
      {"one shown cell, the base row hidden", 1, 2, 1, 2, 1},
      {"one shown cell, the covered row hidden", 1, 2, 2, 2, 1},
      {"two rows shown, the base row hidden", 2, 3, 1, 3, 2},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.What);
    THiddenRowsForm t(5, 7);
    DEreDuzeroVaro& g = *t.grid;
    g.MergeCells(2, 1, k.W, k.H);
    g.SetCells(2, 1, u"note");
    g.HideRow(k.Hidden);
    g.SplitCells(k.SplitCol, k.SplitRow);
    for (int d = 1; d < g.RowCount(); ++d)
      for (int c = 2; c < 2 + k.W; ++c) {
        const int r = g.RealRowIndex(d);
        EXPECT_FALSE(g.IsMergedCell(c, d)) << c << "," << d;
        EXPECT_EQ(g.Cells(c, d), r == 1 && c == 2 ? u"note" : IntToStr(c) + u"," + IntToStr(r)) << c << "," << d;
      }
    g.UnHideRowsAll();
    for (int r = 1; r <= k.H; ++r)
      for (int c = 2; c < 2 + k.W; ++c) {
        EXPECT_FALSE(g.IsMergedCell(c, r)) << c << "," << r;
        EXPECT_EQ(g.Cells(c, r), r == 1 && c == 2 ? u"note" : IntToStr(c) + u"," + IntToStr(r)) << c << "," << r;
      }
  }
}

// A row hidden out of an area knows the area by its first shown cell. Once a sort has moved the
// area's rows and merged the merged column again, a later area based at that same cell is
// another area: the row comes back as a cell of its own, every cell of every area covered by
// its own base.
TEST(AdvGridHidden, ARowBackFromAnAreaASortMergedAnewTakesUpNoneOfIt) {
  THiddenRowsForm t(4, 7);
  DEreDuzeroVaro& g = *t.grid;
  // Sorted by column 2 the merged column holds b over rows 2-3 and 5-6; row 6 (key 7, the
  // area's covered row) is hidden; the unsort puts it back at real row 5, and the merged column
  // merges the rows around it, rows 4 and 6, from row 4's cell again.
  const char16_t* modes[] = {u"a", u"b", u"a", u"b", u"b", u"b"};
  const char16_t* keys[] = {u"1", u"1", u"6", u"7", u"7", u"2"};
  for (int r = 1; r <= 6; ++r) g.SetCells(1, r, modes[r - 1]), g.SetCells(2, r, keys[r - 1]);
  g.SortSettings()->SetAutoColumnMerge(true);
  g.MergedColumns()->Add(1);
  g.Sort(2, sdAscending);
  g.HideRow(6);
  g.QUnSort();
  ASSERT_TRUE(g.IsHiddenRow(5));
  ASSERT_EQ(g.CellSpan(1, 4), TPoint(0, 1)) << "rows 4 and 6 merged around the hidden row";
  g.UnHideRowsAll();
  EXPECT_EQ(g.CellSpan(1, 5), TPoint(0, 0));
  EXPECT_EQ(g.Cells(2, 5), u"7");
  for (int r = 0; r < g.RowCount(); ++r)
    for (int c = 0; c < 4; ++c) {
      const TPoint b = g.BaseCell(c, r), span = g.CellSpan(b.X, b.Y);
      EXPECT_TRUE(c >= b.X && c <= b.X + span.X && r >= b.Y && r <= b.Y + span.Y)
          << "cell " << c << "," << r << " names a base whose area does not cover it";
      for (int y = b.Y; y <= b.Y + span.Y; ++y)
        for (int x = b.X; x <= b.X + span.X; ++x)
          EXPECT_EQ(g.BaseCell(x, y), b) << "cell " << x << "," << y << " lies inside the area of " << c << "," << r;
    }
}

// A sort takes apart an area over several rows whose base row is hidden, as it does any other:
// what shows of it, also one row two cells wide, is cells of their own, each with its own text,
// and the base row comes back as cells of their own.
TEST(AdvGridHidden, ASortTakesApartAnAreaWhoseBaseRowIsHidden) {
  for (const auto& [what, sort] : SortsThatSplit()) {
    THiddenRowsForm t(5, 6);
    DEreDuzeroVaro& g = *t.grid;
    g.SortSettings()->SetAutoColumnMerge(true);
    g.MergeCells(2, 2, 2, 2);
    g.HideRow(2);
    sort(g);
    const int rest = g.DisplRowIndex(3);
    for (int c = 2; c <= 3; ++c) {
      EXPECT_EQ(g.CellSpan(c, rest), TPoint(0, 0)) << what << ", column " << c;
      EXPECT_EQ(g.Cells(c, rest), IntToStr(c) + u",3") << what << ", column " << c;
    }
    g.UnHideRow(2);
    for (int r = 2; r <= 3; ++r)
      for (int c = 2; c <= 3; ++c) {
        EXPECT_EQ(g.CellSpan(c, r), TPoint(0, 0)) << what << ", cell " << c << "," << r;
        EXPECT_EQ(g.Cells(c, r), IntToStr(c) + u"," + IntToStr(r)) << what << ", cell " << c << "," << r;
      }
  }
}

// An area merged across a row hidden by hand (rows 1, 3 and 4), all its rows then hidden, and
// the row between shown meanwhile: when the area's rows come back together the row between
// cuts it around, as it would a shown area, and every cell keeps its own text.
TEST(AdvGridHidden, ARowShownBetweenTheRowsOfAHiddenAreaCutsItWhenTheyComeBack) {
  DEreDuzeroVaro g(nullptr);
  g.SetColCount(4);
  g.SetRowCount(7);
  const std::vector<String> texts{u"area", u"gap", u"own", u"last", u"below"};
  for (int r = 1; r <= 5; ++r) g.SetCells(1, r, texts[static_cast<size_t>(r - 1)]);
  g.HideRow(2);
  g.MergeCells(1, 1, 1, 3);  // display rows 1 to 3: real rows 1, 3 and 4
  g.HideRows(1, 5);
  g.UnHideRow(2);
  g.UnHideRowsAll();
  ASSERT_EQ(g.RowCount(), 7);
  EXPECT_FALSE(g.IsMergedCell(1, 1));
  EXPECT_EQ(g.Cells(1, 1), u"area");
  EXPECT_FALSE(g.IsMergedCell(1, 2));
  EXPECT_EQ(g.Cells(1, 2), u"gap");
  EXPECT_EQ(g.CellSpan(1, 3), TPoint(0, 1));
  EXPECT_EQ(g.Cells(1, 4), u"own");
  EXPECT_EQ(g.AllGridCells(1, 4), u"last");
  EXPECT_FALSE(g.IsMergedCell(1, 5));
}

// A row moved past an area whose base row is hidden: the shown rows between its two places
// shift while the hidden rows keep their real rows, so the area's rows no longer lie together
// and it is split, each cell showing its own text (its base row comes back a cell of its own).
// An area whose base row is its only shown row goes whole with that row instead.
TEST(AdvGridHidden, ARowMovedPastAnAreaWithHiddenRowsSplitsItUnlessItsBaseRowShowsAlone) {
  struct TCase {
    const char* What;
    int W;                    // the area spans columns 1 .. W over rows 2 to 4
    std::vector<int> Hidden;  // real rows
    int From, To;             // display rows
    std::vector<String> Moved, Back;  // column 1 of each display row, after the move and once all rows show
    int Wide;                 // the display row still merged over W columns once all show (-1: none)
  };
  const TCase cases[] = {
      {"down past the shown rest", 1, {2}, 1, 6,
       {u"1,0", u"1,3", u"1,4", u"1,5", u"1,6", u"1,7", u"1,1"},
       {u"1,0", u"1,3", u"area", u"1,4", u"1,5", u"1,6", u"1,7", u"1,1"}, -1},
      {"up past the shown rest", 1, {2}, 5, 1,
       {u"1,0", u"1,6", u"1,1", u"1,3", u"1,4", u"1,5", u"1,7"},
       {u"1,0", u"1,6", u"area", u"1,1", u"1,3", u"1,4", u"1,5", u"1,7"}, -1},
      {"the base row shown alone", 2, {3, 4}, 1, 4,
       {u"1,0", u"area", u"1,5", u"1,6", u"1,1", u"1,7"},
       {u"1,0", u"area", u"1,5", u"1,3", u"1,4", u"1,6", u"1,1", u"1,7"}, 1},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.What);
    THiddenRowsForm t(4, 8);
    DEreDuzeroVaro& g = *t.grid;
    g.MergeCells(1, 2, k.W, 3);
    g.SetCells(1, 2, u"area");
    for (int r : k.Hidden) g.HideRow(r);
    g.MoveRow(k.From, k.To);
    EXPECT_EQ(t.Column1(), k.Moved);
    for (int d = 0; d < g.RowCount(); ++d) EXPECT_EQ(g.CellSpan(1, d).Y, 0) << d;
    g.UnHideRowsAll();
    EXPECT_EQ(t.Column1(), k.Back);
    for (int d = 0; d < g.RowCount(); ++d) {
      const TPoint span = g.CellSpan(1, d);
      EXPECT_EQ(span.X, d == k.Wide ? k.W - 1 : 0) << d;
      EXPECT_EQ(span.Y, 0) << d;
    }
  }
}

// The shown rest of an area whose base row is hidden shows the area's check box, which Space
// toggles there, and answers the area's colour and font, as it is painted; a colour given
// there is the area's.
TEST(AdvGridHidden, TheShownRestOfAnAreaShowsAndTogglesTheAreasCheckBoxAndColour) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  g->SetColCount(4);
  g->SetRowCount(6);
  g->SetOptions(g->Options() + goEditing);
  g->SetCells(1, 2, u"own2");
  g->MergeCells(1, 1, 1, 3);
  g->SetCells(1, 1, u"note");
  g->AddCheckBox(1, 1, false, false);
  g->SetColors(1, 1, clRed);
  g->SetFontColors(1, 1, clBlue);
  g->HideRow(1);
  ASSERT_EQ(g->Cells(1, 1), u"note");
  EXPECT_EQ(g->GetCellType(1, 1), ctCheckBox);
  EXPECT_EQ(g->Colors(1, 1), clRed);
  EXPECT_EQ(g->FontColors(1, 1), clBlue);
  g->SetColors(1, 1, clLime);
  g->SetFocus();
  g->FocusCell(1, 1);
  ProcessPendingEvents();
  SimulateKeyStroke(g, VK_SPACE);
  ProcessPendingEvents();
  g->UnHideRow(1);
  EXPECT_TRUE(g->IsChecked(1, 1));
  EXPECT_EQ(g->Colors(1, 1), clLime);
  EXPECT_EQ(g->CellSpan(1, 1), TPoint(0, 2));
}

namespace {
// Display rows From..To hidden as a filter level hides them.
void HideAsFilter(DEreDuzeroVaro& G, int From, int To) {
  TIntList rows(-1, -1);
  for (int d = From; d <= To; ++d) rows.Add(d);
  G.HideRowList(&rows);
}
}  // namespace

// A row shown between the rows of an area whose rows are hidden in part or in whole cuts the
// area there at once, as it cuts a shown area: each part goes on as an area of its own, merged
// over its rows as they show (rows hidden when the area was merged still lie inside a part),
// showing its own first cell's text, and every cell keeps its own text.
TEST(AdvGridHidden, ARowShownBetweenAnAreasHiddenRowsCutsItIntoAreasOfTheirOwn) {
  struct TCase {
    const char* What;
    std::function<void(DEreDuzeroVaro&)> Steps;
    std::vector<String> Shown;  // column 1 of each display row at the end
    std::vector<int> SpanY;     // the span of column 1's cell in each display row
  };
  const TCase cases[] = {
      // Rows 1, 2, 4 and 6 merged (3 and 5 hidden by hand), hidden by a filter; row 5 shown,
      // then the filter taken off while row 3 stays hidden: rows 1, 2 and 4 stay one area.
      {"all back at once, a row hidden when merged still hidden",
       [](DEreDuzeroVaro& g) {
         g.HideRow(3);
         g.HideRow(5);
         g.MergeCells(1, 1, 1, 4);
         HideAsFilter(g, 1, 4);
         g.UnHideRow(5);
         g.UnHideRowList();
       },
       {u"1,0", u"1,1", u"1,1", u"1,1", u"1,5", u"1,6", u"1,7"},
       {0, 2, 2, 2, 0, 0, 0}},
      // Rows 1, 2, 4 and 5 merged (3 hidden), all hidden, row 3 shown, then rows 4 and 5 one by
      // one: they are the lower part, merged as soon as both show.
      {"all hidden, the lower part back row by row",
       [](DEreDuzeroVaro& g) {
         g.HideRow(3);
         g.MergeCells(1, 1, 1, 4);
         g.HideRows(1, 5);
         g.UnHideRow(3);
         g.UnHideRow(4);
         g.UnHideRow(5);
       },
       {u"1,0", u"1,3", u"1,4", u"1,4", u"1,6", u"1,7"},
       {0, 0, 1, 1, 0, 0}},
      // Rows 1, 3 and 4 merged (2 hidden), hidden by a filter; row 2 shown and hidden again,
      // then the filter taken off: the cut stays.
      {"all hidden, the row between shown and hidden again",
       [](DEreDuzeroVaro& g) {
         g.HideRow(2);
         g.MergeCells(1, 1, 1, 3);
         HideAsFilter(g, 1, 3);
         g.UnHideRow(2);
         g.HideRow(2);
         g.UnHideRowList();
       },
       {u"1,0", u"1,1", u"1,3", u"1,3", u"1,5", u"1,6", u"1,7"},
       {0, 0, 1, 1, 0, 0, 0}},
      // Rows 1, 3, 4 and 5 merged (2 hidden), row 3 hidden, then rows 2 and 3 back together
      // between rows 1 and 4: row 2 cuts the area, row 3 goes back into the part below it.
      {"a row between and a row of the area back in one place",
       [](DEreDuzeroVaro& g) {
         g.HideRow(2);
         g.MergeCells(1, 1, 1, 4);
         g.HideRow(3);
         g.UnHideRowsAll();
       },
       {u"1,0", u"1,1", u"1,2", u"1,3", u"1,3", u"1,3", u"1,6", u"1,7"},
       {0, 0, 0, 2, 2, 2, 0, 0}},
      // Rows 1, 2, 3, 5 and 6 merged (4 hidden), the upper three hidden, row 4 shown: the rows
      // still hidden are an area of their own and come back merged.
      {"the upper part hidden, the lower part shown",
       [](DEreDuzeroVaro& g) {
         g.HideRow(4);
         g.MergeCells(1, 1, 1, 5);
         g.HideRows(1, 3);
         g.UnHideRow(4);
         g.UnHideRowsAll();
       },
       {u"1,0", u"1,1", u"1,1", u"1,1", u"1,4", u"1,5", u"1,5", u"1,7"},
       {0, 2, 2, 2, 0, 1, 1, 0}},
      // Rows 1, 3 and 4 merged (2 hidden), all hidden, the base row shown alone, then row 2:
      // rows 3 and 4 are an area of their own.
      {"the base row shown, the lower part hidden",
       [](DEreDuzeroVaro& g) {
         g.HideRow(2);
         g.MergeCells(1, 1, 1, 3);
         g.HideRows(1, 4);
         g.UnHideRow(1);
         g.UnHideRow(2);
         g.UnHideRowsAll();
       },
       {u"1,0", u"1,1", u"1,2", u"1,3", u"1,3", u"1,5", u"1,6", u"1,7"},
       {0, 0, 0, 1, 1, 0, 0, 0}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.What);
    THiddenRowsForm t(3, 8);
    DEreDuzeroVaro& g = *t.grid;
    k.Steps(g);
    EXPECT_EQ(t.Column1(), k.Shown);
    std::vector<int> spans;
    for (int d = 0; d < g.RowCount(); ++d) spans.push_back(g.CellSpan(1, d).Y);
    EXPECT_EQ(spans, k.SpanY);
    for (int r = 0; r < g.TotalRowCount(); ++r) EXPECT_EQ(g.AllGridCells(1, r), u"1," + IntToStr(r)) << r;
  }
}

// An area whose base row is its only shown row goes with that row when it is swapped, and its
// hidden rows leave it: they no longer know the area, so a later move does not split the area
// the base cell belongs to by then, and they come back as cells of their own.
TEST(AdvGridHidden, ASwappedBaseRowShownAloneTakesItsAreaAndLeavesItsHiddenRows) {
  struct TCase {
    int W;             // the area spans columns 1 .. W over rows 2 and 3
    bool MergeAgain;   // the base cell merged into a new area of columns 0 and 1 after the swap
    TPoint Base, Span; // the area at display row 5 after the swap and a move past its old place
  };
  const TCase cases[] = {{1, true, TPoint(0, 5), TPoint(1, 0)}, {3, false, TPoint(1, 5), TPoint(2, 0)}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.W);
    THiddenRowsForm t(4, 8);
    DEreDuzeroVaro& g = *t.grid;
    g.MergeCells(1, 2, k.W, 2);
    g.HideRow(3);
    g.SwapRows(2, 5);
    EXPECT_EQ(g.CellSpan(1, 5), TPoint(k.W - 1, 0));
    if (k.MergeAgain) g.MergeCells(0, 5, 2, 1);
    g.MoveRow(1, 4);
    EXPECT_EQ(g.CellSpan(k.Base.X, k.Base.Y), k.Span);
    g.UnHideRow(3);
    for (int c = 1; c <= k.W; ++c) {
      EXPECT_FALSE(g.IsMergedCell(c, 3)) << c;
      EXPECT_EQ(g.Cells(c, 3), IntToStr(c) + u",3") << c;
    }
  }
}

// An area merged across a hidden row, one of its rows hidden, then the row between shown again:
// the area is cut there, and what its hidden row notes is cut with it, so that a structure
// change beside the part above or in the part below leaves the other part merged.
TEST(AdvGridHidden, ARowShownInsideAnAreaCutsWhatItsHiddenRowsNote) {
  struct TCase {
    const char* What;
    int Hidden;  // a row of the area hidden before the row between comes back
    std::function<void(DEreDuzeroVaro&)> Change;
  };
  const TCase cases[] = {
      {"a row inserted above the part below", 2, [](DEreDuzeroVaro& g) { g.InsertRows(g.DisplRowIndex(4), 1); }},
      {"rows of the part below swapped", 5, [](DEreDuzeroVaro& g) { g.SwapRows(g.DisplRowIndex(4), g.DisplRowIndex(6)); }},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.What);
    THiddenRowsForm t(4, 8);
    DEreDuzeroVaro& g = *t.grid;
    g.HideRow(3);
    g.MergeCells(2, 1, 1, 4);  // real rows 1, 2, 4 and 5
    g.HideRow(k.Hidden);
    g.UnHideRow(3);
    k.Change(g);
    g.UnHideRowsAll();
    // The part above, rows 1 and 2, is merged again.
    EXPECT_EQ(g.CellSpan(2, 1), TPoint(0, 1));
    EXPECT_EQ(g.Cells(2, 2), u"2,1");
    EXPECT_FALSE(g.IsMergedCell(2, 3));
  }
}


// An area whose rows were hidden one by one (its base row by hand, its shown rest by a filter)
// lies wholly among hidden rows, which keep their real rows while a row moved past it shifts the
// shown rows around it: nothing of the area moves, so it stays whole and takes its rows back,
// its shown rest showing its base's text.
TEST(AdvGridHidden, AnAreaOfHiddenRowsStaysWholeWhenARowMovesPastIt) {
  const struct {
    const char* What;
    int From, To;  // display rows
  } cases[] = {{"down past it", 2, 3}, {"up past it", 3, 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.What);
    THiddenRowsForm t(5, 7);
    DEreDuzeroVaro& g = *t.grid;
    g.MergeCells(2, 3, 2, 2);  // real rows 3 and 4
    g.HideRow(3);
    HideAsFilter(g, 3, 3);  // real row 4, the area's shown rest
    ASSERT_EQ(g.RowCount(), 5);
    g.MoveRow(k.From, k.To);
    g.UnHideRowList();
    ASSERT_EQ(g.RowCount(), 6);
    EXPECT_EQ(g.CellSpan(2, 3), TPoint(1, 0));
    EXPECT_EQ(g.Cells(2, 3), u"2,3");
    EXPECT_EQ(g.Cells(3, 3), u"2,3");
    EXPECT_EQ(g.AllGridCells(2, 4), u"2,4");
    g.UnHideRow(3);
    EXPECT_EQ(g.CellSpan(2, 3), TPoint(1, 1));
    EXPECT_EQ(g.Cells(2, 4), u"2,3");
  }
}

// An area merged over rows 1, 2 and 5 while rows 3 and 4, an area of their own, were hidden
// by a filter; every row hidden, the hidden rows' areas checked again (a column change does
// so), the filters taken off: looking up from row 5 for the outer area's base took the inner
// area's rows (their records at the same offsets) for its own, and the outer area was split
// whole. It comes back cut by the rows between, as rows shown between an area's rows cut it:
// rows 1-2 an area, row 5 a cell of its own, the inner area whole.
TEST(AdvGridHidden, AnAreaAroundAnotherHiddenWholeKeepsItsPartsWhenItsRowsAreChecked) {
  const struct {
    const char* What;
    std::function<void(DEreDuzeroVaro&)> Change;
  } cases[] = {{"shown again", [](DEreDuzeroVaro&) {}},
               {"after a column swap", [](DEreDuzeroVaro& g) { g.SwapColumns(2, 3); }}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.What);
    THiddenRowsForm t(4, 7);
    DEreDuzeroVaro& g = *t.grid;
    g.MergeCells(1, 3, 1, 2);  // rows 3 and 4
    HideAsFilter(g, 3, 4);
    g.MergeCells(1, 1, 1, 3);  // rows 1, 2 and 5
    HideAsFilter(g, 1, g.RowCount() - 1);
    ASSERT_EQ(g.RowCount(), 1);
    k.Change(g);
    g.RemoveAllFilters();
    ASSERT_EQ(g.RowCount(), 7);
    std::vector<int> spans;
    for (int d = 0; d < g.RowCount(); ++d) spans.push_back(g.CellSpan(1, d).Y);
    EXPECT_EQ(spans, (std::vector<int>{0, 1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(t.Column1(), (std::vector<String>{u"1,0", u"1,1", u"1,1", u"1,3", u"1,3", u"1,5", u"1,6"}));
  }
}

// Two areas side by side in a hidden row, a column change that tears both while the row is
// hidden, laid out so that one area's base lands just before a covered cell of the other at the
// offset its span names: the row comes back with every cell its own, showing its own text, not
// inside an area made of the two areas' pieces.
TEST(AdvGridHidden, AColumnChangeThatTearsAreasOfAHiddenRowSplitsThem) {
  const struct {
    const char* What;
    int FirstWidth, SecondCol, SecondWidth;  // the areas of row 1: columns 1.. and SecondCol..
    std::function<void(DEreDuzeroVaro&)> Change;
  } cases[] = {
      {"swap", 2, 4, 3, [](DEreDuzeroVaro& g) { g.SwapColumns(1, 4); }},
      {"remove", 2, 3, 3, [](DEreDuzeroVaro& g) { g.RemoveCols(2, 2); }},
      {"move", 2, 3, 2, [](DEreDuzeroVaro& g) { g.MoveColumn(1, 3); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.What);
    THiddenRowsForm t(8, 4);
    DEreDuzeroVaro& g = *t.grid;
    g.MergeCells(1, 1, k.FirstWidth, 1);
    g.MergeCells(k.SecondCol, 1, k.SecondWidth, 1);
    g.HideRow(1);
    k.Change(g);
    g.UnHideRow(1);
    ASSERT_EQ(g.RowCount(), 4);
    for (int c = 0; c < g.ColCount(); ++c) {
      SCOPED_TRACE(c);
      EXPECT_EQ(g.CellSpan(c, 1), TPoint(0, 0));
      // Row 0 names the column each cell came from.
      const String from = g.Cells(c, 0);
      EXPECT_EQ(g.Cells(c, 1), from.substr(0, from.find(u',')) + u",1");
    }
  }
}

// An area hidden whole by a filter lies between the rows of an area merged later across the
// hidden rows: its rows' records look like the later area's own at their offsets. Each area
// comes back as it was: the later one whole while the rows between stay hidden, then cut by
// them (its rows are cells of their own), and the earlier one whole among them.
TEST(AdvGridHidden, AnAreaHiddenWholeBetweenTheRowsOfAnotherComesBackWhole) {
  THiddenRowsForm t(3, 8);
  DEreDuzeroVaro& g = *t.grid;
  g.MergeCells(1, 3, 1, 3);  // rows 3 to 5
  HideAsFilter(g, 1, 7);
  g.UnHideRow(1);
  g.InsertRows(2, 1);  // real row 8
  g.SetCells(1, 2, u"new");
  g.MergeCells(1, 1, 1, 2);  // rows 1 and 8, rows 2 to 7 hidden between
  HideAsFilter(g, 1, 2);
  g.RemoveLastFilter();
  ASSERT_EQ(g.RowCount(), 3);
  EXPECT_EQ(g.CellSpan(1, 1), TPoint(0, 1));
  EXPECT_EQ(g.Cells(1, 2), u"1,1");
  g.RemoveLastFilter();
  ASSERT_EQ(g.RowCount(), 9);
  EXPECT_EQ(t.Column1(), (std::vector<String>{u"1,0", u"1,1", u"1,2", u"1,3", u"1,3", u"1,3", u"1,6", u"1,7", u"new"}));
  std::vector<int> spans;
  for (int d = 0; d < g.RowCount(); ++d) spans.push_back(g.CellSpan(1, d).Y);
  EXPECT_EQ(spans, (std::vector<int>{0, 0, 0, 2, 2, 2, 0, 0, 0}));
}
