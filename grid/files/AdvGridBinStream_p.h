#pragma once
// Private to the grid: the binary cell stream's record layout, and its record writer and
// reader, which the save (AdvGridBinStreamSave.cpp) and the load (AdvGridBinStreamLoad.cpp)
// share. The stream: a header record, then per cell a cell record, its properties, its graphic
// and the graphic's payload. Each record is "TPF0", its kind, an empty name, named typed values
// and two zero bytes. Used for binary grid files, the grid's clipboard format and cells dragged
// between grids. The small steps that every cell takes stay here, inline; the writer's records
// (one member a record kind) are in AdvGridBinStreamWriter.cpp, the reader's record and value
// reading in AdvGridBinStreamReader.cpp.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"
#include "platform/ui/Graphics.h"

class TCellProperties;
class TCellGraphic;

namespace binstream {

enum : uint8_t {
  vaNull = 0x00, vaList = 0x01, vaInt8 = 0x02, vaInt16 = 0x03, vaInt32 = 0x04, vaExtended = 0x05, vaString = 0x06,
  vaIdent = 0x07, vaFalse = 0x08, vaTrue = 0x09, vaBinary = 0x0A, vaSet = 0x0B, vaLString = 0x0C, vaWString = 0x12,
  vaUTF8String = 0x14
};

inline constexpr const char16_t* kAlignmentNames[] = {u"taLeftJustify", u"taRightJustify", u"taCenter"};
inline constexpr const char16_t* kBrushStyleNames[] = {u"bsSolid",     u"bsClear",     u"bsHorizontal", u"bsVertical",
                                                       u"bsFDiagonal", u"bsBDiagonal", u"bsCross",      u"bsDiagCross"};
inline constexpr const char16_t* kGradientNames[] = {u"GradientVertical", u"GradientHorizontal"};
inline constexpr const char16_t* kVAlignmentNames[] = {u"vtaTop", u"vtaCenter", u"vtaBottom"};
inline constexpr const char16_t* kCellVAlignNames[] = {u"vaTop", u"vaBottom", u"vaCenter", u"vaUnderText", u"vaAboveText", u"vaFull"};
inline constexpr const char16_t* kCellHAlignNames[] = {u"haLeft", u"haRight", u"haCenter", u"haBeforeText", u"haAfterText", u"haFull"};
inline constexpr const char16_t* kCheckStateNames[] = {u"cbUnchecked", u"cbChecked", u"cbGrayed"};
inline constexpr const char16_t* kCellTypeNames[] = {
    u"ctBitmap",      u"ctIcon",          u"ctNone",         u"ctImageList",      u"ctCheckBox",      u"ctDataCheckBox",
    u"ctRotated",     u"ctDataImage",     u"ctNode",         u"ctRadio",          u"ctEmpty",         u"ctImages",
    u"ctPicture",     u"ctFilePicture",   u"ctValue",        u"ctProgress",       u"ctComment",       u"ctButton",
    u"ctBitButton",   u"ctVirtCheckBox",  u"ctRowCheckBox",  u"ctProgressPie",    u"ctSummary",       u"ctRangeIndicator",
    u"ctXPProgress",  u"ctInterface",     u"ctScrollbar",    u"ctRadioButton",    u"ctBalloon",       u"ctShape",
    u"ctRating",      u"ctTriStateCheckBox", u"ctExpand"};
inline constexpr const char16_t* kEditorNames[] = {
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

inline void DoubleToExtended(double D, uint8_t Out[10]) {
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

inline double ExtendedToDouble(const uint8_t In[10]) {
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
inline constexpr char kCellHead[] = "TPF0\x0BTGridCellIO\0\x03" "Col";
inline constexpr char kCellRow[] = "\x03Row";
inline constexpr char kCellText[] = "\x04" "Cell";
inline constexpr char kCellHasProp[] = "\x07HasProp";

// A cell's place in a merged area as the stream holds it: in the block's own columns and rows.
struct TStreamMerge {
  bool IsBase;
  int SpanX, SpanY;
};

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

  void Ident(std::string_view Name, const String& V);
  void Set(std::string_view Name, const std::vector<String>& Members);
  // An identifier when the colour has a name, else an integer.
  void Color(std::string_view Name, TColor V);
  // Written only when not empty.
  void Str(std::string_view Name, const String& V);
  // Written only when not 0.
  void Float(std::string_view Name, double V);
  void Binary(std::string_view Name, const std::string& Bytes);
  void List(std::string_view Name, const std::vector<String>& Items);

  // The records that follow a cell record with HasProp: its properties, then its graphic and
  // the graphic's payload. Apart from the per-cell loop, which most cells leave before them,
  // so that the loop stays small.
  [[gnu::noinline]] void CellRecords(TCellProperties* P, const TStreamMerge& Merge);

private:
  // One member a record kind, each writing its record whole (AdvGridBinStreamWriter.cpp).
  void PropRecord(TCellProperties* P, const TStreamMerge& Merge, bool HasGraphic);  // TGridCellPropIO
  void GraphicRecord(const TCellGraphic* G);                                       // TGridGraphicIO
  void BitmapRecord(const TCellGraphic* G);                                        // TGridBMPIO
  void IconRecord(const TCellGraphic* G);                                          // TGridIconIO
  void StringsRecord(const std::vector<String>& Items);                            // TGridSLIO
  void PictureRecord(const TCellGraphic* G);                                       // TGridPicIO
  void FilePictureRecord(const TCellGraphic* G);                                   // TGridFilePicIO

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
  explicit TRecordReader(TStream* S);
  ~TRecordReader();
  TRecordReader(const TRecordReader&) = delete;
  TRecordReader& operator=(const TRecordReader&) = delete;

  // Bytes left after the position.
  int64_t Left() const { return (FEnd - FP) + FUnread; }

  // Reads one record of R's kind into R; each entry's name must be one of R's.
  void Read(TRecord& R);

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
  [[gnu::noinline]] void Refill(int64_t N);
  // Up to N bytes in the window when the stream still holds them, for a comparison ahead.
  void Ensure(int64_t N) {
    if (N > FEnd - FP && FUnread > 0) [[unlikely]]
      Fill(std::min(N, Left()));
  }
  // The window moves on: the bytes not yet taken go to its start and the stream's next ones
  // follow them, at least N in all (the window grows for a longer value).
  void Fill(int64_t N);
  uint8_t Byte() { return *Take(1); }
  uint32_t U32() {
    const uint8_t* b = Take(4);
    return static_cast<uint32_t>(b[0] | (b[1] << 8) | (b[2] << 16)) | (static_cast<uint32_t>(b[3]) << 24);
  }
  std::string_view Counted(int64_t N) { return std::string_view(reinterpret_cast<const char*>(Take(N)), static_cast<size_t>(N)); }
  std::string_view ShortStr() { return Counted(Byte()); }
  // Text in the ANSI code page.
  static void Ansi(std::string_view Bytes, String& Out);

  // One value, its tag first; Depth counts the lists it lies in.
  void Value(TValue& v, int Depth);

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

}  // namespace binstream
