/*
 * Checks RCV_INVARIANT: its condition runs once when RCV_INVARIANTS_ON is set and never otherwise,
 * and a failed check aborts naming file, line, text and condition.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Invariant.h"

namespace {

TEST(Invariant, ConditionIsEvaluatedOnceWhenChecksAreOnAndNeverWhenOff) {
  int calls = 0;
  RCV_INVARIANT(++calls > 0, "the condition runs once");
  EXPECT_EQ(calls, RCV_INVARIANTS_ON ? 1 : 0);
}

#if RCV_INVARIANTS_ON
TEST(InvariantDeathTest, AFailedCheckNamesItsPlaceAndTextAndAborts) {
  const int count = -1;
  EXPECT_DEATH(RCV_INVARIANT(count >= 0, "the count is never negative"),
               "InvariantTest\\.cpp:[0-9]+: invariant failed: the count is never negative \\(count >= 0\\)");
}
#endif

}  // namespace
