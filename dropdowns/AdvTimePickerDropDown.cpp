// The time picker drop-down.

#include "dropdowns/AdvTimePickerDropDown.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Pads to two digits: 7 gives "07", 12 stays "12". The hour, minute and second values passed here
// lie between 0 and 59.
String TwoDigits(int Value) { return Value < 10 ? u"0" + IntToStr(Value) : IntToStr(Value); }

// A part passes when its first and second characters (those it has) are digits; empty is 0.
bool DigitPart(const String& Part, int& Value) {
  // The first loop rejects a part whose first or second character is not a digit, before Value is
  // touched. An empty part skips both loops and passes with 0.
  for (size_t i = 0; i < Part.size() && i < 2; ++i)
    if (Part[i] < u'0' || Part[i] > u'9') return false;
  Value = 0;
  for (Char c : Part) {
    if (c < u'0' || c > u'9') return false;
    // Each digit is accumulated and anything above 99 fails at once. For example "123" builds 1,
    // 12 and then 123, which is rejected.
    Value = Value * 10 + (c - u'0');
    if (Value > 99) return false;
  }
  return true;
}

}  // namespace

TAdvTimePickerDropDown::TAdvTimePickerDropDown(TComponent* AOwner)
    : TAdvCustomDropDown(AOwner),
      FWatchAppearance(std::make_unique<TWatchAppearance>()),
      FWatchSettings(std::make_unique<TWatchSettings>()) {
  // The clock takes the colours of the look the base constructor applied.
  ApplyWatchStyle(FWatchAppearance.get(), GetComponentStyle());
  // The edit is pick-only, so the time changes through the arrow keys and the pop-up rather than
  // by typing.
  SetEditorEnabled(false);
  SetDropDownEnabled(true);
  // FInternalCall is raised so that the Change fired by the mask and text writes returns at its
  // first check instead of parsing the text.
  FInternalCall = true;
  SetEditMask(MaskFor(true));
  const Char sep = FormatSettings.TimeSeparator;
  // The starting text fits the seconds mask: eight characters, such as "00:00:00" when ':' is the
  // separator.
  SetTextDirect(String(u"00") + sep + u"00" + sep + u"00");
  FInternalCall = false;
  DropDownHeader()->SetVisible(false);
  DropDownFooter()->SetVisible(false);
  // The base constructor made only the window; the clock comes now.
  if (!ComponentState().Contains(csDesigning)) CreateDropDownForm();
}

TAdvTimePickerDropDown::~TAdvTimePickerDropDown() = default;

String TAdvTimePickerDropDown::MaskFor(bool Seconds) const {
  const Char sep = FormatSettings.TimeSeparator;
  // In the mask "9" is an optional digit and "0" a required one. ";1" keeps the separators in the
  // text, and "; " shows unfilled positions as spaces, which Change turns into '0' before parsing.
  return Seconds ? String(u"!90") + sep + u"00" + sep + u"00;1; " : String(u"!90") + sep + u"00;1; ";
}

// Milliseconds are dropped. For example 9:05:30 gives "09:05" without seconds and "09:05:30" with
// them.
String TAdvTimePickerDropDown::TimeText(TDateTime Value) const {
  uint16_t h, m, s, ms;
  DecodeTime(Value, h, m, s, ms);
  const Char sep = FormatSettings.TimeSeparator;
  String t = TwoDigits(h) + sep + TwoDigits(m);
  if (FShowSeconds) t += sep + TwoDigits(s);
  return t;
}

void TAdvTimePickerDropDown::SetTime(TDateTime Value) {
  // An equal value writes nothing, and SetTime never fires OnTimeChange itself; its callers do
  // that.
  if (Value == FTime) return;
  FTime = Value;
  // FInternalCall stays true while the text is written, so Change does not parse the new text back
  // into FTime.
  TValueScope internal(FInternalCall, true);
  SetTextDirect(TimeText(Value));
}

void TAdvTimePickerDropDown::SetShowSeconds(bool Value) {
  if (FShowSeconds == Value) return;
  const TDateTime keep = FTime;
  FInternalCall = true;
  // The mask and text are cleared first so that the old text never has to fit the new mask.
  SetEditMask(u"");
  SetText(u"");
  FShowSeconds = Value;
  SetEditMask(MaskFor(Value));
  FInternalCall = false;
  // Moved by a day so that it differs: SetTime rewrites the text in the new form.
  FTime = keep + 1;
  SetTime(keep);
}

void TAdvTimePickerDropDown::SetPart(int Part, int Value) {
  uint16_t p[4];
  DecodeTime(FTime, p[0], p[1], p[2], p[3]);
  // Part 0 is the hour (0 to 23), and 1 and 2 are the minute and second (0 to 59). An unchanged or
  // out-of-range value returns without rewriting the time or firing OnTimeChange.
  if (Value == p[Part] || Value < 0 || Value > (Part == 0 ? 23 : 59)) return;
  p[Part] = static_cast<uint16_t>(Value);
  SetTime(EncodeTime(p[0], p[1], p[2], p[3]));
  if (OnTimeChange) OnTimeChange(this);
}

void TAdvTimePickerDropDown::KeyDown(Word& Key, TShiftState Shift) {
  // The caret and the key are taken before the base handles them, because the base receives Key by
  // reference and may move the selection; StepKey works from the values as they were.
  const int p = SelStart();
  const Word key = Key;
  TAdvCustomDropDown::KeyDown(Key, Shift);
  StepKey(key, Shift, p);
}

void TAdvTimePickerDropDown::WMKeyDown(TWMKey& Message) {
  const int p = SelStart();
  const Word key = Message.CharCode();
  const TShiftState shift = KeyDataToShiftState(Message.KeyData());
  TAdvCustomDropDown::WMKeyDown(Message);
  // Only a pick-only edit steps the time here.
  if (!FEditorEnabled) StepKey(key, shift, p);
}

void TAdvTimePickerDropDown::StepKey(Word key, TShiftState Shift, int p) {
  // Alt, whether held as the menu key or seen in Shift, and Ctrl both leave the text alone, so
  // Alt+Up and Alt+Down stay with the base.
  if (GetKeyState(VK_MENU) < 0 || Shift.Contains(ssAlt) || Shift.Contains(ssCtrl)) return;
  if (key != VK_UP && key != VK_DOWN) return;
  const String text = Text();
  const Char sep = FormatSettings.TimeSeparator;
  const int s1 = Pos(sep, text);
  int part = 0;
  // The caret chooses the part; Pos is 1-based and p is 0-based. For "09:05:30", s1 is 3: p of 0
  // to 2 is the hour. After that s2 is Pos in "05:30", which is 3, so p of 3 to 5 is the minute
  // and p of 6 or more is the second when seconds are shown.
  if (p >= s1) {
    const int s2 = Pos(sep, Copy(text, s1 + 1));
    part = p - s1 >= s2 && s2 > 0 && FShowSeconds ? 2 : 1;
  }
  uint16_t v[4];
  DecodeTime(FTime, v[0], v[1], v[2], v[3]);
  const int top = part == 0 ? 23 : 59;
  // Up lowers the part and Down raises it. A step past either end wraps within that part only:
  // hour 0 with Up becomes 23, and minute 59 with Down becomes 0 with no carry into the hour.
  int n = v[part] + (key == VK_UP ? -1 : 1);
  if (n < 0) n = top;
  if (n > top) n = 0;
  SetPart(part, n);
  // The caret is put back because SetTime rewrote the whole text.
  SetSelStart(p);
}

void TAdvTimePickerDropDown::Change() {
  TAdvCustomDropDown::Change();
  String text = Text();
  // Internal writes, an empty text and a trimmed length other than 8 (with seconds) or 5 (without)
  // are all left unparsed, so a half-typed mask text never changes FTime.
  if (FInternalCall || text.empty() || Trim(text).size() != (FShowSeconds ? 8u : 5u)) return;
  // The form: one separator, a second one exactly with seconds, none after that.
  const Char sep = FormatSettings.TimeSeparator;
  const int s1 = Pos(sep, text);
  if (s1 == 0) return;
  const String rest = Trim(Copy(text, s1 + 1));
  const int s2 = Pos(sep, rest);
  // With seconds exactly two separators are needed; without seconds exactly one.
  if (FShowSeconds ? (s2 == 0 || Pos(sep, Copy(rest, s2 + 1)) != 0) : s2 != 0) return;
  // Blanks left by the mask become zeros only after the length check. For example "09: 5" passes
  // with trimmed length 5 and is read as "09:05".
  for (Char& c : text)
    if (c == u' ') c = u'0';
  int h = 0, m = 0, s = 0;
  const String after = Copy(text, s1 + 1);
  const int t2 = Pos(sep, after);
  if (!DigitPart(Trim(Copy(text, 1, s1 - 1)), h)) return;
  // Without seconds the minutes are everything after the first separator; with seconds they are
  // what lies between the two separators.
  if (!DigitPart(Trim(FShowSeconds ? Copy(after, 1, t2 - 1) : after), m)) return;
  if (FShowSeconds && !DigitPart(Trim(Copy(after, t2 + 1)), s)) return;
  // An impossible time (hour above 23, minute or second above 59) is left alone.
  TDateTime value = 0;
  if (!TryEncodeTime(h, m, s, 0, value)) return;
  // FTime is taken from the text without firing OnTimeChange.
  FTime = value;
  const String formatted = TimeText(value);
  // The text is rewritten in its standard form only when minutes and seconds are both zero and the
  // form differs. FInternalCall keeps that rewrite from being parsed again.
  if (formatted != Text() && m == 0 && s == 0) {
    FInternalCall = true;
    SetText(formatted);
    FInternalCall = false;
  }
}

// ---------------------------------------------------------------------------
// The pop-up

void TAdvTimePickerDropDown::CreateDropDownForm() {
  TAdvCustomDropDown::CreateDropDownForm();
  // Without a window from the base there is nothing to place the clock in.
  if (DropDownForm() == nullptr) return;
  // The panel and clock are made once; later calls reuse them and only reset the panel's bounds.
  if (FPanelCtrl == nullptr) {
    FPanelCtrl = new TCustomControl(this);
    FPanelCtrl->SetParent(DropDownForm());
  }
  FPanelCtrl->SetBounds(0, 0, FPanelCtrl->Width(), 180);
  if (FAdvWatch == nullptr) {
    FAdvWatch = new TAdvWatch(this);
    FAdvWatch->SetParent(FPanelCtrl);
    FAdvWatch->SetAlign(alClient);
    // A click gives the clock the keyboard: its keys count as the window's.
    FAdvWatch->OnKeyDown = [this](TObject*, Word& K, TShiftState Sh) { DropDownFormKeyDown(K, Sh); };
    FAdvWatch->OnKeyUp = [this](TObject*, Word& K, TShiftState Sh) { DropDownFormKeyUp(K, Sh); };
    FAdvWatch->OnKeyPress = [this](TObject*, Char& K) { DropDownFormKeyPress(K); };
  }
  // The panel, not the clock, is the control the base shows in the pop-up.
  SetControl(FPanelCtrl);
}

void TAdvTimePickerDropDown::BeforeDropDown() {
  TAdvCustomDropDown::BeforeDropDown();
  // Before the pop-up parts exist, for example while designing, only the base preparation runs.
  if (FPanelCtrl == nullptr || FAdvWatch == nullptr) return;
  // Unaligned for the window's size to follow the panel's; placing the panel then makes it
  // fill the window again.
  FPanelCtrl->SetAlign(alNone);
  // The panel is 170 by 170 for the clock; a shown picker adds its own height below (see the
  // picker branch).
  FPanelCtrl->SetBounds(0, 0, 170, 170);
  // A click elsewhere closes the window without counting as a cancel.
  if (DropDownForm() != nullptr) DropDownForm()->SetCancelOnDeActivate(false);
  FPanelCtrl->SetColor(DropDownColor());
  // A cancelled close puts back the time of this opening (the framework puts back its text).
  FOpenTime = FTime;
  FAdvWatch->SetAppearance(FWatchAppearance.get());
  FAdvWatch->SetSettings(FWatchSettings.get());
  FAdvWatch->SetShowAMPM(FShowWatchAMPM);
  FAdvWatch->SetShowNumbers(FShowWatchNumbers);
  FAdvWatch->SetAnimation(FAnimation);
  FAdvWatch->SetAnimationFactor(FAnimationFactor);
  // The handler is detached while the clock is loaded with FTime, so that loading is not reported
  // back as a hand move. With Auto on, the clock keeps its own time.
  FAdvWatch->OnChange = nullptr;
  if (!FWatchSettings->Auto()) FAdvWatch->SetTime(FTime);
  FAdvWatch->OnChange = [this](TObject* S) { WatchChanged(S); };
  if (FShowTimePicker) {
    if (FDateTimePicker == nullptr) {
      FDateTimePicker = new TDateTimePicker(this);
      FDateTimePicker->SetParent(FPanelCtrl);
      FDateTimePicker->SetKind(dtkTime);
    }
    // The same applies to the picker. Its handlers are attached again on every opening, after its
    // time is set.
    FDateTimePicker->OnChange = nullptr;
    FDateTimePicker->SetAlign(alBottom);
    FDateTimePicker->Show();
    FDateTimePicker->SetTime(FTime);
    FDateTimePicker->BringToFront();
    FDateTimePicker->OnChange = [this](TObject* S) { PickerChanged(S); };
    FDateTimePicker->OnKeyDown = [this](TObject*, Word& K, TShiftState Sh) { DropDownControlKeyDown(K, Sh); };
    FDateTimePicker->OnKeyUp = [this](TObject*, Word& K, TShiftState Sh) { DropDownControlKeyUp(K, Sh); };
    FDateTimePicker->OnKeyPress = [this](TObject*, Char& K) { DropDownControlKeyPress(K); };
    // The picker's format follows ShowSeconds, with a fixed ':' in its format string.
    FDateTimePicker->SetFormat(FShowSeconds ? u"HH:mm:ss" : u"HH:mm");
    FPanelCtrl->SetHeight(FPanelCtrl->Height() + FDateTimePicker->Height());
  } else if (FDateTimePicker != nullptr) {
    FDateTimePicker->Hide();
  }
}

void TAdvTimePickerDropDown::TakeClockTime() {
  // A clock already showing FTime changes nothing and fires no event.
  if (FAdvWatch == nullptr || FAdvWatch->Time() == FTime) return;
  SetTime(FAdvWatch->Time());
  if (OnTimeChange) OnTimeChange(this);
}

void TAdvTimePickerDropDown::WatchChanged(TObject*) {
  if (FAdvWatch == nullptr) return;
  // The picker follows the clock before the edit does, so both show the same time.
  if (FDateTimePicker != nullptr && FShowTimePicker && FDateTimePicker->Time() != FAdvWatch->Time())
    FDateTimePicker->SetTime(FAdvWatch->Time());
  // Every hand move changes Time, with or without the picker below the clock.
  TakeClockTime();
}

void TAdvTimePickerDropDown::PickerChanged(TObject*) {
  // With Auto on, the clock runs by itself and ignores the picker.
  if (FDateTimePicker == nullptr || FAdvWatch == nullptr || FWatchSettings->Auto()) return;
  FAdvWatch->SetTime(FDateTimePicker->Time());
  // Setting the clock's time reports nothing back: the edit follows here.
  TakeClockTime();
}

void TAdvTimePickerDropDown::DoHideDropDown(bool Cancel) {
  // Escape in the closed edit has nothing to cancel.
  if (!FDroppedDown || FAdvWatch == nullptr) {
    TAdvCustomDropDown::DoHideDropDown(Cancel);
    return;
  }
  // (The base's cancel writes the text of the opening, which already sets Time back.)
  const bool changed = FTime != FOpenTime;
  TAdvCustomDropDown::DoHideDropDown(Cancel);
  if (Cancel) {
    // Back to the opening: time, text and clock.
    FTime = FOpenTime;
    FInternalCall = true;
    SetTextDirect(TimeText(FTime));
    FInternalCall = false;
    {
      // The clock's handler is silenced while it is moved back, so the reset does not call
      // TakeClockTime.
      TValueScope quiet(FAdvWatch->OnChange, nullptr);
      FAdvWatch->SetTime(FTime);
    }
    // OnTimeChange fires only if the time had moved while the pop-up was open.
    if (changed && OnTimeChange) OnTimeChange(this);
  } else {
    TakeClockTime();
  }
}

void TAdvTimePickerDropDown::DropDownFormHidden() {
  TAdvCustomDropDown::DropDownFormHidden();
  // Every hide also takes the clock's time; TakeClockTime does nothing when the two times already
  // agree.
  TakeClockTime();
}

bool TAdvTimePickerDropDown::Forwarded(Word Key, bool AltDown) {
  // Page Up, Page Down, Up and Down without Alt belong to the clock; everything else, including
  // Alt+Up and Alt+Down, goes to the base.
  return AltDown || (Key != VK_PRIOR && Key != VK_NEXT && Key != VK_UP && Key != VK_DOWN);
}

void TAdvTimePickerDropDown::DropDownFormKeyDown(Word& Key, TShiftState Shift) {
  if (Forwarded(Key, Shift.Contains(ssAlt))) TAdvCustomDropDown::DropDownFormKeyDown(Key, Shift);
  // The clock sees every key, forwarded or not, while the pop-up is visible.
  if (DropDownForm() != nullptr && DropDownForm()->Visible() && FAdvWatch != nullptr) FAdvWatch->ProcessKey(Key);
}

void TAdvTimePickerDropDown::DropDownFormKeyUp(Word& Key, TShiftState Shift) {
  if (Forwarded(Key, Shift.Contains(ssAlt))) TAdvCustomDropDown::DropDownFormKeyUp(Key, Shift);
}

void TAdvTimePickerDropDown::DropDownControlKeyDown(Word& Key, TShiftState Shift) {
  if (Forwarded(Key, Shift.Contains(ssAlt))) TAdvCustomDropDown::DropDownControlKeyDown(Key, Shift);
}

void TAdvTimePickerDropDown::DropDownControlKeyUp(Word& Key, TShiftState Shift) {
  if (Forwarded(Key, Shift.Contains(ssAlt))) TAdvCustomDropDown::DropDownControlKeyUp(Key, Shift);
}

void TAdvTimePickerDropDown::DropDownControlKeyPress(Char& Key) {
  // The typed character is compared with the key codes as a number, so characters whose codes
  // equal those four keys stay with the clock unless Alt is held.
  if (Forwarded(Key, GetKeyState(VK_MENU) < 0)) TAdvCustomDropDown::DropDownControlKeyPress(Key);
}

void TAdvTimePickerDropDown::SetComponentStyle(TZOLStyle AStyle) {
  TAdvCustomDropDown::SetComponentStyle(AStyle);
  // The clock's look follows each style change, as it did in the constructor.
  if (FWatchAppearance) ApplyWatchStyle(FWatchAppearance.get(), AStyle);
}
