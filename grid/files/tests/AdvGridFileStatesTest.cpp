// Files read and written while the grid is not in its plain state: a floating footer shown
// under the rows (every reader puts the file's rows above it and computes its totals; only a
// workbook saves it), and a highlight on (no save or copy holds its tags, and taking it off
// gives every cell back exactly).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "grid/tests/GridTestSupport.h"
#include "platform/exchange/Exchange.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"
#include "testing/TempFolder.h"

namespace {

// A channel table of one fixed row ("Ch", "Level"), Rows channels with levels 10, 20, ... and a
// floating footer row under them: "Total:" and the levels' sum (without Footer, none).
void ChannelTable(DEreDuzeroVaro* G, int Rows, bool Footer = true) {
  G->SetFixedRows(1);
  G->SetFixedCols(0);
  G->SetColCount(2);
  G->SetRowCount(Rows + (Footer ? 2 : 1));
  G->SetCells(0, 0, u"Ch");
  G->SetCells(1, 0, u"Level");
  for (int r = 1; r <= Rows; ++r) {
    G->SetCells(0, r, u"ch" + IntToStr(r));
    G->SetCells(1, r, IntToStr(10 * r));
  }
  if (!Footer) return;
  G->FloatingFooter()->SetVisible(true);
  G->SetCells(0, Rows + 1, u"Total:");
  G->FloatingFooter()->SetColumnCalc(1, acSUM);
}

// The differences between the grid and a channel table of Rows channels under its footer.
std::vector<std::string> TableDiffs(DEreDuzeroVaro* G, int Rows) {
  std::vector<std::string> out;
  if (G->RowCount() != Rows + 2) out.push_back(std::to_string(G->RowCount()) + " rows");
  auto expect = [&](int C, int R, const String& Want) {
    if (R < G->RowCount() && G->Cells(C, R) != Want)
      out.push_back("cell " + std::to_string(C) + "," + std::to_string(R) + " \"" + StringToUTF8(G->Cells(C, R)) + "\"");
  };
  expect(0, 0, u"Ch");
  for (int r = 1; r <= Rows; ++r) {
    expect(0, r, u"ch" + IntToStr(r));
    expect(1, r, IntToStr(10 * r));
  }
  expect(0, G->RowCount() - 1, u"Total:");
  expect(1, G->RowCount() - 1, IntToStr(5 * Rows * (Rows + 1)) + u".00");
  return out;
}

// Whether any cell of the grid (hidden columns too) holds the text.
bool Holds(DEreDuzeroVaro* G, const String& Text) {
  for (int r = 0; r < G->RowCount(); ++r)
    for (int c = 0; c < G->AllColCount(); ++c)
      if (G->AllCells(c, r).find(Text) != String::npos) return true;
  return false;
}

struct TFileKind {
  const char* Name;
  std::function<void(DEreDuzeroVaro*, const String&)> Save, Load;
};

// The formats that are written and read back, a file named by the kind's extension.
std::vector<TFileKind> ReadBackKinds() {
  return {
      {"g.grd", [](DEreDuzeroVaro* G, const String& N) { G->SaveToFile(N, true); },
       [](DEreDuzeroVaro* G, const String& N) { G->LoadFromFile(N); }},
      {"g.stream",
       [](DEreDuzeroVaro* G, const String& N) {
         TMemoryStream m;
         G->SaveToStream(&m);
         m.SaveToFile(N);
       },
       [](DEreDuzeroVaro* G, const String& N) {
         TMemoryStream m;
         m.LoadFromFile(N);
         m.SetPosition(0);
         G->LoadFromStream(&m);
       }},
      {"g.cells", [](DEreDuzeroVaro* G, const String& N) { G->SaveToBinFile(N); },
       [](DEreDuzeroVaro* G, const String& N) { G->LoadFromBinFile(N); }},
      {"g.csv", [](DEreDuzeroVaro* G, const String& N) { G->SaveToCSV(N, true); },
       [](DEreDuzeroVaro* G, const String& N) { G->LoadFromCSV(N); }},
      {"g.xml", [](DEreDuzeroVaro* G, const String& N) { G->SaveToXML(N, u"list", u"ch", nullptr, true); },
       [](DEreDuzeroVaro* G, const String& N) { G->LoadFromXML(N); }},
      {"g.xlsx", [](DEreDuzeroVaro* G, const String& N) { G->SaveToXLS(N); },
       [](DEreDuzeroVaro* G, const String& N) { G->LoadFromXLS(N); }},
      {"g.ods", [](DEreDuzeroVaro* G, const String& N) { G->SaveToXLS(N); },
       [](DEreDuzeroVaro* G, const String& N) { G->LoadFromXLS(N); }},
      {"g.prn",
       [](DEreDuzeroVaro* G, const String& N) {
         TIntList widths(0, 0);
         widths.Add(8);
         widths.Add(8);
         G->SaveToFixed(N, &widths);
       },
       [](DEreDuzeroVaro* G, const String& N) {
         TIntList positions(0, 0);
         for (int at : {1, 9, 17}) positions.Add(at);
         G->LoadFromFixed(N, &positions);
       }},
  };
}

}  // namespace

// Saving with the footer shown and opening again, into the same grid or one holding a shorter
// table under its footer: every record of an XML file comes back above the footer row, which
// keeps its label and shows the new total.
TEST(GridFileStates, AnXmlFileOpenedUnderAFloatingFooterKeepsEveryRecord) {
  TempFolder tmp;
  TGridForm f;
  ChannelTable(f.grid, 10);
  f.grid->SaveToXML(tmp.FileS("t.xml"), u"channels", u"channel", nullptr, true);
  f.grid->LoadFromXML(tmp.FileS("t.xml"));
  for (const std::string& d : TableDiffs(f.grid, 10)) ADD_FAILURE() << "same grid: " << d;
  TGridForm other;
  ChannelTable(other.grid, 3);
  other.grid->LoadFromXML(tmp.FileS("t.xml"));
  for (const std::string& d : TableDiffs(other.grid, 10)) ADD_FAILURE() << "shorter table: " << d;
}

// The footer rows are not data. The save range (SaveEndRow) ends above them, fixed cells saved or
// not, and so do aligned text, HTML and documents; only a workbook writes the grid's rows to its
// last, as other programs show them, with the text of each footer row's first cell after an
// invisible mark (U+2060): a grid reading the sheet back under a shown footer leaves those rows
// out (TakeFooterRows), one without a footer reads them as data rows without the mark, so that a
// workbook going round under a footer keeps its rows.
//
// Every reader sizes the grid through SetDataRowCount and writes below DataRows() (clearing with
// ClearDataRows), so the file's rows go above the footer rows and a shown footer row moves down
// with its texts and calculations; the totals follow the load (CellsChanged, RecalcFooterAll).
// SetDataRowCount empties the data rows it drops and the rows it adds in every stored column,
// fixed and hidden ones too, so that a load that keeps the fixed column (fixed cells not saved)
// brings none of its old labels back when the grid grows later (GridLoads, in
// AdvGridExchangeTest.cpp).

// Every reader puts every row of its file (one saved without a footer) above a shown footer
// row, which keeps its label and the total of the rows read; SQLite's rows go under the field
// names.
TEST(GridFileStates, EveryReaderPutsEveryRowAboveAShownFooter) {
  TempFolder tmp;
  for (const TFileKind& k : ReadBackKinds()) {
    const String file = tmp.FileS(k.Name);
    {
      TGridForm f;
      ChannelTable(f.grid, 10, false);
      k.Save(f.grid, file);
    }
    TGridForm f;
    ChannelTable(f.grid, 3);
    k.Load(f.grid, file);
    for (const std::string& d : TableDiffs(f.grid, 10)) ADD_FAILURE() << k.Name << ": " << d;
  }
  std::string sql = "CREATE TABLE ch (Ch TEXT, Level INTEGER);\n";
  for (int r = 1; r <= 10; ++r) sql += "INSERT INTO ch VALUES ('ch" + std::to_string(r) + "', " + std::to_string(10 * r) + ");\n";
  tmp.Write("make.sql", sql);
  ASSERT_EQ(std::system(("sqlite3 '" + tmp.File("d.db") + "' < '" + tmp.File("make.sql") + "'").c_str()), 0);
  TGridForm f;
  ChannelTable(f.grid, 3);
  f.grid->LoadFromMDBTable(tmp.FileS("d.db"), u"ch");
  for (const std::string& d : TableDiffs(f.grid, 10)) ADD_FAILURE() << "SQLite: " << d;
}

// The footer row is no data: with fixed cells saved or not, no format holds it but the
// workbooks, which save it as their last row.
TEST(GridFileStates, NoFormatButAWorkbookSavesTheFooterRow) {
  TempFolder tmp;
  for (bool fixed : {true, false}) {
    TGridForm f;
    ChannelTable(f.grid, 3);
    f.grid->SetSaveFixedCells(fixed);
    ASSERT_EQ(f.grid->Cells(1, 4), u"60.00");
    for (const TFileKind& k : ReadBackKinds()) {
      k.Save(f.grid, tmp.FileS(k.Name));
      TGridForm plain;
      PlainGrid(plain.grid, 1, 1);
      k.Load(plain.grid, tmp.FileS(k.Name));
      const bool workbook = std::string(k.Name) == "g.xlsx" || std::string(k.Name) == "g.ods";
      EXPECT_EQ(Holds(plain.grid, u"Total:"), workbook) << k.Name << (fixed ? " with fixed cells" : "");
      EXPECT_EQ(Holds(plain.grid, u"60"), workbook) << k.Name << (fixed ? " with fixed cells" : "");
    }
    // The formats that are only written.
    f.grid->SaveToHTML(tmp.FileS("g.html"));
    f.grid->SaveToASCII(tmp.FileS("g.txt"), false);
    for (const char* name : {"g.html", "g.txt"}) {
      const std::string bytes = tmp.Read(name);
      EXPECT_EQ(bytes.find("Total:"), std::string::npos) << name << (fixed ? " with fixed cells" : "");
      EXPECT_EQ(bytes.find("60.00"), std::string::npos) << name << (fixed ? " with fixed cells" : "");
    }
  }
}

// A workbook saved under a shown footer and read back under one gets its data rows alone,
// however often it goes round: the footer row it holds (other programs see it as the last row)
// is marked as the grid's and left out, and the footer totals the rows read. Read into a grid
// without a footer, the row is data, as before.
TEST(GridFileStates, AWorkbookSavedUnderAFooterReadsBackWithoutItsFooterRow) {
  TempFolder tmp;
  for (const char* name : {"g.xlsx", "g.ods"}) {
    TGridForm f;
    ChannelTable(f.grid, 3);
    for (int round = 0; round < 3; ++round) {
      f.grid->SaveToXLS(tmp.FileS(name));
      f.grid->LoadFromXLS(tmp.FileS(name));
      for (const std::string& d : TableDiffs(f.grid, 3)) ADD_FAILURE() << name << " round " << round << ": " << d;
    }
    // Other readers see the totals row as it shows.
    const exchange::TSheetData sheet = exchange::ReadWorkbookSheet(tmp.FileS(name), String());
    EXPECT_EQ(sheet.Row2, 5) << name;
    TGridForm plain;
    PlainGrid(plain.grid, 1, 1);
    plain.grid->LoadFromXLS(tmp.FileS(name));
    ASSERT_EQ(plain.grid->RowCount(), 5) << name;
    EXPECT_EQ(plain.grid->Cells(0, 4), u"Total:") << name;
    EXPECT_EQ(plain.grid->Cells(1, 4), u"60.00") << name;
  }
}

// A highlight shows the found text in the cells; no save or copy holds its tags, and taking it
// off gives every cell back as it was, entities and brackets of its own included.
TEST(GridFileStates, AHighlightIsNeitherSavedNorCopiedAndComesOffExactly) {
  TempFolder tmp;
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  const std::vector<String> texts = {u"Toggle", u"a &lt; b Toggle", u"x<y Toggle", u"<b>Toggle</b>", u"plain &gt;",
                                     u"toggle", u"Toggle Toggle"};
  PlainGrid(g, 1, static_cast<int>(texts.size()));
  for (size_t r = 0; r < texts.size(); ++r) g->SetCells(0, static_cast<int>(r), texts[r]);
  g->HilightInGrid(false, true, u"Toggle");
  ASSERT_NE(g->HilightedCells(0, 0).find(u"<hi>"), String::npos);
  for (const TFileKind& k : ReadBackKinds()) {
    k.Save(g, tmp.FileS(k.Name));
    TGridForm plain;
    PlainGrid(plain.grid, 1, 1);
    k.Load(plain.grid, tmp.FileS(k.Name));
    EXPECT_FALSE(Holds(plain.grid, u"<hi>")) << k.Name;
    if (std::string(k.Name) == "g.prn") continue;  // fixed-width text cuts its fields
    for (size_t r = 0; r < texts.size(); ++r) EXPECT_EQ(plain.grid->Cells(0, static_cast<int>(r)), texts[r]) << k.Name;
  }
  g->SaveToHTML(tmp.FileS("g.html"));
  g->SaveToASCII(tmp.FileS("g.txt"), false);
  for (const char* name : {"g.html", "g.txt"}) EXPECT_EQ(tmp.Read(name).find("<hi>"), std::string::npos) << name;
  g->CopyToClipBoard();
  EXPECT_EQ(Clipboard()->AsText().find(u"<hi>"), String::npos);
  g->UnHilightInGrid(false);
  for (size_t r = 0; r < texts.size(); ++r) {
    EXPECT_EQ(g->Cells(0, static_cast<int>(r)), texts[r]) << r;
    EXPECT_EQ(g->HilightedCells(0, static_cast<int>(r)), texts[r]) << r;
  }
}

// A file that holds only the header row reads into a grid of one fixed row: the header stays
// fixed (not editable, no cell to type into), and stays so when rows are added after it.
TEST(GridFileStates, AFileOfTheHeaderRowAloneKeepsTheHeaderFixed) {
  TempFolder tmp;
  for (const TFileKind& k : ReadBackKinds()) {
    // (The fixed-width reader fills the rows the grid has, as many as it has.)
    if (std::string(k.Name) == "g.prn") continue;
    SCOPED_TRACE(k.Name);
    const String file = tmp.FileS(k.Name);
    {
      TGridForm f;
      ChannelTable(f.grid, 0, false);
      k.Save(f.grid, file);
    }
    TGridForm f;
    ChannelTable(f.grid, 3, false);
    f.grid->SetOptions(f.grid->Options() + goEditing);
    k.Load(f.grid, file);
    ASSERT_EQ(f.grid->RowCount(), 1);
    EXPECT_EQ(f.grid->Cells(0, 0), u"Ch");
    EXPECT_EQ(f.grid->FixedRows(), 1);
    EXPECT_FALSE(f.grid->IsEditable(0, 0));
    f.grid->AddRow();
    EXPECT_EQ(f.grid->FixedRows(), 1);
    EXPECT_EQ(f.grid->TCustomGrid::FixedRows(), 1);
    EXPECT_FALSE(f.grid->IsEditable(0, 0));
    EXPECT_TRUE(f.grid->IsEditable(0, 1));
  }
}

// "note" merged over rows 2 to 4 of column 1, its covered cells holding texts of their own
// ("own3", "own4"), and a filter that hides row 2: rows 3 and 4 show the note. Every save
// writes what shows, as the copy does: the note where the rest of the area begins, the
// covered cell's own text below it, as under any area.
TEST(GridFileStates, TheShownRestOfAnAreaWhoseBaseRowIsFilteredOutSavesTheNoteItShows) {
  TempFolder dir;
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  g->SetColCount(3);
  g->SetRowCount(6);
  for (int r = 1; r < 6; ++r) g->SetCells(2, r, u"k" + IntToStr(r));
  g->MergeCells(1, 2, 1, 3);
  g->SetCells(1, 2, u"note");
  g->SetGridCells(1, 3, u"own3");
  g->SetGridCells(1, 4, u"own4");
  FilterColumn(g, 2, u"!k2");
  ASSERT_EQ(g->Cells(1, 2), u"note");
  g->SaveToCSV(dir.FileS("t.csv"), false);
  EXPECT_EQ(dir.Read("t.csv"), "\"\",\"\",\"\"\r\n\"\",\"\",k1\r\n\"\",note,k3\r\n\"\",own4,k4\r\n\"\",\"\",k5\r\n");
  g->SelectCells(1, 2, 1, 2);
  g->CopySelectionToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), u"note\r\nown4\r\n");

  const struct {
    const char* File;
    std::function<void(DEreDuzeroVaro&, const String&)> Save, Load;
  } formats[] = {
      {"t.csv", [](DEreDuzeroVaro& G, const String& F) { G.SaveToCSV(F, true); },
       [](DEreDuzeroVaro& G, const String& F) { G.LoadFromCSV(F); }},
      {"t.grd", [](DEreDuzeroVaro& G, const String& F) { G.SaveToFile(F, true); },
       [](DEreDuzeroVaro& G, const String& F) { G.LoadFromFile(F); }},
      {"t.cells", [](DEreDuzeroVaro& G, const String& F) { G.SaveToBinFile(F); },
       [](DEreDuzeroVaro& G, const String& F) { G.LoadFromBinFile(F); }},
  };
  for (const auto& k : formats) {
    k.Save(*g, dir.FileS(k.File));
    TGridForm back;
    k.Load(*back.grid, dir.FileS(k.File));
    EXPECT_EQ(back.grid->GridCells(1, 2), u"note") << k.File;
    EXPECT_EQ(back.grid->GridCells(1, 3), u"own4") << k.File;
  }
  // The cell stream writes the rest as an area of two rows.
  TGridForm back;
  back.grid->LoadFromBinFile(dir.FileS("t.cells"));
  EXPECT_EQ(back.grid->CellSpan(1, 2).Y, 1);
  EXPECT_EQ(back.grid->Cells(1, 3), u"note");
}
