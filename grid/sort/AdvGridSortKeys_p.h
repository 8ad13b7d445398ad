#pragma once
// The keys the sort comparison reads from cells (AdvGridSortCompare.cpp), shared by the
// comparison and the row sorts.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "grid/AdvGrid.h"

// The number at the start of a text, after leading blanks: sign, digits, decimal point, digits
// and an exponent with at least one digit. False when it holds no digit (V is then 0). A value
// beyond the range of double is infinite or zero.
bool ReadSortNumber(const String& S, double& V);
// ReadSortNumber's shorter way, for a plain decimal of at most 19 digits without an exponent,
// whose digits make an integer up to 2^53 with at most 22 after the point: the integer and the
// power of ten are exact doubles, and their quotient is rounded once, as the general conversion
// rounds the text. False, with nothing read, for any other text. Places: the digits after the
// point. Inline wherever it is read, as a sort reads every row's key through it.
[[gnu::always_inline]] inline bool ReadPlainDecimal(const Char* P, const Char* End, double& V, int& Places) {
  static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                     1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
  bool negative = false;
  // Blanks and a sign are looked for only where the text does not start with a digit.
  if (P < End && static_cast<uint32_t>(*P) - u'0' >= 10) {
    while (P < End && (*P == u' ' || *P == u'\t')) ++P;
    if (P < End && (*P == u'-' || *P == u'+')) negative = *P++ == u'-';
  }
  // Digits past the 19th make the text another conversion's; up to 19 the integer fits.
  uint64_t m = 0;
  const Char* const whole = P;
  for (uint32_t d; P < End && (d = static_cast<uint32_t>(*P) - u'0') < 10; ++P) m = m * 10 + d;
  size_t digits = static_cast<size_t>(P - whole), fracDigits = 0;
  if (P < End && *P == u'.') {
    const Char* const frac = ++P;
    for (uint32_t d; P < End && (d = static_cast<uint32_t>(*P) - u'0') < 10; ++P) m = m * 10 + d;
    fracDigits = static_cast<size_t>(P - frac);
    digits += fracDigits;
  }
  if (digits - 1 >= 19 || m > (uint64_t(1) << 53) || (P < End && (*P == u'e' || *P == u'E'))) return false;
  const double v = static_cast<double>(m) / kTens[fracDigits];
  V = negative ? -v : v;
  Places = static_cast<int>(fracDigits);
  return true;
}
// The same read through the general conversion alone: ReadSortNumber reads plain decimals by a
// shorter way, which must give the same answers.
bool ReadSortNumberGeneral(const String& S, double& V);

// The bits of a number (not NaN) in an order that compares as the numbers do: negative ones
// inverted and the sign of the others set; minus zero counts as zero.
inline uint64_t OrderedBits(double V) {
  const uint64_t bits = std::bit_cast<uint64_t>(V == 0 ? 0.0 : V);
  return bits >> 63 ? ~bits : bits | (uint64_t(1) << 63);
}

class DEreDuzeroVaro::TSortKeys {
public:
  // Keep: the keys live for a whole sort; otherwise each comparison makes its own.
  TSortKeys(DEreDuzeroVaro* Grid, bool Keep) : FGrid(Grid), FKeep(Keep), FShowsStored(ShowsStoredTexts(*Grid)) {}

  struct TFormat {
    TSortStyle Style = ssAlphabetic;
    String Prefix, Suffix;
  };

  // What the comparison read from one cell; each part is made on first use (Made bits). The
  // number is kept beside the text, everything else further away.
  struct TKey {
    enum : uint16_t { mNumber = 1, mCheckCell = 2, mNum = 4, mFin = 8, mDateTime = 16, mTime = 32, mDateEU = 64,
                      mDateUS = 128, mCheck = 256, mImage = 512, mText = 1024 };
    String Text;
    double Num = 0;
    uint16_t Made = 0;
    bool Number = false, CheckCell = false, NumRead = false, NumEmpty = false;
    struct TMore {
      double Fin = 0, DateTime = 0, Time = 0, DateEU = 0, DateUS = 0;
      bool FinRead = false, FinEmpty = false;
      int Check = 0;
      intptr_t Image = 0;
      // Upper-cased (a-z), without tags, collation keys.
      std::optional<String> Upper, Stripped;
      std::optional<std::wstring> Coll, CollNoCase;
    };
    std::unique_ptr<TMore> Extra;
    TMore& More() {
      if (!Extra) Extra = std::make_unique<TMore>();
      return *Extra;
    }
  };

  // The column's style, prefix and suffix (asked once per column while the keys are kept).
  const TFormat& Format(TRealCol ACol) {
    if (FKeep) {
      auto it = FFormats.find(ACol);
      if (it != FFormats.end()) return it->second;
    }
    TFormat f;
    TSortSettings* s = FGrid->SortSettings();
    f.Style = s->AutoFormat() ? ssAutomatic : (s->IgnoreCase() ? ssAlphaNoCase : ssAlphabetic);
    FGrid->GetFormat(ACol.Value(), f.Style, f.Prefix, f.Suffix);
    if (!FKeep) {
      FScratchFormat = f;
      return FScratchFormat;
    }
    return FFormats[ACol] = f;
  }

  // The key of a cell (real column, display row); Slot 0 or 1 names the side of a single
  // comparison.
  TKey& Cell(TRealCol ACol, TDisplRow ARow, int Slot) {
    if (!FKeep) {
      FScratch[Slot] = TKey();
      FScratch[Slot].Text = ReadText(ACol, ARow);
      return FScratch[Slot];
    }
    if (ACol != FLastCol) {
      FLastColumn = &FColumns[ACol];
      FLastCol = ACol;
    }
    const size_t page = static_cast<size_t>(ARow.Value()) >> kPageShift;
    if (page >= FLastColumn->size()) FLastColumn->resize(page + 1);
    std::unique_ptr<TKey[]>& keys = (*FLastColumn)[page];
    if (!keys) keys = std::make_unique<TKey[]>(size_t(1) << kPageShift);
    TKey& k = keys[static_cast<size_t>(ARow.Value()) & ((size_t(1) << kPageShift) - 1)];
    if (!(k.Made & TKey::mText)) {
      k.Text = ReadText(ACol, ARow);
      k.Made |= TKey::mText;
    }
    return k;
  }

  DEreDuzeroVaro* Grid() const { return FGrid; }
  // Whether Cells shows the stored texts (ShowsStoredTexts of the grid at the sort's start).
  bool ShowsStored() const { return FShowsStored; }

  // The text a comparison reads: the displayed one with SortOnVirtualCells, else the stored.
  String ReadText(TRealCol ACol, TDisplRow ARow) {
    String scratch;
    const String& text = TextOf(ACol, ARow, scratch);
    return &text == &scratch ? std::move(scratch) : text;
  }
  // The same text without a copy where the stored one is read, also where it is the one
  // displayed; a displayed one that may differ is made in Scratch.
  // The stored row is looked up once for the cell's object and its text.
  const String& TextOf(TRealCol ACol, TDisplRow ARow, String& Scratch) {
    return TextIn(ACol, ARow, FGrid->StoredRow(ARow.Value()), Scratch);
  }
  // TextOf for the row stored as Row (StoredRow of ARow).
  const String& TextIn(TRealCol ACol, TDisplRow ARow, const TStringGrid::TCellRow* Row, String& Scratch) {
    if (FGrid->SortSettings()->SortOnVirtualCells() && !StoredIsShown(ACol, ARow, Row))
      return Scratch = FGrid->Cells(ACol.Value(), ARow.Value());
    return Row != nullptr ? StoredText(*Row, ACol) : FGrid->CellText(ACol.Value(), ARow.Value());
  }
  // RowCellText and RowCellObject, a column within the row's arrays read here (a sort reads a
  // column's every row), any other through the store.
  static const String& StoredText(const TStringGrid::TCellRow& Row, TRealCol ACol) {
    const size_t col = static_cast<size_t>(ACol.Value());
    return col < Row.Texts.size() ? Row.Texts[col] : TStringGrid::RowCellText(Row, ACol.Value());
  }
  static TObject* StoredObject(const TStringGrid::TCellRow& Row, TRealCol ACol) {
    const size_t col = static_cast<size_t>(ACol.Value());
    if (col < Row.Objects.size()) return Row.Objects[col];
    return Row.Far ? TStringGrid::RowCellObject(Row, ACol.Value()) : nullptr;
  }

  // Whether Cells shows every cell's stored text, apart from merged cells and the last row:
  // no display hook assigned, neither URLShowInText nor group counts set, and no derived
  // grid, whose own GetDisplText or GetCellEx may show something else.
  static bool ShowsStoredTexts(const DEreDuzeroVaro& G) {
    return typeid(G) == typeid(DEreDuzeroVaro) && !G.OnGetDisplText && !G.OnGetDisplWideText && !G.URLShowInText() &&
           !G.Grouping()->ShowGroupCount();
  }

private:
  // Whether Cells(ACol, ARow) is the stored text: a cell with a record may show its merged
  // area's text, and reading the last row brings stale footer totals up to date first.
  // (Row: the stored row, nullptr when it holds nothing.)
  bool StoredIsShown(TRealCol ACol, TDisplRow ARow, const TStringGrid::TCellRow* Row) const {
    return FShowsStored && ARow != TDisplRow(FGrid->RowCount() - 1) &&
           (Row == nullptr || StoredObject(*Row, ACol) == nullptr);
  }

  DEreDuzeroVaro* FGrid;
  bool FKeep;
  bool FShowsStored;
  std::map<TRealCol, TFormat> FFormats;
  // Per column, pages of 1,024 rows' keys, made when a row of them is first compared.
  static constexpr int kPageShift = 10;
  std::map<TRealCol, std::vector<std::unique_ptr<TKey[]>>> FColumns;
  TRealCol FLastCol{-1};
  std::vector<std::unique_ptr<TKey[]>>* FLastColumn = nullptr;
  TFormat FScratchFormat;
  TKey FScratch[2];
};

// The keys of one column over rows Start..End for a sort, one per row, made once: a number
// (numbers, dates, times, check states, image values), a text (ordinal, upper-cased or
// stripped of tags) or a collation key, whenever every pair of the rows compares in one
// style. Otherwise (custom and raw comparisons, an automatic style that differs from row to
// row) each pair goes through the general comparison with the sort's kept cell keys.
class DEreDuzeroVaro::TSortColumn {
public:
  // Sparse: only some rows' keys are expected to be asked for (a column that breaks ties).
  TSortColumn(TSortKeys& Keys, TRealCol ACol, TDisplRow Start, TDisplRow End, TSortDirection Direction,
              bool Sparse = false);
  // Makes every row's key now (the sort column needs them all); otherwise each is made on
  // first use.
  void MakeAll();
  // Makes the keys of the rows Rows (relative to Start, in any order) now, in row order.
  void MakeRows(const std::vector<int>& Rows);  // ints: offsets from Start, as the sort's index lists hold them
  // Rows (distinct) in row order.
  std::vector<int> InRowOrder(const std::vector<int>& Rows) const;  // ints: offsets from Start, as MakeRows takes them
  // CompareCells(ACol, Start + A, Start + B, Direction), counted alike (A, B: offsets from
  // Start, ints as the sort's index lists hold them).
  int Compare(int A, int B) {
    if (FKind == ckGeneral) return FGrid->CompareCellKeys(*FKeys, FCol, FStart + A, FStart + B, FDirection);
    ++FGrid->FCompares;
    const size_t a = static_cast<size_t>(A), b = static_cast<size_t>(B);
    if (!FAllMade) {
      Make(a);
      Make(b);
    }
    int r = 0;
    switch (FKind) {
      case ckNumber:
        r = (Num(a) > Num(b)) - (Num(a) < Num(b));
        break;
      case ckText: {
        const int c = Text(a).compare(Text(b));
        r = (c > 0) - (c < 0);
        break;
      }
      case ckWide: {
        const int c = Wide(a).compare(Wide(b));
        r = (c > 0) - (c < 0);
        break;
      }
      case ckGeneral:
        break;
    }
    if (FIgnoreBlanks) {
      const bool ea = Empty(a), eb = Empty(b);
      if (ea != eb) r = ea ? FBlankFirst : -FBlankFirst;
    }
    return r;
  }

  // What a sort of the whole column reads directly. Dense: every pair compares in one style
  // through the keys below (not the general comparison).
  bool Dense() const { return FKind != ckGeneral; }
  bool Numeric() const { return FKind == ckNumber; }
  // Whether every row's key is made.
  bool AllMade() const { return FAllMade; }
  int Count() const { return FCount; }
  // IgnoreBlanks: empty cells stand before (BlanksFirst) or after the others, whatever the
  // direction.
  bool PlacesBlanks() const { return FIgnoreBlanks; }
  bool BlanksFirst() const { return FBlanksFirst; }
  bool Empty(size_t I) const { return (Page(I).State[I & FPageMask] & sEmpty) != 0; }
  double Number(size_t I) const { return Num(I); }
  // The number key of row I: the one made, else read from the cell now and not kept (a sort
  // of the whole column by numbers reads each once).
  double NumberAt(size_t I) const;
  // The number keys of rows Rows (offsets from Start, ascending), read from the cells now and
  // not kept: Put(k, Key, Empty) for Rows[k]. The stored rows are found a block at a time in
  // one walk of the store, and a plain numeric column reads its texts' numbers directly.
  template <typename TPut>
  void ReadNumbers(std::span<const int> Rows, const TPut& Put) const {
    ReadTexts(Rows, [&](size_t K, const String& Text, bool) {
      bool empty = false;
      double v = 0;
      if (FPlainNumbers) {
        empty = Text.empty();
        if (!ReadSortNumber(Text, v)) v = 0;
      } else {
        v = NumberKey(static_cast<size_t>(Rows[K]), Text, empty);
      }
      Put(K, v, empty);
    });
  }
  // The number keys of rows Rows (offsets from Start, ascending), read from the cells now and
  // not kept, as bits that order as the keys do (as minus the keys when Descending) and are
  // equal where the keys are: Out[k] for Rows[k]. When every key is a decimal or an integer
  // that, scaled to the most places among them, is an integer below 2^50, the bits are those
  // integers' (Integers): they spread over fewer bits than a double's, which a radix sort
  // passes over fewer times. False when a key is not a number (it orders with nothing).
  bool ReadOrderedKeys(std::span<const int> Rows, bool Descending, uint64_t* Out, bool& Integers) const;
  // 96 bits of a text or collation key's first units beside its row (an offset from Start);
  // 16 bytes.
  struct TPack {
    uint64_t K0;
    uint32_t K1;
    uint32_t At;  // the row, and kCompleteBit when the pack holds the whole key
    static constexpr uint32_t kCompleteBit = uint32_t(1) << 31;
    // int: an offset from Start, as the sort's index lists hold it
    int Row() const { return static_cast<int>(At & ~kCompleteBit); }
  };
  // ReadOrderedKeys of this column into Out and of Other (a column of the same rows) into
  // OtherOut, in one walk of the store that finds each row's record once for both cells.
  // Answers each column's ReadOrderedKeys (Read, OtherRead). With Third (a column of
  // PlainTexts of the same rows), its texts are packed in the same walk, as PackText packs
  // them, into ThirdOut[k] for Rows[k], and a text made for the visit is its row's key at once;
  // ThirdNarrow is false when a unit took more than 8 bits (the packs then mean nothing).
  void ReadOrderedKeyPairs(std::span<const int> Rows, bool Descending, uint64_t* Out, bool& Integers, bool& Read,
                           const TSortColumn& Other, bool OtherDescending, uint64_t* OtherOut, bool& OtherRead,
                           TSortColumn* Third = nullptr, TPack* ThirdOut = nullptr, bool* ThirdNarrow = nullptr) const;
  // The texts the comparison reads of rows Rows (offsets from Start, ascending): Visit(k, Text,
  // Stored) for Rows[k], Stored when Text is the one kept in the store (not made for the
  // visit). The stored rows are found a block at a time in one walk of the store.
  template <typename TVisit>
  void ReadTexts(std::span<const int> Rows, const TVisit& Visit) const {
    String scratch;
    constexpr size_t kBlock = 256;
    int rows[kBlock];
    const TStringGrid::TCellRow* stored[kBlock];
    // TextIn's answer, the same for every row, asked once: where the stored text is the one
    // read, it is read here.
    const bool virtualCells = FGrid->SortSettings()->SortOnVirtualCells(), showsStored = FKeys->ShowsStored();
    const int lastRow = FGrid->RowCount() - 1;  // the store's int row
    for (size_t from = 0; from < Rows.size(); from += kBlock) {
      const size_t n = std::min(kBlock, Rows.size() - from);
      for (size_t k = 0; k < n; ++k) rows[k] = (FStart + Rows[from + k]).Value();  // the store's int rows
      FGrid->StoredRows(std::span<const int>(rows, n), stored);
      for (size_t k = 0; k < n; ++k) {
        const TStringGrid::TCellRow* row = stored[k];
        if (row != nullptr && (!virtualCells || (showsStored && rows[k] != lastRow &&
                                                 TSortKeys::StoredObject(*row, FCol) == nullptr))) {
          Visit(from + k, TSortKeys::StoredText(*row, FCol), true);
          continue;
        }
        const String& text = FKeys->TextIn(FCol, TDisplRow(rows[k]), row, scratch);
        Visit(from + k, text, &text != &scratch);
      }
    }
  }
  // The bits a unit of the texts or collation keys takes in a pack: enough for the largest
  // unit of any key made, plus one, as a unit is packed one above its value so that a key
  // ending orders before any unit. (Packs of more bits a unit than some keys need order
  // them alike.)
  int UnitBits() const;
  // The first units of a text or collation key, UnitBits each, packed in 96 bits (K0, then
  // K1) that order as the keys do (equal packs decide nothing); Complete when they hold the
  // whole key.
  void Pack(size_t I, int Bits, uint64_t& K0, uint32_t& K1, bool& Complete) const;
  // Whether a row's key is its text as it stands (no upper-casing, tags or collation).
  bool PlainTexts() const { return FKind == ckText && FFormat.Style != ssAlphaNoCase && FFormat.Style != ssHTML; }
  // Pack for a text of PlainTexts with 8 bits a unit, straight from Text: eight units in K0
  // and four in K1, from the top byte down. False when a unit packed takes more (the units
  // past them are compared in full where packs are equal).
  static bool PackText(const String& Text, uint64_t& K0, uint32_t& K1, bool& Complete) {
    Complete = Text.size() <= 12;
#if defined(__SSE2__)
    // Eight units at once where the text's storage holds them: a long text's own, a short
    // one's where it is kept in the string object itself.
    const Char* const units = Text.data();
    const size_t size = Text.size();
    const uintptr_t inObject = reinterpret_cast<uintptr_t>(units) - reinterpret_cast<uintptr_t>(&Text);
    if (size >= 8 || inObject + 8 * sizeof(Char) <= sizeof(String)) return PackEight(units, size, K0, K1);
#endif
    const size_t n = std::min<size_t>(Text.size(), 12), high = std::min<size_t>(n, 8);
    uint64_t k0 = 0;
    uint32_t k1 = 0, wide = 0;
    for (size_t i = 0; i < high; ++i) {
      const uint32_t w = static_cast<uint32_t>(Text[i]) + 1;
      wide |= w;
      k0 |= uint64_t(w) << (56 - 8 * i);
    }
    for (size_t i = 8; i < n; ++i) {
      const uint32_t w = static_cast<uint32_t>(Text[i]) + 1;
      wide |= w;
      k1 |= w << (24 - 8 * (i - 8));
    }
    K0 = k0;
    K1 = k1;
    return (wide >> 8) == 0;
  }
  // Makes row I's key from Text, its cell's text, now.
  void MakeKeyFrom(size_t I, const String& Text) { MakeKey(I, Text); }
  // The order of two texts or collation keys (-1, 0, 1), without the placing of blanks.
  int CompareKeys(size_t A, size_t B) const {
    const int c = FKind == ckText ? Text(A).compare(Text(B)) : Wide(A).compare(Wide(B));
    return (c > 0) - (c < 0);
  }

private:
#if defined(__SSE2__)
  // PackText for a text of Size units of which the first eight are readable (units past its
  // end read there are masked off): units 8 to 11 are read as the four ending at the text's
  // end where it ends before unit 12, so that nothing past a long text's storage is read.
  static bool PackEight(const Char* Units, size_t Size, uint64_t& K0, uint32_t& K1) {
    bool wide = false, wideTail = false;
    K0 = __builtin_bswap64(
        PackedBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Units)), std::min<size_t>(Size, 8), wide));
    K1 = 0;
    if (Size > 8) {
      __m128i four = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Units + (Size >= 12 ? 8 : Size - 4)));
      if (Size < 12) four = _mm_srl_epi64(four, _mm_cvtsi32_si128(static_cast<int>(16 * (12 - Size))));
      K1 = __builtin_bswap32(static_cast<uint32_t>(PackedBytes(four, std::min<size_t>(Size, 12) - 8, wideTail)));
    }
    return !wide && !wideTail;
  }
  // The first N (at most 8) of Units, each one up, as bytes from the lowest on, the others 0;
  // Wide when one of them takes more than 8 bits (a unit of 0xFFFF included).
  [[gnu::always_inline]] static uint64_t PackedBytes(__m128i Units, size_t N, bool& Wide) {
    const __m128i up = _mm_adds_epu16(Units, _mm_set1_epi16(1));
    const uint32_t narrow =
        static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_srli_epi16(up, 8), _mm_setzero_si128())));
    const uint32_t lanes = (uint32_t(1) << (2 * N)) - 1;
    Wide = (narrow & lanes) != lanes;
    const uint64_t bytes = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(up, up)));
    return N >= 8 ? bytes : bytes & ((uint64_t(1) << (8 * N)) - 1);
  }
#endif
  enum TKind : uint8_t { ckNumber, ckText, ckWide, ckGeneral };
  enum : uint8_t { sMade = 1, sEmpty = 2 };
  // The keys live in pages made on first use (1,024 rows, or 64 for a sparse column), so that
  // a column asked only on a few ties costs little.
  struct TPage {
    std::vector<uint8_t> State;
    std::vector<double> Num;
    // Each row's text or collation key: its units in the column's key store, and their count.
    std::vector<const Char*> TextKey;
    std::vector<uint32_t> TextLength;
    std::vector<const wchar_t*> WideKey;
    std::vector<uint32_t> WideLength;
  };
  // The text or collation keys of a column one after another, in blocks that are large blocks
  // for a long column: a column's keys take some hundred bytes a row, which the heap would give
  // back to the system after each sort and fault in afresh on the next; large blocks stay
  // mapped. A text kept so costs no allocation of its own.
  template <typename TUnit>
  class TKeyStore {
  public:
    TKeyStore() = default;
    TKeyStore(const TKeyStore&) = delete;
    TKeyStore& operator=(const TKeyStore&) = delete;
    ~TKeyStore();
    // Where Key's units are kept from now on; Rows: the column's rows, for the first block's size.
    const TUnit* Add(std::basic_string_view<TUnit> Key, size_t Rows);
    // The largest unit of any key kept.
    uint32_t LargestUnit() const;

  private:
    struct TBlock {
      TUnit* Units;
      size_t Room, Used;
    };
    std::vector<TBlock> FBlocks;
  };
  // TextIn's answer for the rows of one walk, asked once: where the stored text is the one
  // read, it is read here.
  struct TCellReader {
    bool VirtualCells, ShowsStored;
    int LastRow;  // the store's int row
    // The texts of a stored row that are its cells' as the sort reads them: all of them where
    // the row holds no object, else none (each cell is then asked on its own).
    struct TRowTexts {
      const String* Texts = nullptr;
      size_t Count = 0;
    };
    // Row: the store's int row, as StoredRows takes it.
    [[gnu::always_inline]] TRowTexts Straight(int Row, const TStringGrid::TCellRow* Stored) const {
      if (Stored == nullptr ||
          (VirtualCells && !(ShowsStored && Row != LastRow && Stored->Objects.empty() && !Stored->Far)))
        return {};
      return {Stored->Texts.data(), Stored->Texts.size()};
    }
    // Straight: Straight(Row, Stored), asked once for the row's cells; Row: the store's int row.
    [[gnu::always_inline]] const String& Text(const TSortColumn& Column, int Row, const TStringGrid::TCellRow* Stored,
                                              const TRowTexts& Straight, String& Scratch, bool& Kept) const {
      const size_t col = static_cast<size_t>(Column.FCol.Value());
      Kept = true;
      if (col < Straight.Count) return Straight.Texts[col];
      if (Stored != nullptr && (!VirtualCells || (ShowsStored && Row != LastRow &&
                                                  TSortKeys::StoredObject(*Stored, Column.FCol) == nullptr)))
        return TSortKeys::StoredText(*Stored, Column.FCol);
      const String& text = Column.FKeys->TextIn(Column.FCol, TDisplRow(Row), Stored, Scratch);
      Kept = &text != &Scratch;
      return text;
    }
  };
  // Each(k, Row, Stored, Reader) for Rows[k] (ascending offsets from Start), Row the store's
  // int row and Stored its record: the records are found a block at a time in one walk.
  template <typename TEach>
  [[gnu::always_inline]] void WalkStoredRows(std::span<const int> Rows, const TEach& Each) const {
    constexpr size_t kBlock = 256;
    int rows[kBlock];
    const TStringGrid::TCellRow* stored[kBlock];
    const TCellReader reader{FGrid->SortSettings()->SortOnVirtualCells(), FKeys->ShowsStored(), FGrid->RowCount() - 1};
    for (size_t from = 0; from < Rows.size(); from += kBlock) {
      const size_t n = std::min(kBlock, Rows.size() - from);
      for (size_t k = 0; k < n; ++k) rows[k] = (FStart + Rows[from + k]).Value();  // the store's int rows
      FGrid->StoredRows(std::span<const int>(rows, n), stored);
      for (size_t k = 0; k < n; ++k) Each(from + k, rows[k], stored[k], reader);
    }
  }
  // What ReadOrderedKeys learns of a column's keys while it reads them: whether each is an
  // exact decimal, the most places and the largest magnitude of them all.
  struct TKeyScan {
    int Places = 0;
    double Largest = 0;
    bool Exact = true;
  };
  // TKeyScan as the walk of ReadOrderedKeyPairs gathers it, in fewer steps a key: each key's
  // places as a bit (bit 1 + Places, bit 0 for a key that is no exact decimal) and the largest
  // magnitude.
  struct TKeyTally {
    uint32_t Places = 0;
    double Largest = 0;
    TKeyScan Scan() const {
      return {std::max(0, static_cast<int>(std::bit_width(Places >> 1)) - 1), Largest, (Places & 1) == 0};
    }
  };
  // The key of row I read from Text into Out as a double's bits, noted in Tally: inline, as a
  // sort reads every row's; a text other than a plain decimal is read out of line. Plain:
  // FPlainNumbers, asked once for the walk.
  [[gnu::always_inline]] void ScanKey(bool Plain, size_t I, const String& Text, uint64_t& Out,
                                      TKeyTally& Tally) const {
    double v = 0;
    int p = -1;
    if (!Plain || !ReadPlainDecimal(Text.data(), Text.data() + Text.size(), v, p)) [[unlikely]]
      v = OtherKey(I, Text, p);
    Out = std::bit_cast<uint64_t>(v);
    // The most places and the largest magnitude count only while every key is exact (OrderKeys
    // reads nothing else otherwise): they are kept without a test.
    Tally.Places |= uint32_t(1) << (p + 1);
    Tally.Largest = std::max(Tally.Largest, std::fabs(v));
  }
  // The walk of ReadOrderedKeyPairs, with or without its third column (kThird), so that the
  // walk of two columns carries no test for a third; Scan and OtherScan: what it learns of
  // each column's keys.
  template <bool kThird>
  void WalkKeyPairs(std::span<const int> Rows, uint64_t* Out, TKeyScan& Scan, const TSortColumn& Other,
                    uint64_t* OtherOut, TKeyScan& OtherScan, TSortColumn* Third, TPack* ThirdOut, bool& Narrow) const;
  // ScanKey's key of a text that is no plain decimal (or of a column whose keys are not read
  // as such): Places 0 for an integer below 2^50, -1 for any other.
  double OtherKey(size_t I, const String& Text, int& Places) const;
  // The keys Out (N, as ScanKey left them) made ordered bits (see ReadOrderedKeys).
  static bool OrderKeys(size_t N, bool Descending, uint64_t* Out, bool& Integers, const TKeyScan& Scan);
  const TPage& Page(size_t I) const { return *FPages[I >> FPageShift]; }
  TPage& MakePage(size_t I);
  double Num(size_t I) const { return Page(I).Num[I & FPageMask]; }
  std::u16string_view Text(size_t I) const {
    const TPage& page = Page(I);
    const size_t at = I & FPageMask;
    return std::u16string_view(page.TextKey[at], page.TextLength[at]);
  }
  std::wstring_view Wide(size_t I) const {
    const TPage& page = Page(I);
    const size_t at = I & FPageMask;
    return std::wstring_view(page.WideKey[at], page.WideLength[at]);
  }
  void Make(size_t I) {
    const TPage* page = FPages[I >> FPageShift].get();
    if (page != nullptr && (page->State[I & FPageMask] & sMade)) return;
    if (FKind == ckNumber) MakeNumber(I);
    else {
      String scratch;
      MakeKey(I, FKeys->TextOf(FCol, FStart + static_cast<int>(I), scratch));
    }
  }
  void MakeNumber(size_t I);
  void MakeKey(size_t I, const String& Text);
  // The number key of a numeric style for row I's text; Empty: the text counts as empty.
  double NumberKey(size_t I, const String& Text, bool& Empty) const;
  // An automatic or alpha-numeric style settled by all the rows' texts; False when it
  // differs from pair to pair.
  bool Settle(std::vector<String>& Texts);

  DEreDuzeroVaro* FGrid;
  TSortKeys* FKeys;
  TRealCol FCol;
  TDisplRow FStart;
  int FCount;
  TSortDirection FDirection;
  TSortKeys::TFormat FFormat;
  TKind FKind = ckGeneral;
  bool FAllMade = false, FIgnoreBlanks = false, FBlanksFirst = true;
  // Numeric with no prefix or suffix and "." the decimal separator: a key is its text's number
  // as ReadSortNumber reads it.
  bool FPlainNumbers = false;
  // Where an empty cell goes relative to a filled one, in the sort's own direction.
  int FBlankFirst = -1;
  size_t FPageShift, FPageMask;
  std::vector<std::unique_ptr<TPage>> FPages;
  TKeyStore<wchar_t> FWideKeys;
  TKeyStore<char16_t> FTextKeys;
  // The largest unit of the texts kept.
  uint32_t FLargestText = 0;
  std::wstring FScratchKey;
};

