// The image picker: filling from a folder, the selection rules, keys, wheel and Enter in the
// open list, and the chosen picture in the edit.

#include <gtest/gtest.h>

#include <filesystem>

#include "dropdowns/AdvImagePickerDropDown.h"
#include "dropdowns/demo/DropDownsDemo.h"
#include "platform/ui/Forms.h"
#include "testing/PictureFixtures.h"
#include "testing/TempFolder.h"
#include "testing/TestSupport.h"

namespace {

// Builds a borderless 400x400 form holding one focused picker and counts every OnSelect and
// OnChange it raises. A new fixture is built per test or per case, so the counters start at zero.
struct PickerFixture {
  TForm form{nullptr};
  TAdvImagePickerDropDown* dd;
  int selects = 0, changes = 0;
  PickerFixture() {
    form.SetBorderStyle(bsNone);
    form.SetBounds(100, 100, 400, 400);
    dd = new TAdvImagePickerDropDown(&form);
    dd->SetParent(&form);
    dd->SetBounds(100, 40, 120, 40);
    dd->SetTabStop(true);
    dd->OnSelect = [this](TObject*) { ++selects; };
    dd->OnChange = [this](TObject*) { ++changes; };
    // The form is shown and its messages pumped before SetFocus, so the picker is visible when it
    // asks for focus. The second pump delivers the focus change before any key is sent.
    form.Show();
    ProcessPendingEvents();
    dd->SetFocus();
    ProcessPendingEvents();
  }
  // Items with the given captions, each a small bitmap of its own colour.
  void Fill(int Count) {
    // Captions repeat every nine items through i % 9. With Fill(9), Blue at 1 and Black at 2 both
    // start with B, which the type-ahead case relies on.
    static const char16_t* names[] = {u"Apple", u"Blue", u"Black", u"Cyan", u"Dark", u"Ebony", u"Fern", u"Gold", u"Grey"};
    for (int i = 0; i < Count; ++i) {
      TImageItem* item = dd->Items()->Add();
      item->SetCaption(names[i % 9]);
      // ImageIndex equals the item's position, so SetImageIndex(3) finds item 3 in the selection
      // rules.
      item->SetImageIndex(i);
      TBitmap b;
      b.SetSize(8, 8);
      // Item i is filled with 0x10 * (i + 1), so item 1 is 0x20; the centred-picture case reads
      // that colour back.
      b.Canvas()->Brush()->SetColor(static_cast<TColor>(0x10 * (i + 1)));
      b.Canvas()->FillRect(TRect(0, 0, 8, 8));
      item->Image()->SetGraphic(&b);
    }
  }
  // Keys go to the item selector while the list is open, and otherwise to the picker itself.
  TWinControl* target() { return dd->DroppedDown() ? static_cast<TWinControl*>(dd->ItemSelector()) : dd; }
  void Key(Word K) {
    TWinControl* t = target();
    SimulateKeyDown(t, K);
    // A key such as Escape or Enter may close the list on key-down and hide the selector. The
    // release is then sent to the picker, so the key-up is not lost on a hidden control.
    SimulateKeyUp(t->Showing() ? t : static_cast<TWinControl*>(dd), K);
    ProcessPendingEvents();
  }
};

}  // namespace

TEST(ImagePickerDropDown, AddImagesFromFolderTakesMatchingEntriesInNameOrder) {
  // The picture is generated in make and copied into dir, so the generator's own file is never
  // among the entries scanned.
  TempFolder make, dir;
  MakeTwoTone(make, "p.png", 16, 12, 6, "red", "blue");
  const std::string png = make.Read("p.png");
  dir.Write("Blue.PNG", png);
  dir.Write("alpha.png", png);
  // Named .png, but its bytes are no decodable picture; every case expects it listed by name with
  // no picture.
  dir.Write("corrupt.png", "\x89PNG\r\n\x1a\nnot really a picture");
  dir.Write("readme.txt", "text");
  // A directory whose name matches the mask; the cases expect it captioned but without a picture.
  std::filesystem::create_directory(dir.File("folder.png"));
  String folder = UTF8ToString(dir.Path());
  String backslashed = folder;
  // The same folder written with backslashes, so one case checks that either separator works in
  // the spec.
  std::replace(backslashed.begin(), backslashed.end(), u'/', u'\\');

  struct Case {
    String spec;
    std::vector<String> captions;
    std::vector<bool> pictures;
  };
  // Expected captions are in code-unit order, so Blue.PNG comes before alpha.png. The mask A*.PnG
  // still matches alpha.png, which shows that matching ignores case while ordering does not. A
  // mask with no match and a missing folder both leave the list empty.
  const Case cases[] = {
      {folder + u"/*.png", {u"Blue.PNG", u"alpha.png", u"corrupt.png", u"folder.png"}, {true, true, false, false}},
      {folder + u"/*.*", {u"Blue.PNG", u"alpha.png", u"corrupt.png", u"folder.png", u"readme.txt"},
       {true, true, false, false, false}},
      {backslashed + u"\\A*.PnG", {u"alpha.png"}, {true}},
      {folder + u"/?lue.png", {u"Blue.PNG"}, {true}},
      {folder + u"/*.jpg", {}, {}},
      {folder + u"/missing/*.*", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.spec));
    PickerFixture f;
    f.dd->AddImagesFromFolder(c.spec, true);
    ASSERT_EQ(f.dd->Items()->Count(), static_cast<int>(c.captions.size()));
    for (size_t i = 0; i < c.captions.size(); ++i) {
      TImageItem* item = f.dd->Items()->Items(static_cast<int>(i));
      EXPECT_EQ(item->Caption(), c.captions[i]);
      TGraphic* g = item->Image()->Graphic();
      // An entry has a picture only when its graphic exists and is not empty.
      EXPECT_EQ(g != nullptr && !g->Empty(), c.pictures[i]) << i;
      if (c.pictures[i]) {
        // 16 and 12 are the sizes the picture was generated with.
        EXPECT_EQ(g->Width(), 16);
        EXPECT_EQ(g->Height(), 12);
      }
    }
  }
  // Without captions the items stay uncaptioned.
  PickerFixture f;
  // With false, the files still become items, but their captions stay empty.
  f.dd->AddImagesFromFolder(folder + u"/*.png", false);
  EXPECT_EQ(f.dd->Items()->Items(0)->Caption(), u"");
}

namespace {

// The PNG's header rewritten to declare Width x Height pixels, its checksum made good again.
std::string PngDeclaring(std::string png, uint32_t Width, uint32_t Height) {
  // Writes v big-endian, most significant byte first, as PNG stores its integers.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>(v >> (24 - 8 * i));
  };
  // PNG layout: an 8-byte signature, a 4-byte chunk length, the chunk type at 12..15, and the IHDR
  // data from 16, width first and height next.
  put32(16, Width);
  put32(20, Height);
  // Standard CRC-32: start at all ones, use the reflected polynomial bit by bit, and invert at the
  // end. It covers the 4 type bytes and 13 data bytes, 12..28. 0u - (crc & 1u) is all ones only
  // when the low bit is set, so the polynomial is XORed in only then.
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 12; i < 29; ++i) {  // the chunk's type and data
    crc ^= static_cast<uint8_t>(png[i]);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  // The checksum follows the 13 data bytes at 29, inverted.
  put32(29, ~crc);
  return png;
}

}  // namespace

TEST(ImagePickerDropDown, PicturesThatCannotBeReadGiveItemsWithoutAPicture) {
  TempFolder make, dir;
  MakeTwoTone(make, "p.png", 16, 12, 6, "red", "blue");
  const std::string png = make.Read("p.png");
  // The offsets above are valid only if the first chunk is IHDR.
  ASSERT_EQ(png.substr(12, 4), "IHDR");
  dir.Write("a-good.png", PngDeclaring(png, 16, 12));  // the rewrite itself keeps a readable picture
  // Its checksum is valid, so only the declared size sets it apart from the good file.
  dir.Write("b-huge.png", PngDeclaring(png, 60000, 60000));
  dir.Write("c-truncated.png", png.substr(0, png.size() / 2));
  dir.Write("d-empty.png", "");
  PickerFixture f;
  f.dd->AddImagesFromFolder(UTF8ToString(dir.Path()) + u"/*.png", true);
  ASSERT_EQ(f.dd->Items()->Count(), 4);
  for (int i = 0; i < 4; ++i) {
    TGraphic* g = f.dd->Items()->Items(i)->Image()->Graphic();
    // The letter prefixes fix the name order, so only index 0, a-good, is expected to carry a
    // picture.
    EXPECT_EQ(g != nullptr && !g->Empty(), i == 0) << StringToUTF8(f.dd->Items()->Items(i)->Caption());
  }
}

TEST(ImagePickerDropDown, MaskMatchingIgnoresCaseAndBacktracksLinearly) {
  struct Case {
    const char16_t *name, *mask;
    bool match;
  };
  // '?' needs exactly one character, so "a" fails "a?". *.* accepts a name with no dot. "abcabd"
  // against "*abd" needs the star to retry after the partial match at "abc".
  const Case cases[] = {{u"a.PNG", u"*.png", true},   {u"a.png.txt", u"*.png", false}, {u"noext", u"*.*", true},
                        {u"abcabd", u"*abd", true},   {u"ab", u"a?", true},            {u"a", u"a?", false},
                        {u"xyz", u"x*y*z*", true},    {u"xyz", u"x*q", false}};
  for (const Case& c : cases) EXPECT_EQ(MatchesFileMask(c.name, c.mask), c.match) << String(c.name).size();
  // A long name against a mask of many stars takes no time to refuse.
  EXPECT_FALSE(MatchesFileMask(String(20000, u'a'), u"*a*a*a*a*a*a*a*a*b"));
}

TEST(ImagePickerDropDown, SelectionRulesAndEvents) {
  PickerFixture f;
  f.Fill(4);
  // A first selection raises each event once.
  f.dd->SetItemIndex(2);
  EXPECT_EQ(f.dd->ImageIndex(), 2);
  EXPECT_EQ(f.selects, 1);
  EXPECT_EQ(f.changes, 1);
  // 4 equals Count here, one past the last item, so it is ignored like the repeat below.
  f.dd->SetItemIndex(4);  // Count: nothing
  f.dd->SetItemIndex(2);  // the current one: nothing
  EXPECT_EQ(f.selects, 1);
  f.dd->SetImageIndex(7);  // no item has it: no selection, both events
  EXPECT_EQ(f.dd->ItemIndex(), -1);
  EXPECT_EQ(f.selects, 2);
  EXPECT_EQ(f.changes, 2);
  f.dd->SetImageIndex(3);
  EXPECT_EQ(f.dd->ItemIndex(), 3);
  // Counting selects: 164 gives 1, 171 gives 2, 175 gives 3, and this line gives 4.
  f.dd->SetItemIndex(-5);  // any negative value is no selection
  EXPECT_EQ(f.dd->ItemIndex(), -1);
  EXPECT_EQ(f.dd->ImageIndex(), -1);
  EXPECT_EQ(f.selects, 4);
}

TEST(ImagePickerDropDown, UpAndDownMoveByAWholeRowInTheOpenList) {
  // Nine items in three columns make three full rows. Seven items leave the last row with only
  // index 6.
  for (int count : {9, 7}) {
    SCOPED_TRACE(count);
    PickerFixture f;
    f.Fill(count);
    f.dd->SetColumns(3);
    f.dd->SetItemIndex(4);
    f.Key(VK_F4);
    ASSERT_TRUE(f.dd->DroppedDown());
    f.Key(VK_DOWN);
    // From 4 (row 1, column 1), Down reaches 7 with nine items. With seven items there is no 7, so
    // the choice stays at 4.
    EXPECT_EQ(f.dd->ItemIndex(), count == 9 ? 7 : 4);
    EXPECT_TRUE(f.dd->DroppedDown());
    f.Key(VK_UP);
    // Up goes one row back: 7 to 4 with nine items, and 4 to 1 with seven.
    EXPECT_EQ(f.dd->ItemIndex(), count == 9 ? 4 : 1);
    // Escape goes back to the item of the opening.
    f.Key(VK_ESCAPE);
    EXPECT_FALSE(f.dd->DroppedDown());
    EXPECT_EQ(f.dd->ItemIndex(), 4);
  }
}

TEST(ImagePickerDropDown, EscapeRestoresNoSelectionAndTypeAheadFindsCaptions) {
  PickerFixture f;
  f.Fill(9);
  f.Key(VK_F4);
  // F5 between letters must not break the typed prefix: B, L and A together make "Bla", whose
  // first match is Black at index 2.
  f.Key('B');
  f.Key(VK_F5);
  f.Key('L');
  f.Key('A');
  EXPECT_EQ(f.dd->ItemIndex(), 2);
  EXPECT_TRUE(f.dd->DroppedDown());
  f.Key(VK_ESCAPE);
  // The list opened with no selection, so Escape returns to -1 even though type-ahead chose an
  // item.
  EXPECT_EQ(f.dd->ItemIndex(), -1);
}

TEST(ImagePickerDropDown, EnterOnTheHotItemSelectsItOnce) {
  PickerFixture f;
  f.Fill(5);
  f.Key(VK_F4);
  // Each -120 is one notch down. Two notches leave item 1 hot, while the selects count below shows
  // the wheel chose nothing.
  SimulateMouseWheel(f.dd->ItemSelector(), -120, 10, 10);
  SimulateMouseWheel(f.dd->ItemSelector(), -120, 10, 10);
  EXPECT_EQ(f.dd->ItemSelector()->ItemHot(), 1);
  f.Key(VK_RETURN);
  EXPECT_FALSE(f.dd->DroppedDown());
  EXPECT_EQ(f.dd->ItemIndex(), 1);
  EXPECT_EQ(f.selects, 1);
  // Closed, the wheel steps the choice without opening.
  SimulateMouseWheel(f.dd, -120, 10, 10);
  EXPECT_FALSE(f.dd->DroppedDown());
  EXPECT_EQ(f.dd->ItemIndex(), 2);
}

TEST(ImagePickerDropDown, TheChosenPictureShowsCentredInTheEdit) {
  PickerFixture f;
  f.Fill(3);
  f.dd->SetItemIndex(1);
  ProcessPendingEvents();
  auto bmp = RenderControl(f.dd);
  // cx is the middle of the edit between x = 2 and the left of the drop-down button, less 3. cy is
  // the vertical middle. Item 1's 8-pixel picture is 0x20, so 8 pixels to the left falls outside
  // it.
  const int cx = (2 + f.dd->Width() - f.dd->DropDownButtonWidth() - 3) / 2, cy = f.dd->Height() / 2;
  EXPECT_EQ(PixelColor(*bmp, cx, cy), 0x20);
  EXPECT_NE(PixelColor(*bmp, cx - 8, cy), 0x20);
}

TEST(ImagePickerDropDown, DemoPickersChooseByKeysAndReportInTheStatusLine) {
  TDropDownsDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  // The detail drop-down: open, down twice, Enter.
  TAdvDetailDropDown* detail = form.DetailDropDown();
  detail->SetFocus();
  ProcessPendingEvents();
  SimulateKeyStroke(detail, VK_F4);
  ProcessPendingEvents();
  ASSERT_TRUE(detail->DroppedDown());
  SimulateKeyStroke(detail->ItemSelector(), VK_DOWN);
  SimulateKeyStroke(detail->ItemSelector(), VK_DOWN);
  // Enter closes the list on key-down, so its release is sent to the drop-down, as the fixture's
  // Key does.
  SimulateKeyDown(detail->ItemSelector(), VK_RETURN);
  SimulateKeyUp(detail, VK_RETURN);
  ProcessPendingEvents();
  EXPECT_FALSE(detail->DroppedDown());
  EXPECT_EQ(detail->Text(), u"Channel 2");
  EXPECT_EQ(form.Status()->Caption(), u"Detail: Channel 2");
  // The image picker: Down steps the closed choice.
  TAdvImagePickerDropDown* picker = form.ImagePicker();
  picker->SetFocus();
  ProcessPendingEvents();
  SimulateKeyStroke(picker, VK_DOWN);
  ProcessPendingEvents();
  EXPECT_EQ(picker->ItemIndex(), 1);
  EXPECT_EQ(form.Status()->Caption(), u"Image: Lime");
  auto bmp = RenderControl(&form);
  EXPECT_EQ(bmp->Height(), 520);
}

TEST(ImagePickerDropDown, AltDownAndAltUpToggleOncePerKey) {
  PickerFixture f;
  f.Fill(4);
  // Alt+Down opens and closes in turn. The release is routed as in Key, so one key toggles only
  // once.
  for (bool open : {true, false, true, false}) {
    TWinControl* t = f.target();
    SimulateKeyDown(t, VK_DOWN, {ssAlt});
    SimulateKeyUp(t->Showing() ? t : static_cast<TWinControl*>(f.dd), VK_DOWN, {ssAlt});
    ProcessPendingEvents();
    EXPECT_EQ(f.dd->DroppedDown(), open);
  }
  // Toggling alone chooses no item.
  EXPECT_EQ(f.dd->ItemIndex(), -1);
}

TEST(ImagePickerDropDown, HomeEndLeftRightAndPageKeys) {
  PickerFixture f;
  f.Fill(9);
  f.dd->SetColumns(3);
  // Closed: Home and End choose the first and the last item.
  f.Key(VK_END);
  EXPECT_EQ(f.dd->ItemIndex(), 8);
  f.Key(VK_HOME);
  EXPECT_EQ(f.dd->ItemIndex(), 0);
  EXPECT_FALSE(f.dd->DroppedDown());
  // Open: the keys move the choice and keep the list open.
  f.Key(VK_F4);
  ASSERT_TRUE(f.dd->DroppedDown());
  // Open, from item 0, Right twice reaches 2 and Left returns to 1: left and right step one item
  // at a time.
  f.Key(VK_RIGHT);
  f.Key(VK_RIGHT);
  EXPECT_EQ(f.dd->ItemIndex(), 2);
  f.Key(VK_LEFT);
  EXPECT_EQ(f.dd->ItemIndex(), 1);
  f.Key(VK_END);
  EXPECT_EQ(f.dd->ItemIndex(), 8);
  f.Key(VK_HOME);
  EXPECT_EQ(f.dd->ItemIndex(), 0);
  // A page is the selector's count of visible items. Page Down from 0 moves n items, capped at the
  // last index 8.
  const int n = f.dd->ItemSelector()->GetVisibleItemCount();
  ASSERT_GT(n, 0);
  f.Key(VK_NEXT);
  EXPECT_EQ(f.dd->ItemIndex(), std::min(n, 8));
  f.Key(VK_PRIOR);
  EXPECT_EQ(f.dd->ItemIndex(), 0);
  EXPECT_TRUE(f.dd->DroppedDown());
  f.Key(VK_RETURN);
  EXPECT_FALSE(f.dd->DroppedDown());
  EXPECT_EQ(f.dd->ItemIndex(), 0);
}

TEST(ImagePickerDropDown, TheOpenListShowsEachItemsCaptionImageAndHint) {
  PickerFixture f;
  f.Fill(3);
  f.dd->Items()->Items(1)->SetHint(u"second");
  f.dd->SetItemIndex(2);
  f.Key(VK_F4);
  ASSERT_TRUE(f.dd->DroppedDown());
  // The list reads the picker's items where they are.
  const TSelectorItemSource* shown = f.dd->ItemSelector()->ItemSource();
  ASSERT_EQ(shown->Count(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shown->Caption(i), f.dd->Items()->Items(i)->Caption());
    EXPECT_EQ(shown->ImageIndex(i), i);
    ASSERT_NE(shown->Graphic(i), nullptr);
    EXPECT_EQ(shown->Graphic(i), f.dd->Items()->Items(i)->Graphic());
    EXPECT_FALSE(shown->Graphic(i)->Empty());
    EXPECT_EQ(shown->Hint(i), i == 1 ? u"second" : u"");
    EXPECT_TRUE(shown->Enabled(i));
  }
  // On opening, the selector highlights the picker's current item 2.
  EXPECT_EQ(f.dd->ItemSelector()->ItemIndex(), 2);
}
