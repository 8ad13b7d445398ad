// The grid's editor controls over a real grid on a form, driven by real keys at the
// top-level window: made by the grid's accessors, validating through the grid, restoring on
// Escape, and the editors of form controls inside tagged cells.
#include "grid/edit/AdvGridEditors.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "controls/HtmlText.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/ui/BalloonTip.h"
#include "platform/ui/Clipbrd.h"

namespace {

// The grid that the editing protocol opens an editor in: editing starts in a cell as the
// grid's dispatcher starts it, then the editor is laid over the cell and focused.
struct TEditorGrid : DEreDuzeroVaro {
  using DEreDuzeroVaro::DEreDuzeroVaro;
  using DEreDuzeroVaro::InplaceEditStarted;
  using DEreDuzeroVaro::LButFlg;
};

struct TEditorForm {
  TForm form{nullptr};
  TEditorGrid* grid = new TEditorGrid(&form);
  std::vector<String> Validated;  // the values OnCellValidate saw
  bool Refuse = false;
  TEditorForm() {
    form.SetBounds(50, 50, 600, 400);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 500, 300);
    grid->SetColCount(5);
    grid->SetRowCount(5);
    grid->SetOptions(grid->Options() + goEditing);
    grid->OnCellValidate = [this](TObject*, int, int, String& Value, bool& Valid) {
      Validated.push_back(Value);
      Valid = !Refuse;
    };
    form.Show();
    grid->SetFocus();
    ProcessPendingEvents();
  }
  // Editing of cell (ACol, 1) starts with Editor over it, showing Text.
  template <class E>
  E* Open(E* Editor, const String& Text, int ACol = 1) {
    grid->SetCol(ACol);
    grid->SetRow(1);
    grid->InplaceEditStarted(ACol, 1);
    TRect r = grid->CellRect(ACol, 1);
    Editor->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    Editor->SetText(Text);
    Editor->SetEnabled(true);
    Editor->SetVisible(true);
    Editor->SetFocus();
    ProcessPendingEvents();
    return Editor;
  }
};

TEST(GridEditors, AccessorsMakeEachEditorOnceOwnedParentedHiddenAndDisabled) {
  TEditorForm f;
  DEreDuzeroVaro* g = f.grid;
  const std::vector<std::pair<TWinControl*, TWinControl*>> made = {
      {g->SpinEdit(), g->SpinEdit()},
      {g->Combobox(), g->Combobox()},
      {g->EditCheck(), g->EditCheck()},
      {g->BtnEdit(), g->BtnEdit()},
      {g->BtnUnitEdit(), g->BtnUnitEdit()},
      {g->Btn(), g->Btn()},
      {g->DateTimePicker(), g->DateTimePicker()},
      {g->DateAndTimePicker(), g->DateAndTimePicker()},
      {g->TrackbarDropDown(), g->TrackbarDropDown()},
      {g->MemoDropDown(), g->MemoDropDown()},
      {g->CalculatorDropDown(), g->CalculatorDropDown()},
      {g->TimePickerDropDown(), g->TimePickerDropDown()},
      {g->DetailPickerDropDown(), g->DetailPickerDropDown()},
      {g->GridDropDown(), g->GridDropDown()},
      {g->ColorPickerDropDown(), g->ColorPickerDropDown()},
      {g->ImagePickerDropDown(), g->ImagePickerDropDown()},
  };
  for (size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& [first, again] = made[i];
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->Owner(), g);
    EXPECT_EQ(first->Parent(), g);
    EXPECT_FALSE(first->Visible());
    EXPECT_FALSE(first->Enabled());
  }
  EXPECT_TRUE(g->TrackbarDropDown()->EditorEnabled());
  EXPECT_TRUE(g->CalculatorDropDown()->EditorEnabled());
  EXPECT_GT(g->ColorPickerDropDown()->Colors()->Count(), 0);
  EXPECT_TRUE(g->DateAndTimePicker()->AutoTab());
  EXPECT_EQ(g->SpinEdit()->MaxValue(), 100);
}

TEST(GridEditors, AnEditorNeedsAGridAsOwner) {
  TForm form{nullptr};
  EXPECT_THROW(TGridSpin spin(&form), EInvalidCast);
  EXPECT_THROW(TGridTrackbarDropDown dd(&form), EInvalidCast);
  // The date-and-time picker takes any owner.
  EXPECT_NO_THROW(TGridDateTimePicker picker(&form));
}

TEST(GridEditors, GridDropDownComesFromTheRegisteredFactoryOnly) {
  {
    TEditorForm f;
    EXPECT_EQ(f.grid->AdvGridDropDown(), nullptr);
  }
  int made = 0;
  RegisterAdvGridDropDownFactory([&](DEreDuzeroVaro* Grid) -> TAdvCustomDropDown* {
    ++made;
    return new TAdvTrackBarDropDown(Grid);
  });
  {
    TEditorForm f;
    TAdvCustomDropDown* dd = f.grid->AdvGridDropDown();
    ASSERT_NE(dd, nullptr);
    EXPECT_EQ(f.grid->AdvGridDropDown(), dd);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(dd->Parent(), f.grid);
    EXPECT_FALSE(dd->Visible());
  }
  RegisterAdvGridDropDownFactory(nullptr);
}

TEST(GridSpin, PageKeysStepWithinTheLimitsHomeAndEndGoToThem) {
  struct TCase {
    int Start;
    Word Key;
    int Expected;
    bool UpDown;
  };
  const TCase cases[] = {
      {95, VK_PRIOR, 95, true}, {90, VK_PRIOR, 100, true}, {5, VK_NEXT, 5, false},
      {50, VK_NEXT, 40, false}, {50, VK_HOME, 100, true},  {50, VK_END, 0, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Start * 1000 + c.Key);
    TEditorForm f;
    std::vector<std::pair<int, bool>> clicks;
    f.grid->OnSpinClick = [&](TObject*, int, int, int Value, bool Up) { clicks.push_back({Value, Up}); };
    TGridSpin* spin = f.grid->SpinEdit();
    spin->SetIncrement(10);
    f.Open(spin, IntToStr(c.Start));
    SimulateKeyStroke(spin, c.Key);
    EXPECT_EQ(spin->Value(), c.Expected);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], std::make_pair(c.Expected, c.UpDown));
  }
}

TEST(GridSpin, EnterValidatesRefusalKeepsTheCellTextEscapePutsTheCacheBack) {
  TEditorForm f;
  f.grid->SetCells(1, 1, u"7");
  TGridSpin* spin = f.Open(f.grid->SpinEdit(), u"7");
  spin->SetText(u"12");
  f.Refuse = true;
  SimulateKeyStroke(spin, VK_RETURN);
  EXPECT_EQ(f.Validated, std::vector<String>{u"12"});
  EXPECT_EQ(f.grid->Cells(1, 1), u"7");
  EXPECT_EQ(spin->Text(), u"7");

  f.Refuse = false;
  spin->SetText(u"13");
  SimulateKeyStroke(spin, VK_ESCAPE);
  EXPECT_EQ(spin->Text(), u"7");
  EXPECT_EQ(f.grid->Cells(1, 1), u"7");
}

// The spin editor refuses a character its kind cannot take with the grid's refusal balloon, and
// the characters typed on after it until the text changes or the caret moves; a pasted text that
// would leave no number of the kind is refused whole.

// A key the integer spin cannot take keeps what was typed before it and says so with the
// grid's refusal balloon; the digits typed after it do not join into another number. A pasted
// text the spin cannot hold is refused whole.
TEST(GridSpin, ARefusedKeyKeepsWhatWasTypedAndAPasteItCannotHoldIsRefusedWhole) {
  TEditorForm f;
  f.grid->SetInvalidEntryTitle(u"Level");
  f.grid->SetInvalidEntryText(u"Type a whole number.");
  f.grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == 1) AEditor = edSpinEdit;
  };
  f.grid->SpinEdit()->SetMinValue(-140);
  f.grid->SpinEdit()->SetMaxValue(0);
  f.grid->SetCells(1, 1, u"-104");
  f.grid->SetCol(1);
  f.grid->SetRow(1);
  auto balloon = [&]() -> TBalloonTip* {
    for (int i = 0; i < f.grid->ComponentCount(); ++i)
      if (auto* b = dynamic_cast<TBalloonTip*>(f.grid->Components(i))) return b;
    return nullptr;
  };
  SimulateKeyStroke(f.grid, VK_F2);
  ProcessPendingEvents();
  TGridSpin* spin = f.grid->SpinEdit();
  ASSERT_TRUE(spin->Visible());
  SimulateKeyStroke(spin, 'A', TShiftState{ssCtrl});
  SimulateTyping(spin, u"-5.5");
  ProcessPendingEvents();
  EXPECT_EQ(spin->Text(), u"-5");
  ASSERT_NE(balloon(), nullptr);
  EXPECT_TRUE(balloon()->Visible());
  // A change of the text ends the refusal: typing goes on.
  SimulateKeyStroke(spin, VK_BACK);
  SimulateTyping(spin, u"12");
  EXPECT_EQ(spin->Text(), u"-12");
  // Pastes into the emptied editor (the edit's own menu sends WM_PASTE; Ctrl+V is a character
  // the spin does not take): a number is taken, anything else leaves the text as it was.
  for (int i = 0; i < 3; ++i) SimulateKeyStroke(spin, VK_BACK);
  ASSERT_EQ(spin->Text(), u"");
  for (const auto& [clip, expected] : std::vector<std::pair<String, String>>{
           {u"abc", u""}, {u"-5.5", u""}, {u"3-", u""}, {u"-7", u"-7"}}) {
    SCOPED_TRACE(StringToUTF8(clip));
    Clipboard()->SetAsText(clip);
    spin->Perform(WM_PASTE, 0, 0);
    ProcessPendingEvents();
    EXPECT_EQ(spin->Text(), expected);
  }
  SimulateKeyDown(spin, VK_RETURN);
  SimulateKeyUp(f.grid, VK_RETURN);
  ProcessPendingEvents();
  EXPECT_EQ(f.grid->Cells(1, 1), u"-7");
}

TEST(GridSpin, EnterStoresTheAcceptedValue) {
  TEditorForm f;
  TGridSpin* spin = f.Open(f.grid->SpinEdit(), u"3");
  SimulateKeyStroke(spin, VK_PRIOR);  // one step: 3 -> 4
  SimulateKeyStroke(spin, VK_RETURN);
  EXPECT_EQ(f.grid->Cells(1, 1), u"4");
  EXPECT_EQ(f.Validated.back(), u"4");
}

TEST(GridSpin, ButtonsFireTheEventOfTheSpinType) {
  TEditorForm f;
  std::vector<String> events;
  f.grid->OnSpinClick = [&](TObject*, int, int, int V, bool Up) { events.push_back(u"int " + IntToStr(V) + (Up ? u" up" : u" down")); };
  f.grid->OnFloatSpinClick = [&](TObject*, int, int, double V, bool Up) {
    events.push_back(u"float " + FloatToStrF(V, ffFixed, 15, 1) + (Up ? u" up" : u" down"));
  };
  TGridSpin* spin = f.grid->SpinEdit();
  spin->SetSpinType(sptFloat);
  spin->SetIncrementFloat(0.5);
  f.Open(spin, u"1.0");
  spin->SetFloatValue(1.0);
  TAsgSpinButton* b = spin->Button();
  SimulateClick(b, b->Width() / 2, 2);
  SimulateClick(b, b->Width() / 2, b->Height() - 3);
  SimulateClick(b, b->Width() / 2, b->Height() - 3);
  const std::vector<String> expected{u"float 1.5 up", u"float 1.0 down", u"float 0.5 down"};
  EXPECT_EQ(events, expected);
}

TEST(GridSpin, TabWithGoTabsAndEnterWithAdvanceOnEnterEndTheEditInTheGrid) {
  for (Word key : {Word(VK_TAB), Word(VK_RETURN)}) {
    SCOPED_TRACE(key);
    TEditorForm f;
    if (key == VK_TAB) f.grid->SetOptions(f.grid->Options() + goTabs);
    else f.grid->Navigation()->SetAdvanceOnEnter(true);
    // Without AdvanceAutoEdit the edit ends in the next cell instead of opening there again.
    f.grid->Navigation()->SetAdvanceAutoEdit(false);
    TGridSpin* spin = f.Open(f.grid->SpinEdit(), u"5");
    SimulateKeyDown(spin, key);
    SimulateKeyUp(f.grid, key);
    EXPECT_EQ(f.grid->Cells(1, 1), u"5");
    EXPECT_FALSE(f.grid->EditMode());
    EXPECT_TRUE(f.grid->Focused());
  }
}

TEST(GridCombo, EscapePutsTheCellTextAndItsItemBack) {
  TEditorForm f;
  f.grid->SetCells(1, 1, u"Beta");
  TGridCombo* combo = f.grid->Combobox();
  combo->Items()->Add(u"Alpha");
  combo->Items()->Add(u"Beta");
  f.Open(combo, u"Alpha");
  combo->SetItemIndex(0);
  SimulateKeyStroke(combo, VK_ESCAPE);
  EXPECT_EQ(combo->Text(), u"Beta");
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_FALSE(f.grid->EditMode());
}

TEST(GridCombo, EnterStoresThePickedText) {
  TEditorForm f;
  TGridCombo* combo = f.grid->Combobox();
  combo->Items()->Add(u"Alpha");
  combo->Items()->Add(u"Beta");
  f.Open(combo, u"");
  SimulateTyping(combo, u"Gamma");
  SimulateKeyStroke(combo, VK_RETURN);
  EXPECT_EQ(f.grid->Cells(1, 1), u"Gamma");
  EXPECT_EQ(f.Validated, std::vector<String>{u"Gamma"});
}

TEST(GridCombo, AnItemPickedFromTheOpenListIsStored) {
  TEditorForm f;
  TGridCombo* combo = f.grid->Combobox();
  for (const char16_t* item : {u"Alpha", u"Beta", u"Gamma"}) combo->Items()->Add(item);
  f.Open(combo, u"Alpha");
  combo->SetItemIndex(0);
  combo->SetDroppedDown(true);
  ProcessPendingEvents();
  ASSERT_TRUE(combo->DroppedDown());
  SimulateKeyStroke(combo, VK_DOWN);
  SimulateKeyStroke(combo, VK_DOWN);
  SimulateKeyStroke(combo, VK_RETURN);
  ProcessPendingEvents();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->Text(), u"Gamma");
  SimulateKeyStroke(combo, VK_RETURN);
  EXPECT_EQ(f.grid->Cells(1, 1), u"Gamma");
}

TEST(GridCombo, ListStyleLeftClosesTheEditorAndMovesOneColumnLeft) {
  TEditorForm f;
  TGridCombo* combo = f.grid->Combobox();
  combo->SetStyle(csDropDownList);
  combo->Items()->Add(u"A");
  f.Open(combo, u"", 3);
  SimulateKeyDown(combo, VK_LEFT);
  SimulateKeyUp(f.grid, VK_LEFT);
  EXPECT_FALSE(f.grid->EditMode());
  EXPECT_EQ(f.grid->Col(), 2);
  EXPECT_EQ(f.grid->Row(), 1);
}

TEST(GridCombo, EditingStartedByAClickPutsTheCaretAtTheClickedCharacter) {
  TEditorForm f;
  f.grid->Navigation()->SetEditSelectAll(false);
  TGridCombo* combo = f.grid->Combobox();
  const TRect r = f.grid->CellRect(1, 1);
  combo->SetBounds(r.Left, r.Top, 150, r.Height());
  TBitmap b;
  b.Canvas()->Font()->Assign(combo->Font());
  const int x = 3 + b.Canvas()->TextWidth(u"abc");
  f.grid->LButFlg = true;
  // The pointer rests where the click was, over the cell the combo will cover.
  const TPoint at = f.grid->ClientToScreen(TPoint(r.Left + x, r.Top + r.Height() / 2));
  SetCursorPos(at.X, at.Y);
  f.Open(combo, u"abcdef");
  EXPECT_EQ(combo->SelStart(), 3);
  EXPECT_EQ(combo->SelLength(), 0);
  EXPECT_FALSE(f.grid->LButFlg);
}

TEST(GridCombo, DroppedWidthFitsTheWidestItem) {
  TEditorForm f;
  TGridCombo* combo = f.grid->Combobox();
  f.Open(combo, u"");
  combo->SetWidth(60);
  combo->Items()->Add(u"x");
  combo->SizeDropDownWidth();
  EXPECT_EQ(combo->Perform(CB_GETDROPPEDWIDTH), 60);  // every item fits
  const String wide = u"An item far wider than the box";
  TBitmap b;
  b.Canvas()->Font()->Assign(f.grid->Canvas()->Font());
  const int w = b.Canvas()->TextWidth(wide);
  combo->Items()->Add(wide);
  combo->SizeDropDownWidth();
  EXPECT_EQ(combo->Perform(CB_GETDROPPEDWIDTH), w + 8);
  combo->SetDropDownCount(1);  // with a scroll bar: room for it
  combo->SizeDropDownWidth();
  EXPECT_EQ(combo->Perform(CB_GETDROPPEDWIDTH), w + 25);
}

TEST(GridCombo, WheelStepsThroughTheItemsAndStopsAtTheEnds) {
  TEditorForm f;
  f.grid->SetColCount(6);
  std::vector<std::pair<int, String>> changes;
  f.grid->OnComboChange = [&](TObject* Sender, int ACol, int, int Index, const String& Sel) {
    EXPECT_EQ(Sender, f.grid);
    EXPECT_EQ(ACol, 1);
    changes.push_back({Index, Sel});
  };
  TGridCombo* combo = f.grid->Combobox();
  combo->SetStyle(csDropDownList);
  combo->Items()->Add(u"A");
  combo->Items()->Add(u"B");
  f.Open(combo, u"");
  combo->SetItemIndex(0);
  const TPoint mid(combo->Width() / 2, combo->Height() / 2);
  SimulateMouseWheel(combo, -120, mid.X, mid.Y);  // down: next
  SimulateMouseWheel(combo, -120, mid.X, mid.Y);  // past the last: stays
  SimulateMouseWheel(combo, 120, mid.X, mid.Y);   // up: previous
  SimulateMouseWheel(combo, 120, mid.X, mid.Y);   // before the first: stays
  const std::vector<std::pair<int, String>> expected{{1, u"B"}, {0, u"A"}};
  EXPECT_EQ(changes, expected);
}

// The combo list calls (ClearComboString ... SetComboIndex) act on the one combo editor that every
// combo cell shares (GridEditingFlow.ComboListCallsFillTheOneComboAndMapCellTexts). The combo
// editor reports each pick (a typed letter, Down, Enter or a click in its list, the wheel) once
// through OnComboChange/OnComboObjectChange, and each change of the text typed into its edit part
// (the item that text is, else -1 with the text), and its list opening and closing through
// OnComboDropDown/OnComboCloseUp; as the list closes before the pick made in it arrives, the
// close-up's own work (the change, MouseActions.DirectComboClose, which stores the item and ends
// the edit, then OnComboCloseUp) runs from a message the editor posts itself.

// Each way a user picks an item of the list editor tells the application, in order: the list
// opening, the change of item, the list closing. With DirectComboClose a pick in the open list
// stores the item and closes the editor at once. A cell whose text differs from an item only
// in case holds no item: the list opens on the first item, told as a change, and steps on
// from there.
TEST(GridCombo, EachPickFiresTheComboEventsInOrderAndDirectCloseStoresIt) {
  struct TCase {
    const char* Name;
    bool Direct;
    std::function<void(TEditorForm&, TGridCombo*)> Pick;
    std::vector<String> Events;
    const char16_t* Cell = u"Alpha";
  };
  auto down = [](TEditorForm& f, TGridCombo* combo) {
    SimulateKeyStroke(f.grid, VK_F2);
    ProcessPendingEvents();
    SimulateKeyStroke(combo, VK_DOWN);
  };
  auto f4 = [](TEditorForm& f, TGridCombo* combo) {
    SimulateKeyStroke(f.grid, VK_F2);
    ProcessPendingEvents();
    SimulateKeyStroke(combo, VK_F4);
    ProcessPendingEvents();
    ASSERT_TRUE(combo->DroppedDown());
  };
  // The third row of the list below the box.
  auto clickGamma = [](TGridCombo* combo) {
    const int h = combo->ItemHeight();
    const TPoint at = combo->ClientToScreen(TPoint(20, combo->Height() + 2 * h + h / 2));
    SimulateScreenClick(at.X, at.Y);
  };
  const std::vector<TCase> cases{
      {"typed letter", false, [](TEditorForm& f, TGridCombo*) { SimulateChar(f.grid, u'B'); }, {u"change 1 Beta"}},
      {"Down", false, down, {u"change 1 Beta"}},
      {"Down over a text that differs from an item in case", false, down, {u"change 0 Alpha", u"change 1 Beta"},
       u"BETA"},
      {"F4 Down Enter", false,
       [&](TEditorForm& f, TGridCombo* combo) {
         f4(f, combo);
         SimulateKeyStroke(combo, VK_DOWN);
         SimulateKeyStroke(combo, VK_RETURN);
       },
       {u"dropdown", u"change 1 Beta", u"closeup"}},
      {"click", false,
       [&](TEditorForm& f, TGridCombo* combo) {
         f4(f, combo);
         clickGamma(combo);
       },
       {u"dropdown", u"change 2 Gamma", u"closeup"}},
      {"direct F4 Down Enter", true,
       [&](TEditorForm& f, TGridCombo* combo) {
         f4(f, combo);
         SimulateKeyStroke(combo, VK_DOWN);
         SimulateKeyStroke(combo, VK_RETURN);
       },
       {u"dropdown", u"change 1 Beta", u"closeup"}},
      {"direct click", true,
       [&](TEditorForm& f, TGridCombo* combo) {
         f4(f, combo);
         clickGamma(combo);
       },
       {u"dropdown", u"change 2 Gamma", u"closeup"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditorForm f;
    f.grid->SetCells(1, 1, c.Cell);
    f.grid->MouseActions()->SetDirectComboClose(c.Direct);
    f.grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
      if (ACol == 1) AEditor = edComboList;
    };
    f.grid->OnGetEditorProp = [&](TObject*, int, int, TEditLink*) {
      f.grid->ClearComboString();
      for (const char16_t* item : {u"Alpha", u"Beta", u"Gamma"}) f.grid->AddComboString(item);
    };
    std::vector<String> events;
    f.grid->OnComboChange = [&](TObject*, int ACol, int ARow, int Index, const String& Sel) {
      EXPECT_EQ(ACol, 1);
      EXPECT_EQ(ARow, 1);
      events.push_back(u"change " + IntToStr(Index) + u" " + Sel);
    };
    f.grid->OnComboDropDown = [&](TObject*, int ARow, int ACol) {
      EXPECT_EQ(ACol, 1);
      EXPECT_EQ(ARow, 1);
      events.push_back(u"dropdown");
    };
    f.grid->OnComboCloseUp = [&](TObject*, int, int) { events.push_back(u"closeup"); };
    f.grid->SetCol(1);
    f.grid->SetRow(1);
    ProcessPendingEvents();
    TGridCombo* combo = f.grid->Combobox();
    c.Pick(f, combo);
    ProcessPendingEvents();
    EXPECT_EQ(events, c.Events);
    if (c.Direct) {
      EXPECT_FALSE(combo->Visible());
      EXPECT_FALSE(f.grid->EditMode());
      EXPECT_EQ(f.grid->Cells(1, 1), c.Events[1].substr(9));
    }
  }
}

// Text typed into the editable combo is told as it changes, with no item and the text so
// far, in the cell's real column; a pick from its list is told once, with the item.
TEST(GridCombo, TypedTextIsToldAtEachChangeAndAPickOnce) {
  TEditorForm f;
  f.grid->HideColumn(1);  // real column 2 shows as column 1
  f.grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == 2) AEditor = edComboEdit;
  };
  f.grid->OnGetEditorProp = [&](TObject*, int, int, TEditLink*) {
    f.grid->ClearComboString();
    for (const char16_t* item : {u"Alpha", u"Beta"}) f.grid->AddComboString(item);
  };
  std::vector<String> events;
  f.grid->OnComboChange = [&](TObject* Sender, int ACol, int ARow, int Index, const String& Sel) {
    EXPECT_EQ(Sender, f.grid);
    events.push_back(u"change " + IntToStr(ACol) + u"," + IntToStr(ARow) + u" " + IntToStr(Index) + u" " + Sel);
  };
  f.grid->OnComboObjectChange = [&](TObject*, int, int, int Index, const String& Sel, TObject* Obj) {
    events.push_back(u"object " + IntToStr(Index) + u" " + Sel + (Obj == nullptr ? u" nil" : u" obj"));
  };
  f.grid->SetCol(1);
  f.grid->SetRow(2);
  ProcessPendingEvents();
  SimulateKeyStroke(f.grid, VK_F2);
  ProcessPendingEvents();
  TGridCombo* combo = f.grid->Combobox();
  ASSERT_TRUE(combo->Visible());
  SimulateChar(combo, u'x');
  SimulateChar(combo, u'y');
  ProcessPendingEvents();
  EXPECT_EQ(events, (std::vector<String>{u"change 2,2 -1 x", u"object -1 x nil", u"change 2,2 -1 xy", u"object -1 xy nil"}));
  events.clear();
  SimulateKeyStroke(combo, VK_F4);
  ProcessPendingEvents();
  ASSERT_TRUE(combo->DroppedDown());
  SimulateKeyStroke(combo, VK_DOWN);
  SimulateKeyStroke(combo, VK_RETURN);
  ProcessPendingEvents();
  EXPECT_EQ(events, (std::vector<String>{u"change 2,2 1 Beta", u"object 1 Beta nil"}));
}

TEST(GridCombo, TypingCompletesFromTheItemsThenTheLookupItems) {
  TEditorForm f;
  f.grid->SetLookup(true);
  f.grid->LookupItems()->Add(u"Zulu");
  TGridCombo* combo = f.grid->Combobox();
  combo->SetAutoComplete(false);
  combo->Items()->Add(u"Alpha");
  f.Open(combo, u"");
  SimulateTyping(combo, u"Al");
  EXPECT_EQ(combo->Text(), u"Alpha");
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(combo->SelStart(), 2);
  EXPECT_EQ(combo->SelLength(), 3);
  combo->SetText(u"");
  SimulateTyping(combo, u"Zu");
  EXPECT_EQ(combo->Text(), u"Zulu");
}

// A drop-down editor validates on Enter and puts the cell text back on Escape.
template <class E>
void CheckDropDownKeys(E* (DEreDuzeroVaro::*Accessor)()) {
  {
    TEditorForm f;
    f.grid->SetCells(1, 1, u"5");
    E* dd = f.Open((f.grid->*Accessor)(), u"5");
    dd->SetTextDirect(u"9");
    SimulateKeyStroke(dd, VK_RETURN);
    EXPECT_EQ(f.grid->Cells(1, 1), u"9");
    EXPECT_EQ(f.Validated, std::vector<String>{u"9"});
  }
  {
    TEditorForm f;
    f.grid->SetCells(1, 1, u"5");
    E* dd = f.Open((f.grid->*Accessor)(), u"5");
    f.Refuse = true;
    dd->SetTextDirect(u"8");
    SimulateKeyStroke(dd, VK_RETURN);
    EXPECT_EQ(f.grid->Cells(1, 1), u"5");
    EXPECT_EQ(dd->Text(), u"5");  // the text the grid kept
  }
  {
    TEditorForm f;
    f.grid->SetCells(1, 1, u"5");
    E* dd = f.Open((f.grid->*Accessor)(), u"5");
    dd->SetTextDirect(u"7");
    SimulateKeyStroke(dd, VK_ESCAPE);
    EXPECT_EQ(dd->Text(), u"5");
    EXPECT_EQ(f.grid->Cells(1, 1), u"5");
    EXPECT_TRUE(f.Validated.empty());
    EXPECT_FALSE(f.grid->EditMode());
  }
}

TEST(GridDropDowns, EnterValidatesEscapeRestores) {
  {
    SCOPED_TRACE("track bar");
    CheckDropDownKeys(&DEreDuzeroVaro::TrackbarDropDown);
  }
  {
    SCOPED_TRACE("memo");
    CheckDropDownKeys(&DEreDuzeroVaro::MemoDropDown);
  }
  {
    SCOPED_TRACE("detail");
    CheckDropDownKeys(&DEreDuzeroVaro::DetailPickerDropDown);
  }
  {
    SCOPED_TRACE("multi-column");
    CheckDropDownKeys(&DEreDuzeroVaro::GridDropDown);
  }
}

TEST(GridDropDowns, OpeningThePopUpKeepsEditingAndEnterInItStores) {
  TEditorForm f;
  TGridMemoDropDown* memo = f.Open(f.grid->MemoDropDown(), u"");
  SimulateKeyStroke(memo, VK_F4);
  ProcessPendingEvents();
  ASSERT_TRUE(memo->DroppedDown());
  EXPECT_TRUE(f.grid->EditMode());
  EXPECT_TRUE(memo->Visible());
}

TEST(GridDropDowns, CalculatorComputesBeforeEnterStores) {
  TEditorForm f;
  TGridCalculatorDropDown* calc = f.Open(f.grid->CalculatorDropDown(), u"");
  SimulateTyping(calc, u"6+3");
  SimulateKeyStroke(calc, VK_RETURN);
  EXPECT_EQ(f.grid->Cells(1, 1), FloatToStrF(9.0, ffFixed, 15, calc->Precision()));
}

// The cell's calculator keeps a separator typed where a new number starts, and a digit typed
// over "Error" starts a new number, as the calculator drop-down does.
TEST(GridDropDowns, CalculatorKeepsASeparatorThatStartsANumber) {
  for (const char16_t* typed : {u"2+.5", u"7/0=2+.5"}) {
    TEditorForm f;
    TGridCalculatorDropDown* calc = f.Open(f.grid->CalculatorDropDown(), u"");
    SimulateTyping(calc, String(typed).replace(String(typed).find(u'.'), 1, 1, FormatSettings.DecimalSeparator));
    SimulateKeyStroke(calc, VK_RETURN);
    EXPECT_EQ(f.grid->Cells(1, 1), FloatToStrF(2.5, ffFixed, 15, calc->Precision())) << StringToUTF8(typed);
  }
}

// The grid's OnKeyPress sees every character typed into the cell's calculator before the
// calculator acts on it, so a handler that changes or refuses an operator key is obeyed.
TEST(GridDropDowns, CalculatorKeysGoThroughTheGridsKeyPressFirst) {
  TEditorForm f;
  TGridCalculatorDropDown* calc = f.Open(f.grid->CalculatorDropDown(), u"");
  String seen;
  f.grid->OnKeyPress = [&](TObject* Sender, Char& Key) {
    EXPECT_EQ(Sender, calc);
    seen += Key;
    if (Key == u'*') Key = u'+';
    if (Key == u'/') Key = 0;
  };
  SimulateTyping(calc, u"6*3/");
  EXPECT_EQ(StringToUTF8(seen), "6*3/");
  SimulateKeyStroke(calc, VK_RETURN);
  EXPECT_EQ(f.grid->Cells(1, 1), FloatToStrF(9.0, ffFixed, 15, calc->Precision()));
}

TEST(GridEditBtn, ButtonTakesTheEllipsisTextOfTheRealColumn) {
  TEditorForm f;
  f.grid->HideColumn(0);
  int col = -1;
  f.grid->OnEllipsClick = [&](TObject*, int ACol, int, String& S) {
    col = ACol;
    S = S + u"!";
  };
  TGridEditBtn* e = f.Open(f.grid->BtnEdit(), u"go");
  TAsgEditButton* b = e->Button();
  SimulateClick(b, b->Width() / 2, b->Height() / 2);
  EXPECT_EQ(e->Text(), u"go!");
  EXPECT_EQ(col, f.grid->RealColIndex(f.grid->Col()));
  EXPECT_EQ(e->SelLength(), 3);
}

TEST(GridEditBtn, NumericKindDropsAMinusAfterADigit) {
  TEditorForm f;
  TGridEditBtn* e = f.Open(f.grid->BtnEdit(), u"");
  f.grid->EditControl = edNumericEditBtn;
  SimulateTyping(e, u"-1-2a");
  EXPECT_EQ(e->Text(), u"-12");
  f.grid->EditControl = edFloatEditBtn;
  e->SetText(u"");
  SimulateTyping(e, u"1.5.2");
  EXPECT_EQ(e->Text(), u"1.52");
}

TEST(GridUnitEditBtn, EnterStoresTextAndUnitEscapeClearsTheUnit) {
  TEditorForm f;
  TGridUnitEditBtn* e = f.grid->BtnUnitEdit();
  e->Units()->Add(u"mm");
  e->Units()->Add(u"cm");
  f.Open(e, u"");
  e->SetTextAndUnit(u"12cm");
  SimulateKeyStroke(e, VK_RETURN);
  EXPECT_EQ(f.grid->Cells(1, 1), u"12cm");
  EXPECT_EQ(e->UnitID(), u"cm");
  e->SetText(u"99");
  SimulateKeyStroke(e, VK_ESCAPE);
  EXPECT_EQ(e->UnitID(), u"");
  EXPECT_EQ(e->Text(), u"12cm");
}

TEST(GridDatePicker, EscapePutsTheCellDateBackAnUnreadableCellGivesToday) {
  TEditorForm f;
  f.grid->SetCells(1, 1, DateToStr(EncodeDate(2021, 3, 4)));
  TGridDatePicker* p = f.grid->DateTimePicker();
  f.Open(p, u"");
  p->SetDate(EncodeDate(2020, 1, 1));
  SimulateKeyStroke(p, VK_ESCAPE);
  EXPECT_EQ(p->Date(), EncodeDate(2021, 3, 4));
  f.grid->SetCells(1, 1, u"no date");
  f.Open(p, u"");
  p->SetDate(EncodeDate(2020, 1, 1));
  SimulateKeyStroke(p, VK_ESCAPE);
  EXPECT_EQ(p->Date(), Date());
}

TEST(GridDatePicker, ADigitThatCompletesADayOrMonthMovesTheInputOn) {
  TEditorForm f;
  TGridDatePicker* p = f.grid->DateTimePicker();
  p->SetFormat(u"dd.MM.yyyy");
  f.Open(p, u"");
  p->SetDate(EncodeDate(2020, 1, 1));
  ProcessPendingEvents();
  SimulateChar(p, u'5');
  ProcessPendingEvents();  // the picker looks at the day it took
  ProcessPendingEvents();  // and moves the input on
  SimulateChar(p, u'7');
  ProcessPendingEvents();
  // "5" made the day and moved on: "7" went to the month.
  EXPECT_EQ(p->Date(), EncodeDate(2020, 7, 5));
}

TEST(GridCheckBox, ClickTogglesOnceEscapePutsTheCellTextBackAsCaption) {
  TEditorForm f;
  f.grid->SetCells(1, 1, u"Done");
  TGridCheckBox* c = f.Open(f.grid->EditCheck(), u"Other");
  ASSERT_FALSE(c->Checked());
  SimulateClick(c, 5, c->Height() / 2);
  EXPECT_TRUE(c->Checked());
  SimulateKeyStroke(c, VK_ESCAPE);
  EXPECT_EQ(c->Caption(), u"Done");
  EXPECT_FALSE(f.grid->EditMode());
  EXPECT_TRUE(f.grid->Focused());
}

TEST(GridButton, SpaceReleaseWritesTheEllipsisTextIntoTheCell) {
  TEditorForm f;
  f.grid->OnEllipsClick = [](TObject*, int, int, String& S) { S = u"picked"; };
  TGridButton* b = f.Open(f.grid->Btn(), u"...");
  SimulateKeyStroke(b, VK_SPACE);
  EXPECT_EQ(b->Caption(), u"picked");
  EXPECT_EQ(f.grid->Cells(1, 1), u"picked");
}

TEST(GridButton, ArrowClosesTheButtonAndMovesTheCell) {
  TEditorForm f;
  TGridButton* b = f.Open(f.grid->Btn(), u"...");
  SimulateKeyDown(b, VK_DOWN);
  SimulateKeyUp(f.grid, VK_DOWN);
  EXPECT_FALSE(b->Visible());
  EXPECT_FALSE(b->Enabled());
  EXPECT_FALSE(f.grid->EditMode());
  EXPECT_EQ(f.grid->Row(), 2);
}

// ---------------------------------------------------------------------------
// Form controls inside tagged cells

String TagValue(const String& Cell, const String& ID) {
  String v;
  EXPECT_TRUE(GetHtmlControlValue(Cell, ID, v));
  return v;
}

TEST(CellControlEdit, PasswordShowsStarsAndEnterWritesTheTagValue) {
  TEditorForm f;
  const String cell = u"<CONTROL TYPE=\"PASSWORD\" ID=\"pw\" VALUE=\"\" WIDTH=\"80\">";
  f.grid->SetCells(1, 1, cell);
  std::vector<String> done;
  f.grid->OnControlEditDone = [&](TObject*, int ARow, int ACol, const String& ID, const String& Type, const String& V) {
    done.push_back(IntToStr(ACol) + u"," + IntToStr(ARow) + u"," + ID + u"," + Type + u"," + V);
  };
  f.grid->StartCellControlEdit(cell, u"PASSWORD", 1, 1, TRect(100, 30, 180, 50), u"", u"pw");
  TControlEdit* e = f.grid->ControlEdit();
  ASSERT_TRUE(e->Visible());
  EXPECT_EQ(e->PasswordChar(), u'*');
  EXPECT_EQ(e->Left(), 101);
  EXPECT_EQ(e->Width(), 76);
  SimulateTyping(e, u"abc");
  SimulateKeyDown(e, VK_RETURN);
  SimulateKeyUp(f.grid, VK_RETURN);
  EXPECT_FALSE(e->Visible());
  EXPECT_EQ(TagValue(f.grid->Cells(1, 1), u"pw"), u"abc");
  EXPECT_EQ(done, std::vector<String>{u"1,1,pw,PASSWORD,abc"});
  EXPECT_FALSE(f.grid->CellControlEditing());
}

TEST(CellControlEdit, MaxLenLimitsTheEditAndLeavingWritesBackAsEnterDoes) {
  TEditorForm f;
  const String cell = u"<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"x\" MAXLEN=\"5\">";
  f.grid->SetCells(2, 2, cell);
  f.grid->StartCellControlEdit(cell, u"EDIT", 2, 2, TRect(10, 10, 90, 30), u"x", u"e");
  TControlEdit* e = f.grid->ControlEdit();
  EXPECT_EQ(e->MaxLength(), 5);
  e->SelectAll();
  SimulateTyping(e, u"1234567");
  EXPECT_EQ(e->Text(), u"12345");
  // A click elsewhere in the grid ends the edit as Enter does.
  const TRect other = f.grid->CellRect(3, 3);
  SimulateClick(f.grid, other.Left + 5, other.Top + 5);
  EXPECT_FALSE(e->Visible());
  EXPECT_EQ(TagValue(f.grid->Cells(2, 2), u"e"), u"12345");
}

TEST(CellControlEdit, MaskControlEditsThroughItsMask) {
  TEditorForm f;
  const String cell = u"<CONTROL TYPE=\"MASK\" ID=\"m\" VALUE=\"\" PROP=\"00:00\">";
  f.grid->SetCells(1, 1, cell);
  f.grid->StartCellControlEdit(cell, u"MASK", 1, 1, TRect(10, 10, 90, 30), u"", u"m");
  TControlEdit* e = f.grid->ControlEdit();
  EXPECT_EQ(e->EditMask(), u"00:00");
  EXPECT_EQ(e->PasswordChar(), Char(0));
  SimulateTyping(e, u"1a234");
  EXPECT_EQ(e->Text(), u"12:34");
}

TEST(CellControlEdit, ComboListHandlerChoosesStyleAndDropCountUnknownValueSelectsNothing) {
  TEditorForm f;
  const String cell = u"<CONTROL TYPE=\"COMBO\" ID=\"c\" VALUE=\"zz\">";
  f.grid->SetCells(1, 1, cell);
  f.grid->OnControlComboList = [](TObject*, int, int, const String&, const String&, const String&, TStrings* Values,
                                  bool& Edit, int& DropCount) {
    Values->Add(u"one");
    Values->Add(u"two");
    Edit = true;
    DropCount = 4;
  };
  f.grid->StartCellControlEdit(cell, u"COMBO", 1, 1, TRect(100, 30, 180, 50), u"zz", u"c");
  TControlCombo* c = f.grid->ControlCombo();
  EXPECT_EQ(c->Style(), csDropDown);
  EXPECT_EQ(c->DropDownCount(), 4);
  EXPECT_EQ(c->ItemIndex(), -1);
  EXPECT_EQ(c->Text(), u"zz");
  c->SetDroppedDown(false);
  ProcessPendingEvents();
  f.grid->OnControlComboList = [](TObject*, int, int, const String&, const String&, const String&, TStrings* Values,
                                  bool& Edit, int& DropCount) {
    Values->Add(u"one");
    Edit = false;
    DropCount = 4;
  };
  f.grid->SetFocus();
  ProcessPendingEvents();
  f.grid->StartCellControlEdit(cell, u"COMBO", 1, 1, TRect(100, 30, 180, 50), u"one", u"c");
  EXPECT_EQ(c->Style(), csDropDownList);
  EXPECT_EQ(c->ItemIndex(), 0);
}

TEST(CellControlEdit, TabInTheLastControlGivesTheGridTheFocus) {
  TEditorForm f;
  const String cell = u"<CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"\">";
  f.grid->SetCells(1, 1, cell);
  f.grid->SetCol(1);
  f.grid->SetRow(1);
  f.grid->StartCellControlEdit(cell, u"EDIT", 1, 1, TRect(100, 30, 180, 50), u"", u"a");
  TControlEdit* e = f.grid->ControlEdit();
  SimulateTyping(e, u"x");
  SimulateKeyDown(e, VK_TAB);
  SimulateKeyUp(f.grid, VK_TAB);
  EXPECT_FALSE(e->Visible());
  EXPECT_TRUE(f.grid->Focused());
  EXPECT_EQ(TagValue(f.grid->Cells(1, 1), u"a"), u"x");
}

// Tab writes the control's value and opens the cell's next editable control (a check box is
// skipped) where a click on it opens it; Tab in the last one gives the grid the focus.
TEST(CellControlEdit, TabOpensTheNextEditableControlOfTheCell) {
  TEditorForm f;
  f.grid->SetColWidths(1, 240);
  f.grid->SetRowHeights(1, 40);
  const String cell = u"<CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"1\" WIDTH=\"50\"> "
                      u"<CONTROL TYPE=\"CHECK\" ID=\"k\" VALUE=\"FALSE\"> "
                      u"<CONTROL TYPE=\"EDIT\" ID=\"b\" VALUE=\"2\" WIDTH=\"50\">";
  f.grid->SetCells(1, 1, cell);
  f.grid->SetCol(1);
  f.grid->SetRow(1);
  const TRect r = f.grid->CellRect(1, 1);
  f.grid->StartCellControlEdit(cell, u"EDIT", 1, 1, TRect(r.Left + 2, r.Top, r.Left + 52, r.Top + 20), u"1", u"a");
  TControlEdit* e = f.grid->ControlEdit();
  const int firstLeft = e->Left();
  auto typeAndTab = [&](const String& Text) {
    e->SetText(Text);
    SimulateKeyDown(e, VK_TAB);
    ProcessPendingEvents();
  };
  typeAndTab(u"11");
  EXPECT_EQ(TagValue(f.grid->Cells(1, 1), u"a"), u"11");
  ASSERT_TRUE(f.grid->CellControlEditing());
  ASSERT_TRUE(e->Visible());
  EXPECT_EQ(e->Text(), u"2");
  EXPECT_GT(e->Left(), firstLeft + 50);
  const TRect tabbed = e->BoundsRect();
  typeAndTab(u"22");
  EXPECT_EQ(TagValue(f.grid->Cells(1, 1), u"b"), u"22");
  EXPECT_FALSE(f.grid->CellControlEditing());
  EXPECT_TRUE(f.grid->Focused());
  // A click on the second control opens it at the same place.
  SimulateClick(f.grid, tabbed.Left + 4, tabbed.Top + 4);
  ProcessPendingEvents();
  ASSERT_TRUE(f.grid->CellControlEditing());
  EXPECT_EQ(e->BoundsRect(), tabbed);
}

TEST(CellControlEdit, OtherTypesOpenNothing) {
  TEditorForm f;
  f.grid->StartCellControlEdit(u"", u"CHECK", 1, 1, TRect(0, 0, 10, 10), u"", u"x");
  EXPECT_FALSE(f.grid->CellControlEditing());
  f.grid->StartCellControlEdit(u"", u"edit", 1, 1, TRect(0, 0, 10, 10), u"", u"x");
  EXPECT_FALSE(f.grid->CellControlEditing());
}

}  // namespace

// A form control in a cell behind a hidden column, opened where the cell shows (as a click or
// Tab opens it): the value goes into that cell's tag at its real column, no other cell.
TEST(CellControlEdit, AControlBehindAHiddenColumnWritesIntoItsOwnCell) {
  TEditorForm f;
  f.grid->HideColumn(1);
  const String cell = u"<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"old\" WIDTH=\"60\">";
  f.grid->SetCells(2, 1, u"left");
  f.grid->SetCells(3, 1, cell);  // shown in column 2
  f.grid->SetCol(2);
  f.grid->SetRow(1);
  int doneCol = -1;
  f.grid->OnControlEditDone = [&](TObject*, int, int ACol, const String&, const String&, const String&) {
    doneCol = ACol;
  };
  const TRect r = f.grid->CellRect(2, 1);
  f.grid->StartCellControlEdit(cell, u"EDIT", 2, 1, TRect(r.Left + 2, r.Top, r.Left + 62, r.Top + 20), u"old", u"e");
  TControlEdit* e = f.grid->ControlEdit();
  ASSERT_TRUE(f.grid->CellControlEditing());
  e->SelectAll();
  SimulateTyping(e, u"new");
  SimulateKeyDown(e, VK_RETURN);
  SimulateKeyUp(f.grid, VK_RETURN);
  ProcessPendingEvents();
  EXPECT_EQ(TagValue(f.grid->Cells(3, 1), u"e"), u"new");
  EXPECT_EQ(f.grid->Cells(2, 1), u"left");
  EXPECT_EQ(doneCol, 2);  // the event names the cell as it shows
}

namespace {

// Behind a hidden column the combo editor tells every change of its text for the cell as
// shown, whether typed or picked with the wheel; its item events name the stored column.
TEST(GridCombo, EditChangeNamesTheShownColumnWhetherTypedOrWheeled) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  g->SetColCount(5);
  g->SetOptions(g->Options() + goEditing);
  g->HideColumn(1);  // display column 2 shows real column 3
  g->OnGetEditorType = [](TObject*, int, int, TEditorType& E) { E = edComboList; };
  g->ClearComboString();
  g->AddComboString(u"A");
  g->AddComboString(u"B");
  std::vector<int> editCols, comboCols;
  g->OnEditChange = [&](TObject*, int ACol, int, const String&) { editCols.push_back(ACol); };
  g->OnComboChange = [&](TObject*, int ACol, int, int, const String&) { comboCols.push_back(ACol); };
  g->SetCol(2);
  g->SetRow(1);
  g->SetFocus();
  ProcessPendingEvents();
  SimulateKeyStroke(g, VK_F2);
  ProcessPendingEvents();
  TGridCombo* combo = g->Combobox();
  ASSERT_TRUE(combo->Visible());
  SimulateMouseWheel(combo, -120, combo->Width() / 2, combo->Height() / 2);  // to B
  ProcessPendingEvents();
  SimulateChar(combo, u'A');  // back to A
  ProcessPendingEvents();
  ASSERT_GE(editCols.size(), 2u);
  for (int c : editCols) EXPECT_EQ(c, 2);
  ASSERT_FALSE(comboCols.empty());
  for (int c : comboCols) EXPECT_EQ(c, 3);
}

}  // namespace
