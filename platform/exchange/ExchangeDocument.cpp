// Documents: the grid as a table in a .docx (WordprocessingML) or .odt (OpenDocument text),
// written new or added to an existing one with libzip and libxml2.
#include <algorithm>
#include <functional>
#include <set>

#include "platform/exchange/Exchange_p.h"
#include "platform/rtl/SysUtils.h"

namespace exchange {

using namespace detail;

namespace {

const String kWrite = u"Cannot write document", kAppend = u"Cannot add to document";
const char* const kWNs = " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
const char* const kOdtNs =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\"";

bool IsOdt(const String& FileName, const String& What) {
  std::string e = LowerExt(FileName);
  if (e == ".odt") return true;
  if (e == ".docx") return false;
  Fail(What, FileName, "not a document (.docx or .odt)");
}

// The lines of a cell text (CR LF, CR or LF end a line).
std::vector<std::string> Lines(const String& S) {
  std::vector<std::string> out;
  String cur;
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] == u'\r' || S[i] == u'\n') {
      out.push_back(Utf8(cur));
      cur.clear();
      if (S[i] == u'\r' && i + 1 < S.size() && S[i + 1] == u'\n') ++i;
    } else {
      cur += S[i];
    }
  }
  out.push_back(Utf8(cur));
  return out;
}

size_t ColumnCount(const TDocTable& T) {
  size_t n = 1;
  for (const auto& r : T.Rows) n = std::max(n, r.size());
  return n;
}

// ---- .docx

std::string DocxRuns(const String& Text) {
  std::string x = "<w:r>";
  std::vector<std::string> lines = Lines(Text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) x += "<w:br/>";
    x += "<w:t xml:space=\"preserve\">" + XmlText(std::string_view(lines[i])) + "</w:t>";
  }
  return x + "</w:r>";
}

// The twips a word takes at most at 12 points, the size a reader's default font shows the
// document's text in (it names no font): an em is 240 twips; a wide letter (capitals, m, w)
// takes 0.9 em, a narrow one (i, j, l, t, f, r, I, punctuation) 0.45, an ideograph 1, others 0.7:
// as wide as the widest serif faces set them.
int WordTwips(std::u16string_view Word) {
  int hundredths = 0;  // of an em
  for (char16_t c : Word) {
    if (c >= 0x2E80 && !(c >= 0xFF61 && c <= 0xFF9F)) hundredths += 100;
    else if ((c >= u'A' && c <= u'Z' && c != u'I' && c != u'J') || c == u'm' || c == u'w' || c == u'@') hundredths += 90;
    else if (std::u16string_view(u"ijltfrI.,:;!'|()[]-").find(c) != std::u16string_view::npos) hundredths += 45;
    else hundredths += 70;
  }
  return hundredths * 240 / 100;
}

// The width a cell needs for its longest word: the word, the cell's margins (108 twips a side)
// and its borders.
int LongestWordTwips(const String& Text) {
  int longest = 0;
  size_t start = 0;
  for (size_t i = 0; i <= Text.size(); ++i)
    if (i == Text.size() || Text[i] == u' ' || Text[i] == u'\t' || Text[i] == u'\r' || Text[i] == u'\n') {
      if (i > start) longest = std::max(longest, WordTwips(std::u16string_view(Text).substr(start, i - start)));
      start = i + 1;
    }
  return longest == 0 ? 0 : longest + 2 * 108 + 30;
}

// The width a cell needs for its widest line, set on one line, with its margins and borders.
int WidestLineTwips(const String& Text) {
  int widest = 0;
  size_t start = 0;
  for (size_t i = 0; i <= Text.size(); ++i)
    if (i == Text.size() || Text[i] == u'\r' || Text[i] == u'\n') {
      if (i > start) widest = std::max(widest, WordTwips(std::u16string_view(Text).substr(start, i - start)));
      start = i + 1;
    }
  return widest == 0 ? 0 : widest + 2 * 108 + 30;
}

// The columns' widths in twips on the page's width between its margins, each at least as wide
// as its longest word, so that a reader never breaks a word inside (a table whose words need
// more than the page grows beyond it). Without widths given, the columns share the page by
// their texts: each as wide as its widest line where the page has room, else its longest word
// and a share of the rest of the page in proportion to what its lines need beyond that.
std::vector<int> PageColumnWidths(const TDocTable& T, size_t Cols, int PageWidth) {
  std::vector<int> w(Cols, 0), least(Cols, 0);
  for (const auto& row : T.Rows)
    for (size_t c = 0; c < row.size() && c < Cols; ++c) least[c] = std::max(least[c], LongestWordTwips(row[c].Text));
  int64_t sum = 0;
  for (size_t c = 0; c < Cols; ++c) sum += w[c] = c < T.ColumnWidths.size() ? std::max(0, T.ColumnWidths[c]) : 0;
  if (sum <= 0) {
    // An empty column keeps room for its margins and a letter.
    constexpr int kEmpty = 2 * 108 + 30 + 240;
    std::vector<int> lines(Cols, kEmpty);
    for (size_t c = 0; c < Cols; ++c) least[c] = std::max(least[c], kEmpty);
    for (const auto& row : T.Rows)
      for (size_t c = 0; c < row.size() && c < Cols; ++c) lines[c] = std::max(lines[c], WidestLineTwips(row[c].Text));
    int64_t wanted = 0, leastSum = 0, beyond = 0;
    for (size_t c = 0; c < Cols; ++c) {
      lines[c] = std::max(lines[c], least[c]);
      wanted += lines[c];
      leastSum += least[c];
      beyond += lines[c] - least[c];
    }
    if (wanted <= PageWidth) return lines;
    const int64_t room = std::max<int64_t>(0, PageWidth - leastSum);
    for (size_t c = 0; c < Cols; ++c)
      w[c] = least[c] + static_cast<int>(beyond > 0 ? (lines[c] - least[c]) * room / beyond : 0);
    return w;
  }
  if (sum > PageWidth)
    for (int& x : w) x = static_cast<int>(x * static_cast<int64_t>(PageWidth) / sum);
  // The room a narrow column needs comes from the columns wider than their words.
  int64_t need = 0, spare = 0;
  for (size_t c = 0; c < Cols; ++c) {
    if (w[c] < least[c]) need += least[c] - w[c];
    else spare += w[c] - least[c];
  }
  if (need == 0) return w;
  const int64_t take = std::min(need, spare);
  for (size_t c = 0; c < Cols; ++c) {
    if (w[c] < least[c]) w[c] = least[c];
    else if (spare > 0) w[c] -= static_cast<int>((w[c] - least[c]) * take / spare);
  }
  return w;
}

// An A4 page less its margins of an inch, in twips.
constexpr int kDocxTextWidth = 11906 - 2 * 1440;

std::string DocxContent(const TDocTable& T) {
  const size_t cols = ColumnCount(T);
  const std::vector<int> widths = PageColumnWidths(T, cols, kDocxTextWidth);
  std::string x = "<w:p>" + DocxRuns(T.Caption) + "</w:p><w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>";
  for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
    x += std::string("<w:") + side + " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>";
  x += "</w:tblBorders></w:tblPr><w:tblGrid>";
  for (size_t c = 0; c < cols; ++c) x += "<w:gridCol w:w=\"" + std::to_string(widths[c]) + "\"/>";
  x += "</w:tblGrid>";
  for (const auto& row : T.Rows) {
    x += "<w:tr>";
    for (size_t c = 0; c < cols; ++c) {
      const TDocCell cell = c < row.size() ? row[c] : TDocCell();
      x += "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(widths[c]) + "\" w:type=\"dxa\"/></w:tcPr><w:p>";
      if (cell.Align == TDocAlign::Right) x += "<w:pPr><w:jc w:val=\"right\"/></w:pPr>";
      if (cell.Align == TDocAlign::Center) x += "<w:pPr><w:jc w:val=\"center\"/></w:pPr>";
      x += DocxRuns(cell.Text) + "</w:p></w:tc>";
    }
    x += "</w:tr>";
  }
  // A paragraph after the table keeps it apart from whatever follows.
  return x + "</w:tbl><w:p/>";
}

void WriteDocx(const String& FileName, const TDocTable& T) {
  std::string doc = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document") + kWNs +
                    "><w:body>" + DocxContent(T) +
                    "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
                    "w:bottom=\"1440\" w:left=\"1440\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr>"
                    "</w:body></w:document>";
  TZipArchive zip(FileName, TZipArchive::zmCreate, kWrite);
  zip.Put("[Content_Types].xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Types "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/word/document.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>");
  zip.Put("_rels/.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
          "Target=\"word/document.xml\"/></Relationships>");
  zip.Put("word/document.xml", doc);
  zip.Commit();
}

// The child of Top that holds N (N itself when it is one), nullptr when N is not below Top.
xmlNode* TopLevel(xmlNode* Top, xmlNode* N) {
  while (N && N->parent != Top) N = N->parent;
  return N;
}

xmlNode* FindNamed(xmlNode* Parent, const char* Local, const char* Local2, const std::string& Name) {
  for (xmlNode* c = Parent->children; c; c = c->next) {
    if ((IsElement(c, Local) || (Local2 && IsElement(c, Local2))) && Attr(c, "name") == Name) return c;
    if (xmlNode* d = FindNamed(c, Local, Local2, Name)) return d;
  }
  return nullptr;
}

// The document part of a .docx, from its package relationships.
std::string DocxMainPart(TZipArchive& Zip, const String& FileName) {
  if (!Zip.Has("_rels/.rels")) return "word/document.xml";
  TXmlDocPtr rels = ParseXml(Zip.Read("_rels/.rels"), kAppend, FileName, "_rels/.rels");
  for (xmlNode* r = xmlDocGetRootElement(rels.get())->children; r; r = r->next)
    if (IsElement(r, "Relationship") && Attr(r, "Type").ends_with("/officeDocument")) {
      std::string t = Attr(r, "Target");
      return !t.empty() && t[0] == '/' ? t.substr(1) : t;
    }
  return "word/document.xml";
}

void AppendDocx(const String& FileName, const String& Bookmark, const TDocTable& T) {
  TZipArchive zip(FileName, TZipArchive::zmChange, kAppend);
  std::string part = DocxMainPart(zip, FileName);
  TXmlDocPtr doc = ParseXml(zip.Read(part), kAppend, FileName, part);
  xmlNode* body = Child(xmlDocGetRootElement(doc.get()), "body");
  if (!body) Fail(kAppend, FileName, part + " has no body");
  xmlNode* after = nullptr;
  xmlNode* before = nullptr;
  if (!Bookmark.empty())
    if (xmlNode* b = FindNamed(body, "bookmarkStart", nullptr, Utf8(Bookmark))) after = TopLevel(body, b);
  if (!after) {
    xmlNode* last = xmlGetLastChild(body);
    while (last && last->type != XML_ELEMENT_NODE) last = last->prev;
    if (IsElement(last, "sectPr")) before = last;
  }
  InsertFragment(doc.get(), body, after, before, kWNs, DocxContent(T), kAppend, FileName);
  zip.Put(part, SerializeXml(doc.get()));
  zip.Commit();
}

// ---- .odt

const char* const kOdtStyles =
    "<style:style style:name=\"GridTableCell\" style:family=\"table-cell\"><style:table-cell-properties "
    "fo:padding=\"0.05cm\" fo:border=\"0.5pt solid #000000\"/></style:style>"
    "<style:style style:name=\"GridTableRight\" style:family=\"paragraph\"><style:paragraph-properties "
    "fo:text-align=\"end\"/></style:style>"
    "<style:style style:name=\"GridTableCenter\" style:family=\"paragraph\"><style:paragraph-properties "
    "fo:text-align=\"center\"/></style:style>";

std::string OdtParagraph(const String& Text, const char* Style) {
  std::string x = Style ? std::string("<text:p text:style-name=\"") + Style + "\">" : "<text:p>";
  std::vector<std::string> lines = Lines(Text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) x += "<text:line-break/>";
    x += OdfText(lines[i]);
  }
  return x + "</text:p>";
}

// Twips as inches with three decimals ("1.042in").
std::string Inches(int Twips) {
  const int64_t milli = static_cast<int64_t>(Twips) * 1000 / 1440;
  std::string frac = std::to_string(milli % 1000);
  return std::to_string(milli / 1000) + "." + std::string(3 - frac.size(), '0') + frac + "in";
}

// The styles of a table's width and of its columns' widths, named after the table.
std::string OdtColumnStyles(const TDocTable& T, const std::string& TableName) {
  const std::vector<int> widths = PageColumnWidths(T, ColumnCount(T), kDocxTextWidth);
  int sum = 0;
  for (int w : widths) sum += w;
  const std::string name = XmlText(std::string_view(TableName));
  std::string x = "<style:style style:name=\"" + name + "\" style:family=\"table\"><style:table-properties style:width=\"" +
                  Inches(sum) + "\" table:align=\"left\"/></style:style>";
  for (size_t c = 0; c < widths.size(); ++c)
    x += "<style:style style:name=\"" + name + ".C" + std::to_string(c + 1) +
         "\" style:family=\"table-column\"><style:table-column-properties style:column-width=\"" + Inches(widths[c]) +
         "\"/></style:style>";
  return x;
}

std::string OdtContent(const TDocTable& T, const std::string& TableName) {
  const size_t cols = ColumnCount(T);
  const std::string name = XmlText(std::string_view(TableName));
  std::string x = OdtParagraph(T.Caption, nullptr) + "<table:table table:name=\"" + name + "\" table:style-name=\"" + name + "\">";
  for (size_t c = 0; c < cols; ++c) x += "<table:table-column table:style-name=\"" + name + ".C" + std::to_string(c + 1) + "\"/>";
  for (const auto& row : T.Rows) {
    x += "<table:table-row>";
    for (size_t c = 0; c < cols; ++c) {
      const TDocCell cell = c < row.size() ? row[c] : TDocCell();
      const char* style = cell.Align == TDocAlign::Right ? "GridTableRight" : cell.Align == TDocAlign::Center ? "GridTableCenter" : nullptr;
      x += "<table:table-cell table:style-name=\"GridTableCell\" office:value-type=\"string\">" + OdtParagraph(cell.Text, style) +
           "</table:table-cell>";
    }
    x += "</table:table-row>";
  }
  return x + "</table:table>";
}

void WriteOdt(const String& FileName, const TDocTable& T) {
  const std::string mime = "application/vnd.oasis.opendocument.text";
  std::string content = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content") + kOdtNs +
                        " office:version=\"1.2\"><office:automatic-styles>" + kOdtStyles +
                        OdtColumnStyles(T, "Grid1") + "</office:automatic-styles><office:body><office:text>" + OdtContent(T, "Grid1") +
                        "</office:text></office:body></office:document-content>";
  WriteOdfPackage(FileName, mime, content, kWrite);
}

void AppendOdt(const String& FileName, const String& Bookmark, const TDocTable& T) {
  TZipArchive zip(FileName, TZipArchive::zmChange, kAppend);
  TXmlDocPtr doc = ParseXml(zip.Read("content.xml"), kAppend, FileName, "content.xml");
  xmlNode* root = xmlDocGetRootElement(doc.get());
  xmlNode* text = Descendant(Child(root, "body"), "text");
  if (!text) Fail(kAppend, FileName, "not a text document");
  // The table's styles, unless an earlier export added them.
  xmlNode* styles = Child(root, "automatic-styles");
  if (!styles) {
    InsertFragment(doc.get(), root, nullptr, Child(root, "body"), kOdtNs, "<office:automatic-styles/>", kAppend, FileName);
    styles = Child(root, "automatic-styles");
  }
  if (!FindNamed(styles, "style", nullptr, "GridTableCell"))
    InsertFragment(doc.get(), styles, nullptr, nullptr, kOdtNs, kOdtStyles, kAppend, FileName);
  std::set<std::string> names;
  std::function<void(xmlNode*)> collect = [&](xmlNode* n) {
    for (xmlNode* c = n->children; c; c = c->next) {
      if (IsElement(c, "table")) names.insert(Attr(c, "name"));
      if (c->type == XML_ELEMENT_NODE) collect(c);
    }
  };
  collect(text);
  int k = 1;
  while (names.count("Grid" + std::to_string(k))) ++k;
  xmlNode* after = nullptr;
  if (!Bookmark.empty())
    if (xmlNode* b = FindNamed(text, "bookmark", "bookmark-start", Utf8(Bookmark))) after = TopLevel(text, b);
  const std::string table = "Grid" + std::to_string(k);
  InsertFragment(doc.get(), styles, nullptr, nullptr, kOdtNs, OdtColumnStyles(T, table), kAppend, FileName);
  InsertFragment(doc.get(), text, after, nullptr, kOdtNs, OdtContent(T, table), kAppend, FileName);
  zip.Put("content.xml", SerializeXml(doc.get()));
  zip.Commit();
}

}  // namespace

void WriteDocument(const String& FileName, const TDocTable& Table) {
  IsOdt(FileName, kWrite) ? WriteOdt(FileName, Table) : WriteDocx(FileName, Table);
}

void AppendToDocument(const String& FileName, const String& Bookmark, const TDocTable& Table) {
  IsOdt(FileName, kAppend) ? AppendOdt(FileName, Bookmark, Table) : AppendDocx(FileName, Bookmark, Table);
}

}  // namespace exchange
