// Picture classes: TGraphic, TBitmap (BMP files), TIcon (.ico files) and TPicture with its
// registry of file formats.
#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <map>
#include <memory>

#include "platform/rtl/SysUtils.h"
#include "platform/ui/Graphics_p.h"
#include "platform/ui/Jpeg.h"
#include "platform/win/QtBridge_p.h"
#include "platform/rtl/ReplacingFile.h"

namespace {

// Reads the stream from its current position to its end in 64 KiB chunks. The size check runs
// before each append, so the buffer never grows past MaxPictureFileSize. A Read returning zero or
// less ends the loop.
QByteArray ReadRest(TStream* Stream) {
  if (!Stream) throw EInvalidGraphic(u"No stream to read the picture from");
  QByteArray bytes;
  char buf[65536];
  for (;;) {
    int32_t n = Stream->Read(buf, sizeof buf);
    if (n <= 0) break;
    if (bytes.size() + n > MaxPictureFileSize) throw EInvalidGraphic(u"Picture data is too large");
    bytes.append(buf, n);
  }
  return bytes;
}

String TooLarge(int64_t Width, int64_t Height) {
  return u"Picture is too large: " + IntToStr(Width) + u" x " + IntToStr(Height) + u" pixels (at most " +
         IntToStr(MaxPicturePixels) + u")";
}

// Assembles an unsigned little-endian value of 1 to 4 bytes starting at offset at, highest byte
// first: bytes 36 00 00 00 give 54. The caller must keep at + bytes within b.
uint32_t LittleEndian(const QByteArray& b, qsizetype at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | uint8_t(b[at + i]);
  return v;
}

// Checks what a BMP file's header declares before the decoder allocates for it: the picture
// within the pixel bound, and uncompressed pixel rows all present in the file.
void CheckBitmapHeader(const QByteArray& b) {
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return;  // the decoder reports it
  // Offset 10 holds where the pixel rows start. Offset 14 holds the info header's size, which
  // tells the two header layouts apart.
  const uint32_t bitsAt = LittleEndian(b, 10, 4), infoSize = LittleEndian(b, 14, 4);
  int64_t width = 0, height = 0;
  uint32_t bpp = 0, compression = 0;
  if (infoSize == 12) {  // the old core header: 16-bit sizes
    width = LittleEndian(b, 18, 2);
    height = LittleEndian(b, 20, 2);
    bpp = LittleEndian(b, 24, 2);
  } else if (infoSize >= 40 && b.size() >= 34) {
    // In the 40-byte and later headers, width and height are signed 32-bit values. A negative
    // height marks top-down rows, so both are read signed and made positive below.
    width = int32_t(LittleEndian(b, 18, 4));
    height = int32_t(LittleEndian(b, 22, 4));
    bpp = LittleEndian(b, 28, 2);
    compression = LittleEndian(b, 30, 4);
  } else {
    return;
  }
  width = width < 0 ? -width : width;
  height = height < 0 ? -height : height;
  // Both sides are at most 2^31 here, so the 64-bit product cannot overflow.
  if (width * height > MaxPicturePixels) throw EInvalidGraphic(TooLarge(width, height));
  // Compression codes 0, 3 and 6 store plain rows (the last two add colour masks), so only for
  // these can the row bytes the file needs be computed.
  const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
  if (uncompressed && bpp > 0 && bpp <= 32) {
    // Rows are padded to whole 32-bit words: 10 pixels at 24 bits give (240 + 31) / 32 * 4 = 32
    // bytes.
    const int64_t stride = (width * bpp + 31) / 32 * 4;
    if (int64_t(bitsAt) + stride * height > b.size())
      throw EInvalidGraphic(u"Bitmap image is not valid: its pixel rows are shorter than its size says");
  }
}

void WriteAll(TStream* Stream, const QByteArray& bytes) {
  if (!Stream) throw EInvalidGraphicOperation(u"No stream to write the picture to");
  Stream->WriteBuffer(bytes.constData(), static_cast<int32_t>(bytes.size()));
}

// Stores the low Bytes bytes of Value at At, least significant first.
void PutLE(uint8_t* At, uint32_t Value, int Bytes) {
  for (int i = 0; i < Bytes; ++i) At[i] = uint8_t(Value >> (8 * i));
}

// A 24-bit uncompressed BMP file of a 32-bit image, written from its rows in one buffer: the
// file header, the 40-byte info header (with the image's resolution), then the rows bottom up,
// each padded with zeros to four bytes. Byte for byte what Qt's encoder writes for it.
void WriteBitmapFile24(TStream* Stream, const QImage& Image) {
  if (!Stream) throw EInvalidGraphicOperation(u"No stream to write the picture to");
  constexpr uint32_t headers = 14 + 40;
  const int w = Image.width(), h = Image.height();
  // Each 24-bit row is padded to a multiple of four bytes: a width of 10 gives (30 + 3) / 4 * 4 =
  // 32 bytes, so the file is 54 + 32 * h bytes.
  const size_t stride = (size_t(w) * 3 + 3) / 4 * 4;
  const size_t size = headers + stride * size_t(h);
  // WriteBuffer takes an int32_t count, so a file past INT32_MAX is refused before anything is
  // allocated.
  if (size > size_t(INT32_MAX)) throw EInvalidGraphicOperation(u"The bitmap is too large to save");
  std::unique_ptr<uint8_t[]> file(new uint8_t[size]);
  uint8_t* f = file.get();
  f[0] = 'B';
  f[1] = 'M';
  PutLE(f + 2, uint32_t(size), 4);
  PutLE(f + 6, 0, 4);
  PutLE(f + 10, headers, 4);
  PutLE(f + 14, 40, 4);
  PutLE(f + 18, uint32_t(w), 4);
  // A positive height marks bottom-up rows, matching the order of the loop below.
  PutLE(f + 22, uint32_t(h), 4);
  PutLE(f + 26, 1, 2);
  PutLE(f + 28, 24, 2);
  PutLE(f + 30, 0, 4);  // no compression
  PutLE(f + 34, uint32_t(stride * size_t(h)), 4);
  PutLE(f + 38, uint32_t(Image.dotsPerMeterX()), 4);
  PutLE(f + 42, uint32_t(Image.dotsPerMeterY()), 4);
  // Zero colours used and zero important: no palette follows the headers.
  PutLE(f + 46, 0, 4);
  PutLE(f + 50, 0, 4);
  for (int y = 0; y < h; ++y) {
    // File row y is image row h - 1 - y. Each pixel is read as one 32-bit word, so the image must
    // be RGB32.
    const auto* px = reinterpret_cast<const uint32_t*>(Image.constScanLine(h - 1 - y));
    uint8_t* row = f + headers + stride * size_t(y);
    uint8_t* out = row;
    for (int x = 0; x < w; ++x, out += 3) {
      const uint32_t c = px[x];
      // An RGB32 word is 0xffRRGGBB, so its low three bytes give blue, green, red in BMP order,
      // and alpha is dropped.
      out[0] = uint8_t(c);
      out[1] = uint8_t(c >> 8);
      out[2] = uint8_t(c >> 16);
    }
    // Zeroes the padding after the last pixel, for example two bytes for a 10-pixel row.
    std::fill(out, row + stride, uint8_t(0));
  }
  Stream->WriteBuffer(f, static_cast<int32_t>(size));
}

// The canvas of a bitmap: a memory DC with the bitmap selected, made when first needed.
class TBitmapCanvas : public TCanvas {
public:
  explicit TBitmapCanvas(TBitmap* Owner) : FBitmap(Owner) {}
  ~TBitmapCanvas() override { Free(); }
  void Free() {
    // Only a DC already made is read. The canvas is detached from it before it is deleted, so the
    // canvas never holds a deleted handle.
    HDC dc = HandleAllocated() ? Handle() : nullptr;
    SetHandle(nullptr);
    if (dc) DeleteDC(dc);
  }

protected:
  void CreateHandle() override {
    // A fresh memory DC gets the bitmap's current handle selected into it each time the canvas
    // needs a handle.
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, TBitmapAccess::Handle(FBitmap));
    SetHandle(dc);
  }

private:
  TBitmap* FBitmap;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// TGraphic

void TGraphic::SetTransparent(bool Value) {
  // Setting the same value again sends no change notification.
  if (FTransparent == Value) return;
  FTransparent = Value;
  Changed();
}

void TGraphic::SetModified(bool Value) {
  // Clearing the flag does not notify. Setting it notifies through Changed, which sets it again.
  FModified = Value;
  if (Value) Changed();
}

void TGraphic::Changed() {
  FModified = true;
  if (OnChange) OnChange(this);
}

void TGraphic::LoadFromFile(const String& FileName) {
  // The whole file is read at once and refused past MaxPictureFileSize. It is then handed over as
  // a memory stream rewound to its start, so LoadFromStream sees every byte.
  const std::string bytes = ReadFileBytes(FileName, MaxPictureFileSize);
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.SetPosition(0);
  LoadFromStream(&stream);
}

void TGraphic::SaveToFile(const String& FileName) {
  // Commit is reached only once SaveToStream returns; an exception from SaveToStream skips it.
  TReplacingFileStream stream(FileName);
  SaveToStream(&stream);
  stream.Commit();
}

// ---------------------------------------------------------------------------------------------
// TBitmap

HBITMAP TBitmapAccess::Handle(TBitmap* B) { return B->FImage; }

void TBitmapAccess::SetImage(TBitmap* B, const QImage& Image) {
  // The canvas DC is freed before the pixels are swapped, so the next drawing makes a new DC over
  // the new image.
  B->ReleaseCanvas();
  // Whatever the source format, the bitmap keeps RGB32 pixels, which ScanLine and
  // WriteBitmapFile24 rely on.
  B->FImage->image = Image.isNull() ? QImage() : Image.convertToFormat(QImage::Format_RGB32);
  // detach gives the bitmap pixel data of its own, so writes through ScanLine cannot reach a
  // QImage that shared it.
  B->FImage->image.detach();
  // A set image carries its own size, so the sizes kept for empty bitmaps are cleared.
  B->FEmptyWidth = B->FEmptyHeight = 0;
  B->Changed();
}

TBitmap::TBitmap() : FImage(CreateBitmap(0, 0, 1, 32, nullptr)) {}

TBitmap::TBitmap(int AWidth, int AHeight) : TBitmap() { SetSize(AWidth, AHeight); }

TBitmap::~TBitmap() {
  // The canvas, and with it its DC, goes before the bitmap object selected into that DC is
  // deleted.
  FCanvas.reset();
  DeleteObject(FImage);
}

void TBitmap::ReleaseCanvas() {
  if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas.get())->Free();
}

bool TBitmap::Empty() const { return FImage->image.isNull() || Width() == 0 || Height() == 0; }
// When the image is null, the sizes from SetSize stand: SetSize(100, 0) leaves Width 100, Height 0
// and Empty true.
int TBitmap::Width() const { return FImage->image.isNull() ? FEmptyWidth : FImage->image.width(); }
int TBitmap::Height() const { return FImage->image.isNull() ? FEmptyHeight : FImage->image.height(); }

void TBitmap::SetSize(int AWidth, int AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  // Negative sizes count as zero. Asking for the current size changes nothing and sends no
  // notification.
  if (AWidth == Width() && AHeight == Height()) return;
  ReleaseCanvas();
  QImage next;
  // Old pixels are copied unblended to the top-left corner, and any new area is white. Growing 4 x
  // 4 to 8 x 2 keeps the old top two rows in the left half. With a zero side, no image is made.
  if (AWidth > 0 && AHeight > 0) {
    next = QImage(AWidth, AHeight, QImage::Format_RGB32);
    next.fill(0xFFFFFFFF);
    if (!FImage->image.isNull()) {
      QPainter p(&next);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(0, 0, FImage->image);
    }
  }
  FImage->image = next;
  // Only a null image needs the requested sizes stored, so a bitmap resized to 100 x 0 still
  // reports a width of 100.
  FEmptyWidth = next.isNull() ? AWidth : 0;
  FEmptyHeight = next.isNull() ? AHeight : 0;
  Changed();
}

TCanvas* TBitmap::Canvas() {
  // The canvas is made on first use, and its changes are passed on as changes of the bitmap.
  if (!FCanvas) {
    FCanvas = std::make_unique<TBitmapCanvas>(this);
    FCanvas->OnChange = [this](TObject*) { TGraphic::Changed(); };
  }
  return FCanvas.get();
}

HBITMAP TBitmap::Handle() {
  // Any canvas DC holding the bitmap is freed first; the canvas makes a new one when it is next
  // used.
  ReleaseCanvas();
  return FImage;
}

void TBitmap::SetMonochrome(bool Value) {
  if (FMonochrome == Value) return;
  FMonochrome = Value;
  // Pixels are thresholded on their grey level: 128 or more turns white, the rest black. Turning
  // monochrome off later leaves them black and white.
  if (Value && !FImage->image.isNull()) {
    ReleaseCanvas();
    QImage& img = FImage->image;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qGray(img.pixel(x, y)) >= 128 ? 0xFFFFFFFF : 0xFF000000);
  }
  FImage->monochrome = Value;
  Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (FPixelFormat == Value) return;
  FPixelFormat = Value;
  // pf1bit switches monochrome on; any other format switches it off if it was on.
  if (Value == pf1bit) SetMonochrome(true);
  else if (FMonochrome) SetMonochrome(false);
  Changed();
}

TColor TBitmap::TransparentColor() const {
  // A fixed mode with a set colour wins. Otherwise the colour is the bottom-left pixel, or
  // clDefault for an empty bitmap.
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  if (Empty()) return clDefault;
  QRgb c = FImage->image.pixel(0, Height() - 1);
  return RGB(qRed(c), qGreen(c), qBlue(c));
}

void TBitmap::SetTransparentColor(TColor Value) {
  FTransparentColor = Value;
  // Setting clDefault returns to automatic mode; any other colour fixes it.
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  FTransparentMode = Value;
  // Turning fixed mode on without a colour freezes the colour the automatic rule gives now.
  if (Value == tmAuto) FTransparentColor = clDefault;
  else if (FTransparentColor == clDefault) FTransparentColor = TransparentColor();
  Changed();
}

void* TBitmap::ScanLine(int Row) {
  // Rows are numbered top down from 0, and each holds Width() four-byte RGB32 pixels. Writes
  // through the returned pointer send no change notification.
  if (Row < 0 || Row >= Height()) throw EInvalidGraphicOperation(u"Scan line index out of range");
  return FImage->image.scanLine(Row);
}

void TBitmap::Changed() { TGraphic::Changed(); }

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty() || !ACanvas) return;
  HDC dst = ACanvas->Handle();
  Canvas();  // a DC over the bitmap is the blit's source
  HDC src = FCanvas->Handle();
  // COLORONCOLOR is set for the stretch, and the destination's previous mode is restored
  // afterwards.
  int old = SetStretchBltMode(dst, COLORONCOLOR);
  // A transparent bitmap skips every pixel of its transparent colour. Otherwise the canvas's copy
  // mode combines source and destination.
  if (Transparent())
    TransparentBlt(dst, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), src, 0, 0, Width(), Height(),
                   static_cast<UINT>(ColorToRGB(TransparentColor())));
  else
    StretchBlt(dst, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), src, 0, 0, Width(), Height(),
               ACanvas->CopyMode());
  SetStretchBltMode(dst, old);
}

void TBitmap::LoadFromStream(TStream* Stream) {
  QByteArray bytes = ReadRest(Stream);
  // The header is checked first, so an oversized or truncated BMP is refused before decoding
  // allocates for it.
  CheckBitmapHeader(bytes);
  QImage img;
  if (!img.loadFromData(bytes, "BMP")) throw EInvalidGraphic(u"Bitmap image is not valid");
  // The pixel format records the decoded depth: 1 bit gives pf1bit, up to 4 gives pf4bit, 8 gives
  // pf8bit, and deeper images give pf32bit with alpha or pf24bit without. SetImage still stores
  // the pixels as RGB32.
  FMonochrome = img.depth() == 1;
  FImage->monochrome = FMonochrome;
  FPixelFormat = img.depth() == 1 ? pf1bit : img.depth() <= 4 ? pf4bit : img.depth() == 8 ? pf8bit
               : img.hasAlphaChannel() ? pf32bit : pf24bit;
  TBitmapAccess::SetImage(this, img);
}

void TBitmap::SaveToStream(TStream* Stream) {
  const QImage& image = FImage->image;
  // A bitmap holding pixels is written by WriteBitmapFile24. An empty one reaches the path below
  // with a null image and throws.
  if (image.format() == QImage::Format_RGB32 && !Empty()) {
    WriteBitmapFile24(Stream, image);
    return;
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Any other image is converted to 24-bit RGB and encoded into memory first, then written in one
  // piece.
  QImage img = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB888);
  if (img.isNull() || !img.save(&buffer, "BMP")) throw EInvalidGraphicOperation(u"Cannot save an empty bitmap");
  WriteAll(Stream, bytes);
}

void TBitmap::Assign(TPersistent* Source) {
  if (!Source) {
    // A null source empties the bitmap but keeps its transparency and pixel-format settings.
    SetSize(0, 0);
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    if (b == this) return;
    FMonochrome = b->FMonochrome;
    FImage->monochrome = FMonochrome;
    FPixelFormat = b->FPixelFormat;
    FTransparentColor = b->FTransparentColor;
    FTransparentMode = b->FTransparentMode;
    // Settings are copied first, so the change SetImage announces already carries them. copy()
    // gives this bitmap pixels of its own.
    SetTransparent(b->Transparent());
    TBitmapAccess::SetImage(this, b->FImage->image.copy());
    return;
  }
  if (auto* p = dynamic_cast<TPicture*>(Source)) {
    // A picture passes on its graphic; a picture without one empties the bitmap through the null
    // case.
    Assign(p->Graphic());
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    // Any other graphic is drawn onto a white bitmap of its size.
    QImage img(std::max(g->Width(), 0), std::max(g->Height(), 0), QImage::Format_RGB32);
    // A graphic with a zero side gives a null image, which empties the bitmap. Otherwise the
    // rendering is blended onto white, so its transparent parts stay white.
    if (!img.isNull()) {
      img.fill(0xFFFFFFFF);
      QImage src = GraphicToImage(g);
      QPainter p(&img);
      p.drawImage(0, 0, src);
    }
    TBitmapAccess::SetImage(this, img);
    return;
  }
  TGraphic::Assign(Source);
}

// ---------------------------------------------------------------------------------------------
// TIcon

void TBitmapAccess::SetIconImage(TIcon* I, const QImage& Image) {
  // The old icon data is freed before the new one is made. A null image leaves the icon empty with
  // zero sizes. Callers send the change notification themselves.
  delete I->FHandle;
  I->FHandle = nullptr;
  if (!Image.isNull()) {
    I->FHandle = new HICON__;
    // Icons keep ARGB32 pixels, so their transparency survives.
    I->FHandle->image = Image.convertToFormat(QImage::Format_ARGB32);
  }
  I->FWidth = Image.isNull() ? 0 : Image.width();
  I->FHeight = Image.isNull() ? 0 : Image.height();
}

TIcon::TIcon() = default;
TIcon::~TIcon() { delete FHandle; }

bool TIcon::Empty() const { return !FHandle; }
int TIcon::Width() const { return FWidth; }
int TIcon::Height() const { return FHeight; }
// An icon's size comes only from its image.
void TIcon::SetWidth(int) { throw EInvalidGraphicOperation(u"Cannot change the size of an icon"); }
void TIcon::SetHeight(int) { throw EInvalidGraphicOperation(u"Cannot change the size of an icon"); }

void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (!FHandle || !ACanvas) return;
  // The icon is stretched to fill Rect.
  DrawIconEx(ACanvas->Handle(), Rect.Left, Rect.Top, FHandle, Rect.Width(), Rect.Height(), 0, nullptr, DI_NORMAL);
}

// ---------------------------------------------------------------------------------------------
// TPngImage

void TPngImage::LoadFromStream(TStream* Stream) {
  QByteArray bytes = ReadRest(Stream);
  // The data must open with the eight-byte PNG signature.
  if (!bytes.startsWith("\x89PNG\r\n\x1a\n")) throw EInvalidGraphic(u"PNG image is not valid");
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "PNG");
  // The size comes from the header without decoding, so an oversized picture is refused before its
  // pixels are allocated.
  const QSize size = reader.size();
  if (int64_t(size.width()) * size.height() > MaxPicturePixels) throw EInvalidGraphic(TooLarge(size.width(), size.height()));
  QImage img = reader.read();
  if (img.isNull()) throw EInvalidGraphic(u"PNG image is not valid");
  // Bitmap pixels hold no alpha, so the image is drawn over white: a fully transparent pixel
  // becomes white.
  if (img.hasAlphaChannel()) {
    QImage flat(img.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, img);
    p.end();
    img = flat;
  }
  // TPngImage is stored like any TBitmap, so its pixels end up RGB32.
  TBitmapAccess::SetImage(this, img);
}

void TPngImage::SaveToStream(TStream* Stream) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImage img = TBitmapAccess::Handle(this)->image;
  // Pixels are encoded into memory first, so nothing reaches the stream when encoding fails.
  if (img.isNull() || !img.save(&buffer, "PNG")) throw EInvalidGraphicOperation(u"Cannot save an empty PNG image");
  WriteAll(Stream, bytes);
}

void TIcon::LoadFromStream(TStream* Stream) {
  QByteArray bytes = ReadRest(Stream);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "ICO");
  // The largest image of the file is the icon's picture.
  QImage best;
  // Only the directory entries (16 bytes each, after a 6-byte header) the data holds.
  const int listed = int(std::min<qsizetype>(reader.imageCount(), std::max<qsizetype>(bytes.size() - 6, 0) / 16));
  // A 38-byte file claiming 100 images gives (38 - 6) / 16 = 2. At least one image is tried, so
  // data yielding a count of zero still has its first image read.
  int count = std::max(listed, 1);
  for (int i = 0; i < count; ++i) {
    // A failed jump ends the scan and keeps what was found so far.
    if (i > 0 && !reader.jumpToImage(i)) break;
    const QSize size = reader.size();
    // Each image's size is checked before it is decoded.
    if (int64_t(size.width()) * size.height() > MaxPicturePixels)
      throw EInvalidGraphic(TooLarge(size.width(), size.height()));
    QImage img = reader.read();
    // Only a strictly larger area replaces the best so far, so among equal sizes the first wins.
    if (!img.isNull() && img.width() * img.height() > best.width() * best.height()) best = img;
  }
  if (best.isNull()) throw EInvalidGraphic(u"Icon image is not valid");
  TBitmapAccess::SetIconImage(this, best);
  Changed();
}

void TIcon::SaveToStream(TStream* Stream) {
  // Writes the single stored image as an ICO file.
  if (!FHandle) throw EInvalidGraphicOperation(u"Cannot save an empty icon");
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "ICO");
  if (!writer.write(FHandle->image)) throw EInvalidGraphicOperation(u"Cannot write the icon");
  WriteAll(Stream, bytes);
}

void TIcon::Assign(TPersistent* Source) {
  // A null source empties the icon.
  if (!Source) {
    TBitmapAccess::SetIconImage(this, QImage());
    Changed();
    return;
  }
  if (auto* i = dynamic_cast<TIcon*>(Source)) {
    if (i == this) return;
    TBitmapAccess::SetIconImage(this, i->FHandle ? i->FHandle->image : QImage());
    Changed();
    return;
  }
  if (auto* p = dynamic_cast<TPicture*>(Source)) {
    Assign(p->Graphic());
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    // Any other graphic is rendered by GraphicToImage, so a transparent bitmap keeps its
    // transparency. An empty graphic gives a null image and empties the icon.
    TBitmapAccess::SetIconImage(this, GraphicToImage(g));
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

// ---------------------------------------------------------------------------------------------
// Rendering any graphic to an image

QImage GraphicToImage(TGraphic* G) {
  // A null or empty graphic gives a null image.
  if (!G || G->Empty()) return QImage();
  if (auto* b = dynamic_cast<TBitmap*>(G)) {
    QImage img = TBitmapAccess::Image(b).convertToFormat(QImage::Format_ARGB32);
    if (b->Transparent()) {
      // Only the RGB bits are compared: with key 0x336699, pixel 0xFF336699 becomes 0, which is
      // fully transparent.
      QRgb key = ToQColor(ColorToRGB(b->TransparentColor())).rgb() & 0xFFFFFF;
      for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
          if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
      }
    }
    return img;
  }
  if (auto* i = dynamic_cast<TIcon*>(G)) return TBitmapAccess::IconImage(i);
  // Other graphics draw themselves onto a white bitmap.
  TBitmap tmp(G->Width(), G->Height());
  tmp.Canvas()->StretchDraw(Rect(0, 0, G->Width(), G->Height()), G);
  return TBitmapAccess::Image(&tmp).convertToFormat(QImage::Format_ARGB32);
}

// ---------------------------------------------------------------------------------------------
// TPicture

namespace {

struct TFileFormat {
  String Description;
  TGraphicClass Factory;
};

// Only ASCII capitals are lowered; extensions are kept and compared in this form.
String Lower(const String& s) {
  String r = s;
  for (auto& c : r)
    if (c >= u'A' && c <= u'Z') c = static_cast<Char>(c + 32);
  return r;
}

std::vector<std::pair<String, TFileFormat>>& Formats() {
  // The registry is a function-local static kept in registration order, which GraphicFilter
  // follows. jpg and jpeg are separate entries for one kind.
  static std::vector<std::pair<String, TFileFormat>> formats{
      {u"bmp", {u"Bitmaps", [] { return std::unique_ptr<TGraphic>(new TBitmap); }}},
      {u"ico", {u"Icons", [] { return std::unique_ptr<TGraphic>(new TIcon); }}},
      {u"png", {u"Portable Network Graphics", [] { return std::unique_ptr<TGraphic>(new TPngImage); }}},
      {u"jpg", {u"JPEG Image File", [] { return std::unique_ptr<TGraphic>(new TJPEGImage); }}},
      {u"jpeg", {u"JPEG Image File", [] { return std::unique_ptr<TGraphic>(new TJPEGImage); }}},
  };
  return formats;
}

// Expects the extension lowercased and without its dot; the first exact match wins.
const TFileFormat* FindFormat(const String& ext) {
  for (auto& [e, f] : Formats())
    if (e == ext) return &f;
  return nullptr;
}

// A new, empty graphic of the same kind as G.
std::unique_ptr<TGraphic> SameKind(TGraphic* G) {
  // Built-in kinds come first, and TPngImage is tested before TBitmap because it is one. Any other
  // graphic is matched by class name against a fresh instance from each registered factory; the
  // instances that do not match are discarded.
  if (dynamic_cast<TPngImage*>(G)) return std::make_unique<TPngImage>();
  if (dynamic_cast<TBitmap*>(G)) return std::make_unique<TBitmap>();
  if (dynamic_cast<TIcon*>(G)) return std::make_unique<TIcon>();
  if (dynamic_cast<TJPEGImage*>(G)) return std::make_unique<TJPEGImage>();
  for (auto& [e, f] : Formats()) {
    auto g = f.Factory();
    if (g && g->ClassName() == G->ClassName()) return g;
  }
  return nullptr;
}

}  // namespace

void TPicture::RegisterFileFormat(const String& Extension, const String& Description, TGraphicClass Factory) {
  String ext = Lower(Extension);
  // One leading dot is dropped, so ".PNG" and "png" name the same entry.
  if (!ext.empty() && ext[0] == u'.') ext.erase(0, 1);
  // An extension already present keeps its place and takes the new description and factory.
  for (auto& [e, f] : Formats())
    if (e == ext) {
      f = TFileFormat{Description, std::move(Factory)};
      return;
    }
  Formats().push_back({ext, TFileFormat{Description, std::move(Factory)}});
}

void TPicture::UnregisterFileFormat(const String& Extension) {
  // Case is ignored, but the extension must be given without its leading dot.
  String ext = Lower(Extension);
  auto& v = Formats();
  v.erase(std::remove_if(v.begin(), v.end(), [&](auto& p) { return p.first == ext; }), v.end());
}

// With only bmp and ico registered, this gives "All (*.bmp;*.ico)|*.bmp;*.ico|Bitmaps
// (*.bmp)|*.bmp|Icons (*.ico)|*.ico".
String TPicture::GraphicFilter() {
  String all, each;
  for (auto& [e, f] : Formats()) {
    String pat = u"*." + e;
    all += (all.empty() ? u"" : u";") + pat;
    each += u"|" + f.Description + u" (" + pat + u")|" + pat;
  }
  return u"All (" + all + u")|" + all + each;
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed(TObject*) {
  if (OnChange) OnChange(this);
}

void TPicture::Attach(std::unique_ptr<TGraphic> G) {
  // The picture owns the graphic and forwards its changes. The change is announced even when G is
  // null.
  FGraphic = std::move(G);
  if (FGraphic) FGraphic->OnChange = [this](TObject* s) { Changed(s); };
  Changed(this);
}

void TPicture::SetGraphic(TGraphic* Value) {
  if (!Value) {
    Attach(nullptr);
    return;
  }
  if (Value == FGraphic.get()) return;
  // The picture keeps a copy of the same kind, never the caller's object. An unknown kind throws
  // before the current graphic is touched.
  auto copy = SameKind(Value);
  if (!copy) throw EInvalidGraphic(u"Unknown picture kind " + Value->ClassName());
  copy->Assign(Value);
  Attach(std::move(copy));
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    SetGraphic(nullptr);
  } else if (auto* p = dynamic_cast<TPicture*>(Source)) {
    // Assigning a picture to itself changes nothing.
    if (p != this) SetGraphic(p->Graphic());
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(g);
  } else {
    TPersistent::Assign(Source);
  }
}

TBitmap* TPicture::Bitmap() {
  // A graphic of any other kind is discarded and replaced by an empty bitmap; a TPngImage passes
  // this test and is kept.
  if (!dynamic_cast<TBitmap*>(FGraphic.get())) Attach(std::make_unique<TBitmap>());
  return static_cast<TBitmap*>(FGraphic.get());
}

TIcon* TPicture::Icon() {
  // A graphic of any other kind is discarded and replaced by an empty icon.
  if (!dynamic_cast<TIcon*>(FGraphic.get())) Attach(std::make_unique<TIcon>());
  return static_cast<TIcon*>(FGraphic.get());
}

void TPicture::LoadFromFile(const String& FileName) {
  // The extension alone picks the graphic kind, ignoring case and one leading dot.
  String ext = Lower(ExtractFileExt(FileName));
  if (!ext.empty() && ext[0] == u'.') ext.erase(0, 1);
  const TFileFormat* f = FindFormat(ext);
  if (!f) throw EInvalidGraphic(u"Unknown picture file extension (." + ext + u")");
  auto g = f->Factory();
  g->LoadFromFile(FileName);  // on failure the current graphic stays
  Attach(std::move(g));
}

void TPicture::SaveToFile(const String& FileName) {
  // The graphic writes its own format, whatever extension the file name has.
  if (!FGraphic) throw EInvalidGraphicOperation(u"Cannot save an empty picture");
  FGraphic->SaveToFile(FileName);
}
