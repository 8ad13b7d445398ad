// The styled edit: construction, loading, the value model, colours and focus.
#include "controls/AdvEdit.h"
#include "controls/AdvEdit_p.h"

#include <cmath>
#include <cstdio>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/Shell.h"

// Each new edit's constructor copies this into FDefaultHandling, so a change here affects only
// edits made after it.
bool AdvEditDefaultHandling = true;

// The default hook passes the URL to the shell's "open" verb with no parent window; assigning
// another function to this static member changes how every edit opens URLs.
std::function<void(const String& URL)> TAdvEdit::OpenURLHook = [](const String& URL) {
  ShellExecute(nullptr, u"open", URL.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
};

// ---------------------------------------------------------------------------
// Module routines

namespace {


// Accepts hex letters in either case, so "fF" counts as two hex digits.
bool IsHexDigit(Char c) { return IsDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }

// Formats a number with "%." + Precision + Kind ('f' or 'n'), or "%g" for Kind 'g'.
String FormatNumber(long double v, int Precision, char Kind) {
  // For 'g' the Precision is ignored; in every case the value is narrowed to double before
  // formatting.
  if (Kind == 'g') return Format(u"%g", {static_cast<double>(v)});
  // Builds the format string, e.g. Precision 2 and Kind 'f' give "%.2f", which turns 3.14159 into
  // "3.14".
  String fmt = u"%." + IntToStr(Precision) + String(1, Char(Kind));
  return Format(fmt, {static_cast<double>(v)});
}

// The run-time library's integer reading of a text: leading blanks, a sign, '$' or "0x", and
// the digits up to the first character that does not belong to the number.
int32_t ValPrefix(const String& s) {
  // Worked example: "  -0x1Fz" skips the two blanks, takes the minus, switches to base 16, reads 1
  // and F as 31, stops at 'z' and returns -31.
  size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) neg = s[i++] == u'-';
  int base = 10;
  // The '$' or "0x" marker is only looked for after the sign; a lone "0" has no character after it
  // and is read as a decimal zero.
  if (i < s.size() && s[i] == u'$') base = 16, ++i;
  else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) base = 16, i += 2;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    Char c = s[i];
    // OR-ing 0x20 folds 'A'..'F' onto 'a'..'f', so both cases map to 10..15; a hex letter in a
    // decimal text ends the number.
    int d = IsDigit(c) ? c - u'0' : (base == 16 && IsHexDigit(c)) ? (c | 0x20) - u'a' + 10 : -1;
    if (d < 0) break;
    v = v * base + d;
    // The loop stops once the value passes the 32-bit range, so the 64-bit accumulator cannot keep
    // growing on a long run of digits.
    if (v > 0xFFFFFFFFLL) break;
  }
  return static_cast<int32_t>(neg ? -v : v);
}

}  // namespace

// EditMixedCase treats these characters as ending a word, so the next letter is capitalised.
bool IsWordDelimiter(Char c) {
  switch (c) {
    case u' ': case u'"': case u'$': case u'\'': case u')': case u'*': case u',': case u'-':
    case u'.': case u'/': case u':': case u'\\':
      return true;
    default:
      return false;
  }
}

bool IsRangeSeparator(Char c) { return c == u',' || c == u'-' || c == u';'; }

// Removes characters below 32 and 127, and any surrogate that is not part of a high-low pair;
// "a\tb" becomes "ab".
String EditInputText(const String& s) {
  String t;
  t.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const Char c = s[i];
    // A low surrogate that follows its high surrogate is consumed together with it below, so only
    // unpaired low surrogates reach this test.
    if (c < 32 || c == 127 || IsLowSurrogate(c)) continue;
    if (IsHighSurrogate(c)) {
      if (i + 1 < s.size() && IsLowSurrogate(s[i + 1])) {
        t += c;
        t += s[++i];
      }
      continue;
    }
    t += c;
  }
  return t;
}

// The kinds are 0 for digits and '-', 1 for digits with ',' '-' '.', 5 for hex digits with a
// letter, and 2 for anything else. An empty text is 2 because every flag starts false. For
// example, "12.5" gives 1 and "1A" gives 5.
int EditTextKind(const String& s) {
  bool isInt = !s.empty(), isFloat = !s.empty(), isHex = !s.empty();
  const Char dec = DecimalSep(), th = ThousandSep();
  int lastTh = -1;
  int minus = 0, decs = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    Char c = s[i];
    if (c == u'-') ++minus;
    if (c == dec) ++decs;
    if (!(c == u'-' || IsDigit(c))) isInt = false;
    if (!(c == u',' || c == u'-' || c == u'.' || IsDigit(c))) isFloat = false;
    if (c == th) {
      // The first thousand separator needs a character before it; each later one stands at
      // least 3 places after the previous.
      if (lastTh == -1 ? i == 0 : static_cast<int>(i) - lastTh < 3) isFloat = false;
      lastTh = static_cast<int>(i);
    }
    if (!(c == u'-' || IsHexDigit(c))) isHex = false;
  }
  // The order matters. An integer also passes the hex test, so isInt must win: "-12" is 0, not 5.
  int kind = 2;
  if (isHex && !isInt) kind = 5;
  if (isInt) kind = 0;
  else if (isFloat) kind = 1;
  // A second minus or a second decimal separator overrides everything, so "--1" and "1.2.3" (with
  // '.' as separator) are 2.
  if (minus > 1 || decs > 1) kind = 2;
  return kind;
}

// Only the current locale's thousand separator is removed; decimal separators and other characters
// stay.
String StripThousandSeparators(const String& s) {
  String r;
  r.reserve(s.size());
  const Char th = ThousandSep();
  for (Char c : s)
    if (c != th) r += c;
  return r;
}

// With ',' as the thousand separator, "1,234.5" is parsed as "1234.5". A parse failure or an
// exception gives 0, so a caller cannot tell a bad text from a real zero.
long double EditTextToFloat(const String& s) {
  double v = 0;
  try {
    if (!TryStrToFloat(StripThousandSeparators(s), v)) return 0;
  } catch (...) {
    return 0;
  }
  return v;
}

// Each character is a digit weighted by 16 raised to its distance from the end: "1F" gives 15×1 +
// 1×16 = 31. Any non-hex character counts as digit 0. After eight digits pw wraps to 0 in 32-bit
// unsigned arithmetic, so only the last eight digits count.
int32_t HexTextToInt(const String& s) {
  uint32_t v = 0, pw = 1;
  for (size_t i = s.size(); i-- > 0;) {
    Char c = s[i];
    uint32_t d = IsDigit(c) ? c - u'0' : (c >= u'A' && c <= u'F') ? c - u'A' + 10 : (c >= u'a' && c <= u'f') ? c - u'a' + 10 : 0;
    v += d * pw;
    pw *= 16;
  }
  return static_cast<int32_t>(v);
}

// Capitalises the first letter of each word and lowercases the rest. The checks below run on the
// already-cased text up to position i (1-based).
String EditMixedCase(const String& s) {
  String r = s;
  bool capital = true;
  const int n = Length(r);
  for (int i = 1; i <= n; ++i) {
    Char& c = r[static_cast<size_t>(i - 1)];
    if (IsWordDelimiter(c)) {
      capital = true;
    } else if (capital) {
      c = AnsiUpperCase(String(1, c))[0];
      capital = false;
    } else {
      c = AnsiLowerCase(String(1, c))[0];
    }
    // A text starting with "Mc" or "Mac" keeps the next letter capital, so "mcdonald" becomes
    // "McDonald".
    if (Copy(r, 1, i) == u"Mc" || Copy(r, 1, i) == u"Mac") {
      capital = true;
    } else if (i > 2 && Pos(u" Mc", r) == i - 2) {
      capital = true;
    } else if (i > n - 3) {
      if (Copy(r, i - 1, 2) == u" I" || Copy(r, i - 2, 3) == u" II") capital = true;
    }
  }
  return r;
}

// ---------------------------------------------------------------------------
// TAdvEdit: construction and loading

TAdvEdit::TAdvEdit(TComponent* AOwner) : TCustomEdit(AOwner), FDefaultHandling(AdvEditDefaultHandling) {
  // A component made while its owner loads is part of what is loaded.
  if (AOwner != nullptr && AOwner->IsLoading()) SetComponentState(csLoading, true);
  // Records the designed font colour; focus loss, error clearing and SetModified(false) restore
  // the font to it.
  FFontColor = Font()->Color();
  FLabelFont = std::make_unique<TFont>();
  // Any change to the label font is routed through LabelFontChanged.
  FLabelFont->OnChange = [this](TObject* s) { LabelFontChanged(s); };
  FPersistence = std::make_unique<TPersistence>();
  FLookup = std::make_unique<TLookupSettings>();
  FPaintOver = true;
  FInputAsChars = true;  // composed text passes the type's filter too
  // The lookup popup is owned by the edit and starts with no size. If it is removed, Notification
  // clears the pointers to it.
  FLookupList = new TListHintWindow(this);
  FLookupList->SetBounds(0, 0, 0, 0);
  FLookupList->SetBorderWidth(1);
  FLookupList->SetControlStyle(FLookupList->ControlStyle() + csReplicatable);
  // The list box is owned by the popup, so it goes with it. This is why removing the popup also
  // clears FLookupListBox.
  FLookupListBox = new TListBox(FLookupList);
  FLookupListBox->SetParent(FLookupList);
  FLookupListBox->SetAlign(alClient);
  FLookupListBox->SetStyle(lbOwnerDrawFixed);
  FLookupListBox->SetItemHeight(12);
  FLookupListBox->SetTabStop(true);
  FLookupListBox->SetTabOrder(0);
  FLookupListBox->SetControlStyle(FLookupListBox->ControlStyle() + csReplicatable);
  // Keys and mouse-ups in the list are handled by the edit, which picks the lookup entry.
  FLookupListBox->OnKeyPress = [this](TObject* s, Char& k) { LookupListKeyPress(s, k); };
  FLookupListBox->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    LookupListMouseUp(s, b, sh, x, y);
  };
  FLookupList->SetListControl(FLookupListBox);
}

TAdvEdit::~TAdvEdit() {
  // Destroying is called first so that DestroyWnd, run by DestroyHandle below, sees csDestroying
  // and reports a failed save on the error stream instead of through Application.
  Destroying();
  if (FLabel != nullptr) {
    // The label is detached from its parent before it is deleted.
    FLabel->SetParent(nullptr);
    delete FLabel;
    FLabel = nullptr;
  }
  // The window goes now, while this part of the object still answers (it saves the value).
  DestroyHandle();
}

void TAdvEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomEdit::Notification(AComponent, Operation);
  // Clearing these pointers keeps later label updates and HideLookup from touching freed
  // components.
  if (Operation == opRemove) {
    if (AComponent == FLabel) FLabel = nullptr;
    if (AComponent == FLookupList) FLookupList = nullptr, FLookupListBox = nullptr;
    if (AComponent == FLookupListBox) FLookupListBox = nullptr;
  }
}

void TAdvEdit::Loaded() {
  TCustomEdit::Loaded();
  // Init runs after the base load so it captures the colours and border that were read from the
  // stream.
  Init();
  // Heights set during loading were recorded by SetBounds; the height is applied again now that
  // loading is over.
  if (FLoadedHeight > 0) SetBounds(Left(), Top(), Width(), FLoadedHeight);
  LoadPersist();
  if (FLabel != nullptr && !FLabelAlwaysEnabled) FLabel->SetEnabled(Enabled());
  UpdateLabel();
  // With ParentFont the label copies the edit's font, and UpdateLabel runs again after the copy.
  if (FLabel != nullptr && ParentFont()) FLabel->Font()->Assign(Font());
  FParentFnt = ParentFont();
  UpdateLabel();
}

void TAdvEdit::Init() {
  FNormalColor = Color();
  FFontColor = Font()->Color();
  FOldBorder = BorderStyle();
  // The flat look is built from scratch.
  FFlat = !FFlat;
  SetFlat(!FFlat);
  UpdateLabel();
  // A disabled edit shows FDisabledColor, while FNormalColor still keeps the designed colour for
  // when it is enabled.
  if (!Enabled()) TControl::SetColor(FDisabledColor);
}

void TAdvEdit::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // Every type except the password edit is created as a multiline edit control.
  if (FEditType != etPassword) Params.Style |= ES_MULTILINE;
  // The alignment styles exclude each other: each case clears the other bit before setting its
  // own.
  if (FEditAlign == eaRight) Params.Style = (Params.Style & ~ES_CENTER) | ES_RIGHT;
  if (FEditAlign == eaCenter) Params.Style = (Params.Style & ~ES_RIGHT) | ES_CENTER;
}

void TAdvEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  // The margins belong to the window, so each new window gets them again.
  ApplyTextMargins(FFlat);
  // A window made again takes drops as the one before did.
  if (FOleDropTargetAssigned) {
    // The flag is reset so that SetOleDropTarget(true) handles the new window as not yet
    // registered.
    FOleDropTargetAssigned = false;
    SetOleDropTarget(true);
  }
}

void TAdvEdit::DestroyWnd() {
  // Every destruction of the window saves the value (also each re-creation).
  if (!IsLoading()) {
    try {
      SavePersist();
    } catch (Exception& e) {
      // An edit going away (its form closing) asks nothing: the failed save is reported on the
      // error stream and the close goes on. A window made again reports it as any error.
      if (ComponentState().Contains(csDestroying))
        std::fprintf(stderr, "%s: the value was not saved: %s\n", StringToUTF8(Name()).c_str(),
                     StringToUTF8(e.Message()).c_str());
      else if (Application != nullptr)
        Application->HandleException(this);
    }
  }
  // The base destroys the window only after the save, so SavePersist still reads the window's
  // text.
  TCustomEdit::DestroyWnd();
}

// ---------------------------------------------------------------------------
// Value model

String TAdvEdit::GetText() const {
  // The window text holds prefix, value and suffix. With prefix "$" and suffix " USD", "$12 USD"
  // reads as "12".
  String s = TCustomEdit::GetText();
  if (!FPrefix.empty() && s.compare(0, FPrefix.size(), FPrefix) == 0) s.erase(0, FPrefix.size());
  // The suffix goes only when the text ends with it: other characters are never cut.
  if (!FSuffix.empty() && s.size() >= FSuffix.size() && s.compare(s.size() - FSuffix.size(), FSuffix.size(), FSuffix) == 0)
    s.erase(s.size() - FSuffix.size());
  return s;
}

// Goes through SetText so that the prefix, suffix and number formatting are applied.
void TAdvEdit::SetTextBuf(const String& v) { SetText(v); }

void TAdvEdit::SetWindowText(const String& s) {
  // Writing the text it holds changes nothing and is no change.
  if (s == WindowText()) return;
  TCustomEdit::SetTextBuf(s);
}

void TAdvEdit::SetText(const String& Value) {
  String v = Value;
  // Only these types turn an empty text into "0".
  const bool numeric = FEditType == etNumeric || FEditType == etFloat || FEditType == etMoney || FEditType == etHex;
  if (v.empty() && !FAllowNumericNullValue && numeric) v = u"0";
  // pdShortest writes the shortest form, e.g. 2.50 becomes "2.5", whatever FPrecision is.
  if (FPrecisionDisplay == pdShortest && (FEditType == etFloat || FEditType == etMoney)) {
    v = FormatNumber(EditTextToFloat(v), 0, 'g');
  } else if (!v.empty() && (FPrecision > 0 || FEditType == etMoney)) {
    // Money uses 'n', which groups thousands, with a precision of at least 0. With FPrecision 2, a
    // float "3.14159" is written as "3.14".
    if (FEditType == etMoney) v = FormatNumber(EditTextToFloat(v), std::max<int>(0, FPrecision), 'n');
    else if (FEditType == etFloat) v = FormatNumber(EditTextToFloat(v), FPrecision, 'f');
  }
  if (FEditType == etHex) v = AnsiUpperCase(v);
  SetWindowText(FPrefix + v + FSuffix);
  // A value set by code counts as unmodified here; SetFloatValue and SetIntValue afterwards mark
  // it modified.
  SetModified(false);
  if (FShowURL) ApplyURLLook(IsURLText(v));
}

void TAdvEdit::SetPrefix(const String& Value) {
  // The value is read before the prefix changes, because Text() strips only the current prefix.
  // Read afterwards, the old prefix would remain part of the value.
  String v = Text();
  FPrefix = Value;
  SetText(v);
}

void TAdvEdit::SetSuffix(const String& Value) {
  // Read first for the same reason as in SetPrefix.
  String v = Text();
  FSuffix = Value;
  SetText(v);
}

long double TAdvEdit::FloatValue() const {
  const String t = Text();
  switch (FEditType) {
    case etString: {
      TFormatSettings fs;
      // A text edit reads its number with '.' as the decimal separator, whatever the locale.
      fs.DecimalSeparator = u'.';
      double v = 0;
      return TryStrToFloat(t, v, fs) ? v : 0;
    }
    case etNumeric:
    case etFloat:
      return t.empty() || t == u"-" ? 0 : EditTextToFloat(t);
    case etMoney: {
      if (t.empty()) return 0;
      String s = StripThousandSeparators(t);
      // A trailing decimal separator left while typing is dropped: with ',' as decimal and '.' as
      // thousand separator, "1.234," gives 1234.
      if (!s.empty() && s.back() == DecimalSep()) s.pop_back();
      return s.empty() || s == u"-" ? 0 : EditTextToFloat(s);
    }
    case etHex:
      return t.empty() ? 0 : HexTextToInt(t);
    default:
      return 0;
  }
}

void TAdvEdit::SetFloatValue(long double Value) {
  switch (FEditType) {
    case etString:
    case etFloat:
      // A negative precision writes the shortest 'g' form; otherwise the value is fixed to
      // FPrecision decimals.
      SetText(FPrecision < 0 ? FormatNumber(Value, 0, 'g') : FormatNumber(Value, FPrecision, 'f'));
      break;
    case etNumeric:
      SetText(FPrecision < 0 ? FormatNumber(Value, 0, 'g') : FormatNumber(Value, FPrecision, 'n'));
      break;
    case etMoney:
      SetText(FPrecision < 0 ? FormatNumber(Value, 0, 'g') : FormatNumber(Value, FPrecision, 'f'));
      ReformatMoney();
      break;
    case etHex: {
      // Truncated to a 64-bit integer; values beyond its range are held at its limits.
      long double t = std::trunc(Value);
      // The ±9.2e18 bounds lie just inside the 64-bit range, so the cast never receives a value it
      // cannot hold.
      int64_t i = t >= 9.2e18L ? INT64_MAX : t <= -9.2e18L ? INT64_MIN : static_cast<int64_t>(t);
      SetText(IntToHex(i, 1));
      break;
    }
    default:
      break;
  }
  // Runs for every type, even those the switch leaves unchanged, after SetText has cleared the
  // flag.
  SetModified(true);
}

int32_t TAdvEdit::IntValue() const {
  switch (FEditType) {
    case etNumeric:
    // ValPrefix stops at the first character that is not part of the number, so "12.7" yields 12.
    case etFloat: return ValPrefix(Text());
    // The separators go first, so "1,234.5" yields 1234 rather than 1.
    case etMoney: return ValPrefix(StripThousandSeparators(Text()));
    case etHex: return Text().empty() ? 0 : HexTextToInt(Text());
    default: return 0;
  }
}

void TAdvEdit::SetIntValue(int32_t Value) {
  switch (FEditType) {
    case etNumeric:
    case etFloat: SetText(IntToStr(Value)); break;
    case etMoney:
      SetText(IntToStr(Value));
      ReformatMoney();
      break;
    case etHex: SetText(IntToHex(Value, 1)); break;
    default: break;
  }
  SetModified(true);
}

void TAdvEdit::SetPrecision(int16_t Value) {
  // Other types ignore the precision entirely and do not store it.
  if (FEditType != etString && FEditType != etFloat && FEditType != etMoney) return;
  if (Value == FPrecision) return;
  FPrecision = Value;
  if (Text().empty() && FAllowNumericNullValue) return;
  if (!HoldsNumberToReformat()) return;
  // A float or money edit holding a non-number is reset to 0 when the precision changes.
  if (EditTextKind(Text()) > 1) SetFloatValue(0);
  else SetFloatValue(FloatValue());
}

void TAdvEdit::SetPrecisionDisplay(TPrecisionDisplay Value) {
  if (Value == FPrecisionDisplay) return;
  FPrecisionDisplay = Value;
  if (!HoldsNumberToReformat()) return;
  SetFloatValue(FloatValue());
}

// A text edit's precision only shapes numbers written to it: words (or nothing) in it stay.
bool TAdvEdit::HoldsNumberToReformat() const {
  // Every type except etString always reformats.
  if (FEditType != etString) return true;
  const int kind = EditTextKind(Text());
  return kind == 0 || kind == 1;
}

void TAdvEdit::SetEditType(TAdvEditType Value) {
  if (Value == FEditType) return;
  const bool wasPassword = FEditType == etPassword;
  FEditType = Value;
  if (Value == etPassword) {
    SetPasswordChar(u'*');
    FCanUndo = false;
    UpdateWindowStyle();
    // The style is updated before margins are reset, since a password edit is created without
    // ES_MULTILINE.
    Perform(EM_SETRECTNP, 0, 0);  // a password edit keeps the native margins
  } else {
    SetPasswordChar(0);
    // Only leaving the password type changes the style back, so switches between other types keep
    // the window.
    if (wasPassword) UpdateWindowStyle();
  }
  if (Text().empty() && FAllowNumericNullValue) return;
  const int k = EditTextKind(Text());
  // Text that is not of the new type's kind becomes 0. With etHex, "1A" (kind 5) stays, while
  // "1.5" (kind 1) becomes "0". Switching to etString or etPassword keeps any text.
  if (Value == etNumeric && k != 0) SetIntValue(0);
  if ((Value == etFloat || Value == etMoney) && k > 1) SetFloatValue(0);
  if (Value == etHex && k != 0 && k != 5) SetIntValue(0);
}

void TAdvEdit::SetAutoThousandSeparator(bool Value) {
  FAutoThousandSeparator = Value;
  if (FEditType == etFloat || FEditType == etMoney) ReformatMoney();
}

void TAdvEdit::SetModified(bool Value) {
  // A read-only or loading edit never changes its modified state or font colour.
  if (IsLoading() || ReadOnly()) return;
  if (FShowModified) Font()->SetColor(Value ? FModifiedColor : FFontColor);
  FModified = Value;
  FIsModified = Value;
}

void TAdvEdit::SetIsError(bool Value) {
  if (IsLoading() || Value == FError) return;
  FError = Value;
  if (!FShowError) return;
  if (Value) {
    TControl::SetColor(FErrorColor);
    Font()->SetColor(FErrorFontColor);
  } else if (Focused()) {
    TControl::SetColor(FFocusColor != clNone ? FFocusColor : FNormalColor);
    if (FFocusFontColor != clNone) Font()->SetColor(FFocusFontColor);
  } else {
    TControl::SetColor(FNormalColor);
    Font()->SetColor(FFontColor);
  }
}

void TAdvEdit::SetColor(TColor Value) {
  // Only this setter updates FNormalColor. Focus, error and disabled looks call TControl::SetColor
  // directly, so the designed colour survives them.
  TControl::SetColor(Value);
  FNormalColor = Value;
}

void TAdvEdit::SetCanUndo(bool Value) {
  // A password edit never allows undo.
  if (FEditType == etPassword) Value = false;
  if (Value == FCanUndo) return;
  FCanUndo = Value;
  UpdateWindowStyle();
  WiggleWidth();
}

void TAdvEdit::SetEditAlign(TEditAlign Value) {
  if (Value == FEditAlign) return;
  FEditAlign = Value;
  UpdateWindowStyle();
  ApplyTextMargins(FFlat);
  // WiggleWidth widens the control by one pixel and then narrows it back.
  WiggleWidth();
}

String TAdvEdit::Version() const {
  const uint32_t v = static_cast<uint32_t>(GetVersionNr());
  return IntToStr(int32_t(v >> 24)) + u"." + IntToStr(int32_t((v >> 16) & 0xFF)) + u"." +
         IntToStr(int32_t((v >> 8) & 0xFF)) + u"." + IntToStr(int32_t(v & 0xFF));
}

bool TAdvEdit::ValidateValue(const String& Value) {
  // A nested call made while FIsValidating is set, such as one from a handler that edits the text,
  // returns true without calling the handler again.
  if (FIsValidating) return true;
  TValueScope validating(FIsValidating, true);
  bool valid = true;
  // With no handler assigned, valid stays true.
  FireValueValidate(Value, valid);
  return valid;
}

void TAdvEdit::FireValueValidate(const String& Value, bool& IsValid) {
  if (OnValueValidate) OnValueValidate(this, Value, IsValid);
}

void TAdvEdit::Change() {
  TCustomEdit::Change();
  if (!IsLoading() && FShowError) SetIsError(!ValidateValue(Text()));
}

void TAdvEdit::SelectAll() {
  const int len = Length(Text());
  int start = 0;
  // Selection starts after the prefix.
  if (!FPrefix.empty() || !FSuffix.empty()) start = Length(FPrefix);
  if (FShowURL) {
    const String t = Text();
    if (int p = Pos(u"://", t); p > 0) start = p + 2;
    else if (int m = Pos(u"mailto:", t); m > 0) start = m + 6;
  }
  Select(start, len);
}

void TAdvEdit::SelectBeforeDecimal() {
  int p = Pos(DecimalSep(), Text());
  // With prefix "$" and text "12.5", p is 3 and the caret goes to 3, just before '.'. Without a
  // separator it goes right after the prefix.
  SetSelStart(p > 0 ? Length(FPrefix) + p - 1 : Length(FPrefix));
}

void TAdvEdit::SelectAfterDecimal() {
  int p = Pos(DecimalSep(), Text());
  SetSelStart(p > 0 ? Length(FPrefix) + p : Length(FPrefix));
}

void TAdvEdit::ReformatMoney() {
  String v = Text();
  const int n = Length(v);
  const int caret = HandleAllocated() ? SelStart() : 0;
  String sign;
  if (!v.empty() && v[0] == u'-') {
    sign = u"-";
    v.erase(0, 1);
  }
  String d;
  // The fraction is kept exactly as typed, separator included, up to 255 characters.
  if (int p = Pos(DecimalSep(), v); p > 0) d = Copy(v, p, 255);
  // The sign is handled separately, so only the magnitude is formatted.
  long double a = std::fabs(FloatValue());
  long double t = std::trunc(a);
  double whole = t > 9.2e18L ? 9.2e18 : static_cast<double>(t);
  String i = Format(FAutoThousandSeparator ? u"%n" : u"%f", {whole});
  // Format's own fraction is cut off; only its integer part, with grouping under
  // FAutoThousandSeparator, is kept. "1234.5" becomes "1,234.5".
  if (int p = Pos(DecimalSep(), i); p > 0) i = Copy(i, 1, p - 1);
  const String value = sign + i + d;
  {
    TValueScope precision(FPrecision, 0);
    FBlockChange = value != Text();
    SetWindowText(FPrefix + value + FSuffix);
    FBlockChange = false;
  }
  if (HandleAllocated()) {
    // The caret moves by the change in length: from 4 in "1234.5" it goes to 5 in "1,234.5". It
    // never becomes negative.
    int pos = std::max(0, caret + Length(value) - n);
    SetSelStart(pos);
  }
}

// ---------------------------------------------------------------------------
// Focus

void TAdvEdit::WiggleWidth() {
  if (!HandleAllocated()) return;
  SetBounds(Left(), Top(), Width() + 1, Height());
  SetBounds(Left(), Top(), Width() - 1, Height());
}

void TAdvEdit::WMSetFocus(TWMSetFocus& Message) {
  if (IsLoading()) {
    TCustomEdit::WMSetFocus(Message);
    return;
  }
  TCustomEdit::WMSetFocus(Message);
  // Records the value held when focus arrives.
  FOldString = Text();
  // The focus colour is shown only while the value validates.
  if (FFocusColor != clNone && ValidateValue(Text())) {
    TControl::SetColor(FFocusColor);
    if (FIsWinXP) WiggleWidth();
  }
  // The font colour is left alone while the error or modified look owns it.
  if (!((FError && FShowError) || FShowModified)) {
    // FFontColor follows the font colour in use, so losing focus restores that colour.
    if (FFontColor != Font()->Color()) FFontColor = Font()->Color();
    if (!(IsURLText(Text()) && FShowURL) && FFocusFontColor != clNone) Font()->SetColor(FFocusFontColor);
  }
  if (AutoSelect()) SelectAll();
  if (FFocusLabel && FLabel != nullptr) FLabel->Font()->SetStyle(FLabel->Font()->Style() + fsBold);
  // FAlignChanging stays set while SetEditAlign runs, so focus messages arriving then skip the
  // width and alignment changes.
  if (!FAlignChanging) {
    if (FFocusWidthInc > 0) SetBounds(Left(), Top(), Width() + FFocusWidthInc, Height());
    FOldEditAlign = FEditAlign;
    if (FFocusAlign != eaDefault && FFocusAlign != FEditAlign) {
      FAlignChanging = true;
      SetEditAlign(FFocusAlign);
      FAlignChanging = false;
    }
  }
  // A repaint shows the focus border, or drops the empty-text hint.
  if ((!FEmptyText.empty() && Text().empty()) || FFocusBorder || FFocusBorderColor != clNone) {
    if (BorderStyle() == bsNone) ApplyTextMargins(true);
    Invalidate();
  }
}

void TAdvEdit::WMKillFocus(TWMKillFocus& Message) {
  if (IsLoading()) {
    TCustomEdit::WMKillFocus(Message);
    return;
  }
  HideLookup();
  // An edit in error keeps its error colour after losing focus.
  if (!FError && Color() != FNormalColor) {
    TControl::SetColor(FNormalColor);
    if (FIsWinXP) WiggleWidth();
  }
  if (!((FError && FShowError) || FShowModified || (IsURLText(Text()) && FShowURL))) Font()->SetColor(FFontColor);
  if (FFocusLabel && FLabel != nullptr) FLabel->Font()->SetStyle(FLabel->Font()->Style() - fsBold);
  const bool isNumber = FEditType == etFloat || FEditType == etMoney;
  if (FPrecision > 0 && isNumber && !(Text().empty() && FAllowNumericNullValue)) {
    // SetFloatValue marks the value modified, so the previous flag is saved and restored. With
    // FPrecision 2, a typed "3.14159" shows "3.14" after leaving.
    bool m = FIsModified;
    SetFloatValue(FloatValue());
    SetModified(m);
  }
  // An empty numeric edit becomes 0 unless null values are allowed.
  if (Text().empty() && !FAllowNumericNullValue) {
    if (FEditType == etNumeric) SetText(u"0");
    else if (isNumber) SetFloatValue(0);
  }
  // The result is not used here, but the OnValueValidate handler still runs.
  ValidateValue(Text());
  TCustomEdit::WMKillFocus(Message);
  if (FFocusBorder) WiggleWidth();
  if (!FAlignChanging) {
    // Undoes the width added when focus arrived.
    if (FFocusWidthInc > 0) SetBounds(Left(), Top(), Width() - FFocusWidthInc, Height());
    if (FEditAlign != FOldEditAlign && FFocusAlign != eaDefault) {
      FAlignChanging = true;
      SetEditAlign(FOldEditAlign);
      FAlignChanging = false;
    }
    if (!FEmptyText.empty() && Text().empty()) Invalidate();
    // With lookup history on, each non-blank value left behind is added to the lookup entries.
    if (FLookup->Enabled() && FLookup->History()) {
      String v = Trim(Text());
      if (!v.empty()) FLookup->AddDisplay(v);
    }
    if (FFocusBorderColor != clNone || FBorderColor != clNone) Invalidate();
    if (FErrorMarkerLen > 0) Invalidate();
  }
}

// ---------------------------------------------------------------------------
// Enabled, parent, bounds, visibility

void TAdvEdit::SetEnabled(bool v) {
  if (v == Enabled()) return;
  // The colour is captured before the base call, so disabling keeps it as the normal colour unless
  // the edit shows its error colour.
  const TColor before = Color();
  TCustomEdit::SetEnabled(v);
  if (IsLoading()) return;
  if (v) {
    // An edit still in error shows it again.
    TControl::SetColor(FError && FShowError ? FErrorColor : FNormalColor);
  } else {
    if (!FError) FNormalColor = before;
    TControl::SetColor(FDisabledColor);
  }
  if (FLabel != nullptr && !FLabelAlwaysEnabled) FLabel->SetEnabled(v);
  WiggleWidth();
}

void TAdvEdit::CMEnabledChanged(TMessage& Message) {
  TCustomEdit::CMEnabledChanged(Message);
  Invalidate();
}

void TAdvEdit::SetParent(TWinControl* AParent) {
  TCustomEdit::SetParent(AParent);
  if (FLabel != nullptr) {
    // The label follows the edit onto its new parent and is placed again there.
    FLabel->SetParent(AParent);
    UpdateLabel();
  }
}

void TAdvEdit::SetVisible(bool v) {
  TCustomEdit::SetVisible(v);
  if (FLabel != nullptr) FLabel->SetVisible(v);
}

void TAdvEdit::CMTextChanged(TMessage& Message) { TCustomEdit::CMTextChanged(Message); }

void TAdvEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // During loading the height is recorded; Loaded applies it again after Init has set up the look.
  if (IsLoading() && AHeight != Height()) FLoadedHeight = AHeight;
  TCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FLabel != nullptr && FLabel->Parent() != nullptr) UpdateLabel();
  // The margins are applied again for the new size.
  ApplyTextMargins(FFlat);
}
