#pragma once
// The find and footer areas' own state, kept out of the grid's header: only the sources of
// grid/find see it.

#include <vector>

#include "grid/AdvGrid.h"

struct DEreDuzeroVaro::TFindState {
  // The parameters and the text (upper-cased unless case matters) of the search in progress.
  TFindParams Params;
  String Cache;
  // The last hit, where FindNext goes on from.
  TPoint Cell{-1, -1};
  bool Busy = false;
  // The preset row and column of fnFindInPresetRow and fnFindInPresetCol.
  int Col = 0, Row = 0;
  // The highlights and marks in the order they were put on and taken off.
  std::vector<THilight> Hilights;
  // The real column of the search panel's column highlight (following its column), -1 for none.
  int PanelHilightCol = -1;
};

struct DEreDuzeroVaro::TFooterState {
  // Set while the row store itself shifts the rows (the footer row moves along).
  bool RowsShifted = false;
  // The row the panel's preview last showed.
  int ShownRow = -1;
  // Columns whose totals wait for the next read or paint of the footer row.
  std::vector<int> StaleCols;
  bool Flushing = false;
};

inline DEreDuzeroVaro::TFindState& DEreDuzeroVaro::FindState() { return AreaState(FFindState); }
inline DEreDuzeroVaro::TFooterState& DEreDuzeroVaro::FooterState() { return AreaState(FFooterState); }
