// The string grid's selection interface: marked rows and columns with their events and
// errors, listed cells, the selection as text and the row states.
//
// What the selection's marks follow. Disjunct cell marks are (display column, display row) pairs
// that follow their cells when rows or columns are inserted, removed, sorted or grouped; the
// disjunct row, column and cell selections and the enabled-rows list live with them
// (AdvGridStructureSelect.cpp).
//
// Row marks are kept by real row in either mode and follow their rows with the rest kept by real
// row (RealRowsMoved: insertion, removal, sorts, swaps, moves), so a filter, a hidden row or a
// contracted node leaves them on their rows; RowSelect, SetRowSelect and SelectedRow name a row by
// its display row unless RowSelectPersistent (by its real row then), and without it the marks of
// hidden rows wait uncounted. A mouse release copies the selection into the row marks only after a
// press on a data row: a click on a header (a sorting one too) or a footer leaves the marks as
// they are. A removal lists the marked rows (SelectedRow) in ascending order; until then they are
// listed in marking order. The modified marks are kept by real row too and follow their rows
// through insertion, removal, sorts, swaps and moves (ModifiedRowsMoved).
//
// Column marks are kept by real column and follow their columns through hiding, insertion and
// removal; ColSelectCount and SelectedColCount count the marks of the shown columns (those
// ColSelect reads), a hidden column's mark waiting uncounted; clearing or cutting the marked
// columns clears each at its real column, and removal by the selection rectangle
// (RemoveSelectedCols, RemoveUnSelectedCols) takes shown columns only, as removal by marks does: a
// hidden column stays; a smaller RowCount or ColCount drops the marks and row states of what it
// cut, so rows and columns a larger count adds start unmarked.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"

namespace {

struct TSelGrid : TGridForm {
  TSelGrid() {
    grid->SetColCount(4);
    grid->SetRowCount(6);
  }
};

template <class F>
String RaisedText(F Call) {
  try {
    Call();
  } catch (const VUreReriVorov& e) {
    return e.Message();
  }
  return u"(nothing raised)";
}

// Cells "A1", "B1", ... (letter for the column from 1, number for the row from 1) under a
// fixed row and column, with cells listed by DisjunctCellSelect.
void MarkableGrid(DEreDuzeroVaro* g, int Cols, int Rows) {
  g->SetColCount(Cols);
  g->SetRowCount(Rows);
  for (int r = 1; r < Rows; ++r)
    for (int c = 1; c < Cols; ++c) g->SetCells(c, r, String(1, static_cast<char16_t>(u'A' + c - 1)) + IntToStr(r));
  g->MouseActions()->SetDisjunctCellSelect(true);
}

// The texts of the listed cells, sorted.
std::vector<String> ListedTexts(DEreDuzeroVaro* g) {
  std::vector<String> v;
  for (int i = 0; i < g->SelectedCellsCount(); ++i) v.push_back(g->Cells(g->SelectedCell(i).X, g->SelectedCell(i).Y));
  std::sort(v.begin(), v.end());
  return v;
}

// Rows of texts in column 1 and their ids "a1", "a2", ... in column 2, the marked rows' ids
// read in display order.
struct TLabelledRows : TSelGrid {
  explicit TLabelledRows(const std::vector<String>& Texts) {
    for (int r = 1; r <= static_cast<int>(Texts.size()); ++r) {
      grid->SetCells(1, r, Texts[static_cast<size_t>(r - 1)]);
      grid->SetCells(2, r, u"a" + IntToStr(r));
    }
  }
  String MarkedIds() const {
    String ids;
    for (int r = 1; r < grid->RowCount(); ++r)
      if (grid->IsSelected(1, r)) ids += grid->Cells(2, r);
    return ids;
  }
};

}  // namespace

TEST(AdvGridStructureSelect, OutOfRangeMarksRaiseTheirTexts) {
  TSelGrid f;
  DEreDuzeroVaro* g = f.grid;
  g->HideRow(2);  // 5 shown rows, 6 rows in all
  EXPECT_EQ(RaisedText([&] { g->RowSelect(6); }), u"Invalid row 6 accessed");
  EXPECT_EQ(RaisedText([&] { g->RowSelect(-1); }), u"Invalid row -1 accessed");
  EXPECT_EQ(RaisedText([&] { g->SetRowSelect(6, true); }), u"Invalid row accessed");
  EXPECT_EQ(RaisedText([&] { g->ColSelect(4); }), u"Invalid column accessed");
  EXPECT_EQ(RaisedText([&] { g->SetColSelect(-1, true); }), u"Invalid column accessed");
  // A hidden row counts: its index is still valid.
  EXPECT_EQ(RaisedText([&] { g->SetRowSelect(5, true); }), u"(nothing raised)");

  // A grid of its header row alone takes a mark past its rows (the base grid counts no fixed
  // row there).
  TSelGrid h;
  h.grid->SetFixedRowAlways(true);
  h.grid->SetRowCount(1);
  h.grid->MouseActions()->SetDisjunctRowSelect(true);
  ASSERT_EQ(h.grid->FixedRows(), 1);
  EXPECT_EQ(RaisedText([&] { h.grid->SetRowSelect(5, true); }), u"(nothing raised)");
  EXPECT_EQ(RaisedText([&] { h.grid->SetRowSelect(-1, true); }), u"Invalid row accessed");
}

TEST(AdvGridStructureSelect, RowMarksAskFirstOnlyWhenTheyChange) {
  TSelGrid f;
  DEreDuzeroVaro* g = f.grid;
  g->MouseActions()->SetDisjunctRowSelect(true);
  std::vector<String> events;
  bool allow = true;
  g->OnRowDisjunctSelect = [&](TObject*, int ARow, bool AState, bool& Allow) {
    events.push_back(u"ask " + IntToStr(ARow) + (AState ? u"+" : u"-"));
    Allow = allow;
  };
  g->OnRowDisjunctSelected = [&](TObject*, int ARow) { events.push_back(u"done " + IntToStr(ARow)); };
  g->SetRowSelect(3, true);
  g->SetRowSelect(3, true);  // already marked: not asked
  g->SetRowSelect(5, false);  // past the list: asked
  allow = false;
  g->SetRowSelect(2, true);  // refused
  EXPECT_EQ(events, (std::vector<String>{u"ask 3+", u"done 3", u"done 3", u"ask 5-", u"done 5", u"ask 2+"}));
  EXPECT_FALSE(g->RowSelect(2));
  EXPECT_EQ(g->SelectedRowCount(), 1);
  EXPECT_EQ(g->SelectedRow(0), 3);
  EXPECT_EQ(g->SelectedRow(1), -1);
  EXPECT_TRUE(g->IsSelected(1, 3));
  EXPECT_FALSE(g->IsSelected(0, 3));  // fixed column
  g->ClearRowSelect();
  EXPECT_EQ(g->RowSelectCount(), 0);
}

TEST(AdvGridStructureSelect, ColumnMarksAndCounts) {
  TSelGrid f;
  DEreDuzeroVaro* g = f.grid;
  g->MouseActions()->SetDisjunctColSelect(true);
  g->SelectCols(1, 2);
  EXPECT_EQ(g->SelectedColCount(), 2);
  EXPECT_TRUE(g->IsSelected(2, 4));
  g->ClearColSelect();
  EXPECT_EQ(g->SelectedColCount(), 0);
  g->MouseActions()->SetDisjunctColSelect(false);
  g->SelectCells(1, 2, 3, 4);
  EXPECT_EQ(g->SelectedColCount(), 3);
  EXPECT_EQ(g->SelectedRowCount(), 3);
  EXPECT_EQ(g->RowSelectCount(), 3);
}

TEST(AdvGridStructureSelect, ListedCellsArePairsAndCountsFollowTheSelection) {
  TSelGrid f;
  DEreDuzeroVaro* g = f.grid;
  g->GotoCell(2, 3);
  ASSERT_EQ(g->SelectedCellsCount(), 1);
  EXPECT_EQ(g->SelectedCell(0), (TGridCoord{2, 3}));
  g->SelectCells(1, 1, 2, 2);
  ASSERT_EQ(g->SelectedCellsCount(), 4);
  EXPECT_EQ(g->SelectedCell(1), (TGridCoord{1, 2}));  // column by column

  // Listed cells keep row numbers past 65535 apart from their columns.
  g->MouseActions()->SetDisjunctCellSelect(true);
  g->SetRowCount(70010);
  g->ClearSelectedCells();
  g->SetSelectedCells(3, 70000, true);
  g->SetSelectedCells(1, 2, true);
  EXPECT_EQ(g->SelectedCellsCount(), 2);
  EXPECT_EQ(g->SelectedCell(0), (TGridCoord{3, 70000}));
  EXPECT_TRUE(g->IsSelected(3, 70000));
  EXPECT_FALSE(g->IsSelected(3, 4464));  // 70000 - 65536
  g->SetSelectedCells(3, 70000, false);
  EXPECT_EQ(g->SelectedCellsCount(), 1);
}

TEST(AdvGridStructureSelect, SelectedText) {
  TSelGrid f;
  DEreDuzeroVaro* g = f.grid;
  g->SetCells(1, 1, u"a");
  g->SetCells(2, 1, u"b");
  g->SetCells(1, 2, u"c");
  g->SetCells(2, 2, u"d\r\ne");
  g->SelectCells(1, 1, 2, 2);
  // The copy's text: a field holding a line break is quoted, each row of the block ends.
  EXPECT_EQ(g->SelectedText(), u"a\tb\r\nc\t\"d\ne\"\r\n");
  g->SetExcelClipboardFormat(true);
  g->SetMultilinecells(true);
  EXPECT_EQ(g->SelectedText(), u"a\tb\r\nc\t\"d\x0B" u"e\"\r\n");

  g->MouseActions()->SetDisjunctRowSelect(true);
  g->SetRowSelect(2, true);
  g->SetRowSelect(4, true);
  g->SetCells(1, 4, u"x");
  EXPECT_EQ(g->SelectedText(), u"c\t\"d\x0B" u"e\"\r\nx\t\r\n");

  // Rows dragged whole (goRowSelect with OleEntireRows) give every column, the fixed one too.
  TSelGrid w;
  DEreDuzeroVaro* k = w.grid;
  for (int c = 0; c < 4; ++c) k->SetCells(c, 1, String(1, static_cast<char16_t>(u'A' + c)) + u"1");
  k->SetOptions(k->Options() + goRowSelect);
  k->SelectCells(1, 1, 2, 1);
  EXPECT_EQ(k->SelectedText(), u"B1\tC1\tD1") << "without OleEntireRows: the selected row's columns";
  k->DragDropSettings()->SetOleEntireRows(true);
  EXPECT_EQ(k->SelectedText(), u"A1\tB1\tC1\tD1");
}

TEST(AdvGridStructureSelect, RowStates) {
  TSelGrid f;
  DEreDuzeroVaro* g = f.grid;
  g->SetRow(2);
  g->SetRowEnabled(1, false);
  g->SetRowEnabled(2, false);  // the current row: the first other enabled row becomes current
  EXPECT_EQ(g->Row(), 3);
  EXPECT_FALSE(g->RowEnabled(2));
  EXPECT_TRUE(g->RowEnabled(100));
  g->SetRowModified(4, true);
  g->SetRowModified(1, true);
  g->SetRowModified(1, false);
  EXPECT_EQ(g->ModifiedRowCount(), 1);
  EXPECT_TRUE(g->RowModified(4));
  g->ClearModifiedRows();
  EXPECT_FALSE(g->RowModified(4));
}

// Listed cells are marks on cells: they follow their rows (and columns) when rows are
// inserted, removed, grouped, ungrouped and sorted, and go with a removed row.
TEST(AdvGridStructureSelect, ListedCellsFollowTheirCells) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  g->SetColCount(5);
  g->SetRowCount(9);
  for (int c = 1; c < 5; ++c) g->SetCells(c, 0, String(1, static_cast<char16_t>(u'A' + c - 1)));
  for (int r = 1; r < 9; ++r) {
    g->SetCells(1, r, u"g" + IntToStr(r % 2));
    for (int c = 2; c < 5; ++c) g->SetCells(c, r, String(1, static_cast<char16_t>(u'A' + c - 1)) + IntToStr(r));
  }
  g->MouseActions()->SetDisjunctCellSelect(true);
  g->SetSelectedCells(2, 3, true);
  g->SetSelectedCells(3, 5, true);
  g->SetSelectedCells(4, 8, true);
  auto marked = [g] { return ListedTexts(g); };
  const std::vector<String> all{u"B3", u"C5", u"D8"};
  g->InsertRows(2, 1);
  EXPECT_EQ(marked(), all) << "inserted";
  g->RemoveRows(1, 1);
  EXPECT_EQ(marked(), all) << "removed";
  g->Group(1);
  EXPECT_EQ(marked(), all) << "grouped";
  g->UnGroup();
  EXPECT_EQ(marked(), all) << "ungrouped";
  g->Sort(2, sdDescending);
  EXPECT_EQ(marked(), all) << "sorted";
  // The row of "C5" goes, and its mark with it.
  for (int r = 1; r < g->RowCount(); ++r)
    if (g->Cells(3, r) == u"C5") g->RemoveRows(r, 1);
  EXPECT_EQ(marked(), (std::vector<String>{u"B3", u"D8"}));
}

// Hiding and showing rows (by code, a contracted node or a filter) moves the listed cells with
// their rows; a hidden row keeps its marks and shows them again with the row, unless the list
// was emptied meanwhile.
TEST(AdvGridStructureSelect, ListedCellsFollowHiddenAndShownRows) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  MarkableGrid(g, 4, 9);
  g->SetSelectedCells(2, 3, true);
  g->SetSelectedCells(3, 6, true);
  auto marked = [g] { return ListedTexts(g); };
  const std::vector<String> all{u"B3", u"C6"};
  g->HideRow(2);
  EXPECT_EQ(marked(), all) << "row above hidden";
  EXPECT_TRUE(g->SelectedCells(2, 2)) << "B3 is shown in row 2";
  EXPECT_TRUE(g->SelectedCells(3, 5)) << "C6 is shown in row 5";
  g->HideRow(3);  // the row of B3 (real row 3) leaves, its mark with it
  EXPECT_EQ(marked(), std::vector<String>{u"C6"}) << "marked row hidden";
  g->UnHideRowsAll();
  EXPECT_EQ(marked(), all) << "rows shown again";
  EXPECT_TRUE(g->SelectedCells(2, 3));
  EXPECT_TRUE(g->SelectedCells(3, 6));

  g->AddNode(1, 4);
  g->ContractNode(1);
  EXPECT_EQ(marked(), std::vector<String>{u"C6"}) << "node contracted";
  EXPECT_TRUE(g->SelectedCells(3, 3)) << "C6 is shown in row 3";
  g->ExpandNode(1);
  EXPECT_EQ(marked(), all) << "node expanded";
  g->RemoveNode(1);

  auto* d = g->Filter()->Add();
  d->SetColumn(1);
  d->SetCondition(u"!A6");
  g->SetFilterActive(true);
  EXPECT_EQ(marked(), std::vector<String>{u"B3"}) << "filtered";
  g->SetFilterActive(false);
  EXPECT_EQ(marked(), all) << "filter removed";

  // Emptying the list forgets the marks of hidden rows too.
  g->HideRow(6);
  g->ClearSelectedCells();
  g->UnHideRowsAll();
  EXPECT_EQ(g->SelectedCellsCount(), 0);
}

// Rows and columns moved or swapped take their listed cells along.
TEST(AdvGridStructureSelect, ListedCellsFollowMovedAndSwappedRowsAndColumns) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  MarkableGrid(g, 5, 7);
  g->SetSelectedCells(2, 4, true);
  g->SetSelectedCells(4, 2, true);
  const std::vector<String> all{u"B4", u"D2"};
  g->MoveRow(4, 1);
  EXPECT_EQ(ListedTexts(g), all) << "row moved";
  g->MoveColumn(2, 4);
  EXPECT_EQ(ListedTexts(g), all) << "column moved";
  g->SwapRows(1, 5);
  EXPECT_EQ(ListedTexts(g), all) << "rows swapped";
  g->SwapColumns(1, 4);
  EXPECT_EQ(ListedTexts(g), all) << "columns swapped";
}

// Marks and row states of rows cut away by a smaller row count do not come back on the rows
// a larger one adds: a removal of the marked rows leaves what was typed into a new row.
TEST(AdvGridStructureSelect, RowsCutByTheRowCountTakeTheirMarksAndStates) {
  TSelGrid f;
  DEreDuzeroVaro* g = f.grid;
  g->SetRowCount(8);
  g->MouseActions()->SetDisjunctRowSelect(true);
  for (int r = 0; r < 8; ++r) g->SetCells(1, r, u"r" + IntToStr(r));
  g->SetRowSelect(2, true);
  g->SetRowSelect(7, true);
  g->SetRowModified(6, true);
  g->SetRowEnabled(5, false);
  g->SetRowCount(5);
  g->SetRowCount(8);
  EXPECT_FALSE(g->RowSelect(7));
  EXPECT_EQ(g->SelectedRowCount(), 1);
  EXPECT_FALSE(g->RowModified(6));
  EXPECT_TRUE(g->RowEnabled(5));
  g->SetCells(1, 7, u"typed");
  g->RemoveSelectedRows();
  std::vector<String> col;
  for (int r = 0; r < g->RowCount(); ++r) col.push_back(g->Cells(1, r));
  // Only the marked row went.
  ASSERT_EQ(col.size(), 7u);
  EXPECT_EQ(col[2], u"r3");
  EXPECT_EQ(col[6], u"typed");
}

// A column mark stays on its column when columns are removed, inserted, hidden, moved or
// swapped, and goes with a column cut away by a smaller column count: RemoveSelectedCols
// removes the marked one.
TEST(AdvGridStructureSelect, ColumnMarksFollowTheirColumns) {
  struct TCase {
    const char* Name;
    std::function<void(DEreDuzeroVaro&)> Step;
    std::vector<String> Left;  // the header texts after RemoveSelectedCols, every column shown
  };
  // A grown column count shows again what the cut columns held (the string grid keeps it).
  const TCase cases[] = {
      {"RemoveCols left of it", [](DEreDuzeroVaro& G) { G.RemoveCols(1, 1); }, {u"A", u"C", u"D", u"F"}},
      {"InsertCols left of it", [](DEreDuzeroVaro& G) { G.InsertCols(1, 1); }, {u"A", u"", u"B", u"C", u"D", u"F"}},
      {"HideColumn left of it", [](DEreDuzeroVaro& G) { G.HideColumn(2); }, {u"A", u"B", u"C", u"D", u"F"}},
      {"MoveColumn of it", [](DEreDuzeroVaro& G) { G.MoveColumn(4, 1); }, {u"A", u"B", u"C", u"D", u"F"}},
      {"MoveColumn past a hidden one", [](DEreDuzeroVaro& G) {
         G.HideColumn(2);
         G.MoveColumn(3, 1);  // display 3 ("E") to display 1
       }, {u"A", u"B", u"C", u"D", u"F"}},
      {"SwapColumns with it", [](DEreDuzeroVaro& G) { G.SwapColumns(4, 2); }, {u"A", u"B", u"D", u"C", u"F"}},
      {"ColCount cut and grown", [](DEreDuzeroVaro& G) {
         G.SetColCount(4);
         G.SetColCount(6);
         G.SetCells(4, 0, u"new");
       }, {u"A", u"B", u"C", u"D", u"new", u"F"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSelGrid f;
    DEreDuzeroVaro* g = f.grid;
    g->SetColCount(6);
    g->MouseActions()->SetDisjunctColSelect(true);
    for (int col = 0; col < 6; ++col) g->SetCells(col, 0, String(1, char16_t(u'A' + col)));
    g->SetColSelect(4, true);  // "E"
    c.Step(*g);
    g->RemoveSelectedCols();
    g->UnHideColumnsAll();
    std::vector<String> row;
    for (int col = 0; col < g->ColCount(); ++col) row.push_back(g->Cells(col, 0));
    EXPECT_EQ(row, c.Left);
  }
}

// ColSelectCount and SelectedColCount count the marks ColSelect reads, those of the shown
// columns: a hidden column's mark waits for its column, uncounted, as a hidden row's does.
TEST(AdvGridStructureSelect, AHiddenColumnsMarkWaitsUncounted) {
  TSelGrid f;
  DEreDuzeroVaro* g = f.grid;
  g->SetColCount(6);
  g->MouseActions()->SetDisjunctColSelect(true);
  g->SetColSelect(2, true);
  g->SetColSelect(4, true);
  auto read = [g] {
    int n = 0;
    for (int c = 0; c < g->ColCount(); ++c) n += g->ColSelect(c);
    return n;
  };
  EXPECT_EQ(g->ColSelectCount(), 2);
  g->HideColumn(2);
  EXPECT_EQ(read(), 1);
  EXPECT_EQ(g->ColSelectCount(), 1);
  EXPECT_EQ(g->SelectedColCount(), 1);
  g->UnHideColumn(2);
  EXPECT_EQ(g->ColSelectCount(), 2);
  EXPECT_EQ(g->SelectedColCount(), 2);
}

// Removal by the selected rectangle takes the shown columns inside it (RemoveSelectedCols) or
// outside it (RemoveUnSelectedCols). A hidden column is neither: it stays, as it does with
// column marks.
TEST(AdvGridStructureSelect, RemovalByTheSelectedRectangleKeepsHiddenColumns) {
  struct TCase {
    const char* Name;
    int Hidden;     // the real column hidden
    bool Selected;  // RemoveSelectedCols, else RemoveUnSelectedCols
    std::vector<String> Left;  // the header texts afterwards, every column shown
  };
  const TCase cases[] = {
      {"unselected, the hidden column right of the selection", 5, false, {u"A", u"C", u"D", u"F"}},
      {"unselected, the hidden column left of the selection", 2, false, {u"A", u"C", u"D", u"E"}},
      {"selected, the hidden column inside the selection", 3, true, {u"A", u"B", u"D", u"F"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSelGrid f;
    DEreDuzeroVaro* g = f.grid;
    g->SetColCount(6);
    for (int col = 0; col < 6; ++col) g->SetCells(col, 0, String(1, char16_t(u'A' + col)));
    g->HideColumn(c.Hidden);
    g->SetSelection(TGridRect{2, 1, 3, 1});  // display columns 2 and 3
    if (c.Selected) g->RemoveSelectedCols();
    else g->RemoveUnSelectedCols();
    g->UnHideColumnsAll();
    std::vector<String> row;
    for (int col = 0; col < g->ColCount(); ++col) row.push_back(g->Cells(col, 0));
    EXPECT_EQ(row, c.Left);
  }
}

// A removal lists the marked rows (SelectedRow) in ascending order; until then they are listed
// in the order they were marked.
TEST(AdvGridStructureSelect, ARemovalListsTheMarkedRowsAscending) {
  TSelGrid f;
  DEreDuzeroVaro* g = f.grid;
  g->SetRowCount(8);
  g->MouseActions()->SetDisjunctRowSelect(true);
  auto listed = [g] {
    std::vector<int> rows;
    for (int i = 0; i < g->SelectedRowCount(); ++i) rows.push_back(g->SelectedRow(i));
    return rows;
  };
  for (int r : {5, 2, 6}) g->SetRowSelect(r, true);
  EXPECT_EQ(listed(), (std::vector<int>{5, 2, 6}));
  g->RemoveRows(1, 1);
  EXPECT_EQ(listed(), (std::vector<int>{1, 4, 5}));
}

// The modified marks are kept by real row and go with their rows: through swaps and moves, and
// through insertions and removals below a hidden row.
TEST(AdvGridStructureSelect, ModifiedMarksGoWithTheirRows) {
  struct TCase {
    const char* Name;
    std::function<void(DEreDuzeroVaro&)> Step;
  };
  const TCase cases[] = {
      {"SwapRows", [](DEreDuzeroVaro& G) { G.SwapRows(2, 4); }},
      {"MoveRow", [](DEreDuzeroVaro& G) { G.MoveRow(2, 6); }},
      {"InsertRows below a hidden row", [](DEreDuzeroVaro& G) {
         G.HideRow(1);
         G.InsertRows(G.DisplRowIndex(3), 1);
       }},
      {"RemoveRows below a hidden row", [](DEreDuzeroVaro& G) {
         G.HideRow(1);
         G.RemoveRows(G.DisplRowIndex(3), 1);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSelGrid f;
    DEreDuzeroVaro* g = f.grid;
    g->SetRowCount(8);
    for (int r = 0; r < 8; ++r) g->SetCells(1, r, u"a" + IntToStr(r));
    g->ShowModified()->SetEnabled(true);
    g->SetRowModified(2, true);
    g->SetRowModified(5, true);
    c.Step(*g);
    g->UnHideRowsAll();
    std::vector<String> marked;
    for (int r = 0; r < g->RowCount(); ++r)
      if (g->RowModified(r)) marked.push_back(g->Cells(1, r));
    std::sort(marked.begin(), marked.end());
    EXPECT_EQ(marked, (std::vector<String>{u"a2", u"a5"}));
  }
}

// Disjunct row marks stay with the rows marked, by display row (RowSelect's rows) or by real
// row (RowSelectPersistent), whatever filters, hides, contracts, sorts or moves the rows
// meanwhile; what is removed as selected afterwards is the rows marked.
TEST(AdvGridStructureSelect, RowMarksStayWithTheirRowsThroughFiltersHidingSortsAndMoves) {
  struct TCase {
    const char* Name;
    std::function<void(DEreDuzeroVaro&)> Before;  // before the marking, undone by After
    int Marked;                                   // the display row marked
    std::function<void(DEreDuzeroVaro&)> After;
    String Expected;  // the ids of the marked rows in display order, at the end
  };
  const TCase cases[] = {
      {"filter on, then off", [](DEreDuzeroVaro& G) { FilterColumn(&G, 1, u"p"); }, 3,
       [](DEreDuzeroVaro& G) { G.SetFilterActive(false); }, u"a5"},
      {"a row hidden above the mark", nullptr, 3, [](DEreDuzeroVaro& G) { G.HideRow(2); }, u"a3"},
      {"a row hidden above, then shown", [](DEreDuzeroVaro& G) { G.HideRow(2); }, 3,
       [](DEreDuzeroVaro& G) { G.UnHideRow(2); }, u"a4"},
      {"a contracted node above", [](DEreDuzeroVaro& G) {
         G.AddNode(1, 3);
         G.ContractNode(1);
       }, 2, [](DEreDuzeroVaro& G) { G.ExpandNode(1); }, u"a4"},
      {"a sort", nullptr, 2, [](DEreDuzeroVaro& G) { G.Sort(2, sdDescending); }, u"a2"},
      {"a row moved", nullptr, 2, [](DEreDuzeroVaro& G) { G.MoveRow(2, 4); }, u"a2"},
      {"a row inserted above", nullptr, 2, [](DEreDuzeroVaro& G) { G.InsertRows(1, 1); }, u"a2"},
      {"a row removed above", nullptr, 3, [](DEreDuzeroVaro& G) { G.RemoveRows(1, 1); }, u"a3"},
  };
  for (bool persistent : {false, true})
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (persistent ? ", persistent" : ""));
      TSelGrid f;
      DEreDuzeroVaro* g = f.grid;
      const char16_t* texts[] = {u"p", u"q", u"p", u"q", u"p"};
      for (int r = 1; r <= 5; ++r) {
        g->SetCells(1, r, texts[r - 1]);
        g->SetCells(2, r, u"a" + IntToStr(r));
      }
      g->MouseActions()->SetDisjunctRowSelect(true);
      g->MouseActions()->SetRowSelectPersistent(persistent);
      if (c.Before) c.Before(*g);
      g->SetRowSelect(persistent ? g->RealRowIndex(c.Marked) : c.Marked, true);
      c.After(*g);
      auto marked = [g] {
        String ids;
        for (int r = 1; r < g->RowCount(); ++r)
          if (g->IsSelected(1, r)) ids += g->Cells(2, r);
        return ids;
      };
      EXPECT_EQ(marked(), c.Expected);
      EXPECT_EQ(g->SelectedRowCount(), 1);
      // SelectedRow names the row as RowSelect does.
      const int selected = g->SelectedRow(0);
      EXPECT_EQ(g->Cells(2, persistent ? g->DisplRowIndex(selected) : selected), c.Expected);
      EXPECT_TRUE(g->RowSelect(g->SelectedRow(0)));
      const int rows = g->RowCount();
      g->RemoveSelectedRows();
      EXPECT_EQ(g->RowCount(), rows - 1);
      for (int r = 1; r < g->RowCount(); ++r) EXPECT_NE(g->Cells(2, r), c.Expected) << "the marked row stayed";
    }
}

// While a filter hides marked rows, RowSelect's counts and rows name the shown rows; their
// marks come back with them.
TEST(AdvGridStructureSelect, MarksOfFilteredRowsWaitForTheirRows) {
  TSelGrid f;
  DEreDuzeroVaro* g = f.grid;
  const char16_t* texts[] = {u"p", u"q", u"p", u"q", u"p"};
  for (int r = 1; r <= 5; ++r) g->SetCells(1, r, texts[r - 1]);
  g->MouseActions()->SetDisjunctRowSelect(true);
  g->SetRowSelect(2, true);
  g->SetRowSelect(3, true);
  FilterColumn(g, 1, u"p");
  EXPECT_EQ(g->RowSelectCount(), 1);
  EXPECT_EQ(g->SelectedRowCount(), 1);
  EXPECT_EQ(g->SelectedRow(0), 2);  // row 3 shows second
  EXPECT_FALSE(g->RowSelect(1));
  g->SetFilterActive(false);
  EXPECT_EQ(g->RowSelectCount(), 2);
  EXPECT_TRUE(g->RowSelect(2));
  EXPECT_TRUE(g->RowSelect(3));
}

// Ctrl+A and Ctrl+click under a filter mark the rows shown; once the filter goes, those rows
// are the ones marked, and the rows it hid are not.
TEST(AdvGridStructureSelect, RowsMarkedByKeyAndMouseUnderAFilterStayTheRowsMarked) {
  for (bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "Ctrl+A" : "Ctrl+click");
    TLabelledRows f({u"p", u"q", u"p", u"q", u"p"});
    DEreDuzeroVaro* g = f.grid;
    g->SetOptions(g->Options() + goRowSelect + goRangeSelect);
    g->MouseActions()->SetDisjunctRowSelect(true);
    FilterColumn(g, 1, u"p");
    g->SetFocus();
    ProcessPendingEvents();
    if (byKey) {
      SimulateKeyStroke(g, 'A', TShiftState{ssCtrl});
    } else {
      const TRect third = g->CellRect(2, 3);
      SimulateClick(g, third.Left + 5, third.Top + 5, mbLeft, TShiftState{ssCtrl});
    }
    ProcessPendingEvents();
    g->SetFilterActive(false);
    EXPECT_EQ(f.MarkedIds(), byKey ? u"a1a3a5" : u"a5");
  }
}

// A click on a header, one that sorts and one that does not, leaves the row marks as they were:
// the current row, which the user did not mark, stays unmarked, and removing the marked rows
// removes the marked rows alone.
TEST(AdvGridStructureSelect, AHeaderClickLeavesTheRowMarks) {
  for (bool sorts : {true, false}) {
    SCOPED_TRACE(sorts ? "a sorting click" : "a click on a header that does not sort");
    TLabelledRows f({u"e", u"d", u"c", u"b", u"a"});
    DEreDuzeroVaro* g = f.grid;
    g->SortSettings()->SetShow(sorts);
    g->MouseActions()->SetDisjunctRowSelect(true);
    g->MouseActions()->SetRowSelectPersistent(true);
    g->SetRow(4);
    g->SetRowSelect(2, true);
    g->SetRowSelect(5, true);
    const TRect header = g->CellRect(1, 0);
    SimulateClick(g, header.Left + 5, header.Top + 5);
    ProcessPendingEvents();
    ASSERT_EQ(g->Cells(1, 1), sorts ? u"a" : u"e");
    EXPECT_EQ(f.MarkedIds(), sorts ? u"a5a2" : u"a2a5");
    g->RemoveSelectedRows();
    ASSERT_EQ(g->RowCount(), 4);
    EXPECT_EQ(g->Cells(2, 1) + g->Cells(2, 2) + g->Cells(2, 3), sorts ? u"a4a3a1" : u"a1a3a4");
  }
}

// A merged area selected as one cell gives the copy's text: the area's text once, at its
// base, and the covered cells' own texts, as a copy of the same selection does.
TEST(AdvGridStructureSelect, SelectedTextOfAMergedCellIsTheCopysText) {
  TSelGrid f;
  DEreDuzeroVaro* g = f.grid;
  g->MergeCells(1, 1, 1, 3);
  g->SetCells(1, 1, u"note");
  g->SetGridCells(1, 2, u"own2");
  g->FocusCell(1, 1);
  ASSERT_EQ(g->Selection().Bottom, 3) << "the selection holds the area whole";
  const String text = g->SelectedText();
  EXPECT_EQ(text, u"note\r\nown2\r\n\r\n");
  g->CopySelectionToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), text);
}
