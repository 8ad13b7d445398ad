// The custom editor link: how the grid drives an application's editor control in the cell or on
// the grid's pop-up form, and how the link's keys end the edit.
#include "grid/AdvGrid.h"
#include "grid/edit/AdvGridEditing.h"
#include "grid/edit/AdvGridEditorsState_p.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/WindowWatch.h"
#include "platform/win/WinUser.h"

// Lets the grid host an application's editor control either in the cell (esInplace) or on a
// borderless, stay-on-top pop-up form that the grid makes once (esPopup). The grid's ShowEditLink
// binds the link to itself, creates and sizes the control, loads the cell text and focuses it.
// HideEditLink writes the value back unless the edit was cancelled, then removes the key watch.
// EditKeyDown decides which keys end the edit, honouring the Want flags; it then returns focus to
// the grid, reopens the editor when validation refuses the value, or passes navigation keys on.
// FForcedExit marks focus moves that the link makes itself, so the pop-up form's deactivate
// handler only stores the value at those times.
TEditLink::TEditLink(TComponent* AOwner) : TComponent(AOwner) {}

TEditLink::~TEditLink() = default;

// In popup style with a form assigned, the form is the parent; otherwise it is the bound grid,
// which is null before ShowEditLink binds one.
TWinControl* TEditLink::GetParent() {
  if (EditStyle == esPopup && FPopupForm != nullptr) return FPopupForm;
  return FOwner;
}

String TEditLink::GetCellValue() {
  if (FOwner == nullptr) return String();
  return FOwner->Cells(FOwner->RealCol(), FOwner->Row());
}

void TEditLink::SetCellValue(const String& Value) {
  if (FOwner != nullptr) FOwner->SetEditCellText(FOwner->RealCol(), FOwner->Row(), Value);
}

// The grid line width is taken off so the control leaves the cell's right and bottom lines
// visible; a 100x20 rect with 1-pixel lines gives a 99x19 control.
void TEditLink::SetRect(TRect R) {
  TWinControl* c = GetEditControl();
  if (c == nullptr || FOwner == nullptr) return;
  const int line = FOwner->GridLineWidth();
  c->SetBounds(R.Left, R.Top, R.Right - R.Left - line, R.Bottom - R.Top - line);
}

void TEditLink::SetVisible(bool Value) {
  if (TWinControl* c = GetEditControl()) c->SetVisible(Value);
}

void TEditLink::SetFocus(bool Value) {
  TWinControl* c = GetEditControl();
  if (Value) {
    if (c == nullptr) return;
    if (!c->Visible()) c->SetVisible(true);
    if (!c->Enabled()) c->SetEnabled(true);
    // The watch is installed once per edit; FSubClassed stops a second SetFocus(true) from
    // stacking another, and RestoreWinProc clears both.
    if (EditStyle == esInplace && !FSubClassed) {
      // With goTabs the control keeps Tab and the arrows (its form would move the focus).
      FKeysWatch = std::make_unique<TDialogKeysWatch>(
          c, [this] { return FOwner != nullptr && FOwner->Options().Contains(goTabs); });
      FSubClassed = true;
    }
    if (c->CanFocus()) c->SetFocus();
  } else if (FOwner != nullptr && FOwner->CanFocus()) {
    FOwner->SetFocus();
  }
}

// Only the in-place style installs a watch, so popup returns at once; the control is hidden only
// if it already has a window handle.
void TEditLink::RestoreWinProc() {
  if (EditStyle != esInplace) return;
  FKeysWatch.reset();
  FSubClassed = false;
  TWinControl* c = GetEditControl();
  if (c == nullptr) return;
  if (c->HandleAllocated()) c->SetVisible(false);
}

// The value reaches the cell before the grid hides its in-place edit, and the key watch is removed
// last.
void TEditLink::HideEditor() {
  SetCellValue(GetEditorValue());
  if (FOwner != nullptr) FOwner->HideInplaceEdit();
  RestoreWinProc();
}

void TEditLink::EditExit(TObject* Sender) {
  (void)Sender;
  HideEditor();
  if (EditStyle == esPopup && FPopupForm != nullptr) {
    DestroyEditor();
    FPopupForm->Hide();
  }
}

// Runs from the pop-up form's OnDeactivate. While FForcedExit is set, EditKeyDown is moving the
// focus and finishes the exit itself, so only the cell value is stored; any other loss of
// activation ends the edit through EditExit.
void TEditLink::FormExit(TObject* Sender) {
  if (FOwner == nullptr) return;
  if (TInplaceEdit* e = FOwner->InplaceEditor()) e->SetText(GetEditorValue());
  if (FForcedExit) {
    SetCellValue(GetEditorValue());
  } else {
    EditExit(Sender);
  }
}

void TEditLink::EditKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  (void)Sender;
  DEreDuzeroVaro* g = FOwner;
  if (g == nullptr) return;
  bool leave = Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_PRIOR || Key == VK_NEXT ||
               Key == VK_END || Key == VK_LEFT || Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN;
  // Each Want flag keeps its keys as ordinary input; with WantKeyReturn set, Enter clears leave
  // and the method returns before touching the grid.
  if ((Key == VK_UP || Key == VK_DOWN) && WantKeyUpDown) leave = false;
  if ((Key == VK_LEFT || Key == VK_RIGHT) && WantKeyLeftRight) leave = false;
  if ((Key == VK_END || Key == VK_HOME) && WantKeyHomeEnd) leave = false;
  if ((Key == VK_PRIOR || Key == VK_NEXT) && WantKeyPriorNext) leave = false;
  if (Key == VK_RETURN && WantKeyReturn) leave = false;
  if (Key == VK_ESCAPE && WantKeyEscape) leave = false;
  if (!leave) return;
  String value = GetEditorValue();
  // Escape puts back FCellCache, the text from before the edit, and marks the edit cancelled so
  // HideEditLink will not write the editor's value.
  if (Key == VK_ESCAPE) {
    SetEditorValue(g->FCellCache);
    value = g->FCellCache;
    g->FEditCancelled = true;
  }
  {
    // The guard clears FForcedExit when the block ends, so the flag covers only the deactivation
    // that this focus change causes.
    FForcedExit = true;
    TScopeGuard forced([this] { FForcedExit = false; });
    if (g->CanFocus()) g->SetFocus();
  }
  g->HideSpecialEditor(TDisplCol(g->Col()), TDisplRow(g->Row()));
  // Popup style closes its form here and then writes the value captured above, which is the cached
  // text after Escape.
  if (EditStyle == esPopup) {
    EditExit(this);
    SetCellValue(value);
  }
  g->FEditMode = false;
  g->SelectCell(g->Col(), g->Row());
  if (!g->FLastValidation) {
    // Refused: the editor opens again on the same cell.
    g->FLastValidation = true;
    g->EditControl = edCustom;
    g->FEditMode = true;
    // The editor reopens at the base cell that DisplBaseCell gives for the current cell, with
    // FLastValidation already reset for the next attempt.
    const TPoint b = g->DisplBaseCell(g->Col(), g->Row());
    g->ShowSpecialEditor(TDisplCol(b.X), TDisplRow(b.Y));  // DisplBaseCell answers display coordinates
    return;
  }
  // Enter and Escape are used up (Key = 0). Other keys are replayed into the grid's KeyDown on a
  // copy, so Key still holds Tab for the check below.
  if (Key == VK_RETURN || Key == VK_ESCAPE) {
    Key = 0;
  } else {
    Word k = Key;
    g->KeyDown(k, Shift);
    if (TWinControl* c = GetEditControl()) c->SetEnabled(false);
    FForcedExit = true;
    TScopeGuard forced([this] { FForcedExit = false; });
    if (g->CanFocus()) g->SetFocus();
    // With goTabs, an F2 key-down is queued to the grid after Tab and handled once the current
    // message finishes.
    if (g->Options().Contains(goTabs) && Key == VK_TAB && g->HandleAllocated())
      PostMessage(g->Handle(), WM_KEYDOWN, VK_F2, 0);
  }
  g->FLastValidation = true;
}

// ---- The grid's side

void DEreDuzeroVaro::ShowEditLink(TDisplCol ACol, TDisplRow ARow, TRealCol RC, const TRect& R, TColor Colour) {
  // Nothing happens without a link. The link is bound to this grid and the real column before the
  // editor is created.
  TEditorsState& editors = EditorsState();
  TEditLink* link = FEditLink;
  if (link == nullptr) return;
  FEditMode = true;
  link->FOwner = this;
  link->FEditCell = TPoint(RC.Value(), ARow.Value());
  if (link->EditStyle == esPopup) {
    if (link->AutoPopupWidth) link->PopupWidth = R.Right - R.Left;
    // The grid's own pop-up form: made once, owned by the grid, never looked up by name.
    if (editors.FEditLinkForm == nullptr) {
      editors.FEditLinkForm = new TForm(this);
      editors.FEditLinkForm->SetBorderStyle(bsNone);
      editors.FEditLinkForm->SetFormStyle(fsStayOnTop);
    }
    link->FPopupForm = editors.FEditLinkForm;
    TPoint at(link->PopupLeft, link->PopupTop);
    // A PopupLeft or PopupTop of -1 places the pop-up at the cell's top-left corner in screen
    // coordinates.
    if (at.X == -1 || at.Y == -1) at = ClientToScreen(TPoint(R.Left, R.Top));
    editors.FEditLinkForm->OnDeactivate = [link](TObject* Sender) { link->FormExit(Sender); };
    // The form is shown at zero size and only then given its full bounds, before CreateEditor puts
    // the control on it.
    editors.FEditLinkForm->SetBounds(at.X, at.Y, 0, 0);
    editors.FEditLinkForm->Show();
    editors.FEditLinkForm->SetBounds(at.X, at.Y, link->PopupWidth, link->PopupHeight);
    link->CreateEditor(editors.FEditLinkForm);
    link->SetRect(TRect(0, 0, link->PopupWidth, link->PopupHeight));
  } else {
    link->CreateEditor(this);
    link->SetRect(R);
  }
  link->SetVisible(true);
  link->SetCellProps(Colour, Canvas()->Font());
  link->SetProperties();
  // GetEditorProp lets the application adjust the link after SetProperties and before the cell
  // text is loaded.
  GetEditorProp(RC.Value(), ARow.Value(), link);
  link->SetEditorValue(GetEditText(ACol.Value(), ARow.Value()));
  // The character that started the edit is read before the focus moves; if the control has a
  // handle, it is posted as WM_CHAR and becomes the editor's first input.
  const Char start = FStartEditChar;
  link->SetFocus(true);
  FEditActive = true;
  EditCtrl = link->GetEditControl();
  if (start != 0 && EditCtrl != nullptr && EditCtrl->HandleAllocated())
    PostMessage(EditCtrl->Handle(), WM_CHAR, WPARAM(start), 0);
}

void DEreDuzeroVaro::HideEditLink(TRealCol RC, TDisplRow ARow) {
  // When drop-downs are always visible, the cell's editor type is worked out again from the
  // default editor.
  if (ControlLook()->DropDownAlwaysVisible()) {
    EditControl = DefaultEditor();
    GetEditorType(RC.Value(), ARow.Value(), EditControl);
  }
  if (TEditLink* link = FEditLink) {
    if (!FEditCancelled) SetEditCellText(RC.Value(), ARow.Value(), link->GetEditorValue());
    // A pop-up editor is not hidden here; its form is closed through EditExit.
    if (link->EditStyle != esPopup) link->SetVisible(false);
    link->RestoreWinProc();
  }
  FEditMode = false;
}
