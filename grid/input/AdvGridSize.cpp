// Column stretching, the reference widths of width synchronisation, the window's size changes
// and the end of a column or row sized with the mouse.
#include <cmath>

#include "grid/AdvGrid.h"
#include "grid/input/AdvGridMouseState_p.h"
#include "platform/rtl/ScopeGuard.h"

void DEreDuzeroVaro::InitOrigColSizes() {
  FOrigColSizes->Clear();
  for (int c = 0; c < ColCount(); ++c) FOrigColSizes->Add(ColWidths(c));  // display columns of the base grid's widths
  FOldSize = Width();
}

void DEreDuzeroVaro::StretchColumn(int ACol) {
  if (IsLoading() || IsDestroying() || (Application && Application->Terminated())) return;
  if (ACol == -1) ACol = ColCount() - 1;
  if (ACol < 0 || ACol >= ColCount()) throw Exception(u"Stretch column index out of range");
  if (ColCount() == 0 || !FColumnSize->Stretch() || FIsColChanging) return;
  FIsColChanging = true;
  ColchgFlg = false;
  TScopeGuard done([this] {
    ColchgFlg = true;
    FIsColChanging = false;
  });
  int client = ClientRect().Width();
  if (ColCount() == 1) {
    SetColWidths(0, client);
    return;
  }
  int sum = 0;
  for (int c = 0; c < ColCount(); ++c)  // display columns of the base grid's widths
    if (c != ACol) sum += ColWidths(c);
  if (sum < ClientRect().Right) SetColWidths(ACol, client - sum - 1);
  else if (LeftCol() == FixedCols()) SetColWidths(ACol, DefaultColWidth());
}

void DEreDuzeroVaro::KeepStretched() {
  const int sc = FColumnSize->StretchColumn();
  if (FColumnSize->Stretch() && sc < ColCount()) StretchColumn(sc);
}

void DEreDuzeroVaro::WMSize(TWMSize& Message) {
  // Width synchronisation: the remembered widths scale with the grid's width (the message
  // carries the window's width, the one InitOrigColSizes took).
  if (FOldSize > 0 && FColumnSize->SynchWithGrid()) {
    HideInplaceEdit();
    const double x = static_cast<double>(Message.Width()) / FOldSize;
    const bool normal = FColumnSize->SynchNormalCellsOnly();
    const int first = normal ? FixedCols() : 0, last = normal ? ColCount() - FFixedRightCols - 1 : ColCount() - 1;
    // Display columns of the base grid's widths.
    for (int c = std::max(first, 0); c <= last && c < FOrigColSizes->Count(); ++c)
      SetColWidths(c, std::max(0, static_cast<int>(std::trunc(FOrigColSizes->Items(c) * x))));
  }
  bool stretched = false;
  if (FColumnSize->Stretch() && (FScrollBarAlways == saNone || FScrollBarAlways == saVert)) {
    int sc = FColumnSize->StretchColumn();
    if (sc == -1) sc = ColCount() - 1;
    if (sc >= 0 && sc < ColCount()) {
      int64_t sum = 0;
      for (int c = 0; c < ColCount(); ++c)  // display columns of the base grid's widths
        if (c != sc) sum += ColWidths(c);
      if (sum < Width()) {
        StretchColumn(sc);
        stretched = true;
      }
    }
    if (stretched && FScrollBarAlways == saNone) {
      if (OnGridResize) OnGridResize(this);
      return;
    }
  }
  TBaseGrid::WMSize(Message);
  if (!stretched && !FDisableSize) {
    FDisableSize = true;
    TScopeGuard done([this] { FDisableSize = false; });
    UpdateFlatScrollBars();
  }
}

void DEreDuzeroVaro::ColWidthsChanged() {
  if (ColchgFlg) KeepStretched();
  TBaseGrid::ColWidthsChanged();
  MouseState().ColSizeFlg = true;
  if (ColSized) EndMouseColumnSize();
  UpdateFooter();
  // Without a window there is no editor to close and no cell control to place.
  if (!HandleAllocated()) return;
  PlaceSpecialEditor();
  if (Col() < ColCount() && Row() < RowCount() && HasCheckBox(DisplToRealCol(Col()), Row())) HideEditor();
  CellControlsUpdate(false);
  if (FColumnSize->Stretch() && FScrollProportional) UpdateVScrollBar();
}

void DEreDuzeroVaro::EndMouseColumnSize() {
  TMouseState& ms = MouseState();
  ColSized = false;
  const int c = ms.Colclicked;  // the sized display column, for ColWidths
  if (c >= 0 && c < ColCount()) {
    // All columns take the sized column's factor, rounded half to even.
    if (FMouseActions->AllColumnSize() && ms.Colclickedsize > 0) {
      const double f = static_cast<double>(ColWidths(c)) / ms.Colclickedsize;
      for (int i = FixedCols(); i < ColCount(); ++i)  // display columns of the base grid's widths
        if (i != c) SetColWidths(i, std::max(0, static_cast<int>(std::nearbyint(ColWidths(i) * f))));
    }
    if (OnEndColumnSize) OnEndColumnSize(this, c);
    int w = ColWidths(c);
    UpdateColumnSize(c, w);
    if (w != ColWidths(c)) SetColWidths(c, std::max(0, w));
  }
  ms.Colclicked = ms.Rowclicked = -1;
}

void DEreDuzeroVaro::RowHeightsChanged() {
  TBaseGrid::RowHeightsChanged();
  if (Rowsized) EndMouseRowSize();
  if (!HandleAllocated()) return;
  if (Col() < ColCount() && Row() < RowCount() && HasCheckBox(DisplToRealCol(Col()), Row())) HideEditor();
  CellControlsUpdate(false);
}

void DEreDuzeroVaro::EndMouseRowSize() {
  TMouseState& ms = MouseState();
  Rowsized = false;
  const int r = ms.Rowclicked;  // the sized display row, for RowHeights
  if (r >= 0 && r < RowCount()) {
    if (FMouseActions->AllRowSize() && ms.Rowclickedsize > 0) {
      const double f = static_cast<double>(RowHeights(r)) / ms.Rowclickedsize;
      BeginUpdate();
      TScopeGuard end([this] { EndUpdate(); });
      for (int i = TCustomGrid::FixedRows(); i < RowCount(); ++i)  // display rows of the base grid's heights
        if (i != r) SetRowHeights(i, std::max(0, static_cast<int>(std::nearbyint(RowHeights(i) * f))));
    }
    if (OnEndRowSize) OnEndRowSize(this, r);
  }
  ms.Colclicked = ms.Rowclicked = -1;
}
