#pragma once
// What the table drop-downs (the multi-column drop-down and the grid drop-down) do alike: they
// hold the shared columns and items (dropdowns/AdvDropDownColumns.h), show the chosen item's
// lookup-column text in the edit, complete what is typed into the edit from the lookup column
// and look typed characters up in the open list. TTableDropDown is their common base; each
// drop-down adds its own list grid (over TTableListGrid), its opening and closing and its keys.
// It lives in the namespace AdvDropDownColumns, which both drop-downs' namespaces take in.

#include <memory>
#include <vector>

#include "dropdowns/AdvDropDown.h"
#include "dropdowns/AdvDropDownColumns.h"
#include "platform/rtl/Classes.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ImgList.h"
#include "platform/win/Messages.h"
#include "platform/win/WinUser.h"

namespace AdvDropDownColumns {

// The widths of columns of the designed widths stretched or shrunk to Avail pixels: each
// exact share rounded half to even, a pixel added whenever the carried rounding loss passes 1.
// Total is 1 + the sum of the designed widths.
std::vector<int> FitColumnWidths(const std::vector<int>& Designed, int Avail);

class TTableDropDown : public TAdvCustomDropDown {
public:
  explicit TTableDropDown(TComponent* AOwner);
  ~TTableDropDown() override;

  // The item shown; each drop-down writes it its own way (the grid drop-down also by grid row).
  int ItemIndex() const { return FItemIndex; }
  virtual void SetItemIndex(int Value) = 0;
  int RowCount() const { return FItems->Count(); }
  // Bracket filling Items at run time: EndUpdate rebuilds the list typing completes from.
  void BeginUpdate() {}
  void EndUpdate() { UpdateLookupItems(); }

  TDropDownItems* Items() const { return FItems.get(); }
  void SetItems(TDropDownItems* v) { FItems->Assign(v); }
  TDropDownColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TDropDownColumns* v) { FColumns->Assign(v); }
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  void SetHeaderFont(TFont* v) { FHeaderFont->Assign(v); }
  // The column whose texts the edit shows, completes from and looks up.
  int LookupColumn() const { return FLookupColumn; }
  void SetLookupColumn(int v) { FLookupColumn = v; }
  // Case counts in the lookup of typed characters (CaseSensitive) and in completion (MatchCase).
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool v) { FCaseSensitive = v; }
  bool MatchCase() const { return FMatchCase; }
  void SetMatchCase(bool v) { FMatchCase = v; }

protected:
  void DoEnter() override;
  // A change the drop-down did not write itself completes the text (see WMChar).
  void Change() override;
  // A typed character completes once the edit has placed the caret after it.
  void WMChar(TWMKey& Message) override;

  // The first item whose lookup-column text starts with Entry; -1 when none.
  int FindLookupMatch(const String& Entry) const;
  void UpdateLookupItems();
  // The lookup-column text of an item ("" when it has none).
  String ItemText(int Item) const;
  // Writes the value text without completing it again (a write of another text still fires
  // OnChange).
  void WriteText(const String& Value);
  // WriteText met the text already there: it is the point a cancel returns to.
  virtual void WroteSameText(const String& Value);
  // Completes the text before the caret with the first lookup entry that starts with it.
  void Complete();
  // Enter in the closed edit: a text that is a whole lookup entry chooses its item.
  void ChooseTypedEntry();
  // After a key release: the item a completion found is chosen, its rest selected.
  void ChooseCompletedItem();
  // Backspace in the lookup: with a selection and not WholeEntry exactly the selection goes,
  // else the last typed character of the lookup entry.
  void LookupBackspace(bool WholeEntry);
  // The edit after a lookup moved the list's row: the typed part stays, the rest is selected
  // (Typed < 0: the caret at the end).
  void SelectTyped(int Typed);
  // Places the list grid in the pop-up (made at the first call) and gives it this drop-down.
  template <class TList, class TOwner>
  void PlaceList(TList*& List, TOwner* Owner) {
    if (List == nullptr) {
      List = new TList(this);
      List->SetParent(DropDownForm());
      FFocusControl = List;
    }
    List->SetAdvDropDown(Owner);
    List->SetBounds(0, 0, List->Width(), 180);
    List->SetColor(DropDownColor());
  }
  // The pop-up made as wide as List shows its columns (NeededWidth), with the border around.
  void FitFormToList(TControl* List, int NeededWidth);

  std::unique_ptr<TDropDownItems> FItems;
  std::unique_ptr<TDropDownColumns> FColumns;
  std::unique_ptr<TFont> FHeaderFont;
  // The lookup-column texts typing completes from (rebuilt by EndUpdate and Loaded).
  std::unique_ptr<TStringList> FLookupItems;
  int FItemIndex = -1;
  int FOldItemIndex = -1;  // the item when the list opened (a cancel goes back to it)
  int FLookupColumn = 0;
  bool FCaseSensitive = false;
  bool FMatchCase = false;
  String FOldValue;           // the text when the edit got the focus (the modified flag)
  String FLookupEntry;        // what was typed for the lookup
  int FLookupSelStart = -1;   // the selection the last lookup leaves in the edit
  bool workmode = true;       // false after Backspace, Delete and Escape: no completion
  bool FItemChange = false;   // a completion found FItemIdx; the key release chooses it
  int FItemIdx = 0;
  int FItemSel = 0;
  bool FWriting = false;      // WriteText is writing: the change does not complete
  bool FInChar = false;       // a typed character is going into the edit
  bool FCompletePending = false;
  bool FShowing = false;      // the list is being filled: its row moves are not choices
};

// The list grid of a table drop-down's pop-up over the grid class TGridBase (the class library's
// string grid or the full grid), for the drop-down class TDropDown: it keeps the drop-down's
// columns and look, and notes whether its current row was reached by a press or a key (which
// confirm it) or only by the wheel (which does not).
template <class TGridBase, class TDropDown>
class TTableListGrid : public TGridBase {
public:
  explicit TTableListGrid(TComponent* AOwner)
      : TGridBase(AOwner), FColumns(std::make_unique<TDropDownColumns>(this)), FHeaderFont(std::make_unique<TFont>()) {}

  TDropDown* AdvDropDown() const { return FAdvDropDown; }
  void SetAdvDropDown(TDropDown* Value) { FAdvDropDown = Value; }
  TDropDownColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TDropDownColumns* v) { FColumns->Assign(v); }
  TColor LineColor() const { return FLineColor; }
  void SetLineColor(TColor v) { FLineColor = v; }
  TColor FixedLineColor() const { return FFixedLineColor; }
  void SetFixedLineColor(TColor v) { FFixedLineColor = v; }
  TColor HeaderColor() const { return FHeaderColor; }
  void SetHeaderColor(TColor v) { FHeaderColor = v; }
  TColor HeaderColorTo() const { return FHeaderColorTo; }
  void SetHeaderColorTo(TColor v) { FHeaderColorTo = v; }
  int HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(int v) { FHeaderHeight = v; }
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  void SetHeaderFont(TFont* v) { FHeaderFont->Assign(v); }
  int GridLineWidth() const { return FGridLineWidth; }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value) {
    FImages = Value;
    if (FImages != nullptr) FImages->FreeNotification(this);
  }
  // The current row was reached by a key or a press, not only by the wheel.
  bool ConfirmSelection() const { return FConfirmSelection; }
  void SetConfirmSelection(bool Value) { FConfirmSelection = Value; }
  // A wheel turn is moving the row.
  bool MouseWheelSelection() const { return FMouseWheelSelection; }

  // A row was chosen (a release over a data row, or Enter).
  TNotifyEvent OnSelect;

protected:
  virtual void DoSelect() {
    if (OnSelect) OnSelect(this);
  }
  void WMGetDlgCode(TWMGetDlgCode& Message) override { Message.SetResult(DLGC_WANTARROWS | DLGC_WANTTAB); }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    FConfirmSelection = true;
    FOldRow = this->Row();
    TGridBase::MouseDown(Button, Shift, X, Y);
  }
  // Alt+Up and Alt+Down close the pop-up through the edit and go no further: true for them.
  bool ForwardCloseKey(Word Key, TShiftState Shift) {
    if (!Shift.Contains(ssAlt) || (Key != VK_UP && Key != VK_DOWN)) return false;
    if (FAdvDropDown != nullptr && FAdvDropDown->HandleAllocated())
      SendMessage(FAdvDropDown->Handle(), WM_KEYDOWN, Key, 0);
    return true;
  }
  // Takes over the drop-down's column widths, colours, header, images and row height.
  void TakeLook(TDropDown* DropDown) {
    for (int i = 0; i < FColumns->Count() && i < this->ColCount(); ++i)
      this->SetColWidths(i, FColumns->Items(i)->Width());
    FLineColor = DropDown->LineColor();
    FFixedLineColor = DropDown->FixedLineColor();
    FHeaderColor = DropDown->HeaderColor();
    FHeaderColorTo = DropDown->HeaderColorTo();
    FHeaderHeight = DropDown->HeaderHeight();
    FHeaderFont->Assign(DropDown->HeaderFont());
    SetImages(DropDown->Images());
    this->SetDefaultRowHeight(DropDown->DropDownRowHeight());
  }

  TDropDown* FAdvDropDown = nullptr;
  std::unique_ptr<TDropDownColumns> FColumns;
  TColor FHeaderColor = 0xFFFFFF;
  TColor FHeaderColorTo = 0x808080;
  TColor FLineColor = 0x808080;
  TCustomImageList* FImages = nullptr;
  int FHeaderHeight = 25;
  std::unique_ptr<TFont> FHeaderFont;
  TColor FFixedLineColor = 0x808080;
  int FGridLineWidth = 1;
  int FOldRow = 1;
  bool FMouseWheelSelection = false;
  bool FConfirmSelection = false;
};

}  // namespace AdvDropDownColumns
