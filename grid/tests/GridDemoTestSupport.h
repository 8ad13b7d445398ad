#pragma once
// Driving the grid demo's window in the tests: its menu items picked as the operator does.

#include <gtest/gtest.h>

#include "grid/demo/GridDemo.h"
#include "grid/edit/AdvGridEditors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"
#include "testing/TestSupport.h"

// Clicks the item Caption of the demo's menu Menu (the bar's caption, its '&' included) and
// lets the window catch up; a missing item fails the test.
inline void PickDemoItem(TGridDemoForm& Form, const String& Menu, const String& Caption) {
  TMenuItem* menu = Form.DemoMenu(Menu);
  for (int i = 0; i < menu->Count(); ++i)
    if (menu->Items(i)->Caption() == Caption) {
      menu->Items(i)->Click();
      ProcessPendingEvents();
      return;
    }
  ADD_FAILURE() << "no item " << StringToUTF8(Caption);
}

// Clicks the cell (display indexes) as the operator does.
inline void ClickCell(DEreDuzeroVaro* G, int ACol, int ARow) {
  const TRect cell = G->CellRect(ACol, ARow);
  SimulateClick(G, cell.Left + 5, cell.Top + 5);
  ProcessPendingEvents();
}

// Pastes Text onto the cell with Ctrl+V, its editor (if one opened on the click) closed first.
inline void PasteOnCell(DEreDuzeroVaro* G, int ACol, int ARow, const String& Text) {
  ClickCell(G, ACol, ARow);
  if (G->EditMode()) SimulateKeyStroke(G->SpinEdit()->Showing() ? static_cast<TWinControl*>(G->SpinEdit()) : G, VK_ESCAPE);
  Clipboard()->SetAsText(Text);
  SimulateKeyStroke(G, 'V', TShiftState{ssCtrl});
  ProcessPendingEvents();
}
