#pragma once
// The memory a program holds: the heap's blocks in use, those the heap mapped on its own, and
// the large blocks mapped apart from the heap (a grid's cell pool, big arrays).

#include <malloc.h>

#include <cstddef>

#include "platform/rtl/LargeBlockCount.h"

namespace bench {

inline std::size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd + LargeBlocksInUse();
}

}  // namespace bench
