// Workbooks: .xlsx read through libzip and libxml2's streaming reader, written new with
// libxlsxwriter or changed in place with libzip; .ods read and written with libzip and
// libxml2; .xls read with libfreexl in a child process.
#include <freexl.h>
#include <libxml/xmlreader.h>
#include <xlsxwriter.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "platform/exchange/Exchange_p.h"
#include "platform/rtl/ReplacingFile.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

namespace exchange {

using namespace detail;

namespace {

constexpr int kMaxRows = 1048576, kMaxCols = 16384;
constexpr size_t kMaxCells = size_t(16) << 20;
// Cells an .ods may make by repeating values: this many, or more for a large sheet.
constexpr size_t kMaxRepeatedCells = size_t(1) << 20, kRepeatedCellsPerByte = 64;
// The largest .xls file read.
constexpr int64_t kMaxXlsBytes = int64_t(1) << 30;
const String kWrite = u"Cannot write workbook";

// What a read failure says, naming the format the file was opened as: "Incorrect XLSX file",
// "Incorrect ODS file" or "Incorrect XLS file".
String ReadError(const String& FileName) {
  const std::string e = LowerExt(FileName);
  if (e == ".xlsx" || e == ".xlsm") return u"Incorrect XLSX file";
  if (e == ".ods") return u"Incorrect ODS file";
  return u"Incorrect XLS file";
}

const char* const kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kPkgRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";

enum class TKind : uint8_t { Xlsx, Ods, Xls };

TKind KindOf(const String& FileName, bool Writing) {
  std::string e = LowerExt(FileName);
  if (e == ".xlsx" || e == ".xlsm") return TKind::Xlsx;
  if (e == ".ods") return TKind::Ods;
  if (e == ".xls") {
    if (Writing) Fail(kWrite, FileName, ".xls workbooks are read only; save as .xlsx or .ods");
    return TKind::Xls;
  }
  Fail(Writing ? kWrite : ReadError(FileName), FileName, "not a workbook (.xlsx, .ods or .xls)");
}

// Collects the cells of one sheet, with the range they fill and the limits on their number.
struct TCollector {
  TSheetData Data;
  String FileName;
  // The cells a repeated value may make beyond the one the file writes (see ReadOdsRow).
  size_t RepeatBudget = 0;
  void Add(int Row, int Col, String Text) {
    if (Text.empty()) return;
    if (Row < 1 || Col < 1 || Row > kMaxRows || Col > kMaxCols) Fail(ReadError(FileName), FileName, "a cell lies outside the sheet");
    if (Data.Cells.size() >= kMaxCells) Fail(ReadError(FileName), FileName, "too many cells");
    if (Data.Cells.empty()) {
      Data.Row1 = Data.Row2 = Row;
      Data.Col1 = Data.Col2 = Col;
    } else {
      Data.Row1 = std::min(Data.Row1, Row), Data.Row2 = std::max(Data.Row2, Row);
      Data.Col1 = std::min(Data.Col1, Col), Data.Col2 = std::max(Data.Col2, Col);
    }
    Data.Cells.push_back({Row, Col, std::move(Text)});
  }
};

struct TReaderFree {
  void operator()(xmlTextReader* R) const { xmlFreeTextReader(R); }
};
using TReaderPtr = std::unique_ptr<xmlTextReader, TReaderFree>;

TReaderPtr OpenReader(const std::string& Bytes, const String& FileName) {
  xmlTextReader* r = xmlReaderForMemory(Bytes.data(), static_cast<int>(Bytes.size()), nullptr, nullptr,
                                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!r) Fail(ReadError(FileName), FileName, "out of memory");
  return TReaderPtr(r);
}

// Tells Progress how far a reader has read Bytes, when the percentage has changed.
struct TReadTracker {
  const TReadProgress* Progress;
  size_t Total;
  int Last = -1;
  void Step(xmlTextReaderPtr Reader) {
    if (!Progress || !*Progress || Total == 0) return;
    const long consumed = xmlTextReaderByteConsumed(Reader);
    const int p = static_cast<int>(std::clamp<long>(consumed, 0, static_cast<long>(Total)) * 100 / static_cast<long>(Total));
    if (p > Last) {
      Last = p;
      (*Progress)(p);
    }
  }
};

bool LocalIs(xmlTextReader* R, const char* Name) {
  const xmlChar* n = xmlTextReaderConstLocalName(R);
  return n && std::strcmp(reinterpret_cast<const char*>(n), Name) == 0;
}

// Text lines as the grid keeps them (CR LF) from a workbook's LF.
String GridLines(const std::string& Utf8Text) {
  String s = FromUtf8(Utf8Text), out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'\r') continue;
    if (s[i] == u'\n') out += u"\r\n";
    else out += s[i];
  }
  return out;
}

// A shared string's text with its "_xHHHH_" escapes decoded (the character of that code; a
// literal "_x0041_" comes escaped as "_x005F_x0041_"), in one pass from the left.
String DecodeXlsxEscapes(const std::string& Utf8Text) {
  String s = FromUtf8(Utf8Text);
  if (s.find(u"_x") == String::npos) return s;
  auto hex = [](Char c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); };
  String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'_' && i + 6 < s.size() && s[i + 1] == u'x' && hex(s[i + 2]) && hex(s[i + 3]) && hex(s[i + 4]) &&
        hex(s[i + 5]) && s[i + 6] == u'_') {
      out += static_cast<Char>(std::stoi(Utf8(s.substr(i + 2, 4)), nullptr, 16));
      i += 6;
    } else {
      out += s[i];
    }
  }
  return out;
}

// A text as a sheet's string carries it: a literal "_xHHHH_" escaped as "_x005F_xHHHH_", so
// that a reader's decoding gives it back; with Controls, the characters XML cannot hold as
// "_xHHHH_" escapes. Character 0 is escaped always: the workbook library takes a text up to its
// first 0 (and escapes the other controls itself).
String XlsxEscapes(const String& S, bool Controls) {
  auto hex = [](Char c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); };
  String out;
  out.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    const Char c = S[i];
    if (c == u'_' && i + 6 < S.size() && S[i + 1] == u'x' && hex(S[i + 2]) && hex(S[i + 3]) && hex(S[i + 4]) && hex(S[i + 5]) &&
        S[i + 6] == u'_') {
      out += u"_x005F";
    } else if (c == 0 || (Controls && ((c < 0x20 && c != 9 && c != 10 && c != 13) || c == 0xFFFE || c == 0xFFFF))) {
      static const char16_t digits[] = u"0123456789ABCDEF";
      out += u"_x";
      for (int shift = 12; shift >= 0; shift -= 4) out.push_back(digits[(c >> shift) & 15]);
      out.push_back(u'_');
      continue;
    }
    out.push_back(c);
  }
  return out;
}

// A text for the inline string of a worksheet cell, exactly as the grid holds it: CR as a
// character reference, which an XML reader keeps (a literal CR would come back as LF).
std::string XlsxCellText(const String& S) {
  std::string x = XmlText(XlsxEscapes(S, true)), out;
  out.reserve(x.size());
  for (char c : x) {
    if (c == '\r') out += "&#13;";
    else out += c;
  }
  return out;
}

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

// ---------------------------------------------------------------- .xlsx reading

struct TXlsxSheet {
  std::string Name, Part;
};

struct TXlsxBook {
  std::vector<TXlsxSheet> Sheets;
  int Active = 0;
};

TXlsxBook ReadXlsxBook(TZipArchive& Zip, const String& FileName) {
  TXmlDocPtr wb = ParseXml(Zip.Read("xl/workbook.xml"), ReadError(FileName), FileName, "xl/workbook.xml");
  std::map<std::string, std::string> targets;
  if (Zip.Has("xl/_rels/workbook.xml.rels")) {
    TXmlDocPtr rels = ParseXml(Zip.Read("xl/_rels/workbook.xml.rels"), ReadError(FileName), FileName, "xl/_rels/workbook.xml.rels");
    for (xmlNode* r = xmlDocGetRootElement(rels.get())->children; r; r = r->next)
      if (IsElement(r, "Relationship")) targets[Attr(r, "Id")] = Attr(r, "Target");
  }
  TXlsxBook book;
  xmlNode* root = xmlDocGetRootElement(wb.get());
  if (xmlNode* view = Descendant(Child(root, "bookViews"), "workbookView"))
    book.Active = std::max(0, std::atoi(Attr(view, "activeTab").c_str()));
  for (xmlNode* s = Child(Child(root, "sheets"), "sheet"); s; s = s->next) {
    if (!IsElement(s, "sheet")) continue;
    std::string target = targets[Attr(s, "id")];
    if (!target.empty() && target[0] == '/') target.erase(0, 1);
    else if (!target.empty()) target = "xl/" + target;
    book.Sheets.push_back({Attr(s, "name"), target});
  }
  return book;
}

std::vector<String> ReadSharedStrings(TZipArchive& Zip, const String& FileName) {
  std::vector<String> sst;
  if (!Zip.Has("xl/sharedStrings.xml")) return sst;
  std::string bytes = Zip.Read("xl/sharedStrings.xml");
  TReaderPtr rd = OpenReader(bytes, FileName);
  int ret = xmlTextReaderRead(rd.get());
  while (ret == 1) {
    if (xmlTextReaderNodeType(rd.get()) == XML_READER_TYPE_ELEMENT && LocalIs(rd.get(), "si")) {
      xmlNode* si = xmlTextReaderExpand(rd.get());
      if (!si) Fail(ReadError(FileName), FileName, "xl/sharedStrings.xml is damaged");
      // The string's text runs, without the phonetic runs (rPh) shown above it.
      std::string text;
      for (xmlNode* c = si->children; c; c = c->next) {
        if (IsElement(c, "t")) text += NodeText(c);
        else if (IsElement(c, "r")) text += NodeText(Child(c, "t"));
      }
      if (sst.size() >= kMaxCells) Fail(ReadError(FileName), FileName, "too many strings");
      sst.push_back(DecodeXlsxEscapes(text));
      ret = xmlTextReaderNext(rd.get());
      continue;
    }
    ret = xmlTextReaderRead(rd.get());
  }
  if (ret < 0) Fail(ReadError(FileName), FileName, "xl/sharedStrings.xml is damaged");
  return sst;
}

// The date formats of the workbook's cell styles: true for each style index showing a date
// or time. Decimals gets, per style index, the digits after the point of a fixed format
// ("0.00", "0.0000"; 0 for any other), which a number is read with.
std::vector<bool> ReadDateStyles(TZipArchive& Zip, const String& FileName, std::vector<int>& Decimals) {
  std::vector<bool> dates;
  if (!Zip.Has("xl/styles.xml")) return dates;
  std::map<int, int> fixed{{2, 2}};  // the built-in "0.00"
  TXmlDocPtr st = ParseXml(Zip.Read("xl/styles.xml"), ReadError(FileName), FileName, "xl/styles.xml");
  xmlNode* root = xmlDocGetRootElement(st.get());
  std::set<int> custom;
  for (xmlNode* f = Child(Child(root, "numFmts"), "numFmt"); f; f = f->next) {
    if (!IsElement(f, "numFmt")) continue;
    std::string code = Attr(f, "formatCode");
    bool inQuote = false, inBracket = false, date = false;
    for (char c : code) {
      if (c == '"') inQuote = !inQuote;
      else if (!inQuote && c == '[') inBracket = true;
      else if (!inQuote && c == ']') inBracket = false;
      else if (!inQuote && !inBracket && std::strchr("dmyhsDMYHS", c)) date = true;
    }
    if (date) custom.insert(std::atoi(Attr(f, "numFmtId").c_str()));
    if (code.size() >= 3 && code.size() <= 17 && code.compare(0, 2, "0.") == 0 &&
        code.find_first_not_of('0', 2) == std::string::npos)
      fixed[std::atoi(Attr(f, "numFmtId").c_str())] = static_cast<int>(code.size() - 2);
  }
  for (xmlNode* x = Child(Child(root, "cellXfs"), "xf"); x; x = x->next) {
    if (!IsElement(x, "xf")) continue;
    int id = std::atoi(Attr(x, "numFmtId").c_str());
    dates.push_back((id >= 14 && id <= 22) || (id >= 45 && id <= 47) || custom.count(id));
    const auto f = fixed.find(id);
    Decimals.push_back(f == fixed.end() ? 0 : f->second);
  }
  return dates;
}

String DateText(double Serial) {
  if (!std::isfinite(Serial) || Serial < 0 || Serial > 2958465) return FromUtf8(NumberText(Serial));
  TDateTime dt = Serial;
  if (Serial < 1) return TimeToStr(dt);
  if (Serial == std::floor(Serial)) return DateToStr(dt);
  return DateTimeToStr(dt);
}

// A number with Decimals digits after the point, as a fixed format shows it ("426.0250").
std::string FixedText(double V, int Decimals) {
  char text[64];
  const int n = std::snprintf(text, sizeof text, "%.*f", Decimals, V);
  std::string out(text, n > 0 ? static_cast<size_t>(n) : 0);
  if (!out.empty() && out[0] == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);  // "-0.00"
  return out;
}

// Splits "B12" into column 2 and row 12; false for anything else.
bool ParseRef(const std::string& Ref, int& Col, int& Row) {
  size_t i = 0;
  while (i < Ref.size() && std::isalpha(static_cast<unsigned char>(Ref[i]))) ++i;
  Col = LettersToColumn(FromUtf8(Ref.substr(0, i)));
  if (Col == 0 || i == Ref.size() || Ref.size() - i > 7) return false;
  Row = 0;
  for (size_t j = i; j < Ref.size(); ++j) {
    if (!std::isdigit(static_cast<unsigned char>(Ref[j]))) return false;
    Row = Row * 10 + (Ref[j] - '0');
  }
  return Row >= 1 && Row <= kMaxRows;
}

void ReadXlsxCell(xmlNode* C, int Row, int Col, const std::vector<String>& Sst, const std::vector<bool>& Dates,
                  const std::vector<int>& Decimals,
                  TCollector& Out) {
  std::string t = Attr(C, "t");
  if (t == "e") return;  // error values are not data
  if (t == "inlineStr") {
    std::string text;
    if (xmlNode* is = Child(C, "is"))
      for (xmlNode* c = is->children; c; c = c->next) {
        if (IsElement(c, "t")) text += NodeText(c);
        else if (IsElement(c, "r")) text += NodeText(Child(c, "t"));
      }
    Out.Add(Row, Col, DecodeXlsxEscapes(text));
    return;
  }
  xmlNode* v = Child(C, "v");
  if (!v) return;
  std::string value = NodeText(v);
  if (value.empty()) return;  // a formula without a computed value
  if (t == "s") {
    char* end = nullptr;
    long idx = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end || idx < 0 || static_cast<size_t>(idx) >= Sst.size())
      Fail(ReadError(Out.FileName), Out.FileName, "a cell names a shared string that does not exist");
    Out.Add(Row, Col, Sst[static_cast<size_t>(idx)]);
  } else if (t == "b") {
    Out.Add(Row, Col, value == "1" ? u"TRUE" : u"FALSE");
  } else if (t == "str" || t == "d") {
    Out.Add(Row, Col, FromUtf8(value));
  } else {
    char* end = nullptr;
    double d = std::strtod(value.c_str(), &end);
    if (value.empty() || *end) Fail(ReadError(Out.FileName), Out.FileName, "a cell holds a number that does not read");
    int style = HasAttr(C, "s") ? std::atoi(Attr(C, "s").c_str()) : 0;
    bool date = style >= 0 && static_cast<size_t>(style) < Dates.size() && Dates[static_cast<size_t>(style)];
    const int decimals = style >= 0 && static_cast<size_t>(style) < Decimals.size() ? Decimals[static_cast<size_t>(style)] : 0;
    if (date) Out.Add(Row, Col, DateText(d));
    else if (decimals > 0 && std::isfinite(d) && std::fabs(d) < 1e15) Out.Add(Row, Col, FromUtf8(FixedText(d, decimals)));
    else Out.Add(Row, Col, FromUtf8(NumberText(d)));
  }
}

TSheetData ReadXlsx(const String& FileName, const String& SheetName, const TReadProgress& Progress) {
  TZipArchive zip(FileName, TZipArchive::zmRead, ReadError(FileName));
  TXlsxBook book = ReadXlsxBook(zip, FileName);
  const TXlsxSheet* sheet = nullptr;
  if (SheetName.empty()) {
    if (!book.Sheets.empty()) sheet = &book.Sheets[static_cast<size_t>(book.Active) < book.Sheets.size() ? book.Active : 0];
  } else {
    for (const TXlsxSheet& s : book.Sheets)
      if (FromUtf8(s.Name) == SheetName) sheet = &s;  // the last of that name
  }
  if (!sheet) {
    if (SheetName.empty()) Fail(ReadError(FileName), FileName, "the workbook holds no worksheet");
    throw EExchangeError(u"Excel worksheet " + SheetName + u" not found");
  }
  std::vector<String> sst = ReadSharedStrings(zip, FileName);
  std::vector<int> decimals;
  std::vector<bool> dates = ReadDateStyles(zip, FileName, decimals);
  std::string bytes = zip.Read(sheet->Part);
  TCollector out;
  out.FileName = FileName;
  TReaderPtr rd = OpenReader(bytes, FileName);
  TReadTracker tracker{&Progress, bytes.size()};
  int row = 0, col = 0, ret = xmlTextReaderRead(rd.get());
  while (ret == 1) {
    if (xmlTextReaderNodeType(rd.get()) == XML_READER_TYPE_ELEMENT) {
      if (LocalIs(rd.get(), "row")) {
        tracker.Step(rd.get());
        xmlChar* r = xmlTextReaderGetAttribute(rd.get(), BAD_CAST "r");
        row = r ? std::atoi(reinterpret_cast<const char*>(r)) : row + 1;
        xmlFree(r);
        if (row < 1 || row > kMaxRows) Fail(ReadError(FileName), FileName, "a row lies outside the sheet");
        col = 0;
      } else if (LocalIs(rd.get(), "c")) {
        // A cell that cannot be read whole (nested beyond the parser's depth, damaged) fails
        // the sheet: none is half-loaded.
        xmlNode* c = xmlTextReaderExpand(rd.get());
        if (!c) Fail(ReadError(FileName), FileName, sheet->Part + " is damaged");
        int cc = col + 1, cr = row;
        if (HasAttr(c, "r") && !ParseRef(Attr(c, "r"), cc, cr)) Fail(ReadError(FileName), FileName, "a cell reference does not read");
        if (cc > kMaxCols || cr < 1) Fail(ReadError(FileName), FileName, "a cell lies outside the sheet");
        col = cc;
        ReadXlsxCell(c, cr, cc, sst, dates, decimals, out);
        ret = xmlTextReaderNext(rd.get());
        continue;
      }
    }
    ret = xmlTextReaderRead(rd.get());
  }
  if (ret < 0) Fail(ReadError(FileName), FileName, sheet->Part + " is damaged");
  if (Progress) tracker.Step(rd.get());
  return std::move(out.Data);
}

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

bool DecimalNumber(const String& S, double& V, int& Decimals);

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

// ---------------------------------------------------------------- .xls reading

// Whether a compound file's directory can be read safely: its chain of sectors lies within the
// file and ends properly, and every entry keeps its name within the 64 bytes an entry holds.
// The .xls library takes a name's length as written and reads a directory it cannot find from
// whatever its buffer holds; given a long name or a missing directory it reads past its own
// buffer, so such files are refused first. Files that are no compound file are left to it.
bool DirectoryReadable(const std::string& F) {
  auto u16 = [&](size_t At) { return At + 2 <= F.size() ? uint32_t(uint8_t(F[At])) | uint32_t(uint8_t(F[At + 1])) << 8 : 0u; };
  auto u32 = [&](size_t At) { return At + 4 <= F.size() ? u16(At) | u16(At + 2) << 16 : 0xFFFFFFFFu; };
  static const char kMagic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  if (F.size() < 512 || F.compare(0, 8, kMagic, 8) != 0) return true;
  const uint32_t shift = u16(0x1E);
  if (shift != 9 && shift != 12) return true;
  const size_t size = size_t(1) << shift, sectors = F.size() / size;
  if (sectors < 2) return false;
  auto sectorAt = [&](uint32_t S) { return S < sectors - 1 ? (size_t(S) + 1) * size : std::string::npos; };
  // The allocation table's sectors: 109 in the header, more in a chain of DIFAT sectors.
  std::vector<uint32_t> fatSectors;
  for (size_t i = 0; i < 109; ++i) fatSectors.push_back(u32(0x4C + 4 * i));
  for (uint32_t d = u32(0x44), n = 0; n < sectors && sectorAt(d) != std::string::npos; ++n) {
    const size_t at = sectorAt(d);
    for (size_t i = 0; i + 1 < size / 4; ++i) fatSectors.push_back(u32(at + 4 * i));
    d = u32(at + size - 4);
  }
  auto next = [&](uint32_t S) -> uint32_t {
    const size_t perSector = size / 4, k = S / perSector;
    if (k >= fatSectors.size()) return 0xFFFFFFFFu;
    const size_t at = sectorAt(fatSectors[k]);
    return at == std::string::npos ? 0xFFFFFFFFu : u32(at + 4 * (S % perSector));
  };
  constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
  uint32_t s = u32(0x30);
  if (s == kEndOfChain) return false;
  for (size_t n = 0; s != kEndOfChain; ++n, s = next(s)) {
    if (n >= sectors || sectorAt(s) == std::string::npos) return false;
    for (size_t e = sectorAt(s); e < sectorAt(s) + size; e += 128)
      if (u16(e + 64) > 64) return false;
  }
  return true;
}

// The .xls library trusts the lengths and offsets a file gives: a damaged file makes it read
// past its buffers, free memory it never allocated or ask for gigabytes. So it runs in a child
// process of its own, limited in memory and time, that sends the sheet names and the cells back
// through a pipe; whatever the library does to a damaged file stays in the child, and the
// caller gets a clear error instead.
//
// A record on the pipe: a tag, the payload's length (4 bytes, least significant first) and
// the payload. A cell's payload is its row (4 bytes), its column (2 bytes) and its text.
enum : char { kXlsName = 'N', kXlsCell = 'C', kXlsError = 'E', kXlsNoSheet = 'W', kXlsDone = 'D' };
constexpr uint32_t kMaxXlsRecord = uint32_t(1) << 20;
// How long the child may go without sending anything, and the memory it may take on top of
// what it had at its start.
constexpr int kXlsQuietMs = 60000;
constexpr rlim_t kXlsMemory = rlim_t(1) << 30;

void PutLE(std::string& S, uint32_t V, int Bytes) {
  for (int i = 0; i < Bytes; ++i) S += static_cast<char>(V >> (8 * i) & 0xFF);
}

uint32_t GetLE(std::string_view S, size_t At, int Bytes) {
  uint32_t v = 0;
  for (int i = 0; i < Bytes; ++i) v |= uint32_t(uint8_t(S[At + i])) << (8 * i);
  return v;
}

// The child's side: everything it says goes through Put; it ends with _exit, so nothing of the
// parent's state (buffers, handlers, destructors) runs twice.
class TXlsChild {
 public:
  explicit TXlsChild(int Fd) : FFd(Fd) {}
  void Put(char Tag, std::string_view Payload) {
    std::string r(1, Tag);
    PutLE(r, static_cast<uint32_t>(std::min<size_t>(Payload.size(), kMaxXlsRecord)), 4);
    r.append(Payload.substr(0, kMaxXlsRecord));
    for (size_t done = 0; done < r.size();) {
      const ssize_t n = ::write(FFd, r.data() + done, r.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ::_exit(3);  // the parent has gone
      done += static_cast<size_t>(n);
    }
  }
  [[noreturn]] void Stop(char Tag, std::string_view Payload = {}) {
    Put(Tag, Payload);
    ::_exit(0);
  }

 private:
  int FFd;
};

// Set by the sanitizers when the program is built with them: a failure in the child must not
// run the handler the parent set (a fuzzer's, which would report the parent's input).
extern "C" void __sanitizer_set_death_callback(void (*Callback)()) __attribute__((weak));

// Reads the workbook in the child: the sheet names, then (with a sheet asked for) the cells of
// the sheet named (the first sheet for an empty name).
[[noreturn]] void ReadXlsInChild(int Fd, const std::string& Path, const String* SheetName) {
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(nullptr);
  // What the library or a checker says on its way down is of no use to the user: the parent
  // reports the file as damaged.
  const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (quiet >= 0) ::dup2(quiet, STDERR_FILENO);
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long pages = 0;
  if (statm) {
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  const rlimit memory{pages * rlim_t(::sysconf(_SC_PAGESIZE)) + kXlsMemory, pages * rlim_t(::sysconf(_SC_PAGESIZE)) + kXlsMemory};
  ::setrlimit(RLIMIT_AS, &memory);
  const rlimit cpu{60, 61};
  ::setrlimit(RLIMIT_CPU, &cpu);
  TXlsChild out(Fd);
  const void* h = nullptr;
  if (freexl_open(Path.c_str(), &h) != FREEXL_OK) out.Stop(kXlsError, "not a readable .xls workbook");
  unsigned int count = 0;
  if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) out.Stop(kXlsError, "no worksheet list");
  int index = -1;
  for (unsigned int i = 0; i < count && i <= 0xFFFF; ++i) {
    const char* n = nullptr;
    if (freexl_get_worksheet_name(h, static_cast<unsigned short>(i), &n) != FREEXL_OK)
      out.Stop(kXlsError, "a worksheet name does not read");
    const std::string name = n ? n : "";
    out.Put(kXlsName, name);
    if (SheetName && (SheetName->empty() ? index < 0 : FromUtf8(name) == *SheetName)) index = static_cast<int>(i);
  }
  if (!SheetName) out.Stop(kXlsDone);
  if (index < 0) out.Stop(kXlsNoSheet);
  unsigned int rows = 0;
  unsigned short cols = 0;
  if (freexl_select_active_worksheet(h, static_cast<unsigned short>(index)) != FREEXL_OK ||
      freexl_worksheet_dimensions(h, &rows, &cols) != FREEXL_OK)
    out.Stop(kXlsError, "the worksheet does not read");
  std::string cell;
  for (unsigned int r = 0; r < rows; ++r)
    for (unsigned short c = 0; c < cols; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK) out.Stop(kXlsError, "a cell does not read");
      cell.clear();
      PutLE(cell, r + 1, 4);
      PutLE(cell, c + 1u, 2);
      switch (v.type) {
        case FREEXL_CELL_INT: cell += std::to_string(v.value.int_value); break;
        case FREEXL_CELL_DOUBLE: cell += NumberText(v.value.double_value); break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: cell += v.value.text_value ? v.value.text_value : ""; break;
        default: continue;
      }
      out.Put(kXlsCell, cell);
    }
  out.Stop(kXlsDone);
}

// The parent's side: starts the child, hands each name and cell on as it comes, and stops the
// child at any error (its own or the caller's).
class TXlsReader {
 public:
  TXlsReader(const String& FileName, const String* SheetName) : FFileName(FileName) {
    if (!FileExists(FileName)) Fail(ReadError(FileName), FileName, "the file does not exist");
    std::string bytes;
    try {
      bytes = ReadFileBytes(FileName, kMaxXlsBytes);
    } catch (const Exception& e) {
      Fail(ReadError(FileName), FileName, Utf8(e.Message()));
    }
    if (!DirectoryReadable(bytes)) Fail(ReadError(FileName), FileName, "the file's directory is damaged");
    const std::string path = Utf8(FileName);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) Fail(ReadError(FileName), FileName, "cannot start its reader: " + std::string(std::strerror(errno)));
    FPid = ::fork();
    if (FPid == 0) {
      ::close(fds[0]);
      ReadXlsInChild(fds[1], path, SheetName);
    }
    const int err = errno;
    ::close(fds[1]);
    FFd = fds[0];
    if (FPid < 0) Fail(ReadError(FileName), FileName, "cannot start its reader: " + std::string(std::strerror(err)));
  }
  ~TXlsReader() {
    if (FFd >= 0) ::close(FFd);
    if (FPid > 0) {
      ::kill(FPid, SIGKILL);
      Reap();
    }
  }
  TXlsReader(const TXlsReader&) = delete;
  TXlsReader& operator=(const TXlsReader&) = delete;

  // Reads the child's records to its end; throws what the child reported, or that the workbook
  // is damaged when the child did not finish.
  void Run(const std::function<void(const std::string&)>& OnName, const std::function<void(int, int, String)>& OnCell,
           const String* SheetName) {
    std::string buf;
    char chunk[65536];
    bool done = false, noSheet = false;
    std::string error;
    for (;;) {
      pollfd p{FFd, POLLIN, 0};
      const int ready = ::poll(&p, 1, kXlsQuietMs);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) Fail(ReadError(FFileName), FFileName, "reading the workbook takes too long");
      const ssize_t n = ::read(FFd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      buf.append(chunk, static_cast<size_t>(n));
      size_t at = 0;
      while (buf.size() - at >= 5) {
        const uint32_t len = GetLE(buf, at + 1, 4);
        if (len > kMaxXlsRecord || done) Damaged();
        if (buf.size() - at - 5 < len) break;
        const char tag = buf[at];
        const std::string payload = buf.substr(at + 5, len);
        at += 5 + len;
        switch (tag) {
          case kXlsName: OnName(payload); break;
          case kXlsCell:
            if (payload.size() < 6) Damaged();
            OnCell(static_cast<int>(GetLE(payload, 0, 4)), static_cast<int>(GetLE(payload, 4, 2)), GridLines(payload.substr(6)));
            break;
          case kXlsError: error = payload, done = true; break;
          case kXlsNoSheet: noSheet = done = true; break;
          case kXlsDone: done = true; break;
          default: Damaged();
        }
      }
      buf.erase(0, at);
    }
    ::close(FFd);
    FFd = -1;
    const int status = Reap();
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) Fail(ReadError(FFileName), FFileName, "reading the workbook takes too long");
    if (!done || !buf.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) Damaged();
    if (!error.empty()) Fail(ReadError(FFileName), FFileName, error);
    if (noSheet) {
      if (!SheetName || SheetName->empty()) Fail(ReadError(FFileName), FFileName, "the workbook holds no worksheet");
      throw EExchangeError(u"Excel worksheet " + *SheetName + u" not found");
    }
  }

 private:
  // The child also fails when a sound workbook needs more than its memory.
  [[noreturn]] void Damaged() { Fail(ReadError(FFileName), FFileName, "the workbook is damaged or too large to read"); }
  int Reap() {
    int status = 0;
    while (::waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
    }
    FPid = -1;
    return status;
  }

  String FFileName;
  pid_t FPid = -1;
  int FFd = -1;
};

std::vector<String> XlsNames(const String& FileName) {
  std::vector<String> names;
  TXlsReader(FileName, nullptr)
      .Run([&](const std::string& N) { names.push_back(FromUtf8(N)); }, [](int, int, String) {}, nullptr);
  return names;
}

TSheetData ReadXls(const String& FileName, const String& SheetName) {
  TCollector out;
  out.FileName = FileName;
  TXlsReader(FileName, &SheetName)
      .Run([](const std::string&) {}, [&](int R, int C, String T) { out.Add(R, C, std::move(T)); }, &SheetName);
  return std::move(out.Data);
}

// ---------------------------------------------------------------- writing

// The rows being written: each row is told to the source once, however often it is read.
class TRowReader {
public:
  explicit TRowReader(const TSheetRows& Rows) : FRows(Rows) {}
  size_t Count() const { return FRows.Count; }
  size_t Width(size_t Row) const { return FRows.Width ? FRows.Width(Row) : 0; }
  // Begins a row; its width.
  size_t Begin(size_t Row) {
    if (Row >= FStarted) {
      FStarted = Row + 1;
      if (FRows.RowStart) FRows.RowStart(Row);
    }
    return Width(Row);
  }
  String Cell(size_t Row, size_t Col) const { return FRows.Cell(Row, Col); }
  // The first column from Col on of a row of Width cells that may hold a text.
  size_t Next(size_t Row, size_t Col, size_t Width) const {
    return FRows.Next && Col < Width ? std::min(FRows.Next(Row, Col), Width) : Col;
  }
  bool Sparse() const { return static_cast<bool>(FRows.Next); }

private:
  const TSheetRows& FRows;
  size_t FStarted = 0;
};

void CheckSize(const String& FileName, const TRowReader& Rows) {
  if (Rows.Count() > static_cast<size_t>(kMaxRows)) Fail(kWrite, FileName, "more rows than a worksheet holds");
  for (size_t r = 0; r < Rows.Count(); ++r)
    if (Rows.Width(r) > static_cast<size_t>(kMaxCols)) Fail(kWrite, FileName, "more columns than a worksheet holds");
}

bool ValidSheetName(const String& Name) {
  if (Name.empty() || Name.size() > 31 || Name.front() == u'\'' || Name.back() == u'\'') return false;
  for (Char c : Name)
    if (c < 32 || String(u"[]:*?/\\").find(c) != String::npos) return false;
  return true;
}

// The style index of the number format of 1 to kMaxDecimals decimals.
using TDecimalStyle = std::function<int(int Decimals)>;
std::string XlsxSheetXml(TRowReader& Rows, const TDecimalStyle& DecimalStyle);

// Numbers keep the digits after the point the grid shows ("426.0250"): a text of up to this many
// decimals is written as a number with a format of that many ("0.0000").
constexpr int kMaxDecimals = 15;

// Whether a text is a decimal number as a grid shows one: "-" only for a value other than 0,
// digits without a leading zero, an optional point with digits (trailing zeros too), at most
// 15 significant digits; its value and the digits after the point.
bool DecimalNumber(const String& S, double& V, int& Decimals) {
  const size_t point = S.find(u'.');
  Decimals = point == String::npos ? 0 : static_cast<int>(S.size() - point - 1);
  if (PlainNumber(S, V)) {
    if (Decimals > kMaxDecimals) Decimals = 0;  // shown as it reads
    return true;
  }
  // What PlainNumber refuses only for its trailing zeros: "426.0250", "1.50", "2.0".
  if (point == String::npos || Decimals < 1 || Decimals > kMaxDecimals || S.back() != u'0') return false;
  size_t i = S[0] == u'-' ? 1 : 0;
  const size_t digits = i;
  while (i < point && S[i] >= u'0' && S[i] <= u'9') ++i;
  const size_t intLen = point - digits;
  if (i != point || intLen == 0 || (intLen > 1 && S[digits] == u'0')) return false;
  for (size_t k = point + 1; k < S.size(); ++k)
    if (S[k] < u'0' || S[k] > u'9') return false;
  size_t significant = 0;  // from the first digit other than 0
  for (size_t k = digits; k < S.size(); ++k)
    if (S[k] != u'.' && (significant > 0 || S[k] != u'0')) ++significant;
  if (significant > 15) return false;
  const std::string a = Utf8(S);
  auto r = std::from_chars(a.data(), a.data() + a.size(), V);
  if (r.ec != std::errc() || r.ptr != a.data() + a.size() || (V == 0 && S[0] == u'-')) return false;
  char back[64];
  const int n = std::snprintf(back, sizeof back, "%.*f", Decimals, V);
  return n == static_cast<int>(a.size()) && a == back;
}

// The format code of Decimals digits after the point: "0.0000".
std::string DecimalFormat(int Decimals) { return "0." + std::string(static_cast<size_t>(Decimals), '0'); }

// Writes the cells through the library until the first text holding a CR; whether one did.
// Formats[d] is the number format of d decimals.
bool WriteXlsxCells(lxw_worksheet* Ws, TRowReader& Rows, lxw_format* const* Formats, lxw_error& Err) {
  for (size_t r = 0; r < Rows.Count() && Err == LXW_NO_ERROR; ++r) {
    const size_t width = Rows.Begin(r);
    for (size_t c = Rows.Next(r, 0, width); c < width && Err == LXW_NO_ERROR; c = Rows.Next(r, c + 1, width)) {
      const String t = Rows.Cell(r, c);
      if (t.empty()) continue;
      if (t.find(u'\r') != String::npos) return true;
      double d;
      int decimals;
      if (DecimalNumber(t, d, decimals))
        Err = worksheet_write_number(Ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), d, Formats[decimals]);
      else {
        // A sheet's text holds at most 32767 characters: cut longer ones at a whole character,
        // never inside one (a cut by bytes left invalid UTF-8 in the file).
        size_t keep = std::min<size_t>(t.size(), 32767);
        if (keep < t.size() && keep > 0 && t[keep - 1] >= 0xD800 && t[keep - 1] <= 0xDBFF) --keep;
        const std::string s = Utf8(XlsxEscapes(keep < t.size() ? t.substr(0, keep) : t, false));
        Err = worksheet_write_string(Ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), s.c_str(), nullptr);
      }
    }
  }
  return false;
}

// A new workbook, written by the workbook library as the cells are read. The library writes a
// CR as an escape that other readers keep as text, so when a text holds a CR the sheet's part
// is then replaced by one whose inline strings keep every cell exactly (slower: libzip
// compresses at its best level).
void WriteNewXlsx(const String& FileName, const String& SheetName, TRowReader& Rows) {
  lxw_workbook_options opt{};
  opt.constant_memory = LXW_TRUE;
  opt.use_zip64 = LXW_TRUE;
  // The library writes the workbook by name into the new file of a replacing save, which takes
  // FileName's place once whole (synced first); without the commit the new file goes.
  std::unique_ptr<TReplacingFileStream> file;
  try {
    file = std::make_unique<TReplacingFileStream>(FileName);
    file->CloseHandle();
  } catch (const EFReplaceError& e) {
    throw EExchangeError(e.Message());
  }
  const String tmpName = file->TempName();
  std::string tmp = Utf8(tmpName);
  lxw_workbook* wb = workbook_new_opt(tmp.c_str(), &opt);
  if (!wb) Fail(kWrite, FileName, "out of memory");
  std::string name = Utf8(SheetName);
  lxw_worksheet* ws = workbook_add_worksheet(wb, name.c_str());
  if (!ws) {
    workbook_close(wb);
    Fail(kWrite, FileName, "the sheet name is not allowed");
  }
  // The number formats, each with its style index in the workbook (also for a sheet part that
  // is written anew below).
  lxw_format* formats[kMaxDecimals + 1] = {};
  int styles[kMaxDecimals + 1] = {};
  for (int d = 1; d <= kMaxDecimals; ++d) {
    formats[d] = workbook_add_format(wb);
    if (formats[d] == nullptr) {
      workbook_close(wb);
      Fail(kWrite, FileName, "out of memory");
    }
    format_set_num_format(formats[d], DecimalFormat(d).c_str());
    styles[d] = lxw_format_get_xf_index(formats[d]);
  }
  lxw_error err = LXW_NO_ERROR;
  bool hasCR = false;
  {
    // A cell that cannot be given ends the save before the library writes any file.
    TScopeGuard unwritten([wb] { lxw_workbook_free(wb); });
    hasCR = WriteXlsxCells(ws, Rows, formats, err);
    unwritten.Dismiss();
  }
  lxw_error closeErr = workbook_close(wb);
  if (err == LXW_NO_ERROR) err = closeErr;
  if (err != LXW_NO_ERROR) Fail(kWrite, FileName, lxw_strerror(err));
  if (hasCR) {
    TZipArchive zip(tmpName, TZipArchive::zmChange, kWrite);
    zip.Put("xl/worksheets/sheet1.xml", XlsxSheetXml(Rows, [&styles](int D) { return styles[D]; }));
    zip.Commit();
  }
  try {
    file->Commit();
  } catch (const EFReplaceError& e) {
    throw EExchangeError(e.Message());
  }
}

// The worksheet part of rows, with inline strings (the workbook's shared strings stay as they are);
// DecimalStyle gives the style of a number with digits after the point.
std::string XlsxSheetXml(TRowReader& Rows, const TDecimalStyle& DecimalStyle) {
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"";
  x += kMainNs;
  x += "\"><sheetData>";
  for (size_t r = 0; r < Rows.Count(); ++r) {
    std::string row = std::to_string(r + 1);
    x += "<row r=\"" + row + "\">";
    const size_t width = Rows.Begin(r);
    for (size_t c = Rows.Next(r, 0, width); c < width; c = Rows.Next(r, c + 1, width)) {
      const String t = Rows.Cell(r, c);
      if (t.empty()) continue;
      std::string ref = Utf8(ColumnLetters(static_cast<int>(c) + 1)) + row;
      double d;
      int decimals;
      if (DecimalNumber(t, d, decimals))
        x += "<c r=\"" + ref + (decimals > 0 ? "\" s=\"" + std::to_string(DecimalStyle(decimals)) : std::string()) +
             "\"><v>" + NumberText(d) + "</v></c>";
      else x += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + XlsxCellText(t) + "</t></is></c>";
    }
    x += "</row>";
  }
  return x + "</sheetData></worksheet>";
}

// The styles of an existing workbook's number formats of 1 to kMaxDecimals decimals, each
// found in xl/styles.xml or added there when first asked for; Save puts a changed styles part
// back. A workbook without cell styles gets none: its numbers take the general format (0).
class TDecimalStyles {
public:
  TDecimalStyles(TZipArchive& Zip, const String& FileName) : FZip(Zip), FFileName(FileName) {
    if (!Zip.Has("xl/styles.xml")) return;
    FDoc = ParseXml(Zip.Read("xl/styles.xml"), kWrite, FileName, "xl/styles.xml");
    xmlNode* root = xmlDocGetRootElement(FDoc.get());
    FXfs = root ? Child(root, "cellXfs") : nullptr;
  }
  int operator()(int Decimals) {
    if (FXfs == nullptr) return 0;
    int& style = FStyles[Decimals];
    if (style < 0) style = Find(Decimals);
    return style;
  }
  void Save() {
    if (!FChanged) return;
    xmlSetProp(FFmts, BAD_CAST "count", BAD_CAST std::to_string(Elements(FFmts, "numFmt").size()).c_str());
    xmlSetProp(FXfs, BAD_CAST "count", BAD_CAST std::to_string(Elements(FXfs, "xf").size()).c_str());
    FZip.Put("xl/styles.xml", SerializeXml(FDoc.get()));
  }

private:
  static std::vector<xmlNode*> Elements(xmlNode* Parent, const char* Name) {
    std::vector<xmlNode*> out;
    for (xmlNode* n = Parent ? Parent->children : nullptr; n; n = n->next)
      if (IsElement(n, Name)) out.push_back(n);
    return out;
  }
  int Find(int Decimals) {
    xmlNode* root = xmlDocGetRootElement(FDoc.get());
    const std::string ns = std::string(" xmlns=\"") + kMainNs + "\"";
    FFmts = Child(root, "numFmts");
    if (!FFmts) {
      // The formats come first in the styles part.
      InsertFragment(FDoc.get(), root, nullptr, root->children, ns, "<numFmts count=\"0\"/>", kWrite, FFileName);
      FFmts = Child(root, "numFmts");
    }
    const std::string code = DecimalFormat(Decimals);
    int id = -1, top = 163;  // ids of a workbook's own formats start at 164
    for (xmlNode* f : Elements(FFmts, "numFmt")) {
      top = std::max(top, std::atoi(Attr(f, "numFmtId").c_str()));
      if (Attr(f, "formatCode") == code) id = std::atoi(Attr(f, "numFmtId").c_str());
    }
    if (id < 0) {
      id = top + 1;
      InsertFragment(FDoc.get(), FFmts, nullptr, nullptr, ns,
                     "<numFmt numFmtId=\"" + std::to_string(id) + "\" formatCode=\"" + code + "\"/>", kWrite, FFileName);
      FChanged = true;
    }
    const std::vector<xmlNode*> xfs = Elements(FXfs, "xf");
    for (size_t i = 0; i < xfs.size(); ++i)
      if (std::atoi(Attr(xfs[i], "numFmtId").c_str()) == id && Attr(xfs[i], "fontId") == "0" &&
          Attr(xfs[i], "fillId") == "0" && Attr(xfs[i], "borderId") == "0")
        return static_cast<int>(i);
    InsertFragment(FDoc.get(), FXfs, nullptr, nullptr, ns,
                   "<xf numFmtId=\"" + std::to_string(id) + "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                   "applyNumberFormat=\"1\"/>",
                   kWrite, FFileName);
    FChanged = true;
    return static_cast<int>(xfs.size());
  }

  TZipArchive& FZip;
  const String& FFileName;
  TXmlDocPtr FDoc;
  xmlNode* FXfs = nullptr;
  xmlNode* FFmts = nullptr;
  int FStyles[kMaxDecimals + 1] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  bool FChanged = false;
};

void ChangeXlsx(const String& FileName, const String& SheetName, TRowReader& Rows) {
  TZipArchive zip(FileName, TZipArchive::zmChange, kWrite);
  TXlsxBook book = ReadXlsxBook(zip, FileName);
  TDecimalStyles styles(zip, FileName);
  const TDecimalStyle style = [&styles](int D) { return styles(D); };
  std::string name = Utf8(SheetName);
  for (auto it = book.Sheets.rbegin(); it != book.Sheets.rend(); ++it)
    if (it->Name == name) {
      if (it->Part.empty() || !zip.Has(it->Part)) Fail(kWrite, FileName, "the sheet's part is missing");
      zip.Put(it->Part, XlsxSheetXml(Rows, style));
      styles.Save();
      zip.Commit();
      return;
    }
  // A new sheet: its part, its relationship, its entry in the workbook and its content type.
  int n = 1;
  while (zip.Has("xl/worksheets/sheet" + std::to_string(n) + ".xml")) ++n;
  std::string part = "worksheets/sheet" + std::to_string(n) + ".xml";
  TXmlDocPtr rels = ParseXml(zip.Read("xl/_rels/workbook.xml.rels"), kWrite, FileName, "xl/_rels/workbook.xml.rels");
  std::set<std::string> ids;
  for (xmlNode* r = xmlDocGetRootElement(rels.get())->children; r; r = r->next)
    if (IsElement(r, "Relationship")) ids.insert(Attr(r, "Id"));
  int k = 1;
  while (ids.count("rId" + std::to_string(k))) ++k;
  std::string rid = "rId" + std::to_string(k);
  InsertFragment(rels.get(), xmlDocGetRootElement(rels.get()), nullptr, nullptr, std::string(" xmlns=\"") + kPkgRelNs + "\"",
                 "<Relationship Id=\"" + rid + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"" + part + "\"/>",
                 kWrite, FileName);
  TXmlDocPtr wb = ParseXml(zip.Read("xl/workbook.xml"), kWrite, FileName, "xl/workbook.xml");
  xmlNode* sheets = Child(xmlDocGetRootElement(wb.get()), "sheets");
  if (!sheets) Fail(kWrite, FileName, "xl/workbook.xml has no sheet list");
  int sheetId = 0;
  for (xmlNode* s = sheets->children; s; s = s->next)
    if (IsElement(s, "sheet")) sheetId = std::max(sheetId, std::atoi(Attr(s, "sheetId").c_str()));
  InsertFragment(wb.get(), sheets, nullptr, nullptr, std::string(" xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs + "\"",
                 "<sheet name=\"" + XmlText(SheetName) + "\" sheetId=\"" + std::to_string(sheetId + 1) + "\" r:id=\"" + rid + "\"/>",
                 kWrite, FileName);
  TXmlDocPtr types = ParseXml(zip.Read("[Content_Types].xml"), kWrite, FileName, "[Content_Types].xml");
  InsertFragment(types.get(), xmlDocGetRootElement(types.get()), nullptr, nullptr,
                 " xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"",
                 "<Override PartName=\"/xl/" + part + "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>",
                 kWrite, FileName);
  zip.Put("xl/" + part, XlsxSheetXml(Rows, style));
  styles.Save();
  zip.Put("xl/_rels/workbook.xml.rels", SerializeXml(rels.get()));
  zip.Put("xl/workbook.xml", SerializeXml(wb.get()));
  zip.Put("[Content_Types].xml", SerializeXml(types.get()));
  zip.Commit();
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
  WriteOdfPackage(FileName, mime, content, kWrite);
}

void ChangeOds(const String& FileName, const String& SheetName, TRowReader& Rows) {
  TZipArchive zip(FileName, TZipArchive::zmChange, kWrite);
  TXmlDocPtr doc = ParseXml(zip.Read("content.xml"), kWrite, FileName, "content.xml");
  xmlNode* sheet = Descendant(xmlDocGetRootElement(doc.get()), "spreadsheet");
  if (!sheet) Fail(kWrite, FileName, "not a spreadsheet document");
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
  InsertFragment(doc.get(), sheet, after, nullptr, kOdsNs, OdsTableXml(SheetName, Rows, decimals), kWrite, FileName);
  if (old) {
    xmlUnlinkNode(old);
    xmlFreeNode(old);
  }
  // The number styles the table uses, unless an earlier save added them.
  xmlNode* root = xmlDocGetRootElement(doc.get());
  xmlNode* styles = Child(root, "automatic-styles");
  if (!styles && decimals != 0) {
    InsertFragment(doc.get(), root, nullptr, Child(root, "body"), kOdsNs, "<office:automatic-styles/>", kWrite, FileName);
    styles = Child(root, "automatic-styles");
  }
  for (int d = 1; d <= kMaxDecimals; ++d) {
    if (!(decimals >> d & 1)) continue;
    bool held = false;
    for (xmlNode* c = styles->children; c && !held; c = c->next) held = IsElement(c, "style") && Attr(c, "name") == OdsDecimalStyle(d);
    if (!held) InsertFragment(doc.get(), styles, nullptr, nullptr, kOdsNs, OdsDecimalStyleXml(d), kWrite, FileName);
  }
  zip.Put("content.xml", SerializeXml(doc.get()));
  zip.Commit();
}

}  // namespace

std::vector<String> WorkbookSheets(const String& FileName) {
  CheckFileToRead(ReadError(FileName), FileName);
  switch (KindOf(FileName, false)) {
    case TKind::Xlsx: {
      TZipArchive zip(FileName, TZipArchive::zmRead, ReadError(FileName));
      std::vector<String> names;
      for (const TXlsxSheet& s : ReadXlsxBook(zip, FileName).Sheets) names.push_back(FromUtf8(s.Name));
      return names;
    }
    case TKind::Ods: {
      TZipArchive zip(FileName, TZipArchive::zmRead, ReadError(FileName));
      std::vector<String> names;
      for (const std::string& n : ReadOdsContent(zip.Read("content.xml"), FileName, -1, nullptr, nullptr))
        names.push_back(FromUtf8(n));
      return names;
    }
    case TKind::Xls: return XlsNames(FileName);
  }
  return {};
}

TSheetData ReadWorkbookSheet(const String& FileName, const String& SheetName, const TReadProgress& Progress) {
  // A FIFO, a device or a folder is refused as such, whatever its name.
  CheckFileToRead(ReadError(FileName), FileName);
  switch (KindOf(FileName, false)) {
    case TKind::Xlsx: return ReadXlsx(FileName, SheetName, Progress);
    case TKind::Ods: return ReadOds(FileName, SheetName, Progress);
    case TKind::Xls: return ReadXls(FileName, SheetName);
  }
  return {};
}

void WriteWorkbookSheet(const String& FileName, const String& SheetName, const TSheetRows& Rows, bool Replace) {
  TKind kind = KindOf(FileName, true);
  if (!ValidSheetName(SheetName)) Fail(kWrite, FileName, "the sheet name \"" + Utf8(SheetName) + "\" is not allowed");
  TRowReader rows(Rows);
  CheckSize(FileName, rows);
  // A missing folder is told before the sheet is built, as every save tells it.
  if (!DirectoryExists(ExtractFileDir(ExpandFileName(FileName)))) throw EExchangeError(CreateFileErrorText(FileName, ENOENT));
  bool fresh = Replace || !FileExists(FileName);
  if (kind == TKind::Xlsx) fresh ? WriteNewXlsx(FileName, SheetName, rows) : ChangeXlsx(FileName, SheetName, rows);
  else fresh ? WriteNewOds(FileName, SheetName, rows) : ChangeOds(FileName, SheetName, rows);
}

void WriteWorkbookSheet(const String& FileName, const String& SheetName, const std::vector<std::vector<String>>& Rows,
                        bool Replace) {
  WriteWorkbookSheet(FileName, SheetName,
                     TSheetRows{Rows.size(), [&](size_t R) { return Rows[R].size(); }, [&](size_t R, size_t C) { return Rows[R][C]; }},
                     Replace);
}

}  // namespace exchange
