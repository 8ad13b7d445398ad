#pragma once
// What the workbook sources share: the limits of a sheet, the cells of a sheet being read, the
// streaming XML reader over a part, texts and numbers as the grid shows them, the rows being
// written, and each format's reading and writing (ExchangeWorkbookXlsx.cpp, ExchangeWorkbookOds.cpp,
// ExchangeWorkbookXls.cpp) that ExchangeWorkbook.cpp calls by the file's extension.

#include <libxml/xmlreader.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/exchange/Exchange_p.h"

namespace exchange::detail {

// A worksheet's rows and columns, and the most cells a read keeps.
constexpr int kMaxRows = 1048576, kMaxCols = 16384;
constexpr size_t kMaxCells = size_t(16) << 20;

// Numbers keep the digits after the point the grid shows ("426.0250"): a text of up to this many
// decimals is written as a number with a format of that many ("0.0000").
constexpr int kMaxDecimals = 15;
// What a failed save says before the file's name.
inline const String kWriteWorkbook = u"Cannot write workbook";

// What a read failure says, naming the format the file was opened as: "Incorrect XLSX file",
// "Incorrect ODS file" or "Incorrect XLS file".
String ReadError(const String& FileName);

// Collects the cells of one sheet, with the range they fill and the limits on their number.
struct TCollector {
  TSheetData Data;
  String FileName;
  // The cells a repeated value may make beyond the one the file writes (see ReadOdsRow, ExchangeWorkbookOds.cpp).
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

TReaderPtr OpenReader(const std::string& Bytes, const String& FileName);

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

inline bool LocalIs(xmlTextReader* R, const char* Name) {
  const xmlChar* n = xmlTextReaderConstLocalName(R);
  return n && std::strcmp(reinterpret_cast<const char*>(n), Name) == 0;
}

// Text lines as the grid keeps them (CR LF) from a workbook's LF.
String GridLines(const std::string& Utf8Text);
// A serial date-time as a workbook's date cell reads: a time, a date, or both; a value outside
// the dates a sheet holds as a number.
String DateText(double Serial);
// Whether a text is a decimal number as a grid shows one: "-" only for a value other than 0,
// digits without a leading zero, an optional point with digits (trailing zeros too), at most
// 15 significant digits; its value and the digits after the point.
bool DecimalNumber(const String& S, double& V, int& Decimals);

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

// ---- Each format's source: the sheet names, a sheet read, a new workbook of one sheet, a sheet
// replaced or added in an existing workbook.
std::vector<String> XlsxSheets(const String& FileName);
TSheetData ReadXlsx(const String& FileName, const String& SheetName, const TReadProgress& Progress);
void WriteNewXlsx(const String& FileName, const String& SheetName, TRowReader& Rows);
void ChangeXlsx(const String& FileName, const String& SheetName, TRowReader& Rows);

std::vector<String> OdsSheets(const String& FileName);
TSheetData ReadOds(const String& FileName, const String& SheetName, const TReadProgress& Progress);
void WriteNewOds(const String& FileName, const String& SheetName, TRowReader& Rows);
void ChangeOds(const String& FileName, const String& SheetName, TRowReader& Rows);

// .xls is read only.
std::vector<String> XlsSheets(const String& FileName);
TSheetData ReadXls(const String& FileName, const String& SheetName);

}  // namespace exchange::detail
