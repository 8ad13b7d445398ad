// The drop-down's pop-up window, the button host inside the edit and the button's faces.

#include "controls/AdvStyleIF.h"
#include "controls/AdvXPVS.h"
#include "dropdowns/AdvDropDown.h"
#include "dropdowns/AdvDropDownBars.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"

// ---------------------------------------------------------------------------
// TDropDownForm

TDropDownForm::TDropDownForm(TComponent* AOwner) : TForm(AOwner, 0) { SetBorderStyle(bsNone); }

TDropDownForm::~TDropDownForm() {
  // The drop-down's pointer is cleared only while it still points at this form, so a drop-down
  // that has since taken another form keeps that one.
  if (FAdvDropDown != nullptr && FAdvDropDown->FDropDownForm == this) FAdvDropDown->FDropDownForm = nullptr;
  FAdvDropDown = nullptr;
}

void TDropDownForm::InitializeAndUpdate() {
  // The bars are made, shown or hidden with their appearances; a bar once made is only hidden.
  UpdateDropDownBars(this);
}

void TDropDownForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // WS_EX_TOPMOST keeps the pop-up above windows that are not topmost, so it is not hidden behind
  // the form it drops from.
  Params.ExStyle |= WS_EX_TOPMOST;
  // Owned by the edit's form: it stays with that form, and a window it owns itself (a dialog
  // it opens) leads back to it through GetParent.
  if (FAdvDropDown != nullptr)
    if (TCustomForm* form = GetParentForm(FAdvDropDown); form != nullptr && form != this) Params.WndParent = form->Handle();
}

void TDropDownForm::AdjustClientRect(TRect& Rect) {
  // The client area shrinks by the border width on every side, so child controls sit inside the
  // border PaintBackground draws: with width 2, a client of 0,0,200,100 becomes 2,2,198,98.
  TForm::AdjustClientRect(Rect);
  if (FAdvDropDown == nullptr) return;
  const int bw = FAdvDropDown->DropDownBorderWidth();
  Rect = TRect(Rect.Left + bw, Rect.Top + bw, Rect.Right - bw, Rect.Bottom - bw);
}

void TDropDownForm::PaintBackground(TCanvas* Canvas) {
  if (FAdvDropDown == nullptr) return;
  const TAdvCustomDropDown* dd = FAdvDropDown;
  const int bw = dd->DropDownBorderWidth();
  const TRect client = ClientRect();
  TRect r(client.Left + bw, client.Top + bw, client.Right - bw, client.Bottom - bw);
  // Both colours set gives a gradient, only the first gives a solid fill, and a first colour of
  // clNone leaves the inner area unpainted.
  if (dd->DropDownColor() != clNone && dd->DropDownColorTo() != clNone) {
    DrawGradient(Canvas, dd->DropDownColor(), dd->DropDownColorTo(), 80, r, dd->DropDownGradient() == gdHorizontal);
  } else if (dd->DropDownColor() != clNone) {
    Canvas->Brush()->SetColor(dd->DropDownColor());
    Canvas->FillRect(r);
  }
  // A border colour of clNone draws no border.
  if (bw >= 1 && dd->DropDownBorderColor() != clNone) {
    // Left and top are moved in by half the pen width so the wide pen, drawn centred on the
    // outline, starts at the window's edge: a width of 4 places the outline at 2.
    r = TRect(client.Left + bw / 2, client.Top + bw / 2, client.Right, client.Bottom);
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Pen()->SetWidth(bw);
    Canvas->Pen()->SetColor(dd->DropDownBorderColor());
    Canvas->Rectangle(r);
    // The pen width goes back to 1 because the same canvas is used for later drawing.
    Canvas->Pen()->SetWidth(1);
  }
}

void TDropDownForm::PaintWindow(HDC DC) {
  TForm::PaintWindow(DC);
  // The canvas is bound to the paint DC only while the background is drawn and is then detached,
  // so it keeps no DC that is released after painting.
  FCanvas->Lock();
  FCanvas->SetHandle(DC);
  PaintBackground(FCanvas.get());
  FCanvas->SetHandle(nullptr);
  FCanvas->Unlock();
}

// Asking for the arrows and all other keys keeps the dialog manager from using them for
// navigation.
void TDropDownForm::WMGetDlgCode(TWMGetDlgCode& Message) { Message.SetResult(DLGC_WANTARROWS | DLGC_WANTALLKEYS); }

void TDropDownForm::CMDialogKey(TWMKey& Message) {
  // Tab and the arrows belong to the pop-up's control, not to focus navigation.
  switch (Message.CharCode()) {
    // Returning without calling the base class keeps these keys from being handled as dialog keys.
    case VK_TAB: case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: return;
    default: TForm::CMDialogKey(Message);
  }
}

void TDropDownForm::WMNCHitTest(TWMNCHitTest& Message) {
  const TPoint p = ScreenToClient(Message.Pos());
  // Only the bottom-right 10-pixel corner of a sizeable form reports HTBOTTOMRIGHT so the user can
  // drag it; elsewhere the result is 0. On a 200 by 150 form, (195,145) is the corner and
  // (195,100) is not.
  Message.SetResult(FSizeable && p.X > Width() - 10 && p.Y > Height() - 10 ? HTBOTTOMRIGHT : 0);
}

void TDropDownForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Stored before the base call because that call sends WM_SIZE, and WMSize compares against these
  // values to tell a size set in code from one set by the user.
  FCodeWidth = AWidth;
  FCodeHeight = AHeight;
  TForm::SetBounds(ALeft, ATop, AWidth, AHeight);
  // As the constraints left it, for a size the window reports later.
  FCodeWidth = Width();
  FCodeHeight = Height();
}

void TDropDownForm::Dispatch(TMessage& Message) {
  TForm::Dispatch(Message);
  // WM_SIZING arrives only while the user drags a frame edge and comes before WM_SIZE, so it marks
  // the next WMSize as the user's.
  if (Message.Msg == WM_SIZING) FSizingProposed = true;
}

void TDropDownForm::WMSize(TWMSize& Message) {
  TForm::WMSize(Message);
  Invalidate();
  // The size counts as the user's if a WM_SIZING was seen or if it differs from the last size set
  // in code. The flag is cleared every time so it covers one resize only.
  const bool byUser = FSizingProposed || Width() != FCodeWidth || Height() != FCodeHeight;
  FSizingProposed = false;
  if (!byUser) return;
  // Any later size not set in code is the user's too.
  FCodeWidth = FCodeHeight = -1;
  if (OnSizing && Visible()) OnSizing(this);
}

void TDropDownForm::WMActivate(TWMActivate& Message) {
  TForm::WMActivate(Message);
  // While FBlockActivate is set, losing activation does not close the pop-up.
  if (FBlockActivate) return;
  if (Message.Active() != WA_INACTIVE || !Visible()) return;
  // The tick count of the moment the pop-up lost activation is stored.
  FDeActivate = GetTickCount();
  // A window this one owns (a dialog opened from it) keeps it open.
  HWND active = Message.ActiveWindow() != nullptr ? Message.ActiveWindow() : GetActiveWindow();
  HWND self = HandleAllocated() ? Handle() : nullptr;
  // The parent chain of the newly active window is walked. Finding this form in it means the new
  // window belongs to the pop-up, and the method returns without closing.
  for (HWND w = active != nullptr ? GetParent(active) : nullptr; w != nullptr; w = GetParent(w))
    if (w == self) return;
  // Another program took the activation: the edit does not take it back by taking the focus.
  TScopeGuard reset([this] { FLostToOtherProgram = false; });
  FLostToOtherProgram = Message.ActiveWindow() == nullptr;
  // Closing goes through the drop-down so its closing steps run. A form with no drop-down only
  // hides itself.
  if (FAdvDropDown != nullptr) FAdvDropDown->DoHideDropDown(FCancelOnDeActivate);
  else Hide();
}

void TDropDownForm::DoHide() {
  // Hidden by the window system (not by the edit): the closing steps still run.
  const bool bySystem = FAdvDropDown != nullptr && !FAdvDropDown->FHiding && FAdvDropDown->FDroppedDown;
  TForm::DoHide();
  if (bySystem && FAdvDropDown != nullptr) {
    FDeActivate = GetTickCount();
    // The system close passes FCancelOnDeActivate, just as the deactivation path does.
    FAdvDropDown->CloseBySystem(FCancelOnDeActivate);
  }
}

// ---------------------------------------------------------------------------
// TDropDownEditButton

TDropDownEditButton::TDropDownEditButton(TComponent* AOwner) : TWinControl(AOwner) {
  // The host takes no child controls, does not set its caption from its name, and is marked opaque
  // because the inner button covers its whole client area.
  FControlStyle.Exclude(csAcceptsControls);
  FControlStyle.Exclude(csSetCaption);
  FControlStyle.Include(csOpaque);
  FButton = new TAdvDropDownSpeedButton(this);
  FButton->SetParent(this);
  FButton->SetVisible(true);
  FButton->SetEnabled(Enabled());
  FButton->SetCaption(String());
  // The click is reported from OnMouseUp instead: ButtonMouseUp raises the host's OnClick when the
  // left button is released.
  FButton->OnClick = [](TObject*) {};
  FButton->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int, int) { ButtonMouseUp(Button); };
  FButton->SetButtonStyle(TAdvDropDownSpeedButton::bsDropDown);
  FButton->SetGlyph(nullptr);
  // A first size of 16 by 25 is set, then ApplyWidth forces the width to FBWidth.
  TWinControl::SetBounds(Left(), Top(), 16, 25);
  ApplyWidth();
}

void TDropDownEditButton::ApplyWidth() {
  // The host is resized only when its width differs from FBWidth, which avoids a needless resize;
  // the inner button is always set to fill the host.
  if (FWidth != FBWidth) TWinControl::SetBounds(FLeft, FTop, FBWidth, FHeight);
  FButton->SetBounds(0, 0, FBWidth, FHeight);
}

void TDropDownEditButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  (void)AWidth;
  // The requested width is ignored: SetBounds(10,5,40,21) with FBWidth 16 gives a host 16 pixels
  // wide at 10,5.
  TWinControl::SetBounds(ALeft, ATop, FBWidth, AHeight);
  FButton->SetBounds(0, 0, FBWidth, FHeight);
}

void TDropDownEditButton::Loaded() {
  TWinControl::Loaded();
  // The width is applied again after streaming, because FBWidth and the bounds may have been
  // loaded in either order.
  ApplyWidth();
}

void TDropDownEditButton::Dispatch(TMessage& Message) {
  TWinControl::Dispatch(Message);
  if (Message.Msg == WM_SIZE) {
    // After the host is resized, the inner button is fitted again only if its size no longer
    // matches; Result 0 marks the message as handled.
    if (FButton->Width() != FBWidth || FButton->Height() != FHeight) ApplyWidth();
    Message.Result = 0;
  }
}

void TDropDownEditButton::ButtonMouseUp(TMouseButton Button) {
  // Only the left button raises the host's OnClick, and only when a handler is assigned.
  if (Button == mbLeft && OnClick) OnClick(this);
}

void TDropDownEditButton::CMEnabledChanged(TMessage& Message) {
  TWinControl::CMEnabledChanged(Message);
  // The inner button follows the host's enabled state so it does not respond while the host is
  // disabled.
  FButton->SetEnabled(Enabled());
}

void TDropDownEditButton::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  // FFocusControl is cleared when that component is removed, so Edit() never reaches a destroyed
  // component.
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

// ---------------------------------------------------------------------------
// TAdvDropDownSpeedButton

TAdvDropDownSpeedButton::TAdvDropDownSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {
  // Read once at construction; along with ThemeActive, it decides whether themed painting is used.
  FIsWinXP = HasThemedComCtl();
}

// This is nullptr when the parent is not a TDropDownEditButton; Edit() then also gives nullptr,
// and both painters handle that case.
TDropDownEditButton* TAdvDropDownSpeedButton::Host() const { return dynamic_cast<TDropDownEditButton*>(Parent()); }

TAdvCustomDropDown* TAdvDropDownSpeedButton::Edit() const {
  TDropDownEditButton* host = Host();
  return host != nullptr ? dynamic_cast<TAdvCustomDropDown*>(host->FocusControl()) : nullptr;
}

void TAdvDropDownSpeedButton::SetButtonStyle(TButtonStyle v) {
  FButtonStyle = v;
  Invalidate();
}

void TAdvDropDownSpeedButton::SetEtched(bool v) {
  // These setters repaint only when the value changes.
  if (v == FEtched) return;
  FEtched = v;
  Invalidate();
}

void TAdvDropDownSpeedButton::SetFocused(bool v) {
  if (v == FFocused) return;
  FFocused = v;
  Invalidate();
}

// A button held down or exclusive counts as pressed unless FUp is set.
bool TAdvDropDownSpeedButton::Pressed() const { return (FState == bsDown || FState == bsExclusive) && !FUp; }

// The checks run in priority order: disabled outranks pressed, and pressed outranks hot.
int TAdvDropDownSpeedButton::ThemeState() const {
  if (!Enabled()) return 4;
  if (Pressed()) return 3;
  if (FHot) return 2;
  return 1;
}

void TAdvDropDownSpeedButton::CMMouseEnter(TMessage& Message) {
  TSpeedButton::CMMouseEnter(Message);
  FHot = true;
  Invalidate();
}

void TAdvDropDownSpeedButton::CMMouseLeave(TMessage& Message) {
  TSpeedButton::CMMouseLeave(Message);
  FHot = false;
  Invalidate();
}

void TAdvDropDownSpeedButton::Paint() {
  if (FButtonStyle == bsDropDown) PaintDropDown();
  else PaintButton();
}

void TAdvDropDownSpeedButton::DrawArrow() {
  // A fixed triangle whatever the button's size.
  TCanvas* c = Canvas();
  // The pen takes the brush colour so the triangle's outline matches its fill.
  c->Pen()->SetColor(c->Brush()->Color());
  const TPoint pts[3] = {TPoint(5, 7), TPoint(11, 7), TPoint(8, 10)};
  c->Polygon(pts, 3);
}

namespace {
bool ThemeActive() {
  // The function pointer is checked for presence before it is called.
  return DropDownThemeBinding.Loaded() && DropDownThemeBinding.IsThemeActive() != nullptr &&
         DropDownThemeBinding.IsThemeActive()();
}

void DrawThemedPart(HWND Wnd, const char16_t* ClassName, HDC DC, int Part, int State, const TRect& R) {
  // The theme is opened and closed on every draw; if it cannot be opened, nothing is drawn.
  HTHEME theme = DropDownThemeBinding.OpenThemeData()(Wnd, ClassName);
  if (theme == nullptr) return;
  RECT rc = R;
  DropDownThemeBinding.DrawThemeBackground()(theme, DC, Part, State, &rc, nullptr);
  DropDownThemeBinding.CloseThemeData()(theme);
}
}  // namespace

void TAdvDropDownSpeedButton::PaintDropDown() {
  TCanvas* c = Canvas();
  const TRect client = ClientRect();
  TDropDownEditButton* host = Host();
  TAdvCustomDropDown* edit = Edit();
  // A read-only edit shows its button disabled; every face follows it, so that a face in
  // custom colours or a glyph does not keep the button disabled once the edit is writable.
  const bool enabled = edit == nullptr || (edit->Enabled() && !edit->ReadOnly());
  // The enabled state is changed during painting, so the first paint after the edit changes its
  // read-only or enabled state brings the button in line.
  if (Enabled() != enabled) SetEnabled(enabled);
  const bool pressed = Pressed();

  // 1. Custom colours: the later state wins (pressed over hot).
  if (host != nullptr && host->FButtonColor != clNone) {
    TColor face = host->FButtonColor;
    if (FHot && host->FButtonColorHot != clNone) face = host->FButtonColorHot;
    // With hot and down colours both set on a pressed, hovered button, the down colour is used
    // because it is applied last.
    if (pressed && host->FButtonColorDown != clNone) face = host->FButtonColorDown;
    c->Brush()->SetColor(face);
    c->Pen()->SetColor(face);
    c->FillRect(client);
    // A line in the edit's border colour at x = 0 separates the button from the edit's text.
    if (edit != nullptr && edit->BorderColor() != clNone) {
      c->Pen()->SetColor(edit->BorderColor());
      c->MoveTo(0, client.Top);
      c->LineTo(0, client.Bottom);
    }
    TColor text = host->FButtonTextColor != clNone ? host->FButtonTextColor : clBlack;
    if (FHot && host->FButtonTextColorHot != clNone) text = host->FButtonTextColorHot;
    if (pressed && host->FButtonTextColorDown != clNone) text = host->FButtonTextColorDown;
    // The arrow colour goes into the brush because DrawArrow fills its polygon with the brush
    // colour.
    c->Brush()->SetColor(text);
    DrawArrow();
    return;
  }

  // 2. A glyph.
  if (Glyph() != nullptr && !Glyph()->Empty()) {
    // The glyph face is a button-face rectangle with a gray frame, and the glyph is drawn
    // transparently at its top-left corner.
    c->Brush()->SetColor(clBtnFace);
    c->Pen()->SetColor(0x808080);
    c->Rectangle(client);
    Glyph()->SetTransparentMode(tmAuto);
    Glyph()->SetTransparent(true);
    c->Draw(0, 0, Glyph());
    return;
  }

  // 3. Themed.
  if (FIsWinXP && ThemeActive()) {
    TRect r = client;
    // After Vista only the left edge moves in by 1. Earlier versions grow the rectangle by 1 on
    // each side, then move the left in by 2. A client of 0,0,16,21 becomes 1,0,16,21 or
    // 1,-1,17,22.
    if (IsWinVistaOrLater()) {
      r.Left += 1;
    } else {
      r = TRect(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1);
      r.Left += 2;
    }
    HWND wnd = Parent() != nullptr ? Parent()->Handle() : nullptr;
    DrawThemedPart(wnd, u"combobox", c->Handle(), 1, ThemeState(), r);
    return;
  }

  // 4. Classic.
  TSpeedButton::Paint();
  // The classic face is painted by the base class, then two lines are drawn along the top and left
  // edges: a button-face line outside and a white line inside.
  c->Pen()->SetWidth(1);
  c->Pen()->SetColor(clBtnFace);
  c->MoveTo(Width() - 2, 0);
  c->LineTo(0, 0);
  c->LineTo(0, Height() - 1);
  c->Pen()->SetColor(clWhite);
  c->MoveTo(Width() - 3, 1);
  c->LineTo(1, 1);
  c->LineTo(1, Height() - 2);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBlack);
  DrawArrow();
}

void TAdvDropDownSpeedButton::PaintButton() {
  TCanvas* c = Canvas();
  TAdvCustomDropDown* edit = Edit();
  if (edit != nullptr) c->Font()->Assign(edit->Font());
  const TRect client = ClientRect();
  const bool down = FState == bsDown;
  // A one-pixel shift while the button is down moves the glyph and caption to show it pressed.
  const int shift = down ? 1 : 0;
  const bool themed = FIsWinXP && ThemeActive();
  if (themed) {
    c->FillRect(client);
    HWND wnd = Parent() != nullptr ? Parent()->Handle() : nullptr;
    // The themed background is drawn one pixel larger than the control on the right and bottom.
    DrawThemedPart(wnd, u"button", c->Handle(), 1, ThemeState(), TRect(0, 0, Width() + 1, Height() + 1));
  } else if (Flat()) {
    c->FillRect(client);
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(client);
    RECT e = TRect(client.Left, client.Top, client.Right + 1, client.Bottom + 1);
    // The edge is drawn on a rectangle one pixel larger at right and bottom; BF_FLAT is added
    // while the button is down.
    DrawEdge(c->Handle(), &e, FEtched ? EDGE_ETCHED : EDGE_RAISED, BF_RECT | (down ? BF_FLAT : 0));
  } else {
    TSpeedButton::Paint();
    return;
  }
  const bool glyph = Glyph() != nullptr && !Glyph()->Empty();
  const String caption = Caption();
  int glyphRight = client.Left;
  if (glyph) {
    if (themed) {
      TRect g(client.Left + 2, client.Top + 2, client.Right - 2, client.Bottom - 2);
      int x = g.Left, y = g.Top;
      // With a caption, the glyph sits 2 pixels in from the left; without one, a narrower glyph is
      // centred. A 24-wide client gives a 20-wide area from 2, and a 16-wide glyph lands at x = 4.
      if (!caption.empty()) x += 2;
      else if (Glyph()->Width() < g.Width()) x = g.Left + (g.Width() - Glyph()->Width()) / 2;
      if (Glyph()->Height() < g.Height()) y = g.Top + (g.Height() - Glyph()->Height()) / 2;
      Glyph()->SetTransparent(true);
      c->Draw(x + shift, y + shift, Glyph());
      glyphRight = x + shift + Glyph()->Width();
    } else {
      TRect g(client.Left + 3 + shift, client.Top + 3 + shift, client.Right - 3 + shift, client.Bottom - 3 + shift);
      // The unthemed glyph is drawn in a rectangle inset by 3 pixels, with clBtnFace passed to
      // DrawTransparentBitmap.
      DrawTransparentBitmap(c, Glyph(), clBtnFace, g);
      glyphRight = g.Right;
    }
  }
  if (!caption.empty()) {
    c->Brush()->SetStyle(bsClear);
    RECT r;
    UINT flags = DT_SINGLELINE | DT_VCENTER;
    // The themed face with a glyph left-aligns the text just right of the glyph. Otherwise the
    // text is centred in an inset rectangle that moves with the pressed shift.
    if (glyph && themed) {
      r = TRect(glyphRight + 2, client.Top, client.Right, client.Bottom - 1);
      flags |= DT_LEFT;
    } else {
      r = TRect(client.Left + 3 + shift, client.Top + 1 + shift, client.Right - 3 + shift, client.Bottom - 1 + shift);
      flags |= DT_CENTER;
    }
    DrawText(c->Handle(), caption.c_str(), static_cast<int>(caption.size()), &r, flags);
  }
}
