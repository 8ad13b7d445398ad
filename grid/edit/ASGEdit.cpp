// Edits with a button inside their right edge, and the unit edit.
#include "grid/edit/ASGEdit.h"

#include <algorithm>

#include "controls/AdvXPVS.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Menus.h"
#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/UxTheme.h"
#include "platform/win/WinUser.h"

namespace {
// Dispatch compares this with the high word of WM_COMMAND's wParam: edit notifications pass on to
// the edit, while any other command is taken as a pick from the unit menu.
constexpr WORD kEditChange = 0x0300;  // EN_CHANGE: a command from the edit itself, not the menu
}  // namespace

// ---------------------------------------------------------------------------
// TAdvSpeedButton

TAdvSpeedButton::TAdvSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {}

// Returns nullptr when the owner is not a TAsgEditButton. Paint then sees clNone as the face and
// falls back to the themed or system look.
TAsgEditButton* TAdvSpeedButton::Host() const { return dynamic_cast<TAsgEditButton*>(Owner()); }

void TAdvSpeedButton::SetIsWinXP(bool Value) {
  FIsWinXP = Value;
  Invalidate();
}

void TAdvSpeedButton::SetFlat(bool Value) {
  FFlat = Value;
  Invalidate();
}

// FHot selects the themed hot state and the host's hot colour, so entering and leaving repaint the
// button.
void TAdvSpeedButton::CMMouseEnter(TMessage& Message) {
  TSpeedButton::CMMouseEnter(Message);
  FHot = true;
  Invalidate();
}

void TAdvSpeedButton::CMMouseLeave(TMessage& Message) {
  TSpeedButton::CMMouseLeave(Message);
  FHot = false;
  Invalidate();
}

// The face comes from the host's ButtonColor (with its down or hot variant) when one is set, else
// from the XP theme when FIsWinXP and a theme is active, else from a flat edge or a system push
// frame. The glyph and caption are then centred in whatever rect that left.
void TAdvSpeedButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  TAsgEditButton* host = Host();
  const bool pressed = FState == bsDown || FState == bsExclusive;
  const TColor face = host != nullptr ? host->ButtonColor() : clNone;
  if (face == clNone) {
    bool themed = false;
    // The binding must be loaded and IsThemeActive present before it is called; any failure falls
    // through to the unthemed drawing.
    if (FIsWinXP && XPVSThemeBinding.Loaded() && XPVSThemeBinding.IsThemeActive() != nullptr &&
        XPVSThemeBinding.IsThemeActive()()) {
      // Theme data opens on the host's window only when its handle exists; otherwise a null window
      // is passed.
      HWND wnd = host != nullptr && host->HandleAllocated() ? host->Handle() : nullptr;
      if (HTHEME theme = XPVSThemeBinding.OpenThemeData()(wnd, u"button")) {
        RECT rc = r;
        // Pressed outranks hot.
        const int state = pressed ? TS_PRESSED : FHot ? TS_HOT : TS_NORMAL;
        XPVSThemeBinding.DrawThemeBackground()(theme, c->Handle(), BP_PUSHBUTTON, state, &rc, nullptr);
        XPVSThemeBinding.CloseThemeData()(theme);
        themed = true;
      }
    }
    if (!themed) {
      RECT rc = r;
      if (FFlat) {
        c->Brush()->SetColor(clBtnFace);
        c->FillRect(r);
        DrawEdge(c->Handle(), &rc, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
        // The rect shrinks by one pixel on each side so the glyph and caption sit inside the drawn
        // edge.
        r = TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
      } else {
        // DFCS_ADJUSTRECT makes DrawFrameControl shrink rc to the area inside the frame, and that
        // area becomes the content rect.
        DrawFrameControl(c->Handle(), &rc, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (pressed ? DFCS_PUSHED : 0));
        r = rc;
      }
    }
  } else {
    // Coloured faces are always flat.
    FFlat = true;
    TColor fill = face;
    // The down colour applies only while pressed and the hot colour only while hovered and not
    // pressed. clNone in either keeps the base face.
    if (pressed && host->ButtonColorDown() != clNone) fill = host->ButtonColorDown();
    else if (!pressed && FHot && host->ButtonColorHot() != clNone) fill = host->ButtonColorHot();
    c->Brush()->SetColor(fill);
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(r);
  }
  // Only bsDown shifts the content by one pixel; bsExclusive draws as pressed but unshifted.
  const int shift = FState == bsDown ? 1 : 0;
  if (Glyph() != nullptr && !Glyph()->Empty()) {
    const int gw = ButtonGlyphWidth(Glyph(), NumGlyphs()), gh = Glyph()->Height();
    int x = r.Left, y = r.Top;
    // A glyph wider or taller than the rect starts at the rect's corner instead of a negative
    // offset. For example, a 16-pixel glyph in a 20-wide rect at Left 2 gets x = 2 + 2 = 4.
    if (gw < r.Width()) x = r.Left + (r.Width() - gw) / 2;
    if (gh < r.Height()) y = r.Top + (r.Height() - gh) / 2;
    // The glyph index is 1 instead of 0 when the button is disabled.
    DrawButtonGlyph(c, Glyph(), NumGlyphs(), Enabled() ? 0 : 1, x + shift, y + shift);
  }
  const String caption = Caption();
  if (!caption.empty()) {
    // The caption is always black on a clear background, whatever the face colour.
    c->Font()->SetColor(clBlack);
    c->Brush()->SetStyle(bsClear);
    RECT t = TRect(r.Left + shift, r.Top + shift, r.Right + shift, r.Bottom + shift);
    DrawText(c->Handle(), caption.c_str(), static_cast<int>(caption.size()), &t, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
}

// ---------------------------------------------------------------------------
// TAsgEditButton

TAsgEditButton::TAsgEditButton(TComponent* AOwner) : TWinControl(AOwner) {
  // No child controls and no caption. Opaque because the inner button covers the whole area.
  FControlStyle.Exclude(csAcceptsControls);
  FControlStyle.Exclude(csSetCaption);
  FControlStyle.Include(csOpaque);
  // Not a tab stop, so after a click BtnMouseUp normally gives the focus to FocusControl and not
  // to this window.
  SetTabStop(false);
  FButton = new TAdvSpeedButton(this);
  FButton->SetVisible(true);
  FButton->SetParent(this);
  FButton->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int, int) { BtnMouseUp(Button); };
  // The default size is 20 by 25. Because FButton already exists, this own override also fits the
  // button.
  SetBounds(0, 0, 20, 25);
}

TAsgEditButton::~TAsgEditButton() { Destroying(); }

void TAsgEditButton::SetFocusControl(TWinControl* Value) {
  // Moves the free notification from the old control to the new one, so Notification can clear the
  // pointer when the control is destroyed.
  if (FFocusControl != nullptr) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TAsgEditButton::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TAsgEditButton::SetFlat(bool Value) {
  FFlat = Value;
  FButton->SetFlat(Value);
}

void TAsgEditButton::FitButton() {
  // Skipped while loading; Loaded calls it again once the properties are in.
  if (FButton != nullptr && !IsLoading()) FButton->SetBounds(0, 0, Width(), Height());
}

void TAsgEditButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  FitButton();
}

void TAsgEditButton::Loaded() {
  TWinControl::Loaded();
  FitButton();
}

void TAsgEditButton::CMEnabledChanged(TMessage& Message) {
  TWinControl::CMEnabledChanged(Message);
  FButton->SetEnabled(Enabled());
}

void TAsgEditButton::BtnMouseUp(TMouseButton Button) {
  // Only left releases count. OnClick runs first; focus then goes to FocusControl when it can take
  // it and lacks it, else to this window if it is a tab stop.
  if (Button != mbLeft) return;
  if (OnClick) OnClick(this);
  if (FFocusControl != nullptr && FFocusControl->TabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused())
    FFocusControl->SetFocus();
  else if (TabStop() && CanFocus() && !Focused())
    SetFocus();
}

// ---------------------------------------------------------------------------
// TAsgEditBtn

TAsgEditBtn::TAsgEditBtn(TComponent* AOwner) : TCustomEdit(AOwner) {
  FControlStyle.Exclude(csSetCaption);
  // The 18 by 18 size holds only until LayoutButton fits the button to the edit. The button hands
  // the focus back to the edit and routes clicks through the virtual DoClickBtn, so subclasses see
  // them.
  FButton = new TAsgEditButton(this);
  FButton->SetBounds(0, 0, 18, 18);
  FButton->SetVisible(true);
  FButton->SetParent(this);
  FButton->SetFocusControl(this);
  FButton->OnClick = [this](TObject* Sender) { DoClickBtn(Sender); };
  // Starts with the text "0".
  SetText(u"0");
}

TAsgEditBtn::~TAsgEditBtn() {
  Destroying();
  FButton = nullptr;  // freed as an owned component
}

void TAsgEditBtn::DoClickBtn(TObject* Sender) {
  if (OnClickBtn) OnClickBtn(Sender);
}

void TAsgEditBtn::SetRightAlign(bool Value) {
  if (Value == FRightAlign) return;
  FRightAlign = Value;
  // Alignment is a window style: a live window has its style updated now, otherwise CreateParams
  // applies it when the window is made.
  if (HandleAllocated()) UpdateWindowStyle();
}

void TAsgEditBtn::SetButtonWidth(int Value) {
  // The width drives layout through the button; FButtonWidth only records it.
  FButtonWidth = Value;
  FButton->SetWidth(Value);
  SetEditRect();
}

void TAsgEditBtn::SetIsWinXP(bool Value) {
  FIsWinXP = Value;
  FButton->Button()->SetIsWinXP(Value);
}

void TAsgEditBtn::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // Centre and right alignment are cleared, and right is put back only for FRightAlign. Multiline
  // is set because the edit honours the formatting rect of EM_SETRECTNP only in multiline mode.
  // Clip-children stops the edit from painting over the button.
  Params.Style &= ~(ES_CENTER | ES_RIGHT);
  Params.Style |= ES_MULTILINE | 0x02000000;  // WS_CLIPCHILDREN
  if (FRightAlign) Params.Style |= ES_RIGHT;
}

void TAsgEditBtn::CreateWnd() {
  TCustomEdit::CreateWnd();
  // Layout has to wait for the window, since SetEditRect sends a message to it.
  LayoutButton();
}

void TAsgEditBtn::SetEditRect() {
  if (FButton == nullptr || !HandleAllocated()) return;
  const int m = BorderStyle() == bsNone ? 3 : 1;
  // The text ends left of the button, 5 pixels before it, with the unit room plus 3 more taken
  // when a unit is shown. With client width 100, an 18-wide button and a unit of 20, the right
  // edge is 100 - 18 - 5 - 20 - 3 = 54. The left and top margins are 3 without a border and 1 with
  // one.
  RECT r = TRect(m, m, ClientWidth() - FButton->Width() - 5 - FUnitSize - (FUnitSize > 0 ? 3 : 0), ClientHeight() + 1);
  Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TAsgEditBtn::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Never lower than the text needs.
  if (FButton != nullptr) AHeight = std::max(AHeight, EditMinHeight(Font()));
  // The check on FButton leaves sizing done before the button exists unclamped.
  TCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  LayoutButton();
}

void TAsgEditBtn::WMSize(TWMSize& Message) {
  TCustomEdit::WMSize(Message);
  LayoutButton();
}

void TAsgEditBtn::LayoutButton() {
  if (FButton == nullptr) return;
  // The class library's edits always draw in 3-D here.
  const int k = BorderStyle() == bsSingle ? 5 : 1;
  // With a 120 by 24 edit, a single border and an 18-wide button, the button sits at x 97 and is
  // 19 high.
  FButton->SetBounds(Width() - FButton->Width() - k, 0, FButton->Width(), Height() - k);
  SetEditRect();
}

void TAsgEditBtn::KeyDown(Word& Key, TShiftState Shift) {
  TCustomEdit::KeyDown(Key, Shift);
  // F4 clicks the button only with Ctrl and both Alt keys up; a non-negative GetKeyState means the
  // key is up. Key is tested after the base handler ran.
  if (Key == VK_F4 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_LMENU) >= 0 && GetKeyState(VK_RMENU) >= 0 &&
      !Shift.Contains(ssAlt))
    DoClickBtn(this);
}

void TAsgEditBtn::WMChar(TWMKey& Message) {
  // With the editor disabled, typed characters are dropped, while the button and F4 keep working.
  if (!FEditorEnabled) return;
  TCustomEdit::WMChar(Message);
}

void TAsgEditBtn::Dispatch(TMessage& Message) {
  // Paste and cut are dropped when the editor is disabled or read-only; copy still passes.
  if ((Message.Msg == WM_PASTE || Message.Msg == WM_CUT) && (!FEditorEnabled || ReadOnly())) return;
  TCustomEdit::Dispatch(Message);
}

void TAsgEditBtn::DoEnter() {
  // A click into the text places the caret instead of selecting everything.
  TValueScope keep(FAutoSelect);
  // A held left button means the focus came from a click, so auto-select is off for this entry
  // only; keep restores the previous value afterwards.
  if (GetKeyState(VK_LBUTTON) < 0) FAutoSelect = false;
  TCustomEdit::DoEnter();
}

// ---------------------------------------------------------------------------
// TAsgUnitEditBtn

TAsgUnitEditBtn::TAsgUnitEditBtn(TComponent* AOwner) : TAsgEditBtn(AOwner), FUnits(std::make_unique<TStringList>()) {
  FUnitSize = 20;
  FPaintOver = true;  // the unit text goes over the native edit's painting
  // Right alignment puts the number next to the unit text.
  SetRightAlign(true);
}

TAsgUnitEditBtn::~TAsgUnitEditBtn() { Destroying(); }

void TAsgUnitEditBtn::SetUnitID(const String& Value) {
  FUnitID = Value;
  // The unit is drawn only during painting, so it needs a repaint.
  Invalidate();
}

void TAsgUnitEditBtn::SetUnits(TStrings* Value) {
  if (Value != nullptr) FUnits->Assign(Value);
}

void TAsgUnitEditBtn::SetUnitSpace(int Value) {
  FUnitSize = Value;
  // Both the text rect and the unit's place depend on FUnitSize.
  SetEditRect();
  Invalidate();
}

String TAsgUnitEditBtn::TextAndUnit() const { return Text() + FUnitID; }

void TAsgUnitEditBtn::SetTextAndUnit(const String& Value) {
  const int len = static_cast<int>(Value.size());
  for (int i = 0; i < FUnits->Count(); ++i) {
    const String u = FUnits->Strings(i);
    // Empty units are skipped, since they would match at position 1.
    if (u.empty()) continue;
    // The unit's first occurrence must be the value's end.
    const int p = Pos(u, Value);
    // Pos is 1-based. For "12cm" with unit "cm", the length is 4 and p = 3 = 4 - 2 + 1, so the
    // text becomes "12" and the unit "cm". For "5mm" with unit "m", p = 2 but the end is 3, so it
    // does not match. The first matching unit in the list wins.
    if (p > 0 && p == len - static_cast<int>(u.size()) + 1) {
      SetText(Copy(Value, 1, p - 1));
      SetUnitID(Copy(Value, p));
      return;
    }
  }
}

void TAsgUnitEditBtn::DoClickBtn(TObject*) {
  // OnClickBtn gets this edit as sender whatever the caller passed. With no units, no menu
  // appears.
  TAsgEditBtn::DoClickBtn(this);
  if (FUnits->Count() == 0) return;
  // One item per unit; the chosen one comes back as a command to the edit, numbered from 1.
  auto menu = std::make_unique<TPopupMenu>(nullptr);
  for (int i = 0; i < FUnits->Count(); ++i) {
    auto* item = new TMenuItem(menu.get());
    item->SetCaption(FUnits->Strings(i));
    // Picking the third unit sends id 3, and Dispatch reads Strings(2).
    const WPARAM id = static_cast<WPARAM>(i + 1);
    item->OnClick = [this, id](TObject*) { Perform(WM_COMMAND, id, 0); };
    menu->Items()->Add(item);
  }
  // The menu opens at the bottom edge, 15 pixels in from the right, under the button.
  const TPoint at = ClientToScreen(TPoint(ClientWidth() - 15, ClientHeight()));
  menu->Popup(at.X, at.Y);
}

void TAsgUnitEditBtn::Dispatch(TMessage& Message) {
  // Every other WM_COMMAND is handled here and never reaches the base. An id outside 1 to Count is
  // dropped.
  if (Message.Msg == WM_COMMAND && HIWORD(Message.WParam) != kEditChange) {
    const int id = LOWORD(Message.WParam);
    if (id >= 1 && id <= FUnits->Count()) {
      const String previous = FUnitID;
      SetUnitID(FUnits->Strings(id - 1));
      // Picking the unit already shown fires nothing.
      if (FUnitID != previous && OnUnitChanged) OnUnitChanged(this, FUnitID);
    }
    return;
  }
  // Only paints that carry a DC in wParam get the unit drawn over the edit's own output; a plain
  // WM_PAINT (wParam 0) goes to the base alone.
  if (Message.Msg == WM_PAINT && Message.WParam != 0) {
    TAsgEditBtn::Dispatch(Message);
    PaintUnit(reinterpret_cast<HDC>(Message.WParam));
    return;
  }
  TAsgEditBtn::Dispatch(Message);
}

void TAsgUnitEditBtn::PaintUnit(HDC DC) {
  if (FUnitID.empty()) return;
  // The paint DC covers the whole window; the unit's place is given in client coordinates.
  const int dx = (Width() - ClientWidth()) / 2, dy = (Height() - ClientHeight()) / 2;
  // The unit ends 3 pixels left of the button and spans FUnitSize. With client width 100 and an
  // 18-wide button, it runs from 59 to 79, plus dx.
  const int right = ClientWidth() - Button()->Width() - 3;
  RECT r = TRect(right - FUnitSize + dx, 2 + dy, right + dx, ClientHeight() + dy);
  TCanvas canvas;
  canvas.SetHandle(DC);
  canvas.Font()->Assign(Font());
  canvas.Brush()->SetStyle(bsClear);
  DrawText(canvas.Handle(), FUnitID.c_str(), static_cast<int>(FUnitID.size()), &r, DT_EDITCONTROL);
  // The temporary canvas is detached before it goes away, so the DC is left to the caller.
  canvas.SetHandle(nullptr);
}
