// Global memory blocks and streams over them.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "platform/win/Ole.h"

namespace {

// Locks counts the GlobalLock calls not yet matched by GlobalUnlock; GlobalReAlloc refuses a block
// while it is above 0, so a pointer handed out by GlobalLock stays valid until its unlock.
struct TGlobalBlock {
  std::vector<uint8_t> bytes;
  int locks = 0;
};

// Handles are the blocks' addresses, checked against the table before any use, so a freed or
// made-up handle is refused instead of followed.
std::mutex& TableLock() {
  static std::mutex m;
  return m;
}
// Owns every block, keyed by the block's own address: erasing an entry frees the block, and a
// handle never changes when its bytes are resized. Read and written only under TableLock.
std::unordered_map<const void*, std::unique_ptr<TGlobalBlock>>& GlobalBlocks() {
  static std::unordered_map<const void*, std::unique_ptr<TGlobalBlock>> t;
  return t;
}

// The caller holds TableLock. Null for a handle that is not in the table.
TGlobalBlock* FindBlock(HGLOBAL Mem) {
  auto it = GlobalBlocks().find(Mem);
  return it == GlobalBlocks().end() ? nullptr : it->second.get();
}

// GlobalLock returns this byte's address for a zero-length block, so a successful lock is never
// null even though an empty vector may have no storage.
uint8_t kEmptyBlock = 0;

// Larger blocks are refused up front: no caller moves more through one block than a stream's
// 32-bit counts can, and asking the allocator for absurd sizes is not a way to find out.
constexpr SIZE_T kMaxBlock = SIZE_T(1) << 32;

}  // namespace

// The flags are ignored and the bytes start zeroed, because resize value-initializes them. The
// allocation happens before the lock is taken, so a large block does not stall other callers.
HGLOBAL GlobalAlloc(UINT, SIZE_T Bytes) {
  if (Bytes > kMaxBlock) return nullptr;
  auto block = std::make_unique<TGlobalBlock>();
  try {
    block->bytes.resize(Bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (const std::length_error&) {
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(TableLock());
  HGLOBAL handle = block.get();
  GlobalBlocks().emplace(handle, std::move(block));
  return handle;
}

// On success the same handle comes back: only the vector's storage moves, and bytes added by
// growing are zeroed. A failed resize leaves the block as it was.
HGLOBAL GlobalReAlloc(HGLOBAL Mem, SIZE_T Bytes, UINT) {
  std::lock_guard<std::mutex> lock(TableLock());
  TGlobalBlock* b = FindBlock(Mem);
  // A locked block keeps its address: its holder may be using it.
  if (b == nullptr || b->locks > 0 || Bytes > kMaxBlock) return nullptr;
  try {
    b->bytes.resize(Bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (const std::length_error&) {
    return nullptr;
  }
  return Mem;
}

// Each call adds one lock. The pointer stays valid until the matching unlock, because resizing is
// refused in between.
void* GlobalLock(HGLOBAL Mem) {
  std::lock_guard<std::mutex> lock(TableLock());
  TGlobalBlock* b = FindBlock(Mem);
  if (b == nullptr) return nullptr;
  ++b->locks;
  return b->bytes.empty() ? &kEmptyBlock : b->bytes.data();
}

// TRUE while other locks remain. FALSE once the last one is released, and also for an unknown or
// unlocked handle, so FALSE alone does not mean failure.
BOOL GlobalUnlock(HGLOBAL Mem) {
  std::lock_guard<std::mutex> lock(TableLock());
  TGlobalBlock* b = FindBlock(Mem);
  if (b == nullptr || b->locks == 0) return FALSE;
  --b->locks;
  return b->locks > 0 ? TRUE : FALSE;
}

// 0 both for an unknown handle and for an empty block.
SIZE_T GlobalSize(HGLOBAL Mem) {
  std::lock_guard<std::mutex> lock(TableLock());
  TGlobalBlock* b = FindBlock(Mem);
  return b == nullptr ? 0 : b->bytes.size();
}

// Null on success; an unknown handle comes back unchanged. The block is freed even while locked,
// so pointers from GlobalLock dangle afterwards.
HGLOBAL GlobalFree(HGLOBAL Mem) {
  std::lock_guard<std::mutex> lock(TableLock());
  auto it = GlobalBlocks().find(Mem);
  if (it == GlobalBlocks().end()) return Mem;
  GlobalBlocks().erase(it);
  return nullptr;
}

namespace {

// The block and the size of the stream's bytes, shared by a stream and its clones.
struct THGlobalData {
  // Size is the stream's length and can be smaller than the block, because Resize only ever grows
  // the block. The destructor runs when the last stream sharing this data goes away.
  HGLOBAL mem = nullptr;
  bool deleteOnRelease = false;
  uint64_t size = 0;
  std::mutex lock;
  ~THGlobalData() {
    if (deleteOnRelease) GlobalFree(mem);
  }
};

class THGlobalStream : public TInterfacedObject<IStream> {
public:
  explicit THGlobalStream(std::shared_ptr<THGlobalData> Data, uint64_t Position = 0)
      : FData(std::move(Data)), FPosition(Position) {}

  // Reading at or past the end succeeds with 0 bytes. Example: size 10, position 8, Count 5 gives
  // n = 2, and the position moves to 10.
  HRESULT Read(void* Buffer, ULONG Count, ULONG* Done) override {
    if (Done) *Done = 0;
    if (Buffer == nullptr && Count > 0) return STG_E_INVALIDPOINTER;
    std::lock_guard<std::mutex> lock(FData->lock);
    uint64_t n = FPosition >= FData->size ? 0 : std::min<uint64_t>(Count, FData->size - FPosition);
    if (n > 0) {
      auto* p = static_cast<const uint8_t*>(GlobalLock(FData->mem));
      if (p == nullptr) return E_UNEXPECTED;
      std::memcpy(Buffer, p + FPosition, n);
      GlobalUnlock(FData->mem);
      FPosition += n;
    }
    if (Done) *Done = static_cast<ULONG>(n);
    return S_OK;
  }

  // Writing past the end grows the stream first. Example: size 4, position 2, Count 5 gives end =
  // 7, so the stream is resized to 7, the bytes are copied and the position becomes 7.
  HRESULT Write(const void* Buffer, ULONG Count, ULONG* Done) override {
    if (Done) *Done = 0;
    if (Buffer == nullptr && Count > 0) return STG_E_INVALIDPOINTER;
    if (Count == 0) return S_OK;
    std::lock_guard<std::mutex> lock(FData->lock);
    uint64_t end = FPosition + Count;
    if (end > FData->size) {
      HRESULT hr = Resize(end);
      if (FAILED(hr)) return hr;
    }
    auto* p = static_cast<uint8_t*>(GlobalLock(FData->mem));
    if (p == nullptr) return E_UNEXPECTED;
    std::memcpy(p + FPosition, Buffer, Count);
    GlobalUnlock(FData->mem);
    FPosition = end;
    if (Done) *Done = Count;
    return S_OK;
  }

  // The signed Move is added to the base; a sum that overflows or goes below 0 is refused. A
  // position past the end is allowed: Read then returns 0 bytes and Write grows the stream.
  // Example: STREAM_SEEK_END on size 100 with Move -30 gives position 70.
  HRESULT Seek(LARGE_INTEGER Move, DWORD Origin, ULARGE_INTEGER* NewPosition) override {
    std::lock_guard<std::mutex> lock(FData->lock);
    int64_t base;
    switch (Origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<int64_t>(FPosition); break;
      case STREAM_SEEK_END: base = static_cast<int64_t>(FData->size); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    int64_t pos;
    if (__builtin_add_overflow(base, Move, &pos) || pos < 0) return STG_E_INVALIDFUNCTION;
    FPosition = static_cast<uint64_t>(pos);
    if (NewPosition) *NewPosition = FPosition;
    return S_OK;
  }

  // Shrinking changes only the recorded size; the block keeps its length and its bytes.
  HRESULT SetSize(ULARGE_INTEGER NewSize) override {
    std::lock_guard<std::mutex> lock(FData->lock);
    return Resize(NewSize);
  }

  // The lock is not held here: Read and Dest->Write take it per round, so Dest may be a clone
  // sharing the same non-recursive mutex. Example: Count 100000 copies 65536 and then 34464 bytes,
  // and it stops early at the end of the stream.
  HRESULT CopyTo(IStream* Dest, ULARGE_INTEGER Count, ULARGE_INTEGER* Copied, ULARGE_INTEGER* Stored) override {
    if (Copied) *Copied = 0;
    if (Stored) *Stored = 0;
    if (Dest == nullptr) return STG_E_INVALIDPOINTER;
    uint8_t buffer[65536];
    uint64_t left = Count;
    while (left > 0) {
      ULONG got = 0, put = 0;
      HRESULT hr = Read(buffer, static_cast<ULONG>(std::min<uint64_t>(left, sizeof buffer)), &got);
      if (FAILED(hr)) return hr;
      if (got == 0) break;
      if (Copied) *Copied += got;
      hr = Dest->Write(buffer, got, &put);
      if (Stored) *Stored += put;
      if (FAILED(hr)) return hr;
      left -= got;
    }
    return S_OK;
  }

  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

  // Only the type and the size are filled in; the name is never set, whatever the flag.
  HRESULT Stat(STATSTG* Out, DWORD Flag) override {
    if (Out == nullptr) return STG_E_INVALIDPOINTER;
    if (Flag > STATFLAG_NONAME) return STG_E_INVALIDFLAG;
    std::lock_guard<std::mutex> lock(FData->lock);
    *Out = STATSTG{};
    Out->type = STGTY_STREAM;
    Out->cbSize = FData->size;
    return S_OK;
  }

  // The clone shares the block, the size and the lock, but keeps a position of its own, starting
  // at this stream's.
  HRESULT Clone(IStream** Stream) override {
    if (Stream == nullptr) return STG_E_INVALIDPOINTER;
    std::lock_guard<std::mutex> lock(FData->lock);
    *Stream = new THGlobalStream(FData, FPosition);
    return S_OK;
  }

  HGLOBAL Block() const { return FData->mem; }

protected:
  bool Supports(REFIID Riid) const override { return Riid == IID_ISequentialStream || Riid == IID_IStream; }

private:

  // Caller holds FData->lock.
  HRESULT Resize(uint64_t NewSize) {
    // The SIZE_MAX check matters where size_t is 32-bit. GlobalReAlloc also refuses sizes over
    // kMaxBlock, which surfaces here as E_OUTOFMEMORY.
    if (NewSize > SIZE_MAX) return STG_E_MEDIUMFULL;
    if (NewSize > GlobalSize(FData->mem) && GlobalReAlloc(FData->mem, static_cast<SIZE_T>(NewSize), GMEM_MOVEABLE) == nullptr)
      return E_OUTOFMEMORY;
    FData->size = NewSize;
    return S_OK;
  }

  std::shared_ptr<THGlobalData> FData;
  uint64_t FPosition;
};

}  // namespace

// A null Mem gets a new empty block; a given block starts the stream at its full length, at
// position 0. When an error is returned, a given block is neither owned nor freed.
HRESULT CreateStreamOnHGlobal(HGLOBAL Mem, BOOL DeleteOnRelease, IStream** Stream) {
  if (Stream == nullptr) return E_INVALIDARG;
  *Stream = nullptr;
  auto data = std::make_shared<THGlobalData>();
  if (Mem == nullptr) {
    Mem = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (Mem == nullptr) return E_OUTOFMEMORY;
    data->size = 0;
  } else {
    std::lock_guard<std::mutex> lock(TableLock());
    TGlobalBlock* b = FindBlock(Mem);
    if (b == nullptr) return E_INVALIDARG;
    data->size = b->bytes.size();
  }
  data->mem = Mem;
  data->deleteOnRelease = DeleteOnRelease != FALSE;
  *Stream = new THGlobalStream(std::move(data));
  return S_OK;
}

HRESULT GetHGlobalFromStream(IStream* Stream, HGLOBAL* Mem) {
  if (Mem == nullptr) return E_INVALIDARG;
  *Mem = nullptr;
  // Only streams made by CreateStreamOnHGlobal pass this cast; any other stream, and null, gets
  // E_INVALIDARG.
  auto* s = dynamic_cast<THGlobalStream*>(Stream);
  if (s == nullptr) return E_INVALIDARG;
  *Mem = s->Block();
  return S_OK;
}
