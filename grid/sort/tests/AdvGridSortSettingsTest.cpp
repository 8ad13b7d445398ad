// The sort settings (their text form, the sort row check, copying) and the filter conditions.
#include <gtest/gtest.h>

#include "grid/AdvGrid.h"

// The text form is a direction letter then a column: "u-1" is ascending with no column; with
// IndexShow on it starts "i;" and lists each index entry the same way, AddIndex(1, true) giving
// "u1" and AddIndex(3, false) giving "d3".
TEST(AdvGridSortSettings, TextFormNamesTheColumnDirectionOrIndexes) {
  DEreDuzeroVaro g(nullptr);
  TSortSettings* s = g.SortSettings();
  EXPECT_EQ(s->SaveToString(), u"u-1");
  s->SetColumn(3);
  s->SetDirection(sdDescending);
  EXPECT_EQ(s->SaveToString(), u"d3");
  s->ToggleDirection();
  EXPECT_EQ(s->SaveToString(), u"u3");
  g.SortIndexes()->AddIndex(1, true);
  g.SortIndexes()->AddIndex(3, false);
  s->SetIndexShow(true);
  EXPECT_EQ(s->SaveToString(), u"i;u1;d3");
  s->Remove();
  EXPECT_EQ(s->Column(), -1);
  EXPECT_EQ(g.SortIndexes()->Count(), 0);
}

TEST(AdvGridSortSettings, SortRowMustLieInTheFixedRows) {
  DEreDuzeroVaro g(nullptr);
  // Row 1 is refused until SetFixedRows(2) makes it a fixed row.
  EXPECT_THROW(g.SortSettings()->SetRow(1), Exception);
  g.SetFixedRows(2);
  g.SortSettings()->SetRow(1);
  EXPECT_EQ(g.SortSettings()->Row(), 1);
}

TEST(AdvGridSortSettings, AssignKeepsTheTargetsCaseAndVirtualCellChoices) {
  DEreDuzeroVaro a(nullptr), b(nullptr);
  a.SortSettings()->SetColumn(2);
  a.SortSettings()->SetShow(true);
  a.SortSettings()->SetIgnoreCase(true);
  a.SortSettings()->SetSortOnVirtualCells(false);
  a.SortSettings()->SetHeaderColor(clRed);
  b.SortSettings()->Assign(a.SortSettings());
  EXPECT_EQ(b.SortSettings()->Column(), 2);
  EXPECT_TRUE(b.SortSettings()->Show());
  EXPECT_EQ(b.SortSettings()->HeaderColor(), clRed);
  // Assign copies the column, Show and HeaderColor, but b keeps its own IgnoreCase and
  // SortOnVirtualCells, which it never set.
  EXPECT_FALSE(b.SortSettings()->IgnoreCase());
  EXPECT_TRUE(b.SortSettings()->SortOnVirtualCells());
}

TEST(AdvGridFilter, ConditionsCombineAndAreFoundByColumn) {
  DEreDuzeroVaro g(nullptr);
  TFilter* f = g.Filter();
  TFilterData* first = f->Add();
  // Only the first entry has no operation; a later Add joins with foAND and Insert(0) gives
  // foSHORT.
  EXPECT_EQ(first->Operation(), foNONE);
  EXPECT_TRUE(first->CaseSensitive());
  EXPECT_EQ(first->Data(), fcVirtual);
  EXPECT_EQ(f->Add()->Operation(), foAND);
  EXPECT_EQ(f->Insert(0)->Operation(), foSHORT);
  EXPECT_EQ(f->Count(), 3);
  EXPECT_FALSE(f->HasFilter(4));
  // GetColFilter adds an entry for a column that has none and hands back that same entry next
  // time.
  TFilterData* c4 = f->GetColFilter(4);
  EXPECT_EQ(c4->Column(), 4);
  EXPECT_EQ(f->GetColFilter(4), c4);
  f->Items(1)->SetColumn(4);
  // Two entries now name column 4, and both go: four entries become two.
  f->RemoveColumnFilter(4);
  EXPECT_FALSE(f->HasFilter(4));
  EXPECT_EQ(f->Count(), 2);
  // Another grid copies the conditions.
  first->SetCondition(u">5");
  DEreDuzeroVaro h(nullptr);
  h.Assign(&g);
  ASSERT_EQ(h.Filter()->Count(), 2);
  EXPECT_EQ(h.Filter()->Items(0)->Condition(), u">5");
}

TEST(AdvGridFilter, RowsMatchTheConditionsInTheirOrder) {
  DEreDuzeroVaro g(nullptr);
  g.SetRowCount(4);
  g.SetCells(1, 1, u"Alpha");
  g.SetCells(2, 1, u"12");
  g.SetCells(1, 2, u"beta");
  g.SetCells(2, 2, u"3");
  g.SetCells(1, 3, u"<b>Alpha</b>");
  TFilterData* a = g.Filter()->Add();
  a->SetColumn(1);
  a->SetCondition(u"A*");
  EXPECT_TRUE(g.RowMatchesFilter(1));
  EXPECT_FALSE(g.RowMatchesFilter(2));
  a->SetCaseSensitive(false);
  a->SetCondition(u"b*");
  EXPECT_TRUE(g.RowMatchesFilter(2));
  // Tags count unless the stripped text is tested.
  a->SetCondition(u"alpha");
  EXPECT_FALSE(g.RowMatchesFilter(3));
  a->SetData(fcStripHTML);
  EXPECT_TRUE(g.RowMatchesFilter(3));
  // A second condition joined by and, then by or.
  a->SetData(fcVirtual);
  TFilterData* b = g.Filter()->Add();
  b->SetColumn(2);
  b->SetCondition(u">5");
  // Row 1 passes only while both hold: "alpha" without case, and 12 above 5; at 4 it fails.
  EXPECT_TRUE(g.RowMatchesFilter(1));
  g.SetCells(2, 1, u"4");
  EXPECT_FALSE(g.RowMatchesFilter(1));
  b->SetOperation(foOR);
  a->SetCondition(u"beta");
  // Joined by or, row 2 passes on "beta" although its 3 fails ">5".
  EXPECT_TRUE(g.RowMatchesFilter(2));
  // Whole rows are searched as plain text; the custom event has the last word.
  g.Filter()->Clear();
  TFilterData* r = g.Filter()->Add();
  r->SetData(fcRow);
  r->SetCondition(u"ETA");
  // "ETA" finds "beta" although the entry is case sensitive by default: the whole-row search
  // ignores case.
  EXPECT_TRUE(g.RowMatchesFilter(2));
  EXPECT_FALSE(g.RowMatchesFilter(1));
  // The event gets the filter's verdict in Accept and may change it; here it lets row 1 through.
  g.OnCustomFilter = [](TObject*, int ARow, bool& Accept) { Accept = Accept || ARow == 1; };
  EXPECT_TRUE(g.RowMatchesFilter(1));
}
