// A shown memo as lines come in: what its window shows is the memo painted anew, whatever came
// in and wherever the view stood, while a few lines at the end repaint only themselves and the
// lines below them (the lines above keep their pixels and move), and the bar repaints nothing
// while its thumb stays.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <functional>

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Controls_p.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/tests/StdCtrlsTestSupport.h"

namespace {

String Numbered(int n) { return u"< - " + IntToStr(n) + u" dBmです >\r\n"; }

TEST(MemoPaint, LinesComingInShowAsTheMemoPaintedAnew) {
  // A steady caret, so that both pictures have it.
  const int flash = QApplication::cursorFlashTime();
  QApplication::setCursorFlashTime(0);
  TScopeGuard restore([flash] { QApplication::setCursorFlashTime(flash); });
  TForm form(nullptr);
  form.SetBounds(0, 0, 420, 340);
  TMemo memo(nullptr);
  memo.SetParent(&form);
  memo.SetBounds(10, 10, 380, 280);
  memo.SetScrollBars(ssVertical);
  memo.SetHideSelection(false);
  form.Show();
  memo.SetFocus();
  ProcessPendingEvents();
  auto* native = qobject_cast<QPlainTextEdit*>(TControlHost::Widget(&memo));
  ASSERT_NE(native, nullptr);
  TPaintedArea view, bar;
  native->viewport()->installEventFilter(&view);
  native->verticalScrollBar()->installEventFilter(&bar);
  int next = 0;
  // Lines at the caret as a monitor takes them, each followed by a turn of the loop.
  auto burst = [&](int Lines) {
    for (int i = 0; i < Lines; ++i) {
      memo.SetSelText(Numbered(next++));
      Application->ProcessMessages();
    }
  };
  enum TPaint { Any, FewLines, FewLinesNoBar };
  const struct {
    const char* what;
    std::function<void()> step;
    TPaint paint;
  } steps[] = {
      {"a line at the top", [&] { burst(1); }, FewLines},
      {"three lines at the top", [&] { burst(3); }, FewLines},
      {"lines enough to scroll", [&] { burst(40); }, Any},
      {"three lines, scrolled", [&] { burst(3); }, FewLines},
      {"fifty lines", [&] { burst(50); }, Any},
      {"lines enough for the smallest thumb", [&] { burst(300); }, Any},
      {"one line, the thumb staying", [&] { burst(1); }, FewLinesNoBar},
      {"three lines, the thumb staying", [&] { burst(3); }, FewLinesNoBar},
      {"a selection in view", [&] {
         memo.SetSelStart(int(memo.Text().rfind(u"< - ", memo.Text().size() - 60)) + 4);  // lines above the end
         memo.SetSelLength(20);
       }, Any},
      {"lines in place of the selection", [&] { burst(2); }, Any},
      {"a line in the middle of the view", [&] { memo.Lines()->Insert(memo.Lines()->Count() - 6, u"inserted"); }, Any},
      {"the first line taken away", [&] { memo.Lines()->Delete(0); }, Any},
      {"back to the end", [&] { memo.SetSelStart(int(memo.Text().size())); }, Any},
      {"a smaller memo", [&] { memo.SetBounds(10, 10, 300, 197); }, Any},
      {"a line in the smaller memo, which scrolls to it", [&] { burst(1); }, Any},
      {"three lines in the smaller memo", [&] { burst(3); }, FewLines},
      {"wrapped long lines", [&] {
         memo.SetWordWrap(true);
         memo.SetScrollBars(ssVertical);
         for (int i = 0; i < 3; ++i) {
           memo.SetSelText(String(90, u'w') + Numbered(next++));
           Application->ProcessMessages();
         }
       }, Any},
      {"three wrapped lines", [&] {
         for (int i = 0; i < 3; ++i) {
           memo.SetSelText(String(90, u'w') + Numbered(next++));
           Application->ProcessMessages();
         }
       }, Any},
  };
  for (const auto& [what, step, paint] : steps) {
    SCOPED_TRACE(what);
    view.area = bar.area = QRegion();
    step();
    ProcessPendingEvents();
    if (paint != Any) {
      EXPECT_LT(view.Share(native->viewport()->size()), 0.5);
      EXPECT_LT(bar.Share(native->verticalScrollBar()->size()), 0.5);
    }
    if (paint == FewLinesNoBar) {
      EXPECT_TRUE(bar.area.isEmpty());
    }
    std::unique_ptr<TBitmap> shown = ShownPixels(&memo);
    ASSERT_NE(shown, nullptr);
    std::unique_ptr<TBitmap> fresh = RenderControl(&memo);
    EXPECT_EQ(Differences(*shown, *fresh), "") << memo.Lines()->Count() << " lines";
  }
  EXPECT_EQ(native->toPlainText().replace(u'\n', QStringLiteral("\r\n")).toStdU16String(), memo.Text());
}

}  // namespace
