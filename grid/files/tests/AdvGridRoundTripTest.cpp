// Every file the grid writes comes back whole: a fixed table of grids with hostile texts,
// merged areas, hidden rows and columns and a footer, saved in each format in every state (fixed
// cells saved, rows hidden by a filter or a contracted node, grouped; each also with a highlight
// on, which no save, copy, calculation, filter, group, sort, find or replace sees) and read
// back into a new grid, into one that holds cells and into one with a footer shown, and copied
// and pasted into each through the clipboard (also past read-only cells and over a merged
// area); each table is also written into a database and read back as a table and as a query
// (the fuzz targets fuzz_roundtrip_<family> run the same comparison over any bytes).
#include <gtest/gtest.h>

#include "grid/files/tests/GridRoundTripSupport.h"
#include "grid/tests/GridDemoTestSupport.h"
#include "grid/tests/GridTestSupport.h"
#include "testing/TempFolder.h"

namespace {

roundtrip::TModel Table(int Cols, std::vector<String> Texts) {
  roundtrip::TModel m;
  m.Cols = Cols;
  m.Rows = static_cast<int>(Texts.size()) / Cols;
  m.Texts = std::move(Texts);
  return m;
}

}  // namespace

TEST(GridRoundTrip, EveryFormatGivesBackEveryCell) {
  const String vt(1, Char(11)), esc(1, Char(27)), one(1, Char(1)), bs(1, Char(8));
  struct TCase {
    const char* Name;
    roundtrip::TModel Model;
  } cases[] = {
      {"one column of levels", Table(1, {u"-60", u"-70", u"-80"})},
      {"dates and lone candidates", Table(2, {u"2026-12-13", u"see: a;b", u";", u"&", u"#", u"x"})},
      {"header with dashes", Table(2, {u"Ch-A", u"Ch-B", u"-60", u"-70"})},
      {"line break in the first field", Table(2, {u"two\r\nlines", u"b", u"c", u"d"})},
      {"one column, a line break first", Table(1, {u"l1\nl2", u"x,y"})},
      {"blanks only", Table(3, {u" ", u"\t", u"\r\n", u"  \n ", u"", u"\r"})},
      {"hostile texts",
       Table(3, {u"q\"uote", u"a" + vt + u"b", u"~^", u"&amp;&lt;", u"日本語ﾃｷｽﾄ", String(u"\U0001F600"), u"c" + esc + u"d",
                 u"tab\tand\r\nbreak", u"_x000B_", u"=1+1", u"e" + one + bs + u"f", u"+12", u"bs" + bs + u"x", u"cr\ronly",
                 u"x\r\n" + esc + u"t\t" + one})},
      {"a column merged down", Table(2, {u"a", u"b", u"c", u"", u"e_x0041_", u"\r\x0b\n"})},
      {"quotes alone", Table(2, {u"\"\"", u"\"", u"\"\"\"", u"x"})},
      // A database of these has field names (two alike but for case, one empty) and no record.
      {"one row of names", Table(3, {u"Ch-A", u"ch-a", u""})},
  };
  cases[7].Model.Merges.push_back({1, 0, 1, 3});  // records of one field below the first
  cases[6].Model.Merges.push_back({0, 1, 2, 2});
  cases[6].Model.HiddenCols.push_back(1);
  cases[6].Model.HiddenRows.push_back(2);
  cases[6].Model.Footer = true;
  // Each grid also in each state it may be saved in, with the footer shown.
  struct TState {
    const char* Name;
    std::function<bool(roundtrip::TModel&)> Apply;  // false: the state does not apply
  } states[] = {
      {"as built", [](roundtrip::TModel&) { return true; }},
      {"fixed cells saved under a footer",
       [](roundtrip::TModel& M) {
         M.SaveFixed = M.Footer = true;
         return true;
       }},
      {"a highlight on",
       [](roundtrip::TModel& M) {
         M.Highlight = u"a";
         M.Footer = true;
         return true;
       }},
      {"rows hidden by a filter",
       [](roundtrip::TModel& M) {
         M.Merges.clear();
         M.HiddenRows.clear();
         M.HideBy = roundtrip::THideBy::Filter;
         M.FilterCol = M.Cols - 1;
         roundtrip::KeepFirstRow(M);
         M.Footer = true;
         return true;
       }},
      {"rows under a contracted node",
       [](roundtrip::TModel& M) {
         M.Merges.clear();
         M.HiddenRows.clear();
         M.HideBy = roundtrip::THideBy::Node;
         M.NodeSpan = std::min(M.Rows, 3);
         M.Footer = true;
         return M.Rows >= 2;
       }},
      {"grouped",
       [](roundtrip::TModel& M) {
         M.Merges.clear();
         M.HiddenRows.clear();
         M.HiddenCols.clear();
         M.GroupCol = 1;
         M.Footer = true;
         return M.Cols >= 2;
       }},
  };
  TempFolder tmp;
  for (const TCase& c : cases)
    for (const TState& s : states)
      for (bool highlight : {false, true}) {
        roundtrip::TModel m = c.Model;
        if (!s.Apply(m) || (highlight && !m.Highlight.empty())) continue;
        if (highlight) m.Highlight = u"a";
        TGridForm f;  // the application's windows, as a grid saves with them
        for (const std::string& d : roundtrip::Mismatches(m, tmp.Path() + "/"))
          ADD_FAILURE() << c.Name << ", " << s.Name << (highlight ? ", highlighted" : "") << ": " << d;
      }
}

// The fuzz targets' inputs that found faults on the way (kept in their corpus too): a table
// read under a floating or fixed footer, a footer saved with the fixed cells, a highlight saved.
TEST(GridRoundTrip, InputsThatFoundFaultsComeBackWhole) {
  const std::vector<uint8_t> inputs[] = {
      {0, 2, 1, 0, 1, 1, 1, 2, 0, 0},     // three rows read into grids under a footer
      {0, 2, 1, 0, 1, 1, 1, 2, 8, 1},     // a footer row saved with SaveFixedCells
      {0, 2, 1, 0, 1, 23, 1, 2, 0, 2, 0},  // "a" highlighted while saved
  };
  TempFolder tmp;
  for (const std::vector<uint8_t>& in : inputs) {
    TGridForm f;
    for (const std::string& d : roundtrip::Mismatches(roundtrip::ModelFrom(in.data(), in.size()), tmp.Path() + "/"))
      ADD_FAILURE() << "input " << (&in - inputs) << ": " << d;
  }
}

// The demo's channel table with its Level column moved by its header: each format the Exchange
// menu saves and opens again gives the table back as it showed (each cell's own text in the
// columns' shown order, a check box as its state), and after the Open the moved column keeps its spin editor and its
// level check, and the Mode column standing where Level stood edits with its pick list.
TEST(GridRoundTrip, TheDemosTableWithAMovedColumnComesBackFromEveryFormat) {
  TempFolder tmp;
  auto roundTrip = [&tmp](const char* ext) {
    SCOPED_TRACE(ext);
    TGridDemoForm form(nullptr);
    form.Show();
    ProcessPendingEvents();
    DEreDuzeroVaro* g = form.Grid();
    PickDemoItem(form, u"Editing", u"Refuse non-numeric levels");
    g->MoveColumn(2, 5);  // as the header's drag does
    ASSERT_EQ(g->Cells(5, 0), u"Level dBm");
    // Each cell's own text, a check box's state as the files write it.
    auto table = [g] {
      std::vector<std::vector<String>> t;
      for (int r = 0; r < g->RowCount() - g->FixedFooters(); ++r) {
        std::vector<String>& row = t.emplace_back();
        for (int c = 0; c < g->ColCount(); ++c) {
          const int k = g->RealColIndex(c);
          bool checked = false;
          row.push_back(!g->HasCheckBox(k, r) ? g->GridCells(k, r) : !g->GetCheckBoxState(k, r, checked) ? String()
                                                                    : checked                            ? g->CheckTrue()
                                                                                                         : g->CheckFalse());
        }
      }
      return t;
    };
    const std::vector<std::vector<String>> shown = table();
    const String file = tmp.FileS(std::string("channels.") + ext);
    WhenModal([&](const String&) { AnswerFileDialog(file); });
    PickDemoItem(form, u"E&xchange", u"&Save as...");
    WhenModal([&](const String&) { AnswerFileDialog(file); });
    PickDemoItem(form, u"E&xchange", u"&Open...");
    const std::vector<std::vector<String>> opened = table();
    ASSERT_EQ(opened.size(), shown.size());
    for (size_t r = 0; r < shown.size(); ++r) {
      ASSERT_EQ(opened[r].size(), shown[r].size()) << "row " << r;
      for (size_t c = 0; c < shown[r].size(); ++c)
        EXPECT_EQ(opened[r][c], shown[r][c]) << "cell " << c << "," << r;
    }
    // The level where it was moved to: the spin editor, and a pasted word is refused.
    ClickCell(g, 5, 3);
    SimulateChar(g, u'5');
    ProcessPendingEvents();
    EXPECT_TRUE(g->SpinEdit()->Showing());
    if (g->EditMode()) SimulateKeyStroke(g->SpinEdit()->Showing() ? static_cast<TWinControl*>(g->SpinEdit()) : g, VK_ESCAPE);
    ProcessPendingEvents();
    PasteOnCell(g, 5, 4, u"abc");
    EXPECT_EQ(g->Cells(5, 4), shown[4][5]);
    // The mode where the level stood: its pick list, and it takes a word.
    ClickCell(g, 2, 3);
    SimulateChar(g, u'-');
    ProcessPendingEvents();
    EXPECT_FALSE(g->SpinEdit()->Showing());
    EXPECT_TRUE(g->Combobox()->Showing());
    if (g->EditMode()) SimulateKeyStroke(g->Combobox()->Showing() ? static_cast<TWinControl*>(g->Combobox()) : g, VK_ESCAPE);
    ProcessPendingEvents();
    PasteOnCell(g, 2, 4, u"abc");
    EXPECT_EQ(g->Cells(2, 4), u"abc");
  };
  for (const char* ext : {"csv", "grd", "cells", "txt", "prn", "xml", "xlsx", "ods"}) roundTrip(ext);
}
