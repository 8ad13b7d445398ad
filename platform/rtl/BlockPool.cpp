// A pool of small blocks carved from growing chunks, one free list per size class.

#include "platform/rtl/BlockPool.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "platform/rtl/Invariant.h"
#include "platform/rtl/LargeBlocks.h"

void* TBlockPool::Carve(std::size_t Size) {
  static_assert(sizeof(TChunk) <= ClassStep, "a chunk's header takes one class step");
  // The current chunk's rest (a multiple of the class step, smaller than Size) waits on the
  // list of its class instead of being lost.
  if (const std::size_t rest = static_cast<std::size_t>(FEnd - FNext); rest >= ClassStep) {
    Unpoison(FNext, rest);
    Free(FNext, rest);
  }
  const std::size_t bytes = FNextChunk;
  char* room = static_cast<char*>(LargeBlockAlloc(bytes));
  RCV_INVARIANT(reinterpret_cast<std::uintptr_t>(room) % ClassStep == 0, "a chunk starts on a class step");
  FChunks = new (room) TChunk{FChunks, bytes};
  FChunkBytes += bytes;
  ++FChunkCount;
  FNextChunk = std::min(2 * FNextChunk, LargestChunk);
  FNext = room + ClassStep + Size;
  FEnd = room + bytes;
  Poison(FNext, static_cast<std::size_t>(FEnd - FNext));
  return room + ClassStep;
}

namespace {

// The room in front of a larger block for its header: the header's own size, or the block's
// alignment where that is more.
std::size_t HeadRoom(std::size_t Header, std::size_t Align) { return std::max(Header, Align); }

}  // namespace

void* TBlockPool::AllocateLarge(std::size_t Bytes, std::size_t Align) {
  // The header ends where the block starts, so that the block keeps the alignment asked for;
  // only an alignment above the heap's own asks the heap for an aligned block.
  const std::size_t head = HeadRoom(sizeof(TLarge), Align);
  void* base = Align <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ ? ::operator new(head + Bytes)
                                                          : ::operator new(head + Bytes, std::align_val_t(Align));
  char* block = static_cast<char*>(base) + head;
  auto* large = new (block - sizeof(TLarge)) TLarge{nullptr, FLarge, Bytes, Align};
  if (FLarge != nullptr) FLarge->Prev = large;
  FLarge = large;
  return block;
}

void TBlockPool::DeleteLarge(TLarge* Large) noexcept {
  const std::size_t head = HeadRoom(sizeof(TLarge), Large->Align), bytes = head + Large->Bytes;
  char* base = reinterpret_cast<char*>(Large + 1) - head;
  if (Large->Align <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) ::operator delete(base, bytes);
  else ::operator delete(base, bytes, std::align_val_t(Large->Align));
}

void TBlockPool::FreeLarge(void* Block) noexcept {
  TLarge* large = static_cast<TLarge*>(Block) - 1;
  if (large->Prev != nullptr) large->Prev->Next = large->Next;
  else FLarge = large->Next;
  if (large->Next != nullptr) large->Next->Prev = large->Prev;
  DeleteLarge(large);
}

void TBlockPool::Release() noexcept {
  while (FChunks != nullptr) {
    TChunk* chunk = FChunks;
    FChunks = chunk->Next;
    // Room kept mapped for the next chunk asked of the large blocks must come back usable.
    const std::size_t size = chunk->Size;
    Unpoison(chunk, size);
    LargeBlockFree(chunk, size);
  }
  while (FLarge != nullptr) {
    TLarge* large = FLarge;
    FLarge = large->Next;
    DeleteLarge(large);
  }
  std::fill(std::begin(FFree), std::end(FFree), nullptr);
  FNext = FEnd = nullptr;
  FNextChunk = FirstChunk;
  FChunkBytes = FChunkCount = 0;
}

void* TBlockPool::do_allocate(std::size_t Bytes, std::size_t Align) {
  if (Align <= ClassStep) return Allocate(Bytes);
  return AllocateLarge(Bytes, Align);
}

void TBlockPool::do_deallocate(void* Block, std::size_t Bytes, std::size_t Align) {
  if (Align <= ClassStep) Free(Block, Bytes);
  else FreeLarge(Block);
}
