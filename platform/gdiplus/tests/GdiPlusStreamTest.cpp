// GDI+ images read from and written to streams over global memory, and hostile picture data.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/win/Ole.h"
#include "testing/TempFolder.h"

namespace {

constexpr ARGB kRed = 0xFFFF0000;

// A stream over a new global block holding the bytes, positioned at its start.
IStream* StreamOf(const std::vector<uint8_t>& bytes) {
  // CreateStreamOnHGlobal with no handle and TRUE allocates a fresh block, which is freed when the
  // stream is released.
  IStream* s = nullptr;
  EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s), S_OK);
  ULONG n = 0;
  // An empty vector is never written. The seek back to the start lets loaders read from the first
  // byte.
  if (!bytes.empty()) s->Write(bytes.data(), ULONG(bytes.size()), &n);
  s->Seek(0, STREAM_SEEK_SET, nullptr);
  return s;
}

// Reads the whole stream, sized by Stat, from offset zero whatever its current position, and
// leaves the position at the end.
std::vector<uint8_t> BytesOf(IStream* s) {
  STATSTG st;
  s->Stat(&st, STATFLAG_NONAME);
  std::vector<uint8_t> bytes(st.cbSize);
  s->Seek(0, STREAM_SEEK_SET, nullptr);
  ULONG n = 0;
  s->Read(bytes.data(), ULONG(bytes.size()), &n);
  return bytes;
}

// A 3 by 2 bitmap with a red top-left pixel.
GpBitmap* Sample() {
  GpBitmap* bmp = nullptr;
  // A stride of 0 and no scan0 let the bitmap allocate its own pixels.
  EXPECT_EQ(GdipCreateBitmapFromScan0(3, 2, 0, PixelFormat32bppARGB, nullptr, &bmp), Ok);
  GdipBitmapSetPixel(bmp, 0, 0, kRed);
  return bmp;
}

// A BMP header declaring a picture of the given size, with no pixels after it.
std::vector<uint8_t> BmpHeader(int32_t width, int32_t height) {
  // 54 bytes: the 14-byte file header and the 40-byte info header. File size and pixel offset are
  // both 54, with one plane and 24 bits per pixel. A negative width is stored as its two's
  // complement.
  std::vector<uint8_t> b(54, 0);
  auto put32 = [&](int at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, 54);
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(width));
  put32(22, uint32_t(height));
  b[26] = 1;
  b[28] = 24;
  return b;
}

// A stream that takes nothing: every write fails.
class TFullStream final : public IStream {
public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // AddRef and Release neither count nor delete, so the stream can live on the stack.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Read(void*, ULONG, ULONG* Read) override {
    if (Read) *Read = 0;
    return S_OK;
  }
  // Each write fails with STG_E_MEDIUMFULL, which the save is expected to report as Win32Error.
  HRESULT Write(const void*, ULONG, ULONG* Written) override {
    if (Written) *Written = 0;
    return STG_E_MEDIUMFULL;
  }
  HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return S_OK; }
  HRESULT SetSize(ULARGE_INTEGER) override { return STG_E_MEDIUMFULL; }
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_FAIL; }
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_FAIL; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_FAIL; }
  HRESULT Stat(STATSTG*, DWORD) override { return E_FAIL; }
  HRESULT Clone(IStream**) override { return E_FAIL; }
};

}  // namespace

TEST(GdiPlusStream, ImagesRoundTripThroughStreamsByEncoder) {
  GpBitmap* bmp = Sample();
  struct {
    CLSID encoder;
    GUID raw;
    bool exact;  // lossless
  } cases[] = {{EncoderPNG, ImageFormatPNG, true}, {EncoderBMP, ImageFormatBMP, true}, {EncoderJPEG, ImageFormatJPEG, false}};
  for (const auto& c : cases) {
    IStream* s = StreamOf({});
    ASSERT_EQ(GdipSaveImageToStream(bmp, s, &c.encoder, nullptr), Ok);
    const std::vector<uint8_t> bytes = BytesOf(s);
    s->Release();
    // Read back both as an image and as a bitmap, the stream positioned past a prefix.
    std::vector<uint8_t> prefixed = {'x', 'y', 'z'};
    prefixed.insert(prefixed.end(), bytes.begin(), bytes.end());
    IStream* in = StreamOf(prefixed);
    // Loading must start at the stream's current position; reading from offset 0 would meet the
    // three prefix bytes first.
    in->Seek(3, STREAM_SEEK_SET, nullptr);
    GpImage* img = nullptr;
    ASSERT_EQ(GdipLoadImageFromStream(in, &img), Ok);
    in->Release();
    GUID raw;
    UINT w = 0, h = 0;
    ASSERT_EQ(GdipGetImageRawFormat(img, &raw), Ok);
    GdipGetImageWidth(img, &w);
    GdipGetImageHeight(img, &h);
    EXPECT_TRUE(raw == c.raw);
    EXPECT_EQ(w, 3u);
    EXPECT_EQ(h, 2u);
    GdipDisposeImage(img);

    in = StreamOf(bytes);
    GpBitmap* back = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromStreamICM(in, &back), Ok);
    in->Release();
    ARGB px = 0;
    ASSERT_EQ(GdipBitmapGetPixel(back, 0, 0, &px), Ok);
    // PNG and BMP must give the red back exactly. JPEG only needs red to exceed green by more than
    // 40.
    if (c.exact) EXPECT_EQ(px, kRed);
    else EXPECT_GT((px >> 16) & 0xFF, ((px >> 8) & 0xFF) + 40);  // lossy: still clearly red
    GdipDisposeImage(back);
  }
  GdipDisposeImage(bmp);
}

TEST(GdiPlusStream, SavingReportsEncodersAndStreamsThatFail) {
  GpBitmap* bmp = Sample();
  IStream* s = StreamOf({});
  // The GIF and TIFF encoders are known but not written, while an unknown CLSID gives
  // FileNotFound.
  EXPECT_EQ(GdipSaveImageToStream(bmp, s, &EncoderGIF, nullptr), NotImplemented);
  EXPECT_EQ(GdipSaveImageToStream(bmp, s, &EncoderTIFF, nullptr), NotImplemented);
  const CLSID unknown{1, 2, 3, {}};
  EXPECT_EQ(GdipSaveImageToStream(bmp, s, &unknown, nullptr), FileNotFound);
  EXPECT_EQ(GdipSaveImageToStream(bmp, nullptr, &EncoderPNG, nullptr), InvalidParameter);
  EXPECT_EQ(GdipSaveImageToStream(nullptr, s, &EncoderPNG, nullptr), InvalidParameter);
  EXPECT_TRUE(BytesOf(s).empty());  // nothing written by a failing call
  s->Release();
  TFullStream full;
  EXPECT_EQ(GdipSaveImageToStream(bmp, &full, &EncoderPNG, nullptr), Win32Error);
  GdipDisposeImage(bmp);
}

TEST(GdiPlusStream, BadPictureDataIsOutOfMemory) {
  // A valid PNG to cut short.
  GpBitmap* bmp = Sample();
  IStream* s = StreamOf({});
  ASSERT_EQ(GdipSaveImageToStream(bmp, s, &EncoderPNG, nullptr), Ok);
  const std::vector<uint8_t> png = BytesOf(s);
  s->Release();
  GdipDisposeImage(bmp);

  // Each case must load as OutOfMemory, leaving the output null through both entry points. The
  // 20000 by 20000 header declares 400 million pixels with no data behind it, and -5 by 0 is no
  // size at all.
  const std::vector<uint8_t> cases[] = {
      {},                                                      // empty
      {'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'},      // not a picture
      std::vector<uint8_t>(png.begin(), png.begin() + 30),     // truncated
      BmpHeader(20000, 20000),                                 // 400 megapixels declared
      BmpHeader(-5, 0),                                        // nonsense size
  };
  for (const auto& bytes : cases) {
    IStream* in = StreamOf(bytes);
    GpImage* img = nullptr;
    EXPECT_EQ(GdipLoadImageFromStream(in, &img), OutOfMemory) << bytes.size();
    EXPECT_EQ(img, nullptr);
    GpBitmap* b = nullptr;
    // Back to the start, since the first load may have moved the position.
    in->Seek(0, STREAM_SEEK_SET, nullptr);
    EXPECT_EQ(GdipCreateBitmapFromStream(in, &b), OutOfMemory);
    EXPECT_EQ(b, nullptr);
    in->Release();
  }
  GpImage* img = nullptr;
  // A null stream is a parameter error rather than bad data.
  EXPECT_EQ(GdipLoadImageFromStream(nullptr, &img), InvalidParameter);
}

TEST(GdiPlusStream, FilesThatAreNoRegularPictureFilesAreRefusedWithoutReading) {
  // A named pipe with no writer would block a reader for ever.
  const TempFolder tmp;
  // Named .png, so the refusal has to come from the file's kind, not its name.
  const std::string fifo = tmp.File("fifo.png");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::u16string wide(fifo.begin(), fifo.end());
  GpImage* img = nullptr;
  EXPECT_EQ(GdipLoadImageFromFile(wide.c_str(), &img), OutOfMemory);
  // A directory path, with its trailing slash, is refused the same way.
  const std::string dir = tmp.Path() + "/";
  const std::u16string wdir(dir.begin(), dir.end());
  EXPECT_EQ(GdipLoadImageFromFile(wdir.c_str(), &img), OutOfMemory);
  EXPECT_EQ(img, nullptr);
}

TEST(GdiPlusStream, TiffReadsAndFormatsGdiPlusDoesNotReadAreRefused) {
  const TempFolder tmp;
  const std::string dir = tmp.Path() + "/";
  // Needs the convert command on the path. It writes the same 5 by 3 red picture as TIFF, TGA and
  // WebP.
  ASSERT_EQ(std::system(("cd '" + dir +
                         "' && convert -size 5x3 xc:red a.tif && convert -size 5x3 xc:red a.tga && "
                         "convert -size 5x3 xc:red a.webp")
                            .c_str()),
            0);
  const std::string tif = dir + "a.tif";
  GpImage* img = nullptr;
  ASSERT_EQ(GdipLoadImageFromFile(std::u16string(tif.begin(), tif.end()).c_str(), &img), Ok);
  GUID raw;
  GdipGetImageRawFormat(img, &raw);
  EXPECT_TRUE(raw == ImageFormatTIFF);
  ARGB px = 0;
  // (4, 2) is the last pixel of the 5 by 3 picture, the bottom-right corner.
  GdipBitmapGetPixel(static_cast<GpBitmap*>(img), 4, 2, &px);
  EXPECT_EQ(px, kRed);
  GdipDisposeImage(img);
  // TGA and WebP must both be refused with OutOfMemory, leaving img null.
  for (const char* other : {"a.tga", "a.webp"}) {
    const std::string path = dir + other;
    img = nullptr;
    EXPECT_EQ(GdipLoadImageFromFile(std::u16string(path.begin(), path.end()).c_str(), &img), OutOfMemory) << other;
    EXPECT_EQ(img, nullptr);
  }
}
