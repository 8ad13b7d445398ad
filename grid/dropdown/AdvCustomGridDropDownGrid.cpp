// The grid drop-down's grid: its set-up from the drop-down, the items written into it, opening
// and closing the pop-up, choosing in the open grid and the events forwarded from it.

#include <algorithm>

#include "grid/AdvGridModule.h"
#include "grid/dropdown/AdvCustomGridDropDown.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"

namespace AdvCustomGridDropDown {

namespace {
// Carries an item index in the object slot of a row's first cell. The value is a number held in a
// pointer, not an object: the header row gets -1, and data row j+1 gets j.
TObject* ItemObject(intptr_t Item) { return reinterpret_cast<TObject*>(Item); }
}  // namespace

// ---------------------------------------------------------------------------
// The grid

TAdvColGrid::TAdvColGrid(TComponent* AOwner) : TTableListGrid(AOwner) {
  // The header row stays fixed, so a list with no data rows still shows its column headers.
  SetFixedRowAlways(true);
  SetFixedRows(1);
  SetFixedCols(0);
  TGridOptions o = Options();
  // Whole rows are selected one at a time, never as a range, and rows are separated by horizontal
  // lines only.
  o -= goRangeSelect;
  o += goHorzLine;
  o += goRowSelect;
  SetOptions(o);
  SetBorderStyle(bsNone);
  // Starts the remembered row at the grid's current row as built.
  FOldRow = Row();
}

void TAdvColGrid::SetGridLineWidth(int Value) {
  // Keeps its own copy of the line width, then repaints so the new lines show at once.
  FGridLineWidth = Value;
  TTableListGrid::SetGridLineWidth(Value);
  Invalidate();
}

void TAdvColGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TTableListGrid::Notification(AComponent, Operation);
  // Drops the image list when that component goes away. The measuring code in
  // AutoSizeDropDownColumns and UpdateRowHeights tests FImages for nullptr, so it never reaches a
  // removed list.
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

// A null drop-down leaves the grid unchanged. Otherwise the grid keeps the drop-down for LoadItems
// and the measuring methods, copies its columns and look, and adds one header row to the item
// rows. For example, 5 items give 6 rows. The column count only grows here and never shrinks.
void TAdvColGrid::SetupFromDropDown(TCustomAdvGridDropDown* DropDown) {
  if (DropDown == nullptr) return;
  FAdvDropDown = DropDown;
  FColumns->Assign(DropDown->Columns());
  if (ColCount() < FColumns->Count()) SetColCount(FColumns->Count());
  if (DropDown->UseItems()) SetRowCount(DropDown->Items()->Count() + 1);
  TakeLook(DropDown);
  SetHoverRow(DropDown->HoverRow());
  SetHoverRowColor(DropDown->HoverRowColor());
  SetHoverRowColorTo(DropDown->HoverRowColorTo());
  // Row 0 is the header, so it takes the header height.
  if (RowCount() > 0) SetRowHeights(0, FHeaderHeight);
  TGridOptions o = Options();
  // Sets or clears one option to match a drop-down setting, so each of the four settings below can
  // also switch its option off.
  auto flag = [&o](bool On, TGridOption Option) {
    if (On) o += Option;
    else o -= Option;
  };
  flag(DropDown->ColumnSizing(), goColSizing);
  flag(DropDown->ColumnMoving(), goColMoving);
  flag(DropDown->RowSizing(), goRowSizing);
  flag(DropDown->RowMoving(), goRowMoving);
  SetOptions(o);
  // Auto-sizing runs last because it measures the columns and items copied above.
  if (DropDown->AutoSizeColumns()) AutoSizeDropDownColumns();
}

// Writes the header texts into row 0 and item j into row j+1, with j in that row's object slot.
// For example, 3 items and 2 columns give 2 columns by 4 rows, and row 2 holds item 1 with object
// 1. Without a drop-down, nothing changes.
void TAdvColGrid::LoadItems() {
  if (FAdvDropDown == nullptr) return;
  TDropDownItems* items = FAdvDropDown->Items();
  const int cols = FColumns->Count();
  // At least one column stays even with no columns defined. Then no text is written, but the
  // object slots in column 0 are still set.
  SetColCount(std::max(cols, 1));
  SetRowCount(items->Count() + 1);
  for (int c = 0; c < cols; ++c) {
    SetCells(c, 0, FColumns->Items(c)->Header());
  }
  SetObjects(0, 0, ItemObject(-1));
  for (int j = 0; j < items->Count(); ++j) {
    TDropDownItem* item = items->Items(j);
    for (int c = 0; c < cols; ++c) SetCells(c, j + 1, item->ColumnText(c));
    SetObjects(0, j + 1, ItemObject(j));
  }
}

// Sums each column's width plus the grid line after it. For example, 3 columns of 80 with 1-pixel
// lines give 243. It adds the system scroll-bar width when not every row fits.
int TAdvColGrid::GetNeededWidth() {
  int w = 0;  // the grid has no border of its own
  // Each column is followed by its grid line.
  for (int c = 0; c < ColCount(); ++c) w += ColWidths(c) + GridLineWidth();
  // Fewer visible rows than data rows means a vertical scroll bar will show.
  if (VisibleRowCount() + FixedRows() != RowCount()) w += GetSystemMetrics(SM_CXVSCROLL);
  return w;
}

void TAdvColGrid::AutoSizeDropDownColumns() {
  // Only a grid placed in a drop-down form is measured.
  if (FAdvDropDown == nullptr || dynamic_cast<TDropDownForm*>(Parent()) == nullptr) return;
  TDropDownItems* items = FAdvDropDown->Items();
  if (!FAdvDropDown->UseItems()) return;  // grid-filled rows: the columns keep their widths
  // A 1x1 bitmap gives a canvas for measuring text without drawing on the screen.
  TBitmap measure(1, 1);
  TCanvas* c = measure.Canvas();
  for (int col = 0; col < FColumns->Count() && col < ColCount(); ++col) {
    TDropDownColumn* column = FColumns->Items(col);
    // Columns without auto-size keep the width they have.
    if (!column->AutoSize()) continue;
    c->Font()->Assign(column->Font());
    int max = 0;
    for (int j = 0; j < items->Count(); ++j) {
      TDropDownItem* item = items->Items(j);
      int w = 0;
      // A column's width is the widest item: image width plus 4, then text width plus 6. For
      // example, a 16-pixel image beside 50-pixel text gives 76. With no items the column becomes
      // 0 wide.
      if (column->ColumnType() == ctImage && item->ImageIndex() >= 0 && FImages != nullptr) w = FImages->Width() + 4;
      const String text = item->ColumnText(col);
      if (!text.empty()) w += c->TextWidth(text) + 6;
      max = std::max(max, w);
    }
    // The width goes to the grid's copy of the column, the drop-down's own column and the grid
    // column. The Assign in the next SetupFromDropDown then brings back the measured width, not
    // the old one.
    column->SetWidth(max);
    FAdvDropDown->Columns()->Items(col)->SetWidth(max);
    SetColWidths(col, max);
  }
}

// Does nothing unless the grid sits in a drop-down form and at least one column word-wraps. Each
// data row gets the tallest height its wrapping cells need, and never less than 24.
void TAdvColGrid::UpdateRowHeights() {
  if (FAdvDropDown == nullptr || dynamic_cast<TDropDownForm*>(Parent()) == nullptr) return;
  bool wrapping = false;
  for (int i = 0; i < FColumns->Count(); ++i) wrapping = wrapping || FColumns->Items(i)->Wordwrap();
  if (!wrapping) return;
  TDropDownItems* items = FAdvDropDown->Items();
  TBitmap measure(1, 1);
  TCanvas* c = measure.Canvas();
  for (int r = FixedRows(); r < RowCount(); ++r) {
    // The row's item (through the mapping, so a sorted grid measures the right texts).
    const int item = FAdvDropDown->RowToItem(r);
    // A row that maps to no item falls back to the cell text the grid shows.
    TDropDownItem* it = item >= 0 && item < items->Count() ? items->Items(item) : nullptr;
    int h = 24;
    for (int col = 0; col < FColumns->Count() && col < ColCount(); ++col) {
      TDropDownColumn* column = FColumns->Items(col);
      if (!column->Wordwrap()) continue;
      if (it != nullptr && column->ColumnType() == ctImage && it->ImageIndex() >= 0 && FImages != nullptr)
        h = std::max(h, FImages->Height() + 3);
      const String text = it != nullptr ? it->ColumnText(col) : Cells(col, r);
      if (text.empty()) continue;
      c->Font()->Assign(column->Font());
      // With DT_CALCRECT, DrawText only measures. It wraps within the column width and rewrites
      // the rectangle's bottom to the height the text needs, so the starting 500 is only a
      // placeholder.
      RECT rc{0, 0, ColWidths(col), 500};
      DrawText(c->Handle(), text.c_str(), Length(text), &rc, DT_CALCRECT | DT_WORDBREAK);
      // For example, two lines of 16-pixel text give a 32-pixel rectangle and a row 38 high.
      h = std::max(h, rc.Height() + 6);
    }
    SetRowHeights(r, h);
  }
}

// Enter is zeroed before the base class sees it, so the base does nothing with it and the choice
// is made once, in WMKeyDown. Any other key not taken by ForwardCloseKey marks the current row as
// confirmed.
void TAdvColGrid::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN) {
    Key = 0;
    TTableListGrid::KeyDown(Key, Shift);
    return;  // WMKeyDown chooses
  }
  if (ForwardCloseKey(Key, Shift)) return;
  FConfirmSelection = true;
  TTableListGrid::KeyDown(Key, Shift);
}

void TAdvColGrid::WMKeyDown(TWMKey& Message) {
  // Tab is swallowed, so it neither moves the cell nor leaves the grid.
  if (Message.CharCode() == VK_TAB) return;
  if (Message.CharCode() != VK_RETURN) {
    TTableListGrid::WMKeyDown(Message);
    return;
  }
  // Enter confirms the current row: the key goes on (the pop-up's key forwarding closes with
  // acceptance), then the choice is reported.
  FConfirmSelection = true;
  TTableListGrid::WMKeyDown(Message);
  DoSelect();
}

void TAdvColGrid::WMChar(TWMKey& Message) {
  // Enter was already handled at key-down, so it must not reach the grid as a character too.
  if (Message.CharCode() == VK_RETURN) return;  // Enter chose in the key-down already
  TTableListGrid::WMChar(Message);
}

void TAdvColGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The release that ends sizing or moving a column chooses no row.
  const bool dragging = GridState() != gsNormal && GridState() != gsSelecting;
  TTableListGrid::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || dragging) return;
  const TGridCoord cell = MouseCoord(X, Y);
  // Releases on the header, below the last row or outside any column choose nothing.
  if (cell.Y < FixedRows() || cell.Y >= RowCount() || cell.X < 0) return;
  // A click on a check box toggles it and does not choose the row.
  if (HasCheckBox(RealColIndex(cell.X), cell.Y)) return;
  DoSelect();
}

void TAdvColGrid::WndProc(TMessage& Message) {
  const bool editDone = Message.Msg == GridEditDoneMessage();
  // The column and row are taken from the message before the base class handles it. After an
  // edit-done message, the drop-down keeps the edited cell, unless the grid is being destroyed.
  const int col = int(Message.WParam), row = int(Message.LParam);
  TTableListGrid::WndProc(Message);
  if (editDone && FAdvDropDown != nullptr && !ComponentState().Contains(csDestroying))
    FAdvDropDown->KeepEditedCell(col, row);
}

// Every message except the mouse wheel goes straight to the base class.
void TAdvColGrid::Dispatch(TMessage& Message) {
  if (Message.Msg != WM_MOUSEWHEEL) {
    TTableListGrid::Dispatch(Message);
    return;
  }
  // A wheel turn moves the row without choosing it.
  FConfirmSelection = false;
  // The guard clears the wheel flag when dispatch ends, even by an exception. While the flag is
  // set, GridSelectCell notes the row but does not change the item index.
  TScopeGuard done([this] { FMouseWheelSelection = false; });
  FMouseWheelSelection = true;
  TTableListGrid::Dispatch(Message);
}

// ---------------------------------------------------------------------------
// Opening and closing

void TCustomAdvGridDropDown::CreateDropDownForm() {
  // The base class builds the form. Without a form or an item list there is nothing to place the
  // grid in.
  TTableDropDown::CreateDropDownForm();
  if (DropDownForm() == nullptr || FItems == nullptr) return;
  PlaceList(FAdvColGrid, this);
  // Home and End jump to the first and last rows.
  FAdvColGrid->Navigation()->SetHomeEndKey(heFirstLastRow);
  if (FGridImages != nullptr) FAdvColGrid->SetGridImages(FGridImages);
}

// Runs Body with the form's activation block set, then restores the block's earlier value, even
// when Body throws. Nested calls stay correct: an inner call sees true and puts back true.
void TCustomAdvGridDropDown::Blocked(const std::function<void()>& Body) {
  TDropDownForm* form = DropDownForm();
  const bool was = form != nullptr && form->BlockActivate();
  if (form != nullptr) form->SetBlockActivate(true);
  // The form pointer is captured once, so the same form is restored that was blocked.
  TScopeGuard restore([form, was] {
    if (form != nullptr) form->SetBlockActivate(was);
  });
  Body();
}

// Called at each opening from BeforeDropDown. Each assignment replaces the grid's earlier handler,
// so handlers never pile up across openings.
void TCustomAdvGridDropDown::ConnectGrid() {
  TAdvColGrid* g = FAdvColGrid;
  // While the grid blocks focus, the form's activation block is set; it is cleared again when the
  // grid ends the block.
  g->OnStartBlockFocus = [this](TObject*) {
    if (DropDownForm() != nullptr) DropDownForm()->SetBlockActivate(true);
  };
  g->OnEndBlockFocus = [this](TObject*) {
    if (DropDownForm() != nullptr) DropDownForm()->SetBlockActivate(false);
  };
  // Cleared here and installed at the end of DoShowDropDown.
  g->OnSelectCell = nullptr;
  g->OnSelect = [this](TObject*) { GridSelect(); };
  g->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
    // Enter closes and accepts; Escape closes and cancels, which puts back the item index saved at
    // opening.
    if (Key == VK_RETURN) DoHideDropDown(false);
    else if (Key == VK_ESCAPE) DoHideDropDown(true);
  };
  g->OnAnchorClick = [this](TObject* S, int R, int C, const String& A, bool& H) { GridAnchorClick(S, R, C, A, H); };
  g->OnAnchorEnter = [this](TObject* S, int R, int C, const String& A) { GridAnchorEnter(S, R, C, A); };
  g->OnAnchorExit = [this](TObject* S, int R, int C, const String& A) { GridAnchorExit(S, R, C, A); };
  g->OnAnchorHint = [this](TObject* S, int R, int C, String& A) { GridAnchorHint(S, R, C, A); };
  // Button clicks run under the activation block, as ellipsis clicks and anchor clicks do.
  g->OnButtonClick = [this](TObject* S, int C, int R) { Blocked([&] { GridButtonClick(S, C, R); }); };
  // A header-click sort: the item chosen before it has its row made current after it; the
  // application hears of both steps.
  g->OnCanSort = [this](TObject* S, int C, bool& D) {
    // The chosen item is saved before the sort, because sorting moves rows and the current row no
    // longer leads to it.
    FTempItemIndex = FItemIndex;
    GridCanSort(S, C, D);
  };
  g->OnClickSort = [this](TObject* S, int C) {
    // After the sort, the saved item's new row becomes current if it is a data row.
    const int row = ItemToRow(FTempItemIndex);
    if (FAdvColGrid != nullptr && row >= FAdvColGrid->FixedRows()) FAdvColGrid->SetRow(row);
    GridClickSort(S, C);
  };
  g->OnCustomCompare = [this](TObject* S, const String& A, const String& B, int& R) { GridCustomCompare(S, A, B, R); };
  g->OnRawCompare = [this](TObject* S, int C, int A, int B, int& R) { GridRawCompare(S, C, A, B, R); };
  g->OnSpinClick = [this](TObject* S, int C, int R, int V, bool U) { GridSpinClick(S, C, R, V, U); };
  g->OnColumnSizing = [this](TObject* S, int C, int W) { GridColumnSizing(S, C, W); };
  g->OnEndColumnSize = [this](TObject* S, int C) { GridEndColumnSize(S, C); };
  g->OnRowSizing = [this](TObject* S, int R, int H) { GridRowSizing(S, R, H); };
  g->OnEndRowSize = [this](TObject* S, int R) { GridEndRowSize(S, R); };
  g->OnRowMove = [this](TObject* S, int R, bool& A) { GridRowMove(S, R, A); };
  g->OnRowMoving = [this](TObject* S, int R, bool& A) { GridRowMoving(S, R, A); };
  g->OnColumnMove = [this](TObject* S, int C, bool& A) { GridColumnMove(S, C, A); };
  g->OnColumnMoving = [this](TObject* S, int C, bool& A) { GridColumnMoving(S, C, A); };
  g->OnRightClickCell = [this](TObject* S, int R, int C) { GridRightClickCell(S, R, C); };
  g->OnColumnSize = [this](TObject* S, int C, bool& A) { GridColumnSize(S, C, A); };
  g->OnRowSize = [this](TObject* S, int R, bool& A) { GridRowSize(S, R, A); };
  g->OnRowMoved = [this](TObject* S, int F, int T) { GridRowMoved(S, F, T); };
  g->OnColumnMoved = [this](TObject* S, int F, int T) { GridColumnMoved(S, F, T); };
  g->OnCustomCellDraw = nullptr;
  g->OnCustomCellBkgDraw = nullptr;
  // The draw handlers are installed only when the application set its own. Otherwise both stay
  // cleared from the lines above.
  if (OnGridCustomCellDraw)
    g->OnCustomCellDraw = [this](TObject* S, TCanvas* C, int Col, int Row, TGridDrawState St, TRect R, bool P) {
      GridCustomCellDraw(S, C, Col, Row, St, R, P);
    };
  if (OnGridCustomCellBkgDraw)
    g->OnCustomCellBkgDraw = [this](TObject* S, TCanvas* C, int Col, int Row, TGridDrawState St, TRect R, bool P) {
      GridCustomCellBkgDraw(S, C, Col, Row, St, R, P);
    };
  // An assigned float-format handler makes the grid format every number cell: only the
  // application's own handler may do that.
  g->OnGetFloatFormat = nullptr;
  if (OnGridGetFloatFormat)
    g->OnGetFloatFormat = [this](TObject* S, int C, int R, bool& F, String& Fmt) { GridGetFloatFormat(S, C, R, F, Fmt); };
  g->OnCellBalloon = [this](TObject* S, int C, int R, String& T, String& X, TBalloonIcon& I) {
    GridCellBalloon(S, C, R, T, X, I);
  };
  g->OnGetAlignment = [this](TObject* S, int R, int C, TAlignment& H, TVAlignment& V) { GridGetAlignment(S, R, C, H, V); };
  g->OnGetCellColor = [this](TObject* S, int R, int C, TGridDrawState St, TBrush* B, TFont* F) {
    GridGetCellColor(S, R, C, St, B, F);
  };
  g->OnGetCellGradient = [this](TObject* S, int R, int C, TColor& A, TColor& B, TColor& M, TColor& N,
                                TCellGradientDirection& D) { GridGetCellGradient(S, R, C, A, B, M, N, D); };
  g->OnGetEditorType = [this](TObject* S, int C, int R, TEditorType& E) { GridGetEditorType(S, C, R, E); };
  g->OnGetEditorPropInt = [this](TObject* S, int R, int C) { GridGetEditorProp(S, R, C); };
  g->OnCanEditCell = [this](TObject* S, int R, int C, bool& E) { GridCanEditCell(S, R, C, E); };
  g->OnEllipsClick = [this](TObject* S, int C, int R, String& T) { Blocked([&] { GridEllipsClick(S, C, R, T); }); };
  g->OnGetDisplText = [this](TObject* S, int C, int R, String& V) { GridGetDiplText(S, C, R, V); };
  g->OnGetFormat = [this](TObject* S, int C, TSortStyle& St, String& P, String& X) { GridGetFormat(S, C, St, P, X); };
  g->OnGridHint = [this](TObject* S, int R, int C, String& H) { GridHint(S, R, C, H); };
  g->OnOfficeHint = [this](TObject* S, int C, int R, TAdvHintInfo* H) { GridOfficeHint(S, C, R, H); };
  g->OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) { GridMouseMove(S, Sh, X, Y); };
  g->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) { GridMouseDown(S, B, Sh, X, Y); };
  g->OnMouseUp = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) { GridMouseUp(S, B, Sh, X, Y); };
  g->OnKeyUp = [this](TObject* S, Word& K, TShiftState Sh) { GridKeyUp(S, K, Sh); };
  // The drop-down, not the grid, is passed as the sender.
  g->OnTopLeftChanged = [this](TObject*) { GridTopLeftChanged(this); };
  g->OnScrollHint = [this](TObject* S, int R, String& H) { GridScrollHint(S, R, H); };
  g->OnSearchEditChange = [this](TObject* S, const String& V, bool& D) { GridSearchEditChange(S, V, D); };
  g->OnAutoAddRow = [this](TObject* S, int R) { GridAutoAddRow(S, R); };
  g->OnAutoInsertRow = [this](TObject* S, int R) { GridInsertRow(S, R); };
  g->OnAutoInsertCol = [this](TObject* S, int C) { GridInsertCol(S, C); };
  g->OnAutoDeleteRow = [this](TObject* S, int R) { GridDeleteRow(S, R); };
  g->OnCanAddRow = [this](TObject* S, bool& A) { GridCanAddRow(S, A); };
  g->OnCanInsertRow = [this](TObject* S, int R, bool& A) { GridCanInsertRow(S, R, A); };
  g->OnCanDeleteRow = [this](TObject* S, int R, bool& A) { GridCanDeleteRow(S, R, A); };
  g->OnCheckBoxClick = [this](TObject* S, int C, int R, bool St) { GridCheckBoxClick(S, C, R, St); };
}

void TCustomAdvGridDropDown::BeforeDropDown() {
  // 1. A click elsewhere keeps the value.
  if (DropDownForm() != nullptr) DropDownForm()->SetCancelOnDeActivate(false);
  // Without a grid, only the base class's preparation runs.
  if (FAdvColGrid == nullptr) {
    TTableDropDown::BeforeDropDown();
    return;
  }
  // FShowing stays true for the whole set-up, so GridSelectCell ignores the row moves made while
  // filling the grid. The guard clears it even if a step throws.
  TScopeGuard filled([this] { FShowing = false; });
  FShowing = true;
  TAdvColGrid* g = FAdvColGrid;
  // 2. The grid takes over the drop-down's set-up.
  g->SetupFromDropDown(this);
  g->SetColor(DropDownColor());
  // Sort indicators show for any sort mode; sort indexes show only for multi-column sorting.
  g->SortSettings()->SetShow(FSorting != gsNone);
  g->SortSettings()->SetIndexShow(FSorting == gsMultiColumn);
  // Cleared so the first mouse move of this opening re-arms the balloons (see GridMouseMove).
  FBalloonInit = false;
  // 3-5. Events.
  ConnectGrid();
  // 4. Settings.
  g->SearchFooter()->Assign(FSearchFooter.get());
  g->MouseActions()->Assign(FMouseActions.get());
  g->Navigation()->Assign(FNavigation.get());
  g->Bands()->Assign(FBands.get());
  // 6. Options.
  TGridOptions o = g->Options();
  o += goThumbTracking;
  // The drop-down's own settings override the row-select option the grid's constructor set.
  if (FRowSelect) o += goRowSelect;
  else o -= goRowSelect;
  if (FGridEditable) o += goEditing;
  else o -= goEditing;
  g->SetOptions(o);
  g->SetGridImages(FGridImages);
  // 8. The look.
  g->SetComponentStyle(GetComponentStyle());
  // A row confirmed at an earlier opening is not taken again.
  g->SetConfirmSelection(false);
  // 9. The rows.
  if (FUseItems) {
    // In item mode, the base preparation runs before the rows are written; otherwise it runs at
    // the end.
    TTableDropDown::BeforeDropDown();
    // Filters are removed first, so every item gets a row.
    g->RemoveAllFilters();
    g->SetRowCount(FItems->Count() + 1);
    g->SetFixedRows(1);
    g->LoadItems();
    const int row = ItemToRow(FItemIndex);
    // The chosen item's row becomes current only when it is a data row inside the grid.
    if (row >= g->FixedRows() && row < g->RowCount()) g->SetRow(row);
    // What was typed into the closed edit narrows the rows it opens with.
    if (NarrowToEntry() && g->RowCount() > g->FixedRows()) g->SetRow(g->FixedRows());
  } else {
    // Without items, the row starting with the edit's text becomes current, or else the first data
    // row when any exist.
    const int found = FindPrefix(Text());
    if (found >= 0) g->SetRow(found);
    else if (g->RowCount() > g->FixedRows()) g->SetRow(g->FixedRows());
  }
  // 10. The sort the header shows.
  if (g->SortSettings()->Column() >= 0 && g->SortSettings()->Show()) {
    // The sort moves the chosen item's row, so that row is looked up again after it.
    g->QSort();
    const int row = ItemToRow(FItemIndex);
    if (row >= g->FixedRows()) g->SetRow(row);
  }
  // Word-wrapped rows are measured last, once the rows are written, sorted and narrowed (the
  // steps before give the rows their default height again).
  g->UpdateRowHeights();
  // 11.
  FOldItemIndex = FItemIndex;
  if (!FUseItems) TTableDropDown::BeforeDropDown();
}

void TCustomAdvGridDropDown::DoShowDropDown() {
  // The base class shows the form first. The grid is arranged only while the pop-up is really
  // dropped down.
  TTableDropDown::DoShowDropDown();
  if (FAdvColGrid == nullptr) return;
  TAdvColGrid* g = FAdvColGrid;
  if (!FUseItems)
    while (FColumns->Count() < g->ColCount()) FColumns->Add();
  if (!FDroppedDown) return;
  SizeColumnsToDropDown();
  // The rows show from their first column.
  if (g->ColCount() > g->FixedCols()) {
    if (g->Col() != g->FixedCols()) g->SetCol(g->FixedCols());
    g->SetLeftCol(g->FixedCols());
  }
  const int row = g->Row();
  // Scrolls only when the grid has more rows than fit and the current row is outside the shown
  // ones. For example, with top row 1, 10 visible rows and current row 15, 15 is at least 11, so
  // row 15 goes to the top.
  if (g->VisibleRowCount() + g->FixedRows() < g->RowCount()) {
    if (row >= g->TopRow() + g->VisibleRowCount() || row < g->TopRow()) g->SetTopRow(row);
  }
  // The row shown at opening counts as the selected row until the user moves.
  FSelRow = row;
  g->SetTabStop(true);
  if (g->CanFocus()) g->SetFocus();
  // The grid's select-cell handler goes in last: filling the grid and placing its current
  // cell made no choice, only the user's moves do.
  g->OnSelectCell = [this](TObject*, int, int ARow, bool&) { GridSelectCell(ARow); };
}

void TCustomAdvGridDropDown::PlaceDropDownControl() {
  // The grid must be set as the control before the base class places it.
  SetControl(FAdvColGrid);
  TTableDropDown::PlaceDropDownControl();
}

void TCustomAdvGridDropDown::UpdateDropDownSize() {
  TTableDropDown::UpdateDropDownSize();
  // With auto width, the form is widened or narrowed to the grid's needed width after the base
  // class sizes it.
  if (!FDropDownAutoWidth || DropDownForm() == nullptr || FAdvColGrid == nullptr) return;
  FitFormToList(FAdvColGrid, FAdvColGrid->GetNeededWidth());
}

void TCustomAdvGridDropDown::DoHideDropDown(bool Cancel) {
  // The choice is settled only while the pop-up is visible and has a grid.
  if (DropDownForm() != nullptr && DropDownForm()->Visible() && FAdvColGrid != nullptr) {
    if (Cancel) {
      // Cancel puts back the item index from the opening.
      SetItemIndex(FOldItemIndex);
    } else if (FAdvColGrid->ConfirmSelection()) {
      // The last row the select-cell handler saw wins when it is a data row; otherwise the current
      // row is used. A close with no confirmed selection leaves the item index as it is.
      const int row = FSelRow >= FAdvColGrid->FixedRows() && FSelRow < FAdvColGrid->RowCount() ? FSelRow
                                                                                                : FAdvColGrid->Row();
      SetItemIndex(RowToItem(row));
    }
    // The accepted index becomes the one a later cancel returns to.
    FOldItemIndex = FItemIndex;
  }
  TTableDropDown::DoHideDropDown(Cancel);
}

void TCustomAdvGridDropDown::DropDownFormSizing() {
  TTableDropDown::DropDownFormSizing();
  // A user resize of the pop-up fits the columns to the new width.
  SizeColumnsToDropDown();
}

void TCustomAdvGridDropDown::SizeColumnsToDropDown() {
  if (!FColumnSizeWithDropDown || FAdvColGrid == nullptr || DropDownForm() == nullptr) return;
  TAdvColGrid* g = FAdvColGrid;
  // Only a vertical scroll bar is allowed, since the columns are fitted to the width.
  g->SetScrollBars(ssVertical);
  if (FColumns->Count() == 0) return;
  std::vector<int> designed;
  for (int i = 0; i < g->ColCount(); ++i)
    designed.push_back(i < FColumns->Count() ? FColumns->Items(i)->Width() : g->ColWidths(i));
  // The room inside the pop-up's border, where the list lies.
  int avail = DropDownForm()->ClientWidth() - 2 * DropDownBorderWidth();
  if (g->VisibleRowCount() < g->RowCount() - g->FixedRows()) avail -= GetSystemMetrics(SM_CXVSCROLL);
  // The grid line after each column takes its share of the room too.
  avail -= g->ColCount() * g->GridLineWidth();
  const std::vector<int> widths = FitColumnWidths(designed, avail);
  // Widths below zero are set as zero.
  for (int i = 0; i < g->ColCount(); ++i) g->SetColWidths(i, std::max(0, widths[i]));
}

// ---------------------------------------------------------------------------
// Choosing in the open grid

void TCustomAdvGridDropDown::GridSelectCell(int ARow) {
  // Row moves made while the grid is being filled or placed are ignored.
  if (FShowing || FAdvColGrid == nullptr) return;
  // The row is noted even for a wheel move, but only a non-wheel move into a data row changes the
  // item index.
  FSelRow = ARow;
  if (FAdvColGrid->MouseWheelSelection()) return;
  if (ARow < FAdvColGrid->FixedRows() || ARow >= FAdvColGrid->RowCount()) return;
  SetItemIndex(RowToItem(ARow));
}

void TCustomAdvGridDropDown::GridSelect() {
  // Takes the current row only when it was confirmed. The pop-up closes accepting either way, and
  // the application hears of the selection after the close.
  if (FAdvColGrid != nullptr && FAdvColGrid->ConfirmSelection()) {
    FSelRow = FAdvColGrid->Row();
    SetItemIndex(RowToItem(FAdvColGrid->Row()));
  }
  DoHideDropDown(false);
  if (OnSelect) OnSelect(this);
}

void TCustomAdvGridDropDown::DropDownControlKeyDown(Word& Key, TShiftState Shift) {
  // Navigation keys without Alt are left to the grid, so the base class cannot act on them. Alt
  // with one of these keys, and every other key, goes to the base class. The application hears of
  // every key.
  const bool stays = Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME || Key == VK_UP ||
                     Key == VK_DOWN;
  if (!stays || Shift.Contains(ssAlt)) TTableDropDown::DropDownControlKeyDown(Key, Shift);
  GridKeyDown(this, Key, Shift);
}

void TCustomAdvGridDropDown::DropDownControlKeyUp(Word& Key, TShiftState Shift) {
  const bool stays = Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME || Key == VK_UP ||
                     Key == VK_DOWN;
  // Moving the row ends the typed lookup, so the next typed key starts a new entry.
  if (stays && !Shift.Contains(ssAlt)) FLookupEntry.clear();
  else TTableDropDown::DropDownControlKeyUp(Key, Shift);
  GridKeyUp(this, Key, Shift);
}

void TCustomAdvGridDropDown::DropDownControlKeyPress(Char& Key) {
  // The guard reports the key to the application after all the handling below, even on an early
  // return. The application gets the key as changed, which is 0 once the lookup took it.
  TScopeGuard fire([this, &Key] { GridKeyPress(this, Key); });
  if (FAdvColGrid == nullptr) return;
  TAdvColGrid* g = FAdvColGrid;
  // A negative key state means Alt is held down.
  const bool alt = GetKeyState(VK_MENU) < 0;
  // Enter or Escape without Alt, and any key in an editable grid, is left unchanged and ends the
  // lookup.
  if (((Key == u'\r' || Key == 27) && !alt) || g->Options().Contains(goEditing)) {
    FLookupEntry.clear();
    return;
  }
  const int result = LookupKey(Key);
  // The lookup consumed the key, so the grid gets no character.
  Key = 0;
  if (FLookupMethod == lmNarrowDown) {
    // The rows left start at the first data row; the typed entry stays in the edit (moving the
    // row here is no choice of it).
    if (g->RowCount() > g->FixedRows()) {
      TScopeGuard placed([this] { FShowing = false; });
      FShowing = true;
      g->SetTopRow(g->FixedRows());
      g->SetRow(g->FixedRows());
      if (g->Col() != 0) g->SetCol(0);
    }
    g->Invalidate();
    return;
  }
  // In item mode the lookup's item is mapped to its row; otherwise the result already is a row. A
  // miss or a header row ends the lookup.
  const int row = result < 0 ? -1 : FUseItems ? ItemToRow(result) : result;
  if (row < g->FixedRows() || row >= g->RowCount()) {
    FLookupEntry.clear();
    return;
  }
  // The typed part's length is saved before the row moves.
  const int selStart = FLookupSelStart;
  // The found row is scrolled to the top only when the grid can scroll.
  if (g->VisibleRowCount() + g->FixedRows() < g->RowCount()) g->SetTopRow(row);
  g->SetRow(row);
  if (g->Col() != 0) g->SetCol(0);
  g->RepaintRow(row);
  // The row's own write of the text leaves the typed part and the selected rest as the lookup left them.
  SelectTyped(selStart);
}

// ---------------------------------------------------------------------------
// Forwarding operations

void TCustomAdvGridDropDown::GridAnchorClick(TObject* Sender, int ARow, int ACol, const String& Anchor, bool& AutoHandle) {
  // Anchor clicks run under the activation block, like button and ellipsis clicks.
  if (OnGridAnchorClick) Blocked([&] { OnGridAnchorClick(Sender, ARow, ACol, Anchor, AutoHandle); });
}
void TCustomAdvGridDropDown::GridAnchorEnter(TObject* Sender, int ARow, int ACol, const String& Anchor) {
  if (OnGridAnchorEnter) OnGridAnchorEnter(Sender, ARow, ACol, Anchor);
}
void TCustomAdvGridDropDown::GridAnchorExit(TObject* Sender, int ARow, int ACol, const String& Anchor) {
  if (OnGridAnchorExit) OnGridAnchorExit(Sender, ARow, ACol, Anchor);
}
void TCustomAdvGridDropDown::GridAnchorHint(TObject* Sender, int ARow, int ACol, String& Anchor) {
  if (OnGridAnchorHint) OnGridAnchorHint(Sender, ARow, ACol, Anchor);
}
// Each handler here passes the grid's event on only when the application set one. Arguments passed
// by reference come back as the application left them.
void TCustomAdvGridDropDown::GridButtonClick(TObject* Sender, int ACol, int ARow) {
  if (OnGridButtonClick) OnGridButtonClick(Sender, ACol, ARow);
}
// Reached from the grid's can-sort event after the chosen item has been saved.
void TCustomAdvGridDropDown::GridCanSort(TObject* Sender, int ACol, bool& DoSort) {
  if (OnGridCanSort) OnGridCanSort(Sender, ACol, DoSort);
}
void TCustomAdvGridDropDown::GridClickSort(TObject* Sender, int ACol) {
  // Reached after the saved item's row has been made current again.
  if (OnGridClickSort) OnGridClickSort(Sender, ACol);
}
void TCustomAdvGridDropDown::GridCustomCompare(TObject* Sender, const String& Str1, const String& Str2, int& Res) {
  if (OnGridCustomCompare) OnGridCustomCompare(Sender, Str1, Str2, Res);
}
void TCustomAdvGridDropDown::GridRawCompare(TObject* Sender, int ACol, int Row1, int Row2, int& Res) {
  if (OnGridRawCompare) OnGridRawCompare(Sender, ACol, Row1, Row2, Res);
}
void TCustomAdvGridDropDown::GridColumnSize(TObject* Sender, int ACol, bool& Allow) {
  if (OnGridColumnSize) OnGridColumnSize(Sender, ACol, Allow);
}
void TCustomAdvGridDropDown::GridColumnSizing(TObject* Sender, int ACol, int ColumnSize) {
  if (OnGridColumnSizing) OnGridColumnSizing(Sender, ACol, ColumnSize);
}
void TCustomAdvGridDropDown::GridEndColumnSize(TObject* Sender, int ACol) {
  if (OnGridEndColumnSize) OnGridEndColumnSize(Sender, ACol);
}
void TCustomAdvGridDropDown::GridRowSize(TObject* Sender, int ARow, bool& Allow) {
  if (OnGridRowSize) OnGridRowSize(Sender, ARow, Allow);
}
void TCustomAdvGridDropDown::GridRowSizing(TObject* Sender, int ARow, int RowSize) {
  if (OnGridRowSizing) OnGridRowSizing(Sender, ARow, RowSize);
}
void TCustomAdvGridDropDown::GridEndRowSize(TObject* Sender, int ARow) {
  if (OnGridEndRowSize) OnGridEndRowSize(Sender, ARow);
}
void TCustomAdvGridDropDown::GridRowMove(TObject* Sender, int ARow, bool& Allow) {
  if (OnGridRowMove) OnGridRowMove(Sender, ARow, Allow);
}
void TCustomAdvGridDropDown::GridRowMoving(TObject* Sender, int ARow, bool& Allow) {
  if (OnGridRowMoving) OnGridRowMoving(Sender, ARow, Allow);
}
void TCustomAdvGridDropDown::GridRowMoved(TObject* Sender, int FromIndex, int ToIndex) {
  if (OnGridRowMoved) OnGridRowMoved(Sender, FromIndex, ToIndex);
}
void TCustomAdvGridDropDown::GridColumnMove(TObject* Sender, int ACol, bool& Allow) {
  if (OnGridColumnMove) OnGridColumnMove(Sender, ACol, Allow);
}
void TCustomAdvGridDropDown::GridColumnMoving(TObject* Sender, int ACol, bool& Allow) {
  if (OnGridColumnMoving) OnGridColumnMoving(Sender, ACol, Allow);
}
void TCustomAdvGridDropDown::GridColumnMoved(TObject* Sender, int FromIndex, int ToIndex) {
  if (OnGridColumnMoved) OnGridColumnMoved(Sender, FromIndex, ToIndex);
}
void TCustomAdvGridDropDown::GridCustomCellDraw(TObject* Sender, TCanvas* Canvas, int ACol, int ARow,
                                                TGridDrawState AState, TRect ARect, bool Printing) {
  if (OnGridCustomCellDraw) OnGridCustomCellDraw(Sender, Canvas, ACol, ARow, AState, ARect, Printing);
}
void TCustomAdvGridDropDown::GridCustomCellBkgDraw(TObject* Sender, TCanvas* Canvas, int ACol, int ARow,
                                                   TGridDrawState AState, TRect ARect, bool Printing) {
  if (OnGridCustomCellBkgDraw) OnGridCustomCellBkgDraw(Sender, Canvas, ACol, ARow, AState, ARect, Printing);
}
void TCustomAdvGridDropDown::GridCellBalloon(TObject* Sender, int ACol, int ARow, String& ATitle, String& AText,
                                             TBalloonIcon& AIcon) {
  if (OnGridCellBalloon) OnGridCellBalloon(Sender, ACol, ARow, ATitle, AText, AIcon);
}
void TCustomAdvGridDropDown::GridGetAlignment(TObject* Sender, int ARow, int ACol, TAlignment& HAlign,
                                              TVAlignment& VAlign) {
  // The column's own alignment is the default, and the application's handler may override it.
  if (ACol >= 0 && ACol < FColumns->Count()) HAlign = FColumns->Items(ACol)->Alignment();
  if (OnGridGetAlignment) OnGridGetAlignment(Sender, ARow, ACol, HAlign, VAlign);
}
void TCustomAdvGridDropDown::GridGetCellColor(TObject* Sender, int ARow, int ACol, TGridDrawState AState, TBrush* ABrush,
                                              TFont* AFont) {
  // The column's colour for its data cells (the header keeps the grid's look).
  if (ACol >= 0 && ACol < FColumns->Count() && ARow >= 1 && ABrush != nullptr)
    ABrush->SetColor(FColumns->Items(ACol)->Color());
  // The application's handler sees the brush after the column colour is set, and may change it.
  if (OnGridGetCellColor) OnGridGetCellColor(Sender, ARow, ACol, AState, ABrush, AFont);
}
void TCustomAdvGridDropDown::GridGetCellGradient(TObject* Sender, int ARow, int ACol, TColor& Color, TColor& ColorTo,
                                                 TColor& ColorMirror, TColor& ColorMirrorTo, TCellGradientDirection& GD) {
  if (OnGridGetCellGradient) OnGridGetCellGradient(Sender, ARow, ACol, Color, ColorTo, ColorMirror, ColorMirrorTo, GD);
}
void TCustomAdvGridDropDown::GridGetFloatFormat(TObject* Sender, int ACol, int ARow, bool& IsFloat, String& FloatFormat) {
  // Installed on the grid only while the application's handler is set.
  if (OnGridGetFloatFormat) OnGridGetFloatFormat(Sender, ACol, ARow, IsFloat, FloatFormat);
}
void TCustomAdvGridDropDown::GridGetEditorType(TObject* Sender, int ACol, int ARow, TEditorType& AEditor) {
  if (OnGridGetEditorType) OnGridGetEditorType(Sender, ACol, ARow, AEditor);
}
void TCustomAdvGridDropDown::GridGetEditorProp(TObject* Sender, int ARow, int ACol) {
  if (OnGridGetEditorProp) OnGridGetEditorProp(Sender, ARow, ACol);
}
void TCustomAdvGridDropDown::GridCanEditCell(TObject* Sender, int ARow, int ACol, bool& CanEdit) {
  if (OnGridCanEditCell) OnGridCanEditCell(Sender, ARow, ACol, CanEdit);
}
void TCustomAdvGridDropDown::GridEllipsClick(TObject* Sender, int ACol, int ARow, String& S) {
  if (OnGridEllipsClick) OnGridEllipsClick(Sender, ACol, ARow, S);
}
void TCustomAdvGridDropDown::GridGetDiplText(TObject* Sender, int ACol, int ARow, String& Value) {
  if (OnGridGetDiplText) OnGridGetDiplText(Sender, ACol, ARow, Value);
}
void TCustomAdvGridDropDown::GridGetFormat(TObject* Sender, int ACol, TSortStyle& AStyle, String& APrefix,
                                           String& ASuffix) {
  if (OnGridGetFormat) OnGridGetFormat(Sender, ACol, AStyle, APrefix, ASuffix);
}
void TCustomAdvGridDropDown::GridHint(TObject* Sender, int ARow, int ACol, String& HintStr) {
  if (OnGridHint) OnGridHint(Sender, ARow, ACol, HintStr);
}
void TCustomAdvGridDropDown::GridOfficeHint(TObject* Sender, int ACol, int ARow, TAdvHintInfo* OfficeHint) {
  if (OnGridOfficeHint) OnGridOfficeHint(Sender, ACol, ARow, OfficeHint);
}
void TCustomAdvGridDropDown::GridMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
  // The first move after opening re-arms the grid's balloons.
  if (!FBalloonInit && FAdvColGrid != nullptr) {
    FBalloonInit = true;
    if (FAdvColGrid->Balloon()->Enable()) {
      FAdvColGrid->Balloon()->SetEnable(false);
      FAdvColGrid->Balloon()->SetEnable(true);
    }
  }
  if (OnGridMouseMove) OnGridMouseMove(Sender, Shift, X, Y);
}
void TCustomAdvGridDropDown::GridMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnGridMouseDown) OnGridMouseDown(Sender, Button, Shift, X, Y);
}
void TCustomAdvGridDropDown::GridMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnGridMouseUp) OnGridMouseUp(Sender, Button, Shift, X, Y);
}
void TCustomAdvGridDropDown::GridKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  // Called for every key that DropDownControlKeyDown sees, after the base class's handling.
  if (OnGridKeyDown) OnGridKeyDown(Sender, Key, Shift);
}
void TCustomAdvGridDropDown::GridKeyUp(TObject* Sender, Word& Key, TShiftState Shift) {
  if (OnGridKeyUp) OnGridKeyUp(Sender, Key, Shift);
}
void TCustomAdvGridDropDown::GridKeyPress(TObject* Sender, Char& Key) {
  // Fired by the guard in DropDownControlKeyPress, with the key possibly zeroed by the lookup.
  if (OnGridKeyPress) OnGridKeyPress(Sender, Key);
}
void TCustomAdvGridDropDown::GridRightClickCell(TObject* Sender, int ARow, int ACol) {
  if (OnGridRightClickCell) OnGridRightClickCell(Sender, ARow, ACol);
}
void TCustomAdvGridDropDown::GridScrollHint(TObject* Sender, int ARow, String& Hint) {
  if (OnGridScrollHint) OnGridScrollHint(Sender, ARow, Hint);
}
void TCustomAdvGridDropDown::GridTopLeftChanged(TObject* Sender) {
  // The sender here is the drop-down itself.
  if (OnGridTopLeftChanged) OnGridTopLeftChanged(Sender);
}
void TCustomAdvGridDropDown::GridSearchEditChange(TObject* Sender, const String& Value, bool& DefaultSearch) {
  if (OnGridSearchEditChange) OnGridSearchEditChange(Sender, Value, DefaultSearch);
}
void TCustomAdvGridDropDown::GridSpinClick(TObject* Sender, int ACol, int ARow, int AValue, bool UpDown) {
  if (OnGridSpinClick) OnGridSpinClick(Sender, ACol, ARow, AValue, UpDown);
}
void TCustomAdvGridDropDown::GridAutoAddRow(TObject* Sender, int ARow) {
  if (OnGridAutoAddRow) OnGridAutoAddRow(Sender, ARow);
}
void TCustomAdvGridDropDown::GridInsertRow(TObject* Sender, int ARow) {
  if (OnGridInsertRow) OnGridInsertRow(Sender, ARow);
}
void TCustomAdvGridDropDown::GridInsertCol(TObject* Sender, int ACol) {
  if (OnGridInsertCol) OnGridInsertCol(Sender, ACol);
}
void TCustomAdvGridDropDown::GridDeleteRow(TObject* Sender, int ARow) {
  if (OnGridDeleteRow) OnGridDeleteRow(Sender, ARow);
}
void TCustomAdvGridDropDown::GridCanAddRow(TObject* Sender, bool& CanAdd) {
  if (OnGridCanAddRow) OnGridCanAddRow(Sender, CanAdd);
}
void TCustomAdvGridDropDown::GridCanInsertRow(TObject* Sender, int ARow, bool& CanInsert) {
  if (OnGridCanInsertRow) OnGridCanInsertRow(Sender, ARow, CanInsert);
}
void TCustomAdvGridDropDown::GridCanDeleteRow(TObject* Sender, int ARow, bool& CanDelete) {
  if (OnGridCanDeleteRow) OnGridCanDeleteRow(Sender, ARow, CanDelete);
}
void TCustomAdvGridDropDown::GridCheckBoxClick(TObject* Sender, int ACol, int ARow, bool State) {
  if (OnGridCheckBoxClick) OnGridCheckBoxClick(Sender, ACol, ARow, State);
}

}  // namespace AdvCustomGridDropDown
