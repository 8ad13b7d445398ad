// The grid drop-down: columns and items, settings and looks, the item <-> row mapping, the
// lookup of typed characters, completion in the edit and the edit's keys.

#include "grid/dropdown/AdvCustomGridDropDown.h"

#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

namespace AdvCustomGridDropDown {

namespace {

// Strips every character at or below the space (space, tab and other control characters) from both
// ends, so " ab\t" gives "ab"; a string of only blanks comes back empty.
String TrimBlanks(const String& s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] <= u' ') ++b;
  while (e > b && s[e - 1] <= u' ') --e;
  return s.substr(b, e - b);
}
}  // namespace

// ---------------------------------------------------------------------------
// Construction and settings

TCustomAdvGridDropDown::TCustomAdvGridDropDown(TComponent* AOwner)
    : TTableDropDown(AOwner),
      FSearchFooter(std::make_unique<TSearchFooter>(this, false)),
      FBands(std::make_unique<TBands>()),
      FNavigation(std::make_unique<TNavigation>()),
      FMouseActions(std::make_unique<TMouseActions>(this)) {
  FItems = CreateItems(this);
  SetDropDownColor(0xFFFFFF);
  SetDropDownHeight(200);
  // -1 means no item is chosen; Step treats any negative index as "start at the first item".
  FItemIndex = -1;
  FOldItemIndex = -1;
  SetAutoSelect(true);
  // Sets the line, fixed-line and selection colours through the switch in SetSelectionColorStyle
  // before any component style is applied.
  SetSelectionColorStyle(scOffice2007);
  FNavigation->SetHomeEndKey(heFirstLastRow);
  // The base constructor made only the window; the grid comes now.
  if (!ComponentState().Contains(csDesigning)) CreateDropDownForm();
}

TCustomAdvGridDropDown::~TCustomAdvGridDropDown() {
  // Unhooks the grid's selection handlers and its link back to this drop-down, so the grid no
  // longer calls into a destroyed object.
  if (FAdvColGrid != nullptr) {
    FAdvColGrid->OnSelectCell = nullptr;
    FAdvColGrid->OnSelect = nullptr;
    FAdvColGrid->SetAdvDropDown(nullptr);
  }
}

std::unique_ptr<TDropDownItems> TCustomAdvGridDropDown::CreateItems(TPersistent* AOwner) {
  return std::make_unique<TDropDownItems>(AOwner);
}

void TCustomAdvGridDropDown::Assign(TPersistent* Source) {
  TTableDropDown::Assign(Source);
  auto* src = dynamic_cast<TCustomAdvGridDropDown*>(Source);
  if (src == nullptr) return;
// Copies each field generated from the property list macro, the same list that declares the fields
// and their getters and setters, so a property added there is copied here too.
#define ADVGRIDDROPDOWN_COPY(Type, Name, Default) F##Name = src->F##Name;
  ADVGRIDDROPDOWN_PROPS(ADVGRIDDROPDOWN_COPY)
#undef ADVGRIDDROPDOWN_COPY
  FCaseSensitive = src->FCaseSensitive;
  FLookupColumn = src->FLookupColumn;
  FMatchCase = src->FMatchCase;
  // Sub-objects are copied through their own Assign: this drop-down keeps its instances and takes
  // over only their contents.
  FColumns->Assign(src->FColumns.get());
  FItems->Assign(src->FItems.get());
  FHeaderFont->Assign(src->FHeaderFont.get());
  FSearchFooter->Assign(src->FSearchFooter.get());
  FBands->Assign(src->FBands.get());
  FNavigation->Assign(src->FNavigation.get());
  FMouseActions->Assign(src->FMouseActions.get());
  FStyle = src->FStyle;
  FItemIndex = src->FItemIndex;
}

void TCustomAdvGridDropDown::Loaded() {
  TTableDropDown::Loaded();
  // After streaming, the lookup list is rebuilt from the loaded items, and a grid that already
  // exists is refilled when items drive the rows.
  UpdateLookupItems();
  if (FUseItems && FAdvColGrid != nullptr) FAdvColGrid->LoadItems();
}

void TCustomAdvGridDropDown::Notification(TComponent* AComponent, TOperation Operation) {
  TTableDropDown::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // A removed image list is forgotten here and in the grid, unless the grid itself is being torn
  // down.
  if (AComponent == FGridImages) {
    FGridImages = nullptr;
    if (FAdvColGrid != nullptr && !FAdvColGrid->IsDestroying()) FAdvColGrid->SetGridImages(nullptr);
  }
  // A grid removed elsewhere leaves no dangling pointer behind.
  if (AComponent == FAdvColGrid) FAdvColGrid = nullptr;
}

void TCustomAdvGridDropDown::SetGridImages(TCustomImageList* Value) {
  FGridImages = Value;
  // FreeNotification makes the image list report its removal to Notification above.
  if (Value != nullptr) Value->FreeNotification(this);
  if (FAdvColGrid != nullptr) FAdvColGrid->SetGridImages(Value);
}

void TCustomAdvGridDropDown::SetStyle(TDropDownStyle Value) {
  FStyle = Value;
  // Only dsDropDown lets the user type into the edit; dsDropDownList chooses from the list only.
  SetEditorEnabled(Value == dsDropDown);
}

void TCustomAdvGridDropDown::SetSelectionColorStyle(TSelectionColorStyle Value) {
  switch (Value) {
    case scOffice2007:
      FLineColor = 0xF1EDEB;
      FFixedLineColor = 0xD1BBA4;
      SetSelectionColor(0x5EC1F1);
      break;
    case scWindowsVista:
    case scWindows7:
      SetSelectionColor(0xEACAB6);
      FLineColor = 0xECECF0;
      FFixedLineColor = 0xD4D2D1;
      break;
    // Other styles keep the current colours and only go on to the base class.
    default: break;
  }
  TTableDropDown::SetSelectionColorStyle(Value);
}

void TCustomAdvGridDropDown::SetComponentStyle(TZOLStyle AStyle) {
  TTableDropDown::SetComponentStyle(AStyle);
  struct TGridLook {
    TColor Header, HeaderTo, Font;  // Font clNone: unchanged
    int Style;                      // the selection style
    bool Custom;                    // the system's selection colours
    TColor Line, FixedLine;
  };
  // clNone in a row's Font marks a header font colour that stays unchanged.
  constexpr TColor keep = clNone;
  static const TGridLook looks[] = {
      {0xD68759, 0x933803, 0xFFFFFF, scOffice2007, false, 0x962D00, 0x962D00},
      {0xBDA4A5, 0x957475, keep, scOffice2007, false, 0x947C7C, 0x947C7C},
      {0x82C0AF, 0x447A63, keep, scOffice2007, false, 0x588060, 0x588060},
      {0x808080, 0x808080, keep, scOffice2007, false, 0x808080, 0x808080},
      {0xFFEFE3, 0xFFD2AF, 0x723708, scOffice2007, false, 0xFFD2AF, 0xFFD2AF},
      {0xF2F1F0, 0xC9C2BD, 0x433C37, scOffice2007, false, 0x5C534C, 0x5C534C},
      {clBtnFace, clBtnFace, clBlack, scCustom, true, 0xC0C0C0, clBlack},
      {0xEBEEEF, 0x7E9898, 0xFFFFFF, scOffice2007, false, 0x962D00, 0x962D00},
      {},  // tsCustom changes nothing
      {0xF8F7F6, 0xE8E0DB, 0x8B4215, scOffice2007, false, 0x74706F, 0x74706F},
      {0xFFFDF9, 0xFFFAF0, clBlack, scWindowsVista, false, 0xFCF2DA, 0xFCF2DA},
      {0xFDFBFA, 0xFDF3EB, clBlack, scWindows7, false, 0xFBD6B8, 0xFBD6B8},
      {clBtnFace, clBtnFace, clBlack, scCustom, true, 0x808080, 0x808080},
  };
  // tsCustom and the Office 2010 looks change nothing beyond the framework's preset.
  if (AStyle == tsCustom || static_cast<size_t>(AStyle) >= std::size(looks)) return;
  // AStyle indexes the table directly, so the rows must stay in the order of the TZOLStyle values;
  // the check above keeps the index in range.
  const TGridLook& l = looks[AStyle];
  FHeaderColor = l.Header;
  FHeaderColorTo = l.HeaderTo;
  if (l.Font != keep) FHeaderFont->SetColor(l.Font);
  // Applied before the colours below because SetSelectionColorStyle overwrites the line colours
  // itself; the row's Line and FixedLine then win.
  SetSelectionColorStyle(static_cast<TSelectionColorStyle>(l.Style));
  FSelectionTextColor = clBlack;
  // Custom rows replace the selection colour the style just set with the system highlight colours.
  if (l.Custom) {
    SetSelectionColor(clHighlight);
    SetSelectionColorTo(clHighlight);
    FSelectionTextColor = clHighlightText;
  }
  FLineColor = l.Line;
  FFixedLineColor = l.FixedLine;
}

// ---------------------------------------------------------------------------
// Items, rows and the edit text

String TCustomAdvGridDropDown::RowText(int ARow) const {
  // Empty text for no grid, a row outside the grid or a lookup column outside the columns; fixed
  // rows pass, so row 0 gives the header text.
  if (FAdvColGrid == nullptr || ARow < 0 || ARow >= FAdvColGrid->RowCount() || FLookupColumn < 0 ||
      FLookupColumn >= FAdvColGrid->ColCount())
    return String();
  return FAdvColGrid->Cells(FLookupColumn, ARow);
}

void TCustomAdvGridDropDown::KeepEditedCell(int ACol, int ARow) {
  // Only with UseItems, a data row and a non-negative column; the item is found through RowToItem,
  // so sorting or narrowing doesn't matter.
  if (!FUseItems || FAdvColGrid == nullptr || ACol < 0 || ARow < FAdvColGrid->FixedRows() ||
      ARow >= FAdvColGrid->RowCount())
    return;
  const int item = RowToItem(ARow);
  if (item < 0 || item >= FItems->Count()) return;
  TStringList* texts = FItems->Items(item)->Text();
  const String value = FAdvColGrid->Cells(ACol, ARow);
  while (texts->Count() <= ACol) texts->Add(String());
  if (texts->Strings(ACol) == value) return;
  texts->Put(ACol, value);
  // Only the lookup column feeds the lookup list and the edit, so only its change rebuilds the
  // list, and the edit is rewritten when the edited item is the chosen one.
  if (ACol != FLookupColumn) return;
  UpdateLookupItems();
  if (item == FItemIndex) WriteText(value);
}

int TCustomAdvGridDropDown::RowToItem(int ARow) const {
  // Fixed and out-of-range rows come back unchanged; without UseItems row 3 with 1 fixed row is
  // item 2; with UseItems the number stored as the column-0 cell object is returned.
  if (FAdvColGrid == nullptr || ARow < FAdvColGrid->FixedRows() || ARow >= FAdvColGrid->RowCount()) return ARow;
  if (!FUseItems) return ARow - FAdvColGrid->FixedRows();
  return static_cast<int>(reinterpret_cast<intptr_t>(FAdvColGrid->Objects(0, ARow)));
}

int TCustomAdvGridDropDown::ItemToRow(int AItem) const {
  if (FAdvColGrid == nullptr || AItem < 0) return -1;
  const int fixed = FAdvColGrid->FixedRows();
  // Without UseItems plain arithmetic, -1 for a row past the end.
  if (!FUseItems) return AItem + fixed < FAdvColGrid->RowCount() ? AItem + fixed : -1;
  // The row an unsorted grid gives the item comes first, then every data row.
  const int guess = AItem + fixed;
  if (guess < FAdvColGrid->RowCount() && RowToItem(guess) == AItem) return guess;
  // Linear scan of the data rows; an item filtered out of the grid gives -1.
  for (int r = fixed; r < FAdvColGrid->RowCount(); ++r)
    if (RowToItem(r) == AItem) return r;
  return -1;
}

int TCustomAdvGridDropDown::ItemCount() const {
  if (FUseItems) return FItems->Count();
  // Without UseItems, the grid's data rows, never below 0.
  return FAdvColGrid != nullptr ? std::max(0, FAdvColGrid->RowCount() - FAdvColGrid->FixedRows()) : 0;
}

void TCustomAdvGridDropDown::SetItemIndex(int Value) {
  if (FUseItems) {
    // Values at or past the count are ignored; a negative value or no lookup column clears the
    // edit.
    if (Value >= FItems->Count()) return;
    FItemIndex = Value;
    WriteText(Value >= 0 && FLookupColumn >= 0 ? ItemText(Value) : String());
    return;
  }
  if (FAdvColGrid == nullptr) {
    FItemIndex = Value;
    return;
  }
  const int fixed = FAdvColGrid->FixedRows();
  // With a grid and no items, the same index again does nothing; the edit takes the lookup text of
  // row Value + fixed rows.
  if (Value == FItemIndex || Value + fixed >= FAdvColGrid->RowCount()) return;
  FItemIndex = Value;
  WriteText(Value >= 0 ? RowText(Value + fixed) : String());
}

void TCustomAdvGridDropDown::Step(int NewIndex) {
  const int n = ItemCount();
  if (n < 1) return;
  if (FItemIndex < 0) NewIndex = 0;
  // Clamped to the item range, e.g. NewIndex 12 with 10 items gives 9; with nothing chosen yet any
  // step lands on the first item.
  SetItemIndex(std::clamp(NewIndex, 0, n - 1));
}

// ---------------------------------------------------------------------------
// Lookup of typed characters

int TCustomAdvGridDropDown::FindPrefix(const String& Entry) const {
  if (Entry.empty()) return -1;
  // With UseItems the shared lookup list answers with an item; otherwise the result is a grid row,
  // the first data row whose lookup cell starts with Entry under the same case setting.
  if (FUseItems) return FindLookupMatch(Entry);
  const String key = ApplyCaseSensitivity(Entry, FCaseSensitive);
  if (FAdvColGrid == nullptr || FLookupColumn < 0 || FLookupColumn >= FAdvColGrid->ColCount()) return -1;
  for (int r = FAdvColGrid->FixedRows(); r < FAdvColGrid->RowCount(); ++r)
    if (StartsWithCased(FAdvColGrid->Cells(FLookupColumn, r), Entry.size(), key, FCaseSensitive)) return r;
  return -1;
}

bool TCustomAdvGridDropDown::NarrowToEntry() {
  if (FLookupMethod != lmNarrowDown || FAdvColGrid == nullptr) return false;
  // Blanks around the entry are ignored; an entry of only blanks removes every filter and shows
  // all rows again.
  const String e = TrimBlanks(FLookupEntry);
  if (e.empty()) {
    FAdvColGrid->RemoveAllFilters();
  } else {
    // The header stays even when no row matches.
    FAdvColGrid->SetFixedRowAlways(true);
    FAdvColGrid->NarrowDown(e, FLookupColumn);
  }
  // The rows left may fit without the scroll bar, or need it again: the columns fill the room.
  if (FDroppedDown) SizeColumnsToDropDown();
  return !e.empty();
}

int TCustomAdvGridDropDown::LookupKey(Char Key) {
  // Reset first so that only a lookup that selects a completed part leaves a start for it; pre is
  // the edit's prefix length, which every Select offset skips.
  FLookupSelStart = -1;
  if (FLookupMethod == lmNone) return -1;
  const int pre = Length(Prefix());
  if (Key == u'\b') {
    // Narrowing widens again by the last typed character; a lookup drops exactly the selection
    // (the completed part) and keeps the typed entry.
    LookupBackspace(FLookupMethod == lmNarrowDown);
    // The shrunk entry is narrowed again; in lookup mode NarrowToEntry returns at once.
    NarrowToEntry();
    return -1;
  }
  // Tab is not added to the entry but still runs the lookup with the current entry.
  if (Key != u'\t') FLookupEntry += Key;
  const String e = TrimBlanks(FLookupEntry);

  if (FLookupMethod == lmNarrowDown) {
    if (FAdvColGrid == nullptr) return -1;
    NarrowToEntry();
    if (e.empty()) return -1;
    const int first = FAdvColGrid->FixedRows();
    const bool rows = FAdvColGrid->RowCount() > first;
    if (FStyle == dsDropDown) {
      // The edit keeps what was typed; a first row that starts with it completes it, with the
      // completed part selected.
      String shown = FLookupEntry;
      if (rows) {
        const String full = RowText(first);
        if (StartsWithCased(full, FLookupEntry.size(), ApplyCaseSensitivity(FLookupEntry, FCaseSensitive),
                            FCaseSensitive))
          shown = full;
      }
      WriteText(shown);
      // Typed "ab" with first row "abc" shows "abc" with "c" selected; with no match the selection
      // is empty after the typed text.
      const int typed = std::min(Length(FLookupEntry), Length(shown));
      FLookupSelStart = typed;
      Select(pre + typed, Length(shown) - typed);
    }
    // The item of the first remaining row, or -1 when narrowing left none.
    return rows ? RowToItem(first) : -1;
  }

  auto show = [this, pre](int Found, int Typed) {
    // Found is an item with UseItems and a grid row otherwise, as FindPrefix returns; FItemIndex
    // is set directly, bypassing SetItemIndex's checks, and dsDropDown selects the untyped tail.
    FItemIndex = FUseItems ? Found : RowToItem(Found);
    const String full = FUseItems ? ItemText(Found) : RowText(Found);
    WriteText(full);
    const int typed = std::min(Typed, Length(full));
    if (FStyle == dsDropDown) {
      FLookupSelStart = typed;
      Select(pre + typed, Length(full) - typed);
    }
  };
  int found = FindPrefix(e);
  if (found >= 0) {
    show(found, Length(e));
    return found;
  }
  // In a list-only drop-down a failed entry starts over with the last key alone: after a failed
  // "ab", "b" jumps to the first item starting with "b"; if that fails too the entry is cleared.
  if (FStyle == dsDropDownList) {
    found = FindPrefix(String(1, Key));
    if (found >= 0) {
      show(found, 1);
      FLookupEntry = String(1, Key);
      return found;
    }
    FLookupEntry.clear();
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Completion and keys in the edit

void TCustomAdvGridDropDown::DoEnter() {
  TTableDropDown::DoEnter();
  // Entering the edit shows every row again and starts a fresh entry, so an earlier narrowing
  // hides nothing.
  if (FAdvColGrid != nullptr) FAdvColGrid->RemoveAllFilters();
  FLookupEntry.clear();
}

void TCustomAdvGridDropDown::WMChar(TWMKey& Message) {
  // Read before the base handling, which has already changed the edit when the branches below run.
  const Char key = static_cast<Char>(Message.CharCode());
  TTableDropDown::WMChar(Message);
  if (key == u'\b') {
    // The edit took the Backspace itself: the lookup entry follows what is left before the caret.
    const int caret = std::clamp(SelStart() - Length(Prefix()), 0, Length(Text()));
    FLookupEntry = Text().substr(0, static_cast<size_t>(caret));
    NarrowToEntry();
  } else if (key >= 32 || key == u'\t') {
    LookupKey(key);
  }
  // Only printable keys open the pop-up automatically; Tab and Backspace don't.
  if (FAutoShowDropDown && key >= 32 && !FDroppedDown) DoShowDropDown();
}

void TCustomAdvGridDropDown::KeyDown(Word& Key, TShiftState Shift) {
  // Enter in an editing grid ends the cell edit and takes the grid's current row as the value; Key
  // is zeroed so nothing else handles that Enter.
  if (FGridEditable && FAdvColGrid != nullptr && FAdvColGrid->EditMode() && Key == VK_RETURN &&
      !Shift.Contains(ssShift)) {
    FAdvColGrid->HideInplaceEdit();
    SetText(RowText(FAdvColGrid->Row()));
    SetItemIndex(RowToItem(FAdvColGrid->Row()));
    Key = 0;
    return;
  }
  // Without a lookup column or items only the base handling runs and the entry is kept.
  if (FLookupColumn < 0 || ItemCount() == 0) {
    TTableDropDown::KeyDown(Key, Shift);
    return;
  }
  workmode = !(Key == VK_BACK || Key == VK_ESCAPE || Key == VK_DELETE);
  if (Key == VK_RETURN) ChooseTypedEntry();
  // VK_PRIOR to VK_DOWN covers Page Up/Down, End, Home and the arrows; moving drops the typed
  // entry.
  if (Key == VK_ESCAPE || (Key >= VK_PRIOR && Key <= VK_DOWN)) FLookupEntry.clear();
  TTableDropDown::KeyDown(Key, Shift);
  if (Key == VK_ESCAPE) {
    // After the base handling of Escape the chosen item follows the edit's text: its position in
    // the lookup list, or none.
    const int i = FLookupItems->IndexOf(Text());
    if (i >= 0) SetItemIndex(i);
    else FItemIndex = -1;
  }
}

void TCustomAdvGridDropDown::KeyPress(Char& Key) {
  // With ReturnIsTab the Enter character is swallowed so the edit doesn't act on it.
  if (Key == u'\r' && ReturnIsTab()) {
    Key = 0;
    return;
  }
  TTableDropDown::KeyPress(Key);
}

void TCustomAdvGridDropDown::KeyUp(Word& Key, TShiftState Shift) {
  if (!(Key == VK_RETURN && ReturnIsTab())) TTableDropDown::KeyUp(Key, Shift);
  if (FGridEditable && FAdvColGrid != nullptr && FAdvColGrid->EditMode() && Key == VK_RETURN &&
      !Shift.Contains(ssShift)) {
    // An edit ended in the lookup column closes the pop-up; in another column only the cell edit
    // ends and the pop-up stays open.
    if (FAdvColGrid->Col() == FLookupColumn) DoHideDropDown(false);
    else FAdvColGrid->HideInplaceEdit();
  }
  ChooseCompletedItem();
}

void TCustomAdvGridDropDown::WMKeyDown(TWMKey& Message) {
  const Word key = Message.CharCode();
  // With ReturnIsTab the framework turns Enter into Tab before the key handling sees it.
  if (key == VK_RETURN && ReturnIsTab() && FEditorEnabled && FLookupColumn >= 0 && FItems->Count() > 0) {
    const int i = FLookupItems->IndexOf(Text());
    if (i >= 0) SetItemIndex(i);
  }
  // Marks the grid's selection as confirmed before the base handling, which may close the pop-up.
  if (key == VK_RETURN && FAdvColGrid != nullptr) FAdvColGrid->SetConfirmSelection(true);
  TTableDropDown::WMKeyDown(Message);
  // Steps only on an enabled control, without Alt held and with the pop-up closed; keys in the
  // open grid belong to the grid.
  if (!Enabled() || GetKeyState(VK_MENU) < 0 || FDroppedDown) return;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (key) {
    // Page keys move by ten, bounded at either end: item 4 with Page Up goes to 0.
    case VK_PRIOR: FLookupEntry.clear(); Step(FItemIndex - 10 >= 0 ? FItemIndex - 10 : 0); break;
    case VK_NEXT: FLookupEntry.clear(); Step(FItemIndex + 10 < ItemCount() ? FItemIndex + 10 : ItemCount() - 1); break;
    case VK_UP: FLookupEntry.clear(); Step(FItemIndex - 1); break;
    case VK_DOWN: FLookupEntry.clear(); Step(FItemIndex + 1); break;
    case VK_HOME:
      // Home and End step only in a list-only drop-down without Shift; in an editable one they
      // stay with the edit's caret.
      if (!shift && FStyle == dsDropDownList) {
        FLookupEntry.clear();
        Step(0);
      }
      break;
    case VK_END:
      if (!shift && FStyle == dsDropDownList) {
        FLookupEntry.clear();
        Step(ItemCount() - 1);
      }
      break;
    default: break;
  }
}

void TCustomAdvGridDropDown::MouseWheelDownAction() {
  TTableDropDown::MouseWheelDownAction();
  // Over the open grid the wheel moves the grid's row only; the value waits for a confirmation.
  if (!FDroppedDown) Step(FItemIndex + 1);
}

void TCustomAdvGridDropDown::MouseWheelUpAction() {
  TTableDropDown::MouseWheelUpAction();
  // Like the wheel down, one item back, and only with the pop-up closed.
  if (!FDroppedDown) Step(FItemIndex - 1);
}

}  // namespace AdvCustomGridDropDown
