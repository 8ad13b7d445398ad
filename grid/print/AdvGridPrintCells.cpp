// Cells on paper: print measurement of cells, columns and rows, fit to page, and the printing of
// a row's cells (background, text of every kind, graphic, borders) in the run's units.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "controls/HtmlText.h"
#include "controls/VevAzez.h"
#include "grid/AdvObjPrint.h"
#include "grid/print/AdvGridPrintRun_p.h"
#include "grid/store/AdvGridRichLink_p.h"
#include "platform/ui/ImgList.h"
#include "platform/win/Gdi.h"

namespace {

// A text's lines as the grid shows them: only the first one unless the cells are multi-line,
// URL protocols stripped when addresses show without them.
std::vector<String> PrintLines(String Text, bool MultiLine, bool StripUrls) {
  std::vector<String> lines;
  do {
    String line;
    ExtractFirstLine(Text, MultiLine, line);
    if (StripUrls) StripUrlProtocol(line);
    lines.push_back(line);
  } while (!Text.empty());
  return lines;
}

// The largest side of a bitmap a cell object draws itself on.
constexpr int kMaxDrawnSide = 4096;

// The whole bitmap stretched into Dest with the raster operation Rop.
void PrintBitmapRop(TCanvas* Canvas, const TRect& Dest, TBitmap* Bitmap, TCopyMode Rop) {
  const TCopyMode old = Canvas->CopyMode();
  Canvas->SetCopyMode(Rop);
  Canvas->CopyRect(Dest, Bitmap->Canvas(), TRect(0, 0, Bitmap->Width(), Bitmap->Height()));
  Canvas->SetCopyMode(old);
}

// An icon goes to paper in two passes: its mask (white where the icon is transparent, black
// where it is not) copied, then its colour bits (black where transparent) XOR-ed over it. The
// passes are made on a bitmap, which is then copied, so that a printer without raster
// operations (a PDF) gets the same picture. Mask and colour bits come from the icon drawn on
// black and on white: where the two differ by more than half, the icon is transparent.
void PrintIcon(TCanvas* Canvas, const TRect& Dest, TIcon* Icon) {
  const int w = Icon->Width(), h = Icon->Height();
  if (w <= 0 || h <= 0) return;
  auto filled = [w, h](TBitmap& B, TColor Color) {
    B.SetSize(w, h);
    B.Canvas()->Brush()->SetColor(Color);
    B.Canvas()->FillRect(TRect(0, 0, w, h));
  };
  TBitmap onBlack, onWhite, mask, colour, paper;
  filled(onBlack, clBlack);
  filled(onWhite, clWhite);
  onBlack.Canvas()->Draw(0, 0, Icon);
  onWhite.Canvas()->Draw(0, 0, Icon);
  filled(mask, clBlack);
  filled(colour, clBlack);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t b = ColorToRGB(onBlack.Canvas()->Pixels(x, y)), l = ColorToRGB(onWhite.Canvas()->Pixels(x, y));
      int see = 0;
      for (int shift = 0; shift < 24; shift += 8) see = std::max(see, int((l >> shift) & 0xFF) - int((b >> shift) & 0xFF));
      if (see > 127) mask.Canvas()->SetPixels(x, y, clWhite);
      else colour.Canvas()->SetPixels(x, y, static_cast<TColor>(b));
    }
  filled(paper, clWhite);
  PrintBitmapRop(paper.Canvas(), TRect(0, 0, w, h), &mask, SRCCOPY);
  PrintBitmapRop(paper.Canvas(), TRect(0, 0, w, h), &colour, SRCINVERT);
  PrintBitmapRop(Canvas, Dest, &paper, SRCCOPY);
}

}  // namespace

THtmlDrawRequest DEreDuzeroVaro::PrintHtmlRequest(const String& Text, const TRect& R, double DeviceRatio) const {
  THtmlDrawRequest Request(Text, R);
  Request.Images = FGridImages;
  Request.PrintMode = true;
  Request.WordWrap = !FEnhTextSize;
  Request.PrintScale = DeviceRatio;
  Request.AnchorColor = FURLColor;
  return Request;
}

void DEreDuzeroVaro::MeasurePrintCell(TDisplCol DCol, TRealCol RCol, TDisplRow DRow, TPoint& Size) {
  TPrintRun& r = *FPrintRun;
  TPrintSettings* ps = FPrintSettings.get();
  TCanvas* c = r.Canvas;
  // The cell routines take the stored column and the shown row.
  const int ACol = RCol.Value(), ARow = DRow.Value();
  String text = IsDataCell(ACol, ARow) ? String() : GetFormattedCell(ACol, ARow);
  const uint8_t kind = ClassifyCellText(text, EnableHTML());

  if (kind == 1) {
    TFont savedFont;
    savedFont.Assign(c->Font());
    c->Font()->SetSize(static_cast<int>(std::trunc(ps->Font()->Size() * r.FitScale)));
    const int w = ps->NoAutoSize()
                      ? r.DW(static_cast<int>(std::lround((ColWidths(DCol.Value()) + 12) * r.PixelFactor)))
                      : 65535;
    THtmlDrawRequest html = PrintHtmlRequest(text, TRect(0, 0, w, 65535), r.DeviceRatio);
    html.MeasureOnly = true;
    THtmlDrawResult measured;
    DrawHtmlText(c, html, measured);
    Size = TPoint(r.LX(measured.TextWidth), r.LY(measured.TextHeight));
    c->Font()->Assign(&savedFont);
    r.MeasureFont = nullptr;
    return;
  }
  if (kind == 2) {
    TCustomRichEdit* rich = AsRichEdit(RichEdit());
    CellToRich(ACol, ARow, rich);
    text = RichPlainText(rich);
  } else if (kind == 3) {
    text = GetPrintCellText(ACol, ARow);
  }

  // The cell's font, put on the canvas only when it differs from the last cell's.
  TFont& font = r.ScratchFont;
  font.Assign(ps->Font());
  TBrush& brush = r.ScratchBrush;
  TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  TAlignment ha = taLeftJustify;
  TVAlignment va = vtaTop;
  bool ww = WordWrap();  // as on the screen, the cell's own setting and OnGetWordWrap decide
  TCellGradientDirection gd = GradientVertical;
  TGridDrawState state;
  // At the shown column, so that the fixed-cell tests count shown columns; the data are read
  // at the stored one.
  GetVisualProperties(DCol.Value(), ARow, state, true, false, true, &brush, colorTo, mirror, mirrorTo, &font, ha, va, ww,
                      gd);
  TPrintRun::TFontMetrics& fm = r.UseFont(font, MapFontHeight(font.Size()));
  int angle = 0;
  const bool rotated = IsRotated(ACol, ARow, angle);

  TPoint g(0, 0);
  if (ps->PrintGraphics()) {
    TPoint s = GetCellGraphicSize(ACol, ARow);
    g = TPoint(static_cast<int>(std::lround(s.X * r.PixelFactor)), static_cast<int>(std::lround(s.Y * r.PixelFactor)));
    // A picture at the cell's left or right edge overlaps the text on the screen, but on paper
    // the text goes beside it (PlaceCellGraphicForPrint), so its width is the text's too.
    TCellGraphic* cg = GetCellGraphic(ACol, ARow);
    const TCellType kind = cg ? cg->CellType() : ctNone;
    if ((kind == ctBitmap || kind == ctIcon) &&
        (cg->CellHAlign() == haLeft || cg->CellHAlign() == haRight)) {
      const TPoint p = GetCellGraphicPrintSize(ACol, ARow, 0, 0, r.FitScale);
      g.X = std::max(g.X, static_cast<int>(std::lround((p.X + 1) * r.PixelFactor)));
    }
  }
  // A graphic above or under the text takes its own part of the cell's height.
  TCellGraphic* stackedGraphic = ps->PrintGraphics() && !text.empty() ? GetCellGraphic(ACol, ARow) : nullptr;
  if (stackedGraphic && stackedGraphic->CellVAlign() != vaUnderText && stackedGraphic->CellVAlign() != vaAboveText)
    stackedGraphic = nullptr;
  if (text.empty()) text = u"gh";

  if (ww && ps->NoAutoSize() && !rotated) {
    const int width = IsXMergedCell(ACol, ARow) ? 65535 : MaxWidths[DCol.Value()];
    TRect d(0, 0, std::max(1, r.DW(width)), 50);
    const int h = DrawTextW(c->Handle(), text.c_str(), -1, &d, DrawTextBiDiModeFlags(DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX));
    Size = TPoint(width, r.LY(h));
  } else {
    int width = 0;
    // A turned text prints every line it holds.
    const std::vector<String> lines = PrintLines(text, FMultilinecells || rotated, FURLShow && !FURLFull);
    for (const String& l : lines) width = std::max(width, r.LineWidth(fm, l) + g.X);
    int height = fm.LineHeight * static_cast<int>(lines.size());
    if (rotated) {
      const double a = angle * M_PI / 180.0;
      const int w2 = std::abs(static_cast<int>(std::lround(std::cos(a) * width))) +
                     std::abs(static_cast<int>(std::lround(std::sin(a) * height)));
      const int h2 = std::abs(static_cast<int>(std::lround(std::sin(a) * width))) +
                     std::abs(static_cast<int>(std::lround(std::cos(a) * height)));
      width = w2;
      height = h2;
    }
    Size = TPoint(width, height);
  }
  Size.Y = stackedGraphic ? Size.Y + g.Y : std::max(Size.Y, g.Y);
  Size.X = std::max(Size.X, g.X);
  if (OnCustomCellSize) OnCustomCellSize(this, c, ACol, ARow, Size, true);
}

void DEreDuzeroVaro::CalcPrintColWidths() {
  TPrintRun& r = *FPrintRun;
  TPrintSettings* ps = FPrintSettings.get();
  const TPrintRange& range = AreaStateRead(FPrintState).FPrintRect;
  r.MeasuredRows.clear();
  for (TDisplCol c = range.Left; c <= range.Right; ++c) MaxWidths[c.Value()] = 0;
  // Fixed columns left of the range are measured too when they repeat beside the bands: they
  // print as wide as their texts there as well.
  const TDisplCol fixedLeft = ps->RepeatFixedCols() ? std::min(TDisplCol(FixedCols()), range.Left) : TDisplCol(0);
  if (ps->NoAutoSize()) {
    for (TDisplCol c(0); c <= range.Right; ++c)
      if ((c < fixedLeft || c >= range.Left) && IsPrintedCol(c))
        MaxWidths[c.Value()] = static_cast<int>(std::lround(ColWidths(c.Value()) * r.PixelFactor));
    return;
  }
  // The measured heights are kept for the row heights when every column of the range is
  // measured (fit to page may change the fonts later; then the rows are measured again).
  // (A size event sees every cell at both measurings.)
  bool keep = !ps->UseFixedWidth() && !OnCustomCellSize;
  for (TDisplCol c = range.Left; keep && c <= range.Right; ++c) keep = IsPrintedCol(c);
  r.MeasuredRows.clear();
  const TDisplRow fixedEnd(FixedRows());  // the first row past the fixed ones
  TDisplRow row(0);
  while (row <= range.Bottom || (ps->RepeatFixedRows() && row <= fixedEnd)) {
    if (row >= TDisplRow(RowCount())) break;
    if (row < range.Top && !(ps->RepeatFixedRows() && row < fixedEnd)) {
      row = range.Top;
      continue;
    }
    int high = 0, last = 0;
    for (TDisplCol c(0); c <= range.Right; ++c) {
      if (c == fixedLeft) c = std::max(c, range.Left);
      if (!IsPrintedCol(c)) continue;
      const TRealCol rc = RealColIndex(c);
      int w;
      if (ps->UseFixedWidth()) {
        w = ps->FixedWidth();
      } else {
        TPoint s;
        MeasurePrintCell(c, rc, row, s);
        w = s.X;
        // The row heights are the range's columns' only.
        if (c >= range.Left) {
          last = s.Y;
          if (!IsYMergedCell(rc.Value(), row.Value())) high = std::max(high, s.Y);
        }
      }
      if (w > MaxWidths[c.Value()] && !IsXMergedCell(rc.Value(), row.Value())) MaxWidths[c.Value()] = w;
    }
    if (keep) {
      if (r.MeasuredRows.empty()) r.MeasuredFrom = row;
      if (row == r.MeasuredFrom + static_cast<int>(r.MeasuredRows.size())) r.MeasuredRows.push_back(high ? high : last);
    }
    ++row;
  }
}

void DEreDuzeroVaro::FitPrintColumns() {
  TPrintRun& r = *FPrintRun;
  TPrintSettings* ps = FPrintSettings.get();
  const TPrintRange& range = AreaStateRead(FPrintState).FPrintRect;
  if (ps->FitToPage() == fpNever) return;
  int64_t total = 0;
  for (TDisplCol c = range.Left; c <= range.Right; ++c)
    if (IsPrintedCol(c)) total += MaxWidths[c.Value()] + r.Spacing;
  const int64_t spacing = static_cast<int64_t>(range.Right - range.Left + 1) * r.Spacing;
  double scale = 1.0;
  if (total - spacing != 0)
    scale = static_cast<double>(r.W - ps->RightSize() - ps->LeftSize() - spacing) / static_cast<double>(total - spacing);
  // A page too narrow for even the spacing would turn widths negative: nothing is printed
  // narrower than nothing.
  if (scale < 0) scale = 0;
  switch (ps->FitToPage()) {
    case fpShrink:
      if (scale > 1) scale = 1;
      break;
    case fpGrow:
      if (scale < 1) scale = 1;
      break;
    case fpCustom:
      if (scale != 1) {
        bool allow = true;
        if (OnFitToPage) OnFitToPage(this, scale, allow);
        if (!allow) scale = 1;
      }
      break;
    default:
      break;
  }
  if (scale != 1)
    for (TDisplCol c = range.Left; c <= range.Right; ++c)
      MaxWidths[c.Value()] = static_cast<int>(std::trunc(MaxWidths[c.Value()] * scale));
  r.FitScale = scale;
}

int DEreDuzeroVaro::GetPrintRowHeight(TDisplRow ARow) {
  TPrintRun& r = *FPrintRun;
  TPrintSettings* ps = FPrintSettings.get();
  TPrintState& state = PrintState();
  if (ARow == r.CachedRow) return r.CachedHeight;
  if (ps->NoAutoSizeRow()) return static_cast<int>(std::lround(RowHeights(ARow.Value()) * r.PixelFactor)) - 4;
  int h = 0;
  if (ps->UseFixedHeight()) {
    h = ps->FixedHeight();
  } else if (r.FitScale == 1.0 && ARow >= r.MeasuredFrom &&
             ARow < r.MeasuredFrom + static_cast<int>(r.MeasuredRows.size())) {
    h = r.MeasuredRows[static_cast<size_t>(ARow - r.MeasuredFrom)];
    h += h >> 3;
    if (OnPrintSetRowHeight) OnPrintSetRowHeight(this, ARow.Value(), h);
  } else {
    int last = 0;
    for (TDisplCol c = state.FPrintRect.Left; c <= state.FPrintRect.Right; ++c) {
      Fontscalefactor = r.FitScale;
      TPoint s;
      const TRealCol rc = RealColIndex(c);
      MeasurePrintCell(c, rc, ARow, s);
      last = s.Y;
      if (!IsYMergedCell(rc.Value(), ARow.Value())) h = std::max(h, s.Y);
    }
    Fontscalefactor = 1.0;
    if (h == 0) h = last;
    h += h >> 3;
    if (OnPrintSetRowHeight) OnPrintSetRowHeight(this, ARow.Value(), h);
  }
  r.CachedRow = ARow;
  r.CachedHeight = h;
  return h;
}

// The cell's width on paper: its column's with the spacing, for a merged area its shown columns'
// from this one to the area's last (a hidden column takes no room, as on the screen).
int DEreDuzeroVaro::PrintCellWidth(TDisplCol ACol, TRealCol RCol, TDisplRow ARow) {
  const TPrintRun& r = *FPrintRun;
  const TRealCol after = RCol + CellExt(RCol.Value(), ARow.Value()).X + 1;
  const TDisplCol last = std::max(ACol, DisplColIndex(after) - 1);
  int width = 0;
  for (TDisplCol c = ACol; c <= last && c.Value() < static_cast<int>(MaxWidths.size()); ++c)
    width += MaxWidths[c.Value()] + r.Spacing;
  return width;
}

int DEreDuzeroVaro::PrintRowCells(int Y, TDisplCol FromCol, TDisplCol ToCol, TDisplRow Row) {
  TPrintRun& r = *FPrintRun;
  TPrintSettings* ps = FPrintSettings.get();
  Fontscalefactor = r.FitScale;
  const int P = GetPrintRowHeight(Row) + 2 * r.Gap + ps->RowSpacing();
  Fontscalefactor = r.FitScale;
  if (!r.Drawing() || !PageInPrintRange(r.PagesDone + 1)) {
    Fontscalefactor = 1.0;
    return P;
  }
  const int ARow = Row.Value();  // for the cell routines, which take the shown row as an int
  // A shown row's height on paper as a merged area's row.
  auto rowTerm = [&](TDisplRow R) {
    const int t = static_cast<int>(std::trunc((RowHeights(R.Value()) - 4) * r.PixelFactor));
    return t + (t >> 3) + 2 * r.Gap + ps->RowSpacing();
  };
  const TDisplRow rowEnd(RowCount());  // the first row past the grid's
  for (TDisplCol c = std::max(FromCol, TDisplCol(0)); c <= ToCol && (c + 1).Value() < static_cast<int>(Indents.size());
       ++c) {
    if (!IsPrintedCol(c)) continue;
    const TRealCol rc = RealColIndex(c);
    const TPoint ext = CellExt(rc.Value(), ARow);
    const int width = PrintCellWidth(c, rc, Row);
    int height = P;
    if (ps->NoAutoSizeRow() && ext.Y != 0) {
      height = 0;
      for (TDisplRow row = Row; row <= Row + ext.Y && row < rowEnd; ++row) height += rowTerm(row);
    } else if (!ps->NoAutoSizeRow()) {
      for (TDisplRow row = Row + 1; row <= Row + ext.Y && row < rowEnd; ++row) height += rowTerm(row);
    }
    const int left = Indents[c.Value()];
    const TRect cell(left, Y, left + width, Y - height);

    TCellBorders borders;
    switch (ps->Borders()) {
      case pbSingle:
      case pbDouble: borders = {cbTop, cbLeft, cbRight, cbBottom}; break;
      case pbHorizontal:
      case pbAroundHorizontal: borders = {cbTop, cbBottom}; break;
      case pbVertical:
      case pbAroundVertical: borders = {cbLeft, cbRight}; break;
      default: break;
    }
    TPen pen;
    pen.SetWidth(1);
    pen.SetColor(ps->BorderColor());
    GetCellPrintBorder(rc.Value(), ARow, &pen, borders);
    if (IsBaseCell(rc.Value(), ARow)) PrintCellContent(c, rc, Row, Y, P, cell, borders, pen.Width());
    PrintCellBorders(c, rc, Row, Y, P, FromCol, cell, borders, pen.Width(), pen.Color());
  }
  Fontscalefactor = 1.0;
  return P;
}

void DEreDuzeroVaro::PrintCellContent(TDisplCol DCol, TRealCol RCol, TDisplRow Row, int Y, int P, TRect Cell,
                                      TCellBorders Borders, int PenWidth) {
  TPrintRun& r = *FPrintRun;
  // The cell routines take the stored column and the shown row.
  const int rc = RCol.Value(), ARow = Row.Value();
  TPrintSettings* ps = FPrintSettings.get();
  TCanvas* cv = r.Canvas;
  r.MeasureFont = nullptr;  // the canvas font changes here
  TFont savedFont;
  savedFont.Assign(cv->Font());
  TBrush savedBrush;
  savedBrush.Assign(cv->Brush());
  TPen savedPen;
  savedPen.Assign(cv->Pen());

  TFont font;
  font.Assign(cv->Font());
  font.SetSize(ps->Font()->Size());
  TBrush brush;
  brush.Assign(cv->Brush());
  brush.SetStyle(bsSolid);
  TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  TAlignment ha = taLeftJustify;
  TVAlignment va = vtaTop;
  bool ww = WordWrap();  // as on the screen, the cell's own setting and OnGetWordWrap decide
  TCellGradientDirection gd = GradientVertical;
  TGridDrawState state;
  GetVisualProperties(DCol.Value(), ARow, state, true, false, true, &brush, colorTo, mirror, mirrorTo, &font, ha, va, ww,
                      gd);
  cv->Brush()->Assign(&brush);
  cv->Font()->Assign(&font);
  r.SetFontHeight(cv->Font(), MapFontHeight(font.Size()));

  String text = IsDataCell(rc, ARow) ? String() : GetFormattedCell(rc, ARow);
  uint8_t kind = ClassifyCellText(text, EnableHTML());
  if (kind == 3) text = GetPrintCellText(rc, ARow);

  PrintCellBackground(Cell, Borders, PenWidth, brush.Color(), colorTo);

  TAlignment align = taLeftJustify;
  TVAlignment valign = vtaTop;
  GetCellAlignment(rc, ARow, align, valign);
  (void)valign;
  int lineHeight = r.TextHeight(u"gh") + ps->RowSpacing();
  lineHeight += lineHeight >> 3;
  int angle = 0;
  const bool rotated = IsRotated(rc, ARow, angle);

  TRect area = Cell;
  TCellGraphic* graphic = ps->PrintGraphics() ? GetCellGraphic(rc, ARow) : nullptr;
  TRect graphicRect;
  if (graphic) {
    graphicRect = PlaceCellGraphicForPrint(graphic, Cell, area, RCol, Row, align, !text.empty());
    // A graphic that shows the cell's value in place of its text (a radio group, a data check
    // box, a progress bar, a rating) prints without the text, as it paints.
    int gw = 0, gh = 0;
    bool showText = true;
    TCellHAlign gha = haLeft;
    TCellVAlign gva = vaTop;
    GetCellGraphicExtent(rc, ARow, gw, gh, showText, gha, gva);
    const TCellType kind = graphic->CellType();
    if (kind == ctRadio || (!showText && kind != ctRotated && kind != ctRangeIndicator && kind != ctXPProgress)) text.clear();
  }

  cv->Brush()->SetStyle(bsClear);
  SetTextColor(cv->Handle(), ColorToRGB(font.Color()));
  const TPrintCellText x{text, area, align, va, angle, lineHeight, P, graphic, font.Color(), RCol, Row};
  if (kind == 1) {
    TRect d = r.DevRect(area);
    cv->Font()->SetSize(static_cast<int>(std::trunc(ps->Font()->Size() * r.FitScale)));
    THtmlDrawResult drawn;
    DrawHtmlText(cv, PrintHtmlRequest(text, d, r.DeviceRatio), drawn);
  } else if (kind == 2) {
    DrawRichCell(rc, ARow, r.DevRect(area), cv);
  } else if (!text.empty() && ww && ps->NoAutoSize() && !rotated) {
    PrintWrappedCellText(x);
  } else if (!text.empty() && !rotated && LineCount(text, FMultilinecells) != 1) {
    PrintCellTextLines(x);
  } else if (!text.empty()) {
    PrintCellTextLine(x, rotated);
  }
  cv->Brush()->SetStyle(bsSolid);
  if (graphic) PrintCellGraphic(graphic, graphicRect, area, RCol, Row);

  cv->Font()->Assign(&savedFont);
  cv->Brush()->Assign(&savedBrush);
  cv->Pen()->Assign(&savedPen);
  if (OnCustomCellDraw) {
    TRect d = r.DevRect(TRect(Cell.Left, Y, Cell.Right, Y - P));
    cv->Font()->SetSize(ps->Font()->Size());
    OnCustomCellDraw(this, cv, rc, ARow, TGridDrawState(), d, true);
    cv->Font()->Assign(&savedFont);
  }
}

// The cell's background, kept clear of the lines the cell does not draw itself: its colour,
// or a gradient to ColorTo.
void DEreDuzeroVaro::PrintCellBackground(TRect Cell, TCellBorders Borders, int PenWidth, TColor Color, TColor ColorTo) {
  TPrintRun& r = *FPrintRun;
  TRect bg = Cell;
  if (!Borders.Contains(cbLeft)) bg.Left += 2 * PenWidth;
  if (!Borders.Contains(cbTop)) bg.Top -= 2 * PenWidth;
  TRect d = r.DevRect(bg);
  if (ColorTo == clNone || ColorTo == Color || Color == clNone) {
    if (Color != clNone) r.Canvas->FillRect(d);
  } else {
    FillGradient(r.Canvas, ColorTo, Color, 64, d, false);
  }
}

namespace {
// Keeps a text HalfG clear of the cell's sides it is aligned to; the DrawText flags of the
// alignment.
UINT AlignPrintText(TAlignment Align, int HalfG, TRect& T) {
  if (Align == taRightJustify) {
    T.Right -= HalfG;
    return DT_RIGHT;
  }
  T.Left += HalfG;
  if (Align != taCenter) return 0;
  T.Right -= HalfG;
  return DT_CENTER;
}
}  // namespace

// The right edge of the band of columns being printed.
int DEreDuzeroVaro::PrintBandRight() const {
  const TPrintRun& r = *FPrintRun;
  return Indents[std::min((r.EndCol + 1).Value(), static_cast<int>(Indents.size()) - 1)];
}

// A text wrapped into the cell's width, as the cell's alignment places it.
void DEreDuzeroVaro::PrintWrappedCellText(const TPrintCellText& X) {
  TPrintRun& r = *FPrintRun;
  TRect t = X.Area;
  if (t.Right > r.W) t.Right = PrintBandRight();
  t.Left += static_cast<int>(std::lround(2 * r.PixelFactor));
  UINT flags = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL;
  flags |= AlignPrintText(X.Align, r.HalfG, t);
  TRect d = r.DevRect(t);
  DrawTextW(r.Canvas->Handle(), X.Text.c_str(), -1, &d, DrawTextBiDiModeFlags(flags));
}

// A text of several lines, one below the other; a cell of its own (no area) places the block
// by its vertical alignment.
void DEreDuzeroVaro::PrintCellTextLines(const TPrintCellText& X) {
  TPrintRun& r = *FPrintRun;
  TPrintSettings* ps = FPrintSettings.get();
  const std::vector<String> lines = PrintLines(X.Text, FMultilinecells, FURLShow && !FURLFull);
  const int n = static_cast<int>(lines.size());
  const int content = (X.LineHeight - ps->RowSpacing()) * n;
  int offset = 0;
  if (CellExt(X.Col.Value(), X.Row.Value()) == TPoint(0, 0)) {
    if (X.VA == vtaCenter) offset = (X.RowHeight - content) / 2;
    else if (X.VA == vtaBottom) offset = X.RowHeight - content;
  }
  const TRect& area = X.Area;
  int top = area.Top - offset;
  for (const String& l : lines) {
    const int lw = r.TextWidth(l);
    int x = area.Left + r.HalfG;
    if (X.Align == taRightJustify) x = area.Right - r.HalfG - lw;
    else if (X.Align == taCenter) x = area.Left + ((area.Right - area.Left) - lw) / 2;
    TRect d = r.DevRect(area);
    r.Canvas->TextRect(d, r.DX(x), r.DY(top), l);
    top = top - X.LineHeight + ps->RowSpacing();
  }
}

// The first line of the text, over the cell's rows (a merged area's too); where Rotated, every
// line of it, turned by the cell's angle.
void DEreDuzeroVaro::PrintCellTextLine(const TPrintCellText& X, bool Rotated) {
  TPrintRun& r = *FPrintRun;
  TPrintSettings* ps = FPrintSettings.get();
  TCanvas* cv = r.Canvas;
  const std::vector<String> lines = PrintLines(X.Text, Rotated, FURLShow && !FURLFull);
  String line = lines.empty() ? String() : lines[0];
  const TRect& area = X.Area;
  const int P = X.RowHeight;
  TRect t = area;
  t.Bottom = t.Top - P - ps->RowSpacing();
  if (t.Right > r.W) t.Right = PrintBandRight();
  const TPoint span = CellSpan(X.Col.Value(), X.Row.Value());
  if (span.Y > 0) t.Bottom -= (ps->RowSpacing() + P) * span.Y;
  if (X.Graphic && X.Graphic->CellVAlign() == vaUnderText) t.Bottom = std::max(t.Bottom, area.Bottom);  // above it
  if (Rotated) {
    // Escapement as on the screen; on a printer with the driver fix whose landscape turn is
    // not 270 the angle's sign flips.
    const int angle = X.Angle;
    const bool flip = r.Mode == plPrint && FPrinterDriverFix && GetPrinterOrientationAngle() != 270;
    TFont rot;
    rot.Assign(cv->Font());
    rot.SetOrientation((flip ? -10 : 10) * angle);
    const double a = angle * M_PI / 180.0;
    // The lines are placed as one block: as wide as the widest, as high as all of them.
    int cw = 0;
    for (const String& l : lines) cw = std::max(cw, r.TextWidth(l));
    const int lh = r.TextHeight(u"gh");
    const int bh = lh * static_cast<int>(lines.size());
    const int cwx = std::abs(static_cast<int>(std::trunc(std::cos(a) * cw)));
    const int sh = std::abs(static_cast<int>(std::trunc(std::sin(a) * bh)));
    const int sw = std::abs(static_cast<int>(std::trunc(std::sin(a) * cw)));
    const int ch = std::abs(static_cast<int>(std::trunc(std::cos(a) * bh)));
    const int haOrd = X.Align == taRightJustify ? 1 : X.Align == taCenter ? 2 : 0;
    const int vaOrd = X.VA == vtaBottom ? 2 : X.VA == vtaCenter ? 1 : 0;
    PlaceRotatedText(t, haOrd, vaOrd, -ch, -sw, sh, cwx, angle);
    cv->Font()->Assign(&rot);
    SetTextColor(cv->Handle(), ColorToRGB(X.FontColor));
    // Each line starts a line's height below the one before it, across the turned text (y up).
    const double turned = flip ? -a : a;
    for (size_t i = 0; i < lines.size(); ++i) {
      const double down = static_cast<double>(i) * lh;
      r.TextOut(t.Left + static_cast<int>(std::lround(std::sin(turned) * down)),
                t.Top - static_cast<int>(std::lround(std::cos(turned) * down)), lines[i]);
    }
    return;
  }
  UINT flags = DT_SINGLELINE | DT_NOPREFIX | DT_EDITCONTROL;
  if (FEnhTextSize && ps->NoAutoSize()) flags |= DT_END_ELLIPSIS;
  flags |= AlignPrintText(X.Align, r.HalfG, t);
  if (X.VA == vtaCenter) flags |= DT_VCENTER;
  else if (X.VA == vtaBottom) flags |= DT_BOTTOM;
  TRect d = r.DevRect(t);
  DrawTextW(cv->Handle(), line.c_str(), -1, &d, flags);
}

void DEreDuzeroVaro::PrintCellBorders(TDisplCol ACol, TRealCol RCol, TDisplRow Row, int Y, int P, TDisplCol FromCol,
                                      TRect Cell, TCellBorders Borders, int PenWidth, TColor PenColor) {
  TPrintRun& r = *FPrintRun;
  TCanvas* cv = r.Canvas;
  const int rc = RCol.Value(), ARow = Row.Value();  // for the merge queries: stored column, shown row
  if (!IsBaseCell(rc, ARow)) {
    const TPoint ext = CellExt(rc, ARow);
    if (ext.X >= 1) Borders = Borders - cbLeft - cbRight;
    if (ext.Y >= 1) Borders = Borders - cbTop - cbBottom;
    if (IsYMergedCell(rc, ARow) && ext.Y == 0) Borders -= cbTop;
    if (IsXMergedCell(rc, ARow) && ext.X == 0) Borders -= cbLeft;
  }
  if (Borders.Empty()) return;
  // Widths are screen pixels: on paper they become 0.1 mm.
  const int width = r.Mode == plPrint ? static_cast<int>(std::lround(PenWidth * r.PixelFactor)) : PenWidth;
  TPen saved;
  saved.Assign(cv->Pen());
  cv->Pen()->SetColor(PenColor);
  cv->Pen()->SetStyle(FPrintSettings->BorderStyle());
  cv->Pen()->SetWidth(r.PenPixels(width));
  TRect R = Cell;
  if (R.Bottom < r.H + FPrintSettings->FooterSize()) {
    R.Bottom = Y - P;
    Borders -= cbBottom;
  }
  if (R.Right > r.W) R.Right = PrintBandRight();
  // The band's first column and the grid's last shown one draw their outer lines inside.
  if (Borders.Contains(cbLeft)) {
    const int x = FromCol >= ACol ? R.Left : R.Left - width;
    r.Line(x, R.Top, x, R.Bottom);
  }
  if (Borders.Contains(cbRight)) {
    const int x = ACol == TDisplCol(ColCount() - 1) ? R.Right : R.Right - width;
    r.Line(x, R.Top, x, R.Bottom);
  }
  if (Borders.Contains(cbTop)) r.Line(R.Left, R.Top, R.Right, R.Top);
  if (Borders.Contains(cbBottom)) r.Line(R.Left, R.Bottom, R.Right, R.Bottom);
  cv->Pen()->Assign(&saved);
}

TRect DEreDuzeroVaro::PlaceCellGraphicForPrint(TCellGraphic* G, TRect Cell, TRect& TextArea, TRealCol RCol,
                                               TDisplRow ARow, TAlignment HA, bool HasText) {
  TPrintRun& r = *FPrintRun;
  const int cw = Cell.Right - Cell.Left, chh = Cell.Top - Cell.Bottom;
  TPoint s = GetCellGraphicPrintSize(RCol.Value(), ARow.Value(), cw, chh, r.FitScale);
  const int w = static_cast<int>(std::lround(s.X * r.PixelFactor)), h = static_cast<int>(std::lround(s.Y * r.PixelFactor));
  TRect R;
  switch (G->CellHAlign()) {
    case haLeft:
    case haBeforeText:
      R.Left = Cell.Left + static_cast<int>(std::lround(r.PixelFactor));
      R.Right = R.Left + w;
      TextArea.Left = R.Right;
      break;
    case haRight:
    case haAfterText:
      R.Right = Cell.Right;
      R.Left = R.Right - w;
      TextArea.Right = R.Left;
      break;
    case haCenter:
      R.Left = Cell.Left + (cw - w) / 2;
      R.Right = R.Left + w;
      break;
    case haFull:
      R.Left = Cell.Left;
      R.Right = Cell.Right;
      break;
  }
  switch (G->CellVAlign()) {
    case vaTop:
      R.Top = Cell.Top;
      R.Bottom = R.Top - h;
      break;
    case vaBottom:
      R.Top = Cell.Bottom + h;
      R.Bottom = Cell.Bottom;
      break;
    case vaCenter:
      R.Top = Cell.Top - (chh - h) / 2;
      R.Bottom = R.Top - h;
      break;
    case vaUnderText:
      R.Top = Cell.Bottom + h;
      R.Bottom = Cell.Bottom;
      TextArea.Bottom = R.Top;
      break;
    case vaAboveText:
      R.Top = Cell.Top;
      R.Bottom = R.Top - h;
      TextArea.Top = R.Bottom;
      break;
    case vaFull:
      R.Top = Cell.Top;
      R.Bottom = Cell.Bottom;
      break;
  }
  const TCellType t = G->CellType();
  const bool check = t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox || t == ctRowCheckBox || t == ctRadioButton;
  if (check && !HasText) {
    if (HA == taRightJustify) {
      R.Right = TextArea.Right;
      R.Left = R.Right - w;
      TextArea.Right = R.Left;
    } else if (HA == taCenter) {
      R.Left = Cell.Left + (cw - w) / 2;
      R.Right = R.Left + w;
    }
  }
  return R;
}

// Kept whole: one short case per graphic kind, as the screen's painter has them.
void DEreDuzeroVaro::PrintCellGraphic(TCellGraphic* G, TRect R, TRect TextArea, TRealCol RCol, TDisplRow Row) {
  TPrintRun& r = *FPrintRun;
  TCanvas* cv = r.Canvas;
  const int rc = RCol.Value(), ARow = Row.Value();  // for the cell routines: stored column, shown row
  auto stretch = [&](TGraphic* Graphic, TRect Into) {
    if (Graphic) cv->StretchDraw(r.DevRect(Into), Graphic);
  };
  auto imageBitmap = [&](int Index, TBitmap& B) {
    TCustomImageList* images = GetImageList(rc, ARow);
    if (!images) return false;
    B.SetWidth(images->Width());
    B.SetHeight(images->Height());
    B.Canvas()->Brush()->SetColor(cv->Brush()->Color());
    B.Canvas()->Pen()->SetColor(cv->Brush()->Color());
    B.Canvas()->Rectangle(0, 0, B.Width(), B.Height());
    images->Draw(B.Canvas(), 0, 0, Index, true);
    return true;
  };
  switch (G->CellType()) {
    case ctBitmap:
      stretch(G->CellBitmap(), R);
      break;
    case ctIcon:
      if (TIcon* icon = G->CellIcon(); icon && !icon->Empty()) PrintIcon(cv, r.DevRect(R), icon);
      break;
    case ctImageList:
    case ctDataImage: {
      TBitmap b;
      if (imageBitmap(G->CellType() == ctImageList ? G->CellIndex() : Ints(rc, ARow), b)) stretch(&b, R);
      break;
    }
    case ctImages: {
      TIntList* list = GetCellImages(rc, ARow);
      TCustomImageList* images = GetImageList(rc, ARow);
      if (!list || !images) break;
      const int w = static_cast<int>(std::lround(images->Width() * r.PixelFactor));
      const int h = static_cast<int>(std::lround(images->Height() * r.PixelFactor));
      for (int i = 0; i < list->Count(); ++i) {
        TBitmap b;
        if (!imageBitmap(list->Items(i), b)) break;
        TRect into = R;
        if (G->CellBoolean()) {
          into.Left = R.Left + i * w;
          into.Right = R.Left + (i + 1) * w;
        } else {
          into.Top = R.Top - i * h;
          into.Bottom = R.Top - (i + 1) * h;
        }
        stretch(&b, into);
      }
      break;
    }
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox: {
      const TPoint s = GetCellGraphicSize(rc, ARow);
      R.Bottom = R.Top - static_cast<int>(std::lround(s.Y * r.PixelFactor));
      bool checked = false;
      GetCheckBoxState(rc, RealRowIndex(ARow), checked);
      UINT state = DFCS_BUTTONCHECK | (checked ? DFCS_CHECKED : 0u) |
                   (FControlLook->ControlStyle() == csFlat ? DFCS_FLAT : 0u);
      TRect d = r.DevRect(R);
      DrawFrameControl(cv->Handle(), &d, DFC_BUTTON, state);
      break;
    }
    case ctRadio: {
      TStrings* captions = GetRadioStrings(rc, ARow);
      DrawRadioGroup(cv, r.DevRect(R), captions ? captions->Count() : 0, G->CellIndex(), G->CellBoolean(), false,
                     captions, false, rc, ARow, FControlLook->ControlStyle(), r.PixelFactor * r.DevX, true);
      break;
    }
    case ctNode: {
      TPen saved;
      saved.Assign(cv->Pen());
      cv->Pen()->SetColor(FCellNode->NodeColor());
      cv->Pen()->SetWidth(r.PenPixels(2));
      const int cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
      const TRect sq(cx - 10, cy + 10, cx + 10, cy - 10);
      r.Line(sq.Left, sq.Top, sq.Right, sq.Top);
      cv->LineTo(r.DX(sq.Right), r.DY(sq.Bottom));
      cv->LineTo(r.DX(sq.Left), r.DY(sq.Bottom));
      cv->LineTo(r.DX(sq.Left), r.DY(sq.Top));
      r.Line(sq.Left, cy, sq.Right - 2, cy);
      if (G->CellBoolean()) r.Line(cx, sq.Top, cx, sq.Bottom + 2);
      cv->Pen()->Assign(&saved);
      break;
    }
    case ctPicture:
    case ctFilePicture: {
      if (TPicture* p = G->CellPicture()) stretch(p->Graphic(), R);
      break;
    }
    case ctProgress: {
      const int inset = static_cast<int>(std::lround(2 * r.PixelFactor));
      R.Top -= inset;
      R.Bottom += 2 * inset;
      R.Right = TextArea.Right;
      // The bar stays in its row, which on paper may be lower than on the screen.
      R.Bottom = std::max(R.Bottom, TextArea.Bottom + inset);
      const TRect bar = r.DevRect(R);
      DrawProgressGraphic(cv, bar, G, PaintNumber(RCol, Row));
      // The bar's frame of one device pixel does not show on paper: its scale is framed as
      // wide as the printed borders, so that the value reads against it.
      const TColor edge = FControlLook->ProgressBorderColor() == clNone ? clGray : FControlLook->ProgressBorderColor();
      const int mx = FControlLook->ProgressMarginX(), my = FControlLook->ProgressMarginY();
      const TRect scale(bar.Left + mx - 1, bar.Top + my - 1, bar.Right - mx, bar.Bottom - my);
      TPen saved;
      saved.Assign(cv->Pen());
      cv->Pen()->SetStyle(psSolid);
      cv->Pen()->SetColor(edge);
      cv->Pen()->SetWidth(r.PenPixels(2));
      cv->MoveTo(scale.Left, scale.Top);
      cv->LineTo(scale.Right, scale.Top);
      cv->LineTo(scale.Right, scale.Bottom);
      cv->LineTo(scale.Left, scale.Bottom);
      cv->LineTo(scale.Left, scale.Top);
      cv->Pen()->Assign(&saved);
      cv->Pen()->SetColor(clBlack);
      break;
    }
    case ctRating: {
      // The stars at their screen size and spacing in paper units.
      const int size = static_cast<int>(std::lround(16 * r.PixelFactor));
      const int step = static_cast<int>(std::lround(18 * r.PixelFactor));
      DrawRatingStars(cv, r.DX(R.Left), r.DY(R.Top), r.DX(R.Left + size) - r.DX(R.Left),
                      r.DX(R.Left + step) - r.DX(R.Left), G, PaintNumber(RCol, Row));
      break;
    }
    case ctProgressPie:
      DrawProgressPie(cv, r.DevRect(R), G->CellBitmapColor(), static_cast<int>(LimitPercent(G->CellAngle())), false);
      break;
    case ctInterface:
      // The object draws itself on a bitmap of the size it asks for (R's where it names none),
      // which is then stretched into R.
      if (auto* d = dynamic_cast<IGridCellDraw*>(G->CellInterface())) {
        int w = d->GetWidth(), h = std::abs(d->GetHeight());
        if (w == 0) w = R.Right - R.Left;
        if (h == 0) h = std::abs(R.Top - R.Bottom);
        w = std::clamp(w, 1, kMaxDrawnSide);
        h = std::clamp(h, 1, kMaxDrawnSide);
        TBitmap b(w, h);
        b.Canvas()->Brush()->SetColor(clWhite);
        b.Canvas()->FillRect(TRect(0, 0, w, h));
        d->Draw(b.Canvas(), TRect(0, 0, w - 1, h - 1), rc, ARow, false, this);
        stretch(&b, R);
      }
      break;
    default:
      break;
  }
}
