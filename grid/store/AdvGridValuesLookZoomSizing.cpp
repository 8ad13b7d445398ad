// Core grid properties with their side effects: the selection look, alignment and layout
// setters, zoom and the sizing veto.
#include "grid/AdvGrid.h"
#include "grid/AdvGridHelpers_p.h"
#include "grid/edit/AdvGridInplaceEdit.h"
#include "grid/paint/AdvGridHintWindow.h"

// Each setter repaints only when Store reports that the value changed.
void DEreDuzeroVaro::SetSelectionColor(TColor Value) {
  if (Store(FSelectionColor, Value)) Invalidate();
}
void DEreDuzeroVaro::SetSelectionColorTo(TColor Value) {
  if (Store(FSelectionColorTo, Value)) Invalidate();
}
void DEreDuzeroVaro::SetSelectionMirrorColor(TColor Value) {
  if (Store(FSelectionMirrorColor, Value)) Invalidate();
}
void DEreDuzeroVaro::SetSelectionMirrorColorTo(TColor Value) {
  if (Store(FSelectionMirrorColorTo, Value)) Invalidate();
}
void DEreDuzeroVaro::SetSelectionTextColor(TColor Value) {
  if (Store(FSelectionTextColor, Value)) Invalidate();
}
void DEreDuzeroVaro::SetSelectionColorMixer(bool Value) {
  if (Store(FSelectionColorMixer, Value)) Invalidate();
}
void DEreDuzeroVaro::SetSelectionRectangle(bool Value) {
  if (Store(FSelectionRectangle, Value)) Invalidate();
}
void DEreDuzeroVaro::SetSelectionResizer(bool Value) {
  if (Store(FSelectionResizer, Value)) Invalidate();
}
void DEreDuzeroVaro::SetDefaultAlignment(TAlignment Value) {
  if (Store(FDefaultAlignment, Value)) Invalidate();
}

// The comparison uses the raw Value, so with the factor at 100, setting 150 clamps back to 100 but
// still repaints.
void DEreDuzeroVaro::SetSelectionColorMixerFactor(int Value) {
  if (Value == FSelectionColorMixerFactor) return;
  FSelectionColorMixerFactor = std::clamp(Value, 0, 100);
  Invalidate();
}

void DEreDuzeroVaro::SetVAlignment(TVAlignment Value) {
  FVAlignment = Value;
  FVAlign = Value == vtaCenter ? 4 : Value == vtaBottom ? 8 : 0;
  if (FUpdateCount == 0) Invalidate();
}

// The inplace editor, if one exists, follows the grid's wrap setting.
void DEreDuzeroVaro::SetWordWrap(bool Value) {
  TBaseGrid::SetWordWrap(Value);
  if (NormalEdit() != nullptr) NormalEdit()->SetWordWrap(Value);
  if (FUpdateCount == 0) Invalidate();
}

void DEreDuzeroVaro::SetMaxEditLength(int Value) {
  FMaxEditLength = Value;
  if (NormalEdit() != nullptr) NormalEdit()->SetMaxLength(Value);
}

void DEreDuzeroVaro::SetShowSelection(bool Value) {
  if (!Store(FShowSelection, Value)) return;
  SetShowSel(Value);
  Invalidate();
}

// Only FSpreadSheet depends on Value. The rest switches the spreadsheet behaviour on whatever
// Value is.
void DEreDuzeroVaro::SetSpreadSheet(bool Value) {
  FSpreadSheet = Value;
  SetSelectionRectangle(true);
  SetSelectionResizer(true);
  FNavigation->SetAllowSmartClipboard(true);
  TGridOptions o = Options();
  o.Include(goRangeSelect);
  o.Include(goEditing);
  SetOptions(o);
  FMouseActions->SetRangeSelectAndEdit(true);
}

// Columns are sized at once only when enabling outside of loading.
void DEreDuzeroVaro::SetAutoSize(bool Value) {
  FAutoSize = Value;
  if (Value && !IsLoading()) AutoSizeColumns(false, 10);
}

void DEreDuzeroVaro::SetFlat(bool Value) {
  FFlat = Value;
  if (!IsLoading()) Invalidate();
}

// Reapplies the current bounds so the new integral height setting takes effect.
void DEreDuzeroVaro::SetIntegralHeight(bool Value) {
  FIntegralHeight = Value;
  SetBounds(Left(), Top(), Width(), Height());
}

void DEreDuzeroVaro::SetFixedFooters(int Value) {
  FFixedFooters = Value;
  // A footer row that goes may hold the current cell on a covered cell its base can take now.
  SettleCurrentCell();
  Invalidate();
}

void DEreDuzeroVaro::SetFixedRightCols(int Value) {
  FFixedRightCols = Value;
  Invalidate();
}

void DEreDuzeroVaro::SetUseHTMLHints(bool Value) {
  FUseHTMLHints = Value;
  SetHintWindowClass(Value ? HintWindowClassOf<THTMLHintWindow>() : THintWindowClass());
}

// The factor stays within -10..10. Sizes are saved when leaving factor 0. Example: a width of 64
// with Zoom(2) becomes 66 at factor 2. Zoom(-2) returns to factor 0 and restores exactly 64 from
// the saved sizes.
void DEreDuzeroVaro::Zoom(int Step) {
  if (FZoomFactor + Step > 10 || FZoomFactor + Step < -10) return;
  if (Step == 0) return;
  FScrollLock = true;
  if (FZoomFactor == 0) {
    FUnzoomedColWidths.clear();
    FUnzoomedRowHeights.clear();
    for (int c = 0; c < ColCount(); ++c) FUnzoomedColWidths.push_back(ColWidths(c));
    for (int r = 0; r < RowCount(); ++r) FUnzoomedRowHeights.push_back(RowHeights(r));
  }
  FZoomFactor += Step;
  // Saved sizes are used only if the column and row counts still match; otherwise the step is
  // applied like any other.
  const bool restore = FZoomFactor == 0 && static_cast<int>(FUnzoomedColWidths.size()) == ColCount() &&
                       static_cast<int>(FUnzoomedRowHeights.size()) == RowCount();
  if (restore) {
    // Back to normal: the sizes from before the zoom, also those the zoom's sizing changed.
    for (int c = 0; c < ColCount(); ++c) SetColWidths(c, FUnzoomedColWidths[static_cast<size_t>(c)]);
    for (int r = 0; r < RowCount(); ++r) SetRowHeights(r, FUnzoomedRowHeights[static_cast<size_t>(r)]);
  } else {
    for (int c = 0; c < ColCount(); ++c)
      if (ColWidths(c) > 0 && ColWidths(c) + Step > 0) SetColWidths(c, ColWidths(c) + Step);
    for (int r = 0; r < RowCount(); ++r)
      if (RowHeights(r) > 0 && RowHeights(r) + Step > 0) SetRowHeights(r, RowHeights(r) + Step);
  }
  // The saved sizes are dropped at factor 0, so the next zoom saves fresh ones.
  if (FZoomFactor == 0) {
    FUnzoomedColWidths.clear();
    FUnzoomedRowHeights.clear();
  }
  FScrollLock = false;
  if (FScrollProportional) {
    UpdateVScrollBar();
    UpdateHScrollBar();
  }
}

// For the old and new positions, repaints the last fixed row's cell above the column and the last
// fixed column's cell left of the row.
void DEreDuzeroVaro::RepaintActiveHeaders(int OldCol, int OldRow, int NewCol, int NewRow) {
  int fr = TCustomGrid::FixedRows(), fc = FixedCols();
  for (TPoint p : {TPoint(OldCol, OldRow), TPoint(NewCol, NewRow)}) {
    if (fr > 0) RepaintCell(p.X, fr - 1);
    if (fc > 0) RepaintCell(fc - 1, p.Y);
  }
}

// Probes 6 pixels left of and above the pointer, so the handler is asked about the column or row
// whose border lies under the pointer. A column veto applies only over fixed rows and also clears
// FSizeFixed; a row veto applies only over fixed columns. The const_cast lets handlers receive the
// grid and FSizeFixed be written.
void DEreDuzeroVaro::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingOfs) const {
  TBaseGrid::CalcSizingState(X, Y, State, Index, SizingOfs);
  auto* self = const_cast<DEreDuzeroVaro*>(this);
  int c = -1, r = -1;
  MouseToCell(X - 6, Y, c, r);
  if (r >= 0 && r < TCustomGrid::FixedRows() && c >= 0 && OnColumnSize) {
    bool allow = true;
    OnColumnSize(self, c, allow);
    if (!allow) {
      // Nor does the fixed column border under the header size.
      State = gsNormal;
      self->FSizeFixed = false;
    }
  }
  MouseToCell(X, Y - 6, c, r);
  if (c >= 0 && c < FixedCols() && OnRowSize) {
    bool allow = true;
    OnRowSize(self, r, allow);
    if (!allow) State = gsNormal;
  }
}
