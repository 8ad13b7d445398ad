// Highlighting and marking of cell texts, find with its parameters, replace and the key search.
//
// The walk behind Find, FindFirst, FindNext and Replace is FindCell. A hit under contracted nodes
// opens them; a search kept to one row or column continues from its last hit inside that row or
// column; with fnAutoGoto the current cell goes to where the hit shows, and only as far as it can
// towards a hit in a fixed cell or in a row or column still hidden; with hidden rows or columns
// searched the walk counts stored rows and columns, its answer, FindRow, FindCol and
// LastSearchCell too, and the current row or column and the selection it keeps to are taken where
// they are stored, the hidden ones between the selection's ends included.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/find/AdvGridFloatingFooter.h"
#include "grid/tests/GridTestSupport.h"
#include "grid/store/AdvGridUndoRedo.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "testing/TestSupport.h"

namespace {

using TFP = DEreDuzeroVaro::TFindParameters;

struct FindFixture {
  TForm form{nullptr};
  DEreDuzeroVaro* grid;
  // Column 1 holds A, B, b in rows 1 to 3; column 2 is empty.
  FindFixture() {
    grid = new DEreDuzeroVaro(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 300, 200);
    grid->SetColCount(3);
    grid->SetRowCount(4);
    grid->SetCells(1, 1, u"A");
    grid->SetCells(1, 2, u"B");
    grid->SetCells(1, 3, u"b");
    form.Show();
    ProcessPendingEvents();
  }
};

TPoint P(int X, int Y) { return TPoint(X, Y); }

TEST(AdvGridFind, HilightAndMarkTextEncloseEveryOccurrenceAndComeOut) {
  EXPECT_EQ(DEreDuzeroVaro::HilightText(false, u"Abc abc", u"ab"), u"<hi>Ab</hi>c <hi>ab</hi>c");
  EXPECT_EQ(DEreDuzeroVaro::HilightText(true, u"Abc abc", u"ab"), u"Abc <hi>ab</hi>c");
  EXPECT_EQ(DEreDuzeroVaro::HilightText(false, u"xyz", u"ab"), u"xyz");
  EXPECT_EQ(DEreDuzeroVaro::UnHilightText(DEreDuzeroVaro::HilightText(false, u"Abc abc", u"ab")), u"Abc abc");
  EXPECT_EQ(DEreDuzeroVaro::MarkText(false, u"Abc", u"b"), u"A<e>b</e>c");
  EXPECT_EQ(DEreDuzeroVaro::UnMarkText(u"A<e>b</e>c"), u"Abc");
}

// Highlights and marks are painted over the cells (HilightedCells); the cells keep their texts.
TEST(AdvGridFind, ColumnHighlightLeavesFixedAndFooterRowsUnlessAsked) {
  FindFixture f;
  DEreDuzeroVaro& g = *f.grid;
  g.SetCells(1, 0, u"b head");
  g.HilightInCol(false, false, 1, u"b");
  EXPECT_EQ(g.HilightedCells(1, 0), u"b head");
  EXPECT_EQ(g.HilightedCells(1, 2), u"<hi>B</hi>");
  EXPECT_EQ(g.HilightedCells(1, 3), u"<hi>b</hi>");
  EXPECT_EQ(g.Cells(1, 3), u"b");
  // Twice highlighted, once removed: every tag goes.
  g.HilightInCol(false, false, 1, u"b");
  g.UnHilightInGrid(false);
  EXPECT_EQ(g.HilightedCells(1, 3), u"b");
  g.HilightInCol(true, true, 1, u"b");
  EXPECT_EQ(g.HilightedCells(1, 0), u"<hi>b</hi> head");
  g.MarkInGrid(false, false, u"a");
  EXPECT_EQ(g.HilightedCells(1, 1), u"<e>A</e>");
  g.UnMarkInCell(1, 1);
  EXPECT_EQ(g.HilightedCells(1, 1), u"A");
  // A removal over part of a highlight leaves the rest of it; the data rows a grid gains
  // later are highlighted too, the footer rows are not.
  g.UnHilightInGrid(true);
  g.HilightInGrid(false, false, u"b");
  g.UnHilightInCell(1, 2);
  EXPECT_EQ(g.HilightedCells(1, 2), u"B");
  EXPECT_EQ(g.HilightedCells(1, 3), u"<hi>b</hi>");
  g.UnHilightInGrid(true);
  g.HilightInGrid(false, false, u"b");
  g.SetRowCount(6);
  g.SetCells(1, 4, u"b4");
  g.SetCells(1, 5, u"b5");
  g.SetFixedFooters(1);
  EXPECT_EQ(g.HilightedCells(1, 4), u"<hi>b</hi>4");
  EXPECT_EQ(g.HilightedCells(1, 5), u"b5");
  EXPECT_EQ(g.Cells(1, 4), u"b4");
}

// With a column hidden, every row and grid form still reaches the last shown column (cells
// are addressed by real column).
TEST(AdvGridFind, TaggingReachesTheLastShownColumnPastAHiddenOne) {
  struct Case {
    const char* what;
    void (*tag)(DEreDuzeroVaro& g);
    const char16_t* tagged;
  };
  const Case cases[] = {
      {"HilightInRow", [](DEreDuzeroVaro& g) { g.HilightInRow(false, false, 1, u"b"); }, u"<hi>b</hi>"},
      {"HilightInRow fixed", [](DEreDuzeroVaro& g) { g.HilightInRow(true, false, 1, u"b"); }, u"<hi>b</hi>"},
      {"HilightInGrid fixed", [](DEreDuzeroVaro& g) { g.HilightInGrid(true, false, u"b"); }, u"<hi>b</hi>"},
      {"MarkInRow", [](DEreDuzeroVaro& g) { g.MarkInRow(false, false, 1, u"b"); }, u"<e>b</e>"},
      {"MarkInGrid", [](DEreDuzeroVaro& g) { g.MarkInGrid(false, false, u"b"); }, u"<e>b</e>"},
      {"MarkInGrid fixed", [](DEreDuzeroVaro& g) { g.MarkInGrid(true, false, u"b"); }, u"<e>b</e>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FindFixture f;
    DEreDuzeroVaro& g = *f.grid;
    g.SetColCount(5);
    for (int col = 1; col < 5; ++col) g.SetCells(col, 1, u"b");
    g.HideColumn(2);
    c.tag(g);
    EXPECT_EQ(g.HilightedCells(4, 1), c.tagged);  // the last shown column
    EXPECT_EQ(g.HilightedCells(3, 1), c.tagged);
    g.UnHilightInGrid(true);
    g.UnMarkInGrid(true);
    for (int col = 1; col < 5; ++col) EXPECT_EQ(g.HilightedCells(col, 1), u"b") << col;
  }
}

TEST(AdvGridFind, FindWalksColumnsFirstIgnoringCaseAndFindNextContinues) {
  FindFixture f;
  EXPECT_EQ(f.grid->FindFirst(u"b", {}), P(1, 2));
  EXPECT_EQ(f.grid->FindNext(), P(1, 3));
  EXPECT_EQ(f.grid->FindNext(), P(-1, -1));
  EXPECT_FALSE(f.grid->FindBusy());
}

TEST(AdvGridFind, FindParametersTable) {
  struct Case {
    const char16_t* text;
    DEreDuzeroVaro::TFindParams params;
    TPoint hit;
  };
  const Case cases[] = {
      {u"b", {TFP::fnMatchCase}, P(1, 3)},
      {u"b", {TFP::fnBackward}, P(2, 4)},                   // from the bottom right
      {u"\"\"", {}, P(1, 4)},                               // the first empty cell (row 4 of column 1)
      {u"ello", {}, P(2, 1)},                               // inside a longer text
      {u"ello", {TFP::fnMatchStart}, P(-1, -1)},
      {u"ello", {TFP::fnMatchFull}, P(-1, -1)},
      {u"hello", {TFP::fnMatchFull}, P(2, 1)},
      {u"h*o", {TFP::fnMatchRegular}, P(2, 1)},
      {u"x", {TFP::fnDirectionLeftRight}, P(2, 2)},        // row 2 before row 3
      {u"bold", {TFP::fnIgnoreHTMLTags}, P(2, 4)},
      {u"b", {TFP::fnFindInPresetRow}, P(-1, -1)},         // FindRow 0: the header row is outside
  };
  for (const Case& c : cases) {
    FindFixture f;
    f.grid->SetRowCount(5);
    f.grid->SetCells(2, 1, u"Hello");
    f.grid->SetCells(2, 2, u"x");
    f.grid->SetCells(1, 3, u"b x");
    f.grid->SetCells(2, 4, u"<b>bo</b>ld");
    const TPoint hit = f.grid->FindFirst(c.text, c.params);
    EXPECT_EQ(hit, c.hit) << c.params.Bits();
  }
}

// Kept to one row (column), the walk still moves on from the last hit: to the next column of
// that row in the column walk, the next row of that column in the row walk.
TEST(AdvGridFind, FindNextKeptToOneRowOrColumnMovesOn) {
  struct Case {
    DEreDuzeroVaro::TFindParams params;
    std::vector<TPoint> hits;
  };
  const Case cases[] = {
      {{TFP::fnFindInCurrentRow}, {P(1, 2), P(2, 2), P(-1, -1)}},
      {{TFP::fnFindInPresetRow}, {P(1, 2), P(2, 2), P(-1, -1)}},
      {{TFP::fnFindInCurrentRow, TFP::fnBackward}, {P(2, 2), P(1, 2), P(-1, -1)}},
      {{TFP::fnFindInCurrentCol, TFP::fnDirectionLeftRight}, {P(2, 1), P(2, 2), P(-1, -1)}},
      {{TFP::fnFindInPresetCol, TFP::fnDirectionLeftRight}, {P(2, 1), P(2, 2), P(-1, -1)}},
      {{TFP::fnFindInCurrentCol, TFP::fnDirectionLeftRight, TFP::fnBackward}, {P(2, 2), P(2, 1), P(-1, -1)}},
  };
  for (const Case& c : cases) {
    FindFixture f;
    f.grid->SetCells(2, 1, u"b");
    f.grid->SetCells(2, 2, u"b");
    f.grid->SetRow(2);
    f.grid->SetCol(2);
    f.grid->SetFindRow(2);
    f.grid->SetFindCol(2);
    std::vector<TPoint> hits{f.grid->FindFirst(u"b", c.params)};
    while (hits.size() < c.hits.size()) hits.push_back(f.grid->FindNext());
    EXPECT_EQ(hits, c.hits) << c.params.Bits();
  }
}

TEST(AdvGridFind, AutoGotoMakesTheHitCurrent) {
  FindFixture f;
  f.grid->FindFirst(u"b", {TFP::fnAutoGoto, TFP::fnMatchCase});
  EXPECT_EQ(f.grid->Row(), 3);
  EXPECT_EQ(f.grid->Col(), 1);
}

// A hit in a row hidden under a contracted node opens the node and becomes current; Find
// walks on from the cell it is given.
// Through hidden columns and rows the walk answers real indexes; the hit becomes current
// where it shows, and a hit in a column or row still hidden moves nothing onto another cell.
TEST(AdvGridFind, AutoGotoThroughHiddenColumnsAndRowsLandsOnTheHit) {
  const DEreDuzeroVaro::TFindParams params{TFP::fnAutoGoto, TFP::fnIncludeHiddenColumns, TFP::fnIncludeHiddenRows};
  FindFixture f;
  DEreDuzeroVaro& g = *f.grid;
  g.SetColCount(5);
  g.SetRowCount(8);
  g.SetCells(3, 2, u"shown");
  g.SetCells(2, 3, u"in hidden column");
  g.SetCells(4, 6, u"in hidden row");
  g.HideColumn(2);
  g.HideRow(6);
  g.SetCol(1);
  g.SetRow(1);
  EXPECT_EQ(g.FindFirst(u"shown", params), P(3, 2));
  EXPECT_EQ(g.Cells(g.RealColIndex(g.Col()), g.Row()), u"shown");
  EXPECT_EQ(g.FindFirst(u"in hidden column", params), P(2, 3));
  EXPECT_EQ(g.Row(), 3);
  EXPECT_EQ(g.RealColIndex(g.Col()), 3);  // the column stays
  EXPECT_EQ(g.FindFirst(u"in hidden row", params), P(4, 6));
  EXPECT_EQ(g.Row(), 3);
  EXPECT_EQ(g.RealColIndex(g.Col()), 3);
}

// IgnoreColumns lists real columns: behind a hidden column the row-by-row walk skips the listed
// column, whether it counts shown or stored columns, and still searches the column shown at its
// number.
TEST(AdvGridFind, TheIgnoredColumnBehindAHiddenColumnIsTheOneSkipped) {
  for (const bool hiddenToo : {false, true}) {
    FindFixture f;
    DEreDuzeroVaro& g = *f.grid;
    g.SetColCount(5);
    g.SetRowCount(4);
    g.SetCells(3, 1, u"needle");  // ignored
    g.SetCells(4, 2, u"needle");
    g.IgnoreColumns()->Add(3);
    g.HideColumn(1);  // real columns 3 and 4 show as 2 and 3
    DEreDuzeroVaro::TFindParams params{TFP::fnDirectionLeftRight};
    if (hiddenToo) params = {TFP::fnDirectionLeftRight, TFP::fnIncludeHiddenColumns};
    // The walk answers shown columns, or stored ones where it counts the hidden columns.
    EXPECT_EQ(g.FindFirst(u"needle", params), hiddenToo ? P(4, 2) : P(3, 2)) << hiddenToo;
  }
}

// With hidden rows (columns) searched the walk counts stored rows (columns): the current row
// and column it keeps to, and the selection it keeps to, are taken where they are stored, not
// as the shown numbers they have.
TEST(AdvGridFind, KeepsToTheCurrentLineAndTheSelectionThroughHiddenRowsAndColumns) {
  struct TCase {
    const char* Name;
    DEreDuzeroVaro::TFindParams Params;
    TPoint Expected;  // as the walk answers it
  };
  // Real row 2 and real column 2 hidden; the selection is shown at display column 3, display
  // rows 3 to 4 (real column 4, real rows 4 and 5), the current cell at its foot.
  const std::vector<TCase> cases{
      {"current row", {TFP::fnFindInCurrentRow, TFP::fnIncludeHiddenRows}, P(1, 5)},
      {"current row, left to right", {TFP::fnFindInCurrentRow, TFP::fnIncludeHiddenRows, TFP::fnDirectionLeftRight},
       P(1, 5)},
      {"current column", {TFP::fnFindInCurrentCol, TFP::fnIncludeHiddenColumns}, P(4, 1)},
      {"current column, left to right",
       {TFP::fnFindInCurrentCol, TFP::fnIncludeHiddenColumns, TFP::fnDirectionLeftRight}, P(4, 1)},
      {"selection, hidden rows", {TFP::fnSelectedCells, TFP::fnIncludeHiddenRows}, P(3, 4)},
      {"selection, hidden columns", {TFP::fnSelectedCells, TFP::fnIncludeHiddenColumns}, P(4, 3)},
  };
  const auto hideAndSelect = [](DEreDuzeroVaro& g) {
    g.SetColCount(6);
    g.SetRowCount(7);
    for (int col = 1; col < 6; ++col)
      for (int r = 1; r < 7; ++r) g.SetCells(col, r, u"x");
    g.HideRow(2);
    g.HideColumn(2);
    g.SetSelection(TGridRect{3, 3, 3, 4});
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FindFixture f;
    hideAndSelect(*f.grid);
    ASSERT_EQ(f.grid->RealRowIndex(f.grid->Row()), 5);
    ASSERT_EQ(f.grid->RealColIndex(f.grid->Col()), 4);
    EXPECT_EQ(f.grid->FindFirst(u"x", c.Params), c.Expected);
  }
}

TEST(AdvGridFind, AutoGotoOpensTheContractedNodeHidingTheHit) {
  FindFixture f;
  f.grid->AddNode(1, 3);
  f.grid->SetNodeState(1, true);
  ASSERT_EQ(f.grid->RowCount(), 2);
  const TPoint hit = f.grid->FindFirst(u"b", {TFP::fnAutoGoto, TFP::fnMatchCase, TFP::fnIncludeHiddenRows});
  EXPECT_EQ(hit, P(1, 3));
  EXPECT_FALSE(f.grid->GetNodeState(1));
  EXPECT_EQ(f.grid->RowCount(), 4);
  EXPECT_EQ(f.grid->Row(), 3);
  EXPECT_EQ(f.grid->Find(P(1, 1), u"B", {TFP::fnMatchCase}), P(1, 2));
}

TEST(AdvGridFind, ReplaceChangesEveryHitCellAndFollowsTheCaseRule) {
  FindFixture f;
  f.grid->SetCells(2, 1, u"bob");
  EXPECT_EQ(f.grid->Replace(u"b", u"p", {}), 3);
  EXPECT_EQ(f.grid->Cells(1, 2), u"p");
  EXPECT_EQ(f.grid->Cells(2, 1), u"pop");
  // With match case only the exact case is found and replaced.
  f.grid->SetCells(1, 1, u"Aa");
  EXPECT_EQ(f.grid->Replace(u"a", u"z", {TFP::fnMatchCase}), 1);
  EXPECT_EQ(f.grid->Cells(1, 1), u"Az");
  // A replacement holding the searched text changes each cell once.
  EXPECT_EQ(f.grid->Replace(u"z", u"zz", {}), 1);
  EXPECT_EQ(f.grid->Cells(1, 1), u"Azz");
}

// Hidden rows searched too: each hit is the stored row, changed there, and counted once.
TEST(AdvGridFind, ReplaceInHiddenRowsChangesTheStoredRows) {
  FindFixture f;
  f.grid->SetRowCount(5);
  const char16_t* texts[] = {u"k1", u"k2", u"zz", u"k4"};
  for (int r = 1; r <= 4; ++r) f.grid->SetCells(1, r, texts[r - 1]);
  f.grid->HideRow(2);
  EXPECT_EQ(f.grid->Replace(u"k", u"m", {TFP::fnIncludeHiddenRows}), 3);
  f.grid->UnHideRowsAll();
  const char16_t* expected[] = {u"m1", u"m2", u"zz", u"m4"};
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(f.grid->Cells(1, r), expected[r - 1]) << r;
}

TEST(AdvGridFind, KeySearchFindsTheRowByItsStart) {
  FindFixture f;
  f.grid->SetCells(0, 1, u"<b>Alpha</b>");
  f.grid->SetCells(0, 2, u"Beta");
  f.grid->SetFixedCols(0);
  EXPECT_EQ(f.grid->Search(u"BE"), 2);
  EXPECT_EQ(f.grid->Search(u"AL"), 1);
  EXPECT_EQ(f.grid->Search(u"Q"), -1);
  f.grid->SetRowCount(1);
  EXPECT_EQ(f.grid->Search(u"AL"), -1);
}

}  // namespace

// An edit of a highlighted cell stores exactly what was typed (also when the typed text is the
// cell's own); an edit left unchanged keeps the cell as it was. So does a paste. The highlight
// stays painted over what the cell holds, and an undo gives the cell's text back highlighted.
TEST(AdvGridFind, AnEditOfAHighlightedCellStoresWhatWasTyped) {
  struct TCase {
    const char* Name;
    std::vector<Word> Keys;  // once the cell is current; Ctrl with 'A' and 'V'
    String Typed, Expected;
    bool CellFormat = false;  // the paste in the grid's own cell format
  } cases[] = {
      {"F2 and typed on", {VK_F2, VK_END}, u"c", u"abc"},
      {"typed over", {}, u"xb", u"xb"},
      {"typed over, the same text", {}, u"ab", u"ab"},
      {"F2, all selected, the same text", {VK_F2, Word('A')}, u"ab", u"ab"},
      {"pasted over", {Word('V')}, u"", u"xy"},
      {"pasted over in the cell format", {Word('V')}, u"", u"xy", true},
      {"F2, nothing typed", {VK_F2}, u"", u"ab"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FindFixture f;
    DEreDuzeroVaro* g = f.grid;
    g->SetOptions(g->Options() + goEditing);
    g->Navigation()->SetAllowClipboardShortCuts(true);
    Clipboard()->SetAsText(u"xy");
    if (c.CellFormat) {
      g->Navigation()->SetAllowFmtClipboard(true);
      g->SetCells(2, 3, u"xy");
      g->SetSelection(TGridRect{2, 3, 2, 3});
      g->CopySelectionToClipboard();
    }
    auto* undo = new TAdvGridUndoRedo(&f.form);
    g->SetUndoRedo(undo);
    g->SetCells(2, 1, u"ab");
    g->HilightInGrid(false, false, u"b");
    ASSERT_EQ(g->HilightedCells(2, 1), u"a<hi>b</hi>");
    g->SetFocus();
    g->FocusCell(2, 1);
    ProcessPendingEvents();
    // Keys go where the keyboard is: the grid, or the editor once open.
    auto keyboard = [&] { return f.form.ActiveControl(); };
    for (Word k : c.Keys) {
      const TShiftState shift = k == Word('A') || k == Word('V') ? TShiftState{ssCtrl} : TShiftState{};
      SimulateKeyDown(keyboard(), k, shift);
      SimulateKeyUp(keyboard(), k, shift);
    }
    for (Char ch : c.Typed) SimulateChar(keyboard(), ch);
    SimulateKeyDown(keyboard(), VK_RETURN);
    SimulateKeyUp(keyboard(), VK_RETURN);
    ProcessPendingEvents();
    EXPECT_EQ(g->Cells(2, 1), c.Expected);
    EXPECT_EQ(g->HilightedCells(2, 1), DEreDuzeroVaro::HilightText(false, c.Expected, u"b"));
    EXPECT_EQ(g->Cells(1, 2), u"B");
    undo->Undo();
    EXPECT_EQ(g->Cells(2, 1), u"ab");
    EXPECT_EQ(g->HilightedCells(2, 1), u"a<hi>b</hi>");
  }
}

// Under a filter a replace marks as modified the rows it changed, by the rows they are, also
// the hidden rows a replace through them changed.
TEST(AdvGridFind, AReplaceUnderAFilterMarksTheRowsItChanged) {
  for (bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "hidden rows too" : "shown rows");
    FindFixture f;
    DEreDuzeroVaro* g = f.grid;
    g->ShowModified()->SetEnabled(true);
    g->SetRowCount(6);
    // Column 1: x1 y2 x3 y4 x5; the filter shows the "y" rows.
    for (int r = 1; r <= 5; ++r) g->SetCells(1, r, String(1, r % 2 ? u'x' : u'y') + IntToStr(r));
    FilterColumn(g, 1, u"y*");
    DEreDuzeroVaro::TFindParams params;
    if (hidden) params.Include(TFP::fnIncludeHiddenRows);
    EXPECT_EQ(g->Replace(hidden ? u"x" : u"y", u"z", params), hidden ? 3 : 2);
    g->SetFilterActive(false);
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(g->RowModified(r), hidden ? r % 2 == 1 : r % 2 == 0) << r;
  }
}

// While an area's base row is hidden its shown rest shows the area's text: a highlight put on
// or taken off there shows over that text, and the area comes back whole as it was.
TEST(AdvGridFind, AHighlightOverAnAreaWhoseBaseRowIsHiddenComesOffWhole) {
  for (bool hideFirst : {false, true}) {
    SCOPED_TRACE(hideFirst ? "highlighted while hidden" : "highlighted before the hide");
    FindFixture f;
    f.grid->SetRowCount(5);
    f.grid->SetCells(2, 1, u"note");
    f.grid->SetCells(2, 2, u"own2");
    f.grid->SetCells(2, 3, u"own3");
    f.grid->MergeCells(2, 1, 1, 3);
    if (hideFirst) f.grid->HideRow(1);
    f.grid->HilightInGrid(false, false, u"o");
    if (!hideFirst) f.grid->HideRow(1);
    EXPECT_EQ(f.grid->HilightedCells(2, 1), u"n<hi>o</hi>te");
    EXPECT_EQ(f.grid->Cells(2, 1), u"note");
    f.grid->UnHilightInGrid(false);
    EXPECT_EQ(f.grid->HilightedCells(2, 1), u"note");
    f.grid->UnHideRow(1);
    EXPECT_EQ(f.grid->Cells(2, 1), u"note");
    EXPECT_EQ(f.grid->Cells(2, 3), u"note");
    EXPECT_EQ(f.grid->GridCells(2, 2), u"own2");
    EXPECT_EQ(f.grid->GridCells(2, 3), u"own3");
  }
}

// Taking the whole grid's highlight or marks off reaches every cell, also those of rows a
// filter or the user hid after the highlight: shown again, they hold and show their own text.
TEST(AdvGridFind, TakingTheGridsHighlightOffReachesTheHiddenRows) {
  struct TCase {
    const char* What;
    std::function<void(DEreDuzeroVaro&)> Hide, Show;
  };
  const std::vector<TCase> cases{
      {"by hand", [](DEreDuzeroVaro& g) { g.HideRows(2, 3); }, [](DEreDuzeroVaro& g) { g.UnHideRowsAll(); }},
      {"by a filter",
       [](DEreDuzeroVaro& g) {
         TIntList list(0, 0);
         list.Add(2);
         list.Add(3);
         g.HideRowList(&list);
       },
       [](DEreDuzeroVaro& g) { g.RemoveLastFilter(); }},
  };
  for (const TCase& k : cases)
    for (bool mark : {false, true}) {
      SCOPED_TRACE(std::string(k.What) + (mark ? ", marks" : ", highlight"));
      FindFixture f;
      DEreDuzeroVaro& g = *f.grid;
      g.SetCells(2, 3, u"<hi>typed</hi> b");
      if (mark) g.MarkInGrid(false, false, u"b");
      else g.HilightInGrid(false, false, u"b");
      ASSERT_NE(g.HilightedCells(1, 3), u"b");
      k.Hide(g);
      if (mark) g.UnMarkInGrid(false);
      else g.UnHilightInGrid(false);
      k.Show(g);
      ASSERT_EQ(g.NumHiddenRows(), 0);
      EXPECT_EQ(g.Cells(1, 1), u"A");
      EXPECT_EQ(g.Cells(1, 2), u"B");
      EXPECT_EQ(g.HilightedCells(1, 3), u"b");
      // A cell's own tags stay.
      EXPECT_EQ(g.Cells(2, 3), u"<hi>typed</hi> b");
      EXPECT_EQ(g.HilightedCells(2, 3), u"<hi>typed</hi> b");
    }
}

// The whole grid's removal reaches the cells the highlight or marks showed in that no longer
// are base cells of its range: a cell an area covers since and a row the floating footer took
// since. Split or given back to the data rows, they hold and show their own text.
TEST(AdvGridFind, TakingTheGridsHighlightOffReachesCoveredCellsAndTheFooterRow) {
  struct TCase {
    const char* What;
    std::function<void(DEreDuzeroVaro&)> Change, Undo;
  };
  const std::vector<TCase> cases{
      {"covered by an area", [](DEreDuzeroVaro& g) { g.MergeCells(1, 2, 1, 2); },
       [](DEreDuzeroVaro& g) { g.SplitCells(1, 2); }},
      {"in the footer row", [](DEreDuzeroVaro& g) { g.FloatingFooter()->SetVisible(true); },
       [](DEreDuzeroVaro& g) { g.FloatingFooter()->SetVisible(false); }},
  };
  for (const TCase& k : cases)
    for (bool mark : {false, true}) {
      SCOPED_TRACE(std::string(k.What) + (mark ? ", marks" : ", highlight"));
      FindFixture f;
      DEreDuzeroVaro& g = *f.grid;
      if (mark) g.MarkInGrid(false, false, u"b");
      else g.HilightInGrid(false, false, u"b");
      ASSERT_NE(g.HilightedCells(1, 3), u"b");
      k.Change(g);
      ProcessPendingEvents();
      if (mark) g.UnMarkInGrid(false);
      else g.UnHilightInGrid(false);
      k.Undo(g);
      ProcessPendingEvents();
      EXPECT_EQ(g.HilightedCells(1, 2), u"B");
      EXPECT_EQ(g.HilightedCells(1, 3), u"b");
      EXPECT_EQ(g.GridCells(1, 3), u"b");
    }
}
