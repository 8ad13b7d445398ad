// The table drop-downs' common part: items and the edit text, completion while typing and the
// edit side of the lookup.

#include "dropdowns/AdvTableDropDown.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

namespace AdvDropDownColumns {

std::vector<int> FitColumnWidths(const std::vector<int>& Designed, int Avail) {
  int total = 1;
  for (int w : Designed) total += w;
  const double ratio = double(Avail) / double(total);
  double carry = 0;
  std::vector<int> out;
  out.reserve(Designed.size());
  for (int w : Designed) {
    const double exact = w * ratio;
    const double r = std::nearbyint(exact);  // ties to even
    carry += exact - r;
    if (carry > 1.0) {
      out.push_back(int(r) + 1);
      carry -= 1.0;
    } else {
      out.push_back(int(r));
    }
  }
  return out;
}

TTableDropDown::TTableDropDown(TComponent* AOwner)
    : TAdvCustomDropDown(AOwner),
      FItems(std::make_unique<TDropDownItems>(this)),
      FColumns(std::make_unique<TDropDownColumns>(this)),
      FHeaderFont(std::make_unique<TFont>()),
      FLookupItems(std::make_unique<TStringList>()) {}

TTableDropDown::~TTableDropDown() = default;

// ---------------------------------------------------------------------------
// Items and the edit text

String TTableDropDown::ItemText(int Item) const {
  if (Item < 0 || Item >= FItems->Count()) return String();
  return FItems->Items(Item)->ColumnText(FLookupColumn);
}

void TTableDropDown::UpdateLookupItems() {
  if (FLookupColumn < 0 || FItems->Count() == 0) return;
  FLookupItems->BeginUpdate();
  FLookupItems->Clear();
  for (int i = 0; i < FItems->Count(); ++i) FLookupItems->Add(ItemText(i));
  FLookupItems->EndUpdate();
}

int TTableDropDown::FindLookupMatch(const String& Entry) const {
  if (Entry.empty()) return -1;
  const String key = ApplyCaseSensitivity(Entry, FCaseSensitive);
  const int n = FItems->Count();
  for (int i = 0; i < n; ++i) {
    const TStringList* t = FItems->Items(i)->Text();
    if (FLookupColumn < 0 || FLookupColumn >= t->Count()) continue;  // no text: no match
    if (StartsWithCased(t->Strings(FLookupColumn), Entry.size(), key, FCaseSensitive)) return i;
  }
  return -1;
}

void TTableDropDown::WriteText(const String& Value) {
  TScopeGuard done([this] { FWriting = false; });
  FWriting = true;
  if (Value == Text()) {
    WroteSameText(Value);
    return;
  }
  SetText(Value);
}

void TTableDropDown::WroteSameText(const String& Value) { FOldText = Value; }

// ---------------------------------------------------------------------------
// Completion in the edit

void TTableDropDown::DoEnter() {
  TAdvCustomDropDown::DoEnter();
  FOldValue = Text();
}

void TTableDropDown::Change() {
  FItemChange = false;
  TAdvCustomDropDown::Change();
  if (ComponentState().Contains(csDesigning) || !workmode || FWriting) return;
  if (FInChar) FCompletePending = true;
  else Complete();
}

void TTableDropDown::WMChar(TWMKey& Message) {
  const String before = EditText();
  const bool printable = Message.CharCode() >= 32;
  {
    TScopeGuard done([this] { FInChar = false; });
    FInChar = true;
    FCompletePending = false;
    TAdvCustomDropDown::WMChar(Message);
  }
  // A character typed over the same selected character changes nothing, yet it was typed:
  // a whole entry typed in another case still gets its stored case.
  if (printable && workmode && !FCompletePending && EditText() == before && FEditorEnabled && !ReadOnly() &&
      !ComponentState().Contains(csDesigning))
    FCompletePending = true;
  if (!FCompletePending) return;
  FCompletePending = false;
  Complete();
}

void TTableDropDown::Complete() {
  const String text = Text();
  SetModified(text != FOldValue);
  const int pre = Length(Prefix());
  const int caret = std::clamp(SelStart() - pre, 0, Length(text));
  const String typed = text.substr(0, static_cast<size_t>(caret));
  const String key = ApplyCaseSensitivity(typed, FMatchCase);
  if (FLookupItems->Count() > 0 && !typed.empty()) {
    for (int i = 0; i < FLookupItems->Count(); ++i) {
      const String entry = FLookupItems->Strings(i);
      if (!StartsWithCased(entry, typed.size(), key, FMatchCase)) continue;
      // A list older than the items (filled without EndUpdate) names no item past their end.
      if (i < FItems->Count()) FItemIndex = i;
      FItemIdx = i;
      FItemSel = caret;
      FItemChange = true;
      // The typed part as typed, then the whole rest of the entry.
      const String completed = typed + entry.substr(typed.size());
      WriteText(completed);
      // The write of a different text reports its own change: OnChange fires again and the
      // pending case fix is dropped.
      if (completed != text) FItemChange = false;
      Select(pre + caret, Length(completed) - caret);
      return;
    }
  }
  if (!typed.empty()) {
    WriteText(typed);
    Select(pre + Length(typed), 0);
  }
}

void TTableDropDown::ChooseTypedEntry() {
  const int i = FLookupItems->IndexOf(Text());
  if (i < 0) return;
  WriteText(FLookupItems->Strings(i));
  SetItemIndex(i);
  TScopeGuard done([this] { FWriting = false; });
  FWriting = true;
  Change();
}

void TTableDropDown::ChooseCompletedItem() {
  if (!FItemChange) return;
  SetItemIndex(FItemIdx);
  const int pre = Length(Prefix());
  Select(pre + FItemSel, std::max(0, Length(Text()) - FItemSel));
  FItemChange = false;
}

// ---------------------------------------------------------------------------
// The lookup's edit side and the pop-up

void TTableDropDown::LookupBackspace(bool WholeEntry) {
  const int pre = Length(Prefix());
  const int s = SelStart() - pre, l = SelLength();
  String t = Text();
  if (WholeEntry || l <= 0) {
    if (!FLookupEntry.empty()) FLookupEntry.pop_back();
    WriteText(FLookupEntry);
  } else {
    const int from = std::clamp(s, 0, Length(t));
    t.erase(static_cast<size_t>(from), static_cast<size_t>(std::min(l, Length(t) - from)));
    WriteText(t);
  }
  Select(pre + Length(Text()), 0);
}

void TTableDropDown::SelectTyped(int Typed) {
  const int pre = Length(Prefix());
  const int len = Length(Text());
  if (Typed >= 0) Select(pre + Typed, len - Typed);
  else Select(pre + len, 0);
}

void TTableDropDown::FitFormToList(TControl* List, int NeededWidth) {
  List->SetAlign(alNone);
  List->SetWidth(NeededWidth);
  DropDownForm()->SetWidth(List->Width() + 2 * DropDownBorderWidth());
  List->SetAlign(alClient);
}

}  // namespace AdvDropDownColumns
