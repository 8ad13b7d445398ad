// The save of the cell stream: a block of the grid's cells, or its save range, written as
// records (AdvGridBinStream_p.h), and the walks over the cells a grid holds that sparse saves
// take.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/files/AdvGridBinStream_p.h"
#include "grid/files/AdvGridFileLimits_p.h"
#include "grid/sort/AdvGridSortKeys_p.h"
#include "platform/rtl/ReplacingFile.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The most room a memory stream is given ahead of a run.
constexpr int64_t kMaxReserve = int64_t(256) << 20;

String JoinInts(const std::vector<int>& V) {
  String s;
  for (size_t i = 0; i < V.size(); ++i) {
    if (i) s += u',';
    s += IntToStr(V[i]);
  }
  return s;
}

}  // namespace

int DEreDuzeroVaro::NewStreamID() {
  static std::mt19937 rng{std::random_device{}()};
  return static_cast<int>(rng() & 0x7FFFFFFF);
}

void DEreDuzeroVaro::SaveToBinFile(const String& FileName) {
  // Written in blocks straight to the new file that replaces FileName once whole: a large grid
  // needs no copy of its stream in memory.
  TReplacingFileStream fs(FileName);
  SaveToBinStream(&fs);
  fs.Commit();
}

// The writing of one block of cells: the header record, then a cell group for each cell, row by
// row (all of the block's cells, or in a sparse save the cells held).
class DEreDuzeroVaro::TBinRectWriter {
public:
  // Rect: display columns and display rows, as the screen shows them.
  TBinRectWriter(DEreDuzeroVaro& Grid, const TRect& Rect, TStream* Stream)
      : G(Grid), R(Rect), S(Stream), W(Stream), FRows(Rect.Bottom - Rect.Top + 1),
        FCols(Rect.Right - Rect.Left + 1) {}

  void Write();

private:
  void Reserve();
  void Header();
  void Rows();
  void SparseRows();
  void RowDone(TDisplRow Row);
  void Cell(TDisplCol d, TDisplRow r);
  binstream::TStreamMerge Merge(TRealCol c, TDisplCol d, TDisplRow r, const TCellProperties* p);

  DEreDuzeroVaro& G;
  const TRect R;
  TStream* const S;
  binstream::TRecordWriter W;
  const int FRows, FCols;
  bool FFull = false, FSparse = false;
  int FLastProgress = -1;
  String FShown;
  // A merged area goes into the stream as the part of it the block shows: its hidden columns
  // and what lies outside the block are not written, so its spans count the columns and rows
  // written, and its first cell written is its base (one such cell is no area). Otherwise a
  // reader would cover cells the area never held. The last area's part is kept: its cells
  // come one after another along a row.
  TPoint FLastBase{-1, -1};
  TRect FPart;
};

void DEreDuzeroVaro::TBinRectWriter::Write() {
  // Every data row makes a full grid, with or without the footer rows.
  const int fixedRows = G.FSaveFixedCells ? 0 : G.FixedRows();
  FFull = (FRows == G.RowCount() - fixedRows || FRows == G.RowCount() - fixedRows - G.FFixedFooters) &&
          FCols == (G.FSaveFixedCells ? G.ColCount() : G.ColCount() - G.FixedCols());
  // A large whole grid holding few cells leaves out the cells that hold nothing, so that a sheet
  // claiming millions of cells costs the cells it holds. A grid whose display hooks may show
  // texts no cell holds is written whole, as is any block and any other grid.
  FSparse = FFull && G.SaveByHeldCells(int64_t(FRows) * FCols, false);
  Reserve();
  Header();
  G.ExportNotification(esExportStart, R.Top);
  if (FSparse) SparseRows();
  else Rows();
  W.Flush();
  G.ExportNotification(esExportDone, -1);
}

// A memory stream gets room for the whole run at once, so that its bytes are not moved again
// as it grows (the record of a cell with a short text takes about 50 bytes); the room asked
// for follows the cells written.
void DEreDuzeroVaro::TBinRectWriter::Reserve() {
  auto* m = dynamic_cast<TMemoryStream*>(S);
  if (!m || FRows <= 0 || FCols <= 0) return;
  const int64_t cells = FSparse ? static_cast<int64_t>(G.StoredCellCount()) + 2 : int64_t(FRows) * FCols;
  m->Reserve(m->Position() + std::min<int64_t>(cells * 64, kMaxReserve) + int64_t(FRows + FCols) * 8 + 256);
}

void DEreDuzeroVaro::TBinRectWriter::Header() {
  std::vector<int> widths, heights;
  for (int c = R.Left; c <= R.Right; ++c)
    widths.push_back(c >= 0 && c < G.ColCount() ? G.ColWidths(c) : G.DefaultColWidth());
  for (int r = R.Top; r <= R.Bottom; ++r)
    heights.push_back(r >= 0 && r < G.RowCount() ? G.RowHeights(r) : G.DefaultRowHeight());
  W.Begin("TGridPropIO");
  W.Int("ColCount", FCols);
  W.Int("RowCount", FRows);
  W.Str("ColWidths", JoinInts(widths));
  W.Str("RowHeights", JoinInts(heights));
  W.Bool("FullGrid", FFull);
  W.Int("ID", G.FStreamID);
  W.End();
}

void DEreDuzeroVaro::TBinRectWriter::Rows() {
  for (TDisplRow r(R.Top); r <= TDisplRow(R.Bottom); ++r) {
    G.ExportNotification(esExportNextRow, r.Value());
    for (TDisplCol c(R.Left); c <= TDisplCol(R.Right); ++c) Cell(c, r);
    RowDone(r);
  }
}

// Each cell lands at its own place in a full grid, which the reader clears first: the cells
// that hold nothing are left out, but for the first (the sizes start at it) and the last (the
// grid grows to it), so that the cost follows the cells held.
void DEreDuzeroVaro::TBinRectWriter::SparseRows() {
  TDisplRow row(-1);
  auto visit = [&](TDisplCol c, TDisplRow r) {
    if (r != row) {
      if (row >= TDisplRow(0)) RowDone(row);
      G.ExportNotification(esExportNextRow, r.Value());
      row = r;
    }
    Cell(c, r);
  };
  const TDisplCol left(R.Left), right(R.Right);
  const TDisplRow top(R.Top), bottom(R.Bottom);
  visit(left, top);
  G.ForEachHeldShownCell(R, [&](TDisplCol c, TDisplRow r) {
    if ((c != left || r != top) && (c != right || r != bottom)) visit(c, r);
  });
  if (right != left || bottom != top) visit(right, bottom);
  RowDone(row);
}

void DEreDuzeroVaro::TBinRectWriter::RowDone(TDisplRow Row) {
  if (G.OnFileProgress)
    G.FireFileProgress(static_cast<int>(std::lround((Row - TDisplRow(R.Top)) * 100.0 / std::max(1, R.Bottom - R.Top))),
                       FLastProgress);
}

// One cell group: the cell record, then its properties, graphic and payload records. The
// block's columns are the columns shown (d) and its rows the rows shown (r); a hidden column's
// cells stay where they are stored (RealColIndex) and are not written.
void DEreDuzeroVaro::TBinRectWriter::Cell(TDisplCol d, TDisplRow r) {
  static const String noText;
  const bool inside = d >= TDisplCol(0) && r >= TDisplRow(0) && d < TDisplCol(G.ColCount()) && r < TDisplRow(G.RowCount());
  const TRealCol rc = G.RealColIndex(d);
  const int c = rc.Value(), row = r.Value();  // for the cells' int members
  const bool hasProp = inside && G.HasCellProperties(c, row);
  // A cell a merged area covers keeps its own text: Cells would give the area's. The first
  // shown cell of an area whose base row is hidden writes the area's text, as it shows it.
  // A cell without a record whose stored text is the one shown is read without a copy.
  const bool own = hasProp && !G.CellProperties(c, row)->IsBaseCell();
  const bool stored = inside && !hasProp && row != G.RowCount() - 1 && TSortKeys::ShowsStoredTexts(G);
  W.CellRecord(d.Value(), row,
               !inside  ? noText
               : stored ? G.CellText(c, row)
                        : (FShown = own ? G.GridCells(c, row) : G.Cells(c, row)),
               hasProp);
  if (hasProp) W.CellRecords(G.CellProperties(c, row), Merge(rc, d, r, G.CellProperties(c, row)));
}

binstream::TStreamMerge DEreDuzeroVaro::TBinRectWriter::Merge(TRealCol c, TDisplCol d, TDisplRow r,
                                                              const TCellProperties* p) {
  if (!G.IsMergedCell(c.Value(), r.Value())) return {p->IsBaseCell(), p->CellSpanX(), p->CellSpanY()};
  // FPart: the written part of the area in display columns and rows (a rectangle of ints).
  if (const TPoint b = G.BaseCell(c.Value(), r.Value()); b != FLastBase) {
    const TPoint span = G.CellSpan(c.Value(), r.Value());
    FLastBase = b;
    const TRealCol baseCol(b.X);
    FPart = TRect{std::max(G.DisplColIndex(baseCol).Value(), R.Left), std::max(b.Y, R.Top),
                  std::min(G.DisplColIndex(baseCol + (span.X + 1)).Value() - 1, R.Right), std::min(b.Y + span.Y, R.Bottom)};
  }
  if (FPart.Left == FPart.Right && FPart.Top == FPart.Bottom) return {true, -1, -1};
  const TDisplCol partLeft(FPart.Left);
  const TDisplRow partTop(FPart.Top);
  if (d == partLeft && r == partTop) return {true, FPart.Right - FPart.Left, FPart.Bottom - FPart.Top};
  return {false, d - partLeft, r - partTop};
}

void DEreDuzeroVaro::SaveToBinStream(TStream* Stream) {
  // The save range leaves out the footer rows: a reader keeps its own under the stream's rows.
  TBinRectWriter(*this, TRect{SaveStartCol(), SaveStartRow(), SaveEndCol(), SaveEndRow()}, Stream).Write();
}

void DEreDuzeroVaro::SaveRectToBinStream(const TRect& Rect, TStream* Stream) {
  TBinRectWriter(*this, Rect, Stream).Write();
}

void DEreDuzeroVaro::ForEachHeldCell(const TRect& R, const std::function<void(TRealCol ACol, TDisplRow ARow)>& Visit) {
  std::vector<int> cols;  // the held cells' stored columns, as the row's cell store counts them
  const int bottom = std::min(R.Bottom, RowCount() - 1);
  for (int r = std::max(0, R.Top); r <= bottom; ++r) {
    // The row is looked at out of the store and put back before any cell of it is visited.
    TCellRow row = TakeRowCells(r);
    if (row.Empty()) continue;
    cols.clear();
    const int last = std::min(R.Right, RowCellWidth(row) - 1);
    for (int c = std::max(0, R.Left); c <= last; ++c)
      if (!RowCellText(row, c).empty() || RowCellObject(row, c) != nullptr) cols.push_back(c);
    PutRowCells(r, std::move(row));
    for (int c : cols) Visit(TRealCol(c), TDisplRow(r));
  }
}

void DEreDuzeroVaro::ForEachHeldShownCell(const TRect& R, const std::function<void(TDisplCol ACol, TDisplRow ARow)>& Visit) {
  // R: display columns; with no hidden column they are the stored ones.
  if (NumHiddenColumns() == 0)
    return ForEachHeldCell(R, [&](TRealCol c, TDisplRow r) { Visit(DisplColIndex(c), r); });
  const TRect real{RealColIndex(TDisplCol(R.Left)).Value(), R.Top, RealColIndex(TDisplCol(R.Right)).Value(), R.Bottom};
  ForEachHeldCell(real, [&](TRealCol c, TDisplRow r) {
    if (!IsHiddenColumn(c.Value())) Visit(DisplColIndex(c), r);
  });
}

bool DEreDuzeroVaro::SaveByHeldCells(int64_t Cells, bool SaveTexts) const {
  if (Cells <= GridSparseSaveFrom || OnGetDisplText || OnGetDisplWideText || (SaveTexts && OnSaveCell)) return false;
  return static_cast<int64_t>(StoredCellCount()) * 2 < Cells;
}

const std::vector<int>& DEreDuzeroVaro::HeldSaveColumns(int Row, int Left, int Right, std::vector<int>& Out) {
  Out.clear();
  const TRect r{Left, Row, Right, Row};
  // Out holds stored or shown columns as FSaveHiddenCells says: ints, of either kind.
  if (FSaveHiddenCells) ForEachHeldCell(r, [&](TRealCol c, TDisplRow) { Out.push_back(c.Value()); });
  else ForEachHeldShownCell(r, [&](TDisplCol c, TDisplRow) { Out.push_back(c.Value()); });
  return Out;
}
