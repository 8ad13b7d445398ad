// The detail drop-down: completion while typing, Enter and Escape, keys, wheel and mouse in the
// open list, and the list's geometry.

#include <gtest/gtest.h>

#include "dropdowns/AdvDetailDropDown.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "testing/TestSupport.h"

namespace {

struct DetailFixture {
  TForm form{nullptr};
  TEdit* other;
  TAdvDetailDropDown* dd;
  int selects = 0;
  DetailFixture() {
    form.SetBorderStyle(bsNone);
    form.SetBounds(100, 100, 400, 400);
    other = new TEdit(&form);
    other->SetParent(&form);
    other->SetBounds(10, 10, 60, 24);
    dd = new TAdvDetailDropDown(&form);
    dd->SetParent(&form);
    dd->SetBounds(100, 40, 200, 24);
    dd->SetTabStop(true);
    for (const char16_t* c : {u"Apple", u"Apricot", u"Banana", u"<b>Bl</b>ueberry", u"Blackberry", u"Cherry"}) {
      TDetailItem* item = dd->Items()->Add();
      item->SetCaption(c);
      item->SetNotes(u"notes of <i>this</i> item");
    }
    dd->OnSelect = [this](TObject*) { ++selects; };
    form.Show();
    ProcessPendingEvents();
    dd->SetFocus();
    ProcessPendingEvents();
  }
  // Keys go where the keyboard is: the open list, else the edit.
  TWinControl* target() { return dd->DroppedDown() ? static_cast<TWinControl*>(dd->ItemSelector()) : dd; }
  void Key(Word K, TShiftState Shift = {}) {
    TWinControl* t = target();
    SimulateKeyDown(t, K, Shift);
    SimulateKeyUp(t->Showing() ? t : static_cast<TWinControl*>(dd), K, Shift);
    ProcessPendingEvents();
  }
  void Type(const String& s) {
    for (Char c : s) {
      SimulateChar(dd, c);
      ProcessPendingEvents();
    }
  }
  void Open() {
    Key(VK_F4);
    ASSERT_TRUE(dd->DroppedDown());
  }
};

}  // namespace

TEST(DetailDropDown, TypingCompletesWithTheFirstMatchingCaption) {
  DetailFixture f;
  f.Type(u"ap");
  EXPECT_EQ(f.dd->Text(), u"apple");
  EXPECT_EQ(f.dd->SelStart(), 2);
  EXPECT_EQ(f.dd->SelLength(), 3);
  EXPECT_EQ(f.dd->ItemIndex(), 0);
  EXPECT_EQ(f.selects, 0);
  f.Type(u"r");
  EXPECT_EQ(f.dd->Text(), u"apricot");
  EXPECT_EQ(f.dd->ItemIndex(), 1);
  // Backspace removes the completed tail without completing again.
  f.Key(VK_BACK);
  EXPECT_EQ(f.dd->Text(), u"apr");
  // A letter no caption continues with stays as typed; the index stays.
  f.Type(u"x");
  EXPECT_EQ(f.dd->Text(), u"aprx");
  EXPECT_EQ(f.dd->ItemIndex(), 1);
}

// A chosen caption stands selected; a letter typed over it completes as on an empty edit, in the
// closed edit and through the open list alike.
TEST(DetailDropDown, ALetterTypedOverTheChosenCaptionCompletes) {
  DetailFixture f;
  f.dd->SetItemIndex(5);
  f.Type(u"a");
  EXPECT_EQ(f.dd->Text(), u"apple");
  EXPECT_EQ(f.dd->SelStart(), 1);
  EXPECT_EQ(f.dd->SelLength(), 4);
  EXPECT_EQ(f.dd->ItemIndex(), 0);
  f.Open();
  f.Key('C');
  EXPECT_EQ(f.dd->Text(), u"cherry");
  EXPECT_EQ(f.dd->ItemIndex(), 5);
  f.Key(VK_RETURN);
  EXPECT_FALSE(f.dd->DroppedDown());
  EXPECT_EQ(f.dd->Text(), u"cherry");
}

TEST(DetailDropDown, CompletionKeepsTheWholeOfALongCaption) {
  DetailFixture f;
  const String tail(600, u'z');
  f.dd->Items()->Add()->SetCaption(u"Quince" + tail);
  f.Type(u"q");
  EXPECT_EQ(f.dd->Text(), u"quince" + tail);
}

TEST(DetailDropDown, EnterSelectsOnlyAnExactCaption) {
  DetailFixture f;
  f.dd->SetText(u"apricot");
  f.Key(VK_RETURN);
  EXPECT_EQ(f.dd->ItemIndex(), -1);
  EXPECT_EQ(f.dd->Text(), u"apricot");
  EXPECT_EQ(f.selects, 0);
  f.dd->SetText(u"Apricot");
  f.Key(VK_RETURN);
  EXPECT_EQ(f.dd->ItemIndex(), 1);
  EXPECT_EQ(f.selects, 1);
}

// Typing a whole caption completes to its item without OnSelect; Enter then confirms the choice
// and reports it, once.
TEST(DetailDropDown, EnterAfterTypingACaptionReportsTheChoice) {
  DetailFixture f;
  f.Type(u"Apricot");
  EXPECT_EQ(f.dd->ItemIndex(), 1);
  EXPECT_EQ(f.selects, 0);
  f.Key(VK_RETURN);
  EXPECT_EQ(f.dd->ItemIndex(), 1);
  EXPECT_EQ(f.dd->Text(), u"Apricot");
  EXPECT_EQ(f.selects, 1);
  f.Key(VK_RETURN);
  EXPECT_EQ(f.selects, 1);
}

TEST(DetailDropDown, ItemIndexWritesTheCaptionAndOtherValuesDoNothing) {
  DetailFixture f;
  f.dd->SetItemIndex(2);
  EXPECT_EQ(f.dd->Text(), u"Banana");
  EXPECT_EQ(f.dd->SelLength(), 6);
  EXPECT_EQ(f.selects, 1);
  for (int bad : {6, 100, -2}) {
    f.dd->SetItemIndex(bad);
    EXPECT_EQ(f.dd->ItemIndex(), 2) << bad;
  }
  f.dd->SetItemIndex(-1);
  EXPECT_EQ(f.dd->Text(), u"");
  EXPECT_EQ(f.dd->ItemIndex(), -1);
  EXPECT_EQ(f.selects, 1);
}

// Items removed under the selection take it with them: a cleared list selects nothing and its
// text goes; a selection the remaining items still hold stays; the list opens on the new items.
TEST(DetailDropDown, ClearingTheItemsClearsTheSelectionAndItsText) {
  DetailFixture f;
  f.dd->SetItemIndex(3);
  f.dd->Items()->Delete(5);
  EXPECT_EQ(f.dd->ItemIndex(), 3);
  EXPECT_EQ(f.dd->Text(), u"<b>Bl</b>ueberry");
  f.dd->Items()->Clear();
  EXPECT_EQ(f.dd->ItemIndex(), -1);
  EXPECT_EQ(f.dd->Text(), u"");
  EXPECT_EQ(f.selects, 1);
  f.dd->Items()->Add()->SetCaption(u"Damson");
  f.dd->SelectNext();
  EXPECT_EQ(f.dd->ItemIndex(), 0);
  EXPECT_EQ(f.dd->Text(), u"Damson");
}

// The selection follows its item when items before it come, go or move, so that ItemIndex
// names the caption the edit shows; when the item itself goes, the selection goes with its text.
TEST(DetailDropDown, TheSelectionFollowsItsItemWhenOthersComeGoOrMove) {
  DetailFixture f;
  f.dd->SetItemIndex(3);  // "<b>Bl</b>ueberry"
  const String shown = f.dd->Text();
  auto named = [&] { return f.dd->Items()->Items(f.dd->ItemIndex())->Caption(); };
  f.dd->Items()->Delete(0);
  EXPECT_EQ(f.dd->ItemIndex(), 2);
  EXPECT_EQ(named(), shown);
  f.dd->Items()->Insert(0)->SetCaption(u"Almond");
  EXPECT_EQ(f.dd->ItemIndex(), 3);
  EXPECT_EQ(named(), shown);
  f.dd->Items()->Items(3)->SetIndex(5);
  EXPECT_EQ(f.dd->ItemIndex(), 5);
  EXPECT_EQ(named(), shown);
  EXPECT_EQ(f.dd->Text(), shown);
  f.dd->Items()->Delete(5);
  EXPECT_EQ(f.dd->ItemIndex(), -1);
  EXPECT_EQ(f.dd->Text(), u"");
  EXPECT_EQ(f.selects, 1);
}

// A letter typed inside the text that no caption continues leaves the text after the caret.
TEST(DetailDropDown, ALetterTypedInsideTheTextKeepsWhatFollowsTheCaret) {
  DetailFixture f;
  f.dd->SetText(u"Bxyz");
  f.dd->SelectAll();
  f.dd->Select(1, 0);
  f.Type(u"q");
  EXPECT_EQ(f.dd->Text(), u"Bqxyz");
  EXPECT_EQ(f.dd->SelStart(), 2);
  EXPECT_EQ(f.dd->SelLength(), 0);
  EXPECT_EQ(f.dd->ItemIndex(), -1);
}

TEST(DetailDropDown, ArrowsMoveTheOpenSelectionAndEscapeReturnsToTheFirst) {
  DetailFixture f;
  f.dd->SetItemIndex(1);
  f.Open();
  f.Key(VK_DOWN);
  f.Key(VK_DOWN);
  EXPECT_TRUE(f.dd->DroppedDown());
  EXPECT_EQ(f.dd->ItemIndex(), 3);
  EXPECT_EQ(f.dd->ItemSelector()->ItemIndex(), 3);
  EXPECT_EQ(f.dd->Text(), u"<b>Bl</b>ueberry");
  f.Key(VK_ESCAPE);
  EXPECT_FALSE(f.dd->DroppedDown());
  EXPECT_EQ(f.dd->ItemIndex(), 1);
  EXPECT_EQ(f.dd->Text(), u"Apricot");
  // Enter keeps the moved selection.
  f.Open();
  f.Key(VK_UP);
  f.Key(VK_RETURN);
  EXPECT_FALSE(f.dd->DroppedDown());
  EXPECT_EQ(f.dd->ItemIndex(), 0);
  EXPECT_EQ(f.dd->Text(), u"Apple");
}

// With no item chosen at opening, Escape after moving through the list gives back the text
// the edit had (here typed text that is no caption), not the caption last moved to.
TEST(DetailDropDown, EscapeFromNoItemGivesBackTheTextOfTheOpening) {
  DetailFixture f;
  f.dd->SetText(u"my own text");
  f.Open();
  f.Key(VK_DOWN);
  f.Key(VK_DOWN);
  EXPECT_EQ(f.dd->Text(), u"Apricot");
  bool cancelled = false;
  String atDropUp;
  f.dd->OnDropUp = [&](TObject*, bool Cancel) {
    cancelled = Cancel;
    atDropUp = f.dd->Text();
  };
  f.Key(VK_ESCAPE);
  EXPECT_FALSE(f.dd->DroppedDown());
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(f.dd->ItemIndex(), -1);
  EXPECT_EQ(f.dd->Text(), u"my own text");
  EXPECT_EQ(atDropUp, u"my own text");
}

// Text typed before the opening is the text of the opening too: Escape without a move gives it
// back with the item the edit had, and after a move returns to that item.
TEST(DetailDropDown, EscapeGivesBackTheTextTypedBeforeTheOpening) {
  struct TCase {
    int Chosen;            // the item chosen before typing (-1: none)
    const char16_t* Typed;
    bool Move;             // Down in the open list before Escape
    const char16_t* Text;
    int Index;
  } cases[] = {
      {-1, u"ax", false, u"ax", 0},  // "a" completed to Apple, "x" continues no caption
      {2, u"x", false, u"x", 2},     // typed over the chosen Banana
      {-1, u"ax", true, u"Apple", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.Typed) + (c.Move ? " moved" : ""));
    DetailFixture f;
    f.dd->SetItemIndex(c.Chosen);
    f.Type(c.Typed);
    f.selects = 0;
    f.Open();
    if (c.Move) f.Key(VK_DOWN);
    f.Key(VK_ESCAPE);
    EXPECT_FALSE(f.dd->DroppedDown());
    EXPECT_EQ(f.dd->Text(), c.Text);
    EXPECT_EQ(f.dd->ItemIndex(), c.Index);
    if (!c.Move) {
      EXPECT_EQ(f.selects, 0);
    }
  }
}

// Items the program removes while the list is open move the item of the opening: Escape
// returns to that item wherever it stands, and to no item (and no text) when it went itself.
TEST(DetailDropDown, EscapeReturnsToTheItemOfTheOpeningAfterItemsWentMeanwhile) {
  struct TCase {
    int Removed;
    int Index;
    const char16_t* Text;
  } cases[] = {{0, 1, u"Banana"}, {5, 2, u"Banana"}, {2, -1, u""}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Removed);
    DetailFixture f;
    f.dd->SetItemIndex(2);
    f.Open();
    f.Key(VK_DOWN);
    f.dd->Items()->Delete(c.Removed);
    f.Key(VK_ESCAPE);
    EXPECT_FALSE(f.dd->DroppedDown());
    EXPECT_EQ(f.dd->ItemIndex(), c.Index);
    EXPECT_EQ(f.dd->Text(), c.Text);
  }
}

// Escape on the closed edit selects the item whose caption the text is.
TEST(DetailDropDown, EscapeOnTheClosedEditSelectsTheItemOfItsText) {
  DetailFixture f;
  f.dd->SetText(u"Cherry");
  ASSERT_EQ(f.dd->ItemIndex(), -1);
  f.Key(VK_ESCAPE);
  EXPECT_EQ(f.dd->ItemIndex(), 5);
  EXPECT_EQ(f.selects, 1);
  EXPECT_EQ(f.dd->Text(), u"Cherry");
}

TEST(DetailDropDown, TypeAheadInTheOpenListTakesPrintableKeysOnly) {
  DetailFixture f;
  f.Open();
  f.Key(VK_SHIFT, {ssShift});
  f.Key('B');
  f.Key(VK_F5);  // no letter
  f.Key('L');
  EXPECT_EQ(f.dd->ItemIndex(), 3);
  EXPECT_TRUE(f.dd->DroppedDown());
  f.Key(VK_ESCAPE);
}

TEST(DetailDropDown, PageKeysStepByAPageAndNothingForFlatItems) {
  DetailFixture f;
  f.dd->SetDropDownHeight(130);
  f.Open();
  const int n = f.dd->ItemSelector()->GetVisibleItemCount();
  ASSERT_GT(n, 0);
  f.Key(VK_NEXT);
  EXPECT_EQ(f.dd->ItemIndex(), n - 1);
  f.Key(VK_NEXT);
  EXPECT_EQ(f.dd->ItemIndex(), std::min(2 * n - 1, 5));
  f.Key(VK_PRIOR);
  f.Key(VK_PRIOR);
  EXPECT_EQ(f.dd->ItemIndex(), 0);
  f.Key(VK_ESCAPE);  // nothing was selected at opening
  EXPECT_EQ(f.dd->ItemIndex(), -1);
  // Items no pixel high (no text, ItemHeight 0): no page, no step.
  for (int i = 0; i < f.dd->Items()->Count(); ++i) {
    f.dd->Items()->Items(i)->SetCaption(u"");
    f.dd->Items()->Items(i)->SetNotes(u"");
  }
  f.dd->SetItemHeight(0);
  f.Open();
  EXPECT_EQ(f.dd->ItemSelector()->GetVisibleItemCount(), 0);
  f.Key(VK_NEXT);
  EXPECT_EQ(f.dd->ItemIndex(), -1);
  f.Key(VK_ESCAPE);
}

TEST(DetailDropDown, WheelStepsClosedAndOpen) {
  DetailFixture f;
  SimulateMouseWheel(f.dd, -120, 20, 10);
  EXPECT_EQ(f.dd->ItemIndex(), 0);
  SimulateMouseWheel(f.dd, -120, 20, 10);
  EXPECT_EQ(f.dd->ItemIndex(), 1);
  f.Open();
  SimulateMouseWheel(f.dd->ItemSelector(), -120, 20, 10);
  EXPECT_TRUE(f.dd->DroppedDown());
  EXPECT_EQ(f.dd->ItemIndex(), 2);
  SimulateMouseWheel(f.dd->ItemSelector(), 120, 20, 10);
  EXPECT_EQ(f.dd->ItemIndex(), 1);
  f.Key(VK_ESCAPE);
}

TEST(DetailDropDown, ClickingAnItemClosesWithItsCaptionSelected) {
  DetailFixture f;
  f.Open();
  TCustomItemSelector* panel = f.dd->ItemSelector()->ItemSelectorPanel();
  const TRect r = panel->GetItemRect(2);
  const TPoint at(r.Left + 10, r.Top + 5);
  const TPoint screen = panel->ClientToScreen(at);
  SimulateMouseDown(panel, mbLeft, at.X, at.Y);
  // The press closed the window: the release lands on the form beneath.
  const TPoint onForm = f.form.ScreenToClient(screen);
  SimulateMouseUp(&f.form, mbLeft, onForm.X, onForm.Y);
  ProcessPendingEvents();
  EXPECT_FALSE(f.dd->DroppedDown());
  EXPECT_EQ(f.dd->ItemIndex(), 2);
  EXPECT_EQ(f.dd->Text(), u"Banana");
  EXPECT_EQ(f.dd->SelStart(), 0);
  EXPECT_EQ(f.dd->SelLength(), 6);
  EXPECT_EQ(f.selects, 1);
}

TEST(DetailDropDown, ItemsFillTheWindowWidthLessBordersAndScrollBar) {
  // Each at its first opening, when the window takes its size only after the items are made:
  // with and without a scroll bar, at the edit's width or the one set for the window.
  struct Case {
    int items, itemHeight, dropDownHeight, dropDownWidth;
  };
  for (const Case c : {Case{6, 22, 0, 0}, Case{4, 36, 160, 0}, Case{3, 22, 200, 0}, Case{30, 22, 120, 0},
                       Case{4, 36, 160, 260}, Case{30, 22, 120, 150}}) {
    DetailFixture f;
    while (f.dd->Items()->Count() > c.items) f.dd->Items()->Delete(f.dd->Items()->Count() - 1);
    while (f.dd->Items()->Count() < c.items) f.dd->Items()->Add()->SetCaption(u"More");
    // Short notes: the items keep ItemHeight.
    for (int i = 0; i < f.dd->Items()->Count(); ++i) f.dd->Items()->Items(i)->SetNotes(u"");
    f.dd->SetItemHeight(c.itemHeight);
    f.dd->SetDropDownHeight(c.dropDownHeight);
    f.dd->SetDropDownWidth(c.dropDownWidth);
    f.Open();
    TAdvCustomItemSelector* sel = f.dd->ItemSelector();
    const int formWidth = f.dd->DropDownForm()->Width();
    EXPECT_EQ(formWidth, c.dropDownWidth > 0 ? c.dropDownWidth : f.dd->Width()) << c.items;
    const int bar = sel->VertScrollBar()->IsScrollBarVisible() ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    EXPECT_EQ(sel->ItemSelectorPanel()->GetItemRect(0).Width(), formWidth - bar - 2 * GetSystemMetrics(SM_CXBORDER) - 4)
        << c.items << " " << c.dropDownHeight << " " << c.dropDownWidth;
    EXPECT_EQ(sel->ItemSelectorPanel()->GetItemRect(0).Height(), c.itemHeight);
    f.Key(VK_ESCAPE);
  }
}

TEST(DetailDropDown, AltDownAndAltUpToggleOncePerKey) {
  DetailFixture f;
  f.Key(VK_DOWN, {ssAlt});
  EXPECT_TRUE(f.dd->DroppedDown());
  f.Key(VK_DOWN, {ssAlt});  // typed in the open list
  EXPECT_FALSE(f.dd->DroppedDown());
  f.Key(VK_UP, {ssAlt});
  EXPECT_TRUE(f.dd->DroppedDown());
  f.Key(VK_UP, {ssAlt});
  EXPECT_FALSE(f.dd->DroppedDown());
  EXPECT_EQ(f.dd->ItemIndex(), -1);  // Alt with the arrows moves no selection
}

TEST(DetailDropDown, HomeAndEndChooseInTheOpenListAndMoveTheCaretWhenClosed) {
  DetailFixture f;
  f.dd->SetItemIndex(2);
  f.dd->Select(3, 0);
  f.Key(VK_HOME);
  EXPECT_EQ(f.dd->ItemIndex(), 2);
  EXPECT_EQ(f.dd->SelStart(), 0);
  f.Open();
  f.Key(VK_END);
  EXPECT_EQ(f.dd->ItemIndex(), 5);
  f.Key(VK_LEFT);  // the edit takes typing: Left and Right move no choice
  EXPECT_EQ(f.dd->ItemIndex(), 5);
  f.Key(VK_HOME);
  EXPECT_EQ(f.dd->ItemIndex(), 0);
  EXPECT_TRUE(f.dd->DroppedDown());
  f.Key(VK_RETURN);
  EXPECT_EQ(f.dd->Text(), u"Apple");
}

TEST(DetailDropDown, APictureStandsBesideItsCaptionOrCentredWithoutOne) {
  DetailFixture f;
  f.dd->Items()->Clear();
  TBitmap picture;
  picture.SetSize(8, 8);
  picture.Canvas()->Brush()->SetColor(clRed);
  picture.Canvas()->FillRect(TRect(0, 0, 8, 8));
  picture.Canvas()->SetPixels(0, 7, clBlue);  // the bottom-left colour is drawn transparent
  for (const char16_t* caption : {u"With caption", u""}) {
    TDetailItem* item = f.dd->Items()->Add();
    item->SetCaption(caption);
    item->Image()->SetGraphic(&picture);
  }
  f.dd->SetDropDownColor(clWhite);
  f.Open();
  TCustomItemSelector* panel = f.dd->ItemSelector()->ItemSelectorPanel();
  auto bmp = RenderControl(panel);
  for (int i = 0; i < 2; ++i) {
    const TRect r = panel->GetItemRect(i);
    int left = -1, top = -1;
    for (int y = r.Top; y < r.Bottom && left < 0; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (PixelColor(*bmp, x, y) == clRed) {
          left = x, top = y;
          break;
        }
    EXPECT_EQ(left, i == 0 ? r.Left + 2 : r.Left + (r.Width() - 8) / 2) << i;
    EXPECT_EQ(top, r.Top + (r.Height() - 8) / 2) << i;
  }
  f.Key(VK_ESCAPE);
}

// An item grows to its caption and every line of its notes (here three, broken by tags), so
// the last line is not cut; items whose text fits keep ItemHeight.
TEST(DetailDropDown, EachItemIsAsTallAsItsCaptionAndNotes) {
  DetailFixture f;
  f.dd->SetItemHeight(22);
  f.dd->Items()->Items(2)->SetNotes(u"426.075 MHz<br>shared with<br>the crane");
  f.Open();
  TCustomItemSelector* panel = f.dd->ItemSelector()->ItemSelectorPanel();
  TBitmap measure(1, 1);
  measure.Canvas()->Font()->Assign(f.dd->Font());
  const int line = measure.Canvas()->TextHeight(u"gh");
  EXPECT_GE(panel->GetItemRect(2).Height(), 4 * line + 4);
  f.Key(VK_ESCAPE);

  f.dd->Items()->Items(2)->SetNotes(u"");
  for (int i = 0; i < f.dd->Items()->Count(); ++i) f.dd->Items()->Items(i)->SetNotes(u"");
  f.Open();
  EXPECT_EQ(panel->GetItemRect(2).Height(), 22);
  f.Key(VK_ESCAPE);
}

// The open list reads the drop-down's own items, copying none: the pictures it shows are the
// items' own, and items without one stay without a picture object; an assigned item takes the
// picture, or its absence.
TEST(DetailDropDown, TheListShowsTheItemsWithoutCopyingThem) {
  DetailFixture f;
  TBitmap picture;
  picture.SetSize(8, 6);
  f.dd->Items()->Items(1)->Image()->SetGraphic(&picture);
  f.Open();
  const TSelectorItemSource* shown = f.dd->ItemSelector()->ItemSource();
  EXPECT_EQ(f.dd->ItemSelector()->Items()->Count(), 0);
  ASSERT_EQ(shown->Count(), f.dd->Items()->Count());
  for (int i = 0; i < shown->Count(); ++i) {
    EXPECT_EQ(shown->Caption(i), f.dd->Items()->Items(i)->Caption()) << i;
    EXPECT_EQ(shown->Graphic(i), f.dd->Items()->Items(i)->Graphic()) << i;
    EXPECT_EQ(f.dd->Items()->Items(i)->Graphic() != nullptr, i == 1) << i;
  }
  EXPECT_EQ(shown->Graphic(1)->Width(), 8);
  EXPECT_EQ(shown->Graphic(1)->Height(), 6);
  f.Key(VK_ESCAPE);

  TDetailItem* copy = f.dd->Items()->Add();
  copy->Assign(f.dd->Items()->Items(1));
  ASSERT_NE(copy->Graphic(), nullptr);
  EXPECT_EQ(copy->Graphic()->Width(), 8);
  copy->Assign(f.dd->Items()->Items(0));
  EXPECT_EQ(copy->Graphic(), nullptr);
  EXPECT_TRUE(copy->Image()->Graphic() == nullptr);
}

// A long list measures the items in view, not all of them: an item far down whose notes need
// more room is measured when it comes into view, and the list grows its items for it.
TEST(DetailDropDown, AnItemScrolledIntoViewGrowsTheItemsToItsNotes) {
  DetailFixture f;
  f.dd->SetItemHeight(22);
  while (f.dd->Items()->Count() < 300) f.dd->Items()->Add()->SetCaption(u"More");
  for (int i = 0; i < f.dd->Items()->Count(); ++i) f.dd->Items()->Items(i)->SetNotes(u"");
  f.dd->Items()->Items(250)->SetNotes(u"426.075 MHz<br>shared with<br>the crane");
  f.Open();
  TCustomItemSelector* panel = f.dd->ItemSelector()->ItemSelectorPanel();
  TBitmap measure(1, 1);
  measure.Canvas()->Font()->Assign(f.dd->Font());
  const int line = measure.Canvas()->TextHeight(u"gh");
  EXPECT_EQ(panel->GetItemRect(0).Height(), 22);
  for (int i = 0; i <= 250; ++i) f.Key(VK_DOWN);  // the first Down selects item 0
  ProcessPendingEvents();
  EXPECT_EQ(f.dd->ItemSelector()->ItemIndex(), 250);
  EXPECT_GE(panel->GetItemRect(250).Height(), 4 * line + 4);
  // Every item keeps one height, and the chosen one stays in view.
  EXPECT_EQ(panel->GetItemRect(0).Height(), panel->GetItemRect(250).Height());
  f.Key(VK_ESCAPE);
}
