// The string grid's content sizing: columns to their widest cell, rows to their tallest, the
// bounds, grow-only sizing, merged and hidden columns, fixed cells in their own font, graphics.
#include <gtest/gtest.h>

#include <functional>

#include "grid/AdvGrid.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/ui/MeasureCanvas.h"

namespace {

// A grid of 4 columns x 6 rows (one fixed row and column) with short texts and one long text
// per column, so that each column has a known widest text.
struct TSizeGrid : TGridForm {
  TSizeGrid() {
    grid->SetColCount(4);
    grid->SetRowCount(6);
    for (int r = 1; r < 6; ++r)
      for (int c = 1; c < 4; ++c) grid->SetCells(c, r, u"ab");
    grid->SetCells(1, 3, u"a rather long text");
    grid->SetCells(2, 4, u"WWWWWWWW");
    grid->SetCells(3, 2, u"mid text");
  }
  // The text's width in the font (the grid's own font when none).
  int TextW(const String& S, TFont* Font = nullptr) {
    TMeasureCanvas c(grid->Canvas());
    c->Font()->Assign(Font ? Font : grid->Font());
    return c->TextWidth(S);
  }
  int LineH(TFont* Font = nullptr) {
    TMeasureCanvas c(grid->Canvas());
    c->Font()->Assign(Font ? Font : grid->Font());
    return c->TextHeight(u"gh");
  }
  // The width of a column whose widest text is S: margins (2 x XYOffset.X), lines, 2.
  int WidthFor(const String& S, TFont* Font = nullptr) {
    return 2 * grid->XYOffset().X + TextW(S, Font) + 2 * grid->GridLineWidth() + 2;
  }
};

}  // namespace

TEST(AdvGridAutoSize, ColumnTakesItsWidestTextWithMarginsAndBounds) {
  struct Case {
    const char* Name;
    bool GrowOnly;
    int Start, Min, Max, Padding;
    int Expect;  // -1: the content width (+ padding); other: exact
  };
  TSizeGrid probe;
  const int content = probe.WidthFor(u"a rather long text");
  const Case cases[] = {
      {"shrinks a wide column", false, 400, 0, 0, 0, -1},
      {"grows a narrow column", false, 5, 0, 0, 0, -1},
      {"grow-only keeps a wider column", true, 400, 0, 0, 0, 400},
      {"grow-only still grows", true, 5, 0, 0, 0, -1},
      {"bounded above", false, 5, 0, 40, 0, 40},
      {"bounded below", false, 5, content + 30, 0, 0, content + 30},
      {"equal bounds are no bound", false, 5, 50, 50, 0, -1},
      {"padding added", false, 5, 0, 0, 7, -1},
      {"padding bounded", false, 5, 0, content + 3, 7, content + 3},
  };
  for (const Case& c : cases) {
    TSizeGrid f;
    f.grid->SetColWidths(1, c.Start);
    f.grid->SetSizeGrowOnly(c.GrowOnly);
    f.grid->SetMinColWidth(c.Min);
    f.grid->SetMaxColWidth(c.Max);
    f.grid->AutoSizeCol(1, c.Padding);
    EXPECT_EQ(f.grid->ColWidths(1), c.Expect < 0 ? content + c.Padding : c.Expect) << c.Name;
  }
}

TEST(AdvGridAutoSize, ColumnsLeaveFixedColumnsAndAddPaddingToEachSizedOne) {
  TSizeGrid f;
  f.grid->SetColWidths(0, 33);
  f.grid->SetMaxColWidth(f.WidthFor(u"mid text") + 4);
  f.grid->AutoSizeColumns(false, 4);
  EXPECT_EQ(f.grid->ColWidths(0), 33);
  EXPECT_EQ(f.grid->ColWidths(1), f.WidthFor(u"mid text") + 4);  // its own width is above the bound
  EXPECT_EQ(f.grid->ColWidths(3), f.WidthFor(u"mid text") + 4);

  f.grid->SetMaxColWidth(0);
  f.grid->SetCells(0, 2, u"a fixed caption here");
  f.grid->AutoSizeColumns(true, 0);
  EXPECT_EQ(f.grid->ColWidths(0), f.WidthFor(u"a fixed caption here", f.grid->FixedFont()));
}

TEST(AdvGridAutoSize, ColumnMeasuresEachCellInItsFontAndSkipsMergedAreas) {
  TSizeGrid f;
  // Fixed cells are drawn (and measured) in the fixed font.
  f.grid->FixedFont()->SetSize(f.grid->Font()->Size() * 2);
  f.grid->SetCells(2, 0, u"WWWWWWWW");
  f.grid->AutoSizeCol(2);
  EXPECT_EQ(f.grid->ColWidths(2), f.WidthFor(u"WWWWWWWW", f.grid->FixedFont()));

  // A text merged over two columns does not widen the first; a cell's own font size does.
  f.grid->SetCells(1, 5, u"an even longer text than the long one");
  f.grid->MergeCells(1, 5, 2, 1);
  f.grid->AutoSizeCol(1);
  EXPECT_EQ(f.grid->ColWidths(1), f.WidthFor(u"a rather long text"));
  f.grid->SetFontSizes(1, 3, 20);
  f.grid->AutoSizeCol(1);
  TFont big;
  big.Assign(f.grid->Font());
  big.SetSize(20);
  EXPECT_EQ(f.grid->ColWidths(1), f.WidthFor(u"a rather long text", &big));
}

TEST(AdvGridAutoSize, ColumnOfHiddenColumnsMeasuresTheRealColumnShown) {
  TSizeGrid f;
  f.grid->HideColumn(1);
  // Display column 1 now shows real column 2 ("WWWWWWWW").
  f.grid->AutoSizeCol(1);
  EXPECT_EQ(f.grid->ColWidths(1), f.WidthFor(u"WWWWWWWW"));
}

TEST(AdvGridAutoSize, ColumnRoomForSortGlyphCheckBoxAndTheWidthEvent) {
  TSizeGrid f;
  f.grid->SetCells(1, 0, u"a rather long text header");
  f.grid->SortSettings()->SetShow(true);
  f.grid->SortSettings()->SetColumn(1);
  f.grid->AutoSizeCol(1);
  EXPECT_EQ(f.grid->ColWidths(1), f.WidthFor(u"a rather long text header", f.grid->FixedFont()) + 10);

  f.grid->AddCheckBox(3, 2, false, false);
  f.grid->AutoSizeCol(3);
  EXPECT_EQ(f.grid->ColWidths(3), f.WidthFor(u"mid text") + f.grid->ControlLook()->CheckSize());

  int asked = -1;
  f.grid->OnUpdateColumnSize = [&](TObject*, int ACol, int& AWidth) {
    asked = ACol;
    AWidth = 77;
  };
  f.grid->AutoSizeCol(2);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(f.grid->ColWidths(2), 77);
}

TEST(AdvGridAutoSize, RowTakesItsTallestCellWrappedOrCheckedAnywhereInTheGrid) {
  TSizeGrid f;
  f.grid->SetRowCount(200);
  f.grid->SetWordWrap(true);
  f.grid->SetColWidths(2, 400);
  const int line = f.LineH();
  const int frame = f.grid->GetVertMargin() + 2 * f.grid->GridLineWidth();
  // Three lines; the same result for a row far out of view as for one in view.
  for (int row : {2, 150}) {
    f.grid->SetCells(2, row, u"one\ntwo\nthree");
    f.grid->AutoSizeRow(row);
    EXPECT_EQ(f.grid->RowHeights(row), frame + 3 * line) << row;
  }
  // A check box counts as tall as it is, beside its text; an ignored column does not count.
  f.grid->AddCheckBox(1, 5, true, false);
  f.grid->AutoSizeRow(5);
  EXPECT_EQ(f.grid->RowHeights(5), frame + std::max(line, f.grid->ControlLook()->CheckSize()));
  f.grid->IgnoreColumns()->Add(1);
  f.grid->AutoSizeRow(5);
  EXPECT_EQ(f.grid->RowHeights(5), frame + line);
  // Grow-only keeps a taller row.
  f.grid->SetSizeGrowOnly(true);
  f.grid->SetRowHeights(4, 90);
  f.grid->AutoSizeRow(4);
  EXPECT_EQ(f.grid->RowHeights(4), 90);
}

// IgnoreColumns lists real columns: behind a hidden column the listed column is the one left
// out of a row's height, not the column shown at its number.
TEST(AdvGridAutoSize, TheIgnoredColumnBehindAHiddenColumnIsTheOneLeftOut) {
  struct TCase {
    const char* Name;
    int Ignored;  // real column
    bool Tall;    // the three lines in real column 3 count
  };
  const TCase cases[] = {
      {"the tall cell's own column ignored", 3, false},
      {"the column shown at its number ignored", 2, true},
  };
  for (const TCase& c : cases) {
    TSizeGrid f;
    f.grid->SetWordWrap(true);
    f.grid->SetColWidths(3, 400);
    f.grid->SetCells(3, 5, u"one\ntwo\nthree");
    f.grid->IgnoreColumns()->Add(c.Ignored);
    f.grid->HideColumn(1);  // real column 3 now shows as column 2
    const int line = f.LineH();
    const int frame = f.grid->GetVertMargin() + 2 * f.grid->GridLineWidth();
    f.grid->AutoSizeRow(5);
    EXPECT_EQ(f.grid->RowHeights(5), frame + (c.Tall ? 3 : 1) * line) << c.Name;
  }
}

TEST(AdvGridAutoSize, RowsWithoutWordWrapGoByLineCount) {
  TSizeGrid f;
  f.grid->SetWordWrap(false);
  f.grid->SetMultilinecells(true);
  f.grid->SetCells(1, 2, u"a\r\nb\r\nc");
  f.grid->SetRowHeights(0, 11);
  f.grid->AutoSizeRows(false, 2);
  const int h = f.LineH();
  EXPECT_EQ(f.grid->RowHeights(0), 11);
  EXPECT_EQ(f.grid->RowHeights(2), 3 * (h + h / 8) + 2);
  EXPECT_EQ(f.grid->RowHeights(3), h + h / 8 + 2);
}

// Behind a hidden column the line count is that of the cells shown: the hidden column's text
// does not raise the row, and the last shown column's text does.
TEST(AdvGridAutoSize, RowsByLineCountCountTheColumnsShown) {
  TSizeGrid f;
  f.grid->SetWordWrap(false);
  f.grid->SetMultilinecells(true);
  f.grid->SetCells(1, 2, u"a\r\nb\r\nc\r\nd");  // hidden below
  f.grid->SetCells(3, 2, u"a\r\nb\r\nc");        // the last column, shown as 2
  f.grid->SetCells(1, 4, u"a\r\nb\r\nc\r\nd");  // hidden, beside one-line texts
  f.grid->HideColumn(1);
  EXPECT_EQ(f.grid->MaxLinesInRow(2), 3);
  EXPECT_EQ(f.grid->MaxLinesInRow(4), 1);
  f.grid->AutoSizeRows(false, 2);
  const int h = f.LineH();
  EXPECT_EQ(f.grid->RowHeights(2), 3 * (h + h / 8) + 2);
  EXPECT_EQ(f.grid->RowHeights(4), h + h / 8 + 2);
}

TEST(AdvGridAutoSize, CellsGrowColumnsAndRowsButNeverShrinkRows) {
  TSizeGrid f;
  f.grid->SetRowHeights(3, 60);
  f.grid->SetRowHeights(2, 5);
  f.grid->AutoSizeCells(false, 3, 1);
  const int x = f.grid->XYOffset().X, y = f.grid->XYOffset().Y;
  EXPECT_EQ(f.grid->ColWidths(1), f.TextW(u"a rather long text") + 3 + x);
  EXPECT_EQ(f.grid->ColWidths(2), f.TextW(u"WWWWWWWW") + 3 + x);
  EXPECT_EQ(f.grid->RowHeights(3), 60);
  EXPECT_EQ(f.grid->RowHeights(2), f.LineH() + 1 + y);
}

TEST(AdvGridStructureAutoSize, AutoSizeSizesTheNormalColumnsAtOnce) {
  TSizeGrid f;
  const int fixedWidth = f.grid->ColWidths(0);
  f.grid->SetAutoSize(true);
  EXPECT_EQ(f.grid->ColWidths(1), f.WidthFor(u"a rather long text") + 10);
  EXPECT_EQ(f.grid->ColWidths(2), f.WidthFor(u"WWWWWWWW") + 10);
  EXPECT_EQ(f.grid->ColWidths(0), fixedWidth);
}

// A rich text cell is measured by the size its rich edit asks for, in the text's own font: a
// 40 pt line needs a row and a column of that font's size, not the grid font's.
TEST(AdvGridAutoSize, RichTextCellsTakeTheSizeTheirContentAsksFor) {
  TSizeGrid f;
  f.grid->SetWordWrap(false);
  f.grid->SetCells(2, 3, u"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs80 WWWWWWWW big\\par}");
  TFont big;
  big.SetName(u"Arial");
  big.SetSize(40);
  TPoint size;
  f.grid->GetCellTextSize(2, 3, size, false, false);
  EXPECT_GE(size.Y, f.LineH(&big));
  EXPECT_GE(size.X, f.TextW(u"WWWWWWWW big", &big));
  EXPECT_LT(size.X, 2 * f.TextW(u"WWWWWWWW big", &big));

  f.grid->AutoSizeRow(3);
  f.grid->AutoSizeCol(2);
  EXPECT_GE(f.grid->RowHeights(3), f.LineH(&big));
  EXPECT_GE(f.grid->ColWidths(2), f.TextW(u"WWWWWWWW big", &big));

  // With word wrap the text wraps within the cell: the width stays, the lines add up.
  f.grid->SetWordWrap(true);
  f.grid->SetColWidths(2, 64);
  f.grid->GetCellTextSize(2, 3, size, false, false);
  EXPECT_LE(size.X, 64);
  EXPECT_GE(size.Y, 2 * f.LineH(&big));
}

// A cell whose graphic shows its text another way (a rating's stars from its value, a data
// check box from its Y or N) is as tall as that graphic: a row of one-line texts with such
// cells stays one line tall, and only a wrapping text makes its row taller.
TEST(AdvGridAutoSize, GraphicsShowingTheirTextCountOnceInTheRowHeight) {
  TSizeGrid f;
  f.grid->SetWordWrap(true);
  const int line = f.LineH();
  const int frame = f.grid->GetVertMargin() + 2 * f.grid->GridLineWidth();
  for (int r = 1; r < 6; ++r) {
    f.grid->AddRating(3, r, 5, clHighlight, clBtnFace);
    f.grid->SetCells(3, r, u"3");
  }
  f.grid->AddCheckBox(2, 2, true, true);
  f.grid->SetColWidths(1, 60);  // "a rather long text" wraps in row 3
  f.grid->AutoSizeRows(false, 0);
  const int one = frame + std::max(line, 16);
  for (int r : {1, 2, 5}) EXPECT_EQ(f.grid->RowHeights(r), one) << r;
  EXPECT_GT(f.grid->RowHeights(3), one);  // its long text wraps, as "WWWWWWWW" does in row 4
  EXPECT_GT(f.grid->RowHeights(4), one);
  // Cells sized to their contents: the rating's text adds nothing to its stars either.
  f.grid->SetRowHeights(5, 5);
  f.grid->AutoSizeCells(false, 0, 0);
  EXPECT_EQ(f.grid->RowHeights(5), std::max(line, 16) + f.grid->XYOffset().Y);
}

namespace {

// A grid that counts how often it brings its scroll bars up to date: each time sums every
// column's width and every row's height.
class TBarCountingGrid : public DEreDuzeroVaro {
public:
  using DEreDuzeroVaro::DEreDuzeroVaro;
  using DEreDuzeroVaro::HorzBar;
  using DEreDuzeroVaro::VertBar;
  int Updates = 0;

protected:
  void ScrollBarsUpdated() override {
    ++Updates;
    DEreDuzeroVaro::ScrollBarsUpdated();
  }
};

}  // namespace

// Sizing thousands of columns or rows to their texts brings the scroll bars up to date once at
// the end, not once per column or row (which made a sizing cost the square of the count); the
// bars then fit the new sizes.
TEST(AdvGridAutoSize, BulkSizingUpdatesTheScrollBarsOnceAtTheEnd) {
  constexpr int n = 3000;
  const struct {
    const char* Name;
    std::function<void(DEreDuzeroVaro&)> Size;
    bool Columns;
  } cases[] = {
      {"AutoSizeColumns", [](DEreDuzeroVaro& g) { g.AutoSizeColumns(true, 4); }, true},
      {"AutoSizeCells", [](DEreDuzeroVaro& g) { g.AutoSizeCells(true, 4, 2); }, true},
      {"AutoSizeRows", [](DEreDuzeroVaro& g) { g.AutoSizeRows(true, 2); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm form(nullptr);
    form.SetBounds(50, 50, 600, 400);
    auto* g = new TBarCountingGrid(&form);
    g->SetParent(&form);
    g->SetBounds(0, 0, 500, 300);
    form.Show();
    ProcessPendingEvents();
    g->SetColCount(c.Columns ? n : 3);
    g->SetRowCount(c.Columns ? 3 : n);
    for (int i = 0; i < n; ++i) {
      const String text = String(static_cast<size_t>(1 + i % 7), u'W') + (c.Columns ? u"" : u"\r\nsecond line");
      if (c.Columns) g->SetCells(i, 1, text);
      else g->SetCells(1, i, text);
    }
    g->SetWordWrap(!c.Columns);
    g->Updates = 0;
    c.Size(*g);
    EXPECT_LE(g->Updates, 2);
    // The bars fit the sizes: the last column (row) can be scrolled to and the bar shows.
    if (c.Columns) {
      ASSERT_NE(g->HorzBar(), nullptr);
      EXPECT_TRUE(g->HorzBar()->Visible());
      g->SetLeftCol(n - 1);
      EXPECT_GT(g->LeftCol(), n - 100);
      EXPECT_GT(g->ColWidths(n - 1), g->ColWidths(n - 4));  // four letters against one
    } else {
      ASSERT_NE(g->VertBar(), nullptr);
      EXPECT_TRUE(g->VertBar()->Visible());
      EXPECT_GT(g->RowHeights(n - 1), g->DefaultRowHeight());
    }
  }
}
