#pragma once
// The sequence test's model of a grid: what a user must see after each step, computed from the
// grid's documented rules alone (never from the grid's answers). Every real row (hidden ones
// too) over every real column; each cell with its own text and the merged area it belongs to.
//
// An area is the set of cells carrying its number: real columns Col .. Col+W-1 over its member
// rows. A row hidden when the area was merged lies between members without being one; it cuts
// the area when it shows again. The area's text is its base cell's (first column, first member
// row), wherever its rows are; covered cells keep their own texts.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/rtl/SysUtils.h"

namespace sequence {

struct TCellM {
  String Text;
  int Area = -1;
  bool operator==(const TCellM&) const = default;
};

struct TRowM {
  std::vector<TCellM> Cells;
  bool Hidden = false;
  // The filter level that hid the row (0: hidden by the user, by a node, or shown).
  int Level = 0;
  // The row's identity: the undo history and the unsort follow it.
  int Id = 0;
  // The row's disjunct mark: it goes wherever the row goes.
  bool Marked = false;
};

struct TAreaM {
  int Id = -1, Col = 0, W = 0;
  std::vector<int> Rows;  // member real rows, ascending
};

// A recorded change of the undo history: the cell by its row's and column's identity.
struct TChangeM {
  int ColId, RowId;
  String Before, After;
  int Structure = 0;  // structure changes made before it was recorded
  int Taken = 0;      // row orders taken from the grid before it was recorded
};

struct TModel {
  std::vector<TRowM> Rows;
  std::vector<bool> ColHidden;
  std::vector<int> ColIds;
  int FixedRows = 1;
  int NextRowId = 1, NextColId = 1, NextArea = 1;
  // The last row is the floating footer's row (fixed) while the footer shows.
  bool Footer = false;

  int Cols() const { return static_cast<int>(ColHidden.size()); }
  int RowTotal() const { return static_cast<int>(Rows.size()); }
  int ShownRows() const;
  int ShownCols() const;
  int RealRow(int Displ) const;
  int DisplRow(int Real) const;
  int RealCol(int Displ) const;
  int DisplCol(int Real) const;
  int RowIndexOf(int Id) const;
  int ColIndexOf(int Id) const;
  // Checked: a cell outside the model is a fault of the harness, reported as the step's.
  TCellM& At(int Col, int Row) { return Rows.at(Row).Cells.at(Col); }
  const TCellM& At(int Col, int Row) const { return Rows.at(Row).Cells.at(Col); }
  // The first and the last display row a user can change (below the header, above a footer).
  int FirstDataRow() const { return FixedRows; }
  int LastDataRow() const { return ShownRows() - 1 - (Footer ? 1 : 0); }
  bool NoDataRows() const { return LastDataRow() < FirstDataRow(); }

  // ---- Areas
  std::set<int> AreaIds() const;
  TAreaM Area(int Id) const;
  std::vector<int> ShownMembers(const TAreaM& A) const;
  String AreaText(const TAreaM& A) const { return At(A.Col, A.Rows.front()).Text; }
  // What a shown cell shows: its area's text, else its own.
  String Shown(int Col, int Row) const;
  // The real cell a write through (Col, Row) changes: the area's base, hidden or not.
  std::pair<int, int> WriteCell(int Col, int Row) const;
  // Merge-aware text of a display row, and a write through it.
  String Get(int Col, int DisplayRow) const { return Shown(Col, RealRow(DisplayRow)); }
  void Set(int Col, int DisplayRow, const String& Text);
  void Merge(int Col, int W, const std::vector<int>& Rows);
  void SplitArea(int Id);
  // Areas with more than one member row and one shown among the data rows (a header sort
  // splits them; what is merged over the header or the footer row alone stays, as those rows
  // do not move).
  std::vector<int> TallShownAreas() const;
  // A row shown again that lies between members of an area it is no member of cuts the area
  // around it: the members above go on as the area, those below as an area of their own based
  // at their first row (or single cells where one cell is left); every cell keeps its text.
  void CutAround(int Row);
  bool AnyHiddenRow() const;
  bool AnyHiddenCol() const;

  // ---- Structure changes by the rule for merged areas: a change that would tear an area apart
  // splits it first and every cell keeps its own text. An insert strictly inside an area splits
  // it, one before its base or after its end moves it whole; a removal of some of its rows
  // (columns) splits it, of all removes it; a swap or a move of one of its rows (columns) splits
  // it, unless the area lies in that one row (column) and goes with it; a row (column) moved
  // strictly inside an area splits that area too.
  // While rows of an area are hidden the area spans its shown rows alone (as the grid holds it).
  void InsertRowAt(int Real);
  void RemoveRowAt(int Real);
  void InsertColAt(int Real);
  void RemoveColAt(int Real);
  // Splits the areas of more than one column that Col is part of.
  void SplitWideAreasOfCol(int Col);
  // Leaves Row's areas as a move or swap of Row takes them: see the .cpp.
  void TakeAreasAlongWithRow(int Row);
  void SwapRowsAt(int A, int B);
  void SwapColsAt(int A, int B);
  void MoveRowTo(int From, int To);
  // The rows (ids) from the first to the last row of each area with a hidden row, by area.
  std::map<int, std::vector<int>> RunsWithHiddenRows() const;
  // Where hidden rows stand after a move is the grid's choice: an area with a hidden row whose
  // rows no longer run as in Before (other rows between, another order) was torn and is split,
  // but for one whose base row is its only shown row, which stays in that row without its
  // hidden rows.
  void SplitTornRuns(const std::map<int, std::vector<int>>& Before);
  // Splits the areas From is part of and moves it; an area it lands inside stays merged until
  // SplitAreasApart, as where hidden columns stand after a move is the grid's choice.
  void MoveColTo(int From, int To);
  // A column that came to lie between an area's columns, or an area's column put apart from the
  // others, is a structure change inside the area: the area is split, every cell keeping its text.
  void SplitAreasApart();
  TRowM NewRow();

  // A consistency check of the model itself (empty when sound).
  std::string SelfCheck() const;
};

// ---- The header-click sort's comparison, from the grid's documented rule.
// 0 integer, 1 float, 2 not a number, 5 float with exponent.
int NumberTextKind(const String& S);
// The value a number conversion gives: true and Value when the whole text converts; false and
// the digits read before the first character that does not fit otherwise.
bool NumberValue(const String& S, double& Value);
// CompareCells with automatic format detection: 1 when T1 sorts after T2, -1 before, 0 equal,
// OpenOrder where the order is the grid's to choose.
int CompareTexts(const String& T1, const String& T2);
// A number compared with a text that does not convert entirely: what such a text counts, and so
// where it lands among the numbers, is the grid's choice.
constexpr int OpenOrder = 2;

}  // namespace sequence
