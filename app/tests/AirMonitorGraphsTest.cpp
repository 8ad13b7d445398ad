// The air monitor's graphs as the operator sees them: bar colours either side of the threshold
// and its line, the centre line or its arrow heads, analysis lines at a clicked bar, peaks behind
// levels, the time graph's marker, and the level axis through zoom and view changes.
#include "AirMonitorFixture.h"

namespace {

// Colours no two parts share, so that a pixel tells which part drew it.
constexpr TColor cMain = 0x00A000, cOver = 0x0000A0, cPeak = 0x707070, cThre = 0xA000A0, cCentre = 0x00A0A0,
                 cAna1 = 0xA0A000, cAna2 = 0x205080, cBack = 0xFFFFFF;

bool AnyPixel(TBitmap& B, int X0, int Y0, int X1, int Y1, TColor Want) {
  for (int y = Y0; y <= Y1; ++y)
    for (int x = X0; x <= X1; ++x)
      if (PixelColor(B, x, y) == Want) return true;
  return false;
}

}  // namespace

class AirMonitorGraphsTest : public AirMonitorTest {
protected:
  void SetUp() override {
    AirMonitorTest::SetUp();
    OpenAirMonitor();
    TColorSettings& c = M()->Colors;
    c.c1Main = c.c2Main = cMain;
    c.c1Over = c.c2Over = cOver;
    c.c1Peak = cPeak;
    c.c1Start = c.c1End = c.c2Start = c.c2End = cBack;
    c.c1ThreLine = c.c2ThreLine = cThre;
    c.c1CenterLine = c.c2CenterLine = cCentre;
    c.c1AnaLine1 = c.c2AnaLine = cAna1;
    c.c1AnaLine2 = cAna2;
    c.c2Point = cPeak;
    M()->setColor();
  }
  // A bar's level, as a finished sweep leaves it.
  void SetLevel(int Channel, int32_t Level) {
    M()->Levels[static_cast<size_t>(Channel)] = Level;
    M()->Series1->SetYValue(Channel, Level);
  }
  TChart* C1() { return M()->Chart1; }
  int Y(TChart* C, double Level) { return C->CalcYPosValue(Level); }
};

TEST_F(AirMonitorGraphsTest, ThresholdSplitsTheBarColoursAndItsLineSitsAtItsValue) {
  SetLevel(3, -100);
  SetLevel(4, -101);
  M()->AbVSlider1->SetValue(-101);
  M()->AbVSlider1->SetValue(-100);  // recolours the bars
  auto bmp = RenderControl(C1());
  TRect r = C1()->ChartRect();
  EXPECT_EQ(PixelColor(*bmp, M()->Series1->CalcXPos(3), Y(C1(), -120)), cOver);
  EXPECT_EQ(PixelColor(*bmp, M()->Series1->CalcXPos(4), Y(C1(), -120)), cMain);
  EXPECT_EQ(PixelColor(*bmp, r.Left + 3, Y(C1(), -100)), cThre);
  EXPECT_NE(PixelColor(*bmp, r.Left + 3, Y(C1(), -100) + 2), cThre);

  // The slider holds whole decibels; the line follows its value.
  for (float v : {-99.0f, -75.0f, -41.0f}) {
    SCOPED_TRACE(v);
    M()->AbVSlider1->SetValue(v);
    ASSERT_EQ(M()->AbVSlider1->Value(), v);
    bmp = RenderControl(C1());
    EXPECT_EQ(PixelColor(*bmp, r.Left + 3, Y(C1(), v)), cThre);
  }
}

TEST_F(AirMonitorGraphsTest, CentreLineOrTwoArrowHeadsFollowTheMenuCheck) {
  TRect r = C1()->ChartRect();
  int xc = (r.Left + r.Right) / 2, mid = (r.Top + r.Bottom) / 2;
  auto bmp = RenderControl(C1());
  EXPECT_EQ(PixelColor(*bmp, xc, mid), cCentre);
  SimulateKeyStroke(C1(), VK_F7);  // the graph menu's "ｾﾝﾀｰﾗｲﾝ表示"
  ProcessPendingEvents();
  ASSERT_FALSE(M()->Centerline1->Checked());
  bmp = RenderControl(C1());
  EXPECT_NE(PixelColor(*bmp, xc, mid), cCentre);
  EXPECT_TRUE(AnyPixel(*bmp, xc - 1, r.Top + 5, xc + 1, r.Top + 7, cCentre)) << "top arrow head";
  EXPECT_TRUE(AnyPixel(*bmp, xc + 2, r.Top, xc + 3, r.Top + 1, cCentre));
  EXPECT_TRUE(AnyPixel(*bmp, xc - 1, r.Bottom - 7, xc + 1, r.Bottom - 5, cCentre)) << "bottom arrow head";
  EXPECT_FALSE(AnyPixel(*bmp, xc - 3, r.Top + 12, xc + 3, r.Bottom - 12, cCentre));
}

TEST_F(AirMonitorGraphsTest, ClickedBarsGetAnalysisLinesAndPeaksStandBehindLevels) {
  SetLevel(3, -95);
  SetLevel(6, -120);
  M()->Peaks[6] = -70;
  Click(M()->CheckBox3);  // show the peaks
  ASSERT_EQ(M()->Series3->YValue(6), -70);
  auto bmp = RenderControl(C1());
  int x6 = M()->Series1->CalcXPos(6);
  EXPECT_EQ(PixelColor(*bmp, x6, Y(C1(), -130)), cMain);
  EXPECT_EQ(PixelColor(*bmp, x6, Y(C1(), -90)), cPeak);

  TRect r = C1()->ChartRect();
  int x3 = M()->Series1->CalcXPos(3);
  SimulateClick(C1(), x3, Y(C1(), -110));
  ProcessPendingEvents();
  bmp = RenderControl(C1());
  EXPECT_EQ(PixelColor(*bmp, x3, Y(C1(), -60)), cAna1);    // vertical, above the bar
  EXPECT_EQ(PixelColor(*bmp, r.Left + 3, Y(C1(), -95)), cAna1);  // horizontal, at its level

  SimulateClick(C1(), x6, Y(C1(), -80));  // the peak bar above the level bar
  ProcessPendingEvents();
  EXPECT_EQ(M()->AnalysisSeries, 3);
  EXPECT_EQ(C1()->Hint(), u"6ch  426.0875MHz  -70dBm");
  bmp = RenderControl(C1());
  EXPECT_EQ(PixelColor(*bmp, x6, Y(C1(), -50)), cAna2);
  EXPECT_EQ(PixelColor(*bmp, r.Left + 3, Y(C1(), -70)), cAna2);
  EXPECT_NE(PixelColor(*bmp, x3, Y(C1(), -60)), cAna1);

  // Without the menu's check the lines go, the click still reports.
  SimulateKeyStroke(C1(), VK_F8);
  ProcessPendingEvents();
  ASSERT_FALSE(M()->Analizeline1->Checked());
  bmp = RenderControl(C1());
  EXPECT_NE(PixelColor(*bmp, x6, Y(C1(), -50)), cAna2);
}

// Analysis lines belong to the bar or point picked on that graph, and only inside its plot: a
// pick on the other graph, a loaded file or a bar zoomed out of view draws none.
TEST_F(AirMonitorGraphsTest, OnlyAPickedBarGetsAnalysisLinesAndOnlyInsideThePlot) {
  auto analysisShown = [&] {
    auto bmp = RenderControl(C1());
    return AnyPixel(*bmp, 0, 0, C1()->Width() - 1, C1()->Height() - 1, cAna1);
  };
  ASSERT_FALSE(analysisShown());
  // A point picked on the time graph: the bar graph has no pick of its own.
  ToTimePage();
  TChart* c2 = M()->Chart2;
  SimulateClick(c2, M()->AreaSeries1->CalcXPos(5), c2->CalcYPosValue(-139));
  ProcessPendingEvents();
  ASSERT_EQ(M()->AnalysisPoint, 5);
  ToFrequencyPage();
  EXPECT_FALSE(analysisShown()) << "lines at bar 0, which was never picked";

  // A bar picked, then zoomed out of view: no line crosses the axes or the margins.
  SetLevel(2, -90);
  SimulateClick(C1(), M()->Series1->CalcXPos(2), Y(C1(), -120));
  ProcessPendingEvents();
  ASSERT_TRUE(analysisShown());
  C1()->BottomAxis()->SetMinimum(5);
  const TRect r = C1()->ChartRect();
  auto bmp = RenderControl(C1());
  EXPECT_FALSE(AnyPixel(*bmp, 0, 0, r.Left - 1, C1()->Height() - 1, cAna1)) << "left of the plot";
  EXPECT_EQ(PixelColor(*bmp, r.Left + 3, Y(C1(), -90)), cAna1) << "its level still across the plot";
  C1()->BottomAxis()->SetMinimum(1);

  // A loaded file: nothing is picked among its levels.
  Dir.Write("g.AMF", "[Model Name]\r\nName=Main\r\nNumber=0\r\n[Status]\r\nMode=FreqMode\r\nMinCh=1\r\n"
                     "MaxCh=10\r\nStartCh=1\r\nEndCh=10\r\n[RSSI Level]\r\nValue=" + std::string(20, '5') +
                     "\r\nPeakValue=" + std::string(20, '8') + "\r\n");
  ASSERT_TRUE(M()->LoadGraphFile(Dir.FileS("g.AMF")));
  EXPECT_FALSE(analysisShown());
}

TEST_F(AirMonitorGraphsTest, AClickInsideTheTimeGraphsFilledAreaPicksTheNearestPoint) {
  ToTimePage();
  TChart* c2 = M()->Chart2;
  for (int p = 0; p <= 30; ++p) {
    M()->Samples[static_cast<size_t>(p)] = -80;
    M()->AreaSeries1->SetYValue(p, -80);
  }
  const int x10 = M()->AreaSeries1->CalcXPos(10), x11 = M()->AreaSeries1->CalcXPos(11);
  ASSERT_GT(x11 - x10, 8);  // room between the points
  struct Case {
    int X, Point;
  } cases[] = {{x10 + (x11 - x10) / 3, 10}, {x11 - (x11 - x10) / 3, 11}, {x10, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Point);
    M()->AnalysisPoint = 0;
    SimulateClick(c2, c.X, c2->CalcYPosValue(-120));  // well inside the area, far below its edge
    ProcessPendingEvents();
    EXPECT_EQ(M()->AnalysisPoint, c.Point);
  }
  // Above the area nothing is picked.
  M()->AnalysisPoint = 0;
  SimulateClick(c2, x10 + (x11 - x10) / 3, c2->CalcYPosValue(-50));
  ProcessPendingEvents();
  EXPECT_EQ(M()->AnalysisPoint, 0);
}

TEST_F(AirMonitorGraphsTest, AThresholdKeyOrWheelNotchMovesOneDecibel) {
  TAbVSlider* s = M()->AbVSlider1;
  ASSERT_EQ(s->Value(), -100);
  SimulateKeyStroke(s, VK_UP);
  ProcessPendingEvents();
  EXPECT_EQ(s->Value(), -99);
  SimulateKeyStroke(s, VK_DOWN);
  SimulateKeyStroke(s, VK_DOWN);
  ProcessPendingEvents();
  EXPECT_EQ(s->Value(), -101);
  SimulateMouseWheel(s, 120, s->Width() / 2, s->Height() / 2);
  ProcessPendingEvents();
  EXPECT_EQ(s->Value(), -100);
}

TEST_F(AirMonitorGraphsTest, SampleMarkerIsDrawnAfterTheRepaintAndNotRedrawn) {
  ToTimePage();
  TChart* c2 = M()->Chart2;
  ASSERT_TRUE(StartHeld(M()->AbColBitBtn1, M()->VrTimer3));
  ASSERT_TRUE(UntilMemo2EndsWith(u"-90 dBm\r\n"));
  M()->SamplePoint = 15;  // clear of the axes
  M()->VrTimer3Timer(M()->VrTimer3);
  ProcessPendingEvents();
  EXPECT_EQ(M()->Samples[15], -90);
  int x = c2->CalcXPosValue(15), y = c2->CalcYPosValue(-90);
  auto bmp = RenderControl(c2);
  const TColor red = 0x0000FF, black = 0x000000;
  EXPECT_EQ(PixelColor(*bmp, x - 2, y - 3), red);     // the ellipse
  EXPECT_EQ(PixelColor(*bmp, x, y + 8), black);       // the vertical stroke below it
  EXPECT_EQ(PixelColor(*bmp, x + 8, y - 1), black);   // the horizontal stroke
  c2->Repaint();
  bmp = RenderControl(c2);
  EXPECT_NE(PixelColor(*bmp, x - 2, y - 3), red);
  EXPECT_NE(PixelColor(*bmp, x, y + 8), black);
}

TEST_F(AirMonitorGraphsTest, ZoomMovesOnlyTheChannelAxisAndTheViewKeepsTheMenuChecks) {
  TChartAxis* bottom = C1()->BottomAxis();
  TChartAxis* left = C1()->LeftAxis();
  TRect r = C1()->ChartRect();
  int threshold = Y(C1(), -100);
  struct Step {
    Word Key;
    bool Narrower, Wider;
  };
  for (Step s : {Step{VK_F11, true, false}, Step{VK_F12, false, false}, Step{VK_F10, false, true},
                 Step{VK_F12, false, false}}) {
    SCOPED_TRACE(s.Key);
    SimulateKeyStroke(C1(), s.Key);
    ProcessPendingEvents();
    double span = bottom->Maximum() - bottom->Minimum();
    EXPECT_EQ(span < 9, s.Narrower);
    EXPECT_EQ(span > 9, s.Wider);
    EXPECT_EQ(left->Minimum(), -140);
    EXPECT_EQ(left->Maximum(), -40);
    auto bmp = RenderControl(C1());
    EXPECT_EQ(PixelColor(*bmp, r.Left + 3, threshold), cThre);
  }
  EXPECT_EQ(bottom->Minimum(), 1);
  EXPECT_EQ(bottom->Maximum(), 10);

  SimulateKeyStroke(C1(), VK_F3);  // 3D
  ProcessPendingEvents();
  EXPECT_TRUE(C1()->View3D());
  EXPECT_TRUE(M()->Chart2->View3D());
  EXPECT_TRUE(M()->Normal1->Checked());
  EXPECT_FALSE(M()->N3D1->Checked());
  SimulateKeyStroke(C1(), VK_F4);
  ProcessPendingEvents();
  EXPECT_FALSE(C1()->View3D());
  EXPECT_FALSE(M()->Chart2->View3D());
}

// The threshold line shows over the bars above it and over the time graph's filled area in any
// colours the settings give, also where they are the line's own (the defaults: over-threshold
// bars and the line both 0xFF0000): a row of its colour with an edge in a contrasting colour
// either side (white beside a dark line, black beside a light one).
TEST_F(AirMonitorGraphsTest, TheThresholdLineShowsOverBarsAndAreaInAnyColours) {
  struct TCase {
    const char* Name;
    TColor Over, Line, Edge;
  } cases[] = {
      {"the defaults", 0xFF0000, 0xFF0000, clWhite},
      {"a light line over bars of its colour", 0x00FFFF, 0x00FFFF, clBlack},
      {"a light line over dark bars", 0x0000A0, clWhite, clBlack},
      {"a dark line over light bars", clWhite, cThre, clWhite},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TColorSettings& colours = M()->Colors;
    colours.c1Over = colours.c2Over = c.Over;
    colours.c1ThreLine = colours.c2ThreLine = c.Line;
    M()->setColor();
    if (M()->PageControl2->ActivePage() != M()->TabSheet5) ToFrequencyPage();
    SetLevel(3, -60);
    M()->AbVSlider1->SetValue(-101);
    M()->AbVSlider1->SetValue(-100);
    auto bmp = RenderControl(C1());
    int x = M()->Series1->CalcXPos(3), y = Y(C1(), -100);
    EXPECT_EQ(PixelColor(*bmp, x, y), c.Line);
    EXPECT_EQ(PixelColor(*bmp, x, y - 1), c.Edge);
    EXPECT_EQ(PixelColor(*bmp, x, y + 1), c.Edge);
    EXPECT_EQ(PixelColor(*bmp, x, y - 3), c.Over);
    EXPECT_EQ(PixelColor(*bmp, x, y + 3), c.Over);

    ToTimePage();
    TChart* c2 = M()->Chart2;
    for (int p = 0; p <= 40; ++p) {
      M()->Samples[static_cast<size_t>(p)] = -60;
      M()->AreaSeries1->SetYValue(p, -60);
    }
    M()->AbVSlider3->SetValue(-101);
    M()->AbVSlider3->SetValue(-100);
    bmp = RenderControl(c2);
    x = M()->AreaSeries1->CalcXPos(20), y = c2->CalcYPosValue(-100);
    EXPECT_EQ(PixelColor(*bmp, x, y), c.Line);
    EXPECT_EQ(PixelColor(*bmp, x, y - 1), c.Edge);
    EXPECT_EQ(PixelColor(*bmp, x, y + 1), c.Edge);
    EXPECT_EQ(PixelColor(*bmp, x, y + 3), c.Over);
  }
}

// The time graph's title line 3 names its channel and the level of the point picked last,
// point 0 before any pick.
TEST_F(AirMonitorGraphsTest, TheTimeGraphsTitleNamesTheLevelOfThePickedPoint) {
  ToTimePage();
  TChart* c2 = M()->Chart2;
  for (int p = 1; p <= 30; ++p) {
    M()->Samples[static_cast<size_t>(p)] = -60;
    M()->AreaSeries1->SetYValue(p, -60);
  }
  auto channel = [&](const String& Text) {
    M()->ComboBox4->SetText(Text);
    M()->ComboBox4Change(M()->ComboBox4);
    return c2->Title()->Text()->Strings(2);
  };
  // Coming back to the air monitor page from the control page writes the line again.
  auto reentered = [&] {
    SimulateKeyStroke(M()->PageControl1, VK_LEFT);
    SimulateKeyStroke(M()->PageControl1, VK_RIGHT);
    ProcessPendingEvents();
    return c2->Title()->Text()->Strings(2);
  };
  EXPECT_EQ(c2->Title()->Text()->Strings(2), u"Channel: 1ch  /  Freq.: 426.0250MHz  /  Level:  -140dBm");
  EXPECT_EQ(reentered(), u"Channel: 1ch  /  Freq.: 426.0250MHz  /  Level:  -140dBm");
  EXPECT_EQ(channel(u"2"), u"Channel: 2ch  /  Freq.: 426.0375MHz  /  Level:  -140dBm");
  SimulateClick(c2, M()->AreaSeries1->CalcXPos(20), c2->CalcYPosValue(-120));
  ProcessPendingEvents();
  ASSERT_EQ(M()->AnalysisPoint, 20);
  EXPECT_EQ(channel(u"1"), u"Channel: 1ch  /  Freq.: 426.0250MHz  /  Level:  -60dBm");
  EXPECT_EQ(reentered(), u"Channel: 1ch  /  Freq.: 426.0250MHz  /  Level:  -60dBm");
}
