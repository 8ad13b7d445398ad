// Colour arithmetic, hexadecimal colour text and banded gradients.
#include <cstdint>

#include "controls/VevAzez.h"
#include "platform/rtl/System.h"
#include "platform/ui/Graphics.h"

namespace {

// Components are packed as MakeRGB builds them: red in the low byte, green in the next, blue in
// the third; anything above is ignored when reading.
int GetR(int32_t C) { return C & 0xFF; }
int GetG(int32_t C) { return (C >> 8) & 0xFF; }
int GetB(int32_t C) { return (C >> 16) & 0xFF; }
// Each component is masked to 8 bits, so an out-of-range value wraps instead of clamping: 256
// becomes 0, 300 becomes 44.
TColor MakeRGB(int R, int G, int B) { return static_cast<TColor>((R & 0xFF) | ((G & 0xFF) << 8) | ((B & 0xFF) << 16)); }

}  // namespace

int AddChecked(int A, int B) {
  int R;
  // The painters below do their coordinate arithmetic through these two, so a rectangle near the
  // int limits raises instead of drawing at a wrapped position.
  if (__builtin_add_overflow(A, B, &R)) throw EIntOverflow(u"Integer overflow");
  return R;
}

int SubChecked(int A, int B) {
  int R;
  if (__builtin_sub_overflow(A, B, &R)) throw EIntOverflow(u"Integer overflow");
  return R;
}

// clNone gives a clear brush or pen rather than the white ColorToRGB would make of it.
void SetBrushColor(TCanvas* Canvas, TColor Color) {
  Canvas->Brush()->SetColor(Color);
  if (Color == clNone) Canvas->Brush()->SetStyle(bsClear);
}

void SetPenColor(TCanvas* Canvas, TColor Color) {
  Canvas->Pen()->SetColor(Color);
  // Unlike the brush, the pen's style is always set, so any real colour turns a clear pen solid
  // again.
  Canvas->Pen()->SetStyle(Color == clNone ? psClear : psSolid);
}

namespace {

void PenAndBrush(TCanvas* Canvas, TColor Color) {
  SetPenColor(Canvas, Color);
  SetBrushColor(Canvas, Color);
}

}  // namespace

TColor HalfColor(TColor Color) {
  // ColorToRGB resolves system colours first; the shift halves each byte, rounding down: 0xC9
  // becomes 0x64.
  int32_t C = ColorToRGB(Color);
  return MakeRGB(GetR(C) >> 1, GetG(C) >> 1, GetB(C) >> 1);
}

TColor AdjustColorBrightness(TColor Color, int Percent) {
  int32_t C = ColorToRGB(Color);
  // Example: a component of 200 at Percent 50 gives 200 + 100 = 300, which MakeRGB wraps to 44; at
  // Percent -50 it gives 100.
  auto Adj = [Percent](int B) { return static_cast<int>(B + Round(B * static_cast<double>(Percent) / 100.0)); };
  return MakeRGB(Adj(GetR(C)), Adj(GetG(C)), Adj(GetB(C)));
}

String ColorToHex(TColor Color) {
  static const char16_t Digits[] = u"0123456789ABCDEF";
  String S;
  // Two digits per byte, red first: the colour 0x00FF8000 gives "0080FF".
  for (int B : {GetR(Color), GetG(Color), GetB(Color)}) {
    S += Digits[B >> 4];
    S += Digits[B & 0xF];
  }
  return S;
}

TColor InterpolateColor(TColor Color, TColor ColorTo, int Min, int Max, int Position) {
  if (ColorTo == clNone) return Color;
  // SubChecked keeps Max - Min from wrapping; a zero span is raised here before the division
  // inside Mix.
  int Span = SubChecked(Max, Min);
  if (Span == 0) throw EZeroDivide(u"Division by zero");
  int32_t F = ColorToRGB(Color), T = ColorToRGB(ColorTo);
  auto Mix = [&](int From, int To) {
    // Example: from 0 to 255 with Min 0, Max 10 and Position 4 gives Round(25.5 * 4) = 102. A
    // Position outside Min..Max extrapolates, and MakeRGB wraps the result.
    return static_cast<int>(From + Round(static_cast<double>(To - From) / Span * Position));
  };
  return MakeRGB(Mix(GetR(F), GetR(T)), Mix(GetG(F), GetG(T)), Mix(GetB(F), GetB(T)));
}

void FillRectColor(TCanvas* Canvas, const TRect& R, TColor Color) {
  SetBrushColor(Canvas, Color);
  Canvas->FillRect(R);
}

void DrawDownTriangle(TCanvas* Canvas, int X, int Y, TColor Color) {
  PenAndBrush(Canvas, Color);
  Canvas->Polygon({TPoint{SubChecked(X, 3), Y}, TPoint{AddChecked(X, 3), Y}, TPoint{X, AddChecked(Y, 3)}});
}

void FillGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, int Steps, TRect R, bool Horizontal) {
  // A zero height draws nothing even for a horizontal gradient; reversed Top and Bottom are
  // swapped, but Left and Right are used as given.
  if (R.Top == R.Bottom) return;
  if (R.Bottom < R.Top) std::swap(R.Top, R.Bottom);
  if (FromColor == clNone || ToColor == clNone) {
    // The colour that is set is used; when both are clNone, pen and brush are both clear.
    PenAndBrush(Canvas, FromColor == clNone && ToColor != clNone ? ToColor : FromColor);
    Canvas->Rectangle(R);
    return;
  }
  int32_t F = ColorToRGB(FromColor), T = ColorToRGB(ToColor);
  // Steps is capped at the extent minus one, so every band is at least one pixel wide.
  int Size = SubChecked(Horizontal ? SubChecked(R.Right, R.Left) : SubChecked(R.Bottom, R.Top), 1);
  if (Steps > Size) Steps = Size;
  if (Steps < 1) Steps = 1;
  double Band = static_cast<double>(Size) / Steps;
  double DR = static_cast<double>(GetR(T) - GetR(F)) / Steps;
  double DG = static_cast<double>(GetG(T) - GetG(F)) / Steps;
  double DB = static_cast<double>(GetB(T) - GetB(F)) / Steps;
  // Steps + 1 bands, the last one in the final colour. Each band reaches Trunc(Band + 1) past its
  // start, so truncation leaves no gaps. Example: height 11 with Steps 4 gives Size 10 and Band
  // 2.5, so the bands start at 0, 2, 5, 7 and 10, each 3 pixels long, and the last is clipped to
  // 1.
  for (int i = 0; i <= Steps; ++i) {
    PenAndBrush(Canvas, MakeRGB(static_cast<int>(GetR(F) + Round(i * DR)), static_cast<int>(GetG(F) + Round(i * DG)),
                                static_cast<int>(GetB(F) + Round(i * DB))));
    int Offset = static_cast<int>(Trunc(i * Band));
    int End = AddChecked(Offset, static_cast<int>(Trunc(Band + 1)));
    if (Horizontal)
      Canvas->Rectangle(AddChecked(R.Left, Offset), R.Top, std::min(R.Right, AddChecked(R.Left, End)), R.Bottom);
    else
      Canvas->Rectangle(R.Left, AddChecked(R.Top, Offset), R.Right, std::min(R.Bottom, AddChecked(R.Top, End)));
  }
}

void FillMirrorGradient(TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo, TColor ColorMirror,
                        TColor ColorMirrorTo, bool Vertical, TColor BorderColor, bool BorderSidesOnly, bool Fill) {
  if (Fill && Color != clNone) {
    if (ColorMirror == clNone && ColorTo == clNone) {
      PenAndBrush(Canvas, Color);
      Canvas->Brush()->SetStyle(bsSolid);
      Canvas->Pen()->SetWidth(1);
      Canvas->Pen()->SetStyle(psSolid);
      // This fill reaches one pixel below R.Bottom, which the gradient branches do not.
      Canvas->FillRect(TRect(R.Left, R.Top, R.Right, AddChecked(R.Bottom, 1)));
    } else if (ColorMirror == clNone) {
      // FillGradient receives !Vertical, so Vertical means the colours change from top to bottom.
      FillGradient(Canvas, Color, ColorTo, 128, R, !Vertical);
    } else {
      TRect First = R, Second = R;
      if (Vertical)
        First.Bottom = Second.Top = R.Top + SubChecked(R.Bottom, R.Top) / 2;
      else
        First.Right = Second.Left = R.Left + SubChecked(R.Right, R.Left) / 2;
      FillGradient(Canvas, Color, ColorTo, 128, First, !Vertical);
      FillGradient(Canvas, ColorMirror, ColorMirrorTo, 128, Second, !Vertical);
    }
  }
  // The border is drawn even when Fill is false or Color is clNone.
  if (BorderColor == clNone) return;
  if (!BorderSidesOnly) {
    SetBrushColor(Canvas, BorderColor);
    // FrameRect draws with the brush, so the border colour goes on the brush here.
    Canvas->FrameRect(R);
  } else {
    SetPenColor(Canvas, BorderColor);
    Canvas->MoveTo(R.Left, R.Top);
    Canvas->LineTo(R.Left, R.Bottom);
    Canvas->MoveTo(SubChecked(R.Right, 1), R.Top);
    Canvas->LineTo(SubChecked(R.Right, 1), R.Bottom);
  }
}

void DrawSelectionGradient(TCanvas* Canvas, TColor Color, TColor ColorTo, TColor ColorMirror, TColor ColorMirrorTo,
                           TColor TopLineColor, TColor BottomLineColor, TColor BorderColor, TColor EdgeColor,
                           TColor BackgroundColor, const TRect& R, uint8_t Style) {
  // Style 3, or any value above it, curves neither end.
  const bool CurveL = Style == 0 || Style == 1;
  const bool CurveR = Style == 0 || Style == 2;
  // B sits two pixels above R.Bottom. M is the row where the curved sides change from the top-line
  // colour to the bottom-line colour.
  const int L = R.Left, T = R.Top, Rt = SubChecked(R.Right, 1), B = SubChecked(R.Bottom, 2);
  const int M = T + (B - T) / 2;
  auto Pixel = [Canvas](int X, int Y, TColor C) {
    if (C != clNone) Canvas->SetPixels(X, Y, C);
  };

  SetPenColor(Canvas, TopLineColor);
  Line(Canvas, L, T + 1, Rt, T + 1);
  if (CurveL) Line(Canvas, L + 1, T + 1, L + 1, M);
  if (CurveR) Line(Canvas, Rt - 2, T + 1, Rt - 2, M);

  SetPenColor(Canvas, BottomLineColor);
  Line(Canvas, L, B - 1, Rt, B - 1);
  if (CurveL) Line(Canvas, L + 1, M, L + 1, B - 1);
  if (CurveR) Line(Canvas, Rt - 2, M, Rt - 2, B - 1);

  // On curved ends the top and bottom borders stop two pixels short, and the corner pixels below
  // finish the rounding.
  const int DL = CurveL ? 2 : 0, DR = CurveR ? 2 : 0;
  SetPenColor(Canvas, BorderColor);
  Line(Canvas, L + DL, T, Rt - DR, T);
  Line(Canvas, L + DL, B, Rt - DR, B);
  if (CurveR) Line(Canvas, Rt - 1, T + 2, Rt - 1, B - 1);
  if (CurveL) Line(Canvas, L, T + 2, L, B - 1);

  // EdgeColor softens the pixels next to each corner, and the outermost corner takes the
  // background colour. Pixel skips clNone, leaving what is already there.
  if (CurveL) {
    for (TPoint P : {TPoint{L + 1, T}, {L + 1, T + 1}, {L, T + 1}, {L + 1, B}, {L + 1, B - 1}, {L, B - 1}})
      Pixel(P.X, P.Y, EdgeColor);
    Pixel(L, T, BackgroundColor);
    Pixel(L, B, BackgroundColor);
  }
  if (CurveR) {
    for (TPoint P : {TPoint{Rt - 2, T}, {Rt - 2, T + 1}, {Rt - 1, T + 1}, {Rt - 2, B}, {Rt - 2, B - 1}, {Rt - 1, B - 1}})
      Pixel(P.X, P.Y, EdgeColor);
    Pixel(Rt - 1, T, BackgroundColor);
    Pixel(Rt - 1, B, BackgroundColor);
  }

  // The fill sits inside the drawn lines: rows T + 2 to B - 1, inset two pixels on each curved
  // end.
  const TRect I(L + DL, T + 2, Rt - DR, B - 1);
  // A solid fill depends on ColorTo here, not on Color. With a mirror colour, the upper half
  // blends Color to ColorTo and the lower half ColorMirror to ColorMirrorTo, always top to bottom.
  if (ColorTo == clNone) {
    PenAndBrush(Canvas, Color);
    Canvas->FillRect(I);
  } else if (ColorMirror == clNone) {
    FillGradient(Canvas, Color, ColorTo, 16, I, false);
  } else {
    const int Mid = I.Top + (I.Bottom - I.Top) / 2;
    FillGradient(Canvas, Color, ColorTo, 16, TRect(I.Left, I.Top, I.Right, Mid), false);
    FillGradient(Canvas, ColorMirror, ColorMirrorTo, 16, TRect(I.Left, Mid, I.Right, I.Bottom), false);
  }
}
