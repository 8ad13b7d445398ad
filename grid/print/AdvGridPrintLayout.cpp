// The page engine: measures the printed columns, splits them into column bands that fit the
// page width and each band's rows into pages, and has every page's header, footer, rows and
// frame drawn. The same run counts pages without drawing.
#include <algorithm>
#include <cmath>

#include "controls/HtmlText.h"
#include "controls/VevAzez.h"
#include "grid/AdvObjPrint.h"
#include "grid/print/AdvGridPrintRun_p.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinUser.h"

namespace {

// Sums of sizes on a page are kept within this bound, so that no later sum overflows.
constexpr int64_t kPrintSizeBound = 1 << 28;

// Position tests for the six header and footer slots; IsLeftPosition is true only for the two left
// slots, so centre and right slots count as not left.
bool IsTopPosition(TPrintPosition P) { return P == ppTopLeft || P == ppTopRight || P == ppTopCenter; }
bool IsBottomPosition(TPrintPosition P) { return P == ppBottomLeft || P == ppBottomRight || P == ppBottomCenter; }
bool IsLeftPosition(TPrintPosition P) { return P == ppTopLeft || P == ppBottomLeft; }

// Puts a single space between the two strings only when both are non-empty; otherwise returns
// whichever one is non-empty, or an empty string when both are.
String JoinWithSpace(const String& A, const String& B) {
  if (!A.empty() && !B.empty()) return A + u" " + B;
  return A.empty() ? B : A;
}

// Keeps the canvas's font, pen and brush for the end of a run.
struct TSavedCanvas {
  // The constructor copies the canvas's font, pen and brush, and the destructor assigns them back.
  // The canvas is therefore restored even when EPrintNoRoom is thrown partway through a run.
  TCanvas* C;
  TFont Font;
  TPen Pen;
  TBrush Brush;
  explicit TSavedCanvas(TCanvas* Canvas) : C(Canvas) {
    Font.Assign(C->Font());
    Pen.Assign(C->Pen());
    Brush.Assign(C->Brush());
  }
  ~TSavedCanvas() {
    C->Font()->Assign(&Font);
    C->Pen()->Assign(&Pen);
    C->Brush()->Assign(&Brush);
  }
};

}  // namespace

// With no run, or a run that is not limited to the selection, every row prints. Fixed rows print
// when FixedCellsAlways is set. Disjunct row selection asks RowSelect. Any other row prints only
// if it lies inside the selection rectangle's rows.
bool DEreDuzeroVaro::IsPrintedRow(TDisplRow ARow) {
  if (!FPrintRun || !FPrintRun->SelectedOnly) return true;
  if (ARow < TDisplRow(FixedRows()) && FPrintSettings->FixedCellsAlways()) return true;
  // RowSelect names a row as the marks do: persistent marks by the stored row.
  if (FMouseActions->DisjunctRowSelect())
    return RowSelect(FMouseActions->RowSelectPersistent() ? RealRowIndex(ARow).Value() : ARow.Value());
  const TPrintRange s = TPrintRange::Of(Selection());
  return ARow >= s.Top && ARow <= s.Bottom;
}

bool DEreDuzeroVaro::IsPrintedCol(TDisplCol ACol) {
  // Under disjunct row selection every column prints, because the rows decide what is printed.
  if (!FPrintRun || !FPrintRun->SelectedOnly || FMouseActions->DisjunctRowSelect()) return true;
  if (ACol < TDisplCol(FixedCols()) && FPrintSettings->FixedCellsAlways()) return true;
  // The bounds test runs before ColSelect, so a column outside 0..ColCount-1 is never passed to
  // it.
  if (FMouseActions->DisjunctColSelect())
    return ACol >= TDisplCol(0) && ACol < TDisplCol(ColCount()) && ColSelect(ACol.Value());
  const TPrintRange s = TPrintRange::Of(Selection());
  return ACol >= s.Left && ACol <= s.Right;
}

// The header needs Gap plus one header text line, plus one more line for each title line after the
// first, but only if some item sits on top. The footer always keeps one gap and one text line, and
// two of each when an item sits at the bottom. Example: HeaderSize 50, Gap 5, HeaderTextHeight 40
// and a three-line top title give 50+45+80 = 175.
void DEreDuzeroVaro::ComputeHeaderFooterHeights() {
  TPrintRun& r = *FPrintRun;
  TPrintSettings* ps = FPrintSettings.get();
  const TPrintPosition items[] = {ps->Time(), ps->Date(), ps->PageNr(), ps->Title()};
  const bool top = std::any_of(std::begin(items), std::end(items), IsTopPosition);
  const bool bottom = std::any_of(std::begin(items), std::end(items), IsBottomPosition);
  const int lines = ps->TitleLines()->Count();
  // Summed wide: sizes set in code may be anywhere in their range.
  int64_t header = ps->HeaderSize(), footer = ps->FooterSize();
  if (top) {
    header += r.Gap + r.HeaderTextHeight;
    if (lines > 0 && IsTopPosition(ps->Title())) header += int64_t(lines - 1) * r.HeaderTextHeight;
  }
  if (bottom) {
    footer += 2 * (r.Gap + r.FooterTextHeight);
    if (lines > 0 && IsBottomPosition(ps->Title())) footer += int64_t(lines - 1) * r.FooterTextHeight;
  } else {
    footer += r.Gap + r.FooterTextHeight;
  }
  // Clamped to plus or minus 2^28 so that later sums of page sizes stay within int.
  r.HeaderHeight = static_cast<int>(std::clamp<int64_t>(header, -kPrintSizeBound, kPrintSizeBound));
  r.FooterHeight = static_cast<int>(std::clamp<int64_t>(footer, -kPrintSizeBound, kPrintSizeBound));
}

void DEreDuzeroVaro::CheckPrintRoom() {
  TPrintRun& r = *FPrintRun;
  TPrintSettings* ps = FPrintSettings.get();
  ComputeHeaderFooterHeights();
  const String units = u" (0.1 mm)";
  // Page sizes are in tenths of a millimetre, and H is negative because y runs downward as
  // negative numbers. The width left across the page must hold at least one cell, meaning two half
  // widths of a "g" and never less than 1.
  const int64_t across = int64_t(r.W) - ps->RightSize() - (ps->Centered() ? 0 : r.LeftIndent) - r.Spacing;
  if (across < std::max(1, 2 * r.HalfG))
    throw EPrintNoRoom(u"No column fits on a page " + IntToStr(r.W) + u" wide" + units + u": LeftSize " +
                       IntToStr(ps->LeftSize()) + u", RightSize " + IntToStr(ps->RightSize()) + u" and ColumnSpacing " +
                       IntToStr(ps->ColumnSpacing()) + u" leave no room for a cell");
  if (!ps->Centered() && -int64_t(r.LeftIndent) >= r.W)
    throw EPrintNoRoom(u"LeftSize " + IntToStr(ps->LeftSize()) + u" puts every column left of a page " + IntToStr(r.W) +
                       u" wide" + units);
  // Throws when HeaderHeight plus TitleSpacing is at or below H. Such a sum is so negative that
  // the first row would start above the page's top edge.
  if (-(int64_t(r.HeaderHeight) + ps->TitleSpacing()) >= -int64_t(r.H))
    throw EPrintNoRoom(u"HeaderSize " + IntToStr(ps->HeaderSize()) + u" and TitleSpacing " + IntToStr(ps->TitleSpacing()) +
                       u" put every row above a page " + IntToStr(-r.H) + u" high" + units);
  // The height left between header, title spacing and footer must hold at least one row. That row
  // is FixedHeight when fixed heights are in use and the body text height otherwise, each taken as
  // at least 1.
  const int64_t down = -int64_t(r.H) - r.HeaderHeight - ps->TitleSpacing() - r.FooterHeight;
  const int64_t row = ps->UseFixedHeight() ? std::max<int64_t>(1, ps->FixedHeight()) : std::max(1, r.BodyTextHeight);
  if (down < row)
    throw EPrintNoRoom(u"No row fits on a page " + IntToStr(-r.H) + u" high" + units + u": HeaderSize " +
                       IntToStr(ps->HeaderSize()) + u", FooterSize " + IntToStr(ps->FooterSize()) + u", TitleSpacing " +
                       IntToStr(ps->TitleSpacing()) + (ps->UseFixedHeight() ? u" and FixedHeight " + IntToStr(ps->FixedHeight()) : String()) +
                       u" leave no room for a cell");
}

// The run state is local to this call, and FPrintRun refers to it while the scope lives. The order
// of the setup calls matters: fonts and device ratios come first, then the page size, then the
// room check that needs both, and column widths last because they depend on the page width. The
// return value is the number of pages laid out.
int DEreDuzeroVaro::LayoutPrintPages(TCanvas* Canvas, TPrintLayoutMode Mode, bool SelectedOnly, int Total) {
  TPrintState& state = PrintState();
  TPrintRun run;
  run.Canvas = Canvas;
  run.Mode = Mode;
  run.SelectedOnly = SelectedOnly;
  run.Total = Total;
  TValueScope scope(FPrintRun, &run);
  TSavedCanvas saved(Canvas);

  SetUpPrintRun();
  SetUpPrintPage();
  CheckPrintRoom();
  MeasurePrintColumns();
  // esExportSelRow is used when the print range leaves out some body rows, either above them or
  // before the fixed footers. esExportNewRow is used otherwise.
  run.RowState = TDisplRow(FixedRows()) < state.FPrintRect.Top ||
                         TDisplRow(RowCount() - 1 - FixedFooters()) > state.FPrintRect.Bottom
                     ? esExportSelRow
                     : esExportNewRow;

  TDisplCol start = state.FPrintRect.Left;
  // Each pass prints one band of columns down through all rows. At least one page is started for
  // every band. A cancel stops the pass before the next band.
  while (start <= state.FPrintRect.Right && !run.Cancel) {
    ++run.Band;
    run.PageInBand = 0;
    int width = 0;
    const TDisplCol end = FitPrintBand(start, width);
    PlacePrintBandColumns(start, end, width);
    ComputeHeaderFooterHeights();
    // The first page of a band is announced here. BeginPrintPage announces every page after it.
    if (run.Drawing() && OnPrintPage) OnPrintPage(this, Canvas, run.PagesDone + 1, run.W, run.H);
    PrintBandRows(start, end);
    start = end + 1;
    if (start <= state.FPrintRect.Right && !run.Cancel) BeginPrintPage();
    ++run.PagesDone;
  }
  Fontscalefactor = 1.0;
  return run.PagesDone;
}

void DEreDuzeroVaro::SetUpPrintRun() {
  TPrintRun& run = *FPrintRun;
  TCanvas* Canvas = run.Canvas;
  TPrintSettings* ps = FPrintSettings.get();
  HDC dc = Canvas->Handle();
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  int screenDpi = 96;
  if (HDC screen = GetDC(nullptr)) {
    screenDpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
  }
  if (screenDpi <= 0) screenDpi = 96;
  // DevX and DevY are device pixels per tenth of a millimetre, so 600 dpi gives about 2.36. When
  // the device reports no dpi, 96 is used instead.
  run.DevX = (dpiX > 0 ? dpiX : 96) / 254.0;
  run.DevY = (dpiY > 0 ? dpiY : 96) / 254.0;
  // DeviceRatio is device dpi over screen dpi, for example 600/96 = 6.25. PixelFactor is tenths of
  // a millimetre per screen pixel, about 2.65 at 96 dpi.
  run.DeviceRatio = dpiX > 0 ? static_cast<double>(dpiX) / screenDpi : 1.0;
  run.PixelFactor = 254.0 / screenDpi;
  Fontscalefactor = 1.0;

  TPen* pen = Canvas->Pen();
  pen->SetColor(clBlack);
  pen->SetStyle(ps->BorderStyle());
  pen->SetWidth(run.PenPixels(ps->Borders() == pbDouble ? 10 : 2));

  TFont* font = Canvas->Font();
  font->Assign(ps->HeaderFont());
  run.SetFontHeight(font, MapFontHeight(ps->HeaderFont()->Size()));
  // "gh" is measured so that each height covers both an ascender and a descender.
  run.HeaderTextHeight = run.TextHeight(u"gh");
  font->Assign(ps->FooterFont());
  run.SetFontHeight(font, MapFontHeight(ps->FooterFont()->Size()));
  run.FooterTextHeight = run.TextHeight(u"gh");
  font->Assign(ps->Font());
  run.SetFontHeight(font, MapFontHeight(ps->Font()->Size()));
  run.BodyTextHeight = run.TextHeight(u"gh");
  // Gap is one eighth of the body text height, so 40 gives 5. HalfG is half the width of a "g" and
  // sets the smallest cell CheckPrintRoom accepts.
  run.Gap = static_cast<uint16_t>(run.BodyTextHeight >> 3);
  run.HalfG = run.TextWidth(u"g") / 2;
}

void DEreDuzeroVaro::SetUpPrintPage() {
  TPrintRun& run = *FPrintRun;
  TPrintState& state = PrintState();
  // Preview modes lay the page out in PrevRect. Printing uses the canvas clip rectangle. Both are
  // converted to tenths of a millimetre, with the height negated.
  if (run.Mode == plPreview || run.Mode == plCountForPreview) {
    run.OrgX = state.PrevRect.Left;
    run.OrgY = state.PrevRect.Top;
    run.W = run.LX(state.PrevRect.Right - state.PrevRect.Left);
    run.H = -run.LY(state.PrevRect.Bottom - state.PrevRect.Top);
  } else if (run.Mode == plPrint) {
    const TRect clip = run.Canvas->ClipRect();
    run.OrgX = clip.Left;
    run.OrgY = clip.Top;
    run.W = run.LX(clip.Right - clip.Left);
    run.H = -run.LY(clip.Bottom - clip.Top);
  } else {
    run.W = state.PrevRect.Right - state.PrevRect.Left;
    run.H = -state.PrevRect.Bottom - state.PrevRect.Top;
  }
  state.FPrintPageRect = TRect(0, 0, run.W, run.H);
  run.LeftIndent = FPrintSettings->LeftSize();
  // Columns are separated by ColumnSpacing plus 20, capped at 2^28. Fixed-width printing uses no
  // spacing.
  run.Spacing = FPrintSettings->UseFixedWidth() ? 0 : static_cast<int>(std::min<int64_t>(int64_t(FPrintSettings->ColumnSpacing()) + 20, kPrintSizeBound));
}

void DEreDuzeroVaro::MeasurePrintColumns() {
  TPrintRun& run = *FPrintRun;
  TPrintRange& range = PrintState().FPrintRect;
  // The tables hold every shown column of the grid and one more right edge (at least the 512
  // columns callers have always been able to read).
  const size_t cols = static_cast<size_t>(std::max({ColCount(), range.Right.Value() + 1, 511})) + 1;
  MaxWidths.assign(cols, 0);
  Indents.assign(cols + 1, 0);
  // The print range is clipped to the grid before any width is measured.
  range.Left = std::max(TDisplCol(0), range.Left);
  range.Top = std::max(TDisplRow(0), range.Top);
  range.Right = std::min(range.Right, TDisplCol(ColCount() - 1));
  range.Bottom = std::min(range.Bottom, TDisplRow(RowCount() - 1));

  CalcPrintColWidths();
  FitPrintColumns();
  if (OnPrintSetColumnWidth)
    for (TDisplCol c = range.Left; c <= range.Right; ++c) OnPrintSetColumnWidth(this, c.Value(), MaxWidths[c.Value()]);
  // A column wider than the page is cut to the page's width, so that it prints on a page of
  // its own from the left margin and the columns after it still find a page.
  const int usable = std::max(1, PrintBandLimit() - run.Spacing);
  for (TDisplCol c = range.Left; c <= range.Right; ++c)
    MaxWidths[c.Value()] = std::clamp(MaxWidths[c.Value()], 0, usable);
  // Capped so that the repeated fixed columns never index past the width table.
  run.FixedCols = std::min(FixedCols(), static_cast<int>(cols) - 1);
}

int DEreDuzeroVaro::PrintBandLimit() const {
  const TPrintRun& run = *FPrintRun;
  // The width a band may fill: the page width less the right margin, and less the left indent
  // unless the page is centred.
  const int64_t limit = int64_t(run.W) - FPrintSettings->RightSize() - (FPrintSettings->Centered() ? 0 : run.LeftIndent);
  return static_cast<int>(std::clamp<int64_t>(limit, -kPrintSizeBound, kPrintSizeBound));
}

TDisplCol DEreDuzeroVaro::FitPrintBand(TDisplCol Start, int& Width) {
  TPrintRun& run = *FPrintRun;
  // The width of a shown column.
  auto widthOf = [this](TDisplCol C) { return MaxWidths[C.Value()]; };
  TPrintState& state = PrintState();
  // Fixed columns are repeated only when the setting is on and fixed columns exist. Beyond that,
  // either this is not the first band, or the range starts right of column FixedCols.
  run.RepeatCols = FPrintSettings->RepeatFixedCols() && run.FixedCols >= 1 &&
                   (Start > state.FPrintRect.Left || state.FPrintRect.Left > TDisplCol(run.FixedCols));
  const int limit = PrintBandLimit();
  run.FixedWidth = 0;
  if (run.RepeatCols)
    for (TDisplCol c(0); c < TDisplCol(run.FixedCols); ++c) run.FixedWidth += widthOf(c) + run.Spacing;
  // Fixed columns that leave no room for the band's first column are not repeated in it.
  if (run.RepeatCols && run.FixedWidth + widthOf(Start) + run.Spacing > limit) {
    run.RepeatCols = false;
    run.FixedWidth = 0;
  }

  // As many columns as fit between the margins, and at least the first one (which is never
  // wider than the page).
  int x = run.FixedWidth + widthOf(Start) + run.Spacing;
  TDisplCol end = Start;
  // Columns are added greedily while each one, with its spacing, still fits within the limit.
  // Example: limit 1000, spacing 30, widths 300, 400 and 500 give x = 330, then 760, and the third
  // column would reach 1290, so the band is the first two columns, 760 wide.
  while (end < state.FPrintRect.Right && x + widthOf(end + 1) + run.Spacing <= limit) {
    ++end;
    x += widthOf(end) + run.Spacing;
  }
  // SeveralBands stays set once any band stops short of the range's right edge. From then on page
  // numbers take the page-band form.
  run.SeveralBands = run.SeveralBands || end < state.FPrintRect.Right;
  state.FPrintPageWidth = x;
  run.StartCol = Start;
  run.EndCol = end;
  Width = x;
  return end;
}

void DEreDuzeroVaro::PlacePrintBandColumns(TDisplCol Start, TDisplCol End, int Width) {
  TPrintRun& run = *FPrintRun;
  TPrintSettings* ps = FPrintSettings.get();
  TPrintState& state = PrintState();
  // The tables of widths and left edges, by shown column.
  auto width = [this](TDisplCol C) { return MaxWidths[C.Value()]; };
  auto indent = [this](TDisplCol C) -> int& { return Indents[C.Value()]; };
  const TDisplCol fixedEnd(run.FixedCols);  // the first column past the repeated fixed ones
  // Indents holds the left edge of each column. A column that is not printed takes no width, so
  // the next column starts at the same edge.
  indent(Start) = indent(TDisplCol(0)) = ps->Centered() ? 0 : run.LeftIndent;
  for (TDisplCol c = Start; c <= End; ++c)
    indent(c + 1) = IsPrintedCol(c) ? indent(c) + width(c) + run.Spacing : indent(c);
  state.FPrintColStart = Start;
  state.FPrintColEnd = End;
  if (run.RepeatCols)
    for (TDisplCol c(1); c < fixedEnd; ++c) indent(c) = indent(c - 1) + width(c - 1) + run.Spacing;
  // When centred, the band is shifted by half the unused width. Repeated fixed columns outside the
  // band's entries get the same shift, and none is shifted twice.
  if (ps->Centered() && Width < run.W) {
    const int offset = (run.W - Width) >> 1;
    for (TDisplCol c = Start; c <= End + 1; ++c) indent(c) += offset;
    if (run.RepeatCols)
      for (TDisplCol c(0); c <= fixedEnd; ++c)
        if (c < Start || c > End + 1) indent(c) += offset;
  }
  // The band moves right by the repeated columns' width. Example: LeftIndent 100, FixedWidth 200,
  // first band column 300 wide, spacing 20: its edges 100 and 420 become 300 and 620.
  for (TDisplCol c = Start; c <= End + 1; ++c) indent(c) += run.FixedWidth;
}

void DEreDuzeroVaro::PrintBandRows(TDisplCol Start, TDisplCol End) {
  TPrintRun& run = *FPrintRun;
  const TPrintRange& range = AreaStateRead(FPrintState).FPrintRect;
  // y starts at 0 and falls by each row's height. PrintPageHead resets it at the top of every
  // page.
  int y = 0;
  TDisplRow row = range.Top;
  run.RowsOnPage = 0;
  while (row <= range.Bottom && !run.Cancel) {
    ExportNotification(run.RowState, row.Value());
    if (run.RowsOnPage == 0) y = PrintPageHead(row, Start, End);
    if (IsPrintedRow(row)) {
      // The repeated fixed cells are drawn on the same line. Only the band's cells give the height
      // y moves down by.
      if (run.RepeatCols) PrintRowCells(y, TDisplCol(0), TDisplCol(run.FixedCols - 1), row);
      y -= PrintRowCells(y, Start, End, row);
    }
    ++row;
    ++run.RowsOnPage;
    bool newPage = false;
    // The handler may set newPage to force a break after this row.
    if (OnPrintNewPage) OnPrintNewPage(this, row.Value(), newPage);
    BreakFullPrintPage(row, y, newPage, Start, End);
  }
  // Finishes the page still open when the rows run out. It is skipped when the last recorded break
  // is at the row the loop stopped on.
  if (run.LastBreakRow != row) FinishPrintPage(Start, End, y);
}

int DEreDuzeroVaro::PrintPageHead(TDisplRow ARow, TDisplCol Start, TDisplCol End) {
  TPrintRun& run = *FPrintRun;
  TPrintSettings* ps = FPrintSettings.get();
  // Rows start below the header, the title spacing and the height of any HTML title that
  // PrintHeaderFooter drew on top.
  int y = -run.HeaderHeight;
  y = y - ps->TitleSpacing() - PrintHeaderFooter();
  const TDisplRow fixedEnd(FixedRows());  // the first row past the fixed ones
  // Fixed rows are repeated at the head of a page when the setting is on and there are fixed rows.
  // The page must also not start at row 0, and either an earlier page exists or the range starts
  // at or past the fixed rows. The repeated block counts once toward RowsOnPage.
  if (ARow > TDisplRow(0) && (run.PagesDone > 0 || fixedEnd <= AreaStateRead(FPrintState).FPrintRect.Top) &&
      ps->RepeatFixedRows() && FixedRows() > 0) {
    for (TDisplRow r(0); r < fixedEnd; ++r) {
      if (run.RepeatCols) PrintRowCells(y, TDisplCol(0), TDisplCol(run.FixedCols - 1), r);
      y -= PrintRowCells(y, Start, End, r);
    }
    ++run.RowsOnPage;
  }
  return y;
}

void DEreDuzeroVaro::BreakFullPrintPage(TDisplRow& ARow, int Y, bool NewPage, TDisplCol Start, TDisplCol End) {
  TPrintRun& run = *FPrintRun;
  TPrintState& state = PrintState();
  // A page is full when the next row would end below H + FooterHeight, or, past the last row, when
  // y is already below it. Example: H -2800 and footer 150 give a limit of -2650; y -2600 with a
  // 60-high row gives -2660, so the page is full.
  const bool full = ARow <= state.FPrintRect.Bottom ? Y - GetPrintRowHeight(ARow) < run.H + run.FooterHeight
                                                    : Y < run.H + run.FooterHeight;
  // The page-done and cancel events fire whenever a drawing run's page ends: it is full, the rows
  // have run out, or a break was forced.
  if (run.Drawing() && !(!full && ARow <= state.FPrintRect.Bottom && !NewPage)) {
    if (OnPrintPageDone) OnPrintPageDone(this, run.Canvas, ARow.Value(), Y, run.PagesDone + 1, run.W, run.H);
    if (OnPrintCancel) OnPrintCancel(this, run.PagesDone + 1, run.Cancel);
  }
  // A forced break after the last row makes no empty page, nor does a cancel: the page that
  // cancelled is the last one.
  if ((full || NewPage) && ARow <= state.FPrintRect.Bottom && !run.Cancel) {
    FinishPrintPage(Start, End, Y);
    run.RowsOnPage = 0;
    run.LastBreakRow = ARow;
    BeginPrintPage();
    // A fast run lays out no further than it draws: past the last page asked for (a preview's
    // page and the next), not past the first, which would cut a print short.
    if (FFastPrint && state.FPrintPageTo < run.PagesDone) ARow = state.FPrintRect.Bottom + 1;
    ++run.PagesDone;
    ++run.PageInBand;
    ComputeHeaderFooterHeights();
  }
}

void DEreDuzeroVaro::BeginPrintPage() {
  TPrintRun& r = *FPrintRun;
  // PagesDone+2 is the 1-based number of the page about to start. Nothing happens when that page
  // is out of range.
  if (!PageInPrintRange(r.PagesDone + 2)) return;
  // A printer sheet is ejected only if the page just ended, PagesDone+1, is at or past the first
  // page asked for. That is, only if it was actually printed, and only while the printer's own
  // canvas is printing.
  if (r.Mode == plPrint && r.PagesDone + 1 >= AreaStateRead(FPrintState).FPrintPageFrom &&
      r.Canvas == Printer()->Canvas() && Printer()->Printing())
    Printer()->NewPage();
  if (r.Drawing() && OnPrintPage) OnPrintPage(this, r.Canvas, r.PagesDone + 2, r.W, r.H);
}

void DEreDuzeroVaro::FinishPrintPage(TDisplCol StartCol, TDisplCol EndCol, int Y) {
  TPrintRun& r = *FPrintRun;
  if (!r.Drawing() || !PageInPrintRange(r.PagesDone + 1)) return;
  const TPrintBorders b = FPrintSettings->Borders();
  // The frame spans from the repeated fixed columns, if any, to the band's right edge. It runs
  // from just under the header and title spacing to half a gap below the last row.
  const int x0 = r.RepeatCols ? Indents[0] : Indents[StartCol.Value()];
  const int x1 = Indents[(EndCol + 1).Value()];
  const int top = -r.HeaderHeight - FPrintSettings->TitleSpacing();
  const int bottom = Y + (r.Gap >> 1);
  if (b == pbAround || b == pbAroundVertical || b == pbAroundHorizontal) {
    r.Line(x0, top, x1, top);
    r.Canvas->LineTo(r.DX(x1), r.DY(bottom));
    r.Canvas->LineTo(r.DX(x0), r.DY(bottom));
    r.Canvas->LineTo(r.DX(x0), r.DY(top));
  }
  // Double and horizontal borders draw only the bottom rule. The around styles draw the whole
  // rectangle.
  if (b == pbDouble || b == pbHorizontal || b == pbAroundHorizontal) r.Line(x0, bottom, x1, bottom);
  if ((b == pbDouble || b == pbVertical || b == pbAroundVertical) && r.RepeatCols)
    for (int c = 0; c < FixedCols(); ++c) r.Line(Indents[c], top, Indents[c], bottom);  // shown fixed columns' edges
}

String DEreDuzeroVaro::GetPrintPageNumText() {
  TPrintRun& r = *FPrintRun;
  TPrintSettings* ps = FPrintSettings.get();
  String text;
  // With several bands the text is page-in-band and band, so the second page of band 3 reads
  // "2-3". Otherwise it is the running number. Example: PagesDone 4, offsets 0, separator "/" and
  // Total 9 give "5/9". Either text is then passed to PrintGetPageNum with its page and band
  // numbers.
  if (r.SeveralBands) {
    text = IntToStr(r.PageInBand + 1) + u"-" + IntToStr(r.Band);
    PrintGetPageNum(r.PageInBand + 1, r.Band, text);
  } else {
    // Offsets are the user's: the sums are taken in 64 bits so that no number wraps.
    const String number = IntToStr(int64_t(r.PagesDone) + 1 + ps->PageNumberOffset());
    if (!ps->PageNumSep().empty() && r.Total > 1)
      text = number + ps->PageNumSep() + IntToStr(int64_t(r.Total) + ps->MaxPagesOffset());
    else
      text = number;
    PrintGetPageNum(r.PagesDone + 1, r.Band, text);
  }
  return text;
}

int DEreDuzeroVaro::PrintHeaderFooter() {
  TPrintRun& r = *FPrintRun;
  TPrintSettings* ps = FPrintSettings.get();
  // Fontscalefactor holds FitScale only while this method draws. Both return paths set it back to
  // 1.0.
  Fontscalefactor = r.FitScale;
  // Nothing is drawn when not drawing or when the page is out of range. The returned 0 leaves rows
  // placed directly under the header and title spacing.
  if (!r.Drawing() || !PageInPrintRange(r.PagesDone + 1)) {
    Fontscalefactor = 1.0;
    return 0;
  }
  enum { TopLeft, TopRight, TopCenter, BottomLeft, BottomRight, BottomCenter, None };
  String slots[6];
  // A slot is the position's enum value less one, and ppNone maps to None.
  auto slotOf = [](TPrintPosition P) {
    return P == ppNone ? static_cast<int>(None) : static_cast<int>(P) - 1;
  };
  auto put = [&](TPrintPosition P, const String& Item) {
    int s = slotOf(P);
    if (s == None) return;
    // Items in a left slot go in front of what the slot already holds, and items in other slots go
    // after it. So Time then Date, both top left, read as the date and then the time.
    slots[s] = IsLeftPosition(P) ? Item + u" " + slots[s] : slots[s] + u" " + Item;
  };
  const TDateTime now = Now();
  put(ps->Time(), FormatDateTime(u"hh:nn", now));
  put(ps->Date(), FormatDateTime(ps->DateFormat(), now));
  put(ps->PageNr(), ps->PagePrefix() + u" " + GetPrintPageNumText() + u" " + ps->PageSuffix());
  String htmlTitle;
  TStringList* lines = ps->TitleLines();
  // TitleText takes precedence. Title lines that classify as HTML are joined and drawn as HTML.
  // Otherwise the first line joins the title's slot, and extraLines draws the remaining lines.
  if (!ps->TitleText().empty()) {
    put(ps->Title(), ps->TitleText());
  } else if (lines->Count() > 0 && ClassifyCellText(lines->Text(), EnableHTML()) == 1) {
    for (int i = 0; i < lines->Count(); ++i) htmlTitle += lines->Get(i);
  } else if (lines->Count() > 0 && slotOf(ps->Title()) != None) {
    String& s = slots[slotOf(ps->Title())];
    s = IsLeftPosition(ps->Title()) ? JoinWithSpace(lines->Get(0), s) : JoinWithSpace(s, lines->Get(0));
  }

  TCanvas* c = r.Canvas;
  r.MeasureFont = nullptr;  // the canvas font changes here
  TFont savedFont;
  savedFont.Assign(c->Font());
  TBrush savedBrush;
  savedBrush.Assign(c->Brush());
  c->Brush()->SetStyle(bsClear);
  // Left slots start at LeftSize. Right slots end RightSize+20 from the page's right edge. The
  // centre slot is centred on the page width.
  auto slotX = [&](int Slot, const String& Text) {
    const int w = r.TextWidth(Text);
    if (Slot == TopLeft || Slot == BottomLeft) return ps->LeftSize();
    if (Slot == TopRight || Slot == BottomRight) return r.W - w - ps->RightSize() - 20;
    return (r.W - w) >> 1;
  };
  auto extraLines = [&](int Slot, int Y) {
    if (!htmlTitle.empty() || lines->Count() < 2) return;
    int offset = 0;
    const int lh = r.TextHeight(u"gh");
    for (int i = 1; i < lines->Count(); ++i) {
      offset += lh;
      r.TextOut(slotX(Slot, lines->Get(i)), Y - offset, lines->Get(i));
    }
  };
  // Draws the HTML title in device coordinates with the header font. It returns the height of the
  // drawn text, which the top case converts back with LY.
  auto drawHtml = [&](TRect R) {
    TRect d = r.DevRect(R);
    c->Font()->Assign(ps->HeaderFont());
    THtmlDrawRequest html(htmlTitle, d);
    html.Images = FGridImages;
    html.PrintMode = true;
    html.PrintScale = r.DeviceRatio;
    html.AnchorColor = FURLColor;
    THtmlDrawResult drawn;
    DrawHtmlText(c, html, drawn);
    return drawn.TextHeight;
  };

  int result = 0;
  c->Font()->Assign(ps->HeaderFont());
  r.SetFontHeight(c->Font(), MapFontHeight(ps->HeaderFont()->Size()));
  const int headerY = -ps->HeaderSize();
  for (int s : {TopLeft, TopRight, TopCenter})
    if (!slots[s].empty()) r.TextOut(slotX(s, slots[s]), headerY, slots[s]);
  if (IsTopPosition(ps->Title())) extraLines(slotOf(ps->Title()), headerY);
  // A top HTML title pushes the rows down by its height plus one gap, through the value returned
  // to PrintPageHead.
  if (!htmlTitle.empty() && IsTopPosition(ps->Title())) {
    const int h = r.LY(drawHtml(TRect(ps->LeftSize(), headerY, r.W, headerY - 65535)));
    result = r.Gap + h;
  }

  c->Font()->Assign(ps->FooterFont());
  r.SetFontHeight(c->Font(), MapFontHeight(ps->FooterFont()->Size()));
  // The footer line sits one text height, one gap and FooterSize above the page bottom. Example: H
  // -2800, text 40, gap 5 and FooterSize 50 give -2705.
  int footerY = r.H + r.FooterTextHeight + r.Gap + ps->FooterSize();
  // A bottom title's further lines run down from the footer line: it stands as much higher, in
  // the room the footer height keeps for them, so that the last one ends on the page.
  if (IsBottomPosition(ps->Title()) && htmlTitle.empty() && lines->Count() > 1)
    footerY += (lines->Count() - 1) * r.FooterTextHeight;
  for (int s : {BottomLeft, BottomRight, BottomCenter})
    if (!slots[s].empty()) r.TextOut(slotX(s, slots[s]), footerY, slots[s]);
  if (IsBottomPosition(ps->Title())) extraLines(slotOf(ps->Title()), footerY);
  // A bottom HTML title is drawn in the band between FooterSize above the page bottom and the
  // bottom itself. Its height does not change the result.
  if (!htmlTitle.empty() && IsBottomPosition(ps->Title())) drawHtml(TRect(ps->LeftSize(), r.H + ps->FooterSize(), r.W, r.H));

  // The canvas font and brush that were saved on entry are restored here.
  c->Font()->Assign(&savedFont);
  c->Brush()->Assign(&savedBrush);
  Fontscalefactor = 1.0;
  return result;
}
