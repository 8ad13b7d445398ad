// The grid's typed row and column numbers: no kind turns into another but through the
// grid's converters, and the converters agree with the int face around hidden rows and columns.
#include <gtest/gtest.h>

#include <type_traits>

#include "grid/AdvGrid.h"
#include "platform/ui/Forms.h"
#include "testing/TestSupport.h"

// A shown row passed where a stored one is meant does not compile.
static_assert(!std::is_convertible_v<TDisplRow, TRealRow> && !std::is_convertible_v<TRealRow, TDisplRow>);
static_assert(!std::is_constructible_v<TRealRow, TDisplRow> && !std::is_constructible_v<TDisplRow, TRealRow>);
static_assert(!std::is_convertible_v<TDisplCol, TRealCol> && !std::is_constructible_v<TRealCol, TDisplCol>);
// Nor does a row where a column is meant, nor a bare int, either way.
static_assert(!std::is_constructible_v<TRealCol, TRealRow> && !std::is_constructible_v<TDisplRow, TDisplCol>);
static_assert(!std::is_convertible_v<int, TRealRow> && !std::is_convertible_v<int, TDisplCol>);
static_assert(!std::is_convertible_v<TRealRow, int> && !std::is_convertible_v<TDisplCol, int>);
// They cost what an int costs.
static_assert(sizeof(TRealRow) == sizeof(int) && std::is_trivially_copyable_v<TDisplCol>);

TEST(AdvGridIndex, TypedConvertersAgreeWithTheIntFaceAroundHiddenRowsAndColumns) {
  TForm form(nullptr);
  DEreDuzeroVaro* g = new DEreDuzeroVaro(&form);
  g->SetParent(&form);
  g->SetColCount(7);
  g->SetRowCount(9);
  g->HideColumns(1, 2);
  g->HideColumn(4);
  g->HideRows(2, 3);
  g->HideRow(6);
  form.Show();
  ProcessPendingEvents();

  for (int d = 0; d < g->RowCount(); ++d) {
    const TRealRow real = g->RealRowIndex(TDisplRow(d));
    EXPECT_EQ(real.Value(), g->RealRowIndex(d));
    EXPECT_FALSE(g->IsHiddenRow(real.Value())) << "display row " << d;
    EXPECT_EQ(g->DisplRowIndex(real), TDisplRow(d));
  }
  for (int d = 0; d < g->ColCount(); ++d) {
    const TRealCol real = g->RealColIndex(TDisplCol(d));
    EXPECT_EQ(real.Value(), g->RealColIndex(d));
    EXPECT_FALSE(g->IsHiddenColumn(real.Value())) << "display column " << d;
    EXPECT_EQ(g->DisplColIndex(real), TDisplCol(d));
  }
  // Steps and distances keep their kind.
  TDisplRow r(3);
  ++r;
  EXPECT_EQ(r - TDisplRow(1), 3);
  EXPECT_LT(TRealCol(2), TRealCol(2) + 1);
}
