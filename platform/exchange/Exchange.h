#pragma once
// Data exchange with the files of office programs, without running any of them: workbooks
// (.xlsx, .ods, .xls read only), documents (.docx, .odt), SQLite databases and XML documents.
// Every failure raises EExchangeError (or a kind of it) naming the file.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/rtl/LargeBlocks.h"
#include "platform/rtl/System.h"

RTL_EXCEPTION(EExchangeError, Exception);

// An XML document that is not well-formed: the parser's error number and the line it was found.
class EXmlParseError : public EExchangeError {
public:
  EXmlParseError(String Msg, int ACode, int ALine) : EExchangeError(std::move(Msg)), Code(ACode), Line(ALine) {}
  int Code;
  int Line;
};

namespace exchange {

// ---- Worksheet column letters: 1 "A", 26 "Z", 27 "AA", 702 "ZZ", 703 "AAA". Letters that do
// not name a column (empty, not A..Z in either case, beyond 16384 columns) give 0.
String ColumnLetters(int Col);
int LettersToColumn(const String& Letters);

// ---- Workbooks, by the file's extension: .xlsx and .ods read and written, .xls read only.
// The non-empty cells of a worksheet (1-based row and column) and the range they fill.
struct TSheetCell {
  int Row = 0, Col = 0;
  String Text;
};
struct TSheetData {
  // The smallest range holding every cell; all 0 for a sheet without values.
  int Row1 = 0, Col1 = 0, Row2 = 0, Col2 = 0;
  std::vector<TSheetCell> Cells;
};
// The worksheet names in the workbook's order.
std::vector<String> WorkbookSheets(const String& FileName);
// A worksheet's values as texts (numbers in their shortest form, TRUE/FALSE, error values left
// out). An empty name reads the sheet the workbook shows first (its active sheet); a name the
// workbook lacks raises EExchangeError "Excel worksheet <name> not found".
// Progress, when given, is told how far the sheet's XML has been read (0 to 100, each value
// once, rising; not for .xls); an exception it raises ends the read.
using TReadProgress = std::function<void(int Percent)>;
TSheetData ReadWorkbookSheet(const String& FileName, const String& SheetName, const TReadProgress& Progress = {});
// Rows of texts handed to the writer one cell at a time, so that a large sheet is written
// without a copy of its cells. The writer reads the rows in order, each row's cells from left
// to right; a sheet that needs the exact (slower) form of its texts is read a second time.
struct TSheetRows {
  size_t Count = 0;                                    // rows
  std::function<size_t(size_t Row)> Width;             // cells of a row
  std::function<String(size_t Row, size_t Col)> Cell;  // a cell's text (0-based)
  // Told once per row, before the row's cells are first read (optional).
  std::function<void(size_t Row)> RowStart{};
  // The first column from Col on of the row whose text may not be empty, Width(Row) when there
  // is none (optional: without it every cell is read). A source of millions of cells that
  // holds few gives it, so that writing costs the cells held.
  std::function<size_t(size_t Row, size_t Col)> Next{};
};
// Writes rows of texts from cell A1 of a worksheet; a text that is a plain decimal number is
// written as a number. A file that does not exist, or Replace, gets a new workbook holding
// only this sheet. Otherwise (.xlsx, .ods) the named sheet is replaced or added at the end and
// every other part of the file is kept as it was.
void WriteWorkbookSheet(const String& FileName, const String& SheetName, const TSheetRows& Rows, bool Replace);
void WriteWorkbookSheet(const String& FileName, const String& SheetName, const std::vector<std::vector<String>>& Rows,
                        bool Replace);

// ---- Documents (.docx, or .odt by extension): a paragraph of text, then a table.
enum class TDocAlign : uint8_t { Left, Center, Right };
struct TDocCell {
  String Text;  // line breaks (CR LF, CR or LF) start new lines within the cell
  TDocAlign Align = TDocAlign::Left;
};
struct TDocTable {
  String Caption;  // the paragraph before the table
  std::vector<std::vector<TDocCell>> Rows;
  // Each column's width in twips (1/1440 inch); columns wider together than the page take it
  // in proportion. Empty: the columns share the page by the widths their texts need.
  std::vector<int> ColumnWidths{};
};
// A new document holding the caption paragraph and the table.
void WriteDocument(const String& FileName, const TDocTable& Table);
// Adds the caption and the table to an existing document after the paragraph holding the
// bookmark (when Bookmark names one), else at the end; everything else is kept.
void AppendToDocument(const String& FileName, const String& Bookmark, const TDocTable& Table);

// ---- SQLite databases, opened read-only. One statement; a NULL value is nullopt.
struct TQueryResult {
  std::vector<String> Fields;
  std::vector<std::vector<std::optional<String>>> Rows;
};
// MaxRows bounds the rows read (more raise EExchangeError).
TQueryResult QueryDatabase(const String& FileName, const String& SQL, size_t MaxRows);
// A name as an SQL identifier: in double quotes, each double quote doubled.
String QuoteIdentifier(const String& Name);

// ---- XML documents. Elements and texts only (comments and processing instructions left
// out); text nodes of blanks only are dropped; no network, no DTD, no external entities.
struct TXmlNode {
  bool IsText = false;
  String Name;   // element name as written, prefix included ("p:name")
  String Value;  // text of a text node
  std::vector<std::pair<String, String>> Attributes;
  std::vector<TXmlNode> Children;
  // The text of the node and everything below it.
  String Text() const;
};
// The document element. A missing file raises EExchangeError "XML file not found"; a document
// that is not well-formed raises EXmlParseError "XMLDOM Parsing error <code> on line <line>".
TXmlNode LoadXmlDocument(const String& FileName);

// The same document as one flat list, for a reader that walks it (the grid's XML import): a
// large document costs a few bytes a node and no allocation per node. Items are the elements
// and texts in document order, each element followed by everything below it; the document
// element is item 0. Each distinct name is kept once and numbered.
struct TXmlItems {
  struct TItem {
    uint32_t End = 0;       // the index after the last item below this one
    uint32_t Children = 0;  // its child elements and texts
    uint32_t Name = 0;      // an element's name, an index into Names
    uint32_t Attrs = 0, AttrCount = 0;  // an element's attributes in Attributes
    uint32_t Text = 0, Length = 0;      // a text's characters in Chars
    bool IsText = false;
  };
  struct TAttribute {
    uint32_t Name = 0;  // an index into Names
    uint32_t Value = 0, Length = 0;  // its characters in Chars
  };
  std::vector<TItem, TLargeBlockAllocator<TItem>> Items;
  std::vector<TAttribute, TLargeBlockAllocator<TAttribute>> Attributes;
  std::vector<String, TLargeBlockAllocator<String>> Names;  // element and attribute names as written, prefix included
  std::vector<Char, TLargeBlockAllocator<Char>> Chars;  // texts and attribute values, one after another

  // The items directly below item I are I + 1 and on, each after the End of the one before.
  std::u16string_view TextOf(const TItem& T) const { return {Chars.data() + T.Text, T.Length}; }
  std::u16string_view Value(const TAttribute& A) const { return {Chars.data() + A.Value, A.Length}; }
  // The text of item I and of everything below it.
  String Text(size_t I) const;
};
// Raises as LoadXmlDocument does, with the same texts.
TXmlItems LoadXmlItems(const String& FileName);
// Whether Name may stand as an element name (letters, digits, "_", "-", "." after a first
// letter or "_"; no colon).
bool IsXmlName(const String& Name);
// Whether the character may appear in an XML 1.0 document.
bool IsXmlChar(char32_t C);

}  // namespace exchange
