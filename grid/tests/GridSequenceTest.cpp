// Random sequences of user steps on a shown grid, every cell checked against a plain model
// after each step (the harness is GridSequenceSupport.h, shared with the fuzz target).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "grid/tests/GridSequenceSupport.h"

namespace {

// The bytes as a C++ list, to keep a failing sequence as a test of its own.
std::string AsList(const std::vector<uint8_t>& Bytes) {
  std::ostringstream out;
  out << "{";
  for (size_t i = 0; i < Bytes.size(); ++i) out << (i ? ", " : "") << int(Bytes[i]);
  out << "}";
  return out.str();
}

// Runs the sequence; on a difference, shrinks it to its fewest steps and reports those. Only
// the first few differences are shrunk (shrinking runs a sequence again for every step it
// tries), so that a grid with a fault found by many seeds still ends the run in its time.
void ExpectClean(TGridSequence& Sequence, const std::vector<uint8_t>& Bytes, const std::string& Name) {
  static int shrinks = 0;
  const std::string diff = Sequence.Run(Bytes);
  if (diff.empty()) return;
  const size_t steps = Sequence.StepBytes().size() - 1;
  if (++shrinks > 5 || std::getenv("GRID_SEQUENCE_UNSHRUNK") != nullptr) {
    ADD_FAILURE() << Name << ": " << diff << "\nfound at step " << steps << " of the sequence (not shrunk)";
    return;
  }
  const std::vector<uint8_t> shrunk = ShrinkSequence(Sequence, Bytes);
  ADD_FAILURE() << Name << ": " << Sequence.Run(shrunk) << "\nfound at step " << steps << " of the sequence; bytes "
                << AsList(shrunk);
}

// With GRID_SEQUENCE_CORPUS naming a folder, each sequence run is written there as a file of
// its bytes (Name), to seed the fuzz target's corpus (fuzz/corpus/fuzz_gridsequence).
void WriteToCorpus(const std::vector<uint8_t>& Bytes, const std::string& Name) {
  const char* folder = std::getenv("GRID_SEQUENCE_CORPUS");
  if (folder == nullptr) return;
  std::ofstream out(std::string(folder) + "/" + Name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  if (!out) ADD_FAILURE() << "could not write " << folder << "/" << Name;
}

// The switches GRID_SEQUENCE_OFF names (separated by blanks) turned off, and those
// GRID_SEQUENCE_ON names turned on, for a run by hand.
TSequenceSwitches SwitchesFromEnvironment() {
  TSequenceSwitches s;
  const std::pair<const char*, bool TSequenceSwitches::*> known[] = {
      {"EditorKinds", &TSequenceSwitches::EditorKinds},
      {"SortsSplittingMerges", &TSequenceSwitches::SortsSplittingMerges},
      {"CellStreamWithHiddenColumns", &TSequenceSwitches::CellStreamWithHiddenColumns},
      {"MergedColumn", &TSequenceSwitches::MergedColumn},
      {"MendedBehaviour", &TSequenceSwitches::MendedBehaviour}};
  for (const auto& [variable, value] : {std::pair{"GRID_SEQUENCE_OFF", false}, std::pair{"GRID_SEQUENCE_ON", true}}) {
    const char* listed = std::getenv(variable);
    std::istringstream names(listed != nullptr ? listed : "");
    for (std::string name; names >> name;)
      for (const auto& [n, member] : known)
        if (name == n) s.*member = value;
  }
  return s;
}

}  // namespace

// The seeds run in every test run: seeds 1 to 150, but for those that still end in a
// difference between grid and model not yet settled (docs/testing.md says which); a seed
// leaves this list once it runs clean.
const std::vector<uint32_t> UnsettledSeeds = {};

// Without GRID_SEQUENCE_SEEDS the fixed seeds run; GRID_SEQUENCE_SEEDS="first count" runs those
// seeds instead ("1 150" is the usual set by hand).
TEST(GridSequence, RandomUserStepsKeepEveryCellAsTheModelHasIt) {
  std::vector<uint32_t> run;
  for (uint32_t seed = 1; seed <= 150; ++seed)
    if (std::find(std::begin(UnsettledSeeds), std::end(UnsettledSeeds), seed) == std::end(UnsettledSeeds))
      run.push_back(seed);
  if (const char* seeds = std::getenv("GRID_SEQUENCE_SEEDS"); seeds != nullptr) {
    uint32_t first = 1, count = 150;
    std::istringstream(seeds) >> first >> count;
    run.clear();
    for (uint32_t seed = first; seed < first + count; ++seed) run.push_back(seed);
  }
  TGridSequence sequence(SwitchesFromEnvironment());
  for (uint32_t seed : run) {
    const std::vector<uint8_t> bytes = RandomSequence(seed, 60);
    WriteToCorpus(bytes, "seed-" + std::to_string(seed));
    ExpectClean(sequence, bytes, "seed " + std::to_string(seed));
  }
  std::cout << "[ sequence ] " << run.size() << " sequences, " << sequence.StepsRun() << " steps\n"
            << sequence.StateTable();
}

// The steps that once found a fault, each written out as the bytes that choose them (the
// harness takes each choice as a byte modulo the number of choices), so that a change of the
// harness that makes the bytes choose other steps shows here: each sequence must still make
// the steps it is named for, and run clean.
namespace {

// The step kinds as the harness numbers them.
enum : uint8_t {
  sEdit = 0, sEditorKind = 2, sHideRow = 3, sHideColumn = 4, sInsertRow = 5, sRemoveRow = 6, sMoveRow = 9,
  sMoveColumn = 10, sSwapRows = 11, sSwapColumns = 12, sMerge = 13, sSplit = 15, sSort = 16, sUnsort = 17, sUndo = 18,
  sCopyPaste = 21, sCut = 24, sFile = 25, sFileLoad = 26, sFilter = 27, sGroup = 29, sNodes = 30, sFooter = 31,
  sHighlight = 32, sClear = 34, sRowMarks = 35, sReplace = 36, sCalculation = 37, sPress = 38
};
constexpr uint8_t sRemoveColumn = 8;
// The steps the row marks step runs while rows are marked, as it numbers them.
enum : uint8_t { sSortInMarks = 2, sSwapRowsInMarks = 5 };

// A plain table of 3 columns and 5 rows (header "H0" "H1" "H2"), then the steps' bytes:
//   row 1: "B"  "ab"  "z"
//   row 2: "b"  "ab"  "7.5"
//   row 3: "1"  "-3"  ""
//   row 4: ""   "x y" "10"
std::vector<uint8_t> KeptTable(std::initializer_list<std::initializer_list<uint8_t>> Steps) {
  std::vector<uint8_t> b = {0, 0, 0, 3, 4, 10, 2, 4, 11, 5, 8, 0, 0, 9, 7};
  for (const auto& step : Steps) b.insert(b.end(), step);
  return b;
}

}  // namespace

TEST(GridSequence, SequencesThatFoundFaultsStayClean) {
  struct TKept {
    const char* Fault;
    std::vector<uint8_t> Bytes;
    // The steps it must make, in this order (each a line of the run's log).
    std::vector<std::string> Steps;
    // Run with the application's merged column (column 1 merged again after each sort).
    bool MergedColumn = false;
    // Run expecting the sound behaviour where the grid is being mended (MendedBehaviour).
    bool Mended = false;
  };
  const TKept kept[] = {
      // Copy of a column whose last row is empty, pasted: the empty row was not written.
      {"paste of an empty last row", KeptTable({{sCopyPaste, 0, 0, 0, 3, 2, 0}}), {"copy 0,1-0,4 paste at 2,1"}},
      // Cut of a block ending in a merged area: the copy took the area whole, the clearing only
      // the block as selected.
      {"cut of a block widened to a merged area", KeptTable({{sMerge, 1, 1, 1, 1}, {sCut, 0, 0, 1, 1}}),
       {"merge 1,2 2x2", "cut 0,1-2,3"}},
      // An area of one column, one of its rows hidden, its column swapped: the hidden row's
      // note kept the old column, and the area did not take the row back.
      {"a swapped column's area and its hidden row",
       KeptTable({{sMerge, 1, 0, 0, 2}, {sHideRow, 1}, {sSwapColumns, 1, 2}, {sHideRow, 1}}),
       {"merge 1,1 1x3", "hide row 2", "swap columns 1 2", "show row 2"}},
      // A list combo over a cell "B" (the list holds "b" too), Down and Enter, then undo: the
      // edit stored "b", and undo could not give "B" back.
      {"a list combo's items that differ in case", KeptTable({{sEditorKind, 2, 0, 0, 0, 0, 1}, {sUndo}}),
       {"editor kind 3 at 0,1 leave 0 change 1", "undo"}},
      // A highlighted "B" in a combo edit (the list holds "b" too), left unchanged by a click
      // on another cell: the combo took its focus-out match as a pick, and the cell lost its tags.
      {"a combo edit left unchanged on a highlighted cell",
       KeptTable({{sHighlight, 1, 0, 0}, {sEditorKind, 3, 0, 0, 0, 3, 0}}),
       {"highlight \"b\"", "file csv", "editor kind 2 at 0,1 leave 3 change 0"}},
      // An area's last row hidden, then its base row; the last row shown first, then the base
      // row: the base row shown again did not join the area.
      {"an area cut twice by hidden rows",
       KeptTable({{sMerge, 0, 0, 0, 2}, {sHideRow, 2}, {sHideRow, 0}, {sHideRow, 2}, {sHideRow, 0}}),
       {"merge 0,1 1x3", "hide row 3", "hide row 1", "show row 3", "show row 1"}},
      // A sort split an area; grouping's sort merged it again and grouping tore it.
      {"grouping after a sort that split an area", KeptTable({{sMerge, 2, 0, 0, 1}, {sSort, 0, 1}, {sGroup, 1}}),
       {"merge 2,1 1x2", "sort by column 0 ascending", "group column 2"}},
      // An area split by an unsort while one of its rows was hidden, its shown row removed
      // meanwhile: the hidden row comes back as a cell of its own.
      {"a row back from an area whose shown rows went",
       KeptTable({{sMerge, 2, 0, 0, 1}, {sHideRow, 1}, {sUnsort}, {sRemoveRow, 0}, {sHideRow, 0}}),
       {"merge 2,1 1x2", "hide row 2", "unsort", "remove row 1", "show row 1"}},
      // A 2x2 area's base row hidden, then its other row (left as a 2x1 area); the base row
      // shown first came back as cells of its own, the other still merged 2x1.
      {"an area's rows hidden one by one, the base row shown first",
       KeptTable({{sMerge, 0, 0, 1, 1}, {sHideRow, 0}, {sHideRow, 1}, {sHideRow, 0}, {sHideRow, 1}}),
       {"merge 0,1 2x2", "hide row 1", "hide row 2", "show row 1", "show row 2"}},
      // The same with rows inserted and removed meanwhile.
      {"an area's rows hidden one by one, rows inserted and removed meanwhile",
       KeptTable({{sMerge, 0, 0, 1, 1}, {sHideRow, 0}, {sInsertRow, 3}, {sHideRow, 1}, {sRemoveRow, 2}, {sHideRow, 0},
              {sHideRow, 1}}),
       {"merge 0,1 2x2", "hide row 1", "insert row at 4", "hide row 2", "remove row 3", "show row 1", "show row 2"}},
      // An area of one column, one of its rows hidden, a sort that took it apart, another of
      // its rows hidden: the row shown first, a single cell, took up the area, and the other
      // row joined it later although the sort had taken the area apart.
      {"one cell back from an area a sort took apart",
       KeptTable({{sMerge, 1, 0, 0, 2}, {sHideRow, 1}, {sUnsort}, {sFilter, 1, 0, 5, 0}, {sHideRow, 1}, {sFilter, 0}}),
       {"merge 1,1 1x3", "hide row 2", "unsort", "filter column 0 \"!1\"", "show row 2", "filter cleared"}},
      // A cut over covered cells of an area, a row of the area hidden, undo: the history wrote
      // the area's text into the hidden covered cell, and the base kept the cut's empty text.
      {"undo of a cut over an area with a row hidden since",
       KeptTable({{sMerge, 1, 0, 1, 2}, {sCut, 1, 1, 2, 2}, {sHideRow, 1}, {sUndo}}),
       {"merge 1,1 2x3", "cut 1,1-2,3", "hide row 2", "undo"}},
      // An area's base row hidden, the shown rows saved as a cell stream file: the cell stream
      // and the other files must agree on the first cell of the area's shown rest, which saves
      // the area's text, as the screen shows it.
      {"a cell stream file of an area's shown rest", KeptTable({{sMerge, 2, 0, 0, 1}, {sHideRow, 0}, {sFile, 2}}),
       {"merge 2,1 1x2", "hide row 1", "file cells"}},
      // An area merged while a row among its rows was hidden, its base row hidden: its shown
      // rest showed its first row's own text, and an edit or a paste there changed that text.
      {"an area over a row hidden when it was merged, its base row hidden",
       KeptTable({{sHideRow, 1}, {sMerge, 2, 0, 0, 2}, {sHideRow, 0}}),
       {"hide row 2", "merge 2,1 1x3", "hide row 1"}},
      // The same area hidden whole by a filter, a row of it shown again by hand: the area was
      // taken apart, and the row showed its own text.
      {"an area over a row hidden when it was merged, one of its rows back from a filter",
       KeptTable({{sHideRow, 1}, {sMerge, 2, 0, 0, 2}, {sFilter, 1, 0, 1, 1}, {sHideRow, 2}}),
       {"hide row 2", "merge 2,1 1x3", "filter column 0 \"a\"", "the filter left no data row", "show row 3"}},
      // An area merged over a hidden column, saved as the cell stream (which leaves the column
      // out) and read into the grid: the area's spans still counted the hidden column, so it
      // covered the next column's cell, which named a base of its own.
      {"a cell stream of an area over a hidden column",
       KeptTable({{sHideColumn, 1}, {sMerge, 0, 0, 1, 0}, {sFile, 2}, {sFileLoad}}),
       {"hide column 1", "merge 0,1 2x1", "file cells", "file cells read into the grid"}},
      // Column 0 alone shown, a node over rows 3 and 4 contracted, "z" typed into cell 0,1 and
      // a click on the cell below, in the node column, where a press selects nothing: the
      // press took the focus from the editor and left it open, out of Escape's reach.
      {"a press in the node column while an editor is open",
       KeptTable({{sHideColumn, 1}, {sHideColumn, 2}, {sNodes, 2, 0, 1, 0, 0, 0, 0, 2, 3, 0, 9}}),
       {"hide column 1", "hide column 2", "node at 3 over 2", "contract", "edit 0,1 open 2 leave 3 \"z\""}},
      // An area of one column over rows 1 and 2, its base row hidden, the one cell shown of it
      // split: it looked unmerged, so the split did nothing, and it kept showing the hidden
      // base row's text.
      {"a split of the one cell shown of an area", KeptTable({{sMerge, 2, 0, 0, 1}, {sHideRow, 0}, {sSplit, 2, 0}}),
       {"merge 2,1 1x2", "hide row 1", "split 2,1"}},
      // A highlight, then an area over two tagged cells (as a sort's merged column merges
      // them): the highlight taken off untagged the area's base only, the covered cell kept
      // its tags (a split showed them).
      {"a highlight taken off after a merge of tagged cells",
       KeptTable({{sHighlight, 1, 1, 0}, {sMerge, 1, 0, 0, 1}, {sHighlight}}),
       {"highlight \"b\" (case)", "merge 1,1 1x2", "highlight off"}},
      // A highlight, then the footer took the last row: the highlight taken off left the
      // footer's row tagged (the row came back tagged when the footer went).
      {"a highlight taken off while the footer holds a tagged row",
       KeptTable({{sHighlight, 3, 1, 0}, {sFooter}, {sHighlight}}),
       {"highlight \"x\" (case)", "footer shown", "highlight off"}},
      // An area over a hidden column saved as a cell stream file without that column, the
      // file read back: the area's base spanned past the grid's last column.
      {"a cell stream file of an area over a hidden column, read back",
       KeptTable({{sHideColumn, 2}, {sMerge, 1, 0, 1, 0}, {sFile, 2}, {sFileLoad}}),
       {"hide column 2", "merge 1,1 2x1", "file cells", "file cells read into the grid"}},
      // An area's base row hidden, its shown rest moved away: the moved row became an area of
      // its own over the texts it had covered, showing its own first text.
      {"the shown rest of an area moved away from its hidden base row",
       KeptTable({{sMerge, 0, 0, 1, 1}, {sHideRow, 0}, {sMoveRow, 0, 2}, {sHideRow, 0}}),
       {"merge 0,1 2x2", "hide row 1", "move row 1 to 3", "show row 1"}},
      // A paste into the current cell, then (with a node contracted, no click on a cell)
      // Q typed into that cell, the node removed and undo: the edit recorded the text the cell
      // held when it became current, before the paste, and undo wrote that back.
      {"an edit of the current cell after its text changed under it",
       {196, 92, 242, 25, 103, 246, 22, 18, 10, 183, 68, 194, 244, 156, 99, 16, 91, 160, 195, 93, 181, 23, 232, 37,
        162, 172, 42, 78, 247, 13, 249, 211, 4, 225, 4, 227, 30, 121, 43, 49, 233, 56, 18},
       {"node at 2 over 3", "contract", "header edit: Up, Q at 1,2", "expand", "remove node", "undo"}},
      // Two areas over sorted rows, every row hidden by a filter, the unsort: it put the rows
      // of one area apart while they stayed merged in the store, and they came back merged
      // with a row of the other.
      {"an unsort of areas whose rows are all hidden",
       KeptTable({{sSort, 1, 1}, {sMerge, 2, 0, 0, 1}, {sMerge, 2, 2, 0, 1}, {sFilter, 1, 0, 10, 1}, {sUnsort},
                  {sFilter, 0}}),
       {"sort by column 1 ascending", "merge 2,1 1x2", "merge 2,3 1x2", "the filter left no data row", "unsort",
        "filter cleared"}},
      // An area merged across a hidden row, its base row hidden then: its shown rest showed
      // its own text, not the area's.
      {"the shown rest of an area merged across a hidden row",
       KeptTable({{sHideRow, 2}, {sMerge, 1, 1, 0, 1}, {sHideRow, 1}}), {"hide row 3", "merge 1,2 1x2", "hide row 2"}},
      // An area merged across a hidden row, all its rows then hidden by a filter, one of them
      // shown alone: it came back as a cell of its own (its rows were looked for as if no row
      // lay between), showing its own text, not the area's.
      {"a row back alone from an area merged across a hidden row",
       KeptTable({{sHideRow, 1}, {sMerge, 1, 0, 1, 1}, {sFilter, 1, 0, 10, 1}, {sHideRow, 2}, {sHideRow, 0}, {sFilter, 0}}),
       {"hide row 2", "merge 1,1 2x2", "filter column 0 \"z\"", "the filter left no data row", "show row 3", "show row 1",
        "filter cleared"}},
      // The same area, other columns swapped while all its rows were hidden: the area was split.
      {"columns swapped while an area merged across a hidden row is hidden",
       KeptTable({{sHideRow, 1}, {sMerge, 1, 0, 0, 1}, {sFilter, 1, 0, 10, 1}, {sSwapColumns, 0, 2}, {sFilter, 0}}),
       {"hide row 2", "merge 1,1 1x2", "filter column 0 \"z\"", "swap columns 0 2", "filter cleared"}},
      // An area hidden whole, its base row shown alone and hidden again, a covered row shown
      // alone: it showed its own text, not the area's.
      {"a covered row back alone after the area's base row came back and left",
       KeptTable({{sMerge, 1, 0, 0, 2}, {sFilter, 1, 0, 10, 1}, {sHideRow, 0}, {sFilter, 1, 0, 10, 1}, {sHideRow, 2},
                  {sFilter, 0}}),
       {"merge 1,1 1x3", "filter column 0 \"z\"", "show row 1", "filter column 0 \"z\"", "show row 3", "filter cleared"}},
      // An area hidden whole, its column hidden, one row of it shown, a shown column moved past
      // it: the hidden row's note took the column the move would have given a shown one, and
      // the row did not rejoin the area.
      {"a column moved while an area's column and one of its rows are hidden",
       KeptTable({{sMerge, 1, 0, 0, 1}, {sFilter, 1, 0, 10, 1}, {sHideColumn, 1}, {sHideRow, 0}, {sMoveColumn, 0, 1},
                  {sFilter, 0}}),
       {"merge 1,1 1x2", "filter column 0 \"z\"", "hide column 1", "show row 1", "move column 0 to 1", "filter cleared"}},
      // A 3x2 area's base row hidden (its rest shown as one row of three cells), that row
      // swapped away: it went on as a 3x1 area instead of being split off.
      {"a swap of an area's row while its base row is hidden",
       KeptTable({{sMerge, 0, 0, 2, 1}, {sHideRow, 0}, {sSwapRows, 0, 1}}),
       {"merge 0,1 3x2", "hide row 1", "swap rows 1 2"}},
      // An area's base row hidden, then the unsort: the split rest was remembered as an area
      // and merged again at once, showing its first row's own text as the area's.
      {"the unsort of an area's rest while its base row is hidden",
       KeptTable({{sMerge, 2, 0, 0, 2}, {sHideRow, 0}, {sUnsort}}), {"merge 2,1 1x3", "hide row 1", "unsort"}},
      // An area merged across a hidden row, all its rows filtered out, the row between shown:
      // the area's rows back together came back split cell by cell instead of cut around it.
      {"an area back whole around a row shown while it was hidden",
       KeptTable({{sHideRow, 1}, {sMerge, 1, 0, 0, 2}, {sFilter, 1, 0, 1, 1}, {sHideRow, 1}, {sFilter, 0}}),
       {"hide row 2", "merge 1,1 1x3", "filter column 0 \"a\"", "the filter left no data row", "show row 2",
        "filter cleared"}},
      // Empty rows inserted, sorted (the cross-reference taken) and grouped; the merged column's
      // area over two of them moved to column 0, then the unsort: the model had told the empty
      // rows apart by their texts after the ungroup and put back together the rows of the area
      // it split, which the grid (rightly) put apart.
      {"the unsort of rows of the same texts told apart by an order taken from the grid",
       {54, 136, 213, 94, 105, 160, 224, 238, 80, 140, 251, 244, 232, 34, 36, 63, 188, 125, 67, 108, 20, 160, 234,
        168, 6, 83, 94, 121, 92, 27, 228, 160, 187, 12, 15, 98, 46, 129, 106, 232, 133, 141, 72, 173, 1, 221, 117,
        123, 159, 207, 212, 137, 10, 51, 56, 232, 51, 94, 155, 217, 221, 107, 220, 16, 104, 1, 13, 91, 121, 115, 39,
        137, 206, 92, 81, 193, 212, 37, 171, 177, 161, 118, 210, 18, 191, 156, 35, 95, 5, 252, 16, 21, 31, 3, 103, 5,
        168, 6, 68, 16, 178, 152, 3, 34, 5, 140, 29, 14, 10, 66, 125, 17},
       {"group column 3", "ungroup; every row and column shown", "ungroup: rows of the same texts taken in the grid's order",
        "move column 1 to 0", "unsort"},
       true},
      // Two empty rows sorted apart by the grid's order, the merged column's area over them
      // moved to column 0, split by the unsort that put them apart: the model, having told them
      // apart by their texts, found them together and forgot the area, which a later sort
      // merged again.
      {"an area split over rows of the same texts, merged again by a later sort",
       {108, 133, 220, 146, 8, 81, 141, 88, 169, 18, 138, 48, 32, 143, 229, 52, 134, 7, 8, 220, 3, 26, 12, 147, 210,
        12, 252, 41, 12, 219, 154, 12, 141, 174, 4, 232, 12, 207, 226, 4, 188, 7, 116, 6, 63, 24, 137, 217, 189, 132,
        16, 34, 219, 10, 75, 124, 24, 5, 203, 96, 174, 17, 16, 231, 98},
       {"sort by column 1 ascending", "sort by column 1: rows of the same texts taken in the grid's order",
        "move column 0 to 1", "unsort", "sort by column 0 descending"},
       true},
      // A cut over two rows, an area merged over them since, its base row hidden, undo: the
      // first shown cell's text went into the hidden base row (the area's text) and was lost
      // under the base row's own.
      {"undo of a cut into the shown rest of an area merged since",
       KeptTable({{sCut, 1, 1, 1, 2}, {sMerge, 1, 1, 0, 1}, {sHideRow, 1}, {sUndo}}),
       {"cut 1,2-1,3", "merge 1,2 1x2", "hide row 2", "undo"}},
      // An area's base row hidden, a row above it moved below it: the shown rows shifted past the
      // hidden base row, and the area's shown rest went on as an area showing a covered cell's text.
      {"a row moved past an area's hidden base row",
       KeptTable({{sMerge, 1, 1, 0, 2}, {sHideRow, 1}, {sMoveRow, 0, 2}}), {"merge 1,2 1x3", "hide row 2", "move row 1 to 3"}},
      // A highlight of "1", then the column's sum: the tagged "1" was no number and was left out.
      {"a column sum while a highlight is on", KeptTable({{sHighlight, 2, 0, 0}, {sCalculation, 2}}),
       {"highlight \"1\"", "file csv", "column sum of column 2"}, false, true},
      // A highlight of "a", then "hi" replaced: the highlight's own tags were replaced.
      {"a replace while a highlight is on", KeptTable({{sHighlight, 0, 0, 0}, {sReplace, 3, 0}}),
       {"highlight \"a\"", "file csv", "replace \"hi\" by \"Q\""}, false, true},
      // A clear of an area's base cell: the area stayed merged over the emptied base, hiding the
      // covered cells' own texts.
      {"a clear that cuts an area", KeptTable({{sMerge, 1, 1, 1, 1}, {sClear, 0, 1, 1, 1, 1}}),
       {"merge 1,2 2x2", "clear rectangle 1,2-1,2"}, false, true},
      // A "cell://" link to a covered cell: the covered cell became the current cell.
      {"a link to a covered cell", KeptTable({{sMerge, 0, 0, 0, 1}, {sPress, 2, 1, 0}}),
       {"merge 0,1 1x2", "click on a link in 1,1 to 0,2"}, false, true},
      // Text typed into an editable combo: OnComboChange did not fire.
      {"text typed into an editable combo", KeptTable({{sEditorKind, 3, 0, 0, 0, 0, 1}}),
       {"editor kind 2 at 0,1 leave 0 change 1"}, false, true},
      // A sort, a row removed, the unsort: the cross-reference still counted the removed row.
      {"the unsort after a row was removed", KeptTable({{sSort, 0, 1}, {sRemoveRow, 0}, {sUnsort}}),
       {"sort by column 0 ascending", "remove row 1", "unsort"}, false, true},
      // An edit left by the focus moving to another control: the text was stored, but no step
      // of the history recorded it.
      {"an edit left by the focus moving away",
       {110, 71, 198, 61, 202, 91, 233, 110, 42, 99, 73, 140, 122, 130, 210, 172, 144, 237, 137, 196, 230, 97, 203, 102,
        167, 26, 124, 153, 146, 209, 162, 248, 45, 90, 216, 130, 25, 134, 35, 80, 17, 180, 72, 209, 4, 81, 199, 43, 7,
        244, 4, 255, 12, 68, 197, 4, 104, 5, 188, 7, 168, 5, 137, 12, 101, 198, 5, 96, 4, 245, 6, 239, 4,
        147, 6, 206, 4, 99, 4, 204, 32, 215, 151, 250, 5, 123, 10, 142, 133, 4, 255, 1, 167, 142, 39, 62, 209,
        113, 162},
       {"insert row at 3", "move column 2 to 3", "show column 3", "edit 5,7 open 2 leave 4 \"x y\""}, true},
      // A row hidden, a row below it marked: the mark went to another row.
      {"a row marked below a hidden row", KeptTable({{sHideRow, 0}, {sRowMarks, 1, 0, 1}}),
       {"hide row 1", "row marks: row 2 marked"}, false, true},
      // A sort, a row inserted and one removed, a row hidden, the unsort, every row shown, the
      // unsort again: the hidden row kept its place but not its entry, which the second unsort
      // then followed.
      {"a second unsort after one that left a hidden row in place",
       KeptTable({{sSort, 0, 0}, {sInsertRow, 2}, {sRemoveRow, 2}, {sHideRow, 0}, {sUnsort}, {sUnsort}}),
       {"sort by column 0 ascending", "insert row at 3", "remove row 3", "hide row 1", "unsort",
        "unsort: every row shown again to take the order", "unsort"}},
      // A row marked, the floating footer shown over the last row, the unsort (of a sort made
      // before the footer showed) put the marked row there: the clear of the marked rows
      // emptied the footer's row.
      {"a marked row the unsort put into the footer's row",
       {200, 123, 49, 0, 62, 57, 101, 15, 253, 220, 240, 77, 194, 40, 170, 174, 46, 134, 204, 14, 245, 155,
        167, 32, 99, 142, 115, 121, 167, 161, 245, 47, 72, 74, 207, 66, 220, 192, 51, 149, 166, 59, 165, 184,
        162, 85, 68, 186, 16, 104, 68, 31, 35, 77, 62, 206, 101, 206, 210, 115, 74, 212, 207, 111},
       {"sort by column 2 ascending", "footer shown", "row marks: row 6 marked", "unsort",
        "sort by column 2 descending", "clear marked rows"},
       true},
      // An area split by a sort, its rows hidden by a filter, the unsort (the model showed every
      // row again after it), the unsort again: the grid merged the area again, its rows now
      // shown together; the model had judged the area forgotten from rows it showed itself.
      {"an area split by a sort, its rows hidden while the unsort ran",
       {30, 64, 77, 62, 130, 71, 91, 216, 127, 104, 150, 31, 124, 216, 244, 117, 185, 146, 195, 170, 205, 168,
        84, 127, 7, 186, 108, 98, 29, 88, 215, 176, 216, 196, 13, 218, 191, 204, 167, 26, 246, 239, 136, 138,
        35, 161, 230, 199, 92, 199, 163, 35, 138, 227, 92, 166, 250, 24, 121, 21, 138, 201, 128, 233, 231, 99,
        157, 183, 204, 31, 11, 127, 141, 145, 166, 214, 69, 67, 5, 237, 96, 2, 30, 141, 191, 30, 62, 169, 16,
        82, 209, 6, 39, 5, 218, 13, 152, 217, 195, 62, 16, 42, 71, 27, 103, 164, 250, 191, 17, 17},
       {"merge 2,2 1x3", "sort by column 2 descending", "filter column 4 \"z\"", "unsort",
        "unsort: every row shown again to take the order", "unsort"},
       true},
      // An area showing only in the footer's row (its base row hidden by a filter that left no
      // data row), then the unsort: the model, taking the grid's areas, took the footer's cells
      // as an area of that row alone, showing its own texts instead of the area's.
      {"an area that shows only in the footer's row, after the unsort",
       {122, 100, 177, 66, 74, 60, 45, 6, 191, 15, 47, 226, 43, 240, 188, 245, 42, 141, 197, 118, 145, 208, 114,
        241, 250, 248, 190, 58, 95, 244, 175, 63, 6, 181, 23, 101, 141, 80, 248, 108, 57, 158, 202, 235, 193, 73,
        26, 57, 155, 246, 215, 45, 54, 158, 253, 172, 119, 96, 11, 68, 214, 35, 204, 100, 226, 138, 29, 81, 175,
        99, 132, 111, 131, 135, 207, 203, 186, 60, 225, 206, 19, 155, 160, 120, 221, 250, 86, 196, 6, 231, 16,
        43, 250, 6, 20, 6, 83, 6, 224, 14, 101, 193, 251, 29, 31, 28, 217, 216, 218, 187, 17},
       {"merge 1,2 3x3", "footer shown", "filter column 1 \"b\"", "the filter left no data row", "unsort"},
       true},
      // A sort, a row removed, the unsort, two rows swapped, a sort and its unsort: the unsort
      // had left the cross-reference naming the rows as they stood, so the last unsort swapped
      // the rows back; the model had taken the order anew at the sort, after the swap.
      {"a swap after an unsort that followed a removed row",
       KeptTable({{sSort, 0, 0}, {sRemoveRow, 0}, {sUnsort}, {sSwapRows, 1, 2}, {sSort, 0, 0}, {sSort, 0, 0}}),
       {"sort by column 0 ascending", "remove row 1", "unsort", "swap rows 2 3", "sort by column 0 descending",
        "sort by column 0: third click (unsort)"}},
      // An area of two columns, its last row hidden, the unsort: the sort split what showed of
      // it before remembering it, and did not merge it again over its rows still together.
      {"an area of two columns with its last row hidden, sorted",
       KeptTable({{sMerge, 1, 0, 1, 2}, {sHideRow, 2}, {sUnsort}}), {"merge 1,1 2x3", "hide row 3", "unsort"}},
      // An area all hidden by a filter, its base row shown, a row moved in between that row and
      // the hidden rest: the model took the area's rows as they stood after the move and cut the
      // area there, keeping its hidden rows merged; the move tears the area, whose hidden rows
      // come back as cells of their own.
      {"a row moved in between an area's shown base row and its hidden rows",
       KeptTable({{sMerge, 0, 0, 0, 2}, {sFilter, 1, 0, 10, 1}, {sHideRow, 0}, {sInsertRow, 0}, {sMoveRow, 0, 1},
                  {sFilter, 0}}),
       {"merge 0,1 1x3", "filter column 0 \"z\"", "show row 1", "insert row at 1", "move row 1 to 2", "filter cleared"}},
      // An area over two rows of the same texts and a hidden row between, split by an unsort
      // that put its rows together in the other order: the model guessed which of the two rows
      // stood where but still held the area by their names, and expected the next unsort to
      // merge it again.
      {"an unsort's held area over rows of the same texts",
       KeptTable({{sSort, 0, 0}, {sSort, 0, 0}, {sClear, 1, 1, 1}, {sMoveRow, 3, 2}, {sHideRow, 2}, {sInsertRow, 0},
                  {sEdit, 0, 0, 0, 2, 0, 0, 9}, {sRemoveRow, 1}, {sMerge, 0, 1, 0, 1}, {sUnsort}, {sUnsort}}),
       {"clear rows 2 count 2", "move row 4 to 3", "hide row 3", "remove row 2", "merge 0,2 1x2", "unsort",
        "unsort: every row shown again to take the order", "unsort"}},
      // An area merged over a hidden row (rows 1, 2 and 4), its upper rows hidden, the row
      // between shown: the hidden rows forgot the area and came back as cells of their own
      // instead of as the part of it above that row.
      {"a row shown between an area's shown rest and its hidden rows",
       KeptTable({{sHideRow, 2}, {sMerge, 0, 0, 0, 2}, {sHideRow, 0}, {sHideRow, 1}, {sHideRow, 2}, {sHideRow, 0},
                  {sHideRow, 1}}),
       {"hide row 3", "merge 0,1 1x3", "hide row 1", "hide row 2", "show row 3", "show row 1", "show row 2"}},
      // An area merged over hidden rows 2 and 4 (rows 1, 3 and 5), hidden by a filter, row 4
      // shown, the filter taken off while row 2 stays hidden: the area was cut at row 2 too.
      {"an area cut by a row shown, a row hidden when it was merged still hidden",
       KeptTable({{sInsertRow, 4}, {sHideRow, 1}, {sHideRow, 3}, {sMerge, 0, 0, 0, 2}, {sFilter, 1, 0, 10, 1},
                  {sHideRow, 3}, {sFilter, 0}}),
       {"insert row at 5", "hide row 2", "hide row 4", "merge 0,1 1x3", "show row 4", "filter cleared"}},
      // An area merged over a hidden row (rows 1, 3 and 4), hidden by a filter, the row between
      // shown, then rows 3 and 4 one by one: they came back as cells of their own.
      {"an area all hidden cut by a row shown, its rows back one by one",
       KeptTable({{sHideRow, 1}, {sMerge, 0, 0, 0, 2}, {sFilter, 1, 0, 10, 1}, {sHideRow, 1}, {sHideRow, 2},
                  {sHideRow, 3}}),
       {"hide row 2", "merge 0,1 1x3", "show row 2", "show row 3", "show row 4"}},
      // The same area, the row between shown and hidden again before the filter is taken off:
      // the area came back whole as though it had never been cut.
      {"an area all hidden cut by a row shown and hidden again",
       KeptTable({{sInsertRow, 4}, {sEdit, 0, 0, 4, 2, 0, 0, 9}, {sHideRow, 1}, {sMerge, 0, 0, 0, 2},
                  {sFilter, 1, 0, 10, 1}, {sHideRow, 1}, {sHideRow, 1}, {sFilter, 0}}),
       {"edit 0,5 open 2 leave 0 \"z\"", "hide row 2", "merge 0,1 1x3", "filter column 0 \"z\"", "show row 2",
        "hide row 2", "filter cleared"}},
      // An area whose base row is hidden and whose shown rest is the footer's row, the unsort
      // keeping its rows together: the grid took the shown rows' places before the unsort
      // ordered them for where the area's rows end, and forgot the area.
      {"an unsort that keeps an area's rows together, its rest in the footer's row",
       KeptTable({{sSort, 2, 0}, {sMerge, 0, 1, 0, 1}, {sFilter, 1, 0, 10, 1}, {sFooter}, {sHideRow, 0}, {sHideRow, 2},
                  {sUnsort}}),
       {"sort by column 2 ascending", "merge 0,2 1x2", "footer shown", "show row 1", "show row 3", "unsort"}},
      // An area merged over a hidden row (rows 1, 3 and 4), its row 3 hidden, then every row
      // shown (before a file is read into the grid): the row between and row 3 came back in one
      // place, the area was not cut there and its base spanned rows it did not cover (seed 79,
      // in the build with the invariant checks).
      {"a row between and a row of an area shown again in one place",
       KeptTable({{sHideRow, 1}, {sMerge, 0, 0, 0, 2}, {sHideRow, 2}, {sFile, 0}, {sFileLoad}}),
       {"hide row 2", "merge 0,1 1x3", "hide row 3", "file csv", "every row and column shown"}},
      // An area over a hidden column, a column moved to the place right of it: the grid put
      // the column past the hidden one, which the model, having put it before, took for a
      // move into the area and split it.
      {"a column moved next to an area over a hidden column",
       KeptTable({{7 /* insert column */, 3}, {sHideColumn, 1}, {sMerge, 0, 0, 1, 0}, {sMoveColumn, 2, 1}}),
       {"insert column at 3", "hide column 1", "merge 0,1 2x1", "move column 2 to 1"}},
      // An area whose base row shows alone, that row swapped away: the hidden row's note still
      // named the base cell, merged since into a new area, which a later move then split.
      {"a swap of an area's base row shown alone",
       KeptTable({{sMerge, 1, 0, 0, 1}, {sHideRow, 1}, {sSwapRows, 0, 1}, {sMerge, 0, 1, 1, 0}, {sMoveRow, 0, 2}}),
       {"merge 1,1 1x2", "hide row 2", "swap rows 1 2", "merge 0,2 2x1", "move row 1 to 3"}},
      // An area merged across a hidden row, its base row shown alone and shifted past its hidden
      // rows by a move: the model took the hidden row now above the base row for the base row
      // and split the area, which goes on in its base row.
      {"an area's base row shown alone, shifted past its hidden rows",
       KeptTable({{sHideRow, 1}, {sMerge, 0, 0, 2, 1}, {sHideRow, 2}, {sMoveRow, 1, 0}}),
       {"hide row 2", "merge 0,1 3x2", "hide row 3", "move row 2 to 1"}},
      // An area merged across a hidden row, its base row hidden, the row between shown: the area
      // was cut, but the hidden base row's note still spanned both parts, so that a row inserted
      // above the part below split that part too.
      {"an insert below where a row shown again cut an area",
       KeptTable({{sHideRow, 1}, {sMerge, 1, 0, 1, 2}, {sHideRow, 0}, {sHideRow, 1}, {sInsertRow, 1}, {sHideRow, 0}}),
       {"hide row 2", "merge 1,1 2x3", "hide row 1", "show row 2", "insert row at 2", "show row 1"}},
      // A list combo on a contracted node's row, left by a click in the node column below it:
      // the combo stored its value, but no cell gate checked or recorded it.
      {"a list combo left by a press in the node column",
       KeptTable({{sHideColumn, 1}, {sHideColumn, 2}, {sNodes, 0, 0, 1, 1, 2, 0, 0, 0, 3, 1}, {sUndo}}),
       {"hide column 1", "hide column 2", "node at 1 over 2", "contract", "editor kind 3 at 0,1 leave 3 change 1",
        "undo"}},
      // A sort by the last column, a file of fewer columns read into the grid (the sort column
      // left past the last one), a column removed, the file read again: the removal brought
      // the sort column onto a column never sorted, whose header click then unsorted.
      {"a sort column left past the last column by a load, columns removed",
       KeptTable({{sSort, 2, 1}, {sSort, 0, 0}, {sHideColumn, 2}, {sFile, 3}, {sFileLoad}, {sRemoveColumn, 0},
                  {sFileLoad}, {sSort, 1, 1}}),
       {"sort by column 2 ascending", "sort by column 2 descending", "hide column 2", "file xml",
        "file xml read into the grid", "remove column 0", "file xml read into the grid", "sort by column 1 ascending"}},
      // A combo edit in the node column left by Escape, the node expanded (the rows moved), a
      // file read into the grid, a click: the edit was still open to the cell gate, which wrote
      // the current cell's text into the row the edit had stood in by display index.
      {"a combo edit in the node column left by Escape, rows moved and a file read",
       KeptTable({{sHideColumn, 1}, {sHideColumn, 2}, {sFile, 0}, {sCopyPaste, 0, 0, 0, 0, 0, 3},
                  {sNodes, 0, 0, 1, 1, 3, 0, 0, 2, 2, 1}, {sFileLoad}, {sCopyPaste, 0, 0, 0, 0, 0, 0}}),
       {"file csv", "copy 0,1-0,1 paste at 0,4", "node at 1 over 2", "contract", "editor kind 2 at 0,3 leave 2 change 1",
        "expand", "file csv read into the grid", "copy 0,1-0,1 paste at 0,1"}},
      // The merged column's area after a sort, its base row hidden, saved as XML: the first cell
      // of its shown rest is written with its own text, which holds a character XML cannot hold;
      // the model left that cell out and took the grid's rightful refusal for a failure.
      {"an XML save refused for the own text of an area's shown rest",
       {37, 203, 177, 227, 50, 107, 126, 58, 90, 185, 229, 64, 111, 196, 99, 20, 248, 221, 32, 251, 138, 9, 241, 45,
        172, 38, 181, 70, 141, 200, 111, 183, 52, 246, 17, 176, 78, 70, 204, 139, 83, 101, 26, 119, 104, 235, 234, 124,
        7, 64, 200, 174, 100, 199, 126, 203, 200, 54, 53, 95, 54, 150, 252, 216, 200, 42, 153, 223, 6, 200, 251, 169,
        180, 228, 237, 8, 32, 201, 191, 16, 49, 236, 3, 124, 25, 123},
       {"sort by column 1 ascending", "hide row 8", "file xml: a text it cannot hold refused"},
       true},
      // "-3b" sorted among numbers: what a text that does not convert entirely counts is the
      // grid's choice (it reads "-3"), and the model had put it after "-3" as 3.
      {"a sort of a text that is no number among numbers",
       {163, 173, 9, 202, 135, 152, 146, 160, 112, 105, 111, 225, 24, 86, 129, 157, 48, 40, 243, 176, 20, 214, 4, 70,
        248, 132, 184, 20, 222, 10, 83, 124, 236, 94, 253, 250, 74, 200, 77, 52, 95, 107, 100, 97, 244, 120, 134, 233,
        108, 12, 15, 116, 204, 183, 33, 181, 157, 220, 160, 105, 235, 54, 101, 67, 252, 115, 10, 199, 243, 70, 205,
        106, 62, 47, 125, 147, 221, 242, 120, 224, 254, 51, 231, 140, 212, 189, 218, 197, 106, 216, 251, 140, 92, 221,
        231, 232, 123, 124, 15, 198, 32, 107, 35, 125, 29, 186, 247, 238, 130, 177, 142, 45, 159, 10, 129, 11, 45,
        8, 240, 4, 222, 5, 120, 10, 187, 102, 31, 27, 224, 17, 59, 123, 1, 35, 82, 178, 175, 235, 145, 199,
        35, 2, 158, 157, 115, 26, 58, 106, 190},
       {"edit 3,3 open 1 leave 0 \"-3b\"", "swap rows 4 3", "sort by column 3 ascending"},
       true},
      // A paste over three rows made them the same as others, the unsort's order taken from the
      // grid, undo: the model followed each change alone to a row of the same texts, so a row
      // holding one text of another row's change was taken for the row the change named.
      {"undo of a paste over rows of the same texts, the unsort's order taken",
       {236, 73, 33, 25, 210, 111, 234, 1, 149, 205, 255, 118, 168, 83, 184, 133, 41, 135, 15, 158, 125, 12, 11, 197,
        157, 5, 240, 78, 47, 205, 52, 14, 34, 85, 113, 28, 24, 23, 65, 177, 54, 23, 79, 97, 189, 238, 212, 126, 53,
        233, 57, 141, 19, 16, 118, 166, 23, 46, 196, 188, 121, 166, 29, 235, 182, 168, 191, 171, 149, 184, 18, 160,
        95, 178, 5, 3, 252, 5, 71, 16, 245, 240, 5, 16, 13, 126, 147, 182, 176, 21, 60, 28, 189, 143, 175, 150,
        17, 18},
       {"copy 0,4-2,6 paste at 1,1", "unsort", "unsort: rows of the same texts taken in the grid's order", "undo"},
       true},
      // Rows of the same texts told apart by the unsort's order, one of them cleared, undo of a
      // paste into the other: the rows no longer had the same texts, and the cleared row held
      // the text undo wrote back already, so the model kept the change in the row it had guessed.
      {"undo into one of rows told apart by a guess, the other cleared since",
       {125, 61, 134, 213, 102, 150, 255, 91, 44, 114, 20, 53, 4, 127, 143, 165, 121, 49, 195, 236, 204, 228, 37, 8,
        168, 6, 223, 12, 155, 127, 4, 153, 24, 216, 109, 83, 147, 3, 168, 16, 131, 219, 3, 54, 5, 39, 5, 85,
        23, 147, 31, 26, 150, 229, 193, 46, 171, 238, 54, 90, 64, 212, 196, 167, 156, 138, 45, 33, 117, 8, 25, 8, 8,
        6, 189, 31, 35, 163, 32, 123, 92, 242, 187, 20, 243, 225, 180, 192, 102, 142, 78, 3, 228, 16, 167, 29,
        9, 95, 140, 21, 36, 63, 21, 187, 95, 92, 21, 6, 15, 53, 27, 180, 13, 17, 19, 34, 44, 245, 56, 18},
       {"unsort: every row shown again to take the order", "undo", "clear the data cells of rows 1 count 1", "undo"},
       true},
      // A merge around the current cell (a cell stream read first): the current cell stayed on
      // what became a covered cell.
      {"the current cell under an area merged around it",
        {8, 24, 67, 103, 87, 79, 176, 138, 94, 180, 98, 53, 66, 226, 14, 34, 241, 240, 24, 143, 228, 107, 60,
        58, 144, 251, 137, 93, 86, 130, 25, 27, 31, 6, 21, 31, 23, 250, 221, 224, 74, 181, 30, 67, 156,
        165, 82, 230, 145, 138, 141, 81, 117, 25, 194, 143, 108, 122, 11, 101, 236, 26, 13, 245, 113, 99, 2},
       {"merge 2,2 1x3"},
       true, true},
      // A cut whose Shift+click ended on a covered cell: the selection's corner, a covered cell,
      // stayed current.
      {"a range stretched onto a covered cell",
        {97, 58, 81, 178, 170, 102, 21, 181, 254, 226, 34, 90, 146, 216, 246, 252, 67, 84, 208, 227, 169, 97,
        61, 233, 171, 149, 25, 182, 148, 232, 22, 181, 226, 28, 72, 125, 224, 179, 201, 50, 98, 24, 238, 12,
        227, 113, 49, 63, 246, 67, 3, 186, 168, 182, 102, 97, 111, 206, 223, 17, 250, 63, 18, 216, 44, 112, 13,
        232, 178, 195, 154, 14, 213, 11, 74, 193, 24, 245, 17, 199, 235},
       {"merge 1,4 3x2", "cut 1,2-3,5"},
       true, true},
      // A double click on a covered cell of the merged column's area: the covered cell became
      // current.
      {"a double click on a covered cell",
        {9, 125, 228, 15, 64, 113, 123, 156, 217, 221, 240, 157, 113, 250, 8, 73, 0, 234, 40, 246, 164, 115, 16,
        100, 239, 139, 54, 88, 107, 122, 62, 33, 200, 100, 206, 177, 179, 54, 77, 38, 208, 41, 90},
       {"double click on 1,7: no editor"},
       true, true},
      // A sort merged the merged column again around the current cell, which stayed covered.
      {"a sort's merged column around the current cell",
        {100, 171, 232, 218, 65, 244, 197, 172, 167, 40, 148, 169, 170, 48, 29, 68, 191, 254, 104, 134, 29, 176,
        51, 123, 5, 118, 8, 154, 7, 74, 7, 165, 3, 176, 3, 96, 16, 201, 250},
       {"sort by column 1 ascending"},
       true, true},
      // Undo of a change to a cell that a sort's merged column covered since: undo made that
      // covered cell current.
      {"undo onto a covered cell",
        {0, 47, 155, 221, 107, 9, 130, 185, 43, 8, 156, 80, 216, 197, 153, 205, 130, 28, 239, 2, 3, 94, 241,
        145, 56, 35, 196, 209, 154, 136, 53, 233, 155, 204, 225, 122, 67, 26, 246, 236, 114, 182, 51, 27, 45,
        126, 105, 124, 56, 6, 48, 47, 114, 178, 73, 247, 102, 82, 200, 24, 6, 154, 11, 192, 52, 4, 97, 31,
        6, 250, 8, 207, 6, 133, 22, 67, 212, 209, 244, 210, 211, 16, 0, 37, 19},
       {"sort by column 1 ascending", "undo"},
       true, true},
      // A column hidden left of an area's base: the covered cell shifted under the current cell.
      {"a column hidden beside the current area",
        {49, 247, 204, 230, 219, 36, 191, 81, 21, 206, 78, 26, 169, 82, 244, 77, 116, 157, 91, 239, 167, 73,
        136, 12, 97, 86, 31, 21, 245, 208, 245, 15, 87, 62, 5, 138, 1, 117, 133, 128, 102, 7, 15, 135, 10,
        140, 123, 8, 96, 17, 4, 0},
       {"hide column 0"},
       true, true},
      // An area merged over the node column around the current cell while a node was
      // contracted, the node then expanded and removed: the covered cell stayed current.
      {"an area based in the node column after the node went",
        {33, 153, 86, 185, 43, 228, 209, 124, 65, 173, 68, 158, 250, 229, 213, 69, 26, 78, 197, 109, 10, 45,
        115, 176, 13, 142, 70, 6, 250, 15, 245, 5, 126, 30, 229, 49, 95, 229, 161, 160, 181, 201, 134, 160,
        32, 181, 211},
       {"node at 6 over 3", "contract", "merge 0,3 2x2", "expand", "remove node"},
       true, true},
      // An area in the footer's row, where the current cell stood, a column removed under it,
      // the footer hidden: the covered cell stayed current.
      {"an area in the footer's row after the footer went",
        {215, 216, 78, 55, 69, 197, 198, 79, 165, 206, 72, 231, 229, 105, 134, 187, 44, 160, 231, 47, 246, 224,
        180, 151, 180, 96, 75, 5, 209, 31, 2, 216, 252, 207, 95, 69, 0, 32, 54, 7, 101, 5, 177, 32, 4,
        207, 7, 80, 4, 223, 32, 110, 245, 208, 26, 13, 2, 34, 2, 21, 31, 8, 15, 31},
       {"merge 2,5 3x1", "footer shown", "remove column 0", "footer hidden"},
       true, true},
      // A node made on a covered row of an area whose base row is hidden, then contracted: the
      // area's graphic shown there hid the node's own, so the row was no node and hid nothing.
      {"a node on the shown rest of an area whose base row is hidden, contracted",
       {175, 59, 115, 184, 14, 255, 186, 143, 186, 123, 236, 111, 111, 25, 254, 20, 215, 133, 101, 116, 5, 9,
        140, 232, 142, 7, 232, 25, 109, 213, 73, 213, 195, 223, 244, 2, 154, 26, 153, 198, 230, 211, 152, 184,
        50, 66, 47, 114, 5, 213, 65, 194, 103, 3, 252, 190, 16, 51, 161, 56, 174, 42, 244, 122, 58, 231, 33, 81,
        49, 133, 181, 240, 38, 64, 14, 39, 198, 237, 199, 119, 93, 150, 246, 168, 211, 203, 172, 56, 247, 130,
        125, 111, 27, 162, 57, 123, 218, 127, 222, 41, 98, 103, 204, 204, 183, 5, 142, 27, 103, 78, 169, 152,
        17, 215, 232, 174, 209, 8, 186, 8, 248, 6, 175, 30, 104, 72, 55, 167, 36, 26, 31, 13, 48, 104,
        126, 212, 3, 240, 30, 82, 54},
       {"merge 0,3 1x3", "hide row 3", "node at 4 over 2", "contract"},
       true},
      // An area based in a data row reaching into the footer's row, right pressed on its part
      // there with SelectOnRightClick: that part counted as a fixed cell, and nothing was selected.
      {"a right press on an area reaching into the footer's row",
       KeptTable({{sMerge, 1, 2, 1, 1}, {sFooter}, {sPress, 0, 0, 0}}),
       {"merge 1,3 2x2", "footer shown", "right press on 2,3"}},
      // The same through the merged column, over two rows inserted under a filter that left no
      // data row: the lower row became the footer's.
      {"a right press on the merged column's area reaching into the footer's row",
       {106, 136, 48, 19, 104, 25, 76, 4, 34, 31, 188, 143, 22, 46, 184, 57, 91, 52, 153, 111, 115, 120, 241, 49,
        10, 193, 165, 130, 126, 117, 170, 74, 139, 32, 220, 255, 185, 113, 83, 107, 113, 245, 98, 2, 94, 43, 19,
        52, 180, 90, 7, 164, 8, 45, 8, 205, 28, 185, 25, 203, 233, 8, 168, 5, 93, 5, 140, 17, 31, 8,
        65, 38, 57, 135, 55},
       {"filter column 1 \"7.5\"", "the filter left no data row", "insert row at 1", "insert row at 1", "unsort",
        "footer shown", "remove column 2", "right press on 1,1"},
       true},
      // An area's base row hidden by hand, its shown rest by a filter, a shown row moved past
      // it: the move split the area, whose rows all stayed where they were, and its rest came
      // back from the filter showing its own text.
      {"an area of hidden rows a row moved past",
       {254, 152, 166, 62, 80, 160, 195, 225, 111, 84, 224, 19, 36, 199, 127, 230, 44, 61, 72, 168, 75, 206, 77,
        114, 187, 198, 237, 86, 191, 163, 0, 6, 107, 3, 178, 13, 232, 137, 40, 175, 3, 248, 35, 223, 204, 116,
        35, 65, 236, 238, 38, 120, 97, 12, 207, 31, 28, 233, 139, 178, 167, 5, 5, 35, 189, 121, 26, 66, 50, 0,
        139, 148, 120, 83, 28, 6},
       {"merge 2,3 2x2", "hide row 3", "filter column 4 \"z\"", "the filter left no data row", "show row 2",
        "move row 1 to 2", "filter cleared"},
       true},
      // Every shown cell of the one column cleared while an area's rows were hidden: the grid
      // took itself for holding no record, and the area's base row shown again covered the row
      // inserted below the hidden ones.
      {"a clear of every shown cell while an area's rows are hidden",
       {33, 6, 189, 57, 112, 90, 196, 184, 0, 24, 208, 105, 83, 19, 70, 48, 30, 230, 6, 37, 0, 42, 78, 229, 145, 120,
        172, 33, 209, 183, 143, 228, 180, 25, 1, 28, 137, 136, 213, 8, 177, 6, 100, 8, 87, 5, 206, 8, 69, 31,
        31, 6, 22, 31, 14, 170, 10, 27, 64, 27, 253, 92, 102, 11, 5, 210, 34, 15, 78, 122, 3, 124},
       {"merge 0,1 1x2", "filter column 0 \"2\"", "insert row at 1", "clear columns 0 count 1", "show row 1"},
       true},
      // The same with two columns cleared while a filter hid rows, then a sort: the flag had
      // the grid skip the hidden rows' areas, and the sort ended out of range.
      {"a clear of every shown cell while rows are hidden, then a sort",
       {204, 111, 157, 55, 76, 174, 187, 201, 208, 185, 165, 134, 248, 167, 71, 149, 142, 128, 142, 194, 172, 213, 216,
        31, 85, 55, 213, 185, 209, 45, 166, 35, 124, 40, 148, 127, 108, 108, 108, 110, 50, 154, 132, 117, 64, 162, 165,
        177, 5, 211, 7, 115, 3, 11, 6, 139, 4, 137, 7, 32, 8, 195, 25, 9, 26, 31, 31, 5, 186, 7, 113,
        5, 114, 2, 234, 53, 231, 2, 71, 26, 5, 132, 16, 253, 219, 28, 37, 116, 177, 49, 10, 11, 136, 3, 35, 34,
        57, 156, 149, 28, 108, 16, 61, 204},
       {"show row 9", "clear columns 0 count 2", "filter cleared", "sort by column 0 descending"},
       true},
      // Two areas a sort split over rows of the same texts, one of them shown again by a later
      // sort that took the grid's order: the model took that one area for both, and forgot the
      // other, which the next sort merged again. (Since the row marks step changed, these bytes
      // choose other steps before the sorts: the row runs sorts over rows of the same texts
      // taken in the grid's order, but no longer those two areas.)
      {"one area merged again by a sort for two split over rows of the same texts",
       {82, 51, 168, 210, 186, 88, 9, 147, 93, 222, 125, 21, 231, 191, 42, 12, 183, 88, 238, 178, 97, 132, 221, 55, 248,
        131, 150, 13, 15, 226, 155, 227, 45, 21, 166, 240, 18, 118, 5, 5, 35, 112, 78, 91, 98, 47, 172, 204, 12, 60,
        194, 5, 35, 5, 146, 35, 133, 158, 167, 62, 52, 136, 133, 125, 24, 42, 60, 214, 61, 17, 6, 37, 8, 210,
        29, 139, 27, 158, 55, 226, 38, 21, 226, 141, 152, 108, 222, 223, 31, 17, 8, 164, 32, 21, 237, 255, 27,
        187, 138, 81, 71, 5, 102, 7, 247, 35, 20, 174, 179, 210, 151, 57, 104, 23, 119, 243, 202, 126, 147, 73, 75,
        170, 51, 105, 11, 25, 236, 35, 1, 93, 192, 113, 166, 201, 38, 55, 6, 22, 12, 183, 229, 16, 160, 10, 16, 198,
        13, 16, 69, 25},
       {"swap columns 3 1", "sort by column 1 descending", "sort by column 1: rows of the same texts taken in the grid's order",
        "sort by column 2 ascending", "sort by column 1 ascending"},
       true},
      // An area over the grouped column in a hidden row: grouping split it in the row, and
      // ungrouping did not merge it again.
      {"an area of a hidden row over the grouped column",
       KeptTable({{sMerge, 0, 0, 2, 0}, {sGroup, 0}, {sHideRow, 1}, {sFooter}, {sGroup, 0}}),
       {"merge 0,1 3x1", "group column 1", "ungroup; every row and column shown", "hide row 2", "footer shown",
        "group column 1", "ungroup; every row and column shown"}},
      // The merged column's area, its rows hidden one at a time (so that they note it), its
      // column moved and grouped: the grouping dropped the hidden rows' notes, and the area
      // was lost.
      {"an area noted by hidden rows in the grouped column",
       {209, 32, 251, 0, 253, 132, 127, 159, 158, 146, 25, 99, 203, 150, 17, 203, 244, 128, 216, 198, 110, 145,
        175, 55, 208, 152, 219, 173, 6, 11, 53, 236, 24, 208, 13, 4, 16, 155, 175, 162, 106, 250, 250, 208, 73,
        109, 226, 208, 228, 233, 111, 11, 92, 121, 181, 27, 8, 47, 202, 148, 29, 245, 6, 250, 35, 115, 8, 28,
        104, 83, 179, 179, 58, 67, 49, 69, 32, 93, 110, 4, 88, 31, 7, 96, 12, 200, 206, 24, 243, 169, 8,
        151, 6, 89, 5, 143, 35, 195, 117, 206, 181, 130, 123, 77, 114, 8, 20, 10, 156, 50, 29, 118},
       {"sort by column 4 descending", "hide marked rows", "remove column 0", "move column 0 to 2", "group column 2",
        "ungroup; every row and column shown"},
       true},
      // A row marked, then swapped with another: the model left the mark where the row had
      // stood.
      {"a marked row swapped", KeptTable({{sRowMarks, 1, 0, 0, 1, sSwapRowsInMarks, 0, 1, 2, 0}}),
       {"row marks: row 1 marked", "swap rows 1 2", "copy of the marked rows"}, false, true},
      // A row marked, the current row not, a header click that sorts: the click marked the
      // current row.
      {"a header click while rows are marked", KeptTable({{sRowMarks, 1, 0, 1, 1, sSortInMarks, 0, 1, 2, 0}}),
       {"row marks: row 2 marked", "sort by column 0 ascending", "copy of the marked rows"}, false, true},
      // One marked row of one empty shown cell copied: the copy ends each row it takes in CR LF
      // as it runs over several rows, which the model left out for one row.
      {"a copy of one marked row of empty cells",
       KeptTable({{sHideColumn, 0}, {sHideColumn, 1}, {sRowMarks, 1, 0, 2, 0, 2, 0}}),
       {"hide column 0", "hide column 1", "row marks: row 3 marked", "copy of the marked rows"}, false, true},
      // A header's two sorts, a row removed, the third click: the click took the cross-reference
      // anew before it unsorted, and the rows stayed as sorted.
      {"the third header click after a row was removed",
       KeptTable({{sSort, 0, 1}, {sSort, 0, 0}, {sRemoveRow, 0}, {sSort, 0, 0}}),
       {"sort by column 0 ascending", "sort by column 0 descending", "remove row 1",
        "sort by column 0: third click (unsort)"},
       false, true},
      // A sort, a row hidden, another removed, the unsort: the hidden row kept its sorted place.
      {"the unsort of a hidden row after a row was removed",
       KeptTable({{sSort, 0, 1}, {sHideRow, 0}, {sRemoveRow, 0}, {sUnsort}}),
       {"sort by column 0 ascending", "hide row 1", "remove row 1", "unsort"}, false, true},
      // Rows of the same texts told apart by a guess, some of them marked, then an unsort whose
      // order the model takes from the grid: which of them carry the marks is the grid's answer.
      {"marks on rows of the same texts after an order taken from the grid",
       {182, 204, 207, 67, 67, 100, 124, 143, 230, 233, 141, 208, 69, 49, 236, 176, 82, 187, 79, 44, 71, 128, 76,
        113, 68, 38, 239, 48, 30, 84, 74, 189, 66, 240, 147, 24, 18, 73, 225, 146, 56, 138, 53, 107, 87, 226, 162,
        18, 5, 88, 5, 195, 29, 35, 6, 66, 5, 100, 35, 89, 149, 255, 34, 126, 62, 35},
       {"ungroup: rows of the same texts taken in the grid's order", "row marks: row 4 marked", "unsort"}, false, true},
      // A sort, a row removed, the other direction's sort, the third click: the second sort took
      // the cross-reference anew (the unsort goes back to the order before it), which the
      // model did not.
      {"a sort after a row was removed, then the unsort",
       {130, 81, 47, 193, 141, 19, 53, 163, 46, 125, 27, 66, 66, 152, 55, 29, 168, 121, 150, 155, 66, 64, 14, 229,
        218, 21, 153, 12, 224, 162, 20, 93, 57, 197, 100, 190, 181, 201, 169, 244, 216, 147, 216, 147, 206, 242, 186,
        248, 71, 183, 243, 107, 192, 72, 153, 201, 12, 74, 146, 150, 116, 153, 139, 175, 60, 39, 169, 166, 63, 115,
        202, 146, 160, 229, 21, 19, 134, 234, 16, 30, 8, 6, 42, 7, 247, 16, 46, 104, 16, 54, 49},
       {"sort by column 0 ascending", "remove row 1", "sort by column 0 descending",
        "sort by column 0: third click (unsort)"},
       false, true},
      // A row inserted and the unsort inside one row marks step, then a sort and its unsort: the
      // model counted the inserted row once more at the end of the step, after the unsort had
      // taken the cross-reference anew, and took it anew again for the sort.
      {"rows inserted and the unsort inside one step",
       {226, 138, 231, 7, 122, 85, 240, 194, 87, 50, 229, 251, 29, 142, 52, 53, 138, 246, 5, 116, 249, 111, 10, 195,
        187, 88, 79, 184, 221, 159, 38, 71, 174, 12, 232, 61, 110, 187, 23, 131, 140, 157, 195, 240, 139, 242, 85,
        143, 6, 45, 6, 230, 31, 35, 241, 136, 154, 1, 170, 194, 186, 220, 102, 120, 225, 35, 211, 105, 196, 174,
        110, 63, 131, 101, 11, 32, 235, 16, 88, 12, 17},
       {"row marks: row 1 marked", "insert row at 1", "unsort", "clear marked rows", "swap rows 3 2",
        "sort by column 1 descending", "unsort"},
       false, true},
      // A sort inside the row marks step, the marked rows removed, a sort and the unsort: the
      // rows removed after the sort inside the step went unnoted, and the model kept the
      // cross-reference through the last sort.
      {"the marked rows removed after a sort inside the step",
       {230, 122, 47, 53, 234, 90, 120, 7, 187, 122, 2, 199, 185, 209, 182, 36, 154, 201, 163, 48, 140, 56, 212, 182,
        49, 119, 90, 150, 174, 227, 83, 228, 193, 125, 100, 207, 105, 170, 66, 7, 31, 192, 110, 187, 234, 238, 61, 247,
        140, 164, 240, 178, 120, 122, 133, 19, 21, 27, 81, 244, 190, 218, 21, 209, 131, 207, 92, 44, 16, 101, 85,
        6, 176, 35, 173, 74, 72, 55, 71, 213, 250, 188, 66, 80, 16, 125, 63, 17},
       {"sort by column 1 descending", "remove marked rows", "sort by column 0 ascending", "unsort"}, false, true},
      // A header's two sorts, a row inserted, the third click, with the mended results left open:
      // the model took its cross-reference anew for the unsort, as the grid once did, where the
      // unsort's order is the grid's.
      {"the third header click after a row was inserted (left open)",
       KeptTable({{sSort, 0, 1}, {sSort, 0, 0}, {sInsertRow, 2}, {sSort, 0, 0}}),
       {"sort by column 0 ascending", "sort by column 0 descending", "insert row at 3",
        "sort by column 0: third click (unsort)"}},
      // An area's base row hidden, its rest in the footer's row, the unsort putting the base row
      // after the rest: the hidden row forgot the area, but the rest stayed merged over two
      // columns, its first cell's text hiding its neighbour's.
      {"the footer's rest of an area the unsort put apart",
       {231, 254, 237, 122, 128, 233, 165, 14, 227, 217, 101, 72, 215, 243, 48, 67, 94, 192, 200, 3, 201, 17,
        253, 223, 61, 52, 95, 155, 199, 33, 171, 84, 119, 62, 255, 14, 190, 90, 87, 142, 2, 48, 95, 121, 63,
        98, 129, 77, 181, 232, 223, 133, 135, 28, 97, 205, 31, 92, 230, 184, 243, 22, 130, 164, 142, 96, 2,
        56, 217, 212, 202, 18, 68, 29, 141, 90, 173, 184, 7, 93, 141, 5, 14, 16, 189, 130, 3, 95, 13, 13,
        52, 208, 208, 3, 215, 31, 35, 66, 163, 205, 92, 5, 27},
       {"merge 1,5 2x2", "hide row 6", "footer shown", "unsort"},
       true},
      // A row of one area of its own in the footer's row, a row of the same texts elsewhere: the
      // unsort took the footer's row, area and all, among the data rows; the model kept the area
      // in the footer's row as one it cannot take from the grid.
      {"an area of the footer's row alone that the unsort moved",
       {155, 126, 92, 163, 136, 243, 96, 81, 212, 156, 153, 6, 211, 8, 244, 6, 22, 95, 214, 180, 95, 126, 10,
        170, 52, 58, 86, 31, 29, 105, 8, 12, 31, 3, 192, 3, 152, 8, 234, 24, 247, 115, 229, 16, 7,
        29, 31, 7, 109, 31, 35, 37, 156, 164, 126, 85, 153, 12, 39, 240, 21, 5, 190, 5, 253, 9, 76, 79,
        3, 185, 14, 63, 223, 71, 180, 31, 17},
       {"move row 2 to 5", "merge 3,4 3x1", "footer shown", "unsort"},
       true},
      // A list combo over "aB" (the list holds "ab"), an item picked: the combo took "ab" for
      // the cell's item, so it told no first item as it opened and the pick stepped on from "ab".
      {"a list combo over a text that differs from an item in case",
       {29, 87, 52, 91, 2, 83, 7, 65, 169, 13, 184, 239, 26, 168, 68, 70, 62, 13, 110, 185, 20, 129, 106, 251, 9, 144,
        153, 191, 111, 159, 81, 6, 223, 4, 215, 6, 139, 9, 26, 157, 31, 3, 7, 5, 2, 5, 170, 5, 251, 5,
        237, 1, 123, 179, 2, 208, 16, 123, 189, 2, 140, 185, 47, 198, 158, 218},
       {"edit 2,3 open 1 leave 1 \"aB\"", "editor kind 3 at 2,3 leave 3 change 2 (pick)"},
       true},
      // A merged column's area over rows 1 and 5-8 (rows 2-4 hidden), every row hidden by a
      // filter, rows 6 and 2 shown again: row 2, noting an area split long before, did not cut
      // the area, so row 6 was no shown rest of rows 5-8 and an edit there stayed in row 6.
      // (Found on a harness whose unsort over hidden rows did not show every row yet: these
      // bytes now choose other steps after the filter; AdvGridHidden's tests keep the fault.)
      {"an edit on an area cut by a row back that noted a split area",
       {187, 254, 122, 36, 197, 118, 23, 149, 122, 126, 151, 237, 64, 93, 249, 41, 126, 8, 24, 7, 49, 199, 3, 187,
        123, 116, 152, 37, 147, 124, 185, 157, 234, 199, 87, 27, 251, 136, 194, 6, 211, 29, 239, 5, 133, 8, 59,
        7, 24, 5, 170, 5, 200, 17, 3, 93, 35, 222, 61, 135, 74, 4, 118, 8, 39, 31, 6, 144, 7, 242, 6,
        159, 4, 25, 28, 20, 202, 176, 131, 7, 164, 8, 144, 5, 24, 5, 68, 5, 39, 5, 67, 3, 99, 17, 30,
        206, 26, 23, 190, 163, 246, 63, 16, 204, 212, 144, 233, 83, 35, 214, 159, 14, 237, 91, 238, 91, 125, 0, 236,
        51, 14, 64, 163, 6, 89},
       {"the filter left no data row", "show row 1", "remove marked rows", "edit 3,1 open 1 leave 3 \"\""},
       true},
      // Every row marked, a filter leaving no data row, the marked rows cleared, rows shown,
      // grouped and hidden again, a merge, another such filter, the unsort, a filter: a row
      // shown back walked past the grid's last row looking for the next row of an area, and
      // the filter threw "Grid index out of range".
      {"a row shown back looking past the last row for an area's next row",
       {41, 196, 101, 108, 85, 92, 101, 113, 207, 123, 148, 136, 209, 216, 241, 64, 49, 62, 168, 197, 221, 202,
        248, 105, 53, 216, 127, 168, 75, 252, 175, 237, 204, 242, 237, 24, 243, 128, 215, 65, 218, 44, 136, 119,
        140, 82, 13, 22, 8, 46, 69, 179, 234, 130, 182, 85, 176, 203, 212, 60, 54, 159, 12, 147, 91, 3, 187, 81,
        145, 142, 194, 35, 118, 225, 145, 113, 42, 153, 215, 81, 3, 227, 29, 221, 6, 138, 3, 222, 13,
        166, 58, 78, 241, 27, 95, 210, 43, 217, 17, 28, 207},
       {"filter column 2 \"x y\"", "the filter left no data row", "clear marked rows", "show row 4",
        "merge 2,5 1x2", "filter column 2 \"10\"", "unsort"},
       true, true},
      // An area of two columns over a row whose sort key, the area's text, differed from the
      // covered cell's own; the merged column merged again split the area, leaving that row and
      // another of the same texts alike: the model told them apart by what they showed after the
      // sort, not by the order the sort had to give them.
      {"rows of the same texts whose keys an area made differ",
       {144, 96, 202, 56, 106, 133, 41, 166, 77, 225, 133, 76, 9, 1, 161, 34, 195, 193, 101, 11, 228, 199, 12, 75,
        188, 9, 214, 145, 31, 13, 73, 79, 175, 249, 16, 206, 161},
       {"merge 1,2 2x1", "sort by column 2 ascending"},
       true, true},
      // An area merged over a cell whose record a hidden row had noted for an area's shown rest,
      // the note taken back since: the sort took the new area for such a rest and split it.
      {"a sort splitting an area merged over a cell once noted by a hidden row",
       {95, 188, 55, 210, 93, 217, 140, 15, 79, 132, 71, 88, 236, 195, 68, 119, 224, 218, 44, 73, 85, 104, 174, 156,
        146, 248, 29, 49, 56, 120, 46, 246, 161, 184, 18, 203, 15, 12, 30, 204, 149, 9, 176, 148, 73, 71, 137, 177,
        248, 223, 50, 216, 86, 8, 8, 60, 39, 35, 221, 162, 36, 70, 147, 44, 56, 206, 144, 205, 56, 45, 184, 16, 212,
        174, 161, 69, 89, 154, 45, 240, 183, 24, 102, 56, 52, 59, 3, 39, 16, 19, 143, 25, 55, 26, 29, 23, 35,
        136, 139, 184, 122, 142, 101, 169, 56, 71, 140, 240, 233, 187, 8, 99, 28, 170, 37, 62, 5, 7, 80, 5, 163,
        4, 70, 12, 114, 175, 33, 130, 12, 211, 66, 3, 128, 13, 37, 224, 134, 255, 16, 226, 51},
       {"show row 3", "merge 1,1 3x1", "sort by column 1 ascending"},
       true, true},
      // The same through the unsort.
      {"an unsort splitting an area merged over a cell once noted by a hidden row",
       {182, 183, 191, 71, 139, 19, 7, 59, 99, 169, 35, 132, 174, 143, 101, 141, 88, 89, 164, 255, 177, 173, 84, 188,
        228, 211, 114, 41, 120, 55, 134, 249, 32, 200, 102, 90, 178, 78, 107, 114, 152, 151, 207, 101, 5, 3, 40, 176,
        76, 96, 217, 81, 211, 87, 188, 85, 220, 156, 72, 9, 130, 215, 91, 16, 82, 174, 118, 46, 47, 198, 17, 103, 97,
        48, 66, 10, 39, 154, 12, 88, 96, 23, 213, 238, 175, 51, 102, 62, 10, 249, 183, 27, 35, 164, 83, 229, 24, 4,
        171, 220, 37, 3, 78, 16, 228, 245, 28, 122, 226, 253, 100, 8, 109, 3, 203, 3, 211, 10, 180, 2, 13, 156,
        69, 181, 102, 17},
       {"move column 0 to 2", "merge 0,1 2x1", "unsort"},
       true, true},
      // An area split by a sort, its rows brought together by the unsort, its lower row become
      // the footer's: the next sort merged it again over the last data row and the footer's row.
      {"a split area merged again into the footer's row",
       {150, 246, 172, 7, 252, 236, 222, 179, 86, 98, 249, 17, 142, 140, 34, 60, 113, 155, 20, 146, 188, 207, 186,
        7, 100, 13, 171, 62, 132, 109, 24, 42, 116, 130, 155, 12, 27, 168, 16, 10, 139, 3, 115, 17, 3, 0, 31,
        7, 121, 34, 239, 193, 255, 13, 13, 16, 152, 157},
       {"merge 3,3 1x2", "sort by column 4 ascending", "hide row 4", "unsort", "footer shown",
        "sort by column 5 descending"},
       true, true},
      // The merged column's area over rows 6-8, hidden whole by a filter, a sort merging rows 1
      // and 10 across it, both filters taken off: the rows of the hidden area looked like the
      // later area's own, and both came back split.
      {"an area hidden whole between the rows of an area merged across it",
       {214, 22, 250, 82, 213, 20, 33, 69, 178, 208, 216, 3, 147, 245, 229, 232, 182, 227, 104, 11, 177, 41, 51,
        94, 209, 51, 239, 104, 52, 176, 204, 99, 214, 165, 118, 14, 250, 11, 198, 14, 40, 172, 223, 35, 171, 137,
        75, 255, 61, 175, 18, 51, 209, 166, 221, 210, 87, 62, 148, 51, 17, 28, 67, 226, 9, 43, 5, 98, 3, 0,
        16, 73, 225, 28, 100, 253, 71, 218, 27, 132},
       {"unsort", "filter column 1 \"x y\"", "the filter left no data row", "show row 1", "sort by column 3 ascending",
        "filter column 3 \"7.5\"", "filter cleared"},
       true, true},
      // Every row marked and cut, rows hidden, a sort, a filter leaving no data row, the unsort,
      // a row shown again: a spin edit on that row stored its number in a hidden row.
      {"an edit on a row shown again after an unsort under a filter leaving no row",
       {5, 223, 76, 165, 177, 79, 31, 26, 254, 169, 149, 17, 205, 245, 34, 54, 215, 164, 35, 78, 239, 64, 207, 35,
        92, 207, 151, 99, 111, 19, 21, 57, 248, 247, 3, 7, 113, 8, 29, 5, 126, 0, 191, 189, 58, 203, 226, 248,
        114, 8, 91, 5, 167, 3, 57, 35, 11, 118, 113, 228, 103, 214, 80, 214, 250, 24, 35, 32, 94, 6, 245, 9,
        193, 222, 16, 219, 126, 8, 122, 8, 28, 27, 50, 208, 234, 13, 17, 3, 201, 2, 216, 22, 192, 92, 41, 80},
       {"sort by column 0 ascending", "filter column 0 \"2\"", "the filter left no data row", "unsort",
        "show row 4", "editor kind 1 at 0,1 leave 1 change 2"},
       true, true},
      // A header edit, a cut, the unsort, undo: the cut's cells came back, and the header edit's
      // text was gone.
      {"undo of a cut after the unsort",
       {228, 39, 6, 68, 195, 9, 120, 162, 88, 163, 173, 149, 175, 129, 138, 146, 82, 144, 224, 22, 65, 36, 217, 118,
        35, 17, 60, 20, 150, 126, 236, 8, 170, 215, 31, 16, 9, 137, 32, 203, 158, 76, 26, 5, 97, 34, 197, 198,
        67, 95, 227, 2, 22, 202, 251, 200, 239, 227, 31, 16, 91, 112, 7, 149, 7, 192, 19, 8, 163, 29, 13, 8,
        68, 10, 53, 60, 33, 13, 24, 164, 23, 36, 196, 17, 19},
       {"header edit: Up, Q at 1,1", "cut 0,2-2,4", "unsort", "undo"},
       true, true},
      // The merged column's area split by a sort after a column move had carried it aside, a
      // filter leaving no data row, the footer shown: the unsort merged the remembered area
      // again over the last data row and the footer's row.
      {"a split area merged again into the footer's row by the unsort",
       {219, 88, 197, 150, 103, 200, 89, 97, 21, 185, 206, 220, 99, 213, 247, 111, 190, 216, 43, 102, 172, 183, 238,
        54, 64, 148, 183, 1, 150, 72, 14, 135, 97, 255, 208, 23, 165, 29, 24, 191, 230, 118, 225, 86, 159, 101, 66,
        11, 156, 16, 67, 27, 91, 18, 243, 89, 120, 240, 208, 45, 163, 88, 172, 136, 31, 232, 35, 139, 181, 154, 180,
        55, 164, 77, 211, 82, 0, 197, 253, 241, 143, 212, 92, 79, 157, 70, 229, 121, 111, 215, 121, 136, 230, 67, 122,
        54, 162, 29, 179, 212, 18, 120, 53, 83, 77, 8, 10, 6, 76, 24, 162, 118, 230, 154, 4, 228, 31, 31, 31,
        31, 17, 8, 154, 10, 123, 220, 16, 85, 147, 27, 212, 210, 247, 89, 31, 17, 17},
       {"move column 0 to 1", "sort by column 1 ascending", "the filter left no data row", "footer shown", "unsort"},
       true, true},
      // The merged column's area from row 1 into the footer's row, all rows marked: a right press
      // on the area's part in the footer's row selected nothing, and the current cell stayed in
      // the footer's row.
      {"a right press on an area reaching into the footer's row",
       {16, 199, 250, 39, 126, 169, 122, 22, 127, 93, 142, 155, 8, 8, 101, 17, 121, 242, 7, 28, 6, 70, 35,
        184, 138, 155, 244, 234, 142, 126, 3, 111, 3, 189, 7, 209, 7, 72, 16, 42, 192, 31, 38, 240, 187, 13},
       {"remove row 1", "row marks: Ctrl+A", "unsort", "clear marked rows", "hide row 4", "hide row 2",
        "sort by column 0 ascending", "footer shown", "right press on 1,1"},
       true, true},
      // An area merged over a row hidden since, its rows put together by the unsort with no
      // row hidden between them (merged again there), torn by a swap, brought back by another
      // unsort: the model had kept the area remembered for a later sort as if the first unsort
      // had left it split, and merged it again where the grid rightly merges nothing.
      {"an area the unsort merged again is not merged once more by a later one",
       {70, 200, 95, 121, 159, 95, 237, 230, 197, 131, 106, 187, 121, 140, 184, 195, 132, 237, 42, 115, 174, 133, 79,
        141, 218, 134, 61, 101, 100, 73, 244, 80, 207, 31, 71, 41, 80, 180, 31, 78, 95, 14, 64, 49, 247, 11, 153, 96,
        187, 42, 136, 248, 149, 203, 184, 22, 31, 102, 112, 141, 78, 81, 102, 150, 104, 250, 179, 113, 29, 87, 6,
        102, 9, 122, 146, 31, 13, 81, 64, 39, 83, 3, 236, 31, 10, 131, 228, 5, 177, 17, 11, 211, 8, 17},
       {"merge 1,1 1x3", "hide row 2", "insert row at 3", "unsort", "swap rows 2 3", "unsort"},
       true, true},
      // An area of a column since hidden, split by a sort with rows hidden and the footer shown,
      // its rows put back together by the unsort in the last data row and the footer's row: the
      // grid keeps it for a later sort, which merges it once the footer's row lies elsewhere; the
      // model had forgotten it once every row was shown to take the order.
      {"an area the unsort met in the footer's row waits for a later sort",
       {117, 221, 133, 224, 110, 68, 54, 37, 230, 207, 76, 91, 35, 21, 87, 243, 122, 28, 20, 6, 119, 78, 34, 96, 176,
        18, 166, 25, 193, 251, 106, 78, 133, 199, 51, 107, 206, 67, 187, 179, 16, 144, 240, 193, 174, 251, 40, 140,
        219, 216, 176, 135, 212, 11, 103, 170, 149, 55, 83, 147, 33, 108, 181, 206, 98, 173, 227, 120, 236, 163, 155,
        82, 127, 236, 177, 241, 194, 11, 21, 28, 142, 107, 255, 85, 3, 128, 5, 0, 8, 172, 3, 21, 7, 104, 3,
        7, 7, 224, 31, 8, 165, 5, 176, 3, 17, 4, 212, 35, 150, 23, 222, 135, 177, 25, 217, 216, 10, 50, 195,
        130, 16, 35, 167, 166, 14, 32, 63, 152, 118, 106, 19, 229, 35, 194, 17},
       {"show row 11", "sort by column 2 ascending", "unsort", "hide marked rows", "unsort"},
       true, true},
      // An area a sort split and remembers, merged again by a later sort over more rows than its own
      // (a taller area remembered long before): the sort's order taken from the grid, the model
      // forgot the smaller one, which the grid keeps, as its cells are merged otherwise, and merges
      // at the unsort once the taller area is split again.
      {"an area inside a taller one merged again waits",
       {141, 240, 179, 61, 175, 255, 254, 174, 11, 181, 197, 241, 193, 231, 161, 3, 177, 182, 47, 93, 168, 112, 93,
        192, 96, 20, 69, 113, 184, 86, 131, 31, 51, 190, 116, 174, 181, 186, 51, 11, 148, 17, 7, 160, 8, 240, 34,
        220, 1, 220, 35, 251, 119, 246, 92, 13, 31, 142, 217, 64, 47, 76, 122, 78, 52, 182, 33, 153, 5, 141, 30,
        180, 171, 61, 125, 219, 195, 103, 24, 29, 95, 7, 146, 16, 251, 51, 8, 79, 16, 57, 86, 27, 88, 198, 211,
        38, 8, 241, 10, 215, 64, 3, 242, 3, 241, 12, 14, 244, 17, 31, 5, 186, 30, 194, 214, 220, 155, 177, 6,
        22, 31, 36, 6, 151, 8, 227, 7, 186, 16, 148, 213, 17},
       {"sort by column 1 ascending", "unsort"},
       true, true},
      // Rows of the same texts told apart by a guess when the unsort's order was taken, an edit in
      // one of them, then undone, and a cut before the unsort undone into another of them than the
      // model had guessed: the model swapped the two rows' names but left the edit's record on the
      // old name, so its redo wrote into the other row.
      {"an edit after rows were told apart by a guess follows its row when the guess is mended",
       {189, 166, 58, 20, 130, 25, 164, 181, 6, 102, 14, 168, 174, 124, 131, 122, 67, 132, 87, 51, 140, 225, 79, 74,
        198, 216, 62, 23, 110, 9, 75, 201, 186, 65, 166, 34, 250, 22, 125, 16, 39, 24, 5, 209, 4, 168, 31, 5,
        239, 11, 11, 35, 10, 100, 207, 31, 6, 3, 7, 218, 21, 0, 22, 242, 53, 170, 30, 31, 17, 31, 35, 169,
        90, 186, 191, 152, 125, 222, 138, 19, 160, 5, 111, 16, 118, 6, 6, 195, 35, 255, 105, 170, 62, 108, 120,
        158, 231, 146, 255, 24, 171, 13, 241, 251, 16, 13, 68, 33, 227, 18, 18, 20, 20},
       {"sort by column 4: third click (unsort)", "header edit: Up, Q at 2,1", "undo", "the grid took a change back in a row identical to the one the model names", "redo", "redo"},
       true, true},
      // Two areas side by side in a row hidden by a filter (one over a hidden column), the columns of
      // their bases swapped while every row was hidden: the records lined up as an area of one's base
      // and the other's covered cell, and the row came back inside it.
      {"a column swap that tears the areas of a hidden row",
       {87, 138, 118, 87, 220, 39, 6, 43, 71, 131, 86, 178, 187, 29, 146, 160, 229, 239, 43, 251, 172, 93, 191, 74,
        87, 32, 216, 7, 210, 3, 148, 4, 115, 3, 27, 7, 170, 4, 191, 4, 71, 14, 0, 113, 52, 63, 4, 27, 13,
        75, 217, 74, 186, 10, 179, 86, 28, 1, 36, 159, 211, 12, 112, 20, 27, 156},
       {"merge 0,2 2x1", "merge 3,2 3x1", "the filter left no data row", "swap columns 0 4", "filter cleared"},
       true, true},
      // An area of the merged column merged again by the unsort over rows 1, 2 and 5 while rows 3
      // and 4, another of its areas, were hidden; every row hidden by a filter, two other columns
      // swapped: the check of the hidden rows' areas took the inner area's rows for the outer one's
      // and split it whole, where the rows between cut it in two when shown.
      {"an area around another hidden whole keeps its parts through a column swap",
       {255, 207, 104, 38, 220, 153, 89, 46, 44, 150, 127, 250, 66, 116, 57, 213, 139, 133, 214, 36, 167, 220, 0, 123,
        110, 190, 253, 24, 84, 56, 180, 89, 202, 203, 56, 223, 44, 23, 167, 71, 49, 235, 121, 162, 0, 28, 4, 148, 10,
        254, 24, 181, 26, 34, 189, 5, 48, 17, 28, 233, 198, 79, 155, 12, 75, 242, 28, 66},
       {"unsort", "the filter left no data row", "swap columns 3 2", "filter cleared"},
       true, true},
      // A paste, a cut of the marked rows leaving them all empty, the unsort's order taken from the
      // grid: the paste's undo wrote two texts into one empty row and one into the next; the model let
      // the row of one text claim the first of them by that one text, and put the two texts elsewhere.
      {"an undo into rows of the same texts placed by the fullest match first",
       {251, 45, 126, 56, 34, 169, 98, 210, 3, 115, 211, 179, 42, 2, 216, 190, 148, 73, 46, 67, 91, 150, 148, 54, 177,
        22, 145, 238, 62, 22, 116, 166, 204, 94, 168, 188, 68, 240, 82, 55, 200, 159, 8, 141, 31, 7, 183, 6, 225,
        10, 249, 28, 3, 109, 29, 170, 6, 92, 21, 216, 226, 141, 63, 145, 137, 31, 35, 232, 199, 166, 94, 232,
        229, 149, 135, 211, 98, 209, 17, 18},
       {"cut of the marked rows", "unsort", "undo"},
       true, true},
      // Found by the steps for check boxes, highlights, nodes, column marks, the whole-row filter
      // and select all: RemoveCheckedRows read the boxes by shown row while rows are hidden.
      {"RemoveCheckedRows under hidden rows",
       {111, 69, 130, 15, 23, 225, 64, 56, 135, 17, 9, 6, 105, 247, 196, 244, 52, 13, 30, 214, 212, 62, 16, 102, 120,
        25, 23, 131, 114, 1, 82, 54, 60, 57, 75, 154, 152, 177, 167, 135, 172, 146, 167, 199, 8, 183, 72, 129, 107, 109,
        140, 141, 243, 27, 76, 130, 194, 205, 216, 194, 35, 187, 41, 140},
       {"check boxes in column 5", "hide row 2", "remove the unchecked rows"}, true, true},
      // The sort by check boxes read them by shown row while a row was hidden.
      {"sort by the boxes under a hidden row",
       {161, 247, 135, 128, 26, 42, 129, 79, 98, 253, 40, 236, 135, 15, 210, 220, 200, 236, 180, 69, 112, 227, 65, 148,
        58, 17, 114, 211, 246, 26, 245, 205, 171, 130, 196, 190, 140, 149, 15, 235, 200, 188, 214, 80, 20, 70, 28, 39,
        148, 30, 68, 107, 10, 118, 93, 234, 232, 145, 11, 31},
       {"check boxes in column 0", "hide row 3", "sort by the boxes of column 0"}, true, true},
      // Ctrl+X of a marked column beside a hidden column emptied another column.
      {"cut of a marked column beside a hidden one",
       {176, 224, 139, 109, 33, 222, 132, 70, 229, 70, 22, 237, 133, 2, 95, 250, 71, 111, 196, 206, 163, 92, 91, 154,
        218, 134, 148, 43, 31, 49, 85, 106, 169, 64, 254, 251, 6, 147, 130, 79, 158, 105, 53, 78, 4, 86, 132, 171, 193,
        165, 13},
       {"hide column 0", "column marks: 0, cut"}, true, true},
      // The whole-row filter skipped the last column once a column was hidden.
      {"whole-row filter with a hidden column",
       {21, 197, 155, 255, 12, 26, 173, 80, 49, 141, 34, 140, 139, 183, 116, 87, 50, 242, 31, 187, 178, 94, 63, 149, 55,
        75, 194, 212, 179, 147, 120, 82, 228, 118, 9, 115, 215, 8, 151, 86, 143, 129, 225, 2, 216, 216, 100, 104, 81,
        164, 221, 37, 123, 96, 36, 166, 29, 183, 250, 244, 141, 179, 230, 121, 40, 79, 236, 157, 91, 74, 19, 18, 172,
        145, 12, 84, 155, 107, 2, 187, 251, 49, 235, 178, 108, 146},
       {"hide column 0", "whole-row filter \"a\""}, true, true},
      // A highlight of a row stayed at its shown place when rows were swapped.
      {"a row's highlight after a swap",
       {175, 196, 25, 246, 67, 211, 151, 103, 92, 185, 142, 23, 72, 89, 110, 42, 218, 136, 167, 230, 68, 176, 127, 135,
        172, 0, 75, 55, 250, 6, 19, 188, 44, 191, 69, 56, 152, 183, 181, 112, 251, 189, 192, 34, 56, 201, 206, 38, 4,
        238, 137, 87, 227, 195, 72, 83, 176, 1, 192, 144, 118, 159, 93, 172, 92, 252, 71, 23, 10, 233, 35, 192, 61, 135,
        151, 92, 247, 224, 149, 100, 163, 225, 67, 123, 219, 225, 19, 155, 4, 19, 33, 123, 30, 185, 229, 73, 221, 209,
        127, 159, 130, 83, 178, 146, 21, 85, 186, 41, 230, 143, 43, 59, 82, 63, 156, 144, 133, 35},
       {"highlight \"1\" (case) in row 4", "swap rows 3 8"}, true, true},
      // A highlight put on under a filter painted the rows the filter hid once they showed.
      {"a highlight under a filter",
       {153, 191, 80, 91, 81, 183, 13, 76, 161, 71, 82, 24, 109, 92, 176, 253, 160, 45, 236, 125, 132, 34, 140, 129, 74,
        37, 245, 231, 212, 81, 91, 152, 248, 145, 67, 70, 171, 114, 242, 178, 227, 187, 167, 100, 200, 5, 208, 117},
       {"highlight \"a\"", "filter cleared"}, true, true},
      // A contracted node's row swapped, removed or cleared: its rows stayed hidden for good.
      {"swap of a contracted node's row",
       {70, 219, 7, 165, 248, 184, 50, 193, 12, 71, 114, 19, 159, 74, 55, 211, 187, 91, 73, 224, 49, 181, 73, 8, 180,
        158, 207, 14, 92, 244, 104, 186, 202, 22, 131, 219, 99, 199, 55, 241, 211, 253, 156, 141, 165, 210, 178, 207,
        250, 195, 30, 60, 44, 174, 87, 249, 171, 163, 234, 226, 31, 210, 108, 133, 80, 193, 135, 220, 41, 99, 95, 235,
        216, 239, 221, 117, 110, 153, 41, 247, 106, 230, 78},
       {"node at 3 over 3, contracted", "swap rows 3 4 (the node's row)", "expand all"}, true, true},
      {"removal of a contracted node's row",
       {213, 115, 236, 253, 34, 40, 96, 105, 113, 152, 213, 211, 97, 94, 94, 248, 241, 203, 155, 69, 148, 206, 151, 221,
        193, 234, 151},
       {"node at 4 over 2, contracted", "remove row 4 (the node's row)"}, true, true},
      {"clear of a contracted node's row",
       {9, 125, 228, 15, 64, 113, 123, 156, 217, 221, 240, 157, 113, 250, 8, 73, 0, 234, 40, 246, 164, 115, 16, 100,
        239, 139, 54, 88, 107, 122, 62, 33, 200, 100, 206, 177, 179, 54, 77, 93, 77, 41, 90, 12, 242},
       {"node at 3 over 2, contracted", "clear rows 3 count 1 (the node's row)"}, true, true},
      // Ctrl+A in an editable grid left the editor open on the last cell.
      // A Space toggled a check box with editing on; the next editor opened by F2 (a spin edit)
      // took the Space as its first character, so the typed "12" read " 12" and was not stored.
      {"a spin edit after a Space on a check box",
       {37, 235, 140, 72, 255, 137, 203, 133, 79, 192, 144, 129, 204, 71, 237, 252, 134, 25, 178, 20, 254, 101, 146,
        233, 241, 183, 65, 219, 149, 203, 7, 77, 200, 75, 76, 43, 20, 30, 36, 103, 7, 45, 196, 57, 182, 96, 233, 82,
        214, 198, 194},
       {"check boxes in column 2", "check box of row 4 clicked, then Space", "check boxes taken off",
        "editor kind 1 at 1,3 leave 3 change 2"},
       true, true},
      // A mark put on a cell, the cell stream read into the grid: the mark painted over the text
      // read where the marked cell had stood.
      {"a mark after a file read into the grid",
       {126, 92, 126, 245, 182, 56, 251, 150, 125, 65, 22, 180, 59, 40, 250, 241, 248, 117, 91, 161, 221, 220, 128, 188,
        238, 187, 216, 202, 184, 221, 62, 234, 124, 129, 184, 227, 139, 165, 19, 230, 119, 137, 208, 56, 49, 191, 104,
        250, 182, 50, 241, 40, 43, 184, 113, 18, 84, 202, 43, 136, 33, 214, 49, 217, 10, 67, 225, 151, 164, 146, 241,
        16, 176, 206},
       {"file cells", "mark \"b\" in cell 4,7", "swap rows 4 6", "file cells read into the grid"},
       true, true},
      // A contracted node over the last rows, its row cleared: the clear emptied every row of the node.
      {"a clear of a contracted node's row at the end",
       {250, 233, 241, 117, 197, 34, 249, 116, 26, 72, 32, 62, 201, 25, 39, 160, 117, 27, 176, 153, 148, 248, 68, 229,
        209, 210, 239, 64, 34, 102, 127, 22, 232, 35, 246, 194, 226, 225, 137, 77, 63, 101, 130, 25, 124, 66, 126, 118,
        123, 107, 135, 160, 233, 227, 101, 1, 54, 201, 119, 208, 190, 66, 240, 5, 15, 161, 61, 252, 220, 199, 197, 178,
        180, 224, 194, 183, 182, 208, 134, 244, 167, 9, 54, 126, 56, 162, 228, 64, 248, 18, 47, 138, 40, 44, 203, 253,
        32, 97, 41, 51, 184, 150},
       {"node at 7 over 3, contracted", "clear rows 7 count 1 (the node's row)"},
       true, true},
      {"select all leaves an editor open",
       {168, 15, 237, 72, 22, 43, 210, 75, 104, 7, 162, 177, 95, 75, 213, 47, 63, 31, 218, 148, 124, 116, 37, 167, 195,
        102, 4, 170, 107, 51, 103, 38, 234, 33, 58, 124, 255, 67, 69, 88, 196, 46, 198, 95, 211, 121, 31, 194, 224, 231,
        49},
       {"select all"}, true, true},
      // The merged column's area over the last data row and the footer's row, Ctrl+A: the
      // selection, widened over the last cell's area, took in the footer's row.
      {"select all over an area reaching into the footer's row",
       {134, 84, 72, 187, 38, 204, 99, 239, 105, 232, 15, 188, 248, 215, 124, 246, 209, 13, 162, 165, 106, 1, 218, 170,
        117, 161, 195, 115, 91, 115, 44, 63, 90, 168, 217, 243, 186, 228, 85, 180, 179, 239, 173, 156, 13, 219, 33, 196,
        59, 139, 94, 154, 49, 162, 229, 48, 76, 134, 95, 40},
       {"sort by column 4 ascending", "footer shown", "select all"}, true, true},
      // An area based in the node column, a node added and contracted and a filter put on by the
      // node change step: the model took the current cell left in the area for a covered cell,
      // as if the grid held no node (left open while it holds one).
      {"the current cell in an area of the node column, the node change step's node held",
       {72, 240, 45, 209, 154, 238, 7, 157, 24, 156, 229, 165, 154, 165, 248, 187, 203, 21, 233, 238, 145, 103, 93, 232,
        31, 224, 85, 87, 92, 164, 7, 160, 230, 197, 4, 80, 103, 121, 168, 206, 247, 41, 253, 60, 203, 224, 72},
       {"hide column 0", "merge 1,4 3x2", "node at 4 over 2, contracted", "filter column 0 \"-3\""}, true, true},
      {"the current cell in an area of the node column, the node change step's node held (2)",
       {69, 226, 140, 183, 152, 87, 95, 220, 76, 12, 197, 242, 153, 145, 1, 78, 16, 250, 193, 149, 84, 224, 210, 36,
        174, 202, 153, 13, 215, 164, 41, 181, 157, 242, 121, 221, 179, 73, 223, 53, 133, 53, 78, 239, 244, 30, 40, 116,
        176, 220, 160, 89, 42, 169},
       {"merge 0,3 2x3", "node at 4 over 3, contracted", "filter column 1 \"2\""}, true, true},
      // A column highlighted, then grouped by and ungrouped, a row inserted: the model kept the
      // column's highlight for the new row, though the column it was put on went with the grouping
      // and the ungroup put back a new one.
      {"a highlighted column grouped by and ungrouped, a row inserted",
       {136, 202, 70, 231, 31, 119, 48, 99, 41, 195, 127, 178, 65, 204, 37, 238, 142, 112, 87, 193, 126, 62, 20, 62,
        19, 77, 105, 186, 223, 53, 121, 211, 125, 42, 1, 135, 217, 4, 231, 61, 98, 112, 95, 152, 220, 156, 230, 209,
        130, 16, 104, 238, 182, 97, 203, 175, 79, 223, 233, 161, 195, 250, 134, 118, 7, 81, 236, 187, 95, 237, 103,
        213, 95, 221, 7, 79, 209, 123, 52, 249, 96, 13, 95, 56, 187, 209, 94, 54, 185, 2, 232, 35, 120, 77, 245, 55,
        243, 24, 211, 49, 236, 203, 78, 23, 229, 255, 20, 174, 114, 160, 63, 168, 30, 70, 15, 43, 132, 216, 72, 97},
       {"highlight \"b\" in column 0", "swap columns 1 0", "group column 1", "insert row at 3"}, true, true},
      // The column beside the grouped one hidden, no other shown but column 0: the group values
      // were written past the grid's last column and lost, and the ungroup emptied the column.
      {"grouped with no column shown beside the node column",
       {128, 36, 185, 11, 133, 183, 3, 132, 63, 241, 151, 15, 55, 169, 225, 104, 79, 115, 193, 11, 103, 123, 130, 19,
        207, 197, 91, 96, 40, 144, 139, 98, 29, 80},
       {"hide column 2", "group column 1", "ungroup; every row and column shown"}, true, true},
      // Two columns, the second grouped: the group values wait past the last column, and the
      // ungroup must read them from there (a first mend of the case above looked elsewhere).
      {"grouped with column 0 the only one left",
       {245, 212, 226, 171, 223, 172, 248, 180, 17, 65, 249, 197, 3, 91, 96, 166, 106, 114, 74, 137, 216, 97, 141, 9,
        109, 189, 26, 142, 250, 233, 102, 98, 79, 98, 10, 119, 178},
       {"remove column 1", "group column 1", "ungroup; every row and column shown"}, true, true},
      // Check boxes put on beside the merged column's areas (a cell of an area gets none), then
      // a sort by the boxes: rows of the same texts, some with a box and some without, were told
      // apart by the model's guess, which took a row without a box for one with.
      {"a sort by the boxes among rows of the same texts, not all of them boxed",
       {128, 28, 158, 86, 234, 5, 15, 31, 51, 107, 148, 83, 90, 67, 52, 157, 184, 140, 73, 176, 247, 61, 101, 114, 111,
        116, 184, 219, 112, 117, 93, 234, 81, 109, 219, 3, 65, 251, 202, 26, 4, 131, 249, 181, 166, 15, 33, 6, 43, 236,
        58, 29, 67, 247, 133, 97, 135, 193, 16, 227, 242, 7, 173, 98, 8, 55, 51, 95, 235, 103, 213, 129, 124, 253, 88,
        247, 191, 157, 163, 126, 247, 88, 135, 72, 181},
       {"check boxes in column 1", "check box of row 1 clicked", "sort by the boxes of column 1"}, true, true},
      // The same word highlighted in a cell twice (a row hidden and shown between): the cell was
      // painted with the highlight inside itself, and the text after it highlighted too.
      {"a word highlighted twice in one cell",
       {70, 219, 7, 165, 248, 184, 50, 193, 12, 71, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220,
        220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220,
        220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220,
        220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220,
        220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 114, 19, 159,
        74, 55, 211, 187, 91, 73, 224, 49, 181, 73, 8, 0, 0, 0, 83, 92, 254, 255, 255, 255, 255, 255, 255, 15, 244,
        104, 92, 83, 179, 213, 113, 16, 96, 154, 94, 158, 221, 114, 78, 142, 226, 8, 185, 81, 168, 59, 58, 10, 6, 58,
        119, 73, 182, 93, 161, 225, 45, 147, 122, 175, 62, 120, 30, 41, 99, 95, 235, 216, 239, 221, 117, 110, 153,
        41, 247, 106, 230, 78},
       {"highlight \"a\" in cell 0,4", "hide row 4", "highlight \"a\" in cell 0,5", "show row 4",
        "highlight \"a\" in cell 0,4"},
       true, true},
      // An area merged over rows that a sort split and remembered (rows of the same texts among
      // them, so the model only guessed where they went), then another merged by hand over some
      // of its cells, and the unsort by a third click: the grid put the older area together
      // first, and the model had given the cells to the newer one.
      {"an area put together again over cells of a newer one",
       {191, 237, 118, 20, 127, 82, 253, 113, 182, 253, 64, 32, 76, 197, 18, 254, 178, 94, 223, 155, 216, 168, 87,
        204, 200, 143, 250, 209, 108, 78, 115, 104, 232, 57, 185, 197, 155, 85, 237, 105, 160, 223, 218, 154, 214, 94,
        78, 97, 19, 121, 84, 197, 63, 92, 156, 55, 120, 55, 171, 220, 111, 5, 165, 134, 100, 162, 111, 237, 35, 184,
        229, 201, 5, 76, 205, 77, 116, 230, 86, 166, 188, 86, 166, 143, 183, 194, 3, 149, 236, 149, 129, 88, 170, 158,
        72, 142, 172, 55, 245, 76, 170, 34, 189, 250, 246, 222, 59, 93, 38, 107, 194, 44, 212, 225, 155, 196, 209,
        248},
       {"merge 0,2 3x3", "sort by the boxes of column 1", "merge 2,1 1x3", "sort by column 1: third click (unsort)"},
       true, true},
      // Check boxes beside a one-row area, a sort by them: the merged column merged again over
      // the area's covered cell and two boxes below it, which read the area's text since; the
      // model read each box's own text.
      {"boxes covered by the merged column after a sort by them",
       {1, 154, 127, 125, 151, 11, 245, 40, 183, 170, 11, 199, 51, 220, 121, 74, 196, 87, 106, 174, 210, 16, 248, 189,
        115, 79, 211, 155, 1, 154, 227, 73, 70, 67, 191, 228, 69, 175, 236, 2, 100, 48, 45, 138, 171, 3, 12, 205, 228,
        244, 38, 103, 18, 50, 59, 64, 1, 173, 133, 50, 80, 234, 210, 108, 108, 192, 120, 189, 222, 218, 198, 174, 228,
        29, 242, 253, 14, 172, 89, 87, 94, 16, 113, 95, 69, 80, 34, 153, 183, 52, 184, 25, 167, 130, 89, 67, 251, 59,
        156, 184, 218, 174, 174, 187, 193, 229, 170, 156, 166, 123, 67, 224, 190, 160, 173, 106, 242, 36, 192, 106},
       {"merge 0,1 3x1", "check boxes in column 1", "sort by the boxes of column 1"}, true, true},
      // An area merged over rows that a sort by check boxes split and remembered; the boxes taken
      // off, a row moved and a mark put on the column, a sort by that column brought the area's
      // rows together again.
      {"an area remembered by a sort, its rows together after the next",
       {191, 154, 235, 150, 94, 150, 103, 115, 106, 159, 248, 133, 105, 133, 1, 13, 149, 112, 49, 200, 44,
        221, 6, 29, 30, 242, 8, 81, 189, 15, 26, 68, 232, 45, 166, 21, 103, 115, 194, 74, 124, 75, 159, 13,
        118, 49, 157, 3, 119, 61, 205, 244, 36, 132, 124, 235, 153, 169, 94, 56, 7, 194, 205, 119, 255, 172,
        37, 113, 213, 66, 154, 123, 11, 126, 237, 221, 59, 79, 201, 155, 79, 187, 112, 80, 111, 203, 130, 181,
        82, 12, 226, 164, 43, 56, 222, 27, 25, 45, 160, 168, 240, 225, 20, 232, 82, 169, 89, 46, 5, 153, 68,
        76, 188, 152, 53, 31, 35, 95, 251, 46, 146, 99, 244, 45, 193, 165, 186, 132, 142, 143, 154, 7, 129,
        50, 239, 10, 182, 131, 129, 171, 2, 49, 105, 207, 210, 142, 122, 150, 3, 120, 102, 86, 141, 85, 54,
        181, 208, 175, 171, 230, 103, 232, 99, 241, 44, 80},
       {"merge 1,3 1x2", "move column 2 to 3", "sort by the boxes of column 3", "check boxes taken off",
        "move row 2 to 4", "mark \"x\" in column 3", "sort by column 3 descending"},
       true, true},
      // Rows of the same texts told apart by the unsort's order taken from the grid, one of them
      // the row a paste wrote; cleared since, it was told apart again from others by the order
      // taken after a contracted node: the paste's undo went to the row the first guess placed,
      // which the model no longer counted among those guessed apart from the one it named.
      {"an undo into rows guessed apart twice, their texts differing since",
       {40, 173, 56, 85, 161, 242, 111, 159, 193, 253, 254, 192, 155, 31, 172, 221, 159, 96, 56, 106, 223, 75, 113, 32,
        62, 179, 115, 64, 38, 75, 139, 195, 102, 162, 103, 34, 120, 184, 92, 140, 201, 246, 66, 10, 113, 102, 160, 232,
        213, 245, 235, 188, 119, 186, 46, 61, 42, 209, 18, 1, 133, 244, 24, 71, 106, 88, 10, 79, 138, 94, 93, 118, 212,
        19, 152, 34, 235, 209, 245, 131, 49, 42, 113, 149, 80, 153},
       {"copy 0,2-1,4 paste at 0,8", "unsort", "clear rows 2 count 2", "node at 2 over 2, contracted",
        "contracted node: rows of the same texts taken in the grid's order",
        "the grid took a change back in a row identical to the one the model names", "undo"},
       true, true},
      // Rows of the same texts (check boxes' Y left behind), told apart by a guess after an
      // ungroup; a paste undone, the unsort moved the pasted row among its twins, a clear wrote
      // over it there, and the redo went with its row: the model kept naming the row where it stood.
      {"a redo after an unsort of identical rows, its row written over since",
       {40, 25, 202, 172, 234, 103, 4, 105, 241, 239, 107, 231, 160, 98, 209, 245, 14, 140, 31, 204, 214, 200, 54, 56,
        162, 109, 106, 114, 37, 95, 75, 94, 80, 183, 30, 167, 92, 127, 119, 71, 140, 247, 231, 250, 8, 77, 95, 30, 140,
        98, 125, 133, 159, 178, 219, 150, 252, 203, 189, 134, 34, 89, 187, 246, 39, 255, 219, 51, 25, 251, 111, 85,
        241, 77, 173, 25, 68, 135, 252, 193, 130, 197, 206, 3, 165, 254, 244, 66, 170, 231, 199, 246, 86, 255, 199,
        242, 79, 179, 181, 118, 178, 33, 155},
       {"check boxes in column 1", "group column 1", "copy 0,1-1,4 paste at 0,4", "undo", "unsort",
        "clear selection 0,4-1,5", "redo"},
       true, true},
  };
  // The rows not marked Mended run with the model leaving the mended results open, as they were
  // found.
  TSequenceSwitches switches;
  switches.MendedBehaviour = false;
  switches.MergedColumn = false;
  TGridSequence plain(switches);
  switches.MergedColumn = true;
  TGridSequence merged(switches);
  switches.MendedBehaviour = true;
  TGridSequence mendedMerged(switches);
  switches.MergedColumn = false;
  TGridSequence mended(switches);
  for (const TKept& k : kept) {
    WriteToCorpus(k.Bytes, "kept-" + std::to_string(&k - kept + 1));
    TGridSequence& sequence = k.Mended ? (k.MergedColumn ? mendedMerged : mended) : k.MergedColumn ? merged : plain;
    EXPECT_EQ(sequence.Run(k.Bytes), "") << k.Fault;
    // The log holds the set-up and then one line a step (a few steps note more than one).
    std::vector<std::string> log(sequence.Log().begin() + 1, sequence.Log().end());
    auto at = log.begin();
    for (const std::string& step : k.Steps) {
      at = std::find(at, log.end(), step);
      if (at == log.end()) {
        std::string made;
        for (const std::string& line : log) made += "\n  " + line;
        ADD_FAILURE() << k.Fault << ": the sequence no longer makes the step \"" << step << "\"; it made:" << made;
        break;
      }
      ++at;
    }
  }
}
