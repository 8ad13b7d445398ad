#pragma once
// The byte ring behind a serial port's receive queue (private to the port engine).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// A port's receive queue: a ring of bytes that grows to what it has to hold and keeps that
// room, so that bytes go in and out with one or two copies each.
class TByteQueue {
public:
  size_t size() const { return FCount; }
  bool empty() const { return FCount == 0; }
  void clear() { FHead = FCount = 0; }

  void Append(const uint8_t* p, size_t n) {
    if (n == 0) return;
    if (FCount + n > FBuf.size()) Grow(FCount + n);
    const size_t cap = FBuf.size(), tail = (FHead + FCount) & (cap - 1), first = std::min(n, cap - tail);
    std::memcpy(FBuf.data() + tail, p, first);
    if (first < n) std::memcpy(FBuf.data(), p + first, n - first);
    FCount += n;
  }

  // Copies the first n bytes (n <= size()) to `out` and drops them.
  void Take(uint8_t* out, size_t n) {
    if (n == 0) return;
    const size_t cap = FBuf.size(), first = std::min(n, cap - FHead);
    std::memcpy(out, FBuf.data() + FHead, first);
    if (first < n) std::memcpy(out + first, FBuf.data(), n - first);
    FHead = (FHead + n) & (cap - 1);
    FCount -= n;
  }

private:
  void Grow(size_t need) {
    size_t cap = std::max<size_t>(FBuf.size(), 4096);
    while (cap < need) cap *= 2;
    std::vector<uint8_t> b(cap);
    const size_t count = FCount;
    Take(b.data(), count);
    FBuf.swap(b);
    FHead = 0;
    FCount = count;
  }

  std::vector<uint8_t> FBuf;  // a power of two in size, or empty
  size_t FHead = 0, FCount = 0;
};
