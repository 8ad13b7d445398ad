// The hint windows of the string grid: the HTML hint window and the balloon tooltip.
#include <gtest/gtest.h>

#include "grid/paint/AdvGridHintWindow.h"
#include "platform/ui/BalloonTip.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MeasureCanvas.h"
#include "testing/TestSupport.h"

namespace {

// Checks the window style once the handle exists, then checks that a long hint anchored at the
// monitor's right edge is pulled back inside the monitor.
TEST(HTMLHintWindowTest, HasNoFrameAndStaysInsideTheMonitor) {
  THTMLHintWindow hint(nullptr);
  hint.HandleNeeded();
  // The hint window has no WS_BORDER, but its window class still asks for CS_DROPSHADOW.
  EXPECT_EQ(hint.WindowParams().Style & WS_BORDER, 0u);
  EXPECT_NE(hint.WindowParams().WindowClass.style & CS_DROPSHADOW, 0u);

  // The anchor rect starts 50 pixels before the right edge of the monitor at the origin, so thirty
  // bold words would run past that edge if left in place.
  TMonitor* m = Screen->MonitorFromPoint(TPoint(0, 0));
  ASSERT_NE(m, nullptr);
  TRect mr = m->BoundsRect();
  String text;
  for (int i = 0; i < 30; ++i) text += u"<b>word</b> ";
  hint.ActivateHint(TRect(mr.Right - 50, mr.Top + 10, mr.Right, mr.Top + 30), text);
  EXPECT_TRUE(hint.Visible());
  // The right edge lands 2 pixels inside the monitor bound, and the size is the measured text plus
  // 16 across and 4 down.
  EXPECT_EQ(hint.Left() + hint.Width(), mr.Right - 2);
  EXPECT_EQ(hint.Width(), hint.TextWidth() + 16);
  EXPECT_EQ(hint.Height(), hint.TextHeight() + 4);

  // With a 100 pixel limit and many short words, CalcHintRect must wrap: the rect starts at 0,
  // stays within 100 and is taller than one "gh" line.
  TRect calc = hint.CalcHintRect(100, u"a b c d e f g h i j k l m n o p", nullptr);
  EXPECT_EQ(calc.Left, 0);
  EXPECT_LE(calc.Width(), 100);
  EXPECT_GT(calc.Height(), TMeasureCanvas(hint.Canvas())->TextHeight(u"gh"));  // wrapped onto several lines
}

TEST(BalloonTipTest, WrapsAtItsWidthLimitAndShowsWithItsDelays) {
  TBalloonTip tip(nullptr);
  tip.SetTitle(u"Title");
  tip.SetTipIcon(btiWarning);
  tip.SetTipBkColor(TColor(0x00FFFF));
  String text;
  for (int i = 0; i < 60; ++i) text += u"word ";
  tip.SetTipText(text);
  // Sixty words must wrap at the 300 pixel limit plus 16, which gives more than three "gh" lines.
  TSize s = tip.TipSize();
  EXPECT_LE(s.cx, 300 + 16);
  EXPECT_GT(s.cy, 3 * TMeasureCanvas(tip.Canvas())->TextHeight(u"gh"));

  // With no initial delay the tip shows at once, and a 50 ms auto-hide must close it within the 3
  // second wait.
  tip.SetInitialDelay(0);
  tip.SetAutoHideDelay(50);
  tip.Popup(TPoint(200, 200));
  EXPECT_TRUE(tip.Visible());
  EXPECT_EQ(tip.Left(), 200 - 16);
  EXPECT_EQ(tip.Top(), 200);
  auto shot = RenderControl(&tip);
  // A pixel near the bottom middle of the rendered tip must have the background colour set above.
  EXPECT_EQ(PixelColor(*shot, tip.Width() / 2, tip.Height() - 4), TColor(0x00FFFF));
  EXPECT_TRUE(WaitUntil([&] { return !tip.Visible(); }, 3000));

  // With a 30 ms delay, Popup returns before the tip shows, and WaitUntil polls until it appears;
  // Hide closes it at once.
  tip.SetInitialDelay(30);
  tip.Popup(TPoint(10, 10));
  EXPECT_FALSE(tip.Visible());
  EXPECT_TRUE(WaitUntil([&] { return tip.Visible(); }, 3000));
  tip.Hide();
  EXPECT_FALSE(tip.Visible());
}

}  // namespace
