// The styled date-time picker: look, field advance, inner time picker and label.
#include "controls/AdvDateTimePicker.h"

#include <algorithm>
#include <cmath>

#include "controls/AdvStyleIF.h"
#include "controls/AdvXPVS.h"
#include "controls/LabelPlacement.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinUser.h"

namespace {

// Outline colour of a themed picker in OutlineColor, and the frame of a disabled picker under
// active themes in DrawBorders.
constexpr TColor kThemedBorder = 0xB99D7F;
// Four version parts packed one per byte, highest byte first; Version() unpacks them into a dotted
// string.
constexpr uint32_t kVersionNr = 0x01020000;

// True while the component is edited in a designer; several handlers below skip their work then.
bool Designing(const TComponent* C) { return C->ComponentState().Contains(csDesigning); }

// The themed common controls answer IsThemeActive through the visual-styles binding.
bool HasIsThemeActive() { return HasThemedComCtl() && XPVSThemeBinding.Loaded() && XPVSThemeBinding.IsThemeActive(); }
// HasIsThemeActive only finds the binding's IsThemeActive entry usable; this also calls it, so
// themes count as active only when that call returns nonzero.
bool ThemesActive() { return HasIsThemeActive() && XPVSThemeBinding.IsThemeActive()() != 0; }

// Each drawing helper creates its brush or pen for the one call and deletes it afterwards, so a
// paint leaves no GDI objects behind; ColorToRGB turns system colours such as clBtnFace into plain
// RGB first.
void FillRectColor(HDC DC, const TRect& R, TColor Color) {
  HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Color)));
  RECT r = R;
  FillRect(DC, &r, b);
  DeleteObject(b);
}

void FrameRectColor(HDC DC, const TRect& R, TColor Color) {
  HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Color)));
  RECT r = R;
  FrameRect(DC, &r, b);
  DeleteObject(b);
}

// The old pen is selected back before the new one is deleted, as GDI must not delete an object
// still selected into a DC.
void LineColor(HDC DC, int X1, int Y1, int X2, int Y2, TColor Color) {
  HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(ColorToRGB(Color)));
  HGDIOBJ old = SelectObject(DC, pen);
  MoveToEx(DC, X1, Y1, nullptr);
  LineTo(DC, X2, Y2);
  SelectObject(DC, old);
  DeleteObject(pen);
}

// Room left and right of the date text inside the native fields.
constexpr int kDateTextMargin = 6;

// The size of Text drawn in Font (one line).
SIZE TextSizeIn(TFont* Font, const String& Text) {
  // A memory DC is enough for measuring; the font is selected in and the old object restored
  // before the DC is deleted.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font->Handle());
  SIZE s{0, 0};
  GetTextExtentPoint32(dc, Text.c_str(), static_cast<int>(Text.size()), &s);
  SelectObject(dc, old);
  DeleteDC(dc);
  return s;
}
int TextWidthIn(TFont* Font, const String& Text) { return TextSizeIn(Font, Text).cx; }

// The whole days and the time of day of a value, the time without milliseconds.
TDateTime DayOf(TDateTime V) { return static_cast<TDateTime>(static_cast<int64_t>(V)); }
// Decoding and encoding again drops the milliseconds: 10:15:30.250 becomes 10:15:30.000.
TDateTime TimeOfDayWithoutMs(TDateTime V) {
  uint16_t h, m, s, ms;
  DecodeTime(V, h, m, s, ms);
  return EncodeTime(h, m, s, 0);
}
// For a negative day the time is subtracted, so the fraction moves away from zero as DayOf
// truncates toward it: day -2 with time 0.25 joins to -2.25, and DayOf(-2.25) gives -2 back.
TDateTime Join(TDateTime Day, TDateTime Time) { return Day < 0 ? Day - Time : Day + Time; }

}  // namespace

// The function-local static registers the message on the first call only; every picker compares
// incoming messages and posts against this same id.
UINT DTPShiftFocusMessage() {
  static const UINT message = RegisterWindowMessage(u"DTPShiftFocus");
  return message;
}

// Forces the registration up front, before any picker handles or posts the message.
void InitializeAdvDateTimePicker() { DTPShiftFocusMessage(); }

// ---------------------------------------------------------------------------
// TCustomDateTimePicker

TCustomDateTimePicker::TCustomDateTimePicker(TComponent* AOwner)
    : TDateTimePicker(AOwner),
      FIsThemed(HasThemedComCtl()),
      FButtonWidth(GetSystemMetrics(SM_CXVSCROLL) + 2),
      FIsWinXP(IsWinXPOrLater()) {
  // Ctl3D off and not taken from the parent: WMNCPaint draws its flat outline only without Ctl3D,
  // and WMPaint draws nothing of its own with Ctl3D unless MetroStyle is on.
  SetParentCtl3D(false);
  SetCtl3D(false);
}

// AutoTab is read only by KeyPress and DoShiftFocus, so nothing is repainted.
void TCustomDateTimePicker::SetAutoTab(bool Value) { FAutoTab = Value; }

void TCustomDateTimePicker::SetMetroStyle(bool Value) {
  if (Value == FMetroStyle) return;
  FMetroStyle = Value;
  Invalidate();
}

void TCustomDateTimePicker::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value;
  Invalidate();
}

void TCustomDateTimePicker::SetBorderColor(TColor Value) {
  if (Value == FBorderColor) return;
  FBorderColor = Value;
  Invalidate();
}

// The registered shift message is consumed before the base class sees it; WM_NCPAINT goes to
// WMNCPaint, which calls DefaultHandler itself before drawing over the frame.
void TCustomDateTimePicker::Dispatch(TMessage& Message) {
  if (Message.Msg == DTPShiftFocusMessage()) {
    DoShiftFocus();
    return;
  }
  if (Message.Msg == WM_NCPAINT) {
    WMNCPaint(Message);
    return;
  }
  TDateTimePicker::Dispatch(Message);
}

void TCustomDateTimePicker::KeyPress(Char& Key) {
  const bool digit = Key >= u'0' && Key <= u'9';
  // Keys typed quickly come together: a digit may arrive before the look at the one before it.
  // Look now, so that the digit goes to the field that look moves to; when the look handed the
  // input to another control (the date's time), the digit goes there.
  if (digit && FAutoTab && FShiftsPending > 0) {
    // Focus before the pending look, to tell afterwards whether DoShiftFocus moved the input to
    // another window.
    const HWND before = GetFocus();
    DoShiftFocus();
    if (HWND focus = GetFocus(); focus != before && focus != nullptr) {
      // The digit is sent on to the window that now has focus, and Key = 0 keeps this picker from
      // taking it too.
      SendMessage(focus, WM_CHAR, Key, 0);
      Key = 0;
      return;
    }
  }
  // The fills so far are old news, unless an earlier digit's look is still to come.
  if (digit && FAutoTab && FShiftsPending == 0) FFilledSeen = FieldsFilled();
  // FFilledSeen, taken just before from FieldsFilled, is the baseline TakeFilledField later
  // compares the fill count against.
  TDateTimePicker::KeyPress(Key);
  // The field takes the digit after this message: look at it once that is done.
  if (digit && FAutoTab && HandleAllocated()) {
    // One pending look per posted message; TakeFilledField counts each down, and its guard keeps
    // the count at zero when a posted message arrives after KeyPress already made that look.
    ++FShiftsPending;
    PostMessage(Handle(), DTPShiftFocusMessage(), 0, 0);
  }
}

// True only when the number of filled fields changed since the last look, and the new count is
// kept: FFilledSeen 1 with FieldsFilled 2 gives true and stores 2, so a second call gives false.
bool TCustomDateTimePicker::TakeFilledField() {
  if (FShiftsPending > 0) --FShiftsPending;
  const int filled = FieldsFilled();
  if (filled == FFilledSeen) return false;
  FFilledSeen = filled;
  return true;
}

void TCustomDateTimePicker::DoShiftFocus() {
  // The last field keeps the focus: the move would wrap round to the first.
  if (TakeFilledField() && Field() + 1 < FieldCount()) NextField();
}

// At once, as the Right key does: a digit that follows goes to the new field.
void TCustomDateTimePicker::NextField() { SetField(Field() + 1); }

// Hover means X lies strictly inside the button strip at the right edge: Width 120 and
// FButtonWidth 19 give X from 102 to 119. A repaint follows only when the state flips.
void TCustomDateTimePicker::MouseMove(TShiftState Shift, int X, int Y) {
  TDateTimePicker::MouseMove(Shift, X, Y);
  bool hover = Width() - FButtonWidth < X && X < Width();
  if (hover != FButtonHover) {
    FButtonHover = hover;
    Invalidate();
  }
}

// A disabled picker never counts the mouse as inside, so DrawBorders keeps the plain face rather
// than the raised edge.
void TCustomDateTimePicker::CMMouseEnter(TMessage& Message) {
  TDateTimePicker::CMMouseEnter(Message);
  if (Enabled()) FMouseInControl = true;
  RedrawBorders();
}

void TCustomDateTimePicker::CMMouseLeave(TMessage& Message) {
  TDateTimePicker::CMMouseLeave(Message);
  FMouseInControl = false;
  FButtonHover = false;
  RedrawBorders();
}

// In the designer focus changes leave FHasFocus and the frame as they are.
void TCustomDateTimePicker::WMSetFocus(TWMSetFocus& Message) {
  TDateTimePicker::WMSetFocus(Message);
  if (Designing(this)) return;
  FHasFocus = true;
  RedrawBorders();
}

void TCustomDateTimePicker::WMKillFocus(TWMKillFocus& Message) {
  TDateTimePicker::WMKillFocus(Message);
  if (Designing(this)) return;
  FHasFocus = false;
  RedrawBorders();
}

void TCustomDateTimePicker::RedrawBorders() {
  // The frame is drawn with the window's painting; ask for both.
  if (!NoCustomBorders()) Invalidate();
}

// With no border and a parent, the outline takes the parent's colour and blends into it; otherwise
// the themed colour wins over FBorderColor.
TColor TCustomDateTimePicker::OutlineColor() const {
  if (FBorderStyle == bsNone && Parent() != nullptr) return Parent()->Color();
  return FIsThemed ? kThemedBorder : FBorderColor;
}

// Inset 1 draws a second ring one pixel inside the first, as WMPaint does without themes.
void TCustomDateTimePicker::DrawOutline(HDC DC, int Inset, TColor Color) {
  FrameRectColor(DC, TRect(Inset, Inset, Width() - Inset, Height() - Inset), Color);
}

// The high bit of GetAsyncKeyState marks a button held right now, read from the device state
// rather than from a message.
bool TCustomDateTimePicker::MouseButtonDown() const {
  return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0 || (GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0;
}

// The default non-client paint runs first, so the outline and borders are drawn over it; the DC is
// taken from WParam and nothing is drawn without one.
void TCustomDateTimePicker::WMNCPaint(TMessage& Message) {
  DefaultHandler(Message);
  HDC DC = reinterpret_cast<HDC>(Message.WParam);
  if (DC == nullptr || NoCustomBorders()) return;
  // The outline is left out when OutlineOnlyWithBorderColor holds and FBorderColor is clNone.
  if (!Ctl3D() && (!OutlineOnlyWithBorderColor() || FBorderColor != clNone)) {
    DrawOutline(DC, 0, OutlineColor());
    // With no border or a single one, the inner left and top lines take the parent's colour.
    if (Parent() != nullptr && (FBorderStyle == bsNone || FBorderStyle == bsSingle)) {
      LineColor(DC, 1, 1, 1, Height() - 1, Parent()->Color());
      LineColor(DC, 1, 1, Width() - 1, 1, Parent()->Color());
    }
  }
  // DrawBorders runs for a disabled picker under active themes or whenever a border colour is set;
  // it returns at once unless MetroStyle is on.
  if ((!Enabled() && ThemesActive()) || FBorderColor != clNone) DrawBorders(DC);
}

void TCustomDateTimePicker::DrawBorders(HDC DC) {
  if (!FMetroStyle || NoCustomBorders()) return;
  if (Enabled() && FBorderColor == clNone) return;
  const TRect window(0, 0, Width(), Height());
  // The clNone branch below is reached only disabled without themes, as an enabled picker with
  // clNone returned above.
  if (Enabled() || !ThemesActive()) {
    if (FBorderColor == clNone) {
      const TColor parent = Parent() != nullptr ? Parent()->Color() : Color();
      FrameRectColor(DC, window, parent);
      // The edit part stops FButtonWidth + 1 pixels short of the client's right edge, so the rings
      // leave the button strip out.
      TRect edit(1, 1, ClientWidth() - FButtonWidth - 1, Height() - 1);
      FrameRectColor(DC, edit, parent);
      FrameRectColor(DC, TRect(edit.Left + 1, edit.Top + 1, edit.Right - 1, edit.Bottom - 1), Color());
    } else {
      FrameRectColor(DC, window, FBorderColor);
    }
  } else {
    FrameRectColor(DC, window, kThemedBorder);
  }
  // Without XP themes the button strip is drawn here: a raised edge while hovered or focused, flat
  // when dropped down, the button face otherwise.
  if (!FIsWinXP || !ThemesActive()) {
    RECT r = TRect(ClientWidth() - FButtonWidth - 2, 2, ClientWidth() - 2, Height() - 2);
    if (FMouseInControl || FHasFocus) DrawEdge(DC, &r, EDGE_RAISED, BF_RECT | (DroppedDown() ? BF_FLAT : 0));
    else FillRectColor(DC, r, clBtnFace);
    // The flat look's own button goes over the face, so its arrow stays visible.
    if (TDateTimePicker::Kind() != dtkTime) DrawButton(DC);
  }
}

void TCustomDateTimePicker::DrawButton(HDC DC) {
  const bool down = MouseButtonDown();
  const bool themes = ThemesActive();
  // The native button area first takes the picker's colour.
  if (HasThemedComCtl()) {
    if (themes) FillRectColor(DC, TRect(ClientWidth() - FButtonWidth - 4, 1, ClientWidth(), Height()), Color());
    else FillRectColor(DC, TRect(ClientWidth() - FButtonWidth - 2, 4, ClientWidth() - 2, Height() - 4), Color());
  }
  // The button starts 2 pixels into the FButtonWidth strip and is then shrunk by 1 pixel on each
  // side.
  TRect r(ClientWidth() - FButtonWidth + 2, 0, Width(), Height());
  r = TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  if (FButtonColor == clNone) {
    if (themes) {
      const TThemeBinding& B = XPVSThemeBinding;
      HTHEME theme = B.OpenThemeData() ? B.OpenThemeData()(Handle(), u"combobox") : nullptr;
      if (theme != nullptr) {
        // state stays 2 only when enabled, hovered, no button held and not dropped down; 4 when
        // disabled, 3 when a button is held while dropped down, 1 otherwise.
        int state = 2;
        if (!Enabled()) state = 4;
        else if (down && DroppedDown()) state = 3;
        else if (down || !FButtonHover || DroppedDown()) state = 1;
        RECT rr = r;
        // The theme entries are function pointers of the binding, each checked before its call;
        // the theme handle is closed before returning.
        if (B.DrawThemeBackground()) B.DrawThemeBackground()(theme, DC, 1, state, &rr, nullptr);
        if (B.CloseThemeData()) B.CloseThemeData()(theme);
        return;
      }
    }
    // Without a theme the system draws a flat combo-box arrow, inactive when disabled.
    RECT rr = r;
    DrawFrameControl(DC, &rr, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT | (Enabled() ? 0 : DFCS_INACTIVE));
    return;
  }
  // With a button colour set, hover picks FButtonColorDown while a button is held and
  // FButtonColorHot otherwise; the glyph colour follows only the held state.
  TColor fill = FButtonColor;
  if (FButtonHover) fill = down ? FButtonColorDown : FButtonColorHot;
  FillRectColor(DC, TRect(r.Left + 2, r.Top, r.Right, r.Bottom), fill);
  LineColor(DC, r.Left, r.Top, r.Left, r.Bottom, FButtonBorderColor);
  const TColor glyph = down ? FButtonTextColorDown : FButtonTextColor;
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(glyph)));
  HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(ColorToRGB(glyph)));
  HGDIOBJ oldBrush = SelectObject(DC, brush);
  HGDIOBJ oldPen = SelectObject(DC, pen);
  // A downward triangle 6 pixels wide and 3 tall, placed from the button's top-left corner.
  POINT tri[3] = {{r.Left + 5, r.Top + 7}, {r.Left + 11, r.Top + 7}, {r.Left + 8, r.Top + 10}};
  Polygon(DC, tri, 3);
  // Old objects are selected back before the brush and pen are deleted.
  SelectObject(DC, oldBrush);
  SelectObject(DC, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

// Custom drawing after the base paint needs a DC in the message, Vista or later, custom borders
// allowed, and Ctl3D off or MetroStyle on.
void TCustomDateTimePicker::WMPaint(TWMPaint& Message) {
  TDateTimePicker::WMPaint(Message);
  HDC DC = Message.DC();
  if (DC == nullptr || NoCustomBorders() || !IsWinVistaOrLater() || (Ctl3D() && !FMetroStyle)) return;
  if (FMetroStyle && TDateTimePicker::Kind() != dtkTime) DrawButton(DC);
  if (!Ctl3D() && !OutlineOnlyWithBorderColor()) {
    DrawOutline(DC, 0, OutlineColor());
    // Without active themes a second ring one pixel in makes the outline two pixels thick.
    if (!ThemesActive()) DrawOutline(DC, 1, OutlineColor());
  }
  DrawBorders(DC);
}

// ---------------------------------------------------------------------------
// TAdvDateTimePicker

TAdvDateTimePicker::TAdvDateTimePicker(TComponent* AOwner) : TCustomDateTimePicker(AOwner) {
  // Unlike its base, this picker starts with a single border and Ctl3D on.
  TCustomDateTimePicker::SetBorderStyle(bsSingle);
  SetCtl3D(true);
  // The focus timer starts disabled and turns itself off on its first tick, 20 ms after CNNotify
  // enables it.
  FFocusTimer = new TTimer(this);
  FFocusTimer->SetEnabled(false);
  FFocusTimer->SetInterval(20);
  FFocusTimer->SetOnTimer([this](TObject*) { FFocusTimer->SetEnabled(false); });
  // Any change to the label font moves and redraws the label through LabelFontChanged.
  FLabelFont = std::make_unique<TFont>();
  FLabelFont->OnChange = [this](TObject*) { LabelFontChanged(); };
}

// Notification clears these pointers on opRemove, so a label or time picker already removed is not
// deleted here a second time.
TAdvDateTimePicker::~TAdvDateTimePicker() {
  if (FLabel != nullptr) {
    FLabel->SetParent(nullptr);
    delete FLabel;
    FLabel = nullptr;
  }
  delete FTimePicker;
  FTimePicker = nullptr;
}

void TAdvDateTimePicker::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove) {
    if (AComponent == FLabel) FLabel = nullptr;
    if (AComponent == FTimePicker) FTimePicker = nullptr;
    if (AComponent == FFocusTimer) FFocusTimer = nullptr;
  }
  TCustomDateTimePicker::Notification(AComponent, Operation);
}

// Each byte of kVersionNr, highest first, becomes one dotted part: 0x0A0B0C0D would read
// 10.11.12.13.
String TAdvDateTimePicker::Version() const {
  return IntToStr((kVersionNr >> 24) & 0xFF) + u"." + IntToStr((kVersionNr >> 16) & 0xFF) + u"." +
         IntToStr((kVersionNr >> 8) & 0xFF) + u"." + IntToStr(kVersionNr & 0xFF);
}

// ---- Kinds, value

void TAdvDateTimePicker::SetKind(TAdvDateTimeKind Value) {
  if (Value == FKind) return;
  FKind = Value;
  ApplyKind();
}

// Only dkTime maps to the native time kind; every other kind shows the native date, and dkDateTime
// gets its time from the inner picker made here on first need.
void TAdvDateTimePicker::ApplyKind() {
  TDateTimePicker::SetKind(FKind == dkTime ? dtkTime : dtkDate);
  if (FKind == dkTime && !FTimeFormat.empty()) SetFormat(FTimeFormat);
  if (FKind == dkDateTime && FTimePicker == nullptr) CreateTimePicker();
  UpdateTimePicker();
}

void TAdvDateTimePicker::CreateWindowHandle() {
  TCustomDateTimePicker::CreateWindowHandle();
  // The kind is applied again once the window exists.
  ApplyKind();
}

void TAdvDateTimePicker::CreateTimePicker() {
  FTimePicker = new TCustomDateTimePicker(this);
  // It starts at the picker's value, not at its own default (the update takes its time back).
  FTimePicker->TDateTimePicker::SetDateTime(TDateTimePicker::DateTime());
  // In the designer while loading it gets no parent yet; UpdateTimePicker sets it.
  if (!Designing(this) || !IsLoading()) FTimePicker->SetParent(this);
  FTimePicker->SetBounds(0, 0, 90, 17);
  FTimePicker->SetVisible(false);
  FTimePicker->SetEnabled(Enabled());
  // The inner picker is always of the native time kind and shares AutoTab, so digits keep
  // advancing through its fields.
  FTimePicker->TDateTimePicker::SetKind(dtkTime);
  FTimePicker->SetAutoTab(AutoTab());
  FTimePicker->OnChange = [this](TObject*) {
    DoChange();
    if (OnTimeChange) OnTimeChange(this);
  };
  FTimePicker->OnClick = [this](TObject*) { DoClick(); };
  // Key presses of the inner picker get an empty handler; its key-downs reach this picker's
  // KeyDown, and its changes raise both OnChange and OnTimeChange.
  FTimePicker->OnKeyPress = [](TObject*, Char&) {};
  FTimePicker->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { KeyDown(Key, Shift); };
}

void TAdvDateTimePicker::UpdateTimePicker() {
  if (FTimePicker == nullptr) return;
  TCustomDateTimePicker* tp = FTimePicker;
  tp->SetParent(this);
  tp->SetColor(Color());
  // With a check box shown, the time is usable only while it is checked.
  tp->SetEnabled(Enabled() && (!ShowCheckbox() || Checked()));
  tp->SetVisible(FKind == dkDateTime);
  tp->TDateTimePicker::SetTime(Time());
  tp->TDateTimePicker::SetDateTime(DateTime());
  tp->SetFormat(FTimeFormat);
  tp->SetFont(Font());
  // Any kind but dkDateTime drops the inner picker, except while loading at run time; the pointer
  // is cleared before the delete, so it never refers to a destroyed picker.
  if (!tp->Visible() && !(IsLoading() && !Designing(this))) {
    // Only dkDateTime has the inner picker.
    FTimePicker = nullptr;
    delete tp;
    return;
  }
  const int w = TimeWidth();
  const int b = 0;  // the windows here have no bevels
  const int W = Width(), H = Height();
  TRect r;
  // The right offsets 23, 21 and 34 follow the look, and OneLineWidth uses the same gaps.
  if (!HasIsThemeActive()) r = TRect(W - w - 23 - b, -2, W - 23 - b, H - b - 2);
  else if (!ThemesActive()) r = TRect(W - w - 21 - b, 2, W - 21 - b, H - b - 2);
  else if (MetroStyle()) r = TRect(W - w - 21 - b, 1, W - 21 - b, H - b - 1);
  else r = TRect(W - w - 34 - b, 1, W - 34 - b, H - b - 1);
  // Without room for the time beside the date (and the check box), a picker tall enough for two
  // lines shows the time on a line of its own under the date; a one-line picker lets the time
  // give way, so the date the keys change stays in sight.
  const int dateRight = DateRight();
  // Example: W 150, DateRight 90, TimeWidth 80, themes bound but off give r.Left 150 - 80 - 21 =
  // 49 < 90; with H 40 and LineHeight 18 the time is stacked at (0, 20, 150, 40) and the fields
  // get height 20.
  const bool stacked = r.Left < dateRight && H >= 2 * LineHeight();
  SetFieldsHeight(stacked ? H / 2 : 0);
  if (stacked) {
    r = TRect(0, H / 2, W, H);
  } else if (r.Left < dateRight) {
    // One-line case of the same example: r.Left moves from 49 to 90 and r.Right stays 129; were
    // r.Right 70 it would become 90, a width of 0.
    r.Left = dateRight;
    r.Right = std::max(r.Right, r.Left);  // no room left at all: the time shrinks to nothing
  }
  tp->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  // A time too narrow to show takes no keys: neither Tab nor the field advance goes there.
  tp->SetTabStop(TimeShown());
}

// The inner picker's text, at most 255 characters, measured in this picker's font, plus 31; 0
// without an inner picker.
int TAdvDateTimePicker::TimeWidth() const {
  if (FTimePicker == nullptr) return 0;
  return TextWidthIn(Font(), FTimePicker->Text().substr(0, 255)) + 31;
}

// Date text 70 wide gives 76; with a check box SM_CXMENUCHECK and another 6 are added.
int TAdvDateTimePicker::DateRight() {
  int right = TextWidthIn(Font(), Text()) + kDateTextMargin;
  if (ShowCheckbox()) right += GetSystemMetrics(SM_CXMENUCHECK) + kDateTextMargin;
  return right;
}

// Text height of a sample string plus 4; UpdateTimePicker stacks the time only when the picker
// holds two of these.
int TAdvDateTimePicker::LineHeight() const { return TextSizeIn(Font(), u"gh").cy + 4; }

// The width date and time need side by side, with the gaps UpdateTimePicker leaves.
int TAdvDateTimePicker::OneLineWidth() {
  if (FTimePicker == nullptr) return 0;
  int gap = 34;
  if (!HasIsThemeActive()) gap = 23;
  else if (!ThemesActive() || MetroStyle()) gap = 21;
  return DateRight() + TimeWidth() + gap;
}

// A time squeezed to zero width or below TimeWidth by UpdateTimePicker counts as not shown, so it
// takes neither focus nor Tab.
bool TAdvDateTimePicker::TimeShown() const {
  return FTimePicker != nullptr && FTimePicker->Visible() && FTimePicker->Width() >= TimeWidth() &&
         FTimePicker->Height() > 0;
}

// The inner picker's time is pulled into the base value first, so the value read back carries the
// time edited there.
TDateTime TAdvDateTimePicker::DateTime() {
  if (FTimePicker != nullptr) TDateTimePicker::SetTime(FTimePicker->TDateTimePicker::Time());
  return TDateTimePicker::DateTime();
}

// The current time of day is kept: value 5.25 and a new date 2.7 give DayOf 2 joined to 0.25, so
// 2.25.
void TAdvDateTimePicker::SetDate(TDateTime Value) {
  const TDateTime time = TimeOfDayWithoutMs(DateTime());
  SetDateTime(Join(DayOf(Value), time));
}

void TAdvDateTimePicker::SetDateTime(TDateTime Value) {
  // Milliseconds are dropped before the value goes to both pickers.
  const TDateTime v = Join(DayOf(Value), TimeOfDayWithoutMs(Value));
  TDateTimePicker::SetDateTime(v);
  if (FKind == dkDateTime && FTimePicker == nullptr) CreateTimePicker();
  if (FTimePicker != nullptr) FTimePicker->TDateTimePicker::SetDateTime(v);
  // With a check box the time follows it, and FIgnoreTimePickerCheck records whether it ended
  // enabled, so the next CNNotify leaves it alone.
  if (ShowCheckbox() && FTimePicker != nullptr) {
    FollowCheckBox();
    FIgnoreTimePickerCheck = FTimePicker->Enabled();
  }
}

TDateTime TAdvDateTimePicker::Time() const {
  // For dkDateTime the inner picker holds the time.
  if (FKind == dkDateTime && FTimePicker != nullptr) return FTimePicker->TDateTimePicker::Time();
  return TDateTimePicker::Time();
}

void TAdvDateTimePicker::SetTime(TDateTime Value) {
  // The inner picker holds the time of dkDateTime: it takes the new time first, or the
  // update would bring its old one back.
  if (FTimePicker != nullptr) FTimePicker->TDateTimePicker::SetTime(Value);
  TDateTimePicker::SetTime(Value);
  UpdateTimePicker();
}

// The format reaches the native control only for dkTime; dkDateTime passes it to the inner picker
// through UpdateTimePicker.
void TAdvDateTimePicker::SetTimeFormat(const String& Value) {
  FTimeFormat = Value;
  if (FKind == dkTime) SetFormat(Value);
  UpdateTimePicker();
}

void TAdvDateTimePicker::SetBorderStyle(TBorderStyle Value) {
  TCustomDateTimePicker::SetBorderStyle(Value);
  UpdateTimePicker();
}

void TAdvDateTimePicker::SetAutoTab(bool Value) {
  TCustomDateTimePicker::SetAutoTab(Value);
  if (FTimePicker != nullptr) FTimePicker->SetAutoTab(Value);
}

void TAdvDateTimePicker::FollowCheckBox() {
  if (FTimePicker != nullptr) FTimePicker->SetEnabled(Enabled() && Checked());
}

// ---- Events

void TAdvDateTimePicker::DoChange() {
  if (OnChange) OnChange(this);
}

void TAdvDateTimePicker::DoClick() {
  if (OnClick) OnClick(this);
}

void TAdvDateTimePicker::Change() { DoChange(); }

void TAdvDateTimePicker::Click() { DoClick(); }

// dkTime has no inner picker to hand on to, so the base rule applies; otherwise a filled field
// moves to the next date field, the last one on to the time.
void TAdvDateTimePicker::DoShiftFocus() {
  if (FKind == dkTime) {
    TCustomDateTimePicker::DoShiftFocus();
    return;
  }
  if (!TakeFilledField()) return;
  if (Field() + 1 < FieldCount()) {
    NextField();
    return;
  }
  // The last date field hands on to the time, and only to a time in sight: a hidden one would
  // take the next digits unseen.
  if (TimeShown() && FTimePicker->CanFocus()) {
    // The time starts at its first field, so the next digit fills that field.
    FTimePicker->SetField(0);
    FTimePicker->SetFocus();
  }
}

void TAdvDateTimePicker::CNNotify(TWMNotify& Message) {
  NMHDR* hdr = Message.NMHdr();
  // Only date changes with a check box are inspected: the date is decoded before and after the
  // base handling and compared.
  if (ShowCheckbox() && hdr != nullptr && hdr->code == DTN_DATETIMECHANGE) {
    uint16_t y0, m0, d0, y1, m1, d1;
    DecodeDate(TDateTimePicker::DateTime(), y0, m0, d0);
    TCustomDateTimePicker::CNNotify(Message);
    DecodeDate(TDateTimePicker::DateTime(), y1, m1, d1);
    if (!FIgnoreTimePickerCheck && FTimePicker != nullptr) {
      FollowCheckBox();
      // GDT_NONE in the change means the box was cleared, so the time is disabled whatever
      // FollowCheckBox set.
      if (reinterpret_cast<NMDATETIMECHANGE*>(hdr)->dwFlags == GDT_NONE) FTimePicker->SetEnabled(false);
    }
    bool moved = true;
    // The largest part that changed, year before month before day, picks Fpt and starts the focus
    // timer; no change leaves both as they were.
    if (y1 != y0) Fpt = TPoint(80, 5);
    else if (m1 != m0) Fpt = TPoint(46, 5);
    else if (d1 != d0) Fpt = TPoint(28, 5);
    else moved = false;
    if (moved && FFocusTimer != nullptr) FFocusTimer->SetEnabled(true);
  } else {
    TCustomDateTimePicker::CNNotify(Message);
  }
  // The ignore flag set by SetDateTime covers only this one notification.
  FIgnoreTimePickerCheck = false;
}

void TAdvDateTimePicker::WndProc(TMessage& Message) {
  TCustomDateTimePicker::WndProc(Message);
  // The check box set in code (a value, or no date) decides as a click on it does.
  if (Message.Msg == DTM_SETSYSTEMTIME && (Message.WParam == GDT_NONE || ShowCheckbox())) FollowCheckBox();
}

// ---- Window events

void TAdvDateTimePicker::Resize() {
  TCustomDateTimePicker::Resize();
  UpdateTimePicker();
}

void TAdvDateTimePicker::CMColorChanged(TMessage& Message) {
  TCustomDateTimePicker::CMColorChanged(Message);
  UpdateTimePicker();
}

void TAdvDateTimePicker::CMEnabledChanged(TMessage& Message) {
  TCustomDateTimePicker::CMEnabledChanged(Message);
  // The time follows the enabled state and the check box; the label follows the enabled state
  // unless FLabelAlwaysEnabled.
  if (FTimePicker != nullptr) FTimePicker->SetEnabled(Enabled() && (!ShowCheckbox() || Checked()));
  if (FLabel != nullptr && !FLabelAlwaysEnabled) FLabel->SetEnabled(Enabled());
}

void TAdvDateTimePicker::CMFontChanged(TMessage& Message) {
  TCustomDateTimePicker::CMFontChanged(Message);
  // A label using the parent font takes this picker's font here only while loading or designing.
  if (FLabel != nullptr && FLabel->ParentFont() && (IsLoading() || Designing(this))) {
    FLabel->Font()->Assign(Font());
    UpdateLabel();
  }
}

void TAdvDateTimePicker::CMParentFontChanged(TMessage& Message) {
  TCustomDateTimePicker::CMParentFontChanged(Message);
  if (FLabel != nullptr && FLabel->ParentFont()) {
    FLabel->Font()->Assign(Font());
    UpdateLabel();
  }
}

void TAdvDateTimePicker::WMSetFocus(TWMSetFocus& Message) {
  TCustomDateTimePicker::WMSetFocus(Message);
  // FFocusLabel makes the label bold while this picker has focus; WMKillFocus takes the bold off
  // again.
  if (FFocusLabel && FLabel != nullptr && !IsLoading()) {
    TFontStyles s = FLabel->Font()->Style();
    s.Include(fsBold);
    FLabel->Font()->SetStyle(s);
  }
}

void TAdvDateTimePicker::WMKillFocus(TWMKillFocus& Message) {
  TCustomDateTimePicker::WMKillFocus(Message);
  if (FFocusLabel && FLabel != nullptr && !IsLoading()) {
    TFontStyles s = FLabel->Font()->Style();
    s.Exclude(fsBold);
    FLabel->Font()->SetStyle(s);
  }
}

void TAdvDateTimePicker::WMPaint(TWMPaint& Message) {
  // The first paint runs UpdateTimePicker once more before drawing, so the inner picker is laid
  // out against the window as shown.
  if (FFirstRun) {
    FFirstRun = false;
    UpdateTimePicker();
  }
  TCustomDateTimePicker::WMPaint(Message);
}

// At run time, after loading: the inner picker is made and laid out, an unchecked box disables the
// time, and the label takes the enabled state and font; FParentFnt is set before the last
// UpdateLabel, which picks the font by it.
void TAdvDateTimePicker::Loaded() {
  TCustomDateTimePicker::Loaded();
  if (Designing(this)) return;
  if (FKind == dkDateTime && FTimePicker == nullptr) CreateTimePicker();
  UpdateTimePicker();
  if (ShowCheckbox() && !Checked()) {
    SetChecked(false);
    if (FTimePicker != nullptr) FTimePicker->SetEnabled(false);
  }
  if (FLabel != nullptr) {
    if (!FLabelAlwaysEnabled) FLabel->SetEnabled(Enabled());
    UpdateLabel();
    if (ParentFont()) FLabel->Font()->Assign(Font());
  }
  FParentFnt = ParentFont();
  if (FLabel != nullptr) UpdateLabel();
}

// ---- Label

String TAdvDateTimePicker::LabelCaption() const { return FLabel != nullptr ? FLabel->Caption() : String(); }

void TAdvDateTimePicker::SetLabelCaption(const String& Value) {
  // The label is made on the first caption, on this picker's parent, with FocusControl pointing
  // here and clicks forwarded to OnLabelClick and OnLabelDblClick.
  if (FLabel == nullptr) {
    FLabel = new TLabel(this);
    FLabel->SetParent(Parent());
    FLabel->SetFocusControl(this);
    FLabel->Font()->Assign(FLabelFont.get());
    FLabel->OnClick = [this](TObject*) {
      if (OnLabelClick) OnLabelClick(this);
    };
    FLabel->OnDblClick = [this](TObject*) {
      if (OnLabelDblClick) OnLabelDblClick(this);
    };
    FLabel->SetParentFont(ParentFont());
  }
  FLabel->SetCaption(Value);
  UpdateLabel();
}

void TAdvDateTimePicker::SetLabelPosition(TLabelPosition Value) {
  FLabelPosition = Value;
  UpdateLabel();
}

void TAdvDateTimePicker::SetLabelMargin(int Value) {
  FLabelMargin = Value;
  UpdateLabel();
}

void TAdvDateTimePicker::SetLabelTransparent(bool Value) {
  FLabelTransparent = Value;
  UpdateLabel();
}

void TAdvDateTimePicker::SetLabelAlwaysEnabled(bool Value) {
  FLabelAlwaysEnabled = Value;
  if (FLabel != nullptr) FLabel->SetEnabled(Value || Enabled());
}

void TAdvDateTimePicker::SetLabelFont(TFont* Value) {
  // A null font is ignored; the copy fires FLabelFont's OnChange, which updates the label.
  if (Value != nullptr) FLabelFont->Assign(Value);
}

void TAdvDateTimePicker::LabelFontChanged() { UpdateLabel(); }

void TAdvDateTimePicker::UpdateLabel() {
  if (FLabel == nullptr) return;
  FLabel->SetTransparent(FLabelTransparent);
  // FParentFnt picks this picker's font or FLabelFont; the caption's width in it then goes to
  // AttachedLabelPos with the picker's bounds, position, margin and the label's current spot.
  FLabel->Font()->Assign(FParentFnt ? Font() : FLabelFont.get());
  const int tw = TextWidthIn(FLabel->Font(), FLabel->Caption());
  const TPoint at = AttachedLabelPos(FLabelPosition, BoundsRect(), FLabel->Width(), FLabel->Height(), tw,
                                     FLabelMargin, TPoint(FLabel->Left(), FLabel->Top()));
  FLabel->SetBounds(at.X, at.Y, FLabel->Width(), FLabel->Height());
  FLabel->SetVisible(Visible());
}

void TAdvDateTimePicker::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomDateTimePicker::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The label moves with the picker once it has a parent.
  if (FLabel != nullptr && FLabel->Parent() != nullptr) UpdateLabel();
}

void TAdvDateTimePicker::SetParent(TWinControl* AParent) {
  TCustomDateTimePicker::SetParent(AParent);
  // The label sits on the same parent as the picker and takes its visibility.
  if (FLabel != nullptr) {
    FLabel->SetParent(AParent);
    FLabel->SetVisible(Visible());
  }
}

void TAdvDateTimePicker::SetVisible(bool v) {
  TCustomDateTimePicker::SetVisible(v);
  if (FLabel != nullptr) FLabel->SetVisible(v);
}
