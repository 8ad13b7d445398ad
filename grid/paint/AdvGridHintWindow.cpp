/*
 * Shows hint text in a borderless, drop-shadowed window, either as tagged text laid out by
 * DrawHtmlText or, when IsPackedWide accepts the text, as one unpacked line. ActivateHint calls
 * Measure, which fills FTextWidth, FTextHeight and FWideCaption, then sizes and places the window.
 * Paint reads those same fields, so each new caption must be measured before it is painted.
 * CalcHintRect measures too but adds no margin.
 */
#include "grid/paint/AdvGridHintWindow.h"

#include "controls/HtmlText.h"
#include "controls/VevAzez.h"
#include "grid/AdvGridModule.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MeasureCanvas.h"

namespace {

bool IsPackedWide(const String& S) { return ClassifyCellText(S, true) == 5; }

// Lays tagged text out on Canvas in R (measuring only, or drawing).
void HtmlText(TCanvas* Canvas, const String& Text, const TRect& R, bool Measure, bool WordWrap, int& W, int& H) {
  THtmlDrawRequest html(Text, R);
  html.HitX = html.HitY = 0;
  html.MeasureOnly = Measure;
  html.WordWrap = WordWrap;
  THtmlDrawResult drawn;
  DrawHtmlText(Canvas, html, drawn);
  W = drawn.TextWidth;
  H = drawn.TextHeight;
}

}  // namespace

void THTMLHintWindow::CreateParams(TCreateParams& Params) {
  THintWindow::CreateParams(Params);
  Params.Style &= ~WS_BORDER;
  Params.WindowClass.style |= CS_DROPSHADOW;
}

int THTMLHintWindow::Measure(const String& AHint, int MaxWidth) {
  // Only the width bounds the layout: wrapped tagged text grows downward inside the tall
  // rectangle, and the height it takes comes back in FTextHeight.
  TRect r(0, 0, MaxWidth, 4096);
  TMeasureCanvas canvas(Canvas());
  canvas->Font()->Assign(Font());
  if (IsPackedWide(AHint)) {
    FWideCaption = UnpackWideText(AHint);
    if (!HintFontName.empty()) canvas->Font()->SetName(HintFontName);
    TSize s = canvas->TextExtent(FWideCaption);
    FTextWidth = s.cx;
    FTextHeight = s.cy;
    return 8;
  }
  FWideCaption.clear();
  HtmlText(canvas.Canvas(), AHint, r, true, true, FTextWidth, FTextHeight);
  return 16;
}

TRect THTMLHintWindow::CalcHintRect(int MaxWidth, const String& AHint, void*) {
  Measure(AHint, MaxWidth);
  return TRect(0, 0, FTextWidth, FTextHeight);
}

void THTMLHintWindow::ActivateHint(const TRect& Rect, const String& AHint) {
  SetCaption(AHint);
  TRect r = Rect;
  // Measuring 16 short of 1024 keeps tagged text, with its 16-pixel margin, at most 1024 wide;
  // text measured 1000 wide gives Right = Left + 1016.
  int margin = Measure(AHint, 1024 - 16);
  r.Right = r.Left + FTextWidth + margin;
  r.Bottom = r.Top + FTextHeight + 4;
  if (TMonitor* m = Screen->MonitorFromPoint(TPoint(r.Left, r.Top))) {
    TRect mr = m->BoundsRect();
    if (r.Right > mr.Right) {
      // The shift is negative: a right edge 10 pixels past the monitor's gives a shift of -12,
      // leaving the window 2 pixels inside.
      int shift = mr.Right - r.Right - 2;
      r.Left += shift;
      r.Right += shift;
    }
    if (r.Bottom > mr.Bottom) {
      r.Bottom = mr.Bottom - 2;
      r.Top = r.Bottom - FTextHeight - 4;
    }
  }
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
  SetVisible(true);
  Invalidate();
}

void THTMLHintWindow::Paint() {
  TCanvas* c = Canvas();
  TRect cr = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(cr);
  c->Pen()->SetColor(cl3DLight);
  c->Polyline({TPoint(cr.Left, cr.Bottom - 2), TPoint(cr.Left, cr.Top), TPoint(cr.Right - 1, cr.Top)});
  c->Pen()->SetColor(cl3DDkShadow);
  c->Polyline({TPoint(cr.Left, cr.Bottom - 1), TPoint(cr.Right - 1, cr.Bottom - 1), TPoint(cr.Right - 1, cr.Top - 1)});
  // The text is centred vertically in the client area, so the 4 pixels added to the height split
  // above and below it.
  int top = cr.Top + (cr.Height() - FTextHeight) / 2;
  TRect tr(cr.Left + 4, top, cr.Right - 4, top + FTextHeight + 8);
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  if (!FWideCaption.empty()) {
    if (!HintFontName.empty()) c->Font()->SetName(HintFontName);
    c->TextRect(tr, tr.Left, tr.Top, FWideCaption);
    return;
  }
  int w = 0, h = 0;
  HtmlText(c, Caption(), tr, false, false, w, h);
}

void THTMLHintWindow::CMTextChanged(TMessage&) { Invalidate(); }
