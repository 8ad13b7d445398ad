// DEreDuzeroVaro: the comparison of two cells for sorting, and of two rows by a column and
// the columns to its right or by the sort indexes.
//
// What a comparison reads from a cell (its text, number, date, upper-cased or stripped text,
// collation key, check state) is its key. A single comparison makes the two keys on the spot;
// a sort keeps them, so that each cell is read, converted and collated once however often
// it is compared.

#include <algorithm>
#include <bit>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>

#include "controls/VevAzez.h"
#include "grid/AdvGrid.h"
#include "grid/sort/AdvGridSortKeys_p.h"
#include "platform/rtl/Collation.h"
#include "platform/rtl/Invariant.h"
#include "platform/rtl/LargeBlocks.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool IsAsciiDigit(Char C) { return C >= u'0' && C <= u'9'; }

}  // namespace

bool ReadSortNumberGeneral(const String& S, double& V) {
  size_t i = 0;
  while (i < S.size() && (S[i] == u' ' || S[i] == u'\t')) ++i;
  std::string ascii;
  // from_chars takes no "+"; the value is the same without it.
  if (i < S.size() && (S[i] == u'-' || S[i] == u'+')) {
    if (S[i] == u'-') ascii += '-';
    ++i;
  }
  bool digits = false;
  while (i < S.size() && S[i] >= u'0' && S[i] <= u'9') {
    ascii += static_cast<char>(S[i++]);
    digits = true;
  }
  if (i < S.size() && S[i] == u'.') {
    size_t j = i + 1;
    std::string frac = ".";
    while (j < S.size() && S[j] >= u'0' && S[j] <= u'9') frac += static_cast<char>(S[j++]);
    if (frac.size() > 1 || digits) {
      digits = digits || frac.size() > 1;
      ascii += frac;
      i = j;
    }
  }
  if (!digits) {
    V = 0;
    return false;
  }
  if (i < S.size() && (S[i] == u'e' || S[i] == u'E')) {
    size_t j = i + 1;
    std::string exp = "e";
    if (j < S.size() && (S[j] == u'-' || S[j] == u'+')) exp += static_cast<char>(S[j++]);
    const size_t before = exp.size();
    while (j < S.size() && S[j] >= u'0' && S[j] <= u'9') exp += static_cast<char>(S[j++]);
    if (exp.size() > before) ascii += exp;
  }
  // The C library's conversion would read the decimal point of the process's numeric locale;
  // from_chars always reads ".". A value beyond the range of double is infinite or zero.
  const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), V);
  if (res.ec == std::errc::result_out_of_range) {
    const size_t e = ascii.find('e');
    const bool tiny = e != std::string::npos && ascii[e + 1] == '-';
    V = tiny ? 0.0 : HUGE_VAL;
    if (ascii[0] == '-') V = -V;
  }
  return true;
}

bool ReadSortNumber(const String& S, double& V) {
  int places = 0;
  return ReadPlainDecimal(S.data(), S.data() + S.size(), V, places) || ReadSortNumberGeneral(S, V);
}

namespace {

// Deletes the first occurrence of Part from S (nothing for an empty Part).
void DeleteFirst(String& S, const String& Part) {
  if (Part.empty()) return;
  const size_t p = S.find(Part);
  if (p != String::npos) S.erase(p, Part.size());
}

int Sign(double D) { return D > 0 ? 1 : (D < 0 ? -1 : 0); }
int Sign(int I) { return I > 0 ? 1 : (I < 0 ? -1 : 0); }

bool IsNumberText(const String& S) {
  const uint8_t k = NumberTextKind(S);
  return k == 0 || k == 1 || k == 5;
}

// The separator stands at 1-based position 2 or 3, not last, between two digits.
bool SeparatorAtDatePosition(const String& S, Char Sep, int& P) {
  P = Pos(Sep, S);
  if (P < 2 || P > 3 || P >= Length(S)) return false;
  return IsAsciiDigit(S[P - 2]) && IsAsciiDigit(S[P]);
}

}  // namespace

namespace {

using TKey = DEreDuzeroVaro::TSortKeys::TKey;

// The numeric rule: prefix and suffix off, thousand separators off for financial texts,
// the locale's decimal separator read as "."; the value, whether a number was read and
// whether the text left is empty.
double NumberValue(const String& Text, const String& Prefix, const String& Suffix, bool Financial, bool& Read,
                   bool& Empty) {
  double value = 0;
  const Char decimal = GetDecimalSeparator();
  if (Prefix.empty() && Suffix.empty() && !Financial && decimal == u'.') {
    // Nothing to take off: the text is read as it stands.
    Empty = Text.empty();
    Read = ReadSortNumber(Text, value) || Empty;
    return value;
  }
  String t = Text;
  DeleteFirst(t, Prefix);
  DeleteFirst(t, Suffix);
  const Char thousand = GetThousandSeparator();
  if (Financial)
    for (size_t p; (p = t.find(thousand)) != String::npos;) t.erase(p, 1);
  if (decimal != u'.') {
    const size_t p = t.find(decimal);
    if (p != String::npos) t[p] = u'.';
  }
  Empty = t.empty();
  // An empty cell counts 0; a text without a numeric prefix is no number.
  Read = ReadSortNumber(t, value) || Text.empty();
  return value;
}

double NumberOf(TKey& K, const String& Prefix, const String& Suffix, bool Financial, bool& Read, bool& Empty) {
  const uint16_t bit = Financial ? TKey::mFin : TKey::mNum;
  double& value = Financial ? K.More().Fin : K.Num;
  bool& read = Financial ? K.More().FinRead : K.NumRead;
  bool& empty = Financial ? K.More().FinEmpty : K.NumEmpty;
  if (!(K.Made & bit)) {
    K.Made |= bit;
    value = NumberValue(K.Text, Prefix, Suffix, Financial, read, empty);
  }
  Read = read;
  Empty = empty;
  return value;
}

// A date or time of the process formats; 0 for a text that is none.
double DateValue(const String& Text, bool TimeOnly) {
  TDateTime v = 0;
  const bool ok = TimeOnly ? TryStrToTime(Text, v) : TryStrToDateTime(Text, v);
  return ok ? v : 0.0;
}

double DateOf(TKey& K, uint16_t Bit, double& Slot, bool TimeOnly) {
  if (!(K.Made & Bit)) {
    K.Made |= Bit;
    Slot = DateValue(K.Text, TimeOnly);
  }
  return Slot;
}

// Day/month/year (or month/day/year); 0 for an impossible date.
double ShortDateValue(const String& Text, bool US) {
  try {
    return US ? ParseDateMDY(Text) : ParseDateDMY(Text);
  } catch (const Exception&) {
    return 0.0;
  }
}

double ShortDateOf(TKey& K, uint16_t Bit, double& Slot, bool US) {
  if (!(K.Made & Bit)) {
    K.Made |= Bit;
    Slot = ShortDateValue(K.Text, US);
  }
  return Slot;
}

}  // namespace

// The parts of a key made on first use, shared by the single comparison and the dense sort.
namespace {

bool NumberFlag(TKey& K) {
  if (!(K.Made & TKey::mNumber)) {
    K.Made |= TKey::mNumber;
    K.Number = IsNumberText(K.Text);
  }
  return K.Number;
}

bool CheckCellFlag(DEreDuzeroVaro& G, TKey& K, TRealCol ACol, TDisplRow ARow) {
  if (!(K.Made & TKey::mCheckCell)) {
    K.Made |= TKey::mCheckCell;
    const TCellType t = G.GetCellType(ACol.Value(), ARow.Value());
    K.CheckCell = t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox || t == ctRowCheckBox;
  }
  return K.CheckCell;
}

const String& UpperOf(TKey& K) {
  std::optional<String>& u = K.More().Upper;
  if (!u) u = UpperCase(K.Text);
  return *u;
}

const std::wstring& CollationOf(TKey& K, bool IgnoreCase) {
  std::optional<std::wstring>& c = IgnoreCase ? K.More().CollNoCase : K.More().Coll;
  if (!c) c = LocaleSortKey(K.Text, IgnoreCase);
  return *c;
}

const String& StrippedOf(DEreDuzeroVaro& G, TKey& K, TRealCol ACol, TDisplRow ARow) {
  std::optional<String>& s = K.More().Stripped;
  if (!s) s = G.StrippedCells(ACol.Value(), ARow.Value());
  return *s;
}

// The state of the box of real column ACol in display row ARow, as 1 (checked) or 0.
int CheckOf(DEreDuzeroVaro& G, TKey& K, TRealCol ACol, TDisplRow ARow) {
  if (!(K.Made & TKey::mCheck)) {
    K.Made |= TKey::mCheck;
    bool b = false;
    K.More().Check = G.GetCheckBoxState(ACol.Value(), G.RealRowIndex(ARow).Value(), b) && b ? 1 : 0;
  }
  return K.More().Check;
}

intptr_t ImageOf(DEreDuzeroVaro& G, TKey& K, TRealCol ACol, TDisplRow ARow) {
  if (!(K.Made & TKey::mImage)) {
    K.Made |= TKey::mImage;
    K.More().Image = G.GetCellImageValue(ACol.Value(), ARow.Value());
  }
  return K.More().Image;
}

// The style a pair-dependent style takes for the pair (K1 the first cell's key).
TSortStyle SettleStyle(DEreDuzeroVaro& G, TSortStyle Style, TKey& K1, TKey& K2, TRealCol ACol, TDisplRow ARow1,
                       bool NoCase) {
  if (Style == ssAutomatic) {
    if (CheckCellFlag(G, K1, ACol, ARow1)) return ssCheckBox;
    if (NumberFlag(K1)) return ssNumeric;
    Style = NoCase ? ssAlphaNoCase : ssAlphabetic;
    const Char dateSep = GetDateSeparator(), timeSep = GetTimeSeparator();
    int p = 0;
    if (SeparatorAtDatePosition(K1.Text, dateSep, p)) {
      if (K2.Text.find(dateSep) != String::npos) Style = K1.Text.find(timeSep) == String::npos ? ssDate : ssDateTime;
    } else if (p < 2 || p > 3 || p == Length(K1.Text)) {
      if (SeparatorAtDatePosition(K1.Text, timeSep, p) && K2.Text.find(timeSep) != String::npos) Style = ssTime;
    }
    return Style;
  }
  if (Style == ssAlphaNumeric || Style == ssAlphaNumericNoCase) {
    if (NumberFlag(K1) && NumberFlag(K2)) return ssNumeric;
    return Style == ssAlphaNumeric ? ssAlphabetic : ssAlphaNoCase;
  }
  return Style;
}

}  // namespace

// ===========================================================================
// Cells

int DEreDuzeroVaro::CompareCellKeys(TSortKeys& Keys, TRealCol ACol, TDisplRow ARow1, TDisplRow ARow2,
                                    TSortDirection Direction) {
  ++FCompares;
  const TSortKeys::TFormat& fmt = Keys.Format(ACol);
  TKey& k1 = Keys.Cell(ACol, ARow1, 0);
  TKey& k2 = Keys.Cell(ACol, ARow2, 1);
  const TSortStyle style = SettleStyle(*this, fmt.Style, k1, k2, ACol, ARow1, SortSettings()->IgnoreCase());

  int r = 0;
  // The texts as the style compared them, for the placing of empty cells.
  bool empty1 = k1.Text.empty(), empty2 = k2.Text.empty();
  switch (style) {
    case ssAlphabetic:
    case ssAlphaCase:
    case ssAutomatic:
    case ssAlphaNumeric:
    case ssAlphaNumericNoCase:
      r = Sign(k1.Text.compare(k2.Text));
      break;
    case ssAlphaNoCase:
      r = Sign(UpperOf(k1).compare(UpperOf(k2)));
      break;
    case ssAnsiAlphaCase:
    case ssAnsiAlphaNoCase: {
      const bool ignoreCase = style == ssAnsiAlphaNoCase;
      r = Sign(CollationOf(k1, ignoreCase).compare(CollationOf(k2, ignoreCase)));
      break;
    }
    case ssNumeric:
    case ssFinancial: {
      const bool fin = style == ssFinancial;
      bool read1, read2;
      const double n1 = NumberOf(k1, fmt.Prefix, fmt.Suffix, fin, read1, empty1);
      const double n2 = NumberOf(k2, fmt.Prefix, fmt.Suffix, fin, read2, empty2);
      r = (!read1 && !read2) ? 0 : Sign(n1 - n2);
      break;
    }
    case ssDate:
    case ssDateTime:
      r = Sign(DateOf(k1, TKey::mDateTime, k1.More().DateTime, false) - DateOf(k2, TKey::mDateTime, k2.More().DateTime, false));
      break;
    case ssTime:
      r = Sign(DateOf(k1, TKey::mTime, k1.More().Time, true) - DateOf(k2, TKey::mTime, k2.More().Time, true));
      break;
    case ssShortDateEU:
      r = Sign(ShortDateOf(k1, TKey::mDateEU, k1.More().DateEU, false) - ShortDateOf(k2, TKey::mDateEU, k2.More().DateEU, false));
      break;
    case ssShortDateUS:
      r = Sign(ShortDateOf(k1, TKey::mDateUS, k1.More().DateUS, true) - ShortDateOf(k2, TKey::mDateUS, k2.More().DateUS, true));
      break;
    case ssCheckBox:
      r = Sign(CheckOf(*this, k1, ACol, ARow1) - CheckOf(*this, k2, ACol, ARow2));
      break;
    case ssImages: {
      const intptr_t i1 = ImageOf(*this, k1, ACol, ARow1), i2 = ImageOf(*this, k2, ACol, ARow2);
      r = i2 < i1 ? 1 : (i1 == i2 ? 0 : -1);
      break;
    }
    case ssHTML: {
      const String& s1 = StrippedOf(*this, k1, ACol, ARow1);
      const String& s2 = StrippedOf(*this, k2, ACol, ARow2);
      empty1 = s1.empty();
      empty2 = s2.empty();
      r = Sign(s1.compare(s2));
      break;
    }
    case ssCustom:
      if (OnCustomCompare) OnCustomCompare(this, k1.Text, k2.Text, r);
      r = Sign(r);
      break;
    case ssRaw:
      if (OnRawCompare) OnRawCompare(this, ACol.Value(), ARow1.Value(), ARow2.Value(), r);
      r = Sign(r);
      break;
  }

  // Empty cells go first or last whatever the direction (the descending sort reverses this
  // sign again).
  if (SortSettings()->IgnoreBlanks() && empty1 != empty2) {
    const int first = SortSettings()->BlankPos() == blFirst ? -1 : 1;
    r = empty1 ? first : -first;
    if (Direction == sdDescending) r = -r;
  }
  return r;
}

int DEreDuzeroVaro::CompareCells(int ACol, int ARow1, int ARow2, TSortDirection Direction) {
  // ACol: a real column; ARow1, ARow2: display rows.
  TSortKeys keys(this, false);
  return CompareCellKeys(keys, TRealCol(ACol), TDisplRow(ARow1), TDisplRow(ARow2), Direction);
}

// ===========================================================================
// Rows

int DEreDuzeroVaro::CompareRowsFromKeys(TSortKeys& Keys, TRealCol ACol, TDisplRow ARow1, TDisplRow ARow2) {
  const TRealCol last(AllColCount() - 1);
  for (TRealCol c = ACol;; ++c) {
    const int r = IsIgnoredColumn(c) ? 0 : CompareCellKeys(Keys, c, ARow1, ARow2, SortSettings()->Direction());
    if (r != 0 || !SortSettings()->Full() || c >= last) return r;
  }
}

int DEreDuzeroVaro::CompareRowsFrom(int ACol, int ARow1, int ARow2) {
  // ACol: a real column; ARow1, ARow2: display rows.
  TSortKeys keys(this, false);
  return CompareRowsFromKeys(keys, TRealCol(ACol), TDisplRow(ARow1), TDisplRow(ARow2));
}

int DEreDuzeroVaro::CompareRowsIndexedKeys(TSortKeys& Keys, int Index, TDisplRow ARow1, TDisplRow ARow2) {
  for (int i = Index; i < FSortIndexes->Count(); ++i) {
    const uint32_t e = static_cast<uint32_t>(FSortIndexes->Items(i));
    const bool descending = (e & TSortIndexList::DescendingBit) != 0;
    const TRealCol col(static_cast<int>(e & ~TSortIndexList::DescendingBit));
    int r = IsIgnoredColumn(col) ? 0 : CompareCellKeys(Keys, col, ARow1, ARow2, descending ? sdDescending : sdAscending);
    if (descending) r = -r;
    if (r != 0 || !SortSettings()->Full()) return r;
  }
  return 0;
}

int DEreDuzeroVaro::CompareRowsIndexed(int Index, int ARow1, int ARow2) {
  // ARow1, ARow2: display rows.
  TSortKeys keys(this, false);
  return CompareRowsIndexedKeys(keys, Index, TDisplRow(ARow1), TDisplRow(ARow2));
}

bool DEreDuzeroVaro::SortLine(int ACol, int ARow1, int ARow2) {
  // ACol: a real column; ARow1, ARow2: display rows. The loop calls the public int comparison
  // and swap (the columns are real, ints as CompareCells takes them).
  FSortDir = SortSettings()->Direction() == sdDescending ? -1 : 1;
  const int last = AllColCount() - 1;
  for (int c = ACol;; ++c) {
    const int r = CompareCells(c, ARow1, ARow2, SortSettings()->Direction());
    if (r == FSortDir) {
      SortSwapRows(ARow1, ARow2);
      return true;
    }
    if (r != 0 || c >= last) return false;
  }
}

void DEreDuzeroVaro::SortByColumn(int ACol) {
  if (RowCount() <= 1) return;
  SortSettings()->SetColumn(ACol);
  QSort();
}

void DEreDuzeroVaro::Sort(int ACol, TSortDirection Direction) {
  SortSettings()->SetColumn(ACol);
  SortSettings()->SetDirection(Direction);
  QSort();
}

// ===========================================================================
// One column's keys for a sort

DEreDuzeroVaro::TSortColumn::TSortColumn(TSortKeys& Keys, TRealCol ACol, TDisplRow Start, TDisplRow End,
                                         TSortDirection Direction, bool Sparse)
    : FGrid(Keys.Grid()), FKeys(&Keys), FCol(ACol), FStart(Start), FCount(std::max(0, End - Start + 1)),
      FDirection(Direction), FPageShift(Sparse ? 6 : 10), FPageMask((size_t(1) << FPageShift) - 1) {
  TSortSettings* s = FGrid->SortSettings();
  FIgnoreBlanks = s->IgnoreBlanks();
  FBlanksFirst = s->BlankPos() == blFirst;
  FBlankFirst = (FBlanksFirst ? -1 : 1) * (Direction == sdDescending ? -1 : 1);
  FFormat = Keys.Format(ACol);
  const TSortStyle style = FFormat.Style;
  if (style == ssCustom || style == ssRaw) return;
  std::vector<String> texts;
  if ((style == ssAutomatic || style == ssAlphaNumeric || style == ssAlphaNumericNoCase) && !Settle(texts)) return;
  switch (FFormat.Style) {
    case ssAnsiAlphaCase:
    case ssAnsiAlphaNoCase:
      FKind = ckWide;
      break;
    case ssNumeric:
    case ssFinancial:
    case ssDate:
    case ssDateTime:
    case ssTime:
    case ssShortDateEU:
    case ssShortDateUS:
    case ssCheckBox:
    case ssImages:
      FKind = ckNumber;
      break;
    default:
      FKind = ckText;
      break;
  }
  FPlainNumbers = FFormat.Style == ssNumeric && FFormat.Prefix.empty() && FFormat.Suffix.empty() &&
                  GetDecimalSeparator() == u'.';
  FPages.resize((static_cast<size_t>(FCount) + FPageMask) >> FPageShift);
  // Settle read every text already.
  if (!texts.empty()) {
    for (size_t i = 0; i < static_cast<size_t>(FCount); ++i) MakeKey(i, std::move(texts[i]));
    FAllMade = true;
  }
}

bool DEreDuzeroVaro::TSortColumn::Settle(std::vector<String>& Texts) {
  const TSortStyle style = FFormat.Style;
  const Char dateSep = GetDateSeparator(), timeSep = GetTimeSeparator();
  Texts.resize(static_cast<size_t>(FCount));
  int numbers = 0;
  for (int i = 0; i < FCount; ++i) {
    String& t = Texts[static_cast<size_t>(i)];
    t = FKeys->ReadText(FCol, FStart + i);
    if (IsNumberText(t)) ++numbers;
    if (style != ssAutomatic) continue;
    // A check box, date or time decides the style by the pair's first cell (and the second's
    // separators).
    int p = 0;
    const TCellType type = FGrid->GetCellType(FCol.Value(), (FStart + i).Value());
    if (type == ctCheckBox || type == ctDataCheckBox || type == ctVirtCheckBox || type == ctRowCheckBox ||
        SeparatorAtDatePosition(t, dateSep, p) || SeparatorAtDatePosition(t, timeSep, p))
      return false;
  }
  if (numbers != 0 && numbers != FCount) return false;
  if (numbers == FCount) FFormat.Style = ssNumeric;
  else if (style == ssAlphaNumeric) FFormat.Style = ssAlphabetic;
  else if (style == ssAlphaNumericNoCase || FGrid->SortSettings()->IgnoreCase()) FFormat.Style = ssAlphaNoCase;
  else FFormat.Style = ssAlphabetic;
  return true;
}

DEreDuzeroVaro::TSortColumn::TPage& DEreDuzeroVaro::TSortColumn::MakePage(size_t I) {
  std::unique_ptr<TPage>& page = FPages[I >> FPageShift];
  if (!page) {
    page = std::make_unique<TPage>();
    const size_t n = size_t(1) << FPageShift;
    page->State.resize(n);
    if (FKind == ckNumber) page->Num.resize(n);
    else if (FKind == ckText) {
      page->TextKey.resize(n);
      page->TextLength.resize(n);
    }
    else {
      page->WideKey.resize(n);
      page->WideLength.resize(n);
    }
  }
  return *page;
}

double DEreDuzeroVaro::TSortColumn::NumberKey(size_t I, const String& Text, bool& Empty) const {
  const TDisplRow row = FStart + static_cast<int>(I);
  Empty = Text.empty();
  switch (FFormat.Style) {
    case ssNumeric:
    case ssFinancial: {
      bool read = false;
      // A text without a number counts 0, as two of them compare equal.
      const double v = NumberValue(Text, FFormat.Prefix, FFormat.Suffix, FFormat.Style == ssFinancial, read, Empty);
      return read ? v : 0.0;
    }
    case ssDate:
    case ssDateTime:
      return DateValue(Text, false);
    case ssTime:
      return DateValue(Text, true);
    case ssShortDateEU:
    case ssShortDateUS:
      return ShortDateValue(Text, FFormat.Style == ssShortDateUS);
    case ssCheckBox: {
      bool b = false;
      return FGrid->GetCheckBoxState(FCol.Value(), FGrid->RealRowIndex(row).Value(), b) && b ? 1 : 0;
    }
    case ssImages:
      return static_cast<double>(FGrid->GetCellImageValue(FCol.Value(), row.Value()));
    default:
      return 0;
  }
}

// A number key made from the stored text as it stands, without a copy of it.
void DEreDuzeroVaro::TSortColumn::MakeNumber(size_t I) {
  TPage& page = MakePage(I);
  const size_t at = I & FPageMask;
  String scratch;
  bool empty = false;
  page.Num[at] = NumberKey(I, FKeys->TextOf(FCol, FStart + static_cast<int>(I), scratch), empty);
  page.State[at] = static_cast<uint8_t>(sMade | (empty ? sEmpty : 0));
}

double DEreDuzeroVaro::TSortColumn::NumberAt(size_t I) const {
  if (FAllMade) return Num(I);
  String scratch;
  bool empty = false;
  return NumberKey(I, FKeys->TextOf(FCol, FStart + static_cast<int>(I), scratch), empty);
}

double DEreDuzeroVaro::TSortColumn::OtherKey(size_t I, const String& Text, int& Places) const {
  double v = 0;
  if (FPlainNumbers) {
    if (!ReadSortNumberGeneral(Text, v)) v = 0;
  } else {
    bool empty = false;
    v = NumberKey(I, Text, empty);
  }
  // An integer is a decimal of no places (NaN is none).
  Places = std::fabs(v) < 0x1p50 && v == std::trunc(v) ? 0 : -1;
  return v;
}

bool DEreDuzeroVaro::TSortColumn::OrderKeys(size_t N, bool Descending, uint64_t* Out, bool& Integers,
                                            const TKeyScan& Scan) {
  double scale = 1;  // 10^places, exact
  for (int k = 0; k < Scan.Places; ++k) scale *= 10;
  // Decimals D of Places places at most with |D| * 10^Places below 2^50 lie further apart than
  // a double's rounding at them: distinct ones are distinct doubles, in the same order. Scaled
  // back, each double is its decimal's integer again (the product is off by less than 1/2).
  Integers = Scan.Exact && Scan.Largest * scale < 0x1p50;
  if (Integers) {
    const double by = Descending ? -scale : scale;
    for (size_t k = 0; k < N; ++k) {
      const double x = std::bit_cast<double>(Out[k]) * by;
      Out[k] = static_cast<uint64_t>(static_cast<int64_t>(x < 0 ? x - 0.5 : x + 0.5)) ^ (uint64_t(1) << 63);
    }
    return true;
  }
  for (size_t k = 0; k < N; ++k) {
    const double v = std::bit_cast<double>(Out[k]);
    if (std::isnan(v)) return false;
    Out[k] = OrderedBits(Descending ? -v : v);
  }
  return true;
}

bool DEreDuzeroVaro::TSortColumn::ReadOrderedKeys(std::span<const int> Rows, bool Descending, uint64_t* Out,
                                                  bool& Integers) const {
  // The keys first as doubles, noting whether each is an exact decimal (Places) and the most
  // places and the largest magnitude of them all.
  int places = 0;
  double largest = 0;
  bool exact = true;
  ReadTexts(Rows, [&](size_t K, const String& Text, bool) {
    double v = 0;
    int p = -1;
    if (FPlainNumbers) {
      if (!ReadPlainDecimal(Text.data(), Text.data() + Text.size(), v, p) && !ReadSortNumberGeneral(Text, v)) v = 0;
    } else {
      bool empty = false;
      v = NumberKey(static_cast<size_t>(Rows[K]), Text, empty);
    }
    Out[K] = std::bit_cast<uint64_t>(v);
    if (!exact) return;
    // An integer is a decimal of no places (NaN is none).
    if (p < 0 && std::fabs(v) < 0x1p50 && v == std::trunc(v)) p = 0;
    exact = p >= 0;
    places = std::max(places, p);
    largest = std::max(largest, std::fabs(v));
  });
  return OrderKeys(Rows.size(), Descending, Out, Integers, TKeyScan{places, largest, exact});
}

template <bool kThird>
void DEreDuzeroVaro::TSortColumn::WalkKeyPairs(std::span<const int> Rows, uint64_t* Out, TKeyScan& Scan,
                                               const TSortColumn& Other, uint64_t* OtherOut, TKeyScan& OtherScan,
                                               TSortColumn* Third, TPack* ThirdOut, bool& Narrow) const {
  String scratch, otherScratch, thirdScratch;
  // What each row asks, asked once: where the columns' texts stand in a row's, and how their
  // keys are read. The tallies are locals and the row's work is inlined into the walk's loop,
  // so that they stay in registers from row to row.
  const size_t col = static_cast<size_t>(FCol.Value()), otherCol = static_cast<size_t>(Other.FCol.Value()),
               thirdCol = kThird ? static_cast<size_t>(Third->FCol.Value()) : 0;
  const size_t reach = std::max({col, otherCol, thirdCol});
  const bool plain = FPlainNumbers, otherPlain = Other.FPlainNumbers;
  TKeyTally tally, otherTally;
  bool narrow = Narrow;
  struct TRowCells {
    const String *Text, *Other, *Third;
  };
  // The cells of a row that are not all among its stored texts as they stand (a row holding
  // an object or no record, a display text that may differ): out of line, as they are rare. A
  // third column's text made for the visit is its row's key at once: another read might differ.
  auto asked = [&](int Row, const TStringGrid::TCellRow* Stored, const TCellReader& Reader,
                   const TCellReader::TRowTexts& Straight) __attribute__((noinline)) {
    bool kept = false;
    TRowCells cells{&Reader.Text(*this, Row, Stored, Straight, scratch, kept),
                    &Reader.Text(Other, Row, Stored, Straight, otherScratch, kept), nullptr};
    if constexpr (kThird) {
      cells.Third = &Reader.Text(*Third, Row, Stored, Straight, thirdScratch, kept);
      if (!kept) Third->MakeKeyFrom(static_cast<size_t>((TDisplRow(Row) - FStart)), *cells.Third);
    }
    return cells;
  };
  WalkStoredRows(Rows, [&](size_t K, int Row, const TStringGrid::TCellRow* Stored,
                           const TCellReader& Reader) __attribute__((always_inline)) {
    const TCellReader::TRowTexts straight = Reader.Straight(Row, Stored);
    TRowCells cells;
    if (reach < straight.Count) [[likely]]
      cells = {straight.Texts + col, straight.Texts + otherCol, kThird ? straight.Texts + thirdCol : nullptr};
    else
      cells = asked(Row, Stored, Reader, straight);
    const size_t row = static_cast<size_t>(Rows[K]);
    ScanKey(plain, row, *cells.Text, Out[K], tally);
    Other.ScanKey(otherPlain, row, *cells.Other, OtherOut[K], otherTally);
    if constexpr (kThird) {
      TPack& pack = ThirdOut[K];
      bool complete = false;
      narrow = PackText(*cells.Third, pack.K0, pack.K1, complete) && narrow;
      pack.At = static_cast<uint32_t>(row) | (complete ? TPack::kCompleteBit : 0);
    }
  });
  Scan = tally.Scan();
  OtherScan = otherTally.Scan();
  Narrow = narrow;
}

void DEreDuzeroVaro::TSortColumn::ReadOrderedKeyPairs(std::span<const int> Rows, bool Descending, uint64_t* Out,
                                                      bool& Integers, bool& Read, const TSortColumn& Other,
                                                      bool OtherDescending, uint64_t* OtherOut, bool& OtherRead,
                                                      TSortColumn* Third, TPack* ThirdOut, bool* ThirdNarrow) const {
  RCV_INVARIANT(Other.FKeys == FKeys && Other.FStart == FStart, "both columns are read for the same rows of one sort");
  RCV_INVARIANT(Third == nullptr || (Third->FKeys == FKeys && Third->FStart == FStart && Third->PlainTexts() &&
                                     ThirdOut != nullptr && ThirdNarrow != nullptr),
                "a third column read beside them holds plain texts of the same rows");
  TKeyScan scan, otherScan;
  bool narrow = true;
  if (Third != nullptr) WalkKeyPairs<true>(Rows, Out, scan, Other, OtherOut, otherScan, Third, ThirdOut, narrow);
  else WalkKeyPairs<false>(Rows, Out, scan, Other, OtherOut, otherScan, nullptr, nullptr, narrow);
  if (ThirdNarrow != nullptr) *ThirdNarrow = narrow;
  bool otherIntegers = false;
  Read = OrderKeys(Rows.size(), Descending, Out, Integers, scan);
  OtherRead = OrderKeys(Rows.size(), OtherDescending, OtherOut, otherIntegers, otherScan);
}

void DEreDuzeroVaro::TSortColumn::MakeKey(size_t I, const String& Text) {
  const TDisplRow row = FStart + static_cast<int>(I);
  TPage& page = MakePage(I);
  const size_t at = I & FPageMask;
  bool empty = Text.empty();
  auto keep = [&](const String& Key) {
    for (const Char u : Key) FLargestText = std::max<uint32_t>(FLargestText, u);
    page.TextKey[at] = FTextKeys.Add(Key, static_cast<size_t>(FCount));
    page.TextLength[at] = static_cast<uint32_t>(Key.size());
  };
  switch (FFormat.Style) {
    case ssAlphaNoCase:
      keep(UpperCase(Text));
      break;
    case ssAnsiAlphaCase:
    case ssAnsiAlphaNoCase:
      FScratchKey.clear();
      AppendLocaleSortKey(Text, FFormat.Style == ssAnsiAlphaNoCase, FScratchKey);
      page.WideKey[at] = FWideKeys.Add(FScratchKey, static_cast<size_t>(FCount));
      page.WideLength[at] = static_cast<uint32_t>(FScratchKey.size());
      break;
    case ssHTML: {
      const String stripped = FGrid->StrippedCells(FCol.Value(), row.Value());
      keep(stripped);
      empty = stripped.empty();
      break;
    }
    default:
      if (FKind == ckNumber) page.Num[at] = NumberKey(I, Text, empty);
      else keep(Text);
      break;
  }
  page.State[at] = static_cast<uint8_t>(sMade | (empty ? sEmpty : 0));
}

namespace {

template <typename S>
void PackUnits(const S& Key, int Bits, uint64_t& K0, uint32_t& K1, bool& Complete) {
  const size_t room = static_cast<size_t>(96 / Bits), n = std::min(Key.size(), room);
  unsigned __int128 pack = 0;
  for (size_t i = 0; i < n; ++i) pack = (pack << Bits) | (static_cast<uint32_t>(Key[i]) + uint64_t(1));
  pack <<= 96 - static_cast<int>(n) * Bits;
  K0 = static_cast<uint64_t>(pack >> 32);
  K1 = static_cast<uint32_t>(pack);
  Complete = Key.size() <= room;
}

// PackUnits for units of Bits bits known here: the units go into a 64-bit word as long as
// they fit, the rest into a second one, which costs less than shifting 128 bits by a variable.
template <int Bits, typename S>
void PackUnitsOf(const S& Key, uint64_t& K0, uint32_t& K1, bool& Complete) {
  constexpr size_t kRoom = 96 / Bits, kHigh = 64 / Bits;
  const size_t n = std::min(Key.size(), kRoom), high = std::min(n, kHigh);
  uint64_t hi = 0, lo = 0;
  for (size_t i = 0; i < high; ++i) hi = (hi << Bits) | (static_cast<uint32_t>(Key[i]) + uint64_t(1));
  for (size_t i = high; i < n; ++i) lo = (lo << Bits) | (static_cast<uint32_t>(Key[i]) + uint64_t(1));
  // The pack as PackUnits makes it: the units from bit 96 down, then zeros.
  unsigned __int128 pack = (static_cast<unsigned __int128>(hi) << ((n - high) * Bits)) | lo;
  pack <<= 96 - static_cast<int>(n) * Bits;
  K0 = static_cast<uint64_t>(pack >> 32);
  K1 = static_cast<uint32_t>(pack);
  Complete = Key.size() <= kRoom;
}

// PackUnits with the widths of the usual texts' units known at compile time.
template <typename S>
void PackKey(const S& Key, int Bits, uint64_t& K0, uint32_t& K1, bool& Complete) {
  switch (Bits) {
    case 7:
      return PackUnitsOf<7>(Key, K0, K1, Complete);
    case 8:
      return PackUnitsOf<8>(Key, K0, K1, Complete);
    case 9:
      return PackUnitsOf<9>(Key, K0, K1, Complete);
    case 16:
      return PackUnitsOf<16>(Key, K0, K1, Complete);
    case 17:
      return PackUnitsOf<17>(Key, K0, K1, Complete);
    default:
      return PackUnits(Key, Bits, K0, K1, Complete);
  }
}

template <typename S>
uint32_t LargestUnit(const S& Units, uint32_t Largest) {
  for (const auto u : Units) Largest = std::max(Largest, static_cast<uint32_t>(u));
  return Largest;
}

}  // namespace

int DEreDuzeroVaro::TSortColumn::UnitBits() const {
  const uint32_t largest = FKind == ckText ? FLargestText : FWideKeys.LargestUnit();
  return std::bit_width(uint64_t(largest) + 1);
}

void DEreDuzeroVaro::TSortColumn::Pack(size_t I, int Bits, uint64_t& K0, uint32_t& K1, bool& Complete) const {
  if (FKind == ckText) PackKey(Text(I), Bits, K0, K1, Complete);
  else PackKey(Wide(I), Bits, K0, K1, Complete);
}

template <typename TUnit>
DEreDuzeroVaro::TSortColumn::TKeyStore<TUnit>::~TKeyStore() {
  for (const TBlock& b : FBlocks) LargeBlockFree(b.Units, b.Room * sizeof(TUnit));
}

template <typename TUnit>
const TUnit* DEreDuzeroVaro::TSortColumn::TKeyStore<TUnit>::Add(std::basic_string_view<TUnit> Key, size_t Rows) {
  if (FBlocks.empty() || FBlocks.back().Room - FBlocks.back().Used < Key.size()) {
    // The first block after the rows (some 24 units a key), the others of 2 MiB: a short
    // column's keys take a small block from the heap, a long one's large blocks.
    constexpr size_t kLarge = (size_t(2) << 20) / sizeof(TUnit);
    const size_t room = std::max(Key.size(), FBlocks.empty() ? std::clamp<size_t>(Rows * 24, 256, kLarge) : kLarge);
    FBlocks.reserve(FBlocks.size() + 1);
    FBlocks.push_back({static_cast<TUnit*>(LargeBlockAlloc(room * sizeof(TUnit))), room, 0});
  }
  TBlock& b = FBlocks.back();
  TUnit* at = b.Units + b.Used;
  std::copy(Key.begin(), Key.end(), at);
  b.Used += Key.size();
  return at;
}

template <typename TUnit>
uint32_t DEreDuzeroVaro::TSortColumn::TKeyStore<TUnit>::LargestUnit() const {
  uint32_t largest = 0;
  for (const TBlock& b : FBlocks) largest = ::LargestUnit(std::basic_string_view<TUnit>(b.Units, b.Used), largest);
  return largest;
}

template class DEreDuzeroVaro::TSortColumn::TKeyStore<wchar_t>;
template class DEreDuzeroVaro::TSortColumn::TKeyStore<char16_t>;

void DEreDuzeroVaro::TSortColumn::MakeAll() {
  if (FKind == ckGeneral || FAllMade) return;
  for (size_t i = 0; i < static_cast<size_t>(FCount); ++i) Make(i);
  FAllMade = true;
}

void DEreDuzeroVaro::TSortColumn::MakeRows(const std::vector<int>& Rows) {
  if (FKind == ckGeneral || FAllMade) return;
  // A column asked for many of its rows keeps them in full pages after all, while it holds
  // none yet: the small pages would cost more than they save.
  const size_t full = 10;
  if (FPageShift != full && Rows.size() > static_cast<size_t>(FCount) / 16 &&
      std::all_of(FPages.begin(), FPages.end(), [](const std::unique_ptr<TPage>& p) { return !p; })) {
    FPageShift = full;
    FPageMask = (size_t(1) << full) - 1;
    FPages.clear();
    FPages.resize((static_cast<size_t>(FCount) + FPageMask) >> FPageShift);
  }
  // In row order, as the cells are stored, in one walk of the store.
  const std::vector<int> inOrder = InRowOrder(Rows);
  std::vector<int> todo;
  todo.reserve(inOrder.size());
  for (int i : inOrder) {
    const TPage* page = FPages[static_cast<size_t>(i) >> FPageShift].get();
    if (page == nullptr || !(page->State[static_cast<size_t>(i) & FPageMask] & sMade)) todo.push_back(i);
  }
  if (FKind != ckNumber) {
    ReadTexts(todo, [&](size_t K, const String& Text, bool) { MakeKey(static_cast<size_t>(todo[K]), Text); });
    return;
  }
  // Each page of keys looked up once.
  size_t pageNo = SIZE_MAX;
  TPage* page = nullptr;
  ReadNumbers(todo, [&](size_t K, double Key, bool Empty) {
    const size_t i = static_cast<size_t>(todo[K]);
    if ((i >> FPageShift) != pageNo) {
      pageNo = i >> FPageShift;
      page = &MakePage(i);
    }
    page->Num[i & FPageMask] = Key;
    page->State[i & FPageMask] = static_cast<uint8_t>(sMade | (Empty ? sEmpty : 0));
  });
}

std::vector<int> DEreDuzeroVaro::TSortColumn::InRowOrder(const std::vector<int>& Rows) const {
  // A few rows sorted, many marked in a walk of all.
  std::vector<int> rows;
  if (Rows.size() < static_cast<size_t>(FCount) / 64) {
    rows = Rows;
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  // Every row (they are distinct): in order already.
  if (Rows.size() == static_cast<size_t>(FCount)) {
    rows.resize(Rows.size());
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
  }
  std::vector<uint8_t> asked(static_cast<size_t>(FCount));
  for (int i : Rows) asked[static_cast<size_t>(i)] = 1;
  rows.resize(Rows.size());
  size_t k = 0;
  for (size_t i = 0; i < asked.size(); ++i)
    if (asked[i]) rows[k++] = static_cast<int>(i);
  return rows;
}
