// The cell stream's record reader: a record's entries and their values, taken from a memory
// stream in place or from a window over any other stream (AdvGridBinStream_p.h).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "grid/files/AdvGridBinStream_p.h"
#include "platform/rtl/CodePages.h"

namespace binstream {

// Each reader starts at the stream's current position (FBase). A memory stream's own bytes from
// there on form the window, and FUnread stays 0. Any other stream starts with an empty window and
// FUnread set to the bytes after FBase, so the first Take or Ensure calls Fill.
TRecordReader::TRecordReader(TStream* S) : FS(S), FBase(S->Position()) {
  const int64_t size = S->Size();
  if (auto* m = dynamic_cast<TMemoryStream*>(S)) {
    const auto* mem = static_cast<const uint8_t*>(m->Memory());
    // The min keeps FBegin from passing FEnd. For example, a position of 120 in a 100-byte stream
    // gives an empty window.
    FBegin = mem + std::min(FBase, size);
    FEnd = mem + size;
  } else {
    FUnread = std::max<int64_t>(0, size - FBase);
  }
  FP = FBegin;
}

TRecordReader::~TRecordReader() {
  try {
    // The bytes left behind by earlier windows, plus the bytes taken from the current one, give
    // the position just after the last byte read. The try block keeps the destructor from
    // throwing.
    FS->SetPosition(FBase + FPassed + (FP - FBegin));
  } catch (...) {
  }
}

void TRecordReader::Read(TRecord& R) {
  // A record as the writer puts it (no name, entries in their order) is matched whole; any
  // other is read piece by piece.
  Ensure(static_cast<int64_t>(R.FHead.size()));
  // The Ensure above puts the head's bytes in the window when the stream still holds them, so this
  // whole comparison can succeed across a window boundary.
  if (FEnd - FP >= static_cast<int64_t>(R.FHead.size()) && SameBytes(FP, R.FHead.data(), R.FHead.size())) {
    FP += R.FHead.size();
  } else {
    if (std::memcmp(Take(4), "TPF0", 4) != 0) throw EReadError(u"Invalid stream format");
    if (ShortStr() != R.FKind) throw EReadError(u"Invalid stream format");
    ShortStr();  // the record's name
  }
  // The same TRecord is reused for every record of its kind, so presence is cleared here.
  // Otherwise Get would return an entry from the previous record.
  std::fill(R.FPresent.begin(), R.FPresent.end(), 0);
  size_t hint = 0;
  for (;;) {
    // MatchNext compares only bytes already in the window. When the name is not there, ShortStr
    // reads it through Take instead. A zero length byte (an empty name) ends the entries.
    Ensure(64);
    if (!R.MatchNext(FP, FEnd - FP, hint)) {
      std::string_view name = ShortStr();
      if (name.empty()) break;
      if (!R.Match(name, hint))
        throw EReadError(u"Error reading " + UTF8ToString(R.FKind) + u"." + UTF8ToString(name) + u": Property does not exist");
    } else {
      // After either match, hint is one past the matched entry's index. A repeated entry keeps its
      // last value.
      FP += R.FCoded[hint - 1].size();
    }
    Value(R.FValues[hint - 1], 0);
    R.FPresent[hint - 1] = 1;
  }
  if (Byte() != 0) throw EReadError(u"Invalid stream format");  // no children
}

void TRecordReader::Refill(int64_t N) {
  if (N < 0 || N > Left()) throw EReadError(u"Stream read error");
  Fill(N);
}

void TRecordReader::Fill(int64_t N) {
  constexpr int64_t kWindow = 256 * 1024;
  const int64_t kept = FEnd - FP;
  // The window holds at least 256 KiB but never more than the stream still has. For example, kept
  // 10 and FUnread 100 give want 110.
  const int64_t want = std::min(std::max(N, kWindow), kept + FUnread);
  if (static_cast<int64_t>(FOwn.size()) < want) {
    std::vector<uint8_t> grown(static_cast<size_t>(want));
    if (kept > 0) std::memcpy(grown.data(), FP, static_cast<size_t>(kept));
    FOwn.swap(grown);
  } else if (kept > 0) {
    // The kept bytes lie inside FOwn itself, so they may overlap their destination; that is why
    // memmove is used.
    std::memmove(FOwn.data(), FP, static_cast<size_t>(kept));
  }
  // FPassed counts the bytes dropped with the old window, which keeps the destructor's position
  // right.
  FPassed += FP - FBegin;
  for (int64_t done = kept; done < want;) {
    // Reads go in chunks of at most 2^30 bytes, so each count fits ReadBuffer's int32_t.
    const int64_t n = std::min<int64_t>(want - done, 1 << 30);
    FS->ReadBuffer(FOwn.data() + done, static_cast<int32_t>(n));
    done += n;
  }
  FUnread -= want - kept;
  FBegin = FP = FOwn.data();
  FEnd = FBegin + want;
}

void TRecordReader::Ansi(std::string_view Bytes, String& Out) {
  // Pure ASCII is widened byte by byte, with no code-page decoding.
  if (std::all_of(Bytes.begin(), Bytes.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; })) {
    Out.resize(Bytes.size());
    for (size_t i = 0; i < Bytes.size(); ++i) Out[i] = static_cast<Char>(Bytes[i]);
    return;
  }
  Out.clear();
  DecodeCodePage(Bytes, AnsiCodePage, Out, true);
}

void TRecordReader::Value(TValue& v, int Depth) {
  // The three integer tags leave Kind as it is set here.
  v.Kind = TValue::kInt;
  const uint8_t tag = Byte();
  switch (tag) {
    case vaInt8:
      v.Int = static_cast<int8_t>(Byte());
      break;
    case vaInt16: {
      const uint8_t* b = Take(2);
      v.Int = static_cast<int16_t>(b[0] | (b[1] << 8));
      break;
    }
    case vaInt32:
      v.Int = static_cast<int32_t>(U32());
      break;
    case vaExtended:
      v.Kind = TValue::kFloat;
      v.Float = ExtendedToDouble(Take(10));
      break;
    case vaFalse:
    case vaTrue:
      v.Kind = TValue::kBool;
      v.Int = tag == vaTrue;
      break;
    case vaIdent:
      v.Kind = TValue::kIdent;
      v.Text = UTF8ToString(ShortStr());
      break;
    case vaString:
      v.Kind = TValue::kString;
      Ansi(ShortStr(), v.Text);
      break;
    case vaLString:
      v.Kind = TValue::kString;
      Ansi(Counted(U32()), v.Text);
      break;
    case vaUTF8String:
      v.Kind = TValue::kString;
      v.Text = UTF8ToString(Counted(U32()));
      break;
    case vaWString: {
      const uint32_t n = U32();
      // The int64_t product cannot overflow for n up to 0xFFFFFFFF. Take then fails when the
      // stream holds too few bytes.
      const uint8_t* raw = Take(int64_t(n) * 2);
      v.Kind = TValue::kString;
      v.Text.resize(n);
      for (uint32_t i = 0; i < n; ++i) v.Text[i] = static_cast<Char>(raw[2 * i] | (raw[2 * i + 1] << 8));
      break;
    }
    case vaBinary: {
      v.Kind = TValue::kBinary;
      std::string_view b = Counted(U32());
      v.Bytes.assign(b.data(), b.size());
      break;
    }
    case vaSet:
      v.Kind = TValue::kSet;
      v.Items.clear();
      for (std::string_view m = ShortStr(); !m.empty(); m = ShortStr()) v.Items.push_back(UTF8ToString(m));
      break;
    case vaList:
      // A list inside a list fails the read.
      if (Depth > 0) throw EReadError(u"Invalid property value");
      v.Kind = TValue::kList;
      v.Items.clear();
      while (Left() > 0) {
        // The item's tag is peeked: vaNull ends the list. Running out of bytes before vaNull
        // throws after the loop.
        if (*Take(1) == vaNull) return;
        --FP;  // the item's own tag
        Value(FItem, Depth + 1);
        // Only string items are accepted. FItem is reused so each item's buffer is kept.
        if (FItem.Kind != TValue::kString) throw EReadError(u"Invalid property value");
        v.Items.push_back(FItem.Text);
      }
      throw EReadError(u"Stream read error");
    default:
      throw EReadError(u"Invalid property value");
  }
}

}  // namespace binstream
