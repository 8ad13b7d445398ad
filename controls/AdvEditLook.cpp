// The styled edit's label and looks: margins, flat look, frames, empty text, error marker,
// URL look, the large-text hint and the mouse.
#include <algorithm>

#include "controls/AdvEdit.h"
#include "controls/LabelPlacement.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/win/Gdi.h"

namespace {

// EM_POSFROMCHAR packs x and y in the low and high words. The signed casts keep negative
// coordinates for characters scrolled out to the left or top.
TPoint PointOfResult(LRESULT r) {
  return TPoint(static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(r))), static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(r))));
}

// Draws a one-pixel frame with a brush made and deleted for each call.
void FrameWith(HDC DC, const TRect& r, TColor c) {
  HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(c)));
  RECT rr = r;
  FrameRect(DC, &rr, b);
  DeleteObject(b);
}

}  // namespace

// ---------------------------------------------------------------------------
// Margins and the flat look

void TAdvEdit::ApplyTextMargins(bool AFlat) {
  // The formatting rectangle needs a multi-line edit: a password edit keeps its margins.
  if (!HandleAllocated() || !(FStyle & ES_MULTILINE)) return;
  const int m = 0;  // edits here are always three-dimensional (no extra margin)
  const TRect c = ClientRect();
  // The flat look insets the text 4 pixels left and right, 3 at the top and 4 at the bottom. A 100
  // by 21 client area gives the rectangle (4, 3, 96, 17). EM_SETRECTNP sets it without a repaint.
  RECT r = AFlat ? Rect(m + 4, 3, c.Width() - 4 - m, c.Height() - 4) : Rect(m, 0, c.Width() - m, c.Height());
  Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TAdvEdit::SetFlat(bool Value) {
  // While loading, only the flag is stored.
  if (IsLoading()) {
    FFlat = Value;
    return;
  }
  if (Value == FFlat) return;
  FFlat = Value;
  if (Value) {
    // The current color is saved in FNormalColor after the new one is set, so turning the flat
    // look off restores the color it replaced.
    const TColor c = Color();
    if (FFlatParentColor && Parent() != nullptr) {
      SetColor(Parent()->Color());
      FFocusColor = Parent()->Color();
    } else {
      SetColor(FNormalColor);
    }
    FNormalColor = c;
    SetBorderStyle(bsNone);
    ApplyTextMargins(true);
  } else {
    SetColor(FNormalColor);
    SetBorderStyle(FOldBorder);
    ApplyTextMargins(false);
  }
  Invalidate();
}

void TAdvEdit::SetFlatLineColor(TColor Value) { FFlatLineColor = Value; Invalidate(); }
void TAdvEdit::SetFlatParentColor(bool Value) { FFlatParentColor = Value; Invalidate(); }
void TAdvEdit::SetTransparent(bool Value) { if (Value != FTransparent) { FTransparent = Value; Invalidate(); } }
void TAdvEdit::SetSoftBorder(bool Value) { if (Value != FSoftBorder) { FSoftBorder = Value; Invalidate(); } }
void TAdvEdit::SetBorder3D(bool Value) { if (Value != FBorder3D) { FBorder3D = Value; Invalidate(); } }
void TAdvEdit::SetFocusBorder(bool Value) { if (Value != FFocusBorder) { FFocusBorder = Value; Invalidate(); } }
void TAdvEdit::SetDisabledColor(TColor Value) {
  if (Value == FDisabledColor) return;
  FDisabledColor = Value;
  // The disabled color is applied at once only while the edit is disabled.
  if (!Enabled()) TControl::SetColor(Value);
  Invalidate();
}
void TAdvEdit::SetDisabledBorder(bool Value) { if (Value != FDisabledBorder) { FDisabledBorder = Value; Invalidate(); } }
void TAdvEdit::SetErrorMarkerPos(int Value) { FErrorMarkerPos = Value; Invalidate(); }
void TAdvEdit::SetErrorMarkerLen(int Value) { FErrorMarkerLen = Value; Invalidate(); }
void TAdvEdit::SetEmptyText(const String& Value) { FEmptyText = Value; Invalidate(); }
void TAdvEdit::SetBorderColor(TColor Value) {
  if (Value == FBorderColor) return;
  FBorderColor = Value;
  Invalidate();
}

void TAdvEdit::CMFontChanged(TMessage& Message) {
  // During loading, a label that follows the parent font takes the edit's font.
  if (IsLoading() && FLabel != nullptr && ParentFont()) FLabel->Font()->Assign(Font());
  TCustomEdit::CMFontChanged(Message);
  // The margins are set again after the font changes.
  ApplyTextMargins(FFlat);
}

void TAdvEdit::CMParentFontChanged(TMessage& Message) {
  TCustomEdit::CMParentFontChanged(Message);
  if (FLabel != nullptr && ParentFont()) {
    FLabel->Font()->Assign(Font());
    UpdateLabel();
  }
}

// ---------------------------------------------------------------------------
// Label

void TAdvEdit::CreateLabel() {
  // The label is owned by the edit and sits on the edit's parent. Its accelerator focuses the
  // edit.
  FLabel = new TLabel(this);
  FLabel->SetParent(Parent());
  FLabel->SetFocusControl(this);
  FLabel->Font()->Assign(FLabelFont.get());
  FLabel->SetParentFont(ParentFont());
  // A label made in code takes the edit's font while that follows the parent's, as Loaded
  // has one read from a window description do.
  if (!IsLoading() && !FIsUrl) FParentFnt = ParentFont();
  // The label's clicks are raised again as the edit's own events.
  FLabel->OnClick = [this](TObject* s) { LabelClick(s); };
  FLabel->OnDblClick = [this](TObject* s) { LabelDblClick(s); };
}

void TAdvEdit::LabelClick(TObject*) {
  if (OnLabelClick) OnLabelClick(this);
}

void TAdvEdit::LabelDblClick(TObject*) {
  if (OnLabelDblClick) OnLabelDblClick(this);
}

String TAdvEdit::LabelCaption() const { return FLabel != nullptr ? FLabel->Caption() : String(); }

void TAdvEdit::SetLabelCaption(const String& Value) {
  // The label is made on first use.
  if (FLabel == nullptr) CreateLabel();
  FLabel->SetCaption(Value);
  UpdateLabel();
}

void TAdvEdit::SetLabelPosition(TLabelPosition Value) { FLabelPosition = Value; UpdateLabel(); }
void TAdvEdit::SetLabelMargin(int Value) { FLabelMargin = Value; UpdateLabel(); }
void TAdvEdit::SetLabelTransparent(bool Value) { FLabelTransparent = Value; UpdateLabel(); }

void TAdvEdit::SetLabelAlwaysEnabled(bool Value) {
  FLabelAlwaysEnabled = Value;
  if (Value && FLabel != nullptr) FLabel->SetEnabled(true);
  Invalidate();
}

void TAdvEdit::SetLabelFont(TFont* Value) {
  // While the edit follows the parent font, a label font set here is ignored.
  if (!ParentFont()) FLabelFont->Assign(Value);
  UpdateLabel();
}

void TAdvEdit::LabelFontChanged(TObject*) { UpdateLabel(); }

void TAdvEdit::UpdateLabel() {
  if (FLabel == nullptr) return;
  FLabel->SetTransparent(FLabelTransparent);
  // With FParentFnt, the label uses the edit's font; otherwise it uses its own label font.
  FLabel->Font()->Assign(FParentFnt ? Font() : FLabelFont.get());
  // The caption's width as drawn (accelerator marks hidden).
  int w = 0;
  // Measures the caption on a screen DC inside a 1000 by 255 box. AttachedLabelPos places the
  // label with this width, the position, the margin and the edit's bounds.
  if (HDC dc = GetDC(nullptr)) {
    HGDIOBJ old = SelectObject(dc, FLabel->Font()->Handle());
    RECT r = Rect(0, 0, 1000, 255);
    const String caption = FLabel->Caption();
    DrawText(dc, caption.c_str(), -1, &r, DT_CALCRECT | DT_HIDEPREFIX);
    w = r.Right - r.Left;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
  }
  if (FLabel->AutoSize()) FLabel->AdjustBounds();
  const TPoint at = AttachedLabelPos(static_cast<uint8_t>(FLabelPosition), BoundsRect(), FLabel->Width(),
                                     FLabel->Height(), w, FLabelMargin, TPoint(FLabel->Left(), FLabel->Top()));
  FLabel->SetBounds(at.X, at.Y, FLabel->Width(), FLabel->Height());
  // The label shows and hides with the edit.
  FLabel->SetVisible(Visible());
}

// ---------------------------------------------------------------------------
// Painting

void TAdvEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
      // The native edit has painted: the looks go over it, then the frame.
      if (Message.WParam != 0) {
        HDC dc = reinterpret_cast<HDC>(Message.WParam);
        PaintExtras(dc);
        if (FBorder3D || FFocusBorderColor != clNone || FBorderColor != clNone || (!Enabled() && FDisabledBorder) ||
            (FFocusBorder && (FMouseInControl || Focused())))
          RedrawBorders(dc);
        return;
      }
      break;
    case WM_NCPAINT:
      // With a DC in WParam, the non-client paint draws only the colored or disabled border and
      // does not reach the inherited handler.
      if (Message.WParam != 0) {
        if (FFocusBorderColor != clNone || FBorderColor != clNone || (!Enabled() && FDisabledBorder))
          RedrawBorders(reinterpret_cast<HDC>(Message.WParam));
        return;
      }
      break;
    default:
      break;
  }
  TCustomEdit::WndProc(Message);
}

void TAdvEdit::PaintExtras(HDC DC) {
  const int W = Width(), H = Height();
  if (FFlat) {
    // A focused flat edit with a focus border gets the full border. Otherwise the flat line is
    // drawn, gray while disabled.
    if (FFocusBorder && Focused()) {
      DrawBorder(DC);
    } else if (FFlatLineColor != clNone) {
      HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(ColorToRGB(Enabled() ? FFlatLineColor : TColor(0x808080))));
      HGDIOBJ old = SelectObject(DC, pen);
      RECT r;
      Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
      // The soft border draws a rectangle around the formatting rectangle. The plain flat look
      // draws only a bottom line.
      if (FSoftBorder) {
        MoveToEx(DC, r.Left - 4, H - 1, nullptr);
        LineTo(DC, W - 1, H - 1);
        LineTo(DC, W - 1, r.Top - 3);
        LineTo(DC, r.Left - 4, r.Top - 3);
        LineTo(DC, r.Left - 4, H - 1);
      } else {
        MoveToEx(DC, r.Left - 2, H - 1, nullptr);
        LineTo(DC, W, H - 1);
      }
      SelectObject(DC, old);
      DeleteObject(pen);
    }
  }
  // FCaretPos (-1, -1) means no drop caret. Otherwise a one-pixel bar as tall as the font is
  // drawn.
  if (FCaretPos.X != -1 || FCaretPos.Y != -1) {
    HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Font()->Color())));
    RECT r = Rect(FCaretPos.X, FCaretPos.Y, FCaretPos.X + 1, FCaretPos.Y + std::abs(Font()->Height()));
    FillRect(DC, &r, b);
    DeleteObject(b);
  }
  // The empty text is drawn in gray on the edit's color when the value is empty. It shows
  // unfocused, or also focused when FEmptyTextFocused is set.
  if (Text().empty() && !FEmptyText.empty() && (FEmptyTextFocused || !Focused())) {
    HGDIOBJ old = SelectObject(DC, Font()->Handle());
    SetTextColor(DC, 0x808080);
    SetBkColor(DC, static_cast<COLORREF>(ColorToRGB(Color())));
    SetBkMode(DC, OPAQUE);
    TextOut(DC, 3, 2, FEmptyText.c_str(), Length(FEmptyText));
    SelectObject(DC, old);
  }
  if (!Focused() && FErrorMarkerLen > 0) DrawErrorMarker(DC);
}

void TAdvEdit::DrawErrorMarker(HDC DC) {
  const TRect r = ClientRect();
  const int n = Length(WindowText());
  const int p = FErrorMarkerPos, q = p + FErrorMarkerLen;
  // A marker starting at or past the text end begins 4 pixels after the last character.
  TPoint a = p < n ? PointOfResult(Perform(EM_POSFROMCHAR, p, 0)) : PointOfResult(Perform(EM_POSFROMCHAR, n, 0));
  if (p >= n) a.X += 4;
  // The marker ends at its last character. When it reaches past the text, it ends 4 pixels after
  // the last one, on the start's row.
  TPoint b = q < n ? PointOfResult(Perform(EM_POSFROMCHAR, std::max(0, q - 1), 0))
                   : PointOfResult(Perform(EM_POSFROMCHAR, std::max(0, n - 1), 0));
  if (q >= n) {
    b.X += 4;
    b.Y = a.Y;
  }
  HPEN pen = CreatePen(PS_SOLID, 2, static_cast<COLORREF>(ColorToRGB(clRed)));
  HGDIOBJ oldPen = SelectObject(DC, pen);
  HGDIOBJ oldFont = SelectObject(DC, Font()->Handle());
  SIZE sz{};
  // The height of "gh" covers ascender and descender, so the zigzag runs under the text.
  GetTextExtentPoint32(DC, u"gh", 2, &sz);
  const int h = sz.cy - 1;
  MoveToEx(DC, r.Left + a.X, r.Top + a.Y + h + 3, nullptr);
  // The line alternates 0 and 3 pixels down every 3 pixels. From a.X 10 to b.X 20, the points fall
  // at x 13, 16, 19 and 22, then a final one at 25.
  int x = a.X, d = 3;
  while (b.X >= x) {
    d = d == 3 ? 0 : 3;
    LineTo(DC, r.Left + x + 3, b.Y + h + d);
    x += 3;
  }
  d = d == 3 ? 0 : 3;
  LineTo(DC, r.Left + x + 3, r.Top + b.Y + h + d);
  SelectObject(DC, oldFont);
  SelectObject(DC, oldPen);
  DeleteObject(pen);
}

bool TAdvEdit::IsFocusBorderShown() const {
  TWinControl* active = Screen != nullptr ? Screen->ActiveControl() : nullptr;
  // The focus border shows while the mouse is over the edit or it is the screen's active control.
  // A 3D border always shows.
  return (FFocusBorder && (FMouseInControl || active == this)) || FBorder3D;
}

void TAdvEdit::RedrawBorders(HDC DC) {
  if (!Enabled() || FFlat || FBorderColor != clNone || (FFocusBorder && FMouseInControl) || FBorder3D ||
      FFocusBorderColor != clNone)
    DrawBorder(DC);
}

void TAdvEdit::DrawBorder(HDC DC) {
  const TRect r = Rect(0, 0, Width(), Height());
  TColor c = clNone;
  // A disabled, themed edit with a disabled border uses silver. Otherwise the border color is
  // used, or the focus border color while focused. A chosen color is drawn as a plain frame.
  if (!Enabled() && FIsThemed && FDisabledBorder) {
    c = clSilver;
  } else {
    c = FBorderColor;
    if (Focused() && FFocusBorderColor != clNone) c = FFocusBorderColor;
  }
  if (c != clNone) {
    FrameWith(DC, r, c);
    return;
  }
  if (!Enabled() || (FFocusBorder && FIsThemed)) return;
  // The shown focus border is a sunken edge with a button-face frame inside. Otherwise two frames
  // in the parent's color cover the native border.
  if (IsFocusBorderShown()) {
    RECT rr = r;
    DrawEdge(DC, &rr, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    FrameWith(DC, rr, clBtnFace);
  } else {
    const TColor pc = Parent() != nullptr ? Parent()->Color() : clBtnFace;
    FrameWith(DC, r, pc);
    FrameWith(DC, Rect(1, 1, r.Right - 1, r.Bottom - 1), pc);
  }
}

void TAdvEdit::WMEraseBkgnd(TWMEraseBkgnd& Message) {
  // Transparent: the parent paints its part under the edit into the edit's DC.
  if (FTransparent && Parent() != nullptr && Message.DC() != nullptr) {
    HDC dc = Message.DC();
    const int saved = SaveDC(dc);
    POINT old;
    SetWindowOrgEx(dc, Left(), Top(), &old);
    Parent()->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    Parent()->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    RestoreDC(dc, saved);
    Message.SetResult(1);
    return;
  }
  TCustomEdit::WMEraseBkgnd(Message);
}

// ---------------------------------------------------------------------------
// Mouse, URL and hint

void TAdvEdit::CMMouseEnter(TMessage& Message) {
  TCustomEdit::CMMouseEnter(Message);
  // Auto-focus takes the focus only when the form is active or there is no form, so hovering never
  // pulls focus from another window.
  if (FAutoFocus && CanFocus()) {
    TCustomForm* form = GetParentForm(this);
    if (form == nullptr || form->Active()) SetFocus();
  }
  if (!FMouseInControl && Enabled()) {
    FMouseInControl = true;
    if (FFocusBorder) Invalidate();
  }
}

void TAdvEdit::CMMouseLeave(TMessage& Message) {
  TCustomEdit::CMMouseLeave(Message);
  if (Enabled()) {
    FMouseInControl = false;
    if (FFocusBorder) Invalidate();
  }
}

bool TAdvEdit::IsURLText(const String& Value) const {
  // A password is never a link: a click in it must not hand it to a browser or mail program.
  if (PasswordChar() != 0) return false;
  const String v = AnsiLowerCase(Value);
  return Pos(u"://", v) > 0 || Pos(u'@', v) > 1 || Pos(u"www.", v) == 1;
}

void TAdvEdit::ApplyURLLook(bool On) {
  if (On) {
    // Clearing FParentFnt keeps the label from taking the underlined link font.
    FParentFnt = false;
    Font()->SetStyle(Font()->Style() + fsUnderline);
    Font()->SetColor(FURLColor);
    FIsUrl = true;
    SetCursor(crHandPoint);
  } else {
    Font()->SetStyle(Font()->Style() - fsUnderline);
    Font()->SetColor(FFontColor);
    FIsUrl = false;
    SetCursor(crDefault);
  }
  Invalidate();
}

// Opens the value as a link: only web, file-transfer and mail addresses, never a local path
// or a program ("www." is a web address, a text with '@' a mail address).
void TAdvEdit::OpenURL() {
  String v = Trim(Text());
  const String lower = AnsiLowerCase(v);
  String url;
  if (StartsStr(u"http://", lower) || StartsStr(u"https://", lower) || StartsStr(u"ftp://", lower) ||
      StartsStr(u"mailto:", lower))
    url = v;
  else if (StartsStr(u"www.", lower))
    url = u"http://" + v;
  else if (Pos(u"://", lower) == 0 && Pos(u'@', lower) > 1)
    url = u"mailto:" + v;
  if (url.empty() || url.find_first_of(u" \t\r\n\"<>") != String::npos) return;
  if (OpenURLHook) OpenURLHook(url);
}

void TAdvEdit::CMHintShow(TMessage& Message) {
  // A password is never shown in clear.
  if (FHintShowLargeText && PasswordChar() == 0 && Message.LParam != 0 && GetTextSize() > Width()) {
    auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
    info->HintStr = Text();
    info->HintPos = ClientToScreen(TPoint(0, 0));
  }
  TCustomEdit::CMHintShow(Message);
}

// Returns the value's width in pixels in the edit's font, or 0 when no screen DC is available.
int TAdvEdit::GetTextSize() {
  HDC dc = GetDC(nullptr);
  if (dc == nullptr) return 0;
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  const String t = Text();
  SIZE sz{};
  GetTextExtentPoint32(dc, t.c_str(), Length(t), &sz);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return sz.cx;
}

int TAdvEdit::CharFromPos(TPoint pt) {
  // The low word of the result is the character index; the coordinates are truncated to WORDs.
  return LOWORD(static_cast<uintptr_t>(Perform(EM_CHARFROMPOS, 0, MAKELPARAM(WORD(pt.X), WORD(pt.Y)))));
}

TPoint TAdvEdit::PosFromChar(int Index) { return PointOfResult(Perform(EM_POSFROMCHAR, Index, 0)); }

// Keeps a drop position inside the value. With prefix "$" and value "12", the result lies between
// 1 and 3.
int TAdvEdit::DropCharFromPos(TPoint ClientPt) {
  const int start = Length(FPrefix);
  return std::clamp(CharFromPos(ClientPt), start, start + Length(Text()));
}

void TAdvEdit::TrackDropCaret(TPoint ClientPt) {
  TPoint p = PosFromChar(DropCharFromPos(ClientPt));
  // Repaints only when the drop caret moves to another character.
  if (p.X == FCaretPos.X && p.Y == FCaretPos.Y) return;
  FCaretPos = p;
  Invalidate();
}

void TAdvEdit::HideDropCaret() {
  // (-1, -1) is the marker PaintExtras reads as no drop caret.
  FCaretPos = TPoint(-1, -1);
  Invalidate();
}

void TAdvEdit::MoveCaretToCursor(TPoint ClientPt) { SetSelStart(DropCharFromPos(ClientPt)); }
