// The receive queue's byte ring on its own: order kept across the seam of the ring and across
// growth, whatever the place of the first byte when the ring grows.

#include <cstdint>
#include <deque>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win/ByteQueue_p.h"

namespace {

// A step of a run: append `n` bytes (n > 0) or take -n bytes (n < 0).
struct TRingCase {
  const char* name;
  std::vector<long> steps;
};

// The ring starts with 4096 bytes of room; the runs move the first byte near its end, so that
// appends and takes cross the seam, and grow the ring while its bytes are wrapped.
const TRingCase kRingCases[] = {
    {"within the first room", {100, -40, 200, -260}},
    {"append across the seam", {4000, -3990, 200, -150, -60}},
    {"take across the seam", {4090, -4080, 100, -105, -5}},
    {"fills the room to the last byte", {4096, -1, 1, -4096}},
    {"grows while wrapped", {4000, -3000, 2000, 5000, -7000, -1000}},
    {"grows past a doubling at once", {3000, -2999, 3000, 20000, -23001}},
    {"grows again after the seam moved", {4096, -4000, 4000, -100, 9000, -12996}},
    {"one byte at a time around the seam", {4095, -4095, 1, 1, -1, 1, -2}},
};

TEST(ByteQueue, KeepsOrderAcrossTheSeamAndGrowth) {
  for (const auto& c : kRingCases) {
    SCOPED_TRACE(c.name);
    TByteQueue q;
    std::deque<uint8_t> model;
    uint8_t next = 0;
    for (long step : c.steps) {
      if (step > 0) {
        std::vector<uint8_t> in(static_cast<size_t>(step));
        for (auto& b : in) b = next = static_cast<uint8_t>(next * 5 + 1);  // a period of 256
        q.Append(in.data(), in.size());
        model.insert(model.end(), in.begin(), in.end());
      } else {
        const size_t n = static_cast<size_t>(-step);
        ASSERT_LE(n, model.size());
        std::vector<uint8_t> out(n);
        q.Take(out.data(), n);
        EXPECT_EQ(out, std::vector<uint8_t>(model.begin(), model.begin() + static_cast<long>(n)));
        model.erase(model.begin(), model.begin() + static_cast<long>(n));
      }
      ASSERT_EQ(q.size(), model.size());
      EXPECT_EQ(q.empty(), model.empty());
    }
  }
}

TEST(ByteQueue, ClearDropsTheBytesAndTheRingServesAgain) {
  TByteQueue q;
  std::vector<uint8_t> a(4000, 0xAA), b(5000);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i);
  q.Append(a.data(), a.size());
  std::vector<uint8_t> some(3000);
  q.Take(some.data(), some.size());  // the first byte near the end of the room
  q.clear();
  EXPECT_TRUE(q.empty());
  q.Append(b.data(), b.size());
  std::vector<uint8_t> out(b.size());
  q.Take(out.data(), out.size());
  EXPECT_EQ(out, b);
  EXPECT_TRUE(q.empty());
}

}  // namespace
