// The string grid's side of its editor controls: making each on first use, the edit
// buttons' click text, and the editors of form controls inside tagged cells.
#include "controls/HtmlText.h"
#include "grid/AdvGrid.h"
#include "grid/edit/AdvGridEditors.h"
#include "grid/edit/AdvGridEditorsState_p.h"
#include "grid/store/AdvGridRichEdit.h"
#include "platform/win/WinUser.h"

// Makes each built-in editor control the first time its accessor runs, keeps it in the shared
// editors state and reuses it afterwards. AdoptEditor parents every adopted control to the grid,
// hidden and disabled until an edit shows it, and drop-downs also take the grid's component style
// and colour tones. Accessors that wire events forward the control's events to grid handlers or
// grid events. Form controls embedded in a cell's HTML (EDIT, PASSWORD, MASK and COMBO) are edited
// through StartCellControlEdit, which records the cell, id and type for EndCellControlEdit; that
// runs on exit and writes the text back into the cell's HTML. Enter or Tab in these controls goes
// through GridTakesControlKey to ControlEditorKey, which ends the edit and decides where the focus
// goes next.
void DEreDuzeroVaro::TAreaStateDelete::operator()(TEditorsState* P) const { delete P; }

// The control is hidden and disabled before it is given the grid as parent.
void DEreDuzeroVaro::AdoptEditor(TWinControl* Editor) {
  Editor->SetVisible(false);
  Editor->SetEnabled(false);
  Editor->SetParent(this);
}

void DEreDuzeroVaro::AdoptDropDown(TAdvCustomDropDown* Editor) {
  AdoptEditor(Editor);
  Editor->SetComponentStyle(FComponentStyle);
  Editor->SetColorTones(FColorTones);
}

TGridSpin* DEreDuzeroVaro::SpinEdit() {
  TEditorsState& editors = EditorsState();
  if (editors.FEditSpin == nullptr) {
    editors.FEditSpin = new TGridSpin(this);
    AdoptEditor(editors.FEditSpin);
    editors.FEditSpin->SetBorderStyle(bsNone);
    editors.FEditSpin->SetIsWinXP(IsWinXP());
  }
  return editors.FEditSpin;
}

TGridCombo* DEreDuzeroVaro::Combobox() {
  TEditorsState& editors = EditorsState();
  if (editors.FEditCombo == nullptr) AdoptEditor(editors.FEditCombo = new TGridCombo(this));
  return editors.FEditCombo;
}

TGridCheckBox* DEreDuzeroVaro::EditCheck() {
  TEditorsState& editors = EditorsState();
  if (editors.FEditCheck == nullptr) AdoptEditor(editors.FEditCheck = new TGridCheckBox(this));
  return editors.FEditCheck;
}

TGridEditBtn* DEreDuzeroVaro::BtnEdit() {
  TEditorsState& editors = EditorsState();
  if (editors.FEditBtn == nullptr) {
    editors.FEditBtn = new TGridEditBtn(this);
    AdoptEditor(editors.FEditBtn);
    editors.FEditBtn->SetBorderStyle(bsNone);
  }
  return editors.FEditBtn;
}

TGridUnitEditBtn* DEreDuzeroVaro::BtnUnitEdit() {
  TEditorsState& editors = EditorsState();
  if (editors.FUnitEditBtn == nullptr) {
    editors.FUnitEditBtn = new TGridUnitEditBtn(this);
    AdoptEditor(editors.FUnitEditBtn);
    editors.FUnitEditBtn->SetBorderStyle(bsNone);
    // The unit change is reported with the grid's current column and row, not with the editor's.
    editors.FUnitEditBtn->OnUnitChanged = [this](TObject*, const String& NewUnit) {
      if (OnUnitChanged) OnUnitChanged(this, Col(), Row(), NewUnit);
    };
  }
  return editors.FUnitEditBtn;
}

TGridButton* DEreDuzeroVaro::Btn() {
  TEditorsState& editors = EditorsState();
  if (editors.FGridButton == nullptr) AdoptEditor(editors.FGridButton = new TGridButton(this));
  return editors.FGridButton;
}

TGridDatePicker* DEreDuzeroVaro::DateTimePicker() {
  TEditorsState& editors = EditorsState();
  if (editors.FEditDate == nullptr) {
    AdoptEditor(editors.FEditDate = new TGridDatePicker(this));
    editors.FEditDate->OnDropDown = [this](TObject* Sender) { DatePickerDropDown(Sender); };
    editors.FEditDate->OnCloseUp = [this](TObject* Sender) { DatePickerCloseUp(Sender); };
  }
  return editors.FEditDate;
}

TGridDateTimePicker* DEreDuzeroVaro::DateAndTimePicker() {
  TEditorsState& editors = EditorsState();
  if (editors.FEditDateTime == nullptr) {
    editors.FEditDateTime = new TGridDateTimePicker(this);
    AdoptEditor(editors.FEditDateTime);
    editors.FEditDateTime->SetAutoTab(true);
    editors.FEditDateTime->OnChange = [this](TObject* Sender) { DateTimePickerTimeChange(Sender); };
    editors.FEditDateTime->OnCloseUp = [this](TObject* Sender) { DatePickerCloseUp(Sender); };
  }
  return editors.FEditDateTime;
}

TGridTrackbarDropDown* DEreDuzeroVaro::TrackbarDropDown() {
  TEditorsState& editors = EditorsState();
  if (editors.FEditTrackBar == nullptr) {
    editors.FEditTrackBar = new TGridTrackbarDropDown(this);
    AdoptDropDown(editors.FEditTrackBar);
    editors.FEditTrackBar->SetEditorEnabled(true);
  }
  return editors.FEditTrackBar;
}

TGridMemoDropDown* DEreDuzeroVaro::MemoDropDown() {
  TEditorsState& editors = EditorsState();
  if (editors.FEditMemo == nullptr) AdoptDropDown(editors.FEditMemo = new TGridMemoDropDown(this));
  return editors.FEditMemo;
}

TGridCalculatorDropDown* DEreDuzeroVaro::CalculatorDropDown() {
  TEditorsState& editors = EditorsState();
  if (editors.FEditCalculator == nullptr) {
    editors.FEditCalculator = new TGridCalculatorDropDown(this);
    AdoptDropDown(editors.FEditCalculator);
    editors.FEditCalculator->SetEditorEnabled(true);
  }
  return editors.FEditCalculator;
}

TGridTimepickerDropDown* DEreDuzeroVaro::TimePickerDropDown() {
  TEditorsState& editors = EditorsState();
  if (editors.FEditTimePicker == nullptr) AdoptDropDown(editors.FEditTimePicker = new TGridTimepickerDropDown(this));
  return editors.FEditTimePicker;
}

TGridDetailPickerDropDown* DEreDuzeroVaro::DetailPickerDropDown() {
  TEditorsState& editors = EditorsState();
  if (editors.FEditDetailPicker == nullptr)
    AdoptDropDown(editors.FEditDetailPicker = new TGridDetailPickerDropDown(this));
  return editors.FEditDetailPicker;
}

TGridGridDropDown* DEreDuzeroVaro::GridDropDown() {
  TEditorsState& editors = EditorsState();
  if (editors.FEditGridPicker == nullptr) AdoptDropDown(editors.FEditGridPicker = new TGridGridDropDown(this));
  return editors.FEditGridPicker;
}

TGridColorDropDown* DEreDuzeroVaro::ColorPickerDropDown() {
  TEditorsState& editors = EditorsState();
  if (editors.FEditColorPicker == nullptr) {
    editors.FEditColorPicker = new TGridColorDropDown(this);
    AdoptDropDown(editors.FEditColorPicker);
    editors.FEditColorPicker->AddDefaultColors();
    editors.FEditColorPicker->OnSelect = [this](TObject* Sender) { ColorSelect(Sender); };
  }
  return editors.FEditColorPicker;
}

TGridImageDropDown* DEreDuzeroVaro::ImagePickerDropDown() {
  TEditorsState& editors = EditorsState();
  if (editors.FEditImagePicker == nullptr) {
    AdoptDropDown(editors.FEditImagePicker = new TGridImageDropDown(this));
    editors.FEditImagePicker->OnSelect = [this](TObject* Sender) { ImageSelect(Sender); };
  }
  return editors.FEditImagePicker;
}

TAdvCustomDropDown* DEreDuzeroVaro::AdvGridDropDown() {
  TEditorsState& editors = EditorsState();
  // The flag records that creation was tried, so a null from MakeAdvGridDropDown is not retried;
  // every later call then returns null.
  if (!editors.FAdvGridPickerAsked) {
    editors.FAdvGridPickerAsked = true;
    editors.FEditAdvGridPicker = MakeAdvGridDropDown(this);
    if (editors.FEditAdvGridPicker != nullptr) AdoptDropDown(editors.FEditAdvGridPicker);
  }
  return editors.FEditAdvGridPicker;
}

TAdvRichEdit* DEreDuzeroVaro::InplaceRichEdit() {
  TEditorsState& editors = EditorsState();
  if (editors.FInplaceRichEdit == nullptr) {
    editors.FInplaceRichEdit = new TAdvRichEdit(this);
    AdoptEditor(editors.FInplaceRichEdit);
    editors.FInplaceRichEdit->OnSelectionChange = [this](TObject* Sender) {
      if (OnRichEditSelectionChange) OnRichEditSelectionChange(Sender);
    };
  }
  return editors.FInplaceRichEdit;
}

// The handler may rewrite s; without a handler the text comes back unchanged. The handler gets the
// real column.
String DEreDuzeroVaro::EllipsClick(const String& Text) {
  String s = Text;
  if (OnEllipsClick) OnEllipsClick(this, RealCol(), Row(), s);
  return s;
}

// ---------------------------------------------------------------------------
// Form controls inside tagged cells

TControlEdit* DEreDuzeroVaro::ControlEdit() {
  TEditorsState& editors = EditorsState();
  // Unlike the editors above, this control is not disabled when it is made; it only starts hidden.
  if (editors.FEditControl == nullptr) {
    editors.FEditControl = new TControlEdit(this);
    editors.FEditControl->SetVisible(false);
    editors.FEditControl->SetParent(this);
  }
  return editors.FEditControl;
}

TControlCombo* DEreDuzeroVaro::ControlCombo() {
  TEditorsState& editors = EditorsState();
  if (editors.FComboControl == nullptr) {
    editors.FComboControl = new TControlCombo(this);
    editors.FComboControl->SetVisible(false);
    editors.FComboControl->SetParent(this);
  }
  return editors.FComboControl;
}

void DEreDuzeroVaro::StartCellControlEdit(const String& AText, const String& CtrlType, int ACol, int ARow,
                                          const TRect& CtrlRect, const String& CtrlValue, const String& CtrlID) {
  // Only these four control types are handled; any other type returns before any state is changed.
  const bool edit = CtrlType == u"EDIT" || CtrlType == u"PASSWORD" || CtrlType == u"MASK";
  if (!edit && CtrlType != u"COMBO") return;
  // The edit is written back into the cell at its real column, wherever it shows by then.
  FCtrlCol = RealColIndex(TDisplCol(ACol));
  // The row is kept as a display row, while the column was converted to a real one above.
  FCtrlRow = TDisplRow(ARow);
  EditorsState().FCtrlID = CtrlID;
  EditorsState().FCtrlType = CtrlType;
  FCtrlEditing = true;
  const int maxLen = GetHtmlControlMaxLen(AText, CtrlID);
  if (edit) {
    TControlEdit* e = ControlEdit();
    e->SetWidth(0);
    // PASSWORD masks each character with '*', and a zero Char turns masking off for EDIT and MASK.
    e->SetPasswordChar(CtrlType == u"PASSWORD" ? Char(u'*') : Char(0));
    e->SetEditMask(CtrlType == u"MASK" ? GetHtmlControlProp(AText, CtrlID) : String());
    e->OnExit = [this](TObject* Sender) { EndCellControlEdit(Sender); };
    e->SetText(CtrlValue);
    e->SetBorderStyle(bsNone);
    // The edit sits inside the control's rect: 1 px in, 8 px down, 4 px narrower and 14 px high. A
    // rect at (10,20), 80 wide, gives bounds (11,28,76,14).
    e->SetBounds(CtrlRect.Left + 1, CtrlRect.Top + 8, CtrlRect.Width() - 4, 14);
    e->SetMaxLength(maxLen);
    e->SetParent(this);
    e->SetVisible(true);
    e->BringToFront();
    e->SetFocus();
    return;
  }
  TControlCombo* c = ControlCombo();
  c->SetIsWinXP(IsWinXP());
  c->SetWidth(0);
  c->SetFlat(false);
  c->SetBounds(CtrlRect.Left - 1, CtrlRect.Top + 4, CtrlRect.Width(), c->Height());
  c->OnSelect = [this](TObject* Sender) { ControlComboSelect(Sender); };
  c->SetParent(this);
  c->Items()->Clear();
  bool canEdit = true;
  int dropCount = 8;
  // The handler fills the items and may turn off free typing or change the drop count (defaults
  // true and 8); it takes the row before the column.
  if (OnControlComboList) OnControlComboList(this, ARow, ACol, CtrlID, CtrlType, CtrlValue, c->Items(), canEdit, dropCount);
  c->SetStyle(canEdit ? csDropDown : csDropDownList);
  // IndexOf gives -1 when the value is not in the list, which leaves nothing selected; an editable
  // combo still shows the value as its text.
  const int i = c->Items()->IndexOf(CtrlValue);
  c->SetItemIndex(i);
  if (canEdit) c->SetText(CtrlValue);
  c->SetDropDownCount(dropCount);
  c->OnExit = [this](TObject* Sender) { EndCellControlEdit(Sender); };
  // The height leaves room for the list plus two rows; with 16-pixel items and 8 drops that is
  // 160.
  c->SetHeight(c->ItemHeight() * (dropCount + 2));
  c->SetMaxLength(maxLen);
  c->SetVisible(true);
  c->SetDroppedDown(true);
  c->SetFocus();
}

void DEreDuzeroVaro::EndCellControlEdit(TObject* Sender) {
  TEditorsState& editors = EditorsState();
  // The flag makes a second exit a no-op. ControlEditorKey calls OnExit itself and then moves the
  // focus, which would otherwise end the edit twice.
  if (!FCtrlEditing) return;
  FCtrlEditing = false;
  // The recorded type picks which editor's text is read.
  TWinControl* editor = editors.FCtrlType == u"COMBO" ? static_cast<TWinControl*>(ControlCombo()) : ControlEdit();
  const String t = editor->Text();
  String cell = Cells(FCtrlCol.Value(), FCtrlRow.Value());
  // The cell is rewritten only when SetHtmlControlValue reports that it changed the HTML.
  if (SetHtmlControlValue(cell, editors.FCtrlID, t)) SetCells(FCtrlCol.Value(), FCtrlRow.Value(), cell);
  editor->SetVisible(false);
  if (OnControlEditDone) {
    // The stored real column is turned back into the display column for the event.
    const int shownCol = DisplColIndex(FCtrlCol).Value();
    OnControlEditDone(Sender, FCtrlRow.Value(), shownCol, editors.FCtrlID, editors.FCtrlType, t);
  }
  // Only the type is cleared; the control id stays in the state.
  editors.FCtrlType.clear();
}

void DEreDuzeroVaro::ControlComboSelect(TObject* Sender) {
  if (!OnControlComboSelect) return;
  TControlCombo* c = ControlCombo();
  const int i = c->ItemIndex();
  // An index of -1 (no selection) is reported with an empty item string.
  const String item = i >= 0 ? c->Items()->Strings(i) : String();
  OnControlComboSelect(Sender, FCtrlRow.Value(), DisplColIndex(FCtrlCol).Value(), i, EditorsState().FCtrlID, item);
}

void TGridEditorLink::ControlEditorKey(DEreDuzeroVaro* Grid, TWinControl* Editor, Char Key) {
  // The id is copied before OnExit ends the edit.
  const String id = Grid->EditorsState().FCtrlID;
  if (Editor->OnExit) Editor->OnExit(Editor);
  // Enter (13) only returns the focus. Tab moves to the next cell when auto-advance is on;
  // otherwise EditHTMLControl is called for the current cell with the same id.
  if (Key == 13) {
    GiveGridFocus(Grid);
    return;
  }
  if (Grid->Navigation()->AdvanceAuto()) {
    GiveGridFocus(Grid);
    AdvanceCell(Grid, true, false);
    return;
  }
  Grid->EditHTMLControl(Grid->Col(), Grid->Row(), id);
}

// ---------------------------------------------------------------------------
// The form controls' editors: Enter and Tab end the edit through the grid

namespace {
// Enter or Tab typed into a form control's editor on a grid goes to the grid, which ends the
// edit (true, the key is used up); other keys and controls off a grid keep the key.
bool GridTakesControlKey(TWinControl* Editor, Char& Key) {
  // The key goes to the grid only when the editor's direct parent is a grid and the key is Enter
  // (13) or Tab (9). Key is zeroed before the call so the control does not also handle it.
  auto* grid = dynamic_cast<DEreDuzeroVaro*>(Editor->Parent());
  if (grid == nullptr || (Key != 13 && Key != 9)) return false;
  const Char key = Key;
  Key = 0;
  TGridEditorLink::ControlEditorKey(grid, Editor, key);
  return true;
}
}  // namespace

void TControlEdit::KeyPress(Char& Key) {
  if (!GridTakesControlKey(this, Key)) TMaskEdit::KeyPress(Key);
}

// Tab is answered 1 so it reaches KeyPress and GridTakesControlKey; Return is answered 0; every
// other key goes to TMaskEdit.
void TControlEdit::CMWantSpecialKey(TWMKey& Message) {
  if (Message.CharCode() == VK_RETURN) {
    Message.SetResult(0);
    return;
  }
  if (Message.CharCode() == VK_TAB) {
    Message.SetResult(1);
    return;
  }
  TMaskEdit::CMWantSpecialKey(Message);
}

void TControlCombo::KeyPress(Char& Key) {
  if (!GridTakesControlKey(this, Key)) DOruDozezOde::KeyPress(Key);
}

// The combo asks only for Tab; every other key goes to DefaultHandler, not to DOruDozezOde's
// handler.
void TControlCombo::CMWantSpecialKey(TWMKey& Message) {
  if (Message.CharCode() == VK_TAB) {
    Message.SetResult(1);
    return;
  }
  DefaultHandler(Message.M);
}
