// Bitmaps and 8-bit text as the metafile records carry them.
#include <algorithm>

#include "platform/rtl/CodePages.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/MetafileBytes_p.h"

namespace metafile {

// Writes the image as an uncompressed 24-bit bottom-up bitmap with a 40-byte header. It first
// converts the image to RGB32 so that each scan line can be read as QRgb values.
DibParts EncodeDib(const QImage& image) {
  QImage img = image.convertToFormat(QImage::Format_RGB32);
  const int w = img.width(), h = img.height();
  // Each row is padded to a multiple of 4 bytes. For example, w = 5 gives 15 bytes, and (15 + 3) &
  // ~3 = 16.
  const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
  DibParts dib;
  ByteWriter hdr;
  hdr.U32(40);
  hdr.I32(w);
  hdr.I32(h);  // positive: rows stored bottom-up
  hdr.U16(1);
  hdr.U16(24);
  hdr.U32(0);  // BI_RGB
  hdr.U32(uint32_t(stride * size_t(h)));
  hdr.I32(3780);  // 96 dots per inch in dots per metre
  hdr.I32(3780);
  hdr.U32(0);
  hdr.U32(0);
  dib.Header = std::move(hdr.Data());
  // The buffer starts as zeros, so the padding bytes at the end of each row stay zero.
  dib.Bits.assign(stride * size_t(h), '\0');
  for (int y = 0; y < h; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    // Image row y goes to stored row h-1-y, because a positive height in the header means the rows
    // are stored bottom-up.
    char* row = dib.Bits.data() + stride * size_t(h - 1 - y);
    for (int x = 0; x < w; ++x) {
      // Each stored pixel is three bytes in the order blue, green, red.
      row[3 * x] = char(qBlue(line[x]));
      row[3 * x + 1] = char(qGreen(line[x]));
      row[3 * x + 2] = char(qRed(line[x]));
    }
  }
  return dib;
}

// Reads the header from [headerAt, headerEnd) and the pixels from [bitsAt, bitsEnd), and returns
// an RGB32 image. Depths up to 8 go through the colour table; 16 and 32 go through channel masks;
// 24 is read directly. Any input it cannot read throws FormatError.
QImage DecodeDib(const std::string& data, size_t headerAt, size_t headerEnd, size_t bitsAt, size_t bitsEnd) {
  ByteReader r(data, headerAt, headerEnd);
  uint32_t size = r.U32();
  if (size < 40) throw FormatError{"unsupported bitmap header"};
  int32_t w = r.I32();
  int32_t h = r.I32();
  r.U16();
  uint16_t bpp = r.U16();
  uint32_t compression = r.U32();
  r.U32();
  r.U32();
  r.U32();
  uint32_t clrUsed = r.U32();
  // A negative height means the rows are stored top-down. The width must be positive.
  if (w <= 0 || h == 0 || w > 32767 || h > 32767 || h < -32767) throw FormatError{"bitmap size out of range"};
  // The pixel count is computed in 64 bits, so 32767 × 32767 cannot overflow.
  if (int64_t(w) * (h < 0 ? -int64_t(h) : h) > MaxPicturePixels) throw FormatError{"bitmap too large"};
  if (compression != 0 && !(compression == 3 && (bpp == 16 || bpp == 32)))
    throw FormatError{"compressed bitmaps are not supported"};
  const bool bottomUp = h > 0;
  const int height = bottomUp ? h : -h;
  // These are the default masks when no bit fields are given: 5-5-5 for 16 bits and 8-8-8 for 32
  // bits.
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bpp == 32) { masks[0] = 0xFF0000; masks[1] = 0xFF00; masks[2] = 0xFF; }
  // The header size read above decides where the masks or the colour table begin.
  r.Seek(headerAt + size);
  if (compression == 3) for (uint32_t& m : masks) m = r.U32();
  std::vector<QRgb> palette;
  if (bpp <= 8) {
    // A count of zero means a full table of 2^bpp entries, so bpp 8 gives 256.
    uint32_t n = clrUsed ? clrUsed : (1u << bpp);
    if (n > 256) throw FormatError{"colour table too large"};
    for (uint32_t i = 0; i < n; ++i) {
      uint8_t b = r.U8(), g = r.U8(), rr = r.U8();
      r.U8();
      palette.push_back(qRgb(rr, g, b));
    }
  } else if (bpp != 16 && bpp != 24 && bpp != 32) {
    throw FormatError{"unsupported bit depth"};
  }
  // Rows are padded to 32 bits. For w = 5 at 24 bpp, (120 + 31) / 32 × 4 = 16 bytes. For w = 10 at
  // 1 bpp, the row is 4 bytes.
  const size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
  // bitsEnd < bitsAt is tested first, so the subtraction after it cannot wrap.
  if (bitsEnd < bitsAt || bitsEnd - bitsAt < stride * size_t(height)) throw FormatError{"bitmap bits are truncated"};
  // Scales the masked field to 0..255. For mask 0x7C00, shift is 10 and max is 31, so a field of
  // 16 becomes 16 × 255 / 31 = 131.
  auto channel = [](uint32_t v, uint32_t mask) -> int {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    uint32_t max = mask >> shift;
    return int(((v & mask) >> shift) * 255 / max);
  };
  QImage img(w, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = reinterpret_cast<const uint8_t*>(data.data() + bitsAt + stride * size_t(bottomUp ? height - 1 - y : y));
    QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      QRgb c = 0;
      switch (bpp) {
        case 1: case 4: case 8: {
          size_t bit = size_t(x) * bpp;
          // Pixels are packed from the most significant bit. At 4 bpp, x = 0 takes the high nibble
          // of row[0] and x = 1 takes its low nibble.
          uint32_t idx = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
          // An index past the end of the colour table draws black.
          c = idx < palette.size() ? palette[idx] : qRgb(0, 0, 0);
          break;
        }
        case 16: {
          uint32_t v = uint32_t(row[2 * x]) | (uint32_t(row[2 * x + 1]) << 8);
          c = qRgb(channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2]));
          break;
        }
        case 24: c = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
        case 32: {
          uint32_t v = uint32_t(row[4 * x]) | (uint32_t(row[4 * x + 1]) << 8) | (uint32_t(row[4 * x + 2]) << 16) |
                       (uint32_t(row[4 * x + 3]) << 24);
          c = qRgb(channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2]));
          break;
        }
      }
      out[x] = c;
    }
  }
  return img;
}

namespace {

// The code page of each character set that has one of its own, in the order they are tried for
// a text whose font names none: single-byte pages first, then Japanese before the other CJK ones.
struct TCharsetCodePage {
  uint8_t Charset;
  const char* CodePage;
};
// The order matters. CharsetFor returns the first entry that encodes the whole text, and when
// counting held characters an earlier entry wins a tie.
constexpr TCharsetCodePage kCharsetCodePages[] = {
    {0, "CP1252"},   {238, "CP1250"}, {204, "CP1251"}, {161, "CP1253"}, {162, "CP1254"}, {186, "CP1257"},
    {177, "CP1255"}, {178, "CP1256"}, {163, "CP1258"}, {222, "CP874"},  {128, "CP932"},  {134, "CP936"},
    {129, "CP949"},  {136, "CP950"},  {130, "CP1361"}, {255, "CP437"},  {77, "MACINTOSH"},
};

// The code page of a character set; null for one that has none (DEFAULT_CHARSET, SYMBOL_CHARSET).
const char* OwnCodePage(uint8_t charset) {
  for (const TCharsetCodePage& c : kCharsetCodePages)
    if (c.Charset == charset) return c.CodePage;
  return nullptr;
}

// What 8-bit text of a character set is read and written in: its own code page, else Western.
const char* CodePage(uint8_t charset) {
  const char* page = OwnCodePage(charset);
  // A charset without its own code page, or one not listed in the table, is read and written as
  // CP1252.
  return page ? page : "CP1252";
}

// How many characters of text a code page holds.
size_t CharactersHeld(const std::u16string& text, const char* page) {
  size_t held = 0;
  std::string one;
  for (size_t i = 0; i < text.size(); ++i) {
    // A high surrogate followed by another unit is tested as a two-unit character. A high
    // surrogate at the end is tested alone.
    const size_t n = (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size()) ? 2 : 1;
    if (EncodeCodePage(text.substr(i, n), page, one)) ++held;
    i += n - 1;
  }
  return held;
}

}  // namespace

// Tries the whole text first. If that fails, it encodes one character at a time: "aβ" in CP1252
// gives "a?".
std::string EncodeAnsi(const std::u16string& text, uint8_t charset) {
  std::string out;
  if (EncodeCodePage(text, CodePage(charset), out)) return out;
  // Character by character, with '?' for what the code page lacks.
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    size_t n = (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size()) ? 2 : 1;
    std::string one;
    if (EncodeCodePage(text.substr(i, n), CodePage(charset), one))
      out += one;
    else
      out += '?';
    i += n - 1;
  }
  return out;
}

std::u16string DecodeAnsi(const std::string& bytes, uint8_t charset) {
  std::u16string s;
  if (DecodeCodePage(bytes, CodePage(charset), s)) return s;
  s.clear();
  // Each byte gives one character, so the result is as long as the input.
  for (unsigned char c : bytes) s.push_back(c < 0x80 ? char16_t(c) : u'?');  // undecodable: keep ASCII, mark the rest
  return s;
}

bool CharsetHolds(uint8_t charset, const std::u16string& text) {
  const char* page = OwnCodePage(charset);
  std::string out;
  // For a charset with no code page of its own, only all-ASCII text counts as held, and empty text
  // does too.
  return page ? EncodeCodePage(text, page, out) : std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

uint8_t CharsetFor(const std::u16string& text) {
  // ASCII-only text, including empty text, needs no particular charset.
  if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; })) return DEFAULT_CHARSET;
  std::string out;
  for (const TCharsetCodePage& c : kCharsetCodePages)
    if (EncodeCodePage(text, c.CodePage, out)) return c.Charset;
  // No code page holds all of it: the one that holds the most.
  uint8_t best = ANSI_CHARSET;
  size_t most = 0;
  for (const TCharsetCodePage& c : kCharsetCodePages)
    if (const size_t held = CharactersHeld(text, c.CodePage); held > most) {
      most = held;
      best = c.Charset;
    }
  return best;
}

}  // namespace metafile
