// grid_byte_probe: writes every file and clipboard format of the string grid over a fixed set
// of grid states and prints a manifest, one line per state and format: the state, the format,
// the byte count and the SHA-256 of the bytes. Two builds' manifests compared with diff show
// whether a change altered a single byte the grid writes (docs/testing.md). With --dump DIR
// every file written is kept there too, so that a difference can be looked at.
//
// What a format carries that changes from run to run is neutralised here, never in the grid:
// the cell stream's grid ID (drawn at random for every grid) is written as 0, and a zip
// package (workbooks, documents) is hashed as its entries' names and contents in their order,
// without the entries' times, with the dates of its metadata masked. The byte count is the
// count of the bytes hashed.

#include <zip.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include "controls/ControlModules.h"
#include "grid/AdvGrid.h"
#include "grid/AdvGridModule.h"
#include "grid/AdvObj.h"
#include "grid/find/AdvGridFloatingFooter.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"

namespace {

// ---- SHA-256 (FIPS 180-4)

class TSha256 {
public:
  void Add(const std::string& Bytes) {
    for (unsigned char c : Bytes) {
      FBlock[FFill++] = c;
      if (FFill == 64) Compress();
    }
    FLength += Bytes.size();
  }
  std::string Hex() {
    const uint64_t bits = FLength * 8;
    FBlock[FFill++] = 0x80;
    if (FFill > 56) {
      while (FFill < 64) FBlock[FFill++] = 0;
      Compress();
    }
    while (FFill < 56) FBlock[FFill++] = 0;
    for (int i = 7; i >= 0; --i) FBlock[FFill++] = static_cast<uint8_t>(bits >> (8 * i));
    Compress();
    std::string out;
    char hex[9];
    for (uint32_t h : FState) {
      std::snprintf(hex, sizeof hex, "%08x", h);
      out += hex;
    }
    return out;
  }

private:
  static uint32_t Rot(uint32_t X, int N) { return (X >> N) | (X << (32 - N)); }
  void Compress() {
    static constexpr uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
      w[i] = uint32_t(FBlock[4 * i]) << 24 | uint32_t(FBlock[4 * i + 1]) << 16 | uint32_t(FBlock[4 * i + 2]) << 8 |
             FBlock[4 * i + 3];
    for (int i = 16; i < 64; ++i) {
      const uint32_t s0 = Rot(w[i - 15], 7) ^ Rot(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const uint32_t s1 = Rot(w[i - 2], 17) ^ Rot(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = FState[0], b = FState[1], c = FState[2], d = FState[3], e = FState[4], f = FState[5], g = FState[6],
             h = FState[7];
    for (int i = 0; i < 64; ++i) {
      const uint32_t t1 = h + (Rot(e, 6) ^ Rot(e, 11) ^ Rot(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
      const uint32_t t2 = (Rot(a, 2) ^ Rot(a, 13) ^ Rot(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      h = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    const uint32_t add[8] = {a, b, c, d, e, f, g, h};
    for (int i = 0; i < 8; ++i) FState[i] += add[i];
    FFill = 0;
  }
  std::array<uint32_t, 8> FState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                    0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  uint8_t FBlock[64] = {};
  size_t FFill = 0;
  uint64_t FLength = 0;
};

// ---- The grid states

// The same texts in every run: a small generator of our own (the standard distributions may
// differ between library versions).
class TTexts {
public:
  uint32_t Next(uint32_t Below) {
    FState += 0x9E3779B97F4A7C15ull;
    uint64_t z = FState;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) % Below);
  }

private:
  uint64_t FState = 910;
};

constexpr int kDataRows = 300;
constexpr int kCols = 7;

// Note texts that a delimited, quoted, escaped or encoded format must carry.
const std::vector<String>& Awkward() {
  static const std::vector<String> texts = {
      u"a,b", u"say \"hi\"", u"\"", u"tab\there", u"two\r\nlines", u"v\x0b" u"t", u"caf\u00e9",
      u"\u00dcml\u00e4ut \u00f1", u"\u65e5\u672c\u8a9e", u"\uff83\uff77\uff7d\uff84", u"\U0001F600 smile", u"  lead",
      u"trail  ", u"", u";", u"a|b", u"<&>", u"=1+1", u"'quoted'", u"line\nfeed", u"~tilde", u"50%"};
  return texts;
}

// The ANSI code page holds these of them (the ANSI saves refuse the others, naming the cell).
bool InCodePage(const String& S) {
  for (Char c : S)
    if (c >= 0x80 && !(c >= 0x3000 && c < 0xA000) && !(c >= 0xFF61 && c <= 0xFF9F)) return false;
  return true;
}

// How the notes are made: plain words, every awkward text, or the awkward texts the ANSI code
// page holds (so that the ANSI saves write them rather than refuse).
enum class TNotes { Plain, Awkward, CodePage };

// Fills a grid of a header row, a row-number column and Rows rows: a name, an integer, a
// decimal, a group of three values (many ties), a note and a date, some cells empty. Names
// carry accents only with the awkward notes.
void Fill(DEreDuzeroVaro& G, TNotes Notes, int Rows = kDataRows) {
  static const char16_t* const plainNames[] = {u"alpha", u"Bravo", u"charlie", u"delta", u"Echo", u"foxtrot",
                                               u"golf", u"hotel"};
  static const char16_t* const accentNames[] = {u"alpha", u"Bravo", u"charlie", u"delta", u"\u00c9cho", u"foxtrot",
                                                u"golf", u"h\u00f4tel"};
  const char16_t* const* names = Notes == TNotes::Awkward ? accentNames : plainNames;
  std::vector<String> notes;
  for (const String& n : Awkward())
    if (Notes == TNotes::Awkward || InCodePage(n)) notes.push_back(n);
  static const char16_t* const headers[] = {u"No", u"Name", u"Count", u"Price", u"Group", u"Note", u"Date"};
  TTexts t;
  G.SetColCount(kCols);
  G.SetRowCount(Rows + 1);
  G.SetFixedRows(1);
  G.SetFixedCols(1);
  for (int c = 0; c < kCols; ++c) G.SetCells(c, 0, headers[c]);
  for (int r = 1; r <= Rows; ++r) {
    G.SetCells(0, r, IntToStr(r));
    G.SetCells(1, r, String(names[t.Next(8)]) + u" " + IntToStr(static_cast<int>(t.Next(50))));
    if (r % 17 != 0) G.SetCells(2, r, IntToStr(static_cast<int>(t.Next(1001)) - 500));
    const int cents = static_cast<int>(t.Next(200001)) - 100000;
    if (r % 23 != 0) {
      char price[32];
      std::snprintf(price, sizeof price, "%s%d.%02d", cents < 0 ? "-" : "", std::abs(cents) / 100, std::abs(cents) % 100);
      G.SetCells(3, r, UTF8ToString(price));
    }
    G.SetCells(4, r, String(1, Char(u'A' + t.Next(3))));
    const uint32_t n = static_cast<uint32_t>(notes.size());
    G.SetCells(5, r, Notes == TNotes::Plain ? String(names[t.Next(8)]) : notes[t.Next(n)] + notes[t.Next(n)]);
    if (r % 5 != 0) {
      char date[16];
      std::snprintf(date, sizeof date, "2026-%02u-%02u", 1 + t.Next(12), 1 + t.Next(28));
      G.SetCells(6, r, UTF8ToString(date));
    }
  }
}

void Edits(DEreDuzeroVaro& G) {
  G.InsertRows(10, 2);
  G.SetCells(1, 10, u"inserted one");
  G.SetCells(2, 11, u"42");
  G.RemoveRows(30, 5);
  G.MoveRow(5, 60);
  G.MoveRow(200, 2);
}

// A state: the grid filled with its notes, then the steps that put it in the state.
struct TState {
  const char* Name;
  TNotes Notes;
  std::function<void(DEreDuzeroVaro&)> Steps;
};

std::vector<TState> States() {
  const TNotes awkward = TNotes::Awkward;
  return {
      {"plain", TNotes::Plain, [](DEreDuzeroVaro&) {}},
      {"texts", awkward, [](DEreDuzeroVaro&) {}},
      {"texts-code-page", TNotes::CodePage, [](DEreDuzeroVaro&) {}},
      {"empty-cells", awkward,
       [](DEreDuzeroVaro& G) {
         G.SetRowCount(41);
         for (int r = 1; r <= 40; ++r)
           for (int c = 1; c < kCols; ++c) G.SetCells(c, r, String());
       }},
      {"multiline", awkward, [](DEreDuzeroVaro& G) { G.SetMultilinecells(true); }},
      {"markup", awkward,
       [](DEreDuzeroVaro& G) {
         G.SetCells(1, 3, u"{\\rtf1\\ansi plain {\\b bold}\\par}");
         for (int r = 1; r <= kDataRows; r += 7) G.SetCells(5, r, u"<b>bold</b> &amp; <i>it</i>");
         for (int r = 4; r <= kDataRows; r += 11) G.SetCells(5, r, u"{\\rtf1\\ansi rich {\\i text}\\par}");
       }},
      {"sorted-number", awkward, [](DEreDuzeroVaro& G) { G.SortByColumn(2); }},
      {"sorted-decimal-down", awkward, [](DEreDuzeroVaro& G) { G.Sort(3, sdDescending); }},
      {"sorted-text", awkward, [](DEreDuzeroVaro& G) { G.SortByColumn(1); }},
      {"sorted-ties-two-columns", awkward,
       [](DEreDuzeroVaro& G) {
         G.SortIndexes()->AddIndex(4, true);
         G.SortIndexes()->AddIndex(2, false);
         G.QSortIndexed();
       }},
      {"unsorted", awkward, [](DEreDuzeroVaro& G) { G.SortByColumn(1); G.QUnSort(); }},
      {"filtered", awkward,
       [](DEreDuzeroVaro& G) {
         TFilterData* f = G.Filter()->Add();
         f->SetColumn(2);
         f->SetCondition(u">100");
         G.SetFilterActive(true);
       }},
      {"narrowed", awkward, [](DEreDuzeroVaro& G) { G.NarrowDown(u"al", 1); }},
      {"rows-hidden", awkward, [](DEreDuzeroVaro& G) { G.HideRows(10, 30); G.HideRow(50); G.HideRow(kDataRows); }},
      {"columns-hidden", awkward, [](DEreDuzeroVaro& G) { G.HideColumn(3); G.HideColumn(6); }},
      {"grouped", awkward, [](DEreDuzeroVaro& G) { G.Grouping()->SetSummary(true); G.Group(4); }},
      {"grouped-contracted", awkward, [](DEreDuzeroVaro& G) { G.Group(4); G.ContractNode(1); }},
      {"nodes", awkward, [](DEreDuzeroVaro& G) { G.AddNode(5, 10); G.ContractNode(5); G.AddNode(40, 6); }},
      {"merged", awkward,
       [](DEreDuzeroVaro& G) {
         G.MergeCells(1, 2, 2, 2);
         G.MergeCells(5, 10, 2, 1);
         G.MergeCells(3, 20, 1, 5);
         G.MergeCells(1, 100, 6, 1);
       }},
      {"fixed-two", awkward, [](DEreDuzeroVaro& G) { G.SetFixedRows(2); G.SetFixedCols(2); }},
      {"footer", awkward,
       [](DEreDuzeroVaro& G) {
         G.SetRowCount(G.RowCount() + 1);
         G.FloatingFooter()->SetVisible(true);
         G.FloatingFooter()->SetColumnCalc(1, acCOUNT);
         G.FloatingFooter()->SetColumnCalc(2, acSUM);
         G.FloatingFooter()->SetColumnCalc(3, acAVG);
       }},
      {"edited-after-sort", awkward, [](DEreDuzeroVaro& G) { G.SortByColumn(3); Edits(G); }},
      {"edited-after-sort-unsorted", awkward, [](DEreDuzeroVaro& G) { G.SortByColumn(3); Edits(G); G.QUnSort(); }},
  };
}

// ---- The formats

// What a format gives: bytes as written, a cell stream (its grid ID is neutralised) or a zip
// package (hashed by its entries).
enum class TKind { Bytes, CellStream, Zip };

struct TOutput {
  std::string Format;  // the format's name, with the clipboard format for a copy
  std::string Ext;     // the dumped file's extension
  TKind Kind;
  std::string Bytes;
};

std::string ReadFile(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& Path, const std::string& Bytes) {
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

std::string StreamBytes(TMemoryStream& M) {
  return std::string(static_cast<const char*>(M.Memory()), static_cast<size_t>(M.Size()));
}

using TWriter = std::function<std::vector<TOutput>(DEreDuzeroVaro& G, const std::string& Folder)>;

struct TFormat {
  std::string Name;
  TWriter Write;
};

// A format written to a file: Save writes it to the file's name, with the options set before.
TFormat FileFormat(std::string Name, std::string Ext, TKind Kind, std::function<void(DEreDuzeroVaro&, const String&)> Save) {
  return {Name, [Name, Ext, Kind, Save](DEreDuzeroVaro& G, const std::string& Folder) {
            const std::string path = Folder + "/out." + Ext;
            std::filesystem::remove(path);
            Save(G, UTF8ToString(path));
            // A save that returns without a file has failed, whatever it says.
            if (!std::filesystem::exists(path)) throw std::runtime_error("no file written");
            return std::vector<TOutput>{{Name, Ext, Kind, ReadFile(path)}};
          }};
}

// The same after a file that already holds Prefix.
TFormat AppendFormat(std::string Name, std::string Ext, std::string Prefix, std::function<void(DEreDuzeroVaro&, const String&)> Append) {
  return FileFormat(Name, Ext, TKind::Bytes, [Prefix, Append](DEreDuzeroVaro& G, const String& File) {
    WriteFile(StringToUTF8(File), Prefix);
    Append(G, File);
  });
}

// Every format the clipboard holds after Copy, each read through the clipboard's own calls:
// the text, every registered byte format, the metafiles and a picture.
TFormat ClipboardFormat(std::string Name, std::function<void(DEreDuzeroVaro&)> Copy) {
  return {Name, [Name, Copy](DEreDuzeroVaro& G, const std::string&) {
            TClipboard* cb = Clipboard();
            cb->Clear();
            Copy(G);
            std::vector<TOutput> out;
            if (cb->HasFormat(CF_UNICODETEXT)) out.push_back({Name + ": text", "txt", TKind::Bytes, StringToUTF8(cb->AsText())});
            for (UINT f = 0xC000;; ++f) {
              Char name[256];
              const int n = GetClipboardFormatName(f, name, 256);
              if (n == 0) break;
              if (!cb->HasFormat(f)) continue;
              const std::string format = StringToUTF8(String(name, static_cast<size_t>(n)));
              const RawBytes bytes = cb->GetAsBytes(f);
              const bool cells = format.find("Cells") != std::string::npos;
              out.push_back({Name + ": " + format, cells ? "cells" : "bin", cells ? TKind::CellStream : TKind::Bytes,
                             std::string(bytes.begin(), bytes.end())});
            }
            for (UINT f : {CF_ENHMETAFILE, CF_METAFILEPICT})
              if (cb->HasFormat(f)) {
                const RawBytes bytes = cb->GetAsBytes(f);
                out.push_back({Name + (f == CF_ENHMETAFILE ? ": enhanced metafile" : ": metafile"), "mf", TKind::Bytes,
                               std::string(bytes.begin(), bytes.end())});
              }
            // A picture is told by its presence only: the grid copies none.
            if (cb->HasFormat(CF_BITMAP)) out.push_back({Name + ": picture", "img", TKind::Bytes, "picture present"});
            if (out.empty()) throw std::runtime_error("nothing on the clipboard");
            return out;
          }};
}

// The cells of a grid as a text: its counts, then every cell, hidden rows and columns too.
std::string CellsDump(DEreDuzeroVaro& G) {
  String s = IntToStr(G.ColCount()) + u"x" + IntToStr(G.RowCount()) + u" hidden " + IntToStr(G.NumHiddenColumns()) +
             u"," + IntToStr(G.NumHiddenRows()) + u"\n";
  for (int r = 0; r < G.RowCount() + G.NumHiddenRows(); ++r) {
    for (int c = 0; c < G.ColCount() + G.NumHiddenColumns(); ++c) {
      if (c) s += u'\t';
      s += G.AllCells(c, r);
    }
    s += u'\n';
  }
  return StringToUTF8(s);
}

// Takes the characters XML cannot hold (controls but TAB, LF and CR) out of every cell, those of
// hidden rows and columns too.
void CutXmlLess(DEreDuzeroVaro& G) {
  for (int r = 0; r < G.RowCount() + G.NumHiddenRows(); ++r)
    for (int c = 0; c < G.ColCount() + G.NumHiddenColumns(); ++c) {
      const String t = G.AllCells(c, r);
      String kept;
      for (Char ch : t)
        if (ch >= 0x20 || ch == 9 || ch == 10 || ch == 13) kept.push_back(ch);
      if (kept != t) G.SetAllCells(c, r, kept);
    }
}

// Kept whole: a table, one entry per file and clipboard format with the options that change its bytes.
std::vector<TFormat> Formats() {
  std::vector<TFormat> f;
  using TSave = std::function<void(DEreDuzeroVaro&, const String&)>;
  // A file format written with the options that change its bytes set first.
  auto with = [&f](std::string Name, std::string Ext, std::function<void(DEreDuzeroVaro&)> Options, TSave Save) {
    f.push_back(FileFormat(Name, Ext, TKind::Bytes, [Options, Save](DEreDuzeroVaro& G, const String& File) {
      Options(G);
      Save(G, File);
    }));
  };
  const auto none = [](DEreDuzeroVaro&) {};
  // Delimited text.
  const TSave csvAnsi = [](DEreDuzeroVaro& G, const String& File) { G.SaveToCSV(File, false); };
  const TSave csv = [](DEreDuzeroVaro& G, const String& File) { G.SaveToCSV(File, true); };
  with("csv ansi", "csv", none, csvAnsi);
  with("csv unicode", "csv", none, csv);
  with("csv ;", "csv", [](DEreDuzeroVaro& G) { G.SetDelimiter(u';'); }, csv);
  with("csv tab", "csv", [](DEreDuzeroVaro& G) { G.SetDelimiter(u'\t'); }, csv);
  with("csv always quotes", "csv", [](DEreDuzeroVaro& G) { G.SetAlwaysQuotes(true); }, csv);
  with("csv empty unquoted", "csv", [](DEreDuzeroVaro& G) { G.SetQuoteEmptyCells(false); }, csv);
  with("csv java", "csv", [](DEreDuzeroVaro& G) { G.SetJavaCSV(true); }, csv);
  with("csv fixed cells not saved", "csv", [](DEreDuzeroVaro& G) { G.SetSaveFixedCells(false); }, csv);
  with("csv hidden cells", "csv", [](DEreDuzeroVaro& G) { G.SetSaveHiddenCells(true); }, csv);
  with("csv markup as text", "csv",
       [](DEreDuzeroVaro& G) {
         G.SetSaveWithHTML(false);
         G.SetSaveWithRTF(true);
       },
       csv);
  f.push_back(AppendFormat("csv appended", "csv", "before;this\r\n",
                           [](DEreDuzeroVaro& G, const String& File) { G.AppendToCSV(File, true); }));
  // The text grid file and its stream.
  const TSave gridAnsi = [](DEreDuzeroVaro& G, const String& File) { G.SaveToFile(File, false); };
  const TSave grid = [](DEreDuzeroVaro& G, const String& File) { G.SaveToFile(File, true); };
  with("grid file ansi", "grd", none, gridAnsi);
  with("grid file unicode", "grd", none, grid);
  with("grid file hidden cells", "grd", [](DEreDuzeroVaro& G) { G.SetSaveHiddenCells(true); }, grid);
  with("grid file fixed cells not saved", "grd", [](DEreDuzeroVaro& G) { G.SetSaveFixedCells(false); }, grid);
  for (bool fixed : {true, false})
    f.push_back({fixed ? "text grid stream" : "text grid stream fixed cells not saved",
                 [fixed](DEreDuzeroVaro& G, const std::string&) {
                   G.SetSaveFixedCells(fixed);
                   TMemoryStream m;
                   G.SaveToStream(&m);
                   return std::vector<TOutput>{{fixed ? "text grid stream" : "text grid stream fixed cells not saved",
                                                "stream", TKind::Bytes, StreamBytes(m)}};
                 }});
  f.push_back({"assigned cells", [](DEreDuzeroVaro& G, const std::string&) {
                 DEreDuzeroVaro target(nullptr);
                 target.AssignCells(&G);
                 return std::vector<TOutput>{{"assigned cells", "txt", TKind::Bytes, CellsDump(target)}};
               }});
  // The binary cell stream: the file, and a block of the grid.
  f.push_back(FileFormat("cell file", "cells", TKind::CellStream, [](DEreDuzeroVaro& G, const String& File) { G.SaveToBinFile(File); }));
  f.push_back(FileFormat("cell file fixed cells not saved", "cells", TKind::CellStream, [](DEreDuzeroVaro& G, const String& File) {
    G.SetSaveFixedCells(false);
    G.SaveToBinFile(File);
  }));
  f.push_back({"cell stream block", [](DEreDuzeroVaro& G, const std::string&) {
                 TMemoryStream m;
                 G.SaveRectToBinStream(TRect{1, 2, std::min(5, G.ColCount() - 1), std::min(60, G.RowCount() - 1)}, &m);
                 return std::vector<TOutput>{{"cell stream block", "cells", TKind::CellStream, StreamBytes(m)}};
               }});
  // Aligned and fixed-width text.
  f.push_back(FileFormat("aligned text ansi", "txt", TKind::Bytes, [](DEreDuzeroVaro& G, const String& File) { G.SaveToASCII(File, false); }));
  f.push_back(FileFormat("aligned text unicode", "txt", TKind::Bytes, [](DEreDuzeroVaro& G, const String& File) { G.SaveToASCII(File, true); }));
  f.push_back(AppendFormat("aligned text appended", "txt", std::string("b\0e\0f\0o\0r\0e\0\r\0\n\0", 16),
                           [](DEreDuzeroVaro& G, const String& File) { G.AppendToASCII(File, true); }));
  f.push_back(FileFormat("fixed width ansi", "prn", TKind::Bytes, [](DEreDuzeroVaro& G, const String& File) {
    TIntList widths(0, 0);
    G.SaveToFixed(File, &widths, false);
  }));
  f.push_back(FileFormat("fixed width unicode positions", "prn", TKind::Bytes, [](DEreDuzeroVaro& G, const String& File) {
    TIntList widths(0, 0);
    for (int w : {4, 12, 6, 9}) widths.Add(w);
    G.SaveToFixed(File, &widths, true);
  }));
  // HTML.
  f.push_back(FileFormat("html ansi", "html", TKind::Bytes, [](DEreDuzeroVaro& G, const String& File) { G.SaveToHTML(File); }));
  f.push_back(FileFormat("html unicode", "html", TKind::Bytes, [](DEreDuzeroVaro& G, const String& File) { G.SaveToHTML(File, false, true); }));
  f.push_back(FileFormat("html xhtml special", "html", TKind::Bytes, [](DEreDuzeroVaro& G, const String& File) {
    G.HTMLSettings()->SetXHTML(true);
    G.HTMLSettings()->SetConvertSpecialChars(true);
    G.HTMLSettings()->SetNonBreakingText(true);
    G.SetSaveFixedCells(false);
    G.SaveToHTML(File, false, true);
  }));
  f.push_back(AppendFormat("html appended", "html", "<p>before</p>\r\n",
                           [](DEreDuzeroVaro& G, const String& File) { G.AppendToHTML(File); }));
  f.push_back({"html string", [](DEreDuzeroVaro& G, const std::string&) {
                 return std::vector<TOutput>{{"html string", "html", TKind::Bytes, StringToUTF8(G.SaveToHTMLString(String()))}};
               }});
  // XML.
  auto xml = [&f](std::string Name, std::function<void(DEreDuzeroVaro&, const String&)> Save) {
    f.push_back(FileFormat(Name, "xml", TKind::Bytes, Save));
  };
  xml("xml", [](DEreDuzeroVaro& G, const String& File) { G.SaveToXML(File, u"list", u"record", nullptr); });
  // Most states hold character 11, which XML refuses (the line above records the refusal): the
  // other forms are written once every cell has lost the characters XML cannot hold.
  xml("xml utf-8 named fields, xml-less characters cut", [](DEreDuzeroVaro& G, const String& File) {
    CutXmlLess(G);
    G.SetXMLEncoding(u"UTF-8");
    TStringList fields;
    for (const char16_t* n : {u"No", u"Name", u"Count", u"Price", u"Group", u"Note", u"Date"}) fields.Add(n);
    G.SaveToXML(File, u"list", u"record", &fields);
  });
  xml("xml no empty cells, xml-less characters cut", [](DEreDuzeroVaro& G, const String& File) {
    CutXmlLess(G);
    G.SetQuoteEmptyCells(false);
    G.SaveToXML(File, u"list", u"record", nullptr, false);
  });
  // Workbooks and documents, new and added to.
  for (const char* ext : {"xlsx", "ods"}) {
    f.push_back(FileFormat(ext, ext, TKind::Zip, [](DEreDuzeroVaro& G, const String& File) { G.SaveToXLS(File); }));
    f.push_back(FileFormat(std::string(ext) + " fixed cells not saved", ext, TKind::Zip, [](DEreDuzeroVaro& G, const String& File) {
      G.SetSaveFixedCells(false);
      G.SaveToXLS(File);
    }));
    f.push_back(FileFormat(std::string(ext) + " second sheet", ext, TKind::Zip, [](DEreDuzeroVaro& G, const String& File) {
      G.SaveToXLS(File);
      G.SaveToXLSSheet(File, u"Second");
    }));
  }
  for (const char* ext : {"docx", "odt"}) {
    f.push_back(FileFormat(ext, ext, TKind::Zip, [](DEreDuzeroVaro& G, const String& File) { G.SaveToDOC(File); }));
    f.push_back(FileFormat(std::string(ext) + " appended", ext, TKind::Zip, [](DEreDuzeroVaro& G, const String& File) {
      G.SaveToDOC(File);
      G.AppendToDoc(File, String());
    }));
  }
  // What the grid keeps of its columns and its look.
  f.push_back({"column states", [](DEreDuzeroVaro& G, const std::string&) {
                 return std::vector<TOutput>{{"column states", "txt", TKind::Bytes, StringToUTF8(G.ColumnStatesToString())}};
               }});
  f.push_back(FileFormat("visual properties", "txt", TKind::Bytes, [](DEreDuzeroVaro& G, const String& File) { G.SaveVisualProps(File); }));
  f.push_back(FileFormat("print settings", "ini", TKind::Bytes, [](DEreDuzeroVaro& G, const String& File) { G.SavePrintSettings(File, u"Print"); }));
  // The clipboard: the whole save range, the selection (a part and the whole), HTML.
  auto formats = [](DEreDuzeroVaro& G) {
    G.Navigation()->SetAllowFmtClipboard(true);
    G.Navigation()->SetAllowRTFClipboard(true);
  };
  f.push_back(ClipboardFormat("copy", [formats](DEreDuzeroVaro& G) {
    formats(G);
    G.CopyToClipBoard();
  }));
  f.push_back(ClipboardFormat("copy spreadsheet lines", [](DEreDuzeroVaro& G) {
    G.SetExcelClipboardFormat(true);
    G.Navigation()->SetCopyHTMLTagsToClipboard(false);
    G.CopyToClipBoard();
  }));
  f.push_back(ClipboardFormat("copy selection part", [formats](DEreDuzeroVaro& G) {
    formats(G);
    G.SetSelection(TGridRect{1, 3, std::min(4, G.ColCount() - 1), std::min(60, G.RowCount() - 1)});
    G.CopySelectionToClipboard();
  }));
  f.push_back(ClipboardFormat("copy selection whole", [formats](DEreDuzeroVaro& G) {
    formats(G);
    G.SetSelection(TGridRect{G.FixedCols(), G.FixedRows(), G.ColCount() - 1, G.RowCount() - 1});
    G.CopySelectionToClipboard();
  }));
  f.push_back(ClipboardFormat("copy html", [](DEreDuzeroVaro& G) { G.CopyToClipBoardAsHTML(); }));
  return f;
}

// ---- Neutralising what changes from run to run

// The cell stream's header holds the grid's ID ("ID" and an integer of 1, 2 or 4 bytes as its
// size needs): written as a 4-byte 0, so that the length does not follow the ID either.
// A stream whose first "ID" is not the grid's is a failure: hashed as it is, its line would
// change from run to run.
std::string WithoutGridID(const std::string& Bytes, int ID, std::string& Error) {
  const size_t at = Bytes.find(std::string("\x02" "ID", 3));
  const char type = at != std::string::npos && at + 3 < Bytes.size() ? Bytes[at + 3] : '\0';
  const size_t size = type == '\x02' ? 1 : type == '\x03' ? 2 : type == '\x04' ? 4 : 0;
  int64_t value = -1;
  if (size > 0 && at + 4 + size <= Bytes.size()) {
    value = 0;
    for (size_t i = 0; i < size; ++i) value |= int64_t(static_cast<unsigned char>(Bytes[at + 4 + i])) << (8 * i);
  }
  if (value != ID) {
    Error = "the grid's ID not found in the cell stream's header";
    return Bytes;
  }
  return Bytes.substr(0, at + 3) + std::string("\x04\0\0\0\0", 5) + Bytes.substr(at + 4 + size);
}

// The text of each element named Tag emptied to "#": the dates a package's metadata records.
std::string MaskElement(std::string Xml, const std::string& Tag) {
  for (size_t at = 0; (at = Xml.find("<" + Tag, at)) != std::string::npos;) {
    const size_t open = Xml.find('>', at);
    if (open == std::string::npos || Xml[open - 1] == '/') break;
    const size_t close = Xml.find("</" + Tag + ">", open);
    if (close == std::string::npos) break;
    Xml = Xml.substr(0, open + 1) + '#' + Xml.substr(close);
    at = open + 2;
  }
  return Xml;
}

// A zip package as its entries in their order: name, size and bytes, the metadata's dates
// masked; the entries' times are not read.
std::string ZipEntries(const std::string& Bytes, std::string& Error) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(Bytes.data(), Bytes.size(), 0, &err);
  zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
  if (!z) {
    Error = "not a zip package";
    if (src) zip_source_free(src);
    zip_error_fini(&err);
    return std::string();
  }
  std::string out;
  const zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    zip_file_t* f = zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) == 0 ? zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0) : nullptr;
    if (!f) {
      Error = "unreadable zip entry";
      break;
    }
    std::string data(static_cast<size_t>(st.size), '\0');
    const zip_int64_t got = data.empty() ? 0 : zip_fread(f, data.data(), data.size());
    zip_fclose(f);
    if (got != static_cast<zip_int64_t>(data.size())) {
      Error = "short zip entry";
      break;
    }
    for (const char* tag : {"dcterms:created", "dcterms:modified", "meta:creation-date", "dc:date"}) data = MaskElement(data, tag);
    out += std::string(st.name) + '\0' + std::to_string(data.size()) + '\0' + data;
  }
  zip_close(z);
  zip_error_fini(&err);
  return out;
}

// ---- The run

std::string Safe(const std::string& S) {
  std::string out;
  for (char c : S) out.push_back(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' ? c : '_');
  return out;
}

// Whether a save's refusal is one the format promises, not a failure: it names a cell ("cell
// [col, row]") that holds the character it names (U+XXXX), one XML or the ANSI code page
// cannot hold.
bool RefusalHolds(DEreDuzeroVaro& G, const std::string& Message) {
  int col = 0, row = 0;
  unsigned ch = 0;
  const size_t at = Message.find(": cell ["), code = Message.find("U+");
  if (at == std::string::npos || code == std::string::npos ||
      std::sscanf(Message.c_str() + at, ": cell [%d, %d]", &col, &row) != 2 ||
      std::sscanf(Message.c_str() + code, "U+%x", &ch) != 1)
    return false;
  const String want = ch > 0xFFFF ? String{Char(0xD800 + ((ch - 0x10000) >> 10)), Char(0xDC00 + ((ch - 0x10000) & 0x3FF))}
                                  : String(1, Char(ch));
  return G.GetSaveCellText(col, row).find(want) != String::npos;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dump;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc) {
      dump = argv[++i];
    } else {
      std::fprintf(stderr, "usage: grid_byte_probe [--dump DIR]\n");
      return 2;
    }
  }
  std::error_code made;
  if (!dump.empty() && !std::filesystem::create_directories(dump, made) && made) {
    std::fprintf(stderr, "grid_byte_probe: %s: %s\n", dump.c_str(), made.message().c_str());
    return 2;
  }
  // The same environment for every build compared: no display, one collation and number form.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  InitializeControlModules();
  Application->Initialize();
  InitGridModule();

  char folderName[] = "/tmp/grid_byte_probe.XXXXXX";
  if (!mkdtemp(folderName)) {
    std::perror("grid_byte_probe: temporary folder");
    return 2;
  }
  const std::string folder = folderName;
  int failures = 0;
  std::printf("# grid_byte_probe: state, format, bytes hashed, SHA-256 (or the refusal or failure)\n");
  const std::vector<TFormat> formats = Formats();
  for (const TState& state : States()) {
    if (!dump.empty()) std::filesystem::create_directories(dump + "/" + state.Name);
    for (const TFormat& format : formats) {
      // A fresh grid for every format, so that no format's options or selection reach another.
      DEreDuzeroVaro grid(nullptr);
      std::vector<TOutput> outputs;
      std::string error;
      try {
        Fill(grid, state.Notes);
        state.Steps(grid);
        outputs = format.Write(grid, folder);
      } catch (const Exception& e) {
        error = StringToUTF8(e.Message());
      } catch (const std::exception& e) {
        error = e.what();
      }
      if (!error.empty()) {
        // The temporary folder's name changes from run to run.
        for (size_t at; (at = error.find(folder)) != std::string::npos;) error.replace(at, folder.size(), "<dir>");
        const bool refused = RefusalHolds(grid, error);
        if (!refused) {
          ++failures;
          std::fprintf(stderr, "grid_byte_probe: %s, %s: %s\n", state.Name, format.Name.c_str(), error.c_str());
        }
        std::printf("%s\t%s\t%s %s\n", state.Name, format.Name.c_str(), refused ? "refused" : "FAILED", error.c_str());
        continue;
      }
      for (const TOutput& out : outputs) {
        std::string hashed = out.Bytes, why;
        if (out.Kind == TKind::CellStream) hashed = WithoutGridID(out.Bytes, grid.StreamID(), why);
        else if (out.Kind == TKind::Zip) hashed = ZipEntries(out.Bytes, why);
        if (!dump.empty()) WriteFile(dump + "/" + state.Name + "/" + Safe(out.Format) + "." + out.Ext, out.Bytes);
        if (!why.empty()) {
          ++failures;
          std::fprintf(stderr, "grid_byte_probe: %s, %s: %s\n", state.Name, out.Format.c_str(), why.c_str());
          std::printf("%s\t%s\tFAILED %s\n", state.Name, out.Format.c_str(), why.c_str());
          continue;
        }
        TSha256 sha;
        sha.Add(hashed);
        std::printf("%s\t%s\t%zu\t%s\n", state.Name, out.Format.c_str(), hashed.size(), sha.Hex().c_str());
      }
    }
  }
  std::filesystem::remove_all(folder);
  std::fflush(stdout);
  FinalizeGridModule();
  FinalizeControlModules();
  return failures ? 1 : 0;
}
