// The drop-down edit's value text: edit types, prefix and suffix, number conversion, the
// character filter, the protected keys, clipboard, and formatting on entering and leaving.

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "controls/VevAzez.h"
#include "dropdowns/AdvDropDown.h"
#include "dropdowns/AdvDropDown_p.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"

namespace {
bool IsAsciiLetter(Char c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
// 1-based position of Ch in S, 0 when absent.
int PosOf(Char Ch, const String& S) {
  const size_t p = S.find(Ch);
  return p == String::npos ? 0 : static_cast<int>(p) + 1;
}
// Posted by a Delete key on money text: the edit deletes after the key's message.
constexpr UINT CM_MONEYDELETED = WM_APP + 0x0B04;
}  // namespace

// ---------------------------------------------------------------------------
// Value text

String TAdvCustomDropDown::Text() const {
  // Cuts the decorations off the whole edit text: with prefix "$" and suffix " kg", "$12 kg" gives
  // "12", and "12" without the prefix stays "12".
  String t = EditText();
  if (!FPrefix.empty() && t.compare(0, FPrefix.size(), FPrefix) == 0) t.erase(0, FPrefix.size());
  // The suffix goes only when the text ends with it (text written directly may not have it).
  if (!FSuffix.empty() && t.size() >= FSuffix.size() && t.compare(t.size() - FSuffix.size(), FSuffix.size(), FSuffix) == 0)
    t.erase(t.size() - FSuffix.size());
  return t;
}

// Writes the whole edit text, decorations included, without the number formatting, upper-casing,
// FOldText and modified-flag work that SetText does.
void TAdvCustomDropDown::SetEditTextRaw(const String& Value) { TControl::SetText(Value); }

// Value is the bare value; the prefix and suffix are added around it. Number types never show an
// empty value: "" becomes "0". With precision 2, float "3.14159" becomes "3.14", and money goes
// through %n, so the format settings' grouping appears.
void TAdvCustomDropDown::SetText(const String& Value) {
  String v = Value;
  if (v.empty() && (FEditType == etNumeric || FEditType == etFloat || FEditType == etMoney || FEditType == etHex))
    v = u"0";
  // The literal "Error" is kept as it stands instead of going through TextToFloat, which would
  // turn it into 0.
  if (FPrecision > 0 && !v.empty() && v != u"Error") {
    if (FEditType == etMoney) v = Format(u"%.*n", {int(FPrecision), TextToFloat(v)});
    else if (FEditType == etFloat) v = Format(u"%.*f", {int(FPrecision), TextToFloat(v)});
  }
  // Hex text is stored in capitals, so "ff" becomes "FF", and FOldText below records the
  // upper-cased value.
  if (FEditType == etHex) v = AnsiUpperCase(v);
  SetEditTextRaw(FPrefix + v + FSuffix);
  FOldText = v;
  // WMKillFocus puts this flag back after its own reformatting, so that formatting does not count
  // as a write by the program.
  FSetSinceOpening = true;
  // A write from code is not the user's edit. SetModified itself does nothing while loading, with
  // the editor disabled or when read-only.
  SetModified(false);
}

// Unlike SetText, the caller's string becomes the entire edit text, so it must carry any prefix
// and suffix itself. Text() strips them only where they are present.
void TAdvCustomDropDown::SetTextDirect(const String& Value) { SetEditTextRaw(Value); }

// Thousand separators are removed first, so "1,234.5" reads as 1234.5 where ',' groups digits.
// Anything still unreadable gives 0 rather than an error.
double TAdvCustomDropDown::TextToFloat(const String& Text) const {
  double v = 0;
  if (!TryStrToFloat(StripThousandSeparators(Text), v, FormatSettings)) return 0;
  return v;
}

// Only string, numeric, float, money and hex text gives a value; every other edit type gives 0.
double TAdvCustomDropDown::GetFloatValue() {
  const String t = Text();
  switch (FEditType) {
    case etString: {
      // The runtime's locale-free reading: '.' is the decimal point; unreadable text is 0.
      TFormatSettings fs = FormatSettings;
      fs.DecimalSeparator = u'.';
      fs.ThousandSeparator = 0;
      double v = 0;
      return TryStrToFloat(t, v, fs) ? v : 0;
    }
    case etNumeric:
    case etFloat:
      // A lone "-" is what SignKey can leave while a negative number is typed; it and "Error" read
      // as 0.
      if (t.empty() || t == u"Error" || t == u"-") return 0;
      return TextToFloat(t);
    case etMoney: {
      if (t.empty()) return 0;
      String s = StripThousandSeparators(t);
      // A trailing decimal separator, as in "12." while typing, is dropped before reading.
      if (!s.empty() && s.back() == DecimalSeparatorChar()) s.pop_back();
      if (s.empty() || s == u"-") return 0;
      return TextToFloat(s);
    }
    case etHex:
      // Hex text is read as an integer, so "FF" gives 255; empty text gives 0 without calling
      // HexToInt.
      return t.empty() ? 0 : HexToInt(t);
    default:
      return 0;
  }
}

// A negative precision writes the shortest form through %g; otherwise exactly p decimals are
// written. Each path goes through SetText, which may format again by FPrecision, and then marks
// the edit modified.
void TAdvCustomDropDown::SetFloatValue(double X) {
  const int p = FPrecision;
  switch (FEditType) {
    case etString:
    case etFloat:
      SetText(p < 0 ? Format(u"%g", {X}) : Format(u"%.*f", {p, X}));
      break;
    case etNumeric:
      SetText(p < 0 ? Format(u"%g", {X}) : Format(u"%.*n", {p, X}));
      break;
    case etMoney:
      // Money is written plain and then regrouped, so FAutoThousandSeparator decides whether
      // grouping shows.
      SetText(p < 0 ? Format(u"%g", {X}) : Format(u"%.*f", {p, X}));
      ApplyThousandSeparators();
      break;
    case etHex: {
      // Clamped into 32 bits before the fraction is cut (no undefined conversion).
      double c = std::isnan(X) ? 0 : std::clamp(X, double(std::numeric_limits<int32_t>::min()),
                                                   double(std::numeric_limits<int32_t>::max()));
      // The fraction is truncated toward zero, so 255.9 gives "FF".
      SetText(IntToHex(static_cast<int32_t>(std::trunc(c)), 0));
      break;
    }
    default:
      break;
  }
  // This undoes SetText's SetModified(false): a value set through this method counts as modified.
  SetModified(true);
}

// Only number types take an integer. For other types nothing is written, but the edit is still
// marked modified.
void TAdvCustomDropDown::SetIntValue(int N) {
  switch (FEditType) {
    case etNumeric:
    case etFloat: SetText(IntToStr(N)); break;
    case etMoney:
      SetText(IntToStr(N));
      ApplyThousandSeparators();
      break;
    case etHex: SetText(IntToHex(int32_t(N), 0)); break;
    default: break;
  }
  SetModified(true);
}

// After the switch, text the new type cannot hold is reset by ClassifyNumericText's class. Numeric
// keeps only class 0, float and money also keep class 1, and hex keeps class 0 or 5. Other types
// keep any text.
void TAdvCustomDropDown::SetEditType(TDropDownEditType Value) {
  if (Value == FEditType) return;
  FEditType = Value;
  if (Value == etPassword) {
    SetPasswordChar(u'*');
    FCanUndo = false;
    if (HandleAllocated()) RecreateWnd();
  } else {
    SetPasswordChar(0);
  }
  const int c = ClassifyNumericText(Text());
  if (Value == etNumeric && c != 0) SetIntValue(0);
  else if ((Value == etFloat || Value == etMoney) && c > 1) SetFloatValue(0);
  else if (Value == etHex && c != 0 && c != 5) SetIntValue(0);
}

// Ignored for numeric and hex. Otherwise the current value is shown again with the new decimals,
// so 3.14159 at precision 2 shows "3.14". Text of a class above 1 is replaced by 0.
void TAdvCustomDropDown::SetPrecision(int Value) {
  if (Value == FPrecision) return;
  if (FEditType != etString && FEditType != etFloat && FEditType != etMoney) return;
  FPrecision = static_cast<int16_t>(Value);
  if (ClassifyNumericText(Text()) > 1) SetFloatValue(0);
  else SetFloatValue(GetFloatValue());
}

// The inherited flag and FIsModified move together. While loading, with the editor disabled or
// read-only, neither changes.
void TAdvCustomDropDown::SetModified(bool Value) {
  if (IsLoading() || !FEditorEnabled || ReadOnly()) return;
  TCustomMaskEdit::SetModified(Value);
  FIsModified = Value;
}

void TAdvCustomDropDown::SelectAll() {
  // Exactly the value text.
  Select(Length(FPrefix), Length(Text()));
}

// The caret lands just before the decimal separator, or at the value's start when there is none.
// With prefix "$" and value "12.50", the separator is at 3, so the caret goes to 1 + 3 - 1 = 3,
// between "2" and ".".
void TAdvCustomDropDown::SelectBeforeDecimal() {
  const int p = PosOf(DecimalSeparatorChar(), Text());
  Select(p > 0 ? Length(FPrefix) + p - 1 : Length(FPrefix), 0);
}

// One step further than SelectBeforeDecimal: 4 in the same example, ready for the decimals.
void TAdvCustomDropDown::SelectAfterDecimal() {
  const int p = PosOf(DecimalSeparatorChar(), Text());
  Select(p > 0 ? Length(FPrefix) + p : Length(FPrefix), 0);
}

// Rebuilds the edit text as prefix, sign, regrouped integer part, fraction as typed, and suffix.
// The integer digits come from GetFloatValue, while the fraction keeps its typed digits, so
// "-1234.5" gives "-1,234.5" with grouping on.
void TAdvCustomDropDown::ApplyThousandSeparators() {
  // 1.
  String v = Text();
  // The length and caret are taken before the rewrite so that step 6 can derive the caret's shift.
  const int m0 = Length(v), c = SelStart();
  if (v.empty()) return;
  // 2.
  String sign;
  if (v[0] == u'-') {
    sign = u"-";
    v.erase(0, 1);
  }
  // 3. The whole fraction, separator included.
  String f;
  if (const size_t d = v.find(DecimalSeparatorChar()); d != String::npos) f = v.substr(d);
  // 4. The integer part, with separators when asked for.
  const double whole = std::trunc(std::fabs(GetFloatValue()));
  // Both formats add decimals from the format settings, and %n also adds grouping. The decimals
  // are cut off on the next line.
  String i = Format(FAutoThousandSeparator ? u"%n" : u"%f", {whole});
  if (const size_t d = i.find(DecimalSeparatorChar()); d != String::npos) i.erase(d);
  // 5. The change this makes is not reported as the user's.
  const String edit = FPrefix + sign + i + f + FSuffix;
  // Set only when the text really differs. Dispatch then swallows the one EN_CHANGE this rewrite
  // produces and clears the flag.
  FBlockChange = edit != EditText();
  SetEditTextRaw(edit);
  // 6. The caret keeps its distance from the end.
  Select(std::max(0, c + (Length(Text()) - m0)), 0);
}

// Called after Backspace and by the posted Delete message. An empty value or a lone "-" is left
// alone, since regrouping would turn "-" into "-0".
void TAdvCustomDropDown::RegroupMoney() {
  if (FEditType != etMoney) return;
  const String v = Text();
  if (!v.empty() && v != u"-") ApplyThousandSeparators();
}

// Without a window handle nothing is posted, and no regrouping follows the Delete.
void TAdvCustomDropDown::MoneyDeleteKey() {
  if (FEditType == etMoney && HandleAllocated()) PostMessage(Handle(), CM_MONEYDELETED, 0, 0);
}

// ---------------------------------------------------------------------------
// Helpers of the filter

// The 1-based position of the decimal separator in T without thousand separators (its length
// + 1 when it has none), one less for a sign: the count of integer digits plus one.
int TAdvCustomDropDown::IntegerPartLength(const String& T) const {
  const String s = StripThousandSeparators(T);
  int p = PosOf(DecimalSeparatorChar(), s);
  if (p == 0) p = Length(s) + 1;
  // The minus counts only for signed number types. "-1,234.5" becomes "-1234.5", with the
  // separator at 6, minus one for the sign: 5, four digits plus one.
  if (FSigned && IsNumericType() && T.find(u'-') != String::npos) --p;
  return p;
}

// Gives a caret index in the whole edit text that is just past the separator, or past the suffix
// when there is none. With prefix "$" and "12.5" this is 4, so carets 0 to 3 count as before the
// separator.
int TAdvCustomDropDown::DecimalSeparatorPos() const {
  const String v = Text();
  const int p = PosOf(DecimalSeparatorChar(), v);
  return p > 0 ? Length(FPrefix) + p : Length(FPrefix) + Length(v) + Length(FSuffix) + 1;
}

bool TAdvCustomDropDown::IsSignKey(Char K) const { return K == u'-' && FSigned && IsNumericType(); }

// True when the caret is in the fraction and the fraction already holds FPrecision digits. With
// precision 2, "12.34" and the caret after "3" give d = 4: 5 - 4 = 1 is at most 2, the separator
// is at 3, 4 >= 3, and 5 - 3 = 2 >= 2, so it is true.
bool TAdvCustomDropDown::PrecisionReached(const String& Value, int Caret) const {
  const int d = Caret - Length(FPrefix);
  if (FPrecision <= 0 || Length(Value) - d > FPrecision) return false;
  const int s = PosOf(DecimalSeparatorChar(), Value);
  if (s == 0) return false;
  return d >= s && Length(Value) - s >= FPrecision;
}

// Walks the separators from left to right, cutting the text after each one and lowering b by q
// when the separator lay before it. A distance below 3 from any separator gives true, and so does
// a nearest distance above 3. Text without separators gives false.
bool TAdvCustomDropDown::ThousandSeparatorTooClose(const String& Value, int Caret) const {
  int b = Caret - Length(FPrefix);
  const Char sep = ThousandSeparatorChar();
  String v = Value;
  if (v.find(sep) == String::npos) return false;
  int m = Length(v);
  for (int q = PosOf(sep, v); q > 0; q = PosOf(sep, v)) {
    m = std::min(m, std::abs(q - b));
    if (std::abs(q - b) < 3) return true;
    if (q < b) b -= q;
    v.erase(0, static_cast<size_t>(q));
  }
  return m > 3;
}

// Predicts the value after a deletion: the selection goes, or with none, one character at the
// caret (Delete) or before it (Backspace). Positions are clamped into the value, so a caret in the
// prefix or suffix still gives a valid erase.
String TAdvCustomDropDown::TextWithoutSelection(bool CharBeforeCaret) const {
  String v = Text();
  const int pre = Length(FPrefix);
  int s = SelStart() - pre, l = SelLength();
  if (l == 0) {
    if (CharBeforeCaret) --s;
    l = 1;
  }
  s = std::clamp(s, 0, Length(v));
  l = std::clamp(l, 0, Length(v) - s);
  v.erase(static_cast<size_t>(s), static_cast<size_t>(l));
  return v;
}

// On a numeric edit with the whole value selected, the value becomes a lone "-" so that a negative
// number can be typed. Otherwise the sign toggles.
void TAdvCustomDropDown::SignKey() {
  const int c = SelStart(), pre = Length(FPrefix);
  const String v = Text();
  if (FEditType == etNumeric && SelLength() == Length(v) && SelStart() == pre && !v.empty()) {
    SetEditTextRaw(FPrefix + u"-" + FSuffix);
    Select(pre + 1, 0);
    return;
  }
  // The sign goes before or comes off the value; prefix and suffix stay where they are.
  if (v.find(u'-') == String::npos) {
    SetEditTextRaw(FPrefix + u"-" + v + FSuffix);
    Select(c + 1, 0);
    SetModified(true);
  } else {
    SetEditTextRaw(FPrefix + v.substr(1) + FSuffix);
    // Removing the sign takes off the first character. The caret moves back one but not into the
    // prefix: with "$-12" and the caret at 3, it moves to 2.
    Select(c >= 1 && c > pre ? c - 1 : pre, 0);
    // Removing the sign marks float and money as modified, but not numeric.
    if (FEditType == etFloat || FEditType == etMoney) SetModified(true);
  }
}

// ---------------------------------------------------------------------------
// Typed characters

namespace {
// The character is swallowed: the edit sees nothing.
void DropChar(TWMKey& Message) { Message.SetCharCode(0); }
}  // namespace

// A typed character on its way through the filter, and the edit as it stood when it came.
struct TAdvCustomDropDown::TTypedChar {
  TTypedChar(TWMKey& AMessage, Char AK, bool ACtrl, String AV, int APre, int ACaret, int ASel)
      : Message(AMessage), K(AK), Ctrl(ACtrl), V(std::move(AV)), Pre(APre), Caret(ACaret), Sel(ASel) {}
  // A reference: each stage writes the resulting character code back into the caller's message. V,
  // Caret and Sel are a snapshot that is not refreshed when a stage edits the text.
  TWMKey& Message;
  Char K;
  bool Ctrl;
  // The value text, the prefix's length, the caret and the selection's length.
  String V;
  int Pre, Caret, Sel;
  // Read once the control keys are through.
  Char Dec = 0, Thou = 0;
  String SelText;
  bool SelHasDec = false, ValHasDec = false;
};

// Three stages run in order: Enter and Escape, keys handled apart from the edit type, then the
// type's own filter. A stage returning true has handled the key and ends the chain. Ctrl is read
// from the live keyboard state.
void TAdvCustomDropDown::TypedChar(TWMKey& Message) {
  TTypedChar C{Message, static_cast<Char>(Message.CharCode()), GetKeyState(VK_CONTROL) < 0, Text(), Length(FPrefix),
               SelStart(), SelLength()};
  if (TypedEnterOrEscape(C)) return;
  if (TypedEditingKey(C)) return;
  FilterTypedChar(C);
}

// OnKeyPress, through DoKeyPress, may replace the character. The character is then inserted here
// and the message zeroed, so the edit does not insert it a second time. A replacement below 32 or
// a full MaxLength inserts nothing and returns false.
bool TAdvCustomDropDown::InsertTypedChar(TWMKey& Message, Char Ch) {
  Message.SetCharCode(Ch);
  if (DoKeyPress(Message)) return false;
  Ch = static_cast<Char>(Message.CharCode());
  Message.SetCharCode(0);
  if (Ch < 32) return false;
  // Counted on the whole edit text, decorations included: with MaxLength 10, ten characters and no
  // selection, the key is refused, while a one-character selection lets it replace that character.
  if (MaxLength() > 0 && Length(EditText()) - SelLength() + 1 > MaxLength()) return false;
  TCustomMaskEdit::SetSelText(String(1, Ch));
  TCustomMaskEdit::SetModified(true);
  return true;
}

// Removes the selection, or with none the character before the caret. At position 0 nothing is
// removed, yet the edit is still marked modified.
void TAdvCustomDropDown::TypedBackspace(TWMKey& Message) {
  if (DoKeyPress(Message)) return;
  Message.SetCharCode(0);
  if (SelLength() > 0) {
    TCustomMaskEdit::SetSelText(String());
  } else if (SelStart() > 0) {
    Select(SelStart() - 1, 1);
    TCustomMaskEdit::SetSelText(String());
  }
  TCustomMaskEdit::SetModified(true);
}

void TAdvCustomDropDown::PassTypedChar(TWMKey& Message, Char Ch) {
  // Backspace and printable characters are applied here. Other control characters go to the edit's
  // own WM_CHAR handling with their code restored.
  if (Ch == kBackspace) TypedBackspace(Message);
  else if (Ch < 32) {
    Message.SetCharCode(Ch);
    TCustomMaskEdit::WMChar(Message);
  } else {
    InsertTypedChar(Message, Ch);
  }
}

// Runs this class's SetModified again so that FIsModified catches up with the inherited flag,
// which InsertTypedChar and TypedBackspace set directly.
void TAdvCustomDropDown::ReassertModified() {
  if (Modified()) SetModified(true);
}

// Ctrl+Enter is swallowed with result 1. Plain Enter goes to OnKeyPress on a local copy, so the
// handler cannot change this message. Unless default handling is on, Enter is then posted to the
// parent, without the key-up when the form previews keys.
bool TAdvCustomDropDown::TypedEnterOrEscape(TTypedChar& C) {
  TWMKey& Message = C.Message;
  if (C.K == kEnter) {
    if (C.Ctrl) {
      DropChar(Message);
      Message.SetResult(1);
      return true;
    }
    Char local = kEnter;
    if (OnKeyPress) OnKeyPress(this, local);
    DropChar(Message);
    if (!FDefaultHandling && Parent() != nullptr) {
      PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_RETURN, 0);
      TCustomForm* form = GetParentForm(this);
      if (form == nullptr || !form->KeyPreview()) PostMessage(Parent()->Handle(), WM_KEYUP, VK_RETURN, 0);
    }
    return true;
  }
  if (C.K == kEscape) {
    if (!FDefaultHandling && Parent() != nullptr) {
      TCustomForm* form = GetParentForm(this);
      // With key preview on, nothing is posted. The edit handles Escape and the chain ends.
      if (form != nullptr && form->KeyPreview()) {
        TCustomMaskEdit::WMChar(Message);
        return true;
      }
      PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
      PostMessage(Parent()->Handle(), WM_KEYUP, VK_ESCAPE, 0);
    }
    // Escape types nothing: it neither goes through the edit type nor marks the text modified.
    TCustomMaskEdit::WMChar(Message);
    return true;
  }
  return false;
}

bool TAdvCustomDropDown::TypedEditingKey(TTypedChar& C) {
  TWMKey& Message = C.Message;
  Char& K = C.K;
  const String& v = C.V;
  // Clipboard keys.
  if (C.Ctrl && (K == 3 || K == 22 || K == 24)) {
    TCustomMaskEdit::WMChar(Message);
    return true;
  }
  // The keypad's '.' and ',' type the decimal separator.
  if (FExcelStyleDecimalSeparator && (K == u'.' || K == u',') && (Message.KeyData() & 0x00400000) != 0)
    K = DecimalSeparatorChar();
  // Backspace does not eat into the prefix.
  if (K == kBackspace && !FPrefix.empty() && C.Caret <= C.Pre && C.Sel == 0) {
    DropChar(Message);
    return true;
  }
  // The digit limit before the decimal separator.
  if (FLengthLimit > 0 && IntegerPartLength(v) > FLengthLimit && C.Sel == 0 && C.Caret < DecimalSeparatorPos() &&
      K != kBackspace && K != DecimalSeparatorChar() && !IsSignKey(K)) {
    DropChar(Message);
    return true;
  }
  if (K == kBackspace) {
    // wouldStay is judged before the deletion. Change is raised here only when the value ends up
    // empty although the prediction left text.
    const bool wouldStay = !TextWithoutSelection(true).empty();
    TypedBackspace(Message);
    if (Text().empty() && wouldStay) Change();
    // Money is regrouped after each Backspace; RegroupMoney does nothing for other types.
    RegroupMoney();
    return true;
  }
  if (C.Ctrl && K == 10) {
    DropChar(Message);
    return true;
  }
  if (K == u'-' && IsNumericType() && !FSigned) {
    DropChar(Message);
    return true;
  }
  return false;
}

bool TAdvCustomDropDown::TypedSeparatorOrDecimals(TTypedChar& C) {
  TWMKey& Message = C.Message;
  const Char K = C.K, dec = C.Dec;
  const String& v = C.V;
  const int caret = C.Caret;
  if ((K == C.Thou || K == dec) && ThousandSeparatorTooClose(v, caret)) {
    DropChar(Message);
    return true;
  }
  // When the fraction is full, a digit typed inside the fraction overwrites the digit after the
  // caret by selecting it; a digit at the end, or a separator, is dropped. With precision 2,
  // "1.25" and the caret before "5", typing 9 gives "1.29".
  if (PrecisionReached(v, caret) && (IsDigit(K) || K == dec) && C.Sel == 0) {
    const int s = PosOf(dec, v);
    if (!(FPrecision >= 1 && caret - C.Pre >= s && IsDigit(K) && caret - C.Pre < Length(v))) {
      DropChar(Message);
      return true;
    }
    Select(caret, 1);
  }
  // Only with an empty edit text and the caret at 0: a typed separator becomes "0" plus the
  // separator, with the caret after both.
  if (caret == 0 && v.empty() && K == dec) {
    DropChar(Message);
    SetEditTextRaw(String(u"0") + dec);
    Select(2, 0);
    SetModified(true);
    return true;
  }
  return false;
}

void TAdvCustomDropDown::FilterTypedChar(TTypedChar& C) {
  TWMKey& Message = C.Message;
  const Char K = C.K;
  C.Dec = DecimalSeparatorChar();
  C.Thou = ThousandSeparatorChar();
  C.SelText = SelText();
  C.SelHasDec = C.SelText.find(C.Dec) != String::npos;
  C.ValHasDec = C.V.find(C.Dec) != String::npos;
  switch (FEditType) {
    case etString:
    case etPassword:
      SetModified(true);
      PassTypedChar(Message, K);
      break;
    case etNumeric:
      if (K == u'-') {
        DropChar(Message);
        SignKey();
        return;
      }
      // Ctrl combinations pass too. Any other character, including the decimal separator, is
      // dropped.
      if (K == kBackspace || K == kTab || K == kEnter || IsDigit(K) || C.Ctrl) PassTypedChar(Message, K);
      else DropChar(Message);
      break;
    case etFloat: TypedFloatChar(C); break;
    case etUppercase:
      // Case is converted one character at a time, and the first character of the result is the
      // one inserted.
      PassTypedChar(Message, AnsiUpperCase(String(1, K))[0]);
      ReassertModified();
      break;
    case etLowerCase:
      PassTypedChar(Message, AnsiLowerCase(String(1, K))[0]);
      ReassertModified();
      break;
    case etMixedCase: TypedMixedCaseChar(C); break;
    case etMoney: TypedMoneyChar(C); break;
    case etRange: TypedRangeChar(C); break;
    case etHex:
      // Both letter cases and '-' pass; SetText upper-cases hex text when it is next set.
      if (K == kBackspace || K == kTab || K == kEnter || K == u'-' || IsDigit(K) || (K >= u'A' && K <= u'F') ||
          (K >= u'a' && K <= u'f')) {
        SetModified(true);
        PassTypedChar(Message, K);
      } else {
        DropChar(Message);
      }
      break;
    case etAlphaNumeric:
      if (K == kBackspace || K == kTab || K == kEnter || IsDigit(K) || IsAsciiLetter(K)) {
        SetModified(true);
        PassTypedChar(Message, K);
      } else {
        DropChar(Message);
      }
      break;
    case etValidChars:
      // Backspace always passes; Tab and Enter pass only when they are in FValidChars.
      if (K == kBackspace || FValidChars.find(K) != String::npos) {
        SetModified(true);
        PassTypedChar(Message, K);
      } else {
        DropChar(Message);
      }
      break;
  }
}

void TAdvCustomDropDown::TypedFloatChar(TTypedChar& C) {
  TWMKey& Message = C.Message;
  const Char K = C.K, dec = C.Dec, thou = C.Thou;
  const String& v = C.V;
  // ',' and '.' are dropped unless the locale uses that character as its decimal or thousand
  // separator.
  if (K == u',' && dec != u',' && thou != u',') { DropChar(Message); return; }
  if (K == u'.' && dec != u'.' && thou != u'.') { DropChar(Message); return; }
  if (!(K == kBackspace || K == kTab || K == kEnter || K == u',' || K == u'-' || K == u'.' || IsDigit(K))) {
    DropChar(Message);
    return;
  }
  // A second decimal separator, or one where no decimals are allowed.
  if (K == dec && !C.SelHasDec && (C.ValHasDec || FPrecision == 0)) {
    // When decimals are allowed, the caret jumps past the existing separator instead, so typing
    // '.' in "12.5" moves the caret into the decimals.
    if (FPrecision > 0) SelectAfterDecimal();
    DropChar(Message);
    return;
  }
  // A second ',' is refused when ',' is not the grouping character, unless the selection being
  // replaced holds the first.
  if (K == u',' && v.find(u',') != String::npos && C.SelText.find(u',') == String::npos && thou != u',') {
    DropChar(Message);
    return;
  }
  if (TypedSeparatorOrDecimals(C)) return;
  // A minus with nothing selected toggles the sign; with a selection, it replaces the selection as
  // a plain character.
  if (K == u'-' && SelLength() == 0) {
    DropChar(Message);
    SignKey();
    return;
  }
  PassTypedChar(Message, K);
  ReassertModified();
}

void TAdvCustomDropDown::TypedMixedCaseChar(TTypedChar& C) {
  const Char K = C.K;
  if (K >= 32) {
    if (InsertTypedChar(C.Message, K)) {
      // The value is re-cased; prefix and suffix stay as they are.
      const int c = SelStart();
      const String e = EditText();
      // Decorations are added again only where the edit text still carries them, so text written
      // directly without them gets none.
      const bool prefixed = !FPrefix.empty() && e.starts_with(FPrefix);
      const bool suffixed = !FSuffix.empty() && e.ends_with(FSuffix);
      SetEditTextRaw((prefixed ? FPrefix : String()) + ToMixedCase(Text()) + (suffixed ? FSuffix : String()));
      Select(c, 0);
    }
  } else {
    PassTypedChar(C.Message, K);
  }
  ReassertModified();
}

void TAdvCustomDropDown::TypedMoneyChar(TTypedChar& C) {
  TWMKey& Message = C.Message;
  const Char K = C.K, dec = C.Dec;
  const String& v = C.V;
  if (K == dec && (C.ValHasDec || FPrecision == 0)) {
    if (FPrecision > 0) {
      // With the whole value selected, a separator resets the value to "0" plus separator plus
      // "0", which SetText formats to FPrecision decimals.
      if (C.Sel > 0 && C.Sel >= Length(v)) SetText(String(u"0") + dec + u"0");
      SelectAfterDecimal();
    }
    DropChar(Message);
    return;
  }
  // Only the locale's decimal separator passes; a typed thousand separator is dropped, since
  // grouping is rebuilt after each digit.
  if (!(K == kBackspace || K == kTab || K == kEnter || K == u'-' || IsDigit(K) || K == dec)) {
    DropChar(Message);
    return;
  }
  if (TypedSeparatorOrDecimals(C)) return;
  if (K == u'-' && SelLength() == 0) {
    DropChar(Message);
    SignKey();
    SetModified(true);
    return;
  }
  PassTypedChar(Message, K);
  const String now = Text();
  if (!now.empty() && now != u"-") {
    // Right after a decimal separator, neither the modified flag nor the grouping is refreshed.
    if (K == dec) return;
    ReassertModified();
    ApplyThousandSeparators();
  }
}

void TAdvCustomDropDown::TypedRangeChar(TTypedChar& C) {
  TWMKey& Message = C.Message;
  const Char K = C.K;
  const int caret = C.Caret;
  if (K == kBackspace || K == kTab || K == kEnter || K == u',' || K == u'-' || IsDigit(K) || K == u';') {
    SetModified(true);
    // A separator, as IsRangeSeparator judges it, is refused at or before the prefix's end and
    // next to another separator in the edit text, so no empty part can be typed.
    if (IsRangeSeparator(K)) {
      const String e = EditText();
      const bool before = caret > 0 && caret - 1 < Length(e) && IsRangeSeparator(e[static_cast<size_t>(caret - 1)]);
      const bool at = caret < Length(e) && IsRangeSeparator(e[static_cast<size_t>(caret)]);
      if (caret <= C.Pre || before || at) {
        DropChar(Message);
        return;
      }
    }
    PassTypedChar(Message, K);
  } else {
    DropChar(Message);
  }
}

void TAdvCustomDropDown::WMChar(TWMKey& Message) {
  // With the editor disabled, every typed character is swallowed.
  if (!FEditorEnabled) {
    Message.SetCharCode(0);
    return;
  }
  TypedChar(Message);
}

// ---------------------------------------------------------------------------
// Keys that protect the prefix and the suffix

bool TAdvCustomDropDown::ProtectKey(Word& Key, TShiftState Shift) {
  // Returns false when the key must not reach the edit, either because it would move into or
  // delete from the prefix or suffix, or because it was carried out here (Home, End). With "$",
  // "12" and " kg", end is 3, so Right with the caret at 3 is stopped.
  const int pre = Length(FPrefix), n = Length(Text());
  // The end of the value, counted from the start of the edit text.
  const int end = pre + n;
  const int caret = SelStart(), e = caret + SelLength();
  const bool shift = Shift.Contains(ssShift);
  switch (Key) {
    case VK_RIGHT:
      if (!FSuffix.empty() && e >= end && !shift) return false;
      break;
    case VK_DELETE:
      if (!FSuffix.empty() && e >= end && SelLength() == 0) return false;
      // IntegerPartLength counts one more than the digits. Delete is refused when the result would
      // hold more integer digits than the limit, as when removing the separator joins both parts.
      if (caret >= pre && FLengthLimit > 0 && IntegerPartLength(TextWithoutSelection(false)) - 1 > FLengthLimit)
        return false;
      SetModified(true);
      break;
    case VK_LEFT:
      if (!FPrefix.empty() && pre >= e && !shift) return false;
      if (!FPrefix.empty() && pre >= caret && shift) return false;
      break;
    case VK_END:
      if (FSuffix.empty()) break;
      if (shift) Select(caret, end - caret);
      else Select(end, 0);
      return false;
    case VK_HOME:
      if (FPrefix.empty()) break;
      // Selects the whole value, with start and end passed in reverse order.
      if (shift) Perform(EM_SETSEL, WPARAM(end), LPARAM(pre));
      else Select(pre, 0);
      return false;
    case VK_BACK:
      if (!FPrefix.empty()) {
        // Backspace at or before the prefix's end with no selection would delete the prefix, so it
        // is stopped.
        if (caret <= pre && SelLength() == 0) return false;
        SetModified(true);
      }
      break;
    default:
      break;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Clipboard

void TAdvCustomDropDown::WMPaste(TMessage& Message) {
  Message.Result = 0;
  // 1.
  if (ReadOnly() || !FEditorEnabled) return;
  // Only text is pasted; other clipboard formats are ignored.
  if (!Clipboard()->HasFormat(CF_TEXT)) return;
  PasteText(Clipboard()->AsText());
}

// The pasted text replaces the value's selection, then passes OnClipboardPaste, MaxLength and the
// type's check. Float and money are then written again through SetFloatValue, so money regains its
// grouping.
void TAdvCustomDropDown::PasteText(const String& clip) {
  // A number edit takes a number: a sign only in front, and only where the edit is signed.
  auto isNumber = [this, &clip](const String& w) {
    const size_t minus = w.find(u'-');
    if (minus != String::npos && !(FSigned && minus == 0)) return false;
    if (FEditType == etNumeric) return ClassifyNumericText(w) == 0;
    // Float and money also accept class 1, but a decimal separator in the clipboard text is
    // refused when precision is 0.
    return ClassifyNumericText(w) <= 1 && (FPrecision != 0 || clip.find(DecimalSeparatorChar()) == String::npos);
  };
  // 2. The text in place of the selection of the value. A lone "0" is the empty value of a number
  // edit: a number pasted into it replaces it ("-5" into "0" is -5, not "0-5").
  const String v = Text();
  const int pre = Length(FPrefix);
  int s = std::clamp(SelStart() - pre, 0, Length(v));
  int l = std::clamp(SelLength(), 0, Length(v) - s);
  const bool overZero = IsNumericType() && v == u"0" && isNumber(clip);
  if (overZero) {
    s = 0;
    l = 1;
  }
  // With value "12345", "3" selected and clip "9", merged is "12945", and the new "9" ends up
  // selected. With nothing selected, the caret goes after the pasted text.
  const String merged = v.substr(0, size_t(s)) + clip + v.substr(size_t(s + l));
  const int newCaret = pre + s;
  const int newSel = l > 0 && !overZero ? Length(clip) : 0;
  const int caretAfter = l > 0 && !overZero ? newCaret : newCaret + Length(clip);
  // 3.
  bool allow = true;
  if (OnClipboardPaste) OnClipboardPaste(this, merged, allow);
  if (!allow) return;
  // 4. The whole edit text stays within MaxLength.
  if (MaxLength() > 0 && Length(clip) + Length(EditText()) - l > MaxLength()) return;
  // 5.
  switch (FEditType) {
    case etString:
    case etPassword: SetText(merged); break;
    case etNumeric:
      if (isNumber(merged)) {
        SetText(merged);
        SetModified(true);
      }
      break;
    case etFloat:
    case etMoney:
      if (isNumber(merged)) {
        SetText(merged);
        SetFloatValue(GetFloatValue());
        SetModified(true);
      }
      break;
    case etUppercase: SetText(AnsiUpperCase(merged)); break;
    case etMixedCase: SetText(ToMixedCase(merged)); break;
    case etLowerCase: SetText(AnsiLowerCase(merged)); break;
    case etAlphaNumeric:
      if (std::all_of(merged.begin(), merged.end(), [](Char c) { return IsDigit(c) || IsAsciiLetter(c); })) {
        SetText(merged);
        SetModified(true);
      }
      break;
    case etValidChars:
      if (std::all_of(merged.begin(), merged.end(), [this](Char c) { return FValidChars.find(c) != String::npos; })) {
        SetText(merged);
        SetModified(true);
      }
      break;
    case etRange:
    // A paste changes nothing for range and hex text.
    case etHex: break;
  }
  // 6. Caret, also after a refusal.
  if (FEditType == etMoney && Length(Text()) > 3) {
    SelectAll();
  } else {
    const int len = Length(EditText());
    if (newSel > 0) Select(std::min(newCaret, len), std::min(newSel, std::max(0, len - newCaret)));
    else Select(std::min(caretAfter, len), 0);
  }
  // 7.
  if (FEditType == etString || FEditType == etUppercase || FEditType == etMixedCase || FEditType == etLowerCase ||
      FEditType == etPassword)
    SetModified(true);
}

// Raises OnClipboardCut with only the selected part of the value. FBlockCopy keeps WMCopy from
// raising the copy event while the inherited cut runs, and the guard clears the flag on every way
// out.
void TAdvCustomDropDown::WMCut(TMessage& Message) {
  if (!FEditorEnabled || ReadOnly()) {
    Message.Result = 0;
    return;
  }
  bool allow = true;
  // A cut raises only the cut event, not also the copy event.
  TScopeGuard unblock([this] { FBlockCopy = false; });
  FBlockCopy = true;
  if (OnClipboardCut) {
    const String v = Text();
    const int s = std::clamp(SelStart() - Length(FPrefix), 0, Length(v));
    OnClipboardCut(this, v.substr(size_t(s), size_t(std::clamp(SelLength(), 0, Length(v) - s))), allow);
  }
  if (allow) TCustomMaskEdit::Dispatch(Message);
}

void TAdvCustomDropDown::WMCopy(TMessage& Message) {
  bool allow = true;
  if (OnClipboardCopy && !FBlockCopy) {
    const String v = Text();
    const int s = std::clamp(SelStart() - Length(FPrefix), 0, Length(v));
    OnClipboardCopy(this, v.substr(size_t(s), size_t(std::clamp(SelLength(), 0, Length(v) - s))), allow);
  }
  // Cleared after each copy, so a block lasts for one message.
  FBlockCopy = false;
  if (allow) TCustomMaskEdit::Dispatch(Message);
}

// ---------------------------------------------------------------------------
// Entering and leaving; change notifications

void TAdvCustomDropDown::WMSetFocus(TWMSetFocus& Message) {
  // During loading, nothing happens, not even the inherited handling.
  if (IsLoading()) return;
  TCustomMaskEdit::WMSetFocus(Message);
  if (FEditorEnabled) {
    if (AutoSelect()) SelectAll();
    else if (FEditType == etFloat || FEditType == etMoney) SelectBeforeDecimal();
  } else {
    // A pick-only edit shows no caret.
    HideCaret(Handle());
    Invalidate();
  }
}

void TAdvCustomDropDown::WMKillFocus(TWMKillFocus& Message) {
  if (IsLoading()) return;
  // Leaving the edit shows its number in its own format: the user's value, not one the program
  // set, so a cancel of the pop-up this focus goes to still gives back what was typed.
  const bool setSinceOpening = FSetSinceOpening;
  TScopeGuard keep([this, setSinceOpening] { FSetSinceOpening = setSinceOpening; });
  const String v = Text();
  if (FPrecision > 0 && (FEditType == etFloat || FEditType == etMoney) && (!v.empty() || !FAllowNumericNullValue)) {
    // The float round trip marks the edit modified, so the earlier flag is put back.
    const bool modified = FIsModified;
    SetFloatValue(GetFloatValue());
    SetModified(modified);
  }
  // With null values not allowed, an empty value becomes 0, through SetFloatValue for float and
  // money so that it gets their decimals.
  if (FEditType == etNumeric && v.empty() && !FAllowNumericNullValue) SetText(u"0");
  if ((FEditType == etFloat || FEditType == etMoney) && v.empty() && !FAllowNumericNullValue) SetFloatValue(0);
  TCustomMaskEdit::WMKillFocus(Message);
  if (!FEditorEnabled) Invalidate();
}

// Clipboard messages and the posted money message are handled here and never reach the inherited
// dispatch. One EN_CHANGE is dropped after ApplyThousandSeparators sets FBlockChange.
void TAdvCustomDropDown::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PASTE: WMPaste(Message); return;
    case WM_CUT: WMCut(Message); return;
    case WM_COPY: WMCopy(Message); return;
    case CM_MONEYDELETED: RegroupMoney(); return;
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == EN_CHANGE && FBlockChange) {
        FBlockChange = false;
        return;
      }
      break;
    default: break;
  }
  TCustomMaskEdit::Dispatch(Message);
}
