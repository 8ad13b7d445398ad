// The string grid's merging and splitting of runs, cell checks through a checker, fills,
// dates and times, column fitting, numbering and swapping.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/edit/asgcheck.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFillGrid : TGridForm {
  TFillGrid(int Cols, int Rows) {
    grid->SetColCount(Cols);
    grid->SetRowCount(Rows);
  }
  std::vector<String> Column(int ACol) const {
    std::vector<String> v;
    for (int r = 0; r < grid->RowCount(); ++r) v.push_back(grid->Cells(ACol, r));
    return v;
  }
};

// Upper-cases every text it corrects and counts its calls.
class TUpperChecker : public DEreDuzeroVaroCheck {
public:
  using DEreDuzeroVaroCheck::DEreDuzeroVaroCheck;
  String Correct(int, int, const String& s) override {
    ++Corrected;
    return AnsiUpperCase(s);
  }
  void StartCheck() override { ++Starts; }
  void StopCheck() override { ++Stops; }
  int Corrected = 0, Starts = 0, Stops = 0;
};

}  // namespace

TEST(AdvGridStructureFill, ColumnRunsMergeAndSplit) {
  TFillGrid f(3, 7);
  DEreDuzeroVaro* g = f.grid;
  const char16_t* texts[] = {u"h", u"A", u"A", u"B", u"B", u"B", u"b"};
  for (int r = 0; r < 7; ++r) g->SetCells(1, r, texts[r]);
  g->MergeColumnCells(1, false);  // no merges elsewhere: nothing
  EXPECT_FALSE(g->IsMergedCell(1, 1));
  g->MergeColumnCells(1, true);
  EXPECT_EQ(g->CellSpan(1, 2).Y, 1);  // rows 1-2
  EXPECT_EQ(g->CellSpan(1, 5).Y, 2);  // rows 3-5
  EXPECT_FALSE(g->IsMergedCell(1, 6));  // "b" differs in case
  g->SplitColumnCells(1);
  for (int r = 0; r < 7; ++r) EXPECT_FALSE(g->IsMergedCell(1, r)) << r;

  g->SetCells(1, 1, u"x");
  g->SetCells(2, 1, u"x");
  g->MergeRowCells(1, true);
  EXPECT_EQ(g->CellSpan(2, 1).X, 1);
  g->SplitAllCells();
  EXPECT_FALSE(g->IsMergedCell(2, 1));

  g->SetCells(2, 1, u"");
  g->MergeCols(1, 2, u" - ");
  EXPECT_EQ(g->ColCount(), 2);
  EXPECT_EQ(g->Cells(1, 1), u"x -");
  EXPECT_EQ(g->Cells(1, 0), u"h");  // fixed rows are not joined
}

TEST(AdvGridStructureFill, ARunMergedAcrossAnOlderAreaLeavesNoCellPointingIntoIt) {
  struct TCase {
    const char* Name;
    TPoint OldBase, OldSize, Outside;  // the older area and its cell outside the new run
    std::function<void(DEreDuzeroVaro*)> Merge;
    TPoint RunBase, RunSpan;
  } cases[] = {
      {"column run over a row merge", {1, 2}, {2, 1}, {2, 2}, [](DEreDuzeroVaro* g) { g->MergeColumnCells(1, true); },
       {1, 1}, {0, 2}},
      {"row run over a column merge", {2, 1}, {1, 2}, {2, 2}, [](DEreDuzeroVaro* g) { g->MergeRowCells(1, true); },
       {1, 1}, {2, 0}},
  };
  for (const TCase& k : cases) {
    TFillGrid f(5, 6);
    DEreDuzeroVaro* g = f.grid;
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 5; ++c) g->SetCells(c, r, IntToStr(c) + u"," + IntToStr(r));
    for (int i = 1; i <= 3; ++i) g->SetCells(k.RunSpan.X > 0 ? i : 1, k.RunSpan.X > 0 ? 1 : i, u"A");
    g->MergeCells(k.OldBase.X, k.OldBase.Y, k.OldSize.X, k.OldSize.Y);
    k.Merge(g);
    EXPECT_EQ(g->CellSpan(k.RunBase.X, k.RunBase.Y), k.RunSpan) << k.Name;
    // The older area was split first: its cell outside the run is a plain cell again.
    EXPECT_FALSE(g->IsMergedCell(k.Outside.X, k.Outside.Y)) << k.Name;
    EXPECT_EQ(g->Cells(k.Outside.X, k.Outside.Y), u"2,2") << k.Name;
    g->SplitAllCells();
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 5; ++c) EXPECT_FALSE(g->IsMergedCell(c, r)) << k.Name << " " << c << "," << r;
  }
}

TEST(AdvGridStructureFill, MergedColumnsMergeTheirRunsWhenTheListChanges) {
  TFillGrid f(3, 7);
  DEreDuzeroVaro* g = f.grid;
  const char16_t* main[] = {u"h", u"A", u"A", u"A", u"B", u"B", u"C"};
  const char16_t* sub[] = {u"h", u"x", u"x", u"y", u"y", u"y", u"y"};
  for (int r = 0; r < 7; ++r) {
    g->SetCells(1, r, main[r]);
    g->SetCells(2, r, sub[r]);
  }
  g->MergedColumns()->Add(1);
  EXPECT_EQ(g->CellSpan(1, 1).Y, 2);  // rows 1-3
  EXPECT_EQ(g->CellSpan(1, 4).Y, 1);  // rows 4-5
  EXPECT_FALSE(g->IsMergedCell(1, 6));
  EXPECT_FALSE(g->IsMergedCell(2, 1));
  // A further column merges only inside the first one's areas.
  g->MergedColumns()->Add(2);
  EXPECT_EQ(g->CellSpan(2, 1).Y, 1);  // rows 1-2
  EXPECT_FALSE(g->IsMergedCell(2, 3));  // "y" of row 3 lies in the A area, row 4 in B
  EXPECT_EQ(g->CellSpan(2, 4).Y, 1);
  EXPECT_FALSE(g->IsMergedCell(2, 6));
  // Taken out of the list, a column's merges go.
  g->MergedColumns()->DeleteValue(2);
  EXPECT_FALSE(g->IsMergedCell(2, 1));
  EXPECT_EQ(g->CellSpan(1, 1).Y, 2);
}

TEST(AdvGridStructureFill, ChecksRunEveryCellAndTellWhetherAnyChanged) {
  TFillGrid f(3, 4);
  DEreDuzeroVaro* g = f.grid;
  g->TextFill(false, u"ok");
  EXPECT_TRUE(g->CheckGrid(false));  // no checker: nothing changes
  EXPECT_EQ(g->Cells(1, 1), u"ok");
  {
    TUpperChecker checker(nullptr);
    checker.SetUseCorrect(true);
    g->SetCellChecker(&checker);
    g->SetCells(2, 3, u"OK");
    EXPECT_FALSE(g->CheckGrid(false));
    EXPECT_EQ(checker.Corrected, 6);
    EXPECT_EQ(checker.Starts, 1);
    EXPECT_EQ(checker.Stops, 1);
    EXPECT_EQ(g->Cells(1, 1), u"OK");
    EXPECT_TRUE(g->CheckCell(2, 3));
  }
  // The checker went: the grid forgot it.
  EXPECT_EQ(g->CellChecker(), nullptr);
  EXPECT_TRUE(g->CheckCell(1, 1));
}

// A merged area is one cell to a check: a checker that marks an error marks it once, also
// when the range or row holds only some of the area's cells.
TEST(AdvGridStructureFill, ChecksSeeAMergedAreaOnce) {
  class TMarker : public DEreDuzeroVaroCheck {
  public:
    using DEreDuzeroVaroCheck::DEreDuzeroVaroCheck;
    String MarkError(int, int, const String& s) override { return s + u"!"; }
  };
  TFillGrid f(4, 4);
  DEreDuzeroVaro* g = f.grid;
  TMarker checker(nullptr);
  checker.SetUseMarkError(true);
  g->SetCellChecker(&checker);
  g->MergeCells(1, 1, 2, 2);
  g->SetCells(1, 1, u"word");
  g->SetCells(3, 1, u"x");
  EXPECT_FALSE(g->CheckCells(1, 1, 3, 2));
  EXPECT_EQ(g->Cells(1, 1), u"word!");
  EXPECT_EQ(g->Cells(3, 1), u"x!");
  g->CheckRow(false, 2);  // only covered cells of the area in this row
  EXPECT_EQ(g->Cells(1, 1), u"word!!");
  g->SetCellChecker(nullptr);
}

// With GotoCell each checked cell becomes current in turn; fixed cells are checked in place,
// and the current cell is back where it was at the end.
TEST(AdvGridStructureFill, ChecksThatGoToEachCellAlsoCheckTheFixedOnes) {
  struct TCase {
    const char* What;
    std::function<bool(DEreDuzeroVaro&)> Check;
    int Corrected;
  };
  const std::vector<TCase> cases{
      {"whole grid", [](DEreDuzeroVaro& g) { return g.CheckGrid(true); }, 12},
      {"range from the corner", [](DEreDuzeroVaro& g) { return g.CheckCells(0, 0, 2, 3); }, 12},
      {"column", [](DEreDuzeroVaro& g) { return g.CheckCol(true, 1); }, 4},
      {"row", [](DEreDuzeroVaro& g) { return g.CheckRow(true, 0); }, 3},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.What);
    TFillGrid f(3, 4);
    DEreDuzeroVaro* g = f.grid;
    g->TextFill(true, u"ok");
    g->FocusCell(2, 2);
    TUpperChecker checker(nullptr);
    checker.SetUseCorrect(true);
    checker.SetGotoCell(true);
    g->SetCellChecker(&checker);
    bool unchanged = true;
    EXPECT_NO_THROW(unchanged = k.Check(*g));
    EXPECT_FALSE(unchanged);
    EXPECT_EQ(checker.Corrected, k.Corrected);
    EXPECT_EQ(g->Cells(0, 0), k.Corrected == 4 ? u"ok" : u"OK");
    EXPECT_EQ(g->Cells(1, 0), u"OK");
    EXPECT_EQ(TPoint(g->Col(), g->Row()), TPoint(2, 2));
  }
}

TEST(AdvGridStructureFill, FillsDatesAndTimes) {
  TFillGrid f(3, 3);
  DEreDuzeroVaro* g = f.grid;
  g->LinearFill(false);
  EXPECT_EQ(g->Cells(1, 1), u"1:1");
  EXPECT_EQ(g->Cells(0, 1), u"");
  g->FormatFill(true, u"c%d");
  EXPECT_EQ(g->Cells(2, 1), u"c2");
  g->FormatFill(false, u"%d/%d");
  EXPECT_EQ(g->Cells(2, 1), u"2/1");
  EXPECT_THROW(g->FormatFill(false, u"%s"), Exception);
  EXPECT_EQ(g->Cells(2, 1), u"2/1");  // a refused format changes nothing
  g->RandomFill(false, 1);
  EXPECT_EQ(f.Column(2), (std::vector<String>{u"c2", u"0", u"0"}));

  g->SetDates(1, 1, EncodeDate(2024, 2, 29));
  EXPECT_EQ(g->Dates(1, 1), EncodeDate(2024, 2, 29));
  g->SetShowNullDates(false);
  g->SetDates(1, 1, 0);
  EXPECT_EQ(g->Cells(1, 1), u"");
  g->SetTimes(1, 2, EncodeTime(13, 5, 7, 0));
  EXPECT_EQ(g->Times(1, 2), EncodeTime(13, 5, 7, 0));
  g->SetCells(1, 2, u"no time");
  EXPECT_THROW(g->Times(1, 2), EConvertError);
}

TEST(AdvGridStructureFill, FittingNumberingAndSwapping) {
  TFillGrid f(4, 5);
  DEreDuzeroVaro* g = f.grid;
  // Columns of no width are left alone.
  for (int c = 1; c < 4; ++c) g->SetColWidths(c, 0);
  g->AutoFitColumns(false);
  EXPECT_EQ(g->ColWidths(1) + g->ColWidths(2) + g->ColWidths(3), 0);
  g->SetColWidths(1, 10);
  g->SetColWidths(2, 20);
  g->SetColWidths(3, 10);
  g->AutoFitColumns(false);
  const int filled = g->ColWidths(1) + g->ColWidths(2) + g->ColWidths(3);
  EXPECT_EQ(g->ColWidths(2), std::max({g->ColWidths(1), g->ColWidths(2), g->ColWidths(3)}));
  g->AutoFitColumns(false);  // already filling: unchanged
  EXPECT_EQ(g->ColWidths(1) + g->ColWidths(2) + g->ColWidths(3), filled);

  g->AutoNumberCol(1);
  EXPECT_EQ(f.Column(1), (std::vector<String>{u"", u"1", u"2", u"3", u"4"}));
  g->SetAutoNumberDirection(sdDescending);
  g->AutoNumberCol(2);
  EXPECT_EQ(f.Column(2), (std::vector<String>{u"", u"4", u"3", u"2", u"1"}));

  g->CellProperties(1, 2)->SetBrushColor(clRed);
  g->SwapColumns(1, 2);
  EXPECT_EQ(g->Cells(2, 2), u"2");
  EXPECT_EQ(g->CellProperties(2, 2)->BrushColor(), clRed);
  EXPECT_FALSE(g->HasCellProperties(1, 2));
  g->SetRowHeights(1, 40);
  g->SwapRows(1, 4);
  EXPECT_EQ(g->Cells(2, 4), u"1");
  EXPECT_EQ(g->RowHeights(4), 40);
}

// SwapColumns takes a column's width and sort index entry along with its cells, also where one
// of the two columns is hidden (its remembered width goes to the other column, which stays
// hidden); which columns are hidden stays as it was.
TEST(AdvGridStructureFill, SwappedColumnsTakeTheirWidthsAndSortIndexes) {
  for (bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "column 3 hidden" : "both shown");
    TFillGrid f(5, 4);
    DEreDuzeroVaro* g = f.grid;
    g->SetColWidths(1, 40);
    g->SetColWidths(3, 90);
    g->SortIndexes()->AddIndex(1, true);
    g->SortIndexes()->AddIndex(3, false);
    if (hidden) g->HideColumn(3);
    g->SwapColumns(1, 3);
    EXPECT_EQ(g->IsHiddenColumn(3), hidden);
    EXPECT_FALSE(g->IsHiddenColumn(1));
    EXPECT_EQ(g->AllColWidths(1), 90);
    EXPECT_EQ(g->AllColWidths(3), 40);
    EXPECT_EQ(g->SortIndexes()->SaveToString(), u"u3;d1");
    g->UnHideColumnsAll();
    EXPECT_EQ(g->ColWidths(1), 90);
    EXPECT_EQ(g->ColWidths(3), 40);
  }
}

// The operations over a range of shown columns (fills, checks, numbering, merging and trimming
// a row, finding a cell) act on each shown column at its real column: with real column 1
// hidden, its cell keeps its text and the last shown column is reached.
TEST(AdvGridStructureFill, OperationsOverShownColumnsLeaveAHiddenColumnAlone) {
  struct TCase {
    const char* What;
    std::function<void(DEreDuzeroVaro*)> Run;
    std::vector<String> Row2;  // real columns 0..4 of row 2 afterwards
  };
  TUpperChecker checker(nullptr);
  checker.SetUseCorrect(true);
  const TCase cases[] = {
      {"TextFill", [](DEreDuzeroVaro* g) { g->TextFill(false, u"T"); }, {u"a2", u"b2", u"T", u"T", u"T"}},
      {"LinearFill", [](DEreDuzeroVaro* g) { g->LinearFill(false); }, {u"a2", u"b2", u"1:2", u"2:2", u"3:2"}},
      {"FormatFill", [](DEreDuzeroVaro* g) { g->FormatFill(false, u"%d.%d"); }, {u"a2", u"b2", u"1.2", u"2.2", u"3.2"}},
      {"RandomFill", [](DEreDuzeroVaro* g) { g->RandomFill(false, 1); }, {u"a2", u"b2", u"0", u"0", u"0"}},
      {"AutoNumberRow", [](DEreDuzeroVaro* g) { g->AutoNumberRow(2); }, {u"a2", u"b2", u"1", u"2", u"3"}},
      {"CheckRow",
       [&](DEreDuzeroVaro* g) {
         g->SetCellChecker(&checker);
         EXPECT_FALSE(g->CheckRow(false, 2));
       },
       {u"a2", u"b2", u"C2", u"D2", u"E2"}},
      {"CheckGrid",
       [&](DEreDuzeroVaro* g) {
         g->SetCellChecker(&checker);
         EXPECT_FALSE(g->CheckGrid(false));
       },
       {u"a2", u"b2", u"C2", u"D2", u"E2"}},
      {"TrimRow",
       [](DEreDuzeroVaro* g) {
         g->SetCells(1, 2, u" b ");
         g->SetCells(4, 2, u" e ");
         g->TrimRow(2);
       },
       {u"a2", u" b ", u"c2", u"d2", u"e"}},
      {"TrimAll",
       [](DEreDuzeroVaro* g) {
         g->SetCells(1, 2, u" b ");
         g->SetCells(4, 2, u" e ");
         g->TrimAll();
       },
       {u"a2", u" b ", u"c2", u"d2", u"e"}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.What);
    TFillGrid f(5, 4);
    DEreDuzeroVaro* g = f.grid;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 5; ++c) g->SetCells(c, r, String(1, static_cast<Char>(u'a' + c)) + IntToStr(r));
    g->HideColumn(1);
    k.Run(g);
    g->SetCellChecker(nullptr);
    std::vector<String> row;
    for (int c = 0; c < 5; ++c) row.push_back(g->GridCells(c, 2));
    EXPECT_EQ(row, k.Row2);
  }
  // A run of equal shown texts merges at its real columns; a hidden column between ends a run.
  TFillGrid f(6, 4);
  DEreDuzeroVaro* g = f.grid;
  g->SetFixedCols(0);
  for (int c = 0; c < 6; ++c) g->SetCells(c, 2, c == 0 || c == 2 || c >= 4 ? u"q" : u"x");
  g->HideColumn(1);
  g->HideColumn(3);
  g->MergeRowCells(2, true);
  EXPECT_FALSE(g->IsMergedCell(0, 2)) << "q, hidden x, q";
  EXPECT_FALSE(g->IsMergedCell(2, 2));
  EXPECT_TRUE(g->IsBaseCell(4, 2));
  EXPECT_EQ(g->CellSpan(4, 2).X, 1) << "real columns 4 and 5";
  g->SplitRowCells(2);
  EXPECT_FALSE(g->IsMergedCell(4, 2));
  // Finding a cell looks at the shown cells and names the real column.
  int col = -1, row = -1;
  g->SetCells(1, 3, u"here");
  EXPECT_FALSE(g->IsCell(u"here", col, row)) << "a hidden cell is not found";
  g->SetCells(5, 3, u"here");
  ASSERT_TRUE(g->IsCell(u"here", col, row));
  EXPECT_EQ(col, 5);
  EXPECT_EQ(row, 3);
}
