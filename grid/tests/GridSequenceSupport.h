#pragma once
// Random sequences of what a user does to a grid, each step checked against a plain model.
//
// TGridSequence drives a real grid on a shown form (keys, clicks and editors through the test
// support's simulated input; menu commands through the grid's calls) through the steps a
// byte string chooses, and after every step compares each real cell's stored text, each shown
// cell's displayed text and merged area, the hidden rows and columns and the fixed rows with a
// model of its own (GridSequenceModel.h), which computes what the user must see from the
// grid's documented rules without asking the grid. Where a result is left open (rows a sort
// cannot tell apart, where hidden rows stand after a move, a grouping's rows) it checks what
// must hold and takes the grid's answer. The unit tests run it with fixed seeds; the fuzz
// target fuzz_gridsequence lets the fuzzer's input choose the steps.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Steps and formats the generator can leave out (each on unless said otherwise).
struct TSequenceSwitches {
  // Editing through the in-place text editor (F2, a typed first character, a double click;
  // left by Enter, Tab, Escape, a click on another cell or the focus moving away).
  bool Edits = true;
  // Editing through the other editor kinds (spin, float spin, combo list and edit, date
  // picker, edit button), with and without a change, Enter moving on to the next cell.
  bool EditorKinds = true;
  // Sorts that split areas merged over several rows (SortSettings.AutoColumnMerge).
  bool SortsSplittingMerges = true;
  // A merged column (MergedColumns): its runs of equal texts merged, again after each sort.
  bool MergedColumn = true;
  // Round trips through the files (every format below that is on).
  bool Files = true;
  bool CsvFiles = true;
  bool TextGridFiles = true;
  bool CellStreamFiles = true;
  // The cell stream of a grid with hidden columns.
  bool CellStreamWithHiddenColumns = true;
  bool XmlFiles = true;
  bool XmlWithHiddenCells = true;
  bool WorkbookFiles = true;
  // Expect the grid's sound behaviour where it was mended: a highlight changes only what the
  // screen shows (sorts, filters, merged columns, calculations and replace read a cell's value
  // without the highlight's tags), disjunct row marks go with their rows, the unsort's
  // cross-reference follows rows inserted and removed, a clear that cuts an area splits it
  // first, and the editable combo tells typed text by OnComboChange. Off, the model leaves those
  // open: it takes the grid's marks and unsort order there and does not check the rest.
  bool MendedBehaviour = true;
};

class TGridSequence {
public:
  explicit TGridSequence(const TSequenceSwitches& Switches = {});
  ~TGridSequence();
  TGridSequence(const TGridSequence&) = delete;
  TGridSequence& operator=(const TGridSequence&) = delete;

  // Runs the steps Bytes choose on a fresh grid (on a form shown for the run); the first
  // difference between grid and model with the steps that led to it, or empty when none.
  std::string Run(const std::vector<uint8_t>& Bytes);
  // The steps the last run made, one line each, and the bytes each took.
  const std::vector<std::string>& Log() const;
  const std::vector<std::pair<size_t, size_t>>& StepBytes() const;
  // Steps run over the object's life.
  int64_t StepsRun() const;
  // For each step kind, how many steps ran in each state (an area's base row hidden, a covered
  // row hidden, a filter on, a filter leaving no row, grouped, nodes contracted, the footer
  // shown, texts highlighted, sorted), over the object's life; one line per kind.
  std::string StateTable() const;

  struct TState;

private:
  TSequenceSwitches FSwitches;
  std::unique_ptr<TState> F;
};

// The bytes of a random sequence of about Steps steps from a seed.
std::vector<uint8_t> RandomSequence(uint32_t Seed, int Steps);
// The fewest whole steps of a failing sequence that still fail (each step left out in turn
// while the rest fails); the sequence itself when it does not fail.
std::vector<uint8_t> ShrinkSequence(TGridSequence& Sequence, const std::vector<uint8_t>& Bytes);
