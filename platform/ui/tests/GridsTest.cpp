#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "platform/rtl/LargeBlockCount.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ValEdit.h"
#include "GridsTestSupport.h"

namespace {

TEST(StringGridStore, KeepsCellsBeyondTheCountsUntilClearedExplicitly) {
  TStringGrid grid(nullptr);
  TObject a, b;
  grid.SetCells(7, 9, u"far");  // beyond the 5 x 5 counts
  grid.SetObjects(300, 2, &a);
  EXPECT_EQ(grid.Cells(7, 9), u"far");
  EXPECT_EQ(grid.Objects(300, 2), &a);
  EXPECT_EQ(grid.Cells(1, 1), u"");
  EXPECT_EQ(grid.Objects(1, 1), nullptr);

  grid.SetCells(3, 3, u"kept");
  grid.SetObjects(3, 3, &b);
  grid.SetColCount(2);  // shrinking hides, never drops
  grid.SetRowCount(2);
  EXPECT_EQ(grid.Cells(3, 3), u"kept");
  grid.SetColCount(6);
  grid.SetRowCount(6);
  EXPECT_EQ(grid.Cells(3, 3), u"kept");
  EXPECT_EQ(grid.Objects(3, 3), &b);

  // A cell emptied of text and object leaves the store.
  EXPECT_EQ(grid.StoredCellCount(), 3u);
  grid.SetCells(3, 3, u"");
  EXPECT_EQ(grid.StoredCellCount(), 3u);  // the object still holds it
  grid.SetObjects(3, 3, nullptr);
  EXPECT_EQ(grid.StoredCellCount(), 2u);

  EXPECT_THROW(grid.Cells(-1, 0), EInvalidGridOperation);
  EXPECT_THROW(grid.SetCells(0, -1, u"x"), EInvalidGridOperation);
  grid.ClearCells();
  EXPECT_EQ(grid.StoredCellCount(), 0u);
  EXPECT_EQ(grid.Cells(7, 9), u"");
}

TEST(StringGridStore, WritesInAnyOrderKeepEveryCellsTextAndObject) {
  // Texts written over texts, after a row's last text, past it, emptied, into cells that hold
  // an object, and in rows that take turns between pages, against a map of what was written.
  TStringGrid grid(nullptr);
  grid.SetColCount(6);
  std::map<std::pair<int, int>, String> texts;
  TObject obj;
  const int rows[] = {0, 1, 255, 256, 700, 1};
  for (int r : rows) grid.SetObjects(4, r, &obj);
  unsigned seed = 7;
  for (int k = 0; k < 4000; ++k) {
    seed = seed * 1103515245u + 12345u;
    const int r = rows[(seed >> 8) % std::size(rows)], c = static_cast<int>((seed >> 16) % 7);
    const String text = (seed >> 24) % 5 == 0 ? String() : u"t" + IntToStr(k) + String(k % 3 * 10, u'x');
    grid.SetCells(c, r, text);
    texts[{c, r}] = text;
  }
  for (int r : rows)
    for (int c = 0; c < 7; ++c) {
      EXPECT_EQ(grid.Cells(c, r), (texts[{c, r}])) << c << "," << r;
      EXPECT_EQ(grid.Objects(c, r), c == 4 ? &obj : nullptr) << c << "," << r;
    }
}

TEST(StringGridStore, ABigGridsCellsTakeLargeBlocksThatTheyGiveBack) {
  // A million cells' texts in rows of ten: the pool's chunks are large blocks (reused from one
  // grid to the next without page faults), whatever alignment the pool asks for them.
  const std::size_t before = LargeBlocksInUse();
  {
    TStringGrid grid(nullptr);
    grid.SetColCount(10);
    grid.SetRowCount(100000);
    for (int r = 0; r < 100000; ++r)
      for (int c = 0; c < 10; ++c) grid.SetCells(c, r, u"cell");
    EXPECT_GE(LargeBlocksInUse() - before, std::size_t(30) << 20);
    EXPECT_EQ(grid.Cells(9, 99999), u"cell");
  }
  EXPECT_EQ(LargeBlocksInUse(), before);
}

TEST(StringGridStore, RowAndColumnViewsReadWriteAndAssignTheCountedCells) {
  TStringGrid grid(nullptr);
  grid.SetColCount(3);
  TObject o;
  TStrings* row1 = grid.Rows(1);
  ASSERT_EQ(row1->Count(), 3);
  row1->Put(0, u"a");
  row1->PutObject(2, &o);
  EXPECT_EQ(grid.Cells(0, 1), u"a");
  EXPECT_EQ(grid.Objects(2, 1), &o);
  grid.SetCells(1, 4, u"col");
  EXPECT_EQ(grid.Cols(1)->Get(4), u"col");
  EXPECT_EQ(grid.Cols(1)->Count(), grid.RowCount());

  // Assigning a row copies texts and objects of the counted cells; the rest is dropped.
  TStringList src;
  src.AddObject(u"x", &o);
  src.Add(u"");
  src.Add(u"z");
  src.Add(u"beyond");
  grid.SetCells(3, 2, u"outside");  // past the count: assignment leaves it alone
  grid.SetRows(2, &src);
  EXPECT_EQ(grid.Cells(0, 2), u"x");
  EXPECT_EQ(grid.Objects(0, 2), &o);
  EXPECT_EQ(grid.Cells(1, 2), u"");
  EXPECT_EQ(grid.Cells(2, 2), u"z");
  EXPECT_EQ(grid.Cells(3, 2), u"outside");
  // Row to row.
  grid.SetRows(3, grid.Rows(2));
  EXPECT_EQ(grid.Cells(2, 3), u"z");
  EXPECT_EQ(grid.Objects(0, 3), &o);

  grid.Rows(2)->Clear();
  EXPECT_EQ(grid.Cells(0, 2), u"");
  EXPECT_EQ(grid.Objects(0, 2), nullptr);
  EXPECT_THROW(grid.Rows(2)->Insert(0, u"no"), EInvalidGridOperation);
  EXPECT_THROW(grid.Rows(2)->Delete(0), EInvalidGridOperation);
}

TEST(CustomGridCounts, FixedCountsStayBelowCountsAndSizesFollowTheDefaults) {
  TStringGrid grid(nullptr);
  EXPECT_EQ(grid.ColCount(), 5);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_THROW(grid.SetFixedRows(5), EInvalidGridOperation);
  EXPECT_THROW(grid.SetFixedCols(-1), EInvalidGridOperation);
  grid.SetFixedRows(3);
  grid.SetRowCount(3);  // down to the fixed count: the fixed count follows
  EXPECT_EQ(grid.FixedRows(), 2);
  grid.SetRowCount(0);  // a grid keeps one row
  EXPECT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.FixedRows(), 0);

  grid.SetColWidths(2, 0);  // a column may take no room
  grid.SetColWidths(3, 90);
  EXPECT_EQ(grid.ColWidths(2), 0);
  EXPECT_THROW(grid.SetColWidths(1, -1), EInvalidGridOperation);
  EXPECT_THROW(grid.ColWidths(5), EInvalidGridOperation);
  grid.SetColCount(7);  // new columns get the default width
  EXPECT_EQ(grid.ColWidths(6), 64);
  grid.SetDefaultColWidth(30);  // and setting the default gives it to every column
  for (int c = 0; c < 7; ++c) EXPECT_EQ(grid.ColWidths(c), 30);
  grid.SetRowCount(4);
  grid.SetRowHeights(3, 5);
  grid.SetDefaultRowHeight(11);
  EXPECT_EQ(grid.RowHeights(3), 11);
}

// Whether a range of rows is all of one height: rows past a block of 256, the one odd row at
// either end, a range clamped to the grid, an empty range.
TEST(CustomGridCounts, RowsOfHeightTellsARangeAllOfOneHeight) {
  TStringGrid grid(nullptr);
  grid.SetRowCount(600);
  grid.SetDefaultRowHeight(20);
  EXPECT_TRUE(grid.RowsOfHeight(0, 599, 20));
  EXPECT_FALSE(grid.RowsOfHeight(0, 599, 21));
  grid.SetRowHeights(513, 7);
  const struct {
    int From, To;
    bool Even;
  } cases[] = {{0, 599, false}, {0, 512, true}, {514, 599, true}, {513, 513, false}, {300, 513, false},
               {513, 2000, false}, {-5, 512, true}, {514, 9999, true}, {10, 9, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.From) + ".." + std::to_string(c.To));
    EXPECT_EQ(grid.RowsOfHeight(c.From, c.To, 20), c.Even);
  }
}

TEST_F(GridFixture, GridLineWidthSpacesTheCellsAndCellRectIsEmptyOutOfView) {
  EXPECT_EQ(grid->CellRect(0, 0).Left, 2);  // inside the sunken border
  EXPECT_EQ(grid->CellRect(2, 1).Left, grid->CellRect(1, 1).Right + 1);
  grid->SetGridLineWidth(0);
  EXPECT_EQ(grid->CellRect(2, 1).Left, grid->CellRect(1, 1).Right);
  EXPECT_EQ(grid->CellRect(2, 2).Top, grid->CellRect(2, 1).Bottom);
  grid->SetBorderStyle(bsNone);
  EXPECT_EQ(grid->CellRect(0, 0).Left, 0);
  EXPECT_EQ(grid->CellRect(9, 1), TRect(0, 0, 0, 0));
  TGridCoord at = grid->MouseCoord(Centre(3, 2).X, Centre(3, 2).Y);
  EXPECT_EQ(at, (TGridCoord{3, 2}));
  EXPECT_EQ(grid->MouseCoord(290, 5), (TGridCoord{-1, -1}));  // right of the last column
}

TEST_F(GridFixture, KeysMoveTheCurrentCellThroughSelectCell) {
  std::vector<TGridCoord> asked;
  bool allow = true;
  grid->OnSelectCell = [&](TObject*, int c, int r, bool& can) {
    asked.push_back({c, r});
    can = allow;
  };
  struct Step { Word key; TShiftState shift; int col, row; };
  const Step steps[] = {
      {VK_RIGHT, {}, 2, 1}, {VK_DOWN, {}, 2, 2}, {VK_END, {}, 4, 2}, {VK_RIGHT, {}, 4, 2},  // at the edge
      {VK_HOME, {}, 1, 2},  {VK_UP, {}, 1, 1},   {VK_UP, {}, 1, 1},  // never into the fixed row
      {VK_END, {ssCtrl}, 4, 4}, {VK_HOME, {ssCtrl}, 1, 1},
  };
  for (const Step& s : steps) {
    SimulateKeyStroke(grid, s.key, s.shift);
    EXPECT_EQ(grid->Col(), s.col) << "key " << s.key;
    EXPECT_EQ(grid->Row(), s.row) << "key " << s.key;
  }
  EXPECT_EQ(asked.front(), (TGridCoord{2, 1}));
  allow = false;  // a refused cell: nothing moves
  SimulateKeyStroke(grid, VK_DOWN);
  EXPECT_EQ(grid->Row(), 1);
  allow = true;
  // Shift extends a range from the anchor.
  SimulateKeyStroke(grid, VK_RIGHT, {ssShift});
  SimulateKeyStroke(grid, VK_DOWN, {ssShift});
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 2, 2}));
  SimulateKeyStroke(grid, VK_DOWN);
  EXPECT_EQ(grid->Selection(), (TGridRect{2, 3, 2, 3}));
}

TEST_F(GridFixture, ClicksMoveTheCurrentCellAndFixedCellsAreNotSelectable) {
  ClickCell(3, 2);
  EXPECT_TRUE(grid->Focused());
  EXPECT_EQ((TGridCoord{grid->Col(), grid->Row()}), (TGridCoord{3, 2}));
  ClickCell(0, 4);  // fixed column
  ClickCell(2, 0);  // fixed row
  EXPECT_EQ((TGridCoord{grid->Col(), grid->Row()}), (TGridCoord{3, 2}));
  ClickCell(1, 4, {ssShift});
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 2, 3, 4}));
  grid->SetOptions(grid->Options() - goRangeSelect);
  ClickCell(2, 1, {ssShift});
  EXPECT_EQ(grid->Selection(), (TGridRect{2, 1, 2, 1}));

  EXPECT_THROW(grid->SetRow(0), EInvalidGridOperation);
  EXPECT_THROW(grid->SetCol(5), EInvalidGridOperation);
  // Selection is written as given: parked outside the grid it selects nothing, and the
  // next key brings the current cell back inside.
  grid->SetSelection({5, 5, 5, 5});
  EXPECT_EQ(grid->Col(), 5);
  RenderControl(grid);
  SimulateKeyStroke(grid, VK_LEFT);
  EXPECT_EQ((TGridCoord{grid->Col(), grid->Row()}), (TGridCoord{4, 4}));
}

TEST_F(GridFixture, ColSizingDragsAColumnEdgeInTheFixedRowsOnly) {
  const int row = grid->Row();
  auto drag = [this](int X, int Y, int By) {
    SimulateMouseDown(grid, mbLeft, X, Y);
    SimulateMouseMove(grid, X + By / 2, Y, {ssLeft});
    SimulateMouseUp(grid, mbLeft, X + By, Y);
    ProcessPendingEvents();
  };
  const TRect head = grid->CellRect(1, 0);
  drag(head.Right - 1, head.Top + 5, 25);  // off: nothing is sized
  EXPECT_EQ(grid->ColWidths(1), 40);
  TGridOptions o = grid->Options();
  o += goColSizing;
  grid->SetOptions(o);
  drag(head.Right - 1, head.Top + 5, 25);
  EXPECT_EQ(grid->ColWidths(1), 65);
  drag(grid->CellRect(1, 0).Right - 1, head.Top + 5, -80);  // never below 0
  EXPECT_EQ(grid->ColWidths(1), 0);
  // The same edge in a scrollable row is no sizing edge.
  const TRect cell = grid->CellRect(2, 2);
  drag(cell.Right - 1, cell.Top + 5, 20);
  EXPECT_EQ(grid->ColWidths(2), 40);
  EXPECT_NE(grid->Row(), row);
  EXPECT_EQ(grid->GridState(), gsNormal);
}

TEST_F(GridFixture, ScrollsTheCurrentCellIntoViewWithItsScrollBars) {
  grid->SetRowCount(30);
  grid->SetColCount(20);
  ASSERT_NE(grid->VertScrollBar(), nullptr);
  ASSERT_NE(grid->HorzScrollBar(), nullptr);
  int rows = grid->VisibleRowCount();
  EXPECT_EQ(rows, (grid->ClientHeight() - 4 - 21) / 21);
  std::vector<int> tops;
  grid->OnTopLeftChanged = [&](TObject*) { tops.push_back(grid->TopRow()); };

  for (int i = 0; i < rows; ++i) SimulateKeyStroke(grid, VK_DOWN);
  EXPECT_EQ(grid->Row(), rows + 1);
  EXPECT_EQ(grid->TopRow(), 2);  // one row on, so the current row shows whole
  EXPECT_EQ(tops, (std::vector<int>{2}));
  EXPECT_EQ(grid->VertScrollBar()->Position(), 2);
  EXPECT_EQ(grid->CellRect(1, 1), TRect(0, 0, 0, 0));  // scrolled out
  TRect fixed = grid->CellRect(1, 0);
  EXPECT_EQ(fixed.Top, 2);  // the fixed row stays

  SimulateKeyStroke(grid, VK_END, {ssCtrl});
  EXPECT_EQ(grid->TopRow(), 30 - rows);
  EXPECT_EQ(grid->LeftCol(), 20 - grid->VisibleColCount());

  // The bar's arrow scrolls the view; the current cell stays.
  TScrollBar* bar = grid->VertScrollBar();
  SimulateClick(bar, bar->Width() / 2, 5);
  EXPECT_EQ(grid->TopRow(), 30 - rows - 1);
  EXPECT_EQ(grid->Row(), 29);
  grid->SetTopRow(-4);
  EXPECT_EQ(grid->TopRow(), 1);
  EXPECT_EQ(bar->Position(), 1);

  // When everything fits again the bars go.
  grid->SetRowCount(3);
  grid->SetColCount(3);
  EXPECT_EQ(grid->VertScrollBar(), nullptr);
  EXPECT_EQ(grid->HorzScrollBar(), nullptr);
  EXPECT_EQ(grid->Row(), 2);
}

// Column widths that together exceed an int still overflow the view: the bar shows, the
// cells keep their extent, and the last column can be scrolled to.
TEST_F(GridFixture, WidthsBeyondAnIntStillScroll) {
  grid->SetRowCount(3);
  grid->SetColCount(4);
  grid->SetColWidths(2, std::numeric_limits<int>::max());
  ASSERT_NE(grid->HorzScrollBar(), nullptr);
  grid->SetLeftCol(2);
  const TRect wide = grid->CellRect(2, 1);
  EXPECT_GT(wide.Right, wide.Left);
  EXPECT_EQ(grid->VisibleColCount(), 0);  // not even the wide column fits whole
  grid->SetLeftCol(3);
  EXPECT_EQ(grid->LeftCol(), 3);
  EXPECT_EQ(grid->CellRect(3, 1).Left, grid->CellRect(0, 1).Right + 1);
}

TEST_F(GridFixture, DefaultDrawingShowsFixedSelectedAndFocusedCells) {
  grid->SetCells(1, 0, u"HEAD");
  grid->SetCells(2, 2, u"text");
  grid->SetSelection({1, 1, 2, 2});  // current cell (2, 2)
  grid->SetFocus();
  QImage img = Render(grid);
  auto inner = [&](int c, int r) {
    TRect rc = grid->CellRect(c, r);
    return Rect(rc.Left + 2, rc.Top + 2, rc.Right - 2, rc.Bottom - 2);
  };
  auto area = [](const TRect& r) { return r.Width() * r.Height(); };
  // Selected, not focused: highlighted whole; the focused cell keeps the window colour.
  EXPECT_EQ(CountColor(img, inner(1, 1), clHighlight), area(inner(1, 1)));
  EXPECT_EQ(CountColor(img, inner(2, 1), clHighlight), area(inner(2, 1)));
  EXPECT_EQ(CountColor(img, inner(2, 2), clHighlight), 0);
  EXPECT_GT(InkPixels(img, inner(2, 2)), 10);  // its text
  EXPECT_GT(CountColor(img, inner(3, 0), clBtnFace), area(inner(3, 0)) * 9 / 10);  // fixed
  EXPECT_GT(InkPixels(img, inner(1, 0)), 10);
  EXPECT_GT(CountColor(img, inner(4, 4), clWindow), area(inner(4, 4)) * 9 / 10);
  // The grid lines: silver between scrollable cells.
  TRect c33 = grid->CellRect(3, 3);
  EXPECT_EQ(CountColor(img, Rect(c33.Right, c33.Top, c33.Right + 1, c33.Bottom), clSilver, 8), c33.Height());

  grid->SetOptions(grid->Options() + goDrawFocusSelected);
  img = Render(grid);
  EXPECT_GT(CountColor(img, inner(2, 2), clHighlight), area(inner(2, 2)) / 2);
}

TEST_F(GridFixture, WithoutDefaultDrawingTheGridLeavesCellsToOnDrawCell) {
  std::vector<std::pair<TGridCoord, TGridDrawState>> drawn;
  grid->OnDrawCell = [&](TObject*, int c, int r, TRect rc, TGridDrawState st) {
    drawn.push_back({{c, r}, st});
    if (c == 3 && r == 3) {
      grid->Canvas()->Brush()->SetColor(clRed);
      grid->Canvas()->FillRect(rc);
    }
  };
  grid->SetDefaultDrawing(false);
  grid->SetCells(2, 2, u"text");
  grid->SetSelection({1, 1, 2, 2});
  grid->SetFocus();
  QImage img = Render(grid);
  TRect c22 = grid->CellRect(2, 2), c11 = grid->CellRect(1, 1), c33 = grid->CellRect(3, 3);
  EXPECT_EQ(InkPixels(img, c22), 0);  // no text
  EXPECT_EQ(CountColor(img, c11, clHighlight), 0);  // no highlight
  EXPECT_EQ(CountColor(img, c33, clRed), c33.Width() * c33.Height());
  EXPECT_EQ(drawn.size(), 25u);  // every cell, fixed ones too
  auto stateOf = [&](int c, int r) {
    for (auto& [at, st] : drawn)
      if (at == TGridCoord{c, r}) return st;
    return TGridDrawState{};
  };
  EXPECT_EQ(stateOf(0, 2), TGridDrawState{gdFixed});
  EXPECT_EQ(stateOf(1, 1), TGridDrawState{gdSelected});
  EXPECT_EQ(stateOf(2, 2), (TGridDrawState{gdSelected, gdFocused}));
  EXPECT_EQ(stateOf(3, 3), TGridDrawState{});
}

TEST_F(GridFixture, InplaceEditorWritesTheCellAndEscTakesTheTypingBack) {
  grid->SetOptions(grid->Options() + goEditing);
  grid->SetCells(1, 1, u"old");
  ClickCell(1, 1);
  SimulateKeyStroke(grid, VK_F2);
  ASSERT_TRUE(grid->EditorMode());
  ASSERT_NE(grid->InplaceEditor(), nullptr);
  EXPECT_TRUE(grid->InplaceEditor()->Showing());
  EXPECT_TRUE(grid->InplaceEditor()->Focused());
  EXPECT_EQ(grid->InplaceEditor()->Text(), u"old");
  SimulateTyping(grid->InplaceEditor(), u"new");  // replaces the selected text
  EXPECT_EQ(grid->Cells(1, 1), u"new");
  // The editor hides on the key's press; its release goes to the grid, which has the focus.
  SimulateKeyDown(grid->InplaceEditor(), VK_RETURN);
  SimulateKeyUp(grid, VK_RETURN);
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_FALSE(grid->InplaceEditor()->Visible());
  EXPECT_TRUE(grid->Focused());

  // A typed character opens the editor with it; Esc restores the cell.
  SimulateKeyStroke(grid, VK_RIGHT);
  SimulateChar(grid, u'z');
  ASSERT_TRUE(grid->EditorMode());
  EXPECT_EQ(grid->Cells(2, 1), u"z");
  SimulateKeyDown(grid->InplaceEditor(), VK_ESCAPE);
  SimulateKeyUp(grid, VK_ESCAPE);
  EXPECT_EQ(grid->Cells(2, 1), u"");
  EXPECT_FALSE(grid->EditorMode());
}

TEST_F(GridFixture, InplaceEditorEditsACellTextAcrossLines) {
  grid->SetOptions(grid->Options() + goEditing);
  grid->SetCells(1, 1, u"top\r\nbottom");
  ClickCell(1, 1);
  SimulateKeyStroke(grid, VK_F2);
  TInplaceEdit* edit = grid->InplaceEditor();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Text(), u"top\r\nbottom");  // the line break is kept, not flattened
  EXPECT_EQ(edit->Perform(EM_GETLINECOUNT, 0, 0), 2);
  EXPECT_EQ(edit->SelLength(), 11);  // CR LF counts two
  SimulateTyping(edit, u"ab");
  SimulateKeyStroke(edit, VK_RETURN, {ssCtrl});  // Ctrl+Enter breaks the line
  SimulateTyping(edit, u"cd");
  EXPECT_EQ(grid->Cells(1, 1), u"ab\r\ncd");
  EXPECT_EQ(edit->SelStart(), 6);
  // Back to the second line's start: Backspace joins the lines, Ctrl+Enter splits them again.
  SimulateKeyStroke(edit, VK_HOME);
  EXPECT_EQ(edit->SelStart(), 4);
  SimulateKeyStroke(edit, VK_BACK);
  EXPECT_EQ(grid->Cells(1, 1), u"abcd");
  SimulateKeyStroke(edit, VK_RETURN, {ssCtrl});
  SimulateKeyStroke(edit, VK_END);
  SimulateTyping(edit, u"e");
  EXPECT_EQ(grid->Cells(1, 1), u"ab\r\ncde");
  // Code replaces the selection across the break: the caret stands after the new text.
  edit->Select(1, 4);
  EXPECT_EQ(edit->SelText(), u"b\r\nc");
  edit->SetSelText(u"1\r\n2\r\n3");
  EXPECT_EQ(edit->Text(), u"a1\r\n2\r\n3de");
  EXPECT_EQ(edit->SelStart(), 8);
  // Enter still closes the editor, and the cell keeps its lines.
  SimulateKeyDown(edit, VK_RETURN);
  SimulateKeyUp(grid, VK_RETURN);
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(grid->Cells(1, 1), u"a1\r\n2\r\n3de");
}

TEST_F(GridFixture, InplaceEditorForAPasswordStaysOnOneLine) {
  grid->SetOptions(grid->Options() + goEditing);
  grid->SetCells(1, 1, u"pw");
  ClickCell(1, 1);
  SimulateKeyStroke(grid, VK_F2);
  TInplaceEdit* edit = grid->InplaceEditor();
  ASSERT_NE(edit, nullptr);
  SimulateKeyDown(edit, VK_RETURN);
  SimulateKeyUp(grid, VK_RETURN);
  edit->SetPasswordChar(u'*');
  SimulateKeyStroke(grid, VK_F2);
  ASSERT_TRUE(grid->EditorMode());
  EXPECT_TRUE(edit->Focused());
  SimulateKeyStroke(edit, VK_END);
  SimulateKeyStroke(edit, VK_RETURN, {ssCtrl});
  SimulateTyping(edit, u"x");
  EXPECT_EQ(grid->Cells(1, 1), u"pwx");
  // A pasted text brings its first line only.
  Clipboard()->SetAsText(u"1\r\n2");
  SimulateKeyStroke(edit, 'V', {ssCtrl});
  EXPECT_EQ(grid->Cells(1, 1), u"pwx1");
  SimulateKeyDown(edit, VK_RETURN);
  SimulateKeyUp(grid, VK_RETURN);
  EXPECT_FALSE(grid->EditorMode());

  // Without the password the same editor takes lines again.
  edit->SetPasswordChar(0);
  SimulateKeyStroke(grid, VK_F2);
  SimulateKeyStroke(edit, VK_END);
  SimulateKeyStroke(edit, VK_RETURN, {ssCtrl});
  SimulateTyping(edit, u"y");
  EXPECT_EQ(grid->Cells(1, 1), u"pwx1\r\ny");
}

TEST(ValueListEditor, KeepsKeysAndValuesApartUnderItsTitleRow) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 300);
  auto* list = new TValueListEditor(&form);
  list->SetParent(&form);
  list->SetBounds(0, 0, 200, 120);
  list->SetScrollBars(ssVertical);
  EXPECT_EQ(list->RowCount(), 2);  // the title and one empty row
  EXPECT_EQ(list->Cells(0, 0), u"Key");
  for (int n = 60; n < 63; ++n) list->InsertRow(IntToStr(n) + u": " + String(1, Char(n)), IntToHex(n, 2), true);
  EXPECT_EQ(list->ItemCount(), 3);
  EXPECT_EQ(list->RowCount(), 4);
  EXPECT_EQ(list->Keys(2), u"61: =");  // '=' stays in the key
  EXPECT_EQ(list->Cells(1, 2), u"3D");
  EXPECT_EQ(list->Values(u"61: ="), u"3D");
  EXPECT_THROW(list->Keys(4), EInvalidGridOperation);
  // The value column fills the rest of the width, also once the vertical bar shows.
  for (int n = 0; n < 20; ++n) list->InsertRow(IntToStr(n), u"", true);
  ASSERT_NE(list->VertScrollBar(), nullptr);
  EXPECT_EQ(list->HorzScrollBar(), nullptr);
  EXPECT_EQ(list->ColWidths(0) + list->ColWidths(1) + 2 + 4, list->ClientWidth());
  list->ClearItems();
  EXPECT_EQ(list->ItemCount(), 0);
  EXPECT_EQ(list->RowCount(), 2);
  EXPECT_EQ(list->Cells(0, 3), u"");
}

TEST(StringGridStore, RowBlocksInsertAndDeleteWithTheirCellsSizesAndCurrentRow) {
  TStringGrid grid(nullptr);
  grid.SetRowCount(8);
  for (int r = 0; r < 8; ++r) grid.SetCells(1, r, String(1, char16_t(u'a' + r)));
  grid.SetCells(1, 20, u"far");  // beyond the count
  grid.SetRowHeights(5, 40);
  grid.SetRow(6);

  grid.DeleteRowsAt(2, 3);  // c, d, e go
  EXPECT_EQ(grid.RowCount(), 5);
  const char16_t* after[] = {u"a", u"b", u"f", u"g", u"h"};
  for (int r = 0; r < 5; ++r) EXPECT_EQ(grid.Cells(1, r), after[r]) << r;
  EXPECT_EQ(grid.Cells(1, 5), u"");  // nothing left behind the count
  EXPECT_EQ(grid.Cells(1, 20), u"far");
  EXPECT_EQ(grid.RowHeights(2), 40);
  EXPECT_EQ(grid.Row(), 3);  // still on g

  grid.InsertRowsAt(1, 2);
  EXPECT_EQ(grid.RowCount(), 7);
  const char16_t* inserted[] = {u"a", u"", u"", u"b", u"f", u"g", u"h"};
  for (int r = 0; r < 7; ++r) EXPECT_EQ(grid.Cells(1, r), inserted[r]) << r;
  EXPECT_EQ(grid.RowHeights(1), grid.DefaultRowHeight());
  EXPECT_EQ(grid.RowHeights(4), 40);
  EXPECT_EQ(grid.Row(), 5);
  EXPECT_EQ(grid.Cells(1, 22), u"far");  // every stored row from the insertion on moved

  grid.DeleteRowsAt(0, 1);  // the fixed row: the fixed count follows
  EXPECT_EQ(grid.FixedRows(), 0);
  EXPECT_THROW(grid.DeleteRowsAt(0, grid.RowCount()), EInvalidGridOperation);
  EXPECT_THROW(grid.DeleteRowsAt(5, 2), EInvalidGridOperation);
  EXPECT_THROW(grid.InsertRowsAt(grid.RowCount() + 1, 1), EInvalidGridOperation);
}

TEST(StringGridStore, PermuteRowsMovesStoredRowsAndHeightsAcrossPages) {
  // Rows 250..261 straddle the store's page border; empty rows swap with stored ones.
  TStringGrid grid(nullptr);
  grid.SetColCount(3);
  grid.SetRowCount(300);
  TObject marker;
  const int start = 250;
  for (int r = start; r < start + 12; r += 2) grid.SetCells(2, r, String(1, char16_t(u'a' + r - start)));
  grid.SetObjects(0, start + 4, &marker);
  grid.SetRowHeights(start + 2, 33);
  grid.SetCells(1, start + 12, u"outside");
  grid.SetRow(start + 1);

  std::vector<int> order;  // reversed range
  for (int k = 11; k >= 0; --k) order.push_back(start + k);
  EXPECT_EQ(grid.PermuteRows(start, order), 6);  // six pairs of rows exchanged
  for (int k = 0; k < 12; ++k) {
    const int was = 11 - k;
    EXPECT_EQ(grid.Cells(2, start + k), was % 2 == 0 ? String(1, char16_t(u'a' + was)) : String()) << k;
  }
  EXPECT_EQ(grid.Objects(0, start + 7), &marker);
  EXPECT_EQ(grid.Objects(0, start + 4), nullptr);
  EXPECT_EQ(grid.RowHeights(start + 9), 33);
  EXPECT_EQ(grid.RowHeights(start + 2), grid.DefaultRowHeight());
  EXPECT_EQ(grid.Cells(1, start + 12), u"outside");
  EXPECT_EQ(grid.Row(), start + 1);  // the current position stays

  // Orders that are no permutation of the range, or leave the count, move nothing.
  const std::vector<std::vector<int>> bad = {{start, start}, {start, start + 2}, {start - 1, start}};
  for (const auto& b : bad) EXPECT_THROW(grid.PermuteRows(start, b), EInvalidGridOperation);
  EXPECT_THROW(grid.PermuteRows(299, {300, 299}), EInvalidGridOperation);
  EXPECT_EQ(grid.Cells(2, start + 1), u"k");
  EXPECT_EQ(grid.RowHeights(start + 9), 33);
}

TEST(StringGridStore, CellsFarApartAreFoundCountedAndMovedInOrder) {
  // Rows in the first page, beyond the first region of pages and far beyond the rows counted.
  TStringGrid grid(nullptr);
  grid.SetColCount(2);
  grid.SetRowCount(400000);
  const int rows[] = {5, 300000, 2000000000};
  for (const int r : rows) grid.SetCells(1, r, IntToStr(r));
  EXPECT_EQ(grid.StoredCellCount(), 3u);
  grid.InsertRowsAt(0, 1);  // every stored row moves down by one
  for (const int r : rows) {
    EXPECT_EQ(grid.Cells(1, r), String()) << r;
    EXPECT_EQ(grid.Cells(1, r + 1), IntToStr(r)) << r;
  }
  EXPECT_EQ(grid.StoredCellCount(), 3u);
  grid.ClearCells();
  EXPECT_EQ(grid.StoredCellCount(), 0u);
  EXPECT_EQ(grid.Cells(1, 300001), String());
}

TEST(StringGridStore, PermuteRowsCarriesRowsIntoPagesThatHeldNone) {
  // Only the first page holds rows; a reversed range takes them to the third, past a page
  // that neither held nor takes any.
  TStringGrid grid(nullptr);
  grid.SetColCount(2);
  grid.SetRowCount(1000);
  for (int r = 10; r < 20; ++r) grid.SetCells(1, r, IntToStr(r));
  std::vector<int> order;
  for (int k = 599; k >= 0; --k) order.push_back(k);
  grid.PermuteRows(0, order);
  for (int r = 0; r < 1000; ++r) EXPECT_EQ(grid.Cells(1, r), r >= 580 && r < 590 ? IntToStr(599 - r) : String()) << r;
  EXPECT_EQ(grid.StoredCellCount(), 10u);
}

TEST(StringGridStore, PermuteRowsPlacesEveryRowWhateverTheOrdersShape) {
  // Sparse rows (every third one empty) over several pages, permuted by orders of each shape:
  // rows closing up over empty ones, a random shuffle, and free places filled first with an
  // occupied one after them (rows moved straight in, then the rest moved out and in).
  const int start = 3, n = 700;
  uint32_t seed = 7;
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  std::vector<int> closing, shuffled, mixed;
  for (int k = 0; k < n; ++k)
    if (k % 3 != 0) closing.push_back(start + k);
  for (int k = 0; k < n; ++k)
    if (k % 3 == 0) closing.push_back(start + k);
  for (int k = 0; k < n; ++k) shuffled.push_back(start + k);
  for (int k = n - 1; k > 0; --k) std::swap(shuffled[k], shuffled[next() % (k + 1)]);
  // Places 0, 4 and 5 are free when filled; place 7 is held, and wants the (empty) row of
  // place 0, filled meanwhile.
  for (int k = 0; k < n; ++k) mixed.push_back(start + k);
  for (auto [at, from] : {std::pair{0, 4}, {4, 5}, {5, n - 1}, {7, 0}, {n - 1, 7}}) mixed[at] = start + from;
  for (const auto* order : {&closing, &shuffled, &mixed}) {
    TStringGrid grid(nullptr);
    grid.SetColCount(2);
    grid.SetRowCount(start + n + 1);
    TObject obj;
    for (int k = 0; k < n; ++k)
      if (k % 3 != 0) grid.SetCells(1, start + k, IntToStr(k));
    grid.SetObjects(0, start + 5, &obj);
    grid.SetCells(0, start + n, u"after");
    // The exchanges counted while the rows move are the order's; the mixed order is one
    // cycle of five places.
    const int exchanges = grid.PermuteRows(start, *order);
    EXPECT_EQ(exchanges, TCustomGrid::OrderExchanges(start, *order));
    if (order == &mixed) {
      EXPECT_EQ(exchanges, 4);
    }
    for (int k = 0; k < n; ++k) {
      const int was = (*order)[k] - start;
      EXPECT_EQ(grid.Cells(1, start + k), was % 3 != 0 ? IntToStr(was) : String()) << k;
      EXPECT_EQ(grid.Objects(0, start + k), was == 5 ? &obj : nullptr) << k;
    }
    EXPECT_EQ(grid.Cells(0, start + n), u"after");
  }
}

TEST(StringGridStore, OrderExchangesAreTheLengthLessTheCycles) {
  // Orders of every shape of cycles, short and long (a long one is walked from several places
  // at once), against a plain count of the cycles.
  uint32_t seed = 7;
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  auto order = [](int N, const auto& To) {
    std::vector<int> o(static_cast<size_t>(N));
    for (int k = 0; k < N; ++k) o[static_cast<size_t>(k)] = To(k);
    return o;
  };
  auto shuffle = [&next](std::vector<int> o) {
    for (size_t k = o.size() - 1; k > 0; --k) std::swap(o[k], o[next() % (k + 1)]);
    return o;
  };
  const std::vector<int> shuffled = shuffle(order(5000, [](int k) { return k; }));
  const std::vector<std::vector<int>> orders = {
      {},
      {0},
      order(40, [](int k) { return k; }),                        // no cycle longer than one
      order(41, [](int k) { return 40 - k; }),                   // pairs and a fixed middle
      order(1000, [](int k) { return (k + 1) % 1000; }),         // one long cycle
      order(999, [](int k) { return k % 3 == 2 ? k - 2 : k + 1; }),  // cycles of three
      order(100, [](int k) { return k < 50 ? (k + 1) % 50 : k; }),   // one cycle, then fixed places
      shuffled,
      shuffle(order(300000, [](int k) { return k; })),  // many walks taking turns
      order(1000, [](int k) { return k % 2 == 0 ? k : k % 4 == 1 ? k + 2 : k - 2; }),  // pairs of odd places, even places fixed
      order(129, [](int k) { return k == 0 ? 0 : k % 128 + 1; }),  // a fixed first place and one cycle of the other 128
      order(100000, [](int k) { return static_cast<int>(k * 999983ll % 100000); }),  // a stride through the places
  };
  for (int start : {0, 3})
    for (const std::vector<int>& o : orders) {
      std::vector<int> shifted = o;
      for (int& v : shifted) v += start;
      std::vector<bool> seen(o.size());
      int cycles = 0;
      for (size_t k = 0; k < o.size(); ++k) {
        if (seen[k]) continue;
        ++cycles;
        for (size_t at = k; !seen[at]; at = static_cast<size_t>(o[at])) seen[at] = true;
      }
      EXPECT_EQ(TCustomGrid::OrderExchanges(start, shifted), static_cast<int>(o.size()) - cycles) << o.size();
    }
}

// The store's row walk, reached as the grids built on the string grid reach it.
class TStoreGrid : public TStringGrid {
public:
  using TStringGrid::TStringGrid;
  using TStringGrid::CloseUpRows;
  using TStringGrid::OpenUpRows;
  using TStringGrid::RowCellObject;
  using TStringGrid::RowCellText;
  using TStringGrid::StoredRow;
  using TStringGrid::StoredRows;
  using TStringGrid::TCellRow;
  using TStringGrid::DeleteRow;
  using TStringGrid::PutRowCells;
  using TStringGrid::TakeRowCells;
};

TEST(StringGridStore, RowsMadeAfterOthersLeftStartEmpty) {
  // Rows leave the store in each way a row can (a block removed, a row deleted, a row taken
  // out, a row emptied by a put), and as many rows are written afresh afterwards: each new
  // row holds only what was written to it, and the rows that stayed keep theirs.
  TStoreGrid grid(nullptr);
  grid.SetColCount(4);
  grid.SetRowCount(40);
  TObject obj;
  for (int r = 0; r < 12; ++r) {
    for (int c = 0; c < 4; ++c) grid.SetCells(c, r, IntToStr(r) + u"/" + IntToStr(c));
    grid.SetObjects(3, r, &obj);
  }
  grid.DeleteRowsAt(0, 4);  // rows 0..3 go; 4..11 move to 0..7
  grid.DeleteRow(0);        // row 4 goes; 5..11 now at 0..6
  TStoreGrid::TCellRow taken = grid.TakeRowCells(1);  // row 6
  grid.PutRowCells(2, grid.TakeRowCells(39));  // row 7 emptied by an empty row
  for (int r = 20; r < 30; ++r) grid.SetCells(1, r, u"new");
  for (int r = 20; r < 30; ++r)
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(grid.Cells(c, r), c == 1 ? u"new" : u"") << c << "," << r;
      EXPECT_EQ(grid.Objects(c, r), nullptr) << c << "," << r;
    }
  grid.PutRowCells(30, std::move(taken));
  EXPECT_EQ(grid.Cells(2, 30), u"6/2");
  EXPECT_EQ(grid.Objects(3, 30), &obj);
  const int stayed[] = {5, -1, -1, 8, 9, 10, 11};
  for (int r = 0; r < 7; ++r)
    EXPECT_EQ(grid.Cells(0, r), stayed[r] < 0 ? String() : IntToStr(stayed[r]) + u"/0") << r;
  EXPECT_EQ(grid.StoredCellCount(), 5u * 4 + 10 + 4);  // five full rows, the new cells, row 6
}

// The walks' store: rows 0..kWalkRows - 1 over five pages, stored every other row, none from
// 600 to 899 (a page never made), objects in rows 256 and 262, a row past the walk's end; and
// the rows a walk lists: a run, scattered rows, empty rows and rows of the missing page.
constexpr int kWalkRows = 1200;
bool WalkRowStored(int r) { return r % 2 == 0 && (r < 600 || r >= 900); }
struct TWalkStore {
  TStoreGrid grid{nullptr};
  TObject kept, other;  // the objects of rows 256 and 262
  std::vector<int> listed;
  TWalkStore() {
    grid.SetColCount(2);
    grid.SetRowCount(kWalkRows + 1);
    for (int r = 0; r < kWalkRows; ++r)
      if (WalkRowStored(r)) grid.SetCells(1, r, IntToStr(r));
    grid.SetObjects(0, 256, &kept);
    grid.SetObjects(0, 262, &other);
    grid.SetCells(0, kWalkRows, u"after");
    for (int r = 10; r < 20; ++r) listed.push_back(r);
    for (int r = 255; r < kWalkRows; r += 7) listed.push_back(r);
  }
};

TEST(StringGridStore, StoredRowsFindsEachListedRowAsStoredRowDoes) {
  // Stored rows, empty rows, rows of a page never made and rows past the written ones, in one
  // walk, and the same walk in two pieces.
  TWalkStore store;
  std::vector<int> rows = store.listed;
  rows.push_back(kWalkRows);
  std::vector<const TStoreGrid::TCellRow*> found(rows.size());
  store.grid.StoredRows(rows, found.data());
  const size_t half = rows.size() / 2;
  std::vector<const TStoreGrid::TCellRow*> pieces(rows.size());
  store.grid.StoredRows(std::span<const int>(rows).first(half), pieces.data());
  store.grid.StoredRows(std::span<const int>(rows).subspan(half), pieces.data() + half);
  for (size_t k = 0; k < rows.size(); ++k) {
    const int r = rows[k];
    EXPECT_EQ(found[k], store.grid.StoredRow(r)) << r;
    EXPECT_EQ(pieces[k], found[k]) << r;
    EXPECT_EQ(found[k] != nullptr, WalkRowStored(r) || r == 256 || r == 262 || r == kWalkRows) << r;
  }
}

TEST(StringGridStore, CloseUpRowsTakesTheListedRowsAndMovesTheOthersUpInOrder) {
  // The row past the walk's end stays.
  const int n = kWalkRows;
  TWalkStore store;
  TStoreGrid& grid = store.grid;
  TObject &kept = store.kept, &gone = store.other;
  auto stored = WalkRowStored;
  const std::vector<int>& listed = store.listed;
  std::vector<int> taken;
  std::vector<String> texts;
  grid.CloseUpRows(listed, n - 1, [&](int r, TStoreGrid::TCellRow&& Cells) {
    taken.push_back(r);
    texts.push_back(TStoreGrid::RowCellText(Cells, 1));
    EXPECT_EQ(TStoreGrid::RowCellObject(Cells, 0), r == 262 ? &gone : nullptr) << r;
  });
  EXPECT_EQ(taken, listed);
  for (size_t i = 0; i < listed.size(); ++i)
    EXPECT_EQ(texts[i], stored(listed[i]) ? IntToStr(listed[i]) : String()) << listed[i];
  int place = 0;
  size_t next = 0;
  for (int r = 0; r < n; ++r) {
    if (next < listed.size() && listed[next] == r) {
      ++next;
      continue;
    }
    EXPECT_EQ(grid.Cells(1, place), stored(r) ? IntToStr(r) : String()) << r;
    EXPECT_EQ(grid.Objects(0, place), r == 256 ? &kept : nullptr) << r;
    ++place;
  }
  for (; place < n; ++place) EXPECT_EQ(grid.Cells(1, place), String()) << place;
  EXPECT_EQ(grid.Cells(0, n), u"after");
}

TEST(StringGridStore, OpenUpRowsPutsRowsBackWhereCloseUpRowsTookThem) {
  // The rows taken (the last row of the walk too) go back to their places, every other row
  // moving down over them: the store is as it was, and the row past the walk stays.
  TWalkStore store;
  TStoreGrid& grid = store.grid;
  const int n = kWalkRows;
  const size_t cells = grid.StoredCellCount();
  std::vector<int>& listed = store.listed;
  listed.push_back(n - 1);
  std::vector<TStoreGrid::TCellRow> taken;
  grid.CloseUpRows(listed, n - 1, [&](int, TStoreGrid::TCellRow&& Cells) { taken.push_back(std::move(Cells)); });
  std::vector<size_t> asked;
  grid.OpenUpRows(listed, n - 1, [&](size_t i) -> TStoreGrid::TCellRow& {
    asked.push_back(i);
    return taken[i];
  });
  EXPECT_EQ(asked.size(), listed.size());
  for (int r = 0; r < n; ++r) {
    EXPECT_EQ(grid.Cells(1, r), WalkRowStored(r) ? IntToStr(r) : String()) << r;
    EXPECT_EQ(grid.Objects(0, r), r == 256 ? &store.kept : r == 262 ? &store.other : nullptr) << r;
  }
  EXPECT_EQ(grid.Cells(0, n), u"after");
  EXPECT_EQ(grid.StoredCellCount(), cells);
  for (const TStoreGrid::TCellRow& row : taken) EXPECT_TRUE(row.Empty());
}

}  // namespace
