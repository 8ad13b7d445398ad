// The drop-down button of the string grid's fixed cells: whether a column shows it, and the
// press that pops its menu up under the button.
#include "grid/AdvGrid.h"
#include "grid/input/AdvGridMouseState_p.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Menus.h"

namespace {
// The button takes the cell's right 16 pixels.
constexpr int DropDownWidth = 16;
}  // namespace

bool DEreDuzeroVaro::CanShowFixedDropDown(int ACol) {
  bool canShow = true;
  if (OnCanShowFixedDropDown) OnCanShowFixedDropDown(this, ACol, canShow);
  return canShow;
}

bool DEreDuzeroVaro::PressFixedDropDown(TDisplCol ACol, TDisplRow ARow, int X) {
  const int c = ACol.Value(), r = ARow.Value();  // for the mouse's int cells, the menu's tag and the events
  if (c < 0 || r < 0 || !FControlLook->FixedDropDownButton() || !IsHoverFixedCell(c, r)) return false;
  const TRect cell = CellRect(c, r);
  // With column sizing the last 2 pixels belong to the border.
  const int right = Options().Contains(goColSizing) ? cell.Right - 2 : cell.Right;
  if (X <= cell.Right - DropDownWidth || X >= right) return false;
  // A column that does not show the button has none to press.
  if (!CanShowFixedDropDown(RealColIndex(ACol).Value())) return false;
  MouseState().FDropDownDown = true;
  bool keep = false;
  // Without a menu or handler the press goes on as a press on the cell.
  if (FFixedDropDownMenu == nullptr && !OnFixedDropDownClick) return false;
  FNoMouseLeave = true;
  TPopupMenu* menu = FFixedDropDownMenu;
  if (menu != nullptr) menu->SetTag(c);
  if (OnFixedDropDownClick) OnFixedDropDownClick(this, c, r, menu, keep);
  if (menu != nullptr) {
    MouseState().FMouseDownMove = false;
    FHoverFixedCell = TPoint(c, r);
    RepaintCell(c, r);
    const TPoint at = ClientToScreen(TPoint(cell.Right - DropDownWidth, cell.Bottom));
    {
      // The cell is highlighted while the menu is up, and no more once it closed.
      TScopeGuard closed([&] {
        FHoverFixedCell = TPoint(-1, -1);
        RepaintCell(c, r);
      });
      menu->Popup(at.X, at.Y);
    }
  }
  FNoMouseLeave = keep;
  return true;
}
