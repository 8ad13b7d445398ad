// The multi-column drop-down's list grid: set-up from the drop-down, measuring, painting and
// the keys and mouse that choose a row.

#include <algorithm>

#include "dropdowns/AdvMultiColumnDropDown.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"

namespace AdvMultiColumnDropDown {

// Sets the grid up as a row-select list with one header row and no fixed column. Default drawing
// and the base grid's lines are turned off, so DrawCell and DrawLines paint every cell and line.
TAdvColGrid::TAdvColGrid(TComponent* AOwner) : TTableListGrid(AOwner) {
  FFixedLineColor = 0;
  SetFixedCols(0);
  SetFixedRows(1);
  TGridOptions o = Options();
  o += goHorzLine;
  o += goRowSelect;
  o -= goRangeSelect;
  o -= goDrawFocusSelected;
  SetOptions(o);
  SetDefaultDrawing(false);
  // This grid draws all of its lines itself.
  TTableListGrid::SetGridLineWidth(0);
  SetBorderStyle(bsNone);
  FOldRow = Row();
}

// The value goes to FGridLineWidth, which DrawLines uses for the pen and DrawCell uses to inset
// the content. The base width is forced back to 0 on every call, so the base grid never draws
// lines under these.
void TAdvColGrid::SetGridLineWidth(int Value) {
  FGridLineWidth = Value;
  TTableListGrid::SetGridLineWidth(0);
  Invalidate();
}

void TAdvColGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TTableListGrid::Notification(AComponent, Operation);
  // Drops the pointer to a removed image list so that measuring and painting never use it. This is
  // skipped while the grid itself is being destroyed.
  if (Operation == opRemove && AComponent == FImages && !IsDestroying()) FImages = nullptr;
}

// Columns are copied before ColCount is set, and there is one row per item plus the header. For
// example, 5 items give RowCount 6 with the current row at 1. With no items only the header row
// exists, so no row is made current. Column and row sizing come last because they measure the
// items just loaded.
void TAdvColGrid::SetupFromDropDown(TAdvMultiColumnDropDown* DropDown) {
  if (DropDown == nullptr) return;
  FAdvDropDown = DropDown;
  FColumns->Assign(DropDown->Columns());
  SetColCount(FColumns->Count());
  SetRowCount(DropDown->Items()->Count() + 1);
  if (RowCount() > 1) {
    SetFixedRows(1);
    SetRow(1);
    SetRowCount(DropDown->Items()->Count() + 1);
  }
  TakeLook(DropDown);
  SetRowHeights(0, FHeaderHeight);
  TGridOptions o = Options();
  if (DropDown->ColumnSizing()) o += goColSizing;
  else o -= goColSizing;
  SetOptions(o);
  AutoSizeColumns();
  UpdateRowHeights();
}

// For example, columns of 80, 120 and 60 give 260. If only 10 of 20 data rows fit, VisibleRowCount
// + 1 differs from 21, so the width of a vertical scroll bar is added.
int TAdvColGrid::GetNeededWidth() {
  int w = 0;  // the grid has no border of its own
  for (int c = 0; c < ColCount(); ++c) w += ColWidths(c);
  if (VisibleRowCount() + FixedRows() != RowCount()) w += GetSystemMetrics(SM_CXVSCROLL);
  return w;
}

// The rectangle is built from the cell's top-left plus ColWidths and RowHeights. The background
// therefore covers the whole cell, including the edge where this grid draws its own lines.
TRect TAdvColGrid::GetCellArea(int ACol, int ARow) const {
  const TRect r = CellRect(ACol, ARow);
  return Rect(r.Left, r.Top, r.Left + ColWidths(ACol), r.Top + RowHeights(ARow));
}

// Row r maps to item r - 1. The header row and rows past the items give empty text. ImageIndex is
// written only for an image column; otherwise it keeps the caller's value.
String TAdvColGrid::DataText(int ACol, int ARow, int& ImageIndex) const {
  String text;
  if (FAdvDropDown == nullptr) return Cells(ACol, ARow);
  const int item = ARow - 1;
  if (item < 0 || item >= FAdvDropDown->Items()->Count()) return text;
  TDropDownItem* it = FAdvDropDown->Items()->Items(item);
  if (ACol < FColumns->Count() && FColumns->Items(ACol)->ColumnType() == ctImage) ImageIndex = it->ImageIndex();
  return it->ColumnText(ACol);
}

// Runs only for an AutoSize column and only once the grid sits on the drop-down form. Each row
// needs the image width + 4 plus the text width + 6. For example, a 16-pixel image and 50 pixels
// of text need 76. The largest need is stored both in the column and in the grid.
void TAdvColGrid::AutoSizeColumn(int Index) {
  if (Index < 0 || Index >= FColumns->Count() || !FColumns->Items(Index)->AutoSize()) return;
  if (dynamic_cast<TDropDownForm*>(Parent()) == nullptr) return;
  // Measured on a memory canvas: the window may not be shown yet.
  TBitmap measure(1, 1);
  TCanvas* c = measure.Canvas();
  c->Font()->Assign(FColumns->Items(Index)->Font());
  int imageIndex = -1;
  int max = 0;
  for (int r = 1; r < RowCount(); ++r) {
    const String text = DataText(Index, r, imageIndex);
    int w = 0;
    if (imageIndex >= 0 && FImages != nullptr) w = FImages->Width() + 4;
    if (!text.empty()) {
      RECT rc{0, 0, 1000, 500};
      DrawText(c->Handle(), text.c_str(), Length(text), &rc, DT_CALCRECT | DT_SINGLELINE);
      w += rc.Width() + 6;
    }
    max = std::max(max, w);
  }
  FColumns->Items(Index)->SetWidth(max);
  SetColWidths(Index, max);
}

void TAdvColGrid::AutoSizeColumns() {
  for (int i = 0; i < FColumns->Count(); ++i)
    if (FColumns->Items(i)->AutoSize()) AutoSizeColumn(i);
}

// Does nothing unless at least one column wraps. Each data row is at least 24 pixels high. A
// wrapping cell needs its text height, measured within the column's width, + 6, or the image
// height + 6 when that is larger. For example, two 15-pixel lines give 36.
void TAdvColGrid::UpdateRowHeights() {
  bool wrapping = false;
  for (int i = 0; i < FColumns->Count(); ++i) wrapping = wrapping || FColumns->Items(i)->Wordwrap();
  if (!wrapping || dynamic_cast<TDropDownForm*>(Parent()) == nullptr) return;
  TBitmap measure(1, 1);
  TCanvas* c = measure.Canvas();
  for (int r = 1; r < RowCount(); ++r) {
    int h = 24;
    for (int col = 0; col < FColumns->Count() && col < ColCount(); ++col) {
      TDropDownColumn* column = FColumns->Items(col);
      if (!column->Wordwrap()) continue;
      int cellH = 0, imageIndex = -1;
      const String text = DataText(col, r, imageIndex);
      if (imageIndex >= 0 && FImages != nullptr) cellH = FImages->Height() + 6;
      if (!text.empty()) {
        c->Font()->Assign(column->Font());
        RECT rc{0, 0, ColWidths(col), 500};
        DrawText(c->Handle(), text.c_str(), Length(text), &rc, DT_CALCRECT | DT_WORDBREAK);
        cellH = std::max(cellH, rc.Height() + 6);
      }
      h = std::max(h, cellH);
    }
    SetRowHeights(r, h);
  }
}

// ---------------------------------------------------------------------------
// Painting

void TAdvColGrid::DrawLines(TCanvas* C, const TRect& R, bool Fixed) {
  // Header lines are always 1 pixel in FixedLineColor; data lines are skipped at width 0. The
  // offset keeps a thick pen inside the cell. With width 3, half is 2, so the line is centred on
  // Bottom - 2 and covers Bottom - 3 to Bottom - 1. With width 1 it lies on Bottom - 1.
  int half;
  if (Fixed) {
    C->Pen()->SetColor(FFixedLineColor);
    C->Pen()->SetWidth(1);
    half = 1;
  } else {
    if (FGridLineWidth <= 0) return;
    C->Pen()->SetColor(FLineColor);
    C->Pen()->SetWidth(FGridLineWidth);
    half = (FGridLineWidth + 1) / 2;
  }
  if (Options().Contains(Fixed ? goFixedHorzLine : goHorzLine)) {
    C->MoveTo(R.Left - half + 1, R.Bottom - half);
    C->LineTo(R.Right - half + 1, R.Bottom - half);
  }
  if (Options().Contains(Fixed ? goFixedVertLine : goVertLine)) {
    const int x = R.Right - half;
    C->MoveTo(x, R.Bottom - half);
    C->LineTo(x, R.Top - half);
  }
}

void TAdvColGrid::DrawCell(int ACol, int ARow, const TRect& ARect, const TGridDrawState& AState) {
  TAdvMultiColumnDropDown* dd = FAdvDropDown;
  TCanvas* c = Canvas();
  // A handler for OnDropDownDrawItem replaces all of the painting below for every cell, the header
  // included.
  if (dd != nullptr && dd->OnDropDownDrawItem) {
    dd->OnDropDownDrawItem(dd, ACol, ARow, c, ARect);
    return;
  }
  // Where the cell sits in the selection bar: 1 first, 2 last, 3 between, 0 the only column.
  int position = ColCount() == 1 ? 0 : ACol == 0 ? 1 : ACol == ColCount() - 1 ? 2 : 3;

  TRect r = GetCellArea(ACol, ARow);
  int imageIndex = -1;
  String text = Cells(ACol, ARow);
  TColor colour;
  TAlignment alignment = taLeftJustify;
  bool wrap = false, ellipsis = false;
  // A cell under a defined column takes that column's colour, alignment, wrapping and font. An
  // item's text replaces the grid's own cell text when the item has text for that column. Other
  // cells use the grid colour and the header font.
  const bool defined = ACol < FColumns->Count();
  if (defined) {
    TDropDownColumn* column = FColumns->Items(ACol);
    colour = column->Color();
    alignment = column->Alignment();
    wrap = column->Wordwrap();
    ellipsis = column->Ellipsis();
    c->Font()->Assign(column->Font());
    if (dd != nullptr && ARow >= 1 && ARow - 1 < dd->Items()->Count()) {
      TDropDownItem* item = dd->Items()->Items(ARow - 1);
      if (column->ColumnType() == ctImage) imageIndex = item->ImageIndex();
      if (ACol < item->Text()->Count()) text = item->Text()->Strings(ACol);
    }
  } else {
    colour = Color();
    c->Font()->Assign(FHeaderFont.get());
  }
  if (dd != nullptr && dd->OnDropDownGetItemText) dd->OnDropDownGetItemText(dd, ACol, ARow, text);

  // Background.
  const bool fixed = AState.Contains(gdFixed);
  // The header shows the column's header text and no image. If either gradient colour is clNone,
  // the cell is filled solid with the other one.
  if (fixed) {
    text.clear();
    if (dd != nullptr && defined) {
      imageIndex = -1;
      text = FColumns->Items(ACol)->Header();
    }
    if (FHeaderColor == clNone || FHeaderColorTo == clNone) {
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(FHeaderColor == clNone ? FHeaderColorTo : FHeaderColor);
      c->FillRect(r);
    } else if (dd != nullptr) {
      dd->DrawSelectionGradient(c, FHeaderColor, FHeaderColorTo, 80, r, true);
    } else {
      DrawGradient(c, FHeaderColor, FHeaderColorTo, 80, r, false);
    }
  } else if (AState.Contains(gdSelected)) {
    if (dd != nullptr) {
      // The position lets the drop-down shape the selection bar differently at its first and last
      // columns.
      dd->DrawSelectionBackground(c, r, colour, position);
    } else {
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(clActiveCaption);
      c->FillRect(r);
    }
  } else {
    // Pen and brush share the column colour, so Rectangle fills the cell without a visible border.
    c->Pen()->SetColor(colour);
    c->Pen()->SetWidth(1);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(colour);
    c->Rectangle(r);
  }

  // Lines are drawn after the background so the fill cannot cover them.
  DrawLines(c, r, fixed);

  r = Rect(r.Left + FGridLineWidth, r.Top + FGridLineWidth, r.Right - FGridLineWidth, r.Bottom - FGridLineWidth);
  TRect textRect = r;
  TCustomImageList* images = dd != nullptr ? dd->Images() : FImages;
  // An image shorter than the cell is centred vertically. The text then starts 4 pixels past the
  // image, or 2 pixels in when there is no image.
  if (images != nullptr && imageIndex >= 0) {
    int y = r.Top;
    if (images->Height() < r.Height()) y = r.Top + (r.Height() - images->Height()) / 2;
    images->Draw(c, r.Left + 2, y, imageIndex, true);
    textRect.Left = r.Left + images->Width() + 4;
  } else {
    textRect.Left = r.Left + 2;
  }

  if (text.empty()) return;
  c->Brush()->SetStyle(bsClear);
  SetBkMode(c->Handle(), TRANSPARENT);
  if (AState.Contains(gdSelected) && dd != nullptr) c->Font()->SetColor(dd->SelectionTextColor());
  // The header font is assigned again here because the column font was put on the canvas earlier.
  if (fixed) c->Font()->Assign(FHeaderFont.get());
  // DT_VCENTER takes effect only together with DT_SINGLELINE, so wrapped text starts at the top of
  // the cell.
  UINT flags = DT_NOPREFIX | DT_EXPANDTABS | DT_VCENTER;
  flags |= wrap ? (DT_WORDBREAK | DT_EDITCONTROL) : DT_SINGLELINE;
  if (alignment == taRightJustify) flags |= DT_RIGHT;
  else if (alignment == taCenter) flags |= DT_CENTER;
  if (ellipsis) flags |= DT_END_ELLIPSIS;
  RECT tr = textRect;
  DrawText(c->Handle(), text.c_str(), Length(text), &tr, flags);
  c->Brush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------
// Keys and mouse

bool TAdvColGrid::SelectCell(int ACol, int ARow) {
  if (UseRightToLeftAlignment()) {
    const bool can = TTableListGrid::SelectCell(ACol, ARow);
    Invalidate();
    return can;
  }
  // The old cell is invalidated before the base call changes Col and Row, and the new one after
  // it, so both positions of the selection bar are repainted.
  InvalidateCell(Col(), Row());
  const bool can = TTableListGrid::SelectCell(ACol, ARow);
  InvalidateCell(ACol, ARow);
  return can;
}

void TAdvColGrid::KeyDown(Word& Key, TShiftState Shift) {
  // Keys confirm the row they reach, unlike the wheel. The key is saved first because the base
  // handler may change Key; Enter then chooses the row.
  FConfirmSelection = true;
  if (ForwardCloseKey(Key, Shift)) return;
  const Word key = Key;
  TTableListGrid::KeyDown(Key, Shift);
  if (key == VK_RETURN) DoSelect();
}

void TAdvColGrid::WMKeyDown(TWMKey& Message) {
  // Tab is dropped here and never reaches the base grid's key handling.
  if (Message.CharCode() == VK_TAB) return;
  TTableListGrid::WMKeyDown(Message);
}

void TAdvColGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The release that ends dragging a column edge chooses no row.
  const bool sizing = GridState() == gsColSizing;
  TTableListGrid::MouseUp(Button, Shift, X, Y);
  const TGridCoord cell = MouseCoord(X, Y);
  if (!sizing && cell.Y >= FixedRows() && cell.Y < RowCount()) DoSelect();
}

bool TAdvColGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // A row reached by the wheel is not confirmed. FMouseWheelSelection is set only during the base
  // call, and the guard clears it even if that call throws.
  FConfirmSelection = false;
  TScopeGuard done([this] { FMouseWheelSelection = false; });
  FMouseWheelSelection = true;
  return TTableListGrid::DoMouseWheelDown(Shift, MousePos);
}

bool TAdvColGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  FConfirmSelection = false;
  TScopeGuard done([this] { FMouseWheelSelection = false; });
  FMouseWheelSelection = true;
  return TTableListGrid::DoMouseWheelUp(Shift, MousePos);
}

}  // namespace AdvMultiColumnDropDown
