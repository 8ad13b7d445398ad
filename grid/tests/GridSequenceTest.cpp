// Random sequences of user steps on a shown grid, every cell checked against a plain model
// after each step (the harness is GridSequenceSupport.h, shared with the fuzz target).
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "grid/tests/GridSequenceSupport.h"

namespace {

// The bytes as a C++ list, to keep a failing sequence as a test of its own.
std::string AsList(const std::vector<uint8_t>& Bytes) {
  std::ostringstream out;
  out << "{";
  for (size_t i = 0; i < Bytes.size(); ++i) out << (i ? ", " : "") << int(Bytes[i]);
  out << "}";
  return out.str();
}

// Runs the sequence; on a difference, shrinks it to its fewest steps and reports those.
void ExpectClean(TGridSequence& Sequence, const std::vector<uint8_t>& Bytes, const std::string& Name) {
  if (Sequence.Run(Bytes).empty()) return;
  const std::vector<uint8_t> shrunk = ShrinkSequence(Sequence, Bytes);
  ADD_FAILURE() << Name << ": " << Sequence.Run(shrunk) << "\nbytes " << AsList(shrunk);
}

}  // namespace

TEST(GridSequence, RandomUserStepsKeepEveryCellAsTheModelHasIt) {
  TGridSequence sequence;
  for (uint32_t seed = 1; seed <= 150; ++seed) ExpectClean(sequence, RandomSequence(seed, 60), "seed " + std::to_string(seed));
  std::cout << "[ sequence ] " << sequence.StepsRun() << " steps\n";
}

// Sequences that once found a fault, each shrunk to its fewest steps.
TEST(GridSequence, SequencesThatFoundFaultsStayClean) {
  struct TKept {
    const char* Fault;
    std::vector<uint8_t> Bytes;
  };
  const TKept kept[] = {
      // Copy of a column whose last row is empty, pasted: the empty row was not written.
      {"paste of an empty last row",
       {161, 75, 53, 211, 60, 132, 2, 225, 23, 89, 92, 240, 94, 202, 65, 141, 125, 244, 99, 97,
        199, 114, 125, 205, 141, 175, 161, 104, 146, 251, 123, 12, 90, 169, 32, 129, 61, 240, 98}},
      // Cut of a block ending in a merged area: the copy took the area whole, the clearing only
      // the block as selected.
      {"cut of a block widened to a merged area",
       {84, 218, 166, 108, 116, 97, 225, 66, 54, 61, 251, 134, 111, 73, 62, 130, 229, 124, 124,
        218, 103, 97, 103, 14, 6, 212, 174, 126, 205, 201, 188, 55, 208, 91, 1, 174, 158, 105}},
  };
  TGridSequence sequence;
  for (const TKept& k : kept) EXPECT_EQ(sequence.Run(k.Bytes), "") << k.Fault;
}
