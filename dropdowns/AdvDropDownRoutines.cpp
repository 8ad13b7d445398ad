// The drop-down module's plain drawing and text routines.

#include <algorithm>
#include <cmath>

#include "dropdowns/AdvDropDown.h"
#include "platform/rtl/LongestFit.h"
#include "platform/rtl/SysUtils.h"

// The separators come from the current format settings, so ClassifyNumericText follows the locale.
Char ThousandSeparatorChar() { return FormatSettings.ThousandSeparator; }
Char DecimalSeparatorChar() { return FormatSettings.DecimalSeparator; }

namespace {
// Channels of a packed colour: red in the low byte, then green, then blue.
int RValue(int32_t c) { return c & 0xFF; }
int GValue(int32_t c) { return (c >> 8) & 0xFF; }
int BValue(int32_t c) { return (c >> 16) & 0xFF; }
TColor MakeRGB(int64_t r, int64_t g, int64_t b) {
  // Each channel is clamped to 0..255 before packing, so out-of-range values saturate instead of
  // spilling into the next channel. MakeRGB(300, -5, 10) gives red 255, green 0, blue 10.
  auto clamp = [](int64_t v) { return static_cast<TColor>(std::clamp<int64_t>(v, 0, 255)); };
  return clamp(r) | (clamp(g) << 8) | (clamp(b) << 16);
}
}  // namespace

void DrawGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, int Steps, TRect Rect, bool Horizontal) {
  if (Canvas == nullptr) return;
  // The last pixel column or row is left out of the span the bands cover.
  if (Horizontal) Rect.Right -= 1;
  else Rect.Bottom -= 1;
  // Zero steps is treated as one band of FromColor, which avoids a division by zero.
  if (Steps == 0) Steps = 1;
  const int32_t from = ColorToRGB(FromColor), to = ColorToRGB(ToColor);
  const int dr = RValue(to) - RValue(from), dg = GValue(to) - GValue(from), db = BValue(to) - BValue(from);
  const int size = Horizontal ? Rect.Width() : Rect.Height();
  for (int i = 0; i < Steps; ++i) {
    // Band i takes the colour i/Steps of the way from FromColor. Red 0 to 200 over 4 steps gives
    // 0, 50, 100 and 150, so ToColor itself is never reached.
    const TColor c = MakeRGB(RValue(from) + Round(double(i) * dr / Steps), GValue(from) + Round(double(i) * dg / Steps),
                             BValue(from) + Round(double(i) * db / Steps));
    Canvas->Pen()->SetColor(c);
    Canvas->Brush()->SetColor(c);
    const int start = static_cast<int>(Round(double(i) * size / Steps));
    // Each band is one pixel longer than its share and overlaps the next, so rounding leaves no
    // gaps. A size of 100 in 4 steps gives bands starting at 0, 25, 50 and 75, each ending 26
    // later.
    const int end = start + static_cast<int>(Round(double(size) / Steps)) + 1;
    if (Horizontal) Canvas->Rectangle(Rect.Left + start, Rect.Top, Rect.Left + end, Rect.Bottom);
    else Canvas->Rectangle(Rect.Left, Rect.Top + start, Rect.Right, Rect.Top + end);
  }
}

TColor BlendColor(TColor Color1, TColor Color2, int Percent) {
  // Percent is Color1's weight: 100 or more returns Color1, 0 or less returns Color2. At 25, a
  // white Color1 and a black Color2 give 0.25 × 255 = 63.75, rounded to 64 per channel.
  if (Percent >= 100) return Color1;
  if (Percent <= 0) return Color2;
  const int32_t c1 = ColorToRGB(Color1), c2 = ColorToRGB(Color2);
  const double p = Percent / 100.0;
  return MakeRGB(Round(p * RValue(c1) + (1 - p) * RValue(c2)), Round(p * GValue(c1) + (1 - p) * GValue(c2)),
                 Round(p * BValue(c1) + (1 - p) * BValue(c2)));
}

TColor ShadeColor(TColor Color, int PercentRed, int PercentGreen, int PercentBlue) {
  const int32_t c = ColorToRGB(Color);
  auto shade = [](int channel, int percent) -> int64_t {
    if (channel == 0) return std::max(0, percent);
    // A channel is scaled by (100 + percent)%, capped at 100%. Negative percents darken and
    // positive ones leave the channel as it is; 200 at -25 becomes 150.
    return Round(std::min(100, 100 + percent) / 100.0 * channel);
  };
  return MakeRGB(shade(RValue(c), PercentRed), shade(GValue(c), PercentGreen), shade(BValue(c), PercentBlue));
}

void DrawGradientRect(TCanvas* Canvas, TRect Rect, TColor Color, TColor ColorTo, TColor BorderColor, int PenWidth,
                      TGradientDirection Direction) {
  if (Canvas == nullptr) return;
  if (ColorTo != clNone) {
    // With ColorTo set, an 80-band gradient is drawn; with Color alone, a solid fill; with
    // neither, the background is left as it is.
    DrawGradient(Canvas, Color, ColorTo, 80, Rect, Direction == gdHorizontal);
  } else if (Color != clNone) {
    Canvas->Brush()->SetColor(Color);
    Canvas->FillRect(Rect);
  }
  if (BorderColor != clNone && PenWidth > 0) {
    // The border is drawn with a clear brush over the fill, and the pen width is set back to 1
    // afterwards.
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Pen()->SetWidth(PenWidth);
    Canvas->Pen()->SetColor(BorderColor);
    Canvas->Rectangle(Rect);
    Canvas->Pen()->SetWidth(1);
  }
}

void DrawButtonContent(TCanvas* Canvas, TRect Rect, const String& Caption, TCustomImageList* Images, int ImageIndex) {
  if (Canvas == nullptr) return;
  TRect text = Rect;
  bool image = false;
  if (ImageIndex >= 0 && Images != nullptr) {
    // The image sits 4 pixels from the left, centred vertically, and the text starts 4 pixels past
    // it. The text is centred horizontally only when there is no image.
    Images->Draw(Canvas, Rect.Left + 4, Rect.Top + (Rect.Height() - Images->Height()) / 2, ImageIndex);
    text.Left = Rect.Left + 4 + Images->Width() + 4;
    image = true;
  }
  UINT flags = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
  if (!image) flags |= DT_CENTER;
  RECT r = text;
  DrawText(Canvas->Handle(), Caption.c_str(), static_cast<int>(Caption.size()), &r, flags);
}

void DrawTransparentBitmap(TCanvas* Canvas, TBitmap* Bitmap, TColor BackColor, TRect Dest) {
  if (Canvas == nullptr || Bitmap == nullptr || Bitmap->Empty()) return;
  const int w = Bitmap->Width(), h = Bitmap->Height();
  TBitmap work(w, h);
  work.Canvas()->Brush()->SetColor(BackColor);
  work.Canvas()->FillRect(Rect(0, 0, w, h));
  // The bitmap's top-left pixel is taken as its transparent colour. BrushCopy replaces that colour
  // with the brush colour, BackColor, in the work copy, which is then copied to Dest.
  work.Canvas()->BrushCopy(Rect(0, 0, w, h), Bitmap, Rect(0, 0, w, h), Bitmap->Canvas()->Pixels(0, 0));
  Canvas->CopyRect(Dest, work.Canvas(), Rect(0, 0, w, h));
}

TSize GetTextSize(TCanvas* Canvas, const String& Text) {
  if (Canvas == nullptr || Text.empty()) return TSize{0, 0};
  // The 1000 by 500 box only seeds the measurement; DT_CALCRECT resizes r to the single line's
  // extent.
  RECT r = Rect(0, 0, 1000, 500);
  DrawText(Canvas->Handle(), Text.c_str(), static_cast<int>(Text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
  return TSize{r.Width(), r.Height()};
}

String TruncateText(TCanvas* Canvas, const String& Text, int MaxWidth, bool AddEllipsis) {
  if (Canvas == nullptr) return Text;
  // The whole text is measured only when it may fit: a long one costs a few short beginnings.
  const std::ptrdiff_t plain =
      LongestFit(Text.size(), [&](size_t n) { return Canvas->TextWidth(Text.substr(0, n)) <= MaxWidth; });
  // A negative result, or one equal to the text's length, returns the text unchanged.
  if (plain < 0 || static_cast<size_t>(plain) == Text.size()) return Text;
  // The longest shorter beginning that, with the ellipsis, is narrower than MaxWidth.
  const String ellipsis = AddEllipsis ? u"..." : u"";
  // Without AddEllipsis the ellipsis is empty, so this only tightens the fit to strictly under
  // MaxWidth.
  std::ptrdiff_t n = LongestFit(static_cast<size_t>(plain),
                                [&](size_t k) { return Canvas->TextWidth(Text.substr(0, k) + ellipsis) < MaxWidth; });
  if (n < 0) return Text;
  // A character of two code units is kept whole or dropped whole.
  if (n > 0 && IsHighSurrogate(Text[static_cast<size_t>(n) - 1])) --n;
  return Text.substr(0, static_cast<size_t>(n)) + ellipsis;
}

int ClassifyNumericText(const String& Text) {
  // Return codes: 0 for an integer, 1 for a float, 5 for hex and 2 for anything else, including
  // empty text.
  if (Text.empty()) return 2;
  const Char thousand = ThousandSeparatorChar(), decimal = DecimalSeparatorChar();
  bool isInt = true, isFloat = true, isHex = true;
  int minus = 0, decimals = 0;
  int lastThousand = -1;  // 1-based position of the previous thousand separator
  for (size_t i = 0; i < Text.size(); ++i) {
    const Char c = Text[i];
    const bool digit = c >= u'0' && c <= u'9';
    if (!digit && c != u'-') isInt = false;
    if (!digit && c != u',' && c != u'-' && c != u'.') isFloat = false;
    if (!digit && !(c >= u'A' && c <= u'F') && !(c >= u'a' && c <= u'f') && c != u'-') isHex = false;
    if (c == thousand) {
      const int pos = int(i) + 1;
      // Two thousand separators fewer than three positions apart rule out a float. With ',' as
      // separator, "1,,2" fails. The first separator always passes, because lastThousand starts at
      // -1.
      if (pos - lastThousand < 3) isFloat = false;
      lastThousand = pos;
    }
    if (c == u'-') ++minus;
    if (c == decimal) ++decimals;
  }
  // More than one minus sign or decimal separator makes any text fall under 2.
  if (minus > 1 || decimals > 1) return 2;
  // The checks run from narrowest to widest. "12" counts as an integer though it is also valid
  // hex, "1.5" counts as a float and "ff" as hex.
  if (isInt) return 0;
  if (isFloat) return 1;
  if (isHex) return 5;
  return 2;
}

int HexDigitValue(Char Ch) {
  if (Ch >= u'0' && Ch <= u'9') return Ch - u'0';
  if (Ch >= u'A' && Ch <= u'F') return Ch - u'A' + 10;
  if (Ch >= u'a' && Ch <= u'f') return Ch - u'a' + 10;
  // Any non-hex character counts as 0.
  return 0;
}

String ApplyCaseSensitivity(const String& Text, bool CaseSensitive) {
  // Case-insensitive text is compared in upper case, so keys must be upper-cased the same way.
  return CaseSensitive ? Text : AnsiUpperCase(Text);
}

bool StartsWithCased(const String& Text, size_t N, const String& Key, bool CaseSensitive) {
  // Text shorter than N never matches. Key needs at least N characters for the loop below.
  // Case-sensitively, the whole of Key is compared against Text's first N characters, so it
  // matches only when it is exactly that long.
  if (Text.size() < N) return false;
  if (CaseSensitive) return Text.compare(0, N, Key) == 0;
  for (size_t i = 0; i < N; ++i) {
    const Char c = Text[i];
    // Any non-ASCII character in the prefix sends the whole prefix through AnsiUpperCase. ASCII
    // letters are upper-cased by subtracting 32, so "ab" matches the key "AB".
    if (c >= 0x80) return ApplyCaseSensitivity(Text.substr(0, N), false) == Key;
    if ((c >= u'a' && c <= u'z' ? Char(c - 32) : c) != Key[i]) return false;
  }
  return true;
}
