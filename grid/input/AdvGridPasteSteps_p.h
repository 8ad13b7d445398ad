#pragma once
// What the cell stream reader (grid/files) asks of the clipboard's paste or drop in progress,
// kept out of the grid's header: a change here rebuilds the clipboard and the reader alone.

#include "grid/AdvGrid.h"

// Works on one grid's clipboard state, made for each call: it keeps nothing of its own.
class DEreDuzeroVaro::TPasteSteps {
public:
  explicit TPasteSteps(DEreDuzeroVaro& Grid) : G(Grid) {}

  // Whether the cell stream reader takes a whole grid's stream as a block (a paste's or a drop's).
  bool StreamAsBlock() const;
  // Whether the cell stream reader writes a paste that each cell takes only when editable
  // (IsEditableCell); a cell that takes none keeps its text and properties.
  bool StreamPasteAsksCells();
  // While the cell stream reader writes a paste: the block's first text, noted for the fill.
  void NoteFirstPastedValue(const String& Value);

private:
  DEreDuzeroVaro& G;
};
