// The undo history writes into the cell a change was made in, wherever rows and columns have
// gone since: rows hidden, filtered, sorted, inserted, removed, moved or swapped, columns
// hidden or inserted. A change whose cell is gone is never written into another cell.
//
// How an item finds its cell. An item names its cell by real column and real row (RegisterChange
// takes the display row and keeps the real row it shows; OnUndo/OnRedo get real indexes), so undo
// and redo write into the cell the change was made in wherever it is now: rows hidden by hand, by
// a filter or a contracted node keep their real rows (a hidden cell takes its text in the
// hidden-row store, a covered cell or the first shown cell of an area whose base row is hidden
// takes it as its own text, not the area's, and the current cell moves only to a shown one), and
// the grid tells the history where its rows and columns go (RowsMoved/ColsMoved) when a sort,
// grouping, MoveRow or SwapRows/SwapColumns reorders them and when rows or columns are inserted or
// removed.
//
// When a recorded cell is removed, a column is moved (MoveColumn) or a sort moves one column's
// cells only (SingleColumn), the steps can no longer be placed and the history is dropped: undo
// never writes into another cell. A change recorded on a covered cell of a merged area is its
// area's (TBaseGrid::ChangeCell, as the grid's own edits record); that case and the history's own
// rules are in AdvGridUndoRedo. Linked to another grid, the history leaves the first grid (its
// UndoRedo becomes nil) and is dropped, as it is when its grid is freed.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "grid/store/AdvGridUndoRedo.h"
#include "grid/tests/GridTestSupport.h"
#include "testing/TempFolder.h"

namespace {

constexpr int Rows = 8, Cols = 4;

// A grid of Cols x Rows (one fixed row and column) on a shown form, with an undo component:
// column 1 holds "r<row>", column 2 "s<row>", column 3 a number falling with the row, so that
// a sort by it turns the rows over.
struct TUndoCellsGrid : TGridForm {
  TAdvGridUndoRedo* undo = new TAdvGridUndoRedo(&form);
  TUndoCellsGrid() {
    grid->SetColCount(Cols);
    grid->SetRowCount(Rows);
    grid->SetOptions(grid->Options() + goEditing);
    grid->SetUndoRedo(undo);
    for (int r = 1; r < Rows; ++r) {
      grid->SetCells(1, r, u"r" + IntToStr(r));
      grid->SetCells(2, r, u"s" + IntToStr(r));
      grid->SetCells(3, r, IntToStr(10 - r));
    }
    grid->SetFocus();
    ProcessPendingEvents();
  }
  TWinControl* Keyboard() const {
    TInplaceEdit* e = grid->InplaceEditor();
    return e != nullptr && e->Visible() ? static_cast<TWinControl*>(e) : grid;
  }
  void Key(Word K) {
    SimulateKeyDown(Keyboard(), K);
    SimulateKeyUp(Keyboard(), K);
    ProcessPendingEvents();
  }
  // The user types Text over display cell (Col, Row) and presses Enter.
  void Type(int Col, int Row, const String& Text) {
    grid->FocusCell(Col, Row);
    ProcessPendingEvents();
    Key(VK_F2);
    grid->InplaceEditor()->SelectAll();
    SimulateTyping(grid->InplaceEditor(), Text);
    Key(VK_RETURN);
  }
  // Every real cell's text, hidden rows included, row by row.
  std::vector<std::vector<String>> Texts() {
    std::vector<std::vector<String>> t;
    for (int r = 0; r < grid->RowCount() + grid->NumHiddenRows(); ++r) {
      t.emplace_back();
      for (int c = 0; c < static_cast<TBaseGrid*>(grid)->TotalColCount(); ++c) t.back().push_back(grid->AllCells(c, r));
    }
    return t;
  }
};

}  // namespace

// The user changes "r3" (row 3, column 1) to "new", the grid changes, and undo and redo follow.
// Each case's undo writes "r3" back into the row holding "s3" and touches nothing else; redo
// writes "new" there again. Where the changed cell is gone, both change nothing.
TEST(AdvGridUndoCells, UndoAndRedoWriteIntoTheChangedCellWhereverItWent) {
  struct Case {
    const char* name;
    std::function<void(DEreDuzeroVaro&)> change;
    bool cellGone = false;
  };
  const std::vector<Case> cases = {
      {"a row hidden above", [](DEreDuzeroVaro& g) { g.HideRow(2); }},
      {"rows filtered out above",
       [](DEreDuzeroVaro& g) {
         TFilterData* f = g.Filter()->Add();
         f->SetColumn(3);
         f->SetCondition(u"<8");
         g.SetFilterActive(true);
       }},
      {"a node contracted above",
       [](DEreDuzeroVaro& g) {
         g.AddNode(1, 2);
         g.ContractNode(1);
       }},
      {"rows sorted", [](DEreDuzeroVaro& g) { g.SortByColumn(3); }},
      {"rows sorted with a row hidden",
       [](DEreDuzeroVaro& g) {
         g.HideRow(6);
         g.SortByColumn(3);
       }},
      {"a row inserted above", [](DEreDuzeroVaro& g) { g.InsertRows(1, 2); }},
      {"a row removed above", [](DEreDuzeroVaro& g) { g.RemoveRows(1, 1); }},
      {"a row moved above it", [](DEreDuzeroVaro& g) { g.MoveRow(5, 1); }},
      {"rows swapped", [](DEreDuzeroVaro& g) { g.SwapRows(3, 6); }},
      {"a column hidden left of the cell", [](DEreDuzeroVaro& g) { g.HideColumn(0); }},
      {"a column hidden left and a row above",
       [](DEreDuzeroVaro& g) {
         g.HideColumn(0);
         g.HideRow(1);
       }},
      {"a column inserted left of the cell", [](DEreDuzeroVaro& g) { g.InsertCols(1, 1); }},
      {"columns swapped", [](DEreDuzeroVaro& g) { g.SwapColumns(1, 3); }},
      {"a column moved onto itself", [](DEreDuzeroVaro& g) { g.MoveColumn(1, 1); }},
      {"the changed column moved", [](DEreDuzeroVaro& g) { g.MoveColumn(1, 3); }},
      {"a column moved left of the cell", [](DEreDuzeroVaro& g) { g.MoveColumn(3, 0); }},
      {"a column moved with one hidden",
       [](DEreDuzeroVaro& g) {
         g.HideColumn(2);
         g.MoveColumn(2, 0);
       }},
      {"the changed row removed", [](DEreDuzeroVaro& g) { g.RemoveRows(3, 1); }, true},
      {"the changed column removed", [](DEreDuzeroVaro& g) { g.RemoveCols(1, 1); }, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TUndoCellsGrid f;
    DEreDuzeroVaro& g = *f.grid;
    f.Type(1, 3, u"new");
    ASSERT_EQ(g.Cells(1, 3), u"new");
    k.change(g);
    ProcessPendingEvents();
    std::vector<std::vector<String>> expected = f.Texts();
    // Where "new" stands now.
    int col = -1, row = -1;
    for (int r = 0; r < static_cast<int>(expected.size()); ++r)
      for (int c = 0; c < static_cast<int>(expected[r].size()); ++c)
        if (expected[r][c] == u"new") col = c, row = r;
    ASSERT_EQ(col < 0, k.cellGone);

    f.undo->Undo();
    if (!k.cellGone) expected[row][col] = u"r3";
    EXPECT_EQ(f.Texts(), expected);
    f.undo->Redo();
    if (!k.cellGone) expected[row][col] = u"new";
    EXPECT_EQ(f.Texts(), expected);
  }
}

// A hidden changed cell takes its text back while hidden, and the cell that now shows in its
// place keeps its own; the grid's current cell stays where it is.
TEST(AdvGridUndoCells, UndoIntoAHiddenRowLeavesTheShownRowsAlone) {
  TUndoCellsGrid f;
  DEreDuzeroVaro& g = *f.grid;
  f.Type(1, 3, u"new");
  g.HideRow(3);
  g.FocusCell(2, 5);
  f.undo->Undo();
  EXPECT_EQ(g.AllCells(1, 3), u"r3");
  EXPECT_EQ(g.Cells(1, 3), u"r4");
  EXPECT_EQ(g.Row(), 5);
  g.UnHideRow(3);
  EXPECT_EQ(g.Cells(1, 3), u"r3");
  f.undo->Redo();
  EXPECT_EQ(g.Cells(1, 3), u"new");
}

// A cut over cells of an area merged over rows, the area's rows hidden or split afterwards:
// undo gives the area's base its text back and leaves each covered cell's own text alone.
TEST(AdvGridUndoCells, UndoOfACutOverAnAreaWithARowHiddenSince) {
  struct TCase {
    const char* Name;
    void (*Since)(DEreDuzeroVaro& g);
  };
  const TCase cases[] = {
      {"a row of the area hidden", [](DEreDuzeroVaro& g) { g.HideRow(3); }},
      {"the area split", [](DEreDuzeroVaro& g) { g.SplitCells(2, 2); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TUndoCellsGrid f;
    DEreDuzeroVaro& g = *f.grid;
    g.MergeCells(2, 2, 1, 3);
    g.SetSelection(TGridRect{1, 3, 2, 5});
    g.CutSelectionToClipboard();
    c.Since(g);
    f.undo->Undo();
    g.UnHideRowsAll();
    g.SplitCells(2, 2);
    for (int r = 1; r < Rows; ++r) {
      EXPECT_EQ(g.Cells(1, r), u"r" + IntToStr(r)) << r;
      EXPECT_EQ(g.Cells(2, r), u"s" + IntToStr(r)) << r;
    }
  }
}

// Undo and redo write exactly the cells they recorded, with the texts they recorded, also when
// a merge has since covered a recorded cell: never the area's base through the covered cell.
TEST(AdvGridUndoCells, UndoWritesOnlyTheRecordedCellUnderAMergeMadeSince) {
  struct TCase {
    const char* Name;
    void (*Steps)(TUndoCellsGrid& f);
    int Undos;
    // Every cell's own text after the undos, as "col,row=text" for those changed from the fixture.
    std::vector<std::pair<TPoint, String>> Own;
    std::vector<std::pair<TPoint, String>> Shown;
  };
  const TCase cases[] = {
      {"two edits, then the two cells merged", [](TUndoCellsGrid& f) {
         f.Type(1, 1, u"one");
         f.Type(2, 1, u"two");
         f.grid->MergeCells(1, 1, 2, 1);
       }, 1, {{TPoint(1, 1), u"one"}}, {{TPoint(1, 1), u"one"}, {TPoint(2, 1), u"one"}}},
      {"the same, undone twice", [](TUndoCellsGrid& f) {
         f.Type(1, 1, u"one");
         f.Type(2, 1, u"two");
         f.grid->MergeCells(1, 1, 2, 1);
       }, 2, {}, {{TPoint(1, 1), u"r1"}}},
      {"an edit on an area's shown rest while its base row was hidden", [](TUndoCellsGrid& f) {
         DEreDuzeroVaro& g = *f.grid;
         g.SetCells(2, 1, u"note");
         g.MergeCells(2, 1, 1, 3);
         g.HideRow(1);
         f.Type(2, 1, u"edited");
         g.UnHideRow(1);
       }, 1, {{TPoint(2, 1), u"note"}}, {{TPoint(2, 1), u"note"}, {TPoint(2, 3), u"note"}}},
      {"an edit, then an area merged from the row above and that row hidden", [](TUndoCellsGrid& f) {
         DEreDuzeroVaro& g = *f.grid;
         f.Type(2, 3, u"edited");
         g.MergeCells(2, 2, 1, 3);
         g.HideRow(2);
       }, 1, {}, {{TPoint(2, 2), u"s2"}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TUndoCellsGrid f;
    DEreDuzeroVaro& g = *f.grid;
    c.Steps(f);
    for (int i = 0; i < c.Undos; ++i) f.undo->Undo();
    for (const auto& [cell, text] : c.Shown) EXPECT_EQ(g.Cells(cell.X, cell.Y), text) << cell.X << "," << cell.Y;
    g.UnHideRowsAll();
    g.SplitAllCells();
    TUndoCellsGrid fresh;
    std::vector<std::vector<String>> expected = fresh.Texts();
    for (const auto& [cell, text] : c.Own) expected[cell.Y][cell.X] = text;
    EXPECT_EQ(f.Texts(), expected);
  }
}

// A paste of the grid's own cell format is one undo step, as a text paste is: undo takes the
// pasted cells back before the edit made earlier, and redo pastes them again.
TEST(AdvGridUndoCells, PasteOfTheCellFormatIsOneUndoStep) {
  TUndoCellsGrid f;
  DEreDuzeroVaro& g = *f.grid;
  g.Navigation()->SetAllowFmtClipboard(true);
  g.Navigation()->SetAllowClipboardShortCuts(true);
  f.Type(3, 3, u"edited");
  g.FocusCell(1, 1);
  ProcessPendingEvents();
  SimulateKeyStroke(f.grid, 'C', TShiftState{ssCtrl});
  g.FocusCell(2, 2);
  ProcessPendingEvents();
  SimulateKeyStroke(f.grid, 'V', TShiftState{ssCtrl});
  ASSERT_EQ(g.Cells(2, 2), u"r1");
  f.undo->Undo();
  EXPECT_EQ(g.Cells(2, 2), u"s2");
  EXPECT_EQ(g.Cells(3, 3), u"edited");
  f.undo->Redo();
  EXPECT_EQ(g.Cells(2, 2), u"r1");
  f.undo->Undo();
  f.undo->Undo();
  EXPECT_EQ(g.Cells(3, 3), u"7");
  EXPECT_FALSE(f.undo->CanUndo());
}

// A load that replaces the cells, in any format, clears the history: an undo afterwards writes
// none of the old table's texts into the new one. An insert below the rows keeps it.
TEST(AdvGridUndoCells, ALoadThatReplacesTheCellsClearsTheHistory) {
  TempFolder dir;
  struct TCase {
    const char* Name;
    void (*Save)(DEreDuzeroVaro& g, const String& File);
    void (*Load)(DEreDuzeroVaro& g, const String& File);
    bool Kept = false;
  };
  const TCase cases[] = {
      {"CSV", [](DEreDuzeroVaro& g, const String& n) { g.SaveToCSV(n); },
       [](DEreDuzeroVaro& g, const String& n) { g.LoadFromCSV(n); }},
      {"the text grid file", [](DEreDuzeroVaro& g, const String& n) { g.SaveToFile(n, false); },
       [](DEreDuzeroVaro& g, const String& n) { g.LoadFromFile(n); }},
      {"the cell stream file", [](DEreDuzeroVaro& g, const String& n) { g.SaveToBinFile(n); },
       [](DEreDuzeroVaro& g, const String& n) { g.LoadFromBinFile(n); }},
      {"XML", [](DEreDuzeroVaro& g, const String& n) { g.SaveToXML(n, u"list", u"rec", nullptr); },
       [](DEreDuzeroVaro& g, const String& n) { g.LoadFromXML(n); }},
      {"a workbook", [](DEreDuzeroVaro& g, const String& n) { g.SaveToXLS(n + u".xlsx"); },
       [](DEreDuzeroVaro& g, const String& n) { g.LoadFromXLS(n + u".xlsx"); }},
      {"the text grid stream", [](DEreDuzeroVaro&, const String&) {},
       [](DEreDuzeroVaro& g, const String&) {
         TForm other{nullptr};
         DEreDuzeroVaro* source = new DEreDuzeroVaro(&other);
         source->SetColCount(Cols);
         source->SetRowCount(Rows);
         for (int r = 1; r < Rows; ++r) source->SetCells(1, r, u"x" + IntToStr(r));
         g.AssignCells(source);
       }},
      {"CSV inserted below", [](DEreDuzeroVaro& g, const String& n) { g.SaveToCSV(n); },
       [](DEreDuzeroVaro& g, const String& n) { g.InsertFromCSV(n); }, true},
  };
  int k = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const String file = dir.FileS("table" + std::to_string(k++));
    {
      TUndoCellsGrid other;
      for (int r = 1; r < Rows; ++r) other.grid->SetCells(1, r, u"x" + IntToStr(r));
      c.Save(*other.grid, file);
    }
    TUndoCellsGrid f;
    DEreDuzeroVaro& g = *f.grid;
    f.Type(1, 1, u"new");
    c.Load(g, file);
    std::vector<std::vector<String>> loaded = f.Texts();
    ASSERT_EQ(loaded[1][1] == u"new", c.Kept);
    f.undo->Undo();
    if (c.Kept) loaded[1][1] = u"r1";
    EXPECT_EQ(f.Texts(), loaded);
    EXPECT_FALSE(f.undo->CanUndo());
  }
}

// An undo component serves one grid: linked to a second grid, it leaves the first (which
// forgets it) and drops the first grid's history, so that no undo writes into a grid the user
// never edited; freed later, neither grid keeps it.
TEST(AdvGridUndoCells, AComponentLinkedToAnotherGridLeavesTheFirst) {
  TUndoCellsGrid f;
  auto* other = new DEreDuzeroVaro(&f.form);
  other->SetParent(&f.form);
  other->SetBounds(0, 310, 300, 80);
  other->SetCells(1, 3, u"other");
  f.Type(1, 3, u"new");
  ASSERT_TRUE(f.undo->CanUndo());
  other->SetUndoRedo(f.undo);
  EXPECT_EQ(f.grid->UndoRedo(), nullptr);
  EXPECT_EQ(f.undo->Grid(), other);
  f.undo->Undo();
  EXPECT_EQ(other->Cells(1, 3), u"other");
  EXPECT_EQ(f.grid->Cells(1, 3), u"new");
  // The same through the component's side.
  f.undo->SetGrid(f.grid);
  EXPECT_EQ(other->UndoRedo(), nullptr);
  EXPECT_EQ(f.grid->UndoRedo(), f.undo);
  other->SetUndoRedo(f.undo);
  delete f.undo;
  EXPECT_EQ(other->UndoRedo(), nullptr);
  f.Type(1, 2, u"later");
  EXPECT_EQ(f.grid->Cells(1, 2), u"later");
}
