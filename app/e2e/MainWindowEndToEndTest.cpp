// The tool as an operator meets it: the real executable on an X server of the test's own,
// the real pointer and keyboard driven by xdotool, the software receiver on a pty as the port.
// Controls are found where the window's layout puts them, anchored on what a screenshot
// shows (the port lamp, the monitor's background); what the monitor holds is read the way an
// operator would take it: through the clipboard.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "testing/ReceiverSim.h"
#include "testing/XSession.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The channel a scan's "CH Fn" line asks for (n in hex: "CH FA" is channel 10), or 0 for
// any other line.
int ChannelAsked(const std::string& Line) {
  if (Line.size() != 5 || Line.compare(0, 4, "CH F") != 0 || !std::isxdigit(static_cast<unsigned char>(Line[4])))
    return 0;
  return std::stoi(Line.substr(4), nullptr, 16);
}

std::string WithoutCR(std::string S) {
  std::erase(S, '\r');
  return S;
}

// The main window's title at start.
const std::string Main = "セッティング";

using e2e::Box;
using e2e::Child;
using e2e::Eventually;
using e2e::EventuallyTrying;
using e2e::Screen;
using e2e::XServer;

class MainWindowEndToEnd : public ::testing::Test {
protected:
  XServer X;
  std::unique_ptr<ReceiverSim> Sim;
  fs::path Folder;
  Child Tool;
  std::string MainId;  // the main window

  void SetUp() override {
    ASSERT_FALSE(X.Display().empty()) << "no X server could be started (is Xvfb installed? see scripts/packages.txt)";
    Sim = std::make_unique<ReceiverSim>();
    char tmpl[] = "/tmp/rcv910x-e2e-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    Folder = tmpl;
    // A copy of the tool with settings of the test's own beside it.
    fs::copy_file(RCV910X_TOOL, Folder / "rcv910x-tool");
    fs::copy_file(RCV910X_ICON, Folder / "rcv910x.ico");
    std::ofstream(Folder / "rcv910x-tool.ini") << "[Application]\nFormCaption=RCV910X e2e\nAppTitle=RCV910X e2e\n"
                                                  "AppIcon=rcv910x.ico\n[Information]\ndestination=Japan\n"
                                                  "[ComPort1]\nPort="
                                               << Sim->Path() << "\nBaudRate=19200\n";
  }
  void TearDown() override {
    Tool.Stop();
    Sim.reset();
    std::error_code ec;
    if (!Folder.empty()) fs::remove_all(Folder, ec);
  }

  void StartTool() { X.Launch(Tool, (Folder / "rcv910x-tool").string(), Folder.string()); }

  std::string Xdo(const std::string& Args, int* Status = nullptr) { return X.Xdo(Args, Status); }
  std::optional<Box> Window(const std::string& Name) { return X.Window(Name); }
  void Click(int X_, int Y_, int Button = 1) { X.Click(X_, Y_, Button); }
  void Key(const std::string& Keys) { X.Key(Keys); }
  // Presses Keys once the window titled Name holds the keyboard (a key pressed before that,
  // long on a loaded machine, goes elsewhere); false, with nothing pressed, when it did not take it.
  bool KeyTo(const std::string& Name, const std::string& Keys) {
    if (X.KeyTo(Name, Keys)) return true;
    NoteKeyboard(Name);
    return false;
  }
  // The same for the main window, whose title changes once the settings apply.
  bool KeyToMain(const std::string& Keys) {
    if (X.KeyToWindow(MainId, Keys)) return true;
    NoteKeyboard("the main window");
    return false;
  }
  void NoteKeyboard(const std::string& Meant) {
    const std::string keys = X.KeyboardWindow();
    ADD_FAILURE() << "the keys go to '" << keys << "' (" << Xdo("getwindowname " + keys) << "), not to " << Meant;
  }
  Screen Shot() { return X.Shot((Folder / "shot.ppm").string()); }
  // The box of a colour in the window, waiting for it to show.
  Box Landmark(const Box& Window, int R, int G, int B) {
    Box b;
    Eventually(
        [&] {
          b = Shot().Find(Window, R, G, B);
          return !b.Empty();
        });
    return b;
  }
  // The start-up notice, shown above the main window: "O K" gives the main window free.
  void AcknowledgeNotice(std::optional<Box>& main) {
    auto notice = Window("Place of destination");
    ASSERT_TRUE(notice) << "the start-up notice did not show";
    main = Window(Main);
    ASSERT_TRUE(main) << "the main window did not show";
    MainId = X.WindowIds(Main).at(0);
    Click(notice->Left + 225, notice->Top + 200);  // "O K", centred near the notice's foot
    ASSERT_TRUE(Eventually([&] { return !Xdo("search --onlyvisible --name 'Place of destination'").size(); }))
        << "the notice stayed after its O K";
  }

  // Acknowledges the start-up notice, picks the first model and presses the port button, as
  // the operator does; main is the main window, (barX, barY) the top-left of its client area.
  void Connect(std::optional<Box>& main, int& barX, int& barY) {
    ASSERT_NO_FATAL_FAILURE(AcknowledgeNotice(main));

    // The top bar, found by its port lamp (off: money green) at (172, 10, 22, 20).
    Box lamp = Landmark(*main, 192, 220, 192);
    ASSERT_FALSE(lamp.Empty()) << "no port lamp on the main window";
    barX = lamp.CentreX() - 183, barY = lamp.CentreY() - 20;

    // The model: the list opens on a click; the keys pick the first model.
    Click(barX + 278, barY + 20);
    ASSERT_TRUE(KeyToMain("Down Return")) << "the main window did not take the keyboard";
    // The port button, then the receiver is asked for its IDs.
    Click(barX + 658, barY + 20);
    ASSERT_TRUE(Sim->WaitForLines(1)) << "the port button did not open the port";
    EXPECT_EQ(Sim->Lines()[0], "ID ALL /R");
  }
  // Connected as above, then on the air monitor's page: a click on the page tabs gives them the
  // keys, Right brings the air monitor.
  void ConnectOnTheAirMonitor(std::optional<Box>& main, int& barX, int& barY) {
    ASSERT_NO_FATAL_FAILURE(Connect(main, barX, barY));
    ASSERT_FALSE(Landmark(*main, 0, 0, 128).Empty()) << "the control page did not show";
    Click(barX + 40, barY + 52);  // the control page's tab
    ASSERT_TRUE(KeyToMain("Right")) << "the main window did not take the keyboard";
  }
  // Waits until the hour counter at the top bar's left (client area at (barX, barY)) has moved on
  // Seconds times: the tool's own clock, so that a check that nothing comes up gives the tool's
  // loop and timers that long, however slowly the machine runs them. False when it stood still.
  bool ToolSecondsPass(int barX, int barY, int Seconds) {
    const Box counter{barX + 4, barY + 4, barX + 135, barY + 35};
    auto shown = [&] {
      const Screen s = Shot();
      std::string rgb;
      if (s.Rgb.empty()) return rgb;
      for (int y = counter.Top; y <= counter.Bottom; ++y)
        rgb.append(reinterpret_cast<const char*>(&s.Rgb[(static_cast<size_t>(y) * s.Width + counter.Left) * 3]),
                   static_cast<size_t>(counter.Right - counter.Left + 1) * 3);
      return rgb;
    };
    std::string last = shown();
    for (int i = 0; i < Seconds; ++i)
      if (!Eventually([&] {
            const std::string now = shown();
            if (now.empty() || now == last) return false;
            last = now;
            return true;
          }))
        return false;
    return true;
  }
  std::string Clipboard() { return X.Clipboard(); }
  // The text of the message box titled Title, taken as an operator can: Ctrl+C in the box
  // copies it; Enter then closes it.
  std::string MessageText(const std::string& Title) {
    if (!Window(Title)) return "<no message box \"" + Title + "\">";
    if (!X.KeyboardWith(Title)) return "<the message box \"" + Title + "\" did not take the keyboard>";
    std::string text;
    Eventually(
        [&] {
          Key("ctrl+c");
          return (text = WithoutCR(Clipboard())).find("----") != std::string::npos;
        });
    Key("Return");
    Eventually([&] { return Xdo("search --onlyvisible --name '" + Title + "'").empty(); });
    return text;
  }
  // The settings of SetUp with other lines for its port section and its application title.
  void WriteSettings(const std::string& PortLines, const std::string& Title = "RCV910X e2e") {
    std::ofstream(Folder / "rcv910x-tool.ini") << "[Application]\nFormCaption=RCV910X e2e\nAppTitle=" << Title
                                               << "\nAppIcon=rcv910x.ico\n[Information]\ndestination=Japan\n"
                                                  "[ComPort1]\n"
                                               << PortLines;
  }
};

}  // namespace


TEST_F(MainWindowEndToEnd, AnOperatorConnectsQueriesTypesACommandCopiesTheMonitorAndOpensThePortSetup) {
  StartTool();

  std::optional<Box> main;
  int barX = 0, barY = 0;
  ASSERT_NO_FATAL_FAILURE(Connect(main, barX, barY));

  // The control page: the monitor's navy background gives its place.
  Box memo = Landmark(*main, 0, 0, 128);
  ASSERT_FALSE(memo.Empty()) << "the control page did not show";
  // "RSSI　確認" on the functions page, right of the monitor.
  Click(memo.Left + 512, memo.Top + 251);
  ASSERT_TRUE(Sim->WaitForLines(2)) << "the RSSI button sent nothing";
  EXPECT_EQ(Sim->Lines()[1], "RS");

  // The command line below the monitor: click, replace its text, Enter.
  Click(memo.Left + 183, memo.Top + 463);
  ASSERT_TRUE(KeyToMain("ctrl+a"));
  Xdo("type --delay 80 VE");
  Key("Return");
  ASSERT_TRUE(Sim->WaitForLines(3)) << "Enter in the command line sent nothing";
  EXPECT_EQ(Sim->Lines()[2], "VE");

  // One right click on the status bar, which has no menu of its own: the window's menu shows
  // once (it opens upwards, at the screen's foot); its first item, picked with the keys,
  // selects the monitor's whole text, F4 copies it. (The monitor itself offers the edit's own menu.)
  // Copied again until the last reply has come in and been decoded.
  const std::string monitor = "ID ALL /R\n*No ID\nRS\n*5A\n< - 90 dBmです >\nVE\n*12\n18\n";
  std::string copied;
  Eventually(
      [&] {
        Click(main->Left + 300, main->Bottom - 8, 3);
        if (!KeyToMain("Down Return")) return false;
        Key("F4");
        return (copied = WithoutCR(Clipboard())) == monitor;
      });
  EXPECT_EQ(copied, monitor);

  // F2: the port setup window; its Cancel closes it.
  ASSERT_TRUE(KeyToMain("F2"));
  auto setup = Window("COM port setup dialog");
  ASSERT_TRUE(setup) << "F2 did not open the port setup window";
  Click(setup->Left + 296 + 47, setup->Bottom - 344 + 304 + 13);  // "Cancel" at (296, 304, 95, 27)
  EXPECT_TRUE(Eventually([&] { return Xdo("search --onlyvisible --name 'COM port setup dialog'").empty(); }))
      << "Cancel did not close the port setup window";

  EXPECT_EQ(Sim->Lines(), (std::vector<std::string>{"ID ALL /R", "RS", "VE"}));
  EXPECT_TRUE(Tool.Running());
}

// The command line offers an earlier line that the text typed begins, but Enter sends what
// was typed: the output-mode query stays a query. End takes the offered line on purpose.
TEST_F(MainWindowEndToEnd, EnterSendsTheCommandTypedNotTheEarlierLineItCompletesTo) {
  StartTool();
  std::optional<Box> main;
  int barX = 0, barY = 0;
  ASSERT_NO_FATAL_FAILURE(Connect(main, barX, barY));
  Box memo = Landmark(*main, 0, 0, 128);
  ASSERT_FALSE(memo.Empty()) << "the control page did not show";

  Click(memo.Left + 183, memo.Top + 463);  // the command line below the monitor
  ASSERT_TRUE(KeyToMain("ctrl+a"));
  Xdo("type --delay 80 'MD 11/W'");
  Key("Return");
  ASSERT_TRUE(Sim->WaitForLines(2)) << "Enter in the command line sent nothing";
  EXPECT_EQ(Sim->Lines()[1], "MD 11/W");

  Key("ctrl+a");
  Xdo("type --delay 80 MD");
  Key("Return");
  ASSERT_TRUE(Sim->WaitForLines(3)) << "Enter in the command line sent nothing";
  EXPECT_EQ(Sim->Lines()[2], "MD");

  Key("ctrl+a");
  Xdo("type --delay 80 MD");
  Key("End");
  Key("Return");
  ASSERT_TRUE(Sim->WaitForLines(4)) << "Enter in the command line sent nothing";
  EXPECT_EQ(Sim->Lines()[3], "MD 11/W");
  EXPECT_EQ(Sim->Lines().size(), 4u);
  EXPECT_TRUE(Tool.Running());
}

// The options window, the image viewer and the conversion window, each opened the way the
// operator opens it and used once, then closed.
TEST_F(MainWindowEndToEnd, ToolWindowsOpenFromTheMenusAndTheTopBarAndClose) {
  StartTool();
  std::optional<Box> main;
  ASSERT_NO_FATAL_FAILURE(AcknowledgeNotice(main));
  Click(main->CentreX(), main->CentreY());

  // The Help menu's third item: the version box; Esc closes it.
  Click(main->Left + 114, main->Top + 10);  // "ﾍﾙﾌﾟ" on the menu bar
  ASSERT_TRUE(KeyToMain("Down Down Down Return"));
  ASSERT_TRUE(Window("Version Box")) << "the Help menu did not open the version box";
  ASSERT_TRUE(KeyTo("Version Box", "Escape")) << "the version box did not take the keyboard";
  EXPECT_TRUE(Eventually([&] { return Xdo("search --onlyvisible --name 'Version Box'").empty(); }))
      << "Esc did not close the version box";

  // Ctrl+O: the options window; its "設定の保存" saves the colours and the clipboard type and closes it.
  ASSERT_TRUE(KeyToMain("ctrl+o")) << "the main window did not take the keyboard back";
  auto options = Window("Option");
  ASSERT_TRUE(options) << "Ctrl+O did not open the options window";
  Click(options->Left + 8 + 60, options->Top + 520 + 15);
  EXPECT_TRUE(Eventually([&] { return Xdo("search --onlyvisible --name '^Option$'").empty(); }))
      << "the save button did not close the options window";
  std::ifstream ini(Folder / "rcv910x-tool.ini");
  std::string text((std::istreambuf_iterator<char>(ini)), {});
  EXPECT_NE(text.find("ClipBoardImageType=0"), std::string::npos) << text;

  // Ctrl+I: the image viewer at 892 x 525; its "Exit" button closes it.
  ASSERT_TRUE(KeyToMain("ctrl+i")) << "the main window did not take the keyboard back";
  auto viewer = Window("Air monitor image viewer");
  ASSERT_TRUE(viewer) << "Ctrl+I did not open the image viewer";
  EXPECT_EQ(viewer->Right - viewer->Left + 1, 892);
  Click(viewer->Left + 2 + 40, viewer->Top + 2 + 15);
  EXPECT_TRUE(Eventually([&] { return Xdo("search --onlyvisible --name 'Air monitor image viewer'").empty(); }))
      << "Exit did not close the image viewer";

  // "Hex変換" in the top bar (found by the port lamp): the conversion window; a decimal
  // entry, then its OK closes it.
  Box lamp = Landmark(*main, 192, 220, 192);
  ASSERT_FALSE(lamp.Empty()) << "no port lamp on the main window";
  int barX = lamp.CentreX() - 183, barY = lamp.CentreY() - 20;
  Click(barX + 362 + 34, barY + 6 + 14);
  auto conversion = Window("Hex - Decimal conversion");
  ASSERT_TRUE(conversion) << "the Hex変換 button did not open the conversion window";
  Click(conversion->Left + 96 + 60, conversion->Top + 16 + 12);
  ASSERT_TRUE(KeyTo("Hex - Decimal conversion", "ctrl+a")) << "the conversion window did not take the keyboard";
  Xdo("type --delay 80 255");
  Key("Return");
  Click(conversion->Left + 162 + 50, conversion->Top + 134 + 16);
  EXPECT_TRUE(Eventually([&] { return Xdo("search --onlyvisible --name 'Hex - Decimal conversion'").empty(); }))
      << "OK did not close the conversion window";
  EXPECT_TRUE(Tool.Running());
}

// The air monitor: the page tabs take the keys after a click, Right brings the air monitor's
// page, and the frequency page's start button scans: the receiver is asked channel by channel
// ("CH Fn", then "RS") and the graph fills with bars.
TEST_F(MainWindowEndToEnd, AnOperatorScansTheChannelsAndTheGraphFillsWithBars) {
  for (int ch = 1; ch <= 10; ++ch) Sim->ChannelLevels[ch] = -50 - 4 * ch;
  StartTool();
  std::optional<Box> main;
  int barX = 0, barY = 0;
  ASSERT_NO_FATAL_FAILURE(ConnectOnTheAirMonitor(main, barX, barY));
  // The frequency page's graph, before and after the scan.
  const Box graph{barX + 70, barY + 110, barX + 590, barY + 420};
  Screen before = Shot();
  const size_t sent = Sim->Lines().size();
  Click(barX + 659, barY + 100);  // "スタート" at (606, 6, 90, 32) on the frequency page
  // A channel's turn is one tick of the scan's timer: "CH Fn" goes out, then "RS" once the
  // line is sent. On a machine too busy to send both within the turn, the next turn's
  // commands take the place of an unsent "RS" (the slot keeps the level held before), so the
  // test waits until every channel has been asked whole, and checks that every turn sent its
  // channel first: no "RS" went out without its channel just before it.
  auto askedWhole = [&] {
    auto lines = Sim->Lines();
    std::set<int> whole;
    for (size_t i = 1; i < lines.size(); ++i)
      if (lines[i] == "RS" && ChannelAsked(lines[i - 1]) > 0) whole.insert(ChannelAsked(lines[i - 1]));
    return whole.size() == 10;
  };
  ASSERT_TRUE(Eventually(askedWhole)) << "the start button did not ask every channel, CH Fn then RS";
  auto lines = Sim->Lines();
  ASSERT_GT(lines.size(), sent);
  for (size_t i = sent; i < lines.size(); ++i) {
    if (lines[i] == "RS") EXPECT_TRUE(i > sent && ChannelAsked(lines[i - 1]) > 0) << "an RS went out without its channel";
    else EXPECT_GT(ChannelAsked(lines[i]), 0) << "the scan sent " << lines[i];
  }

  // The bars are drawn when a sweep ends, which may come after the last channel was asked.
  auto barsRose = [&] {
    Screen after = Shot();
    int changed = 0;
    for (int y = graph.Top; y <= graph.Bottom; ++y)
      for (int x = graph.Left; x <= graph.Right; ++x) {
        size_t i = (static_cast<size_t>(y) * after.Width + x) * 3;
        if (after.Rgb[i] != before.Rgb[i] || after.Rgb[i + 1] != before.Rgb[i + 1] || after.Rgb[i + 2] != before.Rgb[i + 2])
          ++changed;
      }
    return changed > 2000;
  };
  EXPECT_TRUE(Eventually(barsRose)) << "no bars rose in the graph";
  Click(barX + 659, barY + 100);  // "ストップ"

  // Ctrl+G: the image type window, its "Ok", then the save dialog's Enter writes the graph as
  // EMF (the first type) beside the tool, under the file-name field's text.
  ASSERT_TRUE(KeyToMain("ctrl+g"));
  auto type = Window("Image type");
  ASSERT_TRUE(type) << "Ctrl+G did not open the image type window";
  Click(type->Left + 146 + 55, type->Top + 132 + 16);  // "Ok" at (146, 132, 110, 32)
  ASSERT_TRUE(Window("Graph save as EMF")) << "no save dialog after the image type";
  ASSERT_TRUE(KeyTo("Graph save as EMF", "Return")) << "the save dialog did not take the keyboard";
  std::string emf;
  EXPECT_TRUE(Eventually(
      [&] {
        for (const auto& e : fs::directory_iterator(Folder))
          if (e.path().extension() == ".emf") {
            std::ifstream in(e.path(), std::ios::binary);
            emf.assign(std::istreambuf_iterator<char>(in), {});
            return emf.size() > 88;
          }
        return false;
      }))
      << "no EMF file was written";
  if (emf.size() > 88) {
    EXPECT_EQ(emf.substr(40, 4), " EMF") << "the file is not an enhanced metafile";
  }
  EXPECT_TRUE(Tool.Running());
}

// With the default colours the bars over the threshold and its line are both blue: a receiver
// answering -60 dBm on every channel raises every bar over the -100 line, and the line still
// shows across them, a blue row between two white ones inside each bar.
TEST_F(MainWindowEndToEnd, TheThresholdLineShowsAcrossBarsOfItsOwnColour) {
  Sim->LevelDbm = -60;
  for (int ch = 1; ch <= 10; ++ch) Sim->ChannelLevels[ch] = -60;
  StartTool();
  std::optional<Box> main;
  int barX = 0, barY = 0;
  ASSERT_NO_FATAL_FAILURE(ConnectOnTheAirMonitor(main, barX, barY));
  const Box graph{barX + 70, barY + 110, barX + 590, barY + 420};
  Click(barX + 659, barY + 100);  // "スタート" on the frequency page
  // The columns of the graph where a white, a blue and a white row lie inside a blue bar.
  auto crossed = [&] {
    const Screen s = Shot();
    if (s.Rgb.empty()) return 0;
    auto is = [&](int x, int y, int R, int G, int B) {
      const unsigned char* p = &s.Rgb[(static_cast<size_t>(y) * s.Width + x) * 3];
      return p[0] == R && p[1] == G && p[2] == B;
    };
    auto blue = [&](int x, int y) { return is(x, y, 0, 0, 255); };
    auto white = [&](int x, int y) { return is(x, y, 255, 255, 255); };
    int columns = 0;
    for (int x = graph.Left; x <= graph.Right && x < s.Width; ++x)
      for (int y = graph.Top + 4; y + 6 <= graph.Bottom && y + 6 < s.Height; ++y)
        if (blue(x, y - 3) && white(x, y) && blue(x, y + 1) && white(x, y + 2) && blue(x, y + 5)) {
          ++columns;
          break;
        }
    return columns;
  };
  int found = 0;
  EXPECT_TRUE(Eventually([&] { return (found = crossed()) >= 20; }))
      << "the threshold line crosses the bars in " << found << " columns";
  Click(barX + 659, barY + 100);  // "ストップ"
  EXPECT_TRUE(Tool.Running());
}

// Time-domain sampling left running while the port is closed from the control page: the
// close stops it, no error box comes up, and after reopening the control page answers.
TEST_F(MainWindowEndToEnd, ClosingThePortStopsTheSamplingAndTheReopenedControlPageWorks) {
  StartTool();
  std::optional<Box> main;
  int barX = 0, barY = 0;
  ASSERT_NO_FATAL_FAILURE(ConnectOnTheAirMonitor(main, barX, barY));
  const std::string windows = Xdo("search --onlyvisible --name '.'");

  Click(barX + 810, barY + 110);  // the frequency page's tab, first on the graphs' right edge
  ASSERT_TRUE(KeyToMain("Down"));  // the time page
  Click(barX + 659, barY + 100);  // "スタート" at (606, 6, 90, 32) on the time page
  auto sampled = [&] {
    auto lines = Sim->Lines();
    return std::count(lines.begin(), lines.end(), std::string("RS")) >= 3;
  };
  ASSERT_TRUE(Eventually(sampled)) << "the time page's start button did not sample";
  {
    auto lines = Sim->Lines();  // sampling asks one channel over and over (a scan changes channel)
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()), (std::vector<std::string>{"RS", "RS"}));
  }

  Click(barX + 40, barY + 52);  // back to the control page, the sampling running
  Click(barX + 658, barY + 20);  // the port button closes the port
  ASSERT_TRUE(Eventually([&] { return Shot().Find(*main, 0, 0, 128).Empty(); })) << "the port did not close";
  ASSERT_TRUE(ToolSecondsPass(barX, barY, 2)) << "the tool's hour counter stood still";  // several sample periods
  EXPECT_EQ(Xdo("search --onlyvisible --name '.'"), windows) << "a window came up at the close";
  const size_t linesAtClose = Sim->Lines().size();

  Click(barX + 658, barY + 20);  // open again
  ASSERT_TRUE(Sim->WaitForLines(linesAtClose + 1)) << "the port did not open again";
  Box memo = Landmark(*main, 0, 0, 128);
  ASSERT_FALSE(memo.Empty()) << "the control page did not show again";
  Click(memo.Left + 512, memo.Top + 251);  // "RSSI　確認"
  ASSERT_TRUE(Sim->WaitForLines(linesAtClose + 2)) << "the control page did not answer";
  auto lines = Sim->Lines();
  EXPECT_EQ(lines[linesAtClose], "ID ALL /R");
  EXPECT_EQ(lines[linesAtClose + 1], "RS");
  EXPECT_EQ(Xdo("search --onlyvisible --name '.'"), windows) << "a window came up";
  EXPECT_TRUE(Tool.Running());
}

// What the tool cannot use is named with its cause: an unreadable value of the port's section
// at start-up, then a port that cannot be opened.
TEST_F(MainWindowEndToEnd, ABadPortSectionAndAPortThatCannotBeOpenedAreNamedWithTheirCause) {
  WriteSettings("Port=/dev/rcv910x-e2e-no-such-port\nBaudRate=fast\n", "e2e messages");
  StartTool();
  // At start-up, before the title from the settings applies.
  const std::string atStart = MessageText("RCV910X - Setting tool");
  EXPECT_NE(atStart.find("[ComPort1] BaudRate=fast: 9600 is used."), std::string::npos) << atStart;
  EXPECT_NE(atStart.find((Folder / "rcv910x-tool.ini").string()), std::string::npos) << atStart;

  std::optional<Box> main;
  ASSERT_NO_FATAL_FAILURE(AcknowledgeNotice(main));
  Box lamp = Landmark(*main, 192, 220, 192);
  ASSERT_FALSE(lamp.Empty()) << "no port lamp on the main window";
  const int barX = lamp.CentreX() - 183, barY = lamp.CentreY() - 20;
  Click(barX + 278, barY + 20);
  ASSERT_TRUE(KeyToMain("Down Return"));
  Click(barX + 658, barY + 20);  // the port button
  const std::string open = MessageText("e2e messages");
  EXPECT_NE(open.find("COMﾎﾟｰﾄを開く事が出来ません。ﾊﾟﾗﾒｰﾀをﾁｪｯｸして下さい。\n"
                      "/dev/rcv910x-e2e-no-such-port: No such file or directory"),
            std::string::npos)
      << open;
  EXPECT_TRUE(Tool.Running());
}

// A channel box emptied to type another channel brings up nothing; the scan then starts at the
// channel typed.
TEST_F(MainWindowEndToEnd, EmptyingAChannelBoxWhileTypingBringsUpNoMessage) {
  StartTool();
  std::optional<Box> main;
  int barX = 0, barY = 0;
  ASSERT_NO_FATAL_FAILURE(ConnectOnTheAirMonitor(main, barX, barY));
  const std::string windows = Xdo("search --onlyvisible --name '.'");

  Click(barX + 630, barY + 153);  // the start channel box at (606, 64, 80, 22) on the frequency page
  ASSERT_TRUE(KeyToMain("ctrl+a BackSpace"));
  // Time for a message to come up, were there one: the keys' change is handled long before.
  ASSERT_TRUE(ToolSecondsPass(barX, barY, 2)) << "the tool's hour counter stood still";
  EXPECT_EQ(Xdo("search --onlyvisible --name '.'"), windows) << "a window came up for the empty box";
  Xdo("type --delay 80 2");
  Key("Tab");
  ASSERT_TRUE(ToolSecondsPass(barX, barY, 1)) << "the tool's hour counter stood still";
  EXPECT_EQ(Xdo("search --onlyvisible --name '.'"), windows) << "a window came up";

  // The scan runs from channel 2 and comes back to it after the last; a turn whose commands
  // a busy machine could not send is taken by the next one, so the test waits for channel 2
  // to be asked and checks that channel 1 never is.
  const size_t before = Sim->Lines().size();
  Click(barX + 659, barY + 100);  // "スタート"
  auto askedFrom = [&](int Channel) {
    auto lines = Sim->Lines();
    return std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end(),
                       [&](const std::string& l) { return ChannelAsked(l) == Channel; });
  };
  ASSERT_TRUE(Eventually([&] { return askedFrom(2); })) << "the start button did not scan from channel 2";
  EXPECT_FALSE(askedFrom(1)) << "the scan asked for channel 1";
  Click(barX + 659, barY + 100);  // "ストップ"
  EXPECT_TRUE(Tool.Running());
}

// A graph save onto a full disk: one message names the file and the cause, and the old file
// there stays whole.
TEST_F(MainWindowEndToEnd, AGraphSaveOntoAFullDiskIsNamedAndKeepsTheOldFile) {
  // A small disk of the test's own, filled up; without the right to mount one, a folder that
  // cannot take the file (a file stands where the folder should be).
  const fs::path disk = Folder / "disk";
  fs::create_directory(disk);
  const bool mounted = ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") == 0;
  struct Unmount {
    fs::path Path;
    bool Mounted;
    ~Unmount() {
      if (Mounted) ::umount2(Path.c_str(), MNT_DETACH);
    }
  } unmount{disk, mounted};
  const std::string old = "[Model Name]\r\nName=Main\r\nNumber=0\r\n\r\n[Kept]\r\nText=old\r\n";
  fs::path target;
  std::string cause;
  if (mounted) {
    target = disk / "graph.AMF";
    std::ofstream(target, std::ios::binary) << old;
    std::ofstream filler(disk / "filler", std::ios::binary);
    const std::string block(1024, 'x');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
    cause = "No space left on device";
  } else {
    std::ofstream(disk / "notafolder") << "x";
    target = disk / "notafolder" / "graph.AMF";
    cause = "Not a directory";
  }

  WriteSettings("Port=" + Sim->Path() + "\nBaudRate=19200\n", "e2e messages");
  StartTool();
  std::optional<Box> main;
  int barX = 0, barY = 0;
  ASSERT_NO_FATAL_FAILURE(ConnectOnTheAirMonitor(main, barX, barY));
  Click(barX + 300, barY + 250);  // the graph takes the keys
  ASSERT_TRUE(KeyToMain("ctrl+s"));
  ASSERT_TRUE(Window("Save As")) << "Ctrl+S did not open the save dialog";
  const std::vector<std::string> dialog = X.WindowIds("Save As");
  ASSERT_TRUE(KeyTo("Save As", "ctrl+a")) << "the save dialog did not take the keyboard";
  Xdo("type --delay 20 '" + target.string() + "'");
  Key("Return");
  if (mounted) {
    // "Replace it?", a second window of the dialog's title: yes.
    auto prompts = [&] {
      const std::string ids = Xdo("search --onlyvisible --name 'Save As'");
      return std::count(ids.begin(), ids.end(), '\n');
    };
    ASSERT_TRUE(Eventually([&] { return prompts() >= 2; })) << "no question before replacing the file";
    std::string question;
    for (const std::string& id : X.WindowIds("Save As"))
      if (std::find(dialog.begin(), dialog.end(), id) == dialog.end()) question = id;
    ASSERT_TRUE(X.HoldsKeyboard(question)) << "the question did not take the keyboard";
    Key("alt+y");
  }
  const std::string shown = MessageText("e2e messages");
  EXPECT_NE(shown.find("ｸﾞﾗﾌﾃﾞｰﾀを保存できません。\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find(target.string()), std::string::npos) << shown;
  EXPECT_NE(shown.find(cause), std::string::npos) << shown;
  EXPECT_EQ(shown.find("ｱﾌﾟﾘｹｰｼｮﾝｴﾗｰ"), std::string::npos) << shown;
  if (mounted) {
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old) << "the old file changed";
  }
  EXPECT_TRUE(Tool.Running());
  Tool.Stop();
}

// The picture's type follows the extension typed into the save dialog, whatever the image type
// window said: BMP chosen and "scan1.emf" typed writes an enhanced metafile; an extension of no
// type the tool writes is refused with a message and nothing written; a bare name takes the
// chosen type's extension.
TEST_F(MainWindowEndToEnd, AGraphPictureHoldsTheTypeItsNameSays) {
  WriteSettings("Port=" + Sim->Path() + "\nBaudRate=19200\n", "e2e messages");
  StartTool();
  std::optional<Box> main;
  int barX = 0, barY = 0;
  ASSERT_NO_FATAL_FAILURE(ConnectOnTheAirMonitor(main, barX, barY));
  auto save = [&](const std::string& Name, bool ChooseBmp) {
    Click(barX + 300, barY + 250);  // the graph takes the keys
    ASSERT_TRUE(KeyToMain("ctrl+g"));
    ASSERT_TRUE(Window("Image type")) << "Ctrl+G did not open the image type window";
    // The checked type has the keys: Right twice from EMF is BMP; Enter closes the window.
    ASSERT_TRUE(X.KeyboardWith("Image type")) << "the image type window did not take the keyboard";
    if (ChooseBmp) Key("Right Right");
    Key("Return");
    ASSERT_TRUE(Window("Graph save as BMP")) << "no BMP save dialog after the image type";
    ASSERT_TRUE(KeyTo("Graph save as BMP", "ctrl+a")) << "the save dialog did not take the keyboard";
    Xdo("type --delay 20 '" + (Folder / Name).string() + "'");
    Key("Return");
  };
  auto read = [&](const fs::path& File, size_t Least) {
    std::string bytes;
    Eventually(
        [&] {
          std::ifstream in(File, std::ios::binary);
          bytes.assign(std::istreambuf_iterator<char>(in), {});
          return bytes.size() >= Least;
        });
    return bytes;
  };
  ASSERT_NO_FATAL_FAILURE(save("scan1.emf", true));
  const std::string emf = read(Folder / "scan1.emf", 88);
  ASSERT_GE(emf.size(), 88u) << "no scan1.emf was written";
  EXPECT_EQ(emf.substr(40, 4), " EMF") << "scan1.emf is no enhanced metafile";

  ASSERT_NO_FATAL_FAILURE(save("scan2.png", false));
  const std::string shown = MessageText("e2e messages");
  EXPECT_NE(shown.find("scan2.png"), std::string::npos) << shown;
  EXPECT_NE(shown.find(".emf, .wmf, .bmp, .jpg"), std::string::npos) << shown;
  EXPECT_FALSE(fs::exists(Folder / "scan2.png"));

  ASSERT_NO_FATAL_FAILURE(save("scan3", false));
  const std::string bmp = read(Folder / "scan3.bmp", 2);
  ASSERT_GE(bmp.size(), 2u) << "no scan3.bmp was written";
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_TRUE(Tool.Running());
}

// A picture LibreOffice wrote (an EMF in 0.01 mm units through a window and viewport) shows in
// the image viewer as LibreOffice draws it: the red box left of the blue ellipse, the yellow box
// below on the right, on the grey page; not an empty area.
TEST_F(MainWindowEndToEnd, TheImageViewerShowsAPictureAnotherProgramWrote) {
  fs::copy_file(fs::path(RCV910X_PICTURES) / "lo-drawing.emf", Folder / "drawing.emf");
  StartTool();
  std::optional<Box> main;
  ASSERT_NO_FATAL_FAILURE(AcknowledgeNotice(main));
  ASSERT_TRUE(KeyToMain("ctrl+i"));
  auto viewer = Window("Air monitor image viewer");
  ASSERT_TRUE(viewer) << "Ctrl+I did not open the image viewer";
  // The picture area opens the picture dialog on a click.
  Click(viewer->CentreX(), viewer->CentreY());
  ASSERT_TRUE(Window("Open")) << "no picture dialog";
  ASSERT_TRUE(KeyTo("Open", "ctrl+a")) << "the picture dialog did not take the keyboard";
  Xdo("type --delay 20 '" + (Folder / "drawing.emf").string() + "'");
  Key("Return");
  auto shown = Window("drawing.emf");
  ASSERT_TRUE(shown) << "the viewer does not show drawing.emf";
  // The picture is its grey page; the shapes lie on it.
  const Box page = Landmark(*shown, 224, 224, 224);
  ASSERT_FALSE(page.Empty()) << "no grey page";
  EXPECT_NEAR(double(page.Right - page.Left + 1) / (page.Bottom - page.Top + 1), 2.0, 0.1);
  const Box red = Landmark(page, 255, 0, 0), blue = Landmark(page, 0, 0, 255), yellow = Landmark(page, 255, 255, 0);
  ASSERT_FALSE(red.Empty() || blue.Empty() || yellow.Empty()) << "the picture's shapes do not show";
  EXPECT_LT(red.Right, blue.Left);
  EXPECT_LT(blue.Right, yellow.Left + (yellow.Right - yellow.Left) / 2);
  EXPECT_LT(red.Bottom, yellow.Top);
  // The shapes keep their proportions: the red box is 3 : 2, the yellow one 8 : 5.
  const double redWide = red.Right - red.Left + 1, redHigh = red.Bottom - red.Top + 1;
  const double yellowWide = yellow.Right - yellow.Left + 1, yellowHigh = yellow.Bottom - yellow.Top + 1;
  EXPECT_NEAR(redWide / redHigh, 1.5, 0.15);
  EXPECT_NEAR(yellowWide / yellowHigh, 1.6, 0.15);
  EXPECT_TRUE(Tool.Running());
}

// A port under its long /dev/serial/by-id style name: the port setup's box is too narrow for
// it, so the mouse resting on the box brings up a hint, wider than the box, with the path whole.
TEST_F(MainWindowEndToEnd, ThePortSetupGivesALongPortPathWholeInItsHint) {
  const fs::path link = Folder / "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
  fs::create_symlink(Sim->Path(), link);
  WriteSettings("Port=" + link.string() + "\nBaudRate=19200\n");
  StartTool();
  std::optional<Box> main;
  ASSERT_NO_FATAL_FAILURE(AcknowledgeNotice(main));
  Click(main->CentreX(), main->CentreY());
  ASSERT_TRUE(KeyToMain("F2"));
  auto setup = Window("COM port setup dialog");
  ASSERT_TRUE(setup) << "F2 did not open the port setup window";
  // The port box at (16, 185, 150, 24) of the window's client area.
  const int left = setup->Left + 16, top = setup->Bottom - 344 + 185;
  // The hint's pale ground, below the box, found again after each rest of the mouse.
  Box hint;
  int step = 0;
  // The mouse rests there until the hint shows; a pixel further brings it anew should it have
  // come and gone between two looks.
  EventuallyTrying(
      [&] {
        step = (step + 1) % 8;
        Xdo("mousemove " + std::to_string(left + 40 + step) + " " + std::to_string(top + 12));
        return true;
      },
      [&] {
        hint = Shot().Find(Box{left - 10, top + 24, left + 600, top + 80}, 252, 252, 222);
        return !hint.Empty();
      },
      5s);
  ASSERT_FALSE(hint.Empty()) << "no hint showed over the port box";
  EXPECT_GT(hint.Right - hint.Left, 150 + 60) << "the hint is no wider than the box: the path is not whole";
  Click(setup->Left + 296 + 47, setup->Bottom - 344 + 304 + 13);  // "Cancel"
  EXPECT_TRUE(Tool.Running());
}
