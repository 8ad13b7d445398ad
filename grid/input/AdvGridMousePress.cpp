// The string grid's left and right mouse presses: the left press's chain of hit tests (first
// hit wins), the MouseDown override the class library's press calls, radio groups, links and
// the fixed-cell editor start.
#include <cmath>

#include "controls/HtmlText.h"
#include "controls/VevAzez.h"
#include "grid/AdvGrid.h"
#include "grid/store/AdvGridRowMarks_p.h"
#include "grid/input/AdvGridMouseState_p.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/MeasureCanvas.h"
#include "platform/win/Shell.h"
#include "platform/win/WinUser.h"

std::function<void(const String& URL)> DEreDuzeroVaro::OpenLinkHook = [](const String& URL) {
  ShellExecute(nullptr, u"open", URL.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
};

namespace {
// Node glyphs: the nodes area expands and contracts.
bool PressNode(DEreDuzeroVaro& Grid, int ACol, int ARow, int X, int Y, TShiftState Shift1) {
  if (ACol != 0 || !Grid.IsNode(ARow) || !Grid.IsNodeGlyphHit(ARow, X)) return false;
  TCellGraphic* g = Grid.GetCellGraphic(0, ARow);
  if (g == nullptr) return false;
  if (ARow < Grid.TCustomGrid::FixedRows()) {
    if (Grid.MouseActions()->NodeAllExpandContract()) {
      if (g->CellBoolean()) Grid.ExpandAll();
      else Grid.ContractAll();
      g->SetCellBoolean(!g->CellBoolean());
    }
    return false;
  }
  if (Grid.OnMouseDown) Grid.OnMouseDown(&Grid, mbLeft, Shift1, X, Y);
  if (Grid.OnClickCell) Grid.OnClickCell(&Grid, ARow, ACol);
  const int real = Grid.DisplToRealRow(ARow);
  bool allow = true;
  // The graphic's flag is the contracted state.
  if (g->CellBoolean()) {
    if (Grid.OnBeforeExpandNode) Grid.OnBeforeExpandNode(&Grid, ARow, real, allow);
    if (allow) {
      Grid.ExpandNode(real);
      if (Grid.OnExpandNode) Grid.OnExpandNode(&Grid, ARow, real);
    }
  } else {
    if (Grid.OnBeforeContractNode) Grid.OnBeforeContractNode(&Grid, ARow, real, allow);
    if (allow) {
      Grid.ContractNode(real);
      if (Grid.OnContractNode) Grid.OnContractNode(&Grid, ARow, real);
    }
  }
  if (Grid.MouseActions()->MoveRowOnNodeClick() && ARow < Grid.RowCount()) Grid.SetRow(ARow);
  return true;
}

// A press on the selection with OleDropSource keeps the selection so that a move can drag it.
bool PressDragStart(DEreDuzeroVaro& Grid, int ACol, int ARow, int RCol, int X, int Y, const TRect& R, TShiftState Shift1) {
  const bool fixedRow = ARow < Grid.TCustomGrid::FixedRows();
  TMouseActions* m = Grid.MouseActions();
  if (!((Grid.IsSelected(ACol, ARow) || (fixedRow && !Grid.EnhRowColMove())) &&
        !Grid.Options().Contains(goEditing) && !Grid.HasButton(RCol, ARow) && !Grid.HasCheckBox(RCol, ARow) &&
        Grid.DragDropSettings()->OleDropSource() && ((!m->ColSelect() && !m->AllSelect()) || !fixedRow) &&
        ACol >= Grid.FixedCols() &&
        ((X - R.Left > 3 && R.Right - X > 3) || !Grid.Options().Contains(goColSizing))))
    return false;
  if (Grid.CanFocus()) Grid.SetFocus();
  if (Grid.OnMouseDown) Grid.OnMouseDown(&Grid, mbLeft, Shift1, X, Y);
  Grid.SetSelectionClick(true);
  if (Grid.OnClickCell) Grid.OnClickCell(&Grid, ARow, ACol);
  return true;
}
}  // namespace

TShiftState DEreDuzeroVaro::ShiftOne() {
  if (GetKeyState(VK_MENU) < 0) return TShiftState{ssAlt};
  if (GetKeyState(VK_SHIFT) < 0) return TShiftState{ssShift};
  if (GetKeyState(VK_CONTROL) < 0) return TShiftState{ssCtrl};
  return TShiftState{};
}

bool DEreDuzeroVaro::OnResizeHandle(int X, int Y) {
  if (!SelectionResizer() || !SelectionRectangle()) return false;
  const TGridRect s = Selection();
  const TRect lr = CellRect(s.Right, s.Bottom);
  if (lr.Right <= lr.Left) return false;
  // A mirrored grid has the handle in the bottom-left corner.
  if (UseRightToLeftAlignment())
    return X >= lr.Left && X <= lr.Left + HandleSize && Y >= lr.Bottom - HandleSize && Y <= lr.Bottom;
  return X >= lr.Right - HandleSize && X <= lr.Right && Y >= lr.Bottom - HandleSize && Y <= lr.Bottom;
}

void DEreDuzeroVaro::SetMouseSelectMode(TMouseSelectMode Mode) {
  if (FMouseSelectMode == Mode) return;
  FMouseSelectMode = Mode;
  TCursor c = FOldCursor;
  switch (Mode) {
    case msColumn: c = GridCursor(8011); break;
    case msRow: c = GridCursor(8010); break;
    case msAll:
    case msResize: c = GridCursor(8012); break;
    default: break;
  }
  SetGridCursor(c);
}

// ---------------------------------------------------------------------------
// The left press

void DEreDuzeroVaro::TAreaStateDelete::operator()(TMouseState* P) const { delete P; }

bool DEreDuzeroVaro::CellSelectorMode() const { return AreaStateRead(FMouseState).FCellSelectorMode; }
bool DEreDuzeroVaro::SelectionClick() const { return AreaStateRead(FMouseState).FSelectionClick; }
void DEreDuzeroVaro::SetSelectionClick(bool Value) { MouseState().FSelectionClick = Value; }
unsigned DEreDuzeroVaro::SortTime() const { return AreaStateRead(FMouseState).FSortTime; }

bool DEreDuzeroVaro::PressResizeHandle(TWMMouse& Message, int X, int Y, bool SetResult) {
  FGridState = gsSelecting;
  MouseState().FResizeFrom = Selection();
  MouseState().FMouseResize = true;
  const TGridRect sel = Selection();
  const int row = Row(), col = Col();
  const bool skip = SetResult ? (Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit())
                              : Options().Contains(goEditing);
  if (!skip) TBaseGrid::WMLButtonDown(Message);
  // The gesture stretches the selection from where it was.
  FGridState = gsSelecting;
  if (Col() != col || Row() != row) MoveColRow(col, row, true, false);
  SetSelection(sel);
  MouseMove(TShiftState{}, X, Y);
  if (SetResult) Message.M.Result = 1;
  return true;
}

bool DEreDuzeroVaro::PressFixedSizing(int X, int Y) {
  TMouseState& ms = MouseState();
  // A fixed column's right border lies at the widths of the columns up to it plus one line each.
  if (FSizeFixed) {
    FSizingFixed = true;
    ms.FSizeFixedX = X;
    int border = 0;
    for (int i = 0; i < FixedCols(); ++i) {
      border += ColWidths(i) + (i > 0 ? 1 : 0);
      if (std::abs(border + i - (i > 0 ? i : 0) - X) < FixedSizeZone) ms.FSizingFixedCol = TDisplCol(i);
    }
    Invalidate();
    return true;
  }
  if (FSizeFixedR) {
    FSizingFixedR = true;
    ms.FSizeFixedY = Y;
    int border = 0;
    for (int i = 0; i < TCustomGrid::FixedRows(); ++i) {
      border += RowHeights(i) + (i > 0 ? 1 : 0);
      if (std::abs(border - Y) < FixedSizeZone) ms.FSizingFixedRow = TDisplRow(i);
    }
    Invalidate();
    return true;
  }
  return false;
}

// The working state of one left press, shared by its steps.
struct DEreDuzeroVaro::TLeftPress {
  int X = 0, Y = 0;
  // The pressed cell; from PressOutsideCells on, its merged area's base cell.
  TDisplCol ACol{-1};
  TDisplRow ARow{-1};
  // The display cell pressed, before the base cell mapping.
  TDisplCol OCol{-1};
  TDisplRow ORow{-1};
  // The base cell's real column.
  TRealCol RCol{-1};
  TGridRect OldSel{};
  // The base cell's rectangle.
  TRect R{};
  TShiftState Shift1{}, Keys{};
  bool LeadingFixed = false, OtherFixed = false;
  bool Editable = false, DropDown = false, DirectPrep = false, RestoreRange = false;
};

void DEreDuzeroVaro::WMLButtonDown(TWMMouse& Message) {
  TMouseState& ms = MouseState();
  // The press's focus change ended an open fixed-cell edit; a refused value keeps the editor,
  // its focus and the current cell.
  ms.FPressRefused = FixedCellEditHeld();
  if (ms.FPressRefused) return;
  // An open text editor whose focus the press took (see below); a value it refuses from here
  // on is noted.
  auto leftOpen = [this] {
    TInplaceEdit* edit = InplaceEditor();
    return FEditing && !FEditMode && IsInplaceKind(EditControl) && edit != nullptr && edit->Visible() &&
           !edit->Focused() && Focused();
  };
  auto endLeftOpen = [this] {
    ValidateCell(GetCurrentCell());
    FEditing = false;
    HideEditor();
    SelectCell(Col(), Row());
  };
  // A special editor whose focus the press took stored its value as it closed; the cell gate of
  // the cell the press selects checks (and records) it.
  const bool specialLeft = FEditing && !FEditMode && FLastValidation && !IsInplaceKind(EditControl) && Focused();
  if (leftOpen()) {
    FLastValidation = true;
    // A node glyph press hides or shows rows: the edit ends before they move.
    int c = -1, r = -1;
    MouseToCell(Message.XPos(), Message.YPos(), c, r);
    if (c == 0 && r >= 0 && IsNode(r) && IsNodeGlyphHit(r, Message.XPos())) endLeftOpen();
  }
  // The chain of hit tests: the first hit wins.
  [&] {
    TLeftPress P;
    P.X = Message.XPos();
    P.Y = Message.YPos();
    if (PressOpening(Message, P)) return;
    PreparePress(P);
    if (PressOutsideCells(Message, P)) return;
    // Sizing the fixed columns or rows.
    if (PressFixedSizing(P.X, P.Y)) return;
    PressFixedCell(P);
    if (PressCellControls(P)) return;
    if (PrepareInheritedPress(Message, P)) return;
    if (PressDisjunctSelect(Message, P)) return;
    // Links and form controls.
    if (PressLink(P.ACol, P.ARow, P.OCol, P.ORow, P.RCol, P.X, P.Y)) return;
    // Header clicks select all, rows or columns.
    ms.Movecell = -1;
    PressHeaderSelect(P.ACol, P.ARow, P.Keys);
    // What a drag would move.
    const int c = P.ACol.Value(), r = P.ARow.Value();  // Movecell holds the moved display column or row
    if (c >= FixedCols() && r < TCustomGrid::FixedRows()) {
      ms.Movecell = c;
      ms.MoveOfsX = P.X - P.R.Left;
      ms.MoveOfsY = P.Y - P.R.Top;
    } else if (c < FixedCols() && r >= TCustomGrid::FixedRows()) {
      ms.Movecell = r;
      ms.MoveOfsX = P.X - P.R.Left;
      ms.MoveOfsY = P.Y - P.R.Top;
    }
    if (PrepareCellEdit(P)) return;
    // Other fixed cells (footers, right columns) only report the click.
    if (P.OtherFixed) {
      if (OnClickCell) OnClickCell(this, P.ARow.Value(), P.ACol.Value());
      return;
    }
    PressNormalCell(Message, P);
  }();
  // The window system hands the focus to the grid before the press arrives, which ends an open
  // text editor's edit (its focus went to the grid) and leaves closing it to the press. A press
  // that selects no other cell (outside the cells, a row header, the node column or a node
  // glyph, a press OnCanClickCell refuses) would leave the editor shown out of edit mode, where
  // Escape and Enter no longer reach it: such a press ends the edit as the focus moving away
  // does, the typed text checked and kept. (A value the press's move refused keeps its editor.)
  if (leftOpen() && FLastValidation) endLeftOpen();
  // A press that selects no cell leaves that to the focus change, as the focus moving away
  // does: the value is checked and recorded here.
  if (specialLeft && FEditing && !FEditMode && FLastValidation) ValidateCurrentCell();
}

bool DEreDuzeroVaro::PressOpening(TWMMouse& Message, TLeftPress& P) {
  const int X = P.X, Y = P.Y;
  MouseState().FDoOnClick = MouseState().FMouseDownMove = MouseState().FMouseKeepDown = true;
  FSpinUpClick = FSpinDnClick = false;
  {
    int c = -1, r = -1;  // MouseToCell answers the display cell in ints
    MouseToCell(X, Y, c, r);
    P.ACol = TDisplCol(c);
    P.ARow = TDisplRow(r);
  }
  const int ACol = P.ACol.Value(), ARow = P.ARow.Value();  // met with the selection's int corners
  P.OldSel = Selection();
  // The selection's resize handle.
  if (OnResizeHandle(X, Y)) {
    PressResizeHandle(Message, X, Y, true);
    return true;
  }
  // A range press outside the selection selects; it does not edit.
  const TGridRect& oldSel = P.OldSel;
  if (Options().Contains(goEditing) && FMouseActions->RangeSelectAndEdit() &&
      (ACol < oldSel.Left || ACol > oldSel.Right || ARow < oldSel.Top || ARow > oldSel.Bottom)) {
    TGridOptions o = Options();
    o.Exclude(goEditing);
    SetOptions(o);
  }
  // The handler may refuse the press.
  bool allow = true;
  if (OnCanClickCell) OnCanClickCell(this, ARow, ACol, allow);
  if (!allow) return true;
  if (CellSelectorMode()) {
    CellSelectorClick(TGridCoord{ACol, ARow});
    return true;
  }
  // The resize mode found by the move.
  if (FMouseSelectMode == msResize) {
    PressResizeHandle(Message, X, Y, false);
    return true;
  }
  return false;
}

void DEreDuzeroVaro::PreparePress(TLeftPress& P) {
  TMouseState& ms = MouseState();
  const int X = P.X, Y = P.Y, ACol = P.ACol.Value(), ARow = P.ARow.Value();  // for the base grid's int members
  P.Shift1 = ShiftOne();
  if (FMouseActions->DisjunctCellSelect() && !P.Shift1.Contains(ssCtrl) && ACol >= 0 && ARow >= 0 &&
      !IsFixed(ACol, ARow)) {
    ClearCellMarks();
    Invalidate();
  }
  SearchInc.clear();
  ms.FMoveColInd = ms.FMoveRowInd = -1;
  ms.FSelectionClick = false;
  ms.FPushedCellCol = TDisplCol(-1);
  ms.FPushedCellRow = TDisplRow(-1);
  FOldTopRow = TopRow();
  ms.FOldKeepLeftCol = LeftCol();
  // The cell a border-size gesture would size.
  if (ARow == 0) MouseToCell(X - 5, Y, ms.Colclicked, ms.Rowclicked);
  else if (ACol == 0) MouseToCell(X, Y - 4, ms.Colclicked, ms.Rowclicked);
  else MouseToCell(X - 5, Y - 4, ms.Colclicked, ms.Rowclicked);
  // The list-view look's hot header.
  if (Look() == glListView && FHotFixedCell.X != -1 &&
      (FHotFixedCell.X < FixedCols() || FHotFixedCell.Y < TCustomGrid::FixedRows()))
    RepaintCell(FHotFixedCell.X, FHotFixedCell.Y);
  if (ms.Colclicked >= 0 && ms.Rowclicked >= 0) {
    ms.Colclickedsize = ColWidths(ms.Colclicked);
    ms.Rowclickedsize = RowHeights(ms.Rowclicked);
  }
  ms.Clickposx = X;
  ms.Clickposy = Y;
}

bool DEreDuzeroVaro::PressOutsideCells(TWMMouse& Message, TLeftPress& P) {
  const TDisplCol fixedCols(FixedCols()), none(-1);
  const TDisplRow fixedRows(TCustomGrid::FixedRows()), noRow(-1);
  P.LeadingFixed = P.ACol > none && P.ARow > noRow && (P.ARow < fixedRows || P.ACol < fixedCols);
  if (P.ACol == none || P.ARow == noRow) {
    HideInplaceEdit();
    if (!FixedRowAlways()) TBaseGrid::WMLButtonDown(Message);
    return true;
  }
  // The base cell of a merged area.
  P.OCol = P.ACol;
  P.ORow = P.ARow;
  {
    const TPoint b = DisplBaseCell(P.ACol.Value(), P.ARow.Value());  // a display cell
    P.ACol = TDisplCol(b.X);
    P.ARow = TDisplRow(b.Y);
  }
  P.R = CellRect(P.ACol.Value(), P.ARow.Value());
  if (FMouseActions->CaretPositioning()) LButFlg = true;
  return false;
}

void DEreDuzeroVaro::PressFixedCell(TLeftPress& P) {
  const int ACol = P.ACol.Value(), ARow = P.ARow.Value();  // for the base grid's int members
  // Leave the editor on fixed cells.
  if (P.LeadingFixed || IsFixed(ACol, ARow)) HideInplaceEdit();
  P.OtherFixed = IsFixed(ACol, ARow) && !P.LeadingFixed;
  // Fixed cells drawn as buttons.
  if ((P.LeadingFixed || P.OtherFixed) && FixedAsButtons() && Options().Contains(goFixedVertLine) &&
      Options().Contains(goFixedHorzLine) && Ctl3D()) {
    MouseState().FPushedFixedCell = CellRect(ACol, ARow);
    MouseState().FPushedCellCol = P.ACol;
    MouseState().FPushedCellRow = P.ARow;
    MouseState().FFixedCellPushed = true;
    RepaintCell(ACol, ARow);
  }
}

bool DEreDuzeroVaro::PressCellControls(TLeftPress& P) {
  const int X = P.X, Y = P.Y, ACol = P.ACol.Value(), ARow = P.ARow.Value();  // for the base grid's int members
  const TRect& R = P.R;
  P.RCol = RealColIndex(P.ACol);
  const int RCol = P.RCol.Value();  // for the cell store's int members
  // Always-visible spin buttons: the half pressed steps the editor once it opens.
  if (FControlLook->SpinButtonsAlwaysVisible() && HasSpinEdit(RCol, ARow) && X > R.Right - 18) {
    if (Y > R.Top + (R.Bottom - R.Top) / 2) FSpinDnClick = true;
    else FSpinUpClick = true;
  }
  if (PressNode(*this, ACol, ARow, X, Y, P.Shift1)) return true;
  if (IsRadio(RCol, ARow) && (IsEditable(RCol, ARow) || FControlLook->RadioAlwaysActive())) {
    HideInplaceEdit();
    RadioGroupClick(RCol, ARow, X - R.Left, Y - R.Top);
    if (CanFocus()) SetFocus();
    return true;
  }
  // The node column cannot be selected.
  if (ACol == 0 && ARow >= TCustomGrid::FixedRows() && HasNodes() && !FMouseActions->RowSelect() &&
      !Options().Contains(goRowSizing)) {
    if (OnMouseDown) OnMouseDown(this, mbLeft, P.Shift1, X, Y);
    if (OnClickCell) OnClickCell(this, ARow, ACol);
    return true;
  }
  // A press on the selection may start dragging it.
  if (PressDragStart(*this, ACol, ARow, RCol, X, Y, R, P.Shift1)) return true;
  // Rating: half stars per 9 pixels.
  if (HasRating(RCol, ARow) && IsEditable(RCol, ARow)) {
    HideInplaceEdit();
    double rate = std::trunc((X - R.Left) / 9.0) / 2.0;
    if (RatingChange(RCol, ARow, rate)) {
      SetFloats(RCol, ARow, rate);
      RepaintCell(ACol, ARow);
    }
    return true;
  }
  return PressCellButton(P.ACol, P.ARow, P.RCol, X, Y);
}

bool DEreDuzeroVaro::PressPointInBaseCell(TDisplCol DCol, TDisplRow DRow, TPoint& At) {
  const int ACol = DCol.Value(), ARow = DRow.Value();  // the display cell, for the base grid's int members
  // A press in a merged area selects its base cell.
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return false;
  const TPoint b = DisplBaseCell(ACol, ARow);
  if (!IsMergedCell(RealColIndex(b.X), b.Y) || IsFixed(b.X, b.Y) || OnMouseDown) return false;
  const TRect R = CellRect(b.X, b.Y);
  // The base cell is the area's right end in a mirrored grid.
  At = TPoint(UseRightToLeftAlignment() ? R.Right - 3 : R.Left + 2, R.Top + 2);
  return true;
}

bool DEreDuzeroVaro::PrepareInheritedPress(TWMMouse& Message, TLeftPress& P) {
  TMouseState& ms = MouseState();
  const int ACol = P.ACol.Value(), ARow = P.ARow.Value();  // for the base grid's int members
  if (TPoint at; PressPointInBaseCell(P.ACol, P.ARow, at))
    Message.M.LParam = MAKELPARAM(static_cast<WORD>(at.X), static_cast<WORD>(at.Y));
  if (ACol >= ColCount() || ARow >= RowCount() || ACol < 0 || ARow < 0) {
    TBaseGrid::WMLButtonDown(Message);
    return true;
  }
  TRect s;
  if (ms.Colclicked != -1 && ms.Rowclicked != -1) s = CellRect(ms.Colclicked, ms.Rowclicked);
  ms.Clickposdx = ms.Clickposx - s.Right;
  ms.Clickposdy = ms.Clickposy - s.Bottom;
  return false;
}

bool DEreDuzeroVaro::PressDisjunctSelect(TWMMouse& Message, TLeftPress& P) {
  TMouseState& ms = MouseState();
  const int ACol = P.ACol.Value(), ARow = P.ARow.Value();  // met with the selection's and marks' ints
  const TGridRect& oldSel = P.OldSel;
  P.Keys = KeysToShiftState(Message.Keys());
  const TShiftState keys = P.Keys;
  if (FMouseActions->DisjunctRowSelect() && ARow >= TCustomGrid::FixedRows() &&
      (ACol != 0 || !FMouseActions->HotmailRowSelect())) {
    if (keys.Contains(ssShift)) {
      TBaseGrid::WMLButtonDown(Message);
      TGridRect r;
      r.Left = std::min(ACol, oldSel.Left);
      r.Right = std::max(ACol, oldSel.Left);
      r.Top = std::min(ARow, oldSel.Top);
      r.Bottom = std::max(ARow, oldSel.Top);
      SetSelection(TGridRect{ACol, ARow, oldSel.Left, oldSel.Top});
      return true;
    }
    if (keys.Contains(ssCtrl) || FMouseActions->DisjunctRowSelectNoCtrl()) {
      const int r = FMouseActions->RowSelectPersistent() ? DisplToRealRow(ARow) : ARow;
      ms.FDeselectState = RowSelect(r);
    } else {
      ms.FMouseDown = true;
      if (!keys.Contains(ssAlt)) ClearRowSelect();
    }
  }
  if (FMouseActions->DisjunctColSelect() && ACol >= FixedCols()) {
    if (keys.Contains(ssCtrl)) {
      ms.FDeselectState = ColSelect(ACol);
    } else {
      ms.FMouseDown = true;
      ClearColSelect();
    }
  }
  return false;
}

bool DEreDuzeroVaro::PrepareCellEdit(TLeftPress& P) {
  // For the int members of the base grid and the cells.
  const int X = P.X, Y = P.Y, ACol = P.ACol.Value(), ARow = P.ARow.Value(), RCol = P.RCol.Value();
  bool& editable = P.Editable;
  // Editing switched off for the current cell alone (FEditDisable) still lets other cells edit.
  editable = Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit() || FEditDisable;
  CellEditAllowed(RCol, ARow, editable);
  // Check boxes and radio buttons.
  if (PressCheckBox(P.ACol, P.ARow, P.RCol, X, Y, editable)) return true;
  // A drop-down cell.
  if (ACol >= FixedCols() && ARow >= TCustomGrid::FixedRows() && FControlLook->DropDownAlwaysVisible())
    P.DropDown = HasComboBox(RCol, ARow);
  const bool dropDown = P.DropDown;
  // Direct edit preparation.
  P.DirectPrep = ACol >= FixedCols() && ARow >= TCustomGrid::FixedRows() &&
                 (editable || (FMouseActions->EditOnDblClickOnly() && dropDown)) &&
                 (FMouseActions->DirectEdit() || (FControlLook->DropDownAlwaysVisible() && dropDown));
  if (P.DirectPrep) {
    if (FMouseActions->EditOnDblClickOnly() && dropDown) FEditActive = false;
    HideInplaceEdit();
    if (CanFocus()) SetFocus();
  }
  // A press away from the single selected cell selects a range when the cell cannot be edited.
  const TGridRect cur = Selection();
  const bool sameSel = InRect(CellRect(ACol, ARow), X, Y) && cur.Left == ACol && cur.Right == ACol &&
                       cur.Top == ARow && cur.Bottom == ARow;
  if (!sameSel && FMouseActions->RangeSelectAndEdit() && !IsFixed(ACol, ARow) && !editable) {
    TGridOptions o = Options();
    o.Exclude(goEditing);
    SetOptions(o);
    P.RestoreRange = true;
  }
  return false;
}

bool DEreDuzeroVaro::PressCellButton(TDisplCol DCol, TDisplRow DRow, TRealCol RC, int X, int Y) {
  // The cell for the int members of the base grid and the cells.
  const int ACol = DCol.Value(), ARow = DRow.Value(), RCol = RC.Value();
  const bool button = HasButton(RCol, ARow), expand = HasExpand(RCol, ARow);
  if (!button && !expand) return false;
  if (button) {
    HideInplaceEdit();
    if (!IsFixed(ACol, ARow)) {
      FForceSel = true;
      TScopeGuard unforce([this] { FForceSel = false; });
      MoveColRow(ACol, ARow, true, true);
    }
  }
  const TRect br = button ? GetCellButtonRect(ACol, ARow) : GetExpandButtonRect(ACol, ARow);
  if (!InRect(br, X, Y)) return false;
  if (button) PushButton(ACol, ARow, true);
  MouseState().FPushedCellCol = DCol;
  MouseState().FPushedCellRow = DRow;
  SetMouseCapture(true);
  if (OnClickCell) OnClickCell(this, ARow, ACol);
  return true;
}

THtmlDrawRequest DEreDuzeroVaro::HtmlHitTestRequest(const String& Text, const TRect& R) {
  THtmlDrawRequest Request(Text, R);
  Request.Images = GetImageList();
  Request.HitTestOnly = true;
  Request.AnchorColor = URLColor();
  Request.PictureCache = ImageCache();
  Request.PicContainer = PictureContainer();
  Request.ThemeWindow = HandleAllocated() ? Handle() : nullptr;
  return Request;
}

bool DEreDuzeroVaro::HitHtml(TDisplCol ACol, TDisplRow ARow, TRealCol RCol, const String& Text, int X, int Y,
                             String& Anchor, String& CtrlID, String& CtrlVal, String& CtrlType, TRect& CtrlRect,
                             String* Title, int* AnchorIndex) {
  // The rectangle the painter gives the tagged text: inside the cell's grid lines, then moved
  // by XYOffset.
  TRect r = CellRect(ACol.Value(), ARow.Value());
  const int glw = GridLineWidth();
  r = TRect(r.Left + glw, r.Top + glw, r.Right - glw, r.Bottom - glw);
  r.Left += XYOffset().X - 1;
  r.Top += XYOffset().Y;
  if (!XYOffsetTopLeftOnly()) r.Right -= XYOffset().X;
  if (HasCheckBox(RCol.Value(), ARow.Value())) r.Left += FControlLook->CheckSize();
  TMeasureCanvas canvas(Canvas());
  const bool fixed = ARow < TDisplRow(TCustomGrid::FixedRows()) || ACol < TDisplCol(FixedCols());
  canvas->Font()->Assign(fixed ? FixedFont() : Font());
  THtmlDrawRequest probe = HtmlHitTestRequest(Text, r);
  probe.HitX = X;
  probe.HitY = Y;
  probe.WordWrap = !EnhTextSize();
  probe.ControlID = CtrlID;
  THtmlDrawResult found;
  const bool hit = DrawHtmlText(canvas.Canvas(), probe, found);
  Anchor = hit ? found.HitHref : String();
  CtrlRect = found.HitControlRect;
  CtrlID = found.ControlID;
  CtrlVal = found.ControlValue;
  CtrlType = found.ControlType;
  if (Title != nullptr) *Title = Anchor.empty() ? String() : found.HitTitle;
  if (AnchorIndex != nullptr) *AnchorIndex = Anchor.empty() ? -1 : found.HitAnchorIndex;
  return !Anchor.empty();
}

bool DEreDuzeroVaro::PressLink(TDisplCol DCol, TDisplRow DRow, TDisplCol PressedCol, TDisplRow PressedRow, TRealCol RC,
                               int X, int Y) {
  // The cell for the int members of the base grid and the cells.
  const int ACol = DCol.Value(), ARow = DRow.Value(), RCol = RC.Value();
  const int OCol = PressedCol.Value(), ORow = PressedRow.Value();  // the cell pressed, as the events name it
  String text = Cells(RCol, ARow);
  const uint8_t kind = ClassifyCellText(text, EnableHTML());
  if (!URLShow() && kind != 1) return false;
  String anchor, id, value, type;
  TRect ctrlRect;
  if (kind != 1) {
    if (IsUrl(text)) anchor = text;
  } else {
    HitHtml(DCol, DRow, RC, text, X, Y, anchor, id, value, type, ctrlRect);
  }
  if (!anchor.empty()) {
    bool editable = (Options().Contains(goEditing) || FEditDisable) && !ReadOnly(OCol, ORow);
    if (!id.empty()) CanEditCell(OCol, ORow, editable);
    if (!id.empty() && editable) {
      if (CellControlEditing()) {
        EndCellControlEdit(this);
        text = Cells(RCol, ARow);
      }
      const String utype = UpperCase(type);
      if (utype == u"BUTTON") {
        FCtrlCol = TRealCol(RCol);
        FCtrlRow = TDisplRow(ARow);
        FCtrlDown = true;
        RepaintCell(ACol, ARow);
      } else if (utype == u"CHECK") {
        SetHtmlControlValue(text, id, UpperCase(value) != u"TRUE" ? u"TRUE" : u"FALSE");
        SetCells(RCol, ARow, text);
      } else if (utype == u"RADIO") {
        text = ResetHtmlRadioControls(text);
        SetHtmlControlValue(text, id, u"TRUE");
        SetCells(RCol, ARow, text);
      }
      if (OnControlClick) OnControlClick(this, ARow, ACol, id, type, value);
      StartCellControlEdit(text, type, ACol, ARow, ctrlRect, value, id);
      return true;
    }
    // A form control is never opened as a link.
    if (!id.empty()) return true;
    bool autoHandle = true;
    if (OnAnchorClick) OnAnchorClick(this, ARow, ACol, anchor, autoHandle);
    if (autoHandle) FollowLink(anchor);
    return true;
  }
  if (kind == 1 && UpperCase(text).find(u"<CONTROL") != String::npos) {
    if (OnClickCell) OnClickCell(this, ORow, OCol);
    HideInplaceEdit();
    MoveColRow(ACol, ARow, true, true);
    SetSelection(TGridRect{ACol, ARow, ACol, ARow});
    return true;
  }
  return false;
}

void DEreDuzeroVaro::FollowLink(const String& Anchor) {
  const String upper = UpperCase(Anchor);
  const size_t cell = upper.find(u"CELL://");
  if (cell != String::npos) {
    // "cell://R3C2": row 3, column 2 of this grid; anything else does nothing.
    TPoint p;
    if (!ParseR1C1Ref(Anchor.substr(cell + 7), p)) return;
    if (p.X < FixedCols() || p.X >= ColCount() || p.Y < TCustomGrid::FixedRows() || p.Y >= RowCount()) return;
    // A link into a merged area goes to the area's base cell (none when that is a fixed one).
    p = DisplBaseCell(p.X, p.Y);
    if (p.X < FixedCols() || p.Y < TCustomGrid::FixedRows()) return;
    MoveColRow(p.X, p.Y, true, true);
    ScrollInView(p.X, p.Y);
    return;
  }
  // Only web and mail links leave the grid; a file path or a program never runs from a cell.
  static const char16_t* const schemes[] = {u"HTTP://", u"HTTPS://", u"MAILTO:", u"FTP://"};
  String target = Anchor;
  while (!target.empty() && target.front() == u' ') target.erase(0, 1);
  const String ut = UpperCase(target);
  for (const char16_t* s : schemes)
    if (ut.rfind(s, 0) == 0) {
      if (OpenLinkHook) OpenLinkHook(target);
      return;
    }
  // A bare "www." address is a web address.
  if (ut.rfind(u"WWW.", 0) == 0 && OpenLinkHook) OpenLinkHook(u"http://" + target);
}

void DEreDuzeroVaro::PressHeaderSelect(TDisplCol DCol, TDisplRow DRow, TShiftState Shift) {
  const int ACol = DCol.Value(), ARow = DRow.Value();  // the display cell, for the base grid's int members
  const int fixedRows = TCustomGrid::FixedRows();
  if (!Options().Contains(goRangeSelect)) return;
  const int oldCol = Col(), oldRow = Row();
  // 36. Select all.
  if (ACol < FixedCols() && ARow < fixedRows && FMouseActions->AllSelect() && FMouseSelectMode == msAll) {
    if (CanFocus()) SetFocus();
    ExportNotification(esExportStart, -1);
    ExportNotification(esExportNewRow, RowCount() - 1);
    ExportNotification(esExportFail, -1);
    TGridRect all{FixedCols(), fixedRows, ColCount() - 1, RowCount() - 1};
    BeforeSelectionChange(all);
    SetSelection(all);
    if (EditorMode()) HideInplaceEdit();
    if (ActiveCellShow()) RepaintActiveHeaders(oldCol, oldRow, ACol, ARow);
    return;
  }
  // 37. A row header.
  if (ACol < FixedCols() && ARow >= fixedRows && FMouseActions->RowSelect() && FMouseSelectMode == msRow) {
    if (EditorMode()) {
      HideInplaceEdit();
      if (CanFocus()) SetFocus();
    }
    if (FMouseActions->DisjunctCellSelect()) ClearCellMarks();
    TGridRect r{FixedCols(), ARow, ColCount() - 1, ARow};
    if (Shift.Contains(ssShift)) r = TGridRect{FixedCols(), std::min(ARow, oldRow), ColCount() - 1, std::max(ARow, oldRow)};
    SetSelection(r);
    FMouseSelectStart = ARow;
    if (ActiveCellShow()) RepaintActiveHeaders(oldCol, oldRow, ACol, ARow);
    if (RowIndicator() != nullptr && !RowIndicator()->Empty()) RepaintCol(0);
    return;
  }
  // 38. A column header.
  if (ACol >= FixedCols() && ARow < fixedRows && FMouseActions->ColSelect() && FMouseSelectMode == msColumn) {
    const TGridRect old = Selection();
    if (CanFocus()) SetFocus();
    HideInplaceEdit();
    if (FMouseActions->DisjunctCellSelect()) ClearCellMarks();
    TGridRect r{ACol, fixedRows, ACol, RowCount() - 1};
    if (Shift.Contains(ssShift)) {
      if (ACol < old.Left) r = TGridRect{ACol, fixedRows, old.Right, RowCount() - 1};
      else r = TGridRect{std::min(oldCol, ACol), fixedRows, std::max(oldCol, ACol), RowCount() - 1};
    }
    SetSelection(r);
    FMouseSelectStart = ACol;
    if (ActiveCellShow()) RepaintActiveHeaders(oldCol, oldRow, ACol, ARow);
  }
}

bool DEreDuzeroVaro::PressCheckBox(TDisplCol DCol, TDisplRow DRow, TRealCol RC, int X, int Y, bool Editable) {
  // The cell for the int members of the base grid and the cells.
  const int ACol = DCol.Value(), ARow = DRow.Value(), RCol = RC.Value();
  if (ACol >= ColCount() || ARow >= RowCount()) return false;
  const bool hotmail = ACol == 0 && FMouseActions->HotmailRowSelect();
  if (!Editable && !FControlLook->CheckAlwaysActive() && !hotmail) return false;
  const bool radio = HasRadioButton(RCol, ARow);
  if (!(HasCheckBox(RCol, ARow) || radio) || !IsInCheckBox(RCol, ARow, X, Y)) return false;
  HideInplaceEdit();
  if (CanFocus()) SetFocus();
  const TRealRow realRow = RealRowIndex(DRow);
  const int real = realRow.Value();  // for the row states' int members
  if (radio) {
    ToggleRadioButton(RCol, ARow, true);
    if (OnRadioButtonClick) OnRadioButtonClick(this, RCol, ARow);
  } else {
    ToggleCheck(RCol, ARow, true);
  }
  if (FShowModified->Enabled()) SetRowModified(real, true);
  if (hotmail && ARow >= TCustomGrid::FixedRows()) {
    // The toggle above set the row's selection.
    const bool selected = RowMarked(realRow);
    SetSelection(TGridRect{FixedCols(), ARow, ColCount() - 1, ARow});
    TRowMarks(*this).SetRealRowMark(realRow, selected);
    if (real != ARow) RepaintCell(0, ARow);
    if (ARow == Row() && !RowMarked(realRow)) HideSelection();
  }
  TCheckBoxState state = cbUnchecked;
  GetCheckBoxState(RCol, real, state);
  if (!FNavigation->AlwaysEdit() && ACol >= FixedCols() && ARow >= TCustomGrid::FixedRows())
    MoveColRow(ACol, ARow, true, true);
  CheckBoxClick(ACol, ARow, state == cbChecked);
  if (HideFocusRect()) RepaintCell(ACol, ARow);
  // A header box with CheckAllCheck gives its state to every normal row.
  if (ARow < TCustomGrid::FixedRows() && FMouseActions->CheckAllCheck()) {
    for (int r = TCustomGrid::FixedRows(); r < RowCount() - FixedFooters(); ++r) {
      if (FMouseActions->HotmailRowSelect()) SetRowSelect(MarkRow(r), state == cbChecked);
      else if (!SetCheckBoxState(RCol, RealRowIndex(r), state == cbChecked)) SetCheckBoxState(RCol, r, state);
    }
    Invalidate();
  }
  if (OnMouseDown) OnMouseDown(this, mbLeft, KeysToShiftState(0) + ShiftOne(), X, Y);
  Click();
  return true;
}

void DEreDuzeroVaro::PressNormalCell(TWMMouse& Message, const TLeftPress& P) {
  // For the int members of the base grid and the cells, and the events.
  const int X = P.X, ACol = P.ACol.Value(), ARow = P.ARow.Value(), OCol = P.OCol.Value(), ORow = P.ORow.Value(),
            RCol = P.RCol.Value();
  const TRect R = CellRect(ACol, ARow);
  const bool edge = ARow == TopRow() + VisibleRowCount() || ACol == LeftCol() + VisibleColCount() ||
                    (ACol == LeftCol() && LeftCol() > FixedCols());
  const bool keepLeft = Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll();
  const int left = LeftCol(), top = TopRow();
  if (keepLeft) BeginUpdate();
  {
    TScopeGuard end([&] {
      if (keepLeft) {
        SetLeftCol(left);
        EndUpdate();
      }
    });
    {
      const bool alwaysEdit = FNavigation->AlwaysEdit();
      FNavigation->SetAlwaysEdit(false);
      TScopeGuard restore([&] { FNavigation->SetAlwaysEdit(alwaysEdit); });
      TBaseGrid::WMLButtonDown(Message);
    }
    if (GridState() == gsSelecting && edge && FMouseActions->NoAutoRangeScroll()) FGridState = gsNormal;
    if (TopRow() != top && FMouseActions->NoScrollOnPartialRow()) {
      SetTopRow(top);
      Perform(WM_LBUTTONUP, 0, 0);
    }
  }
  const bool awayFromEdges = X - R.Left > 3 && R.Right - X > 3;
  if (awayFromEdges || !Options().Contains(goColSizing) || ARow >= TCustomGrid::FixedRows())
    if (OnClickCell) OnClickCell(this, ARow, ACol);
  if (OnCellValidate) {
    FEntered = false;
    RememberOldCell(Col(), Row());
  }
  // Direct editing opens the editor at once.
  if (awayFromEdges && P.DirectPrep && !HasCellControl(RCol, ARow) && ACol >= FixedCols() &&
      ARow >= TCustomGrid::FixedRows()) {
    if (FMouseActions->EditOnDblClickOnly() && P.DropDown && !Options().Contains(goEditing)) {
      TGridOptions o = Options();
      o.Include(goEditing);
      SetOptions(o);
      if (CanFocus()) SetFocus();
    }
    if (Col() == ACol && Row() == ARow) {
      TPoint base = DisplBaseCell(OCol, ORow);
      const bool isBase = base.X == OCol && base.Y == ORow;
      const int c = isBase ? OCol : ACol, r = isBase ? ORow : ARow;
      SetSelection(TGridRect{c, r, c, r});
      RememberOldCell(c, r);
      FGridState = gsNormal;
      if (Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit()) ShowInplaceEdit();
    }
  }
  if (P.RestoreRange && awayFromEdges) FGridState = gsSelecting;
}

// ---------------------------------------------------------------------------
// The class library's press calls this for the left button; the right press too.

void DEreDuzeroVaro::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TMouseState& ms = MouseState();
  const TGridRect before = Selection();
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  // Range select and edit: a press on the current cell edits, a Shift press elsewhere selects.
  if (FMouseActions->RangeSelectAndEdit() && Button == mbLeft && !FMouseActions->EditOnDblClickOnly()) {
    if (ACol == Col() && ARow == Row() && !Options().Contains(goEditing) && ACol >= 0 &&
        IsEditable(DisplToRealCol(ACol), ARow)) {
      TGridOptions o = Options();
      o.Include(goEditing);
      SetOptions(o);
      TBaseGrid::MouseDown(Button, Shift, X, Y);
      ShowInplaceEdit();
      return;
    }
    if ((ACol != Col() || ARow != Row()) && Options().Contains(goEditing) && Shift.Contains(ssShift)) {
      TGridOptions o = Options();
      o.Exclude(goEditing);
      SetOptions(o);
      TBaseGrid::MouseDown(Button, Shift, X, Y);
      return;
    }
  }
  const bool valid = ACol >= 0 && ARow >= 0;
  // The drop-down button of a fixed cell pops up its menu.
  if (PressFixedDropDown(TDisplCol(ACol), TDisplRow(ARow), X)) return;
  if (valid && IsHoverFixedCell(ACol, ARow) && FControlLook->FixedGradientDownTo() != clNone &&
      ARow == TCustomGrid::FixedRows() - 1)
    RepaintCell(ACol, ARow);
  ms.FEditStart = true;
  {
    TScopeGuard done([&] { ms.FEditStart = false; });
    TBaseGrid::MouseDown(Button, Shift, X, Y);
  }
  // A press (a double one, or one stretching a range) on a covered cell: its base is current.
  SettleCurrentCell();
  // The column (row) a border press sizes, and its size before.
  if (Button == mbLeft && (GridState() == gsColSizing || GridState() == gsRowSizing)) {
    TGridState state = gsNormal;
    int index = -1, ofs = 0;
    CalcSizingState(X, Y, state, index, ofs);
    if (state == gsColSizing && index >= 0 && index < ColCount()) {
      ms.Colclicked = index;
      ms.Colclickedsize = ColWidths(index);
    } else if (state == gsRowSizing && index >= 0 && index < RowCount()) {
      ms.Rowclicked = index;
      ms.Rowclickedsize = RowHeights(index);
    }
  }
  if (Shift.Contains(ssShift) && SelectionRectangle()) {
    const TGridRect s = Selection();
    const TRect a = CellRect(s.Left, s.Top), b = CellRect(s.Right, s.Bottom);
    RepaintRect(TRect(a.Left, a.Top, b.Right, b.Bottom));
  }
  (void)before;
  // Fixed-cell editing on a click.
  if (valid && (ARow < TCustomGrid::FixedRows() || ACol < FixedCols())) {
    const TRect r = CellRect(ACol, ARow);
    const TRect inner(r.Left + 4, r.Top + 4, r.Right - 4, r.Bottom - 4);
    const TGridFixedCellEdit rowsEdit = FMouseActions->FixedRowsEdit(), colsEdit = FMouseActions->FixedColsEdit();
    if (rowsEdit == fceLeftClick && Button == mbLeft && ARow < TCustomGrid::FixedRows()) {
      if (!Options().Contains(goColSizing) || InRect(inner, X, Y)) StartFixedCellEdit(ACol, ARow);
      return;
    }
    if (colsEdit == fceLeftClick && Button == mbLeft && ACol < FixedCols()) {
      if (!Options().Contains(goRowSizing) || InRect(inner, X, Y)) StartFixedCellEdit(ACol, ARow);
      return;
    }
    if (rowsEdit == fceRightClick && Button == mbRight && ARow < TCustomGrid::FixedRows()) {
      StartFixedCellEdit(ACol, ARow);
      return;
    }
    if (colsEdit == fceRightClick && Button == mbRight && ACol < FixedCols()) {
      StartFixedCellEdit(ACol, ARow);
      return;
    }
  }
  // The synchronised grid follows the current cell.
  if (auto* other = dynamic_cast<DEreDuzeroVaro*>(FSyncGrid->Grid())) {
    if (FSyncGrid->SelectionColumn() && Col() < other->ColCount() && Col() >= other->FixedCols()) other->SetCol(Col());
    if (FSyncGrid->SelectionRow() && Row() < other->RowCount() && Row() >= other->TCustomGrid::FixedRows())
      other->SetRow(Row());
  }
}

// ---------------------------------------------------------------------------
// Radio groups

void DEreDuzeroVaro::RadioGroupClick(int ACol, int ARow, int X, int Y) {
  const int dcol = DisplColIndex(ACol);
  TBrush brush;
  TFont font;
  font.Assign(Font());
  GetCellColor(ACol, ARow, TGridDrawState{}, &brush, &font);
  TMeasureCanvas canvas(Canvas());
  canvas->Font()->Assign(&font);
  const TPoint b = DisplBaseCell(dcol, ARow);
  TCellGraphic* g = GetCellGraphic(DisplToRealCol(b.X), b.Y);
  TStrings* items = GetRadioStrings(DisplToRealCol(b.X), b.Y);
  if (g == nullptr || items == nullptr) return;
  if (!IsFixed(b.X, b.Y) && b.X >= FixedCols() && b.Y >= TCustomGrid::FixedRows()) MoveColRow(b.X, b.Y, true, true);
  const int z = FControlLook->ControlStyle() > csFlat ? 16 : FControlLook->RadioSize();
  int hit = -1;
  if (g->CellBoolean()) {
    int p = 0;
    for (int i = 0; i < items->Count(); ++i) {
      const int end = p + canvas->TextWidth(items->Get(i)) + z;
      if (p < X && X < end) {
        hit = i;
        break;
      }
      p = end;
    }
  } else {
    const int h = std::max(z, canvas->TextHeight(u"gh"));
    for (int i = 0; i < items->Count(); ++i)
      if (i * h < Y && Y < (i + 1) * h) {
        hit = i;
        break;
      }
  }
  if (hit < 0) return;
  if (g->CellIndex() == -1) SetCells(DisplToRealCol(b.X), b.Y, items->Get(hit));
  SetCells(DisplToRealCol(b.X), b.Y, Cells(DisplToRealCol(b.X), b.Y));
  SetRadioIdx(DisplToRealCol(b.X), b.Y, hit);
  if (OnRadioClick) OnRadioClick(this, b.X, b.Y, hit);
  RepaintCell(b.X, b.Y);
}

// ---------------------------------------------------------------------------
// The right button

void DEreDuzeroVaro::WMRButtonDown(TWMMouse& Message) {
  TBaseGrid::WMRButtonDown(Message);
  const int X = Message.XPos(), Y = Message.YPos();
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  const bool valid = ACol >= 0 && ARow >= 0;
  if (FMouseActions->SelectOnRightClick() && valid && !IsFixed(ACol, ARow) &&
      (!FMouseActions->DisjunctCellSelect() || !IsSelected(ACol, ARow))) {
    // The left click lands in a merged area's base cell, as a left press does: a press on the
    // area's part in the footer's row would otherwise select nothing.
    TPoint at(X, Y);
    PressPointInBaseCell(TDisplCol(ACol), TDisplRow(ARow), at);  // MouseToCell's display cell
    MouseDown(mbLeft, TShiftState{}, at.X, at.Y);
    MouseUp(mbLeft, TShiftState{}, X, Y);
    if (IsSelected(ACol, ARow)) {
      // The press may have made a covered cell of a merged area current: its base is.
      MoveToBaseCell();
      bool allow = true;
      if (OnSelectCell) OnSelectCell(this, ACol, ARow, allow);
    } else {
      const int left = LeftCol();
      const bool keep = FNavigation->KeepHorizScroll();
      if (keep) BeginUpdate();
      const TPoint b = DisplBaseCell(ACol, ARow);
      MoveColRow(b.X, b.Y, true, true);
      if (keep) {
        SetLeftCol(left);
        EndUpdate();
      }
    }
    if (FMouseActions->DisjunctRowSelect()) {
      const TShiftState keys = KeysToShiftState(Message.Keys());
      const int mark = MarkRow(ARow);
      if (keys.Contains(ssCtrl) || FMouseActions->DisjunctRowSelectNoCtrl()) {
        SetRowSelect(mark, !RowSelect(mark));
      } else if (RowSelectCount() > 1 && PopupMenu() != nullptr) {
        if (!RowSelect(mark)) {
          ClearRowSelect();
          SetRowSelect(mark, true);
        }
      } else {
        ClearRowSelect();
        SetRowSelect(mark, true);
      }
    }
  }
  if (OnRightClickCell) OnRightClickCell(this, ARow, ACol);
  if (valid && URLShow() && URLEdit() && IsUrl(Cells(DisplToRealCol(ACol), ARow)) && ACol >= FixedCols() &&
      ARow >= TCustomGrid::FixedRows()) {
    // A link's merged area is edited at its base cell.
    TPoint b = DisplBaseCell(ACol, ARow);
    if (b.X < FixedCols() || b.Y < TCustomGrid::FixedRows()) b = TPoint(ACol, ARow);
    MoveColRow(b.X, b.Y, true, true);
    TGridOptions o = Options();
    o.Include(goEditing);
    SetOptions(o);
    ShowEditor();
  }
}

void DEreDuzeroVaro::WMRButtonUp(TWMMouse& Message) {
  // The release is swallowed while an enhanced move shows its drag cursor.
  if (AreaStateRead(FMouseState).FMoving && EnhRowColMove() &&
      (GridState() == gsColMoving || GridState() == gsRowMoving)) {
    Message.M.Result = 0;
    return;
  }
  TBaseGrid::WMRButtonUp(Message);
}
