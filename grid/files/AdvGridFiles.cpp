// The grid's plain text files: the text grid file, delimited text (CSV), aligned text and
// fixed-width text.
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "controls/VevAzez.h"
#include "grid/AdvGrid.h"
#include "grid/files/AdvGridCellLines_p.h"
#include "grid/files/AdvGridCsvReader_p.h"
#include "grid/AdvGridHelpers_p.h"
#include "grid/files/AdvGridFileLimits_p.h"
#include "grid/sort/AdvGridSortKeys_p.h"
#include "grid/store/AdvGridUndoRedo.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/rtl/ReplacingFile.h"

namespace {

constexpr Char kQuote = u'"';

// The whole content of a file; a missing or unreadable file, or one that is no regular file
// (a FIFO would block for good), raises the file error naming it.
std::string ReadFileBytes(const String& FileName) { return ::ReadFileBytes(FileName, INT32_MAX); }

std::string ReadStreamBytes(TStream* Stream) {
  int64_t left = Stream->Size() - Stream->Position();
  std::string bytes(static_cast<size_t>(std::max<int64_t>(0, left)), '\0');
  if (!bytes.empty()) bytes.resize(static_cast<size_t>(Stream->Read(bytes.data(), static_cast<int32_t>(bytes.size()))));
  return bytes;
}

void WriteFileBytes(const String& FileName, const std::string& Bytes) { SaveFileReplacing(FileName, Bytes.data(), Bytes.size()); }

// The lines of a text, split at CR LF, CR or LF; a line break at the end ends the last line.
std::vector<String> SplitLines(const String& Text) {
  std::vector<String> lines;
  size_t start = 0, n = Text.size();
  for (size_t i = 0; i < n; ++i) {
    Char c = Text[i];
    if (c != kCR && c != kLF) continue;
    lines.emplace_back(Text, start, i - start);
    if (c == kCR && i + 1 < n && Text[i + 1] == kLF) ++i;
    start = i + 1;
  }
  if (start < n) lines.emplace_back(Text, start, n - start);
  return lines;
}

// The lines of a text file (encoding from its byte-order mark, else ANSI).
std::vector<String> ReadTextLines(const String& FileName) { return SplitLines(DecodeTextFile(ReadFileBytes(FileName))); }

// Joins lines, each ended by CR LF.
String JoinLines(const std::vector<String>& Lines) {
  size_t total = 0;
  for (const String& l : Lines) total += l.size() + 2;
  String out;
  out.reserve(total);
  for (const String& l : Lines) {
    out += l;
    out += u"\r\n";
  }
  return out;
}

bool HasLineBreak(const String& S) {
  // A plain loop: the search for any of a set of characters asks the set about each one.
  for (const Char c : S)
    if (c == kCR || c == kLF) return true;
  return false;
}

// A file written in a code page holds each text as it was or is not written: a character the
// code page cannot carry refuses the save before the file is touched, naming the file, where
// the character stands (a cell, or a line of the file appended to) and the character.
void CheckCodePageText(const String& Text, const char* CodePage, const String& FileName, int Col, int Row) {
  const size_t at = CodePageMisfit(Text, CodePage);
  if (at >= Text.size()) return;
  const bool pair = Text[at] >= 0xD800 && Text[at] < 0xDC00 && at + 1 < Text.size();
  const uint32_t code = pair ? 0x10000 + ((uint32_t(Text[at]) - 0xD800) << 10) + (uint32_t(Text[at + 1]) - 0xDC00) : Text[at];
  const String where = Col < 0 ? u"line " + IntToStr(Row + 1) + u" of the file" : u"cell [" + IntToStr(Col) + u", " + IntToStr(Row) + u"]";
  throw VUreReriVorov(u"Cannot save " + FileName + u": " + where + u" holds the character \"" + Text.substr(at, pair ? 2 : 1) +
                      u"\" (U+" + IntToHex(code, 4) + u"), which the code page " + UTF8ToString(CodePage) +
                      u" cannot hold; save the file as Unicode");
}

// The characters the CSV reader may take for the delimiter, in the order it tries them.
constexpr Char kDelimiterCandidates[] = {u',', u';', u'#', u'\t', u'|', u'@', u'*', u'-', u'+', u'&'};

constexpr uint64_t CandidateBits(int Half) {
  uint64_t bits = 0;
  for (Char c : kDelimiterCandidates)
    if (c / 64 == Half) bits |= uint64_t(1) << (c % 64);
  return bits;
}

bool IsDelimiterCandidate(Char c) {
  constexpr uint64_t kBits[2] = {CandidateBits(0), CandidateBits(1)};
  return c < 128 && (kBits[c / 64] >> (c % 64)) & 1;
}

// The ASCII characters at which the scan of a CSV field for the delimiter D stops: D, the
// quote, the line breaks and the reader's other delimiter candidates, one bit each.
struct TCsvStops {
  explicit TCsvStops(Char Delimiter) : D(Delimiter) {
    for (Char c : {Delimiter, kQuote, kCR, kLF})
      if (c < 128) Bits[c / 64] |= uint64_t(1) << (c % 64);
  }
  Char D;
  uint64_t Bits[2] = {CandidateBits(0), CandidateBits(1)};
};

// Whether a text holds a delimiter candidate other than D.
bool HoldsOtherCandidate(const String& T, Char D) {
  return std::any_of(T.begin(), T.end(), [D](Char c) { return c != D && IsDelimiterCandidate(c); });
}

// Appends a CSV field as the general steps write it when no OEM conversion and no Java form
// apply and the delimiter D (Stops.D) is neither a quote nor a line break: one scan finds the
// delimiter, quotes, line breaks and the reader's other delimiter candidates; a field holding
// none of them is copied as it is. Otherwise quotes are doubled, and the field is enclosed in quotes when
// AlwaysQuotes is set or it holds quotes or another candidate but no delimiter (a CR LF inside
// then stays as it is), or when it holds the delimiter or a line break (a CR LF inside then
// becomes character 11). An empty field is "" with QuoteEmpty. Quoting the other candidates
// leaves the delimiter the only candidate outside quotes, so the reader's guess finds it.
// The same scan tells whether the field holds a character beyond ASCII (the result): ASCII is
// the same in every code page, so only such a field needs its code page checked.
bool AppendCsvField(String& Out, const String& T, const TCsvStops& Stops, bool AlwaysQuotes, bool QuoteEmpty) {
  const Char D = Stops.D;
  bool hasD = false, hasQuote = false, hasBreak = false, hasOther = false, wide = false;
  for (Char c : T) {
    if (c >= 0x80) {
      wide = true;
      if (c != D) continue;
    } else if (((Stops.Bits[c / 64] >> (c % 64)) & 1) == 0) {
      continue;
    }
    if (c == D) hasD = true;
    else if (c == kQuote) hasQuote = true;
    else if (c == kCR || c == kLF) hasBreak = true;
    else if (IsDelimiterCandidate(c)) hasOther = true;
  }
  if (T.empty()) {
    if (AlwaysQuotes || QuoteEmpty) Out += u"\"\"";
    return false;
  }
  const bool quoted = AlwaysQuotes || (!hasD && (hasQuote || hasOther));
  if (!quoted && !hasD && !hasBreak) {
    Out += T;
    return wide;
  }
  // CR LF inside stays in a quoted field and becomes character 11 in one enclosed for its
  // delimiter or line break; other characters stay, quotes doubled.
  const bool joinBreaks = hasD || hasBreak;
  Out.push_back(kQuote);
  const size_t n = T.size();
  for (size_t i = 0; i < n; ++i) {
    const Char c = T[i];
    if (c == kQuote) {
      Out.push_back(kQuote);
    } else if (c == kCR && joinBreaks && !quoted && i + 1 < n && T[i + 1] == kLF) {
      Out.push_back(Char(11));
      ++i;
      continue;
    }
    Out.push_back(c);
  }
  Out.push_back(kQuote);
  return wide;
}

// The integer at the start of a text (leading spaces and a sign allowed), 0 when there is
// none; trailing characters are ignored. Values beyond the 32-bit range are cut to it.
int LenientInt(const String& S) {
  size_t i = 0, n = S.size();
  while (i < n && S[i] == u' ') ++i;
  bool neg = false;
  if (i < n && (S[i] == u'-' || S[i] == u'+')) neg = S[i++] == u'-';
  int64_t v = 0;
  for (; i < n && S[i] >= u'0' && S[i] <= u'9'; ++i) v = std::min<int64_t>(v * 10 + (S[i] - u'0'), int64_t(1) << 32);
  v = neg ? -v : v;
  return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The text before the first "," (all of it without one); Rest keeps what follows the ",".
String SplitComma(String& Rest) {
  size_t p = Rest.find(u',');
  if (p == String::npos) {
    String all;
    all.swap(Rest);
    return all;
  }
  String head = Rest.substr(0, p);
  Rest.erase(0, p + 1);
  return head;
}

// How the first records of a text split at a candidate D: the field count every sampled record
// that is not blank shares (0 when they differ), and whether each split cleanly: every quoted
// field closed right before D or its record's end, and no quote inside an unquoted field.
struct TSampledSplit {
  size_t Fields = 0;
  bool Clean = true;
  bool Leads = true;  // every record sampled begins with D
};

template <class TChar>
TSampledSplit SampleSplit(std::basic_string_view<TChar> T, Char D) {
  // A hundred records or 64 KB of text, whichever ends first; the first record always counts.
  constexpr size_t kRecords = 100, kBytes = size_t(1) << 16;
  TSampledSplit s;
  const size_t n = T.size();
  size_t pos = 0, records = 0;
  bool ragged = false;
  auto ends = [&](size_t i) { return i >= n || Char(T[i]) == D || T[i] == TChar(kCR) || T[i] == TChar(kLF); };
  while (pos < n && records < kRecords && (records == 0 || pos < kBytes)) {
    size_t fields = 1;
    bool blank = true;
    const bool leads = Char(T[pos]) == D;
    for (;;) {
      if (T[pos] == TChar(kQuote)) {
        blank = false;
        ++pos;
        while (pos < n) {
          if (T[pos++] != TChar(kQuote)) continue;
          if (pos < n && T[pos] == TChar(kQuote)) {
            ++pos;
            continue;
          }
          if (!ends(pos)) s.Clean = false;
          break;
        }
      }
      for (; !ends(pos); ++pos) {
        blank = false;
        if (T[pos] == TChar(kQuote)) s.Clean = false;
      }
      if (pos < n && Char(T[pos]) == D) {
        ++pos;
        ++fields;
        blank = false;
        if (pos < n) continue;
      }
      break;
    }
    if (pos < n && T[pos] == TChar(kCR)) ++pos;
    if (pos < n && T[pos] == TChar(kLF)) ++pos;
    ++records;
    if (blank) continue;
    s.Leads = s.Leads && leads;
    if (s.Fields == 0) s.Fields = fields;
    else if (s.Fields != fields) ragged = true;
  }
  if (ragged) s.Fields = 0;
  return s;
}

// The delimiter of a delimited text, from how each candidate splits its first records: the one
// that splits every sampled record into the same number of fields, more than one, the most
// fields winning and earlier candidates winning ties; one that splits them cleanly wins over
// one that does not. A "," that splits the records alike wins over the candidates that files of
// other programs leave unquoted in their values ("-", "+" and the rest: "2026-12-13,x"); only a
// ";" or TAB that gives more fields wins over it, as a file whose numbers have a decimal comma
// is delimited so ("426,025;-60;5"). A "-" or "+" that begins every record is a sign ("-60"),
// no delimiter. #0 (one column) when no candidate splits the records alike.
template <class TChar>
Char GuessDelimiter(std::basic_string_view<TChar> Text) {
  static_assert(kDelimiterCandidates[0] == u',');
  TSampledSplit splits[std::size(kDelimiterCandidates)];
  for (size_t i = 0; i < std::size(kDelimiterCandidates); ++i) splits[i] = SampleSplit(Text, kDelimiterCandidates[i]);
  for (bool clean : {true, false}) {
    const bool comma = (!clean || splits[0].Clean) && splits[0].Fields > 1;
    Char found = 0;
    size_t best = 1;
    for (size_t i = 0; i < std::size(kDelimiterCandidates); ++i) {
      const Char c = kDelimiterCandidates[i];
      if (comma && c != u',' && c != u';' && c != u'\t') continue;
      if ((clean && !splits[i].Clean) || splits[i].Fields <= best || ((c == u'-' || c == u'+') && splits[i].Leads)) continue;
      found = c;
      best = splits[i].Fields;
    }
    if (found) return found;
  }
  return 0;
}

}  // namespace

// ---- The cell texts of the text grid file and stream (AdvGridCellLines_p.h)

String EncodeGridCellText(const String& S, bool LineBreaksToo, bool& Exact) {
  Exact = false;
  // A text without a line break or a backspace is written as it is and read back so.
  if (S.find_first_of(u"\r\n\b") == String::npos) return S;
  // The file codes every line break, also an LF without a CR, which would otherwise be read
  // back as a line of its own; the stream's lines end at CR only.
  String coded = S;
  if (LineBreaksToo ? HasLineBreak(S) : S.find(kCR) != String::npos)
    for (Char& c : coded) c = c == kCR ? Char(9) : c == kLF ? Char(8) : c == 0 ? Char(1) : c;
  if (DecodeLineBreakChars(coded, true) == S) return coded;
  Exact = true;
  String r;
  r.reserve(S.size() + 8);
  for (Char c : S) {
    switch (c) {
      case kCR: r.push_back(9); break;
      case kLF: r.push_back(8); break;
      case 0: r.push_back(1); break;
      case 9: r += u"\x1b" u"t"; break;
      case 8: r += u"\x1b" u"b"; break;
      case 1: r += u"\x1b" u"a"; break;
      case 27: r += u"\x1b" u"e"; break;
      default: r.push_back(c);
    }
  }
  return r;
}

String DecodeGridCellText(const String& S, bool Exact) {
  if (!Exact) return DecodeLineBreakChars(S, true);
  String r;
  r.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    Char c = S[i];
    if (c == 27 && i + 1 < S.size()) {
      const Char e = S[i + 1];
      const Char plain = e == u't' ? 9 : e == u'b' ? 8 : e == u'a' ? 1 : e == u'e' ? 27 : 0;
      // Character 27 before any other character stays as it is.
      if (plain != 0) {
        r.push_back(plain);
        ++i;
        continue;
      }
    }
    r.push_back(c == 9 ? kCR : c == 8 ? kLF : c == 1 ? Char(0) : c);
  }
  return r;
}

DEreDuzeroVaro::TFileLoadScope::TFileLoadScope(DEreDuzeroVaro* Grid) : FGrid(Grid) {
  if (Grid->FFileLoading) throw VUreReriVorov(u"The grid is already loading a file");
  Grid->FFileLoading = true;
  Grid->FLoadAlive = &Alive;
}

DEreDuzeroVaro::TFileLoadScope::~TFileLoadScope() {
  if (!Alive) return;
  FGrid->FFileLoading = false;
  FGrid->FLoadAlive = nullptr;
  // The steps recorded before name cells whose texts the load replaced (also when it failed
  // halfway): undo must not write them into the new table.
  if (!FGrid->FLoadKeepsUndo && FGrid->UndoRedo() != nullptr) FGrid->UndoRedo()->Reset();
  // Nor may the unsort put the new rows in the order the old ones had before a sort: the
  // file's order is the unsorted one.
  if (!FGrid->FLoadKeepsUndo) FGrid->FSortRowXRef->Clear();
  // Nor may a highlight or mark of an old cell paint over the new text standing there.
  if (!FGrid->FLoadKeepsUndo) FGrid->DropHilights();
}

int DEreDuzeroVaro::CountForInput(int64_t Claimed, int Cap, int64_t InputBytes) {
  const int64_t bound = 65536 + 64 * std::max<int64_t>(0, InputBytes);
  return static_cast<int>(std::clamp<int64_t>(Claimed, 0, std::min<int64_t>(Cap, bound)));
}

void DEreDuzeroVaro::ClearDataRows(int ACol, int ARow) {
  // Left hidden, they would come back among the file's rows when shown or unfiltered.
  if (NumHiddenRows() > 0) {
    if (FilterActive()) SetFilterActive(false);
    UnHideRowsAll();
  }
  ClearStoredCols(ACol, ARow, DataRows() - 1);
}

void DEreDuzeroVaro::SetDataRowCount(int64_t Rows) {
  const int old = RowCount(), n = static_cast<int>(std::min<int64_t>(std::max<int64_t>(Rows, 0) + FFixedFooters, GridMaxRowCount));
  // Fixed footer rows stay under the data with their texts and cell records (a shown floating
  // footer row moves itself when the count changes): taken along before a shrink drops them,
  // after a growth made room.
  const TFloatingFooter* ff = FFloatingFooter.get();
  const bool floating = ff && ff->Visible() && ff->FooterStyle() == fsFixedLastRow;
  const int footers = floating ? 0 : std::min(FFixedFooters, std::min(old, n));
  // The data rows a shrink drops go in every column, the fixed ones too, and the rows a growth
  // adds are empty in every column: no text of an older table comes back when the grid grows.
  const int oldData = old - FFixedFooters, newData = n - FFixedFooters;
  if (n < old) {
    if (newData < oldData) ClearStoredCols(0, std::max(0, newData), oldData - 1);
    for (int f = footers; f > 0; --f) MoveFooterRow(TDisplRow(old - f), TDisplRow(n - f));
  }
  SetRowCount(n);
  if (n > old) {
    for (int f = 1; f <= footers; ++f) MoveFooterRow(TDisplRow(old - f), TDisplRow(n - f));
    if (newData > oldData) ClearStoredCols(0, std::max(0, oldData), newData - 1);
  }
}

void DEreDuzeroVaro::ClearStoredCols(int ACol, int ARow1, int ARow2) {
  // ClearRect takes shown columns with SaveHiddenCells, which would leave the hidden ones.
  TValueScope stored(FSaveHiddenCells, false);
  ClearRect(ACol, ARow1, TotalColCount() - 1, ARow2);
}

void DEreDuzeroVaro::FireFileProgress(int Progress, int& Last) {
  if (!OnFileProgress || Progress == Last) return;
  Last = Progress;
  OnFileProgress(this, static_cast<int16_t>(Progress));
}

// ---- The text grid file

void DEreDuzeroVaro::SaveToFile(const String& FileName, bool Unicode) {
  const int h = FSaveHiddenCells ? NumHiddenColumns() : 0;
  // With the hidden columns the positions are stored columns, else the columns shown.
  auto real = [&](int c) { return FSaveHiddenCells ? c : DisplToRealCol(c); };
  std::vector<String> lines;
  lines.push_back(IntToStr(SaveColCount() + h) + u"," + IntToStr(SaveRowCount()));
  for (int c = SaveStartCol(); c <= SaveEndCol() + h; ++c)
    lines.push_back(u"cw " + IntToStr(c) + u"," + IntToStr(AllColWidths(real(c))));
  int last = -1;
  const int sr = SaveStartRow(), sc = SaveStartCol(), ec = SaveEndCol() + h;
  // Only cells with a text are written: a large range holding few cells visits those alone.
  const bool held = SaveByHeldCells(int64_t(ec - sc + 1) * (SaveEndRow() - sr + 1), true);
  std::vector<int> cols;
  ExportNotification(esExportStart, sr);
  for (int r = sr; r <= SaveEndRow(); ++r) {
    ExportNotification(esExportNextRow, r);
    auto put = [&](int c) {
      String text = GetSaveCellText(real(c), r);
      if (text.empty()) return;
      if (!Unicode) CheckCodePageText(text, AnsiCodePage, FileName, real(c), r);
      bool exact;
      String coded = EncodeGridCellText(text, true, exact);
      lines.push_back(IntToStr(c) + (exact ? u",+" : u",") + IntToStr(r) + u"," + coded);
    };
    if (held) {
      for (int c : HeldSaveColumns(r, sc, ec, cols)) put(c);
    } else {
      for (int c = sc; c <= ec; ++c) put(c);
    }
    FireFileProgress(static_cast<int>(std::lround((r - sr) * 100.0 / std::max(1, SaveEndRow() - sr))), last);
  }
  ExportNotification(esExportDone, -1);
  WriteFileBytes(FileName, EncodeTextFile(JoinLines(lines), Unicode ? TTextFileEncoding::Utf16LE : TTextFileEncoding::Ansi));
}

void DEreDuzeroVaro::LoadFromFile(const String& FileName) {
  LoadWithinMemory(FileName, [&] {
    if (FFileLoading) throw VUreReriVorov(u"The grid is already loading a file");
    const std::string bytes = ReadFileBytes(FileName);
    std::vector<String> lines = SplitLines(DecodeTextFile(bytes));
    TFileLoadScope load(this);
    int fc = FixedCols(), fr = FixedRows();
    if (FSaveFixedCells || FSaveFixedCols) fc = 0;
    if (FSaveFixedCells || FSaveFixedRows) fr = 0;
    // The file lists the cells that hold text: no cell the grid held before stays among them,
    // nor beyond the new counts, where a later growth of the grid would bring it back.
    if (!lines.empty() && !lines[0].empty()) {
      String rest = lines[0];
      int cols = CountForInput(LenientInt(SplitComma(rest)), GridMaxColCount, int64_t(bytes.size()));
      int rows = CountForInput(LenientInt(rest), GridMaxRowCount, int64_t(bytes.size()));
      ClearDataRows(fc, fr);
      SetColCount(std::min(fc + cols, GridMaxColCount));
      SetDataRowCount(int64_t(fr) + rows);
      if (cols == 0 || rows == 0) throw VUreReriVorov(u"File contains no data or corrupt file " + FileName);
    } else {
      ClearDataRows(fc, fr);
    }
    int last = -1, lastShown = -1;
    for (size_t i = 1; i < lines.size(); ++i) {
      const String& line = lines[i];
      if (line.compare(0, 2, u"cw") == 0) {
        String rest = line.size() > 3 ? line.substr(3) : String();
        int col = LenientInt(SplitComma(rest));
        int width = LenientInt(rest.substr(0, 255));
        if (col >= 0 && col < ColCount()) SetColWidths(col, FileCellSize(width));
        continue;
      }
      String rest = line;
      int col = LenientInt(SplitComma(rest));
      String rowText = SplitComma(rest);
      // Without a second "," the text after the first one is the row and the cell text is empty;
      // without any "," the whole line is the text of cell (0, 0).
      int row = LenientInt(rowText);
      bool exact = ExactGridCellRow(rowText);
      String text = rest;
      if (line.find(u',') == String::npos) {
        col = row = 0;
        exact = false;
        text = line;
      }
      // Every line of a cell comes back, whatever MultilineCells says: a load loses no text.
      if (col >= 0 && col < ColCount() && row >= 0 && row < DataRows())
        LoadCell(col, row, DecodeGridCellText(text, exact));
      if (!load.Alive) return;
      int progress = static_cast<int>(std::lround(std::clamp(row, 0, RowCount() - 1) * 100.0 / std::max(1, RowCount() - 1)));
      FireFileProgress(progress, last);
      if (!load.Alive) return;
      // Keeps the window responsive during long loads, a hundred times at most.
      if (progress != lastShown && Application) {
        lastShown = progress;
        Application->ProcessMessages();
        if (!load.Alive) return;
      }
    }
    CellsChanged(TRect{0, 0, ColCount(), RowCount()});
  });
}

double DEreDuzeroVaro::CellToReal(int ACol, int ARow) {
  String s = Cells(ACol, ARow);
  if (s.empty()) return 0;
  String t = StripNumberFormat(s);
  // The longest prefix that reads as a number: sign, digits, one ".", an exponent.
  size_t i = 0, n = t.size();
  while (i < n && t[i] == u' ') ++i;
  size_t start = i;
  if (i < n && (t[i] == u'-' || t[i] == u'+')) ++i;
  size_t digits = 0;
  while (i < n && t[i] >= u'0' && t[i] <= u'9') ++i, ++digits;
  if (i < n && t[i] == u'.') {
    ++i;
    while (i < n && t[i] >= u'0' && t[i] <= u'9') ++i, ++digits;
  }
  if (digits == 0)
    throw VUreReriVorov(u"Error at position: " + IntToStr(static_cast<int>(i + 1)) + u" in Cell [" + IntToStr(ACol) +
                        u", " + IntToStr(ARow) + u"].");
  if (i < n && (t[i] == u'e' || t[i] == u'E')) {
    size_t j = i + 1;
    if (j < n && (t[j] == u'-' || t[j] == u'+')) ++j;
    if (j < n && t[j] >= u'0' && t[j] <= u'9') {
      while (j < n && t[j] >= u'0' && t[j] <= u'9') ++j;
      i = j;
    }
  }
  std::string ascii(t.begin() + static_cast<ptrdiff_t>(start), t.begin() + static_cast<ptrdiff_t>(i));
  return std::strtod(ascii.c_str(), nullptr);
}

namespace {

// The length a save gives a cell text: with multi-line cells that of its longest line, else
// that of the whole text with each line break as one character (character 11).
int LongestTextLine(const String& S, bool Multiline) {
  if (S.empty()) return 0;
  if (!Multiline) {
    size_t pairs = 0;
    for (size_t i = 0; i + 1 < S.size(); ++i)
      if (S[i] == kCR && S[i + 1] == kLF) ++pairs;
    return static_cast<int>(S.size() - pairs);
  }
  int longest = 0;
  size_t start = 0;
  while (start <= S.size()) {
    const size_t p = S.find(kCR, start);
    const size_t end = p == String::npos ? S.size() : p;
    longest = std::max(longest, static_cast<int>(end - start));
    if (p == String::npos) break;
    start = p + 1;
    if (start < S.size() && S[start] == kLF) ++start;
  }
  return longest;
}

}  // namespace

int DEreDuzeroVaro::MaxColTextLength(int ACol) {
  int longest = 0;
  for (int r = 0; r < RowCount(); ++r) longest = std::max(longest, LongestTextLine(GetSaveCellText(ACol, r), FMultilinecells));
  return longest;
}

// ---- Delimited text

bool DEreDuzeroVaro::SavesStoredTexts() const {
  return TSortKeys::ShowsStoredTexts(*this) && !OnSaveCell && !OnGetFloatFormat;
}

const String& DEreDuzeroVaro::SaveTextOf(TRealCol RCol, TDisplRow Row, bool Stored, String& Scratch) {
  const int ACol = RCol.Value(), ARow = Row.Value();  // for the cells' int members
  // A cell without a record is neither merged nor a check box; the last row's read may first
  // bring stale footer totals up to date; HTML and rich text are converted for the file.
  if (Stored && ARow != RowCount() - 1 && (!HasCellProps() || GridObjects(ACol, ARow) == nullptr)) {
    const String& text = CellText(ACol, ARow);
    if (ClassifyCellText(text, true) == 0) return text;
  }
  return Scratch = GetSaveCellText(ACol, ARow);
}

void DEreDuzeroVaro::SaveToCSV(const String& FileName, bool Unicode) { SaveCSVWorker(FileName, Unicode, false); }

void DEreDuzeroVaro::AppendToCSV(const String& FileName, bool Unicode) { SaveCSVWorker(FileName, Unicode, true); }

void DEreDuzeroVaro::SaveCSVWorker(const String& FileName, bool Unicode, bool Append) {
  const Char D = FDelimiter ? FDelimiter : u',';
  const int h = FSaveHiddenCells ? NumHiddenColumns() : 0;
  String out;
  if (Append) {
    std::vector<String> old = ReadTextLines(FileName);
    if (!Unicode)
      for (size_t i = 0; i < old.size(); ++i) CheckCodePageText(old[i], AnsiCodePage, FileName, -1, static_cast<int>(i));
    out = JoinLines(old);
  }
  // The code page the fields are written in, when one: no field loses a character to it.
  const char* page = FOemConvert ? OemCodePage : Unicode ? nullptr : AnsiCodePage;
  // Written in pieces, so that a large grid needs no second copy of itself in memory.
  const TTextFileEncoding enc = Unicode ? TTextFileEncoding::Utf8 : TTextFileEncoding::Ansi;
  TReplacingFileStream fs(FileName);
  bool mark = true;
  auto flush = [&] {
    std::string bytes = EncodeTextFile(out, enc, mark);
    mark = false;
    fs.WriteAll(bytes.data(), bytes.size());
    out.clear();
  };
  int last = -1;
  const int sr = SaveStartRow();
  const int sc = SaveStartCol();
  // Fields are escaped straight into the output by one scan each, unless the OEM conversion,
  // the Java form or a delimiter that is itself a quote or a line break asks for the general
  // steps below.
  const bool direct = !FOemConvert && !FJavaCSV && D != kQuote && D != kCR && D != kLF;
  out.reserve(out.size() + (1 << 16) + 1024);
  // The save range leaves out the footer rows: the reader puts its lines above them.
  const int er = SaveEndRow();
  // A large range holding few cells asks only its held cells for their texts; the empty fields
  // between them are the same bytes, written by the run.
  const bool held = direct && SaveByHeldCells(int64_t(SaveEndCol() + h - sc + 1) * (er - sr + 1), true);
  const TCsvStops stops(D);
  String emptyField;
  AppendCsvField(emptyField, String(), stops, FAlwaysQuotes, FQuoteEmptyCells);
  std::vector<int> cols;
  String scratch;
  ExportNotification(esExportStart, sr);
  for (int r = sr; r <= er; ++r) {
    ExportNotification(esExportNextRow, r);
    // Asked per row: a handler of the row's notification may assign a hook, or hide columns.
    const bool stored = direct && SavesStoredTexts();
    const int ec = SaveEndCol() + h;
    const bool asStored = FSaveHiddenCells || NumHiddenColumns() == 0;
    // The cell of column c as the file takes it, checked against the code page when it holds
    // a character beyond ASCII (found by the scan that escapes it).
    auto field = [&](int c) {
      const TRealCol rc = asStored ? TRealCol(c) : RealColIndex(TDisplCol(c));
      const String& t = SaveTextOf(rc, TDisplRow(r), stored, scratch);
      const bool wide = AppendCsvField(out, t, stops, FAlwaysQuotes, FQuoteEmptyCells);
      if (wide && page) CheckCodePageText(t, page, FileName, rc.Value(), r);
    };
    if (held) {
      int c = sc;
      auto empties = [&](int To) {
        for (; c < To; ++c) {
          if (c > sc) out.push_back(D);
          out += emptyField;
          if (out.size() >= 1 << 16) flush();
        }
      };
      for (int k : HeldSaveColumns(r, sc, ec, cols)) {
        empties(k);
        if (c > sc) out.push_back(D);
        field(c);
        ++c;
      }
      empties(ec + 1);
    }
    for (int c = held ? ec + 1 : sc; c <= ec; ++c) {
      if (c > sc) out.push_back(D);
      if (direct) {
        field(c);
        continue;
      }
      const TRealCol rc = asStored ? TRealCol(c) : RealColIndex(TDisplCol(c));
      String t = GetSaveCellText(rc.Value(), r);
      if (page) CheckCodePageText(t, page, FileName, rc.Value(), r);
      const Char special[] = {D, kQuote, kCR, kLF, 0};
      const bool other = HoldsOtherCandidate(t, D);
      // A field without delimiter, quote, line break or other candidate is written as it is.
      if (!t.empty() && !FAlwaysQuotes && !FOemConvert && !other && t.find_first_of(special) == String::npos) {
        out += t;
        continue;
      }
      t = EscapeCsvQuotes(t);
      if (FOemConvert) StringToOem(t);
      bool quoted = false;
      const bool hasD = t.find(D) != String::npos;
      if (FAlwaysQuotes || (!hasD && (other || t.find(kQuote) != String::npos))) {
        t = u'"' + t + u'"';
        quoted = true;
      }
      if (t.empty()) {
        if (FJavaCSV) t = u"^";
        else if (FQuoteEmptyCells) t = u"\"\"";
      }
      // Any line break encodes the field, so that a record always stays on one line.
      if (hasD || HasLineBreak(t)) {
        if (FJavaCSV) {
          LineBreaksToTilde(t);
          if (hasD && !quoted) t = u'"' + t + u'"';
        } else if (!quoted) {
          EncodeCellLineBreaks(t);
        }
      }
      out += t;
    }
    out += u"\r\n";
    if (out.size() >= 1 << 16) flush();
    FireFileProgress(static_cast<int>(std::lround((r - sr) * 100.0 / std::max(1, er - sr))), last);
  }
  ExportNotification(esExportDone, -1);
  flush();
  fs.Commit();
}

void DEreDuzeroVaro::LoadFromCSV(const String& FileName, int MaxRows) {
  LoadWithinMemory(FileName, [&] { LoadCSVBytes(ReadFileBytes(FileName), MaxRows, false, FileName); });
}

void DEreDuzeroVaro::InsertFromCSV(const String& FileName, int MaxRows) {
  // The rows go below the others: every cell the history names stays where it was.
  TValueScope keep(FLoadKeepsUndo, true);
  LoadWithinMemory(FileName, [&] { LoadCSVBytes(ReadFileBytes(FileName), MaxRows, true, FileName); });
}

void DEreDuzeroVaro::LoadFromCSVStream(TStream* AStream, int MaxRows) { LoadCSVBytes(ReadStreamBytes(AStream), MaxRows, false); }

void DEreDuzeroVaro::LoadCSVBytes(const std::string& Bytes, int MaxRows, bool Insert, const String& FileName) {
  // UTF-8 after its byte-order mark, or plain ASCII, is read as it is, each field decoded on
  // its own: a large file then needs no UTF-16 copy of itself. A delimiter beyond ASCII, the
  // OEM conversion, and progress over a text whose characters are not all one byte each (it
  // counts UTF-16 characters) take the decoded text.
  const std::string_view bom = "\xEF\xBB\xBF";
  std::string_view bytes = Bytes;
  const bool utf8 = bytes.substr(0, bom.size()) == bom;
  if (utf8) bytes.remove_prefix(bom.size());
  auto ascii = [&] { return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; }); };
  if (!FOemConvert && FDelimiter < 0x80 && ((utf8 && !OnFileProgress) || ascii())) {
    LoadCSVWorker<char>(bytes, MaxRows, Insert, FileName);
    return;
  }
  const String text = DecodeTextFile(Bytes);
  LoadCSVWorker<Char>(text, MaxRows, Insert, FileName);
}

template <class TChar>
void DEreDuzeroVaro::LoadCSVWorker(std::basic_string_view<TChar> Source, int MaxRows, bool Insert, const String& FileName) {
  if (FFileLoading) throw VUreReriVorov(u"The grid is already loading a file");
  // A file is named, as the other readers name theirs; a stream has no name to give.
  if (Source.empty()) throw Exception(FileName.empty() ? String(u"File is empty") : u"File " + FileName + u" is empty");
  TFileLoadScope load(this);
  std::basic_string<TChar> converted;
  if constexpr (std::is_same_v<TChar, Char>) {
    if (FOemConvert) {
      converted = Source;
      OemToString(converted);
    }
  }
  const std::basic_string_view<TChar> Text = FOemConvert ? std::basic_string_view<TChar>(converted) : Source;
  const int h = FSaveHiddenCells ? NumHiddenColumns() : 0;
  const int sc = SaveStartCol();
  // Inserted lines go after the last data row; a shown footer row stays last, with its texts and
  // calculations: the lines start in its place and each growth of the row count moves it down
  // to the new last row.
  int row = Insert ? DataRows() : SaveStartRow();
  const Char D = FDelimiter ? FDelimiter : GuessDelimiter(Text);
  // A load (not an insert) gives the file's table: no cell the grid held before stays beside it.
  if (!Insert) ClearDataRows(sc, row);
  TCsvReader<TChar> reader(Text, D);
  std::vector<std::basic_string<TChar>> fields;
  if (!FLoadFirstRow) reader.Next(fields);
  if (OnFileProgress) {
    int64_t lines = 0;
    for (size_t i = 0; i < Text.size(); ++i)
      if (Text[i] == kLF || (Text[i] == kCR && (i + 1 == Text.size() || Text[i + 1] != kLF))) ++lines;
    if (!Text.empty() && Text.back() != kLF && Text.back() != kCR) ++lines;
    SetDataRowCount(lines + (Insert ? DataRows() : SaveStartRow()));
  }
  const size_t startPos = reader.Position();
  const size_t total = Text.size() - startPos;
  int last = -1;
  int read = 0;
  while (!reader.AtEnd() && row < GridMaxRowCount - FFixedFooters) {
    if (MaxRows > 0 && read >= MaxRows) break;
    reader.Next(fields);
    // The rows grow by half of what was read (at least 1000), so that a long file resizes the
    // grid a few dozen times, not once per thousand lines; the count is cut to the rows read.
    if (row >= DataRows()) SetDataRowCount(int64_t(row) + std::max(1000, row / 2));
    // The columns grow once per record, to hold all of its fields.
    const int64_t need = std::min<int64_t>(int64_t(sc) + int64_t(fields.size()), GridMaxColCount);
    if (need > ColCount() + h) SetColCount(static_cast<int>(need) - h);
    int col = sc;
    for (auto& read : fields) {
      // A handler may have changed the grid's size or freed it.
      if (!load.Alive) return;
      if (col >= need || col >= ColCount() + h || row >= DataRows()) break;
      String field;
      if constexpr (std::is_same_v<TChar, Char>) field = std::move(read);
      else field = UTF8ToString(read);
      if (FJavaCSV) TildeToLineBreaks(field);
      else DecodeCellLineBreaks(field);
      LoadCell(LoadedFieldCol(col++, FSaveHiddenCells).Value(), row, field);
    }
    if (!load.Alive) return;
    ++row;
    ++read;
    if (OnFileProgress)
      FireFileProgress(total ? static_cast<int>(std::lround((reader.Position() - startPos) * 100.0 / total)) : 100, last);
    if (!load.Alive) return;
  }
  SetDataRowCount(row);
  FMaxRowCount = RowCount();
  CellsChanged(TRect{0, 0, ColCount(), RowCount()});
}

// ---- Aligned text

void DEreDuzeroVaro::SaveToASCII(const String& FileName, bool Unicode) { SaveASCIIWorker(FileName, Unicode, false); }

void DEreDuzeroVaro::AppendToASCII(const String& FileName, bool Unicode) { SaveASCIIWorker(FileName, Unicode, true); }

void DEreDuzeroVaro::SaveASCIIWorker(const String& FileName, bool Unicode, bool Append) {
  TCursor oldCursor = Screen ? Screen->Cursor() : crDefault;
  if (Screen) Screen->SetCursor(crHourGlass);
  TScopeGuard cursor([oldCursor] {
    if (Screen) Screen->SetCursor(oldCursor);
  });
  int fc = FixedCols(), fr = FixedRows();
  if (FSaveFixedCells || FSaveFixedCols) fc = 0;
  if (FSaveFixedCells || FSaveFixedRows) fr = 0;
  const int h = FSaveHiddenCells ? NumHiddenColumns() : 0;
  const int cols = ColCount() + h;
  // The rows down to the last data row: the footer rows are not saved.
  const int er = SaveEndRow();
  CheckWholeSaveCells(u"Cannot save " + FileName, u"aligned text", er - fr + 1, cols - fc);
  std::vector<String> lines;
  if (Append && FileExists(FileName)) lines = ReadTextLines(FileName);
  if (!Unicode)
    for (size_t i = 0; i < lines.size(); ++i) CheckCodePageText(lines[i], AnsiCodePage, FileName, -1, static_cast<int>(i));
  auto real = [&](int c) { return FSaveHiddenCells ? c : DisplToRealCol(c); };
  // Column widths in characters, by stored column.
  std::vector<int> width(static_cast<size_t>(std::max(cols, TotalColCount())), 0);
  for (int c = fc; c < cols; ++c) width[static_cast<size_t>(real(c))] = MaxColTextLength(real(c));
  ExportNotification(esExportStart, fr);
  int last = -1;
  for (int r = fr; r <= er; ++r) {
    ExportNotification(esExportNextRow, r);
    FireFileProgress(static_cast<int>(std::lround((r - fr) * 100.0 / std::max(1, er - fr))), last);
    String line;
    std::vector<String> more;
    for (int c = fc; c < cols; ++c) {
      const int k = real(c);
      const int w = width[static_cast<size_t>(k)];
      TAlignment ha = taLeftJustify;
      TVAlignment va = vtaTop;
      GetCellAlignment(k, r, ha, va);
      auto align = [&](String t) {
        if (ha == taRightJustify) {
          if (static_cast<int>(t.size()) < w) t.insert(0, static_cast<size_t>(w) - t.size(), u' ');
        } else if (ha == taCenter) {
          while (static_cast<int>(t.size()) < w) t = u' ' + t + u' ';
        }
        return t;
      };
      // A line break that no continuation line takes goes as character 11 (CR LF as one), as
      // in fixed-width text: the text stays whole and its record on one line.
      auto oneLine = [](const String& T) { return HasLineBreak(T) ? LineBreaksToChar(T, Char(11)) : T; };
      const size_t start = line.size();
      String t = GetSaveCellText(k, r);
      if (!Unicode) CheckCodePageText(t, AnsiCodePage, FileName, k, r);
      size_t br = t.find(u"\r\n");
      if (br != String::npos && FMultilinecells) {
        String rest = t.substr(br + 2);
        t.resize(br);
        for (size_t n = 0;; ++n) {
          size_t p = rest.find(u"\r\n");
          String piece = rest.substr(0, p);
          if (n >= more.size()) more.emplace_back();
          String& cont = more[n];
          if (cont.size() < start) cont.append(start - cont.size(), u' ');
          cont += align(oneLine(piece));
          if (p == String::npos) break;
          rest.erase(0, p + 2);
        }
      }
      t = align(oneLine(t));
      line += t;
      if (w - static_cast<int>(t.size()) >= 0) line.append(static_cast<size_t>(w) - t.size() + 1, u' ');
    }
    lines.push_back(line);
    for (String& m : more) lines.push_back(std::move(m));
  }
  ExportNotification(esExportDone, -1);
  WriteFileBytes(FileName, EncodeTextFile(JoinLines(lines), Unicode ? TTextFileEncoding::Utf16LE : TTextFileEncoding::Ansi));
}

// ---- Fixed-width text

void DEreDuzeroVaro::SaveToFixed(const String& FileName, TIntList* Positions, bool Unicode) {
  auto refuse = [](const EFReplaceError& e) { return VUreReriVorov(e.Message()); };
  CheckWholeSaveCells(u"Cannot save " + FileName, u"fixed-width text", SaveEndRow() - SaveStartRow() + 1,
                      SaveEndCol() + (FSaveHiddenCells ? NumHiddenColumns() : 0) - SaveStartCol() + 1);
  std::unique_ptr<TReplacingFileStream> fs;
  try {
    fs = std::make_unique<TReplacingFileStream>(FileName);
  } catch (const EFReplaceError& e) {
    throw refuse(e);
  }
  const int h = FSaveHiddenCells ? NumHiddenColumns() : 0;
  auto real = [&](int c) { return FSaveHiddenCells ? c : DisplToRealCol(c); };
  const int sc = SaveStartCol(), ec = SaveEndCol() + h;
  for (int c = sc; c <= ec; ++c)
    if (c - sc >= Positions->Count()) {
      // The longest text (as MaxColTextLength measures it), a saved text with line breaks
      // whole as it is written, multi-line cells or not; each text is read once.
      int width = 0;
      for (int r = 0; r < RowCount(); ++r) {
        const bool saved = r >= SaveStartRow() && r <= SaveEndRow();
        width = std::max(width, LongestTextLine(GetSaveCellText(real(c), r), FMultilinecells && !saved));
      }
      Positions->Add(width + 1);
    }
  std::vector<String> lines;
  int last = -1;
  for (int r = SaveStartRow(); r <= SaveEndRow(); ++r) {
    FireFileProgress(static_cast<int>(std::lround((r - SaveStartRow()) * 100.0 / std::max(1, SaveEndRow() - SaveStartRow()))), last);
    String line;
    for (int c = sc; c <= ec; ++c) {
      // A line break ends the record: each one goes as character 11 (CR LF as one). One look
      // over the text finds line breaks and characters a code page may not hold.
      String t = GetSaveCellText(real(c), r);
      bool breaks = false, wide = false;
      for (const Char ch : t) {
        if (ch >= 0x80) wide = true;
        else if (ch == kCR || ch == kLF) breaks = true;
      }
      if (breaks) t = LineBreaksToChar(t, Char(11));
      if (wide && !Unicode) CheckCodePageText(t, AnsiCodePage, FileName, real(c), r);
      size_t w = static_cast<size_t>(std::max(0, Positions->Items(c - sc)));
      if (t.size() > w) t.resize(w);
      else t.append(w - t.size(), u' ');
      line += t;
    }
    lines.push_back(line);
  }
  std::string bytes = EncodeTextFile(JoinLines(lines), Unicode ? TTextFileEncoding::Utf8 : TTextFileEncoding::Ansi);
  try {
    fs->WriteAll(bytes.data(), bytes.size());
    fs->Commit();
  } catch (const EFReplaceError& e) {
    throw refuse(e);
  }
}

void DEreDuzeroVaro::LoadFromFixed(const String& FileName, TIntList* Positions, bool DoTrim, int MaxRows) {
  LoadWithinMemory(FileName, [&] {
    if (FFileLoading) throw VUreReriVorov(u"The grid is already loading a file");
    std::vector<String> lines;
    try {
      std::string bytes = ReadFileBytes(FileName);
      lines = SplitLines(DecodeTextFile(bytes));
    } catch (const Exception&) {
      // A FIFO, a folder or a file that cannot be read says why, as every other reader does.
      if (FileExists(FileName) || DirectoryExists(FileName)) throw;
      throw VUreReriVorov(u"File " + FileName + u" not found");
    }
    TFileLoadScope load(this);
    // The fields fill the columns from the first saved one: a grid that saves its fixed columns
    // gets no empty column at the right for each of them. They are numbered as the writer
    // numbered them (every stored column with SaveHiddenCells, else the columns shown).
    const bool allStored = FSaveHiddenCells;
    SetColCount(std::clamp(ShownColsHolding(SaveStartCol() + Positions->Count() - 2, allStored), 1, GridMaxColCount));
    const int fileCols = allStored ? TotalColCount() : ColCount();
    std::vector<int> pos;
    for (int k = 0; k < Positions->Count(); ++k) pos.push_back(Positions->Items(k));
    std::sort(pos.begin(), pos.end());
    for (int k = 0; k < static_cast<int>(pos.size()); ++k) Positions->SetItems(k, pos[static_cast<size_t>(k)]);
    int row = SaveStartRow();
    // The rows the lines need, added at once.
    int64_t count = static_cast<int64_t>(lines.size());
    if (MaxRows != -1 && count > 0) count = std::min<int64_t>(count, std::max(1, MaxRows));
    if (row + count > DataRows()) SetDataRowCount(row + count);
    for (size_t i = 0; i < static_cast<size_t>(count) && load.Alive; ++i) {
      const String& line = lines[i];
      for (size_t k = 1; k < pos.size() && load.Alive; ++k) {
        size_t from = static_cast<size_t>(std::max(1, pos[k - 1])) - 1;
        size_t len = static_cast<size_t>(std::max(0, pos[k] - pos[k - 1]));
        String field = from < line.size() ? line.substr(from, len) : String();
        if (DoTrim) {
          // The padding is spaces: a line break (character 11) or a TAB at a text's end is its own.
          const size_t first = field.find_first_not_of(u' ');
          field = first == String::npos ? String() : field.substr(first, field.find_last_not_of(u' ') - first + 1);
        }
        DecodeCellLineBreaks(field);
        const int col = SaveStartCol() + static_cast<int>(k) - 1;
        if (row < DataRows() && col < fileCols) LoadCell(LoadedFieldCol(col, allStored).Value(), row, field);
      }
      ++row;
    }
    if (!load.Alive) return;
    CellsChanged(TRect{0, 0, ColCount(), RowCount()});
  });
}
