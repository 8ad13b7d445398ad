// TFooterPanel: the floating footer's strip at the bottom of a string grid.
#include "grid/find/AdvGridFooterPanel.h"

#include <algorithm>

#include "controls/HtmlText.h"
#include "grid/AdvGrid.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"

// FGrid stays null when the owner is not a DEreDuzeroVaro, and CreateWnd, Paint and the mouse
// handlers then return early; with no bevel and no caption, everything on the strip comes from
// Paint.
TFooterPanel::TFooterPanel(TComponent* AOwner) : TCustomPanel(AOwner), FGrid(dynamic_cast<DEreDuzeroVaro*>(AOwner)) {
  SetBevelOuter(bvNone);
  SetShowCaption(false);
}

void TFooterPanel::CreateWnd() {
  TCustomPanel::CreateWnd();
  if (!FGrid) return;
  TFloatingFooter* ff = FGrid->FloatingFooter();
  // A hidden footer's window is created with height zero, so it takes no room under the grid until
  // SetVisible sizes it.
  SetHeight(ff->Visible() ? ff->Height() : 0);
  if (FGrid->OnCreatedFloatingFooter) FGrid->OnCreatedFloatingFooter(FGrid);
}

// Fixed columns come first, then the scrollable ones from LeftCol to ColCount, whether or not they
// fit; e.g. FixedCols 1, LeftCol 3, ColCount 6 gives 0, 3, 4, 5, and the max keeps a LeftCol
// inside the fixed area from listing fixed columns twice.
std::vector<TDisplCol> TFooterPanel::ShownColumns() {
  std::vector<TDisplCol> cols;
  const TDisplCol fixedEnd(FGrid->FixedCols()), end(FGrid->ColCount());
  for (TDisplCol c(0); c < fixedEnd && c < end; ++c) cols.push_back(c);
  for (TDisplCol c = std::max(TDisplCol(FGrid->LeftCol()), fixedEnd); c < end; ++c) cols.push_back(c);
  return cols;
}

int TFooterPanel::ColumnsLeft() {
  // Where the grid's first column starts (inside its own border), counted from the side the
  // columns start at.
  return FGrid->ColCount() > 0 ? std::max(0, FGrid->MirrorRect(FGrid->CalcCellRect(0, 0)).Left) : 0;
}

// The right edge of the last listed column, which can lie past the panel's width; the painters
// fill beyond it with the grid's colour.
int TFooterPanel::ColumnsWidth() {
  int w = ColumnsLeft();
  for (TDisplCol c : ShownColumns()) w += FGrid->ColWidths(c.Value());
  return w;
}

// Walks the shown columns adding widths until the running edge passes X. For example, with a left
// of 2 and widths 64 and 30, X 70 passes the first edge (66) and stops at the second (96), so it
// gives the second column. It answers a display column, and -1 past the last one.
int TFooterPanel::ColumnAt(int X) {
  // A mirrored grid's columns run from the right edge.
  if (FGrid->UseRightToLeftAlignment()) X = Width() - 1 - X;
  int x = ColumnsLeft();
  for (TDisplCol c : ShownColumns()) {
    x += FGrid->ColWidths(c.Value());
    if (x > X) return c.Value();
  }
  return -1;
}

// Each "<#n>" is replaced by Cells(n, Row()), the current row's cell. For example, "Name: <#1>"
// gives "Name: Ann" when that cell holds Ann. A number that doesn't parse or is out of range drops
// the tag and inserts nothing.
String TFooterPanel::ExpandTemplate(const String& Template) {
  String result;
  size_t pos = 0;
  for (;;) {
    const size_t tag = Template.find(u"<#", pos);
    if (tag == String::npos) break;
    const size_t close = Template.find(u'>', tag + 2);
    // A tag without its end is kept as text, and the scan ends.
    if (close == String::npos) break;
    result += Template.substr(pos, tag - pos);
    int32_t col = 0;
    if (TryStrToInt(Template.substr(tag + 2, close - tag - 2), col) && col >= 0 && col < FGrid->AllColCount())
      result += FGrid->Cells(col, FGrid->Row());
    pos = close + 1;
  }
  // The text after the last full tag, including an unterminated "<#", is copied unchanged.
  result += Template.substr(pos);
  return result;
}

// ===========================================================================
// Painting

void TFooterPanel::Paint() {
  if (!FGrid) return;
  TFloatingFooter* ff = FGrid->FloatingFooter();
  int w = Width();
  // Under a mirrored grid the strip is painted left to right on a mirrored canvas, so its
  // cells line up with the grid's; texts are drawn the right way round into them.
  HDC dc = Canvas()->Handle();
  const int oldAxis = SetMirrorAxis(dc, FGrid->UseRightToLeftAlignment() ? Width() : 0);
  // The guard puts back the canvas's former mirror axis on every way out of Paint.
  TScopeGuard restore([dc, oldAxis] { SetMirrorAxis(dc, oldAxis); });
  switch (ff->FooterStyle()) {
    case fsFixedLastRow: w = PaintLastRow(); break;
    case fsColumnPreview: w = PaintColumnPreview(); break;
    case fsCustomPreview: w = PaintTemplatePreview(); break;
    case fsCustomPaint: w = PaintCustom(); break;
  }
  // The top border runs only as far as the painter's returned width, so it ends with the painted
  // cells.
  if (ff->BorderColor() != clNone) {
    TCanvas* c = Canvas();
    c->Pen()->SetColor(ff->BorderColor());
    c->MoveTo(0, 0);
    c->LineTo(w, 0);
  }
}

int TFooterPanel::PaintLastRow() {
  TCanvas* canvas = Canvas();
  TFloatingFooter* ff = FGrid->FloatingFooter();
  const TRect client = ClientRect();
  const int cw = ColumnsWidth();
  // Brings stale column totals up to date before any footer cell is read for drawing.
  FGrid->FlushFooterCalc();
  const int R = FGrid->RowCount() - 1;  // the footer row (display), for the cell stores' int members
  canvas->Brush()->SetColor(ff->Color());
  canvas->Pen()->SetColor(ff->Color());
  canvas->FillRect(TRect(0, client.Top, std::min(cw, client.Right), client.Bottom));
  if (cw < client.Right) {
    canvas->Brush()->SetColor(FGrid->Color());
    canvas->FillRect(TRect(cw, client.Top, client.Right, client.Bottom));
  }
  // With no rows only the background is painted, and the zero width leaves the border line empty.
  if (R < 0) return 0;
  const TGridOptions opts = FGrid->Options();
  const bool vert = opts.Contains(goFixedVertLine), horz = opts.Contains(goFixedHorzLine);
  const TGridLook look = FGrid->Look();
  // In these looks, unless the grid is flat, each cell gets a white line at its left edge under a
  // vertical grid line.
  const bool whiteLeft =
      vert && (look == glSoft || look == glZOL || look == glXP || look == glVista) && !FGrid->Flat();
  const std::vector<TDisplCol> cols = ShownColumns();
  const int left = ColumnsLeft();

  // Cell frames: each cell takes its column's width, its grid line drawn at its right edge.
  int x = left;
  for (TDisplCol c : cols) {
    const bool fixed = c < TDisplCol(FGrid->FixedCols());
    const int x0 = x;
    if (whiteLeft) {
      canvas->Pen()->SetColor(clWhite);
      canvas->MoveTo(x0, client.Bottom);
      canvas->LineTo(x0, client.Top);
    }
    x += FGrid->ColWidths(c.Value());
    if (horz) {
      canvas->Pen()->SetColor(FGrid->GridLineColor());
      canvas->MoveTo(x0, client.Top);
      canvas->LineTo(x - 1, client.Top);
    }
    if (vert) {
      // Dividers of scrollable columns use a fixed colour, except in the Vista look; fixed columns
      // use the grid line colour.
      canvas->Pen()->SetColor(!fixed && look != glVista ? TColor(0x808080) : FGrid->GridLineColor());
      canvas->MoveTo(x - 1, client.Top);
      canvas->LineTo(x - 1, client.Bottom);
    }
  }

  // Cell contents.
  TRect r(0, client.Top + (horz ? 1 : 0), 0, client.Bottom);
  int right = left;
  x = left;
  for (size_t i = 0; i < cols.size(); ++i) {
    const TDisplCol c = cols[i];
    const bool fixed = c < TDisplCol(FGrid->FixedCols());
    r.Left = x;
    r.Right = x + FGrid->ColWidths(c.Value());
    x = r.Right;
    const TRealCol rc = FGrid->RealColIndex(c);
    // Skipped covered cells have already advanced x, so the next column still starts in its own
    // place.
    if (!FGrid->IsBaseCell(rc.Value(), R)) continue;  // covered by a merged cell painted at its base
    if (FGrid->IsMergedCell(rc.Value(), R)) {
      // The merged cell reaches over the shown columns it covers; its span counts real columns.
      const TRealCol lastCovered = rc + FGrid->CellSpan(rc.Value(), R).X;
      for (size_t k = i + 1; k < cols.size() && FGrid->RealColIndex(cols[k]) <= lastCovered; ++k)
        r.Right += FGrid->ColWidths(cols[k].Value());
    }
    if (!fixed) {
      // The brush starts as clNone, so the handler colours the cell only if it sets a colour; note
      // it is given the row before the column.
      if (FGrid->OnGetCellColor) {
        TBrush brush;
        brush.SetColor(clNone);
        TFont font;
        FGrid->OnGetCellColor(FGrid, R, rc.Value(), TGridDrawState{gdFixed}, &brush, &font);
        if (brush.Color() != clNone) {
          canvas->Brush()->SetColor(brush.Color());
          canvas->FillRect(r);
        }
      }
      const TColor own = FGrid->Colors(rc.Value(), R);
      // A colour stored on the cell is painted after the handler's, so it wins.
      if (own != clNone) {
        canvas->Brush()->SetColor(own);
        canvas->FillRect(r);
      }
    }
    // Non-fixed cells go to OnFooterPaint with the display column when it is set; fixed cells are
    // always drawn by the grid.
    if (!fixed && FGrid->OnFooterPaint) FGrid->OnFooterPaint(this, c.Value(), canvas, r);
    else FGrid->DrawCellContents(canvas, c.Value(), R, r, TGridDrawState{gdFixed});
    // The painted cells' right edge is what Paint uses as the border's length.
    right = r.Right;
  }
  return right;
}

// Fills the strip up to W and draws a raised frame: dark bottom and right edges, white top and
// left.
void TFooterPanel::PaintPreviewFrame(int W) {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  canvas->Brush()->SetColor(FGrid->FloatingFooter()->Color());
  canvas->FillRect(TRect(0, client.Top, W, client.Bottom));
  canvas->Pen()->SetColor(TColor(0x808080));
  canvas->MoveTo(0, client.Bottom - 1);
  canvas->LineTo(W - 1, client.Bottom - 1);
  canvas->LineTo(W - 1, client.Top);
  canvas->Pen()->SetColor(clWhite);
  canvas->LineTo(0, client.Top);
  canvas->LineTo(0, client.Bottom - 1);
}

int TFooterPanel::PaintColumnPreview() {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  const int cw = ColumnsWidth();
  PaintPreviewFrame(cw);
  {
    // For this block the selection text colour is black, so the current row's cell is previewed in
    // black; the old colour returns at the block's end.
    TValueScope selection(FGrid->FSelectionTextColor, clBlack);
    const TRect area(0, client.Top, cw, client.Bottom);
    TFloatingFooter* ff = FGrid->FloatingFooter();
    // The handler gets Column whatever its value; the grid draws it only when it is a valid
    // display column, taken from the current row.
    if (FGrid->OnFooterPaint) FGrid->OnFooterPaint(this, ff->Column(), canvas, area);
    else if (ff->Column() >= 0 && ff->Column() < FGrid->ColCount())
      FGrid->DrawCellContents(canvas, ff->Column(), FGrid->Row(), area, TGridDrawState{});
  }
  if (cw < client.Right) {
    canvas->Brush()->SetColor(FGrid->Color());
    canvas->FillRect(TRect(cw, client.Top, client.Right, client.Bottom));
  }
  return cw;
}

int TFooterPanel::PaintTemplatePreview() {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  const int cw = ColumnsWidth();
  PaintPreviewFrame(cw);
  {
    TValueScope selection(FGrid->FSelectionTextColor, clBlack);
    const String text = ExpandTemplate(FGrid->FloatingFooter()->CustomTemplate());
    TRect area(0, client.Top + 2, cw, client.Bottom);
    canvas->Brush()->SetStyle(bsClear);
    // Undoes Paint's mirroring for the HTML text, and the area is flipped so it lands in the same
    // place.
    const TUnmirroredDC unmirrored(canvas->Handle());
    area = unmirrored.Flip(area);
    THtmlDrawRequest html(text, area);
    html.Images = FGrid->GridImages();
    html.HitX = html.HitY = 0;
    // With EnhTextSize on, the template's text is not word-wrapped.
    html.WordWrap = !FGrid->EnhTextSize();
    html.AnchorColor = FGrid->URLColor();
    html.PictureCache = FGrid->ImageCache();
    html.PicContainer = FGrid->PictureContainer();
    THtmlDrawResult drawn;
    DrawHtmlText(canvas, html, drawn);
    canvas->Brush()->SetStyle(bsSolid);
  }
  if (cw < client.Right) {
    canvas->Brush()->SetColor(FGrid->Color());
    canvas->FillRect(TRect(cw, client.Top, client.Right, client.Bottom));
  }
  return cw;
}

int TFooterPanel::PaintCustom() {
  const TRect client = ClientRect();
  // Without an OnFooterPaint handler nothing is painted; the full client width is returned so the
  // border spans the strip.
  if (FGrid->OnFooterPaint) FGrid->OnFooterPaint(this, FGrid->FloatingFooter()->Column(), Canvas(), client);
  return client.Right;
}

// ===========================================================================
// Mouse and hints

void TFooterPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseUp(Button, Shift, X, Y);
  if (!FGrid) return;
  // A click fires the grid's OnClick, then OnClickCell with the footer row first and the column
  // under X, which can be -1.
  if (FGrid->OnClick) FGrid->OnClick(FGrid);
  if (FGrid->OnClickCell) FGrid->OnClickCell(FGrid, FGrid->RowCount() - 1, ColumnAt(X));
}

void TFooterPanel::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseMove(Shift, X, Y);
  if (!FGrid || !ShowHint()) return;
  const int col = ColumnAt(X);
  // Once a hint has been shown for a column, moving to another column cancels it so the next hint
  // is asked for that column.
  if (FLastHintX >= 0 && col != FLastHintX) {
    Application->CancelHint();
    FLastHintX = col;
  }
}

void TFooterPanel::CMHintShow(TMessage& Message) {
  auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
  const int col = info && FGrid ? ColumnAt(info->CursorPos.X) : -1;
  // OnGridHint may rewrite HintStr for the footer cell under the cursor; Result 0 lets the hint
  // show, 1 suppresses it when ShowHint is off.
  if (info && col >= 0 && FGrid->OnGridHint) FGrid->OnGridHint(FGrid, FGrid->RowCount() - 1, col, info->HintStr);
  FLastHintX = ShowHint() && col >= 0 ? col : -1;
  Message.Result = ShowHint() ? 0 : 1;
}

void TFooterPanel::CMMouseLeave(TMessage& Message) {
  TCustomPanel::CMMouseLeave(Message);
  // Forgets the hinted column so re-entering the strip doesn't cancel a fresh hint.
  FLastHintX = -1;
}
