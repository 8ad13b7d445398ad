#include "platform/rtl/CodePages.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <map>
#include <string>
#include <utility>

namespace {

// UTF-16 in the host's byte order, so that a String's code units are converted in place.
constexpr const char* HostUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// The converter from one encoding to another, opened once on each thread and kept, set back to
// its initial state; (iconv_t)-1 when the C library has none. Opening a converter loads its
// module and closing the last one unloads it again, which costs a short text's conversion many
// times over (a picture's writer tries several code pages on every one of its strings).
iconv_t Converter(const char* to, const char* from) {
  struct TConverters {
    std::map<std::pair<std::string, std::string>, iconv_t> Open;
    ~TConverters() {
      for (auto& [pair, cd] : Open) iconv_close(cd);
    }
  };
  thread_local TConverters converters;
  auto key = std::make_pair(std::string(to), std::string(from));
  auto it = converters.Open.find(key);
  if (it == converters.Open.end()) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return cd;
    it = converters.Open.emplace(std::move(key), cd).first;
  }
  iconv(it->second, nullptr, nullptr, nullptr, nullptr);
  return it->second;
}

// Converts In (InSize bytes) with iconv straight into Out's own storage, starting with room
// for Hint units and growing it geometrically when the converter asks for more, so a large
// text is converted in one pass without bounce buffers. Stops at the first sequence that has
// no conversion, or skips it (one input unit of Unit bytes at a time) with Skip.
template <class Out>
bool Convert(const char* to, const char* from, const char* In, size_t InSize, Out& out, bool Skip, size_t Unit,
             size_t Hint) {
  using U = typename Out::value_type;
  out.clear();
  iconv_t cd = Converter(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.resize(std::max<size_t>(Hint, 16));
  char* src = const_cast<char*>(In);
  size_t left = InSize;
  size_t done = 0;  // bytes written
  bool ok = true;
  while (left > 0) {
    char* dst = reinterpret_cast<char*>(out.data()) + done;
    size_t room = out.size() * sizeof(U) - done;
    size_t rc = iconv(cd, &src, &left, &dst, &room);
    done = static_cast<size_t>(dst - reinterpret_cast<char*>(out.data()));
    if (rc != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    ok = false;
    if (!Skip) break;
    size_t step = std::min(Unit, left);
    src += step;
    left -= step;
  }
  out.resize(done / sizeof(U));
  return ok;
}

}  // namespace

bool CodePageKnown(const char* CodePage) { return Converter("UTF-16LE", CodePage) != reinterpret_cast<iconv_t>(-1); }

bool DecodeCodePage(std::string_view Bytes, const char* CodePage, String& Text, bool SkipInvalid) {
  // A byte never gives more than one UTF-16 unit in the code pages used here (UTF-8, CP932,
  // CP1252); others grow the text as needed.
  return Convert(HostUtf16, CodePage, Bytes.data(), Bytes.size(), Text, SkipInvalid, 1, Bytes.size());
}

bool EncodeCodePage(const String& Text, const char* CodePage, std::string& Bytes, bool SkipInvalid) {
  // Two bytes per UTF-16 unit at most in CP932; UTF-8 grows the bytes as needed.
  return Convert(CodePage, HostUtf16, reinterpret_cast<const char*>(Text.data()), Text.size() * sizeof(Char), Bytes,
                 SkipInvalid, sizeof(Char), Text.size() * 2);
}

size_t CodePageMisfit(const String& Text, const char* CodePage) {
  const size_t n = Text.size();
  // ASCII is the same in every code page used here.
  size_t i = 0;
  while (i < n && Text[i] < 0x80) ++i;
  if (i == n) return n;
  const size_t first = i;
  auto carries = [&](const String& Piece) {
    std::string bytes;
    String back;
    return EncodeCodePage(Piece, CodePage, bytes) && DecodeCodePage(bytes, CodePage, back) && back == Piece;
  };
  if (carries(Text)) return n;
  // The character that does not come back, one at a time from the first beyond ASCII.
  while (i < n) {
    const size_t k = Text[i] >= 0xD800 && Text[i] < 0xDC00 && i + 1 < n && Text[i + 1] >= 0xDC00 && Text[i + 1] < 0xE000 ? 2 : 1;
    if (Text[i] >= 0x80 && !carries(Text.substr(i, k))) return i;
    i += k;
  }
  return first;
}

String DecodeTextFile(std::string_view Bytes, TTextFileEncoding* Found) {
  auto starts = [&](std::string_view mark) { return Bytes.substr(0, mark.size()) == mark; };
  TTextFileEncoding enc = TTextFileEncoding::Ansi;
  if (starts("\xEF\xBB\xBF")) {
    enc = TTextFileEncoding::Utf8;
    Bytes.remove_prefix(3);
  } else if (starts("\xFF\xFE")) {
    enc = TTextFileEncoding::Utf16LE;
    Bytes.remove_prefix(2);
  } else if (starts("\xFE\xFF")) {
    enc = TTextFileEncoding::Utf16BE;
    Bytes.remove_prefix(2);
  }
  if (Found) *Found = enc;
  String text;
  switch (enc) {
    case TTextFileEncoding::Utf8:
      return UTF8ToString(Bytes);
    case TTextFileEncoding::Utf16LE:
    case TTextFileEncoding::Utf16BE: {
      const size_t lo = enc == TTextFileEncoding::Utf16LE ? 0 : 1;
      text.resize(Bytes.size() / 2);
      for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<Char>(static_cast<uint8_t>(Bytes[2 * i + lo]) |
                                    (static_cast<uint8_t>(Bytes[2 * i + 1 - lo]) << 8));
      return text;
    }
    case TTextFileEncoding::Ansi:
      break;
  }
  // Plain ASCII needs no converter.
  if (std::all_of(Bytes.begin(), Bytes.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; }))
    return String(Bytes.begin(), Bytes.end());
  // The locale's encoding on this system: a file that is valid UTF-8 is read as UTF-8, any
  // other as the ANSI code page.
  if (DecodeCodePage(Bytes, "UTF-8", text)) {
    if (Found) *Found = TTextFileEncoding::Utf8;
    return text;
  }
  DecodeCodePage(Bytes, AnsiCodePage, text, true);
  return text;
}

std::string EncodeTextFile(const String& Text, TTextFileEncoding Encoding, bool Mark) {
  std::string bytes;
  switch (Encoding) {
    case TTextFileEncoding::Utf8:
      bytes = StringToUTF8(Text);
      if (Mark) bytes.insert(0, "\xEF\xBB\xBF");
      return bytes;
    case TTextFileEncoding::Utf16LE:
    case TTextFileEncoding::Utf16BE: {
      const bool le = Encoding == TTextFileEncoding::Utf16LE;
      const size_t start = Mark ? 2 : 0;
      bytes.resize(start + Text.size() * 2);
      if (Mark) {
        bytes[0] = le ? '\xFF' : '\xFE';
        bytes[1] = le ? '\xFE' : '\xFF';
      }
      for (size_t i = 0; i < Text.size(); ++i) {
        bytes[start + 2 * i + (le ? 0 : 1)] = static_cast<char>(Text[i] & 0xFF);
        bytes[start + 2 * i + (le ? 1 : 0)] = static_cast<char>(Text[i] >> 8);
      }
      return bytes;
    }
    case TTextFileEncoding::Ansi:
      break;
  }
  if (std::all_of(Text.begin(), Text.end(), [](Char c) { return c < 0x80; })) return std::string(Text.begin(), Text.end());
  EncodeCodePage(Text, AnsiCodePage, bytes, true);
  return bytes;
}
