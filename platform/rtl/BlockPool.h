#pragma once
// A pool of small blocks for one owner (a grid's cell store): blocks of up to 1 KiB in size
// classes 16 bytes apart, carved one after another from chunks that start at 4 KiB and double
// up to 2 MiB (those as large blocks, in huge pages); a block given back waits on its class's
// free list for the next block of that class. Larger blocks come from the heap. A pool is one
// owner's alone, never shared between threads: two owners never hand each other's blocks out.
// Releasing or destroying the pool frees its chunks and the larger blocks still held.
//
//   TBlockPool pool;
//   std::pmr::vector<String> texts(&pool);

#include <cstddef>
#include <memory_resource>

#if defined(__SANITIZE_ADDRESS__)
#define RCV_BLOCK_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RCV_BLOCK_POOL_ASAN 1
#endif
#endif
#ifdef RCV_BLOCK_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

class TBlockPool final : public std::pmr::memory_resource {
public:
  static constexpr std::size_t ClassStep = 16;     // and the blocks' alignment
  static constexpr std::size_t LargestClass = 1024;
  static constexpr std::size_t FirstChunk = 4096;
  static constexpr std::size_t LargestChunk = std::size_t(2) << 20;

  TBlockPool() = default;
  TBlockPool(const TBlockPool&) = delete;
  TBlockPool& operator=(const TBlockPool&) = delete;
  ~TBlockPool() override { Release(); }

  // A block of Bytes aligned to ClassStep; Free takes it back with the same Bytes.
  void* Allocate(std::size_t Bytes) {
    // Bytes - 1 wraps for 0, which takes the large path.
    if (Bytes - 1 < LargestClass) [[likely]] {
      const std::size_t cls = (Bytes - 1) / ClassStep;
      const std::size_t size = (cls + 1) * ClassStep;
      if (TFree* block = FFree[cls]) {
        Unpoison(block, size);
        FFree[cls] = block->Next;
        return block;
      }
      if (static_cast<std::size_t>(FEnd - FNext) >= size) {
        void* block = FNext;
        FNext += size;
        Unpoison(block, size);
        return block;
      }
      return Carve(size);
    }
    return AllocateLarge(Bytes, ClassStep);
  }
  void Free(void* Block, std::size_t Bytes) noexcept {
    if (Block == nullptr) return;
    if (Bytes - 1 < LargestClass) [[likely]] {
      const std::size_t cls = (Bytes - 1) / ClassStep;
      TFree* block = static_cast<TFree*>(Block);
      block->Next = FFree[cls];
      FFree[cls] = block;
      Poison(block, (cls + 1) * ClassStep);
      return;
    }
    FreeLarge(Block);
  }
  // Frees every chunk and every larger block still held: the blocks handed out go with them.
  void Release() noexcept;

  // The room the chunks hold and how many there are.
  std::size_t ChunkBytes() const noexcept { return FChunkBytes; }
  std::size_t ChunkCount() const noexcept { return FChunkCount; }

private:
  void* do_allocate(std::size_t Bytes, std::size_t Align) override;
  void do_deallocate(void* Block, std::size_t Bytes, std::size_t Align) override;
  bool do_is_equal(const std::pmr::memory_resource& Other) const noexcept override { return this == &Other; }

  struct TFree {
    TFree* Next;
  };
  struct TChunk {  // at the start of each chunk, ClassStep bytes
    TChunk* Next;
    std::size_t Size;
  };
  struct TLarge {  // just before each larger block
    TLarge* Prev;
    TLarge* Next;
    std::size_t Bytes, Align;  // the block's size and alignment
  };
  // Under AddressSanitizer a block is marked unusable while it waits on a free list or in a
  // chunk's unused room, so that a use after Free is reported as with the heap's blocks.
#ifdef RCV_BLOCK_POOL_ASAN
  static void Poison(void* Block, std::size_t Bytes) noexcept { ASAN_POISON_MEMORY_REGION(Block, Bytes); }
  static void Unpoison(void* Block, std::size_t Bytes) noexcept { ASAN_UNPOISON_MEMORY_REGION(Block, Bytes); }
#else
  static void Poison(void*, std::size_t) noexcept {}
  static void Unpoison(void*, std::size_t) noexcept {}
#endif
  // A block of Size from a new chunk, the rest of the current one put on its class's list.
  void* Carve(std::size_t Size);
  void* AllocateLarge(std::size_t Bytes, std::size_t Align);
  void FreeLarge(void* Block) noexcept;
  static void DeleteLarge(TLarge* Large) noexcept;

  TFree* FFree[LargestClass / ClassStep] = {};
  char* FNext = nullptr;  // the current chunk's unused room
  char* FEnd = nullptr;
  TChunk* FChunks = nullptr;  // the newest first
  TLarge* FLarge = nullptr;
  std::size_t FNextChunk = FirstChunk;
  std::size_t FChunkBytes = 0, FChunkCount = 0;
};
