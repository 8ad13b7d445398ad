// The load of the cell stream: its records (AdvGridBinStream_p.h) read into the grid, a
// full grid's stream as the new table, any other block from a point on.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/AdvGridHelpers_p.h"
#include "grid/files/AdvGridBinStream_p.h"
#include "grid/files/AdvGridFileLimits_p.h"
#include "grid/input/AdvGridPasteSteps_p.h"
#include "grid/store/AdvGridHiddenAreas_p.h"
#include "platform/rtl/FileReadStream.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Jpeg.h"
#include "platform/ui/Metafile.h"

namespace binstream {

namespace {

// A comma-separated list's pieces one after another, without a list of them: a full grid's
// sizes are one piece a row, and a list of a hundred thousand pieces would be fresh memory.
class TCommaPieces {
public:
  explicit TCommaPieces(const String& S) : FText(S) {}
  size_t Count() const { return FText.empty() ? 0 : static_cast<size_t>(std::count(FText.begin(), FText.end(), u',')) + 1; }
  // The next piece (the first on the first call).
  std::u16string_view Next() {
    const size_t end = std::min(FText.find(u',', FAt), FText.size());
    const std::u16string_view piece = FText.substr(FAt, end - FAt);
    FAt = end + 1;
    return piece;
  }

private:
  std::u16string_view FText;
  size_t FAt = 0;
};

// The bytes after a 4-byte length, checked against what follows it.
std::string UnPrefixed(const std::string& Bytes, size_t From) {
  if (Bytes.size() < From + 4) throw EReadError(u"Stream read error");
  uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(static_cast<uint8_t>(Bytes[From + static_cast<size_t>(i)])) << (8 * i);
  if (n > Bytes.size() - From - 4) throw EReadError(u"Stream read error");
  return Bytes.substr(From + 4, n);
}

void LoadGraphic(TGraphic* G, const std::string& Bytes) {
  TMemoryStream ms;
  if (!Bytes.empty()) ms.WriteBuffer(Bytes.data(), static_cast<int32_t>(Bytes.size()));
  ms.SetPosition(0);
  G->LoadFromStream(&ms);
}

std::unique_ptr<TGraphic> MakeGraphic(const String& ClassName) {
  if (ClassName == u"TBitmap") return std::make_unique<TBitmap>();
  if (ClassName == u"TIcon") return std::make_unique<TIcon>();
  if (ClassName == u"TMetafile") return std::make_unique<TMetafile>();
  if (ClassName == u"TJPEGImage") return std::make_unique<TJPEGImage>();
  if (ClassName == u"TPngImage") return std::make_unique<TPngImage>();
  return nullptr;
}

// One record object of each kind for a whole read.
struct TBinRecords {
  TRecord Head{"TGridPropIO", {"ColCount", "RowCount", "ColWidths", "RowHeights", "FullGrid", "ID"}};
  TRecord Cell{"TGridCellIO", {"Col", "Row", "Cell", "HasProp"}};
  TRecord Prop{"TGridCellPropIO",
               {"CellProperties.IsBaseCell", "CellProperties.CellSpanX", "CellProperties.CellSpanY",
                "CellProperties.Alignment", "CellProperties.BorderColor", "CellProperties.BorderWidth",
                "CellProperties.BrushColor", "CellProperties.BrushColorTo", "CellProperties.BrushStyle",
                "CellProperties.CellObject", "CellProperties.FontColor", "CellProperties.FontName",
                "CellProperties.FontSize", "CellProperties.FontStyle", "CellProperties.Editor",
                "CellProperties.GradientDirection", "CellProperties.ReadOnly", "CellProperties.VAlignment",
                "CellProperties.WordWrap", "CellProperties.NodeLevel", "CellProperties.Control", "HasGraphic"}};
  TRecord Gio{"TGridGraphicIO",
              {"CellGraphic.CellType", "CellGraphic.CellVAlign", "CellGraphic.CellHAlign", "CellGraphic.CellIndex",
               "CellGraphic.CellTransparent", "CellGraphic.CellCreated", "CellGraphic.CellBoolean",
               "CellGraphic.CellCheckBoxState", "CellGraphic.CellAngle", "CellGraphic.CellValue",
               "CellGraphic.CellErrFrom", "CellGraphic.CellErrLen", "CellGraphic.CellText",
               "CellGraphic.CellBitmapColor", "CellGraphic.CellIconColor"}};
  TRecord BmpIO{"TGridBMPIO", {"Bitmap.Data"}};
  TRecord IconIO{"TGridIconIO", {"Icon.Data"}};
  TRecord SLIO{"TGridSLIO", {"Strings.Strings"}};
  TRecord PicIO{"TGridPicIO", {"Picture.Data"}};
  TRecord FPicIO{"TGridFilePicIO", {"Picture.Filename"}};
};

// The cell properties record over the target cell's properties: what the stream leaves out
// keeps the cell's own value.
void ReadCellProperties(const TRecord& Prop, TCellProperties* P, int ACol, int ARow) {
  if (auto v = Prop.Find("CellProperties.IsBaseCell", TValue::kBool)) P->SetIsBaseCell(v->Int);
  if (auto v = Prop.Find("CellProperties.CellSpanX", TValue::kInt)) P->SetCellSpanX(static_cast<int>(v->Int));
  if (auto v = Prop.Find("CellProperties.CellSpanY", TValue::kInt)) P->SetCellSpanY(static_cast<int>(v->Int));
  if (auto v = Prop.Find("CellProperties.Alignment", TValue::kIdent))
    P->SetAlignment(static_cast<TAlignment>(IdentIndex(kAlignmentNames, v->Text)));
  TColor color;
  if (Prop.Color("CellProperties.BorderColor", color)) P->SetBorderColor(color);
  if (auto v = Prop.Find("CellProperties.BorderWidth", TValue::kInt)) P->SetBorderWidth(static_cast<int>(v->Int));
  if (Prop.Color("CellProperties.BrushColor", color)) P->SetBrushColor(color);
  if (Prop.Color("CellProperties.BrushColorTo", color)) P->SetBrushColorTo(color);
  if (auto v = Prop.Find("CellProperties.BrushStyle", TValue::kIdent))
    P->SetBrushStyle(static_cast<TBrushStyle>(IdentIndex(kBrushStyleNames, v->Text)));
  if (Prop.Color("CellProperties.FontColor", color)) P->SetFontColor(color);
  if (auto v = Prop.Find("CellProperties.FontName", TValue::kString)) P->SetFontName(v->Text);
  if (auto v = Prop.Find("CellProperties.FontSize", TValue::kInt)) P->SetFontSize(static_cast<int>(v->Int));
  if (auto v = Prop.Find("CellProperties.FontStyle", TValue::kSet)) {
    TFontStyles styles;
    for (const String& m : v->Items) styles.Include(static_cast<TFontStyle>(IdentIndex(kFontStyleNames, m)));
    P->SetFontStyle(styles);
  }
  if (auto v = Prop.Find("CellProperties.Editor", TValue::kIdent))
    P->SetEditor(static_cast<TEditorType>(IdentIndex(kEditorNames, v->Text)));
  if (auto v = Prop.Find("CellProperties.GradientDirection", TValue::kIdent))
    P->SetGradientDirection(static_cast<TCellGradientDirection>(IdentIndex(kGradientNames, v->Text)));
  if (auto v = Prop.Find("CellProperties.ReadOnly", TValue::kBool)) P->SetReadOnly(v->Int);
  if (auto v = Prop.Find("CellProperties.VAlignment", TValue::kIdent))
    P->SetVAlignment(static_cast<TVAlignment>(IdentIndex(kVAlignmentNames, v->Text)));
  if (auto v = Prop.Find("CellProperties.WordWrap", TValue::kBool)) P->SetWordWrap(v->Int);
  if (auto v = Prop.Find("CellProperties.NodeLevel", TValue::kInt)) P->SetNodeLevel(static_cast<int>(v->Int));
  // The user object and the control name only mean something in the writing program: the
  // target keeps its own.
  P->SetOwnerCol(ACol);
  P->SetOwnerRow(ARow);
}

// The payload record of a graphic kind, read whether or not the cell is kept.
void ReadGraphicPayload(TRecordReader& Rd, TBinRecords& R, TCellType Kind) {
  switch (Kind) {
    case ctBitmap: case ctBitButton: Rd.Read(R.BmpIO); break;
    case ctIcon: Rd.Read(R.IconIO); break;
    case ctRadio: case ctImages: Rd.Read(R.SLIO); break;
    case ctPicture: Rd.Read(R.PicIO); break;
    case ctFilePicture: Rd.Read(R.FPicIO); break;
    default: break;
  }
}

// The graphic record's values, of a graphic of kind Kind.
void ReadGraphicRecord(const TRecord& Gio, TCellType Kind, TCellGraphic& Record) {
  Record.SetCellType(Kind);
  if (auto v = Gio.Find("CellGraphic.CellVAlign", TValue::kIdent))
    Record.SetCellVAlign(static_cast<TCellVAlign>(IdentIndex(kCellVAlignNames, v->Text)));
  if (auto v = Gio.Find("CellGraphic.CellHAlign", TValue::kIdent))
    Record.SetCellHAlign(static_cast<TCellHAlign>(IdentIndex(kCellHAlignNames, v->Text)));
  if (auto v = Gio.Find("CellGraphic.CellIndex", TValue::kInt)) Record.SetCellIndex(static_cast<int>(v->Int));
  if (auto v = Gio.Find("CellGraphic.CellTransparent", TValue::kBool)) Record.SetCellTransparent(v->Int);
  if (auto v = Gio.Find("CellGraphic.CellCreated", TValue::kBool)) Record.SetCellCreated(v->Int);
  if (auto v = Gio.Find("CellGraphic.CellBoolean", TValue::kBool)) Record.SetCellBoolean(v->Int);
  if (auto v = Gio.Find("CellGraphic.CellCheckBoxState", TValue::kIdent))
    Record.SetCellCheckBoxState(static_cast<TCheckBoxState>(IdentIndex(kCheckStateNames, v->Text)));
  if (auto v = Gio.Find("CellGraphic.CellAngle", TValue::kInt)) Record.SetCellAngle(static_cast<int>(v->Int));
  if (auto v = Gio.Find("CellGraphic.CellValue", TValue::kFloat)) Record.SetCellValue(v->Float);
  if (auto v = Gio.Find("CellGraphic.CellErrFrom", TValue::kInt)) Record.SetCellErrFrom(static_cast<int>(v->Int));
  if (auto v = Gio.Find("CellGraphic.CellErrLen", TValue::kInt)) Record.SetCellErrLen(static_cast<int>(v->Int));
  if (auto v = Gio.Find("CellGraphic.CellText", TValue::kString)) Record.SetCellText(v->Text);
  TColor color;
  if (Gio.Color("CellGraphic.CellBitmapColor", color)) Record.SetCellBitmapColor(color);
  if (Gio.Color("CellGraphic.CellIconColor", color)) Record.SetCellIconColor(color);
}

// Gives a new graphic an object of its own made from the payload record of its kind.
void AttachGraphicPayload(TCellGraphic* G, TCellType Kind, const TBinRecords& R, int ACol, int ARow) {
  switch (Kind) {
    case ctBitmap:
    case ctBitButton: {
      auto b = std::make_unique<TBitmap>();
      if (auto v = R.BmpIO.Get(0, TValue::kBinary)) LoadGraphic(b.get(), UnPrefixed(v->Bytes, 0));
      G->SetCellBitmap(b.release());
      G->SetCellCreated(true);
      break;
    }
    case ctIcon: {
      auto i = std::make_unique<TIcon>();
      if (auto v = R.IconIO.Get(0, TValue::kBinary)) LoadGraphic(i.get(), v->Bytes);
      G->SetCellIcon(i.release());
      G->SetCellCreated(true);
      break;
    }
    case ctRadio: {
      auto s = std::make_unique<TStringList>();
      if (auto v = R.SLIO.Get(0, TValue::kList))
        for (const String& item : v->Items) s->Add(item);
      G->SetCellStrings(s.release());
      G->SetCellCreated(true);
      break;
    }
    case ctImages: {
      auto l = std::make_unique<TIntList>(ACol, ARow);
      if (auto v = R.SLIO.Get(0, TValue::kList)) {
        String text;
        for (size_t i = 0; i < v->Items.size(); ++i) text += (i ? u"," : u"") + v->Items[i];
        l->SetStrValue(text);
      }
      G->SetCellIntList(l.release());
      G->SetCellCreated(true);
      break;
    }
    case ctPicture: {
      auto pic = std::make_unique<TPicture>();
      if (auto v = R.PicIO.Get(0, TValue::kBinary); v && !v->Bytes.empty()) {
        const size_t n = static_cast<uint8_t>(v->Bytes[0]);
        if (v->Bytes.size() < 1 + n) throw EReadError(u"Stream read error");
        if (auto gr = MakeGraphic(UTF8ToString(v->Bytes.substr(1, n)))) {
          if (dynamic_cast<TIcon*>(gr.get())) LoadGraphic(gr.get(), v->Bytes.substr(1 + n));
          else LoadGraphic(gr.get(), UnPrefixed(v->Bytes, 1 + n));
          pic->SetGraphic(gr.get());
        }
      }
      G->SetCellPicture(pic.release());
      G->SetCellCreated(true);
      break;
    }
    case ctFilePicture: {
      auto fp = std::make_unique<TFilePicture>();
      if (auto v = R.FPicIO.Get(0, TValue::kString)) fp->SetFilename(v->Text);
      G->SetCellFilePicture(fp.release());
      G->SetCellCreated(true);
      break;
    }
    default:
      break;
  }
}

}  // namespace

}  // namespace binstream

void DEreDuzeroVaro::LoadFromBinFile(const String& FileName) {
  LoadWithinMemory(FileName, [&] {
    TFileReadStream fs(FileName, INT32_MAX);
    // A damaged file is named in what the load says.
    try {
      LoadFromBinStream(&fs);
    } catch (const EReadError& e) {
      throw EReadError(u"Cannot read file \"" + FileName + u"\". " + e.Message());
    }
  });
}

void DEreDuzeroVaro::LoadFromBinStream(TStream* Stream) { LoadAtPointFromBinStream(TPoint{0, 0}, Stream); }

DEreDuzeroVaro::TBinHeader DEreDuzeroVaro::ReadBinHeader(TStream* Stream) {
  binstream::TRecordReader rd(Stream);
  binstream::TRecord head("TGridPropIO", {"ColCount", "RowCount", "ColWidths", "RowHeights", "FullGrid", "ID"});
  rd.Read(head);
  TBinHeader h;
  if (auto v = head.Get(0, binstream::TValue::kInt))
    h.Cols = static_cast<int>(std::clamp<int64_t>(v->Int, 0, GridMaxColCount));
  if (auto v = head.Get(1, binstream::TValue::kInt))
    h.Rows = static_cast<int>(std::clamp<int64_t>(v->Int, 0, GridMaxRowCount));
  if (auto v = head.Get(5, binstream::TValue::kInt)) h.ID = static_cast<int>(v->Int);
  if (auto v = head.Get(4, binstream::TValue::kBool)) h.FullGrid = v->Int;
  return h;
}

// The working state of one read of a cell stream.
struct DEreDuzeroVaro::TBinLoad {
  explicit TBinLoad(TStream* Stream) : Rd(Stream) {}
  binstream::TRecordReader Rd;
  binstream::TBinRecords Rec;
  bool Full = false;
  // A full-grid stream's column widths and row heights (the header's texts), and its counts.
  const String* Ws = nullptr;
  const String* Hs = nullptr;
  int FullCols = 0, FullRows = 0;
  bool First = true;
  // The block's first cell, which lands at the point.
  int64_t OriginCol = 0, OriginRow = 0;
  // The row whose progress was told last, and the progress told.
  TDisplRow LastRow{-1};
  int Last = -1;
  // The cell being read: its target (a stored column and a display row) and whether that lies
  // in the grid.
  bool Inside = false;
  TRealCol Tc{0};
  TDisplRow Tr{0};
  // The block is a paste whose cells are each asked whether they take it (read once: a load
  // that is no paste, or a paste that every cell takes, asks no cell).
  bool Paste = false;
  // The text of a cell record without one.
  const String Empty;
};

void DEreDuzeroVaro::LoadAtPointFromBinStream(const TPoint& Point, TStream* Stream) {
  TFileLoadScope load(this);
  TBinLoad L(Stream);
  // The stream's spans are read as they stand: an area cut by the grid's edge or by a column
  // the writer left out, or an area of the grid that the block overwrote in part, is no
  // longer whole. Each such area is split, every cell keeping its own text, also when the
  // read fails part way.
  TScopeGuard splitBroken([this, &load] {
    if (!load.Alive || !MergesHeld()) return;
    std::vector<int> rows(static_cast<size_t>(RowCount()));
    for (int r = 0; r < RowCount(); ++r) rows[static_cast<size_t>(r)] = r;
    THiddenAreas(*this).SplitPartialRowMerges(rows);
    CheckMergedAreas();
  });
  L.Paste = TPasteSteps(*this).StreamPasteAsksCells();
  L.Rd.Read(L.Rec.Head);
  ReadBinGridSizes(L);
  while (L.Rd.Left() >= 2) {
    if (!LoadBinCellText(L, Point, load)) return;
    const auto* hp = L.Rec.Cell.Get(3, binstream::TValue::kBool);
    if (!hp || !hp->Int) {
      PutBinCellText(L, false);
      continue;
    }
    L.Rd.Read(L.Rec.Prop);
    if (L.Inside)
      binstream::ReadCellProperties(L.Rec.Prop, CellProperties(L.Tc.Value(), L.Tr.Value()), L.Tc.Value(), L.Tr.Value());
    const auto* base = L.Rec.Prop.Find("CellProperties.IsBaseCell", binstream::TValue::kBool);
    PutBinCellText(L, base && !base->Int);
    const auto* hg = L.Rec.Prop.Find("HasGraphic", binstream::TValue::kBool);
    if (!hg || !hg->Int) continue;
    LoadBinGraphic(L);
  }
  if (L.First && L.Full) ApplyBinGridSizes(L, 0, 0);
  // Node rows came in as cell graphics: the grid counts them again (a grid that never held a
  // graphic holds no node); a shown footer totals the rows read.
  if (GraphicsHeld()) RecountNodes();
  RecalcFooterAll();
}

void DEreDuzeroVaro::ReadBinGridSizes(TBinLoad& L) {
  const binstream::TRecord& head = L.Rec.Head;
  const auto* fullv = head.Get(4, binstream::TValue::kBool);
  L.Full = fullv && fullv->Int && !TPasteSteps(*this).StreamAsBlock();
  // A full-grid stream lists the width and height of each of its columns and rows; those lists
  // are checked before the grid is sized, so that the counts never exceed what the stream holds.
  if (!L.Full) return;
  const auto* cv = head.Get(0, binstream::TValue::kInt);
  const auto* rv = head.Get(1, binstream::TValue::kInt);
  const auto* wv = head.Get(2, binstream::TValue::kString);
  const auto* hv = head.Get(3, binstream::TValue::kString);
  L.Ws = wv ? &wv->Text : &L.Empty;
  L.Hs = hv ? &hv->Text : &L.Empty;
  L.FullRows = static_cast<int>(std::clamp<int64_t>(rv ? rv->Int : RowCount(), 1, GridMaxRowCount));
  L.FullCols = static_cast<int>(std::clamp<int64_t>(cv ? cv->Int : ColCount(), 1, GridMaxColCount));
  if (binstream::TCommaPieces(*L.Ws).Count() < static_cast<size_t>(L.FullCols) ||
      binstream::TCommaPieces(*L.Hs).Count() < static_cast<size_t>(L.FullRows))
    throw EReadError(u"List index out of bounds");
  // The stream's rows go above the grid's footer rows, which keep their texts and calculations.
  ClearDataRows(0, 0);
  SetDataRowCount(L.FullRows);
  SetColCount(L.FullCols);
}

void DEreDuzeroVaro::ApplyBinGridSizes(TBinLoad& L, int64_t Left, int64_t Top) {
  const int fullCols = L.FullCols, fullRows = L.FullRows;
  if (Left + fullCols > ColCount()) SetColCount(static_cast<int>(std::min<int64_t>(Left + fullCols, GridMaxColCount)));
  if (Top + fullRows > DataRows()) SetDataRowCount(Top + fullRows);
  binstream::TCommaPieces widths(*L.Ws), heights(*L.Hs);
  for (int c = 0; c < fullCols && Left + c < ColCount(); ++c)
    SetColWidths(static_cast<int>(Left + c), FileCellSize(StrToInt(String(widths.Next()))));
  for (int r = 0; r < fullRows && Top + r < RowCount(); ++r)
    SetRowHeights(static_cast<int>(Top + r), FileCellSize(StrToInt(String(heights.Next()))));
}

bool DEreDuzeroVaro::LoadBinCellText(TBinLoad& L, const TPoint& Point, const TFileLoadScope& Load) {
  L.Rd.ReadCell(L.Rec.Cell);
  const binstream::TRecord& cell = L.Rec.Cell;
  const auto* cv = cell.Get(0, binstream::TValue::kInt);
  const auto* rv = cell.Get(1, binstream::TValue::kInt);
  const int64_t col = cv ? cv->Int : 0, row = rv ? rv->Int : 0;
  const bool full = L.Full;
  if (L.First && !full) {
    L.OriginCol = col;
    L.OriginRow = row;
  }
  if (L.First) {
    const auto* text = cell.Get(2, binstream::TValue::kString);
    TPasteSteps(*this).NoteFirstPastedValue(text ? text->Text : L.Empty);
  }
  if (L.First && full)
    ApplyBinGridSizes(L, std::clamp<int64_t>(col, 0, GridMaxColCount), std::clamp<int64_t>(row, 0, GridMaxRowCount));
  L.First = false;
  const int64_t tc64 = col + Point.X - L.OriginCol, tr64 = row + Point.Y - L.OriginRow;
  // A full-grid stream saved without its fixed cells holds cells beyond its own counts:
  // the grid grows to hold them. Other blocks keep the grid's size and drop what falls out.
  if (full && tc64 >= 0 && tr64 >= 0 && tc64 < GridMaxColCount && tr64 < GridMaxRowCount) {
    if (tc64 >= ColCount()) SetColCount(static_cast<int>(tc64) + 1);
    if (tr64 >= DataRows()) SetDataRowCount(tr64 + 1);
  }
  // The footer rows are not data: a block stops above them.
  L.Inside = tc64 >= 0 && tr64 >= 0 && tc64 < ColCount() && tr64 < DataRows();
  // The block's columns land in the columns shown from the point on; the cells go where those
  // columns are stored.
  L.Tc = L.Inside ? RealColIndex(TDisplCol(static_cast<int>(tc64))) : TRealCol(0);
  L.Tr = TDisplRow(static_cast<int>(L.Inside ? tr64 : 0));
  // A pasted block passes over the cells that take no paste.
  if (L.Inside && L.Paste && !IsEditableCell(L.Tc.Value(), L.Tr.Value())) L.Inside = false;
  if (L.Inside) {
    if (L.Tr != L.LastRow) {
      L.LastRow = L.Tr;
      if (OnFileProgress)
        FireFileProgress(static_cast<int>(std::lround(L.Tr.Value() * 100.0 / std::max(1, RowCount()))), L.Last);
      if (!Load.Alive) return false;
    }
  }
  return true;
}

void DEreDuzeroVaro::PutBinCellText(TBinLoad& L, bool Covered) {
  if (!L.Inside) return;
  const auto* text = L.Rec.Cell.Get(2, binstream::TValue::kString);
  // A cell the stream covers by a merged area gets its own text back, not the area's; so does a
  // cell an area of the grid covers, whose area keeps showing the text of its base (a grid
  // that never merged has none to look up).
  const int c = L.Tc.Value(), r = L.Tr.Value();  // for the cells' int members
  if (Covered || (MergesHeld() && IsMergedNonBaseCell(c, r)))
    SetGridCells(c, r, text ? text->Text : L.Empty);
  else
    SetCells(c, r, text ? text->Text : L.Empty);
}

void DEreDuzeroVaro::LoadBinGraphic(TBinLoad& L) {
  L.Rd.Read(L.Rec.Gio);
  const auto* tv = L.Rec.Gio.Find("CellGraphic.CellType", binstream::TValue::kIdent);
  const TCellType kind = tv ? static_cast<TCellType>(binstream::IdentIndex(binstream::kCellTypeNames, tv->Text)) : ctEmpty;
  // The payload record comes first from the stream, whether or not the cell is kept.
  binstream::ReadGraphicPayload(L.Rd, L.Rec, kind);
  if (!L.Inside) return;
  TCellGraphic record;
  binstream::ReadGraphicRecord(L.Rec.Gio, kind, record);
  TCellGraphic* g = CreateCellGraphic(L.Tc.Value(), L.Tr.Value());
  g->Assign(&record);
  // What a graphic's Assign leaves out but the stream carries: the tri-state and the colours.
  g->SetCellCheckBoxState(record.CellCheckBoxState());
  g->SetCellBitmapColor(record.CellBitmapColor());
  g->SetCellIconColor(record.CellIconColor());
  binstream::AttachGraphicPayload(g, kind, L.Rec, L.Tc.Value(), L.Tr.Value());
}

