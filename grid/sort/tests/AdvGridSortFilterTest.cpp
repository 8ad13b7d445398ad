// Filtering: levels of hidden rows, narrowing while typing and picks of the filter drop-down.
//
// What a filter does with the rows it leaves. Filters read their conditions once per ApplyFilter
// (TPreparedFilter); a plain pattern is matched in place on the trimmed text, case ignored unit by
// unit without an upper-cased copy (FindUpperText, SameUpperText in platform/rtl/SysUtils.h; only
// a wildcard pattern over text past ASCII goes through one upper-cased copy), any other through
// the condition language (AdvGridFilterMatch). A whole-row condition (fcRow, and NarrowDown over
// column -1) tests the texts the row shows: every shown column, none hidden.
//
// A filter that leaves no data row takes the base grid's fixed rows down with the rows (the base
// grid needs a row below its fixed ones); the grid's FixedRows still answers the header rows the
// filter left, so they stay fixed (not editable, pasted into, cut or removed, and not tested by a
// further level) until the rows come back. Hiding every data row (HideRows), removing it or a load
// of a file that holds the header rows alone takes them down the same way, and FixedRows answers
// the header rows asked for (FFixedRowsMin) all the same; they are laid out again once rows stand
// below them (NoteHeaderRows). With no fixed row, a level whose condition every shown row fails
// hides none (the grid keeps a row) and still counts as a level. A row added at the end while the
// footer row shows over the header (no data row left) goes in below the header.
//
// A header's filter list of a column of numbers lists them by value (AdvGridDropList). FilterRow
// hides a failing row as HideRow does, on no filter level: the row stays hidden when the filters
// go (RemoveAllFilters, FilterActive off), until it is shown by hand.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/ui/Clipbrd.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A grid with a header row and rows 1..N holding "row<i>" in column 0 and the given texts in
// column 1.
void Fill(DEreDuzeroVaro& g, const std::vector<String>& Texts) {
  g.SetColCount(3);
  g.SetRowCount(static_cast<int>(Texts.size()) + 1);
  for (size_t i = 0; i < Texts.size(); ++i) {
    g.SetCells(0, static_cast<int>(i) + 1, u"row" + IntToStr(static_cast<int>(i) + 1));
    g.SetCells(1, static_cast<int>(i) + 1, Texts[i]);
  }
}

std::vector<String> Shown(DEreDuzeroVaro& g, int ACol = 1) {
  std::vector<String> v;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) v.push_back(g.Cells(ACol, r));
  return v;
}

}  // namespace

TEST(AdvGridSortFilter, LevelsStackAndComeOffOneByOne) {
  DEreDuzeroVaro g(nullptr);
  Fill(g, {u"1", u"7", u"3", u"9", u"6"});
  TFilterData* f = g.Filter()->Add();
  f->SetColumn(1);
  f->SetCondition(u">5");
  g.SetFilterActive(true);
  EXPECT_EQ(Shown(g), (std::vector<String>{u"7", u"9", u"6"}));
  EXPECT_EQ(g.FilterLevel(), 1);
  f->SetCondition(u"<8");
  g.ApplyFilter();
  EXPECT_EQ(Shown(g), (std::vector<String>{u"7", u"6"}));
  EXPECT_EQ(g.FilterLevel(), 2);
  EXPECT_FALSE(g.RemoveLastFilter());
  EXPECT_EQ(Shown(g), (std::vector<String>{u"7", u"9", u"6"}));
  g.ApplyFilter();
  g.RemoveAllFilters();
  EXPECT_EQ(Shown(g), (std::vector<String>{u"1", u"7", u"3", u"9", u"6"}));
  EXPECT_EQ(g.FilterLevel(), 0);
  EXPECT_FALSE(g.RemoveLastFilter());
  // With no level, removing all filters empties the conditions.
  EXPECT_EQ(g.Filter()->Count(), 1);
  g.RemoveAllFilters();
  EXPECT_EQ(g.Filter()->Count(), 0);
}

TEST(AdvGridSortFilter, AnEmptyFilterOpensALevelAndHidesNothing) {
  DEreDuzeroVaro g(nullptr);
  Fill(g, {u"a", u"b"});
  g.SetFilterActive(true);
  EXPECT_EQ(g.FilterLevel(), 1);
  EXPECT_EQ(Shown(g).size(), 2u);
  g.SetFilterActive(false);
  EXPECT_EQ(g.FilterLevel(), 0);
  // A condition with an empty text matches every row.
  g.Filter()->Add()->SetColumn(1);
  g.SetFilterActive(true);
  EXPECT_EQ(Shown(g).size(), 2u);
}

TEST(AdvGridSortFilter, FilterRowHidesOneRowByItsRealIndex) {
  DEreDuzeroVaro g(nullptr);
  Fill(g, {u"a", u"b", u"c", u"b"});
  TFilterData* f = g.Filter()->Add();
  f->SetColumn(1);
  f->SetCondition(u"b");
  g.HideRow(2);   // "b"
  g.FilterRow(3);  // "c" fails
  g.FilterRow(4);  // "b" passes
  EXPECT_EQ(Shown(g), (std::vector<String>{u"a", u"b"}));
  EXPECT_TRUE(g.IsHiddenRow(3));
  // A row FilterRow hid is hidden as by hand: no filter taken off shows it.
  g.SetFilterActive(true);
  g.SetFilterActive(false);
  g.RemoveAllFilters();
  EXPECT_TRUE(g.IsHiddenRow(3));
  EXPECT_EQ(Shown(g), (std::vector<String>{u"a", u"b"}));
}

// Taking a filter off shows the rows it hid and no other: a row hidden by hand or under a
// contracted node, before the filter or while it is on, stays hidden however the filter goes.
TEST(AdvGridSortFilter, TakingAFilterOffLeavesRowsHiddenByHandHidden) {
  struct TCase {
    const char* Name;
    bool HideWhileFiltered;
    void (*Clear)(DEreDuzeroVaro&);
  };
  const TCase cases[] = {
      {"FilterActive off", false, [](DEreDuzeroVaro& g) { g.SetFilterActive(false); }},
      {"RemoveLastFilter", false, [](DEreDuzeroVaro& g) { g.RemoveLastFilter(); }},
      {"RemoveAllFilters", false, [](DEreDuzeroVaro& g) { g.RemoveAllFilters(); }},
      {"hidden while filtered", true, [](DEreDuzeroVaro& g) { g.RemoveAllFilters(); }},
      {"two levels", true,
       [](DEreDuzeroVaro& g) {
         g.ApplyFilter();
         g.RemoveLastFilter();
         g.RemoveLastFilter();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    DEreDuzeroVaro g(nullptr);
    Fill(g, {u"a", u"b", u"a", u"b", u"a", u"a", u"a"});
    // Rows 5-7: a node over three rows, contracted.
    g.AddNode(5, 3);
    g.ContractNode(5);
    if (!c.HideWhileFiltered) g.HideRow(3);
    TFilterData* f = g.Filter()->Add();
    f->SetColumn(1);
    f->SetCondition(u"a");
    g.SetFilterActive(true);
    if (c.HideWhileFiltered) g.HideRow(3);
    EXPECT_EQ(Shown(g, 0), (std::vector<String>{u"row1", u"row5"}));
    c.Clear(g);
    EXPECT_EQ(g.FilterLevel(), 0);
    EXPECT_EQ(Shown(g, 0), (std::vector<String>{u"row1", u"row2", u"row4", u"row5"}));
    EXPECT_TRUE(g.IsHiddenRow(3));
    EXPECT_TRUE(g.IsHiddenRow(6));
    EXPECT_TRUE(g.IsHiddenRow(7));
    // The rows come back with their texts when shown.
    g.UnHideRowsAll();
    EXPECT_EQ(Shown(g), (std::vector<String>{u"a", u"b", u"a", u"b", u"a", u"a", u"a"}));
  }
}

TEST(AdvGridSortFilter, ProgressIsReportedUpToTheEnd) {
  DEreDuzeroVaro g(nullptr);
  std::vector<String> texts;
  for (int i = 0; i < 400; ++i) texts.push_back(IntToStr(i));
  Fill(g, texts);
  std::vector<int> seen;
  g.OnFilterProgress = [&seen](TObject*, int16_t p) { seen.push_back(p); };
  g.SetFilterActive(true);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 100);
  EXPECT_LE(seen.size(), 102u);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]);
}

TEST(AdvGridSortFilter, NarrowDownStacksALevelPerTypedCharacter) {
  DEreDuzeroVaro g(nullptr);
  Fill(g, {u"Apple", u"apricot", u"banana", u"grape", u"xa by", u"ab"});
  g.NarrowDown(u"a", 1);
  EXPECT_EQ(g.FilterLevel(), 1);
  g.NarrowDown(u"ap", 1);
  g.NarrowDown(u"apr", 1);
  EXPECT_EQ(g.FilterLevel(), 3);
  EXPECT_EQ(Shown(g), (std::vector<String>{u"apricot"}));
  g.NarrowDown(u"ap", 1);  // erased: only the last level goes
  EXPECT_EQ(g.FilterLevel(), 2);
  EXPECT_EQ(Shown(g), (std::vector<String>{u"Apple", u"apricot", u"grape"}));
  g.NarrowDown(u"", 1);
  EXPECT_EQ(g.FilterLevel(), 0);
  EXPECT_EQ(Shown(g).size(), 6u);
  // A blank is matched as typed.
  g.NarrowDown(u"a b", 1);
  EXPECT_EQ(Shown(g), (std::vector<String>{u"xa by"}));
  // Column -1 searches whole rows.
  g.NarrowDown(u"ROW6", -1);
  EXPECT_EQ(Shown(g), (std::vector<String>{u"ab"}));
  EXPECT_EQ(g.LastFilter(), u"ROW6");
}

// A whole-row filter and narrowing over whole rows match what a row shows: every shown column,
// the last one too while a column left of it is hidden, and not the text of a hidden column.
TEST(AdvGridSortFilter, WholeRowMatchesTestEveryShownColumnAndNoHiddenOne) {
  for (bool narrow : {false, true}) {
    SCOPED_TRACE(narrow ? "NarrowDown" : "fcRow filter");
    DEreDuzeroVaro g(nullptr);
    Fill(g, {u"p", u"q", u"r"});
    g.SetColCount(4);
    g.SetCells(3, 1, u"xkeyx");  // the last column of row 1
    g.SetCells(2, 2, u"key");    // row 2 holds it only in a hidden column
    g.HideColumn(2);
    if (narrow) {
      g.NarrowDown(u"key", -1);
    } else {
      TFilterData* f = g.Filter()->Add();
      f->SetData(fcRow);
      f->SetCondition(u"KEY");
      g.SetFilterActive(true);
    }
    EXPECT_EQ(Shown(g), (std::vector<String>{u"p"}));
  }
}

// Narrowing over an area merged down column 0 (rows 2-5, "row2" its text): a level that hides
// some of its rows leaves the rest merged, a level hiding the rest takes them all, and each
// level erased brings the area back as it was then, whole once no level is left.
namespace {

// Narrows a grid filled with {"a", "ab", "x", "abc", "ab", "a"} whose rows 2..4 form one area in
// column 0 down to nothing and back: the area is cut to the rows left shown and whole again.
void NarrowAroundTheArea(DEreDuzeroVaro& g) {
  struct TStep {
    String Typed;
    std::vector<String> Rows;
    int AreaRow;     // the shown row of the area's first cell, -1 when none is shown
    int AreaHeight;  // its rows shown
  };
  const std::vector<TStep> steps = {
      {u"a", {u"a", u"ab", u"abc", u"ab", u"a"}, 2, 3},  // "x" leaves the area
      {u"ab", {u"ab", u"abc", u"ab"}, 1, 3},
      {u"abc", {u"abc"}, 1, 1},  // one row of the area left: merged no more
      {u"abcd", {}, -1, 0},
      {u"abc", {u"abc"}, 1, 1},
      {u"ab", {u"ab", u"abc", u"ab"}, 1, 3},
      {u"a", {u"a", u"ab", u"abc", u"ab", u"a"}, 2, 3},
      {u"", {u"a", u"ab", u"x", u"abc", u"ab", u"a"}, 2, 4},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Typed.empty() ? std::string("(none)") : std::string(step.Typed.begin(), step.Typed.end()));
    g.NarrowDown(step.Typed, 1);
    EXPECT_EQ(Shown(g), step.Rows);
    if (step.AreaRow < 0) continue;
    EXPECT_EQ(g.Cells(0, step.AreaRow), u"row2");
    EXPECT_EQ(g.CellSpan(0, step.AreaRow).Y, step.AreaHeight - 1);
    EXPECT_TRUE(g.IsBaseCell(0, step.AreaRow));
  }
  EXPECT_EQ(g.CellSpan(0, 2), TPoint(0, 3));
}

}  // namespace

TEST(AdvGridSortFilter, NarrowDownKeepsAnAreaMergedOverTheRowsItCuts) {
  DEreDuzeroVaro g(nullptr);
  Fill(g, {u"a", u"ab", u"x", u"abc", u"ab", u"a"});
  g.MergeCells(0, 2, 1, 4);
  NarrowAroundTheArea(g);
}

// An area can also arrive as cell records moved over from another grid: the grid that takes
// them holds a merged area from then on, as one merged in place does.
TEST(AdvGridSortFilter, AnAreaWhoseRecordsCameFromAnotherGridIsCutLikeOneMergedInPlace) {
  DEreDuzeroVaro from(nullptr), g(nullptr);
  Fill(from, {u"a", u"ab", u"x", u"abc", u"ab", u"a"});
  from.MergeCells(0, 2, 1, 4);
  Fill(g, {u"a", u"ab", u"x", u"abc", u"ab", u"a"});
  for (int r = 2; r <= 5; ++r) g.SetCellProperties(0, r, from.GetCellProperties(0, r));
  ASSERT_EQ(g.CellSpan(0, 2), TPoint(0, 3));
  NarrowAroundTheArea(g);
}

TEST(AdvGridSortFilter, NodeRowsStayWithNormalCellsOnly) {
  DEreDuzeroVaro g(nullptr);
  Fill(g, {u"node", u"x", u"y"});
  // Until a cell holds a graphic the filter takes no row for a node without looking.
  g.SetObjects(0, 2, &g);
  EXPECT_FALSE(g.GraphicsHeld());
  g.CreateCellGraphic(0, 1)->SetCellType(ctNode);
  EXPECT_TRUE(g.GraphicsHeld());
  TFilterData* f = g.Filter()->Add();
  f->SetColumn(1);
  f->SetCondition(u"y");
  g.SetFilterActive(true);
  EXPECT_EQ(Shown(g), (std::vector<String>{u"node", u"y"}));
  g.SetFilterActive(false);
  g.SetFilterNormalCellsOnly(false);
  g.SetFilterActive(true);
  EXPECT_EQ(Shown(g), (std::vector<String>{u"y"}));
}

TEST(AdvGridSortFilter, ManyStarsOnLongTextsStayFast) {
  DEreDuzeroVaro g(nullptr);
  const String longText(20000, u'a');
  Fill(g, {longText, longText + u"b", u"ab"});
  TFilterData* f = g.Filter()->Add();
  f->SetColumn(1);
  String stars;
  for (int i = 0; i < 30; ++i) stars += u"*a";
  f->SetCondition(stars + u"*b");
  g.SetFilterActive(true);
  EXPECT_EQ(Shown(g).size(), 1u);
}

TEST(AdvGridSortFilter, APickInTheDropDownBecomesTheColumnsCondition) {
  DEreDuzeroVaro g(nullptr);
  Fill(g, {u"b", u"a", u"b", u"c"});
  g.SetFilterDropDownAuto(true);
  int done = 0;
  g.OnFilterDone = [&done](TObject*) { ++done; };
  String friendly;
  g.OnFilterSelect = [&friendly](TObject*, int Column, int, const String& Name, String& Condition) {
    EXPECT_EQ(Column, 1);
    friendly = Name;
    (void)Condition;
  };
  g.SetFilterCol(1);
  g.FilterSelect(2);  // "(All)", "a", "b", "c"
  EXPECT_EQ(friendly, u"b");
  EXPECT_EQ(Shown(g), (std::vector<String>{u"b", u"b"}));
  EXPECT_EQ(g.FilterCol(), -1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(g.Filter()->GetColFilter(1)->Condition(), u"b");
  // "(All)" removes the column's condition and shows every row.
  g.SetFilterCol(1);
  g.FilterSelect(0);
  EXPECT_FALSE(g.Filter()->HasFilter(1));
  EXPECT_EQ(Shown(g).size(), 4u);
  // An index past the list changes nothing.
  g.SetFilterCol(1);
  g.FilterSelect(9);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(g.FilterCol(), -1);
}

TEST(AdvGridSortFilter, DropDownRowMustLieInTheFixedRows) {
  DEreDuzeroVaro g(nullptr);
  g.SetFilterDropDownRow(1);
  EXPECT_EQ(g.FilterDropDownRow(), 0);
  g.SetFixedRows(2);
  g.SetFilterDropDownRow(1);
  EXPECT_EQ(g.FilterDropDownRow(), 1);
}

TEST(AdvGridSortFilter, AChangeOfAFilterGlyphBitmapItselfIsReported) {
  TFilterDropDown d;
  int changes = 0;
  d.OnChange = [&](TObject*) { ++changes; };
  d.Glyph()->SetSize(12, 12);
  EXPECT_GE(changes, 1) << "a resized glyph";
  changes = 0;
  d.GlyphActive()->SetSize(12, 12);
  d.GlyphActive()->Canvas()->Brush()->SetColor(clRed);
  d.GlyphActive()->Canvas()->FillRect(TRect(0, 0, 12, 12));
  EXPECT_GE(changes, 2) << "a glyph drawn on";
  changes = 0;
  TBitmap other(4, 4);
  d.SetGlyph(&other);
  EXPECT_EQ(changes, 1) << "a copied glyph, reported once";
}

TEST(AdvGridSortFilter, AHugeConditionFiltersWithAClearResult) {
  auto repeat = [](const String& Unit, size_t Length) {
    String s;
    while (s.size() + Unit.size() <= Length) s += Unit;
    return s;
  };
  const String longText(100000, u'x');
  // Conditions of 100,000 characters and the texts of the rows each shows (none: the header
  // row alone); none may take more than a moment, however many parts or groups it has.
  struct TCase {
    const char* Name;
    String Condition;
    bool CaseSensitive;
    std::vector<String> Shown;
  } cases[] = {
      {"one long literal", longText, true, {longText}},
      {"only stars", String(100000, u'*'), true, {u"a", longText, u"b", u"A"}},
      {"a long text between stars", u"*" + String(99998, u'x') + u"*", true, {longText}},
      {"stars and letters", repeat(u"*x", 100000) + u"y", true, {}},
      {"many alternatives", repeat(u"c|", 99998) + u"b", true, {u"b"}},
      {"many alternatives without case", repeat(u"c|", 99998) + u"a", false, {u"a", u"A"}},
      {"many conjunctions", repeat(u"x*&", 99999) + u"*", true, {longText}},
      {"many groups", repeat(u"(c)|", 99996) + u"(b)", true, {u"b"}},
      {"groups nested too deep", String(50000, u'(') + u"a" + String(50000, u')'), true, {}},
      {"a group never closed", String(100000, u'('), true, {}},
      {"many negations", String(99999, u'!') + u"a", true, {longText, u"b", u"A"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    DEreDuzeroVaro g(nullptr);
    Fill(g, {u"a", longText, u"b", u"A"});
    TFilterData* f = g.Filter()->Add();
    f->SetColumn(1);
    f->SetCondition(c.Condition);
    f->SetCaseSensitive(c.CaseSensitive);
    g.SetFilterActive(true);
    EXPECT_EQ(Shown(g), c.Shown);
    g.SetFilterActive(false);
    EXPECT_EQ(Shown(g).size(), 4u);
  }
}

// A filter that leaves no data row leaves the header row alone: a click on a caption and the
// keys a user types there (a letter, the clipboard's keys, Delete) change no caption, and the
// header is the grid's fixed row again when the filter goes. Filtered by a condition and by
// typing past every match.
TEST(AdvGridSortFilter, AFilterLeavingNoRowKeepsTheHeaderRowFixed) {
  const std::vector<std::function<void(DEreDuzeroVaro&)>> filters{
      [](DEreDuzeroVaro& g) {
        TFilterData* f = g.Filter()->Add();
        f->SetColumn(1);
        f->SetCondition(u"nothing");
        g.SetFilterActive(true);
      },
      [](DEreDuzeroVaro& g) {
        g.NarrowDown(u"q", 1);
        g.NarrowDown(u"qq", 1);
      }};
  for (size_t k = 0; k < filters.size(); ++k) {
    SCOPED_TRACE(k);
    TGridForm f;
    DEreDuzeroVaro& g = *f.grid;
    Fill(g, {u"a", u"b", u"c"});
    g.SetCells(1, 0, u"Caption");
    g.SetOptions(g.Options() + goEditing);
    g.Navigation()->SetAllowClipboardShortCuts(true);
    g.Navigation()->SetAllowDeleteRow(true);
    g.SetFocus();
    ProcessPendingEvents();
    filters[k](g);
    ASSERT_EQ(g.RowCount(), 1);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_FALSE(g.IsEditable(1, 0));
    const TRect r = g.CellRect(1, 0);
    SimulateClick(&g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    SimulateChar(&g, u'X');
    SimulateKeyStroke(&g, VK_RETURN);
    ProcessPendingEvents();
    EXPECT_EQ(g.Cells(1, 0), u"Caption");
    EXPECT_FALSE(g.EditorMode());
    Clipboard()->SetAsText(u"pasted");
    SimulateKeyStroke(&g, 'V', TShiftState{ssCtrl});
    SimulateKeyStroke(&g, 'X', TShiftState{ssCtrl});
    SimulateKeyStroke(&g, VK_DELETE);
    ProcessPendingEvents();
    EXPECT_EQ(g.Cells(1, 0), u"Caption");
    EXPECT_EQ(g.RowCount(), 1);
    if (k == 0) g.SetFilterActive(false);
    else g.NarrowDown(u"", 1);
    EXPECT_EQ(g.RowCount(), 4);
    EXPECT_EQ(g.TCustomGrid::FixedRows(), 1);
    EXPECT_EQ(g.Cells(1, 0), u"Caption");
    EXPECT_EQ(Shown(g), (std::vector<String>{u"a", u"b", u"c"}));
  }
}

// A row that comes back while a filter left no data row (shown by hand or inserted) makes the
// header the laid-out fixed row again: it stays in place and a click on it is a header click.
TEST(AdvGridSortFilter, ARowBackUnderAFilterLeavingNoRowHasTheHeaderFixedAgain) {
  // The footer row shown over the header (the last row left) does not push the header down.
  const std::vector<std::function<void(DEreDuzeroVaro&)>> back{
      [](DEreDuzeroVaro& g) { g.UnHideRow(2); },
      [](DEreDuzeroVaro& g) { g.InsertRows(1, 1); },
      [](DEreDuzeroVaro& g) {
        g.FloatingFooter()->SetVisible(true);
        g.InsertRows(g.RowCount(), 1);
      },
      [](DEreDuzeroVaro& g) {
        g.FloatingFooter()->SetVisible(true);
        g.AddRow();
      }};
  for (size_t k = 0; k < back.size(); ++k) {
    SCOPED_TRACE(k);
    TGridForm f;
    DEreDuzeroVaro& g = *f.grid;
    Fill(g, {u"a", u"b", u"c"});
    g.SetCells(1, 0, u"Caption");
    g.SetOptions(g.Options() + goEditing);
    TFilterData* filter = g.Filter()->Add();
    filter->SetColumn(1);
    filter->SetCondition(u"nothing");
    g.SetFilterActive(true);
    ASSERT_EQ(g.RowCount(), 1);
    back[k](g);
    ASSERT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.TCustomGrid::FixedRows(), 1);
    const TRect r = g.CellRect(1, 0);
    SimulateClick(&g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    ProcessPendingEvents();
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Cells(1, 0), u"Caption");
    g.SetFilterActive(false);
    EXPECT_EQ(g.TCustomGrid::FixedRows(), 1);
    EXPECT_EQ(g.Cells(1, 0), u"Caption");
  }
}

// With no fixed row, a level whose condition every shown row fails hides none (the grid keeps
// a row) but is a level all the same: taking it off leaves the level below it in place.
TEST(AdvGridSortFilter, ALevelThatWouldHideEveryRowHidesNoneAndStillCounts) {
  DEreDuzeroVaro g(nullptr);
  Fill(g, {u"a", u"b"});
  g.SetFixedRows(0);
  TFilterData* f = g.Filter()->Add();
  f->SetColumn(1);
  f->SetCondition(u"a|b");
  g.SetFilterActive(true);
  ASSERT_EQ(g.RowCount(), 2);
  f->SetCondition(u"nothing");
  g.ApplyFilter();
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.FilterLevel(), 2);
  g.RemoveLastFilter();
  EXPECT_EQ(g.FilterLevel(), 1);
  EXPECT_EQ(Shown(g), (std::vector<String>{u"a", u"b"}));
}

// With the floating footer shown, a row inserted while a filter left no data row goes between
// the header and the footer row: the header keeps its texts, and so does every row when the
// filter goes.
TEST(AdvGridSortFilter, ARowInsertedUnderAFilterLeavingNoRowKeepsTheHeaderAboveAFooter) {
  for (bool footerFirst : {true, false}) for (bool add : {false, true}) {
    SCOPED_TRACE(testing::Message() << (footerFirst ? "footer shown before the filter" : "footer shown under the filter")
                                    << (add ? ", AddRow" : ", InsertRows"));
    TGridForm f;
    DEreDuzeroVaro& g = *f.grid;
    Fill(g, {u"a", u"b", u"c"});
    g.SetCells(1, 0, u"Caption");
    if (footerFirst) g.FloatingFooter()->SetVisible(true);
    TFilterData* filter = g.Filter()->Add();
    filter->SetColumn(1);
    filter->SetCondition(u"nothing");
    g.SetFilterActive(true);
    if (!footerFirst) g.FloatingFooter()->SetVisible(true);
    if (add) g.AddRow();
    else g.InsertRows(1, 1);
    EXPECT_EQ(g.Cells(1, 0), u"Caption");
    EXPECT_EQ(g.FixedRows(), 1);
    g.SetFilterActive(false);
    EXPECT_EQ(g.Cells(1, 0), u"Caption");
  }
}
