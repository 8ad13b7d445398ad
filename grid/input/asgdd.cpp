/*
 * Handles the grid's OLE drag and drop. The four grid formats are registered by name on demand;
 * until the reader, drop target or data object has been built, the CF_ accessors return 0. On a
 * drop, TEnumFormats copies one format's bytes out of the data object and checks their size.
 * TASGDropTarget decides in DragEnter whether any present format is accepted, then hands each
 * format to a virtual handler in Drop. On the sending side, BeginTextDrag and BeginColumnDrag wrap
 * their data in a TSourceDataObject, which writes the same cell-block layout that CellBlockFits
 * checks.
 */
#include "grid/input/asgdd.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/rtl/CodePages.h"
#include "platform/win/Messages.h"

namespace asgdd {

namespace {

// Process-wide switch shared by every drop target and data object; it is read at each drag rather
// than captured.
bool gRichTextDragDrop = false;
UINT gGridColFormat = 0, gRtfFormat = 0, gGridCellsFormat = 0, gUrlFormat = 0;

// RegisterClipboardFormat returns the existing number for a name that is already registered, so
// every constructor can call this again and get the same values.
void RegisterFormats() {
  gRtfFormat = RegisterClipboardFormat(u"Rich Text Format");
  gGridColFormat = RegisterClipboardFormat(u"Grid Column");
  gGridCellsFormat = RegisterClipboardFormat(u"DEreDuzeroVaro Cells");
  gUrlFormat = RegisterClipboardFormat(u"UniformResourceLocator");
}

TPoint PointOf(POINTL Pt) { return TPoint(Pt.x, Pt.y); }

// The cell block: the byte count, four zero bytes, the bytes.
bool CellBlockFits(const std::string& Block, uint32_t& Count) {
  // The size check comes first because Block.size() - 8 is unsigned and would wrap for blocks
  // under 8 bytes. For a 20-byte block, a count of 12 fits and 13 does not.
  if (Block.size() < 8) return false;
  // The count is read in host byte order, the same order GetData uses to write it.
  std::memcpy(&Count, Block.data(), 4);
  return Count <= Block.size() - 8;
}

}  // namespace

UINT CF_GRIDCOL() { return gGridColFormat; }
UINT CF_RTF() { return gRtfFormat; }
UINT CF_GRIDCELLS() { return gGridCellsFormat; }
UINT CF_URL() { return gUrlFormat; }

void SetRichTextDragDrop(bool Value) { gRichTextDragDrop = Value; }
bool RichTextDragDrop() { return gRichTextDragDrop; }

// ---------------------------------------------------------------------------
// TEnumFormats

TEnumFormats::TEnumFormats(IDataObject* DataObject) : ::TEnumFormats(DataObject) { RegisterFormats(); }

// Bytes is cleared first, so any failure leaves it empty. A format number of 0 means the format is
// unregistered and is taken as absent. Once obtained, the handle is freed whether or not the copy
// succeeded.
bool TEnumFormats::Block(UINT ClipFormat, std::string& Bytes) {
  Bytes.clear();
  if (ClipFormat == 0 || !HasFormat(CLIPFORMAT(ClipFormat))) return false;
  HGLOBAL mem = GlobalHandle();
  if (mem == nullptr) return false;
  const size_t size = GlobalSize(mem);
  bool ok = size <= MaxDropBlock;
  if (ok) {
    if (const auto* p = static_cast<const char*>(GlobalLock(mem))) Bytes.assign(p, size);
    else ok = false;
    GlobalUnlock(mem);
  }
  GlobalFree(mem);
  return ok;
}

bool TEnumFormats::HasGridCells() {
  std::string block;
  uint32_t count = 0;
  return Block(CF_GRIDCELLS(), block) && CellBlockFits(block, count);
}

// Any negative stored value is folded to -1, so HasCol's >= 0 test treats all of them as absent;
// for example, -5 becomes -1.
int TEnumFormats::Col() {
  std::string bytes;
  if (!Block(CF_GRIDCOL(), bytes) || bytes.size() < 4) return -1;
  int32_t col = 0;
  std::memcpy(&col, bytes.data(), 4);
  return std::max(col, int32_t(-1));
}

// The 8-byte header is skipped and the stream is rewound, so the handler reads from the first cell
// byte. A count of 0 gives an empty stream, not null.
std::unique_ptr<TMemoryStream> TEnumFormats::Stream() {
  std::string block;
  uint32_t count = 0;
  if (!Block(CF_GRIDCELLS(), block) || !CellBlockFits(block, count)) return nullptr;
  auto stream = std::make_unique<TMemoryStream>();
  if (count > 0) stream->Write(block.data() + 8, int32_t(count));
  stream->Seek(0, soBeginning);
  return stream;
}

// ---------------------------------------------------------------------------
// TASGDropTarget

TASGDropTarget::TASGDropTarget() { RegisterFormats(); }

// Move is chosen only when Ctrl is up and the source allows moving; every other case reports copy.
DWORD TASGDropTarget::StandardEffect(DWORD KeyState, DWORD Allowed) const {
  return (KeyState & MK_CONTROL) == 0 && (Allowed & DROPEFFECT_MOVE) != 0 ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}

// The formats found here are remembered for DragOver and for DragMouseMove's argument. Cells need
// no accept switch, while rich text needs both the global switch and AcceptText.
HRESULT TASGDropTarget::DragEnter(IDataObject* DataObj, DWORD KeyState, POINTL, DWORD* Effect) {
  TEnumFormats formats(DataObj);
  FDropFormats.Clear();
  if (formats.HasText()) FDropFormats += dfText;
  if (formats.HasFile()) FDropFormats += dfFile;
  if (formats.HasRTF()) FDropFormats += dfRTF;
  if (formats.HasCol()) FDropFormats += dfCol;
  if (formats.HasURL()) FDropFormats += dfURL;
  if (formats.HasGridCells()) FDropFormats += dfGridCells;
  FOk = (FDropFormats.Contains(dfText) && FAcceptText) || (FDropFormats.Contains(dfFile) && FAcceptFiles) ||
        (FDropFormats.Contains(dfRTF) && gRichTextDragDrop && FAcceptText) ||
        (FDropFormats.Contains(dfCol) && FAcceptCols) || (FDropFormats.Contains(dfURL) && FAcceptURLs) ||
        FDropFormats.Contains(dfGridCells);
  // On entry *Effect holds the effects the source allows; on return it holds the one this target
  // would take.
  if (Effect != nullptr) *Effect = FOk ? StandardEffect(KeyState, *Effect) : DROPEFFECT_NONE;
  DragMouseEnter();
  return S_OK;
}

HRESULT TASGDropTarget::DragOver(DWORD KeyState, POINTL Pt, DWORD* Effect) {
  // A null Effect is treated as allowing both copy and move.
  const DWORD allowed = Effect != nullptr ? *Effect : DROPEFFECT_COPY | DROPEFFECT_MOVE;
  DWORD effect = FOk ? StandardEffect(KeyState, allowed) : DROPEFFECT_NONE;
  bool allow = effect != DROPEFFECT_NONE;
  // A derived target can clear allow here to refuse at this point, which turns the reported effect
  // into none.
  DragMouseMove(PointOf(Pt), allow, FDropFormats);
  if (!allow) effect = DROPEFFECT_NONE;
  if (Effect != nullptr) *Effect = effect;
  return S_OK;
}

HRESULT TASGDropTarget::DragLeave() {
  DragMouseLeave();
  return S_OK;
}

HRESULT TASGDropTarget::Drop(IDataObject* DataObj, DWORD KeyState, POINTL Pt, DWORD* Effect) {
  const DWORD allowed = Effect != nullptr ? *Effect : DROPEFFECT_COPY | DROPEFFECT_MOVE;
  if (!FOk) {
    if (Effect != nullptr) *Effect = DROPEFFECT_NONE;
    return S_OK;
  }
  const TPoint pt = PointOf(Pt);
  // Reset before the handlers run, so only a RefuseDrop made during this drop counts.
  FRefused = false;
  TEnumFormats formats(DataObj);
  // A column dragged goes to DropCol alone; other formats go only to a target that accepts
  // them; cells are always taken.
  const int col = formats.Col();
  if (col >= 0) {
    DropCol(pt, col);
  } else {
    // Only one of cells, rich text or text is delivered, in that order of preference. Files and
    // links are tested separately, so one drop can reach up to three handlers.
    if (std::unique_ptr<TMemoryStream> cells = formats.Stream())
      DropStream(pt, cells.get());
    else if (FAcceptText && gRichTextDragDrop && formats.HasRTF())
      DropRTF(pt, formats.RTF());
    else if (FAcceptText && formats.HasText())
      DropText(pt, formats.Text());
    if (FAcceptFiles && formats.FileList()) DropFiles(pt, formats.Files());
    if (FAcceptURLs && formats.HasURL()) DropURL(pt, formats.Text());
  }
  // The effect is reported again from this drop's key state, so Ctrl at release time decides
  // between copy and move.
  if (Effect != nullptr) *Effect = FRefused ? DROPEFFECT_NONE : StandardEffect(KeyState, allowed);
  return S_OK;
}

// The default handlers ignore the data. Unless a derived handler calls RefuseDrop, the drop still
// reports an effect.
void TASGDropTarget::DropText(TPoint, const String&) {}
void TASGDropTarget::DropStream(TPoint, TMemoryStream*) {}
void TASGDropTarget::DropCol(TPoint, int) {}
void TASGDropTarget::DropRTF(TPoint, const String&) {}
void TASGDropTarget::DropFiles(TPoint, TStrings*) {}
void TASGDropTarget::DropURL(TPoint, const String&) {}
void TASGDropTarget::DragMouseMove(TPoint, bool&, TDropFormats) {}
void TASGDropTarget::DragMouseEnter() {}
void TASGDropTarget::DragMouseLeave() {}

// ---------------------------------------------------------------------------
// TASGDropSource

HRESULT TASGDropSource::QueryContinueDrag(BOOL EscapePressed, DWORD KeyState) {
  // Any answer other than S_OK (a drop or a cancel) ends the drag, so DragEnded fires before the
  // final QueryDrag.
  const HRESULT answer = TAEDropSource::QueryContinueDrag(EscapePressed, KeyState);
  if (answer != S_OK) DragEnded();
  QueryDrag();
  return answer;
}

HRESULT TASGDropSource::GiveFeedback(DWORD Effect) {
  const HRESULT answer = TAEDropSource::GiveFeedback(Effect);
  CurrentEffect(Effect);
  return answer;
}

void TASGDropSource::DragEnded() {}
void TASGDropSource::CurrentEffect(DWORD) {}
void TASGDropSource::QueryDrag() {}

// ---------------------------------------------------------------------------
// TSourceDataObject

TSourceDataObject::TSourceDataObject(const String& Text, const String& RTF, int ColumnIndex, TMemoryStream* Stream)
    : ::TSourceDataObject(Text, RTF), scolidx(ColumnIndex), memstr(Stream) {
  // A drag started before any drop has been read still offers its formats under their numbers.
  RegisterFormats();
}

// Only content in global memory is offered. Text formats need non-empty text, and rich text also
// needs the switch.
HRESULT TSourceDataObject::QueryGetData(const FORMATETC* Format) {
  if (Format == nullptr || Format->dwAspect != DVASPECT_CONTENT || (Format->tymed & TYMED_HGLOBAL) == 0)
    return DV_E_FORMATETC;
  const UINT cf = Format->cfFormat;
  bool offered = false;
  if (cf == CF_TEXT || cf == CF_UNICODETEXT) offered = !textdata.empty();
  else if (cf == CF_RTF()) offered = !textdata.empty() && gRichTextDragDrop;
  else if (cf == CF_GRIDCELLS()) offered = memstr != nullptr;
  else if (cf == CF_GRIDCOL()) offered = scolidx != -1;
  return offered ? S_OK : DV_E_FORMATETC;
}

// The medium is zeroed first, so a failed call hands back no handle for the caller to release.
HRESULT TSourceDataObject::GetData(const FORMATETC* Format, STGMEDIUM* Medium) {
  if (Medium == nullptr) return E_POINTER;
  *Medium = STGMEDIUM();
  if (QueryGetData(Format) != S_OK) return DV_E_FORMATETC;
  const UINT cf = Format->cfFormat;
  HGLOBAL mem = nullptr;
  if (cf == CF_UNICODETEXT) {
    // Two bytes per UTF-16 unit plus the terminating zero: "abc" gives 8 bytes.
    mem = GlobalBlock(textdata.c_str(), (textdata.size() + 1) * 2);
  } else if (cf == CF_TEXT || cf == CF_RTF()) {
    std::string bytes;
    EncodeCodePage(cf == CF_TEXT ? textdata : rtfdata, SystemCodePage, bytes, true);
    mem = GlobalBlock(bytes.c_str(), bytes.size() + 1);  // never empty: at least the terminating zero
  } else if (cf == CF_GRIDCOL()) {
    const int32_t col = scolidx;
    mem = GlobalBlock(&col, 4);
  } else {
    const int64_t size = memstr->Size();
    // The count must fit in 32 bits.
    if (size > int64_t(std::numeric_limits<uint32_t>::max()) - 8) return DV_E_FORMATETC;
    // The block is zero-filled, which leaves bytes 4 to 7 at zero. A 100-byte stream gives a
    // 108-byte block whose first four bytes hold 100.
    std::string block(size_t(size) + 8, '\0');
    const uint32_t count = uint32_t(size);
    std::memcpy(block.data(), &count, 4);
    if (size > 0) std::memcpy(block.data() + 8, memstr->Memory(), size_t(size));
    mem = GlobalBlock(block.data(), block.size());
  }
  if (mem == nullptr) return DV_E_FORMATETC;
  Medium->tymed = TYMED_HGLOBAL;
  Medium->hGlobal = mem;
  return S_OK;
}

HRESULT TSourceDataObject::EnumFormatEtc(DWORD Direction, IEnumFORMATETC** Enum) {
  if (Enum == nullptr) return E_POINTER;
  *Enum = nullptr;
  // Only the get direction is listed; a new enumerator starts at its first entry.
  if (Direction != DATADIR_GET) return E_NOTIMPL;
  *Enum = new TSourceEnumFormatEtc(scolidx != -1, memstr != nullptr);
  return S_OK;
}

// ---------------------------------------------------------------------------
// TSourceEnumFormatEtc

ULONG TSourceEnumFormatEtc::FormatCount() const { return 3 + (FHasCol ? 1 : 0) + (FHasGridCells ? 1 : 0); }

// The list is rebuilt on each call in the same order FormatCount counts. With FHasCol set and no
// cells there are 4 entries, so Next(10) from the start fills 4 and returns S_FALSE.
HRESULT TSourceEnumFormatEtc::Next(ULONG Count, FORMATETC* Formats, ULONG* Fetched) {
  std::vector<UINT> list = {CF_TEXT, CF_UNICODETEXT, CF_RTF()};
  if (FHasCol) list.push_back(CF_GRIDCOL());
  if (FHasGridCells) list.push_back(CF_GRIDCELLS());
  ULONG n = 0;
  for (; Formats != nullptr && n < Count && FIndex < list.size(); ++n, ++FIndex) {
    FORMATETC& f = Formats[n];
    f = FORMATETC();
    f.cfFormat = CLIPFORMAT(list[FIndex]);
    f.ptd = nullptr;
    f.dwAspect = DVASPECT_CONTENT;
    f.lindex = -1;
    f.tymed = TYMED_HGLOBAL;
  }
  if (Fetched != nullptr) *Fetched = n;
  return n == Count ? S_OK : S_FALSE;
}

HRESULT TSourceEnumFormatEtc::Skip(ULONG Count) {
  // The sum is taken in 64 bits so a huge Count cannot wrap. From index 3 of 4 entries, Skip(5)
  // stops at 4 and returns S_FALSE.
  if (uint64_t(FIndex) + Count > FormatCount()) {
    FIndex = FormatCount();
    return S_FALSE;
  }
  FIndex += Count;
  return S_OK;
}

HRESULT TSourceEnumFormatEtc::Reset() {
  FIndex = 0;
  return S_OK;
}

HRESULT TSourceEnumFormatEtc::Clone(IEnumFORMATETC** Enum) {
  if (Enum == nullptr) return E_POINTER;
  auto* copy = new TSourceEnumFormatEtc(FHasCol, FHasGridCells);
  // The copy starts at the same position and then moves on its own.
  copy->FIndex = FIndex;
  *Enum = copy;
  return S_OK;
}

// ---------------------------------------------------------------------------

namespace {

HRESULT RunDrag(TASGDropSource* DropSource, TSourceDataObject* Data, DWORD OkEffects, DWORD& Effect) {
  HRESULT r = DoDragDrop(Data, DropSource, OkEffects, &Effect);
  // The data object is released once DoDragDrop returns, so callers pass in a new object and keep
  // no pointer to it.
  Data->Release();
  // If the last feedback showed no accepting target, the result becomes a cancel whatever
  // DoDragDrop answered.
  return DropSource != nullptr && DropSource->NoAccept() ? DRAGDROP_S_CANCEL : r;
}

}  // namespace

HRESULT BeginTextDrag(TASGDropSource* DropSource, const String& Text, const String& RTF, TMemoryStream* Stream,
                      DWORD OkEffects, DWORD& Effect) {
  // -1 leaves the column format out.
  return RunDrag(DropSource, new TSourceDataObject(Text, RTF, -1, Stream), OkEffects, Effect);
}

HRESULT BeginColumnDrag(TASGDropSource* DropSource, int Column, DWORD OkEffects, DWORD& Effect) {
  // With empty text and a null stream, only the column is worth dropping.
  return RunDrag(DropSource, new TSourceDataObject(String(), String(), Column, nullptr), OkEffects, Effect);
}

}  // namespace asgdd
