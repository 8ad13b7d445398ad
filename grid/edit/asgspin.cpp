// The spin editor, its button pair and the auto-repeating arrow button.
#include "grid/edit/asgspin.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/AdvXPVS.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/UxTheme.h"
#include "platform/win/WinUser.h"

namespace {

constexpr Char kBackspace = 8, kEnter = 13, kEscape = 27;

// Only what the number parsers read counts as a digit.
bool IsNumberChar(Char c) { return c >= u'0' && c <= u'9'; }

// The edge of the filled triangle of an arrow, three points.
void Triangle(TCanvas* C, TColor Colour, const TPoint (&Pts)[3]) {
  C->Pen()->SetColor(Colour);
  C->Brush()->SetColor(Colour);
  C->Brush()->SetStyle(bsSolid);
  C->Polygon(Pts, 3);
}

}  // namespace

// Builds the default 9 by 6 arrow glyph. For Up, row 1 has half 0 (one pixel at x 4) and row 4 has
// half 3 (x 1 to 7), so the point is at the top. For Down the widths run the other way and the
// point is at row 4.
std::unique_ptr<TBitmap> AsgSpinGlyph(bool Up) {
  auto b = std::make_unique<TBitmap>(9, 6);
  TCanvas* c = b->Canvas();
  // The bottom-left pixel is the transparent colour.
  c->Brush()->SetColor(clOlive);
  c->FillRect(TRect(0, 0, 9, 6));
  // Rows 1..4 hold the arrow, 1, 3, 5, 7 pixels wide, centred on x = 4.
  for (int row = 1; row <= 4; ++row) {
    const int half = Up ? row - 1 : 4 - row;
    for (int dx = -half; dx <= half; ++dx) c->SetPixels(4 + dx, row, clBlack);
  }
  return b;
}

// ---------------------------------------------------------------------------
// TAdvTimerSpeedButton

TAdvTimerSpeedButton::TAdvTimerSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {}

TAdvTimerSpeedButton::~TAdvTimerSpeedButton() {
  Destroying();
  // The timer goes with the button's owned components; it must not fire into a half-gone button.
  if (FRepeatTimer != nullptr) FRepeatTimer->SetEnabled(false);
}

// The pair is the owner. A button owned by anything other than a TAsgSpinButton gets null here and
// paints without pair colours or a theme window.
TAsgSpinButton* TAdvTimerSpeedButton::Pair() const { return dynamic_cast<TAsgSpinButton*>(Owner()); }

void TAdvTimerSpeedButton::SetTimeBtnState(const TTimeBtnState& Value) {
  FTimeBtnState = Value;
  Invalidate();
}

void TAdvTimerSpeedButton::SetButtonDirection(TButtonDirection Value) {
  FButtonDirection = Value;
  Invalidate();
}

void TAdvTimerSpeedButton::SetIsWinXP(bool Value) {
  FIsWinXP = Value;
  Invalidate();
}

void TAdvTimerSpeedButton::RepaintParent() {
  if (Parent() != nullptr) Parent()->Invalidate();
}

void TAdvTimerSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TSpeedButton::MouseDown(Button, Shift, X, Y);
  // Only buttons with tbAllowTimer repeat. The timer is made once, owned by the button, and
  // restarted at 400 ms on each press, so the first repeat waits longer than the ones after it.
  if (FTimeBtnState.Contains(tbAllowTimer)) {
    if (FRepeatTimer == nullptr) {
      FRepeatTimer = new TTimer(this);
      FRepeatTimer->SetOnTimer([this](TObject* Sender) { TimerExpired(Sender); });
    }
    FRepeatTimer->SetInterval(400);
    FRepeatTimer->SetEnabled(true);
  }
  RepaintParent();
}

void TAdvTimerSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TSpeedButton::MouseUp(Button, Shift, X, Y);
  // Releasing stops the repeat. The parent is invalidated on press and on release alike.
  if (FRepeatTimer != nullptr) FRepeatTimer->SetEnabled(false);
  RepaintParent();
}

void TAdvTimerSpeedButton::TimerExpired(TObject*) {
  // After the first firing the timer runs at 100 ms. A click repeats only while the button is
  // still down and holds the mouse capture. If Click throws, the guard stops the timer so the
  // repeat does not go on.
  FRepeatTimer->SetInterval(100);
  if (FState == bsDown && MouseCapture()) {
    TScopeGuard stop([this] { FRepeatTimer->SetEnabled(false); });
    Click();
    stop.Dismiss();
  }
}

void TAdvTimerSpeedButton::CMMouseEnter(TMessage& Message) {
  TSpeedButton::CMMouseEnter(Message);
  // FHasMouse feeds the hot colour and the TS_HOT theme state in Paint.
  FHasMouse = true;
  Invalidate();
}

void TAdvTimerSpeedButton::CMMouseLeave(TMessage& Message) {
  TSpeedButton::CMMouseLeave(Message);
  FHasMouse = false;
  Invalidate();
}

bool TAdvTimerSpeedButton::PaintThemed(const TRect& R) {
  // False when the theme binding is not loaded or no theme data exists for the spin class, which
  // leaves Paint to the plain drawing.
  if (!XPVSThemeBinding.Loaded() || XPVSThemeBinding.OpenThemeData() == nullptr) return false;
  // The theme is opened for the pair's window, or for no window while the pair has no handle.
  HWND wnd = Pair() != nullptr && Pair()->HandleAllocated() ? Pair()->Handle() : nullptr;
  HTHEME theme = XPVSThemeBinding.OpenThemeData()(wnd, u"spin");
  if (theme == nullptr) return false;
  static constexpr int parts[] = {SPNP_DOWNHORZ, SPNP_UPHORZ, SPNP_UP, SPNP_DOWN};  // by TButtonDirection
  // Pressed wins over hot, and hot over normal.
  const int state = FState == bsDown ? TS_PRESSED : FHasMouse ? TS_HOT : TS_NORMAL;
  RECT rc = R;
  XPVSThemeBinding.DrawThemeBackground()(theme, Canvas()->Handle(), parts[FButtonDirection], state, &rc, nullptr);
  XPVSThemeBinding.CloseThemeData()(theme);
  return true;
}

// Fills the whole button, edge included, with Face and draws a small black arrow at fixed offsets
// from the top-left corner; the arrow does not scale with the button.
void TAdvTimerSpeedButton::PaintColoured(const TRect& R, TColor Face) {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Face);
  c->Brush()->SetStyle(bsSolid);
  c->Pen()->SetColor(Face);
  c->Rectangle(R);
  const int L = R.Left, T = R.Top;
  switch (FButtonDirection) {
    case bdLeft: Triangle(c, clBlack, {TPoint(L + 5, T + 5), TPoint(L + 3, T + 7), TPoint(L + 5, T + 9)}); break;
    case bdRight: Triangle(c, clBlack, {TPoint(L + 3, T + 5), TPoint(L + 5, T + 7), TPoint(L + 3, T + 9)}); break;
    case bdUp: Triangle(c, clBlack, {TPoint(L + 4, T + 4), TPoint(L + 8, T + 4), TPoint(L + 6, T + 2)}); break;
    case bdDown: Triangle(c, clBlack, {TPoint(L + 4, T + 2), TPoint(L + 8, T + 2), TPoint(L + 6, T + 4)}); break;
  }
}

// Order of looks: a pair with ButtonColor gets flat coloured buttons. Otherwise IsWinXP gets the
// theme when it can be drawn. Otherwise horizontal buttons get the system scroll arrows and
// vertical ones the speed button's own painting.
void TAdvTimerSpeedButton::Paint() {
  const TRect R = ClientRect();
  TAsgSpinButton* pair = Pair();
  const TColor face = pair != nullptr ? pair->ButtonColor() : clNone;
  if (face != clNone) {
    // The pressed colour over the hot one over the plain one.
    TColor c = face;
    if (FState == bsDown) c = pair->ButtonColorDown();
    else if (FHasMouse) c = pair->ButtonColorHot();
    // A state colour left as clNone falls back to ButtonColor.
    PaintColoured(R, c != clNone ? c : face);
  } else if (!(FIsWinXP && PaintThemed(R))) {
    if (FButtonDirection == bdLeft || FButtonDirection == bdRight) {
      RECT rc = R;
      UINT state = FButtonDirection == bdLeft ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT;
      if (FState == bsDown) state |= DFCS_PUSHED;
      if (Flat()) state |= DFCS_FLAT;
      DrawFrameControl(Canvas()->Handle(), &rc, DFC_SCROLL, state);
    } else {
      TSpeedButton::Paint();
    }
  }
  // The focus rectangle is drawn after every painting path. It is inset 3 pixels and shifted one
  // pixel right and down while the button is pressed.
  if (FTimeBtnState.Contains(tbFocusRect)) {
    TRect f(R.Left + 3, R.Top + 3, R.Right - 3, R.Bottom - 3);
    if (FState == bsDown) f = TRect(f.Left + 1, f.Top + 1, f.Right + 1, f.Bottom + 1);
    RECT rc = f;
    DrawFocusRect(Canvas()->Handle(), &rc);
  }
}

// ---------------------------------------------------------------------------
// TAsgSpinButton

TAsgSpinButton::TAsgSpinButton(TComponent* AOwner) : TWinControl(AOwner) {
  // Both buttons exist before the first SetBounds, so AdjustSize can lay them out; the null glyphs
  // install the default arrows.
  FControlStyle.Exclude(csAcceptsControls);
  FControlStyle.Exclude(csSetCaption);
  FControlStyle.Include(csOpaque);
  SetTabStop(false);
  FUpButton = CreateButton();
  FDownButton = CreateButton();
  FUpButton->SetButtonDirection(bdUp);
  FDownButton->SetButtonDirection(bdDown);
  SetUpGlyph(nullptr);
  SetDownGlyph(nullptr);
  SetBounds(0, 0, 15, 25);
  // The up button starts as the one Space clicks and the one that may carry the focus mark.
  FFocusedButton = FUpButton;
}

TAsgSpinButton::~TAsgSpinButton() { Destroying(); }

TAdvTimerSpeedButton* TAsgSpinButton::CreateButton() {
  auto* b = new TAdvTimerSpeedButton(this);
  b->OnClick = [this](TObject* Sender) { BtnClick(Sender); };
  b->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState, int, int) { BtnMouseDown(Sender, Button); };
  b->SetVisible(true);
  b->SetEnabled(true);
  b->SetTimeBtnState(TTimeBtnState{tbAllowTimer});
  b->SetParent(this);
  return b;
}

void TAsgSpinButton::SetFocusControl(TWinControl* Value) {
  // The free notification makes Notification clear FFocusControl when that control is destroyed;
  // the old control's notification is removed before the new one is set.
  if (FFocusControl != nullptr) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TAsgSpinButton::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

// Horizontal makes up the right arrow and down the left one and widens the pair to 20; vertical
// goes back to 15. Both go through SetBounds, so AdjustSize lays the buttons out again.
void TAsgSpinButton::SetDirection(TSpinDirection Value) {
  if (Value == FDirection) return;
  FDirection = Value;
  if (Value == spHorizontal) {
    FUpButton->SetButtonDirection(bdRight);
    FDownButton->SetButtonDirection(bdLeft);
    SetWidth(20);
  } else {
    FUpButton->SetButtonDirection(bdUp);
    FDownButton->SetButtonDirection(bdDown);
    SetWidth(15);
  }
  Invalidate();
}

void TAsgSpinButton::SetIsWinXP(bool Value) {
  FIsWinXP = Value;
  FUpButton->SetIsWinXP(Value);
  FDownButton->SetIsWinXP(Value);
}

void TAsgSpinButton::SetUpGlyph(TBitmap* Value) {
  // A null or empty bitmap installs the default arrow made by AsgSpinGlyph.
  if (Value == nullptr || Value->Empty()) {
    FUpButton->SetGlyph(AsgSpinGlyph(true).get());
    FUpButton->SetNumGlyphs(1);
  } else {
    FUpButton->SetGlyph(Value);
  }
}

void TAsgSpinButton::SetDownGlyph(TBitmap* Value) {
  if (Value == nullptr || Value->Empty()) {
    FDownButton->SetGlyph(AsgSpinGlyph(false).get());
    FDownButton->SetNumGlyphs(1);
  } else {
    FDownButton->SetGlyph(Value);
  }
}

void TAsgSpinButton::ButtonColorsChanged() {
  FUpButton->Invalidate();
  FDownButton->Invalidate();
}

// Returns the width actually used: at least 15 vertical, 20 horizontal. Vertical 15 by 25 makes
// the up button 12 tall and starts the down button at y 11, 14 tall, so they overlap by one pixel.
// Horizontal 20 wide puts down at x 0, 10 wide, and up at x 11, 10 wide.
int TAsgSpinButton::AdjustSize(int W, int H) {
  // Until the up button exists, or while loading, the width passes unchanged; Loaded lays the
  // buttons out afterwards.
  if (FUpButton == nullptr || IsLoading()) return W;
  if (FDirection == spVertical) {
    W = std::max(W, 15);
    FUpButton->SetBounds(0, 0, W, H / 2);
    FDownButton->SetBounds(0, FUpButton->Height() - 1, W, H - FUpButton->Height() + 1);
  } else {
    W = std::max(W, 20);
    FDownButton->SetBounds(0, 0, W / 2, H);
    FUpButton->SetBounds(W / 2 + 1, 0, W / 2, H);
  }
  return W;
}

void TAsgSpinButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  AWidth = AdjustSize(AWidth, AHeight);
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TAsgSpinButton::Loaded() {
  TWinControl::Loaded();
  const int w = AdjustSize(Width(), Height());
  if (w != Width()) TWinControl::SetBounds(Left(), Top(), w, Height());
}

// Asks for the arrow keys so that Up and Down reach KeyDown rather than moving the dialog focus.
void TAsgSpinButton::WMGetDlgCode(TWMGetDlgCode& Message) { Message.SetResult(DLGC_WANTARROWS); }

void TAsgSpinButton::SetFocusBtn(TAdvTimerSpeedButton* Btn) {
  // Only a pair that is a tab stop and can take the focus moves the mark; tbFocusRect moves to Btn
  // only when the old button carried it.
  if (!TabStop() || !CanFocus() || Btn == FFocusedButton) return;
  TTimeBtnState s = FFocusedButton->TimeBtnState();
  const bool marked = s.Contains(tbFocusRect);
  s.Exclude(tbFocusRect);
  FFocusedButton->SetTimeBtnState(s);
  FFocusedButton = Btn;
  if (marked) {
    TTimeBtnState n = Btn->TimeBtnState();
    n.Include(tbFocusRect);
    Btn->SetTimeBtnState(n);
  }
}

void TAsgSpinButton::KeyDown(Word& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  switch (Key) {
    // Space clicks the button with the focus mark; Up and Down first move the mark to their
    // button.
    case VK_SPACE: FFocusedButton->Click(); break;
    case VK_UP:
      SetFocusBtn(FUpButton);
      FUpButton->Click();
      break;
    case VK_DOWN:
      SetFocusBtn(FDownButton);
      FDownButton->Click();
      break;
    default: break;
  }
}

// Only a left press moves the focus. It goes to the FocusControl when that can take it, else to
// the pair itself when it is a focusable tab stop.
void TAsgSpinButton::BtnMouseDown(TObject* Sender, TMouseButton Button) {
  if (Button != mbLeft) return;
  SetFocusBtn(static_cast<TAdvTimerSpeedButton*>(Sender));
  if (FFocusControl != nullptr && FFocusControl->TabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused())
    FFocusControl->SetFocus();
  else if (TabStop() && CanFocus() && !Focused())
    SetFocus();
}

// Routes each button's click to OnUpClick or OnDownClick; a click from any other sender is
// ignored.
void TAsgSpinButton::BtnClick(TObject* Sender) {
  if (Sender == FUpButton) {
    if (OnUpClick) OnUpClick(this);
  } else if (Sender == FDownButton) {
    if (OnDownClick) OnDownClick(this);
  }
}

// ---------------------------------------------------------------------------
// TAsgSpinEdit

TAsgSpinEdit::TAsgSpinEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
  FControlStyle.Exclude(csSetCaption);
  // The button is owned by and parented to the edit, and it gives the focus back to the edit when
  // pressed.
  FButton = new TAsgSpinButton(this);
  FButton->SetBounds(0, 0, 15, 17);
  FButton->SetVisible(true);
  FButton->SetParent(this);
  FButton->SetFocusControl(this);
  FButton->OnUpClick = [this](TObject* Sender) { UpClick(Sender); };
  FButton->OnDownClick = [this](TObject* Sender) { DownClick(Sender); };
  // Starting with text 0 makes Value read 0 at once.
  SetText(u"0");
}

TAsgSpinEdit::~TAsgSpinEdit() {
  Destroying();
  FButton = nullptr;  // freed as an owned component
}

// ---- limits

int32_t TAsgSpinEdit::CheckValue(int64_t Value) const {
  // Equal limits mean no limit. Otherwise the value is pinned to them and then to the 32-bit
  // range: limits 0 and 10 turn 12 into 10, and with no limits 2147483648 becomes 2147483647.
  int64_t v = Value;
  if (FMinValue != FMaxValue) {
    if (v <= FMinValue) v = FMinValue;
    else if (v >= FMaxValue) v = FMaxValue;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

double TAsgSpinEdit::CheckFloatValue(double Value) const {
  // Equal float limits mean no limit; a value on or past a limit returns the limit itself.
  if (FMinFloatValue == FMaxFloatValue) return Value;
  if (Value <= FMinFloatValue) return FMinFloatValue;
  if (Value >= FMaxFloatValue) return FMaxFloatValue;
  return Value;
}

TDateTime TAsgSpinEdit::CheckDateValue(TDateTime Value) const {
  // SetTimeValue and CMExit also pass times through here, so the time kind shares the date limits.
  if (FMinDateValue == FMaxDateValue) return Value;
  if (Value <= FMinDateValue) return FMinDateValue;
  if (Value >= FMaxDateValue) return FMaxDateValue;
  return Value;
}

// ---- values

int32_t TAsgSpinEdit::Value() const {
  // Empty or blank text reads 0; text that is not an integer reads as the lower limit.
  const String t = Trim(Text());
  if (t.empty()) return 0;
  int32_t v = 0;
  return TryStrToInt(t, v) ? v : FMinValue;
}

void TAsgSpinEdit::SetValue(int32_t Value) {
  SetText(IntToStr(CheckValue(Value)));
  if (!FEditorEnabled) SelectAll();
}

double TAsgSpinEdit::FloatValue() const {
  double v = 0;
  // Text that does not parse, empty text included, reads as the lower float limit, unlike Value's
  // 0 for empty text.
  return TryStrToFloat(Trim(Text()), v) ? v : FMinFloatValue;
}

void TAsgSpinEdit::SetFloatValue(double Value) {
  const double v = CheckFloatValue(Value);
  // Precision 0 writes the shortest form; otherwise fixed notation with that many decimals, so
  // precision 2 writes 3.5 as 3.50 with the locale's separator.
  SetText(FPrecision == 0 ? FloatToStr(v) : FloatToStrF(v, ffFixed, 15, FPrecision));
}

TDateTime TAsgSpinEdit::DateValue() const {
  const String t = Trim(Text());
  // Empty text or the constructor's 0 reads as the present moment; text that does not parse reads
  // as the lower date limit.
  if (t.empty() || t == u"0") return Now();
  TDateTime v = 0;
  return TryStrToDate(t, v) ? v : FMinDateValue;
}

void TAsgSpinEdit::SetDateValue(TDateTime Value) {
  // The value is stored even while loading, when the text is left alone; Loaded writes it out
  // later.
  FDateValue = Value;
  if (IsLoading()) return;
  // The caret is kept so that repeated spins stay on the same date part, which SpinDate finds from
  // the caret.
  const int caret = SelStart();
  SetText(DateToStr(CheckDateValue(Value)));
  SetSelStart(caret);
}

TDateTime TAsgSpinEdit::TimeValue() const {
  TDateTime v = 0;
  // Text that does not parse reads as 0, midnight, not as a limit.
  return TryStrToTime(Trim(Text()), v) ? v : 0;
}

String TAsgSpinEdit::TimeText(TDateTime Value) const {
  // Without seconds the text has hours and minutes only, so SpinTime finds a single separator.
  return FShowSeconds ? TimeToStr(Value) : FormatDateTime(u"h:nn", Value);
}

void TAsgSpinEdit::SetTimeValue(TDateTime Value) {
  FTimeValue = Value;
  if (IsLoading()) return;
  const int caret = SelStart();
  SetText(TimeText(CheckDateValue(Value)));
  SetSelStart(caret);
}

// ---- properties

void TAsgSpinEdit::SetSpinType(TAsgSpinType Value) {
  // Rewrites the current text as the new kind reads it, clamped. Float text 2.5 switched to
  // sptNormal is not an integer, so it becomes the lower limit.
  FSpinType = Value;
  switch (Value) {
    case sptNormal: SetValue(this->Value()); break;
    case sptFloat: SetFloatValue(FloatValue()); break;
    case sptDate: SetDateValue(DateValue()); break;
    case sptTime: SetTimeValue(TimeValue()); break;
  }
}

void TAsgSpinEdit::SetPrecision(int32_t Value) {
  // Only the float kind rewrites its text with the new number of decimals.
  FPrecision = Value;
  if (FSpinType == sptFloat) SetFloatValue(FloatValue());
}

void TAsgSpinEdit::SetIsWinXP(bool Value) {
  FIsWinXP = Value;
  FButton->SetIsWinXP(Value);
}

void TAsgSpinEdit::Relayout() {
  // A width change of one and back goes through SetBounds, so the button and the edit rectangle
  // are laid out again.
  SetWidth(Width() + 1);
  SetWidth(Width() - 1);
}

void TAsgSpinEdit::SetDirection(TSpinDirection Value) {
  FDirection = Value;
  FButton->SetDirection(Value);
  Relayout();
}

void TAsgSpinEdit::SetEditAlign(TEditAlign Value) {
  if (Value == FEditAlign) return;
  FEditAlign = Value;
  // The alignment is a window style: a live window takes it through UpdateWindowStyle, and a
  // window made later gets it from CreateParams.
  if (HandleAllocated()) UpdateWindowStyle();
}

void TAsgSpinEdit::SetSpinFlat(bool Value) {
  FSpinFlat = Value;
  FButton->UpButton()->SetFlat(Value);
  FButton->DownButton()->SetFlat(Value);
}

void TAsgSpinEdit::SetSpinTransparent(bool Value) {
  FSpinTransparent = Value;
  FButton->UpButton()->SetTransparent(Value);
  FButton->DownButton()->SetTransparent(Value);
  Relayout();
}

// ---- spinning

void TAsgSpinEdit::UpClick(TObject*) { SpinUp(false); }
void TAsgSpinEdit::DownClick(TObject*) { SpinDown(false); }
void TAsgSpinEdit::SpinUp(bool Page) { Spin(true, Page); }
void TAsgSpinEdit::SpinDown(bool Page) { Spin(false, Page); }

void TAsgSpinEdit::Spin(bool Up, bool Page) {
  // A read-only editor beeps and keeps its value.
  if (ReadOnly()) {
    MessageBeep(0);
    return;
  }
  const int sign = Up ? 1 : -1;
  switch (FSpinType) {
    // The sum is taken in 64 bits and pinned by CheckValue, so 2147483647 plus 1 stays 2147483647
    // instead of wrapping. Page changes the step only for floats.
    case sptNormal: SetValue(CheckValue(static_cast<int64_t>(Value()) + sign * static_cast<int64_t>(FIncrement))); break;
    case sptFloat: SetFloatValue(FloatValue() + sign * (Page ? FIncrementFloatPage : FIncrementFloat)); break;
    case sptDate: SpinDate(Up); break;
    case sptTime: SpinTime(Up); break;
  }
}

void TAsgSpinEdit::SpinDate(bool Up) {
  const int sign = Up ? 1 : -1;
  // FUsDates records whether the month's letter comes before the day's in the short date format.
  const String fmt = UpperCase(FormatSettings.ShortDateFormat);
  FUsDates = Pos(u'M', fmt) < Pos(u'D', fmt);
  // The parts in the order the short date format writes them (a part it lacks goes last).
  enum TPart { Day, Month, Year };
  auto at = [&](Char Letter) {
    const int p = Pos(Letter, fmt);
    return p > 0 ? p : static_cast<int>(fmt.size()) + 1;
  };
  TPart order[3] = {Day, Month, Year};
  const int positions[3] = {at(u'D'), at(u'M'), at(u'Y')};
  // stable_sort orders the parts by where the format writes them: d/m/yyyy gives Day, Month, Year;
  // yyyy-mm-dd gives Year, Month, Day.
  std::stable_sort(order, order + 3, [&](TPart a, TPart b) { return positions[a] < positions[b]; });
  const String t = Text();
  const Char sep = FormatSettings.DateSeparator;
  // The caret picks the part. Pos counts from 1 and SelStart from 0, so with separators at 3 and
  // 6, carets 0 to 2 spin the first part, 3 to 5 the second, and from 6 on the third. With no
  // separator the third part is always spun.
  const int s1 = Pos(sep, t);
  const int s2 = s1 > 0 ? Pos(sep, t, s1 + 1) : 0;
  const int p = SelStart();
  const TDateTime d = DateValue();
  const TPart part = p < s1 ? order[0] : p < s2 ? order[1] : order[2];
  switch (part) {
    case Month: SetDateValue(IncMonth(d, sign)); break;
    case Day: SetDateValue(d + sign); break;
    case Year: {
      uint16_t y, m, dd;
      DecodeDate(d, y, m, dd);
      const int year = y + sign;
      // 29 February in a year without it becomes the 28th.
      TDateTime nd;
      // The day is capped at the target month's length and the time of day is kept; a year
      // TryEncodeDate rejects leaves the value unchanged.
      if (TryEncodeDate(year, m, std::min<int>(dd, DaysInAMonth(year, m)), nd)) SetDateValue(nd + (d - std::trunc(d)));
      break;
    }
  }
}

// Before the first separator the caret spins hours; with seconds shown, from the second separator
// on it spins seconds; elsewhere minutes. Steps are 64-bit multiples of the increments.
void TAsgSpinEdit::SpinTime(bool Up) {
  const String t = Text();
  const Char sep = FormatSettings.TimeSeparator;
  const int t1 = Pos(sep, t);
  const int t2 = t1 > 0 ? Pos(sep, t, t1 + 1) : 0;
  const int p = SelStart();
  const TDateTime old = TimeValue();
  auto step = [&](TDateTime from, int sign) {
    if (p < t1) return IncHour(from, sign * static_cast<int64_t>(FIncrementHours));
    if (FShowSeconds && p >= t2) return IncSecond(from, sign * static_cast<int64_t>(FIncrementSeconds));
    return IncMinute(from, sign * static_cast<int64_t>(FIncrementMinutes));
  };
  if (Up) {
    SetTimeValue(step(old, 1));
  } else {
    // Down from the same time a day later, so that midnight wraps to the evening before.
    TDateTime v = step(old + 1, -1);
    // Midnight minus 15 minutes is 1 minus 15 minutes, 23:45, which stays below 1. 10:00 minus 15
    // minutes gives 1 plus 9:45, and taking the day off leaves 9:45.
    if (v > 1) v -= 1;
    SetTimeValue(v);
  }
}

// ---- typing

bool TAsgSpinEdit::IsValidChar(Char& Key) {
  // Checked in order, and Key itself is never changed. Backspace depends only on FEditorEnabled.
  // The base set is the four separators, digits, minus and control characters other than Enter;
  // the later steps only narrow it.
  const struct {
    Char Dec, Thou, Time, Date;
  } fs{FormatSettings.DecimalSeparator, FormatSettings.ThousandSeparator, FormatSettings.TimeSeparator,
       FormatSettings.DateSeparator};
  // 1.
  if (Key == kBackspace) return FEditorEnabled;
  // 2.
  bool result = Key == fs.Dec || Key == fs.Thou || Key == fs.Time || Key == fs.Date || IsNumberChar(Key) || Key == u'-' ||
                (Key < 32 && Key != kEnter);
  // 3. A time or date separator of another kind counts only as the sign or separator it equals.
  auto sharedSeparator = [&](Char Sep) {
    return Sep == fs.Dec || Sep == fs.Thou || Sep == u'-' || Sep == u'+';
  };
  // A time separator in another kind passes only in the number kinds, and only when it equals the
  // decimal or thousand separator or a sign; the date kind always refuses it. The date separator
  // below follows the same rule.
  if (Key == fs.Time && FSpinType != sptTime) {
    if (!(sharedSeparator(fs.Time) && (FSpinType == sptNormal || FSpinType == sptFloat))) return false;
  }
  if (Key == fs.Date && FSpinType != sptDate) {
    if (!(sharedSeparator(fs.Date) && (FSpinType == sptNormal || FSpinType == sptFloat))) return false;
  }
  const String text = Text();
  const String sel = SelText();
  const int caret = SelStart();
  // 4. One sign, at the start.
  if (Key == u'-') {
    // With no minus yet, a minus is allowed only at caret 0. With one already, it is allowed only
    // at caret 0 when the selection holds the old one, so typing replaces it.
    if (text.find(u'-') == String::npos) result = result && caret == 0;
    else result = result && sel.find(u'-') != String::npos && caret == 0;
  }
  // 5.
  if (FSpinType == sptNormal) result = result && (IsNumberChar(Key) || Key == u'-');
  // 6.
  if (FSpinType == sptFloat && Key != kEscape && Key != kEnter && Key != kBackspace) {
    // Float kind: the thousand separator is refused unless it equals the decimal one, and a second
    // decimal separator is refused unless the selection holds the first.
    if (Key == fs.Thou && fs.Thou != fs.Dec) result = false;
    if (Key == fs.Dec && text.find(fs.Dec) != String::npos && sel.find(fs.Dec) == String::npos) result = false;
    const int s = Pos(fs.Dec, text);
    // With precision set, a character typed after a full set of decimals is refused. For precision
    // 2 and text 3.14, the separator is at Pos 2, the caret is at 4, and length 4 is at least 2 +
    // 2.
    if (FPrecision > 0 && s > 0 && caret >= s && sel.empty() && static_cast<int>(text.size()) >= s + FPrecision)
      result = false;
  }
  // 7. At most two time separators.
  if (FSpinType == sptTime && Key == fs.Time && std::count(text.begin(), text.end(), fs.Time) >= 2) result = false;
  // 8.
  if (!FEditorEnabled && Key >= 32) result = false;
  return result;
}

void TAsgSpinEdit::KeyPress(Char& Key) {
  // A key already taken (0) is no refusal.
  if (Key != 0 && !IsValidChar(Key)) {
    // The refused character is cleared from Key and passed to InputRefused, which beeps.
    const Char refused = Key;
    Key = 0;
    InputRefused(refused);
  }
  if (Key != 0) TCustomMaskEdit::KeyPress(Key);
}

// Paste refusals pass 0 as the character.
void TAsgSpinEdit::InputRefused(Char) { MessageBeep(0); }

// Date and time kinds accept any text. The number kinds accept an optional leading minus and
// digits, and floats one decimal separator; empty text passes, and so does a lone minus.
bool TAsgSpinEdit::HoldsText(const String& Value) const {
  if (FSpinType != sptNormal && FSpinType != sptFloat) return true;
  const Char dec = FormatSettings.DecimalSeparator;
  bool separator = false;
  for (size_t i = 0; i < Value.size(); ++i) {
    const Char c = Value[i];
    if (c == u'-' && i == 0) continue;
    if (FSpinType == sptFloat && c == dec && !separator) {
      separator = true;
      continue;
    }
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

void TAsgSpinEdit::KeyDown(Word& Key, TShiftState Shift) {
  // With ReturnIsTab, Enter goes on as Tab here, and a Tab key-down is posted and marked by
  // FTabPosted so that WMKeyDown can hand it to the form.
  if (Key == VK_RETURN && FReturnIsTab) {
    Key = VK_TAB;
    if (HandleAllocated()) {
      FTabPosted = true;
      PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
    }
  }
  // With editing off, Delete is swallowed.
  if (Key == VK_DELETE && !FEditorEnabled) Key = 0;
  TCustomMaskEdit::KeyDown(Key, Shift);
}

void TAsgSpinEdit::WMKeyDown(TWMKey& Message) {
  // The arrow and page keys spin and never reach the edit; Page Up and Page Down pass Page, which
  // only the float kind uses.
  switch (Message.CharCode()) {
    case VK_UP: SpinUp(false); return;
    case VK_DOWN: SpinDown(false); return;
    case VK_PRIOR: SpinUp(true); return;
    case VK_NEXT: SpinDown(true); return;
    case VK_TAB:
      if (FTabPosted) {
        // The Tab that Enter became: the key handling sees it first, then, when nothing took
        // it, the form moves the focus on as it does for a typed Tab.
        FTabPosted = false;
        TCustomMaskEdit::WMKeyDown(Message);
        // A handler that set the code to 0 took the key; otherwise the form's dialog-key handling
        // moves the focus on.
        if (Message.CharCode() != 0)
          if (TCustomForm* form = GetParentForm(this)) form->Perform(CM_DIALOGKEY, VK_TAB, 0);
        return;
      }
      TCustomMaskEdit::WMKeyDown(Message);
      return;
    default: TCustomMaskEdit::WMKeyDown(Message);
  }
}

void TAsgSpinEdit::WMChar(TWMKey& Message) {
  // The keypad's decimal key (bit 22 of the key data) types the locale's separator.
  if (FExcelStyleDecimalSeparator && Message.CharCode() == u'.' && (Message.KeyData() & 0x00400000) != 0)
    Message.SetCharCode(FormatSettings.DecimalSeparator);
  TCustomMaskEdit::WMChar(Message);
}

void TAsgSpinEdit::Dispatch(TMessage& Message) {
  // Paste and cut are dropped whole while editing is off or the editor is read-only.
  if ((Message.Msg == WM_PASTE || Message.Msg == WM_CUT) && (!FEditorEnabled || ReadOnly())) return;
  if (Message.Msg == WM_PASTE && !ReadOnly()) {
    // A pasted text that would leave no number of the kind is refused whole, the text as it was.
    String clip = Clipboard()->AsText();
    // For the check, only the clipboard's first line counts: it is cut at the first CR or LF, and
    // npos for both keeps it whole. The selection is replaced by it, with the positions clamped
    // into the text.
    clip = clip.substr(0, std::min(clip.find(u'\r'), clip.find(u'\n')));
    String after = Text();
    const size_t start = std::min<size_t>(static_cast<size_t>(std::max(SelStart(), 0)), after.size());
    after.replace(start, std::min<size_t>(static_cast<size_t>(std::max(SelLength(), 0)), after.size() - start), clip);
    if (!HoldsText(after)) {
      InputRefused(0);
      return;
    }
  }
  // A paste that passes the check, and every other message, goes to the mask edit.
  TCustomMaskEdit::Dispatch(Message);
}

void TAsgSpinEdit::DoEnter() {
  // A click into the text places the caret instead of selecting everything.
  TValueScope keep(FAutoSelect);
  // The scope restores FAutoSelect when DoEnter returns, so AutoSelect is off only for a focus
  // gained while the left mouse button is down.
  if (GetKeyState(VK_LBUTTON) < 0 && FEditorEnabled) FAutoSelect = false;
  TCustomMaskEdit::DoEnter();
}

void TAsgSpinEdit::CMExit(TMessage& Message) {
  TCustomMaskEdit::CMExit(Message);
  // A value outside the limits shows as its limit.
  switch (FSpinType) {
    case sptNormal: {
      const int32_t v = Value();
      // The setter writes the pinned value: with limits 0 and 10, text 12 becomes 10.
      if (CheckValue(v) != v) SetValue(v);
      break;
    }
    case sptFloat: {
      const double v = FloatValue();
      if (CheckFloatValue(v) != v) SetFloatValue(v);
      break;
    }
    case sptDate: {
      const TDateTime v = DateValue();
      if (CheckDateValue(v) != v) SetDateValue(v);
      break;
    }
    case sptTime: {
      const TDateTime v = TimeValue();
      if (CheckDateValue(v) != v) SetTimeValue(v);
      break;
    }
  }
}

// ---- window and layout

void TAsgSpinEdit::Loaded() {
  TCustomMaskEdit::Loaded();
  // Loading kept DateValue and TimeValue off the text. The stored value is written now, and
  // SetSpinType rewrites it clamped.
  if (FSpinType == sptDate) SetText(DateToStr(FDateValue));
  if (FSpinType == sptTime) SetText(TimeText(FTimeValue));
  SetSpinType(FSpinType);
}

void TAsgSpinEdit::CreateParams(TCreateParams& Params) {
  TCustomMaskEdit::CreateParams(Params);
  // ES_MULTILINE lets EM_SETRECTNP set the edit rectangle, and WS_CLIPCHILDREN keeps the edit's
  // painting off the button. EditAlign replaces the inherited alignment flags.
  Params.Style &= ~(ES_CENTER | ES_RIGHT);
  Params.Style |= ES_MULTILINE | 0x02000000;  // WS_CLIPCHILDREN
  if (FEditAlign == asgspin::eaRight) Params.Style |= ES_RIGHT;
  else if (FEditAlign == asgspin::eaCenter) Params.Style |= ES_CENTER;
}

void TAsgSpinEdit::CreateWnd() {
  TCustomMaskEdit::CreateWnd();
  // The button is laid out once a window exists, because SetEditRect needs the handle.
  LayoutButton();
}

void TAsgSpinEdit::SetEditRect() {
  if (FButton == nullptr || !HandleAllocated()) return;
  // Without a border the text is inset 3 pixels; its right edge stops 2 pixels before the button.
  const int m = BorderStyle() == bsNone ? 3 : 0;
  RECT r = TRect(m, m, ClientWidth() - FButton->Width() - 2 - m, ClientHeight() + 1);
  Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

// The height of 0 in Font plus a quarter of the smaller of it and the default font's height:
// heights 13 and 16 give 13 + 3 = 16.
int EditMinHeight(TFont* Font) {
  TBitmap b(1, 1);
  TCanvas* c = b.Canvas();
  TFont sys;
  c->Font()->Assign(&sys);
  const int sysHeight = c->TextHeight(u"0");
  c->Font()->Assign(Font);
  const int fontHeight = c->TextHeight(u"0");
  return fontHeight + std::min(sysHeight, fontHeight) / 4;
}

int TAsgSpinEdit::GetMinHeight() {
  int h = EditMinHeight(Font()) + 2;
  // A single border adds four border widths, two at the top and two at the bottom.
  if (BorderStyle() == bsSingle) h += 4 * GetSystemMetrics(SM_CYBORDER);
  return h;
}

void TAsgSpinEdit::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Never lower than the text needs.
  if (FButton != nullptr) AHeight = std::max(AHeight, GetMinHeight());
  TCustomMaskEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  LayoutButton();
}

void TAsgSpinEdit::WMSize(TWMSize& Message) {
  TCustomMaskEdit::WMSize(Message);
  LayoutButton();
}

void TAsgSpinEdit::LayoutButton() {
  if (FButton == nullptr) return;
  // The class library's edits always draw in 3-D here.
  const int k = BorderStyle() == bsSingle ? 5 : 1;
  FButton->SetBounds(Width() - FButton->Width() - k, 0, FButton->Width(), Height() - k);
  SetEditRect();
}
