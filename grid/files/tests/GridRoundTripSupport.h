#pragma once
// Round trips of the grid's files: a grid built from a few bytes (texts with delimiters, quotes,
// line breaks, control characters, entities, CJK and emoji; merged areas, hidden rows and
// columns, a footer) is saved in each format and read back into a new grid and into one that
// already holds cells, and every cell is compared. What a format cannot carry (the README lists
// it, format by format) is left out of the comparison. The grid's tests run it over a fixed
// table of grids, the fuzz target fuzz_gridroundtrip over any bytes.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/AdvGrid.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace roundtrip {

// The pieces cell texts are made of.
inline const std::vector<String>& Pieces() {
  static const std::vector<String> pieces = {
      u"a", u"Zz", u"12", u"-60", u"1.5", u"2026-12-13", u",", u";", u"#", u"\t", u"|", u"@", u"*", u"-", u"+",
      u"&", u"\"", u"\r", u"\n", u"\r\n", String(1, Char(11)), u"~", u"^", u"&amp;", u"&#13;", u">", u"'", u" ",
      u"  ", u"日本語", u"ﾃｷｽﾄ", u"\U0001F600", String(1, Char(1)), String(1, Char(8)), String(1, Char(27)),
      String(1, Char(0x7F)), u"_x000B_", u"=1+1", u"%", u"\\", u"see: a;b", u"Ch-A"};
  return pieces;
}

// A grid to build: texts by real column and row, then merged areas, hidden columns and rows
// (by real index) and a footer row under the data.
struct TModel {
  int Cols = 1, Rows = 1;
  std::vector<String> Texts;
  struct TMerge {
    int Col, Row, Width, Height;
  };
  std::vector<TMerge> Merges;
  std::vector<int> HiddenCols, HiddenRows;
  bool Footer = false;
  const String& Text(int C, int R) const { return Texts[static_cast<size_t>(R * Cols + C)]; }
};

// A model read from bytes: sizes, then per cell a count of pieces and the pieces, then merges,
// hidden columns and rows and the footer; missing bytes read as 0.
inline TModel ModelFrom(const uint8_t* Data, size_t Size) {
  size_t at = 0;
  auto next = [&]() -> int { return at < Size ? Data[at++] : 0; };
  TModel m;
  m.Cols = 1 + next() % 5;
  m.Rows = 1 + next() % 6;
  const std::vector<String>& pieces = Pieces();
  for (int i = 0; i < m.Cols * m.Rows; ++i) {
    String t;
    for (int n = next() % 5; n > 0; --n) t += pieces[static_cast<size_t>(next()) % pieces.size()];
    m.Texts.push_back(t);
  }
  const int flags = next();
  if (flags & 1) {
    TModel::TMerge g{next() % m.Cols, next() % m.Rows, 0, 0};
    g.Width = 1 + next() % (m.Cols - g.Col);
    g.Height = 1 + next() % (m.Rows - g.Row);
    if (g.Width * g.Height > 1) m.Merges.push_back(g);
  }
  // A row or column is hidden beside a merged area, not through it.
  auto crosses = [&](int Index, bool Col) {
    for (const TModel::TMerge& g : m.Merges)
      if (Col ? Index >= g.Col && Index < g.Col + g.Width : Index >= g.Row && Index < g.Row + g.Height) return true;
    return false;
  };
  if ((flags & 2) && m.Cols > 1)
    if (int c = next() % m.Cols; !crosses(c, true)) m.HiddenCols.push_back(c);
  if ((flags & 4) && m.Rows > 1)
    if (int r = next() % m.Rows; !crosses(r, false)) m.HiddenRows.push_back(r);
  m.Footer = flags & 8;
  return m;
}

// Builds the model in a grid without fixed cells; every column is saved, hidden ones too.
inline void Build(DEreDuzeroVaro& G, const TModel& M) {
  G.SetFixedRows(0);
  G.SetFixedCols(0);
  G.SetColCount(M.Cols);
  G.SetRowCount(M.Rows + (M.Footer ? 1 : 0));
  for (int r = 0; r < M.Rows; ++r)
    for (int c = 0; c < M.Cols; ++c) G.SetCells(c, r, M.Text(c, r));
  for (const TModel::TMerge& g : M.Merges) G.MergeCells(g.Col, g.Row, g.Width, g.Height);
  G.SetSaveHiddenCells(true);
  G.SetSaveFixedCells(false);
  if (M.Footer) {
    G.FloatingFooter()->SetVisible(true);
    G.SetCells(0, M.Rows, u"Total:");
  }
  for (int c : M.HiddenCols) G.HideColumn(c);
  for (int r : M.HiddenRows) G.HideRow(r);
}

// A grid that already holds cells (and more of them than any model), for reading into.
inline void Occupy(DEreDuzeroVaro& G) {
  G.SetFixedRows(0);
  G.SetFixedCols(0);
  G.SetColCount(7);
  G.SetRowCount(9);
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 7; ++c) G.SetCells(c, r, u"old" + IntToStr(c) + u"," + IntToStr(r));
  G.SetSaveFixedCells(false);
}

// A format: how a grid is saved and read, and what of a cell's text it carries.
struct TFormat {
  const char* Name;
  const char* File;
  std::function<void(DEreDuzeroVaro&, const String&)> Save, Load;
  std::function<String(const String&)> Carried;
  // Whether the reader sizes the grid to the saved table (else to the cells it fills or the
  // columns it had), the file holds hidden columns, the footer row as data, and the texts of
  // the cells a merged area covers.
  bool KeepsCounts, HiddenCols = true, FooterRow = false, CoveredCells = true;
  // Whether the reader takes the range the cells fill, without the empty rows and columns
  // before it.
  bool UsedRange = false;
};

// Characters XML 1.0 forbids: controls other than TAB, LF and CR.
inline String WithoutXmlForbidden(const String& S) {
  String out;
  for (Char c : S)
    if (c >= 0x20 || c == 9 || c == 10 || c == 13) out.push_back(c);
  return out;
}

// The text grid file (LfToo) writes a text that holds a CR or an LF, the stream one that holds
// a CR, with every CR as character 9, LF as 8 and #0 as 1; both read a text that holds an 8
// with 9, 8 and 1 as CR, LF and #0.
inline String LineCodes(const String& S, bool LfToo) {
  String out = S;
  if (S.find(u'\r') != String::npos || (LfToo && S.find(u'\n') != String::npos))
    for (Char& c : out) c = c == 13 ? 9 : c == 10 ? 8 : c == 0 ? 1 : c;
  if (out.find(Char(8)) != String::npos)
    for (Char& c : out) c = c == 9 ? 13 : c == 8 ? 10 : c == 1 ? 0 : c;
  return out;
}

// A spreadsheet's line break inside a cell, whatever it was, comes back as CR LF.
inline String SheetLines(const String& S) {
  String out;
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] != u'\r' && S[i] != u'\n') {
      out.push_back(S[i]);
      continue;
    }
    if (S[i] == u'\r' && i + 1 < S.size() && S[i + 1] == u'\n') ++i;
    out += u"\r\n";
  }
  return out;
}

inline std::vector<TFormat> Formats() {
  auto same = [](const String& S) { return S; };
  std::vector<TFormat> f;
  f.push_back({"text grid file", "g.txt", [](DEreDuzeroVaro& G, const String& N) { G.SaveToFile(N, true); },
               [](DEreDuzeroVaro& G, const String& N) { G.LoadFromFile(N); }, [](const String& S) { return LineCodes(S, true); },
               true});
  f.push_back({"text grid stream", "g.stream",
               [](DEreDuzeroVaro& G, const String& N) {
                 TMemoryStream m;
                 G.SaveToStream(&m);
                 m.SaveToFile(N);
               },
               [](DEreDuzeroVaro& G, const String& N) {
                 TMemoryStream m;
                 m.LoadFromFile(N);
                 m.SetPosition(0);
                 G.LoadFromStream(&m);
               },
               [](const String& S) { return LineCodes(S, false); }, true, false});
  // The cell stream holds the columns shown, the merged areas and every covered cell's own text.
  f.push_back({"cell stream", "g.cells", [](DEreDuzeroVaro& G, const String& N) { G.SaveToBinFile(N); },
               [](DEreDuzeroVaro& G, const String& N) { G.LoadFromBinFile(N); }, same, true, false});
  // Character 11 is the CSV file's line break inside a field.
  auto csv = [](const String& S) { return StringReplace(S, String(1, Char(11)), u"\r\n", {rfReplaceAll}); };
  for (Char d : {Char(0), Char(u';'), Char(u'\t'), Char(u'|'), Char(u'-')}) {
    static const char* names[] = {"CSV", "CSV ;", "CSV TAB", "CSV |", "CSV -"};
    const char* name = names[d == 0 ? 0 : d == u';' ? 1 : d == u'\t' ? 2 : d == u'|' ? 3 : 4];
    f.push_back({name, "g.csv",
                 [d](DEreDuzeroVaro& G, const String& N) {
                   G.SetDelimiter(d);
                   G.SaveToCSV(N, true);
                   G.SetDelimiter(0);
                 },
                 [](DEreDuzeroVaro& G, const String& N) {
                   G.SetDelimiter(0);
                   G.LoadFromCSV(N);
                 },
                 csv, false});
  }
  f.push_back({"XML", "g.xml", [](DEreDuzeroVaro& G, const String& N) { G.SaveToXML(N, u"list", u"record", nullptr, true); },
               [](DEreDuzeroVaro& G, const String& N) { G.LoadFromXML(N); },
               // QuoteEmptyCells writes an empty cell as two double quotes, so such a text reads back empty.
               [](const String& S) {
                 const String t = WithoutXmlForbidden(S);
                 return t == u"\"\"" ? String() : t;
               },
               false, true, false, false});
  f.push_back({"xlsx", "g.xlsx", [](DEreDuzeroVaro& G, const String& N) { G.SaveToXLS(N); },
               [](DEreDuzeroVaro& G, const String& N) { G.LoadFromXLS(N); }, same, false, false, true, true, true});
  f.push_back({"ods", "g.ods", [](DEreDuzeroVaro& G, const String& N) { G.SaveToXLS(N); },
               [](DEreDuzeroVaro& G, const String& N) { G.LoadFromXLS(N); },
               [](const String& S) { return WithoutXmlForbidden(SheetLines(S)); }, false, false, true, true, true});
  return f;
}

// What reading the model's file back must give: the rows shown (no format saves a hidden row
// or the footer), every column in its stored order, shown as the format carries it.
inline std::vector<std::vector<String>> Expected(const TModel& M, const TFormat& F) {
  auto in = [](const std::vector<int>& L, int V) { return std::find(L.begin(), L.end(), V) != L.end(); };
  auto covered = [&](int C, int R) {
    for (const TModel::TMerge& g : M.Merges)
      if (C >= g.Col && C < g.Col + g.Width && R >= g.Row && R < g.Row + g.Height && (C != g.Col || R != g.Row)) return true;
    return false;
  };
  std::vector<std::vector<String>> rows;
  for (int r = 0; r < M.Rows; ++r) {
    if (in(M.HiddenRows, r)) continue;
    std::vector<String>& row = rows.emplace_back();
    for (int c = 0; c < M.Cols; ++c)
      if (F.HiddenCols || !in(M.HiddenCols, c)) row.push_back(!F.CoveredCells && covered(c, r) ? String() : F.Carried(M.Text(c, r)));
  }
  if (F.FooterRow && M.Footer) {
    rows.emplace_back(rows.empty() ? size_t(1) : rows[0].size(), String());
    if (F.HiddenCols || !in(M.HiddenCols, 0)) rows.back()[0] = u"Total:";
  }
  if (F.UsedRange) {
    auto emptyRow = [](const std::vector<String>& R) { return std::all_of(R.begin(), R.end(), [](const String& T) { return T.empty(); }); };
    while (!rows.empty() && emptyRow(rows.front())) rows.erase(rows.begin());
    auto emptyCol = [&] { return std::all_of(rows.begin(), rows.end(), [](const std::vector<String>& R) { return R.empty() || R[0].empty(); }); };
    while (!rows.empty() && !rows[0].empty() && emptyCol())
      for (std::vector<String>& r : rows) r.erase(r.begin());
  }
  return rows;
}

inline std::string Show(const String& S) {
  std::string out;
  for (Char c : S) {
    if (c >= 0x20 && c < 0x7F && c != u'\\') out.push_back(static_cast<char>(c));
    else out += "\\u" + std::to_string(static_cast<int>(c));
  }
  return out;
}

// The differences between a grid read back and what it must hold; empty when it holds it.
inline std::vector<std::string> Compare(DEreDuzeroVaro& G, const std::vector<std::vector<String>>& Rows, int Cols,
                                        bool KeepsCounts, const std::string& What) {
  std::vector<std::string> out;
  const int rows = static_cast<int>(Rows.size());
  if (KeepsCounts && (G.RowCount() != std::max(rows, 1) || G.ColCount() != Cols))
    out.push_back(What + ": " + std::to_string(G.ColCount()) + " x " + std::to_string(G.RowCount()) + " cells, not " +
                  std::to_string(Cols) + " x " + std::to_string(rows));
  for (int r = 0; r < std::max(rows, G.RowCount()); ++r)
    for (int c = 0; c < std::max(Cols, G.ColCount()); ++c) {
      const String want = r < rows && c < Cols ? Rows[static_cast<size_t>(r)][static_cast<size_t>(c)] : String();
      // Each cell's own text: a covered cell of an area read back merged holds its own.
      const String got = r < G.RowCount() && c < G.ColCount() ? G.GridCells(c, r) : String();
      if (got != want) out.push_back(What + ": cell " + std::to_string(c) + "," + std::to_string(r) + " is \"" + Show(got) +
                                     "\", not \"" + Show(want) + "\"");
    }
  return out;
}

// Saves the model in every format (or those whose names begin with Only) into Folder (a path
// ending in "/") and reads each file back into a new grid and into one that holds cells; the
// differences found.
inline std::vector<std::string> Mismatches(const TModel& M, const std::string& Folder, const std::string& Only = "") {
  std::vector<std::string> out;
  for (const TFormat& f : Formats()) {
    if (std::string(f.Name).rfind(Only, 0) != 0) continue;
    const String file = UTF8ToString(Folder + f.File);
    const auto expected = Expected(M, f);
    {
      auto g = std::make_unique<DEreDuzeroVaro>(nullptr);
      Build(*g, M);
      f.Save(*g, file);
    }
    for (bool occupied : {false, true}) {
      auto g = std::make_unique<DEreDuzeroVaro>(nullptr);
      if (occupied) Occupy(*g);
      f.Load(*g, file);
      const std::string what = std::string(f.Name) + (occupied ? " into a grid holding cells" : "");
      const int cols = expected.empty() ? M.Cols : static_cast<int>(expected[0].size());
      for (std::string& d : Compare(*g, expected, cols, f.KeepsCounts && !occupied, what)) out.push_back(std::move(d));
    }
  }
  return out;
}

}  // namespace roundtrip
