// The pop-up's header and footer bars: layout of their buttons, their pixels, the footer
// buttons' modal results, the size grip, and the button list's range checks.

#include <gtest/gtest.h>

#include "AdvDropDownTestSupport.h"
#include "dropdowns/AdvDropDownBars.h"

namespace {

// The framework drop-down with its window's sizing counted.
class TSizingDropDown : public TTestDropDown {
public:
  using TTestDropDown::TTestDropDown;
  // Counts calls to DropDownFormSizing. The grip test sets it to 0 after each opening, so that
  // only the sizing that follows is counted.
  int Sizings = 0;

protected:
  // The grip test expects this hook to run while the footer's grip corner is dragged, and not when
  // the window's size is set in code through SetWidth or SetBounds.
  void DropDownFormSizing() override { ++Sizings; }
};

// Fixes the pop-up width at 200 pixels. A test that needs a set height calls SetDropDownHeight
// itself after construction.
struct BarsFixture : DropDownFixture {
  BarsFixture() {
    dd->SetDropDownHeight(0);  // header, control and footer decide the height
    dd->SetDropDownWidth(200);
  }
  void Open() {
    // ProcessPendingEvents lets the window and its bars be made and laid out, so geometry and
    // pixels can be read right after Open.
    dd->ShowDropDown();
    ProcessPendingEvents();
  }
  // dynamic_cast gives nullptr when the form has no header, or a header of another type. The first
  // test uses that to check whether the bar was made at all.
  TAdvHeader* Header() { return dynamic_cast<TAdvHeader*>(dd->DropDownForm()->Header()); }
  TAdvFooter* Footer() { return dynamic_cast<TAdvFooter*>(dd->DropDownForm()->Footer()); }
};

// One solid colour per image.
std::unique_ptr<TImageList> ColourImages(std::initializer_list<TColor> Colours, int Size = 10) {
  // The caller owns the list through the returned unique_ptr. It must keep the list alive for as
  // long as a drop-down uses it as its Images.
  auto list = std::make_unique<TImageList>(nullptr);
  list->SetWidth(Size);
  list->SetHeight(Size);
  // Images are added in the order of the colours, so colour k is image index k.
  for (TColor c : Colours) {
    TBitmap bmp;
    bmp.SetSize(Size, Size);
    bmp.Canvas()->Brush()->SetColor(c);
    bmp.Canvas()->FillRect(TRect(0, 0, Size, Size));
    list->Add(&bmp, nullptr);
  }
  return list;
}

// Footer hidden, border 3, height 120. The header sits at (3,3) and is 22 high. Inner starts at 3
// + 22 = 25 and gets 120 - 2*3 - 22 = 92 pixels, because no footer takes a share.
TEST(AdvDropDownBars, MadeOnTheFirstOpeningThatShowsThemAndStackedInsideTheBorder) {
  BarsFixture f;
  f.dd->DropDownFooter()->SetVisible(false);
  f.dd->SetDropDownBorderWidth(3);
  f.dd->SetDropDownHeight(120);
  f.Open();
  ASSERT_NE(f.Header(), nullptr);
  EXPECT_EQ(f.dd->DropDownForm()->Footer(), nullptr);
  EXPECT_EQ(f.Header()->Height(), 22);
  EXPECT_EQ(f.Header()->Left(), 3);
  EXPECT_EQ(f.Header()->Top(), 3);
  EXPECT_EQ(f.dd->Inner->Top(), 3 + 22);
  EXPECT_EQ(f.dd->Inner->Height(), 120 - 6 - 22);
  f.dd->HideDropDown(false);
  // The footer comes with its appearance; the header, once made, is only hidden.
  TAdvHeader* header = f.Header();
  f.dd->DropDownFooter()->SetVisible(true);
  f.dd->DropDownHeader()->SetVisible(false);
  f.Open();
  EXPECT_EQ(f.Header(), header);
  EXPECT_FALSE(header->Visible());
  ASSERT_NE(f.Footer(), nullptr);
  EXPECT_TRUE(f.Footer()->Visible());
  // The footer's bottom edge ends 3 pixels above the window's bottom, inside the border.
  EXPECT_EQ(f.Footer()->Top() + f.Footer()->Height(), f.dd->DropDownForm()->Height() - 3);
}

TEST(AdvDropDownBars, ButtonsOfTheRightAlignedHeaderTouchAndTheFirstIsRightmost) {
  BarsFixture f;
  THeaderButtons* b = f.dd->DropDownHeader()->Buttons();
  for (const char16_t* caption : {u"A", u"BB", u"CCC"}) b->Add()->SetCaption(caption);
  // A fourth button with no caption, asked to be 40 high, which is taller than the button area.
  b->Add()->SetHeight(40);
  b->Items(1)->SetWidth(30);
  f.Open();
  TAdvHeader* h = f.Header();
  ASSERT_EQ(h->ButtonCount(), 4);
  const TRect area = h->GetButtonArea();
  // The button area is inset 2 pixels on the left, top and right, and runs from row 2 to row 19.
  EXPECT_EQ(area.Left, 2);
  EXPECT_EQ(area.Top, 2);
  EXPECT_EQ(area.Right, h->ClientWidth() - 2);
  EXPECT_EQ(area.Bottom, 19);
  // Right alignment lays buttons out leftwards in list order. Button 0 ends at the area's right
  // edge, and each later button ends where the one before it begins, with no gap.
  EXPECT_EQ(h->ButtonControl(0)->Left() + h->ButtonControl(0)->Width(), area.Right);
  for (int i = 1; i < 4; ++i)
    EXPECT_EQ(h->ButtonControl(i)->Left() + h->ButtonControl(i)->Width(), h->ButtonControl(i - 1)->Left()) << i;
  EXPECT_EQ(h->ButtonControl(1)->Width(), 30);
  // A description higher than the area is cut to it (17 pixels in a 22-pixel header).
  EXPECT_EQ(h->ButtonControl(3)->Height(), 17);
  EXPECT_EQ(h->ButtonControl(3)->Top(), 2);
  // The caption ends 2 pixels before the last button.
  EXPECT_EQ(h->GetCaptionArea().Right, h->ButtonControl(3)->Left() - 2);
  // Each button control's Tag holds its index in the button list.
  EXPECT_EQ(h->ButtonControl(2)->Tag(), 2);
}

// By default the footer shows a size grip. The button area then stops 14 pixels before the
// client's right edge instead of 2.
TEST(AdvDropDownBars, LeftAlignedFooterButtonsAndTheGripsArea) {
  BarsFixture f;
  f.dd->DropDownFooter()->SetButtonAlignment(baLeft);
  f.dd->DropDownFooter()->Buttons()->Add()->SetCaption(u"OK");
  f.dd->DropDownFooter()->Buttons()->Add()->SetCaption(u"Cancel");
  f.Open();
  TAdvFooter* ft = f.Footer();
  ASSERT_EQ(ft->ButtonCount(), 2);
  EXPECT_TRUE(ft->SizeGripVisible());
  EXPECT_EQ(ft->GetButtonArea(), TRect(2, 2, ft->ClientWidth() - 14, ft->ClientHeight() - 2));
  EXPECT_EQ(ft->ButtonControl(0)->Left(), 2);
  // Left-aligned buttons touch, running rightwards from x = 2 in list order.
  EXPECT_EQ(ft->ButtonControl(1)->Left(), 2 + ft->ButtonControl(0)->Width());
  f.dd->HideDropDown(false);
  f.dd->SetDropDownSizeable(false);
  f.Open();
  EXPECT_FALSE(ft->SizeGripVisible());
  // Without a sizeable pop-up the grip is gone, and the area reaches the usual 2-pixel inset.
  EXPECT_EQ(ft->GetButtonArea().Right, ft->ClientWidth() - 2);
  // No buttons, no caption area.
  f.dd->HideDropDown(false);
  f.dd->DropDownFooter()->Buttons()->Clear();
  f.Open();
  // ft was taken at the first opening and is read again after two reopenings. This relies on the
  // footer object persisting across openings.
  EXPECT_EQ(ft->ButtonCount(), 0);
  EXPECT_EQ(ft->GetCaptionArea(), TRect(-1, -1, -1, -1));
}

TEST(AdvDropDownBarsPixels, BackgroundBorderLinesAndHighlightFrame) {
  BarsFixture f;
  THeaderAppearance* h = f.dd->DropDownHeader();
  h->SetColor(0x00C000);
  h->SetColorTo(clNone);
  h->SetBorderColor(0x0000FF);
  TFooterAppearance* ft = f.dd->DropDownFooter();
  ft->SetColor(0xC00000);
  ft->SetColorTo(clNone);
  ft->SetBorderColor(0x0000FF);
  ft->SetSizeGrip(false);
  // The frame colour the test expects on the bars' light edges, blended from the blue border
  // colour and white.
  const TColor light = BlendColor(0x0000FF, clWhite, 20);
  // With the pop-up's own border the header draws only its bottom line, the footer its top.
  f.dd->SetDropDownBorderColor(clBlack);
  f.Open();
  auto head = RenderControl(f.Header());
  const int w = f.Header()->Width();
  // Header: row 21 (the bottom line) is in the border colour. The left column, top row and right
  // column show the light frame, and the interior is the fill colour.
  EXPECT_EQ(PixelColor(*head, 20, 21), 0x0000FF);
  EXPECT_EQ(PixelColor(*head, 0, 10), light);
  EXPECT_EQ(PixelColor(*head, 20, 0), light);
  EXPECT_EQ(PixelColor(*head, w - 1, 10), light);
  EXPECT_EQ(PixelColor(*head, 20, 10), 0x00C000);
  auto foot = RenderControl(f.Footer());
  // Footer: row 0 carries the border line, rows 1 and 21 the light frame, and the middle the fill.
  EXPECT_EQ(PixelColor(*foot, 20, 0), 0x0000FF);
  EXPECT_EQ(PixelColor(*foot, 20, 1), light);
  EXPECT_EQ(PixelColor(*foot, 20, 21), light);
  EXPECT_EQ(PixelColor(*foot, 20, 10), 0xC00000);
  f.dd->HideDropDown(false);
  // Without it, the header's left and top edge lie under the light frame.
  f.dd->SetDropDownBorderColor(clNone);
  f.Open();
  head = RenderControl(f.Header());
  EXPECT_EQ(PixelColor(*head, 20, 21), 0x0000FF);
  EXPECT_EQ(PixelColor(*head, 0, 10), light);
  // No colours at all: the bar paints no background of its own.
  f.dd->HideDropDown(false);
  h->SetColor(clNone);
  f.Open();
  // ColorToRGB is needed because the control's Color may be a system colour, while PixelColor
  // returns a plain RGB value.
  EXPECT_EQ(PixelColor(*RenderControl(f.Header()), 20, 10), ColorToRGB(f.Header()->Color()));
}

TEST(AdvDropDownBarsPixels, ImageBesideTheBorderAndDrawingLeftToTheOwner) {
  BarsFixture f;
  // Index 2 is the 0xFF0000 image chosen by SetImageIndex(2).
  auto images = ColourImages({0x0000FF, 0x00FF00, 0xFF0000});
  f.dd->SetImages(images.get());
  THeaderAppearance* h = f.dd->DropDownHeader();
  h->SetColor(0xFFFFFF);
  h->SetColorTo(clNone);
  h->SetImageIndex(2);
  h->SetCaption(u"Title");
  f.Open();
  auto bmp = RenderControl(f.Header());
  // Border 1: the image starts at 1 + 4 and is centred in the 20 pixels inside the border.
  EXPECT_EQ(PixelColor(*bmp, 5, 6), 0xFF0000);
  EXPECT_EQ(PixelColor(*bmp, 14, 15), 0xFF0000);
  EXPECT_NE(PixelColor(*bmp, 4, 10), 0xFF0000);
  EXPECT_NE(PixelColor(*bmp, 15, 10), 0xFF0000);
  // The caption starts 4 pixels after the image: something dark right of x = 19 only.
  bool text = false;
  // Columns 15 to 18 are the 4-pixel gap and must be pure background. The caption's first dark
  // pixel is then looked for from x = 19 up to 60.
  for (int x = 15; x < 19; ++x)
    for (int y = 2; y < 20; ++y) EXPECT_EQ(PixelColor(*bmp, x, y), 0xFFFFFF) << x << "," << y;
  for (int x = 19; x < 60 && !text; ++x)
    for (int y = 2; y < 20; ++y) text = text || PixelColor(*bmp, x, y) != 0xFFFFFF;
  EXPECT_TRUE(text);
  // An owner drawing handler paints everything: no background, border, image or caption.
  f.dd->HideDropDown(false);
  int calls = 0;
  // Sender is the header control. The handler fills the whole rectangle it is given, so any
  // default drawing after it would show through.
  f.dd->OnDrawHeader = [&](TObject* Sender, TCanvas* C, TRect R) {
    ++calls;
    EXPECT_EQ(Sender, f.Header());
    C->Brush()->SetColor(0x123456);
    C->FillRect(R);
  };
  f.Open();
  bmp = RenderControl(f.Header());
  EXPECT_GE(calls, 1);
  // Both the spot where the image stood and the bottom border row keep the handler's colour.
  EXPECT_EQ(PixelColor(*bmp, 8, 10), 0x123456);
  EXPECT_EQ(PixelColor(*bmp, 30, 21), 0x123456);
}

TEST(AdvDropDownBarsPixels, FooterGripDotsAndTextFromTheHandler) {
  BarsFixture f;
  TFooterAppearance* ft = f.dd->DropDownFooter();
  ft->SetColor(0xC0C0C0);
  ft->SetColorTo(clNone);
  ft->SetBorderColor(0x800000);
  ft->SetCaption(u"Footer");
  int asked = 0;
  // Clearing Text here overrides the "Footer" caption, so the bar draws no text.
  f.dd->OnGetFooterText = [&](TObject*, String& Text) {
    ++asked;
    Text.clear();
  };
  f.Open();
  TAdvFooter* footer = f.Footer();
  auto bmp = RenderControl(footer);
  EXPECT_GE(asked, 1);
  // The text handler emptied the caption: nothing but the background left of the grip.
  for (int x = 2; x < footer->Width() - 20; x += 3) EXPECT_EQ(PixelColor(*bmp, x, 11), 0xC0C0C0) << x;
  // The grip's rectangle G starts 17 pixels left of the right edge; dark dots at G.Left + 4,
  // light ones a pixel right and below.
  const int gl = footer->Width() - 1 - 16, gb = footer->Height();
  const int dx = gl + 4, dy = gb - 3;
  EXPECT_EQ(PixelColor(*bmp, dx, dy - 2), 0x800000);
  EXPECT_EQ(PixelColor(*bmp, dx + 1, dy - 1), 0x800000);
  EXPECT_EQ(PixelColor(*bmp, dx + 8, dy - 10), 0x800000);
  EXPECT_EQ(PixelColor(*bmp, dx + 2, dy), 0xFFFFFF);
  EXPECT_EQ(PixelColor(*bmp, dx + 2, dy - 2), 0xC0C0C0);
}

TEST(AdvDropDownBarsPixels, ButtonFacesByState) {
  BarsFixture f;
  TAdvButtonAppearance* a = f.dd->ButtonAppearance();
  a->SetColor(0x00FF00);
  a->SetColorTo(clNone);
  a->SetBorderColor(0x000080);
  a->SetColorHot(0xFFFF00);
  a->SetColorDisabled(0x808080);
  a->SetColorDisabledTo(clNone);
  f.dd->DropDownHeader()->Buttons()->Add()->SetCaption(u"Go");
  THeaderButton* off = f.dd->DropDownHeader()->Buttons()->Add();
  off->SetCaption(u"Off");
  off->SetEnabled(false);
  f.Open();
  TAdvButton* b = f.Header()->ButtonControl(0);
  auto face = RenderControl(b);
  // Column 0 is the button's border, and (2,2) lies inside its face.
  EXPECT_EQ(PixelColor(*face, 0, 3), 0x000080);
  EXPECT_EQ(PixelColor(*face, 2, 2), 0x00FF00);
  // The disabled second button shows ColorDisabled.
  EXPECT_EQ(PixelColor(*RenderControl(f.Header()->ButtonControl(1)), 2, 2), 0x808080);
  // Hovering marks the button as under the mouse and switches its face to ColorHot.
  SimulateMouseMove(b, 3, 3);
  ProcessPendingEvents();
  EXPECT_TRUE(b->MouseInControl());
  EXPECT_EQ(PixelColor(*RenderControl(b), 2, 2), 0xFFFF00);
  // A button without a fill shows the bar behind it.
  a->SetColor(clNone);
  SimulateMouseLeave();
  ProcessPendingEvents();
  const TPoint at(b->Left() + 2, b->Top() + 2);
  EXPECT_EQ(PixelColor(*RenderControl(b), 2, 2), PixelColor(*RenderControl(f.Header()), at.X, at.Y));
}

// One row of the footer-button table: the modal result, whether a click closes the pop-up, and
// whether closing gives back the old text.
struct ModalCase {
  const char* name;
  TModalResult result;
  bool closes, cancels;
};

// Yes closes and keeps the new text. No and Cancel close and restore the old text. Retry and None
// leave the pop-up open.
const ModalCase kModal[] = {
    {"yes accepts", mrYes, true, false},
    {"no cancels", mrNo, true, true},
    {"retry stays open", mrRetry, false, false},
    {"none stays open", mrNone, false, false},
    {"cancel cancels", mrCancel, true, true},
};

class AdvDropDownFooterButtons : public ::testing::TestWithParam<ModalCase> {};

TEST_P(AdvDropDownFooterButtons, CloseByTheirModalResultAndReportMouseClicksOnly) {
  const ModalCase& c = GetParam();
  BarsFixture f;
  // "old" is the text before opening. SetTextDirect below puts "new" in while the pop-up is open,
  // so a cancelling close can be told from an accepting one.
  f.dd->SetText(u"old");
  TFooterButton* fb = f.dd->DropDownFooter()->Buttons()->Add();
  fb->SetCaption(u"Button");
  fb->SetModalResult(c.result);
  std::vector<int> clicks;
  f.dd->OnDropDownFooterButtonClick = [&](TObject* Sender, int Index) {
    EXPECT_EQ(Sender, f.dd);
    clicks.push_back(Index);
  };
  // The first round clicks with the mouse, the second presses Enter on the focused button. Both
  // rounds must close or stay open alike, but only the mouse round reports a click.
  for (bool byKey : {false, true}) {
    f.Open();
    f.dd->SetTextDirect(u"new");
    TAdvButton* b = f.Footer()->ButtonControl(0);
    if (byKey) {
      b->SetFocus();
      ProcessPendingEvents();
      SimulateKeyDown(b, VK_RETURN);
    } else {
      SimulateClick(b, 5, 5);
    }
    ProcessPendingEvents();
    EXPECT_EQ(f.dd->DroppedDown(), !c.closes) << c.name << byKey;
    if (c.closes) {
      EXPECT_EQ(f.dd->Text(), c.cancels ? u"old" : u"new") << c.name;
    }
    EXPECT_EQ(clicks.size(), 1u) << c.name << byKey;  // the Enter key fired none
    // Closes a pop-up the button left open, so the next round opens afresh. The text is then reset
    // to "old" for that round.
    if (f.dd->DroppedDown()) f.dd->HideDropDown(true);
    f.dd->SetText(u"old");
  }
  // After both rounds exactly one click was reported, for button index 0.
  EXPECT_EQ(clicks, std::vector<int>{0});
}

// Parameter names may hold only letters, digits and underscores in gtest, so spaces in the case
// names become '_'.
INSTANTIATE_TEST_SUITE_P(Table, AdvDropDownFooterButtons, ::testing::ValuesIn(kModal), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

TEST(AdvDropDownBars, HeaderButtonClickReportsItsIndex) {
  BarsFixture f;
  f.dd->DropDownHeader()->Buttons()->Add()->SetCaption(u"First");
  f.dd->DropDownHeader()->Buttons()->Add()->SetCaption(u"Second");
  std::vector<int> clicks;
  f.dd->OnDropDownHeaderButtonClick = [&](TObject*, int Index) { clicks.push_back(Index); };
  f.Open();
  SimulateClick(f.Header()->ButtonControl(1), 4, 4);
  ProcessPendingEvents();
  // A press that leaves the button before its release is no click.
  SimulateMouseDown(f.Header()->ButtonControl(0), mbLeft, 4, 4);
  // The release at x = -30 lies outside the button, so this press reports nothing.
  SimulateMouseUp(f.Header()->ButtonControl(0), mbLeft, -30, 4);
  ProcessPendingEvents();
  EXPECT_EQ(clicks, std::vector<int>{1});
  EXPECT_TRUE(f.dd->DroppedDown());  // header buttons never close it
}

TEST(AdvDropDownBars, AClickHandlerMayChangeTheButtonsOfTheOpenPopUp) {
  BarsFixture f;
  f.dd->DropDownHeader()->Buttons()->Add()->SetCaption(u"Off");
  int clicks = 0;
  // The change rebuilds the bar's buttons while the clicked one is still handling its click.
  f.dd->OnDropDownHeaderButtonClick = [&](TObject*, int Index) {
    ++clicks;
    THeaderButton* b = f.dd->DropDownHeader()->Buttons()->Items(Index);
    b->SetCaption(b->Caption() == u"Off" ? u"On" : u"Off");
  };
  f.Open();
  SimulateClick(f.Header()->ButtonControl(0), 4, 4);
  ProcessPendingEvents();
  // After the rebuild the header still has one button, showing the toggled caption, and a second
  // click toggles it back.
  ASSERT_EQ(f.Header()->ButtonCount(), 1);
  EXPECT_EQ(f.Header()->ButtonControl(0)->Caption(), u"On");
  SimulateClick(f.Header()->ButtonControl(0), 4, 4);
  ProcessPendingEvents();
  EXPECT_EQ(f.Header()->ButtonControl(0)->Caption(), u"Off");
  EXPECT_EQ(clicks, 2);
  // Height changes of a description are not announced; width changes are.
  int changes = 0;
  // Only width changes of a button description fire OnButtonsChanged. Height changes fire nothing.
  f.dd->DropDownHeader()->OnButtonsChanged = [&](TObject*) { ++changes; };
  f.dd->DropDownHeader()->Buttons()->Items(0)->SetHeight(12);
  EXPECT_EQ(changes, 0);
  f.dd->DropDownHeader()->Buttons()->Items(0)->SetWidth(40);
  EXPECT_EQ(changes, 1);
}

TEST(AdvDropDownBars, TheGripCornerSizesThePopUpOnlyWhileTheGripShows) {
  // A single 1024x768 screen, whose work area is the whole screen.
  TTestScreen screen({{Rect(0, 0, 1024, 768), Rect(0, 0, 1024, 768)}});
  TForm form(nullptr);
  form.SetBorderStyle(bsNone);
  form.SetBounds(100, 100, 400, 300);
  auto* dd = new TSizingDropDown(&form);
  dd->SetParent(&form);
  dd->SetBounds(20, 20, 160, 24);
  dd->SetDropDownWidth(200);
  form.Show();
  ProcessPendingEvents();
  for (bool grip : {true, false}) {
    dd->DropDownFooter()->SetSizeGrip(grip);
    dd->ShowDropDown();
    ProcessPendingEvents();
    TDropDownForm* w = dd->DropDownForm();
    auto* footer = dynamic_cast<TAdvFooter*>(w->Footer());
    ASSERT_NE(footer, nullptr);
    const int width = w->Width(), height = w->Height();
    // Reset after opening, so only the sizing that follows is counted.
    dd->Sizings = 0;
    // Sizes set in code are no sizing by the user.
    w->SetWidth(width + 10);
    w->SetBounds(w->Left(), w->Top(), width, height);
    ProcessPendingEvents();
    EXPECT_EQ(dd->Sizings, 0);
    // The press lands 5 pixels inside the footer's bottom-right corner, where the grip sits.
    const int x = footer->Width() - 5, y = footer->Height() - 5;
    SimulateMouseDown(footer, mbLeft, x, y);
    // The footer moves with the window's bottom edge: the drag goes on in the window's coordinates.
    const int wx = footer->Left() + x, wy = footer->Top() + y;
    SimulateMouseMove(w, wx + 30, wy + 20, {ssLeft});
    SimulateMouseUp(w, mbLeft, wx + 30, wy + 20);
    ProcessPendingEvents();
    // With the grip, the window grows by exactly the drag, 30 by 20. Without it, the same drag
    // changes nothing.
    if (grip) {
      EXPECT_EQ(w->Width(), width + 30);
      EXPECT_EQ(w->Height(), height + 20);
      EXPECT_GE(dd->Sizings, 1);
    } else {
      EXPECT_EQ(w->Width(), width);
      EXPECT_EQ(w->Height(), height);
      EXPECT_EQ(dd->Sizings, 0);
    }
    dd->HideDropDown(false);
  }
}

// Clicks on header and footer and a grip drag must leave focus on the inner control. Escape sent
// there must still close the pop-up.
TEST(AdvDropDownBars, ClicksOnTheBarsAndTheGripLeaveTheKeyboardWithThePopUp) {
  BarsFixture f;
  f.dd->DropDownHeader()->SetVisible(true);
  f.dd->DropDownFooter()->SetVisible(true);
  f.Focus();
  f.Open();
  ASSERT_TRUE(f.dd->Inner->Focused());
  SimulateClick(f.Header(), 20, 5);
  ProcessPendingEvents();
  EXPECT_TRUE(f.dd->Inner->Focused());
  SimulateClick(f.Footer(), 20, 5);
  ProcessPendingEvents();
  EXPECT_TRUE(f.dd->Inner->Focused());
  TAdvFooter* footer = f.Footer();
  TDropDownForm* w = f.dd->DropDownForm();
  const int x = footer->Width() - 5, y = footer->Height() - 5;
  SimulateMouseDown(footer, mbLeft, x, y);
  SimulateMouseMove(w, footer->Left() + x + 20, footer->Top() + y + 10, {ssLeft});
  SimulateMouseUp(w, mbLeft, footer->Left() + x + 20, footer->Top() + y + 10);
  ProcessPendingEvents();
  EXPECT_TRUE(f.dd->Inner->Focused());
  ASSERT_TRUE(f.dd->DroppedDown());
  f.Stroke(f.dd->Inner, VK_ESCAPE);
  ProcessPendingEvents();
  EXPECT_FALSE(f.dd->DroppedDown());
}

TEST(AdvDropDownBars, TheGripCornerShowsTheSizingCursorAndLeavingRestoresIt) {
  BarsFixture f;
  // Starts from the default cursor so that every change can be seen.
  Screen->SetCursor(crDefault);
  f.Open();
  TAdvFooter* footer = f.Footer();
  SimulateMouseMove(footer, 20, 5);
  ProcessPendingEvents();
  EXPECT_EQ(Screen->Cursor(), crDefault);
  SimulateMouseMove(footer, footer->Width() - 4, footer->Height() - 4);
  ProcessPendingEvents();
  // Four pixels inside the bottom-right corner is within the grip, where the diagonal sizing
  // cursor shows.
  EXPECT_EQ(Screen->Cursor(), crSizeNWSE);
  SimulateMouseMove(footer, 20, 5);
  ProcessPendingEvents();
  EXPECT_EQ(Screen->Cursor(), crDefault);
  SimulateMouseMove(footer, footer->Width() - 4, footer->Height() - 4);
  // Leaving the footer from the grip corner restores the default cursor.
  SimulateMouseLeave();
  ProcessPendingEvents();
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST(AdvDropDownBars, GroupedButtonsStayExclusiveAndCheckButtonsToggle) {
  TForm form(nullptr);
  form.SetBounds(100, 100, 300, 100);
  TAdvButtonAppearance appearance;
  // Buttons share one appearance and have group index Group. Group 0 means no group.
  auto make = [&](int Left, int Group) {
    auto* b = new TAdvButton(&form);
    b->SetParent(&form);
    b->SetAppearance(&appearance);
    b->SetBounds(Left, 10, 40, 22);
    b->SetGroupIndex(Group);
    return b;
  };
  TAdvButton* a = make(10, 1);
  TAdvButton* b = make(60, 1);
  TAdvButton* plain = make(110, 0);
  TAdvButton* check = make(160, 0);
  check->SetStyle(tasCheck);
  form.Show();
  ProcessPendingEvents();
  SimulateClick(a, 5, 5);
  EXPECT_TRUE(a->Down());
  // A down button in a group reports the exclusive state, and clicking another member of the group
  // releases it.
  EXPECT_EQ(a->State(), absExclusive);
  SimulateClick(b, 5, 5);
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  SimulateClick(b, 5, 5);  // without AllowAllUp the down button stays down
  EXPECT_TRUE(b->Down());
  plain->SetDown(true);  // a plain button never stays down
  EXPECT_FALSE(plain->Down());
  // A check-style button toggles Down on every click.
  SimulateClick(check, 5, 5);
  EXPECT_TRUE(check->Down());
  SimulateClick(check, 5, 5);
  EXPECT_FALSE(check->Down());
}

TEST(AdvDropDownBars, ListAccessChecksTheIndex) {
  TDbgList list;
  int a = 1, b = 2;
  list.Add(&a);
  list.Add(&b);
  EXPECT_EQ(list.GetItemsEx(1), &b);
  list.SetItemsEx(0, &b);
  EXPECT_EQ(list.Items(0), &b);
  auto message = [](auto&& f) {
    try {
      f();
    } catch (const Exception& e) {
      return e.Message();
    }
    return String(u"none");
  };
  // Reading index 2 past the end and writing index 5 give different messages. A negative index
  // gives a third message that names the index.
  EXPECT_EQ(message([&] { list.GetItemsEx(2); }), u"Index out of bounds in list read access");
  EXPECT_EQ(message([&] { list.SetItemsEx(5, &a); }), u"Index out of bounds in list write access");
  EXPECT_EQ(message([&] { list.GetItemsEx(-1); }), u"List index out of bounds (-1)");
  TDbgList copy;
  copy.Add(&a);
  // copy had one item and ends with two, matching list, so AssignList replaces the contents rather
  // than appending.
  copy.AssignList(list);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Items(1), &b);
}

}  // namespace

TEST(AdvDropDownBars, AltWithAButtonsAccessKeyClicksIt) {
  BarsFixture f;
  f.dd->SetText(u"old");
  TFooterButton* fb = f.dd->DropDownFooter()->Buttons()->Add();
  // The access keys are 'Y' for the Yes button and 'u' for the second button.
  fb->SetCaption(u"&Yes");
  f.dd->DropDownFooter()->Buttons()->Add()->SetCaption(u"&u");
  fb->SetModalResult(mrYes);
  int clicks = 0;
  f.dd->OnDropDownFooterButtonClick = [&](TObject*, int) { ++clicks; };
  f.Open();
  f.dd->SetTextDirect(u"new");
  // Neither Alt stroke selects a button, so the pop-up is still open afterwards.
  SimulateKeyStroke(f.KeyTarget(), VK_F5, {ssAlt});  // no character
  SimulateKeyStroke(f.KeyTarget(), VK_F6, {ssAlt});  // 'u' as a character code
  ProcessPendingEvents();
  EXPECT_TRUE(f.dd->DroppedDown());
  // Alt+Y clicks the Yes button. Its modal result closes the pop-up and keeps "new", and the click
  // is reported once.
  f.Stroke(f.KeyTarget(), 'Y', {ssAlt});
  ProcessPendingEvents();
  EXPECT_FALSE(f.dd->DroppedDown());
  EXPECT_EQ(f.dd->Text(), u"new");
  EXPECT_EQ(clicks, 1);
}
