#pragma once
// The merged areas grouping takes its column out of and UnGroup merges again: how they are
// noted before the column goes (TSortState's FGroupAreas and FGroupNotes) and how they are
// found and merged again afterwards. Read by the grouping's source alone, so a change here
// rebuilds it alone, not every reader of the grid's class.

#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/sort/AdvGridSortState_p.h"

// Works on one grid's cells, hidden rows and sort state, made for each call: what it keeps
// (the records of a column, by where they stand) lives for that call alone.
class DEreDuzeroVaro::TGroupAreas {
public:
  explicit TGroupAreas(DEreDuzeroVaro& Grid) : G(Grid) {}

  // The areas that reach over column k and other columns, of the shown rows and of the hidden
  // rows alone: taking column k out splits them; UnGroup merges each again where its cells
  // still stand together as they were, its rows all shown or all hidden
  // (MergeGroupAreasBack), each cell keeping its own text otherwise.
  void NoteGroupAreas(TRealCol k);
  void MergeGroupAreasBack();

private:
  using TSplitArea = TSortState::TSplitArea;
  using TParkedNote = TSortState::TParkedNote;
  // Where a record stands: its display row (an int, as the cell reads take it), or the hidden
  // row holding it.
  struct TAt {
    int Row = -1;
    TGridItem* Hidden = nullptr;
  };

  // The steps of NoteGroupAreas: the areas of the shown rows and of the hidden rows over
  // column k, then the hidden rows' notes of such areas (ints: the stores' walks and the
  // notes are int-keyed).
  void NoteShownAreas(int k);
  void NoteHiddenAreas(int k);
  void NoteHiddenAreaNotes(int k);

  // The steps of MergeGroupAreasBack, in their order:
  // Each of area A's rows, found by its first cell outside the grouped column (the records
  // travel with their rows): its rows all shown, one below the other, or all hidden, with no
  // shown row between them; fewer than its rows when it does not stand so.
  std::vector<TAt> AreaRows(const TSplitArea& A);
  // Whether the area stands as grouping left it: its cells in no other area, the covered ones
  // holding the texts they had (merging would hide what was written there).
  bool StandsAsLeft(const TSplitArea& A, const std::vector<TAt>& Rows);
  // Merges an area of hidden rows again, cell by cell as a merge marks them (the grouped
  // column's cells given a record where they have none).
  void MergeHiddenArea(const TSplitArea& A, const std::vector<TAt>& Rows);
  // The hidden rows still hidden take their notes back where the area's shown rest stands as
  // it did, so that the area is whole again once they come back.
  void GiveNotesBack(const std::map<TRealRow, std::vector<TParkedNote>>& Notes);

  // The row holding Record in column ACol (an int, as the cell reads take it): anywhere for
  // an area's first row, else right below the row above (in the hidden rows, past rows hidden
  // between that hold none of the area).
  TAt FindRecord(int ACol, TObject* Record, const TAt* Above);
  // Cell ACol's record and text in a row found so (ACol: an int, as the cell reads take it).
  TCellProperties* RecordAt(int ACol, const TAt& At);
  String TextAt(int ACol, const TAt& At);  // ACol: an int, as the cell reads take it
  // The display row (an int) of Record among the shown rows' records of column ACol, -1 for
  // none; whether a hidden row holds it in that column (ints, as the cell reads take them).
  int ShownRow(int ACol, TObject* Record);
  bool HeldHidden(int ACol, TObject* Record);  // ACol: an int, as the cell reads take it

  DEreDuzeroVaro& G;
  // The records of a column, each gathered once when first asked about (the rows do not move
  // while UnGroup merges; merging changes no record's place).
  std::map<int, std::unordered_map<TObject*, TAt>> FPlaced;
  std::map<int, std::unordered_map<TObject*, int>> FShownIn;
  std::map<int, std::unordered_set<TObject*>> FHiddenIn;
};
