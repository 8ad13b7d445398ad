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
//
// The steps, and what the model computes. The steps are what a user does: edits through the
// in-place editor and each way of leaving it, the other editor kinds and the combo's pick, a
// header edit attempt, hiding and showing rows and columns, inserting, removing, moving and
// swapping rows and columns, merging and splitting, header-click sorts (a third click unsorts) and
// the unsort, undo and redo, clipboard copy, cut and paste (also of text from elsewhere, its lines
// ending in LF, CR LF or CR, and in the grid's own cell format), filters (also one that leaves no
// data row), groups, nodes (some steps run while one is contracted), the floating footer, Find's
// highlighting, round trips through the files and a file read into the grid that holds cells,
// every clear (a rectangle, rows, columns, their data cells, the selection), disjunct row marks
// (one by one or by Ctrl+A, under filters and hidden rows, then rows hidden, filtered, sorted,
// moved, inserted and removed while marked, then the marked rows removed, cleared, cut, copied or
// hidden), Replace (also while a highlight is on), ColumnSum, and presses on a covered cell of an
// area (a right press with SelectOnRightClick, a double click that edits the area, a click on a
// "cell://" link to it); with plain and hostile cell texts (delimiters, quotes, line breaks of
// each kind, TAB, control characters).
//
// The model computes: a sort's order, the unsort (every row, hidden ones too, back where it stood
// when the sort's cross-reference was taken; hidden rows stay hidden), which rows a filter hides,
// the merged areas after every structure change, the areas a later sort merges again once a sort
// split them outside the merged column (where two of them reach over the same cells, the one split
// first), what an area shows while its base row is hidden, what each editor kind stores (the item
// a list combo's keys pick, the date the picker's Up steps to), what undo and redo write back and
// whether anything can be undone or redone at all (CanUndo, CanRedo), the row order after an
// ungroup, the events OnComboChange and OnClickSort in their order, what a paste and each file
// format carry, what a clear empties and which areas it splits, which rows carry marks, what
// Replace changes and counts, what ColumnSum adds up, and that the current cell is never a covered
// cell.
//
// Left open (checked for what must hold, the grid's answer taken): the order of rows a sort's
// comparison cannot decide, where a text that does not convert entirely lands among the numbers of
// a column sorted as numbers, where hidden rows stand after a move, the current cell inside an
// area based in the node column while the grid holds a node, or in the footer's row, whose base
// cannot be current, the rows of a grouping, the unsort's order once rows were inserted or removed
// after its cross-reference was taken, whose entries then no longer say where a row stood, or once
// an order taken from the grid since told rows of the same texts apart, which texts alone cannot
// do; then too whether a later sort merges again an area a sort split over such rows. Where a
// state is costly to follow (grouped; such an unsort with rows hidden, which may move them too) it
// shows everything again and compares whole.
//
// MendedBehaviour (on by default, in the random run and the fuzz target; the kept sequences found
// with it off run with it off) makes the model expect the sound behaviour where the grid was
// mended (a highlight changes only what the screen shows, marks go with their rows, the unsort's
// cross-reference follows rows inserted and removed while a sort after such rows takes it anew, a
// clear over an area splits it, the editable combo tells typed text): off, the model leaves those
// results open.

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
