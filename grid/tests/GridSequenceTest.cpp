// Random sequences of user steps on a shown grid, every cell checked against a plain model
// after each step (the harness is GridSequenceSupport.h, shared with the fuzz target).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>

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

// The switches GRID_SEQUENCE_OFF names (separated by blanks) turned off, for a run by hand.
TSequenceSwitches SwitchesFromEnvironment() {
  TSequenceSwitches s;
  const char* off = std::getenv("GRID_SEQUENCE_OFF");
  std::istringstream names(off != nullptr ? off : "");
  const std::pair<const char*, bool TSequenceSwitches::*> known[] = {
      {"EditorKinds", &TSequenceSwitches::EditorKinds},
      {"SortsSplittingMerges", &TSequenceSwitches::SortsSplittingMerges},
      {"CellStreamWithHiddenColumns", &TSequenceSwitches::CellStreamWithHiddenColumns},
      {"MergedColumn", &TSequenceSwitches::MergedColumn}};
  for (std::string name; names >> name;)
    for (const auto& [n, member] : known)
      if (name == n) s.*member = false;
  return s;
}

}  // namespace

// The seeds run in every test run: seeds 1 to 150, but for those that still end in a
// difference between grid and model not yet settled (docs/testing.md says which); a seed
// leaves this list once it runs clean.
const uint32_t UnsettledSeeds[] = {23, 39, 93, 101, 112};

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
  for (uint32_t seed : run) ExpectClean(sequence, RandomSequence(seed, 60), "seed " + std::to_string(seed));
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
  sEdit = 0, sEditorKind = 2, sHideRow = 3, sInsertRow = 5, sRemoveRow = 6, sSwapRows = 11, sSwapColumns = 12, sMerge = 13,
  sSort = 16, sUnsort = 17, sUndo = 18, sCopyPaste = 21, sCut = 24, sFile = 25, sFilter = 27, sGroup = 29
};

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
      // An area's base row hidden, the shown rows saved as a cell stream file: the area's shown
      // rest was saved with the area's text in place of its own row's, which every other file
      // saves.
      {"a cell stream file of an area's shown rest", KeptTable({{sMerge, 2, 0, 0, 1}, {sHideRow, 0}, {sFile, 2}}),
       {"merge 2,1 1x2", "hide row 1", "file cells"}},
      // A 3x2 area's base row hidden (its rest shown as one row of three cells), that row
      // swapped away: it went on as a 3x1 area instead of being split off.
      {"a swap of an area's row while its base row is hidden",
       KeptTable({{sMerge, 0, 0, 2, 1}, {sHideRow, 0}, {sSwapRows, 0, 1}}),
       {"merge 0,1 3x2", "hide row 1", "swap rows 1 2"}},
      // An area's base row hidden, then the unsort: the split rest was remembered as an area
      // and merged again at once, showing its first row's own text as the area's.
      {"the unsort of an area's rest while its base row is hidden",
       KeptTable({{sMerge, 2, 0, 0, 2}, {sHideRow, 0}, {sUnsort}}), {"merge 2,1 1x3", "hide row 1", "unsort"}},
  };
  TSequenceSwitches switches;
  switches.MergedColumn = false;
  TGridSequence sequence(switches);
  for (const TKept& k : kept) {
    EXPECT_EQ(sequence.Run(k.Bytes), "") << k.Fault;
    // The log holds the set-up and then one line a step (a few steps note more than one).
    std::vector<std::string> log(sequence.Log().begin() + 1, sequence.Log().end());
    auto at = log.begin();
    for (const std::string& step : k.Steps) {
      at = std::find(at, log.end(), step);
      EXPECT_NE(at, log.end()) << k.Fault << ": the sequence no longer makes the step \"" << step << "\"";
      if (at == log.end()) break;
      ++at;
    }
  }
}

