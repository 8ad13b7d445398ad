// The calculator drop-down: keypad clicks through the real mouse on the open pop-up, keys typed
// on the pop-up and into the closed edit, the display rules, memory, and the failure paths.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "AdvDropDownHost.h"
#include "AdvDropDownTestSupport.h"
#include "dropdowns/AdvCalculatorDropdown.h"
#include "dropdowns/demo/DropDownsDemo.h"

namespace {

struct CalcFixture : TDropDownHost<TAdvCalculatorDropdown> {
  CalcFixture() { Show(); }
  TCustomButtonPanel* Panel() const { return dd->ButtonPanel(); }
  void Open() {
    SimulateKeyStroke(dd, VK_F4);
    ProcessPendingEvents();
    ASSERT_TRUE(dd->DroppedDown());
  }
  // The key whose name is "BTN_" + Key.
  int KeyIndex(const String& Key) const {
    for (int i = 0; i < Panel()->Buttons()->Count(); ++i)
      if (Panel()->Buttons()->Items(i)->Name() == u"BTN_" + Key) return i;
    ADD_FAILURE() << "no key " << StringToUTF8(Key);
    return -1;
  }
  void Click(const String& Key) {
    const TRect r = Panel()->ButtonRect(KeyIndex(Key));
    SimulateClick(Panel(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    ProcessPendingEvents();
  }
  // Clicks the keys (separated by blanks) and gives the display after each.
  std::vector<String> Clicks(const std::string& Keys) {
    std::vector<String> shown;
    std::istringstream in(Keys);
    for (std::string k; in >> k;) {
      Click(UTF8ToString(k));
      shown.push_back(dd->Text());
    }
    return shown;
  }
  // Where the keyboard is on the open pop-up: a click on the keypad may have given it the focus.
  TWinControl* PopupKeys() const {
    return Panel()->Focused() ? static_cast<TWinControl*>(Panel()) : dd->DropDownForm();
  }
  void TypeOnPopup(const String& Chars) {
    for (Char c : Chars) {
      SimulateChar(PopupKeys(), c);
      ProcessPendingEvents();
    }
  }
  void TypeInEdit(const String& Chars) {
    for (Char c : Chars) {
      SimulateChar(dd, c);
      ProcessPendingEvents();
    }
  }
};

struct TypedCase {
  const char16_t* typed;
  const char16_t* shown;  // the display after the last character
};

// Types each case into a new calculator's closed edit, and again on its open pop-up.
void ExpectTypedShows(std::initializer_list<TypedCase> Cases) {
  SeparatorsScope separators(u'.', u',');
  for (bool open : {false, true}) {
    for (const TypedCase& c : Cases) {
      CalcFixture f;
      if (open) f.Open();
      if (open) f.TypeOnPopup(c.typed);
      else f.TypeInEdit(c.typed);
      EXPECT_EQ(f.dd->Text(), c.shown) << StringToUTF8(c.typed) << (open ? " on the pop-up" : " in the edit");
    }
  }
}

TEST(AdvCalculatorDropdown, StartsAsAFloatEditWithTheKeypadInA230PixelPopup) {
  CalcFixture f;
  EXPECT_EQ(f.dd->EditType(), etFloat);
  EXPECT_EQ(f.dd->Precision(), 2);
  EXPECT_EQ(f.dd->DropDownWidth(), 230);
  EXPECT_EQ(f.dd->DropDownColor(), clWhite);
  EXPECT_FALSE(f.dd->DropDownHeader()->Visible());
  EXPECT_FALSE(f.dd->DropDownFooter()->Visible());
  ASSERT_NE(f.Panel(), nullptr);
  EXPECT_EQ(f.Panel()->Buttons()->Count(), 28);
  EXPECT_EQ(f.Panel()->AdvDropDown(), f.dd);
  f.Open();
  EXPECT_EQ(f.dd->DropDownForm()->Width(), 230);
  EXPECT_EQ(f.Panel()->Height(), 150);
  EXPECT_EQ(f.Panel()->Color(), clWhite);
  // The keypad takes the drop-down button's colours; the glow follows the look.
  EXPECT_EQ(f.Panel()->ButtonAppearance()->Color(), f.dd->ButtonAppearance()->Color());
  EXPECT_EQ(f.Panel()->ButtonAppearance()->GlowColorHot(), f.dd->ButtonAppearance()->ColorDownTo());
  EXPECT_EQ(f.Panel()->ButtonAppearance()->GlowColorDown(), TColor(0xD5C244));
}

struct SequenceCase {
  const char* keys;
  const char16_t* shown;  // the display after the last key
};

class AdvCalculatorSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(AdvCalculatorSequence, KeypadClicksShow) {
  SeparatorsScope separators(u'.', u',');
  CalcFixture f;
  f.Open();
  const std::vector<String> shown = f.Clicks(GetParam().keys);
  EXPECT_EQ(StringToUTF8(shown.back()), StringToUTF8(GetParam().shown)) << GetParam().keys;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AdvCalculatorSequence,
    ::testing::Values(
        // Left to right, no precedence.
        SequenceCase{"2 + 3 * 4 =", u"20.00"}, SequenceCase{"5 - 3 =", u"2.00"}, SequenceCase{"8 / 4 - 1 =", u"1.00"},
        // Division by zero shows "Error" and zeroes the accumulator; the next digit replaces it.
        SequenceCase{"7 / 0 =", u"Error"}, SequenceCase{"7 / 0 = 5", u"5.00"}, SequenceCase{"7 / 0 + 5 =", u"5.00"},
        // A second "=" does not repeat the operation.
        SequenceCase{"9 = =", u"9.00"}, SequenceCase{"2 + 3 = =", u"5.00"},
        // Percent of the accumulator; "=" then completes the addition.
        SequenceCase{"2 0 0 + 1 0 %", u"20.00"}, SequenceCase{"2 0 0 + 1 0 % =", u"220.00"},
        // Decimal entry ends with the clear keys.
        SequenceCase{"1 . 5 C 3", u"3.00"}, SequenceCase{"1 . 5 CE 3", u"3.00"}, SequenceCase{"1 . 5 ON 3", u"3.00"},
        // Back, only without a pending operator.
        SequenceCase{"1 2 3 BACK", u"12.00"}, SequenceCase{"1 2 + BACK", u"12.00"}, SequenceCase{"5 BACK", u"0.00"},
        // Sign, square root, reciprocal.
        SequenceCase{"4 +/-", u"-4.00"}, SequenceCase{"4 +/- +/-", u"4.00"}, SequenceCase{"9 sqrt", u"3.00"},
        SequenceCase{"4 +/- sqrt", u"Error"}, SequenceCase{"4 1/x", u"0.25"}, SequenceCase{"0 1/x", u"Error"},
        // A digit after the sign key extends the negative number.
        SequenceCase{"4 +/- 1", u"-41.00"}, SequenceCase{"4 +/- . 5", u"-4.50"},
        // Memory.
        SequenceCase{"5 MS C MR", u"5.00"}, SequenceCase{"5 MS C 3 M+ C MR", u"8.00"}, SequenceCase{"5 MS MC MR", u"0.00"},
        // "Error" reads as 0 for the memory keys and the operators.
        SequenceCase{"7 / 0 = MS 3 MR", u"0.00"}, SequenceCase{"4 MS C 7 / 0 = M+ MR", u"4.00"},
        SequenceCase{"0 1/x + 2 =", u"2.00"}));

TEST(AdvCalculatorDropdown, DecimalDigitsAddToTheValueReadBackFromTheDisplay) {
  SeparatorsScope separators(u'.', u',');
  CalcFixture f;
  f.Open();
  EXPECT_EQ(f.Clicks("1 . 2 3 4"), (std::vector<String>{u"1.00", u"1.00", u"1.20", u"1.23", u"1.23"}));
  // Digits far beyond the tenth decimal neither fail nor change the display.
  for (int i = 0; i < 12; ++i) f.Click(u"7");
  EXPECT_EQ(f.dd->Text(), u"1.23");
}

TEST(AdvCalculatorDropdown, AFullDisplayTakesNoDigitSignOrPointButOperatorsWork) {
  SeparatorsScope separators(u'.', u',');
  CalcFixture f;
  f.Open();
  f.Click(u"5");
  ASSERT_EQ(f.dd->Text(), u"5.00");
  f.dd->SetMaxLength(4);
  f.dd->SetModified(false);
  for (const char16_t* k : {u"6", u"+/-"}) {
    f.Click(k);
    EXPECT_EQ(f.dd->Text(), u"5.00") << StringToUTF8(k);
    EXPECT_FALSE(f.dd->GetModified()) << StringToUTF8(k);
  }
  // Operators still work, and the digit after one starts a new number over the full display.
  f.Clicks("+ 2");
  EXPECT_TRUE(f.dd->GetModified());
  f.Clicks("= * 3 =");
  EXPECT_DOUBLE_EQ(f.dd->Value(), 21);
  // MaxLength limits digits typed, not the result shown.
  EXPECT_EQ(f.dd->Text(), u"21.00");
}

// A formatted zero ("0.00") fills a display of four characters already: a digit or point that
// starts a new number replaces it, and a decimal digit takes the place of a shown zero, so the
// keypad computes as typed keys do.
TEST(AdvCalculatorDropdown, AFullDisplayOfZeroTakesTheDigitThatStartsANumber) {
  SeparatorsScope separators(u'.', u',');
  struct Case {
    const char* keys;
    const char16_t* shown;
  } cases[] = {{"5 + 2 =", u"7.00"}, {". 5 + 1 =", u"1.50"}, {"C 9", u"9.00"}, {"7 * 3 =", u"21.00"}};
  for (const Case& c : cases) {
    CalcFixture f;
    f.dd->SetMaxLength(4);
    f.Open();
    ASSERT_EQ(f.dd->Text(), u"0.00");
    EXPECT_EQ(StringToUTF8(f.Clicks(c.keys).back()), StringToUTF8(c.shown)) << c.keys;
  }
}

// A full display takes from the keypad what it takes from typed keys: no key that makes it
// longer, but the point of a display that shows one, and decimals in the place of its zeros.
TEST(AdvCalculatorDropdown, AFullDisplayTakesTheKeypadsPointAsItTakesATypedOne) {
  SeparatorsScope separators(u'.', u',');
  for (bool keypad : {true, false}) {
    SCOPED_TRACE(keypad ? "keypad" : "typed");
    CalcFixture f;
    f.dd->SetMaxLength(4);
    f.Open();
    if (keypad) f.Clicks("1 . 2 5 =");
    else f.TypeOnPopup(u"1.25=");
    EXPECT_EQ(f.dd->Text(), u"1.25");
    // A second integer digit would lengthen it: refused, and so is the sign on the keypad.
    if (keypad) f.Clicks("C 1 2 +/-");
    else f.TypeOnPopup(u"C12");
    EXPECT_EQ(f.dd->Text(), u"1.00");
  }
}

TEST(AdvCalculatorDropdown, ThousandSeparatorsAreShownAndReadBack) {
  SeparatorsScope separators(u'.', u',');
  CalcFixture f;
  f.dd->SetShowThousandSeparator(true);
  EXPECT_EQ(f.dd->EditType(), etMoney);
  f.Open();
  f.Clicks("1 2 3 4 . 5");
  EXPECT_EQ(f.dd->Text(), u"1,234.50");
  f.Clicks("MS C MR + 1 =");
  EXPECT_EQ(f.dd->Text(), u"1,235.50");
  f.Clicks("MS C 1 M+ MR");
  EXPECT_EQ(f.dd->Text(), u"1,236.50");
  EXPECT_DOUBLE_EQ(f.dd->Value(), 1236.5);
  f.dd->SetShowThousandSeparator(false);
  EXPECT_EQ(f.dd->EditType(), etFloat);
  EXPECT_EQ(f.dd->Text(), u"1236.50");
}

TEST(AdvCalculatorDropdown, EscapeKeepsTheLastResultAndClosing) {
  SeparatorsScope separators(u'.', u',');
  CalcFixture f;
  f.Open();
  f.Clicks("2 + 3 =");
  f.ClosingKey(f.PopupKeys(), VK_ESCAPE);
  EXPECT_FALSE(f.dd->DroppedDown());
  EXPECT_EQ(f.dd->Text(), u"5.00");
  // Enter on the open pop-up completes the calculation and then closes it: closing already
  // sees the result.
  String atDropUp;
  f.dd->OnDropUp = [&](TObject*, bool) { atDropUp = f.dd->Text(); };
  f.Open();
  f.Clicks("* 4");
  f.ClosingKey(f.PopupKeys(), VK_RETURN);
  EXPECT_FALSE(f.dd->DroppedDown());
  EXPECT_EQ(f.dd->Text(), u"20.00");
  EXPECT_EQ(atDropUp, u"20.00");
  // The same by keys typed on the pop-up, with no click first.
  f.Open();
  f.TypeOnPopup(u"+1");
  f.ClosingKey(f.PopupKeys(), VK_RETURN);
  EXPECT_EQ(atDropUp, u"21.00");
  EXPECT_EQ(f.dd->Text(), u"21.00");
}

TEST(AdvCalculatorDropdown, EscapeWithoutACalculationKeepsTheTypedNumber) {
  SeparatorsScope separators(u'.', u',');
  CalcFixture f;
  f.dd->SetFocus();
  ProcessPendingEvents();
  f.dd->SetText(u"");
  f.TypeInEdit(u"42");
  const String typed = f.dd->Text();
  f.Open();
  f.ClosingKey(f.PopupKeys(), VK_ESCAPE);
  EXPECT_FALSE(f.dd->DroppedDown());
  EXPECT_EQ(f.dd->Text(), typed);
  EXPECT_NE(typed.find(u"42"), String::npos);
}

TEST(AdvCalculatorDropdown, KeysTypedOnTheOpenPopupCalculate) {
  SeparatorsScope separators(u'.', u',');
  CalcFixture f;
  f.dd->SetSigned(true);  // the edit would take "-" as the sign key
  f.Open();
  f.TypeOnPopup(u"12+3*2=");
  EXPECT_EQ(f.dd->Text(), u"30.00");
  // "-" subtracts without also turning the sign.
  f.TypeOnPopup(u"c5-3=");
  EXPECT_EQ(f.dd->Text(), u"2.00");
  // A point typed where the display has one moves on to the decimals.
  f.TypeOnPopup(u"c1.5");
  EXPECT_EQ(f.dd->Text(), u"1.50");
  f.TypeOnPopup(u"/0=");
  EXPECT_EQ(f.dd->Text(), u"Error");
  f.TypeOnPopup(u"C");
  EXPECT_EQ(f.dd->Text(), u"0.00");
  // Keys and clicks mix.
  f.Clicks("7 +");
  f.TypeOnPopup(u"2*");
  f.Click(u"3");
  f.TypeOnPopup(u"=");
  EXPECT_EQ(f.dd->Text(), u"27.00");
  EXPECT_TRUE(f.dd->DroppedDown());
}

TEST(AdvCalculatorDropdown, BackspaceOnTheOpenPopupRemovesTheLastCharacterOnce) {
  CalcFixture f;
  f.dd->SetPrecision(0);
  f.Open();
  f.Clicks("1 2 3");
  ASSERT_EQ(f.dd->Text(), u"123");
  SimulateKeyStroke(f.PopupKeys(), VK_BACK);
  ProcessPendingEvents();
  EXPECT_EQ(f.dd->Text(), u"12");
  f.Clicks("/ 0 =");
  SimulateKeyStroke(f.PopupKeys(), VK_BACK);
  ProcessPendingEvents();
  EXPECT_EQ(f.dd->Text(), u"0");
  EXPECT_TRUE(f.dd->DroppedDown());
}

TEST(AdvCalculatorDropdown, OperatorKeysTypedInTheClosedEditAreCalculatorKeys) {
  SeparatorsScope separators(u'.', u',');
  CalcFixture f;
  f.dd->SetSigned(true);  // the edit would take "-" as the sign key
  f.TypeInEdit(u"5+");
  // "+" evaluates and arms the addition without reaching the text.
  EXPECT_EQ(f.dd->Text(), u"5.00");
  f.TypeInEdit(u"3");
  EXPECT_EQ(f.dd->Text(), u"3.00");
  f.TypeInEdit(u"=");
  EXPECT_EQ(f.dd->Text(), u"8.00");
  // "-" subtracts and leaves the sign alone: 5 - 3 = is 2, not -8.
  f.TypeInEdit(u"C5-3");
  EXPECT_EQ(f.dd->Text(), u"3.00");
  SimulateKeyStroke(f.dd, VK_RETURN);
  ProcessPendingEvents();
  EXPECT_EQ(f.dd->Text(), u"2.00");
  f.TypeInEdit(u"C5-=");
  EXPECT_EQ(f.dd->Text(), u"0.00");
  // Letters and digits of other scripts type nothing.
  f.TypeInEdit(u"c4");
  for (Char c : {Char(u'x'), Char(0x00B2), Char(0x0663), Char(0xFF17)}) f.TypeInEdit(String(1, c));
  EXPECT_EQ(f.dd->Text(), u"4.00");
  // The accumulator, operator and memory carry over into the pop-up.
  f.TypeInEdit(u"*");
  f.Open();
  f.Clicks("3 =");
  EXPECT_EQ(f.dd->Text(), u"12.00");
}

// Ctrl+A selects the whole display, as in every edit; a digit typed on a display that shows only
// zero starts a new number, while decimals typed behind the separator stay.
TEST(AdvCalculatorDropdown, CtrlASelectsTheDisplayAndADigitOnZeroStartsANewNumber) {
  SeparatorsScope separators(u'.', u',');
  CalcFixture f;
  f.TypeInEdit(u"5");
  SimulateKeyStroke(f.dd, 'A', {ssCtrl});
  ProcessPendingEvents();
  EXPECT_EQ(f.dd->SelStart(), 0);
  EXPECT_EQ(f.dd->SelLength(), 4);
  SimulateKeyStroke(f.dd, VK_BACK);
  ProcessPendingEvents();
  f.TypeInEdit(u"2+3*4=");
  EXPECT_EQ(f.dd->Text(), u"20.00");

  struct Case {
    const char16_t* typed;
    const char16_t* shown;
  } cases[] = {{u"7", u"7.00"}, {u".05", u"0.05"}, {u"1", u"1.00"}};
  for (const Case& c : cases) {
    f.TypeInEdit(u"c0");
    SimulateKeyStroke(f.dd, VK_END);
    SimulateKeyStroke(f.dd, VK_BACK);  // "0.0", the caret at its end
    ProcessPendingEvents();
    ASSERT_EQ(f.dd->Text(), u"0.0");
    if (c.typed[0] == u'.') SimulateKeyStroke(f.dd, VK_HOME);
    f.TypeInEdit(c.typed);
    EXPECT_EQ(f.dd->Text(), c.shown) << StringToUTF8(c.typed);
  }
}

// A separator typed where a new number starts (after an operator, a result, C or "Error")
// starts "0.", and a digit typed over "Error" starts a new number: in the closed edit and on
// the open pop-up alike.
TEST(AdvCalculatorDropdown, ASeparatorOrDigitThatStartsANewNumberIsKept) {
  ExpectTypedShows({
      {u"2+.5=", u"2.50"},     {u"3=.25*4=", u"1.00"}, {u"c.5+1=", u"1.50"},
      {u"7/0=4+1=", u"5.00"},  {u"7/0=.5+1=", u"1.50"}, {u"2*.5", u"0.50"},
  });
}

// A second separator typed behind the first is swallowed: it neither moves the caret back nor
// costs the decimals typed after it.
TEST(AdvCalculatorDropdown, ASecondSeparatorTypedLeavesTheDecimalsAsTyped) {
  ExpectTypedShows({{u"1.5.5=", u"1.55"}, {u"1..5=", u"1.50"}, {u"2+1.2.5=", u"3.25"}});
}

TEST(AdvCalculatorDropdown, TextThatIsNoNumberReadsAsZero) {
  SeparatorsScope separators(u'.', u',');
  CalcFixture f;
  f.dd->SetTextDirect(u"abc");
  EXPECT_EQ(f.dd->Value(), 0);
  f.Open();
  f.Clicks("MS + 2 =");
  EXPECT_EQ(f.dd->Text(), u"2.00");
  f.Clicks("C MR");
  EXPECT_EQ(f.dd->Text(), u"0.00");
  // Delete on "Error" leaves "0".
  f.ClosingKey(f.PopupKeys(), VK_ESCAPE);
  f.dd->SetText(u"Error");
  SimulateKeyStroke(f.dd, VK_DELETE);
  ProcessPendingEvents();
  EXPECT_EQ(f.dd->Text(), u"0.00");
  // So does Delete over a wholly selected display, once the edit has deleted it.
  f.dd->SetText(u"5.00");
  f.dd->SelectAll();
  SimulateKeyStroke(f.dd, VK_DELETE);
  ProcessPendingEvents();
  EXPECT_EQ(f.dd->Text(), u"0.00");
}

TEST(AdvCalculatorDropdown, AResultThatIsNotFiniteLeavesTheAccumulatorAtZero) {
  SeparatorsScope separators(u'.', u',');
  CalcFixture f;
  f.Open();
  f.dd->SetValue(1e300);
  f.Click(u"*");
  f.dd->SetValue(1e300);
  f.Click(u"=");
  EXPECT_EQ(f.dd->Text(), u"0.00");
  f.Clicks("+ 2 =");
  EXPECT_EQ(f.dd->Text(), u"2.00");
  // A memory sum that overflows keeps the memory as it was.
  f.dd->SetValue(1e308);
  f.Clicks("MS M+ C MR");
  EXPECT_EQ(f.dd->Text(), Format(u"%.2f", {1e308}));
}

TEST(AdvCalculatorDropdown, ValueReadsAndWritesTheDisplay) {
  SeparatorsScope separators(u'.', u',');
  CalcFixture f;
  f.dd->SetTextDirect(u"");
  EXPECT_EQ(f.dd->Value(), 0);
  EXPECT_EQ(f.dd->Text(), u"0.00");
  f.dd->SetValue(12.375);
  EXPECT_EQ(f.dd->Text(), u"12.38");
  EXPECT_DOUBLE_EQ(f.dd->Value(), 12.38);
  // CalcResult completes a pending calculation.
  f.TypeInEdit(u"+");
  f.dd->SetValue(1);
  f.dd->CalcResult();
  EXPECT_EQ(f.dd->Text(), u"13.38");
}

TEST(AdvCalculatorDropdown, TheOffice2010LooksGlowInTheHotColour) {
  CalcFixture f;
  f.dd->SetComponentStyle(tsOffice2010Blue);
  TButtonAppearance* a = f.dd->CalcButtonAppearance();
  EXPECT_EQ(a->GlowColorHot(), f.dd->ButtonAppearance()->ColorHot());
  EXPECT_EQ(a->GlowColorDown(), f.dd->ButtonAppearance()->ColorHot());
  EXPECT_EQ(a->ColorDownTo(), f.dd->ButtonAppearance()->ColorDownTo());
  f.dd->SetComponentStyle(tsOffice2007Luna);
  EXPECT_EQ(a->GlowColorHot(), f.dd->ButtonAppearance()->ColorDownTo());
  EXPECT_EQ(a->GlowColorDown(), TColor(0xD5C244));
}

TEST(AdvCalculatorDropdown, TheDemosCalculatorComputesAndReportsTheResult) {
  SeparatorsScope separators(u'.', u',');
  TDropDownsDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  TAdvCalculatorDropdown* dd = form.Calculator();
  EXPECT_LT(dd->EditLabel()->Left() + dd->EditLabel()->Width(), dd->Left());
  SimulateClick(dd->Button()->Button(), 8, 8);
  ProcessPendingEvents();
  ASSERT_TRUE(dd->DroppedDown());
  TCustomButtonPanel* keys = dd->ButtonPanel();
  for (int index : {18, 21, 11, 24}) {  // 6 * 7 =
    const TRect r = keys->ButtonRect(index);
    SimulateClick(keys, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    ProcessPendingEvents();
  }
  TWinControl* target = keys->Focused() ? static_cast<TWinControl*>(keys) : dd->DropDownForm();
  SimulateKeyDown(target, VK_RETURN);
  SimulateKeyUp(dd, VK_RETURN);
  ProcessPendingEvents();
  EXPECT_FALSE(dd->DroppedDown());
  EXPECT_EQ(dd->Text(), u"42.00");
  EXPECT_EQ(form.Status()->Caption(), u"Result: 42.00");
}

}  // namespace
