/*
 * Drives the styled edit TAdvEdit through a shown form and simulated input, then checks the text,
 * caret, colours, pixels, clipboard, files and registry values that result. Two tables of key
 * scripts and paste cases run through one parameterised fixture. Single tests cover the value
 * model, error and focus colours, Escape and Return handling, the attached label, painting, lookup
 * lists, persistence and TRangeList parsing. Each UI test builds an EditFixture, sets properties,
 * moves the focus with Focus or to the other edit, and calls ProcessPendingEvents after simulated
 * input so the edit has handled its messages before a check runs. Some tests change process-wide
 * state such as OpenURLHook, the exception report or files beside the executable, and set it back
 * through TScopeGuard or at the end of the test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "controls/AdvEdit.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "testing/ConfigFolder.h"
#include "testing/TempFolder.h"
#include "testing/TestSupport.h"

namespace {

// Keys of a keystroke script beside the typed characters.
constexpr Char kLeft = 0xE001, kRight = 0xE002, kHome = 0xE003, kEnd = 0xE004, kDelete = 0xE005, kBack = u'\b';

// A shown form with one styled edit on it.
struct EditFixture {
  // The form has no owner, so the fixture destroys it; both edits are created with the form as
  // owner and are never deleted here.
  TForm form{nullptr};
  // Tests focus this edit to make the styled edit lose the focus and run its exit handling.
  TEdit* other;  // takes the focus when the form shows
  TAdvEdit* edit;
  // Counted by the OnChange handler; tests set it to 0 just before the input they measure, so
  // changes made by setup are not counted.
  int changes = 0;
  // The edit's bounds 100, 100, 160, 24 are the numbers the label test repeats as L, T, W and H.
  EditFixture() {
    form.SetBounds(0, 0, 400, 300);
    other = new TEdit(&form);
    other->SetParent(&form);
    other->SetBounds(10, 10, 60, 24);
    edit = new TAdvEdit(&form);
    edit->SetName(u"AdvEdit1");
    edit->SetParent(&form);
    edit->SetBounds(100, 100, 160, 24);
    // The handler captures this, so an EditFixture must stay where it was built; a copy would
    // count into the original.
    edit->OnChange = [this](TObject*) { ++changes; };
    form.Show();
    // Pumped once so the window and its handle exist and the first edit holds the focus before any
    // test step runs.
    ProcessPendingEvents();
  }
  // Pumps events after SetFocus so the edit's enter handling has run when Focus returns.
  void Focus() {
    edit->SetFocus();
    ProcessPendingEvents();
  }
  // Plays a keystroke script: the six key constants become virtual-key strokes, every other
  // character is typed as a character.
  void Run(const String& keys) {
    for (Char c : keys) {
      switch (c) {
        case kLeft: SimulateKeyStroke(edit, VK_LEFT); break;
        case kRight: SimulateKeyStroke(edit, VK_RIGHT); break;
        case kHome: SimulateKeyStroke(edit, VK_HOME); break;
        case kEnd: SimulateKeyStroke(edit, VK_END); break;
        case kDelete: SimulateKeyStroke(edit, VK_DELETE); break;
        case kBack: SimulateKeyStroke(edit, VK_BACK); break;
        default: SimulateChar(edit, c); break;
      }
      // Pumping after each key lets every later key meet the text and caret the earlier one left.
      ProcessPendingEvents();
    }
  }
};

// One row of the key-script table: the edit's settings, its start value and selection, the script,
// and the text, caret and change count expected afterwards.
struct KeyCase {
  const char* name;
  TAdvEditType type;
  int precision;
  bool sign;
  bool nullOk;
  const char16_t* prefix;
  const char16_t* suffix;
  const char16_t* start;
  // Positions count the prefix: with prefix "$" a selStart of 1 is just after the prefix, at the
  // start of the value.
  int selStart, selLength;
  const char16_t* keys;
  const char16_t* text;  // the value afterwards
  int caret;             // SelStart afterwards
  // The check is skipped when this is negative.
  int changes;           // OnChange count of the keys
};

// Worked example: "signed minus on empty" has prefix "$" and starts at 1; typing "-" gives value
// "-" and caret 1 + 1 = 2. In "money groups while typing" four digits give "1,234" with the caret
// after five characters and one change per key. In "separator 2 after grouping" the separator
// after "1,23" is refused because the last group has only two digits.
const KeyCase kKeyCases[] = {
    {"unsigned minus dropped", etNumeric, 0, false, false, u"", u"", u"12", 2, 0, u"-", u"12", 2, 0},
    {"signed minus on empty", etNumeric, 0, true, true, u"$", u"USD", u"", 1, 0, u"-", u"-", 2, 1},
    {"signed minus toggles", etNumeric, 0, true, false, u"", u"", u"12", 1, 0, u"-", u"-12", 2, 1},
    {"signed minus twice", etNumeric, 0, true, false, u"", u"", u"12", 1, 0, u"--", u"12", 1, 2},
    {"digits after the decimals dropped", etFloat, 2, false, false, u"", u"", u"1.23", 4, 0, u"5", u"1.23", 4, 0},
    {"digit overwrites a full decimal", etFloat, 2, false, false, u"", u"", u"1.23", 2, 0, u"9", u"1.93", 3, 1},
    {"separator on empty gives 0.", etFloat, 2, false, true, u"", u"", u"", 0, 0, u".", u"0.", 2, 1},
    {"no separator at precision 0", etFloat, 0, false, false, u"", u"", u"12", 2, 0, u".", u"12", 2, 0},
    {"separator 3 after grouping", etFloat, 2, false, true, u"", u"", u"", 0, 0, u"1,234.", u"1,234.", 6, 6},
    {"separator 2 after grouping", etFloat, 2, false, true, u"", u"", u"", 0, 0, u"1,23.", u"1,23", 4, 4},
    {"money groups while typing", etMoney, 0, false, true, u"", u"", u"", 0, 0, u"1234", u"1,234", 5, 4},
    {"range separator at start", etRange, 0, false, false, u"", u"", u"5", 0, 0, u",", u"5", 0, 0},
    {"range separator after dash", etRange, 0, false, false, u"", u"", u"1-", 2, 0, u",", u"1-", 2, 0},
    {"range separator before ;", etRange, 0, false, false, u"", u"", u"1;2", 1, 0, u",", u"1;2", 1, 0},
    {"range separator accepted", etRange, 0, false, false, u"", u"", u"1-3", 3, 0, u",5", u"1-3,5", 5, 2},
    {"hex refuses g", etHex, 0, false, true, u"", u"", u"", 0, 0, u"gF-", u"F-", 2, 2},
    {"upper case", etUppercase, 0, false, false, u"", u"", u"", 0, 0, u"ab", u"AB", 2, 2},
    {"lower case", etLowerCase, 0, false, false, u"", u"", u"", 0, 0, u"AB", u"ab", 2, 2},
    {"mixed case", etMixedCase, 0, false, false, u"", u"", u"", 0, 0, u"o'neil-smith", u"O'Neil-Smith", 12, 12},
    {"alphanumeric", etAlphaNumeric, 0, false, false, u"", u"", u"", 0, 0, u"a-1", u"a1", 2, 2},
    {"valid chars", etValidChars, 0, false, false, u"", u"", u"", 0, 0, u"abc", u"ac", 2, 2},
    {"right stays out of suffix", etNumeric, 0, false, false, u"$", u"USD", u"12", 3, 0, u"\uE002", u"12", 3, 0},
    {"delete before suffix", etNumeric, 0, false, false, u"$", u"USD", u"12", 3, 0, u"\uE005", u"12", 3, 0},
    {"end before suffix", etNumeric, 0, false, false, u"$", u"USD", u"12", 1, 0, u"\uE004", u"12", 3, 0},
    {"home after prefix", etNumeric, 0, false, false, u"$", u"USD", u"12", 3, 0, u"\uE003", u"12", 1, 0},
    {"left stays out of prefix", etNumeric, 0, false, false, u"$", u"", u"12", 1, 0, u"\uE001", u"12", 1, 0},
    {"backspace stops at prefix", etString, 0, false, false, u"ab", u"", u"x", 3, 0, u"\b\b", u"", 2, 1},
    {"length limit before decimals", etFloat, 0, false, false, u"", u"", u"123.4", 1, 0, u"5", u"123.4", 1, 0},
    {"length limit after decimals", etFloat, 0, false, false, u"", u"", u"123.4", 4, 0, u"5", u"123.54", 5, 1},
    {"typing over the selected value", etString, 0, false, false, u"", u"", u"abc", 0, 3, u"x", u"x", 1, 1},
    {"dropped key over a selection", etNumeric, 0, false, false, u"", u"", u"12", 0, 2, u"a3", u"3", 1, 1},
    {"delete in the middle", etString, 0, false, false, u"<", u">", u"abc", 2, 0, u"\uE005", u"ac", 2, 1},
};

// Parameterised fixture over KeyCase rows; each row becomes one named test.
class AdvEditKeys : public ::testing::TestWithParam<KeyCase> {};

// Settings are applied in a fixed order: the type first, then sign, null value, precision, limits
// and affixes, and the start text last, so the text is formatted under the final settings.
TEST_P(AdvEditKeys, ScriptGivesTextCaretAndChanges) {
  const KeyCase& c = GetParam();
  EditFixture f;
  TAdvEdit* e = f.edit;
  e->SetEditType(c.type);
  e->SetSigned(c.sign);
  e->SetAllowNumericNullValue(c.nullOk);
  e->SetPrecision(static_cast<int16_t>(c.precision));
  // The rfind at position 0 is a starts-with test; both "length limit" rows get LengthLimit 3.
  // With "123.4", a digit at caret 1 is refused because the integer part is full, while one at
  // caret 4, after the separator, is taken as "123.54".
  if (std::string(c.name).rfind("length limit", 0) == 0) e->SetLengthLimit(3);
  // Only "a" and "c" are valid, so the script "abc" leaves "ac".
  if (c.type == etValidChars) e->SetValidChars(u"ac");
  e->SetPrefix(c.prefix);
  e->SetSuffix(c.suffix);
  e->SetText(c.start);
  // Select comes after Focus so the keys meet the selection the row asks for, whatever focusing
  // did to the caret.
  f.Focus();
  e->Select(c.selStart, c.selLength);
  // Setting the text and focusing may raise OnChange; only the script's changes are compared.
  f.changes = 0;
  f.Run(c.keys);
  EXPECT_EQ(e->Text(), String(c.text)) << c.name;
  EXPECT_EQ(e->SelStart(), c.caret) << c.name;
  // No row holds a negative count, so every row checks its changes.
  if (c.changes >= 0) {
    EXPECT_EQ(f.changes, c.changes) << c.name;
  }
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_':
// "separator on empty gives 0." becomes "separator_on_empty_gives_0_".
INSTANTIATE_TEST_SUITE_P(Table, AdvEditKeys, ::testing::ValuesIn(kKeyCases), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

// ---- Value model

TEST(AdvEdit, TextWriteFormatsPerTypeAndKeepsPrefixAndSuffixOutOfTheValue) {
  // An edit without owner or parent, for checks that need no window.
  TAdvEdit e(nullptr);
  e.SetEditType(etNumeric);
  // An empty numeric value reads back as "0", while a string edit keeps the empty text.
  e.SetText(u"");
  EXPECT_EQ(e.Text(), u"0");
  e.SetEditType(etString);
  e.SetText(u"");
  EXPECT_EQ(e.Text(), u"");

  // Precision 2 cuts "3.14159" to "3.14"; IntValue reads the integer part, 3.
  e.SetEditType(etFloat);
  e.SetPrecision(2);
  e.SetText(u"3.14159");
  EXPECT_EQ(e.Text(), u"3.14");
  EXPECT_EQ(e.IntValue(), 3);

  // A money value of 1234.567 shows with a group separator and two decimals, rounded up to
  // "1,234.57".
  TAdvEdit m(nullptr);
  m.SetEditType(etMoney);
  m.SetPrecision(2);
  m.SetFloatValue(1234.567L);
  EXPECT_EQ(m.Text(), u"1,234.57");
  m.SetPrecision(3);  // a grouped value of four digits survives a change of precision or type
  EXPECT_EQ(m.Text(), u"1,234.570");
  m.SetEditType(etFloat);
  EXPECT_NEAR(static_cast<double>(m.FloatValue()), 1234.57, 1e-9);

  // A numeric edit has no decimals, so 1234.5 is shown rounded to a whole number.
  TAdvEdit n(nullptr);
  n.SetEditType(etNumeric);
  n.SetFloatValue(1234.5L);
  EXPECT_EQ(n.Text(), u"1,235");  // grouped and rounded

  // pdShortest drops trailing zeros: "2.50" shows as "2.5", and an empty float value as "0".
  TAdvEdit s(nullptr);
  s.SetEditType(etFloat);
  s.SetPrecisionDisplay(pdShortest);
  s.SetText(u"2.50");
  EXPECT_EQ(s.Text(), u"2.5");
  s.SetText(u"");
  EXPECT_EQ(s.Text(), u"0");

  // WindowText is the whole visible text with prefix and suffix; Text is only the value between
  // them.
  TAdvEdit p(nullptr);
  p.SetPrefix(u"$");
  p.SetSuffix(u" kg");
  p.SetText(u"12");
  EXPECT_EQ(p.WindowText(), u"$12 kg");
  EXPECT_EQ(p.Text(), u"12");
  // A hex edit writes its digits in upper case, and IntValue reads them as hexadecimal.
  p.SetEditType(etHex);
  p.SetText(u"ff");
  EXPECT_EQ(p.Text(), u"FF");
  EXPECT_EQ(p.IntValue(), 255);
  // The version is fixed: SetVersion leaves it unchanged.
  EXPECT_EQ(p.Version(), u"2.9.2.1");
  p.SetVersion(u"1.0.0.0");
  EXPECT_EQ(p.Version(), u"2.9.2.1");
}

// A text edit keeps what it holds when its precision or precision display changes; only a
// number in it is written again in the new form.
TEST(AdvEdit, PrecisionChangesKeepATextEditsWords) {
  // Each start text goes through Precision 2 and then pdShortest on an edit of the default type.
  const struct {
    const char16_t* start;
    const char16_t* afterPrecision;  // Precision 2
    const char16_t* afterShortest;   // then pdShortest
  } cases[] = {
      {u"hello", u"hello", u"hello"},
      {u"abc", u"abc", u"abc"},  // reads as hexadecimal, is no number to reformat
      {u"", u"", u""},
      {u"1.5", u"1.50", u"1.50"},
  };
  // A number in a text edit is rewritten by the precision change, "1.5" to "1.50", but pdShortest
  // afterwards leaves "1.50" as it is.
  for (const auto& c : cases) {
    TAdvEdit e(nullptr);
    e.SetText(c.start);
    e.SetPrecision(2);
    EXPECT_EQ(e.Text(), c.afterPrecision) << StringToUTF8(c.start);
    e.SetPrecisionDisplay(pdShortest);
    EXPECT_EQ(e.Text(), c.afterShortest) << StringToUTF8(c.start);
  }
  // A float edit still turns what is no number into 0.
  TAdvEdit f(nullptr);
  // The text is set while the edit is still a text edit; the change to etFloat then turns "hello"
  // into 0, shown as "0.00" at precision 2.
  f.SetText(u"hello");
  f.SetEditType(etFloat);
  f.SetPrecision(2);
  EXPECT_EQ(f.Text(), u"0.00");
}

// The suffix is cut from Text only when the window text ends with it.
TEST(AdvEdit, ReadingTextCutsTheSuffixOnlyWhenTheTextEndsWithIt) {
  TAdvEdit e(nullptr);
  e.SetSuffix(u"kg");
  TRangeList list;
  list.Add(1);
  list.Add(2);
  // The window text is "1-2", which does not end with "kg", so Text returns it whole.
  e.ListToRangeStr(&list);  // written straight as the window text
  EXPECT_EQ(e.Text(), u"1-2");
  // Set through SetText, the window text is "5kg" and Text cuts it back to "5".
  e.SetText(u"5");
  EXPECT_EQ(e.Text(), u"5");
}

// Each row pairs a string with the kind EditTextKind must return for it.
TEST(AdvEdit, EditTextKindAndMixedCase) {
  struct {
    const char16_t* s;
    int kind;
  } kinds[] = {{u"123", 0}, {u"-1,234.5", 1}, {u"1A", 5}, {u"12a-", 5}, {u"1.2.3", 2}, {u"", 2}, {u"1--2", 2}};
  // The failure message shows only the input's length.
  for (auto& k : kinds) EXPECT_EQ(EditTextKind(k.s), k.kind) << String(k.s).size();
  // Grouped numbers of every integer length and either sign are numbers; a separator with
  // nothing before it is not.
  const struct {
    const char16_t* s;
    int kind;
  } grouped[] = {{u"1,000", 1},        {u"-1,000", 1},       {u"9,999", 1},         {u"1,234.5", 1},
                 {u"-1,234.50", 1},    {u"12,345", 1},       {u"-12,345.6", 1},     {u"123,456", 1},
                 {u"-123,456", 1},     {u"1,234,567", 1},    {u"-1,234,567.89", 1}, {u"12,345,678", 1},
                 {u",123", 2},         {u"1,234,5,6", 2},    {u"1,2.3.4", 2}};
  // Grouped numbers of one to three leading digits, with and without sign and decimals, and three
  // malformed groupings.
  for (auto& k : grouped) EXPECT_EQ(EditTextKind(k.s), k.kind) << String(k.s).size();
  // EditMixedCase starts each word in upper case, also after an apostrophe or a hyphen, keeps the
  // capital after the Mc and Mac prefixes, writes roman numerals in upper case and lowers an
  // all-capital input first.
  EXPECT_EQ(EditMixedCase(u"o'neil-smith"), u"O'Neil-Smith");
  EXPECT_EQ(EditMixedCase(u"macdonald"), u"MacDonald");
  EXPECT_EQ(EditMixedCase(u"mcdonald"), u"McDonald");
  EXPECT_EQ(EditMixedCase(u"henry iii"), u"Henry III");
  EXPECT_EQ(EditMixedCase(u"anne-marie o'hara"), u"Anne-Marie O'Hara");
  EXPECT_EQ(EditMixedCase(u"MARY MCBRIDE"), u"Mary McBride");
  EXPECT_EQ(EditMixedCase(u"jean de la fontaine"), u"Jean De La Fontaine");
  // HexTextToInt reads "1G" as 16, so a character that is no hex digit is not simply dropped,
  // which would give 1.
  EXPECT_EQ(HexTextToInt(u"1G"), 16);
}

// Checks which colour the edit shows as error, focus and exit change, and how OnValueValidate is
// called.
TEST(AdvEdit, ErrorColoursFollowValidationAndFocus) {
  EditFixture f;
  TAdvEdit* e = f.edit;
  e->SetColor(clWhite);
  e->SetFocusColor(clYellow);
  e->SetIsError(true);
  EXPECT_EQ(e->Color(), clWhite);  // ShowError off: no colour changes
  e->SetIsError(false);
  e->SetShowError(true);
  // Counts the validation events so the test can check that validation ran at all.
  int validations = 0;
  // Only the value "bad" fails validation.
  e->OnValueValidate = [&](TObject*, const String& v, bool& ok) {
    ++validations;
    ok = v != u"bad";
    EXPECT_TRUE(e->ValidateValue(v));  // again from inside: True at once, no second event
  };
  // Focused and without error, the edit shows FocusColor.
  f.Focus();
  EXPECT_EQ(e->Color(), clYellow);
  // Writing the text validates it: "bad" sets IsError, and the error colour takes precedence over
  // the focus colour.
  e->SetText(u"bad");
  EXPECT_TRUE(e->IsError());
  EXPECT_EQ(e->Color(), clRed);
  // A valid value clears the error and gives back the focus colour, since the edit still has the
  // focus.
  e->SetText(u"good");
  EXPECT_FALSE(e->IsError());
  EXPECT_EQ(e->Color(), clYellow);
  // Leaving gives back the colour held before the focus came.
  f.other->SetFocus();
  ProcessPendingEvents();
  EXPECT_EQ(e->Color(), clWhite);
  EXPECT_GT(validations, 0);
}

// Disabled, an edit in error shows the disabled colour; enabled again, its error colour, until
// the error is cleared.
TEST(AdvEdit, AnEditInErrorShowsItsErrorColourAgainWhenEnabled) {
  // Covers the order of disabled, error and normal colours.
  EditFixture f;
  TAdvEdit* e = f.edit;
  e->SetColor(clWhite);
  e->SetShowError(true);
  e->SetIsError(true);
  // Disabling shows clSilver even though the edit is in error.
  e->SetEnabled(false);
  EXPECT_EQ(e->Color(), clSilver);
  // Enabling again brings back the error colour, not the colour set before.
  e->SetEnabled(true);
  EXPECT_EQ(e->Color(), clRed);
  // Only clearing the error returns the normal colour.
  e->SetIsError(false);
  EXPECT_EQ(e->Color(), clWhite);
}

// FocusAlign and FocusWidthInc apply only while the edit has the focus and are undone on exit.
TEST(AdvEdit, FocusAlignAndWidthHoldWhileFocused) {
  EditFixture f;
  TAdvEdit* e = f.edit;
  e->SetText(u"abc");
  // While focused the text is right-aligned and the edit grows by 20 pixels.
  e->SetFocusAlign(eaRight);
  e->SetFocusWidthInc(20);
  f.Focus();
  EXPECT_EQ(e->EditAlign(), eaRight);
  // 160 + 20 = 180 pixels wide while focused.
  EXPECT_EQ(e->Width(), 180);
  // With right alignment "abc" starts well inside the wide edit; after exit it starts near the
  // left edge.
  EXPECT_GT(e->PosFromChar(0).X, 120);
  f.other->SetFocus();
  ProcessPendingEvents();
  // On exit the alignment and width return to eaLeft and 160, and the value is untouched.
  EXPECT_EQ(e->EditAlign(), eaLeft);
  EXPECT_EQ(e->Width(), 160);
  EXPECT_LT(e->PosFromChar(0).X, 20);
  EXPECT_EQ(e->Text(), u"abc");
}

// A click in the prefix or the suffix puts the caret at the nearest end of the value.
TEST(AdvEdit, ClicksKeepTheCaretInTheValue) {
  // The prefix "$$$$" fills characters 0 to 3, the value "12" characters 4 and 5, the suffix " kg"
  // starts at 6.
  EditFixture f;
  TAdvEdit* e = f.edit;
  e->SetPrefix(u"$$$$");
  e->SetSuffix(u" kg");
  e->SetText(u"12");
  f.Focus();
  // Clicks go to the vertical middle of the edit.
  const int y = e->Height() / 2;
  // One pixel right of character 1, inside the prefix: the caret moves to 4, the start of the
  // value.
  SimulateClick(e, e->PosFromChar(1).X + 1, y);
  ProcessPendingEvents();
  EXPECT_EQ(e->SelStart(), 4);
  // A click inside the suffix, at character 8, puts the caret at 6, the end of the value, with
  // nothing selected.
  SimulateClick(e, e->PosFromChar(8).X + 1, y);
  ProcessPendingEvents();
  EXPECT_EQ(e->SelStart(), 6);
  EXPECT_EQ(e->SelLength(), 0);
}

// ---- Keys: Escape, Return, ReturnIsTab, keypad decimal

TEST(AdvEdit, EscapeRestoresTheTextHeldAtFocus) {
  // Escape gives back the text held when the focus came and clears Modified.
  EditFixture f;
  f.edit->SetText(u"abc");
  f.Focus();
  // The caret goes to the end so "de" is appended, not typed over a selection.
  f.edit->SetSelStart(3);
  f.Run(u"de");
  EXPECT_EQ(f.edit->Text(), u"abcde");
  // "abcde" was typed after the focus came, so Escape returns to "abc".
  SimulateKeyStroke(f.edit, VK_ESCAPE);
  ProcessPendingEvents();
  EXPECT_EQ(f.edit->Text(), u"abc");
  EXPECT_FALSE(f.edit->Modified());
}

// A read-only edit has nothing of the user's to undo: Escape keeps what the program last showed.
TEST(AdvEdit, EscapeLeavesAReadOnlyEditAsTheProgramLastSetIt) {
  // A read-only edit keeps what the program writes after the focus came.
  EditFixture f;
  f.edit->SetText(u"old");
  f.edit->SetReadOnly(true);
  f.Focus();
  // Written by the program while focused; Escape must not go back to "old".
  f.edit->SetText(u"new");
  SimulateKeyStroke(f.edit, VK_ESCAPE);
  ProcessPendingEvents();
  EXPECT_EQ(f.edit->Text(), u"new");
}

// With CanUndo off, Escape leaves typed text.
TEST(AdvEdit, EscapeWithoutCanUndoKeepsTheText) {
  EditFixture f;
  f.edit->SetText(u"abc");
  // Set before the focus comes, so no undo text is held.
  f.edit->SetCanUndo(false);
  f.Focus();
  f.edit->SetSelStart(3);
  f.Run(u"d");
  SimulateKeyStroke(f.edit, VK_ESCAPE);
  ProcessPendingEvents();
  EXPECT_EQ(f.edit->Text(), u"abcd");
  // A password edit reports CanUndo false even after it is set to true.
  f.edit->SetEditType(etPassword);
  f.edit->SetCanUndo(true);
  EXPECT_FALSE(f.edit->CanUndo());
}

// With DefaultHandling off, Return is passed on to the parent after OnKeyPress sees it.
TEST(AdvEdit, ReturnReachesTheParentWithoutDefaultHandling) {
  EditFixture f;
  auto* panel = new TPanel(&f.form);
  panel->SetParent(&f.form);
  panel->SetBounds(0, 0, 300, 200);
  // The edit moves into the panel so the panel is the parent that should see the key.
  f.edit->SetParent(panel);
  f.edit->SetBounds(10, 10, 100, 24);
  // With default handling off the edit does not keep Return for itself.
  f.edit->SetDefaultHandling(false);
  std::vector<std::string> seen;
  // The panel records key down and key up for Return in the order they arrive.
  panel->OnKeyDown = [&](TObject*, Word& k, TShiftState) { if (k == VK_RETURN) seen.push_back("down"); };
  panel->OnKeyUp = [&](TObject*, Word& k, TShiftState) { if (k == VK_RETURN) seen.push_back("up"); };
  Char pressed = 0;
  f.edit->OnKeyPress = [&](TObject*, Char& k) { pressed = k; };
  f.Focus();
  SimulateKeyStroke(f.edit, VK_RETURN);
  ProcessPendingEvents();
  // OnKeyPress still hears Return as character 13.
  EXPECT_EQ(pressed, Char(13));
  // Both key events reach the panel, down before up.
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
}

// Return with ReturnIsTab, and the last digit a full length limit allows with TabOnFullLength,
// each move the focus to the next control.
TEST(AdvEdit, ReturnIsTabAndTabOnFullLengthMoveTheFocus) {
  EditFixture f;
  // A third edit added after the styled edit, the one the focus should move to.
  auto* next = new TEdit(&f.form);
  next->SetParent(&f.form);
  next->SetBounds(100, 150, 100, 24);
  f.edit->SetReturnIsTab(true);
  f.Focus();
  // With ReturnIsTab, Return moves the focus instead of being passed on.
  SimulateKeyStroke(f.edit, VK_RETURN);
  ProcessPendingEvents();
  EXPECT_TRUE(next->Focused());

  // Numeric with LengthLimit 3: the third digit fills the integer part.
  f.edit->SetEditType(etNumeric);
  f.edit->SetLengthLimit(3);
  f.edit->SetTabOnFullLength(true);
  f.edit->SetText(u"");
  f.Focus();
  // SetText with an empty text shows "0" in a numeric edit that allows no null value, so
  // everything is selected and the typed digits replace it.
  f.edit->SelectAll();
  f.Run(u"123");
  EXPECT_EQ(f.edit->Text(), u"123");
  EXPECT_TRUE(next->Focused());
}

// A German-style locale: comma as decimal separator, full stop as group separator.
TEST(AdvEdit, KeypadDecimalTypesTheLocaleSeparator) {
  EditFixture f;
  TValueScope formats(FormatSettings);
  FormatSettings.DecimalSeparator = u',';
  FormatSettings.ThousandSeparator = u'.';
  f.edit->SetEditType(etFloat);
  f.edit->SetAllowNumericNullValue(true);
  // With ExcelStyleDecimalSeparator the keypad decimal key types the locale's separator, so "1",
  // keypad decimal, "5" gives "1,5".
  f.edit->SetExcelStyleDecimalSeparator(true);
  f.edit->SetPrecision(2);
  f.edit->SetText(u"");
  f.Focus();
  f.Run(u"1");
  SimulateKeyStroke(f.edit, VK_DECIMAL);
  ProcessPendingEvents();
  f.Run(u"5");
  EXPECT_EQ(f.edit->Text(), u"1,5");
}

// Keys that rewrite the value themselves (a sign, mixed case, a decimal separator on an empty
// number) leave a read-only edit as it is; its OnKeyPress still hears them.
TEST(AdvEdit, AReadOnlyEditTakesNoTypedChange) {
  // Each row is a type, a start value, a caret and one key that the edit would rewrite the value
  // for if it were writable.
  const struct {
    TAdvEditType type;
    const char16_t* start;
    int caret;
    Char key;
  } cases[] = {{etNumeric, u"12", 1, u'-'}, {etFloat, u"1.5", 1, u'-'}, {etMoney, u"", 0, u'.'},
               {etFloat, u"", 0, u'.'},     {etMixedCase, u"ab", 2, u'c'}, {etString, u"ab", 2, u'c'}};
  // A fresh fixture per row, so no state from an earlier row leaks in.
  for (const auto& c : cases) {
    EditFixture f;
    f.edit->SetEditType(c.type);
    f.edit->SetSigned(true);
    f.edit->SetAllowNumericNullValue(true);
    f.edit->SetPrecision(2);
    f.edit->SetText(c.start);
    // The visible text before the key, compared whole afterwards so no part of it may change.
    const String before = f.edit->WindowText();
    // ReadOnly is set after the start text so SetText could still write it.
    f.edit->SetReadOnly(true);
    Char heard = 0;
    f.edit->OnKeyPress = [&](TObject*, Char& k) { heard = k; };
    f.Focus();
    // The caret lands where the key would act: inside the value for the sign, at the end for the
    // mixed-case letter.
    f.edit->Select(c.caret, 0);
    // Only the key's effect is counted; setup changes are cleared.
    f.changes = 0;
    f.Run(String(1, c.key));
    EXPECT_EQ(f.edit->WindowText(), before) << int(c.type);
    EXPECT_EQ(f.changes, 0) << int(c.type);
    // Read-only or not, OnKeyPress receives the key unchanged.
    EXPECT_EQ(heard, c.key) << int(c.type);
  }
}

// ---- Clipboard

struct PasteCase {
  // One paste row: the edit type, its MaxLength, the clipboard text, the start value and the value
  // expected after Ctrl+V.
  const char* name;
  TAdvEditType type;
  // 0 in every row but the two max-length rows, which allow 5 characters.
  int maxLength;
  std::u16string clip;
  const char16_t* start;
  const char16_t* text;
  // Only the two rows about a leading sign turn signed on.
  bool sign = false;
};

// Builds n copies of one character for the long clipboard texts.
std::u16string Repeat(char16_t c, size_t n) { return std::u16string(n, c); }

// "max length on the first line" pastes only "abc", which fits 5, although the whole clipboard
// holds 105 characters; "abcdef" is refused outright. "a sign only in front" appends "-5" after
// "12", where the minus would stand inside the number, so nothing changes. The control-character
// row builds its string with length 5 so the embedded NUL reaches the clipboard.
const PasteCase kPasteCases[] = {
    {"numeric refuses letters", etNumeric, 0, u"12abc", u"7", u"7"},
    {"numeric takes digits", etNumeric, 0, u"12", u"", u"12"},
    {"first line only", etString, 0, u"first\r\nsecond", u"", u"first"},
    {"line feed ends the line", etString, 0, u"one\ntwo", u"", u"one"},
    {"control characters dropped", etString, 0, std::u16string(u"a\0b\tc", 5), u"", u"abc"},
    {"lone surrogates dropped", etString, 0, std::u16string(u"a\xD800" u"b\xDC00" u"c"), u"", u"abc"},
    {"surrogate pairs kept", etString, 0, std::u16string(u"\xD83D\xDE00"), u"", u"\xD83D\xDE00"},
    {"max length on the first line", etString, 5, u"abc\r\n" + Repeat(u'x', 100), u"", u"abc"},
    {"max length refuses more", etString, 5, u"abcdef", u"", u""},
    {"range never", etRange, 0, u"1-3", u"5", u"5"},
    {"hex takes hex", etHex, 0, u"1aF", u"", u"1AF"},
    {"float takes a grouped number", etFloat, 0, u"1,234", u"", u"1234"},
    {"alphanumeric refuses dash", etAlphaNumeric, 0, u"a-b", u"", u""},
    {"a number replaces a lone zero", etNumeric, 0, u"42", u"0", u"42"},
    {"a negative replaces a lone zero", etNumeric, 0, u"-5", u"0", u"-5", true},
    {"a sign only in front", etNumeric, 0, u"-5", u"12", u"12", true},
    {"unsigned refuses a negative", etNumeric, 0, u"-5", u"0", u"0"},
    {"a lone zero keeps what is no number", etNumeric, 0, u"5x", u"0", u"0"},
};

// Parameterised fixture over PasteCase rows.
class AdvEditPaste : public ::testing::TestWithParam<PasteCase> {};

// Each row pastes with the caret at the end of its start value.
TEST_P(AdvEditPaste, CtrlVTakesTheFirstLineAsTheTypeAccepts) {
  const PasteCase& c = GetParam();
  EditFixture f;
  f.edit->SetEditType(c.type);
  f.edit->SetSigned(c.sign);
  // Null values are allowed, so a numeric row can start from an empty value.
  f.edit->SetAllowNumericNullValue(true);
  f.edit->SetMaxLength(c.maxLength);
  f.edit->SetText(c.start);
  f.Focus();
  // Length of Text, which excludes prefix and suffix; these rows set neither, so it is also the
  // window position of the value's end.
  f.edit->SetSelStart(Length(f.edit->Text()));
  Clipboard()->SetAsText(c.clip);
  // Ctrl+V as a keystroke, so the edit's own paste handling runs.
  SimulateKeyStroke(f.edit, 'V', {ssCtrl});
  ProcessPendingEvents();
  EXPECT_EQ(f.edit->Text(), String(c.text)) << c.name;
}

// Names are built as for the key table; every paste name is unique once mapped.
INSTANTIATE_TEST_SUITE_P(Table, AdvEditPaste, ::testing::ValuesIn(kPasteCases), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

// (How long a ten-megabyte paste takes is measured by bench_styled_controls.)
TEST(AdvEdit, TenMegabytePastesAreBounded) {
  // The checks follow each Ctrl+V without pumping events, so the paste must be complete when the
  // simulated stroke returns.
  EditFixture f;
  f.Focus();
  // Ten mebibytes of the digit 7 on the clipboard.
  Clipboard()->SetAsText(Repeat(u'7', 10 * 1024 * 1024));
  // Numeric with MaxLength 20; the clipboard text is far longer than 20.
  f.edit->SetEditType(etNumeric);
  f.edit->SetMaxLength(20);
  f.edit->SetText(u"1");
  SimulateKeyStroke(f.edit, 'V', {ssCtrl});  // over MaxLength: refused
  EXPECT_EQ(f.edit->Text(), u"1");
  // A string edit with no length bound; only the first line, "ab", is pasted over the selected
  // text.
  f.edit->SetEditType(etString);
  f.edit->SetMaxLength(0);
  Clipboard()->SetAsText(u"ab\r\n" + Repeat(u'x', 10 * 1024 * 1024));
  f.edit->SelectAll();
  SimulateKeyStroke(f.edit, 'V', {ssCtrl});
  EXPECT_EQ(f.edit->Text(), u"ab");
  // LengthLimit bounds the integer part a paste may make.
  f.edit->SetEditType(etNumeric);
  f.edit->SetLengthLimit(3);
  // The empty numeric value shows as "0"; SelectAll makes the paste replace it.
  f.edit->SetText(u"");
  f.edit->SelectAll();
  Clipboard()->SetAsText(u"12345");
  SimulateKeyStroke(f.edit, 'V', {ssCtrl});
  // "12345" would give five integer digits, more than LengthLimit 3, so the "0" stays.
  EXPECT_EQ(f.edit->Text(), u"0");
  // Three digits fit the limit and replace the whole value.
  Clipboard()->SetAsText(u"123");
  f.edit->SelectAll();
  SimulateKeyStroke(f.edit, 'V', {ssCtrl});
  EXPECT_EQ(f.edit->Text(), u"123");
}

// Only rich text, no Unicode text, is on the clipboard when Ctrl+V comes.
TEST(AdvEdit, PastingWithoutTextOnTheClipboardChangesNothing) {
  EditFixture f;
  f.edit->SetText(u"value");
  f.Focus();
  f.edit->SetSelStart(5);
  // Puts rich text bytes under the registered "Rich Text Format" name.
  Clipboard()->SetAsBytes(RegisterClipboardFormat(u"Rich Text Format"), "{\\rtf1 pasted}");
  // The test is void if the clipboard also offered Unicode text, so it stops here.
  ASSERT_FALSE(Clipboard()->HasFormat(CF_UNICODETEXT));
  SimulateKeyStroke(f.edit, 'V', {ssCtrl});
  ProcessPendingEvents();
  EXPECT_EQ(f.edit->Text(), u"value");
}

// Each clipboard handler receives a text and can refuse the operation through allow.
TEST(AdvEdit, ClipboardEventsCanRefuse) {
  EditFixture f;
  f.edit->SetText(u"value");
  f.Focus();
  String seen;
  // The paste handler receives the value as it would be after the paste, not the clipboard text
  // alone.
  f.edit->OnClipboardPaste = [&](TObject*, const String& v, bool& allow) {
    seen = v;
    allow = false;
  };
  f.edit->SetSelStart(5);
  Clipboard()->SetAsText(u"X");
  SimulateKeyStroke(f.edit, 'V', {ssCtrl});
  // "value" with "X" pasted at its end would be "valueX"; refusing keeps "value".
  EXPECT_EQ(seen, u"valueX");
  EXPECT_EQ(f.edit->Text(), u"value");

  // The copy handler receives the selected text.
  f.edit->OnClipboardCopy = [&](TObject*, const String& v, bool& allow) {
    seen = v;
    allow = false;
  };
  Clipboard()->SetAsText(u"old");
  // Characters 1 to 3 of "value" are "alu".
  f.edit->Select(1, 3);
  SimulateKeyStroke(f.edit, 'C', {ssCtrl});
  // The refused copy leaves "old" on the clipboard.
  EXPECT_EQ(seen, u"alu");
  EXPECT_EQ(Clipboard()->AsText(), u"old");
  f.edit->OnClipboardCopy = nullptr;
  // The cut handler changes its own copy of the text; what reaches the clipboard is still the
  // selection.
  f.edit->OnClipboardCut = [&](TObject*, const String& v, bool& allow) {
    seen = v + u"!";
    allow = true;
  };
  // The cut is allowed: "alu" goes to the clipboard and "ve" is left.
  SimulateKeyStroke(f.edit, 'X', {ssCtrl});
  EXPECT_EQ(seen, u"alu!");
  EXPECT_EQ(Clipboard()->AsText(), u"alu");
  EXPECT_EQ(f.edit->Text(), u"ve");
}

// The edit's clipboard methods take the type's, the first line's and the events' say as
// the keys do.
TEST(AdvEdit, ClipboardMethodsGoThroughTheEditsOwnHandling) {
  // PasteFromClipboard, CopyToClipboard and CutToClipboard are checked under the rules the keys
  // meet.
  EditFixture f;
  f.edit->SetEditType(etNumeric);
  f.edit->SetText(u"5");
  f.Focus();
  f.edit->SetSelStart(1);
  Clipboard()->SetAsText(u"12abc");
  // A numeric edit refuses "12abc" as a whole, so nothing is inserted.
  f.edit->PasteFromClipboard();
  EXPECT_EQ(f.edit->Text(), u"5");
  f.edit->SetSelStart(1);
  // Only the first line, "7", is pasted, after "5".
  Clipboard()->SetAsText(u"7\r\n8");
  f.edit->PasteFromClipboard();
  EXPECT_EQ(f.edit->Text(), u"57");

  // Back to a string edit so the copy and cut checks do not meet numeric rules.
  f.edit->SetEditType(etString);
  f.edit->SetText(u"abcd");
  String seen;
  f.edit->OnClipboardCopy = [&](TObject*, const String& v, bool& allow) {
    seen = v;
    allow = false;
  };
  f.edit->OnClipboardCut = [&](TObject*, const String& v, bool& allow) {
    seen = v + u"!";
    allow = false;
  };
  // "old" stays on the clipboard while both handlers refuse.
  Clipboard()->SetAsText(u"old");
  f.edit->Select(1, 2);
  f.edit->CopyToClipboard();
  EXPECT_EQ(seen, u"bc");
  // CutToClipboard asks the cut handler; the refusal keeps both "abcd" and the clipboard.
  f.edit->CutToClipboard();
  EXPECT_EQ(seen, u"bc!");
  EXPECT_EQ(f.edit->Text(), u"abcd");
  EXPECT_EQ(Clipboard()->AsText(), u"old");
  f.edit->OnClipboardCopy = nullptr;
  f.edit->OnClipboardCut = nullptr;
  // With both handlers removed the cut goes through: "bc" leaves the text and lands on the
  // clipboard.
  f.edit->CutToClipboard();
  EXPECT_EQ(f.edit->Text(), u"ad");
  EXPECT_EQ(Clipboard()->AsText(), u"bc");
}

// ---- Label

TEST(AdvEdit, LabelStandsAtEachOfTheFifteenPositions) {
  // Places the label at each TLabelPosition and compares its left and top with values computed
  // from the edit's bounds.
  EditFixture f;
  TAdvEdit* e = f.edit;
  // Setting a caption gives the edit a label, whose parent is the edit's parent, the form.
  e->SetLabelCaption(u"Label");
  e->SetLabelMargin(4);
  TLabel* l = e->EditLabel();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->Parent(), &f.form);
  // The fixture's bounds and the margin just set.
  const int L = 100, T = 100, W = 160, H = 24, M = 4;
  const int lw = l->Width(), lh = l->Height();
  // A label lower than the edit is centred inside its height, a higher one reaches equally above
  // and below; for a 15-pixel label, 100 + (24 - 15) / 2 = 104.
  const int centred = lh < H ? T + (H - lh) / 2 : T - (lh - H) / 2;
  // Horizontal centre over the edit, with the same integer division in both branches of the
  // condition.
  const int middle = W - lw < 1 ? L - (lw - W) / 2 : L + (W - lw) / 2;
  // Fifteen positions with their expected left and top, in the enumeration's own spelling.
  struct {
    advedit::TLabelPosition pos;
    int left, top;
  } cases[] = {
      {lpLeftTop, L - lw - M, T},          {lpLeftCenter, L - lw - M, centred},   {lpLeftBottom, L - lw - M, T + H - lh},
      {lpTopLeft, L, T - lh - M},          {lpBottomLeft, L, T + H + M},          {lpLeftTopLeft, L - M, T},
      {lpLeftCenterLeft, L - M, centred},  {lpLeftBottomLeft, L - M, T + H - lh}, {lpTopCenter, middle, T - lh - M},
      {lpBottomCenter, middle, T + H + M}, {lpRightTop, L + W + M, T},            {lpRightCenter, L + W + M, centred},
      {lpRighBottom, L + W + M, T + H - lh}, {lpTopRight, L + W - lw, T - lh - M}, {lpBottomRight, L + W - lw, T + H + M},
  };
  // Each position is applied to the same label, so a move must set both coordinates afresh.
  for (auto& c : cases) {
    e->SetLabelPosition(c.pos);
    EXPECT_EQ(l->Left(), c.left) << int(c.pos);
    EXPECT_EQ(l->Top(), c.top) << int(c.pos);
  }
  // A label wider than the edit is centred over it.
  e->SetBounds(100, 100, 10, 24);
  e->SetLabelPosition(lpTopCenter);
  EXPECT_LT(l->Left(), 100);
  EXPECT_EQ(l->Left(), 100 - (lw - 10) / 2);
  // The label follows moves, visibility and the enabled state.
  e->SetBounds(50, 60, 100, 24);
  EXPECT_EQ(l->Top(), 60 - lh - 4);
  // Hiding the edit hides the label with it.
  e->SetVisible(false);
  EXPECT_FALSE(l->Visible());
  e->SetVisible(true);
  // A disabled edit disables its label unless LabelAlwaysEnabled is set.
  e->SetEnabled(false);
  EXPECT_FALSE(l->Enabled());
  e->SetLabelAlwaysEnabled(true);
  EXPECT_TRUE(l->Enabled());
  int clicks = 0;
  // Counts a click only when the sender is the edit, not the label.
  e->OnLabelClick = [&](TObject* s) { clicks += s == e; };
  SimulateClick(l, 1, 1);
  EXPECT_EQ(clicks, 1);
}

// A label made in code takes the edit's font while the edit follows its parent's: a change of
// the form's font reaches the edit, the label and the label's place. With ParentFont off, the
// label keeps LabelFont.
TEST(AdvEdit, ALabelMadeInCodeFollowsTheParentsFont) {
  // Runs once with ParentFont on and once with it off.
  for (bool parentFont : {true, false}) {
    EditFixture f;
    TAdvEdit* e = f.edit;
    e->SetParentFont(parentFont);
    e->SetLabelPosition(lpLeftCenter);
    e->SetLabelCaption(u"Label");
    TLabel* l = e->EditLabel();
    // The label's font size before the form's font grows by 10 points.
    const int before = l->Font()->Size();
    f.form.Font()->SetSize(before + 10);
    ProcessPendingEvents();
    if (parentFont) {
      EXPECT_EQ(e->Font()->Size(), before + 10);
      EXPECT_EQ(l->Font()->Size(), before + 10);
      // A label at lpLeftCenter ends exactly one margin left of the edit, which holds only if it
      // was placed again for its new size.
      EXPECT_EQ(l->Left() + l->Width() + e->LabelMargin(), e->Left()) << "the label was not placed again";
    } else {
      EXPECT_EQ(l->Font()->Size(), e->LabelFont()->Size());
    }
  }
}

// ---- Looks

TEST(AdvEdit, LooksPaintOverTheEdit) {
  // Renders the edit to a bitmap after each look setting and checks pixels at known places.
  EditFixture f;
  TAdvEdit* e = f.edit;
  // Flat: no border, an underline in FlatLineColor.
  e->SetFlat(true);
  e->SetFlatLineColor(clRed);
  auto b = RenderControl(e);
  EXPECT_EQ(PixelColor(*b, e->Width() / 2, e->Height() - 1), clRed);
  e->SetFlat(false);
  // A coloured frame.
  e->SetBorderColor(clBlue);
  b = RenderControl(e);
  EXPECT_EQ(PixelColor(*b, 0, e->Height() / 2), clBlue);
  EXPECT_EQ(PixelColor(*b, e->Width() - 1, e->Height() / 2), clBlue);
  e->SetBorderColor(clNone);
  // The grey empty-text hint on an empty, unfocused edit.
  e->SetColor(clWhite);
  // The hint shows while the edit is empty and unfocused.
  e->SetEmptyText(u"WWWW");
  // The grey pixels from column From on (the smoothed black text's edges are grey too: the
  // typed "x" ends before column 15, the hint goes on to 40).
  auto greyFrom = [&](int From) {
    int grey = 0;
    for (int x = From; x < 40; ++x)
      for (int y = 2; y < e->Height() - 2; ++y) grey += PixelNear(*b, x, y, TColor(0x808080), 32);
    return grey;
  };
  // Empty edit: the hint's grey reaches past column 15.
  b = RenderControl(e);
  EXPECT_GT(greyFrom(3), 10);
  EXPECT_GT(greyFrom(15), 10);
  // With a value the hint is gone; only the typed x's edges may be grey, and they end before
  // column 15.
  e->SetText(u"x");
  b = RenderControl(e);
  EXPECT_EQ(greyFrom(15), 0);
  // The error marker: a red zig-zag under the marked characters, none with length 0.
  e->SetText(u"mistake");
  // Marks characters 0 to 2 of "mistake" as in error.
  e->SetErrorMarkerPos(0);
  e->SetErrorMarkerLen(3);
  b = RenderControl(e);
  int red = 0;
  for (int x = 0; x < e->Width(); ++x)
    for (int y = 0; y < e->Height(); ++y) red += PixelColor(*b, x, y) == clRed;
  EXPECT_GT(red, 5);
  // Length 0 draws no marker; the red underline is off since Flat was cleared, so no red pixel may
  // remain.
  e->SetErrorMarkerLen(0);
  b = RenderControl(e);
  red = 0;
  for (int x = 0; x < e->Width(); ++x)
    for (int y = 0; y < e->Height(); ++y) red += PixelColor(*b, x, y) == clRed;
  EXPECT_EQ(red, 0);
  // The focus frame colour while focused, the normal frame colour otherwise.
  e->SetBorderColor(clBlue);
  e->SetFocusBorderColor(clLime);
  f.Focus();
  b = RenderControl(e);
  EXPECT_EQ(PixelColor(*b, 0, e->Height() / 2), clLime);
  f.other->SetFocus();
  ProcessPendingEvents();
  b = RenderControl(e);
  EXPECT_EQ(PixelColor(*b, 0, e->Height() / 2), clBlue);
  e->SetBorderColor(clNone);
  e->SetFocusBorderColor(clNone);
  // A disabled edit: silver frame and the disabled colour.
  e->SetEnabled(false);
  // A disabled edit draws a silver frame whatever BorderColor holds, here clNone.
  b = RenderControl(e);
  EXPECT_EQ(PixelColor(*b, 0, e->Height() / 2), clSilver);
  EXPECT_EQ(e->Color(), clSilver);
  e->SetEnabled(true);
  EXPECT_EQ(e->Color(), clWhite);
}

// The soft border, the sunken 3D frame, ShowModified's font colour and FocusLabel's bold label.
TEST(AdvEdit, SoftBorderThreeDFrameAndModifiedAndLabelStates) {
  EditFixture f;
  TAdvEdit* e = f.edit;
  e->SetColor(clWhite);
  // The flat look's soft border: a thin outline on all four sides instead of the underline.
  e->SetFlat(true);
  e->SetFlatLineColor(clRed);
  // With SoftBorder the flat look draws an outline on all four sides instead of only the
  // underline.
  e->SetSoftBorder(true);
  auto b = RenderControl(e);
  EXPECT_EQ(PixelColor(*b, e->Width() - 1, e->Height() / 2), clRed);
  EXPECT_EQ(PixelColor(*b, e->Width() / 2, e->Height() - 1), clRed);
  RECT r;
  // EM_GETRECT returns the text rectangle, so the top and left parts of the outline are found
  // relative to it.
  e->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(PixelColor(*b, e->Width() / 2, r.Top - 3), clRed);
  EXPECT_EQ(PixelColor(*b, r.Left - 4, e->Height() / 2), clRed);
  e->SetFlat(false);
  // Border3D: a sunken edge, shadow on the top left and highlight on the bottom right.
  e->SetBorder3D(true);
  b = RenderControl(e);
  // System colours are compared after ColorToRGB because the rendered pixels hold RGB values.
  EXPECT_EQ(PixelColor(*b, e->Width() / 2, 0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(PixelColor(*b, e->Width() / 2, e->Height() - 1), ColorToRGB(clBtnHighlight));
  e->SetBorder3D(false);

  // ShowModified: typing turns the font ModifiedColor; a value written in code is unmodified
  // and shows the normal font colour again.
  e->SetShowModified(true);
  // Typed text shows in maroon while Modified is set.
  e->SetModifiedColor(clMaroon);
  // FocusLabel draws the label bold while the edit has the focus.
  e->SetFocusLabel(true);
  e->SetLabelCaption(u"Name");
  f.Focus();
  EXPECT_TRUE(e->EditLabel()->Font()->Style().Contains(fsBold));
  e->SetSelStart(Length(e->Text()));
  f.Run(u"x");
  EXPECT_TRUE(e->Modified());
  EXPECT_EQ(e->Font()->Color(), clMaroon);
  // A value written in code clears Modified and brings the normal window text colour back.
  e->SetText(u"fresh");
  EXPECT_FALSE(e->Modified());
  EXPECT_EQ(e->Font()->Color(), clWindowText);
  // On exit the label loses the bold style.
  f.other->SetFocus();
  ProcessPendingEvents();
  EXPECT_FALSE(e->EditLabel()->Font()->Style().Contains(fsBold));
}

// The pixel at 60, 12 lies inside the edit and away from its text.
TEST(AdvEdit, TransparentShowsTheParentBehindTheText) {
  EditFixture f;
  auto* panel = new TPanel(&f.form);
  panel->SetParent(&f.form);
  panel->SetBounds(50, 50, 250, 150);
  // Lime stands apart from the edit's white.
  panel->SetColor(clLime);
  f.edit->SetParent(panel);
  f.edit->SetBounds(20, 20, 120, 24);
  f.edit->SetColor(clWhite);
  auto b = RenderControl(f.edit);
  EXPECT_EQ(PixelColor(*b, 60, 12), clWhite);
  // Transparent lets the panel's lime show where the edit painted white before.
  f.edit->SetTransparent(true);
  b = RenderControl(f.edit);
  EXPECT_EQ(PixelColor(*b, 60, 12), clLime);
}

// The edit's click handling opens a link only for web and mail addresses.
TEST(AdvEdit, UrlLookOpensOnlyWebAndMailAddresses) {
  EditFixture f;
  std::vector<String> opened;
  // Saved so the global hook can be put back once the test ends.
  auto saved = TAdvEdit::OpenURLHook;
  // Records each URL the edit wants to open instead of opening it.
  TAdvEdit::OpenURLHook = [&](const String& u) { opened.push_back(u); };
  f.edit->SetShowURL(true);
  // A text with no scheme gets one added: http for a web host, mailto for a mail address; a file
  // scheme or a path posing as a scheme opens nothing.
  struct {
    const char16_t* text;
    const char16_t* url;  // nullptr: nothing opens
  } cases[] = {{u"www.example.org", u"http://www.example.org"},
               {u"someone@example.org", u"mailto:someone@example.org"},
               {u"https://example.org/a", u"https://example.org/a"},
               {u"file:///etc/passwd", nullptr},
               {u"/bin/sh://x", nullptr}};
  // Each case sets the text, focuses and clicks inside it at 5, 5.
  for (auto& c : cases) {
    opened.clear();
    f.edit->SetText(c.text);
    f.Focus();
    SimulateClick(f.edit, 5, 5);
    ProcessPendingEvents();
    if (c.url) {
      EXPECT_EQ(opened, std::vector<String>{c.url}) << String(c.text).size();
    } else {
      EXPECT_TRUE(opened.empty());
    }
  }
  // An at sign with nothing before it is no mail address.
  f.edit->SetText(u"@home");
  EXPECT_FALSE(f.edit->IsURLText(f.edit->Text()));
  // A password is no link: a click in it opens nothing and it keeps the edit's font.
  f.edit->SetEditType(etPassword);
  // A mail address in a password edit: the click must open nothing and no underline is drawn.
  f.edit->SetText(u"me@example.org");
  opened.clear();
  f.Focus();
  SimulateClick(f.edit, 5, 5);
  ProcessPendingEvents();
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(f.edit->Font()->Style().Contains(fsUnderline));
  // Restores the hook for later tests; it runs because EXPECT failures do not end the test.
  TAdvEdit::OpenURLHook = saved;
}

// ---- Lookup

TEST(AdvEdit, LookupOffersMatchesAndPutsTheChosenValue) {
  // The display list is sorted, so the entries are apple, apricot and banana, and "V-apple"
  // belongs to apple.
  EditFixture f;
  TAdvEdit* e = f.edit;
  TLookupSettings* lu = e->Lookup();
  lu->SetEnabled(true);
  lu->DisplayList()->Add(u"banana");
  lu->DisplayList()->Add(u"apricot");
  lu->DisplayList()->Add(u"apple");
  lu->ValueList()->Add(u"V-apple");  // paired by position in the sorted list
  f.Focus();
  // One character is fewer than the lookup needs, so no list shows.
  f.Run(u"a");
  EXPECT_FALSE(e->LookupWindow()->Visible());
  // "ap" matches apple and apricot; the first is selected.
  f.Run(u"p");
  ASSERT_TRUE(e->LookupWindow()->Visible());
  EXPECT_EQ(e->LookupListBox()->Items()->Count(), 2);
  EXPECT_EQ(e->LookupListBox()->ItemIndex(), 0);
  // Two rows high, with no scroll bar room since both matches fit.
  EXPECT_EQ(e->LookupWindow()->Height(), 2 * 12 + 4);
  EXPECT_EQ(e->LookupWindow()->Width(), 50 + 8);  // narrow matches: the least width and the margin
  // The list opens 6 pixels above the edit's bottom edge, in screen coordinates.
  EXPECT_EQ(e->LookupWindow()->Top(), e->ClientOrigin().Y + e->Height() - 6);
  // Alt picks nothing while the list is hidden; Down and Return pick the second entry.
  SimulateKeyStroke(e, VK_DOWN);
  SimulateKeyStroke(e, VK_RETURN);
  ProcessPendingEvents();
  EXPECT_EQ(e->Text(), u"apricot");  // beyond the value list: its own text
  EXPECT_FALSE(e->LookupWindow()->Visible());
  // Text "ap", caret at its end; typing "p" and a backspace shows the list again with apple
  // selected.
  e->SetText(u"ap");
  e->SetSelStart(2);
  f.Run(u"p");
  f.Run(String(1, kBack));
  ASSERT_TRUE(e->LookupWindow()->Visible());
  SimulateKeyStroke(e, VK_RETURN);
  ProcessPendingEvents();
  EXPECT_EQ(e->Text(), u"V-apple");
  // Alt with the list hidden leaves the value as it is.
  SimulateKeyStroke(e, VK_MENU, {ssAlt});
  EXPECT_EQ(e->Text(), u"V-apple");

  // Full-text search; Multi with a separator.
  e->SetText(u"");
  // Full-text search matches anywhere in an entry, so "an" finds banana.
  e->SetFullTextSearch(true);
  f.Run(u"an");
  ASSERT_TRUE(e->LookupWindow()->Visible());
  EXPECT_EQ(e->LookupListBox()->Items()->Strings(0), u"banana");
  e->SetFullTextSearch(false);
  // Multi keeps earlier values; the new match is typed after the last ";".
  lu->SetMulti(true);
  lu->DisplayList()->Add(u"green");
  // Caret after "red;", so only "gr" is looked up.
  e->SetText(u"red;");
  e->SetSelStart(4);
  f.Run(u"gr");
  ASSERT_TRUE(e->LookupWindow()->Visible());
  SimulateKeyStroke(e, VK_RETURN);
  ProcessPendingEvents();
  EXPECT_EQ(e->Text(), u"red;green;");
  // The chosen entry is followed by ";" and the caret stands after it, at 10, the length of
  // "red;green;".
  EXPECT_EQ(e->SelStart(), 10);
  // A count of 0 is not taken; NumChars reads 2 afterwards.
  lu->SetNumChars(0);
  EXPECT_EQ(lu->NumChars(), 2);
}

// An entry whose value is empty puts that empty value, not its own text.
TEST(AdvEdit, LookupEntryWithAnEmptyValuePutsTheEmptyValue) {
  EditFixture f;
  TLookupSettings* lu = f.edit->Lookup();
  lu->SetEnabled(true);
  lu->DisplayList()->Add(u"none");
  lu->DisplayList()->Add(u"one");
  // The sorted order none, one keeps these values in line with the entries.
  lu->ValueList()->Add(u"");
  lu->ValueList()->Add(u"1");
  f.Focus();
  f.Run(u"no");
  ASSERT_TRUE(f.edit->LookupWindow()->Visible());
  SimulateKeyStroke(f.edit, VK_RETURN);
  ProcessPendingEvents();
  // "none" has the value "", so the value becomes empty.
  EXPECT_EQ(f.edit->Text(), u"");
}

// DisplayCount 2 with five matches: paging keys move by two rows, Alt and a click each take the
// selected entry.
TEST(AdvEdit, LookupPagesPicksByClickAndByAltWhileShown) {
  EditFixture f;
  TAdvEdit* e = f.edit;
  TLookupSettings* lu = e->Lookup();
  lu->SetEnabled(true);
  // Only two rows show at once.
  lu->SetDisplayCount(2);
  for (const char16_t* w : {u"ca", u"cb", u"cc", u"cd", u"ce"}) lu->DisplayList()->Add(w);
  int indexSeen = -1;
  // The handler receives the index chosen and can change the value written; here it appends "!".
  e->OnLookupIndexSelect = [&](TObject*, int Index, String& Value) {
    indexSeen = Index;
    Value += u"!";
  };
  // One character is enough to open the list.
  lu->SetNumChars(1);
  f.Focus();
  f.Run(u"c");
  ASSERT_TRUE(e->LookupWindow()->Visible());
  TListBox* list = e->LookupListBox();
  EXPECT_EQ(list->Items()->Count(), 5);
  // More matches than DisplayCount: two rows and room for a scroll bar.
  EXPECT_EQ(e->LookupWindow()->Height(), 2 * 12 + 4);
  // The width adds the scroll bar's width, as five matches do not fit in two rows.
  EXPECT_EQ(e->LookupWindow()->Width(), 50 + 8 + GetSystemMetrics(SM_CXHSCROLL));
  // Page down from 0 goes to 2, End to 4, page up back to 2, Home to 0.
  SimulateKeyStroke(e, VK_NEXT);
  EXPECT_EQ(list->ItemIndex(), 2);
  SimulateKeyStroke(e, VK_END);
  EXPECT_EQ(list->ItemIndex(), 4);
  SimulateKeyStroke(e, VK_PRIOR);
  EXPECT_EQ(list->ItemIndex(), 2);
  SimulateKeyStroke(e, VK_HOME);
  EXPECT_EQ(list->ItemIndex(), 0);
  // Down selects index 1, and Alt then takes "cb" while the list is shown.
  SimulateKeyStroke(e, VK_DOWN);
  SimulateKeyDown(e, VK_MENU, {ssAlt});
  ProcessPendingEvents();
  EXPECT_EQ(e->Text(), u"cb!");
  EXPECT_EQ(indexSeen, 1);
  EXPECT_FALSE(e->LookupWindow()->Visible());
  // A click on an entry of the list picks it.
  e->SetText(u"");
  // The list opens again for "c" with the same five matches.
  f.Run(u"c");
  ASSERT_TRUE(e->LookupWindow()->Visible());
  // A click inside row 1's rectangle takes that row.
  const TRect r = list->ItemRect(1);
  SimulateClick(list, r.Left + 5, r.Top + 4);
  ProcessPendingEvents();
  EXPECT_EQ(e->Text(), u"cb!");
  EXPECT_FALSE(e->LookupWindow()->Visible());
  // After the click the edit keeps the focus and the form stays active.
  EXPECT_TRUE(e->Focused());
  EXPECT_TRUE(f.form.Active());
  // A wide match sets the width: its text in the list's font, and the margin.
  const String wide = u"cWWWWWWWWWWWWWWWWWWWW";
  // Longer than every other entry, so it decides the list's width.
  lu->DisplayList()->Add(wide);
  e->SetText(u"");
  f.Run(u"c");
  ASSERT_TRUE(e->LookupWindow()->Visible());
  // Measures the wide entry in the list's font to compute the expected width.
  TBitmap measure;
  measure.Canvas()->Font()->Assign(list->Font());
  ASSERT_GT(measure.Canvas()->TextWidth(wide), 50);
  // Text width, the margin of 8 and the scroll bar.
  EXPECT_EQ(e->LookupWindow()->Width(), measure.Canvas()->TextWidth(wide) + 8 + GetSystemMetrics(SM_CXHSCROLL));
}

// HintShowLargeText puts the whole value into the hint, placed at the edit's client origin.
TEST(AdvEdit, LargeTextHintShowsTheWholeValue) {
  EditFixture f;
  // A 40-pixel edit, far narrower than the value set next.
  f.edit->SetBounds(100, 100, 40, 24);
  f.edit->SetText(u"a value much wider than the edit");
  THintInfo info;
  info.HintStr = u"short";
  // With the option off the hint the caller gave stays.
  f.edit->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.HintStr, u"short");
  // With the option on the value replaces the hint text.
  f.edit->SetHintShowLargeText(true);
  f.edit->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.HintStr, u"a value much wider than the edit");
  EXPECT_EQ(info.HintPos.X, f.edit->ClientOrigin().X);
  EXPECT_EQ(info.HintPos.Y, f.edit->ClientOrigin().Y);
  // A password is never shown in clear: its edit keeps its own hint.
  f.edit->SetEditType(etPassword);
  // The hint is reset to "short" so the password check starts from a known text.
  info.HintStr = u"short";
  f.edit->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.HintStr, u"short");
}

// AutoFocus moves the focus to the edit when the mouse moves over it.
TEST(AdvEdit, AutoFocusTakesTheFocusWhenTheMouseComes) {
  EditFixture f;
  f.edit->SetAutoFocus(true);
  EXPECT_FALSE(f.edit->Focused());
  // A move without a click at 10, 10 inside the edit.
  SimulateMouseMove(f.edit, 10, 10);
  ProcessPendingEvents();
  EXPECT_TRUE(f.edit->Focused());
}

// Leaving the edit adds its text to the history, and the values move with their entries.
TEST(AdvEdit, HistoryKeepsEachEntryWithItsValue) {
  EditFixture f;
  TLookupSettings* lu = f.edit->Lookup();
  lu->SetEnabled(true);
  lu->SetHistory(true);
  lu->DisplayList()->Add(u"b");
  lu->DisplayList()->Add(u"d");
  lu->ValueList()->Add(u"B");
  lu->ValueList()->Add(u"D");
  // "c" is not yet in the list and sorts between b and d.
  f.edit->SetText(u"c");
  f.Focus();
  // The exit adds the history entry.
  f.other->SetFocus();
  ProcessPendingEvents();
  ASSERT_EQ(lu->DisplayList()->Count(), 3);
  // d moved from 1 to 2 and took its value D with it.
  EXPECT_EQ(lu->DisplayList()->IndexOf(u"d"), 2);
  EXPECT_EQ(lu->ValueList()->Strings(2), u"D");
  // The new entry c at 1 has an empty value.
  EXPECT_EQ(lu->ValueList()->Strings(1), u"");
}

// ---- Persistence

std::string Crudini(const std::string& file, const std::string& section, const std::string& key) {
  // Runs the crudini command to read one key; errors go to /dev/null, so a missing file or key
  // reads as empty text.
  std::string cmd = "crudini --get '" + file + "' '" + section + "' '" + key + "' 2>/dev/null";
  std::string out;
  // Collects all output lines from the pipe, 512 bytes at a time.
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  // Trailing line ends are cut, so a value compares as written.
  return out;
}

// A value and a lookup history saved to an INI file when the window goes, then read back on load.
TEST(AdvEdit, PersistsValueAndHistoryInAnIniFile) {
  // The folder and its file are removed when the test ends.
  TempFolder dir;
  const String file = dir.FileS("edit.ini");
  {
    TForm form(nullptr);
    auto* e = new TAdvEdit(&form);
    e->SetName(u"AdvEdit1");
    e->SetParent(&form);
    e->SetPrefix(u"$");
    e->Persistence()->SetEnable(true);
    e->Persistence()->SetKey(file);
    e->Lookup()->SetEnabled(true);
    e->Lookup()->SetHistory(true);
    e->Lookup()->DisplayList()->Add(u"one");
    e->Lookup()->DisplayList()->Add(u"two");
    e->Lookup()->ValueList()->Add(u"1");
    e->Lookup()->ValueList()->Add(u"2");
    // The saved value is the window text, prefix included: "$42".
    e->SetText(u"42");
    // The save happens as the window is destroyed, so a window must exist first.
    e->HandleNeeded();
  }  // the window's destruction saves
  // The key and the section both carry the component's name; history keys are numbered from 1.
  EXPECT_EQ(Crudini(dir.File("edit.ini"), "AdvEdit1", "AdvEdit1"), "$42");
  EXPECT_EQ(Crudini(dir.File("edit.ini"), "AdvEdit1", "LOOKUPCOUNT"), "2");
  EXPECT_EQ(Crudini(dir.File("edit.ini"), "AdvEdit1", "LOOKUPDISPL2"), "two");
  EXPECT_EQ(Crudini(dir.File("edit.ini"), "AdvEdit1", "LOOKUPVAL1"), "1");

  // A new edit reads it back when it loads, from the section named; without a section it
  // reads nothing and keeps its value.
  for (const String section : {u"AdvEdit1", u""}) {
    TForm form(nullptr);
    // The persisted value is read as loading ends, after all properties below have been set.
    form.BeginLoading();
    auto* e = new TAdvEdit(&form);
    e->SetName(u"AdvEdit1");
    e->SetParent(&form);
    e->SetPrefix(u"$");
    e->SetText(u"zz");
    e->Persistence()->SetEnable(true);
    e->Persistence()->SetKey(file);
    // The empty section makes this round read nothing.
    e->Persistence()->SetSection(section);
    e->Lookup()->SetEnabled(true);
    e->Lookup()->SetHistory(true);
    // Loading ends here and the saved value and history are read.
    form.EndLoading();
    // Without a section "zz" stays and the history stays empty.
    if (section.empty()) {
      EXPECT_EQ(e->Text(), u"zz");
      EXPECT_EQ(e->Lookup()->DisplayList()->Count(), 0);
      continue;
    }
    // "$42" is read back into an edit with prefix "$" as the value 42.
    EXPECT_EQ(e->Text(), u"42");
    ASSERT_EQ(e->Lookup()->DisplayList()->Count(), 2);
    EXPECT_EQ(e->Lookup()->ValueList()->Strings(1), u"2");
  }
}

// True when crudini finds the key, which the test reads from its exit status 0.
bool IniHasKey(const std::string& file, const std::string& section, const std::string& key) {
  const std::string cmd = "crudini --get '" + file + "' '" + section + "' '" + key + "' >/dev/null 2>&1";
  // All output is discarded; only the exit status counts.
  return std::system(cmd.c_str()) == 0;
}

// Saving a shorter history removes the keys of the longer one and writes empty values.
TEST(AdvEdit, SavingTheHistoryLeavesNoStaleEntriesAndKeepsEmptyValues) {
  TempFolder dir;
  const std::string file = dir.File("edit.ini");
  // Four old entries, each with a value, to be replaced by three.
  std::string before = "[AdvEdit1]\nLOOKUPCOUNT=4\n";  // a longer history, each entry with a value
  for (int n = 1; n <= 4; ++n) {
    const std::string k = std::to_string(n);
    before += "LOOKUPDISPL" + k + "=old" + k + "\nLOOKUPVAL" + k + "=V" + k + "\n";
  }
  // Written before any edit exists, so the save must deal with these keys.
  dir.Write("edit.ini", before);
  // Builds an edit that persists to that file, in section AdvEdit1, with history on.
  auto edit = [&](TForm& form) {
    auto* e = new TAdvEdit(&form);
    e->SetName(u"AdvEdit1");
    e->SetParent(&form);
    e->Persistence()->SetEnable(true);
    e->Persistence()->SetKey(dir.FileS("edit.ini"));
    e->Persistence()->SetSection(u"AdvEdit1");
    e->Lookup()->SetEnabled(true);
    e->Lookup()->SetHistory(true);
    return e;
  };
  {
    TForm form(nullptr);
    TAdvEdit* e = edit(form);
    // An entry with an empty value, unlike an entry with no value at all.
    e->Lookup()->AddPair(u"none", u"");
    e->Lookup()->AddPair(u"one", u"1");
    e->Lookup()->AddDisplay(u"zed");  // typed by the user: no value
    // Saves at once, before the form and the edit go.
    e->SavePersist();
  }
  // The count falls from 4 to 3.
  EXPECT_EQ(Crudini(file, "AdvEdit1", "LOOKUPCOUNT"), "3");
  EXPECT_TRUE(IniHasKey(file, "AdvEdit1", "LOOKUPVAL1"));  // the empty value is written
  EXPECT_EQ(Crudini(file, "AdvEdit1", "LOOKUPVAL2"), "1");
  EXPECT_EQ(Crudini(file, "AdvEdit1", "LOOKUPDISPL3"), "zed");
  // VAL3 belonged to the old third entry; zed has no value, so it must be gone, as must both keys
  // of entry 4.
  for (const char* stale : {"LOOKUPVAL3", "LOOKUPDISPL4", "LOOKUPVAL4"})
    EXPECT_FALSE(IniHasKey(file, "AdvEdit1", stale)) << stale;

  // A second edit loads the file that was just written.
  TForm form(nullptr);
  form.BeginLoading();
  TAdvEdit* e = edit(form);
  form.EndLoading();
  TLookupSettings* lu = e->Lookup();
  ASSERT_EQ(lu->DisplayList()->Count(), 3);
  // Entry 0 has a value, and the value is the empty text.
  EXPECT_TRUE(lu->HasValue(0));
  EXPECT_EQ(lu->ValueList()->Strings(0), u"");
  EXPECT_EQ(lu->ValueList()->Strings(1), u"1");
  // zed loaded without a value.
  EXPECT_FALSE(lu->HasValue(2));  // still puts its own text
}

// A value that cannot be saved as its form closes (the settings folder is gone) is reported
// once, on the error stream, and asks nothing: the close goes on.
TEST(AdvEdit, AFailedSaveOnCloseIsReportedOnceOnTheErrorStream) {
  // A save on close fails when its folder has gone; the test checks that it is reported once on
  // stderr and never through the exception report.
  TempFolder dir;
  const std::string folder = dir.File("settings");
  // Created so the path is valid when the edit gets its key.
  std::filesystem::create_directory(folder);
  std::vector<String> reports;
  // Any call of the exception report is recorded; none is expected.
  TExceptionReport before = SetExceptionReport([&](const String& m) { reports.push_back(m); });
  // Puts the earlier exception report back even when an assertion stops the test.
  TScopeGuard restore([&] { SetExceptionReport(before); });
  // Everything written to stderr from here on is captured.
  testing::internal::CaptureStderr();
  {
    auto form = std::make_unique<TForm>(nullptr);
    auto* e = new TAdvEdit(form.get());
    e->SetName(u"AdvEdit1");
    e->SetParent(form.get());
    e->Persistence()->SetEnable(true);
    e->Persistence()->SetKey(UTF8ToString(folder + "/edit.ini"));
    e->SetText(u"42");
    form->Show();
    ProcessPendingEvents();
    // The folder is removed while the form is still shown.
    std::filesystem::remove_all(folder);
    // Destroying the form closes the edit, and the failed save happens here.
    form.reset();
  }
  const std::string err = testing::internal::GetCapturedStderr();
  // The failure did not go through the exception report.
  EXPECT_TRUE(reports.empty());
  EXPECT_NE(err.find("AdvEdit1: the value was not saved"), std::string::npos) << err;
  // The name is searched again after its first place; npos there means the report came once.
  EXPECT_EQ(err.find("AdvEdit1", err.find("AdvEdit1") + 1), std::string::npos) << err;
}

// An edit named Amount persisting in a section of the registry stand-in's key Software\RcvTest.
void InRegistry(TAdvEdit& e, const String& Section) {
  // Registry persistence for the name Amount, under key Software\RcvTest and the given section.
  e.SetName(u"Amount");
  e.Persistence()->SetEnable(true);
  // plRegistry selects the registry instead of an INI file.
  e.Persistence()->SetLocation(plRegistry);
  e.Persistence()->SetKey(u"Software\\RcvTest");
  e.Persistence()->SetSection(Section);
}

// A section names a subkey; without one the key itself holds the value, and nothing is
// loaded.
TEST(AdvEdit, PersistsThroughTheRegistry) {
  // For each section, an edit saves a value, the value is read from the registry, and a second
  // edit loads it.
  TempConfigFolder config;
  // "Edits" names a subkey; the empty section writes straight into the key.
  for (const String section : {u"Edits", u""}) {
    {
      TAdvEdit e(nullptr);
      InRegistry(e, section);
      // The value carries its section, "<Edits>" or "<>", so the test can tell the two rounds
      // apart.
      e.SetText(u"<" + section + u">");
      e.SavePersist();
      // Saving keeps the section given, empty included.
      EXPECT_EQ(e.Persistence()->Section(), section);
    }
    // Read back through TRegistryIniFile, where the section is the subkey.
    TRegistryIniFile reg(u"Software\\RcvTest");
    EXPECT_EQ(reg.ReadString(section, u"Amount", u""), u"<" + section + u">");
    TAdvEdit e(nullptr);
    InRegistry(e, section);
    // A value the load must overwrite when a section is given.
    e.SetText(u"zz");
    e.LoadPersist();
    // With no section nothing is loaded and "zz" stays.
    EXPECT_EQ(e.Text(), section.empty() ? u"zz" : u"<" + section + u">");
  }
}

// The history's count is an integer value of the registry, also where an earlier save wrote it
// as text; a count kept as text is still read.
TEST(AdvEdit, TheRegistryKeepsTheLookupCountAsAnInteger) {
  // A count written as text is read; saving again writes it as an integer.
  TempConfigFolder config;
  {
    TRegistryIniFile reg(u"Software\\RcvTest");
    // A count of 1 stored as a string value.
    reg.WriteString(u"Edits", u"LOOKUPCOUNT", u"1");
    reg.WriteString(u"Edits", u"LOOKUPDISPL1", u"one");
  }
  TAdvEdit e(nullptr);
  InRegistry(e, u"Edits");
  e.Lookup()->SetEnabled(true);
  e.Lookup()->SetHistory(true);
  // The count held as text is still read: one entry.
  e.LoadPersist();
  ASSERT_EQ(e.Lookup()->DisplayList()->Count(), 1);
  e.Lookup()->AddDisplay(u"two");
  // The save rewrites the count, now 2.
  e.SavePersist();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"Software\\RcvTest\\Edits"));
  // The count's registry data type is now integer.
  EXPECT_EQ(reg.GetDataType(u"LOOKUPCOUNT"), rdInteger);
  EXPECT_EQ(reg.ReadInteger(u"LOOKUPCOUNT"), 2);
  EXPECT_EQ(reg.ReadString(u"LOOKUPDISPL2"), u"two");
}

// Without a file named, both ways use the executable's path with ".INI" and saving names the
// section after the component, so a later load reads it back; a file "<exe>.ini" that earlier
// builds wrote is read while the ".INI" file lacks the section.
TEST(AdvEdit, LoadingReadsWhereSavingWroteByDefault) {
  // The default file is named after the running executable.
  ASSERT_NE(Application, nullptr);
  // ".INI" is where saving goes; ".ini" is the file that earlier builds wrote.
  const String settings = ChangeFileExt(Application->ExeName(), u".INI");
  const String older = ChangeFileExt(Application->ExeName(), u".ini");
  // Stops before writing if either file already exists.
  ASSERT_FALSE(FileExists(settings)) << "the test would overwrite it";
  ASSERT_FALSE(FileExists(older)) << "the test would overwrite it";
  // Both files are deleted at the end, even if an assertion stops the test.
  TScopeGuard remove([&] {
    DeleteFile(settings);
    DeleteFile(older);
  });
  TAdvEdit e(nullptr);
  e.SetName(u"AdvEdit1");
  e.Persistence()->SetEnable(true);
  e.SetText(u"kept");
  // No key and no section given: saving chooses both.
  e.SavePersist();
  // The key and the section are filled in by the save.
  EXPECT_EQ(e.Persistence()->Key(), settings);
  EXPECT_EQ(e.Persistence()->Section(), u"AdvEdit1");
  EXPECT_EQ(Crudini(StringToUTF8(settings), "AdvEdit1", "AdvEdit1"), "kept");
  // Saving made only the ".INI" file.
  EXPECT_FALSE(FileExists(older));
  e.SetText(u"zz");
  // The default load finds what the save wrote.
  e.LoadPersist();
  EXPECT_EQ(e.Text(), u"kept");

  {
    // The older file holds the section Older, which ".INI" lacks, and a stale AdvEdit1 value.
    TIniFile old(older);
    old.WriteString(u"Older", u"Older", u"from before");
    old.WriteString(u"AdvEdit1", u"AdvEdit1", u"stale");
  }
  // Older comes only from the ".ini" file; AdvEdit1 comes from ".INI", which has the section.
  for (const String name : {u"Older", u"AdvEdit1"}) {
    TAdvEdit back(nullptr);
    back.SetName(name);
    back.Persistence()->SetEnable(true);
    // No key: the default file names are used.
    back.Persistence()->SetSection(name);
    back.LoadPersist();
    // "kept" shows that the ".INI" file is read first when it has the section.
    EXPECT_EQ(back.Text(), name == u"Older" ? u"from before" : u"kept");
  }
}

// Loads histories from malformed and very large INI files and counts what is taken.
TEST(AdvEdit, HostileStoresAreReadAsFarAsSound) {
  TempFolder dir;
  // Ten thousand entries, each with the value "v".
  std::string full = "[S]\nLOOKUPCOUNT=10000\n";
  for (int n = 1; n <= 10000; ++n)
    full += "LOOKUPDISPL" + std::to_string(n) + "=entry" + std::to_string(n) + "\nLOOKUPVAL" + std::to_string(n) + "=v\n";
  struct Case {
    const char* name;
    std::string ini;
    int entries;
  };
  // A count of two billion with entries 1 and 3 gives only those two; a negative count or a count
  // that is no number gives none; entry 3 with an empty display is skipped, and its value "lost"
  // with it.
  const Case cases[] = {
      {"huge count", "[S]\nLOOKUPCOUNT=2000000000\nLOOKUPDISPL1=a\nLOOKUPDISPL3=c\n", 2},
      {"negative count", "[S]\nLOOKUPCOUNT=-5\nLOOKUPDISPL1=a\n", 0},
      {"not a number", "[S]\nLOOKUPCOUNT=lots\nLOOKUPDISPL1=a\n", 0},
      {"missing entries", "[S]\nLOOKUPCOUNT=3\nLOOKUPVAL2=x\n", 0},
      {"empty entries skipped with their values", "[S]\nLOOKUPCOUNT=3\nLOOKUPDISPL1=b\nLOOKUPVAL1=B\nLOOKUPDISPL2=a\nLOOKUPDISPL3=\nLOOKUPVAL3=lost\n", 2},
      {"huge entry", "[S]\nLOOKUPCOUNT=1\nLOOKUPDISPL1=" + std::string(4 << 20, 'x') + "\n", 1},
      {"ten thousand entries", full, 10000},
  };
  // Each case writes the file again and loads it into a new edit.
  for (const Case& c : cases) {
    dir.Write("h.ini", c.ini);
    TAdvEdit e(nullptr);
    e.SetName(u"E");
    e.Persistence()->SetEnable(true);
    e.Persistence()->SetKey(dir.FileS("h.ini"));
    e.Persistence()->SetSection(u"S");
    e.Lookup()->SetEnabled(true);
    e.Lookup()->SetHistory(true);
    // Loads at once, with no form around the edit.
    e.LoadPersist();
    EXPECT_EQ(e.Lookup()->DisplayList()->Count(), c.entries) << c.name;
    EXPECT_EQ(e.Text(), u"") << c.name;  // no value entry: the value stays
    // Each entry keeps its own value whatever was skipped before it.
    const int b = e.Lookup()->DisplayList()->IndexOf(u"b");
    // Only the row with b has an entry to check.
    if (b >= 0) {
      EXPECT_EQ(e.Lookup()->ValueList()->Strings(b), u"B") << c.name;
    }
  }
  // Saving ten thousand entries is one write of the file.
  dir.Write("h.ini", "; kept\n[Other]\nA=1\n");
  // An edit saving into a file that holds another section and a leading comment line.
  TAdvEdit e(nullptr);
  e.SetName(u"E");
  e.Persistence()->SetEnable(true);
  e.Persistence()->SetKey(dir.FileS("h.ini"));
  e.Persistence()->SetSection(u"S");
  e.Lookup()->SetEnabled(true);
  e.Lookup()->SetHistory(true);
  // Adds MaxLookupEntries entries, each with the value "v".
  for (int n = 0; n < MaxLookupEntries; ++n) e.Lookup()->AddPair(u"entry" + IntToStr(n), u"v");
  e.SavePersist();
  // All ten thousand entries are counted.
  EXPECT_EQ(Crudini(dir.File("h.ini"), "S", "LOOKUPCOUNT"), "10000");
  EXPECT_EQ(Crudini(dir.File("h.ini"), "Other", "A"), "1");
  // The other section and the comment line at the start of the file survive the save.
  EXPECT_EQ(dir.Read("h.ini").rfind("; kept", 0), 0u);
}

// ---- Range lists

TEST(RangeList, ReadsAndWritesRangeTexts) {
  // Each text, whether StrToList accepts it, and the numbers in the list afterwards.
  struct {
    const char16_t* text;
    bool ok;
    std::vector<int32_t> items;
  } cases[] = {
      {u"1-3,5;7-8", true, {1, 2, 3, 5, 7, 8}},
      {u"5-3", true, {}},
      {u"1,x,2", false, {1, 2}},
      {u"2,2", true, {2}},
      {u"1-2000000000,4", false, {4}},
      {u"", true, {}},
      {u"$10,0x0B", true, {16, 11}},
      // Negative numbers, as the list writes them: a sign is no range dash.
      {u"-5,-3--1, -8", true, {-5, -3, -2, -1, -8}},
      {u"-2-1", true, {-2, -1, 0, 1}},
      {u"$FFFFFFFF", true, {-1}},
  };
  // A fresh list for each case.
  for (auto& c : cases) {
    TRangeList l;
    // A failed parse still keeps the numbers read: "1,x,2" gives 1 and 2, and a range too large is
    // dropped while 4 is kept.
    EXPECT_EQ(l.StrToList(c.text), c.ok) << String(c.text).size();
    std::vector<int32_t> got;
    for (int i = 0; i < l.Count(); ++i) got.push_back(l[i]);
    EXPECT_EQ(got, c.items);
  }
  // Values added out of order.
  TRangeList l;
  for (int v : {8, 1, 3, 2, 5, 7}) l.Add(v);
  // Written sorted, with runs of three or more as ranges and a pair like 7, 8 joined as "7-8".
  EXPECT_EQ(l.ToRangeStr(), u"1-3,5,7-8");
  // What the list writes reads back as the same list, negative numbers included.
  TRangeList negative, again;
  // INT32_MIN is included to check that the smallest value reads back.
  for (int v : {-7, -6, -5, -1, 0, 1, 4, INT32_MIN}) negative.Add(v);
  // A negative range is written with a dash between two signed numbers, as in "-7--5".
  EXPECT_EQ(negative.ToRangeStr(), u"-2147483648,-7--5,-1-1,4");
  EXPECT_TRUE(again.StrToList(negative.ToRangeStr()));
  EXPECT_EQ(again.Count(), negative.Count());
  for (int v : {-7, -6, -5, -1, 0, 1, 4, INT32_MIN}) EXPECT_TRUE(again.InList(v)) << v;
  TRangeList empty;
  // An empty list writes an empty text.
  EXPECT_EQ(empty.ToRangeStr(), u"");
  TAdvEdit e(nullptr);
  e.SetEditType(etRange);
  // The edit writes the list as its window text.
  e.ListToRangeStr(&l);
  EXPECT_EQ(e.Text(), u"1-3,5,7-8");
  TRangeList back;
  // Reads the window text back into a list of six numbers.
  EXPECT_TRUE(e.RangeStrToList(&back));
  EXPECT_EQ(back.Count(), 6);
  EXPECT_TRUE(back.InList(7));
  EXPECT_FALSE(back.InList(6));
  // An empty list writes an empty text.
  e.ListToRangeStr(&empty);
  // With an empty list the window text stays empty; no "0" is written in its place.
  EXPECT_EQ(e.WindowText(), u"");
}

}  // namespace
