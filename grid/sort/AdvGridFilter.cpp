// DEreDuzeroVaro: filtering. The test of one row against the conditions of Filter, filter
// levels in the hidden-row store, incremental narrowing while typing and the picks of the
// filter drop-down.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "controls/HtmlText.h"
#include "controls/VevAzez.h"
#include "grid/AdvGrid.h"
#include "grid/sort/AdvGridFilterRun_p.h"
#include "grid/sort/AdvGridSortKeys_p.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool IsAscii(const Char* V, size_t N) {
  for (size_t i = 0; i < N; ++i)
    if (V[i] >= 0x80) return false;
  return true;
}

// Equal units, the value's upper-cased first when Fold (the pattern is upper case then).
bool SameAt(const Char* V, const Char* P, size_t N, bool Fold) {
  return Fold ? SameUpperText({V, N}, {P, N}) : std::equal(P, P + N, V);
}

bool ContainsText(const Char* V, size_t VN, const Char* P, size_t PN, bool Fold) {
  const std::u16string_view v(V, VN), p(P, PN);
  return (Fold ? FindUpperText(v, p) : v.find(p)) != String::npos;
}

// The range of Value without its leading and trailing blanks (units up to the space).
void TrimmedRange(std::u16string_view Value, size_t& B, size_t& E) {
  B = 0, E = Value.size();
  while (B < E && Value[B] <= u' ') ++B;
  while (E > B && Value[E - 1] <= u' ') --E;
}

// A plain pattern's direct match of the text V (N units, ended at its first #0 and stripped as
// the condition asks). TPrepared: the grid's prepared condition.
template <class TPrepared>
bool MatchPlain(const TPrepared& P, const Char* V, size_t N) {
  const bool fold = !P.CaseSensitive;
  const String& lit = P.Literal;
  switch (P.Kind) {
    case TPrepared::pkAll: return true;
    case TPrepared::pkEqual: return N == lit.size() && SameAt(V, lit.data(), N, fold);
    case TPrepared::pkPrefix: return N >= lit.size() && SameAt(V, lit.data(), lit.size(), fold);
    case TPrepared::pkSuffix: return N >= lit.size() && SameAt(V + N - lit.size(), lit.data(), lit.size(), fold);
    case TPrepared::pkContains: return ContainsText(V, N, lit.data(), lit.size(), fold);
    case TPrepared::pkWild: break;
  }
  // The wildcard match folds ASCII letters only: past ASCII it is given an upper-cased copy.
  if (fold && !IsAscii(V, N)) {
    const String upper = AnsiUpperCase(String(V, N));
    return MatchWildcards(P.Pattern.data(), P.Pattern.size(), upper.data(), upper.size(), false);
  }
  return MatchWildcards(P.Pattern.data(), P.Pattern.size(), V, N, fold);
}

// A Direct condition's match of a stored text: 1 or 0, or -1 where the text may be packed
// (holds "|") or holds a #0, which the whole way reads.
template <class TPrepared>
int DirectMatch(const TPrepared& P, std::u16string_view Text) {
  size_t b, e;
  TrimmedRange(Text, b, e);
  const std::u16string_view v = Text.substr(b, e - b);
  if (P.Kind == TPrepared::pkContains && !P.CaseSensitive) [[likely]] {
    // The narrowing's case: the text is read once, for the pattern and for "|" and #0 together.
    bool held;
    const size_t at = FindUpperTextUnless(v, P.Literal, u'|', Char(0), held);
    return held ? -1 : at != String::npos;
  }
  if (FindEitherUnit(v, u'|', Char(0)) != String::npos) [[unlikely]]
    return -1;
  if (P.Kind == TPrepared::pkContains) return ContainsText(v.data(), v.size(), P.Literal.data(), P.Literal.size(), false);
  return MatchPlain(P, v.data(), v.size());
}

}  // namespace

void DEreDuzeroVaro::TFilterRunDelete::operator()(TFilterRun* P) const { delete P; }

DEreDuzeroVaro::TFilterRun& DEreDuzeroVaro::FilterRun() {
  if (!FFilterRun) FFilterRun.reset(new TFilterRun);
  return *FFilterRun;
}

std::vector<DEreDuzeroVaro::TPreparedFilter> DEreDuzeroVaro::PrepareFilter() const {
  std::vector<TPreparedFilter> prepared(static_cast<size_t>(FFilter->Count()));
  for (int i = 0; i < FFilter->Count(); ++i) {
    const TFilterData* f = FFilter->Items(i);
    TPreparedFilter& p = prepared[static_cast<size_t>(i)];
    p.Column = TRealCol(f->Column());
    p.Data = f->Data();
    p.Operation = f->Operation();
    p.CaseSensitive = f->CaseSensitive();
    p.Condition = f->Condition();
    p.Prefix = f->Prefix();
    p.Suffix = f->Suffix();
    if (p.Data == fcRow) {
      p.Pattern = AnsiUpperCase(p.Condition);
      p.RowCols = ShownRealCols(0, ColCount() - 1);
      continue;
    }
    String c = RemoveSpacesOutsideQuotes(Trim(p.Condition));
    if (!c.empty() && c[0] == u'=') c.erase(0, 1);
    // The same reading the condition language gives a condition of one plain pattern part:
    // quotes match nothing, the pattern ends at its first #0.
    p.Plain = c.find_first_of(u"();^&|<>!") == String::npos;
    if (!p.Plain) continue;
    c.erase(std::remove(c.begin(), c.end(), u'"'), c.end());
    c = c.substr(0, c.find(Char(0)));
    p.Pattern = p.CaseSensitive ? c : AnsiUpperCase(c);
    const size_t lead = p.Pattern.find_first_not_of(u'*');
    if (lead == String::npos) {
      p.Kind = p.Pattern.empty() ? TPreparedFilter::pkEqual : TPreparedFilter::pkAll;
      continue;
    }
    const size_t trail = p.Pattern.size() - 1 - p.Pattern.find_last_not_of(u'*');
    p.Literal = p.Pattern.substr(lead, p.Pattern.size() - lead - trail);
    if (p.Literal.find_first_of(u"*?") != String::npos) p.Kind = TPreparedFilter::pkWild;
    else if (lead == 0) p.Kind = trail == 0 ? TPreparedFilter::pkEqual : TPreparedFilter::pkPrefix;
    else p.Kind = trail == 0 ? TPreparedFilter::pkSuffix : TPreparedFilter::pkContains;
    p.Direct = (p.Data == fcNormal || p.Data == fcVirtual) && p.Kind != TPreparedFilter::pkWild && p.Prefix.empty() &&
               p.Suffix.empty();
  }
  return prepared;
}

bool DEreDuzeroVaro::MatchPrepared(const TPreparedFilter& P, TDisplRow Row) {
  // The cell the condition tests, for the int cell readers.
  const int ACol = P.Column.Value(), ARow = Row.Value();
  // Whether the cell shows its stored text (no display hook, no record that may merge it, not
  // the footer's row): that text is then read where it lies, with no copy, and no record is
  // looked up in a grid that holds none.
  auto showsStored = [&] {
    return TSortKeys::ShowsStoredTexts(*this) && ARow != RowCount() - 1 &&
           (!HasCellProps() || GridObjects(ACol, ARow) == nullptr);
  };
  if (P.Direct && (P.Data == fcNormal || showsStored()))
    if (const int match = DirectMatch(P, CellText(ACol, ARow)); match >= 0) return match != 0;
  // The text under test: a stored cell's text is read where it lies; any other is made in the
  // kept buffer. A text that must change (unpacked, case-mapped) is made there too.
  String& buffer = FilterRun().Value;
  std::u16string_view value;
  bool stored = false;
  switch (P.Data) {
    case fcVirtual:
      if (showsStored())
        value = CellText(ACol, ARow), stored = true;
      else
        buffer = Cells(ACol, ARow);
      break;
    case fcNormal: value = CellText(ACol, ARow), stored = true; break;
    case fcStripHTML: buffer = StripHtmlTags(Cells(ACol, ARow)); break;
    case fcCalculated: buffer = GetPrintCellText(ACol, ARow); break;
    case fcRow:
      buffer.clear();
      for (int c : P.RowCols) {
        buffer += Cells(c, ARow);
        buffer += u"\r\n";
      }
      break;
  }
  if (!stored) value = buffer;
  // The text trimmed, as a range of the value.
  size_t b, e;
  TrimmedRange(value, b, e);
  // One look over the text tells whether it may be packed (holds "|") or holds a #0; each is
  // looked at closely only where it may be so (a text made anew below is looked at closely).
  bool bar = false, zeroes = false;
  if (const size_t at = FindEitherUnit(value.substr(b, e - b), u'|', Char(0)); at != String::npos) [[unlikely]] {
    bar = value.find(u'|', b + at) < e;
    zeroes = value.find(Char(0), b + at) < e;
  }
  auto replace = [&](String Text) {
    buffer = std::move(Text);
    value = buffer;
    b = 0;
    e = value.size();
    zeroes = true;
  };
  if (bar) {
    const size_t packed = value.find(u"|\\", b);
    if (packed != String::npos && packed + 2 <= e) replace(UnpackWideText(String(value.substr(b, e - b))));
  }
  // Case is ignored unit by unit (the pattern is upper case then), without a case-mapped copy.
  if (P.Data == fcRow) return ContainsText(value.data() + b, e - b, P.Pattern.data(), P.Pattern.size(), true);
  if (!P.Prefix.empty() && e - b >= P.Prefix.size() && value.compare(b, P.Prefix.size(), P.Prefix) == 0)
    b += P.Prefix.size();
  if (!P.Suffix.empty()) {
    const size_t p = value.find(P.Suffix, b);
    if (p != String::npos && p + P.Suffix.size() == e) e = p;
  }
  if (P.Condition.empty()) return true;
  if (!P.Plain) {
    try {
      return MatchFilterCondition(P.Condition, String(value.substr(b, e - b)), P.CaseSensitive);
    } catch (const Exception&) {
      return false;  // a condition that cannot be read matches nothing
    }
  }
  // The value ends at its first #0, as the pattern does.
  if (zeroes) {
    const size_t zero = value.find(Char(0), b);
    if (zero != String::npos && zero < e) e = zero;
  }
  return MatchPlain(P, value.data() + b, e - b);
}

bool DEreDuzeroVaro::RowMatchesFilter(int ARow) {
  // ARow: a display row.
  const TDisplRow row(ARow);
  auto passes = [&](const std::vector<TPreparedFilter>& Conditions) {
    // One condition that its own match decides (the narrowing's case): a Direct one on the
    // normal cells is tested here on the stored text.
    if (Conditions.size() == 1 && !OnCustomFilter) {
      const TPreparedFilter& cond = Conditions.front();
      if (cond.Operation == foSHORT || cond.Operation == foNONE || cond.Operation == foAND) {
        if (cond.Direct && cond.Data == fcNormal)
          if (const int match = DirectMatch(cond, CellText(cond.Column.Value(), ARow)); match >= 0) return match != 0;
        return MatchPrepared(cond, row);
      }
    }
    bool result = true;
    for (const TPreparedFilter& cond : Conditions) {
      const bool match = MatchPrepared(cond, row);
      switch (cond.Operation) {
        case foSHORT:
        case foNONE: result = match; break;
        case foAND: result = result && match; break;
        case foXOR: result = result != match; break;
        case foOR: result = result || match; break;
      }
      if (cond.Operation == foSHORT && !match) break;
    }
    if (OnCustomFilter) OnCustomFilter(this, ARow, result);
    return result;
  };
  // Within ApplyFilter the conditions were prepared once for all its rows.
  if (const TFilterRun* run = FFilterRun.get(); run != nullptr && run->Prepared) [[likely]]
    return passes(run->PreparedFilters);
  return passes(PrepareFilter());
}

// ===========================================================================
// Filter levels

bool DEreDuzeroVaro::IsNodeOrSummaryRow(TDisplRow Row) {
  const int ARow = Row.Value();  // for the int cell readers
  // A row's type is its column-0 cell graphic's. In a grid that never held a graphic, and for
  // a row without a column-0 object or whose object is a plain cell record without a graphic,
  // there is none, which is answered without looking the record's type up.
  if (!FMouseActions->HotmailRowSelect()) {
    if (!GraphicsHeld()) return false;
    TObject* object = TStringGrid::Objects(0, ARow);
    if (object == nullptr) return false;
    if (typeid(*object) == typeid(TCellProperties) && static_cast<TCellProperties*>(object)->GraphicObject() == nullptr)
      return false;
  }
  const TCellType type = GetCellType(0, ARow);
  return type == ctNode || type == ctSummary;
}

void DEreDuzeroVaro::ApplyFilter() {
  // The header rows an earlier level left alone stay out of the test, fixed or not.
  FFilterFixedRows = FixedRows();
  const int first = FFilterFixedRows, last = RowCount() - FixedFooters() - 1;
  const int n = last - first + 1;
  TFilterRun& run = FilterRun();
  auto& failing = run.Failing;
  failing.clear();
  failing.reserve(static_cast<size_t>(std::max(n, 0)));
  TScopeGuard emptied([&failing] { failing.clear(); });
  int examined = 0, reported = -1;
  // Progress is reported when its percentage changes, and once more at the end.
  auto progress = [&](bool Final) {
    if (!OnFilterProgress || n <= 0) return;
    const int percent = static_cast<int>(std::lround(examined * 100.0 / n));
    if (percent != reported || Final) OnFilterProgress(this, static_cast<int16_t>(percent));
    reported = percent;
  };
  run.PreparedFilters = PrepareFilter();
  run.Prepared = true;
  TScopeGuard unprepare([&run] {
    run.Prepared = false;
    run.PreparedFilters.clear();
  });
  // r: an int, as the public RowMatchesFilter and the failing rows' list (which HideDisplRows
  // takes) hold it.
  for (int r = first; r <= last; ++r) {
    // Node and summary rows stay; a row is one only while rows are selected whole or the grid
    // has held a graphic (which IsNodeOrSummaryRow asks first).
    if (FFilterNormalCellsOnly && (FMouseActions->HotmailRowSelect() || GraphicsHeld()) && IsNodeOrSummaryRow(TDisplRow(r)))
      continue;
    if (!RowMatchesFilter(r)) failing.push_back(r);
    ++examined;
    progress(false);
  }
  // The failing rows are ascending display rows, hidden as HideRowList hides them (rows an
  // OnCustomFilter handler took away meanwhile left out). A level that would leave the grid no
  // row at all (no fixed row above it) hides nothing. The level exists even when it hides
  // nothing, so that removing it pops nothing else.
  while (!failing.empty() && failing.back() >= RowCount()) failing.pop_back();
  if (!failing.empty() && static_cast<int>(failing.size()) < RowCount()) HideDisplRows(failing, FFilterLevel);
  ++FFilterLevel;
  progress(true);
}

void DEreDuzeroVaro::FilterRow(int ARow) {
  // ARow: a real row.
  if (ARow < 0 || IsHiddenRow(ARow)) return;
  const TDisplRow displ = DisplRowIndex(TRealRow(ARow));
  if (displ >= TDisplRow(RowCount())) return;
  if (!RowMatchesFilter(displ.Value())) HideRow(ARow);
}

void DEreDuzeroVaro::RefixFilteredHeader() {
  if (FFilterLevel > 0 && TCustomGrid::FixedRows() < FFilterFixedRows && FFilterFixedRows < RowCount())
    SetFixedRows(FFilterFixedRows);
}

bool DEreDuzeroVaro::RemoveLastFilter() {
  if (FFilterLevel <= 0) return false;
  UnHideRowList();
  if (TCustomGrid::FixedRows() != FFilterFixedRows && FFilterFixedRows < RowCount()) SetFixedRows(FFilterFixedRows);
  if (SelectionHidden()) UnHideSelection();
  RecalcFooterAll();
  --FFilterLevel;
  if (FFilterLevel == 0) FFilterActive = false;
  return FFilterLevel > 1;
}

void DEreDuzeroVaro::RemoveAllFilters() {
  if (FFilterLevel <= 0) {
    FFilter->Clear();
    return;
  }
  BeginUpdate();
  TScopeGuard end([this] { EndUpdate(); });
  while (FFilterLevel > 0) RemoveLastFilter();
}

void DEreDuzeroVaro::SetFilterActive(bool Value) {
  if (Value != FFilterActive) {
    FFilterActive = Value;
    if (Value) {
      if (Col() >= ColCount() || Row() >= RowCount()) FocusCell(FixedCols(), TCustomGrid::FixedRows());
      {
        BeginUpdate();
        TScopeGuard end([this] { EndUpdate(); });
        ApplyFilter();
      }
      FSelectionHidden = false;
    } else if (FFilterLevel > 0) {
      // The last level's rows come back and the level is gone.
      UnHideRowList();
      --FFilterLevel;
      if (TCustomGrid::FixedRows() != FFilterFixedRows && FFilterFixedRows < RowCount()) SetFixedRows(FFilterFixedRows);
      if (SelectionHidden()) UnHideSelection();
    }
    SetTopRow(TCustomGrid::FixedRows());
  }
  // The footer's totals follow the rows shown, whether or not the state changed.
  RecalcFooterAll();
}

void DEreDuzeroVaro::SetFilterDropDownRow(int Value) {
  // Value: a display row.
  if (Value >= TCustomGrid::FixedRows()) return;
  FFilterDropDownRow = TDisplRow(Value);
  Invalidate();
}

// ===========================================================================
// Narrowing while typing

void DEreDuzeroVaro::NarrowDownApply(const String& Condition, TRealCol Column) {
  FFilter->Clear();
  TFilterData* f = FFilter->Add();
  if (Column == TRealCol(-1)) {
    f->SetData(fcRow);
    f->SetCondition(Condition);
  } else {
    f->SetData(fcNormal);
    String c = u"*" + Condition + u"*";
    if (c.find(u' ') != String::npos) c = u"\"" + c + u"\"";
    f->SetCondition(c);
  }
  f->SetCaseSensitive(false);
  f->SetColumn(static_cast<int16_t>(Column.Value()));
  BeginUpdate();
  TScopeGuard end([this] { EndUpdate(); });
  ApplyFilter();
}

void DEreDuzeroVaro::NarrowDown(const String& Condition, int ACol) {
  // ACol: a real column, -1 for every column the rows show.
  const TRealCol Column(ACol);
  FFixedRowAlways = true;
  const String& last = FLastFilter;
  if (!last.empty() && Condition.size() == last.size() + 1 && Condition.compare(0, last.size(), last) == 0) {
    NarrowDownApply(Condition, Column);  // one character typed: one more level
  } else if (!Condition.empty() && Condition.size() + 1 == last.size() && last.compare(0, Condition.size(), Condition) == 0) {
    RemoveLastFilter();  // one character erased: the last level goes
  } else {
    RemoveAllFilters();
    if (!Condition.empty()) NarrowDownApply(Condition, Column);
  }
  FLastFilter = Condition;
}

// ===========================================================================
// Picks in the filter drop-down

namespace {

// The shown name (before the first "=") and the condition (after it) of a filter list
// entry; an entry without "=" is both.
void SplitFilterEntry(const String& Entry, String& Name, String& Condition) {
  const size_t p = Entry.find(u'=');
  Name = p == String::npos ? Entry : Entry.substr(0, p);
  Condition = p == String::npos ? Entry : Entry.substr(p + 1);
}

}  // namespace

void DEreDuzeroVaro::FilterSelect(int ItemIndex) {
  if (CanFocus()) SetFocus();
  if (FFilterCol >= TRealCol(0) && FFilterCol < TRealCol(AllColCount()) && ItemIndex >= 0) {
    const int col = FFilterCol.Value();  // for the list builder, the event and the conditions
    BuildFilterList(col);
    if (ItemIndex < FFilterList->Count()) {
      String name, condition;
      SplitFilterEntry(FFilterList->Strings(ItemIndex), name, condition);
      if (FAutoFilterUpdate) SetFilterActive(false);
      if (condition == FFilterDropDownClear) condition.clear();
      if (OnFilterSelect) OnFilterSelect(this, col, ItemIndex, name, condition);
      if (!condition.empty()) FFilter->GetColFilter(col)->SetCondition(condition);
      else FFilter->RemoveColumnFilter(col);
      if (FAutoFilterUpdate) {
        FFixedRowAlways = true;
        SetFilterActive(true);
        if (RowCount() != TCustomGrid::FixedRows() && RowCount() != 1) SetRow(TCustomGrid::FixedRows());
        FilterDone();
      }
    }
  }
  FFilterCol = TRealCol(-1);
}

void DEreDuzeroVaro::FilterCheckSelect() {
  if (FFilterCol < TRealCol(0) || FFilterCol >= TRealCol(AllColCount())) return;
  const int col = FFilterCol.Value();  // for the list builder and the conditions
  BuildFilterList(col);
  if (FAutoFilterUpdate) SetFilterActive(false);
  FFilter->Clear();
  const std::vector<bool>& checked = FFilterChecks;
  bool firstCondition = true;
  for (int i = 0; i < FFilterList->Count() && i < static_cast<int>(checked.size()); ++i) {
    if (!checked[static_cast<size_t>(i)]) continue;
    String name, condition;
    SplitFilterEntry(FFilterList->Strings(i), name, condition);
    if (FFilterList->Strings(i) == FFilterDropDownClear) condition.clear();
    TFilterData* f = FFilter->Add();
    f->SetCondition(condition);
    f->SetColumn(static_cast<int16_t>(col));
    f->SetOperation(firstCondition ? foNONE : foOR);
    firstCondition = false;
  }
  SetFilterActive(true);
}
