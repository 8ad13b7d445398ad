// The string grid's structure: removing and inserting rows and columns with what runs
// parallel to them (hidden rows, embedded controls, row lists), clearing, removal by content
// and by selection.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/StdCtrls.h"

namespace {

// A grid of Cols x Rows whose column 1 names each row's original index ("r0", "r1", ...)
// and whose other cells hold "c,r".
struct TStructGrid : TGridForm {
  TStructGrid(int Cols, int Rows) {
    grid->SetColCount(Cols);
    grid->SetRowCount(Rows);
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Cols; ++c)
        grid->SetCells(c, r, c == 1 ? u"r" + IntToStr(r) : IntToStr(c) + u"," + IntToStr(r));
  }
  // Column 1 of the shown rows.
  std::vector<String> Shown() const {
    std::vector<String> v;
    for (int r = 0; r < grid->RowCount(); ++r) v.push_back(grid->Cells(1, r));
    return v;
  }
};

std::vector<String> Names(std::initializer_list<int> Rows) {
  std::vector<String> v;
  for (int r : Rows) v.push_back(u"r" + IntToStr(r));
  return v;
}

}  // namespace

TEST(AdvGridStructure, RemoveRowsTakesOnlyTheRowsThereAndIgnoresBadRanges) {
  struct Case {
    int Index, Count;
    std::vector<String> Left;
  };
  const Case cases[] = {
      {2, 2, Names({0, 1, 4, 5})},     // plain
      {4, 10, Names({0, 1, 2, 3})},    // count cut to the rows there
      {6, 1, Names({0, 1, 2, 3, 4, 5})},  // index at RowCount: nothing
      {9, 1, Names({0, 1, 2, 3, 4, 5})},  // index past RowCount: nothing
      {2, 0, Names({0, 1, 2, 3, 4, 5})},  // count 0: nothing
      {2, -3, Names({0, 1, 2, 3, 4, 5})}, // negative count: nothing
      {-1, 2, Names({0, 1, 2, 3, 4, 5})}, // negative index: nothing
  };
  for (const Case& c : cases) {
    for (auto remove : {&DEreDuzeroVaro::RemoveRows, &DEreDuzeroVaro::RemoveRowsEx}) {
      TStructGrid f(3, 6);
      (f.grid->*remove)(c.Index, c.Count);
      EXPECT_EQ(f.Shown(), c.Left) << c.Index << " " << c.Count;
    }
    TStructGrid f(3, 6);
    f.grid->DeleteGridRows(c.Index, c.Count, true);
    EXPECT_EQ(f.Shown(), c.Left) << "DeleteGridRows " << c.Index << " " << c.Count;
  }
}

TEST(AdvGridStructure, RemovedRowsFreeTheirRecordsButNeverAnApplicationObject) {
  TStructGrid f(3, 6);
  bool objectFreed = false;
  auto* object = new TFreeWatch<TObject>(&objectFreed);
  f.grid->SetObjects(2, 3, object);
  f.grid->CellProperties(2, 4)->SetBrushColor(clRed);
  f.grid->CellProperties(2, 5)->SetBrushColor(clBlue);
  f.grid->RemoveRows(3, 2);
  EXPECT_FALSE(objectFreed);
  // The record of old row 5 moved up with its row.
  ASSERT_TRUE(f.grid->HasCellProperties(2, 3));
  EXPECT_EQ(f.grid->CellProperties(2, 3)->BrushColor(), clBlue);
  EXPECT_FALSE(f.grid->HasCellProperties(2, 4));
  delete object;
}

TEST(AdvGridStructure, HiddenRowsModifiedMarksAndControlsFollowTheirRows) {
  TStructGrid f(3, 10);
  DEreDuzeroVaro* g = f.grid;
  g->ShowModified()->SetEnabled(true);
  g->HideRow(5);  // display rows: r0..r4, r6..r9
  g->SetRowModified(5, true);  // r6
  TEdit gone(&f.form), moved(&f.form);
  gone.SetParent(g);
  moved.SetParent(g);
  g->ControlList()->AddControl(2, 2, &gone);   // real row 2, removed below
  g->ControlList()->AddControl(2, 8, &moved);  // real row 8
  g->RemoveRows(1, 2);  // r1, r2
  EXPECT_EQ(f.Shown(), Names({0, 3, 4, 6, 7, 8, 9}));
  EXPECT_EQ(g->ControlList()->Count(), 1);
  EXPECT_FALSE(gone.Visible());
  EXPECT_EQ(g->ControlList()->Control(0)->Control(), &moved);
  EXPECT_EQ(g->ControlList()->Control(0)->Y(), 6);
  // r6 is at display row 3 now and keeps its mark.
  EXPECT_TRUE(g->RowModified(3));
  EXPECT_EQ(g->ModifiedRowCount(), 1);

  // Inserting rows above moves the hidden row (r5, now real row 3), the mark and the control
  // down as well.
  g->InsertRows(1, 2);
  EXPECT_TRUE(g->RowModified(5));
  EXPECT_EQ(g->ControlList()->Control(0)->Y(), 8);
  g->UnHideRowsAll();
  EXPECT_EQ(g->Cells(1, 5), u"r5");
  EXPECT_EQ(g->Cells(1, 1), u"");
}

TEST(AdvGridStructure, HeightsStayWithRowsAndInsertedRowsGetTheDefault) {
  TStructGrid f(3, 6);
  DEreDuzeroVaro* g = f.grid;
  for (int r = 0; r < 6; ++r) g->SetRowHeights(r, 20 + r);
  g->DeleteGridRows(1, 2, true);
  EXPECT_EQ((std::vector<int>{g->RowHeights(0), g->RowHeights(1), g->RowHeights(2), g->RowHeights(3)}),
            (std::vector<int>{20, 23, 24, 25}));
  g->InsertRows(1, 1);
  EXPECT_EQ(g->RowHeights(1), g->DefaultRowHeight());
  EXPECT_EQ(g->RowHeights(2), 23);
  EXPECT_EQ(g->Cells(1, 1), u"");
}

TEST(AdvGridStructure, TheCurrentRowAfterRemoval) {
  {
    TStructGrid f(3, 6);
    f.grid->SetFixedFooters(1);
    f.grid->SetRow(4);
    f.grid->RemoveRows(3, 2);  // the current row and the one above the footer go
    EXPECT_EQ(f.grid->Row(), 2);  // the last row above the footer
  }
  {
    TStructGrid f(3, 6);
    f.grid->SetRow(2);
    f.grid->RemoveRows(4, 1);
    EXPECT_EQ(f.grid->Row(), 2);
    EXPECT_FALSE(f.grid->SelectionHidden());
  }
  {
    TStructGrid f(3, 4);
    f.grid->RemoveRows(1, 3);  // every non-fixed row
    EXPECT_EQ(f.grid->RowCount(), 1);
    EXPECT_TRUE(f.grid->SelectionHidden());
  }
}

TEST(AdvGridStructure, ColumnsComeAndGoWithTheirCellsAndHiddenState) {
  TStructGrid f(6, 3);
  DEreDuzeroVaro* g = f.grid;
  g->SetColWidths(5, 77);
  g->HideColumn(4);
  g->RemoveCols(2, 2);  // real columns 2 and 3
  EXPECT_EQ(g->ColCount(), 3);
  EXPECT_EQ(g->NumHiddenColumns(), 1);
  EXPECT_TRUE(g->IsHiddenColumn(2));  // old column 4
  EXPECT_EQ(g->Cells(2, 1), u"4,1");
  EXPECT_EQ(g->Cells(3, 1), u"5,1");
  EXPECT_EQ(g->ColWidths(2), 77);
  g->InsertCols(1, 1);
  EXPECT_EQ(g->ColCount(), 4);
  EXPECT_EQ(g->Cells(1, 1), u"");
  EXPECT_EQ(g->Cells(2, 1), u"r1");
  EXPECT_TRUE(g->IsHiddenColumn(3));
  g->UnHideColumnsAll();
  EXPECT_EQ(g->Cells(g->RealColIndex(3), 2), u"4,2");
  // A count past the stored columns is cut; nothing happens outside them.
  g->RemoveCols(3, 99);
  EXPECT_EQ(g->ColCount(), 3);
  g->RemoveCols(9, 1);
  EXPECT_EQ(g->ColCount(), 3);
}

TEST(AdvGridStructure, ClearingKeepsWhatItShould) {
  TStructGrid f(5, 6);
  DEreDuzeroVaro* g = f.grid;
  g->SetFixedRightCols(1);
  g->SetFixedFooters(1);
  g->ClearNormalCells();
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 5; ++c) {
      const bool normal = r >= 1 && r <= 4 && c >= 1 && c <= 3;
      EXPECT_EQ(g->Cells(c, r).empty(), normal) << c << "," << r;
    }

  // Text-only clearing keeps colours and merges, and the grid still knows it has records.
  g->CellProperties(1, 1)->SetBrushColor(clRed);
  g->MergeCells(2, 2, 2, 2);
  g->SetCells(2, 2, u"merged");
  g->SetClearTextOnly(true);
  g->ClearRect(0, 0, g->ColCount() - 1, g->RowCount() - 1);
  EXPECT_TRUE(g->HasCellProps());
  EXPECT_EQ(g->CellProperties(1, 1)->BrushColor(), clRed);
  EXPECT_TRUE(g->IsMergedCell(3, 3));
  EXPECT_EQ(g->Cells(2, 2), u"");

  // A full clear frees the records but not an application's object.
  g->SetClearTextOnly(false);
  bool freed = false;
  auto* object = new TFreeWatch<TObject>(&freed);
  g->SetObjects(1, 2, object);
  g->Clear();
  EXPECT_FALSE(freed);
  EXPECT_FALSE(g->HasCellProps());
  EXPECT_FALSE(g->HasCellProperties(1, 1));
  delete object;
}

TEST(AdvGridStructure, RemovalByContent) {
  struct Case {
    bool DoCase;
    std::vector<String> Left;
  };
  for (const Case& c : {Case{false, {u"h", u"a", u"b"}}, Case{true, {u"h", u"a", u"A", u"b"}}}) {
    TGridForm f;
    DEreDuzeroVaro* g = f.grid;
    g->SetColCount(2);
    g->SetRowCount(6);
    const char16_t* texts[] = {u"h", u"a", u"A", u"b", u"a", u"b"};
    for (int r = 0; r < 6; ++r) g->SetCells(1, r, texts[r]);
    g->RemoveDuplicates(1, c.DoCase);
    std::vector<String> left;
    for (int r = 0; r < g->RowCount(); ++r) left.push_back(g->Cells(1, r));
    EXPECT_EQ(left, c.Left) << c.DoCase;
  }

  TStructGrid f(3, 6);
  for (int r = 1; r < 6; ++r) f.grid->AddCheckBox(2, r, r % 2 == 0, false);
  f.grid->RemoveCheckedRows(2, true);
  EXPECT_EQ(f.Shown(), Names({0, 1, 3, 5}));

  int col = -1, row = -1;
  EXPECT_TRUE(f.grid->IsCell(u"r0", col, row));  // a fixed cell counts
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, 0);
  EXPECT_FALSE(f.grid->IsCell(u"R0", col, row));
}

TEST(AdvGridStructure, RemovalBySelection) {
  TStructGrid f(3, 8);
  DEreDuzeroVaro* g = f.grid;
  g->MouseActions()->SetDisjunctRowSelect(true);
  g->SetRowSelect(2, true);
  g->SetRowSelect(5, true);
  g->RemoveSelectedRows();
  EXPECT_EQ(f.Shown(), Names({0, 1, 3, 4, 6, 7}));
  EXPECT_EQ(g->RowSelectCount(), 0);
  EXPECT_EQ(g->SelectedRowCount(), 0);

  g->SetRowSelect(1, true);
  g->SetRowSelect(4, true);
  g->RemoveUnSelectedRows();
  EXPECT_EQ(f.Shown(), Names({0, 1, 6}));

  // Marks follow their rows when rows above them go.
  TStructGrid h(3, 8);
  h.grid->MouseActions()->SetDisjunctRowSelect(true);
  h.grid->SetRowSelect(6, true);
  h.grid->RemoveRows(1, 2);
  EXPECT_TRUE(h.grid->RowSelect(4));
  EXPECT_EQ(h.grid->SelectedRow(0), 4);
}

// Area "note" over rows kc, kg, ka of column 2. An insert strictly inside the area or a removal
// of some of its rows splits it first, as does a swap or move of one of its rows or a row
// moved in between; inserts and moves around it shift it whole. Every cell keeps its own text
// (the note stays kc's), and no write through a cell lands outside its own area.
TEST(AdvGridStructure, RowChangesInsideAMergedAreaSplitItFirst) {
  const std::vector<String> names{u"k0", u"kb", u"kc", u"kg", u"ka", u"ke", u"kf", u"kh"};
  struct TCase {
    const char* What;
    std::function<void(DEreDuzeroVaro&)> Do;
    bool Whole;  // kc, kg and ka are still one area
  };
  const std::vector<TCase> cases{
      {"RemoveRows of the base row", [](DEreDuzeroVaro& g) { g.RemoveRows(2, 1); }, false},
      {"RemoveRows of a covered row", [](DEreDuzeroVaro& g) { g.RemoveRows(3, 1); }, false},
      {"RemoveRowsEx of the last row", [](DEreDuzeroVaro& g) { g.RemoveRowsEx(4, 2); }, false},
      {"RemoveRowRange of two", [](DEreDuzeroVaro& g) { g.RemoveRowRange(1, 3); }, false},
      {"RemoveRows of all its rows", [](DEreDuzeroVaro& g) { g.RemoveRows(2, 3); }, false},
      {"InsertRows inside", [](DEreDuzeroVaro& g) { g.InsertRows(3, 1); }, false},
      {"InsertRows at its last row", [](DEreDuzeroVaro& g) { g.InsertRows(4, 2); }, false},
      {"InsertRows at its base", [](DEreDuzeroVaro& g) { g.InsertRows(2, 2); }, true},
      {"InsertRows below it", [](DEreDuzeroVaro& g) { g.InsertRows(5, 1); }, true},
      {"SwapRows of the base", [](DEreDuzeroVaro& g) { g.SwapRows(2, 6); }, false},
      {"SwapRows of a covered row", [](DEreDuzeroVaro& g) { g.SwapRows(3, 6); }, false},
      {"SwapRows below it", [](DEreDuzeroVaro& g) { g.SwapRows(5, 7); }, true},
      {"MoveRow from below into it", [](DEreDuzeroVaro& g) { g.MoveRow(5, 3); }, false},
      {"MoveRow from below onto its base", [](DEreDuzeroVaro& g) { g.MoveRow(6, 2); }, true},
      {"MoveRow of a covered row out", [](DEreDuzeroVaro& g) { g.MoveRow(3, 7); }, false},
      {"MoveRow from above to below it", [](DEreDuzeroVaro& g) { g.MoveRow(1, 4); }, true},
      {"RemoveDuplicates", [](DEreDuzeroVaro& g) { g.SetCells(1, 3, u"kb"); g.RemoveDuplicates(1, true); }, false},
  };
  for (const TCase& k : cases) {
    TGridForm t;
    DEreDuzeroVaro& g = *t.grid;
    g.SetColCount(4);
    g.SetRowCount(8);
    for (int r = 0; r < 8; ++r) {
      g.SetCells(1, r, names[static_cast<size_t>(r)]);
      g.SetCells(2, r, u"own" + names[static_cast<size_t>(r)]);
    }
    g.MergeCells(2, 2, 1, 3);
    g.SetCells(2, 2, u"note");
    k.Do(g);
    std::vector<int> area;  // display rows of kc, kg, ka
    for (int d = 0; d < g.RowCount(); ++d) {
      const String name = g.GridCells(1, d);
      if (name == u"kc" || name == u"kg" || name == u"ka") area.push_back(d);
      if (name.empty() || (k.Whole && (name == u"kg" || name == u"ka"))) continue;
      EXPECT_EQ(g.Cells(2, d), name == u"kc" ? String(u"note") : u"own" + name) << k.What << ", row " << StringToUTF8(name);
    }
    if (k.Whole) {
      ASSERT_EQ(area.size(), 3u) << k.What;
      EXPECT_EQ(g.CellSpan(2, area.front()), TPoint(0, 2)) << k.What;
      EXPECT_EQ(g.Cells(2, area.back()), u"note") << k.What;
    } else {
      for (int d : area) EXPECT_FALSE(g.IsMergedCell(2, d)) << k.What << ", row " << d;
    }
    ExpectAreasHold(g, k.What);
  }
}

// An area over columns 1 to 3 of rows 1 and 2 whose base row is hidden shows its rest as one
// row of three cells; a swap or a move of that row tears the area all the same: the row goes
// alone, each cell with its own text, and the base row shows its own again.
TEST(AdvGridStructure, ARowLeavingAnAreaSplitsItWhileItsBaseRowIsHidden) {
  const std::pair<const char*, std::function<void(DEreDuzeroVaro&)>> cases[] = {
      {"SwapRows", [](DEreDuzeroVaro& g) { g.SwapRows(1, 2); }},  // real rows 2 and 3
      {"MoveRow", [](DEreDuzeroVaro& g) { g.MoveRow(1, 2); }},    // real row 2 after row 3
  };
  for (const auto& [what, leave] : cases) {
    TGridForm t;
    DEreDuzeroVaro& g = *t.grid;
    g.SetColCount(4);
    g.SetRowCount(5);
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 4; ++c) g.SetCells(c, r, u"c" + IntToStr(c) + u"r" + IntToStr(r));
    g.MergeCells(1, 1, 3, 2);
    g.SetCells(1, 1, u"note");
    g.HideRow(1);
    leave(g);
    EXPECT_FALSE(g.IsMergedCell(1, 2)) << what;
    EXPECT_EQ(g.Cells(1, 2), u"c1r2") << what;
    EXPECT_EQ(g.Cells(2, 2), u"c2r2") << what;
    g.UnHideRow(1);
    for (int r = 1; r < 5; ++r)
      for (int c = 1; c < 4; ++c) EXPECT_FALSE(g.IsMergedCell(c, r)) << what << " " << c << "," << r;
    EXPECT_EQ(g.Cells(1, 1), u"note") << what;
    EXPECT_EQ(g.Cells(2, 1), u"c2r1") << what;
    EXPECT_EQ(g.Cells(1, 2), u"c1r3") << what;
    EXPECT_EQ(g.Cells(1, 3), u"c1r2") << what;
    ExpectAreasHold(g, what);
  }
}

// A horizontal area over columns 1 to 3 of row 2: columns removed from it or inserted inside it
// split it first, each cell keeping its own text; columns inserted at or before its base, or
// removed before it, shift it whole.
TEST(AdvGridStructure, ColumnChangesInsideAMergedAreaSplitItFirst) {
  struct TCase {
    const char* What;
    std::function<void(DEreDuzeroVaro&)> Do;
    std::vector<String> Row2;  // row 2 as shown, column by column
    int Span;                  // the area's extra columns after, at its base (-1: none)
  };
  const std::vector<TCase> cases{
      {"RemoveCols of the base column", [](DEreDuzeroVaro& g) { g.RemoveCols(1, 1); }, {u"0", u"2", u"3", u"4"}, -1},
      {"RemoveCols of a covered column", [](DEreDuzeroVaro& g) { g.RemoveCols(2, 1); }, {u"0", u"note", u"3", u"4"}, -1},
      {"RemoveCols before it", [](DEreDuzeroVaro& g) { g.RemoveCols(0, 1); }, {u"note", u"note", u"note", u"4"}, 2},
      {"InsertCols inside", [](DEreDuzeroVaro& g) { g.InsertCols(2, 1); }, {u"0", u"note", u"", u"2", u"3", u"4"}, -1},
      {"InsertCols at its base", [](DEreDuzeroVaro& g) { g.InsertCols(1, 1); }, {u"0", u"", u"note", u"note", u"note", u"4"}, 2},
      {"SwapColumns of a covered one", [](DEreDuzeroVaro& g) { g.SwapColumns(2, 4); }, {u"0", u"note", u"4", u"3", u"2"}, -1},
      {"MoveColumn from outside into it", [](DEreDuzeroVaro& g) { g.MoveColumn(4, 2); }, {u"0", u"note", u"4", u"2", u"3"}, -1},
      {"MergeCols of two of its columns", [](DEreDuzeroVaro& g) { g.MergeCols(2, 3, u"+"); }, {u"0", u"note", u"2+3", u"4"}, -1},
  };
  for (const TCase& k : cases) {
    TGridForm t;
    DEreDuzeroVaro& g = *t.grid;
    g.SetFixedRows(0);
    g.SetFixedCols(0);
    g.SetColCount(5);
    g.SetRowCount(4);
    for (int c = 0; c < 5; ++c) g.SetCells(c, 2, IntToStr(c));
    g.MergeCells(1, 2, 3, 1);
    g.SetCells(1, 2, u"note");
    k.Do(g);
    std::vector<String> row;
    for (int c = 0; c < g.ColCount(); ++c) row.push_back(g.Cells(g.DisplToRealCol(c), 2));
    EXPECT_EQ(row, k.Row2) << k.What;
    int base = -1;
    for (int c = 0; c < g.AllColCount() && base < 0; ++c)
      if (g.IsMergedCell(c, 2)) base = c;
    EXPECT_EQ(base < 0 ? -1 : g.CellSpan(base, 2).X, k.Span) << k.What;
    ExpectAreasHold(g, k.What);
  }
}

// A row or column count that cuts a merged area splits it: the rows or columns that come back
// when the grid grows again are cells of their own, and typing into them changes nothing else.
TEST(AdvGridStructure, ACountThatCutsAMergedAreaSplitsIt) {
  for (const bool rows : {true, false}) {
    SCOPED_TRACE(rows ? "rows" : "columns");
    TGridForm t;
    DEreDuzeroVaro& g = *t.grid;
    g.SetColCount(8);
    g.SetRowCount(8);
    if (rows) g.MergeCells(1, 4, 1, 4);
    else g.MergeCells(3, 1, 4, 1);
    const TPoint base = rows ? TPoint(1, 4) : TPoint(3, 1);
    const TPoint back = rows ? TPoint(1, 7) : TPoint(6, 1);  // a cell of the area the cut removed
    g.SetCells(base.X, base.Y, u"area");
    if (rows) {
      g.SetRowCount(6);
      g.SetRowCount(8);
    } else {
      g.SetColCount(5);
      g.SetColCount(8);
    }
    EXPECT_FALSE(g.IsMergedCell(back.X, back.Y));
    EXPECT_EQ(g.Cells(back.X, back.Y), u"");
    g.SetCells(back.X, back.Y, u"typed");
    EXPECT_EQ(g.Cells(base.X, base.Y), u"area");
    EXPECT_EQ(g.Cells(back.X, back.Y), u"typed");
    ExpectAreasHold(g, rows ? "rows" : "columns");
  }
}

// Texts kept past a column count cut since go with their rows when rows change places, as in
// a sort: the grid grown again shows each row whole.
TEST(AdvGridStructure, SwappedRowsTakeTheirCellsPastACutColumnCount) {
  TStructGrid t(5, 4);
  DEreDuzeroVaro& g = *t.grid;
  g.SetColCount(3);
  g.SwapRows(1, 3);
  g.SetColCount(5);
  for (int c : {0, 2, 3, 4}) {
    EXPECT_EQ(g.Cells(c, 1), IntToStr(c) + u",3") << c;
    EXPECT_EQ(g.Cells(c, 3), IntToStr(c) + u",1") << c;
  }
}

// The class library's block row operations move the store's rows alone; on the string grid rows
// come and go through InsertRows and RemoveRows, so the block operations are not offered.
template <class G>
concept BlockRowOperations = requires(G& g) {
  g.InsertRowsAt(1, 1);
  g.DeleteRowsAt(1, 1);
};
static_assert(BlockRowOperations<TStringGrid>);
static_assert(!BlockRowOperations<DEreDuzeroVaro>);

// The current cell in merged areas rests on base cells only; the cases below and in AdvGridMouse,
// BaseGridFixture, AdvGridKeys and GridEditingFlow pin it.
//
// Keys and the wheel step over an area and land on its base (BaseGridNav.cpp). A press on a
// covered cell selects the base, a double click and a Shift press stretching a range too; a cell
// of an area is fixed as its base is (IsFixed), so a left or right press on the part of an area
// based in a data row that reaches into the footer's row selects the base as well; a right press
// with SelectOnRightClick lands in the base cell as a left press does, also inside the selection.
// Col, Row, FocusCell and undo onto a covered cell make the area's base current (CurrentCellFor),
// with range selection on too.
//
// A change that leaves a covered cell under the current cell (a merge around it, rows or columns
// inserted, removed, moved, swapped, hidden or shown, a sort, a file read, a selection set whose
// corner is a covered cell) moves it to the base: SettleCurrentCell runs after MergeCells, where a
// change settles its areas (CheckMergedAreas), after column hides and shows, when the last node or
// the footer's row goes (their column and row cannot be selected), after SetSelection and a press,
// and at the end of the outermost update (EndUpdate), which defers it while one runs.
//
// A range keeps its anchor: the selection holds the current cell's area whole (WidenSelection, the
// class library grid's hook on Selection; the string grid stops it at the last normal row, so that
// an area reaching into the footer rows never stretches a selection, Ctrl+A's too, into them), so
// that a range stretched onto an area, or widened to one by a copy, still reaches the cells it
// did. F2 and a typed first character on a current cell left inside an area move it to the base
// first, so the edit is the area's.

// A change of the areas or of the cells under the current cell never leaves a covered cell of
// a merged area current: the area's base becomes current.
TEST(AdvGridStructure, TheCurrentCellLeftOnACoveredCellMovesToItsAreasBase) {
  struct TCase {
    const char* Name;
    std::function<void(DEreDuzeroVaro&)> Before, Change;
    TPoint Base;  // the area's base after the change (display column, row)
  };
  const TCase cases[] = {
      {"an area merged around it", [](DEreDuzeroVaro& G) { G.FocusCell(3, 4); },
       [](DEreDuzeroVaro& G) { G.MergeCells(2, 3, 2, 2); }, TPoint(2, 3)},
      {"a row removed above its area's base",
       [](DEreDuzeroVaro& G) {
         G.MergeCells(2, 3, 1, 2);
         G.FocusCell(2, 3);
       },
       [](DEreDuzeroVaro& G) { G.RemoveRows(1, 1); }, TPoint(2, 2)},
      {"a column hidden left of its area's base",
       [](DEreDuzeroVaro& G) {
         G.MergeCells(3, 2, 2, 1);
         G.FocusCell(3, 2);
       },
       [](DEreDuzeroVaro& G) { G.HideColumn(1); }, TPoint(2, 2)},
      {"its column swapped with an area's",
       [](DEreDuzeroVaro& G) {
         G.MergeCells(1, 2, 1, 2);
         G.FocusCell(3, 3);
       },
       [](DEreDuzeroVaro& G) { G.SwapColumns(1, 3); }, TPoint(3, 2)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TStructGrid t(6, 7);
    c.Before(*t.grid);
    c.Change(*t.grid);
    EXPECT_EQ(TPoint(t.grid->Col(), t.grid->Row()), c.Base);
  }
}
