// Integer conversions, string routines, rounding, timing and random numbers.
#include "platform/rtl/SysUtils.h"

#include "platform/rtl/Blank_p.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <cwctype>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <locale.h>
#include <mutex>
#include <random>
#include <thread>
#include <wctype.h>

TFormatSettings FormatSettings;
TSysLocale SysLocale;

String TVarRec::AsString() const {
  if (kind_ != vtString) return String();
  if (s_) return *s_;
  return cs_ ? String(cs_) : String();
}

// ---------------------------------------------------------------------------
// Integers

namespace {

String AsciiToString(const char* p, size_t n) { return String(p, p + n); }

String UnsignedToStr(uint64_t v, bool negative) {
  char buf[24];
  char* e = buf + sizeof buf;
  char* p = e;
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  if (negative) *--p = '-';
  return AsciiToString(p, static_cast<size_t>(e - p));
}

String HexDigits(uint64_t v, int digits) {
  static const char hex[] = "0123456789ABCDEF";
  String out;
  do {
    out.push_back(static_cast<Char>(hex[v & 15]));
    v >>= 4;
  } while (v);
  while (static_cast<int>(out.size()) < digits) out.push_back(u'0');
  std::reverse(out.begin(), out.end());
  return out;
}


// Parses an integer as the class library does: leading blanks, sign, decimal or hex
// after "$"/"0x"/"x". Hex texts are limited to HexLimit (wrapping into the signed range).
bool ParseInteger(const String& s, int64_t lo, int64_t hi, uint64_t hexLimit, int64_t& out) {
  size_t i = 0, n = s.size();
  while (i < n && s[i] == u' ') ++i;
  bool neg = false;
  if (i < n && (s[i] == u'-' || s[i] == u'+')) neg = s[i++] == u'-';
  bool hex = false;
  if (i < n && s[i] == u'$') {
    hex = true;
    ++i;
  } else if (i < n && (s[i] == u'x' || s[i] == u'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  if (i >= n) return false;
  uint64_t v = 0;
  if (hex) {
    for (; i < n; ++i) {
      Char c = s[i];
      int d;
      if (c >= u'0' && c <= u'9') d = c - u'0';
      else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
      else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
      else return false;
      if (v > (hexLimit >> 4)) return false;
      v = (v << 4) | static_cast<uint64_t>(d);
      if (v > hexLimit) return false;
    }
    // Hex is a bit pattern of the target width.
    int64_t r;
    if (hexLimit == 0xFFFFFFFFull) r = static_cast<int32_t>(static_cast<uint32_t>(v));
    else r = static_cast<int64_t>(v);
    out = neg ? static_cast<int64_t>(0 - static_cast<uint64_t>(r)) : r;
    if (hexLimit == 0xFFFFFFFFull) out = static_cast<int32_t>(static_cast<uint32_t>(out));
    return true;
  }
  const uint64_t limit = neg ? static_cast<uint64_t>(-(lo + 1)) + 1 : static_cast<uint64_t>(hi);
  for (; i < n; ++i) {
    Char c = s[i];
    if (c < u'0' || c > u'9') return false;
    uint64_t d = static_cast<uint64_t>(c - u'0');
    if (v > (limit - d) / 10) return false;
    v = v * 10 + d;
  }
  out = neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  return true;
}

[[noreturn]] void InvalidInteger(const String& s) {
  throw EConvertError(u"'" + s + u"' is not a valid integer value");
}

}  // namespace

String IntToStr(int32_t v) { return IntToStr(static_cast<int64_t>(v)); }
String IntToStr(uint32_t v) { return UnsignedToStr(v, false); }
String IntToStr(int64_t v) {
  return v < 0 ? UnsignedToStr(0 - static_cast<uint64_t>(v), true) : UnsignedToStr(static_cast<uint64_t>(v), false);
}
String IntToStr(uint64_t v) { return UnsignedToStr(v, false); }

String IntToHex(int32_t v, int Digits) { return HexDigits(static_cast<uint32_t>(v), Digits); }
String IntToHex(uint32_t v, int Digits) { return HexDigits(v, Digits); }
String IntToHex(int64_t v, int Digits) { return HexDigits(static_cast<uint64_t>(v), Digits); }
String IntToHex(uint64_t v, int Digits) { return HexDigits(v, Digits); }

bool TryStrToInt(const String& s, int32_t& Value) {
  int64_t v;
  if (!ParseInteger(s, INT32_MIN, INT32_MAX, 0xFFFFFFFFull, v)) return false;
  Value = static_cast<int32_t>(v);
  return true;
}

bool TryStrToInt64(const String& s, int64_t& Value) {
  return ParseInteger(s, INT64_MIN, INT64_MAX, UINT64_MAX, Value);
}

int32_t StrToInt(const String& s) {
  int32_t v;
  if (!TryStrToInt(s, v)) InvalidInteger(s);
  return v;
}

int64_t StrToInt64(const String& s) {
  int64_t v;
  if (!TryStrToInt64(s, v)) InvalidInteger(s);
  return v;
}

int32_t StrToIntDef(const String& s, int32_t Default) {
  int32_t v;
  return TryStrToInt(s, v) ? v : Default;
}

int64_t StrToInt64Def(const String& s, int64_t Default) {
  int64_t v;
  return TryStrToInt64(s, v) ? v : Default;
}

// ---------------------------------------------------------------------------
// Rounding

int64_t Round(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

int64_t Trunc(double v) { return static_cast<int64_t>(std::trunc(v)); }

// ---------------------------------------------------------------------------
// Strings

String Trim(const String& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

String TrimLeft(const String& s) {
  size_t b = 0;
  while (b < s.size() && IsBlank(s[b])) ++b;
  return s.substr(b);
}

String TrimRight(const String& s) {
  size_t e = s.size();
  while (e > 0 && IsBlank(s[e - 1])) --e;
  return s.substr(0, e);
}

namespace {

Char AsciiUpper(Char c) { return (c >= u'a' && c <= u'z') ? static_cast<Char>(c - 32) : c; }
Char AsciiLower(Char c) { return (c >= u'A' && c <= u'Z') ? static_cast<Char>(c + 32) : c; }

// A UTF-8 C library locale gives the Unicode case tables; made once, never freed.
locale_t CaseLocale() {
  static locale_t loc = [] {
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
      locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
      if (l) return l;
    }
    return static_cast<locale_t>(nullptr);
  }();
  return loc;
}

// Case-maps one UTF-16 unit past ASCII (surrogates are left alone; the letters the program
// meets are in the basic plane). Mappings leaving the basic plane are skipped.
Char MapWideCase(Char c, bool upper) {
  locale_t loc = CaseLocale();
  if (!loc || (c >= 0xD800 && c <= 0xDFFF)) return c;
  const wint_t m = upper ? towupper_l(static_cast<wint_t>(c), loc) : towlower_l(static_cast<wint_t>(c), loc);
  return m < 0x10000 ? static_cast<Char>(m) : c;
}

// Case-maps each UTF-16 unit.
String MapCase(const String& s, bool upper) {
  String out(s);
  for (Char& c : out) c = c < 0x80 ? (upper ? AsciiUpper(c) : AsciiLower(c)) : MapWideCase(c, upper);
  return out;
}

int Sign(int64_t d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

template <typename F>
int CompareMapped(const String& a, const String& b, F map) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    Char x = map(a[i]), y = map(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return Sign(static_cast<int64_t>(a.size()) - static_cast<int64_t>(b.size()));
}

}  // namespace

String UpperCase(const String& s) {
  String r(s);
  for (Char& c : r) c = AsciiUpper(c);
  return r;
}

String LowerCase(const String& s) {
  String r(s);
  for (Char& c : r) c = AsciiLower(c);
  return r;
}

String AnsiUpperCase(const String& s) { return MapCase(s, true); }
String AnsiLowerCase(const String& s) { return MapCase(s, false); }
Char WideUpperChar(Char c) { return MapWideCase(c, true); }

int CompareStr(const String& a, const String& b) { return CompareMapped(a, b, [](Char c) { return c; }); }
int CompareText(const String& a, const String& b) { return CompareMapped(a, b, AsciiUpper); }
bool SameStr(const String& a, const String& b) { return a == b; }
bool SameText(const String& a, const String& b) { return a.size() == b.size() && CompareText(a, b) == 0; }
int AnsiCompareStr(const String& a, const String& b) { return CompareStr(a, b); }
int AnsiCompareText(const String& a, const String& b) {
  return CompareStr(AnsiLowerCase(a), AnsiLowerCase(b));
}
bool AnsiSameText(const String& a, const String& b) { return AnsiCompareText(a, b) == 0; }
bool AnsiSameStr(const String& a, const String& b) { return a == b; }

bool StartsText(const String& SubText, const String& Text) {
  return SubText.size() <= Text.size() && SameText(SubText, Text.substr(0, SubText.size()));
}
bool EndsText(const String& SubText, const String& Text) {
  return SubText.size() <= Text.size() && SameText(SubText, Text.substr(Text.size() - SubText.size()));
}
bool StartsStr(const String& SubText, const String& Text) { return Text.starts_with(SubText); }
bool EndsStr(const String& SubText, const String& Text) { return Text.ends_with(SubText); }

namespace {

// Eight UTF-16 units side by side, for the searches that test a text eight units at a time.
using TUnits8 = uint16_t __attribute__((vector_size(16)));
TUnits8 Units8(const Char* P) {
  TUnits8 v;
  std::memcpy(&v, P, sizeof v);
  return v;
}
// The unit in every place. It is put twice into a 32-bit word first: a unit kept in memory and
// broadcast straight from there is read wider than it was written, which stalls the load.
TUnits8 Same8(uint16_t U) {
  using TWords4 = uint32_t __attribute__((vector_size(16)));
  const TWords4 words = TWords4{} + static_cast<uint32_t>(U) * 0x10001u;
  TUnits8 v;
  std::memcpy(&v, &words, sizeof v);
  return v;
}
// A comparison of eight units (each all ones or zero), as one bit a unit (bit i: unit i).
using TMask8 = int16_t __attribute__((vector_size(16)));
uint32_t Bits8(TMask8 M) {
#if defined(__SSE2__)
  const __m128i m = reinterpret_cast<__m128i>(M);  // the same 128 bits
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(m, _mm_setzero_si128())));
#else
  uint32_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= (M[i] != 0 ? 1u : 0u) << i;
  return bits;
#endif
}

// Calls Test(Units) for the places 0..Last of T (N units, N >= 8) eight at a time, each block
// read whole inside the text (the last one ends with the text, the places it shares with the
// block before left out), and Visit(place) for each place whose bit Test sets, in order, until
// Visit returns true (that place is returned) or a place passes Last (npos).
template <class TTest, class TVisit>
size_t ScanUnits8(const Char* T, size_t N, size_t Last, TTest&& Test, TVisit&& Visit) {
  for (size_t i = 0; i <= Last; i += 8) {
    const size_t at = std::min(i, N - 8);
    uint32_t bits = Bits8(Test(Units8(T + at))) & (0xFFu << (i - at));
    for (; bits != 0; bits &= bits - 1) {
      const size_t place = at + static_cast<size_t>(__builtin_ctz(bits));
      if (place > Last) return String::npos;
      if (Visit(place)) return place;
    }
  }
  return String::npos;
}

}  // namespace

size_t FindEitherUnit(std::u16string_view Text, Char A, Char B) {
  const Char* t = Text.data();
  const size_t n = Text.size();
  if (n >= 8) {
    const TUnits8 a = Same8(A), b = Same8(B);
    return ScanUnits8(t, n, n - 1, [&](TUnits8 V) { return (V == a) | (V == b); }, [](size_t) { return true; });
  }
  for (size_t i = 0; i < n; ++i)
    if (t[i] == A || t[i] == B) return i;
  return String::npos;
}

bool SameUpperText(std::u16string_view Text, std::u16string_view UpperText) {
  if (Text.size() != UpperText.size()) return false;
  for (size_t i = 0; i < Text.size(); ++i)
    if (AnsiUpperChar(Text[i]) != UpperText[i]) return false;
  return true;
}

namespace {

// FindUpperText's search; with Stop, a text that holds the unit A or B anywhere is not searched:
// Held is set and npos returned.
template <bool Stop>
size_t FindUpperIn(std::u16string_view Text, std::u16string_view UpperSub, Char A, Char B, bool& Held) {
  const size_t n = Text.size(), m = UpperSub.size();
  if (Stop && (n < 8 || m == 0 || m > n) && FindEitherUnit(Text, A, B) != String::npos) {
    Held = true;
    return String::npos;
  }
  if (m == 0) return 0;
  if (m > n) return String::npos;
  // An ASCII unit is a place the text may hold the key where, with the letter's case bit set
  // as Fold sets it, it is Key: the first unit sought itself (not a lower-case letter, whose
  // own upper case differs) and, for a letter, its lower case. A wider unit is mapped to see.
  const Char first = UpperSub[0];
  const bool letter = first >= u'A' && first <= u'Z';
  const Char fold = letter ? 0x20 : 0;
  const Char key = first < 0x80 && !(first >= u'a' && first <= u'z') ? static_cast<Char>(first | fold) : 0xFFFF;
  const Char* t = Text.data();
  const std::u16string_view rest = UpperSub.substr(1);
  const size_t last = n - m;
  auto at = [&](size_t I) {
    const Char c = t[I];
    if (c < 0x80 ? (c | fold) != key : WideUpperChar(c) != first) return false;
    return m == 1 || SameUpperText(std::u16string_view(t + I + 1, m - 1), rest);
  };
  if (n >= 8) {
    // Eight places at a time: those where the unit folds to the key's first, or is wider.
    const TUnits8 f = Same8(fold), k = Same8(key), wide = Same8(0xFF80);
    auto places = [&](TUnits8 V) { return ((V | f) == k) | ((V & wide) != 0); };
    if constexpr (!Stop) {
      return ScanUnits8(t, n, last, places, at);
    } else {
      // Every block is read for A and B, also past the place found; the places are tested
      // until one holds the key.
      const TUnits8 a = Same8(A), b = Same8(B);
      size_t found = String::npos;
      for (size_t i = 0; i < n; i += 8) {
        const size_t from = std::min(i, n - 8);
        const TUnits8 v = Units8(t + from);
        if (Bits8((v == a) | (v == b)) != 0) {
          Held = true;
          return String::npos;
        }
        if (found != String::npos || i > last) continue;
        for (uint32_t bits = Bits8(places(v)) & (0xFFu << (i - from)); bits != 0; bits &= bits - 1) {
          const size_t place = from + static_cast<size_t>(__builtin_ctz(bits));
          if (place > last) break;
          if (at(place)) {
            found = place;
            break;
          }
        }
      }
      return found;
    }
  }
  for (size_t i = 0; i <= last; ++i)
    if (at(i)) return i;
  return String::npos;
}

}  // namespace

size_t FindUpperText(std::u16string_view Text, std::u16string_view UpperSub) {
  bool held = false;
  return FindUpperIn<false>(Text, UpperSub, 0, 0, held);
}

size_t FindUpperTextUnless(std::u16string_view Text, std::u16string_view UpperSub, Char A, Char B, bool& Held) {
  Held = false;
  return FindUpperIn<true>(Text, UpperSub, A, B, Held);
}

bool ContainsText(const String& Text, const String& SubText) {
  return FindUpperText(Text, AnsiUpperCase(SubText)) != String::npos;
}
bool ContainsStr(const String& Text, const String& SubText) { return Text.find(SubText) != String::npos; }

int Pos(const String& Sub, const String& s, int Offset) {
  if (Sub.empty() || Offset < 1 || Offset > static_cast<int>(s.size())) return 0;
  size_t p = s.find(Sub, static_cast<size_t>(Offset - 1));
  return p == String::npos ? 0 : static_cast<int>(p) + 1;
}

int Pos(Char c, const String& s, int Offset) { return Pos(String(1, c), s, Offset); }

String Copy(const String& s, int Index, int Count) {
  if (Index < 1) Index = 1;
  const int len = static_cast<int>(s.size());
  if (Count <= 0 || Index > len) return String();
  Count = std::min(Count, len - Index + 1);
  return s.substr(static_cast<size_t>(Index - 1), static_cast<size_t>(Count));
}

String Copy(const String& s, int Index) { return Copy(s, Index, INT_MAX); }

void Delete(String& s, int Index, int Count) {
  const int len = static_cast<int>(s.size());
  if (Index < 1 || Index > len || Count <= 0) return;
  Count = std::min(Count, len - Index + 1);
  s.erase(static_cast<size_t>(Index - 1), static_cast<size_t>(Count));
}

void Insert(const String& Sub, String& s, int Index) {
  Index = std::clamp(Index, 1, static_cast<int>(s.size()) + 1);
  s.insert(static_cast<size_t>(Index - 1), Sub);
}

int Length(const String& s) { return static_cast<int>(s.size()); }

void SetLength(String& s, int NewLength) { s.resize(static_cast<size_t>(std::max(0, NewLength))); }

String StringReplace(const String& s, const String& OldPattern, const String& NewPattern, TReplaceFlags Flags) {
  if (OldPattern.empty()) return s;
  const bool ignoreCase = Flags.Contains(rfIgnoreCase);
  const String hay = ignoreCase ? AnsiUpperCase(s) : s;
  const String needle = ignoreCase ? AnsiUpperCase(OldPattern) : OldPattern;
  String out;
  size_t from = 0;
  while (true) {
    size_t p = hay.find(needle, from);
    if (p == String::npos) break;
    out.append(s, from, p - from);
    out += NewPattern;
    from = p + needle.size();
    if (!Flags.Contains(rfReplaceAll)) break;
  }
  out.append(s, from, String::npos);
  return out;
}

String StringOfChar(Char c, int Count) { return Count > 0 ? String(static_cast<size_t>(Count), c) : String(); }

String QuotedStr(const String& s) { return AnsiQuotedStr(s, u'\''); }

String AnsiQuotedStr(const String& s, Char Quote) {
  String out(1, Quote);
  for (Char c : s) {
    out.push_back(c);
    if (c == Quote) out.push_back(c);
  }
  out.push_back(Quote);
  return out;
}

String AnsiDequotedStr(const String& s, Char Quote) {
  if (s.size() < 2 || s[0] != Quote) return s;
  String out;
  size_t i = 1;
  while (i < s.size()) {
    if (s[i] == Quote) {
      if (i + 1 < s.size() && s[i + 1] == Quote) {
        out.push_back(Quote);
        i += 2;
        continue;
      }
      return i + 1 == s.size() ? out : s;  // text after the closing quote: not a quoted text
    }
    out.push_back(s[i++]);
  }
  return s;  // never closed
}

String BoolToStr(bool b, bool UseBoolStrs) {
  if (UseBoolStrs) return b ? u"True" : u"False";
  return b ? u"-1" : u"0";
}

// ---------------------------------------------------------------------------
// Timing and random numbers

namespace {
std::atomic<bool> gTickFixed{false};
std::atomic<uint64_t> gFixedTick{0};
}  // namespace

uint64_t GetTickCount64() {
  if (gTickFixed.load(std::memory_order_acquire)) return gFixedTick.load(std::memory_order_relaxed);
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void FixTickCount(uint64_t Milliseconds) {
  gFixedTick.store(Milliseconds, std::memory_order_relaxed);
  gTickFixed.store(true, std::memory_order_release);
}

void ReleaseTickCount() { gTickFixed.store(false, std::memory_order_release); }

uint32_t GetTickCount() { return static_cast<uint32_t>(GetTickCount64()); }

void Sleep(uint32_t Milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds)); }

namespace {

std::mutex& RandomMutex() {
  static std::mutex m;
  return m;
}

std::mt19937_64& RandomEngine() {
  static std::mt19937_64 engine{std::random_device{}()};
  return engine;
}

}  // namespace

void Randomize() {
  std::lock_guard<std::mutex> lock(RandomMutex());
  RandomEngine().seed(std::random_device{}());
}

int32_t Random(int32_t Range) {
  if (Range <= 0) return 0;
  std::lock_guard<std::mutex> lock(RandomMutex());
  return std::uniform_int_distribution<int32_t>(0, Range - 1)(RandomEngine());
}

double Random() {
  std::lock_guard<std::mutex> lock(RandomMutex());
  return std::uniform_real_distribution<double>(0.0, 1.0)(RandomEngine());
}
