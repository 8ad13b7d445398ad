// The drop-down editors' demo as a user meets it: the real program on an X server of the
// test's own, the real pointer and keyboard driven by xdotool. The framework drop-down is found
// where the window's layout puts it; its text is read back through the clipboard.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "testing/XSession.h"

using namespace std::chrono_literals;
using e2e::Box;
using e2e::Eventually;

namespace {

class DropDownsDemoEndToEnd : public ::testing::Test {
protected:
  e2e::ProgramSession Session;
  const e2e::XServer& X = Session.X;
  e2e::Child& Demo = Session.Program;

  std::string MainId;  // the demo's main window

  void SetUp() override {
    ASSERT_TRUE(Session.Start(DROPDOWNS_DEMO)) << "no X server could be started (is Xvfb installed? see scripts/packages.txt)";
  }
  // The demo's main window, waited for; its id goes to MainId. (Its pop-ups take its title.)
  std::optional<Box> Main() {
    auto main = X.Window("^Drop-down editors$");
    if (main) MainId = X.WindowIds("^Drop-down editors$").at(0);
    return main;
  }
  // Presses Keys once the demo's main window holds the keyboard (after a click on one of its
  // edits, or once a pop-up that held it has gone).
  void Key(const std::string& Keys) const {
    EXPECT_TRUE(X.KeyToWindow(MainId, Keys)) << "the demo's window did not take the keyboard for " << Keys;
  }
  // An open pop-up: its window and where it lies.
  struct Popup {
    std::string Id;
    Box Place;
  };
  // Presses Keys once the pop-up P holds the keyboard: it takes it as it opens, and a key
  // pressed before that goes to the edit under it.
  void KeyTo(const Popup& P, const std::string& Keys) const {
    EXPECT_TRUE(X.KeyToWindow(P.Id, Keys)) << "the pop-up did not take the keyboard for " << Keys;
  }
  // The visible top-level windows on the screen other than the root and the demo's main
  // window: its pop-ups.
  std::vector<Popup> Popups(const Box& Main) const {
    std::vector<Popup> found;
    std::string ids = X.Xdo("search --onlyvisible --maxdepth 1 --name ''");
    for (size_t at = 0; at < ids.size(); at = ids.find('\n', at) + 1) {
      const std::string id = ids.substr(at, ids.find('\n', at) - at);
      auto box = X.Geometry(id);
      if (box && box->Left != Main.Left && box->Right - box->Left < 1000) found.push_back(Popup{id, *box});
    }
    return found;
  }
  // The one pop-up open over Main, waited for.
  std::optional<Popup> OnePopup(const Box& Main) const {
    std::vector<Popup> popups;
    if (!Eventually([&] { return (popups = Popups(Main)).size() == 1; })) return std::nullopt;
    return popups[0];
  }
  // The focused edit's text, selected and copied as a user would (waiting a while for Want).
  std::string Copied(const std::string& Want) const {
    Key("ctrl+a ctrl+c");
    std::string text;
    Eventually([&] { return (text = X.Clipboard()) == Want; });
    return text;
  }
  // Clicks the button at the right end of the drop-down laid out at (Left, Top, Width, 24) in
  // the main window and waits for its one pop-up.
  std::optional<Popup> OpenByButton(const Box& Main, int Left, int Top, int Width) const {
    X.Click(Main.Left + Left + Width - 9, Main.Top + Top + 12);
    return OnePopup(Main);
  }
};

}  // namespace

// A click on the framework drop-down's button opens its list of channels in a window of its
// own under the edit; Down and Enter take the next channel and close it; the edit shows it.
TEST_F(DropDownsDemoEndToEnd, TheFrameworkDropDownOpensOnAClickAndTakesAChannelWithTheKeys) {
  auto main = Main();
  ASSERT_TRUE(main) << "the demo's window did not show";
  ASSERT_TRUE(Popups(*main).empty());

  // The drop-down at (120, 20, 200, 24); its button at its right end.
  const int editY = main->Top + 20 + 12;
  const std::optional<Popup> popup = OpenByButton(*main, 120, 20, 200);
  ASSERT_TRUE(popup) << "the button did not open the pop-up";
  EXPECT_GT(popup->Place.Top, editY) << "the pop-up does not hang under the edit";
  EXPECT_GE(popup->Place.Bottom - popup->Place.Top + 1, 100) << "the pop-up lost its height of 120";
  EXPECT_GE(popup->Place.Right - popup->Place.Left + 1, 200) << "the list is narrower than the 200-pixel edit";

  KeyTo(*popup, "Down Return");
  EXPECT_TRUE(Eventually([&] { return Popups(*main).empty(); })) << "Enter did not close the pop-up";

  // The edit's text, selected and copied as a user would.
  X.Click(main->Left + 120 + 80, editY);
  Key("ctrl+a ctrl+c");
  std::string text;
  EXPECT_TRUE(Eventually([&] { return (text = X.Clipboard()) == "Channel 2"; })) << "the edit holds '" << text << "'";
  EXPECT_TRUE(Demo.Running());
}

// The grid drop-down of receivers: a click on its button opens the grid under the edit; typed
// letters look the receiver up in the open grid and Enter takes it.
TEST_F(DropDownsDemoEndToEnd, TheGridDropDownLooksUpATypedReceiver) {
  auto main = Main();
  ASSERT_TRUE(main) << "the demo's window did not show";

  // The grid drop-down at (770, 20, 150, 24); its button at its right end.
  const int editY = main->Top + 20 + 12;
  const std::optional<Popup> popup = OpenByButton(*main, 770, 20, 150);
  ASSERT_TRUE(popup) << "the button did not open the grid";
  EXPECT_GT(popup->Place.Top, editY) << "the grid does not hang under the edit";

  KeyTo(*popup, "t r x 4 2 Return");
  EXPECT_TRUE(Eventually([&] { return Popups(*main).empty(); })) << "Enter did not close the grid";

  X.Click(main->Left + 770 + 60, editY);
  Key("ctrl+a ctrl+c");
  std::string text;
  EXPECT_TRUE(Eventually([&] { return (text = X.Clipboard()) == "TRX420"; })) << "the edit holds '" << text << "'";
  EXPECT_TRUE(Demo.Running());
}

// The memo drop-down's pop-up has a header bar: a click on it leaves the keyboard with the
// pop-up, so Escape still closes it.
TEST_F(DropDownsDemoEndToEnd, EscapeClosesThePopUpAfterAClickOnItsHeaderBar) {
  auto main = Main();
  ASSERT_TRUE(main) << "the demo's window did not show";

  // The memo drop-down at (120, 90, 200, 24); its button at its right end.
  const std::optional<Popup> popup = OpenByButton(*main, 120, 90, 200);
  ASSERT_TRUE(popup) << "the button did not open the memo";

  // The header bar runs along the pop-up's top edge.
  X.Click(popup->Place.Left + 60, popup->Place.Top + 6);
  KeyTo(*popup, "Escape");
  EXPECT_TRUE(Eventually([&] { return Popups(*main).empty(); })) << "Escape after a header click left the pop-up open";
  EXPECT_TRUE(Demo.Running());
}

// The grid drop-down of channels shows each frequency as the application wrote it, with its
// three decimals: "426.025" in the first row is seven characters on the screen, not the
// six of a number rounded to two decimals.
TEST_F(DropDownsDemoEndToEnd, TheGridDropDownShowsTheFrequenciesAsWritten) {
  auto main = Main();
  ASSERT_TRUE(main) << "the demo's window did not show";

  // The channel grid drop-down at (770, 55, 150, 24); its button at its right end.
  const std::optional<Popup> popup = OpenByButton(*main, 770, 55, 150);
  ASSERT_TRUE(popup) << "the button did not open the grid";
  const Box& grid = popup->Place;

  // Under the header bar and the grid's header row, the rows of 22 pixels; the frequency column
  // takes the right half of the room left of the scroll bar. Each character is a run of dark
  // pixel columns of its own.
  const e2e::Screen shot = X.Shot(Session.Folder.File("grid.ppm"));
  ASSERT_GT(shot.Width, 0) << "no screenshot";
  auto characters = [&](int RowTop) {
    int runs = 0;
    bool inRun = false;
    for (int x = grid.Left + 83; x < grid.Left + 160; ++x) {
      bool ink = false;
      for (int y = grid.Top + RowTop; y < grid.Top + RowTop + 22 && !ink; ++y) {
        const size_t i = (static_cast<size_t>(y) * shot.Width + x) * 3;
        ink = shot.Rgb[i] + shot.Rgb[i + 1] + shot.Rgb[i + 2] < 300;
      }
      if (ink && !inRun) ++runs;
      inRun = ink;
    }
    return runs;
  };
  EXPECT_EQ(characters(47), 7) << "the first row's frequency is not 426.025";
  EXPECT_EQ(characters(69), 7) << "the second row's frequency is not 426.050";

  KeyTo(*popup, "Escape");
  EXPECT_TRUE(Eventually([&] { return Popups(*main).empty(); })) << "Escape did not close the grid";
  EXPECT_TRUE(Demo.Running());
}

// The grid drop-down of channels narrows down while typing: a digit typed into the closed edit
// opens the list of the channels holding it, the next digit narrows it further, and Enter takes
// the channel left.
TEST_F(DropDownsDemoEndToEnd, TypingIntoTheChannelGridDropDownOpensItNarrowedDown) {
  auto main = Main();
  ASSERT_TRUE(main) << "the demo's window did not show";

  // The channel grid drop-down at (770, 55, 150, 24); its edit left of the button.
  const int editY = main->Top + 55 + 12;
  X.Click(main->Left + 770 + 60, editY);
  Key("ctrl+a 2");
  const std::optional<Popup> list = OnePopup(*main);
  ASSERT_TRUE(list) << "typing did not open the list";
  EXPECT_GT(list->Place.Top, editY) << "the list does not hang under the edit";

  KeyTo(*list, "1 Return");
  EXPECT_TRUE(Eventually([&] { return Popups(*main).empty(); })) << "Enter did not close the list";
  X.Click(main->Left + 770 + 60, editY);
  Key("ctrl+a ctrl+c");
  std::string text;
  EXPECT_TRUE(Eventually([&] { return (text = X.Clipboard()) == "Channel 21"; })) << "the edit holds '" << text << "'";
  EXPECT_TRUE(Demo.Running());
}

// The wheel over the closed colour list steps its colour, also before the list was ever
// opened: one notch down from Red gives Lime, whose swatch the edit then shows.
TEST_F(DropDownsDemoEndToEnd, TheWheelOverTheClosedColourListStepsItsColour) {
  auto main = Main();
  ASSERT_TRUE(main) << "the demo's window did not show";

  // The colour list picker at (480, 20, 180, 24); its swatch 14 x 14 from (5, 6) of the edit.
  const int editY = main->Top + 20 + 12;
  auto swatch = [&] {
    const e2e::Screen shot = X.Shot(Session.Folder.File("colour.ppm"));
    if (shot.Width == 0) return std::string("no screenshot");
    const size_t i = (static_cast<size_t>(main->Top + 20 + 13) * shot.Width + main->Left + 480 + 12) * 3;
    char rgb[16];
    std::snprintf(rgb, sizeof rgb, "%02X%02X%02X", shot.Rgb[i], shot.Rgb[i + 1], shot.Rgb[i + 2]);
    return std::string(rgb);
  };
  std::string seen;
  ASSERT_TRUE(Eventually([&] { return (seen = swatch()) == "FF0000"; })) << "the swatch is " << seen << ", not red";
  X.Click(main->Left + 480 + 90, editY, 5);
  EXPECT_TRUE(Eventually([&] { return (seen = swatch()) == "00FF00"; })) << "the swatch is " << seen << ", not lime";
  EXPECT_TRUE(Popups(*main).empty()) << "the wheel opened the list";
  EXPECT_TRUE(Demo.Running());
}

// The detail drop-down completes a typed channel name without reporting it; Enter takes the
// whole caption as the choice, and the demo's status line (20, 490, 640, 20) then names it.
TEST_F(DropDownsDemoEndToEnd, EnterAfterTypingADetailCaptionReportsTheChoice) {
  auto main = Main();
  ASSERT_TRUE(main) << "the demo's window did not show";

  // Dark (text) pixels in the status line.
  auto statusInk = [&] {
    const e2e::Screen shot = X.Shot(Session.Folder.File("status.ppm"));
    int ink = 0;
    for (int y = main->Top + 490; y < main->Top + 510 && y < shot.Height; ++y)
      for (int x = main->Left + 20; x < main->Left + 660 && x < shot.Width; ++x) {
        const size_t i = (static_cast<size_t>(y) * shot.Width + x) * 3;
        if (shot.Rgb[i] < 100 && shot.Rgb[i + 1] < 100 && shot.Rgb[i + 2] < 100) ++ink;
      }
    return ink;
  };
  // The detail drop-down at (120, 455, 200, 24).
  const int editY = main->Top + 455 + 12;
  X.Click(main->Left + 120 + 80, editY);
  Key("C h a n n e l space 3");
  X.Click(main->Left + 120 + 80, editY);
  Key("ctrl+a ctrl+c");
  std::string text;
  ASSERT_TRUE(Eventually([&] { return (text = X.Clipboard()) == "Channel 3"; })) << "the edit holds '" << text << "'";
  EXPECT_EQ(statusInk(), 0) << "typing alone reported a choice";
  Key("End Return");
  EXPECT_TRUE(Eventually([&] { return statusInk() > 0; })) << "Enter did not report the typed channel";
  EXPECT_TRUE(Demo.Running());
}

// A channel chosen in the detail drop-down's list stands selected in the edit; a letter typed
// over it completes with the first caption again, as it does in the empty edit.
TEST_F(DropDownsDemoEndToEnd, ALetterTypedOverAChosenDetailCaptionCompletes) {
  auto main = Main();
  ASSERT_TRUE(main) << "the demo's window did not show";
  // The detail drop-down at (120, 455, 200, 24).
  X.Click(main->Left + 120 + 80, main->Top + 455 + 12);
  Key("alt+Down");
  const std::optional<Popup> list = OnePopup(*main);
  ASSERT_TRUE(list) << "the list did not open";
  KeyTo(*list, "Down Down Return");
  ASSERT_TRUE(Eventually([&] { return Popups(*main).empty(); })) << "Enter did not close the list";
  Key("c");
  Key("ctrl+a ctrl+c");
  std::string text;
  EXPECT_TRUE(Eventually([&] { return (text = X.Clipboard()) == "channel 1"; })) << "the edit holds '" << text << "'";
  EXPECT_TRUE(Demo.Running());
}

// The calculator's display is an edit like the others: Ctrl+A selects it whole, BackSpace
// clears it, and a sum typed then computes from the new number. A digit typed on a display
// that shows only zero starts a new number.
TEST_F(DropDownsDemoEndToEnd, TheCalculatorComputesASumTypedOverItsSelectedDisplay) {
  auto main = Main();
  ASSERT_TRUE(main) << "the demo's window did not show";
  // The calculator at (120, 160, 200, 24).
  const int editX = main->Left + 120 + 80, editY = main->Top + 160 + 12;
  auto shown = [&](const std::string& Want) { return Copied(Want); };
  X.Click(editX, editY);
  Key("5 ctrl+a BackSpace 2 plus 3 asterisk 4 equal");
  EXPECT_EQ(shown("20.00"), "20.00");
  // "0.00" cut to "0.0" by BackSpace at its end; 7 typed then is 7, not 0.07.
  Key("c 0 End BackSpace 7");
  EXPECT_EQ(shown("7.00"), "7.00");
  EXPECT_TRUE(Demo.Running());
}

// A decimal point typed where a new number starts (after an operator, a result, C or "Error")
// starts "0.", and a digit typed over "Error" starts a new number: in the closed edit and on the
// open pop-up, whose Enter closes it with the result.
TEST_F(DropDownsDemoEndToEnd, TheCalculatorKeepsAPointThatStartsANumber) {
  auto main = Main();
  ASSERT_TRUE(main) << "the demo's window did not show";
  const int editX = main->Left + 120 + 80, editY = main->Top + 160 + 12;
  auto shown = [&](const std::string& Want) { return Copied(Want); };
  X.Click(editX, editY);
  const struct {
    const char* keys;
    const char* result;
  } cases[] = {
      {"c 2 plus period 5 equal", "2.50"},
      {"period 2 5 asterisk 4 equal", "1.00"},
      {"c period 5 plus 1 equal", "1.50"},
      {"7 slash 0 equal 4 plus 1 equal", "5.00"},
  };
  for (const auto& c : cases) {
    Key(c.keys);
    EXPECT_EQ(shown(c.result), c.result) << c.keys;
  }
  // On the open pop-up.
  Key("c alt+Down");
  const std::optional<Popup> keypad = OnePopup(*main);
  ASSERT_TRUE(keypad) << "the keypad did not open";
  KeyTo(*keypad, "2 plus period 5 Return");
  ASSERT_TRUE(Eventually([&] { return Popups(*main).empty(); })) << "Enter did not close the keypad";
  EXPECT_EQ(shown("2.50"), "2.50");
  EXPECT_TRUE(Demo.Running());
}

namespace {

// A line of Length characters put on the X clipboard, as another program's copy.
std::string ClipboardLine(const e2e::ProgramSession& Session, size_t Length) {
  std::string line;
  while (line.size() < Length) line += "Hello world, a long caption. ";
  line.resize(Length);
  EXPECT_TRUE(Session.X.OfferClipboard(line)) << "the line did not reach the clipboard";
  return line;
}

}  // namespace

// A line of a million characters pasted into the memo's first line costs the edit's summary no
// more than a short one: the pop-up closes with F4 and the edit shows the line's beginning with
// "...". Pasted into the framework drop-down, it is taken whole and the demo goes on answering.
TEST_F(DropDownsDemoEndToEnd, ALineOfAMillionCharactersIsPastedAndTheDemoAnswers) {
  auto main = Main();
  ASSERT_TRUE(main) << "the demo's window did not show";
  const std::string line = ClipboardLine(Session, 1000000);

  // The memo drop-down at (120, 90, 200, 24).
  const std::optional<Popup> memo = OpenByButton(*main, 120, 90, 200);
  ASSERT_TRUE(memo) << "the button did not open the memo";
  X.Click(memo->Place.Left + 80, memo->Place.Top + 60);
  KeyTo(*memo, "ctrl+Home ctrl+v F4");
  EXPECT_TRUE(Eventually([&] { return Popups(*main).empty(); })) << "F4 did not close the memo";
  X.Click(main->Left + 120 + 80, main->Top + 90 + 12);
  Key("ctrl+a ctrl+c");
  std::string shown;
  EXPECT_TRUE(Eventually(
      [&] {
        shown = X.Clipboard();
        return shown.size() > 3 && shown.size() < 200 && line.compare(0, shown.size() - 3, shown, 0, shown.size() - 3) == 0 &&
               shown.compare(shown.size() - 3, 3, "...") == 0;
      }))
      << "the memo's edit shows '" << shown.substr(0, 200) << "'";

  // The framework drop-down at (120, 20, 200, 24) takes the whole line in place of its text.
  ClipboardLine(Session, 1000000);
  X.Click(main->Left + 120 + 80, main->Top + 20 + 12);
  Key("ctrl+a ctrl+v");
  Key("ctrl+a ctrl+c");
  std::string text;
  EXPECT_TRUE(Eventually([&] { return (text = X.Clipboard()) == line; }))
      << "the framework drop-down holds " << text.size() << " characters";
  EXPECT_TRUE(Demo.Running());
}

// A letter typed inside the detail drop-down's text that no caption continues leaves the text
// after the caret as it was.
TEST_F(DropDownsDemoEndToEnd, ALetterTypedInsideADetailTextKeepsWhatFollows) {
  auto main = Main();
  ASSERT_TRUE(main) << "the demo's window did not show";
  // The detail drop-down at (120, 455, 200, 24).
  X.Click(main->Left + 120 + 80, main->Top + 455 + 12);
  Key("ctrl+a B x y z Home Right q");
  EXPECT_EQ(Copied("Bqxyz"), "Bqxyz");
  EXPECT_TRUE(Demo.Running());
}
