#pragma once
// The sort's and the grouping's own state, kept out of the grid's header: only the sources that
// sort, group or move the rows it follows see it.

#include <map>
#include <unordered_set>
#include <vector>

#include "grid/AdvGrid.h"

struct DEreDuzeroVaro::TSortState {
  // The areas sorts split, outside the listed columns, by the records of their cells row by
  // row (the records travel with their rows) and the texts the split left them: waiting to be
  // merged again.
  struct TSplitArea {
    TRealCol Col{0};
    int SpanX = 0, SpanY = 0;
    std::vector<TObject*> Cells;
    std::vector<String> Texts;
  };
  std::vector<TSplitArea> FSplitAreas;
  // The areas grouping split as it took its column out, as the split areas are kept (the
  // grouped column's cells by no record): UnGroup merges them again.
  std::vector<TSplitArea> FGroupAreas;
  // Every record the split areas and the grouping's areas hold, so that a record leaving is
  // looked up at once.
  std::unordered_set<TObject*> FSplitRecords;
  // The row that was current when the sort began, at its place now.
  TDisplRow FSortRow{-1};
  // Rows were inserted or removed since the sort cross-reference was made: an unsort still
  // follows them, the next sort makes the cross-reference anew.
  bool FXRefRowsChanged = false;
  // The grouped column's caption, footer text and width, put back by UnGroup, and whether it
  // was hidden: UnGroup hides it again.
  String FGroupCaption, FGroupFooter;
  int FGroupWidth = 0;
  bool FGroupHidden = false;
  // The places in MergedColumns that named the grouped column: taking the column out drops
  // them, UnGroup lists the column there again.
  std::vector<int> FGroupListed;
  // The grouped column's cells of the rows hidden at the grouping (text and record), by real
  // row: they follow their rows, shown again or not, until UnGroup puts them back.
  std::map<TRealRow, TCell> FGroupParked;
  // The notes those rows held of areas over the grouped column (see TAreaNote), by real row:
  // taking the column out drops them; UnGroup gives them back where the area they note stands
  // as it did. For an area whose shown rest begins in the grouped column, whose record goes with
  // the column, Beside is the record next to it, by which the rest is found again.
  struct TParkedNote {
    TAreaNote Note;
    TObject* Beside = nullptr;
  };
  std::map<TRealRow, std::vector<TParkedNote>> FGroupNotes;
  // The node graphics of the header rows the grouping and sub-grouping added: UnGroup takes
  // those rows away, and no node row of the user's (a data row to the grouping).
  std::unordered_set<TObject*> FGroupHeaders;
};

inline DEreDuzeroVaro::TSortState& DEreDuzeroVaro::SortState() { return AreaState(FSortState); }
