// The air monitor's measurements against the software receiver: the frequency scan (lines on
// the wire, bars once per sweep, held levels, peaks), the time-domain sampling (one shot and
// repeat, silent points), the channel checks, and what stops a measurement.
#include <algorithm>

#include "AirMonitorFixture.h"

namespace {

std::vector<std::string> ScanLines(std::initializer_list<const char*> Channels) {
  std::vector<std::string> out;
  for (const char* ch : Channels) {
    out.push_back(std::string("CH ") + ch);
    out.push_back("RS");
  }
  return out;
}

}  // namespace

TEST_F(AirMonitorTest, ScanOfThreeChannelsRedrawsTheBarsOncePerSweepAndHoldsASilentSlot) {
  OpenAirMonitor();
  Sim->ChannelLevels = {{3, -95}, {4, -60}, {5, -120}};
  TypeInto(M()->ComboBox2, u"3");
  TypeInto(M()->ComboBox3, u"5");
  M()->Link.LastLevel = -77;  // heard before the scan: no slot may take it
  // The steps are run by hand below: the real pace has its own test.
  EXPECT_TRUE(StartHeld(M()->AbColBitBtn15, M()->VrTimer2));
  ASSERT_TRUE(M()->AbColBitBtn15->Checked());
  EXPECT_FALSE(M()->TabSheet4->Enabled());
  EXPECT_EQ(M()->Link.LastLevel, LevelFloor);
  ASSERT_TRUE(UntilMemo2EndsWith(u"CH F3\r\nRS\r\n-95 dBm\r\n"));

  auto step = [&](const String& tail) {
    M()->VrTimer2Timer(M()->VrTimer2);
    return UntilMemo2EndsWith(tail);
  };
  ASSERT_TRUE(step(u"CH F4\r\nRS\r\n-60 dBm\r\n"));
  EXPECT_EQ(M()->Levels[3], -95);
  EXPECT_EQ(BarY(M()->Series1, 3), LevelFloor);  // not drawn before the sweep ends
  ASSERT_TRUE(step(u"CH F5\r\nRS\r\n-120 dBm\r\n"));
  // Channel 4 falls silent for the next sweep.
  Sim->SilentChannels = {4};
  ASSERT_TRUE(step(u"CH F3\r\nRS\r\n-95 dBm\r\n"));  // sweep done: bars drawn, back to 3
  EXPECT_EQ(BarY(M()->Series1, 3), -95);
  EXPECT_EQ(BarY(M()->Series1, 4), -60);
  EXPECT_EQ(BarY(M()->Series1, 5), -120);
  EXPECT_EQ(M()->Series1->ValueColor(3), M()->Colors.c1Over);  // at or above -100
  EXPECT_EQ(M()->Series1->ValueColor(5), M()->Colors.c1Main);
  EXPECT_EQ(M()->Link.LastLevel, -95);

  size_t sent = Sim->Lines().size() + 2;
  M()->VrTimer2Timer(M()->VrTimer2);  // channel 3 stored; 4 asked, and silent
  UntilAnswered(sent);
  ASSERT_TRUE(UntilMemo2EndsWith(u"CH F4\r\nRS\r\n"));
  Sim->SilentChannels.clear();
  ASSERT_TRUE(step(u"CH F5\r\nRS\r\n-120 dBm\r\n"));
  ASSERT_TRUE(step(u"CH F3\r\nRS\r\n-95 dBm\r\n"));
  EXPECT_EQ(BarY(M()->Series1, 4), -95) << "a silent slot keeps the level held before";
  EXPECT_EQ(M()->Peaks[4], -60) << "peaks only rise";
  EXPECT_EQ(BarY(M()->Series3, 4), LevelFloor) << "peaks are drawn only while shown";

  std::vector<std::string> want = ScanLines({"F3", "F4", "F5", "F3", "F4", "F5", "F3"});
  EXPECT_EQ(Sim->Lines(), want);
}

TEST_F(AirMonitorTest, ScanOfOneChannelAsksItEveryStepAndRedrawsItsBarEveryStep) {
  OpenAirMonitor();
  Sim->ChannelLevels = {{10, -70}};
  TypeInto(M()->ComboBox2, u"10");
  TypeInto(M()->ComboBox3, u"10");
  ASSERT_TRUE(StartHeld(M()->AbColBitBtn15, M()->VrTimer2));
  ASSERT_TRUE(UntilMemo2EndsWith(u"CH FA\r\nRS\r\n-70 dBm\r\n"));
  for (int level : {-85, -60}) {
    Sim->ChannelLevels = {{10, level}};
    M()->Memo2->Clear();
    M()->VrTimer2Timer(M()->VrTimer2);
    EXPECT_EQ(M()->ScanChannel, 10);
    ASSERT_TRUE(UntilMemo2EndsWith(u"CH FA\r\nRS\r\n" + IntToStr(level) + u" dBm\r\n"));
  }
  EXPECT_EQ(BarY(M()->Series1, 10), -85);  // each step ends a sweep
  M()->VrTimer2Timer(M()->VrTimer2);
  EXPECT_EQ(BarY(M()->Series1, 10), -60);
  ASSERT_TRUE(Until([&] { return Sim->Lines().size() >= 8; }));
  EXPECT_EQ(Sim->Lines(), ScanLines({"FA", "FA", "FA", "FA"}));
}

// The scan runs on its own timer: each "RS" goes out right after its channel's "CH" line, and
// each level lands on its channel. The order of the turns is checked by the tests that step
// the scan by hand: at the real pace a busy machine may let a turn go by before its lines
// are out, and the next turn's lines take their place. (How well the timer keeps its 150 ms
// pace is a benchmark's matter, bench/air_monitor.cpp: a loaded machine stretches any slot.)
TEST_F(AirMonitorTest, ScanRunsOnItsTimerAndEachLevelLandsOnItsChannel) {
  OpenAirMonitor();
  Sim->ChannelLevels = {{1, -50}, {2, -75}, {3, -110}};
  TypeInto(M()->ComboBox2, u"1");
  TypeInto(M()->ComboBox3, u"3");
  Click(M()->AbColBitBtn15);
  ASSERT_TRUE(M()->VrTimer2->Enabled());
  EXPECT_EQ(M()->VrTimer2->Interval(), 150u);
  // Three sweeps or more, however long the machine takes for them, the last with every level
  // on its channel (a reply later than its slot lands on the next one, as the scan is built)
  // and drawn: the bars follow the levels when a sweep ends, not as each level comes.
  const int32_t want[] = {0, -50, -75, -110};
  ASSERT_TRUE(Until([&] {
    if (Sim->Lines().size() < 20) return false;
    for (int ch = 1; ch <= 3; ++ch)
      if (M()->Levels[ch] != want[ch] || BarY(M()->Series1, ch) != want[ch]) return false;
    return true;
  }));
  Click(M()->AbColBitBtn15);
  ASSERT_FALSE(M()->VrTimer2->Enabled());
  EXPECT_EQ(M()->Levels[1], -50);
  EXPECT_EQ(M()->Levels[2], -75);
  EXPECT_EQ(M()->Levels[3], -110);
  EXPECT_EQ(BarY(M()->Series1, 2), -75);
  const std::vector<std::string> lines = Sim->Lines();
  ASSERT_GE(lines.size(), 2u);
  const std::vector<std::string> channels{"CH F1", "CH F2", "CH F3"};
  auto isChannel = [&](const std::string& Line) {
    return std::find(channels.begin(), channels.end(), Line) != channels.end();
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    if (lines[i] == "RS") EXPECT_TRUE(i > 0 && isChannel(lines[i - 1])) << "an RS went out without its channel";
    else EXPECT_TRUE(isChannel(lines[i])) << lines[i];
  }
}

// A box that is not a number, or a channel the model lacks (which would send "CH " naming no
// channel), starts nothing and gets the application's error message. The order of the range is
// checked as the boxes change; the start button takes any order.
TEST_F(AirMonitorTest, BadChannelBoxesAreRefusedAndStartNothing) {
  OpenAirMonitor();
  const String startText = u"ｽﾀｰﾄﾁｬﾝﾈﾙはｴﾝﾄﾞﾁｬﾝﾈﾙよりも小さい番号を入れて下さい｡";
  const String endText = u"ｴﾝﾄﾞﾁｬﾝﾈﾙはｽﾀｰﾄﾁｬﾝﾈﾙよりも大きい番号を入れて下さい｡";
  const String appError = u"     ｱﾌﾟﾘｹｰｼｮﾝｴﾗｰが発生しました。ﾘｽﾀｰﾄﾎﾞﾀﾝを押してください。";
  struct Case {
    const char* What;
    const char16_t *Start, *End;
  };
  const Case cases[] = {
      {"start not a number", u"abc", u"5"}, {"end left empty", u"1", u""},   {"start below the model", u"0", u"5"},
      {"end above the model", u"9", u"11"}, {"end past 8 bits", u"1", u"300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    M()->ComboBox2->SetText(c.Start);
    M()->ComboBox3->SetText(c.End);
    Modals->Texts.clear();
    Click(M()->AbColBitBtn15);
    EXPECT_EQ(Modals->Texts, std::vector<String>{appError});
    EXPECT_FALSE(M()->AbColBitBtn15->Checked());
    EXPECT_FALSE(M()->VrTimer2->Enabled());
    EXPECT_TRUE(M()->TabSheet4->Enabled());
  }
  ProcessPendingEvents();
  EXPECT_EQ(M()->Link.CommandCount, 0);
  EXPECT_TRUE(Sim->Lines().empty());

  // A range the wrong way round starts at its start channel.
  M()->ComboBox2->SetText(u"6");
  M()->ComboBox3->SetText(u"3");
  Modals->Texts.clear();
  ASSERT_TRUE(StartHeld(M()->AbColBitBtn15, M()->VrTimer2));
  EXPECT_TRUE(Modals->Texts.empty());
  EXPECT_TRUE(M()->AbColBitBtn15->Checked());
  EXPECT_EQ(ReceivedLines(2), (std::vector<std::string>{"CH F6", "RS"}));
  Click(M()->AbColBitBtn15);
  EXPECT_FALSE(M()->AbColBitBtn15->Checked());

  // Typed into the boxes, the order is checked at once and a running scan stops.
  M()->ComboBox2->SetText(u"1");
  M()->ComboBox3->SetText(u"3");
  Click(M()->AbColBitBtn15);
  ASSERT_TRUE(M()->AbColBitBtn15->Checked());
  Modals->Texts.clear();
  TypeInto(M()->ComboBox2, u"6");
  EXPECT_FALSE(M()->AbColBitBtn15->Checked());
  TypeInto(M()->ComboBox3, u"12");  // "1" is below the start, "12" is not
  TypeInto(M()->ComboBox2, u"9");   // 9 to 12: in order
  TypeInto(M()->ComboBox2, u"x");   // not a number
  // (Text that names an item may be reported twice by the box.)
  std::vector<String> shown = Modals->Texts;
  shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
  EXPECT_EQ(shown, (std::vector<String>{startText, endText, appError}));
  EXPECT_EQ(M()->ComboBox3->Text(), u"12");  // the box keeps what was entered

  // The time graph's channel: checked when the sampling starts.
  ToTimePage();
  Modals->Texts.clear();
  TypeInto(M()->ComboBox4, u"12");
  EXPECT_TRUE(Modals->Texts.empty());
  for (const char16_t* channel : {u"12", u"0", u"x"}) {
    SCOPED_TRACE(StringToUTF8(channel));
    M()->ComboBox4->SetText(channel);
    Modals->Texts.clear();
    Click(M()->AbColBitBtn1);
    EXPECT_EQ(Modals->Texts, std::vector<String>{appError});
    EXPECT_FALSE(M()->AbColBitBtn1->Checked());
    EXPECT_FALSE(M()->VrTimer3->Enabled());
  }
  ProcessPendingEvents();
  for (const std::string& line : Sim->Lines()) EXPECT_NE(line, "CH ");
}

// A box emptied to type another channel is no error; the checks run once it holds a number.
TEST_F(AirMonitorTest, EmptyingAChannelBoxWhileTypingIsNoError) {
  OpenAirMonitor();
  TypeInto(M()->ComboBox2, u"1");
  TypeInto(M()->ComboBox3, u"5");
  Modals->Texts.clear();
  for (TComboBox* box : {M()->ComboBox2, M()->ComboBox3}) {
    SimulateKeyStroke(box, 'A', {ssCtrl});
    SimulateKeyStroke(box, VK_BACK);
    ProcessPendingEvents();
    EXPECT_EQ(box->Text(), u"");
    EXPECT_TRUE(Modals->Texts.empty()) << (Modals->Texts.empty() ? std::string() : StringToUTF8(Modals->Texts[0]));
  }
  SimulateTyping(M()->ComboBox2, u"2");
  SimulateTyping(M()->ComboBox3, u"4");
  ProcessPendingEvents();
  EXPECT_TRUE(Modals->Texts.empty());
  Click(M()->AbColBitBtn15);
  ASSERT_TRUE(M()->AbColBitBtn15->Checked());
  EXPECT_EQ(M()->ScanStart, 2);
  EXPECT_EQ(M()->ScanEnd, 4);
  Click(M()->AbColBitBtn15);

  ToTimePage();
  Modals->Texts.clear();
  SimulateKeyStroke(M()->ComboBox4, 'A', {ssCtrl});
  SimulateKeyStroke(M()->ComboBox4, VK_BACK);
  ProcessPendingEvents();
  EXPECT_TRUE(Modals->Texts.empty());
}

TEST_F(AirMonitorTest, OneShotSamplingOfTenPointsStopsAfterTheTenthAndRepeatStartsOver) {
  OpenAirMonitor();
  ToTimePage();
  ASSERT_EQ(M()->AbNumSpin3->ValueAsInt(), 30) << "the model choice sets 30 points";
  EXPECT_EQ(M()->Chart2->BottomAxis()->Minimum(), 1);
  EXPECT_EQ(M()->Chart2->BottomAxis()->Maximum(), 30);
  M()->AbNumSpin3->SetValue(10);
  EXPECT_EQ(M()->Chart2->BottomAxis()->Maximum(), 10);
  Sim->ChannelLevels = {{3, -88}};
  TypeInto(M()->ComboBox4, u"3");
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode ? "one shot" : "repeat");
    M()->RadioGroup4->SetItemIndex(mode);
    Sim->ClearLines();
    M()->Memo2->Clear();
    ASSERT_TRUE(StartHeld(M()->AbColBitBtn1, M()->VrTimer3));
    ASSERT_TRUE(M()->AbColBitBtn1->Checked());
    EXPECT_EQ(M()->VrTimer3->Interval(), 200u);
    ASSERT_TRUE(UntilMemo2EndsWith(u"CH F3\r\nRS\r\n-88 dBm\r\n"));
    for (int p = 1; p <= 10; ++p) {
      // Point 4 gets no answer within its interval.
      Sim->SilentChannels = p == 4 ? std::set<int>{3} : std::set<int>{};
      M()->VrTimer3Timer(M()->VrTimer3);
      EXPECT_EQ(M()->StatusBar1->Panels()->Items(4)->Text(), u"Point : " + IntToStr(p));
      UntilAnswered(static_cast<size_t>(p) + 2);  // the start's two lines, then one a point
    }
    Sim->SilentChannels.clear();
    for (int p = 1; p <= 10; ++p) {
      int want = p == 5 ? LevelFloor : -88;  // the silent answer shows at the next point
      EXPECT_EQ(M()->Samples[static_cast<size_t>(p)], want) << p;
      EXPECT_EQ(M()->AreaSeries1->YValue(p), want) << p;
    }
    EXPECT_EQ(M()->SamplePoint, 1);
    EXPECT_EQ(M()->AbColBitBtn1->Checked(), mode == 0);
    if (mode == 0) Click(M()->AbColBitBtn1);
  }
}

TEST_F(AirMonitorTest, MalformedAndOutOfRangeLevelRepliesAreDroppedByTheRecovery) {
  OpenAirMonitor();
  for (const char* reply : {"*G1\r\n", "*8D\r\n", "*FF\r\n", "*5\r\n"}) {
    SCOPED_TRACE(reply);
    M()->Link.LastLevel = -99;
    M()->Memo2->Clear();
    Sim->Send(reply);
    LetLoopRun(std::chrono::milliseconds(80));
    ASSERT_TRUE(Until([&] { return M()->Link.RxCount == 0; }));
    EXPECT_EQ(M()->Link.LastLevel, -99);
    EXPECT_EQ(M()->Memo2->Text(), u"");
    EXPECT_EQ(M()->Link.ParserState, 0);
  }
  // The lowest level the axis shows still counts.
  Sim->Send("*8C\r\n");
  ASSERT_TRUE(UntilMemo2EndsWith(u"-140 dBm\r\n"));
  EXPECT_EQ(M()->Link.LastLevel, -140);
}

TEST_F(AirMonitorTest, PagesClicksAndModelChoiceStopMeasurementsButTheControlPageDoesNot) {
  OpenAirMonitor();
  TypeInto(M()->ComboBox2, u"1");
  TypeInto(M()->ComboBox3, u"3");
  ASSERT_TRUE(StartHeld(M()->AbColBitBtn15, M()->VrTimer2));
  ASSERT_TRUE(UntilMemo2EndsWith(u"-90 dBm\r\n"));

  // On the control page the scan runs on but its step does nothing.
  SimulateKeyStroke(M()->PageControl1, VK_LEFT);
  ProcessPendingEvents();
  ASSERT_EQ(M()->Link.MonitorState, msControlPage);
  EXPECT_TRUE(M()->AbColBitBtn15->Checked());
  int32_t channel = M()->ScanChannel;
  M()->VrTimer2Timer(M()->VrTimer2);
  EXPECT_EQ(M()->ScanChannel, channel);
  EXPECT_EQ(M()->Link.CommandCount, 0);
  SimulateKeyStroke(M()->PageControl1, VK_RIGHT);
  ProcessPendingEvents();

  // A page change stops it.
  ToTimePage();
  EXPECT_FALSE(M()->AbColBitBtn15->Checked());
  EXPECT_TRUE(M()->TabSheet4->Enabled());

  // Sampling off the time page still asks and counts, without drawing.
  ASSERT_TRUE(StartHeld(M()->AbColBitBtn1, M()->VrTimer3));
  ASSERT_TRUE(UntilMemo2EndsWith(u"-90 dBm\r\n"));
  SimulateKeyStroke(M()->PageControl1, VK_LEFT);
  ProcessPendingEvents();
  EXPECT_TRUE(M()->AbColBitBtn1->Checked());
  // (On a loaded machine the timer may have taken a sample before it was stopped: count from here.)
  int32_t point = M()->SamplePoint;
  M()->VrTimer3Timer(M()->VrTimer3);
  EXPECT_EQ(M()->SamplePoint, point + 1);
  EXPECT_EQ(M()->Samples[point], LevelFloor);
  EXPECT_EQ(M()->Link.CommandSlots[1], u"RS");
  EXPECT_EQ(M()->Link.CommandCount, 1);
  SimulateKeyStroke(M()->PageControl1, VK_RIGHT);
  ProcessPendingEvents();
  ASSERT_EQ(M()->Link.MonitorState, msTimeDomain);

  // A click on a point stops the sampling and shows the point.
  M()->Samples[5] = -95;
  M()->AreaSeries1->SetYValue(5, -95);
  RenderControl(M()->Chart2);  // laid out as shown
  TChart* c2 = M()->Chart2;
  SimulateClick(c2, M()->AreaSeries1->CalcXPos(5), M()->AreaSeries1->CalcYPos(5) + 5);
  ProcessPendingEvents();
  EXPECT_FALSE(M()->AbColBitBtn1->Checked());
  EXPECT_EQ(M()->AnalysisPoint, 5);
  EXPECT_EQ(c2->Hint(), u"-95");
  EXPECT_EQ(c2->Title()->Text()->Strings(2), u"Channel: 1ch  /  Freq.: 426.0250MHz  /  Level: -95dBm");

  // A click on a bar stops the scan and shows the bar's channel, frequency and level.
  ToFrequencyPage();
  ASSERT_TRUE(StartHeld(M()->AbColBitBtn15, M()->VrTimer2));
  ASSERT_TRUE(M()->AbColBitBtn15->Checked());
  M()->Levels[3] = -95;
  M()->Series1->SetYValue(3, -95);
  TChart* c1 = M()->Chart1;
  RenderControl(c1);
  SimulateClick(c1, M()->Series1->CalcXPos(3), M()->Series1->CalcYPos(3) + 10);
  ProcessPendingEvents();
  EXPECT_FALSE(M()->AbColBitBtn15->Checked());
  EXPECT_EQ(M()->AnalysisSeries, 1);
  EXPECT_EQ(M()->AnalysisIndex, 3);
  EXPECT_EQ(c1->Hint(), u"3ch  426.0500MHz  -95dBm");
  EXPECT_EQ(c1->Title()->Text()->Strings(2), u"Channel: 3ch  / Freq.: 426.0500MHz   /   Level: -95dBm");

  // Choosing a model stops both and sets 30 points again.
  Click(M()->AbColBitBtn15);
  ASSERT_TRUE(M()->AbColBitBtn15->Checked());
  M()->AbNumSpin3->SetValue(100);
  M()->ComboBox5Change(M()->ComboBox5);  // the model list is locked while the port is open
  EXPECT_FALSE(M()->AbColBitBtn15->Checked());
  EXPECT_EQ(M()->AbNumSpin3->ValueAsInt(), 30);
  EXPECT_EQ(M()->Chart2->BottomAxis()->Maximum(), 30);
}

TEST_F(AirMonitorTest, ClosingThePortStopsTheSamplingAndTheReopenedControlPageWorks) {
  OpenAirMonitor();
  ToTimePage();
  Click(M()->AbColBitBtn1);
  ASSERT_TRUE(M()->VrTimer3->Enabled());
  ASSERT_TRUE(UntilMemo2EndsWith(u"-90 dBm\r\n"));
  SimulateKeyStroke(M()->PageControl1, VK_LEFT);
  ProcessPendingEvents();
  ASSERT_FALSE(M()->TabSheet4->Enabled());  // locked while the sampling runs
  Click(M()->VrDemoButton3);
  ASSERT_FALSE(M()->ComPort1->Connected());
  EXPECT_FALSE(M()->AbColBitBtn1->Checked());
  EXPECT_FALSE(M()->VrTimer3->Enabled());
  LetLoopRun(std::chrono::milliseconds(4 * M()->AbNumSpin2->ValueAsInt()));  // several sample periods
  EXPECT_TRUE(Modals->Texts.empty()) << StringToUTF8(Modals->Texts.front());

  Sim->ClearLines();
  M()->Memo1->Clear();
  Click(M()->VrDemoButton3);
  ASSERT_TRUE(M()->ComPort1->Connected());
  ASSERT_TRUE(UntilMemo1Has(u"*No ID\r\n"));
  EXPECT_TRUE(M()->TabSheet4->Enabled());
  Click(M()->VrDemoButton5);
  EXPECT_TRUE(UntilMemo1Has(u"モードです >"));
  EXPECT_EQ(ReceivedLines(2), (std::vector<std::string>{"ID ALL /R", "MD"}));
  EXPECT_TRUE(Modals->Texts.empty()) << StringToUTF8(Modals->Texts.front());
}

// While a measurement runs the control page is off, and its painted buttons look it; they
// come back with it as they were (the code display stays off over a monitor of 31 lines).
TEST_F(AirMonitorTest, TheControlPagesButtonsLookOffWhileAMeasurementRuns) {
  OpenAirMonitor();
  for (int i = 0; i < 31; ++i) M()->Memo1->Lines()->Add(u"line");
  ASSERT_FALSE(M()->VrDemoButton48->Enabled());
  TControl* const buttons[] = {M()->VrDemoButton5, M()->VrDemoButton46, M()->VrDemoButton8, M()->SpeedButton1,
                               M()->SpeedButton4};
  auto toPage = [&](Word Key, TTabSheet* Page) {
    SimulateKeyStroke(M()->PageControl1, Key);
    ProcessPendingEvents();
    ASSERT_EQ(M()->PageControl1->ActivePage(), Page);
  };
  toPage(VK_LEFT, M()->TabSheet4);
  std::vector<std::unique_ptr<TBitmap>> on;
  for (TControl* b : buttons) on.push_back(RenderControl(b));
  toPage(VK_RIGHT, M()->TabSheet1);
  auto same = [](TBitmap& A, TBitmap& B) {
    for (int y = 0; y < A.Height(); ++y)
      for (int x = 0; x < A.Width(); ++x)
        if (PixelColor(A, x, y) != PixelColor(B, x, y)) return false;
    return true;
  };
  ToTimePage();
  Click(M()->AbColBitBtn1);
  ASSERT_TRUE(M()->AbColBitBtn1->Checked());
  toPage(VK_LEFT, M()->TabSheet4);  // the sampling running
  for (size_t i = 0; i < std::size(buttons); ++i) {
    SCOPED_TRACE(StringToUTF8(buttons[i]->Name()));
    EXPECT_FALSE(buttons[i]->Enabled());
    EXPECT_FALSE(same(*on[i], *RenderControl(buttons[i]))) << "it looks as usable as before";
  }
  M()->Memo1->Lines()->Add(u"one more");  // a monitor change while off does not turn it on
  EXPECT_FALSE(M()->VrDemoButton48->Enabled());

  toPage(VK_RIGHT, M()->TabSheet1);
  Click(M()->AbColBitBtn1);  // stop
  ASSERT_FALSE(M()->AbColBitBtn1->Checked());
  toPage(VK_LEFT, M()->TabSheet4);
  for (size_t i = 0; i < std::size(buttons); ++i) {
    SCOPED_TRACE(StringToUTF8(buttons[i]->Name()));
    EXPECT_TRUE(buttons[i]->Enabled());
    EXPECT_TRUE(same(*on[i], *RenderControl(buttons[i])));
  }
  EXPECT_FALSE(M()->VrDemoButton48->Enabled()) << "more than 30 lines";
  Click(M()->SpeedButton4);  // the monitor's clear
  EXPECT_TRUE(M()->VrDemoButton48->Enabled());
}

TEST_F(AirMonitorTest, TheSentLinesMonitorOfALongSamplingStaysBounded) {
  OpenAirMonitor();
  ToTimePage();
  M()->Memo2->SetText(String(29990, u'x'));
  ASSERT_TRUE(StartHeld(M()->AbColBitBtn1, M()->VrTimer3));
  ASSERT_TRUE(UntilMemo2EndsWith(u"-90 dBm\r\n"));
  for (int i = 0; i < 3; ++i) {
    M()->VrTimer3Timer(M()->VrTimer3);
    ASSERT_TRUE(UntilMemo2EndsWith(u"-90 dBm\r\n"));
  }
  EXPECT_LE(M()->Memo2->Text().size(), 30000u);
  EXPECT_EQ(M()->Memo2->Text().find(u'x'), String::npos);
}
