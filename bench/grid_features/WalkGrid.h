#pragma once
// The grid the walk and path benchmarks fill: rows of a code, a word (some capitalised), a
// decimal number and a short text, below a header row; no fixed column.

#include "grid/AdvGrid.h"
#include "platform/rtl/SysUtils.h"

namespace bench {

inline uint32_t Draw(uint32_t& Seed) {
  Seed = Seed * 1664525u + 1013904223u;
  return Seed >> 8;
}

inline constexpr int kCols = 4;
inline constexpr int kWordCol = 1;

// Rows of a code, a word (some capitalised), a decimal number and a short text, below a
// header row; no fixed column.
inline void FillWalkGrid(DEreDuzeroVaro& g, int Rows) {
  static const char16_t* syllables[] = {u"ka", u"mo", u"ri", u"te", u"su", u"na",
                                        u"lo", u"pe", u"zu", u"bi", u"ha", u"yo"};
  uint32_t seed = 777;
  g.SetColCount(kCols);
  g.SetRowCount(Rows + 1);
  g.SetFixedCols(0);
  for (int c = 0; c < kCols; ++c) g.SetGridCells(c, 0, u"h" + IntToStr(c));
  for (int r = 1; r <= Rows; ++r) {
    g.SetGridCells(0, r, u"r" + IntToStr(static_cast<int>(Draw(seed) % 100000)));
    String word;
    const int n = 3 + static_cast<int>(Draw(seed) % 3);
    for (int i = 0; i < n; ++i) word += syllables[Draw(seed) % 12];
    if (Draw(seed) % 4 == 0) word[0] = static_cast<Char>(word[0] - 32);
    g.SetGridCells(kWordCol, r, word);
    g.SetGridCells(2, r, IntToStr(static_cast<int>(Draw(seed) % 1000000)) + u"." + IntToStr(static_cast<int>(Draw(seed) % 100)));
    g.SetGridCells(3, r, u"c" + IntToStr(static_cast<int>(Draw(seed) % 1000)));
  }
}

}  // namespace bench
