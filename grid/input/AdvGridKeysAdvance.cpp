// Moving on after Enter and Tab, and appending a row from the keyboard.
//
// Both movers look for the next cell step by step instead of calling themselves for every
// cell they skip: the walk ends after one pass over the grid (or when a step cannot move,
// or comes back to where it began), and when no cell qualifies the current cell stays.
#include "controls/HtmlText.h"
#include "grid/AdvGrid.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/WinUser.h"

int DEreDuzeroVaro::FirstNormalCol() { return FixedCols() > 0 || !HasNodes() ? FixedCols() : 1; }

int DEreDuzeroVaro::VisibleFixedRightCols() {
  if (FNumHidden == 0) return FixedRightCols();
  int all = ColCount() + FNumHidden, shown = 0;
  for (int c = std::max(0, all - FixedRightCols()); c < all; ++c)
    if (!IsHiddenColumn(c)) ++shown;
  return shown;
}

bool DEreDuzeroVaro::IsLastNormalRow() {
  return Row() + 1 == RowCount() - FixedFooters() || (Row() + 2 == RowCount() && HideLastRow());
}

bool DEreDuzeroVaro::WalkMayGrow(const std::function<bool(TDisplCol, TDisplRow)>& IsTarget) {
  if (FWalkGrown) return false;
  const TDisplCol endCol(ColCount() - FixedRightCols());
  for (TDisplRow r(TCustomGrid::FixedRows()); r <= LastNormalRow(); ++r)
    for (TDisplCol c(FirstNormalCol()); c < endCol; ++c)
      if (IsTarget(c, r)) return true;
  return false;
}

bool DEreDuzeroVaro::EnterTarget(TDisplCol ACol, TDisplRow ARow) {
  bool allowed = true;
  CellEditAllowed(RealColIndex(ACol).Value(), ARow.Value(), allowed);
  return allowed;
}

// ---------------------------------------------------------------------------
// Enter

bool DEreDuzeroVaro::AdvanceStep(TDisplCol& TCol, TDisplRow& TRow, bool Forward) {
  const TDisplRow fixedRows(TCustomGrid::FixedRows());
  const TDisplRow lastRow = HideLastRow() ? std::min(TDisplRow(RowCount() - 2), LastNormalRow()) : LastNormalRow();
  const TDisplCol lastCol(ColCount() - 1 - FixedRightCols());
  const TDisplCol firstCol(FirstNormalCol());
  const TPoint span = CellSpan(RealColIndex(TCol).Value(), TRow.Value());
  const bool topBottom = FNavigation->AdvanceDirection() == adTopBottom;
  auto enterTarget = [this](TDisplCol c, TDisplRow r) { return EnterTarget(c, r); };
  if (Forward && !topBottom) {
    if (TCol + span.X < TDisplCol(ColCount() - 1 - VisibleFixedRightCols())) {
      TCol += span.X + 1;
    } else if (TRow < lastRow) {
      ++TRow;
      TCol = firstCol;
    } else if (FNavigation->AdvanceInsert() && WalkMayGrow(enterTarget)) {
      bool allowed = true;
      CanAddRow(allowed);
      TCol = firstCol;
      if (allowed) {
        FWalkGrown = true;
        AddRow();
        ++TRow;
        if (OnAutoAddRow) OnAutoAddRow(this, LastNormalRow().Value());
        bool editable = false;
        for (TDisplCol c(FixedCols()); c < TDisplCol(ColCount()) && !editable; ++c)
          editable = IsEditable(RealColIndex(c).Value(), TRow.Value());
        if (!editable) return false;
      }
    } else if (FNavigation->AdvanceOnEnterLoop()) {
      TRow = fixedRows;
      TCol = firstCol;
    }
  } else if (Forward) {
    // Down the column past the area of a cell merged over rows, as Tab goes.
    const TDisplRow bottom(FullCell(RealColIndex(TCol).Value(), TRow.Value()).Bottom);
    if (bottom < lastRow) {
      TRow = bottom + 1;
    } else {
      if (TCol != lastCol) {
        TRow = fixedRows;
        if (++TCol >= TDisplCol(ColCount())) TCol = firstCol;
      } else if (FNavigation->AdvanceInsert() && WalkMayGrow(enterTarget)) {
        FWalkGrown = true;
        SetColCount(ColCount() + 1);
        TCol = std::min(TCol + (span.X + 1), TDisplCol(ColCount() - 1));
        TRow = fixedRows;
        if (OnAutoInsertCol) OnAutoInsertCol(this, ColCount() - 1 - FixedRightCols());
      } else {
        TRow = fixedRows;
        TCol = firstCol;
      }
      Invalidate();
    }
  } else if (!topBottom) {
    if (TCol > firstCol) {
      --TCol;
    } else {
      TCol = lastCol;
      TRow = TRow > fixedRows ? TRow - 1 : lastRow;
    }
  } else {
    if (TRow > fixedRows) {
      --TRow;
    } else {
      TCol = TCol > firstCol ? TCol - 1 : lastCol;
      TRow = lastRow;
    }
  }
  return true;
}

void DEreDuzeroVaro::AdvanceCell(int ACol, int ARow, TAdvanceFlags Flags) {
  // ACol and ARow: the display cell the advance starts from.
  const TDisplCol SCol(ACol);
  const TDisplRow SRow(ARow);
  const bool Force = Flags.Contains(afForce), AutoEdit = Flags.Contains(afAutoEdit);
  const bool Forward = !Flags.Contains(afBackward), Recursive = Flags.Contains(afRecursive);
  const bool WasEditing = Flags.Contains(afWasEditing);
  if (!FNavigation->AdvanceOnEnter() && !Force) return;
  if (FMouseActions->RangeSelectAndEdit() && !Options().Contains(goEditing)) {
    TGridOptions o = Options();
    o.Include(goEditing);
    SetOptions(o);
  }
  if (!Recursive) {
    FAECol = SCol;
    FAERow = SRow;
  }
  FWalkGrown = false;
  FStartEditChar = 0;

  // The walk: a cell whose editing is refused is stepped over, for one pass at most.
  TDisplCol TCol = SCol;
  TDisplRow TRow = SRow;
  bool found = false;
  const long long limit = static_cast<long long>(ColCount()) * RowCount() + 1;
  for (long long i = 0; i < limit; ++i) {
    const TDisplCol pc = TCol;
    const TDisplRow pr = TRow;
    if (!AdvanceStep(TCol, TRow, Forward)) {
      // An appended row without an editable cell: the advance ends on it.
      TValueScope quiet(FDisableChange, true);
      SetCol(TCol.Value());
      SetRow(TRow.Value());
      return;
    }
    if (EnterTarget(TCol, TRow)) {
      found = true;
      break;
    }
    if ((TCol == pc && TRow == pr) || (TCol == SCol && TRow == SRow)) break;
  }
  if (!found) return;

  // The events name the cells as they show and may move the target.
  int newCol = TCol.Value(), newRow = TRow.Value();
  bool allow = true;
  if (OnAutoAdvance) OnAutoAdvance(this, FAERow.Value(), FAECol.Value(), newRow, newCol, allow);
  TCol = TDisplCol(newCol);
  TRow = TDisplRow(newRow);
  if (newCol < FixedCols() || newCol >= ColCount() || newRow < TCustomGrid::FixedRows() || newRow >= RowCount())
    allow = false;
  if (allow && OnCellChanging) OnCellChanging(this, FAERow.Value(), FAECol.Value(), newRow, newCol, allow);
  {
    TValueScope quiet(FDisableChange, true);
    if (allow) {
      SetCol(TCol.Value());
      SetRow(TRow.Value());
    } else {
      SelectCell(SCol.Value(), SRow.Value());
    }
  }
  if (!WasEditing) return;

  const TRealCol RCol = RealColIndex(TCol);
  const bool control = HasCellControl(RCol.Value(), TRow.Value());
  if ((AutoEdit && FNavigation->AdvanceAutoEdit()) || control) {
    if (!IsEditable(RCol.Value(), TRow.Value())) return;
    SetEditorMode(true);
    if (control) {
      {
        TValueScope quiet(FDisableChange, true);
        SetCol(SCol.Value());
        SetRow(SRow.Value());
        SetCol(TCol.Value());
        SetRow(TRow.Value());
        const TRect r = CellRect(TCol.Value(), TRow.Value());
        if (!HasCellControl(RealColIndex(SCol).Value(), SRow.Value())) {
          MouseDown(mbLeft, TShiftState{}, r.Left + 2, r.Top + 2);
          MouseUp(mbLeft, TShiftState{}, r.Left + 2, r.Top + 2);
          if (FNavigation->AdvanceDirection() == adTopBottom) HideEditor();
        }
      }
      bool ignored = true;
      if (OnCellChanging) OnCellChanging(this, FAERow.Value(), FAECol.Value(), Row(), Col(), ignored);
      TEditorType kind = DefaultEditor();
      // The start cell's kind, asked by its stored column as every asker of the hook asks.
      GetEditorType(RealColIndex(SCol).Value(), SRow.Value(), kind);
      if (!IsInplaceKind(kind)) HideEditor();
    }
  }
  if (FMouseActions->DisjunctRowSelect()) {
    ClearRowSelect();
    SetRowSelect(MarkRow(Row()), true);
  }
}

// ---------------------------------------------------------------------------
// Tab

bool DEreDuzeroVaro::IsTabTarget(TDisplCol ACol, TDisplRow ARow) {
  if (Options().Contains(goEditing) || FEditDisable) return IsEditable(RealColIndex(ACol).Value(), ARow.Value());
  return !IsFixed(ACol.Value(), ARow.Value());
}

TDisplCol DEreDuzeroVaro::FirstTabTarget(TDisplRow ARow) {
  for (TDisplCol c(0); c < TDisplCol(ColCount()); ++c)
    if (IsTabTarget(c, ARow)) return c;
  return TDisplCol(-1);
}

TDisplCol DEreDuzeroVaro::LastTabTarget(TDisplRow ARow) {
  for (TDisplCol c(ColCount() - 1); c >= TDisplCol(0); --c)
    if (IsTabTarget(c, ARow)) return c;
  return TDisplCol(-1);
}

void DEreDuzeroVaro::TabGoto(TDisplCol ACol, TDisplRow ARow) {
  const int c = ACol.Value(), r = ARow.Value();  // for the base grid's int members
  if (c < FixedCols() || c >= ColCount() || r < TCustomGrid::FixedRows() || r >= RowCount()) return;
  if (FIsDBVersion) {
    SetRow(r);
    SetCol(c);
  } else {
    SetSelection(TGridRect{c, r, c, r});
  }
}

void DEreDuzeroVaro::TabEndStep() {
  // Once the key's handling is over, the form moves the focus on as it does for a Tab that
  // no control takes.
  if (FNavigation->TabToNextAtEnd() && HandleAllocated()) PostMessage(Handle(), WM_GRIDTABNEXT, 0, 0);
}

// Kept whole: one case per way a Tab goes (backward or forward, down a column or along a row).
void DEreDuzeroVaro::TabStep(bool Backward, bool& Again, bool& AtEnd) {
  Again = AtEnd = false;
  const TDisplRow fixedRows(TCustomGrid::FixedRows());
  const TDisplRow lastRow = LastNormalRow();
  const TDisplCol firstCol(FirstNormalCol());
  const TDisplCol rightEnd(ColCount() - VisibleFixedRightCols());  // first column of the fixed right ones
  const bool topBottom = FNavigation->TabAdvanceDirection() == adTopBottom;
  // The current cell as it shows, read afresh after every move.
  auto col = [this] { return TDisplCol(Col()); };
  auto row = [this] { return TDisplRow(Row()); };
  auto setCol = [this](TDisplCol c) { SetCol(std::clamp(c.Value(), FixedCols(), ColCount() - 1)); };
  auto setRow = [this](TDisplRow r) { SetRow(std::clamp(r.Value(), TCustomGrid::FixedRows(), RowCount() - 1)); };
  auto isBase = [this](TDisplCol c, TDisplRow r) { return IsBaseCell(RealColIndex(c).Value(), r.Value()); };

  if (Backward && topBottom) {
    if (row() > fixedRows) {
      setRow(row() - 1);
    } else {
      setRow(lastRow);
      setCol(col() > firstCol ? col() - 1 : rightEnd - 1);
    }
  } else if (Backward) {
    if (col() > firstCol) {
      TDisplCol c = col() - 1;
      while (c >= firstCol && !(IsTabTarget(c, row()) && isBase(c, row()))) --c;
      if (c >= firstCol) {
        setCol(c);
      } else {
        const TDisplRow r = row() > fixedRows ? row() - 1 : lastRow;
        const TDisplCol t = LastTabTarget(r);
        if (t >= TDisplCol(0)) TabGoto(t, r);
      }
      if (!isBase(col(), row())) {
        const TPoint b = DisplBaseCell(Col(), Row());  // a display cell
        TabGoto(TDisplCol(b.X), TDisplRow(b.Y));
      }
    } else {
      TDisplCol c = rightEnd - 1;
      while (c >= TDisplCol(FixedCols()) && !IsTabTarget(c, row())) --c;
      setCol(c);
      setRow(row() > fixedRows ? row() - 1 : lastRow);
    }
  } else if (topBottom) {
    const TPoint span = CellSpan(RealColIndex(col()).Value(), Row());
    if (row() + (span.Y + 1) < TDisplRow(RowCount() - FixedFooters())) {
      setRow(row() + (span.Y + 1));
    } else {
      MoveToFirstRow();
      if (col() < rightEnd - 1) {
        setCol(col() + 1);
      } else {
        setCol(firstCol);
        AtEnd = true;
      }
    }
  } else {
    const TPoint span = CellSpan(RealColIndex(col()).Value(), Row());
    const TDisplCol n = col() + span.X;
    if (n + 1 < rightEnd) {
      int i = 1;  // a step to the right of the cell's area
      while (n + i < rightEnd && !IsTabTarget(n + i, row())) ++i;
      if (n + i == rightEnd) {
        // No target left in the row: the first one of the next row, or of the first row.
        TValueScope force(FForceSel, true);
        if (row() < lastRow) {
          const TDisplCol c = FirstTabTarget(row() + 1);
          bool allow = true;
          if (OnRowChanging) OnRowChanging(this, Row(), Row() + 1, allow);
          if (OnCellChanging) OnCellChanging(this, Row(), Col(), Row() + 1, c.Value(), allow);
          if (OnColChanging) OnColChanging(this, Col(), c.Value(), allow);
          if (allow) {
            setCol(c < TDisplCol(0) ? TDisplCol(FixedCols()) : c);
            setRow(row() + 1);
          }
        } else {
          const TDisplCol c = FirstTabTarget(fixedRows);
          if (c >= TDisplCol(0)) TabGoto(c, fixedRows);
          AtEnd = true;
        }
      } else {
        setCol(n + i);
        Again = !isBase(col(), row());
      }
    } else if (row() < lastRow) {
      TDisplCol c = firstCol;
      while (c < TDisplCol(ColCount()) && !(isBase(c, row() + 1) && IsTabTarget(c, row() + 1))) ++c;
      if (c < TDisplCol(ColCount())) {
        {
          TValueScope force(FForceSel, true);
          setCol(c);
        }
        setRow(row() + 1);
      } else {
        TDisplRow j = row() + 2;
        while (j < TDisplRow(RowCount()) && FirstTabTarget(j) < TDisplCol(0)) ++j;
        if (j < TDisplRow(RowCount())) {
          setRow(j);
          setCol(FirstTabTarget(j));
        } else {
          setRow(TDisplRow(RowCount() - 1));
          setCol(TDisplCol(ColCount() - 1));
          Again = true;
        }
      }
    } else {
      // The last cell of the last normal row: to the first row, or onto an appended row.
      bool added = false;
      if (!FNavigation->TabToNextAtEnd() && FNavigation->AdvanceInsert() &&
          WalkMayGrow([this](TDisplCol c, TDisplRow r) { return IsTabTarget(c, r); })) {
        bool allowed = true;
        CanAddRow(allowed);
        if (allowed) {
          FWalkGrown = true;
          if (HideLastRow()) {
            InsertRows(RowCount() - 1, 1, true);
            setRow(TDisplRow(RowCount() - 2));
          } else if (FixedFooters() > 0 && FixedFooters() < RowCount()) {
            AddRow();
            setRow(LastNormalRow());
          } else {
            SetRowCount(RowCount() + 1);
            setRow(TDisplRow(RowCount() - 1));
          }
          if (OnAutoAddRow) OnAutoAddRow(this, LastNormalRow().Value());
          added = true;
        }
      }
      if (!added) MoveToFirstRow();
      setCol(TDisplCol(FixedCols()));
      AtEnd = true;
    }
  }
}

void DEreDuzeroVaro::TabAdvance(bool Backward) {
  if (OnKeyDown) {
    Word key = VK_TAB;
    OnKeyDown(this, key, Backward ? TShiftState{ssShift} : TShiftState{});
    if (key != VK_TAB) return;
  }
  if (Col() == FLastTabCol && Row() == FLastTabRow) return;
  FLastTabCol = Col();
  FLastTabRow = Row();
  FWalkGrown = false;
  TScopeGuard done([this] { FLastTabCol = FLastTabRow = -1; });

  // The walk compares display cells: where it began and where each step left it.
  const TPoint start(Col(), Row());
  const bool editing = Options().Contains(goEditing) || FEditDisable;
  const long long limit = static_cast<long long>(ColCount()) * RowCount() + 2;
  bool found = false, ended = false;
  for (long long i = 0; i < limit; ++i) {
    const TPoint before(Col(), Row());
    bool again = false, atEnd = false;
    TabStep(Backward, again, atEnd);
    if (atEnd && !ended) {
      ended = true;
      TabEndStep();
      // The focus moves on to the next control: nothing more is looked for here.
      if (FNavigation->TabToNextAtEnd()) return;
    }
    const TPoint now(Col(), Row());
    if (!again && !(editing && !IsEditable(RealColIndex(TDisplCol(now.X)).Value(), now.Y))) {
      found = true;
      break;
    }
    if (now == before || now == start) break;
  }
  if (!found) {
    // No cell qualifies: the current cell stays.
    if (Col() != start.X || Row() != start.Y) FocusCell(start.X, start.Y);
    return;
  }
  if (FNavigation->AdvanceAutoEdit() && !HasCellControl(RealColIndex(TDisplCol(Col())).Value(), Row()))
    ClickCell(Col(), Row());
  if (FNavigation->AlwaysEdit() && CanFocus()) SetFocus();
}

// ---------------------------------------------------------------------------
// Appending

void DEreDuzeroVaro::AutoAddRow() {
  bool allow = true;
  CanAddRow(allow);
  if (!allow) return;
  const int cols = ColCount() + FNumHidden;
  if (HideLastRow()) {
    // The footer row moves down: its texts go to the new last row, the row it left is empty.
    std::vector<String> footer(cols);
    for (int c = 0; c < cols; ++c) footer[c] = GridCells(c, RowCount() - 1);
    AppendRow();
    for (int c = 0; c < cols; ++c) {
      SetGridCells(c, RowCount() - 2, String());
      SetGridObjects(c, RowCount() - 2, nullptr);
      SetGridCells(c, RowCount() - 1, footer[c]);
    }
  } else if (FixedFooters() > 0 && FixedFooters() < RowCount()) {
    AddRow();  // above the fixed footer rows, which keep their texts
  } else {
    AppendRow();
    for (int c = 0; c < cols; ++c) {
      SetGridCells(c, RowCount() - 1, String());
      SetGridObjects(c, RowCount() - 1, nullptr);
    }
  }
  if ((HideLastRow() || FixedFooters() > 0) && Row() + 1 < RowCount()) SetRow(Row() + 1);
  if (OnAutoAddRow) OnAutoAddRow(this, RowCount() - FixedFooters() - 1);
}

// ---------------------------------------------------------------------------
// Form controls in mini-HTML cells

void DEreDuzeroVaro::EditHTMLControl(int ACol, int ARow, const String& AfterID) {
  // ACol and ARow: a display cell.
  const TRealCol rc = RealColIndex(TDisplCol(ACol));
  const String text = Cells(rc.Value(), ARow);
  const String id = NextHtmlEditControlID(text, AfterID);
  if (id.empty()) {
    if (CanFocus()) SetFocus();
    return;
  }
  // The control is found as a click finds it (also outside painting), so that it opens where
  // a click on it opens it.
  String anchor, ctrlID = id, value, type;
  TRect ctrlRect;
  HitHtml(TDisplCol(ACol), TDisplRow(ARow), rc, text, -1, -1, anchor, ctrlID, value, type, ctrlRect);
  StartCellControlEdit(text, type, ACol, ARow, ctrlRect, value, id);
}
