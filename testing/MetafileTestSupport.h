/*
 * Reads little-endian fields from a metafile held in a string and walks it record by record. Each
 * layout breach is collected as a message rather than stopping at the first, so a test can assert
 * on an empty error list and on the per-type record counts. The header is checked first. The walk
 * then keeps created object indices in a set, so selects and deletes are matched against creates,
 * and it requires one end record as the last. Run and RunReader start external commands through
 * the shell; RunReader quotes its command and wraps it in timeout with one retry.
 */
#pragma once
// Test helpers for metafile files: a strict structural check of enhanced metafiles written from
// the documented record layout (independent of our reader), and running external tools.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "testing/Patience.h"

namespace mftest {

// Assembles four bytes from at onwards, least significant first: bytes 01 00 00 00 give 1. The
// caller keeps at + 3 inside b.
inline uint32_t U32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
// The same bits read as signed, so FF FF FF FF gives -1 for coordinates.
inline int32_t I32(const std::string& b, size_t at) { return int32_t(U32(b, at)); }
inline uint16_t U16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

struct EmfSummary {
  std::vector<std::string> Errors;
  int32_t BoundsW = 0, BoundsH = 0;  // from the inclusive header bounds
  // Keyed by raw record type and incremented before the type is checked, so rejected types are
  // counted too.
  std::map<uint32_t, int> Counts;    // records by type
};

// Checks every record of an enhanced metafile against its documented layout; returns what it found.
inline EmfSummary CheckEmf(const std::string& b) {
  EmfSummary s;
  auto fail = [&](const std::string& e) { s.Errors.push_back(e); };
  // 108 is the 88-byte smallest header plus the 20-byte end record; a length off the 4-byte grid
  // could not be walked, so it returns at once.
  if (b.size() < 108 || b.size() % 4) { fail("file size"); return s; }
  if (U32(b, 0) != 1) fail("first record is not the header");
  uint32_t hsize = U32(b, 4);
  // The header size bounds the description check below, so a size outside the file stops the check
  // here.
  if (hsize < 88 || hsize % 4 || hsize > b.size()) { fail("header size"); return s; }
  if (U32(b, 40) != 0x464D4520) fail("signature");
  if (U32(b, 44) != 0x10000) fail("version");
  if (U32(b, 48) != b.size()) fail("byte count differs from the file size");
  uint32_t nRecords = U32(b, 52);
  // The handle count is 16 bits, followed by a 16-bit field that must be zero; created indices
  // must stay below this count.
  uint32_t nHandles = U16(b, 56);
  if (U16(b, 58) != 0) fail("reserved field");
  uint32_t nDesc = U32(b, 60), offDesc = U32(b, 64);
  // The description takes 2 bytes per character and must lie between the fixed header fields and
  // the header's end.
  if (nDesc && (offDesc < 88 || offDesc + 2 * nDesc > hsize)) fail("description outside the header");
  if (I32(b, 72) <= 0 || I32(b, 76) <= 0 || I32(b, 80) <= 0 || I32(b, 84) <= 0) fail("reference device");
  int32_t l = I32(b, 8), t = I32(b, 12), r = I32(b, 16), bt = I32(b, 20);
  if (r < l || bt < t) fail("bounds");
  // Inclusive bounds: left 0 and right 99 give a width of 100.
  s.BoundsW = r - l + 1;
  s.BoundsH = bt - t + 1;
  if (I32(b, 32) < I32(b, 24) || I32(b, 36) < I32(b, 28)) fail("frame");

  // Object indices created and not yet deleted, which SelectObject and DeleteObject are checked
  // against.
  std::set<uint32_t> live;
  size_t pos = 0;
  uint32_t count = 0;
  bool eof = false;
  // Each pass reads one record's type and size and moves on by that size; a size that cannot be
  // trusted breaks the walk, since the next record's position would be unknown.
  while (pos < b.size()) {
    if (eof) { fail("records after the end record"); break; }
    if (b.size() - pos < 8) { fail("truncated record"); break; }
    uint32_t type = U32(b, pos), size = U32(b, pos + 4);
    // The size must cover the type and size fields, keep 4-byte alignment and fit in the bytes
    // left; comparing with b.size() - pos avoids adding to pos.
    if (size < 8 || size % 4 || size > b.size() - pos) { fail("record size at " + std::to_string(pos)); break; }
    // Counts every record, the header and end record included, for the comparison with the
    // header's record count.
    ++count;
    ++s.Counts[type];
    auto need = [&](bool ok, const char* what) {
      if (!ok) fail(std::string(what) + " (record type " + std::to_string(type) + " at " + std::to_string(pos) + ")");
    };
    auto handle = [&](size_t at) { return U32(b, pos + at); };
    switch (type) {
      // A header record is accepted only at offset 0.
      case 1: need(pos == 0, "second header"); break;
      case 14:  // EOF
        // The end record is 20 bytes and repeats its own size in its last field.
        need(size == 20 && U32(b, pos + 16) == size, "end record layout");
        eof = true;
        break;
      case 18: case 19: case 20: case 21: case 22: case 24: case 25: case 34:
        need(size == 12, "mode record size");
        break;
      case 33: need(size == 8, "SaveDC size"); break;
      case 27: case 54: need(size == 16, "point record size"); break;
      case 15: need(size == 20, "SetPixelV size"); break;
      case 30: case 42: case 43: need(size == 24, "rectangle record size"); break;
      case 37: {  // SelectObject
        need(size == 12, "SelectObject size");
        uint32_t h = handle(8);
        // An index with the top bit set passes without a create; any other must be live.
        need((h & 0x80000000u) || live.count(h), "selects an object that does not exist");
        break;
      }
      case 40: {  // DeleteObject
        need(size == 12, "DeleteObject size");
        // erase returns 1 only for a live index, so a second delete of the same index fails, and a
        // deleted index may be created again.
        need(live.erase(handle(8)) == 1, "deletes an object that does not exist");
        break;
      }
      case 38: case 39: case 82: {  // CreatePen, CreateBrushIndirect, ExtCreateFontIndirectW
        // Pen records must be 28 bytes and brush records 24; font records must be at least 104.
        need(size == (type == 38 ? 28u : type == 39 ? 24u : 104u) || (type == 82 && size >= 104), "create size");
        uint32_t h = handle(8);
        // Index 0 is refused, and inserting an index that is still live fails until it is deleted.
        need(h >= 1 && h < nHandles, "object index outside the handle table");
        need(live.insert(h).second, "object index already in use");
        break;
      }
      case 86: case 87: {  // Polygon16, Polyline16
        uint32_t n = U32(b, pos + 24);
        // 28 fixed bytes plus 4 per point, rounded up to a multiple of 4: n = 3 gives 40.
        need(n >= 2 && size == ((28 + 4 * n + 3) & ~3u), "poly16 point count and size");
        break;
      }
      case 91: {  // PolyPolygon16
        uint32_t polys = U32(b, pos + 24), n = U32(b, pos + 28);
        uint64_t sum = 0;
        // Sums the per-polygon point counts, stopping at the record's end.
        for (uint32_t i = 0; i < polys && pos + 32 + 4 * i + 4 <= pos + size; ++i) sum += U32(b, pos + 32 + 4 * i);
        // With 2 polygons and 7 points the size must be 32 + 8 + 28 = 68.
        need(sum == n && size == ((32 + 4 * polys + 4 * n + 3) & ~3u), "polypolygon16 counts and size");
        break;
      }
      case 75: {  // ExtSelectClipRgn
        uint32_t cb = U32(b, pos + 8);
        // cb is the region data's length; the record is 16 bytes plus cb rounded up to 4.
        need(size == 16 + ((cb + 3) & ~3u), "clip region size");
        if (cb) {
          uint32_t n = U32(b, pos + 24);
          // The region data starts with a 32-byte header (size 32, type 1, rectangle count, byte
          // count), then 16 bytes per rectangle: 2 rectangles give cb = 64.
          need(U32(b, pos + 16) == 32 && U32(b, pos + 20) == 1 && cb == 32 + 16 * n && U32(b, pos + 28) == 16 * n,
               "region data header");
        }
        break;
      }
      case 84: {  // ExtTextOutW
        uint32_t chars = U32(b, pos + 44), offString = U32(b, pos + 48), offDx = U32(b, pos + 72);
        // The string follows the fixed 76-byte part, 2 bytes per character.
        need(offString >= 76 && offString + 2 * chars <= size, "text string outside the record");
        // Advances are optional (offset 0); otherwise they follow the string, 4 bytes per
        // character.
        need(offDx == 0 || (offDx >= offString + 2 * chars && offDx + 4 * chars <= size), "text advances");
        need(U32(b, pos + 24) == 1 || U32(b, pos + 24) == 2, "graphics mode");
        break;
      }
      case 81: {  // StretchDIBits
        uint32_t offBmi = U32(b, pos + 48), cbBmi = U32(b, pos + 52), offBits = U32(b, pos + 56),
                 cbBits = U32(b, pos + 60);
        // The bitmap info and the bits come in that order after the fixed 80-byte part, with at
        // least 40 bytes of info.
        need(offBmi >= 80 && cbBmi >= 40 && offBmi + cbBmi <= offBits && offBits + cbBits <= size, "bitmap offsets");
        // The header fields are read only when the 40-byte header fits in the record.
        if (offBmi + 40 <= size) {
          int32_t w = I32(b, pos + offBmi + 4), h = I32(b, pos + offBmi + 8);
          uint16_t bpp = U16(b, pos + offBmi + 14);
          // Rows are padded to 4 bytes: width 10 at 24 bits is 240 bits, rounded up to 256, so 32
          // bytes.
          uint64_t stride = ((uint64_t(w) * bpp + 31) / 32) * 4;
          need(U32(b, pos + offBmi) == 40 && w > 0 && h != 0 && U16(b, pos + offBmi + 12) == 1, "bitmap header");
          // A negative height counts by its magnitude.
          need(cbBits >= stride * uint64_t(h < 0 ? -h : h), "bitmap bits too short");
          int32_t xs = I32(b, pos + 32), ys = I32(b, pos + 36), cxs = I32(b, pos + 40), cys = I32(b, pos + 44);
          need(xs >= 0 && ys >= 0 && xs + cxs <= w && ys + cys <= (h < 0 ? -h : h), "source outside the bitmap");
        }
        break;
      }
      // The type is already counted, so it also shows in Counts.
      default: fail("record type we never write: " + std::to_string(type)); break;
    }
    pos += size;
  }
  if (!eof) fail("no end record");
  if (count != nRecords) fail("record count differs from the header");
  return s;
}

// Runs a shell command; returns its standard output and sets the exit status.
inline std::string Run(const std::string& cmd, int* status) {
  std::string out;
  // Standard error is discarded, so out holds standard output only; status gets pclose's raw wait
  // status, or -1 when popen fails.
  FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r");
  if (!p) { *status = -1; return out; }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  *status = pclose(p);
  return out;
}

// Runs Reader, a command that reads a file we wrote, as Run does, but stopped after the suite's
// patience (test_patience::kWait) and run once more when it ran out: a reader crawls on a loaded
// machine, and one that hangs must not hold the suite. When both runs ran out the status is 124
// and the test fails naming the command.
inline std::string RunReader(const std::string& Reader, int* status) {
  // Whole seconds, truncated, as the timeout command takes them.
  const auto Limit = std::chrono::duration_cast<std::chrono::seconds>(test_patience::kWait).count();
  std::string quoted = "'";
  // Wraps Reader in single quotes and turns each quote into '\'' so that sh -c gets one word: a'b
  // becomes 'a'\''b'.
  for (char c : Reader) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  // timeout exits 124 when it stopped the command, and 128 + SIGKILL when the kill 5 s later was
  // needed.
  const std::string timed = "timeout -k 5 " + std::to_string(Limit) + " sh -c " + quoted;
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string out = Run(timed, status);
    // A death by signal or a failed popen gives -1 and is returned without a retry.
    const int code = WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    if (code != 124 && code != 128 + SIGKILL) return out;
  }
  *status = 124;
  // Only reached when both attempts ran out.
  ADD_FAILURE() << "ran out of " << Limit << " s twice: " << Reader;
  return std::string();
}

}  // namespace mftest
