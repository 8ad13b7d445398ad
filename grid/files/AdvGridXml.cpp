// The grid as an XML list of records (one element per field) and back.
#include <cmath>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <unordered_map>

#include "grid/AdvGrid.h"
#include "grid/files/AdvGridFileLimits_p.h"
#include "platform/exchange/Exchange.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/ReplacingFile.h"

namespace {

String XmlEscape(const String& S) {
  String r;
  r.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    char32_t c = S[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] < 0xE000) {
      r += S[i];
      r += S[++i];
      continue;
    }
    if (!exchange::IsXmlChar(c)) continue;  // controls and lone surrogates XML cannot hold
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

// The names a record stores, in the order the reader stores them: a node's attributes, then
// the fields below it, a node with one child node being a field itself.
void CollectFieldNames(const exchange::TXmlNode& N, std::vector<const String*>& Out) {
  if (!N.IsText)
    for (const auto& a : N.Attributes) Out.push_back(&a.first);
  if (N.Children.size() > 1) {
    for (const exchange::TXmlNode& c : N.Children) CollectFieldNames(c, Out);
  } else if (N.Children.size() == 1) {
    Out.push_back(&N.Name);
  }
}

// The columns of the fields of a list of records, by their names, so that a record that
// leaves a field out (an empty cell, a cell under a merge) keeps the others in their columns:
// "FIELD<n>" is column n; the other names take the free columns in the order the records give
// them (a name first met in a later record goes before the next name of that record already
// placed, or after all of them).
class TFieldColumns {
public:
  explicit TFieldColumns(const std::vector<exchange::TXmlNode>& Records) {
    std::list<String> order;
    std::unordered_map<String, std::list<String>::iterator> placed;
    std::set<int> numbered;
    std::vector<const String*> names;
    std::vector<std::list<String>::iterator> next;
    for (const exchange::TXmlNode& r : Records) {
      names.clear();
      CollectFieldNames(r, names);
      // The next name of the record already placed before this record, for each of its names.
      next.assign(names.size() + 1, order.end());
      for (size_t k = names.size(); k-- > 0;) {
        auto it = placed.find(*names[k]);
        next[k] = it != placed.end() && FieldNumber(*names[k]) < 0 ? it->second : next[k + 1];
      }
      for (size_t k = 0; k < names.size(); ++k) {
        const String& name = *names[k];
        if (const int n = FieldNumber(name); n >= 0) {
          numbered.insert(n);
        } else if (!placed.count(name)) {
          placed.emplace(name, order.insert(next[k + 1], name));
        }
      }
    }
    int c = 0;
    for (const String& name : order) {
      while (numbered.count(c)) ++c;
      FColumns.emplace(name, c++);
    }
  }
  // The column of a name the records hold.
  int Column(const String& Name) const {
    if (const int n = FieldNumber(Name); n >= 0) return n;
    auto it = FColumns.find(Name);
    return it != FColumns.end() ? it->second : 0;
  }

private:
  std::unordered_map<String, int> FColumns;
};

}  // namespace

void DEreDuzeroVaro::SaveToXML(const String& FileName, const String& ListDescr, const String& RecordDescr,
                               TStrings* FieldDescr, bool ExportEmptyCells) {
  const std::string enc = StringToUTF8(XMLEncoding());
  if (enc.empty() || !CodePageKnown(enc.c_str())) throw VUreReriVorov(u"Unknown XML encoding " + XMLEncoding());
  if (!exchange::IsXmlName(ListDescr) || !exchange::IsXmlName(RecordDescr))
    throw VUreReriVorov(u"Not an XML element name: " + (exchange::IsXmlName(ListDescr) ? RecordDescr : ListDescr));
  auto refuse = [&](const EFReplaceError& e) { return VUreReriVorov(u"Cannot Create file " + FileName + u". " + e.Reason); };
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
  for (int r = sr; r <= er; ++r) {
    ExportNotification(esExportNextRow, r);
    line(u"<" + RecordDescr + u">");
    for (int c = sc; c <= ec; ++c) {
      // Without SaveHiddenCells c counts the shown columns only.
      const int rc = SaveHiddenCells() ? c : RealColIndex(c);
      if (!IsBaseCell(rc, r)) continue;
      String t = GetSaveCellText(rc, r);
      if (t.empty() && !ExportEmptyCells) continue;
      if (QuoteEmptyCells() && t.empty()) t = u"\"\"";
      const int i = c - sc;
      String name = FieldDescr && i < FieldDescr->Count() ? FieldDescr->Strings(i) : String();
      if (!exchange::IsXmlName(name)) name = u"FIELD" + IntToStr(i);
      line(u"<" + name + u">" + XmlEscape(t) + u"</" + name + u">");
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
    exchange::TXmlNode root;
    try {
      root = exchange::LoadXmlDocument(FileName);
    } catch (const EXmlParseError& e) {
      throw Exception(e.Message());
    } catch (const EExchangeError& e) {
      throw Exception(e.Message());
    }
    TFileLoadScope load(this);
    const int sc = SaveStartCol();
    const int sr = (!SaveFixedCells() && !SaveFixedRows()) || LoadFieldDescr ? FixedRows() : 0;
    const bool headers = SaveFixedCells() || SaveFixedRows();
    int maxCol = sc, maxRow = sr, row = 0, col = 0, level = 1;
    // A list of records (each child of the root a row) places its fields by name; a document
    // read level by level places them in document order.
    const TFieldColumns fields(root.Children);
    auto grow = [&](int C, int R) {
      if (C >= GridMaxColCount || R >= GridMaxRowCount)
        throw VUreReriVorov(u"XML file " + FileName + u" holds more cells than a grid holds");
      // Grown by half again at a time and trimmed at the end, so that wide or long files load
      // in time linear in their size.
      if (C >= ColCount()) SetColCount(std::max(C + 1, std::min(GridMaxColCount, ColCount() + ColCount() / 2)));
      if (R >= RowCount()) SetRowCount(std::max(R + 1, std::min(GridMaxRowCount, RowCount() + RowCount() / 2)));
    };
    auto store = [&](const String& Name, const String& Text, bool Header, bool Leaf) {
      if (!LevelToRow) col = fields.Column(Name);
      const int c = col + sc, r = row + sr;
      if (r < 0) {
        ++col;
        return;
      }
      grow(c, r);
      if (Header && Cells(c, 0).empty()) SetCells(c, 0, Name);
      String t = Text;
      if (Leaf) {
        if (QuoteEmptyCells() && t == u"\"\"") t.clear();
        LoadCell(c, r, t);
      } else {
        SetCells(c, r, t);
      }
      maxCol = std::max(maxCol, c);
      maxRow = std::max(maxRow, r);
      ++col;
    };
    std::function<void(const exchange::TXmlNode&)> walk = [&](const exchange::TXmlNode& N) {
      bool startedRow = false;
      if (!N.IsText && !N.Attributes.empty()) {
        for (const auto& [name, value] : N.Attributes) store(name, value, headers, false);
        if (LevelToRow) {
          ++row;
          col = level;
          startedRow = true;
        }
      }
      if (N.Children.size() > 1) {
        if (LevelToRow && !startedRow) ++row;
        ++level;
        for (const exchange::TXmlNode& c : N.Children) walk(c);
      } else if (N.Children.size() == 1) {
        store(N.Name, N.Text(), headers && LoadFieldDescr, true);
      }
    };
    const auto& items = root.Children;
    for (size_t j = 0; j < items.size(); ++j) {
      col = 0;
      level = 1;
      if (LevelToRow && j == 0 && items[j].Children.empty()) row = -1;
      walk(items[j]);
      if (!LevelToRow) ++row;
    }
    SetColCount(maxCol + 1);
    SetRowCount(maxRow + 1);
    RecalcFooterAll();
  });
}
