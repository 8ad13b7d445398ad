/*
 * A hidden popup hint window shaped as an arrow: the constructor takes a seven-point outline for
 * the chosen direction and sizes the window to cover it, CreateWnd clips the native window to that
 * polygon, and Paint fills the whole client area, so only the clipped shape shows.
 */
#include "grid/paint/ArrowWindow.h"

#include <algorithm>

#include "platform/ui/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Modules.h"

namespace {

// Seven points per direction; an unknown direction yields all zero points.
std::array<TPoint, 7> OutlineOf(TArrowDirection Direction) {
  switch (Direction) {
    case arrUp:
      return {TPoint(5, 0), TPoint(10, 5), TPoint(7, 5), TPoint(7, 9), TPoint(3, 9), TPoint(3, 5), TPoint(0, 5)};
    case arrDown:
      return {TPoint(3, 0), TPoint(7, 0), TPoint(7, 4), TPoint(9, 4), TPoint(5, 8), TPoint(1, 4), TPoint(3, 4)};
    case arrLeft:
      return {TPoint(0, 3), TPoint(0, 7), TPoint(4, 7), TPoint(4, 10), TPoint(8, 5), TPoint(4, 0), TPoint(4, 3)};
    case arrRight:
      return {TPoint(0, 5), TPoint(4, 10), TPoint(4, 7), TPoint(8, 7), TPoint(8, 3), TPoint(4, 3), TPoint(4, 0)};
  }
  return {};
}

}  // namespace

TArrowWindow::TArrowWindow(TComponent* AOwner, TArrowDirection Direction)
    : THintWindow(AOwner), FDir(Direction), FArrow(OutlineOf(Direction)) {
  SetColor(TColor(0x0000FF00));
  // The window is as large as its outline, so that wherever it is placed the arrow shows.
  int w = 0, h = 0;
  // The window reaches one past the largest coordinate: the up arrow's X 10 and Y 9 give 11 by 10.
  for (const TPoint& p : FArrow) {
    w = std::max(w, p.X + 1);
    h = std::max(h, p.Y + 1);
  }
  SetBounds(Left(), Top(), w, h);
  if (auto* parent = dynamic_cast<TWinControl*>(AOwner)) SetParent(parent);
  SetVisible(false);
}

TArrowWindow::~TArrowWindow() { Destroying(); }

void TArrowWindow::CreateParams(TCreateParams& Params) {
  THintWindow::CreateParams(Params);
  // Replaces the inherited styles with WS_POPUP alone.
  Params.Style = WS_POPUP;
}

void TArrowWindow::CreateWnd() {
  THintWindow::CreateWnd();
  POINT points[7];
  for (size_t i = 0; i < FArrow.size(); ++i) points[i] = POINT{FArrow[i].X, FArrow[i].Y};
  // The region goes to SetWindowRgn, and TRUE redraws the window at once.
  SetWindowRgn(Handle(), CreatePolygonRgn(points, 7, WINDING), TRUE);
}

void TArrowWindow::Paint() {
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->Brush()->SetColor(Color());
  Canvas()->Pen()->SetColor(Color());
  Canvas()->FillRect(Rect(0, 0, Width(), Height()));
}
