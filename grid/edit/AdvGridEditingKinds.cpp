// The special editors by kind: how each editor control is laid over the cell, filled from it and
// shown, and how its value goes back into the cell when editing ends.
#include "grid/AdvGrid.h"
#include "controls/VevAzez.h"
#include "grid/edit/AdvGridEditors.h"
#include "grid/edit/AdvGridEditorsState_p.h"
#include "grid/store/AdvGridRichLink_p.h"
#include "grid/store/AdvGridRichEdit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/WinUser.h"

namespace {
// Posts the character that started editing to the editor, which has the focus by then.
void PostStartChar(TWinControl* Editor, Char Ch) {
  if (Ch != 0 && Editor != nullptr && Editor->HandleAllocated()) PostMessage(Editor->Handle(), WM_CHAR, WPARAM(Ch), 0);
}

void Focus(TWinControl* Editor) {
  if (Editor->CanFocus()) Editor->SetFocus();
}

// An editor laid over its cell shown and enabled in the cell's colour. A template, as an
// editor's own SetColor hides the control's.
template <class TEditor>
void ShowInColour(TEditor* Editor, TColor Colour) {
  Editor->SetVisible(true);
  Editor->SetEnabled(true);
  Editor->SetColor(Colour);
}

// The last steps of opening an editor laid over its cell: shown, it takes the focus and then
// the character that started editing.
template <class TEditor>
void ShowAndFocus(TEditor* Editor, TColor Colour, Char Start) {
  ShowInColour(Editor, Colour);
  Focus(Editor);
  PostStartChar(Editor, Start);
}

// Hidden and disabled: an editor is never destroyed when editing ends.
void Close(TWinControl* Editor) {
  Editor->SetVisible(false);
  Editor->SetEnabled(false);
}

// The integer the class library's Val reads: digits after an optional sign; 0 when none.
int ValInt(const String& Text) {
  int v = 0;
  return TryStrToInt(Trim(Text), v) ? v : 0;
}
}  // namespace

TDateTime DEreDuzeroVaro::CellPickerDate(TDateTimePicker* Picker, const String& Text) {
  TDateTime d = Now();
  if (!Text.empty()) {
    if (OnCustomStrToDate) OnCustomStrToDate(this, Text, d);
    // A date, with or without its time, else today: a time alone or a number is no date (it
    // would show the first day of the calendar's count).
    else if (TDateTime t = 0; TryStrToDate(Text, t) || (TryStrToDateTime(Text, t) && Trunc(t) != 0)) d = t;
  }
  // Inside the picker's limits, which it would refuse (today may lie outside them too).
  if (Picker->MaxDate() != 0 && d > Picker->MaxDate()) d = Picker->MaxDate() - 1;
  if (Picker->MinDate() != 0 && d <= Picker->MinDate()) d = Picker->MinDate() + 1;
  return d;
}

void DEreDuzeroVaro::PlaceEditor(TControl* Editor, const TRect& R) {
  Editor->SetBounds(R.Left, R.Top, R.Width() - 1, R.Height() - 1);
}

bool DEreDuzeroVaro::ShowKindEditor(TDisplCol ACol, TDisplRow ARow, TRealCol RC, const TRect& R, TColor Colour) {
  switch (EditControl) {
    case edSpinEdit: case edFloatSpinEdit: case edTimeSpinEdit: case edDateSpinEdit:
      ShowSpinEditor(ACol, ARow, RC, R, Colour);
      return true;
    case edComboEdit: case edComboList:
      ShowComboEditor(ACol, ARow, RC, R, Colour);
      return true;
    case edEditBtn: case edNumericEditBtn: case edFloatEditBtn:
      ShowEditBtnEditor(ACol, ARow, R, Colour);
      return true;
    case edUnitEditBtn: case edNumericUnitEditBtn: case edFloatUnitEditBtn:
      ShowUnitEditBtnEditor(ACol, ARow, RC, R, Colour);
      return true;
    case edCheckBox:
      ShowCheckBoxEditor(ACol, ARow, R);
      return true;
    case edButton:
      ShowButtonEditor(ACol, ARow, R);
      return true;
    case edDateEdit: case edDateEditUpDown:
      ShowDatePickerEditor(ACol, ARow, RC, R, Colour);
      return true;
    case edTimeEdit:
      ShowTimePickerEditor(ACol, ARow, RC, R, Colour);
      return true;
    case edDateTimeEdit:
      ShowDateTimeEditor(ACol, ARow, RC, R, Colour);
      return true;
    case edRichEdit:
      ShowRichEditor(RC, ARow, R, Colour);
      return true;
    case edTrackbarDropDown: case edMemoDropDown: case edCalculatorDropDown: case edTimePickerDropDown:
    case edDetailDropDown: case edGridDropDown: case edColorPickerDropDown: case edImagePickerDropDown:
    case edAdvGridDropDown:
      return ShowDropDownEditor(ACol, ARow, RC, R, Colour);
    default: return false;
  }
}

void DEreDuzeroVaro::ShowSpinEditor(TDisplCol ACol, TDisplRow ARow, TRealCol RC, const TRect& R, TColor Colour) {
  const Char start = FStartEditChar;
  TGridSpin* spin = SpinEdit();
  FEditMode = true;
  spin->ReCreate();
  PlaceEditor(spin, R);
  ShowInColour(spin, Colour);
  spin->SetExcelStyleDecimalSeparator(ExcelStyleDecimalSeparator());
  GetEditorProp(RC.Value(), ARow.Value(), FEditLink);
  String text = GetEditText(ACol.Value(), ARow.Value());
  switch (EditControl) {
    case edSpinEdit:
      spin->SetSpinType(sptNormal);
      spin->SetValue(ValInt(text));
      break;
    case edFloatSpinEdit: {
      spin->SetSpinType(sptFloat);
      double f = 0;
      spin->SetFloatValue(TryStrToFloat(StripNumberFormat(text), f) ? f : 0);
      break;
    }
    case edTimeSpinEdit:
      spin->SetSpinType(sptTime);
      spin->SetText(text);
      break;
    default: {
      spin->SetSpinType(sptDate);
      TDateTime d = 0;
      spin->SetDateValue(!text.empty() && TryStrToDate(text, d) ? d : Now());
      break;
    }
  }
  Focus(spin);
  PostStartChar(spin, start);
  EditCtrl = spin;
}

void DEreDuzeroVaro::ShowComboEditor(TDisplCol ACol, TDisplRow ARow, TRealCol RC, const TRect& R, TColor Colour) {
  const int W = R.Width() - 1, H = R.Height() - 1;
  const Char start = FStartEditChar;
  TGridCombo* combo = Combobox();
  FEditMode = true;
  combo->SetDropDownCount(ControlLook()->DropDownCount());
  GetEditorProp(RC.Value(), ARow.Value(), FEditLink);
  combo->SetBounds(R.Left, R.Top, 0, 0);
  combo->SetEnabled(true);
  combo->SetDroppedDown(false);
  const String text = GetEditText(ACol.Value(), ARow.Value());
  bool changed = false;
  if (EditControl == edComboEdit) {
    combo->SetStyle(csDropDown);
    combo->SetText(text);
    if (FComboIndex != -1 && combo->ItemIndex() == -1) combo->SetItemIndex(FComboIndex);
  } else {
    combo->SetStyle(csDropDownList);
    const int found = combo->ItemOf(text);
    if (found >= 0) {
      combo->SetItemIndex(found);
    } else if (FComboIndex == -1) {
      // A text that is no item: the first item is taken, as a change.
      combo->SetItemIndex(combo->Items()->Count() > 0 ? 0 : -1);
      changed = true;
    } else {
      combo->SetItemIndex(FComboIndex);
    }
  }
  // The selection field fills the cell; the height given below is the dropped list's room
  // (a drop-down box keeps its closed height at the field's).
  combo->Perform(CB_SETITEMHEIGHT, WPARAM(-1), LPARAM(H - 6));
  combo->SetBounds(R.Left, R.Top, W, combo->ItemHeight() * (combo->DropDownCount() + 1) + H);
  combo->SetColor(Colour);
  combo->SetMaxLength(MaxComboLength());
  combo->NoteShownItem();
  combo->SetVisible(true);
  const bool flat = FLook == glSoft || FLook == glZOL || FLook == glXP || FLook == glListView ||
                    FLook == glVista || FLook == glWin7 || FLook == glOffice2007;
  combo->SetFlat(flat);
  combo->SetEtched(flat);
  if (Navigation()->AutoComboDropSize()) combo->SizeDropDownWidth();
  Focus(combo);
  combo->SetDroppedDown(MouseActions()->DirectComboDrop() || ControlLook()->DropDownAlwaysVisible());
  if (changed && combo->Items()->Count() > 0) {
    const String first = combo->Items()->Strings(0);
    if (OnComboChange) OnComboChange(this, RC.Value(), ARow.Value(), 0, first);
    if (OnComboObjectChange)
      OnComboObjectChange(this, RC.Value(), ARow.Value(), 0, first, combo->Items()->Objects(0));
  }
  // The typed character replaces the text, as in every editor it opens.
  if (start != 0 && EditControl == edComboEdit) combo->SelectAll();
  PostStartChar(combo, start);
  EditCtrl = combo;
}

void DEreDuzeroVaro::ShowEditBtnEditor(TDisplCol ACol, TDisplRow ARow, const TRect& R, TColor Colour) {
  const Char start = FStartEditChar;
  TGridEditBtn* edit = BtnEdit();
  FEditMode = true;
  edit->ReCreate();
  PlaceEditor(edit, R);
  edit->SetText(GetEditText(ACol.Value(), ARow.Value()));
  edit->SetMaxLength(MaxEditLength());
  ShowAndFocus(edit, Colour, start);
  EditCtrl = edit;
}

void DEreDuzeroVaro::ShowUnitEditBtnEditor(TDisplCol ACol, TDisplRow ARow, TRealCol RC, const TRect& R, TColor Colour) {
  const Char start = FStartEditChar;
  TGridUnitEditBtn* edit = BtnUnitEdit();
  FEditMode = true;
  edit->ReCreate();
  PlaceEditor(edit, R);
  edit->SetMaxLength(MaxEditLength());
  // A text that ends in none of the units shows whole: ending the edit must not empty the cell.
  const String text = GetEditText(ACol.Value(), ARow.Value());
  edit->SetUnitID(String());
  edit->SetText(text);
  edit->SetTextAndUnit(text);
  GetEditorProp(RC.Value(), ARow.Value(), FEditLink);
  ShowAndFocus(edit, Colour, start);
  EditCtrl = edit;
}

void DEreDuzeroVaro::ShowCheckBoxEditor(TDisplCol ACol, TDisplRow ARow, const TRect& R) {
  TGridCheckBox* check = EditCheck();
  FEditMode = true;
  check->ReCreate();
  PlaceEditor(check, R);
  check->SetCaption(GetEditText(ACol.Value(), ARow.Value()));
  check->SetEnabled(true);
  check->SetState(cbUnchecked);
  check->SetVisible(true);
  Focus(check);
}

void DEreDuzeroVaro::ShowButtonEditor(TDisplCol ACol, TDisplRow ARow, const TRect& R) {
  TGridButton* button = Btn();
  FEditMode = true;
  button->ReCreate();
  // The button covers the grid lines around the cell.
  button->SetBounds(R.Left - 1, R.Top - 1, R.Width() + 1, R.Height() + 1);
  button->SetCaption(GetEditText(ACol.Value(), ARow.Value()));
  button->SetVisible(true);
  button->SetEnabled(true);
  Focus(button);
  EditCtrl = button;
}

void DEreDuzeroVaro::ShowDatePickerEditor(TDisplCol ACol, TDisplRow ARow, TRealCol RC, const TRect& R, TColor Colour) {
  const Char start = FStartEditChar;
  TGridDatePicker* picker = DateTimePicker();
  FEditMode = true;
  picker->SetParent(this);
  picker->ReCreate();
  picker->SetKind(dtkDate);
  picker->SetDate(CellPickerDate(picker, GetEditText(ACol.Value(), ARow.Value())));
  picker->SetDateMode(EditControl == edDateEditUpDown ? dmUpDown : dmComboBox);
  GetEditorProp(RC.Value(), ARow.Value(), FEditLink);
  PlaceEditor(picker, R);
  ShowInColour(picker, Colour);
  Focus(picker);
  if (FMouseActions->DirectDateDrop() && picker->HandleAllocated())
    PostMessage(picker->Handle(), WM_KEYDOWN, WPARAM(VK_F4), 0);
  PostStartChar(picker, start);
  EditCtrl = picker;
}

void DEreDuzeroVaro::ShowTimePickerEditor(TDisplCol ACol, TDisplRow ARow, TRealCol RC, const TRect& R, TColor Colour) {
  const Char start = FStartEditChar;
  TGridDatePicker* picker = DateTimePicker();
  FEditMode = true;
  picker->SetParent(this);
  picker->ReCreate();
  const String text = GetEditText(ACol.Value(), ARow.Value());
  TDateTime t = Now();
  if (text.empty() || !TryStrToTime(text, t)) t = Now();
  picker->SetTime(t);
  picker->SetKind(dtkTime);
  PlaceEditor(picker, R);
  ShowInColour(picker, Colour);
  GetEditorProp(RC.Value(), ARow.Value(), FEditLink);
  Focus(picker);
  PostStartChar(picker, start);
  EditCtrl = picker;
}

void DEreDuzeroVaro::ShowDateTimeEditor(TDisplCol ACol, TDisplRow ARow, TRealCol RC, const TRect& R, TColor Colour) {
  const int W = R.Width() - 1, H = R.Height() - 1;
  const Char start = FStartEditChar;
  TGridDateTimePicker* picker = DateAndTimePicker();
  FEditMode = true;
  picker->SetParent(this);
  const String text = GetEditText(ACol.Value(), ARow.Value());
  TDateTime value = 0;
  if (text.empty() || !TryStrToDateTime(text, value)) value = Now();
  FOriginalDateTime = value;
  picker->SetKind(dkDateTime);
  picker->SetDateTime(value);
  picker->SetBorderStyle(bsNone);
  const int line = std::min(H, picker->FieldsHeight() > 0 ? picker->FieldsHeight() : picker->Height());
  picker->SetBounds(R.Left, R.Top, W, line);
  // A column too narrow for the date and the time side by side gives the time a line of its
  // own under the date, inside the grid.
  if (W < picker->OneLineWidth())
    picker->SetBounds(R.Left, std::max(0, std::min(R.Top, ClientHeight() - 2 * line)), W, 2 * line);
  // Typing starts in the first field, not in the one the last edit ended in.
  picker->SetField(0);
  if (picker->TimePicker() != nullptr) picker->TimePicker()->SetField(0);
  GetEditorProp(RC.Value(), ARow.Value(), FEditLink);
  ShowAndFocus(picker, Colour, start);
}

void DEreDuzeroVaro::ShowRichEditor(TRealCol RC, TDisplRow ARow, const TRect& R, TColor Colour) {
  const Char start = FStartEditChar;
  TAdvRichEdit* rich = InplaceRichEdit();
  FEditMode = true;
  rich->ReCreate();
  rich->SetParent(this);
  rich->SetBorderStyle(bsNone);
  rich->SetHideSelection(false);
  PlaceEditor(rich, R);
  GetEditorProp(RC.Value(), ARow.Value(), FEditLink);
  // Loading the cell must not grow the row. Text without a font of its own (and text typed)
  // takes the cell's font, as the cell is painted.
  rich->LockResize();
  rich->Font()->Assign(GetCellFont(RC.Value(), ARow.Value()));
  CellToRich(RC.Value(), ARow.Value(), rich);
  if (Navigation()->EditSelectAll()) rich->SelectAll();
  rich->SetVisible(true);
  rich->SetEnabled(true);
  TRect fr(2, 2, rich->Width() - 2, rich->Height() - 2);
  rich->Perform(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&fr));
  rich->SetColor(Colour);
  Focus(rich);
  PostStartChar(rich, start);
  rich->UnlockResize();
  EditCtrl = rich;
}

bool DEreDuzeroVaro::SpinEditorHolds(const String& Value) {
  TGridSpin* spin = AreaStateRead(FEditorsState).FEditSpin;
  if (!FEditActive || spin == nullptr || !spin->Visible()) return true;
  if (EditControl != edSpinEdit && EditControl != edFloatSpinEdit) return true;
  const String trimmed = Trim(Value);
  if (trimmed.empty() && spin->AllowEmptyValue()) return true;
  // An empty spin stores 0.
  const String text = trimmed.empty() ? String(u"0") : trimmed;
  // Equal limits are no limits; a text that is no number is the validation's to judge.
  if (EditControl == edSpinEdit) {
    int64_t v = 0;
    if (spin->MinValue() == spin->MaxValue() || !TryStrToInt64(text, v)) return true;
    return v >= spin->MinValue() && v <= spin->MaxValue();
  }
  double v = 0;
  if (spin->MinFloatValue() == spin->MaxFloatValue() || !TryStrToFloat(text, v)) return true;
  return v >= spin->MinFloatValue() && v <= spin->MaxFloatValue();
}

String DEreDuzeroVaro::EditorStoredText(const String& Value) {
  TGridSpin* spin = AreaStateRead(FEditorsState).FEditSpin;
  // An editor left unchanged stores nothing: the cell's own text is what is validated.
  if (!FEditActive || spin == nullptr || !spin->Visible() || EditControl != edFloatSpinEdit || EditorUnchanged())
    return Value;
  double v = 0;
  if (!TryStrToFloat(Trim(Value), v)) return Value;
  return Format(FloatFormat(), {v});
}

String DEreDuzeroVaro::KindEditorValue() {
  switch (EditControl) {
    case edSpinEdit: case edFloatSpinEdit: case edTimeSpinEdit: case edDateSpinEdit: {
      TGridSpin* spin = AreaStateRead(FEditorsState).FEditSpin;
      return spin != nullptr ? spin->Text() : String();
    }
    case edComboEdit: case edComboList: return Combobox()->Text();
    case edEditBtn: case edNumericEditBtn: case edFloatEditBtn: return BtnEdit()->Text();
    case edUnitEditBtn: case edNumericUnitEditBtn: case edFloatUnitEditBtn:
      return BtnUnitEdit()->Text() + BtnUnitEdit()->UnitID();
    case edDateEdit: case edDateEditUpDown: case edTimeEdit: {
      TGridDatePicker* picker = DateTimePicker();
      return picker->Checked() ? FloatToStr(picker->DateTime()) : String();
    }
    case edDateTimeEdit: {
      TGridDateTimePicker* picker = DateAndTimePicker();
      return picker->Checked() ? FloatToStr(picker->DateTime()) : String();
    }
    case edRichEdit: return RichToString(InplaceRichEdit());
    case edMemoDropDown: return MemoDropDown()->EditValue();
    case edColorPickerDropDown:
      return IntToStr(int(ColorPickerDropDown()->SelectedColor())) + u' ' + ColorPickerDropDown()->SelectedColorText();
    case edImagePickerDropDown: return IntToStr(ImagePickerDropDown()->ImageIndex());
    case edTrackbarDropDown: case edCalculatorDropDown: case edTimePickerDropDown: case edDetailDropDown:
    case edGridDropDown: case edAdvGridDropDown: {
      TAdvCustomDropDown* dd = KindDropDown();
      return dd != nullptr ? dd->Text() : String();
    }
    default: return String();
  }
}

bool DEreDuzeroVaro::EditorUnchanged() {
  if (FEditorKept) return true;
  if (!FEditActive || !FEditorWatched || FEditorTouched || EditControl == edCustom || IsInplaceKind(EditControl))
    return false;
  return KindEditorValue() == FEditorShownValue;
}

void DEreDuzeroVaro::HideKindEditor(TRealCol RC, TDisplRow ARow) {
  // After Escape the editors close and store nothing; nor does an editor the user did not
  // change (it may show the cell's text as it read it: "n/a" as 0, a date it cannot read as
  // today), however the edit ends.
  const bool store = !FEditCancelled && !EditorUnchanged();
  FEditorWatched = false;
  switch (EditControl) {
    case edSpinEdit: case edFloatSpinEdit: case edTimeSpinEdit: case edDateSpinEdit: {
      TGridSpin* spin = SpinEdit();
      FEditMode = false;
      if (store && spin->AllowEmptyValue() && Trim(spin->Text()).empty()) {
        SetCells(RC.Value(), ARow.Value(), String());
      } else if (store) {
        switch (EditControl) {
          case edSpinEdit: SetInts(RC.Value(), ARow.Value(), spin->Value()); break;
          case edFloatSpinEdit: SetFloats(RC.Value(), ARow.Value(), spin->FloatValue()); break;
          case edTimeSpinEdit: SetEditCellText(RC.Value(), ARow.Value(), spin->Text()); break;
          default: SetEditCellText(RC.Value(), ARow.Value(), DateToStr(spin->DateValue())); break;
        }
      }
      Close(spin);
      break;
    }
    case edComboEdit: case edComboList:
      if (FEditMode) {
        FEditMode = false;
        if (store) SetEditCellText(RC.Value(), ARow.Value(), Combobox()->Text());
        Close(Combobox());
      }
      break;
    case edEditBtn: case edNumericEditBtn: case edFloatEditBtn:
      if (FEditMode) {
        FEditMode = false;
        if (store) SetEditCellText(RC.Value(), ARow.Value(), BtnEdit()->Text());
        Close(BtnEdit());
      }
      break;
    case edUnitEditBtn: case edNumericUnitEditBtn: case edFloatUnitEditBtn:
      if (store) SetEditCellText(RC.Value(), ARow.Value(), BtnUnitEdit()->Text() + BtnUnitEdit()->UnitID());
      Close(BtnUnitEdit());
      FEditMode = false;
      break;
    case edCheckBox:
      Close(EditCheck());
      FEditMode = false;
      break;
    case edButton:
      Close(Btn());
      FEditMode = false;
      break;
    case edDateEdit: case edDateEditUpDown:
      if (FEditMode) {
        TGridDatePicker* picker = DateTimePicker();
        if (store) SetEditCellText(RC.Value(), ARow.Value(), picker->Checked() ? picker->Text() : String());
        FEditMode = false;
        Close(picker);
      }
      break;
    case edTimeEdit:
      if (FEditMode) {
        // The picker's own format shows the time as the cell keeps it; the process's format
        // settings are not touched.
        TGridDatePicker* picker = DateTimePicker();
        TFormatSettings fs = FormatSettings;
        if (!picker->Format().empty()) fs.LongTimeFormat = picker->Format();
        if (store) SetEditCellText(RC.Value(), ARow.Value(), TimeToStr(picker->Time(), fs));
        Close(picker);
        FEditMode = false;
      }
      break;
    case edDateTimeEdit:
      if (FEditMode) {
        TGridDateTimePicker* picker = DateAndTimePicker();
        // With its seconds, as a date and time is written into a cell (DateTimeToStr), so
        // the edited cell reads as the column's others do.
        if (store)
          SetEditCellText(RC.Value(), ARow.Value(),
                        picker->Checked() ? FormatDateTime(FormatSettings.ShortDateFormat + u" " +
                                                               FormatSettings.LongTimeFormat,
                                                           picker->DateTime())
                                          : String());
        FEditMode = false;
        Close(picker);
      }
      break;
    case edRichEdit:
      FEditMode = false;
      if (store) SetEditCellText(RC.Value(), ARow.Value(), RichToString(InplaceRichEdit()));
      Close(InplaceRichEdit());
      break;
    case edTrackbarDropDown: case edMemoDropDown: case edCalculatorDropDown: case edTimePickerDropDown:
    case edDetailDropDown: case edGridDropDown: case edColorPickerDropDown: case edImagePickerDropDown:
    case edAdvGridDropDown:
      if (FEditMode) {
        FEditMode = false;
        HideDropDownEditor(RC, ARow, store);
      }
      break;
    default: break;
  }
}

void GridRichEditorRequestsHeight(DEreDuzeroVaro* Grid, TAdvRichEdit* Edit, int Height) {
  // Only the in-place editor while it edits, not while the grid loads a cell into it.
  if (Grid == nullptr || Edit->Locked() || !Edit->Visible() || !Grid->SizeWhileTyping()->Height()) return;
  const int row = Grid->Row();
  const TRect cell = Grid->CellRect(Grid->Col(), row);
  if (Grid->RowHeights(row) < Height + 5 && cell.Top + Height + 5 < Grid->Height()) {
    Edit->SetHeight(Height + 9);
    Grid->SetRowHeights(row, Height + 10);
    if (Grid->OnEndRowSize) Grid->OnEndRowSize(Grid, row);
  }
}

bool GridRichEditorCancels(DEreDuzeroVaro* Grid) {
  if (Grid == nullptr || !Grid->EditMode() || !Grid->EditActive() || Grid->EditControl != edRichEdit) return false;
  TGridEditorLink::CancelEdit(Grid);
  Grid->HideInplaceEdit();
  TGridEditorLink::GiveGridFocus(Grid);
  return true;
}

void GridRichEditorLosesFocus(DEreDuzeroVaro* Grid, HWND Focused) {
  if (Grid == nullptr || !Grid->HandleAllocated() || Focused != Grid->Handle()) return;
  // Not while the write-back itself hides the editor (EditMode is off by then).
  if (Grid->EditMode() && Grid->EditActive() && Grid->EditControl == edRichEdit) Grid->HideInplaceEdit();
}
