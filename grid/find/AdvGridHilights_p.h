#pragma once
// The highlights and marks the grid paints over its cells' texts: one entry a highlight put on
// or taken off (the find state keeps them in their order), and the steps that put one on and
// paint them over a text. Read by the find area and by the text painting, so a change here
// rebuilds those alone, not every reader of the grid's class.

#include <vector>

#include "grid/AdvGrid.h"

// One highlight (or removal) of a tag over the cells of some real columns and real rows
// (AllCols, AllRows: every one, those added later too); DataOnly keeps it to the cells that
// are data cells when painted.
struct DEreDuzeroVaro::THilight {
  String Tag, Text;
  bool DoCase = false, Remove = false, DataOnly = false;
  bool AllCols = false, AllRows = false;
  std::vector<TRealCol> Cols;  // ascending, when not all
  std::vector<TRealRow> Rows;  // ascending, when not all
  bool Covers(TRealCol RCol, TRealRow RRow) const;
  bool Holds(const THilight& H) const;
  bool Meets(const THilight& H) const;
};

// Works on one grid's highlights (its find state), made for each call: it keeps nothing of its own.
class DEreDuzeroVaro::THilights {
public:
  explicit THilights(DEreDuzeroVaro& Grid) : G(Grid) {}

  // Puts on (or, with Remove, takes off) an entry over real columns FromCol..ToCol and display
  // rows FromRow..ToRow of the grid as it is now; ToCol, ToRow past every one with From 0: every
  // one.
  void PutHilight(const String& Tag, const String& Text, bool DoCase, bool Remove, bool DataOnly, TRealCol FromCol,
                  TDisplRow FromRow, TRealCol ToCol, TDisplRow ToRow);
  // Puts the highlights and marks over cell (RCol, shown at DCol, in row ARow) on Text.
  void ApplyHilights(TRealCol RCol, TDisplCol DCol, TDisplRow ARow, String& Text);

private:
  void AddHilight(THilight H);

  DEreDuzeroVaro& G;
};
