#pragma once
// Driving the grid demo's window in the tests: its menu items picked as the operator does.

#include <gtest/gtest.h>

#include "grid/demo/GridDemo.h"
#include "platform/rtl/SysUtils.h"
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
