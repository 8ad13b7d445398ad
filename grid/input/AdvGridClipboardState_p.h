#pragma once
// The clipboard's own state, kept out of the grid's header: only the clipboard's source sees it.

#include "grid/AdvGrid.h"

struct DEreDuzeroVaro::TClipboardState {
  // The top-left cell of the block this grid last put on the clipboard, and whether it was cut.
  TPoint FClipTopLeft{-1, -1};
  TClipOperation FClipLastOp = coCopy;
  bool FWholeGridPaste = false;
  // The first value the last text paste read, whether or not its cell took it.
  String FFirstValue;
  // Set while a selection paste holds the undo run that its paste and fill record into.
  bool FPasteRun = false;
  // While set, the cell stream reader takes a whole grid's stream as a block.
  bool FStreamAsBlock = false;
  // While set, the cell stream reader writes a paste: only into cells that take one.
  bool FStreamPaste = false;
};

inline DEreDuzeroVaro::TClipboardState& DEreDuzeroVaro::ClipboardState() { return AreaState(FClipboardState); }
