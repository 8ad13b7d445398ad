// Per-cell attributes kept in the cell records, and the row-wide colour writes. The colours
// and the font of the shown rest of an area whose base row is hidden are the area's, as it
// is painted.
#include "controls/VevAzez.h"
#include "grid/AdvGrid.h"

// RepaintCell works in displayed coordinates, so the real column is first mapped to its displayed
// index; the row is passed through unchanged.
void DEreDuzeroVaro::RepaintRealCell(TRealCol ACol, TDisplRow ARow) {
  RepaintCell(DisplColIndex(ACol).Value(), ARow.Value());
}

// The getters call ShownRecord with false and return a default when it gives null. The setters
// call it with true and use the result directly, so they depend on a record always coming back in
// that case.
TColor DEreDuzeroVaro::Colors(int ACol, int ARow) {
  TCellProperties* p = ShownRecord(TRealCol(ACol), TDisplRow(ARow), false);
  return p ? p->BrushColor() : clNone;
}

// The repaint is skipped while FUpdateCount is nonzero, so colouring many cells inside an update
// block does not paint each one.
void DEreDuzeroVaro::SetColors(int ACol, int ARow, TColor Value) {
  ShownRecord(TRealCol(ACol), TDisplRow(ARow), true)->SetBrushColor(Value);
  if (FUpdateCount == 0) RepaintRealCell(TRealCol(ACol), TDisplRow(ARow));
}

TColor DEreDuzeroVaro::ColorsTo(int ACol, int ARow) {
  TCellProperties* p = ShownRecord(TRealCol(ACol), TDisplRow(ARow), false);
  return p ? p->BrushColorTo() : clNone;
}

void DEreDuzeroVaro::SetColorsTo(int ACol, int ARow, TColor Value) {
  ShownRecord(TRealCol(ACol), TDisplRow(ARow), true)->SetBrushColorTo(Value);
  RepaintRealCell(TRealCol(ACol), TDisplRow(ARow));
}

// A cell without a record reads as GradientVertical, the same default IsPlainRecord starts from.
TCellGradientDirection DEreDuzeroVaro::Gradients(int ACol, int ARow) {
  TCellProperties* p = ShownRecord(TRealCol(ACol), TDisplRow(ARow), false);
  return p ? p->GradientDirection() : GradientVertical;
}

void DEreDuzeroVaro::SetGradients(int ACol, int ARow, TCellGradientDirection Value) {
  ShownRecord(TRealCol(ACol), TDisplRow(ARow), true)->SetGradientDirection(Value);
  RepaintRealCell(TRealCol(ACol), TDisplRow(ARow));
}

TColor DEreDuzeroVaro::FontColors(int ACol, int ARow) {
  TCellProperties* p = ShownRecord(TRealCol(ACol), TDisplRow(ARow), false);
  return p ? p->FontColor() : clNone;
}

void DEreDuzeroVaro::SetFontColors(int ACol, int ARow, TColor Value) {
  ShownRecord(TRealCol(ACol), TDisplRow(ARow), true)->SetFontColor(Value);
  RepaintRealCell(TRealCol(ACol), TDisplRow(ARow));
}

// A missing record reads as the empty style set, which IsPlainRecord also accepts as a cleared
// style.
TFontStyles DEreDuzeroVaro::FontStyles(int ACol, int ARow) {
  TCellProperties* p = ShownRecord(TRealCol(ACol), TDisplRow(ARow), false);
  return p ? p->FontStyle() : TFontStyles();
}

void DEreDuzeroVaro::SetFontStyles(int ACol, int ARow, const TFontStyles& Value) {
  ShownRecord(TRealCol(ACol), TDisplRow(ARow), true)->SetFontStyle(Value);
  RepaintRealCell(TRealCol(ACol), TDisplRow(ARow));
}

String DEreDuzeroVaro::FontNames(int ACol, int ARow) {
  TCellProperties* p = ShownRecord(TRealCol(ACol), TDisplRow(ARow), false);
  return p ? p->FontName() : String();
}

void DEreDuzeroVaro::SetFontNames(int ACol, int ARow, const String& Value) {
  ShownRecord(TRealCol(ACol), TDisplRow(ARow), true)->SetFontName(Value);
  RepaintRealCell(TRealCol(ACol), TDisplRow(ARow));
}

// A size of 0 stands for no own size: it is the missing-record result and one of the two values
// IsPlainRecord treats as plain.
int DEreDuzeroVaro::FontSizes(int ACol, int ARow) {
  TCellProperties* p = ShownRecord(TRealCol(ACol), TDisplRow(ARow), false);
  return p ? p->FontSize() : 0;
}

void DEreDuzeroVaro::SetFontSizes(int ACol, int ARow, int Value) {
  ShownRecord(TRealCol(ACol), TDisplRow(ARow), true)->SetFontSize(Value);
  RepaintRealCell(TRealCol(ACol), TDisplRow(ARow));
}

// HasCellProperties is checked first, so reading the alignment of a cell without a record never
// calls CellProperties and yields taLeftJustify.
TAlignment DEreDuzeroVaro::Alignments(int ACol, int ARow) {
  return HasCellProperties(ACol, ARow) ? CellProperties(ACol, ARow)->Alignment() : taLeftJustify;
}

void DEreDuzeroVaro::SetAlignments(int ACol, int ARow, TAlignment Value) {
  CellProperties(ACol, ARow)->SetAlignment(Value);
  RepaintRealCell(TRealCol(ACol), TDisplRow(ARow));
}

bool DEreDuzeroVaro::WordWraps(int ACol, int ARow) { return CellProperties(ACol, ARow)->WordWrap(); }

void DEreDuzeroVaro::SetWordWraps(int ACol, int ARow, bool Value) {
  CellProperties(ACol, ARow)->SetWordWrap(Value);
  RepaintRealCell(TRealCol(ACol), TDisplRow(ARow));
}

bool DEreDuzeroVaro::ReadOnly(int ACol, int ARow) { return CellProperties(ACol, ARow)->ReadOnly(); }

void DEreDuzeroVaro::SetReadOnly(int ACol, int ARow, bool Value) {
  CellProperties(ACol, ARow)->SetReadOnly(Value);
  RepaintRealCell(TRealCol(ACol), TDisplRow(ARow));
}

// Copies name, size, style and colour from Value into the cell's record, so Value must not be
// null. The other font attributes of the record are not touched, and the repaint waits while an
// update block is open.
void DEreDuzeroVaro::SetCellFont(int ACol, int ARow, TFont* Value) {
  TCellProperties* p = CellProperties(ACol, ARow);
  p->SetFontName(Value->Name());
  p->SetFontSize(Value->Size());
  p->SetFontStyle(Value->Style());
  p->SetFontColor(Value->Color());
  if (FUpdateCount == 0) RepaintRealCell(TRealCol(ACol), TDisplRow(ARow));
}

// Counts the lines of the raw Cells text, not the formatted or printed text.
int DEreDuzeroVaro::LinesInCell(int ACol, int ARow) { return LineCount(Cells(ACol, ARow), true); }

// The cell's defaults are built from the grid font, a fresh brush, no gradient end or mirror
// colours, left and top alignment, the grid's word wrap and a vertical gradient. GetCellDefaults
// then adjusts them in place. Colour and font fields count as plain when cleared or equal to that
// default: for example, a brush colour that matches the default brush colour passes. Every other
// field must hold its exact neutral value.
bool DEreDuzeroVaro::IsPlainRecord(TRealCol ACol, TDisplRow ARow, TCellProperties* P) {
  // What a new record of the cell holds; a cleared attribute may also read clNone or empty.
  TFont font;
  font.Assign(Font());
  TBrush brush;
  TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  TAlignment ha = taLeftJustify;
  TVAlignment va = vtaTop;
  bool ww = TBaseGrid::WordWrap();
  TCellGradientDirection gd = GradientVertical;
  GetCellDefaults(ACol.Value(), ARow.Value(), &font, &brush, colorTo, mirror, mirrorTo, ha, va, ww, gd);
  // Generic, so the same test serves colours, strings, sizes and style sets.
  auto either = [](auto v, auto a, auto b) { return v == a || v == b; };
  return either(P->BrushColor(), clNone, brush.Color()) && either(P->BrushColorTo(), clNone, colorTo) &&
         either(P->FontColor(), clNone, font.Color()) && either(P->FontName(), String(), font.Name()) &&
         either(P->FontSize(), 0, font.Size()) && either(P->FontStyle(), TFontStyles(), font.Style()) &&
         P->CellObject() == nullptr && P->GraphicObject() == nullptr && P->Control() == nullptr &&
         P->CalcObject() == nullptr && P->CalcType() == acNONE && P->IsBaseCell() && P->CellSpanX() == -1 &&
         P->CellSpanY() == -1 && !P->ReadOnly() && P->Editor() == edNormal && P->NodeLevel() == 0 &&
         P->BorderWidth() == 0 && P->Alignment() == ha && P->VAlignment() == va && P->WordWrap() == ww &&
         P->GradientDirection() == gd;
}

// Frees the record only when one exists and IsPlainRecord finds nothing beyond defaults in it.
// Clearing the last real attribute of a cell this way leaves it without a record.
void DEreDuzeroVaro::DropPlainRecord(TRealCol ACol, TDisplRow ARow) {
  const int c = ACol.Value(), r = ARow.Value();  // for the record store's int members
  if (HasCellProperties(c, r) && IsPlainRecord(ACol, ARow, CellProperties(c, r))) FreeCellProperties(c, r);
}

// Fixed columns below FixedCols() are never touched. Clearing with clNone skips cells that have no
// record and drops records left plain. Any other colour goes through CellProperties for every
// non-fixed column.
void DEreDuzeroVaro::SetRowColor(int ARow, TColor AColor) {
  for (int c = FixedCols(); c < AllColCount(); ++c) {  // real columns of the int cell members
    if (AColor == clNone) {
      if (!HasCellProperties(c, ARow)) continue;
      CellProperties(c, ARow)->SetBrushColor(clNone);
      DropPlainRecord(TRealCol(c), TDisplRow(ARow));
    } else {
      CellProperties(c, ARow)->SetBrushColor(AColor);
    }
  }
  // One row repaint after the loop instead of one per cell.
  RepaintRow(ARow);
}

void DEreDuzeroVaro::SetRowColorTo(int ARow, TColor AColor) {
  for (int c = FixedCols(); c < AllColCount(); ++c) {  // real columns of the int cell members
    if (AColor == clNone) {
      if (!HasCellProperties(c, ARow)) continue;
      CellProperties(c, ARow)->SetBrushColorTo(clNone);
      DropPlainRecord(TRealCol(c), TDisplRow(ARow));
    } else {
      CellProperties(c, ARow)->SetBrushColorTo(AColor);
    }
  }
  RepaintRow(ARow);
}

void DEreDuzeroVaro::SetRowFontColor(int ARow, TColor AColor) {
  for (int c = FixedCols(); c < AllColCount(); ++c) {  // real columns of the int cell members
    // Example: with clNone on a row where column 3 has a red background and column 4 has only a
    // font colour, column 3 keeps its font colour. Column 4's font colour is cleared, and its
    // record is freed as plain.
    if (AColor == clNone) {
      // A cell with a background colour keeps its font colour.
      if (!HasCellProperties(c, ARow) || Colors(c, ARow) != clNone) continue;
      CellProperties(c, ARow)->SetFontColor(clNone);
      DropPlainRecord(TRealCol(c), TDisplRow(ARow));
    } else {
      CellProperties(c, ARow)->SetFontColor(AColor);
    }
  }
  RepaintRow(ARow);
}
