// The base grid's painting: cells, grid lines, the area beyond the cells, the frame, and
// painting on a mirrored canvas.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Grids_p.h"

namespace {

bool InRect(const TGridRect& r, int c, int row) { return c >= r.Left && c <= r.Right && row >= r.Top && row <= r.Bottom; }

}  // namespace

void TCustomGrid::Paint() {
  if (GridMirrored() && !FPaintingMirrored) return PaintMirrored();
  TCanvas* c = Canvas();
  TRect client = ClientRect();
  int b = Origin();
  int right = client.Right - b, bottom = client.Bottom - b;
  TGridRect sel = Selection();
  bool active = IsActive();
  int line = FGridLineWidth;

  // Columns and rows on screen, with their left (top) edges.
  auto shown = [](int start, int fixed, int first, int extent, int ln, const std::vector<int>& sizes) {
    std::vector<std::pair<int, int>> out;
    int64_t x = start;
    for (int k = 0; k < fixed && x < extent; ++k) {
      out.push_back({k, static_cast<int>(x)});
      x += sizes[k] + ln;
    }
    for (int k = first; k < static_cast<int>(sizes.size()) && x < extent; ++k) {
      out.push_back({k, static_cast<int>(x)});
      x += sizes[k] + ln;
    }
    return std::make_pair(out, Saturated(x));
  };
  auto [cols, gridRight] = shown(b, FFixedCols, FTopLeft.X, right, line, FColWidths);
  auto [rows, gridBottom] = shown(b, FFixedRows, FTopLeft.Y, bottom, line, FRowHeights);

  c->Font()->Assign(Font());
  // Rows outside the area being painted are skipped (a merged area is painted through any of
  // its cells that is inside); a row's painting may reach a pixel into its neighbours.
  RECT box{};
  const bool clipped = GetClipBox(c->Handle(), &box) != ERROR;
  for (auto [row, y] : rows) {
    if (clipped && (y > box.Bottom || int64_t(y) + FRowHeights[row] + line + 1 <= box.Top)) continue;
    for (auto [col, x] : cols) {
      TRect r = Rect(x, y, Saturated(int64_t(x) + FColWidths[col]), Saturated(int64_t(y) + FRowHeights[row]));
      bool fixed = col < FFixedCols || row < FFixedRows;
      TGridDrawState state;
      if (fixed) state += gdFixed;
      else {
        if (InRect(sel, col, row)) state += gdSelected;
        if (active && col == FCurrent.X && row == FCurrent.Y) state += gdFocused;
      }
      if (line > 0) {
        // The cell's right and bottom grid lines, or the background where they are off.
        bool vert = FOptions.Contains(fixed ? goFixedVertLine : goVertLine);
        bool horz = FOptions.Contains(fixed ? goFixedHorzLine : goHorzLine);
        TColor lineColor = fixed ? clBlack : clSilver;
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(vert ? lineColor : Color());
        c->FillRect(Rect(r.Right, r.Top, r.Right + line, r.Bottom + line));
        c->Brush()->SetColor(horz ? lineColor : Color());
        c->FillRect(Rect(r.Left, r.Bottom, r.Right, r.Bottom + line));
      }
      if (FDefaultDrawing) {
        bool highlight = state.Contains(gdSelected) &&
                         (!state.Contains(gdFocused) || FOptions.Contains(goDrawFocusSelected) ||
                          FOptions.Contains(goRowSelect));
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(fixed ? FFixedColor : highlight ? clHighlight : Color());
        c->Font()->SetColor(highlight ? clHighlightText : Font()->Color());
        c->FillRect(r);
      }
      DrawCell(col, row, r, state);
      if (FDefaultDrawing && fixed && line > 0) {
        RECT e = r;
        DrawEdge(c->Handle(), &e, BDR_RAISEDINNER, BF_RECT);
      }
      if (FDefaultDrawing && state.Contains(gdFocused) && !FOptions.Contains(goRowSelect)) c->DrawFocusRect(r);
    }
  }
  // The area beyond the last cell, to the client area's edges: what the frame or a bar does not
  // cover there (the strip above a control at the grid's bottom) keeps nothing of earlier cells.
  // Then the frame and the corner between the bars.
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  if (gridRight < client.Right) c->FillRect(Rect(gridRight, b, client.Right, client.Bottom));
  if (gridBottom < client.Bottom) c->FillRect(Rect(b, gridBottom, std::min(gridRight, client.Right), client.Bottom));
  if (FHorzShown && FVertShown) {
    int bar = FBarSize;
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(Rect(FWidth - b - bar, FHeight - b - bar, FWidth - b, FHeight - b));
  }
  if (b > 0 && FCtl3D) {
    RECT e = Rect(0, 0, FWidth, FHeight);
    DrawEdge(c->Handle(), &e, EDGE_SUNKEN, BF_RECT);
  } else if (b > 0) {
    c->Brush()->SetColor(clWindowFrame);
    c->FrameRect(Rect(0, 0, FWidth, FHeight));
  }
}

void TCustomGrid::PaintWindow(HDC DC) {
  TCustomControl::PaintWindow(DC);
  Perform(WM_NCPAINT, reinterpret_cast<WPARAM>(DC), 0);
}

void TCustomGrid::DrawCell(int ACol, int ARow, const TRect& ARect, const TGridDrawState& AState) {
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

// ---------------------------------------------------------------------------
// Right to left

void TCustomGrid::PaintMirrored() {
  FPaintingMirrored = true;
  ChangeGridOrientation(true);
  TScopeGuard upright([this] {
    ChangeGridOrientation(false);
    FPaintingMirrored = false;
  });
  TCustomGrid::Paint();
}

void TCustomGrid::ChangeGridOrientation(bool RightToLeftOrientation) {
  if (!FPaintingMirrored) return;
  SetMirrorAxis(Canvas()->Handle(), RightToLeftOrientation ? FWidth : 0);
}
