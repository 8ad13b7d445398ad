// The styled edit's keyboard, mouse and clipboard input: the character filter of each edit
// type, navigation around prefix, suffix and lookup list, Return and Escape, and the
// clipboard messages with their events.
#include <algorithm>

#include "controls/AdvEdit.h"
#include "controls/AdvEdit_p.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"

namespace {

// Posted to the edit itself after a key the native edit handles: keeps the caret out of the prefix.
constexpr UINT AEM_KEEPCARET = WM_USER + 0x0AE1;

// GetKeyState sets the high bit while the key is down, so the returned SHORT is negative exactly
// then.
bool CtrlDown() { return GetKeyState(VK_CONTROL) < 0; }
bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Helpers

bool TAdvEdit::IsSignKey(Char c) const {
  // True only for '-' in a signed numeric, float or money edit.
  return FSigned && (FEditType == etNumeric || FEditType == etFloat || FEditType == etMoney) && c == u'-';
}

// Returns the 1-based position of the decimal separator in the value with thousand separators
// removed, or the length plus one when there is none. A sign is not counted. The result is the
// integer digit count plus one: "1234.5" gives 5, and a signed "-12" gives 4 - 1 = 3.
int TAdvEdit::IntegerPartLength(const String& s) const {
  const String t = StripThousandSeparators(s);
  int p = Pos(DecimalSep(), t);
  if (p == 0) p = Length(t) + 1;
  if (FSigned && (FEditType == etNumeric || FEditType == etFloat || FEditType == etMoney) && Pos(u'-', t) > 0) --p;
  return p;
}

// The decimal separator's 1-based position in the window text, prefix included. With prefix "$"
// and value "12.5" this gives 4, so a 0-based caret is in the integer part while SelStart() < 4.
// Without a separator it lies past prefix, value and suffix, so every caret counts as in the
// integer part.
int TAdvEdit::DecimalPosition() const {
  const String t = Text();
  int p = Pos(DecimalSep(), t);
  if (p > 0) return p + Length(FPrefix);
  return Length(FPrefix) + Length(t) + Length(FSuffix) + 1;
}

// Emulates the native edit for one character through the window text. Backspace deletes the
// selection or the character before the caret, two units when they form a surrogate pair. Any
// other printable character replaces the selection. Control characters and DEL are dropped.
void TAdvEdit::PassChar(Char c) {
  if (ReadOnly()) return;
  const String t = WindowText();
  int s = SelStart(), l = SelLength();
  if (c == 8) {
    if (l == 0) {
      if (s == 0) return;
      // A character outside the basic plane goes whole.
      l = s >= 2 && IsLowSurrogate(t[size_t(s - 1)]) && IsHighSurrogate(t[size_t(s - 2)]) ? 2 : 1;
      s -= l;
    }
    Select(s, l);
    SetSelText(String());
  } else {
    if (c < 32 || c == 127) return;  // the edit takes no control characters
    // Counts the result after the selection is replaced. With MaxLength 5 and 5 characters,
    // nothing selected gives 6 and is refused; two selected gives 4 and passes.
    if (MaxLength() > 0 && Length(t) - l + 1 > MaxLength()) return;
    SetSelText(String(1, c));
  }
  FModified = true;  // the window's own modified flag
}

// Moves focus forward to the next control that is a tab stop.
void TAdvEdit::NextControl() {
  if (TCustomForm* form = GetParentForm(this)) form->SelectNext(this, true, true);
}

// The messages are posted, so the parent handles them only after the current message handler
// returns.
void TAdvEdit::PostKeyToParent(Word Key, bool Down, bool Up) {
  if (Parent() == nullptr) return;
  HWND h = Parent()->Handle();
  if (Down) PostMessage(h, WM_KEYDOWN, Key, 0);
  if (Up) PostMessage(h, WM_KEYUP, Key, LPARAM(0xC0000001));
}

// Runs after an accepted character. With auto-tab on, it moves on once the integer part exceeds
// the limit and the caret sits exactly at the limit with nothing selected. It then turns the
// window's modified flag into the edit's, and refreshes the lookup list.
void TAdvEdit::Tail() {
  if (FTabOnFullLength && FLengthLimit > 0 && IntegerPartLength(Text()) > FLengthLimit && SelLength() == 0 &&
      SelStart() == FLengthLimit)
    NextControl();
  if (FModified) SetModified(true);
  UpdateLookupList();
}

// ---------------------------------------------------------------------------
// WM_CHAR

bool TAdvEdit::SignChar(Char c) {
  // Returns True when the sign rule handled the character.
  const String v = Text();
  const int pre = Length(FPrefix);
  // An empty value also matches here (0 == 0), so '-' on an empty numeric edit leaves just the
  // sign between prefix and suffix.
  if (FEditType == etNumeric && SelLength() == Length(v)) {
    SetWindowText(FPrefix + u"-" + FSuffix);
    SetSelStart(pre + 1);
    return true;
  }
  if (FEditType != etNumeric && SelLength() > 0) return false;  // over a selection: like a digit
  const int caret = SelStart();
  TValueScope precision(FPrecision);
  // Float and money values are rewritten with precision 0 while the sign changes.
  if (FEditType != etNumeric) FPrecision = 0;
  // No sign yet: one goes in front and the caret moves right with the text. Otherwise the first
  // character is dropped and the caret moves back one, but never into the prefix. With prefix "$",
  // "-12" and caret 4, the window text becomes "$12" with caret 3.
  if (Pos(u'-', v) == 0) {
    SetWindowText(FPrefix + u"-" + v + FSuffix);
    SetSelStart(caret + 1);
    SetModified(true);
  } else {
    String rest = v.substr(1);
    SetWindowText(FPrefix + rest + FSuffix);
    SetSelStart(caret > pre ? caret - 1 : pre);
    if (FEditType != etNumeric) SetModified(true);
  }
  (void)c;
  return true;
}

// True refuses a typed separator. Each thousand separator's distance from the caret is measured; b
// is re-based as the text before each separator is cut off. The separator is refused when any
// distance is below 3, or when none is exactly 3. In "1,234" with the caret at the end, b = 5 and
// p = 2 give d = 3, so it is accepted. In "1,2|34", b = 3 gives d = 1, so it is refused. A value
// without separators never refuses.
bool TAdvEdit::GroupingRefuses() const {
  const String v = Text();
  const Char th = ThousandSep();
  if (Pos(th, v) == 0) return false;
  int b = SelStart() - Length(FPrefix);
  String rest = v;
  int smallest = Length(v);
  int p;
  while ((p = Pos(th, rest)) > 0) {
    int d = std::abs(p - b);
    if (d < 3) return true;
    smallest = std::min(smallest, d);
    if (p < b) b -= p;
    rest.erase(0, size_t(p));
  }
  return smallest > 3;
}

bool TAdvEdit::DecimalsFull(Char c, bool& Handled) {
  // Decimals full: a digit overwrites the next decimal, anything else is dropped.
  Handled = false;
  const String v = Text();
  const int dp = Pos(DecimalSep(), v);
  const int caret = SelStart() - Length(FPrefix);
  // Applies only when the caret is after the separator, the decimals already fill the precision,
  // and at most the precision's count of characters follows the caret. With precision 2 and
  // "1.25", this holds for carets 2 to 4.
  if (!(FPrecision > 0 && dp > 0 && caret >= dp && Length(v) - dp >= FPrecision && Length(v) - caret <= FPrecision))
    return false;
  // Characters other than digits and the separator, and any input over a selection, are left to
  // the caller here.
  if (!(IsDigit(c) || c == DecimalSep()) || SelLength() != 0) return false;
  // A digit before the end selects the next decimal so that it is overwritten. In "1.25" with
  // caret 2, typing '7' gives "1.75". A digit at the end or a second separator falls through and
  // is dropped.
  if (caret >= dp && IsDigit(c) && caret < Length(v)) {
    Select(SelStart(), 1);
    return false;  // the digit passes over the selected one
  }
  Handled = true;
  return true;
}

// The steps float and money input share: the grouping distance, full decimals, and "0" with
// the separator on an empty value. True when they took the character (dropped or done).
bool TAdvEdit::NumberStepsTake(Char c) {
  const Char dec = DecimalSep(), th = ThousandSep();
  if ((c == th || c == dec) && GroupingRefuses()) return true;
  bool handled = false;
  if (DecimalsFull(c, handled) && handled) return true;
  // A separator typed into an empty value becomes "0" plus the separator, with the caret after
  // both.
  if (SelStart() - Length(FPrefix) <= 0 && Text().empty() && c == dec) {
    SetWindowText(FPrefix + u"0" + String(1, dec) + FSuffix);
    SetSelStart(Length(FPrefix) + 2);
    SetModified(true);
    return true;
  }
  return false;
}

void TAdvEdit::FloatChar(Char c, bool& TailNeeded) {
  TailNeeded = false;
  const Char dec = DecimalSep(), th = ThousandSep();
  const String v = Text();
  // A comma or point that is neither the locale's decimal nor its thousand separator is dropped.
  if (c == u',' && dec != u',' && th != u',') return;
  if (c == u'.' && dec != u'.' && th != u'.') return;
  // A separator where the value already has one, or where precision is 0, inserts nothing. With
  // decimals allowed, it moves into the decimal part instead.
  if (c == dec && Pos(dec, SelText()) == 0 && (Pos(dec, v) > 0 || FPrecision == 0)) {
    if (FPrecision > 0) SelectAfterDecimal();
    return;
  }
  if (c == u',' && Pos(u',', v) > 0 && Pos(u',', SelText()) == 0 && th != u',') return;
  if (NumberStepsTake(c)) return;
  if (!DoKeyPressChar(c)) PassChar(c);
  TailNeeded = true;
}

void TAdvEdit::MoneyChar(Char c, bool& TailNeeded) {
  TailNeeded = false;
  const Char dec = DecimalSep();
  const String v = Text();
  if (c == dec && (Pos(dec, v) > 0 || FPrecision == 0)) {
    if (FPrecision > 0) {
      // Typing the separator over the whole value first sets it to "0", the separator and "0".
      if (SelLength() == Length(v)) SetText(String(u"0") + dec + u"0");
      SelectAfterDecimal();
    }
    return;
  }
  if (NumberStepsTake(c)) return;
  if (!DoKeyPressChar(c)) PassChar(c);
  const String now = Text();
  // Any character that changed the value to something other than a lone sign reformats the money
  // text. The window's modified flag is carried over first.
  if (!now.empty() && now != u"-" && c != dec) {
    SetModified(FModified);
    ReformatMoney();
  }
  TailNeeded = true;
}

// The class library's key press (OnKeyPress, a form's preview): False when the character
// goes on to the edit, True when a handler took it.
void TAdvEdit::ApplyMixedCase(const String& Before, int Caret) {
  // The typed character's EN_CHANGE was swallowed through FBlockChange. When the case rewrite
  // changes the text, SetWindowText raises its own EN_CHANGE. When it changes nothing but the text
  // still differs from Before, one EN_CHANGE is sent here. Either way exactly one change is
  // reported.
  const String mixed = FPrefix + EditMixedCase(Text()) + FSuffix;
  if (mixed != WindowText()) SetWindowText(mixed);
  else if (WindowText() != Before) Perform(CN_COMMAND, WPARAM(EN_CHANGE) << 16, reinterpret_cast<LPARAM>(Handle()));
  SetSelStart(Caret);
}

// Inserts a whole string at the selection with the case rule of the edit type; hex is uppercased.
// Mixed case uses the same single-change pattern as typing.
void TAdvEdit::InsertAsTyped(const String& t) {
  switch (FEditType) {
    case etUppercase:
    case etHex: SetSelText(AnsiUpperCase(t)); break;
    case etLowerCase: SetSelText(AnsiLowerCase(t)); break;
    case etMixedCase: {
      const int caret = SelStart() + Length(t);
      const String before = WindowText();
      FBlockChange = true;
      SetSelText(t);
      FBlockChange = false;
      ApplyMixedCase(before, caret);
      break;
    }
    default: SetSelText(t);
  }
}

// DoKeyPress returning true means a handler took the character. Otherwise the handler may have
// replaced it: c is updated for the caller, and a code set to 0 also counts as taken.
bool TAdvEdit::DoKeyPressChar(Char& c) {
  TMessage m{WM_CHAR, c, 0, 0};
  TWMKey k(m);
  if (DoKeyPress(k)) return true;
  c = static_cast<Char>(k.CharCode());
  return c == 0;
}

// Kept whole: the keys every edit type shares, in order, then one case per edit type.
void TAdvEdit::WMChar(TWMKey& Message) {
  Char c = static_cast<Char>(Message.CharCode());
  FCtrlDown = CtrlDown();
  const String value = Text();
  const int pre = Length(FPrefix);

  // Ctrl+Return inserts nothing and raises no event.
  if (c == 13 && FCtrlDown) {
    Message.SetCharCode(0);
    return;
  }
  // Return fires OnKeyPress and is zeroed so that the native edit ignores it. Without default
  // handling, a key down is posted to the parent. The key up follows unless the form previews
  // keys.
  if (c == 13) {
    KeyPress(c);
    Message.SetCharCode(0);
    if (!FDefaultHandling && Parent() != nullptr) {
      PostKeyToParent(VK_RETURN, true, false);
      TCustomForm* form = GetParentForm(this);
      if (!(form != nullptr && form->KeyPreview())) PostKeyToParent(VK_RETURN, false, true);
    }
    return;
  }
  // Without default handling, Escape goes to the native edit when the form previews keys.
  // Otherwise it is posted to the parent as a down and an up, and then zeroed below.
  if (c == 27 && !FDefaultHandling && Parent() != nullptr) {
    TCustomForm* form = GetParentForm(this);
    if (form != nullptr && form->KeyPreview()) {
      TCustomEdit::WMChar(Message);
      return;
    }
    PostKeyToParent(VK_ESCAPE, true, true);
  }
  if (c == 27) {
    // The undo itself is the dialog key's; the character changes nothing.
    Message.SetCharCode(0);
    return;
  }
  // Ctrl+C, Ctrl+V and Ctrl+X go to the native edit, which turns them into the clipboard messages
  // handled further down.
  if (FCtrlDown && (c == 3 || c == 22 || c == 24)) {
    TCustomEdit::WMChar(Message);
    return;
  }
  // A read-only edit takes no typed change, also none the filters below write themselves.
  if (ReadOnly()) {
    DoKeyPressChar(c);
    return;
  }
  // When the key data carries that flag, a typed point or comma becomes the locale's decimal
  // separator.
  if (FExcelStyleDecimalSeparator && (c == u'.' || c == u',') && (Message.KeyData() & 0x00400000)) c = DecimalSep();
  // Backspace with the caret at or before the prefix end would delete prefix text, so it is
  // dropped.
  if (c == 8 && !FPrefix.empty() && SelLength() == 0 && SelStart() <= pre) return;
  // A full integer part takes no more characters before the separator. Backspace, the separator
  // and the sign still pass. With limit 3 and "123", IntegerPartLength is 4 > 3, so a '4' typed
  // there is dropped.
  if (FLengthLimit > 0 && IntegerPartLength(value) > FLengthLimit && SelLength() == 0 && SelStart() < DecimalPosition() &&
      c != 8 && c != DecimalSep() && !IsSignKey(c))
    return;
  if (c == 8) {
    // The edit is marked modified only when the backspace removes something: a selection, or a
    // character after the prefix.
    const bool removes = SelLength() > 0 || SelStart() > pre;
    const bool wasModified = FIsModified;
    if (removes) SetModified(true);
    if (!DoKeyPressChar(c)) PassChar(c);
    if (FEditType == etMoney) ReformatMoney();
    SetModified(wasModified || removes);
    UpdateLookupList();
    return;
  }
  // Ctrl+Return's line feed inserts nothing.
  if (c == 10 && FCtrlDown) return;

  const bool number = FEditType == etNumeric || FEditType == etFloat || FEditType == etMoney;
  // A sign in an unsigned number edit is dropped, but Tail still runs.
  if (c == u'-' && number && !FSigned) {
    Tail();
    return;
  }
  // Typing over a selection replaces it in one change: one OnChange.
  auto pass = [&](Char ch) {
    if (!DoKeyPressChar(ch)) PassChar(ch);
  };
  bool tail = true;
  switch (FEditType) {
    case etString:
    case etPassword:
      SetModified(true);
      pass(c);
      break;
    case etUppercase:
      pass(AnsiUpperCase(String(1, c))[0]);
      break;
    case etLowerCase:
      pass(AnsiLowerCase(String(1, c))[0]);
      break;
    case etMixedCase: {
      // The character and the case rewrite it brings are one change: one OnChange.
      const int caret = SelStart();
      const String before = WindowText();
      FBlockChange = true;
      pass(c);
      FBlockChange = false;
      ApplyMixedCase(before, caret + 1);
      break;
    }
    // Numeric edits take digits, Backspace, Tab and Return, and any character typed with Ctrl
    // down.
    case etNumeric:
      if (c == u'-' && FSigned) {
        SignChar(c);
      } else if (c == 8 || c == 9 || c == 13 || IsDigit(c) || FCtrlDown) {
        pass(c);
      }
      break;
    case etFloat:
    case etMoney: {
      // SignChar returns false over a selection in float and money edits. The '-' then continues
      // below as an ordinary accepted character.
      if (c == u'-' && FSigned && SignChar(c)) {
        tail = false;
        break;
      }
      const bool accepted = c == 8 || c == 9 || c == 13 || c == u'-' || IsDigit(c) ||
                            (FEditType == etFloat ? (c == u',' || c == u'.') : c == DecimalSep());
      if (!accepted) break;
      if (FEditType == etFloat) FloatChar(c, tail);
      else MoneyChar(c, tail);
      // A false tail means FloatChar or MoneyChar dropped the character or finished it themselves.
      if (!tail) return;
      break;
    }
    case etRange: {
      // Range, hex, alphanumeric and valid-chars edits are marked modified before the character
      // test, so refused characters mark them too.
      SetModified(true);
      if (!(c == 8 || c == 9 || c == 13 || c == u',' || c == u'-' || IsDigit(c) || c == u';')) break;
      if (IsRangeSeparator(c)) {
        const String w = WindowText();
        const int at = SelStart();
        const Char before = at > 0 ? w[size_t(at - 1)] : u' ';
        const Char here = at < Length(w) ? w[size_t(at)] : u' ';
        // No range separator may go into the prefix, or next to another separator. In "1-" with
        // the caret at the end, a second '-' is refused.
        if (at <= pre || IsRangeSeparator(before) || IsRangeSeparator(here)) return;
      }
      pass(c);
      break;
    }
    case etHex:
      SetModified(true);
      if (c == 8 || c == 9 || c == 13 || c == u'-' || IsDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'))
        pass(c);
      break;
    case etAlphaNumeric:
      SetModified(true);
      if (c == 8 || c == 9 || c == 13 || IsDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) pass(c);
      break;
    case etValidChars:
      SetModified(true);
      // Besides Backspace, only characters listed in FValidChars pass.
      if (c == 8 || FValidChars.find(c) != String::npos) pass(c);
      break;
  }
  if (tail) Tail();
}

// ---------------------------------------------------------------------------
// WM_KEYDOWN, WM_SYSKEYDOWN

void TAdvEdit::WMKeyDown(TWMKey& Message) {
  Word k = Message.CharCode();
  const bool listShown = FLookupList != nullptr && FLookupList->Visible();
  const int pre = Length(FPrefix);
  const int valueEnd = pre + Length(Text());
  const int selEnd = SelStart() + SelLength();
  // Without the lookup list, Up and Down raise only OnKeyDown. Result 1 keeps them from the native
  // edit, so the caret stays put.
  if (!listShown && (k == VK_UP || k == VK_DOWN)) {
    KeyDown(k, KeyDataToShiftState(Message.KeyData()));
    Message.SetResult(1);
    return;
  }
  // While the list shows, navigation keys move its selection and never reach the edit.
  if (listShown && FLookupListBox != nullptr) {
    const int count = FLookupListBox->Items()->Count();
    const int index = FLookupListBox->ItemIndex();
    const int page = FLookup->DisplayCount();
    switch (k) {
      case VK_RETURN: SelectLookupItem(); return;
      case VK_HOME: FLookupListBox->SetItemIndex(0); return;
      case VK_END: FLookupListBox->SetItemIndex(count - 1); return;
      // A page is the lookup's display count. With page 8: Page Up from index 12 reaches 4, and
      // from index 5 it stops at 0. Page Down stops at the last item.
      case VK_NEXT: FLookupListBox->SetItemIndex(std::min(count - 1, index + page)); return;
      case VK_PRIOR: FLookupListBox->SetItemIndex(index > page ? index - page : 0); return;
      case VK_UP: if (index > 0) FLookupListBox->SetItemIndex(index - 1); return;
      case VK_DOWN: if (index + 1 < count) FLookupListBox->SetItemIndex(index + 1); return;
      default: break;
    }
  }
  const bool ctrl = CtrlDown(), shift = ShiftDown();
  if (ctrl && (k == VK_TAB || k == VK_RETURN)) {
    TCustomEdit::WMKeyDown(Message);
    return;
  }
  // Return acts as Tab: the key becomes VK_TAB and focus moves on while the edit is visible.
  if (k == VK_RETURN && FReturnIsTab) {
    Message.SetCharCode(VK_TAB);
    if (Visible()) NextControl();
    return;
  }
  // With a suffix, Right at or past the value end is dropped, so the caret never enters the
  // suffix.
  if (k == VK_RIGHT && !FSuffix.empty() && selEnd >= valueEnd && !shift) return;
  if (k == VK_RIGHT && !FSuffix.empty() && selEnd >= valueEnd) return;
  // With a suffix, Delete at the value end would remove suffix text, so it is dropped.
  if (k == VK_DELETE && !FSuffix.empty()) {
    if (selEnd >= valueEnd && SelLength() == 0) return;
    SetModified(true);
  }
  if (k == VK_LEFT && !FPrefix.empty() && selEnd <= pre) return;
  // With a suffix, End stops at the value end. With prefix "$", suffix " kg" and value "12",
  // valueEnd is 3. With Shift, End selects from the selection start to that point.
  if (k == VK_END && !FSuffix.empty()) {
    if (shift) Select(SelStart(), valueEnd - SelStart());
    else SetSelStart(valueEnd);
    return;
  }
  // With a prefix, Home stops at the value start. With Shift, it selects from there to the
  // selection end.
  if (k == VK_HOME && !FPrefix.empty()) {
    if (shift) Select(pre, selEnd - pre);
    else SetSelStart(pre);
    return;
  }
  if (k == VK_BACK && !FPrefix.empty()) {
    // Right after the prefix, this raises only OnKeyDown. The WM_CHAR handler then decides whether
    // the backspace deletes anything.
    if (SelStart() <= pre + 1) {
      // OnKeyDown only: the deletion itself follows the character's rules.
      KeyDown(k, KeyDataToShiftState(Message.KeyData()));
      Message.SetCharCode(0);
      return;
    }
    SetModified(true);
  }
  // The value is computed as it would be after the deletion. If its integer part still exceeds the
  // limit, the key is refused.
  if (k == VK_DELETE && SelStart() >= pre) {
    String v = Text();
    const int at = SelStart() - pre;
    if (SelLength() > 0) v.erase(size_t(at), size_t(std::min(SelLength(), Length(v) - at)));
    else if (at < Length(v)) v.erase(size_t(at), 1);
    if (FLengthLimit > 0 && IntegerPartLength(v) - 1 > FLengthLimit) return;
    SetModified(true);
  }
  if (k == VK_DELETE && !ReadOnly() && !shift) {
    // The deletion is made here, so that what follows it sees its result.
    if (DoKeyDown(Message)) return;
    // Without a selection, the character at the caret is selected and replaced by nothing. At the
    // text end nothing happens.
    const int s = SelStart();
    if (SelLength() == 0) {
      if (s >= Length(WindowText())) return;
      Select(s, 1);
    }
    SetSelText(String());
    FModified = true;
    if (FEditType == etMoney) ReformatMoney();
    return;
  }
  // Every other key goes to the native edit. It may have moved the caret into the prefix, so a
  // check is posted for after this message.
  TCustomEdit::WMKeyDown(Message);
  if (!FPrefix.empty() && HandleAllocated()) PostMessage(Handle(), AEM_KEEPCARET, 0, 0);
}

void TAdvEdit::WMSysKeyDown(TWMKey& Message) {
  // Alt picks the lookup entry only while the list shows (Alt also opens menus).
  if (Message.CharCode() == VK_MENU && FLookupList != nullptr && FLookupList->Visible()) SelectLookupItem();
  TCustomEdit::WMSysKeyDown(Message);
}

// ---------------------------------------------------------------------------
// Dialog keys

void TAdvEdit::CMDialogKey(TWMKey& Message) {
  TCustomForm* form = GetParentForm(this);
  // The form offers dialog keys to all its controls: only the focused edit answers.
  if (form == nullptr || !Focused()) {
    TCustomEdit::CMDialogKey(Message);
    return;
  }
  const Word k = Message.CharCode();
  // A read-only edit holds no typing of the user's to undo: Escape keeps what the program set.
  if (k == VK_ESCAPE && FCanUndo && !ReadOnly() && !form->KeyPreview()) {
    SetText(FOldString);
    if (FFocusFontColor != clNone) Font()->SetColor(FFocusFontColor);
    SelectAll();
    SetModified(false);
    Message.SetResult(1);
    if (FDefaultHandling && Parent() != nullptr) PostKeyToParent(VK_ESCAPE, true, true);
    return;
  }
  // Return is posted back to the parent only while the parent holds the focus.
  if (k == VK_RETURN && FDefaultHandling && !form->KeyPreview() && Parent() != nullptr && Parent()->Focused())
    PostKeyToParent(VK_RETURN, true, true);
  TCustomEdit::CMDialogKey(Message);
}

// ---------------------------------------------------------------------------
// Mouse

void TAdvEdit::WMLButtonDown(TWMMouse& Message) {
  // When OleButtonDown returns true, the native edit never sees the click.
  if (!OleButtonDown(Message)) TCustomEdit::WMLButtonDown(Message);
}

void TAdvEdit::WMMouseMove(TWMMouse& Message) {
  TCustomEdit::WMMouseMove(Message);
  OleMouseMove(Message);
}

void TAdvEdit::WMLButtonUp(TWMMouse& Message) {
  OleButtonUp(Message);
  TCustomEdit::WMLButtonUp(Message);
  // OnURLClick can clear show to keep the link from opening. A link click skips the caret
  // correction below.
  if (FIsUrl && FShowURL && Focused()) {
    bool show = true;
    if (OnURLClick) OnURLClick(this, Text(), show);
    if (show) OpenURL();
    return;
  }
  // The native edit moves the caret after this message: keep it in the value afterwards.
  if ((!FPrefix.empty() || !FSuffix.empty()) && HandleAllocated()) PostMessage(Handle(), AEM_KEEPCARET, 1, 0);
}

// ---------------------------------------------------------------------------
// Clipboard

bool TAdvEdit::PasteAccepted(const String& w, const String& clip) const {
  // The integer part the text makes: at most LengthLimit characters.
  if (FLengthLimit > 0 && IntegerPartLength(w) - 1 > FLengthLimit) return false;
  // A sign only in front, and only where the edit is signed.
  const size_t minus = w.find(u'-');
  // The sign test covers the whole resulting text, not just the pasted part.
  const bool signOk = minus == String::npos || (FSigned && minus == 0);
  auto all = [&](auto pred) { return std::all_of(w.begin(), w.end(), pred); };
  switch (FEditType) {
    case etNumeric: return EditTextKind(w) == 0 && signOk;
    case etFloat:
    // Float and money edits take a pasted decimal separator only when precision allows decimals.
    case etMoney: return EditTextKind(w) <= 1 && (FPrecision > 0 || clip.find(DecimalSep()) == String::npos) && signOk;
    case etHex: return EditTextKind(w) == 0 || EditTextKind(w) == 5;
    case etAlphaNumeric:
      return all([](Char c) { return IsDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); });
    case etValidChars: return all([this](Char c) { return FValidChars.find(c) != String::npos; });
    // Range edits accept no paste.
    case etRange: return false;
    default: return true;
  }
}

void TAdvEdit::WMPaste(TMessage& Message) {
  (void)Message;
  if (ReadOnly()) return;
  if (Clipboard()->HasFormat(CF_TEXT) || Clipboard()->HasFormat(CF_UNICODETEXT)) {
    const String clip = Clipboard()->AsText();
    // The first line only (up to the first carriage return or line feed), cleaned.
    const String t = EditInputText(clip.substr(0, clip.find_first_of(u"\r\n")));
    const int pre = Length(FPrefix);
    String v = Text();
    // Converts the window selection into an offset and length inside the value, clamped so that
    // the prefix and suffix are never replaced.
    int at = std::clamp(SelStart() - pre, 0, Length(v));
    int len = std::min(SelLength(), Length(v) - at);
    // A lone "0" is the empty value of a number edit: a number pasted into it replaces it
    // rather than being put beside it ("-5" into "0" is -5, not "0-5").
    const bool number = FEditType == etNumeric || FEditType == etFloat || FEditType == etMoney;
    const bool overZero = number && v == u"0" && PasteAccepted(t, t);
    if (overZero) {
      at = 0;
      len = 1;
    }
    String w = v;
    w.replace(size_t(at), size_t(len), t);
    // A paste over a selection leaves the pasted text selected. Otherwise the caret goes after it.
    // With prefix "$", value "12", caret at the end and "34" pasted, the result is "1234" with the
    // caret at 5.
    const int newStart = len > 0 && !overZero ? at + pre : at + pre + Length(t);
    const int newLength = len > 0 && !overZero ? Length(t) : 0;
    bool allow = true;
    // The handler sees the proposed whole value and can veto the paste through allow.
    if (OnClipboardPaste) OnClipboardPaste(this, w, allow);
    if (!allow) return;
    // Only the pasted text counts against MaxLength here; the selection it replaces is subtracted.
    if (MaxLength() > 0 && Length(t) + Length(Text()) - SelLength() > MaxLength()) return;
    if (!PasteAccepted(w, t)) return;
    switch (FEditType) {
      case etString:
      case etPassword: SetText(w); break;
      case etNumeric: SetText(w); SetModified(true); break;
      case etFloat:
      case etMoney:
        SetText(w);
        // The value is written back through FloatValue, so a pasted number takes the edit's number
        // format.
        SetFloatValue(FloatValue());
        SetModified(true);
        break;
      case etUppercase: SetText(AnsiUpperCase(w)); break;
      case etMixedCase: SetText(EditMixedCase(w)); break;
      case etLowerCase: SetText(AnsiLowerCase(w)); break;
      case etHex: SetText(w); break;
      case etAlphaNumeric:
      case etValidChars: SetText(w); SetModified(true); break;
      case etRange: return;
    }
    // A reformatted money value longer than three characters is selected whole. Otherwise the
    // computed selection is restored.
    if (FEditType == etMoney && Length(Text()) > 3) SelectAll();
    else Select(newStart, newLength);
    if (FEditType == etString || FEditType == etUppercase || FEditType == etMixedCase || FEditType == etLowerCase ||
        FEditType == etPassword)
      SetModified(true);
  }
  // The lookup list and auto-tab run even when the clipboard holds no text.
  UpdateLookupList();
  if (FTabOnFullLength && FLengthLimit > 0 && Length(Text()) == FLengthLimit) NextControl();
}

// A password edit gives its text to no clipboard, as the native password edit does.
void TAdvEdit::WMCopy(TMessage& Message) {
  if (PasswordChar() != 0) return;
  bool allow = true;
  // The event gets the selected part of the value, 1-based. For "$12.5" with "12" selected, this
  // is Copy(Text(), 1, 2). FBlockCopy skips the event once and is cleared here.
  if (OnClipboardCopy && !FBlockCopy) OnClipboardCopy(this, Copy(Text(), SelStart() - Length(FPrefix) + 1, SelLength()), allow);
  FBlockCopy = false;
  if (allow) TCustomEdit::Dispatch(Message);
}

void TAdvEdit::WMCut(TMessage& Message) {
  if (PasswordChar() != 0) return;
  // FBlockCopy stays set while the cut is handled, so a copy message raised during it fires no
  // copy event.
  FBlockCopy = true;
  bool allow = true;
  if (OnClipboardCut) OnClipboardCut(this, Copy(Text(), SelStart() - Length(FPrefix) + 1, SelLength()), allow);
  if (allow) TCustomEdit::Dispatch(Message);
  FBlockCopy = false;
}

void TAdvEdit::CNCommand(TMessage& Message) {
  if (HIWORD(Message.WParam) == EN_CHANGE) {
    // FBlockChange swallows exactly one EN_CHANGE, the one from the typed character in mixed case,
    // and clears itself.
    if (FBlockChange) {
      FBlockChange = false;
      return;
    }
    if (FTransparent) Invalidate();
    if (FShowURL) {
      // The URL look is switched only when the text's link state changes.
      const bool url = IsURLText(Text());
      if (url != FIsUrl) ApplyURLLook(url);
    }
  }
  TCustomEdit::Dispatch(Message);
}

void TAdvEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PASTE: WMPaste(Message); return;
    case WM_COPY: WMCopy(Message); return;
    case WM_CUT: WMCut(Message); return;
    case CN_COMMAND: CNCommand(Message); return;
    case CM_CANCELMODE: HideLookup(); TCustomEdit::Dispatch(Message); return;
    // Caret correction posted after keys (WParam 0) and clicks (WParam 1).
    case AEM_KEEPCARET: {
      const int pre = Length(FPrefix), end = pre + Length(Text());
      const int s = SelStart(), e = s + SelLength();
      // After a key, only a bare caret in the prefix is moved to the value start.
      if (Message.WParam == 0) {
        if (!FPrefix.empty() && s < pre && SelLength() == 0) SetSelStart(pre);
        return;
      }
      // After a click, a selection reaching into the prefix selects the whole value. A caret past
      // the value end moves back to it. A selection running into the suffix is cut at the value
      // end. A caret in the prefix moves to the value start. With "$", "12" and " kg", a click at
      // 5 sets the caret to 3.
      if (!FPrefix.empty() && SelLength() > 0 && s < pre) Select(pre, Length(Text()));
      else if (!FSuffix.empty() && SelLength() == 0 && s > end) SetSelStart(end);
      else if (!FSuffix.empty() && e > end) Select(s, std::max(0, end - s));
      else if (!FPrefix.empty() && SelLength() == 0 && s < pre) SetSelStart(pre);
      return;
    }
    default: TCustomEdit::Dispatch(Message);
  }
}
