// The text step of the cell painter: filter glyph, the cell's share of the background picture
// or gradient, the selection rectangle, then the cell text as tagged text or plain text (with
// the URL look), and the sort indicator of a sorted header. Also the grid-wide background
// copiers and the sort indicator painter.

#include <algorithm>
#include <cmath>
#include <optional>

#include "controls/HtmlText.h"
#include "controls/VevAzez.h"
#include "grid/AdvGrid.h"
#include "grid/AdvGridHelpers_p.h"
#include "grid/find/AdvGridHilights_p.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinUser.h"

namespace {

// The part of a URL text shown without the full URL: everything after "://", else after
// "mailto:".
String ShortUrl(const String& S) {
  size_t p = S.find(u"://");
  if (p != String::npos) return S.substr(p + 3);
  p = S.find(u"mailto:");
  if (p != String::npos) return S.substr(p + 7);
  return S;
}

bool MouseButtonHeld() {
  // GetKeyState sets the high bit, giving a negative value, while the key is down.
  return GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0 || GetKeyState(VK_MBUTTON) < 0;
}

// It tests the same two markers that ShortUrl cuts at, so any text accepted here is shortened
// there.
bool IsUrlText(const String& S) { return S.find(u"://") != String::npos || S.find(u"mailto:") != String::npos; }

// A number inside 0..Count-1 wrapped, for tile phases (Count > 0).
int Wrap(int Value, int Count) {
  // The % operator keeps the sign of Value, so a negative remainder is moved up by Count; Wrap(-3,
  // 10) gives 7 and Wrap(23, 10) gives 3.
  int m = Value % Count;
  return m < 0 ? m + Count : m;
}

}  // namespace

void DEreDuzeroVaro::DrawTransparent(TCanvas* ACanvas, int X, int Y, TBitmap* Bitmap) {
  if (!Bitmap || Bitmap->Empty()) return;
  // The transparent flag is switched on only for this draw and switched back, so a bitmap that was
  // opaque stays opaque for its other users.
  bool was = Bitmap->Transparent();
  if (!was) Bitmap->SetTransparent(true);
  // On a mirrored canvas the bitmap goes the right way round at its mirrored place.
  const TUnmirroredDC upright(ACanvas->Handle());
  const TRect at = upright.Flip(TRect(X, Y, X + Bitmap->Width(), Y + Bitmap->Height()));
  ACanvas->Draw(at.Left, at.Top, Bitmap);
  if (!was) Bitmap->SetTransparent(false);
}

// ===========================================================================
// Background

void DEreDuzeroVaro::PaintBackgroundPicture(TRect R) {
  // The picture sits at the background's Left/Top in client coordinates; only its overlap with R
  // is copied, from the matching spot in the bitmap.
  TBitmap* bmp = FBackGround->Bitmap();
  if (bmp->Empty()) return;
  const TRect pic(FBackGround->Left(), FBackGround->Top(), FBackGround->Left() + bmp->Width(),
                  FBackGround->Top() + bmp->Height());
  RECT part;
  if (!IntersectRect(&part, &pic, &R)) return;
  // With the picture at (10,10) and R = (0,0,40,40), the overlap is (10,10,40,40) and the source
  // is (0,0,30,30) of the bitmap.
  Canvas()->CopyRect(part, bmp->Canvas(),
                     TRect(part.Left - pic.Left, part.Top - pic.Top, part.Right - pic.Left, part.Bottom - pic.Top));
}

void DEreDuzeroVaro::PaintBackgroundTiled(TRect R) {
  TBitmap* bmp = FBackGround->Bitmap();
  if (bmp->Empty()) return;
  const int w = bmp->Width(), h = bmp->Height();
  // Tiles step by the bitmap's size from just above and left of R; std::min trims the last tile in
  // each row and column to R, so with w = 32 and 20 pixels left before R.Right only 20 columns are
  // copied.
  for (int y = R.Top - 1; y < R.Bottom; y += h)
    for (int x = R.Left - 1; x < R.Right; x += w) {
      int cw = std::min(w, R.Right - x), ch = std::min(h, R.Bottom - y);
      Canvas()->CopyRect(TRect(x, y, x + cw, y + ch), bmp->Canvas(), TRect(0, 0, cw, ch));
    }
}

void DEreDuzeroVaro::PaintCellBackgroundPicture(const TCellPaint& P, const TRect& R) {
  TBitmap* bmp = FBackGround->Bitmap();
  TCanvas* c = P.Canvas;
  // Every display mode other than tiling copies the overlap of the placed picture with the cell,
  // the same way as PaintBackgroundPicture, but onto the cell's canvas.
  if (FBackGround->Display() != bdTile) {
    const TRect pic(FBackGround->Left(), FBackGround->Top(), FBackGround->Left() + bmp->Width(),
                    FBackGround->Top() + bmp->Height());
    RECT part;
    if (!IntersectRect(&part, &pic, &R)) return;
    c->CopyRect(part, bmp->Canvas(),
                TRect(part.Left - pic.Left, part.Top - pic.Top, part.Right - pic.Left, part.Bottom - pic.Top));
    return;
  }
  // Tiles continue across cells: the phase is the distance from the first background
  // column (row) to this one, modulo the picture's size.
  const bool normal = FBackGround->Cells() == bcNormal;
  // Shown columns and rows, summed through the base grid's int sizes.
  const int firstCol = normal ? FixedCols() : 0, firstRow = normal ? FixedRows() : 0;
  const int w = bmp->Width(), h = bmp->Height();
  int px = 0, py = 0;
  // Example: columns 1 and 2 are 64 wide, the picture is 100 wide and this is column 3, so px =
  // 128, wrapped to 28.
  for (int i = firstCol; i < P.ACol.Value(); ++i) px += ColWidths(i);
  for (int i = firstRow; i < P.ARow.Value(); ++i) py += RowHeights(i);
  px = Wrap(px, w);
  py = Wrap(py, h);
  int sy = py;
  // The first tile row starts at bitmap row sy and is h - sy high; sy then drops to 0 so later
  // rows start at the bitmap's top. With h = 50 and py = 28, the first row copies bitmap rows
  // 28..50, a height of 22.
  for (int y = R.Top - 1; y < R.Bottom; y += h - sy, sy = 0) {
    int sx = px;
    for (int x = R.Left - 1; x < R.Right; x += w - sx, sx = 0) {
      // Each piece is trimmed both by what is left of the bitmap after the phase and by what is
      // left of R.
      int cw = std::min(w - sx, R.Right - x), ch = std::min(h - sy, R.Bottom - y);
      c->CopyRect(TRect(x, y, x + cw, y + ch), bmp->Canvas(), TRect(sx, sy, sx + cw, sy + ch));
    }
  }
}

void DEreDuzeroVaro::PaintCellBackgroundGradient(const TCellPaint& P, const TRect& R) {
  TCanvas* c = P.Canvas;
  const bool horz = FBackGround->Display() == bdGradientHorz;
  const TRect client = ClientRect();
  // The gradient runs across the whole client width (or height), and each cell takes the colours
  // at its own edges, so neighbouring cells join into one continuous gradient.
  const int span = horz ? client.Width() : client.Height();
  // A zero or negative span would leave nothing to interpolate over, so nothing is painted.
  if (span <= 0) return;
  auto at = [&](int Pos) {
    // Clamping gives cells lying partly outside the client area the end colours; with span 400, a
    // cell from 100 to 200 runs from the colour at a quarter to the colour at half.
    Pos = std::clamp(Pos, 0, span);
    return InterpolateColor(FBackGround->Color(), FBackGround->ColorTo(), 0, span, Pos);
  };
  TColor from = horz ? at(R.Left) : at(R.Top), to = horz ? at(R.Right) : at(R.Bottom);
  c->Brush()->SetColor(to);
  c->Pen()->SetColor(to);
  // The gradient is drawn in 128 steps from the near edge's colour to the far edge's colour.
  FillGradient(c, from, to, 128, R, horz);
}

void DEreDuzeroVaro::PaintSelectionRectangle(const TCellPaint& P, const TRect& R) {
  TGridRect sel = Selection();
  int l = std::min(sel.Left, sel.Right), r = std::max(sel.Left, sel.Right);
  int t = std::min(sel.Top, sel.Bottom), b = std::max(sel.Top, sel.Bottom);
  // When the selection's top-left is a merged cell, the outline starts at that merge's base cell,
  // so it encloses the whole merged block.
  if (IsMergedCell(RealColIndex(l), t)) {
    TPoint base = DisplBaseCell(l, t);
    l = base.X;
    t = base.Y;
  }
  // Cells outside the ordered selection get no outline; inside it, each cell draws only the edges
  // of the outline that lie on its own sides.
  if (P.ACol.Value() < l || P.ACol.Value() > r || P.ARow.Value() < t || P.ARow.Value() > b) return;
  TCanvas* c = P.Canvas;
  const int glw = GridLineWidth();
  c->Pen()->SetColor(SelectionRectangleColor());
  c->Pen()->SetWidth(2);
  // In the last column the top and bottom edges stop one pixel short of the cell's right side.
  const int right = P.ACol.Value() == ColCount() - 1 ? R.Right - 1 : R.Right;
  // The 2-pixel pen places the left and top edges across the grid line before the cell and the
  // right and bottom edges on the cell's own border.
  if (P.ACol.Value() == l) Line(c, R.Left - glw + 1, R.Top - glw, R.Left - glw + 1, R.Bottom + 1);
  if (P.ACol.Value() == r) Line(c, R.Right - 1, R.Top - glw, R.Right - 1, R.Bottom + 1);
  if (P.ARow.Value() == t) Line(c, R.Left - glw, R.Top - glw + 1, right, R.Top - glw + 1);
  if (P.ARow.Value() == b) Line(c, R.Left - glw, R.Bottom, right, R.Bottom);
  // The resize handle is a 4-by-4 square in the bottom-right corner of the selection's
  // bottom-right cell, measured from CellRect rather than from R.
  if (SelectionResizer() && P.ACol.Value() == r && P.ARow.Value() == b) {
    TRect cell = CellRect(P.ACol.Value(), P.ARow.Value());
    c->Brush()->SetColor(SelectionRectangleColor());
    c->FillRect(TRect(cell.Right - 4, cell.Bottom - 4, cell.Right, cell.Bottom));
  }
  // The pen width goes back to 1 for the painting that follows.
  c->Pen()->SetWidth(1);
}

// ===========================================================================
// Sort indicator

bool DEreDuzeroVaro::IsSortedHeader(TRealCol RCol, TDisplRow ARow, int& IndexPos) {
  TSortSettings* ss = FSortSettings.get();
  // The sort settings name a stored column and the shown header row.
  IndexPos = FSortIndexes->Count() > 0 ? FSortIndexes->FindIndex(RCol.Value()) : -1;
  // A header only counts when indicators are shown, the row is the configured header row, there
  // are at least three rows and at least one fixed row.
  if (!ss->Show() || ARow != TDisplRow(ss->Row()) || RowCount() <= 2 || FixedRows() <= 0) return false;
  // The column must be the single sort column or one of the multi-column sort indexes.
  if (RCol != TRealCol(ss->Column()) && IndexPos < 0) return false;
  // A fixed column is one shown among the first FixedCols, whatever column it stores.
  if (!(DisplColIndex(RCol) >= TDisplCol(FixedCols()) || ss->FixedCols())) return false;
  // Only the first index (0) or a column outside the indexes (-1) passes without IndexShow;
  // IndexPos 2, for example, needs IndexShow.
  return IndexPos < 1 || ss->IndexShow();
}

void DEreDuzeroVaro::DrawSortIndicator(TCanvas* ACanvas, int ACol, int X, int Y) {
  TSortSettings* ss = FSortSettings.get();
  const bool glyphs = !ss->UpGlyph()->Empty() && !ss->DownGlyph()->Empty();
  // With IndexShow and the column among the sort indexes, a filled triangle or an index glyph is
  // drawn with the 1-based index beside it; otherwise a single indicator follows the settings'
  // Direction.
  const int pos = ss->IndexShow() ? FSortIndexes->FindIndex(ACol) : -1;
  if (pos >= 0) {
    // A false sort direction at this index is painted as descending.
    const bool descending = !FSortIndexes->SortDirections(pos);
    const bool indexGlyphs = !ss->IndexUpGlyph()->Empty() && !ss->IndexDownGlyph()->Empty();
    ACanvas->Brush()->SetColor(ss->IndexColor());
    ACanvas->Pen()->SetColor(clBlack);
    // The canvas font is saved because the index number is drawn in black at size 6; it is put
    // back before returning.
    TFont saved;
    saved.Assign(ACanvas->Font());
    ACanvas->Font()->SetColor(clBlack);
    ACanvas->Font()->SetSize(6);
    if (descending) {
      if (!indexGlyphs) {
        // Without index glyphs the indicator is a filled triangle in IndexColor with a black
        // outline, 14 pixels wide around X.
        TPoint pts[3] = {TPoint(X - 7, Y - 5), TPoint(X + 7, Y - 5), TPoint(X, Y + 8)};
        ACanvas->Polygon(pts, 3);
      } else {
        DrawTransparent(ACanvas, X - 7, Y - 7, ss->IndexUpGlyph());
      }
    } else {
      if (!indexGlyphs) {
        TPoint pts[3] = {TPoint(X - 6, Y + 8), TPoint(X + 6, Y + 8), TPoint(X, Y - 4)};
        ACanvas->Polygon(pts, 3);
      } else {
        DrawTransparent(ACanvas, X - 7, Y - 7, ss->IndexDownGlyph());
      }
    }
    // Transparent background mode keeps the number from painting a box over the triangle; the
    // previous mode is restored afterwards.
    int oldMode = SetBkMode(ACanvas->Handle(), TRANSPARENT);
    {
      // The index reads the right way round at its mirrored place.
      const String index = IntToStr(pos + 1);
      const TUnmirroredDC upright(ACanvas->Handle());
      // Only the horizontal span is used: the rectangle is as wide as the number, so on a mirrored
      // canvas the whole number lands at the mirrored place.
      const TRect at = upright.Flip(TRect(X - 2, 0, X - 2 + ACanvas->TextWidth(index), 0));
      // The number sits 4 pixels above Y when descending and 2 when ascending.
      ACanvas->TextOut(at.Left, descending ? Y - 4 : Y - 2, index);
    }
    SetBkMode(ACanvas->Handle(), oldMode);
    ACanvas->Font()->Assign(&saved);
    return;
  }
  const bool descending = ss->Direction() == sdDescending;
  if (!glyphs) {
    TPen* pen = ACanvas->Pen();
    pen->SetWidth(1);
    // Without glyphs the triangle is an outline: the lit edges in white and the shaded ones in
    // grey, which gives it a bevelled look; the pen is left black afterwards.
    if (descending) {
      pen->SetColor(clWhite);
      ACanvas->MoveTo(X + 4, Y - 4);
      ACanvas->LineTo(X, Y + 4);
      pen->SetColor(static_cast<TColor>(0x808080));
      ACanvas->LineTo(X - 4, Y - 4);
      ACanvas->LineTo(X + 4, Y - 4);
    } else {
      pen->SetColor(clWhite);
      ACanvas->MoveTo(X - 4, Y + 4);
      ACanvas->LineTo(X + 4, Y + 4);
      ACanvas->LineTo(X, Y - 4);
      pen->SetColor(static_cast<TColor>(0x808080));
      ACanvas->LineTo(X - 4, Y + 4);
    }
    pen->SetColor(clBlack);
  } else {
    // The glyph is placed with its top-left 4 pixels up and left of (X, Y).
    DrawTransparent(ACanvas, X - 4, Y - 4, descending ? ss->DownGlyph() : ss->UpGlyph());
    // After the glyph the device's background colour is set to the fixed colour.
    SetBkColor(ACanvas->Handle(), ColorToRGB(FixedColor()));
  }
}

// ===========================================================================
// The text step

void DEreDuzeroVaro::PaintCellText(TCellPaint& P, const TRect& R) {
  TCanvas* c = P.Canvas;
  // The order is fixed: the selection look and the text are settled first, then the clip, the
  // filter glyph, the disjunct-selection reset, the background and the selection outline, and last
  // the text in its kind's painter.
  TTextPaint X;
  X.Anchor = PaintSelectedTextLook(P);
  GetTextToPaint(P, X);

  // The text rectangle; a scrolled cell clips to its rectangle until the step ends.
  X.T = R;
  if (P.Fixed) {
    // Fixed cells start their text past the grid line on their left and top.
    X.T.Left += GridLineWidth();
    X.T.Top += GridLineWidth();
  }
  int savedDC = 0;
  // A scrolled cell keeps the device context, clips to R and moves the text up by ScrollPos, so
  // the text's lower part shows in the cell.
  if (P.ScrollPos > 0) {
    savedDC = SaveDC(c->Handle());
    IntersectClipRect(c->Handle(), R.Left, R.Top, R.Right, R.Bottom);
    X.T.Top -= P.ScrollPos;
  }
  // The guard restores the saved context on every return, including the early one when the text is
  // hidden; savedDC stays 0 when nothing was saved.
  struct TRestore {
    TCanvas* C;
    int& DC;
    ~TRestore() {
      if (DC) RestoreDC(C->Handle(), DC);
    }
  } restore{c, savedDC};

  if (P.FilterGlyph) PaintFilterGlyph(P, R);
  ResetDisjunctSelectionLook(P, X.Anchor);
  PaintCellTextBackground(P, R);
  if (SelectionRectangle() && !P.Fixed) PaintSelectionRectangle(P, R);

  // A graphic that hides the text ends the step.
  if (!P.ShowText) return;

  PlaceTextBesideGraphic(P, X.T);
  int indexPos = -1;
  X.SortedHeader = IsSortedHeader(P.RCol, P.ARow, indexPos);
  // Kind picks the painter: 1 tagged text, 2 rich text, any other value plain text.
  if (X.Kind == 1)
    PaintHtmlCellText(P, R, X);
  else if (X.Kind == 2)
    PaintRichCellText(P, X.T);
  else
    PaintPlainCellText(P, R, X);
}

TColor DEreDuzeroVaro::PaintSelectedTextLook(const TCellPaint& P) {
  TCanvas* c = P.Canvas;
  const TGridRect sel = Selection();
  // With goRowSelect, a cell in a selected row counts as selected only between the fixed left and
  // fixed right columns.
  const bool rowSelected = Options().Contains(goRowSelect) && P.ARow.Value() >= std::min(sel.Top, sel.Bottom) &&
                           P.ARow.Value() <= std::max(sel.Top, sel.Bottom) && P.ACol.Value() >= FixedCols() &&
                           P.ACol.Value() < ColCount() - FFixedRightCols;
  // The returned colour is used for link text: the URL colour, or the selection text colour in a
  // shown selection.
  TColor anchor = URLColor();
  // Fixed cells never take the selection look.
  if ((P.State.Contains(gdSelected) || rowSelected) && !P.Fixed) {
    if (ShowSelection()) {
      if (SelectionColor() != clNone) c->Brush()->SetColor(SelectionColor());
      if (SelectionTextColor() != clNone) c->Font()->SetColor(SelectionTextColor());
      anchor = SelectionTextColor();
    } else if (!Focused() || HasCheckBox(P.RCol.Value(), P.ARow.Value())) {
      c->Brush()->SetColor(P.SavedBrush);
      c->Font()->SetColor(P.SavedFont);
    }
  }
  return anchor;
}

void DEreDuzeroVaro::GetTextToPaint(const TCellPaint& P, TTextPaint& X) {
  X.Text = GetFormattedCell(P.RCol.Value(), P.ARow.Value());
  // Highlights and marks are painted over the text; the cell keeps its own.
  if (FHilightsOn) THilights(*this).ApplyHilights(P.RCol, P.ACol, P.ARow, X.Text);
  X.Kind = ClassifyCellText(X.Text, EnableHTML());
  // Kind 3 means the formatted text is not painted as it stands: the print text is read instead
  // and classified again.
  if (X.Kind == 3) {
    X.Text = GetPrintCellText(P.RCol.Value(), P.ARow.Value());
    X.Kind = ClassifyCellText(X.Text, EnableHTML());
  }
  // The marker's position and length feed the error underline in the plain painter.
  GetMarker(P.RCol.Value(), P.ARow.Value(), X.ErrPos, X.ErrLen);
  bool password = false;
  IsPasswordCell(P.RCol.Value(), P.ARow.Value(), password);
  // A password cell keeps its length but every character is replaced by the password character.
  if (password) FillStringChars(X.Text, PasswordChar());
}

void DEreDuzeroVaro::PaintFilterGlyph(const TCellPaint& P, const TRect& R) {
  TCanvas* c = P.Canvas;
  bool active = false;
  // The glyph shows as active when any filter item names this stored column.
  for (int i = 0; i < FFilter->Count(); ++i)
    if (FFilter->Items(i)->Column() == P.RCol.Value()) active = true;
  TBitmap* glyph = active ? FFilterDropDown->GlyphActive() : FFilterDropDown->Glyph();
  // When the chosen glyph bitmap is empty, the built-in glyph is drawn with the fixed colour made
  // transparent, in the last 16 pixels of the cell.
  if (glyph->Empty()) {
    if (TBitmap* def = GlyphBitmap(u"ASGFILT")) {
      const TUnmirroredDC upright(c->Handle());
      DrawBitmapTransparent(c, def, FixedColor(), upright.Flip(TRect(R.Right - 16, R.Top, R.Right, R.Top + def->Height())));
    }
  } else {
    DrawTransparent(c, R.Right - 16, R.Top, glyph);
  }
}

void DEreDuzeroVaro::ResetDisjunctSelectionLook(TCellPaint& P, TColor& Anchor) {
  // Fixed cells are left alone, and nothing is reset while any mouse button is down.
  if (P.Fixed || MouseButtonHeld()) return;
  // Row marks are kept by the stored row.
  const bool rowOff = FMouseActions->DisjunctRowSelect() && !RowMarked(RealRowIndex(P.ARow));
  const bool colOff = FMouseActions->DisjunctColSelect() && !ColMarked(P.ACol);
  // In disjunct selection an unmarked cell takes the grid's normal colours, then the per-cell
  // colours from GetCellColor, and its link colour goes back to the URL colour.
  if (!rowOff && !colOff) return;
  TBrush* brush = P.Canvas->Brush();
  TFont* font = P.Canvas->Font();
  Anchor = URLColor();
  brush->SetColor(Color());
  font->SetColor(Font()->Color());
  GetCellColor(P.RCol.Value(), P.ARow.Value(), P.State, brush, font);
  // The zoom factor is added to the font size: size 9 with zoom 2 gives 11.
  if (ZoomFactor() != 0) font->SetSize(font->Size() + ZoomFactor());
}

void DEreDuzeroVaro::PaintCellTextBackground(const TCellPaint& P, const TRect& R) {
  const TBackGroundCells bc = FBackGround->Cells();
  // bcNormal paints only scrolling cells, bcFixed only fixed cells, and any other setting paints
  // both.
  const bool kindMatches = P.Fixed ? bc != bcNormal : bc != bcFixed;
  // A cell with its own brush colour keeps that colour and gets no picture.
  const bool ownColour = HasCellProperties(P.RCol.Value(), P.ARow.Value()) && GetCellProperties(P.RCol.Value(), P.ARow.Value())->BrushColor() != clNone;
  if (!FBackGround->Bitmap()->Empty() && !ownColour && kindMatches &&
      (!ShowSelection() || !P.State.Contains(gdSelected))) {
    const int glw = GridLineWidth();
    // The picture rectangle reaches up and left over the grid line, minus one pixel.
    PaintCellBackgroundPicture(P, TRect(R.Left - glw + 1, R.Top - glw + 1, R.Right, R.Bottom));
  }
  if (FBackGround->Display() == bdGradientHorz || FBackGround->Display() == bdGradientVert) {
    static const TCellTypes controlKinds{ctCheckBox, ctDataCheckBox, ctRadio, ctButton, ctRadioButton};
    // Checkbox, radio and button cells take the gradient even with their own brush colour.
    const bool controlCell = P.Graphic && controlKinds.Contains(P.Graphic->CellType());
    // Selection colours win over the gradient, except in the focused cell when goDrawFocusSelected
    // is off.
    const bool selColours = ShowSelection() && P.State.Contains(gdSelected) &&
                            (!P.State.Contains(gdFocused) || Options().Contains(goDrawFocusSelected));
    if ((!ownColour || controlCell) && kindMatches && !selColours) {
      const int glw = GridLineWidth();
      PaintCellBackgroundGradient(P, TRect(R.Left - 1, R.Top - glw, R.Right, R.Bottom + glw - 1));
    }
  }
}

void DEreDuzeroVaro::PlaceTextBesideGraphic(const TCellPaint& P, TRect& T) {
  T.Left += FXYOffset.X;
  T.Top += FXYOffset.Y;
  // With FXYOffsetTopLeftOnly the offset is kept only on the left and top.
  if (!FXYOffsetTopLeftOnly) T.Right -= FXYOffset.X;
  if (P.Graphic) {
    if (P.GraphicHAlign == haBeforeText) T.Left += P.GraphicWidth;
    if (P.GraphicHAlign == haAfterText) T.Right -= P.GraphicWidth;
    if (P.GraphicVAlign == vaAboveText) T.Top += P.GraphicHeight;
    if (P.GraphicVAlign == vaUnderText) T.Bottom -= P.GraphicHeight;
  }
  // In column 0 of a grid with nodes, rows that are not nodes are indented by their node indent.
  if (P.RCol.Value() == 0 && HasNodes() && !IsNode(P.ARow.Value())) T.Left += GetNodeIndent(P.ARow.Value());
}

void DEreDuzeroVaro::PaintHtmlCellText(TCellPaint& P, const TRect& R, TTextPaint& X) {
  TCanvas* c = P.Canvas;
  TRect& T = X.T;
  // Room is kept for the filter glyph (18 pixels) and for the sort indicator (10 pixels).
  if (P.FilterGlyph) T.Right -= 18;
  T.Left -= 1;
  if (X.SortedHeader) T.Right -= 10;
  // On a mirrored canvas the text goes unmirrored into the mirrored rectangle.
  std::optional<TUnmirroredDC> unmirrored(std::in_place, c->Handle());
  TRect H = unmirrored->Flip(T);
  THtmlDrawRequest html(X.Text, H);
  html.Images = FGridImages;
  html.HitX = H.Left;
  html.HitY = H.Top;
  if (FHoverCell == TPoint(P.ACol.Value(), P.ARow.Value())) html.HoveredAnchor = FHoverLink;
  html.BlinkVisible = FGridBlink;
  html.UnderlineOnHoverOnly = URLUnderlineOnHover();
  html.WordWrap = !EnhTextSize();
  // The hover, blink and key state are passed so links draw as hovered or pressed.
  html.MouseButtonHeld = GetKeyState(VK_CONTROL) < 0;
  html.AnchorColor = X.Anchor;
  html.PictureCache = FImageCache.get();
  html.PicContainer = FContainer;
  html.ThemeWindow = Handle();
  html.BiDiMode = static_cast<uint8_t>(BiDiMode());
  THtmlDrawResult drawn;
  DrawHtmlText(c, html, drawn);
  unmirrored.reset();
  // The measured width plus 2 pixels is stored as the cell's text extent.
  P.TextExtent = drawn.TextWidth + 2;
  if (X.SortedHeader) {
    // The indicator's centre is 8 pixels from the top or bottom, or halfway down; a cell from 0 to
    // 20 with centred text gives 10.
    int y = P.VA == vtaTop ? R.Top + 8 : P.VA == vtaBottom ? R.Bottom - 8 : R.Top + (R.Bottom - R.Top) / 2;
    // The indicator goes 2 pixels past the shortened text rectangle, inside the 10 pixels kept for
    // it.
    DrawSortIndicator(c, P.RCol.Value(), T.Right + 2, y);
  }
}

void DEreDuzeroVaro::PaintRichCellText(const TCellPaint& P, const TRect& T) {
  TCanvas* c = P.Canvas;
  TBrush* brush = c->Brush();
  // The text rectangle is filled with the brush colour unless the cell is selected, unfocused and
  // there is no selection colour; the pen takes the brush colour so the border blends in.
  if (!(P.State.Contains(gdSelected) && !P.State.Contains(gdFocused) && SelectionColor() == clNone)) {
    c->Pen()->SetColor(brush->Color());
    c->Rectangle(T);
  }
  // A clear brush during the rich drawing keeps the fill just painted; the solid brush and a black
  // font are set back afterwards.
  brush->SetStyle(bsClear);
  {
    const TUnmirroredDC unmirrored(c->Handle());
    DrawRichCell(P.RCol.Value(), P.ARow.Value(), unmirrored.Flip(T), c);
  }
  brush->SetStyle(bsSolid);
  c->Font()->SetColor(clBlack);
}

void DEreDuzeroVaro::PaintPlainCellText(TCellPaint& P, const TRect& R, TTextPaint& X) {
  TCanvas* c = P.Canvas;
  TFont* font = c->Font();
  TRect& T = X.T;
  // A centred sorted header moves its text 10 pixels right to clear the indicator.
  if (P.HA == taCenter && X.SortedHeader) T.Left += 10;
  const bool url = URLShow() && IsUrlText(X.Text);
  if (url) {
    // Without URLFull the scheme is cut off; the link is underlined in the link colour and the
    // underline is taken off again at the end.
    if (!URLFull()) X.Text = ShortUrl(X.Text);
    font->SetStyle(font->Style() + fsUnderline);
    font->SetColor(X.Anchor);
  }
  String shown = X.Text;
  // Shown may be cut to its first line by PlainTextFormat, and is what gets drawn and measured.
  const UINT flags = PlainTextFormat(P, X.Text, shown);

  int oldMode = SetBkMode(c->Handle(), TRANSPARENT);
  if (P.FilterGlyph) T.Right -= 16;
  // A text too wide for a sorted header leaves the sort indicator its room beside it.
  if (X.SortedHeader && P.HA == taLeftJustify) T.Right -= SortIndicatorRoom;
  if (X.SortedHeader && P.HA == taRightJustify) T.Left += SortIndicatorRoom;
  UINT shownFlags = flags;
  // A one-line caption that fitted before the indicator took its room ends in an ellipsis on
  // its line rather than wrapping into a second line the row has no room for.
  if (X.SortedHeader && shown.find_first_of(u"\r\n") == String::npos) {
    const int w = c->TextWidth(shown);
    // Example: with a text 90 wide in an 80-wide rectangle, a non-wrapping caption always gets the
    // ellipsis; a wrapping one gets it only when SortIndicatorRoom is 10 or more, so a text that
    // did not fit even before the indicator's room still wraps.
    if (w > T.Width() && ((flags & DT_WORDBREAK) == 0 || w <= T.Width() + SortIndicatorRoom))
      shownFlags = (flags & ~DT_WORDBREAK) | DT_SINGLELINE | DT_END_ELLIPSIS;
  }
  std::optional<TUnmirroredDC> unmirrored(std::in_place, c->Handle());
  TRect D = unmirrored->Flip(T);
  // Only cells with a graphic measure their text, using the flags without the ellipsis change, so
  // the graphic can sit beside the text's real width plus 2.
  if (P.Graphic && !shown.empty()) {
    RECT m = D;
    DrawTextW(c->Handle(), shown.c_str(), static_cast<int>(shown.size()), &m, flags | DT_CALCRECT);
    P.TextExtent = m.Right - m.Left + 2;
  }
  RECT dr = D;
  if (!shown.empty()) DrawTextW(c->Handle(), shown.c_str(), static_cast<int>(shown.size()), &dr, shownFlags);
  // The error underline is drawn only for cells whose graphic type is empty or value.
  if (X.ErrLen > 0 && P.Graphic && (P.Graphic->CellType() == ctEmpty || P.Graphic->CellType() == ctValue))
    DrawErrorUnderline(this, c, shown, D, 0, X.ErrPos, X.ErrLen);
  // The unmirroring ends before the sort indicator, which does its own flipping.
  unmirrored.reset();
  SetBkMode(c->Handle(), oldMode);

  if (X.SortedHeader) PaintSortIndicatorBesideText(P, R, shown);
  if (url) font->SetStyle(font->Style() - fsUnderline);
}

UINT DEreDuzeroVaro::PlainTextFormat(const TCellPaint& P, const String& S, String& Shown) {
  UINT flags = DT_EDITCONTROL;
  // Lines are counted only in multiline grids; otherwise the text is treated as one line.
  const int lines = Multilinecells() ? LineCount(S, true) : 1;
  // Unwrapped one-line text is cut at its first carriage return ("ab\rcd" shows "ab"), drawn on a
  // single line, and ends in an ellipsis with EnhTextSize.
  if (!P.WordWrap && lines <= 1) {
    size_t cr = S.find(u'\r');
    if (cr != String::npos) Shown = S.substr(0, cr);
    flags = DT_SINGLELINE;
    if (EnhTextSize()) flags |= DT_END_ELLIPSIS;
  } else if (P.WordWrap && !Multilinecells() && EnhTextSize()) {
    flags |= DT_END_ELLIPSIS;
  }
  flags |= DT_EXPANDTABS | DT_NOPREFIX;
  flags |= P.HA == taRightJustify ? DT_RIGHT : P.HA == taCenter ? DT_CENTER : DT_LEFT;
  flags |= P.VA == vtaCenter ? DT_VCENTER : P.VA == vtaBottom ? DT_BOTTOM : DT_TOP;
  // Wrapping or multiline cells break words; the rest stay on one line.
  if (P.WordWrap || Multilinecells())
    flags |= DT_WORDBREAK | DT_EDITCONTROL;
  else
    flags |= DT_SINGLELINE;
  // The flags get the right-to-left additions for the grid's BiDiMode.
  return DrawTextBiDiModeFlags(flags);
}

void DEreDuzeroVaro::PaintSortIndicatorBesideText(const TCellPaint& P, const TRect& R, const String& Shown) {
  TCanvas* c = P.Canvas;
  TRect S = R;
  if (P.FilterGlyph) S.Right -= 16;
  const int textWidth = Shown.empty() ? 0 : c->TextWidth(Shown);
  // The text width counted is capped so the indicator's room always stays inside the cell, and
  // never goes below 0.
  const int w = std::max(0, std::min(textWidth, S.Width() - SortIndicatorRoom));
  int x;
  // Right-justified text puts the indicator 10 pixels left of the text, centred text puts it 8
  // pixels in from the left, and left-justified text puts it 10 pixels past the text and any
  // graphic before it.
  if (P.HA == taRightJustify) {
    x = S.Right - w - 10;
  } else if (P.HA == taCenter) {
    x = S.Left + 8;
  } else {
    int g = P.Graphic && (P.GraphicHAlign == haLeft || P.GraphicHAlign == haBeforeText) ? P.GraphicWidth : 0;
    x = S.Left + w + g + 10;
  }
  // The vertical centre is 8 pixels from the top or bottom, or halfway down.
  int y = P.VA == vtaTop ? S.Top + 8 : P.VA == vtaBottom ? S.Bottom - 8 : S.Top + (S.Bottom - S.Top) / 2;
  DrawSortIndicator(c, P.RCol.Value(), x, y);
}
