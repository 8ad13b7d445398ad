// The tagged-text renderer: any text paints, measures and hit-tests on a canvas; the
// measured size is never negative.
#include "controls/HtmlText.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool Run(TCanvas* Canvas, const String& Text, const TRect& R, int X, int Y, bool HitTest, bool Measure, bool Wrap,
         uint8_t BiDi, THtmlDrawResult& Out) {
  THtmlDrawRequest Req(Text, R);
  Req.HitX = X;
  Req.HitY = Y;
  Req.FocusedAnchor = 0;
  Req.HitTestOnly = HitTest;
  Req.MeasureOnly = Measure;
  Req.WordWrap = Wrap;
  Req.BiDiMode = BiDi;
  return DrawHtmlText(Canvas, Req, Out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartQt();
  if (size > 4096) return 0;
  static TBitmap* target = [] {
    auto* b = new TBitmap;
    b->SetSize(120, 60);
    return b;
  }();
  // The first byte picks the options, the rest is the text.
  const uint8_t options = size ? data[0] : 0;
  const String text = size ? UTF8ToString(std::string(reinterpret_cast<const char*>(data + 1), size - 1)) : String();
  TCanvas* canvas = target->Canvas();
  const TRect r(2, 3, 110, 50);
  const bool wrap = options & 1;
  const uint8_t bidi = (options >> 1) & 3;
  THtmlDrawResult painted, measured, hit;
  Run(canvas, text, r, 0, 0, false, false, wrap, bidi, painted);
  Run(canvas, text, r, 0, 0, false, true, wrap, bidi, measured);
  if (measured.TextWidth < 0 || measured.TextHeight < 0) __builtin_trap();
  Run(canvas, text, r, 4 + (options >> 3), 8, true, false, wrap, bidi, hit);
  return 0;
}
