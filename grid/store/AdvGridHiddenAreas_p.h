#pragma once
// The areas merged over several rows while some of their rows are hidden (see TAreaNote): how
// rows leaving cut them and note them, how rows coming back join or cut them, and what shows of
// an area whose base row is hidden. Read by hiding and showing rows (grid/store/AdvGridHidden*.cpp)
// and by the sources of the grid's other areas that cut or read such areas, so a change here
// rebuilds those alone, not every reader of the grid's class.

#include <array>
#include <functional>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "grid/AdvGrid.h"

// Works on one grid's cell store and hidden-row store, made for each call: it keeps nothing of
// its own (the notes live in the hidden rows, the records they name in FAreaNoteRecords).
class DEreDuzeroVaro::THiddenAreas {
public:
  explicit THiddenAreas(DEreDuzeroVaro& Grid) : G(Grid) {}

  // ---- Rows leaving and coming back (HideDisplRows, ShowItems)
  // The display rows here are lists of ints, as HideDisplRows and ShowItems hand them to the
  // base grid's row moves; the notes' display rows (Notes' first) and the rows to merge again
  // (Remerge) are met with the base grid's int members alike.
  // Before rows (display, ascending) are hidden: each area merged over several rows that
  // keeps shown rows is split, the rows leaving it noted in Notes (display row, note), and
  // what remains to be merged again once the rows are gone put in Remerge (base column, first
  // shown display row, extra columns, shown rows).
  void CutRowMerges(std::span<const int> Rows, std::vector<std::pair<int, TAreaNote>>& Notes,
                    std::vector<std::array<int, 4>>& Remerge);
  // Before rows come back between the display rows Gaps[i] - 1 and Gaps[i] (ascending), the
  // rows Back[i] (their items): an area merged across such a place is cut there into the part
  // above and the part below, unless the rows coming back there all left that area (it takes
  // them back).
  void CutMergesAround(const std::vector<int>& Gaps, const TGridItems& Back);
  // After rows came back at display rows Shown (their real rows Reals, their items Back, whose
  // cells are in the grid again): the steps below, then SplitPartialRowMerges.
  void RejoinRowsBack(const std::vector<int>& Shown, const std::vector<TRealRow>& Reals, TGridItems& Back);

  // ---- The door for rows and columns changing places: the grid's structure primitives call
  // it (insert, swap and move of rows, the unsort; insert, removal, swap and move of columns),
  // so that every change of places reaches the areas the hidden rows note.
  // Before rows change places, Where(R) being the real row that real row R takes (a row the
  // change leaves in place answers R): each area of partly hidden rows whose rows the change
  // does not keep together in their order is split, as a whole area would be, each cell
  // keeping its own text (its hidden base row the area's). With RowsGoWhole (rows that take
  // their cells along: a swap, a move), one whose base row is its only shown row keeps that
  // row merged and only its hidden rows leave it.
  void RowsMoving(const std::function<int(int)>& Where, bool RowsGoWhole);  // ints: real rows, as the row lists' maps take them
  // After columns changed places, Where(C) being the real column that real column C took (-1
  // for one removed): the hidden rows' notes follow their areas' columns; the note of an area
  // whose columns no longer stand side by side in their order (torn apart, or one removed) is
  // dropped.
  void ColumnsMoving(const std::function<int(int)>& Where);  // ints: real columns, as the column changes' maps take them

  // ---- What the grid's other areas call
  // After rows came back at display rows Shown: a cell of theirs in an area that is still not
  // whole among the shown rows goes on as a cell of its own.
  void SplitPartialRowMerges(const std::vector<int>& Shown);
  // The same for the hidden rows: an area of theirs that is not whole goes on as cells of
  // their own, each keeping its text.
  void SplitBrokenHiddenAreas();
  // The real row of the member at offset To of an area of hidden rows based in column BCol,
  // from its member Real at offset From: rows hidden when the area was merged lie between its
  // rows without being members. -1 when the area has no such member.
  TRealRow HiddenAreaMemberRow(TRealCol BCol, TRealRow Real, int From, int To);  // From, To: offsets in the area
  // The hidden rows' notes of the area whose shown rows Props knows forget it (the area is
  // split: its rows come back as cells of their own).
  void ForgetAreaNotes(TObject* Props);
  // While an area's base row is hidden, what is shown of the area (its first shown cell at
  // real column BCol, display row BRow, spanning the area's shown rows) reads and writes the
  // area's text in that row.
  TGridItem* AreaBaseAside(TRealCol BCol, TDisplRow BRow);
  // The record whose look such a cell shows: the hidden base cell's (nullptr for others).
  TCellProperties* AreaRecordAside(TRealCol BCol, TDisplRow BRow);

private:
  // RowsMoving's step: splits each noted area whose real top row and height Reaches says.
  void SplitNotedAreasIf(const std::function<bool(TRealRow Top, int Height)>& Reaches, bool BaseRowGoesWhole);
  // The steps of CutRowMerges: the areas Rows leave in part are split and noted; then the shown
  // rest of an area cut before (known by the record its hidden rows note) that Rows take whole
  // is split, each of its rows noted as a row of the area.
  void CutAreasLeftInPart(std::span<const int> Rows, std::vector<std::pair<int, TAreaNote>>& Notes,
                          std::vector<std::array<int, 4>>& Remerge);
  void SplitNotedRestsLeaving(std::span<const int> Rows, std::vector<std::pair<int, TAreaNote>>& Notes);
  // The steps of RejoinRowsBack, in their order:
  // After the rows Back came back at real rows Reals: a row that did not leave an area of
  // partly hidden rows (it notes it not) and is back between the area's rows cuts it around,
  // as it cuts a shown area: the hidden rows on either side note the part they lie in, known
  // by that part's first shown cell or, with none shown, by its first row's record.
  void CutNotedAreasAround(const std::vector<TRealRow>& Reals, TGridItems& Back);
  // After rows came back at display rows Shown (their items' real indexes Reals, their notes
  // Notes): the areas they left are merged again over their shown rows where those are
  // still the area they were, or where none was shown and they are all that is back of it.
  void RejoinRowMerges(const std::vector<int>& Shown, const std::vector<TRealRow>& Reals,
                       const std::vector<const std::vector<TAreaNote>*>& Notes);
  // After rows came back at display rows Shown: an area whose rows all left together and of
  // which only some came back is cut as a hide of its other rows would have cut it (the rows
  // back are its shown rest, the rows still hidden note it), so that it is whole again once
  // its rows are all back.
  void CutAreasBackInPart(const std::vector<int>& Shown);

  // The steps of CutNotedAreasAround: whether any row back cuts an area it does not note
  // (most often none does); the noted areas gathered with their notes, hidden or back; each
  // one the rows back cut split into its parts, and each part noted as an area of its own.
  struct TNotedArea;
  bool RowsBackCutAnArea(const std::vector<TRealRow>& Reals, const TGridItems& Back);
  std::vector<TNotedArea> NotedAreas(const std::vector<TRealRow>& Reals, TGridItems& Back);
  void CutNotedArea(TNotedArea& A, const std::vector<TRealRow>& Reals);
  void NotePart(TNotedArea& A, const std::vector<TRealRow>& Part, const std::set<TRealRow>& Noting);
  // The steps of CutAreasBackInPart, over what they share (TRowsBack): the real rows back
  // noted; the bases gathered of the areas hidden whole that a row back cuts, and of the areas
  // the rows back lie in; each such area cut (Area: its working lists, kept for the next one),
  // and the runs of its rows merged or noted again.
  struct TRowsBack;
  struct TAreaRows;
  void NoteRealRowsBack(const std::vector<int>& Shown, TRowsBack& Rows);
  void AreasHiddenWholeCut(TRowsBack& Rows, std::vector<std::pair<TRealCol, TRealRow>>& Bases);
  void AreasOfRowsBack(const std::vector<int>& Shown, const TRowsBack& Rows,
                       std::vector<std::pair<TRealCol, TRealRow>>& Bases);
  void CutAreaBackInPart(const TRowsBack& Rows, TRealCol Col, TRealRow Top, TAreaRows& Area);
  void MergeRunsBack(const TRowsBack& Rows, TRealCol Col, int SpanX, TAreaRows& Area);

  DEreDuzeroVaro& G;
};
