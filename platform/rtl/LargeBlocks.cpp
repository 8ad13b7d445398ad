// Large blocks mapped on their own and marked for huge pages.

#include "platform/rtl/LargeBlocks.h"
#include "platform/rtl/LargeBlockCount.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace {

constexpr std::size_t HugePage = std::size_t(2) << 20;

constexpr std::size_t SmallPage = 4096;

// A block takes whole pages: huge ones from its start, small ones for a tail shorter than one
// (a block of 5.1 MiB costs 5.1 MiB, not 6).
std::size_t Rounded(std::size_t Bytes) { return (Bytes + SmallPage - 1) & ~(SmallPage - 1); }

std::atomic<std::size_t> InUse{0};

// Blocks freed lately, kept mapped (their pages faulted in already) for the next request of
// their size, up to KeepBytes in all: a big grid or stream made again after one was freed
// then costs no page faults, as memory the heap keeps for reuse costs none. A grid of a
// million rows takes a few hundred MiB of blocks; a cap below that made each reload fault and
// zero most of its pages anew, so the cap is 512 MiB, or an eighth of the memory on a smaller
// machine. Plain arrays, so that nothing here is destroyed before the last block is freed at
// exit.
std::size_t KeepBytes() {
  static const std::size_t bytes = [] {
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    const std::size_t cap = std::size_t(512) << 20;
    if (pages <= 0 || size <= 0) return cap;
    return std::min(cap, static_cast<std::size_t>(pages) * static_cast<std::size_t>(size) / 8);
  }();
  return bytes;
}
constexpr int KeepSlots = 256;
struct TKept {
  void* Block;
  std::size_t Size;
};
constinit TKept Kept[KeepSlots] = {};
constinit std::size_t KeptBytes = 0;
std::mutex KeptLock;

// A kept block of the size asked for, else the head of the smallest larger one, whose tail
// stays kept (a grid of another shape reuses the pages of the one before, and the sort that
// follows finds the rest).
void* TakeKept(std::size_t Size) {
  std::lock_guard<std::mutex> hold(KeptLock);
  TKept* best = nullptr;
  for (TKept& k : Kept)
    if (k.Block != nullptr && k.Size >= Size && (best == nullptr || k.Size < best->Size)) {
      best = &k;
      if (k.Size == Size) break;
    }
  if (best == nullptr) return nullptr;
  void* block = best->Block;
  if (best->Size > Size) {
    best->Block = static_cast<char*>(block) + Size;
    best->Size -= Size;
  } else {
    best->Block = nullptr;
  }
  KeptBytes -= Size;
  return block;
}

// Keeps Block, joined with the kept blocks it borders, so that blocks cut from one are whole
// again once all are freed.
bool Keep(void* Block, std::size_t Size) {
  std::lock_guard<std::mutex> hold(KeptLock);
  if (KeptBytes + Size > KeepBytes()) return false;
  char* start = static_cast<char*>(Block);
  char* end = start + Size;
  TKept* free = nullptr;
  for (TKept& k : Kept) {
    char* at = static_cast<char*>(k.Block);
    if (at != nullptr && (at == end || at + k.Size == start)) {
      if (at == end) end += k.Size;
      else start = at;
      KeptBytes -= k.Size;
      k.Block = nullptr;
    }
    if (k.Block == nullptr && free == nullptr) free = &k;
  }
  if (free == nullptr) return false;
  *free = {start, static_cast<std::size_t>(end - start)};
  KeptBytes += free->Size;
  return true;
}

void* MapAligned(std::size_t Size) {
  // One huge page more is mapped, so that an aligned start lies inside; the rest goes back.
  void* mapped = mmap(nullptr, Size + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + HugePage - 1) & ~(HugePage - 1);
  if (aligned > start) munmap(mapped, aligned - start);
  const std::size_t tail = start + Size + HugePage - (aligned + Size);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + Size), tail);
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void*>(aligned), Size, MADV_HUGEPAGE);  // only advice: refused is fine
#endif
  return reinterpret_cast<void*>(aligned);
}

}  // namespace

void* LargeBlockAlloc(std::size_t Bytes) {
  if (Bytes < HugePage) {
    void* p = std::malloc(Bytes == 0 ? 1 : Bytes);
    if (p == nullptr) throw std::bad_alloc();
    return p;
  }
  const std::size_t size = Rounded(Bytes);
  void* block = TakeKept(size);
  if (block == nullptr) block = MapAligned(size);
  InUse += size;
  return block;
}

void LargeBlockFree(void* Block, std::size_t Bytes) noexcept {
  if (Block == nullptr) return;
  if (Bytes < HugePage) {
    std::free(Block);
    return;
  }
  const std::size_t size = Rounded(Bytes);
  InUse -= size;
  if (!Keep(Block, size)) munmap(Block, size);
}

std::size_t LargeBlocksInUse() { return InUse; }
