// .ods workbooks, read and written with libzip and libxml2: content.xml read through the
// streaming reader, a new package written whole, or one table of an existing one replaced or added.
#include <cstdio>
#include <functional>

#include "platform/exchange/ExchangeWorkbook_p.h"
#include "platform/rtl/SysUtils.h"

namespace exchange {

using namespace detail;

namespace {

// Cells an .ods may make by repeating values: this many, or more for a large sheet.
constexpr size_t kMaxRepeatedCells = size_t(1) << 20, kRepeatedCellsPerByte = 64;

// ---------------------------------------------------------------- .ods reading

// An .ods date value ("2024-01-15" or "2024-01-15T10:30:00[.5]") as a serial day number;
// false when it does not read.
bool OdsDateSerial(const std::string& V, double& Serial) {
  int y = 0, mo = 0, d = 0, n = 0;
  if (std::sscanf(V.c_str(), "%5d-%2d-%2d%n", &y, &mo, &d, &n) != 3) return false;
  TDateTime date;
  if (!TryEncodeDate(y, mo, d, date)) return false;
  Serial = date;
  if (static_cast<size_t>(n) == V.size()) return true;
  int h = 0, mi = 0, m = 0;
  double sec = 0;
  if (V[static_cast<size_t>(n)] != 'T' || std::sscanf(V.c_str() + n, "T%2d:%2d:%lf%n", &h, &mi, &sec, &m) != 3 ||
      static_cast<size_t>(n + m) != V.size() || h > 23 || mi > 59 || sec < 0 || sec >= 60)
    return false;
  Serial += (h * 3600 + mi * 60 + sec) / SecsPerDay;
  return true;
}

// An .ods time value, an ISO duration such as "PT10H30M00S", as a fraction of days.
bool OdsTimeSerial(const std::string& V, double& Serial) {
  int h = 0, mi = 0, m = 0;
  double sec = 0;
  if (std::sscanf(V.c_str(), "PT%d H%d M%lf S%n", &h, &mi, &sec, &m) != 3 || static_cast<size_t>(m) != V.size() || h < 0 ||
      mi < 0 || sec < 0)
    return false;
  Serial = (h * 3600.0 + mi * 60 + sec) / SecsPerDay;
  return true;
}

std::string OdsCellText(xmlNode* Cell) {
  std::string type = Attr(Cell, "value-type");
  if (type == "float" || type == "percentage" || type == "currency") {
    std::string v = Attr(Cell, "value");
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    if (!v.empty() && !*end) {
      // A fixed format's digits after the point ("426.0250") stay when the text shown is the
      // value itself, as an .xlsx cell's fixed format gives them.
      if (type == "float") {
        xmlNode* p = Child(Cell, "p");
        const String shown = p ? FromUtf8(NodeText(p)) : String();
        double s;
        int decimals;
        if (!shown.empty() && DecimalNumber(shown, s, decimals) && s == d) return Utf8(shown);
      }
      return NumberText(d);
    }
  }
  // Dates and times read as a workbook's date cells do, whatever the display text says.
  double serial = 0;
  if ((type == "date" && OdsDateSerial(Attr(Cell, "date-value"), serial)) ||
      (type == "time" && OdsTimeSerial(Attr(Cell, "time-value"), serial)))
    return Utf8(DateText(serial));
  if (type == "boolean") return Attr(Cell, "boolean-value") == "true" ? "TRUE" : "FALSE";
  std::string text;
  bool first = true;
  std::function<void(xmlNode*)> walk = [&](xmlNode* n) {
    for (xmlNode* c = n->children; c; c = c->next) {
      if (c->type == XML_TEXT_NODE) text += reinterpret_cast<const char*>(c->content);
      else if (IsElement(c, "s")) text.append(std::clamp(std::atoi(Attr(c, "c").c_str()), 1, 1024), ' ');
      else if (IsElement(c, "tab")) text += '\t';
      else if (IsElement(c, "line-break")) text += '\n';
      else if (IsElement(c, "annotation")) continue;
      else if (c->type == XML_ELEMENT_NODE) walk(c);
    }
  };
  for (xmlNode* p = Cell->children; p; p = p->next) {
    if (!IsElement(p, "p") && !IsElement(p, "h")) continue;
    if (!first) text += '\n';
    first = false;
    walk(p);
  }
  return text;
}

int Repeat(xmlNode* N, const char* Attr_) {
  std::string v = Attr(N, Attr_);
  if (v.empty()) return 1;
  long n = std::strtol(v.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(n, 1, kMaxRows));
}

void ReadOdsRow(xmlNode* Row, int RowNo, int Times, TCollector& Out) {
  int col = 1;
  for (xmlNode* c = Row->children; c; c = c->next) {
    if (!IsElement(c, "table-cell") && !IsElement(c, "covered-table-cell")) continue;
    int n = Repeat(c, "number-columns-repeated");
    std::string text = OdsCellText(c);
    if (!text.empty()) {
      if (col + n - 1 > kMaxCols) Fail(ReadError(Out.FileName), Out.FileName, "a row is longer than a sheet");
      // Repeated values are counted before they are made.
      const size_t made = static_cast<size_t>(Times) * static_cast<size_t>(n);
      if (Out.Data.Cells.size() + made > kMaxCells) Fail(ReadError(Out.FileName), Out.FileName, "too many cells");
      // A few bytes of repeat count must not fill a sheet: what repetition makes beyond the
      // written value is bounded by the size of the sheet's XML, so a load's time and memory
      // stay in proportion to the file.
      if (made - 1 > Out.RepeatBudget) Fail(ReadError(Out.FileName), Out.FileName, "it repeats cells far beyond what it holds");
      Out.RepeatBudget -= made - 1;
      String t = GridLines(text);
      for (int r = 0; r < Times; ++r)
        for (int k = 0; k < n; ++k) Out.Add(RowNo + r, col + k, t);
    }
    col = std::min(col + n, kMaxCols + 1);
  }
}

// The names of the sheets of content.xml; with Wanted (>= 0 index or a name) its cells too.
std::vector<std::string> ReadOdsContent(const std::string& Bytes, const String& FileName, int WantIndex,
                                        const std::string* WantName, TCollector* Out,
                                        const TReadProgress* Progress = nullptr) {
  std::vector<std::string> names;
  TReaderPtr rd = OpenReader(Bytes, FileName);
  TReadTracker tracker{Progress, Bytes.size()};
  int ret = xmlTextReaderRead(rd.get());
  bool inWanted = false;
  int row = 1, tableDepth = -1;
  while (ret == 1) {
    int type = xmlTextReaderNodeType(rd.get());
    if (type == XML_READER_TYPE_END_ELEMENT && inWanted && LocalIs(rd.get(), "table") &&
        xmlTextReaderDepth(rd.get()) == tableDepth)
      inWanted = false;
    if (type == XML_READER_TYPE_ELEMENT) {
      if (LocalIs(rd.get(), "table")) {
        xmlChar* n = xmlTextReaderGetAttribute(rd.get(), BAD_CAST "table:name");
        names.emplace_back(n ? reinterpret_cast<const char*>(n) : "");
        xmlFree(n);
        int index = static_cast<int>(names.size()) - 1;
        bool wanted = Out && (WantName ? names.back() == *WantName : index == WantIndex);
        if (!wanted) {
          ret = xmlTextReaderNext(rd.get());
          continue;
        }
        // A later table of the same name takes the place of the earlier one.
        Out->Data = TSheetData();
        Out->RepeatBudget = std::max(kMaxRepeatedCells, kRepeatedCellsPerByte * Bytes.size());
        inWanted = !xmlTextReaderIsEmptyElement(rd.get());
        tableDepth = xmlTextReaderDepth(rd.get());
        row = 1;
      } else if (inWanted && LocalIs(rd.get(), "table-row")) {
        tracker.Step(rd.get());
        xmlNode* r = xmlTextReaderExpand(rd.get());
        if (!r) Fail(ReadError(FileName), FileName, "content.xml is damaged");
        int times = Repeat(r, "number-rows-repeated");
        if (row + times - 1 > kMaxRows) times = std::max(0, kMaxRows - row + 1);
        ReadOdsRow(r, row, times, *Out);
        row += times;
        ret = xmlTextReaderNext(rd.get());
        continue;
      }
    }
    ret = xmlTextReaderRead(rd.get());
  }
  if (ret < 0) Fail(ReadError(FileName), FileName, "content.xml is damaged");
  tracker.Step(rd.get());
  return names;
}

int OdsActiveSheet(TZipArchive& Zip, const String& FileName, const std::vector<std::string>& Names) {
  if (!Zip.Has("settings.xml")) return 0;
  TXmlDocPtr s = ParseXml(Zip.Read("settings.xml"), ReadError(FileName), FileName, "settings.xml");
  std::function<int(xmlNode*)> find = [&](xmlNode* n) -> int {
    for (xmlNode* c = n->children; c; c = c->next) {
      if (IsElement(c, "config-item") && Attr(c, "name") == "ActiveTable") {
        auto it = std::find(Names.begin(), Names.end(), NodeText(c));
        return it == Names.end() ? 0 : static_cast<int>(it - Names.begin());
      }
      if (int i = find(c); i >= 0) return i;
    }
    return -1;
  };
  return std::max(0, find(xmlDocGetRootElement(s.get())));
}

// ---------------------------------------------------------------- .ods writing

// A text's line breaks as a workbook keeps them: CR LF, or CR alone, as LF; in UTF-8.
std::string WorkbookLines(const String& S) {
  String out;
  out.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] == u'\r') {
      out += u'\n';
      if (i + 1 < S.size() && S[i + 1] == u'\n') ++i;
    } else {
      out += S[i];
    }
  }
  return Utf8(out);
}

const char* const kOdsNs =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\"";

// The cell style of numbers shown with Decimals digits after the point, and its number style.
std::string OdsDecimalStyle(int Decimals) { return "GridDecimals" + std::to_string(Decimals); }
std::string OdsDecimalStyleXml(int Decimals) {
  const std::string d = std::to_string(Decimals);
  return "<number:number-style style:name=\"GridNumber" + d + "\"><number:number number:decimal-places=\"" + d +
         "\" number:min-integer-digits=\"1\"/></number:number-style><style:style style:name=\"" + OdsDecimalStyle(Decimals) +
         "\" style:family=\"table-cell\" style:data-style-name=\"GridNumber" + d + "\"/>";
}

// The table of rows; Decimals gets a bit for each count of digits after the point its numbers
// are shown with (their styles are the document's to hold).
std::string OdsTableXml(const String& SheetName, TRowReader& Rows, uint32_t& Decimals) {
  Decimals = 0;
  size_t cols = 1;
  for (size_t r = 0; r < Rows.Count(); ++r) cols = std::max(cols, Rows.Width(r));
  std::string x = "<table:table table:name=\"" + XmlText(SheetName) + "\"><table:table-column table:number-columns-repeated=\"" +
                  std::to_string(cols) + "\"/>";
  // A sparse source's rows that hold nothing go as one repeated row.
  size_t emptyRows = 0;
  auto emptyRun = [&] {
    if (emptyRows == 0) return;
    x += "<table:table-row table:number-rows-repeated=\"" + std::to_string(emptyRows) +
         "\"><table:table-cell table:number-columns-repeated=\"" + std::to_string(cols) + "\"/></table:table-row>";
    emptyRows = 0;
  };
  for (size_t r = 0; r < Rows.Count(); ++r) {
    const size_t width = Rows.Begin(r);
    if (Rows.Sparse() && Rows.Next(r, 0, width) >= width) {
      ++emptyRows;
      continue;
    }
    emptyRun();
    x += "<table:table-row>";
    for (size_t c = 0; c < width; ++c) {
      // The cells a sparse source holds nothing in go as one repeated cell.
      if (const size_t next = Rows.Next(r, c, width); next > c) {
        x += "<table:table-cell table:number-columns-repeated=\"" + std::to_string(next - c) + "\"/>";
        c = next - 1;
        continue;
      }
      const String t = Rows.Cell(r, c);
      double d;
      int decimals;
      if (t.empty()) {
        x += "<table:table-cell/>";
      } else if (DecimalNumber(t, d, decimals)) {
        // A number, shown with the digits after the point the grid shows ("426.0250").
        x += "<table:table-cell";
        if (decimals > 0) {
          x += " table:style-name=\"" + OdsDecimalStyle(decimals) + "\"";
          Decimals |= uint32_t(1) << decimals;
        }
        x += " office:value-type=\"float\" office:value=\"" + NumberText(d) + "\"><text:p>" + Utf8(t) + "</text:p></table:table-cell>";
      } else {
        x += "<table:table-cell office:value-type=\"string\">";
        std::string lines = WorkbookLines(t);
        size_t start = 0;
        for (;;) {
          size_t e = lines.find('\n', start);
          x += "<text:p>" + OdfText(std::string_view(lines).substr(start, e == std::string::npos ? std::string::npos : e - start)) + "</text:p>";
          if (e == std::string::npos) break;
          start = e + 1;
        }
        x += "</table:table-cell>";
      }
    }
    if (width == 0) x += "<table:table-cell/>";
    x += "</table:table-row>";
  }
  emptyRun();
  return x + "</table:table>";
}

}  // namespace

namespace detail {

std::vector<String> OdsSheets(const String& FileName) {
  TZipArchive zip(FileName, TZipArchive::zmRead, ReadError(FileName));
  std::vector<String> names;
  for (const std::string& n : ReadOdsContent(zip.Read("content.xml"), FileName, -1, nullptr, nullptr))
    names.push_back(FromUtf8(n));
  return names;
}

TSheetData ReadOds(const String& FileName, const String& SheetName, const TReadProgress& Progress) {
  TZipArchive zip(FileName, TZipArchive::zmRead, ReadError(FileName));
  std::string content = zip.Read("content.xml");
  TCollector out;
  out.FileName = FileName;
  std::vector<std::string> names;
  if (SheetName.empty()) {
    names = ReadOdsContent(content, FileName, -1, nullptr, nullptr);
    if (names.empty()) Fail(ReadError(FileName), FileName, "the workbook holds no worksheet");
    ReadOdsContent(content, FileName, OdsActiveSheet(zip, FileName, names), nullptr, &out, &Progress);
  } else {
    std::string want = Utf8(SheetName);
    names = ReadOdsContent(content, FileName, -1, &want, &out, &Progress);
    if (std::find(names.begin(), names.end(), want) == names.end())
      throw EExchangeError(u"Excel worksheet " + SheetName + u" not found");
  }
  return std::move(out.Data);
}

void WriteNewOds(const String& FileName, const String& SheetName, TRowReader& Rows) {
  const std::string mime = "application/vnd.oasis.opendocument.spreadsheet";
  uint32_t decimals = 0;
  const std::string table = OdsTableXml(SheetName, Rows, decimals);
  std::string styles;
  for (int d = 1; d <= kMaxDecimals; ++d)
    if (decimals >> d & 1) styles += OdsDecimalStyleXml(d);
  std::string content = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content") + kOdsNs +
                        " office:version=\"1.2\"><office:automatic-styles>" + styles +
                        "</office:automatic-styles><office:body><office:spreadsheet>" + table +
                        "</office:spreadsheet></office:body></office:document-content>";
  WriteOdfPackage(FileName, mime, content, kWriteWorkbook);
}

void ChangeOds(const String& FileName, const String& SheetName, TRowReader& Rows) {
  TZipArchive zip(FileName, TZipArchive::zmChange, kWriteWorkbook);
  TXmlDocPtr doc = ParseXml(zip.Read("content.xml"), kWriteWorkbook, FileName, "content.xml");
  xmlNode* sheet = Descendant(xmlDocGetRootElement(doc.get()), "spreadsheet");
  if (!sheet) Fail(kWriteWorkbook, FileName, "not a spreadsheet document");
  std::string name = Utf8(SheetName);
  xmlNode* old = nullptr;
  for (xmlNode* t = sheet->children; t; t = t->next)
    if (IsElement(t, "table") && Attr(t, "name") == name) old = t;
  // The new table goes where the old one stood, else after the last table.
  xmlNode* after = old;
  if (!after)
    for (xmlNode* t = sheet->children; t; t = t->next)
      if (IsElement(t, "table")) after = t;
  uint32_t decimals = 0;
  InsertFragment(doc.get(), sheet, after, nullptr, kOdsNs, OdsTableXml(SheetName, Rows, decimals), kWriteWorkbook, FileName);
  if (old) {
    xmlUnlinkNode(old);
    xmlFreeNode(old);
  }
  // The number styles the table uses, unless an earlier save added them.
  xmlNode* root = xmlDocGetRootElement(doc.get());
  xmlNode* styles = Child(root, "automatic-styles");
  if (!styles && decimals != 0) {
    InsertFragment(doc.get(), root, nullptr, Child(root, "body"), kOdsNs, "<office:automatic-styles/>", kWriteWorkbook, FileName);
    styles = Child(root, "automatic-styles");
  }
  for (int d = 1; d <= kMaxDecimals; ++d) {
    if (!(decimals >> d & 1)) continue;
    bool held = false;
    for (xmlNode* c = styles->children; c && !held; c = c->next) held = IsElement(c, "style") && Attr(c, "name") == OdsDecimalStyle(d);
    if (!held) InsertFragment(doc.get(), styles, nullptr, nullptr, kOdsNs, OdsDecimalStyleXml(d), kWriteWorkbook, FileName);
  }
  zip.Put("content.xml", SerializeXml(doc.get()));
  zip.Commit();
}

}  // namespace detail
}  // namespace exchange
