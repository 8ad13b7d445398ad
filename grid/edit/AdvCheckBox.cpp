/*
 * A check box that draws itself in full. Paint lays down the background (the parent's image when
 * transparent, optionally cached in a bitmap, else the control's colour), then the box (themed
 * when possible, else the system frame), then the caption and the focus rectangle. Mouse release,
 * Space and the accelerator toggle the state through Toggle, which read-only blocks. FState, FHot
 * and FDown set the box's look, and changes to them repaint only the box strip. Every window
 * message goes to the drag handler first.
 */
#include "grid/edit/AdvCheckBox.h"

#include "controls/AdvStyleIF.h"
#include "controls/AdvXPVS.h"
#include "platform/ui/Menus.h"
#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/UxTheme.h"
#include "platform/win/WinUser.h"

TAdvCheckBox::TAdvCheckBox(TComponent* AOwner)
    : TCustomControl(AOwner), TControlDrag(this), FBkgBmp(std::make_unique<TBitmap>()) {
  // Default size is 98 by 20, and the caption starts as the class name.
  SetBounds(Left(), Top(), 98, 20);
  SetCaption(ClassName());
  FIsWinXP = IsWinXPOrLater();
  SetTabStop(true);
  TControlStyle style = ControlStyle();
  // Leaving class click events out keeps the base from firing its own click; MouseUp and KeyUp
  // call Click themselves after Toggle.
  style.Exclude(csClickEvents);  // the box clicks itself
  SetControlStyle(style);
}

TAdvCheckBox::~TAdvCheckBox() { Destroying(); }

void TAdvCheckBox::Toggle() {
  // Read-only blocks user toggles only; SetChecked and SetState still change the state.
  if (!FReadOnly) SetChecked(!Checked());
}

void TAdvCheckBox::WndProc(TMessage& Message) {
  // When DragWndProc returns true, the base never sees the message.
  if (!DragWndProc(Message)) TCustomControl::WndProc(Message);
}

void TAdvCheckBox::Click() { FControlAction.Click(); }

void TAdvCheckBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A new size makes the cached parent image stale, so it is dropped and rebuilt on the next
  // Paint.
  if (FTransparent) {
    FBkgCache = false;
    Invalidate();
  }
}

void TAdvCheckBox::InvalidateBox() {
  if (!HandleAllocated()) return;
  // The box lives in a 20-pixel strip on the side that the alignment picks; TRUE has that strip
  // erased too.
  RECT r = FAlignment == taRightJustify ? Rect(Width() - 20, 0, Width(), Height()) : Rect(0, 0, 20, Height());
  InvalidateRect(Handle(), &r, TRUE);
}

void TAdvCheckBox::SetState(TCheckBoxState Value) {
  if (Value == FState) return;
  FState = Value;
  InvalidateBox();
}

void TAdvCheckBox::SetChecked(bool Value) {
  SetState(Value ? cbChecked : cbUnchecked);
  // The whole control is repainted even when SetState returned early. SetChecked(false) also turns
  // a grayed box unchecked.
  Invalidate();
}

void TAdvCheckBox::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  Invalidate();
}

void TAdvCheckBox::SetButtonVertAlign(TTextLayout Value) {
  if (Value == FBtnVAlign) return;
  FBtnVAlign = Value;
  Invalidate();
}

void TAdvCheckBox::SetEllipsis(bool Value) {
  if (Value == FEllipsis) return;
  FEllipsis = Value;
  Invalidate();
}

void TAdvCheckBox::SetTransparent(bool Value) {
  // The cache is dropped only on a real change.
  if (Value != FTransparent) FBkgCache = false;
  FTransparent = Value;
  Invalidate();
}

// ---------------------------------------------------------------------------
// Painting

void TAdvCheckBox::PaintParentInto(HDC DC) {
  TWinControl* parent = Parent();
  if (parent == nullptr) return;
  // Saving and restoring the DC keeps the clip and origin changes from leaking into the rest of
  // Paint.
  const int saved = SaveDC(DC);
  // The parent's client area, seen from this control.
  IntersectClipRect(DC, -Left(), -Top(), parent->ClientWidth() - Left(), parent->ClientHeight() - Top());
  // Moving the origin by this control's position makes the parent paint itself as seen through the
  // control. For a control at (30, 10), the parent's point (30, 10) lands on (0, 0). The parent
  // gets the DC in wParam for both erase and paint.
  OffsetViewportOrgEx(DC, -Left(), -Top(), nullptr);
  parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
  parent->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  RestoreDC(DC, saved);
}

void TAdvCheckBox::Paint() {
  TCanvas* c = Canvas();
  const int w = Width(), h = Height();
  // 1. The background.
  if (FTransparent) {
    // Without caching, the parent is painted on every Paint. With caching, it is painted once into
    // FBkgBmp, which stays until SetBounds or SetTransparent clears FBkgCache.
    if (!FTransparentCaching) {
      PaintParentInto(c->Handle());
    } else {
      if (!FBkgCache) {
        FBkgBmp->SetSize(w, h);
        PaintParentInto(FBkgBmp->Canvas()->Handle());
        FBkgCache = true;
      }
      c->Draw(0, 0, FBkgBmp.get());
    }
  } else {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(Rect(0, 0, w, h));
  }
  // 3, 4. The box: themed, else the system's.
  const bool right = FAlignment == taRightJustify;
  bool themed = false;
  if (FIsWinXP && HasThemedComCtl() && XPVSThemeBinding.Loaded() && XPVSThemeBinding.IsThemeActive()()) {
    if (HTHEME theme = XPVSThemeBinding.OpenThemeData()(Handle(), u"button")) {
      // The themed box is 14 pixels. On a 20-pixel-high control, centred gives y = 10 - 6 = 4 and
      // bottom gives 6.
      const int y = FBtnVAlign == tlTop ? 4 : FBtnVAlign == tlCenter ? h / 2 - 6 : h - 14;
      RECT r = Bounds(right ? w - 15 : 0, y, 14, 14);
      const int base = FState == cbChecked ? 5 : FState == cbGrayed ? 9 : 1;
      // Disabled outranks down, and down outranks hot. A checked, hovered box gives 5 + 1 = 6; an
      // unchecked, disabled one gives 1 + 3 = 4.
      const int step = !Enabled() ? 3 : FDown ? 2 : FHot ? 1 : 0;
      // Only a draw that returns S_OK counts; otherwise the system frame below is drawn instead.
      themed = XPVSThemeBinding.DrawThemeBackground()(theme, c->Handle(), BP_CHECKBOX, base + step, &r, nullptr) == S_OK;
      XPVSThemeBinding.CloseThemeData()(theme);
    }
  }
  if (!themed) {
    const int y = FBtnVAlign == tlTop ? 4 : FBtnVAlign == tlCenter ? h / 2 - 6 : h - 17;
    RECT r = Bounds(right ? w - 13 : 0, y, 13, 13);
    UINT state = DFCS_BUTTONCHECK;
    // A grayed state shows as an inactive box, not as a third mark.
    if (!Enabled() || FState == cbGrayed) state |= DFCS_INACTIVE;
    if (FState == cbChecked) state |= DFCS_CHECKED;
    DrawFrameControl(c->Handle(), &r, DFC_BUTTON, state);
  }
  // 5. The caption.
  TRect r = Rect(0, 0, w, h);
  // The caption keeps 9 pixels clear on the box's side, then moves 3 right and 2 down. On a
  // 98-wide control, left alignment starts the text at 12; right alignment puts it from 3 to 89.
  if (right) r.Right = w - 9;
  else r.Left = 9;
  r.Top += 2;
  r.Left += 3;
  const String caption = Caption();
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  const UINT flags = DT_LEFT | DT_SINGLELINE | (FEllipsis ? DT_END_ELLIPSIS : 0);
  // Disabled text is drawn twice, first as a white copy one pixel down and right, then in grey on
  // top, which gives the engraved look.
  if (!Enabled()) {
    RECT shade = Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
    c->Font()->SetColor(clWhite);
    DrawText(c->Handle(), caption.c_str(), -1, &shade, flags);
    c->Font()->SetColor(TColor(0x00808080));
  }
  DrawText(c->Handle(), caption.c_str(), -1, &r, flags);
  // 6. The focus around the caption.
  if (FFocused) {
    RECT t = r;
    // DT_CALCRECT only measures, so the focus rectangle hugs the text plus one pixel on each side.
    DrawText(c->Handle(), caption.c_str(), -1, &t, flags | DT_CALCRECT);
    c->Brush()->SetStyle(bsSolid);
    c->DrawFocusRect(Rect(r.Left - 1, r.Top, r.Left + t.Width() + 1, r.Top + t.Height() + 1));
  }
}

void TAdvCheckBox::WMEraseBkgnd(TWMEraseBkgnd& Message) {
  // When transparent, erasing reports done and fills nothing, because Paint draws the parent's
  // image itself.
  if (FTransparent) Message.SetResult(1);
  else TCustomControl::WMEraseBkgnd(Message);
}

// ---------------------------------------------------------------------------
// Input

void TAdvCheckBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // FMouseDown records that the press began here. MouseUp toggles only when it is set, the control
  // has focus and the release is inside.
  FMouseDown = true;
  if (!Focused() && CanFocus()) SetFocus();
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // Capture keeps move messages coming after the pointer leaves, so FDown shows the pressed look
  // only while the pointer is back inside.
  SetMouseCapture(true);
  FDown = true;
  InvalidateBox();
}

void TAdvCheckBox::MouseMove(TShiftState Shift, int X, int Y) {
  if (MouseCapture()) FDown = Inside(X, Y);
  TCustomControl::MouseMove(Shift, X, Y);
}

void TAdvCheckBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  SetMouseCapture(false);
  FDown = false;
  // A press dragged out and released outside the control leaves the state unchanged.
  if (Inside(X, Y) && Focused() && FMouseDown) {
    Toggle();
    Click();
  }
  FMouseDown = false;
  TCustomControl::MouseUp(Button, Shift, X, Y);
  InvalidateBox();
}

void TAdvCheckBox::KeyDown(Word& Key, TShiftState Shift) {
  // With FReturnIsTab, the base handler sees Tab instead of Enter, and a Tab key-down is also
  // posted to this control.
  if (Key == VK_RETURN && FReturnIsTab) {
    Key = VK_TAB;
    PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  // Space shows the box pressed on key-down; the toggle and Click happen on key-up.
  if (Key == VK_SPACE) FDown = true;
  TCustomControl::KeyDown(Key, Shift);
}

void TAdvCheckBox::KeyUp(Word& Key, TShiftState Shift) {
  if (Key == VK_SPACE) {
    FDown = false;
    Toggle();
    Click();
  }
  TCustomControl::KeyUp(Key, Shift);
}

void TAdvCheckBox::Dispatch(TMessage& Message) {
  // The accelerator toggles the box and focuses it when it is a tab stop, but does not call Click.
  // A Result of 1 marks the character as handled.
  if (Message.Msg == CM_DIALOGCHAR && CanFocus() && IsAccel(Char(Message.WParam), Caption())) {
    Toggle();
    if (TabStop()) SetFocus();
    Message.Result = 1;
    return;
  }
  TCustomControl::Dispatch(Message);
}

void TAdvCheckBox::DoEnter() {
  // FFocused draws the focus rectangle around the caption, so the whole control is repainted.
  FFocused = true;
  Invalidate();
  TCustomControl::DoEnter();
}

void TAdvCheckBox::DoExit() {
  FFocused = false;
  Invalidate();
  TCustomControl::DoExit();
}

void TAdvCheckBox::CMMouseEnter(TMessage& Message) {
  TCustomControl::CMMouseEnter(Message);
  // Hovering changes only the themed box state, so only the box strip is repainted.
  FHot = true;
  InvalidateBox();
}

void TAdvCheckBox::CMMouseLeave(TMessage& Message) {
  TCustomControl::CMMouseLeave(Message);
  FHot = false;
  InvalidateBox();
}

void TAdvCheckBox::CMEnabledChanged(TMessage& Message) {
  TCustomControl::CMEnabledChanged(Message);
  Invalidate();
}

void TAdvCheckBox::CMTextChanged(TMessage& Message) {
  TCustomControl::CMTextChanged(Message);
  Invalidate();
}
