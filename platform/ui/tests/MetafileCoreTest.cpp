// The recorded picture behind TMetafile: QPainter calls recorded, written as EMF and WMF,
// checked by independent readers, read back and played with the same pixels.
#include <gtest/gtest.h>

#include <cstring>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include "platform/ui/Metafile_p.h"
#include "testing/MetafileTestSupport.h"

namespace metafile_core_test {

using namespace metafile;
// The reader's character sets, not the facade's constants of the same names and values.
using metafile::ANSI_CHARSET;
using metafile::DEFAULT_CHARSET;
using metafile::SHIFTJIS_CHARSET;

constexpr int W = 200, H = 100;

// A scene with every kind of record the writers produce.
void Scene(QPainter& p) {
  p.fillRect(QRect(0, 0, W, H), QColor(255, 255, 255));
  p.fillRect(QRect(10, 10, 20, 20), QColor(255, 0, 0));
  p.setPen(QPen(QColor(0, 0, 255), 0, Qt::SolidLine, Qt::FlatCap));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRect(40, 10, 19, 19));
  p.drawLine(0, 50, 100, 50);
  p.setBrush(QColor(0, 128, 0));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRect(70, 10, 20, 20));
  QImage img(4, 2, QImage::Format_RGB32);
  img.fill(QColor(0, 255, 255));
  img.setPixel(0, 0, qRgb(255, 0, 255));
  p.drawImage(QRect(100, 10, 8, 4), img);
  QLinearGradient g(0, 60, 0, 70);
  g.setColorAt(0, QColor(0, 0, 0));
  g.setColorAt(1, QColor(255, 255, 255));
  p.fillRect(QRect(100, 60, 10, 10), g);
  p.setPen(Qt::black);
  QFont f("DejaVu Sans");
  f.setPixelSize(14);
  p.setFont(f);
  p.drawText(QPointF(10, 80), QString::fromUtf8("Abc ﾁｬﾝﾈﾙ 受信"));
  p.setClipRect(QRect(150, 0, 20, H));
  p.fillRect(QRect(120, 0, 80, H), QColor(0, 0, 0));
}

// A picture with one record of Kind spanning the whole 32-bit range.
Picture Hostile(OpKind Kind) {
  Picture pic;
  pic.Frame = Box{0, 0, 10, 10};
  Op op;
  op.Kind = Kind;
  op.Rect = Box{INT32_MIN, 0, INT32_MAX, 5};
  pic.Ops.push_back(op);
  return pic;
}

Picture Record() {
  Picture pic;
  pic.Frame = Box{0, 0, W, H};
  RecordingDevice dev(&pic, W, H);
  QPainter p(&dev);
  Scene(p);
  return pic;
}

QImage Render(const Picture& pic) {
  QImage out(W, H, QImage::Format_RGB32);
  out.fill(Qt::gray);
  QPainter p(&out);
  Play(pic, p, QRectF(0, 0, W, H));
  return out;
}

std::string TextOf(const Picture& pic) {
  std::string all;
  for (const Op& op : pic.Ops)
    if (op.Kind == OpKind::TextOut) all += QString::fromUtf16(op.Text.data(), qsizetype(op.Text.size())).toStdString();
  return all;
}

TEST(MetafileCore, ReplayMatchesDirectPaintingThroughBothFormats) {
  QImage direct(W, H, QImage::Format_RGB32);
  {
    QPainter p(&direct);
    Scene(p);
  }
  Picture pic = Record();
  struct Probe {
    int x, y;
    const char* what;
  };
  // Pixels that show the GDI edge rules, clipping, bitmaps and gradients; text is compared as text.
  const Probe probes[] = {
      {10, 10, "fill top-left"},       {29, 29, "fill bottom-right"}, {30, 30, "outside fill"},
      {40, 10, "outline corner"},      {59, 29, "outline far corner"}, {60, 30, "outside outline"},
      {50, 20, "outline interior"},    {0, 50, "line start"},          {99, 50, "line before end"},
      {80, 20, "ellipse centre"},      {70, 10, "ellipse box corner"}, {100, 10, "bitmap first pixel"},
      {102, 10, "bitmap second col"},  {107, 13, "bitmap last"},       {108, 13, "right of bitmap"},
      {105, 61, "gradient top"},       {105, 68, "gradient bottom"},  {149, 5, "left of clip"},
      {150, 5, "clip start"},          {169, 95, "clip end"},         {170, 95, "right of clip"},
  };
  for (int format = 0; format < 2; ++format) {
    SCOPED_TRACE(format ? "WMF" : "EMF");
    Picture back = format ? ReadWmf(WriteWmf(pic)) : ReadEmf(WriteEmf(pic));
    EXPECT_EQ(back.Frame, (Box{0, 0, W, H}));
    QImage played = Render(back);
    for (const Probe& pr : probes)
      EXPECT_EQ(QColor(played.pixel(pr.x, pr.y)), QColor(direct.pixel(pr.x, pr.y))) << pr.what;
    EXPECT_EQ(TextOf(back), "Abc ﾁｬﾝﾈﾙ 受信");
  }
}

TEST(MetafileCore, EnhancedFileKeepsTheDocumentedLayout) {
  std::string emf = WriteEmf(Record(), std::u16string(u"RCV910X\0graph", 13));
  mftest::EmfSummary s = mftest::CheckEmf(emf);
  EXPECT_TRUE(s.Errors.empty()) << s.Errors.front();
  EXPECT_EQ(s.BoundsW, W);
  EXPECT_EQ(s.BoundsH, H);
  EXPECT_GE(s.Counts[81], 2);  // the bitmap and the gradient
  EXPECT_GE(s.Counts[84], 1);
  EXPECT_EQ(SniffFormat(emf), 1);
}

TEST(MetafileCore, PlaceableFileOpensInIndependentReaders) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::string wmf = WriteWmf(Record());
  EXPECT_EQ(SniffFormat(wmf), 2);
  QString path = dir.filePath("scene.wmf");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(wmf.data(), qint64(wmf.size()));
  f.close();
  int status = 0;
  std::string size = mftest::Run("identify -density 96 -format '%w %h' '" + path.toStdString() + "'", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(size, "200 100");
  std::string svg = mftest::Run("wmf2svg -o /dev/stdout '" + path.toStdString() + "'", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("fill:red"), std::string::npos);
}

TEST(MetafileCore, ReadersRejectDamagedFiles) {
  const std::string emf = WriteEmf(Record());
  const std::string wmf = WriteWmf(Record());
  auto patched = [](std::string s, size_t at, uint32_t v) {
    const char le[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    return s.replace(at, 4, le, 4);
  };
  struct Case {
    const char* what;
    std::string bytes;
    bool enhanced;
  };
  const Case cases[] = {
      {"empty", "", true},
      {"text file", "hello, this is not a picture at all; hello, this is not a picture at all; hello!!!", true},
      {"truncated emf", emf.substr(0, emf.size() / 2), true},
      {"emf without end record", emf.substr(0, emf.size() - 20), true},
      {"emf bad signature", patched(emf, 40, 0x12345678), true},
      {"emf record larger than file", patched(emf, 108 + 4, 0x7FFFFFF0), true},
      {"emf odd record size", patched(emf, 108 + 4, 13), true},
      {"truncated wmf", wmf.substr(0, wmf.size() / 2), false},
      {"wmf bad header", patched(wmf, 22, 0x00050007), false},
      {"wmf record larger than file", patched(wmf, 40, 0x00FFFFFF), false},
      // Values whose arithmetic overflows 32 bits.
      {"emf frame at the end of the integers", patched(emf, 32, 0x7FFFFFFF), true},
      {"emf bounds at the end of the integers", patched(patched(emf, 72, 0), 16, 0x7FFFFFFF), true},
      {"emf device of 2^31 pixels per 0.01 mm", patched(patched(emf, 72, 0x7FFFFFFF), 80, 1), true},
      {"emf rectangle wider than the integers", WriteEmf(Hostile(OpKind::Rectangle)), true},
      {"emf clip wider than the integers", WriteEmf(Hostile(OpKind::IntersectClipRect)), true},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(c.enhanced ? ReadEmf(c.bytes) : ReadWmf(c.bytes), FormatError) << c.what;
  }
  // A device of 2^31 - 1 mm: the frame shrinks to nothing, without overflow on the way.
  Picture tiny = ReadEmf(patched(patched(emf, 80, 0x7FFFFFFF), 84, 0x7FFFFFFF));
  EXPECT_TRUE(tiny.Empty());
}

TEST(MetafileCore, EightBitTextFollowsTheFontCharacterSet) {
  struct Case {
    std::u16string text;
    uint8_t charset;
  };
  const Case cases[] = {
      {u"Level: -95dBm", DEFAULT_CHARSET},
      {u"caf\u00e9", ANSI_CHARSET},
      {u"\uff81\uff6c\uff9d\uff88\uff99 \u53d7\u4fe1", SHIFTJIS_CHARSET},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharsetFor(c.text), c.charset);
    EXPECT_EQ(DecodeAnsi(EncodeAnsi(c.text, c.charset), c.charset), c.text);
  }
  // What the code page cannot carry becomes '?', and nothing else is lost.
  EXPECT_EQ(EncodeAnsi(u"a\u0416b", ANSI_CHARSET), "a?b");
}

TEST(MetafileCore, ValuesAtTheEndOfTheIntegersPlayWithoutOverflow) {
  // Records as a damaged file may give them; the sanitizer run checks the arithmetic.
  Picture pic;
  pic.Frame = Box{0, 0, 20, 20};
  auto add = [&](OpKind kind, auto&& fill) {
    Op op;
    op.Kind = kind;
    fill(op);
    pic.Ops.push_back(op);
  };
  add(OpKind::CreateFont, [](Op& op) {
    op.Index = 1;
    op.Font.Height = INT32_MIN;
    op.Font.Escapement = INT32_MIN;
  });
  add(OpKind::CreatePen, [](Op& op) {
    op.Index = 2;
    op.Pen.Width = INT32_MAX;
  });
  add(OpKind::SelectObject, [](Op& op) { op.Index = 1; });
  add(OpKind::SelectObject, [](Op& op) { op.Index = 2; });
  add(OpKind::SetTextAlign, [](Op& op) { op.Value = 1; });  // update the current position
  add(OpKind::TextOut, [](Op& op) {
    op.Points = {QPoint(MaxCoord, 0)};
    op.Text = u"ab";
    op.Dx = {MaxCoord, MaxCoord};
  });
  add(OpKind::RestoreDC, [](Op& op) { op.Index = INT32_MIN; });
  add(OpKind::LineTo, [](Op& op) { op.Points = {QPoint(10, 10)}; });
  QImage img(20, 20, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  Play(pic, p, QRectF(0, 0, 20, 20));
  p.end();
  EXPECT_EQ(img.size(), QSize(20, 20));
}

// Text whose font, through the frame's scaling, would be a glyph of less than a pixel along
// one axis and hundreds along the other (which Qt's glyph cache cannot draw), or far larger
// than any target: the file plays, the font clamped to what can be drawn.
// A file whose font is 8,200 pixels high and turned by an odd angle: the turned glyph's image
// must stay within what the glyph cache can make, or drawing it fails inside the font engine.
TEST(MetafileCore, AHugeTurnedFontPlaysWithoutFailingTheGlyphCache) {
  const unsigned char file[] = {
  0x01, 0x00, 0x00, 0x00, 0x58, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x7f, 0x02, 0x00, 0x00, 0xff, 0x52, 0x07, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x20, 0x45, 0x4d, 0x46, 0x00, 0x00, 0x01, 0x00,
  0x38, 0x01, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x52, 0x00, 0x00, 0x00, 0x68, 0x00, 0x00, 0x00,
  0x01, 0x00, 0x00, 0x00, 0xf8, 0xdf, 0xff, 0xff, 0x00, 0x00, 0xff, 0xff,
  0x60, 0xb0, 0x00, 0x0a, 0xbf, 0xbe, 0x00, 0x00, 0x90, 0x01, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x25, 0x00, 0x00, 0x00, 0x0c, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
  0x54, 0x00, 0x00, 0x00, 0x58, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x80, 0x3f,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
  0x4c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
  0x50, 0x00, 0x00, 0x00, 0xd7, 0x53, 0x61, 0x00, 0x08, 0x20, 0x00, 0x00,
  0x0a, 0x00, 0x00, 0x00, 0x0e, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00};
  // The font's height (at byte 100) as found, and larger.
  for (const int32_t height : {-8200, -16400, -82000, -820000}) {
    std::string bytes(reinterpret_cast<const char*>(file), sizeof file);
    std::memcpy(&bytes[100], &height, sizeof height);
    const Picture pic = ReadEmf(bytes);
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    Play(pic, p, QRectF(0, 0, 64, 48));
    p.end();
    EXPECT_EQ(img.size(), QSize(64, 48)) << height;
  }
}

TEST(MetafileCore, FontsPlayClampedToWhatCanBeDrawn) {
  auto textPicture = [](Box Frame, int32_t Height, bool Dx) {
    Picture pic;
    pic.Frame = Frame;
    Op font;
    font.Kind = OpKind::CreateFont;
    font.Index = 1;
    font.Font.Height = Height;
    font.Font.Weight = 700;
    pic.Ops.push_back(font);
    Op select;
    select.Kind = OpKind::SelectObject;
    select.Index = 1;
    pic.Ops.push_back(select);
    Op text;
    text.Kind = OpKind::TextOut;
    text.Points = {QPoint(Frame.L, Frame.T)};
    text.Text = u"\u53D7a";
    if (Dx) text.Dx = {Height < 0 ? -Height : Height, 10};
    pic.Ops.push_back(text);
    return pic;
  };
  for (bool dx : {false, true}) {
    SCOPED_TRACE(dx);
    // 64 x 48 pixels from frames up to 640,000 wide and 480,000 high: glyphs from 0.8 to 820
    // pixels along either axis, played one after another as an image viewer would.
    std::vector<Box> frames;
    for (const int32_t w : {640000, 64000, 6400, 640})
      for (const int32_t h : {480000, 48000, 4800, 480}) frames.push_back(Box{0, 0, w, h});
    frames.push_back(Box{0, 0, 1, 480000});
    frames.push_back(Box{0, 0, 480000, 1});
    for (const Box& frame : frames) {
      QImage img(64, 48, QImage::Format_RGB32);
      img.fill(Qt::white);
      QPainter p(&img);
      Play(textPicture(frame, -8200, dx), p, QRectF(0, 0, 64, 48));
      p.end();
      EXPECT_EQ(img.size(), QSize(64, 48));
    }
    // A glyph of half a million pixels plays at the largest size; a font as high, played small,
    // shows as it should.
    for (const Box frame : {Box{0, 0, 1, 1}, Box{-5, -5, 5, 5}}) {
      QImage img(64, 48, QImage::Format_RGB32);
      QPainter p(&img);
      Play(textPicture(frame, -8200, dx), p, QRectF(0, 0, 64, 48));
    }
    QImage big(64, 48, QImage::Format_RGB32);
    big.fill(Qt::white);
    QPainter p(&big);
    Play(textPicture(Box{0, 0, 10000, 10000}, -8200, dx), p, QRectF(0, 0, 64, 48));
    p.end();
    int dark = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) dark += qGray(big.pixel(x, y)) < 128;
    EXPECT_GT(dark, 0);
  }
}

// A picture from another program names DEFAULT_CHARSET for its fonts: turned into WMF, each font
// gets a character set whose code page holds the texts drawn in it, and no character is lost.
TEST(MetafileCore, WmfFromAFontWithoutCharsetKeepsEveryCharacter) {
  const std::u16string texts[] = {u"\u53d7\u4fe1 \uff81\uff6c\uff9d\uff88\uff99", u"\u041f\u0440\u0438\u0451\u043c", u"Level", u"caf\u00e9"};
  const uint8_t expected[] = {SHIFTJIS_CHARSET, 204, DEFAULT_CHARSET, ANSI_CHARSET};
  Picture pic;
  pic.Frame = Box{0, 0, W, H};
  for (int i = 0; i < 4; ++i) {
    Op font;
    font.Kind = OpKind::CreateFont;
    font.Index = 10 + i;
    font.Font.Height = -12;
    font.Font.CharSet = DEFAULT_CHARSET;
    font.Font.FaceName = u"Sans";
    pic.Ops.push_back(font);
    Op select;
    select.Kind = OpKind::SelectObject;
    select.Index = 10 + i;
    pic.Ops.push_back(select);
    Op text;
    text.Kind = OpKind::TextOut;
    text.Text = texts[i];
    text.Points = {QPoint(5, 20 * (i + 1))};
    pic.Ops.push_back(text);
  }
  Picture back = ReadWmf(WriteWmf(pic));
  std::vector<std::u16string> read;
  std::vector<uint8_t> charsets;
  for (const Op& op : back.Ops) {
    if (op.Kind == OpKind::TextOut) read.push_back(op.Text);
    if (op.Kind == OpKind::CreateFont) charsets.push_back(op.Font.CharSet);
  }
  EXPECT_EQ(read, std::vector<std::u16string>(std::begin(texts), std::end(texts)));
  EXPECT_EQ(charsets, std::vector<uint8_t>(std::begin(expected), std::end(expected)));
}

// An enhanced metafile of 100 x 100 pixels on the usual reference device, with Records after
// its header and an end record after them.
std::string EmfOf(const std::string& Records) {
  std::string s;
  auto u32 = [&s](uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i)));
  };
  const uint32_t total = 88 + uint32_t(Records.size()) + 20;
  for (uint32_t v : {1u, 88u, 0u, 0u, 99u, 99u, 0u, 0u, 2645u, 2645u, 0x464D4520u, 0x10000u, total, 0u, 16u, 0u, 0u, 0u,
                     1920u, 1440u, 508u, 381u})
    u32(v);
  s += Records;
  for (uint32_t v : {14u, 20u, 0u, 16u, 20u}) u32(v);
  return s;
}

// One record of Type with 32-bit values (floats given as their bits).
std::string EmfRecord(uint32_t Type, std::initializer_list<uint32_t> Values) {
  std::string s;
  auto u32 = [&s](uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i)));
  };
  u32(Type);
  u32(uint32_t(8 + 4 * Values.size()));
  for (uint32_t v : Values) u32(v);
  return s;
}

uint32_t Bits(float F) {
  uint32_t u;
  std::memcpy(&u, &F, 4);
  return u;
}
uint32_t Neg(int32_t V) { return uint32_t(V); }

QImage Played(const Picture& Pic, int Width, int Height) {
  QImage out(Width, Height, QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  Play(Pic, p, QRectF(0, 0, Width, Height));
  return out;
}

// The share of pixels of A whose colour lies within Tolerance of B's, each channel.
double SameShare(const QImage& A, const QImage& B, int Tolerance) {
  int64_t same = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x) {
      const QColor a = A.pixelColor(x, y), b = B.pixelColor(x, y);
      same += std::abs(a.red() - b.red()) <= Tolerance && std::abs(a.green() - b.green()) <= Tolerance &&
              std::abs(a.blue() - b.blue()) <= Tolerance;
    }
  return double(same) / (int64_t(A.width()) * A.height());
}

// Logical coordinates land where the mapping mode, the window and viewport (set, scaled, saved
// and restored) and the world transform (set, multiplied, reset) put them, in the file read and
// after it is written again as EMF and as WMF.
TEST(MetafileCore, EnhancedFilesPlayThroughTheirMappingAndWorldTransform) {
  std::string r;
  int brush = 1;
  auto fill = [&](uint32_t Color, int L, int T, int R, int B) {
    r += EmfRecord(39, {uint32_t(brush), 0, Color, 0});
    r += EmfRecord(37, {uint32_t(brush++)});
    r += EmfRecord(43, {Neg(L), Neg(T), Neg(R), Neg(B)});
  };
  r += EmfRecord(37, {0x80000008u});  // no pen
  r += EmfRecord(17, {8});            // MM_ANISOTROPIC
  r += EmfRecord(9, {1000, 1000});    // window extent
  r += EmfRecord(11, {100, 100});     // viewport extent
  fill(0x0000FF, 100, 100, 300, 300);  // red at (10, 10)-(30, 30)
  r += EmfRecord(33, {});             // SAVEDC
  r += EmfRecord(10, {Neg(-500), 0});  // window origin
  fill(0x008000, 0, 0, 200, 200);      // green at (50, 0)-(70, 20)
  r += EmfRecord(34, {Neg(-1)});      // RESTOREDC
  fill(0xFF0000, 100, 400, 300, 600);  // blue at (10, 40)-(30, 60)
  r += EmfRecord(32, {1, 2, 1, 2});    // the window extent halved: twice as large
  fill(0x00FFFF, 350, 50, 450, 150);   // yellow at (70, 10)-(90, 30)
  r += EmfRecord(32, {2, 1, 2, 1});
  r += EmfRecord(35, {Bits(1), 0, 0, Bits(1), 0, Bits(700)});  // world: 700 down
  fill(0xFFFF00, 0, 0, 200, 100);                              // cyan at (0, 70)-(20, 80)
  r += EmfRecord(36, {Bits(2), 0, 0, Bits(2), 0, 0, 2});       // twice as large, then down
  fill(0xFF00FF, 150, 0, 250, 50);                             // magenta at (30, 70)-(50, 80)
  r += EmfRecord(36, {0, 0, 0, 0, 0, 0, 1});                   // identity
  r += EmfRecord(17, {1});                                     // MM_TEXT
  fill(0x000000, 0, 85, 15, 100);                              // black at (0, 85)-(15, 100)
  r += EmfRecord(12, {0, 100});                                // viewport origin at the foot
  r += EmfRecord(17, {2});                                     // MM_LOMETRIC: 0.1 mm, y up
  fill(0x808080, 160, 26, 240, 50);                            // grey at (60, 81)-(91, 90)
  r += EmfRecord(17, {7});                                     // MM_ISOTROPIC
  r += EmfRecord(12, {0, 0});
  r += EmfRecord(9, {1000, 500});                              // the smaller scale: 1/10
  r += EmfRecord(11, {100, 100});
  fill(0x004080, 500, 400, 600, 500);                          // brown at (50, 40)-(60, 50)
  const Picture read = ReadEmf(EmfOf(r));
  struct Probe {
    int X, Y;
    QColor Color;
  } probes[] = {{20, 20, Qt::red},      {60, 10, QColor(0, 128, 0)}, {20, 50, Qt::blue}, {80, 20, Qt::yellow},
                {10, 75, Qt::cyan},     {40, 75, Qt::magenta},       {7, 92, Qt::black},  {75, 86, QColor(128, 128, 128)},
                {55, 45, QColor(128, 64, 0)}, {45, 30, Qt::white},   {95, 5, Qt::white},  {75, 60, Qt::white}};
  for (int format = 0; format < 3; ++format) {
    SCOPED_TRACE(format == 0 ? "read" : format == 1 ? "EMF again" : "WMF");
    const Picture pic = format == 0 ? read : format == 1 ? ReadEmf(WriteEmf(read)) : ReadWmf(WriteWmf(read));
    const QImage img = Played(pic, 100, 100);
    for (const Probe& p : probes) EXPECT_EQ(img.pixelColor(p.X, p.Y), p.Color) << p.X << "," << p.Y;
  }
}

// Window and viewport extents set or scaled while the mode does not scale by them are ignored,
// as the system's drawing library ignores them: after a switch to MM_ANISOTROPIC the extents
// are those set in that mode, or none.
TEST(MetafileCore, ExtentsSetOutsideTheScalingModesAreIgnored) {
  struct TCase {
    const char* Name;
    std::string Before;  // records in MM_TEXT before the switch
    std::string After;   // records in MM_ANISOTROPIC
    QPoint Inside, Outside;
  } cases[] = {
      {"set in MM_TEXT", EmfRecord(9, {1000, 1000}) + EmfRecord(11, {100, 100}), "", {15, 15}, {5, 5}},
      {"scaled in MM_TEXT", EmfRecord(32, {1, 10, 1, 10}), "", {15, 15}, {5, 5}},
      {"window set after the switch", EmfRecord(11, {400, 400}), EmfRecord(9, {2, 2}), {12, 12}, {20, 20}},
      {"both set after the switch", "", EmfRecord(9, {1000, 1000}) + EmfRecord(11, {100, 100}), {2, 2}, {15, 15}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string r = EmfRecord(37, {0x80000008u});  // no pen
    r += EmfRecord(17, {1});                       // MM_TEXT
    r += c.Before;
    r += EmfRecord(17, {8});  // MM_ANISOTROPIC
    r += c.After;
    r += EmfRecord(39, {1, 0, 0x0000FF, 0});
    r += EmfRecord(37, {1});
    r += EmfRecord(43, {10, 10, 30, 30});  // red at (10, 10)-(30, 30) with unit extents
    const QImage img = Played(ReadEmf(EmfOf(r)), 100, 100);
    EXPECT_EQ(img.pixelColor(c.Inside), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(c.Outside), QColor(Qt::white));
  }
}

// A change of mapping mode sets the extents as the system's drawing library does: MM_TEXT
// 1:1, a fixed mode its own units, which MM_ANISOTROPIC keeps until the file sets others;
// setting a scaling mode again while it is in force keeps the extents set in it.
TEST(MetafileCore, AModeChangeSetsTheExtentsAsTheSystemDoes) {
  const std::string tenth = EmfRecord(9, {1000, 1000}) + EmfRecord(11, {100, 100});  // 1/10
  struct TCase {
    const char* Name;
    std::string Mapping;      // records before the fill
    int32_t L, T, R, B;       // the filled rectangle, logical
    QPoint Inside, Outside;   // pixels of a 100 x 100 picture
  } cases[] = {
      // 0.1 mm a unit (96 dots an inch: 0.378 pixels), y up: (26, -26)-(212, -212) is (10, 10)-(80, 80).
      {"MM_LOMETRIC, then MM_ANISOTROPIC", EmfRecord(17, {2}) + EmfRecord(17, {8}), 26, -26, 212, -212, {40, 40}, {90, 90}},
      {"MM_ISOTROPIC has the same units", EmfRecord(17, {7}), 26, -26, 212, -212, {40, 40}, {90, 90}},
      {"MM_TEXT between two MM_ANISOTROPIC", EmfRecord(17, {8}) + tenth + EmfRecord(17, {1}) + EmfRecord(17, {8}), 10,
       10, 30, 30, {20, 20}, {2, 2}},
      {"MM_ISOTROPIC set again", EmfRecord(17, {7}) + tenth + EmfRecord(17, {7}), 100, 100, 300, 300, {20, 20}, {5, 5}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string r = EmfRecord(37, {0x80000008u});  // no pen
    r += c.Mapping;
    r += EmfRecord(39, {1, 0, 0x0000FF, 0});
    r += EmfRecord(37, {1});
    r += EmfRecord(43, {Neg(c.L), Neg(c.T), Neg(c.R), Neg(c.B)});
    const QImage img = Played(ReadEmf(EmfOf(r)), 100, 100);
    EXPECT_EQ(img.pixelColor(c.Inside), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(c.Outside), QColor(Qt::white));
  }
}

// Pictures LibreOffice wrote (fixtures/make-metafiles.py) play as LibreOffice renders the same
// drawing: a 200 x 100 mm page in 0.01 mm units through a window and viewport.
TEST(MetafileCore, PicturesOfAnotherProgramPlayAsThatProgramRendersThem) {
  const QImage png = QImage(METAFILE_FIXTURES "/lo-drawing.png").convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(png.isNull());
  for (const char* name : {"lo-drawing.emf", "lo-drawing.wmf"}) {
    SCOPED_TRACE(name);
    QFile f(QString(METAFILE_FIXTURES "/") + name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const std::string data(bytes.constData(), size_t(bytes.size()));
    const Picture pic = SniffFormat(data) == 1 ? ReadEmf(data) : ReadWmf(data);
    EXPECT_EQ(pic.MMWidth / 100, 200);
    EXPECT_EQ(pic.MMHeight / 100, 100);
    const QImage img = Played(pic, png.width(), png.height());
    // Edges and glyphs are smoothed differently; everything else matches.
    EXPECT_GT(SameShare(img, png, 48), 0.97);
    // Through WMF (as the tool converts), the texts stay.
    std::u16string texts;
    for (const Op& op : ReadWmf(WriteWmf(pic)).Ops)
      if (op.Kind == OpKind::TextOut) texts += op.Text;
    EXPECT_EQ(texts, u"RCV\u53d7\u4fe1");
  }
}

}  // namespace metafile_core_test
