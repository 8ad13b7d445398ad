// The grid as an XML list of records (one element per field) and back.
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/files/AdvGridFileLimits_p.h"
#include "platform/exchange/Exchange.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/ReplacingFile.h"

namespace {

// The text as XML character data; Misfit receives the index of the first character XML 1.0
// cannot hold (a control other than TAB, LF and CR, a lone surrogate), S.size() when none.
String XmlEscape(const String& S, size_t& Misfit) {
  Misfit = S.size();
  String r;
  r.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    char32_t c = S[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] < 0xE000) {
      r += S[i];
      r += S[++i];
      continue;
    }
    if (!exchange::IsXmlChar(c)) {
      Misfit = i;
      return r;
    }
    switch (c) {
      case u'&': r += u"&amp;"; break;
      case u'>': r += u"&gt;"; break;
      case u'<': r += u"&lt;"; break;
      case u'"': r += u"&quot;"; break;
      case u'\r': r += u"&#13;"; break;  // a parser would turn CR LF into LF
      default: r += S[i];
    }
  }
  return r;
}

// The bytes of a line in the encoding; characters it cannot carry as character references.
std::string EncodeXmlLine(const String& Line, const char* Encoding) {
  std::string bytes;
  if (EncodeCodePage(Line, Encoding, bytes)) return bytes;
  bytes.clear();
  for (size_t i = 0; i < Line.size(); ++i) {
    size_t n = Line[i] >= 0xD800 && Line[i] < 0xDC00 && i + 1 < Line.size() ? 2 : 1;
    String ch = Line.substr(i, n);
    std::string b;
    if (EncodeCodePage(ch, Encoding, b)) {
      bytes += b;
    } else {
      char32_t c = n == 2 ? 0x10000 + ((ch[0] - 0xD800) << 10) + (ch[1] - 0xDC00) : ch[0];
      EncodeCodePage(u"&#" + IntToStr(static_cast<uint32_t>(c)) + u";", Encoding, b);
      bytes += b;
    }
    i += n - 1;
  }
  return bytes;
}

// The column n of a field named "FIELD<n>" (n in decimal, as the writer numbers its fields);
// -1 for any other name. Numbers from 65536 on count as plain names, so that a few bytes never
// widen the grid to a million columns.
int FieldNumber(const String& Name) {
  if (Name.size() < 6 || Name.size() > 10 || Name.compare(0, 5, u"FIELD") != 0) return -1;
  if (Name[5] == u'0' && Name.size() > 6) return -1;
  int64_t n = 0;
  for (size_t i = 5; i < Name.size(); ++i) {
    if (Name[i] < u'0' || Name[i] > u'9') return -1;
    n = n * 10 + (Name[i] - u'0');
  }
  return n < 65536 ? static_cast<int>(n) : -1;
}

// The names a record stores, in the order the reader stores them: an element's attributes,
// then the fields below it, an element with one child being a field itself.
void CollectFieldNames(const exchange::TXmlItems& Doc, size_t I, std::vector<uint32_t>& Out) {
  const exchange::TXmlItems::TItem& n = Doc.Items[I];
  if (n.IsText) return;
  for (uint32_t a = n.Attrs; a < n.Attrs + n.AttrCount; ++a) Out.push_back(Doc.Attributes[a].Name);
  if (n.Children > 1) {
    for (size_t c = I + 1; c < n.End; c = Doc.Items[c].End) CollectFieldNames(Doc, c, Out);
  } else if (n.Children == 1) {
    Out.push_back(n.Name);
  }
}

// The columns of the fields of a list of records (the document element's children), by their
// names, so that a record that leaves a field out (an empty cell, a cell under a merge) keeps
// the others in their columns: "FIELD<n>" is column n; the other names take the free columns
// in the order the records give them (a name first met in a later record goes before the next
// name of that record already placed, or after all of them).
class TFieldColumns {
public:
  explicit TFieldColumns(const exchange::TXmlItems& Doc) {
    const size_t count = Doc.Names.size();
    const uint32_t end = static_cast<uint32_t>(count);  // the order's end
    FNumbers.resize(count);
    for (size_t k = 0; k < count; ++k) FNumbers[k] = FieldNumber(Doc.Names[k]);
    // The placed names in their order, as a list linked through their numbers.
    std::vector<uint32_t> next(count + 1, end), prev(count + 1, end);
    std::vector<char> placed(count), numbered(65536);
    std::vector<uint32_t> names, before;
    const exchange::TXmlItems::TItem& root = Doc.Items[0];
    for (size_t r = 1; r < root.End; r = Doc.Items[r].End) {
      names.clear();
      CollectFieldNames(Doc, r, names);
      // The next name of the record already placed before this record, for each of its names.
      before.assign(names.size() + 1, end);
      for (size_t k = names.size(); k-- > 0;)
        before[k] = placed[names[k]] && FNumbers[names[k]] < 0 ? names[k] : before[k + 1];
      for (size_t k = 0; k < names.size(); ++k) {
        const uint32_t name = names[k];
        if (FNumbers[name] >= 0) {
          numbered[static_cast<size_t>(FNumbers[name])] = 1;
        } else if (!placed[name]) {
          placed[name] = 1;
          const uint32_t at = before[k + 1];
          next[name] = at;
          prev[name] = prev[at];
          next[prev[at]] = name;
          prev[at] = name;
        }
      }
    }
    FColumns.assign(count, 0);
    int c = 0;
    for (uint32_t name = next[end]; name != end; name = next[name]) {
      while (c < static_cast<int>(numbered.size()) && numbered[static_cast<size_t>(c)]) ++c;
      FColumns[name] = c++;
    }
  }
  // The column of a name the records hold.
  int Column(uint32_t Name) const { return FNumbers[Name] >= 0 ? FNumbers[Name] : FColumns[Name]; }

private:
  std::vector<int> FNumbers, FColumns;
};

}  // namespace

void DEreDuzeroVaro::SaveToXML(const String& FileName, const String& ListDescr, const String& RecordDescr,
                               TStrings* FieldDescr, bool ExportEmptyCells) {
  const std::string enc = StringToUTF8(XMLEncoding());
  if (enc.empty() || !CodePageKnown(enc.c_str())) throw VUreReriVorov(u"Unknown XML encoding " + XMLEncoding());
  if (!exchange::IsXmlName(ListDescr) || !exchange::IsXmlName(RecordDescr))
    throw VUreReriVorov(u"Not an XML element name: " + (exchange::IsXmlName(ListDescr) ? RecordDescr : ListDescr));
  auto refuse = [](const EFReplaceError& e) { return VUreReriVorov(e.Message()); };
  std::unique_ptr<TReplacingFileStream> fs;
  try {
    fs = std::make_unique<TReplacingFileStream>(FileName);
  } catch (const EFReplaceError& e) {
    throw refuse(e);
  }
  std::string out;
  auto line = [&](const String& L) {
    out += EncodeXmlLine(L, enc.c_str());
    out += "\r\n";
  };
  line(u"<?xml version=\"1.0\" encoding=\"" + XMLEncoding() + u"\" ?>");
  line(u"<" + ListDescr + u">");
  const int h = SaveHiddenCells() ? NumHiddenColumns() : 0;
  const int sc = SaveStartCol(), sr = SaveStartRow(), er = SaveEndRow(), ec = SaveEndCol() + h;
  int last = -1;
  // A large range holding few cells writes the fields of the cells it holds (empty ones too with
  // ExportEmptyCells): the reader places each field by its name, and the cost follows the
  // cells held, not the range's size.
  const bool held = SaveByHeldCells(int64_t(ec - sc + 1) * (er - sr + 1), true);
  std::vector<int> cols;
  for (int r = sr; r <= er; ++r) {
    ExportNotification(esExportNextRow, r);
    line(u"<" + RecordDescr + u">");
    auto field = [&](int c) {  // an int: a stored column with SaveHiddenCells, else a shown one
      // Without SaveHiddenCells c counts the shown columns only.
      const TRealCol rc = SaveHiddenCells() ? TRealCol(c) : RealColIndex(TDisplCol(c));
      if (!IsBaseCell(rc.Value(), r)) return;
      String t = GetSaveCellText(rc.Value(), r);
      if (t.empty() && !ExportEmptyCells) return;
      if (QuoteEmptyCells() && t.empty()) t = u"\"\"";
      const int i = c - sc;
      String name = FieldDescr && i < FieldDescr->Count() ? FieldDescr->Strings(i) : String();
      // A name that is no element name is written as the column's number, which the reader
      // takes back to that column.
      if (!exchange::IsXmlName(name)) name = u"FIELD" + IntToStr(i);
      size_t misfit;
      String escaped = XmlEscape(t, misfit);
      // No character reference can stand for such a character either: the save is refused
      // before the file is touched, rather than the cell reading back without it.
      if (misfit < t.size())
        throw VUreReriVorov(u"Cannot save " + FileName + u": cell [" + IntToStr(rc.Value()) + u", " + IntToStr(r) +
                            u"] holds the character U+" + IntToHex(static_cast<uint32_t>(t[misfit]), 4) +
                            u", which XML cannot hold");
      line(u"<" + name + u">" + escaped + u"</" + name + u">");
    };
    if (held) {
      for (int c : HeldSaveColumns(r, sc, ec, cols)) field(c);
    } else {
      for (int c = sc; c <= ec; ++c) field(c);
    }
    line(u"</" + RecordDescr + u">");
    if (OnFileProgress) {
      int p = static_cast<int>(std::lround(static_cast<double>(r - sr) / std::max(1, er - sr) * 100));
      FireFileProgress(p, last);
    }
  }
  line(u"</" + ListDescr + u">");
  ExportNotification(esExportDone, -1);
  try {
    fs->WriteAll(out.data(), out.size());
    fs->Commit();
  } catch (const EFReplaceError& e) {
    throw refuse(e);
  }
}

void DEreDuzeroVaro::LoadFromXML(const String& FileName, bool LevelToRow, bool LoadFieldDescr) {
  LoadWithinMemory(FileName, [&] {
    if (FFileLoading) throw VUreReriVorov(u"The grid is already loading a file");
    exchange::TXmlItems doc;
    try {
      doc = exchange::LoadXmlItems(FileName);
    } catch (const EXmlParseError& e) {
      throw Exception(e.Message());
    } catch (const EExchangeError& e) {
      throw Exception(e.Message());
    }
    TFileLoadScope load(this);
    const int sc = SaveStartCol();
    const int sr = (!SaveFixedCells() && !SaveFixedRows()) || LoadFieldDescr ? FixedRows() : 0;
    const bool headers = SaveFixedCells() || SaveFixedRows();
    // The fields are numbered as the writer numbers them: by stored column with SaveHiddenCells,
    // else by column shown.
    const bool allStored = SaveHiddenCells();
    int maxCol = sc, maxRow = sr, row = 0, col = 0, level = 1;
    // The records give the grid's cells from (sc, sr) on: none it held before stays among them.
    ClearDataRows(sc, sr);
    // A list of records (each child of the root a row) places its fields by name; a document
    // read level by level places them in document order.
    const TFieldColumns fields(doc);
    auto grow = [&](int C, int R) {
      if (C >= GridMaxColCount || R >= GridMaxRowCount)
        throw VUreReriVorov(u"XML file " + FileName + u" holds more cells than a grid holds");
      // Grown by half again at a time and trimmed at the end, so that wide or long files load
      // in time linear in their size; the rows grow above the footer rows.
      const int need = ShownColsHolding(C, allStored);
      if (need > ColCount()) SetColCount(std::max(need, std::min(GridMaxColCount, ColCount() + ColCount() / 2)));
      if (R >= DataRows()) SetDataRowCount(std::max(R + 1, DataRows() + DataRows() / 2));
      if (R >= DataRows()) throw VUreReriVorov(u"XML file " + FileName + u" holds more cells than a grid holds");
    };
    auto store = [&](uint32_t Name, String Text, bool Header, bool Leaf) {
      if (!LevelToRow) col = fields.Column(Name);
      const int c = col + sc, r = row + sr;
      if (r < 0) {
        ++col;
        return;
      }
      grow(c, r);
      const int k = LoadedFieldCol(c, allStored).Value();
      if (Header && Cells(k, 0).empty()) SetCells(k, 0, doc.Names[Name]);
      if (Leaf) {
        if (QuoteEmptyCells() && Text == u"\"\"") Text.clear();
        LoadCell(k, r, Text);
      } else {
        SetCells(k, r, Text);
      }
      maxCol = std::max(maxCol, c);
      maxRow = std::max(maxRow, r);
      ++col;
    };
    std::function<void(size_t)> walk = [&](size_t I) {
      const exchange::TXmlItems::TItem& n = doc.Items[I];
      bool startedRow = false;
      if (!n.IsText && n.AttrCount > 0) {
        for (uint32_t a = n.Attrs; a < n.Attrs + n.AttrCount; ++a)
          store(doc.Attributes[a].Name, String(doc.Value(doc.Attributes[a])), headers, false);
        if (LevelToRow) {
          ++row;
          col = level;
          startedRow = true;
        }
      }
      // An element of one child element (a record of one field) is no field itself.
      if (n.Children > 1 || (n.Children == 1 && !doc.Items[I + 1].IsText)) {
        if (LevelToRow && !startedRow) ++row;
        ++level;
        for (size_t c = I + 1; c < n.End; c = doc.Items[c].End) walk(c);
      } else if (n.Children == 1) {
        store(n.Name, doc.Text(I), headers && LoadFieldDescr, true);
      }
    };
    const exchange::TXmlItems::TItem& root = doc.Items[0];
    // A record that holds nothing but the layout of its lines (blanks) is a record of no fields.
    auto emptyRecord = [&](size_t J) {
      const exchange::TXmlItems::TItem& n = doc.Items[J];
      if (n.IsText || n.Children != 1 || n.AttrCount > 0 || !doc.Items[J + 1].IsText) return false;
      const std::u16string_view t = doc.TextOf(doc.Items[J + 1]);
      return t.find_first_not_of(u" \t\r\n") == std::u16string_view::npos;
    };
    for (size_t j = 1; j < root.End; j = doc.Items[j].End) {
      col = 0;
      level = 1;
      if (LevelToRow && j == 1 && doc.Items[j].Children == 0) row = -1;
      if (!emptyRecord(j)) walk(j);
      if (!LevelToRow) ++row;
    }
    SetColCount(ShownColsHolding(maxCol, allStored));
    SetDataRowCount(maxRow + 1);
    RecalcFooterAll();
  });
}
