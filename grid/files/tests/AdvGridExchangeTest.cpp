// The grid's HTML, XML, workbook, document and database exchange, checked with independent
// readers: python3's html.parser, openpyxl, odf, docx and xlwt, xmllint and the sqlite3 shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>

#include "grid/demo/GridDemo.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/exchange/Exchange.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"
#include "testing/TempFolder.h"

namespace {

// Runs a command; its standard output and error, and its exit status in Status.
std::string RunCommand(const std::string& Command, int* Status = nullptr) {
  std::string out;
  FILE* p = ::popen((Command + " 2>&1").c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int st = ::pclose(p);
  if (Status) *Status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

// A script run by the system's python3 (where the Debian packages put the readers).
std::string Python(const TempFolder& T, const std::string& Script, const std::string& Args = {}) {
  T.Write("script.py", Script);
  int st = 0;
  std::string out = RunCommand("/usr/bin/python3 " + T.File("script.py") + " " + Args, &st);
  EXPECT_EQ(st, 0) << out;
  return out;
}

std::string Q(const TempFolder& T, const std::string& Name) { return "'" + T.File(Name) + "'"; }

size_t Count(const std::string& S, const std::string& Part) {
  size_t n = 0;
  for (size_t p = S.find(Part); p != std::string::npos; p = S.find(Part, p + 1)) ++n;
  return n;
}

// A grid of 3 x 3 without fixed cells holding texts an export must carry whole.
void Fill(DEreDuzeroVaro* G) {
  PlainGrid(G, 3, 3);
  const char16_t* texts[3][3] = {{u"Name", u"Level", u"Note"}, {u"ch1", u"12", u"a&b <c> \"q\""}, {u"ﾁｬﾝﾈﾙ", u"-3.5", u"two\r\nlines"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) G->SetCells(c, r, texts[r][c]);
}

}  // namespace

TEST(GridHtml, PlainCellsShareOneStyleAndMergedHeadersSpan) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  PlainGrid(g, 3, 2);
  g->SetCells(0, 0, u"a");
  g->SetCells(1, 1, u"b");
  std::string h = StringToUTF8(g->SaveToHTMLString(u""));
  EXPECT_NE(h.find("<TABLE BORDER=\"1\" CELLSPACING=\"0\" CELLPADDING=\"0\"  WIDTH=\"100%\">"), std::string::npos) << h;
  EXPECT_EQ(Count(h, "<TD class=\"c0\""), 6u) << h;
  EXPECT_EQ(Count(h, "{"), 1u) << "one style: " << h;
  EXPECT_NE(h.find("<TD class=\"c0\">&nbsp;</td>"), std::string::npos);

  // A fixed row written as the header: a cell merged over two columns is one TD.
  g->SetFixedRows(1);
  g->SetSaveFixedRows(true);
  g->MergeCells(0, 0, 2, 1);
  g->SetAlignments(2, 1, taRightJustify);
  h = StringToUTF8(g->SaveToHTMLString(u""));
  size_t firstRow = h.find("</TR>");
  std::string header = h.substr(0, firstRow);
  EXPECT_EQ(Count(header, "<TD "), 2u) << h;
  EXPECT_NE(header.find("COLSPAN=\"2\""), std::string::npos) << h;
  EXPECT_NE(h.find("text-align: right"), std::string::npos) << h;
}

TEST(GridHtml, XhtmlFilesAreWellFormedAndAttributesQuoted) {
  TGridForm f;
  TempFolder t;
  DEreDuzeroVaro* g = f.grid;
  Fill(g);
  g->SetURLShow(true);
  g->SetCells(0, 1, u"http://x.org/?a=1&b=\"2\"");
  g->HTMLSettings()->SetSummary(u"say \"hi\" & <go>");
  // Plain HTML: read by Python's HTML parser with every attribute value whole.
  g->SaveToHTML(t.FileS("p.html"));
  std::string bytes = t.Read("p.html");
  for (unsigned char c : bytes) ASSERT_LT(c, 128) << "ASCII only";
  EXPECT_NE(bytes.find("&#65409;"), std::string::npos) << "characters above 127 as references";
  std::string out = Python(t, R"(
import sys, html.parser
class P(html.parser.HTMLParser):
    def handle_starttag(self, tag, attrs):
        for k, v in attrs:
            if k in ('href', 'summary'): print(k, v)
    def handle_data(self, d):
        if 'ﾁｬﾝﾈﾙ' in d: print('text', d)
P().feed(open(sys.argv[1], encoding='ascii').read())
)", Q(t, "p.html"));
  EXPECT_EQ(out, "summary say \"hi\" & <go>\nhref http://x.org/?a=1&b=\"2\"\ntext ﾁｬﾝﾈﾙ\n");
  // XHTML, ASCII and UTF-16: both well-formed XML in the encoding they declare.
  g->HTMLSettings()->SetXHTML(true);
  g->SaveToHTML(t.FileS("x.html"));
  g->SaveToHTML(t.FileS("u.html"), false, true);
  // With header and footer files too: they go inside the document's root.
  t.Write("head.html", "<h1>Channels</h1>");
  t.Write("foot.html", "<p>end</p>\r\n");
  g->HTMLSettings()->SetHeaderFile(t.FileS("head.html"));
  g->HTMLSettings()->SetFooterFile(t.FileS("foot.html"));
  g->SaveToHTML(t.FileS("hx.html"));
  g->SaveToHTML(t.FileS("hu.html"), false, true);
  for (const char* name : {"x.html", "u.html", "hx.html", "hu.html"}) {
    int st = 0;
    std::string msg = RunCommand("xmllint --noout " + Q(t, name), &st);
    EXPECT_EQ(st, 0) << name << ": " << msg;
  }
  EXPECT_EQ(t.Read("u.html").substr(0, 2), "\xFF\xFE");
  const std::string hx = t.Read("hx.html");
  EXPECT_EQ(hx.rfind("<?xml", 0), 0u) << hx.substr(0, 80);
  EXPECT_LT(hx.find("<h1>Channels</h1>"), hx.find("<table"));
  EXPECT_LT(hx.find("<p>end</p>"), hx.find("</html>"));
}

// Whatever the cells hold (mini-HTML with a bare "&", tags left open or closing nothing,
// unquoted or repeated attributes, entities XML does not know, control characters), the XHTML
// file is well-formed, and a reader finds the cells' texts in it.
TEST(GridHtml, XhtmlIsWellFormedWhateverTheCellsHold) {
  TGridForm f;
  TempFolder t;
  DEreDuzeroVaro* g = f.grid;
  const char16_t* cells[] = {u"<b>x</b> & y",
                             u"<b>open <i>both</b> end",
                             u"</i>stray</u>",
                             u"a\x01" u"b\x1f" u"c",
                             u"<font color=red face='A&B'>f</font><br><BR/><img src=a.png>",
                             u"<b>&nbsp;&eacute;&bogus; &#1; &#x41; &amp; &#12</b>",
                             u"<i & no tags",
                             u"<p><b>p</p></b> a<b c",
                             u"<a href=x.html?a=1&b=2>link</a> x > y <#tag>",
                             u"<B b=1 B=2 nowrap>dup</B><ul><li>i</ul></x>",
                             u"<b>\u00e9\U0001F600</b>"};
  const int n = static_cast<int>(std::size(cells));
  PlainGrid(g, 1, n);
  for (int r = 0; r < n; ++r) g->SetCells(0, r, cells[r]);
  g->SetCells(0, n - 1, g->Cells(0, n - 1) + String(1, Char(0xD800)));  // a lone surrogate
  g->SetSaveWithHTML(true);
  g->HTMLSettings()->SetXHTML(true);
  g->SaveToHTML(t.FileS("x.html"));
  g->SaveToHTML(t.FileS("u.html"), false, true);
  for (const char* name : {"x.html", "u.html"}) {
    int st = 0;
    std::string msg = RunCommand("xmllint --noout " + Q(t, name), &st);
    EXPECT_EQ(st, 0) << name << ": " << msg;
  }
  std::string out = Python(t, R"(
import sys, xml.etree.ElementTree as ET
ns = '{http://www.w3.org/1999/xhtml}'
for td in ET.parse(sys.argv[1]).getroot().iter(ns + 'td'): print(repr(''.join(td.itertext())))
)", Q(t, "x.html"));
  EXPECT_EQ(out,
            "'x & y'\n'open both end'\n'stray'\n'abc'\n'f'\n'\\xa0é&bogus; &#1; A & &#12'\n'<i & no tags'\n'p a<b c'\n"
            "'link x > y <#tag>'\n'dupi'\n'é😀'\n") << out;
}

TEST(GridHtml, PicturesGoToTheImagesFolderAsJpeg) {
  TGridForm f;
  TempFolder t;
  DEreDuzeroVaro* g = f.grid;
  PlainGrid(g, 2, 2);
  g->SetCells(0, 0, u"pic");
  TBitmap* b = g->CreateBitmap(0, 0, false, haLeft, vaTop);
  b->SetWidth(8);
  b->SetHeight(6);
  TBitmap* b2 = g->CreateBitmap(1, 1, false, haLeft, vaTop);
  b2->SetWidth(4);
  b2->SetHeight(4);
  g->SaveToHTML(t.FileS("i.html"));
  std::string h = t.Read("i.html");
  EXPECT_NE(h.find("pic<img src= \"file://" + t.File("images/img1.jpg") + "\">"), std::string::npos) << h;
  EXPECT_NE(h.find("images/img2.jpg"), std::string::npos);
  EXPECT_EQ(t.Read("images/img1.jpg").substr(0, 2), "\xFF\xD8");
  // A folder that cannot be made raises with its name.
  t.Write("blocked", "");
  try {
    g->SaveToHTMLString(t.FileS("blocked/"));
    FAIL();
  } catch (const VUreReriVorov& e) {
    EXPECT_EQ(e.Message(), u"Cannot create " + t.FileS("blocked/images"));
  }
}

// The XML record list (AdvGridXml.cpp) is written in its declared encoding, characters it lacks as
// character references, and read through platform/exchange, each field placed in the column its
// name gives: "FIELDn" in column n, other names in the order the records give them. A FieldDescr
// name that is no XML element name, such as "my field", is written as "FIELDn" for its column, so
// the field reads back into its column under that name. A cell holding a character XML 1.0 cannot
// hold, even as a reference (a control other than TAB, LF and CR, a lone surrogate), refuses the
// save, naming the cell, before the old file is touched (GridFileSafety).

TEST(GridXml, WritesInItsEncodingAndReadsBack) {
  TGridForm f;
  TempFolder t;
  DEreDuzeroVaro* g = f.grid;
  Fill(g);
  PlainGrid(g, 4, 3);
  g->SetCells(1, 0, u"az");
  TStringList names;
  names.Add(u"name");
  names.Add(u"bad name");
  g->SaveToXML(t.FileS("g.xml"), u"list", u"rec", &names, true);
  std::string x = t.Read("g.xml");
  EXPECT_EQ(x.substr(0, 46), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n");
  EXPECT_NE(x.find("<FIELD2>a&amp;b &lt;c&gt; &quot;q&quot;</FIELD2>"), std::string::npos) << x;
  EXPECT_NE(x.find("<FIELD1>az</FIELD1>"), std::string::npos) << "a name that is no element name goes as the column's";
  EXPECT_NE(x.find("<name>&#65409;&#65388;"), std::string::npos) << x;
  EXPECT_NE(x.find("<FIELD3>&quot;&quot;</FIELD3>"), std::string::npos);
  int st = 0;
  std::string msg = RunCommand("xmllint --noout " + Q(t, "g.xml"), &st);
  EXPECT_EQ(st, 0) << msg;

  TGridForm f2;
  DEreDuzeroVaro* h = f2.grid;
  PlainGrid(h, 1, 1);
  h->SetCells(0, 1, u"");
  h->LoadFromXML(t.FileS("g.xml"));
  EXPECT_EQ(h->ColCount(), 4);
  EXPECT_EQ(h->RowCount(), 3);
  EXPECT_EQ(h->Cells(2, 1), u"a&b <c> \"q\"");
  EXPECT_EQ(h->Cells(0, 2), u"ﾁｬﾝﾈﾙ");
  EXPECT_EQ(h->Cells(3, 0), u"") << "a quoted empty cell reads back empty";
  EXPECT_EQ(h->Cells(2, 2), u"two\r\nlines");

  // Entities are decoded once: a text that shows "&lt;" keeps it.
  g->SetCells(0, 0, u"x&lt;y");
  g->SaveToXML(t.FileS("e.xml"), u"l", u"r", nullptr, false);
  h->LoadFromXML(t.FileS("e.xml"));
  EXPECT_EQ(h->Cells(0, 0), u"x&lt;y");
}

// A table with a note merged over three rows and empty cells, saved as XML with and without
// its empty cells, reads back cell for cell: each field goes to the column its name gives,
// not to the next free one.
TEST(GridXml, WhatTheGridWritesReadsBackCellForCell) {
  TGridForm f;
  TempFolder t;
  DEreDuzeroVaro* g = f.grid;
  PlainGrid(g, 5, 5);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c)
      if ((r + c) % 4 != 1 && !(c == 2 && (r == 2 || r == 3))) g->SetCells(c, r, IntToStr(10 * r + c));
  g->MergeCells(2, 1, 1, 3);
  g->SetCells(2, 1, u"note");
  TStringList names;
  for (const char16_t* n : {u"ch", u"freq", u"note", u"on", u"signal"}) names.Add(n);
  for (bool empty : {true, false})
    for (TStrings* fieldNames : {static_cast<TStrings*>(nullptr), static_cast<TStrings*>(&names)}) {
      g->SaveToXML(t.FileS("m.xml"), u"channels", u"channel", fieldNames, empty);
      TGridForm f2;
      PlainGrid(f2.grid, 1, 1);
      f2.grid->LoadFromXML(t.FileS("m.xml"));
      ASSERT_EQ(f2.grid->ColCount(), 5);
      ASSERT_EQ(f2.grid->RowCount(), 5);
      for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
          EXPECT_EQ(f2.grid->Cells(c, r), g->GridCells(c, r))
              << "cell " << c << "," << r << (empty ? " with" : " without") << " empty cells, names " << (fieldNames != nullptr);
    }
  // Another program's records, one of them without its middle field.
  t.Write("o.xml", "<l><r><a>1</a><b>2</b><c>3</c></r><r><a>4</a><c>6</c></r><r><c>9</c><a>7</a></r></l>");
  TGridForm f3;
  DEreDuzeroVaro* o = f3.grid;
  PlainGrid(o, 1, 1);
  o->LoadFromXML(t.FileS("o.xml"));
  EXPECT_EQ(o->ColCount(), 3);
  EXPECT_EQ(o->Cells(2, 1), u"6");
  EXPECT_EQ(o->Cells(1, 1), u"");
  EXPECT_EQ(o->Cells(0, 2), u"7");
  EXPECT_EQ(o->Cells(2, 2), u"9");
}

// A hidden column is left out of the records, and every shown column is written; with
// SaveHiddenCells every column is, in its stored order.
TEST(GridXml, HiddenColumnsAreLeftOutUnlessSavedToo) {
  TGridForm f;
  TempFolder t;
  DEreDuzeroVaro* g = f.grid;
  PlainGrid(g, 4, 2);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) g->SetCells(c, r, u"v" + IntToStr(c) + IntToStr(r));
  g->HideColumn(1);
  for (bool hidden : {false, true}) {
    g->SetSaveHiddenCells(hidden);
    g->SaveToXML(t.FileS("h.xml"), u"l", u"r", nullptr, true);
    TGridForm f2;
    PlainGrid(f2.grid, 1, 1);
    f2.grid->LoadFromXML(t.FileS("h.xml"));
    const std::vector<int> cols = hidden ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{0, 2, 3};
    ASSERT_EQ(f2.grid->ColCount(), static_cast<int>(cols.size())) << t.Read("h.xml");
    for (int r = 0; r < 2; ++r)
      for (size_t i = 0; i < cols.size(); ++i)
        EXPECT_EQ(f2.grid->Cells(static_cast<int>(i), r), g->GridCells(cols[i], r))
            << "field " << i << " of record " << r << (hidden ? " with" : " without") << " hidden cells";
  }
}

TEST(GridXml, ReadsRecordsOfLeafElementsAndRefusesBadFiles) {
  TGridForm f;
  TempFolder t;
  DEreDuzeroVaro* g = f.grid;
  t.Write("r.xml", "<?xml version=\"1.0\"?>\n<list>\n <rec><a>1</a><b>2</b><c>3</c></rec>\n <rec><a>4</a><b>5</b><c>6</c></rec>\n</list>\n");
  g->SetSaveFixedCells(false);  // data starts after the fixed column and row
  g->LoadFromXML(t.FileS("r.xml"));
  EXPECT_EQ(g->Cells(1, 1), u"1");
  EXPECT_EQ(g->Cells(3, 2), u"6");
  EXPECT_EQ(g->ColCount(), 4);
  EXPECT_EQ(g->RowCount(), 3);
  g->SetCells(1, 1, u"kept");
  t.Write("bad.xml", "<list>\n<rec><a>1</a>\n</list>");
  struct {
    const char* File;
    const char16_t* Start;
  } cases[] = {{"bad.xml", u"XMLDOM Parsing error "}, {"none.xml", u"XML file not found"}};
  for (auto& c : cases) {
    try {
      g->LoadFromXML(t.FileS(c.File));
      ADD_FAILURE() << c.File;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message().rfind(c.Start, 0), 0u) << e.what();
    }
  }
  EXPECT_EQ(g->Cells(1, 1), u"kept");
  EXPECT_EQ(g->RowCount(), 3);
}

// Named fields take the columns the numbered ones leave free, in the order they come, however
// many there are: past the 65536 numbers a "FIELD<n>" name can hold too.
TEST(GridXml, AWideRecordsNamesTakeTheFreeColumnsInTheirOrder) {
  TGridForm f;
  TempFolder t;
  DEreDuzeroVaro* g = f.grid;
  PlainGrid(g, 1, 1);
  constexpr int kNames = 70000;
  std::string xml = "<list><rec><FIELD1>one</FIELD1>";
  for (int i = 0; i < kNames; ++i) xml += "<f" + std::to_string(i) + ">" + std::to_string(i) + "</f" + std::to_string(i) + ">";
  xml += "</rec><rec><f" + std::to_string(kNames - 1) + ">last</f" + std::to_string(kNames - 1) + "><f0>first</f0></rec></list>";
  t.Write("wide.xml", xml);
  g->LoadFromXML(t.FileS("wide.xml"));
  ASSERT_EQ(g->ColCount(), kNames + 1);
  ASSERT_EQ(g->RowCount(), 2);
  EXPECT_EQ(g->Cells(0, 0), u"0");
  EXPECT_EQ(g->Cells(1, 0), u"one");
  for (int i : {1, 2, 65534, 65535, 65536, kNames - 1}) EXPECT_EQ(g->Cells(i + 1, 0), IntToStr(i)) << i;
  EXPECT_EQ(g->Cells(kNames, 1), u"last");
  EXPECT_EQ(g->Cells(0, 1), u"first");
  EXPECT_EQ(g->Cells(kNames - 1, 1), u"");
}

TEST(GridXml, HeadersKeepThePrefixesOfTheirNames) {
  TGridForm f;
  TempFolder t;
  DEreDuzeroVaro* g = f.grid;
  // A declared prefix, an undeclared one and a prefixed attribute, each a column's header.
  t.Write("p.xml", "<?xml version=\"1.0\"?>\n<rx:list xmlns:rx=\"urn:rx\">\n"
                   " <rx:rec><rx:freq>426.0250</rx:freq><db:level>-86</db:level></rx:rec>\n</rx:list>\n");
  g->LoadFromXML(t.FileS("p.xml"), false, true);
  EXPECT_EQ(g->Cells(0, 0), u"rx:freq");
  EXPECT_EQ(g->Cells(1, 0), u"db:level");
  EXPECT_EQ(g->Cells(0, 1), u"426.0250");
  EXPECT_EQ(g->Cells(1, 1), u"-86");
  t.Write("a.xml", "<list xmlns:rx=\"urn:rx\"><rec rx:id=\"7\"/></list>");
  g->SetCells(0, 0, String());  // a header is taken only into an empty cell
  g->LoadFromXML(t.FileS("a.xml"), false, true);
  EXPECT_EQ(g->Cells(0, 0), u"rx:id");
  EXPECT_EQ(g->Cells(0, 1), u"7");
}

TEST(GridWorkbook, SaveAndLoadXlsxAndOds) {
  TGridForm f;
  TempFolder t;
  DEreDuzeroVaro* g = f.grid;
  PlainGrid(g, 30, 2);
  g->SetCells(0, 0, u"first");
  g->SetCells(29, 1, u"12.5");
  g->SaveToXLS(t.FileS("a.xlsx"));
  EXPECT_EQ(Python(t, R"(
import openpyxl, sys
ws = openpyxl.load_workbook(sys.argv[1]).active
print(ws.title, ws.max_column, ws['A1'].value, ws['AD2'].value)
)", Q(t, "a.xlsx")),
            "Sheet1 30 first 12.5\n");
  // Into a named sheet of that workbook: the sheet is added, Sheet1 stays.
  Fill(g);
  g->SaveToXLSSheet(t.FileS("a.xlsx"), u"Channels");
  std::unique_ptr<TStringList> sheets = g->GetXLSSheets(t.FileS("a.xlsx"));
  ASSERT_EQ(sheets->Count(), 2);
  EXPECT_EQ(sheets->Strings(1), u"Channels");
  for (const char* name : {"a.xlsx", "c.ods"}) {
    if (std::string(name) == "c.ods") g->SaveToXLSSheet(t.FileS(name), u"Channels");
    TGridForm f2;
    PlainGrid(f2.grid, 1, 1);
    f2.grid->LoadFromXLSSheet(t.FileS(name), u"Channels");
    EXPECT_EQ(f2.grid->ColCount(), 3) << name;
    EXPECT_EQ(f2.grid->RowCount(), 3) << name;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(f2.grid->Cells(c, r), g->Cells(c, r)) << name << " " << c << "," << r;
  }
  try {
    g->LoadFromXLSSheet(t.FileS("a.xlsx"), u"Nope");
    FAIL();
  } catch (const VUreReriVorov& e) {
    EXPECT_EQ(e.Message(), u"Excel worksheet Nope not found");
  }
}

// The save hands each row to the writer as it is written: a row is announced, then its cells
// are taken, and the export ends after the last row, also when the save fails.
TEST(GridWorkbook, SaveTakesTheCellsRowByRowAsTheSheetIsWritten) {
  struct TWatchedGrid : DEreDuzeroVaro {
    using DEreDuzeroVaro::DEreDuzeroVaro;
    std::string Seen;
    void ExportNotification(TGridExportState AState, int ARow) override {
      Seen += AState == esExportStart ? "start " : AState == esExportDone ? "done" : "row" + std::to_string(ARow) + " ";
    }
    String GetSaveCellText(int ACol, int ARow) override {
      Seen += std::to_string(ACol) + "," + std::to_string(ARow) + " ";
      return DEreDuzeroVaro::GetSaveCellText(ACol, ARow);
    }
  };
  TForm form(nullptr);
  auto* g = new TWatchedGrid(&form);
  PlainGrid(g, 2, 2);
  g->SetCells(1, 1, u"7");
  TempFolder t;
  g->SaveToXLS(t.FileS("w.xlsx"));
  EXPECT_EQ(g->Seen, "start row0 0,0 1,0 row1 0,1 1,1 done");
  g->Seen.clear();
  EXPECT_THROW(g->SaveToXLSSheet(t.FileS("w.xlsx"), u"bad/name"), Exception);
  EXPECT_EQ(g->Seen, "start done");
}

TEST(GridWorkbook, UsedRangeFillsTheGridAfterItsFixedCells) {
  TGridForm f;
  TempFolder t;
  Python(t, R"(
import openpyxl, sys
wb = openpyxl.Workbook(); ws = wb.active
for r in range(3, 6):
    for c in range(2, 5): ws.cell(row=r, column=c, value=f'{r},{c}')
wb.save(sys.argv[1])
wb = openpyxl.Workbook(); wb.active['C7'] = 'one'; wb.save(sys.argv[2])
)", Q(t, "r.xlsx") + " " + Q(t, "c.xlsx"));
  DEreDuzeroVaro* g = f.grid;
  g->SetSaveFixedCells(false);
  g->SetFixedRows(1);
  g->SetFixedCols(1);
  g->LoadFromXLS(t.FileS("r.xlsx"));
  EXPECT_EQ(g->ColCount(), 4);
  EXPECT_EQ(g->RowCount(), 4);
  EXPECT_EQ(g->Cells(1, 1), u"3,2");
  EXPECT_EQ(g->Cells(3, 3), u"5,4");
  g->LoadFromXLS(t.FileS("c.xlsx"));
  EXPECT_EQ(g->ColCount(), 2);
  EXPECT_EQ(g->RowCount(), 2);
  EXPECT_EQ(g->Cells(1, 1), u"one");
  // An .xls written by xlwt reads too; a damaged workbook raises naming the file and leaves the grid.
  Python(t, "import xlwt, sys\nwb = xlwt.Workbook(); s = wb.add_sheet('S'); s.write(0, 0, 'x'); s.write(0, 1, 2.5)\nwb.save(sys.argv[1])\n",
         Q(t, "o.xls"));
  g->LoadFromXLS(t.FileS("o.xls"));
  EXPECT_EQ(g->Cells(2, 1), u"2.5");
  std::string bytes = t.Read("r.xlsx");
  t.Write("d.xlsx", bytes.substr(0, bytes.size() / 2));
  try {
    g->LoadFromXLS(t.FileS("d.xlsx"));
    FAIL();
  } catch (const EExchangeError& e) {
    EXPECT_NE(e.Message().find(t.FileS("d.xlsx")), String::npos);
  }
  EXPECT_EQ(g->Cells(2, 1), u"2.5");
}

TEST(GridDocument, TableAfterTheWindowTextAndAppendedAtTheBookmark) {
  TGridForm f;
  TempFolder t;
  DEreDuzeroVaro* g = f.grid;
  Fill(g);
  g->SetText(u"Receiver channels");
  g->SetAlignments(1, 1, taRightJustify);
  g->SetAlignments(1, 2, taCenter);
  const std::string py = R"(
import docx, sys
d = docx.Document(sys.argv[1])
print([p.text for p in d.paragraphs if p.text])
for tb in d.tables:
    print([[c.text for c in r.cells] for r in tb.rows])
    print(str(tb.cell(1, 1).paragraphs[0].alignment), str(tb.cell(2, 1).paragraphs[0].alignment))
)";
  g->SaveToDOC(t.FileS("g.docx"));
  EXPECT_EQ(Python(t, py, Q(t, "g.docx")),
            "['Receiver channels']\n[['Name', 'Level', 'Note'], ['ch1', '12', 'a&b <c> \"q\"'], ['ﾁｬﾝﾈﾙ', '-3.5', "
            "'two\\nlines']]\nRIGHT (2) CENTER (1)\n");
  g->AppendToDoc(t.FileS("g.docx"), u"none");
  EXPECT_EQ(Count(Python(t, py, Q(t, "g.docx")), "RIGHT (2) CENTER (1)"), 2u);
  g->SaveToDOC(t.FileS("g.odt"));
  Python(t, "import sys\nfrom odf.opendocument import load\nfrom odf.table import Table\nassert len(load(sys.argv[1]).text.getElementsByType(Table)) == 1\n",
         Q(t, "g.odt"));
  EXPECT_THROW(g->AppendToDoc(t.FileS("missing.docx"), u""), EExchangeError);
}

// The document's columns share the page by their texts, whatever the screen shows: a note
// column holding a receiver's log takes the most room by far (LibreOffice ran such a log down
// some 15 lines when each column kept its share of the screen), and the table keeps to the page.
// The .odt's alike.
TEST(GridDocument, ColumnsShareThePageByTheirTexts) {
  TGridForm f;
  TempFolder t;
  DEreDuzeroVaro* g = f.grid;
  PlainGrid(g, 4, 3);
  const char16_t* texts[3][4] = {
      {u"Ch", u"Frequency MHz", u"Level dBm", u"Note"},
      {u"6", u"426.0875", u"-86",
       u"Channel 6 log: paired with transmitter 01, level -86 dBm, toggle mode checked, erase and register repeated "
       u"three times, range test at 30 m passed, firmware version read back."},
      {u"7", u"426.1000", u"-90", u"spare"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) g->SetCells(c, r, texts[r][c]);
  const int note = 3;
  for (int c = 0; c < g->ColCount(); ++c) g->SetColWidths(c, c == note ? 40 : 200);  // the screen says otherwise
  g->SaveToDOC(t.FileS("w.docx"));
  g->SaveToDOC(t.FileS("w.odt"));
  const std::string docx = Python(t, R"(
import docx, sys
tb = docx.Document(sys.argv[1]).tables[0]
print(' '.join(str(c.width // 635) for c in tb.columns))
)", Q(t, "w.docx"));
  const std::string odt = Python(t, R"(
import sys
from odf.opendocument import load
from odf import style, table
d = load(sys.argv[1])
w = {}
for s in d.automaticstyles.getElementsByType(style.Style):
    for p in s.getElementsByType(style.TableColumnProperties):
        w[s.getAttribute('name')] = p.getAttribute('columnwidth')
t = d.text.getElementsByType(table.Table)[0]
print(' '.join(str(round(float(w[c.getAttribute('stylename')][:-2]) * 1440)) for c in t.getElementsByType(table.TableColumn)))
)", Q(t, "w.odt"));
  for (const std::string& out : {docx, odt}) {
    std::istringstream in(out);
    const std::vector<int> widths{std::istream_iterator<int>(in), std::istream_iterator<int>()};
    ASSERT_EQ(static_cast<int>(widths.size()), g->ColCount()) << out;
    int sum = 0;
    for (int c = 0; c < g->ColCount(); ++c) {
      sum += widths[static_cast<size_t>(c)];
      if (c == note) continue;
      EXPECT_GT(widths[static_cast<size_t>(note)], 2 * widths[static_cast<size_t>(c)]) << out;
    }
    EXPECT_LE(sum, 11906 - 2 * 1440 + 4) << out;
  }
}

// The demo's channel table in a document: no column is narrower than its longest word set in
// the serif fonts a reader shows the text in at 12 points, with the cell's margins (108 twips a
// side), so no word is broken inside ("Frequenc" "y", "O" "n").
TEST(GridDocument, NoColumnIsNarrowerThanItsLongestWord) {
  TempFolder t;
  TGridDemoForm form(nullptr);
  DEreDuzeroVaro* g = form.Grid();
  g->SaveToDOC(t.FileS("demo.docx"));
  const std::string out = Python(t, R"(
import docx, sys
tb = docx.Document(sys.argv[1]).tables[0]
print(' '.join(str(c.width // 635) for c in tb.columns))
)", Q(t, "demo.docx"));
  auto words = [](const String& Text) {
    std::vector<String> list(1);
    for (Char ch : Text)
      if (ch == u' ' || ch == u'\n' || ch == u'\r') list.emplace_back();
      else list.back() += ch;
    return list;
  };
  std::vector<int> widths;
  for (const String& w : words(UTF8ToString(out)))
    if (!w.empty()) widths.push_back(StrToIntDef(w, -1));
  ASSERT_EQ(static_cast<int>(widths.size()), g->ColCount()) << out;
  for (const char16_t* font : {u"Liberation Serif", u"DejaVu Serif"}) {
    TBitmap measure(1, 1);
    measure.Canvas()->Font()->SetName(font);
    measure.Canvas()->Font()->SetSize(12);
    for (int c = 0; c < g->ColCount(); ++c)
      for (int r = 0; r < g->RowCount(); ++r)
        for (const String& word : words(g->Cells(c, r))) {
          const int twips = measure.Canvas()->TextWidth(word) * 1440 / 96 + 2 * 108;
          EXPECT_GE(widths[static_cast<size_t>(c)], twips) << StringToUTF8(font) << " column " << c << ": " << StringToUTF8(word);
        }
  }
}

// Files other programs wrote (fixtures/make-files.py): openpyxl's workbook, LibreOffice's .xlsx,
// .ods and CSV of it, and Python's csv module's CSV read into the grid cell for cell as the
// script wrote them, numbers as a spreadsheet shows them ("426.0250"); a line break inside a
// cell may come as CR LF or LF.
TEST(GridWorkbook, FilesOfOtherProgramsReadCellForCell) {
  std::map<std::pair<int, int>, String> expected;
  const String all = UTF8ToString(ReadFileBytes(UTF8ToString(GRID_FIXTURES "/expected.txt"), 1 << 20));
  for (size_t from = 0, end; from < all.size(); from = end + 1) {
    end = all.find(u'\n', from);
    if (end == String::npos) end = all.size();
    const String l = all.substr(from, end - from);
    const size_t comma = l.find(u','), eq = l.find(u'=');
    ASSERT_TRUE(comma != String::npos && eq != String::npos) << StringToUTF8(l);
    expected[{StrToInt(l.substr(0, comma)), StrToInt(l.substr(comma + 1, eq - comma - 1))}] =
        StringReplace(l.substr(eq + 1), u"\\n", u"\n", {rfReplaceAll});
  }
  ASSERT_EQ(expected.size(), 17u);
  const char* files[] = {"openpyxl.xlsx", "libreoffice.xlsx", "libreoffice.ods", "python-csv.csv", "libreoffice.csv"};
  for (const char* name : files) {
    SCOPED_TRACE(name);
    TGridForm f;
    DEreDuzeroVaro* g = f.grid;
    PlainGrid(g, 1, 1);
    const String file = UTF8ToString(std::string(GRID_FIXTURES "/") + name);
    if (EndsStr(u".csv", file)) g->LoadFromCSV(file);
    else g->LoadFromXLS(file);
    EXPECT_EQ(g->RowCount(), 5);
    EXPECT_EQ(g->ColCount(), 4);
    for (int r = 0; r < g->RowCount(); ++r)
      for (int c = 0; c < g->ColCount(); ++c) {
        auto it = expected.find({r, c});
        EXPECT_EQ(StringReplace(g->Cells(c, r), u"\r\n", u"\n", {rfReplaceAll}), it == expected.end() ? String() : it->second)
            << c << "," << r;
      }
  }
}

// Documents LibreOffice wrote take the grid's table after their own text, which stays.
TEST(GridDocument, DocumentsOfLibreOfficeTakeTheTableAndKeepTheirText) {
  TGridForm f;
  TempFolder t;
  DEreDuzeroVaro* g = f.grid;
  Fill(g);
  for (const char* name : {"libreoffice.docx", "libreoffice.odt"}) {
    SCOPED_TRACE(name);
    t.Write(name, ReadFileBytes(UTF8ToString(std::string(GRID_FIXTURES "/") + name), 1 << 20));
    g->AppendToDoc(t.FileS(name), String());
  }
  EXPECT_EQ(Python(t, R"(
import docx, sys
d = docx.Document(sys.argv[1])
print([p.text for p in d.paragraphs if p.text])
print([[c.text for c in r.cells] for r in d.tables[0].rows][:2])
)", Q(t, "libreoffice.docx")),
            "['Receiver report', 'The channels follow.']\n[['Name', 'Level', 'Note'], ['ch1', '12', 'a&b <c> \"q\"']]\n");
  EXPECT_EQ(Python(t, R"(
import sys
from odf.opendocument import load
from odf import text, table, teletype
d = load(sys.argv[1])
print([teletype.extractText(p) for p in d.text.childNodes if p.qname[1] == 'p' and teletype.extractText(p)])
t = d.text.getElementsByType(table.Table)[0]
print([[teletype.extractText(c) for c in r.getElementsByType(table.TableCell)] for r in t.getElementsByType(table.TableRow)][:2])
)", Q(t, "libreoffice.odt")),
            "['Receiver report', 'The channels follow.']\n[['Name', 'Level', 'Note'], ['ch1', '12', 'a&b <c> \"q\"']]\n");
}

TEST(GridDatabase, TableAndQueryFromSqlite) {
  TGridForm f;
  TempFolder t;
  t.Write("make.sql",
          "CREATE TABLE \"ch list\" (name TEXT, level REAL);\nINSERT INTO \"ch list\" VALUES ('a', 1.5), (NULL, 2), ('c', NULL);\n");
  int st = std::system(("sqlite3 " + Q(t, "d.db") + " < " + Q(t, "make.sql")).c_str());
  ASSERT_EQ(st, 0);
  DEreDuzeroVaro* g = f.grid;  // one fixed row and column
  g->LoadFromMDBTable(t.FileS("d.db"), u"ch list");
  EXPECT_EQ(g->ColCount(), 3);
  EXPECT_EQ(g->RowCount(), 4);
  EXPECT_EQ(g->Cells(1, 0), u"name");
  EXPECT_EQ(g->Cells(2, 0), u"level");
  EXPECT_EQ(g->Cells(1, 1), u"a");
  EXPECT_EQ(g->Cells(1, 2), u"");
  EXPECT_EQ(g->Cells(2, 3), u"");
  // A query without records gives the field names and no row: none of the old table stays,
  // nor comes back when the grid grows.
  g->LoadFromMDBSQL(t.FileS("d.db"), u"SELECT level AS lv FROM \"ch list\" WHERE 0");
  EXPECT_EQ(g->Cells(1, 0), u"lv");
  EXPECT_EQ(g->RowCount(), 1);
  EXPECT_EQ(g->ColCount(), 2);
  g->SetRowCount(4);
  g->SetColCount(3);
  for (int r = 1; r < 4; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(g->Cells(c, r), u"") << c << "," << r;
  EXPECT_EQ(g->Cells(2, 0), u"");
  EXPECT_THROW(g->LoadFromMDBSQL(t.FileS("d.db"), u"DELETE FROM \"ch list\""), EExchangeError);
  EXPECT_THROW(g->LoadFromMDBTable(t.FileS("d.db"), u"x\"; DROP TABLE \"ch list"), EExchangeError);
}

// The HTML copy (CopyToClipBoardAsHTML) puts the table's HTML as UTF-8 under "HTML Format" and as
// the text, without the version and offset header of the other system's HTML clipboard format
// (BuildClipboardHtml): on this system "HTML Format" goes to the window system's clipboard as
// text/html, whose readers take plain HTML and would show such a header as text.

TEST(GridHtml, CopyAsHtmlPutsUtf8HtmlAndItsTextOnTheClipboard) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  Fill(g);
  g->CopyToClipBoardAsHTML();
  const std::string html = StringToUTF8(g->SaveToHTMLString(u""));
  EXPECT_EQ(Clipboard()->GetAsBytes(RegisterClipboardFormat(u"HTML Format")), html);
  EXPECT_NE(html.find("ﾁｬﾝﾈﾙ"), std::string::npos) << "UTF-8, not a single-byte page";
  EXPECT_EQ(html.find("Version:"), std::string::npos) << "no envelope";
  EXPECT_EQ(StringToUTF8(Clipboard()->AsText()), html);
}

// A new screen density scales the grid as a whole: its bounds, its own font, the default and
// the individually set sizes, then the fixed-cell and active-cell fonts; 1:1 changes nothing.
TEST(GridScale, ChangeScaleScalesSizesAndFonts) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  g->SetBounds(10, 20, 300, 200);
  g->SetColCount(3);
  g->SetRowCount(3);
  g->SetDefaultColWidth(64);
  g->SetDefaultRowHeight(20);
  g->SetColWidths(1, 100);
  g->SetRowHeights(2, 30);
  g->SetParentFont(false);
  g->Font()->SetSize(10);
  g->FixedFont()->SetSize(8);
  g->ActiveCellFont()->SetSize(12);
  g->ChangeScale(1, 1);
  EXPECT_EQ(g->ColWidths(1), 100);
  EXPECT_EQ(g->FixedFont()->Size(), 8);
  g->ChangeScale(3, 2);
  EXPECT_EQ(g->BoundsRect(), TRect(15, 30, 465, 330));
  EXPECT_EQ(g->Font()->Size(), 15);
  EXPECT_EQ(g->DefaultColWidth(), 96);
  EXPECT_EQ(g->DefaultRowHeight(), 30);
  EXPECT_EQ(g->ColWidths(0), 96);
  EXPECT_EQ(g->ColWidths(1), 150);
  EXPECT_EQ(g->RowHeights(2), 45);
  EXPECT_EQ(g->FixedFont()->Size(), 12);
  EXPECT_EQ(g->ActiveCellFont()->Size(), 18);
  g->SetColCount(4);
  EXPECT_EQ(g->ColWidths(3), 96);  // a new column takes the scaled default
}

// Workbook and database loads report their progress up to 100 (a workbook's from the reading
// of its sheet on), and a handler that frees the grid ends the load without harm.
TEST(GridDatabase, WorkbookAndDatabaseLoadsReportProgress) {
  TempFolder t;
  {
    TGridForm src;
    PlainGrid(src.grid, 3, 200);
    for (int r = 0; r < 200; ++r)
      for (int c = 0; c < 3; ++c) src.grid->SetCells(c, r, IntToStr(r * 3 + c));
    src.grid->SaveToXLS(t.FileS("p.xlsx"));
  }
  std::string sql = "CREATE TABLE t (a, b);\n";
  for (int r = 0; r < 200; ++r) sql += "INSERT INTO t VALUES (" + std::to_string(r) + ", 'x');\n";
  t.Write("make.sql", sql);
  ASSERT_EQ(std::system(("sqlite3 " + Q(t, "p.db") + " < " + Q(t, "make.sql")).c_str()), 0);
  const std::function<void(DEreDuzeroVaro*)> loads[] = {
      [&](DEreDuzeroVaro* G) { G->LoadFromXLS(t.FileS("p.xlsx")); },
      [&](DEreDuzeroVaro* G) { G->LoadFromMDBTable(t.FileS("p.db"), u"t"); }};
  for (size_t i = 0; i < std::size(loads); ++i) {
    TGridForm f;
    std::vector<int> seen;
    int storedAtFirst = -1;  // whether the sheet's first cell was stored at the first report
    f.grid->OnFileProgress = [&](TObject*, int16_t P) {
      if (seen.empty()) storedAtFirst = !f.grid->Cells(0, 0).empty();
      seen.push_back(P);
    };
    loads[i](f.grid);
    ASSERT_FALSE(seen.empty()) << i;
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << i;
    EXPECT_EQ(seen.back(), 100) << i;
    // A workbook's sheet reports while it is read, before its cells are stored.
    if (i == 0) {
      EXPECT_EQ(storedAtFirst, 0);
      EXPECT_LT(seen.front(), 50);
    }
    EXPECT_EQ(f.grid->Cells(f.grid->FixedCols(), f.grid->RowCount() - 1), i == 0 ? u"598" : u"199") << i;

    TGridForm g;
    DEreDuzeroVaro* grid = g.grid;
    int calls = 0;
    grid->OnFileProgress = [&](TObject*, int16_t) {
      ++calls;
      delete grid;
    };
    loads[i](grid);
    EXPECT_EQ(calls, 1) << i;
  }
}

// A load (not an insert) clears the cells it reads into first, as CSV, the text grid file, its
// stream, XML, workbooks and database queries do: before the grid is sized to the file, so that no
// old cell stays beyond the new counts to come back when the grid grows later (a query without
// records gives the field names and no row). Rows of the old table hidden by hand or by a filter
// are shown first (the filter goes), so that none comes back among the file's rows later
// (ClearDataRows).

// Every whole-table load leaves only the file's table: no row or column of the old table stays
// beyond the new counts, so the rows and columns the grid grows by later are empty, also in
// what it saves then (read back by python3's csv module). Rows of the old table hidden by hand
// or by a filter are the old table's too: none comes back among the file's rows when the rows
// are shown or the filter goes.
TEST(GridLoads, AWholeTableLoadLeavesNothingOfTheOldTableToComeBack) {
  struct TCase {
    const char* Name;
    std::function<void(DEreDuzeroVaro*, const String&)> Save, Load;
  } cases[] = {
      {"t.xlsx", [](DEreDuzeroVaro* G, const String& F) { G->SaveToXLS(F); }, [](DEreDuzeroVaro* G, const String& F) { G->LoadFromXLS(F); }},
      {"t.ods", [](DEreDuzeroVaro* G, const String& F) { G->SaveToXLS(F); }, [](DEreDuzeroVaro* G, const String& F) { G->LoadFromXLS(F); }},
      {"t.grd", [](DEreDuzeroVaro* G, const String& F) { G->SaveToFile(F, false); },
       [](DEreDuzeroVaro* G, const String& F) { G->LoadFromFile(F); }},
      {"t.csv", [](DEreDuzeroVaro* G, const String& F) { G->SaveToCSV(F); }, [](DEreDuzeroVaro* G, const String& F) { G->LoadFromCSV(F); }},
      {"t.cells", [](DEreDuzeroVaro* G, const String& F) { G->SaveToBinFile(F); },
       [](DEreDuzeroVaro* G, const String& F) { G->LoadFromBinFile(F); }},
  };
  enum THidden { hNone, hByHand, hFiltered };
  TempFolder t;
  for (const TCase& c : cases)
    for (THidden hidden : {hNone, hByHand, hFiltered}) {
      SCOPED_TRACE(hidden);
      TGridForm src;
      PlainGrid(src.grid, 2, 1);
      src.grid->SetCells(0, 0, u"H0");
      src.grid->SetCells(1, 0, u"H1");
      c.Save(src.grid, t.FileS(c.Name));

      TGridForm f;
      DEreDuzeroVaro* g = f.grid;
      PlainGrid(g, 3, 3);
      const char16_t* old[3][3] = {{u"H", u"", u"wide"}, {u"R1", u"x1", u"w1"}, {u"R2", u"x2", u"w2"}};
      for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) g->SetCells(col, r, old[r][col]);
      if (hidden == hByHand) g->HideRow(1);
      if (hidden == hFiltered) FilterColumn(g, 1, u"x2");
      c.Load(g, t.FileS(c.Name));
      EXPECT_EQ(g->RowCount(), 1) << c.Name;
      EXPECT_FALSE(g->FilterActive()) << c.Name;
      g->UnHideRowsAll();
      EXPECT_EQ(g->RowCount(), 1) << c.Name;
      g->SetRowCount(3);
      g->SetColCount(3);
      g->SaveToCSV(t.FileS("after.csv"));
      EXPECT_EQ(Python(t, "import csv, sys\nprint(list(csv.reader(open(sys.argv[1], newline=''))))\n", Q(t, "after.csv")),
                "[['H0', 'H1', ''], ['', '', ''], ['', '', '']]\n")
          << c.Name;
    }
}

// A whole-table load into a grid that keeps its fixed column (fixed cells not saved) keeps that
// column's labels beside the rows it reads; the rows it drops are dropped in every column, so
// that the rows the grid grows by later are empty, the fixed column's too.
TEST(GridLoads, RowsAWholeTableLoadDropsComeBackEmptyInTheFixedColumnToo) {
  struct TCase {
    const char* Name;
    std::function<void(DEreDuzeroVaro*, const String&)> Save, Load;
  } cases[] = {
      {"t.xlsx", [](DEreDuzeroVaro* G, const String& F) { G->SaveToXLS(F); }, [](DEreDuzeroVaro* G, const String& F) { G->LoadFromXLS(F); }},
      {"t.grd", [](DEreDuzeroVaro* G, const String& F) { G->SaveToFile(F, false); },
       [](DEreDuzeroVaro* G, const String& F) { G->LoadFromFile(F); }},
      {"t.csv", [](DEreDuzeroVaro* G, const String& F) { G->SaveToCSV(F); }, [](DEreDuzeroVaro* G, const String& F) { G->LoadFromCSV(F); }},
      {"t.xml", [](DEreDuzeroVaro* G, const String& F) { G->SaveToXML(F, u"list", u"record", nullptr, true); },
       [](DEreDuzeroVaro* G, const String& F) { G->LoadFromXML(F); }},
      {"t.db",
       [](DEreDuzeroVaro*, const String& F) {
         ASSERT_EQ(std::system(("sqlite3 '" + StringToUTF8(F) + "' \"CREATE TABLE t (a, b); INSERT INTO t VALUES ('a1', 'b1'), ('a2', 'b2');\"").c_str()), 0);
       },
       [](DEreDuzeroVaro* G, const String& F) { G->LoadFromMDBTable(F, u"t"); }},
  };
  TempFolder t;
  for (const TCase& c : cases) {
    TGridForm src;
    PlainGrid(src.grid, 2, 2);
    for (int r = 0; r < 2; ++r)
      for (int col = 0; col < 2; ++col) src.grid->SetCells(col, r, String(1, Char(u'a' + col)) + IntToStr(r + 1));
    c.Save(src.grid, t.FileS(c.Name));

    TGridForm f;
    DEreDuzeroVaro* g = f.grid;
    g->SetColCount(3);
    g->SetRowCount(6);
    g->SetFixedCols(1);
    g->SetFixedRows(1);
    g->SetSaveFixedCells(false);
    for (int r = 1; r < 6; ++r) {
      g->SetCells(0, r, u"L" + IntToStr(r));
      g->SetCells(1, r, u"old" + IntToStr(r));
    }
    c.Load(g, t.FileS(c.Name));
    ASSERT_LT(g->RowCount(), 6) << c.Name;
    const int rows = g->RowCount();
    // The text grid file places its cells where they stood, in the fixed column too.
    if (std::string(c.Name) != "t.grd") {
      for (int r = 1; r < rows; ++r) EXPECT_EQ(g->Cells(0, r), u"L" + IntToStr(r)) << c.Name << " keeps the label of row " << r;
    }
    g->SetRowCount(6);
    for (int r = rows; r < 6; ++r)
      for (int col = 0; col < 3; ++col) EXPECT_EQ(g->Cells(col, r), u"") << c.Name << ": cell " << col << ", " << r;
  }
}

// With a hidden column a load reads each field into the column the grid's own writer took it from
// (LoadedFieldCol): CSV and XML written with SaveHiddenCells number the stored columns, without it
// the columns shown, and a workbook (whose writer always writes the columns shown) and a database
// query fill the columns shown; the clear before a load (ClearDataRows) takes every stored column
// from the first one read, the hidden ones and the last one behind them too, so no old text stays
// beside the file's table. A grid without hidden columns reads every file as before.

// A load into a grid with a hidden column puts each field back into the column it was saved
// from: with SaveHiddenCells the file holds every stored column, without it (and always in a
// workbook) the columns shown, and a database's fields go to the columns shown. No old text
// stays in any stored column, the last one behind the hidden column too.
TEST(GridLoads, AGridWithAHiddenColumnLoadsItsOwnFilesIntoTheColumnsTheyCameFrom) {
  struct TCase {
    const char* Name;
    bool SaveHidden;
    std::function<void(DEreDuzeroVaro*, const String&)> Save, Load;
  } cases[] = {
      {"h.csv", false, [](DEreDuzeroVaro* G, const String& F) { G->SaveToCSV(F); }, [](DEreDuzeroVaro* G, const String& F) { G->LoadFromCSV(F); }},
      {"a.csv", true, [](DEreDuzeroVaro* G, const String& F) { G->SaveToCSV(F); }, [](DEreDuzeroVaro* G, const String& F) { G->LoadFromCSV(F); }},
      {"h.xml", false, [](DEreDuzeroVaro* G, const String& F) { G->SaveToXML(F, u"list", u"record", nullptr, true); },
       [](DEreDuzeroVaro* G, const String& F) { G->LoadFromXML(F); }},
      {"a.xml", true, [](DEreDuzeroVaro* G, const String& F) { G->SaveToXML(F, u"list", u"record", nullptr, true); },
       [](DEreDuzeroVaro* G, const String& F) { G->LoadFromXML(F); }},
      {"h.xlsx", false, [](DEreDuzeroVaro* G, const String& F) { G->SaveToXLS(F); }, [](DEreDuzeroVaro* G, const String& F) { G->LoadFromXLS(F); }},
      {"a.xlsx", true, [](DEreDuzeroVaro* G, const String& F) { G->SaveToXLS(F); }, [](DEreDuzeroVaro* G, const String& F) { G->LoadFromXLS(F); }},
      {"h.ods", false, [](DEreDuzeroVaro* G, const String& F) { G->SaveToXLS(F); }, [](DEreDuzeroVaro* G, const String& F) { G->LoadFromXLS(F); }},
      {"h.db", false,
       [](DEreDuzeroVaro*, const String& F) {
         ASSERT_EQ(std::system(("sqlite3 '" + StringToUTF8(F) + "' \"CREATE TABLE t (a, b, c); INSERT INTO t VALUES ('v00', 'v20', 'v30'), ('v01', 'v21', 'v31');\"").c_str()), 0);
       },
       [](DEreDuzeroVaro* G, const String& F) { G->LoadFromMDBTable(F, u"t"); }},
  };
  TempFolder t;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGridForm f;
    DEreDuzeroVaro* g = f.grid;
    PlainGrid(g, 4, 2);
    auto fill = [g](bool Old) {
      for (int i = 0; i < 8; ++i) g->SetCells(i % 4, i / 4, Old ? String(u"old") : u"v" + IntToStr(i % 4) + IntToStr(i / 4));
    };
    fill(false);
    g->HideColumn(1);  // stored columns 0, 2 and 3 show
    g->SetSaveHiddenCells(c.SaveHidden);
    c.Save(g, t.FileS(c.Name));
    fill(true);
    c.Load(g, t.FileS(c.Name));
    // The workbook holds the columns shown whatever SaveHiddenCells says.
    const bool all = c.SaveHidden && std::string(c.Name).find(".xlsx") == std::string::npos;
    EXPECT_EQ(g->ColCount(), 3);
    EXPECT_EQ(g->RowCount(), 2);
    for (int r = 0; r < 2; ++r)
      for (int col = 0; col < 4; ++col)
        EXPECT_EQ(g->Cells(col, r), col == 1 && !all ? String() : u"v" + IntToStr(col) + IntToStr(r)) << "stored cell " << col << ", " << r;
  }
}
