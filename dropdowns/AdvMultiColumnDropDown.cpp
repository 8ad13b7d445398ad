// The multi-column drop-down: columns and items, opening and closing the list, the open-list
// search, completion in the edit and the edit's cursor keys.

#include "dropdowns/AdvMultiColumnDropDown.h"

#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

namespace AdvMultiColumnDropDown {

// ---------------------------------------------------------------------------
// Construction and settings

TAdvMultiColumnDropDown::TAdvMultiColumnDropDown(TComponent* AOwner)
    : TTableDropDown(AOwner) {
  // The look the base applied at construction colours the header font; the header and line
  // colours then take the values of a new drop-down.
  FHeaderFont->SetColor(0x723708);
  FHeaderColor = 0xFFFFFF;
  FHeaderColorTo = 0x808080;
  // SetSelectionColorStyle below calls this class's override, which also sets the Office 2007 line
  // colours.
  SetDropDownColor(clWhite);
  SetDropDownHeight(200);
  SetAutoSelect(true);
  SetSelectionColorStyle(scOffice2007);
  // The base constructor made only the window; the grid comes now.
  if (!ComponentState().Contains(csDesigning)) CreateDropDownForm();
}

TAdvMultiColumnDropDown::~TAdvMultiColumnDropDown() {
  // The grid's callbacks and its link back to this drop-down are cleared, so nothing calls into
  // the object while it is being destroyed.
  if (FAdvColGrid != nullptr) {
    FAdvColGrid->OnSelectCell = nullptr;
    FAdvColGrid->OnSelect = nullptr;
    FAdvColGrid->SetAdvDropDown(nullptr);
  }
}

void TAdvMultiColumnDropDown::Assign(TPersistent* Source) {
  // The base part is copied first. A source of another class copies only that part.
  TTableDropDown::Assign(Source);
  auto* src = dynamic_cast<TAdvMultiColumnDropDown*>(Source);
  if (src == nullptr) return;
  FCaseSensitive = src->FCaseSensitive;
  FDropDownAutoWidth = src->FDropDownAutoWidth;
  FDropDownRowHeight = src->FDropDownRowHeight;
  FLineColor = src->FLineColor;
  FFixedLineColor = src->FFixedLineColor;
  FColumnSizing = src->FColumnSizing;
  FColumnSizeWithDropDown = src->FColumnSizeWithDropDown;
  // The columns and the items are copied through Assign, not shared with the source.
  FColumns->Assign(src->FColumns.get());
  FHeaderColor = src->FHeaderColor;
  FHeaderColorTo = src->FHeaderColorTo;
  FHeaderHeight = src->FHeaderHeight;
  FHeaderFont->Assign(src->FHeaderFont.get());
  FLookupColumn = src->FLookupColumn;
  FSelectionTextColor = src->FSelectionTextColor;
  FItems->Assign(src->FItems.get());
  // The index is copied directly, without SetItemIndex, so no text is written.
  FItemIndex = src->FItemIndex;
}

void TAdvMultiColumnDropDown::Loaded() {
  TTableDropDown::Loaded();
  // The lookup items are rebuilt once loading has set the items and the lookup column.
  UpdateLookupItems();
}

void TAdvMultiColumnDropDown::SetSelectionColorStyle(TSelectionColorStyle Value) {
  // Only these styles set line colours; any other style keeps the current ones. The base handling
  // runs afterwards.
  switch (Value) {
    case scOffice2007:
      FLineColor = 0xF1EDEB;
      FFixedLineColor = 0xD1BBA4;
      break;
    case scWindowsVista:
    case scWindows7:
      FLineColor = 0xECECF0;
      FFixedLineColor = 0xD4D2D1;
      break;
    default: break;
  }
  TTableDropDown::SetSelectionColorStyle(Value);
}

void TAdvMultiColumnDropDown::SetComponentStyle(TZOLStyle AStyle) {
  TTableDropDown::SetComponentStyle(AStyle);
  if (FHeaderFont == nullptr) return;  // the base constructor's call: the constructor colours the header itself
  // There is one look per style value, indexed by the style's number. Entry 8 is tsCustom.
  struct TListLook {
    TColor Header, HeaderTo, Font;  // Font clNone: unchanged
    int Style;                      // -1: no selection style call
    TColor Sel, SelTo, SelText;     // Sel clNone: the style's preset
    TColor Line, FixedLine;
  };
  constexpr TColor keep = clNone;
  static const TListLook looks[] = {
      {0xD68759, 0x933803, clWhite, scOffice2007, keep, keep, clBlack, 0x962D00, 0x962D00},
      {0xBDA4A5, 0x957475, keep, scOffice2007, keep, keep, clBlack, 0x947C7C, 0x947C7C},
      {0x82C0AF, 0x447A63, keep, scOffice2007, keep, keep, clBlack, 0x588060, 0x588060},
      {0x808080, 0x808080, keep, scOffice2007, keep, keep, clBlack, 0x808080, 0x808080},
      {0xFFEFE3, 0xFFD2AF, 0x723708, scOffice2007, keep, keep, clBlack, 0xFFD2AF, 0xFFD2AF},
      {0xF2F1F0, 0xC9C2BD, 0x433C37, scOffice2007, keep, keep, clBlack, 0x5C534C, 0x5C534C},
      {clBtnFace, clBtnFace, clBlack, scCustom, clHighlight, clHighlight, clHighlightText, 0xC0C0C0, clBlack},
      {0xEBEEEF, 0x7E9898, clWhite, scOffice2007, keep, keep, clBlack, 0x962D00, 0x962D00},
      {},  // tsCustom changes nothing
      {0xF8F7F6, 0xE8E0DB, 0x8B4215, scOffice2007, keep, keep, clBlack, 0x74706F, 0x74706F},
      {0xFFFDF9, 0xFFFAF0, clBlack, scWindowsVista, keep, keep, clBlack, 0xFCF2DA, 0xFCF2DA},
      {0xFDFBFA, 0xFDF3EB, clBlack, scWindows7, keep, keep, clBlack, 0xFBD6B8, 0xFBD6B8},
      {clBtnFace, clBtnFace, clBlack, scCustom, clHighlight, clHighlight, clHighlightText, 0x808080, 0x808080},
      {0xEDDBCD, clNone, 0x5B391E, scCustom, 0x6CD0FF, 0x6CD0FF, clBlack, 0xEEDDCF, 0xEEDDCF},
      {0xEDE9E5, clNone, 0x5B391E, scCustom, 0x6CD0FF, 0x6CD0FF, clBlack, 0xEEDDCF, 0xEEDDCF},
      {0x828282, clNone, 0xD7D7D6, scCustom, 0x6CD0FF, 0x6CD0FF, clBlack, 0xEEDDCF, 0xEEDDCF},
  };
  // tsCustom and any value past the table leave everything unchanged.
  if (AStyle == tsCustom || static_cast<size_t>(AStyle) >= std::size(looks)) return;
  const TListLook& l = looks[AStyle];
  FHeaderColor = l.Header;
  FHeaderColorTo = l.HeaderTo;
  if (l.Font != keep) FHeaderFont->SetColor(l.Font);
  SetSelectionColorStyle(static_cast<TSelectionColorStyle>(l.Style));
  // A Sel of clNone keeps the preset colours that the selection style just applied.
  if (l.Sel != keep) {
    SetSelectionColor(l.Sel);
    SetSelectionColorTo(l.SelTo);
  }
  FSelectionTextColor = l.SelText;
  // The line colours are written after SetSelectionColorStyle, which also sets them for some
  // styles, so the table's values win.
  FLineColor = l.Line;
  FFixedLineColor = l.FixedLine;
}

// ---------------------------------------------------------------------------
// Items and the edit text

void TAdvMultiColumnDropDown::WroteSameText(const String& Value) {
  TTableDropDown::WroteSameText(Value);
  // Writing the same text again leaves the edit unmodified.
  SetModified(false);
}

void TAdvMultiColumnDropDown::SetItemIndex(int Value) {
  // An index past the items is ignored. A negative index is stored as given (-2 stays -2) and,
  // like a missing lookup column, writes empty text.
  if (Value >= FItems->Count()) return;
  FItemIndex = Value;
  WriteText(Value < 0 || FLookupColumn < 0 ? String() : ItemText(Value));
}

int TAdvMultiColumnDropDown::GetItemIndex(const String& Value) const {
  // The first item whose text equals Value exactly is returned, otherwise -1.
  for (int i = 0; i < FItems->Count(); ++i)
    if (ItemText(i) == Value) return i;
  return -1;
}

void TAdvMultiColumnDropDown::SelectFirst() {
  if (FItems->Count() > 0) SetItemIndex(0);
}

void TAdvMultiColumnDropDown::SelectLast() {
  if (FItems->Count() > 0) SetItemIndex(FItems->Count() - 1);
}

void TAdvMultiColumnDropDown::SelectNext() {
  if (FItems->Count() == 0) return;
  // With no selection, both Next and Previous go to the first item.
  if (FItemIndex < 0) SetItemIndex(0);
  else if (FItemIndex + 1 < FItems->Count()) SetItemIndex(FItemIndex + 1);
}

void TAdvMultiColumnDropDown::SelectPrevious() {
  if (FItems->Count() == 0) return;
  if (FItemIndex < 0) SetItemIndex(0);
  else if (FItemIndex > 0) SetItemIndex(FItemIndex - 1);
}

void TAdvMultiColumnDropDown::SelectNextPage() {
  if (FItems->Count() == 0) return;
  if (FItemIndex < 0) SetItemIndex(0);
  else SetItemIndex(FItemIndex + 10 < FItems->Count() ? FItemIndex + 10 : FItems->Count() - 1);
}

void TAdvMultiColumnDropDown::SelectPreviousPage() {
  if (FItems->Count() == 0) return;
  if (FItemIndex < 0) SetItemIndex(0);
  else SetItemIndex(std::max(FItemIndex - 10, 0));
}

// ---------------------------------------------------------------------------
// Opening and closing

void TAdvMultiColumnDropDown::CreateDropDownForm() {
  TTableDropDown::CreateDropDownForm();
  // The grid is placed only once both the pop-up and the items exist.
  if (DropDownForm() == nullptr || FItems == nullptr) return;
  PlaceList(FAdvColGrid, this);
}

void TAdvMultiColumnDropDown::BeforeDropDown() {
  TTableDropDown::BeforeDropDown();
  if (DropDownForm() == nullptr || FAdvColGrid == nullptr) return;
  // A click elsewhere closes without cancelling.
  DropDownForm()->SetCancelOnDeActivate(false);
  // FShowing is set here and cleared by DoShowDropDown's guard. While it is set, GridSelectCell
  // ignores the row moves the setup makes.
  FShowing = true;
  FAdvColGrid->SetupFromDropDown(this);
  TGridOptions o = FAdvColGrid->Options();
  o += goThumbTracking;
  FAdvColGrid->SetOptions(o);
  FAdvColGrid->SetColor(DropDownColor());
  // The events are bound at each opening; the destructor clears them.
  FAdvColGrid->OnSelectCell = [this](TObject* S, int C, int R, bool& Can) { GridSelectCell(S, C, R, Can); };
  FAdvColGrid->OnSelect = [this](TObject* S) { GridSelect(S); };
  // A row confirmed at an earlier opening is not taken again.
  FAdvColGrid->FConfirmSelection = false;
  // Without items the grid has only the header row: there is no row to go to.
  if (FAdvColGrid->RowCount() > 1) FAdvColGrid->SetRow(ItemRow());
  // The index at opening is kept for a cancelled close to restore.
  FOldItemIndex = FItemIndex;
}

void TAdvMultiColumnDropDown::DoShowDropDown() {
  // FShowing is cleared on every exit, even when the list did not open.
  TScopeGuard done([this] { FShowing = false; });
  TTableDropDown::DoShowDropDown();
  if (FAdvColGrid == nullptr || !FDroppedDown) return;
  // The columns are fitted now that the form has its size.
  SizeColumnsToDropDown();
  if (FAdvColGrid->RowCount() > 1) {
    const int row = ItemRow();
    FAdvColGrid->SetRow(row);
    const TRect r = FAdvColGrid->GetCellArea(0, row);
    // This sets the top row so the item's row becomes the last visible one: row 30 with 10 visible
    // rows gives top row 30 - 10 + 1 = 21.
    if (r.Left <= 0 && r.Top <= 0) FAdvColGrid->SetTopRow(row - FAdvColGrid->VisibleRowCount() + 1);
  }
}

int TAdvMultiColumnDropDown::ItemRow() const {
  // Grid rows are item + 1 because of the header row. Index 4 maps to row 5 when the grid has more
  // than 5 rows; no selection, or an item past the grid's rows, maps to row 1.
  return FItemIndex >= 0 && FItemIndex + 1 < FAdvColGrid->RowCount() ? FItemIndex + 1 : 1;
}

void TAdvMultiColumnDropDown::PlaceDropDownControl() {
  // The grid is set as the pop-up's control before the base places it.
  SetControl(FAdvColGrid);
  TTableDropDown::PlaceDropDownControl();
}

void TAdvMultiColumnDropDown::UpdateDropDownSize() {
  TTableDropDown::UpdateDropDownSize();
  if (!FDropDownAutoWidth || DropDownForm() == nullptr || FAdvColGrid == nullptr) return;
  // The form is widened to the width the grid reports it needs.
  FitFormToList(FAdvColGrid, FAdvColGrid->GetNeededWidth());
}

void TAdvMultiColumnDropDown::DoHideDropDown(bool Cancel) {
  // When the list is not open, only the base handling runs.
  if (DropDownForm() == nullptr || !DropDownForm()->Visible()) {
    TTableDropDown::DoHideDropDown(Cancel);
    return;
  }
  // Rows moved through in the open list write their texts tentatively: a cancel gives back
  // the edit as it was at opening (typed text naming no item included) and the item then,
  // without writing that item's text over it.
  if (Cancel) FSetSinceOpening = false;
  TTableDropDown::DoHideDropDown(Cancel);
  // The index from opening is restored, or -1 when the items have shrunk below it. On a normal
  // close, a confirmed grid row becomes the index.
  if (Cancel) FItemIndex = FOldItemIndex < FItems->Count() ? FOldItemIndex : -1;
  else if (FAdvColGrid != nullptr && FAdvColGrid->FConfirmSelection) SetItemIndex(FAdvColGrid->Row() - 1);
  // This becomes the baseline for the next opening.
  FOldItemIndex = FItemIndex;
}

void TAdvMultiColumnDropDown::DropDownFormSizing() {
  TTableDropDown::DropDownFormSizing();
  // The columns are refitted while the user resizes the pop-up.
  SizeColumnsToDropDown();
}

void TAdvMultiColumnDropDown::SizeColumnsToDropDown() {
  if (!FColumnSizeWithDropDown || FColumns->Count() == 0 || FAdvColGrid == nullptr || DropDownForm() == nullptr)
    return;
  FAdvColGrid->SetScrollBars(ssVertical);
  std::vector<int> designed;
  for (int i = 0; i < FColumns->Count(); ++i) designed.push_back(FColumns->Items(i)->Width());
  // The room inside the pop-up's border, where the list lies.
  int avail = DropDownForm()->ClientWidth() - 2 * DropDownBorderWidth();
  // A vertical scroll bar appears when the non-fixed rows do not all fit, and its width is taken
  // from the room.
  if (FAdvColGrid->VisibleRowCount() < FAdvColGrid->RowCount() - FAdvColGrid->FixedRows())
    avail -= GetSystemMetrics(SM_CXVSCROLL);
  const std::vector<int> widths = FitColumnWidths(designed, avail);
  for (int i = 0; i < FAdvColGrid->ColCount() && i < static_cast<int>(widths.size()); ++i)
    FAdvColGrid->SetColWidths(i, std::max(0, widths[i]));
}

// ---------------------------------------------------------------------------
// Choosing in the open list

void TAdvMultiColumnDropDown::GridSelectCell(TObject*, int, int ARow, bool&) {
  // Rows set during the opening setup and rows moved by the wheel do not change the value.
  // Otherwise row minus the header row becomes the index.
  if (FShowing || FAdvColGrid == nullptr || FAdvColGrid->FMouseWheelSelection) return;
  SetItemIndex(ARow - 1);
}

void TAdvMultiColumnDropDown::GridSelect(TObject*) {
  // A confirmed row becomes the index, then the list closes and OnSelect fires.
  if (FAdvColGrid != nullptr && FAdvColGrid->FConfirmSelection) SetItemIndex(FAdvColGrid->Row() - 1);
  DoHideDropDown(false);
  if (OnSelect) OnSelect(this);
}

void TAdvMultiColumnDropDown::DropDownControlKeyDown(Word& Key, TShiftState Shift) {
  // Row-moving keys are left to the grid rather than the base handling, unless Alt is held.
  const bool moving = Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN;
  if (!moving || Shift.Contains(ssAlt)) TTableDropDown::DropDownControlKeyDown(Key, Shift);
}

void TAdvMultiColumnDropDown::DropDownControlKeyUp(Word& Key, TShiftState Shift) {
  const bool moving = Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN;
  if (!moving || Shift.Contains(ssAlt)) TTableDropDown::DropDownControlKeyUp(Key, Shift);
}

int TAdvMultiColumnDropDown::LookupKey(Char Key) {
  // This is reset here and set again only by a match.
  FLookupSelStart = -1;
  const int pre = Length(Prefix());
  if (Key == u'\b') {
    // A selection goes exactly, else the last typed character.
    LookupBackspace(false);
    return -1;
  }
  // A Tab is not appended to the entry, but it still searches with the current entry.
  if (Key != u'\t') FLookupEntry += Key;
  // The item's full text is written and the part after the typed characters is selected. With
  // entry "BR", item "Brown" and no prefix, the selection is "own".
  auto show = [this, pre](int Index, int Typed) {
    FItemIndex = Index;
    const String full = ItemText(Index);
    WriteText(full);
    FLookupSelStart = Typed;
    Select(pre + Typed, Length(full) - Typed);
  };
  // The whole entry is tried first, then the search restarts from the key alone. With entry "BX"
  // and no match, "X" matching "Xray" makes the entry "X" and selects the whole text.
  int i = FindLookupMatch(FLookupEntry);
  if (i >= 0) {
    show(i, Length(FLookupEntry));
    return i;
  }
  i = FindLookupMatch(String(1, Key));
  if (i >= 0) {
    show(i, 0);
    FLookupSelStart = -1;
    FLookupEntry = String(1, Key);
    return i;
  }
  // With no match at all, the entry is cleared.
  FLookupEntry.clear();
  return -1;
}

void TAdvMultiColumnDropDown::DropDownControlKeyPress(Char& Key) {
  if (FAdvColGrid == nullptr) return;
  // Enter, Escape, or a grid in editing mode ends the search without searching.
  if (Key == u'\r' || Key == 27 || FAdvColGrid->Options().Contains(goEditing)) {
    FLookupEntry.clear();
    return;
  }
  const int i = LookupKey(Key);
  // The key is consumed so the list does not handle it too.
  Key = 0;
  if (i < 0) {
    FLookupEntry.clear();
    return;
  }
  const int selStart = FLookupSelStart;
  const int row = i + FAdvColGrid->FixedRows();
  if (row >= FAdvColGrid->RowCount()) return;  // items added while open show at the next opening
  // The list scrolls only when the row is out of view, and then the row becomes the top row.
  if (row >= FAdvColGrid->TopRow() + FAdvColGrid->VisibleRowCount() || row < FAdvColGrid->TopRow())
    FAdvColGrid->SetTopRow(row);
  FAdvColGrid->SetRow(row);
  if (FAdvColGrid->Col() != 0) FAdvColGrid->SetCol(0);
  // The row's own write of the text leaves the typed part and the selected rest as the search left them.
  SelectTyped(selStart);
}

void TAdvMultiColumnDropDown::MouseWheelDownAction() {
  TTableDropDown::MouseWheelDownAction();
  // Over the open list the wheel moves the list's row only; the value waits for a confirmation.
  if (!FDroppedDown) SelectNext();
}

void TAdvMultiColumnDropDown::MouseWheelUpAction() {
  TTableDropDown::MouseWheelUpAction();
  if (!FDroppedDown) SelectPrevious();
}

// ---------------------------------------------------------------------------
// Completion and keys in the edit

void TAdvMultiColumnDropDown::KeyDown(Word& Key, TShiftState Shift) {
  // Without a lookup column or items, keys get the plain edit handling.
  if (FLookupColumn < 0 || FItems->Count() == 0) {
    TTableDropDown::KeyDown(Key, Shift);
    return;
  }
  switch (Key) {
    case VK_BACK:
    case VK_ESCAPE:
    // Backspace, Escape and Delete clear workmode; every other key sets it.
    case VK_DELETE: workmode = false; break;
    default: workmode = true; break;
  }
  // Enter chooses the typed entry before the base handling.
  if (Key == VK_RETURN) ChooseTypedEntry();
  TTableDropDown::KeyDown(Key, Shift);
  // After an Escape, the index is read again from the edit's text among the lookup items; no match
  // gives -1 and empty text.
  if (Key == VK_ESCAPE) SetItemIndex(FLookupItems->IndexOf(Text()));
}

void TAdvMultiColumnDropDown::KeyUp(Word& Key, TShiftState Shift) {
  // With ReturnIsTab, Enter skips the base key-up. Completion still runs.
  if (!(Key == VK_RETURN && ReturnIsTab())) TTableDropDown::KeyUp(Key, Shift);
  ChooseCompletedItem();
}

void TAdvMultiColumnDropDown::WMKeyDown(TWMKey& Message) {
  const Word key = Message.CharCode();
  // With ReturnIsTab the framework turns Enter into Tab before the key handling sees it.
  if (key == VK_RETURN && ReturnIsTab() && FEditorEnabled && GetKeyState(VK_CONTROL) >= 0 && FLookupColumn >= 0 &&
      FItems->Count() > 0) {
    // The item matching the edit's text is taken before the base handling, since Enter then acts
    // as Tab.
    const int i = FLookupItems->IndexOf(Text());
    if (i >= 0) SetItemIndex(i);
  }
  TTableDropDown::WMKeyDown(Message);
  if (!Enabled() || GetKeyState(VK_MENU) < 0) return;
  switch (key) {
    // Page keys always move 10 items. Home and End move the value only when the edit is not
    // enabled.
    case VK_PRIOR: SelectPreviousPage(); break;
    case VK_NEXT: SelectNextPage(); break;
    case VK_END:
      if (!FEditorEnabled) SelectLast();
      break;
    case VK_HOME:
      if (!FEditorEnabled) SelectFirst();
      break;
    case VK_UP: SelectPrevious(); break;
    case VK_DOWN: SelectNext(); break;
    default: break;
  }
}

}  // namespace AdvMultiColumnDropDown
