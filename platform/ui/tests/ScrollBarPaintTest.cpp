// A scroll bar whose thumb moves (a new position, range or page) repaints only the thumb's old
// and new places, and nothing where the thumb stays: what the window then shows is the bar
// painted anew, for changes from code and from the user.

#include <gtest/gtest.h>

#include <QWidget>
#include <functional>
#include <string>

#include "platform/ui/Controls_p.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/tests/StdCtrlsTestSupport.h"

namespace {

TEST(ScrollBarPaint, MovedThumbShowsAsTheBarPaintedAnew) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 520);
  for (TScrollBarKind kind : {sbVertical, sbHorizontal}) {
    SCOPED_TRACE(kind == sbVertical ? "vertical" : "horizontal");
    auto* bar = new TScrollBar(&form);
    bar->SetParent(&form);
    bar->SetKind(kind);
    if (kind == sbVertical) bar->SetBounds(10, 10, 17, 480);
    else bar->SetBounds(40, 10, 240, 17);
    bar->SetParams(0, 0, 10000);
    bar->SetPageSize(40);
    bar->SetLargeChange(40);
    form.Show();
    ProcessPendingEvents();
    TPaintedArea painted;
    TControlHost::Widget(bar)->installEventFilter(&painted);
    const int length = kind == sbVertical ? bar->Height() : bar->Width();
    auto pageArea = [&](bool After) {  // a point of the page area before or after the thumb
      const int at = After ? length - 25 : 25;
      return kind == sbVertical ? std::pair{8, at} : std::pair{at, 8};
    };
    // Moves from code, and clicks (which press and hover parts of the bar: Qt repaints it).
    const struct {
      const char* what;
      std::function<void()> step;
      bool fromCode;
    } steps[] = {
        {"one step", [&] { bar->SetPosition(bar->Position() + 1); }, true},
        {"far down", [&] { bar->SetPosition(6000); }, true},
        {"to the end", [&] { bar->SetPosition(10000); }, true},
        {"page up by a click", [&] { SimulateClick(bar, pageArea(false).first, pageArea(false).second); }, false},
        {"the same steps again", [&] { bar->SetPageSize(40); }, true},
        {"to the start", [&] { bar->SetPosition(0); }, true},
        {"page down by a click", [&] { SimulateClick(bar, pageArea(true).first, pageArea(true).second); }, false},
        {"a longer range", [&] { bar->SetParams(bar->Position(), 0, 20000); }, true},
        {"a range within a page", [&] { bar->SetParams(0, 0, 30); }, false},
        {"a long range at its end", [&] { bar->SetParams(20000, 0, 20000); }, false},
        {"the range and the end one further", [&] { bar->SetParams(20001, 0, 20001); }, true},
    };
    for (const auto& [what, step, fromCode] : steps) {
      SCOPED_TRACE(what);
      painted.area = QRegion();
      step();
      ProcessPendingEvents();
      // A move from code painted only the thumb's places: well under half of the bar.
      if (fromCode) {
        EXPECT_LT(painted.Share(TControlHost::Widget(bar)->size()), 0.5);
      }
      // The thumb stayed where it was: nothing to paint.
      if (std::string(what) == "the range and the end one further") {
        EXPECT_TRUE(painted.area.isEmpty());
      }
      std::unique_ptr<TBitmap> shown = ShownPixels(bar);
      ASSERT_NE(shown, nullptr);
      std::unique_ptr<TBitmap> fresh = RenderControl(bar);
      EXPECT_EQ(Differences(*shown, *fresh), "") << "position " << bar->Position();
    }
    delete bar;
  }
}

}  // namespace
