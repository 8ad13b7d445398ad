/*
 * Moves text in and out of the styled edit by OLE drag and drop. TEnumFormats walks a data
 * object's formats and copies the HGLOBAL blocks it offers into text, RTF or a file list.
 * TAEDropTarget sets FOk in DragEnter, then in Drop reads the data and calls the overridable
 * DropRTF, DropText and DropFiles hooks. BeginEditTextDrag offers the edit's selection through
 * TSourceDataObject as ANSI, Unicode and RTF. TEditDropTarget filters what it inserts and reports
 * it back in FTaken, so a dragging edit deletes its selection only when the target took the whole
 * text as a move. The registered RichTextFormat, the RichTextDragDrop switch and the edit's
 * FIsDragSource flag are shared by both sides.
 */
#include "controls/AdvEddd.h"

#include <algorithm>
#include <cstring>

#include "controls/AdvEdit.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/WinUser.h"

// Identifier of the registered "Rich Text Format" clipboard format, 0 until the first TEnumFormats
// or EnumFormatEtc call registers it.
UINT RichTextFormat = 0;
// Lets RTF count as droppable and be served by QueryGetData; while false, RTF is neither accepted
// nor handed out.
bool RichTextDragDrop = false;

namespace {

// Dropped data is read up to this size: enough for any text an edit takes.
constexpr size_t MaxDropBytes = size_t(64) << 20;

// The text up to the first zero character.

String DecodeAnsi(const std::string& Bytes) {
  String text;
  DecodeCodePage(std::string_view(Bytes.c_str()), SystemCodePage, text, true);
  return text;
}

// Drop points arrive as POINTL in screen coordinates; they stay in screen coordinates here and the
// edit converts them to client coordinates.
TPoint PointOf(POINTL Pt) { return TPoint(Pt.x, Pt.y); }

// Index 0 is CF_TEXT, 1 is CF_UNICODETEXT and 2 is the registered RTF format. The RTF entry is
// read at call time because it is only known after registration. Callers keep Index within 0 to 2.
FORMATETC SourceFormat(int Index) {
  static const CLIPFORMAT formats[] = {CF_TEXT, CF_UNICODETEXT, 0};
  FORMATETC f;
  f.cfFormat = Index == 2 ? CLIPFORMAT(RichTextFormat) : formats[Index];
  f.ptd = nullptr;
  f.dwAspect = DVASPECT_CONTENT;
  f.lindex = -1;
  f.tymed = TYMED_HGLOBAL;
  return f;
}

}  // namespace

// Copies Size bytes into a new moveable, zero-filled global block whose handle the caller then
// owns. Returns nullptr when allocation fails.
HGLOBAL GlobalBlock(const void* Bytes, size_t Size) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, Size);
  if (mem == nullptr) return nullptr;
  void* p = GlobalLock(mem);
  if (p != nullptr && Size > 0) std::memcpy(p, Bytes, Size);
  GlobalUnlock(mem);
  return mem;
}

// ---------------------------------------------------------------------------
// TEnumFormats

TEnumFormats::TEnumFormats(IDataObject* DataObject) : FFiles(std::make_unique<TStringList>()) {
  // Registers the RTF format once, so its identifier is known before the source's formats are
  // compared with it.
  if (RichTextFormat == 0) RichTextFormat = RegisterClipboardFormat(u"Rich Text Format");
  SetDataObject(DataObject);
}

// Releases the enumerator and the data object.
TEnumFormats::~TEnumFormats() { SetDataObject(nullptr); }

// The enumerator is released before the data object it came from. The new object gets its own
// reference so it outlives the caller's drag call.
void TEnumFormats::SetDataObject(IDataObject* Value) {
  if (FEnumerator != nullptr) FEnumerator->Release();
  FEnumerator = nullptr;
  if (FDataObject != nullptr) FDataObject->Release();
  FDataObject = Value;
  FFailure.clear();
  if (FDataObject == nullptr) return;
  FDataObject->AddRef();
  // Inside a drop no exception may reach the caller: the failure is kept and nothing reads.
  if (FDataObject->EnumFormatEtc(DATADIR_GET, &FEnumerator) != S_OK || FEnumerator == nullptr) {
    // A failed call may have left a value in the out pointer; clearing it makes Reset, Next and
    // HasFormat all report false.
    FEnumerator = nullptr;
    FFailure = u"Cannot get the format enumerator";
  }
  Reset();
}

// Returns true only when an enumerator exists and rewinds; either way no format is current
// afterwards.
bool TEnumFormats::Reset() {
  FValid = false;
  FCount = 0;
  return FEnumerator != nullptr && FEnumerator->Reset() == S_OK;
}

// FCount counts calls, including the one that finds the end. FValid, and with it FFormatEtc, holds
// only when exactly one format came back.
bool TEnumFormats::Next() {
  ++FCount;
  ULONG fetched = 0;
  FValid = FEnumerator != nullptr && FEnumerator->Next(1, &FFormatEtc, &fetched) == S_OK && fetched == 1;
  return FValid;
}

// On a match the scan stops with FFormatEtc on that format and FValid set, which is the format
// Handle then asks the source for.
bool TEnumFormats::HasFormat(CLIPFORMAT Format) {
  if (!Reset()) return false;
  while (Next())
    if (FFormatEtc.cfFormat == Format) return true;
  return false;
}

// Works only on a current format whose tymed bits include all of Tymed. For example, offered
// TYMED_HGLOBAL|TYMED_ISTREAM (5) and asked for TYMED_HGLOBAL (1), 5 & 1 equals 1, so it proceeds.
// A block with an owning pUnkForRelease, or of another medium, is released and refused, so a
// returned handle is the caller's to free.
HGLOBAL TEnumFormats::Handle(DWORD Tymed) {
  if (!FValid || (FFormatEtc.tymed & Tymed) != Tymed || FDataObject == nullptr) return nullptr;
  FORMATETC fmt = FFormatEtc;
  fmt.tymed = Tymed;
  STGMEDIUM medium;
  if (FDataObject->GetData(&fmt, &medium) != S_OK) return nullptr;
  if (medium.tymed != TYMED_HGLOBAL || medium.pUnkForRelease != nullptr) {
    ReleaseStgMedium(&medium);
    return nullptr;
  }
  return medium.hGlobal;
}

// Takes ownership of the block: it copies at most MaxDropBytes bytes, then frees it. GlobalSize
// may exceed the data, so zero bytes can follow the text and the callers cut at the first zero.
std::string TEnumFormats::GlobalBytes() {
  HGLOBAL mem = GlobalHandle();
  if (mem == nullptr) return std::string();
  std::string bytes;
  if (const auto* p = static_cast<const char*>(GlobalLock(mem)))
    bytes.assign(p, std::min(GlobalSize(mem), MaxDropBytes));
  GlobalUnlock(mem);
  GlobalFree(mem);
  return bytes;
}

String TEnumFormats::Text() {
  // Unicode when the source offers it, so no character is lost to the code page.
  if (HasUnicodeText()) {
    // An odd trailing byte is dropped by the halving. For example, 10 bytes holding "Hi", a zero
    // and padding give 5 characters, cut to 2; with no zero, find gives npos and the whole string
    // stays.
    std::string bytes = GlobalBytes();
    String text(bytes.size() / 2, Char(0));
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    return text.substr(0, text.find(Char(0)));
  }
  // Without Unicode, the ANSI text is decoded in the system code page, up to its first zero byte.
  if (HasFormat(CF_TEXT)) return DecodeAnsi(GlobalBytes());
  return String();
}

String TEnumFormats::RTF() {
  if (!HasRTF()) return String();
  std::string bytes = GlobalBytes();
  String text;
  // Each byte up to the first zero becomes one character of the same value, without any code-page
  // decoding.
  for (char c : std::string_view(bytes.c_str())) text.push_back(Char(static_cast<unsigned char>(c)));
  return text;
}

// The DROPFILES header's pFiles offset points to zero-terminated names ending with an empty one;
// fWide selects UTF-16 little-endian pairs over ANSI bytes. The walk also stops at the end of the
// block, and a block shorter than the header gives no names.
bool TEnumFormats::FileList() {
  FFiles->Clear();
  if (!HasFile()) return false;
  const std::string block = GlobalBytes();
  if (block.size() < sizeof(DROPFILES)) return false;
  DROPFILES head;
  std::memcpy(&head, block.data(), sizeof head);
  size_t at = head.pFiles;
  while (at < block.size()) {
    String name;
    if (head.fWide) {
      for (; at + 1 < block.size(); at += 2) {
        Char c = Char(static_cast<unsigned char>(block[at]) | (static_cast<unsigned char>(block[at + 1]) << 8));
        if (c == 0) break;
        name.push_back(c);
      }
      // Steps over the zero character that ended the name.
      at += 2;
    } else {
      size_t end = block.find('\0', at);
      if (end == std::string::npos) end = block.size();
      name = DecodeAnsi(block.substr(at, end - at));
      at = end + 1;
    }
    // An empty name is the list's closing terminator.
    if (name.empty()) break;
    FFiles->Add(name);
  }
  return FFiles->Count() > 0;
}

// ---------------------------------------------------------------------------
// TAEDropTarget

DWORD TAEDropTarget::DropEffectForKeys(DWORD KeyState) {
  // Holding Ctrl asks for a copy; otherwise the drag is a move.
  return (KeyState & MK_CONTROL) != 0 ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

HRESULT TAEDropTarget::DragEnter(IDataObject* DataObj, DWORD KeyState, POINTL, DWORD* Effect) {
  TEnumFormats formats(DataObj);
  // Decided once per drag and kept for DragOver and Drop. RTF alone qualifies only while
  // RichTextDragDrop is set.
  FOk = formats.HasText() || formats.HasUnicodeText() || formats.HasFile() || (formats.HasRTF() && RichTextDragDrop);
  if (Effect != nullptr) *Effect = FOk ? DropEffectForKeys(KeyState) : DROPEFFECT_NONE;
  return S_OK;
}

HRESULT TAEDropTarget::DragOver(DWORD KeyState, POINTL Pt, DWORD* Effect) {
  DWORD effect = FOk ? DropEffectForKeys(KeyState) : DROPEFFECT_NONE;
  bool allow = true;
  // The hook can refuse this position, which shows no effect without refusing the whole drag.
  DragMouseMove(PointOf(Pt), allow);
  if (!allow) effect = DROPEFFECT_NONE;
  if (Effect != nullptr) *Effect = effect;
  return S_OK;
}

HRESULT TAEDropTarget::DragLeave() { return S_OK; }

HRESULT TAEDropTarget::Drop(IDataObject* DataObj, DWORD KeyState, POINTL Pt, DWORD* Effect) {
  DWORD effect = DROPEFFECT_NONE;
  if (FOk) {
    TEnumFormats formats(DataObj);
    // RTF is preferred when enabled; otherwise plain text, Unicode before ANSI inside Text. Files
    // are delivered in addition to either.
    if (RichTextDragDrop && formats.HasRTF())
      DropRTF(PointOf(Pt), formats.RTF());
    else if (formats.HasText() || formats.HasUnicodeText())
      DropText(PointOf(Pt), formats.Text());
    if (formats.FileList()) DropFiles(PointOf(Pt), formats.Files());
    // The effect follows the keys whatever the hooks did with the data; TEditDropTarget narrows it
    // afterwards.
    effect = DropEffectForKeys(KeyState);
  }
  if (Effect != nullptr) *Effect = effect;
  return S_OK;
}

// The hooks do nothing here and allow every position; a target subclass overrides the ones it
// needs.
void TAEDropTarget::DropText(TPoint, const String&) {}
void TAEDropTarget::DropRTF(TPoint, const String&) {}
void TAEDropTarget::DropFiles(TPoint, TStrings*) {}
void TAEDropTarget::DragMouseMove(TPoint, bool& Allow) { Allow = true; }

// ---------------------------------------------------------------------------
// TAEDropSource

HRESULT TAEDropSource::QueryContinueDrag(BOOL EscapePressed, DWORD KeyState) {
  // Escape cancels, releasing the left button drops, and anything else keeps the drag going.
  if (EscapePressed) return DRAGDROP_S_CANCEL;
  if ((KeyState & MK_LBUTTON) == 0) return DRAGDROP_S_DROP;
  return S_OK;
}

HRESULT TAEDropSource::GiveFeedback(DWORD Effect) {
  // Remembers whether the last position refused the drop; BeginEditTextDrag reads it once the drag
  // ends.
  fNoAccept = Effect == DROPEFFECT_NONE;
  return DRAGDROP_S_USEDEFAULTCURSORS;
}

// ---------------------------------------------------------------------------
// TSourceDataObject

HRESULT TSourceDataObject::QueryGetData(const FORMATETC* Format) {
  // Only content, through an HGLOBAL alone, in ANSI or Unicode text, or in RTF while it is enabled
  // and registered. The nonzero check keeps a format of 0 from matching an unregistered RTF
  // identifier.
  if (Format == nullptr || Format->dwAspect != DVASPECT_CONTENT || Format->tymed != TYMED_HGLOBAL)
    return DV_E_FORMATETC;
  const bool known = Format->cfFormat == CF_TEXT || Format->cfFormat == CF_UNICODETEXT ||
                     (RichTextDragDrop && RichTextFormat != 0 && Format->cfFormat == RichTextFormat);
  return known ? S_OK : DV_E_FORMATETC;
}

HRESULT TSourceDataObject::GetData(const FORMATETC* Format, STGMEDIUM* Medium) {
  if (Medium == nullptr) return E_POINTER;
  *Medium = STGMEDIUM();
  if (QueryGetData(Format) != S_OK) return DV_E_FORMATETC;
  HGLOBAL mem = nullptr;
  if (Format->cfFormat == CF_UNICODETEXT) {
    // Each call builds a fresh block holding the terminating zero; for example, "abc" takes (3 +
    // 1) * 2 = 8 bytes. The receiver owns the block.
    mem = GlobalBlock(textdata.c_str(), (textdata.size() + 1) * 2);
  } else {
    std::string bytes;
    if (Format->cfFormat == CF_TEXT) {
      EncodeCodePage(textdata, SystemCodePage, bytes, true);
    } else {
      // Only RTF reaches here after QueryGetData. Each character keeps its low byte, the reverse
      // of TEnumFormats::RTF.
      for (Char c : rtfdata) bytes.push_back(char(c));
    }
    mem = GlobalBlock(bytes.c_str(), bytes.size() + 1);
  }
  if (mem == nullptr) return DV_E_FORMATETC;
  Medium->tymed = TYMED_HGLOBAL;
  Medium->hGlobal = mem;
  return S_OK;
}

HRESULT TSourceDataObject::GetDataHere(const FORMATETC*, STGMEDIUM*) { return DV_E_FORMATETC; }

HRESULT TSourceDataObject::GetCanonicalFormatEtc(const FORMATETC*, FORMATETC* FormatOut) {
  if (FormatOut != nullptr) FormatOut->ptd = nullptr;
  return E_NOTIMPL;
}

HRESULT TSourceDataObject::SetData(const FORMATETC*, STGMEDIUM*, BOOL) { return DV_E_FORMATETC; }

// Only the GET direction is offered. The format is registered here too, because the enumerator's
// third entry uses its identifier. That entry is listed even while RTF is disabled, and
// QueryGetData then refuses it.
HRESULT TSourceDataObject::EnumFormatEtc(DWORD Direction, IEnumFORMATETC** Enum) {
  if (Enum == nullptr) return E_POINTER;
  *Enum = nullptr;
  if (Direction != DATADIR_GET) return E_NOTIMPL;
  if (RichTextFormat == 0) RichTextFormat = RegisterClipboardFormat(u"Rich Text Format");
  *Enum = new TSourceEnumFormatEtc;
  return S_OK;
}

HRESULT TSourceDataObject::DAdvise(const FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT TSourceDataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }

HRESULT TSourceDataObject::EnumDAdvise(IEnumSTATDATA** Enum) {
  if (Enum != nullptr) *Enum = nullptr;
  return OLE_E_ADVISENOTSUPPORTED;
}

// ---------------------------------------------------------------------------
// TSourceEnumFormatEtc

HRESULT TSourceEnumFormatEtc::Next(ULONG Count, FORMATETC* Formats, ULONG* Fetched) {
  ULONG n = 0;
  while (n < Count && FIndex < 3 && Formats != nullptr) Formats[n++] = SourceFormat(FIndex++);
  if (Fetched != nullptr) *Fetched = n;
  return n == Count ? S_OK : S_FALSE;
}

HRESULT TSourceEnumFormatEtc::Skip(ULONG Count) {
  // The 64-bit sum keeps a huge Count from wrapping. Skipping exactly to the end (0 + 3) returns
  // S_OK; going past it clamps to 3 and returns S_FALSE.
  if (FIndex + int64_t(Count) >= 4) {
    FIndex = 3;
    return S_FALSE;
  }
  FIndex += int(Count);
  return S_OK;
}

HRESULT TSourceEnumFormatEtc::Reset() {
  FIndex = 0;
  return S_OK;
}

HRESULT TSourceEnumFormatEtc::Clone(IEnumFORMATETC** Enum) {
  if (Enum == nullptr) return E_POINTER;
  *Enum = new TSourceEnumFormatEtc;
  return S_OK;
}

// ---------------------------------------------------------------------------

HRESULT BeginEditTextDrag(const String& Text, const String& Rtf, DWORD OkEffects, DWORD& Effect) {
  auto* source = new TAEDropSource;
  auto* data = new TSourceDataObject(Text, Rtf);
  // DoDragDrop runs the whole drag modally and returns when it ends with a drop or a cancel.
  HRESULT r = DoDragDrop(data, source, OkEffects, &Effect);
  // If the last feedback showed no accepting target, the result becomes a cancel even when a drop
  // was reported.
  if (source->NoAccept()) r = DRAGDROP_S_CANCEL;
  data->Release();
  source->Release();
  return r;
}

// ---------------------------------------------------------------------------
// The styled edit's drop target

bool TEditDropTarget::OnOwnSelection(TPoint Pt) const {
  TAdvEdit* e = FAdvEdit;
  // Applies only while this edit is the drag source and has a selection. Both ends are included:
  // with SelStart 3 and SelLength 4, characters 3 to 7 count.
  if (!e->FIsDragSource || e->SelLength() <= 0) return false;
  const int at = e->CharFromPos(e->ScreenToClient(Pt));
  return at >= e->SelStart() && at <= e->SelStart() + e->SelLength();
}

void TEditDropTarget::DragMouseMove(TPoint Pt, bool& Allow) {
  TAEDropTarget::DragMouseMove(Pt, Allow);
  // The selection cannot go onto itself: the source keeps it.
  if (OnOwnSelection(Pt)) Allow = false;
  // The drop caret follows the mouse even over a refused position.
  FAdvEdit->TrackDropCaret(FAdvEdit->ScreenToClient(Pt));
}

HRESULT TEditDropTarget::Drop(IDataObject* DataObj, DWORD KeyState, POINTL Pt, DWORD* Effect) {
  // Dropping the selection onto itself changes nothing, and DROPEFFECT_NONE keeps the source from
  // deleting it.
  if (OnOwnSelection(PointOf(Pt))) {
    FAdvEdit->HideDropCaret();
    if (Effect != nullptr) *Effect = DROPEFFECT_NONE;
    return S_OK;
  }
  FTaken = DROPEFFECT_NONE;
  const HRESULT r = TAEDropTarget::Drop(DataObj, KeyState, Pt, Effect);
  // A move must not take from the source what the edit left out.
  if (Effect != nullptr && FTaken != DROPEFFECT_MOVE) *Effect = FTaken;
  return r;
}

HRESULT TEditDropTarget::DragLeave() {
  // The drop caret goes with the mouse.
  FAdvEdit->HideDropCaret();
  return TAEDropTarget::DragLeave();
}

void TEditDropTarget::DropText(TPoint Pt, const String& Text) {
  // The first line only.
  String s = Text.substr(0, Text.find(u'\r'));
  s = s.substr(0, s.find(u'\n'));
  TAdvEdit* e = FAdvEdit;
  const TPoint client = e->ScreenToClient(Pt);
  // A read-only edit's own text is only ever copied, and it takes no copy.
  const bool move = e->FIsDragSource && GetKeyState(VK_CONTROL) >= 0 && !e->ReadOnly();
  e->HideDropCaret();
  if (e->FIsDragSource) {
    int at = e->DropCharFromPos(client);
    const int selStart = e->SelStart(), selEnd = selStart + e->SelLength();
    // A drop inside the edit's own selection leaves FTaken at none.
    if (e->SelLength() > 0 && at >= selStart && at <= selEnd) return;
    // A move within the edit: the text leaves its old place first, and the place the drop caret
    // showed behind it moves left with the text that followed it.
    if (move) {
      e->SetSelText(String());
      // For example, with the selection at 2 to 5 and the caret at 8, deleting the 3 characters
      // moves the drop point to 5.
      if (at > selEnd) at -= selEnd - selStart;
    }
    e->SetSelStart(at);
  } else {
    e->MoveCaretToCursor(client);
  }
  // Text moved within the edit came from it; other text must be what the edit takes.
  const String t = move ? s : Acceptable(s);
  if (!t.empty()) e->InsertAsTyped(t);
  // Move is reported only when the inserted text is the complete dropped text; a first-line cut or
  // a filtered text counts as a copy.
  FTaken = t.empty() ? DROPEFFECT_NONE : t == Text ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
  e->Invalidate();
}

String TEditDropTarget::Acceptable(const String& Text) const {
  TAdvEdit* e = FAdvEdit;
  if (e->ReadOnly()) return String();
  String t = EditInputText(Text);
  // Within the room MaxLength leaves, not splitting a surrogate pair.
  if (e->MaxLength() > 0) {
    // The selected text is replaced, so its length is room regained. For example, MaxLength 10, 8
    // characters and 2 selected give room for 4; a 6-character text is cut to 4, or to 3 if
    // character 3 is a high surrogate.
    const int room = std::max(0, e->MaxLength() - Length(e->WindowText()) + e->SelLength());
    if (Length(t) > room) {
      size_t cut = size_t(room);
      if (cut > 0 && IsHighSurrogate(t[cut - 1])) --cut;
      t.resize(cut);
    }
  }
  // The value with the text at the caret must be one the edit's type takes.
  const String v = e->Text();
  // The caret is moved back by the prefix's length so it indexes Text, and it is clamped into that
  // string.
  const int at = std::clamp(e->SelStart() - Length(e->Prefix()), 0, Length(v));
  String w = v;
  w.insert(size_t(at), t);
  return e->PasteAccepted(w, t) ? t : String();
}

// ---------------------------------------------------------------------------
// Dragging from the styled edit

void TAdvEdit::SetOleDropTarget(bool Value) {
  FOleDropTarget = Value;
  // Nothing is registered while designing; the flag alone is stored.
  if (ComponentState().Contains(csDesigning)) return;
  if (Value) {
    if (FOleDropTargetAssigned) return;
    auto* target = new TEditDropTarget(this);
    // If registration fails the flag stays false, so a later call tries again.
    FOleDropTargetAssigned = RegisterDragDrop(Handle(), target) == S_OK;
    target->Release();  // the registration holds it
  } else if (FOleDropTargetAssigned) {
    if (HandleAllocated()) RevokeDragDrop(Handle());
    FOleDropTargetAssigned = false;
  }
}

bool TAdvEdit::OleButtonDown(TWMMouse& Message) {
  // A password's text does not drag out, as it does not copy.
  if (SelLength() <= 0 || !Focused() || PasswordChar() != 0) return false;
  const int at = CharFromPos(TPoint(Message.XPos(), Message.YPos()));
  if (at < SelStart() || at > SelStart() + SelLength()) return false;
  // The selection stays: the press may start a drag.
  FButtonDown = true;
  return true;
}

void TAdvEdit::OleMouseMove(TWMMouse&) {
  if (SelLength() > 0 && FButtonDown && FOleDropSource) {
    const String s = SelText();
    DWORD effect = DROPEFFECT_NONE;
    // While the drag runs, the edit's own drop target recognises it as the source through this
    // flag. The guard below clears the flag on leaving the block, even through an exception.
    FIsDragSource = true;
    HRESULT r = DRAGDROP_S_CANCEL;
    {
      struct TEndDrag {
        bool& flag;
        ~TEndDrag() { flag = false; }
      } end{FIsDragSource};
      // The text of a read-only edit drags out as a copy: the edit keeps it.
      r = BeginEditTextDrag(s, String(), ReadOnly() ? DROPEFFECT_COPY : DROPEFFECT_COPY | DROPEFFECT_MOVE, effect);
    }
    // Only a move the target took whole takes the text from here.
    if (GetKeyState(VK_CONTROL) >= 0 && r == DRAGDROP_S_DROP && (effect & DROPEFFECT_MOVE) != 0 && !ReadOnly()) {
      SetSelText(String());
      HideDropCaret();
      Invalidate();
    }
  }
  // Cleared after any move, so each press starts at most one drag.
  FButtonDown = false;
}

void TAdvEdit::OleButtonUp(TWMMouse& Message) {
  if (FButtonDown) {
    // A click inside the selection without a drag: the caret goes there.
    const int at = CharFromPos(TPoint(Message.XPos(), Message.YPos()));
    // The selection collapses at the released position, as a plain click would leave it.
    Select(at, 0);
    Click();
  }
  FButtonDown = false;
}
