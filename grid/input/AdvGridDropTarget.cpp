// The grid as a drop target: the place markers and scrolling while something is dragged over
// it, and what each dropped format does.
#include <algorithm>
#include <memory>

#include "grid/AdvGrid.h"
#include "grid/input/AdvGridMouseState_p.h"
#include "grid/paint/ArrowWindow.h"
#include "grid/input/asgdd.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timers.h"

class DEreDuzeroVaro::TGridDropTarget : public asgdd::TASGDropTarget {
public:
  explicit TGridDropTarget(DEreDuzeroVaro* AGrid) : FGrid(AGrid) {}

  void DragMouseMove(TPoint Pt, bool& Allow, asgdd::TDropFormats DropFormats) override;
  void DragMouseLeave() override {
    FGrid->HideDropArrows(true, true, true);
    EndDragScroll();
  }
  // A drop ends the drag over the grid as leaving does.
  HRESULT Drop(IDataObject* DataObj, DWORD KeyState, POINTL Pt, DWORD* Effect) override {
    EndDragScroll();
    return TASGDropTarget::Drop(DataObj, KeyState, Pt, Effect);
  }
  void DropText(TPoint Pt, const String& Text) override;
  void DropStream(TPoint Pt, TMemoryStream* Stream) override;
  void DropRTF(TPoint Pt, const String& RTF) override;
  void DropURL(TPoint Pt, const String& URL) override;
  void DropFiles(TPoint Pt, TStrings* Files) override;
  void DropCol(TPoint Pt, int Col) override;

private:
  using TDropEvent = std::function<void(TObject*, int, int, const String&, bool&)>;
  // The text goes into the cell under the point unless the event refuses it.
  void DropIntoCell(TPoint Pt, const String& Text, const TDropEvent& Event);
  // The cell under the screen point; a point at or below the last row's bottom gives the
  // last row with Append when whole rows are appended.
  void DropCell(TPoint Pt, int& ACol, int& ARow, bool& Append);
  // Makes room for Rows dropped rows at ARow: with OleInsertRows they go in as new rows there
  // (below the last row with Append), so that no row is written over; an append without it
  // grows the grid by them. Rows inserted above the rows of a drag within this grid move its
  // selection along, so that the source removes the rows it moved. ARow becomes the row the
  // block goes to.
  void MakeRoomForDrop(TDisplRow& ARow, bool Append, int Rows);
  void EndDragScroll() {
    bool accept = true;
    FGrid->DragOver(nullptr, 0, 0, dsDragLeave, accept);
  }
  DEreDuzeroVaro* FGrid;
};

void DEreDuzeroVaro::TComRelease::operator()(TGridDropTarget* P) const {
  if (P != nullptr) P->Release();
}

void DEreDuzeroVaro::RegisterDropTarget(bool Value) {
  if (Value) {
    if (!FGridDropTarget) FGridDropTarget.reset(new TGridDropTarget(this));
    TDragDropSettings* dd = DragDropSettings();
    FGridDropTarget->SetAcceptText(dd->OleAcceptText());
    FGridDropTarget->SetAcceptFiles(dd->OleAcceptFiles());
    FGridDropTarget->SetAcceptURLs(dd->OleAcceptURLs());
    FGridDropTarget->SetAcceptCols(true);
    if (!FOleDropTargetAssigned) FOleDropTargetAssigned = RegisterDragDrop(Handle(), FGridDropTarget.get()) == S_OK;
  } else if (FOleDropTargetAssigned) {
    RevokeDragDrop(Handle());
    FOleDropTargetAssigned = false;
  }
}

void DEreDuzeroVaro::TGridDropTarget::DropCell(TPoint Pt, int& ACol, int& ARow, bool& Append) {
  DEreDuzeroVaro& g = *FGrid;
  Append = false;
  g.ScreenToCell(Pt, ACol, ARow);
  TDragDropSettings* dd = g.DragDropSettings();
  if (ARow == -1 && !DropFormats().Contains(asgdd::dfCol) && dd->OleEntireRows() && dd->OleAppendRows()) {
    const TPoint c = g.ScreenToClient(Pt);
    const TRect last = g.CellRect(g.LeftCol(), g.RowCount() - 1);
    if (last.Bottom > 0 && c.Y >= last.Bottom) {
      Append = true;
      ACol = g.FixedCols();
      ARow = g.RowCount() - 1;
    }
  }
}

void DEreDuzeroVaro::TGridDropTarget::DragMouseMove(TPoint Pt, bool& Allow, asgdd::TDropFormats DropFormats) {
  DEreDuzeroVaro& g = *FGrid;
  TDragDropSettings* dd = g.DragDropSettings();
  int col = -1, row = -1;  // the display cell under the point, as ScreenToCell and the events give it
  bool append = false;
  DropCell(Pt, col, row, append);
  const TPoint client = g.ScreenToClient(Pt);
  const bool isCol = DropFormats.Contains(asgdd::dfCol);
  bool accept = Allow;
  g.DragOver(nullptr, client.X, client.Y, dsDragMove, accept);
  Allow = col >= 0 && row >= 0;

  // Scrolling when the mouse reaches the edges of the view.
  if (Allow && !isCol) {
    if (row == 0 && g.TopRow() > g.FixedRows()) g.SetTopRow(g.TopRow() - 1);
    else if (client.Y < 8 && g.FixedRows() == 0 && g.TopRow() >= 1) g.SetTopRow(g.TopRow() - 1);
    else if (row == g.TopRow() + g.VisibleRowCount() && g.TopRow() + g.VisibleRowCount() < g.RowCount())
      g.SetTopRow(g.TopRow() + 1);
    // At most one column step per tick of the grid timer.
    if (g.FTimerTicks % 2 == 0) {
      if (col == 0 && g.LeftCol() > g.FixedCols()) {
        g.SetLeftCol(g.LeftCol() - 1);
        ++g.FTimerTicks;
      } else if (col == g.LeftCol() + g.VisibleColCount() && col < g.ColCount()) {
        g.SetLeftCol(g.LeftCol() + 1);
        ++g.FTimerTicks;
      }
    }
  }

  if (!isCol) {
    const bool onlyFixedRow = g.RowCount() == 1 && g.FixedRowAlways();
    if (row < g.FixedRows() && !onlyFixedRow) Allow = false;
  } else if (col == -1) {
    // Right of the last column: the column goes last.
    col = g.ColCount();
    row = 0;
    Allow = true;
  } else {
    Allow = Allow && row < g.FixedRows() && col >= g.FixedCols();
  }
  const bool validCell = (col >= 0 && row >= 0) || (isCol && col == g.ColCount());
  Allow = Allow || DropFormats.Contains(asgdd::dfFile) || DropFormats.Contains(asgdd::dfGridCells);
  if (g.OnOleDragOver) g.OnOleDragOver(&g, row, col, Allow);
  Allow = Allow && (validCell || DropFormats.Contains(asgdd::dfFile));

  if (Allow && isCol) {
    const TRect r = col < g.ColCount() ? g.CellRect(col, row) : g.CellRect(g.ColCount() - 1, 0);
    const int x = col < g.ColCount() ? r.Left : r.Right;
    const TPoint top = g.ClientToScreen(TPoint(x, r.Top - 8)), bottom = g.ClientToScreen(TPoint(x, r.Bottom));
    g.ShowDropArrow(1, top.X, top.Y);
    g.ShowDropArrow(0, bottom.X, bottom.Y);
  } else if (Allow && col >= 0 && row >= 0) {
    if (row == 0 && g.FixedRowAlways()) {
      row = 1;
      append = true;
    }
    const TRect r = g.CellRect(dd->OleEntireRows() ? g.FixedCols() : col, row);
    const int y = append ? r.Top + g.RowHeights(std::min(row, g.RowCount() - 1)) : r.Top;
    const TPoint at = g.ClientToScreen(TPoint(r.Left - 10, y));
    g.ShowDropArrow(2, at.X, at.Y);
  } else {
    g.HideDropArrows(true, true, true);
  }
}

void DEreDuzeroVaro::TGridDropTarget::DropText(TPoint Pt, const String& Text) {
  DEreDuzeroVaro& g = *FGrid;
  int col = -1, row = -1;  // the display cell under the point, as ScreenToCell and the events give it
  bool append = false;
  DropCell(Pt, col, row, append);
  int cols = 0, lines = 0;
  g.ClipboardTextSize(Text, cols, lines);
  // Whole rows start at the first column that takes text: a row selection's text has no field
  // for the fixed columns, and a field put there would be lost (or fill a row header).
  if (g.Options().Contains(goRowSelect)) col = g.FixedCols();
  // Cells dragged within this grid (a block, or whole rows with their fixed columns) arrive
  // whole, as the grid's cell stream carries them: texts, cell objects and looks.
  TGridRect from = g.DragDropState().FDropSelection;
  const bool within = g.DragDropState().FDragging && !g.FMouseActions->DisjunctRowSelect() &&
                      !g.FMouseActions->DisjunctCellSelect() && from.Left >= 0 && from.Top >= 0;
  std::unique_ptr<TMemoryStream> dragged;
  if (within) {
    from = TGridRect{std::min(from.Left, from.Right), std::min(from.Top, from.Bottom), std::max(from.Left, from.Right),
                     std::max(from.Top, from.Bottom)};
    if (g.Options().Contains(goRowSelect)) {
      from.Left = 0;
      from.Right = g.ColCount() - 1;
    }
    cols = from.Right - from.Left + 1;
    lines = from.Bottom - from.Top;
  }
  // As over the drag's path: no text goes into the fixed rows (but for a grid that has only
  // its always-fixed row).
  bool allow = col >= 0 && row >= 0 && (row >= g.FixedRows() || (g.RowCount() == 1 && g.FixedRowAlways()));
  if (allow && g.OnOleDrop) g.OnOleDrop(&g, row, col, Text, allow);
  g.HideDropArrows(true, true, false);
  if (g.DragDropState().FMoveButton != nullptr) g.DragDropState().FMoveButton->SetVisible(false);
  // A refused drop, or text that a grid without editing would not write, changes nothing and
  // reports nothing dropped; the source keeps its cells.
  if (!allow || !g.PasteAllowed()) {
    RefuseDrop();
    return;
  }

  if (within) {
    // Read before rows are inserted above the dragged ones.
    dragged = std::make_unique<TMemoryStream>();
    g.SaveRectToBinStream(TRect(from.Left, from.Top, from.Right, from.Bottom), dragged.get());
    if (g.Options().Contains(goRowSelect)) col = 0;
  }
  TDisplRow to(row);
  MakeRoomForDrop(to, append, lines + 1);
  row = to.Value();
  int pastedRows = 0, pastedCols = 0;
  if (dragged) {
    dragged->Seek(0, soBeginning);
    g.LoadBlockAsStep(TDisplCol(col), TDisplRow(row), dragged.get());
  } else {
    g.PasteText(col, row, pastedRows, pastedCols, Text);
  }
  const int right = g.Options().Contains(goRowSelect) ? (dragged ? g.ColCount() - 1 : col + cols - g.FixedCols()) : col + cols - 1;
  TGridRect block{std::max(col, g.FixedCols()), row, std::min(std::max(right, col), g.ColCount() - 1),
                  std::min(row + lines, g.RowCount() - 1)};
  g.SetSelection(block);
  g.DragDropState().FDroppedInto = block;
  if (g.OnOleDropped) g.OnOleDropped(&g, block);
}

void DEreDuzeroVaro::TGridDropTarget::MakeRoomForDrop(TDisplRow& ARow, bool Append, int Rows) {
  DEreDuzeroVaro& g = *FGrid;
  TDragDropSettings* dd = g.DragDropSettings();
  TGridRect& dragged = g.DragDropState().FDropSelection;  // display cells
  if (g.DragDropState().FDragging && TDisplRow(dragged.Top) >= ARow && dd->OleRemoveRows() && dd->OleInsertRows()) {
    dragged.Top += Rows;
    dragged.Bottom += Rows;
  }
  if (ARow == TDisplRow(0) && g.RowCount() == 1 && g.FixedRowAlways()) ARow = TDisplRow(1);
  if (dd->OleInsertRows()) {
    const int t = g.TopRow() > g.FixedRows() ? g.TopRow() + 1 : g.TopRow();  // the top row to keep, for SetTopRow
    if (Append) {
      g.SetRowCount(g.RowCount() + Rows);
      ++ARow;
    } else {
      g.InsertRows(ARow.Value(), Rows);
    }
    if (t > 0) g.SetTopRow(std::min(t, g.RowCount() - 1));
  } else if (Append) {
    g.SetRowCount(g.RowCount() + Rows);
    ++ARow;
  }
}

void DEreDuzeroVaro::TGridDropTarget::DropStream(TPoint Pt, TMemoryStream* Stream) {
  DEreDuzeroVaro& g = *FGrid;
  int col = -1, row = -1;  // the display cell under the point, as ScreenToCell and the events give it
  g.ScreenToCell(Pt, col, row);
  g.HideDropArrows(true, true, false);
  if (g.DragDropState().FMoveButton != nullptr) g.DragDropState().FMoveButton->SetVisible(false);
  if (col < 0 || row < 0) {
    RefuseDrop();
    return;
  }
  Stream->Seek(0, soBeginning);
  const int rows = g.ReadBinHeader(Stream).Rows;
  Stream->Seek(0, soBeginning);
  TDisplRow to(row);
  if (rows > 0) MakeRoomForDrop(to, false, rows);
  g.LoadBlockAsStep(TDisplCol(col), to, Stream);
  g.DragDropState().FDroppedInto = g.Selection();
  if (g.OnOleDropped) g.OnOleDropped(&g, g.Selection());
}

void DEreDuzeroVaro::TGridDropTarget::DropRTF(TPoint Pt, const String& RTF) { DropIntoCell(Pt, RTF, FGrid->OnOleDrop); }

void DEreDuzeroVaro::TGridDropTarget::DropURL(TPoint Pt, const String& URL) { DropIntoCell(Pt, URL, FGrid->OnOleDropURL); }

void DEreDuzeroVaro::TGridDropTarget::DropIntoCell(TPoint Pt, const String& Text, const TDropEvent& Event) {
  DEreDuzeroVaro& g = *FGrid;
  int col = -1, row = -1;  // the display cell under the point, as ScreenToCell and the events give it
  g.ScreenToCell(Pt, col, row);
  bool allow = col >= 0 && row >= 0;
  if (allow && Event) Event(&g, row, col, Text, allow);
  // The cell under the point keeps its text at its stored column.
  if (allow) g.SetCells(g.RealColIndex(TDisplCol(col)).Value(), row, Text);
  else RefuseDrop();
  g.HideDropArrows(true, true, false);
}

void DEreDuzeroVaro::TGridDropTarget::DropFiles(TPoint Pt, TStrings* Files) {
  DEreDuzeroVaro& g = *FGrid;
  g.HideDropArrows(true, true, false);
  if (Files == nullptr || Files->Count() != 1) return;
  const String name = Files->Strings(0);
  int col = -1, row = -1;  // the display cell under the point, as ScreenToCell and the events give it
  g.ScreenToCell(Pt, col, row);
  bool allow = true;
  if (g.OnOleDropFile) g.OnOleDropFile(&g, row, col, name, allow);
  if (!allow) return;
  // A ".CSV" file loads as text, else a ".XLS" (".XLSX") one as a workbook; the name only has
  // to hold the text. The file is loaded once.
  const String upper = UpperCase(name);
  const bool csv = upper.find(u".CSV") != String::npos;
  if (!csv && upper.find(u".XLS") == String::npos) return;
  if (g.OnOleDrop) g.OnOleDrop(&g, -1, -1, name, allow);
  if (!allow) return;
  // A file that cannot be read is reported, not dropped silently.
  try {
    if (csv) g.LoadFromCSV(name, -1);
    else g.LoadFromXLS(name);
  } catch (Exception&) {
    Application->HandleException(&g);
  }
}

void DEreDuzeroVaro::TGridDropTarget::DropCol(TPoint Pt, int Col) {
  // Col: the stored column the dragging grid wrote. The drop cell (col, row) is the display cell
  // under the point, kept as ints for MoveColumn and the event, which take them so.
  DEreDuzeroVaro& g = *FGrid;
  TDragDropSettings* dd = g.DragDropSettings();
  int col = -1, row = -1;  // the display cell, for ScreenToCell, MoveColumn and OnOleDropCol
  g.ScreenToCell(Pt, col, row);
  if (col == -1) col = g.ColCount();
  if (DropFormats().Contains(asgdd::dfCol)) {
    g.HideDropArrows(false, true, true);
    if (g.DragDropState().FMoveButton != nullptr) g.DragDropState().FMoveButton->SetVisible(false);
  }
  auto move = [&g](int From, int To) {
    const bool enh = g.EnhRowColMove();
    g.SetEnhRowColMove(true);
    g.MoveColumn(From, To);
    g.SetEnhRowColMove(enh);
  };
  TDragDropState& drag = g.DragDropState();
  if (drag.FOleDragCol != TRealCol(-1)) {
    // A column entry dragged out of the application's list box shows the hidden column here.
    if (drag.FOleDragList != nullptr && drag.FOleDragIndex >= 0 && drag.FOleDragIndex < drag.FOleDragList->Items()->Count())
      drag.FOleDragList->Items()->Delete(drag.FOleDragIndex);
    // The column stands where the recorded column order puts it (its own number when no order
    // was recorded); an int, as UnHideColumn takes it.
    const int at = g.ColumnPosition(drag.FOleDragCol.Value());
    g.UnHideColumn(at);
    if (col >= 0) move(g.DisplColIndex(TRealCol(at)).Value(), std::min(col, g.ColCount() - 1));
    drag.FOleDragCol = TRealCol(-1);
  } else if (dd->OleColumnReorder()) {
    col = std::min(col, g.ColCount() - 1);
    const int from = g.DisplColIndex(TRealCol(Col)).Value();  // for MoveColumn
    if (from != col && from >= 0 && from < g.ColCount()) move(from, col);
  }
  if (g.OnOleDropCol) g.OnOleDropCol(&g, row, col, Col);
}

// ---------------------------------------------------------------------------
// Scrolling while something is dragged near the edges

void DEreDuzeroVaro::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  DragScrollOver(X, Y, State);
  TControlDrag::DragOver(Source, X, Y, State, Accept);
}

void DEreDuzeroVaro::DragScrollOver(int X, int Y, TDragState State) {
  TDragScrollOptions* o = FDragScrollOptions.get();
  if (!o->Active() || State == dsDragLeave) {
    StopDragScroll();
    return;
  }
  const TDragScrollDirection before = DragDropState().FDragScrollDirection;
  DragDropState().FDragScrollDirection.Clear();
  TDragScrollMargins* m = o->Margins();
  if (Y < m->TopMargin()) DragDropState().FDragScrollDirection += dsdUp;
  else if (Y > Height() - m->BottomMargin()) DragDropState().FDragScrollDirection += dsdDown;
  if (X < m->LeftMargin()) DragDropState().FDragScrollDirection += dsdLeft;
  else if (X > Width() - m->RightMargin()) DragDropState().FDragScrollDirection += dsdRight;
  if (DragDropState().FDragScrollDirection.Empty()) {
    StopDragScroll();
    return;
  }
  // Entering an edge band starts the wait for the first step; moving within it keeps the
  // steps going.
  if (!FDragTmr) {
    FDragTmr = std::make_unique<TTimer>(nullptr);
    FDragTmr->SetOnTimer([this](TObject*) { DragScrollTick(); });
  }
  if (!FDragTmr->Enabled() || before.Empty()) {
    FDragTmr->SetInterval(Cardinal(std::max(1, o->Delays()->InitialDelay())));
    FDragTmr->SetEnabled(true);
  }
}

void DEreDuzeroVaro::StopDragScroll() {
  DragDropState().FDragScrollDirection.Clear();
  if (FDragTmr) FDragTmr->SetEnabled(false);
}

void DEreDuzeroVaro::DragScrollTick() {
  TDragScrollOptions* o = FDragScrollOptions.get();
  if (!o->Active() || AreaStateRead(FDragDropState).FDragScrollDirection.Empty()) {
    StopDragScroll();
    return;
  }
  const Cardinal repeat = Cardinal(std::max(1, o->Delays()->RepeatDelay()));
  if (FDragTmr->Interval() != repeat) FDragTmr->SetInterval(repeat);
  TDragScrollDirection d = AreaStateRead(FDragDropState).FDragScrollDirection;
  bool canScroll = true;
  if (OnDragScroll) OnDragScroll(this, TopRow(), LeftCol(), d, canScroll);
  if (!canScroll) return;
  if (d.Contains(dsdUp) && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
  if (d.Contains(dsdDown) && TopRow() + VisibleRowCount() < RowCount()) SetTopRow(TopRow() + 1);
  if (d.Contains(dsdLeft) && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
  if (d.Contains(dsdRight) && VisibleColCount() + LeftCol() < ColCount()) SetLeftCol(LeftCol() + 1);
}
