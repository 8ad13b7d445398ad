// Controls kept in cells, and rich text cells with the grid's rich edit.
#include "grid/AdvGrid.h"
#include "grid/store/AdvGridRichLink_p.h"
#include "platform/rtl/Classes.h"

// ===========================================================================
// Cell controls

TControl* DEreDuzeroVaro::CellControls(int ACol, int ARow) {
  // Cells without a record report no control, without calling CellProperties.
  return HasCellProperties(ACol, ARow) ? CellProperties(ACol, ARow)->Control() : nullptr;
}

// The control list is keyed by the real row from RealRowIndex, while the record and CellRect use
// ARow as given. The control is placed one pixel left of and above the cell, keeping the right and
// bottom edges. For example, cell (10,20)-(60,40) gives left 9, top 19, width 51 and height 21.
void DEreDuzeroVaro::SetCellControls(int ACol, int ARow, TControl* AControl) {
  int realRow = RealRowIndex(ARow);
  if (AControl != nullptr) {
    int i = FControlList->ControlIndex(ACol, realRow);
    if (i >= 0) FControlList->RemoveControl(i);
    TCellProperties* p = CellProperties(ACol, ARow);
    // Counted only when the cell had no control, so replacing a control keeps FNumCellControls
    // unchanged.
    if (p->Control() == nullptr) ++FNumCellControls;
    FControlList->AddControl(ACol, realRow, AControl);
    p->SetControl(AControl);
    AControl->SetParent(this);
    TRect r = CellRect(DisplColIndex(ACol), ARow);
    AControl->SetBounds(r.Left - 1, r.Top - 1, r.Width() + 1, r.Height() + 1);
    return;
  }
  // Removing a control only unregisters it: the list entry, the count (never below zero) and the
  // record's pointer. The control itself is neither hidden nor re-parented.
  if (CellControls(ACol, ARow) == nullptr) return;
  int i = FControlList->ControlIndex(ACol, realRow);
  if (i >= 0) FControlList->RemoveControl(i);
  if (FNumCellControls > 0) --FNumCellControls;
  CellProperties(ACol, ARow)->SetControl(nullptr);
}

// Does nothing until the window handle exists. A rebuild empties the list from the end and rescans
// every cell in displayed coordinates. The scroll bar is placed before the early return, so it is
// placed even when no cell holds a control.
void DEreDuzeroVaro::CellControlsUpdate(bool RebuildList) {
  if (!HandleAllocated()) return;
  if (RebuildList) {
    while (FControlList->Count() > 0) FControlList->RemoveControl(FControlList->Count() - 1);
    for (int c = 0; c < ColCount(); ++c)
      for (int r = 0; r < RowCount(); ++r)
        if (TControl* ctl = CellControls(c, r)) FControlList->AddControl(c, RealRowIndex(r), ctl);
  }
  PlaceCellScrollBar();
  if (FNumCellControls == 0) return;
  // The bounds are inclusive, so a control in the column or row just after the last fully visible
  // one is still shown.
  int lastCol = LeftCol() + VisibleColCount(), lastRow = TopRow() + VisibleRowCount();
  std::unique_ptr<TIntList> hidden;
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControlItem* item = FControlList->Control(i);
    TControl* ctl = item->Control();
    if (IsHiddenRow(item->Y(), hidden) || IsHiddenColumn(item->X())) {
      ctl->Hide();
      continue;
    }
    int c = RealToDisplCol(item->X()), r = RealToDisplRow(item->Y());
    bool fixed = c < FixedCols() || r < TCustomGrid::FixedRows();
    // A hidden row or column hides the control first, even in a fixed cell.
    if (fixed) continue;  // controls of fixed cells stay where the application put them
    if (c >= LeftCol() && c <= lastCol && r >= TopRow() && r <= lastRow) {
      TRect rc = CellRect(c, r);
      ctl->SetBounds(rc.Left - 1, rc.Top - 1, rc.Width() + 1, rc.Height() + 1);
      ctl->Show();
      // Realign and repaint the control at its place.
      ctl->Invalidate();
      ctl->SetWidth(ctl->Width() + 1);
      ctl->SetWidth(ctl->Width() - 1);
    } else {
      ctl->Hide();
    }
  }
}

// ===========================================================================
// Rich text cells

namespace {
// One byte per character: the cell text's low bytes.
std::string BytesOf(const String& S) {
  // Keeps the low 8 bits of each character, for example u'A' (0x41) becomes byte 0x41.
  std::string bytes(S.size(), '\0');
  for (size_t i = 0; i < S.size(); ++i) bytes[i] = static_cast<char>(S[i] & 0xFF);
  return bytes;
}
}  // namespace

TAdvRichEdit* DEreDuzeroVaro::RichEdit() {
  // Created on first use and shared. RichTextToPlain and rich measuring reload it, so its content
  // is replaced on each call.
  if (FRichEdit == nullptr) FRichEdit = CreateAdvRichEdit(this);
  return FRichEdit;
}

void DEreDuzeroVaro::CellToRich(int ACol, int ARow, TCustomRichEdit* RichEditor) {
  RichLoadBytes(RichEditor, BytesOf(Cells(ACol, ARow)));
}

String DEreDuzeroVaro::RichToString(TCustomRichEdit* RichEditor) {
  // While the grid is being destroyed, the editor is not read at all.
  if (IsDestroying()) return String();
  std::string bytes = RichSaveBytes(RichEditor);
  String s(bytes.size(), u'\0');
  // Going through unsigned char keeps bytes above 0x7F positive, for example 0xE9 becomes U+00E9.
  for (size_t i = 0; i < bytes.size(); ++i) s[i] = static_cast<Char>(static_cast<unsigned char>(bytes[i]));
  return s;
}

void DEreDuzeroVaro::RichToCell(int ACol, int ARow, TCustomRichEdit* RichEditor) {
  SetCells(ACol, ARow, RichToString(RichEditor));
}

String DEreDuzeroVaro::RichTextToPlain(const String& Rtf) {
  TCustomRichEdit* re = AsRichEdit(RichEdit());
  RichLoadBytes(re, BytesOf(Rtf));
  return RichPlainText(re);
}

DEreDuzeroVaro* GridOfOwner(TComponent* Owner) { return dynamic_cast<DEreDuzeroVaro*>(Owner); }

// True only for the grid's own rich edit; while FRichEdit is still null, any non-null Edit gives
// false.
bool IsGridRenderer(DEreDuzeroVaro* Grid, TAdvRichEdit* Edit) { return Grid->FRichEdit == Edit; }

// The grid takes up and down keys only when neither grid word wrap nor multiline cells are on.
bool GridTakesVerticalKeys(DEreDuzeroVaro* Grid) { return !Grid->WordWrap() && !Grid->Multilinecells(); }

void GridHandleKey(DEreDuzeroVaro* Grid, Word& Key, TShiftState Shift) {
  Grid->SetFocus();
  Grid->KeyDown(Key, Shift);
}
