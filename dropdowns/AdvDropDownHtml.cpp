// One line of mini-HTML for the drop-downs' captions.

#include "controls/HtmlText.h"
#include "dropdowns/AdvDropDown.h"

// Measures, or with Paint also draws, one unwrapped line of tagged text in Rect, ignoring its
// colour tags. Size gets the drawn extent, and stays as passed on a null canvas or empty text.
void DrawHTMLCaption(TCanvas* Canvas, const String& Text, TRect Rect, TCustomImageList* Images, bool Paint,
                     HWND WindowHandle, TSize& Size) {
  if (Canvas == nullptr || Text.empty()) return;
  THtmlDrawRequest caption(Text, Rect);
  caption.Images = Images;
  caption.HitX = caption.HitY = 0;
  caption.MeasureOnly = !Paint;
  caption.IgnoreColors = true;
  caption.WordWrap = false;
  caption.ThemeWindow = WindowHandle;
  THtmlDrawResult drawn;
  DrawHtmlText(Canvas, caption, drawn);
  Size = TSize{drawn.TextWidth, drawn.TextHeight};
}
