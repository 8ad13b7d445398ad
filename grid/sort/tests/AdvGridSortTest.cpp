// Sorting: the comparison of cells by style, rows sorted by a column and by the sort
// indexes with everything that travels, the return to the unsorted order and the sort
// settings text.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/sort/AdvGridSortKeys_p.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/rtl/Collation.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "testing/TempFolder.h"

namespace {

// A grid whose column 1 holds the two texts of a comparison in rows 1 and 2, compared in the
// style (and with the prefix and suffix) its OnGetFormat gives.
struct TPair {
  DEreDuzeroVaro g{nullptr};
  TSortStyle Style = ssAutomatic;
  String Prefix, Suffix;
  TPair() {
    g.SetColCount(3);
    g.SetRowCount(3);
    g.OnGetFormat = [this](TObject*, int, TSortStyle& AStyle, String& APrefix, String& ASuffix) {
      AStyle = Style;
      APrefix = Prefix;
      ASuffix = Suffix;
    };
  }
  int Compare(const String& A, const String& B, TSortDirection Dir = sdAscending) {
    g.SetCells(1, 1, A);
    g.SetCells(1, 2, B);
    return g.CompareCells(1, 1, 2, Dir);
  }
};

// The texts of a column from row From on.
std::vector<String> Column(DEreDuzeroVaro& g, int ACol, int From = 1) {
  std::vector<String> v;
  for (int r = From; r < g.RowCount(); ++r) v.push_back(g.GridCells(ACol, r));
  return v;
}

// Rows 1 to 6 keyed 1 to 6 in column 1 with the modes b a c b a c in column 2, and "note"
// merged over rows 1 to 3 of column 3; sorts merge again with AutoColumnMerge.
void KeysModesAndNote(DEreDuzeroVaro& g) {
  g.SetColCount(4);
  g.SetRowCount(7);
  const char16_t* modes[] = {u"b", u"a", u"c", u"b", u"a", u"c"};
  for (int r = 1; r <= 6; ++r) {
    g.SetCells(1, r, IntToStr(r));
    g.SetCells(2, r, modes[r - 1]);
  }
  g.MergeCells(3, 1, 1, 3);
  g.SetCells(3, 1, u"note");
  g.SortSettings()->SetAutoColumnMerge(true);
}

}  // namespace

TEST(AdvGridSortCompare, EachStyleComparesItsWay) {
  struct TCase {
    TSortStyle Style;
    const char16_t *Prefix, *Suffix, *A, *B;
    int Expected;
  };
  const TCase cases[] = {
      {ssAlphabetic, u"", u"", u"abc", u"ABD", 1},
      {ssAlphabetic, u"", u"", u"_", u"a", -1},
      {ssAlphaCase, u"", u"", u"b", u"a", 1},
      {ssAlphaNoCase, u"", u"", u"abc", u"ABD", -1},
      // Only a-z are upper-cased: "_" lies between "Z" and "a".
      {ssAlphaNoCase, u"", u"", u"_", u"a", 1},
      {ssAlphaNoCase, u"", u"", u"\u00e9", u"\u00c9", 1},
      {ssNumeric, u"", u"", u"10", u"9", 1},
      {ssNumeric, u"", u"", u"-5x", u"-4", -1},
      {ssNumeric, u"", u"", u"1.5x", u"1.4", 1},
      {ssNumeric, u"", u"", u"12abc", u"3", 1},
      {ssNumeric, u"", u"", u"", u"0", 0},
      {ssNumeric, u"", u"", u"", u"1", -1},
      {ssNumeric, u"", u"", u"abc", u"xyz", 0},
      {ssNumeric, u"", u"", u"1e3", u"999", 1},
      {ssNumeric, u"$", u" kg", u"$10 kg", u"$9 kg", 1},
      {ssNumeric, u"", u"", u"1,000", u"999", -1},
      {ssFinancial, u"", u"", u"1,000", u"999", 1},
      {ssAlphaNumeric, u"", u"", u"10", u"9", 1},
      {ssAlphaNumeric, u"", u"", u"10", u"9a", -1},
      {ssAlphaNumericNoCase, u"", u"", u"b", u"A", 1},
      {ssDate, u"", u"", u"2024/01/05", u"2023/12/31", 1},
      // An impossible date counts 0, as does a text that is no date.
      {ssDate, u"", u"", u"2024/02/30", u"abc", 0},
      {ssDate, u"", u"", u"2024/02/30", u"1900/01/01", -1},
      {ssDateTime, u"", u"", u"2024/01/05 10:00", u"2024/01/05 9:00", 1},
      {ssTime, u"", u"", u"10:00", u"9:30", 1},
      {ssShortDateEU, u"", u"", u"05/01/2024", u"04/02/2024", -1},
      {ssShortDateUS, u"", u"", u"05/01/2024", u"04/02/2024", 1},
      {ssShortDateEU, u"", u"", u"31/02/2024", u"01/01/1900", -1},
      {ssHTML, u"", u"", u"<b>b</b>", u"a", 1},
      {ssCustom, u"", u"", u"a", u"b", 0},
      {ssRaw, u"", u"", u"a", u"b", 0},
  };
  TPair p;
  for (const TCase& c : cases) {
    p.Style = c.Style;
    p.Prefix = c.Prefix;
    p.Suffix = c.Suffix;
    EXPECT_EQ(p.Compare(c.A, c.B), c.Expected) << "style " << int(c.Style) << " " << StringToUTF8(c.A) << " vs " << StringToUTF8(c.B);
    EXPECT_EQ(p.Compare(c.B, c.A), -c.Expected) << "style " << int(c.Style) << " reversed";
  }
}

TEST(AdvGridSortCompare, PlainDecimalsReadTheSameAsByTheGeneralConversion) {
  // The short way for plain decimals must give the very bits and the same "no number" as the
  // general conversion: texts at its limits (digits, places, 2^53, exponents, signs, blanks),
  // then random texts of number characters and printed doubles.
  auto same = [](const String& t) {
    double fast = -1, general = -2;
    const bool readFast = ReadSortNumber(t, fast), readGeneral = ReadSortNumberGeneral(t, general);
    EXPECT_EQ(readFast, readGeneral) << StringToUTF8(t);
    EXPECT_EQ(std::bit_cast<uint64_t>(fast), std::bit_cast<uint64_t>(general)) << StringToUTF8(t) << ": " << fast
                                                                              << " vs " << general;
    return readFast == readGeneral && std::bit_cast<uint64_t>(fast) == std::bit_cast<uint64_t>(general);
  };
  const char16_t* tricky[] = {
      u"", u" ", u"\t-12.5x", u"+7", u"-0", u"-0.000", u"+.", u"0.1", u".5", u"-.5", u"5.", u".", u"-", u"+",
      u"0.30000000000000004", u"3.14159265358979323846", u"9007199254740992", u"9007199254740993",
      u"900719925474099.3", u"1234567890123456789", u"123456789012345678", u"12345678901234567890",
      u"0.0000000000000000000001", u"0.00000000000000000000001", u"00000000000000000001.5",
      u"0000000000000000000000", u"1e5", u"1E-3", u"1e", u"1.5e+", u"2.5e400", u"-2.5e400", u"1e-400",
      u"12abc", u"1,5", u"1..2", u"1.2.3", u"--1", u"+-1", u" \t 42", u"\u00a03", u"\uff11\uff12",
      u"\u0661", u"123456.78", u"999999.99", u"0.1e1", u"7.", u"4503599627370497.5", u"0.9999999999999999999"};
  for (const char16_t* t : tricky) same(t);
  uint32_t seed = 7;
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  const char16_t alphabet[] = u"0123456789000999...--+  eEx";
  bool agree = true;  // the sweeps stop at their first difference
  for (int i = 0; i < 200000 && agree; ++i) {
    String t;
    for (uint32_t k = 0, n = next() % 26; k < n; ++k) t += alphabet[next() % (std::size(alphabet) - 1)];
    agree = same(t);
  }
  for (int i = 0; i < 200000 && agree; ++i) {
    const double v = static_cast<double>(next()) * static_cast<double>(next()) / std::pow(10.0, next() % 24);
    const int places = static_cast<int>(next() % 21);
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", places, next() % 2 ? v : -v);
    agree = same(UTF8ToString(std::to_string(v))) && same(UTF8ToString(text));
  }
}

TEST(AdvGridSortCompare, AutomaticStyleFollowsTheFirstCell) {
  TValueScope formats(FormatSettings);  // the process date formats, as the test found them
  FormatSettings.ShortDateFormat = u"dd/mm/yyyy";
  struct TCase {
    const char16_t *A, *B;
    int Expected;
  };
  const TCase cases[] = {
      {u"10", u"9", 1},                   // numbers
      {u"abc", u"ABD", 1},                // ordinal without IgnoreCase
      {u"12/05/2024", u"1/06/2024", -1},  // dates: 12 May before 1 June
      {u"10:30", u"9:15", 1},             // times
      {u"x10:30", u"9:15", 1},            // no time at position 2 or 3: text
  };
  TPair p;
  for (const TCase& c : cases) EXPECT_EQ(p.Compare(c.A, c.B), c.Expected) << StringToUTF8(c.A) << " vs " << StringToUTF8(c.B);
  // A check box in the first cell: checked after unchecked.
  p.g.AddCheckBox(1, 1, true, false);
  p.g.AddCheckBox(1, 2, false, false);
  EXPECT_EQ(p.g.CompareCells(1, 1, 2, sdAscending), 1);
  EXPECT_EQ(p.g.CompareCells(1, 2, 1, sdAscending), -1);
}

TEST(AdvGridSortCompare, EventsDecideCustomAndRawComparisons) {
  TPair p;
  p.Style = ssCustom;
  p.g.OnCustomCompare = [](TObject*, const String& A, const String& B, int& Res) {
    Res = static_cast<int>(A.size()) - static_cast<int>(B.size());
  };
  EXPECT_EQ(p.Compare(u"aaa", u"b"), 1);
  p.Style = ssRaw;
  int rows[2] = {-1, -1};
  p.g.OnRawCompare = [&rows](TObject*, int, int Row1, int Row2, int& Res) {
    rows[0] = Row1;
    rows[1] = Row2;
    Res = -7;
  };
  EXPECT_EQ(p.Compare(u"a", u"b"), -1);
  EXPECT_EQ(rows[0], 1);
  EXPECT_EQ(rows[1], 2);
}

TEST(AdvGridSortCompare, LocaleStylesUseTheProcessCollation) {
  TPair p;
  const String fullA = u"\uFF21", emoji = u"\U0001F600";
  p.Style = ssAnsiAlphaCase;
  const int locale = p.Compare(fullA, emoji);
  EXPECT_EQ(locale, LocaleCompareStr(fullA, emoji));
  p.Style = ssAnsiAlphaNoCase;
  EXPECT_EQ(p.Compare(u"abc", u"ABC"), 0);
  const std::string name = LocaleCollationName();
  if (name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) {
    // By code points the supplementary character comes last; by UTF-16 units first.
    EXPECT_EQ(locale, -1);
    p.Style = ssAlphabetic;
    EXPECT_EQ(p.Compare(fullA, emoji), 1);
  }
}

TEST(AdvGridSort, LoneSurrogatesSortTheSameFromAnyStart) {
  const std::vector<String> texts = {u"b", String(1, char16_t(0xD800)), u"a", String(1, char16_t(0xDC00)) + u"x",
                                     u"\U0001F600", String(1, char16_t(0xDBFF)) + u"a", u"\uFFFD"};
  for (TSortStyle style : {ssAnsiAlphaCase, ssAnsiAlphaNoCase, ssAlphabetic}) {
    std::vector<String> first;
    for (int start = 0; start < 3; ++start) {
      DEreDuzeroVaro g(nullptr);
      g.SetColCount(2);
      g.SetRowCount(static_cast<int>(texts.size()) + 1);
      g.OnGetFormat = [style](TObject*, int, TSortStyle& S, String&, String&) { S = style; };
      for (size_t i = 0; i < texts.size(); ++i)
        g.SetCells(1, 1 + static_cast<int>(i), texts[(i * (start + 2) + start) % texts.size()]);
      g.Sort(1, sdAscending);
      std::vector<String> got = Column(g, 1);
      if (start == 0) first = got;
      else EXPECT_EQ(got, first) << "style " << int(style);
    }
  }
}

TEST(AdvGridSort, BlanksStayWhereBlankPosPutsThemInBothDirections) {
  DEreDuzeroVaro g(nullptr);
  g.SetColCount(2);
  g.SetRowCount(6);
  const char16_t* texts[] = {u"3", u"", u"1", u"", u"2"};
  for (int i = 0; i < 5; ++i) g.SetCells(1, i + 1, texts[i]);
  g.SortSettings()->SetIgnoreBlanks(true);
  g.SortSettings()->SetBlankPos(blLast);
  g.Sort(1, sdAscending);
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"1", u"2", u"3", u"", u""}));
  g.Sort(1, sdDescending);
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"3", u"2", u"1", u"", u""}));
  g.SortSettings()->SetBlankPos(blFirst);
  g.Sort(1, sdDescending);
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"", u"", u"3", u"2", u"1"}));
}

TEST(AdvGridSort, TiesAreBrokenRightwardsExceptByIgnoredColumns) {
  DEreDuzeroVaro g(nullptr);
  g.SetColCount(4);
  g.SetRowCount(5);
  const char16_t* rows[4][3] = {{u"b", u"2", u"x"}, {u"a", u"2", u"y"}, {u"b", u"1", u"z"}, {u"a", u"1", u"w"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) g.SetCells(c + 1, r + 1, rows[r][c]);
  g.Sort(2, sdAscending);
  EXPECT_EQ(Column(g, 3), (std::vector<String>{u"w", u"z", u"x", u"y"}));
  // Column 3 no longer decides: rows equal in columns 2 and 4 keep no order, but column 1
  // is never consulted (it lies left of the sort column) and column 3's texts are only moved.
  g.IgnoreColumns()->Add(3);
  g.Sort(1, sdDescending);
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"b", u"b", u"a", u"a"}));
  EXPECT_EQ(Column(g, 2), (std::vector<String>{u"2", u"1", u"2", u"1"}));
}

// How a sort orders ties, which the tests below pin. Rows are sorted through their indexes with
// each compared cell's key made once (AdvGridSortKeys_p.h; a column's texts and collation keys lie
// one after another in its key store, large blocks for a long column, which stay mapped for the
// next sort): numbers by a stable radix sort of their bits, texts by a stable merge sort of packed
// keys. Rows equal on the sort column are then ordered by the next columns, column by column over
// the runs still tied, the same ways: each column's keys made once for the tied rows in row order
// (numbers read with the stored rows found a block at a time in one walk of the store), each run
// sorted by them. Numbers by their ordered bits: many rows tied in runs that are not short by one
// radix sort of all of them, each row then going back into its run, shorter runs each by merging;
// texts, read in the same walk, by their packed keys, made in row order.
//
// A sort column of few distinct integers followed by a numeric column is read with it in one walk,
// with a third column of plain texts where a sample says many rows will still tie, and all rows
// are sorted by the second column and then dealt stably into one bucket per first key. A column
// compared through the application's events or in a style that varies from row to row sorts each
// run by itself and the columns after it by merging.

TEST(AdvGridSort, ManyTiesAreOrderedByTheNextColumnsAsOneSortByAllOfThem) {
  // Few distinct values per column, so that most rows tie on the sort column and many on the
  // next one; zero and minus zero are the same number. Every pair of neighbours must be in
  // order by columns 1, 2, 3 in turn, and rows equal in all three keep their first order.
  // Numbers are sorted by their bits in wider steps from 65,536 rows on: both sizes are run.
  // The sort indexes order by the same columns, each entry in its own direction.
  const char16_t* numbers[] = {u"3", u"-1.5", u"0", u"-0", u"12", u"", u"x", u"1e2"};
  // Words of more than 12 units share their first 12 (packs that decide nothing); a word
  // outside Latin-1 packs in wider units.
  const std::vector<const char16_t*> words[] = {
      {u"kamo", u"Kamo", u"ri", u"", u"kamori", u"éte", u"zu"},
      {u"kamorikamorika", u"kamorikamorikb", u"kamorikamori", u"Kamo", u"", u"éte", u"kamorikamorika"},
      {u"kamo", u"中文", u"ri", u"", u"kamori", u"éte", u"zu"}};
  struct TCase {
    TSortStyle First;
    int Col;
    int Rows;
    TSortStyle Words = ssAnsiAlphaCase;  // column 2's style when it breaks ties
    int WordSet = 0;
  };
  for (TCase c : {TCase{ssNumeric, 1, 3000}, TCase{ssNumeric, 1, 70000}, TCase{ssAnsiAlphaCase, 2, 3000},
                  TCase{ssAlphabetic, 2, 3000}, TCase{ssNumeric, 1, 3000, ssAlphaNoCase},
                  TCase{ssNumeric, 1, 3000, ssAlphabetic}, TCase{ssNumeric, 1, 3000, ssAlphabetic, 1},
                  TCase{ssNumeric, 1, 3000, ssAlphabetic, 2}})
    for (TSortDirection dir : {sdAscending, sdDescending})
      for (bool blanks : {false, true})
        for (bool indexed : {false, true}) {
          DEreDuzeroVaro g(nullptr);
          g.SetColCount(5);
          const int n = c.Rows;
          g.SetRowCount(n + 1);
          uint32_t seed = 99;
          auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
          for (int r = 1; r <= n; ++r) {
            g.SetCells(1, r, numbers[next() % 8]);
            g.SetCells(2, r, words[c.WordSet][next() % 7]);
            g.SetCells(3, r, IntToStr(static_cast<int>(next() % 3)));
            g.SetCells(4, r, IntToStr(r));
          }
          g.OnGetFormat = [&c](TObject*, int ACol, TSortStyle& S, String&, String&) {
            S = ACol == c.Col ? c.First : (ACol == 2 ? c.Words : ssNumeric);
          };
          g.SortSettings()->SetIgnoreBlanks(blanks);
          g.IgnoreColumns()->Add(4);
          // The columns in the order they decide, each with its direction: the indexes turn
          // the second one round.
          std::vector<std::pair<int, TSortDirection>> cols;
          for (int col = c.Col; col <= 3; ++col) cols.emplace_back(col, dir);
          if (indexed) {
            cols = {{c.Col, dir}, {3 - c.Col, dir == sdAscending ? sdDescending : sdAscending}, {3, dir}};
            for (auto [col, d] : cols) g.SortIndexes()->AddIndex(col, d == sdAscending);
            g.QSortIndexed();
          } else {
            g.Sort(c.Col, dir);
          }
          const std::string what = "style " + std::to_string(int(c.First)) + " rows " + std::to_string(n) +
                                   (dir == sdAscending ? " up" : " down") + (blanks ? " blanks apart" : "") +
                                   (indexed ? " indexed" : "") + " words " + std::to_string(int(c.Words)) +
                                   " set " + std::to_string(c.WordSet);
          for (int r = 1; r < n; ++r) {
            int cmp = 0;
            for (auto [col, d] : cols) {
              // The cell comparison places blanks whatever the direction: the descending sort
              // turns its sign round with the rest.
              cmp = g.CompareCells(col, r, r + 1, d) * (d == sdAscending ? 1 : -1);
              if (cmp != 0) break;
            }
            ASSERT_NE(cmp, 1) << what << " rows " << r << "/" << r + 1;
            if (cmp == 0) {
              ASSERT_LT(StrToInt(g.Cells(4, r)), StrToInt(g.Cells(4, r + 1))) << what << " row " << r;
            }
          }
        }
}

// Texts breaking ties are packed a few units at a time: every length from 0 to 13, texts that
// differ in any one unit (around the groups of four too), units at the edge of a byte (0xFE,
// 0xFF, 0x100), surrogate pairs and texts equal in their first 12 units must order as one
// stable sort by the numbers and then the text, both ways. With a second number between them,
// over enough rows, the texts are read in the same walk as both numbers: of three values, the
// rows both numbers leave tied are long runs; of 1,500, most are pairs and triples. In the last
// case (-1) the second number ties only a few rows scattered over 40,000, whose texts mostly
// share their first 12 units.
TEST(AdvGridSort, TiedTextsOrderByEveryUnitWhateverTheirLength) {
  // Units of a byte go through the packs; wider ones (a surrogate too) are compared in full.
  const std::vector<Char> narrow = {Char(u'a' - 1), Char(u'z'), Char(0xFE)},
                          wide = {Char(0xFF), Char(0x100), Char(0xD83D), Char(0xFFFF)};
  for (int seconds : {0, 3, 1500, -1})
    for (bool wideUnits : {false, true}) {
      const bool between = seconds != 0, scattered = seconds < 0;
      SCOPED_TRACE(std::string(wideUnits ? "wide units" : "units of a byte") + ", " + std::to_string(seconds) +
                   " numbers between");
      const std::vector<Char>& units = wideUnits ? wide : narrow;
      const String base = u"abcdefghijklmn";
      std::vector<String> texts;
      for (size_t len = 0; len <= 13; ++len) {
        const String t = base.substr(0, len);
        texts.push_back(t);
        for (size_t at = 0; at < len; ++at)
          for (Char unit : units) {
            String v = t;
            v[at] = unit;
            texts.push_back(v);
          }
      }
      texts.push_back(base.substr(0, 12) + String(1, units[1]));
      if (wideUnits) texts.push_back(base.substr(0, 3) + u"\U0001F600" + base.substr(0, 7));
      const int n = scattered ? 40000 : between ? 5000 : 3000;
      uint32_t seed = 17;
      auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
      struct TRow {
        String Number, Second, Text;
      };
      std::vector<TRow> rows(static_cast<size_t>(n));
      for (size_t r = 0; r < rows.size(); ++r) {
        TRow& row = rows[r];
        row.Number = IntToStr(static_cast<int>(next() % 2));
        if (between && !scattered) row.Second = IntToStr(static_cast<int>(next() % static_cast<uint32_t>(seconds)));
        row.Text = texts[next() % texts.size()];
        if (scattered) {
          // One row in a hundred takes one of 30 second numbers, and a text from the last
          // twelve; the others a number of their own, spread far apart.
          const bool tied = next() % 100 == 0;
          row.Second = IntToStr(tied ? static_cast<int>(next() % 30) : 1000 + 37 * static_cast<int>(r));
          if (tied) row.Text = texts[texts.size() - 1 - next() % 12];
        }
      }
      const int textCol = between ? 3 : 2, rowCol = textCol + 1;
      for (TSortDirection dir : {sdAscending, sdDescending}) {
        SCOPED_TRACE(dir == sdAscending ? "up" : "down");
        DEreDuzeroVaro g(nullptr);
        g.SetColCount(rowCol + 1);
        g.SetRowCount(n + 1);
        for (int r = 0; r < n; ++r) {
          const TRow& row = rows[static_cast<size_t>(r)];
          g.SetCells(1, r + 1, row.Number);
          if (between) g.SetCells(2, r + 1, row.Second);
          g.SetCells(textCol, r + 1, row.Text);
          g.SetCells(rowCol, r + 1, IntToStr(r));
        }
        g.OnGetFormat = [textCol](TObject*, int ACol, TSortStyle& S, String&, String&) {
          S = ACol == textCol ? ssAlphabetic : ssNumeric;
        };
        g.IgnoreColumns()->Add(rowCol);
        g.Sort(1, dir);
        std::vector<int> want(static_cast<size_t>(n));
        std::iota(want.begin(), want.end(), 0);
        std::stable_sort(want.begin(), want.end(), [&](int a, int b) {
          const TRow& x = rows[static_cast<size_t>(a)];
          const TRow& y = rows[static_cast<size_t>(b)];
          const int c = x.Number != y.Number   ? x.Number.compare(y.Number)
                        : x.Second != y.Second ? (StrToInt(x.Second) < StrToInt(y.Second) ? -1 : 1)
                                               : x.Text.compare(y.Text);
          return dir == sdAscending ? c < 0 : c > 0;
        });
        for (int r = 0; r < n; ++r)
          ASSERT_EQ(g.Cells(rowCol, r + 1), IntToStr(want[static_cast<size_t>(r)])) << "row " << r + 1;
      }
    }
}

// A sort column of few distinct numbers whose next column is numeric too: both columns' keys
// may be read as scaled integers, and the rows then go into one bucket per first key after a
// sort by the next column. The order must be that of one stable sort by every column's number
// (the general conversion's; no number counts 0, minus zero is zero), whichever way the keys
// were read: integers (scaled by the most places among them: 3.125 and 3.13 would tie at one
// place fewer), doubles (a decimal of too many places, an exponent with a fraction, 1.5e-7 that
// would tie with 0 scaled as the decimals are), few first keys or many, 16-bit radix digits or
// 8. The grids of 70,000 rows take the walk that reads the first two columns together.
TEST(AdvGridSort, FewDistinctNumbersAndTheirTiesSortAsOneSortByEveryColumn) {
  const std::vector<const char16_t*> few = {u"3",  u"-1.5", u"0",   u"-0",  u"12", u"", u"x",
                                            u"1e2", u" 7",  u"+3", u"2.50", u"2.5", u"12abc"};
  const std::vector<const char16_t*> decimals = {u"0.1", u"0.10", u"-0.25", u"7",    u"",
                                                 u"abc", u"-2",  u"3.125", u"-0.0", u"3.13"};
  const std::vector<const char16_t*> inexact = {u"0.1", u"1e-1", u"0.10000000000000001", u"-0.25", u"3.14159",
                                                u"", u"2.5e-3", u"-2", u"1.5e-7"};
  const std::vector<const char16_t*> huge = {u"123456789012.5", u"0.000001", u"-3", u"0", u"123456789012.5"};
  struct TCase {
    const char* Name;
    std::vector<const char16_t*> First, Next;
    int Rows;
    bool Spread = false;  // the first column holds integers of a range wider than half the rows
    bool FarOne = false;  // few first keys but one, in the second row, far from them all
  };
  const TCase cases[] = {
      {"integers", few, decimals, 5000},
      {"integers, 16-bit digits", few, decimals, 70000},
      {"next column in doubles", few, inexact, 5000},
      {"next column in doubles, 16-bit digits", few, inexact, 70000},
      {"first column in doubles", huge, decimals, 5000},
      {"many first keys", few, decimals, 5000, true},
      {"few first keys but one far off", few, decimals, 5000, false, true},
      {"too few rows for buckets", few, decimals, 3000},
  };
  auto number = [](const String& T) {
    double v = 0;
    ReadSortNumberGeneral(T, v);
    return v;
  };
  for (const TCase& c : cases)
    for (TSortDirection dir : {sdAscending, sdDescending}) {
      SCOPED_TRACE(std::string(c.Name) + (dir == sdAscending ? " up" : " down"));
      const int n = c.Rows;
      uint32_t seed = 5;
      auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
      std::vector<std::vector<String>> rows(static_cast<size_t>(n));
      for (int r = 0; r < n; ++r) {
        auto& row = rows[static_cast<size_t>(r)];
        row = {c.First[next() % c.First.size()], c.Next[next() % c.Next.size()], IntToStr(static_cast<int>(next() % 3)),
               IntToStr(r)};
        if (c.Spread) row[0] = IntToStr(static_cast<int>(next() % 4000));
      }
      if (c.FarOne) rows[1][0] = u"100000";
      DEreDuzeroVaro g(nullptr);
      g.SetColCount(5);
      g.SetRowCount(n + 1);
      for (int r = 0; r < n; ++r)
        for (int col = 0; col < 4; ++col) g.SetCells(col + 1, r + 1, rows[static_cast<size_t>(r)][static_cast<size_t>(col)]);
      g.OnGetFormat = [](TObject*, int, TSortStyle& S, String&, String&) { S = ssNumeric; };
      g.IgnoreColumns()->Add(4);
      g.Sort(1, dir);
      std::vector<int> want(static_cast<size_t>(n));
      std::iota(want.begin(), want.end(), 0);
      std::stable_sort(want.begin(), want.end(), [&](int a, int b) {
        for (size_t col = 0; col < 3; ++col) {
          const double x = number(rows[static_cast<size_t>(a)][col]), y = number(rows[static_cast<size_t>(b)][col]);
          if (x != y) return dir == sdAscending ? x < y : x > y;
        }
        return false;
      });
      for (int r = 0; r < n; ++r) ASSERT_EQ(g.Cells(4, r + 1), IntToStr(want[static_cast<size_t>(r)])) << "row " << r + 1;
    }
}

TEST(AdvGridSort, RowsTravelWithHiddenColumnsHeightsAndObjectsAndComeBackUnsorted) {
  DEreDuzeroVaro g(nullptr);
  g.SetColCount(5);
  g.SetRowCount(8);  // rows 1..6 sorted, row 7 a footer
  g.SetFixedFooters(1);
  g.SortSettings()->SetNormalCellsOnly(true);
  const char16_t* keys[] = {u"30", u"10", u"60", u"20", u"50", u"40"};
  for (int r = 1; r <= 6; ++r) {
    g.SetCells(0, r, IntToStr(r));
    g.SetCells(1, r, keys[r - 1]);
    g.SetCells(2, r, u"n" + IntToStr(r));
    g.SetCells(3, r, u"hidden" + IntToStr(r));
    g.AddComment(4, r, u"c" + IntToStr(r));
    g.SetRowHeights(r, 20 + r);
  }
  g.SetCells(1, 7, u"total");
  g.HideColumn(3);
  const auto snapshot = [&g] {
    std::vector<String> v;
    for (int r = 0; r < g.RowCount(); ++r)
      for (int c = 0; c < g.AllColCount(); ++c) v.push_back(g.GridCells(c, r) + u"|" + g.CellComment(c, r));
    for (int r = 0; r < g.RowCount(); ++r) v.push_back(IntToStr(g.RowHeights(r)));
    return v;
  };
  const auto before = snapshot();

  g.Sort(1, sdDescending);
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"60", u"50", u"40", u"30", u"20", u"10", u"total"}));
  // Row 1 now holds the row of 60, which was row 3, with its hidden cell, comment and height.
  EXPECT_EQ(g.GridCells(3, 1), u"hidden3");
  EXPECT_EQ(g.CellComment(4, 1), u"c3");
  EXPECT_EQ(g.RowHeights(1), 23);
  // The fixed first column keeps its numbers; the footer stays.
  EXPECT_EQ(Column(g, 0), (std::vector<String>{u"1", u"2", u"3", u"4", u"5", u"6", u""}));
  EXPECT_EQ(g.GridCells(1, 7), u"total");
  EXPECT_EQ(g.AllColCount(), 5);
  EXPECT_EQ(g.ColCount(), 4);
  EXPECT_EQ(g.RowCount(), 8);

  g.Sort(2, sdAscending);
  g.QUnSort();
  EXPECT_EQ(snapshot(), before);
  for (int r = 0; r < g.RowCount(); ++r) EXPECT_EQ(g.SortRowXRef()->Items(r), r);
}

TEST(AdvGridSort, EqualRowsAreNeverExchangedAndTheCurrentRowCanFollow) {
  DEreDuzeroVaro g(nullptr);
  g.SetColCount(2);
  g.SetRowCount(6);
  for (int r = 1; r < 6; ++r) g.SetCells(1, r, u"same");
  g.Sort(1, sdAscending);
  EXPECT_EQ(g.Swaps(), 0);
  for (int r = 1; r < 6; ++r) g.SetCells(1, r, IntToStr(10 - r));
  g.SetRow(2);  // holds 8
  g.Navigation()->SetMoveRowOnSort(true);
  g.Sort(1, sdAscending);
  EXPECT_EQ(g.Swaps(), 2);  // 9 and 5, 8 and 6 exchanged
  EXPECT_EQ(g.Row(), 4);
  EXPECT_EQ(g.Cells(1, g.Row()), u"8");
}

// Image cells sort by their image index; a cell without an image (-1) comes first.
TEST(AdvGridSort, ImageCellsSortByTheirImageIndexes) {
  DEreDuzeroVaro g(nullptr);
  TImageList images(nullptr);
  g.SetGridImages(&images);
  g.SetColCount(2);
  g.SetRowCount(5);
  const char16_t* names[] = {u"five", u"two", u"none", u"nine"};
  const int indexes[] = {5, 2, -1, 9};
  for (int r = 1; r <= 4; ++r) {
    g.SetCells(1, r, names[r - 1]);
    if (indexes[r - 1] >= 0) g.AddImageIdx(0, r, indexes[r - 1], haLeft, vaTop);
  }
  g.OnGetFormat = [](TObject*, int, TSortStyle& AStyle, String&, String&) { AStyle = ssImages; };
  EXPECT_EQ(g.GetCellImageValue(0, 1), 5);
  EXPECT_EQ(g.GetCellImageValue(0, 3), -1);
  EXPECT_EQ(g.CompareCells(0, 1, 2, sdAscending), 1);
  g.SortSettings()->SetColumn(0);
  g.QSort();
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"none", u"two", u"five", u"nine"}));
}

// A grid that shows column 1 negated, through its own display text.
struct TNegatingGrid : DEreDuzeroVaro {
  using DEreDuzeroVaro::DEreDuzeroVaro;

protected:
  void GetDisplText(int ACol, int ARow, String& Value) override {
    DEreDuzeroVaro::GetDisplText(ACol, ARow, Value);
    if (ACol == 1) Value = u"-" + Value;
  }
};

// A sort reads the texts the cells show: each hook, setting and derived grid that makes a cell
// show something other than it stores decides the order, and without them the stored texts do.
TEST(AdvGridSort, RowsOrderByTheTextsTheCellsShow) {
  auto negate = [](TObject*, int ACol, int, String& Value) {
    if (ACol == 1) Value = u"-" + Value;
  };
  struct TCase {
    const char* Name;
    TSortStyle Style;
    std::vector<String> Texts;  // column 1, rows 1..
    std::function<void(DEreDuzeroVaro&)> Show;
    int SortCol;
    std::vector<String> Expected;  // column 1 after an ascending sort
    bool Derived = false;
  };
  const std::vector<String> numbers = {u"2", u"5", u"1", u"4", u"3", u"6"};
  const TCase cases[] = {
      {"stored", ssNumeric, numbers, [](DEreDuzeroVaro&) {}, 1, {u"1", u"2", u"3", u"4", u"5", u"6"}},
      {"OnGetDisplText", ssNumeric, numbers, [&](DEreDuzeroVaro& g) { g.OnGetDisplText = negate; }, 1,
       {u"6", u"5", u"4", u"3", u"2", u"1"}},
      // The wide text comes back packed ("|\\" and two units a character), in the same order.
      {"OnGetDisplWideText", ssAlphabetic, {u"b", u"e", u"a", u"d", u"c", u"f"},
       [](DEreDuzeroVaro& g) {
         g.OnGetDisplWideText = [](TObject*, int ACol, int, String& Value) {
           if (ACol == 1 && Value.size() == 1) Value[0] = static_cast<Char>(u'a' + u'z' - Value[0]);
         };
       },
       1, {u"f", u"e", u"d", u"c", u"b", u"a"}},
      {"derived grid", ssNumeric, numbers, [](DEreDuzeroVaro&) {}, 1, {u"6", u"5", u"4", u"3", u"2", u"1"}, true},
      // Column 2 stores the numbers negated, but each row's columns 1 and 2 are merged.
      {"merged cells", ssNumeric, numbers,
       [](DEreDuzeroVaro& g) {
         for (int r = 1; r < g.RowCount(); ++r) {
           g.SetGridCells(2, r, u"-" + g.GridCells(1, r));
           g.MergeCells(1, r, 2, 1);
         }
       },
       2, {u"1", u"2", u"3", u"4", u"5", u"6"}},
      // An address is shown as a link, which starts with "<".
      {"URLShowInText", ssAlphabetic, {u"c", u"www.b.org", u"a", u"d", u"www.a.org", u"e"},
       [](DEreDuzeroVaro& g) { g.SetURLShowInText(true); }, 1,
       {u"www.a.org", u"www.b.org", u"a", u"c", u"d", u"e"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<DEreDuzeroVaro> g =
        c.Derived ? std::make_unique<TNegatingGrid>(nullptr) : std::make_unique<DEreDuzeroVaro>(nullptr);
    g->SetColCount(3);
    // A row more than the texts: the last row is read through the display path in any case.
    g->SetRowCount(static_cast<int>(c.Texts.size()) + 2);
    for (size_t i = 0; i < c.Texts.size(); ++i) g->SetCells(1, static_cast<int>(i) + 1, c.Texts[i]);
    g->SetCells(1, g->RowCount() - 1, c.Style == ssNumeric ? u"100" : u"z");
    const TSortStyle style = c.Style;
    g->OnGetFormat = [style](TObject*, int, TSortStyle& S, String&, String&) { S = style; };
    c.Show(*g);
    g->Sort(c.SortCol, sdAscending);
    std::vector<String> sorted = Column(*g, 1);
    sorted.erase(std::remove(sorted.begin(), sorted.end(), c.Style == ssNumeric ? u"100" : u"z"), sorted.end());
    EXPECT_EQ(sorted, c.Expected);
  }
}

TEST(AdvGridSort, SingleColumnReordersOnlyTheSortColumn) {
  DEreDuzeroVaro g(nullptr);
  g.SetColCount(3);
  g.SetRowCount(4);
  const char16_t* keys[] = {u"c", u"a", u"b"};
  for (int r = 1; r <= 3; ++r) {
    g.SetCells(1, r, keys[r - 1]);
    g.SetCells(2, r, IntToStr(r));
  }
  g.SortSettings()->SetSingleColumn(true);
  g.Sort(1, sdAscending);
  EXPECT_EQ(g.Swaps(), 2);  // one cycle of three rows
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"a", u"b", u"c"}));
  EXPECT_EQ(Column(g, 2), (std::vector<String>{u"1", u"2", u"3"}));
}

TEST(AdvGridSort, IndexedSortNeedsIndexesAndItsTextSortsAnotherGridAlike) {
  auto fill = [](DEreDuzeroVaro& g) {
    g.SetColCount(4);
    g.SetRowCount(7);
    const char16_t* rows[6][3] = {{u"b", u"x", u"1"}, {u"a", u"y", u"3"}, {u"b", u"z", u"2"},
                                  {u"a", u"w", u"1"}, {u"c", u"v", u"2"}, {u"a", u"u", u"2"}};
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 3; ++c) g.SetCells(c + 1, r + 1, rows[r][c]);
  };
  DEreDuzeroVaro a(nullptr), b(nullptr);
  fill(a);
  fill(b);
  const auto unchanged = Column(a, 2);
  try {
    a.QSortIndexed();
    FAIL() << "no error";
  } catch (const VUreReriVorov& e) {
    EXPECT_EQ(e.Message(), u"No indexes specified for indexed sort");
  }
  EXPECT_EQ(Column(a, 2), unchanged);

  a.SortIndexes()->AddIndex(1, true);
  a.SortIndexes()->AddIndex(3, false);
  a.SortSettings()->SetIndexShow(true);
  a.QSortIndexed();
  EXPECT_EQ(Column(a, 2), (std::vector<String>{u"y", u"u", u"w", u"z", u"x", u"v"}));
  const String text = a.SortSettings()->SaveToString();
  EXPECT_EQ(text, u"i;u1;d3");
  b.LoadSortSettingsFromString(text);
  EXPECT_TRUE(b.SortSettings()->Show());
  EXPECT_TRUE(b.SortSettings()->IndexShow());
  EXPECT_EQ(Column(b, 2), Column(a, 2));
}

TEST(AdvGridSort, SortSettingsTextIsCheckedBeforeItSorts) {
  DEreDuzeroVaro g(nullptr);
  g.SetColCount(3);
  g.SetRowCount(4);
  for (int r = 1; r <= 3; ++r) g.SetCells(1, r, IntToStr(4 - r));
  g.LoadSortSettingsFromString(u"");
  EXPECT_FALSE(g.SortSettings()->Show());
  try {
    g.LoadSortSettingsFromString(u"x");
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Invalid sort settings specifier");
  }
  EXPECT_TRUE(g.SortSettings()->Show());
  g.LoadSortSettingsFromString(u"u-1");
  EXPECT_EQ(g.SortSettings()->Column(), -1);
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"3", u"2", u"1"}));
  g.LoadSortSettingsFromString(u"dabc");
  EXPECT_EQ(g.SortSettings()->Direction(), sdDescending);
  EXPECT_EQ(g.SortSettings()->Column(), -1);
  g.LoadSortSettingsFromString(u"i;");
  EXPECT_TRUE(g.SortSettings()->IndexShow());
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"3", u"2", u"1"}));
  g.LoadSortSettingsFromString(u"u1");
  EXPECT_FALSE(g.SortSettings()->IndexShow());
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"1", u"2", u"3"}));
  EXPECT_EQ(g.SortSettings()->SaveToString(), u"u1");
}

TEST(AdvGridSort, IndexedHeaderSortKeepsTheColumnWithoutTheDirectionFlag) {
  DEreDuzeroVaro g(nullptr);
  g.SetColCount(3);
  g.SetRowCount(4);
  for (int r = 1; r <= 3; ++r) g.SetCells(2, r, IntToStr(r));
  g.HeaderSortIndexed(2, false);
  EXPECT_EQ(g.SortSettings()->Column(), 2);
  EXPECT_EQ(g.SortSettings()->Direction(), sdAscending);
  g.HeaderSortIndexed(2, false);  // the same column again: reversed
  EXPECT_EQ(g.SortSettings()->Column(), 2);
  EXPECT_EQ(g.SortSettings()->Direction(), sdDescending);
  EXPECT_EQ(Column(g, 2), (std::vector<String>{u"3", u"2", u"1"}));
  g.HeaderSortIndexed(1, true);  // added with the index key
  EXPECT_EQ(g.SortIndexes()->Count(), 2);
  EXPECT_EQ(g.SortSettings()->Column(), 2);
}

TEST(AdvGridSort, GroupSortOrdersTheChildrenOfEachNode) {
  DEreDuzeroVaro g(nullptr);
  g.SetColCount(2);
  g.SetRowCount(8);
  // Two nodes of level 1 with three children each.
  const char16_t* texts[] = {u"node A", u"3", u"1", u"2", u"node B", u"6", u"4", u"5"};
  for (int r = 0; r < 8; ++r) g.SetCells(1, r, texts[r]);
  g.SetFixedRows(0);
  for (int node : {0, 4}) {
    TCellGraphic* n = g.CreateCellGraphic(0, node);
    n->SetCellType(ctNode);
    n->SetCellIndex(4);
    for (int r = node; r < node + 4; ++r) g.CellProperties(0, r)->SetNodeLevel(1);
  }
  g.SortSettings()->SetColumn(1);
  g.QSortGroup();
  EXPECT_EQ(Column(g, 1, 0),
            (std::vector<String>{u"node A", u"1", u"2", u"3", u"node B", u"4", u"5", u"6"}));
}

// A sort reads each row's key once; whatever the style, its order must be the one the cell
// comparison gives, rows comparing equal must keep their order (stable), and an indexed sort
// by the same column must agree. 40 rows, so that the sort merges runs and not only inserts.
TEST(AdvGridSort, KeyedSortsFollowTheCellComparisonAndKeepEqualRowsInOrder) {
  struct TCase {
    TSortStyle Style;
    const char16_t *Prefix, *Suffix;
    std::vector<String> Texts;
  };
  const String hi = u"\U0001F600";
  // A text ending in a zero unit orders after the same text without it.
  const TCase cases[] = {
      {ssNumeric, u"", u"", {u"10", u"9", u"-5x", u"1.5", u"abc", u"", u"1e3", u"+7", u"1e999", u"-1e999", u"0.0"}},
      {ssNumeric, u"$", u" kg", {u"$10 kg", u"$9 kg", u"$", u"", u"x", u"$-1 kg"}},
      {ssFinancial, u"", u"", {u"1,000", u"999", u"", u"-2,500.5", u"12"}},
      {ssAlphabetic, u"", u"", {u"b", u"a", u"", u"B", u"prefix_long_b", u"prefix_long_a", u"prefix_l", u"\uFFFFb",
                               u"\uFFFFa", hi + u"a", u"\uFFFF", String(u"b\0", 2)}},
      {ssAlphaNoCase, u"", u"", {u"b", u"A", u"a", u"", u"_", u"\u00e9"}},
      {ssAnsiAlphaCase, u"", u"", {u"b", u"a", u"", hi + u"b", hi + u"a", u"abcdefghij", u"abcdefghi", u"\uFF21"}},
      {ssAnsiAlphaNoCase, u"", u"", {u"B", u"a", u"A", u"", u"b"}},
      {ssHTML, u"", u"", {u"<b>b</b>", u"a", u"<i></i>", u"", u"<b>a</b>"}},
      {ssDate, u"", u"", {u"2024/01/05", u"2023/12/31", u"2024/02/30", u"", u"abc"}},
      {ssTime, u"", u"", {u"10:00", u"9:30", u"", u"25:99"}},
      {ssShortDateEU, u"", u"", {u"05/01/2024", u"04/02/2024", u"31/02/2024", u""}},
      {ssAutomatic, u"", u"", {u"10", u"9", u"-3", u"2.5"}},
      {ssAutomatic, u"", u"", {u"b", u"a", u"B", u""}},
      {ssAlphaNumeric, u"", u"", {u"10", u"9", u"100"}},
  };
  for (const TCase& c : cases)
    for (TSortDirection dir : {sdAscending, sdDescending})
      for (int blanks = 0; blanks < 3; ++blanks) {
        DEreDuzeroVaro g(nullptr);
        g.SetColCount(3);
        g.SetRowCount(41);
        g.OnGetFormat = [&c](TObject*, int, TSortStyle& S, String& P, String& X) {
          S = c.Style;
          P = c.Prefix;
          X = c.Suffix;
        };
        g.SortSettings()->SetFull(false);
        g.SortSettings()->SetIgnoreBlanks(blanks > 0);
        g.SortSettings()->SetBlankPos(blanks == 2 ? blLast : blFirst);
        for (int r = 1; r <= 40; ++r) {
          g.SetCells(1, r, c.Texts[static_cast<size_t>(r * 7) % c.Texts.size()]);
          g.SetCells(2, r, IntToStr(r));
        }
        const std::string what = "style " + std::to_string(int(c.Style)) + (dir == sdDescending ? " down" : " up") +
                                 " blanks " + std::to_string(blanks);
        g.Sort(1, dir);
        const int wrong = dir == sdAscending ? 1 : -1;
        for (int r = 1; r < 40; ++r) {
          const int cmp = g.CompareCells(1, r, r + 1, dir);
          EXPECT_NE(cmp, wrong) << what << " rows " << r << "/" << r + 1 << ": " << StringToUTF8(g.Cells(1, r))
                                << " | " << StringToUTF8(g.Cells(1, r + 1));
          if (cmp == 0) {
            EXPECT_LT(StrToInt(g.Cells(2, r)), StrToInt(g.Cells(2, r + 1))) << what << " row " << r;
          }
        }
        const std::vector<String> sorted = Column(g, 2);
        // The same order by one sort index entry, from the unsorted order.
        g.QUnSort();
        g.SortIndexes()->Clear();
        g.SortIndexes()->AddIndex(1, dir == sdAscending);
        g.QSortIndexed();
        EXPECT_EQ(Column(g, 2), sorted) << what << " indexed";
      }
}

TEST(AdvGridSort, AnInconsistentCustomComparisonStillKeepsEveryRow) {
  DEreDuzeroVaro g(nullptr);
  g.SetColCount(2);
  g.SetRowCount(201);
  for (int r = 1; r <= 200; ++r) g.SetCells(1, r, IntToStr(r));
  g.OnGetFormat = [](TObject*, int, TSortStyle& S, String&, String&) { S = ssCustom; };
  uint32_t seed = 1;
  g.OnCustomCompare = [&seed](TObject*, const String&, const String&, int& Res) {
    seed = seed * 1664525u + 1013904223u;
    Res = static_cast<int>(seed >> 30) - 1;  // -1, 0, 1 or 2, whatever the texts
  };
  g.Sort(1, sdAscending);
  std::vector<int> seen;
  for (int r = 1; r <= 200; ++r) seen.push_back(StrToInt(g.Cells(1, r)));
  std::sort(seen.begin(), seen.end());
  for (int i = 0; i < 200; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i + 1);
}

// Merged areas and sorting. An area merged over several of the sorted rows (those between the
// fixed rows and the footers; areas of the header rows never move) would be torn apart. Without
// SortSettings.AutoColumnMerge such a sort (and QUnSort) is refused before anything moves, and a
// header click that meets the refusal beeps and changes no setting; with it the areas are split
// first, each cell keeping its own text (the area's text stays with its base row), and the columns
// of MergedColumns are merged again after the sort.
//
// The split areas of other columns are remembered by their cells' records and texts (FSplitAreas),
// but for the shown rest of an area whose base row is hidden (that area is gone, as its hidden
// rows forget it), and merged again by a later sort that puts their rows together in their order
// among the rows it sorts (none is merged into a header or footer row) with no hidden row between
// them, unless a covered cell was written since (the area is forgotten then, as merging would hide
// it); they are merged again in the order they were split, so that of two reaching over the same
// cells (one merged by hand over cells of another a sort split before) the older comes back and
// the newer waits; a record that leaves the grid takes its areas along.
//
// The sort column and the SortIndexes follow columns inserted and removed; one left past the last
// column (a load of fewer columns keeps the sort settings) names no column and is dropped then.

TEST(AdvGridSort, RowsMergedOverSeveralRowsRefuseTheSort) {
  DEreDuzeroVaro g{nullptr};
  g.SetColCount(4);
  g.SetRowCount(7);
  for (int r = 1; r <= 6; ++r) {
    g.SetCells(1, r, r <= 2 ? u"b" : u"a");
    g.SetCells(2, r, IntToStr(7 - r));
  }
  g.SetCells(3, 2, u"hidden");
  g.SortSettings()->SetColumn(2);
  // An area over one row travels with it.
  g.MergeCells(2, 5, 2, 1);
  g.QSort();
  EXPECT_EQ(g.CellSpan(2, 2), TPoint(1, 0));
  g.QUnSort();
  EXPECT_EQ(g.CellSpan(2, 5), TPoint(1, 0));
  g.SplitCells(2, 5);
  // An area over several rows would be torn apart: every kind of sort is refused and nothing
  // moves, wherever the area lies in the sorted rows.
  for (TRect area : {TRect{1, 1, 1, 2}, TRect{3, 1, 3, 2}, TRect{1, 5, 2, 6}}) {
    g.MergeCells(area.Left, area.Top, area.Right - area.Left + 1, area.Bottom - area.Top + 1);
    const std::vector<String> before = Column(g, 2);
    EXPECT_THROW(g.QSort(), VUreReriVorov);
    g.SortIndexes()->AddIndex(2, true);
    EXPECT_THROW(g.QSortIndexed(), VUreReriVorov);
    g.SortIndexes()->Clear();
    EXPECT_THROW(g.QUnSort(), VUreReriVorov);
    EXPECT_EQ(Column(g, 2), before);
    EXPECT_EQ(g.CellSpan(area.Left, area.Top), TPoint(area.Right - area.Left, area.Bottom - area.Top));
    EXPECT_EQ(g.Cells(3, 2), area.Left == 3 ? u"" : u"hidden");
    g.SplitCells(area.Left, area.Top);
  }
}

// Areas whose rows are all hidden stay merged in the store; an unsort that puts their rows
// apart splits them, so that no row comes back inside an area with a row it was never merged
// with (here the first area's base row would meet the second area's covered row), and every
// cell shows its own text. So does an area a row left before the others were hidden: the note
// the row keeps of it goes.
TEST(AdvGridSort, AnUnsortSplitsTheAreasOfHiddenRowsItPutsApart) {
  for (const bool oneFirst : {false, true}) {
    SCOPED_TRACE(oneFirst ? "one row hidden first" : "all rows hidden at once");
    DEreDuzeroVaro g{nullptr};
    g.SetColCount(3);
    g.SetRowCount(6);
    const char16_t* const unsorted = oneFirst ? u"21345" : u"21435";
    for (int r = 1; r <= 5; ++r) g.SetCells(0, r, String(1, unsorted[r - 1]));
    g.SortSettings()->SetAutoColumnMerge(true);
    if (oneFirst) g.MergedColumns()->Add(2);  // empty: one area over the data rows
    g.SortSettings()->SetColumn(0);
    g.QSort();
    for (int r = 1; r <= 5; ++r) g.SetCells(1, r, u"t" + g.Cells(0, r));
    if (oneFirst) {
      ASSERT_EQ(g.CellSpan(2, 1), TPoint(0, 4));
      g.HideRow(1);
      FilterColumn(&g, 0, u"none");
    } else {
      g.MergeCells(1, 1, 1, 2);
      g.MergeCells(1, 3, 1, 2);
      g.HideRows(1, 5);
    }
    g.QUnSort();
    g.SetFilterActive(false);
    // The row hidden by hand stays hidden: no area shows over the others.
    for (int r = 1; r < g.RowCount(); ++r) EXPECT_FALSE(g.IsMergedCell(oneFirst ? 2 : 1, r)) << r;
    g.UnHideRowsAll();
    for (int r = 1; r <= 5; ++r) {
      EXPECT_EQ(g.Cells(0, r), String(1, unsorted[r - 1])) << r;
      for (int c : {1, 2}) {
        EXPECT_FALSE(g.IsMergedCell(c, r)) << c << "," << r;
        EXPECT_EQ(g.BaseCell(c, r), TPoint(c, r)) << c << "," << r;
      }
      EXPECT_EQ(g.Cells(1, r), u"t" + g.Cells(0, r)) << r;
    }
  }
}

// An area merged while a row between its rows was hidden skips that row. Hidden whole, it goes
// apart when the unsort puts its rows apart, also where the rows from its base on, as many as
// it spans, stay together: a row shown again is then no rest of an area whose base row is
// hidden, and what is written there stays in that row.
TEST(AdvGridSort, AnUnsortSplitsAnAreaOfHiddenRowsOverARowHiddenWhenItWasMerged) {
  DEreDuzeroVaro g{nullptr};
  g.SetColCount(2);
  g.SetRowCount(7);
  const char16_t* const unsorted = u"abcdfe";
  for (int r = 1; r <= 6; ++r) g.SetCells(0, r, String(1, unsorted[r - 1]));
  g.SortSettings()->SetColumn(0);
  g.QSort();  // rows 5 and 6 change places
  for (int r = 1; r <= 6; ++r) g.SetCells(1, r, u"t" + g.Cells(0, r));
  g.HideRow(3);
  g.MergeCells(1, 2, 1, 3);  // rows 2, 4 and 5, based at row 2
  g.HideRows(1, 6);
  g.QUnSort();  // row 5 goes to row 6, and row 6, never the area's, comes between its rows
  g.UnHideRow(4);
  ASSERT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.Cells(1, 1), u"td");
  g.SetCells(1, 1, u"typed");
  EXPECT_EQ(g.AllGridCells(1, 4), u"typed");
  EXPECT_EQ(g.AllGridCells(1, 2), u"tb");
  g.UnHideRowsAll();
  for (int r = 1; r <= 6; ++r) {
    EXPECT_EQ(g.Cells(0, r), String(1, unsorted[r - 1])) << r;
    EXPECT_FALSE(g.IsMergedCell(1, r)) << r;
    EXPECT_EQ(g.Cells(1, r), r == 4 ? String(u"typed") : u"t" + g.Cells(0, r)) << r;
  }
}

namespace {

// Rows 1 to 5 keyed "cdeab" in column 0, holding "t1".."t5" and "u1".."u5" in columns 1 and 2,
// sorted by column 0 (rows 4, 5, 1, 2, 3) with AutoColumnMerge.
const char16_t* const FiveKeys = u"cdeab";
void SortKeysOfFiveRows(DEreDuzeroVaro& g) {
  g.SetColCount(3);
  g.SetRowCount(6);
  for (int r = 1; r <= 5; ++r) {
    g.SetCells(0, r, String(1, FiveKeys[r - 1]));
    g.SetCells(1, r, u"t" + IntToStr(r));
    g.SetCells(2, r, u"u" + IntToStr(r));
  }
  g.SortSettings()->SetAutoColumnMerge(true);
  g.SortSettings()->SetColumn(0);
  g.QSort();
}

}  // namespace

// An area whose base row is hidden and whose shown rest is the floating footer's row (which no
// sort moves, but the unsort does): the unsort that keeps its rows together in their order keeps
// the area, the rest showing the area's text and the rows merged again once all show.
TEST(AdvGridSort, AnUnsortKeepsAnAreaOfHiddenRowsWhoseRowsStayTogether) {
  DEreDuzeroVaro g{nullptr};
  SortKeysOfFiveRows(g);
  g.MergeCells(1, 3, 1, 2);  // rows 1 and 2, based at row 1
  g.HideRows(1, 5);
  g.FloatingFooter()->SetVisible(true);
  g.UnHideRow(4);  // row 2: the area's shown rest, in the footer's row
  g.UnHideRow(2);  // row 5
  g.QUnSort();
  ASSERT_EQ(g.RowCount(), 3);
  EXPECT_EQ(g.AllGridCells(1, 2), u"t2");
  EXPECT_EQ(g.Cells(1, 1), u"t1");
  g.FloatingFooter()->SetVisible(false);
  g.UnHideRowsAll();
  EXPECT_EQ(g.CellSpan(1, 1), TPoint(0, 1));
  EXPECT_EQ(g.Cells(1, 2), u"t1");
  for (int r = 3; r <= 5; ++r) EXPECT_FALSE(g.IsMergedCell(1, r)) << r;
}

// The same with the rows put apart: the area's base row, hidden, comes back after its shown rest
// in the footer's row. The area is gone, its rest too: no cell of the rest's row hides its
// neighbour's text under an area the user never made, here or once every row shows again.
TEST(AdvGridSort, AnUnsortSplitsTheFootersRestOfAnAreaWhoseRowsItPutsApart) {
  DEreDuzeroVaro g{nullptr};
  SortKeysOfFiveRows(g);
  g.MergeCells(1, 2, 2, 2);  // rows 5 and 1, based at row 5
  g.HideRows(4, 5);
  g.HideRow(2);  // the base row
  g.FloatingFooter()->SetVisible(true);
  ASSERT_EQ(g.RowCount(), 3);
  ASSERT_EQ(g.CellSpan(1, 2), TPoint(1, 0));  // row 1: the area's shown rest, in the footer's row
  g.QUnSort();
  ASSERT_EQ(g.RowCount(), 3);
  ASSERT_EQ(g.Cells(0, 1), u"c");
  for (int r = 1; r <= 2; ++r)
    for (int c : {1, 2}) {
      EXPECT_FALSE(g.IsMergedCell(c, r)) << c << "," << r;
      EXPECT_EQ(g.CellSpan(c, r), TPoint(0, 0)) << c << "," << r;
    }
  EXPECT_EQ(g.Cells(2, 1), u"u1");
  g.FloatingFooter()->SetVisible(false);
  g.UnHideRowsAll();
  for (int r = 1; r <= 5; ++r) {
    EXPECT_EQ(g.Cells(0, r), String(1, FiveKeys[r - 1])) << r;
    for (int c : {1, 2}) {
      EXPECT_FALSE(g.IsMergedCell(c, r)) << c << "," << r;
      EXPECT_EQ(g.Cells(c, r), (c == 1 ? u"t" : u"u") + IntToStr(r)) << c << "," << r;
    }
  }
}

TEST(AdvGridSort, ALargeGridWithRowsMergedIsRefusedAtOnce) {
  DEreDuzeroVaro g{nullptr};
  const int n = 200000;
  g.SetColCount(3);
  g.SetRowCount(n + 1);
  for (int r = 1; r <= n; ++r) g.SetCells(2, r, IntToStr(n - r));
  for (int r = 1; r < n; r += 2) g.MergeCells(1, r, 1, 2);
  g.SortSettings()->SetColumn(2);
  EXPECT_THROW(g.QSort(), VUreReriVorov);
  EXPECT_EQ(g.Cells(2, 1), IntToStr(n - 1));
  for (int r = 1; r < n; r += 2) g.SplitCells(1, r);
  g.QSort();
  EXPECT_EQ(g.Cells(2, 1), u"0");
}

TEST(AdvGridSort, AutoColumnMergeSplitsRowMergesAndMergesTheListedColumnsAgain) {
  DEreDuzeroVaro g{nullptr};
  g.SetColCount(4);
  g.SetRowCount(7);
  // Column 1: three areas of two rows; column 2 orders the rows backwards; column 3 holds an
  // area whose second cell keeps a text of its own that the area hides.
  const char16_t* groups[] = {u"b", u"b", u"a", u"a", u"c", u"c"};
  for (int r = 1; r <= 6; ++r) {
    g.SetCells(1, r, groups[r - 1]);
    g.SetCells(2, r, IntToStr(7 - r));
    g.SetCells(3, r, u"t" + IntToStr(r));
  }
  g.SetCells(3, 6, u"hidden");
  // Listing column 1 merges its runs at once and splits every other column's areas, so the
  // list is set before column 3's area is made.
  g.MergedColumns()->Add(1);
  for (int r : {1, 3, 5}) EXPECT_EQ(g.CellSpan(1, r), TPoint(0, 1)) << r;
  g.MergeCells(3, 5, 1, 2);
  g.SortSettings()->SetColumn(2);
  // Without AutoColumnMerge the sort would tear the areas apart: it is refused, nothing moves.
  EXPECT_THROW(g.QSort(), VUreReriVorov);
  EXPECT_THROW(g.QUnSort(), VUreReriVorov);
  EXPECT_EQ(Column(g, 2), (std::vector<String>{u"6", u"5", u"4", u"3", u"2", u"1"}));
  EXPECT_EQ(g.CellSpan(1, 1), TPoint(0, 1));
  // With it the areas are split, every cell keeping its own text (the area's text goes with
  // its base row alone), and the listed columns merged again after the sort.
  g.SortSettings()->SetAutoColumnMerge(true);
  g.QSort();
  EXPECT_EQ(Column(g, 2), (std::vector<String>{u"1", u"2", u"3", u"4", u"5", u"6"}));
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(g.Cells(1, r), (std::vector<String>{u"c", u"c", u"a", u"a", u"b", u"b"})[r - 1]);
  for (int r : {1, 3, 5}) EXPECT_EQ(g.CellSpan(1, r), TPoint(0, 1)) << r;
  EXPECT_EQ(g.Cells(3, 1), u"hidden") << "the covered cell's own text moved with its row";
  EXPECT_EQ(g.Cells(3, 2), u"t5") << "the area's text is not copied into the cell it covered";
  EXPECT_EQ(g.CellSpan(3, 1), TPoint(0, 0)) << "the area's rows were turned round: it stays split";
  // Back in their order, the area's rows are one area again, its text in its base cell.
  g.QUnSort();
  EXPECT_EQ(Column(g, 2), (std::vector<String>{u"6", u"5", u"4", u"3", u"2", u"1"}));
  EXPECT_EQ(g.CellSpan(1, 5), TPoint(0, 1));
  EXPECT_EQ(g.CellSpan(3, 5), TPoint(0, 1));
  EXPECT_EQ(g.GridCells(3, 5), u"t5");
  EXPECT_EQ(g.GridCells(3, 6), u"hidden");
}

// MergedColumns names its columns wherever they go: a column moved, swapped, or columns inserted
// or removed before it take the list's entry along (a removed column's entry goes), so the
// sort after merges the runs of the column listed, as it follows the sort column.
TEST(AdvGridSort, MergedColumnsFollowTheirColumns) {
  struct TCase {
    const char* Name;
    std::function<void(DEreDuzeroVaro&)> Step;
    int Listed;  // where the listed column ("H1") stands after the step, -1 when it went
  };
  const TCase cases[] = {
      {"MoveColumn of it", [](DEreDuzeroVaro& G) { G.MoveColumn(1, 3); }, 3},
      {"MoveColumn past it", [](DEreDuzeroVaro& G) { G.MoveColumn(4, 0); }, 2},
      {"SwapColumns with it", [](DEreDuzeroVaro& G) { G.SwapColumns(4, 1); }, 4},
      {"InsertCols before it", [](DEreDuzeroVaro& G) { G.InsertCols(0, 2); }, 3},
      {"RemoveCols before it", [](DEreDuzeroVaro& G) { G.RemoveCols(0, 1); }, 0},
      {"RemoveCols of it", [](DEreDuzeroVaro& G) { G.RemoveCols(1, 1); }, -1},
      {"ColumnMoved of a hidden one past it", [](DEreDuzeroVaro& G) {
         G.HideColumn(3);
         G.MoveColumn(3, 1);  // display 3 ("H4") to display 1
       }, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    DEreDuzeroVaro g{nullptr};
    g.SetColCount(5);
    g.SetRowCount(7);
    // Column 1: runs of two equal texts; column 2 orders the rows backwards; the others differ.
    const char16_t* groups[] = {u"b", u"b", u"a", u"a", u"c", u"c"};
    for (int col = 0; col < 5; ++col) g.SetCells(col, 0, u"H" + IntToStr(col));
    for (int r = 1; r <= 6; ++r) {
      g.SetCells(0, r, u"n" + IntToStr(r));
      g.SetCells(1, r, groups[r - 1]);
      g.SetCells(2, r, IntToStr(7 - r));
      g.SetCells(3, r, u"t" + IntToStr(r));
      g.SetCells(4, r, u"u" + IntToStr(r));
    }
    g.SortSettings()->SetAutoColumnMerge(true);
    g.MergedColumns()->Add(1);
    g.SortSettings()->SetColumn(2);
    c.Step(g);
    ASSERT_EQ(g.MergedColumns()->Count(), c.Listed < 0 ? 0 : 1);
    if (c.Listed >= 0) {
      EXPECT_EQ(g.MergedColumns()->Items(0), c.Listed);
      EXPECT_EQ(g.GridCells(c.Listed, 0), u"H1");
    }
    g.QSort();
    EXPECT_EQ(g.GridCells(g.SortSettings()->Column(), 0), u"H2");
    for (int col = 0; col < g.AllColCount(); ++col)
      for (int r = 1; r <= 6; ++r)  // the runs c, a and b of two rows each, merged
        EXPECT_EQ(g.CellSpan(col, r), TPoint(0, col == c.Listed ? 1 : 0)) << "column " << col << ", row " << r;
  }
}

// Grouping takes its column out and puts it back: a listed column stays listed, the grouped one
// too (its entry goes while the column is out), and one right of it is listed where it stands.
TEST(AdvGridSort, GroupingKeepsTheMergedColumnsListed) {
  DEreDuzeroVaro g{nullptr};
  g.SetColCount(5);
  g.SetRowCount(7);
  for (int col = 0; col < 5; ++col)
    for (int r = 1; r <= 6; ++r) g.SetCells(col, r, IntToStr(col * 10 + r % 3));
  g.SortSettings()->SetAutoColumnMerge(true);
  for (int k : {1, 2}) {
    SCOPED_TRACE(k);
    g.MergedColumns()->Clear();
    g.MergedColumns()->Add(2);
    g.MergedColumns()->Add(4);
    g.Group(k);
    EXPECT_EQ(g.MergedColumns()->StrValue(), k == 1 ? u"1,3" : u"3");
    g.UnGroup();
    EXPECT_EQ(g.MergedColumns()->StrValue(), u"2,4");
  }
}

// A sort round trip with AutoColumnMerge (by one column, then back by another) keeps an area's
// text once: rows that come back together in their order are merged again, and the file
// written holds the text once.
TEST(AdvGridSort, ASortRoundTripKeepsAMergedAreasTextOnce) {
  TempFolder folder;
  DEreDuzeroVaro g{nullptr};
  KeysModesAndNote(g);
  g.Sort(2, sdAscending);
  int notes = 0;
  for (int r = 1; r <= 6; ++r) notes += g.GridCells(3, r) == u"note";
  EXPECT_EQ(notes, 1);
  g.Sort(1, sdAscending);
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"1", u"2", u"3", u"4", u"5", u"6"}));
  EXPECT_EQ(g.CellSpan(3, 1), TPoint(0, 2));
  EXPECT_EQ(g.Cells(3, 3), u"note");
  g.SaveToCSV(folder.FileS("notes.csv"));
  const std::string csv = folder.Read("notes.csv");
  size_t count = 0;
  for (size_t p = csv.find("note"); p != std::string::npos; p = csv.find("note", p + 1)) ++count;
  EXPECT_EQ(count, 1u) << csv;
}

// A sort merges again only an area as the split left it: a covered cell written since stays
// shown, and rows removed take the area along (new rows in their place never take it up).
TEST(AdvGridSort, ASortMergesAgainOnlyAnAreaAsItsSplitLeftIt) {
  auto make = [](DEreDuzeroVaro& g) {
    KeysModesAndNote(g);
    g.Sort(2, sdAscending);  // keys 2 5 4 1 3 6 (ties go by the note column)
  };
  {
    DEreDuzeroVaro g{nullptr};
    make(g);
    g.SetCells(3, 1, u"typed");  // key 2's cell, covered before the split
    g.Sort(1, sdAscending);
    EXPECT_EQ(g.CellSpan(3, 1), TPoint(0, 0));
    EXPECT_EQ(g.Cells(3, 2), u"typed");
    EXPECT_EQ(g.Cells(3, 1), u"note");
    // Written back as the split left it, the area stays apart all the same.
    g.SetCells(3, 2, u"");
    g.Sort(2, sdAscending);
    g.Sort(1, sdAscending);
    EXPECT_FALSE(g.IsMergedCell(3, 1));
  }
  for (bool topDown : {true, false}) {
    DEreDuzeroVaro g{nullptr};
    make(g);
    for (int r : {5, 1, 3}) g.RemoveRows(r, 1);  // keys 3, 2 and 1
    g.InsertRows(1, 3);
    for (int i = 0; i < 3; ++i) {
      const int r = topDown ? 1 + i : 3 - i;
      g.SetCells(1, r, IntToStr(6 + r));
      g.SetColors(3, r, clYellow);
    }
    g.Sort(1, sdAscending);
    EXPECT_EQ(Column(g, 1), (std::vector<String>{u"4", u"5", u"6", u"7", u"8", u"9"}));
    for (int r = 1; r <= 6; ++r) EXPECT_FALSE(g.IsMergedCell(3, r)) << "row " << r << (topDown ? ", top down" : ", bottom up");
  }
}

// Rows of a split area that a sort brings together in their order around a hidden row stay
// apart: merged, the area would take in that row when it shows again and cover its text.
TEST(AdvGridSort, ASplitAreaIsNotMergedAgainAroundAHiddenRow) {
  DEreDuzeroVaro g{nullptr};
  KeysModesAndNote(g);
  g.Sort(2, sdAscending);  // keys 2 5 4 1 3 6
  g.SetCells(3, 2, u"five");
  g.HideRow(2);  // key 5, between keys 1 and 2 once sorted back
  g.Sort(1, sdAscending);
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"1", u"2", u"3", u"4", u"6"}));
  EXPECT_FALSE(g.IsMergedCell(3, 1));
  g.UnHideRow(2);
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"1", u"5", u"2", u"3", u"4", u"6"}));
  for (int r = 1; r <= 6; ++r) EXPECT_FALSE(g.IsMergedCell(3, r)) << "row " << r;
  EXPECT_EQ(g.Cells(3, 1), u"note");
  EXPECT_EQ(g.Cells(3, 2), u"five");
}

// An area whose base row is hidden shows its rest as an area; a sort splits that rest and it
// stays apart: the hidden base row forgets the area, and merged again the rest would show its
// first row's own text as an area's text.
TEST(AdvGridSort, TheRestOfAnAreaWhoseBaseRowIsHiddenIsNotMergedAgain) {
  DEreDuzeroVaro g{nullptr};
  g.SetColCount(4);
  g.SetRowCount(7);
  for (int r = 1; r <= 6; ++r) {
    g.SetCells(1, r, IntToStr(r));
    g.SetCells(3, r, u"own" + IntToStr(r));
  }
  g.MergeCells(3, 1, 1, 3);
  g.SetCells(3, 1, u"note");
  g.SortSettings()->SetAutoColumnMerge(true);
  g.HideRow(1);
  g.Sort(1, sdAscending);  // nothing moves
  EXPECT_FALSE(g.IsMergedCell(3, 1));
  EXPECT_EQ(Column(g, 3), (std::vector<String>{u"own2", u"own3", u"own4", u"own5", u"own6"}));
  g.QUnSort();
  EXPECT_FALSE(g.IsMergedCell(3, 1));
  g.UnHideRow(1);
  for (int r = 1; r <= 6; ++r) EXPECT_FALSE(g.IsMergedCell(3, r)) << "row " << r;
  EXPECT_EQ(Column(g, 3), (std::vector<String>{u"note", u"own2", u"own3", u"own4", u"own5", u"own6"}));
}

// An area whose last row is hidden shows over its other rows; a sort splits what shows and,
// those rows standing together (nothing moved), merges it again over them.
TEST(AdvGridSort, TheShownPartOfAnAreaWithItsLastRowHiddenIsMergedAgain) {
  for (bool unsort : {false, true}) {
    SCOPED_TRACE(unsort ? "QUnSort" : "Sort");
    DEreDuzeroVaro g{nullptr};
    g.SetColCount(4);
    g.SetRowCount(7);
    for (int r = 1; r <= 6; ++r) g.SetCells(1, r, IntToStr(r));
    g.MergeCells(2, 1, 2, 3);
    g.SortSettings()->SetAutoColumnMerge(true);
    g.HideRow(3);
    ASSERT_EQ(g.CellSpan(2, 1), TPoint(1, 1));
    if (unsort) g.QUnSort();
    else g.Sort(1, sdAscending);  // nothing moves
    EXPECT_EQ(g.CellSpan(2, 1), TPoint(1, 1));
  }
}

// A split area whose rows a sort brings together across the footer's row stays apart: the
// sort moves and merges the data rows alone, and the footer's row is fixed. It waits for a sort
// that puts its rows together among the data rows.
TEST(AdvGridSort, ASplitAreaIsNotMergedAgainIntoTheFootersRow) {
  DEreDuzeroVaro g{nullptr};
  g.SetColCount(3);
  g.SetRowCount(5);
  const char16_t* keys[][2] = {{u"b", u"3"}, {u"d", u"4"}, {u"a", u"1"}, {u"c", u"2"}};
  for (int r = 1; r <= 4; ++r)
    for (int c = 0; c < 2; ++c) g.SetCells(c, r, keys[r - 1][c]);
  g.MergeCells(2, 1, 1, 2);
  g.SetCells(2, 1, u"note");
  g.SortSettings()->SetAutoColumnMerge(true);
  g.Sort(0, sdAscending);  // a b c d: the note's rows 2 and 4
  ASSERT_EQ(Column(g, 2), (std::vector<String>{u"", u"note", u"", u""}));
  g.FloatingFooter()->SetVisible(true);
  ASSERT_EQ(g.FixedFooters(), 1);
  g.Sort(1, sdAscending);  // 1 2 3 above the footer's row 4: the note's rows 3 and 4
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"1", u"2", u"3", u"4"}));
  for (int r = 1; r <= 4; ++r) EXPECT_FALSE(g.IsMergedCell(2, r)) << "row " << r;
  EXPECT_EQ(g.Cells(2, 3), u"note");
  g.FloatingFooter()->SetVisible(false);
  g.Sort(1, sdAscending);
  EXPECT_EQ(g.CellSpan(2, 3), TPoint(0, 1));
  EXPECT_EQ(g.Cells(2, 4), u"note");
}

// Grouping sorts its column and puts a header row above each run: a split area whose rows that
// sort brings together is not merged again over the header rows, and after Ungroup every row
// holds its own texts, none of them covered.
TEST(AdvGridSort, GroupingMergesNoSplitAreaAgain) {
  DEreDuzeroVaro g{nullptr};
  KeysModesAndNote(g);
  g.Sort(2, sdAscending);  // keys 2 5 1 4 3 6: the note's rows apart
  g.Group(1);
  for (int r = 1; r < g.RowCount(); ++r) EXPECT_EQ(g.CellSpan(2, r).Y, 0) << "row " << r;
  g.UnGroup();
  g.Sort(1, sdAscending);
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"1", u"2", u"3", u"4", u"5", u"6"}));
  EXPECT_EQ(Column(g, 2), (std::vector<String>{u"b", u"a", u"c", u"b", u"a", u"c"}));
  EXPECT_EQ(Column(g, 3), (std::vector<String>{u"note", u"", u"", u"", u"", u""}));
}

// The sort column and the sort indexes follow columns inserted and removed; an index of a
// column removed goes.
TEST(AdvGridSort, SortIndexesFollowInsertedAndRemovedColumns) {
  DEreDuzeroVaro g{nullptr};
  g.SetColCount(5);
  g.SetRowCount(4);
  g.SortIndexes()->AddIndex(1, true);
  g.SortIndexes()->AddIndex(3, false);
  g.SortSettings()->SetIndexShow(true);
  EXPECT_EQ(g.SortSettings()->SaveToString(), u"i;u1;d3");
  g.InsertCols(1, 1);
  EXPECT_EQ(g.SortSettings()->SaveToString(), u"i;u2;d4");
  g.InsertCols(3, 2);
  EXPECT_EQ(g.SortSettings()->SaveToString(), u"i;u2;d6");
  g.RemoveCols(2, 1);
  EXPECT_EQ(g.SortSettings()->SaveToString(), u"i;d5");
  g.RemoveCols(0, 2);
  EXPECT_EQ(g.SortSettings()->SaveToString(), u"i;d3");
}

// A load of fewer columns leaves the sort column past the last one, where it names no column:
// columns removed or inserted then must not bring it onto a column that was never sorted (a
// header click there took the unsort for the column's next direction).
TEST(AdvGridSort, ASortColumnPastTheLastColumnComesToNameNone) {
  TempFolder folder;
  {
    DEreDuzeroVaro three{nullptr};
    three.SetColCount(3);
    three.SetRowCount(3);
    three.SaveToFile(folder.FileS("three.grd"), true);
  }
  for (const bool removal : {true, false}) {
    SCOPED_TRACE(removal ? "removal" : "insertion");
    DEreDuzeroVaro g{nullptr};
    g.SetColCount(5);
    g.SetRowCount(4);
    g.Sort(4, sdDescending);
    g.LoadFromFile(folder.FileS("three.grd"));
    ASSERT_EQ(g.ColCount(), 3);
    if (removal) g.RemoveCols(0, 2);
    else g.InsertCols(3, 2);
    EXPECT_EQ(g.SortSettings()->SaveToString(), u"d-1");
  }
}

TEST(AdvGridSort, AMillionRowsWithMergedRowsSortWhole) {
  DEreDuzeroVaro g{nullptr};
  const int n = 1000000;
  g.SetColCount(3);
  g.SetRowCount(n + 1);
  for (int r = 1; r <= n; ++r) {
    g.SetCells(1, r, IntToStr((r + 1) / 2));
    g.SetCells(2, r, IntToStr(n - r));
  }
  for (int r = 1; r < n; r += 2) g.MergeCells(1, r, 1, 2);
  g.SortSettings()->SetAutoColumnMerge(true);
  g.MergedColumns()->Add(1);
  g.SortSettings()->SetColumn(2);
  g.QSort();
  EXPECT_EQ(g.Cells(2, 1), u"0");
  EXPECT_EQ(g.Cells(1, 1), IntToStr(n / 2));
  EXPECT_EQ(g.CellSpan(1, 1), TPoint(0, 1));
  EXPECT_EQ(g.CellSpan(1, n - 1), TPoint(0, 1));
}

// The modified marks are kept only up to the last marked row: a mark moved past that end, or
// a row from past it moved onto a marked one, still goes with its row.
TEST(AdvGridSort, ModifiedMarksGoWithTheirRowsThroughEverySort) {
  DEreDuzeroVaro g{nullptr};
  g.SetColCount(3);
  g.SetRowCount(11);
  for (int r = 1; r <= 10; ++r) {
    g.SetCells(1, r, IntToStr(r));
    g.SetCells(2, r, IntToStr(r == 6 ? 99 : r));
  }
  g.ShowModified()->SetEnabled(true);
  g.SetRowModified(6, true);
  auto marked = [&g] {
    std::vector<int> rows;
    for (int r = 0; r < g.RowCount(); ++r)
      if (g.RowModified(r)) rows.push_back(r);
    return rows;
  };
  g.Sort(1, sdDescending);
  EXPECT_EQ(marked(), std::vector<int>{5});
  g.Sort(2, sdAscending);
  EXPECT_EQ(g.Cells(1, 10), u"6");
  EXPECT_EQ(marked(), std::vector<int>{10});
  g.Sort(1, sdAscending);
  EXPECT_EQ(marked(), std::vector<int>{6});
}

// With DisjunctRowSelect and MoveRowOnSort a row's mark goes with its row, also to a row past
// the last one marked so far, and the marked rows (SelectedRow, in their marking order) name
// the rows where the marked rows now stand.
TEST(AdvGridSort, DisjunctRowMarksGoWithTheirRowsAndTheSelectedRowsFollow) {
  DEreDuzeroVaro g{nullptr};
  g.SetColCount(2);
  g.SetRowCount(7);
  const char16_t* keys[] = {u"f", u"c", u"e", u"a", u"b", u"d"};
  for (int r = 1; r <= 6; ++r) g.SetCells(1, r, keys[r - 1]);
  g.MouseActions()->SetDisjunctRowSelect(true);
  g.Navigation()->SetMoveRowOnSort(true);
  g.SetRowSelect(2, true);  // c
  g.SetRowSelect(1, true);  // f
  auto marked = [&g] {
    std::vector<String> v;
    for (int r = 0; r < g.RowCount(); ++r)
      if (g.RowSelect(r)) v.push_back(g.Cells(1, r));
    return v;
  };
  auto selected = [&g] {
    std::vector<String> v;
    for (int i = 0; i < g.SelectedRowCount(); ++i) v.push_back(g.Cells(1, g.SelectedRow(i)));
    return v;
  };
  g.Sort(1, sdAscending);
  EXPECT_EQ(marked(), (std::vector<String>{u"c", u"f"}));
  EXPECT_EQ(selected(), (std::vector<String>{u"c", u"f"}));
  g.Sort(1, sdDescending);
  EXPECT_EQ(marked(), (std::vector<String>{u"f", u"c"}));
  EXPECT_EQ(selected(), (std::vector<String>{u"c", u"f"}));
  g.QUnSort();
  EXPECT_EQ(marked(), (std::vector<String>{u"f", u"c"}));
  EXPECT_EQ(g.SelectedRow(0), 2);
  EXPECT_EQ(g.SelectedRow(1), 1);
}

// A column's collation keys are kept one after another in blocks: keys longer than a block,
// and more keys than one block holds, order as the keys themselves do, ties broken by the
// next column's keys.
TEST(AdvGridSort, LongAndManyCollationKeysOrderAsTheKeysDo) {
  DEreDuzeroVaro g(nullptr);
  g.SetColCount(3);
  const String longA(300000, u'b'), longB = String(300000, u'b') + u"a";
  const std::vector<String> texts = {longB, u"zeta", longA, u"Alpha", longB, u"", u"alpha", longA + u"c"};
  g.SetRowCount(static_cast<int>(texts.size()) + 1);
  for (size_t i = 0; i < texts.size(); ++i) {
    g.SetCells(1, static_cast<int>(i) + 1, texts[i]);
    g.SetCells(2, static_cast<int>(i) + 1, i % 2 ? longA + u"x" : longA + u"w");
  }
  g.OnGetFormat = [](TObject*, int, TSortStyle& S, String&, String&) { S = ssAnsiAlphaCase; };
  g.Sort(1, sdAscending);
  std::vector<std::pair<String, String>> want;
  for (size_t i = 0; i < texts.size(); ++i) want.emplace_back(texts[i], i % 2 ? longA + u"x" : longA + u"w");
  std::stable_sort(want.begin(), want.end(), [](const auto& a, const auto& b) {
    const int c = LocaleCompareStr(a.first, b.first);
    return c != 0 ? c < 0 : LocaleCompareStr(a.second, b.second) < 0;
  });
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(g.Cells(1, static_cast<int>(i) + 1), want[i].first) << i;
    EXPECT_EQ(g.Cells(2, static_cast<int>(i) + 1), want[i].second) << i;
  }
  // Many rows of short words: the keys fill several blocks.
  DEreDuzeroVaro many(nullptr);
  many.SetColCount(2);
  const int n = 120000;
  many.SetRowCount(n + 1);
  uint32_t seed = 7;
  const char16_t* syllables[] = {u"ka", u"Mo", u"ri", u"t\u00e9", u"su", u"na"};
  for (int r = 1; r <= n; ++r) {
    String w;
    for (int k = 0; k < 4; ++k) w += syllables[((seed = seed * 1664525u + 1013904223u) >> 8) % 6];
    many.SetCells(1, r, w);
  }
  many.OnGetFormat = g.OnGetFormat;
  many.Sort(1, sdAscending);
  for (int r = 1; r < n; ++r) ASSERT_LE(LocaleCompareStr(many.Cells(1, r), many.Cells(1, r + 1)), 0) << r;
}
namespace {

// The unsort. The sort cross-reference follows rows inserted and removed (a new row stands before
// the row it went in before; grouping's own rows leave it as it was), so that an unsort right
// after them (also the header's third click) puts the rows back as they stood, the hidden rows
// too; the next sort makes it anew. After an unsort the cross-reference names the rows as they
// then stand, so a second unsort moves nothing. UnSortedRowIndex gives the shown row that now
// holds the row that stood at the given row before the sort, and -1 while that row is hidden (as
// DisplRowOfReal does).

// The unsort puts every row back where it stood before the first sort, whatever moved it
// between the sorts: a swap, a move (by code or by the user's drag), a grouping undone.
TEST(AdvGridSort, TheUnsortFollowsRowsMovedBetweenSorts) {
  struct TCase {
    const char* What;
    void (*Between)(DEreDuzeroVaro& g);
  };
  const TCase cases[] = {
      {"SwapRows", [](DEreDuzeroVaro& g) { g.SwapRows(1, 4); }},
      {"MoveRow down", [](DEreDuzeroVaro& g) { g.MoveRow(1, 5); }},
      {"MoveRow up", [](DEreDuzeroVaro& g) { g.MoveRow(6, 2); }},
      {"MoveRow with a row hidden", [](DEreDuzeroVaro& g) {
         g.HideRow(3);
         g.MoveRow(1, 4);
         g.UnHideRowsAll();
       }},
      {"Group and UnGroup", [](DEreDuzeroVaro& g) {
         g.Group(2);
         g.UnGroup();
       }},
      {"Group with summaries and UnGroup", [](DEreDuzeroVaro& g) {
         g.Grouping()->SetSummary(true);
         g.Group(2);
         g.UnGroup();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    DEreDuzeroVaro g{nullptr};
    g.SetColCount(3);
    g.SetRowCount(7);
    const String values[] = {u"", u"d", u"b", u"f", u"a", u"e", u"b"};
    for (int r = 1; r < 7; ++r) {
      g.SetCells(1, r, u"r" + IntToStr(r));
      g.SetCells(2, r, values[r]);
    }
    g.Sort(2, sdAscending);
    c.Between(g);
    g.Sort(1, sdDescending);
    g.QUnSort();
    std::vector<String> rows;
    for (int r = 1; r < g.RowCount(); ++r) rows.push_back(g.Cells(1, r));
    EXPECT_EQ(rows, (std::vector<String>{u"r1", u"r2", u"r3", u"r4", u"r5", u"r6"}));
  }
}

// Rows c a f b e d in column 1 from row 1, sorted: a b c d e f.
void SixRowsSorted(DEreDuzeroVaro& g) {
  g.SetColCount(2);
  g.SetRowCount(7);
  const char16_t* texts[] = {u"c", u"a", u"f", u"b", u"e", u"d"};
  for (int r = 1; r < 7; ++r) g.SetCells(1, r, texts[r - 1]);
  g.Sort(1, sdAscending);
}

// The place now of the row that stood at a given row before the sort: its shown row, -1 while
// it is hidden, not the next shown row, whose text a caller reading Cells there would get.
TEST(AdvGridSort, UnSortedRowIndexOfAHiddenRowIsNone) {
  TGridForm f;
  DEreDuzeroVaro& g = *f.grid;
  SixRowsSorted(g);
  EXPECT_EQ(g.UnSortedRowIndex(1), 3);  // c
  g.HideRow(3);
  EXPECT_EQ(g.UnSortedRowIndex(1), -1);
  EXPECT_EQ(g.UnSortedRowIndex(5), 4);  // e, moved up by the hidden row
  EXPECT_EQ(g.Cells(1, 4), u"e");
  g.UnHideRowsAll();
  EXPECT_EQ(g.UnSortedRowIndex(1), 3);
}

// Rows inserted or removed after a sort: the unsort puts the others back in their order,
// and a new row stands before the row it went in before (past the last row: last), whether
// the rows came by code, by the Insert key or by a new row count.
TEST(AdvGridSort, TheUnsortFollowsRowsInsertedAndRemovedSinceTheSort) {
  struct TCase {
    const char* What;
    void (*Between)(TGridForm& f);
    std::vector<String> Unsorted;
  };
  const TCase cases[] = {
      {"RemoveRows", [](TGridForm& f) { f.grid->RemoveRows(3, 1); }, {u"a", u"f", u"b", u"e", u"d"}},
      {"RemoveRows of two", [](TGridForm& f) { f.grid->RemoveRows(4, 2); }, {u"c", u"a", u"f", u"b"}},
      {"InsertRows", [](TGridForm& f) { f.grid->InsertRows(4, 1); }, {u"c", u"a", u"f", u"b", u"e", u"", u"d"}},
      {"Insert key",
       [](TGridForm& f) {
         f.grid->Navigation()->SetAllowInsertRow(true);
         f.grid->SetFocus();
         f.grid->SetRow(1);
         SimulateKeyStroke(f.grid, VK_INSERT);
       },
       {u"c", u"", u"a", u"f", u"b", u"e", u"d"}},
      {"a row hidden, one removed, one inserted",
       [](TGridForm& f) {
         f.grid->HideRow(2);  // b
         f.grid->RemoveRows(1, 1);  // a
         f.grid->InsertRows(1, 1);  // before c
         f.grid->UnHideRowsAll();
       },
       {u"", u"c", u"f", u"b", u"e", u"d"}},
      {"a larger row count", [](TGridForm& f) { f.grid->SetRowCount(9); }, {u"c", u"a", u"f", u"b", u"e", u"d", u"", u""}},
      {"a smaller row count", [](TGridForm& f) { f.grid->SetRowCount(5); }, {u"c", u"a", u"b", u"d"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TGridForm f;
    DEreDuzeroVaro& g = *f.grid;
    SixRowsSorted(g);
    ASSERT_EQ(Column(g, 1), (std::vector<String>{u"a", u"b", u"c", u"d", u"e", u"f"}));
    c.Between(f);
    g.QUnSort();
    EXPECT_EQ(Column(g, 1), c.Unsorted);
    // The cross-reference is the identity again: another sort and unsort come back here.
    g.Sort(1, sdDescending);
    g.QUnSort();
    EXPECT_EQ(Column(g, 1), c.Unsorted);
  }
}

// The header's third click unsorts after rows came or went since its sorts as the unsort
// does: it does not take the cross-reference anew first, which would leave the rows as sorted.
TEST(AdvGridSort, TheThirdHeaderClickUnsortsAfterARowWasRemoved) {
  for (bool inserted : {false, true}) {
    SCOPED_TRACE(inserted ? "a row inserted" : "a row removed");
    TGridForm f;
    DEreDuzeroVaro& g = *f.grid;
    g.SetColCount(2);
    g.SetRowCount(7);
    const char16_t* texts[] = {u"c", u"a", u"f", u"b", u"e", u"d"};
    for (int r = 1; r < 7; ++r) g.SetCells(1, r, texts[r - 1]);
    g.SortSettings()->SetShow(true);
    g.SortSettings()->SetUndoSort(true);
    const TRect header = g.CellRect(1, 0);
    auto click = [&] {
      SimulateClick(&g, header.Left + 5, header.Top + 5);
      ProcessPendingEvents();
    };
    click();
    click();
    ASSERT_EQ(Column(g, 1), (std::vector<String>{u"f", u"e", u"d", u"c", u"b", u"a"}));
    if (inserted) g.InsertRows(4, 1);  // before c
    else g.RemoveRows(1, 1);           // f
    click();
    EXPECT_EQ(g.SortSettings()->Column(), -1);
    const std::vector<String> unsorted =
        inserted ? std::vector<String>{u"", u"c", u"a", u"f", u"b", u"e", u"d"} : std::vector<String>{u"c", u"a", u"b", u"e", u"d"};
    EXPECT_EQ(Column(g, 1), unsorted);
  }
}

// An unsort after rows came or went puts a hidden row back in its place too: shown again, it
// stands where it stood before the sort.
TEST(AdvGridSort, AnUnsortAfterARowWasRemovedPutsHiddenRowsBack) {
  TGridForm f;
  DEreDuzeroVaro& g = *f.grid;
  SixRowsSorted(g);
  g.HideRow(2);          // b
  g.RemoveRows(1, 1);    // a
  g.QUnSort();
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"c", u"f", u"e", u"d"}));
  g.UnHideRowsAll();
  EXPECT_EQ(Column(g, 1), (std::vector<String>{u"c", u"f", u"b", u"e", u"d"}));
}

// After an unsort that followed rows coming or going while a row was hidden, the rows stand in
// their unsorted order: with the row shown again, another unsort moves nothing, and a sort
// and its unsort come back to the same order.
TEST(AdvGridSort, AnUnsortLeavesTheOrderItMadeAsTheUnsortedOne) {
  TGridForm f;
  DEreDuzeroVaro& g = *f.grid;
  SixRowsSorted(g);
  g.InsertRows(4, 1);  // before d
  g.HideRow(2);        // b
  g.QUnSort();
  g.UnHideRowsAll();
  const std::vector<String> unsorted = Column(g, 1);
  ASSERT_EQ(unsorted.size(), 7u);
  g.QUnSort();
  EXPECT_EQ(Column(g, 1), unsorted);
  g.Sort(1, sdDescending);
  g.QUnSort();
  EXPECT_EQ(Column(g, 1), unsorted);
}

}  // namespace


// A load replaces the rows a sort ordered: the unsort after it leaves the file's rows in the
// file's order, in each format, instead of shuffling them by the order before the load.
TEST(AdvGridSort, AnUnsortAfterALoadKeepsTheFilesOrder) {
  TempFolder dir;
  const std::pair<const char*, std::function<void(DEreDuzeroVaro&, const String&, bool)>> formats[] = {
      {"csv", [](DEreDuzeroVaro& g, const String& f, bool Save) { Save ? g.SaveToCSV(f, true) : g.LoadFromCSV(f); }},
      {"grd", [](DEreDuzeroVaro& g, const String& f, bool Save) { Save ? g.SaveToFile(f, true) : g.LoadFromFile(f); }},
      {"cells", [](DEreDuzeroVaro& g, const String& f, bool Save) { Save ? g.SaveToBinFile(f) : g.LoadFromBinFile(f); }},
  };
  for (const auto& [name, trip] : formats) {
    const String file = dir.FileS(std::string("order.") + name);
    {
      DEreDuzeroVaro source{nullptr};
      source.SetColCount(2);
      source.SetRowCount(4);
      const char16_t* texts[] = {u"H", u"b", u"c", u"a"};
      for (int r = 0; r < 4; ++r) source.SetCells(1, r, texts[r]);
      trip(source, file, true);
    }
    DEreDuzeroVaro g{nullptr};
    g.SetColCount(2);
    g.SetRowCount(4);
    const char16_t* before[] = {u"H", u"3", u"1", u"2"};
    for (int r = 0; r < 4; ++r) g.SetCells(1, r, before[r]);
    g.Sort(1, sdAscending);
    trip(g, file, false);
    ASSERT_EQ(Column(g, 1), (std::vector<String>{u"b", u"c", u"a"})) << name;
    g.QUnSort();
    EXPECT_EQ(Column(g, 1), (std::vector<String>{u"b", u"c", u"a"})) << name;
  }
}

// A row hidden out of an area knows the area's shown rows by their first cell's record; once
// the row is back and the area split, that record stands for nothing. An area merged by hand
// later over that cell is the user's own: a sort moves it whole with its row.
TEST(AdvGridSort, AnAreaMergedOverACellOnceNotedByAHiddenRowTravelsWithItsRow) {
  DEreDuzeroVaro g{nullptr};
  g.SetColCount(4);
  g.SetRowCount(6);
  for (int r = 1; r <= 5; ++r) g.SetCells(0, r, IntToStr(6 - r));
  g.SortSettings()->SetAutoColumnMerge(true);
  g.MergeCells(1, 1, 1, 3);
  g.HideRow(5);  // stays hidden throughout
  g.HideRow(1);  // row 2's cell shows the area's rest meanwhile
  g.UnHideRow(1);
  ASSERT_EQ(g.CellSpan(1, 1), TPoint(0, 2));
  g.SplitCells(1, 1);
  g.MergeCells(1, 2, 3, 1);
  g.SetCells(1, 2, u"wide");
  g.Sort(0, sdAscending);  // keys 5 4 3 2: row 2 comes to row 3
  EXPECT_EQ(g.Cells(0, 3), u"4");
  EXPECT_EQ(g.CellSpan(1, 3), TPoint(2, 0));
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(g.Cells(c, 3), u"wide") << c;
}
