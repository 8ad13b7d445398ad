// Print and preview entry points: each hands a grid range and a selected-only flag to the page
// engine (LayoutPrintPages), which counts the pages first and then draws them.
#include <cmath>

#include "grid/AdvGrid.h"
#include "grid/AdvObjPrint.h"
#include "grid/print/AdvGridPrintRun_p.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Printers.h"
#include "platform/win/Gdi.h"

namespace {

// The whole grid, fixed rows and columns included, as an inclusive cell range: a grid of 5 columns
// and 4 rows gives (0, 0)-(4, 3).
TGridRect WholeGrid(DEreDuzeroVaro& G) { return TGridRect{0, 0, G.ColCount() - 1, G.RowCount() - 1}; }

}  // namespace

void DEreDuzeroVaro::TAreaStateDelete::operator()(TPrintState* P) const { delete P; }

int DEreDuzeroVaro::PreviewPage() const { return AreaStateRead(FPrintState).FPrintPageFrom; }
// Both ends of the range take the one page, so PageInPrintRange then accepts that page alone.
void DEreDuzeroVaro::SetPreviewPage(int Value) {
  TPrintState& state = PrintState();
  state.FPrintPageFrom = state.FPrintPageTo = Value;
}
int DEreDuzeroVaro::PrintNrOfPages() const { return AreaStateRead(FPrintState).FPrintPageCount; }
bool DEreDuzeroVaro::PageInPrintRange(int Page) const {
  const TPrintState& state = AreaStateRead(FPrintState);
  // Inclusive at both ends.
  return Page >= state.FPrintPageFrom && Page <= state.FPrintPageTo;
}
TRect DEreDuzeroVaro::PrintPageRect() const { return AreaStateRead(FPrintState).FPrintPageRect; }
int DEreDuzeroVaro::PrintPageWidth() const { return AreaStateRead(FPrintState).FPrintPageWidth; }
int DEreDuzeroVaro::PrintColStart() const { return AreaStateRead(FPrintState).FPrintColStart.Value(); }
int DEreDuzeroVaro::PrintColEnd() const { return AreaStateRead(FPrintState).FPrintColEnd.Value(); }

int DEreDuzeroVaro::MapFontHeight(int Size) const {
  // Points become 0.1 mm, scaled by Fontscalefactor and negated so that GDI reads it as the
  // character height: Size 10 at a factor of 1 gives 2540 / 72 = 35.27, which is truncated to 35
  // and returned as -35.
  return -static_cast<int>(std::trunc(static_cast<double>(Size * 254) / 72.0 * Fontscalefactor));
}

// The inverse, but without Fontscalefactor or the sign: 35 gives 35 * 72 / 254 = 9.92, truncated
// to 9, so a round trip can lose a point.
int DEreDuzeroVaro::MapFontSize(int Height) const { return static_cast<int>(std::trunc(Height * 72.0 / 254.0)); }

// Portrait turns into landscape by 270 degrees on every printer the platform drives, so rotated
// text keeps the preview's angle on paper.
int DEreDuzeroVaro::GetPrinterOrientationAngle() { return 270; }

void DEreDuzeroVaro::PrintPreview(TCanvas* Canvas, TRect DisplayRect) {
  PreviewGridRange(Canvas, DisplayRect, false, WholeGrid(*this));
}

void DEreDuzeroVaro::PrintPreviewRect(TCanvas* Canvas, TRect DisplayRect, TGridRect GridRect) {
  PreviewGridRange(Canvas, DisplayRect, false, GridRect);
}

void DEreDuzeroVaro::PrintPreviewSelection(TCanvas* Canvas, TRect DisplayRect) {
  PreviewGridRange(Canvas, DisplayRect, false, Selection());
}

void DEreDuzeroVaro::PrintPreviewSelectedRows(TCanvas* Canvas, TRect DisplayRect) {
  // The whole grid goes to the engine with SelectedOnly set, in place of a narrowed range.
  PreviewGridRange(Canvas, DisplayRect, true, WholeGrid(*this));
}

void DEreDuzeroVaro::PrintPreviewSelectedCols(TCanvas* Canvas, TRect DisplayRect) {
  PreviewGridRange(Canvas, DisplayRect, true, WholeGrid(*this));
}

void DEreDuzeroVaro::Print() { PrintGridRange(WholeGrid(*this), false); }
void DEreDuzeroVaro::PrintSelection() { PrintGridRange(Selection(), false); }
void DEreDuzeroVaro::PrintRect(TGridRect GridRect) { PrintGridRange(GridRect, false); }
void DEreDuzeroVaro::PrintSelectedRows() { PrintGridRange(WholeGrid(*this), true); }
void DEreDuzeroVaro::PrintSelectedCols() { PrintGridRange(WholeGrid(*this), true); }

void DEreDuzeroVaro::PrintDraw(TCanvas* Canvas, TRect DrawRect) { PrintDrawRect(Canvas, DrawRect, WholeGrid(*this)); }

void DEreDuzeroVaro::PrintDrawRect(TCanvas* Canvas, TRect DrawRect, TGridRect GridRect) {
  // Draws the range straight onto Canvas as page 1 of 1, with no export notifications and no
  // OnPrintStart.
  TPrintState& state = PrintState();
  state.FPrintRect = TPrintRange::Of(GridRect);
  state.PrevRect = DrawRect;
  state.FPrintPageFrom = state.FPrintPageTo = state.FPrintPageCount = 1;
  LayoutPrintPages(Canvas, plPrint, false, 1);
}

void DEreDuzeroVaro::PreviewGridRange(TCanvas* Canvas, TRect DisplayRect, bool SelectedOnly, TGridRect GridRect) {
  ExportNotification(esExportStart, -1);
  TPrintState& state = PrintState();
  state.FPrintRect = TPrintRange::Of(GridRect);
  // Pairs the start notification with the done one on every exit, an exception included, and
  // clears FIsPrintPreview the same way.
  TScopeGuard done([this] {
    ExportNotification(esExportDone, -1);
    FIsPrintPreview = false;
  });
  state.PrevRect = DisplayRect;
  int pages = 1;
  // A fast preview skips the counting pass: it draws with a total of 1 and leaves FPrintPageCount
  // as it was.
  if (!FFastPrint) {
    pages = LayoutPrintPages(Canvas, plCountForPreview, SelectedOnly, -1);
    state.FPrintPageCount = pages;
  }
  int from = 1, to = pages;
  FIsPrintPreview = true;
  // The handler may narrow from and to, but these locals only decide whether the preview is drawn:
  // a 0 at either end, or an end before the start, draws nothing.
  if (OnPrintStart) OnPrintStart(this, pages, from, to);
  if (from > 0 && to > 0 && to >= from) {
    state.PrevRect = DisplayRect;
    LayoutPrintPages(Canvas, plPreview, SelectedOnly, pages);
  }
}

void DEreDuzeroVaro::PrintGridRange(TGridRect GridRect, bool SelectedOnly) {
  ExportNotification(esExportStart, -1);
  TPrintState& state = PrintState();
  state.FPrintRect = TPrintRange::Of(GridRect);
  TPrinter* printer = Printer();
  // The printer keeps its own orientation unless the settings name one.
  if (!FPrintSettings->UseDefaultOrientation()) printer->SetOrientation(FPrintSettings->Orientation());
  printer->SetTitle(FPrintSettings->JobName());
  printer->BeginDoc();
  // A print that fails prints nothing: the job is withdrawn, so a file printed into before stays
  // as it was, and the error is what the caller sees.
  TScopeGuard withdraw([printer] {
    if (printer->Printing()) printer->Abort();
  });
  HDC dc = printer->Canvas()->Handle();
  // The resolution is clamped to 1 so that a device reporting none cannot divide by zero. PrevRect
  // is the page in 0.1 mm: 4960 pixels at 600 dpi give 254 / 600 * 4960 = 2099.7, which rounds to
  // 2100.
  const int dpiX = std::max(1, GetDeviceCaps(dc, LOGPIXELSX)), dpiY = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
  state.PrevRect = TRect(0, 0, static_cast<int>(std::lround(254.0 / dpiX * printer->PageWidth())),
                         static_cast<int>(std::lround(254.0 / dpiY * printer->PageHeight())));
  // A fast print does not count its pages and takes the largest int as its page count.
  const int pages = FFastPrint ? 2147483647 : LayoutPrintPages(printer->Canvas(), plCountForPrint, SelectedOnly, -1);
  state.FPrintPageFrom = 1;
  state.FPrintPageTo = state.FPrintPageCount = pages;
  if (OnPrintStart) {
    // The job opened for the counting pass is abandoned before the handler runs. It is opened
    // again only if the handler keeps a valid range, so a cancelled print leaves no document.
    printer->Abort();
    OnPrintStart(this, pages, state.FPrintPageFrom, state.FPrintPageTo);
    if (state.FPrintPageFrom == 0 || state.FPrintPageTo == 0 || state.FPrintPageTo < state.FPrintPageFrom) {
      ExportNotification(esExportDone, -1);
      return;
    }
    printer->BeginDoc();
  }
  // The page numbers then show the last requested page as the total.
  state.FPrintPageCount = state.FPrintPageTo;
  // A fast print has not counted its pages: its page numbers go without a total, as a fast
  // preview's do.
  LayoutPrintPages(printer->Canvas(), plPrint, SelectedOnly, FFastPrint ? 1 : pages);
  // The guard is dismissed only after every page has been laid out, so an exception in the drawing
  // pass aborts the job.
  withdraw.Dismiss();
  printer->EndDoc();
  ExportNotification(esExportDone, -1);
}

void DEreDuzeroVaro::PlaceRotatedText(TRect& R, int HA, int VA, int c, int e, int f, int g, int Angle) {
  int left = R.Left, top = R.Top;
  // Angles up to 90 fall in quarter 0, up to 180 in 1, up to 270 in 2, and the rest in 3. Each
  // quarter has its own formulas.
  const int q = Angle <= 90 ? 0 : Angle <= 180 ? 1 : Angle <= 270 ? 2 : 3;
  const int w = R.Right - R.Left;
  // HA 0 aligns left, 1 aligns right and any other value centres. For example, with R = (0, 0,
  // 100, 50), Angle 90, f = 10 and g = 0, a centred text starts at 0 + (100 - 10 - 0) / 2 = 45.
  switch (q) {
    case 0: left = HA == 0 ? R.Left : HA == 1 ? R.Right - g - f : R.Left + (w - f - g) / 2; break;
    case 1: left = HA == 0 ? R.Left + g : HA == 1 ? R.Right - f : R.Right - (w + f - g) / 2; break;
    case 2: left = HA == 0 ? R.Left + f + g : HA == 1 ? R.Right : R.Right - (w - f - g) / 2; break;
    default: left = HA == 0 ? R.Left + f : HA == 1 ? R.Right - g : R.Left + (w + f - g) / 2; break;
  }
  // For VA 1 the text's height c + e is centred: with R 50 high and c + e = 40, m = (-50 + 40) / 2
  // = -5, and the top moves down by 5.
  const int m = ((R.Top - R.Bottom) + c + e) / 2;
  switch (q) {
    case 0: top = VA == 0 ? R.Top + e : VA == 1 ? R.Top - m + e : R.Bottom - c; break;
    case 1: top = VA == 0 ? R.Top + e + c : VA == 1 ? R.Top - m + e + c : R.Bottom; break;
    case 2: top = VA == 0 ? R.Top + c : VA == 1 ? R.Top - m + c : R.Bottom - e; break;
    default: top = VA == 0 ? R.Top : VA == 1 ? R.Top - m : R.Bottom - c - e; break;
  }
  // Only Left and Top move, to the point the turned text starts from; Right and Bottom keep the
  // old values.
  R.Left = left;
  R.Top = top;
}

void DEreDuzeroVaro::DrawRotatedText(TRect& R, int Angle, int VA, int HA, const String& Text) {
  // The text is measured with an extra w as a margin, and R shrinks by 2 on every side. The four
  // products below are the text's width and height projected on the two axes. Nothing is drawn
  // here.
  TSize ext = Canvas()->TextExtent(Text + u"w");
  InflateRect(&R, -2, -2);
  const double a = Angle * M_PI / 180.0;
  const int g = std::abs(static_cast<int>(std::trunc(std::cos(a) * ext.cx)));
  const int f = std::abs(static_cast<int>(std::trunc(std::sin(a) * ext.cy)));
  const int e = std::abs(static_cast<int>(std::trunc(std::sin(a) * ext.cx)));
  const int c = std::abs(static_cast<int>(std::trunc(std::cos(a) * ext.cy)));
  PlaceRotatedText(R, HA, VA, c, e, f, g, Angle);
}
