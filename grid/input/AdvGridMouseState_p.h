#pragma once
// The mouse's and the drags' own state, kept out of the grid's header: only the sources
// that handle the mouse and drag and drop see it.

#include "grid/AdvGrid.h"

struct DEreDuzeroVaro::TMouseState {
  // A press in progress and what it started.
  bool FDoOnClick = false, FMouseKeepDown = false, FMouseDownMove = false, FSelectionClick = false;
  bool FMouseResize = false, FFixedCellPushed = false, FMouseDown = false, FDeselectState = false;
  bool ColMoveFlg = false, ColSizeFlg = false, FDblClk = false, FDropDownDown = false;
  bool FSyncedMove = false, FEditStart = false, FCellSelectorMode = false;
  // The press left a fixed-cell editor that refused its value: the press and its release do
  // nothing more.
  bool FPressRefused = false;
  TGridRect FResizeFrom{};
  TRect FPushedFixedCell{};
  // The display cell whose button (or fixed cell drawn as one) the press pushed; -1: none.
  TDisplCol FPushedCellCol{-1};
  TDisplRow FPushedCellRow{-1};
  int FMoveColInd = -1, FMoveRowInd = -1;
  int Colclicked = -1, Rowclicked = -1, Colclickedsize = 0, Rowclickedsize = 0;
  int Clickposx = 0, Clickposy = 0, Clickposdx = 0, Clickposdy = 0;
  int Movecell = -1, MoveOfsX = 0, MoveOfsY = 0;
  // The fixed column or row a press on its border sizes (-1: none), and where the press was.
  TDisplCol FSizingFixedCol{-1};
  TDisplRow FSizingFixedRow{-1};
  int FSizeFixedX = 0, FSizeFixedY = 0;
  int FOldKeepLeftCol = 0;
  unsigned FSortTime = 0;
  // The anchor under the mouse and its hint; a scroll hint showing; a column or row being
  // moved and whether it may be dropped.
  String FAnchor, FLastAnchorHint;
  bool FScrollHintShow = false, FMoveDrop = true, FMoving = false;
};

struct DEreDuzeroVaro::TDragDropState {
  TGridRect FDropSelection{-1, -1, -1, -1};
  // The block the last drop on this grid filled (Left -1: none); a move within the grid
  // clears only the dragged cells outside it.
  TGridRect FDroppedInto{-1, -1, -1, -1};
  // This grid's own cell drag runs: a drop on the grid itself takes the dragged cells whole.
  bool FDragging = false;
  TForm* FMoveForm = nullptr;
  THeaderDragButton* FMoveButton = nullptr;
  // The stored column a list box entry drags out (-1: none) and the entry's index in that list.
  TRealCol FOleDragCol{-1};
  int FOleDragIndex = -1;
  class TCustomListBox* FOleDragList = nullptr;
  // The directions the drag auto-scroll runs in.
  TDragScrollDirection FDragScrollDirection;
};

inline DEreDuzeroVaro::TMouseState& DEreDuzeroVaro::MouseState() { return AreaState(FMouseState); }
inline DEreDuzeroVaro::TDragDropState& DEreDuzeroVaro::DragDropState() { return AreaState(FDragDropState); }

// The handle of the selection's last cell is this many pixels square.
constexpr int HandleSize = 6;
// A press or move this close to a fixed column's (row's) border sizes it.
constexpr int FixedSizeZone = 3;

inline bool InRect(const TRect& R, int X, int Y) { return R.Contains(TPoint{X, Y}); }
