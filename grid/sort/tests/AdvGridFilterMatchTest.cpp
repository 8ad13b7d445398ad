// Filtering with conditions read once per pass: a plain pattern keeps exactly the rows the
// whole condition language keeps, whatever its stars, quotes, case and the cells' blanks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "controls/VevAzez.h"
#include "grid/AdvGrid.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/rtl/SysUtils.h"

namespace {

const std::vector<String> kValues = {
    u"kamo", u"KAMO", u"xkamoy", u"ka", u"", u"  ka  ", u"mo ka", u"a*b", u"a?b", u"axb", u"abc", u"aXbYc",
    u"\u00C4pfel", u"\u00E4pfel", String(u"k\0a", 3), u"kak", u"moka", u"ka|mo", u" |kamo",
    PackWideText(u"\u3042kamo"), PackWideText(u"\u3061"),  // the last packed as "|\\0a", no #0 in it
    // Texts read eight units at a time: a "|" or #0 past the block a key is found in.
    u"0123456789 kamo", u"xxkaxxxxxxxxxx|y", String(u"kamo kamo\0 kamo", 15), u"\u00E4\u00E4\u00E4\u00E4\u00E4\u00E4\u00E4ka"};

// The rows (values) that a one-condition filter on column 1, reading the cells as Data, keeps.
std::vector<String> Kept(const String& Condition, bool CaseSensitive, TFilterCells Data) {
  DEreDuzeroVaro g(nullptr);
  g.SetColCount(2);
  g.SetRowCount(static_cast<int>(kValues.size()) + 1);
  for (size_t i = 0; i < kValues.size(); ++i) g.SetCells(1, static_cast<int>(i) + 1, kValues[i]);
  TFilterData* f = g.Filter()->Add();
  f->SetColumn(1);
  f->SetCondition(Condition);
  f->SetCaseSensitive(CaseSensitive);
  f->SetData(Data);
  g.SetFilterActive(true);
  std::vector<String> kept;
  for (int r = 1; r < g.RowCount(); ++r) kept.push_back(g.Cells(1, r));
  return kept;
}

}  // namespace

TEST(AdvGridFilterMatch, PlainPatternsKeepWhatTheConditionLanguageKeeps) {
  const char16_t* conditions[] = {u"*ka*", u"ka*",   u"*ka",     u"ka",        u"k?mo", u"*k*o",    u"\"*mo ka*\"",
                                  u"*",    u"**",    u"\"\"",    u"*\u00C4P*", u"a*b*c", u"?",      u"*a?b*",
                                  u"=ka",  u" ka ",  u"a\"*\"b", u"*K*A*",     u"k",    u"*kak*k*", u"*a"};
  for (const char16_t* c : conditions)
    for (bool cs : {false, true}) {
      SCOPED_TRACE(StringToUTF8(String(c)) + (cs ? " (case)" : ""));
      std::vector<String> expected;
      for (const String& v : kValues)
        if (MatchFilterCondition(c, UnpackWideText(Trim(v)), cs)) expected.push_back(v);  // a packed text unpacked
      // The shown texts and the stored ones (the narrowing's reading) alike.
      EXPECT_EQ(Kept(c, cs, fcVirtual), expected);
      EXPECT_EQ(Kept(c, cs, fcNormal), expected);
    }
}

TEST(AdvGridFilterMatch, PrefixSuffixAndWholeRowNarrowing) {
  DEreDuzeroVaro g(nullptr);
  g.SetColCount(3);
  g.SetRowCount(5);
  const char16_t* texts[] = {u"$12 EUR", u"$12", u"12 EUR EUR", u"\u00C4pfel"};
  for (int r = 1; r <= 4; ++r) {
    g.SetCells(1, r, texts[r - 1]);
    g.SetCells(2, r, u"row" + IntToStr(r));
  }
  // Prefix and suffix come off before the pattern (a suffix only where it first occurs at the end).
  TFilterData* f = g.Filter()->Add();
  f->SetColumn(1);
  f->SetPrefix(u"$");
  f->SetSuffix(u" EUR");
  f->SetCondition(u"12");
  g.SetFilterActive(true);
  EXPECT_EQ(g.RowCount(), 3);
  EXPECT_EQ(g.Cells(1, 1), u"$12 EUR");
  EXPECT_EQ(g.Cells(1, 2), u"$12");
  g.RemoveAllFilters();
  // A whole row ignores case, also beyond Latin letters.
  g.NarrowDown(u"\u00E4PF", -1);
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.Cells(2, 1), u"row4");
  g.NarrowDown(u"", -1);
  g.NarrowDown(u"W2", -1);
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.Cells(2, 1), u"row2");
}

// A filter on cells (not on their stored texts) tests what each cell shows: the text a display
// hook or a derived grid gives it, and a merged area's text in every cell of the area.
TEST(AdvGridFilterMatch, CellsAreTestedByTheTextTheyShow) {
  enum TCase { Hook, Derived, Merged };
  for (TCase c : {Hook, Derived, Merged}) {
    SCOPED_TRACE(static_cast<int>(c));
    std::unique_ptr<DEreDuzeroVaro> g = c == Derived ? std::make_unique<TShowingGrid>(nullptr) : std::make_unique<DEreDuzeroVaro>(nullptr);
    g->SetColCount(2);
    g->SetRowCount(7);
    const char16_t* texts[] = {u"kamo", u"shown", u"zz", u"kamo", u"zz", u"zz"};
    for (int r = 1; r <= 6; ++r) {
      g->SetCells(0, r, IntToStr(r));
      g->SetCells(1, r, texts[r - 1]);
    }
    if (c == Hook)
      g->OnGetDisplText = [](TObject*, int, int, String& Value) {
        if (Value == u"shown") Value = u"kamo";
      };
    // Rows 4 and 5 merged: row 5 shows row 4's text.
    if (c == Merged) g->MergeCells(1, 4, 1, 2);
    TFilterData* f = g->Filter()->Add();
    f->SetColumn(1);
    f->SetCondition(u"*ka*");
    g->SetFilterActive(true);
    std::vector<String> kept;
    for (int r = 1; r < g->RowCount(); ++r) kept.push_back(g->GridCells(0, r));
    const std::vector<String> expected = c == Merged ? std::vector<String>{u"1", u"4", u"5"} : std::vector<String>{u"1", u"2", u"4"};
    EXPECT_EQ(kept, expected);
  }
}
