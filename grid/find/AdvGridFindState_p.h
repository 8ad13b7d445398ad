#pragma once
// The find and footer areas' own state, kept out of the grid's header: only the sources of
// grid/find see it.

#include <optional>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/find/AdvGridHilights_p.h"

struct DEreDuzeroVaro::TFindState {
  // The parameters and the text (upper-cased unless case matters) of the search in progress.
  TFindParams Params;
  String Cache;
  // The last hit, where FindNext goes on from (the walk's numbering, as Find answers it).
  TPoint Cell{-1, -1};
  bool Busy = false;
  // The preset row and column of fnFindInPresetRow and fnFindInPresetCol: ints, as they are
  // numbered as the walk goes (real with hidden rows or columns searched, shown otherwise).
  int Col = 0, Row = 0;
  // The highlights and marks in the order they were put on and taken off.
  std::vector<THilight> Hilights;
  // The real column of the search panel's column highlight (following its column).
  std::optional<TRealCol> PanelHilightCol;
};

struct DEreDuzeroVaro::TFooterState {
  // Set while the row store itself shifts the rows (the footer row moves along).
  bool RowsShifted = false;
  // The row the panel's preview last showed.
  TDisplRow ShownRow{-1};
  // Columns whose totals wait for the next read or paint of the footer row.
  std::vector<TRealCol> StaleCols;
  bool Flushing = false;
};

inline DEreDuzeroVaro::TFindState& DEreDuzeroVaro::FindState() { return AreaState(FFindState); }
inline DEreDuzeroVaro::TFooterState& DEreDuzeroVaro::FooterState() { return AreaState(FFooterState); }
