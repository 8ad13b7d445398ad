// DEreDuzeroVaro: the floating footer's settings with their effects on the grid, and the
// footer calculations written into the footer row.
#include <algorithm>

#include "grid/AdvGrid.h"
#include "grid/find/AdvGridFindState_p.h"
#include "grid/find/AdvGridFooterPanel.h"
#include "platform/rtl/ScopeGuard.h"

// ===========================================================================
// TFloatingFooter

void TFloatingFooter::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TFloatingFooter*>(Source);
  if (!src) return;
  FCalculateHiddenRows = src->FCalculateHiddenRows;
  FColor = src->FColor;
  FColumn = src->FColumn;
  FCustomTemplate = src->FCustomTemplate;
  FFooterStyle = src->FFooterStyle;
  SetVisible(src->FVisible);
  SetShowHint(src->FShowHint);
}

void TFloatingFooter::SetVisible(bool Value) {
  FVisible = Value;
  TFooterPanel* panel = FGrid->FooterPanel();
  if (panel) {
    panel->SetHeight(Value ? Height() - 1 : 0);
    panel->SetVisible(Value);
  }
  const bool shown = Value && (!panel || panel->Visible());
  FGrid->SetFixedFooters(shown && FFooterStyle == fsFixedLastRow ? 1 : 0);
  FGrid->SetHideLastRow(FFooterStyle == fsFixedLastRow && Value);
  FGrid->CurrentOffFooterRow();
  FGrid->Invalidate();
}

void TFloatingFooter::SetFooterStyle(TFooterStyle Value) {
  FFooterStyle = Value;
  FGrid->SetHideLastRow(Value == fsFixedLastRow && FVisible);
  FGrid->CurrentOffFooterRow();
  FGrid->Invalidate();
  Invalidate();
}

int TFloatingFooter::Height() const { return FHeight < 0 ? FGrid->DefaultRowHeight() : FHeight; }

void TFloatingFooter::SetHeight(int Value) {
  FHeight = Value;
  if (Value > 0 && FGrid->FFooterPanel) FGrid->FFooterPanel->SetHeight(Value - 1);
}

void TFloatingFooter::SetColor(TColor Value) {
  FColor = Value;
  Invalidate();
}

void TFloatingFooter::SetBorderColor(TColor Value) {
  if (FBorderColor == Value) return;
  FBorderColor = Value;
  Invalidate();
}

void TFloatingFooter::SetColumn(int Value) {
  FColumn = Value;
  Invalidate();
}

void TFloatingFooter::SetCustomTemplate(const String& Value) {
  FCustomTemplate = Value;
  Invalidate();
}

void TFloatingFooter::SetShowHint(bool Value) {
  FShowHint = Value;
  if (FGrid->FFooterPanel) FGrid->FFooterPanel->SetShowHint(Value);
}

TColumnCalcType TFloatingFooter::GetColumnCalc(int c) {
  const int r = FGrid->RowCount() - 1;
  if (c < 0 || r < 0 || !FGrid->HasCellProperties(c, r)) return acNONE;
  return FGrid->GetCellProperties(c, r)->CalcType();
}

void TFloatingFooter::SetColumnCalc(int c, TColumnCalcType Value) {
  const int r = FGrid->RowCount() - 1;
  if (c < 0 || c >= FGrid->AllColCount() || r < 0) return;
  FGrid->CellProperties(c, r)->SetCalcType(Value);
  FGrid->RecalcFooterCol(c);
}

void TFloatingFooter::Invalidate() {
  if (FGrid->FFooterPanel) FGrid->FFooterPanel->Invalidate();
}

// ===========================================================================
// The grid's side

void DEreDuzeroVaro::TAreaStateDelete::operator()(TFooterState* P) const { delete P; }

TFooterPanel* DEreDuzeroVaro::FooterPanel() {
  if (!FFooterPanel && !IsDestroying()) {
    FFooterPanel = new TFooterPanel(this);
    FFooterPanel->SetVisible(false);
    FFooterPanel->SetHeight(0);
    FFooterPanel->SetParent(this);
    FFooterPanel->SetAlign(alBottom);
  }
  return FFooterPanel;
}

TCanvas* DEreDuzeroVaro::FooterCanvas() {
  TFooterPanel* panel = FooterPanel();
  return panel != nullptr ? panel->Canvas() : nullptr;
}

void DEreDuzeroVaro::UpdateFooter() {
  if (FFooterPanel) FFooterPanel->Invalidate();
}

void DEreDuzeroVaro::LastRowChanged() {
  TBaseGrid::LastRowChanged();
  UpdateFooter();
}

void DEreDuzeroVaro::SetCellEx(int ACol, int ARow, const String& Value) {
  TBaseGrid::SetCellEx(ACol, ARow, Value);
  // Only a shown footer follows the writes: a grid without one pays nothing more per cell.
  const TFloatingFooter* ff = FFloatingFooter.get();
  if (ff && ff->Visible() && ARow >= FixedRows() && ARow < RowCount() - 1) FooterColumnWritten(TRealCol(ACol));
}

void DEreDuzeroVaro::FooterColumnWritten(TRealCol ACol) {
  const TFloatingFooter* ff = FFloatingFooter.get();
  if (!ff || !ff->Visible() || ff->FooterStyle() != fsFixedLastRow || !ff->EnableCalculation()) return;
  TFooterState& s = FooterState();
  if (s.Flushing) return;
  const TDisplRow R(RowCount() - 1);
  if (R < TDisplRow(0) || ACol < TRealCol(0) || !HasCellProperties(ACol.Value(), R.Value())) return;
  switch (GetCellProperties(ACol.Value(), R.Value())->CalcType()) {
    case acNONE:
    case acSPREAD:
    case acCOUNT:  // the row count, not the values
      return;
    default:
      break;
  }
  if (std::find(s.StaleCols.begin(), s.StaleCols.end(), ACol) == s.StaleCols.end()) {
    s.StaleCols.push_back(ACol);
    UpdateFooter();
  }
}

String DEreDuzeroVaro::GetCellEx(int ACol, int ARow) {
  // Every cell read passes here: the state is looked at only for the footer row.
  if (ARow == RowCount() - 1 && FFooterState && !FFooterState->StaleCols.empty()) FlushFooterCalc();
  return TBaseGrid::GetCellEx(ACol, ARow);
}

void DEreDuzeroVaro::FlushFooterCalc() {
  TFooterState& s = FooterState();
  if (s.StaleCols.empty() || s.Flushing) return;
  s.Flushing = true;
  TScopeGuard done([&s] { s.Flushing = false; });
  std::vector<TRealCol> cols;
  cols.swap(s.StaleCols);
  for (TRealCol c : cols) CalcFooter(c.Value());
}

// ACol is a real column, -1 for all.
void DEreDuzeroVaro::UpdateFooterCalc(int ACol) {
  // What is calculated now is no longer stale.
  std::vector<TRealCol>& stale = FooterState().StaleCols;
  if (ACol == -1) stale.clear();
  else stale.erase(std::remove(stale.begin(), stale.end(), TRealCol(ACol)), stale.end());
  TFloatingFooter* ff = FFloatingFooter.get();
  if (!ff->Visible() || ff->FooterStyle() != fsFixedLastRow || !ff->EnableCalculation()) return;
  // The footer row; written through the int members of the cell stores (real column, display
  // row), as the calculations' public face is.
  const int R = RowCount() - 1;
  if (R < 0) return;
  // Real columns, ints as they only feed the calculations' and the stores' int members.
  const int first = ACol == -1 ? 0 : ACol, last = ACol == -1 ? AllColCount() - 1 : ACol;
  const int h = ff->CalculateHiddenRows() ? NumHiddenRows() : 0;  // a count of hidden rows
  // With hidden rows taken in, the range counts real rows, so that it ends on the last data
  // row and never on the footer row: F and L are ints as the calculations take them, real rows
  // then and display rows otherwise.
  const int F = FixedRows(), L = RowCount() - 2 + h;
  TValueScope realRows(FCalcRealRows, h > 0);
  for (int c = first; c <= last; ++c) {
    if (c < 0 || !HasCellProperties(c, R)) continue;
    switch (GetCellProperties(c, R)->CalcType()) {
      case acSUM: SetFloats(c, R, ColumnSum(c, F, L)); break;
      case acAVG: SetFloats(c, R, ColumnAvg(c, F, L)); break;
      case acCOUNT:
        SetInts(c, R, FGroupColumn != -1 ? static_cast<int>(ColumnAggregate(TRealCol(c), F, L, TColumnCalcKind::Count))
                                         : RowCount() - 1 - FixedRows() + h);
        break;
      // Texts are left out of a minimum or maximum too, as they are of the average.
      case acMIN: SetFloats(c, R, ColumnAggregate(TRealCol(c), F, L, TColumnCalcKind::Min, true)); break;
      case acMAX: SetFloats(c, R, ColumnAggregate(TRealCol(c), F, L, TColumnCalcKind::Max, true)); break;
      case acCUSTOM: {
        String value;
        if (OnFooterCalc) OnFooterCalc(this, c, R + h, value);
        else if (ff->OnCalcFooter) ff->OnCalcFooter(this, c, R + h, value);
        SetCells(c, R, value);
        break;
      }
      case acDISTINCT: SetFloats(c, R, ColumnDistinct(c, F, L)); break;
      case acSTDDEV: SetFloats(c, R, ColumnStdDev(c, F, L)); break;
      case acSPREAD:
      case acNONE: break;
    }
  }
}

// ===========================================================================
// Keeping the footer row last and the panel in step with the grid

void DEreDuzeroVaro::RowsShifted(int ARow, int Count, int OldCount) {
  FooterState().RowsShifted = true;
  TBaseGrid::RowsShifted(ARow, Count, OldCount);
}

void DEreDuzeroVaro::DeleteRow(int ARow) {
  FooterState().RowsShifted = true;
  TScopeGuard reset([this] { FooterState().RowsShifted = false; });
  TBaseGrid::DeleteRow(ARow);
}

void DEreDuzeroVaro::SizeChanged(int OldColCount, int OldRowCount) {
  // A stretch column takes the width the new count of columns leaves.
  if (Parent() != nullptr && !IsLoading() && !IsDestroying()) KeepStretched();
  TBaseGrid::SizeChanged(OldColCount, OldRowCount);
  RefixFilteredHeader();
  const bool shifted = FooterState().RowsShifted;
  FooterState().RowsShifted = false;
  const int n = RowCount();
  if (shifted || OldRowCount == n || OldRowCount < 1 || IsDestroying()) return;
  TFloatingFooter* ff = FFloatingFooter.get();
  // Only a footer that is the grid's last row moves; a preview footer leaves the rows alone.
  if (!ff || !ff->Visible() || ff->FooterStyle() != fsFixedLastRow) return;
  MoveFooterRow(TDisplRow(OldRowCount - 1), TDisplRow(n - 1));
  SetNormalRowCount(n);
  CalcFooter(-1);
  UpdateFooter();
}

void DEreDuzeroVaro::MoveFooterRow(TDisplRow From, TDisplRow To) {
  if (From == To) return;
  // A shrink puts the footer over a data row: that row's texts and records go first.
  if (To < From) {
    TValueScope block(FBlockCellChange, true);
    ClearRows(To.Value(), 1);
  }
  const int from = From.Value(), to = To.Value();
  // Every stored column, through the base grid's cell store, which takes real columns as ints.
  for (int c = 0, n = TotalColCount(); c < n; ++c) {
    SetGridCells(c, to, GridCells(c, from));
    TObject* o = GridObjects(c, from);
    SetGridObjects(c, to, o);
    if (auto* p = dynamic_cast<TCellProperties*>(o)) {
      p->SetOwnerRow(to);
      SetHasCellProps(true);
    }
    SetGridObjects(c, from, nullptr);
    SetGridCells(c, from, String());
  }
}

void DEreDuzeroVaro::CurrentOffFooterRow() {
  if (!IsFooterRowIndex(Row()) || RowCount() - 2 < TCustomGrid::FixedRows() || IsDestroying()) return;
  SetRow(RowCount() - 2);
}

void DEreDuzeroVaro::FooterFollowRow() {
  const TDisplRow row(Row());
  if (!FFooterPanel || !FFloatingFooter->Visible() || FooterState().ShownRow == row) return;
  FooterState().ShownRow = row;
  UpdateFooter();
}
