// A shown memo as lines come in: what its window shows is the memo painted anew, whatever came
// in and wherever the view stood, while a few lines at the end repaint only themselves and the
// lines below them (the lines above keep their pixels and move), and the bar repaints nothing
// while its thumb stays.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <functional>

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Controls_p.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/tests/StdCtrlsTestSupport.h"

namespace {

String Numbered(int n) { return u"< - " + IntToStr(n) + u" dBmです >\r\n"; }

// A monitor's memo with its vertical bar on a form.
void PlaceMonitor(TForm& Form, TMemo& Memo) {
  Form.SetBounds(0, 0, 420, 340);
  Memo.SetParent(&Form);
  Memo.SetBounds(10, 10, 380, 280);
  Memo.SetScrollBars(ssVertical);
}

TEST(MemoPaint, LinesComingInShowAsTheMemoPaintedAnew) {
  // A steady caret, so that both pictures have it.
  const int flash = QApplication::cursorFlashTime();
  QApplication::setCursorFlashTime(0);
  TScopeGuard restore([flash] { QApplication::setCursorFlashTime(flash); });
  TForm form(nullptr);
  TMemo memo(nullptr);
  PlaceMonitor(form, memo);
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

// The lines an update puts in keep their shaped glyphs for the paints that draw them: only the
// last hundred or so, however many come in, and whatever edits move or remove them.
TEST(MemoPaint, OnlyTheLastLinesKeepTheirGlyphs) {
  TForm form(nullptr);
  TMemo memo(nullptr);
  PlaceMonitor(form, memo);
  memo.SetText(u"A monitor\r\n");
  memo.SetSelStart(int(memo.Text().size()));
  form.Show();
  ProcessPendingEvents();
  auto* native = qobject_cast<QPlainTextEdit*>(TControlHost::Widget(&memo));
  ASSERT_NE(native, nullptr);
  // Lines whose layout keeps its glyphs, and how many of them are among the last Last lines.
  auto kept = [&](int Last) {
    int all = 0, last = 0;
    const int from = native->document()->blockCount() - Last;
    for (QTextBlock b = native->document()->firstBlock(); b.isValid(); b = b.next())
      if (b.layout()->cacheEnabled()) ++all, last += b.blockNumber() >= from;
    return std::make_pair(all, last);
  };
  int next = 0;
  auto burst = [&](int Lines) {
    for (int i = 0; i < Lines; ++i) {
      memo.SetSelText(Numbered(next++));
      Application->ProcessMessages();
    }
    ProcessPendingEvents();
  };
  const struct {
    const char* what;
    std::function<void()> step;
  } steps[] = {
      {"three lines", [&] { burst(3); }},
      {"lines by the thousand", [&] {
         for (int i = 0; i < 300; ++i) burst(3);
       }},
      {"the first lines taken away", [&] {
         for (int i = 0; i < 5; ++i) memo.Lines()->Delete(0);
         burst(3);
       }},
      {"most of the last lines taken away", [&] {
         const int end = int(memo.Text().size());
         memo.SetSelStart(end - 60 * int(Numbered(next).size()));
         memo.SetSelLength(end);
         memo.SetSelText(u"");
         burst(3);
       }},
      {"a line put in among them", [&] {
         memo.Lines()->Insert(memo.Lines()->Count() - 2, u"inserted");
         burst(3);
       }},
      {"a page at once, more lines than are kept", [&] {
         String page;
         for (int i = 0; i < 400; ++i) page += Numbered(next++);
         memo.SetSelText(page);
         ProcessPendingEvents();
         burst(3);
       }},
  };
  for (const auto& [what, step] : steps) {
    SCOPED_TRACE(what);
    step();
    const auto [all, last] = kept(3);
    EXPECT_LE(all, 128);
    EXPECT_EQ(last, 3);  // the lines just put in keep theirs
    std::unique_ptr<TBitmap> shown = ShownPixels(&memo);
    ASSERT_NE(shown, nullptr);
    std::unique_ptr<TBitmap> fresh = RenderControl(&memo);
    EXPECT_EQ(Differences(*shown, *fresh), "") << memo.Lines()->Count() << " lines";
  }
  EXPECT_EQ(native->toPlainText().replace(u'\n', QStringLiteral("\r\n")).toStdU16String(), memo.Text());
}

}  // namespace
