// Where an edit goes on after the keys that end it and the character that starts it: Enter
// moving on, the typed first character in every special editor, the message that reports the
// edit done, the cell gate's refusals and what follows a move (row updates), the combo list
// calls, check boxes after a read-only cell, group checks, and focus coming back to the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "grid/edit/AdvGridEditing.h"
#include "grid/edit/AdvGridEditors.h"
#include "grid/edit/AdvGridInplaceEdit.h"
#include "grid/store/AdvGridUndoRedo.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/ui/StdCtrls.h"

namespace {

// A 5 x 5 grid that edits; column 1 of kind Kind.
struct TFlowGrid : TGridForm {
  TEditorType Kind = edNormal;
  int EditingDone = 0;
  TFlowGrid() {
    grid->SetColCount(5);
    grid->SetRowCount(5);
    grid->SetOptions(grid->Options() + goEditing);
    grid->OnGetEditorType = [this](TObject*, int ACol, int, TEditorType& E) {
      if (ACol == 1) E = Kind;
    };
    grid->OnEditingDone = [this](TObject*) { ++EditingDone; };
    grid->SetFocus();
    ProcessPendingEvents();
  }
  TInplaceEdit* Edit() const { return grid->InplaceEditor(); }
  bool TextEditing() const { return Edit() != nullptr && Edit()->Visible(); }
  TWinControl* Keyboard() const { return TextEditing() ? static_cast<TWinControl*>(Edit()) : grid; }
  void Key(Word K) {
    SimulateKeyDown(Keyboard(), K);
    SimulateKeyUp(Keyboard(), K);
    ProcessPendingEvents();
  }
  TPoint Mid(int C, int R) const {
    TRect r = grid->CellRect(C, R);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  void Click(int C, int R) {
    const TPoint p = Mid(C, R);
    SimulateClick(grid, p.X, p.Y);
    ProcessPendingEvents();
  }
  TPoint Current() const { return TPoint(grid->Col(), grid->Row()); }
  // Enter in an open editor; its release reaches the grid, where the keyboard is then.
  void EnterIn(TWinControl* Editor) {
    SimulateKeyDown(Editor, VK_RETURN);
    SimulateKeyUp(grid, VK_RETURN);
    ProcessPendingEvents();
  }
};

TEST(GridEditingFlow, EnterInTheTextEditorStoresAndMovesOnWithAdvanceOnEnter) {
  for (bool autoEdit : {true, false}) {
    TFlowGrid g;
    g.grid->SetCells(1, 1, u"old");
    g.grid->Navigation()->SetEditSelectAll(false);
    g.grid->Navigation()->SetAdvanceOnEnter(true);
    g.grid->Navigation()->SetAdvanceAutoEdit(autoEdit);
    SimulateKeyStroke(g.grid, VK_F2);
    ASSERT_TRUE(g.TextEditing());
    SimulateTyping(g.Edit(), u"x");
    g.Key(VK_RETURN);
    EXPECT_EQ(g.grid->Cells(1, 1), u"oldx") << autoEdit;
    EXPECT_EQ(g.Current(), TPoint(2, 1)) << autoEdit;
    // AdvanceAutoEdit opens the next cell's editor at once.
    EXPECT_EQ(g.TextEditing(), autoEdit);
    EXPECT_EQ(g.EditingDone, 1) << autoEdit;
  }
  // Without AdvanceOnEnter Enter ends the edit on the cell.
  TFlowGrid g;
  SimulateKeyStroke(g.grid, VK_F2);
  SimulateTyping(g.Edit(), u"y");
  g.Key(VK_RETURN);
  EXPECT_FALSE(g.TextEditing());
  EXPECT_EQ(g.Current(), TPoint(1, 1));
  EXPECT_EQ(g.grid->Cells(1, 1), u"y");
}

// How editors open and are left. The character that opens an editor is posted to it as WM_CHAR and
// typed there by the platform (a pick list searches its items by it); it replaces the value, so a
// memo starts empty and a unit edit on a text without a listed unit shows that text whole.
// EditingDone posts "GridEditDone", which the grid's WndProc answers with OnEditCellDone.
//
// A special editor (a spin, combo, button, date or drop-down editor) that loses the focus to a
// control outside the grid validates the value it stored at once, one undo step
// (TGridEditorLink::EditorLeft); a press on a cell leaves that to the cell gate, so that a refused
// value keeps its cell (GridDateEditors.APickerLeftForAnotherControlIsOneUndoStep, the
// GridEditing tests of a refused value). The refusal balloon goes when another cell becomes
// current (GridEditing.ARefusedValueShowsTheInvalidEntryBalloonAtTheEditor).

// The character typed on a cell opens its editor and is its first character; Enter stores it.
TEST(GridEditingFlow, TheCharacterThatOpensASpecialEditorIsTypedIntoIt) {
  struct TCase {
    TEditorType Kind;
    const char16_t* Old;
    Char Typed;
    const char16_t* Stored;
  };
  const TCase cases[] = {
      {edSpinEdit, u"3", u'7', u"7"},        {edFloatSpinEdit, u"3", u'7', u"7.00"},
      {edComboEdit, u"old", u'x', u"x"},     {edEditBtn, u"old", u'a', u"a"},
      {edNumericEditBtn, u"12", u'5', u"5"}, {edUnitEditBtn, u"old", u'b', u"b"},
  };
  for (const TCase& c : cases) {
    TFlowGrid g;
    g.Kind = c.Kind;
    g.grid->SetCells(1, 1, c.Old);
    SimulateChar(g.grid, c.Typed);
    ProcessPendingEvents();
    TWinControl* editor = g.grid->EditCtrl;
    ASSERT_NE(editor, nullptr) << int(c.Kind);
    ASSERT_TRUE(editor->Showing()) << int(c.Kind);
    EXPECT_TRUE(editor->Focused()) << int(c.Kind);
    EXPECT_EQ(editor->Text(), String(1, c.Typed)) << int(c.Kind);
    g.EnterIn(editor);
    EXPECT_EQ(g.grid->Cells(1, 1), String(c.Stored)) << int(c.Kind);
  }
}

// With RangeSelectAndEdit (no goEditing) a typed character starts editing as well, and is kept.
TEST(GridEditingFlow, RangeSelectAndEditKeepsTheTypedCharacter) {
  for (TEditorType kind : {edNormal, edSpinEdit}) {
    TFlowGrid g;
    g.Kind = kind;
    g.grid->SetOptions(g.grid->Options() - goEditing);
    g.grid->MouseActions()->SetRangeSelectAndEdit(true);
    g.grid->SetCells(1, 1, u"3");
    SimulateChar(g.grid, u'7');
    ProcessPendingEvents();
    TWinControl* editor = kind == edNormal ? static_cast<TWinControl*>(g.Edit()) : g.grid->EditCtrl;
    ASSERT_NE(editor, nullptr) << int(kind);
    ASSERT_TRUE(editor->Visible()) << int(kind);
    EXPECT_EQ(editor->Text(), u"7") << int(kind);
    g.EnterIn(editor);
    EXPECT_EQ(g.grid->Cells(1, 1), u"7") << int(kind);
  }
}

// A digit typed on a date or time cell opens the picker and goes into its first field (the
// year of the date, the hour of the time): the following digits complete it.
TEST(GridEditingFlow, TheCharacterThatOpensADateOrTimePickerIsItsFirstDigit) {
  struct TCase {
    TEditorType Kind;
    String Old;
    const char16_t* Typed;  // after the first character, '1'
    String Stored;
  };
  const TCase cases[] = {
      {edDateEdit, DateToStr(EncodeDate(2024, 5, 17)), u"999", DateToStr(EncodeDate(1999, 5, 17))},
      {edTimeEdit, TimeToStr(EncodeTime(8, 30, 0, 0)), u"4", TimeToStr(EncodeTime(14, 30, 0, 0))},
  };
  for (const TCase& c : cases) {
    TFlowGrid g;
    g.Kind = c.Kind;
    g.grid->SetCells(1, 1, c.Old);
    SimulateChar(g.grid, u'1');
    ProcessPendingEvents();
    TWinControl* picker = g.grid->EditCtrl;
    ASSERT_NE(picker, nullptr) << int(c.Kind);
    SimulateTyping(picker, c.Typed);
    g.EnterIn(picker);
    EXPECT_EQ(g.grid->Cells(1, 1), c.Stored) << int(c.Kind);
  }
}

// Every special editor kind opens on the current cell by F2, by a typed character (which it
// then holds) and by a click on it, and ends by Enter, Tab, Escape or a click on another cell:
// all but Escape store what the editor holds, Escape keeps the cell as it was, and Tab and the
// click move on. Check boxes and buttons store nothing; a check box keeps Tab, a button Enter
// and Tab (they are not its keys).
TEST(GridEditingFlow, EverySpecialEditorOpensByF2TypingOrAClickAndEndsByEnterTabEscapeOrAClick) {
  const String date = DateToStr(EncodeDate(2024, 5, 17)), time = TimeToStr(EncodeTime(8, 30, 0, 0));
  enum TEnd { eEnter, eTab, eEscape, eClick };
  struct TKind {
    TEditorType Kind;
    String Old;
    String Kept;         // stored after an edit that changed nothing
    Char Typed;          // 0: no typed start for this kind (tested apart or none)
    String TypedStored;  // stored after the typed character alone
    std::vector<TEnd> Ends = {eEnter, eTab, eEscape, eClick};
  };
  const TKind kinds[] = {
      {edSpinEdit, u"3", u"3", u'7', u"7"},
      {edFloatSpinEdit, u"3.00", u"3.00", u'7', u"7.00"},
      {edComboEdit, u"old", u"old", u'x', u"x"},
      {edComboList, u"green", u"green", u'b', u"blue"},
      {edEditBtn, u"old", u"old", u'a', u"a"},
      {edNumericEditBtn, u"12", u"12", u'5', u"5"},
      {edFloatEditBtn, u"1.5", u"1.5", u'2', u"2"},
      {edUnitEditBtn, u"old", u"old", u'b', u"b"},  // no unit: the whole text
      {edNumericUnitEditBtn, u"12cm", u"12cm", u'5', u"5cm"},
      {edDateEdit, date, date, 0, u""},
      {edTimeEdit, time, time, 0, u""},
      {edCheckBox, u"box", u"box", 0, u"", {eEnter, eEscape, eClick}},
      {edButton, u"press", u"press", 0, u"", {eEscape, eClick}},
      {edMemoDropDown, u"memo", u"memo", u'm', u"m"},
      {edCalculatorDropDown, u"12", u"12", u'5', u"5.00"},
      {edTrackbarDropDown, u"42", u"42", 0, u""},
  };
  enum TOpen { oF2, oChar, oClick };
  for (const TKind& k : kinds) {
    for (TOpen open : {oF2, oChar, oClick}) {
      if (open == oChar && k.Typed == 0) continue;
      for (TEnd end : k.Ends) {
        SCOPED_TRACE(testing::Message() << "kind " << int(k.Kind) << ", open " << open << ", end " << end);
        TFlowGrid g;
        g.Kind = k.Kind;
        g.grid->SetOptions(g.grid->Options() + goTabs);
        g.grid->Navigation()->SetAdvanceAutoEdit(false);  // Tab leaves no editor open
        g.grid->TrackbarDropDown()->SetMax(100);
        g.grid->BtnUnitEdit()->Units()->Add(u"cm");
        g.grid->OnGetEditorProp = [&](TObject*, int, int, TEditLink*) {
          if (k.Kind != edComboList) return;
          g.grid->ClearComboString();
          for (const char16_t* item : {u"red", u"green", u"blue"}) g.grid->AddComboString(item);
        };
        g.grid->SetCells(1, 1, k.Old);
        switch (open) {
          case oF2: SimulateKeyStroke(g.grid, VK_F2); break;
          case oChar: SimulateChar(g.grid, k.Typed); break;
          case oClick: {
            const TPoint p = g.Mid(1, 1);
            SimulateClick(g.grid, p.X, p.Y);
            break;
          }
        }
        ProcessPendingEvents();
        TWinControl* editor = k.Kind == edCheckBox ? static_cast<TWinControl*>(g.grid->EditCheck()) : g.grid->EditCtrl;
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->Showing());
        EXPECT_TRUE(g.grid->EditMode());
        EXPECT_TRUE(editor->Focused() || editor->ContainsControl(Screen->ActiveControl()));
        if (open == oChar) {
          EXPECT_EQ(editor->Text(), k.Kind == edComboList ? k.TypedStored : String(1, k.Typed));
        }
        switch (end) {
          case eEnter: g.EnterIn(editor); break;
          case eTab:
          case eEscape: {
            const Word key = end == eTab ? VK_TAB : VK_ESCAPE;
            SimulateKeyDown(Screen->ActiveControl(), key);
            SimulateKeyUp(g.grid->Focused() ? static_cast<TWinControl*>(g.grid) : Screen->ActiveControl(), key);
            ProcessPendingEvents();
            break;
          }
          case eClick: g.Click(3, 3); break;
        }
        EXPECT_FALSE(editor->Showing());
        EXPECT_FALSE(g.grid->EditMode());
        const bool stores = k.Kind != edCheckBox && k.Kind != edButton && end != eEscape;
        String typed = k.TypedStored;
        if (k.Kind == edCalculatorDropDown && end == eTab) typed = String(1, k.Typed);  // only Enter computes
        EXPECT_EQ(g.grid->Cells(1, 1), !stores ? k.Old : open == oChar ? typed : k.Kept);
        EXPECT_EQ(g.Current(), end == eTab ? TPoint(2, 1) : end == eClick ? TPoint(3, 3) : TPoint(1, 1));
      }
    }
  }
}

TEST(GridEditingFlow, EditCellDoneFollowsTheEditForTheEditedCell) {
  for (TEditorType kind : {edNormal, edComboEdit}) {
    TFlowGrid g;
    g.Kind = kind;
    std::vector<TPoint> done;
    g.grid->OnEditCellDone = [&](TObject*, int C, int R) { done.push_back(TPoint(C, R)); };
    SimulateKeyStroke(g.grid, VK_F2);
    ProcessPendingEvents();
    TWinControl* editor = kind == edNormal ? static_cast<TWinControl*>(g.Edit()) : g.grid->EditCtrl;
    ASSERT_NE(editor, nullptr);
    SimulateTyping(editor, u"z");
    SimulateKeyDown(editor, VK_RETURN);
    EXPECT_TRUE(done.empty()) << "posted, not sent";
    SimulateKeyUp(g.grid, VK_RETURN);
    ProcessPendingEvents();
    EXPECT_EQ(done, std::vector<TPoint>{TPoint(1, 1)}) << int(kind);
  }
  // With editing on double clicks only the report also ends editing.
  TFlowGrid g;
  g.grid->MouseActions()->SetEditOnDblClickOnly(true);
  SimulateKeyStroke(g.grid, VK_F2);
  SimulateTyping(g.Edit(), u"q");
  g.Key(VK_RETURN);
  EXPECT_FALSE(g.grid->Options().Contains(goEditing));
  EXPECT_EQ(g.grid->Cells(1, 1), u"q");
}

// OnRowUpdate (the row-changed event) fires wherever the current row may change: a write of Row, a
// move of the current cell to another row, and a sort (QSort, the header click): one that leaves
// the current row in place reports that row as both old and new, as it now holds other data; with
// Navigation.MoveRowOnSort the row follows its data and the Row write reports the move.

TEST(GridEditingFlow, KeyAndMouseMovesFireRowUpdateOncePerRowChange) {
  TFlowGrid g;
  std::vector<TPoint> updates;
  g.grid->OnRowUpdate = [&](TObject*, int OldRow, int NewRow) { updates.push_back(TPoint(OldRow, NewRow)); };
  g.Key(VK_DOWN);
  g.Key(VK_RIGHT);  // same row: no update
  g.Click(3, 4);
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_EQ(updates[0].Y, 2);
  EXPECT_EQ(updates[1], TPoint(2, 4));
}

// A header click's sort tells of the current row too: left in place it now holds other data
// (the same row reported); with MoveRowOnSort it followed its data to another row.
TEST(GridEditingFlow, AHeaderClickSortFiresRowUpdateForTheCurrentRow) {
  TFlowGrid g;
  g.grid->SortSettings()->SetShow(true);
  const char16_t* texts[] = {u"d", u"c", u"b", u"a"};
  for (int r = 1; r <= 4; ++r) g.grid->SetCells(1, r, texts[r - 1]);
  std::vector<TPoint> updates;
  g.grid->OnRowUpdate = [&](TObject*, int OldRow, int NewRow) { updates.push_back(TPoint(OldRow, NewRow)); };
  g.Click(2, 2);
  updates.clear();
  g.Click(1, 0);
  ASSERT_EQ(g.grid->Cells(1, 1), u"a");
  EXPECT_EQ(updates, (std::vector<TPoint>{TPoint(2, 2)}));
  EXPECT_EQ(g.Current(), TPoint(2, 2));
  updates.clear();
  g.grid->Navigation()->SetMoveRowOnSort(true);
  g.Click(1, 0);  // "b" in row 2 goes to row 3
  ASSERT_EQ(g.grid->Cells(1, 1), u"d");
  EXPECT_EQ(updates, (std::vector<TPoint>{TPoint(2, 3)}));
  EXPECT_EQ(g.Current(), TPoint(2, 3));
}

// After a move by key or mouse the window shows the active row, the active cell's headers and
// the row indicator at the new cell only: what painting left on screen is read back.
TEST(GridEditingFlow, AMoveRepaintsTheActiveRowHeadersAndIndicatorForTheNewCell) {
  TFlowGrid g;
  g.grid->SetOptions(g.grid->Options() - goEditing);
  g.grid->SetColor(clWhite);
  g.grid->SetActiveRowShow(true);
  g.grid->SetActiveRowColor(clYellow);
  g.grid->SetActiveCellShow(true);
  g.grid->SetActiveCellColor(clLime);
  TBitmap glyph;
  glyph.SetSize(8, 8);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect(0, 0, 8, 8));
  glyph.Canvas()->SetPixels(0, 7, clWhite);  // the transparent colour
  g.grid->SetRowIndicator(&glyph);
  g.grid->Invalidate();
  ProcessPendingEvents();
  auto shows = [&](TBitmap& Shown, int C, int R, TColor Colour, int Dx = 0) {
    const TRect r = g.grid->CellRect(C, R);
    return PixelNear(Shown, r.Left + 5 + Dx, r.Top + 3, Colour, 8);
  };
  const std::pair<const char*, std::function<void()>> moves[] = {
      {"Down", [&] { g.Key(VK_DOWN); }},
      {"Right", [&] { g.Key(VK_RIGHT); }},
      {"click", [&] { g.Click(4, 4); }},
  };
  for (const auto& [what, move] : moves) {
    const TPoint from = g.Current();
    move();
    const TPoint to = g.Current();
    ASSERT_NE(from, to) << what;
    std::unique_ptr<TBitmap> shown = ShownPixels(g.grid);
    ASSERT_NE(shown, nullptr);
    // The active row: another cell of the row left and of the row entered.
    const int other = to.X == 3 ? 2 : 3;
    EXPECT_EQ(shows(*shown, other, from.Y, clYellow), from.Y == to.Y) << what;
    EXPECT_TRUE(shows(*shown, other, to.Y, clYellow)) << what;
    // The headers of the column and the row of the current cell.
    EXPECT_EQ(shows(*shown, from.X, 0, clLime), from.X == to.X) << what;
    EXPECT_TRUE(shows(*shown, to.X, 0, clLime)) << what;
    EXPECT_TRUE(shows(*shown, 0, to.Y, clRed)) << what;  // the indicator, then the header colour
    EXPECT_TRUE(shows(*shown, 0, to.Y, clLime, 12)) << what;
    if (from.Y != to.Y) {
      EXPECT_FALSE(shows(*shown, 0, from.Y, clRed)) << what;
      EXPECT_FALSE(shows(*shown, 0, from.Y, clLime, 12)) << what;
    }
  }
}

// The one selection listener hears of every move with the row moved to and the column still
// the old one; a second registration replaces the first, and unregistering clears it whoever asks.
TEST(GridEditingFlow, TheSelectionListenerHearsEachMoveUntilUnregistered) {
  struct TListener : IDEreDuzeroVaroSelect {
    std::vector<TPoint> Heard;
    void NotifySelection(int ACol, int ARow) override { Heard.push_back(TPoint(ACol, ARow)); }
  } first, second;
  TFlowGrid g;
  g.grid->SetOptions(g.grid->Options() - goEditing);
  g.grid->RegisterSelListener(&first);
  g.grid->RegisterSelListener(&second);
  g.Key(VK_RIGHT);
  g.Key(VK_DOWN);
  g.Click(4, 3);
  EXPECT_TRUE(first.Heard.empty());
  EXPECT_EQ(second.Heard, (std::vector<TPoint>{TPoint(1, 1), TPoint(2, 2), TPoint(2, 3)}));
  g.grid->UnRegisterSelListener(&first);
  g.Key(VK_UP);
  EXPECT_EQ(second.Heard.size(), 3u);
}

TEST(GridEditingFlow, DisabledRowsAreSkippedOnlyWithSkipDisabledRows) {
  for (bool skip : {true, false}) {
    TFlowGrid g;
    g.grid->SetOptions(g.grid->Options() - goEditing);
    g.grid->Navigation()->SetSkipDisabledRows(skip);
    g.grid->SetRowEnabled(3, false);
    g.Click(2, 3);
    EXPECT_EQ(g.Current(), skip ? TPoint(1, 1) : TPoint(2, 3)) << skip;
  }
}

// After the current cell was read-only (by its cell properties) the grid switched editing off
// for it alone: a check box in the next cell still toggles by the first click and by Space.
TEST(GridEditingFlow, CheckBoxTogglesAfterAReadOnlyCell) {
  TFlowGrid g;
  g.grid->SetReadOnly(2, 2, true);
  g.grid->AddCheckBox(3, 2, false, false);
  g.Click(2, 2);
  ASSERT_EQ(g.Current(), TPoint(2, 2));
  g.Click(3, 2);
  bool state = false;
  g.grid->GetCheckBoxState(3, 2, state);
  EXPECT_TRUE(state);
  g.Key(VK_SPACE);
  g.grid->GetCheckBoxState(3, 2, state);
  EXPECT_FALSE(state);
}

TEST(GridEditingFlow, ComboListCallsFillTheOneComboAndMapCellTexts) {
  TFlowGrid g;
  g.Kind = edComboList;
  g.grid->OnGetEditorProp = [&](TObject*, int, int, TEditLink*) {
    g.grid->ClearComboString();
    g.grid->AddComboString(u"red");
    g.grid->AddComboStringObject(u"green", g.grid);
    g.grid->AddComboString(u"blue");
  };
  g.grid->SetCells(1, 1, u"green");
  EXPECT_EQ(g.grid->GetComboIndex(1, 1), 1);
  EXPECT_EQ(g.grid->GetComboCount(), 3);
  g.grid->SetComboIndex(1, 2, 2);
  EXPECT_EQ(g.grid->Cells(1, 2), u"blue");
  EXPECT_ANY_THROW(g.grid->SetComboIndex(1, 2, 7));
  g.grid->SetCells(1, 3, u"grey");
  EXPECT_EQ(g.grid->GetComboIndex(1, 3), -1);
  EXPECT_TRUE(g.grid->RemoveComboString(u"blue"));
  EXPECT_FALSE(g.grid->RemoveComboString(u"blue"));
  EXPECT_EQ(g.grid->GetComboCount(), 2);
  EXPECT_FALSE(g.grid->SetComboSelectionString(u"grey"));
  // The preselection takes a cell whose text is no item.
  g.grid->SetComboSelection(1);
  g.Click(1, 3);
  SimulateKeyStroke(g.grid, VK_F2);
  ProcessPendingEvents();
  ASSERT_NE(g.grid->EditCtrl, nullptr);
  EXPECT_EQ(g.grid->EditCtrl->Text(), u"green");
}

// With AutoCheckGroup a node's box sets its rows, and a row's box makes its node checked,
// unchecked or grayed by what the rows agree on.
TEST(GridEditingFlow, GroupChecksGoFromTheNodeToItsRowsAndBack) {
  TFlowGrid g;
  g.grid->SetOptions(g.grid->Options() - goEditing);
  g.grid->SetRowCount(6);
  g.grid->Grouping()->SetAutoCheckGroup(true);
  g.grid->AddNode(1, 4);  // rows 1 .. 4
  g.grid->AddCheckBox(2, 1, cbUnchecked);
  for (int r = 2; r <= 4; ++r) g.grid->AddCheckBox(2, r, false, false);
  auto nodeState = [&] {
    TCheckBoxState s = cbUnchecked;
    g.grid->GetCheckBoxState(2, 1, s);
    return s;
  };
  auto rowState = [&](int R) {
    bool s = false;
    g.grid->GetCheckBoxState(2, R, s);
    return s;
  };
  g.grid->ToggleCheckBox(2, 1);
  EXPECT_EQ(nodeState(), cbChecked);
  for (int r = 2; r <= 4; ++r) EXPECT_TRUE(rowState(r)) << r;
  g.grid->ToggleCheckBox(2, 3);
  EXPECT_EQ(nodeState(), cbGrayed);
  g.grid->ToggleCheckBox(2, 2);
  g.grid->ToggleCheckBox(2, 4);
  EXPECT_EQ(nodeState(), cbUnchecked);
  EXPECT_FALSE(g.grid->ToggleCheckBox(3, 3));  // no box there
}

// WM_SETFOCUS tells where the focus came from: with AlwaysEdit the editor opens again when the
// focus comes back from another control, while the editor that gives the grid the focus back
// (Escape) stays closed instead of opening again at once.
TEST(GridEditingFlow, AlwaysEditReopensTheEditorWhenTheFocusComesBackFromElsewhere) {
  TFlowGrid g;
  TEdit* other = new TEdit(&g.form);
  other->SetParent(&g.form);
  other->SetBounds(510, 10, 80, 24);
  g.grid->Navigation()->SetAlwaysEdit(true);
  SimulateKeyStroke(g.grid, VK_F2);
  ASSERT_TRUE(g.TextEditing());
  other->SetFocus();
  ProcessPendingEvents();
  EXPECT_FALSE(g.TextEditing());
  g.grid->SetFocus();
  ProcessPendingEvents();
  ASSERT_TRUE(g.TextEditing());
  SimulateKeyDown(g.Edit(), VK_ESCAPE);
  SimulateKeyUp(g.grid, VK_ESCAPE);
  ProcessPendingEvents();
  EXPECT_FALSE(g.TextEditing());
  EXPECT_TRUE(g.grid->Focused());
}

// Once the grid shows the edit process (a text edit started it), a spin editor's changes reach
// the cell while the editor is still open.
TEST(GridEditingFlow, TheEditProcessShowsEachSpinChangeInTheCell) {
  TFlowGrid g;
  g.Kind = edSpinEdit;
  g.grid->SetCells(1, 1, u"3");
  g.Click(2, 2);
  SimulateKeyStroke(g.grid, VK_F2);
  ASSERT_TRUE(g.TextEditing());
  g.Key(VK_ESCAPE);
  g.Click(1, 1);
  SimulateKeyStroke(g.grid, VK_F2);
  ProcessPendingEvents();
  TWinControl* spin = g.grid->EditCtrl;
  ASSERT_NE(spin, nullptr);
  SimulateTyping(spin, u"5");
  EXPECT_TRUE(spin->Visible());
  EXPECT_EQ(g.grid->Cells(1, 1), spin->Text());
  EXPECT_NE(g.grid->Cells(1, 1), u"3");
}

TEST(GridEditingFlow, MetroScrollingHidesTheStandardBars) {
  TFlowGrid g;
  g.grid->SetRowCount(200);
  g.grid->SetScrollType(ssMetro);
  EXPECT_EQ(g.grid->ScrollBars(), ssNone);
}

}  // namespace

// Enter with AdvanceOnEnter and AdvanceAutoEdit (its default) in a special editor whose next
// cell, right or down, has the same editor kind: the edit ends, the same editor opens on the
// next cell with that cell's value, and so on once more; the editor being rebuilt while it
// handles the key brings nothing down.
TEST(GridEditingFlow, EnterOpensTheSameEditorKindInTheNextCellRightOrDown) {
  const String date1 = DateToStr(EncodeDate(2024, 5, 17)), date2 = DateToStr(EncodeDate(2023, 1, 2));
  struct TKind {
    TEditorType Kind;
    String A, B;  // the first cell's text and the next one's
  };
  const TKind kinds[] = {
      {edSpinEdit, u"3", u"4"},
      {edFloatSpinEdit, u"3.00", u"4.00"},
      {edTimeSpinEdit, u"08:30:00", u"09:15:00"},
      {edDateSpinEdit, date1, date2},
      {edComboEdit, u"one", u"two"},
      {edComboList, u"red", u"blue"},
      {edEditBtn, u"one", u"two"},
      {edNumericEditBtn, u"12", u"13"},
      {edFloatEditBtn, u"1.5", u"2.5"},
      {edUnitEditBtn, u"one", u"two"},
      {edNumericUnitEditBtn, u"12cm", u"13cm"},
      {edDateEdit, date1, date2},
      {edDateEditUpDown, date1, date2},
      {edTimeEdit, TimeToStr(EncodeTime(8, 30, 0, 0)), TimeToStr(EncodeTime(9, 15, 0, 0))},
      {edCalculatorDropDown, u"12.00", u"13.00"},
      {edTrackbarDropDown, u"42", u"43"},
      {edTimePickerDropDown, u"08:30:00", u"09:15:00"},
      {edDetailDropDown, u"one", u"two"},
  };
  int reports = 0;
  TExceptionReport previous = SetExceptionReport([&](const String&) { ++reports; });
  for (const TKind& k : kinds) {
    for (TAdvanceDirection dir : {adLeftRight, adTopBottom}) {
      SCOPED_TRACE(testing::Message() << "kind " << int(k.Kind) << ", direction " << int(dir));
      TFlowGrid g;
      g.grid->OnGetEditorType = [&](TObject*, int, int, TEditorType& E) { E = k.Kind; };
      g.grid->OnGetEditorProp = [&](TObject*, int, int, TEditLink*) {
        if (k.Kind != edComboList) return;
        g.grid->ClearComboString();
        for (const char16_t* item : {u"red", u"green", u"blue"}) g.grid->AddComboString(item);
      };
      g.grid->Navigation()->SetAdvanceOnEnter(true);
      g.grid->Navigation()->SetAdvanceDirection(dir);
      g.grid->TrackbarDropDown()->SetMax(100);
      g.grid->BtnUnitEdit()->Units()->Add(u"cm");
      const TPoint next = dir == adLeftRight ? TPoint(2, 1) : TPoint(1, 2);
      const TPoint third = dir == adLeftRight ? TPoint(3, 1) : TPoint(1, 3);
      g.grid->SetCells(1, 1, k.A);
      g.grid->SetCells(next.X, next.Y, k.B);
      g.grid->SetCells(third.X, third.Y, k.A);
      g.grid->FocusCell(1, 1);
      SimulateKeyStroke(g.grid, VK_F2);
      ProcessPendingEvents();
      for (const TPoint& to : {next, third}) {
        TWinControl* editor = g.grid->EditCtrl;
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->Showing());
        const String shown = editor->Text();
        SimulateKeyDown(editor, VK_RETURN);
        SimulateKeyUp(editor, VK_RETURN);
        ProcessPendingEvents();
        ASSERT_EQ(g.Current(), to);
        ASSERT_TRUE(g.grid->EditMode());
        ASSERT_NE(g.grid->EditCtrl, nullptr);
        EXPECT_TRUE(g.grid->EditCtrl->Showing());
        EXPECT_TRUE(g.grid->EditCtrl->Focused() || g.grid->EditCtrl->ContainsControl(Screen->ActiveControl()));
        const TRect cell = g.grid->CellRect(to.X, to.Y);
        EXPECT_EQ(g.grid->EditCtrl->Left(), cell.Left);
        EXPECT_EQ(g.grid->EditCtrl->Top(), cell.Top);
        // It shows the next cell's value (each differs from its neighbour's).
        EXPECT_NE(g.grid->EditCtrl->Text(), shown);
      }
      SimulateKeyDown(Screen->ActiveControl(), VK_ESCAPE);
      SimulateKeyUp(g.grid, VK_ESCAPE);
      ProcessPendingEvents();
      EXPECT_FALSE(g.grid->EditMode());
      EXPECT_EQ(g.grid->Cells(1, 1), k.A);
      EXPECT_EQ(g.grid->Cells(next.X, next.Y), k.B);
      EXPECT_EQ(g.grid->Cells(third.X, third.Y), k.A);
    }
  }
  SetExceptionReport(previous);
  EXPECT_EQ(reports, 0);
}

// A cell whose text is no date (a number, a time alone, a word) opens the date picker on today.
TEST(GridEditingFlow, TheDatePickerOpensOnTodayOverATextThatIsNoDate) {
  for (const char16_t* text : {u"10", u"1", u"n/a"}) {
    SCOPED_TRACE(StringToUTF8(text));
    TFlowGrid g;
    g.Kind = edDateEdit;
    g.grid->SetCells(1, 1, text);
    g.grid->FocusCell(1, 1);
    g.grid->SetCol(1);
    g.grid->SetRow(1);
    g.Key(VK_F2);
    ASSERT_TRUE(g.grid->EditMode());
    EXPECT_EQ(Trunc(g.grid->DateTimePicker()->Date()), Trunc(Date()));
    g.Key(VK_ESCAPE);
    EXPECT_EQ(g.grid->Cells(1, 1), text);
  }
}

// An editor the user did not change stores nothing, however its edit ends: Enter, Tab, a click
// on another cell, a click on another control, or, with DirectEdit, a click that opened it
// and one that goes on to the next cell. Each text below is one its editor cannot hold as it
// stands (it would store its own reading of it). The same after a text edit of another cell,
// which has the cell show an editor's changes as they happen: the editor's own change as it
// closes (a spin showing its limit) is no change of the user's.
//
// Why: what an editor shows may be only its reading of the cell ("n/a" in a spin shows 0, a text
// that is no date shows today), so the grid keeps what it was shown with (KindEditorValue) and
// compares; any text change after the editor is shown counts as the user's. A changed editor
// stores as ever, and with a cell checker a refused value gives back the old text or the handler's
// own correction, never the checker's
// (GridEditing.ARefusedValueLeavesNothingOfTheCellCheckerInTheCell).
TEST(GridEditingFlow, AnEditorLeftUnchangedKeepsTheCellAsItWas) {
  enum TEnd { eEnter, eTab, eClick, eDirectClick, eFocusLoss };
  struct TKind {
    TEditorType Kind;
    String Text;
    std::vector<TEnd> Ends = {eEnter, eTab, eClick, eDirectClick, eFocusLoss};
    bool Multiline = false;
  };
  const std::vector<TEnd> all = {eEnter, eTab, eClick, eDirectClick, eFocusLoss};
  const TKind kinds[] = {
      // The text editor shows each line break as CR LF: a lone LF or CR stays as it was.
      {edNormal, u"a\nb"},
      {edNormal, u"a\rb"},
      {edNormal, u"a\rb\nc\r\nd", all, true},
      {edSpinEdit, u"n/a"},
      {edSpinEdit, u"-150"},
      {edFloatSpinEdit, u"1.5"},
      {edDateSpinEdit, u"n/a"},
      {edComboList, u"Unknown mode"},
      {edDateEdit, u"n/a"},
      {edDateEditUpDown, u"n/a"},
      {edTimeEdit, u"n/a"},
      {edDateTimeEdit, u"n/a"},
      {edTrackbarDropDown, u"n/a"},
      {edTrackbarDropDown, u"-150"},
      {edCalculatorDropDown, u"1.5"},
      {edTimePickerDropDown, u"n/a"},
      {edColorPickerDropDown, u"n/a"},
      {edRichEdit, u"plain", {eClick, eDirectClick, eFocusLoss}},
  };
  for (const TKind& k : kinds) {
    for (TEnd end : k.Ends) for (bool afterText : {false, true}) {
      SCOPED_TRACE(testing::Message() << "kind " << int(k.Kind) << " '" << StringToUTF8(k.Text) << "', end " << end
                                      << (afterText ? ", after a text edit" : ""));
      TFlowGrid g;
      TEdit* other = new TEdit(&g.form);
      other->SetParent(&g.form);
      other->SetBounds(510, 10, 80, 24);
      g.Kind = k.Kind;
      g.grid->SetOptions(g.grid->Options() + goTabs);
      g.grid->Navigation()->SetAdvanceOnEnter(true);
      g.grid->Navigation()->SetAdvanceAutoEdit(false);
      g.grid->MouseActions()->SetDirectEdit(end == eDirectClick);
      g.grid->SetMultilinecells(k.Multiline);
      g.grid->SpinEdit()->SetMinValue(-140);
      g.grid->SpinEdit()->SetMaxValue(20);
      g.grid->TrackbarDropDown()->SetMin(-140);
      g.grid->TrackbarDropDown()->SetMax(20);
      g.grid->OnGetEditorProp = [&](TObject*, int ACol, int, TEditLink*) {
        if (k.Kind != edComboList || ACol != 1) return;
        g.grid->ClearComboString();
        for (const char16_t* item : {u"One-shot", u"Toggle", u"Momentary"}) g.grid->AddComboString(item);
      };
      int validations = 0;
      g.grid->OnCellValidate = [&](TObject*, int, int, String&, bool&) { ++validations; };
      g.grid->SetCells(1, 1, k.Text);
      g.grid->SetColors(1, 1, clYellow);
      if (afterText) {
        g.grid->FocusCell(2, 2);
        g.Key(VK_F2);
        SimulateTyping(g.Edit(), u"x");
        g.Key(VK_RETURN);
        ASSERT_EQ(g.grid->Cells(2, 2), u"x");
        g.grid->FocusCell(1, 1);
        ProcessPendingEvents();
        validations = 0;
      }
      if (end == eDirectClick) g.Click(1, 1);
      else SimulateKeyStroke(g.grid, VK_F2);
      ProcessPendingEvents();
      ASSERT_TRUE(g.grid->EditMode());
      switch (end) {
        case eEnter:
        case eTab: {
          const Word key = end == eEnter ? VK_RETURN : VK_TAB;
          SimulateKeyDown(Screen->ActiveControl(), key);
          SimulateKeyUp(Screen->ActiveControl(), key);
          ProcessPendingEvents();
          break;
        }
        case eClick:
        case eDirectClick: g.Click(3, 3); break;
        case eFocusLoss:
          SimulateClick(other, 5, 5);
          ProcessPendingEvents();
          break;
      }
      EXPECT_EQ(g.grid->Cells(1, 1), k.Text);
      EXPECT_EQ(g.grid->Colors(1, 1), clYellow);
      EXPECT_EQ(validations, 0);
      // (The date-and-time and rich text editors stay open while another control has the focus.)
      if (end != eDirectClick && end != eFocusLoss) {
        EXPECT_FALSE(g.grid->EditMode());
      }
    }
  }
}

// An area whose base column is hidden is edited from its first shown column, and from the
// area's text: left unchanged, the edit records nothing; changed, undo gives the area's text
// back (never the text the covered cell keeps of its own).
TEST(GridEditingFlow, AnAreaWhoseBaseColumnIsHiddenIsEditedFromTheAreasText) {
  TFlowGrid g;
  auto* undo = new TAdvGridUndoRedo(&g.form);
  g.grid->SetUndoRedo(undo);
  int validations = 0;
  g.grid->OnCellValidate = [&](TObject*, int, int, String&, bool&) { ++validations; };
  g.grid->SetCells(2, 1, u"own");
  g.grid->MergeCells(1, 1, 2, 1);
  g.grid->SetCells(1, 1, u"area");
  g.grid->HideColumn(1);
  g.grid->FocusCell(1, 1);
  ProcessPendingEvents();
  ASSERT_EQ(g.grid->RealCol(), 2);
  g.Key(VK_F2);
  ASSERT_TRUE(g.TextEditing());
  EXPECT_EQ(g.Edit()->Text(), u"area");
  g.Key(VK_RETURN);
  EXPECT_FALSE(undo->CanUndo());
  EXPECT_EQ(validations, 0);
  g.grid->FocusCell(1, 1);
  g.Key(VK_F2);
  SimulateTyping(g.Edit(), u"new");
  g.Key(VK_RETURN);
  EXPECT_EQ(g.grid->Cells(1, 1), u"new");
  EXPECT_EQ(validations, 1);
  undo->Undo();
  EXPECT_EQ(g.grid->Cells(1, 1), u"area");
  EXPECT_EQ(g.grid->GridCells(2, 1), u"own");
}

// A combo edit in the node column left by Escape is over: when the rows then move (the node
// above expanded and removed), the program writes the cell and another cell is clicked, nothing is checked
// or stored (the cell gate, which the node column turns away, never closed the edit: the click
// wrote the current cell's text into the row the edit had stood in by display index, another
// row by then, and recorded it for undo).
TEST(GridEditingFlow, AnEditLeftByEscapeStoresNothingWhenTheRowsHaveMovedSince) {
  TFlowGrid g;
  auto* undo = new TAdvGridUndoRedo(&g.form);
  g.grid->SetUndoRedo(undo);
  int validations = 0;
  g.grid->OnCellValidate = [&](TObject*, int, int, String&, bool&) { ++validations; };
  g.grid->OnGetEditorType = [](TObject*, int, int, TEditorType& E) { E = edComboEdit; };
  g.grid->SetFixedCols(0);
  g.grid->SetColCount(1);
  g.grid->SetRowCount(6);
  for (int r = 1; r < 6; ++r) g.grid->SetCells(0, r, u"r" + IntToStr(r));
  g.grid->FocusCell(0, 4);
  g.grid->AddNode(1, 3);
  g.grid->ContractNode(1);
  ASSERT_EQ(g.grid->RowCount(), 4);
  ASSERT_EQ(g.Current(), TPoint(0, 2));  // real row 4
  ProcessPendingEvents();
  SimulateKeyStroke(g.grid, VK_F2);
  ProcessPendingEvents();
  ASSERT_TRUE(g.grid->EditMode());
  SimulateTyping(Screen->ActiveControl(), u"12");
  SimulateKeyStroke(Screen->ActiveControl(), VK_ESCAPE);
  ProcessPendingEvents();
  ASSERT_FALSE(g.grid->EditMode());
  g.grid->ExpandNode(1);
  g.grid->RemoveNode(1);
  ASSERT_EQ(g.grid->RowCount(), 6);
  // The program writes the cell, as a file read into the grid does.
  g.grid->SetCells(0, 4, u"new");
  g.Click(0, 1);
  for (int r = 1; r < 6; ++r) EXPECT_EQ(g.grid->Cells(0, r), r == 4 ? String(u"new") : u"r" + IntToStr(r)) << "row " << r;
  EXPECT_EQ(validations, 0);
  EXPECT_FALSE(undo->CanUndo());
}

// A list whose items differ only in case: the combo opens on the cell's own item, a step down
// goes on from there, and undo gives the cell's text back as it was.
TEST(GridEditingFlow, AListComboKeepsItemsThatDifferOnlyInCase) {
  TFlowGrid g;
  auto* undo = new TAdvGridUndoRedo(&g.form);
  g.grid->SetUndoRedo(undo);
  g.Kind = edComboList;
  g.grid->OnGetEditorProp = [&](TObject*, int, int, TEditLink*) {
    g.grid->ClearComboString();
    for (const char16_t* item : {u"a", u"b", u"B", u"ab"}) g.grid->AddComboString(item);
  };
  g.grid->SetCells(1, 1, u"B");
  g.grid->FocusCell(1, 1);
  ProcessPendingEvents();
  SimulateKeyStroke(g.grid, VK_F2);
  ProcessPendingEvents();
  ASSERT_TRUE(g.grid->EditMode());
  EXPECT_EQ(g.grid->Combobox()->Text(), u"B");
  SimulateKeyStroke(Screen->ActiveControl(), VK_DOWN);
  SimulateKeyDown(Screen->ActiveControl(), VK_RETURN);
  SimulateKeyUp(Screen->ActiveControl(), VK_RETURN);
  ProcessPendingEvents();
  EXPECT_EQ(g.grid->Cells(1, 1), u"ab");
  undo->Undo();
  EXPECT_EQ(g.grid->Cells(1, 1), u"B");
}

// A float spin stores its number in FloatFormat ("12" typed is "12.00"): that is the value
// validated and recorded. Undo after an edit through it gives back the text before that edit,
// also where an edit of the same cell came just before; one that stored the text the cell
// already had recorded nothing.
TEST(GridEditingFlow, AFloatSpinEditRecordsTheTextItStores) {
  struct TCase {
    TEditorType First;
    const char16_t *AfterFirst, *AfterUndo;
  };
  const TCase cases[] = {{edNormal, u"12", u"12"}, {edFloatSpinEdit, u"12.00", u"7.5"}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(int(k.First));
    TFlowGrid g;
    auto* undo = new TAdvGridUndoRedo(&g.form);
    g.grid->SetUndoRedo(undo);
    g.grid->OnCellValidate = [&](TObject*, int, int, String& Value, bool&) {
      if (g.Kind == edFloatSpinEdit) {
        EXPECT_EQ(Value, u"12.00");
      }
    };
    g.grid->SetCells(1, 1, u"7.5");
    auto edit = [&](TEditorType Kind, Word Leave) {
      g.Kind = Kind;
      g.grid->FocusCell(1, 1);
      SimulateKeyStroke(g.grid, VK_F2);
      ProcessPendingEvents();
      SimulateTyping(Screen->ActiveControl(), u"12");
      ProcessPendingEvents();
      SimulateKeyDown(Screen->ActiveControl(), Leave);
      SimulateKeyUp(g.grid, Leave);
      ProcessPendingEvents();
    };
    edit(k.First, VK_TAB);
    ASSERT_EQ(g.grid->Cells(1, 1), k.AfterFirst);
    edit(edFloatSpinEdit, VK_RETURN);
    EXPECT_EQ(g.grid->Cells(1, 1), u"12.00");
    undo->Undo();
    EXPECT_EQ(g.grid->Cells(1, 1), k.AfterUndo);
  }
}

// F2 then Escape leaves the cell exactly as it was and records nothing, whatever its line
// breaks (a lone LF or CR, as a workbook of another program gives them) and whatever the
// editor kind: the text editor, the multi-line cells' editor and the editor controls.
TEST(GridEditingFlow, EscapeLeavesEveryCellAsItWasAndRecordsNothing) {
  struct TCase {
    TEditorType Kind;
    bool Multiline;
    String Text;
  };
  const TCase cases[] = {
      {edNormal, false, u"a\nb"},          {edNormal, false, u"a\rb"},          {edNormal, false, u"a\r\nb"},
      {edNormal, true, u"a\nb"},           {edNormal, true, u"a\rb"},           {edNormal, true, u"a\r\nb\n\rc"},
      {edMemoDropDown, false, u"a\nb"},    {edMemoDropDown, false, u"a\rb"},    {edUpperCase, false, u"a\nb"},
      {edEditBtn, false, u"a\nb"},         {edUnitEditBtn, false, u"a\rb"},     {edComboEdit, false, u"a\nb"},
      {edComboList, false, u"a\rb"},       {edSpinEdit, false, u"1\n2"},        {edFloatSpinEdit, false, u"1\r2"},
      {edDateEdit, false, u"a\nb"},        {edDateTimeEdit, false, u"a\rb"},    {edRichEdit, false, u"a\nb"},
      {edCalculatorDropDown, false, u"1\n2"}, {edTrackbarDropDown, false, u"1\r2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.Kind) << (c.Multiline ? ", multi-line cells" : "") << ", text "
                                    << testing::PrintToString(StringToUTF8(c.Text)));
    TFlowGrid g;
    auto* undo = new TAdvGridUndoRedo(&g.form);
    g.grid->SetUndoRedo(undo);
    g.grid->SetMultilinecells(c.Multiline);
    g.Kind = c.Kind;
    int validations = 0;
    g.grid->OnCellValidate = [&](TObject*, int, int, String&, bool&) { ++validations; };
    g.grid->SetCells(1, 1, c.Text);
    g.grid->FocusCell(1, 1);
    ProcessPendingEvents();
    SimulateKeyStroke(g.grid, VK_F2);
    ProcessPendingEvents();
    ASSERT_TRUE(g.grid->EditMode());
    SimulateKeyDown(Screen->ActiveControl(), VK_ESCAPE);
    SimulateKeyUp(Screen->ActiveControl(), VK_ESCAPE);
    ProcessPendingEvents();
    EXPECT_EQ(g.grid->GridCells(1, 1), c.Text);
    EXPECT_FALSE(undo->CanUndo());
    EXPECT_EQ(validations, 0);
  }
}

// A validation handler that raises refuses the value whatever key leaves the editor: the
// exception reaches the application, the editor stays on the cell, and Escape gives back the
// old text; the edit then goes on and an accepted value is stored, announced and recorded.
TEST(GridEditingFlow, AValidationHandlerThatRaisesKeepsTheEditorOnItsCell) {
  for (Word leave : {Word(VK_RETURN), Word(VK_TAB), Word(VK_DOWN)}) {
    SCOPED_TRACE(testing::Message() << "key " << leave);
    TFlowGrid g;
    g.grid->SetOptions(g.grid->Options() + goTabs);
    auto* undo = new TAdvGridUndoRedo(&g.form);
    g.grid->SetUndoRedo(undo);
    g.grid->SetCells(1, 1, u"old");
    int reports = 0, changes = 0;
    TExceptionReport previous = SetExceptionReport([&](const String&) { ++reports; });
    g.grid->OnCellValidate = [](TObject*, int, int, String& Value, bool&) {
      if (Value == u"bad") throw Exception(u"refused");
    };
    g.grid->OnCellsChanged = [&](TObject*, TRect) { ++changes; };
    SimulateKeyStroke(g.grid, VK_F2);
    ASSERT_TRUE(g.TextEditing());
    g.Edit()->SelectAll();
    SimulateTyping(g.Edit(), u"bad");
    g.Key(leave);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(g.TextEditing());
    EXPECT_EQ(g.Current(), TPoint(1, 1));
    EXPECT_FALSE(undo->CanUndo());
    EXPECT_EQ(changes, 0);
    g.Key(VK_ESCAPE);
    EXPECT_EQ(g.grid->GridCells(1, 1), u"old");
    // Edited again, an accepted value goes through validation, the change event and undo.
    SimulateKeyStroke(g.grid, VK_F2);
    g.Edit()->SelectAll();
    SimulateTyping(g.Edit(), u"bad");
    g.Key(leave);
    g.Edit()->SelectAll();
    SimulateTyping(g.Edit(), u"good");
    g.Key(VK_RETURN);
    EXPECT_FALSE(g.TextEditing());
    EXPECT_EQ(g.grid->GridCells(1, 1), u"good");
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(undo->CanUndo());
    undo->Undo();
    EXPECT_EQ(g.grid->GridCells(1, 1), u"old");
    SetExceptionReport(previous);
  }
}

// A header click sorts other texts under the current cell; typing there then records the text
// the cell holds when the edit begins, so that undo gives that text back (not the one the
// cell held when it became current).
TEST(GridEditingFlow, AnEditAfterASortUnderTheCurrentCellRecordsTheTextItReplaced) {
  TFlowGrid g;
  auto* undo = new TAdvGridUndoRedo(&g.form);
  g.grid->SetUndoRedo(undo);
  g.grid->SortSettings()->SetShow(true);
  const char16_t* texts[] = {u"d", u"c", u"b", u"a"};
  for (int r = 1; r <= 4; ++r) g.grid->SetCells(1, r, texts[r - 1]);
  g.Click(1, 2);
  ASSERT_EQ(g.Current(), TPoint(1, 2));
  g.Click(1, 0);
  ASSERT_EQ(g.grid->Cells(1, 2), u"b");
  ASSERT_EQ(g.Current(), TPoint(1, 2));
  SimulateChar(g.grid, u'Q');
  ProcessPendingEvents();
  ASSERT_TRUE(g.TextEditing());
  g.Key(VK_RETURN);
  ASSERT_EQ(g.grid->Cells(1, 2), u"Q");
  undo->Undo();
  EXPECT_EQ(g.grid->Cells(1, 2), u"b");
  std::vector<String> column;
  for (int r = 1; r <= 4; ++r) column.push_back(g.grid->Cells(1, r));
  EXPECT_EQ(column, (std::vector<String>{u"a", u"b", u"c", u"d"}));
}

// A covered cell of a merged area is never made current: Col, Row and FocusCell onto one make
// the area's base cell current (range selection on, as by default), and F2 there edits the area.
TEST(GridEditingFlow, SettersOntoACoveredCellMakeTheBaseCurrentAndF2EditsTheArea) {
  TFlowGrid g;
  ASSERT_TRUE(g.grid->Options().Contains(goRangeSelect));
  g.grid->SetCells(2, 2, u"area");
  g.grid->MergeCells(2, 2, 2, 2);
  struct TCase {
    const char* How;
    std::function<void()> Move;
  };
  const TCase cases[] = {
      {"Col", [&] { g.grid->SetRow(2); g.grid->SetCol(3); }},
      {"Row", [&] { g.grid->SetCol(3); g.grid->SetRow(3); }},
      {"FocusCell", [&] { g.grid->FocusCell(3, 3); }},
  };
  for (const TCase& c : cases) {
    g.grid->SetCol(1);
    g.grid->SetRow(1);
    c.Move();
    ProcessPendingEvents();
    EXPECT_EQ(g.Current(), TPoint(2, 2)) << c.How;
    g.Key(VK_F2);
    ASSERT_TRUE(g.TextEditing()) << c.How;
    EXPECT_EQ(g.Edit()->Text(), u"area") << c.How;
    g.Key(VK_ESCAPE);
  }
  // The current cell left inside an area by a merge around it: F2 edits the area from its base.
  // The current cell (3, 3) left inside the area (2, 2)-(3, 3) by a merge around it.
  auto leaveInside = [&g] {
    g.grid->SplitCells(2, 2);
    g.grid->SetCol(3);
    g.grid->SetRow(3);
    g.grid->MergeCells(2, 2, 2, 2);
  };
  leaveInside();
  g.Key(VK_F2);
  ASSERT_TRUE(g.TextEditing());
  EXPECT_EQ(g.Edit()->Text(), u"area");
  SimulateTyping(g.Edit(), u"new");
  g.Key(VK_RETURN);
  EXPECT_EQ(g.grid->Cells(2, 2), u"new");
  EXPECT_EQ(g.grid->GridCells(2, 2), u"new");
  // So does a typed first character.
  leaveInside();
  SimulateChar(g.grid, u'z');
  ProcessPendingEvents();
  ASSERT_TRUE(g.TextEditing());
  g.Key(VK_RETURN);
  EXPECT_EQ(g.grid->GridCells(2, 2), u"z");
  // And F2 where editing is switched on by the key itself (RangeSelectAndEdit).
  g.grid->SetOptions(g.grid->Options() - goEditing);
  g.grid->MouseActions()->SetRangeSelectAndEdit(true);
  leaveInside();
  g.Key(VK_F2);
  ASSERT_TRUE(g.TextEditing());
  EXPECT_EQ(g.Edit()->Text(), u"z");
  EXPECT_EQ(g.Current(), TPoint(2, 2));
}
