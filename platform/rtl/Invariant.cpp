/*
 * Prints a failed invariant check to stderr and aborts the process.
 */
#include "platform/rtl/Invariant.h"

#include <cstdio>
#include <cstdlib>

void InvariantFailed(const char* File, int Line, const char* Condition, const char* What) noexcept {
  std::fprintf(stderr, "%s:%d: invariant failed: %s (%s)\n", File, Line, What, Condition);
  // Flushed first, since abort need not flush stdio buffers before the process ends.
  std::fflush(stderr);
  std::abort();
}
