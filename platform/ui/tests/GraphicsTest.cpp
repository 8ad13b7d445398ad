// Canvas, fonts, colours and picture classes, drawn into bitmaps and saved in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <random>
#include <utility>

#include "testing/TempFolder.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Graphics_p.h"
#include "platform/ui/Jpeg.h"

namespace {

// A bitmap with four coloured quarters.
std::unique_ptr<TBitmap> Quarters(int w, int h) {
  // Builds the test bitmap used by the checks below, each colour filling one quarter.
  auto b = std::make_unique<TBitmap>(w, h);
  TColor colors[] = {clRed, clLime, clBlue, clYellow};
  // Index i places its quarter at column i % 2 and row i / 2. For a 4 x 4 bitmap: red at (0,0),
  // lime at (2,0), blue at (0,2), yellow at (2,2). With an odd size the integer halves leave the
  // last column or row unfilled.
  for (int i = 0; i < 4; ++i) {
    b->Canvas()->Brush()->SetColor(colors[i]);
    b->Canvas()->FillRect(Bounds((i % 2) * w / 2, (i / 2) * h / 2, w / 2, h / 2));
  }
  return b;
}

}  // namespace

TEST(Graphics, ColoursAndFontSizes) {
  // clBtnFace is resolved through GetSysColor. clRed uses the 0x00BBGGRR layout, so it gives
  // 0x0000FF. clNone comes back as white.
  EXPECT_EQ(ColorToRGB(clBtnFace), static_cast<int32_t>(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(ColorToRGB(clRed), 0x0000FF);
  EXPECT_EQ(ColorToRGB(clNone), clWhite);
  TFont f;
  f.SetSize(9);
  // At 96 dpi, 9 points is 9 * 96 / 72 = 12 pixels, stored as a negative height. Going back, -16
  // gives 16 * 72 / 96 = 12 points.
  EXPECT_EQ(f.Height(), -12);
  f.SetHeight(-16);
  EXPECT_EQ(f.Size(), 12);
  int changes = 0;
  f.OnChange = [&](TObject*) { ++changes; };
  f.SetStyle({fsBold});
  // OnChange counts only real changes, so this leaves changes at 1.
  f.SetStyle({fsBold});  // unchanged: no event
  EXPECT_EQ(changes, 1);
  TFont g;
  g.Assign(&f);
  EXPECT_EQ(g.Height(), -16);
  EXPECT_TRUE(g.Style().Contains(fsBold));
}

TEST(Graphics, CanvasShapesFollowGdiRules) {
  TBitmap b(12, 12);
  TCanvas* c = b.Canvas();
  c->Brush()->SetColor(clRed);
  // The pen outline's last pixel is (9,9) and the brush fills inside it. (10,10) is outside the
  // rectangle and keeps the bitmap's white. Reads outside the bitmap give -1.
  c->Rectangle(0, 0, 10, 10);
  EXPECT_EQ(c->Pixels(9, 9), clBlack);
  EXPECT_EQ(c->Pixels(10, 10), clWhite);
  EXPECT_EQ(c->Pixels(5, 5), clRed);
  EXPECT_EQ(c->Pixels(20, 20), -1);
  c->Pen()->SetColor(clBlue);
  c->MoveTo(0, 11);
  // LineTo stops short of its end point, so (5,11) stays white, while the pen position moves
  // there.
  c->LineTo(5, 11);
  EXPECT_EQ(c->Pixels(4, 11), clBlue);
  EXPECT_EQ(c->Pixels(5, 11), clWhite);
  EXPECT_EQ(c->PenPos(), TPoint(5, 11));
  // XOR pen twice restores.
  c->Pen()->SetMode(pmXor);
  c->Pen()->SetColor(clWhite);
  c->MoveTo(0, 5);
  c->LineTo(12, 5);
  EXPECT_EQ(c->Pixels(5, 5), 0xFFFF00);  // red xor white
  c->MoveTo(0, 5);
  c->LineTo(12, 5);
  EXPECT_EQ(c->Pixels(5, 5), clRed);
}

TEST(Graphics, CanvasTextUsesTheBrushAsBackground) {
  TBitmap b(80, 60);
  TCanvas* c = b.Canvas();
  c->Font()->SetName(u"Arial");
  c->Font()->SetSize(9);
  c->Brush()->SetColor(clYellow);
  // The opaque brush paints behind the glyphs, so the text cell's corner is yellow. TextOut then
  // advances PenPos by TextWidth.
  c->TextOut(2, 2, u"Hi");
  EXPECT_EQ(c->Pixels(2, 2), clYellow);
  EXPECT_EQ(c->PenPos().X, 2 + c->TextWidth(u"Hi"));
  // With bsClear only the glyphs are drawn, and the background keeps the bitmap's white.
  c->Brush()->SetStyle(bsClear);
  c->TextOut(2, 40, u"Hi");
  EXPECT_EQ(c->Pixels(2, 40), clWhite);
  EXPECT_EQ(c->TextHeight(u"Hi"), c->TextExtent(u"X").cy);
  // TextRect fills the rectangle and clips the text to it.
  c->Brush()->SetColor(clAqua);
  // The text starts at y 6 and would reach past the bottom at 10. The rectangle spans 40..49 x
  // 0..9, so (50,8) lies outside it and stays unpainted.
  c->TextRect(Rect(40, 0, 50, 10), 40, 6, u"WWWW");
  EXPECT_EQ(c->Pixels(49, 1), clAqua);
  EXPECT_EQ(c->Pixels(50, 8), clWhite);
}

TEST(Graphics, DrawStretchDrawCopyRectAndTransparency) {
  auto src = Quarters(4, 4);
  TBitmap dst(10, 10);
  // Draw copies without scaling: source (0,0) lands at (1,1), and source (3,3), which is yellow,
  // lands at (4,4).
  dst.Canvas()->Draw(1, 1, src.get());
  EXPECT_EQ(dst.Canvas()->Pixels(1, 1), clRed);
  EXPECT_EQ(dst.Canvas()->Pixels(4, 4), clYellow);
  // Stretching 4 x 4 to 8 x 8 makes each quarter 4 x 4, so x 3 is still red and x 4 is lime.
  dst.Canvas()->StretchDraw(Rect(0, 0, 8, 8), src.get());
  EXPECT_EQ(dst.Canvas()->Pixels(3, 3), clRed);
  EXPECT_EQ(dst.Canvas()->Pixels(4, 3), clLime);
  TBitmap copy(4, 4);
  // The source's yellow quarter, (2,2)-(4,4), lands at (0,0)-(2,2).
  copy.Canvas()->CopyRect(Rect(0, 0, 2, 2), src->Canvas(), Rect(2, 2, 4, 4));
  EXPECT_EQ(copy.Canvas()->Pixels(0, 0), clYellow);
  // Transparent: the bottom-left pixel's colour (blue) is left out.
  src->SetTransparent(true);
  EXPECT_EQ(src->TransparentColor(), clBlue);
  TBitmap under(4, 4);
  under.Canvas()->Draw(0, 0, src.get());
  EXPECT_EQ(under.Canvas()->Pixels(0, 3), clWhite);
  EXPECT_EQ(under.Canvas()->Pixels(3, 3), clYellow);
}

TEST(Graphics, BitmapFilesRoundTripAndBadFilesRaise) {
  TempFolder dir;
  auto b = Quarters(6, 4);
  b->SaveToFile(dir.FileS("q.bmp"));
  TBitmap loaded;
  loaded.LoadFromFile(dir.FileS("q.bmp"));
  EXPECT_EQ(loaded.Width(), 6);
  EXPECT_EQ(loaded.Height(), 4);
  // (5,3) falls in the yellow quarter (3,2)-(6,4) of the 6 x 4 bitmap.
  EXPECT_EQ(loaded.Canvas()->Pixels(5, 3), clYellow);
  dir.Write("bad.bmp", "not a bitmap");
  // A failed load raises and keeps the earlier image. A missing file raises EFOpenError instead.
  EXPECT_THROW(loaded.LoadFromFile(dir.FileS("bad.bmp")), EInvalidGraphic);
  EXPECT_EQ(loaded.Width(), 6);  // unchanged
  EXPECT_THROW(loaded.LoadFromFile(dir.FileS("missing.bmp")), EFOpenError);
}

TEST(Graphics, PictureChoosesTheGraphicByExtension) {
  TempFolder dir;
  auto b = Quarters(8, 8);
  b->SaveToFile(dir.FileS("a.bmp"));
  TIcon icon;
  icon.Assign(b.get());
  icon.SaveToFile(dir.FileS("a.ico"));
  TJPEGImage jpeg;
  jpeg.Assign(b.get());
  // The upper-case extension must still select the JPEG class.
  jpeg.SaveToFile(dir.FileS("a.JPG"));

  TPicture p;
  int changes = 0;
  p.OnChange = [&](TObject*) { ++changes; };
  // Each successful load fires OnChange once, giving the count of 3. The failed ".xyz" load keeps
  // the last graphic.
  p.LoadFromFile(dir.FileS("a.bmp"));
  EXPECT_NE(dynamic_cast<TBitmap*>(p.Graphic()), nullptr);
  p.LoadFromFile(dir.FileS("a.ico"));
  EXPECT_NE(dynamic_cast<TIcon*>(p.Graphic()), nullptr);
  EXPECT_EQ(p.Width(), 8);
  p.LoadFromFile(dir.FileS("a.JPG"));
  EXPECT_NE(dynamic_cast<TJPEGImage*>(p.Graphic()), nullptr);
  EXPECT_EQ(changes, 3);
  EXPECT_THROW(p.LoadFromFile(dir.FileS("a.xyz")), EInvalidGraphic);
  EXPECT_NE(p.Graphic(), nullptr);

  // Registered formats take part in loading and in the dialog filter.
  TPicture::RegisterFileFormat(u"raw", u"Raw bitmaps", [] { return std::unique_ptr<TGraphic>(new TBitmap); });
  std::filesystem::copy_file(dir.File("a.bmp"), dir.File("b.raw"));
  p.LoadFromFile(dir.FileS("b.raw"));
  EXPECT_NE(dynamic_cast<TBitmap*>(p.Graphic()), nullptr);
  EXPECT_NE(TPicture::GraphicFilter().find(u"Raw bitmaps (*.raw)|*.raw"), String::npos);
  TPicture::UnregisterFileFormat(u"raw");

  TPicture q;
  q.Assign(&p);
  // Assign gives q a graphic of its own rather than p's pointer.
  EXPECT_NE(q.Graphic(), p.Graphic());
  EXPECT_EQ(q.Width(), 8);
  EXPECT_EQ(q.Bitmap()->Canvas()->Pixels(0, 0), clRed);
}

TEST(Graphics, BitmapSizeSetOneSideAtATime) {
  TBitmap b;
  // With one side still 0 the bitmap is empty. Setting the height later keeps the width, and so
  // does shrinking to 0 and growing again.
  b.SetWidth(30);
  EXPECT_EQ(b.Width(), 30);
  EXPECT_EQ(b.Height(), 0);
  b.SetHeight(20);
  EXPECT_EQ(b.Width(), 30);
  EXPECT_EQ(b.Height(), 20);
  b.Canvas()->SetPixels(29, 19, clRed);
  EXPECT_EQ(b.Canvas()->Pixels(29, 19), clRed);
  b.SetHeight(0);
  b.SetHeight(5);
  EXPECT_EQ(b.Width(), 30);
  EXPECT_EQ(b.Height(), 5);
}

namespace {

std::string Bytes(TGraphic& g) {
  TMemoryStream m;
  g.SaveToStream(&m);
  // Copies the whole stream buffer, from Memory() for Size() bytes, into a string.
  return std::string(static_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size()));
}

// What Qt's BMP encoder writes for the bitmap's pixels taken as 24-bit colour.
std::string QtBitmapFile(const TBitmap& b) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Converting to RGB888 drops the alpha channel, so Qt's encoder writes a 24-bit BMP as the
  // reference.
  TBitmapAccess::Image(&b).convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
  return bytes.toStdString();
}

void PutLE(std::string& b, size_t at, uint32_t v, int n) {
  // Writes the low n bytes of v little-endian from position at. For example, 13 with n = 4 becomes
  // 0D 00 00 00. The string must already be long enough.
  for (int i = 0; i < n; ++i) b[at + size_t(i)] = char(uint8_t(v >> (8 * i)));
}

// Loads bytes as the given graphic kind; true when it raised EInvalidGraphic.
template <class G>
bool Refused(const std::string& bytes) {
  TMemoryStream m;
  m.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  m.SetPosition(0);
  G g;
  try {
    g.LoadFromStream(&m);
  } catch (const EInvalidGraphic&) {
    // Returns true only when the load raised and left the graphic empty. A load that returns gives
    // false, and other exceptions propagate.
    return g.Empty();
  }
  return false;
}

}  // namespace

// Each is refused by what the name is before anything is read: the FIFO is never opened (a
// reader that opened it would wait for a writer), the device and the huge file give the reason
// their kind and size give, not what reading them ran into.
TEST(Graphics, PictureFilesThatAreNoRegularFilesOrTooLargeAreRefusedWithoutWaiting) {
  TempFolder dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo.ico").c_str(), 0600), 0);
  { std::ofstream(dir.File("huge.bmp")) << "BM"; }
  // resize_file sets the length one byte past the limit without writing any data.
  std::filesystem::resize_file(dir.File("huge.bmp"), MaxPictureFileSize + 1);  // sparse
  const String notRegular = u"It is not a regular file.", tooLarge = u"It is larger than";
  for (const auto& [name, why] : {std::pair{dir.File("fifo.ico"), notRegular}, std::pair{std::string("/dev/zero"), notRegular},
                                  std::pair{dir.File("huge.bmp"), tooLarge}}) {
    int refused = 0;
    auto read = [&] {
      // The unary + turns each lambda without captures into a function pointer, so the list has
      // one element type. Each of the three kinds must refuse each name.
      for (auto make : {+[] { return std::unique_ptr<TGraphic>(new TIcon); },
                        +[] { return std::unique_ptr<TGraphic>(new TBitmap); },
                        +[] { return std::unique_ptr<TGraphic>(new TJPEGImage); }}) {
        try {
          make()->LoadFromFile(UTF8ToString(name));
        } catch (const EFOpenError& e) {
          // A refusal counts only when the message names the file and gives the expected reason,
          // so all three kinds give 3.
          refused += e.Message().find(UTF8ToString(name)) != String::npos && e.Message().find(why) != String::npos;
        }
      }
    };
    EXPECT_TRUE(dir.LeavesFifoUnopened(read, "fifo.ico")) << name << " opened the FIFO";
    EXPECT_EQ(refused, 3) << name;
  }
}

TEST(Graphics, HeadersDeclaringHugeOrMissingPixelsAreRefusedBeforeDecoding) {
  auto small = Quarters(16, 16);
  const std::string bmp = Bytes(*small);
  // A bitmap header's size with the pixel rows missing: 13 x 1,048,581 pixels from 822 bytes.
  std::string tall = bmp;
  // Offsets 18 and 22 are the BMP info header's width and height fields.
  PutLE(tall, 18, 13, 4);
  PutLE(tall, 22, 1048581, 4);
  EXPECT_TRUE(Refused<TBitmap>(tall));
  // Past the pixel bound, whatever follows.
  std::string wide = bmp;
  PutLE(wide, 18, 9000, 4);
  // A negative height marks rows stored top-down, so this declares 9000 x 9000.
  PutLE(wide, 22, uint32_t(-9000), 4);  // top-down
  EXPECT_TRUE(Refused<TBitmap>(wide));

  TJPEGImage jpeg;
  jpeg.Assign(small.get());
  const std::string jpg = Bytes(jpeg);
  // 0xFFC0 is the baseline start-of-frame marker. After the 2 marker bytes, 2 length bytes and 1
  // precision byte come the big-endian height (sof+5, sof+6) and width (sof+7, sof+8).
  const size_t sof = jpg.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  std::string huge = jpg;  // 20000 x 20000 declared
  huge[sof + 5] = huge[sof + 7] = char(20000 >> 8);
  huge[sof + 6] = huge[sof + 8] = char(20000 & 0xFF);
  try {
    TJPEGImage j;
    TMemoryStream m;
    m.WriteBuffer(huge.data(), int32_t(huge.size()));
    m.SetPosition(0);
    j.LoadFromStream(&m);
    // This is reached only if the load returned; an EJPEG raised must say "too large".
    ADD_FAILURE() << "decoded a 20000 x 20000 header";
  } catch (const EJPEG& e) {
    EXPECT_NE(e.Message().find(u"too large"), String::npos) << StringToUTF8(e.Message());
  }
  // The untouched pictures still load.
  EXPECT_FALSE(Refused<TBitmap>(bmp));
  EXPECT_FALSE(Refused<TJPEGImage>(jpg));
}

// Every row width pads differently; the file must stay what it always was, byte for byte.
TEST(Graphics, BitmapFileIsTheEncodersByteForByte) {
  // The fixed seed repeats the same pixels each run. 24-bit rows take 3w bytes padded to 4, so
  // widths 1, 2, 3 and 4 give padding of 1, 2, 3 and 0.
  std::mt19937 rng(5);
  for (auto [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {2, 3}, {3, 2}, {4, 1}, {5, 7}, {33, 9}, {800, 500}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y) {
      auto* px = static_cast<uint32_t*>(b.ScanLine(y));
      // Sets the top byte and fills the low 24 bits at random.
      for (int x = 0; x < w; ++x) px[x] = 0xFF000000u | (rng() & 0xFFFFFFu);
    }
    b.Canvas()->Font()->SetColor(clRed);
    // Text drawn over the pixels puts canvas output through the file too.
    b.Canvas()->TextOut(0, 0, u"Wg");
    const std::string file = Bytes(b);
    EXPECT_EQ(file, QtBitmapFile(b));
    TBitmap back;
    TMemoryStream m;
    m.WriteBuffer(file.data(), static_cast<int32_t>(file.size()));
    m.SetPosition(0);
    back.LoadFromStream(&m);
    EXPECT_EQ(back.Width(), w);
    EXPECT_EQ(back.Height(), h);
    // The reload must keep the size and the bottom-right pixel.
    EXPECT_EQ(back.Canvas()->Pixels(w - 1, h - 1), b.Canvas()->Pixels(w - 1, h - 1));
  }
}
