// The port connection and the receiver commands, driven through the real main window
// against the software receiver: the lines that reach the receiver and the monitor texts.
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "MainWindowFixture.h"
#include "SettingsFiles.h"
#include "testing/CommFake.h"
#include "testing/PtyPair.h"

TEST_F(MainWindowTest, OpeningThePortShowsTheConnectionAndAsksForTheIds) {
  Start();
  AcknowledgeNotice();
  ChooseModel(0);
  EXPECT_EQ(M()->Caption(), u"Error !!");  // FormCaption of the settings: its default
  OpenPort();
  EXPECT_EQ(Sim->Lines(), std::vector<std::string>{"ID ALL /R"});
  ASSERT_TRUE(UntilMemo1Has(u"*No ID\r\n"));
  EXPECT_EQ(M()->Memo1->Text(), u"ID ALL /R\r\n*No ID\r\n");
  EXPECT_EQ(M()->Memo2->Text(), u"ID ALL /R\r\n");
  EXPECT_EQ(M()->StatusBar1->Panels()->Items(0)->Text(),
            u"Port: " + UTF8ToString(Sim->Path().substr(5)) + u" / Rate: 19200 bps");  // "pts/N"
  EXPECT_TRUE(M()->AbLED1->Checked());
  EXPECT_EQ(M()->VrDemoButton3->Cursor(), 1);
  EXPECT_TRUE(M()->PageControl1->Visible());
  EXPECT_EQ(M()->PageControl1->ActivePage(), M()->TabSheet4);
  EXPECT_TRUE(M()->TabSheet1->TabVisible());
  EXPECT_FALSE(M()->ComboBox5->Enabled());
  EXPECT_TRUE(M()->SpeedButton1->Enabled());
  EXPECT_TRUE(M()->AbColBitBtn15->Enabled());
  EXPECT_TRUE(M()->DSRWatch);
  EXPECT_EQ(M()->LabeledEdit3->Text(), u"2");  // "MD"
}

TEST_F(MainWindowTest, EachCommandButtonQueuesItsLineAndTheReplyIsShown) {
  StartConnected();
  Sim->Ids = {1200000};
  struct Case {
    const char* Name;
    TTabSheet* TMainForm::*Page;
    TVrDemoButton* TMainForm::*Button;
    std::function<void(TMainForm*)> Prepare;
    std::string Line;
    String Shown;  // the decoded line that follows the reply's echo ("" for none)
  };
  auto none = [](TMainForm*) {};
  const Case cases[] = {
      {"mode query", &TMainForm::TabSheet15, &TMainForm::VrDemoButton5, none, "MD", u"< トグル モードです >\r\n"},
      {"mode set", &TMainForm::TabSheet15, &TMainForm::VrDemoButton12,
       [](TMainForm* m) {
         m->ComboBox6->SetItemIndex(3);
         m->RadioGroup1->SetItemIndex(1);
       },
       "MD 11/W", u""},
      {"mode set, unknown text", &TMainForm::TabSheet15, &TMainForm::VrDemoButton12,
       [](TMainForm* m) {
         m->ComboBox6->SetText(u"ﾄｸﾞﾙ");
         m->RadioGroup1->SetItemIndex(0);
       },
       "MD ", u""},
      {"channel query", &TMainForm::TabSheet15, &TMainForm::VrDemoButton4, none, "CH", u"< 3 チャンネルです >\r\n"},
      {"channel set", &TMainForm::TabSheet15, &TMainForm::VrDemoButton13,
       [](TMainForm* m) {
         m->ComboBox7->SetItemIndex(2);
         m->RadioGroup2->SetItemIndex(0);
       },
       "CH 10", u""},
      {"channel query 2", &TMainForm::TabSheet15, &TMainForm::VrDemoButton14, none, "CH", u"< 6 チャンネルです >\r\n"},
      {"signal strength", &TMainForm::TabSheet15, &TMainForm::VrDemoButton46, none, "RS", u"< - 90 dBmです >\r\n"},
      {"firmware", &TMainForm::TabSheet15, &TMainForm::VrDemoButton11, none, "VE", u"18\r\n"},
      {"all ids", &TMainForm::TabSheet15, &TMainForm::VrDemoButton47, none, "ID ALL /R", u"151424 ch\r\n"},
      {"register id", &TMainForm::TabSheet3, &TMainForm::VrDemoButton6, none, "ID 1200000/W",
       u"< 001 番地に登録しました >\r\n"},
      {"delete id", &TMainForm::TabSheet3, &TMainForm::VrDemoButton9, none, "ID 1200000/D", u""},
      {"delete address", &TMainForm::TabSheet3, &TMainForm::VrDemoButton7,
       [](TMainForm* m) { m->ComboBox1->SetText(u"0"); }, "ID 0/E", u""},
      {"all ids again", &TMainForm::TabSheet3, &TMainForm::VrDemoButton10, none, "ID ALL /R", u""},
      {"erase all", &TMainForm::TabSheet3, &TMainForm::VrDemoButton8, none, "ID ALL /E", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Prepare(M());
    M()->PageControl5->SetActivePage(M()->*c.Page);
    M()->Memo1->Clear();
    Sim->ClearLines();
    Click(M()->*c.Button);
    ASSERT_EQ(ReceivedLines(1), std::vector<std::string>{c.Line});
    // The reply's echo has come in and the machine is back at rest.
    ASSERT_TRUE(Until([&] {
      String t = M()->Memo1->Text();
      return t.size() > c.Line.size() + 4 && t.substr(t.size() - 2) == u"\r\n" && M()->Link.RxCount == 0 &&
             M()->Link.ParserState == 0;
    }));
    String text = M()->Memo1->Text();
    EXPECT_EQ(text.substr(0, c.Line.size() + 2), UTF8ToString(c.Line) + u"\r\n");
    if (!c.Shown.empty()) {
      ASSERT_TRUE(UntilMemo1Has(c.Shown));
      EXPECT_EQ(M()->Memo1->Text().substr(M()->Memo1->Text().size() - c.Shown.size()), c.Shown);
    } else {
      // Nothing follows the reply's echo: the whole monitor is the line and one reply frame.
      String t = M()->Memo1->Text();
      String reply = t.substr(c.Line.size() + 2);
      EXPECT_EQ(reply.rfind(u"*", 0), 0u) << StringToUTF8(t);
      EXPECT_EQ(reply.find(u"\r\n"), reply.size() - 2) << StringToUTF8(t);
    }
  }
  EXPECT_TRUE(Modals->Texts.empty());
}

TEST_F(MainWindowTest, CommandLineSendsWhatIsTypedAndKeepsEachNewTextOnceInItsHistory) {
  StartConnected();
  TComboBox* line = M()->CommandBox1;
  line->SetFocus();
  line->SetText(String());
  SimulateTyping(line, u"VE");
  ProcessPendingEvents();
  EXPECT_EQ(M()->LabeledEdit3->Text(), u"2");
  SimulateKeyStroke(line, VK_RETURN);
  ASSERT_EQ(ReceivedLines(1).size(), 1u);
  ASSERT_TRUE(UntilMemo1Has(u"18\r\n"));
  SimulateKeyStroke(line, VK_RETURN, {ssShift});
  ASSERT_EQ(ReceivedLines(2), (std::vector<std::string>{"VE", "VE"}));
  EXPECT_EQ(line->Items()->Count(), 1);
  EXPECT_EQ(line->Items()->Strings(0), u"VE");

  // The send button sends an empty line as CR LF alone; the clear button empties the line.
  Click(M()->SpeedButton7);
  EXPECT_EQ(line->Text(), u"");
  Click(M()->SpeedButton1);
  ASSERT_EQ(ReceivedLines(3).back(), "");
  EXPECT_EQ(line->Items()->Count(), 2);

  // A double click on the typed text empties the line too.
  M()->Show();
  ProcessPendingEvents();
  SimulateTyping(line, u"ID ALL /R");
  SimulateDblClick(line, 20, 8);
  EXPECT_EQ(line->Text(), u"");
  EXPECT_EQ(line->Items()->Count(), 2);
}

TEST_F(MainWindowTest, HexModeShowsSentAndReceivedCharactersAsCodes) {
  StartConnected();
  M()->RadioGroup3->SetItemIndex(1);
  M()->Memo1->Clear();
  M()->Memo2->Clear();
  Click(M()->VrDemoButton46);
  ASSERT_TRUE(UntilMemo1Has(u"dBmです >\r\n"));
  EXPECT_EQ(M()->Memo1->Text(), u"52530D0A\r\n2A35410D0A< - 90 dBmです >\r\n");
  EXPECT_EQ(M()->Memo2->Text(), u"RS\r\n");
}

TEST_F(MainWindowTest, SplitAndMalformedRepliesAreDecodedOrDroppedAndTheLinkGoesOn) {
  StartConnected();
  Sim->SplitReplies = true;
  Click(M()->VrDemoButton4);
  ASSERT_TRUE(UntilMemo1Has(u"< 3 チャンネルです >\r\n"));
  Sim->SplitReplies = false;
  Sim->Override = [](const std::string& l) { return l == "VE" ? std::string("*0G2\r\n") : std::string(); };
  M()->Memo1->Clear();
  Click(M()->VrDemoButton11);
  ASSERT_TRUE(UntilMemo1Has(u"*0G2\r\n"));
  ASSERT_TRUE(Until([&] { return M()->Link.RxCount == 0; }));
  Click(M()->VrDemoButton46);
  ASSERT_TRUE(UntilMemo1Has(u"< - 90 dBmです >\r\n"));
  EXPECT_EQ(M()->Memo1->Text().find(u"番地"), String::npos);
}

TEST_F(MainWindowTest, ClosingThePortRestoresTheModelChoiceAndReopeningStartsAfresh) {
  StartConnected();
  Click(M()->VrDemoButton3);
  EXPECT_FALSE(M()->ComPort1->Connected());
  EXPECT_FALSE(M()->AbLED1->Checked());
  EXPECT_EQ(M()->VrDemoButton3->Cursor(), 4);
  EXPECT_FALSE(M()->PageControl1->Visible());
  EXPECT_TRUE(M()->ComboBox5->Enabled());
  EXPECT_EQ(M()->ComboBox5->ItemIndex(), 0);
  EXPECT_EQ(M()->StatusBar1->Panels()->Items(0)->Text(), u"");
  EXPECT_FALSE(M()->SpeedButton1->Enabled());
  EXPECT_FALSE(M()->DSRWatch);

  Click(M()->VrDemoButton3);
  ASSERT_TRUE(M()->ComPort1->Connected());
  ASSERT_EQ(ReceivedLines(1), std::vector<std::string>{"ID ALL /R"});
}

// The message keeps its first line and says why on the next: the device path and the system's
// reason, and for a device the user may not open, the group that may.
TEST_F(MainWindowTest, PortThatCannotBeOpenedIsReportedWithItsCauseAndStaysClosed) {
  const String first = u"COMﾎﾟｰﾄを開く事が出来ません。ﾊﾟﾗﾒｰﾀをﾁｪｯｸして下さい。\r\n";
  Start();
  AcknowledgeNotice();
  ChooseModel(0);

  // Missing: an unplugged adapter.
  const std::string missing = Dir.File("no-such-port");
  // Busy: another program holds the device.
  Pty held;
  int holder = ::open(held.path.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  // Not permitted: a device of a group the user is not in.
  const std::string forbidden = Dir.File("ttyForbidden");
  Dir.Write("ttyForbidden", "");
  const group* dialout = ::getgrnam("dialout");
  const gid_t gid = dialout ? dialout->gr_gid : 20;
  const std::string groupName = dialout ? "dialout" : (::getgrgid(20) ? ::getgrgid(20)->gr_name : "");
  ASSERT_EQ(::chown(forbidden.c_str(), 1, gid), 0);
  ASSERT_EQ(::chmod(forbidden.c_str(), 0660), 0);

  struct Case {
    std::string Port, Second;
  } cases[] = {
      {missing, missing + ": " + StringToUTF8(SysErrorMessage(ENOENT))},
      {held.path, held.path + ": " + StringToUTF8(SysErrorMessage(EBUSY))},
      {forbidden, forbidden + ": " + StringToUTF8(SysErrorMessage(EACCES)) + "\r\nMembers of the group \"" +
                      groupName + "\" may open it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Port);
    Modals->Texts.clear();
    M()->ComPort1->SetPort(UTF8ToString(c.Port));
    {
      FilePermissionsApply asAUser;
      Click(M()->VrDemoButton3);
    }
    ASSERT_TRUE(Until([&] { return !Modals->Texts.empty(); }));
    EXPECT_EQ(Modals->Texts, std::vector<String>{first + UTF8ToString(c.Second)});
    EXPECT_FALSE(M()->ComPort1->Connected());
    EXPECT_FALSE(M()->AbLED1->Checked());
    EXPECT_FALSE(M()->PageControl1->Visible());
    EXPECT_TRUE(M()->ComboBox5->Enabled());
  }
  ::close(holder);
}

TEST_F(MainWindowTest, AfterTheDeviceVanishedThePortButtonClosesAndALaterOpenWorks) {
  StartConnected();
  Sim.reset();  // the far end of the pty closes: the device is gone
  ProcessPendingEvents();
  Click(M()->VrDemoButton3);
  EXPECT_FALSE(M()->ComPort1->Connected());
  EXPECT_FALSE(M()->AbLED1->Checked());
  EXPECT_FALSE(M()->PageControl1->Visible());
  EXPECT_TRUE(M()->ComboBox5->Enabled());
  EXPECT_EQ(std::count(Modals->Texts.begin(), Modals->Texts.end(),
                       u"     ｱﾌﾟﾘｹｰｼｮﾝｴﾗｰが発生しました。ﾘｽﾀｰﾄﾎﾞﾀﾝを押してください。"),
            0);

  // The device is back (here: another pty); the port opens and the receiver is asked again.
  Sim = std::make_unique<ReceiverSim>();
  OpenPort();
  EXPECT_EQ(ReceivedLines(1), std::vector<std::string>{"ID ALL /R"});
  EXPECT_TRUE(M()->AbLED1->Checked());
}

// The first status bar panel holds the rate whole: a link shows as the device it points at, a
// long device name is shortened in its middle, and the hint gives the whole path.
TEST_F(MainWindowTest, ALongPortPathShowsShortSoTheRateFitsAndTheHintHasItWhole) {
  const std::string link = Dir.File("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
  ASSERT_EQ(::symlink(Sim->Path().c_str(), link.c_str()), 0);
  // A device under a long name of its own (a pty is reached only through its own folder).
  const String node = u"/dev/receiver-on-a-usb-adapter-with-a-very-long-stable-name-port0";
  TFakeCommDevice device(node);
  Start();
  AcknowledgeNotice();
  ChooseModel(0);
  TStatusPanel* panel = M()->StatusBar1->Panels()->Items(0);
  const String rate = u" / Rate: 19200 bps";

  M()->ComPort1->SetPort(UTF8ToString(link));
  Click(M()->VrDemoButton3);
  ASSERT_TRUE(M()->ComPort1->Connected());
  EXPECT_EQ(panel->Text(), u"Port: " + UTF8ToString(Sim->Path().substr(5)) + rate);  // "pts/N"
  EXPECT_EQ(M()->StatusBar1->Hint(), u"Port: " + UTF8ToString(link) + rate);
  Click(M()->VrDemoButton3);
  ASSERT_FALSE(M()->ComPort1->Connected());
  EXPECT_EQ(M()->StatusBar1->Hint(), u"");

  M()->ComPort1->SetPort(node);
  Click(M()->VrDemoButton3);
  ASSERT_TRUE(M()->ComPort1->Connected()) << (Modals->Texts.empty() ? "" : StringToUTF8(Modals->Texts.back()));
  const String shown = panel->Text();
  EXPECT_EQ(shown.rfind(u"Port: rece", 0), 0u) << StringToUTF8(shown);
  EXPECT_NE(shown.find(u"..."), String::npos) << StringToUTF8(shown);
  EXPECT_EQ(shown.substr(shown.size() - rate.size() - 2), u"t0" + rate) << StringToUTF8(shown);
  TBitmap measure(1, 1);
  measure.Canvas()->Font()->Assign(M()->StatusBar1->Font());
  EXPECT_LE(measure.Canvas()->TextWidth(shown), M()->StatusBar1->PanelRect(0).Width() - 4) << StringToUTF8(shown);
  EXPECT_EQ(M()->StatusBar1->Hint(), u"Port: " + node + rate);
}

TEST_F(MainWindowTest, ChangingTheOutputModeOrTheAddressChecksNoChannels) {
  StartConnected();
  // Channel boxes of the air monitor left in an order a scan would refuse.
  M()->ComboBox2->SetText(u"9");
  M()->ComboBox3->SetText(u"x");
  M()->Show();
  ProcessPendingEvents();
  M()->ComboBox6->SetFocus();
  SimulateKeyStroke(M()->ComboBox6, VK_DOWN);
  ProcessPendingEvents();
  ASSERT_EQ(M()->ComboBox6->Text(), u"トグル");
  M()->PageControl5->SetActivePage(M()->TabSheet3);  // the ID page
  ProcessPendingEvents();
  M()->ComboBox1->SetFocus();
  SimulateKeyStroke(M()->ComboBox1, VK_DOWN);
  ProcessPendingEvents();
  EXPECT_EQ(M()->ComboBox1->Text(), u"1");
  EXPECT_TRUE(Modals->Texts.empty()) << StringToUTF8(Modals->Texts.front());
  M()->PageControl5->SetActivePage(M()->TabSheet15);
  ProcessPendingEvents();
  Click(M()->VrDemoButton12);
  EXPECT_EQ(ReceivedLines(1), std::vector<std::string>{"MD 01"});
}
