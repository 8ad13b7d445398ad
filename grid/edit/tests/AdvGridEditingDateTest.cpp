// The date and time editors over a cell: opened with F2 from the cell's text, and what they
// hold written back when Enter or a click elsewhere ends the edit.
#include <gtest/gtest.h>

#include "grid/edit/AdvGridEditors.h"
#include "grid/store/AdvGridUndoRedo.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/StdCtrls.h"

namespace {
// An editable grid whose column 1 edits dates and column 2 times.
void DateAndTimeColumns(DEreDuzeroVaro* g) {
  g->SetColCount(4);
  g->SetRowCount(4);
  g->SetOptions(g->Options() + goEditing);
  g->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == 1) AEditor = edDateEdit;
    else if (ACol == 2) AEditor = edTimeEdit;
  };
}
}  // namespace

TEST(GridDateEditors, OpenFromTheCellAndWriteBack) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  DateAndTimeColumns(g);
  const TDateTime day = EncodeDate(2026, 3, 4);
  const TDateTime time = EncodeTime(10, 20, 30, 0);
  g->SetCells(1, 1, DateToStr(day));
  g->SetCells(2, 1, TimeToStr(time));
  g->SetFocus();
  ProcessPendingEvents();

  struct Case {
    int Col;
    String Expected;
  } cases[] = {{1, DateToStr(day)}, {2, TimeToStr(time)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Col);
    const TRect cell = g->CellRect(c.Col, 1);
    SimulateClick(g, cell.Left + 4, cell.Top + 4);
    ProcessPendingEvents();
    SimulateKeyStroke(g, VK_F2);
    ProcessPendingEvents();
    ASSERT_TRUE(g->EditMode());
    TGridDatePicker* picker = g->DateTimePicker();
    ASSERT_TRUE(picker->Showing());
    if (c.Col == 1) EXPECT_EQ(picker->Date(), day);
    else EXPECT_NEAR(picker->Time(), time, 1.0 / 86400);
    // Enter ends the edit on its way down; its release reaches the grid.
    SimulateKeyDown(picker, VK_RETURN);
    SimulateKeyUp(g, VK_RETURN);
    ProcessPendingEvents();
    EXPECT_FALSE(picker->Showing());
    EXPECT_EQ(g->Cells(c.Col, 1), c.Expected);
  }
}

// Digits typed into the date or the time editor fill each field before the next: a field is
// left only when it can take no further digit (two digits, four for the year, or a first digit
// no second can follow), and the last field keeps the rest.
TEST(GridDateEditors, TypedDigitsFillEachFieldBeforeTheNext) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  DateAndTimeColumns(g);
  g->SetFocus();
  ProcessPendingEvents();
  const TDateTime day = EncodeDate(2026, 3, 4);
  struct Case {
    int Col;
    const char16_t* Typed;
    TDateTime Stored;
  } cases[] = {
      {2, u"1130", EncodeTime(11, 30, 0, 0)},   {2, u"0905", EncodeTime(9, 5, 0, 0)},
      {2, u"2359", EncodeTime(23, 59, 0, 0)},   {2, u"345", EncodeTime(3, 45, 0, 0)},
      {2, u"123456", EncodeTime(12, 34, 56, 0)}, {1, u"20270512", EncodeDate(2027, 5, 12)},
      {1, u"202759", EncodeDate(2027, 5, 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Typed, c.Typed + std::char_traits<char16_t>::length(c.Typed)));
    g->SetCells(1, 1, DateToStr(day));
    g->SetCells(2, 1, TimeToStr(0));
    const TRect cell = g->CellRect(c.Col, 1);
    SimulateClick(g, cell.Left + 4, cell.Top + 4);
    ProcessPendingEvents();
    SimulateKeyStroke(g, VK_F2);
    ProcessPendingEvents();
    TGridDatePicker* picker = g->DateTimePicker();
    ASSERT_TRUE(picker->Focused());
    for (Char ch : String(c.Typed)) {
      SimulateChar(picker, ch);
      // The digit, then the look at the field it went into, then the move that look posts.
      ProcessPendingEvents();
      ProcessPendingEvents();
    }
    SimulateKeyDown(picker, VK_RETURN);
    SimulateKeyUp(g, VK_RETURN);
    ProcessPendingEvents();
    EXPECT_EQ(g->Cells(c.Col, 1), c.Col == 1 ? DateToStr(c.Stored) : TimeToStr(c.Stored));
  }
}

// The date picker left by a click on another control ends the edit as one undo step, also
// where the grid's own cell gate would not see it: the node column's cell of a contracted
// node, current because the only other column was hidden.
TEST(GridDateEditors, APickerLeftForAnotherControlIsOneUndoStep) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  auto* other = new TEdit(&f.form);
  other->SetParent(&f.form);
  other->SetBounds(0, 320, 100, 24);
  auto* undo = new TAdvGridUndoRedo(&f.form);
  g->SetUndoRedo(undo);
  g->SetFixedCols(0);
  g->SetColCount(2);
  g->SetRowCount(6);
  g->SetOptions(g->Options() + goEditing);
  g->OnGetEditorType = [](TObject*, int, int, TEditorType& AEditor) { AEditor = edDateEdit; };
  const String day = DateToStr(EncodeDate(2026, 3, 4));
  for (int r = 1; r < 6; ++r) g->SetCells(0, r, day);
  g->AddNode(1, 3);
  g->ContractNode(1);
  g->SetFocus();
  g->SetCol(1);
  g->SetRow(1);
  g->HideColumn(1);
  ProcessPendingEvents();
  ASSERT_EQ(g->Col(), 0);
  SimulateKeyStroke(g, VK_F2);
  ProcessPendingEvents();
  ASSERT_TRUE(g->DateTimePicker()->Showing());
  SimulateKeyStroke(g->DateTimePicker(), VK_UP);
  SimulateClick(other, 5, 5);
  ProcessPendingEvents();
  EXPECT_FALSE(g->DateTimePicker()->Showing());
  EXPECT_NE(g->Cells(0, 1), day);
  ASSERT_TRUE(undo->CanUndo());
  undo->Undo();
  EXPECT_EQ(g->Cells(0, 1), day);
}
