// Progress bars, pies and the geometric cell shapes of the grid.
#include <cmath>
#include <numbers>
#include <vector>

#include "controls/VevAzez.h"
#include "platform/rtl/System.h"

namespace {

// A NaN fails both comparisons and throws too. The range is checked before the cast, because
// converting an out-of-range double to int is undefined.
int CheckedInt(double V) {
  if (!(V >= INT32_MIN && V <= INT32_MAX)) throw EIntOverflow(u"Integer overflow");
  return static_cast<int>(V);
}

// The conversion letter of the first argument in a Format pattern ("%-8.2f" -> 'f'); 0 when
// there is none. Only this letter decides between an integer and a floating-point argument.
Char ConversionOf(const String& Fmt) {
  for (size_t i = 0; i < Fmt.size(); ++i) {
    // "%%" is a literal percent sign and is skipped. Only the first real argument is looked at, so
    // "100%% %d" gives 'd'.
    if (Fmt[i] != u'%') continue;
    size_t j = i + 1;
    if (j < Fmt.size() && Fmt[j] == u'%') {
      i = j;
      continue;
    }
    // Flags, width, precision, index colon and "*" are stepped over. A "%" at the very end yields
    // 0.
    while (j < Fmt.size() && (Fmt[j] == u'-' || Fmt[j] == u'.' || Fmt[j] == u':' || Fmt[j] == u'*' ||
                              (Fmt[j] >= u'0' && Fmt[j] <= u'9')))
      ++j;
    return j < Fmt.size() ? Fmt[j] : Char(0);
  }
  return 0;
}

// The point at Angle (radians, clockwise from 12 o'clock) on an ellipse around (Cx, Cy).
TPoint PointAtAngle(int Cx, int Cy, double Rx, double Ry, double Angle) {
  // X uses sin and Y subtracts cos, because screen Y grows downward. Angle 0 gives (Cx, Cy - Ry)
  // at the top, and pi/2 gives (Cx + Rx, Cy).
  return TPoint{AddChecked(Cx, CheckedInt(Round(Rx * std::sin(Angle)))), SubChecked(Cy, CheckedInt(Round(Ry * std::cos(Angle))))};
}

}  // namespace

void DrawCellProgressBar(TCanvas* Canvas, TRect R, TColor DoneColor, TColor DoneFontColor, TColor RestColor,
                         TColor RestFontColor, double Value, int MarginX, int MarginY, int Min, int Max,
                         const String& Fmt, TColor BorderColor, bool FlipText) {
  // The brush colour is read before it is changed, and becomes clNone for a clear brush. It is
  // used for the outermost frame at the end.
  const TColor Background = Canvas->Brush()->Style() == bsClear ? clNone : Canvas->Brush()->Color();
  SetBrushColor(Canvas, DoneColor);
  SetPenColor(Canvas, DoneColor);
  Canvas->Font()->SetColor(DoneFontColor);

  String Text;
  int Percent;
  if (Fmt.empty()) {
    // Without a format, Value is the percentage itself and Min and Max are not used. 42.6 gives
    // "43%".
    Percent = CheckedInt(Round(Value));
    Text = IntToStr(Percent) + u"%";
  } else {
    const Char Conv = ConversionOf(Fmt);
    // Integer conversion letters get the rounded value; every other letter, or none, gets the
    // double.
    if (Conv == u'd' || Conv == u'u' || Conv == u'D' || Conv == u'U')
      Text = Format(Fmt, {CheckedInt(Round(Value))});
    else
      Text = Format(Fmt, {Value});
    if (Max == Min) throw EZeroDivide(u"Floating point division by zero");
    // Value is mapped into Min..Max. Value 30 with Min 20 and Max 70 gives (30 - 20) * 100 / 50 =
    // 20%.
    Percent = CheckedInt(Round((Value - Min) * 100.0 / (static_cast<double>(Max) - Min)));
  }
  // The bar length is clamped to 0..100, but the text is already built from the unclamped value.
  if (Percent < 0) Percent = 0;
  if (Percent > 100) Percent = 100;
  R = TRect(AddChecked(R.Left, MarginX), AddChecked(R.Top, MarginY), SubChecked(R.Right, MarginX), SubChecked(R.Bottom, MarginY));

  const int W = SubChecked(R.Right, R.Left), H = SubChecked(R.Bottom, R.Top);
  TRect D = R;
  // The done part's width is W scaled by Percent: W 200 at 25% gives a done rectangle 50 pixels
  // wide.
  D.Right = AddChecked(R.Left, CheckedInt(Round(static_cast<double>(W) * Percent / 100)));
  const TSize Ext = Canvas->TextExtent(Text);
  // FlipText negates the text height. TY then becomes Top + (H + cy) / 2 instead of Top + (H - cy)
  // / 2.
  const int TH = FlipText ? -Ext.cy : Ext.cy;
  const int TX = AddChecked(R.Left, SubChecked(W, Ext.cx) / 2);
  const int TY = AddChecked(R.Top, SubChecked(H, TH) / 2);
  // The same text at the same spot is drawn twice, clipped once to the done part and once to the
  // rest. Its colour therefore changes exactly at the fill boundary.
  Canvas->TextRect(D, TX, TY, Text);

  SetBrushColor(Canvas, RestColor);
  SetPenColor(Canvas, RestColor);
  Canvas->Font()->SetColor(RestFontColor);
  Canvas->TextRect(TRect(D.Right, R.Top, R.Right, R.Bottom), TX, TY, Text);

  // The border frame sits one pixel outside the bar. A second frame one pixel further out repaints
  // the old background there.
  R = TRect(SubChecked(R.Left, 1), SubChecked(R.Top, 1), AddChecked(R.Right, 1), AddChecked(R.Bottom, 1));
  if (BorderColor != clNone) {
    SetBrushColor(Canvas, BorderColor);
    Canvas->FrameRect(R);
  }
  R = TRect(SubChecked(R.Left, 1), SubChecked(R.Top, 1), AddChecked(R.Right, 1), AddChecked(R.Bottom, 1));
  // Nothing is painted when the brush was clear, because Background is then clNone.
  if (Background != clNone) {
    SetBrushColor(Canvas, Background);
    Canvas->FrameRect(R);
  }
}

void DrawProgressPie(TCanvas* Canvas, const TRect& R, TColor Color, int Percent, bool Flipped) {
  // The sector is drawn as such, so the result does not depend on what a flood fill from a
  // fixed point would reach; Flipped (printing) therefore needs no other seed point.
  (void)Flipped;
  const TColor Edge = 0x808080;
  SetPenColor(Canvas, Edge);
  Canvas->Pen()->SetWidth(1);
  Canvas->Ellipse(R);
  const int Cx = AddChecked(R.Left, SubChecked(R.Right, R.Left) / 2);
  const int Cy = AddChecked(R.Top, SubChecked(R.Bottom, R.Top) / 2);
  // The +1 makes the radii reach the ellipse edge. Percent 25 gives angle pi/2, so P lies at 3
  // o'clock.
  const double Rx = (static_cast<double>(R.Right) - R.Left + 1) / 2;
  const double Ry = (static_cast<double>(R.Bottom) - R.Top + 1) / 2;
  const TPoint P = PointAtAngle(Cx, Cy, Rx, Ry, Percent / 100.0 * 2 * std::numbers::pi);
  SetBrushColor(Canvas, Color);
  // 100 or more fills the whole ellipse, and 0 or less fills nothing. The radius lines below are
  // drawn in every case and overlap at 0.
  if (Percent >= 100)
    Canvas->Ellipse(R);
  else if (Percent > 0)
    Canvas->Pie(R.Left, R.Top, R.Right, R.Bottom, P.X, P.Y, Cx, R.Top);  // counter-clockwise from P to 12
  // The outline runs from 12 o'clock to the centre, then out to P, marking the sector edges.
  Canvas->MoveTo(Cx, R.Top);
  Canvas->LineTo(Cx, Cy);
  Canvas->LineTo(P.X, P.Y);
}

namespace {

// Fills a bar segment with Col, or with two gradients meeting in the middle of its thickness.
void PaintSegment(TCanvas* Canvas, const TRect& S, TColor Col, TColor ColTo, const TProgressAppearanceInfo& Look) {
  if (!Look.ShowGradient) {
    FillRectColor(Canvas, S, Col);
    return;
  }
  // The split runs across the bar's thickness, so a vertical bar splits in X. Both outer edges get
  // ColTo and the middle gets Col.
  if (Look.Vertical) {
    const int Mid = S.Left + (S.Right - S.Left) / 2;
    FillGradient(Canvas, ColTo, Col, Look.Steps, TRect(S.Left, S.Top, Mid, S.Bottom), true);
    FillGradient(Canvas, Col, ColTo, Look.Steps, TRect(Mid, S.Top, S.Right, S.Bottom), true);
  } else {
    const int Mid = S.Top + (S.Bottom - S.Top) / 2;
    FillGradient(Canvas, ColTo, Col, Look.Steps, TRect(S.Left, S.Top, S.Right, Mid), false);
    FillGradient(Canvas, Col, ColTo, Look.Steps, TRect(S.Left, Mid, S.Right, S.Bottom), false);
  }
}

// The part of the bar from Start to Start + Len along its length (from the left, or from the
// bottom when vertical), Inset pixels inside R across it.
TRect BarPart(const TRect& R, bool Vertical, int Inset, int Start, int Len) {
  if (Vertical)
    return TRect(AddChecked(R.Left, Inset), SubChecked(SubChecked(R.Bottom, Start), Len), SubChecked(R.Right, Inset), SubChecked(R.Bottom, Start));
  return TRect(AddChecked(R.Left, Start), AddChecked(R.Top, Inset), AddChecked(AddChecked(R.Left, Start), Len), SubChecked(R.Bottom, Inset));
}

int RoundInt(double V) { return CheckedInt(Round(V)); }

}  // namespace

void DrawStyledProgressBar(TCanvas* Canvas, const TRect& R, int Percent, const TProgressAppearanceInfo& Look) {
  const int Length = Look.Vertical ? SubChecked(R.Bottom, R.Top) : SubChecked(R.Right, R.Left);
  // Inner is the length inside the one-pixel frame at each end.
  const int Inner = SubChecked(Length, 2);
  // Without a border, the frame is drawn in the background colour.
  const TColor Frame = Look.ShowBorder ? Look.BorderColor : Look.BackgroundColor;
  SetPenColor(Canvas, Frame);
  SetBrushColor(Canvas, Look.BackgroundColor);
  Canvas->Rectangle(R);
  // The bar never runs past its frame; the text still shows the value as given.
  const int P = Percent > 100 ? 100 : Percent;

  if (P > 0 && !Look.Stacked) {
    TColor Col = Look.Level2Color, ColTo = Look.Level2ColorTo;
    // With Level1Perc 30 and Level2Perc 70, 50 uses level 1 and 85 uses level 2. Only 100 reaches
    // level 3, because P is capped at 100.
    if (P < Look.Level1Perc) Col = Look.Level0Color, ColTo = Look.Level0ColorTo;
    else if (P < Look.Level2Perc) Col = Look.Level1Color, ColTo = Look.Level1ColorTo;
    else if (P > 99) Col = Look.Level3Color, ColTo = Look.Level3ColorTo;

    if (Look.CompletionSmooth) {
      PaintSegment(Canvas, BarPart(R, Look.Vertical, 1, 1, RoundInt(P / 100.0 * Inner)), Col, ColTo, Look);
    } else {
      // Block mode fills the length A in blocks of 7 pixels with 2-pixel gaps, every 9 pixels from
      // 2. For Inner 98 at 50%, A is 49: five blocks start at 2, 11, 20, 29 and 38, then a
      // remainder of 4 gives a 3-pixel block at 47.
      const int A = RoundInt(static_cast<double>(P) * Inner / 100);
      if (A < 10) {
        // Under 10 pixels a single block of A - 1 is drawn, and only when A exceeds 1.
        if (A > 1) PaintSegment(Canvas, BarPart(R, Look.Vertical, 2, 2, A - 1), Col, ColTo, Look);
      } else {
        int Start = 2;
        for (int i = 0; i < A / 9; ++i, Start += 9)
          PaintSegment(Canvas, BarPart(R, Look.Vertical, 2, Start, 7), Col, ColTo, Look);
        if (A % 9 > 2) PaintSegment(Canvas, BarPart(R, Look.Vertical, 2, Start, A % 9 - 1), Col, ColTo, Look);
      }
      Canvas->Brush()->SetStyle(bsClear);
    }
  } else if (P > 0) {
    const int L1 = Look.Level1Perc, L2 = Look.Level2Perc;
    // Stacked mode paints one segment per band in its band's colours, end to end. The level 2
    // colours are not used here.
    const int S1 = RoundInt((P < L1 ? P : L1) / 100.0 * Inner);
    PaintSegment(Canvas, BarPart(R, Look.Vertical, 1, 1, S1), Look.Level0Color, Look.Level0ColorTo, Look);
    if (P >= L1) {
      // With Inner 100, L1 30, L2 70 and P 80, S1 is 30, S2 is 40 and S3 is 10.
      const int S2 = RoundInt(Inner * static_cast<double>((P < L2 ? P : L2) - L1) / 100);
      PaintSegment(Canvas, BarPart(R, Look.Vertical, 1, 1 + S1, S2), Look.Level1Color, Look.Level1ColorTo, Look);
      if (P >= L2) {
        // At 100 the last segment takes whatever S1 and S2 leave, so rounding cannot leave a gap
        // before the frame.
        const int S3 = P == 100 ? Inner - S1 - S2 : RoundInt(Inner * static_cast<double>(P - L2) / 100);
        PaintSegment(Canvas, BarPart(R, Look.Vertical, 1, 1 + S1 + S2 + (Look.Vertical ? 1 : 0), S3),
                     Look.Level3Color, Look.Level3ColorTo, Look);
      }
    }
  }

  if (Look.ShowPercentage) {
    Canvas->Brush()->SetStyle(bsClear);
    TFont* F = Canvas->Font();
    if (Look.Font) {
      F->SetName(Look.Font->Name());
      F->SetSize(Look.Font->Size());
      F->SetStyle(Look.Font->Style());
    }
    F->SetColor(Look.FontColor);
    // The text shows Percent as passed in, not the value capped at 100.
    const String Text = IntToStr(Percent) + u"%";
    const TSize Ext = Canvas->TextExtent(Text);
    const int Cx = R.Left + SubChecked(R.Right, R.Left) / 2, Cy = R.Top + SubChecked(R.Bottom, R.Top) / 2;
    if (!Look.Vertical) {
      F->SetOrientation(0);  // a canvas last used for a vertical bar still has turned text
      Canvas->TextOut(Cx - Ext.cx / 2, Cy - Ext.cy / 2, Text);
    } else {
      // 900 tenths of a degree turns the text 90 degrees, so it runs upward. Its height centres it
      // across the bar, and it starts half its width below the middle.
      F->SetOrientation(900);
      Canvas->TextOut(Cx - Ext.cy / 2, Cy + Ext.cx / 2, Text);
    }
  }

  SetPenColor(Canvas, Frame);
  Canvas->Brush()->SetStyle(bsClear);
  // The frame is redrawn with a clear brush so that it outlines the painted segments.
  Canvas->Rectangle(R);
}

void DrawCellShape(TCanvas* Canvas, int X, int Y, int W, int H, TCellShape Shape, TColor BrushColor,
                   TColor PenColor) {
  SetBrushColor(Canvas, BrushColor);
  SetPenColor(Canvas, PenColor);
  // Circle, square and round square use the shorter side for both sides.
  if (Shape == csCircle || Shape == csSquare || Shape == csRoundSquare) W = H = std::min(W, H);
  const int X2 = AddChecked(X, W), Y2 = AddChecked(Y, H);
  using P = TPoint;
  switch (Shape) {
    case csRectangle:
    case csSquare: Canvas->Rectangle(X + 1, Y + 1, X2 - 1, Y2 - 1); break;
    case csCircle:
    case csEllips: Canvas->Ellipse(X, Y, X2, Y2); break;
    // Each triangle's tip is at the middle of the side opposite its base.
    case csTriangleLeft: Canvas->Polygon({P{X2, Y}, P{X2, Y2}, P{X, Y + H / 2}}); break;
    case csTriangleRight: Canvas->Polygon({P{X, Y}, P{X, Y2}, P{X2, Y + H / 2}}); break;
    case csTriangleUp: Canvas->Polygon({P{X, Y2}, P{X2, Y2}, P{X + W / 2, Y}}); break;
    case csTriangleDown: Canvas->Polygon({P{X, Y}, P{X2, Y}, P{X + W / 2, Y2}}); break;
    case csDiamond: {
      // The halves are rounded down, so an odd width or height loses one pixel on the far side.
      const int w = W / 2, h = H / 2;
      Canvas->Polygon({P{X, Y + h}, P{X + w, Y}, P{X + 2 * w, Y + h}, P{X + w, Y + 2 * h}});
      break;
    }
    // The line is one pixel thick, through the middle of the cell.
    case csLineVert: Canvas->Rectangle(X + W / 2, Y, X + W / 2 + 1, Y2); break;
    case csLineHorz: Canvas->Rectangle(X, Y + H / 2, X2, Y + H / 2 + 1); break;
    case csRoundRect:
    case csRoundSquare: Canvas->RoundRect(X, Y, X2, Y2, 10, 10); break;
    case csStar:
    case csHalfStar: {
      const int Cx = X + W / 2, Cy = Y + H / 2;
      // W / 2 is integer division before the conversion, so an odd width loses half a pixel of
      // radius.
      const double Rx = W / 2, Ry = H / 2;
      auto At = [&](int k) {
        const double F = k % 2 == 0 ? 1.0 : 1.0 / 3;
        return PointAtAngle(Cx, Cy, Rx * F, Ry * F, k * std::numbers::pi / 5);
      };
      // Even k lie on the outer radius, odd k on the inner; the half star is the left half.
      std::vector<TPoint> Pts;
      // The ten points are 36 degrees apart, with the inner radius a third of the outer. The half
      // star keeps the top point (k 0) and k 5 to 9, which run from the bottom up the left side.
      for (int k : Shape == csStar ? std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} : std::vector<int>{0, 5, 6, 7, 8, 9})
        Pts.push_back(At(k));
      Canvas->Polygon(Pts);
      break;
    }
    case csArrowUp:
    case csArrowDown: {
      // An even width lets the quarter Q split it evenly: W 9 becomes 8, so Q is 2. The head spans
      // the full width at the middle row M, and the shaft runs from Q to 3Q between M and the
      // tail.
      W -= W % 2;
      const int Q = W / 4, Tip = Shape == csArrowUp ? Y : AddChecked(Y, H), Tail = Shape == csArrowUp ? AddChecked(Y, H) : Y;
      const int M = Y + H / 2;
      Canvas->Polygon({P{X, M}, P{X + W / 2, Tip}, P{X + W, M}, P{X + 3 * Q, M}, P{X + 3 * Q, Tail}, P{X + Q, Tail},
                       P{X + Q, M}});
      break;
    }
    case csArrowLeft:
    case csArrowRight: {
      // The same construction turned sideways: the head spans the full height at column M, and the
      // shaft is the middle half of the height.
      H -= H % 2;
      const int Q = H / 4, M = X + W / 2;
      const int Tip = Shape == csArrowLeft ? X : AddChecked(X, W), Tail = Shape == csArrowLeft ? AddChecked(X, W) : X;
      Canvas->Polygon({P{Tip, Y + H / 2}, P{M, Y}, P{M, Y + Q}, P{Tail, Y + Q}, P{Tail, Y + 3 * Q}, P{M, Y + 3 * Q},
                       P{M, Y + H}});
      break;
    }
  }
}
