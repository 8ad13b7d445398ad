// The exchange library against the real readers and writers of the formats: python3's
// openpyxl, odf, docx and xlwt, the sqlite3 shell and xmllint.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>

#include "platform/exchange/Exchange.h"
#include "platform/rtl/SysUtils.h"
#include "testing/TempFolder.h"

using namespace exchange;

namespace {

// Runs a script with the system's python3 (where the Debian packages put the readers) with arguments; its standard output. A failing script fails the test.
std::string Python(const TempFolder& T, const std::string& Script, const std::string& Args = {}) {
  T.Write("script.py", Script);
  std::string out;
  FILE* p = ::popen(("/usr/bin/python3 " + T.File("script.py") + " " + Args + " 2>&1").c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int st = ::pclose(p);
  EXPECT_EQ(st, 0) << out;
  return out;
}

std::string Q(const TempFolder& T, const std::string& Name) { return "'" + T.File(Name) + "'"; }

std::vector<std::vector<String>> Sample() {
  return {{u"Name", u"Level", u"Note"}, {u"ch1", u"12", u"a&b <c>"}, {u"ﾁｬﾝﾈﾙ", u"-3.5", u"two\r\nlines"}, {u"007", u"", u"1.50"}};
}

// The cells of a sheet as "row,col=text" lines.
std::string Dump(const TSheetData& D) {
  std::string s;
  for (const TSheetCell& c : D.Cells) s += std::to_string(c.Row) + "," + std::to_string(c.Col) + "=" + StringToUTF8(c.Text) + "\n";
  return s;
}

}  // namespace

TEST(ExchangeTest, ColumnLettersGoPastZZ) {
  struct {
    int Col;
    const char16_t* Letters;
  } cases[] = {{1, u"A"}, {26, u"Z"}, {27, u"AA"}, {52, u"AZ"}, {702, u"ZZ"}, {703, u"AAA"}, {16384, u"XFD"}};
  for (auto& c : cases) {
    EXPECT_EQ(ColumnLetters(c.Col), String(c.Letters));
    EXPECT_EQ(LettersToColumn(c.Letters), c.Col);
  }
  for (const char16_t* bad : {u"", u"A1", u"XFE", u"AAAA", u"$A"}) EXPECT_EQ(LettersToColumn(bad), 0) << StringToUTF8(bad);
  EXPECT_EQ(LettersToColumn(u"ad"), 30);
}

TEST(ExchangeTest, NewXlsxReadsInOpenpyxlAndBack) {
  TempFolder t;
  WriteWorkbookSheet(t.FileS("a.xlsx"), u"Grid", Sample(), true);
  std::string out = Python(t, R"(
import openpyxl, sys
wb = openpyxl.load_workbook(sys.argv[1])
print(wb.sheetnames)
for row in wb['Grid'].iter_rows(values_only=True): print(repr(row))
)", Q(t, "a.xlsx"));
  EXPECT_EQ(out,
            "['Grid']\n('Name', 'Level', 'Note')\n('ch1', 12, 'a&b <c>')\n('ﾁｬﾝﾈﾙ', -3.5, 'two\\r\\nlines')\n('007', None, 1.5)\n");
  TSheetData d = ReadWorkbookSheet(t.FileS("a.xlsx"), u"");
  EXPECT_EQ(Dump(d), "1,1=Name\n1,2=Level\n1,3=Note\n2,1=ch1\n2,2=12\n2,3=a&b <c>\n3,1=ﾁｬﾝﾈﾙ\n3,2=-3.5\n3,3=two\r\nlines\n4,1=007\n4,3=1.50\n");
}

// A column of decimal numbers is written as numbers, each with a format showing the digits after
// the point the grid shows (trailing zeros too), in a new workbook, in one whose sheet is written
// again for a line break, and in a sheet added to an existing workbook; they read back as they
// were written. Texts that only look like numbers stay texts. A sheet without such numbers
// leaves an existing workbook's styles as they were (ChangingAnXlsxKeepsEveryOtherPart).
TEST(ExchangeTest, DecimalNumbersAreWrittenAsNumbersShownWithTheirDecimals) {
  TempFolder t;
  const std::vector<std::vector<String>> rows = {{u"Frequency MHz", u"Level dBm", u"Id"},
                                                 {u"426.0250", u"-131", u"007"},
                                                 {u"426.0375", u"-122", u"-0.00"},
                                                 {u"426.0500", u"0", u"1.5e3"}};
  // A new workbook holds the formats of every count of decimals; an existing one gains the
  // ones its new sheet uses, once.
  struct Case {
    const char* File;
    int Formats;
    std::function<void(const std::string&)> Write;
  } cases[] = {
      {"new.xlsx", 15, [&](const std::string& F) { WriteWorkbookSheet(t.FileS(F), u"Grid", rows, true); }},
      {"break.xlsx", 15,
       [&](const std::string& F) {
         auto withBreak = rows;
         withBreak.push_back({u"two\r\nlines"});
         WriteWorkbookSheet(t.FileS(F), u"Grid", withBreak, true);
       }},
      {"added.xlsx", 1,
       [&](const std::string& F) {
         Python(t, "import openpyxl, sys\nwb = openpyxl.Workbook(); wb.active.title = 'Other'; wb.save(sys.argv[1])\n", Q(t, F));
         WriteWorkbookSheet(t.FileS(F), u"Grid", rows, false);
         WriteWorkbookSheet(t.FileS(F), u"Grid", rows, false);  // the formats are not added twice
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    const std::string file = c.File;
    c.Write(file);
    std::string out = Python(t, R"(
import openpyxl, sys, zipfile
wb = openpyxl.load_workbook(sys.argv[1])
for row in wb['Grid'].iter_rows(min_row=1, max_row=4):
    print(' '.join('%r:%s' % (c.value, c.number_format) for c in row))
print(zipfile.ZipFile(sys.argv[1]).read('xl/styles.xml').count(b'<numFmt '))
)", Q(t, file));
    EXPECT_EQ(out,
              "'Frequency MHz':General 'Level dBm':General 'Id':General\n"
              "426.025:0.0000 -131:General '007':General\n"
              "426.0375:0.0000 -122:General '-0.00':General\n"
              "426.05:0.0000 0:General '1.5e3':General\n" + std::to_string(c.Formats) + "\n");
    const std::string back = Dump(ReadWorkbookSheet(t.FileS(file), u"Grid"));
    EXPECT_EQ(back.rfind("1,1=Frequency MHz\n1,2=Level dBm\n1,3=Id\n2,1=426.0250\n2,2=-131\n2,3=007\n3,1=426.0375\n"
                         "3,2=-122\n3,3=-0.00\n4,1=426.0500\n4,2=0\n4,3=1.5e3\n",
                         0),
              0u)
        << back;
  }
}

// An .ods too: the numbers of a column are numbers, shown by a number style with the digits
// after the point the grid shows, in a new document and in one whose sheet is replaced.
TEST(ExchangeTest, OdsWritesDecimalNumbersAsNumbersShownWithTheirDecimals) {
  TempFolder t;
  const std::vector<std::vector<String>> rows = {{u"Frequency MHz", u"Level dBm", u"Id"},
                                                 {u"426.0250", u"-131", u"007"},
                                                 {u"426.0375", u"-122.5", u"-0.00"},
                                                 {u"426.0500", u"0", u"1.5e3"}};
  Python(t, R"(
import sys
from odf.opendocument import OpenDocumentSpreadsheet
from odf.table import Table, TableRow, TableCell
doc = OpenDocumentSpreadsheet()
tb = Table(name='Other'); tb.addElement(TableRow()); doc.spreadsheet.addElement(tb)
doc.save(sys.argv[1])
)", Q(t, "changed.ods"));
  WriteWorkbookSheet(t.FileS("new.ods"), u"Grid", rows, true);
  WriteWorkbookSheet(t.FileS("changed.ods"), u"Grid", rows, false);
  WriteWorkbookSheet(t.FileS("changed.ods"), u"Grid", rows, false);  // the styles are not added twice
  for (const char* file : {"new.ods", "changed.ods"}) {
    SCOPED_TRACE(file);
    std::string out = Python(t, R"(
import sys
from odf.opendocument import load
from odf.table import Table, TableRow, TableCell
from odf.style import Style
from odf.number import NumberStyle, Number
from odf import teletype
doc = load(sys.argv[1])
places = {}
for ns in doc.automaticstyles.getElementsByType(NumberStyle):
    for n in ns.getElementsByType(Number):
        places[ns.getAttribute('name')] = n.getAttribute('decimalplaces')
styles = {}
for st in doc.automaticstyles.getElementsByType(Style):
    styles[st.getAttribute('name')] = places.get(st.getAttribute('datastylename'))
for tb in doc.spreadsheet.getElementsByType(Table):
    if tb.getAttribute('name') != 'Grid': continue
    for r in tb.getElementsByType(TableRow):
        print(' '.join('%s:%s:%s' % (c.getAttribute('valuetype'), c.getAttribute('value') or teletype.extractText(c),
                                     styles.get(c.getAttribute('stylename'))) for c in r.getElementsByType(TableCell)))
print(len(doc.automaticstyles.getElementsByType(NumberStyle)))
)", Q(t, file));
    EXPECT_EQ(out,
              "string:Frequency MHz:None string:Level dBm:None string:Id:None\n"
              "float:426.025:4 float:-131:None string:007:None\n"
              "float:426.0375:4 float:-122.5:1 string:-0.00:None\n"
              "float:426.05:4 float:0:None string:1.5e3:None\n"
              "2\n");
    EXPECT_EQ(Dump(ReadWorkbookSheet(t.FileS(file), u"Grid")),
              "1,1=Frequency MHz\n1,2=Level dBm\n1,3=Id\n2,1=426.0250\n2,2=-131\n2,3=007\n3,1=426.0375\n"
              "3,2=-122.5\n3,3=-0.00\n4,1=426.0500\n4,2=0\n4,3=1.5e3\n");
  }
}

// A text past the sheet's limit of 32767 characters is cut at a whole character: a cut by bytes
// split a multi-byte character and left text no reader could take.
TEST(ExchangeTest, AnOverlongTextIsCutAtAWholeCharacter) {
  TempFolder t;
  const String longText = String(40000, u'\u00e9') + u"!";
  String withPairs;
  for (int i = 0; i < 17000; ++i) withPairs += u"\U0001F600";
  WriteWorkbookSheet(t.FileS("l.xlsx"), u"Grid", {{longText, withPairs}}, true);
  std::string out = Python(t, R"(
import openpyxl, sys
wb = openpyxl.load_workbook(sys.argv[1])
a, b = next(wb['Grid'].iter_rows(values_only=True))
print(len(a), set(a), len(b), set(b) == {chr(0x1F600)})
)", Q(t, "l.xlsx"));
  EXPECT_EQ(out, "32767 {'\u00e9'} 16383 True\n") << out;
}

TEST(ExchangeTest, ReadsOpenpyxlWorkbooks) {
  TempFolder t;
  Python(t, R"(
import openpyxl, sys, datetime
wb = openpyxl.Workbook()
a = wb.active; a.title = 'First'; a['A1'] = 'x'
b = wb.create_sheet('Data')
b['B3'] = 'top'; b['C3'] = 1.25; b['D3'] = True
b['B4'] = 'shared'; b['C4'] = 'shared'; b['D5'] = datetime.date(2024, 1, 15)
b['C5'] = '=1/0'
wb.active = 1
wb.save(sys.argv[1])
)", Q(t, "o.xlsx"));
  std::vector<String> names = WorkbookSheets(t.FileS("o.xlsx"));
  ASSERT_EQ(names, (std::vector<String>{u"First", u"Data"}));
  TSheetData d = ReadWorkbookSheet(t.FileS("o.xlsx"), u"");  // the active sheet
  EXPECT_EQ(d.Row1, 3);
  EXPECT_EQ(d.Col1, 2);
  EXPECT_EQ(d.Row2, 5);
  EXPECT_EQ(d.Col2, 4);
  std::string dump = Dump(d);
  EXPECT_NE(dump.find("3,3=1.25\n3,4=TRUE\n4,2=shared\n4,3=shared\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("5,4="), std::string::npos) << dump;
  EXPECT_EQ(dump.find("5,4=45306"), std::string::npos) << "a date cell reads as a date: " << dump;
  EXPECT_EQ(Dump(ReadWorkbookSheet(t.FileS("o.xlsx"), u"First")), "1,1=x\n");
  try {
    ReadWorkbookSheet(t.FileS("o.xlsx"), u"Nope");
    FAIL();
  } catch (const EExchangeError& e) {
    EXPECT_EQ(e.Message(), u"Excel worksheet Nope not found");
  }
}

// Cells with every kind of line break, a lone CR among them (also alone in the first cell,
// which must not shift the table), come back exactly: from openpyxl's file, and through the
// grid's own new and changed workbooks, as openpyxl reads them and as the grid does.
TEST(ExchangeTest, XlsxCellsComeBackExactlyWithEveryLineBreak) {
  TempFolder t;
  const std::vector<std::vector<String>> rows = {{u"\r", u"a\rb"}, {u"a\nb", u"a\r\nb"}, {u"\n\r", u"end\r"}};
  const std::string expected = "1,1=\r\n1,2=a\rb\n2,1=a\nb\n2,2=a\r\nb\n3,1=\n\r\n3,2=end\r\n";
  const std::string pyRows = "[('\\r', 'a\\rb'), ('a\\nb', 'a\\r\\nb'), ('\\n\\r', 'end\\r')]";
  Python(t, "import openpyxl, sys\nwb = openpyxl.Workbook()\nfor r in " + pyRows + ": wb.active.append(r)\nwb.save(sys.argv[1])\n",
         Q(t, "p.xlsx"));
  TSheetData d = ReadWorkbookSheet(t.FileS("p.xlsx"), u"");
  EXPECT_EQ(Dump(d), expected);
  EXPECT_EQ(d.Row1, 1);
  EXPECT_EQ(d.Col1, 1);

  WriteWorkbookSheet(t.FileS("g.xlsx"), u"Grid", rows, true);
  WriteWorkbookSheet(t.FileS("p.xlsx"), u"Sheet", rows, false);  // openpyxl's sheet changed in place
  for (const char* f : {"g.xlsx", "p.xlsx"}) {
    std::string out = Python(t, "import openpyxl, sys\nprint(list(openpyxl.load_workbook(sys.argv[1]).active.iter_rows(values_only=True)) == " +
                                    pyRows + ")\n", Q(t, f));
    EXPECT_EQ(out, "True\n") << f;
    EXPECT_EQ(Dump(ReadWorkbookSheet(t.FileS(f), u"")), expected) << f;
  }
}

namespace {

// An .xlsx of one sheet made by hand from its sheet data and shared strings.
void HandMadeXlsx(const TempFolder& T, const std::string& Name, const std::string& SheetData, const std::string& Strings) {
  T.Write("sheet.xml", "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + SheetData +
                           "</sheetData></worksheet>");
  T.Write("sst.xml", "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + Strings + "</sst>");
  Python(T, R"(
import sys, zipfile
main = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr('[Content_Types].xml', '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
    z.writestr('xl/workbook.xml', '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>' % (main, rel))
    z.writestr('xl/_rels/workbook.xml.rels', '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/></Relationships>' % rel)
    z.write(sys.argv[2], 'xl/worksheets/sheet1.xml')
    z.write(sys.argv[3], 'xl/sharedStrings.xml')
)", Q(T, Name) + " " + Q(T, "sheet.xml") + " " + Q(T, "sst.xml"));
}

}  // namespace

// Shared strings carry characters as "_xHHHH_" escapes (a literal "_x0041_" as
// "_x005F_x0041_", as spreadsheet programs write it): they are decoded, once, from the left.
TEST(ExchangeTest, SharedStringEscapesAreDecoded) {
  TempFolder t;
  const char* strings[] = {"_x005F_x0041_", "a_x000D_b", "_x000d__x000A_", "x_x0041_y_x00", "_x41_ _xZZZZ_", "__x0042__"};
  std::string sheet = "<row r=\"1\">", sst;
  for (int i = 0; i < 6; ++i) {
    sheet += "<c r=\"" + std::string(1, static_cast<char>('A' + i)) + "1\" t=\"s\"><v>" + std::to_string(i) + "</v></c>";
    sst += std::string("<si><t>") + strings[i] + "</t></si>";
  }
  HandMadeXlsx(t, "s.xlsx", sheet + "</row>", sst);
  EXPECT_EQ(Dump(ReadWorkbookSheet(t.FileS("s.xlsx"), u"")),
            "1,1=_x0041_\n1,2=a\rb\n1,3=\r\n\n1,4=xAy_x00\n1,5=_x41_ _xZZZZ_\n1,6=_B_\n");
}

// A cell nested deeper than the parser reads fails the whole sheet: the rows before it are
// not loaded as though the sheet ended there.
TEST(ExchangeTest, AnXlsxThatCannotBeReadWholeIsRefused) {
  TempFolder t;
  std::string deep;
  for (int i = 0; i < 400; ++i) deep += "<x>";
  for (int i = 0; i < 400; ++i) deep += "</x>";
  HandMadeXlsx(t, "d.xlsx",
               "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row><row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v>" + deep +
                   "</c></row><row r=\"3\"><c r=\"A3\" t=\"s\"><v>0</v></c></row>",
               "<si><t>kept</t></si>");
  try {
    TSheetData d = ReadWorkbookSheet(t.FileS("d.xlsx"), u"");
    FAIL() << "read as a success: " << Dump(d);
  } catch (const EExchangeError& e) {
    EXPECT_NE(e.Message().find(u"Incorrect XLSX file"), String::npos) << StringToUTF8(e.Message());
    EXPECT_NE(e.Message().find(t.FileS("d.xlsx")), String::npos) << StringToUTF8(e.Message());
  }
}

// A damaged workbook is reported as the format the user opened, with the file's name.
TEST(ExchangeTest, ADamagedWorkbookIsReportedAsItsOwnFormat) {
  TempFolder t;
  for (auto [file, what] : {std::pair{"d.xlsx", u"Incorrect XLSX file "}, std::pair{"d.ods", u"Incorrect ODS file "},
                            std::pair{"d.xls", u"Incorrect XLS file "}}) {
    t.Write(file, std::string(600, 'x'));
    for (int read = 0; read < 2; ++read) {
      try {
        if (read == 0) WorkbookSheets(t.FileS(file));
        else ReadWorkbookSheet(t.FileS(file), u"");
        ADD_FAILURE() << file << " was read";
      } catch (const EExchangeError& e) {
        EXPECT_EQ(e.Message().rfind(what + t.FileS(file), 0), 0u) << e.what();
      }
    }
  }
}

TEST(ExchangeTest, ChangingAnXlsxKeepsEveryOtherPart) {
  TempFolder t;
  Python(t, R"(
import openpyxl, sys
wb = openpyxl.Workbook()
wb.active.title = 'Keep'; wb.active['A1'] = 'kept'; wb.active['B2'] = 5
d = wb.create_sheet('Data'); d['A1'] = 'old'; d['C9'] = 'old too'
wb.save(sys.argv[1])
)", Q(t, "e.xlsx"));
  std::string before = t.Read("e.xlsx");
  WriteWorkbookSheet(t.FileS("e.xlsx"), u"Data", {{u"new", u"2"}}, false);
  WriteWorkbookSheet(t.FileS("e.xlsx"), u"Added", {{u"x"}, {u"", u"y"}}, false);
  t.Write("before.xlsx", before);
  std::string out = Python(t, R"(
import openpyxl, sys, zipfile
wb = openpyxl.load_workbook(sys.argv[1])
print(wb.sheetnames)
for n in wb.sheetnames: print(n, [r for r in wb[n].iter_rows(values_only=True)])
a, b = zipfile.ZipFile(sys.argv[2]), zipfile.ZipFile(sys.argv[1])
changed = {'xl/workbook.xml', 'xl/_rels/workbook.xml.rels', '[Content_Types].xml', 'xl/worksheets/sheet2.xml'}
for n in a.namelist():
    if n not in changed and a.read(n) != b.read(n): print('differs', n)
)", Q(t, "e.xlsx") + " " + Q(t, "before.xlsx"));
  EXPECT_EQ(out,
            "['Keep', 'Data', 'Added']\nKeep [('kept', None), (None, 5)]\nData [('new', 2)]\nAdded [('x', None), (None, "
            "'y')]\n");
}

TEST(ExchangeTest, OdsBothWays) {
  TempFolder t;
  WriteWorkbookSheet(t.FileS("n.ods"), u"Grid", Sample(), true);
  std::string out = Python(t, R"(
import sys
from odf.opendocument import load
from odf.table import Table, TableRow, TableCell
from odf import teletype
doc = load(sys.argv[1])
for tb in doc.spreadsheet.getElementsByType(Table):
    print(tb.getAttribute('name'))
    for r in tb.getElementsByType(TableRow):
        print([(c.getAttribute('valuetype'), teletype.extractText(c)) for c in r.getElementsByType(TableCell)])
)", Q(t, "n.ods"));
  EXPECT_NE(out.find("Grid\n[('string', 'Name'), ('string', 'Level'), ('string', 'Note')]\n[('string', 'ch1'), ('float', '12'), "
                     "('string', 'a&b <c>')]"),
            std::string::npos)
      << out;
  // A sheet written by odf, with repeated cells and a million empty rows at the end.
  Python(t, R"(
import sys
from odf.opendocument import OpenDocumentSpreadsheet
from odf.table import Table, TableRow, TableCell
from odf.text import P
doc = OpenDocumentSpreadsheet()
for name in ('One', 'Two'):
    tb = Table(name=name)
    r = TableRow(); tb.addElement(r)
    c = TableCell(numbercolumnsrepeated=2); r.addElement(c)
    c = TableCell(valuetype='float', value='2.5', numbercolumnsrepeated=3); c.addElement(P(text='2,50')); r.addElement(c)
    r = TableRow(); tb.addElement(r)
    c = TableCell(valuetype='string'); c.addElement(P(text=name)); c.addElement(P(text='x')); r.addElement(c)
    tb.addElement(TableRow(numberrowsrepeated=1048570))
    doc.spreadsheet.addElement(tb)
doc.save(sys.argv[1])
)", Q(t, "o.ods"));
  EXPECT_EQ(WorkbookSheets(t.FileS("o.ods")), (std::vector<String>{u"One", u"Two"}));
  TSheetData d = ReadWorkbookSheet(t.FileS("o.ods"), u"Two");
  EXPECT_EQ(Dump(d), "1,3=2.5\n1,4=2.5\n1,5=2.5\n2,1=Two\r\nx\n");
  EXPECT_EQ(d.Row2, 2);
  // Changing it replaces one table and adds another; the rest stays.
  WriteWorkbookSheet(t.FileS("o.ods"), u"One", {{u"1"}}, false);
  WriteWorkbookSheet(t.FileS("o.ods"), u"Three", {{u"z"}}, false);
  EXPECT_EQ(WorkbookSheets(t.FileS("o.ods")), (std::vector<String>{u"One", u"Two", u"Three"}));
  EXPECT_EQ(Dump(ReadWorkbookSheet(t.FileS("o.ods"), u"One")), "1,1=1\n");
  EXPECT_EQ(Dump(ReadWorkbookSheet(t.FileS("o.ods"), u"Two")), Dump(d));
  Python(t, "import sys\nfrom odf.opendocument import load\nload(sys.argv[1])\n", Q(t, "o.ods"));
}

// A date, a date with a time, a time and the two truth values read as the same texts from an
// .xlsx and from an .ods, whatever display text the .ods carries.
TEST(ExchangeTest, XlsxAndOdsGiveTheSameTextsForDatesTimesAndBooleans) {
  TempFolder t;
  Python(t, R"(
import openpyxl, sys, datetime
wb = openpyxl.Workbook()
ws = wb.active
ws.append([datetime.date(2024, 1, 15), datetime.datetime(2024, 1, 15, 10, 30, 5), datetime.time(18, 45), True, False])
wb.save(sys.argv[1])
)", Q(t, "d.xlsx"));
  Python(t, R"(
import sys
from odf.opendocument import OpenDocumentSpreadsheet
from odf.table import Table, TableRow, TableCell
from odf.text import P
doc = OpenDocumentSpreadsheet()
tb = Table(name='S'); r = TableRow(); tb.addElement(r)
for kind, attr, value, shown in (('date', 'datevalue', '2024-01-15', '15.01.24'),
                                 ('date', 'datevalue', '2024-01-15T10:30:05', 'Jan 15'),
                                 ('time', 'timevalue', 'PT18H45M00S', '6:45 PM'),
                                 ('boolean', 'booleanvalue', 'true', 'WAHR'),
                                 ('boolean', 'booleanvalue', 'false', 'FAUX')):
    c = TableCell(valuetype=kind, **{attr: value}); c.addElement(P(text=shown)); r.addElement(c)
doc.spreadsheet.addElement(tb)
doc.save(sys.argv[1])
)", Q(t, "d.ods"));
  const TDateTime day = EncodeDate(2024, 1, 15);
  const std::string expected = "1,1=" + StringToUTF8(DateToStr(day)) + "\n1,2=" +
                               StringToUTF8(DateTimeToStr(day + EncodeTime(10, 30, 5, 0))) + "\n1,3=" +
                               StringToUTF8(TimeToStr(EncodeTime(18, 45, 0, 0))) + "\n1,4=TRUE\n1,5=FALSE\n";
  EXPECT_EQ(Dump(ReadWorkbookSheet(t.FileS("d.xlsx"), u"")), expected);
  EXPECT_EQ(Dump(ReadWorkbookSheet(t.FileS("d.ods"), u"")), expected);
}

TEST(ExchangeTest, XlsIsReadOnly) {
  TempFolder t;
  Python(t, R"(
import xlwt, sys
wb = xlwt.Workbook()
s = wb.add_sheet('Old'); s.write(0, 0, 'a'); s.write(1, 1, 3.5); s.write(2, 2, 7)
wb.add_sheet('Second').write(0, 0, 'b')
wb.save(sys.argv[1])
)", Q(t, "o.xls"));
  EXPECT_EQ(WorkbookSheets(t.FileS("o.xls")), (std::vector<String>{u"Old", u"Second"}));
  EXPECT_EQ(Dump(ReadWorkbookSheet(t.FileS("o.xls"), u"")), "1,1=a\n2,2=3.5\n3,3=7\n");
  EXPECT_EQ(Dump(ReadWorkbookSheet(t.FileS("o.xls"), u"Second")), "1,1=b\n");
  EXPECT_THROW(WriteWorkbookSheet(t.FileS("o.xls"), u"Old", {{u"x"}}, true), EExchangeError);
}

// A compound file directory entry holds a name of at most 64 bytes; a larger length written
// in the entry, or a directory the header does not lead to, made the .xls library read past
// the entry (and past its buffer).
TEST(ExchangeTest, XlsWithADamagedDirectoryIsRefused) {
  TempFolder t;
  Python(t, "import xlwt, sys\nwb = xlwt.Workbook(); wb.add_sheet('S').write(0, 0, 'a'); wb.save(sys.argv[1])\n", Q(t, "o.xls"));
  const std::string good = t.Read("o.xls");
  const std::string root("R\0o\0o\0t\0 \0E\0n\0t\0r\0y\0", 20);
  const size_t entry = good.find(root);
  ASSERT_NE(entry, std::string::npos);
  ASSERT_EQ(WorkbookSheets(t.FileS("o.xls")), std::vector<String>{u"S"});
  for (int length : {66, 128, 1024, 0xFD16}) {
    std::string bad = good;
    bad[entry + 64] = static_cast<char>(length & 0xFF);
    bad[entry + 65] = static_cast<char>(length >> 8);
    t.Write("bad.xls", bad);
    try {
      WorkbookSheets(t.FileS("bad.xls"));
      ADD_FAILURE() << "name length " << length << " was read";
    } catch (const EExchangeError& e) {
      EXPECT_NE(e.Message().find(u"Incorrect XLS file"), String::npos) << e.what();
    }
  }
  // No directory sector (end of chain), and one beyond the file's end.
  for (uint32_t first : {0xFFFFFFFEu, 0x00FFFFFFu}) {
    std::string bad = good;
    for (int k = 0; k < 4; ++k) bad[0x30 + k] = static_cast<char>(first >> (8 * k));
    t.Write("bad.xls", bad);
    EXPECT_THROW(WorkbookSheets(t.FileS("bad.xls")), EExchangeError) << first;
  }
}

// Workbooks whose records give lengths and offsets that made the .xls library read past its
// buffers, free memory it never allocated or ask for gigabytes: each is refused with an error
// naming the file, the program goes on, and a sound file reads after them.
TEST(ExchangeTest, XlsThatMisleadTheLibraryAreRefusedAndTheProgramGoesOn) {
  TempFolder t;
  for (const char* name : {"bad-buffer-1.xls", "bad-buffer-2.xls", "bad-free.xls", "huge-request-1.xls",
                           "huge-request-2.xls", "huge-request-3.xls"}) {
    const String file = UTF8ToString(std::string(EXCHANGE_DAMAGED_DIR) + "/" + name);
    ASSERT_TRUE(FileExists(file)) << name;
    for (int read = 0; read < 2; ++read) {
      try {
        if (read == 0) WorkbookSheets(file);
        else ReadWorkbookSheet(file, u"");
      } catch (const EExchangeError& e) {
        EXPECT_EQ(e.Message().rfind(u"Incorrect XLS file " + file, 0), 0u) << e.what();
      }
    }
  }
  Python(t, "import xlwt, sys\nwb = xlwt.Workbook(); wb.add_sheet('S').write(0, 0, 'a\\nb'); wb.save(sys.argv[1])\n", Q(t, "o.xls"));
  EXPECT_EQ(WorkbookSheets(t.FileS("o.xls")), std::vector<String>{u"S"});
  EXPECT_EQ(Dump(ReadWorkbookSheet(t.FileS("o.xls"), u"S")), "1,1=a\r\nb\n");
  EXPECT_THROW(ReadWorkbookSheet(t.FileS("o.xls"), u"None"), EExchangeError);
}

TEST(ExchangeTest, WritingRefusesWhatAWorkbookCannotHold) {
  TempFolder t;
  EXPECT_THROW(WriteWorkbookSheet(t.FileS("a.xlsx"), u"bad/name", {{u"x"}}, true), EExchangeError);
  EXPECT_THROW(WriteWorkbookSheet(t.FileS("a.txt"), u"S", {{u"x"}}, true), EExchangeError);
  EXPECT_THROW(WriteWorkbookSheet(t.FileS("missing/a.xlsx"), u"S", {{u"x"}}, true), EExchangeError);
  EXPECT_THROW(ReadWorkbookSheet(t.FileS("none.xlsx"), u""), EExchangeError);
}

// The writer reads a sheet's rows as it writes them: each row is begun (once, even where a
// CR makes it read the rows a second time) just before its cells, and a cell that cannot be
// given ends the save with the old file whole and no temporary file left.
TEST(ExchangeTest, SheetRowsAreReadAsTheyAreWrittenAndAFailedReadKeepsTheOldFile) {
  TempFolder t;
  const std::vector<std::vector<String>> plain{{u"a", u"1"}, {u"b", u"2"}}, withCR{{u"a", u"1"}, {u"b\rc", u"2"}};
  struct {
    const char* File;
    const std::vector<std::vector<String>>* Rows;
    const char* Reads;
  } cases[] = {
      {"s.xlsx", &plain, "R0 0,0 0,1 R1 1,0 1,1 "},
      {"s.ods", &plain, "R0 0,0 0,1 R1 1,0 1,1 "},
      // Up to the CR through the workbook library, then every cell again for the exact form.
      {"c.xlsx", &withCR, "R0 0,0 0,1 R1 1,0 0,0 0,1 1,0 1,1 "},
  };
  for (auto& c : cases) {
    std::string reads;
    const auto& rows = *c.Rows;
    TSheetRows source{rows.size(), [&](size_t R) { return rows[R].size(); },
                      [&](size_t R, size_t C) {
                        reads += std::to_string(R) + "," + std::to_string(C) + " ";
                        return rows[R][C];
                      },
                      [&](size_t R) { reads += "R" + std::to_string(R) + " "; }};
    WriteWorkbookSheet(t.FileS(c.File), u"S", source, true);
    EXPECT_EQ(reads, c.Reads) << c.File;
    EXPECT_EQ(Dump(ReadWorkbookSheet(t.FileS(c.File), u"S")), c.Rows == &plain ? "1,1=a\n1,2=1\n2,1=b\n2,2=2\n" : "1,1=a\n1,2=1\n2,1=b\rc\n2,2=2\n")
        << c.File;
  }
  // A failing cell in a new workbook, a replaced one and a changed one.
  for (const char* file : {"s.xlsx", "s.ods"})
    for (bool replace : {true, false}) {
      const std::string before = t.Read(file);
      TSheetRows failing{3, [](size_t) { return size_t(2); },
                         [](size_t R, size_t) -> String {
                           if (R == 2) throw EExchangeError(u"no cell");
                           return u"x";
                         }};
      EXPECT_THROW(WriteWorkbookSheet(t.FileS(file), u"S", failing, replace), EExchangeError) << file;
      EXPECT_EQ(t.Read(file), before) << file;
      EXPECT_FALSE(FileExists(t.FileS(std::string(file) + ".tmp~"))) << file;
    }
  std::remove(t.File("s.xlsx").c_str());
  TSheetRows failing{1, [](size_t) { return size_t(1); }, [](size_t, size_t) -> String { throw EExchangeError(u"no cell"); }};
  EXPECT_THROW(WriteWorkbookSheet(t.FileS("s.xlsx"), u"S", failing, true), EExchangeError);
  EXPECT_FALSE(FileExists(t.FileS("s.xlsx")));
  EXPECT_FALSE(FileExists(t.FileS("s.xlsx.tmp~")));
}

TEST(ExchangeTest, DamagedWorkbooksRaiseAndNeverCrash) {
  TempFolder t;
  WriteWorkbookSheet(t.FileS("v.xlsx"), u"S", Sample(), true);
  WriteWorkbookSheet(t.FileS("v.ods"), u"S", Sample(), true);
  std::mt19937 rng(21);
  for (const char* name : {"v.xlsx", "v.ods"}) {
    const std::string good = t.Read(name);
    const std::string ext = std::string(name).substr(1);
    for (int i = 0; i < 60; ++i) {
      std::string bad = good;
      if (i % 3 == 0) bad.resize(rng() % bad.size());
      else
        for (int k = 0; k < 4; ++k) bad[rng() % bad.size()] ^= static_cast<char>(1 + rng() % 255);
      t.Write("m" + ext, bad);
      try {
        ReadWorkbookSheet(t.FileS("m" + ext), u"");
      } catch (const EExchangeError& e) {
        EXPECT_NE(e.Message().find(t.FileS("m" + ext)), String::npos) << e.what();
      }
    }
  }
  // A shared string index beyond the list, and an entry packed far beyond any real workbook.
  Python(t, R"(
import zipfile, sys
src = zipfile.ZipFile(sys.argv[1]); dst = zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED)
for n in src.namelist():
    data = src.read(n)
    if n == 'xl/worksheets/sheet1.xml': data = data.replace(b'<c r="A1" t="inlineStr"><is><t xml:space="preserve">Name</t></is></c>', b'<c r="A1" t="s"><v>99</v></c>')
    if n == 'xl/workbook.xml': pass
    dst.writestr(n, data)
dst.writestr('xl/sharedStrings.xml', '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>a</t></si></sst>')
dst.close()
bomb = zipfile.ZipFile(sys.argv[3], 'w', zipfile.ZIP_DEFLATED)
for n in src.namelist():
    bomb.writestr(n, src.read(n) if n != 'xl/worksheets/sheet1.xml' else b'<worksheet>' + b' ' * (40 << 20) + b'</worksheet>')
bomb.close()
)", Q(t, "v.xlsx") + " " + Q(t, "sst.xlsx") + " " + Q(t, "bomb.xlsx"));
  WriteWorkbookSheet(t.FileS("v.xlsx"), u"S", Sample(), false);  // inline strings: keep them as written
  EXPECT_THROW(ReadWorkbookSheet(t.FileS("bomb.xlsx"), u""), EExchangeError);
}

TEST(ExchangeTest, DocxWithTableAndAppendAtBookmark) {
  TempFolder t;
  TDocTable tab{u"Channels", {{{u"Name"}, {u"Level", TDocAlign::Right}}, {{u"a\r\nb"}, {u"12", TDocAlign::Center}}}};
  WriteDocument(t.FileS("n.docx"), tab);
  std::string py = R"(
import docx, sys
d = docx.Document(sys.argv[1])
for block in d.element.body.iterchildren():
    tag = block.tag.split('}')[1]
    if tag == 'p': print('P', repr(''.join(x.text for x in block.iter() if x.tag.endswith('}t'))))
    if tag == 'tbl': print('T')
for tb in d.tables:
    for r in tb.rows: print([(c.text, str(c.paragraphs[0].alignment)) for c in r.cells])
)";
  EXPECT_EQ(Python(t, py, Q(t, "n.docx")),
            "P 'Channels'\nT\nP ''\n[('Name', 'None'), ('Level', 'RIGHT (2)')]\n[('a\\nb', 'None'), ('12', 'CENTER (1)')]\n");
  Python(t, R"(
import docx, sys
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
d = docx.Document()
d.add_paragraph('first')
p = d.add_paragraph('here')
b = OxmlElement('w:bookmarkStart'); b.set(qn('w:id'), '0'); b.set(qn('w:name'), 'mark'); p._p.append(b)
e = OxmlElement('w:bookmarkEnd'); e.set(qn('w:id'), '0'); p._p.append(e)
d.add_paragraph('last')
d.save(sys.argv[1])
)", Q(t, "b.docx"));
  AppendToDocument(t.FileS("b.docx"), u"mark", tab);
  AppendToDocument(t.FileS("b.docx"), u"nomark", TDocTable{u"end", {{{u"z"}}}});
  std::string out = Python(t, py, Q(t, "b.docx"));
  EXPECT_EQ(out.substr(0, out.find("[")), "P 'first'\nP 'here'\nP 'Channels'\nT\nP ''\nP 'last'\nP 'end'\nT\nP ''\n") << out;
  EXPECT_THROW(AppendToDocument(t.FileS("none.docx"), u"", tab), EExchangeError);
  t.Write("bad.docx", "not a zip");
  EXPECT_THROW(AppendToDocument(t.FileS("bad.docx"), u"", tab), EExchangeError);
}

// Without widths given, the columns share the page by their texts: a long log gets the most
// room, short columns what their texts need, and no column is narrower than its longest word.
TEST(ExchangeTest, DocumentColumnsShareThePageByTheirTexts) {
  TempFolder t;
  const String log = u"12:00:01 squelch open, level -95 dBm, 426.0250 MHz; 12:00:09 closed; 12:01:30 open again "
                     u"on the next sweep, level -88 dBm, carrier steady for forty seconds";
  TDocTable tab{u"Channels", {{{u"Ch"}, {u"Frequency MHz"}, {u"Note"}}, {{u"6"}, {u"426.0250"}, {log}}, {{u"7"}, {u"426.0375"}, {u""}}}};
  TDocTable narrow{u"Short", {{{u"Ch"}, {u"Level"}}, {{u"1"}, {u"-95"}}}};
  for (const char* file : {"w.docx", "w.odt"}) {
    SCOPED_TRACE(file);
    WriteDocument(t.FileS(file), tab);
    AppendToDocument(t.FileS(file), u"", narrow);
  }
  const std::string out = Python(t, R"(
import docx, sys
d = docx.Document(sys.argv[1])
for tb in d.tables:
    print(' '.join(g.get('{http://schemas.openxmlformats.org/wordprocessingml/2006/main}w') for g in tb._tbl.tblGrid.iterchildren()))
)", Q(t, "w.docx"));
  std::vector<std::vector<int>> widths;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    widths.emplace_back(std::istream_iterator<int>(in), std::istream_iterator<int>());
  }
  ASSERT_EQ(widths.size(), 2u) << out;
  ASSERT_EQ(widths[0].size(), 3u);
  const int page = 11906 - 2 * 1440;
  EXPECT_GT(widths[0][2], widths[0][1]);
  EXPECT_GT(widths[0][1], widths[0][0]);
  EXPECT_LE(widths[0][0] + widths[0][1] + widths[0][2], page);
  EXPECT_GE(widths[0][0] + widths[0][1] + widths[0][2], page - 3);
  // A table whose texts fit takes what they need, not the page.
  ASSERT_EQ(widths[1].size(), 2u);
  EXPECT_LT(widths[1][0] + widths[1][1], page / 3);
}

TEST(ExchangeTest, OdtWithTableAndAppend) {
  TempFolder t;
  TDocTable tab{u"Channels", {{{u"Name"}, {u"Level", TDocAlign::Right}}, {{u"x"}, {u"12", TDocAlign::Center}}}};
  WriteDocument(t.FileS("n.odt"), tab);
  AppendToDocument(t.FileS("n.odt"), u"", TDocTable{u"more", {{{u"y"}}}});
  std::string out = Python(t, R"(
import sys
from odf.opendocument import load
from odf.table import Table, TableCell
from odf.text import P
from odf import teletype
from odf.style import Style, ParagraphProperties
d = load(sys.argv[1])
align = {}
for s in d.automaticstyles.getElementsByType(Style):
    for pp in s.getElementsByType(ParagraphProperties): align[s.getAttribute('name')] = pp.getAttribute('textalign')
for tb in d.text.getElementsByType(Table):
    print(tb.getAttribute('name'), [(teletype.extractText(c), align.get(c.getElementsByType(P)[0].getAttribute('stylename'))) for c in tb.getElementsByType(TableCell)])
)", Q(t, "n.odt"));
  EXPECT_EQ(out, "Grid1 [('Name', None), ('Level', 'end'), ('x', None), ('12', 'center')]\nGrid2 [('y', None)]\n");
}

// Blanks, TABs and character 0 read back in other programs and here as they were: an
// OpenDocument reader collapses a run of blanks in a paragraph to one space and drops those
// at its ends (the script below reads so), and the workbook library took a text only up to
// its first character 0.
TEST(ExchangeTest, BlanksTabsAndCharacterZeroComeBackFromEveryFile) {
  TempFolder t;
  const String wide = u"x" + String(1500, u' ') + u"y";
  const std::vector<String> texts = {u"  lead", u"trail ", u"a  b", u"a b", u"   ", u" ", u"\t", u"a\t b", u" \t ", wide};
  // The texts as the script prints them, and as the grid's reader gives them.
  std::string want, joined;
  for (const String& s : texts) {
    const std::string a = StringToUTF8(s);
    joined += a + "|";
    want += (want.empty() ? "['" : ", '") + a + "'";
  }
  want += "]\n";
  const std::string conforming = R"(
import re, sys
from odf.opendocument import load
from odf.text import P
from odf.namespaces import TEXTNS
def text(p):
    out = []
    def walk(n):
        for c in n.childNodes:
            if c.nodeType == c.TEXT_NODE: out.append(re.sub(r'[ \t\r\n]+', ' ', c.data).replace(' ', '\x00'))
            elif c.qname == (TEXTNS, 's'): out.append(' ' * int(c.getAttrNS(TEXTNS, 'c') or 1))
            elif c.qname == (TEXTNS, 'tab'): out.append('\t')
            else: walk(c)
    walk(p)
    s = ''.join(out)
    s = re.sub('^\x00|\x00$', '', s)
    return s.replace('\x00', ' ')
ps = [text(p) for p in load(sys.argv[1]).getElementsByType(P)]
print('[' + ', '.join("'" + s + "'" for s in ps[int(sys.argv[2]):]) + ']')
)";
  std::vector<std::vector<String>> rows;
  TDocTable doc{u"c", {}};
  for (const String& s : texts) {
    rows.push_back({s});
    doc.Rows.push_back({{s}});
  }
  WriteWorkbookSheet(t.FileS("b.ods"), u"S", rows, true);
  WriteDocument(t.FileS("b.odt"), doc);
  EXPECT_EQ(Python(t, conforming, Q(t, "b.ods") + " 0"), want);
  EXPECT_EQ(Python(t, conforming, Q(t, "b.odt") + " 1"), want);
  std::string back;
  for (const TSheetCell& c : ReadWorkbookSheet(t.FileS("b.ods"), u"").Cells) back += StringToUTF8(c.Text) + "|";
  EXPECT_EQ(back, joined);

  const String zero = String(u"a") + Char(0) + u"b" + Char(0);
  WriteWorkbookSheet(t.FileS("z.xlsx"), u"S", {{zero, String(1, Char(0))}}, true);
  EXPECT_EQ(Dump(ReadWorkbookSheet(t.FileS("z.xlsx"), u"")), "1,1=" + std::string("a\0b\0", 4) + "\n1,2=" + std::string(1, '\0') + "\n");
  EXPECT_EQ(Python(t, "import openpyxl, sys\nprint(list(openpyxl.load_workbook(sys.argv[1]).active.values))\n", Q(t, "z.xlsx")),
            "[('a_x0000_b_x0000_', '_x0000_')]\n");
}

// Every workbook and document writer replaces its file through the replacing save, whose new
// file's name is kept within the system's limit: a file whose name fills the limit is written
// anew and changed (an .xlsx sheet with a CR also written again), and nothing else is left in
// its folder.
TEST(ExchangeTest, WritersSaveAFileWhoseNameFillsTheLimit) {
  const std::vector<std::vector<String>> withCR{{u"a", u"b\rc"}};
  auto book = [&](const String& F) {
    WriteWorkbookSheet(F, u"S", Sample(), true);
    WriteWorkbookSheet(F, u"T", withCR, false);
  };
  auto document = [](const String& F) {
    WriteDocument(F, TDocTable{u"c", {{{u"x"}}}});
    AppendToDocument(F, u"", TDocTable{u"d", {{{u"y"}}}});
  };
  struct {
    const char* Ext;
    std::function<void(const String&)> Write;
    const char* SheetT;  // what sheet T reads back, for a workbook
  } cases[] = {
      {".xlsx", book, "1,1=a\n1,2=b\rc\n"},
      {".xlsx", [&](const String& F) { WriteWorkbookSheet(F, u"T", withCR, true); }, "1,1=a\n1,2=b\rc\n"},
      {".ods", book, "1,1=a\n1,2=b\r\nc\n"},
      {".docx", document, nullptr},
      {".odt", document, nullptr},
  };
  for (auto& c : cases) {
    TempFolder t;
    const std::string name = std::string(255 - std::string(c.Ext).size(), 'n') + c.Ext;
    ASSERT_NO_THROW(c.Write(t.FileS(name))) << c.Ext;
    if (c.SheetT) {
      EXPECT_EQ(Dump(ReadWorkbookSheet(t.FileS(name), u"T")), c.SheetT) << c.Ext;
    }
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(t.Path())) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{name}) << c.Ext;
  }
}

TEST(ExchangeTest, SqliteReadOnlyOneStatement) {
  TempFolder t;
  t.Write("make.sql", "CREATE TABLE \"my \"\"table\" (id INTEGER, name TEXT, note TEXT);\n"
                      "INSERT INTO \"my \"\"table\" VALUES (1, 'ﾁｬﾝﾈﾙ', NULL), (2, 'b', 'x');\n");
  int st = std::system(("sqlite3 " + Q(t, "d.db") + " < " + Q(t, "make.sql")).c_str());
  ASSERT_EQ(st, 0);
  TQueryResult r = QueryDatabase(t.FileS("d.db"), u"SELECT * FROM " + QuoteIdentifier(u"my \"table"), 100);
  ASSERT_EQ(r.Fields, (std::vector<String>{u"id", u"name", u"note"}));
  ASSERT_EQ(r.Rows.size(), 2u);
  EXPECT_EQ(*r.Rows[0][1], u"ﾁｬﾝﾈﾙ");
  EXPECT_FALSE(r.Rows[0][2].has_value());
  EXPECT_EQ(QueryDatabase(t.FileS("d.db"), u"SELECT 1; -- a comment", 10).Rows.size(), 1u);
  const char16_t* refused[] = {u"SELECT 1; DROP TABLE x", u"DELETE FROM \"my \"\"table\"", u"SELEC", u""};
  for (const char16_t* sql : refused) EXPECT_THROW(QueryDatabase(t.FileS("d.db"), sql, 10), EExchangeError) << StringToUTF8(sql);
  EXPECT_THROW(QueryDatabase(t.FileS("d.db"), u"SELECT * FROM \"my \"\"table\"", 1), EExchangeError);
  t.Write("count.sql", "SELECT count(*) FROM \"my \"\"table\";\n");
  EXPECT_EQ(std::system(("sqlite3 " + Q(t, "d.db") + " < " + Q(t, "count.sql") + " | grep -qx 2").c_str()), 0);
  t.Write("junk.db", std::string(4096, 'j'));
  EXPECT_THROW(QueryDatabase(t.FileS("junk.db"), u"SELECT 1 FROM sqlite_master", 10), EExchangeError);
  EXPECT_THROW(QueryDatabase(t.FileS("none.db"), u"SELECT 1", 10), EExchangeError);
}

TEST(ExchangeTest, XmlLoadsWithoutNetworkOrExternalEntities) {
  TempFolder t;
  t.Write("secret.txt", "SECRET");
  t.Write("x.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE l [<!ENTITY s SYSTEM \"file://" + t.File("secret.txt") +
                       "\">]>\n<l>\n  <r a=\"1\"><f>a&amp;lt;b</f>  <g>&s;</g></r>\n</l>\n");
  TXmlNode root = LoadXmlDocument(t.FileS("x.xml"));
  ASSERT_EQ(root.Children.size(), 1u);
  const TXmlNode& r = root.Children[0];
  EXPECT_EQ(r.Attributes.size(), 1u);
  ASSERT_EQ(r.Children.size(), 2u);  // blank text between the fields dropped
  EXPECT_EQ(r.Children[0].Text(), u"a&lt;b");
  EXPECT_EQ(r.Children[1].Text().find(u"SECRET"), String::npos);
  t.Write("bad.xml", "<a>\n<b>\n</a>");
  try {
    LoadXmlDocument(t.FileS("bad.xml"));
    FAIL();
  } catch (const EXmlParseError& e) {
    EXPECT_EQ(e.Line, 3);
    EXPECT_EQ(e.Message().rfind(u"XMLDOM Parsing error " + IntToStr(e.Code) + u" on line 3", 0), 0u);
  }
  EXPECT_THROW(LoadXmlDocument(t.FileS("none.xml")), EExchangeError);
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<a>";
  t.Write("deep.xml", deep);
  EXPECT_THROW(LoadXmlDocument(t.FileS("deep.xml")), EXmlParseError);
}

namespace {

bool SameTree(const TXmlNode& A, const TXmlNode& B) {
  if (A.IsText != B.IsText || A.Name != B.Name || A.Value != B.Value || A.Attributes != B.Attributes ||
      A.Children.size() != B.Children.size())
    return false;
  for (size_t i = 0; i < A.Children.size(); ++i)
    if (!SameTree(A.Children[i], B.Children[i])) return false;
  return true;
}

// The tree, or the error code and line, LoadXmlDocument gives for a document.
struct TXmlResult {
  bool Loaded = false;
  TXmlNode Root;
  int Code = 0, Line = 0;
};

TXmlResult LoadXml(TempFolder& T, const std::string& Text) {
  T.Write("doc.xml", Text);
  TXmlResult r;
  try {
    r.Root = LoadXmlDocument(T.FileS("doc.xml"));
    r.Loaded = true;
  } catch (const EXmlParseError& e) {
    r.Code = e.Code, r.Line = e.Line;
  }
  return r;
}

}  // namespace

// Documents with many distinct element names load in time linear in their size, which takes
// a way round the parser's name table for plain documents. Every document, plain or not, well
// formed or not, reads as it does with a document type declaration (which is read the
// parser's own way): the same tree, or the same error on the same line.
TEST(ExchangeTest, XmlReadsTheSameTreeOrErrorWhateverItsNames) {
  TempFolder t;
  const std::string body[] = {
      "<list>\n<rec id=\"1\" note='a>b/'><FIELD0>x</FIELD0><f-1.a/><_g >t<![CDATA[<h>not</h>]]></_g>"
      "<!-- <i> --><?pi <j>?>\n</rec>\n<rec/><rec a=\"&lt;\"  >&amp;<x\n>y</x\n></rec></list>",
      "<lista><r\xC3\xA9>1</r\xC3\xA9></lista>",
      "<a xmlns:p=\"u\"><p:b>1</p:b></a>",
      "<a>\n<b>\n</a>",
      "<a><b></a></b>",
      "<a x=\"<\"/>",
      "<a>\n<b>",
      "<1a/>",
      "<a></a>\n<b/>",
      "<a>&bad;</a>",
      "<a b=\"1\" b=\"2\"/>",
      "<a></A>",
      "<a><b/></a >trailing",
      // References in values and texts, texts broken by comments, instructions and CDATA.
      "<a p=\"x&amp;y&#38;z&#60;&lt;&quot;\" q='\t1\n2'> a &amp; b <!-- c --> <![CDATA[ ]]> d<?p?> <b/> &#x1F600;&#13;</a>",
      "<a xmlns:p=\"u\" p:x=\"1\" xml:lang=\"ja\" q:y=\"2\"><q:b/>\r\n<![CDATA[x]]>y<![CDATA[]]>\r\n<c>  </c></a>",
      "<a>" + std::string(70000, 'x') + "&amp;" + std::string(70000, 'y') + "</a>",
  };
  for (const std::string& b : body)
    for (const char* decl : {"", "<?xml version=\"1.0\"?>\n", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n",
                             "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?>"}) {
      const TXmlResult plain = LoadXml(t, decl + b);
      const TXmlResult typed = LoadXml(t, decl + std::string("<!DOCTYPE any>") + b);
      ASSERT_EQ(plain.Loaded, typed.Loaded) << decl << b;
      if (plain.Loaded) EXPECT_TRUE(SameTree(plain.Root, typed.Root)) << decl << b;
      else EXPECT_EQ(std::make_pair(plain.Code, plain.Line), std::make_pair(typed.Code, typed.Line)) << decl << b;
    }
  const TXmlResult first = LoadXml(t, body[0]);
  ASSERT_TRUE(first.Loaded);
  ASSERT_EQ(first.Root.Children.size(), 3u);
  const TXmlNode& rec = first.Root.Children[0];
  EXPECT_EQ(rec.Name, u"rec");
  ASSERT_EQ(rec.Children.size(), 3u);
  EXPECT_EQ(rec.Children[0].Name, u"FIELD0");
  EXPECT_EQ(rec.Children[1].Name, u"f-1.a");
  EXPECT_EQ(rec.Children[2].Name, u"_g");
  EXPECT_EQ(rec.Children[2].Text(), u"t<h>not</h>");
  EXPECT_EQ(first.Root.Children[2].Children[1].Name, u"x");
}

// Blanks that are all an element holds are its text, as are blanks beside other text; blanks
// between elements are the document's layout and no text. Both ways of reading agree.
TEST(ExchangeTest, XmlKeepsBlankTextsAndDropsTheLayout) {
  TempFolder t;
  const std::string doc = "<l>\n <r><a> </a><b>\t&#13;\n</b><c><![CDATA[  ]]></c><d>\n  <e/>\n</d><f> &amp; </f><g/></r>\n</l>";
  for (const char* type : {"", "<!DOCTYPE l>"}) {
    const TXmlResult x = LoadXml(t, type + doc);
    ASSERT_TRUE(x.Loaded);
    ASSERT_EQ(x.Root.Children.size(), 1u) << type;
    const TXmlNode& r = x.Root.Children[0];
    ASSERT_EQ(r.Children.size(), 6u) << type;
    const char16_t* texts[] = {u" ", u"\t\r\n", u"  ", u"", u" & ", u""};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(r.Children[i].Text(), texts[i]) << type << " child " << i;
    EXPECT_EQ(r.Children[3].Children.size(), 1u) << type;  // the layout around <e/> is no text
    EXPECT_TRUE(r.Children[5].Children.empty()) << type;
  }
}

TEST(ExchangeTest, DamagedDocumentsXmlXlsAndDatabasesRaiseAndNeverCrash) {
  TempFolder t;
  const TDocTable tab{u"c", {{{u"x"}}}};
  WriteDocument(t.FileS("v.docx"), tab);
  WriteDocument(t.FileS("v.odt"), tab);
  t.Write("v.xml", "<?xml version=\"1.0\"?>\n<l><r a=\"1\"><f>x&amp;y</f><g>2</g></r><r><f>3</f></r></l>\n");
  Python(t, "import xlwt, sys\nwb = xlwt.Workbook(); s = wb.add_sheet('S')\nfor r in range(20): s.write(r, r % 5, 'v%d' % r)\nwb.save(sys.argv[1])\n",
         Q(t, "v.xls"));
  t.Write("make.sql", "CREATE TABLE t (a, b);\nINSERT INTO t VALUES (1, 'x'), (2, 'y');\n");
  ASSERT_EQ(std::system(("sqlite3 " + Q(t, "v.db") + " < " + Q(t, "make.sql")).c_str()), 0);
  std::mt19937 rng(2126);
  for (const char* name : {"v.docx", "v.odt", "v.xml", "v.xls", "v.db"}) {
    const std::string good = t.Read(name), ext = std::string(name).substr(1);
    for (int i = 0; i < 40; ++i) {
      std::string bad = good;
      if (i % 3 == 0) bad.resize(rng() % bad.size());
      else
        for (int k = 0; k < 4; ++k) bad[rng() % bad.size()] ^= static_cast<char>(1 + rng() % 255);
      const String file = t.FileS("m" + ext);
      t.Write("m" + ext, bad);
      try {
        if (ext == ".xml") LoadXmlDocument(file);
        else if (ext == ".xls") ReadWorkbookSheet(file, u"");
        else if (ext == ".db") QueryDatabase(file, u"SELECT * FROM t", 100);
        else AppendToDocument(file, u"", tab);
      } catch (const EExchangeError&) {
      }
    }
  }
  // Repeated cells of an .ods claiming billions of values are refused before they are made.
  Python(t, R"(
import sys, zipfile
content = ('<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
  'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0">'
  '<office:body><office:spreadsheet><table:table table:name="S"><table:table-row table:number-rows-repeated="1048576">'
  '<table:table-cell table:number-columns-repeated="16384" office:value-type="string"><text:p>x</text:p></table:table-cell>'
  '</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>')
z = zipfile.ZipFile(sys.argv[1], 'w'); z.writestr('mimetype', 'application/vnd.oasis.opendocument.spreadsheet'); z.writestr('content.xml', content); z.close()
)", Q(t, "big.ods"));
  EXPECT_THROW(ReadWorkbookSheet(t.FileS("big.ods"), u""), EExchangeError);
}

// A repeat count costs the file a few bytes: what it makes is bounded by the file's size, so a
// tiny .ods cannot fill millions of cells, while a sheet's ordinary repeats load whole.
TEST(ExchangeTest, OdsRepeatsAreBoundedByTheFileNotBySheetLimits) {
  TempFolder t;
  const std::string make = R"(
import sys, zipfile
rows, cols = int(sys.argv[2]), int(sys.argv[3])
content = ('<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
  'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0">'
  '<office:body><office:spreadsheet><table:table table:name="S"><table:table-row table:number-rows-repeated="%d">'
  '<table:table-cell table:number-columns-repeated="%d" office:value-type="string"><text:p>x</text:p></table:table-cell>'
  '</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>') % (rows, cols)
z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED); z.writestr('mimetype', 'application/vnd.oasis.opendocument.spreadsheet'); z.writestr('content.xml', content); z.close()
)";
  // 2^24 cells from a file of a few hundred bytes: refused, naming the file.
  Python(t, make, Q(t, "bomb.ods") + " 1024 16384");
  try {
    ReadWorkbookSheet(t.FileS("bomb.ods"), u"");
    ADD_FAILURE() << "a file repeating 16.7 million cells was read";
  } catch (const EExchangeError& e) {
    EXPECT_NE(e.Message().find(t.FileS("bomb.ods")), String::npos) << StringToUTF8(e.Message());
  }
  // 1000 rows of 20 repeated cells: every cell comes back.
  Python(t, make, Q(t, "ok.ods") + " 1000 20");
  TSheetData d = ReadWorkbookSheet(t.FileS("ok.ods"), u"");
  EXPECT_EQ(d.Cells.size(), 20000u);
  EXPECT_EQ(d.Row2, 1000);
  EXPECT_EQ(d.Col2, 20);
}
