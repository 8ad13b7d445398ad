// The grid's link to its undo component.

#include "grid/store/AdvGridUndoRedo.h"
#include "grid/BaseGrid.h"

// An undo component serves one grid: linking it here unlinks it from the grid it served, and
// the component this grid leaves forgets it.
void TBaseGrid::SetUndoRedo(TAdvGridUndoRedo* Value) {
  if (Value == FUndoRedo) return;
  TAdvGridUndoRedo* old = FUndoRedo;
  FUndoRedo = Value;
  if (old != nullptr) {
    old->RemoveFreeNotification(this);
    if (old->Grid() == this) old->SetGrid(nullptr);
  }
  if (Value != nullptr) {
    Value->FreeNotification(this);
    Value->SetGrid(this);
  }
}

void TBaseGrid::RecordTextChange(int ACol, int ARow, const String& OrigValue, const String& Value) {
  if (FUndoRedo != nullptr) FUndoRedo->RegisterChange(ACol, ARow, OrigValue, Value);
}

TPoint TBaseGrid::ChangeCell(int ACol, int ARow) {
  const TPoint t = TextCell(ACol, ARow);
  // While an area's base row is hidden, the area's text (what the edit changed) stays in that row.
  if (const int aside = AreaTextsAside() ? AreaRowAside(t.X, t.Y) : -1; aside >= 0) return TPoint(t.X, aside);
  return TPoint(t.X, RealRowOfDispl(t.Y));
}

String TBaseGrid::RealRowCell(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0) return String();
  return IsMergedNonBaseCell(ACol, ARow) ? GridCells(ACol, ARow) : Cells(ACol, ARow);
}

void TBaseGrid::SetRealRowCell(int ACol, int ARow, const String& Value) {
  if (ACol < 0 || ARow < 0) return;
  // A covered cell keeps its own text under its area, which shows none of it.
  if (IsMergedNonBaseCell(ACol, ARow)) SetGridCells(ACol, ARow, Value);
  else SetCells(ACol, ARow, Value);
}
