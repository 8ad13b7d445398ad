// The look of the drop-down's edit: border colours, the flat look, the silver frame of a
// disabled edit, the highlighted value of a focused pick-only edit, and the caption label.

#include "controls/LabelPlacement.h"
#include "dropdowns/AdvDropDown.h"
#include "dropdowns/AdvDropDown_p.h"
#include "platform/win/Gdi.h"

namespace {

// Outlines R one pixel wide in Color. The brush is created and deleted within each call, so no GDI
// object outlives it.
void Frame(HDC DC, const TRect& R, TColor Color) {
  HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Color)));
  RECT r = R;
  FrameRect(DC, &r, b);
  DeleteObject(b);
}

// Moves every edge of R inward by N, so Shrink(TRect(0, 0, 100, 20), 1) gives (1, 1, 99, 19).
TRect Shrink(const TRect& R, int N) { return TRect(R.Left + N, R.Top + N, R.Right - N, R.Bottom - N); }
}  // namespace

// ---------------------------------------------------------------------------
// Borders

bool TAdvCustomDropDown::Lit() const {
  // At design time the edit is never lit; otherwise the mouse over it or the focus lights it.
  if (IsDesigning(this)) return false;
  return FMouseInControl || Focused();
}

void TAdvCustomDropDown::SetBorderColor(TColor Value) {
  if (Value == FBorderColor) return;
  FBorderColor = Value;
  Invalidate();
  // The button control is repainted along with the edit.
  if (FButton != nullptr) FButton->FButton->Invalidate();
}

void TAdvCustomDropDown::SetDisabledBorder(bool Value) {
  if (Value == FDisabledBorder) return;
  FDisabledBorder = Value;
  Invalidate();
}

void TAdvCustomDropDown::DrawBorders() {
  // Runs only inside WndProc's paint handling, which sets FPaintDC to the DC the message carries;
  // outside it there is nothing to draw on.
  if (FPaintDC == nullptr || IsDesigning(this)) return;
  HDC dc = FPaintDC;
  const TRect R(0, 0, Width(), Height());
  // 1. A disabled edit gets a silver frame.
  if (!Enabled() && FIsThemed && FDisabledBorder) {
    Frame(dc, R, 0xC0C0C0);
    return;
  }
  // 2.
  if (FBorderColor != clNone && (!Focused() || FFocusBorderColor == clNone)) {
    // A fixed border colour is used unless the edit is focused and a focus colour is set, in which
    // case step 4 draws instead.
    Frame(dc, R, FBorderColor);
    return;
  }
  // 3. The flat look lights up under the mouse and with the focus.
  if (FFocusBorderColor == clNone) {
    // Reached only with neither a border nor a focus colour set, so WndProc gets here only for a
    // flat or disabled edit.
    const bool lit = Lit();
    TColor brush = clBtnFace;
    // Unlit, the rings take the parent's colour so the edit blends into it; lit, they take
    // clBtnFace.
    if (!lit) brush = Parent() != nullptr ? Parent()->Color() : clBtnFace;
    // Two rings over the edit's own two-pixel border: the outer one a sunken edge when lit,
    // else the brush; the inner one the brush.
    TRect r = R;
    if (lit) {
      RECT e = r;
      // BF_ADJUST shrinks e by the edge's width, so the inner ring lands just inside the sunken
      // edge.
      DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
      r = e;
    } else {
      Frame(dc, r, brush);
      r = Shrink(r, 1);
    }
    Frame(dc, r, brush);
    return;
  }
  // 4.
  if (Focused()) Frame(dc, R, FFocusBorderColor);
}

void TAdvCustomDropDown::UpdateLookup() {
  // The button's focus flag follows the lit state.
  if (FButton != nullptr) FButton->FButton->SetFocused(IsDesigning(this) ? Enabled() : Lit());
  // A plain enabled, non-flat edit with no border colours draws nothing of its own on focus or
  // hover changes, so no repaint is needed.
  if (Enabled() && !FFlat && FBorderColor == clNone && FFocusBorderColor == clNone) return;
  Invalidate();
}

void TAdvCustomDropDown::PaintNonEditable() {
  // Draws only for a focused pick-only edit (editor disabled) with focus drawing on, outside
  // design time.
  if (FEditorEnabled || !Focused() || IsDesigning(this) || !FFocusDraw) return;
  if (FPaintDC == nullptr) {
    // Called outside a paint: the repaint comes back through WndProc with a DC.
    Invalidate();
    return;
  }
  HDC dc = FPaintDC;
  TCanvas canvas;
  canvas.SetHandle(dc);
  // The highlight box spans from two pixels in to just left of the button, whose width is
  // FButtonWidth.
  const TRect r(2, 2, Width() - FButtonWidth - 1, Height() - 2);
  canvas.Brush()->SetColor(clHighlight);
  canvas.Pen()->SetColor(clBlack);
  canvas.Rectangle(r);
  canvas.Font()->Assign(Font());
  canvas.Font()->SetColor(clHighlightText);
  canvas.Brush()->SetStyle(bsClear);
  RECT t = TRect(r.Left + 2, r.Top, r.Right - 3, r.Bottom);
  const String v = Text();
  DrawText(canvas.Handle(), v.c_str(), static_cast<int>(v.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  // The canvas only borrowed the paint DC, so the handle is detached before the canvas is
  // destroyed.
  canvas.SetHandle(nullptr);
}

void TAdvCustomDropDown::WndProc(TMessage& Message) {
  // Only paint messages carrying a DC in WParam are handled here; all other messages, and paints
  // without a DC, go to the base edit.
  if ((Message.Msg == WM_PAINT || Message.Msg == WM_NCPAINT) && Message.WParam != 0) {
    // The native edit has painted: the pick-only value and the border go over it.
    FPaintDC = reinterpret_cast<HDC>(Message.WParam);
    if (Message.Msg == WM_PAINT) PaintNonEditable();
    const bool borderSet = FBorderColor != clNone || FFocusBorderColor != clNone;
    if (borderSet || !Enabled() || FFlat) DrawBorders();
    // Cleared so that calls made outside a paint find no DC.
    FPaintDC = nullptr;
    return;
  }
  TCustomMaskEdit::WndProc(Message);
}

void TAdvCustomDropDown::CMEnter(TMessage& Message) {
  // AutoSelect is skipped when the focus comes from a left click inside the edit, so the click can
  // place the caret instead of having the text selected.
  if (AutoSelect() && !(GetKeyState(VK_LBUTTON) < 0 && FMouseInControl)) SelectAll();
  TCustomMaskEdit::CMEnter(Message);
  UpdateLookup();
}

void TAdvCustomDropDown::CMExit(TMessage& Message) {
  TCustomMaskEdit::CMExit(Message);
  UpdateLookup();
}

void TAdvCustomDropDown::CMMouseEnter(TMessage& Message) {
  TCustomMaskEdit::CMMouseEnter(Message);
  // A disabled edit does not track the mouse, so FMouseInControl and the lit look stay unchanged.
  if (!Enabled()) return;
  FMouseInControl = true;
  UpdateLookup();
}

void TAdvCustomDropDown::CMMouseLeave(TMessage& Message) {
  TCustomMaskEdit::CMMouseLeave(Message);
  if (!Enabled()) return;
  FMouseInControl = false;
  UpdateLookup();
}

// ---------------------------------------------------------------------------
// Label

String TAdvCustomDropDown::LabelCaption() const { return FLabel != nullptr ? FLabel->Caption() : String(); }

void TAdvCustomDropDown::SetLabelCaption(const String& Value) {
  if (FLabel == nullptr) {
    // The label is created on the first caption, owned by the edit; FreeNotification tells the
    // edit when the label is freed.
    FLabel = new TLabel(this);
    FLabel->FreeNotification(this);
    FLabel->SetParent(Parent());
    FLabel->SetFocusControl(this);
    FLabel->Font()->Assign(FLabelFont.get());
    // The label's clicks are passed on as the edit's own OnLabelClick and OnLabelDblClick events.
    FLabel->OnClick = [this](TObject* S) { LabelClick(S); };
    FLabel->OnDblClick = [this](TObject* S) { LabelDblClick(S); };
    FLabel->SetParentFont(ParentFont());
  }
  FLabel->SetCaption(Value);
  LayoutLabel();
}

void TAdvCustomDropDown::SetLabelPosition(TLabelPosition Value) {
  FLabelPosition = Value;
  if (FLabel != nullptr) LayoutLabel();
}

void TAdvCustomDropDown::SetLabelMargin(int Value) {
  FLabelMargin = Value;
  if (FLabel != nullptr) LayoutLabel();
}

void TAdvCustomDropDown::SetLabelTransparent(bool Value) {
  FLabelTransparent = Value;
  if (FLabel != nullptr) LayoutLabel();
}

void TAdvCustomDropDown::SetLabelFont(TFont* Value) {
  // With ParentFont on, the label keeps the edit's font and the value is not stored.
  if (!ParentFont()) FLabelFont->Assign(Value);
  if (FLabel != nullptr) LayoutLabel();
}

void TAdvCustomDropDown::LabelFontChanged(TObject*) {
  if (FLabel == nullptr) return;
  LayoutLabel();
  // At design time a font set on the label turns ParentFont off. This does not happen while
  // loading, when stored settings are only being read back.
  if (IsDesigning(this) && !IsLoading()) SetParentFont(false);
}

void TAdvCustomDropDown::LabelClick(TObject*) {
  if (OnLabelClick) OnLabelClick(this);
}

void TAdvCustomDropDown::LabelDblClick(TObject*) {
  if (OnLabelDblClick) OnLabelDblClick(this);
}

void TAdvCustomDropDown::CMParentFontChanged(TMessage& Message) {
  TCustomMaskEdit::CMParentFontChanged(Message);
  // Only a label that follows the parent's font takes the edit's new font.
  if (FLabel != nullptr && ParentFont()) {
    FLabel->Font()->Assign(Font());
    LayoutLabel();
  }
}

void TAdvCustomDropDown::LayoutLabel() {
  if (FLabel == nullptr) return;
  // The label sits on the edit's parent, not on the edit, so it is moved here whenever the edit
  // has been reparented.
  if (FLabel->Parent() != Parent()) FLabel->SetParent(Parent());
  FLabel->SetTransparent(FLabelTransparent);
  FLabel->Font()->Assign(FParentFnt ? Font() : FLabelFont.get());
  // The caption's width as drawn, without the accelerator mark.
  int w = 0;
  {
    // Measured on the screen DC in a 1000 by 255 box. With DT_CALCRECT nothing is drawn and r is
    // fitted to the text; DT_HIDEPREFIX leaves out the accelerator &, so "&Name" measures as
    // "Name".
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FLabel->Font()->Handle());
    const String caption = FLabel->Caption();
    RECT r = TRect(0, 0, 1000, 255);
    DrawText(dc, caption.c_str(), static_cast<int>(caption.size()), &r, DT_CALCRECT | DT_HIDEPREFIX);
    w = r.Width();
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
  }
  const TPoint at = AttachedLabelPos(static_cast<uint8_t>(FLabelPosition), BoundsRect(), FLabel->Width(),
                                     FLabel->Height(), w, FLabelMargin, TPoint(FLabel->Left(), FLabel->Top()));
  // Only the position changes; the label keeps its size.
  FLabel->SetBounds(at.X, at.Y, FLabel->Width(), FLabel->Height());
  // A hidden edit hides its label.
  FLabel->SetVisible(Visible());
}
