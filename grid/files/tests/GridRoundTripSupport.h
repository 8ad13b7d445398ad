#pragma once
// Round trips of the grid's files: a grid built from a few bytes (texts with delimiters, quotes,
// line breaks, control characters, entities, CJK and emoji; merged areas, hidden rows and
// columns, a footer) is saved in each format, in the state the bytes choose (fixed cells saved or
// not, rows hidden by hand, by a filter or under a contracted node, a highlight on, grouped), and
// read back into a new grid, into one that already holds cells, and into such a grid with a
// footer shown (floating, or fixed rows), and every cell is compared; the footer stays under the
// file's rows with its totals. The saved grid gives back every cell once its rows are shown and
// its highlight and grouping are taken off. What a format cannot carry (the README lists it,
// format by format) is left out of the comparison; the formats that are written only must not
// hold the footer. A highlight is the grid's look only: every save, copy, calculation, filter,
// group, sort, find and replace gives what it gives a twin grid that never had one, and taken
// off in the grid's state the grid paints as that twin does. The clipboard is one more way through: the grid's
// copy of all it shows, pasted at the selection of the target grid as the grid's text, as its
// cell format, or as text another program puts there (rows ended by LF, CR or CR LF); a paste
// writes the block over the cells there and leaves the others, passes over read-only cells and
// leaves a merged area merged. A database is the last way: the model's table written into an
// SQLite file by the test and read back as a table and as a query. The grid's tests run it over
// a fixed table of grids, the fuzz targets fuzz_roundtrip_<family> over any bytes.
//
// Each way in detail. A round trip reads the grid back into a new grid, one holding cells and one
// under a floating or fixed footer, comparing every cell and the footer's count of the rows read.
// With a highlight on, each save (but a workbook's, whose zip records its time) and copy must give
// the bytes a twin grid without it gives, and so must calculations and the footer, a filter,
// grouping, a sort, find and replace (fuzz_roundtrip_highlight runs those checks alone).
//
// The clipboard's paste must write the block (each cell's own text, hidden rows and columns and
// the footer left out, a cell's CR LF as LF) over the cells from the selection, grow the rows
// above a footer that keeps its texts, and leave every other cell, also where the paste's region
// holds read-only cells (they keep their texts), a merged area (it stays merged and shows the
// value pasted at its base; the fields on its covered cells are their own texts) or, with the
// smart clipboard, a selection whose read-only top-left cell takes none of the one value that
// fills the others; the text other programs put there has every row ended by LF, CR or CR LF, the
// last one too.
//
// The database way writes the model's table into an SQLite file itself (sqlite3's C API; its first
// row the field names, the others records) and reads it with LoadFromMDBTable and with
// LoadFromMDBSQL (a query naming the fields as the model does) into each target grid: the field
// names in a header row, the records below, a table of no record giving no data row, and nothing
// of the old table left or back when the grid grows. fuzz_roundtrip_written checks that the
// written-only formats (HTML, aligned and fixed-width text) do not hold the footer.

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "controls/VevAzez.h"
#include "grid/AdvGrid.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"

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

// How the saved grid's rows are hidden: by hand, by a filter, or under a contracted node.
enum class THideBy { Hand, Filter, Node };

// A grid to build: texts by real column and row, then merged areas, hidden columns and rows
// (by real index) and a footer row under the data; then the state it is saved in.
struct TModel {
  int Cols = 1, Rows = 1;
  std::vector<String> Texts;
  struct TMerge {
    int Col, Row, Width, Height;
  };
  std::vector<TMerge> Merges;
  std::vector<int> HiddenCols, HiddenRows;
  bool Footer = false;
  // Saved with SaveFixedCells on.
  bool SaveFixed = false;
  // The rows HiddenRows names are hidden by hand; a filter keeps the rows whose FilterCol holds
  // an "a", a node at NodeRow spans NodeSpan rows and is contracted (the grid tells which rows
  // that hides).
  THideBy HideBy = THideBy::Hand;
  int FilterCol = 0, NodeRow = 0, NodeSpan = 0;
  // The piece highlighted in the whole grid while it is saved, none when empty.
  String Highlight;
  // The column the grid is grouped by while it is saved, -1 for none.
  int GroupCol = -1;
  const String& Text(int C, int R) const { return Texts[static_cast<size_t>(R * Cols + C)]; }
};

// A filter on FilterCol keeps the rows holding an "a" there: the first row does, so that a row
// shows (a file of no rows is no table).
inline void KeepFirstRow(TModel& M) { M.Texts[static_cast<size_t>(M.FilterCol)] += u"a"; }

// A model read from bytes: sizes, then per cell a count of pieces and the pieces, then merges,
// hidden columns and rows and the footer, then the state it is saved in; missing bytes read as 0.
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
  const int state = next();
  m.SaveFixed = state & 1;
  if (state & 2) m.Highlight = pieces[static_cast<size_t>(next()) % pieces.size()];
  // Rows hidden by a filter or a node, and grouping, are tried on grids without merged areas.
  const int hide = (state >> 2) & 3;
  if ((hide == 1 || hide == 2) && m.Merges.empty()) {
    m.HiddenRows.clear();
    m.HideBy = hide == 1 ? THideBy::Filter : THideBy::Node;
    m.FilterCol = next() % m.Cols;
    if (m.HideBy == THideBy::Filter) KeepFirstRow(m);
    m.NodeRow = next() % m.Rows;
    m.NodeSpan = m.Rows - m.NodeRow >= 2 ? 2 + next() % (m.Rows - m.NodeRow - 1) : 0;
  }
  if ((state & 16) && m.Cols > 1 && m.Merges.empty() && m.HiddenCols.empty() && m.HideBy == THideBy::Hand) {
    m.HiddenRows.clear();
    // Column 0 holds the group's node rows: a grid is grouped by another.
    m.GroupCol = 1 + next() % (m.Cols - 1);
  }
  return m;
}

// Builds the model in a grid without fixed cells; every column is saved, hidden ones too. The
// footer row shows a label; the grid is put in the model's state last.
inline void Build(DEreDuzeroVaro& G, const TModel& M) {
  G.SetFixedRows(0);
  G.SetFixedCols(0);
  G.SetColCount(M.Cols);
  G.SetRowCount(M.Rows + (M.Footer ? 1 : 0));
  for (int r = 0; r < M.Rows; ++r)
    for (int c = 0; c < M.Cols; ++c) G.SetCells(c, r, M.Text(c, r));
  for (const TModel::TMerge& g : M.Merges) G.MergeCells(g.Col, g.Row, g.Width, g.Height);
  G.SetSaveHiddenCells(true);
  G.SetSaveFixedCells(M.SaveFixed);
  if (M.Footer) {
    G.FloatingFooter()->SetVisible(true);
    G.SetCells(0, M.Rows, u"Total:");
  }
  for (int c : M.HiddenCols) G.HideColumn(c);
  switch (M.HideBy) {
    case THideBy::Hand:
      for (int r : M.HiddenRows) G.HideRow(r);
      break;
    case THideBy::Filter: {
      // The first row holds an "a" there (see KeepFirstRow), so that the filter shows a row.
      TFilterData* f = G.Filter()->Add();
      f->SetColumn(static_cast<int16_t>(M.FilterCol));
      f->SetCondition(u"*a*");
      G.SetFilterActive(true);
      break;
    }
    case THideBy::Node:
      if (M.NodeSpan > 0) {
        G.AddNode(M.NodeRow, M.NodeSpan);
        G.ContractNode(M.NodeRow);
      }
      break;
  }
  if (M.GroupCol >= 0) G.Group(M.GroupCol);
  if (!M.Highlight.empty()) G.HilightInGrid(false, false, M.Highlight);
}

// The rows of the model the built grid hides, by real index.
inline std::vector<int> HiddenRowsOf(DEreDuzeroVaro& G, const TModel& M) {
  std::vector<int> out;
  for (int r = 0; r < M.Rows; ++r)
    if (G.IsHiddenRow(r)) out.push_back(r);
  return out;
}

// Takes the state off the saved grid (the highlight, grouping, the hidden rows); the
// differences between its cells and the model's.
inline std::vector<std::string> Restored(DEreDuzeroVaro& G, const TModel& M) {
  if (!M.Highlight.empty()) G.UnHilightInGrid(false);
  if (M.GroupCol >= 0) G.UnGroup();
  switch (M.HideBy) {
    case THideBy::Hand: G.UnHideRowsAll(); break;
    case THideBy::Filter: G.RemoveAllFilters(); break;
    case THideBy::Node: G.ExpandAll(); break;
  }
  G.UnHideColumnsAll();
  std::vector<std::string> out;
  std::vector<std::vector<String>> want, got;
  for (int r = 0; r < M.Rows; ++r) {
    std::vector<String>& w = want.emplace_back();
    std::vector<String>& g = got.emplace_back();
    for (int c = 0; c < M.Cols; ++c) {
      w.push_back(M.Text(c, r));
      g.push_back(r < G.RowCount() && c < G.ColCount() ? G.GridCells(c, r) : String());
    }
  }
  // Grouping sorts the rows: they come back in the order of the sort.
  if (M.GroupCol >= 0) {
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
  }
  if (G.RowCount() != M.Rows + (M.Footer ? 1 : 0) || G.ColCount() != M.Cols)
    out.push_back("saved grid: " + std::to_string(G.ColCount()) + " x " + std::to_string(G.RowCount()) + " cells afterwards");
  for (size_t r = 0; r < want.size(); ++r)
    for (size_t c = 0; c < want[r].size(); ++c)
      if (got[r][c] != want[r][c])
        out.push_back("saved grid: cell " + std::to_string(c) + "," + std::to_string(r) + " changed by the save or its state");
  return out;
}

// The grid a file is read into: a new one, one that already holds cells (and more of them than
// any model), and such a grid with a footer under its rows: the floating footer's row, counting
// the rows above it, or a fixed footer row.
enum class TTarget { New, Occupied, FloatingFooter, FixedFooter };

inline const char* TargetName(TTarget T) {
  static const char* names[] = {"", " into a grid holding cells", " into a grid holding cells under a floating footer",
                                " into a grid holding cells over a fixed footer row"};
  return names[static_cast<int>(T)];
}

inline void Occupy(DEreDuzeroVaro& G, TTarget T) {
  if (T == TTarget::New) return;
  G.SetFixedRows(0);
  G.SetFixedCols(0);
  G.SetColCount(7);
  G.SetRowCount(9);
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 7; ++c) G.SetCells(c, r, u"old" + IntToStr(c) + u"," + IntToStr(r));
  G.SetSaveFixedCells(false);
  if (T == TTarget::FloatingFooter) {
    G.FloatingFooter()->SetVisible(true);
    G.FloatingFooter()->SetColumnCalc(0, acCOUNT);
  } else if (T == TTarget::FixedFooter) {
    G.SetFixedFooters(1);
  }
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
  // A paste: the block lands at the target's selection over the cells it holds, and grows the
  // grid where it needs to; the clipboard holds no text for a block of one empty cell when
  // EmptyIsNoText, and the paste then changes nothing.
  bool Pastes = false, EmptyIsNoText = false;
  // Whether the format carries the merged areas (the cell format of the clipboard).
  bool Areas = false;
  // A text the save refuses to write (it raises, naming the cell); none when empty.
  std::function<bool(const String&)> Refuses = nullptr;
};

// Characters XML 1.0 forbids: controls other than TAB, LF and CR.
inline String WithoutXmlForbidden(const String& S) {
  String out;
  for (Char c : S)
    if (c >= 0x20 || c == 9 || c == 10 || c == 13) out.push_back(c);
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
               [](DEreDuzeroVaro& G, const String& N) { G.LoadFromFile(N); }, same, true});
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
               same, true, false});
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
               [](const String& S) { return S == u"\"\"" ? String() : S; }, false, true, false, false});
  // A character XML 1.0 cannot hold refuses the save.
  f.back().Refuses = [](const String& S) { return WithoutXmlForbidden(S) != S; };
  f.push_back({"xlsx", "g.xlsx", [](DEreDuzeroVaro& G, const String& N) { G.SaveToXLS(N); },
               [](DEreDuzeroVaro& G, const String& N) { G.LoadFromXLS(N); }, same, false, false, true, true, true});
  f.push_back({"ods", "g.ods", [](DEreDuzeroVaro& G, const String& N) { G.SaveToXLS(N); },
               [](DEreDuzeroVaro& G, const String& N) { G.LoadFromXLS(N); },
               [](const String& S) { return WithoutXmlForbidden(SheetLines(S)); }, false, false, true, true, true});
  return f;
}

// The grid's copied text as another program puts it on the clipboard: every row ended by Eol,
// the last one too; line breaks inside a quoted field (it begins with a quote; two quotes stand
// for one inside) stay as they were.
inline String OtherProgramText(const String& S, const String& Eol) {
  String out;
  bool fieldStart = true, ended = false;
  for (size_t i = 0; i < S.size(); ++i) {
    const Char c = S[i];
    ended = false;
    if (fieldStart && c == u'"') {
      out.push_back(c);
      for (++i; i < S.size(); ++i) {
        out.push_back(S[i]);
        if (S[i] != u'"') continue;
        if (i + 1 < S.size() && S[i + 1] == u'"') out.push_back(S[++i]);
        else break;
      }
      fieldStart = false;
    } else if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < S.size() && S[i + 1] == u'\n') ++i;
      out += Eol;
      fieldStart = ended = true;
    } else {
      out.push_back(c);
      fieldStart = c == u'\t';
    }
  }
  if (!ended) out += Eol;
  return out;
}

// The clipboard's ways through. Every one carries the rows and columns the grid shows (hidden
// ones stay out, as do the footer rows), a grouped grid's rows as it
// shows them, and each cell's own text, a cell a merged area covers too; the cell format also
// carries the areas. The text form writes a packed wide text (it begins with "|\") unpacked, as
// the grid shows it, and a cell's CR LF pairs as LF, the line break other programs take inside a
// cell; any other text, TABs, quotes and lone CRs included, comes back as it was.
inline std::vector<TFormat> ClipboardFormats() {
  auto paste = [](bool Cells) {
    return [Cells](DEreDuzeroVaro& G, const String&) {
      G.SetOptions(G.Options() + goEditing);
      G.Navigation()->SetAllowFmtClipboard(Cells);
      G.PasteSelectionFromClipboard();
    };
  };
  auto copy = [](DEreDuzeroVaro& G, bool Cells) {
    G.Navigation()->SetAllowFmtClipboard(Cells);
    G.CopyToClipBoard();
  };
  auto text = [](const String& S) {
    const String t = S.compare(0, 2, u"|\\") == 0 ? UnpackWideText(S) : S;
    return StringReplace(t, u"\r\n", u"\n", {rfReplaceAll});
  };
  std::vector<TFormat> f;
  f.push_back({"clipboard text", "", [copy](DEreDuzeroVaro& G, const String&) { copy(G, false); }, paste(false), text, true,
               false});
  f.back().EmptyIsNoText = true;
  f.push_back({"clipboard cells", "", [copy](DEreDuzeroVaro& G, const String&) { copy(G, true); }, paste(true),
               [](const String& S) { return S; }, true, false});
  f.back().Areas = true;
  for (const char* eol : {"\n", "\r", "\r\n"}) {
    static const char* names[] = {"clipboard text, LF", "clipboard text, CR", "clipboard text, CR LF"};
    const String e = UTF8ToString(eol);
    f.push_back({names[e == u"\n" ? 0 : e == u"\r" ? 1 : 2], "",
                 [copy, e](DEreDuzeroVaro& G, const String&) {
                   copy(G, false);
                   Clipboard()->SetAsText(OtherProgramText(Clipboard()->AsText(), e));
                 },
                 paste(false), text, true, false});
  }
  for (TFormat& p : f) p.Pastes = true;
  return f;
}

// The formats that are written only (no reader): their files must not hold the footer row.
// They are written as Unicode, which holds every text.
inline std::vector<TFormat> WrittenFormats() {
  std::vector<TFormat> f;
  f.push_back({"written HTML", "g.html", [](DEreDuzeroVaro& G, const String& N) { G.SaveToHTML(N); }, nullptr, nullptr, false});
  f.push_back({"written aligned text", "g.txt", [](DEreDuzeroVaro& G, const String& N) { G.SaveToASCII(N, true); }, nullptr,
               nullptr, false});
  f.push_back({"written fixed-width text", "g.prn",
               [](DEreDuzeroVaro& G, const String& N) {
                 TIntList widths(0, 0);
                 G.SaveToFixed(N, &widths, true);
               },
               nullptr, nullptr, false});
  return f;
}

inline std::string Show(const String& S) {
  std::string out;
  for (Char c : S) {
    if (c >= 0x20 && c < 0x7F && c != u'\\') out.push_back(static_cast<char>(c));
    else out += "\\u" + std::to_string(static_cast<int>(c));
  }
  return out;
}

// The rows the saved grid shows (no format saves a hidden row or the footer), every column in
// its stored order: from the model, or, for a grouped grid, as the grid shows them (its group
// header rows, without the grouped column), once Saved is built.
inline std::vector<std::vector<String>> ShownRows(const TModel& M, DEreDuzeroVaro& Saved, const TFormat& F) {
  auto in = [](const std::vector<int>& L, int V) { return std::find(L.begin(), L.end(), V) != L.end(); };
  std::vector<std::vector<String>> rows;
  if (M.GroupCol >= 0) {
    // The grouped rows as the grid made them.
    for (int r = 0; r < Saved.RowCount() - Saved.FixedFooters(); ++r) {
      std::vector<String>& row = rows.emplace_back();
      for (int c = 0; c < Saved.ColCount(); ++c)
        row.push_back(!F.CoveredCells && !Saved.IsBaseCell(c, r) ? String() : F.Carried(Saved.GridCells(c, r)));
    }
    return rows;
  }
  auto covered = [&](int C, int R) {
    for (const TModel::TMerge& g : M.Merges)
      if (C >= g.Col && C < g.Col + g.Width && R >= g.Row && R < g.Row + g.Height && (C != g.Col || R != g.Row)) return true;
    return false;
  };
  const std::vector<int> hidden = HiddenRowsOf(Saved, M);
  for (int r = 0; r < M.Rows; ++r) {
    if (in(hidden, r)) continue;
    std::vector<String>& row = rows.emplace_back();
    for (int c = 0; c < M.Cols; ++c)
      if (F.HiddenCols || !in(M.HiddenCols, c)) row.push_back(!F.CoveredCells && covered(c, r) ? String() : F.Carried(M.Text(c, r)));
  }
  return rows;
}

// The model's merged areas where they stand in the block a copy carries: hidden rows and
// columns left out (none passes through an area).
inline std::vector<TModel::TMerge> BlockAreas(const TModel& M, DEreDuzeroVaro& Saved) {
  std::vector<TModel::TMerge> out;
  const std::vector<int> hidden = HiddenRowsOf(Saved, M);
  for (TModel::TMerge g : M.Merges) {
    g.Col -= static_cast<int>(std::count_if(M.HiddenCols.begin(), M.HiddenCols.end(), [&](int C) { return C < g.Col; }));
    g.Row -= static_cast<int>(std::count_if(hidden.begin(), hidden.end(), [&](int R) { return R < g.Row; }));
    out.push_back(g);
  }
  return out;
}

// What reading the file back must give: the rows shown, the footer row where the format
// saves it (as a data row of a grid that shows no footer: one that does leaves it out), from
// the first used row and column where the format reads from there.
inline std::vector<std::vector<String>> Expected(const TModel& M, DEreDuzeroVaro& Saved, const TFormat& F, bool FooterShown = false) {
  auto in = [](const std::vector<int>& L, int V) { return std::find(L.begin(), L.end(), V) != L.end(); };
  std::vector<std::vector<String>> rows = ShownRows(M, Saved, F);
  if (F.FooterRow && M.Footer && !FooterShown) {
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

// The differences between a grid read back and what it must hold; empty when it holds it. The
// rows above its footer rows are compared; a floating footer's row counts them.
inline std::vector<std::string> Compare(DEreDuzeroVaro& G, const std::vector<std::vector<String>>& Rows, int Cols,
                                        bool KeepsCounts, const std::string& What) {
  std::vector<std::string> out;
  const int rows = static_cast<int>(Rows.size());
  const int footers = G.FixedFooters(), data = G.RowCount() - footers;
  if (KeepsCounts && (data != std::max(rows, 1) || G.ColCount() != Cols))
    out.push_back(What + ": " + std::to_string(G.ColCount()) + " x " + std::to_string(data) + " cells, not " +
                  std::to_string(Cols) + " x " + std::to_string(rows));
  for (int r = 0; r < std::max(rows, data); ++r)
    for (int c = 0; c < std::max(Cols, G.ColCount()); ++c) {
      const String want = r < rows && c < Cols ? Rows[static_cast<size_t>(r)][static_cast<size_t>(c)] : String();
      // Each cell's own text: a covered cell of an area read back merged holds its own.
      const String got = r < data && c < G.ColCount() ? G.GridCells(c, r) : String();
      if (got != want) out.push_back(What + ": cell " + std::to_string(c) + "," + std::to_string(r) + " is \"" + Show(got) +
                                     "\", not \"" + Show(want) + "\"");
    }
  if (G.FloatingFooter()->Visible() && footers == 1) {
    const String count = G.Cells(0, G.RowCount() - 1), want = IntToStr(data);
    if (count != want) out.push_back(What + ": the footer counts \"" + Show(count) + "\", not " + Show(want) + " rows");
  }
  return out;
}

// How a grid that holds cells is set up for a paste at its cell (1, 1): as it is; with
// read-only cells in the paste's region; with a merged area inside the region; or, with the
// smart clipboard, a selection of 2 x 3 cells whose read-only top-left cell takes no paste,
// filled with a block of one value.
struct TPasteSetup {
  const char* Name = "";
  std::vector<TPoint> ReadOnly;
  std::optional<TModel::TMerge> Area;
  bool Fill = false;
  // The selection pasted at; none keeps the grid's own.
  std::optional<TGridRect> Selected;
};

inline std::vector<TPasteSetup> PasteSetups() {
  const TGridRect at{1, 1, 1, 1};
  std::vector<TPasteSetup> s(1);
  s.push_back({", past read-only cells", {TPoint{2, 1}, TPoint{1, 2}}, std::nullopt, false, at});
  s.push_back({", over a merged area", {}, TModel::TMerge{2, 1, 2, 2}, false, at});
  s.push_back({", one value filling a selection from a read-only cell", {TPoint{1, 1}}, std::nullopt, true, TGridRect{1, 1, 2, 3}});
  return s;
}

inline void Prepare(DEreDuzeroVaro& G, const TPasteSetup& S) {
  for (const TPoint& p : S.ReadOnly) G.SetReadOnly(p.X, p.Y, true);
  if (S.Area) G.MergeCells(S.Area->Col, S.Area->Row, S.Area->Width, S.Area->Height);
  G.Navigation()->SetAllowSmartClipboard(S.Fill);
  if (S.Selected) G.SetSelection(*S.Selected);
}

// The differences between a grid after a paste and what it held before with the block written
// over it from its selection's top-left cell, grown to hold it above its footer rows, whose
// texts (a fixed footer's) stay. A read-only cell keeps its text; a field that lands on a cell
// a merged area covers is that cell's own text, the area staying merged and showing the text
// of its base; one value fills a selection's cells but the read-only ones.
struct TPasteCheck {
  std::vector<std::vector<String>> Want, Footer;
  int Cols = 0;
  // The target's area that stays merged: not when a block's own areas (BlockAreas, where
  // they land) cut it.
  std::optional<TModel::TMerge> Area;
  TPasteCheck(DEreDuzeroVaro& G, const std::vector<std::vector<String>>& Block, bool NoText, const TPasteSetup& S = {},
              const std::vector<TModel::TMerge>& BlockAreas = {}) {
    const int footers = G.FixedFooters(), data = G.RowCount() - footers;
    for (int r = 0; r < G.RowCount(); ++r) {
      std::vector<String>& row = (r < data ? Want : Footer).emplace_back();
      for (int c = 0; c < G.ColCount(); ++c) row.push_back(G.GridCells(c, r));
    }
    Cols = G.ColCount();
    Area = S.Area;
    if (NoText) return;
    const TGridRect s = G.Selection();
    auto locked = [&S](int C, int R) {
      return std::any_of(S.ReadOnly.begin(), S.ReadOnly.end(), [&](const TPoint& P) { return P.X == C && P.Y == R; });
    };
    const int height = static_cast<int>(Block.size()), width = Block.empty() ? 0 : static_cast<int>(Block[0].size());
    if (S.Fill) {
      for (int r = s.Top; r <= s.Bottom; ++r)
        for (int c = s.Left; c <= s.Right; ++c)
          if (!locked(c, r)) Want[static_cast<size_t>(r)][static_cast<size_t>(c)] = Block[0][0];
      return;
    }
    Cols = std::max(Cols, s.Left + width);
    while (static_cast<int>(Want.size()) < s.Top + height) Want.emplace_back();
    for (std::vector<String>& row : Want) row.resize(static_cast<size_t>(Cols));
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < width; ++c)
        if (!locked(s.Left + c, s.Top + r))
          Want[static_cast<size_t>(s.Top + r)][static_cast<size_t>(s.Left + c)] = Block[static_cast<size_t>(r)][static_cast<size_t>(c)];
    for (const TModel::TMerge& b : BlockAreas)
      if (Area && s.Left + b.Col < Area->Col + Area->Width && Area->Col < s.Left + b.Col + b.Width &&
          s.Top + b.Row < Area->Row + Area->Height && Area->Row < s.Top + b.Row + b.Height)
        Area.reset();
  }
  std::vector<std::string> Mismatches(DEreDuzeroVaro& G, const std::string& What) const;
};

// Whether the bytes of a file hold the text, as UTF-8 or UTF-16LE.
inline bool FileHolds(const std::string& Bytes, const std::string& Ascii) {
  std::string wide;
  for (char c : Ascii) wide += std::string{c, '\0'};
  return Bytes.find(Ascii) != std::string::npos || Bytes.find(wide) != std::string::npos;
}

inline std::string ReadBytes(const std::string& Path) {
  std::string out;
  if (FILE* f = std::fopen(Path.c_str(), "rb")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

// The differences between what two grids hold (their counts and every stored cell, a hidden
// row's too) and, with Painted, the text each shown cell is painted with.
inline std::vector<std::string> Differences(DEreDuzeroVaro& A, DEreDuzeroVaro& B, const std::string& What, bool Painted) {
  std::vector<std::string> out;
  if (A.ColCount() != B.ColCount() || A.RowCount() != B.RowCount() || A.NumHiddenRows() != B.NumHiddenRows())
    return {What + ": " + std::to_string(A.ColCount()) + " x " + std::to_string(A.RowCount()) + " cells, " +
            std::to_string(A.NumHiddenRows()) + " hidden rows, not " + std::to_string(B.ColCount()) + " x " +
            std::to_string(B.RowCount()) + ", " + std::to_string(B.NumHiddenRows())};
  const int cols = A.ColCount() + A.NumHiddenColumns();
  for (int r = 0; r < A.RowCount() + A.NumHiddenRows(); ++r)
    for (int c = 0; c < cols; ++c)
      if (A.AllCells(c, r) != B.AllCells(c, r))
        out.push_back(What + ": stored cell " + std::to_string(c) + "," + std::to_string(r) + " is \"" + Show(A.AllCells(c, r)) +
                      "\", not \"" + Show(B.AllCells(c, r)) + "\"");
  for (int r = 0; r < A.RowCount() && Painted; ++r)
    for (int c = 0; c < cols; ++c)
      if (!A.IsHiddenColumn(c) && A.HilightedCells(c, r) != B.HilightedCells(c, r))
        out.push_back(What + ": cell " + std::to_string(c) + "," + std::to_string(r) + " is painted \"" +
                      Show(A.HilightedCells(c, r)) + "\", not \"" + Show(B.HilightedCells(c, r)) + "\"");
  return out;
}

// A grid with the model's highlight on against its twin without one: each of the grid's readers
// (saves, copies, calculations and the footer, a filter, grouping, a sort, find and replace) in
// the model's state gives the twin's result, and the highlight taken off there (and the state
// after it) leaves a grid that holds and paints what the twin does.
inline std::vector<std::string> HighlightMismatches(const TModel& M, const std::string& Folder, const std::string& Only) {
  std::vector<std::string> out;
  TModel plain = M;
  plain.Highlight.clear();
  // Runs Do on the grid and its twin, each built afresh, and compares what it answers and
  // what the grids hold afterwards (a raised error is an answer too).
  auto compare = [&](const std::string& What, const std::function<std::string(DEreDuzeroVaro&)>& Do, bool Off = false) {
    if (std::string(What).rfind(Only, 0) != 0 && std::string("highlight").rfind(Only, 0) != 0) return;
    auto g = std::make_unique<DEreDuzeroVaro>(nullptr), twin = std::make_unique<DEreDuzeroVaro>(nullptr);
    Build(*g, M);
    Build(*twin, plain);
    auto run = [&](DEreDuzeroVaro& G) {
      try {
        return Do(G);
      } catch (const Exception& e) {
        return "raised " + StringToUTF8(e.Message());
      }
    };
    const std::string got = run(*g), want = run(*twin);
    if (got != want) {
      // Where the answers part, printable.
      size_t at = 0;
      while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
      auto near = [at](const std::string& S) {
        std::string out;
        for (size_t i = at > 20 ? at - 20 : 0; i < S.size() && i < at + 40; ++i)
          out += S[i] >= 0x20 && S[i] < 0x7F ? std::string(1, S[i]) : "\\x" + std::to_string(static_cast<unsigned char>(S[i]));
        return out;
      };
      out.push_back("highlighted, " + What + ": from byte " + std::to_string(at) + " \"" + near(got) + "\", not \"" +
                    near(want) + "\"");
    }
    for (std::string& d : Differences(*g, *twin, "highlighted, after " + What, Off)) out.push_back(std::move(d));
  };
  std::vector<TFormat> saves = Formats();
  for (TFormat& f : WrittenFormats()) saves.push_back(std::move(f));
  for (const TFormat& f : saves) {
    // A workbook's zip records when it was written: its cells are compared as read back.
    const std::string file = f.File;
    if (file.ends_with(".xlsx") || file.ends_with(".ods")) continue;
    compare(f.Name, [&](DEreDuzeroVaro& G) {
      f.Save(G, UTF8ToString(Folder + f.File));
      std::string bytes = ReadBytes(Folder + f.File);
      // A whole grid's cell stream holds the grid's own ID, drawn at random when the grid was
      // made (its twin has another), written as the shortest integer that holds it: 1, 2 or 4
      // bytes after the type byte 2, 3 or 4.
      if (const size_t id = bytes.find(std::string("\x02ID", 3)); file.ends_with(".cells") && id != std::string::npos &&
                                                                   id + 3 < bytes.size()) {
        const char type = bytes[id + 3];
        const size_t size = type == '\x02' ? 1 : type == '\x03' ? 2 : type == '\x04' ? 4 : 0;
        if (size > 0) bytes.replace(id + 3, std::min(size + 1, bytes.size() - id - 3), std::string("\x04\0\0\0\0", 5));
      }
      return bytes;
    });
  }
  for (bool cells : {false, true})
    compare(cells ? "clipboard cells" : "clipboard text", [cells](DEreDuzeroVaro& G) {
      G.Navigation()->SetAllowFmtClipboard(cells);
      G.CopyToClipBoard();
      return StringToUTF8(Clipboard()->AsText());
    });
  auto number = [](double V) { return StringToUTF8(FloatToStr(V)); };
  compare("calculations", [&](DEreDuzeroVaro& G) {
    std::string got;
    const int last = G.RowCount() - 1 - G.FixedFooters() - (M.Footer ? 1 : 0);
    for (int c = 0; c < G.ColCount(); ++c)
      got += number(G.ColumnSum(c, 0, last)) + " " + number(G.ColumnAvg(c, 0, last)) + " " + number(G.ColumnMin(c, 0, last)) +
             " " + number(G.ColumnMax(c, 0, last)) + " " + number(G.ColumnDistinct(c, 0, last)) + ";";
    if (M.Footer) {
      for (int c = 1; c < G.ColCount(); ++c) G.FloatingFooter()->SetColumnCalc(c, c % 2 ? acSUM : acAVG);
      for (int c = 0; c < G.ColCount(); ++c) got += " " + StringToUTF8(G.Cells(c, G.RowCount() - 1));
    }
    return got;
  });
  compare("find and replace", [&](DEreDuzeroVaro& G) {
    std::string got;
    for (TPoint p = G.FindFirst(M.Highlight, {}); p.X >= 0 && got.size() < 4096; p = G.FindNext())
      got += std::to_string(p.X) + "," + std::to_string(p.Y) + " ";
    return got + std::to_string(G.Replace(M.Highlight, u"R", {}));
  });
  if (M.HideBy != THideBy::Filter && M.GroupCol < 0)
    compare("filter", [&](DEreDuzeroVaro& G) {
      TFilterData* f = G.Filter()->Add();
      f->SetColumn(0);
      f->SetCondition(M.Highlight);
      G.SetFilterActive(true);
      return std::to_string(G.RowCount());
    });
  if (M.GroupCol < 0 && M.Merges.empty() && M.HiddenCols.empty() && M.HideBy == THideBy::Hand && M.Cols > 1)
    compare("group", [&](DEreDuzeroVaro& G) {
      G.Group(1);
      return std::to_string(G.RowCount());
    });
  compare("sort", [&](DEreDuzeroVaro& G) {
    G.SortByColumn(0);
    return std::string();
  });
  // Taken off in the grid's state, then the state taken off too.
  compare("highlight off", [&](DEreDuzeroVaro& G) {
    G.UnHilightInGrid(false);
    return std::string();
  }, true);
  compare("highlight and state off", [&](DEreDuzeroVaro& G) {
    G.UnHilightInGrid(false);
    Restored(G, M);
    return std::string();
  }, true);
  return out;
}

// A name quoted for SQL.
inline String SqlName(const String& Name) { return u"\"" + StringReplace(Name, u"\"", u"\"\"", {rfReplaceAll}) + u"\""; }

// The model's table written into an SQLite database by the test itself, as another program
// writes one: its first row the field names, the others records of texts. SQLite takes two
// names that differ in ASCII case only as one, so a later one of them gets quotes appended.
// The names written.
inline std::vector<String> WriteDatabase(const TModel& M, const std::string& Path, const String& Table) {
  std::remove(Path.c_str());
  sqlite3* db = nullptr;
  sqlite3_open(Path.c_str(), &db);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> owner(db, sqlite3_close);
  auto folded = [](String S) {
    for (Char& c : S)
      if (c >= u'A' && c <= u'Z') c = static_cast<Char>(c + 32);
    return S;
  };
  std::vector<String> names;
  String create = u"CREATE TABLE " + SqlName(Table) + u" (", insert = u"INSERT INTO " + SqlName(Table) + u" VALUES (";
  for (int c = 0; c < M.Cols; ++c) {
    String n = M.Text(c, 0);
    while (std::any_of(names.begin(), names.end(), [&](const String& Had) { return folded(Had) == folded(n); })) n += u"'";
    names.push_back(n);
    create += (c ? u", " : u"") + SqlName(n);
    insert += c ? u", ?" : u"?";
  }
  sqlite3_exec(db, StringToUTF8(create + u")").c_str(), nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, StringToUTF8(insert + u")").c_str(), -1, &st, nullptr);
  for (int r = 1; r < M.Rows; ++r) {
    for (int c = 0; c < M.Cols; ++c)
      sqlite3_bind_text16(st, c + 1, M.Text(c, r).data(), static_cast<int>(M.Text(c, r).size() * sizeof(Char)), SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  return names;
}

// The model's table read from a database into every kind of target grid, as a table and as a
// query that names each field as the model's first row does (two alike too): a grid with
// header rows holds the field names in its last one, the records below them from its first
// data column; a table of no record gives the names and no data row. Nothing of the grid's
// old table stays, nor comes back when the grid grows afterwards.
inline std::vector<std::string> DatabaseMismatches(const TModel& M, const std::string& Folder) {
  std::vector<std::string> out;
  const std::string path = Folder + "g.db";
  const String table = u"round trip";
  const std::vector<String> names = WriteDatabase(M, path, table);
  String query = u"SELECT ";
  for (int c = 0; c < M.Cols; ++c) query += (c ? u", " : u"") + SqlName(names[static_cast<size_t>(c)]) + u" AS " + SqlName(M.Text(c, 0));
  query += u" FROM " + SqlName(table);
  for (bool sql : {false, true})
    for (TTarget target : {TTarget::New, TTarget::Occupied, TTarget::FloatingFooter, TTarget::FixedFooter}) {
      const std::string what = std::string(sql ? "database query" : "database table") + TargetName(target);
      auto g = std::make_unique<DEreDuzeroVaro>(nullptr);
      Occupy(*g, target);
      const int fc = g->FixedCols(), fr = g->FixedRows();
      std::vector<std::vector<String>> rows;
      for (int r = 0; r < fr; ++r) {
        std::vector<String>& row = rows.emplace_back(static_cast<size_t>(fc + M.Cols));
        for (int c = 0; c < fc + M.Cols; ++c) row[static_cast<size_t>(c)] = c < g->ColCount() ? g->GridCells(c, r) : String();
      }
      for (int r = 1; r < M.Rows; ++r) {
        std::vector<String>& row = rows.emplace_back(static_cast<size_t>(fc));
        for (int c = 0; c < M.Cols; ++c) row.push_back(M.Text(c, r));
      }
      for (int c = 0; c < M.Cols && fr > 0; ++c)
        rows[static_cast<size_t>(fr - 1)][static_cast<size_t>(fc + c)] = sql ? M.Text(c, 0) : names[static_cast<size_t>(c)];
      try {
        if (sql) g->LoadFromMDBSQL(UTF8ToString(path), query);
        else g->LoadFromMDBTable(UTF8ToString(path), table);
      } catch (const Exception& e) {
        out.push_back(what + ": the load raised " + StringToUTF8(e.Message()));
        continue;
      }
      // A grid keeps one row: with no header row, the one of a table without records is empty.
      const int data = g->RowCount() - g->FixedFooters(), want = static_cast<int>(rows.size());
      if (g->ColCount() != fc + M.Cols || (data != want && !(want == 0 && g->RowCount() == 1)))
        out.push_back(what + ": " + std::to_string(g->ColCount()) + " x " + std::to_string(data) + " cells, not " +
                      std::to_string(fc + M.Cols) + " x " + std::to_string(want));
      for (std::string& d : Compare(*g, rows, fc + M.Cols, false, what)) out.push_back(std::move(d));
      if (g->FixedFooters() > 0) continue;
      // Grown afterwards, the grid shows empty rows and columns.
      const int cols = g->ColCount();
      g->SetColCount(cols + 2);
      g->SetRowCount(g->RowCount() + 3);
      for (int r = 0; r < g->RowCount(); ++r)
        for (int c = 0; c < g->ColCount(); ++c)
          if ((r >= want || c >= cols) && !g->GridCells(c, r).empty())
            out.push_back(what + ": grown afterwards, cell " + std::to_string(c) + "," + std::to_string(r) + " holds \"" +
                          Show(g->GridCells(c, r)) + "\"");
    }
  return out;
}

// Saves the model in every format (or those whose names begin with Only) into Folder (a path
// ending in "/") in the model's state, checks that the saved grid gives its cells back, and
// reads each file back into every kind of target grid; the differences found.
inline std::vector<std::string> Mismatches(const TModel& M, const std::string& Folder, const std::string& Only = "") {
  std::vector<std::string> out;
  auto wanted = [&](const TFormat& F) { return std::string(F.Name).rfind(Only, 0) == 0; };
  std::vector<TFormat> formats = Formats();
  for (TFormat& f : ClipboardFormats()) formats.push_back(std::move(f));
  for (const TFormat& f : formats) {
    if (!wanted(f)) continue;
    const String file = UTF8ToString(Folder + f.File);
    std::vector<std::vector<String>> expected, expectedUnderFooter;
    std::vector<TModel::TMerge> areas;
    bool refused = false;
    try {
      auto g = std::make_unique<DEreDuzeroVaro>(nullptr);
      Build(*g, M);
      expected = Expected(M, *g, f);
      expectedUnderFooter = Expected(M, *g, f, true);
      if (f.Areas) areas = BlockAreas(M, *g);
      if (f.Refuses) {
        TFormat asIs = f;
        asIs.Carried = [](const String& S) { return S; };
        for (const std::vector<String>& row : ShownRows(M, *g, asIs))
          for (const String& t : row) refused = refused || f.Refuses(t);
      }
      f.Save(*g, file);
      if (refused) {
        out.push_back(std::string(f.Name) + ": the save wrote a text it cannot hold");
        continue;
      }
      for (std::string& d : Restored(*g, M)) out.push_back(std::string(f.Name) + ", " + d);
    } catch (const Exception& e) {
      if (!refused) out.push_back(std::string(f.Name) + ": the save raised " + StringToUTF8(e.Message()));
      continue;
    }
    const bool oneCell = expected.size() == 1 && expected[0].size() == 1;
    for (TTarget target : {TTarget::New, TTarget::Occupied, TTarget::FloatingFooter, TTarget::FixedFooter})
      for (const TPasteSetup& setup : f.Pastes && target != TTarget::New ? PasteSetups() : std::vector<TPasteSetup>(1)) {
        if (setup.Fill && !oneCell) continue;
        auto g = std::make_unique<DEreDuzeroVaro>(nullptr);
        Occupy(*g, target);
        const std::string what = std::string(f.Name) + TargetName(target) + setup.Name;
        std::optional<TPasteCheck> pasted;
        if (f.Pastes) {
          Prepare(*g, setup);
          pasted.emplace(*g, expected, f.EmptyIsNoText && oneCell && expected[0][0].empty(), setup, areas);
        }
        try {
          f.Load(*g, file);
        } catch (const Exception& e) {
          out.push_back(what + ": the load raised " + StringToUTF8(e.Message()));
          continue;
        }
        if (pasted) {
          for (std::string& d : pasted->Mismatches(*g, what)) out.push_back(std::move(d));
          continue;
        }
        const bool footer = target == TTarget::FloatingFooter || target == TTarget::FixedFooter;
        const std::vector<std::vector<String>>& want = footer ? expectedUnderFooter : expected;
        const int cols = want.empty() ? M.Cols : static_cast<int>(want[0].size());
        for (std::string& d : Compare(*g, want, cols, f.KeepsCounts && target == TTarget::New, what)) out.push_back(std::move(d));
      }
  }
  for (const TFormat& f : WrittenFormats()) {
    if (!wanted(f) || !M.Footer) continue;
    auto g = std::make_unique<DEreDuzeroVaro>(nullptr);
    Build(*g, M);
    f.Save(*g, UTF8ToString(Folder + f.File));
    if (FileHolds(ReadBytes(Folder + f.File), "Total:")) out.push_back(std::string(f.Name) + ": the file holds the footer row");
  }
  if (std::string("database").rfind(Only, 0) == 0)
    for (std::string& d : DatabaseMismatches(M, Folder)) out.push_back(std::move(d));
  if (!M.Highlight.empty())
    for (std::string& d : HighlightMismatches(M, Folder, Only)) out.push_back(std::move(d));
  return out;
}

inline std::vector<std::string> TPasteCheck::Mismatches(DEreDuzeroVaro& G, const std::string& What) const {
  std::vector<std::string> out = Compare(G, Want, Cols, true, What);
  if (Area) {
    const TModel::TMerge& a = *Area;
    const TPoint span = G.CellSpan(a.Col, a.Row);
    if (!G.IsBaseCell(a.Col, a.Row) || span.X != a.Width - 1 || span.Y != a.Height - 1)
      out.push_back(What + ": the merged area at " + std::to_string(a.Col) + "," + std::to_string(a.Row) + " is no longer whole");
    for (int r = a.Row; r < a.Row + a.Height; ++r)
      for (int c = a.Col; c < a.Col + a.Width; ++c)
        if (G.Cells(c, r) != G.Cells(a.Col, a.Row))
          out.push_back(What + ": covered cell " + std::to_string(c) + "," + std::to_string(r) + " shows \"" + Show(G.Cells(c, r)) +
                        "\", not its area's \"" + Show(G.Cells(a.Col, a.Row)) + "\"");
  }
  const int footers = G.FixedFooters();
  if (footers != static_cast<int>(Footer.size()))
    out.push_back(What + ": " + std::to_string(footers) + " footer rows, not " + std::to_string(Footer.size()));
  // A floating footer's row holds its totals; a fixed footer row keeps its texts.
  if (G.FloatingFooter()->Visible() || footers != static_cast<int>(Footer.size())) return out;
  for (int f = 0; f < footers; ++f)
    for (int c = 0; c < std::min(Cols, G.ColCount()); ++c) {
      const int r = G.RowCount() - footers + f;
      const std::vector<String>& kept = Footer[static_cast<size_t>(f)];
      const String want = static_cast<size_t>(c) < kept.size() ? kept[static_cast<size_t>(c)] : String();
      if (G.GridCells(c, r) != want)
        out.push_back(What + ": footer cell " + std::to_string(c) + "," + std::to_string(r) + " is \"" + Show(G.GridCells(c, r)) +
                      "\", not \"" + Show(want) + "\"");
    }
  return out;
}

}  // namespace roundtrip
