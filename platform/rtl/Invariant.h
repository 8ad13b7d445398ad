#pragma once
// Checks of what a structure or a thread rule must always hold (a list kept in order, a
// lock held by the caller, a call made on the GUI thread). They are on in debug builds and
// wherever RCV_CHECK_INVARIANTS is defined (`make test`'s checked builds, `make sanitize`,
// `make fuzz`), and compile to nothing in the release build, where the condition is still
// type-checked but never evaluated. Use them instead of assert, which every build of the Makefile compiles out.
//
//   RCV_INVARIANT(FLevel >= 0 && FLevel <= n, "the undo level lies between 0 and the number of items");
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
