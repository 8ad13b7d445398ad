// The grid demo's "Print" menu as an operator uses it: the menu's keys open the preview
// window, which draws the printout's page (one page with every column, as the PDF has) and
// stays with it when paged on, and print the table into a PDF file, read back by pdfinfo and
// pdftotext.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "testing/XSession.h"

namespace grid_demo_print_e2e_test {
using namespace std::chrono_literals;
using e2e::Box;
using e2e::Eventually;

namespace {

class GridDemoPrintEndToEnd : public ::testing::Test {
protected:
  e2e::ProgramSession Session;
  const e2e::XServer& X = Session.X;
  const TempFolder& Folder = Session.Folder;

  void SetUp() override {
    ASSERT_TRUE(Session.Start(GRID_DEMO)) << "no X server could be started (is Xvfb installed? see scripts/packages.txt)";
  }
  // Dark pixels of a box on the screen.
  int Dark(const Box& B) {
    e2e::Screen s = X.Shot(Folder.File("shot.ppm"));
    if (s.Rgb.empty()) return 0;
    int dark = 0;
    for (int y = std::max(B.Top, 0); y <= B.Bottom && y < s.Height; ++y)
      for (int x = std::max(B.Left, 0); x <= B.Right && x < s.Width; ++x) {
        const unsigned char* p = &s.Rgb[(static_cast<size_t>(y) * s.Width + x) * 3];
        dark += p[0] + p[1] + p[2] < 3 * 128;
      }
    return dark;
  }
  // One try of a Print menu item by its key (Item), for EventuallyTrying: a try after the first
  // closes what a lost key left open (a menu, an editor) first. Keys tells whether the demo's
  // window took the keyboard.
  std::function<bool()> PrintItemTry(const std::string& Item, bool& Keys) const {
    return [this, Item, &Keys, again = false]() mutable {
      if (again) {
        X.Key("Escape");
        X.Key("Escape");
      }
      again = true;
      if (!(Keys = X.KeyTo("^String grid$", "alt+p"))) return false;
      X.Key(Item);
      return true;
    };
  }
};

}  // namespace

TEST_F(GridDemoPrintEndToEnd, PreviewWindowDrawsThePrintout) {
  auto main = X.Window("^String grid$");
  ASSERT_TRUE(main) << "the demo's window did not show";

  // Asked again when no preview came.
  std::optional<Box> preview;
  bool keys = true;
  e2e::EventuallyTrying(PrintItemTry("v", keys), [&] { return (preview = X.WindowNow("^Print preview")).has_value(); },
                        8s);
  ASSERT_TRUE(keys) << "the demo's window did not take the keyboard";
  ASSERT_TRUE(preview) << "the preview window did not show";
  // The printout is one page (PrintToPdfPrintsEveryColumnOnAPage): so is the preview.
  EXPECT_TRUE(X.Window("^Print preview: page 1 of 1$")) << "the preview has other pages than the printout";
  const Box page{preview->Left + 8, preview->Top + 42, preview->Left + 537, preview->Top + 791};
  int first = 0;
  EXPECT_TRUE(Eventually([&] { return (first = Dark(page)) > 500; })) << "the preview drew " << first;
  // Next page: the preview of a one-page table stays on its page, so the picture stays drawn.
  X.Click(preview->Left + 166, preview->Top + 21);
  EXPECT_GT(Dark(page), 500);
  EXPECT_TRUE(X.Window("^Print preview: page 1 of 1$"));
  // Every column is on the page: its right part, where Signal and Quality stand, has ink.
  const Box right{page.Left + (page.Right - page.Left) * 3 / 4, page.Top, page.Right - 30, page.Top + 200};
  EXPECT_GT(Dark(right), 50) << "the page's right part is empty";

  EXPECT_TRUE(Session.Program.Running());
}

// Without a window manager the preview has no frame to close it by: Escape closes it, and so
// does its Close button; the demo goes on and opens it again.
TEST_F(GridDemoPrintEndToEnd, EscapeAndTheCloseButtonCloseThePreview) {
  auto main = X.Window("^String grid$");
  ASSERT_TRUE(main) << "the demo's window did not show";
  // With no window manager the keyboard does not come back to the demo when the preview goes:
  // a click on the menu bar's empty end gives it the keys.
  auto open = [&]() -> std::optional<Box> {
    std::optional<Box> preview;
    bool again = false;
    e2e::EventuallyTrying(
        [&] {
          if (again) X.Key("Escape");  // a menu a lost key left open
          again = true;
          if (!X.ClickForKeys(main->Right - 10, main->Top + 8)) return false;
          X.Key("alt+p");
          X.Key("v");
          return true;
        },
        [&] { return (preview = X.WindowNow("^Print preview: page")).has_value(); }, 8s);
    return preview;
  };
  std::optional<Box> preview = open();
  ASSERT_TRUE(preview) << "the preview window did not show";
  ASSERT_TRUE(X.KeyTo("^Print preview: page", "Escape")) << "the preview did not take the keyboard";
  EXPECT_TRUE(X.Gone("^Print preview")) << "Escape left the preview open";

  preview = open();
  ASSERT_TRUE(preview) << "the preview did not open again";
  X.Click(preview->Left + 488, preview->Top + 21);
  EXPECT_TRUE(X.Gone("^Print preview")) << "the Close button left the preview open";
  EXPECT_TRUE(X.Window("^String grid$"));
  EXPECT_TRUE(Session.Program.Running());
}

// Print to PDF, read back page by page: every column of the channel table is printed on a
// page, the ten channels fit one A4 page, and the signal bars and ratings print as graphics,
// not as their numbers.
TEST_F(GridDemoPrintEndToEnd, PrintToPdfPrintsEveryColumnOnAPage) {
  auto main = X.Window("^String grid$");
  ASSERT_TRUE(main) << "the demo's window did not show";
  const std::string pdf = Folder.File("channels.pdf");
  bool keys = true;
  const bool shown = e2e::EventuallyTrying(
      PrintItemTry("d", keys), [&] { return X.WindowNow("^Print into a PDF file$").has_value(); }, 8s);
  ASSERT_TRUE(keys) << "the demo's window did not take the keyboard";
  ASSERT_TRUE(shown) << "no save dialog";
  ASSERT_TRUE(X.KeyboardWith("^Print into a PDF file$")) << "the save dialog did not take the keyboard";
  X.Xdo("type --delay 20 '" + pdf + "'");
  X.Key("Return");
  // The PDF is there once pdfinfo reads it whole.
  ASSERT_TRUE(
      Eventually([&] { return e2e::Shell("pdfinfo '" + pdf + "' 2>/dev/null").find("Pages:") != std::string::npos; }))
      << "no PDF was written";

  const int pages = std::atoi(e2e::Shell("pdfinfo '" + pdf + "' | sed -n 's/^Pages: *//p'").c_str());
  EXPECT_EQ(pages, 1) << "ten channels take one A4 page";
  std::string all;
  for (int p = 1; p <= pages; ++p) {
    const std::string page = e2e::Shell("pdftotext -layout -f " + std::to_string(p) + " -l " + std::to_string(p) +
                                        " '" + pdf + "' -");
    all += page;
  }
  for (const char* header : {"Ch ", "Frequency MHz", "Level dBm", "Mode", "Note", " On ", "Signal", "Quality"})
    EXPECT_NE(all.find(header), std::string::npos) << header << " is on no page:\n" << all;
  for (const char* text : {"426.0250", "426.1375", "Channels 1 to 3", "firmware version read back"})
    EXPECT_NE(all.find(text), std::string::npos) << text << " is on no page:\n" << all;
  // The signal bars print their percentages; the ratings are stars, so the quality column
  // shows no number.
  EXPECT_NE(all.find("100%"), std::string::npos) << all;
  std::istringstream rows(all);
  for (std::string l; std::getline(rows, l);)
    if (l.find("426.") != std::string::npos) {
      const std::string tail = l.substr(l.rfind('%') == std::string::npos ? l.size() : l.rfind('%') + 1);
      EXPECT_EQ(tail.find_first_of("0123456789"), std::string::npos) << "a rating printed as a number: " << l;
    }
  X.Key("Return");
  EXPECT_TRUE(Session.Program.Running());
}

}  // namespace grid_demo_print_e2e_test
