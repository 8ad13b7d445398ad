// The grid's plain text files: text grid file, CSV (read back and written by Python's csv
// module as an independent reader), fixed-width text, and damaged input.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>

#include <sys/resource.h>

#include "grid/tests/GridTestSupport.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "testing/TempFolder.h"
#include "testing/XSession.h"

namespace {

constexpr char kCRLF[] = "\r\n";

std::string Utf16ToAscii(const std::string& Bytes) {
  std::string out;
  for (size_t i = 0; i + 1 < Bytes.size(); i += 2) out.push_back(Bytes[i]);
  return out;
}

}  // namespace

TEST(GridTextFile, WritesCellsAndReadsThemBack) {
  TGridForm f;
  TempFolder tmp;
  DEreDuzeroVaro* g = f.grid;
  PlainGrid(g, 4, 3);
  g->SetCells(3, 2, u"a,b");
  g->SetCells(0, 0, u"x\r\ny");
  g->SetCells(1, 1, u"lf\nonly");
  g->SaveToFile(tmp.FileS("g.txt"), true);
  std::string bytes = tmp.Read("g.txt");
  ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  std::string text = Utf16ToAscii(bytes.substr(2));
  EXPECT_EQ(text.substr(0, 5), "4,3\r\n");
  EXPECT_NE(text.find("3,2,a,b\r\n"), std::string::npos);
  EXPECT_NE(text.find(std::string("0,0,x\x09\x08y") + kCRLF), std::string::npos);
  // A text with LF but no CR is encoded too in the file, so that it comes back whole.
  EXPECT_NE(text.find(std::string("1,1,lf\x08only") + kCRLF), std::string::npos);

  TGridForm f2;
  f2.grid->SetMultilinecells(true);
  f2.grid->LoadFromFile(tmp.FileS("g.txt"));
  EXPECT_EQ(f2.grid->ColCount(), 4);
  EXPECT_EQ(f2.grid->RowCount(), 3);
  EXPECT_EQ(f2.grid->Cells(3, 2), u"a,b");
  EXPECT_EQ(f2.grid->Cells(0, 0), u"x\r\ny");
  EXPECT_EQ(f2.grid->Cells(1, 1), u"lf\nonly");
  // Without MultilineCells too every cell comes back whole: the load loses no line.
  TGridForm f3;
  f3.grid->LoadFromFile(tmp.FileS("g.txt"));
  EXPECT_EQ(f3.grid->Cells(0, 0), u"x\r\ny");
  EXPECT_EQ(f3.grid->Cells(1, 1), u"lf\nonly");
  // And so through the stream form, by which cells are copied between grids.
  TMemoryStream ms;
  g->SaveToStream(&ms);
  ms.SetPosition(0);
  TGridForm f4;
  f4.grid->LoadFromStream(&ms);
  EXPECT_EQ(f4.grid->Cells(0, 0), u"x\r\ny");
}

TEST(GridTextFile, FixedCellsAreLeftOutAndAddedBackByTheReader) {
  TGridForm f;
  TempFolder tmp;
  DEreDuzeroVaro* g = f.grid;
  g->SetColCount(4);
  g->SetRowCount(3);
  g->SetFixedRows(1);
  g->SetFixedCols(1);
  g->SetSaveFixedCells(false);
  g->SetCells(2, 2, u"v");
  g->SaveToFile(tmp.FileS("g.txt"), false);
  EXPECT_EQ(tmp.Read("g.txt").substr(0, 5), "3,2\r\n");
  TGridForm f2;
  f2.grid->SetFixedRows(1);
  f2.grid->SetFixedCols(1);
  f2.grid->SetSaveFixedCells(false);
  f2.grid->LoadFromFile(tmp.FileS("g.txt"));
  EXPECT_EQ(f2.grid->ColCount(), 4);
  EXPECT_EQ(f2.grid->RowCount(), 3);
  EXPECT_EQ(f2.grid->Cells(2, 2), u"v");
}

// With a hidden column the file holds the columns shown, or with SaveHiddenCells every column
// in its stored order with its width; both read back into as many shown columns.
TEST(GridTextFile, HiddenColumnsAreSavedByTheirStoredCells) {
  TGridForm f;
  TempFolder tmp;
  DEreDuzeroVaro* g = f.grid;
  PlainGrid(g, 4, 2);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) g->SetCells(c, r, u"v" + IntToStr(c) + IntToStr(r));
  g->SetColWidths(1, 33);
  g->SetColWidths(3, 44);
  g->HideColumn(1);
  for (bool hidden : {false, true}) {
    g->SetSaveHiddenCells(hidden);
    g->SaveToFile(tmp.FileS("h.txt"), true);
    TGridForm f2;
    f2.grid->LoadFromFile(tmp.FileS("h.txt"));
    const std::vector<int> cols = hidden ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{0, 2, 3};
    ASSERT_EQ(f2.grid->ColCount(), static_cast<int>(cols.size())) << hidden;
    for (int r = 0; r < 2; ++r)
      for (size_t i = 0; i < cols.size(); ++i)
        EXPECT_EQ(f2.grid->Cells(static_cast<int>(i), r), g->AllCells(cols[i], r)) << hidden << " column " << i;
    EXPECT_EQ(f2.grid->ColWidths(static_cast<int>(cols.size()) - 1), 44) << hidden;
    if (hidden) {
      EXPECT_EQ(f2.grid->ColWidths(1), 33);
    }
  }
}

TEST(GridTextFile, BadFilesRaiseAndLeaveTheGrid) {
  TGridForm f;
  TempFolder tmp;
  DEreDuzeroVaro* g = f.grid;
  PlainGrid(g, 3, 3);
  g->SetCells(1, 1, u"keep");
  EXPECT_THROW(g->LoadFromFile(tmp.FileS("missing.txt")), EFOpenError);
  EXPECT_EQ(g->Cells(1, 1), u"keep");
  EXPECT_EQ(g->ColCount(), 3);

  tmp.Write("zero.txt", "0,5\r\n1,1,x\r\n");
  try {
    g->LoadFromFile(tmp.FileS("zero.txt"));
    FAIL() << "no error";
  } catch (const VUreReriVorov& e) {
    EXPECT_EQ(e.Message(), u"File contains no data or corrupt file " + tmp.FileS("zero.txt"));
  }
}

// A header asking for more than a grid holds, or for far more than the input describes, sizes
// the grid to no more than the caps and than what a file of its size can fill: a few bytes
// never allocate millions of rows or columns.
TEST(GridTextFile, HeaderCountsAreCutToTheCapsAndTheInput) {
  TempFolder tmp;
  const int64_t bound = 65536 + 64 * 128;  // for inputs below 128 bytes
  for (const char* header : {"99999999999,99999999999", "2000000000,5", "5,2000000000", "3,16777216"}) {
    const std::string text = std::string(header) + "\r\n2,2,z\r\n";
    ASSERT_LT(text.size() * 2, 128u);
    tmp.Write("huge.txt", text);
    TGridForm f;
    DEreDuzeroVaro* g = f.grid;
    PlainGrid(g, 3, 3);
    g->LoadFromFile(tmp.FileS("huge.txt"));
    EXPECT_LE(g->ColCount(), bound) << header;
    EXPECT_LE(g->RowCount(), bound) << header;
    EXPECT_EQ(g->Cells(2, 2), u"z") << header;

    // The stream form: UTF-16 lines.
    std::string utf16;
    for (char c : text) utf16 += std::string{c, '\0'};
    TMemoryStream ms;
    ms.WriteBuffer(utf16.data(), static_cast<int32_t>(utf16.size()));
    ms.SetPosition(0);
    TGridForm f2;
    PlainGrid(f2.grid, 1, 1);
    f2.grid->LoadFromStream(&ms);
    EXPECT_LE(f2.grid->ColCount(), bound) << header;
    EXPECT_LE(f2.grid->RowCount(), bound) << header;
    EXPECT_GE(f2.grid->ColCount(), 3) << header;
    EXPECT_EQ(f2.grid->Cells(2, 2), u"z") << header;
  }
}

// A handler that frees the grid during a load ends the load: nothing touches the grid after.
TEST(GridTextFile, AGridFreedDuringItsLoadEndsTheLoad) {
  TempFolder tmp;
  std::string txt = "2,400\r\n", csv;
  for (int r = 0; r < 400; ++r) {
    txt += "0," + std::to_string(r) + ",v" + std::to_string(r) + "\r\n";
    csv += "a,b," + std::to_string(r) + "\r\n";
  }
  tmp.Write("g.txt", txt);
  tmp.Write("g.csv", csv);
  TMemoryStream bin;
  {
    TGridForm src;
    PlainGrid(src.grid, 2, 400);
    for (int r = 0; r < 400; ++r) src.grid->SetCells(0, r, u"v");
    src.grid->SaveToBinStream(&bin);
  }
  for (int kind = 0; kind < 3; ++kind) {
    TGridForm f;
    DEreDuzeroVaro* g = f.grid;
    int calls = 0;
    g->OnFileProgress = [&](TObject*, int16_t) {
      ++calls;
      delete g;
    };
    if (kind == 0) g->LoadFromFile(tmp.FileS("g.txt"));
    else if (kind == 1) g->LoadFromCSV(tmp.FileS("g.csv"));
    else {
      bin.SetPosition(0);
      g->LoadFromBinStream(&bin);
    }
    EXPECT_EQ(calls, 1) << kind;
  }
  // A handler that shrinks the grid during a CSV load: the load goes on within the grid.
  TGridForm f;
  f.grid->OnFileProgress = [&](TObject*, int16_t P) {
    if (P == 10) {
      f.grid->SetRowCount(2);
      f.grid->SetColCount(1);
    }
  };
  f.grid->LoadFromCSV(tmp.FileS("g.csv"));
  EXPECT_EQ(f.grid->Cells(0, f.grid->RowCount() - 1), u"a");
}

// Writers report progress from 0 to 100, whatever the first saved row.
TEST(GridTextFile, WriterProgressRunsToAHundred) {
  TGridForm f;
  TempFolder tmp;
  DEreDuzeroVaro* g = f.grid;
  g->SetColCount(3);
  g->SetRowCount(40);
  g->SetFixedRows(5);
  g->SetSaveFixedCells(false);
  std::vector<int> seen;
  g->OnFileProgress = [&](TObject*, int16_t P) { seen.push_back(P); };
  TMemoryStream ms;
  const std::function<void()> writers[] = {[&] { g->SaveToFile(tmp.FileS("a.txt"), false); },
                                           [&] { g->SaveToCSV(tmp.FileS("a.csv"), false); },
                                           [&] { g->SaveToBinStream(&ms); },
                                           [&] { g->SaveToXML(tmp.FileS("a.xml"), u"list", u"rec", nullptr); }};
  for (size_t i = 0; i < std::size(writers); ++i) {
    seen.clear();
    writers[i]();
    ASSERT_FALSE(seen.empty()) << i;
    EXPECT_EQ(seen.front(), 0) << i;
    EXPECT_EQ(seen.back(), 100) << i;
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << i;
  }
}

TEST(GridTextFile, ALoadDuringALoadIsRefused) {
  TGridForm f;
  TempFolder tmp;
  DEreDuzeroVaro* g = f.grid;
  tmp.Write("a.txt", "2,2\r\n0,0,a\r\n1,1,b\r\n");
  bool refused = false;
  g->OnFileProgress = [&](TObject*, int16_t) {
    try {
      g->LoadFromFile(tmp.FileS("a.txt"));
    } catch (const VUreReriVorov&) {
      refused = true;
    }
  };
  g->LoadFromFile(tmp.FileS("a.txt"));
  EXPECT_TRUE(refused);
  EXPECT_EQ(g->Cells(1, 1), u"b");
  g->OnFileProgress = nullptr;
  g->LoadFromFile(tmp.FileS("a.txt"));  // the guard is released after the load
}

// The line codes (CR 9, LF 8, #0 1) cannot tell a text's own 9, 8 and 1 from them, nor a lone
// CR; such texts go on lines marked with a "+" before the row in an exact form, and come back
// as they were through the file (Unicode and ANSI), the stream and a copy between grids.
TEST(GridTextFile, TextsTheLineCodesCannotTellApartComeBackExactly) {
  const String texts[] = {u"tab\tand\r\nbreak", u"bs\bx", u"cr\ronly", String(u"nul\0\x01one\r\n", 11), u"esc\x1b" u"e\x1b" u"t\b",
                          u"\x1b", u"x\r\n\ty\x1b", u"plain", u"two\r\nlines"};
  const int n = static_cast<int>(std::size(texts));
  TempFolder tmp;
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  PlainGrid(g, 2, n);
  for (int r = 0; r < n; ++r) g->SetCells(1, r, texts[r]);
  auto expectAll = [&](DEreDuzeroVaro* G, const char* Way) {
    for (int r = 0; r < n; ++r) EXPECT_EQ(G->Cells(1, r), texts[r]) << Way << ", row " << r;
  };
  for (bool unicode : {true, false}) {
    g->SaveToFile(tmp.FileS("g.txt"), unicode);
    TGridForm back;
    back.grid->LoadFromFile(tmp.FileS("g.txt"));
    expectAll(back.grid, unicode ? "file" : "ANSI file");
  }
  // Texts the codes give back are written as before, without the mark.
  g->SaveToFile(tmp.FileS("u.txt"), true);
  const std::string written = Utf16ToAscii(tmp.Read("u.txt").substr(2));
  EXPECT_NE(written.find("1,7,plain\r\n"), std::string::npos);
  EXPECT_NE(written.find("1,8,two\x09\x08lines\r\n"), std::string::npos);
  EXPECT_NE(written.find("1,+1,bs\x1b" "bx\r\n"), std::string::npos);
  TMemoryStream ms;
  g->SaveToStream(&ms);
  ms.SetPosition(0);
  TGridForm streamed;
  streamed.grid->LoadFromStream(&ms);
  expectAll(streamed.grid, "stream");
  TGridForm copy;
  copy.grid->AssignCells(g);
  expectAll(copy.grid, "AssignCells");
}

// A file written before the exact form reads as it always did.
TEST(GridTextFile, FilesWithoutTheExactFormReadAsBefore) {
  TempFolder tmp;
  tmp.Write("old.txt", std::string("2,3\r\n0,0,a\x09" "b\x08" "c\r\n1,1,bs\x08x\r\n1,2,cr\x09only\r\n0,2,esc\x1b" "t\r\n"));
  TGridForm f;
  f.grid->LoadFromFile(tmp.FileS("old.txt"));
  EXPECT_EQ(f.grid->Cells(0, 0), u"a\rb\nc");
  EXPECT_EQ(f.grid->Cells(1, 1), u"bs\nx");
  EXPECT_EQ(f.grid->Cells(1, 2), u"cr\tonly");
  EXPECT_EQ(f.grid->Cells(0, 2), u"esc\x1b" u"t");
}

TEST(GridTextFile, StreamKeepsAnLFOnlyTextAndStopsAtTheNextBlock) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  PlainGrid(g, 2, 2);
  g->SetCells(0, 0, u"a\nb");
  TMemoryStream ms;
  g->SaveToStream(&ms);
  PlainGrid(g, 5, 4);
  g->SetCells(4, 3, u"second");
  g->SaveToStream(&ms);
  ms.SetPosition(0);
  TGridForm f2;
  f2.grid->LoadFromStream(&ms);
  EXPECT_EQ(f2.grid->Cells(0, 0), u"a\nb");
  EXPECT_EQ(f2.grid->ColCount(), 2);
  f2.grid->LoadFromStream(&ms);
  EXPECT_EQ(f2.grid->ColCount(), 5);
  EXPECT_EQ(f2.grid->Cells(4, 3), u"second");
}

TEST(GridTextFile, CellToReal) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  PlainGrid(g, 2, 2);
  struct Case {
    const char16_t* Text;
    double Value;
  } cases[] = {{u"", 0}, {u"12abc", 12}, {u"-3.5", -3.5}, {u" 7", 7}, {u"1e3", 1000}};
  for (const Case& c : cases) {
    g->SetCells(1, 1, c.Text);
    EXPECT_DOUBLE_EQ(g->CellToReal(1, 1), c.Value) << StringToUTF8(c.Text);
  }
  double v = 0;
  {
    TValueScope formats(FormatSettings);
    FormatSettings.ThousandSeparator = u'.';
    FormatSettings.DecimalSeparator = u',';
    g->SetCells(1, 1, u"(1.234,50)");
    v = g->CellToReal(1, 1);
  }
  EXPECT_DOUBLE_EQ(v, -1234.5);
  g->SetCells(0, 1, u"abc");
  try {
    g->CellToReal(0, 1);
    FAIL() << "no error";
  } catch (const VUreReriVorov& e) {
    EXPECT_EQ(e.Message(), u"Error at position: 1 in Cell [0, 1].");
  }
}

TEST(GridCSV, WriterQuotesAsTheFormatSays) {
  TGridForm f;
  TempFolder tmp;
  DEreDuzeroVaro* g = f.grid;
  PlainGrid(g, 2, 2);
  g->SetCells(0, 0, u"a");
  g->SetCells(0, 1, u"x,y");
  g->SetCells(1, 1, u"b\"c");
  g->SaveToCSV(tmp.FileS("a.csv"));
  EXPECT_EQ(tmp.Read("a.csv"), "a,\"\"\r\n\"x,y\",\"b\"\"c\"\r\n");
  // Any line break encodes and quotes the field, so the record stays on one line.
  g->SetCells(0, 0, u"l1\r\nl2");
  g->SetCells(1, 0, u"lf\nonly");
  g->SaveToCSV(tmp.FileS("b.csv"));
  EXPECT_EQ(tmp.Read("b.csv").substr(0, 19), "\"l1\x0bl2\",\"lf\nonly\"\r\n");
  // JavaCSV: one "~" for each line break (CR LF, or a lone LF or CR), "^" for empty fields,
  // a field with the delimiter quoted. A "~" reads back as CR LF, the format's line break.
  g->SetJavaCSV(true);
  g->SaveToCSV(tmp.FileS("c.csv"));
  EXPECT_EQ(tmp.Read("c.csv"), "l1~l2,lf~only\r\n\"x,y\",\"b\"\"c\"\r\n");
  TGridForm f2;
  PlainGrid(f2.grid, 1, 1);
  f2.grid->SetJavaCSV(true);
  f2.grid->LoadFromCSV(tmp.FileS("c.csv"));
  EXPECT_EQ(f2.grid->Cells(0, 0), u"l1\r\nl2");
  EXPECT_EQ(f2.grid->Cells(1, 0), u"lf\r\nonly");
  EXPECT_EQ(f2.grid->Cells(0, 1), u"x,y");
  g->SetCells(1, 0, u"");
  g->SetCells(0, 1, u"cr\ronly");
  g->SaveToCSV(tmp.FileS("d.csv"));
  EXPECT_EQ(tmp.Read("d.csv"), "l1~l2,^\r\ncr~only,\"b\"\"c\"\r\n");
  f2.grid->LoadFromCSV(tmp.FileS("d.csv"));
  EXPECT_EQ(f2.grid->Cells(1, 0), u"");
  EXPECT_EQ(f2.grid->Cells(0, 1), u"cr\r\nonly");
}

// Each field is quoted and its CR LF encoded by what it holds: quotes alone quote it (CR LF
// stays), a delimiter or a line break encloses it (CR LF becomes character 11); the
// options and another delimiter change which fields that is. The Unicode form is UTF-8 with
// its mark (a lone surrogate as U+FFFD).
TEST(GridCSV, FieldsAreQuotedAndTheirLineBreaksEncodedByWhatTheyHold) {
  struct TCase {
    const char* Name;
    std::vector<String> Cells;
    Char Delimiter;
    bool AlwaysQuotes, QuoteEmpty, Unicode;
    std::string Expected;
  };
  const TCase cases[] = {
      {"defaults",
       {u"a\"b", u"q\"\r\nx", u"d,\r\ne", u"\r\r\n", u"x,\"y\"", u"", u"lf\n"},
       0, false, true, false,
       "\"a\"\"b\",\"q\"\"\r\nx\",\"d,\x0b" "e\",\"\r\x0b\",\"x,\"\"y\"\"\",\"\",\"lf\n\"\r\n"},
      {"always quotes", {u"p", u"a,\r\nb", u"", u"c\r\nd"}, 0, true, false, false,
       "\"p\",\"a,\r\nb\",\"\",\"c\r\nd\"\r\n"},
      {"empty unquoted", {u"", u"v", u""}, 0, false, false, false, ",v,\r\n"},
      // Another candidate delimiter is quoted, so that the reader's guess finds the TAB.
      {"tab delimiter", {u"a,b", u"a\tb", u"\"", u" ", u"-60"}, u'\t', false, true, false,
       "\"a,b\"\t\"a\tb\"\t\"\"\"\"\t \t\"-60\"\r\n"},
      {"unicode",
       {u"\u00e9", String(u"\U0001F600"), String(1, Char(0xDC00)), u"\u3042,"},
       0, false, true, true,
       "\xEF\xBB\xBF\xC3\xA9,\xF0\x9F\x98\x80,\xEF\xBF\xBD,\"\xE3\x81\x82,\"\r\n"},
      // A delimiter beyond ASCII is found in a field as any other.
      {"wide delimiter", {u"a\u00a7b", u"\u00e9", u"x,y"}, u'\u00a7', false, true, true,
       "\xEF\xBB\xBF\"a\xC2\xA7" "b\"\xC2\xA7\xC3\xA9\xC2\xA7\"x,y\"\r\n"},
  };
  for (const TCase& c : cases) {
    TGridForm f;
    TempFolder tmp;
    DEreDuzeroVaro* g = f.grid;
    PlainGrid(g, static_cast<int>(c.Cells.size()), 1);
    for (size_t i = 0; i < c.Cells.size(); ++i) g->SetCells(static_cast<int>(i), 0, c.Cells[i]);
    g->SetDelimiter(c.Delimiter);
    g->SetAlwaysQuotes(c.AlwaysQuotes);
    g->SetQuoteEmptyCells(c.QuoteEmpty);
    g->SaveToCSV(tmp.FileS("f.csv"), c.Unicode);
    EXPECT_EQ(tmp.Read("f.csv"), c.Expected) << c.Name;
  }
}

// Each field is the cell's save text, not merely its stored text: what a display hook or a
// derived grid shows, a float format, a save hook, and HTML made plain where asked.
TEST(GridCSV, EachFieldIsTheCellsSaveText) {
  enum TCase { Stored, Hook, Derived, FloatFormat, SaveHook, HtmlOff };
  const std::pair<TCase, std::string> cases[] = {
      {Stored, "shown,<b>bold</b>\r\n1.5,plain\r\nx,y\r\n"},
      {Hook, "kamo,<b>bold</b>\r\n1.5,plain\r\nx,y\r\n"},
      {Derived, "kamo,<b>bold</b>\r\n1.5,plain\r\nx,y\r\n"},
      {FloatFormat, "shown,<b>bold</b>\r\n1.50,plain\r\nx,y\r\n"},
      {SaveHook, "shown!,<b>bold</b>!\r\n1.5!,plain!\r\nx!,y!\r\n"},
      {HtmlOff, "shown,bold\r\n1.5,plain\r\nx,y\r\n"},
  };
  for (const auto& [c, expected] : cases) {
    SCOPED_TRACE(static_cast<int>(c));
    TempFolder tmp;
    std::unique_ptr<DEreDuzeroVaro> g = c == Derived ? std::make_unique<TShowingGrid>(nullptr) : std::make_unique<DEreDuzeroVaro>(nullptr);
    PlainGrid(g.get(), 2, 3);
    const char16_t* texts[] = {u"shown", u"<b>bold</b>", u"1.5", u"plain", u"x", u"y"};
    for (int i = 0; i < 6; ++i) g->SetCells(i % 2, i / 2, texts[i]);
    if (c == Hook)
      g->OnGetDisplText = [](TObject*, int, int, String& Value) {
        if (Value == u"shown") Value = u"kamo";
      };
    if (c == FloatFormat) g->OnGetFloatFormat = [](TObject*, int, int, bool&, String& Format) { Format = u"%.2f"; };
    if (c == SaveHook) g->OnSaveCell = [](TObject*, int, int, String& Value) { Value += u"!"; };
    if (c == HtmlOff) g->SetSaveWithHTML(false);
    g->SaveToCSV(tmp.FileS("s.csv"));
    EXPECT_EQ(tmp.Read("s.csv"), expected);
  }
}

TEST(GridCSV, PythonReadsWhatTheGridWritesAndTheGridReadsWhatPythonWrites) {
  TGridForm f;
  TempFolder tmp;
  DEreDuzeroVaro* g = f.grid;
  PlainGrid(g, 3, 3);
  const char16_t* texts[3][3] = {{u"plain", u"with,comma", u"q\"uote"},
                                 {u"", u"日本語ﾃｷｽﾄ", u"end,\"both\""},
                                 {u" lead", u"x;y", u"7"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) g->SetCells(c, r, texts[r][c]);
  g->SaveToCSV(tmp.FileS("g.csv"), true);
  std::string out = e2e::Shell("python3 -c \"import csv,json,sys; print(json.dumps(list(csv.reader(open(sys.argv[1], "
                          "encoding='utf-8-sig', newline='')))))\" " + tmp.File("g.csv"));
  EXPECT_EQ(out,
            "[[\"plain\", \"with,comma\", \"q\\\"uote\"], [\"\", \"\\u65e5\\u672c\\u8a9e\\uff83\\uff77\\uff7d\\uff84\", "
            "\"end,\\\"both\\\"\"], [\" lead\", \"x;y\", \"7\"]]\n");

  // Python's own file: a field with CR LF inside quotes runs over two lines.
  e2e::Shell("python3 -c \"import csv,sys; w=csv.writer(open(sys.argv[1],'w',encoding='utf-8-sig',newline='')); "
        "w.writerow(['a','two\\r\\nlines','c']); w.writerow(['x','\\\"q\\\"','']); w.writerow(['1,5','',''])\" " +
        tmp.File("p.csv"));
  TGridForm f2;
  PlainGrid(f2.grid, 1, 1);
  f2.grid->SetDelimiter(u',');
  f2.grid->LoadFromCSV(tmp.FileS("p.csv"));
  EXPECT_EQ(f2.grid->RowCount(), 3);
  EXPECT_EQ(f2.grid->Cells(1, 0), u"two\r\nlines");
  EXPECT_EQ(f2.grid->Cells(2, 0), u"c");
  EXPECT_EQ(f2.grid->Cells(1, 1), u"\"q\"");
  EXPECT_EQ(f2.grid->Cells(0, 2), u"1,5");
}

// Random cells with quotes, commas, CR, LF, CR LF and Japanese text, written by Python's csv
// module, come back cell for cell; the grid's own file of them too, and Python reads that one
// the same. Quote pairing ends a field, not the line end: "a\"" CR LF "b" is one cell.
TEST(GridCSV, RandomCellsWrittenByPythonAndByTheGridComeBackExactly) {
  TempFolder tmp;
  const std::string py =
      "import csv,random,sys\n"
      "random.seed(int(sys.argv[3]))\n"
      "parts=['a','\"',',','\\r','\\n','\\r\\n','\\u65e5\\u672c','\\uff83\\uff7d\\uff84',' ','x\"\"y','\"\"']\n"
      "rows=[[''.join(random.choice(parts) for _ in range(random.randint(0,6))) for c in range(5)] for r in range(60)]\n"
      "rows.insert(0,['a\"\\r\\nb','end\"','\"\\r\\n','x\\r','\\ny'])\n"
      "csv.writer(open(sys.argv[1],'w',encoding='utf-8-sig',newline='')).writerows(rows)\n"
      "open(sys.argv[2],'w').write('\\n'.join(c.encode('utf-8').hex() for r in rows for c in r))\n";
  tmp.Write("gen.py", py);
  auto hexCells = [](const std::string& Hex) {
    std::vector<String> cells;
    std::string line;
    auto flush = [&] {
      std::string bytes;
      for (size_t i = 0; i + 1 < line.size(); i += 2) bytes.push_back(static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16)));
      cells.push_back(UTF8ToString(bytes));
      line.clear();
    };
    for (char ch : Hex) {
      if (ch == '\n') flush();
      else line.push_back(ch);
    }
    flush();
    return cells;
  };
  for (int seed : {1, 2, 3}) {
    e2e::Shell("/usr/bin/python3 " + tmp.File("gen.py") + " " + tmp.File("p.csv") + " " + tmp.File("cells.hex") + " " +
               std::to_string(seed));
    const std::vector<String> expected = hexCells(tmp.Read("cells.hex"));
    ASSERT_EQ(expected.size(), 61u * 5u);
    TGridForm f;
    PlainGrid(f.grid, 1, 1);
    f.grid->LoadFromCSV(tmp.FileS("p.csv"));
    ASSERT_EQ(f.grid->RowCount(), 61) << seed;
    ASSERT_EQ(f.grid->ColCount(), 5) << seed;
    for (int i = 0; i < 61 * 5; ++i) ASSERT_EQ(f.grid->Cells(i % 5, i / 5), expected[i]) << seed << " cell " << i;

    // The grid's own file of the same cells: read back by the grid and by Python alike.
    f.grid->SaveToCSV(tmp.FileS("g.csv"), true);
    TGridForm g;
    PlainGrid(g.grid, 1, 1);
    g.grid->LoadFromCSV(tmp.FileS("g.csv"));
    ASSERT_EQ(g.grid->RowCount(), 61) << seed;
    for (int i = 0; i < 61 * 5; ++i) ASSERT_EQ(g.grid->Cells(i % 5, i / 5), expected[i]) << seed << " own cell " << i;
    // Python reads every cell of it as written, except that a CR LF inside a field the
    // writer encloses for its comma or line break (and not for a quote alone) is the format's
    // character 11.
    e2e::Shell("/usr/bin/python3 -c \"import csv,sys; open(sys.argv[2],'w').write('\\n'.join(c.encode('utf-8').hex() for r in "
               "csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')) for c in r))\" " + tmp.File("g.csv") + " " +
               tmp.File("back.hex"));
    const std::vector<String> back = hexCells(tmp.Read("back.hex"));
    ASSERT_EQ(back.size(), expected.size()) << seed;
    for (size_t i = 0; i < expected.size(); ++i) {
      String e = expected[i];
      const bool comma = e.find(u',') != String::npos, quote = e.find(u'"') != String::npos;
      if (comma || (!quote && e.find_first_of(u"\r\n") != String::npos))
        e = StringReplace(e, u"\r\n", String(1, Char(11)), {rfReplaceAll});
      ASSERT_EQ(back[i], e) << seed << " cell " << i << " as Python reads it";
    }
  }
}

// How the reader finds the delimiter. The grid reads each cell of its own CSV file back exactly,
// line breaks and quotes included, whatever Delimiter wrote it: the writer quotes a field that
// holds any character the reader may take for the delimiter (, ; # TAB | @ * - + &), and the
// reader with Delimiter #0 takes the candidate that splits the first hundred records (or 64 KB)
// alike into more than one field, counting outside quotes and over whole records: "," when it does
// (other programs leave "-" and the other candidates unquoted, as in "2026-12-13,-60") unless ";"
// or TAB splits them alike into more fields (a file whose numbers have a decimal comma, as in
// "426,025;-60;5"), else the one giving the most fields; a split whose quoted fields all close
// before a delimiter wins over one that does not, "," wins among equals, a "-" or "+" that begins
// every record is a sign, and a file no candidate splits alike is one column.
//
// A file another program wrote without quoting the candidates (Python's csv module quotes only the
// delimiter, quotes and line breaks) reads split at a candidate that every record holds alike when
// no "," does: a file of one column whose every record holds one ";" or "-" cannot be told from
// one of two columns, and needs its Delimiter set. Another program (a spreadsheet, Python's csv
// module) reads each field as written, except that a CR LF inside a field enclosed for a delimiter
// or a line break (not for quotes or another candidate) reads as character 11, the format's line
// break inside a field (PythonReadsWhatTheGridWritesAndTheGridReadsWhatPythonWrites,
// RandomCellsWrittenByPythonAndByTheGridComeBackExactly).

TEST(GridCSV, ReaderDetectsTheDelimiterAndKeepsUnterminatedFields) {
  TempFolder tmp;
  struct Case {
    const char* File;
    int Col, Row;
    const char16_t* Expected;
  } cases[] = {
      {"a;b;c\r\n1;2;3\r\n", 2, 1, u"3"},
      {"a,b;c;d\r\nx;y;z,w\r\n", 2, 1, u"z,w"},    // a ";" that gives more fields wins over ","
      {"426,025;-60;5\r\n426,0375;-70;6\r\n", 1, 1, u"-70"},   // decimal commas
      {"426,025\t-60\t5\r\n426,0375\t-70\t6\r\n", 1, 1, u"-70"},
      {"a,b#c#d\r\nx,y#z#w\r\n", 1, 1, u"y#z#w"},  // a "," that splits every record alike wins over the rest
      {"a;b;c\r\nx;y;z,w\r\n", 2, 1, u"z,w"},
      {"2026-12-13,x\r\n2026-12-14,y\r\n", 0, 1, u"2026-12-14"},   // more "-" than ",", as other programs write it
      {"|003.14159,2026-12-13\r\n", 1, 0, u"2026-12-13"},
      {"\"a,b\",2026-12-13,-60\r\n", 2, 0, u"-60"},
      {"one\r\ntwo\r\n", 0, 1, u"two"},        // no candidate: one field per line
      {"\"1,5\",x\r\n", 0, 0, u"1,5"},
      {"\"a;b\",c\r\n\"d;e\",f\r\n", 1, 1, u"f"},         // delimiters inside quotes do not count
      {"\"x\r\ny\",b\r\nc,d\r\n", 0, 1, u"c"},            // records, not lines, are compared
      {"\"-60\"\r\n\"-70\"\r\n", 0, 1, u"-70"},            // a candidate inside quotes splits nothing
      {"-60\r\n-70\r\n-80\r\n", 0, 2, u"-80"},               // a sign begins every record: no delimiter
      {"a-1\r\nb-2\r\n", 1, 1, u"2"},
      {"a-b,c\r\nd-e,f\r\n", 1, 0, u"c"},                  // as many fields: "," first
      {"a,b,c\r\n1,2\r\n", 0, 1, u"1,2"},                  // records split unlike: one column
      {"\"a\"\"b\",c\r\n", 0, 0, u"a\"b"},
      {"x,\"open field\r\nnext line", 1, 0, u"open field\r\nnext line"},  // kept, not lost
      {"\xEF\xBB\xBFu,\xE6\x97\xA5\r\n", 1, 0, u"日"},
  };
  for (const Case& c : cases) {
    TGridForm f;
    PlainGrid(f.grid, 1, 1);
    tmp.Write("t.csv", c.File);
    f.grid->LoadFromCSV(tmp.FileS("t.csv"));
    EXPECT_EQ(f.grid->Cells(c.Col, c.Row), c.Expected) << c.File;
    EXPECT_EQ(f.grid->Delimiter(), Char(0));  // the detected one is not kept
  }
  TGridForm f;
  PlainGrid(f.grid, 2, 2);
  f.grid->SetCells(1, 1, u"keep");
  tmp.Write("empty.csv", "");
  EXPECT_THROW(f.grid->LoadFromCSV(tmp.FileS("empty.csv")), Exception);
  EXPECT_EQ(f.grid->Cells(1, 1), u"keep");
}

// A marked UTF-8 file is read field by field from its bytes; each field comes back as the
// whole file decoded at once gives it (the decoded form is what a progress handler's load
// reads), bad sequences beside delimiters, quotes and line breaks included.
TEST(GridCSV, AMarkedUtf8FileReadsFieldByFieldAsTheDecodedWhole) {
  TempFolder tmp;
  const char* files[] = {
      "\xEF\xBB\xBF\xE6\x97\xA5,\xC3\r\n\xE3\x81,\"q\xC3\"\"\xA9\",\xF0\x9F\x98\x80\r\n",
      "\xEF\xBB\xBF" "a;\xE3;\xED\xA0\x80\rb;\"x\r\ny\xC3\";\xFF\n",
      "\xEF\xBB\xBF\"open \xE6\x97\r\n",
      "\xEF\xBB\xBF\xC3\xA9\tz\xC0\xAF\t\"\"\r\n1\t2\t3\r\n",
  };
  auto load = [&](bool Progress, bool Stream) {
    TGridForm f;
    PlainGrid(f.grid, 1, 1);
    if (Progress) f.grid->OnFileProgress = [](TObject*, int16_t) {};
    if (Stream) {
      TMemoryStream m;
      m.LoadFromFile(tmp.FileS("t.csv"));
      f.grid->LoadFromCSVStream(&m);
    } else {
      f.grid->LoadFromCSV(tmp.FileS("t.csv"));
    }
    std::vector<String> cells{IntToStr(f.grid->ColCount()), IntToStr(f.grid->RowCount())};
    for (int r = 0; r < f.grid->RowCount(); ++r)
      for (int c = 0; c < f.grid->ColCount(); ++c) cells.push_back(f.grid->Cells(c, r));
    return cells;
  };
  for (const char* file : files) {
    tmp.Write("t.csv", file);
    const std::vector<String> decoded = load(true, false);
    EXPECT_EQ(load(false, false), decoded) << file;
    EXPECT_EQ(load(false, true), decoded) << file;
  }
  tmp.Write("t.csv", "\xEF\xBB\xBF");
  TGridForm f;
  PlainGrid(f.grid, 1, 1);
  EXPECT_THROW(f.grid->LoadFromCSV(tmp.FileS("t.csv")), Exception);
}

// A file without a byte-order mark is read as UTF-8 when it is valid UTF-8 (as Linux programs
// write it), else in the ANSI code page (CP932), cell for cell as Python wrote it.
TEST(GridCSV, AFileWithoutAMarkIsReadAsUtf8WhenItIsValidUtf8) {
  TempFolder tmp;
  for (const char* enc : {"utf-8", "cp932"}) {
    e2e::Shell("/usr/bin/python3 -c \"import csv,sys; csv.writer(open(sys.argv[1],'w',encoding='" + std::string(enc) +
               "',newline='')).writerows([['ch', '\\u65e5\\u672c\\u8a9e'], ['\\uff83\\uff7d\\uff84', '\\u00a7']])\" " +
               tmp.File("u.csv"));
    TGridForm f;
    PlainGrid(f.grid, 1, 1);
    f.grid->LoadFromCSV(tmp.FileS("u.csv"));
    EXPECT_EQ(f.grid->Cells(1, 0), u"\u65e5\u672c\u8a9e") << enc;
    EXPECT_EQ(f.grid->Cells(0, 1), u"\uff83\uff7d\uff84") << enc;
    EXPECT_EQ(f.grid->Cells(1, 1), u"\u00a7") << enc;
  }
}

TEST(GridCSV, MaxRowsFirstRowAndInsert) {
  TempFolder tmp;
  tmp.Write("r.csv", "h1,h2\r\n1,2\r\n3,4\r\n5,6\r\n");
  TGridForm f;
  PlainGrid(f.grid, 2, 1);
  f.grid->SetLoadFirstRow(false);
  f.grid->LoadFromCSV(tmp.FileS("r.csv"), 2);
  EXPECT_EQ(f.grid->RowCount(), 2);
  EXPECT_EQ(f.grid->Cells(0, 0), u"1");
  EXPECT_EQ(f.grid->Cells(1, 1), u"4");
  f.grid->InsertFromCSV(tmp.FileS("r.csv"));
  EXPECT_EQ(f.grid->RowCount(), 5);
  EXPECT_EQ(f.grid->Cells(0, 2), u"1");  // the header line is skipped again
  EXPECT_EQ(f.grid->Cells(1, 4), u"6");
}

// With a footer row shown, a CSV file holds the table's rows, not the footer: opened again it
// gives the same rows under the same footer, and saved again the same bytes.
// An empty file, or one of its byte-order mark alone, is reported by its name, as the other
// readers report theirs, and the grid keeps its table; a stream has no name to give.
TEST(GridCSV, AnEmptyFileIsReportedByItsName) {
  TempFolder tmp;
  tmp.Write("empty.csv", "");
  tmp.Write("mark.csv", "\xEF\xBB\xBF");
  for (const char* name : {"empty.csv", "mark.csv"})
    for (bool insert : {false, true}) {
      TGridForm f;
      PlainGrid(f.grid, 2, 2);
      f.grid->SetCells(1, 1, u"kept");
      try {
        if (insert) f.grid->InsertFromCSV(tmp.FileS(name));
        else f.grid->LoadFromCSV(tmp.FileS(name));
        ADD_FAILURE() << name << " loads";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"File " + tmp.FileS(name) + u" is empty") << name;
      }
      EXPECT_EQ(f.grid->Cells(1, 1), u"kept") << name;
      EXPECT_EQ(f.grid->RowCount(), 2) << name;
    }
  TGridForm f;
  TMemoryStream empty;
  try {
    f.grid->LoadFromCSVStream(&empty);
    ADD_FAILURE() << "an empty stream loads";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"File is empty");
  }
}

TEST(GridCSV, AFooterRowIsNotSavedAsData) {
  TempFolder tmp;
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  PlainGrid(g, 2, 4);
  g->SetFixedRows(1);
  for (int r = 1; r < 4; ++r) g->SetCells(1, r, IntToStr(r));
  g->SetCells(0, 0, u"ch");
  g->SetRowCount(5);
  g->FloatingFooter()->SetVisible(true);
  g->SetCells(0, 4, u"Total:");
  g->FloatingFooter()->SetColumnCalc(1, acSUM);
  ASSERT_EQ(g->Cells(1, 4), u"6.00");
  g->SaveToCSV(tmp.FileS("a.csv"));
  EXPECT_EQ(tmp.Read("a.csv"), "ch,\"\"\r\n\"\",1\r\n\"\",2\r\n\"\",3\r\n");
  for (int i = 0; i < 2; ++i) {
    g->LoadFromCSV(tmp.FileS("a.csv"));
    EXPECT_EQ(g->RowCount(), 5) << i;
    EXPECT_EQ(g->Cells(1, 3), u"3") << i;
    EXPECT_EQ(g->Cells(1, 4), u"6.00") << i;
    g->SaveToCSV(tmp.FileS("b.csv"));
    EXPECT_EQ(tmp.Read("b.csv"), tmp.Read("a.csv")) << i;
  }
}

// A table of no row below its header stays the header: rows added, hidden and shown again
// later find it fixed, and no data row is ever taken for it.
TEST(GridCSV, AHeaderOnlyTableStaysTheHeaderAsRowsComeAndGo) {
  TGridForm f;
  TempFolder tmp;
  DEreDuzeroVaro* g = f.grid;
  PlainGrid(g, 2, 4);
  g->SetFixedRows(1);
  tmp.Write("h.csv", "H0,H1\r\n");
  g->LoadFromCSV(tmp.FileS("h.csv"));
  ASSERT_EQ(g->RowCount(), 1);
  EXPECT_EQ(g->FixedRows(), 1);
  g->InsertRows(1, 2);
  g->SetCells(0, 1, u"d1");
  g->SetCells(0, 2, u"d2");
  EXPECT_EQ(g->TCustomGrid::FixedRows(), 1);
  g->HideRow(1);
  EXPECT_EQ(g->FixedRows(), 1);
  EXPECT_EQ(g->TCustomGrid::FixedRows(), 1);
  g->UnHideRowsAll();
  EXPECT_EQ(g->TCustomGrid::FixedRows(), 1);
  EXPECT_EQ(g->Cells(0, 0), u"H0");
  EXPECT_EQ(g->Cells(0, 1), u"d1");
}

// Appending adds the grid's lines after the file's own; a CSV must exist first, aligned text
// is started when missing.
TEST(GridCSV, AppendingKeepsTheFilesLines) {
  TempFolder tmp;
  TGridForm f;
  PlainGrid(f.grid, 2, 1);
  f.grid->SetCells(0, 0, u"a");
  f.grid->SetCells(1, 0, u"b");
  tmp.Write("old.csv", "x,y\r\n");
  f.grid->AppendToCSV(tmp.FileS("old.csv"));
  EXPECT_EQ(tmp.Read("old.csv"), "x,y\r\na,b\r\n");
  EXPECT_THROW(f.grid->AppendToCSV(tmp.FileS("none.csv")), Exception);
  EXPECT_FALSE(FileExists(tmp.FileS("none.csv")));
  f.grid->AppendToASCII(tmp.FileS("new.txt"));
  f.grid->AppendToASCII(tmp.FileS("new.txt"));
  EXPECT_EQ(tmp.Read("new.txt"), "a b \r\na b \r\n");
}

TEST(GridFixed, WritesAndReadsFieldsAtPositions) {
  TGridForm f;
  TempFolder tmp;
  DEreDuzeroVaro* g = f.grid;
  PlainGrid(g, 2, 2);
  g->SetCells(0, 0, u"abcdef");
  g->SetCells(1, 0, u"x");
  g->SetCells(0, 1, u"ab");
  g->SetCells(1, 1, u"yy");
  TIntList widths(0, 0);
  widths.Add(4);
  g->SaveToFixed(tmp.FileS("f.txt"), &widths);
  EXPECT_EQ(widths.Count(), 2);
  EXPECT_EQ(widths.Items(1), 3);  // longest text of the column + 1
  EXPECT_EQ(tmp.Read("f.txt"), "abcdx  \r\nab  yy \r\n");

  tmp.Write("g.txt", "1234567890\r\nab\r\n");
  TIntList pos(0, 0);
  for (int p : {10, 1, 5}) pos.Add(p);
  TGridForm f2;
  PlainGrid(f2.grid, 1, 1);
  f2.grid->LoadFromFixed(tmp.FileS("g.txt"), &pos);
  EXPECT_EQ(pos.StrValue(), u"1,5,10");
  EXPECT_EQ(f2.grid->Cells(0, 0), u"1234");
  EXPECT_EQ(f2.grid->Cells(1, 0), u"56789");
  EXPECT_EQ(f2.grid->Cells(0, 1), u"ab");
  EXPECT_EQ(f2.grid->Cells(1, 1), u"");
  // Behind a hidden column the fields fill the columns shown, as the writer wrote them (the
  // hidden column takes none); with SaveHiddenCells every stored column, the hidden one too.
  for (bool saveHidden : {false, true}) {
    TGridForm f4;
    PlainGrid(f4.grid, 3, 1);
    f4.grid->SetCells(1, 0, u"kept");
    f4.grid->HideColumn(1);
    f4.grid->SetSaveHiddenCells(saveHidden);
    TIntList p4(0, 0);
    for (int p : {1, 5, 10, 12}) p4.Add(p);
    f4.grid->LoadFromFixed(tmp.FileS("g.txt"), &p4);
    String stored;
    for (int c = 0; c < f4.grid->ColCount() + f4.grid->NumHiddenColumns(); ++c) stored += f4.grid->Cells(c, 0) + u"|";
    EXPECT_EQ(stored, saveHidden ? u"1234|56789|0|" : u"1234|kept|56789|0|") << saveHidden;
  }
  // A grid with a fixed column: the fields go from the first saved column on, whether the
  // fixed cells are saved or not, and no empty column is added at the right.
  for (bool saveFixed : {true, false}) {
    TGridForm f3;
    f3.grid->SetColCount(5);
    f3.grid->SetFixedCols(1);
    f3.grid->SetFixedRows(0);
    f3.grid->SetSaveFixedCells(saveFixed);
    f3.grid->LoadFromFixed(tmp.FileS("g.txt"), &pos);
    const int first = saveFixed ? 0 : 1;
    EXPECT_EQ(f3.grid->ColCount(), first + 2) << saveFixed;
    EXPECT_EQ(f3.grid->Cells(first, 0), u"1234") << saveFixed;
    EXPECT_EQ(f3.grid->Cells(first + 1, 0), u"56789") << saveFixed;
  }
  try {
    f2.grid->LoadFromFixed(tmp.FileS("nope.txt"), &pos);
    FAIL() << "no error";
  } catch (const VUreReriVorov& e) {
    EXPECT_EQ(e.Message(), u"File " + tmp.FileS("nope.txt") + u" not found");
  }
}

// Damaged copies of valid files either load or raise; none crashes or hangs.
TEST(GridTextFiles, DamagedInputLoadsOrRaises) {
  TempFolder tmp;
  TGridForm src;
  PlainGrid(src.grid, 4, 4);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) src.grid->SetCells(c, r, IntToStr(r * 4 + c) + u",\"q\"\r\nx");
  src.grid->SaveToFile(tmp.FileS("g.txt"), true);
  src.grid->SaveToCSV(tmp.FileS("g.csv"), true);
  std::mt19937 rng(12345);
  // The process's peak memory: no damaged file of a few hundred bytes may raise it by much.
  auto peakKb = [] {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<long>(u.ru_maxrss);
  };
  const long peakBefore = peakKb();
  for (const char* name : {"g.txt", "g.csv"}) {
    const std::string good = tmp.Read(name);
    for (int round = 0; round < 60; ++round) {
      std::string bad = good;
      if (round % 3 == 0) {
        bad.resize(rng() % bad.size());
      } else {
        for (int k = 0; k < 4; ++k) bad[rng() % bad.size()] = static_cast<char>(rng());
      }
      tmp.Write("bad", bad);
      TGridForm f;
      String error;
      try {
        if (std::string(name) == "g.txt") f.grid->LoadFromFile(tmp.FileS("bad"));
        else f.grid->LoadFromCSV(tmp.FileS("bad"));
      } catch (const Exception& e) {
        error = e.Message();
        EXPECT_FALSE(error.empty()) << name << " round " << round << ": an error says what went wrong";
      }
      // Loaded or refused, the grid stays within the caps and within what the file can fill
      // (its memory bounded by the input's size).
      const int64_t bound = 65536 + 64 * int64_t(bad.size());
      EXPECT_LE(f.grid->ColCount(), std::min<int64_t>(DEreDuzeroVaro::GridMaxColCount, bound)) << name << round;
      EXPECT_LE(f.grid->RowCount(), std::min<int64_t>(DEreDuzeroVaro::GridMaxRowCount, bound)) << name << round;
    }
  }
#if defined(__SANITIZE_ADDRESS__)
  // The address checker holds freed memory back (256 MB by default) before it reuses it.
  constexpr long kCheckerKb = 512 * 1024;
#else
  constexpr long kCheckerKb = 0;
#endif
  EXPECT_LT(peakKb() - peakBefore, 256 * 1024 + kCheckerKb) << "kilobytes of peak memory taken by the damaged files";
}

TEST(GridAligned, ColumnsArePaddedAndAligned) {
  TGridForm f;
  TempFolder tmp;
  DEreDuzeroVaro* g = f.grid;
  PlainGrid(g, 2, 2);
  g->SetCells(0, 0, u"abc");
  g->SetCells(0, 1, u"7");
  g->CellProperties(0, 1)->SetAlignment(taRightJustify);
  g->SetCells(1, 0, u"x");
  g->SetCells(1, 1, u"yy");
  g->SaveToASCII(tmp.FileS("a.txt"));
  // A right-aligned 7 in a column three wide: two spaces, the 7 and one separating space.
  EXPECT_EQ(tmp.Read("a.txt"), "abc x  \r\n  7 yy \r\n");
  // Further lines of a multi-line cell go on continuation lines at the column's place.
  g->SetMultilinecells(true);
  g->SetCells(1, 0, u"x\r\nz");
  g->SaveToASCII(tmp.FileS("b.txt"));
  EXPECT_EQ(tmp.Read("b.txt"), "abc x  \r\n    z\r\n  7 yy \r\n");
}

// A cell's line breaks stay in its text: each one (CR LF, a lone LF, a lone CR) is written as
// character 11 and counts as one character of the column's width, so that every record keeps
// its line and the text its lines; the fixed-width reader at the column starts gives the table
// back with each break as CR LF, one at a text's end too (its trim takes only the padding's
// spaces). With multi-line cells a CR LF starts a continuation line, and
// any other break in a piece is character 11 too.
TEST(GridAligned, ACellsLineBreaksStayInItsTextAsCharacter11) {
  TGridForm f;
  TempFolder tmp;
  DEreDuzeroVaro* g = f.grid;
  PlainGrid(g, 2, 3);
  g->SetCells(0, 0, u"a\r\nbc");
  g->SetCells(1, 0, u"x");
  g->SetCells(0, 1, u"d\ne");
  g->SetCells(1, 1, u"f\rg\r\n");
  g->SetCells(0, 2, u"h");
  g->SetCells(1, 2, u"i");
  g->SaveToASCII(tmp.FileS("a.txt"));
  EXPECT_EQ(tmp.Read("a.txt"), "a\vbc x    \r\nd\ve  f\vg\v \r\nh    i    \r\n");
  TIntList pos(0, 0);
  for (int p : {1, 6, 11}) pos.Add(p);
  TGridForm back;
  PlainGrid(back.grid, 1, 1);
  back.grid->LoadFromFixed(tmp.FileS("a.txt"), &pos);
  ASSERT_EQ(back.grid->RowCount(), 3);
  EXPECT_EQ(back.grid->Cells(0, 0), u"a\r\nbc");
  EXPECT_EQ(back.grid->Cells(0, 1), u"d\r\ne");
  EXPECT_EQ(back.grid->Cells(1, 1), u"f\r\ng\r\n");
  EXPECT_EQ(back.grid->Cells(1, 2), u"i");
  g->SetMultilinecells(true);
  g->SetCells(1, 0, u"x\r\ny\nz");
  g->SaveToASCII(tmp.FileS("m.txt"));
  EXPECT_EQ(tmp.Read("m.txt"), "a   x   \r\nbc  y\vz\r\nd\ve f\vg \r\n    \r\nh   i   \r\n");
}
