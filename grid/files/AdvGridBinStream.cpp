// The binary cell stream: a header record, then per cell a cell record, its properties, its
// graphic and the graphic's payload. Each record is "TPF0", its kind, an empty name, named
// typed values and two zero bytes. Used for binary grid files, the grid's clipboard format and
// cells dragged between grids.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/AdvGridHelpers_p.h"
#include "grid/files/AdvGridFileLimits_p.h"
#include "grid/sort/AdvGridSortKeys_p.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/FileReadStream.h"
#include "platform/rtl/ReplacingFile.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Jpeg.h"
#include "platform/ui/Metafile.h"

namespace {

// The most room a memory stream is given ahead of a run.
constexpr int64_t kMaxReserve = int64_t(256) << 20;

enum : uint8_t {
  vaNull = 0x00, vaList = 0x01, vaInt8 = 0x02, vaInt16 = 0x03, vaInt32 = 0x04, vaExtended = 0x05, vaString = 0x06,
  vaIdent = 0x07, vaFalse = 0x08, vaTrue = 0x09, vaBinary = 0x0A, vaSet = 0x0B, vaLString = 0x0C, vaWString = 0x12,
  vaUTF8String = 0x14
};

const char16_t* const kAlignmentNames[] = {u"taLeftJustify", u"taRightJustify", u"taCenter"};
const char16_t* const kBrushStyleNames[] = {u"bsSolid",     u"bsClear",     u"bsHorizontal", u"bsVertical",
                                            u"bsFDiagonal", u"bsBDiagonal", u"bsCross",      u"bsDiagCross"};
const char16_t* const kGradientNames[] = {u"GradientVertical", u"GradientHorizontal"};
const char16_t* const kVAlignmentNames[] = {u"vtaTop", u"vtaCenter", u"vtaBottom"};
const char16_t* const kCellVAlignNames[] = {u"vaTop", u"vaBottom", u"vaCenter", u"vaUnderText", u"vaAboveText", u"vaFull"};
const char16_t* const kCellHAlignNames[] = {u"haLeft", u"haRight", u"haCenter", u"haBeforeText", u"haAfterText", u"haFull"};
const char16_t* const kCheckStateNames[] = {u"cbUnchecked", u"cbChecked", u"cbGrayed"};
const char16_t* const kCellTypeNames[] = {
    u"ctBitmap",      u"ctIcon",          u"ctNone",         u"ctImageList",      u"ctCheckBox",      u"ctDataCheckBox",
    u"ctRotated",     u"ctDataImage",     u"ctNode",         u"ctRadio",          u"ctEmpty",         u"ctImages",
    u"ctPicture",     u"ctFilePicture",   u"ctValue",        u"ctProgress",       u"ctComment",       u"ctButton",
    u"ctBitButton",   u"ctVirtCheckBox",  u"ctRowCheckBox",  u"ctProgressPie",    u"ctSummary",       u"ctRangeIndicator",
    u"ctXPProgress",  u"ctInterface",     u"ctScrollbar",    u"ctRadioButton",    u"ctBalloon",       u"ctShape",
    u"ctRating",      u"ctTriStateCheckBox", u"ctExpand"};
const char16_t* const kEditorNames[] = {
    u"edNormal",           u"edSpinEdit",          u"edComboEdit",          u"edComboList",
    u"edEditBtn",          u"edCheckBox",          u"edDateEdit",           u"edDateEditUpDown",
    u"edTimeEdit",         u"edButton",            u"edDataCheckBox",       u"edNumeric",
    u"edPositiveNumeric",  u"edFloat",             u"edCapital",            u"edMixedCase",
    u"edPassword",         u"edUnitEditBtn",       u"edLowerCase",          u"edUpperCase",
    u"edFloatSpinEdit",    u"edTimeSpinEdit",      u"edDateSpinEdit",       u"edNumericEditBtn",
    u"edFloatEditBtn",     u"edCustom",            u"edRichEdit",           u"edNone",
    u"edDateTimeEdit",     u"edValidChars",        u"edTrackbarDropDown",   u"edMemoDropDown",
    u"edCalculatorDropDown", u"edTimePickerDropDown", u"edDetailDropDown",  u"edGridDropDown",
    u"edColorPickerDropDown", u"edImagePickerDropDown", u"edAdvGridDropDown", u"edPositiveFloat",
    u"edNumericUnitEditBtn", u"edFloatUnitEditBtn"};

template <size_t N>
int IdentIndex(const char16_t* const (&Names)[N], const String& Ident) {
  for (size_t i = 0; i < N; ++i)
    if (Ident == Names[i]) return static_cast<int>(i);
  throw EReadError(u"Invalid property value " + Ident);
}

// ---- 80-bit extended-precision floats (sign, 15-bit exponent, 64-bit mantissa with its
// integer bit), converted from and to doubles without relying on long double.

void DoubleToExtended(double D, uint8_t Out[10]) {
  uint64_t mant = 0;
  uint16_t se = std::signbit(D) ? 0x8000 : 0;
  if (std::isnan(D)) {
    se |= 0x7FFF;
    mant = 0xC000000000000000ull;
  } else if (std::isinf(D)) {
    se |= 0x7FFF;
    mant = 0x8000000000000000ull;
  } else if (D != 0) {
    int e = 0;
    double m = std::frexp(std::fabs(D), &e);  // m in [0.5, 1)
    mant = static_cast<uint64_t>(std::ldexp(m, 64));
    se |= static_cast<uint16_t>(e - 1 + 16383);
  }
  for (int i = 0; i < 8; ++i) Out[i] = static_cast<uint8_t>(mant >> (8 * i));
  Out[8] = static_cast<uint8_t>(se & 0xFF);
  Out[9] = static_cast<uint8_t>(se >> 8);
}

double ExtendedToDouble(const uint8_t In[10]) {
  uint64_t mant = 0;
  for (int i = 0; i < 8; ++i) mant |= static_cast<uint64_t>(In[i]) << (8 * i);
  const uint16_t se = static_cast<uint16_t>(In[8] | (In[9] << 8));
  const bool neg = se & 0x8000;
  const int exp = se & 0x7FFF;
  double v;
  if (exp == 0x7FFF) v = (mant << 1) ? std::nan("") : HUGE_VAL;
  else if (exp == 0 && mant == 0) v = 0;
  else v = std::ldexp(static_cast<double>(mant), exp - 16383 - 63);
  return neg ? -v : v;
}

// ---- Writing records

// The writer's bytes: appends as a string takes them, each only a bound check and a copy (a
// million cells make some ten million appends, which a string's own bookkeeping would double).
class TOutBuf {
public:
  explicit TOutBuf(size_t Room) : FBytes(new char[Room]), FRoom(Room) {}
  void push_back(char C) { *Take(1) = C; }
  void append(const char* P, size_t N) { std::memcpy(Take(N), P, N); }
  TOutBuf& operator+=(const std::string& S) {
    append(S.data(), S.size());
    return *this;
  }
  // Grows the bytes to N; the new ones are the caller's to write.
  void resize(size_t N) { Take(N - FSize); }
  size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  void clear() { FSize = 0; }
  char* data() { return FBytes.get(); }

private:
  char* Take(size_t N) {
    if (N > FRoom - FSize) [[unlikely]]
      Grow(N);
    char* p = FBytes.get() + FSize;
    FSize += N;
    return p;
  }
  [[gnu::noinline]] void Grow(size_t N) {
    const size_t room = std::max(2 * FRoom, FSize + N);
    std::unique_ptr<char[]> grown(new char[room]);
    std::memcpy(grown.get(), FBytes.get(), FSize);
    FBytes = std::move(grown);
    FRoom = room;
  }
  std::unique_ptr<char[]> FBytes;
  size_t FRoom, FSize = 0;
};

// A cell record's fixed bytes as they stand in the stream: the head up to the first entry's
// name, and each later entry's name (its length, then its bytes).
constexpr char kCellHead[] = "TPF0\x0BTGridCellIO\0\x03" "Col";
constexpr char kCellRow[] = "\x03Row";
constexpr char kCellText[] = "\x04" "Cell";
constexpr char kCellHasProp[] = "\x07HasProp";

// Records gather in one buffer, which goes to the stream in large blocks: a grid of a million
// cells costs a few hundred stream writes, not one per record or value.
class TRecordWriter {
public:
  explicit TRecordWriter(TStream* S) : FS(S), FBuf(kFlushAt + 4096) {}

  void Begin(std::string_view Kind) {
    FBuf.append("TPF0", 4);
    Short(Kind);
    FBuf.push_back('\0');
  }
  void End() {
    FBuf.push_back('\0');
    FBuf.push_back('\0');
    if (FBuf.size() >= kFlushAt) Flush();
  }
  // A cell's record, as Begin("TGridCellIO"), Int("Col"), Int("Row"), Str("Cell"),
  // Bool("HasProp") and End write it, its fixed bytes put in whole: it is written per cell.
  void CellRecord(int64_t Col, int64_t Row, const String& Text, bool HasProp) {
    FBuf.append(kCellHead, sizeof kCellHead - 1);
    IntValue(Col);
    FBuf.append(kCellRow, sizeof kCellRow - 1);
    IntValue(Row);
    if (!Text.empty()) {
      FBuf.append(kCellText, sizeof kCellText - 1);
      StrValue(Text);
    }
    FBuf.append(kCellHasProp, sizeof kCellHasProp - 1);
    FBuf.push_back(static_cast<char>(HasProp ? vaTrue : vaFalse));
    End();
  }
  void Flush() {
    if (FBuf.empty()) return;
    FS->WriteBuffer(FBuf.data(), static_cast<int32_t>(FBuf.size()));
    FBuf.clear();
  }

  void Int(std::string_view Name, int64_t V) {
    Short(Name);
    IntValue(V);
  }
  void Bool(std::string_view Name, bool V) {
    Short(Name);
    FBuf.push_back(static_cast<char>(V ? vaTrue : vaFalse));
  }
  void Ident(std::string_view Name, const String& V) {
    Short(Name);
    FBuf.push_back(static_cast<char>(vaIdent));
    Short(StringToUTF8(V));
  }
  void Set(std::string_view Name, const std::vector<String>& Members) {
    Short(Name);
    FBuf.push_back(static_cast<char>(vaSet));
    for (const String& m : Members) Short(StringToUTF8(m));
    FBuf.push_back('\0');
  }
  void Color(std::string_view Name, TColor V) {
    String ident;
    if (ColorToIdent(V, ident)) Ident(Name, ident);
    else Int(Name, V);
  }
  // Written only when not empty.
  void Str(std::string_view Name, const String& V) {
    if (V.empty()) return;
    Short(Name);
    StrValue(V);
  }
  // Written only when not 0.
  void Float(std::string_view Name, double V) {
    if (V == 0) return;
    Short(Name);
    FBuf.push_back(static_cast<char>(vaExtended));
    uint8_t ext[10];
    DoubleToExtended(V, ext);
    FBuf.append(reinterpret_cast<const char*>(ext), 10);
  }
  void Binary(std::string_view Name, const std::string& Bytes) {
    Short(Name);
    FBuf.push_back(static_cast<char>(vaBinary));
    U32(static_cast<uint32_t>(Bytes.size()));
    FBuf += Bytes;
  }
  void List(std::string_view Name, const std::vector<String>& Items) {
    Short(Name);
    FBuf.push_back(static_cast<char>(vaList));
    for (const String& s : Items) StrValue(s);
    FBuf.push_back('\0');
  }

private:
  static constexpr size_t kFlushAt = 256 * 1024;

  void Short(std::string_view S) {
    const size_t n = std::min<size_t>(S.size(), 255);
    FBuf.push_back(static_cast<char>(n));
    FBuf.append(S.data(), n);
  }
  void U32(uint32_t V) {
    const char b[4] = {static_cast<char>(V), static_cast<char>(V >> 8), static_cast<char>(V >> 16), static_cast<char>(V >> 24)};
    FBuf.append(b, 4);
  }
  void IntValue(int64_t V) {
    if (V >= -128 && V <= 127) {
      const char b[2] = {static_cast<char>(vaInt8), static_cast<char>(V)};
      FBuf.append(b, 2);
    } else if (V >= -32768 && V <= 32767) {
      const char b[3] = {static_cast<char>(vaInt16), static_cast<char>(V & 0xFF), static_cast<char>((V >> 8) & 0xFF)};
      FBuf.append(b, 3);
    } else {
      FBuf.push_back(static_cast<char>(vaInt32));
      U32(static_cast<uint32_t>(V));
    }
  }
  // The tag follows the text's UTF-8 length, counted without converting it: a surrogate pair
  // takes 4 bytes, a lone surrogate 3 (it is written as U+FFFD).
  void StrValue(const String& V) {
    const Char* p = V.data();
    const size_t n = V.size();
    size_t utf8 = 0;
    for (size_t i = 0; i < n; ++i) {
      const Char c = p[i];
      if (c < 0x80) utf8 += 1;
      else if (c < 0x800) utf8 += 2;
      else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
        utf8 += 4;
        ++i;
      } else utf8 += 3;
    }
    if (utf8 >= 2 * n) {
      FBuf.push_back(static_cast<char>(vaWString));
      U32(static_cast<uint32_t>(n));
      const size_t at = FBuf.size();
      FBuf.resize(at + 2 * n);
      char* d = FBuf.data() + at;
      for (size_t i = 0; i < n; ++i) {
        d[2 * i] = static_cast<char>(p[i] & 0xFF);
        d[2 * i + 1] = static_cast<char>(p[i] >> 8);
      }
      return;
    }
    if (utf8 != n) {  // some character above 127
      FBuf.push_back(static_cast<char>(vaUTF8String));
      U32(static_cast<uint32_t>(utf8));
      FBuf += StringToUTF8(V);
      return;
    }
    if (n <= 255) {
      FBuf.push_back(static_cast<char>(vaString));
      FBuf.push_back(static_cast<char>(n));
    } else {
      FBuf.push_back(static_cast<char>(vaLString));
      U32(static_cast<uint32_t>(n));
    }
    const size_t at = FBuf.size();
    FBuf.resize(at + n);
    char* d = FBuf.data() + at;
    for (size_t i = 0; i < n; ++i) d[i] = static_cast<char>(p[i]);
  }

  TStream* FS;
  TOutBuf FBuf;
};

// ---- Reading records

// Whether the N bytes at A are B's, compared eight at a time: the heads and names matched here
// are short, and a call to memcmp for each would cost more than the comparison.
inline bool SameBytes(const uint8_t* A, const char* B, size_t N) {
  size_t i = 0;
  for (; i + 8 <= N; i += 8) {
    uint64_t a, b;
    std::memcpy(&a, A + i, 8);
    std::memcpy(&b, B + i, 8);
    if (a != b) return false;
  }
  for (; i < N; ++i)
    if (A[i] != static_cast<uint8_t>(B[i])) return false;
  return true;
}

struct TValue {
  enum TKind { kInt, kBool, kIdent, kSet, kString, kFloat, kBinary, kList } Kind = kInt;
  int64_t Int = 0;
  double Float = 0;
  String Text;                  // identifier or string
  std::vector<String> Items;    // set members or list strings
  std::string Bytes;            // binary
};

// The entries of one record kind. The same object takes every record of its kind in a run,
// so the values keep their buffers from one record to the next.
class TRecord {
public:
  TRecord(const char* Kind, std::initializer_list<const char*> Names)
      : FKind(Kind), FNames(Names.begin(), Names.end()), FValues(Names.size()), FPresent(Names.size()) {
    // The bytes a record of this kind starts with when it has no name, and each entry's name
    // as it stands in the stream (its length, then its bytes): a reader compares them whole.
    FHead = std::string("TPF0") + static_cast<char>(FKind.size()) + std::string(FKind) + '\0';
    for (std::string_view n : FNames) FCoded.push_back(static_cast<char>(n.size()) + std::string(n));
  }

  // The value of entry I when the record held it; a value of another kind fails the read.
  const TValue* Get(size_t I, TValue::TKind Kind) const {
    if (!FPresent[I]) return nullptr;
    if (FValues[I].Kind != Kind) [[unlikely]]
      InvalidValue();
    return &FValues[I];
  }
  const TValue* Find(std::string_view Name, TValue::TKind Kind) const { return Get(IndexOf(Name), Kind); }
  // Colours are identifiers or integers.
  bool Color(std::string_view Name, TColor& C) const {
    const size_t i = IndexOf(Name);
    if (!FPresent[i]) return false;
    const TValue& v = FValues[i];
    if (v.Kind == TValue::kInt) C = static_cast<TColor>(v.Int);
    else if (v.Kind != TValue::kIdent || !IdentToColor(v.Text, C)) throw EReadError(u"Invalid property value");
    return true;
  }

private:
  // Out of line, so that Get stays small enough to be folded into each reader of a cell.
  [[noreturn, gnu::noinline]] static void InvalidValue() { throw EReadError(u"Invalid property value"); }
  friend class TRecordReader;
  size_t IndexOf(std::string_view Name) const {
    for (size_t i = 0; i < FNames.size(); ++i)
      if (FNames[i] == Name) return i;
    throw std::logic_error("no such entry in the record");
  }
  // Whether the bytes at P (N of them) begin with the name of the entry after the previous
  // one, as the writer puts them; Hint then moves past it.
  bool MatchNext(const uint8_t* P, int64_t N, size_t& Hint) const {
    if (Hint >= FCoded.size()) return false;
    const std::string& c = FCoded[Hint];
    if (N < static_cast<int64_t>(c.size()) || !SameBytes(P, c.data(), c.size())) return false;
    ++Hint;
    return true;
  }
  // Entries come in their written order: the search starts after the previous one.
  bool Match(std::string_view Name, size_t& Hint) const {
    for (size_t k = 0; k < FNames.size(); ++k) {
      const size_t i = (Hint + k) % FNames.size();
      if (FNames[i] == Name) {
        Hint = i + 1;
        return true;
      }
    }
    return false;
  }

  std::string_view FKind;
  std::string FHead;
  std::vector<std::string_view> FNames;
  std::vector<std::string> FCoded;
  std::vector<TValue> FValues;
  std::vector<char> FPresent;
};

// Reads records from the bytes after the stream's position: a memory stream's own memory, any
// other stream through a window of its bytes that moves along as they are read, so that a
// large file never needs its whole size in memory. When the reader ends, the stream's position
// is after the last byte read.
class TRecordReader {
public:
  explicit TRecordReader(TStream* S) : FS(S), FBase(S->Position()) {
    const int64_t size = S->Size();
    if (auto* m = dynamic_cast<TMemoryStream*>(S)) {
      const auto* mem = static_cast<const uint8_t*>(m->Memory());
      FBegin = mem + std::min(FBase, size);
      FEnd = mem + size;
    } else {
      FUnread = std::max<int64_t>(0, size - FBase);
    }
    FP = FBegin;
  }
  ~TRecordReader() {
    try {
      FS->SetPosition(FBase + FPassed + (FP - FBegin));
    } catch (...) {
    }
  }
  TRecordReader(const TRecordReader&) = delete;
  TRecordReader& operator=(const TRecordReader&) = delete;

  // Bytes left after the position.
  int64_t Left() const { return (FEnd - FP) + FUnread; }

  // Reads one record of R's kind into R; each entry's name must be one of R's.
  void Read(TRecord& R) {
    // A record as the writer puts it (no name, entries in their order) is matched whole; any
    // other is read piece by piece.
    Ensure(static_cast<int64_t>(R.FHead.size()));
    if (FEnd - FP >= static_cast<int64_t>(R.FHead.size()) && SameBytes(FP, R.FHead.data(), R.FHead.size())) {
      FP += R.FHead.size();
    } else {
      if (std::memcmp(Take(4), "TPF0", 4) != 0) throw EReadError(u"Invalid stream format");
      if (ShortStr() != R.FKind) throw EReadError(u"Invalid stream format");
      ShortStr();  // the record's name
    }
    std::fill(R.FPresent.begin(), R.FPresent.end(), 0);
    size_t hint = 0;
    for (;;) {
      Ensure(64);
      if (!R.MatchNext(FP, FEnd - FP, hint)) {
        std::string_view name = ShortStr();
        if (name.empty()) break;
        if (!R.Match(name, hint))
          throw EReadError(u"Error reading " + UTF8ToString(R.FKind) + u"." + UTF8ToString(name) + u": Property does not exist");
      } else {
        FP += R.FCoded[hint - 1].size();
      }
      Value(R.FValues[hint - 1], 0);
      R.FPresent[hint - 1] = 1;
    }
    if (Byte() != 0) throw EReadError(u"Invalid stream format");  // no children
  }

  // Reads one cell record ("TGridCellIO": Col, Row, Cell, HasProp) into R. A record as the
  // writer puts a plain cell (no name, the entries in their order, the text one of printable
  // bytes below 128 in a short string) is taken in one pass; any other goes through Read.
  void ReadCell(TRecord& R) {
    // The longest such record: a head, two 4-byte numbers, a 255-byte text and the rest.
    constexpr int64_t kLongest = (sizeof kCellHead - 1) + 5 + (sizeof kCellRow - 1) + 5 + (sizeof kCellText - 1) + 2 + 255 +
                                 (sizeof kCellHasProp - 1) + 1 + 2;
    Ensure(kLongest);
    const uint8_t* p = FP;
    const uint8_t* const end = FEnd;
    // An integer value of the smallest kinds; False for anything else.
    auto integer = [&](TValue& V) {
      if (end - p < 5) return false;
      switch (*p) {
        case vaInt8: V.Int = static_cast<int8_t>(p[1]); p += 2; break;
        case vaInt16: V.Int = static_cast<int16_t>(p[1] | (p[2] << 8)); p += 3; break;
        case vaInt32:
          V.Int = static_cast<int32_t>(static_cast<uint32_t>(p[1] | (p[2] << 8) | (p[3] << 16)) | (static_cast<uint32_t>(p[4]) << 24));
          p += 5;
          break;
        default: return false;
      }
      V.Kind = TValue::kInt;
      return true;
    };
    auto bytes = [&](const char* B, size_t N) {
      if (end - p < static_cast<int64_t>(N) || !SameBytes(p, B, N)) return false;
      p += N;
      return true;
    };
    TValue& col = R.FValues[0];
    TValue& row = R.FValues[1];
    TValue& text = R.FValues[2];
    TValue& hasProp = R.FValues[3];
    bool plain = bytes(kCellHead, sizeof kCellHead - 1) && integer(col) && bytes(kCellRow, sizeof kCellRow - 1) && integer(row);
    bool withText = false;
    if (plain && bytes(kCellText, sizeof kCellText - 1)) {
      plain = end - p >= 2 && p[0] == vaString && end - p - 2 >= p[1];
      const size_t n = plain ? p[1] : 0;
      for (size_t i = 0; i < n && plain; ++i) plain = p[2 + i] < 0x80;
      if (plain) {
        text.Kind = TValue::kString;
        text.Text.resize(n);
        for (size_t i = 0; i < n; ++i) text.Text[i] = static_cast<Char>(p[2 + i]);
        p += 2 + n;
        withText = true;
      }
    }
    plain = plain && bytes(kCellHasProp, sizeof kCellHasProp - 1) && end - p >= 3 && (p[0] == vaFalse || p[0] == vaTrue) &&
            p[1] == 0 && p[2] == 0;
    if (!plain) return Read(R);
    hasProp.Kind = TValue::kBool;
    hasProp.Int = p[0] == vaTrue;
    FP = p + 3;
    R.FPresent[0] = R.FPresent[1] = R.FPresent[3] = 1;
    R.FPresent[2] = withText;
  }

private:
  const uint8_t* Take(int64_t N) {
    if (N < 0 || N > FEnd - FP) [[unlikely]]
      Refill(N);
    const uint8_t* p = FP;
    FP += N;
    return p;
  }
  [[gnu::noinline]] void Refill(int64_t N) {
    if (N < 0 || N > Left()) throw EReadError(u"Stream read error");
    Fill(N);
  }
  // Up to N bytes in the window when the stream still holds them, for a comparison ahead.
  void Ensure(int64_t N) {
    if (N > FEnd - FP && FUnread > 0) [[unlikely]]
      Fill(std::min(N, Left()));
  }
  // The window moves on: the bytes not yet taken go to its start and the stream's next ones
  // follow them, at least N in all (the window grows for a longer value).
  void Fill(int64_t N) {
    constexpr int64_t kWindow = 256 * 1024;
    const int64_t kept = FEnd - FP;
    const int64_t want = std::min(std::max(N, kWindow), kept + FUnread);
    if (static_cast<int64_t>(FOwn.size()) < want) {
      std::vector<uint8_t> grown(static_cast<size_t>(want));
      if (kept > 0) std::memcpy(grown.data(), FP, static_cast<size_t>(kept));
      FOwn.swap(grown);
    } else if (kept > 0) {
      std::memmove(FOwn.data(), FP, static_cast<size_t>(kept));
    }
    FPassed += FP - FBegin;
    for (int64_t done = kept; done < want;) {
      const int64_t n = std::min<int64_t>(want - done, 1 << 30);
      FS->ReadBuffer(FOwn.data() + done, static_cast<int32_t>(n));
      done += n;
    }
    FUnread -= want - kept;
    FBegin = FP = FOwn.data();
    FEnd = FBegin + want;
  }
  uint8_t Byte() { return *Take(1); }
  uint32_t U32() {
    const uint8_t* b = Take(4);
    return static_cast<uint32_t>(b[0] | (b[1] << 8) | (b[2] << 16)) | (static_cast<uint32_t>(b[3]) << 24);
  }
  std::string_view Counted(int64_t N) { return std::string_view(reinterpret_cast<const char*>(Take(N)), static_cast<size_t>(N)); }
  std::string_view ShortStr() { return Counted(Byte()); }
  static void Ansi(std::string_view Bytes, String& Out) {
    if (std::all_of(Bytes.begin(), Bytes.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; })) {
      Out.resize(Bytes.size());
      for (size_t i = 0; i < Bytes.size(); ++i) Out[i] = static_cast<Char>(Bytes[i]);
      return;
    }
    Out.clear();
    DecodeCodePage(Bytes, AnsiCodePage, Out, true);
  }

  void Value(TValue& v, int Depth) {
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
        if (Depth > 0) throw EReadError(u"Invalid property value");
        v.Kind = TValue::kList;
        v.Items.clear();
        while (Left() > 0) {
          if (*Take(1) == vaNull) return;
          --FP;  // the item's own tag
          Value(FItem, Depth + 1);
          if (FItem.Kind != TValue::kString) throw EReadError(u"Invalid property value");
          v.Items.push_back(FItem.Text);
        }
        throw EReadError(u"Stream read error");
      default:
        throw EReadError(u"Invalid property value");
    }
  }

  TStream* FS;
  int64_t FBase;
  int64_t FPassed = 0;  // bytes read before the window's start
  int64_t FUnread = 0;  // the stream's bytes not yet in the window
  std::vector<uint8_t> FOwn;  // the window
  const uint8_t* FBegin = nullptr;
  const uint8_t* FEnd = nullptr;
  const uint8_t* FP = nullptr;
  TValue FItem;  // a list's item
};

String JoinInts(const std::vector<int>& V) {
  String s;
  for (size_t i = 0; i < V.size(); ++i) {
    if (i) s += u',';
    s += IntToStr(V[i]);
  }
  return s;
}

std::vector<String> SplitCommas(const String& S) {
  std::vector<String> out;
  if (S.empty()) return out;
  size_t start = 0;
  for (;;) {
    size_t p = S.find(u',', start);
    out.push_back(S.substr(start, p == String::npos ? String::npos : p - start));
    if (p == String::npos) break;
    start = p + 1;
  }
  return out;
}

// A comma-separated list's pieces one after another, without a list of them: a full grid's
// sizes are one piece a row, and a list of a hundred thousand pieces would be fresh memory.
class TCommaPieces {
public:
  explicit TCommaPieces(const String& S) : FText(S) {}
  size_t Count() const { return FText.empty() ? 0 : static_cast<size_t>(std::count(FText.begin(), FText.end(), u',')) + 1; }
  // The next piece (the first on the first call).
  std::u16string_view Next() {
    const size_t end = std::min(FText.find(u',', FAt), FText.size());
    const std::u16string_view piece = FText.substr(FAt, end - FAt);
    FAt = end + 1;
    return piece;
  }

private:
  std::u16string_view FText;
  size_t FAt = 0;
};

std::string StreamBytes(TGraphic* G) {
  TMemoryStream ms;
  G->SaveToStream(&ms);
  return std::string(static_cast<const char*>(ms.Memory()), static_cast<size_t>(ms.Size()));
}

std::string LengthPrefixed(const std::string& Bytes) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>(Bytes.size() >> (8 * i));
  return out + Bytes;
}

// The bytes after a 4-byte length, checked against what follows it.
std::string UnPrefixed(const std::string& Bytes, size_t From) {
  if (Bytes.size() < From + 4) throw EReadError(u"Stream read error");
  uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(static_cast<uint8_t>(Bytes[From + static_cast<size_t>(i)])) << (8 * i);
  if (n > Bytes.size() - From - 4) throw EReadError(u"Stream read error");
  return Bytes.substr(From + 4, n);
}

void LoadGraphic(TGraphic* G, const std::string& Bytes) {
  TMemoryStream ms;
  if (!Bytes.empty()) ms.WriteBuffer(Bytes.data(), static_cast<int32_t>(Bytes.size()));
  ms.SetPosition(0);
  G->LoadFromStream(&ms);
}

std::unique_ptr<TGraphic> MakeGraphic(const String& ClassName) {
  if (ClassName == u"TBitmap") return std::make_unique<TBitmap>();
  if (ClassName == u"TIcon") return std::make_unique<TIcon>();
  if (ClassName == u"TMetafile") return std::make_unique<TMetafile>();
  if (ClassName == u"TJPEGImage") return std::make_unique<TJPEGImage>();
  if (ClassName == u"TPngImage") return std::make_unique<TPngImage>();
  return nullptr;
}

// A cell's place in a merged area as the stream holds it: in the block's own columns and rows.
struct TStreamMerge {
  bool IsBase;
  int SpanX, SpanY;
};

// The records of a cell with a property record: its properties, then its graphic and the
// graphic's payload. Apart from the per-cell loop, which most cells leave before them, so
// that the loop stays small.
[[gnu::noinline]] void WriteCellRecords(TRecordWriter& w, TCellProperties* p, const TStreamMerge& Merge) {
  TCellGraphic* g = dynamic_cast<TCellGraphic*>(p->GraphicObject());
  const TCellType kind = g ? g->CellType() : ctEmpty;
  bool hasGraphic = kind != ctEmpty;
  switch (kind) {
    case ctBitmap: case ctIcon: case ctImages: case ctPicture: case ctFilePicture: case ctBitButton:
      hasGraphic = g->CellCreated();
      break;
    case ctRadio:
      // The captions travel as texts whoever keeps the list; the reader makes its own copy.
      hasGraphic = true;
      break;
    default:
      break;
  }
  w.Begin("TGridCellPropIO");
  w.Bool("CellProperties.IsBaseCell", Merge.IsBase);
  w.Int("CellProperties.CellSpanX", Merge.SpanX);
  w.Int("CellProperties.CellSpanY", Merge.SpanY);
  w.Ident("CellProperties.Alignment", kAlignmentNames[p->Alignment()]);
  w.Color("CellProperties.BorderColor", p->BorderColor());
  w.Int("CellProperties.BorderWidth", p->BorderWidth());
  w.Color("CellProperties.BrushColor", p->BrushColor());
  w.Color("CellProperties.BrushColorTo", p->BrushColorTo());
  w.Ident("CellProperties.BrushStyle", kBrushStyleNames[p->BrushStyle()]);
  // The user object is an address in this process: it travels as 0.
  w.Int("CellProperties.CellObject", 0);
  w.Color("CellProperties.FontColor", p->FontColor());
  w.Str("CellProperties.FontName", p->FontName());
  w.Int("CellProperties.FontSize", p->FontSize());
  std::vector<String> styles;
  for (int s = fsBold; s <= fsStrikeOut; ++s)
    if (p->FontStyle().Contains(static_cast<TFontStyle>(s))) styles.push_back(kFontStyleNames[s]);
  w.Set("CellProperties.FontStyle", styles);
  w.Ident("CellProperties.Editor", kEditorNames[p->Editor()]);
  w.Ident("CellProperties.GradientDirection", kGradientNames[p->GradientDirection()]);
  w.Bool("CellProperties.ReadOnly", p->ReadOnly());
  w.Ident("CellProperties.VAlignment", kVAlignmentNames[p->VAlignment()]);
  w.Bool("CellProperties.WordWrap", p->WordWrap());
  w.Int("CellProperties.NodeLevel", p->NodeLevel());
  if (TControl* ctl = p->Control(); ctl && !ctl->Name().empty()) {
    String ident = ctl->Name();
    if (ctl->Owner() && !ctl->Owner()->Name().empty()) ident = ctl->Owner()->Name() + u"." + ident;
    w.Ident("CellProperties.Control", ident);
  }
  w.Bool("HasGraphic", hasGraphic);
  w.End();
  if (!hasGraphic) return;
  w.Begin("TGridGraphicIO");
  w.Ident("CellGraphic.CellType", kCellTypeNames[kind]);
  w.Ident("CellGraphic.CellVAlign", kCellVAlignNames[g->CellVAlign()]);
  w.Ident("CellGraphic.CellHAlign", kCellHAlignNames[g->CellHAlign()]);
  w.Int("CellGraphic.CellIndex", g->CellIndex());
  w.Bool("CellGraphic.CellTransparent", g->CellTransparent());
  w.Bool("CellGraphic.CellCreated", g->CellCreated());
  w.Bool("CellGraphic.CellBoolean", g->CellBoolean());
  w.Ident("CellGraphic.CellCheckBoxState", kCheckStateNames[g->CellCheckBoxState()]);
  w.Int("CellGraphic.CellAngle", g->CellAngle());
  w.Float("CellGraphic.CellValue", g->CellValue());
  w.Int("CellGraphic.CellErrFrom", g->CellErrFrom());
  w.Int("CellGraphic.CellErrLen", g->CellErrLen());
  w.Str("CellGraphic.CellText", g->CellText());
  // The colours that progress bars, pies, range indicators, shapes and ratings keep beside
  // the record's own values; written only when set, so every other graphic's record is
  // as it always was.
  if (g->CellBitmapColor() != clNone) w.Color("CellGraphic.CellBitmapColor", g->CellBitmapColor());
  if (g->CellIconColor() != clNone) w.Color("CellGraphic.CellIconColor", g->CellIconColor());
  w.End();
  switch (kind) {
    case ctBitmap:
    case ctBitButton:
      w.Begin("TGridBMPIO");
      if (TBitmap* b = g->CellBitmap(); b && !b->Empty()) w.Binary("Bitmap.Data", LengthPrefixed(StreamBytes(b)));
      w.End();
      break;
    case ctIcon:
      w.Begin("TGridIconIO");
      if (TIcon* i = g->CellIcon(); i && !i->Empty()) w.Binary("Icon.Data", StreamBytes(i));
      w.End();
      break;
    case ctRadio: {
      w.Begin("TGridSLIO");
      std::vector<String> items;
      if (TStrings* s = g->CellStrings())
        for (int i = 0; i < s->Count(); ++i) items.push_back(s->Strings(i));
      if (!items.empty()) w.List("Strings.Strings", items);
      w.End();
      break;
    }
    case ctImages: {
      w.Begin("TGridSLIO");
      std::vector<String> items;
      if (TIntList* l = g->CellIntList()) items = SplitCommas(l->StrValue());
      if (!items.empty()) w.List("Strings.Strings", items);
      w.End();
      break;
    }
    case ctPicture:
      w.Begin("TGridPicIO");
      if (TPicture* pic = g->CellPicture(); pic && pic->Graphic() && !pic->Graphic()->Empty()) {
        TGraphic* gr = pic->Graphic();
        std::string name = StringToUTF8(gr->ClassName());
        std::string data = dynamic_cast<TIcon*>(gr) ? StreamBytes(gr) : LengthPrefixed(StreamBytes(gr));
        w.Binary("Picture.Data", std::string(1, static_cast<char>(name.size())) + name + data);
      }
      w.End();
      break;
    case ctFilePicture:
      w.Begin("TGridFilePicIO");
      if (TFilePicture* fp = g->CellFilePicture()) w.Str("Picture.Filename", fp->Filename());
      w.End();
      break;
    default:
      break;
  }
}

}  // namespace

int DEreDuzeroVaro::NewStreamID() {
  static std::mt19937 rng{std::random_device{}()};
  return static_cast<int>(rng() & 0x7FFFFFFF);
}

void DEreDuzeroVaro::SaveToBinFile(const String& FileName) {
  // Written in blocks straight to the new file that replaces FileName once whole: a large grid
  // needs no copy of its stream in memory.
  TReplacingFileStream fs(FileName);
  SaveToBinStream(&fs);
  fs.Commit();
}

void DEreDuzeroVaro::LoadFromBinFile(const String& FileName) {
  LoadWithinMemory(FileName, [&] {
    TFileReadStream fs(FileName, INT32_MAX);
    // A damaged file is named in what the load says.
    try {
      LoadFromBinStream(&fs);
    } catch (const EReadError& e) {
      throw EReadError(u"Cannot read file \"" + FileName + u"\". " + e.Message());
    }
  });
}

void DEreDuzeroVaro::LoadFromBinStream(TStream* Stream) { LoadAtPointFromBinStream(TPoint{0, 0}, Stream); }

// The writing of one block of cells: the header record, then a cell group for each cell, row by
// row (all of the block's cells, or in a sparse save the cells held).
class DEreDuzeroVaro::TBinRectWriter {
public:
  // SaveRowTexts: the block is the grid's save range being saved (not a block copied), so an
  // area whose base row is hidden writes its own texts.
  TBinRectWriter(DEreDuzeroVaro& Grid, const TRect& Rect, TStream* Stream, bool SaveRowTexts)
      : G(Grid), R(Rect), S(Stream), W(Stream), FSaveRowTexts(SaveRowTexts), FRows(Rect.Bottom - Rect.Top + 1),
        FCols(Rect.Right - Rect.Left + 1) {}

  void Write();

private:
  void Reserve();
  void Header();
  void Rows();
  void SparseRows();
  void RowDone(int Row);
  void Cell(int d, int r);
  TStreamMerge Merge(int c, int d, int r, const TCellProperties* p);

  DEreDuzeroVaro& G;
  const TRect R;
  TStream* const S;
  TRecordWriter W;
  const bool FSaveRowTexts;
  const int FRows, FCols;
  bool FFull = false, FSparse = false;
  int FLastProgress = -1;
  String FShown;
  // A merged area goes into the stream as the part of it the block shows: its hidden columns
  // and what lies outside the block are not written, so its spans count the columns and rows
  // written, and its first cell written is its base (one such cell is no area). Otherwise a
  // reader would cover cells the area never held. The last area's part is kept: its cells
  // come one after another along a row.
  TPoint FLastBase{-1, -1};
  TRect FPart;
};

void DEreDuzeroVaro::TBinRectWriter::Write() {
  // Every data row makes a full grid, with or without the footer rows.
  const int fixedRows = G.FSaveFixedCells ? 0 : G.FixedRows();
  FFull = (FRows == G.RowCount() - fixedRows || FRows == G.RowCount() - fixedRows - G.FFixedFooters) &&
          FCols == (G.FSaveFixedCells ? G.ColCount() : G.ColCount() - G.FixedCols());
  // A large whole grid holding few cells leaves out the cells that hold nothing, so that a sheet
  // claiming millions of cells costs the cells it holds. A grid whose display hooks may show
  // texts no cell holds is written whole, as is any block and any other grid.
  FSparse = FFull && G.SaveByHeldCells(int64_t(FRows) * FCols, false);
  Reserve();
  Header();
  G.ExportNotification(esExportStart, R.Top);
  if (FSparse) SparseRows();
  else Rows();
  W.Flush();
  G.ExportNotification(esExportDone, -1);
}

// A memory stream gets room for the whole run at once, so that its bytes are not moved again
// as it grows (the record of a cell with a short text takes about 50 bytes); the room asked
// for follows the cells written.
void DEreDuzeroVaro::TBinRectWriter::Reserve() {
  auto* m = dynamic_cast<TMemoryStream*>(S);
  if (!m || FRows <= 0 || FCols <= 0) return;
  const int64_t cells = FSparse ? static_cast<int64_t>(G.StoredCellCount()) + 2 : int64_t(FRows) * FCols;
  m->Reserve(m->Position() + std::min<int64_t>(cells * 64, kMaxReserve) + int64_t(FRows + FCols) * 8 + 256);
}

void DEreDuzeroVaro::TBinRectWriter::Header() {
  std::vector<int> widths, heights;
  for (int c = R.Left; c <= R.Right; ++c)
    widths.push_back(c >= 0 && c < G.ColCount() ? G.ColWidths(c) : G.DefaultColWidth());
  for (int r = R.Top; r <= R.Bottom; ++r)
    heights.push_back(r >= 0 && r < G.RowCount() ? G.RowHeights(r) : G.DefaultRowHeight());
  W.Begin("TGridPropIO");
  W.Int("ColCount", FCols);
  W.Int("RowCount", FRows);
  W.Str("ColWidths", JoinInts(widths));
  W.Str("RowHeights", JoinInts(heights));
  W.Bool("FullGrid", FFull);
  W.Int("ID", G.FStreamID);
  W.End();
}

void DEreDuzeroVaro::TBinRectWriter::Rows() {
  for (int r = R.Top; r <= R.Bottom; ++r) {
    G.ExportNotification(esExportNextRow, r);
    for (int c = R.Left; c <= R.Right; ++c) Cell(c, r);
    RowDone(r);
  }
}

// Each cell lands at its own place in a full grid, which the reader clears first: the cells
// that hold nothing are left out, but for the first (the sizes start at it) and the last (the
// grid grows to it), so that the cost follows the cells held.
void DEreDuzeroVaro::TBinRectWriter::SparseRows() {
  int row = -1;
  auto visit = [&](int c, int r) {
    if (r != row) {
      if (row >= 0) RowDone(row);
      G.ExportNotification(esExportNextRow, r);
      row = r;
    }
    Cell(c, r);
  };
  visit(R.Left, R.Top);
  G.ForEachHeldShownCell(R, [&](int c, int r) {
    if ((c != R.Left || r != R.Top) && (c != R.Right || r != R.Bottom)) visit(c, r);
  });
  if (R.Right != R.Left || R.Bottom != R.Top) visit(R.Right, R.Bottom);
  RowDone(row);
}

void DEreDuzeroVaro::TBinRectWriter::RowDone(int Row) {
  if (G.OnFileProgress)
    G.FireFileProgress(static_cast<int>(std::lround((Row - R.Top) * 100.0 / std::max(1, R.Bottom - R.Top))),
                       FLastProgress);
}

// One cell group: the cell record, then its properties, graphic and payload records. The
// block's columns are the columns shown (d); a hidden column's cells stay where they are
// stored (RealColIndex) and are not written.
void DEreDuzeroVaro::TBinRectWriter::Cell(int d, int r) {
  static const String noText;
  const bool inside = d >= 0 && r >= 0 && d < G.ColCount() && r < G.RowCount();
  const int c = G.RealColIndex(d);
  const bool hasProp = inside && G.HasCellProperties(c, r);
  // A cell a merged area covers keeps its own text: Cells would give the area's. So does,
  // in a save, the first shown cell of an area whose base row is hidden, as every file
  // saves it (the area's text stays in that row); a block copied keeps the text it shows.
  // A cell without a record whose stored text is the one shown is read without a copy.
  const bool own = hasProp && (!G.CellProperties(c, r)->IsBaseCell() ||
                               (FSaveRowTexts && G.AreaTextsAside() && G.AreaBaseAside(c, r) != nullptr));
  const bool stored = inside && !hasProp && r != G.RowCount() - 1 && TSortKeys::ShowsStoredTexts(G);
  W.CellRecord(d, r,
               !inside  ? noText
               : stored ? G.CellText(c, r)
                        : (FShown = own ? G.GridCells(c, r) : G.Cells(c, r)),
               hasProp);
  if (hasProp) WriteCellRecords(W, G.CellProperties(c, r), Merge(c, d, r, G.CellProperties(c, r)));
}

TStreamMerge DEreDuzeroVaro::TBinRectWriter::Merge(int c, int d, int r, const TCellProperties* p) {
  if (!G.IsMergedCell(c, r)) return {p->IsBaseCell(), p->CellSpanX(), p->CellSpanY()};
  if (const TPoint b = G.BaseCell(c, r); b != FLastBase) {
    const TPoint span = G.CellSpan(c, r);
    FLastBase = b;
    FPart = TRect{std::max(G.DisplColIndex(b.X), R.Left), std::max(b.Y, R.Top),
                  std::min(G.DisplColIndex(b.X + span.X + 1) - 1, R.Right), std::min(b.Y + span.Y, R.Bottom)};
  }
  if (FPart.Left == FPart.Right && FPart.Top == FPart.Bottom) return {true, -1, -1};
  if (d == FPart.Left && r == FPart.Top) return {true, FPart.Right - FPart.Left, FPart.Bottom - FPart.Top};
  return {false, d - FPart.Left, r - FPart.Top};
}

void DEreDuzeroVaro::SaveToBinStream(TStream* Stream) {
  // The save range leaves out the footer rows: a reader keeps its own under the stream's rows.
  TBinRectWriter(*this, TRect{SaveStartCol(), SaveStartRow(), SaveEndCol(), SaveEndRow()}, Stream, true).Write();
}

void DEreDuzeroVaro::SaveRectToBinStream(const TRect& Rect, TStream* Stream) {
  TBinRectWriter(*this, Rect, Stream, false).Write();
}

void DEreDuzeroVaro::ForEachHeldCell(const TRect& R, const std::function<void(int ACol, int ARow)>& Visit) {
  std::vector<int> cols;
  const int bottom = std::min(R.Bottom, RowCount() - 1);
  for (int r = std::max(0, R.Top); r <= bottom; ++r) {
    // The row is looked at out of the store and put back before any cell of it is visited.
    TCellRow row = TakeRowCells(r);
    if (row.Empty()) continue;
    cols.clear();
    const int last = std::min(R.Right, RowCellWidth(row) - 1);
    for (int c = std::max(0, R.Left); c <= last; ++c)
      if (!RowCellText(row, c).empty() || RowCellObject(row, c) != nullptr) cols.push_back(c);
    PutRowCells(r, std::move(row));
    for (int c : cols) Visit(c, r);
  }
}

void DEreDuzeroVaro::ForEachHeldShownCell(const TRect& R, const std::function<void(int ACol, int ARow)>& Visit) {
  if (NumHiddenColumns() == 0) return ForEachHeldCell(R, Visit);
  const TRect real{RealColIndex(R.Left), R.Top, RealColIndex(R.Right), R.Bottom};
  ForEachHeldCell(real, [&](int c, int r) {
    if (!IsHiddenColumn(c)) Visit(DisplColIndex(c), r);
  });
}

bool DEreDuzeroVaro::SaveByHeldCells(int64_t Cells, bool SaveTexts) const {
  if (Cells <= GridSparseSaveFrom || OnGetDisplText || OnGetDisplWideText || (SaveTexts && OnSaveCell)) return false;
  return static_cast<int64_t>(StoredCellCount()) * 2 < Cells;
}

const std::vector<int>& DEreDuzeroVaro::HeldSaveColumns(int Row, int Left, int Right, std::vector<int>& Out) {
  Out.clear();
  const TRect r{Left, Row, Right, Row};
  auto add = [&](int c, int) { Out.push_back(c); };
  if (FSaveHiddenCells) ForEachHeldCell(r, add);
  else ForEachHeldShownCell(r, add);
  return Out;
}

DEreDuzeroVaro::TBinHeader DEreDuzeroVaro::ReadBinHeader(TStream* Stream) {
  TRecordReader rd(Stream);
  TRecord head("TGridPropIO", {"ColCount", "RowCount", "ColWidths", "RowHeights", "FullGrid", "ID"});
  rd.Read(head);
  TBinHeader h;
  if (auto v = head.Get(0, TValue::kInt)) h.Cols = static_cast<int>(std::clamp<int64_t>(v->Int, 0, GridMaxColCount));
  if (auto v = head.Get(1, TValue::kInt)) h.Rows = static_cast<int>(std::clamp<int64_t>(v->Int, 0, GridMaxRowCount));
  if (auto v = head.Get(5, TValue::kInt)) h.ID = static_cast<int>(v->Int);
  if (auto v = head.Get(4, TValue::kBool)) h.FullGrid = v->Int;
  return h;
}

namespace {
// One record object of each kind for a whole read.
struct TBinRecords {
  TRecord Head{"TGridPropIO", {"ColCount", "RowCount", "ColWidths", "RowHeights", "FullGrid", "ID"}};
  TRecord Cell{"TGridCellIO", {"Col", "Row", "Cell", "HasProp"}};
  TRecord Prop{"TGridCellPropIO",
               {"CellProperties.IsBaseCell", "CellProperties.CellSpanX", "CellProperties.CellSpanY",
                "CellProperties.Alignment", "CellProperties.BorderColor", "CellProperties.BorderWidth",
                "CellProperties.BrushColor", "CellProperties.BrushColorTo", "CellProperties.BrushStyle",
                "CellProperties.CellObject", "CellProperties.FontColor", "CellProperties.FontName",
                "CellProperties.FontSize", "CellProperties.FontStyle", "CellProperties.Editor",
                "CellProperties.GradientDirection", "CellProperties.ReadOnly", "CellProperties.VAlignment",
                "CellProperties.WordWrap", "CellProperties.NodeLevel", "CellProperties.Control", "HasGraphic"}};
  TRecord Gio{"TGridGraphicIO",
              {"CellGraphic.CellType", "CellGraphic.CellVAlign", "CellGraphic.CellHAlign", "CellGraphic.CellIndex",
               "CellGraphic.CellTransparent", "CellGraphic.CellCreated", "CellGraphic.CellBoolean",
               "CellGraphic.CellCheckBoxState", "CellGraphic.CellAngle", "CellGraphic.CellValue",
               "CellGraphic.CellErrFrom", "CellGraphic.CellErrLen", "CellGraphic.CellText",
               "CellGraphic.CellBitmapColor", "CellGraphic.CellIconColor"}};
  TRecord BmpIO{"TGridBMPIO", {"Bitmap.Data"}};
  TRecord IconIO{"TGridIconIO", {"Icon.Data"}};
  TRecord SLIO{"TGridSLIO", {"Strings.Strings"}};
  TRecord PicIO{"TGridPicIO", {"Picture.Data"}};
  TRecord FPicIO{"TGridFilePicIO", {"Picture.Filename"}};
};

// The cell properties record over the target cell's properties: what the stream leaves out
// keeps the cell's own value.
void ReadCellProperties(const TRecord& Prop, TCellProperties* P, int ACol, int ARow) {
  if (auto v = Prop.Find("CellProperties.IsBaseCell", TValue::kBool)) P->SetIsBaseCell(v->Int);
  if (auto v = Prop.Find("CellProperties.CellSpanX", TValue::kInt)) P->SetCellSpanX(static_cast<int>(v->Int));
  if (auto v = Prop.Find("CellProperties.CellSpanY", TValue::kInt)) P->SetCellSpanY(static_cast<int>(v->Int));
  if (auto v = Prop.Find("CellProperties.Alignment", TValue::kIdent))
    P->SetAlignment(static_cast<TAlignment>(IdentIndex(kAlignmentNames, v->Text)));
  TColor color;
  if (Prop.Color("CellProperties.BorderColor", color)) P->SetBorderColor(color);
  if (auto v = Prop.Find("CellProperties.BorderWidth", TValue::kInt)) P->SetBorderWidth(static_cast<int>(v->Int));
  if (Prop.Color("CellProperties.BrushColor", color)) P->SetBrushColor(color);
  if (Prop.Color("CellProperties.BrushColorTo", color)) P->SetBrushColorTo(color);
  if (auto v = Prop.Find("CellProperties.BrushStyle", TValue::kIdent))
    P->SetBrushStyle(static_cast<TBrushStyle>(IdentIndex(kBrushStyleNames, v->Text)));
  if (Prop.Color("CellProperties.FontColor", color)) P->SetFontColor(color);
  if (auto v = Prop.Find("CellProperties.FontName", TValue::kString)) P->SetFontName(v->Text);
  if (auto v = Prop.Find("CellProperties.FontSize", TValue::kInt)) P->SetFontSize(static_cast<int>(v->Int));
  if (auto v = Prop.Find("CellProperties.FontStyle", TValue::kSet)) {
    TFontStyles styles;
    for (const String& m : v->Items) styles.Include(static_cast<TFontStyle>(IdentIndex(kFontStyleNames, m)));
    P->SetFontStyle(styles);
  }
  if (auto v = Prop.Find("CellProperties.Editor", TValue::kIdent))
    P->SetEditor(static_cast<TEditorType>(IdentIndex(kEditorNames, v->Text)));
  if (auto v = Prop.Find("CellProperties.GradientDirection", TValue::kIdent))
    P->SetGradientDirection(static_cast<TCellGradientDirection>(IdentIndex(kGradientNames, v->Text)));
  if (auto v = Prop.Find("CellProperties.ReadOnly", TValue::kBool)) P->SetReadOnly(v->Int);
  if (auto v = Prop.Find("CellProperties.VAlignment", TValue::kIdent))
    P->SetVAlignment(static_cast<TVAlignment>(IdentIndex(kVAlignmentNames, v->Text)));
  if (auto v = Prop.Find("CellProperties.WordWrap", TValue::kBool)) P->SetWordWrap(v->Int);
  if (auto v = Prop.Find("CellProperties.NodeLevel", TValue::kInt)) P->SetNodeLevel(static_cast<int>(v->Int));
  // The user object and the control name only mean something in the writing program: the
  // target keeps its own.
  P->SetOwnerCol(ACol);
  P->SetOwnerRow(ARow);
}

// The payload record of a graphic kind, read whether or not the cell is kept.
void ReadGraphicPayload(TRecordReader& Rd, TBinRecords& R, TCellType Kind) {
  switch (Kind) {
    case ctBitmap: case ctBitButton: Rd.Read(R.BmpIO); break;
    case ctIcon: Rd.Read(R.IconIO); break;
    case ctRadio: case ctImages: Rd.Read(R.SLIO); break;
    case ctPicture: Rd.Read(R.PicIO); break;
    case ctFilePicture: Rd.Read(R.FPicIO); break;
    default: break;
  }
}

// The graphic record's values, of a graphic of kind Kind.
void ReadGraphicRecord(const TRecord& Gio, TCellType Kind, TCellGraphic& Record) {
  Record.SetCellType(Kind);
  if (auto v = Gio.Find("CellGraphic.CellVAlign", TValue::kIdent))
    Record.SetCellVAlign(static_cast<TCellVAlign>(IdentIndex(kCellVAlignNames, v->Text)));
  if (auto v = Gio.Find("CellGraphic.CellHAlign", TValue::kIdent))
    Record.SetCellHAlign(static_cast<TCellHAlign>(IdentIndex(kCellHAlignNames, v->Text)));
  if (auto v = Gio.Find("CellGraphic.CellIndex", TValue::kInt)) Record.SetCellIndex(static_cast<int>(v->Int));
  if (auto v = Gio.Find("CellGraphic.CellTransparent", TValue::kBool)) Record.SetCellTransparent(v->Int);
  if (auto v = Gio.Find("CellGraphic.CellCreated", TValue::kBool)) Record.SetCellCreated(v->Int);
  if (auto v = Gio.Find("CellGraphic.CellBoolean", TValue::kBool)) Record.SetCellBoolean(v->Int);
  if (auto v = Gio.Find("CellGraphic.CellCheckBoxState", TValue::kIdent))
    Record.SetCellCheckBoxState(static_cast<TCheckBoxState>(IdentIndex(kCheckStateNames, v->Text)));
  if (auto v = Gio.Find("CellGraphic.CellAngle", TValue::kInt)) Record.SetCellAngle(static_cast<int>(v->Int));
  if (auto v = Gio.Find("CellGraphic.CellValue", TValue::kFloat)) Record.SetCellValue(v->Float);
  if (auto v = Gio.Find("CellGraphic.CellErrFrom", TValue::kInt)) Record.SetCellErrFrom(static_cast<int>(v->Int));
  if (auto v = Gio.Find("CellGraphic.CellErrLen", TValue::kInt)) Record.SetCellErrLen(static_cast<int>(v->Int));
  if (auto v = Gio.Find("CellGraphic.CellText", TValue::kString)) Record.SetCellText(v->Text);
  TColor color;
  if (Gio.Color("CellGraphic.CellBitmapColor", color)) Record.SetCellBitmapColor(color);
  if (Gio.Color("CellGraphic.CellIconColor", color)) Record.SetCellIconColor(color);
}

// Gives a new graphic an object of its own made from the payload record of its kind.
void AttachGraphicPayload(TCellGraphic* G, TCellType Kind, const TBinRecords& R, int ACol, int ARow) {
  switch (Kind) {
    case ctBitmap:
    case ctBitButton: {
      auto b = std::make_unique<TBitmap>();
      if (auto v = R.BmpIO.Get(0, TValue::kBinary)) LoadGraphic(b.get(), UnPrefixed(v->Bytes, 0));
      G->SetCellBitmap(b.release());
      G->SetCellCreated(true);
      break;
    }
    case ctIcon: {
      auto i = std::make_unique<TIcon>();
      if (auto v = R.IconIO.Get(0, TValue::kBinary)) LoadGraphic(i.get(), v->Bytes);
      G->SetCellIcon(i.release());
      G->SetCellCreated(true);
      break;
    }
    case ctRadio: {
      auto s = std::make_unique<TStringList>();
      if (auto v = R.SLIO.Get(0, TValue::kList))
        for (const String& item : v->Items) s->Add(item);
      G->SetCellStrings(s.release());
      G->SetCellCreated(true);
      break;
    }
    case ctImages: {
      auto l = std::make_unique<TIntList>(ACol, ARow);
      if (auto v = R.SLIO.Get(0, TValue::kList)) {
        String text;
        for (size_t i = 0; i < v->Items.size(); ++i) text += (i ? u"," : u"") + v->Items[i];
        l->SetStrValue(text);
      }
      G->SetCellIntList(l.release());
      G->SetCellCreated(true);
      break;
    }
    case ctPicture: {
      auto pic = std::make_unique<TPicture>();
      if (auto v = R.PicIO.Get(0, TValue::kBinary); v && !v->Bytes.empty()) {
        const size_t n = static_cast<uint8_t>(v->Bytes[0]);
        if (v->Bytes.size() < 1 + n) throw EReadError(u"Stream read error");
        if (auto gr = MakeGraphic(UTF8ToString(v->Bytes.substr(1, n)))) {
          if (dynamic_cast<TIcon*>(gr.get())) LoadGraphic(gr.get(), v->Bytes.substr(1 + n));
          else LoadGraphic(gr.get(), UnPrefixed(v->Bytes, 1 + n));
          pic->SetGraphic(gr.get());
        }
      }
      G->SetCellPicture(pic.release());
      G->SetCellCreated(true);
      break;
    }
    case ctFilePicture: {
      auto fp = std::make_unique<TFilePicture>();
      if (auto v = R.FPicIO.Get(0, TValue::kString)) fp->SetFilename(v->Text);
      G->SetCellFilePicture(fp.release());
      G->SetCellCreated(true);
      break;
    }
    default:
      break;
  }
}
}  // namespace

// The working state of one read of a cell stream.
struct DEreDuzeroVaro::TBinLoad {
  explicit TBinLoad(TStream* Stream) : Rd(Stream) {}
  TRecordReader Rd;
  TBinRecords Rec;
  bool Full = false;
  // A full-grid stream's column widths and row heights (the header's texts), and its counts.
  const String* Ws = nullptr;
  const String* Hs = nullptr;
  int FullCols = 0, FullRows = 0;
  bool First = true;
  // The block's first cell, which lands at the point.
  int64_t OriginCol = 0, OriginRow = 0;
  int LastRow = -1, Last = -1;
  // The cell being read: its target and whether that lies in the grid.
  bool Inside = false;
  int Tc = 0, Tr = 0;
  // The block is a paste, whose cells are each asked whether they take it (read once: a
  // load that is no paste asks no cell).
  bool Paste = false;
  // The text of a cell record without one.
  const String Empty;
};

void DEreDuzeroVaro::LoadAtPointFromBinStream(const TPoint& Point, TStream* Stream) {
  TFileLoadScope load(this);
  TBinLoad L(Stream);
  // The stream's spans are read as they stand: an area cut by the grid's edge or by a column
  // the writer left out, or an area of the grid that the block overwrote in part, is no
  // longer whole. Each such area is split, every cell keeping its own text, also when the
  // read fails part way.
  TScopeGuard splitBroken([this, &load] {
    if (!load.Alive || !MergesHeld()) return;
    std::vector<int> rows(static_cast<size_t>(RowCount()));
    for (int r = 0; r < RowCount(); ++r) rows[static_cast<size_t>(r)] = r;
    SplitPartialRowMerges(rows);
    CheckMergedAreas();
  });
  L.Paste = StreamPaste();
  L.Rd.Read(L.Rec.Head);
  ReadBinGridSizes(L);
  while (L.Rd.Left() >= 2) {
    if (!LoadBinCellText(L, Point, load)) return;
    const TValue* hp = L.Rec.Cell.Get(3, TValue::kBool);
    if (!hp || !hp->Int) {
      PutBinCellText(L, false);
      continue;
    }
    L.Rd.Read(L.Rec.Prop);
    if (L.Inside) ReadCellProperties(L.Rec.Prop, CellProperties(L.Tc, L.Tr), L.Tc, L.Tr);
    const TValue* base = L.Rec.Prop.Find("CellProperties.IsBaseCell", TValue::kBool);
    PutBinCellText(L, base && !base->Int);
    const TValue* hg = L.Rec.Prop.Find("HasGraphic", TValue::kBool);
    if (!hg || !hg->Int) continue;
    LoadBinGraphic(L);
  }
  if (L.First && L.Full) ApplyBinGridSizes(L, 0, 0);
  // Node rows came in as cell graphics: the grid counts them again; a shown footer totals the
  // rows read.
  RecountNodes();
  RecalcFooterAll();
}

void DEreDuzeroVaro::ReadBinGridSizes(TBinLoad& L) {
  const TRecord& head = L.Rec.Head;
  const TValue* fullv = head.Get(4, TValue::kBool);
  L.Full = fullv && fullv->Int && !StreamAsBlock();
  // A full-grid stream lists the width and height of each of its columns and rows; those lists
  // are checked before the grid is sized, so that the counts never exceed what the stream holds.
  if (!L.Full) return;
  const TValue* cv = head.Get(0, TValue::kInt);
  const TValue* rv = head.Get(1, TValue::kInt);
  const TValue* wv = head.Get(2, TValue::kString);
  const TValue* hv = head.Get(3, TValue::kString);
  L.Ws = wv ? &wv->Text : &L.Empty;
  L.Hs = hv ? &hv->Text : &L.Empty;
  L.FullRows = static_cast<int>(std::clamp<int64_t>(rv ? rv->Int : RowCount(), 1, GridMaxRowCount));
  L.FullCols = static_cast<int>(std::clamp<int64_t>(cv ? cv->Int : ColCount(), 1, GridMaxColCount));
  if (TCommaPieces(*L.Ws).Count() < static_cast<size_t>(L.FullCols) || TCommaPieces(*L.Hs).Count() < static_cast<size_t>(L.FullRows))
    throw EReadError(u"List index out of bounds");
  // The stream's rows go above the grid's footer rows, which keep their texts and calculations.
  ClearDataRows(0, 0);
  SetDataRowCount(L.FullRows);
  SetColCount(L.FullCols);
}

void DEreDuzeroVaro::ApplyBinGridSizes(TBinLoad& L, int64_t Left, int64_t Top) {
  const int fullCols = L.FullCols, fullRows = L.FullRows;
  if (Left + fullCols > ColCount()) SetColCount(static_cast<int>(std::min<int64_t>(Left + fullCols, GridMaxColCount)));
  if (Top + fullRows > DataRows()) SetDataRowCount(Top + fullRows);
  TCommaPieces widths(*L.Ws), heights(*L.Hs);
  for (int c = 0; c < fullCols && Left + c < ColCount(); ++c)
    SetColWidths(static_cast<int>(Left + c), FileCellSize(StrToInt(String(widths.Next()))));
  for (int r = 0; r < fullRows && Top + r < RowCount(); ++r)
    SetRowHeights(static_cast<int>(Top + r), FileCellSize(StrToInt(String(heights.Next()))));
}

bool DEreDuzeroVaro::LoadBinCellText(TBinLoad& L, const TPoint& Point, const TFileLoadScope& Load) {
  L.Rd.ReadCell(L.Rec.Cell);
  const TRecord& cell = L.Rec.Cell;
  const TValue* cv = cell.Get(0, TValue::kInt);
  const TValue* rv = cell.Get(1, TValue::kInt);
  const int64_t col = cv ? cv->Int : 0, row = rv ? rv->Int : 0;
  const bool full = L.Full;
  if (L.First && !full) {
    L.OriginCol = col;
    L.OriginRow = row;
  }
  if (L.First) {
    const TValue* text = cell.Get(2, TValue::kString);
    NoteFirstPastedValue(text ? text->Text : L.Empty);
  }
  if (L.First && full)
    ApplyBinGridSizes(L, std::clamp<int64_t>(col, 0, GridMaxColCount), std::clamp<int64_t>(row, 0, GridMaxRowCount));
  L.First = false;
  const int64_t tc64 = col + Point.X - L.OriginCol, tr64 = row + Point.Y - L.OriginRow;
  // A full-grid stream saved without its fixed cells holds cells beyond its own counts:
  // the grid grows to hold them. Other blocks keep the grid's size and drop what falls out.
  if (full && tc64 >= 0 && tr64 >= 0 && tc64 < GridMaxColCount && tr64 < GridMaxRowCount) {
    if (tc64 >= ColCount()) SetColCount(static_cast<int>(tc64) + 1);
    if (tr64 >= DataRows()) SetDataRowCount(tr64 + 1);
  }
  // The footer rows are not data: a block stops above them.
  L.Inside = tc64 >= 0 && tr64 >= 0 && tc64 < ColCount() && tr64 < DataRows();
  // The block's columns land in the columns shown from the point on; the cells go where those
  // columns are stored.
  L.Tc = L.Inside ? RealColIndex(static_cast<int>(tc64)) : 0;
  L.Tr = static_cast<int>(L.Inside ? tr64 : 0);
  // A pasted block passes over the cells that take no paste.
  if (L.Inside && L.Paste && PasteSkipsCell(L.Tc, L.Tr)) L.Inside = false;
  if (L.Inside) {
    if (L.Tr != L.LastRow) {
      L.LastRow = L.Tr;
      if (OnFileProgress)
        FireFileProgress(static_cast<int>(std::lround(L.Tr * 100.0 / std::max(1, RowCount()))), L.Last);
      if (!Load.Alive) return false;
    }
  }
  return true;
}

void DEreDuzeroVaro::PutBinCellText(TBinLoad& L, bool Covered) {
  if (!L.Inside) return;
  const TValue* text = L.Rec.Cell.Get(2, TValue::kString);
  // A cell the stream covers by a merged area gets its own text back, not the area's; so does a
  // cell an area of the grid covers, whose area keeps showing the text of its base (a grid
  // that never merged has none to look up).
  if (Covered || (MergesHeld() && IsMergedNonBaseCell(L.Tc, L.Tr)))
    SetGridCells(L.Tc, L.Tr, text ? text->Text : L.Empty);
  else
    SetCells(L.Tc, L.Tr, text ? text->Text : L.Empty);
}

void DEreDuzeroVaro::LoadBinGraphic(TBinLoad& L) {
  L.Rd.Read(L.Rec.Gio);
  const TValue* tv = L.Rec.Gio.Find("CellGraphic.CellType", TValue::kIdent);
  const TCellType kind = tv ? static_cast<TCellType>(IdentIndex(kCellTypeNames, tv->Text)) : ctEmpty;
  // The payload record comes first from the stream, whether or not the cell is kept.
  ReadGraphicPayload(L.Rd, L.Rec, kind);
  if (!L.Inside) return;
  TCellGraphic record;
  ReadGraphicRecord(L.Rec.Gio, kind, record);
  TCellGraphic* g = CreateCellGraphic(L.Tc, L.Tr);
  g->Assign(&record);
  // What a graphic's Assign leaves out but the stream carries: the tri-state and the colours.
  g->SetCellCheckBoxState(record.CellCheckBoxState());
  g->SetCellBitmapColor(record.CellBitmapColor());
  g->SetCellIconColor(record.CellIconColor());
  AttachGraphicPayload(g, kind, L.Rec, L.Tc, L.Tr);
}
