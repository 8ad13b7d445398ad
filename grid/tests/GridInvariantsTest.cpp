// The string grid's structure checks fire at the change that breaks the structure (only where
// the invariant checks are on: debug and sanitizer builds).
#include <gtest/gtest.h>

#include "grid/tests/GridTestSupport.h"
#include "platform/rtl/Invariant.h"

namespace {

#if RCV_INVARIANTS_ON

TEST(GridInvariantDeathTest, AMergeAcrossPartOfAnotherMergedAreaFails) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TGridForm f;
  PlainGrid(f.grid, 6, 6);
  f.grid->MergeCells(1, 1, 2, 2);
  f.grid->MergeCells(0, 0, 4, 4);  // wholly around it: allowed
  f.grid->SplitCells(0, 0);
  f.grid->MergeCells(1, 1, 2, 2);
  EXPECT_DEATH(f.grid->MergeCells(2, 2, 2, 2), "merged areas do not overlap");
}

TEST(GridInvariantDeathTest, ANodeWhoseSpanCrossesItsParentsEndFails) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TGridForm f;
  PlainGrid(f.grid, 3, 10);
  f.grid->AddNode(1, 5);
  f.grid->AddNode(2, 4);  // rows 2 to 5, inside rows 1 to 5
  EXPECT_DEATH(f.grid->AddNode(4, 4), "a node's span lies inside its parent's span");
}

#endif

}  // namespace
