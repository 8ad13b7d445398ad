// The string grid's side of its editor controls: making each on first use, the edit
// buttons' click text, and the editors of form controls inside tagged cells.
#include "controls/HtmlText.h"
#include "grid/AdvGrid.h"
#include "grid/edit/AdvGridEditors.h"
#include "grid/store/AdvGridRichEdit.h"
#include "platform/win/WinUser.h"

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
  if (FEditSpin == nullptr) {
    FEditSpin = new TGridSpin(this);
    AdoptEditor(FEditSpin);
    FEditSpin->SetBorderStyle(bsNone);
    FEditSpin->SetIsWinXP(IsWinXP());
  }
  return FEditSpin;
}

TGridCombo* DEreDuzeroVaro::Combobox() {
  if (FEditCombo == nullptr) AdoptEditor(FEditCombo = new TGridCombo(this));
  return FEditCombo;
}

TGridCheckBox* DEreDuzeroVaro::EditCheck() {
  if (FEditCheck == nullptr) AdoptEditor(FEditCheck = new TGridCheckBox(this));
  return FEditCheck;
}

TGridEditBtn* DEreDuzeroVaro::BtnEdit() {
  if (FEditBtn == nullptr) {
    FEditBtn = new TGridEditBtn(this);
    AdoptEditor(FEditBtn);
    FEditBtn->SetBorderStyle(bsNone);
  }
  return FEditBtn;
}

TGridUnitEditBtn* DEreDuzeroVaro::BtnUnitEdit() {
  if (FUnitEditBtn == nullptr) {
    FUnitEditBtn = new TGridUnitEditBtn(this);
    AdoptEditor(FUnitEditBtn);
    FUnitEditBtn->SetBorderStyle(bsNone);
    FUnitEditBtn->OnUnitChanged = [this](TObject*, const String& NewUnit) {
      if (OnUnitChanged) OnUnitChanged(this, Col(), Row(), NewUnit);
    };
  }
  return FUnitEditBtn;
}

TGridButton* DEreDuzeroVaro::Btn() {
  if (FGridButton == nullptr) AdoptEditor(FGridButton = new TGridButton(this));
  return FGridButton;
}

TGridDatePicker* DEreDuzeroVaro::DateTimePicker() {
  if (FEditDate == nullptr) {
    AdoptEditor(FEditDate = new TGridDatePicker(this));
    FEditDate->OnDropDown = [this](TObject* Sender) { DatePickerDropDown(Sender); };
    FEditDate->OnCloseUp = [this](TObject* Sender) { DatePickerCloseUp(Sender); };
  }
  return FEditDate;
}

TGridDateTimePicker* DEreDuzeroVaro::DateAndTimePicker() {
  if (FEditDateTime == nullptr) {
    FEditDateTime = new TGridDateTimePicker(this);
    AdoptEditor(FEditDateTime);
    FEditDateTime->SetAutoTab(true);
    FEditDateTime->OnChange = [this](TObject* Sender) { DateTimePickerTimeChange(Sender); };
    FEditDateTime->OnCloseUp = [this](TObject* Sender) { DatePickerCloseUp(Sender); };
  }
  return FEditDateTime;
}

TGridTrackbarDropDown* DEreDuzeroVaro::TrackbarDropDown() {
  if (FEditTrackBar == nullptr) {
    FEditTrackBar = new TGridTrackbarDropDown(this);
    AdoptDropDown(FEditTrackBar);
    FEditTrackBar->SetEditorEnabled(true);
  }
  return FEditTrackBar;
}

TGridMemoDropDown* DEreDuzeroVaro::MemoDropDown() {
  if (FEditMemo == nullptr) AdoptDropDown(FEditMemo = new TGridMemoDropDown(this));
  return FEditMemo;
}

TGridCalculatorDropDown* DEreDuzeroVaro::CalculatorDropDown() {
  if (FEditCalculator == nullptr) {
    FEditCalculator = new TGridCalculatorDropDown(this);
    AdoptDropDown(FEditCalculator);
    FEditCalculator->SetEditorEnabled(true);
  }
  return FEditCalculator;
}

TGridTimepickerDropDown* DEreDuzeroVaro::TimePickerDropDown() {
  if (FEditTimePicker == nullptr) AdoptDropDown(FEditTimePicker = new TGridTimepickerDropDown(this));
  return FEditTimePicker;
}

TGridDetailPickerDropDown* DEreDuzeroVaro::DetailPickerDropDown() {
  if (FEditDetailPicker == nullptr) AdoptDropDown(FEditDetailPicker = new TGridDetailPickerDropDown(this));
  return FEditDetailPicker;
}

TGridGridDropDown* DEreDuzeroVaro::GridDropDown() {
  if (FEditGridPicker == nullptr) AdoptDropDown(FEditGridPicker = new TGridGridDropDown(this));
  return FEditGridPicker;
}

TGridColorDropDown* DEreDuzeroVaro::ColorPickerDropDown() {
  if (FEditColorPicker == nullptr) {
    FEditColorPicker = new TGridColorDropDown(this);
    AdoptDropDown(FEditColorPicker);
    FEditColorPicker->AddDefaultColors();
    FEditColorPicker->OnSelect = [this](TObject* Sender) { ColorSelect(Sender); };
  }
  return FEditColorPicker;
}

TGridImageDropDown* DEreDuzeroVaro::ImagePickerDropDown() {
  if (FEditImagePicker == nullptr) {
    AdoptDropDown(FEditImagePicker = new TGridImageDropDown(this));
    FEditImagePicker->OnSelect = [this](TObject* Sender) { ImageSelect(Sender); };
  }
  return FEditImagePicker;
}

TAdvCustomDropDown* DEreDuzeroVaro::AdvGridDropDown() {
  if (!FAdvGridPickerAsked) {
    FAdvGridPickerAsked = true;
    FEditAdvGridPicker = MakeAdvGridDropDown(this);
    if (FEditAdvGridPicker != nullptr) AdoptDropDown(FEditAdvGridPicker);
  }
  return FEditAdvGridPicker;
}

TAdvRichEdit* DEreDuzeroVaro::InplaceRichEdit() {
  if (FInplaceRichEdit == nullptr) {
    FInplaceRichEdit = new TAdvRichEdit(this);
    AdoptEditor(FInplaceRichEdit);
    FInplaceRichEdit->OnSelectionChange = [this](TObject* Sender) {
      if (OnRichEditSelectionChange) OnRichEditSelectionChange(Sender);
    };
  }
  return FInplaceRichEdit;
}

String DEreDuzeroVaro::EllipsClick(const String& Text) {
  String s = Text;
  if (OnEllipsClick) OnEllipsClick(this, RealCol(), Row(), s);
  return s;
}

// ---------------------------------------------------------------------------
// Form controls inside tagged cells

TControlEdit* DEreDuzeroVaro::ControlEdit() {
  if (FEditControl == nullptr) {
    FEditControl = new TControlEdit(this);
    FEditControl->SetVisible(false);
    FEditControl->SetParent(this);
  }
  return FEditControl;
}

TControlCombo* DEreDuzeroVaro::ControlCombo() {
  if (FComboControl == nullptr) {
    FComboControl = new TControlCombo(this);
    FComboControl->SetVisible(false);
    FComboControl->SetParent(this);
  }
  return FComboControl;
}

void DEreDuzeroVaro::StartCellControlEdit(const String& AText, const String& CtrlType, int ACol, int ARow,
                                          const TRect& CtrlRect, const String& CtrlValue, const String& CtrlID) {
  const bool edit = CtrlType == u"EDIT" || CtrlType == u"PASSWORD" || CtrlType == u"MASK";
  if (!edit && CtrlType != u"COMBO") return;
  FCtrlXY = TPoint(ACol, ARow);
  FCtrlID = CtrlID;
  FCtrlType = CtrlType;
  FCtrlEditing = true;
  const int maxLen = GetHtmlControlMaxLen(AText, CtrlID);
  if (edit) {
    TControlEdit* e = ControlEdit();
    e->SetWidth(0);
    e->SetPasswordChar(CtrlType == u"PASSWORD" ? Char(u'*') : Char(0));
    e->SetEditMask(CtrlType == u"MASK" ? GetHtmlControlProp(AText, CtrlID) : String());
    e->OnExit = [this](TObject* Sender) { EndCellControlEdit(Sender); };
    e->SetText(CtrlValue);
    e->SetBorderStyle(bsNone);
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
  if (OnControlComboList) OnControlComboList(this, ARow, ACol, CtrlID, CtrlType, CtrlValue, c->Items(), canEdit, dropCount);
  c->SetStyle(canEdit ? csDropDown : csDropDownList);
  const int i = c->Items()->IndexOf(CtrlValue);
  c->SetItemIndex(i);
  if (canEdit) c->SetText(CtrlValue);
  c->SetDropDownCount(dropCount);
  c->OnExit = [this](TObject* Sender) { EndCellControlEdit(Sender); };
  c->SetHeight(c->ItemHeight() * (dropCount + 2));
  c->SetMaxLength(maxLen);
  c->SetVisible(true);
  c->SetDroppedDown(true);
  c->SetFocus();
}

void DEreDuzeroVaro::EndCellControlEdit(TObject* Sender) {
  if (!FCtrlEditing) return;
  FCtrlEditing = false;
  TWinControl* editor = FCtrlType == u"COMBO" ? static_cast<TWinControl*>(ControlCombo()) : ControlEdit();
  const String t = editor->Text();
  String cell = Cells(FCtrlXY.X, FCtrlXY.Y);
  if (SetHtmlControlValue(cell, FCtrlID, t)) SetCells(FCtrlXY.X, FCtrlXY.Y, cell);
  editor->SetVisible(false);
  if (OnControlEditDone) OnControlEditDone(Sender, FCtrlXY.Y, FCtrlXY.X, FCtrlID, FCtrlType, t);
  FCtrlType.clear();
}

void DEreDuzeroVaro::ControlComboSelect(TObject* Sender) {
  if (!OnControlComboSelect) return;
  TControlCombo* c = ControlCombo();
  const int i = c->ItemIndex();
  OnControlComboSelect(Sender, FCtrlXY.Y, FCtrlXY.X, i, FCtrlID, i >= 0 ? c->Items()->Strings(i) : String());
}

void TGridEditorLink::ControlEditorKey(DEreDuzeroVaro* Grid, TWinControl* Editor, Char Key) {
  const String id = Grid->FCtrlID;
  if (Editor->OnExit) Editor->OnExit(Editor);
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

void TControlCombo::CMWantSpecialKey(TWMKey& Message) {
  if (Message.CharCode() == VK_TAB) {
    Message.SetResult(1);
    return;
  }
  DefaultHandler(Message.M);
}
