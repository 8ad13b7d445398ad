// The spin editor typed at, spun with keys and its arrow buttons, and painted.
#include <gtest/gtest.h>

#include <cmath>

#include "controls/AdvXPVS.h"
#include "grid/edit/asgspin.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/win/Messages.h"
#include "testing/TestSupport.h"

namespace {

// A shown form holding the spin edit and a second edit that can take the focus, so leaving the
// spin with Tab or Enter has somewhere to go.
struct TSpinForm {
  // Declared first, so it is destroyed last, after the form. The format settings changed by a test
  // (separators, short date format) are then restored and never reach the next test.
  TValueScope<TFormatSettings> settings{FormatSettings};  // put back when the test ends
  TForm form{nullptr};
  // Both edits are created with the form as owner and are freed along with it.
  TAsgSpinEdit* spin = new TAsgSpinEdit(&form);
  TEdit* next = new TEdit(&form);
  TSpinForm() {
    form.SetBounds(80, 80, 260, 120);
    spin->SetParent(&form);
    spin->SetBounds(10, 10, 120, 24);
    next->SetParent(&form);
    next->SetBounds(10, 50, 120, 24);
    form.Show();
    ProcessPendingEvents();
  }
  // Text and caret, as a user leaves them after clicking into the edit.
  void Put(const String& Text, int Caret, int Length = 0) {
    spin->SetText(Text);
    spin->SetFocus();
    ProcessPendingEvents();
    spin->Select(Caret, Length);
  }
  // The button's position inside the pair plus the pair's position inside the spin gives a point
  // in the spin's client coordinates, which is what SimulateClick on the spin takes. For example,
  // pair left 100 with a button at left 0 and width 15 gives x 107.
  TPoint UpCentre() const {
    TAdvTimerSpeedButton* b = spin->Button()->UpButton();
    return TPoint(spin->Button()->Left() + b->Left() + b->Width() / 2, spin->Button()->Top() + b->Top() + b->Height() / 2);
  }
  TPoint DownCentre() const {
    TAdvTimerSpeedButton* b = spin->Button()->DownButton();
    return TPoint(spin->Button()->Left() + b->Left() + b->Width() / 2, spin->Button()->Top() + b->Top() + b->Height() / 2);
  }
};

}  // namespace

TEST(AsgSpinEdit, StartsAtZeroWithItsDefaults) {
  TSpinForm f;
  EXPECT_EQ(f.spin->Text(), u"0");
  EXPECT_EQ(f.spin->MinValue(), 0);
  EXPECT_EQ(f.spin->MaxValue(), 100);
  EXPECT_EQ(f.spin->MaxFloatValue(), 100.0);
  EXPECT_EQ(f.spin->IncrementFloat(), 0.1);
  EXPECT_EQ(f.spin->IncrementFloatPage(), 1.0);
  EXPECT_TRUE(f.spin->EditorEnabled());
  EXPECT_TRUE(f.spin->ShowSeconds());
  EXPECT_EQ(f.spin->SpinType(), sptNormal);
  EXPECT_FALSE(f.spin->Button()->TabStop());
  EXPECT_EQ(f.spin->Button()->Width(), 15);
  // The button pair sits at the right edge, inside the border.
  EXPECT_EQ(f.spin->Button()->Left(), f.spin->Width() - 15 - 5);
  EXPECT_EQ(f.spin->Button()->Height(), f.spin->Height() - 5);
}

// An integer read falls back to the lower limit 5 for "abc", "1.5" and "12:30", but empty text
// reads as 0. A float read falls back to -2.5 for empty, "abc" and "12:30". A time read gives 0
// for anything that is not a time, and "12:30" gives 12.5 hours out of 24.
TEST(AsgSpinEdit, ReadsEachKindFromTheTextAndUnparsableTextAsTheLowerLimit) {
  TSpinForm f;
  f.spin->SetMinValue(5);
  f.spin->SetMaxValue(50);
  f.spin->SetMinFloatValue(-2.5);
  f.spin->SetMinDateValue(EncodeDate(2020, 1, 1));
  f.spin->SetMaxDateValue(EncodeDate(2030, 1, 1));
  struct Case {
    const char16_t* text;
    int32_t value;
    double floatValue;
    double timeValue;
  } cases[] = {
      {u"", 0, -2.5, 0},
      {u" 42 ", 42, 42, 0},
      {u"abc", 5, -2.5, 0},
      {u"1.5", 5, 1.5, 0},
      {u"12:30", 5, -2.5, 12.5 / 24},
  };
  for (const Case& c : cases) {
    f.spin->SetText(c.text);
    EXPECT_EQ(f.spin->Value(), c.value) << StringToUTF8(c.text);
    EXPECT_DOUBLE_EQ(f.spin->FloatValue(), c.floatValue) << StringToUTF8(c.text);
    EXPECT_DOUBLE_EQ(f.spin->TimeValue(), c.timeValue) << StringToUTF8(c.text);
  }
  // Dates: "0" and empty are now, a bad text is the lower date limit.
  for (const char16_t* now : {u"0", u""}) {
    f.spin->SetText(now);
    EXPECT_NEAR(f.spin->DateValue(), Now(), 1.0 / SecsPerDay * 5);
  }
  // A month of 13 and a day of 45 make the date unreadable, so the lower date limit is returned.
  f.spin->SetText(u"2024/13/45");
  EXPECT_EQ(f.spin->DateValue(), EncodeDate(2020, 1, 1));
  f.spin->SetText(u"2024/03/05");
  EXPECT_EQ(f.spin->DateValue(), EncodeDate(2024, 3, 5));
}

TEST(AsgSpinEdit, WritesClampedValuesUnlessTheLimitsAreEqual) {
  TSpinForm f;
  // With the default limits 0 to 100, 150 is written as 100 and -3 as 0.
  f.spin->SetValue(150);
  EXPECT_EQ(f.spin->Text(), u"100");
  f.spin->SetValue(-3);
  EXPECT_EQ(f.spin->Text(), u"0");
  // Maximum and minimum are now both 0. Equal limits switch clamping off, so -3 is written as
  // given.
  f.spin->SetMaxValue(0);
  f.spin->SetValue(-3);
  EXPECT_EQ(f.spin->Text(), u"-3");

  f.spin->SetSpinType(sptFloat);
  // The float maximum is still its default of 100, so 250.5 is clamped. With the default
  // precision, 2.5 is written with no trailing zeros.
  f.spin->SetFloatValue(250.5);
  EXPECT_EQ(f.spin->Text(), u"100");
  f.spin->SetFloatValue(2.5);
  EXPECT_EQ(f.spin->Text(), u"2.5");
  // Changing the precision rewrites the current value at once, here with three decimals.
  f.spin->SetPrecision(3);
  EXPECT_EQ(f.spin->Text(), u"2.500");
  // The written text uses the locale's decimal separator.
  FormatSettings.DecimalSeparator = u',';
  f.spin->SetFloatValue(1.25);
  EXPECT_EQ(f.spin->Text(), u"1,250");

  f.spin->SetSpinType(sptTime);
  f.spin->SetTimeValue(EncodeTime(7, 5, 9, 0));
  // With seconds shown the hour has two digits, 07:05:09; without seconds it becomes 7:05, with no
  // leading zero on the hour.
  EXPECT_EQ(f.spin->Text(), u"07:05:09");
  f.spin->SetShowSeconds(false);
  f.spin->SetTimeValue(EncodeTime(7, 5, 9, 0));
  EXPECT_EQ(f.spin->Text(), u"7:05");

  f.spin->SetSpinType(sptDate);
  f.spin->SetMinDateValue(EncodeDate(2024, 1, 1));
  f.spin->SetMaxDateValue(EncodeDate(2024, 12, 31));
  // A date past the upper date limit is written as that limit.
  f.spin->SetDateValue(EncodeDate(2025, 6, 1));
  EXPECT_EQ(f.spin->Text(), u"2024/12/31");
}

// ---------------------------------------------------------------------------
// Typing

struct TypingCase {
  // Names the generated test. Caret and length give the selection in place when the character is
  // typed, and expected is the whole text afterwards.
  const char* name;
  TAsgSpinType type;
  int precision;
  const char16_t* text;
  int caret, length;
  Char typed;
  const char16_t* expected;
};

class AsgSpinTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(AsgSpinTyping, TakesOnlyWhatTheKindReads) {
  const TypingCase& c = GetParam();
  TSpinForm f;
  // All limits are equal, which switches clamping off, so only the key filter decides what the
  // text becomes.
  f.spin->SetMinValue(0);
  f.spin->SetMaxValue(0);
  f.spin->SetMinFloatValue(0);
  f.spin->SetMaxFloatValue(0);
  f.spin->SetSpinType(c.type);
  f.spin->SetPrecision(c.precision);
  f.Put(c.text, c.caret, c.length);
  SimulateChar(f.spin, c.typed);
  ProcessPendingEvents();
  EXPECT_EQ(f.spin->Text(), c.expected);
}

// Only ASCII digits are taken, so a superscript two and a full-width three are refused. A minus is
// taken only at caret 0 when no minus is left outside the selection; with "-1" selected in "-12",
// the typed minus replaces it and gives "-2". A float with precision 2 refuses a third decimal but
// takes digits before the separator. A time takes at most two separators, and the date kind takes
// its own separator but not a colon.
const TypingCase kTyping[] = {
    {"IntegerDigit", sptNormal, 0, u"12", 2, 0, u'3', u"123"},
    {"IntegerNoDecimal", sptNormal, 0, u"12", 2, 0, u'.', u"12"},
    {"IntegerNoLetter", sptNormal, 0, u"12", 2, 0, u'x', u"12"},
    {"IntegerNoSuperscript", sptNormal, 0, u"12", 2, 0, u'\u00B2', u"12"},
    {"IntegerNoFullWidthDigit", sptNormal, 0, u"12", 2, 0, u'\uFF13', u"12"},
    {"MinusAtStart", sptNormal, 0, u"12", 0, 0, u'-', u"-12"},
    {"MinusNotInside", sptNormal, 0, u"12", 1, 0, u'-', u"12"},
    {"SecondMinusRefused", sptNormal, 0, u"-12", 0, 0, u'-', u"-12"},
    {"MinusOverSelectedMinus", sptNormal, 0, u"-12", 0, 1, u'-', u"-12"},
    {"MinusOverSelectedMinusReplacesIt", sptNormal, 0, u"-12", 0, 2, u'-', u"-2"},
    {"FloatDecimals", sptFloat, 2, u"1.25", 4, 0, u'7', u"1.25"},
    {"FloatDigitBeforeSeparator", sptFloat, 2, u"1.25", 0, 0, u'3', u"31.25"},
    {"FloatDigitInRoom", sptFloat, 2, u"1.2", 3, 0, u'7', u"1.27"},
    {"FloatSecondSeparator", sptFloat, 0, u"1.5", 3, 0, u'.', u"1.5"},
    {"FloatSeparatorOverSelected", sptFloat, 0, u"1.5", 1, 1, u'.', u"1.5"},
    {"FloatNoThousands", sptFloat, 0, u"1000", 1, 0, u',', u"1000"},
    {"FloatNoTimeSeparator", sptFloat, 0, u"10", 2, 0, u':', u"10"},
    {"TimeSeparators", sptTime, 0, u"10:20", 5, 0, u':', u"10:20:"},
    {"TimeThirdSeparator", sptTime, 0, u"10:20:30", 8, 0, u':', u"10:20:30"},
    {"DateNoTimeSeparator", sptDate, 0, u"2024/01/02", 10, 0, u':', u"2024/01/02"},
    {"DateSeparator", sptDate, 0, u"2024", 4, 0, u'/', u"2024/"},
};

// Each generated test is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Table, AsgSpinTyping, ::testing::ValuesIn(kTyping), [](const auto& info) {
  return std::string(info.param.name);
});

// With the editor off, typed digits, backspace, Delete, Ctrl+V and WM_CUT all leave "42". Up still
// steps it to 43 and selects both characters of the new text.
TEST(AsgSpinEdit, APickOnlyEditTakesNoTypingDeleteOrPaste) {
  TSpinForm f;
  f.spin->SetEditorEnabled(false);
  f.Put(u"42", 1);
  SimulateTyping(f.spin, u"7\b");
  SimulateKeyStroke(f.spin, VK_DELETE);
  Clipboard()->SetAsText(u"99");
  SimulateKeyStroke(f.spin, 'V', {ssCtrl});
  f.spin->Perform(WM_CUT, 0, 0);
  ProcessPendingEvents();
  EXPECT_EQ(f.spin->Text(), u"42");
  // It still spins, and selects the whole text it writes.
  SimulateKeyStroke(f.spin, VK_UP);
  EXPECT_EQ(f.spin->Text(), u"43");
  EXPECT_EQ(f.spin->SelLength(), 2);

  f.spin->SetEditorEnabled(true);
  // Read-only refuses the cut; once writable again, a paste over the whole selection replaces it
  // with the clipboard's "99".
  f.spin->SetReadOnly(true);
  f.spin->SelectAll();
  f.spin->Perform(WM_CUT, 0, 0);
  EXPECT_EQ(f.spin->Text(), u"43");
  f.spin->SetReadOnly(false);
  f.spin->SelectAll();
  f.spin->Perform(WM_PASTE, 0, 0);
  EXPECT_EQ(f.spin->Text(), u"99");
}

TEST(AsgSpinEdit, KeypadDecimalTypesTheLocaleSeparator) {
  TSpinForm f;
  FormatSettings.DecimalSeparator = u',';
  FormatSettings.ThousandSeparator = u'.';
  f.spin->SetSpinType(sptFloat);
  // With this option the keypad's decimal key types the locale's separator, a comma here, not the
  // thousands separator; the float read then takes "1,5" as 1.5.
  f.spin->SetExcelStyleDecimalSeparator(true);
  f.Put(u"1", 1);
  SimulateKeyStroke(f.spin, VK_DECIMAL);
  SimulateChar(f.spin, u'5');
  ProcessPendingEvents();
  EXPECT_EQ(f.spin->Text(), u"1,5");
  EXPECT_DOUBLE_EQ(f.spin->FloatValue(), 1.5);
}

// ---------------------------------------------------------------------------
// Spinning with keys

struct SpinCase {
  const char* name;
  TAsgSpinType type;
  const char16_t* dateFormat;
  const char16_t* text;
  int caret;
  Word key;
  const char16_t* expected;
  // A time step is 60 seconds unless a case sets otherwise; only the last case uses 1.
  int incSeconds = 60;
};

class AsgSpinKeys : public ::testing::TestWithParam<SpinCase> {};

TEST_P(AsgSpinKeys, StepThePartUnderTheCaret) {
  const SpinCase& c = GetParam();
  TSpinForm f;
  FormatSettings.ShortDateFormat = c.dateFormat;
  // Equal float limits switch clamping off, so a float step can go below zero, for example 0.2
  // paged down to -0.8.
  f.spin->SetMinFloatValue(0);
  f.spin->SetMaxFloatValue(0);
  f.spin->SetSpinType(c.type);
  f.spin->SetIncrementSeconds(c.incSeconds);
  f.Put(c.text, c.caret);
  SimulateKeyStroke(f.spin, c.key);
  ProcessPendingEvents();
  EXPECT_EQ(f.spin->Text(), c.expected);
  // The caret stays where it was for dates and times.
  if (c.type == sptDate || c.type == sptTime) {
    EXPECT_EQ(f.spin->SelStart(), c.caret);
  }
}

// Integers step by 1, and paging is also one step, so 41 goes to 40; at 100 they stop. Floats step
// 0.1 and page 1.0. The date part stepped is picked by caret position and format order. A month
// step keeps the day within the new month, so 31/01/2024 goes to 29/02/2024. A day step rolls into
// the next month, and a year step from 29 Feb 2024 gives 28 Feb 2025. Times wrap around the day:
// seconds down at 00:00:30 subtracts 60 seconds, giving 23:59:30.
const SpinCase kSpins[] = {
    {"IntegerUp", sptNormal, u"yyyy/mm/dd", u"41", 0, VK_UP, u"42"},
    {"IntegerPageIsOneStep", sptNormal, u"yyyy/mm/dd", u"41", 0, VK_NEXT, u"40"},
    {"IntegerAtLimit", sptNormal, u"yyyy/mm/dd", u"100", 0, VK_UP, u"100"},
    {"FloatUp", sptFloat, u"yyyy/mm/dd", u"0.2", 0, VK_UP, u"0.3"},
    {"FloatPageDown", sptFloat, u"yyyy/mm/dd", u"0.2", 0, VK_NEXT, u"-0.8"},
    {"FloatPageUp", sptFloat, u"yyyy/mm/dd", u"0.2", 0, VK_PRIOR, u"1.2"},
    {"DayFirstMiddleIsMonth", sptDate, u"dd/mm/yyyy", u"31/01/2024", 4, VK_UP, u"29/02/2024"},
    {"DayFirstFirstIsDay", sptDate, u"dd/mm/yyyy", u"31/01/2024", 1, VK_UP, u"01/02/2024"},
    {"MonthFirstMiddleIsDay", sptDate, u"mm/dd/yyyy", u"01/31/2024", 4, VK_UP, u"02/01/2024"},
    {"MonthFirstFirstIsMonth", sptDate, u"mm/dd/yyyy", u"01/31/2024", 0, VK_DOWN, u"12/31/2023"},
    {"YearLastLeapDay", sptDate, u"mm/dd/yyyy", u"02/29/2024", 8, VK_UP, u"02/28/2025"},
    {"YearFirstIsYear", sptDate, u"yyyy/mm/dd", u"2024/03/01", 1, VK_DOWN, u"2023/03/01"},
    {"YearFirstMiddleIsMonth", sptDate, u"yyyy/mm/dd", u"2024/03/31", 6, VK_UP, u"2024/04/30"},
    {"YearFirstLastIsDay", sptDate, u"yyyy/mm/dd", u"2024/03/31", 9, VK_UP, u"2024/04/01"},
    {"HoursWrap", sptTime, u"yyyy/mm/dd", u"23:10:00", 1, VK_UP, u"00:10:00"},
    {"MinutesDown", sptTime, u"yyyy/mm/dd", u"00:00:30", 4, VK_DOWN, u"23:59:30"},
    {"SecondsDownWrap", sptTime, u"yyyy/mm/dd", u"00:00:30", 7, VK_DOWN, u"23:59:30"},
    {"OneSeparatorStepsSeconds", sptTime, u"yyyy/mm/dd", u"10:15", 4, VK_UP, u"10:15:01", 1},
};

// Each generated test is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Table, AsgSpinKeys, ::testing::ValuesIn(kSpins), [](const auto& info) {
  return std::string(info.param.name);
});

// UsDates follows the short date format: month first gives true, day first gives false. Day up
// from 31/1/2024 gives 1/2/2024, written in the short format with no leading zeros.
TEST(AsgSpinEdit, MonthOrderComesFromTheShortDateFormat) {
  TSpinForm f;
  FormatSettings.ShortDateFormat = u"m/d/yyyy";
  f.spin->SetSpinType(sptDate);
  f.Put(u"1/31/2024", 0);
  SimulateKeyStroke(f.spin, VK_UP);
  EXPECT_TRUE(f.spin->UsDates());
  FormatSettings.ShortDateFormat = u"d/m/yyyy";
  f.spin->SetText(u"31/1/2024");
  f.spin->Select(0, 0);
  SimulateKeyStroke(f.spin, VK_UP);
  EXPECT_FALSE(f.spin->UsDates());
  EXPECT_EQ(f.spin->Text(), u"1/2/2024");
}

// Neither the Up key nor a click on the up button changes a read-only edit.
TEST(AsgSpinEdit, AReadOnlyEditDoesNotSpin) {
  TSpinForm f;
  f.spin->SetReadOnly(true);
  f.Put(u"5", 0);
  SimulateKeyStroke(f.spin, VK_UP);
  SimulateClick(f.spin, f.UpCentre().X, f.UpCentre().Y);
  EXPECT_EQ(f.spin->Text(), u"5");
}

// 500 is kept while typing, even though it is above the maximum of 100; only when the focus moves
// away is the limit shown.
TEST(AsgSpinEdit, LeavingShowsAValueOutsideTheLimitsAsTheLimit) {
  TSpinForm f;
  f.Put(u"0", 0, 1);
  SimulateTyping(f.spin, u"500");
  EXPECT_EQ(f.spin->Text(), u"500");
  SimulateKeyStroke(f.spin, VK_TAB);
  ProcessPendingEvents();
  EXPECT_TRUE(f.next->Focused());
  EXPECT_EQ(f.spin->Text(), u"100");
}

TEST(AsgSpinEdit, EnterMovesOnLikeTabWhenAsked) {
  TSpinForm f;
  // With this option Enter moves the focus to the next edit as Tab would, and the text stays as
  // typed.
  f.spin->SetReturnIsTab(true);
  f.Put(u"7", 1);
  SimulateKeyStroke(f.spin, VK_RETURN);
  ProcessPendingEvents();
  EXPECT_TRUE(f.next->Focused());
  EXPECT_EQ(f.spin->Text(), u"7");
}

// ---------------------------------------------------------------------------
// Arrow buttons

TEST(AsgSpinEdit, ArrowButtonsStepAndGiveTheEditTheFocus) {
  TSpinForm f;
  // The focus is put elsewhere first, which shows that a click on either arrow moves it into the
  // edit.
  f.next->SetFocus();
  f.spin->SetText(u"10");
  SimulateClick(f.spin, f.UpCentre().X, f.UpCentre().Y);
  EXPECT_EQ(f.spin->Text(), u"11");
  EXPECT_TRUE(f.spin->Focused());
  // Two clicks on the down button take 11 to 9.
  SimulateClick(f.spin, f.DownCentre().X, f.DownCentre().Y);
  SimulateClick(f.spin, f.DownCentre().X, f.DownCentre().Y);
  EXPECT_EQ(f.spin->Text(), u"9");
}

TEST(AsgSpinEdit, AHeldArrowRepeatsAfter400MsThenEvery100Ms) {
  TSpinForm f;
  // Equal limits switch clamping off, so repeated steps are never held back by a maximum.
  f.spin->SetMaxValue(0);
  f.spin->SetText(u"0");
  const TPoint p = f.UpCentre();
  // Left alone, a held arrow repeats by itself until released.
  SimulateMouseDown(f.spin, mbLeft, p.X, p.Y);
  TTimer* timer = f.spin->Button()->UpButton()->RepeatTimer();
  ASSERT_NE(timer, nullptr);
  // The value reaching 2 without any help shows the timer repeats on its own.
  ASSERT_TRUE(WaitUntil([&] { return f.spin->Value() >= 2; }));
  SimulateMouseUp(f.spin, mbLeft, p.X, p.Y);
  EXPECT_FALSE(timer->Enabled());
  // The periods with the test holding the clock: the timer's handler taken away (a timer
  // without one does not run) and its ticks given by hand, so a busy machine changes nothing.
  f.spin->SetText(u"0");
  // The handler is kept in tick and called directly, so each call is one repeat the test controls.
  const TNotifyEvent tick = timer->OnTimer;
  timer->SetOnTimer(nullptr);
  SimulateMouseDown(f.spin, mbLeft, p.X, p.Y);
  EXPECT_TRUE(timer->Enabled());
  // Pressing alone leaves the value at 0 with a first delay of 400 ms; after each tick the value
  // goes up by one and the delay drops to 100 ms.
  EXPECT_EQ(timer->Interval(), 400u);
  EXPECT_EQ(f.spin->Value(), 0);
  for (int32_t n = 1; n <= 4; ++n) {
    tick(timer);
    EXPECT_EQ(f.spin->Value(), n);
    EXPECT_EQ(timer->Interval(), 100u);
    EXPECT_TRUE(timer->Enabled());
  }
  SimulateMouseUp(f.spin, mbLeft, p.X, p.Y);
  // The value after release is kept, because the release itself may step it.
  const int32_t released = f.spin->Value();
  EXPECT_FALSE(timer->Enabled());
  // Nothing more once released, with the handler back.
  timer->SetOnTimer(tick);
  // With the handler back and the loop running for 300 ms, the disabled timer adds nothing.
  LetLoopRun(std::chrono::milliseconds(300));
  EXPECT_EQ(f.spin->Value(), released);
}

TEST(AsgSpinEdit, HorizontalButtonsPointRightAndLeft) {
  TSpinForm f;
  f.spin->SetDirection(spHorizontal);
  TAsgSpinButton* pair = f.spin->Button();
  // Horizontal, the pair is 20 wide: the down (left) button at x 0 and the up (right) button from
  // x 11. The pair then sits at 120 - 20 - 5 = 95.
  EXPECT_EQ(pair->Width(), 20);
  EXPECT_EQ(pair->UpButton()->ButtonDirection(), bdRight);
  EXPECT_EQ(pair->DownButton()->ButtonDirection(), bdLeft);
  EXPECT_EQ(pair->DownButton()->Left(), 0);
  EXPECT_EQ(pair->UpButton()->Left(), 11);
  EXPECT_EQ(pair->Left(), f.spin->Width() - 20 - 5);
  f.spin->SetText(u"3");
  // x + 15 lands on the up button (3 to 4), and x + 4 on the down button (back to 3).
  SimulateClick(f.spin, pair->Left() + 15, pair->Top() + 5);
  EXPECT_EQ(f.spin->Text(), u"4");
  SimulateClick(f.spin, pair->Left() + 4, pair->Top() + 5);
  EXPECT_EQ(f.spin->Text(), u"3");
  f.spin->SetDirection(spVertical);
  EXPECT_EQ(pair->Width(), 15);
  EXPECT_EQ(pair->UpButton()->ButtonDirection(), bdUp);
  // The down button starts one pixel above the up button's bottom.
  EXPECT_EQ(pair->DownButton()->Top(), pair->UpButton()->Height() - 1);
}

TEST(AsgSpinButton, TakesArrowKeysAndSpaceWhenFocused) {
  TForm form(nullptr);
  form.SetBounds(80, 80, 200, 100);
  auto* pair = new TAsgSpinButton(&form);
  pair->SetParent(&form);
  // TabStop lets the pair itself take focus and keys.
  pair->SetTabStop(true);
  pair->SetBounds(10, 10, 15, 30);
  int ups = 0, downs = 0;
  pair->OnUpClick = [&](TObject*) { ++ups; };
  pair->OnDownClick = [&](TObject*) { ++downs; };
  form.Show();
  ProcessPendingEvents();
  // Down clicks the down button and focuses it; Space then clicks that focused button, making two
  // downs; Up clicks the up button once and moves the focus to it.
  SimulateKeyStroke(pair, VK_DOWN);
  EXPECT_EQ(pair->FocusedButton(), pair->DownButton());
  SimulateKeyStroke(pair, VK_SPACE);
  SimulateKeyStroke(pair, VK_UP);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(pair->FocusedButton(), pair->UpButton());
}

// ---------------------------------------------------------------------------
// Painting

TEST(AsgSpinEdit, ColouredButtonsShowPlainHotAndDownFaces) {
  TSpinForm f;
  TAsgSpinButton* pair = f.spin->Button();
  pair->SetButtonColor(clLime);
  pair->SetButtonColorHot(clYellow);
  pair->SetButtonColorDown(clRed);
  // Samples a pixel two in from the bottom-right corner, inside the button's edge, where the face
  // colour shows.
  auto face = [&](TAdvTimerSpeedButton* b) {
    std::unique_ptr<TBitmap> img = RenderControl(b);
    return PixelColor(*img, b->Width() - 2, b->Height() - 2);
  };
  EXPECT_EQ(face(pair->UpButton()), clLime);
  // A black arrow on it.
  std::unique_ptr<TBitmap> img = RenderControl(pair->UpButton());
  EXPECT_EQ(PixelColor(*img, 6, 3), clBlack);
  const TPoint p = f.UpCentre();
  // Moving to a point off the button first makes the next move enter the button, which brings up
  // the hot colour.
  SimulateMouseMove(f.spin, 2, 2);
  SimulateMouseMove(f.spin, p.X, p.Y);
  EXPECT_EQ(face(pair->UpButton()), clYellow);
  SimulateMouseDown(f.spin, mbLeft, p.X, p.Y);
  EXPECT_EQ(face(pair->UpButton()), clRed);
  SimulateMouseUp(f.spin, mbLeft, p.X, p.Y);
  // Pressing and releasing the up button leaves the down button's face plain.
  EXPECT_EQ(face(pair->DownButton()), clLime);
}

TEST(AsgSpinEdit, ThemedAndClassicFacesDiffer) {
  TSpinForm f;
  TAdvTimerSpeedButton* up = f.spin->Button()->UpButton();
  std::unique_ptr<TBitmap> classic = RenderControl(up);
  // The built-in glyph's arrow shows in the middle of the classic face.
  bool black = false;
  for (int x = 0; x < up->Width(); ++x)
    for (int y = 0; y < up->Height(); ++y) black = black || PixelColor(*classic, x, y) == clBlack;
  EXPECT_TRUE(black);
  XPVSThemeBinding.Load();
  // The themed look needs the theme binding loaded before IsWinXP is set; the binding is freed at
  // the end.
  f.spin->SetIsWinXP(true);
  EXPECT_TRUE(up->IsWinXP());
  std::unique_ptr<TBitmap> themed = RenderControl(up);
  bool differs = false;
  for (int x = 0; x < up->Width(); ++x)
    for (int y = 0; y < up->Height(); ++y) differs = differs || PixelColor(*classic, x, y) != PixelColor(*themed, x, y);
  EXPECT_TRUE(differs);
  XPVSThemeBinding.Free();
}

TEST(AsgSpinEdit, AlignsTheTextClearOfTheButtons) {
  TSpinForm f;
  f.spin->SetColor(clWhite);
  f.spin->Font()->SetColor(clBlack);
  f.spin->SetText(u"8");
  // The leftmost and rightmost columns with ink left of the buttons.
  auto inkColumns = [&] {
    std::unique_ptr<TBitmap> img = RenderControl(f.spin);
    int first = -1, last = -1;
    for (int x = 0; x < f.spin->Button()->Left(); ++x)
      for (int y = 3; y < f.spin->Height() - 3; ++y) {
        const TColor px = PixelColor(*img, x, y);
        if ((px & 0xFF) < 0x60 && ((px >> 8) & 0xFF) < 0x60 && ((px >> 16) & 0xFF) < 0x60) {
          if (first < 0) first = x;
          last = x;
        }
      }
    return std::pair{first, last};
  };
  const auto left = inkColumns();
  ASSERT_GE(left.first, 0);
  EXPECT_LT(left.first, 10);
  // Right-aligned text must start within 20 pixels of the buttons. Centred text must start more
  // than 20 pixels right of the left-aligned text and end before the right-aligned text begins.
  f.spin->SetEditAlign(asgspin::eaRight);
  const auto right = inkColumns();
  EXPECT_GT(right.first, f.spin->Button()->Left() - 20);
  f.spin->SetEditAlign(asgspin::eaCenter);
  const auto centre = inkColumns();
  EXPECT_GT(centre.first, left.first + 20);
  EXPECT_LT(centre.second, right.first);
}
