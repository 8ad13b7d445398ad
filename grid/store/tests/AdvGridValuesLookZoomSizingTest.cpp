// Core properties of the string grid with their side effects.
#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "grid/paint/AdvGridHintWindow.h"

namespace {

struct PropsTest : ::testing::Test {
  TGridForm f;
  DEreDuzeroVaro& g = *f.grid;
};

// The mixer factor is clamped into 0..100, so 150 reads back as 100 and -5 as 0; turning
// SpreadSheet off still leaves the range selection, editing and smart clipboard settings on.
TEST_F(PropsTest, SettersClampStoreAndApply) {
  g.SetSelectionColorMixerFactor(150);
  EXPECT_EQ(g.SelectionColorMixerFactor(), 100);
  g.SetSelectionColorMixerFactor(-5);
  EXPECT_EQ(g.SelectionColorMixerFactor(), 0);
  const std::pair<TVAlignment, UINT> flags[] = {{vtaTop, 0}, {vtaCenter, 4}, {vtaBottom, 8}};
  // Each vertical alignment maps to its own flag value: top 0, center 4, bottom 8.
  for (auto [va, f] : flags) {
    g.SetVAlignment(va);
    EXPECT_EQ(g.VAlignFlags(), f);
  }
  g.SetSpreadSheet(false);
  EXPECT_TRUE(g.SelectionRectangle());
  EXPECT_TRUE(g.SelectionResizer());
  EXPECT_TRUE(g.Options().Contains(goRangeSelect));
  EXPECT_TRUE(g.Options().Contains(goEditing));
  EXPECT_TRUE(g.MouseActions()->RangeSelectAndEdit());
  EXPECT_TRUE(g.Navigation()->AllowSmartClipboard());
  g.SetShowSelection(false);
  EXPECT_FALSE(g.ShowSel());
  g.SetWordWrap(false);
  EXPECT_FALSE(g.WordWrap());
  EXPECT_FALSE(g.TBaseGrid::WordWrap());
}

// Zoom adds its step to a running level and shifts sizes by it; column 1, only 2 wide, stays 2.
TEST_F(PropsTest, ZoomStepsWithinTenAndKeepsTinySizes) {
  g.SetColCount(3);
  g.SetRowCount(3);
  g.SetColWidths(1, 2);
  int w0 = g.ColWidths(0), h0 = g.RowHeights(0);
  g.Zoom(-2);
  EXPECT_EQ(g.ColWidths(1), 2);
  EXPECT_EQ(g.ColWidths(0), w0 - 2);
  EXPECT_EQ(g.RowHeights(0), h0 - 2);
  g.Zoom(10);  // -2 + 10 = 8
  EXPECT_EQ(g.ColWidths(0), w0 + 8);
  // The level is 8, and 8 + 3 = 11 would pass the limit of 10, so this step is ignored and widths
  // stay at w0 + 8.
  g.Zoom(3);  // beyond 10: nothing
  EXPECT_EQ(g.ColWidths(0), w0 + 8);
}

TEST_F(PropsTest, HTMLHintsSwitchTheApplicationsHintWindow) {
  g.SetUseHTMLHints(true);
  EXPECT_TRUE(g.UseHTMLHints());
  g.SetHint(u"<b>bold</b> hint");
  g.SetShowHint(true);
  SimulateActivate(&f.form);
  SimulateMouseMove(&g, 20, 20);
  // The hint shows only after the mouse rests, so the test waits for the application's hint window
  // to become visible.
  ASSERT_TRUE(
      WaitUntil([] { return ApplicationHintWindow() != nullptr && ApplicationHintWindow()->Visible(); }));
  EXPECT_EQ(ApplicationHintWindow()->ClassName(), u"THTMLHintWindow");
  Application->CancelHint();
  // The hint window belongs to the application, so the HTML setting is switched off again.
  g.SetUseHTMLHints(false);
}

TEST_F(PropsTest, TaggedCellHintsShowInTheGridsOwnHintWindowWithUseInternalHintClass) {
  // (the cell's text, UseInternalHintClass, the class of the window the hint shows in)
  struct TCase {
    String Text;
    bool Internal;
    String Window;
  } cases[] = {{u"<b>bold</b> text", true, u"THTMLHintWindow"},
               {u"<b>bold</b> text", false, u"THintWindow"},
               {u"plain text", true, u"THintWindow"}};
  g.SetHintShowCells(true);
  g.SetHTMLHint(true);
  g.SetShowHint(true);
  SimulateActivate(&f.form);
  for (const TCase& k : cases) {
    g.SetUseInternalHintClass(k.Internal);
    g.SetCells(1, 1, k.Text);
    const TRect r = g.CellRect(1, 1);
    SimulateMouseMove(&g, r.Left + 5, r.Top + 5);
    ASSERT_TRUE(
        WaitUntil([] { return ApplicationHintWindow() != nullptr && ApplicationHintWindow()->Visible(); }));
    EXPECT_EQ(ApplicationHintWindow()->ClassName(), k.Window) << StringToUTF8(k.Text) << ", internal " << k.Internal;
    EXPECT_EQ(ApplicationHintWindow()->Caption(), k.Text);
    Application->CancelHint();
    // Moving the mouse off the cell ends this hint, so the next case's move over the cell shows a
    // fresh one.
    SimulateMouseMove(&f.form, 550, 350);
  }
}

}  // namespace
