#pragma once
// What the large blocks of LargeBlocks.h hold: the heap's own counts leave them out, as they
// are mapped on their own.

#include <cstddef>

// The bytes of the large blocks given out and not yet freed.
std::size_t LargeBlocksInUse();
