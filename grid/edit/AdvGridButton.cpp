/*
 * Runs one flat push or check button through its states, and paints it from those states. Mouse
 * handlers and SetDown update FDown, FState and FDragging, and Paint reads them. Buttons that
 * share a non-zero group index coordinate by broadcasting CM_BUTTONPRESSED through their parent,
 * which Dispatch answers. Paint draws the face in one of three ways and then calls PaintContent to
 * place the glyph and caption. The preset colours come from the Looks table through SetLook, which
 * ThemeAdapt also drives. The disabled and shade glyphs are derived from Glyph.
 */
#include "grid/edit/AdvGridButton.h"

#include <algorithm>

#include "controls/AdvStyleIF.h"
#include "controls/AdvXPVS.h"
#include "dropdowns/AdvDropDown.h"
#include "platform/ui/Menus.h"
#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/WinUser.h"

namespace {

// One colour preset, copied field by field into the button by SetLook.
struct TLookRow {
  TColor Color, ColorTo, ColorHot, ColorHotTo, ColorDown, ColorDownTo, ColorChecked, ColorCheckedTo, BorderDown,
      BorderHot;
  bool Rounded;
};

// Indexed by the Look value. SetLook changes no colour for an index outside 0 to 6.
constexpr TLookRow Looks[] = {
    {TColor(0x00EDF1F1), TColor(0x00DFEBEB), TColor(0x00FAFCFC), TColor(0x00E5ECED), TColor(0x00E0E6E7),
     TColor(0x00D8E0E1), TColor(0x00FFFFFF), clNone, TColor(0x00AF987A), TColor(0x00C3CECE), true},
    {clBtnFace, clNone, TColor(0x00EED2C1), clNone, TColor(0x00E2B598), clNone, TColor(0x00E8E6E1), clNone,
     TColor(0x00C56A31), TColor(0x00C56A31), false},
    {TColor(0x00FDEADA), TColor(0x00E4AE88), TColor(0x00CCF4FF), TColor(0x0091D0FF), TColor(0x004E91FE),
     TColor(0x008ED3FF), TColor(0x008ED3FF), TColor(0x0055ADFF), TColor(0x00000000), TColor(0x00000000), false},
    {TColor(0x00CFF0EA), TColor(0x008CC0B1), TColor(0x00CCF4FF), TColor(0x0091D0FF), TColor(0x004E91FE),
     TColor(0x008ED3FF), TColor(0x008ED3FF), TColor(0x0055ADFF), TColor(0x00000000), TColor(0x00000000), false},
    {TColor(0x00ECE2E1), TColor(0x00B39698), TColor(0x00CCF4FF), TColor(0x0091D0FF), TColor(0x004E91FE),
     TColor(0x008ED3FF), TColor(0x008ED3FF), TColor(0x0055ADFF), TColor(0x00000000), TColor(0x00000000), false},
    {clBtnFace, clNone, clBtnFace, clNone, TColor(0x00D8D3D2), clNone, TColor(0x00CAC7C7), clNone, clNone, clNone,
     false},
    {TColor(0x00CAFFFF), TColor(0x00A6FFFF), TColor(0x00A8F0FD), TColor(0x007CE9FC), TColor(0x004DE0FB),
     TColor(0x007AE9FC), TColor(0x00B5E6F2), TColor(0x009CDDED), TColor(0x00808080), TColor(0x00808080), false},
};

// Treats a null bitmap as empty, so PaintContent can fall back to Glyph from any per-state glyph.
bool Empty(const TBitmap* B) { return B == nullptr || B->Empty(); }

}  // namespace

void DrawButtonGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, bool Horizontal, TRect Rect, int Steps,
                        TColor BorderColor) {
  // The drop-down routine bands a rectangle one pixel short in the gradient's direction.
  TRect bands = Rect;
  if (Horizontal) ++bands.Right;
  else ++bands.Bottom;
  DrawGradient(Canvas, FromColor, ToColor, Steps, bands, Horizontal);
  // The frame is drawn with a clear brush so the bands stay visible. The brush goes back to solid
  // for the fills that follow.
  if (BorderColor != clNone) {
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Pen()->SetColor(BorderColor);
    Canvas->Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    Canvas->Brush()->SetStyle(bsSolid);
  }
}

TAdvGridButton::TAdvGridButton(TComponent* AOwner)
    : TGraphicControl(AOwner),
      FGlyph(std::make_unique<TBitmap>()),
      FGlyphDisabled(std::make_unique<TBitmap>()),
      FGlyphHot(std::make_unique<TBitmap>()),
      FGlyphDown(std::make_unique<TBitmap>()),
      FGlyphShade(std::make_unique<TBitmap>()),
      FControlAction(
          this, [this] { return std::make_unique<TAdvGridButtonActionLink>(this); },
          [this](TCustomAction* Action) {
            // The group index is set before Down, because SetDown forces an ungrouped push button
            // up. In the reverse order, a checked action could not press a button it was about to
            // group.
            SetGroupIndex(Action->GroupIndex());
            SetDown(Action->Checked());
          }) {
  // Default size is 23 by 22 pixels.
  SetBounds(0, 0, 23, 22);
  SetColor(clBtnFace);
  TControlStyle style = ControlStyle();
  style.Include(csCaptureMouse);
  style.Include(csDoubleClicks);
  style.Exclude(csClickEvents);  // the button clicks itself, after its own rules
  SetControlStyle(style);
  // Paint tries the themed face only when this check and the AutoXPStyle and theme-active checks
  // all hold.
  FIsComCtl6 = HasThemedComCtl();
  FGlyph->OnChange = [this](TObject*) { Invalidate(); };
}

TAdvGridButton::~TAdvGridButton() { Destroying(); }

void TAdvGridButton::Loaded() {
  TGraphicControl::Loaded();
  // Shade making and theme adaptation wait until loading ends; SetShaded skips MakeShade while
  // loading.
  if (FShaded) MakeShade();
  if (FAutoThemeAdapt) ThemeAdapt();
}

void TAdvGridButton::Notification(TComponent* AComponent, TOperation Operation) {
  // Clears the menu pointer when the menu is freed. SetDropDownMenu registers for this notice
  // through FreeNotification.
  if (Operation == opRemove && FDropDownMenu != nullptr && AComponent == FDropDownMenu) FDropDownMenu = nullptr;
  TGraphicControl::Notification(AComponent, Operation);
}

void TAdvGridButton::Click() { FControlAction.Click(); }

// Linked only for a grouped button with AllowAllUp whose Down already matches the action's
// Checked. For example, group 1, AllowAllUp set, Down false and the action unchecked is linked; if
// Down were true, the action's changes would not reach the button.
bool TAdvGridButtonActionLink::IsCheckedLinked() const {
  return TControlActionLink::IsCheckedLinked() && FButton->GroupIndex() != 0 && FButton->AllowAllUp() &&
         CustomAction()->Checked() == FButton->Down();
}

// Linked only while the button's group index equals the action's, so a button moved to another
// group stops following.
bool TAdvGridButtonActionLink::IsGroupIndexLinked() const {
  return TControlActionLink::IsGroupIndexLinked() && FButton->GroupIndex() == CustomAction()->GroupIndex();
}

void TAdvGridButtonActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) FButton->SetDown(Value);
}

void TAdvGridButtonActionLink::SetGroupIndex(int Value) {
  if (IsGroupIndexLinked()) FButton->SetGroupIndex(Value);
}

// ---------------------------------------------------------------------------
// Properties

void TAdvGridButton::SetDown(bool Value) {
  // An ungrouped push button cannot stay down, so any request becomes a release.
  if (FGroupIndex == 0 && FStyle == tasButton) Value = false;
  // A check button toggles freely: no group broadcast and no AllowAllUp rule.
  if (FStyle == tasCheck) {
    FDown = Value;
    Invalidate();
    return;
  }
  // Ignores a request that changes nothing. Also ignores a release of a down button whose group
  // forbids all up, so only another member going down can release it.
  if (Value == FDown || (FDown && !FAllowAllUp)) return;
  FDown = Value;
  if (Value) {
    // Repaints only if the button was showing up; a button already pressed by the mouse looks the
    // same.
    if (FState == bsUp) Invalidate();
    FState = bsExclusive;
  } else {
    FState = bsUp;
    Invalidate();
  }
  // Going down tells the other group members to release.
  if (Value) UpdateExclusive();
}

void TAdvGridButton::SetGroupIndex(int Value) {
  if (Value == FGroupIndex) return;
  FGroupIndex = Value;
  // Re-broadcasts so the group's members see the new membership and copy this button's AllowAllUp.
  UpdateExclusive();
}

void TAdvGridButton::SetAllowAllUp(bool Value) {
  if (Value == FAllowAllUp) return;
  FAllowAllUp = Value;
  // The broadcast spreads the new AllowAllUp to every member of the group, even when this button
  // is up.
  UpdateExclusive();
}

void TAdvGridButton::UpdateExclusive() {
  // Ungrouped or parentless buttons have no group to tell.
  if (FGroupIndex == 0 || Parent() == nullptr) return;
  // WParam carries the group index and LParam the sender as a TControl pointer, which Dispatch
  // casts back the same way.
  TMessage msg{CM_BUTTONPRESSED, WPARAM(FGroupIndex), reinterpret_cast<LPARAM>(static_cast<TControl*>(this)), 0};
  Parent()->Broadcast(msg);
}

void TAdvGridButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_BUTTONPRESSED: {
      // Senders that are not grid buttons cast to null and are ignored.
      auto* sender = dynamic_cast<TAdvGridButton*>(reinterpret_cast<TControl*>(Message.LParam));
      if (sender != nullptr && sender != this && int(Message.WParam) == FGroupIndex) {
        // Releases directly rather than through SetDown, so the AllowAllUp rule cannot keep two
        // members of a group down. A linked action is unchecked to match.
        if (sender->FDown && FDown) {
          FDown = false;
          FState = bsUp;
          if (auto* action = dynamic_cast<TCustomAction*>(Action())) action->SetChecked(false);
          Invalidate();
        }
        // Every member takes the sender's AllowAllUp, even when neither button is down.
        FAllowAllUp = sender->FAllowAllUp;
      }
      // The group message is fully handled here and never reaches the base class.
      return;
    }
    case CM_DIALOGCHAR:
      // The caption's accelerator clicks the button only while it is usable and its parent is
      // shown. Result 1 marks the key as used.
      if (Enabled() && Visible() && Parent() != nullptr && Parent()->Showing() &&
          IsAccel(Char(Message.WParam), Caption())) {
        Click();
        Message.Result = 1;
        return;
      }
      break;
    case CM_SYSCOLORCHANGE:
      Invalidate();
      break;
    case WM_THEMECHANGED:
    case CM_SYSFONTCHANGED:
      // Theme and system font changes re-apply the preset only when AutoThemeAdapt is on.
      if (FAutoThemeAdapt) ThemeAdapt();
      break;
    default:
      break;
  }
  TGraphicControl::Dispatch(Message);
}

void TAdvGridButton::SetStyle(TAdvGridButtonStyle Value) {
  FStyle = Value;
  Invalidate();
}

void TAdvGridButton::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  Invalidate();
}

void TAdvGridButton::SetLayout(TButtonLayout Value) {
  if (Value == FLayout) return;
  FLayout = Value;
  Invalidate();
}

void TAdvGridButton::SetSpacing(int Value) {
  if (Value == FSpacing) return;
  FSpacing = Value;
  Invalidate();
}

void TAdvGridButton::SetMargin(int Value) {
  // -1 asks PaintContent to compute the margin; values below it are refused.
  if (Value == FMargin || Value < -1) return;
  FMargin = Value;
  Invalidate();
}

void TAdvGridButton::SetShowCaption(bool Value) {
  if (Value == FShowCaption) return;
  FShowCaption = Value;
  Invalidate();
}

void TAdvGridButton::SetRounded(bool Value) {
  FRounded = Value;
  Invalidate();
}

void TAdvGridButton::SetDropDownButton(bool Value) {
  FDropDownButton = Value;
  Invalidate();
}

void TAdvGridButton::SetDropDownMenu(TPopupMenu* Value) {
  FDropDownMenu = Value;
  // The notice lets Notification clear the pointer if the menu is destroyed first.
  if (Value != nullptr) Value->FreeNotification(this);
}

void TAdvGridButton::SetShaded(bool Value) {
  FShaded = Value;
  // While loading, Loaded makes the shade instead.
  if (Value && !IsLoading()) MakeShade();
}

void TAdvGridButton::SetAutoThemeAdapt(bool Value) {
  FAutoThemeAdapt = Value;
  // ThemeAdapt goes through SetLook, so it overwrites colours set earlier.
  if (Value) ThemeAdapt();
}

void TAdvGridButton::SetColorTo(TColor Value) {
  FColorTo = Value;
  Invalidate();
}

void TAdvGridButton::SetColorChecked(TColor Value) {
  FColorChecked = Value;
  Invalidate();
}

void TAdvGridButton::SetColorCheckedTo(TColor Value) {
  FColorCheckedTo = Value;
  Invalidate();
}

void TAdvGridButton::SetBorderColor(TColor Value) {
  FBorderColor = Value;
  Invalidate();
}

void TAdvGridButton::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  // A disabled glyph is made only while none exists. A later Glyph change keeps the disabled glyph
  // made from the earlier one.
  if (FGlyphDisabled->Empty()) MakeDisabledGlyph();
  if (FShaded && !IsLoading()) MakeShade();
  Invalidate();
}

void TAdvGridButton::SetLook(int Value) {
  FLook = Value;
  // FLook is stored before the range check, so an out-of-range value is remembered but changes no
  // colour.
  if (Value < 0 || Value >= int(std::size(Looks))) return;
  const TLookRow& l = Looks[Value];
  SetColor(l.Color);
  FColorTo = l.ColorTo;
  FColorHot = l.ColorHot;
  FColorHotTo = l.ColorHotTo;
  FColorDown = l.ColorDown;
  FColorDownTo = l.ColorDownTo;
  FColorChecked = l.ColorChecked;
  FColorCheckedTo = l.ColorCheckedTo;
  FBorderDownColor = l.BorderDown;
  FBorderHotColor = l.BorderHot;
  // Presets clear BorderColor and force Flat on, so Paint uses PaintFace with the preset's hot and
  // down borders only.
  FBorderColor = clNone;
  FRounded = l.Rounded;
  FFlat = true;
  Invalidate();
}

void TAdvGridButton::ThemeAdapt() {
  // The desktop's colour scheme picks looks 2 to 4; without one, look 1.
  static const int byScheme[] = {1, 2, 3, 4};
  // IsThemeActive returns the library function, which the trailing call invokes.
  const bool styled = IsWinXPOrLater() && XPVSThemeBinding.Loaded() && XPVSThemeBinding.IsThemeActive()();
  const int scheme = styled ? GetXPColorScheme() : 0;
  // Clamping maps any unexpected scheme number to an end of the table. For example, scheme 7 gives
  // index 3, which is look 4, and a negative scheme gives look 1.
  SetLook(byScheme[std::clamp(scheme, 0, 3)]);
}

// ---------------------------------------------------------------------------
// Derived glyphs

void TAdvGridButton::MakeDisabledGlyph() {
  // Without a glyph, the existing disabled glyph is left as it is.
  if (FGlyph->Empty()) return;
  FGlyphDisabled->Assign(FGlyph.get());
  for (int y = 0; y < FGlyphDisabled->Height(); ++y) {
    // Rows are read as 32-bit pixels, so this relies on the copied glyph having a 32-bit format.
    auto* row = static_cast<uint32_t*>(FGlyphDisabled->ScanLine(y));
    for (int x = 0; x < FGlyphDisabled->Width(); ++x) {
      const uint32_t p = row[x];
      // Averages the three channels, halves the result and lifts it by 96, so greys fall in 96 to
      // 223. For example, channels 30, 60 and 90 give 180 / 3 = 60, then 30, then 126. The top
      // byte is kept.
      const uint32_t g = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3 / 2 + 96;
      row[x] = (p & 0xFF000000u) | (g << 16) | (g << 8) | g;
    }
  }
}

void TAdvGridButton::MakeShade() {
  // An empty Glyph empties the shade, and PaintContent then draws no shadow.
  if (FGlyph->Empty()) {
    FGlyphShade->Assign(nullptr);
    return;
  }
  FGlyphShade->Assign(FGlyph.get());
  const int h = FGlyphShade->Height();
  // The bottom-left pixel's colour counts as the background. Every other pixel turns mid-grey,
  // giving a silhouette that PaintContent draws offset as a shadow.
  const uint32_t clear = static_cast<uint32_t*>(FGlyphShade->ScanLine(h - 1))[0] & 0xFFFFFF;
  for (int y = 0; y < h; ++y) {
    auto* row = static_cast<uint32_t*>(FGlyphShade->ScanLine(y));
    for (int x = 0; x < FGlyphShade->Width(); ++x)
      if ((row[x] & 0xFFFFFF) != clear) row[x] = (row[x] & 0xFF000000u) | 0x808080;
  }
}

// ---------------------------------------------------------------------------
// Mouse

bool TAdvGridButton::Inside(int X, int Y) const { return X >= 0 && X < Width() && Y >= 0 && Y <= Height(); }

TButtonState TAdvGridButton::DragState(int X, int Y) const {
  // Returns the state to show at (X, Y) during a drag. Outside the button, a down button stays
  // exclusive and an up one shows up. Inside, an up button shows pressed. A down check button
  // always shows pressed.
  TButtonState s = FDown ? bsExclusive : bsUp;
  if (Inside(X, Y)) s = FDown ? bsExclusive : bsDown;
  if (FStyle == tasCheck && FDown) s = bsDown;
  return s;
}

void TAdvGridButton::UpdateHot() {
  POINT p{};
  // Reads the live cursor position rather than event coordinates, so it also works after an enable
  // change or a mouse release.
  GetCursorPos(&p);
  // Without a parent, (-1, -1) keeps the button from counting as hot.
  const TPoint at = Parent() != nullptr ? ScreenToClient(TPoint(p.X, p.Y)) : TPoint(-1, -1);
  const bool hot = Enabled() && Inside(at.X, at.Y) && at.Y < Height();
  // Repaints only when the hot state flips.
  if (hot != FMouseInControl) {
    FMouseInControl = hot;
    Invalidate();
  }
}

void TAdvGridButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The base runs first so OnMouseDown fires even for presses that are ignored here.
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  // With a drop-down part, the rightmost 12 pixels are the drop-down zone, matching the separator
  // that PaintFace draws. A press there opens the menu at the button's bottom-left and starts no
  // drag, so no Click follows.
  if (FDropDownButton && X > Width() - 12) {
    FState = bsUp;
    if (OnDropDown) OnDropDown(this);
    if (FDropDownMenu != nullptr) {
      const TPoint at = ClientToScreen(TPoint(0, Height()));
      FDropDownMenu->Popup(at.X, at.Y);
    }
    return;
  }
  // A button already down keeps its exclusive look.
  if (!FDown) {
    FState = bsDown;
    Invalidate();
  }
  // A check button repaints at once so the press shows before the mouse is released.
  if (FStyle == tasCheck) {
    FState = bsDown;
    Repaint();
  }
  // MouseMove and MouseUp act on the press only while this is set.
  FDragging = true;
}

void TAdvGridButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (FDragging) {
    const TButtonState s = DragState(X, Y);
    // While dragging, the look follows the pointer in and out of the button.
    if (s != FState) {
      FState = s;
      Invalidate();
    }
  } else if (!FMouseInControl) {
    // When not dragging, this catches the mouse entering in cases where CMMouseEnter did not mark
    // the button hot.
    UpdateHot();
  }
}

void TAdvGridButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  // Releases without a drag, such as drop-down presses or other buttons, end here.
  if (!FDragging) return;
  FDragging = false;
  const bool inside = Inside(X, Y);
  if (FGroupIndex == 0) {
    FState = bsUp;
    if (FStyle == tasCheck) {
      // An ungrouped check button toggles directly, even when the mouse is released outside it.
      FDown = !FDown;
      FState = bsUp;
    }
    Invalidate();
  } else if (inside) {
    // A grouped release inside goes through SetDown, so the AllowAllUp rule can refuse to unpress.
    SetDown(!FDown);
    if (FDown) Invalidate();
  } else {
    // A grouped release outside restores the exclusive look of a down button.
    if (FDown) FState = bsExclusive;
    Invalidate();
  }
  // Only a release inside the button clicks it.
  if (inside) Click();
  UpdateHot();
}

void TAdvGridButton::DblClick() {
  // A double click is reported only while the button is down.
  if (FDown) TGraphicControl::DblClick();
}

void TAdvGridButton::CMMouseEnter(TMessage& Message) {
  TGraphicControl::CMMouseEnter(Message);
  // The button does not turn hot while any window holds the mouse capture.
  if (!FMouseInControl && Enabled() && GetCapture() == nullptr) {
    FMouseInControl = true;
    Invalidate();
  }
  if (OnMouseEnter) OnMouseEnter(this);
}

void TAdvGridButton::CMMouseLeave(TMessage& Message) {
  TGraphicControl::CMMouseLeave(Message);
  // Stays hot while dragging, so leaving the button mid-press does not drop the hot look.
  if (FMouseInControl && Enabled() && !FDragging) {
    FMouseInControl = false;
    Invalidate();
  }
  if (OnMouseLeave) OnMouseLeave(this);
}

void TAdvGridButton::CMEnabledChanged(TMessage& Message) {
  TGraphicControl::CMEnabledChanged(Message);
  // A disabled button is never hot, so the hot state is re-evaluated.
  UpdateHot();
  Invalidate();
}

void TAdvGridButton::CMFontChanged(TMessage& Message) {
  TGraphicControl::CMFontChanged(Message);
  Invalidate();
}

void TAdvGridButton::CMTextChanged(TMessage& Message) {
  TGraphicControl::CMTextChanged(Message);
  Invalidate();
}

// ---------------------------------------------------------------------------
// Painting

void TAdvGridButton::PaintFace(TCanvas* C, TRect& R, bool Hot) {
  const bool checked = FStyle == tasCheck && FDown;
  C->Brush()->SetStyle(bsSolid);
  // Insets R by 1 when no down border is used or the corners are rounded. R shrinks in place, and
  // the caller lays out the content in what remains. For example, a 23 by 22 square face without a
  // down border goes from (0,0,23,22) to (2,2,21,20).
  if (FBorderDownColor == clNone || FRounded) InflateRect(&R, -1, -1);
  // Without a second colour the fill is solid, and a clNone pen takes the fill colour so no line
  // shows. With a second colour, 16 vertical bands are drawn.
  auto fill = [&](TColor Color, TColor ColorTo, TColor Pen) {
    if (ColorTo == clNone) {
      C->Brush()->SetColor(Color);
      C->Pen()->SetColor(Pen == clNone ? Color : Pen);
      C->Rectangle(R.Left, R.Top, R.Right, R.Bottom);
    } else {
      DrawButtonGradient(C, Color, ColorTo, false, R, 16, Pen);
    }
  };
  if (!Hot) {
    if (checked) {
      fill(FColorChecked, FColorCheckedTo, FBorderDownColor);
    } else {
      fill(Color(), FColorTo, FRounded ? clNone : (FDown ? FBorderDownColor : FBorderColor));
    }
    if (FBorderColor != clNone) {
      C->Brush()->SetStyle(bsClear);
      C->Pen()->SetColor(FBorderColor);
      if (FRounded) {
        InflateRect(&R, 1, 1);
        C->RoundRect(R.Left, R.Top, R.Right, R.Bottom, 8, 8);
      } else {
        C->Rectangle(R.Left, R.Top, R.Right, R.Bottom);
      }
    }
  } else {
    // Among hot faces, pressed takes priority over checked, which takes priority over plain hot.
    TColor color = FColorHot, colorTo = FColorHotTo, pen = FBorderHotColor;
    if (FState == bsDown) {
      color = FColorDown;
      colorTo = FColorDownTo;
      pen = FBorderDownColor;
    } else if (checked) {
      color = FColorChecked;
      colorTo = FColorCheckedTo;
      pen = FBorderDownColor;
    }
    // Rounded faces skip the square pen, because a rounded frame is drawn over them.
    if (FRounded) pen = clNone;
    fill(color, colorTo, pen);
    const TColor frame = FState == bsDown ? FBorderDownColor : FBorderHotColor;
    if (FRounded) {
      InflateRect(&R, 1, 1);
      C->Brush()->SetStyle(bsClear);
      C->Pen()->SetColor(frame);
      C->RoundRect(R.Left, R.Top, R.Right, R.Bottom, 8, 8);
    }
    // The separator sits 12 pixels from the right edge, where MouseDown's drop-down zone begins.
    if (FDropDownButton && frame != clNone) {
      C->Pen()->SetColor(frame);
      C->MoveTo(R.Right - 12, R.Top);
      C->LineTo(R.Right - 12, R.Bottom);
    }
  }
  C->Brush()->SetStyle(bsSolid);
  // The final inset keeps the content inside the frame.
  InflateRect(&R, -1, -1);
}

void TAdvGridButton::PaintContent(TCanvas* C, const TRect& R, TButtonState DrawState, TPoint Offset) {
  const bool pressed = DrawState == bsDown || DrawState == bsExclusive;
  // The glyph for the state, falling back to Glyph.
  TBitmap* glyph = FGlyph.get();
  // The glyph is chosen by priority: disabled, then pressed, then hot. Hot is skipped in the
  // designer.
  if (!Enabled()) glyph = FGlyphDisabled.get();
  else if (pressed) glyph = FGlyphDown.get();
  else if (FMouseInControl && !ComponentState().Contains(csDesigning)) glyph = FGlyphHot.get();
  if (Empty(glyph)) glyph = FGlyph.get();
  const bool hasGlyph = !Empty(glyph);
  const String caption = FShowCaption ? Caption() : String();
  C->Font()->Assign(Font());
  TRect tr(0, 0, R.Width(), 0);
  if (!caption.empty()) DrawText(C->Handle(), caption.c_str(), -1, &tr, DT_SINGLELINE | DT_CALCRECT);
  const int tw = caption.empty() ? 0 : tr.Width(), th = caption.empty() ? 0 : tr.Height();
  const int gw = hasGlyph ? glyph->Width() : 0, gh = hasGlyph ? glyph->Height() : 0;
  TPoint gp(0, 0), tp(0, 0);
  if (caption.empty()) {
    gp = TPoint(0, 0);  // no caption: the glyph at the corner
  } else {
    const bool horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight;
    const int room = horizontal ? R.Width() : R.Height();
    const int gs = horizontal ? gw : gh, ts = horizontal ? tw : th;
    // Spacing drops to 0 when the glyph or caption has no size along the layout.
    int spacing = (gs == 0 || ts == 0) ? 0 : FSpacing, margin = FMargin;
    if (margin == -1 && spacing == -1) {
      // Both automatic: the free room is split in three. For example, room 100, glyph 16 and text
      // 40 give margin and spacing 14, with the glyph at 14 and the text at 44.
      margin = spacing = (room - gs - ts) / 3;
    } else if (margin == -1) {
      // Automatic margin centres the pair. For example, spacing 4 gives (100 - 16 - 4 - 40) / 2 =
      // 20.
      margin = (room - gs - spacing - ts) / 2;
    } else if (spacing == -1) {
      spacing = (room - margin - gs - ts) / 2;
    }
    // Negative spacing, which occurs when the room is too small, is clamped to 0.
    spacing = std::max(spacing, 0);
    // Along the layout: the glyph at the margin, the caption after the spacing.
    int g = margin, t = margin + gs + spacing;
    if (FLayout == blGlyphRight || FLayout == blGlyphBottom) {
      // Reversed layouts measure from the far end. For example, margin 20 gives the glyph at 100 -
      // 20 - 16 = 64 and the text at 64 - 4 - 40 = 20.
      g = room - margin - gs;
      t = g - spacing - ts;
    }
    if (horizontal) {
      gp = TPoint(R.Left + g, R.Top + (R.Height() - gh) / 2);
      tp = TPoint(R.Left + t, R.Top + (R.Height() - th) / 2);
    } else {
      gp = TPoint(R.Left + (R.Width() - gw) / 2, R.Top + g);
      tp = TPoint(R.Left + (R.Width() - tw) / 2, R.Top + t);
    }
  }
  gp = TPoint(gp.X + Offset.X, gp.Y + Offset.Y);
  tp = TPoint(tp.X + Offset.X, tp.Y + Offset.Y);
  const bool hotShade = FMouseInControl && FShaded && Enabled() && DrawState != bsDown;
  if (hasGlyph) {
    // The shadow is drawn 2 pixels down-right, and the glyph is drawn over it.
    if (hotShade && !FGlyphShade->Empty()) DrawButtonGlyph(C, FGlyphShade.get(), 1, 0, gp.X + 2, gp.Y + 2);
    DrawButtonGlyph(C, glyph, 1, 0, gp.X, gp.Y);
  }
  if (caption.empty()) return;
  // This nudge cancels Paint's (-1, -1) lift, so on a hot, shaded, flat button the glyph rises
  // while the caption stays put.
  if (hotShade && FFlat && !pressed && !ComponentState().Contains(csDesigning)) tp = TPoint(tp.X + 1, tp.Y + 1);
  C->Brush()->SetStyle(bsClear);
  RECT cr = Bounds(tp.X, tp.Y, tw, th);
  const UINT flags = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
  if (!Enabled()) {
    // Disabled captions are embossed: a highlight copy 1 pixel down-right, then the caption in
    // shadow colour.
    RECT hr = Bounds(tp.X + 1, tp.Y + 1, tw, th);
    C->Font()->SetColor(clBtnHighlight);
    DrawText(C->Handle(), caption.c_str(), -1, &hr, flags);
    C->Font()->SetColor(clBtnShadow);
  }
  DrawText(C->Handle(), caption.c_str(), -1, &cr, flags);
}

void TAdvGridButton::Paint() {
  TCanvas* c = Canvas();
  // 1. The state.
  if (!Enabled()) {
    // A disabled button cancels any drag in progress.
    FState = bsDisabled;
    FDragging = false;
  } else if (FState == bsDisabled) {
    // When re-enabled, a grouped down button gets its exclusive look back.
    FState = FDown && FGroupIndex != 0 ? bsExclusive : bsUp;
  }
  if (FStyle == tasCheck && FDown) FState = bsDown;
  c->Font()->Assign(Font());
  TRect r = ClientRect();
  const bool designing = ComponentState().Contains(csDesigning);
  const bool hot = FMouseInControl && Enabled() && !designing;
  const bool pressed = FState == bsDown || FState == bsExclusive;
  // 2, 3. The face.
  if (FFlat) {
    PaintFace(c, r, hot);
  } else if (FAutoXPStyle && IsWinXPOrLater() && FIsComCtl6 && XPVSThemeBinding.Loaded() &&
             XPVSThemeBinding.IsThemeActive()()) {
    // If the theme cannot be opened, no face is drawn.
    if (HTHEME theme = XPVSThemeBinding.OpenThemeData()(nullptr, u"button")) {
      const int state = pressed ? TS_PRESSED : (FMouseInControl ? TS_HOT : TS_NORMAL);
      RECT rr = r;
      XPVSThemeBinding.DrawThemeBackground()(theme, c->Handle(), BP_PUSHBUTTON, state, &rr, nullptr);
      XPVSThemeBinding.CloseThemeData()(theme);
    }
  } else {
    RECT rr = r;
    // DFCS_ADJUSTRECT shrinks r to the frame's interior, where the content goes.
    DrawFrameControl(c->Handle(), &rr, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (pressed ? DFCS_PUSHED : 0));
    r = rr;
  }
  // 4. The pressed look and the content's offset.
  TPoint offset(0, 0);
  if (pressed) {
    // Down grouped buttons that are not hot flat ones get the checked colours just past the
    // interior. A missing second colour makes the fill solid.
    if (FState == bsExclusive && (!FFlat || !hot)) {
      TRect e = r;
      InflateRect(&e, 1, 1);
      DrawButtonGradient(c, FColorChecked, FColorCheckedTo == clNone ? FColorChecked : FColorCheckedTo, false, e, 16,
                         FDown ? FBorderDownColor : FBorderColor);
    }
    // Classic and themed pressed buttons shift the content by 1 pixel, except in the designer.
    if (!FFlat && !designing) offset = TPoint(1, 1);
  } else if (FFlat && hot && FShaded) {
    // Hot, shaded, flat buttons lift the content by 1 pixel to go with the shadow.
    offset = TPoint(-1, -1);
  }
  // 5. The drop-down part.
  if (FDropDownButton) {
    const int m = r.Top + r.Height() / 2;
    c->Brush()->SetColor(Font()->Color());
    c->Pen()->SetColor(Font()->Color());
    // A small arrow in the font colour, centred vertically near the right edge.
    const TPoint tri[] = {TPoint(r.Right - 8, m - 1), TPoint(r.Right - 4, m - 1), TPoint(r.Right - 6, m + 1)};
    c->Polygon(tri, 3);
    // The content is then laid out to the left of the drop-down part.
    r.Right -= 12;
  }
  // 6. The content.
  PaintContent(c, r, FGroupIndex != 0 && FDown ? bsDown : FState, offset);
}
