// Scrolling of the grid: the steps that follow every scroll and the thin scroll bars.
#include <algorithm>
#include <cmath>

#include "grid/AdvGrid.h"

// The base grid scrolls first. Then the method repaints where needed, closes non-text editors,
// repositions cell controls, records the new origin, mirrors it onto a synchronised grid, and
// repaints the thin bars and the footer.
void DEreDuzeroVaro::TopLeftChanged() {
  TBaseGrid::TopLeftChanged();
  // A selection rectangle over more than one row is drawn across the scrolled cells.
  const TGridRect s = Selection();
  if (SelectionRectangle() && s.Top != s.Bottom) Invalidate();
  // A background picture (tiled, or fixed where the cells move under it) and a gradient
  // background are drawn again over the whole view.
  if (TBackGround* bg = BackGround(); bg != nullptr) {
    const bool picture = bg->Bitmap() != nullptr && !bg->Bitmap()->Empty();
    const bool gradient = (bg->Display() == bdGradientHorz || bg->Display() == bdGradientVert) && bg->ColorTo() != clNone;
    if ((picture && (bg->Display() == bdTile || bg->Display() == bdFixed)) || gradient) Invalidate();
  }
  // Only the text editor moves with its cell; any other editor closes (keeping its value).
  if (FEditMode && EditControl != edNormal) HideInplaceEdit();
  CellControlsUpdate(false);
  FOldLeftCol = LeftCol();
  FOldTopRow = TopRow();
  // The other grid is moved only when its position differs, so if that grid syncs back to this
  // one, it finds equal positions and the exchange stops.
  if (TStringGrid* other = SyncGrid()->Grid(); other != nullptr) {
    if (SyncGrid()->ScrollVertical() && other->TopRow() != TopRow()) other->SetTopRow(TopRow());
    if (SyncGrid()->ScrollHorizontal() && other->LeftCol() != LeftCol()) other->SetLeftCol(LeftCol());
  }
  // The thumbs depend on TopRow and LeftCol, so both bars are redrawn after every scroll.
  if (vscrlctrl != nullptr) vscrlctrl->Invalidate();
  if (hscrlctrl != nullptr) hscrlctrl->Invalidate();
  UpdateFooter();
}

// ---------------------------------------------------------------------------
// The thin scroll bars

void DEreDuzeroVaro::SetThinScrollBars(bool On) {
  // The pointers are nulled so that TopLeftChanged and the other checks skip the deleted bars.
  if (!On) {
    delete vscrlctrl;
    delete hscrlctrl;
    vscrlctrl = hscrlctrl = nullptr;
    return;
  }
  // Both bars are always created together, so testing the vertical one is enough to see that they
  // already exist.
  if (vscrlctrl != nullptr) return;
  vscrlctrl = new TScrollControl(this);
  // The grid is the parent because Grid() finds the grid through Parent().
  vscrlctrl->SetParent(this);
  vscrlctrl->SetWidth(6);
  vscrlctrl->SetAlign(alRight);
  hscrlctrl = new TScrollControl(this);
  hscrlctrl->SetDirection(sdHorizontal);
  hscrlctrl->SetParent(this);
  hscrlctrl->SetHeight(6);
  hscrlctrl->SetAlign(alBottom);
}

DEreDuzeroVaro::TScrollControl::TScrollControl(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(TColor(0xC0C0C0));
}

// This is null when the parent is not this grid type, and every method then returns without
// acting.
DEreDuzeroVaro* DEreDuzeroVaro::TScrollControl::Grid() const { return dynamic_cast<DEreDuzeroVaro*>(Parent()); }

// FScrollWidth sets how thick Paint draws the thumb; the control's own 6-pixel size is separate.
void DEreDuzeroVaro::TScrollControl::SetScrollWidth(int Value) {
  FScrollWidth = Value;
  Invalidate();
}

void DEreDuzeroVaro::TScrollControl::SetDirection(TScrollDirection Value) {
  FDirection = Value;
  Invalidate();
}

// The track is the extent minus the fixed header and footer rows, and the thumb starts below the
// header. With height 300, one fixed row of 20 and no footers, the track is 280. With RowCount
// 101, TopRow 51 and 10 visible rows, the position is 20+140=160 and the size is
// round(280*10/101)=28.
void DEreDuzeroVaro::TScrollControl::Thumb(int& Position, int& Size) const {
  Position = Size = 0;
  DEreDuzeroVaro* g = Grid();
  if (g == nullptr) return;
  const bool vert = FDirection == sdVertical;
  const int extent = vert ? Height() : Width();
  int track = extent, offset = 0;
  if (vert) {
    for (int r = 0; r < g->FixedRows(); ++r) offset += g->RowHeights(r);
    track -= offset;
    for (int r = std::max(0, g->RowCount() - g->FixedFooters()); r < g->RowCount(); ++r) track -= g->RowHeights(r);
  } else {
    for (int c = 0; c < g->FixedCols(); ++c) offset += g->ColWidths(c);
    track -= offset;
    for (int c = std::max(0, g->ColCount() - g->FixedRightCols()); c < g->ColCount(); ++c) track -= g->ColWidths(c);
  }
  const int count = vert ? g->RowCount() : g->ColCount();
  const int fixed = vert ? g->FixedRows() : g->FixedCols();
  const int first = vert ? g->TopRow() : g->LeftCol();
  const int visible = vert ? g->VisibleRowCount() : g->VisibleColCount();
  // With no scrolling rows the thumb stays at zero position and size.
  if (count - fixed <= 0 || count <= 0) return;
  const double frac = double(first - fixed) / double(count - fixed), share = double(visible) / double(count);
  Position = offset + int(std::lround(track * frac));
  // The thumb is at least 20 pixels, and the clamp below keeps it inside the control.
  Size = std::max(20, int(std::lround(track * share)));
  if (Position + Size > extent) Position = extent - Size;
}

void DEreDuzeroVaro::TScrollControl::Paint() {
  DEreDuzeroVaro* g = Grid();
  if (g == nullptr) return;
  const bool vert = FDirection == sdVertical;
  // Nothing to show while every scrolling row (column) is in view.
  if (vert ? g->VisibleRowCount() + g->FixedRows() >= g->RowCount() : g->VisibleColCount() + g->FixedCols() >= g->ColCount())
    return;
  int pos = 0, size = 0;
  Thumb(pos, size);
  TCanvas* c = Canvas();
  c->Pen()->SetColor(Color());
  c->Brush()->SetColor(Color());
  if (vert) c->Rectangle(0, pos, FScrollWidth, pos + size);
  else c->Rectangle(pos, 0, pos + size, FScrollWidth);
}

// A press on the thumb (both edges included) starts a drag from the current origin. A press before
// the thumb pages back one view, never above the first scrolling row. A press after it pages
// forward, never past the last full page: from TopRow 5 with 10 visible of 30 rows, it goes to
// min(15, 20)=15.
void DEreDuzeroVaro::TScrollControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  DEreDuzeroVaro* g = Grid();
  if (g == nullptr) return;
  const bool vert = FDirection == sdVertical;
  const int at = vert ? Y : X;
  int pos = 0, size = 0;
  Thumb(pos, size);
  if (at >= pos && at <= pos + size) {
    FDownOnScroller = true;
    FDownPos = at;
    FDownRow = vert ? g->TopRow() : g->LeftCol();
  } else if (at < pos) {
    if (vert) g->SetTopRow(std::max(g->FixedRows(), g->TopRow() - g->VisibleRowCount()));
    else g->SetLeftCol(std::max(g->FixedCols(), g->LeftCol() - g->VisibleColCount()));
  } else {
    if (vert) g->SetTopRow(std::max(g->FixedRows(), std::min(g->TopRow() + g->VisibleRowCount(), g->RowCount() - g->VisibleRowCount())));
    else g->SetLeftCol(std::max(g->FixedCols(), std::min(g->LeftCol() + g->VisibleColCount(), g->ColCount() - g->VisibleColCount())));
  }
  Invalidate();
}

// Pixel movement maps to rows as delta / track * RowCount, with the track counted as the extent
// minus row 0. With height 300, row 0 at 20 and 101 rows, dragging 28 pixels moves 10 rows.
void DEreDuzeroVaro::TScrollControl::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  DEreDuzeroVaro* g = Grid();
  if (g == nullptr || !FDownOnScroller) return;
  if (FDirection == sdVertical) {
    // The minimum of 1 keeps the division defined when row 0 fills the control.
    const int track = std::max(1, Height() - g->RowHeights(0));
    const int to = FDownRow + int(std::lround(double(Y - FDownPos) / track * g->RowCount()));
    g->SetTopRow(std::max(g->FixedRows(), std::min(to, g->RowCount() - g->VisibleRowCount())));
  } else {
    const int track = std::max(1, Width() - g->ColWidths(0));
    const int to = FDownRow + int(std::lround(double(X - FDownPos) / track * g->ColCount()));
    g->SetLeftCol(std::max(g->FixedCols(), std::min(to, g->ColCount() - g->VisibleColCount())));
  }
  Invalidate();
}

void DEreDuzeroVaro::TScrollControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // Clearing the flag makes later moves without a press do nothing.
  FDownOnScroller = false;
}
