// The grid's check box, spin, combo, edit-button, date picker and button editors (the editors
// of form controls inside tagged cells are in AdvGridEditorOwner.cpp).
#include <algorithm>

#include "grid/AdvGridModule.h"
#include "grid/edit/AdvGridEditors.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"
#include "platform/win/Windows.h"
#include "platform/win/WinUser.h"

namespace {

// Only the four cursor keys count here; Home, End and the page keys are not among them.
bool IsArrow(Word Key) { return Key == VK_LEFT || Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN; }

// The typing rules of the numeric edit buttons: integers (digits, a leading "-") or floats
// (one decimal separator, no thousand separator, a leading "-", other characters only with
// Ctrl). Control characters pass. Beep tells a refused character that is to be heard.
Char NumericEditChar(bool Float, Char Key, const String& Text, int Caret, const String& Sel, bool& Beep) {
  // Beep starts false on every call, so each path that returns without a beep leaves it false.
  Beep = false;
  // Backspace (8), Tab (9), Enter (13), Escape (27) and the digits pass in both modes unchanged.
  if (Key == 8 || Key == 9 || Key == 13 || Key == 27 || (Key >= u'0' && Key <= u'9')) return Key;
  // A minus passes in float mode when the selection it replaces holds one, or in either mode at
  // caret 0 while the text has no minus yet; e.g. Text "42" with Caret 0 passes, with Caret 1 it
  // beeps.
  if (Key == u'-') {
    if (Float && Sel.find(u'-') != String::npos) return Key;
    if (Caret == 0 && Text.find(u'-') == String::npos) return Key;
    Beep = true;
    return 0;
  }
  // Integer mode refuses every other character, and the refusal is audible.
  if (!Float) {
    Beep = true;
    return 0;
  }
  // The separator is read from FormatSettings on each call, so the refusal rules follow the
  // current locale settings.
  const Char dec = FormatSettings.DecimalSeparator;
  // A second decimal separator is refused silently, unless the selection it replaces holds the
  // present one; e.g. Text "3.14" with Sel "" answers 0, with Sel ".1" the key passes.
  if (Key == dec) return Text.find(dec) != String::npos && Sel.find(dec) == String::npos ? Char(0) : Key;
  // The thousand separator, comma and period are refused silently; the decimal separator itself
  // was already answered above, so with "," as decimal only "." and the thousand separator reach
  // this test.
  if (Key == FormatSettings.ThousandSeparator || Key == u',' || Key == u'.') return 0;
  // GetKeyState is negative while Ctrl is held; only then do other characters such as letters
  // pass, else they are refused without a beep.
  return GetKeyState(VK_CONTROL) < 0 ? Key : Char(0);
}

// Applies the edit buttons' filter of the grid's editor kind to a typed character.
void FilterEditBtnChar(DEreDuzeroVaro* Grid, TCustomEdit* Edit, Char& Key) {
  // Only the four numeric edit-button kinds are filtered; every other editor kind returns at once
  // with Key untouched.
  const TEditorType kind = Grid->EditControl;
  const bool integer = kind == edNumericEditBtn || kind == edNumericUnitEditBtn;
  const bool floating = kind == edFloatEditBtn || kind == edFloatUnitEditBtn;
  if (!integer && !floating) return;
  bool beep = false;
  // The caret is taken as SelStart, so with a selection the caret counts as being at its start.
  Key = NumericEditChar(floating, Key, Edit->Text(), Edit->SelStart(), Edit->SelText(), beep);
  // Only refusals NumericEditChar marks as audible play the default sound; silent refusals just
  // zero Key.
  if (beep) MessageBeep(0);
}

// The lookup completion of a typed prefix: the first of Lists' strings that starts with it
// (case-insensitive unless CaseSensitive). Answers the list and the index, or -1.
std::pair<int, int> FindLookup(const String& Typed, bool CaseSensitive, std::initializer_list<TStrings*> Lists) {
  // An empty prefix matches nothing, so an editor with no text before the caret is never
  // completed.
  if (Typed.empty()) return {-1, -1};
  // The key is upper-cased once here; each candidate's prefix is upper-cased inside the loop.
  const String key = CaseSensitive ? Typed : AnsiUpperCase(Typed);
  // l counts every list passed, null ones too, so the answered list number is the position in
  // Lists.
  int l = 0;
  for (TStrings* list : Lists) {
    if (list != nullptr)
      for (int i = 0; i < list->Count(); ++i) {
        // Each item is cut to the key's length before comparing; e.g. typed "ab" against "Abc"
        // compares "AB" with "AB" and matches, while an item shorter than the key cannot match.
        String s = list->Strings(i).substr(0, key.size());
        if (!CaseSensitive) s = AnsiUpperCase(s);
        // The first match wins: earlier lists before later ones, lower indexes before higher.
        if (s == key) return {l, i};
      }
    ++l;
  }
  return {-1, -1};
}

// The text a completion makes: the typed part as typed, then the rest of the item, at most
// 255 characters.
String Completed(const String& Text, size_t TypedLength, const String& Item) {
  // The typed part keeps its own case; e.g. Text "ap", TypedLength 2, Item "Apple" gives "ap" +
  // "ple" = "apple", and an item no longer than the typed part adds nothing.
  String t = Text.substr(0, TypedLength) + (Item.size() > TypedLength ? Item.substr(TypedLength) : String());
  // The result is cut to 255 characters.
  if (t.size() > 255) t.resize(255);
  return t;
}

}  // namespace

// ---------------------------------------------------------------------------
// TGridCheckBox

TGridCheckBox::TGridCheckBox(TComponent* AOwner) : TCheckBox(AOwner), FGrid(TGridEditorLink::GridOf(AOwner)) {}

void TGridCheckBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The left button toggles on the press, before the base MouseDown runs, so the base's handling
  // already sees the new state.
  if (Button == mbLeft) SetChecked(!Checked());
  TCheckBox::MouseDown(Button, Shift, X, Y);
}

void TGridCheckBox::WMLButtonDown(TWMMouse& Message) {
  // The press toggles here; the box itself does not toggle again on the release.
  if (CanFocus()) SetFocus();
  // Focus comes first so the box holds the keyboard after toggling; the shift state passed is
  // empty whatever keys are held.
  MouseDown(mbLeft, KeyDataToShiftState(0), Message.XPos(), Message.YPos());
}

void TGridCheckBox::KeyDown(Word& Key, TShiftState Shift) {
  // Escape shows the cell's stored text as the caption and cancels the edit before the common
  // leaving path below hides the editor.
  if (Key == VK_ESCAPE) {
    SetCaption(FGrid->GetCurrentCell());
    TGridEditorLink::CancelEdit(FGrid);
  }
  // These keys leave the box for the grid: the editor is hidden and the grid takes focus; Enter
  // then advances, Up and Down are replayed to the grid so it moves, and End, the page keys, Left
  // and Right end the edit without moving.
  if (Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || IsArrow(Key)) {
    FGrid->HideInplaceEdit();
    TGridEditorLink::GiveGridFocus(FGrid);
    if (Key == VK_RETURN) TGridEditorLink::AdvanceCell(FGrid, true, false);
    if (Key == VK_UP || Key == VK_DOWN) TGridEditorLink::GridKeyDown(FGrid, Key, Shift);
    // The key is zeroed so the check box itself never acts on it.
    Key = 0;
    return;
  }
  // Other keys, such as Space, reach the check box as usual.
  TCheckBox::KeyDown(Key, Shift);
}

void TGridCheckBox::KeyPress(Char& Key) {
  // The grid sees each character first; Escape, Enter and Tab are then zeroed so the check box
  // receives nothing for them.
  TGridEditorLink::GridKeyPress(FGrid, this, Key);
  if (Key == 27 || Key == 13 || Key == 9) Key = 0;
  TCheckBox::KeyPress(Key);
}

void TGridCheckBox::DoExit() {
  // The grid is told the editor was left before the base exit handling runs.
  TGridEditorLink::EditorLeft(FGrid);
  TCheckBox::DoExit();
}

void TGridCheckBox::CMWantSpecialKey(TWMKey& Message) {
  // Claiming the arrows as well keeps them from dialog navigation; a result of 1 tells the sender
  // the box takes the key.
  if (TGridEditorLink::WantsKey(FGrid, Message.CharCode(), true) || IsArrow(Message.CharCode())) {
    Message.SetResult(1);
    return;
  }
  TCheckBox::CMWantSpecialKey(Message);
}

void TGridCheckBox::WMGetDlgCode(TWMGetDlgCode& Message) {
  // The base code is asked first, then the arrow flag is added, so arrow keys arrive at KeyDown.
  TCheckBox::WMGetDlgCode(Message);
  Message.SetResult(Message.Result() | DLGC_WANTARROWS);
}

// ---------------------------------------------------------------------------
// TGridSpin

TGridSpin::TGridSpin(TComponent* AOwner) : TAsgSpinEdit(AOwner), FGrid(TGridEditorLink::GridOf(AOwner)) {
  // Defaults: 0 to 100 in steps of 1.
  SetMaxValue(100);
  SetMinValue(0);
  SetIncrement(1);
}

void TGridSpin::WMKeyDown(TWMKey& Message) {
  // A copy of the key, since GridKey may change it; it is written back into the message before the
  // base handler runs.
  Word key = Message.CharCode();
  const TShiftState shift = KeyDataToShiftState(Message.KeyData());
  // A key that moves the caret or selects (Ctrl+A) or erases ends a refusal.
  if (key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END || key == VK_BACK || key == VK_DELETE ||
      shift.Contains(ssCtrl))
    FRefused = false;
  // GridKey answers false when it consumed the key; the base spin edit then never sees that key
  // down.
  if (!GridKey(key, shift)) return;
  Message.SetCharCode(key);
  TAsgSpinEdit::WMKeyDown(Message);
}

bool TGridSpin::GridKey(Word& Key, TShiftState Shift) {
  // The value keys: a page step within the limits, End the lower and Home the upper limit.
  if (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_HOME || Key == VK_END) {
    // "Up" means toward the higher value: Page Up and Home; the flag is reported to OnSpinClick
    // below.
    const bool up = Key == VK_PRIOR || Key == VK_HOME;
    if (SpinType() == sptNormal) {
      const int64_t v = Value();
      // A page step happens only when it stays within the limits, without clamping; e.g. Value 98,
      // Increment 5, Max 100: 103 > 100, so Page Up leaves 98.
      if (Key == VK_PRIOR && v + Increment() <= MaxValue()) SetValue(int32_t(v + Increment()));
      if (Key == VK_NEXT && v - Increment() >= MinValue()) SetValue(int32_t(v - Increment()));
      // End jumps to the lower limit and Home to the upper.
      if (Key == VK_END) SetValue(MinValue());
      if (Key == VK_HOME) SetValue(MaxValue());
    } else if (SpinType() == sptFloat) {
      const double v = FloatValue();
      if (Key == VK_PRIOR && v + IncrementFloat() <= MaxFloatValue()) SetFloatValue(v + IncrementFloat());
      if (Key == VK_NEXT && v - IncrementFloat() >= MinFloatValue()) SetFloatValue(v - IncrementFloat());
      if (Key == VK_END) SetFloatValue(MinFloatValue());
      if (Key == VK_HOME) SetFloatValue(MaxFloatValue());
    }
    // OnSpinClick fires for every spin type and reports the integer Value(), even for a float
    // spin.
    if (FGrid->OnSpinClick) FGrid->OnSpinClick(FGrid, FGrid->Col(), FGrid->Row(), Value(), up);
    // The page keys step here only; Home and End also move the caret.
    return Key == VK_HOME || Key == VK_END;
  }
  // All other keys return true and go on to the base spin edit.
  if (Key != VK_TAB && Key != VK_RETURN && Key != VK_ESCAPE && Key != VK_UP && Key != VK_DOWN) return true;
  // Escape's path: the edit is cancelled here and then finished by DoneInplaceEdit at the end.
  if (Key == VK_ESCAPE) {
    // The cell's text as it is, not the value the spin could read from it.
    SetText(TGridEditorLink::CellCache(FGrid));
    TGridEditorLink::CancelEdit(FGrid);
  } else {
    // A refused text is replaced by the cell's text, the caret goes to its end, and NoAutoAdvance
    // holds the cell in place; the key is consumed.
    if (!TGridEditorLink::StoreAndValidate(FGrid, Text())) {
      SetText(FGrid->GetCurrentCell());
      SetSelStart(static_cast<int>(Text().size()));
      TGridEditorLink::NoAutoAdvance(FGrid, true);
      Invalidate();
      return false;
    }
    // On acceptance the spin shows the text the grid stored, which may differ from what was typed.
    SetText(FGrid->GetCurrentCell());
    // Tab with goTabs moves to the next cell, or to the previous one with Shift held.
    if (Key == VK_TAB && FGrid->Options().Contains(goTabs)) {
      FGrid->HideInplaceEdit();
      TGridEditorLink::GiveGridFocus(FGrid);
      TGridEditorLink::TabAdvance(FGrid, Shift.Contains(ssShift));
      return false;
    }
    // Enter ends here when the grid has already advanced for it.
    if (Key == VK_RETURN && TGridEditorLink::EnterAdvanced(FGrid)) return false;
  }
  // Everything left, Escape, Up, Down, Tab without goTabs and Enter not advanced, is finished by
  // the grid with the key.
  TGridEditorLink::DoneInplaceEdit(FGrid, Key, Shift);
  return false;
}

void TGridSpin::KeyPress(Char& Key) {
  // The grid itself is passed as the second argument here, not the spin.
  TGridEditorLink::GridKeyPress(FGrid, FGrid, Key);
  if (Key == 9 || Key == 13 || Key == 27) Key = 0;
  // Ctrl+V, Ctrl+C and Ctrl+X are the edit's paste, copy and cut (as Shift+Insert, Ctrl+Insert
  // and Shift+Delete are), which the typing filter would refuse as control characters.
  if (Key == 22 || Key == 3 || Key == 24) {
    // Codes 22, 3 and 24 are Ctrl+V, Ctrl+C and Ctrl+X; Perform sends the message synchronously,
    // and the key is then consumed.
    Perform(Key == 22 ? WM_PASTE : Key == 3 ? WM_COPY : WM_CUT, 0, 0);
    Key = 0;
    return;
  }
  // After a refusal, printable characters are blocked with a beep until a caret key, Ctrl, an
  // erase key, focus, a click or a text change clears FRefused.
  if (FRefused && Key >= 32) {
    Key = 0;
    MessageBeep(0);
    return;
  }
  TAsgSpinEdit::KeyPress(Key);
}

void TGridSpin::InputRefused(Char Key) {
  // The base reaction comes first; the grid's refusal display follows.
  TAsgSpinEdit::InputRefused(Key);
  // Control characters (Ctrl+A's) only beep, as ever.
  if (Key != 0 && Key < 32) return;
  // A refusal reported with key 0 shows the grid's refusal without blocking later typing.
  if (Key != 0) FRefused = true;
  TGridEditorLink::ShowRefusal(FGrid);
}

void TGridSpin::DoEnter() {
  // Entering the editor starts with no blocked typing.
  FRefused = false;
  TAsgSpinEdit::DoEnter();
}

void TGridSpin::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A click clears the block before the base handles the click.
  FRefused = false;
  TAsgSpinEdit::MouseDown(Button, Shift, X, Y);
}

void TGridSpin::Change() {
  // Any text change clears the block, then the grid hears the new text.
  FRefused = false;
  TCustomMaskEdit::Change();
  TGridEditorLink::TextChanged(FGrid, Text());
}

void TGridSpin::DoExit() {
  TGridEditorLink::EditorLeft(FGrid);
  TAsgSpinEdit::DoExit();
}

void TGridSpin::CMWantSpecialKey(TWMKey& Message) {
  // The extra true argument is passed only by the spin and unit editors.
  if (TGridEditorLink::WantsKey(FGrid, Message.CharCode(), true, true)) {
    Message.SetResult(1);
    return;
  }
  TAsgSpinEdit::CMWantSpecialKey(Message);
}

void TGridSpin::UpClick(TObject* Sender) {
  // The base steps the value first, so SpinClicked reports the value after the step.
  TAsgSpinEdit::UpClick(Sender);
  SpinClicked(true);
}

void TGridSpin::DownClick(TObject* Sender) {
  TAsgSpinEdit::DownClick(Sender);
  SpinClicked(false);
}

// One event per spin type, each with the value in that type; spin types other than these four
// report nothing.
void TGridSpin::SpinClicked(bool Up) {
  const int c = FGrid->Col(), r = FGrid->Row();
  switch (SpinType()) {
    case sptNormal:
      if (FGrid->OnSpinClick) FGrid->OnSpinClick(FGrid, c, r, Value(), Up);
      break;
    case sptFloat:
      if (FGrid->OnFloatSpinClick) FGrid->OnFloatSpinClick(FGrid, c, r, FloatValue(), Up);
      break;
    case sptDate:
      if (FGrid->OnDateSpinClick) FGrid->OnDateSpinClick(FGrid, c, r, DateValue(), Up);
      break;
    case sptTime:
      if (FGrid->OnTimeSpinClick) FGrid->OnTimeSpinClick(FGrid, c, r, TimeValue(), Up);
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// TGridCombo

TGridCombo::TGridCombo(TComponent* AOwner) : DOruDozezOde(AOwner), FGrid(TGridEditorLink::GridOf(AOwner)) {
  // The drop-down button is 16 pixels wide.
  SetButtonWidth(16);
}

void TGridCombo::KeyDown(Word& Key, TShiftState Shift) {
  // Forced is cleared on every key down.
  Forced = false;
  // ListMode picks the keys the grid takes: Left and Right in list mode; otherwise the page keys,
  // End, and Up/Down unless ComboGetUpDown leaves them to the combo.
  const bool list = ListMode();
  bool handled = Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE;
  if (list) handled = handled || Key == VK_LEFT || Key == VK_RIGHT;
  else
    handled = handled || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END ||
              ((Key == VK_UP || Key == VK_DOWN) && !FGrid->Navigation()->ComboGetUpDown());
  // Alt+Down always goes to the combo, which opens its list.
  if (Key == VK_DOWN && Shift.Contains(ssAlt)) handled = false;
  // Backspace and Delete clear WorkMode, so DoChange on the key up does not complete the text just
  // erased.
  WorkMode = !(Key == VK_BACK || Key == VK_DELETE);
  if (!handled) {
    DOruDozezOde::KeyDown(Key, Shift);
    return;
  }
  // A csDropDownList combo has no edit part, so text and caret calls are skipped for it below.
  const bool editable = Style() != csDropDownList;
  if (Key == VK_ESCAPE) {
    const String t = FGrid->GetCurrentCell();
    SetText(t);
    // The item equal to the cell's text is selected; with no equal item the index stays as it was.
    const int i = ItemOf(t);
    if (i >= 0) SetItemIndex(i);
    TGridEditorLink::CancelEdit(FGrid);
    FGrid->HideInplaceEdit();
    TGridEditorLink::GiveGridFocus(FGrid);
    Key = 0;
    return;
  }
  // The stored value back into the combo: the equal item of a list, the text of an edit.
  auto takeCell = [&](bool Clear) {
    const String t = FGrid->GetCurrentCell();
    const int i = ItemOf(t);
    if (editable) SetText(t);
    else if (i >= 0 || Clear) SetItemIndex(i);
  };
  if (Key == VK_RETURN || Key == VK_UP || Key == VK_DOWN) {
    // A refused text shows the grid's new cell text, selected in the edit part, and NoAutoAdvance
    // holds the cell; the key is consumed.
    if (!TGridEditorLink::StoreAndValidate(FGrid, Text())) {
      SetText(TGridEditorLink::NewCellText(FGrid));
      if (editable) SelectAll();
      Invalidate();
      Key = 0;
      TGridEditorLink::NoAutoAdvance(FGrid, true);
      return;
    }
    takeCell(false);
  }
  // Tab is handled only when the editor wants it; otherwise it falls through to DoneInplaceEdit
  // below.
  if (Key == VK_TAB && FGrid->EditorWantsTab()) {
    if (!TGridEditorLink::StoreAndValidate(FGrid, Text())) {
      SetText(TGridEditorLink::NewCellText(FGrid));
      if (editable) SetSelStart(static_cast<int>(Text().size()));
      Invalidate();
      Key = 0;
      return;
    }
    takeCell(true);
    // When TabValidated answers true the grid has moved for the Tab, and nothing more is done.
    if (TGridEditorLink::TabValidated(FGrid, Shift)) {
      Key = 0;
      return;
    }
  }
  // In list mode the editor is hidden with DirectComboClose switched off; the guard puts the old
  // setting back even if hiding throws.
  if (list) {
    TMouseActions* ma = FGrid->MouseActions();
    const bool directClose = ma->DirectComboClose();
    ma->SetDirectComboClose(false);
    {
      TScopeGuard restore([&] { ma->SetDirectComboClose(directClose); });
      FGrid->HideInplaceEdit();
    }
    // Left and Right go on to the grid after the editor is hidden, so the grid moves a cell.
    if (Key == VK_LEFT || Key == VK_RIGHT) TGridEditorLink::GridKeyDown(FGrid, Key, Shift);
    // The page keys and arrows are zeroed before DoneInplaceEdit, which then only ends the edit.
    if (Key == VK_PRIOR || Key == VK_NEXT || IsArrow(Key)) Key = 0;
  } else if (Key == VK_END) {
    // End in an editable combo goes to the combo, which moves the caret, and the edit goes on.
    DOruDozezOde::KeyDown(Key, Shift);
    return;
  }
  TNavigation* nav = FGrid->Navigation();
  const bool alwaysEdit = nav->AlwaysEdit();
  // AlwaysEdit is off while the edit is finished, restored by the guard; the editor reopens only
  // when AdvanceOnEnter and AdvanceAutoEdit are both set.
  nav->SetAlwaysEdit(false);
  {
    TScopeGuard restore([&] { nav->SetAlwaysEdit(alwaysEdit); });
    TGridEditorLink::DoneInplaceEdit(FGrid, Key, Shift);
  }
  if (nav->AdvanceOnEnter() && nav->AdvanceAutoEdit()) TGridEditorLink::ShowInplaceEdit(FGrid);
  Key = 0;
}

void TGridCombo::KeyPress(Char& Key) {
  // The index before the key, so a selection changed by typing is reported once after the base
  // handling.
  const int old = ItemIndex();
  TGridEditorLink::GridKeyPress(FGrid, this, Key);
  if (Key == 27) Key = 0;
  // OnReturnKey fires before Enter is zeroed.
  if (Key == 13 && OnReturnKey) OnReturnKey(this);
  if (Key == 13 || Key == 9) Key = 0;
  DOruDozezOde::KeyPress(Key);
  // FireComboChange stays silent when the index equals the one last reported.
  if (ItemIndex() != old) FireComboChange();
}

void TGridCombo::KeyUp(Word& Key, TShiftState Shift) {
  // Each key release clears NoAutoAdvance, so a refusal holds the cell only until the key comes
  // up.
  TGridEditorLink::NoAutoAdvance(FGrid, false);
  // The release of Enter is kept from the base combo.
  if (Key != VK_RETURN) DOruDozezOde::KeyUp(Key, Shift);
  // Lookup completion runs after every key release.
  DoChange();
}

void TGridCombo::Change() {
  DOruDozezOde::Change();
  TGridEditorLink::TextChanged(FGrid, Text());
  // Text typed into the edit part: told each time it changes (a pick is told by Select).
  if (!FPicking) TellComboChange(ItemIndex());
}

void TGridCombo::DoExit() {
  const String t = Text();
  // With LookupHistory, a non-empty text not yet among the items is appended as the editor is
  // left.
  if (FGrid->LookupHistory() && !t.empty() && Items()->IndexOf(t) < 0) Items()->Add(t);
  TGridEditorLink::EditorLeft(FGrid);
  DOruDozezOde::DoExit();
}

void TGridCombo::CMWantSpecialKey(TWMKey& Message) {
  const Word key = Message.CharCode();
  // Left and Right are claimed only in list mode, where KeyDown hands them to the grid.
  if (TGridEditorLink::WantsKey(FGrid, key, true) || ((key == VK_LEFT || key == VK_RIGHT) && ListMode())) {
    Message.SetResult(1);
    return;
  }
  DOruDozezOde::CMWantSpecialKey(Message);
}

void TGridCombo::WMSetFocus(TWMSetFocus& Message) {
  DOruDozezOde::WMSetFocus(Message);
  // Unless EditSelectAll is set, the caret goes to the end of the text with nothing selected.
  if (!FGrid->Navigation()->EditSelectAll() && Style() != csDropDownList) {
    SetSelStart(static_cast<int>(Text().size()));
    SetSelLength(0);
  }
  if (TGridEditorLink::ClickedEditing(FGrid) && Style() != csDropDownList) {
    // The caret to the clicked character of the edit part (its text starts 3 pixels in).
    POINT p{};
    GetCursorPos(&p);
    const TPoint c = ScreenToClient(TPoint(p.X, p.Y));
    // Only a pointer inside the combo places the caret.
    if (c.X >= 0 && c.Y >= 0 && c.X < Width() && c.Y < Height()) {
      TBitmap measure;
      measure.Canvas()->Font()->Assign(Font());
      const String t = Text();
      int i = 0;
      // The caret moves past each character whose middle lies left of the click; e.g. 10-pixel
      // characters and c.X = 28: 5 < 25 and 15 < 25 pass, 25 < 25 fails, so the caret goes to 2.
      while (i < static_cast<int>(t.size()) &&
             measure.Canvas()->TextWidth(t.substr(0, i)) + measure.Canvas()->TextWidth(t.substr(i, 1)) / 2 < c.X - 3)
        ++i;
      SetSelStart(i);
      SetSelLength(0);
    }
  }
  // The grid's left-button flag is cleared after focus handling, whether a click placed the caret
  // or not.
  TGridEditorLink::ClearLButFlg(FGrid);
}

bool TGridCombo::DoMouseWheelDown(TShiftState, TPoint) {
  // The wheel moves one item down; answering true marks the wheel as handled.
  WheelStep(1);
  return true;
}

bool TGridCombo::DoMouseWheelUp(TShiftState, TPoint) {
  // The wheel moves one item up; answering true marks the wheel as handled.
  WheelStep(-1);
  return true;
}

// Exact, case-sensitive equality; the first equal item answers, -1 when none.
int TGridCombo::ItemOf(const String& S) const {
  const TStrings* items = Items();
  for (int i = 0, n = items->Count(); i < n; ++i)
    if (items->Strings(i) == S) return i;
  return -1;
}

void TGridCombo::WheelStep(int Delta) {
  const int count = Items()->Count();
  // An empty list takes no wheel steps.
  if (count == 0) return;
  // Past the last item the last stays selected; before the first, the first.
  const int i = std::clamp(ItemIndex() + Delta, 0, count - 1);
  // At either end the index stays, and nothing is reported.
  if (i == ItemIndex()) return;
  SetItemIndex(i);
  // A text change, told as every other change of the editor's text is: for the cell as shown.
  TGridEditorLink::TextChanged(FGrid, Items()->Strings(i));
  FireComboChange();
}

void TGridCombo::Select() {
  {
    // TValueScope holds FPicking true for the base Select and restores it afterwards, so Change
    // stays silent then and the pick is reported once below.
    TValueScope picking(FPicking, true);
    DOruDozezOde::Select();
  }
  FireComboChange();
}

void TGridCombo::DropDown() {
  DOruDozezOde::DropDown();
  // FDropped marks a list opened by DropDown, which CloseUp checks.
  FDropped = true;
  // The grid is told of the opened list with the row and the real column.
  FGrid->ComboDropDown(FGrid->Row(), FGrid->RealCol());
}

namespace {
// Posted by the combo editor to itself when its list closed (wParam row, lParam column).
UINT ComboClosedUpMsg() {
  // Registered once, on first use; the same string gives the same message id throughout the
  // session.
  static const UINT m = RegisterWindowMessage(u"GridComboClosedUp");
  return m;
}
}  // namespace

void TGridCombo::CloseUp() {
  DOruDozezOde::CloseUp();
  // A list closed in code that never opened tells nothing.
  if (!FDropped) return;
  FDropped = false;
  // The list closes before it reports the item picked in it: the rest waits for the pick.
  const int row = FGrid->Row(), col = FGrid->RealCol();
  // Row and column are captured now, and ClosedUp runs from the posted message after the pick is
  // processed.
  if (HandleAllocated()) PostMessage(Handle(), ComboClosedUpMsg(), WPARAM(row), LPARAM(col));
  else ClosedUp(row, col);
}

void TGridCombo::ClosedUp(int ARow, int ACol) {
  FireComboChange();
  // With DirectComboClose, while still editing and visible, the picked item's text goes into the
  // combo and the editor is hidden.
  if (FGrid->MouseActions()->DirectComboClose() && FGrid->EditMode() && Visible()) {
    const int i = ItemIndex();
    if (i >= 0 && i < Items()->Count()) SetText(Items()->Strings(i));
    FGrid->HideInplaceEdit();
    TGridEditorLink::GiveGridFocus(FGrid);
  }
  // The grid is told of the close with the row and column captured when the list closed.
  FGrid->ComboCloseUp(ARow, ACol);
}

void TGridCombo::Dispatch(TMessage& Message) {
  // The posted close message is handled here before any other dispatching.
  if (Message.Msg == ComboClosedUpMsg()) {
    ClosedUp(int(Message.WParam), int(Message.LParam));
    return;
  }
  DOruDozezOde::Dispatch(Message);
}

void TGridCombo::FireComboChange() {
  const int i = ItemIndex();
  // Repeats of the last reported index are suppressed.
  if (i != FReported) TellComboChange(i);
}

void TGridCombo::TellComboChange(int Index) {
  FReported = Index;
  // An index outside the items reports the combo's text as the selection.
  const String sel = Index >= 0 && Index < Items()->Count() ? Items()->Strings(Index) : Text();
  const int c = FGrid->RealCol(), r = FGrid->Row();
  if (FGrid->OnComboChange) FGrid->OnComboChange(FGrid, c, r, Index, sel);
  if (FGrid->OnComboObjectChange)
    FGrid->OnComboObjectChange(FGrid, c, r, Index, sel, Index >= 0 && Index < Items()->Count() ? Items()->Objects(Index) : nullptr);
}

void TGridCombo::DoChange() {
  // Completion runs only after keys other than Backspace and Delete, with the grid's lookup on,
  // and never for csDropDownList.
  if (!WorkMode || !FGrid->Lookup() || Style() == csDropDownList) return;
  const String text = Text();
  // The text before the caret, clamped to 0..size, is the typed prefix.
  const size_t typed = std::min<size_t>(std::max(SelStart(), 0), text.size());
  // The combo's own items are searched before the grid's lookup items, answering list 0 or 1.
  const auto [list, index] = FindLookup(text.substr(0, typed), FGrid->LookupCaseSensitive(), {Items(), FGrid->LookupItems()});
  if (index < 0) return;
  const String item = list == 0 ? Items()->Strings(index) : FGrid->LookupItems()->Strings(index);
  const String t = Completed(text, typed, item);
  // A match among the combo's own items also selects that item and records it in ItemIdx and
  // ItemChange.
  if (list == 0) {
    SetItemIndex(index);
    ItemIdx = index;
    ItemChange = true;
  }
  SetText(t);
  // The completed rest is selected so the next typed character replaces it; e.g. "ap" with "Apple"
  // shows "apple" with 3 characters selected from 2.
  SetSelStart(static_cast<int>(typed));
  SetSelLength(static_cast<int>(t.size() - typed));
}

void TGridCombo::SizeDropDownWidth() {
  // The list starts at the combo's width and only ever widens.
  int w = Width();
  // More items than DropDownCount means a scroll bar, which takes a wider margin.
  const bool scroll = Items()->Count() > DropDownCount();
  // Measured in the font the grid's canvas has for the cell (outside painting, on a bitmap).
  TBitmap measure;
  measure.Canvas()->Font()->Assign(FGrid->Canvas()->Font());
  for (int i = 0; i < Items()->Count(); ++i) {
    const int t = measure.Canvas()->TextWidth(Items()->Strings(i));
    // E.g. width 100, no scroll bar, an item 120 wide: 95 < 120, so w becomes 128; a next item 124
    // wide: 123 < 124, so w becomes 132.
    if (scroll ? w - 25 < t : w - 5 < t) w = t + (scroll ? 25 : 8);
  }
  // CB_SETDROPPEDWIDTH sets the minimum width of the drop-down list.
  Perform(CB_SETDROPPEDWIDTH, WPARAM(w), 0);
}

// ---------------------------------------------------------------------------
// TGridEditBtn

TGridEditBtn::TGridEditBtn(TComponent* AOwner) : TAsgEditBtn(AOwner), FGrid(TGridEditorLink::GridOf(AOwner)) {
  // The button's click goes to ClickBtn.
  OnClickBtn = [this](TObject* Sender) { ClickBtn(Sender); };
}

void TGridEditBtn::KeyDown(Word& Key, TShiftState Shift) {
  const bool handled = Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_PRIOR || Key == VK_NEXT ||
                       Key == VK_UP || Key == VK_DOWN;
  // The grid's OnKeyDown hears only keys this editor does not handle itself.
  if (!handled && FGrid->OnKeyDown) FGrid->OnKeyDown(FGrid, Key, Shift);
  Forced = false;
  WorkMode = !(Key == VK_BACK || Key == VK_DELETE);
  // The selection before the key is kept, because KeyUp sees the caret only after the key has
  // moved it.
  FSelKeyDown = SelStart();
  FSelLenKeyDown = SelLength();
  // Ctrl with a handled key, like any unhandled key, goes to the base editor.
  if (Shift.Contains(ssCtrl) || !handled) {
    TAsgEditBtn::KeyDown(Key, Shift);
    return;
  }
  // The editor's own OnKeyDown fires only for handled keys without Ctrl.
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
  if (Key == VK_TAB || Key == VK_RETURN || Key == VK_UP || Key == VK_DOWN) {
    // A refused text shows the grid's new cell text, all selected, and the key is consumed.
    if (!TGridEditorLink::StoreAndValidate(FGrid, Text())) {
      SetText(TGridEditorLink::NewCellText(FGrid));
      SelectAll();
      Invalidate();
      Key = 0;
      return;
    }
  }
  if (Key == VK_RETURN && TGridEditorLink::EnterAdvanced(FGrid)) {
    Key = 0;
    return;
  }
  if (Key == VK_TAB && FGrid->EditorWantsTab() && TGridEditorLink::TabValidated(FGrid, Shift)) {
    Key = 0;
    return;
  }
  // Escape shows the grid's cached cell text and cancels before the edit is finished below.
  if (Key == VK_ESCAPE) {
    SetText(TGridEditorLink::CellCache(FGrid));
    TGridEditorLink::CancelEdit(FGrid);
  }
  // Page keys, Escape, and Up, Down, Tab or Enter not stopped above are finished by the grid.
  TGridEditorLink::DoneInplaceEdit(FGrid, Key, Shift);
  Key = 0;
}

void TGridEditBtn::KeyPress(Char& Key) {
  // Enter and Tab are consumed after the grid has seen them and never reach the filter.
  TGridEditorLink::GridKeyPress(FGrid, FGrid, Key);
  if (Key == 13 || Key == 9) {
    Key = 0;
    return;
  }
  // The numeric filter may zero the key; only a surviving character reaches the base.
  FilterEditBtnChar(FGrid, this, Key);
  if (Key != 0) TAsgEditBtn::KeyPress(Key);
}

void TGridEditBtn::KeyUp(Word& Key, TShiftState Shift) {
  // The grid's OnKeyUp hears every key release first.
  if (FGrid->OnKeyUp) FGrid->OnKeyUp(FGrid, Key, Shift);
  TNavigation* nav = FGrid->Navigation();
  // Cursor walk: Right with the caret at the end, or Left at 0, with nothing selected before the
  // key and no Shift; e.g. text "abc" with the caret at 3 and Right.
  if (nav->CursorWalkEditor() && !Shift.Contains(ssShift) && FSelLenKeyDown == 0 &&
      ((Key == VK_RIGHT && FSelKeyDown == static_cast<int>(Text().size())) || (Key == VK_LEFT && FSelKeyDown == 0))) {
    const bool forward = Key == VK_RIGHT;
    Key = 0;
    // A neighbour holding a cell control becomes current at once; else the cell advances.
    const int row = FGrid->Row();
    // Forward, the target lies past the cell's span: e.g. Col 2 with span X 1 gives 4; backward it
    // is Col - 1.
    const int target = forward ? FGrid->Col() + FGrid->CellSpan(FGrid->RealCol(), row).X + 1 : FGrid->Col() - 1;
    // A target among the non-fixed columns that holds a cell control becomes current directly, but
    // only if the text validates; otherwise the grid's cursor walk advances.
    if (target >= FGrid->FixedCols() && target < FGrid->ColCount() - FGrid->FixedRightCols() &&
        FGrid->HasCellControl(target, row)) {
      if (FGrid->ValidateCell(Text())) {
        FGrid->HideInplaceEdit();
        FGrid->SetCol(target);
      }
    } else {
      TGridEditorLink::CursorWalkAdvance(FGrid, forward);
    }
  }
  // A walk has zeroed the key; the release of Enter is kept from the base.
  if (Key != VK_RETURN) TAsgEditBtn::KeyUp(Key, Shift);
  DoChange();
}

void TGridEditBtn::DoChange() {
  // Completion is skipped while text is selected, including the rest a previous completion
  // selected.
  if (!WorkMode || !FGrid->Lookup() || SelLength() != 0) return;
  const String text = Text();
  const size_t typed = std::min<size_t>(std::max(SelStart(), 0), text.size());
  // Only the grid's lookup items are searched, not any list of the editor.
  const auto [list, index] = FindLookup(text.substr(0, typed), FGrid->LookupCaseSensitive(), {FGrid->LookupItems()});
  if (index < 0) return;
  const String t = Completed(text, typed, FGrid->LookupItems()->Strings(index));
  SetText(t);
  // The completed rest is selected so further typing replaces it.
  Select(static_cast<int>(typed), static_cast<int>(t.size() - typed));
}

void TGridEditBtn::Change() {
  TAsgEditBtn::Change();
  TGridEditorLink::TextChanged(FGrid, Text());
}

void TGridEditBtn::DoExit() {
  TGridEditorLink::EditorLeft(FGrid);
  TAsgEditBtn::DoExit();
}

void TGridEditBtn::DblClick() {
  TAsgEditBtn::DblClick();
  // The grid's cell double click gets the row first, then the column.
  if (FGrid->OnDblClickCell) FGrid->OnDblClickCell(FGrid, FGrid->Row(), FGrid->Col());
}

void TGridEditBtn::Dispatch(TMessage& Message) {
  // WM_PASTE never reaches the base; Paste inserts the text itself.
  if (Message.Msg == WM_PASTE) {
    Paste();
    return;
  }
  TAsgEditBtn::Dispatch(Message);
}

void TGridEditBtn::Paste() {
  // allow starts true only when the clipboard holds CF_TEXT; both handlers may change the value
  // and allow.
  bool allow = Clipboard()->HasFormat(CF_TEXT);
  String value = allow ? Clipboard()->AsText() : String();
  if (FGrid->OnClipboardPaste) FGrid->OnClipboardPaste(this, value, allow);
  if (FGrid->OnClipboardBeforePasteCell) FGrid->OnClipboardBeforePasteCell(this, FGrid->Col(), FGrid->Row(), value, allow);
  if (!allow) return;
  // A line break ending the pasted text goes when it is its only one.
  const size_t lb = value.find(u"\r\n");
  if (lb != String::npos && lb + 2 == value.size()) value.resize(lb);
  else if (!value.empty() && value.back() == u'\n' && value.find(u'\n') == value.size() - 1) value.pop_back();
  const String text = Text();
  // E.g. text "hello", SelStart 1, SelLength 3, value "XY": "h" + "XY" + "o" = "hXYo", with "XY"
  // selected.
  const int start = std::clamp(SelStart(), 0, static_cast<int>(text.size()));
  const int len = std::clamp(SelLength(), 0, static_cast<int>(text.size()) - start);
  const String t = text.substr(0, start) + value + text.substr(start + len);
  SetText(t);
  // The cell takes the new text at once, before the edit is finished.
  FGrid->SetCurrentCellText(t);
  if (len > 0) Select(start, static_cast<int>(value.size()));
  else Select(start + static_cast<int>(value.size()), 0);
}

void TGridEditBtn::CMWantSpecialKey(TWMKey& Message) {
  if (TGridEditorLink::WantsKey(FGrid, Message.CharCode(), true)) {
    Message.SetResult(1);
    return;
  }
  TAsgEditBtn::CMWantSpecialKey(Message);
}

void TGridEditBtn::ClickBtn(TObject*) {
  // The grid's ellipsis handler gets the text and answers the new one, which is then all selected.
  SetText(FGrid->EllipsClick(Text()));
  SelectAll();
  Invalidate();
  // With FStopEditAfterClick the edit ends and the grid takes focus.
  if (FStopEditAfterClick) {
    FGrid->HideInplaceEdit();
    TGridEditorLink::GiveGridFocus(FGrid);
  }
}

// ---------------------------------------------------------------------------
// TGridUnitEditBtn

TGridUnitEditBtn::TGridUnitEditBtn(TComponent* AOwner) : TAsgUnitEditBtn(AOwner), FGrid(TGridEditorLink::GridOf(AOwner)) {
  OnClickBtn = [this](TObject* Sender) { ClickBtn(Sender); };
}

void TGridUnitEditBtn::KeyDown(Word& Key, TShiftState Shift) {
  const bool handled = Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_PRIOR || Key == VK_NEXT ||
                       Key == VK_UP || Key == VK_DOWN;
  if (!handled) {
    TAsgUnitEditBtn::KeyDown(Key, Shift);
    return;
  }
  if (Key == VK_TAB || Key == VK_RETURN || Key == VK_UP || Key == VK_DOWN) {
    // Validation covers the text with its unit; a refused value shows the cell's text.
    if (!TGridEditorLink::StoreAndValidate(FGrid, TextAndUnit())) {
      SetText(FGrid->GetCurrentCell());
      return;
    }
    // On acceptance the value and unit are set from the text the grid stored.
    SetTextAndUnit(FGrid->GetCurrentCell());
  }
  if (Key == VK_RETURN && TGridEditorLink::EnterAdvanced(FGrid)) {
    Key = 0;
    return;
  }
  if (Key == VK_TAB && FGrid->Options().Contains(goTabs)) {
    FGrid->HideInplaceEdit();
    TGridEditorLink::GiveGridFocus(FGrid);
    TGridEditorLink::TabAdvance(FGrid, Shift.Contains(ssShift));
    Key = 0;
    return;
  }
  if (Key == VK_ESCAPE) {
    // The unit is cleared before the cell's text is shown again.
    SetUnitID(String());
    SetText(FGrid->GetCurrentCell());
    TGridEditorLink::CancelEdit(FGrid);
  }
  TGridEditorLink::DoneInplaceEdit(FGrid, Key, Shift);
  Key = 0;
}

void TGridUnitEditBtn::KeyPress(Char& Key) {
  TGridEditorLink::GridKeyPress(FGrid, FGrid, Key);
  // Only Enter is consumed here; Tab goes through the filter, which lets it pass, to the base.
  if (Key == 13) {
    Key = 0;
    return;
  }
  FilterEditBtnChar(FGrid, this, Key);
  if (Key != 0) TAsgUnitEditBtn::KeyPress(Key);
}

void TGridUnitEditBtn::Change() {
  TAsgUnitEditBtn::Change();
  TGridEditorLink::TextChanged(FGrid, Text());
}

void TGridUnitEditBtn::DoExit() {
  TGridEditorLink::EditorLeft(FGrid);
  TAsgUnitEditBtn::DoExit();
}

void TGridUnitEditBtn::CMWantSpecialKey(TWMKey& Message) {
  if (TGridEditorLink::WantsKey(FGrid, Message.CharCode(), true, true)) {
    Message.SetResult(1);
    return;
  }
  TAsgUnitEditBtn::CMWantSpecialKey(Message);
}

void TGridUnitEditBtn::ClickBtn(TObject*) {
  SetText(FGrid->EllipsClick(Text()));
  SelectAll();
  Invalidate();
}

// ---------------------------------------------------------------------------
// TGridDatePicker

// Typed digits move on to the next field once they fill one, as in every picker of ours.
TGridDatePicker::TGridDatePicker(TComponent* AOwner)
    : TAsgDateTimePicker(AOwner), FGrid(TGridEditorLink::GridOf(AOwner)) {
  // AutoTab on.
  SetAutoTab(true);
}

void TGridDatePicker::KeyDown(Word& Key, TShiftState Shift) {
  // Keys other than these go to the picker unchanged.
  if (Key != VK_TAB && Key != VK_RETURN && Key != VK_ESCAPE && Key != VK_PRIOR && Key != VK_NEXT && Key != VK_END) {
    TAsgDateTimePicker::KeyDown(Key, Shift);
    return;
  }
  if (Key == VK_ESCAPE) {
    const String t = FGrid->GetCurrentCell();
    // Escape shows the cell's text parsed as a time or a date; text that does not parse shows the
    // current date.
    try {
      if (Kind() == dtkTime) SetTime(StrToTime(t));
      else SetDate(StrToDate(t));
    } catch (const Exception&) {
      SetDate(Now());
    }
    // Escape in an open calendar only closes the calendar.
    if (!FOldDropped) TGridEditorLink::CancelEdit(FGrid);
  }
  // A refused value shows the text the grid keeps: the picker shows what of it parses.
  auto showText = [this](const String& T) {
    try {
      if (Kind() == dtkTime) SetTime(StrToTime(T));
      else SetDate(StrToDate(T));
    } catch (const Exception&) {
    }
  };
  if (Key == VK_RETURN) {
    // A refused value holds the cell with NoAutoAdvance and consumes the key.
    if (!TGridEditorLink::StoreAndValidate(FGrid, Text())) {
      showText(TGridEditorLink::NewCellText(FGrid));
      Invalidate();
      Key = 0;
      TGridEditorLink::NoAutoAdvance(FGrid, true);
      return;
    }
    // On acceptance the picker shows the value the grid stored.
    showText(FGrid->GetCurrentCell());
  }
  if (Key == VK_TAB && FGrid->EditorWantsTab()) {
    if (!TGridEditorLink::StoreAndValidate(FGrid, Text())) {
      showText(TGridEditorLink::NewCellText(FGrid));
      Invalidate();
      Key = 0;
      return;
    }
    if (TGridEditorLink::TabValidated(FGrid, Shift)) {
      Key = 0;
      return;
    }
  }
  if (Key == VK_RETURN && TGridEditorLink::EnterAdvanced(FGrid)) {
    Key = 0;
    return;
  }
  // While the calendar is open the edit goes on, and the key is left as it was.
  if (!FOldDropped) {
    TGridEditorLink::DoneInplaceEdit(FGrid, Key, Shift);
    Key = 0;
  }
}

void TGridDatePicker::KeyPress(Char& Key) {
  // The picker handles the character before the grid sees it, the reverse of the other editors.
  TAsgDateTimePicker::KeyPress(Key);
  TGridEditorLink::GridKeyPress(FGrid, FGrid, Key);
}

void TGridDatePicker::Change() {
  TAsgDateTimePicker::Change();
  TGridEditorLink::TextChanged(FGrid, Text());
}

void TGridDatePicker::DoExit() {
  TGridEditorLink::EditorLeft(FGrid);
  TAsgDateTimePicker::DoExit();
}

void TGridDatePicker::CNNotify(TWMNotify& Message) {
  const UINT code = Message.NMHdr()->code;
  // FOldDropped is true from the calendar's drop-down to its close-up.
  if (code == DTN_DROPDOWN) FOldDropped = true;
  if (code == DTN_CLOSEUP) FOldDropped = false;
  // The grid, the picker's parent, hears of a changed date first.
  if (code == DTN_DATETIMECHANGE)
    TGridEditorLink::DateTimeChangeNotified(FGrid, *reinterpret_cast<const NMDATETIMECHANGE*>(Message.NMHdr()));
  TAsgDateTimePicker::CNNotify(Message);
}

void TGridDatePicker::Dispatch(TMessage& Message) {
  TAsgDateTimePicker::Dispatch(Message);
  // The border is painted over after the base has drawn the non-client area.
  if (Message.Msg == WM_NCPAINT) FrameBorder();
}

void TGridDatePicker::FrameBorder() {
  // The window's edge and the ring inside it in the window colour: no border shows.
  HDC dc = GetWindowDC(Handle());
  // Without a device context nothing is drawn.
  if (dc == nullptr) return;
  // The brush lives only for this paint and is deleted before the context is released.
  HBRUSH brush = CreateSolidBrush(ColorToRGB(clWindow));
  RECT r{0, 0, Width(), Height()};
  FrameRect(dc, &r, brush);
  // The second ring lies one pixel inside the first.
  InflateRect(&r, -1, -1);
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
  ReleaseDC(Handle(), dc);
}

void TGridDatePicker::CMWantSpecialKey(TWMKey& Message) {
  if (TGridEditorLink::WantsKey(FGrid, Message.CharCode(), true)) {
    Message.SetResult(1);
    return;
  }
  TAsgDateTimePicker::CMWantSpecialKey(Message);
}

// ---------------------------------------------------------------------------
// TGridDateTimePicker

TGridDateTimePicker::TGridDateTimePicker(TComponent* AOwner)
    : TAdvDateTimePicker(AOwner), FGrid(dynamic_cast<DEreDuzeroVaro*>(AOwner)) {}

void TGridDateTimePicker::KeyDown(Word& Key, TShiftState Shift) {
  // Without the grid as owner every key goes to the base; otherwise Enter, Escape, and Tab when
  // the editor wants it are taken.
  if (FGrid == nullptr || (Key != VK_RETURN && Key != VK_ESCAPE && !(Key == VK_TAB && FGrid->EditorWantsTab()))) {
    TAdvDateTimePicker::KeyDown(Key, Shift);
    return;
  }
  if (Key == VK_ESCAPE) {
    // The date and the time it opened with; the cell keeps its text and editing ends.
    TDateTime original;
    // When the grid has no original value the picker keeps what it shows.
    if (TGridEditorLink::OriginalDateTime(FGrid, original)) SetDateTime(original);
    TGridEditorLink::CancelEdit(FGrid);
    FGrid->HideInplaceEdit();
    TGridEditorLink::GiveGridFocus(FGrid);
  } else if (Key == VK_RETURN) {
    // Enter ends the edit: the date and time shown are stored and validated as the grid
    // leaves the editor.
    FGrid->HideInplaceEdit();
    TGridEditorLink::GiveGridFocus(FGrid);
    // The cell advances after Enter only with AdvanceOnEnter.
    if (FGrid->Navigation()->AdvanceOnEnter()) TGridEditorLink::AdvanceCell(FGrid, true, false);
  } else {
    // Left unchanged, the cell keeps its own text.
    const bool changed = TGridEditorLink::EditorChanged(FGrid);
    TGridEditorLink::GiveGridFocus(FGrid);
    if (changed) FGrid->SetCurrentCell(Text());
    TGridEditorLink::TabAdvance(FGrid, Shift.Contains(ssShift));
  }
  Key = 0;
}

void TGridDateTimePicker::CMWantSpecialKey(TWMKey& Message) {
  // Without the grid as owner no key is claimed here.
  if (FGrid != nullptr && TGridEditorLink::WantsKey(FGrid, Message.CharCode(), true)) {
    Message.SetResult(1);
    return;
  }
  TAdvDateTimePicker::CMWantSpecialKey(Message);
}

// ---------------------------------------------------------------------------
// TGridButton

TGridButton::TGridButton(TComponent* AOwner) : TButton(AOwner), FGrid(TGridEditorLink::GridOf(AOwner)) {}

void TGridButton::CloseButton() {
  // The button is hidden and disabled before editing ends and the grid takes focus.
  SetVisible(false);
  SetEnabled(false);
  TGridEditorLink::EndEditMode(FGrid);
  TGridEditorLink::GiveGridFocus(FGrid);
}

void TGridButton::KeyDown(Word& Key, TShiftState Shift) {
  if (IsArrow(Key)) {
    // The grid gets the arrow's key down while the button still shows, then the button closes,
    // then the key up follows, so the grid moves a cell.
    const Word key = Key;
    FGrid->Perform(WM_KEYDOWN, key, 0);
    CloseButton();
    FGrid->Perform(WM_KEYUP, key, 0);
    Key = 0;
    return;
  }
  if (Key == VK_ESCAPE) {
    CloseButton();
    // The cell's text is restored after the button closes, then the grid receives Escape.
    TGridEditorLink::RestoreCellText(FGrid);
    FGrid->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
    Key = 0;
    return;
  }
  TButton::KeyDown(Key, Shift);
}

void TGridButton::KeyUp(Word& Key, TShiftState Shift) {
  TButton::KeyUp(Key, Shift);
  // Releasing Space clicks the button, then keeps focus on it and repaints.
  if (Key == VK_SPACE) {
    ClickText();
    if (CanFocus()) SetFocus();
    Invalidate();
  }
}

void TGridButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TButton::MouseUp(Button, Shift, X, Y);
  // Only a left button released inside the button counts as a click.
  if (Button == mbLeft && X >= 0 && Y >= 0 && X < Width() && Y < Height()) ClickText();
}

void TGridButton::ClickText() {
  // The grid's ellipsis handler turns the caption into the new one, which the cell then stores.
  SetCaption(FGrid->EllipsClick(Caption()));
  FGrid->SetCurrentCell(Caption());
}

void TGridButton::CMWantSpecialKey(TWMKey& Message) {
  // Escape and the arrows are claimed so KeyDown receives them.
  if (Message.CharCode() == VK_ESCAPE || IsArrow(Message.CharCode())) {
    Message.SetResult(1);
    return;
  }
  TButton::CMWantSpecialKey(Message);
}

void TGridButton::WMGetDlgCode(TWMGetDlgCode& Message) {
  TButton::WMGetDlgCode(Message);
  // The arrow flag is added to the base answer, so arrows arrive at KeyDown.
  Message.SetResult(Message.Result() | DLGC_WANTARROWS);
}
