// The string grid's left release (pushed buttons, fixed-cell sizing, disjunct marks, the fill
// gesture, header-click sorting), the MouseUp override, the double click and the editor's
// text exchange.
#include <chrono>
#include <optional>
#include <utility>

#include "controls/HtmlText.h"
#include "grid/AdvGrid.h"
#include "grid/input/AdvGridMouseState_p.h"
#include "grid/store/AdvGridSeries_p.h"
#include "grid/paint/AdvGridHintWindow.h"
#include "grid/paint/ArrowWindow.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/WinUser.h"

namespace {
// A release this close to a header cell's border sizes; it never sorts.
constexpr int BorderZone = 4;
// The filter button and the fixed drop-down button take the cell's last pixels.
constexpr int ButtonZone = 16;

}  // namespace

void DEreDuzeroVaro::WMLButtonUp(TWMMouse& Message) {
  TMouseState& ms = MouseState();
  if (std::exchange(ms.FPressRefused, false)) return;
  const int X = Message.XPos(), Y = Message.YPos();
  // A border double click holds back the sort of this release only; a release that ends early
  // (a column sizing, a cell button) must not leave it to swallow a later header click.
  TScopeGuard endDblClk([this] { MouseState().FDblClk = false; });
  EndPressState();
  ReleaseFixedCells(X, Y);
  int ACol = -1, ARow = -1;  // MouseToCell answers the display cell in ints; the events name it so
  MouseToCell(X, Y, ACol, ARow);
  const TDisplCol col(ACol);
  const TDisplRow row(ARow);
  const bool valid = ACol >= 0 && ARow >= 0;
  ReleaseCellButton(col, row, X, Y);
  // The sizing hint goes.
  if (ms.FScrollHintShow) {
    ms.FScrollHintShow = false;
    if (FScrollHintWnd) FScrollHintWnd->SetVisible(false);
  }
  if (ReleasedOnCellButton(col, row, X, Y)) return;
  ms.FDoOnClick = false;
  if (ReleaseSelectionClick(Message, col, row)) return;
  ReleaseDisjunctSelect(col, row);
  // An enhanced move ends here.
  const TGridState stateBefore = GridState();
  const bool moved = EndEnhancedMove(col, row);
  if (stateBefore == gsColSizing || stateBefore == gsRowSizing) ms.ColSizeFlg = true;
  // A mouse sizing ends with the width (height) change of the release, or here when the
  // release left the size as the last move made it.
  ColSized = stateBefore == gsColSizing;
  Rowsized = stateBefore == gsRowSizing;
  // The class library's release.
  TBaseGrid::WMLButtonUp(Message);
  if (ColSized) EndMouseColumnSize();
  if (Rowsized) EndMouseRowSize();
  if (valid && (ACol < FixedCols() || ARow < TCustomGrid::FixedRows()) && OnFixedCellClick)
    OnFixedCellClick(this, ACol, ARow);
  if (GridState() == gsSelecting) FGridState = gsNormal;
  ReleaseFillGesture();
  if (ms.ColMoveFlg || ms.ColSizeFlg || !valid) return;
  ReleaseCellEvents(col, row, X, moved);
}

void DEreDuzeroVaro::EndPressState() {
  TMouseState& ms = MouseState();
  ms.ColMoveFlg = ms.ColSizeFlg = ms.FMouseDown = ms.FMouseKeepDown = ms.FMouseDownMove = false;
  SetMouseSelectMode(msNormal);
  if (FCtrlDown) {
    FCtrlDown = false;
    if (FCtrlCol.Value() >= 0) RepaintCell(DisplColIndex(FCtrlCol).Value(), FCtrlRow.Value());
  }
  if (Look() == glListView) {
    RepaintRow(0);
    if (FixedCols() > 0) RepaintCol(0);
  }
  FMouseSelectStart = -1;
  for (TArrowWindow* a : FArrows)
    if (a != nullptr) a->SetVisible(false);
}

void DEreDuzeroVaro::ReleaseFixedCells(int X, int Y) {
  TMouseState& ms = MouseState();
  // Sizing of the fixed columns or rows ends.
  if (FSizingFixed) {
    FSizeFixed = FSizingFixed = false;
    const int c = ms.FSizingFixedCol.Value();  // for the int column widths
    ms.FSizingFixedCol = TDisplCol(-1);
    if (c >= 0 && c < ColCount()) {
      int w = X;
      for (int i = 0; i < c; ++i) w -= ColWidths(i);
      w = std::max(0, w);
      SetColWidths(c, w);
      if (OnEndColumnSize) OnEndColumnSize(this, c);
      if (OnUpdateColumnSize) {
        int nw = w;
        UpdateColumnSize(c, nw);
        if (nw != ColWidths(c)) SetColWidths(c, std::max(0, nw));
      }
    }
    Invalidate();
  }
  if (FSizingFixedR) {
    FSizeFixedR = FSizingFixedR = false;
    const int r = ms.FSizingFixedRow.Value();  // for the int row heights
    ms.FSizingFixedRow = TDisplRow(-1);
    if (r >= 0 && r < RowCount()) {
      int h = Y;
      for (int i = 0; i < r; ++i) h -= RowHeights(i);
      SetRowHeights(r, std::max(0, h));
      if (OnEndRowSize) OnEndRowSize(this, r);
    }
    Invalidate();
  }
  // A fixed cell pushed as a button comes up again.
  if (ms.FFixedCellPushed) {
    ms.FFixedCellPushed = false;
    InvalidateRect(Handle(), &ms.FPushedFixedCell, false);
  }
}

void DEreDuzeroVaro::ReleaseCellButton(TDisplCol DCol, TDisplRow DRow, int X, int Y) {
  const int ACol = DCol.Value(), ARow = DRow.Value();  // the display cell, for the base grid's int members
  TMouseState& ms = MouseState();
  if (ms.FPushedCellCol == TDisplCol(-1)) return;
  const bool valid = ACol >= 0 && ARow >= 0;
  const TPoint p(ms.FPushedCellCol.Value(), ms.FPushedCellRow.Value());  // the pushed display cell, for int members
  const TRealCol pushedReal = RealColIndex(ms.FPushedCellCol);
  ms.FPushedCellCol = TDisplCol(-1);
  ms.FPushedCellRow = TDisplRow(-1);
  TScopeGuard release([this] { SetMouseCapture(false); });
  bool enabled = Options().Contains(goEditing);
  if (valid && !FControlLook->NoDisabledButtonLook()) enabled = IsEditableCell(RealColIndex(DCol).Value(), ARow);
  const bool leading = p.X < FixedCols() || p.Y < TCustomGrid::FixedRows();
  if (enabled || FControlLook->NoDisabledButtonLook() || leading) {
    if (HasButton(pushedReal.Value(), p.Y)) PushButton(p.X, p.Y, false);
    if (valid) {
      const TPoint b = DisplBaseCell(ACol, ARow);  // a display cell
      const int baseReal = RealColIndex(TDisplCol(b.X)).Value();  // for the cell buttons' int members
      const bool click = (HasButton(baseReal, b.Y) && InRect(GetCellButtonRect(b.X, b.Y), X, Y)) ||
                         (FixedAsButtons() && (p.X < FixedCols() || p.Y < TCustomGrid::FixedRows()) &&
                          !HasButton(baseReal, b.Y));
      if (click) ButtonClick(p.X, p.Y);
      // ExpandClick reads the heights at the stored column, as the expand members do.
      if (HasExpand(baseReal, b.Y) && InRect(GetExpandButtonRect(b.X, b.Y), X, Y) && p == b)
        ExpandClick(pushedReal.Value(), p.Y, ToggleExpand(pushedReal.Value(), p.Y));
    }
  }
  RepaintCell(p.X, p.Y);
}

bool DEreDuzeroVaro::ReleasedOnCellButton(TDisplCol DCol, TDisplRow DRow, int X, int Y) {
  const int ACol = DCol.Value(), ARow = DRow.Value();  // the display cell, for the base grid's int members
  if (ACol < 0 || ARow < 0) return false;
  const int rc = RealColIndex(DCol).Value();  // for the cells' int members
  if ((HasButton(rc, ARow) && InRect(GetCellButtonRect(ACol, ARow), X, Y)) ||
      (HasExpand(rc, ARow) && InRect(GetExpandButtonRect(ACol, ARow), X, Y))) {
    SetMouseCapture(false);
    return true;
  }
  return false;
}

bool DEreDuzeroVaro::ReleaseSelectionClick(TWMMouse& Message, TDisplCol DCol, TDisplRow DRow) {
  const int ACol = DCol.Value(), ARow = DRow.Value();  // the display cell, for the base grid's int members
  if (!MouseState().FSelectionClick) return false;
  MouseState().FSelectionClick = false;
  if (ACol >= 0 && ARow >= 0 && !IsFixed(ACol, ARow)) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (FMouseActions->DisjunctRowSelect() && (ctrl || FMouseActions->DisjunctRowSelectNoCtrl())) {
      SetRowSelect(MarkRow(ARow), !RowSelect(MarkRow(ARow)));
      TBaseGrid::WMLButtonUp(Message);
      return true;
    }
    if (FMouseActions->DisjunctRowSelect()) ClearRowSelect();
    if (Options().Contains(goRowSelect)) MoveColRow(FixedCols(), ARow, true, true);
    else MoveColRow(ACol, ARow, true, true);
  }
  return false;
}

void DEreDuzeroVaro::ReleaseDisjunctSelect(TDisplCol DCol, TDisplRow DRow) {
  const int ACol = DCol.Value(), ARow = DRow.Value();  // the display cell, for the base grid's int members
  TMouseState& ms = MouseState();
  // Disjunct rows take the selection of a press on a data row: a click on a header (a sorting
  // one too) or a footer leaves the marks as the user set them.
  if (FMouseActions->DisjunctRowSelect() && ACol >= 0 && (ACol != 0 || !IsNode(ARow))) {
    int pressedCol = -1, pressedRow = -1;
    MouseToCell(ms.Clickposx, ms.Clickposy, pressedCol, pressedRow);
    const bool onData = pressedRow >= TCustomGrid::FixedRows() && pressedRow < RowCount() - FixedFooters();
    if (onData && !(ACol == 0 && FMouseActions->HotmailRowSelect())) SelectionToRowSelect(false);
    if (ARow >= TCustomGrid::FixedRows() && ARow < RowCount() - FixedFooters() && ms.FDeselectState) {
      SetRowSelect(FMouseActions->RowSelectPersistent() ? DisplToRealRow(ARow) : ARow, false);
      if (FMouseActions->HotmailRowSelect()) RepaintCell(0, 0);
    }
    ms.FDeselectState = false;
  }
  ReleaseGroupSelect(DCol, DRow);
  if (FMouseActions->DisjunctColSelect()) {
    SelectionToColSelect(false);
    if (ACol >= FixedCols() && ACol < ColCount() - FixedRightCols() && ms.FDeselectState) SetColSelect(ACol, false);
    ms.FDeselectState = false;
  }
}

void DEreDuzeroVaro::ReleaseGroupSelect(TDisplCol DCol, TDisplRow DRow) {
  const int ACol = DCol.Value(), ARow = DRow.Value();  // the display cell, for the base grid's int members
  if (!FGrouping->AutoSelectGroup() || ACol <= 0 || ARow < 0 || ARow >= RowCount() || !IsNode(ARow) ||
      GetNodeState(ARow))
    return;
  // A span of 0 runs to the next node row.
  int last = ARow + GetNodeSpan(ARow) - 1;
  if (last < ARow)
    for (last = ARow; last + 1 < RowCount() - FixedFooters() && !IsNode(last + 1);) ++last;
  last = std::min(last, RowCount() - 1);
  if (FMouseActions->DisjunctRowSelect()) {
    for (int r = ARow + 1; r <= last; ++r) SetRowSelect(FMouseActions->RowSelectPersistent() ? DisplToRealRow(r) : r, true);
    Invalidate();
  } else {
    SetSelection(TGridRect{FixedCols(), ARow, ColCount() - 1, last});
  }
}

void DEreDuzeroVaro::ReleaseFillGesture() {
  TMouseState& ms = MouseState();
  if (!ms.FMouseResize) return;
  ms.FMouseResize = false;
  const TGridRect now = Selection();
  if (OnSelectionResize) OnSelectionResize(this, ms.FResizeFrom, now);
  FEditDisable = true;
  {
    TScopeGuard end([this] { FEditDisable = false; });
    FillSelectionFrom(ms.FResizeFrom, now);
  }
  if (OnSelectionResized) OnSelectionResized(this, ms.FResizeFrom, now);
}

// The cell released on.
void DEreDuzeroVaro::ReleaseCellEvents(TDisplCol DCol, TDisplRow DRow, int X, bool Moved) {
  const int ACol = DCol.Value(), ARow = DRow.Value();  // the display cell, for the base grid's int members
  if (!(ACol >= FixedCols() || SortSettings()->FixedCols())) return;
  const int rc = DisplToRealCol(ACol);
  TCheckBoxState state = cbUnchecked;
  if (HasCheckBox(rc, ARow) && OnCheckBoxMouseUp) {
    GetCheckBoxState(rc, RealRowIndex(ARow), state);
    OnCheckBoxMouseUp(this, rc, ARow, state);
  }
  int idx = -1;
  if (IsRadio(rc, ARow) && OnRadioMouseUp && GetRadioIdx(rc, ARow, idx)) OnRadioMouseUp(this, rc, ARow, idx);
  if (MouseState().FDblClk) {
    MouseState().FDblClk = false;
    return;
  }
  ClickSort(DCol, DRow, X, Moved);
}

void DEreDuzeroVaro::ClickSort(TDisplCol DCol, TDisplRow DRow, int X, bool Moved) {
  const int ACol = DCol.Value(), ARow = DRow.Value();  // the display cell, for the base grid's int members
  TMouseState& ms = MouseState();
  const int rc = DisplToRealCol(ACol);
  const TRect r = CellRect(ACol, ARow);
  if (ARow == 0 && Options().Contains(goColSizing) &&
      (std::abs(X - r.Left) < BorderZone || std::abs(X - r.Right) < BorderZone))
    return;
  int pcol = -1, prow = -1;
  MouseToCell(ms.Clickposx, ms.Clickposy, pcol, prow);
  if (FControlLook->FixedDropDownButton() && CanShowFixedDropDown(rc) && X > r.Right - ButtonZone) return;
  if (X > r.Right - ButtonZone && BuildFilterList(rc)) return;
  TSortSettings* s = SortSettings();
  const bool sortable = s->Row() == ARow && prow == ARow && TCustomGrid::FixedRows() > 0 &&
                        !IsInCheckBox(rc, ARow, X, ms.Clickposy) && s->Show() && !Moved && RowCount() > 2;
  bool doSort = true;
  if (sortable) {
    if (IsIgnoredColumn(rc)) doSort = false;
    if (OnCanSort) OnCanSort(this, rc, doSort);
  }
  if (!sortable || !doSort) {
    if (!doSort) RepaintCell(ACol, s->Row());
    return;
  }
  HideInplaceEdit();
  // Rows merged over several rows that may not be split refuse the sort: the click changes
  // neither the rows nor the sort column and direction.
  if (SortBlockedByMerges()) {
    MessageBeep(MB_OK);
    RepaintCell(ACol, s->Row());
    return;
  }
  // A cross-reference that no longer counts the rows is taken anew; one that followed rows
  // inserted and removed since stays for the unsort (the sorts take it anew themselves).
  if (FSortRowXRef->Count() != AllRowCount()) InitSortXRef();
  // A sort that fails leaves the settings as they were.
  const int oldColumn = s->Column();
  const TSortDirection oldDirection = s->Direction();
  const String oldIndexes = FSortIndexes->SaveToString();
  TScopeGuard settings([&] {
    s->SetColumn(oldColumn);
    s->SetDirection(oldDirection);
    FSortIndexes->LoadFromString(oldIndexes);
    RepaintCell(ACol, s->Row());
  });
  const int left = LeftCol();
  const bool keep = FNavigation->KeepHorizScroll() && Options().Contains(goRowSelect);
  const auto start = std::chrono::steady_clock::now();
  if (keep) BeginUpdate();
  {
    TScopeGuard end([&] {
      if (keep) {
        SetLeftCol(left);
        EndUpdate();
      }
    });
    if (s->IndexShow()) {
      const int key = s->IndexSortKey() == ikCtrl ? VK_CONTROL : VK_SHIFT;
      HeaderSortIndexed(rc, GetKeyState(key) < 0);
    } else {
      bool undo = false;
      if (s->Column() == rc) {
        undo = s->Direction() != s->InitSortDirection() && s->UndoSort();
        s->ToggleDirection();
      } else {
        s->SetDirection(s->InitSortDirection());
        s->SetColumn(rc);
      }
      bool nodes = false;
      for (int r = TCustomGrid::FixedRows(); r < RowCount() && !nodes; ++r) nodes = IsNode(r);
      if (nodes) {
        QSortGroup();
      } else if (undo) {
        QUnSort();
        s->SetColumn(-1);
        s->SetDirection(s->InitSortDirection());
      } else {
        QSort();
      }
    }
  }
  settings.Dismiss();
  ms.FSortTime = static_cast<unsigned>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  if (FControlList->Count() > 0) CellControlsUpdate(true);
  Invalidate();
  if (OnClickSort) OnClickSort(this, s->Column());
}

void DEreDuzeroVaro::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TGridRect before = Selection();
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  // A filter button opens its list on a click: pressed and let go on the same header. The
  // release of a header dragged onto another column's button is no click.
  int pcol = -1, prow = -1;
  MouseToCell(MouseState().Clickposx, MouseState().Clickposy, pcol, prow);
  if (pcol == ACol && prow == ARow) FilterDropDownRelease(TDisplCol(ACol), TDisplRow(ARow), X, Y);
  MouseState().FDropDownDown = false;
  // Sizing released outside the control: the size stays as it was last shown.
  if ((X > Width() && GridState() == gsColSizing) || (Y > Height() && GridState() == gsRowSizing)) {
    FGridState = gsNormal;
    return;
  }
  // Disjunct cell selection.
  if (FMouseActions->DisjunctCellSelect() && Button == mbLeft && ACol >= 0 && ARow >= 0) {
    const TPoint b = DisplBaseCell(ACol, ARow);
    if (IsFixed(b.X, b.Y)) {
      if (!Shift.Contains(ssCtrl) && !IsFixed(ACol, ARow)) {
        ClearCellMarks();
        Invalidate();
      }
    } else {
      bool can = true;
      if (OnSelectCell) OnSelectCell(this, b.X, b.Y, can);
      if (!can) return;
      if (Shift.Contains(ssShift)) {
        SetSelectedCells(ACol, ARow, true);
      } else if (Shift.Contains(ssCtrl)) {
        SetSelectedCells(b.X, b.Y, !SelectedCells(b.X, b.Y));
      } else {
        for (const TGridCoord& c : FDisjunctCells) RepaintCell(c.X, c.Y);
        ClearCellMarks();
        SetSelectedCells(b.X, b.Y, true);
      }
      const TGridRect s = Selection();
      if (s.Left != s.Right || s.Top != s.Bottom) {
        for (int c = s.Left; c <= s.Right; ++c)
          for (int r = s.Top; r <= s.Bottom; ++r)
            if (c != b.X || r != b.Y) SetSelectedCells(c, r, true);
      }
      RepaintCell(ACol, ARow);
    }
  }
  if (GridState() == gsColMoving && Button == mbRight) return;
  // The footer row takes no moved row, and is never moved itself.
  if (GridState() == gsRowMoving && (IsFooterRowIndex(ARow) || IsFooterRowIndex(MouseState().Movecell))) FGridState = gsNormal;
  TBaseGrid::MouseUp(Button, Shift, X, Y);
  if (ACol >= 0 && ARow >= 0 && IsHoverFixedCell(ACol, ARow) && FControlLook->FixedGradientDownTo() != clNone &&
      ARow == TCustomGrid::FixedRows() - 1)
    RepaintCell(ACol, ARow);
  const TGridRect now = Selection();
  if (!(now == before)) SelectionChanged(now.Left, now.Top, now.Right, now.Bottom);
}

// ---------------------------------------------------------------------------
// Double click

void DEreDuzeroVaro::WMLButtonDblClk(TWMMouse& Message) {
  const int X = Message.XPos(), Y = Message.YPos();
  int ACol = -1, ARow = -1;
  MouseToCell(X, Y, ACol, ARow);
  TScopeGuard unforce([this] { FForceSel = false; });
  if (FMouseActions->RangeSelectAndEdit() && ACol >= 0 && ARow >= 0 &&
      !HasCellControl(DisplToRealCol(ACol), ARow))
    FForceSel = true;
  if (ACol == -1) {
    if (FixedRowAlways() || ARow < 0) {
      TBaseGrid::WMLButtonDblClk(Message);
      return;
    }
    ARow = 0;
    ACol = ColCount() - 1;
  }
  if (ARow < 0) {
    TBaseGrid::WMLButtonDblClk(Message);
    return;
  }
  // A double click on a header border sizes the column to its contents.
  if (ARow < TCustomGrid::FixedRows() && Options().Contains(goColSizing) &&
      FMouseActions->AutoSizeColOnDblClick()) {
    const TRect r = CellRect(ACol, ARow);
    auto autoSize = [this](int c) {
      bool allow = true;
      if (OnColumnSize) OnColumnSize(this, c, allow);
      if (!allow) return;
      AutoSizeCol(c, 0);
      if (OnEndColumnSize) OnEndColumnSize(this, c);
    };
    bool sized = false;
    if (std::abs(X - r.Left) < BorderZone && ACol - 1 >= FixedCols()) {
      MouseState().FDblClk = true;
      autoSize(ACol - 1);
      sized = true;
    } else if (std::abs(X - r.Right) < BorderZone && ACol >= FixedCols()) {
      MouseState().FDblClk = true;
      autoSize(ACol);
      sized = true;
    } else if (std::abs(X - r.Left) < BorderZone) {
      MouseState().FDblClk = true;
    }
    if (sized) {
      FForceSel = false;
      TBaseGrid::WMLButtonDblClk(Message);
      return;
    }
  }
  const int rc = DisplToRealCol(ACol);
  if ((HasButton(rc, ARow) && InRect(GetCellButtonRect(ACol, ARow), X, Y)) ||
      (HasExpand(rc, ARow) && InRect(GetExpandButtonRect(ACol, ARow), X, Y)))
    return;
  if (HasCellControl(rc, ARow)) {
    TBaseGrid::WMLButtonDblClk(Message);
    return;
  }
  TBaseGrid::WMLButtonDblClk(Message);
  {
    int c = -1, r = -1;
    MouseToCell(X, Y, c, r);
    if (OnDblClickCell) OnDblClickCell(this, r, c);
  }
  if (FMouseActions->EditOnDblClickOnly()) {
    const bool range = FMouseActions->RangeSelectAndEdit();
    FMouseActions->SetRangeSelectAndEdit(true);
    const bool editable = IsEditable(rc, ARow);
    FMouseActions->SetRangeSelectAndEdit(range);
    if (editable) {
      TGridOptions o = Options();
      o.Include(goEditing);
      SetOptions(o);
      FOldCol = ACol;
      FOldRow = ARow;
      ShowInplaceEdit();
    }
  } else if (FMouseActions->RangeSelectAndEdit() && IsEditable(rc, ARow)) {
    TGridOptions o = Options();
    o.Include(goEditing);
    SetOptions(o);
    const TPoint b = DisplBaseCell(ACol, ARow);
    const TRect br = CellRect(b.X, b.Y);
    MouseDown(mbLeft, TShiftState{}, br.Left + 4, br.Top + 4);
  }
  FForceSel = false;
  // Headers edited on a double click open their editor after the cell's own double click.
  if ((ARow < TCustomGrid::FixedRows() && FMouseActions->FixedRowsEdit() == fceDblClick) ||
      (ACol < FixedCols() && FMouseActions->FixedColsEdit() == fceDblClick))
    StartFixedCellEdit(ACol, ARow);
}

// ---------------------------------------------------------------------------
// The editor's text

String DEreDuzeroVaro::GetEditText(int ACol, int ARow) {
  FNoEditChange = true;
  const int rc = DisplToRealCol(ACol);
  const TPoint b = BaseCell(rc, ARow);
  // An area whose base row is hidden edits the area's text where it stays.
  String s;
  if (!AreaTextsAside() || !ReadAreaTextAside(b.X, b.Y, s)) s = TBaseGrid::GetEditText(b.X, b.Y);
  if (!EditWithTags() && ClassifyCellText(s, EnableHTML()) == 1) s = HtmlToPlainText(s);
  return s;
}

void DEreDuzeroVaro::SetEditText(int ACol, int ARow, const String& Shown) {
  const TPoint b = BaseCell(DisplToRealCol(ACol), ARow);
  const String Value = WithStoredLineBreaks(Shown, StoredAreaText(b.X, b.Y));
  if (AreaTextsAside() && WriteAreaTextAside(b.X, b.Y, Value)) TCustomGrid::SetEditText(b.X, b.Y, Value);
  else TBaseGrid::SetEditText(b.X, b.Y, Value);
}

// ---------------------------------------------------------------------------
// The fill gesture

void DEreDuzeroVaro::FillSelectionFrom(const TGridRect& Source, const TGridRect& Target) {
  // Without smart clipboard handling the gesture leaves the cells as they are.
  if (!FNavigation->AllowSmartClipboard()) return;
  // The source block's texts, taken before anything is written.
  const int w = Source.Right - Source.Left + 1, h = Source.Bottom - Source.Top + 1;
  if (w <= 0 || h <= 0) return;
  std::vector<String> block(static_cast<size_t>(w) * h);
  for (int c = 0; c < w; ++c)
    for (int r = 0; r < h; ++r) block[static_cast<size_t>(r) * w + c] = Cells(RealColIndex(Source.Left + c), Source.Top + r);
  auto at = [&](int c, int r) -> const String& { return block[static_cast<size_t>(r) * w + c]; };
  // Down (or up) when the selection grew in rows, else sideways: each column (row) of the
  // block is a line that its first two texts continue as a series, or that repeats.
  const bool vertical = Target.Bottom > Source.Bottom || Target.Top < Source.Top;
  const bool always = FNavigation->AllowClipboardAlways();
  const int len = vertical ? h : w, origin = vertical ? Source.Top : Source.Left;
  const int from = vertical ? Target.Top : Target.Left, to = vertical ? Target.Bottom : Target.Right;
  BeginUpdate();
  TScopeGuard end([this] { EndUpdate(); });
  for (int line = vertical ? Target.Left : Target.Top, last = vertical ? Target.Right : Target.Bottom; line <= last;
       ++line) {
    const int lineIdx = vertical ? ((line - Source.Left) % w + w) % w : ((line - Source.Top) % h + h) % h;
    auto source = [&](int k) -> const String& { return vertical ? at(lineIdx, k) : at(k, lineIdx); };
    std::optional<TFillSeries> series;
    if (len >= 2 && from >= origin) series.emplace(source(0), source(1), FFloatFormat);
    const bool continued = series && series->Valid();
    for (int pos = continued ? origin : from; pos <= to; ++pos) {
      String v;
      if (continued) {
        // A text that does not convert ends the line's fill quietly.
        try {
          v = series->Next();
        } catch (const EConvertError&) {
          break;
        }
        if (pos < from) continue;
      } else {
        const int off = pos - origin;
        v = source(((off % len) + len) % len);
      }
      const int c = vertical ? line : pos, r = vertical ? pos : line;
      if (c >= Source.Left && c <= Source.Right && r >= Source.Top && r <= Source.Bottom) continue;
      const int rc = RealColIndex(c);
      if (!always && !IsEditable(rc, r)) continue;
      SetCells(rc, r, v);
    }
  }
  CellsChanged(TRect{Target.Left, Target.Top, Target.Right, Target.Bottom});
}
