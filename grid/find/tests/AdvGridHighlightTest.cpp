// A highlight is the grid's look only: whatever reads a cell's value reads the same with a
// highlight on as without, taking it off leaves every cell as it was in any state, and the
// highlight stays painted over whatever text the cell holds.
//
// How highlights are kept. Each Hilight.../Mark... call and each removal is kept in the find state
// as an entry (tag, text, letter case, the real columns and real rows its cells were on when it
// was put on, or every column or row for the column, row and grid forms, and whether it keeps to
// the cells that are data cells when painted, as the forms without DoFixed do). The entries follow
// their rows and columns as the undo history does (RealRowsMoved, and every column move, swap,
// insertion and removal: HilightsMoved), so a highlight stays with its cells through sorts, moves,
// swaps, insertions, filters, hidden and contracted rows, and an entry whose cells all went goes
// (the search panel's column highlight goes with its column too); a file read into the grid drops
// every entry, as it drops the undo history (a file inserted below the rows keeps them).
//
// The painter puts the entries that cover a cell where it shows now over its display text
// (ApplyHilights, HilightedCells), a removal taking its tag off the cells it covers, and the same
// word put on a cell again (same tag and letter-case rule) painted once. No cell's text ever holds
// the tags, so Cells, saves, copies, calculations, filters, grouping, sorts, find, replace and the
// undo history read the same with a highlight on as without, and a removal leaves every cell as it
// was whatever happened meanwhile. A removal drops the entries it covers whole, so a search's
// highlight put on and taken off leaves none.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/find/AdvGridFloatingFooter.h"
#include "grid/store/AdvGridUndoRedo.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"
#include "testing/TempFolder.h"
#include "testing/TestSupport.h"

namespace {

constexpr TColor kMarker = clFuchsia;

// Column 1 holds the texts from row 1 on; row 0 and column 0 are fixed. Highlights paint in
// kMarker.
void FillColumnOne(DEreDuzeroVaro& G, const std::vector<String>& Texts) {
  G.SetHighlightColor(kMarker);
  G.SetColCount(3);
  G.SetRowCount(static_cast<int>(Texts.size()) + 1);
  for (size_t i = 0; i < Texts.size(); ++i) G.SetCells(1, static_cast<int>(i) + 1, Texts[i]);
}

std::string AllTexts(DEreDuzeroVaro& G) {
  std::string out;
  for (int r = 0; r < G.RowCount(); ++r) {
    for (int c = 0; c < G.ColCount(); ++c) out += StringToUTF8(G.Cells(c, r)) + "|";
    out += "\n";
  }
  return out;
}

// Whether the cell shows some pixels in the highlight colour.
bool ShowsHighlight(DEreDuzeroVaro& G, int Col, int Row) {
  const std::unique_ptr<TBitmap> shot = RenderControl(&G);
  const TRect r = G.CellRect(Col, Row);
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (PixelNear(*shot, x, y, kMarker, 24)) return true;
  return false;
}

}  // namespace

// Each reader answers the same with the highlight on as without: replace and the file saved
// after it, calculations and the footer, an exact filter, grouping, find, a sort, a copy, and a
// save of cells whose own texts hold the highlight's tags (also of a file read while a
// highlight was on).
TEST(AdvGridHighlight, ReadersAnswerTheSameWithAHighlightOn) {
  TempFolder tmp;
  struct TCase {
    const char* Name;
    std::vector<String> Texts;
    String Hilight;
    std::function<std::string(DEreDuzeroVaro&)> Read;
    std::string Expected;  // empty: as without the highlight
  };
  auto file = [&](DEreDuzeroVaro& G) {
    G.SaveToCSV(tmp.FileS("g.csv"));
    return tmp.Read("g.csv");
  };
  const std::vector<TCase> cases{
      {"replace, then the file saved", {u"Momentary", u"Toggle", u"Momentary on"}, u"Momentary",
       [&](DEreDuzeroVaro& G) {
         const int count = G.Replace(u"Momentary", u"Push", {});
         return std::to_string(count) + file(G);
       },
       "2\"\",\"\",\"\"\r\n\"\",Push,\"\"\r\n\"\",Toggle,\"\"\r\n\"\",Push on,\"\"\r\n"},
      {"ColumnSum", {u"5", u"15", u"25", u"35", u"45"}, u"5",
       [](DEreDuzeroVaro& G) { return StringToUTF8(FloatToStr(G.ColumnSum(1, 1, 5))); }, "125"},
      {"the footer's average", {u"-60", u"-85", u"-95", u"-122"}, u"5",
       [](DEreDuzeroVaro& G) {
         G.SetRowCount(G.RowCount() + 1);
         G.FloatingFooter()->SetVisible(true);
         G.FloatingFooter()->SetColumnCalc(1, acAVG);
         return StringToUTF8(G.Cells(1, G.RowCount() - 1));
       },
       "-90.50"},
      {"an exact filter", {u"Toggle", u"Momentary", u"Toggle"}, u"Toggle",
       [](DEreDuzeroVaro& G) {
         FilterColumn(&G, 1, u"Toggle");
         return std::to_string(G.RowCount());
       },
       "3"},
      {"grouping", {u"Toggle", u"Momentary", u"Toggle"}, u"Toggle",
       [](DEreDuzeroVaro& G) {
         G.Group(1);
         return AllTexts(G);
       },
       ""},
      {"find the whole text", {u"Momentary", u"Toggle"}, u"Toggle",
       [](DEreDuzeroVaro& G) {
         const TPoint p = G.FindFirst(u"Toggle", {DEreDuzeroVaro::fnMatchFull});
         return std::to_string(p.X) + "," + std::to_string(p.Y);
       },
       "1,2"},
      {"a sort", {u"b2", u"a1", u"B1"}, u"b",
       [](DEreDuzeroVaro& G) {
         G.SortByColumn(1);
         return AllTexts(G);
       },
       ""},
      {"a copy", {u"Toggle", u"x"}, u"Toggle",
       [](DEreDuzeroVaro& G) {
         G.CopyToClipBoard();
         return StringToUTF8(Clipboard()->AsText());
       },
       ""},
      {"cells holding the tags themselves, saved", {u"<hi>Toggle</hi>", u"Toggle"}, u"Toggle", file, ""},
      {"a file read while a highlight is on, saved", {u"Toggle"}, u"Toggle",
       [&](DEreDuzeroVaro& G) {
         tmp.Write("in.csv", "\"<hi>Toggle</hi>\",Toggle\r\n");
         G.LoadFromCSV(tmp.FileS("in.csv"));
         return file(G);
       },
       ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string plain;
    for (bool on : {false, true}) {
      TGridForm f;
      FillColumnOne(*f.grid, c.Texts);
      if (on) f.grid->HilightInGrid(false, false, c.Hilight);
      const std::string got = c.Read(*f.grid);
      if (!on) {
        plain = got;
      } else {
        EXPECT_EQ(got, plain);
      }
      if (!c.Expected.empty()) {
        EXPECT_EQ(got, c.Expected) << (on ? "highlighted" : "plain");
      }
    }
  }
}

// Taken off while the grid is in some state, the highlight leaves every cell holding its own
// text once the state is taken off too: rows under a contracted node, the covered cells of an
// area whose base row is hidden, rows hidden by hand or a filter, the footer's row.
TEST(AdvGridHighlight, TakenOffInAnyStateItLeavesEveryCellAsItWas) {
  struct TCase {
    const char* Name;
    std::function<void(DEreDuzeroVaro&)> On, Off;
  };
  const std::vector<TCase> cases{
      {"rows under a contracted node",
       [](DEreDuzeroVaro& g) {
         g.AddNode(4, 2);
         g.ContractNode(4);
       },
       [](DEreDuzeroVaro& g) { g.ExpandAll(); }},
      {"an area whose base row is hidden",
       [](DEreDuzeroVaro& g) {
         g.MergeCells(1, 1, 1, 3);
         g.HideRow(1);
       },
       [](DEreDuzeroVaro& g) {
         g.UnHideRowsAll();
         g.SplitCells(1, 1);
       }},
      {"rows hidden by hand", [](DEreDuzeroVaro& g) { g.HideRows(2, 3); }, [](DEreDuzeroVaro& g) { g.UnHideRowsAll(); }},
      {"rows hidden by a filter", [](DEreDuzeroVaro& g) { FilterColumn(&g, 1, u"!*b*"); },
       [](DEreDuzeroVaro& g) { g.RemoveAllFilters(); }},
      {"the footer's row", [](DEreDuzeroVaro& g) { g.FloatingFooter()->SetVisible(true); },
       [](DEreDuzeroVaro& g) { g.FloatingFooter()->SetVisible(false); }},
  };
  const std::vector<String> texts{u"ab", u"b1", u"b2", u"cb", u"<hi>b</hi>"};
  for (const TCase& c : cases)
    for (int order = 0; order < 3; ++order) {
      // The highlight before the state, after it, or both.
      SCOPED_TRACE(std::string(c.Name) + (order == 0 ? ", highlighted before" : order == 1 ? ", after" : ", both"));
      TGridForm f;
      DEreDuzeroVaro& g = *f.grid;
      FillColumnOne(g, texts);
      const std::string before = AllTexts(g);
      if (order != 1) g.HilightInGrid(false, false, u"b");
      c.On(g);
      ProcessPendingEvents();
      if (order != 0) g.HilightInGrid(false, true, u"b");
      g.UnHilightInGrid(false);
      c.Off(g);
      ProcessPendingEvents();
      EXPECT_EQ(AllTexts(g), before);
      // The last cell's own text holds the tags: it shows them.
      for (int r = 1; r < g.RowCount() - 1; ++r) EXPECT_FALSE(ShowsHighlight(g, 1, r)) << r;
    }
}

// The highlight stays painted over the cell whatever it holds: an edit and its undo give the
// cell the text typed and then its own text back, each shown highlighted where it holds the
// highlighted text.
TEST(AdvGridHighlight, AnEditAndItsUndoKeepTheCellHighlighted) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  FillColumnOne(*g, {u"ab", u"x"});
  g->SetOptions(g->Options() + goEditing);
  auto* undo = new TAdvGridUndoRedo(&f.form);
  g->SetUndoRedo(undo);
  g->HilightInGrid(false, false, u"b");
  EXPECT_TRUE(ShowsHighlight(*g, 1, 1));
  EXPECT_FALSE(ShowsHighlight(*g, 1, 2));
  g->SetFocus();
  g->FocusCell(1, 1);
  ProcessPendingEvents();
  SimulateKeyStroke(g, VK_F2);
  SimulateKeyStroke(f.form.ActiveControl(), VK_END);
  SimulateChar(f.form.ActiveControl(), u'c');
  SimulateKeyStroke(f.form.ActiveControl(), VK_RETURN);
  ProcessPendingEvents();
  EXPECT_EQ(g->Cells(1, 1), u"abc");
  EXPECT_TRUE(ShowsHighlight(*g, 1, 1));
  undo->Undo();
  ProcessPendingEvents();
  EXPECT_EQ(g->Cells(1, 1), u"ab");
  EXPECT_TRUE(ShowsHighlight(*g, 1, 1));
  g->UnHilightInGrid(false);
  EXPECT_FALSE(ShowsHighlight(*g, 1, 1));
}

// A highlight stays with the cells it was put on: after a sort, a row insert, a swap, a row
// hidden by hand, by a filter or under a contracted node, a column move or a removal, a shown
// cell is painted highlighted exactly when it is one of the cells that were highlighted (each
// cell's text is its own), whether the highlight was put on a cell, a row, a column or a range.
TEST(AdvGridHighlight, AHighlightStaysWithItsCells) {
  struct TPut {
    const char* Name;
    std::function<void(DEreDuzeroVaro&)> On;
  };
  const std::vector<TPut> puts{
      {"cell", [](DEreDuzeroVaro& g) { g.HilightInCell(false, 1, 2, u"ab"); }},
      {"mark of a cell", [](DEreDuzeroVaro& g) { g.MarkInCell(false, 1, 2, u"ab"); }},
      {"row", [](DEreDuzeroVaro& g) { g.HilightInRow(false, false, 2, u"ab"); }},
      {"column", [](DEreDuzeroVaro& g) { g.HilightInCol(false, false, 1, u"ab"); }},
      {"range", [](DEreDuzeroVaro& g) { g.HilightInRange(u"ab", u"hi", 1, 2, 2, 3, false); }},
  };
  struct TChange {
    const char* Name;
    std::function<void(DEreDuzeroVaro&)> Do;
  };
  const std::vector<TChange> changes{
      {"sort", [](DEreDuzeroVaro& g) { g.SortByColumn(1); }},
      {"row insert", [](DEreDuzeroVaro& g) { g.InsertRows(1, 1); }},
      {"swap", [](DEreDuzeroVaro& g) { g.SwapRows(2, 4); }},
      {"hidden row", [](DEreDuzeroVaro& g) { g.HideRow(1); }},
      {"filter", [](DEreDuzeroVaro& g) { FilterColumn(&g, 1, u"!ab5"); }},
      {"contracted node",
       [](DEreDuzeroVaro& g) {
         g.AddNode(1, 2);
         g.ContractNode(1);
       }},
      {"column move", [](DEreDuzeroVaro& g) { g.MoveColumn(1, 2); }},
      {"column swap", [](DEreDuzeroVaro& g) { g.SwapColumns(1, 2); }},
      {"removal, then an insert at its place",
       [](DEreDuzeroVaro& g) {
         g.RemoveRows(2, 2);
         g.InsertRows(2, 2);
         g.SetCells(2, 2, u"abZ");
         g.SetCells(2, 3, u"abY");
       }},
  };
  for (const TPut& put : puts)
    for (const TChange& change : changes) {
      SCOPED_TRACE(std::string(put.Name) + ", " + change.Name);
      TGridForm f;
      DEreDuzeroVaro& g = *f.grid;
      g.SetColCount(3);
      g.SetRowCount(6);
      for (int r = 1; r < 6; ++r) {
        g.SetCells(1, r, u"ab" + IntToStr(6 - r));
        g.SetCells(2, r, u"abx" + IntToStr(r));
      }
      put.On(g);
      auto lit = [&](int c, int r) { return g.HilightedCells(c, r) != g.Cells(c, r); };
      std::set<String> before;
      for (int r = 1; r < g.RowCount(); ++r)
        for (int c = 1; c < g.ColCount(); ++c)
          if (lit(g.RealColIndex(c), r)) before.insert(g.Cells(g.RealColIndex(c), r));
      ASSERT_FALSE(before.empty());
      change.Do(g);
      ProcessPendingEvents();
      for (int r = 1; r < g.RowCount(); ++r)
        for (int c = 1; c < g.ColCount(); ++c) {
          const int rc = g.RealColIndex(c);
          EXPECT_EQ(lit(rc, r), before.count(g.Cells(rc, r)) > 0) << StringToUTF8(g.Cells(rc, r)) << " at " << c << "," << r;
        }
    }
}

// The painted cells follow too: HilightInCell(1, 2), then a row inserted above it.
TEST(AdvGridHighlight, AHighlightIsPaintedWhereItsCellShows) {
  TGridForm f;
  DEreDuzeroVaro& g = *f.grid;
  FillColumnOne(g, {u"ab1", u"ab2", u"ab3"});
  g.HilightInCell(false, 1, 2, u"ab");
  g.InsertRows(1, 1);
  ProcessPendingEvents();
  EXPECT_EQ(g.HilightedCells(1, 3), u"<hi>ab</hi>2");
  EXPECT_TRUE(ShowsHighlight(g, 1, 3));
  EXPECT_FALSE(ShowsHighlight(g, 1, 2));
  // Put on and taken off by the display row it shows at, after the move.
  g.UnHilightInCell(1, 3);
  EXPECT_FALSE(ShowsHighlight(g, 1, 3));
}

// The same word put on a cell again, by any form and with a row hidden between, paints as it
// did once; one removal takes it off.
TEST(AdvGridHighlight, TheSameWordPutOnTwicePaintsOnce) {
  TGridForm f;
  DEreDuzeroVaro& g = *f.grid;
  FillColumnOne(g, {u"ab1", u"ab2", u"ab3", u"ab4"});
  g.HilightInCell(false, 1, 2, u"a");
  g.HideRow(2);
  g.HilightInCell(false, 1, 2, u"a");
  g.UnHideRow(2);
  g.HilightInCell(false, 1, 2, u"a");
  g.HilightInCol(false, false, 1, u"A");
  EXPECT_EQ(g.HilightedCells(1, 2), u"<hi>a</hi>b2");
  EXPECT_EQ(g.HilightedCells(1, 3), u"<hi>a</hi>b3");
  g.MarkInCell(false, 1, 2, u"a");
  g.UnHilightInCell(1, 2);
  EXPECT_EQ(g.HilightedCells(1, 2), u"<e>a</e>b2");
}

// A file read into the grid replaces the cells a highlight or mark was put on: none of them
// paints over the texts read (a text read where a marked cell stood showed the mark), in any
// format; a file inserted below the rows keeps the old cells' highlights.
TEST(AdvGridHighlight, AFileReadIntoTheGridLeavesNoHighlight) {
  TempFolder tmp;
  struct TLoad {
    const char* Name;
    std::function<void(DEreDuzeroVaro&, const String&)> Save, Load;
  };
  const std::vector<TLoad> loads{
      {"csv", [](DEreDuzeroVaro& g, const String& f) { g.SaveToCSV(f); },
       [](DEreDuzeroVaro& g, const String& f) { g.LoadFromCSV(f); }},
      {"cell stream", [](DEreDuzeroVaro& g, const String& f) { g.SaveToBinFile(f); },
       [](DEreDuzeroVaro& g, const String& f) { g.LoadFromBinFile(f); }},
      {"xml", [](DEreDuzeroVaro& g, const String& f) { g.SaveToXML(f, u"list", u"record", nullptr); },
       [](DEreDuzeroVaro& g, const String& f) { g.LoadFromXML(f); }},
  };
  for (const TLoad& load : loads) {
    SCOPED_TRACE(load.Name);
    const String file = tmp.FileS(std::string("in.") + load.Name);
    {
      TGridForm other;
      FillColumnOne(*other.grid, {u"ab1", u"ab2", u"ab3"});
      load.Save(*other.grid, file);
    }
    TGridForm f;
    DEreDuzeroVaro& g = *f.grid;
    FillColumnOne(g, {u"ab9", u"ab8", u"ab7"});
    g.MarkInCell(false, 1, 2, u"ab");
    g.HilightInCol(false, false, 1, u"b");
    g.HilightInGrid(false, false, u"a");
    load.Load(g, file);
    ProcessPendingEvents();
    for (int r = 0; r < g.RowCount(); ++r)
      for (int c = 0; c < g.ColCount(); ++c) EXPECT_EQ(g.HilightedCells(c, r), g.Cells(c, r)) << c << "," << r;
    EXPECT_EQ(g.Cells(1, 2), u"ab2");
    EXPECT_FALSE(ShowsHighlight(g, 1, 2));
  }
  TGridForm f;
  DEreDuzeroVaro& g = *f.grid;
  FillColumnOne(g, {u"ab9"});
  g.MarkInCell(false, 1, 1, u"ab");
  tmp.Write("more.csv", ",ab2,\r\n");
  g.InsertFromCSV(tmp.FileS("more.csv"));
  EXPECT_EQ(g.HilightedCells(1, 1), u"<e>ab</e>9");
}
