// Copy, cut and paste through the system clipboard: tab-separated text, the top-left cell's
// RTF and the grid's binary cell stream; the smart fill of a selection from a smaller block.
#include <algorithm>
#include <cmath>

#include "controls/HtmlText.h"
#include "controls/VevAzez.h"
#include "grid/AdvGrid.h"
#include "grid/files/AdvGridCsvReader_p.h"
#include "grid/input/AdvGridClipboardState_p.h"
#include "grid/input/AdvGridPasteSteps_p.h"
#include "grid/AdvGridHelpers_p.h"
#include "grid/store/AdvGridSeries_p.h"
#include "grid/store/AdvGridUndoRedo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"

namespace {

constexpr Char kTab = 9;

UINT CellsFormat() { return RegisterClipboardFormat(u"DEreDuzeroVaro Cells"); }
UINT RtfFormat() { return RegisterClipboardFormat(u"Rich Text Format"); }

// The rectangle OnCellsChanged gets for a selection (shown columns): its stored columns, as
// every change names them.
TRect ChangedStoredColumns(DEreDuzeroVaro& G, const TGridRect& S) {
  return TRect{G.RealColIndex(S.Left), S.Top, G.RealColIndex(S.Right), S.Bottom};
}

}  // namespace

bool DEreDuzeroVaro::UseFmtClipboard() { return FNavigation->AllowFmtClipboard(); }

void DEreDuzeroVaro::TAreaStateDelete::operator()(TClipboardState* P) const { delete P; }

TPoint DEreDuzeroVaro::ClipTopLeft() const { return AreaStateRead(FClipboardState).FClipTopLeft; }
DEreDuzeroVaro::TClipOperation DEreDuzeroVaro::ClipLastOp() const { return AreaStateRead(FClipboardState).FClipLastOp; }
bool DEreDuzeroVaro::TPasteSteps::StreamAsBlock() const { return AreaStateRead(G.FClipboardState).FStreamAsBlock; }

// In a grid being edited, a read-only cell, or one the application refuses to edit, keeps its
// own text and look under a pasted block, as under a pasted text; a grid that is not edited
// takes the block whole, as it always has. Asked once per block: a grid that takes the block
// whole asks no cell.
bool DEreDuzeroVaro::TPasteSteps::StreamPasteAsksCells() {
  if (!AreaStateRead(G.FClipboardState).FStreamPaste || G.FNavigation->AllowClipboardAlways()) return false;
  return G.Options().Contains(goEditing) || G.FMouseActions->RangeSelectAndEdit() || G.FEditDisable;
}

void DEreDuzeroVaro::TPasteSteps::NoteFirstPastedValue(const String& Value) {
  if (AreaStateRead(G.FClipboardState).FStreamPaste) G.ClipboardState().FFirstValue = Value;
}

void DEreDuzeroVaro::CellsPasted(TPoint TopLeft, const TRect& R, TClipOperation Op) {
  (void)TopLeft;
  (void)Op;
  if (FShowModified->Enabled())
    for (int r = std::max(0, R.Top); r <= R.Bottom && r < RowCount(); ++r) SetRowModified(RealRowIndex(r), true);
}

void DEreDuzeroVaro::PasteInCell(int ACol, int ARow, const String& Value) {
  const int k = RealColIndex(ACol);
  // A covered cell of a merged area keeps the field as its own text, as the copy and the cell
  // stream carry it: the area shows the value pasted at its base, which no other field replaces.
  // A grid that never held an area has no such cell.
  if (MergesHeld() && IsMergedNonBaseCell(k, ARow)) {
    const String before = GridCells(k, ARow);
    if (UndoRedo() && before != Value) UndoRedo()->RegisterRealChange(k, RealRowOfDispl(ARow), before, Value);
    SetGridCells(k, ARow, Value);
  } else {
    // The text the cell holds already is no change, for which the history records no step.
    if (UndoRedo()) {
      const String before = Cells(k, ARow);
      if (before != Value) RecordTextChange(k, ARow, before, Value);
    }
    if (HasCheckBox(k, ARow)) ChangeCheckBoxState(k, ARow, Value == FCheckTrue);
    else SetCells(k, ARow, Value);
  }
  if (k != ACol) RepaintCell(ACol, ARow);
}

void DEreDuzeroVaro::ClipboardTextSize(const String& Text, int& Cols, int& Rows) {
  Cols = 0;
  Rows = 0;
  // Records as the paste reads them; each one ended by a line break counts, but an empty one.
  TCsvReader<Char> reader(Text, kTab, true);
  std::vector<String> fields;
  while (!reader.AtEnd()) {
    reader.Next(fields);
    Cols = std::max(Cols, static_cast<int>(std::min<size_t>(fields.size(), INT32_MAX)));
    if (reader.EndedByLineBreak() && !(fields.size() == 1 && fields[0].empty())) ++Rows;
  }
  Cols = std::max(Cols, 1);
}

// ---- Copy

// The copied text of display column ACol, display row ARow: what the cell shows, quoted
// where a paste would otherwise take it apart.
String DEreDuzeroVaro::ClipboardCellText(TDisplCol ACol, TDisplRow ARow) {
  const int rc = RealColIndex(ACol).Value(), r = ARow.Value();  // for the cell store's int members
  String t = GetSaveCellText(rc, r);
  if (t.compare(0, 2, u"|\\") == 0) t = UnpackWideText(t);
  if (!FNavigation->CopyHTMLTagsToClipboard() && t.find(u"</") != String::npos) {
    t = StripHtmlTags(Cells(rc, r));
  } else if (t.find(u"{\\") != String::npos) {
    t = RichTextToPlain(t);
  }
  // A spreadsheet's own form of a cell's lines: character 11 between them, the field quoted.
  const bool excelLines = FExcelClipboardFormat && LineCount(t, FMultilinecells) > 1;
  if (excelLines) t = StringReplace(t, u"\r\n", String(1, Char(11)), {rfReplaceAll});
  // A field that holds a TAB or a line break, or begins with a quote, is quoted as spreadsheets
  // quote it (quotes doubled), so that a paste reads it back whole; its CR LF pairs become LF,
  // the line break other programs take inside a cell, and a lone CR stays.
  if (excelLines || t.find_first_of(u"\t\r\n") != String::npos || (!t.empty() && t.front() == u'"')) {
    RemoveCRFromCRLF(t);
    t = u'"' + StringReplace(t, u"\"", u"\"\"", {rfReplaceAll}) + u'"';
  }
  return t;
}

void DEreDuzeroVaro::CopyRectToClipboard(const TRect& R, bool SelectedOnly) {
  ClipboardState().FClipTopLeft = TPoint{R.Left, R.Top};
  ExportNotification(esExportStart, -1);
  TMouseActions* ma = FMouseActions.get();
  // Each row is announced once as the text is measured, as part of the grid or the whole of it,
  // and again as it is written.
  const bool part = R.Top > FixedRows() || R.Bottom < RowCount() - FixedFooters() - 1;
  for (int r = R.Top; r <= R.Bottom; ++r) ExportNotification(part ? esExportSelRow : esExportNewRow, r);
  String text;
  // R holds display cells.
  for (TDisplRow r(R.Top); r <= TDisplRow(R.Bottom); ++r) {
    ExportNotification(esExportNewRow, r.Value());
    if (SelectedOnly && ma->DisjunctRowSelect() && !ma->DisjunctColSelect()) {
      // The row marks' index: the real row with persistent marks, else the display row.
      const int sr = ma->RowSelectPersistent() ? RealRowIndex(r).Value() : r.Value();
      if (!RowSelect(sr)) continue;
    }
    bool firstField = true;
    for (TDisplCol c(R.Left); c <= TDisplCol(R.Right); ++c) {
      if (SelectedOnly && ma->DisjunctColSelect() && !ColSelect(c.Value())) continue;
      if (!firstField) text.push_back(kTab);
      firstField = false;
      text += ClipboardCellText(c, r);
    }
    if (R.Top < R.Bottom) text += u"\r\n";
  }
  TClipboard* cb = Clipboard();
  cb->Open();
  {
    TScopeGuard close([cb] { cb->Close(); });
    cb->SetAsText(text);
    if (FNavigation->AllowRTFClipboard()) {
      // The block's first shown column, where its cell is stored.
      String top = Cells(RealColIndex(R.Left), R.Top);
      if (top.find(u"{\\") != String::npos) {
        RawBytes bytes;
        for (Char ch : top) bytes.push_back(static_cast<uint8_t>(ch));
        bytes.push_back(0);
        cb->SetAsBytes(RtfFormat(), bytes);
      }
    }
    if (FNavigation->AllowFmtClipboard()) {
      TMemoryStream ms;
      SaveRectToBinStream(R, &ms);
      const uint8_t* p = static_cast<const uint8_t*>(ms.Memory());
      cb->SetAsBytes(CellsFormat(), RawBytes(p, p + ms.Size()));
    }
  }
  ExportNotification(esExportDone, -1);
}

void DEreDuzeroVaro::AdjustSelectionToMerges() {
  TGridRect s = Selection();
  TGridRect n = s;
  // The selection is in display columns, the areas in real ones.
  const TRect first = FullCell(RealColIndex(s.Left), s.Top), last = FullCell(RealColIndex(s.Right), s.Bottom);
  n.Left = std::min(n.Left, DisplColIndex(first.Left));
  n.Top = std::min(n.Top, first.Top);
  n.Right = std::max(n.Right, DisplColIndex(last.Right + 1) - 1);
  n.Bottom = std::max(n.Bottom, last.Bottom);
  if (!(n == s)) SetSelection(n);
}

void DEreDuzeroVaro::CopyToClipBoard() {
  CopyRectToClipboard(TRect{SaveStartCol(), SaveStartRow(), SaveEndCol(), SaveEndRow()}, false);
  ClipboardState().FClipLastOp = coCopy;
}

void DEreDuzeroVaro::CopySelectionToClipboard() {
  AdjustSelectionToMerges();
  TGridRect s = Selection();
  TMouseActions* ma = FMouseActions.get();
  const bool fmt = FNavigation->AllowFmtClipboard();
  if (ma->DisjunctRowSelect()) {
    if (fmt) CopyRectToClipboard(TRect{s.Left, s.Top, s.Right, s.Bottom}, false);
    else CopyRectToClipboard(TRect{FixedCols(), SaveStartRow(), ColCount() - FFixedRightCols - 1, SaveEndRow()}, true);
  } else if (!ma->DisjunctColSelect() || fmt) {
    CopyRectToClipboard(TRect{s.Left, s.Top, s.Right, s.Bottom}, false);
  } else {
    CopyRectToClipboard(TRect{SaveStartCol(), SaveStartRow(), SaveEndCol(), SaveEndRow()}, true);
  }
  ClipboardState().FClipLastOp = coCopy;
}

void DEreDuzeroVaro::CutToClipboard() {
  CopyRectToClipboard(TRect{SaveStartCol(), SaveStartRow(), SaveEndCol(), SaveEndRow()}, false);
  const bool always = FNavigation->AllowClipboardAlways();
  for (int r = SaveStartRow(); r <= SaveEndRow(); ++r)
    for (int c = SaveStartCol(); c <= SaveEndCol(); ++c) {
      const int k = RealColIndex(c);
      if (always || IsEditable(k, r)) SetCells(k, r, String());
    }
  if (FShowModified->Enabled())
    for (int r = SaveStartRow(); r <= SaveEndRow(); ++r) SetRowModified(RealRowIndex(r), true);
  ClipboardState().FClipLastOp = coCut;
  // A cut is a clear: it is told as every clear is, and the footer's totals follow it.
  CellsChanged(ChangedStoredColumns(*this, TGridRect{SaveStartCol(), SaveStartRow(), SaveEndCol(), SaveEndRow()}));
  if (NumHiddenColumns() > 0) Invalidate();
}

// The selection is of displayed columns and rows; cells are written at their real columns.
void DEreDuzeroVaro::CutSelectionToClipboard() {
  // The copy widens the selection to the merged areas at its corners: what it copied is cleared.
  CopySelectionToClipboard();
  TGridRect s = Selection();
  TMouseActions* ma = FMouseActions.get();
  const bool always = FNavigation->AllowClipboardAlways();
  if (ma->DisjunctRowSelect()) {
    for (int r = FixedRows(); r < RowCount(); ++r)
      if (DisplRowMarked(TDisplRow(r))) {
        ClearRows(r, 1);
        if (FShowModified->Enabled()) SetRowModified(RealRowIndex(r), true);
      }
  } else if (ma->DisjunctColSelect()) {
    // A mark is read by display column, a column cleared by its real one.
    for (int c = FixedCols(); c < ColCount(); ++c)
      if (ColSelect(c)) ClearCols(RealColIndex(c), 1);
  } else {
    // The cell format's cut takes the block's records (below): every area it holds or cuts
    // goes apart first, so that each cell's own text is cleared and none comes out from
    // under its area, and no cell outside is left covered by a base without its record.
    if (FNavigation->AllowFmtClipboard())
      for (int c = s.Left; c <= s.Right; ++c)
        SplitAreasCutBy(TGridRect{RealColIndex(c), s.Top, RealColIndex(c), s.Bottom}, true);
    if (UndoRedo()) UndoRedo()->StartSequence();
    for (int c = s.Left; c <= s.Right; ++c) {
      const int k = RealColIndex(c);
      for (int r = s.Top; r <= s.Bottom; ++r) {
        if (!always && !IsEditable(k, r)) continue;
        // A cell that was empty already changes nothing and leaves no undo step.
        if (const String before = Cells(k, r); !before.empty()) RecordTextChange(k, r, before, String());
        SetCells(k, r, String());
        if (FShowModified->Enabled()) SetRowModified(RealRowIndex(r), true);
      }
    }
    if (UndoRedo()) UndoRedo()->StopSequence();
    if (FNavigation->AllowFmtClipboard())
      for (int c = s.Left; c <= s.Right; ++c)
        for (int r = s.Top; r <= s.Bottom; ++r) FreeCellProperties(RealColIndex(c), r);
  }
  ClipboardState().FClipLastOp = coCut;
  CellsChanged(ChangedStoredColumns(*this, s));
  if (NumHiddenColumns() > 0) Invalidate();
}

// ---- Paste

bool DEreDuzeroVaro::PasteAllowed() const {
  return Options().Contains(goEditing) || FNavigation->AllowClipboardAlways() || FMouseActions->RangeSelectAndEdit();
}

int DEreDuzeroVaro::PasteText(int ACol, int ARow, int& Rows, int& Cols, const String& Text) {
  Rows = Cols = 0;
  const bool always = FNavigation->AllowClipboardAlways();
  if (ACol < 0 || ARow < 0 || !PasteAllowed()) return 0;
  if (UndoRedo() && !ClipboardState().FPasteRun) UndoRedo()->StartSequence();
  int i = ARow, j = ACol, k = 0, maxCol = ACol, maxRow = ARow;
  const bool insert = FNavigation->ClipboardPasteAction() == paInsert;
  auto usable = [&](int col, int row) {
    if (col >= ColCount() && FNavigation->AllowClipboardColGrow() && col < GridMaxColCount) SetColCount(col + 1);
    return col < ColCount() && row < DataRows() && (always || IsEditable(RealColIndex(col), row));
  };
  auto take = [&](int col, int row, String value, bool lastField) {
    const bool wide = value.compare(0, 2, u"|\\") == 0;
    bool allow = true;
    if (wide) {
      String w = UnpackWideText(value);
      if (OnClipboardBeforePasteWideCell) OnClipboardBeforePasteWideCell(this, col, row, w, allow);
      value = PackWideText(w);
    } else if (OnClipboardBeforePasteCell) {
      OnClipboardBeforePasteCell(this, col, row, value, allow);
    }
    if (!allow) return;
    PasteInCell(col, row, value);
    maxCol = std::max(maxCol, col);
    maxRow = std::max(maxRow, row);
    // The last field of a line reports through the plain event.
    if (wide && !lastField) {
      if (OnClipboardAfterPasteWideCell) OnClipboardAfterPasteWideCell(this, col, row, UnpackWideText(value));
    } else if (OnClipboardAfterPasteCell) {
      OnClipboardAfterPasteCell(this, col, row, value);
    }
  };
  // Records as spreadsheets write them: a line ends at LF, CR LF or CR outside quotes, and a
  // field that begins with a paired quote holds TABs, line breaks and quotes (doubled).
  TCsvReader<Char> reader(Text, kTab, true);
  std::vector<String> fields;
  ClipboardState().FFirstValue.clear();
  while (!reader.AtEnd()) {
    reader.Next(fields);
    if (Rows == 0 && !fields.empty()) ClipboardState().FFirstValue = fields[0];
    const bool textFollows = !reader.AtEnd();
    ++Rows;
    ImportNotification(ClipboardState().FWholeGridPaste ? isImportNewRow : isImportSelRow, i);
    if (insert && !(fields.size() == 1 && fields[0].empty())) InsertRows(i, 1);
    // The columns grow once per line, to hold all of its fields.
    if (FNavigation->AllowClipboardColGrow()) {
      const int64_t need = int64_t(ACol) + int64_t(fields.size());
      if (need > ColCount()) SetColCount(static_cast<int>(std::min<int64_t>(need, GridMaxColCount)));
    }
    Cols = static_cast<int>(std::min<size_t>(fields.size(), INT32_MAX));
    // Every line the text holds is a row, an empty one too: the block's last row of a single
    // empty cell ends with its line break like the others.
    for (size_t f = 0; f < fields.size(); ++f) {
      if (usable(j, i)) take(j, i, std::move(fields[f]), f + 1 == fields.size());
      ++k;
      ++j;
    }
    j = ACol;
    // The footer rows are computed, not data: the paste stops above them, or grows the data
    // rows above them (a shown footer row moves down with its texts and calculations).
    if (textFollows) {
      ++i;
      if (i >= DataRows() && FNavigation->AllowClipboardRowGrow() && RowCount() < GridMaxRowCount) SetDataRowCount(i + 1);
    }
    if (i >= DataRows()) break;
  }
  // A line break at the end of the text ends its last line; it starts no empty record, so one
  // value copied from a program that ends every copy with a line break counts one field.
  if (UndoRedo() && !ClipboardState().FPasteRun) UndoRedo()->StopSequence();
  const TClipboardState& clip = ClipboardState();
  CellsPasted(clip.FClipTopLeft, TRect{ACol, ARow, maxCol, maxRow}, clip.FClipLastOp);
  CellsChanged(TRect{RealColIndex(ACol), ARow, RealColIndex(maxCol), maxRow});
  return k;
}

void DEreDuzeroVaro::ReadClipboardStream(TMemoryStream& Stream) {
  RawBytes bytes = Clipboard()->GetAsBytes(CellsFormat());
  if (!bytes.empty()) Stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  Stream.SetPosition(0);
}

void DEreDuzeroVaro::LoadBlockAsStep(TDisplCol AtCol, TDisplRow AtRow, TStream* Stream) {
  const TPoint At{AtCol.Value(), AtRow.Value()};  // the cell stream reader takes a TPoint
  const int64_t start = Stream->Position();
  const TBinHeader h = ReadBinHeader(Stream);
  Stream->SetPosition(start);
  // A paste or a drop writes the block where it lands and leaves every other cell: a whole
  // grid's stream too, which a file's load would read as the new table.
  TValueScope asBlock(ClipboardState().FStreamAsBlock, true);
  if (UndoRedo() == nullptr) return LoadAtPointFromBinStream(At, Stream);
  // The block lands in the display columns and rows from At that the grid holds; each cell's
  // own text is compared, as the stream writes a covered cell's text into its own slot.
  const TDisplCol left = std::max(AtCol, TDisplCol(0)), right(std::min(At.X + h.Cols, ColCount()) - 1);
  const TDisplRow top = std::max(AtRow, TDisplRow(0)), bottom(std::min(At.Y + h.Rows, DataRows()) - 1);
  auto texts = [&] {
    std::vector<String> t;
    for (TDisplRow r = top; r <= bottom; ++r)
      for (TDisplCol c = left; c <= right; ++c) t.push_back(GridCells(RealColIndex(c).Value(), r.Value()));
    return t;
  };
  const std::vector<String> before = texts();
  {
    TValueScope keep(FLoadKeepsUndo, true);
    LoadAtPointFromBinStream(At, Stream);
  }
  const std::vector<String> after = texts();
  if (!ClipboardState().FPasteRun) UndoRedo()->StartSequence();
  size_t i = 0;
  for (TDisplRow r = top; r <= bottom; ++r)
    for (TDisplCol c = left; c <= right; ++c, ++i)
      if (before[i] != after[i]) UndoRedo()->RegisterChange(RealColIndex(c).Value(), r.Value(), before[i], after[i]);
  if (!ClipboardState().FPasteRun) UndoRedo()->StopSequence();
}

int DEreDuzeroVaro::PasteFromClipboardAt(int ACol, int ARow, int& Rows, int& Cols) {
  Rows = Cols = 0;
  TClipboard* cb = Clipboard();
  if (UseFmtClipboard() && cb->HasFormat(CellsFormat())) {
    BeforePaste();
    TMemoryStream ms;
    ReadClipboardStream(ms);
    TBinHeader h = ReadBinHeader(&ms);
    if (FNavigation->AllowClipboardRowGrow() || FNavigation->AllowClipboardColGrow() ||
        FNavigation->ClipboardPasteAction() == paInsert) {
      if (FNavigation->AllowClipboardColGrow() && ACol + h.Cols > ColCount())
        SetColCount(std::min(ACol + h.Cols, GridMaxColCount));
      if (FNavigation->AllowClipboardRowGrow() && ARow + h.Rows > DataRows()) SetDataRowCount(int64_t(ARow) + h.Rows);
      Cols = ColCount();
      Rows = RowCount();
      if (FNavigation->ClipboardPasteAction() == paInsert) InsertRows(ARow, h.Rows);
    }
    ms.SetPosition(0);
    ClipboardState().FFirstValue.clear();
    {
      TValueScope pasting(ClipboardState().FStreamPaste, true);
      LoadBlockAsStep(TDisplCol(ACol), TDisplRow(ARow), &ms);
    }
    CellsPasted(h.ID == FStreamID ? ClipboardState().FClipTopLeft : TPoint{-1, -1},
                TRect{ACol, ARow, ACol + h.Cols - 1, ARow + h.Rows - 1}, ClipboardState().FClipLastOp);
    AfterPaste();
    return h.Cols * h.Rows;
  }
  if (FNavigation->AllowRTFClipboard() && cb->HasFormat(RtfFormat())) {
    RawBytes bytes = cb->GetAsBytes(RtfFormat());
    String text;
    for (uint8_t b : bytes) {
      if (b == 0) break;
      text.push_back(b);
    }
    if (IsEditable(RealColIndex(ACol), ARow)) PasteInCell(ACol, ARow, text);
    Rows = Cols = 1;
    return 0;
  }
  if (cb->HasFormat(CF_UNICODETEXT)) {
    String text = cb->AsText();
    if (!text.empty()) return PasteText(ACol, ARow, Rows, Cols, text);
  }
  return 0;
}

void DEreDuzeroVaro::PasteFromClipboard() {
  ImportNotification(isImportStart, -1);
  ClipboardState().FWholeGridPaste = true;
  int rows = 0, cols = 0;
  PasteFromClipboardAt(SaveStartCol(), SaveStartRow(), rows, cols);
  ClipboardState().FWholeGridPaste = false;
  ImportNotification(isImportDone, -1);
}

void DEreDuzeroVaro::PasteSelectionFromClipboard() {
  ImportNotification(isImportStart, -1);
  ClipboardState().FWholeGridPaste = false;
  AdjustSelectionToMerges();
  const TGridRect s = Selection();
  // The selection rests on a header or footer row only while no data row shows (a filter kept
  // none, or all are hidden): then there is no cell to paste into, and the grid does not grow.
  if (s.Top < FixedRows() || s.Top >= DataRows()) {
    ImportNotification(isImportDone, -1);
    return;
  }
  // The paste and its fill are one undo step: the paste records its changes into this run.
  TClipboardState& clip = ClipboardState();
  const bool outer = !clip.FPasteRun;
  if (outer && UndoRedo()) UndoRedo()->StartSequence();
  TScopeGuard stopRun([this, outer] {
    if (outer && UndoRedo()) UndoRedo()->StopSequence();
  });
  TValueScope inRun(clip.FPasteRun, true);
  int rows = 0, cols = 0;
  const bool stream = UseFmtClipboard() && Clipboard()->HasFormat(CellsFormat());
  const int n = PasteFromClipboardAt(Options().Contains(goRowSelect) ? FixedCols() : s.Left, s.Top, rows, cols);
  if (!FNavigation->AllowSmartClipboard()) return;
  // The pasted block's columns and rows: a repeated pattern takes its whole extent.
  TPoint block{cols, rows};
  if (stream) {
    TMemoryStream ms;
    ReadClipboardStream(ms);
    const TBinHeader h = ReadBinHeader(&ms);
    block = TPoint{h.Cols, h.Rows};
  }
  const int selected = (s.Right - s.Left + 1) * (s.Bottom - s.Top + 1);
  if (n == selected) return;
  const bool always = FNavigation->AllowClipboardAlways();
  auto editable = [&](int c, int r) { return always || IsEditable(RealColIndex(c), r); };
  // Writes V into a selected cell with the paste events, except at the top-left cell.
  auto put = [&](int c, int r, String v) {
    const bool topLeft = c == s.Left && r == s.Top;
    bool allow = true;
    if (!topLeft && OnClipboardBeforePasteCell) OnClipboardBeforePasteCell(this, c, r, v, allow);
    if (allow) PasteInCell(c, r, v);
    CellsPasted(clip.FClipTopLeft, TRect{c, r, c, r}, coCopy);
    if (!topLeft && OnClipboardAfterPasteCell) OnClipboardAfterPasteCell(this, c, r, v);
  };
  // The text of display cell (c, r); a box gives the text of its state.
  auto textOf = [&](int c, int r) {
    const int k = RealColIndex(c);
    if (HasCheckBox(k, r)) {
      bool state = false;
      GetCheckBoxState(k, RealRowIndex(r), state);
      return state ? FCheckTrue : FCheckFalse;
    }
    return Cells(k, r);
  };
  BeforePaste();
  if (n == 1 && selected > 1) {
    // The value the paste wrote at the top-left cell, events included; a top-left cell that
    // takes no paste leaves the fill the value as it was pasted.
    String v = editable(s.Left, s.Top) ? textOf(s.Left, s.Top) : clip.FFirstValue;
    for (int c = s.Left; c <= s.Right; ++c)
      for (int r = s.Top; r <= s.Bottom; ++r)
        if (editable(c, r)) put(c, r, v);
  }
  AfterPaste();
  const bool oneCol = s.Left == s.Right, oneRow = s.Top == s.Bottom;
  if (n > 1 && (oneCol || oneRow)) {
    const String t1 = textOf(s.Left, s.Top);
    const String t2 = oneCol ? textOf(s.Left, s.Top + 1) : textOf(s.Left + 1, s.Top);
    auto cells = [&](const std::function<bool(int, int)>& Each) {
      for (int c = s.Left; c <= s.Right; ++c)
        for (int r = s.Top; r <= s.Bottom; ++r)
          if (editable(c, r) && !Each(c, r)) return;
    };
    TFillSeries series(t1, t2, FFloatFormat);
    if (series.Valid()) {
      // A text that does not convert ends the fill quietly.
      try {
        cells([&](int c, int r) {
          put(c, r, series.Next());
          return true;
        });
      } catch (const EConvertError&) {
      }
      CellsChanged(ChangedStoredColumns(*this, s));
      return;
    }
    const int p = std::max(1, oneCol ? block.Y : block.X);
    // The repeated texts skip a cell that takes no paste, as every other fill does.
    if (oneCol) {
      for (int r = s.Top + p; r <= s.Bottom; ++r)
        if (editable(s.Left, r)) PasteInCell(s.Left, r, textOf(s.Left, r - p));
      if (s.Top + p <= s.Bottom)
        CellsPasted(clip.FClipTopLeft, TRect{s.Left, s.Top + p, s.Left, s.Bottom}, clip.FClipLastOp);
    } else {
      for (int c = s.Left + p; c <= s.Right; ++c)
        if (editable(c, s.Top)) PasteInCell(c, s.Top, textOf(c - p, s.Top));
      if (s.Left + p <= s.Right)
        CellsPasted(clip.FClipTopLeft, TRect{s.Left + p, s.Top, s.Right, s.Top}, clip.FClipLastOp);
    }
  } else if (n > 1 && !oneCol && !oneRow) {
    // A one-row block pastes again in every further selected row, a one-column block in every
    // further selected column; the selection comes back afterwards.
    // The block's own rows and columns, as a stream paste reports the grid's size.
    int r2 = 0, c2 = 0;
    if (block.Y == 1)
      for (int r = s.Top + 1; r <= s.Bottom; ++r) PasteFromClipboardAt(s.Left, r, r2, c2);
    else if (block.X == 1)
      for (int c = s.Left + 1; c <= s.Right; ++c) PasteFromClipboardAt(c, s.Top, r2, c2);
    SetSelection(s);
  }
  ImportNotification(isImportDone, -1);
  CellsChanged(ChangedStoredColumns(*this, s));
}
