// Workbook, document and database exchange of the grid through the platform's exchange
// library (files read and written directly; no outside program runs).
#include <algorithm>
#include <climits>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/files/AdvGridFileLimits_p.h"
#include "platform/exchange/Exchange.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"

namespace {

// The hourglass while a workbook or document is handled, restored also on failure.
struct THourGlass {
  TCursor Saved = Screen ? Screen->Cursor() : crDefault;
  THourGlass() {
    if (Screen) Screen->SetCursor(crHourGlass);
  }
  ~THourGlass() {
    if (Screen) Screen->SetCursor(Saved);
  }
};

// A workbook holds the footer rows under the data, as other programs show them; the grid marks
// each by this invisible character before the text of its first cell, so that a grid reading
// the sheet back tells them from its data rows.
constexpr Char kFooterMark = 0x2060;

bool FooterMarked(const String& Text) { return !Text.empty() && Text[0] == kFooterMark; }

// The sheet without the marks of the grid's footer rows (its last rows whose first cell holds
// one); with DropFooter those rows go whole. The range is then the one the cells left fill.
void TakeFooterRows(exchange::TSheetData& Data, bool DropFooter) {
  std::vector<int> marked;
  for (int row = Data.Row2;; --row) {
    const auto it = std::find_if(Data.Cells.begin(), Data.Cells.end(),
                                 [row](const exchange::TSheetCell& C) { return C.Row == row && C.Col == 1; });
    if (it == Data.Cells.end() || !FooterMarked(it->Text)) break;
    marked.push_back(row);
  }
  if (marked.empty()) return;
  const int first = marked.back();
  std::erase_if(Data.Cells, [&](exchange::TSheetCell& C) {
    if (C.Row < first) return false;
    if (DropFooter) return true;
    if (C.Col == 1) C.Text.erase(0, 1);
    return C.Text.empty();
  });
  Data.Row1 = Data.Col1 = INT_MAX;
  Data.Row2 = Data.Col2 = 0;
  for (const exchange::TSheetCell& c : Data.Cells) {
    Data.Row1 = std::min(Data.Row1, c.Row);
    Data.Row2 = std::max(Data.Row2, c.Row);
    Data.Col1 = std::min(Data.Col1, c.Col);
    Data.Col2 = std::max(Data.Col2, c.Col);
  }
}

}  // namespace

std::unique_ptr<TStringList> DEreDuzeroVaro::GetXLSSheets(const String& FileName) {
  THourGlass hg;
  auto list = std::make_unique<TStringList>();
  for (const String& n : exchange::WorkbookSheets(FileName)) list->Add(n);
  return list;
}

void DEreDuzeroVaro::LoadSheet(const String& FileName, const String& SheetName) {
  THourGlass hg;
  TFileLoadScope load(this);
  // The sheet's reading is the first half of the progress, storing its cells the second. A
  // handler that frees the grid while the sheet is read ends the load there.
  struct TGridGone {};
  int last = -1;
  exchange::TSheetData data;
  try {
    data = exchange::ReadWorkbookSheet(FileName, SheetName, [&](int Percent) {
      if (!OnFileProgress) return;
      FireFileProgress(Percent / 2, last);
      if (!load.Alive) throw TGridGone{};
    });
  } catch (const TGridGone&) {
    return;
  }
  // The footer rows the grid saved are no data: a shown footer gives its own.
  TakeFooterRows(data, FFixedFooters > 0);
  if (data.Cells.empty()) data.Row1 = data.Row2 = data.Col1 = data.Col2 = 1;
  const int rows = data.Row2 - data.Row1 + 1, cols = data.Col2 - data.Col1 + 1;
  const int fc = FixedCols(), fr = FixedRows();
  const int co = SaveFixedCells() || SaveFixedCols() ? 0 : fc;
  const int ro = SaveFixedCells() || SaveFixedRows() ? 0 : fr;
  if (cols + co > GridMaxColCount || rows + ro > GridMaxRowCount - FixedFooters())
    throw VUreReriVorov(u"Workbook " + FileName + u" holds more cells than a grid holds");
  // The sheet is the new table: the old one's cells go before the grid is sized to it, so that
  // none stays beyond the new counts to come back when the grid grows later.
  ClearDataRows(co, ro);
  SetColCount(cols + co);
  SetDataRowCount(int64_t(rows) + ro);
  if (fc < ColCount()) SetFixedCols(fc);
  if (fr < RowCount()) SetFixedRows(fr);
  const size_t total = data.Cells.size();
  for (size_t i = 0; i < total; ++i) {
    const exchange::TSheetCell& c = data.Cells[i];
    const int col = c.Col - data.Col1 + co, row = c.Row - data.Row1 + ro;
    // A progress handler may have made the grid smaller or freed it. The sheet holds the
    // columns shown, as the grid writes its sheets: a hidden column takes no field.
    if (col < ColCount() && row < DataRows()) LoadCell(LoadedFieldCol(col, false).Value(), row, c.Text);
    if (OnFileProgress) {
      FireFileProgress(50 + static_cast<int>((i + 1) * 50 / total), last);
      if (!load.Alive) return;
    }
  }
  CellsChanged(TRect(0, 0, ColCount(), RowCount()));
  RecalcFooterAll();
}

void DEreDuzeroVaro::LoadFromXLS(const String& FileName) {
  LoadWithinMemory(FileName, [&] { LoadSheet(FileName, String()); });
}

void DEreDuzeroVaro::LoadFromXLSSheet(const String& FileName, const String& SheetName) {
  if (SheetName.empty()) throw VUreReriVorov(u"Excel worksheet  not found");
  try {
    LoadWithinMemory(FileName, [&] { LoadSheet(FileName, SheetName); });
  } catch (const EExchangeError& e) {
    if (e.Message() == u"Excel worksheet " + SheetName + u" not found") throw VUreReriVorov(e.Message());
    throw;
  }
}

void DEreDuzeroVaro::SaveSheet(const String& FileName, const String& SheetName, bool Replace) {
  THourGlass hg;
  const int sr = SaveStartRow(), sc = SaveStartCol();
  // The cells go to the writer as it reads them, each row told as it is begun.
  const size_t rows = static_cast<size_t>(std::max(0, RowCount() - sr)), cols = static_cast<size_t>(std::max(0, ColCount() - sc));
  const int footerFrom = RowCount() - FFixedFooters;
  int last = -1;
  exchange::TSheetRows source{
      rows, [&](size_t) { return cols; },
      [&](size_t R, size_t C) {
        const int r = sr + static_cast<int>(R), c = sc + static_cast<int>(C);
        // A row handler may have made the grid smaller: what it took away saves empty.
        const String text = r < RowCount() && c < ColCount() ? GetSaveCellText(RealColIndex(c), r) : String();
        return C == 0 && r >= footerFrom ? String(1, kFooterMark) + text : text;
      },
      [&](size_t R) {
        ExportNotification(esExportNextRow, sr + static_cast<int>(R));
        FireFileProgress(static_cast<int>(R * 100 / std::max<size_t>(1, rows - 1)), last);
      }};
  // A large sheet holding few cells is written by the cells it holds: the columns shown of a
  // row that hold something, found once per row.
  std::vector<int> held;
  int heldRow = -1;
  if (SaveByHeldCells(int64_t(rows) * int64_t(cols), true))
    source.Next = [&](size_t R, size_t C) {
      const int r = sr + static_cast<int>(R);
      if (r != heldRow) {
        heldRow = r;
        held.clear();
        if (r < RowCount())
          ForEachHeldShownCell(TRect{sc, r, ColCount() - 1, r},
                               [&](TDisplCol c, TDisplRow) { held.push_back(c - TDisplCol(sc)); });
      }
      // A footer row's first cell holds its mark.
      if (C == 0 && r >= footerFrom && cols > 0) return size_t(0);
      const auto it = std::lower_bound(held.begin(), held.end(), static_cast<int>(C));
      return it == held.end() ? cols : static_cast<size_t>(*it);
    };
  ExportNotification(esExportStart, -1);
  TScopeGuard done([this] { ExportNotification(esExportDone, -1); });
  exchange::WriteWorkbookSheet(FileName, SheetName, source, Replace);
}

void DEreDuzeroVaro::SaveToXLS(const String& FileName, bool CreateNewSheet) {
  (void)CreateNewSheet;  // without a running spreadsheet program every save makes a new workbook
  SaveSheet(FileName, u"Sheet1", true);
}

void DEreDuzeroVaro::SaveToXLSSheet(const String& FileName, const String& SheetName) { SaveSheet(FileName, SheetName, false); }

void DEreDuzeroVaro::ExchangeDocument(const String& FileName, const String& Bookmark, bool Append) {
  CheckWholeSaveCells(u"Cannot save " + FileName, u"a document", RowCount(), ColCount());
  THourGlass hg;
  exchange::TDocTable t;
  t.Caption = Text();
  ExportNotification(esExportStart, -1);
  int last = -1;
  // The rows down to the last data row: the footer rows are not saved.
  const int rows = SaveEndRow() + 1;
  for (int r = 0; r < rows; ++r) {
    ExportNotification(esExportNextRow, r);
    FireFileProgress(r * 100 / std::max(1, rows - 1), last);
    std::vector<exchange::TDocCell> row;
    for (int c = 0; c < ColCount(); ++c) {
      TFont font;
      TBrush brush;
      TAlignment ha = taLeftJustify;
      TVAlignment va = vtaTop;
      bool ww = false;
      ExportCellLook(TDisplCol(c), TDisplRow(r), &brush, &font, ha, va, ww);
      exchange::TDocAlign al = ha == taRightJustify ? exchange::TDocAlign::Right
                               : ha == taCenter     ? exchange::TDocAlign::Center
                                                    : exchange::TDocAlign::Left;
      row.push_back({GetSaveCellText(RealColIndex(c), r), al});
    }
    t.Rows.push_back(std::move(row));
  }
  // The columns share the page by their texts, not by how wide the screen shows them.
  ExportNotification(esExportDone, -1);
  if (Append) exchange::AppendToDocument(FileName, Bookmark, t);
  else exchange::WriteDocument(FileName, t);
}

void DEreDuzeroVaro::SaveToDOC(const String& FileName, bool CreateNewDocument) {
  (void)CreateNewDocument;  // no word processor runs: the document is always a new one
  ExchangeDocument(FileName, String(), false);
}

void DEreDuzeroVaro::AppendToDoc(const String& FileName, const String& Bookmark) { ExchangeDocument(FileName, Bookmark, true); }

void DEreDuzeroVaro::LoadFromMDBTable(const String& FileName, const String& Table) {
  LoadFromMDBSQL(FileName, u"SELECT * FROM " + exchange::QuoteIdentifier(Table));
}

void DEreDuzeroVaro::LoadFromMDBSQL(const String& FileName, const String& SQL) {
  LoadWithinMemory(FileName, [&] {
    if (FFileLoading) throw VUreReriVorov(u"The grid is already loading a file");
    const int fc = FixedCols(), fr = FixedRows();
    exchange::TQueryResult q =
        exchange::QueryDatabase(FileName, SQL, static_cast<size_t>(GridMaxRowCount - std::max(fr, 1) - FixedFooters()));
    const int n = static_cast<int>(q.Fields.size());
    if (n + fc > GridMaxColCount) throw VUreReriVorov(u"Database " + FileName + u": the query gives more fields than a grid holds");
    TFileLoadScope load(this);
    // The query's result is the new table: no row, column or field name of the old one stays
    // under it, nor comes back when the grid grows later.
    ClearDataRows(fc, std::max(0, fr - 1));
    SetColCount(n + fc);
    if (fr > 0)
      for (int i = 0; i < n; ++i) SetCells(LoadedFieldCol(fc + i, false).Value(), fr - 1, q.Fields[static_cast<size_t>(i)]);
    SetDataRowCount(fr + static_cast<int64_t>(q.Rows.size()));
    int row = fr, last = -1;
    for (const auto& rec : q.Rows) {
      if (row >= DataRows()) SetDataRowCount(row + 1);
      // The grid holds no more rows.
      if (row >= DataRows()) break;
      // A progress handler may have made the grid narrower. The fields go to the columns shown.
      for (int i = 0; i < n && fc + i < ColCount(); ++i) {
        const auto& v = rec[static_cast<size_t>(i)];
        LoadCell(LoadedFieldCol(fc + i, false).Value(), row, v && !v->empty() ? *v : String());
      }
      ++row;
      if (OnFileProgress) {
        FireFileProgress(static_cast<int>((row - fr) * 100 / static_cast<int64_t>(q.Rows.size())), last);
        if (!load.Alive) return;
      }
    }
    CellsChanged(TRect(0, 0, ColCount(), RowCount()));
    RecalcFooterAll();
  });
}

void DEreDuzeroVaro::ChangeScale(int M, int D) {
  TBaseGrid::ChangeScale(M, D);
  if (M == D || M <= 0 || D <= 0 || ComponentState().Contains(csDesigning)) return;
  FFixedFont->SetSize(MulDiv(FFixedFont->Size(), M, D));
  FActiveCellFont->SetSize(MulDiv(FActiveCellFont->Size(), M, D));
}
