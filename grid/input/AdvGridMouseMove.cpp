// The string grid under a moving mouse: hover feedback, header-driven selection, the next
// press's select mode and cursor, links, sizing events and hint, the enhanced column and row
// move, the mouse leaving, cell hints, the moved hooks and the grid's own cursors.
#include <array>

#include "controls/HtmlText.h"
#include "controls/VevAzez.h"
#include "grid/AdvGrid.h"
#include "grid/input/AdvGridMouseState_p.h"
#include "grid/store/AdvGridMergedColumns_p.h"
#include "grid/store/AdvGridUndoRedo.h"
#include "grid/paint/AdvGridHintWindow.h"
#include "grid/AdvGridModule.h"
#include "grid/paint/ArrowWindow.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"
#include "platform/win/WinUser.h"

namespace {
// The grid's cursors are drawn from 32 x 32 masks: '#' black, '.' white, ' ' transparent.
// Each picture is a list of rows; shorter rows are padded with transparent pixels.
using TCursorArt = std::array<const char*, 32>;

// Builds a 32 x 32 monochrome cursor from character art. Each row is 4 bytes of 8 pixels, with the
// leftmost pixel in the high bit. The AND byte starts at 0xFF, which is transparent. '#' clears
// the AND bit and leaves the XOR bit 0, which gives black. '.' clears the AND bit and sets the XOR
// bit, which gives white. Example: pixel 10 of a row lands in byte 1, bit 2, with mask 0x80 >> 2 =
// 0x20.
HCURSOR MakeCursor(const TCursorArt& Art, int HotX, int HotY) {
  uint8_t andPlane[32 * 4], xorPlane[32 * 4];
  for (int y = 0; y < 32; ++y)
    for (int bx = 0; bx < 4; ++bx) {
      uint8_t a = 0xFF, x = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const int px = bx * 8 + bit;
        const char* row = Art[y];
        // A null row, or a pixel past the end of a short row, stays ' ' and so stays transparent.
        char c = ' ';
        if (row != nullptr) {
          int len = 0;
          while (row[len] != 0) ++len;
          if (px < len) c = row[px];
        }
        const uint8_t m = static_cast<uint8_t>(0x80 >> bit);
        if (c == '#') a &= static_cast<uint8_t>(~m);
        if (c == '.') {
          a &= static_cast<uint8_t>(~m);
          x |= m;
        }
      }
      andPlane[y * 4 + bx] = a;
      xorPlane[y * 4 + bx] = x;
    }
  // The hotspot is given in the art's own pixel coordinates. A module handle of nullptr is passed
  // as the instance.
  return CreateCursor(nullptr, HotX, HotY, 32, 32, andPlane, xorPlane);
}

// Arrow shapes for the pan cursors: a centre ring and arrow heads towards the pan direction.
TCursorArt PanCursorArt(int V, int H) {
  // The rows live in a static buffer, and the returned array only holds pointers into it. Each
  // call overwrites the previous picture, so the art must be used, as GridCursor does inside one
  // expression, before the next PanCursorArt call.
  static std::array<std::array<char, 33>, 32> rows;
  for (auto& r : rows) {
    r.fill(' ');
    // The terminating zero at index 32 lets MakeCursor's length scan stop at the row's end.
    r[32] = 0;
  }
  // Clips to the 32 x 32 box, so a head reaching past the border is cut off instead of being
  // written outside the buffer.
  auto put = [&](int x, int y, char c) {
    if (x >= 0 && x < 32 && y >= 0 && y < 32) rows[y][x] = c;
  };
  // The centre ring.
  for (int y = -3; y <= 3; ++y)
    for (int x = -3; x <= 3; ++x) {
      // d is the squared distance from the centre (16, 16). Points with 4 <= d <= 9 form the black
      // outline, and points with d < 4 are the white inside. Examples: (2, 0) has d = 4 and is
      // black; (1, 1) has d = 2 and is white; (3, 1) has d = 10 and stays transparent.
      const int d = x * x + y * y;
      if (d <= 9 && d >= 4) put(16 + x, 16 + y, '#');
      else if (d < 4) put(16 + x, 16 + y, '.');
    }
  // Heads: a filled triangle per direction shown (all four when neutral).
  auto head = [&](int dx, int dy) {
    // Row k of the triangle is 2k+1 pixels wide and lies 12 - k pixels from the centre. The tip is
    // at distance 12 and the base, at k = 5, is at distance 7. dx and dy pick the axis, and s runs
    // across it. Example, head(0, -1): at k = 0 the tip is the single pixel (16, 4); at k = 5 the
    // base spans x from 11 to 21 at y = 9.
    for (int k = 0; k < 6; ++k)
      for (int s = -k; s <= k; ++s) {
        const int along = 6 + (6 - k), across = s;
        const int x = 16 + dx * along + dy * across, y = 16 + dy * along + dx * across;
        put(x, y, (s == -k || s == k || k == 5) ? '#' : '.');
      }
  };
  // With no pan direction all four heads show. Otherwise there is one head per non-zero axis, so a
  // diagonal pan draws two heads. V = 1 points down and H = -1 points left, which matches
  // WheelPanTick's v and h.
  if (V == 0 && H == 0) {
    head(0, -1);
    head(0, 1);
    head(-1, 0);
    head(1, 0);
  } else {
    if (V != 0) head(0, V);
    if (H != 0) head(H, 0);
  }
  // Only the pointers are returned; they point into the static rows above.
  TCursorArt art{};
  for (int y = 0; y < 32; ++y) art[y] = rows[y].data();
  return art;
}

// A thick arrow pointing right (row select), down (column select), down-right (all) or a
// cross with a box (cell selector).
TCursorArt SelectArt(int Id) {
  // Uses the same static-buffer rule as PanCursorArt: the returned pointers are only valid until
  // the next SelectArt call.
  static std::array<std::array<char, 33>, 32> rows;
  for (auto& r : rows) {
    r.fill(' ');
    r[32] = 0;
  }
  auto put = [&](int x, int y, char c) {
    if (x >= 0 && x < 32 && y >= 0 && y < 32) rows[y][x] = c;
  };
  // The cell selector is a 16-pixel cross through (16, 16) plus a square outline from 12 to 20 on
  // both axes.
  if (Id == 8014) {
    for (int k = 0; k < 16; ++k) {
      put(16, 8 + k, '#');
      put(8 + k, 16, '#');
    }
    for (int k = 12; k <= 20; ++k) {
      put(k, 12, '#');
      put(k, 20, '#');
      put(12, k, '#');
      put(20, k, '#');
    }
  } else {
    // Shaft and head along (dx, dy), tip at (16, 16).
    const int dx = Id == 8010 ? 1 : Id == 8011 ? 0 : 1, dy = Id == 8010 ? 0 : 1;
    // The shaft is ten steps long, starting 6 pixels behind the tip. It is three pixels wide, with
    // a white centre line between two black ones. For 8010 (pointing right), t = 0 gives x = 10
    // and y from 15 to 17. A vertical or diagonal arrow spreads its width along x only.
    for (int t = 0; t < 10; ++t)
      for (int w = -1; w <= 1; ++w) {
        const int x = 16 - dx * (6 + t) + (dy != 0 && dx == 0 ? w : 0) + (dx != 0 && dy != 0 ? w : 0);
        const int y = 16 - dy * (6 + t) + (dx != 0 && dy == 0 ? w : 0);
        put(x, y, w == 0 ? '.' : '#');
      }
    // The head widens by one pixel on each side per step back from the tip at (16, 16). Its edges
    // and its base row at k = 5 are black and its inside is white. GridCursor puts the hotspot on
    // the tip.
    for (int k = 0; k < 6; ++k)
      for (int s = -k; s <= k; ++s) {
        const int x = 16 - dx * k + (dy != 0 && dx == 0 ? s : 0) + (dx != 0 && dy != 0 ? s : 0);
        const int y = 16 - dy * k + (dx != 0 && dy == 0 ? s : 0);
        put(x, y, (s == -k || s == k || k == 5) ? '#' : '.');
      }
  }
  TCursorArt art{};
  for (int y = 0; y < 32; ++y) art[y] = rows[y].data();
  return art;
}
}  // namespace

// Creates a cursor the first time its id is asked for and registers it in Screen's cursor table
// under that same id. Later calls find it there and only return the id as a TCursor. An id without
// a drawing here returns crDefault and registers nothing.
TCursor DEreDuzeroVaro::GridCursor(int Id) {
  // The cursors take the numbers of their resources in the application's cursor table.
  if (Screen->Cursors(Id) == nullptr) {
    HCURSOR h = nullptr;
    switch (Id) {
      // The two numbers are (V, H) as WheelPanTick computes them. The hotspot sits on the centre
      // ring, so the pointer's position does not shift when the pan cursor replaces another.
      case 8000: h = MakeCursor(PanCursorArt(0, 0), 16, 16); break;
      case 8001: h = MakeCursor(PanCursorArt(1, 0), 16, 16); break;
      case 8002: h = MakeCursor(PanCursorArt(0, -1), 16, 16); break;
      case 8003: h = MakeCursor(PanCursorArt(0, 1), 16, 16); break;
      case 8004: h = MakeCursor(PanCursorArt(-1, 0), 16, 16); break;
      case 8005: h = MakeCursor(PanCursorArt(-1, 1), 16, 16); break;
      case 8006: h = MakeCursor(PanCursorArt(-1, -1), 16, 16); break;
      case 8007: h = MakeCursor(PanCursorArt(1, 1), 16, 16); break;
      case 8008: h = MakeCursor(PanCursorArt(1, -1), 16, 16); break;
      case 8010:
      case 8011:
      case 8012:
      // The selection arrows and the cell selector share one builder. The hotspot is at the arrow
      // tip or the cross centre.
      case 8014: h = MakeCursor(SelectArt(Id), 16, 16); break;
      default: return crDefault;
    }
    // The handle stays in the table, so later calls with this id skip the creation.
    Screen->SetCursors(Id, h);
  }
  return static_cast<TCursor>(Id);
}

// Does nothing when the cursor is already set, so repeated calls during mouse moves cost nothing.
// Invokedchange is true only while this SetCursor call runs.
void DEreDuzeroVaro::SetGridCursor(TCursor Value) {
  if (Cursor() == Value) return;
  Invokedchange = true;
  SetCursor(Value);
  Invokedchange = false;
}

// A repeated value is ignored. Turning the mode on shows the cross cursor (8014); turning it off
// goes back to FOldCursor.
void DEreDuzeroVaro::SetCellSelectorMode(bool Value) {
  if (MouseState().FCellSelectorMode == Value) return;
  MouseState().FCellSelectorMode = Value;
  SetGridCursor(Value ? GridCursor(8014) : FOldCursor);
}

// ---------------------------------------------------------------------------

// The mouse's point and cell during one move, shared by the move's steps.
struct DEreDuzeroVaro::TMouseAt {
  // The client point exactly as MouseMove received it.
  int X, Y;
  // The display cell from MouseToCell, which stays -1 off the cells; Valid is derived from both
  // being at least 0.
  int ACol, ARow;
  // The fixed rows as the move found them.
  int FixedRows;
  // The point is over a cell.
  bool Valid;
};

// The steps run in a fixed order, and each one may claim the cursor. Once cursorSet is true, later
// steps such as the cell's own cursor and SetMoveCursor's fallbacks leave the cursor alone. The
// selection is read before the steps and after the class library's move, so SelectionChanged fires
// at most once per move, and only on a real change.
void DEreDuzeroVaro::MouseMove(TShiftState Shift, int X, int Y) {
  TMouseState& ms = MouseState();
  // While panning the mouse only steers the pan (its timer reads the pointer).
  if (wheelpan) return;
  // Dragging after a press selects a range.
  if (ms.FMouseDownMove && FMouseActions->RangeSelectAndEdit() && Options().Contains(goEditing) && !EditMode()) {
    // With a pressed and moving mouse, goEditing is taken out of the options before the class
    // library's move further down.
    TGridOptions o = Options();
    o.Exclude(goEditing);
    SetOptions(o);
  }
  const TGridRect before = Selection();
  // The fixed row count is read once, so every step of this move sees the same number.
  TMouseAt M{X, Y, -1, -1, TCustomGrid::FixedRows(), false};
  MouseToCell(X, Y, M.ACol, M.ARow);
  M.Valid = M.ACol >= 0 && M.ARow >= 0;
  HoverCellFeedback(M);
  HoverCellButton(M);
  // A row-selecting drag that scrolled up over the fixed row reports it. SetNextPressMode then
  // still accepts row mode above the first scrollable row.
  const bool scrolledUp = DragHeaderSelection(M);
  TrackFixedSizingZones(M);
  bool cursorSet = SetNextPressMode(Shift, M, scrolledUp);
  if (HoverLinks(M)) cursorSet = true;
  // A cell may ask for its own cursor; the fixed borders' sizing cursors and the cell
  // selector's come before it.
  if (!cursorSet && M.Valid && !ms.FMoving && !ms.FCellSelectorMode && !(FSizeFixed || FSizingFixed || FSizeFixedR || FSizingFixedR)) {
    // GetCellCursor may change Cursor(). Any result that differs from FOldCursor counts as set,
    // which keeps SetMoveCursor from restoring the default.
    GetCellCursor(M.ACol, M.ARow, X, Y);
    cursorSet = Cursor() != FOldCursor;
  }
  SetMoveCursor(cursorSet);
  // A shown cell hint goes with the cell.
  if (FLastHintPos.X != -1 && !(FLastHintPos == TPoint(M.ACol, M.ARow))) {
    Application->CancelHint();
    FLastHintPos = TPoint(-1, -1);
  }
  // The class library's move: range selection, sizing and moving.
  TBaseGrid::MouseMove(Shift, X, Y);
  // A drag never scrolls sideways with KeepHorizScroll.
  if (FNavigation->KeepHorizScroll() && ms.FMouseKeepDown && GridState() != gsColMoving &&
      LeftCol() != ms.FOldKeepLeftCol) {
    // Only the left column is restored, inside an update scope, so the repaint is not done twice.
    StartUpdate();
    SetLeftCol(ms.FOldKeepLeftCol);
    ResetUpdate();
  }
  FireSizingEvents(X, Y);
  const TGridRect now = Selection();
  if (!(now == before)) SelectionChanged(now.Left, now.Top, now.Right, now.Bottom);
}

void DEreDuzeroVaro::HoverCellFeedback(const TMouseAt& M) {
  const int ACol = M.ACol, ARow = M.ARow, fixedRows = M.FixedRows;
  const bool valid = M.Valid;
  // Both the new hover row and the old one are repainted. The old one is skipped when it no longer
  // lies within RowCount, for example after rows were removed.
  if (valid && HoverRow() && ARow != HoverRowIdx()) {
    const int old = HoverRowIdx();
    SetHoverRowIdx(ARow);
    RepaintRow(ARow);
    if (old >= 0 && old < RowCount()) RepaintRow(old);
  }
  // The cell scroll bar goes over a scroll-bar cell under the mouse.
  if (valid && !ComponentState().Contains(csDesigning)) CellScrollBarHover(TDisplCol(ACol), TDisplRow(ARow));
  // Hover fixed cells: only a change repaints.
  if (HoverFixedCells() != hfNone && !FNoMouseLeave) {
    const TPoint old = FHoverFixedCell;
    const TPoint now = valid ? TPoint(ACol, ARow) : TPoint(-1, -1);
    // Nothing is repainted while the mouse stays on the same cell. On a change, the old and the
    // new cell each repaint only if they pass the fixed-area test.
    if (!(old == now)) {
      FHoverFixedCell = now;
      auto inFixed = [&](TPoint p) {
        return p.X >= 0 && p.Y >= 0 && (p.Y <= fixedRows || p.X <= FixedCols());
      };
      if (inFixed(old)) RepaintCell(old.X, old.Y);
      if (inFixed(now)) RepaintCell(now.X, now.Y);
    }
  }
  // The list-view look's hot header.
  if (Look() == glListView && !(FHotFixedCell == TPoint(ACol, ARow))) {
    // FHotFixedCell stores any cell under the mouse, but only fixed cells are repainted for it.
    auto fixed = [&](TPoint p) { return p.X >= 0 && p.Y >= 0 && (p.X < FixedCols() || p.Y < fixedRows); };
    if (fixed(FHotFixedCell)) RepaintCell(FHotFixedCell.X, FHotFixedCell.Y);
    FHotFixedCell = TPoint(ACol, ARow);
    if (fixed(FHotFixedCell)) RepaintCell(ACol, ARow);
  }
}

void DEreDuzeroVaro::HoverCellButton(const TMouseAt& M) {
  if (!M.Valid) return;
  const int X = M.X, Y = M.Y, ACol = M.ACol, ARow = M.ARow;
  const int rc = DisplToRealCol(ACol);
  // A button takes precedence over an expand button. With neither, the empty TRect(0, 0, 0, 0)
  // makes on false, because X < 0 cannot hold when X >= 0.
  const TRect br = HasButton(rc, ARow) ? GetCellButtonRect(ACol, ARow)
                   : HasExpand(rc, ARow) ? GetExpandButtonRect(ACol, ARow)
                                         : TRect();
  const bool on = X >= br.Left && X < br.Right && Y >= br.Top && Y < br.Bottom;
  // Moving straight from one button cell to another repaints both cells. Leaving a button repaints
  // its cell and resets FHoverButton to -1.
  if (on && !(FHoverButton == TPoint(ACol, ARow))) {
    if (FHoverButton.X != -1) RepaintCell(FHoverButton.X, FHoverButton.Y);
    FHoverButton = TPoint(ACol, ARow);
    RepaintCell(ACol, ARow);
  } else if (!on && FHoverButton.X != -1) {
    RepaintCell(FHoverButton.X, FHoverButton.Y);
    FHoverButton = TPoint(-1, -1);
  }
}

// Extends a selection that started with a press on a header, but only when the select mode matches
// the drag's direction. Rows span every non-fixed column, and columns span every non-fixed row.
// The result is true only when the drag scrolled up over the fixed row.
bool DEreDuzeroVaro::DragHeaderSelection(const TMouseAt& M) {
  const int Y = M.Y, ACol = M.ACol, ARow = M.ARow, fixedRows = M.FixedRows;
  bool scrolledUp = false;
  // Rows, by dragging in the fixed column.
  if (FMouseSelectStart != -1 && FMouseActions->RowSelect() && FMouseSelectMode == msRow && ARow >= fixedRows &&
      ARow <= RowCount() - FixedFooters()) {
    // The range runs from the start row to the mouse row in either order. Example: with a start of
    // 5, the mouse at row 9 gives rows 5 to 9, and the mouse at row 3 gives rows 3 to 5.
    const int r = std::min(std::max(fixedRows, ARow), RowCount() - 1);
    if (FMouseSelectStart < ARow) SetSelection(TGridRect{FixedCols(), FMouseSelectStart, ColCount() - 1, r});
    else SetSelection(TGridRect{FixedCols(), r, ColCount() - 1, FMouseSelectStart});
    // Within 4 pixels of the bottom edge, or over the first fixed row, each move event scrolls one
    // row.
    if (Y > Height() - 4 && TopRow() < RowCount() - VisibleRowCount()) SetTopRow(TopRow() + 1);
    if (fixedRows > 0 && Y < RowHeights(0) && TopRow() > fixedRows) {
      SetTopRow(TopRow() - 1);
      scrolledUp = true;
    }
  }
  // Columns, by dragging in the fixed row.
  if (FMouseSelectStart != -1 && FMouseActions->ColSelect() && FMouseSelectMode == msColumn && ACol >= 0) {
    // The mouse column is kept at or right of the first non-fixed column.
    const int c = std::max(FixedCols(), ACol);
    if (FMouseSelectStart < ACol) SetSelection(TGridRect{FMouseSelectStart, fixedRows, c, RowCount() - 1});
    else SetSelection(TGridRect{c, fixedRows, FMouseSelectStart, RowCount() - 1});
  }
  return scrolledUp;
}

// Works out whether the mouse is near the right border of a fixed column or the bottom border of a
// fixed row. While such a border is being dragged, it stores the mouse coordinate used for the
// sizing line and hint.
void DEreDuzeroVaro::TrackFixedSizingZones(const TMouseAt& M) {
  TMouseState& ms = MouseState();
  const int X = M.X, Y = M.Y;
  FSizeFixed = false;
  int border = 0;
  for (int i = 0; i < FixedCols(); ++i) {
    // Borders add up the widths plus one pixel for each gap after the first. Example: fixed widths
    // 64 and 20 give borders at 64 and 85. The mouse counts as near a border when it is strictly
    // less than FixedSizeZone pixels from it.
    border += ColWidths(i) + (i > 0 ? 1 : 0);
    if (std::abs(border - X) < FixedSizeZone && M.Valid) FSizeFixed = FMouseActions->SizeFixedCol();
  }
  // Each change of X during a fixed-column drag repaints the whole grid, so the sizing line
  // follows the mouse.
  if (FSizingFixed && ms.FSizeFixedX != X) {
    ms.FSizeFixedX = X;
    Invalidate();
  }
  FSizeFixedR = false;
  border = 0;
  for (int i = 0; i < M.FixedRows; ++i) {
    border += RowHeights(i) + (i > 0 ? 1 : 0);
    if (std::abs(border - Y) < FixedSizeZone && M.Valid) FSizeFixedR = FMouseActions->SizeFixedRow();
  }
  if (FSizingFixedR && ms.FSizeFixedY != Y) {
    ms.FSizeFixedY = Y;
    Invalidate();
  }
}

// Picks the selection mode a press at this point would start. It returns true when that mode is
// anything other than msNormal, so the later steps keep the cursor the mode set.
bool DEreDuzeroVaro::SetNextPressMode(TShiftState Shift, const TMouseAt& M, bool ScrolledUp) {
  TMouseState& ms = MouseState();
  const int X = M.X, Y = M.Y, ACol = M.ACol, ARow = M.ARow, fixedRows = M.FixedRows;
  const bool valid = M.Valid;
  bool cursorSet = false;
  const bool onHandle = OnResizeHandle(X, Y);
  // A press on the selection starts dragging it once the mouse leaves the dead zone.
  if (ms.FSelectionClick && Shift.Contains(ssLeft) && OleDragFromMouse(TPoint(ms.Clickposx, ms.Clickposy), X, Y))
    ms.FSelectionClick = false;
  if (GridState() == gsColMoving || GridState() == gsRowMoving) MoveFeedback(X, Y, TDisplCol(ACol), TDisplRow(ARow));
  // The mode is only chosen when no header drag is running and no left-button operation such as
  // sizing or moving is in progress. The tests below run in order, and a later match overrides an
  // earlier one: resize, then all, then column, then row.
  if (FMouseSelectStart == -1 && !(Shift.Contains(ssLeft) && GridState() != gsNormal)) {
    TMouseSelectMode mode = msNormal;
    if (onHandle) mode = msResize;
    if (valid && ARow < fixedRows && ACol < FixedCols() && FMouseActions->AllSelect()) mode = msAll;
    if (valid && ARow < fixedRows && ACol >= FixedCols() && FMouseActions->ColSelect() && !IsOnSizingBorder(X, Y))
      mode = msColumn;
    const int lastRow = RowCount() - 1;
    // Row mode is not taken on a sizing border, on a node cell in column 0, or past the last row.
    if (valid && ACol < FixedCols() && FMouseActions->RowSelect() && (ARow >= fixedRows || ScrolledUp) &&
        !IsOnSizingBorder(X, Y) && !(ACol == 0 && IsNode(ARow)) && ARow <= lastRow)
      mode = msRow;
    if (mode != msNormal) cursorSet = true;
    SetMouseSelectMode(mode);
  }
  return cursorSet;
}

// Sets the hand cursor over links and tracks the anchor under the mouse. It fires the enter and
// exit events and keeps the hovered anchor's underline up to date. Text of kind 1 is hit-tested as
// HTML, while other kinds are only checked as a plain URL.
bool DEreDuzeroVaro::HoverLinks(const TMouseAt& M) {
  TMouseState& ms = MouseState();
  const int X = M.X, Y = M.Y, ACol = M.ACol, ARow = M.ARow;
  if (!(M.Valid && ACol < ColCount() && ARow < RowCount())) return false;
  bool cursorSet = false;
  const int rc = DisplToRealCol(ACol);
  const String t = Cells(rc, ARow);
  const uint8_t kind = ClassifyCellText(t, EnableHTML());
  String anchor, title;
  int anchorIndex = -1;
  if (kind != 1) {
    if (URLShow() && IsUrl(t)) {
      cursorSet = true;
      SetGridCursor(crHandPoint);
    }
  } else {
    String id, value, type;
    TRect ctrl;
    const TDisplCol col(ACol);
    HitHtml(col, TDisplRow(ARow), RealColIndex(col), t, X, Y, anchor, id, value, type, ctrl, &title, &anchorIndex);
    // A hit on an HTML control, one with a non-empty id, is not treated as an anchor.
    if (!id.empty()) {
      anchor.clear();
      anchorIndex = -1;
    }
  }
  // The painter underlines the anchor FHoverLink numbers in the cell FHoverCell.
  if (URLUnderlineOnHover() && kind == 1) {
    // A repaint happens when either the cell or the anchor index changes, so moving between two
    // anchors in one cell redraws the underline. The old cell is repainted before the new one.
    if (!(FHoverCell == TPoint(ACol, ARow)) || anchorIndex != FHoverLink) {
      if (FHoverCell.X != -1) RepaintCell(FHoverCell.X, FHoverCell.Y);
      FHoverCell = TPoint(ACol, ARow);
      FHoverLink = anchorIndex;
      RepaintCell(ACol, ARow);
    }
  }
  if (!anchor.empty()) {
    // An anchor with a title shows its title; the others ask the application for a hint.
    String hint = title.empty() ? anchor : title;
    if (title.empty() && OnAnchorHint) OnAnchorHint(this, ARow, ACol, hint);
    // A hint shown earlier for another anchor is cancelled, so the new anchor's text can appear.
    // ShowCellHint stores FLastAnchorHint.
    if (hint != ms.FLastAnchorHint && !ms.FLastAnchorHint.empty()) {
      ms.FLastAnchorHint.clear();
      Application->CancelHint();
    }
    cursorSet = true;
    SetGridCursor(crHandPoint);
    // OnAnchorEnter fires once per change of anchor, not on every move. Leaving all anchors fires
    // OnAnchorExit with the anchor that was left.
    if (anchor != ms.FAnchor) {
      if (OnAnchorEnter) OnAnchorEnter(this, ARow, ACol, anchor);
      ms.FAnchor = anchor;
    }
  } else if (!ms.FAnchor.empty()) {
    const String left = ms.FAnchor;
    ms.FAnchor.clear();
    if (OnAnchorExit) OnAnchorExit(this, ARow, ACol, left);
  }
  // Moving onto text that is not HTML clears a remaining anchor underline.
  if (kind != 1 && URLUnderlineOnHover() && FHoverLink != -1) {
    FHoverLink = -1;
    if (FHoverCell.X != -1) RepaintCell(FHoverCell.X, FHoverCell.Y);
    FHoverCell = TPoint(-1, -1);
  }
  return cursorSet;
}

void DEreDuzeroVaro::SetMoveCursor(bool CursorSet) {
  // Cursors over the fixed cells' borders and the cell's own cursor.
  if (!CursorSet && (FSizeFixed || FSizingFixed)) {
    CursorSet = true;
    SetGridCursor(crHSplit);
  } else if (!CursorSet && (FSizeFixedR || FSizingFixedR)) {
    CursorSet = true;
    SetGridCursor(crVSplit);
  } else if (!CursorSet && AreaStateRead(FMouseState).FCellSelectorMode) {
    CursorSet = true;
    SetGridCursor(GridCursor(8014));
  }
  // The grid's own cursor goes when nothing asks for it.
  if (!CursorSet && !AreaStateRead(FMouseState).FMoving && Cursor() != FOldCursor) SetGridCursor(FOldCursor);
}

void DEreDuzeroVaro::FireSizingEvents(int X, int Y) {
  TMouseState& ms = MouseState();
  // A fixed-column drag reports column 0 and the stored mouse X. Normal column sizing reports the
  // clicked column, with width = X - cell left - Clickposdx. Example: a cell left of 100, X = 180
  // and Clickposdx = 2 give 78. Rows work the same way with Y and Clickposdy.
  if (GridState() == gsColSizing || FSizingFixed) {
    int n = ms.FSizeFixedX;
    int c = 0;
    if (!FSizingFixed && ms.Colclicked >= 0 && ms.Rowclicked >= 0) {
      c = ms.Colclicked;
      n = X - CellRect(ms.Colclicked, ms.Rowclicked).Left - ms.Clickposdx;
    }
    if (OnColumnSizing) OnColumnSizing(this, c, n);
  }
  if (GridState() == gsRowSizing || FSizingFixedR) {
    int n = ms.FSizeFixedY;
    int r = 0;
    if (!FSizingFixedR && ms.Colclicked >= 0 && ms.Rowclicked >= 0) {
      r = ms.Rowclicked;
      n = Y - CellRect(ms.Colclicked, ms.Rowclicked).Top - ms.Clickposdy;
    }
    if (OnRowSizing) OnRowSizing(this, r, n);
  }
  // The sizing hint.
  if (HintShowSizing() &&
      (GridState() == gsColSizing || GridState() == gsRowSizing || FSizingFixed || FSizingFixedR))
    ShowSizingHint(X, Y);
}

// The text is tagged, for example "cw=<b>78</b>". A fixed drag shows the stored mouse coordinate
// at client point (0, 0). Normal sizing shows the computed size at the clicked cell's top-left
// corner. Without a clicked column, the last column's cell in row 0 is used. The row index is
// raised to at least 0.
void DEreDuzeroVaro::ShowSizingHint(int X, int Y) {
  TMouseState& ms = MouseState();
  String text;
  TPoint at(0, 0);
  if (FSizingFixed) {
    text = u"cw=<b>" + IntToStr(ms.FSizeFixedX) + u"</b>";
  } else if (FSizingFixedR) {
    text = u"rh=<b>" + IntToStr(ms.FSizeFixedY) + u"</b>";
  } else if (GridState() == gsColSizing) {
    const int c = ms.Colclicked, r = std::max(ms.Rowclicked, 0);
    const int n = c >= 0 ? X - CellRect(c, r).Left - ms.Clickposdx : 0;
    text = u"cw=<b>" + IntToStr(n) + u"</b>";
    const TRect cr = c >= 0 ? CellRect(c, r) : CellRect(ColCount() - 1, 0);
    at = TPoint(cr.Left, cr.Top);
  } else {
    const int r = ms.Rowclicked, c = std::max(ms.Colclicked, 0);
    const int n = r >= 0 ? Y - CellRect(c, r).Top - ms.Clickposdy : 0;
    text = u"rh=<b>" + IntToStr(n) + u"</b>";
    const TRect cr = r >= 0 ? CellRect(c, r) : CellRect(0, RowCount() - 1);
    at = TPoint(cr.Left, cr.Top);
  }
  // The hint window is created once, with the grid as its owner, and reused on later moves.
  if (FScrollHintWnd == nullptr) FScrollHintWnd = new THTMLHintWindow(this);
  TRect r = FScrollHintWnd->CalcHintRect(200, text, nullptr);
  FScrollHintWnd->SetColor(HintColor());
  const TPoint p = ClientToScreen(at);
  // CalcHintRect gives only the size, at most 200 pixels wide; the rectangle is then moved to the
  // screen point.
  r = TRect(p.X, p.Y, p.X + r.Width(), p.Y + r.Height());
  FScrollHintWnd->ActivateHint(r, text);
  ms.FScrollHintShow = true;
}

// ---------------------------------------------------------------------------

void DEreDuzeroVaro::CMMouseLeave(TMessage& Message) {
  TMouseState& ms = MouseState();
  // The class library's handling runs first. After it, the select mode and the fixed sizing zones
  // are reset, and every hover state is cleared, each repainting the cell or row it had marked.
  TBaseGrid::CMMouseLeave(Message);
  SetMouseSelectMode(msNormal);
  FSizeFixed = FSizeFixedR = false;
  if (!FNoMouseLeave && HoverFixedCells() != hfNone && (FHoverFixedCell.X != -1 || FHoverFixedCell.Y != -1)) {
    const TPoint old = FHoverFixedCell;
    FHoverFixedCell = TPoint(-1, -1);
    if (old.X >= 0 && old.Y >= 0) RepaintCell(old.X, old.Y);
  }
  if (Look() == glListView && FHotFixedCell.X >= 0 && FHotFixedCell.Y >= 0 &&
      (FHotFixedCell.X < FixedCols() || FHotFixedCell.Y < TCustomGrid::FixedRows()))
    RepaintCell(FHotFixedCell.X, FHotFixedCell.Y);
  if (HoverRow() && HoverRowIdx() != -1) {
    const int old = HoverRowIdx();
    SetHoverRowIdx(-1);
    if (old < RowCount()) RepaintRow(old);
  }
  if (FHoverButton.X != -1) {
    RepaintCell(FHoverButton.X, FHoverButton.Y);
    FHoverButton = TPoint(-1, -1);
  }
  // The hovered anchor is underlined no more.
  if (FHoverCell.X != -1) {
    const TPoint old = FHoverCell;
    FHoverCell = TPoint(-1, -1);
    FHoverLink = -1;
    RepaintCell(old.X, old.Y);
  }
  if (!ms.FAnchor.empty()) {
    const String left = ms.FAnchor;
    ms.FAnchor.clear();
    // The mouse has left the grid, so the exit event gets -1 for both row and column.
    if (OnAnchorExit) OnAnchorExit(this, -1, -1, left);
  }
  // An enhanced move keeps its drag cursor. Panning keeps the pan cursor, which its timer steers.
  if (!ms.FMoving && !wheelpan && Cursor() != FOldCursor) SetGridCursor(FOldCursor);
}

// ---------------------------------------------------------------------------
// Cell hints

void DEreDuzeroVaro::CMHintShow(TMessage& Message) {
  // LParam carries the THintInfo, and a null one is left to the class library. After ShowCellHint,
  // a result of 0 lets the hint show and 1 holds it back.
  auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
  if (info == nullptr) {
    TBaseGrid::CMHintShow(Message);
    return;
  }
  bool canShow = true;
  String hint = info->HintStr;
  ShowCellHint(hint, canShow, *info);
  info->HintStr = hint;
  Message.Result = canShow ? 0 : 1;
}

// Each later source overwrites HintStr in turn: the cell comment, the anchor, the cell text for
// normal cells, overflowing text, and finally GridHint's wide hint. The default position is 6
// pixels below the cell at the mouse's X. A comment moves it to the cell's top-right, an anchor to
// just beside the mouse, and cell text to the cell's top.
void DEreDuzeroVaro::ShowCellHint(String& HintStr, bool& CanShow, THintInfo& HintInfo) {
  int ACol = -1, ARow = -1;
  MouseToCell(HintInfo.CursorPos.X, HintInfo.CursorPos.Y, ACol, ARow);
  // HintFontName is set even when the mouse is off the cells, where the function returns with
  // HintStr and CanShow untouched.
  HintFontName = Font()->Name();
  if (ACol < 0 || ARow < 0) return;
  // MouseMove cancels the hint once the mouse leaves this cell.
  FLastHintPos = TPoint(ACol, ARow);
  const TRect r = CellRect(ACol, ARow);
  const int rc = DisplToRealCol(ACol);
  TPoint pos(HintInfo.CursorPos.X, r.Bottom + 6);
  String comment;
  if (IsComment(rc, ARow, comment)) {
    HintStr = comment;
    pos = TPoint(r.Right, r.Top);
  }
  const String text = Cells(rc, ARow);
  const uint8_t kind = ClassifyCellText(text, EnableHTML());
  if (kind == 1 && AnchorHint()) {
    String anchor, id, value, type;
    TRect ctrl;
    String title;
    const TDisplCol col(ACol);
    if (HitHtml(col, TDisplRow(ARow), RealColIndex(col), text, HintInfo.CursorPos.X, HintInfo.CursorPos.Y, anchor, id,
                value, type, ctrl, &title)) {
      String h = title.empty() ? anchor : title;
      if (OnAnchorHint) OnAnchorHint(this, ARow, rc, h);
      MouseState().FLastAnchorHint = h;
      HintStr = h;
      pos = TPoint(HintInfo.CursorPos.X + 8, HintInfo.CursorPos.Y - 16);
    }
  }
  // A normal cell is one outside the fixed columns, the right fixed columns, the fixed rows and
  // the footer rows.
  const bool normal = ACol >= FixedCols() && ACol < ColCount() - FixedRightCols() &&
                      ARow >= TCustomGrid::FixedRows() && ARow < RowCount() - FixedFooters();
  bool wide = false;  // the hint is the cell's packed wide text
  // Kind 5 is unpacked and marks the hint as wide. HTML text is stripped to plain text unless
  // HTMLHint keeps the tags, and other kinds are used as stored.
  auto shown = [&](bool raw) {
    wide = kind == 5;
    if (kind == 5) return UnpackWideText(text);
    if (raw || HTMLHint() || kind != 1) return text;
    return HtmlToPlainText(text);
  };
  if (HintShowCells() && normal) {
    pos.Y = r.Top;
    HintStr = shown(false);
  }
  if (HintShowLargeText()) {
    TPoint size;
    GetCellTextSize(ACol, ARow, size, false, false);
    // Only text wider or taller than the cell is shown this way.
    if (size.X > r.Width() || size.Y > r.Height()) {
      pos.Y = r.Top;
      HintStr = shown(false);
    }
  }
  String wideHint;
  GridHint(ACol, ARow, HintStr, wideHint);
  // A wide hint from GridHint replaces everything chosen above.
  if (!wideHint.empty()) {
    HintStr = wideHint;
    wide = true;
  }
  // Tagged and wide hints show in the grid's own hint window, which draws tags.
  if (UseInternalHintClass() && (wide || ClassifyCellText(HintStr, true) == 1))
    HintInfo.HintWindowClass = HintWindowClassOf<THTMLHintWindow>();
  HintInfo.HintPos = ClientToScreen(pos);
  // An empty hint sets CanShow to false, which CMHintShow turns into result 1.
  CanShow = !HintStr.empty();
}

// ---------------------------------------------------------------------------
// Moving columns and rows

int DEreDuzeroVaro::MovedColumnIndex(int Index, int From, int To) {
  // A column between the two shifts by one towards where the moved one came from.
  if (Index == From) return To;
  // Maps a position before the move to its position after it. Example with From 2 and To 5: 2
  // becomes 5, 3 to 5 become 2 to 4, and all others stay. With From 5 and To 2: 5 becomes 2, and 2
  // to 4 become 3 to 5.
  if (From < To && Index > From && Index <= To) return Index - 1;
  if (To < From && Index >= To && Index < From) return Index + 1;
  return Index;
}

void DEreDuzeroVaro::ColumnMoved(int FromIndex, int ToIndex) {
  TMouseState& ms = MouseState();
  // The move's display columns are turned into real columns, and the data and everything tied to
  // real columns is reordered with them. The class library's move then runs, the synchronised grid
  // follows, and the merged areas are checked last.
  const int rFrom = DisplToRealCol(FromIndex), rTo = DisplToRealCol(ToIndex);
  // An area over several columns that the moved column belongs to, or lands inside, is split first.
  if (rFrom >= 0 && rTo >= 0)
    for (int c : {rFrom, rTo}) SplitTornAreas(false, c, c, [=](int C) { return MovedColumnIndex(C, rFrom, rTo); });
  // The column order follows.
  if (rFrom < FColumnOrder->Count() && rTo < FColumnOrder->Count()) {
    // Delete followed by Insert moves one entry, the same reordering as the rotations below.
    const int v = FColumnOrder->Items(rFrom);
    FColumnOrder->Delete(rFrom);
    FColumnOrder->Insert(rTo, v);
  }
  // A release that moved a column does not sort.
  ms.ColMoveFlg = true;
  // The undo history's cells and the highlights go with their columns.
  if (UndoRedo() != nullptr) {
    // With an unknown real index there is no mapping, so the undo history is reset instead.
    if (rFrom >= 0 && rTo >= 0) UndoRedo()->ColsMoved([=](int C) { return MovedColumnIndex(C, rFrom, rTo); });
    else UndoRedo()->Reset();
  }
  if (rFrom >= 0 && rTo >= 0) HilightsMoved(false, [=](int C) { return MovedColumnIndex(C, rFrom, rTo); });
  if (FNumHidden > 0 && rFrom >= 0 && rTo >= 0) {
    // The cells are kept by real column: the data, the visibility flags and the remembered
    // widths move from real column to real column, so that a hidden column stays hidden.
    const size_t all = static_cast<size_t>(ColCount() + FNumHidden);
    // A rotate moves one element from rFrom to rTo and shifts the elements between them by one.
    // Example: [a,b,c,d] moved from 1 to 3 gives [a,c,d,b]; moved from 3 to 1 it gives [a,d,b,c].
    // A vector too short for either index, or shorter than all shown and hidden columns, is left
    // alone.
    auto moveEntry = [&](auto& V) {
      if (std::max<size_t>(rFrom, rTo) >= V.size() || std::max<size_t>(rFrom, rTo) >= all) return;
      if (rFrom < rTo) std::rotate(V.begin() + rFrom, V.begin() + rFrom + 1, V.begin() + rTo + 1);
      else std::rotate(V.begin() + rTo, V.begin() + rFrom, V.begin() + rFrom + 1);
    };
    moveEntry(FVisibleCol);
    moveEntry(FAllColWidths);
    // With hidden columns the class library gets the real indexes; otherwise it gets the display
    // indexes unchanged.
    TBaseGrid::ColumnMoved(rFrom, rTo);
  } else {
    TBaseGrid::ColumnMoved(FromIndex, ToIndex);
  }
  // The hidden rows' cells (texts and records) move the same way.
  EditHiddenColumns([&](std::vector<TCell>& Cells) {
    // Each hidden row's cells are rotated the same way, and a row with too few cells is skipped.
    if (rFrom < 0 || rTo < 0 || static_cast<size_t>(std::max(rFrom, rTo)) >= Cells.size()) return;
    if (rFrom < rTo) std::rotate(Cells.begin() + rFrom, Cells.begin() + rFrom + 1, Cells.begin() + rTo + 1);
    else std::rotate(Cells.begin() + rTo, Cells.begin() + rFrom, Cells.begin() + rFrom + 1);
  });
  // The column marks (by real column), the sort column and the sort indexes stay on their
  // columns.
  if (rFrom >= 0 && rTo >= 0) {
    // FColSelect is first grown with false up to the higher index, so the rotation stays inside
    // it.
    if (static_cast<size_t>(std::max(rFrom, rTo)) >= FColSelect.size()) FColSelect.resize(std::max(rFrom, rTo) + 1, false);
    if (rFrom < rTo) std::rotate(FColSelect.begin() + rFrom, FColSelect.begin() + rFrom + 1, FColSelect.begin() + rTo + 1);
    else std::rotate(FColSelect.begin() + rTo, FColSelect.begin() + rFrom, FColSelect.begin() + rFrom + 1);
  }
  TSortSettings* s = SortSettings();
  if (s->Column() >= 0) s->SetColumn(MovedColumnIndex(s->Column(), rFrom, rTo));
  if (rFrom >= 0 && rTo >= 0) MergedColumnsFollow(*this, [=](int C) { return MovedColumnIndex(C, rFrom, rTo); });
  for (int i = 0; i < FSortIndexes->Count(); ++i) {
    // The column sits in the low 16 bits and the upper bits are kept. Example: 0x10003 with a move
    // from 3 to 1 becomes 0x10001.
    const uint32_t e = static_cast<uint32_t>(FSortIndexes->Items(i));
    const int c = static_cast<int>(e & 0xFFFF);
    FSortIndexes->SetItems(i, static_cast<int>((e & ~0xFFFFu) | static_cast<uint32_t>(MovedColumnIndex(c, rFrom, rTo))));
  }
  // The synchronised grid moves the same column, once.
  if (auto* other = dynamic_cast<DEreDuzeroVaro*>(FSyncGrid->Grid());
      other != nullptr && FSyncGrid->MoveColumn() && !ms.FSyncedMove && !other->MouseState().FSyncedMove &&
      FromIndex < other->ColCount() && ToIndex < other->ColCount()) {
    // Both grids' flags stop the echo: the other grid's own move handler sees its flag set and
    // does not call back. The scope guard clears both flags when the block ends, also on an
    // exception.
    ms.FSyncedMove = true;
    other->MouseState().FSyncedMove = true;
    TScopeGuard done([&] {
      ms.FSyncedMove = false;
      other->MouseState().FSyncedMove = false;
    });
    other->MoveColumn(FromIndex, ToIndex);
  }
  CheckMergedAreas();
}

void DEreDuzeroVaro::RowMoved(int FromIndex, int ToIndex) {
  TMouseState& ms = MouseState();
  // Footer rows neither move nor take a moved row.
  if (IsFooterRowIndex(FromIndex) || IsFooterRowIndex(ToIndex)) return;
  // The areas the move tears apart are split first.
  RowMoving(FromIndex, ToIndex);
  {
    // OnRowMoved is muted during the class library's move and restored by the scope. It then fires
    // once at the end, after the sort cross-reference and the areas have followed.
    TValueScope quiet(OnRowMoved, nullptr);
    TBaseGrid::RowMoved(FromIndex, ToIndex);
  }
  // The sort cross-reference's entries go with their rows.
  {
    const int lo = std::min(FromIndex, ToIndex), hi = std::max(FromIndex, ToIndex);
    std::vector<int> order(static_cast<size_t>(hi - lo + 1));
    // With the arguments swapped, each new position p gets the old position of the row now there.
    // Example, moving 2 to 5: p = 5 gets 2, and p = 2 to 4 get 3 to 5.
    for (int p = lo; p <= hi; ++p) order[static_cast<size_t>(p - lo)] = MovedColumnIndex(p, ToIndex, FromIndex);
    SortXRefFollows(TDisplRow(lo), order);
  }
  CheckMergedAreas();
  // The flag also stops a release after a row move from sorting.
  ms.ColMoveFlg = true;
  if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
  if (auto* other = dynamic_cast<DEreDuzeroVaro*>(FSyncGrid->Grid());
      other != nullptr && FSyncGrid->MoveRow() && !ms.FSyncedMove && !other->MouseState().FSyncedMove &&
      FromIndex < other->RowCount() && ToIndex < other->RowCount()) {
    ms.FSyncedMove = true;
    other->MouseState().FSyncedMove = true;
    TScopeGuard done([&] {
      ms.FSyncedMove = false;
      other->MouseState().FSyncedMove = false;
    });
    other->MoveRow(FromIndex, ToIndex);
  }
}

// Runs for each mouse move during a column or row move. A veto from OnColumnMove or OnRowMove
// cancels the whole move: the grid state returns to normal, the cursor is restored, the arrows are
// hidden and the picture is ended.
void DEreDuzeroVaro::MoveFeedback(int X, int Y, TDisplCol DCol, TDisplRow DRow) {
  const int ACol = DCol.Value(), ARow = DRow.Value();  // the display cell, for the base grid's int members
  TMouseState& ms = MouseState();
  const bool cols = GridState() == gsColMoving;
  bool allow = true;
  if (cols && OnColumnMove) OnColumnMove(this, ms.Movecell, allow);
  if (!cols && OnRowMove) OnRowMove(this, ms.Movecell, allow);
  if (!allow) {
    FGridState = gsNormal;
    ms.FMoving = false;
    SetGridCursor(FOldCursor);
    for (TArrowWindow* a : FArrows)
      if (a != nullptr) a->SetVisible(false);
    EndMovePicture();
    return;
  }
  // Nothing is shown until the mouse leaves the press point. There is no feedback with a single
  // row or while a fixed column is being sized.
  if (!EnhRowColMove() || RowCount() <= 1 || (X == ms.Clickposx && Y == ms.Clickposy) || FSizingFixed) return;
  // The first real movement starts the move and blocks focus. EndEnhancedMove and
  // CancelEnhancedMove end that block.
  if (!ms.FMoving) {
    ms.FMoving = true;
    StartBlockFocus();
  }
  allow = true;
  // The markers stand at the target: above and below its header, or left and right of its row.
  if (cols && ACol >= 0) {
    // The target is at least the first movable column. The marker stands 5 pixels left of the
    // target's left edge when the target lies at or before the moved column, and of its right edge
    // otherwise. Example: moving column 3 over column 5 that spans 200 to 260 gives x = 255.
    const int target = std::max(ACol, FixedCols());
    const TRect r = CellRect(target, 0);
    // Over a fixed column a release moves nothing: no marker then.
    const bool visible = ACol >= FixedCols() && r.Right > r.Left;
    const int x = target <= ms.Movecell ? r.Left - 5 : r.Right - 5;
    // The down arrow sits 8 pixels above the header and the up arrow at its bottom. Both are
    // placed in screen coordinates.
    const TPoint top = ClientToScreen(TPoint(x, r.Top - 8)), bottom = ClientToScreen(TPoint(x, r.Bottom));
    if (FArrows[arrDown] != nullptr) {
      FArrows[arrDown]->SetBounds(top.X, top.Y, FArrows[arrDown]->Width(), FArrows[arrDown]->Height());
      FArrows[arrDown]->SetVisible(visible && target != ms.Movecell);
    }
    if (FArrows[arrUp] != nullptr) {
      FArrows[arrUp]->SetBounds(bottom.X, bottom.Y, FArrows[arrUp]->Width(), FArrows[arrUp]->Height());
      FArrows[arrUp]->SetVisible(visible && target != ms.Movecell);
    }
    // FMoveColInd holds the target, and OnColumnMoving may refuse it, which sets the no-drop
    // cursor.
    ms.FMoveColInd = target;
    ms.FMoveRowInd = 0;
    if (OnColumnMoving) OnColumnMoving(this, ms.FMoveColInd, allow);
  } else if (!cols && ARow >= 0) {
    const int target = std::max(ARow, TCustomGrid::FixedRows());
    const TRect r = CellRect(0, target);
    const bool visible = ARow >= TCustomGrid::FixedRows() && r.Bottom > r.Top;
    // Rows use the same rule along y, with the right-pointing arrow 10 pixels left of the row and
    // the left-pointing one at its right edge.
    const int y = target <= ms.Movecell ? r.Top - 5 : r.Bottom - 5;
    const TPoint left = ClientToScreen(TPoint(r.Left - 10, y)), right = ClientToScreen(TPoint(r.Right, y));
    // The footer row takes no row: the markers stay at the last row that does.
    if (FArrows[arrRight] != nullptr && !IsFooterRowIndex(target)) {
      FArrows[arrRight]->SetBounds(left.X, left.Y, FArrows[arrRight]->Width(), FArrows[arrRight]->Height());
      FArrows[arrRight]->SetVisible(visible && target != ms.Movecell);
    }
    if (FArrows[arrLeft] != nullptr && !IsFooterRowIndex(target)) {
      FArrows[arrLeft]->SetBounds(right.X, right.Y, FArrows[arrLeft]->Width(), FArrows[arrLeft]->Height());
      FArrows[arrLeft]->SetVisible(visible && target != ms.Movecell);
    }
    ms.FMoveColInd = 0;
    ms.FMoveRowInd = target;
    // A footer target is refused before the event, which can still change allow.
    allow = !IsFooterRowIndex(target);
    if (OnRowMoving) OnRowMoving(this, ms.FMoveRowInd, allow);
  }
  // Automatic scrolling towards an edge: also with the mouse beyond the grid, where no cell is.
  if (cols) {
    int fixedWidth = 0;
    for (int i = 0; i < FixedCols(); ++i) fixedWidth += ColWidths(i);
    // Over the fixed columns or past the right edge, each move event scrolls one column. Rows use
    // the same rule with the fixed rows and the bottom edge.
    if (X < fixedWidth && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
    if (X > Width() && LeftCol() + VisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
  } else {
    int fixedHeight = 0;
    for (int i = 0; i < TCustomGrid::FixedRows(); ++i) fixedHeight += RowHeights(i);
    if (Y < fixedHeight && TopRow() > TCustomGrid::FixedRows()) SetTopRow(TopRow() - 1);
    if (Y > Height() && TopRow() + VisibleRowCount() < RowCount()) SetTopRow(TopRow() + 1);
  }
  FloatMovePicture(X, Y, TDisplCol(ACol), TDisplRow(ARow));
  // EndEnhancedMove reads FMoveDrop to decide whether the release moves anything.
  ms.FMoveDrop = allow;
  SetGridCursor(allow ? crDrag : crNoDrop);
}

void DEreDuzeroVaro::CancelEnhancedMove() {
  // Only acts during an enhanced column or row move. EndBlockFocus runs only if MoveFeedback had
  // started the move and blocked focus.
  if (!EnhRowColMove() || (GridState() != gsColMoving && GridState() != gsRowMoving)) return;
  const bool moving = MouseState().FMoving;
  MouseState().FMoving = false;
  for (TArrowWindow* a : FArrows)
    if (a != nullptr) a->SetVisible(false);
  EndMovePicture();
  if (moving) EndBlockFocus();
  SetGridCursor(FOldCursor);
  FGridState = gsNormal;
}

// Returns false when no move had started. Otherwise it clears the markers, picture, focus block
// and cursor before any other check, so they go even when nothing moves. It returns true once the
// release is handled.
bool DEreDuzeroVaro::EndEnhancedMove(TDisplCol DCol, TDisplRow DRow) {
  const int ACol = DCol.Value(), ARow = DRow.Value();  // the display cell, for the base grid's int members
  TMouseState& ms = MouseState();
  if (!ms.FMoving) return false;
  const TGridState state = GridState();
  ms.FMoving = false;
  for (TArrowWindow* a : FArrows)
    if (a != nullptr) a->SetVisible(false);
  EndMovePicture();
  EndBlockFocus();
  SetGridCursor(FOldCursor);
  if (!EnhRowColMove() || (state != gsColMoving && state != gsRowMoving)) return false;
  const int from = ms.Movecell;
  if (ms.FMoveDrop) {
    // A column is moved only onto a non-fixed column that differs from the source and lies within
    // ColCount. A row likewise needs a different, non-fixed row in range, and neither row may be a
    // footer.
    if (state == gsColMoving && from >= 0 && ACol >= FixedCols() && ACol != from && ACol < ColCount())
      MoveColumn(from, ACol);
    if (state == gsRowMoving && from >= 0 && ARow >= TCustomGrid::FixedRows() && ARow != from && ARow < RowCount() &&
        !IsFooterRowIndex(ARow) && !IsFooterRowIndex(from))
      MoveRow(from, ARow);
  } else if (state == gsColMoving) {
    // A refused drop repaints the header row, or the first column for rows, to clear the move's
    // traces.
    RepaintRow(0);
  } else {
    RepaintCol(0);
  }
  // The class library's release must not move again.
  FGridState = gsNormal;
  return true;
}
