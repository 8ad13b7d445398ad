// The command line's history: lines sent are kept in its list, shown below the line, and
// recalled with the arrow keys or a click, then sent again with Enter.
#include "app/tests/MainWindowFixture.h"

namespace {

TEST_F(MainWindowTest, CommandLineRecallsItsHistoryWithTheArrowKeysAndSendsTheRecalledLine) {
  StartConnected();
  ZIviDovevUvi* line = M()->CommandBox1;
  EXPECT_EQ(line->Style(), csSimple);
  EXPECT_EQ(line->Version(), u"1.4.0.0");
  line->SetFocus();
  // Each line waits for the receiver's reply to the one before.
  line->SetText(String());
  SimulateTyping(line, u"VE");
  SimulateKeyStroke(line, VK_RETURN);
  ASSERT_EQ(ReceivedLines(1).size(), 1u);
  ASSERT_TRUE(UntilMemo1Has(u"18\r\n"));
  line->SetText(String());
  SimulateTyping(line, u"RS");
  SimulateKeyStroke(line, VK_RETURN);
  ASSERT_EQ(ReceivedLines(2), (std::vector<std::string>{"VE", "RS"}));
  ASSERT_TRUE(UntilMemo1Has(u"90\r\n"));
  ASSERT_EQ(line->Items()->Count(), 2);

  // Up from a typed text goes to the newest entry, then to the one before; Down comes back.
  line->SetText(u"x");
  SimulateKeyStroke(line, VK_UP);
  EXPECT_EQ(line->Text(), u"RS");
  EXPECT_EQ(M()->LabeledEdit3->Text(), u"2");
  SimulateKeyStroke(line, VK_UP);
  EXPECT_EQ(line->Text(), u"VE");
  SimulateKeyStroke(line, VK_UP);
  EXPECT_EQ(line->Text(), u"VE");
  SimulateKeyStroke(line, VK_DOWN);
  EXPECT_EQ(line->Text(), u"RS");
  SimulateKeyStroke(line, VK_UP);

  // The recalled line is sent as it stands; it differs from the last one added, so the
  // history takes it again.
  SimulateKeyStroke(line, VK_RETURN);
  ASSERT_EQ(ReceivedLines(3).back(), "VE");
  ASSERT_TRUE(Until([&] { return Sim->Lines().size() == 3; }));
  ASSERT_EQ(line->Items()->Count(), 3);
  EXPECT_EQ(line->Items()->Strings(2), u"VE");

  // A recalled line can be edited before it is sent.
  SimulateKeyStroke(line, VK_UP);
  EXPECT_EQ(line->Text(), u"VE");
  SimulateKeyStroke(line, VK_END);
  SimulateTyping(line, u" ");
  SimulateKeyStroke(line, VK_RETURN);
  EXPECT_EQ(ReceivedLines(4).back(), "VE ");
}

// Typing the start of an earlier line offers it completed, the added part selected; a send
// (Enter, the button, F8) sends what was typed. The completion is taken only on purpose: by
// moving into it or by picking the line from the list. Leaving the line drops it.
TEST_F(MainWindowTest, ASendSendsTheTypedCommandAndAHistoryCompletionOnlyWhenTaken) {
  StartConnected();
  ZIviDovevUvi* line = M()->CommandBox1;
  line->SetFocus();
  size_t sent = 0;
  // Replaces the line's text as the operator does, then runs Steps; returns the line the
  // receiver got, once its reply has been decoded.
  auto send = [&](const String& Typed, const std::function<void()>& Steps) {
    SimulateKeyStroke(line, 'A', {ssCtrl});
    SimulateTyping(line, Typed);
    ProcessPendingEvents();
    Steps();
    ProcessPendingEvents();
    std::vector<std::string> got = ReceivedLines(++sent);
    EXPECT_TRUE(Until([&] { return M()->Link.RxCount == 0 && M()->Link.ParserState == 0 && M()->Link.CommandCount == 0; }));
    return got.size() == sent ? got.back() : std::string("<nothing sent>");
  };
  auto enter = [&] { SimulateKeyStroke(line, VK_RETURN); };
  ASSERT_EQ(send(u"VE", enter), "VE");
  ASSERT_EQ(send(u"MD 11/W", enter), "MD 11/W");

  // The completion is offered...
  SimulateKeyStroke(line, 'A', {ssCtrl});
  SimulateTyping(line, u"MD");
  EXPECT_EQ(line->Text(), u"MD 11/W");
  EXPECT_EQ(line->SelText(), u" 11/W");
  // ...but Enter alone sends the query typed, and the line shows what went out.
  SimulateKeyStroke(line, VK_RETURN);
  EXPECT_EQ(ReceivedLines(++sent).back(), "MD");
  EXPECT_EQ(line->Text(), u"MD");
  EXPECT_EQ(M()->LabeledEdit3->Text(), u"2");
  EXPECT_EQ(line->Items()->Strings(line->Items()->Count() - 1), u"MD");
  EXPECT_TRUE(Until([&] { return M()->Link.CommandCount == 0 && M()->Link.ParserState == 0; }));

  struct Case {
    const char* What;
    String Typed;
    std::function<void()> Steps;
    std::string Sent;
  };
  const Case cases[] = {
      {"one letter, Enter", u"V", enter, "V"},
      {"Shift+Enter", u"MD", [&] { SimulateKeyStroke(line, VK_RETURN, {ssShift}); }, "MD"},
      {"the send button", u"V", [&] { Click(M()->SpeedButton1); }, "V"},
      {"F8", u"V", [&] { SimulateKeyStroke(line, VK_F8); }, "V"},
      {"End moves into the completion",
       u"MD",
       [&] {
         SimulateKeyStroke(line, VK_END);
         enter();
       },
       "MD 11/W"},
      {"Right moves into the completion",
       u"V",
       [&] {
         SimulateKeyStroke(line, VK_RIGHT);
         enter();
       },
       "VE"},
      {"picked from the list with the keys",
       u"MD 1",
       [&] {
         SimulateKeyStroke(line, VK_UP);
         SimulateKeyStroke(line, VK_DOWN);
         EXPECT_EQ(line->Text(), u"MD 11/W");
         enter();
       },
       "MD 11/W"},
      {"left for the monitor, then the send button",
       u"MD",
       [&] {
         Click(M()->Memo1);
         EXPECT_EQ(line->Text(), u"MD");
         Click(M()->SpeedButton1);
         line->SetFocus();
       },
       "MD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(send(c.Typed, c.Steps), c.Sent);
    EXPECT_EQ(StringToUTF8(line->Text()), c.Sent);
  }
}

TEST_F(MainWindowTest, CommandLineShowsLikeTheSimpleComboBoxInItsPanelsColour) {
  Start();
  ZIviDovevUvi* line = M()->CommandBox1;
  EXPECT_TRUE(line->ParentColor());
  EXPECT_EQ(line->Color(), M()->Panel1->Color());
  EXPECT_EQ(line->ButtonWidth(), 18);
  EXPECT_EQ(line->LabelMargin(), 0);
  EXPECT_EQ(line->ComboLabel(), nullptr);
  EXPECT_EQ(line->Font()->Name(), u"ＭＳ ゴシック");
  EXPECT_EQ(line->Font()->Height(), -15);
  EXPECT_EQ(line->Text(), u"MD");
}

}  // namespace
