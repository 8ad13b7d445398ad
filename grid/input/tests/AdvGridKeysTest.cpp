// The string grid's keyboard, Enter and Tab navigation, update lock and focus handling.
#include <gtest/gtest.h>

#include <vector>

#include "grid/AdvGrid.h"
#include "grid/store/AdvGridRichLink_p.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/StdCtrls.h"

TEST(AdvGridKeys, UpdateLockCountsEveryCallAndRepaintsAtTheOutermostEnd) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  ProcessPendingEvents();
  int painted = g->PaintID();
  g->BeginUpdate();
  g->BeginUpdate();
  g->SetCells(1, 1, u"x");
  g->Invalidate();
  ProcessPendingEvents();
  g->EndUpdate();
  ProcessPendingEvents();
  EXPECT_EQ(g->PaintID(), painted) << "nothing paints while a level is still open";
  EXPECT_TRUE(g->LockUpdate());
  g->EndUpdate();
  ProcessPendingEvents();
  EXPECT_GT(g->PaintID(), painted) << "the outermost end repaints";
  EXPECT_FALSE(g->LockUpdate());

  // An end without a begin stays at 0 and still repaints.
  painted = g->PaintID();
  g->EndUpdate();
  EXPECT_EQ(g->UpdateCount(), 0);
  ProcessPendingEvents();
  EXPECT_GT(g->PaintID(), painted);

  // A hidden grid counts too, so begin and end stay paired across a visibility change.
  g->SetVisible(false);
  g->BeginUpdate();
  EXPECT_TRUE(g->LockUpdate());
  g->SetVisible(true);
  g->EndUpdate();
  EXPECT_FALSE(g->LockUpdate());

  // StartUpdate and ResetUpdate only count; LockUpdate writes begin and end.
  g->StartUpdate();
  g->StartUpdate();
  EXPECT_EQ(g->UpdateCount(), 2);
  g->ResetUpdate();
  EXPECT_EQ(g->UpdateCount(), 0);
  g->SetLockUpdate(true);
  EXPECT_EQ(g->UpdateCount(), 1);
  g->SetLockUpdate(false);
  EXPECT_EQ(g->UpdateCount(), 0);
}

namespace {

// A 6 x 6 grid (one fixed row and column) on a shown form, editing on, every cell filled.
struct TNavGrid : TGridForm {
  TNavGrid() {
    grid->SetColCount(6);
    grid->SetRowCount(6);
    TGridOptions o = grid->Options();
    o.Include(goEditing);
    grid->SetOptions(o);
    grid->Navigation()->SetAdvanceOnEnter(true);
    ProcessPendingEvents();
  }
  TPoint Cell() const { return TPoint(grid->Col(), grid->Row()); }
  void Go(int ACol, int ARow) { grid->FocusCell(ACol, ARow); }
  // Tab walks the cells, and landing on one does not open its editor.
  void TabsOn() {
    grid->SetOptions(grid->Options() + goTabs);
    grid->Navigation()->SetAdvanceAutoEdit(false);
  }
};

}  // namespace

TEST(AdvGridKeys, AdvanceCellWalksWrapsAndStaysWhenNothingQualifies) {
  struct TCase {
    const char* Name;
    std::function<void(TNavGrid&)> Setup;
    TPoint From, To;
  };
  const std::vector<TCase> cases = {
      {"next column", nullptr, {2, 2}, {3, 2}},
      {"last column wraps to the next row", nullptr, {5, 2}, {1, 3}},
      {"last cell loops to the first row", nullptr, {5, 5}, {1, 1}},
      {"last cell without loop or append stays",
       [](TNavGrid& t) { t.grid->Navigation()->SetAdvanceOnEnterLoop(false); }, {5, 5}, {5, 5}},
      {"a merged cell is left past its area", [](TNavGrid& t) { t.grid->MergeCells(1, 2, 3, 1); }, {1, 2}, {4, 2}},
      {"a refused cell is stepped over",
       [](TNavGrid& t) {
         t.grid->OnCanEditCell = [](TObject*, int ARow, int ACol, bool& Can) { Can = !(ACol == 3 && ARow == 2); };
       },
       {2, 2}, {4, 2}},
      {"no editable cell: the walk ends and the cell stays",
       [](TNavGrid& t) { t.grid->OnCanEditCell = [](TObject*, int, int, bool& Can) { Can = false; }; }, {2, 2}, {2, 2}},
      {"append refused: first normal column of the last row",
       [](TNavGrid& t) {
         t.grid->Navigation()->SetAdvanceInsert(true);
         t.grid->OnCanAddRow = [](TObject*, bool& Can) { Can = false; };
       },
       {5, 5}, {1, 5}},
      {"the handler redirects the move",
       [](TNavGrid& t) {
         t.grid->OnAutoAdvance = [](TObject*, int, int, int& NewRow, int& NewCol, bool&) {
           NewRow = 4;
           NewCol = 2;
         };
       },
       {2, 2}, {2, 4}},
      {"top to bottom goes down the column", [](TNavGrid& t) { t.grid->Navigation()->SetAdvanceDirection(adTopBottom); },
       {2, 2}, {2, 3}},
      {"top to bottom wraps to the next column",
       [](TNavGrid& t) { t.grid->Navigation()->SetAdvanceDirection(adTopBottom); }, {2, 5}, {3, 1}},
      {"top to bottom leaves a cell merged over rows below its area",
       [](TNavGrid& t) {
         t.grid->Navigation()->SetAdvanceDirection(adTopBottom);
         t.grid->MergeCells(2, 2, 1, 3);
       },
       {2, 2}, {2, 5}},
      {"top to bottom wraps from an area reaching the last row",
       [](TNavGrid& t) {
         t.grid->Navigation()->SetAdvanceDirection(adTopBottom);
         t.grid->MergeCells(2, 3, 1, 3);
       },
       {2, 3}, {3, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TNavGrid t;
    if (c.Setup) c.Setup(t);
    t.Go(c.From.X, c.From.Y);
    t.grid->AdvanceCell(c.From.X, c.From.Y, {});
    EXPECT_EQ(t.Cell(), c.To);
  }
}

TEST(AdvGridKeys, AdvanceCellAppendsRowsAndColumnsAtTheEnd) {
  {
    TNavGrid t;
    t.grid->Navigation()->SetAdvanceInsert(true);
    int added = -1;
    t.grid->OnAutoAddRow = [&](TObject*, int ARow) { added = ARow; };
    t.Go(5, 5);
    t.grid->AdvanceCell(5, 5, {});
    EXPECT_EQ(t.grid->RowCount(), 7);
    EXPECT_EQ(t.Cell(), TPoint(1, 6));
    EXPECT_EQ(added, 6);
  }
  {
    TNavGrid t;
    t.grid->Navigation()->SetAdvanceInsert(true);
    t.grid->Navigation()->SetAdvanceDirection(adTopBottom);
    int inserted = -1;
    t.grid->OnAutoInsertCol = [&](TObject*, int ACol) { inserted = ACol; };
    t.Go(5, 5);
    t.grid->AdvanceCell(5, 5, {});
    EXPECT_EQ(t.grid->ColCount(), 7);
    EXPECT_EQ(t.Cell(), TPoint(6, 1));
    EXPECT_EQ(inserted, 6);
  }
  {
    // Without AdvanceOnEnter nothing moves unless forced.
    TNavGrid t;
    t.grid->Navigation()->SetAdvanceOnEnter(false);
    t.Go(2, 2);
    t.grid->AdvanceCell(2, 2, {});
    EXPECT_EQ(t.Cell(), TPoint(2, 2));
    t.grid->AdvanceCell(2, 2, {DEreDuzeroVaro::afForce});
    EXPECT_EQ(t.Cell(), TPoint(3, 2));
  }
}

TEST(AdvGridKeys, AdvanceInsertDoesNotGrowAGridWithNothingEditable) {
  for (TAdvanceDirection dir : {adLeftRight, adTopBottom}) {
    SCOPED_TRACE(dir == adLeftRight ? "Enter, left to right" : "Enter, top to bottom");
    TNavGrid t;
    t.grid->Navigation()->SetAdvanceInsert(true);
    t.grid->Navigation()->SetAdvanceDirection(dir);
    t.grid->OnCanEditCell = [](TObject*, int, int, bool& Can) { Can = false; };
    t.Go(5, 5);
    for (int i = 0; i < 3; ++i) t.grid->AdvanceCell(t.grid->Col(), t.grid->Row(), {});
    EXPECT_EQ(t.grid->ColCount(), 6);
    EXPECT_EQ(t.grid->RowCount(), 6);
  }
  for (TAdvanceDirection dir : {adLeftRight, adTopBottom}) {
    SCOPED_TRACE(dir == adLeftRight ? "Tab, left to right" : "Tab, top to bottom");
    TNavGrid t;
    t.TabsOn();
    t.grid->Navigation()->SetAdvanceInsert(true);
    t.grid->Navigation()->SetTabAdvanceDirection(dir);
    t.grid->OnCanEditCell = [](TObject*, int, int, bool& Can) { Can = false; };
    t.Go(5, 5);
    for (int i = 0; i < 3; ++i) SimulateKeyStroke(t.grid, VK_TAB);
    EXPECT_EQ(t.grid->ColCount(), 6);
    EXPECT_EQ(t.grid->RowCount(), 6);
  }
}

TEST(AdvGridKeys, TabWalksTheRowsWithTheTabKey) {
  struct TCase {
    const char* Name;
    std::function<void(TNavGrid&)> Setup;
    TPoint From;
    TShiftState Shift;
    TPoint To;
  };
  const std::vector<TCase> cases = {
      {"next column", nullptr, {2, 2}, {}, {3, 2}},
      {"end of the row: next row", nullptr, {5, 2}, {}, {1, 3}},
      {"last cell: first row", nullptr, {5, 5}, {}, {1, 1}},
      {"back to the previous column", nullptr, {3, 2}, {ssShift}, {2, 2}},
      {"first normal cell back to the last editable cell of the last row",
       [](TNavGrid& t) {
         t.grid->OnCanEditCell = [](TObject*, int ARow, int ACol, bool& Can) { Can = !(ARow == 5 && ACol == 5); };
       },
       {1, 1}, {ssShift}, {4, 5}},
      {"cells that may not be edited are skipped",
       [](TNavGrid& t) {
         t.grid->OnCanEditCell = [](TObject*, int ARow, int ACol, bool& Can) { Can = !(ARow == 2 && ACol > 2); };
       },
       {2, 2}, {}, {1, 3}},
      {"no editable cell: the cell stays",
       [](TNavGrid& t) { t.grid->OnCanEditCell = [](TObject*, int, int, bool& Can) { Can = false; }; }, {2, 2}, {},
       {2, 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TNavGrid t;
    t.TabsOn();
    if (c.Setup) c.Setup(t);
    t.Go(c.From.X, c.From.Y);
    SimulateKeyStroke(t.grid, VK_TAB, c.Shift);
    EXPECT_EQ(t.Cell(), c.To);
  }
}

TEST(AdvGridKeys, TabAtTheEndAppendsARowOrLeavesTheGrid) {
  {
    TNavGrid t;
    t.TabsOn();
    t.grid->Navigation()->SetAdvanceInsert(true);
    t.Go(5, 5);
    SimulateKeyStroke(t.grid, VK_TAB);
    EXPECT_EQ(t.grid->RowCount(), 7);
    EXPECT_EQ(t.Cell(), TPoint(1, 6));
  }
  {
    TNavGrid t;
    TEdit* next = new TEdit(&t.form);
    next->SetParent(&t.form);
    next->SetBounds(10, 320, 100, 24);
    t.TabsOn();
    t.grid->Navigation()->SetTabToNextAtEnd(true);
    t.grid->SetFocus();
    t.Go(5, 5);
    SimulateKeyStroke(t.grid, VK_TAB);
    EXPECT_EQ(t.Cell(), TPoint(1, 1));
    EXPECT_TRUE(WaitUntil([&] { return next->Focused(); }));
  }
}

TEST(AdvGridKeys, KeysFollowTheNavigationOptions) {
  struct TCase {
    const char* Name;
    std::function<void(TNavGrid&)> Setup;
    TPoint From;
    Word Key;
    TShiftState Shift;
    std::function<void(TNavGrid&)> Check;
  };
  auto tall = [](TNavGrid& t) { t.grid->SetRowCount(60); };
  const std::vector<TCase> cases = {
      {"scroll only: Down scrolls and the cell stays",
       [&](TNavGrid& t) {
         tall(t);
         t.grid->Navigation()->SetMoveScrollOnly(true);
       },
       {2, 2}, VK_DOWN, {},
       [](TNavGrid& t) {
         EXPECT_EQ(t.grid->TopRow(), 2);
         EXPECT_EQ(t.Cell(), TPoint(2, 2));
       }},
      {"scroll only: Down at the bottom does nothing",
       [&](TNavGrid& t) {
         tall(t);
         t.grid->Navigation()->SetMoveScrollOnly(true);
         t.grid->SetTopRow(60 - t.grid->VisibleRowCount());
       },
       {2, 50}, VK_DOWN, {},
       [](TNavGrid& t) {
         EXPECT_EQ(t.grid->TopRow(), 60 - t.grid->VisibleRowCount());
         EXPECT_EQ(t.Cell(), TPoint(2, 50));
       }},
      {"scroll only: Right still moves",
       [](TNavGrid& t) { t.grid->Navigation()->SetMoveScrollOnly(true); }, {2, 2}, VK_RIGHT, {},
       [](TNavGrid& t) { EXPECT_EQ(t.Cell(), TPoint(3, 2)); }},
      {"Shift+Home selects back to the first column", nullptr, {4, 3}, VK_HOME, {ssShift},
       [](TNavGrid& t) {
         TGridRect s = t.grid->Selection();
         EXPECT_EQ(TPoint(s.Left, s.Right), TPoint(1, 4));
         EXPECT_EQ(TPoint(s.Top, s.Bottom), TPoint(3, 3));
       }},
      {"Shift+End selects to the last normal column",
       [](TNavGrid& t) { t.grid->SetFixedRightCols(1); }, {2, 3}, VK_END, {ssShift},
       [](TNavGrid& t) {
         TGridRect s = t.grid->Selection();
         EXPECT_EQ(TPoint(s.Left, s.Right), TPoint(2, 4));
       }},
      {"End moves to the last column", nullptr, {2, 3}, VK_END, {},
       [](TNavGrid& t) { EXPECT_EQ(t.Cell(), TPoint(5, 3)); }},
      {"End stops left of the fixed right columns",
       [](TNavGrid& t) { t.grid->SetFixedRightCols(1); }, {2, 3}, VK_END, {},
       [](TNavGrid& t) { EXPECT_EQ(t.Cell(), TPoint(4, 3)); }},
      {"End scrolls the last normal column into view beside the fixed right columns",
       [](TNavGrid& t) {
         t.grid->SetColCount(30);
         t.grid->SetFixedRightCols(2);
       },
       {2, 3}, VK_END, {},
       [](TNavGrid& t) {
         EXPECT_EQ(t.Cell(), TPoint(27, 3));
         EXPECT_GE(27, t.grid->LeftCol());
         EXPECT_LT(27, t.grid->LeftCol() + t.grid->VisibleColCount());
       }},
      {"first and last row: End",
       [](TNavGrid& t) { t.grid->Navigation()->SetHomeEndKey(heFirstLastRow); }, {2, 3}, VK_END, {},
       [](TNavGrid& t) { EXPECT_EQ(t.Cell(), TPoint(2, 5)); }},
      {"first and last row: End stops above the footer rows",
       [](TNavGrid& t) {
         t.grid->Navigation()->SetHomeEndKey(heFirstLastRow);
         t.grid->SetFixedFooters(1);
       },
       {2, 2}, VK_END, {}, [](TNavGrid& t) { EXPECT_EQ(t.Cell(), TPoint(2, 4)); }},
      {"first and last cell: End stops at the last normal cell",
       [](TNavGrid& t) {
         t.grid->Navigation()->SetHomeEndKey(heFirstLastCell);
         t.grid->SetFixedRightCols(1);
         t.grid->SetFixedFooters(1);
       },
       {2, 2}, VK_END, {}, [](TNavGrid& t) { EXPECT_EQ(t.Cell(), TPoint(4, 4)); }},
      {"first and last cell: Home",
       [](TNavGrid& t) { t.grid->Navigation()->SetHomeEndKey(heFirstLastCell); }, {4, 4}, VK_HOME, {},
       [](TNavGrid& t) { EXPECT_EQ(t.Cell(), TPoint(1, 1)); }},
      {"snake: Right in the last column goes to the next row",
       [](TNavGrid& t) { t.grid->Navigation()->SetCursorAdvance(caSnake); }, {5, 2}, VK_RIGHT, {},
       [](TNavGrid& t) { EXPECT_EQ(t.Cell(), TPoint(1, 3)); }},
      {"snake: on the last normal row the row stays",
       [](TNavGrid& t) { t.grid->Navigation()->SetCursorAdvance(caSnake); }, {5, 5}, VK_RIGHT, {},
       [](TNavGrid& t) { EXPECT_EQ(t.Cell(), TPoint(1, 5)); }},
      {"loop: Down on the last row goes to the first",
       [](TNavGrid& t) { t.grid->Navigation()->SetCursorAdvance(caLoop); }, {3, 5}, VK_DOWN, {},
       [](TNavGrid& t) { EXPECT_EQ(t.Cell(), TPoint(3, 1)); }},
      {"default: Down on the last row stays", nullptr, {3, 5}, VK_DOWN, {},
       [](TNavGrid& t) { EXPECT_EQ(t.Cell(), TPoint(3, 5)); }},
      {"Down on the last normal row appends a row",
       [](TNavGrid& t) { t.grid->Navigation()->SetAppendOnArrowDown(true); }, {3, 5}, VK_DOWN, {},
       [](TNavGrid& t) {
         EXPECT_EQ(t.grid->RowCount(), 7);
         EXPECT_EQ(t.Cell(), TPoint(3, 6));
       }},
      {"fixed cells inside the grid are jumped over",
       [](TNavGrid& t) {
         t.grid->OnIsFixedCell = [](TObject*, int, int ACol, bool& Fixed) { Fixed = ACol == 3; };
       },
       {2, 2}, VK_RIGHT, {}, [](TNavGrid& t) { EXPECT_EQ(t.Cell(), TPoint(4, 2)); }},
      {"Ctrl+A selects the normal cells and marks the normal rows",
       [](TNavGrid& t) {
         t.grid->SetFixedFooters(1);
         t.grid->SetFixedRightCols(1);
         t.grid->MouseActions()->SetDisjunctRowSelect(true);
       },
       {2, 2}, 'A', {ssCtrl},
       [](TNavGrid& t) {
         TGridRect s = t.grid->Selection();
         EXPECT_EQ(TPoint(s.Left, s.Top), TPoint(1, 1));
         EXPECT_EQ(TPoint(s.Right, s.Bottom), TPoint(4, 4));
         for (int r = 1; r <= 4; ++r) EXPECT_TRUE(t.grid->RowSelect(r)) << r;
         EXPECT_FALSE(t.grid->RowSelect(5));
       }},
      {"Ctrl+A keeps the footer row outside when the last cell's area reaches into it",
       [](TNavGrid& t) {
         t.grid->SetFixedFooters(1);
         t.grid->MergeCells(5, 4, 1, 2);
       },
       {2, 2}, 'A', {ssCtrl}, [](TNavGrid& t) { EXPECT_EQ(t.grid->Selection(), (TGridRect{1, 1, 5, 4})); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TNavGrid t;
    TGridOptions o = t.grid->Options();
    o.Exclude(goEditing);
    t.grid->SetOptions(o);
    if (c.Setup) c.Setup(t);
    t.Go(c.From.X, c.From.Y);
    SimulateKeyStroke(t.grid, c.Key, c.Shift);
    c.Check(t);
  }
}

// With AppendOnArrowDown, Down on the last normal row appends a row whether the grid or its
// text editor has the focus; the edit is stored and the new row becomes current.
TEST(AdvGridKeys, DownInTheTextEditorOnTheLastRowAppendsARow) {
  struct TCase {
    const char* Name;
    int Row;
    const char16_t* Typed;
    int Rows;  // RowCount afterwards
  };
  const TCase cases[] = {
      {"changed, last row", 5, u"x", 7},
      {"unchanged, last row", 5, u"", 7},
      {"row above the last", 4, u"y", 6},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TNavGrid t;
    t.grid->Navigation()->SetAppendOnArrowDown(true);
    t.grid->SetCells(3, c.Row, u"old");
    t.Go(3, c.Row);
    SimulateKeyStroke(t.grid, VK_F2);
    ASSERT_TRUE(t.grid->EditorMode());
    if (*c.Typed) {
      SimulateKeyStroke(t.grid->InplaceEditor(), VK_END);
      SimulateTyping(t.grid->InplaceEditor(), c.Typed);
    }
    // The release goes where the keyboard went: the grid.
    SimulateKeyDown(t.grid->InplaceEditor(), VK_DOWN);
    SimulateKeyUp(t.grid, VK_DOWN);
    ProcessPendingEvents();
    EXPECT_EQ(t.grid->RowCount(), c.Rows);
    EXPECT_EQ(t.Cell(), TPoint(3, c.Row + 1));
    EXPECT_EQ(t.grid->Cells(3, c.Row), u"old" + String(c.Typed));
    EXPECT_EQ(t.grid->Cells(3, c.Row + 1), u"");
  }
}

// With a fixed footer row the row a key appends goes in above it: the footer keeps its text
// and stays the last row, and the new empty row becomes current.
TEST(AdvGridKeys, ARowAppendedByAKeyGoesInAboveTheFixedFooter) {
  struct TCase {
    const char* Name;
    std::function<void(TNavGrid&)> Setup;
    TPoint From;
    Word Key;
    bool InEditor;  // the key goes to the open text editor
  };
  const std::vector<TCase> cases{
      {"Down with AppendOnArrowDown", [](TNavGrid& t) { t.grid->Navigation()->SetAppendOnArrowDown(true); }, {3, 4},
       VK_DOWN, false},
      {"Down in the editor with AppendOnArrowDown",
       [](TNavGrid& t) { t.grid->Navigation()->SetAppendOnArrowDown(true); }, {3, 4}, VK_DOWN, true},
      {"Enter in the editor with AdvanceInsert", [](TNavGrid& t) { t.grid->Navigation()->SetAdvanceInsert(true); },
       {5, 4}, VK_RETURN, true},
      {"Tab with AdvanceInsert",
       [](TNavGrid& t) {
         t.TabsOn();
         t.grid->Navigation()->SetAdvanceInsert(true);
       },
       {5, 4}, VK_TAB, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TNavGrid t;
    t.grid->SetFixedFooters(1);
    t.grid->SetCells(1, 5, u"FOOT");
    t.grid->SetCells(1, 4, u"last");
    c.Setup(t);
    t.Go(c.From.X, c.From.Y);
    if (c.InEditor) {
      SimulateKeyStroke(t.grid, VK_F2);
      ASSERT_TRUE(t.grid->EditorMode());
      SimulateKeyStroke(t.grid->InplaceEditor(), c.Key);
    } else {
      SimulateKeyStroke(t.grid, c.Key);
    }
    ProcessPendingEvents();
    ASSERT_EQ(t.grid->RowCount(), 7);
    EXPECT_EQ(t.grid->Cells(1, 4), u"last");
    EXPECT_EQ(t.grid->Cells(1, 5), u"");
    EXPECT_EQ(t.grid->Cells(1, 6), u"FOOT");
    EXPECT_EQ(t.grid->Row(), 5);
  }
}

TEST(AdvGridKeys, EnterOnAReadOnlyCellReachesOnlyAPreviewingForm) {
  for (bool preview : {false, true}) {
    SCOPED_TRACE(preview ? "KeyPreview" : "no KeyPreview");
    TNavGrid t;
    TGridOptions o = t.grid->Options();
    o.Exclude(goEditing);
    t.grid->SetOptions(o);
    t.form.SetKeyPreview(preview);
    int formSaw = 0, gridSaw = 0;
    t.form.OnKeyDown = [&](TObject*, Word& Key, TShiftState) { formSaw += Key == VK_RETURN; };
    t.grid->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { gridSaw += Key == VK_RETURN; };
    t.Go(2, 2);
    SimulateKeyStroke(t.grid, VK_RETURN);
    EXPECT_EQ(formSaw, preview ? 1 : 0);
    EXPECT_EQ(gridSaw, 1);
    EXPECT_EQ(t.Cell(), TPoint(2, 2));
  }
}

TEST(AdvGridKeys, SpaceTogglesACheckBoxOnlyWhereItMay) {
  for (bool always : {false, true}) {
    SCOPED_TRACE(always ? "CheckAlwaysActive" : "editing off");
    TNavGrid t;
    TGridOptions o = t.grid->Options();
    o.Exclude(goEditing);
    t.grid->SetOptions(o);
    t.grid->ControlLook()->SetCheckAlwaysActive(always);
    t.grid->AddCheckBox(2, 2, false, false);
    int clicks = 0;
    bool reported = false;
    t.grid->OnCheckBoxClick = [&](TObject*, int, int, bool State) {
      ++clicks;
      reported = State;
    };
    t.Go(2, 2);
    SimulateKeyStroke(t.grid, VK_SPACE);
    EXPECT_EQ(t.grid->IsChecked(2, 2), always);
    EXPECT_EQ(clicks, always ? 1 : 0);
    if (always) {
      EXPECT_TRUE(reported) << "the state after the toggle";
    }
  }
}

TEST(AdvGridKeys, JumpTypingGoesToTheFirstRowStartingWithTheTypedText) {
  TNavGrid t;
  TGridOptions o = t.grid->Options();
  o.Exclude(goEditing);
  t.grid->SetOptions(o);
  const std::vector<String> texts = {u"Beta", u"Alpha", u"abc", u"Abd", u"zed"};
  for (size_t i = 0; i < texts.size(); ++i) t.grid->SetCells(1, static_cast<int>(i) + 1, texts[i]);
  t.grid->Navigation()->SetAutoGotoWhenSorted(true);
  t.grid->Navigation()->SetAutoGotoIncremental(true);
  t.Go(2, 1);
  SimulateTyping(t.grid, u"ab");
  EXPECT_EQ(t.grid->IncrSearchText(), u"ab");
  EXPECT_EQ(t.grid->Row(), 3) << "case does not matter";
  SimulateTyping(t.grid, u"d");
  EXPECT_EQ(t.grid->Row(), 4);
  SimulateKeyStroke(t.grid, VK_BACK);
  EXPECT_EQ(t.grid->IncrSearchText(), u"ab");
  SimulateKeyStroke(t.grid, VK_BACK);
  EXPECT_EQ(t.grid->Row(), 2);
  // Home keeps the jump text, End forgets it.
  SimulateKeyStroke(t.grid, VK_HOME);
  EXPECT_EQ(t.grid->IncrSearchText(), u"a");
  SimulateKeyStroke(t.grid, VK_END);
  EXPECT_EQ(t.grid->IncrSearchText(), u"");
  // Text no row starts with is forgotten and the row stays.
  t.Go(2, 1);
  SimulateTyping(t.grid, u"q");
  EXPECT_EQ(t.grid->IncrSearchText(), u"");
  EXPECT_EQ(t.grid->Row(), 1);
  // Without the incremental option each character jumps on its own.
  t.grid->Navigation()->SetAutoGotoIncremental(false);
  SimulateTyping(t.grid, u"z");
  EXPECT_EQ(t.grid->Row(), 5);
  SimulateTyping(t.grid, u"b");
  EXPECT_EQ(t.grid->Row(), 1);
}

TEST(AdvGridKeys, WheelMovesTheRowByTheSystemLinesWithinTheNormalRows) {
  TNavGrid t;
  t.grid->SetRowCount(40);
  t.grid->SetFixedFooters(1);
  const int lines = t.grid->WheelScrollLines();
  ASSERT_GT(lines, 0);
  t.Go(2, 2);
  TRect cell = t.grid->CellRect(2, 2);
  SimulateMouseWheel(t.grid, -120, cell.Left + 3, cell.Top + 3);
  EXPECT_EQ(t.grid->Row(), 2 + lines);
  // A flood of turns never passes the last normal row nor the first.
  for (int i = 0; i < 200; ++i) SimulateMouseWheel(t.grid, -120, cell.Left + 3, cell.Top + 3);
  EXPECT_EQ(t.grid->Row(), 38);
  for (int i = 0; i < 200; ++i) SimulateMouseWheel(t.grid, 120, cell.Left + 3, cell.Top + 3);
  EXPECT_EQ(t.grid->Row(), 1);

  // Scrolling moves the top row and leaves the cell; the wheel event still fires.
  t.grid->MouseActions()->SetWheelAction(waScroll);
  int downs = 0;
  t.grid->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool&) { ++downs; };
  const int top = t.grid->TopRow();
  SimulateMouseWheel(t.grid, -120, cell.Left + 3, cell.Top + 3);
  EXPECT_EQ(t.grid->TopRow(), top + lines);
  EXPECT_EQ(t.grid->Row(), 1);
  EXPECT_EQ(downs, 1);
}

TEST(AdvGridKeys, AWheelTurnIntoAMergedAreaRestsOnItsBaseCell) {
  TNavGrid t;
  t.grid->SetRowCount(40);
  const int lines = t.grid->WheelScrollLines();
  ASSERT_GT(lines, 1);
  // Columns 1-2 merged over the rows the turn lands on, and one row either side.
  t.grid->MergeCells(1, 1 + lines - 1, 2, 3);
  const int base = lines;
  TRect cell = t.grid->CellRect(2, 1);
  for (int delta : {-120, 120}) {
    // Down from row 1 lands on row 1 + lines; up from below the area lands inside it too.
    t.Go(2, delta < 0 ? 1 : base + 2 + lines - 1);
    SimulateMouseWheel(t.grid, delta, cell.Left + 3, cell.Top + 3);
    EXPECT_EQ(t.grid->Col(), 1) << "delta " << delta;
    EXPECT_EQ(t.grid->Row(), base) << "delta " << delta;
  }
}

TEST(AdvGridKeys, DeleteAndInsertUnderAFilterActOnTheRowTheUserSees) {
  // Rows a1 b2 a3 b4 b5 filtered to the "b" rows: b2 is the first row shown.
  auto make = [](TNavGrid& t) {
    TGridOptions o = t.grid->Options();
    o.Exclude(goEditing);
    t.grid->SetOptions(o);
    const std::vector<String> texts = {u"a1", u"b2", u"a3", u"b4", u"b5"};
    for (size_t i = 0; i < texts.size(); ++i) t.grid->SetCells(1, static_cast<int>(i) + 1, texts[i]);
    TFilterData* f = t.grid->Filter()->Add();
    f->SetColumn(1);
    f->SetCondition(u"b*");
    t.grid->SetFilterActive(true);
    ASSERT_EQ(t.grid->Cells(1, 1), u"b2");
  };
  auto all = [](TNavGrid& t) {
    t.grid->SetFilterActive(false);
    std::vector<String> v;
    for (int r = 1; r < t.grid->RowCount(); ++r) v.push_back(t.grid->Cells(1, r));
    return v;
  };
  {
    SCOPED_TRACE("Delete");
    TNavGrid t;
    make(t);
    t.grid->Navigation()->SetAllowDeleteRow(true);
    t.Go(1, 1);
    SimulateKeyStroke(t.grid, VK_DELETE);
    EXPECT_TRUE(t.grid->FilterActive()) << "the filter comes back";
    EXPECT_EQ(t.grid->Cells(1, 1), u"b4");
    EXPECT_EQ(all(t), (std::vector<String>{u"a1", u"a3", u"b4", u"b5"}));
  }
  for (TInsertPosition pos : {pInsertBefore, pInsertAfter}) {
    SCOPED_TRACE(pos == pInsertBefore ? "Insert before" : "Insert after");
    TNavGrid t;
    make(t);
    t.grid->Navigation()->SetAllowInsertRow(true);
    t.grid->Navigation()->SetInsertPosition(pos);
    int reported = -1;
    t.grid->OnAutoInsertRow = [&](TObject*, int ARow) { reported = ARow; };
    t.Go(1, 1);
    SimulateKeyStroke(t.grid, VK_INSERT);
    EXPECT_TRUE(t.grid->FilterActive());
    EXPECT_EQ(reported, pos == pInsertBefore ? 2 : 3);
    EXPECT_EQ(all(t), pos == pInsertBefore ? (std::vector<String>{u"a1", u"", u"b2", u"a3", u"b4", u"b5"})
                                           : (std::vector<String>{u"a1", u"b2", u"", u"a3", u"b4", u"b5"}));
  }
}

TEST(AdvGridKeys, KeysAndWheelOnAGridOfOnlyItsHeaderRowDoNothing) {
  enum TMode { mEditing, mBrowsing, mDisjunctRows, mDisjunctRowsKept, mDisjunctCells };
  for (TMode mode : {mEditing, mBrowsing, mDisjunctRows, mDisjunctRowsKept, mDisjunctCells}) {
    SCOPED_TRACE(int(mode));
    TNavGrid t;
    t.grid->SetFixedRowAlways(true);
    t.grid->SetRowCount(1);
    TGridOptions o = t.grid->Options();
    o.Include(goTabs);
    if (mode == mBrowsing || mode == mDisjunctCells) o.Exclude(goEditing);
    if (mode == mDisjunctRowsKept) o.Include(goRowSelect);
    t.grid->SetOptions(o);
    // Space and the arrows mark rows here.
    t.grid->MouseActions()->SetDisjunctRowSelect(mode == mDisjunctRows || mode == mDisjunctRowsKept);
    t.grid->MouseActions()->SetRowSelectPersistent(mode == mDisjunctRowsKept);
    t.grid->MouseActions()->SetDisjunctCellSelect(mode == mDisjunctCells);
    t.grid->Navigation()->SetAllowInsertRow(true);
    t.grid->Navigation()->SetAllowDeleteRow(true);
    t.grid->Navigation()->SetAdvanceInsert(true);
    std::vector<String> reports;
    TExceptionReport before = SetExceptionReport([&](const String& M) { reports.push_back(M); });
    t.grid->SetFocus();
    ProcessPendingEvents();
    const TRect head = t.grid->CellRect(2, 0);
    for (Word key : {VK_DOWN, VK_UP, VK_NEXT, VK_PRIOR, VK_HOME, VK_END, VK_LEFT, VK_RIGHT, VK_TAB, VK_RETURN,
                     VK_F2, VK_SPACE, VK_INSERT, VK_DELETE, Word('A')}) {
      SimulateKeyStroke(t.grid, key);
      SimulateKeyStroke(t.grid, key, TShiftState{ssCtrl});
      SimulateKeyStroke(t.grid, key, TShiftState{ssShift});
    }
    SimulateChar(t.grid, u'a');
    for (TWheelAction action : {waMoveSelection, waScroll}) {
      t.grid->MouseActions()->SetWheelAction(action);
      for (int delta : {-120, 120, -360}) SimulateMouseWheel(t.grid, delta, head.Left + 3, head.Top + 3);
    }
    ProcessPendingEvents();
    SetExceptionReport(before);
    EXPECT_TRUE(reports.empty()) << (reports.empty() ? "" : StringToUTF8(reports.front()));
    EXPECT_EQ(t.grid->RowCount(), 1);
  }
}


// A rich text editor left open while the focus went to another control closes when the grid
// takes the focus back, and keeps what was typed.
TEST(AdvGridKeys, TheGridTakingTheFocusClosesAnOpenRichTextEditor) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  TEdit* other = new TEdit(&f.form);
  other->SetParent(&f.form);
  other->SetBounds(10, 320, 100, 24);
  g->SetColCount(4);
  g->SetRowCount(4);
  g->SetOptions(g->Options() + goEditing);
  g->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == 1) AEditor = edRichEdit;
  };
  g->SetCells(1, 1, u"{\\rtf1\\ansi one}");
  g->SetFocus();
  ProcessPendingEvents();
  const TRect cell = g->CellRect(1, 1);
  SimulateClick(g, cell.Left + 4, cell.Top + 4);
  ProcessPendingEvents();
  if (!g->EditMode()) SimulateKeyStroke(g, VK_F2);
  ProcessPendingEvents();
  TWinControl* rich = AsRichEdit(g->InplaceRichEdit());
  ASSERT_TRUE(rich->Showing());
  SimulateKeyStroke(rich, VK_END);
  SimulateTyping(rich, u" two");
  other->SetFocus();
  ProcessPendingEvents();
  g->SetFocus();
  ProcessPendingEvents();
  EXPECT_FALSE(rich->Showing());
  EXPECT_FALSE(g->EditMode());
  EXPECT_EQ(g->RichTextToPlain(g->Cells(1, 1)), u"one two");
}

// With no data row shown (a filter that keeps none, or every data row hidden), with or without
// the floating footer, a typed key, F2 and typing, a paste, a cut and Delete change no cell: not the header,
// not the footer row, not a row the filter hid.
TEST(AdvGridKeys, KeysChangeNoCellWhileNoDataRowShows) {
  enum TGone { gFilter, gHidden };
  for (TGone gone : {gFilter, gHidden})
    for (bool footer : {false, true}) {
      SCOPED_TRACE(testing::Message() << (gone == gFilter ? "filter" : "hidden") << " footer " << footer);
      TNavGrid t;
      DEreDuzeroVaro* g = t.grid;
      g->Navigation()->SetAllowClipboardShortCuts(true);
      for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r) g->SetCells(c, r, IntToStr(c) + u"," + IntToStr(r));
      if (footer) g->FloatingFooter()->SetVisible(true);
      auto cells = [&] {
        std::vector<String> v;
        for (int c = 0; c < g->ColCount(); ++c)
          for (int r = 0; r < g->RowCount(); ++r) v.push_back(g->Cells(c, r));
        return v;
      };
      const std::vector<String> before = cells();
      t.Go(2, 2);
      const int lastData = footer ? 4 : 5;
      if (gone == gFilter) {
        FilterColumn(g, 2, u"none");
      } else {
        g->HideRows(1, lastData);
      }
      g->SetFocus();
      ProcessPendingEvents();
      SimulateChar(g, u'X');
      SimulateKeyStroke(g, VK_RETURN);
      SimulateKeyStroke(g, VK_F2);
      SimulateTyping(g, u"Y");
      SimulateKeyStroke(g, VK_RETURN);
      Clipboard()->SetAsText(u"Z\tZ\nW\tW\n");
      SimulateKeyStroke(g, 'V', TShiftState{ssCtrl});
      SimulateKeyStroke(g, 'X', TShiftState{ssCtrl});
      SimulateKeyStroke(g, VK_DELETE);
      ProcessPendingEvents();
      if (gone == gFilter) g->SetFilterActive(false);
      else g->UnHideRows(1, lastData);
      EXPECT_EQ(cells(), before);
    }
}

// Under a filter a check box toggled by Space or by a click marks its own row as modified.
TEST(AdvGridKeys, ACheckBoxToggledUnderAFilterMarksItsOwnRow) {
  for (bool click : {false, true}) {
    SCOPED_TRACE(click ? "click" : "Space");
    TNavGrid t;
    DEreDuzeroVaro* g = t.grid;
    g->ShowModified()->SetEnabled(true);
    for (int r = 1; r <= 5; ++r) {
      g->SetCells(1, r, r == 4 ? u"keep" : u"drop");
      g->AddCheckBox(2, r, false, false);
    }
    FilterColumn(g, 1, u"keep");
    ASSERT_EQ(g->RealRowIndex(1), 4);
    if (click) {
      const TRect box = g->CellRect(2, 1);
      SimulateClick(g, box.Left + 8, (box.Top + box.Bottom) / 2);
    } else {
      t.Go(2, 1);
      SimulateKeyStroke(g, VK_SPACE);
    }
    ProcessPendingEvents();
    g->SetFilterActive(false);
    EXPECT_TRUE(g->IsChecked(2, 4));
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(g->RowModified(r), r == 4) << r;
  }
}

namespace {

// Where the keys go: the open in-place editor, else the grid.
TWinControl* KeyTarget(DEreDuzeroVaro* Grid) {
  TWinControl* edit = Grid->InplaceEditor();
  return Grid->EditorMode() && edit != nullptr && edit->Visible() ? edit : Grid;
}

}  // namespace

// One Tab moves past a merged area as past a single cell, whether landing on the area opened
// its editor or not; Shift+Tab comes back onto its base.
TEST(AdvGridKeys, OneTabMovesPastAMergedArea) {
  for (bool autoEdit : {false, true}) {
    SCOPED_TRACE(autoEdit ? "the editor opens on each cell" : "no editor opens");
    TNavGrid t;
    t.TabsOn();
    t.grid->Navigation()->SetAdvanceAutoEdit(autoEdit);
    t.grid->MergeCells(2, 2, 2, 1);  // columns 2-3 of row 2
    t.Go(1, 2);
    SimulateKeyStroke(KeyTarget(t.grid), VK_TAB);
    EXPECT_EQ(t.Cell(), TPoint(2, 2));
    EXPECT_EQ(t.grid->EditorMode(), autoEdit);
    SimulateKeyStroke(KeyTarget(t.grid), VK_TAB);
    EXPECT_EQ(t.Cell(), TPoint(4, 2));
    SimulateKeyStroke(KeyTarget(t.grid), VK_TAB, TShiftState{ssShift});
    EXPECT_EQ(t.Cell(), TPoint(2, 2));
  }
}

// Ctrl+A in an editable grid selects the table and leaves no editor open: the copy that
// follows copies the table, not the last cell.
TEST(AdvGridKeys, SelectAllLeavesNoEditorOpen) {
  TNavGrid t;
  t.grid->SetColCount(3);
  t.grid->SetRowCount(3);
  t.grid->SetOptions(t.grid->Options() + goRangeSelect);
  t.grid->Navigation()->SetAllowClipboardShortCuts(true);
  for (int r = 1; r < 3; ++r)
    for (int c = 1; c < 3; ++c) t.grid->SetCells(c, r, IntToStr(c * 10 + r));
  t.Go(1, 1);
  SimulateKeyStroke(t.grid, 'A', TShiftState{ssCtrl});
  EXPECT_FALSE(t.grid->EditorMode());
  EXPECT_EQ(t.grid->Selection(), (TGridRect{1, 1, 2, 2}));
  SimulateKeyStroke(KeyTarget(t.grid), 'C', TShiftState{ssCtrl});
  EXPECT_EQ(Clipboard()->AsText(), u"11\t21\r\n12\t22\r\n");
  // Delete then clears the selection, not one cell's editor text.
  SimulateKeyStroke(KeyTarget(t.grid), VK_DELETE);
  EXPECT_FALSE(t.grid->EditorMode());
}

// A selection set by code while an edit is open ends the edit first, the text stored in its
// own cell: rows hidden or shown afterwards write nothing into the cell made current.
TEST(AdvGridKeys, ASelectionSetWhileEditingStoresTheEditInItsOwnCell) {
  TNavGrid t;
  t.grid->SetCells(3, 4, u"other");
  t.Go(1, 1);
  SimulateKeyStroke(t.grid, VK_F2);
  SimulateTyping(KeyTarget(t.grid), u"typed");
  t.grid->SetSelection(TGridRect{3, 4, 3, 4});
  EXPECT_FALSE(t.grid->EditorMode());
  t.grid->HideRow(2);
  t.grid->UnHideRow(2);
  EXPECT_EQ(t.grid->Cells(1, 1), u"typed");
  EXPECT_EQ(t.grid->Cells(3, 4), u"other");
}

// An edit open while RowCount is lowered is stored in its own cell before the rows go, on a
// row that stays or one that goes (whose texts come back as they were when the grid grows),
// and in no other cell.
TEST(AdvGridKeys, AnEditOpenWhileRowCountIsLoweredEndsFirst) {
  for (int row : {2, 4}) {
    SCOPED_TRACE(row);
    TNavGrid t;
    t.Go(1, row);
    SimulateKeyStroke(t.grid, VK_F2);
    SimulateTyping(KeyTarget(t.grid), u"typed");
    t.grid->SetRowCount(3);
    EXPECT_FALSE(t.grid->EditorMode());
    t.grid->SetRowCount(6);
    for (int r = 1; r < 6; ++r) EXPECT_EQ(t.grid->Cells(1, r), r == row ? u"typed" : u"") << r;
  }
}

namespace {

// A 6 x 6 grid on a shown form whose column 1 is hidden (real column 4 shows as column 3), and
// whose OnCanEditCell refuses the real column Refused.
struct THiddenColumnGrid : TGridForm {
  DEreDuzeroVaro* g = grid;
  explicit THiddenColumnGrid(int Refused) {
    g->SetColCount(6);
    g->SetRowCount(6);
    g->SetCells(4, 2, u"four");
    g->HideColumn(1);
    g->OnCanEditCell = [Refused](TObject*, int, int ACol, bool& CanEdit) { CanEdit = ACol != Refused; };
  }
};

}  // namespace

// With editing on a double click only, a typed character asks whether the current cell may be
// edited by its stored column: behind a hidden column it opens the editor on a cell that may be
// edited and switches nothing on for one that may not.
TEST(AdvGridKeys, ATypedCharacterBehindAHiddenColumnAsksTheCurrentCell) {
  for (const bool refuseOwnColumn : {false, true}) {
    const int refused = refuseOwnColumn ? 4 : 3;
    THiddenColumnGrid t(refused);
    DEreDuzeroVaro* g = t.g;
    g->MouseActions()->SetEditOnDblClickOnly(true);
    ProcessPendingEvents();
    g->SetFocus();
    g->FocusCell(3, 2);
    ProcessPendingEvents();
    SimulateChar(g, u'x');
    ProcessPendingEvents();
    EXPECT_EQ(g->Options().Contains(goEditing), !refuseOwnColumn) << "refused column " << refused;
    EXPECT_EQ(g->EditorMode(), !refuseOwnColumn) << "refused column " << refused;
    if (!refuseOwnColumn) {
      ASSERT_NE(g->InplaceEditor(), nullptr);
      EXPECT_EQ(g->InplaceEditor()->Text(), u"x");
    }
    if (refuseOwnColumn) {
      EXPECT_EQ(g->Cells(4, 2), u"four");
    }
  }
}

// With AlwaysEdit the focus coming to the grid opens the editor on the current cell when that
// cell may be edited, asked by its stored column: behind a hidden column it opens on a cell
// that may be edited and stays closed on one that may not.
TEST(AdvGridKeys, TheFocusBehindAHiddenColumnOpensTheEditorOfTheCurrentCell) {
  for (const bool refuseOwnColumn : {false, true}) {
    const int refused = refuseOwnColumn ? 4 : 3;
    THiddenColumnGrid t(refused);
    DEreDuzeroVaro* g = t.g;
    g->SetOptions(g->Options() + TGridOptions{goEditing});
    g->Navigation()->SetAlwaysEdit(true);
    // The grid has had its text editor open once (AlwaysEdit reopens only an editor it has),
    // in a column neither case refuses.
    g->FocusCell(4, 1);
    g->SetFocus();
    ProcessPendingEvents();
    SimulateKeyStroke(g, VK_F2);
    SimulateKeyStroke(g, VK_ESCAPE);
    ProcessPendingEvents();
    ASSERT_NE(g->NormalEdit(), nullptr);
    g->FocusCell(3, 2);
    TEdit* other = new TEdit(&t.form);
    other->SetParent(&t.form);
    other->SetBounds(10, 320, 100, 24);
    ProcessPendingEvents();
    other->SetFocus();
    ProcessPendingEvents();
    ASSERT_FALSE(g->Focused());
    SimulateKeyStroke(other, VK_TAB);
    ProcessPendingEvents();
    ASSERT_TRUE(g->Focused() || (g->InplaceEditor() != nullptr && g->InplaceEditor()->Focused()));
    EXPECT_EQ(g->EditorMode(), !refuseOwnColumn) << "refused column " << refused;
    if (!refuseOwnColumn) {
      ASSERT_NE(g->InplaceEditor(), nullptr);
      EXPECT_EQ(g->InplaceEditor()->Text(), u"four");
    }
  }
}

// The Space that toggles a check box with editing on opens no editor, and the next editor
// opened by F2 elsewhere starts from its cell's text: the Space waited as that editor's first
// character, so a spin edit typed "12" read " 12" and stored nothing, a combo edit told " 12".
TEST(AdvGridKeys, TheSpaceThatTogglesABoxIsNoEditorsFirstCharacterLater) {
  for (TEditorType kind : {edNormal, edSpinEdit, edComboEdit}) {
    SCOPED_TRACE(int(kind));
    TNavGrid t;
    t.grid->OnGetEditorType = [&](TObject*, int, int, TEditorType& E) { E = kind; };
    std::vector<String> told;
    t.grid->OnComboChange = [&](TObject*, int, int, int, const String& S) { told.push_back(S); };
    t.grid->AddCheckBox(2, 2, false, false);
    t.grid->SetCells(1, 3, u"");
    t.Go(2, 2);
    SimulateKeyStroke(t.grid, VK_SPACE);
    EXPECT_TRUE(t.grid->IsChecked(2, 2));
    EXPECT_FALSE(t.grid->EditorMode() || t.grid->EditMode());
    t.Go(1, 3);
    SimulateKeyStroke(t.grid, VK_F2);
    ASSERT_TRUE(t.grid->EditorMode() || t.grid->EditMode());
    // A special editor takes the keys where the form's focus is.
    TWinControl* target = t.grid->EditMode() && t.form.ActiveControl() != nullptr ? t.form.ActiveControl() : KeyTarget(t.grid);
    SimulateTyping(target, u"12");
    SimulateKeyStroke(target, VK_RETURN);
    ProcessPendingEvents();
    EXPECT_EQ(t.grid->Cells(1, 3), u"12");
    for (const String& s : told) EXPECT_EQ(s.find(u' '), String::npos) << StringToUTF8(s);
  }
}
