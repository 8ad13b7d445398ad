/*
 * A test model of a grid's rows and columns: each row keeps its cells, a hidden flag, a mark and
 * an Id, and each column keeps a hidden flag and an Id. A merged area is only the area id stored
 * in each member cell; its position, width and member rows are rebuilt by scanning every time they
 * are asked for. Each structural change first splits or trims the areas it would tear, so the area
 * rules that SelfCheck tests still hold afterwards. The sort comparison at the end classifies the
 * first text to decide whether both texts compare as numbers or as strings.
 */
#include "grid/tests/GridSequenceModel.h"

#include <algorithm>
#include <map>

namespace sequence {

// Counts every row that is not hidden, fixed rows included, since it walks the whole row list.
int TModel::ShownRows() const {
  int n = 0;
  for (const TRowM& r : Rows) n += r.Hidden ? 0 : 1;
  return n;
}
int TModel::ShownCols() const { return static_cast<int>(std::count(ColHidden.begin(), ColHidden.end(), false)); }
// Counts shown rows until it reaches the Displ-th one and returns its real index, or -1 when Displ
// lies past the last shown row; e.g. hidden flags {no, yes, no} give RealRow(1) == 2.
int TModel::RealRow(int Displ) const {
  for (int r = 0, d = 0; r < RowTotal(); ++r)
    if (!Rows[r].Hidden && d++ == Displ) return r;
  return -1;
}
// The number of shown rows above Real, so a hidden row gets the display index of the next shown
// row.
int TModel::DisplRow(int Real) const {
  int d = 0;
  for (int r = 0; r < Real; ++r) d += Rows[r].Hidden ? 0 : 1;
  return d;
}
int TModel::RealCol(int Displ) const {
  for (int c = 0, d = 0; c < Cols(); ++c)
    if (!ColHidden[c] && d++ == Displ) return c;
  return -1;
}
int TModel::DisplCol(int Real) const {
  int d = 0;
  for (int c = 0; c < Real; ++c) d += ColHidden[c] ? 0 : 1;
  return d;
}
// A linear search, -1 when absent; row Ids travel with their cells on swaps and moves, so a row
// can be found after the grid reorders it.
int TModel::RowIndexOf(int Id) const {
  for (int r = 0; r < RowTotal(); ++r)
    if (Rows[r].Id == Id) return r;
  return -1;
}
int TModel::ColIndexOf(int Id) const {
  for (int c = 0; c < Cols(); ++c)
    if (ColIds[c] == Id) return c;
  return -1;
}

// Collected from the cells; the set removes duplicates and yields ids in ascending order.
std::set<int> TModel::AreaIds() const {
  std::set<int> ids;
  for (const TRowM& r : Rows)
    for (const TCellM& c : r.Cells)
      if (c.Area >= 0) ids.insert(c.Area);
  return ids;
}

// Col is the leftmost member column, W spans it to the rightmost, and Rows lists the ascending
// real rows that hold any member cell; e.g. id in columns 2 and 3 of rows 4 and 6 gives Col 2, W
// 2, Rows {4, 6}. For an id no cell holds, Rows stays empty.
TAreaM TModel::Area(int Id) const {
  TAreaM a;
  a.Id = Id;
  int left = -1, right = -1;
  for (int r = 0; r < RowTotal(); ++r) {
    bool member = false;
    for (int c = 0; c < Cols(); ++c)
      if (Rows[r].Cells[c].Area == Id) {
        member = true;
        left = left < 0 ? c : std::min(left, c);
        right = std::max(right, c);
      }
    if (member) a.Rows.push_back(r);
  }
  if (left >= 0) a.Col = left, a.W = right - left + 1;
  return a;
}

std::vector<int> TModel::ShownMembers(const TAreaM& A) const {
  std::vector<int> shown;
  for (int r : A.Rows)
    if (!Rows[r].Hidden) shown.push_back(r);
  return shown;
}

// A merged area is shown and edited as one cell through its base cell.
String TModel::Shown(int Col, int Row) const {
  const int a = At(Col, Row).Area;
  return a < 0 ? At(Col, Row).Text : AreaText(Area(a));
}

// While an area's base row is hidden its shown rest still is the area: an edit there changes
// the area's text.
std::pair<int, int> TModel::WriteCell(int Col, int Row) const {
  // The base cell is the area's left column in its first member row, even when that row is hidden.
  const int a = At(Col, Row).Area;
  if (a < 0) return {Col, Row};
  const TAreaM area = Area(a);
  return {area.Col, area.Rows.front()};
}

void TModel::Set(int Col, int DisplayRow, const String& Text) {
  auto [c, r] = WriteCell(Col, RealRow(DisplayRow));
  At(c, r).Text = Text;
}

void TModel::Merge(int Col, int W, const std::vector<int>& MemberRows) {
  // Ids come from a counter that only grows, so an id split away is never given to another area.
  const int id = NextArea++;
  for (int r : MemberRows)
    for (int c = Col; c < Col + W; ++c) At(c, r).Area = id;
}

void TModel::SplitArea(int Id) {
  for (TRowM& r : Rows)
    for (TCellM& c : r.Cells)
      if (c.Area == Id) c.Area = -1;
}

// Areas of two or more rows with at least one shown member whose display row lies between
// FirstDataRow and LastDataRow.
std::vector<int> TModel::TallShownAreas() const {
  std::vector<int> ids;
  for (int id : AreaIds()) {
    const TAreaM a = Area(id);
    if (a.Rows.size() < 2) continue;
    for (int r : ShownMembers(a))
      if (const int d = DisplRow(r); d >= FirstDataRow() && d <= LastDataRow()) {
        ids.push_back(id);
        break;
      }
  }
  return ids;
}

// For each area whose first-to-last member span covers Row while Row is not a member, the members
// below Row take a new id; e.g. members {2, 3, 5, 6} cut at row 4 leave {2, 3} and make {5, 6}.
void TModel::CutAround(int Row) {
  for (int id : AreaIds()) {
    const TAreaM a = Area(id);
    if (At(a.Col, Row).Area == id || Row < a.Rows.front() || Row > a.Rows.back()) continue;
    std::vector<int> below;
    for (int r : a.Rows)
      if (r > Row) below.push_back(r);
    const int newId = NextArea++;
    for (int r : below)
      for (int c = a.Col; c < a.Col + a.W; ++c) At(c, r).Area = newId;
    // One cell left on either side is a cell of its own.
    for (int piece : {id, newId}) {
      const TAreaM p = Area(piece);
      if (p.W == 1 && p.Rows.size() == 1) SplitArea(piece);
    }
  }
}

bool TModel::AnyHiddenRow() const {
  return std::any_of(Rows.begin(), Rows.end(), [](const TRowM& r) { return r.Hidden; });
}
bool TModel::AnyHiddenCol() const { return std::count(ColHidden.begin(), ColHidden.end(), true) > 0; }

// The new row has as many empty cells as there are columns, and a fresh Id.
TRowM TModel::NewRow() {
  TRowM row;
  row.Cells.resize(Cols());
  row.Id = NextRowId++;
  return row;
}

// Only an insertion after an area's first member row and at or before its last splits the area;
// one inserted at the first member row pushes the whole area down.
void TModel::InsertRowAt(int Real) {
  for (int id : AreaIds()) {
    const TAreaM a = Area(id);
    if (a.Rows.front() < Real && Real <= a.Rows.back()) SplitArea(id);
  }
  Rows.insert(Rows.begin() + Real, NewRow());
}

// Removing a member row of a multi-row area splits it before the row goes; a one-row area leaves
// with the row.
void TModel::RemoveRowAt(int Real) {
  for (int c = 0; c < Cols(); ++c) {
    const int id = At(c, Real).Area;
    if (id >= 0 && Area(id).Rows.size() > 1) SplitArea(id);
  }
  Rows.erase(Rows.begin() + Real);
}

// As with rows, an area splits only when the new column falls strictly inside its columns.
void TModel::InsertColAt(int Real) {
  for (int id : AreaIds()) {
    const TAreaM a = Area(id);
    if (a.Col < Real && Real < a.Col + a.W) SplitArea(id);
  }
  for (TRowM& r : Rows) r.Cells.insert(r.Cells.begin() + Real, TCellM{});
  ColHidden.insert(ColHidden.begin() + Real, false);
  ColIds.insert(ColIds.begin() + Real, NextColId++);
}

void TModel::RemoveColAt(int Real) {
  for (int r = 0; r < RowTotal(); ++r) {
    const int id = At(Real, r).Area;
    if (id >= 0 && Area(id).W > 1) SplitArea(id);
  }
  for (TRowM& r : Rows) r.Cells.erase(r.Cells.begin() + Real);
  ColHidden.erase(ColHidden.begin() + Real);
  ColIds.erase(ColIds.begin() + Real);
}

void TModel::SplitWideAreasOfCol(int Col) {
  for (int r = 0; r < RowTotal(); ++r)
    if (const int id = At(Col, r).Area; id >= 0 && Area(id).W > 1) SplitArea(id);
}

// While some of an area's rows are hidden the area spans its shown rows alone: one whose base
// row is the only one shown lies in that row and goes with it, and its hidden rows leave it (they
// come back as cells of their own). Any other area of more than one row that Row is part of splits.
void TModel::TakeAreasAlongWithRow(int Row) {
  for (int c = 0; c < Cols(); ++c) {
    const int id = At(c, Row).Area;
    if (id < 0) continue;
    const TAreaM a = Area(id);
    if (a.Rows.size() < 2) continue;
    // Row is not the base row, or other members are shown too, so the area cannot go with Row and
    // splits.
    if (a.Rows.front() != Row || ShownMembers(a) != std::vector<int>{Row}) {
      SplitArea(id);
      continue;
    }
    for (int r : a.Rows)
      if (r != Row)
        for (int x = a.Col; x < a.Col + a.W; ++x) At(x, r).Area = -1;
    // With only Row left, an area one column wide is a single cell, and no area may be one cell.
    if (a.W == 1) SplitArea(id);
  }
}

void TModel::SwapRowsAt(int A, int B) {
  if (A == B) return;
  // Areas are detached before the swap so no area id is left behind in the other row; Id and
  // Marked swap with the cells, while each slot's Hidden flag stays put.
  for (int r : {A, B}) TakeAreasAlongWithRow(r);
  std::swap(Rows[A].Cells, Rows[B].Cells);
  std::swap(Rows[A].Id, Rows[B].Id);
  std::swap(Rows[A].Marked, Rows[B].Marked);
}

void TModel::SwapColsAt(int A, int B) {
  if (A == B) return;
  for (int c : {A, B}) SplitWideAreasOfCol(c);
  for (TRowM& r : Rows) std::swap(r.Cells[A], r.Cells[B]);
  std::swap(ColIds[A], ColIds[B]);
}

void TModel::MoveRowTo(int From, int To) {
  if (From == To) return;
  TakeAreasAlongWithRow(From);
  TRowM row = std::move(Rows[From]);
  Rows.erase(Rows.begin() + From);
  // A row that lands between shown rows of an area splits it. Where it lands among hidden rows
  // is the grid's to choose (the caller takes it from the grid and cuts what it must).
  for (int id : AreaIds()) {
    const std::vector<int> shown = ShownMembers(Area(id));
    // To is an index into the list without the moved row; an area is split when the row lands
    // after its first shown member and at or before its last.
    if (!shown.empty() && shown.front() < To && To <= shown.back()) SplitArea(id);
  }
  Rows.insert(Rows.begin() + To, std::move(row));
}

// For each area with a hidden member, the Ids of every row from its first member row to its last,
// keyed by area id; taken before a grid change and handed to SplitTornRuns after it.
std::map<int, std::vector<int>> TModel::RunsWithHiddenRows() const {
  std::map<int, std::vector<int>> runs;
  for (int id : AreaIds()) {
    const TAreaM a = Area(id);
    if (ShownMembers(a).size() == a.Rows.size()) continue;
    for (int r = a.Rows.front(); r <= a.Rows.back(); ++r) runs[id].push_back(Rows[r].Id);
  }
  return runs;
}

void TModel::SplitTornRuns(const std::map<int, std::vector<int>>& Before) {
  const std::map<int, std::vector<int>> now = RunsWithHiddenRows();
  for (const auto& [id, run] : Before) {
    const auto it = now.find(id);
    // A run whose row Ids are unchanged was left intact and keeps its area.
    if (it != now.end() && it->second == run) continue;
    const TAreaM a = Area(id);
    if (a.Rows.empty()) continue;
    // The base row is the run's first, wherever the grid put the hidden rows (one may now
    // stand above it).
    const int base = RowIndexOf(run.front());
    if (a.W == 1 || base < 0 || Rows[base].Hidden || ShownMembers(a) != std::vector<int>{base}) {
      SplitArea(id);
      continue;
    }
    for (int r : a.Rows)
      if (r != base)
        for (int c = a.Col; c < a.Col + a.W; ++c) At(c, r).Area = -1;
  }
}

void TModel::MoveColTo(int From, int To) {
  if (From == To) return;
  // Areas wider than one column through From split first; the column's cells, hidden flag and Id
  // then move together, with To counted after the removal.
  SplitWideAreasOfCol(From);
  std::vector<TCellM> cells;
  for (TRowM& r : Rows) {
    cells.push_back(r.Cells[From]);
    r.Cells.erase(r.Cells.begin() + From);
  }
  const bool hidden = ColHidden[From];
  const int id = ColIds[From];
  ColHidden.erase(ColHidden.begin() + From);
  ColIds.erase(ColIds.begin() + From);
  for (size_t r = 0; r < Rows.size(); ++r) Rows[r].Cells.insert(Rows[r].Cells.begin() + To, cells[r]);
  ColHidden.insert(ColHidden.begin() + To, hidden);
  ColIds.insert(ColIds.begin() + To, id);
}

// The columns holding each id, one entry per column; a gap between them means the area no longer
// stands in adjacent columns, so it splits.
void TModel::SplitAreasApart() {
  for (int id : AreaIds()) {
    std::vector<int> cols;
    for (int c = 0; c < Cols(); ++c)
      for (int r = 0; r < RowTotal(); ++r)
        if (At(c, r).Area == id) {
          cols.push_back(c);
          break;
        }
    if (!cols.empty() && cols.back() - cols.front() + 1 != static_cast<int>(cols.size())) SplitArea(id);
  }
}

// Returns the first broken rule as text, or an empty string: every member row covers the area's
// full width, no cell in a non-member row carries the id, rows inside the span that are not
// members are hidden, and no area is a single cell.
std::string TModel::SelfCheck() const {
  for (int id : AreaIds()) {
    const TAreaM a = Area(id);
    for (int r = a.Rows.front(); r <= a.Rows.back(); ++r) {
      const bool member = std::find(a.Rows.begin(), a.Rows.end(), r) != a.Rows.end();
      for (int c = a.Col; c < a.Col + a.W; ++c) {
        if (member && At(c, r).Area != id) return "model: area " + std::to_string(id) + " is not a rectangle";
        if (!member && At(c, r).Area == id) return "model: area " + std::to_string(id) + " has a hole";
      }
      if (!member && !Rows[r].Hidden) return "model: a shown row lies inside area " + std::to_string(id);
    }
    if (a.W == 1 && a.Rows.size() == 1) return "model: area " + std::to_string(id) + " is one cell";
  }
  return {};
}

// ---- Sort comparison

int NumberTextKind(const String& S) {
  // Returns 0 for digits and minus signs only, 1 for digits with commas or one point, 5 for an
  // exponent form, and 2 for other text, empty text included. Traced: "-0" gives 0, "2.5" gives 1,
  // "1e2" gives 5. Commas under four positions apart break the float form, so "1,00,0" gives 2.
  if (S.empty()) return 2;
  bool allDigits = true, floatOK = true, expOK = true, hasE = false;
  int lastThousand = -1, decimals = 0, minus = 0;
  const int n = static_cast<int>(S.size());
  for (int i = 1; i <= n; ++i) {
    const Char c = S[i - 1];
    const bool digit = c >= u'0' && c <= u'9';
    if (!(digit || c == u'-')) allDigits = false;
    if (c == u'e' || c == u'E') {
      if (hasE) expOK = false;
      hasE = true;
    }
    if (i > 1 && c == u'-') allDigits = false, floatOK = false;
    if (i == 1 && (c == u'e' || c == u'E')) expOK = false;
    if (i == n && (c == u'e' || c == u'E' || c == u'+' || c == u'-')) expOK = false;
    if (!digit && c != u'-' && c != u',' && c != u'.') floatOK = false;
    if (!(digit || c == u'-' || c == u'+' || c == u'.' || c == u'e' || c == u'E') || c == u',') expOK = false;
    if (c == u',') {
      if (lastThousand != -1 && i - lastThousand < 4) floatOK = false;
      lastThousand = i;
    }
    if (c == u'.') ++decimals;
    if (c == u'-') ++minus;
  }
  int result = allDigits ? 0 : 2;
  if (!allDigits) {
    if (floatOK && !hasE) result = 1;
    if (expOK && hasE) result = 5;
  }
  // Two minus signs are allowed only in an exponent form, e.g. "-1e-5"; more minus signs, or more
  // than one point, make the text a word.
  if (minus > 1 && !(result == 5 && minus == 2)) result = 2;
  if (decimals > 1) result = 2;
  return result;
}

bool NumberValue(const String& S, double& Value) {
  // True only when TryStrToFloat accepts the text and its first and last characters are above a
  // space.
  if (TryStrToFloat(S, Value) && !S.empty() && S.front() > u' ' && S.back() > u' ') return true;
  // Digits read up to the first character that does not fit a number, without sign or point.
  String digits;
  size_t i = 0;
  if (i < S.size() && (S[i] == u'-' || S[i] == u'+')) ++i;
  bool point = false;
  for (; i < S.size(); ++i) {
    if (S[i] >= u'0' && S[i] <= u'9') digits += S[i];
    else if (S[i] == u'.' && !point) point = true;
    else break;
  }
  // For a rejected text the value comes from the digits alone, with sign and point dropped:
  // "-3.25x" gives 325. The result is still false.
  Value = digits.empty() ? 0 : StrToFloat(digits);
  return false;
}

int CompareTexts(const String& T1, const String& T2) {
  // Only T1's kind decides the comparison, so a number compared with a word is treated as a
  // numeric comparison.
  const int kind = NumberTextKind(T1);
  if (kind == 0 || kind == 1 || kind == 5) {
    double v1 = 0, v2 = 0;
    // An empty cell counts 0.
    const bool ok1 = T1.empty() || NumberValue(T1, v1);
    const bool ok2 = T2.empty() || NumberValue(T2, v2);
    if (!ok1 && !ok2) return 0;
    // Exactly one of the two texts failed to read as a number, so the result is the OpenOrder
    // value.
    if (ok1 != ok2) return OpenOrder;
    // Texts that are equal as numbers tie: "2.5" and "2.50" give 0, and so do "-0" and "0".
    return v1 > v2 ? 1 : v1 < v2 ? -1 : 0;
  }
  // Strings are compared unit by unit through String::compare, so case variants such as "Kamo" and
  // "kamo" differ rather than tie.
  const int c = T1.compare(T2);
  return c > 0 ? 1 : c < 0 ? -1 : 0;
}

}  // namespace sequence
