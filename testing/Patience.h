// How long a test waits for a state it needs before the wait counts as a failure. Every wait
// returns as soon as its state holds, so a passing test never waits this long, however busy the
// machine; the bound only ends a wait whose state never comes, with the step named, before
// CTest's time limit on the entry ends the whole test without a word.
#pragma once

#include <chrono>

namespace test_patience {

// A build with a sanitizer runs several times slower (ThreadSanitizer most of all): the one
// patience is longer there, as a failing wait is the only one that reaches it.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
inline constexpr std::chrono::milliseconds kWait{300000};
#else
inline constexpr std::chrono::milliseconds kWait{120000};
#endif
inline constexpr int kWaitMs = static_cast<int>(kWait.count());

}  // namespace test_patience
