// The mini-HTML picture, its cache and the picture container, on pictures made by ImageMagick
// and gifsicle.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "controls/PictureContainer.h"
#include "testing/PictureFixtures.h"

namespace {

// Exercises THTMLPicture's loading, frame bookkeeping, stepping, drawing, copying and URL
// handling, then THTMLPictureCache and TPictureContainer lookups, on GIF and bitmap bytes built at
// run time by the fixture helpers. Bytes reach a picture through a TMemoryStream handed to
// LoadFromStream. A helper turns a load's exception into its message, and another reads single
// canvas pixels so drawing is checked point by point. Each test builds its files in its own
// TempFolder. GIF frame numbers run from 1, and change and frame-change counts are checked right
// after the call that should fire them.
void LoadBytes(THTMLPicture& pic, const std::string& bytes) {
  TMemoryStream ms;
  // A zero-length input skips the write, so LoadFromStream meets an empty stream; the "empty" case
  // below expects the same invalid-format message as any other bad bytes.
  if (!bytes.empty()) ms.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  pic.LoadFromStream(&ms);
}

// The message LoadFromStream raises, or "" when it loads.
std::string LoadError(THTMLPicture& pic, const std::string& bytes) {
  try {
    LoadBytes(pic, bytes);
  } catch (const Exception& e) {
    // Only Exception-derived errors are caught here; anything else escapes to the test framework.
    return e.what();
  }
  return "";
}

TColor PixelAt(TBitmap& b, int x, int y) { return b.Canvas()->Pixels(x, y); }

}  // namespace

TEST(HTMLPicture, ThreeFrameGifCountsDecodesAndPlacesEachFrame) {
  TempFolder dir;
  THTMLPicture pic;
  int changes = 0, frameChanges = 0;
  pic.OnChange = [&](TObject*) { ++changes; };
  pic.OnFrameChange = [&](TObject*) { ++frameChanges; };
  LoadBytes(pic, MakeThreeFrameGif(dir, "anim.gif"));
  // Loading fires OnChange exactly once for the whole three-frame file.
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(pic.Empty());
  EXPECT_TRUE(pic.IsGIF());
  EXPECT_EQ(pic.FrameCount(), 3);
  EXPECT_EQ(pic.Width(), 8);
  EXPECT_EQ(pic.Height(), 6);
  // Width and Height follow the current frame, 8×6 before any SetFrame, while MaxWidth and
  // MaxHeight keep the 10×7 logical screen.
  EXPECT_EQ(pic.MaxWidth(), 10);
  EXPECT_EQ(pic.MaxHeight(), 7);
  EXPECT_EQ(pic.GetFrameTime(1), 20);
  EXPECT_EQ(pic.GetFrameTime(2), 30);
  EXPECT_EQ(pic.GetFrameTime(3), 10);
  // Frame numbers run from 1 to FrameCount; 0 and 4 fall outside and give -1 rather than raising.
  EXPECT_EQ(pic.GetFrameTime(0), -1);
  EXPECT_EQ(pic.GetFrameTime(4), -1);

  pic.SetFrame(2);
  EXPECT_EQ(frameChanges, 1);
  EXPECT_EQ(pic.Frame(), 2);
  // Frame 2 sits at offset (2,1) and is 4×3, so only Width and Height change while MaxWidth stays
  // 10.
  EXPECT_EQ(pic.FrameXPos(), 2);
  EXPECT_EQ(pic.FrameYPos(), 1);
  EXPECT_EQ(pic.Width(), 4);
  EXPECT_EQ(pic.Height(), 3);
  EXPECT_EQ(pic.MaxWidth(), 10);
  // The frame drawn is frame 2's: blue.
  TBitmap b(20, 20);
  pic.Draw(b.Canvas(), TRect(0, 0, 20, 20));
  // Draw puts the frame at the rectangle's corner in its own 4×3 size, not at its offset, so (1,1)
  // is blue and (5,1), past the 4 columns, keeps the bitmap's white.
  EXPECT_EQ(PixelAt(b, 1, 1), clBlue);
  EXPECT_EQ(PixelAt(b, 5, 1), clWhite);

  // Past the last frame only the header is left to decode.
  try {
    pic.SetFrame(4);
    ADD_FAILURE() << "frame 4 decoded";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Could not load image", 0), 0u) << e.what();
  }
  EXPECT_EQ(pic.Width(), 0);

  pic.SetFrame(3);
  // FrameNext from the last frame wraps to 1, and FramePrev from 1 wraps back to FrameCount.
  pic.FrameNext();
  EXPECT_EQ(pic.Frame(), 1);
  pic.FramePrev();
  EXPECT_EQ(pic.Frame(), 3);
}

TEST(HTMLPicture, FramesAreFoundByBlocksNotByBytesThatLookLikeThem) {
  TempFolder dir;
  std::string gif = MakeThreeFrameGif(dir, "anim.gif");
  // A comment extension whose text reads like a graphic control extension and an image descriptor.
  const std::string fake = "\x21\xF9\x04\x01\x07\x01\x01\x01\x2C\x05\x01\x05\x01\x02\x01\x02\x01";
  // Builds a comment extension: introducer and label, one length byte, the fake bytes as its
  // single sub-block, then the zero terminator. Inserted before the first real graphic control
  // extension, it is what a plain byte scan would meet first.
  const std::string comment = "\x21\xFE" + std::string(1, char(fake.size())) + fake + std::string(1, '\0');
  size_t first = gif.find("\x21\xF9");
  ASSERT_NE(first, std::string::npos);
  gif.insert(first, comment);
  THTMLPicture pic;
  LoadBytes(pic, gif);
  // Count, first delay, frame 3's offset and width all match the unmodified file, so the comment's
  // contents were skipped as one block.
  EXPECT_EQ(pic.FrameCount(), 3);
  EXPECT_EQ(pic.GetFrameTime(1), 20);
  pic.SetFrame(3);
  EXPECT_EQ(pic.FrameXPos(), 0);
  EXPECT_EQ(pic.Width(), 8);

  // A GIF without graphic control extensions has no frames and is decoded whole.
  RunIn(dir, "convert -size 5x4 xc:red p0.gif && gifsicle --no-warnings p0.gif > plain.gif");
  std::string plain = dir.Read("plain.gif");
  ASSERT_EQ(plain.find("\x21\xF9"), std::string::npos);
  THTMLPicture still;
  LoadBytes(still, plain);
  // FrameCount 0 marks a GIF without frames, unlike the -1 of a bitmap; the size is the whole
  // image's and Step never moves.
  EXPECT_EQ(still.FrameCount(), 0);
  EXPECT_EQ(still.Width(), 5);
  EXPECT_EQ(still.MaxWidth(), still.Width());
  EXPECT_FALSE(still.Step());
}

// Each step of a picture of frames a hundredth of a second long moves on by a frame, from the
// last frame back to the first. (What the steps cost is bench/'s to measure; a step that never
// ended would hang, which CTest's limit ends.)
TEST(HTMLPicture, ThousandsOfFramesAreCountedAndSteppedThroughTheEnd) {
  TempFolder dir;
  RunIn(dir, "convert -size 2x2 xc:red r.gif && convert -size 2x2 xc:blue b.gif && "
             "gifsicle --no-warnings --delay 1 $(for i in $(seq 1500); do echo r.gif b.gif; done) > many.gif");
  THTMLPicture pic;
  LoadBytes(pic, dir.Read("many.gif"));
  EXPECT_EQ(pic.FrameCount(), 3000);
  // Jumps straight to frame 2999; its 2×2 size is checked before and after the steps.
  pic.SetFrame(2999);
  EXPECT_EQ(pic.Width(), 2);
  std::vector<int> shown;
  for (int i = 0; i < 20; ++i)
    if (pic.Step()) shown.push_back(pic.Frame());
  ASSERT_GE(shown.size(), 3u);
  // From 2999 the first move lands on 3000, the next wraps to 1 and each later move adds one, so
  // shown[i] equals i from index 1 on.
  EXPECT_EQ(shown[0], 3000);
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i], int(i)) << i;
  EXPECT_EQ(pic.Width(), 2);
}

TEST(HTMLPicture, StepFollowsTheFrameDelaysInTenthsOfASecond) {
  TempFolder dir;
  RunIn(dir, "convert -size 3x3 xc:red r.gif && convert -size 3x3 xc:blue b.gif && "
             "gifsicle --no-warnings --delay 20 r.gif --delay 30 b.gif > two.gif");
  THTMLPicture pic;
  LoadBytes(pic, dir.Read("two.gif"));
  ASSERT_EQ(pic.FrameCount(), 2);
  std::vector<int> frames;
  for (int i = 0; i < 8; ++i) {
    bool moved = pic.Step();
    // Stores the frame negated when the step moved and as is when it stayed, so one vector shows
    // both when a move happened and where it went.
    frames.push_back(pic.Frame() * (moved ? -1 : 1));
  }
  // Steps count from -1: frame 2 at the fourth step (20 >= 20), frame 1 again at 50.
  EXPECT_EQ(frames, (std::vector<int>{1, 1, 1, -2, 2, 2, -1, 1}));

  THTMLPicture bmp;
  LoadBytes(bmp, MakeTwoTone(dir, "p.bmp", 4, 4, 2, "red", "blue"));
  EXPECT_FALSE(bmp.Step());
  // A bitmap is not animated: FrameCount is -1 rather than 0, and frame times are -1.
  EXPECT_EQ(bmp.FrameCount(), -1);
  EXPECT_EQ(bmp.GetFrameTime(1), -1);

  THTMLPictureCache cache;
  // AddPicture returns a picture held by the cache, into which Assign copies the loaded one;
  // Animate's results over ten calls are summed, so any move of the GIF counts.
  cache.AddPicture()->Assign(&pic);
  cache.AddPicture()->Assign(&bmp);
  int moved = 0;
  for (int i = 0; i < 10; ++i) moved += cache.Animate();
  EXPECT_GT(moved, 0);
}

TEST(HTMLPicture, ADamagedFrameDrawsNothingAndTheAnimationGoesOn) {
  TempFolder dir;
  RunIn(dir, "convert -size 3x3 xc:red r.gif && convert -size 3x3 xc:blue b.gif && "
             "gifsicle --no-warnings --delay 20 r.gif --delay 30 b.gif > two.gif");
  const std::string two = dir.Read("two.gif");
  // Searches again past the first graphic control extension to find the second frame's.
  const size_t second = two.find("\x21\xF9\x04", two.find("\x21\xF9\x04") + 1);
  ASSERT_NE(second, std::string::npos);
  // Two frames whose image data the decoder refuses.
  const unsigned char badData[] = {
      0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x04, 0x00, 0x04, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff,
      0xff, 0xff, 0x21, 0xff, 0x0b, 0x4e, 0x45, 0x54, 0x53, 0x43, 0x41, 0x50, 0x45, 0x32, 0x2e, 0x30, 0x03,
      0x01, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x04, 0x0a, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00,
      0x04, 0x00, 0x04, 0x00, 0x00, 0x02, 0x02, 0x4c, 0x01, 0x00, 0x21, 0xf9, 0x04, 0x04, 0x14, 0x00, 0x00,
      0x00, 0x2c, 0x01, 0x00, 0x01, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x02, 0x4c, 0x01, 0x00, 0x3b};
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"second frame cut short", two.substr(0, second + 8 + 10 + 1)},
      {"no frame decodes", std::string(reinterpret_cast<const char*>(badData), sizeof badData)},
  };
  TBitmap target;
  target.SetSize(4, 4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    THTMLPicture pic;
    // Whether loading raises is not checked and the message is dropped; both cases must still
    // report two frames.
    LoadError(pic, c.bytes);
    ASSERT_EQ(pic.FrameCount(), 2);
    bool moved = false;
    // A step onto a frame that cannot be decoded raises nothing, and the animation goes on.
    EXPECT_NO_THROW(for (int i = 0; i < 8; ++i) moved = pic.Step() || moved);
    EXPECT_TRUE(moved);
    EXPECT_NO_THROW(pic.Draw(target.Canvas(), TRect(0, 0, 4, 4)));
  }
}

TEST(HTMLPicture, BadPicturesRaiseTheLoadErrorsAndDrawNothing) {
  TempFolder dir;
  std::string gif = MakeThreeFrameGif(dir, "anim.gif");
  std::string bmp = MakeTwoTone(dir, "p.bmp", 16, 12, 6, "red", "blue");
  // 12000 x 9000 (108 megapixels) in the logical screen and the first image descriptor.
  std::string huge = gif;
  // Bytes 6 to 9 are the logical screen's width and height; past the first ',' separator, bytes 5
  // to 8 are the image descriptor's width and height.
  huge[6] = huge[7] = huge[8] = huge[9] = '\x60';
  size_t desc = huge.find(',');
  huge[desc + 5] = '\xE0';
  huge[desc + 6] = '\x2E';
  huge[desc + 7] = '\x28';
  huge[desc + 8] = '\x23';
  std::string damaged = bmp;
  // Overwrites 26 bytes from offset 14, leaving the first 14 bytes as they were.
  for (size_t i = 14; i < 40; ++i) damaged[i] = '\xEE';

  const std::string invalid = "Could not load image. Invalid format";
  struct Case {
    const char* what;
    std::string bytes;
  };
  for (const Case& c : {Case{"empty", ""}, Case{"text", "just some words"}, Case{"cut GIF", gif.substr(0, 40)},
                        Case{"GIF8 only", "GIF8"}, Case{"damaged bitmap", damaged}, Case{"108 megapixels", huge},
                        Case{"header", gif.substr(0, 13)}}) {
    THTMLPicture pic;
    // Every case, from empty input to the oversized picture, must raise the very same message.
    EXPECT_EQ(LoadError(pic, c.bytes), invalid) << c.what;
    // A failed load leaves the picture non-empty but 0 wide, and drawing it leaves the white pixel
    // untouched.
    EXPECT_FALSE(pic.Empty()) << c.what;
    EXPECT_EQ(pic.Width(), 0) << c.what;
    TBitmap b(8, 8);
    pic.Draw(b.Canvas(), TRect(0, 0, 8, 8));
    EXPECT_EQ(PixelAt(b, 3, 3), clWhite) << c.what;
  }
  THTMLPicture four;
  EXPECT_EQ(LoadError(four, "GIF8"), invalid);
  // Four bytes that begin a GIF signature are not enough for IsGIF.
  EXPECT_FALSE(four.IsGIF());

  // Files: content decides, whatever the name says; a missing or bad file only empties.
  dir.Write("really-a-bitmap.gif", bmp);
  dir.Write("bad.bmp", damaged);
  THTMLPicture fromFile;
  // The .gif name holds bitmap bytes, yet the load succeeds at 16 wide: the format comes from the
  // content.
  fromFile.LoadFromFile(dir.FileS("really-a-bitmap.gif"));
  EXPECT_FALSE(fromFile.Empty());
  EXPECT_EQ(fromFile.Width(), 16);
  for (const char* name : {"missing.gif", "bad.bmp"}) {
    // Neither a missing file nor damaged contents raise here; each only empties the picture.
    fromFile.LoadFromFile(dir.FileS(name));
    EXPECT_TRUE(fromFile.Empty()) << name;
  }
  fromFile.LoadFromFile(dir.FileS(""));
  EXPECT_TRUE(fromFile.Empty());
}

TEST(HTMLPicture, DrawsUprightInItsOwnSizeOrStretched) {
  TempFolder dir;
  THTMLPicture pic;
  LoadBytes(pic, MakeTwoTone(dir, "p.bmp", 16, 12, 6, "red", "blue"));
  TBitmap b(60, 60);
  // Unstretched, the 16×12 picture lands at (2,3) in its own size: columns 2 to 17, rows 3 to 8
  // red and 9 to 14 blue; column 18 and row 15 stay white although the rectangle reaches further.
  pic.Draw(b.Canvas(), TRect(2, 3, 50, 50));
  EXPECT_EQ(PixelAt(b, 2, 3), clRed);
  EXPECT_EQ(PixelAt(b, 17, 8), clRed);
  EXPECT_EQ(PixelAt(b, 17, 9), clBlue);
  EXPECT_EQ(PixelAt(b, 17, 14), clBlue);
  EXPECT_EQ(PixelAt(b, 18, 14), clWhite);
  EXPECT_EQ(PixelAt(b, 17, 15), clWhite);

  pic.SetStretch(true);
  TBitmap s(60, 60);
  // Stretched into the 32×24 rectangle at (10,10), each source pixel covers 2×2: red rows 10 to
  // 21, blue rows 22 to 33, column 41 last painted, column 42 and row 34 white.
  pic.Draw(s.Canvas(), TRect(10, 10, 42, 34));
  EXPECT_EQ(PixelAt(s, 10, 10), clRed);
  EXPECT_EQ(PixelAt(s, 41, 21), clRed);
  EXPECT_EQ(PixelAt(s, 41, 22), clBlue);
  EXPECT_EQ(PixelAt(s, 41, 33), clBlue);
  EXPECT_EQ(PixelAt(s, 42, 33), clWhite);
  EXPECT_EQ(PixelAt(s, 41, 34), clWhite);
}

TEST(HTMLPicture, AssignCopiesPicturesAndEmptiesForOtherSources) {
  TempFolder dir;
  THTMLPicture src;
  LoadBytes(src, MakeThreeFrameGif(dir, "anim.gif"));
  src.SetFrame(2);
  src.SetID(u"FILE://x.gif");
  src.SetStretch(true);
  THTMLPicture dst;
  int changes = 0;
  dst.OnChange = [&](TObject*) { ++changes; };
  // Assign copies the current frame and offset, ID, stretch flag and frame count, firing OnChange
  // once.
  dst.Assign(&src);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(dst.Empty());
  EXPECT_EQ(dst.Frame(), 2);
  EXPECT_EQ(dst.FrameXPos(), 2);
  EXPECT_EQ(dst.ID(), u"FILE://x.gif");
  EXPECT_TRUE(dst.Stretch());
  EXPECT_EQ(dst.FrameCount(), 3);
  TMemoryStream saved;
  dst.SaveToStream(&saved);
  TMemoryStream orig;
  src.SaveToStream(&orig);
  // Equal saved sizes show the copy carries the source's picture data.
  EXPECT_EQ(saved.Size(), orig.Size());

  // An empty picture copies as an empty picture.
  THTMLPicture blank, copy;
  EXPECT_NO_THROW(copy.Assign(&blank));
  EXPECT_TRUE(copy.Empty());

  TBitmap bitmap(4, 4);
  int frameChanges = 0;
  dst.OnFrameChange = [&](TObject*) { ++frameChanges; };
  // Assigning a TBitmap raises nothing; it empties the picture and fires OnFrameChange once.
  EXPECT_NO_THROW(dst.Assign(&bitmap));
  EXPECT_TRUE(dst.Empty());
  EXPECT_EQ(dst.Width(), 0);
  EXPECT_EQ(frameChanges, 1);
  dst.Assign(nullptr);
  EXPECT_TRUE(dst.Empty());
  EXPECT_EQ(dst.Width(), 0);
  TMemoryStream none;
  dst.SaveToStream(&none);
  // An empty picture saves zero bytes.
  EXPECT_EQ(none.Size(), 0);
}

TEST(HTMLPicture, UrlsLoadOnlyFromResourcesAndFiles) {
  TempFolder dir;
  // Being static, the bytes outlive this function, whose RegisterResource calls receive only a
  // pointer and a size.
  static std::string resBytes;
  resBytes = MakeTwoTone(dir, "p.bmp", 7, 5, 2, "red", "blue");
  ASSERT_TRUE(RegisterResource(RT_RCDATA, u"PICTEST_LOGO", resBytes.data(), DWORD(resBytes.size())));
  ASSERT_TRUE(RegisterResource(RT_RCDATA, MAKEINTRESOURCE(4711), resBytes.data(), DWORD(resBytes.size())));

  THTMLPicture pic;
  // Scheme and resource name match regardless of case, and ID keeps the URL as written.
  pic.LoadFromURL(u"res://PicTest_Logo");
  EXPECT_EQ(pic.ID(), u"res://PicTest_Logo");
  EXPECT_EQ(pic.Width(), 7);

  THTMLPicture missing;
  missing.LoadFromURL(u"RES://NO_SUCH_PICTURE");
  EXPECT_TRUE(missing.Empty());
  // An unknown resource URL only empties the picture, while an unknown numeric ID raises
  // EResNotFound.
  EXPECT_THROW(missing.LoadFromResourceID(HInstance, 4712), EResNotFound);
  missing.LoadFromResourceID(HInstance, 4711);
  EXPECT_EQ(missing.Height(), 5);

  dir.Write("pic.bmp", resBytes);
  THTMLPicture file;
  file.LoadFromURL(u"File://" + dir.FileS("pic.bmp"));
  EXPECT_EQ(file.Width(), 7);
  THTMLPicture bare;
  // A file URL without a path keeps it as ID and leaves the picture empty.
  bare.LoadFromURL(u"FILE://");
  EXPECT_EQ(bare.ID(), u"FILE://");
  EXPECT_TRUE(bare.Empty());

  // Network addresses: nothing is fetched.
  THTMLPicture net;
  net.LoadFromURL(u"http://127.0.0.1:9/a.gif");
  // With default asynchronous loading, an http URL leaves the picture Busy with an empty ID; a
  // second request keeps it Busy and empty.
  EXPECT_TRUE(net.Busy());
  EXPECT_EQ(net.ID(), u"");
  net.LoadFromURL(u"http://127.0.0.1:9/b.gif");
  EXPECT_TRUE(net.Busy());
  EXPECT_TRUE(net.Empty());
  THTMLPicture sync;
  sync.SetAsynch(false);
  // Synchronously, the URL is stored as ID, the picture is not Busy and nothing is loaded.
  sync.LoadFromURL(u"https://example.invalid/c.png");
  EXPECT_EQ(sync.ID(), u"https://example.invalid/c.png");
  EXPECT_FALSE(sync.Busy());
  EXPECT_TRUE(sync.Empty());

  UnregisterResource(RT_RCDATA, u"PICTEST_LOGO");
  UnregisterResource(RT_RCDATA, MAKEINTRESOURCE(4711));
}

TEST(HTMLPictureCache, FindsByExactIdAndOwnsItsPictures) {
  THTMLPictureCache cache;
  THTMLPicture* a = cache.AddPicture();
  a->SetID(u"FILE://a.gif");
  THTMLPicture* b = cache.AddPicture();
  b->SetID(u"FILE://b.gif");
  EXPECT_EQ(cache.FindPicture(u"FILE://b.gif"), b);
  // IDs compare exactly, so another case finds nothing.
  EXPECT_EQ(cache.FindPicture(u"file://b.gif"), nullptr);
  EXPECT_EQ(cache.GetPicture(0), a);
  // With two pictures, index 2 is out of range and raises EListError.
  EXPECT_THROW(cache.GetPicture(2), EListError);
  auto* c = new THTMLPicture;
  // The test never deletes c; it is left to the cache from here on.
  cache.SetPicture(0, c);
  EXPECT_EQ(cache.GetPicture(0), c);
  // No picture here has frames, so Animate reports no movement.
  EXPECT_FALSE(cache.Animate());
  cache.ClearPictures();
  EXPECT_EQ(cache.Count(), 0);
}

TEST(PictureContainer, FindsNamesIgnoringCaseAndCopiesItems) {
  TempFolder dir;
  TPictureContainer container(nullptr);
  EXPECT_EQ(container.Items()->GetOwner(), &container);
  TPictureItem* first = container.Items()->Add();
  first->SetName(u"Logo");
  first->SetTag(5);
  LoadBytes(*first->Picture(), MakeTwoTone(dir, "p.bmp", 6, 4, 2, "red", "blue"));
  TPictureItem* second = container.Items()->Add();
  second->SetName(u"LOGO");
  // Names compare without case and the first item in list order wins, so all three spellings find
  // the first item, not the later "LOGO".
  for (const char16_t* name : {u"Logo", u"LOGO", u"lOgO"}) EXPECT_EQ(container.FindPicture(name), first->Picture());
  EXPECT_EQ(container.FindPicture(u"Logo2"), nullptr);

  EXPECT_EQ(container.Version(), u"1.0.0.0");
  container.SetVersion(u"2.0.0.0");
  EXPECT_EQ(container.Version(), u"1.0.0.0");

  TPictureContainer other(nullptr);
  // SetItems copies the items: names, tags and picture data match, but the pictures are separate
  // objects.
  other.SetItems(container.Items());
  ASSERT_EQ(other.Items()->Count(), 2);
  EXPECT_EQ(other.Items()->GetItem(0)->Name(), u"Logo");
  EXPECT_EQ(other.Items()->GetItem(0)->Tag(), 5);
  EXPECT_EQ(other.FindPicture(u"logo")->Width(), 6);
  EXPECT_TRUE(other.Items()->GetItem(1)->Picture()->Empty());
  EXPECT_NE(other.FindPicture(u"logo"), first->Picture());

  // Insert(0) places the new item ahead of the rest, so its name now wins every lookup.
  TPictureItem* inserted = other.Items()->Insert(0);
  inserted->SetName(u"logo");
  EXPECT_EQ(other.FindPicture(u"LOGO"), inserted->Picture());
  // SetItem copies the other container's item into slot 0, tag included.
  other.Items()->SetItem(0, container.Items()->GetItem(0));
  EXPECT_EQ(other.Items()->GetItem(0)->Tag(), 5);

  TStringList notAnItem;
  // Assigning anything but a picture item raises EInvalidCast.
  EXPECT_THROW(first->Assign(&notAnItem), EInvalidCast);
  EXPECT_FALSE(container.Items()->Animate());
}
