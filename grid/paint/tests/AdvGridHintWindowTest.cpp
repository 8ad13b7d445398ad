// The hint windows of the string grid: the HTML hint window and the balloon tooltip.
#include <gtest/gtest.h>

#include "grid/paint/AdvGridHintWindow.h"
#include "platform/ui/BalloonTip.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MeasureCanvas.h"
#include "testing/TestSupport.h"

namespace {

TEST(HTMLHintWindowTest, HasNoFrameAndStaysInsideTheMonitor) {
  THTMLHintWindow hint(nullptr);
  hint.HandleNeeded();
  EXPECT_EQ(hint.WindowParams().Style & WS_BORDER, 0u);
  EXPECT_NE(hint.WindowParams().WindowClass.style & CS_DROPSHADOW, 0u);

  TMonitor* m = Screen->MonitorFromPoint(TPoint(0, 0));
  ASSERT_NE(m, nullptr);
  TRect mr = m->BoundsRect();
  String text;
  for (int i = 0; i < 30; ++i) text += u"<b>word</b> ";
  hint.ActivateHint(TRect(mr.Right - 50, mr.Top + 10, mr.Right, mr.Top + 30), text);
  EXPECT_TRUE(hint.Visible());
  EXPECT_EQ(hint.Left() + hint.Width(), mr.Right - 2);
  EXPECT_EQ(hint.Width(), hint.TextWidth() + 16);
  EXPECT_EQ(hint.Height(), hint.TextHeight() + 4);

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
  TSize s = tip.TipSize();
  EXPECT_LE(s.cx, 300 + 16);
  EXPECT_GT(s.cy, 3 * TMeasureCanvas(tip.Canvas())->TextHeight(u"gh"));

  tip.SetInitialDelay(0);
  tip.SetAutoHideDelay(50);
  tip.Popup(TPoint(200, 200));
  EXPECT_TRUE(tip.Visible());
  EXPECT_EQ(tip.Left(), 200 - 16);
  EXPECT_EQ(tip.Top(), 200);
  auto shot = RenderControl(&tip);
  EXPECT_EQ(PixelColor(*shot, tip.Width() / 2, tip.Height() - 4), TColor(0x00FFFF));
  EXPECT_TRUE(WaitUntil([&] { return !tip.Visible(); }));

  tip.SetInitialDelay(30);
  tip.Popup(TPoint(10, 10));
  EXPECT_FALSE(tip.Visible());
  EXPECT_TRUE(WaitUntil([&] { return tip.Visible(); }));
  tip.Hide();
  EXPECT_FALSE(tip.Visible());
}

// Pixels of Bitmap inside Box that differ from Background.
int InkIn(TBitmap& Bitmap, const TRect& Box, TColor Background) {
  int ink = 0;
  for (int y = Box.Top; y < Box.Bottom; ++y)
    for (int x = Box.Left; x < Box.Right; ++x)
      if (PixelColor(Bitmap, x, y) != Background) ++ink;
  return ink;
}

// The shown balloon paints all of its text: as much ink as the text leaves when it is drawn on
// its own, wrapped at the balloon's width limit. (The demo's level text once lost its last
// words: the box was measured for one line and its text wrapped onto a second it had no room for.)
TEST(BalloonTipTest, PaintsItsWholeText) {
  const TColor bk = TColor(0xE0FFFF), fg = TColor(0x800000);
  String lng;
  for (int i = 0; i < 40; ++i) lng += u"level" + IntToStr(i) + u" ";
  for (const String& text : {String(u"Type the level in dBm as a whole number from -140 to 0."), lng}) {
    SCOPED_TRACE(StringToUTF8(text));
    TForm owner(nullptr);
    auto* tip = new TBalloonTip(&owner);
    tip->SetTipText(text);
    tip->SetTipBkColor(bk);
    tip->SetTipTextColor(fg);
    tip->SetInitialDelay(0);
    tip->SetAutoHideDelay(0);
    tip->Popup(TPoint(100, 100));
    ProcessPendingEvents();
    ASSERT_TRUE(tip->Visible());
    auto shot = ShownPixels(tip);
    // Inside the box's outline and below its stem.
    const int shown = InkIn(*shot, TRect(8, 14, shot->Width() - 8, shot->Height() - 2), bk);

    TBitmap alone;
    alone.SetWidth(tip->MaxTipWidth() + 20);
    alone.SetHeight(shot->Height() * 2);
    TCanvas* c = alone.Canvas();
    c->Brush()->SetColor(bk);
    c->FillRect(TRect(0, 0, alone.Width(), alone.Height()));
    c->Font()->Assign(tip->Font());
    c->Font()->SetColor(fg);
    c->Brush()->SetStyle(bsClear);
    RECT r = Rect(0, 0, tip->MaxTipWidth(), alone.Height());
    DrawText(c->Handle(), text.c_str(), -1, &r, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    const int whole = InkIn(alone, TRect(0, 0, alone.Width(), alone.Height()), bk);
    EXPECT_GT(whole, 0);
    EXPECT_EQ(shown, whole);
  }
}

}  // namespace
