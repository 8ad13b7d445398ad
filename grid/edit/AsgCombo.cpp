/*
 * Paints the grid's combo editor on top of the styled combo box. When the box paints itself and
 * its style is not csSimple, WMPaint fills the strip next to the button with the box colour and
 * paints the button. The native painting then runs. DrawBorders comes last; it uses
 * PrepareButtonArea to clip the button out of the border drawing.
 */
#include "grid/edit/AsgCombo.h"

#include "platform/win/Gdi.h"

TAsgCustomCombo::TAsgCustomCombo(TComponent* AOwner) : TAdvCustomCombo(AOwner) {
  FFlatLineColor = clNone;
  FIsWinXP = false;
}

void TAsgCustomCombo::SetIsWinXP(bool Value) {
  if (Value == FIsWinXP) return;
  FIsWinXP = Value;
  Invalidate();
}

void TAsgCustomCombo::SetIsVista(bool Value) {
  if (Value == FIsVista) return;
  FIsVista = Value;
  Invalidate();
}

void TAsgCustomCombo::WMPaint(TWMPaint& Message) {
  HDC dc = Message.DC();
  // With no DC in the message, the native painting covers the whole window and no borders are
  // drawn here.
  if (dc == nullptr) {
    TComboBox::WMPaint(Message);
    return;
  }
  // IsVista without a button colour, and any box that does not paint itself, get only the native
  // painting; the borders still follow.
  if ((FIsVista && FButtonColor == clNone) || !PaintsItself()) {
    TComboBox::WMPaint(Message);
    DrawBorders(dc);
    return;
  }
  // Saving the DC undoes whatever the fill and the button painting change on it before DrawBorders
  // runs.
  const int saved = SaveDC(dc);
  if (Style() != csSimple) {
    // The strip kept from the native painting takes the box's colour, then the button.
    HBRUSH brush = CreateSolidBrush(ColorToRGB(Color()));
    RECT strip{ClientWidth() - FButtonWidth - 4, 0, ClientWidth() + 2, ClientHeight()};
    FillRect(dc, &strip, brush);
    DeleteObject(brush);
    PaintButton(dc);
  }
  TComboBox::WMPaint(Message);
  RestoreDC(dc, saved);
  DrawBorders(dc);
}

// The borders go with the painting of the window, which follows at once.
void TAsgCustomCombo::WMNCPaint(TMessage& Message) { TComboBox::WMNCPaint(Message); }

void TAsgCustomCombo::DrawBorders(HDC DC) {
  // An enabled, non-flat box with neither border colour set gets no border here; a disabled box
  // always gets one, unless the Vista rule below applies.
  if (Enabled() && !FFlat && FBorderColor == clNone && FFocusBorderColor == clNone) return;
  if (FIsVista && FBorderColor == clNone) return;
  const int saved = SaveDC(DC);
  DrawBorder(DC);
  if (Style() != csSimple && !(FIsWinXP && UseVisualStyles())) PrepareButtonArea(DC);
  RestoreDC(DC, saved);
}

void TAsgCustomCombo::PrepareButtonArea(HDC DC) {
  // Clips out the inside of the button. The face is filled only while the box is neither active
  // nor focused, and then the whole button area is clipped from the border drawing.
  ExcludeClipRect(DC, ClientWidth() - FButtonWidth + 4, 4, ClientWidth() - 4, ClientHeight() - 4);
  RECT e{ClientWidth() - FButtonWidth - 2, 0, Width(), Height()};
  InflateRect(&e, -2, -2);
  if (!IsActive() && !FHasFocus) {
    RECT face{e.Left, e.Top + 1, e.Right - 1, e.Bottom - 1};
    HBRUSH brush = CreateSolidBrush(ColorToRGB(clBtnFace));
    FillRect(DC, &face, brush);
    DeleteObject(brush);
  }
  ExcludeClipRect(DC, e.Left, e.Top, e.Right, e.Bottom);
}
