#pragma once
// Private to platform/: what the base grid's sources share (Grids.cpp, GridsPaint.cpp).

#include <algorithm>
#include <cstdint>
#include <limits>

// Positions along an axis are summed in 64 bits: a million cells, or one of the largest size,
// exceed an int. A position beyond the int range lies far outside any view.
inline int Saturated(int64_t V) {
  return static_cast<int>(std::clamp<int64_t>(V, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
