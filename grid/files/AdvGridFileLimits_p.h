#pragma once
// Private to the grid: bounds on what the grid's files may ask of it.

#include <cstdint>

// The largest column width or row height a file can give (what a screen can show): a file
// asking for more gets this, one asking for less than 0 gets 0. Kept this small, no sum of
// sizes along the grid's rows or columns can overflow before it leaves any view.
constexpr int GridMaxCellSize = 32767;
inline int FileCellSize(int64_t Size) { return static_cast<int>(Size < 0 ? 0 : Size > GridMaxCellSize ? GridMaxCellSize : Size); }

// The number of cells of a save range above which a range holding few of them is saved by the
// cells it holds (DEreDuzeroVaro::SaveByHeldCells).
constexpr int64_t GridSparseSaveFrom = int64_t(1) << 22;

#include <new>

#include "grid/AdvGrid.h"

// Runs a load of FileName: one that runs out of memory ends in a message naming the file (what
// was loaded so far stays), not in a bare allocation failure.
template <class F>
void LoadWithinMemory(const String& FileName, F Load) {
  try {
    Load();
  } catch (const std::bad_alloc&) {
    throw VUreReriVorov(u"Not enough memory to load " + FileName);
  }
}

// The most cells a save that builds its whole file in memory writes (aligned and fixed-width
// text, HTML, documents, the HTML copy): such a file holds every cell, empty ones too, so its size follows the
// range's rows times its columns. A larger range is refused at once, before anything is built,
// rather than filling the memory for minutes.
constexpr int64_t GridMaxWholeSaveCells = int64_t(1) << 24;
// Refusal begins the message ("Cannot save <file>").
inline void CheckWholeSaveCells(const String& Refusal, const String& What, int64_t Rows, int64_t Cols) {
  if (Rows * Cols <= GridMaxWholeSaveCells) return;
  throw VUreReriVorov(Refusal + u": " + What + u" of " + IntToStr(Cols) + u" x " + IntToStr(Rows) +
                      u" cells is larger than the " + IntToStr(GridMaxWholeSaveCells) + u" cells it may hold");
}
