// The cell stream's record writer: the values of a record, and the records that follow a cell
// record with properties, one member a record kind (AdvGridBinStream_p.h).
#include <string>
#include <vector>

#include "grid/AdvGridHelpers_p.h"
#include "grid/AdvObj.h"
#include "grid/BaseGrid.h"
#include "grid/files/AdvGridBinStream_p.h"
#include "platform/ui/Graphics.h"

namespace binstream {

namespace {

std::vector<String> SplitCommas(const String& S) {
  std::vector<String> out;
  if (S.empty()) return out;
  size_t start = 0;
  for (;;) {
    size_t p = S.find(u',', start);
    out.push_back(S.substr(start, p == String::npos ? String::npos : p - start));
    if (p == String::npos) break;
    start = p + 1;
  }
  return out;
}

std::string StreamBytes(TGraphic* G) {
  TMemoryStream ms;
  G->SaveToStream(&ms);
  return std::string(static_cast<const char*>(ms.Memory()), static_cast<size_t>(ms.Size()));
}

std::string LengthPrefixed(const std::string& Bytes) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>(Bytes.size() >> (8 * i));
  return out + Bytes;
}

// The texts of a radio graphic's buttons.
std::vector<String> RadioCaptions(const TCellGraphic* G) {
  std::vector<String> items;
  if (TStrings* s = G->CellStrings())
    for (int i = 0; i < s->Count(); ++i) items.push_back(s->Strings(i));
  return items;
}

// The image indexes of an image graphic, as texts.
std::vector<String> ImageIndexes(const TCellGraphic* G) {
  if (TIntList* l = G->CellIntList()) return SplitCommas(l->StrValue());
  return {};
}

// Whether a cell's graphic is written: the kinds that hold an object once it is made, when it
// is; a set of radio buttons always; any other graphic but an empty one.
bool WritesGraphic(const TCellGraphic* G) {
  const TCellType kind = G ? G->CellType() : ctEmpty;
  switch (kind) {
    case ctBitmap: case ctIcon: case ctImages: case ctPicture: case ctFilePicture: case ctBitButton:
      return G->CellCreated();
    case ctRadio:
      // The captions travel as texts whoever keeps the list; the reader makes its own copy.
      return true;
    default:
      return kind != ctEmpty;
  }
}

}  // namespace

void TRecordWriter::Ident(std::string_view Name, const String& V) {
  Short(Name);
  FBuf.push_back(static_cast<char>(vaIdent));
  Short(StringToUTF8(V));
}

void TRecordWriter::Set(std::string_view Name, const std::vector<String>& Members) {
  Short(Name);
  FBuf.push_back(static_cast<char>(vaSet));
  for (const String& m : Members) Short(StringToUTF8(m));
  FBuf.push_back('\0');
}

void TRecordWriter::Color(std::string_view Name, TColor V) {
  String ident;
  if (ColorToIdent(V, ident)) Ident(Name, ident);
  else Int(Name, V);
}

void TRecordWriter::Str(std::string_view Name, const String& V) {
  if (V.empty()) return;
  Short(Name);
  StrValue(V);
}

void TRecordWriter::Float(std::string_view Name, double V) {
  if (V == 0) return;
  Short(Name);
  FBuf.push_back(static_cast<char>(vaExtended));
  uint8_t ext[10];
  DoubleToExtended(V, ext);
  FBuf.append(reinterpret_cast<const char*>(ext), 10);
}

void TRecordWriter::Binary(std::string_view Name, const std::string& Bytes) {
  Short(Name);
  FBuf.push_back(static_cast<char>(vaBinary));
  U32(static_cast<uint32_t>(Bytes.size()));
  FBuf += Bytes;
}

void TRecordWriter::List(std::string_view Name, const std::vector<String>& Items) {
  Short(Name);
  FBuf.push_back(static_cast<char>(vaList));
  for (const String& s : Items) StrValue(s);
  FBuf.push_back('\0');
}

void TRecordWriter::CellRecords(TCellProperties* P, const TStreamMerge& Merge) {
  TCellGraphic* g = dynamic_cast<TCellGraphic*>(P->GraphicObject());
  const bool hasGraphic = WritesGraphic(g);
  PropRecord(P, Merge, hasGraphic);
  if (!hasGraphic) return;
  GraphicRecord(g);
  switch (g->CellType()) {
    case ctBitmap: case ctBitButton: BitmapRecord(g); break;
    case ctIcon: IconRecord(g); break;
    case ctRadio: StringsRecord(RadioCaptions(g)); break;
    case ctImages: StringsRecord(ImageIndexes(g)); break;
    case ctPicture: PictureRecord(g); break;
    case ctFilePicture: FilePictureRecord(g); break;
    default: break;
  }
}

void TRecordWriter::PropRecord(TCellProperties* P, const TStreamMerge& Merge, bool HasGraphic) {
  Begin("TGridCellPropIO");
  Bool("CellProperties.IsBaseCell", Merge.IsBase);
  Int("CellProperties.CellSpanX", Merge.SpanX);
  Int("CellProperties.CellSpanY", Merge.SpanY);
  Ident("CellProperties.Alignment", kAlignmentNames[P->Alignment()]);
  Color("CellProperties.BorderColor", P->BorderColor());
  Int("CellProperties.BorderWidth", P->BorderWidth());
  Color("CellProperties.BrushColor", P->BrushColor());
  Color("CellProperties.BrushColorTo", P->BrushColorTo());
  Ident("CellProperties.BrushStyle", kBrushStyleNames[P->BrushStyle()]);
  // The user object is an address in this process: it travels as 0.
  Int("CellProperties.CellObject", 0);
  Color("CellProperties.FontColor", P->FontColor());
  Str("CellProperties.FontName", P->FontName());
  Int("CellProperties.FontSize", P->FontSize());
  std::vector<String> styles;
  for (int s = fsBold; s <= fsStrikeOut; ++s)
    if (P->FontStyle().Contains(static_cast<TFontStyle>(s))) styles.push_back(kFontStyleNames[s]);
  Set("CellProperties.FontStyle", styles);
  Ident("CellProperties.Editor", kEditorNames[P->Editor()]);
  Ident("CellProperties.GradientDirection", kGradientNames[P->GradientDirection()]);
  Bool("CellProperties.ReadOnly", P->ReadOnly());
  Ident("CellProperties.VAlignment", kVAlignmentNames[P->VAlignment()]);
  Bool("CellProperties.WordWrap", P->WordWrap());
  Int("CellProperties.NodeLevel", P->NodeLevel());
  if (TControl* ctl = P->Control(); ctl && !ctl->Name().empty()) {
    String ident = ctl->Name();
    if (ctl->Owner() && !ctl->Owner()->Name().empty()) ident = ctl->Owner()->Name() + u"." + ident;
    Ident("CellProperties.Control", ident);
  }
  Bool("HasGraphic", HasGraphic);
  End();
}

void TRecordWriter::GraphicRecord(const TCellGraphic* G) {
  Begin("TGridGraphicIO");
  Ident("CellGraphic.CellType", kCellTypeNames[G->CellType()]);
  Ident("CellGraphic.CellVAlign", kCellVAlignNames[G->CellVAlign()]);
  Ident("CellGraphic.CellHAlign", kCellHAlignNames[G->CellHAlign()]);
  Int("CellGraphic.CellIndex", G->CellIndex());
  Bool("CellGraphic.CellTransparent", G->CellTransparent());
  Bool("CellGraphic.CellCreated", G->CellCreated());
  Bool("CellGraphic.CellBoolean", G->CellBoolean());
  Ident("CellGraphic.CellCheckBoxState", kCheckStateNames[G->CellCheckBoxState()]);
  Int("CellGraphic.CellAngle", G->CellAngle());
  Float("CellGraphic.CellValue", G->CellValue());
  Int("CellGraphic.CellErrFrom", G->CellErrFrom());
  Int("CellGraphic.CellErrLen", G->CellErrLen());
  Str("CellGraphic.CellText", G->CellText());
  // The colours that progress bars, pies, range indicators, shapes and ratings keep beside
  // the record's own values; written only when set, so every other graphic's record is
  // as it always was.
  if (G->CellBitmapColor() != clNone) Color("CellGraphic.CellBitmapColor", G->CellBitmapColor());
  if (G->CellIconColor() != clNone) Color("CellGraphic.CellIconColor", G->CellIconColor());
  End();
}

void TRecordWriter::BitmapRecord(const TCellGraphic* G) {
  Begin("TGridBMPIO");
  if (TBitmap* b = G->CellBitmap(); b && !b->Empty()) Binary("Bitmap.Data", LengthPrefixed(StreamBytes(b)));
  End();
}

void TRecordWriter::IconRecord(const TCellGraphic* G) {
  Begin("TGridIconIO");
  if (TIcon* i = G->CellIcon(); i && !i->Empty()) Binary("Icon.Data", StreamBytes(i));
  End();
}

// A radio graphic's captions or an image graphic's indexes.
void TRecordWriter::StringsRecord(const std::vector<String>& Items) {
  Begin("TGridSLIO");
  if (!Items.empty()) List("Strings.Strings", Items);
  End();
}

// The graphic's class name, then its bytes.
void TRecordWriter::PictureRecord(const TCellGraphic* G) {
  Begin("TGridPicIO");
  if (TPicture* pic = G->CellPicture(); pic && pic->Graphic() && !pic->Graphic()->Empty()) {
    TGraphic* gr = pic->Graphic();
    std::string name = StringToUTF8(gr->ClassName());
    std::string data = dynamic_cast<TIcon*>(gr) ? StreamBytes(gr) : LengthPrefixed(StreamBytes(gr));
    Binary("Picture.Data", std::string(1, static_cast<char>(name.size())) + name + data);
  }
  End();
}

void TRecordWriter::FilePictureRecord(const TCellGraphic* G) {
  Begin("TGridFilePicIO");
  if (TFilePicture* fp = G->CellFilePicture()) Str("Picture.Filename", fp->Filename());
  End();
}

}  // namespace binstream
