#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/rtl/LargeBlockCount.h"
#include "platform/rtl/LargeBlocks.h"

namespace {

TEST(LargeBlocks, SmallAndLargeBlocksHoldWhatIsWrittenAndGrowWithTheirContents) {
  // From a few bytes through the 2 MiB border to several huge pages, growing one vector
  // element by element (each growth copies into a new block and frees the old one).
  std::vector<uint64_t, TLargeBlockAllocator<uint64_t>> values;
  const size_t n = (std::size_t(5) << 20) / sizeof(uint64_t) + 3;
  for (size_t i = 0; i < n; ++i) values.push_back(i * 2654435761u);
  for (size_t i = 0; i < n; i += 4093) ASSERT_EQ(values[i], i * 2654435761u) << i;
  EXPECT_EQ(values.back(), (n - 1) * 2654435761u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % alignof(std::max_align_t), 0u);
  values.shrink_to_fit();
  values.resize(10);
  values.shrink_to_fit();
  EXPECT_EQ(values[9], uint64_t{9} * 2654435761u);
}

long ThreadPageFaults() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_minflt + u.ru_majflt;
}

TEST(LargeBlocks, ABlockMadeAgainAfterOneWasFreedCostsNoPageFaultsAndIsCounted) {
  const std::size_t bytes = std::size_t(16) << 20;
  const std::size_t before = LargeBlocksInUse();
  void* first = LargeBlockAlloc(bytes);
  EXPECT_EQ(LargeBlocksInUse(), before + bytes);
  std::memset(first, 1, bytes);
  LargeBlockFree(first, bytes);
  EXPECT_EQ(LargeBlocksInUse(), before);
  // The freed block's pages stay with the process for the next block of its size, as the
  // heap keeps what it was given back.
  void* second = LargeBlockAlloc(bytes - 1000);
  const long faults = ThreadPageFaults();
  std::memset(second, 2, bytes - 1000);
  EXPECT_LE(ThreadPageFaults() - faults, 1);
  LargeBlockFree(second, bytes - 1000);
  EXPECT_EQ(LargeBlocksInUse(), before);
  // A smaller block takes a freed larger one's pages too, and is counted at its own size.
  void* larger = LargeBlockAlloc(2 * bytes);
  std::memset(larger, 3, 2 * bytes);
  LargeBlockFree(larger, 2 * bytes);
  void* smaller = LargeBlockAlloc(bytes + 5000);
  EXPECT_EQ(LargeBlocksInUse(), before + bytes + 8192);
  const long smallerFaults = ThreadPageFaults();
  std::memset(smaller, 4, bytes + 5000);
  EXPECT_LE(ThreadPageFaults() - smallerFaults, 1);
  LargeBlockFree(smaller, bytes + 5000);
  EXPECT_EQ(LargeBlocksInUse(), before);
}

TEST(LargeBlocks, BlocksCutFromAFreedOneServeEitherSizeAgainWithoutPageFaults) {
  // A sort of one column takes one block where a sort of another takes two of half its size,
  // one after the other: the two halves come from the freed block's pages, and the whole
  // block from theirs once both are freed. (Larger than the blocks the other tests leave kept,
  // which could serve it otherwise.)
  const std::size_t half = std::size_t(112) << 20;
  void* whole = LargeBlockAlloc(2 * half);
  std::memset(whole, 1, 2 * half);
  LargeBlockFree(whole, 2 * half);
  const long faults = ThreadPageFaults();
  void* first = LargeBlockAlloc(half);
  void* second = LargeBlockAlloc(half);
  std::memset(first, 2, half);
  std::memset(second, 3, half);
  EXPECT_LE(ThreadPageFaults() - faults, 2);
  LargeBlockFree(first, half);
  LargeBlockFree(second, half);
  const long wholeFaults = ThreadPageFaults();
  whole = LargeBlockAlloc(2 * half);
  std::memset(whole, 4, 2 * half);
  EXPECT_LE(ThreadPageFaults() - wholeFaults, 1);
  LargeBlockFree(whole, 2 * half);
}

TEST(LargeBlocks, BlocksOfAGridOfSomeHundredMiBAreAllMadeAgainWithoutPageFaults) {
  // Six blocks of 16 MiB, as a big grid's cell pool takes them, freed together and asked for
  // again: every one comes back with its pages, not only the first few.
  const std::size_t bytes = std::size_t(16) << 20;
  std::vector<void*> blocks(6);
  auto fill = [&](int Value) {
    for (void*& b : blocks) {
      b = LargeBlockAlloc(bytes);
      std::memset(b, Value, bytes);
    }
  };
  auto freeAll = [&] {
    for (void* b : blocks) LargeBlockFree(b, bytes);
  };
  fill(1);
  freeAll();
  const long faults = ThreadPageFaults();
  fill(2);
  EXPECT_LE(ThreadPageFaults() - faults, static_cast<long>(blocks.size()));
  EXPECT_EQ(static_cast<unsigned char*>(blocks.back())[bytes - 1], 2);
  freeAll();
}

}  // namespace
