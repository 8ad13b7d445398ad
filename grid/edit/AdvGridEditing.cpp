// The string grid's editing protocol: deciding to edit, the special-editor frame and its
// write-back, ending an edit, the cell gate (SelectCell) and the focus glow.
#include "grid/edit/AdvGridEditing.h"

#include <algorithm>

#include "grid/AdvGrid.h"
#include "grid/AdvGridModule.h"
#include "grid/edit/AdvGridEditors.h"
#include "grid/edit/AdvGridEditorsState_p.h"
#include "grid/edit/AdvGridInplaceEdit.h"
#include "grid/find/AdvGridSearchPanel.h"
#include "grid/edit/GridFocusWindow.h"
#include "platform/ui/BalloonTip.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/WinUser.h"

bool DEreDuzeroVaro::IsInplaceKind(TEditorType Kind) {
  switch (Kind) {
    case edNormal: case edNumeric: case edPositiveNumeric: case edFloat: case edCapital: case edMixedCase:
    case edPassword: case edLowerCase: case edUpperCase: case edValidChars: case edPositiveFloat: return true;
    default: return false;
  }
}

// ---- Deciding to edit

bool DEreDuzeroVaro::CanEditShow() {
  if (FValidating) return false;
  // The header rows stay fixed while a filter leaves no data row below them, and the footer
  // rows are never edited, also when the current cell is left on one as no data row shows.
  bool result = TBaseGrid::CanEditShow() && Row() >= FixedRows() && Row() < RowCount() - FFixedFooters;
  if (ComponentState().Contains(csDesigning)) return result;
  const TPoint b = BaseCell(RealCol(), Row());
  // Check boxes, radios and buttons are operated by clicks and keys, never edited.
  if (result && !FEditMode && HasCellControl(b.X, b.Y)) return false;
  if (result && !FEditMode) {
    FNoEditChange = true;
    FEditCancelled = false;
    FCellCache = GetCurrentCell();
    FEditStartText = StoredEditText(TRealCol(b.X), TDisplRow(b.Y));  // BaseCell answers real column, display row
    EditControl = DefaultEditor();
    GetEditorType(b.X, b.Y, EditControl);
    if (EditControl == edNone) return false;
    FEditMode = true;
    FCurrentEditor = EditControl;
    // The value validated when the edit ends is this cell's, against the text it holds as the
    // edit begins: a sort, a swap or an undo may have changed it since it became current.
    RememberOldCell(Col(), Row());
    if (IsInplaceKind(EditControl)) {
      FShowEditProcess = true;
    } else {
      const TPoint b2 = DisplBaseCell(Col(), Row());
      ShowSpecialEditor(TDisplCol(b2.X), TDisplRow(b2.Y));  // DisplBaseCell answers display coordinates
      FEntered = true;
      if (FocusHelper()->Enabled()) ShowFocusFrame(CellRect(Col(), Row()));
      return false;
    }
  }
  if (result) {
    FEntered = true;
    FEditing = true;
    if (FocusHelper()->Enabled()) ShowFocusFrame(CellRect(Col(), Row()));
  }
  return result;
}

void DEreDuzeroVaro::ShowEditorChar(Char Ch) {
  // Typing into a merged area edits it from its base cell.
  MoveToBaseCell();
  FStartEditChar = Ch;
  TBaseGrid::ShowEditorChar(Ch);
  FStartEditChar = 0;
}

bool DEreDuzeroVaro::IsEditable(int ACol, int ARow) {
  if (Options().Contains(goEditing) || MouseActions()->RangeSelectAndEdit() || FEditDisable)
    return IsEditableCell(ACol, ARow);
  return false;
}

bool DEreDuzeroVaro::IsEditableCell(int ACol, int ARow) {
  const TPoint b = IsMergedNonBaseCell(ACol, ARow) ? BaseCell(ACol, ARow) : TPoint(ACol, ARow);
  const TRealCol baseCol(b.X);
  const TDisplRow baseRow(b.Y);
  bool allowed = true;
  CellEditAllowed(baseCol.Value(), baseRow.Value(), allowed);
  // The footer rows are computed, not data: neither typed, pasted into nor cut.
  bool fixed = FFixedFooters > 0 && baseRow.Value() >= RowCount() - FFixedFooters;
  // The fixed test goes by the column as it shows, as IsFixed asks it.
  IsFixedCell(DisplColIndex(baseCol).Value(), baseRow.Value(), fixed);
  return allowed && !fixed;
}

bool DEreDuzeroVaro::CellIsPassword(int ACol, int ARow) {
  bool password = false;
  IsPasswordCell(ACol, ARow, password);
  return password;
}

void DEreDuzeroVaro::ShowCellEdit() {
  if (HandleAllocated()) SendMessage(Handle(), WM_KEYDOWN, VK_F2, 0);
}

void DEreDuzeroVaro::HideCellEdit() { HideSpecialEditor(TDisplCol(Col()), TDisplRow(Row())); }

void DEreDuzeroVaro::ShowInplaceEdit() {
  if (HasCellControl(RealCol(), Row())) return;
  if (Row() < TopRow()) SetTopRow(Row());
  if (Col() < LeftCol()) SetLeftCol(Col());
  FEditText = Cells(RealCol(), Row());
  // Editor mode on, or the class library shows no editor.
  SetEditorMode(true);
}

void DEreDuzeroVaro::EditCell(int ACol, int ARow) {
  if (CanFocus()) SetFocus();
  GotoCell(ACol, ARow);
  ShowInplaceEdit();
}

// ---- The special-editor frame

void DEreDuzeroVaro::ShowSpecialEditor(TDisplCol ACol, TDisplRow ARow) {
  TEditorsState& editors = EditorsState();
  FEditing = FSpecialEditor = FEditActive = true;
  FEditCancelled = false;
  TRect R = CellRect(ACol.Value(), ARow.Value());
  // A mirrored grid's line is the cell's left pixel.
  if (UseRightToLeftAlignment()) R.Left += 1;
  const TRealCol RC = RealColIndex(ACol);
  // The editor leaves the grid line free; the cell's look gives its colour and font.
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetColor(Color());
  TGridDrawState state;
  TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  TAlignment ha = taLeftJustify;
  TVAlignment va = vtaTop;
  bool ww = false;
  TCellGradientDirection gd{};
  GetVisualProperties(ACol.Value(), ARow.Value(), state, false, false, true, canvas->Brush(), colorTo, mirror, mirrorTo,
                      canvas->Font(), ha, va, ww, gd);
  const TColor colour = canvas->Brush()->Color();
  FGridState = gsNormal;
  EditCtrl = nullptr;
  FEditorWatched = FEditorTouched = FEditorKept = false;
  if (EditControl != edCustom) FLastValidation = true;
  switch (EditControl) {
    case edCustom: ShowEditLink(ACol, ARow, RC, R, colour); break;
    default:
      if (!ShowKindEditor(ACol, ARow, RC, R, colour)) break;
      // What the user changes from here on is the edit.
      FEditorShownValue = KindEditorValue();
      FEditorWatched = true;
      if (editors.FEditSpin != nullptr && EditCtrl == editors.FEditSpin) {
        if (FSpinUpClick) editors.FEditSpin->SpinUp(false);
        if (FSpinDnClick) editors.FEditSpin->SpinDown(false);
      }
      break;
  }
  FStartEditChar = 0;
}

void DEreDuzeroVaro::HideSpecialEditor(TDisplCol ACol, TDisplRow ARow) {
  if (ComponentState().Contains(csDestroying)) return;
  FSpecialEditor = false;
  const TRealCol RC = RealColIndex(ACol);
  FStartEditChar = 0;
  {
    TValueScope block(FBlockKill, true);
    // Only an open editor writes back: a value left in a hidden editor never reaches a cell.
    if (FEditActive) {
      switch (EditControl) {
        case edCustom: HideEditLink(RC, ARow); break;
        default: HideKindEditor(RC, ARow); break;
      }
    }
    // A cancelled edit leaves the cell as it was, also where the editor showed its typing in it.
    if (FEditActive && FEditCancelled && !IsInplaceKind(EditControl)) RestoreCellText();
    if (EditControl != edNormal && FEditActive) EditingDone(RC.Value(), ARow.Value());
  }
  // A cancelled edit is over here: the cell gate, which closes it otherwise, turns the node
  // column away, and a later gate would check the cell it remembers by display row after rows moved.
  if (FEditActive && FEditCancelled) {
    FEditing = false;
    FLastValidation = true;
  }
  FEditActive = false;
  FEditCancelled = false;
  FEditorWatched = FEditorKept = false;
}

void DEreDuzeroVaro::PlaceSpecialEditor() {
  if (!FEditActive || !FEditMode || Col() >= ColCount() || Row() >= RowCount()) return;
  const TPoint b = DisplBaseCell(Col(), Row());
  TRect R = CellRect(b.X, b.Y);
  if (UseRightToLeftAlignment()) R.Left += 1;
  if (EditControl == edCustom) {
    if (FEditLink != nullptr && FEditLink->EditStyle == esInplace) FEditLink->SetRect(R);
    return;
  }
  TWinControl* editor = EditControl == edDateTimeEdit ? AreaStateRead(FEditorsState).FEditDateTime : EditCtrl;
  if (editor == nullptr || !editor->Visible()) return;
  // The button covers the grid lines around the cell; the others leave them free.
  if (EditControl == edButton) editor->SetBounds(R.Left - 1, editor->Top(), R.Width() + 1, editor->Height());
  else editor->SetBounds(R.Left, editor->Top(), R.Width() - 1, editor->Height());
}

void DEreDuzeroVaro::SetEditCellText(int ACol, int ARow, const String& Value) {
  SetEditText(DisplColIndex(ACol), ARow, Value);
  SetCells(ACol, ARow, Value);
}

String DEreDuzeroVaro::StoredEditText(TRealCol BaseCol, TDisplRow BaseRow) {
  const int c = BaseCol.Value(), r = BaseRow.Value();  // for the cell store's int members
  if (c < 0 || r < 0) return String();
  // While the area's base row is hidden its text stands in that row, not in the cell shown.
  String text;
  if (!ReadAreaTextAside(c, r, text)) text = GridCells(c, r);
  return text;
}

void DEreDuzeroVaro::RestoreCellText() {
  // The stored text itself, not the cache read through the display hooks: an editor that
  // showed its typing in the cell (line breaks as CR LF) leaves nothing of it behind.
  const TPoint b = BaseCell(RealCol(), Row());
  if (b.X < 0 || b.Y < 0 || StoredEditText(TRealCol(b.X), TDisplRow(b.Y)) == FEditStartText) return;
  SetCells(b.X, b.Y, FEditStartText);
  RepaintCell(Col(), Row());
}

void DEreDuzeroVaro::CursorWalkAdvance(bool Forward) {
  if (CanFocus()) SetFocus();
  TNavigation* nav = Navigation();
  const TAdvanceDirection dir = nav->AdvanceDirection();
  nav->SetAdvanceDirection(adLeftRight);
  {
    TScopeGuard restore([&] { nav->SetAdvanceDirection(dir); });
    TAdvanceFlags flags{afForce, afAutoEdit, afWasEditing};
    if (!Forward) flags += afBackward;
    AdvanceCell(Col(), Row(), flags);
  }
  if (nav->CursorWalkAlwaysEdit()) ShowEditor();
}

void DEreDuzeroVaro::GetEditorProp(int ACol, int ARow, TEditLink* AEditLink) {
  if (OnGetEditorProp) OnGetEditorProp(this, ACol, ARow, AEditLink);
  if (OnGetEditorPropInt) OnGetEditorPropInt(this, ARow, ACol);
}

// ---- Ending an edit

void DEreDuzeroVaro::HideInplaceEdit() {
  if (!FEditMode) return;
  HideEditor();
  HideSpecialEditor(TDisplCol(Col()), TDisplRow(Row()));
  FEditMode = false;
  SelectCell(Col(), Row());
}

void DEreDuzeroVaro::EndEditBeforeCellsMove() {
  TInplaceEdit* edit = InplaceEditor();
  auto textOpen = [edit] { return edit != nullptr && edit->Visible(); };
  if ((!textOpen() && !FEditActive) || ComponentState().Contains(csDestroying)) return;
  // Stored and checked where it was typed: a special editor writes back, and the cell gate
  // validates, before anything moves.
  if (FEditMode) HideInplaceEdit();
  else if (FEditing && textOpen()) ValidateCell(GetCurrentCell());
  if (!textOpen() && !FEditActive) return;
  // A refused value opened its editor again: it closes, storing nothing more.
  FEditing = false;
  FLastValidation = true;
  HideEditor();
  if (FEditActive) {
    TValueScope cancel(FEditCancelled, true);
    HideSpecialEditor(TDisplCol(Col()), TDisplRow(Row()));
  }
  FEditMode = false;
}

void DEreDuzeroVaro::DoneInplaceEdit(Word Key, TShiftState Shift) {
  TValueScope block(FBlockFocus, true);
  FEditing = false;
  HideInplaceEdit();
  if (Key == VK_DOWN && Navigation()->AppendOnArrowDown() && IsLastNormalRow()) AutoAddRow();
  if (Key == VK_TAB || Key == VK_LEFT || Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN) {
    Word k = Key;
    KeyDown(k, Shift);
  }
  TNavigation* nav = Navigation();
  const bool alwaysEdit = nav->AlwaysEdit();
  nav->SetAlwaysEdit(false);
  TScopeGuard restore([&] { nav->SetAlwaysEdit(alwaysEdit); });
  if (CanFocus() && !Focused()) SetFocus();
  // Enter advances as in the grid (AdvanceOnEnter), opening no editor on the way.
  if (Key == VK_RETURN && !FNoAutoAdvance) AdvanceCell(Col(), Row(), {afWasEditing});
  FNoAutoAdvance = false;
}

void DEreDuzeroVaro::EditingDone(int ACol, int ARow) { PostEditingDone(WPARAM(ACol), LPARAM(ARow)); }

void DEreDuzeroVaro::PostEditingDone(WPARAM WParam, LPARAM LParam) {
  if (OnEditingDone) OnEditingDone(this);
  FEditMode = false;
  if (HandleAllocated()) PostMessage(Handle(), GridEditDoneMessage(), WParam, LParam);
}

bool DEreDuzeroVaro::ValidateCurrentCell() {
  const TPoint cur = BaseCell(RealCol(), Row());
  return IsWideCell(cur.X, cur.Y) ? ValidateCellWide(WideCells(cur.X, cur.Y)) : ValidateCell(GetCurrentCell());
}

// ---- The cell gate

void DEreDuzeroVaro::CellChanging(int NewCol, int NewRow, bool& Allow) {
  const int oldCol = Col(), oldRow = Row();
  if (NewRow != oldRow && OnRowChanging) OnRowChanging(this, oldRow, NewRow, Allow);
  if (NewCol != oldCol && OnColChanging) OnColChanging(this, oldCol, NewCol, Allow);
  if ((NewRow != oldRow || NewCol != oldCol) && !FDisableChange && OnCellChanging)
    OnCellChanging(this, oldRow, oldCol, NewRow, NewCol, Allow);
}

bool DEreDuzeroVaro::SelectCell(int ACol, int ARow) {
  const TDisplCol col(ACol);
  const TDisplRow row(ARow);
  const TGridRect oldSel = Selection();
  // The row indicator moves with the current row.
  auto repaintIndicator = [this, ARow] {
    if (RowIndicator() == nullptr || RowIndicator()->Empty() || FixedCols() == 0) return;
    RepaintCell(0, Row());
    RepaintCell(0, ARow);
  };
  if (FForceSel) return true;
  repaintIndicator();
  if (Parent() == nullptr) return true;
  bool result = false, allow = true;
  if (!SelectCellClearOfFooters(col, row)) return false;
  if (ACol < 0 || ARow < 0) return false;
  const TRealCol RC = RealColIndex(col);
  String cellText = Cells(RC.Value(), ARow);
  // A covered cell of a merged area: the base cell becomes current instead.
  if (IsMergedNonBaseCell(RC.Value(), ARow) && !Options().Contains(goRangeSelect)) {
    const TPoint b = DisplBaseCell(ACol, ARow);
    MoveColRow(b.X, b.Y, true, true);
    RepaintCell(b.X, b.Y);
    if (MouseActions()->DirectEdit() || (ControlLook()->DropDownAlwaysVisible() && HasComboBox(ACol, ARow)))
      ShowEditor();
    return false;
  }
  if (ACol == 0 && HasNodes() && !Options().Contains(goRowSelect)) return false;
  if (UseEnabledRows() && FNavigation->SkipDisabledRows() && !RowEnabled(ARow)) return false;
  // A value refused as its special editor closed (it lost the focus, e.g. to a press on another
  // cell) keeps the refused cell current, and its editor opens there again.
  if (FEditing && !FLastValidation && !FEditMode && !IsInplaceKind(EditControl) && (ACol != Col() || ARow != Row())) {
    SetEditorMode(true);
    return false;
  }
  const TDisplCol oc(Col());
  const TDisplRow orow(Row());
  const TDisplCol sl(oldSel.Left);
  const TDisplRow st(oldSel.Top);
  cellText = Cells(RC.Value(), ARow);
  TInplaceEdit* inplace = InplaceEditor();
  const bool inplaceFocused = inplace != nullptr && inplace->HandleAllocated() && inplace->Focused();
  // Editing switched on or off for the target cell.
  if (HasCellControl(RC.Value(), ARow)) {
    bool allowed = true;
    CellEditAllowed(RC.Value(), ARow, allowed);
    if (!FEditDisable)
      FEditDisable = !allowed && (Options().Contains(goEditing) || MouseActions()->RangeSelectAndEdit());
    if (!Options().Contains(goEditing) && !Options().Contains(goRowSelect) && allowed) {
      FEditChange = true;
      SetOptions(Options() + goEditing);
    }
  } else {
    bool allowed = Options().Contains(goEditing) || FEditDisable;
    CellEditAllowed(RC.Value(), ARow, allowed);
    if (allowed && MouseActions()->DirectEdit()) {
      EditControl = DefaultEditor();
      if (HasNoEditor(RC.Value(), ARow)) allowed = false;
    }
    if (MouseActions()->EditOnDblClickOnly()) allowed = false;
    if (allowed) {
      FEditDisable = false;
      if (!Options().Contains(goEditing)) {
        FEditChange = true;
        if (!FEditing) RememberOldCell(ACol, ARow);
        TGridOptions o = Options();
        if (o.Contains(goRowSelect) && MouseActions()->RangeSelectAndEdit()) o = o - goRowSelect;
        SetOptions(o + goEditing);
      }
      if (FEditing && (col != oc || row != orow)) {
        HideInplaceEdit();
        cellText = Cells(RC.Value(), ARow);
      }
    } else {
      if (FEditing) {
        HideInplaceEdit();
        cellText = Cells(RC.Value(), ARow);
      }
      if (Options().Contains(goEditing)) {
        FEditDisable = true;
        FEditChange = true;
        SetOptions(Options() - goEditing);
      }
    }
  }
  bool kept = false;
  if (FEditing && !inplaceFocused) {
    // A special editor is open: its value is validated before the cell is left.
    const String saved = FCellCache;
    result = ValidateCurrentCell();
    CellChanging(ACol, ARow, allow);
    if (!allow) result = false;
    if (result) result = TBaseGrid::SelectCell(ACol, ARow);
    if (!result) {
      cellText = saved;
      kept = true;
    }
  } else {
    CellChanging(ACol, ARow, allow);
    if (IsFixed(ACol, ARow) || !allow) result = Options().Contains(goRowSelect);
    else result = TBaseGrid::SelectCell(ACol, ARow);
  }
  SelectCellAftermath(oc, orow, sl, st, col, row, oldSel);
  repaintIndicator();
  FCellCache = cellText;
  // What a cancelled edit gives back follows the cell as the cache does.
  if (!kept) {
    const TPoint b = BaseCell(RC.Value(), ARow);
    FEditStartText = StoredEditText(TRealCol(b.X), TDisplRow(b.Y));  // BaseCell answers real column, display row
  }
  // The refusal balloon speaks of the cell it was shown at: it goes when another cell is current.
  if (result && (col != oc || row != orow)) {
    if (TBalloonTip* balloon = AreaStateRead(FEditorsState).FInvalidEntryBalloon) balloon->Hide();
  }
  return result;
}

bool DEreDuzeroVaro::SelectCellClearOfFooters(TDisplCol ACol, TDisplRow ARow) {
  const int c = ACol.Value(), r = ARow.Value();  // only met with the base grid's int geometry and counts
  const bool search = FSearchFooter->Visible() && FSearchPanel != nullptr;
  const int bottom = TBaseGrid::ClientRect().Bottom;
  TFloatingFooter* ff = FloatingFooter();
  if (ff->Visible()) {
    const int limit = bottom - ff->Height() + 2 - (search ? FSearchPanel->Height() + 2 : 0);
    switch (ff->FooterStyle()) {
      case fsFixedLastRow:
      case fsCustomPaint:
        if (r >= TopRow() + VisibleRowCount()) SetTopRow(std::max(FixedRows(), r - VisibleRowCount() + FixedRows()));
        if (CellRect(c, r).Bottom > limit && r < RowCount() - 1) SetTopRow(TopRow() + 1);
        // The last row is the footer's.
        if (r == RowCount() - 1) return false;
        break;
      case fsColumnPreview:
      case fsCustomPreview:
        ff->Invalidate();
        if (CellRect(c, r).Bottom > limit && r < RowCount()) SetTopRow(TopRow() + 1);
        break;
    }
  }
  if (search) {
    const int limit = bottom - FSearchPanel->Height() + 2;
    while (CellRect(c, r).Bottom > limit && r <= RowCount() - 1 && TopRow() < RowCount() - 1) {
      const int top = TopRow();
      SetTopRow(top + 1);
      if (TopRow() == top) break;  // the grid scrolls no further
    }
  }
  return true;
}

void DEreDuzeroVaro::SelectCellAftermath(TDisplCol OC, TDisplRow OR, TDisplCol SL, TDisplRow ST, TDisplCol ACol,
                                         TDisplRow ARow, const TGridRect& OldSel) {
  if (FISelect != nullptr) FISelect->NotifySelection(Col(), ARow.Value());
  if (FActiveCellShow) {
    RepaintActiveHeaders(OC.Value(), OR.Value(), ACol.Value(), ARow.Value());
    if (SL != OC && ST != OR) RepaintActiveHeaders(SL.Value(), ST.Value(), ACol.Value(), ARow.Value());
  }
  if (ActiveRowShow()) {
    RepaintRow(ARow.Value());
    RepaintRow(ST.Value());
  }
  if (SelectionRectangle()) Invalidate();
  if (!ComponentState().Contains(csLoading) && FLastReportedRow != ARow.Value() && OnRowUpdate) {
    OnRowUpdate(this, FLastReportedRow, ARow.Value());
    FLastReportedRow = ARow.Value();
  }
  // Custom borders of the rows left are drawn anew.
  if (HasCustomCellBorders())  // r: a loop over the base grid's rows, fed to its RepaintRow
    for (int r = std::max(0, OldSel.Top); r <= std::min(RowCount() - 1, OldSel.Bottom); ++r) RepaintRow(r);
}

void DEreDuzeroVaro::Click() {
  TBaseGrid::Click();
  FEntered = false;
  RememberOldCell(Col(), Row());
}

void DEreDuzeroVaro::ClickCell(int ACol, int ARow) {
  const TRect r = CellRect(ACol, ARow);
  TValueScope force(FForceSel, true);
  TMouseEvent down = OnMouseDown, up = OnMouseUp;
  OnMouseDown = nullptr;
  OnMouseUp = nullptr;
  TScopeGuard attach([&] {
    OnMouseDown = down;
    OnMouseUp = up;
  });
  MouseDown(mbLeft, TShiftState{}, r.Left + 2, r.Top + 2);
  MouseUp(mbLeft, TShiftState{}, r.Left + 2, r.Top + 2);
}

// ---- The focus glow

void DEreDuzeroVaro::ShowFocusFrame(TRect CellRect) {
  if (FFocusWindow == nullptr || !HandleAllocated()) return;
  const TPoint tl = ClientToScreen(TPoint(CellRect.Left, CellRect.Top));
  FFocusWindow->ShowAround(TRect(tl.X, tl.Y, tl.X + CellRect.Width(), tl.Y + CellRect.Height()));
  FFocusWindow->Follow(this, [this] {
    const TRect r = this->CellRect(Col(), Row());
    const TPoint p = ClientToScreen(TPoint(r.Left, r.Top));
    return TRect(p.X, p.Y, p.X + r.Width(), p.Y + r.Height());
  });
  FocusFrameGrid = this;
}

void DEreDuzeroVaro::MoveFocusFrame() {
  if (FFocusWindow == nullptr || !FFocusWindow->Visible() || !HandleAllocated()) return;
  ShowFocusFrame(CellRect(Col(), Row()));
}

void DEreDuzeroVaro::HideFocusFrame() {
  if (FocusFrameGrid == this) FocusFrameGrid = nullptr;
  if (FFocusWindow != nullptr) FFocusWindow->HideGlow();
}

// ---- The combo editor's list

void DEreDuzeroVaro::ClearComboString() { Combobox()->Items()->Clear(); }

void DEreDuzeroVaro::AddComboString(const String& S) { Combobox()->Items()->Add(S); }

void DEreDuzeroVaro::AddComboStringObject(const String& S, TObject* AObject) {
  Combobox()->Items()->AddObject(S, AObject);
}

bool DEreDuzeroVaro::RemoveComboString(const String& S) {
  TStrings* items = Combobox()->Items();
  const int i = items->IndexOf(S);
  if (i < 0) return false;
  items->Delete(i);
  return true;
}

bool DEreDuzeroVaro::SetComboSelectionString(const String& S) {
  const int i = Combobox()->Items()->IndexOf(S);
  if (i < 0) return false;
  FComboIndex = i;
  return true;
}

void DEreDuzeroVaro::SetComboSelection(int Idx) { FComboIndex = Idx; }

int DEreDuzeroVaro::GetComboCount() { return Combobox()->Items()->Count(); }

int DEreDuzeroVaro::GetComboIndex(int ACol, int ARow) {
  GetEditorProp(ACol, ARow, nullptr);
  return Combobox()->Items()->IndexOf(Cells(ACol, ARow));
}

void DEreDuzeroVaro::SetComboIndex(int ACol, int ARow, int Value) {
  GetEditorProp(ACol, ARow, nullptr);
  SetCells(ACol, ARow, Combobox()->Items()->Strings(Value));
}
