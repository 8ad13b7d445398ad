// Texture brushes: an image tiled, flipped or clamped, under its own transform.
#include <QPainter>

#include "platform/gdiplus/GdiPlus_p.h"

namespace {

// Cuts the texture's pixels out of the image. A part with zero width and height, wherever it lies,
// means the whole image. Other parts are widened to whole pixels by toAlignedRect, so (0.5, 0.5,
// 2, 1) becomes (0, 0, 3, 2). On any failure *texture is left as it was.
GpStatus NewTexture(GpImage* image, GpWrapMode wrap, QRectF part, GpTexture** texture) {
  auto* img = dynamic_cast<TGpImage*>(image);
  // Wrap modes are accepted as a range from WrapModeTile to WrapModeClamp, so this check follows
  // the enum's order.
  if (!img || !texture || wrap < WrapModeTile || wrap > WrapModeClamp) return InvalidParameter;
  const QRect whole = img->image.rect();
  if (part.isNull()) part = whole;
  const QRect r = part.toAlignedRect();
  // A part with no area, or one reaching past the image, is reported as OutOfMemory rather than
  // InvalidParameter.
  if (r.width() <= 0 || r.height() <= 0 || !whole.contains(r)) return OutOfMemory;
  auto* t = new TTexture;
  // The brush keeps its own copy of just these pixels, so later changes to the image do not reach
  // it.
  t->image = img->image.copy(r);
  t->wrap = wrap;
  *texture = t;
  return Ok;
}

}  // namespace

QBrush TTexture::ToQBrush() const {
  // Flipping modes tile a block of the image and its mirror images.
  QImage tile = image;
  if (wrap >= WrapModeTileFlipX && wrap <= WrapModeTileFlipXY) {
    // FlipX doubles the tile's width, FlipY its height and FlipXY both: a 4 by 3 image under
    // WrapModeTileFlipXY gives an 8 by 6 tile holding the image and its three mirror images.
    const bool fx = wrap != WrapModeTileFlipY, fy = wrap != WrapModeTileFlipX;
    tile = QImage(image.width() * (fx ? 2 : 1), image.height() * (fy ? 2 : 1), QImage::Format_ARGB32);
    tile.fill(0);
    QPainter p(&tile);
    // Source copies each pixel with its alpha as it is, instead of blending translucent pixels
    // over the cleared tile.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, image);
    if (fx) p.drawImage(image.width(), 0, image.mirrored(true, false));
    if (fy) p.drawImage(0, image.height(), image.mirrored(false, true));
    if (fx && fy) p.drawImage(image.width(), image.height(), image.mirrored(true, true));
  }
  // The brush tiles this image. The half-pixel shift set next is applied before transform, in
  // image space, so it scales and turns with the texture.
  QBrush b(tile);
  // Texel edges on whole coordinates; the graphics puts pixel centres there.
  b.setTransform(QTransform::fromTranslate(-0.5, -0.5) * transform);
  return b;
}

bool TTexture::Limit(QPainterPath& area) const {
  // Only WrapModeClamp paints a single copy of the image; the other modes repeat it over the whole
  // plane, so they set no limit.
  if (wrap != WrapModeClamp) return false;
  QPainterPath r;
  // Starting at -0.5 matches the shift in ToQBrush: a 4 by 3 image covers -0.5 to 3.5 across and
  // -0.5 to 2.5 down before transform.
  r.addRect(QRectF(-0.5, -0.5, image.width(), image.height()));
  // Mapping through transform turns the rectangle into the parallelogram that a rotated or sheared
  // texture covers.
  area = transform.map(r);
  return true;
}

GpStatus GdipCreateTexture(GpImage* image, GpWrapMode wrapMode, GpTexture** texture) {
  return NewTexture(image, wrapMode, QRectF(), texture);
}

GpStatus GdipCreateTexture2(GpImage* image, GpWrapMode wrapMode, REAL x, REAL y, REAL width, REAL height,
                            GpTexture** texture) {
  return NewTexture(image, wrapMode, QRectF(x, y, width, height), texture);
}

GpStatus GdipCreateTexture2I(GpImage* image, GpWrapMode wrapMode, INT x, INT y, INT width, INT height,
                             GpTexture** texture) {
  return NewTexture(image, wrapMode, QRectF(x, y, width, height), texture);
}

// The image attributes are not read, and these forms always tile.
GpStatus GdipCreateTextureIA(GpImage* image, const GpImageAttributes*, REAL x, REAL y, REAL width, REAL height,
                             GpTexture** texture) {
  return NewTexture(image, WrapModeTile, QRectF(x, y, width, height), texture);
}

GpStatus GdipCreateTextureIAI(GpImage* image, const GpImageAttributes*, INT x, INT y, INT width, INT height,
                              GpTexture** texture) {
  return NewTexture(image, WrapModeTile, QRectF(x, y, width, height), texture);
}

GpStatus GdipResetTextureTransform(GpTexture* brush) {
  if (!Cast(brush)) return InvalidParameter;
  Cast(brush)->transform.reset();
  return Ok;
}

namespace {

// Applies a matrix step to the texture's transform through the matrix functions.
template <typename F>
GpStatus Step(GpTexture* brush, F&& step) {
  TTexture* t = Cast(brush);
  if (!t) return InvalidParameter;
  // The step works on a copy, so a matrix function that fails leaves the brush's transform as it
  // was; its status is passed back either way.
  GpMatrix m{t->transform};
  const GpStatus s = step(&m);
  if (s == Ok) t->transform = m.m;
  return s;
}

}  // namespace

GpStatus GdipTranslateTextureTransform(GpTexture* brush, REAL dx, REAL dy, GpMatrixOrder order) {
  return Step(brush, [&](GpMatrix* m) { return GdipTranslateMatrix(m, dx, dy, order); });
}

GpStatus GdipScaleTextureTransform(GpTexture* brush, REAL sx, REAL sy, GpMatrixOrder order) {
  return Step(brush, [&](GpMatrix* m) { return GdipScaleMatrix(m, sx, sy, order); });
}

GpStatus GdipRotateTextureTransform(GpTexture* brush, REAL angle, GpMatrixOrder order) {
  return Step(brush, [&](GpMatrix* m) { return GdipRotateMatrix(m, angle, order); });
}

GpStatus GdipSetTextureWrapMode(GpTexture* brush, GpWrapMode wrapMode) {
  if (!Cast(brush) || wrapMode < WrapModeTile || wrapMode > WrapModeClamp) return InvalidParameter;
  Cast(brush)->wrap = wrapMode;
  return Ok;
}

GpStatus GdipGetTextureWrapMode(GpTexture* brush, GpWrapMode* wrapMode) {
  if (!Cast(brush) || !wrapMode) return InvalidParameter;
  *wrapMode = Cast(brush)->wrap;
  return Ok;
}

GpStatus GdipGetTextureImage(GpTexture* brush, GpImage** image) {
  if (!Cast(brush) || !image) return InvalidParameter;
  // Each call makes a new image from the brush's pixels, which are only the part cut at creation.
  // Its raw format and pixel format keep the TGpImage defaults, memory BMP and 32bppARGB.
  auto* img = new TGpImage;
  img->image = Cast(brush)->image;
  *image = img;
  return Ok;
}
