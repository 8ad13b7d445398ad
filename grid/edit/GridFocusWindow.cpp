/*
 * Shows the focus glow as a disabled, top-most tool popup. ShowAround sizes the window to the ring
 * around a cell and clips it to a ring region. With desktop composition it fills the window with
 * an alpha-masked glow through UpdateLayeredWindow; without it, Paint fills it opaque. Follow
 * installs a window-position watch whose Moved callback shifts the glow, or rebuilds it when the
 * cell's size changed. HideGlow drops the watch and the cell callback before hiding.
 */
#include "grid/edit/GridFocusWindow.h"

#include "grid/paint/GridAlphaMask.h"
#include "platform/ui/WindowWatch.h"
#include "platform/win/Gdi.h"
#include "platform/win/Modules.h"

TGridFocusWindow::TGridFocusWindow(TComponent* AOwner) : THintWindow(AOwner) {
  SetBounds(0, 0, 0, 0);
  SetColor(clRed);
}

TGridFocusWindow::~TGridFocusWindow() {
  // The watch goes first so that its callback, which calls Moved on this window, cannot run while
  // the window is destroyed.
  FWatch.reset();
  Destroying();
}

void TGridFocusWindow::CreateParams(TCreateParams& Params) {
  // Disabled so that it never takes the focus; the tool-window style keeps it off the taskbar.
  Params.Style = WS_POPUP | WS_DISABLED;
  Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
}

void TGridFocusWindow::ShowAround(const TRect& Cell) {
  FCell = Cell;
  // The ring reaches one pixel further right and down than left and up, over the grid line
  // that closes the cell.
  const TRect r(Cell.Left - GlowWidth, Cell.Top - GlowWidth, Cell.Right + GlowWidth + 1, Cell.Bottom + GlowWidth + 1);
  const int w = r.Width(), h = r.Height();
  // A cell with no area hides the glow instead. A 0 by 0 cell gives a 9 by 9 window, which is not
  // above 2 * 4 + 1; a 1 by 1 cell gives 10 and shows.
  if (w <= 2 * GlowWidth + 1 || h <= 2 * GlowWidth + 1) return HideGlow();
  HandleNeeded();
  SetBounds(r.Left, r.Top, w, h);
  // Only the ring shows and takes the mouse: the cell and its editor stay uncovered.
  HRGN ring = CreateRectRgn(0, 0, w, h);
  // The hole is the cell itself, GlowWidth in from the window's top-left corner, so the extra
  // pixel to the right and below stays part of the ring.
  HRGN inner = CreateRectRgn(GlowWidth, GlowWidth, GlowWidth + Cell.Width(), GlowWidth + Cell.Height());
  CombineRgn(ring, ring, inner, RGN_DIFF);
  DeleteObject(inner);
  SetWindowRgn(Handle(), ring, TRUE);

  BOOL composites = FALSE;
  // The test is made on each showing, and Paint draws the ring only when this is false.
  FTranslucent = DwmIsCompositionEnabled(&composites) == S_OK && composites;
  if (FTranslucent) {
    TBitmap mask, colour;
    MakeRoundRectMask(&mask, w, h, GlowRadius, GlowCorner, GlowPen);
    colour.SetPixelFormat(pf24bit);
    colour.SetSize(w, h);
    colour.Canvas()->Brush()->SetColor(GlowColor);
    colour.Canvas()->FillRect(Rect(0, 0, w, h));
    TGridAlphaMask glow;
    glow.SetOpacity(GlowOpacity);
    glow.MergeMask(&mask, &colour, GlowColor);
    BLENDFUNCTION blend;
    blend.BlendOp = AC_SRC_OVER;
    // The constant alpha is the opacity given to the mask, on top of the per-pixel alpha from
    // MergeMask.
    blend.SourceConstantAlpha = glow.Opacity();
    blend.AlphaFormat = AC_SRC_ALPHA;
    const POINT at{r.Left, r.Top}, from{0, 0};
    const SIZE size{w, h};
    UpdateLayeredWindow(Handle(), nullptr, &at, &size, glow.Canvas()->Handle(), &from, 0, &blend, ULW_ALPHA);
  }
  SetVisible(true);
  Invalidate();
}

void TGridFocusWindow::HideGlow() {
  FWatch.reset();
  FCellRect = nullptr;
  SetVisible(false);
}

void TGridFocusWindow::Follow(TWinControl* Control, std::function<TRect()> CellRect) {
  FWatch.reset();
  FCellRect = std::move(CellRect);
  if (Control != nullptr && FCellRect) FWatch = std::make_unique<TWindowPosWatch>(Control, [this] { Moved(); });
}

void TGridFocusWindow::Moved() {
  if (!Visible() || !FCellRect) return;
  const TRect cell = FCellRect();
  // At the same size the window only moves and keeps its region; a new size needs a new region and
  // bitmap, so ShowAround runs again.
  if (cell.Width() == FCell.Width() && cell.Height() == FCell.Height()) {
    FCell = cell;
    SetBounds(cell.Left - GlowWidth, cell.Top - GlowWidth, Width(), Height());
  } else {
    ShowAround(cell);
  }
}

void TGridFocusWindow::Paint() {
  // Without compositing the ring is painted opaque in the glow colour.
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->Brush()->SetColor(GlowColor);
  Canvas()->FillRect(Rect(0, 0, Width(), Height()));
}
