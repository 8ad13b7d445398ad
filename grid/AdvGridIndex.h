#pragma once
// Row and column numbers of the string grid, one type for each thing they count.
//
// The grid counts rows and columns two ways. A stored (real) row or column is where the data
// lives: a hidden row keeps its real index in the hidden-row store, a hidden column keeps its
// cells at its real index. A shown (display) row or column is where it stands on screen, the
// hidden ones left out. Both used to be a plain int, and each function decided by habit which
// it took, so a shown number kept being passed where a stored one was meant.
//
// TRealRow, TDisplRow, TRealCol and TDisplCol are small value types: none converts to another,
// none is made from an int without saying so (the constructor is explicit), and the only way
// from one kind to the other is through the grid's converters RealRowIndex, DisplRowIndex,
// RealColIndex and DisplColIndex. The public members of the grid keep their int signatures and
// say which kind each int is, converting once, at the face.

#include <compare>

namespace gridindex {

// A row or column number of the kind Tag names. It steps, offsets and compares within its kind
// only; the difference of two is a plain count.
template <typename Tag>
class TIndex {
 public:
  constexpr explicit TIndex(int AValue) noexcept : FValue(AValue) {}
  // The number itself, for arrays, messages and the int-taking members of the base grid.
  constexpr int Value() const noexcept { return FValue; }

  friend constexpr bool operator==(TIndex, TIndex) noexcept = default;
  friend constexpr auto operator<=>(TIndex, TIndex) noexcept = default;

  constexpr TIndex& operator++() noexcept { ++FValue; return *this; }
  constexpr TIndex& operator--() noexcept { --FValue; return *this; }
  constexpr TIndex operator++(int) noexcept { TIndex Old = *this; ++FValue; return Old; }
  constexpr TIndex operator--(int) noexcept { TIndex Old = *this; --FValue; return Old; }
  constexpr TIndex& operator+=(int N) noexcept { FValue += N; return *this; }
  constexpr TIndex& operator-=(int N) noexcept { FValue -= N; return *this; }
  friend constexpr TIndex operator+(TIndex A, int N) noexcept { return TIndex(A.FValue + N); }
  friend constexpr TIndex operator-(TIndex A, int N) noexcept { return TIndex(A.FValue - N); }
  // How many rows (columns) lie from B to A.
  friend constexpr int operator-(TIndex A, TIndex B) noexcept { return A.FValue - B.FValue; }

 private:
  int FValue;
};

struct TRealRowTag;
struct TDisplRowTag;
struct TRealColTag;
struct TDisplColTag;

}  // namespace gridindex

// A row as stored: hidden rows keep theirs; what row marks, undo, the hidden-row store and
// everything that follows data through filters and hidden rows is keyed by.
using TRealRow = gridindex::TIndex<gridindex::TRealRowTag>;
// A row as shown: the grid's own row index (Row(), RowCount(), the base grid's cell store).
using TDisplRow = gridindex::TIndex<gridindex::TDisplRowTag>;
// A column as stored: Cells, the cell records and every cell operation take it.
using TRealCol = gridindex::TIndex<gridindex::TRealColTag>;
// A column as shown: Col(), ColCount(), the screen's geometry and the mouse.
using TDisplCol = gridindex::TIndex<gridindex::TDisplColTag>;
