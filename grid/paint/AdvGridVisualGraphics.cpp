// DEreDuzeroVaro: what a cell's graphic needs on screen, for autosizing and on paper, and the
// text a cell displays (links made of addresses, group counts appended).

#include <cmath>

#include "controls/VevAzez.h"
#include "grid/AdvGrid.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/WinUser.h"

namespace {

// Beside and Stacked decide below whether a graphic's width or its height adds to the space the
// text already takes.
bool Beside(TCellHAlign A) { return A == haBeforeText || A == haAfterText; }
bool Stacked(TCellVAlign A) { return A == vaUnderText || A == vaAboveText; }

// CellIndex packs a button's size: the low 16 bits are the width and the high 16 bits the height,
// so 1310800 (20 * 65536 + 80) gives 80 by 20. The high part is shifted as unsigned so that a set
// top bit does not turn negative.
int ButtonWidth(const TCellGraphic* G) { return G->CellIndex() & 0xFFFF; }
int ButtonHeightOf(const TCellGraphic* G) { return static_cast<int>(static_cast<uint32_t>(G->CellIndex()) >> 16); }

// The grid's canvas while it paints, else a canvas on the screen's device: captions are
// measured outside painting too.
class TMeasureCanvas {
public:
  // Keeps the grid canvas when it already has a handle; otherwise it borrows the screen's device
  // context and points a private canvas at it.
  explicit TMeasureCanvas(TCanvas* GridCanvas) : FCanvas(GridCanvas) {
    if (FCanvas->HandleAllocated()) return;
    FScreenDC = GetDC(nullptr);
    FScreen.SetHandle(FScreenDC);
    FCanvas = &FScreen;
  }
  // Only a borrowed screen context is given back, and the canvas is detached from it first, so the
  // canvas never keeps a released handle.
  ~TMeasureCanvas() {
    if (!FScreenDC) return;
    FScreen.SetHandle(nullptr);
    ReleaseDC(nullptr, FScreenDC);
  }
  // Copying is deleted because two copies would each release the same screen context.
  TMeasureCanvas(const TMeasureCanvas&) = delete;
  TMeasureCanvas& operator=(const TMeasureCanvas&) = delete;
  TCanvas* operator->() const { return FCanvas; }

private:
  TCanvas* FCanvas;
  TCanvas FScreen;
  HDC FScreenDC = nullptr;
};

// The prefixes a link is looked for in the text with, in this order.
constexpr const char16_t* UrlPrefixes[] = {u"HTTP://", u"WWW.", u"MAILTO:", u"HTTPS://",
                                           u"NNTP://", u"FILE://", u"FTP://"};

}  // namespace

// Both coordinates are ignored: every cell uses the grid's one image list.
TCustomImageList* DEreDuzeroVaro::GetImageList(int ACol, int ARow) {
  (void)ACol;
  (void)ARow;
  return FGridImages;
}

// A value identifying the cell's picture: the bitmap or icon pointer cast to an integer, or the
// index into the image list; -1 for no graphic or any other type.
intptr_t DEreDuzeroVaro::GetCellImageValue(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return -1;
  switch (g->CellType()) {
    case ctBitmap: return reinterpret_cast<intptr_t>(g->CellBitmap());
    case ctIcon: return reinterpret_cast<intptr_t>(g->CellIcon());
    case ctImageList: return g->CellIndex();
    default: return -1;
  }
}

// Runs the full extent query and keeps only its ShowText flag.
bool DEreDuzeroVaro::ShowsCellText(int ACol, int ARow) {
  int w = 0, h = 0;
  bool show = true;
  TCellHAlign ha = haLeft;
  TCellVAlign va = vaTop;
  GetCellGraphicExtent(ACol, ARow, w, h, show, ha, va);
  return show;
}

// Natural size of the cell's graphic, whether the cell's text is still drawn with it, and its
// alignment. The outputs are reset first, so a cell without a graphic reports 0 by 0, text shown,
// left and top, and returns null.
TCellGraphic* DEreDuzeroVaro::GetCellGraphicExtent(int ACol, int ARow, int& Width, int& Height, bool& ShowText,
                                                   TCellHAlign& HAlign, TCellVAlign& VAlign) {
  Width = Height = 0;
  ShowText = true;
  HAlign = haLeft;
  VAlign = vaTop;
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return nullptr;
  HAlign = g->CellHAlign();
  VAlign = g->CellVAlign();
  TCustomImageList* images = GetImageList(ACol, ARow);
  const int check = FControlLook->CheckSize();
  switch (g->CellType()) {
    case ctBitmap:
      if (TBitmap* b = g->CellBitmap()) {
        Width = b->Width();
        Height = b->Height();
      }
      break;
    case ctIcon:
      if (TIcon* i = g->CellIcon()) {
        Width = i->Width();
        Height = i->Height();
      }
      break;
    case ctImageList:
    case ctDataImage:
      if (images) {
        Width = images->Width();
        Height = images->Height();
        // A plain image list picture keeps the text, a data image replaces it; without an image
        // list ShowText stays true.
        ShowText = g->CellType() == ctImageList;
      }
      break;
    case ctCheckBox:
    case ctTriStateCheckBox:
      Width = Height = check;
      break;
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
      Width = Height = check;
      // Unlike the plain and tri-state checkboxes above, these kinds draw no cell text.
      ShowText = false;
      break;
    case ctRotated:
    case ctRadio:
    case ctProgress:
    case ctRangeIndicator:
    case ctXPProgress:
      // These kinds hide the text but report no size here, so they stay 0 by 0.
      ShowText = false;
      break;
    case ctImages:
      if (images) {
        // CellBoolean lays the images out in a row: 3 images of 16 by 16 give 48 by 16 in a row,
        // 16 by 48 in a column. A missing list counts as zero images.
        const int n = g->CellIntList() ? g->CellIntList()->Count() : 0;
        Width = g->CellBoolean() ? n * images->Width() : images->Width();
        Height = g->CellBoolean() ? images->Height() : n * images->Height();
      }
      break;
    case ctPicture:
    case ctFilePicture: {
      const TPoint cell = CellSize(DisplColIndex(ACol), ARow);
      const TPoint p = g->GetPictureSize(cell.X, cell.Y, false);
      Width = p.X;
      Height = p.Y;
      break;
    }
    case ctButton:
    case ctBitButton:
      Width = ButtonWidth(g);
      Height = ButtonHeightOf(g);
      break;
    case ctProgressPie:
      Width = Height = 20;
      break;
    case ctRadioButton:
      Width = Height = FControlLook->RadioSize() + 4;
      break;
    case ctShape:
      // A square as tall as the row less the vertical offset above and below: a 24-pixel row with
      // offset 2 gives 20 by 20.
      Width = Height = RowHeights(ARow) - 2 * FXYOffset.Y;
      break;
    case ctRating:
      // Each unit of CellAngle is 18 pixels wide: 5 gives 90 by 16.
      Width = g->CellAngle() * 18;
      Height = 16;
      ShowText = false;
      break;
    case ctInterface:
      // Only an object implementing IGridCellDraw reports a size; any other stays 0 by 0.
      if (auto* d = dynamic_cast<IGridCellDraw*>(g->CellInterface())) {
        Width = d->GetWidth();
        Height = d->GetHeight();
      }
      break;
    default:
      break;
  }
  return g;
}

// Space the graphic adds when a cell is autosized: unlike GetCellGraphicExtent, a dimension the
// text already provides is left out, and full alignment takes the cell's own size.
TPoint DEreDuzeroVaro::GetCellGraphicSize(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return {0, 0};
  const bool hasText = !Cells(ACol, ARow).empty();
  const bool beside = Beside(g->CellHAlign()), stacked = Stacked(g->CellVAlign());
  TCustomImageList* images = GetImageList(ACol, ARow);
  int w = 0, h = 0;
  bool captionWidth = false;  // a full-width button measured by its caption keeps that width
  // Radio and button captions are measured here, also when the grid is not painting.
  TMeasureCanvas canvas(Canvas());
  switch (g->CellType()) {
    case ctBitmap:
      if (TBitmap* b = g->CellBitmap()) {
        // With text, a bitmap beside it adds only width and a stacked one only height; without
        // text both count. A 16 by 16 bitmap before the text gives 16 by 0.
        if (beside || !hasText) w = b->Width();
        if (stacked || !hasText) h = b->Height();
      }
      break;
    case ctIcon:
      if (TIcon* i = g->CellIcon()) {
        if (beside || !hasText) w = i->Width();
        h = i->Height();
      }
      break;
    case ctImageList:
    case ctDataImage:
      if (images) {
        if (beside || !hasText) w = images->Width();
        if (stacked || !hasText) h = images->Height();
      }
      break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
    case ctTriStateCheckBox:
      w = h = FControlLook->CheckSize();
      break;
    case ctRadioButton:
      w = h = FControlLook->RadioSize();
      break;
    case ctProgressPie:
      w = h = 20;
      break;
    case ctRadio:
      if (TStrings* captions = g->CellStrings()) {
        canvas->Font()->Assign(Font());
        const int lineHeight = canvas->TextHeight(u"gh");
        // In a row each caption takes 12 pixels plus its text width, summed; in a column the
        // widest decides and each line is at least 16 high, so 3 captions with 13-pixel text are
        // 48 high.
        if (g->CellBoolean()) {
          for (int i = 0; i < captions->Count(); ++i) w += 12 + canvas->TextWidth(captions->Strings(i));
          h = lineHeight;
        } else {
          w = 12;
          for (int i = 0; i < captions->Count(); ++i) w = std::max(w, 12 + canvas->TextWidth(captions->Strings(i)));
          h = captions->Count() * std::max(16, lineHeight);
        }
      }
      break;
    case ctImages:
      if (images) {
        const int n = g->CellIntList() ? g->CellIntList()->Count() : 0;
        w = g->CellBoolean() ? n * images->Width() : images->Width();
        h = g->CellBoolean() ? images->Height() : n * images->Height();
      }
      break;
    case ctPicture:
    case ctFilePicture: {
      const TPoint p = g->GetPictureSize(ColWidths(DisplColIndex(ACol)), RowHeights(ARow), hasText);
      w = p.X;
      h = p.Y;
      break;
    }
    case ctButton:
    case ctBitButton:
      w = ButtonWidth(g);
      h = ButtonHeightOf(g);
      // A full-width button is sized by its caption plus 4, and captionWidth keeps that width from
      // being replaced by the cell's width below.
      if (g->CellHAlign() == haFull) {
        canvas->Font()->Assign(Font());
        w = canvas->TextWidth(g->CellText()) + 4;
        captionWidth = !g->CellText().empty();
      }
      // Beside the cell text a stacked or centred button adds no width and one not stacked adds no
      // height, so a centred one not stacked adds nothing.
      if (hasText) {
        if (g->CellHAlign() == haCenter) w = 0;
        if (stacked) w = 0;
        else h = 0;
      }
      break;
    case ctRating:
      w = g->CellAngle() * 18;
      h = 16;
      break;
    case ctInterface:
      // The object's size; when it names no width or height, the cell's.
      if (auto* d = dynamic_cast<IGridCellDraw*>(g->CellInterface())) {
        w = d->GetWidth();
        h = d->GetHeight();
        if (w == 0 || h == 0) {
          const TRect cell = CellRect(DisplColIndex(ACol), ARow);
          w = cell.Right - cell.Left;
          h = cell.Bottom - cell.Top;
        }
      }
      break;
    default:
      // Unlisted types add nothing; the early return also skips the full-alignment step.
      return {0, 0};
  }
  const TRect r = CellRect(DisplColIndex(ACol), ARow);
  // vaFull takes the cell's height and haFull its width, except for ratings and buttons sized by
  // their caption.
  if (g->CellVAlign() == vaFull) h = r.Bottom - r.Top;
  if (g->CellHAlign() == haFull && g->CellType() != ctRating && !captionWidth) w = r.Right - r.Left;
  return {w, h};
}

// Size of a graphic on paper for a cell of CellWidth by CellHeight. Types listed first take
// nothing; unlisted ones fall back to the screen size of GetCellGraphicSize.
TPoint DEreDuzeroVaro::GetCellGraphicPrintSize(int ACol, int ARow, int CellWidth, int CellHeight, double Scale) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return {0, 0};
  switch (g->CellType()) {
    case ctNone:
    case ctRotated:
    case ctEmpty:
    case ctValue:
    case ctComment:
    case ctSummary:
    case ctRangeIndicator:
    case ctScrollbar:
    case ctBalloon:
      return {0, 0};
    case ctRating:
      return {g->CellAngle() * 18, 16};
    case ctBitmap:
      if (TBitmap* b = g->CellBitmap()) return {b->Width(), b->Height()};
      return {0, 0};
    case ctIcon:
      if (TIcon* i = g->CellIcon()) return {i->Width(), i->Height()};
      return {0, 0};
    case ctImageList:
    case ctDataImage: {
      // The whole picture, as bitmaps and icons: on paper the text moves aside for it (on the
      // screen a picture at the cell's left or right edge is measured without width).
      TCustomImageList* images = GetImageList(ACol, ARow);
      if (!images) return {0, 0};
      return {images->Width(), images->Height()};
    }
    case ctPicture:
    case ctFilePicture: {
      const bool hasText = !Cells(ACol, ARow).empty();
      const TPoint p = g->GetPictureSize(CellWidth, CellHeight, hasText);
      // Measured at the print cell size and divided by Scale; zero or negative leaves it unscaled.
      // A 200 by 100 picture at Scale 2 gives 100 by 50.
      if (Scale <= 0) return p;
      return {static_cast<int>(std::lround(p.X / Scale)), static_cast<int>(std::lround(p.Y / Scale))};
    }
    case ctNode:
      return {20, 20};
    case ctProgress:
    case ctXPProgress:
      // Fills the cell, taken from the screen column width and row height rather than CellWidth
      // and CellHeight.
      return {ColWidths(DisplColIndex(ACol)), RowHeights(ARow)};
    case ctButton:
    case ctBitButton:
      return {ButtonWidth(g), ButtonHeightOf(g)};
    case ctShape: {
      const int side = RowHeights(ARow) - 2 * FXYOffset.Y;
      return {side, side};
    }
    case ctRadioButton:
      return {FControlLook->RadioSize(), FControlLook->RadioSize()};
    default:
      return GetCellGraphicSize(ACol, ARow);
  }
}

bool DEreDuzeroVaro::HasNodes() { return FNumNodes > 0; }

// A node's level times the node indent, read from column 0; 0 without nodes, for a negative row or
// a row without properties. Level 2 with indent 12 gives 24.
int DEreDuzeroVaro::GetNodeIndent(int ARow) {
  if (!HasNodes() || ARow < 0 || !HasCellProperties(0, ARow)) return 0;
  return GetCellProperties(0, ARow)->NodeLevel() * FCellNode->NodeIndent();
}

// The node's CellIndex gives the span including the node row; a span of 0 or less is counted up to
// the next node row or the grid's end. A node at row 5 with the next at row 9 gives span 4 and,
// with CellErrFrom 0, a count of 3.
int DEreDuzeroVaro::NodeGroupCount(TDisplRow ARow) {
  TCellGraphic* g = GetCellGraphic(0, ARow.Value());
  if (!g || g->CellType() != ctNode) return 0;
  int span = g->CellIndex();
  if (span <= 0) {
    // Up to the next node row.
    span = 1;
    while (ARow + span < TDisplRow(RowCount()) && !IsNode((ARow + span).Value())) ++span;
  }
  return span - g->CellErrFrom() - 1;
}

void DEreDuzeroVaro::GetDisplText(int ACol, int ARow, String& Value) {
  TBaseGrid::GetDisplText(ACol, ARow, Value);
  if (FURLShowInText) {
    // The first prefix that LinkifyUrl turns into a link wins, so the text is linked at most once.
    for (const char16_t* prefix : UrlPrefixes) {
      String linked;
      if (LinkifyUrl(Value, prefix, linked)) {
        Value = linked;
        break;
      }
    }
  }
  // ACol is a real column: the count goes with the header text.
  if (FGrouping->ShowGroupCount() && IsNode(ARow) && TRealCol(ACol) == GroupTextColumn()) {
    const int n = NodeGroupCount(TDisplRow(ARow));  // ARow: the shown row the base grid names
    const String& fmt = FGrouping->GroupCountFormat();
    // The fallback, " (3)" for a count of 3, used when no format is set or when a paint or print
    // format fails.
    const String plain = u" (" + IntToStr(n) + u")";
    if (fmt.empty()) {
      Value += plain;
    } else if (!Painting() && FPrintRun == nullptr) {
      Value += Format(fmt, {n});
    } else {
      // A paint or a print (its measuring too) never raises: a format that does not fit the
      // count shows it plainly.
      try {
        Value += Format(fmt, {n});
      } catch (const EConvertError&) {
        Value += plain;
      }
    }
  }
}
