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

void* TBlockPool::AllocateLarge(std::size_t Bytes, std::size_t Align) {
  // The header ends where the block starts, inside the Head bytes before it, so that the block
  // keeps the alignment asked for.
  const std::size_t head = std::max(Align, sizeof(TLarge));
  char* base = static_cast<char*>(::operator new(head + Bytes, std::align_val_t(head)));
  auto* large = new (base + head - sizeof(TLarge)) TLarge{nullptr, FLarge, Bytes, head};
  if (FLarge != nullptr) FLarge->Prev = large;
  FLarge = large;
  return base + head;
}

void TBlockPool::DeleteLarge(TLarge* Large) noexcept {
  char* base = reinterpret_cast<char*>(Large + 1) - Large->Head;
  ::operator delete(base, Large->Head + Large->Bytes, std::align_val_t(Large->Head));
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
