// The item selector: layout, selection rules, type-ahead lookup, mouse and the look of items,
// also as the pickers show their own items in it.

#include <gtest/gtest.h>

#include "dropdowns/AdvColorPickerDropDown.h"
#include "dropdowns/AdvDetailDropDown.h"
#include "dropdowns/AdvDropDownSelector.h"
#include "dropdowns/AdvImagePickerDropDown.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
#include "testing/TestSupport.h"

namespace {

struct SelectorFixture {
  TForm form{nullptr};
  TAdvCustomItemSelector* sel;
  int selects = 0;
  explicit SelectorFixture(int Height = 200) {
    form.SetBorderStyle(bsNone);
    form.SetBounds(100, 100, 300, 300);
    sel = new TAdvCustomItemSelector(&form);
    sel->SetParent(&form);
    sel->SetBounds(10, 10, 200, Height);
    sel->OnItemSelect = [this](TObject* Sender) {
      EXPECT_EQ(Sender, sel);
      ++selects;
    };
    form.Show();
    ProcessPendingEvents();
  }
  TCustomItemSelector* panel() const { return sel->ItemSelectorPanel(); }
  void Add(std::initializer_list<const char16_t*> Captions) {
    for (const char16_t* c : Captions) sel->Items()->Add()->SetCaption(c);
  }
  // A fixed cell size, so layouts do not depend on fonts.
  void FixCell(int cx, int cy) {
    sel->OnItemSize = [cx, cy](TObject*, TSize& s) { s = TSize{cx, cy}; };
    sel->UpdateSelectorPanel();
  }
};

}  // namespace

TEST(ItemSelector, LaysCellsOutInRowsOfColumnsInsideTheMargin) {
  struct Case {
    int items, columns;
    std::vector<TRect> cells;
    int width, height;
  };
  const Case cases[] = {
      {0, 1, {}, 100, 50},
      {5, 2, {{2, 2, 42, 32}, {42, 2, 82, 32}, {2, 32, 42, 62}, {42, 32, 82, 62}, {2, 62, 42, 92}}, 84, 94},
      {3, 3, {{2, 2, 42, 32}, {42, 2, 82, 32}, {82, 2, 122, 32}}, 124, 34},
      {2, 1, {{2, 2, 42, 32}, {2, 32, 42, 62}}, 44, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.items << " items, " << c.columns << " columns");
    SelectorFixture f;
    f.sel->SetColumns(c.columns);
    for (int i = 0; i < c.items; ++i) f.sel->Items()->Add();
    f.FixCell(40, 30);
    for (int i = 0; i < c.items; ++i) EXPECT_EQ(f.panel()->GetItemRect(i), c.cells[i]) << i;
    EXPECT_EQ(f.sel->GetPanelSize().cx, c.width);
    EXPECT_EQ(f.sel->GetPanelSize().cy, c.height);
  }
}

TEST(ItemSelector, CaptionOnlyCellsAreTheWidestCaptionPlusPaddingWithoutGap) {
  SelectorFixture f;
  f.Add({u"One", u"A much longer caption", u"Two"});
  TSize wide{0, 0}, one{0, 0};
  {
    TBitmap b;
    b.SetSize(10, 10);
    b.Canvas()->Font()->Assign(f.sel->ItemAppearance()->Font());
    DrawHTMLCaption(b.Canvas(), u"A much longer caption", TRect(0, 0, 1000, 500), nullptr, false, nullptr, wide);
    DrawHTMLCaption(b.Canvas(), u"One", TRect(0, 0, 1000, 500), nullptr, false, nullptr, one);
  }
  const TRect r = f.panel()->GetItemRect(0);
  EXPECT_EQ(r.Width(), 8 + wide.cx + 4);
  EXPECT_EQ(r.Height(), wide.cy + 8);
  // Changing the layout alone does not resize the cells.
  f.sel->SetItemLayout(ilCaptionBottom);
  EXPECT_EQ(f.panel()->GetItemRect(0), r);
}

TEST(ItemSelector, SelectionRules) {
  SelectorFixture f;
  f.Add({u"a", u"b", u"c", u"d"});
  f.sel->Items()->Items(2)->SetEnabled(false);

  f.sel->SetItemIndex(1);
  EXPECT_EQ(f.sel->ItemIndex(), 1);
  EXPECT_EQ(f.selects, 1);
  f.sel->SetItemIndex(1);  // the current item fires again
  EXPECT_EQ(f.selects, 2);
  f.sel->SelectNext();  // towards a disabled item: stays
  EXPECT_EQ(f.sel->ItemIndex(), 1);
  f.sel->SetItemIndex(2);
  EXPECT_EQ(f.sel->ItemIndex(), 1);
  EXPECT_EQ(f.selects, 2);

  // Past either end: no selection, nothing fires.
  for (int bad : {4, 100, -1, -5}) {
    f.sel->SetItemIndex(1);
    const int before = f.selects;
    f.sel->SetItemIndex(bad);
    EXPECT_EQ(f.sel->ItemIndex(), -1) << bad;
    EXPECT_EQ(f.selects, before) << bad;
  }

  f.sel->SelectPrevious();  // no selection selects item 0
  EXPECT_EQ(f.sel->ItemIndex(), 0);
  f.sel->SelectPrevious();
  EXPECT_EQ(f.sel->ItemIndex(), 0);
  f.sel->SelectLast();
  EXPECT_EQ(f.sel->ItemIndex(), 3);
  f.sel->SelectNext();  // at the end: nothing
  EXPECT_EQ(f.sel->ItemIndex(), 3);
  f.sel->HotNext();
  EXPECT_EQ(f.sel->ItemHot(), 0);
  // A layout clears the hot mark; the selection survives it.
  f.sel->Items()->Items(0)->SetCaption(u"A");
  EXPECT_EQ(f.sel->ItemHot(), -1);
  EXPECT_EQ(f.sel->ItemIndex(), 3);
}

TEST(ItemSelector, LookupMatchesTheStartOfPlainUpperCaseCaptions) {
  SelectorFixture f;
  f.Add({u"Apple", u"  <b>bl</b>ue", u"Black", u"BLUE"});
  struct Case {
    const char16_t* typed;
    bool found;
    int index;
  };
  const Case cases[] = {{u"BL", true, 1}, {u"BLA", true, 2}, {u"bl", false, -1}, {u"A", true, 0}, {u"", false, -1},
                        {u"Z", false, -1}};
  for (const Case& c : cases) {
    f.sel->SetItemIndex(-1);
    EXPECT_EQ(f.sel->LookupItem(c.typed), c.found) << String(c.typed).size();
    EXPECT_EQ(f.sel->ItemIndex(), c.index);
  }
  // A caption change is seen by the next lookup.
  f.sel->Items()->Items(0)->SetCaption(u"Zebra");
  EXPECT_TRUE(f.sel->LookupItem(u"Z"));
  EXPECT_EQ(f.sel->ItemIndex(), 0);
}

// Captions out of order, equal ones, ones that differ only in case and ones that are the start
// of others: every lookup selects the first item in list order, as a look at each item would.
TEST(ItemSelector, LookupFindsTheFirstItemInListOrderAmongUnsortedAndEqualCaptions) {
  SelectorFixture f;
  const String letters = u"abB ";
  std::vector<String> keys;
  uint32_t seed = 7;
  for (int i = 0; i < 37; ++i) {
    String caption;
    for (int n = 0; n < 1 + i % 4; ++n) {
      seed = seed * 1103515245u + 12345u;
      caption += letters[(seed >> 16) % letters.size()];
    }
    f.sel->Items()->Add()->SetCaption(caption);
    keys.push_back(AnsiUpperCase(Trim(caption)));
  }
  auto firstStarting = [&keys](const String& S) {
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i].compare(0, S.size(), S) == 0 && keys[i].size() >= S.size()) return static_cast<int>(i);
    return -1;
  };
  // Every text of up to four of "A", "B" and " ", and one no caption holds.
  std::vector<String> searches{u"C"}, level{String()};
  for (int length = 1; length <= 4; ++length) {
    std::vector<String> longer;
    for (const String& p : level)
      for (Char c : String(u"AB ")) longer.push_back(p + c);
    searches.insert(searches.end(), longer.begin(), longer.end());
    level = longer;
  }
  int found = 0;
  for (const String& s : searches) {
    const int expected = firstStarting(s);
    f.sel->SetItemIndex(-1);
    EXPECT_EQ(f.sel->LookupItem(s), expected >= 0) << StringToUTF8(s);
    EXPECT_EQ(f.sel->ItemIndex(), expected) << StringToUTF8(s);
    found += expected >= 0;
  }
  EXPECT_GT(found, 10);  // the table finds items, not only misses
  // An item added between two keys is found by the next one.
  f.sel->Items()->Add()->SetCaption(u"cab");
  EXPECT_TRUE(f.sel->LookupItem(u"CA"));
  EXPECT_EQ(f.sel->ItemIndex(), 37);
}

TEST(ItemSelector, VisibleItemCountIsZeroForCellsUnderAPixelHigh) {
  SelectorFixture f(100);
  f.sel->SetColumns(2);
  for (int i = 0; i < 10; ++i) f.sel->Items()->Add();
  f.FixCell(40, 20);
  EXPECT_EQ(f.sel->GetVisibleItemCount(), 100 / 20 * 2);
  f.FixCell(40, 0);
  EXPECT_EQ(f.sel->GetVisibleItemCount(), 0);
}

TEST(ItemSelector, SelectingScrollsTheItemIntoView) {
  SelectorFixture f(100);
  for (int i = 0; i < 30; ++i) f.sel->Items()->Add();
  f.FixCell(60, 20);
  ProcessPendingEvents();
  ASSERT_TRUE(f.sel->VertScrollBar()->IsScrollBarVisible());
  f.sel->SetItemIndex(29);
  const TRect r = f.panel()->GetItemRect(29);
  EXPECT_GT(f.sel->VertScrollBar()->Position(), 0);
  EXPECT_LE(f.panel()->Top() + r.Bottom, f.sel->ClientHeight());
  EXPECT_GE(f.panel()->Top() + r.Top, 0);
  f.sel->SelectFirst();  // the first cell (below the 2-pixel margin) at the top
  EXPECT_EQ(f.sel->VertScrollBar()->Position(), 2);
}

TEST(ItemSelector, PanelNeedsASelectorAsOwner) {
  TForm form{nullptr};
  try {
    TCustomItemSelector panel(&form);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Invalid parent");
  }
}

// The panel shows the host's item colours: its views read what the host was given.
TEST(ItemSelector, ThePanelsColourViewsReadTheHosts) {
  SelectorFixture f;
  TItemAppearance* look = f.sel->ItemAppearance();
  look->SetColorStyle(scWindowsVista);
  look->SetColorHot(0x010203);
  look->SetColorHotTo(0x040506);
  look->SetColorSelected(0x070809);
  look->SetColorSelectedTo(0x0A0B0C);
  EXPECT_EQ(f.panel()->ItemColorStyle(), scWindowsVista);
  EXPECT_EQ(f.panel()->ItemColorHot(), TColor(0x010203));
  EXPECT_EQ(f.panel()->ItemColorHotTo(), TColor(0x040506));
  EXPECT_EQ(f.panel()->ItemColorSelected(), TColor(0x070809));
  EXPECT_EQ(f.panel()->ItemColorSelectedTo(), TColor(0x0A0B0C));
}

TEST(ItemSelector, MousePressSelectsAndMoveMakesHot) {
  SelectorFixture f;
  f.Add({u"a", u"b", u"c"});
  f.sel->Items()->Items(1)->SetEnabled(false);
  f.sel->Items()->Items(2)->SetHint(u"third");
  f.FixCell(60, 20);
  ProcessPendingEvents();
  TCustomItemSelector* p = f.panel();
  SimulateMouseMove(p, 10, 45);
  EXPECT_EQ(f.sel->ItemHot(), 2);
  EXPECT_EQ(p->Hint(), u"third");
  SimulateMouseMove(p, 10, 25);  // disabled: clears the hot mark
  EXPECT_EQ(f.sel->ItemHot(), -1);
  SimulateClick(p, 10, 25);
  EXPECT_EQ(f.sel->ItemIndex(), -1);
  SimulateClick(p, 10, 5, mbRight);
  EXPECT_EQ(f.sel->ItemIndex(), 0);
  EXPECT_EQ(f.selects, 1);
  SimulateMouseMove(p, 10, 5);
  EXPECT_EQ(f.sel->ItemHot(), 0);
  SimulateMouseMove(p, 150, 150);  // no item
  EXPECT_EQ(f.sel->ItemHot(), -1);
}

TEST(ItemSelector, PaintsTheSelectedItemAndColourBoxes) {
  SelectorFixture f;
  f.sel->SetSelectorType(stColor);
  f.sel->SetColor(clWhite);
  f.sel->Items()->Add()->SetColor(clRed);
  f.sel->Items()->Add();  // clNone: outline only
  f.FixCell(40, 30);
  TItemAppearance* a = f.sel->ItemAppearance();
  a->SetColorSelected(0x00FF00);
  a->SetColorSelectedTo(0x00FF00);
  a->SetBorderColorSelected(clBlue);  // a plain gradient inside that border
  f.sel->SetItemIndex(1);
  ProcessPendingEvents();
  auto bmp = RenderControl(f.panel());
  const TRect r0 = f.panel()->GetItemRect(0), r1 = f.panel()->GetItemRect(1);
  // Item 0: plain background, a black-framed red box at the padding.
  EXPECT_EQ(PixelColor(*bmp, r0.Left + 1, r0.Top + 1), clWhite);
  EXPECT_EQ(PixelColor(*bmp, r0.Left + 4, r0.Top + 4), clBlack);
  EXPECT_EQ(PixelColor(*bmp, r0.Left + 10, r0.Top + 10), clRed);
  // Item 1 selected: its border, its fill, and an empty box showing the fill.
  EXPECT_EQ(PixelColor(*bmp, r1.Left, r1.Top + 15), clBlue);
  EXPECT_EQ(PixelColor(*bmp, r1.Left + 2, r1.Top + 2), 0x00FF00);
  EXPECT_EQ(PixelColor(*bmp, r1.Left + 4, r1.Top + 4), clBlack);
  EXPECT_EQ(PixelColor(*bmp, r1.Left + 10, r1.Top + 10), 0x00FF00);
}

TEST(ItemSelector, AScrolledListPaintsEveryCellOfTheRowsInView) {
  SelectorFixture f(111);  // the top row in view shows in part
  f.sel->SetSelectorType(stColor);
  f.sel->SetColor(clWhite);
  f.sel->SetColumns(3);
  for (int i = 0; i < 60; ++i) f.sel->Items()->Add()->SetColor(i % 2 == 0 ? clRed : clLime);
  f.FixCell(40, 20);
  ProcessPendingEvents();
  f.sel->SetItemIndex(55);  // scrolled down to its row, the 19th
  ProcessPendingEvents();
  ASSERT_GT(f.sel->VertScrollBar()->Position(), 0);
  auto bmp = RenderControl(f.panel());
  // The rows in view, each cell with its colour box, the row partly shown above them too.
  const int top = f.sel->VertScrollBar()->Position(), firstRow = (top - 2) / 20;
  ASSERT_GT(top, 2 + firstRow * 20);
  ASSERT_LT(top, 2 + firstRow * 20 + 14);
  for (int i = firstRow * 3; i < 57; ++i) {
    const TRect r = f.panel()->GetItemRect(i);
    if (i == 55) continue;
    EXPECT_EQ(PixelColor(*bmp, r.Left + 10, r.Bottom - 6), i % 2 == 0 ? clRed : clLime) << i;
  }
}

TEST(ItemSelector, PictureAndCaptionStandWhereTheLayoutPutsThem) {
  struct Box {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    void Add(int x, int y) {
      left = std::min(left, x), top = std::min(top, y), right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
    }
  };
  for (TItemLayout layout : {ilCaptionLeft, ilCaptionRight, ilCaptionTop, ilCaptionBottom}) {
    SCOPED_TRACE(int(layout));
    SelectorFixture f;
    f.sel->SetColor(clWhite);
    f.sel->SetItemLayout(layout);
    TBitmap picture;
    picture.SetSize(16, 16);
    picture.Canvas()->Brush()->SetColor(clRed);
    picture.Canvas()->FillRect(TRect(0, 0, 16, 16));
    TSelectorItem* item = f.sel->Items()->Add();
    item->SetCaption(u"Wide caption");
    item->Image()->SetGraphic(&picture);  // a picture alone lays nothing out
    f.sel->UpdateSelectorPanel();
    ProcessPendingEvents();
    auto bmp = RenderControl(f.panel());
    const TRect r = f.panel()->GetItemRect(0);
    TSize text{0, 0};
    {
      TBitmap b(10, 10);
      b.Canvas()->Font()->Assign(f.sel->ItemAppearance()->Font());
      text = b.Canvas()->TextExtent(u"Wide caption");
    }
    Box red, ink;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        const TColor c = PixelColor(*bmp, x, y);
        if (c == clRed) red.Add(x, y);
        else if (c != clWhite) ink.Add(x, y);
      }
    ASSERT_EQ(red.right - red.left, 16);
    ASSERT_EQ(red.bottom - red.top, 16);
    ASSERT_GE(ink.right, 0);  // the caption was drawn
    const int midY = r.Top + 4 + (r.Height() - 8 - 16) / 2, midX = r.Left + 4 + (r.Width() - 8 - 16) / 2;
    switch (layout) {
      case ilCaptionLeft:  // caption, gap, picture
        EXPECT_EQ(red.left, r.Left + 4 + text.cx + 4);
        EXPECT_EQ(red.top, midY);
        EXPECT_LT(ink.right, red.left);
        break;
      case ilCaptionRight:  // picture, gap, caption
        EXPECT_EQ(red.left, r.Left + 4);
        EXPECT_EQ(red.top, midY);
        EXPECT_GE(ink.left, red.right + 4);
        break;
      case ilCaptionTop:  // caption above, picture centred below it
        EXPECT_EQ(red.left, midX);
        EXPECT_EQ(red.top, r.Top + 4 + text.cy + 4);
        EXPECT_LT(ink.bottom, red.top);
        break;
      case ilCaptionBottom:  // picture centred at the top, the caption 4 + 16 + 4 below the cell top
        EXPECT_EQ(red.left, midX);
        EXPECT_EQ(red.top, r.Top + 4);
        EXPECT_GE(ink.top, r.Top + 4 + 16 + 4);
        EXPECT_LT(ink.top, r.Top + 4 + 16 + 4 + text.cy);
        break;
    }
  }
}

// ---------------------------------------------------------------------------
// A picker's open list reads the picker's items in place. Drawn that way it must look exactly
// as the same items copied into the selector's own list: the selection, the hot item, pictures,
// image-list images, notes and captions in the picker's own layouts.

namespace {

std::vector<TColor> Pixels(TBitmap& B) {
  std::vector<TColor> p;
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x) p.push_back(PixelColor(B, x, y));
  return p;
}

// The open list drawn from the picker's items, then from copies of them that Copy makes in the
// selector's own list (with the same selection and hot item).
void ExpectTheListDrawsAsCopies(TAdvCustomItemSelector* Sel, int Hot, const std::function<void(TSelectorItems*)>& Copy) {
  TCustomItemSelector* panel = Sel->ItemSelectorPanel();
  ASSERT_NE(Sel->ItemSource(), nullptr);
  ASSERT_EQ(Sel->Items()->Count(), 0) << "the picker's items were copied into the selector";
  panel->SetItemHot(Hot);
  ProcessPendingEvents();
  auto inPlace = RenderControl(panel);

  const int selected = Sel->ItemIndex();
  TNotifyEvent report = std::move(Sel->OnItemSelect);
  Sel->OnItemSelect = nullptr;
  Sel->Items()->BeginUpdate();
  Copy(Sel->Items());
  Sel->Items()->EndUpdate();
  Sel->SetItemSource(nullptr);
  Sel->SetItemIndex(selected);
  panel->SetItemHot(Hot);
  ProcessPendingEvents();
  auto copied = RenderControl(panel);
  Sel->OnItemSelect = std::move(report);

  ASSERT_EQ(inPlace->Width(), copied->Width());
  ASSERT_EQ(inPlace->Height(), copied->Height());
  EXPECT_TRUE(Pixels(*inPlace) == Pixels(*copied));
}

// Copies of a picker's items as the selector's own: the caption, and the image index, picture,
// colour and hint where the items have them.
template <typename TItems>
std::function<void(TSelectorItems*)> CopiesOf(TItems* Items) {
  return [Items](TSelectorItems* Copies) {
    for (int i = 0; i < Items->Count(); ++i) {
      auto* item = Items->Items(i);
      TSelectorItem* copy = Copies->Add();
      copy->SetCaption(item->Caption());
      if constexpr (requires { item->ImageIndex(); }) copy->SetImageIndex(item->ImageIndex());
      if constexpr (requires { item->Graphic(); })
        if (item->Graphic() != nullptr) copy->SetImage(item->Image());
      if constexpr (requires { item->Color(); }) copy->SetColor(item->Color());
      if constexpr (requires { item->Hint(); }) copy->SetHint(item->Hint());
    }
  };
}

struct PickerForm {
  TImageList images{nullptr};
  TBitmap picture{12, 10};
  TForm form{nullptr};  // goes first, with the pickers
  PickerForm() {
    form.SetBorderStyle(bsNone);
    form.SetBounds(100, 100, 500, 400);
    images.SetWidth(16);
    images.SetHeight(16);
    for (TColor c : {clRed, clBlue}) {
      TBitmap b(16, 16);
      b.Canvas()->Brush()->SetColor(c);
      b.Canvas()->FillRect(TRect(0, 0, 16, 16));
      images.Add(&b, nullptr);
    }
    picture.Canvas()->Brush()->SetColor(clGreen);
    picture.Canvas()->FillRect(TRect(0, 0, 12, 10));
  }
  template <typename T>
  T* Add() {
    auto* dd = new T(&form);
    dd->SetParent(&form);
    dd->SetBounds(20, 20, 200, 24);
    dd->SetImages(&images);
    return dd;
  }
  void Show(TAdvCustomDropDown* dd) {
    form.Show();
    ProcessPendingEvents();
    dd->ShowDropDown();
    ProcessPendingEvents();
  }
};

}  // namespace

TEST(PickerList, TheDetailListDrawsItsItemsAsCopiesOfThemWould) {
  for (TItemLayout layout : {ilCaptionRight, ilCaptionLeft}) {
    SCOPED_TRACE(static_cast<int>(layout));
    PickerForm f;
    auto* dd = f.Add<TAdvDetailDropDown>();
    dd->SetLayout(layout);
    dd->SetItemHeight(30);
    const char16_t* notes[] = {u"<b>426.025</b> MHz", u"", u"shared <i>with</i> the crane", u"426.100 MHz"};
    for (int i = 0; i < 4; ++i) {
      TDetailItem* item = dd->Items()->Add();
      item->SetCaption(u"Channel " + IntToStr(i + 1));
      item->SetNotes(notes[i]);
      if (i == 1) item->Image()->SetGraphic(&f.picture);
      if (i == 2) item->SetImageIndex(1);
    }
    dd->SetItemIndex(2);
    f.Show(dd);
    ExpectTheListDrawsAsCopies(dd->ItemSelector(), 1, CopiesOf(dd->Items()));
  }
}

TEST(PickerList, TheImageListDrawsItsItemsAsCopiesOfThemWould) {
  for (TItemLayout layout : {ilCaptionRight, ilCaptionBottom}) {
    SCOPED_TRACE(static_cast<int>(layout));
    PickerForm f;
    auto* dd = f.Add<TAdvImagePickerDropDown>();
    dd->SetColumns(3);
    dd->SetLayout(layout);
    for (int i = 0; i < 7; ++i) {
      TImageItem* item = dd->Items()->Add();
      item->SetCaption(i == 4 ? String(u"<u>Five</u>") : u"Item " + IntToStr(i));
      if (i % 3 == 1) item->Image()->SetGraphic(&f.picture);
      else item->SetImageIndex(i % 2);
      item->SetHint(u"hint " + IntToStr(i));
    }
    dd->SetItemIndex(4);
    f.Show(dd);
    ExpectTheListDrawsAsCopies(dd->ItemSelector(), 5, CopiesOf(dd->Items()));
  }
}

TEST(PickerList, TheColourListDrawsItsColoursAsCopiesOfThemWould) {
  for (TItemLayout layout : {ilCaptionRight, ilCaptionTop}) {
    SCOPED_TRACE(static_cast<int>(layout));
    PickerForm f;
    auto* dd = f.Add<TAdvColorPickerDropDown>();
    dd->AddDefaultColors();
    dd->Colors()->Add()->SetCaption(u"<b>none</b>");  // clNone: the box's outline only
    dd->SetColumns(2);
    dd->SetLayout(layout);
    dd->SetColorBoxWidth(20);
    dd->SetSelectedColor(clRed);
    f.Show(dd);
    ASSERT_TRUE(dd->DroppedDown());
    ExpectTheListDrawsAsCopies(dd->ItemSelector(), 3, CopiesOf(dd->Colors()));
  }
}
