// The cell scroll bar a user works with the mouse, cell controls after a resize, editors and
// the search footer when the grid scrolls, and the date pickers' events.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "grid/edit/AdvGridEditors.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/MonthCal.h"
#include "platform/ui/StdCtrls.h"
#include "platform/win/WinUser.h"

namespace {

struct TScrolled {
  int Col, Row, Pos, Min, Max;
  bool operator==(const TScrolled&) const = default;
};

// A grid whose cell (2, 2) scrolls 300 pixels of text through a page of 20, in a row tall
// enough for the bar's arrows and page areas.
struct CellScrollBarTest : ::testing::Test {
  TGridForm f;
  DEreDuzeroVaro& g = *f.grid;
  std::vector<TScrolled> scrolled;

  void SetUp() override {
    g.SetColCount(5);
    g.SetRowCount(30);
    g.SetRowHeights(2, 120);
    g.AddScrollBar(2, 2, false);
    g.SetScrollProp(2, 2, TScrollProp{20, 300});
    g.AddScrollBar(3, 2, false);  // its text fits its page: no bar
    g.SetScrollProp(3, 2, TScrollProp{100, 50});
    g.OnScrollCell = [this](TObject*, int ACol, int ARow, int Pos, int Min, int Max) {
      scrolled.push_back({ACol, ARow, Pos, Min, Max});
    };
    ProcessPendingEvents();
  }
  void hover(int ACol, int ARow) {
    const TRect r = g.CellRect(ACol, ARow);
    SimulateMouseMove(&g, r.Left + 5, r.Top + 5);
    ProcessPendingEvents();
  }
  TScrollBar* bar() { return g.CellScrollBar(); }
  // A wrapped log in cell (1, 4), its column as narrow as makes the text one line longer beside
  // a bar than at the cell's full width; Beside: the text's size beside the bar.
  bool WrapWhereTheBarCostsALine(TPoint& Beside) {
    g.SetWordWraps(1, 4, true);
    g.SetCells(1, 4, u"Channel 6 log: paired with transmitter 01, level -86 dBm, toggle mode checked, range test passed.");
    for (int width = 60; width < 400; ++width) {
      g.SetColWidths(1, width);
      TPoint full;
      g.GetCellTextSize(1, 4, full, false, true);
      g.GetCellTextSize(1, 4, Beside, true, true);
      if (Beside.Y > full.Y) return true;
    }
    return false;
  }
  TRect expectedBounds(int ACol, int ARow) {
    const TRect r = g.CellRect(ACol, ARow);
    const int l = g.GridLineWidth();
    return TRect(r.Right - 17 - l, r.Top + l, r.Right - l, r.Bottom - l);
  }
};

TEST_F(CellScrollBarTest, ComesOverAScrollCellUnderTheMouseAndLeavesOtherCells) {
  ASSERT_NE(bar(), nullptr);
  EXPECT_FALSE(bar()->Visible());
  hover(2, 2);
  ASSERT_TRUE(bar()->Visible());
  EXPECT_EQ(bar()->BoundsRect(), expectedBounds(2, 2));
  EXPECT_EQ(bar()->Kind(), sbVertical);
  EXPECT_FALSE(bar()->TabStop());
  EXPECT_EQ(bar()->Max(), 300);
  EXPECT_EQ(bar()->PageSize(), 20);
  EXPECT_EQ(TPoint(g.ScrollCol(), g.ScrollRow()), TPoint(2, 2));
  // A scroll cell whose text fits, and a plain cell, show no bar.
  hover(3, 2);
  EXPECT_FALSE(bar()->Visible());
  hover(2, 2);
  EXPECT_TRUE(bar()->Visible());
  // A position the application sets shows on the bar at the next move over the cell.
  g.SetScrollPosition(2, 2, 70);
  const TRect r = g.CellRect(2, 2);
  SimulateMouseMove(&g, r.Left + 9, r.Top + 9);
  EXPECT_EQ(bar()->Position(), 70);
  hover(1, 4);
  EXPECT_FALSE(bar()->Visible());
}

TEST_F(CellScrollBarTest, ArrowsStepTenPageAreasAHundredAndTheCellFollows) {
  ASSERT_NE(bar(), nullptr);
  hover(2, 2);
  ASSERT_TRUE(bar()->Visible());
  TScrollBar* b = bar();
  const int h = b->Height(), x = b->Width() / 2;
  // Clicks at global coordinates on the bar: the down arrow, the page area below the thumb, the
  // up arrow; then down to the end and back up to the start.
  struct Step {
    const char* Where;
    int Y;
    int Expected;
  } steps[] = {
      {"down arrow", h - 4, 10},  {"page below", h - 30, 110}, {"up arrow", 3, 100},
      {"page below", h - 30, 200}, {"page below", h - 30, 281}, {"page below", h - 30, 281},
      {"page above", 24, 181},     {"page above", 24, 81},      {"page above", 24, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Where);
    SimulateClick(b, x, s.Y);
    ProcessPendingEvents();
    EXPECT_EQ(g.GetScrollPosition(2, 2), s.Expected);
    EXPECT_EQ(b->Position(), s.Expected);
  }
  // Each change was told once; the clicks that changed nothing were not.
  ASSERT_EQ(scrolled.size(), 8u);
  EXPECT_EQ(scrolled.front(), (TScrolled{2, 2, 10, 0, 300}));
  EXPECT_EQ(scrolled.back(), (TScrolled{2, 2, 0, 0, 300}));
  // Dragging the thumb (just below the up arrow) down moves the cell along while it moves.
  TShiftState held;
  held.Include(ssLeft);
  SimulateMouseDown(b, mbLeft, x, 20);
  SimulateMouseMove(b, x, 60, held);
  ProcessPendingEvents();
  const int dragged = g.GetScrollPosition(2, 2);
  SimulateMouseUp(b, mbLeft, x, 60);
  ProcessPendingEvents();
  EXPECT_GT(dragged, 0);
  EXPECT_EQ(g.GetScrollPosition(2, 2), dragged);
  EXPECT_EQ(scrolled.back().Pos, dragged);
}

// An automatic range covers the text as it wraps beside the bar, however many more lines that
// makes than the cell's full width would.
TEST_F(CellScrollBarTest, AutomaticRangeCoversTheTextWrappedBesideTheBar) {
  TPoint beside;
  ASSERT_TRUE(WrapWhereTheBarCostsALine(beside)) << "no width where the bar costs a line";
  g.AddScrollBar(1, 4, true);
  EXPECT_EQ(g.GetScrollProp(1, 4).Range, beside.Y);
  EXPECT_EQ(g.GetScrollProp(1, 4).PageSize, g.RowHeights(4));
}

// A row sized to its contents takes the whole text of a cell whose bar follows the text: the
// bar's range is what fits, its page the row's new height, and no bar is left over the text.
// (At a width where the bar costs a line, sizing at the full width left the row a line short.)
TEST_F(CellScrollBarTest, ARowSizedToItsContentsShowsTheWholeTextOfAnAutomaticRangeCell) {
  TPoint beside;
  ASSERT_TRUE(WrapWhereTheBarCostsALine(beside)) << "no width where the bar costs a line";
  g.AddScrollBar(1, 4, true);
  ASSERT_GT(g.GetScrollProp(1, 4).Range, g.GetScrollProp(1, 4).PageSize) << "the text fits before the sizing";
  for (int padding : {0, 2}) {
    SCOPED_TRACE(padding);
    g.SetWordWrap(true);
    g.AutoSizeRows(false, padding);
    const TScrollProp prop = g.GetScrollProp(1, 4);
    EXPECT_EQ(prop.PageSize, g.RowHeights(4));
    EXPECT_GE(prop.PageSize, prop.Range) << "the row is shorter than the text beside the bar";
    g.SetRowHeights(4, g.DefaultRowHeight());
    g.SetCells(1, 4, g.Cells(1, 4));  // the page back to the short row
  }
}

TEST_F(CellScrollBarTest, StaysWithItsCellWhenTheGridScrollsAndResizes) {
  g.SetRowHeights(6, 120);
  g.AddScrollBar(2, 6, false);
  g.SetScrollProp(2, 6, TScrollProp{20, 300});
  hover(2, 6);
  ASSERT_TRUE(bar()->Visible());
  // The current cell elsewhere does not take the bar along.
  g.FocusCell(1, 3);
  g.SetTopRow(3);
  EXPECT_EQ(bar()->BoundsRect(), expectedBounds(2, 6));
  // Out of view it keeps no height; back in view it is at the cell again.
  g.SetTopRow(10);
  EXPECT_EQ(bar()->Height(), 0);
  g.SetTopRow(6);
  EXPECT_EQ(bar()->BoundsRect(), expectedBounds(2, 6));
  // A narrower column brings the bar along.
  g.SetColWidths(2, 40);
  EXPECT_EQ(bar()->BoundsRect(), expectedBounds(2, 6));
}

TEST(CellControls, AResizeShowsAControlThatComesIntoView) {
  TGridForm f;
  DEreDuzeroVaro& g = *f.grid;
  g.SetRowCount(40);
  auto* edit = new TEdit(&f.form);
  g.SetCellControls(1, 15, edit);
  g.CellControlsUpdate(false);
  ASSERT_GT(15, g.TopRow() + g.VisibleRowCount());
  EXPECT_FALSE(edit->Visible());
  g.SetHeight(390);
  ASSERT_LE(15, g.TopRow() + g.VisibleRowCount());
  EXPECT_TRUE(edit->Visible());
  const TRect r = g.CellRect(1, 15);
  EXPECT_EQ(edit->BoundsRect(), TRect(r.Left - 1, r.Top - 1, r.Right, r.Bottom));
}

// An editable grid of 4 columns and Rows rows whose column KindCol edits with Kind.
void EditWith(DEreDuzeroVaro& g, int Rows, int KindCol, TEditorType Kind) {
  g.SetColCount(4);
  g.SetRowCount(Rows);
  g.SetOptions(g.Options() + goEditing);
  g.OnGetEditorType = [KindCol, Kind](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == KindCol) AEditor = Kind;
  };
}

// Opens a cell's editor as a user does: a click on the cell, then F2.
void OpenEditor(DEreDuzeroVaro& g, int ACol, int ARow) {
  const TRect cell = g.CellRect(ACol, ARow);
  SimulateClick(&g, cell.Left + 4, cell.Top + 4);
  SimulateKeyStroke(&g, VK_F2);
  ProcessPendingEvents();
}

// A control stays over its cell, or hides with it, whatever moves the rows and columns around it.
TEST(CellControls, FollowTheirCellWhenRowsAndColumnsAreHiddenShownOrMoved) {
  TGridForm f;
  DEreDuzeroVaro& g = *f.grid;
  g.SetColCount(6);
  g.SetRowCount(12);
  auto* edit = new TEdit(&f.form);
  g.SetCellControls(2, 5, edit);
  g.CellControlsUpdate(false);
  int col = 2;  // the control's column as the steps move it
  auto atItsCell = [&] {
    const TRect r = g.CellRect(g.DisplColIndex(col), g.RealToDisplRow(5));
    return edit->Visible() && edit->BoundsRect() == TRect(r.Left - 1, r.Top - 1, r.Right, r.Bottom);
  };
  struct Step {
    const char* What;
    std::function<void()> Do;
    bool Shown;
  } steps[] = {
      {"a row above hidden", [&] { g.HideRow(2); }, true},
      {"the row shown again", [&] { g.UnHideRow(2); }, true},
      {"a column to the left hidden", [&] { g.HideColumn(1); }, true},
      {"its own column hidden", [&] { g.HideColumn(2); }, false},
      {"both columns shown again", [&] { g.UnHideColumnsAll(); }, true},
      {"its column moved to the right", [&] { g.MoveColumn(2, 4); col = 4; }, true},
      {"another column moved over it", [&] { g.MoveColumn(1, 4); col = 3; }, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.What);
    s.Do();
    if (s.Shown) EXPECT_TRUE(atItsCell());
    else EXPECT_FALSE(edit->Visible());
  }
}

// A sort from code (not the header click) moves each control with its row, also for a later scroll.
TEST(CellControls, FollowTheirRowWhenTheGridIsSortedFromCode) {
  TGridForm f;
  DEreDuzeroVaro& g = *f.grid;
  g.SetColCount(4);
  g.SetRowCount(40);
  for (int r = 1; r < 40; ++r) g.SetCells(1, r, String(1, char16_t(u'A' + (r * 7) % 26)) + String(1, char16_t(u'a' + r % 26)));
  const String text = g.Cells(1, 3);
  auto* edit = new TEdit(&f.form);
  g.SetCellControls(2, 3, edit);
  auto rowOf = [&] {
    for (int r = 1; r < g.RowCount(); ++r)
      if (g.Cells(1, r) == text) return r;
    return -1;
  };
  auto atItsRow = [&] {
    const int r = rowOf();
    const TRect cell = g.CellRect(2, r);
    const bool inView = r >= g.TopRow() && r <= g.TopRow() + g.VisibleRowCount();
    return g.CellControls(2, r) == edit &&
           (inView ? edit->Visible() && edit->BoundsRect() == TRect(cell.Left - 1, cell.Top - 1, cell.Right, cell.Bottom)
                   : !edit->Visible());
  };
  g.SortSettings()->SetColumn(1);
  for (TSortDirection d : {sdAscending, sdDescending}) {
    SCOPED_TRACE(d == sdAscending ? "ascending" : "descending");
    g.SortSettings()->SetDirection(d);
    g.QSort();
    ProcessPendingEvents();
    EXPECT_TRUE(atItsRow()) << "row " << rowOf();
    g.SetTopRow(rowOf() > 20 ? 20 : 1);
    ProcessPendingEvents();
    EXPECT_TRUE(atItsRow()) << "after scrolling, row " << rowOf();
    g.SetTopRow(1);
    ProcessPendingEvents();
  }
}

// Scrolling while a cell is edited: the text editor moves with its cell, any other editor
// closes and keeps what it holds.
TEST(CellControls, ScrollingClosesAnEditorOtherThanTheTextEditor) {
  TGridForm f;
  DEreDuzeroVaro& g = *f.grid;
  EditWith(g, 60, 2, edSpinEdit);
  g.MouseActions()->SetWheelAction(waScroll);
  g.SetCells(1, 2, u"text");
  g.SetCells(2, 2, u"5");
  g.SetFocus();
  struct Case {
    int Col;
    bool StaysOpen;
  } cases[] = {{1, true}, {2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Col);
    g.SetTopRow(1);
    OpenEditor(g, c.Col, 2);
    ASSERT_TRUE(g.EditMode() || g.EditorMode());
    if (c.Col == 2) g.SpinEdit()->SetText(u"7");
    // A wheel turn over another cell scrolls the grid; the keyboard stays in the editor.
    const TRect other = g.CellRect(3, 6);
    SimulateMouseWheel(&g, -120, other.Left + 4, other.Top + 4);
    ProcessPendingEvents();
    EXPECT_GT(g.TopRow(), 1);
    if (c.StaysOpen) {
      EXPECT_TRUE(g.EditorMode());
      SimulateKeyStroke(&g, VK_ESCAPE);
    } else {
      EXPECT_FALSE(g.EditMode());
      EXPECT_FALSE(g.SpinEdit()->Visible());
      EXPECT_EQ(g.Cells(2, 2), u"7");
    }
  }
}

// With the search footer shown and the grid at its end, the line-down arrow of the vertical bar
// scrolls the last row clear of the footer and then no further.
TEST(CellControls, LineDownAtTheEndStopsWithTheLastRowClearOfTheSearchFooter) {
  TGridForm f;
  DEreDuzeroVaro& g = *f.grid;
  g.SetRowCount(60);
  g.SearchFooter()->SetVisible(true);
  ProcessPendingEvents();
  TScrollBar* vert = g.VertScrollBar();
  ASSERT_NE(vert, nullptr);
  g.SetTopRow(g.RowCount() - g.VisibleRowCount());
  auto lineDown = [&] {
    SimulateClick(vert, vert->Width() / 2, vert->Height() - 4);
    ProcessPendingEvents();
  };
  lineDown();
  ASSERT_TRUE(g.LastRowClearOfSearchFooter());
  const int top = g.TopRow();
  lineDown();
  lineDown();
  EXPECT_EQ(g.TopRow(), top);
  EXPECT_TRUE(g.LastRowClearOfSearchFooter());
}

// The date editor: the user's picks are told as they happen, the calendar's drop-down and
// close-up too, and with DirectDateClose the close-up ends the edit with the picked date in the cell.
// The calendar has week numbers, today's line and today's mark as the editor's Weeknumbers,
// ShowToday and ShowTodayCircle say.
TEST(CellControls, DatePickerTellsChangesAndCloseUpAndDirectDateCloseEndsTheEdit) {
  for (bool direct : {false, true}) {
    SCOPED_TRACE(direct);
    TGridForm f;
    DEreDuzeroVaro& g = *f.grid;
    EditWith(g, 4, 1, edDateEdit);
    g.MouseActions()->SetDirectDateClose(direct);
    const TDateTime day = EncodeDate(2026, 3, 4);
    g.SetCells(1, 2, DateToStr(day));
    std::vector<TPoint> dropDowns, closeUps;
    std::vector<std::pair<TPoint, TDateTime>> changes;
    g.OnDatePickerDropDown = [&](TObject*, int ARow, int ACol) { dropDowns.push_back(TPoint(ACol, ARow)); };
    g.OnDatePickerCloseUp = [&](TObject*, int ARow, int ACol) { closeUps.push_back(TPoint(ACol, ARow)); };
    g.OnDateTimeChange = [&](TObject*, int ACol, int ARow, TDateTime D) {
      changes.push_back({TPoint(ACol, ARow), D});
    };
    g.SetFocus();
    OpenEditor(g, 1, 2);
    TGridDatePicker* picker = g.DateTimePicker();
    picker->SetWeeknumbers(direct);
    picker->SetShowToday(direct);
    picker->SetShowTodayCircle(direct);
    ASSERT_TRUE(picker->Showing());
    // The calendar opens from the picker's button; Right and Enter pick the next day.
    SimulateClick(picker, picker->Width() - 6, picker->Height() / 2);
    ASSERT_TRUE(WaitUntil([&] { return picker->DroppedDown(); }));
    EXPECT_EQ(dropDowns, std::vector<TPoint>{TPoint(1, 2)});
    const DWORD style = DWORD(SendMessage(picker->Handle(), DTM_GETMCSTYLE, 0, 0));
    EXPECT_EQ(style & (MCS_WEEKNUMBERS | MCS_NOTODAY | MCS_NOTODAYCIRCLE),
              direct ? MCS_WEEKNUMBERS : MCS_NOTODAY | MCS_NOTODAYCIRCLE);
    SimulateKeyStroke(picker, VK_RIGHT);
    SimulateKeyDown(picker, VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return !picker->DroppedDown(); }));
    // The key's release reaches whichever has the keyboard now.
    if (picker->Showing()) SimulateKeyUp(picker, VK_RETURN);
    else SimulateKeyUp(&g, VK_RETURN);
    ProcessPendingEvents();
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back().first, TPoint(1, 2));
    EXPECT_EQ(int(changes.back().second), int(day + 1));
    EXPECT_EQ(closeUps, std::vector<TPoint>{TPoint(1, 2)});
    EXPECT_EQ(dropDowns.size(), 1u);
    EXPECT_EQ(g.EditMode(), !direct);
    EXPECT_EQ(picker->Visible(), !direct);
    if (direct) {
      EXPECT_EQ(g.Cells(1, 2), DateToStr(day + 1));
    }
  }
}

}  // namespace

namespace {

// The date-and-time editor: a day stepped with the arrow key is told once, with the cell and
// the editor's new value.
TEST(CellControls, DateAndTimeEditorTellsEachChangeOnce) {
  TGridForm f;
  DEreDuzeroVaro& g = *f.grid;
  EditWith(g, 4, 1, edDateTimeEdit);
  const TDateTime value = EncodeDate(2026, 7, 8) + EncodeTime(9, 45, 0, 0);
  g.SetCells(1, 2, DateTimeToStr(value));
  std::vector<std::pair<TPoint, TDateTime>> changes;
  g.OnDateTimeChange = [&](TObject*, int ACol, int ARow, TDateTime D) { changes.push_back({TPoint(ACol, ARow), D}); };
  g.SetFocus();
  OpenEditor(g, 1, 2);
  TGridDateTimePicker* picker = g.DateAndTimePicker();
  ASSERT_TRUE(picker->Showing());
  SimulateKeyStroke(picker, VK_UP);
  ProcessPendingEvents();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].first, TPoint(1, 2));
  EXPECT_NE(changes[0].second, value);
  EXPECT_NEAR(changes[0].second, picker->DateTime(), 1.0 / 86400);
}

}  // namespace

namespace {

// The date editor's calendar is sized to show a whole month as its settings set it out (week
// numbers widen it, no "Today:" line makes it lower).
TEST(CellControls, DatePickerDropDownSizesTheCalendarToAWholeMonth) {
  TGridForm f;
  DEreDuzeroVaro& g = *f.grid;
  EditWith(g, 4, 1, edDateEdit);
  g.SetCells(1, 2, DateToStr(EncodeDate(2026, 3, 4)));
  TGridDatePicker* picker = g.DateTimePicker();
  picker->SetWeeknumbers(true);
  picker->SetShowToday(false);
  picker->SetShowTodayCircle(false);
  g.SetFocus();
  OpenEditor(g, 1, 2);
  ASSERT_TRUE(picker->Showing());
  SimulateClick(picker, picker->Width() - 6, picker->Height() / 2);
  ASSERT_TRUE(WaitUntil([&] { return picker->DroppedDown(); }));
  HWND cal = reinterpret_cast<HWND>(SendMessage(picker->Handle(), DTM_GETMONTHCAL, 0, 0));
  ASSERT_NE(cal, nullptr);
  RECT need{}, has{};
  SendMessage(cal, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need));
  GetClientRect(cal, &has);
  EXPECT_EQ(has.Width(), need.Width() + 2);
  EXPECT_EQ(has.Height(), need.Height() + 2);
  SimulateKeyStroke(picker, VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !picker->DroppedDown(); }));
}

}  // namespace

// A position set from code while the bar shows over its cell moves the bar at once, so the
// user's next step goes on from there.
TEST_F(CellScrollBarTest, APositionSetFromCodeMovesTheShownBar) {
  ASSERT_NE(bar(), nullptr);
  hover(2, 2);
  ASSERT_TRUE(bar()->Visible());
  g.SetScrollPosition(2, 2, 70);
  EXPECT_EQ(bar()->Position(), 70);
  TScrollBar* b = bar();
  SimulateClick(b, b->Width() / 2, b->Height() - 4);  // the down arrow
  ProcessPendingEvents();
  EXPECT_EQ(g.GetScrollPosition(2, 2), 80);
  // Another cell's position leaves the shown bar alone.
  g.AddScrollBar(1, 2, false);
  g.SetScrollProp(1, 2, TScrollProp{20, 300});
  g.SetScrollPosition(1, 2, 200);
  EXPECT_EQ(bar()->Position(), 80);
}
