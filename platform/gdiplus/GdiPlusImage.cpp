// Images and bitmaps over QImage, read from and written to files and streams.
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <string_view>

#include "platform/gdiplus/GdiPlus_p.h"
#include "platform/win/Gdi_p.h"
#include "platform/win/Ole_p.h"

namespace {

// Links the lower-case format name that Qt's image reader reports to the GDI+ raw-format GUID.
// Both spellings of JPEG and of TIFF are listed because the reader may report either. Decode sends
// any name missing from this table to the metafile reader.
struct TFormatName {
  const char* name;
  GUID format;
};
const TFormatName kFormats[] = {{"bmp", ImageFormatBMP},   {"png", ImageFormatPNG},  {"jpeg", ImageFormatJPEG},
                                {"jpg", ImageFormatJPEG},  {"gif", ImageFormatGIF},  {"tiff", ImageFormatTIFF},
                                {"tif", ImageFormatTIFF},  {"ico", ImageFormatIcon}};

// The GDI+ pixel format that describes a loaded QImage.
PixelFormat FormatOf(const QImage& img) {
  // The format is read from the image as Qt decoded it, before Decode converts it to ARGB32. So a
  // caller still sees the file's own depth even though every image is stored the same way.
  switch (img.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return PixelFormat1bppIndexed;
    // An 8-bit indexed image with a palette of at most 16 entries is reported as 4 bits per pixel.
    // For example, a 12-colour palette gives PixelFormat4bppIndexed and a 200-colour one gives
    // PixelFormat8bppIndexed.
    case QImage::Format_Indexed8: return img.colorCount() <= 16 ? PixelFormat4bppIndexed : PixelFormat8bppIndexed;
    case QImage::Format_Grayscale16: return PixelFormat16bppGrayScale;
    case QImage::Format_RGB16: return PixelFormat16bppRGB565;
    case QImage::Format_RGB555: return PixelFormat16bppRGB555;
    case QImage::Format_RGB888: return PixelFormat24bppRGB;
    case QImage::Format_RGB32: return PixelFormat32bppRGB;
    case QImage::Format_ARGB32_Premultiplied: return PixelFormat32bppPARGB;
    default: return img.hasAlphaChannel() ? PixelFormat32bppARGB : PixelFormat32bppRGB;
  }
}

// Bytes per pixel of the formats a bitmap can be made in (0: not supported).
int BytesPerPixel(PixelFormat f) {
  // GdipCreateBitmapFromScan0 uses this both to reject a format (a result of 0 means
  // InvalidParameter) and as the step from one pixel to the next within a scan0 row.
  switch (f) {
    case PixelFormat24bppRGB: return 3;
    case PixelFormat32bppRGB:
    case PixelFormat32bppARGB:
    case PixelFormat32bppPARGB: return 4;
    default: return 0;
  }
}

// Largest picture file or stream read: the largest picture's pixels stored uncompressed, and
// room for its headers and colour tables.
constexpr int64_t kMaxPictureBytes = MaxOlePicturePixels * 4 + 1024 * 1024;

// A metafile played into an image of its size at 96 dots per inch; OutOfMemory when it is
// larger than the largest picture.
GpStatus Rasterise(std::shared_ptr<TOleMetafile> meta, GpImage** image) {
  // HIMETRIC units are hundredths of a millimetre, so 2540 make an inch. A metafile 25400 units
  // wide plays 960 pixels wide. Both sizes are 64-bit so that w * h cannot overflow before it is
  // compared with the cap.
  const int64_t w = std::llround(meta->HimetricWidth() * 96.0 / 2540), h = std::llround(meta->HimetricHeight() * 96.0 / 2540);
  // The size is checked before any allocation, so a metafile that is empty, has a negative extent
  // or is oversized never creates an image.
  if (w <= 0 || h <= 0 || w * h > MaxOlePicturePixels) return OutOfMemory;
  auto* t = new TGpImage;
  t->image = QImage(int(w), int(h), QImage::Format_ARGB32);
  // Starts fully transparent, so whatever the metafile does not paint stays see-through.
  t->image.fill(0);
  {
    // The painter lives in its own scope so that painting finishes before the image is handed out.
    QPainter p(&t->image);
    meta->Play(p, QRectF(0, 0, double(w), double(h)));
  }
  // The pixel format is reported as 32bppRGB even though the pixels are stored as ARGB32 with
  // alpha.
  t->pixelFormat = PixelFormat32bppRGB;
  t->rawFormat = meta->Enhanced() ? ImageFormatEMF : ImageFormatWMF;
  // The recording is kept so that GdipDrawImageRectRect can replay it at any size. SetPixel,
  // GdipGetImageGraphicsContext and GdipImageRotateFlip drop it.
  t->metafile = std::move(meta);
  *image = t;
  return Ok;
}

// Decodes the first picture of the bytes: the formats GDI+ reads, whatever else Qt's plug-ins
// know, and metafiles through the class library's reader. Data that is not such a picture, or
// declares more pixels than the largest picture decoded, is OutOfMemory, as GDI+ reports it.
GpStatus Decode(const QByteArray& bytes, GpImage** image) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // format() looks at the buffer's contents to guess the kind of data, so the name comes from the
  // data and not from any file extension.
  const QByteArray kind = reader.format().toLower();
  const TFormatName* known = nullptr;
  // There is no break, so the last match wins; the names in the table are all different.
  for (const TFormatName& f : kFormats)
    if (kind == f.name) known = &f;
  if (!known) {
    std::unique_ptr<TOleMetafile> meta;
    // The metafile reader is optional. When none is installed, unrecognised data is OutOfMemory.
    if (OleMetafileReader) meta = OleMetafileReader(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    return meta ? Rasterise(std::move(meta), image) : OutOfMemory;
  }
  const QSize size = reader.size();
  // size() reads only the header. An invalid size, meaning the dimensions are unknown in advance,
  // skips this check and goes on to decode. The product is 64-bit so that two large sides cannot
  // overflow.
  if (size.isValid() && int64_t(size.width()) * size.height() > MaxOlePicturePixels) return OutOfMemory;
  QImage img = reader.read();
  if (img.isNull()) return OutOfMemory;
  auto* t = new TGpImage;
  t->pixelFormat = FormatOf(img);
  t->image = img.convertToFormat(QImage::Format_ARGB32);
  t->rawFormat = known->format;
  *image = t;
  return Ok;
}

// The stream's bytes from its position to its end; false when it cannot be read or holds more
// than the largest picture file.
bool ReadRest(IStream* stream, QByteArray& bytes) {
  // Reads in 64 KiB steps until the stream reports zero bytes.
  char chunk[65536];
  for (;;) {
    ULONG got = 0;
    if (FAILED(stream->Read(chunk, sizeof chunk, &got))) return false;
    if (got == 0) return true;
    // The cap is checked before appending, so the buffer never grows past kMaxPictureBytes. A
    // stream of exactly that size is still accepted.
    if (bytes.size() + int64_t(got) > kMaxPictureBytes) return false;
    bytes.append(chunk, got);
  }
}

GpStatus LoadFromStream(IStream* stream, GpImage** image) {
  if (!stream || !image) return InvalidParameter;
  QByteArray bytes;
  // A stream that is unreadable or too large is reported as OutOfMemory, the same as undecodable
  // data.
  if (!ReadRest(stream, bytes)) return OutOfMemory;
  return Decode(bytes, image);
}

}  // namespace

GpStatus GdipLoadImageFromFile(const WCHAR* filename, GpImage** image) {
  if (!filename || !image) return InvalidParameter;
  const QString name = QString::fromUtf16(filename);
  const QFileInfo info(name);
  if (!info.exists()) return FileNotFound;
  // Only regular files of a picture's size are read: a device or pipe could block for ever.
  if (!info.isFile() || info.size() > kMaxPictureBytes) return OutOfMemory;
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return Win32Error;
  // The read is capped again, so a file that grew after the size check still yields at most
  // kMaxPictureBytes.
  return Decode(file.read(kMaxPictureBytes), image);
}

// The ICM variant below behaves identically; no colour management is applied.
GpStatus GdipLoadImageFromStream(IStream* stream, GpImage** image) { return LoadFromStream(stream, image); }

GpStatus GdipLoadImageFromStreamICM(IStream* stream, GpImage** image) { return LoadFromStream(stream, image); }

GpStatus GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap) {
  if (!bitmap) return InvalidParameter;
  GpImage* image = nullptr;
  const GpStatus s = LoadFromStream(stream, &image);
  // One object type serves as both image and bitmap. On failure *bitmap is left untouched.
  if (s == Ok) *bitmap = static_cast<TGpImage*>(image);
  return s;
}

GpStatus GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap) {
  return GdipCreateBitmapFromStream(stream, bitmap);
}

GpStatus GdipLoadImageFromFileICM(const WCHAR* filename, GpImage** image) {
  return GdipLoadImageFromFile(filename, image);
}

GpStatus GdipGetImageThumbnail(GpImage* image, UINT thumbWidth, UINT thumbHeight, GpImage** thumbImage,
                               GetThumbnailImageAbort, void*) {
  TGpImage* t = Cast(image);
  if (!t || !thumbImage) return InvalidParameter;
  // Both sizes zero means a default of 120 by 120. Exactly one zero is refused.
  if (thumbWidth == 0 && thumbHeight == 0) thumbWidth = thumbHeight = 120;
  if (thumbWidth == 0 || thumbHeight == 0) return OutOfMemory;
  auto* thumb = new TGpImage;
  // The image is stretched to the requested size regardless of its proportions.
  thumb->image = t->image.scaled(int(thumbWidth), int(thumbHeight), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  thumb->pixelFormat = PixelFormat32bppPARGB;
  *thumbImage = thumb;
  return Ok;
}

GpStatus GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* hbmReturn, ARGB background) {
  TGpImage* t = Cast(bitmap);
  if (!t || !hbmReturn) return InvalidParameter;
  QImage out(t->image.size(), QImage::Format_RGB32);
  // The background is forced opaque: 0x00FF0000 is treated as opaque red. The image is then drawn
  // over it, so its transparent parts show the background colour.
  out.fill(QColor::fromRgba(background | 0xFF000000));
  QPainter(&out).drawImage(0, 0, t->image);
  *hbmReturn = CreateBitmapFromImage(out);
  // If the platform bitmap cannot be created, the result is OutOfMemory.
  return *hbmReturn ? Ok : OutOfMemory;
}

GpStatus GdipDisposeImage(GpImage* image) {
  if (!Cast(image)) return InvalidParameter;
  delete image;
  return Ok;
}

GpStatus GdipGetImageRawFormat(GpImage* image, GUID* format) {
  if (!Cast(image) || !format) return InvalidParameter;
  *format = Cast(image)->rawFormat;
  return Ok;
}

GpStatus GdipGetImageWidth(GpImage* image, UINT* width) {
  if (!Cast(image) || !width) return InvalidParameter;
  *width = UINT(Cast(image)->image.width());
  return Ok;
}

GpStatus GdipGetImageHeight(GpImage* image, UINT* height) {
  if (!Cast(image) || !height) return InvalidParameter;
  *height = UINT(Cast(image)->image.height());
  return Ok;
}

GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format) {
  if (!Cast(image) || !format) return InvalidParameter;
  *format = Cast(image)->pixelFormat;
  return Ok;
}

GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0,
                                   GpBitmap** bitmap) {
  const int bpp = BytesPerPixel(format);
  if (!bitmap || width <= 0 || height <= 0 || !bpp) return InvalidParameter;
  // The stride is checked only when pixels are supplied. It must be a multiple of 4 and cover a
  // whole row in either direction. For width 10 at 3 bytes per pixel that means at least 30, so 32
  // or -32 are accepted.
  if (scan0 && (stride % 4 != 0 || std::abs(stride) < width * bpp)) return InvalidParameter;
  auto* t = new TGpImage;
  t->pixelFormat = format;
  t->image = QImage(width, height, QImage::Format_ARGB32);
  // Formats without alpha start as opaque black; formats with alpha start transparent.
  t->image.fill(format == PixelFormat32bppRGB || format == PixelFormat24bppRGB ? 0xFF000000 : 0);
  if (scan0) {
    for (int y = 0; y < height; ++y) {
      const BYTE* row = scan0 + y * stride;
      auto* out = reinterpret_cast<QRgb*>(t->image.scanLine(y));
      for (int x = 0; x < width; ++x) {
        const BYTE* px = row + x * bpp;  // blue, green, red, alpha
        // The 24-bit and 32bppRGB formats ignore any fourth byte and take alpha as 255.
        const int a = bpp == 4 && format != PixelFormat32bppRGB ? px[3] : 255;
        QRgb c = qRgba(px[2], px[1], px[0], a);
        // Pixels stay unpremultiplied because the image is ARGB32. Premultiplied input is
        // therefore converted back.
        out[x] = format == PixelFormat32bppPARGB ? qUnpremultiply(c) : c;
      }
    }
  }
  *bitmap = t;
  return Ok;
}

GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color) {
  TGpImage* t = Cast(bitmap);
  // valid() rejects coordinates outside the image, negative ones included.
  if (!t || !color || !t->image.valid(x, y)) return InvalidParameter;
  *color = t->image.pixel(x, y);  // QRgb is ARGB
  return Ok;
}

GpStatus GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, ARGB color) {
  TGpImage* t = Cast(bitmap);
  if (!t || !t->image.valid(x, y)) return InvalidParameter;
  t->image.setPixel(x, y, color);
  t->metafile.reset();  // the pixels are the picture now
  return Ok;
}

GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
  TGpImage* t = Cast(image);
  if (!t || !graphics) return InvalidParameter;
  // Indexed images cannot be drawn on.
  if (t->pixelFormat & 0x00010000) return OutOfMemory;
  t->metafile.reset();  // drawn on, the pixels are the picture now
  auto* g = new GpGraphics;
  // The device context draws straight into t->image, and the graphics object is marked as its
  // owner.
  g->dc = CreateDeviceDC(&t->image);
  g->ownsDC = true;
  g->pageUnit = UnitDisplay;
  *graphics = g;
  return Ok;
}

GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstx, REAL dsty, REAL dstwidth,
                               REAL dstheight, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight, GpUnit srcUnit,
                               const GpImageAttributes* imageAttributes, DrawImageAbort, void*) {
  TGpImage* t = Cast(image);
  // Only pixel source units are accepted. The source rectangle is read as image pixels.
  if (!graphics || !t || srcUnit != UnitPixel) return InvalidParameter;
  QImage adjusted;
  // Colour adjustments are applied to a copy, so the stored image never changes. A no-op
  // adjustment skips the copy entirely.
  if (imageAttributes && imageAttributes->ForBitmaps().set && !imageAttributes->ForBitmaps().noOp) {
    const TColorAdjust& a = imageAttributes->ForBitmaps();
    adjusted = t->image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < adjusted.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(adjusted.scanLine(y));
      for (int x = 0; x < adjusted.width(); ++x) line[x] = a.Apply(line[x]);
    }
  }
  const QImage& source = adjusted.isNull() ? t->image : adjusted;
  // A whole metafile drawn as it is plays its recording, sharp at any size.
  const bool play = t->metafile && adjusted.isNull() && srcx == 0 && srcy == 0 &&
                    srcwidth == t->image.width() && srcheight == t->image.height();
  return Paint(graphics, [&](QPainter& p) {
    // The image's pixel edges go on the rectangle's edges, not its pixel centres.
    p.translate(-0.5, -0.5);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (play) t->metafile->Play(p, QRectF(dstx, dsty, dstwidth, dstheight));
    else p.drawImage(QRectF(dstx, dsty, dstwidth, dstheight), source, QRectF(srcx, srcy, srcwidth, srcheight));
  });
}

GpStatus GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width, REAL height) {
  TGpImage* t = Cast(image);
  if (!t) return InvalidParameter;
  // The whole image is drawn with pixel units and no attributes.
  return GdipDrawImageRectRect(graphics, image, x, y, width, height, 0, 0, REAL(t->image.width()),
                               REAL(t->image.height()), UnitPixel, nullptr, nullptr, nullptr);
}

GpStatus GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y) {
  TGpImage* t = Cast(image);
  if (!graphics || !t) return InvalidParameter;
  // The image is drawn at its natural size in pixels, with its corner at (x, y).
  return GdipDrawImageRect(graphics, image, REAL(x), REAL(y), REAL(t->image.width()), REAL(t->image.height()));
}

namespace {

// Encodes the image by the encoder onto the device.
GpStatus Encode(const TGpImage* t, QIODevice* device, const CLSID* clsidEncoder, const EncoderParameters* encoderParams) {
  const char* kind = nullptr;
  // Only BMP, JPEG and PNG are written. GIF and TIFF are recognised but return NotImplemented, and
  // an unknown CLSID returns FileNotFound.
  if (*clsidEncoder == EncoderBMP) kind = "bmp";
  else if (*clsidEncoder == EncoderJPEG) kind = "jpeg";
  else if (*clsidEncoder == EncoderPNG) kind = "png";
  else if (*clsidEncoder == EncoderGIF || *clsidEncoder == EncoderTIFF) return NotImplemented;
  else return FileNotFound;  // no such encoder
  // -1 leaves the writer's default quality.
  int quality = -1;
  if (encoderParams)
    for (UINT i = 0; i < encoderParams->Count; ++i) {
      const EncoderParameter& p = encoderParams->Parameter[i];
      // Every parameter other than quality is ignored.
      if (!(p.Guid == EncoderQuality)) continue;
      // Quality must be exactly one Long value with data behind it. Any value above 100 is
      // refused.
      if (p.Type != EncoderParameterValueTypeLong || p.NumberOfValues != 1 || !p.Value) return InvalidParameter;
      quality = int(*static_cast<const uint32_t*>(p.Value));
      if (quality > 100) return InvalidParameter;
    }
  QImageWriter writer(device, kind);
  if (quality >= 0) writer.setQuality(quality);
  // BMP and JPEG keep no alpha: transparent pixels go on black as GDI+ writes them.
  QImage out = std::string_view(kind) == "png" ? t->image : t->image.convertToFormat(QImage::Format_RGB32);
  if (!writer.write(out))
    return writer.error() == QImageWriter::DeviceError ? Win32Error : GenericError;
  return Ok;
}

}  // namespace

GpStatus GdipSaveImageToFile(GpImage* image, const WCHAR* filename, const CLSID* clsidEncoder,
                             const EncoderParameters* encoderParams) {
  TGpImage* t = Cast(image);
  if (!t || !filename || !clsidEncoder) return InvalidParameter;
  QFile file(QString::fromUtf16(filename));
  // Encoded first, so an encoder that fails makes no file.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  if (const GpStatus s = Encode(t, &buffer, clsidEncoder, encoderParams); s != Ok) return s;
  if (!file.open(QIODevice::WriteOnly)) return Win32Error;
  const QByteArray& bytes = buffer.data();
  // A short write or a failed flush is reported as Win32Error.
  if (file.write(bytes) != bytes.size() || !file.flush()) return Win32Error;
  return Ok;
}

GpStatus GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* clsidEncoder,
                               const EncoderParameters* encoderParams) {
  TGpImage* t = Cast(image);
  if (!t || !stream || !clsidEncoder) return InvalidParameter;
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  if (const GpStatus s = Encode(t, &buffer, clsidEncoder, encoderParams); s != Ok) return s;
  const QByteArray& bytes = buffer.data();
  ULONG written = 0;
  // The encoded bytes go to the stream in one Write call. Fewer bytes written than requested
  // counts as failure.
  if (FAILED(stream->Write(bytes.constData(), ULONG(bytes.size()), &written)) || written != ULONG(bytes.size()))
    return Win32Error;
  return Ok;
}

GpStatus GdipImageRotateFlip(GpImage* image, RotateFlipType rfType) {
  TGpImage* t = Cast(image);
  // The range check covers all eight RotateFlipType values.
  if (!t || rfType < RotateNoneFlipNone || rfType > Rotate270FlipX) return InvalidParameter;
  QImage& img = t->image;
  t->metafile.reset();  // turned, the pixels are the picture now
  // The low two bits count quarter turns, applied before any flip. For Rotate90FlipX (5), quarter
  // is 1, so the image turns by 90 degrees, and bit 4 is set, so it is then mirrored left to
  // right.
  if (const int quarter = rfType & 3) img = img.transformed(QTransform().rotate(90 * quarter));
  if (rfType & 4) img = img.mirrored(true, false);
  return Ok;
}

GpStatus GdipSaveAddImage(GpImage* image, GpImage* newImage, const EncoderParameters*) {
  if (!Cast(image) || !Cast(newImage)) return InvalidParameter;
  // Both handles are validated first, so a bad handle reports InvalidParameter rather than
  // NotImplemented.
  return NotImplemented;
}
