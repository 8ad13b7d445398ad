// The string grid's construction, window set-up, copying and destruction.
#include <gtest/gtest.h>

#include "grid/AdvGrid.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
#include "testing/TestSupport.h"

namespace {

// Builds a shown form holding one grid and flushes pending events, so the grid's window exists
// before a test acts.
struct TBareGridForm {
  TForm form{nullptr};
  // The grid has the form as owner and is made its child; one test deletes it through this pointer
  // while the form lives on.
  DEreDuzeroVaro* grid = new DEreDuzeroVaro(&form);
  TBareGridForm() {
    form.SetBounds(50, 50, 600, 400);
    grid->SetParent(&form);
    form.Show();
    // Showing queues messages, and processing them here lets work done at window creation, such as
    // starting the timer, finish before any check.
    ProcessPendingEvents();
  }
};

}  // namespace

// A grid with no owner and no window: each check reads a value set by the constructor alone.
TEST(AdvGrid, NewGridHasItsDefaults) {
  DEreDuzeroVaro g(nullptr);
  EXPECT_EQ(g.ColCount(), 5);
  EXPECT_EQ(g.RowCount(), 10);
  EXPECT_EQ(g.Width(), 400);
  EXPECT_EQ(g.Height(), 250);
  EXPECT_EQ(g.DefaultRowHeight(), 22);
  EXPECT_EQ(g.FixedRowHeight(), 22);
  EXPECT_EQ(g.FixedRows(), 1);
  EXPECT_EQ(g.FixedCols(), 1);
  EXPECT_EQ(g.FloatFormat(), u"%.2f");
  EXPECT_EQ(g.CheckTrue(), u"Y");
  EXPECT_EQ(g.CheckFalse(), u"N");
  EXPECT_EQ(g.PasswordChar(), u'*');
  EXPECT_EQ(g.FilterDropDownClear(), u"(All)");
  EXPECT_EQ(g.XMLEncoding(), u"ISO-8859-1");
  EXPECT_EQ(g.SelectionColor(), TColor(0x00EACAB6));
  EXPECT_EQ(g.SelectionTextColor(), clBlack);
  EXPECT_EQ(g.URLColor(), TColor(0x00FF0000));
  EXPECT_EQ(g.ActiveCellColor(), TColor(0x00808080));
  EXPECT_EQ(g.ActiveCellColorTo(), clNone);
  EXPECT_EQ(g.DisabledFontColor(), TColor(0x00C0C0C0));
  EXPECT_EQ(g.InvalidEntryIcon(), ieWarning);
  EXPECT_EQ(g.Look(), glXP);
  EXPECT_EQ(g.ScrollBars(), ssBoth);
  EXPECT_EQ(g.ScrollType(), ssNormal);
  EXPECT_EQ(g.ScrollBarAlways(), saNone);
  EXPECT_EQ(g.ScrollColor(), clNone);
  EXPECT_EQ(g.ComponentStyle(), tsWindowsXP);
  EXPECT_EQ(g.BorderColor(), TColor(0x00B99D7F));
  EXPECT_EQ(g.SelectionColorMixerFactor(), 50);
  EXPECT_EQ(g.GroupColumn(), -1);
  // Flags are grouped in one expression, so a failure only says that some flag in the group
  // differs.
  EXPECT_TRUE(g.ShowNullDates() && g.SaveFixedCells() && g.SaveVirtCells() && g.SaveWithHTML());
  EXPECT_FALSE(g.SaveFixedRows() || g.SaveFixedCols() || g.SaveHiddenCells() || g.ClearTextOnly());
  EXPECT_TRUE(g.EnableHTML() && g.EnableWheel() && g.IntelliZoom() && g.LoadFirstRow() && g.ShowSelection());
  EXPECT_EQ(g.FixedFont()->Name(), u"Tahoma");
  EXPECT_TRUE(g.FixedFont()->Style().Contains(fsBold));
  EXPECT_TRUE(g.ActiveCellFont()->Style().Contains(fsBold));
  EXPECT_EQ(g.ZOLGradientFrom(), clWhite);
  EXPECT_EQ(g.ZOLGradientTo(), ColorToRGB(clBtnFace));
  EXPECT_EQ(g.GetVersionNr(), 0x06000401);
  EXPECT_EQ(g.GetVersionString(), u"6.0.4.1 Jan, 2012");
  EXPECT_EQ(g.Version(), u"6.0.4.1");
  // The version text cannot be set: the setter accepts a value and the getter still returns the
  // built-in one.
  g.SetVersion(u"9.9");
  EXPECT_EQ(g.Version(), u"6.0.4.1");
  EXPECT_EQ(GridLinkCursor, crHandPoint);
  // The focus window and the four arrow objects exist right after construction, without a parent
  // or a window.
  ASSERT_NE(g.FocusWindow(), nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_NE(g.Arrow(i), nullptr);
}

// Once the grid has a window, its timer runs with ID 111 and it holds a positive number of wheel
// scroll lines.
TEST(AdvGrid, WindowStartsTheGridTimerAndFindsTheWheelLines) {
  TBareGridForm f;
  EXPECT_EQ(f.grid->GridTimerID(), UINT_PTR(111));
  EXPECT_GT(f.grid->WheelScrollLines(), 0);
}

TEST(AdvGrid, FollowsItsFormWithoutTakingTheFormsResizeHandler) {
  TBareGridForm f;
  int formResizes = 0;
  TNotifyEvent own = [&](TObject*) { ++formResizes; };
  f.form.OnResize = own;
  f.grid->SetSizeWithForm(true);
  // The grid is 300 wide here; widening the form by 100 gives 400, while the height stays 200
  // because the form's height did not change.
  f.grid->SetBounds(10, 10, 300, 200);
  f.form.SetWidth(f.form.Width() + 100);
  ProcessPendingEvents();
  EXPECT_EQ(f.grid->Width(), 400);
  EXPECT_EQ(f.grid->Height(), 200);
  // The form's own OnResize still runs, so the grid sees resizes without replacing the form's
  // handler.
  EXPECT_GE(formResizes, 1);
  // The form's own handler stays where it was.
  ASSERT_TRUE(static_cast<bool>(f.form.OnResize));
  // Narrowing the form by more than the grid's width changes nothing.
  f.form.SetWidth(f.form.Width() - 450);
  ProcessPendingEvents();
  EXPECT_EQ(f.grid->Width(), 400);
  // A grid freed before its form leaves the form resizable with its own handler.
  delete f.grid;
  // After the grid is deleted, resizing the form still reaches the form's handler.
  int before = formResizes;
  f.form.SetWidth(f.form.Width() + 30);
  ProcessPendingEvents();
  EXPECT_GT(formResizes, before);
}

// The form may change its size before the grid is told to follow it: only what changes from
// then on moves the grid.
TEST(AdvGrid, FollowsItsFormFromWhenItStartsFollowing) {
  TBareGridForm f;
  f.grid->SetBounds(10, 10, 300, 200);
  // The form grows by 80 and 40 while the grid is not following, so the grid keeps its 300.
  f.form.SetBounds(f.form.Left(), f.form.Top(), f.form.Width() + 80, f.form.Height() + 40);
  ProcessPendingEvents();
  EXPECT_EQ(f.grid->Width(), 300);
  // Following starts from the form's size at this moment, so the later +100 gives 400 rather than
  // 480.
  f.grid->SetSizeWithForm(true);
  f.form.SetWidth(f.form.Width() + 100);
  ProcessPendingEvents();
  EXPECT_EQ(f.grid->Width(), 400);
  EXPECT_EQ(f.grid->Height(), 200);
}

TEST(AdvGrid, GridThatGoesClearsTheFocusFrameOwner) {
  auto* g = new DEreDuzeroVaro(nullptr);
  // FocusFrameGrid is a global pointer to one grid; deleting that grid sets it back to null.
  FocusFrameGrid = g;
  delete g;
  EXPECT_EQ(FocusFrameGrid, nullptr);
  DEreDuzeroVaro other(nullptr);
  auto* g2 = new DEreDuzeroVaro(nullptr);
  // Deleting some other grid leaves the global pointing at the grid it holds.
  FocusFrameGrid = &other;
  delete g2;
  EXPECT_EQ(FocusFrameGrid, &other);
  // Cleared so the global does not point at a stack grid after the test.
  FocusFrameGrid = nullptr;
}

TEST(AdvGrid, AssignCopiesSettingsSizesAndCells) {
  DEreDuzeroVaro src(nullptr), dst(nullptr);
  src.SetColCount(20);
  src.SetRowCount(100);
  src.SetColWidths(3, 91);
  src.SetRowHeights(50, 33);
  src.SetCells(2, 7, u"a,b");
  src.SetCells(19, 99, u"last");
  src.SetCells(4, 4, u"two\r\nlines");
  src.SetCheckTrue(u"X");
  src.Bands()->SetActive(true);
  src.Navigation()->SetAdvanceOnEnter(true);
  src.FilterDropDown()->SetHeight(90);
  src.DragScrollOptions()->Margins()->SetTopMargin(12);
  // dst has multi-line cells on, and the CR LF text at (4,4) must still come through Assign
  // unchanged.
  dst.SetMultilinecells(true);
  dst.Assign(&src);
  EXPECT_EQ(dst.ColCount(), 20);
  EXPECT_EQ(dst.RowCount(), 100);
  EXPECT_EQ(dst.ColWidths(3), 91);
  EXPECT_EQ(dst.RowHeights(50), 33);
  EXPECT_EQ(dst.Cells(2, 7), u"a,b");
  EXPECT_EQ(dst.Cells(19, 99), u"last");
  EXPECT_EQ(dst.Cells(4, 4), u"two\r\nlines");
  EXPECT_TRUE(dst.Bands()->Active());
  EXPECT_TRUE(dst.Navigation()->AdvanceOnEnter());
  EXPECT_EQ(dst.FilterDropDown()->Height(), 90);
  EXPECT_EQ(dst.DragScrollOptions()->Margins()->TopMargin(), 12);
  // Another source is ignored.
  TStringList other;
  // A source that is not such a grid leaves dst as it was, without raising.
  dst.Assign(&other);
  EXPECT_EQ(dst.ColCount(), 20);
}

TEST(AdvGrid, TextStreamBlocksReadBackOneAfterTheOther) {
  DEreDuzeroVaro a(nullptr), b(nullptr), c(nullptr);
  a.SetCells(3, 2, u"a,b");
  a.SetCells(1, 1, u"line\nfeed");
  b.SetColCount(6);
  b.SetRowCount(4);
  b.SetCells(5, 3, u"z");
  TMemoryStream s;
  // Both grids write into one stream back to back; each LoadFromStream reads one block and leaves
  // the position at the next.
  a.SaveToStream(&s);
  b.SaveToStream(&s);
  s.SetPosition(0);
  c.LoadFromStream(&s);
  // After the first block c has a's five columns, so column 5 from b's block is not there yet and
  // reads empty.
  EXPECT_EQ(c.ColCount(), 5);
  EXPECT_EQ(c.Cells(3, 2), u"a,b");
  EXPECT_EQ(c.Cells(1, 1), u"line\nfeed");
  EXPECT_EQ(c.Cells(5, 3), u"");
  // The second call continues where the first stopped and takes b's six columns and four rows.
  c.LoadFromStream(&s);
  EXPECT_EQ(c.ColCount(), 6);
  EXPECT_EQ(c.RowCount(), 4);
  EXPECT_EQ(c.Cells(5, 3), u"z");
}

TEST(AdvGrid, IntegralHeightRoundsDownToWholeRows) {
  DEreDuzeroVaro g(nullptr);
  g.SetBorderStyle(bsNone);
  g.SetIntegralHeight(true);
  g.SetColCount(2);
  g.SetBounds(0, 0, 400, 100);
  // With no border and a row height of 22, 100 pixels hold four whole rows, so the height rounds
  // down to 4 × 22 = 88.
  EXPECT_EQ(g.Height(), 88);
  g.SetIntegralHeight(false);
  g.SetBounds(0, 0, 400, 100);
  EXPECT_EQ(g.Height(), 100);
}

TEST(AdvGrid, CellFontComesFromTheCellsRecord) {
  DEreDuzeroVaro g(nullptr);
  // A cell without its own properties uses the grid's own font object.
  EXPECT_EQ(g.GetCellFont(1, 1), g.Font());
  TCellProperties* p = g.CellProperties(1, 1);
  p->SetFontName(u"Courier New");
  p->SetFontSize(14);
  // Once the cell's record has a font name and size, a separate font with those values comes back.
  TFont* f = g.GetCellFont(1, 1);
  EXPECT_NE(f, g.Font());
  EXPECT_EQ(f->Name(), u"Courier New");
  EXPECT_EQ(f->Size(), 14);
}

TEST(AdvGrid, FindParentFormWalksUpTheParents) {
  TBareGridForm f;
  // FindParentForm climbs through the parents to the form; a null control or a grid without a
  // parent gives null.
  EXPECT_EQ(DEreDuzeroVaro::FindParentForm(f.grid), &f.form);
  EXPECT_EQ(DEreDuzeroVaro::FindParentForm(nullptr), nullptr);
  DEreDuzeroVaro loose(nullptr);
  EXPECT_EQ(DEreDuzeroVaro::FindParentForm(&loose), nullptr);
}

TEST(AdvGrid, StretchColumnFillsTheClientWidth) {
  TBareGridForm f;
  DEreDuzeroVaro* g = f.grid;
  g->SetBounds(0, 0, 400, 200);
  // -1 stands for the last column, as the check after switching stretch on shows.
  g->StretchColumn(-1);  // without ColumnSize.Stretch nothing happens
  EXPECT_EQ(g->ColWidths(4), g->DefaultColWidth());
  // Switching stretch on stretches at once, since the grid has a parent: the stretch column gets
  // the client width minus all other columns minus one pixel.
  g->ColumnSize()->SetStretch(true);
  int others = 0;
  for (int c = 0; c < 4; ++c) others += g->ColWidths(c);
  EXPECT_EQ(g->ColWidths(4), g->ClientRect().Width() - others - 1);
  g->ColumnSize()->SetStretchColumn(2);
  g->StretchColumn(2);
  others = 0;
  for (int c = 0; c < 5; ++c)
    if (c != 2) others += g->ColWidths(c);
  EXPECT_EQ(g->ColWidths(2), g->ClientRect().Width() - others - 1);
  // Indexes past the last column or below -1 raise.
  EXPECT_THROW(g->StretchColumn(5), Exception);
  EXPECT_THROW(g->StretchColumn(-2), Exception);
}

TEST(AdvGrid, WindowSizeChangesStretchAndSynchroniseColumns) {
  TBareGridForm f;
  DEreDuzeroVaro* g = f.grid;
  auto others = [g](int Except) {
    int sum = 0;
    for (int c = 0; c < g->ColCount(); ++c)
      if (c != Except) sum += g->ColWidths(c);
    return sum;
  };
  g->SetBounds(0, 0, 400, 200);
  ProcessPendingEvents();
  int resized = 0;
  g->OnGridResize = [&](TObject*) { ++resized; };
  g->ColumnSize()->SetStretch(true);
  // Growing to 520 and shrinking to 450 both refit column 4 when the resize message comes in, and
  // each calls OnGridResize.
  for (int width : {520, 450}) {
    g->SetBounds(0, 0, width, 200);
    ProcessPendingEvents();
    EXPECT_EQ(g->ColWidths(4), g->ClientRect().Width() - others(4) - 1) << width;
  }
  EXPECT_GE(resized, 2);
  // A column sized from code gives its width to the stretch column or takes it from there.
  g->SetColWidths(1, g->ColWidths(1) + 30);
  EXPECT_EQ(g->ColWidths(4), g->ClientRect().Width() - others(4) - 1);
  g->ColumnSize()->SetStretch(false);

  // Synchronised widths scale with the window, truncated; later columns keep their widths.
  g->SetBounds(0, 0, 400, 200);
  ProcessPendingEvents();
  g->SetColWidths(1, 50);
  g->SetColWidths(4, 61);
  // At 400 pixels column 1 is 50 and column 4 is 61; InitOrigColSizes records the widths that
  // synchronising scales from.
  g->InitOrigColSizes();
  // Column 5 is added after the widths were recorded, so it has no base and keeps its 33.
  g->SetColCount(6);
  g->SetColWidths(5, 33);
  g->ColumnSize()->SetSynchWithGrid(true);
  // At 600 the factor is 600/400: 50 becomes 75, 61 becomes 91.5 truncated to 91, and column 0
  // becomes the default width times 3/2.
  g->SetBounds(0, 0, 600, 200);
  ProcessPendingEvents();
  EXPECT_EQ(g->ColWidths(1), 75);
  EXPECT_EQ(g->ColWidths(4), 91);
  EXPECT_EQ(g->ColWidths(0), g->DefaultColWidth() * 3 / 2);
  EXPECT_EQ(g->ColWidths(5), 33);
  // Scaling starts from the recorded widths, not the current ones: 50 × 300/400 = 37.5, truncated
  // to 37.
  g->SetBounds(0, 0, 300, 200);
  ProcessPendingEvents();
  EXPECT_EQ(g->ColWidths(1), 37);
}

TEST(AdvGrid, InvalidateAfterAnEditChangeRepaintsNothingOnce) {
  TBareGridForm f;
  DEreDuzeroVaro* g = f.grid;
  g->Repaint();
  ProcessPendingEvents();
  int painted = g->PaintID();
  // With the edit-change flag set, the next Invalidate paints nothing and the paint counter stays.
  g->SetEditChange(true);
  g->Invalidate();
  ProcessPendingEvents();
  EXPECT_EQ(g->PaintID(), painted);
  // That one call uses the flag up, so this Invalidate paints again.
  g->Invalidate();
  ProcessPendingEvents();
  EXPECT_GT(g->PaintID(), painted);
}

TEST(AdvGrid, HeaderListsFillTheFixedRowAndColumn) {
  DEreDuzeroVaro g(nullptr);
  // The first entry is the empty text for the corner cell. A backslash followed by n inside a
  // header becomes a carriage return in the cell.
  g.ColumnHeaders()->SetCommaText(u"\"\",One,Two\\nLines");
  EXPECT_EQ(g.Cells(1, 0), u"One");
  EXPECT_EQ(g.Cells(2, 0), u"Two\rLines");
  // Row headers fill the fixed column the same way, entry i going to row i.
  g.RowHeaders()->SetCommaText(u"\"\",r1,r2");
  EXPECT_EQ(g.Cells(0, 2), u"r2");
  // Without fixed rows the column headers are not shown.
  DEreDuzeroVaro h(nullptr);
  h.SetFixedRows(0);
  h.ColumnHeaders()->SetCommaText(u"x,y");
  EXPECT_EQ(h.Cells(1, 0), u"");
}

TEST(AdvGrid, TimerTicksBlinkTaggedTextAndFollowTheHover) {
  TBareGridForm f;
  DEreDuzeroVaro* g = f.grid;
  g->SetEnableBlink(true);
  g->SetCells(2, 2, u"<BLINK>on air</BLINK>");
  // Blinking needs EnableBlink and BLINK-tagged text; the phase flips on a timer tick.
  bool phase = g->GridBlink();
  ASSERT_TRUE(WaitUntil([&] { return g->TimerTicks() > 0; }));
  EXPECT_NE(g->GridBlink(), phase);
  // Hovering: the cell under the mouse becomes current at the next tick.
  g->SetHovering(true);
  TRect cell = g->CellRect(3, 4);
  // The pointer rests over the cell (the window system keeps the pointer's place).
  TPoint at = g->ClientToScreen(TPoint(cell.Left + 5, cell.Top + 5));
  SetCursorPos(at.X, at.Y);
  // With hovering on, the current cell moves to the one under the pointer on the next tick, not on
  // the mouse move itself.
  SimulateMouseMove(g, cell.Left + 5, cell.Top + 5);
  int ticks = g->TimerTicks();
  ASSERT_TRUE(WaitUntil([&] { return g->TimerTicks() > ticks; }));
  EXPECT_EQ(g->Col(), 3);
  EXPECT_EQ(g->Row(), 4);
}
