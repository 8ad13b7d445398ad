// The grid's rich edit (kept apart from the grid's header; see AdvGridRichLink_p.h).
#include "grid/store/AdvGridRichEdit.h"

#include "grid/store/AdvGridRichLink_p.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ClassRegistry.h"

// FGrid is fixed here from the owner; an owner that is no grid leaves it null and the constructor
// throws, so the other methods use FGrid unchecked.
TAdvRichEdit::TAdvRichEdit(TComponent* AOwner) : TCustomRichEdit(AOwner), FGrid(GridOfOwner(AOwner)) {
  if (FGrid == nullptr) throw EInvalidCast(u"Invalid class typecast");
}

void TAdvRichEdit::ReCreate() { RecreateWnd(); }

void TAdvRichEdit::SetSelOffset(LONG Twips) {
  CHARFORMATW f;
  // The mask names only the offset, so the message changes the selection's vertical offset and
  // leaves its other character attributes alone.
  f.dwMask = CFM_OFFSET;
  f.yOffset = Twips;
  Perform(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&f));
}

LONG TAdvRichEdit::SelOffset() {
  CHARFORMATW f;
  f.dwMask = CFM_OFFSET;
  Perform(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&f));
  return f.yOffset;
}

void TAdvRichEdit::RequestSize(const TRect& Rect) {
  // As the grid's renderer the edit only stores the size for RichRequestedSize to read; as the
  // in-place editor it hands the height to the grid. At design time neither happens, and the base
  // handler always runs.
  if (!ComponentState().Contains(csDesigning) && IsGridRenderer(FGrid, this)) {
    FReqWidth = Rect.Width();
    FReqHeight = Rect.Height();
  } else if (!ComponentState().Contains(csDesigning)) {
    GridRichEditorRequestsHeight(FGrid, this, Rect.Height());
  }
  TCustomRichEdit::RequestSize(Rect);
}

void TAdvRichEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE && !IsGridRenderer(FGrid, this) && GridRichEditorCancels(FGrid)) {
    // Zeroing the key keeps the base handler from seeing an Escape the grid has taken.
    Key = 0;
    return;
  }
  TCustomRichEdit::KeyDown(Key, Shift);
  // Up and Down reach the grid only after the edit has handled them itself.
  if ((Key == VK_UP || Key == VK_DOWN) && GridTakesVerticalKeys(FGrid)) GridHandleKey(FGrid, Key, Shift);
}

void TAdvRichEdit::WMKillFocus(TWMKillFocus& Message) {
  if (!IsGridRenderer(FGrid, this)) GridRichEditorLosesFocus(FGrid, Message.FocusedWnd());
  TCustomRichEdit::WMKillFocus(Message);
}

TAdvRichEdit* CreateAdvRichEdit(TComponent* Owner) { return new TAdvRichEdit(Owner); }

TCustomRichEdit* AsRichEdit(TAdvRichEdit* Edit) { return Edit; }

void RegisterAdvRichEditClass(const String& Name) { RegisterClass<TAdvRichEdit>(Name); }

void RichLoadBytes(TCustomRichEdit* Edit, const std::string& Bytes) {
  if (Bytes.empty()) {
    Edit->Clear();
    return;
  }
  TMemoryStream ms;
  ms.Write(Bytes.data(), static_cast<int32_t>(Bytes.size()));
  // Writing leaves the position at the end, so it goes back to 0 before the lines load.
  ms.SetPosition(0);
  Edit->Lines()->LoadFromStream(&ms);
}

std::string RichSaveBytes(TCustomRichEdit* Edit) {
  TMemoryStream ms;
  Edit->Lines()->SaveToStream(&ms);
  return std::string(static_cast<const char*>(ms.Memory()), static_cast<size_t>(ms.Size()));
}

String RichPlainText(TCustomRichEdit* Edit) { return Edit->Text(); }

TPoint RichRequestedSize(TAdvRichEdit* Edit, int Width, int Height, bool WordWrap) {
  Edit->SetBounds(0, 0, Width, Height);
  // The word-wrap changes force a new layout whose size request reaches RequestSize; the values
  // returned are stored there only when this edit is the grid's renderer.
  Edit->SetWordWrap(true);
  Edit->SetWordWrap(false);
  Edit->SetWordWrap(WordWrap);
  return TPoint(Edit->ReqWidth(), Edit->ReqHeight());
}

void RichResetForMeasure(TAdvRichEdit* Edit) {
  Edit->Clear();
  Edit->SetBounds(0, 0, 0, 0);
  Edit->SetWordWrap(false);
}

void RichSelectionFont(TCustomRichEdit* Edit, TFont* Font) {
  TTextAttributes* a = Edit->SelAttributes();
  Font->SetName(a->Name());
  Font->SetSize(a->Size());
  Font->SetStyle(a->Style());
}
