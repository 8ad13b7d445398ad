// Files that must not harm: on a full disk and into a read-only folder every save format of
// the grid leaves the old file byte for byte, leaves nothing beside it, and says which file and
// why; every reader refuses a FIFO, a device or a folder at once, naming it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/AdvObjPrint.h"
#include "grid/files/AdvGridFileLimits_p.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/rtl/ReplacingFile.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Printers.h"
#include "testing/FileFaults.h"
#include "testing/TempFolder.h"

namespace {

struct TSaveCase {
  const char* Name;
  std::function<void(DEreDuzeroVaro&, const String&)> Save;
};

const TSaveCase kSaves[] = {
    {"t.csv", [](DEreDuzeroVaro& G, const String& F) { G.SaveToCSV(F); }},
    {"t.grd", [](DEreDuzeroVaro& G, const String& F) { G.SaveToFile(F, false); }},
    {"t.cells", [](DEreDuzeroVaro& G, const String& F) { G.SaveToBinFile(F); }},
    {"t.txt", [](DEreDuzeroVaro& G, const String& F) { G.SaveToASCII(F); }},
    {"t.prn",
     [](DEreDuzeroVaro& G, const String& F) {
       TIntList positions(0, 0);
       G.SaveToFixed(F, &positions);
     }},
    {"t.html", [](DEreDuzeroVaro& G, const String& F) { G.SaveToHTML(F); }},
    {"t.xml", [](DEreDuzeroVaro& G, const String& F) { G.SaveToXML(F, u"list", u"record", nullptr); }},
    {"t.look", [](DEreDuzeroVaro& G, const String& F) { G.SaveVisualProps(F); }},
    {"t.cols",
     [](DEreDuzeroVaro& G, const String& F) {
       G.ColumnSize()->SetLocation(clIniFile);
       G.ColumnSize()->SetKey(F);
       G.ColumnSize()->SetSection(u"Cols");
       G.SaveColSizes();
     }},
    {"t.print", [](DEreDuzeroVaro& G, const String& F) { G.SavePrintSettings(F, u"Print"); }},
    {"t.pdf",
     [](DEreDuzeroVaro& G, const String& F) {
       TPrinter* p = Printer();
       p->SetPrinterIndex(p->Printers()->Count() - 1);
       p->SetFileName(F);
       TScopeGuard reset([p] { p->SetFileName(String()); });
       G.Print();
     }},
};

// Every save the grid demo offers, as it calls them.
const TSaveCase kDemoSaves[] = {
    {"d.csv", [](DEreDuzeroVaro& G, const String& F) { G.SaveToCSV(F, true); }},
    {"d.grd", [](DEreDuzeroVaro& G, const String& F) { G.SaveToFile(F, true); }},
    {"d.cells", [](DEreDuzeroVaro& G, const String& F) { G.SaveToBinFile(F); }},
    {"d.txt", [](DEreDuzeroVaro& G, const String& F) { G.SaveToASCII(F, true); }},
    {"d.prn",
     [](DEreDuzeroVaro& G, const String& F) {
       TIntList positions(0, 0);
       G.SaveToFixed(F, &positions);
     }},
    {"d.html", [](DEreDuzeroVaro& G, const String& F) { G.SaveToHTML(F); }},
    {"d.xml", [](DEreDuzeroVaro& G, const String& F) { G.SaveToXML(F, u"list", u"record", nullptr, true); }},
    {"d.xlsx", [](DEreDuzeroVaro& G, const String& F) { G.SaveToXLS(F); }},
    {"d.ods", [](DEreDuzeroVaro& G, const String& F) { G.SaveToXLS(F); }},
    {"d.docx", [](DEreDuzeroVaro& G, const String& F) { G.SaveToDOC(F); }},
    {"d.odt", [](DEreDuzeroVaro& G, const String& F) { G.SaveToDOC(F); }},
};

// A grid whose every file is larger than the pages an old file of a few bytes frees.
void FillGrid(DEreDuzeroVaro& G) {
  G.SetColCount(12);
  G.SetRowCount(300);
  for (int r = 0; r < G.RowCount(); ++r)
    for (int c = 0; c < G.ColCount(); ++c) G.SetCells(c, r, u"cell " + IntToStr(c) + u"," + IntToStr(r));
  for (int c = 0; c < G.ColCount(); ++c) G.SetColWidths(c, 40 + c);
}

// The names in a folder, but for the full disk's filler.
std::vector<std::string> FolderNames(const std::string& Folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(Folder))
    if (e.path().filename() != ".filler") names.push_back(e.path().filename().string());
  return names;
}

void ExpectRefused(const TSaveCase& Case, DEreDuzeroVaro& G, const String& File, int Reason) {
  try {
    Case.Save(G, File);
    ADD_FAILURE() << Case.Name << ": the save reported success";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(File), String::npos) << Case.Name << ": " << StringToUTF8(e.Message());
    EXPECT_NE(e.Message().find(SysErrorMessage(Reason)), String::npos) << Case.Name << ": " << StringToUTF8(e.Message());
    // Every save format names the file one way, a print to a file too.
    EXPECT_EQ(e.Message(), u"Cannot create file \"" + File + u"\". " + SysErrorMessage(Reason)) << Case.Name;
  }
}

}  // namespace

TEST(GridFileSafety, AFullDiskLeavesEveryOldFileAsItWasAndSaysWhy) {
  TGridForm f;
  FillGrid(*f.grid);
  for (const TSaveCase& c : kSaves) {
    FullDiskFolder disk;
    const std::string old = "[Print]\r\nold=1\r\n";  // a few bytes, also a valid ini file
    disk.Write(c.Name, old);
    disk.Fill();
    ExpectRefused(c, *f.grid, disk.FileS(c.Name), disk.Mounted() ? ENOSPC : EFBIG);
    EXPECT_TRUE(disk.Read(c.Name) == old) << c.Name << ": the old file changed";
    EXPECT_EQ(FolderNames(disk.Path()), std::vector<std::string>{c.Name}) << c.Name << ": something was left beside";
  }
}

TEST(GridFileSafety, AReadOnlyFolderLeavesEveryOldFileAsItWasAndSaysWhy) {
  TGridForm f;
  FillGrid(*f.grid);
  std::vector<TSaveCase> saves(std::begin(kSaves), std::end(kSaves));
  saves.insert(saves.end(), std::end(kDemoSaves) - 4, std::end(kDemoSaves));  // the workbooks and documents
  for (const TSaveCase& c : saves) {
    TempFolder dir;
    const std::string folder = dir.File("ro");
    ::mkdir(folder.c_str(), 0755);
    const std::string old = "[Print]\r\nold=1\r\n";
    dir.Write(std::string("ro/") + c.Name, old);
    {
      ReadOnlyScope readOnly(dir, folder);
      ExpectRefused(c, *f.grid, dir.FileS(std::string("ro/") + c.Name), EACCES);
    }
    EXPECT_TRUE(dir.Read(std::string("ro/") + c.Name) == old) << c.Name << ": the old file changed";
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{c.Name}) << c.Name;
  }
}

TEST(GridFileSafety, ASaveReplacesTheFileKeepingItsPermissions) {
  TempFolder dir;
  TGridForm f;
  FillGrid(*f.grid);
  for (const TSaveCase& c : kSaves) {
    dir.Write(c.Name, "old");
    ::chmod(dir.File(c.Name).c_str(), 0640);
    c.Save(*f.grid, dir.FileS(c.Name));
    EXPECT_NE(dir.Read(c.Name), "old") << c.Name;
    struct stat st {};
    ::stat(dir.File(c.Name).c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << c.Name;
  }
  std::vector<std::string> names = FolderNames(dir.Path());
  EXPECT_EQ(names.size(), std::size(kSaves)) << "a temporary file was left";
}

// Every save tells a missing folder in the one form, and removes the new file that a save of
// the same file killed part way left beside it; a user's file named like one stays.
TEST(GridFileSafety, EverySaveTellsAMissingFolderAlikeAndRemovesAKilledSavesNewFile) {
  TGridForm f;
  FillGrid(*f.grid);
  std::vector<TSaveCase> saves(std::begin(kSaves), std::end(kSaves));
  saves.insert(saves.end(), std::begin(kDemoSaves), std::end(kDemoSaves));
  for (const TSaveCase& c : saves) {
    TempFolder dir;
    ExpectRefused(c, *f.grid, dir.FileS(std::string("missing/") + c.Name), ENOENT);
    const std::string lookAlike = std::string(c.Name) + ".2023-01.tmp";
    dir.Write(lookAlike, "a user's notes");
    // A save of the file killed part way (a child process that ends without undoing anything).
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto* killed = new TReplacingFileStream(dir.FileS(c.Name));
      killed->WriteBuffer("half", 4);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(FolderNames(dir.Path()).size(), 2u) << c.Name;
    c.Save(*f.grid, dir.FileS(c.Name));
    std::vector<std::string> want{c.Name, lookAlike};
    std::sort(want.begin(), want.end());
    std::vector<std::string> names = FolderNames(dir.Path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, want) << c.Name;
  }
}

namespace {

struct TOpenCase {
  const char* Name;
  std::function<void(DEreDuzeroVaro&, const String&)> Open;
};

const TOpenCase kOpens[] = {
    {"csv", [](DEreDuzeroVaro& G, const String& F) { G.LoadFromCSV(F); }},
    {"csv insert", [](DEreDuzeroVaro& G, const String& F) { G.InsertFromCSV(F); }},
    {"grd", [](DEreDuzeroVaro& G, const String& F) { G.LoadFromFile(F); }},
    {"cells", [](DEreDuzeroVaro& G, const String& F) { G.LoadFromBinFile(F); }},
    {"prn",
     [](DEreDuzeroVaro& G, const String& F) {
       TIntList positions(0, 0);
       positions.Add(1);
       positions.Add(5);
       G.LoadFromFixed(F, &positions);
     }},
    {"db", [](DEreDuzeroVaro& G, const String& F) { G.LoadFromMDBTable(F, u"t"); }},
    {"look", [](DEreDuzeroVaro& G, const String& F) { G.LoadVisualProps(F); }},
    {"xml", [](DEreDuzeroVaro& G, const String& F) { G.LoadFromXML(F); }},
    {"xlsx", [](DEreDuzeroVaro& G, const String& F) { G.LoadFromXLS(F); }},
};

}  // namespace

// "At once": by what the name is, before the reader opens it (a reader that opened the FIFO
// would wait there for a writer, and one that opened the device would read it for ever).
TEST(GridFileSafety, EveryReaderRefusesAFifoADeviceAndAFolderAtOnce) {
  TempFolder dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", dir.File("device").c_str()), 0);
  ::mkdir(dir.File("folder").c_str(), 0755);
  for (const char* kind : {"fifo", "device", "folder"})
    for (const TOpenCase& c : kOpens) {
      DEreDuzeroVaro g(nullptr);
      g.SetCells(1, 1, u"kept");
      String message;
      auto open = [&] {
        try {
          c.Open(g, dir.FileS(kind));
        } catch (const Exception& e) {
          message = e.Message();
        }
      };
      EXPECT_TRUE(dir.LeavesFifoUnopened(open, "fifo")) << c.Name << " opened the FIFO, given the " << kind;
      EXPECT_NE(message.find(dir.FileS(kind)), String::npos) << c.Name << ", " << kind << ": " << StringToUTF8(message);
      EXPECT_NE(message.find(u"It is not a regular file."), String::npos) << c.Name << ", " << kind << ": " << StringToUTF8(message);
      EXPECT_EQ(g.Cells(1, 1), u"kept") << c.Name << ", " << kind;
    }
}

TEST(GridFileSafety, SizesReadFromFilesAreCutToWhatAScreenOrAPageHolds) {
  TempFolder dir;
  TGridForm f;
  DEreDuzeroVaro& g = *f.grid;
  dir.Write("w.grd", "3,2\r\ncw 0,2147483647\r\ncw 1,-5\r\ncw 2,40\r\n0,0,a\r\n");
  g.SetFixedRows(0);
  g.SetFixedCols(0);
  g.LoadFromFile(dir.FileS("w.grd"));
  EXPECT_EQ(g.ColWidths(0), GridMaxCellSize);
  EXPECT_EQ(g.ColWidths(1), 0);
  EXPECT_EQ(g.ColWidths(2), 40);
  // The cell's place does not wrap round (painting sums the sizes).
  const TRect r0 = g.CellRect(0, 0);
  EXPECT_GT(r0.Right, r0.Left);
  g.Repaint();

  g.StringToColumnStates(u"2#2147483647,70000#0,1#1,1");
  EXPECT_EQ(g.ColWidths(0), GridMaxCellSize);
  EXPECT_EQ(g.ColWidths(1), GridMaxCellSize);

  dir.Write("p.ini", "[P]\r\nHeaderSize=2147483647\r\nFooterSize=-2147483648\r\nLeftSize=99999999\r\nRowSpacing=20\r\n"
                     "FontSize=2147483647\r\n");
  g.LoadPrintSettings(dir.FileS("p.ini"), u"P");
  TPrintSettings* ps = g.PrintSettings();
  EXPECT_EQ(ps->HeaderSize(), 10000);
  EXPECT_EQ(ps->FooterSize(), -10000);
  EXPECT_EQ(ps->LeftSize(), 10000);
  EXPECT_EQ(ps->RowSpacing(), 20);
  EXPECT_EQ(ps->Font()->Size(), 1000);
}

namespace {

// A script run by the system's python3 (where the Debian packages put openpyxl).
void RunPythonScript(const TempFolder& T, const std::string& Script) {
  T.Write("script.py", Script);
  ASSERT_EQ(std::system(("/usr/bin/python3 " + T.File("script.py")).c_str()), 0);
}

}  // namespace

TEST(GridFileSafety, AWorkbookClaimingAHugeSheetLoadsInTheTimeItsCellsTake) {
  TempFolder dir;
  RunPythonScript(dir,
         "import openpyxl, zipfile\n"
         "wb = openpyxl.Workbook()\n"
         "ws = wb.active\n"
         "ws['A1'] = 'first'\n"
         "ws['XFD1048576'] = 'last'\n"
         "wb.save('" + dir.File("corner.xlsx") + "')\n"
         "content = ('<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
         "<table:table table:name=\"S\"><table:table-row><table:table-cell office:value-type=\"string\">"
         "<text:p>first</text:p></table:table-cell></table:table-row>"
         "<table:table-row table:number-rows-repeated=\"1048574\"><table:table-cell/></table:table-row>"
         "<table:table-row><table:table-cell table:number-columns-repeated=\"16383\"/>"
         "<table:table-cell office:value-type=\"string\"><text:p>last</text:p></table:table-cell></table:table-row>"
         "</table:table></office:spreadsheet></office:body></office:document-content>')\n"
         "with zipfile.ZipFile('" + dir.File("corner.ods") + "', 'w') as z:\n"
         "    z.writestr('mimetype', 'application/vnd.oasis.opendocument.spreadsheet')\n"
         "    z.writestr('content.xml', content)\n");
  for (const char* name : {"corner.xlsx", "corner.ods"}) {
    DEreDuzeroVaro g(nullptr);
    g.SetFixedRows(0);
    g.SetFixedCols(0);
    g.SetCells(3, 3, u"old");
    // The load stores the two cells the file holds, each once, and no other (one that walked
    // the sixteen thousand million would not end: CTest's limit ends it).
    std::vector<std::pair<int, int>> stored;
    g.OnLoadCell = [&](TObject*, int ACol, int ARow, String&) { stored.emplace_back(ACol, ARow); };
    g.LoadFromXLS(dir.FileS(name));
    EXPECT_EQ(stored, (std::vector<std::pair<int, int>>{{0, 0}, {16383, 1048575}})) << name;
    EXPECT_EQ(g.ColCount(), 16384) << name;
    EXPECT_EQ(g.RowCount(), 1048576) << name;
    EXPECT_EQ(g.Cells(0, 0), u"first") << name;
    EXPECT_EQ(g.Cells(16383, 1048575), u"last") << name;
    EXPECT_EQ(g.Cells(3, 3), u"") << name;
  }
}

namespace {

// A grid that counts the cells a save writes (a writer asks each cell it writes for its kind)
// and stops the save past a limit.
class TCountingGrid : public DEreDuzeroVaro {
public:
  using DEreDuzeroVaro::DEreDuzeroVaro;
  TCellType GetCellType(int ACol, int ARow) override {
    if (++Visits > 1000) throw Exception(u"the save looks at every cell");
    return DEreDuzeroVaro::GetCellType(ACol, ARow);
  }
  int64_t Visits = 0;
};

}  // namespace

// Saves by the cells held. A save range of more than 2^22 cells, fewer than half of them held,
// with no hook that may give a text to a cell holding none (SaveByHeldCells), is saved by the
// cells it holds (HeldSaveColumns, row by row): the text grid file writes the same file; an XML
// record holds the fields of the cells held (the empty fields of the other cells are left out even
// with ExportEmptyCells); a workbook's writer is given TSheetRows::Next, and an .ods writes the
// runs of empty cells and rows as repeats. A CSV file asks the held cells alone and writes the
// empty fields between them as runs (the same bytes). What such a save costs follows the rows, the
// columns and the cells held. Aligned and fixed-width text, HTML and documents are built whole in
// memory and hold every cell: CheckWholeSaveCells (AdvGridFileLimits_p.h) refuses a range of more
// than 2^24 cells before anything is built. Every save reports its rows through FireFileProgress,
// so that a handler's exception (the demo's Cancel) ends it before the file is replaced.

// A grid sized like the huge sheet a small workbook claims, holding three cells, saves as the
// cells it holds in every format that writes cells by their place, and each file reads back
// with them.
TEST(GridFileSafety, AHugeSheetHoldingFewCellsSavesTheCellsItHolds) {
  constexpr int cols = 16384, rows = 1048576;
  TCountingGrid g(nullptr);
  PlainGrid(&g, cols, rows);
  g.SetCells(0, 0, u"first");
  g.SetCells(cols - 1, rows - 1, u"last");
  g.AddCheckBox(5, 9, true, false);
  TempFolder dir;
  struct {
    const char* Name;
    std::function<void(DEreDuzeroVaro&, const String&)> Save, Load;
    uintmax_t MaxBytes;
  } cases[] = {
      {"h.grd", [](DEreDuzeroVaro& G, const String& F) { G.SaveToFile(F, true); },
       [](DEreDuzeroVaro& G, const String& F) { G.LoadFromFile(F); }, 2u << 20},
      // One record a row, each with the fields of the cells held.
      {"h.xml", [](DEreDuzeroVaro& G, const String& F) { G.SaveToXML(F, u"list", u"record", nullptr, true); },
       [](DEreDuzeroVaro& G, const String& F) { G.LoadFromXML(F); }, 40u << 20},
      {"h.xlsx", [](DEreDuzeroVaro& G, const String& F) { G.SaveToXLS(F); },
       [](DEreDuzeroVaro& G, const String& F) { G.LoadFromXLS(F); }, 1u << 20},
      {"h.ods", [](DEreDuzeroVaro& G, const String& F) { G.SaveToXLS(F); },
       [](DEreDuzeroVaro& G, const String& F) { G.LoadFromXLS(F); }, 1u << 20},
  };
  for (const auto& c : cases) {
    g.Visits = 0;
    ASSERT_NO_THROW(c.Save(g, dir.FileS(c.Name))) << c.Name;
    EXPECT_LE(g.Visits, 6) << c.Name;
    EXPECT_LT(std::filesystem::file_size(dir.File(c.Name)), c.MaxBytes) << c.Name;
    DEreDuzeroVaro back(nullptr);
    PlainGrid(&back, 1, 1);
    c.Load(back, dir.FileS(c.Name));
    ASSERT_EQ(back.ColCount(), cols) << c.Name;
    ASSERT_EQ(back.RowCount(), rows) << c.Name;
    EXPECT_EQ(back.Cells(0, 0), u"first") << c.Name;
    EXPECT_EQ(back.Cells(5, 9), u"Y") << c.Name;
    EXPECT_EQ(back.Cells(cols - 1, rows - 1), u"last") << c.Name;
  }
}

// A CSV file holds every field of every row, so its size follows the sheet's rows times its
// columns; of a large sheet holding few cells the save asks only those cells for their texts
// and writes the same bytes as before, shows its progress and can be cancelled at any step,
// the old file then left as it was.
TEST(GridFileSafety, ACsvOfALargeSheetHoldingFewCellsAsksOnlyThoseAndCanBeCancelled) {
  constexpr int cols = 16384;
  auto fill = [](DEreDuzeroVaro& G, int Rows) {
    PlainGrid(&G, cols, Rows);
    G.SetCells(0, 0, u"first");
    G.SetCells(7, 3, u"a,\"b\"\r\nc");
    G.SetCells(cols - 1, Rows - 1, u"last");
    G.AddCheckBox(5, 9, true, false);
  };
  TempFolder dir;
  for (bool quoteEmpty : {true, false}) {
    TCountingGrid g(nullptr);
    fill(g, 300);
    g.SetQuoteEmptyCells(quoteEmpty);
    g.SaveToCSV(dir.FileS("h.csv"), true);
    EXPECT_LE(g.Visits, 6) << quoteEmpty;
    // The same grid through the steps that ask every cell (a save hook sees each of them).
    DEreDuzeroVaro all(nullptr);
    fill(all, 300);
    all.SetQuoteEmptyCells(quoteEmpty);
    int hooked = 0;
    all.OnSaveCell = [&](TObject*, int, int, String&) { ++hooked; };
    all.SaveToCSV(dir.FileS("all.csv"), true);
    EXPECT_EQ(hooked, cols * 300);
    EXPECT_TRUE(dir.Read("h.csv") == dir.Read("all.csv")) << quoteEmpty;
    // The mark, each row's delimiters and line end, "" for each empty cell, the texts.
    const uintmax_t texts = 5 + 4 + 1 + std::string("\"a,\"\"b\"\"\x0b" "c\"").size();
    EXPECT_EQ(std::filesystem::file_size(dir.File("h.csv")), 3 + 300u * (cols - 1 + 2) + (quoteEmpty ? 2u : 0u) * (300u * cols - 4) + texts);
  }
  // 100,000 rows: 1.6 GB of delimiters. A cancel from the progress handler ends the save.
  DEreDuzeroVaro big(nullptr);
  fill(big, 100000);
  big.SetQuoteEmptyCells(false);
  dir.Write("c.csv", "old");
  std::vector<int> steps;
  big.OnFileProgress = [&](TObject*, int16_t P) {
    steps.push_back(P);
    if (P >= 1) throw Exception(u"cancelled");
  };
  EXPECT_THROW(big.SaveToCSV(dir.FileS("c.csv"), true), Exception);
  EXPECT_EQ(steps, (std::vector<int>{0, 1}));
  EXPECT_EQ(dir.Read("c.csv"), "old");
  EXPECT_FALSE(std::filesystem::exists(dir.File("c.csv") + ".tmp~"));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"all.csv", "c.csv", "h.csv"}));
}

// Every save the demo offers tells its progress, rising to 100, and a cancel from the
// progress handler ends it with the old file as it was and nothing left beside it.
TEST(GridFileSafety, EverySaveTellsItsProgressAndACancelKeepsTheOldFile) {
  TGridForm f;
  FillGrid(*f.grid);
  for (const TSaveCase& c : kDemoSaves) {
    TempFolder dir;
    std::vector<int> steps;
    f.grid->OnFileProgress = [&](TObject*, int16_t P) { steps.push_back(P); };
    c.Save(*f.grid, dir.FileS(c.Name));
    EXPECT_FALSE(steps.empty()) << c.Name;
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end())) << c.Name;
    EXPECT_EQ(steps.empty() ? -1 : steps.back(), 100) << c.Name;

    dir.Write(c.Name, "old");
    f.grid->OnFileProgress = [&](TObject*, int16_t P) {
      if (P >= 50) throw Exception(u"cancelled");
    };
    EXPECT_THROW(c.Save(*f.grid, dir.FileS(c.Name)), Exception) << c.Name;
    EXPECT_TRUE(dir.Read(c.Name) == "old") << c.Name;
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{c.Name}) << c.Name;
  }
}

// A save never changes a text on its way into the file: a file written in the code page
// (CP932) refuses a character it lacks, and XML one it cannot hold even as a reference, with a
// message naming the file, the cell (or the line of a file appended to) and the character, and
// any old file stays as it was; texts the code page holds are written and read back.
TEST(GridFileSafety, ASaveThatCannotHoldACharacterNamesItAndKeepsTheOldFile) {
  const String lacked = u"caf\u00E9";
  struct TCase {
    const char* Name;
    std::function<void(DEreDuzeroVaro&, const String&)> Save;
    String Text, Says;
    std::string Old = "old\r\n";
  } cases[] = {
      {"t.grd", [](DEreDuzeroVaro& G, const String& F) { G.SaveToFile(F, false); }, lacked, u"\"\u00E9\" (U+00E9)"},
      {"t.csv", [](DEreDuzeroVaro& G, const String& F) { G.SaveToCSV(F); }, lacked, u"\"\u00E9\" (U+00E9)"},
      // A field written quoted is checked as a plain one.
      {"q.csv", [](DEreDuzeroVaro& G, const String& F) { G.SaveToCSV(F); }, lacked + u", \"au lait\"",
       u"\"\u00E9\" (U+00E9)"},
      {"a.csv", [](DEreDuzeroVaro& G, const String& F) { G.AppendToCSV(F); }, lacked, u"\"\u00E9\" (U+00E9)"},
      {"o.csv",
       [](DEreDuzeroVaro& G, const String& F) {
         G.SetOemConvert(true);
         TScopeGuard off([&G] { G.SetOemConvert(false); });
         G.SaveToCSV(F, true);
       },
       lacked, u"\"\u00E9\" (U+00E9)"},
      {"t.txt", [](DEreDuzeroVaro& G, const String& F) { G.SaveToASCII(F); }, lacked, u"\"\u00E9\" (U+00E9)"},
      {"a.txt", [](DEreDuzeroVaro& G, const String& F) { G.AppendToASCII(F); }, lacked, u"\"\u00E9\" (U+00E9)"},
      {"t.prn",
       [](DEreDuzeroVaro& G, const String& F) {
         TIntList positions(0, 0);
         G.SaveToFixed(F, &positions);
       },
       String(u"\U0001F600 x"), String(u"\"\U0001F600\" (U+1F600)")},
      {"t.xml", [](DEreDuzeroVaro& G, const String& F) { G.SaveToXML(F, u"list", u"record", nullptr); }, u"x\x01y",
       u"U+0001"},
      // A line of the file appended to that the code page lacks is named by its number.
      {"l.csv", [](DEreDuzeroVaro& G, const String& F) { G.AppendToCSV(F); }, u"ok", u"line 2 of the file",
       "\xEF\xBB\xBFold\r\nna\xC3\xAFve\r\n"},
  };
  for (const TCase& c : cases) {
    TempFolder dir;
    TGridForm f;
    FillGrid(*f.grid);
    f.grid->SetCells(3, 5, c.Text);
    dir.Write(c.Name, c.Old);
    try {
      c.Save(*f.grid, dir.FileS(c.Name));
      ADD_FAILURE() << c.Name << ": the save reported success";
    } catch (const VUreReriVorov& e) {
      const String m = e.Message();
      EXPECT_NE(m.find(dir.FileS(c.Name)), String::npos) << c.Name << ": " << StringToUTF8(m);
      EXPECT_NE(m.find(c.Says), String::npos) << c.Name << ": " << StringToUTF8(m);
      if (c.Text != u"ok") {
        EXPECT_NE(m.find(u"cell [3, 5]"), String::npos) << c.Name << ": " << StringToUTF8(m);
      }
    }
    EXPECT_TRUE(dir.Read(c.Name) == c.Old) << c.Name;
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{c.Name}) << c.Name;
  }
  // What the code page holds goes into the file and comes back.
  TempFolder dir;
  TGridForm f;
  FillGrid(*f.grid);
  const String held = u"\u30C6\u30B9\u30C8 \uFF83\uFF77\uFF7D\uFF84 \u00A7";
  f.grid->SetCells(3, 5, held);
  f.grid->SaveToFile(dir.FileS("k.grd"), false);
  f.grid->SaveToCSV(dir.FileS("k.csv"));
  TGridForm file, csv;
  file.grid->LoadFromFile(dir.FileS("k.grd"));
  csv.grid->LoadFromCSV(dir.FileS("k.csv"));
  EXPECT_EQ(file.grid->Cells(3, 5), held);
  EXPECT_EQ(csv.grid->Cells(3, 5), held);
}

// A grid that counts the rows a save began: each save tells its start and every row it
// writes (ExportNotification), and reports its progress as it goes (OnFileProgress).
struct TRowCountingGrid : DEreDuzeroVaro {
  using DEreDuzeroVaro::DEreDuzeroVaro;
  int Told = 0;
  void ExportNotification(TGridExportState, int) override { ++Told; }
};

// The saves that build the whole file in memory hold every cell, empty ones too: a sheet of
// billions of cells holding two is refused at once with a message naming the file, which
// stays as it was, instead of filling the memory for minutes; so is a copy of it as HTML.
// "At once" is counted: the refusal comes before the save begins a row or reports progress
// (a save that went through the cells instead would not end: CTest's limit ends it).
TEST(GridFileSafety, ASaveHoldingEveryCellRefusesAHugeSheetAtOnce) {
  TRowCountingGrid g(nullptr);
  PlainGrid(&g, 16384, 1048576);
  int progress = 0;
  g.OnFileProgress = [&](TObject*, int16_t) { ++progress; };
  g.SetCells(0, 0, u"first");
  g.SetCells(16383, 1048575, u"last");
  TempFolder dir;
  for (const TSaveCase& c : kDemoSaves) {
    const std::string ext = std::filesystem::path(c.Name).extension().string();
    if (ext != ".txt" && ext != ".prn" && ext != ".html" && ext != ".docx" && ext != ".odt") continue;
    dir.Write(c.Name, "old");
    String message;
    g.Told = progress = 0;
    try {
      c.Save(g, dir.FileS(c.Name));
    } catch (const Exception& e) {
      message = e.Message();
    }
    EXPECT_EQ(g.Told, 0) << c.Name << ": rows begun";
    EXPECT_EQ(progress, 0) << c.Name << ": progress reported";
    EXPECT_NE(message.find(dir.FileS(c.Name)), String::npos) << c.Name << ": " << StringToUTF8(message);
    EXPECT_NE(message.find(u"16384 x 1048576 cells"), String::npos) << c.Name << ": " << StringToUTF8(message);
    EXPECT_TRUE(dir.Read(c.Name) == "old") << c.Name;
  }
  // The copy as HTML builds the same page for the clipboard, which keeps what it held.
  Clipboard()->SetAsText(u"kept");
  try {
    g.CopyToClipBoardAsHTML();
    ADD_FAILURE() << "the copy was made";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(u"as HTML: a table of 16384 x 1048576 cells"), String::npos) << StringToUTF8(e.Message());
  }
  EXPECT_EQ(Clipboard()->AsText(), u"kept");
}

TEST(GridFileSafety, ADatabaseWhoseQueryMakesHugeValuesIsRefusedBeforeTheyAreMade) {
  TempFolder dir;
  // Eight kilobytes whose generated column makes 400 MB of text for each row (added after
  // the rows, so that it is computed only when read).
  RunPythonScript(dir,
         "import sqlite3\n"
         "db = sqlite3.connect('" + dir.File("huge.db") + "')\n"
         "db.execute('CREATE TABLE t(a INTEGER)')\n"
         "db.executemany('INSERT INTO t(a) VALUES(?)', [(i,) for i in range(20)])\n"
         "db.execute('ALTER TABLE t ADD COLUMN b TEXT GENERATED ALWAYS AS (hex(zeroblob(200000000 + a))) VIRTUAL')\n"
         "db.commit()\n");
  DEreDuzeroVaro g(nullptr);
  g.SetCells(1, 1, u"kept");
  // "Before they are made" is what the refusal names: the first value's length, not the
  // result's size, which only values already made could reach.
  String message;
  try {
    g.LoadFromMDBTable(dir.FileS("huge.db"), u"t");
  } catch (const Exception& e) {
    message = e.Message();
  }
  EXPECT_NE(message.find(dir.FileS("huge.db")), String::npos) << StringToUTF8(message);
  EXPECT_NE(message.find(u"too big"), String::npos) << StringToUTF8(message);
  EXPECT_EQ(g.Cells(1, 1), u"kept");
}

TEST(GridFileSafety, AnXmlElementOfHundredsOfThousandsOfAttributesIsRefusedAtOnce) {
  TempFolder dir;
  std::string xml = "<?xml version=\"1.0\"?><list><rec";
  for (int i = 0; i < 200000; ++i) xml += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  xml += "/></list>";
  dir.Write("wide.xml", xml);
  DEreDuzeroVaro g(nullptr);
  g.SetCells(1, 1, u"kept");
  // "At once" is what the refusal names: the attributes counted before the document is parsed
  // (a parser that met them would take minutes: CTest's limit ends it).
  String message;
  try {
    g.LoadFromXML(dir.FileS("wide.xml"));
  } catch (const Exception& e) {
    message = e.Message();
  }
  EXPECT_NE(message.find(dir.FileS("wide.xml")), String::npos) << StringToUTF8(message);
  EXPECT_NE(message.find(u"an element holds more than 8192 attributes"), String::npos) << StringToUTF8(message);
  EXPECT_EQ(g.Cells(1, 1), u"kept");
}

#if !defined(__SANITIZE_ADDRESS__)
namespace {

// The process's address space now, in bytes.
size_t AddressSpace() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

// Each format's load of a file larger than the address space left; the problems found go to
// the error stream and the process ends with 1 if there was any.
[[noreturn]] void LoadEachFormatOutOfMemory() {
  int problems = 0;
  {
    TempFolder dir;
    {
      DEreDuzeroVaro big(nullptr);
      big.SetColCount(2);
      big.SetRowCount(2);
      big.SetCells(1, 1, String(24u << 20, u'x'));
      for (const char* name : {"t.csv", "t.grd", "t.cells", "t.prn", "t.xml"})
        for (const TSaveCase& s : kSaves)
          if (std::string(s.Name) == name) s.Save(big, dir.FileS(name));
    }
    const std::pair<const char*, const char*> files[] = {
        {"csv", "t.csv"}, {"grd", "t.grd"}, {"cells", "t.cells"}, {"prn", "t.prn"}, {"xml", "t.xml"}};
    for (const auto& [kind, name] : files)
      for (const TOpenCase& c : kOpens) {
        if (std::string(c.Name) != kind) continue;
        DEreDuzeroVaro g(nullptr);
        g.SetCells(1, 1, u"kept");
        String message;
        bool other = false;
        rlimit saved{};
        if (::getrlimit(RLIMIT_AS, &saved) != 0) std::_Exit(2);
        rlimit held = saved;
        held.rlim_cur = AddressSpace() + (32u << 20);
        if (::setrlimit(RLIMIT_AS, &held) != 0) std::_Exit(2);
        try {
          c.Open(g, dir.FileS(name));
        } catch (const Exception& e) {
          message = e.Message();
        } catch (...) {
          other = true;
        }
        ::setrlimit(RLIMIT_AS, &saved);
        const auto problem = [&](const char* what) {
          std::fprintf(stderr, "%s: %s: %s\n", kind, what, StringToUTF8(message).c_str());
          ++problems;
        };
        if (other) problem("the load ended in a bare failure");
        if (message.find(dir.FileS(name)) == String::npos) problem("the message does not name the file");
        // The XML parser may fail its first allocation before it can tell memory from an empty
        // document; its refusal names the file all the same.
        if (std::string(kind) != "xml" && message.find(u"memory") == String::npos)
          problem("the message does not say memory ran out");
      }
  }
  std::fflush(stderr);
  std::_Exit(problems == 0 ? 0 : 1);
}

}  // namespace

// A load that runs out of memory names its file, whatever the format; nothing escapes as a
// bare allocation failure. The address space is held to a little more than the process has
// while each file, larger than that, is read. It runs in a fresh process: memory that earlier
// tests freed stays in the allocator's pools, inside the address space already counted, and
// would let a load succeed under the limit. (The address checker reserves terabytes of
// address space, so this runs only without it.)
TEST(GridFileSafety, ALoadThatRunsOutOfMemoryNamesItsFile) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(LoadEachFormatOutOfMemory(), ::testing::ExitedWithCode(0), "");
}
#endif
