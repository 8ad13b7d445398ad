// .xlsx workbooks: read through libzip and libxml2's streaming reader, written new with
// libxlsxwriter or changed one sheet at a time with libzip.
#include <xlsxwriter.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "platform/exchange/ExchangeWorkbook_p.h"
#include "platform/rtl/ReplacingFile.h"
#include "platform/rtl/ScopeGuard.h"

namespace exchange {

using namespace detail;

namespace {

const char* const kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kPkgRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";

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

// ---------------------------------------------------------------- .xlsx writing

// The style index of the number format of 1 to kMaxDecimals decimals.
using TDecimalStyle = std::function<int(int Decimals)>;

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
    FDoc = ParseXml(Zip.Read("xl/styles.xml"), kWriteWorkbook, FileName, "xl/styles.xml");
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
      InsertFragment(FDoc.get(), root, nullptr, root->children, ns, "<numFmts count=\"0\"/>", kWriteWorkbook, FFileName);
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
                     "<numFmt numFmtId=\"" + std::to_string(id) + "\" formatCode=\"" + code + "\"/>", kWriteWorkbook, FFileName);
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
                   kWriteWorkbook, FFileName);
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

}  // namespace

namespace detail {

std::vector<String> XlsxSheets(const String& FileName) {
  TZipArchive zip(FileName, TZipArchive::zmRead, ReadError(FileName));
  std::vector<String> names;
  for (const TXlsxSheet& s : ReadXlsxBook(zip, FileName).Sheets) names.push_back(FromUtf8(s.Name));
  return names;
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
  if (!wb) Fail(kWriteWorkbook, FileName, "out of memory");
  std::string name = Utf8(SheetName);
  lxw_worksheet* ws = workbook_add_worksheet(wb, name.c_str());
  if (!ws) {
    workbook_close(wb);
    Fail(kWriteWorkbook, FileName, "the sheet name is not allowed");
  }
  // The number formats, each with its style index in the workbook (also for a sheet part that
  // is written anew below).
  lxw_format* formats[kMaxDecimals + 1] = {};
  int styles[kMaxDecimals + 1] = {};
  for (int d = 1; d <= kMaxDecimals; ++d) {
    formats[d] = workbook_add_format(wb);
    if (formats[d] == nullptr) {
      workbook_close(wb);
      Fail(kWriteWorkbook, FileName, "out of memory");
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
  if (err != LXW_NO_ERROR) Fail(kWriteWorkbook, FileName, lxw_strerror(err));
  if (hasCR) {
    TZipArchive zip(tmpName, TZipArchive::zmChange, kWriteWorkbook);
    zip.Put("xl/worksheets/sheet1.xml", XlsxSheetXml(Rows, [&styles](int D) { return styles[D]; }));
    zip.Commit();
  }
  try {
    file->Commit();
  } catch (const EFReplaceError& e) {
    throw EExchangeError(e.Message());
  }
}

void ChangeXlsx(const String& FileName, const String& SheetName, TRowReader& Rows) {
  TZipArchive zip(FileName, TZipArchive::zmChange, kWriteWorkbook);
  TXlsxBook book = ReadXlsxBook(zip, FileName);
  TDecimalStyles styles(zip, FileName);
  const TDecimalStyle style = [&styles](int D) { return styles(D); };
  std::string name = Utf8(SheetName);
  for (auto it = book.Sheets.rbegin(); it != book.Sheets.rend(); ++it)
    if (it->Name == name) {
      if (it->Part.empty() || !zip.Has(it->Part)) Fail(kWriteWorkbook, FileName, "the sheet's part is missing");
      zip.Put(it->Part, XlsxSheetXml(Rows, style));
      styles.Save();
      zip.Commit();
      return;
    }
  // A new sheet: its part, its relationship, its entry in the workbook and its content type.
  int n = 1;
  while (zip.Has("xl/worksheets/sheet" + std::to_string(n) + ".xml")) ++n;
  std::string part = "worksheets/sheet" + std::to_string(n) + ".xml";
  TXmlDocPtr rels = ParseXml(zip.Read("xl/_rels/workbook.xml.rels"), kWriteWorkbook, FileName, "xl/_rels/workbook.xml.rels");
  std::set<std::string> ids;
  for (xmlNode* r = xmlDocGetRootElement(rels.get())->children; r; r = r->next)
    if (IsElement(r, "Relationship")) ids.insert(Attr(r, "Id"));
  int k = 1;
  while (ids.count("rId" + std::to_string(k))) ++k;
  std::string rid = "rId" + std::to_string(k);
  InsertFragment(rels.get(), xmlDocGetRootElement(rels.get()), nullptr, nullptr, std::string(" xmlns=\"") + kPkgRelNs + "\"",
                 "<Relationship Id=\"" + rid + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"" + part + "\"/>",
                 kWriteWorkbook, FileName);
  TXmlDocPtr wb = ParseXml(zip.Read("xl/workbook.xml"), kWriteWorkbook, FileName, "xl/workbook.xml");
  xmlNode* sheets = Child(xmlDocGetRootElement(wb.get()), "sheets");
  if (!sheets) Fail(kWriteWorkbook, FileName, "xl/workbook.xml has no sheet list");
  int sheetId = 0;
  for (xmlNode* s = sheets->children; s; s = s->next)
    if (IsElement(s, "sheet")) sheetId = std::max(sheetId, std::atoi(Attr(s, "sheetId").c_str()));
  InsertFragment(wb.get(), sheets, nullptr, nullptr, std::string(" xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs + "\"",
                 "<sheet name=\"" + XmlText(SheetName) + "\" sheetId=\"" + std::to_string(sheetId + 1) + "\" r:id=\"" + rid + "\"/>",
                 kWriteWorkbook, FileName);
  TXmlDocPtr types = ParseXml(zip.Read("[Content_Types].xml"), kWriteWorkbook, FileName, "[Content_Types].xml");
  InsertFragment(types.get(), xmlDocGetRootElement(types.get()), nullptr, nullptr,
                 " xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"",
                 "<Override PartName=\"/xl/" + part + "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>",
                 kWriteWorkbook, FileName);
  zip.Put("xl/" + part, XlsxSheetXml(Rows, style));
  styles.Save();
  zip.Put("xl/_rels/workbook.xml.rels", SerializeXml(rels.get()));
  zip.Put("xl/workbook.xml", SerializeXml(wb.get()));
  zip.Put("[Content_Types].xml", SerializeXml(types.get()));
  zip.Commit();
}

}  // namespace detail
}  // namespace exchange
