// The HTML table of a grid with a hidden column: every row spans the columns shown, a merged
// area included.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The columns each table row covers: its cells, each counted by its COLSPAN.
std::vector<int> RowWidths(const std::string& Html) {
  std::vector<int> widths;
  const std::regex td("<TD[^>]*>"), span("COLSPAN=\"([0-9]+)\"");
  size_t at = 0;
  while ((at = Html.find("<TR>", at)) != std::string::npos) {
    const size_t end = Html.find("</TR>", at);
    const std::string row = Html.substr(at, end - at);
    int width = 0;
    for (std::sregex_iterator it(row.begin(), row.end(), td), stop; it != stop; ++it) {
      const std::string tag = it->str();
      std::smatch m;
      width += std::regex_search(tag, m, span) ? std::stoi(m[1].str()) : 1;
    }
    widths.push_back(width);
    at = end;
  }
  return widths;
}

}  // namespace

// A cell merged over two columns right of a hidden column is one cell of the table spanning
// both: the area was asked about by the display column's number, so the table got the area's
// cell without its span and then its covered cell with one, a row one column too wide.
TEST(GridHtmlHiddenColumns, AMergedAreaBehindAHiddenColumnSpansItsShownColumns) {
  for (const int hidden : {0, 1}) {
    SCOPED_TRACE(hidden ? "column 1 hidden" : "no column hidden");
    TGridForm f;
    DEreDuzeroVaro* g = f.grid;
    g->SetColCount(6);
    g->SetRowCount(3);
    g->SetFixedRows(0);
    g->SetFixedCols(0);
    for (int c = 0; c < 6; ++c)
      for (int r = 0; r < 3; ++r) g->SetCells(c, r, String(1, char16_t(u'a' + c)) + IntToStr(r));
    if (hidden) g->HideColumn(1);
    g->MergeCells(3, 1, 2, 1);  // stored columns 3 and 4 of row 1
    const std::string h = StringToUTF8(g->SaveToHTMLString(u""));
    const int shown = 6 - hidden;
    EXPECT_EQ(RowWidths(h), (std::vector<int>{shown, shown, shown})) << h;
    EXPECT_TRUE(std::regex_search(h, std::regex("COLSPAN=\"2\"[^>]*>d1</td>"))) << h;
    EXPECT_EQ(h.find(">e1<"), std::string::npos) << "the covered cell is no cell of the table: " << h;
    EXPECT_EQ(h.find(">b0<") == std::string::npos, hidden == 1) << h;
  }
}
