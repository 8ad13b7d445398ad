#pragma once
// The multi-column drop-down: an edit whose pop-up shows a table, one row per item and one
// column per column definition under a header row. The edit shows the selected item's text in
// the lookup column. A value is chosen by clicking or moving through the rows of the open
// list, by typing in the open list (incremental search in the lookup column), by typing in the
// edit (completion from the lookup column's texts) or by the cursor keys in the closed edit.
// A row reached only by the mouse wheel is not taken: closing without Enter or a click keeps
// the item chosen before.
//
// Everything of this unit lives in the namespace AdvMultiColumnDropDown: the grid drop-down has
// grid classes and events of the same names. The columns and items, the edit text, completion
// and the lookup's edit side are shared with it (dropdowns/AdvTableDropDown.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "dropdowns/AdvDropDown.h"
#include "dropdowns/AdvDropDownColumns.h"
#include "dropdowns/AdvTableDropDown.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Collections.h"
#include "platform/ui/Grids.h"

namespace AdvMultiColumnDropDown {

// The columns and items are the table drop-downs' shared ones.
using namespace AdvDropDownColumns;

using TGetCellTextEvent = std::function<void(TObject* Sender, int Column, int Row, String& Text)>;
using TDrawCellEvent = std::function<void(TObject* Sender, int Column, int Row, TCanvas* ACanvas, const TRect& ARect)>;
using TGetCellPropEvent =
    std::function<void(TObject* Sender, int Column, int Row, TFont* Font, TColor& AColor, TColor& AColorTo)>;

class TAdvMultiColumnDropDown;

// The list of the pop-up: a string grid that paints every cell and line itself from the
// drop-down's columns and items (header gradient, column colours, fonts, alignment, images,
// lines and the selection bar). Row 0 is the header; row r shows item r - 1.
class TAdvColGrid : public TTableListGrid<TStringGrid, TAdvMultiColumnDropDown> {
public:
  explicit TAdvColGrid(TComponent* AOwner);
  String ClassName() const override { return u"TAdvColGrid"; }

  // Loads the columns, counts, sizes and colours of the drop-down (nothing for none).
  void SetupFromDropDown(TAdvMultiColumnDropDown* DropDown);
  // The width that shows every column: the sum of the widths, and a scroll bar when not
  // every row shows.
  int GetNeededWidth();
  TRect GetCellArea(int ACol, int ARow) const;
  void AutoSizeColumns();
  void AutoSizeColumn(int Index);
  void UpdateRowHeights();

  // The width of the lines this grid draws (it hides the base grid's, whose own lines stay at 0).
  void SetGridLineWidth(int Value);

  TGetCellTextEvent OnGetCellText;
  TDrawCellEvent OnDrawCell;
  TGetCellPropEvent OnGetCellProp;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Repaints the old and the new current cell (a mirrored grid wholly) around the move.
  bool SelectCell(int ACol, int ARow) override;
  void DrawCell(int ACol, int ARow, const TRect& ARect, const TGridDrawState& AState) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void WMKeyDown(TWMKey& Message) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

private:
  friend class TAdvMultiColumnDropDown;
  // The text and image of a data cell from the drop-down's items (or the grid's own cell).
  String DataText(int ACol, int ARow, int& ImageIndex) const;
  void DrawLines(TCanvas* C, const TRect& R, bool Fixed);
};

class TAdvMultiColumnDropDown : public TTableDropDown {
public:
  explicit TAdvMultiColumnDropDown(TComponent* AOwner);
  ~TAdvMultiColumnDropDown() override;
  String ClassName() const override { return u"TAdvMultiColumnDropDown"; }

  // The item shown: its lookup-column text goes into the edit (empty for a negative index, a
  // negative lookup column or an item without that text). An index at or past the count is
  // ignored. No event fires.
  void SetItemIndex(int Value) override;
  // The first item whose lookup-column text equals Value exactly; -1 when none.
  int GetItemIndex(const String& Value) const;
  void Assign(TPersistent* Source) override;

  TAdvColGrid* Grid() const { return FAdvColGrid; }

  bool DropDownAutoWidth() const { return FDropDownAutoWidth; }
  void SetDropDownAutoWidth(bool v) { FDropDownAutoWidth = v; }
  int DropDownRowHeight() const { return FDropDownRowHeight; }
  void SetDropDownRowHeight(int v) { FDropDownRowHeight = v; }
  TColor LineColor() const { return FLineColor; }
  void SetLineColor(TColor v) { FLineColor = v; }
  TColor FixedLineColor() const { return FFixedLineColor; }
  void SetFixedLineColor(TColor v) { FFixedLineColor = v; }
  bool ColumnSizing() const { return FColumnSizing; }
  void SetColumnSizing(bool v) { FColumnSizing = v; }
  bool ColumnSizeWithDropDown() const { return FColumnSizeWithDropDown; }
  void SetColumnSizeWithDropDown(bool v) { FColumnSizeWithDropDown = v; }
  TColor HeaderColor() const { return FHeaderColor; }
  void SetHeaderColor(TColor v) { FHeaderColor = v; }
  TColor HeaderColorTo() const { return FHeaderColorTo; }
  void SetHeaderColorTo(TColor v) { FHeaderColorTo = v; }
  int HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(int v) { FHeaderHeight = v; }
  TColor SelectionTextColor() const { return FSelectionTextColor; }
  void SetSelectionTextColor(TColor v) { FSelectionTextColor = v; }
  // Stored only.
  bool MatchStart() const { return FMatchStart; }
  void SetMatchStart(bool v) { FMatchStart = v; }

  void SetSelectionColorStyle(TSelectionColorStyle Value) override;
  void SetComponentStyle(TZOLStyle AStyle) override;

  TNotifyEvent OnSelect;
  TGetCellTextEvent OnDropDownGetItemText;
  TDrawCellEvent OnDropDownDrawItem;
  TGetCellPropEvent OnDropDownGetItemProp;

protected:
  void CreateDropDownForm() override;
  void BeforeDropDown() override;
  void DoShowDropDown() override;
  void PlaceDropDownControl() override;
  void UpdateDropDownSize() override;
  void DoHideDropDown(bool Cancel) override;
  void DropDownControlKeyDown(Word& Key, TShiftState Shift) override;
  void DropDownControlKeyUp(Word& Key, TShiftState Shift) override;
  void DropDownControlKeyPress(Char& Key) override;
  void DropDownFormSizing() override;
  void MouseWheelDownAction() override;
  void MouseWheelUpAction() override;

  void Loaded() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void WMKeyDown(TWMKey& Message) override;
  // The same text written again also clears the modified flag.
  void WroteSameText(const String& Value) override;

  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void SelectNextPage();
  void SelectPreviousPage();
  // One character typed into the open list; the item found or -1.
  int LookupKey(Char Key);
  void SizeColumnsToDropDown();
  void GridSelectCell(TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void GridSelect(TObject* Sender);

private:
  friend class TAdvColGrid;
  // The list row of ItemIndex (the first data row when it has none).
  int ItemRow() const;

  bool FColumnSizing = false;
  TColor FHeaderColorTo = 0x808080;
  TColor FHeaderColor = 0xFFFFFF;
  TColor FLineColor = 0xF1EDEB;
  int FHeaderHeight = 25;
  TAdvColGrid* FAdvColGrid = nullptr;
  TColor FFixedLineColor = 0xD1BBA4;
  bool FMatchStart = true;
  bool FDropDownAutoWidth = true;
  bool FColumnSizeWithDropDown = true;
  TColor FSelectionTextColor = 0;
  int FDropDownRowHeight = 22;
};

}  // namespace AdvMultiColumnDropDown

using AdvMultiColumnDropDown::TAdvMultiColumnDropDown;
