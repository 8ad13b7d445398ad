#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/BlockPool.h"

namespace {

// A block handed out, filled with a byte of its own so that an overlap with another shows.
struct THeld {
  unsigned char* Block;
  std::size_t Bytes;
  unsigned char Mark;
};

THeld Take(TBlockPool& Pool, std::size_t Bytes, unsigned char Mark) {
  auto* block = static_cast<unsigned char*>(Pool.Allocate(Bytes));
  std::memset(block, Mark, Bytes);
  return {block, Bytes, Mark};
}

// Every held block still holds its own byte throughout.
::testing::AssertionResult Intact(const std::vector<THeld>& Held) {
  for (const THeld& h : Held)
    for (std::size_t i = 0; i < h.Bytes; ++i)
      if (h.Block[i] != h.Mark)
        return ::testing::AssertionFailure() << "a block of " << h.Bytes << " bytes lost byte " << i;
  return ::testing::AssertionSuccess();
}

std::uintptr_t Address(const void* P) { return reinterpret_cast<std::uintptr_t>(P); }

TEST(BlockPool, SizesOfOneClassShareItsFreedBlocksAndEveryBlockIsAlignedAndApart) {
  TBlockPool pool;
  std::vector<THeld> held;
  for (std::size_t bytes = 1; bytes <= TBlockPool::LargestClass; bytes += 7)
    held.push_back(Take(pool, bytes, static_cast<unsigned char>(bytes)));
  for (const THeld& h : held) EXPECT_EQ(Address(h.Block) % TBlockPool::ClassStep, 0u) << h.Bytes;
  ASSERT_TRUE(Intact(held));

  // A freed block is the next one of its class, whatever size of the class asks (last freed
  // first); other classes do not take it.
  struct TCase {
    std::size_t Freed, Asked;
    bool Same;
  };
  for (const TCase& c : {TCase{1, 16, true}, TCase{16, 1, true}, TCase{17, 32, true}, TCase{1009, 1024, true},
                         TCase{16, 17, false}, TCase{32, 16, false}, TCase{1024, 1008, false}}) {
    void* freed = pool.Allocate(c.Freed);
    pool.Free(freed, c.Freed);
    void* next = pool.Allocate(c.Asked);
    EXPECT_EQ(next == freed, c.Same) << c.Freed << " then " << c.Asked;
    pool.Free(next, c.Asked);
  }
  std::vector<void*> freed;
  for (std::size_t i = 0; i < held.size(); i += 2) {
    pool.Free(held[i].Block, held[i].Bytes);
    freed.push_back(held[i].Block);
  }
  for (std::size_t i = held.size(); i-- > 0;)
    if (i % 2 == 0) {
      held[i] = Take(pool, held[i].Bytes, static_cast<unsigned char>(~held[i].Mark));
      EXPECT_EQ(held[i].Block, freed[i / 2]) << held[i].Bytes;
    }
  EXPECT_TRUE(Intact(held));
}

TEST(BlockPool, ChunksStartAt4KiBAndDoubleUpTo2MiBTheirRestsServingSmallerClasses) {
  TBlockPool pool;
  EXPECT_EQ(pool.ChunkCount(), 0u);
  // Blocks of the largest class: each new chunk shows in the room the pool holds.
  std::vector<std::size_t> chunks;
  std::vector<THeld> held;
  while (chunks.size() < 12) {
    const std::size_t before = pool.ChunkBytes();
    held.push_back(Take(pool, TBlockPool::LargestClass, static_cast<unsigned char>(held.size())));
    if (pool.ChunkBytes() != before) chunks.push_back(pool.ChunkBytes() - before);
    ASSERT_EQ(pool.ChunkCount(), chunks.size());
  }
  const std::vector<std::size_t> expected = {4u << 10, 8u << 10, 16u << 10, 32u << 10, 64u << 10, 128u << 10,
                                             256u << 10, 512u << 10, 1u << 20, 2u << 20, 2u << 20, 2u << 20};
  EXPECT_EQ(chunks, expected);
  EXPECT_TRUE(Intact(held));

  // The first chunk holds a header and three such blocks; its rest (4096 - 16 - 3 * 1024)
  // waits for a block of its class.
  TBlockPool fresh;
  std::vector<unsigned char*> blocks;
  for (int i = 0; i < 4; ++i) blocks.push_back(static_cast<unsigned char*>(fresh.Allocate(TBlockPool::LargestClass)));
  EXPECT_EQ(fresh.ChunkCount(), 2u);
  EXPECT_EQ(blocks[1], blocks[0] + TBlockPool::LargestClass);
  EXPECT_EQ(blocks[2], blocks[1] + TBlockPool::LargestClass);
  void* rest = fresh.Allocate(4096 - 16 - 3 * TBlockPool::LargestClass);
  EXPECT_EQ(rest, blocks[2] + TBlockPool::LargestClass);
  EXPECT_EQ(fresh.ChunkCount(), 2u);
}

TEST(BlockPool, LargerAndOverAlignedBlocksComeFromTheHeapAndGoWithThePool) {
  TBlockPool pool;
  std::vector<THeld> held;
  for (std::size_t bytes : {std::size_t(0), TBlockPool::LargestClass + 1, std::size_t(5000), std::size_t(3) << 20})
    held.push_back(Take(pool, bytes, static_cast<unsigned char>(bytes + 1)));
  EXPECT_EQ(pool.ChunkCount(), 0u);
  for (const THeld& h : held) EXPECT_EQ(Address(h.Block) % TBlockPool::ClassStep, 0u) << h.Bytes;
  // Through the standard interface an alignment above the class step is kept.
  void* aligned = pool.allocate(64, 256);
  EXPECT_EQ(Address(aligned) % 256, 0u);
  std::memset(aligned, 7, 64);
  EXPECT_TRUE(Intact(held));
  // One given back from the middle of those held; the pool frees the rest (the sanitizer's
  // leak check sees any it would not).
  pool.Free(held[2].Block, held[2].Bytes);
  held.erase(held.begin() + 2);
  EXPECT_TRUE(Intact(held));
  pool.deallocate(aligned, 64, 256);

  // Containers through the pool, growing from small blocks past the largest class and back.
  std::pmr::vector<std::pmr::u16string> texts(&pool);
  auto text = [](int I) { return std::u16string(40, static_cast<char16_t>(u'a' + I % 26)); };
  for (int i = 0; i < 300; ++i) texts.emplace_back(40, static_cast<char16_t>(u'a' + i % 26));
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(std::u16string_view(texts[i]) == text(i)) << i;
  texts.resize(3);
  texts.shrink_to_fit();
  EXPECT_TRUE(std::u16string_view(texts[2]) == text(2));
}

TEST(BlockPool, PoolsSideBySideNeverHandOutEachOthersBlocks) {
  // Pools used in turn, and pools on threads of their own at once: random sizes taken and
  // given back, every block keeping its bytes, no pool handing out a block of another.
  auto churn = [](std::vector<TBlockPool*> Pools, unsigned Seed, std::vector<std::vector<THeld>>& Held) {
    std::mt19937 random(Seed);
    Held.assign(Pools.size(), {});
    for (int step = 0; step < 20000; ++step) {
      const std::size_t p = random() % Pools.size();
      std::vector<THeld>& mine = Held[p];
      if (!mine.empty() && random() % 3 == 0) {
        const std::size_t at = random() % mine.size();
        Pools[p]->Free(mine[at].Block, mine[at].Bytes);
        mine[at] = mine.back();
        mine.pop_back();
      } else {
        const std::size_t bytes = 1 + random() % (random() % 16 == 0 ? 3000 : TBlockPool::LargestClass);
        mine.push_back(Take(*Pools[p], bytes, static_cast<unsigned char>(p * 64 + step % 64)));
      }
    }
  };
  TBlockPool a, b, c;
  std::vector<std::vector<THeld>> turns;
  churn({&a, &b, &c}, 1, turns);
  std::vector<std::pair<std::uintptr_t, std::size_t>> spans;  // (start, pool)
  for (std::size_t p = 0; p < turns.size(); ++p) {
    EXPECT_TRUE(Intact(turns[p])) << p;
    for (const THeld& h : turns[p]) spans.emplace_back(Address(h.Block), p);
  }
  std::sort(spans.begin(), spans.end());
  EXPECT_TRUE(std::adjacent_find(spans.begin(), spans.end(), [](auto& x, auto& y) { return x.first == y.first; }) ==
              spans.end());

  constexpr int Threads = 4;
  std::vector<std::vector<std::vector<THeld>>> held(Threads);
  TBlockPool pools[Threads];
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t) threads.emplace_back([&, t] { churn({&pools[t]}, 100 + t, held[t]); });
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < Threads; ++t) EXPECT_TRUE(Intact(held[t][0])) << t;
}

TEST(BlockPool, ReleaseFreesEveryChunkAndThePoolStartsAgainSmall) {
  TBlockPool pool;
  std::vector<THeld> held;
  for (int i = 0; i < 5000; ++i) held.push_back(Take(pool, 1 + i % 700, 1));
  held.push_back(Take(pool, 4000, 2));
  ASSERT_GT(pool.ChunkCount(), 5u);
  pool.Release();
  EXPECT_EQ(pool.ChunkCount(), 0u);
  EXPECT_EQ(pool.ChunkBytes(), 0u);
  // No free list outlives the release: the next blocks come from a new first chunk, in order.
  held = {Take(pool, 100, 3), Take(pool, 100, 4)};
  EXPECT_EQ(pool.ChunkBytes(), TBlockPool::FirstChunk);
  EXPECT_EQ(held[1].Block, held[0].Block + 112);
  EXPECT_TRUE(Intact(held));
}

}  // namespace
