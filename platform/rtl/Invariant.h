#pragma once
// Checks of what a structure must always hold (a list kept in order, a count never below
// zero). They are on in debug builds and wherever RCV_CHECK_INVARIANTS is defined (the
// sanitizer build), and compile to nothing in the release build, where the condition is
// still type-checked but never evaluated.
//
//   RCV_INVARIANT(FUpdateCount >= 0, "the update count is never negative");
//
// A failed check prints the file, line, condition and text to stderr and aborts, so a test
// run fails loudly at the change that broke the structure. A check that needs a loop goes
// inside `#if RCV_INVARIANTS_ON`.

#if !defined(NDEBUG) || defined(RCV_CHECK_INVARIANTS)
#define RCV_INVARIANTS_ON 1
#else
#define RCV_INVARIANTS_ON 0
#endif

// Reports a failed check and ends the process.
[[noreturn]] void InvariantFailed(const char* File, int Line, const char* Condition, const char* What) noexcept;

#if RCV_INVARIANTS_ON
#define RCV_INVARIANT(Condition, What) \
  (static_cast<bool>(Condition) ? void(0) : InvariantFailed(__FILE__, __LINE__, #Condition, What))
#else
#define RCV_INVARIANT(Condition, What) static_cast<void>(sizeof(static_cast<bool>(Condition)))
#endif
