#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

#include "platform/rtl/SysUtils.h"

namespace sys_utils_test {

std::string S(const String& s) { return StringToUTF8(s); }

TEST(IntegerText, ToTextAndHex) {
  EXPECT_EQ(S(IntToStr(0)), "0");
  EXPECT_EQ(S(IntToStr(-2147483647 - 1)), "-2147483648");
  EXPECT_EQ(S(IntToStr(INT64_MIN)), "-9223372036854775808");
  EXPECT_EQ(S(IntToStr(UINT64_MAX)), "18446744073709551615");
  EXPECT_EQ(S(IntToHex(255, 2)), "FF");
  EXPECT_EQ(S(IntToHex(10, 4)), "000A");
  EXPECT_EQ(S(IntToHex(0x1234, 2)), "1234");  // never truncates
  EXPECT_EQ(S(IntToHex(-1, 2)), "FFFFFFFF");  // 32-bit two's complement
  EXPECT_EQ(S(IntToHex(int64_t(-1), 0)), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(S(IntToHex(0, 0)), "0");
}

TEST(IntegerText, StrToIntAcceptsDecimalAndHexForms) {
  struct Case {
    const char16_t* text;
    int32_t value;
  } cases[] = {
      {u"0", 0},           {u"  42", 42},          {u"+7", 7},           {u"-15", -15},
      {u"$FF", 255},       {u"$ff", 255},          {u"0x1F", 31},        {u"0X1f", 31},
      {u"x10", 16},        {u"-$10", -16},         {u"$FFFFFFFF", -1},   {u"2147483647", 2147483647},
      {u"-2147483648", -2147483647 - 1},           {u"007", 7},
  };
  for (const Case& c : cases) EXPECT_EQ(StrToInt(c.text), c.value) << S(c.text);
}

TEST(IntegerText, StrToIntRejectsBadText) {
  for (const char16_t* bad : {u"", u" ", u"-", u"$", u"0x", u"12 ", u"1.5", u"abc", u"2147483648", u"-2147483649",
                              u"$100000000", u"1e3", u"$G"}) {
    int32_t v = 99;
    EXPECT_FALSE(TryStrToInt(bad, v)) << S(bad);
    EXPECT_EQ(v, 99);
    EXPECT_EQ(StrToIntDef(bad, -5), -5);
  }
  try {
    StrToInt(u"xyz");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(S(e.Message()), "'xyz' is not a valid integer value");
  }
  EXPECT_EQ(StrToInt64(u"9223372036854775807"), INT64_MAX);
  EXPECT_EQ(StrToInt64(u"$FFFFFFFF"), 4294967295);
  EXPECT_THROW(StrToInt64(u"9223372036854775808"), EConvertError);
}

TEST(Rounding, RoundIsHalfToEvenTruncTowardsZero) {
  struct Case {
    double v;
    int64_t round, trunc;
  } cases[] = {{0.5, 0, 0},  {1.5, 2, 1},   {2.5, 2, 2},   {3.5, 4, 3},   {-0.5, 0, 0},
               {-1.5, -2, -1}, {-2.5, -2, -2}, {2.4999, 2, 2}, {2.5001, 3, 2}, {-7.9, -8, -7}};
  for (const Case& c : cases) {
    EXPECT_EQ(Round(c.v), c.round) << c.v;
    EXPECT_EQ(Trunc(c.v), c.trunc) << c.v;
  }
}

TEST(Rounding, MulDivRoundsAndReportsOverflow) {
  EXPECT_EQ(MulDiv(10, 3, 4), 8);     // 7.5 -> 8
  EXPECT_EQ(MulDiv(-10, 3, 4), -8);   // away from zero
  EXPECT_EQ(MulDiv(10, 1, 3), 3);
  EXPECT_EQ(MulDiv(65536, 65536, 65536), 65536);  // no intermediate overflow
  EXPECT_EQ(MulDiv(5, 5, 0), -1);
  EXPECT_EQ(MulDiv(2147483647, 2, 1), -1);
  EXPECT_EQ(MulDiv(-2147483647 - 1, 1, 1), -2147483647 - 1);
}

TEST(Strings, OneBasedRoutinesAtTheEdges) {
  const String s = u"abcdef";
  EXPECT_EQ(Pos(u"cd", s), 3);
  EXPECT_EQ(Pos(u"", s), 0);
  EXPECT_EQ(Pos(u"x", s), 0);
  EXPECT_EQ(Pos(u"a", u"abca", 2), 4);
  EXPECT_EQ(Pos(u'f', s), 6);
  EXPECT_EQ(S(Copy(s, 5, 100)), "ef");
  EXPECT_EQ(S(Copy(s, 7, 1)), "");
  EXPECT_EQ(S(Copy(s, 0, 2)), "ab");
  EXPECT_EQ(S(Copy(s, 2, -1)), "");
  EXPECT_EQ(S(Copy(s, 3)), "cdef");

  String d = s;
  Delete(d, 5, 100);
  EXPECT_EQ(S(d), "abcd");
  d = s;
  Delete(d, 0, 2);  // outside: nothing
  EXPECT_EQ(S(d), "abcdef");
  Delete(d, 7, 1);
  EXPECT_EQ(S(d), "abcdef");
  Delete(d, 1, 1);
  EXPECT_EQ(S(d), "bcdef");

  String i = u"ace";
  Insert(u"b", i, 2);
  Insert(u"f", i, 99);
  Insert(u"_", i, 0);
  EXPECT_EQ(S(i), "_abcef");
}

TEST(Strings, TrimAndCase) {
  EXPECT_EQ(S(Trim(u" \t a b \r\n")), "a b");
  EXPECT_EQ(S(TrimLeft(u"  x ")), "x ");
  EXPECT_EQ(S(TrimRight(u"  x ")), "  x");
  EXPECT_EQ(S(Trim(u"   ")), "");
  EXPECT_EQ(UpperCase(U("abcäｱ")), U("ABCäｱ"));  // ASCII only
  EXPECT_EQ(AnsiUpperCase(U("abcäöéｱ")), U("ABCÄÖÉｱ"));
  EXPECT_EQ(AnsiLowerCase(U("ÄBC")), U("äbc"));
  EXPECT_EQ(LowerCase(U("ÄBC")), U("Äbc"));
}

TEST(Strings, Comparisons) {
  EXPECT_EQ(CompareText(u"abc", u"ABC"), 0);
  EXPECT_LT(CompareText(u"abc", u"abd"), 0);
  EXPECT_GT(CompareText(u"abcd", u"ABC"), 0);
  EXPECT_LT(CompareStr(u"ABC", u"abc"), 0);
  EXPECT_TRUE(SameText(u"Com1", u"COM1"));
  EXPECT_FALSE(SameText(U("ä"), U("Ä")));
  EXPECT_TRUE(AnsiSameText(U("ä"), U("Ä")));
  EXPECT_EQ(AnsiCompareText(U("Äb"), U("äa")), 1);
  EXPECT_TRUE(StartsText(u"lan", u"LAN adapter"));
  EXPECT_FALSE(StartsText(u"LAN adapter!", u"LAN"));
}

// The search without a copy finds what the upper-cased copy holds, first place included, and
// the equality agrees with it: ASCII, wide letters, units whose upper case is ASCII (dotless i,
// long s), letters whose full upper case is longer (sharp s, the ff ligature: one unit here),
// #0, a lone surrogate, an empty text and an empty key.
TEST(Strings, UpperTextSearchAgreesWithTheUpperCasedCopy) {
  using namespace std::string_view_literals;
  const struct {
    std::u16string_view Text, Key;
    size_t Found;
  } cases[] = {
      {u"Entry 009919"sv, u"99"sv, 8},
      {u"entry"sv, u"TRY"sv, 2},
      {u"entry"sv, u"try"sv, String::npos},  // a key not upper case matches nothing
      {u"abc"sv, u"ABCD"sv, String::npos},
      {u"abc"sv, u""sv, 0},
      {u""sv, u""sv, 0},
      {u""sv, u"A"sv, String::npos},
      {u"x\u00e4pfel"sv, u"\u00c4PF"sv, 1},
      {u"\u00c4pfel"sv, u"\u00c4P"sv, 0},
      {u"\u0131stanbul"sv, u"IST"sv, 0},  // dotless i: its upper case is I
      {u"ma\u017fs"sv, u"SS"sv, 2},       // long s: S
      {u"stra\u00dfe"sv, u"SS"sv, String::npos},
      {u"STRASSE"sv, u"\u00df"sv, String::npos},
      {u"o\uFB00"sv, u"FF"sv, String::npos},
      {u"a\0b"sv, u"B"sv, 2},
      {u"a\0b"sv, u"\0B"sv, 1},
      {u"x\xD83Dy"sv, u"\xD83DY"sv, 1},
      {u"\u03c3\u03bf\u03c6\u03b9\u03b1"sv, u"\u039f\u03a6"sv, 1},
      {u"\u0432\u043e\u0434\u0430 \u0412\u041e\u0414\u0410"sv, u"\u0414\u0410 "sv, 2},
      {u"aaab"sv, u"AAB"sv, 1},
      // Longer texts, tested eight units at a time: a place in the second block, across the
      // blocks' border, in the short end, behind a wide letter.
      {u"0123456789abcdefXYZ"sv, u"XYZ"sv, 16},
      {u"abcdefghABCDEFGH"sv, u"HA"sv, 7},
      {u"aaaaaaaaaaaaaaaab"sv, u"AAB"sv, 14},
      {u"ääääääääääıj"sv, u"IJ"sv, 10},
      {u"0123456789abcdefXYZ"sv, u"XYY"sv, String::npos},
  };
  for (const auto& c : cases) {
    const String text(c.Text), key(c.Key);
    SCOPED_TRACE(S(text) + " / " + S(key));
    EXPECT_EQ(FindUpperText(text, key), c.Found);
    EXPECT_EQ(FindUpperText(text, key), AnsiUpperCase(text).find(key));
    bool held = true;
    EXPECT_EQ(FindUpperTextUnless(text, key, u'|', u'#', held), c.Found);
    EXPECT_FALSE(held);
    EXPECT_EQ(SameUpperText(text, key), AnsiUpperCase(text) == key);
    EXPECT_EQ(ContainsText(text, key), AnsiUpperCase(text).find(AnsiUpperCase(key)) != String::npos);
    for (Char u : text) EXPECT_EQ(AnsiUpperChar(u), AnsiUpperCase(String(1, u))[0]);
  }
  EXPECT_TRUE(SameUpperText(u"\u00e4b\u0131", u"\u00c4BI"));
  EXPECT_FALSE(SameUpperText(u"ab", u"AB "));
  EXPECT_EQ(FindEitherUnit(u"abcdefghij|k\0"sv, u'|', 0), 10u);
  EXPECT_EQ(FindEitherUnit(u"abcdefghijk\0|"sv, u'|', 0), 11u);
  EXPECT_EQ(FindEitherUnit(u"abc|"sv, u'|', 0), 3u);
  EXPECT_EQ(FindEitherUnit(u"abcdefghijklmnopq"sv, u'|', 0), String::npos);
  EXPECT_EQ(FindEitherUnit(u""sv, u'|', 0), String::npos);
}

// The one-read search gives up on a text holding either unit wherever it lies: before the key,
// after it (also past the block the key is found in), in the end block a longer text shares with
// the block before, in a text shorter than a block and in one shorter than the key.
TEST(Strings, UpperTextSearchUnlessGivesUpOnEitherUnit) {
  using namespace std::string_view_literals;
  const std::u16string_view cases[] = {
      u"|Entry 009919"sv, u"Entry 9|"sv, u"Entry 0099199|"sv, u"Entry 0099199999999|"sv, u"Entry 00991\0x"sv,
      u"0123456789a|"sv, u"9|"sv, u"|"sv, u"\0"sv, u"ab\0cdefgh99"sv, u"abcdefgh9|ijklmnop"sv,
  };
  for (std::u16string_view c : cases) {
    const String text(c);
    SCOPED_TRACE(S(text));
    for (const String& key : {String(u"9"), String(u"99"), String(u"ENTRY 0099199999999X"), String()}) {
      bool held = false;
      EXPECT_EQ(FindUpperTextUnless(text, key, u'|', 0, held), String::npos);
      EXPECT_TRUE(held);
    }
  }
  bool held = true;
  EXPECT_EQ(FindUpperTextUnless(u"Entry 0099199999999"sv, u"99"sv, u'|', 0, held), 8u);
  EXPECT_FALSE(held);
}

TEST(Strings, ReplaceQuoteAndRepeat) {
  EXPECT_EQ(S(StringReplace(u"a-b-c", u"-", u"+", {})), "a+b-c");
  EXPECT_EQ(S(StringReplace(u"a-b-c", u"-", u"+", {rfReplaceAll})), "a+b+c");
  EXPECT_EQ(S(StringReplace(u"Ab ab AB", u"ab", u"x", {rfReplaceAll, rfIgnoreCase})), "x x x");
  EXPECT_EQ(S(StringReplace(u"aaa", u"a", u"aa", {rfReplaceAll})), "aaaaaa");  // no rescanning
  EXPECT_EQ(S(StringReplace(u"abc", u"", u"x", {rfReplaceAll})), "abc");
  EXPECT_EQ(S(QuotedStr(u"it's")), "'it''s'");
  EXPECT_EQ(S(AnsiQuotedStr(u"a\"b", u'"')), "\"a\"\"b\"");
  EXPECT_EQ(S(AnsiDequotedStr(u"'it''s'", u'\'')), "it's");
  EXPECT_EQ(S(AnsiDequotedStr(u"'open", u'\'')), "'open");
  EXPECT_EQ(S(AnsiDequotedStr(u"plain", u'\'')), "plain");
  EXPECT_EQ(S(StringOfChar(u'-', 3)), "---");
  EXPECT_EQ(S(StringOfChar(u'-', -1)), "");
}

}  // namespace sys_utils_test
