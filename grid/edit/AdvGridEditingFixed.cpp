// Editing fixed (header) cells with the grid's fixed-cell edit and combo, and the form that
// never takes activation.
#include "grid/AdvGrid.h"
#include "grid/edit/AdvGridEditing.h"
#include "grid/edit/AdvGridEditorsState_p.h"
#include "grid/edit/GridFocusWindow.h"
#include "platform/win/Messages.h"

namespace {
// These are Win32 values: the answer to WM_MOUSEACTIVATE that refuses activation, and the class
// style that saves the screen under the window.
constexpr LRESULT MA_NOACTIVATE = 3;
constexpr UINT CS_SAVEBITS = 0x00000800;
}  // namespace

// ---- TGridTransEdit, TGridTransCombo

template <class Base>
TGridTransEditor<Base>::TGridTransEditor(TComponent* AOwner)
    : Base(AOwner), FGrid(dynamic_cast<DEreDuzeroVaro*>(AOwner)) {}

template <class Base>
bool TGridTransEditor<Base>::StopEdit() {
  // An owner that is not the grid leaves FGrid null; the editor then just hides and counts the
  // value as accepted.
  if (FGrid == nullptr) {
    this->SetVisible(false);
    return true;
  }
  String text = this->Text();
  bool valid = true;
  // The text is stored only if valid is still true after OnCellValidate.
  if (FGrid->OnCellValidate) FGrid->OnCellValidate(FGrid, FCol, FRow, text, valid);
  if (valid) {
    // OnEditingDone fires before SetCells, so its handler still sees the old cell text.
    if (FGrid->OnEditingDone) FGrid->OnEditingDone(FGrid);
    FGrid->SetCells(FCol, FRow, text);
    this->SetVisible(false);
    return true;
  }
  // The refused cell becomes current as far as a fixed cell can be; the editor keeps the focus.
  const int displayCol = FGrid->RealToDisplCol(FCol);  // the fixed editor keeps ints: SetCol takes one
  if (displayCol >= FGrid->FixedCols() && displayCol < FGrid->ColCount()) FGrid->SetCol(displayCol);
  if (FRow >= FGrid->FixedRows() && FRow < FGrid->RowCount()) FGrid->SetRow(FRow);
  // DoExit calls StopEdit, so a value refused on exit pulls the focus back into the editor.
  if (this->CanFocus()) this->SetFocus();
  return false;
}

// The template's members are defined in this file, so the two editor bases are instantiated here.
template class TGridTransEditor<TCustomEdit>;
template class TGridTransEditor<TCustomComboBox>;

// ---- TNoActiveForm

TNoActiveForm::TNoActiveForm(TComponent* AOwner) : TForm(AOwner) {}

void TNoActiveForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // The style is replaced rather than added to; WS_DISABLED keeps the window from taking input.
  Params.Style = WS_POPUP | WS_DISABLED | WS_BORDER;
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TNoActiveForm::Dispatch(TMessage& Message) {
  // A mouse click answers MA_NOACTIVATE and skips the base handling.
  if (Message.Msg == WM_MOUSEACTIVATE) {
    Message.Result = MA_NOACTIVATE;
    return;
  }
  TForm::Dispatch(Message);
  // The base handles WM_ACTIVATE first; only its result is overwritten.
  if (Message.Msg == WM_ACTIVATE) Message.Result = 1;
}

// ---- The grid's side

TGridTransEdit* DEreDuzeroVaro::EditTrans() {
  TEditorsState& editors = EditorsState();
  // The editor is created on first use, owned by the grid, hidden and parented to it; later calls
  // reuse it.
  if (editors.FEditTrans == nullptr) {
    editors.FEditTrans = new TGridTransEdit(this);
    editors.FEditTrans->SetVisible(false);
    editors.FEditTrans->SetBorderStyle(bsNone);
    editors.FEditTrans->SetParent(this);
  }
  return editors.FEditTrans;
}

TGridTransCombo* DEreDuzeroVaro::ComboTrans() {
  TEditorsState& editors = EditorsState();
  if (editors.FComboTrans == nullptr) {
    editors.FComboTrans = new TGridTransCombo(this);
    editors.FComboTrans->SetVisible(false);
    editors.FComboTrans->SetParent(this);
  }
  return editors.FComboTrans;
}

bool DEreDuzeroVaro::FixedCellEditHeld() {
  TEditorsState& editors = EditorsState();
  // This is true only when a visible fixed-cell editor holds the focus, and the edit is checked
  // before the combo.
  if (editors.FEditTrans != nullptr && editors.FEditTrans->Visible()) return editors.FEditTrans->Focused();
  return editors.FComboTrans != nullptr && editors.FComboTrans->Visible() && editors.FComboTrans->Focused();
}

void DEreDuzeroVaro::TransEditChange(TObject* Sender) {
  if (!OnEditChange) return;
  String text;
  // A sender that is neither editor leaves the text empty. The event gets the display position
  // saved in StartFixedCellEdit.
  if (auto* edit = dynamic_cast<TGridTransEdit*>(Sender)) text = edit->Text();
  else if (auto* combo = dynamic_cast<TGridTransCombo*>(Sender)) text = combo->Text();
  OnEditChange(this, FFixedColEdit.Value(), FFixedRowEdit.Value(), text);
}

void DEreDuzeroVaro::StartFixedCellEdit(int ACol, int ARow) {
  TEditorsState& editors = EditorsState();
  // An open fixed-cell editor must accept its value first.
  if (editors.FEditTrans != nullptr && editors.FEditTrans->Visible() && !editors.FEditTrans->StopEdit()) return;
  if (editors.FComboTrans != nullptr && editors.FComboTrans->Visible() && !editors.FComboTrans->StopEdit()) return;
  bool allow = true;
  // OnCanEditCell receives the row before the column.
  if (OnCanEditCell) OnCanEditCell(this, ARow, ACol, allow);
  if (!allow) return;
  FFixedColEdit = TDisplCol(ACol);
  FFixedRowEdit = TDisplRow(ARow);
  // Column 0 uses FixedColsEditor; every other column uses FixedRowsEditor.
  TGridFixedCellEditor kind = ACol == 0 ? MouseActions()->FixedColsEditor() : MouseActions()->FixedRowsEditor();
  TGridTransCombo* combo = ComboTrans();
  // The combo's items are filled even for the edit kind, so OnFixedEdit always gets the list to
  // change.
  combo->Items()->Assign(MouseActions()->FixedComboValues());
  if (OnFixedEdit) OnFixedEdit(this, ACol, ARow, kind, combo->Items());
  TRect r = CellRect(ACol, ARow);
  // The rectangle is inset one pixel on each side: cell (10,20,110,40) becomes (11,21,109,39).
  r = TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  const int realCol = RealColIndex(FFixedColEdit).Value();  // for the cell texts and the editors' SetCol
  TWinControl* editor = nullptr;
  if (kind == fceEdit) {
    TGridTransEdit* edit = EditTrans();
    edit->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    // OnChange is cleared while the cell text loads, so loading fires no OnEditChange.
    edit->OnChange = nullptr;
    edit->SetText(Cells(realCol, ARow));
    edit->OnChange = [this](TObject* Sender) { TransEditChange(Sender); };
    edit->SetCol(realCol);
    edit->SetRow(ARow);
    editor = edit;
  } else {
    // The combo starts one pixel up and left of the inset rectangle and is one pixel wider.
    combo->SetBounds(r.Left - 1, r.Top - 1, r.Width() + 1, r.Height());
    combo->SetStyle(kind == fceComboEdit ? csDropDown : csDropDownList);
    combo->OnChange = [this](TObject* Sender) { TransEditChange(Sender); };
    const String text = Cells(realCol, ARow);
    if (kind == fceComboEdit) combo->SetText(text);
    else combo->SetItemIndex(combo->Items()->IndexOf(text));
    combo->SetCol(realCol);
    combo->SetRow(ARow);
    editor = combo;
  }
  editor->SetVisible(true);
  if (editor->CanFocus()) editor->SetFocus();
}
