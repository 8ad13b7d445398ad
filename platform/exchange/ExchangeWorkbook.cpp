// Workbooks: the sheet names, a sheet read and a sheet written, each handed to the source of
// the file's format by its extension (ExchangeWorkbookXlsx.cpp, ExchangeWorkbookOds.cpp,
// ExchangeWorkbookXls.cpp), and the helpers they share (ExchangeWorkbook_p.h).
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/exchange/ExchangeWorkbook_p.h"
#include "platform/rtl/ReplacingFile.h"
#include "platform/rtl/SysUtils.h"

namespace exchange {

using namespace detail;

namespace {

enum class TKind : uint8_t { Xlsx, Ods, Xls };

// Maps the extension, case folded by LowerExt, to a format, with .xlsm read as .xlsx. For a write,
// .xls is refused with its own message. Any other extension goes to Fail, with the write error or
// the extension's read error as its kind.
TKind KindOf(const String& FileName, bool Writing) {
  std::string e = LowerExt(FileName);
  if (e == ".xlsx" || e == ".xlsm") return TKind::Xlsx;
  if (e == ".ods") return TKind::Ods;
  if (e == ".xls") {
    if (Writing) Fail(kWriteWorkbook, FileName, ".xls workbooks are read only; save as .xlsx or .ods");
    return TKind::Xls;
  }
  Fail(Writing ? kWriteWorkbook : ReadError(FileName), FileName, "not a workbook (.xlsx, .ods or .xls)");
}

// Checks the row count against kMaxRows and then every row's width against kMaxCols, before
// anything is built or written.
void CheckSize(const String& FileName, const TRowReader& Rows) {
  if (Rows.Count() > static_cast<size_t>(kMaxRows)) Fail(kWriteWorkbook, FileName, "more rows than a worksheet holds");
  for (size_t r = 0; r < Rows.Count(); ++r)
    if (Rows.Width(r) > static_cast<size_t>(kMaxCols)) Fail(kWriteWorkbook, FileName, "more columns than a worksheet holds");
}

// A name passes only with 1 to 31 characters, no apostrophe at either end, no control character
// below 32 and none of []:*?/\. So "Q1/Q2" and "'Sales'" are refused, while "Sales 'Q1'" passes.
bool ValidSheetName(const String& Name) {
  if (Name.empty() || Name.size() > 31 || Name.front() == u'\'' || Name.back() == u'\'') return false;
  for (Char c : Name)
    if (c < 32 || String(u"[]:*?/\\").find(c) != String::npos) return false;
  return true;
}

}  // namespace

namespace detail {

// Any extension other than .xlsx, .xlsm or .ods, including none, gets the XLS message.
String ReadError(const String& FileName) {
  const std::string e = LowerExt(FileName);
  if (e == ".xlsx" || e == ".xlsm") return u"Incorrect XLSX file";
  if (e == ".ods") return u"Incorrect ODS file";
  return u"Incorrect XLS file";
}

TReaderPtr OpenReader(const std::string& Bytes, const String& FileName) {
  // XML_PARSE_NONET stops libxml2 from fetching anything over the network. The other two flags
  // keep its errors and warnings from being printed.
  xmlTextReader* r = xmlReaderForMemory(Bytes.data(), static_cast<int>(Bytes.size()), nullptr, nullptr,
                                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!r) Fail(ReadError(FileName), FileName, "out of memory");
  return TReaderPtr(r);
}

// Every CR is dropped and every LF becomes CR LF. Both "a\r\nb" and "a\nb" give "a\r\nb", while a
// lone CR vanishes: "a\rb" gives "ab".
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

String DateText(double Serial) {
  // A serial that is not finite, below 0 or above 2958465 is shown as a plain number.
  if (!std::isfinite(Serial) || Serial < 0 || Serial > 2958465) return FromUtf8(NumberText(Serial));
  TDateTime dt = Serial;
  // Below 1 only a time is shown, a whole serial gives a date, and 45306.5 gives a date and a
  // time.
  if (Serial < 1) return TimeToStr(dt);
  if (Serial == std::floor(Serial)) return DateToStr(dt);
  return DateTimeToStr(dt);
}

bool DecimalNumber(const String& S, double& V, int& Decimals) {
  const size_t point = S.find(u'.');
  // Counts the characters after the first point: "426.0250" gives 4, "12" gives 0.
  Decimals = point == String::npos ? 0 : static_cast<int>(S.size() - point - 1);
  if (PlainNumber(S, V)) {
    if (Decimals > kMaxDecimals) Decimals = 0;  // shown as it reads
    return true;
  }
  // What PlainNumber refuses only for its trailing zeros: "426.0250", "1.50", "2.0".
  if (point == String::npos || Decimals < 1 || Decimals > kMaxDecimals || S.back() != u'0') return false;
  // Skips a leading minus, so digits marks the first digit.
  size_t i = S[0] == u'-' ? 1 : 0;
  const size_t digits = i;
  while (i < point && S[i] >= u'0' && S[i] <= u'9') ++i;
  const size_t intLen = point - digits;
  // The integer part must be non-empty, all digits and without a leading zero, so ".50" and
  // "01.50" are refused while "0.50" passes.
  if (i != point || intLen == 0 || (intLen > 1 && S[digits] == u'0')) return false;
  for (size_t k = point + 1; k < S.size(); ++k)
    if (S[k] < u'0' || S[k] > u'9') return false;
  size_t significant = 0;  // from the first digit other than 0
  for (size_t k = digits; k < S.size(); ++k)
    if (S[k] != u'.' && (significant > 0 || S[k] != u'0')) ++significant;
  // "1234567890.1234560" has 17 significant digits and is refused.
  if (significant > 15) return false;
  const std::string a = Utf8(S);
  auto r = std::from_chars(a.data(), a.data() + a.size(), V);
  // "-0.0" is refused, since it parses to zero with a minus sign.
  if (r.ec != std::errc() || r.ptr != a.data() + a.size() || (V == 0 && S[0] == u'-')) return false;
  char back[64];
  // The text must come back unchanged when V is printed with Decimals digits: "1.50" prints as
  // "1.50" and is accepted.
  const int n = std::snprintf(back, sizeof back, "%.*f", Decimals, V);
  return n == static_cast<int>(a.size()) && a == back;
}

}  // namespace detail

std::vector<String> WorkbookSheets(const String& FileName) {
  CheckFileToRead(ReadError(FileName), FileName);
  switch (KindOf(FileName, false)) {
    case TKind::Xlsx: return XlsxSheets(FileName);
    case TKind::Ods: return OdsSheets(FileName);
    case TKind::Xls: return XlsSheets(FileName);
  }
  // Reached only if KindOf returned a value outside the enum.
  return {};
}

TSheetData ReadWorkbookSheet(const String& FileName, const String& SheetName, const TReadProgress& Progress) {
  // A FIFO, a device or a folder is refused as such, whatever its name.
  CheckFileToRead(ReadError(FileName), FileName);
  switch (KindOf(FileName, false)) {
    case TKind::Xlsx: return ReadXlsx(FileName, SheetName, Progress);
    case TKind::Ods: return ReadOds(FileName, SheetName, Progress);
    // The .xls reader takes no progress callback.
    case TKind::Xls: return ReadXls(FileName, SheetName);
  }
  return {};
}

void WriteWorkbookSheet(const String& FileName, const String& SheetName, const TSheetRows& Rows, bool Replace) {
  // Called first, so an .xls name or an unknown extension fails before the sheet name or size is
  // checked.
  TKind kind = KindOf(FileName, true);
  if (!ValidSheetName(SheetName)) Fail(kWriteWorkbook, FileName, "the sheet name \"" + Utf8(SheetName) + "\" is not allowed");
  TRowReader rows(Rows);
  CheckSize(FileName, rows);
  // A missing folder is told before the sheet is built, as every save tells it.
  if (!DirectoryExists(ExtractFileDir(ExpandFileName(FileName)))) throw EExchangeError(CreateFileErrorText(FileName, ENOENT));
  // With Replace, or with no file yet, a new package is written. Otherwise the existing file is
  // changed; for .ods, ChangeOds replaces the table of that name where it stands, or adds it after
  // the last table.
  bool fresh = Replace || !FileExists(FileName);
  // Only Xlsx or Ods can reach here, since KindOf refused .xls for writing.
  if (kind == TKind::Xlsx) fresh ? WriteNewXlsx(FileName, SheetName, rows) : ChangeXlsx(FileName, SheetName, rows);
  else fresh ? WriteNewOds(FileName, SheetName, rows) : ChangeOds(FileName, SheetName, rows);
}

void WriteWorkbookSheet(const String& FileName, const String& SheetName, const std::vector<std::vector<String>>& Rows,
                        bool Replace) {
  // The lambdas capture Rows by reference, so the TSheetRows they form is good only for the length
  // of this call.
  WriteWorkbookSheet(FileName, SheetName,
                     TSheetRows{Rows.size(), [&](size_t R) { return Rows[R].size(); }, [&](size_t R, size_t C) { return Rows[R][C]; }},
                     Replace);
}

}  // namespace exchange
