// The string grid's side of its in-place text editor: creating it, the cell texts it reads and
// writes, and validating the value of the cell being left.
#include "controls/HtmlText.h"
#include "grid/AdvGrid.h"
#include "grid/edit/AdvGridEditorsState_p.h"
#include "grid/edit/AdvGridInplaceEdit.h"
#include "platform/rtl/ScopeGuard.h"
#include "grid/store/AdvGridUndoRedo.h"
#include "grid/edit/asgcheck.h"
#include "platform/ui/BalloonTip.h"
#include "platform/win/WinUser.h"

TAdvInplaceEdit* DEreDuzeroVaro::NormalEdit() const { return dynamic_cast<TAdvInplaceEdit*>(InplaceEditor()); }

TInplaceEdit* DEreDuzeroVaro::CreateEditor() { return new TAdvInplaceEdit(this); }

// The stored text, as the editor starts from it: the display hooks do not apply.
String DEreDuzeroVaro::GetCurrentCell() {
  TPoint b = BaseCell(RealCol(), Row());
  return StoredAreaText(b.X, b.Y);
}

void DEreDuzeroVaro::SetCurrentCell(const String& Value) {
  TPoint b = BaseCell(RealCol(), Row());
  SetCells(b.X, b.Y, WithStoredLineBreaks(Value, StoredAreaText(b.X, b.Y)));
}

String DEreDuzeroVaro::WithStoredLineBreaks(const String& Value, const String& Stored) {
  if (Value == Stored || Value.size() < Stored.size()) return Value;
  size_t v = 0;
  for (size_t i = 0; i < Stored.size(); ++i, ++v) {
    const Char c = Stored[i];
    if (c != u'\r' && c != u'\n') {
      if (v >= Value.size() || Value[v] != c) return Value;
      continue;
    }
    if (c == u'\r' && i + 1 < Stored.size() && Stored[i + 1] == u'\n') ++i;
    if (v + 1 >= Value.size() || Value[v] != u'\r' || Value[v + 1] != u'\n') return Value;
    ++v;
  }
  return v == Value.size() ? Stored : Value;
}

void DEreDuzeroVaro::SetCurrentCellText(const String& Value) {
  TPoint b = DisplBaseCell(Col(), Row());
  SetEditText(b.X, b.Y, Value);
}

void DEreDuzeroVaro::InplaceEditStarted(int ACol, int ARow) {
  // What CanEditShow does when an edit of the cell begins, for an editor opened directly.
  RememberOldCell(ACol, ARow);
  FCellCache = GetCurrentCell();
  const TRealCol RC = RealColIndex(TDisplCol(ACol));
  const TPoint b = BaseCell(RC.Value(), ARow);
  FEditStartText = StoredEditText(TRealCol(b.X), TDisplRow(b.Y));  // BaseCell answers real column, display row
  EditControl = DefaultEditor();
  GetEditorType(b.X, b.Y, EditControl);
  FCurrentEditor = EditControl;
  FEditing = true;
  FEditMode = true;
}

void DEreDuzeroVaro::RememberOldCell(int ACol, int ARow) {
  FOldCol = ACol;
  FOldRow = ARow;
  // The text the editor starts from: its area's (a cell current in a merged area is a covered
  // one where the area's base column is hidden).
  const TPoint b = ACol >= 0 && ARow >= 0 ? BaseCell(RealColIndex(ACol), ARow) : TPoint(-1, -1);
  FOldCellText = b.X >= 0 ? StoredAreaText(b.X, b.Y) : String();
  FOldCellTextWide = b.X >= 0 ? WideCells(b.X, b.Y) : String();
  FOldModifiedValue = FGridModified;
}

void DEreDuzeroVaro::CancelInplaceEdit() {
  FEditing = false;
  RestoreCellText();
  HideInplaceEdit();
}

bool DEreDuzeroVaro::ValidateCell(const String& NewValue) { return ValidateValue(NewValue, false); }

bool DEreDuzeroVaro::ValidateCellWide(const String& NewValue) { return ValidateValue(NewValue, true); }

bool DEreDuzeroVaro::ValidateValue(const String& TypedIn, bool Wide) {
  if (!FEditing || FValidating) return true;
  FEditing = false;
  FValidating = true;
  bool valid = true;
  // The cell being left is the one remembered when it was entered.
  const TRealCol cellCol = RealColIndex(TDisplCol(FOldCol));
  const TDisplRow cellRow(FOldRow);
  // The int forms feed the cell setters, the checker and the events, which take ints.
  const int c = cellCol.Value(), r = cellRow.Value();
  // A handler that raises leaves the edit going on, from the text it started with.
  bool decided = false;
  TScopeGuard done([this, &decided] {
    if (decided) RememberOldCell(Col(), Row());
    else FEditing = true;
    FValidating = false;
  });
  const String old = Wide ? FOldCellTextWide : FOldCellText;
  const String Typed = Wide ? TypedIn : WithStoredLineBreaks(TypedIn, old);
  // The editor shows a tagged cell without its tags: that text unchanged is the cell unchanged.
  const bool untouched =
      !Wide && !EditWithTags() && ClassifyCellText(old, EnableHTML()) == 1 && HtmlToPlainText(old) == Typed;
  const String NewValue = untouched ? old : Wide ? Typed : EditorStoredText(Typed);
  FNewCellText = NewValue;
  if (NewValue == old && !AlwaysValidate()) {
    decided = true;
    if (!Wide) HideFocusFrame();
    return true;
  }
  const bool changed = NewValue != old;
  String value = NewValue, back;
  {
    // No advance on Enter while the handler runs, and it comes back also when the handler raises.
    TNavigation* nav = Navigation();
    const bool advance = nav->AdvanceOnEnter();
    nav->SetAdvanceOnEnter(false);
    TScopeGuard restore([nav, advance] { nav->SetAdvanceOnEnter(advance); });
    // Wide text has no cell checker, undo record or balloon; its footer follows before the
    // handler sees the value, whatever it decides.
    DEreDuzeroVaroCheck* checker = Wide ? nullptr : CellChecker();
    if (Wide) RecalcFooterCol(c);
    if (checker != nullptr && checker->AutoCorrect()) value = checker->Correct(c, r, value);
    const auto& handler = Wide ? OnCellValidateWide : OnCellValidate;
    const String offered = value;
    if (handler) handler(this, c, r, value, valid);
    // A value out of the open spin editor's limits is refused like any other.
    if (valid && !Wide && !SpinEditorHolds(value)) valid = false;
    // A refused value gives back the handler's own correction, else the old text: never what
    // the checker made of the refused value.
    if (!valid) back = value != offered ? value : old;
    // Only an accepted value marks the grid and the row modified (wide text: when the typed
    // value differs, and the row only with ShowModified).
    if (valid && (Wide ? changed : value != old)) {
      FGridModified = true;
      if (Wide && ShowModified()->Enabled() && FixedCols() > 0) {
        SetRowModified(RealRowIndex(FOldRow), true);
        RepaintCell(0, FOldRow);
      } else if (!Wide && FixedCols() > 0) {
        SetRowModified(RealRowIndex(Row()), true);
        if (ShowModified()->Enabled()) RepaintCell(0, Row());
      }
    }
    if (valid && !Wide) RecalcFooterCol(c);
    if (checker != nullptr && checker->AutoMarkError()) value = checker->MarkError(c, r, value);
    if (valid && !Wide) RecordTextChange(c, r, old, value);
    if (valid && changed) CellsChanged(TRect(c, r, c, r));
  }
  decided = true;
  FNewCellText = value;
  if (valid) {
    // Cells is merge-aware: a covered cell's value goes to its base cell.
    if (Wide) SetWideCells(c, r, value);
    else SetCells(c, r, value);
  } else {
    // The handler's correction, else the old text, goes back, and the edit goes on there.
    RefuseValue(cellCol, cellRow, back);
    if (!Wide) ShowInvalidEntryBalloon();
  }
  const TPoint b = BaseCell(c, r);
  if (Wide) {
    FOldCellTextWide = WideCells(b.X, b.Y);
  } else {
    FOldCellText = StoredAreaText(b.X, b.Y);
    if (valid) HideFocusFrame();
  }
  return valid;
}

void DEreDuzeroVaro::RefuseValue(TRealCol ACol, TDisplRow ARow, const String& Back) {
  FLastValidation = false;
  FNewCellText = Back;
  const int oldCol = FOldCol, oldRow = FOldRow;  // the cell entered last (display), for MoveColRow
  const bool here = Col() == oldCol && Row() == oldRow;
  TInplaceEdit* editor = InplaceEditor();
  if (!IsInplaceKind(EditControl)) {
    // A special editor stays open and shows FNewCellText itself.
    SetCells(ACol.Value(), ARow.Value(), Back);
    if (!here && oldCol >= FixedCols() && oldRow >= FixedRows()) MoveColRow(oldCol, oldRow, true, true);
    FEditing = true;
  } else if (editor != nullptr && editor->Visible() && here) {
    SetCells(ACol.Value(), ARow.Value(), Back);
    {
      TValueScope quiet(FNoEditChange, true);
      editor->SetText(Back);
    }
    FEditing = true;
  } else {
    HideEditor();
    SetCells(ACol.Value(), ARow.Value(), Back);
    if (!here && oldCol >= FixedCols() && oldRow >= FixedRows()) MoveColRow(oldCol, oldRow, true, true);
    FEditing = true;
    FValidating = false;
    ShowInplaceEdit();
    if (Col() != oldCol) InvalidateEditor();
  }
  FGridModified = FOldModifiedValue;
}

void DEreDuzeroVaro::ShowInvalidEntryBalloon() {
  TEditorsState& editors = EditorsState();
  if (InvalidEntryTitle().empty() && InvalidEntryText().empty()) return;
  if (!HandleAllocated()) return;
  // At the text editor when it is the open one, else at the special editor, else at the cell.
  TWinControl* at = nullptr;
  TInplaceEdit* editor = InplaceEditor();
  if (IsInplaceKind(EditControl) && editor != nullptr && editor->Visible()) at = editor;
  else if (EditCtrl != nullptr && EditCtrl->Visible()) at = EditCtrl;
  TPoint spot;
  if (at != nullptr) {
    spot = at->ClientToScreen(TPoint(std::min(10, at->Width() / 2), at->Height()));
  } else {
    const TRect r = CellRect(Col(), Row());
    spot = ClientToScreen(TPoint(r.Left + std::min(10, r.Width() / 2), r.Bottom));
  }
  if (editors.FInvalidEntryBalloon == nullptr) editors.FInvalidEntryBalloon = new TBalloonTip(this);
  static constexpr TBalloonTipIcon icons[] = {btiNone, btiInfo, btiWarning, btiError};
  editors.FInvalidEntryBalloon->SetTitle(InvalidEntryTitle());
  editors.FInvalidEntryBalloon->SetTipText(InvalidEntryText());
  editors.FInvalidEntryBalloon->SetTipIcon(icons[InvalidEntryIcon()]);
  editors.FInvalidEntryBalloon->SetInitialDelay(0);
  editors.FInvalidEntryBalloon->Popup(spot);
}
