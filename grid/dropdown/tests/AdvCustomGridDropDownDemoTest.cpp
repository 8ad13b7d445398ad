// The drop-down demo's grid drop-downs: receivers looked up by name, channels narrowed down.

#include <gtest/gtest.h>

#include "grid/dropdown/AdvCustomGridDropDown.h"
#include "dropdowns/demo/DropDownsDemo.h"
#include "testing/TestSupport.h"

TEST(AdvCustomGridDropDownDemo, ReceiversAreLookedUpAndChannelsNarrowedDown) {
  TDropDownsDemoForm form(nullptr);
  form.Show();
  // Lets the form finish showing so the first drop-down holds its starting text before it is read.
  ProcessPendingEvents();
  TCustomAdvGridDropDown* lookup = form.GridLookup();
  EXPECT_EQ(lookup->Text(), u"RCV910X");
  lookup->SetFocus();
  ProcessPendingEvents();
  // F4 opens the pop-up grid; the key lookup below only works while it is dropped down.
  SimulateKeyStroke(lookup, VK_F4);
  ProcessPendingEvents();
  ASSERT_TRUE(lookup->DroppedDown());
  // Lower-case typing still finds the upper-case receiver "TRX410", so the lookup ignores case.
  for (Char c : String(u"trx4")) SimulateChar(lookup->GetGrid(), c);
  SimulateKeyDown(lookup->GetGrid(), VK_RETURN);
  // Enter closes the pop-up, so it is released on the edit, where the keyboard then is.
  SimulateKeyUp(lookup, VK_RETURN);
  ProcessPendingEvents();
  EXPECT_FALSE(lookup->DroppedDown());
  EXPECT_EQ(lookup->Text(), u"TRX410");
  EXPECT_EQ(form.Status()->Caption(), u"Grid: TRX410");

  TCustomAdvGridDropDown* narrow = form.GridNarrow();
  narrow->SetFocus();
  ProcessPendingEvents();
  SimulateKeyStroke(narrow, VK_F4);
  ProcessPendingEvents();
  ASSERT_TRUE(narrow->DroppedDown());
  // The frequencies show as written, and so do the receivers' channel counts.
  EXPECT_EQ(narrow->GetGrid()->DisplCells(1, 1), u"426.025");
  EXPECT_EQ(lookup->GetGrid()->DisplCells(2, 1), u"46");
  SimulateChar(narrow->GetGrid(), u'4');
  SimulateChar(narrow->GetGrid(), u'2');
  ProcessPendingEvents();
  // Channels 42 only.
  EXPECT_EQ(narrow->GetGrid()->RowCount(), 2);
  EXPECT_EQ(narrow->GetGrid()->Cells(0, 1), u"Channel 42");
  SimulateKeyDown(narrow->GetGrid(), VK_RETURN);
  SimulateKeyUp(narrow, VK_RETURN);
  ProcessPendingEvents();
  EXPECT_EQ(narrow->Text(), u"Channel 42");
  // Item numbers count from zero, so "Channel 42" is item 41.
  EXPECT_EQ(narrow->ItemIndex(), 41);
  auto bmp = RenderControl(&form);
  EXPECT_EQ(bmp->Width(), 940);
}
