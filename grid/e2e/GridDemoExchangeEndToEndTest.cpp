// The grid demo's "Exchange" menu as an operator uses it: the channel table saved as a
// workbook through the save dialog, read back by openpyxl.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "testing/XSession.h"

using namespace std::chrono_literals;
using e2e::Eventually;

namespace {

class GridDemoExchangeEndToEnd : public ::testing::Test {
protected:
  e2e::ProgramSession Session;
  const e2e::XServer& X = Session.X;
  const TempFolder& Folder = Session.Folder;

  void SetUp() override {
    ASSERT_TRUE(Session.Start(GRID_DEMO)) << "no X server could be started (is Xvfb installed? see scripts/packages.txt)";
  }
  bool DialogShown(const std::string& Title) {
    return Eventually([&] { return !X.Xdo("search --onlyvisible --name '" + Title + "'").empty(); }, 10s);
  }
  // Opens the Exchange menu with a click on its caption (the keyboard may still be with a
  // dialog that has just gone), picks an item by its key and types a file name into its dialog.
  void UseDialog(const char* ItemKey, const std::string& Title, const std::string& File) {
    auto main = X.Window("^String grid$");
    ASSERT_TRUE(main);
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
      if (attempt > 0) X.Key("Escape");  // a menu a lost key left open
      X.Click(main->Left + 242, main->Top + 8);
      std::this_thread::sleep_for(400ms);
      X.Key(ItemKey);
      shown = DialogShown(Title);
    }
    ASSERT_TRUE(shown) << "no dialog " << Title;
    std::this_thread::sleep_for(500ms);
    X.Xdo("type --delay 20 '" + File + "'");
    X.Key("Return");
  }
  // Saves through an item of the Exchange menu and waits until the file is there.
  void SaveThrough(const char* ItemKey, const std::string& Title, const std::string& File) {
    UseDialog(ItemKey, Title, File);
    EXPECT_TRUE(Eventually([&] { return std::ifstream(File).good(); }, 15s)) << "not written: " << File;
    std::this_thread::sleep_for(1s);
  }
  std::string Python(const std::string& Script) {
    std::ofstream(Folder.File("check.py")) << Script;
    return e2e::Shell("/usr/bin/python3 " + Folder.File("check.py") + " 2>&1");
  }
};

}  // namespace

TEST_F(GridDemoExchangeEndToEnd, SavesTheTableAsAWorkbook) {
  ASSERT_TRUE(X.Window("^String grid$")) << "the demo's window did not show";
  std::this_thread::sleep_for(500ms);

  const std::string book = Folder.File("channels.xlsx");
  UseDialog("s", "Save the grid as", book);
  ASSERT_TRUE(Eventually([&] { return std::ifstream(book).good(); }, 15s)) << "no workbook was written";
  std::this_thread::sleep_for(1s);
  std::string out = Python("import openpyxl\nws = openpyxl.load_workbook('" + book +
                           "')['Channels']\nprint(ws['A1'].value, ws['B1'].value, ws['A2'].value, ws['D2'].value)\n");
  EXPECT_EQ(out, "Ch Frequency MHz 1 One-shot\n");
  EXPECT_TRUE(Session.Program.Running());
}

// A CSV file whose cells hold double quotes, commas and line breaks (as Python's csv module
// writes it) opened through the Open dialog, saved through the Save dialog, opened again and
// saved once more: the two saved files are the same, and Python reads the first two columns
// back cell for cell (a line break in a field without quotes travels as character 11).
TEST_F(GridDemoExchangeEndToEnd, SavesAndReopensACsvWithQuotesAndLineBreaks) {
  ASSERT_TRUE(X.Window("^String grid$")) << "the demo's window did not show";
  std::this_thread::sleep_for(500ms);
  const std::string in = Folder.File("in.csv"), out = Folder.File("out.csv"), again = Folder.File("again.csv");
  const std::string rows =
      "[['Ch', 'Note'], ['1', 'say \"hi\"'], ['2', 'two\\r\\nlines'], ['3', 'a,\"b\"\\nc'], ['4', '\"\"']]";
  Python("import csv\nrows = " + rows + "\ncsv.writer(open('" + in + "', 'w', newline='')).writerows(rows)\n");
  auto saveAs = [&](const std::string& File) { SaveThrough("s", "Save the grid as", File); };
  UseDialog("o", "Open into the grid", in);
  std::this_thread::sleep_for(1s);
  saveAs(out);
  UseDialog("o", "Open into the grid", out);
  std::this_thread::sleep_for(1s);
  saveAs(again);
  std::string got = Python("import csv\nrows = " + rows + "\nback = [[c.replace('\\x0b', '\\r\\n') for c in r[:2]] for r in "
                           "csv.reader(open('" + again + "', encoding='utf-8-sig', newline=''))]\nprint(back == rows, len(back), "
                           "open('" + out + "', 'rb').read() == open('" + again + "', 'rb').read())\nprint(back)\n");
  EXPECT_EQ(got.substr(0, got.find('\n')), "True 5 True") << got;
  EXPECT_TRUE(Session.Program.Running());
}


// A damaged .xls, one that made the .xls library crash the program, opened through the Open
// dialog: a message reports it and the demo goes on. A sound .xls opens after it, and its
// cells save as CSV.
TEST_F(GridDemoExchangeEndToEnd, ADamagedXlsIsReportedAndASoundOneOpensAfterIt) {
  ASSERT_TRUE(X.Window("^String grid$")) << "the demo's window did not show";
  std::this_thread::sleep_for(500ms);
  auto windows = [&] {
    const std::string ids = X.Xdo("search --onlyvisible --name '^String grid$'");
    return std::count(ids.begin(), ids.end(), '\n') + (!ids.empty() && ids.back() != '\n');
  };
  UseDialog("o", "Open into the grid", DAMAGED_XLS);
  ASSERT_TRUE(Eventually([&] { return windows() == 2; }, 15s)) << "no message for the damaged workbook";
  EXPECT_TRUE(Session.Program.Running());
  X.Key("Return");
  ASSERT_TRUE(Eventually([&] { return windows() == 1; }, 10s)) << "the message did not close";

  const std::string good = Folder.File("good.xls"), out = Folder.File("good.csv");
  Python("import xlwt\nwb = xlwt.Workbook(); s = wb.add_sheet('S')\nfor r, row in enumerate([['Ch', 'Note'], ['7', 'seven']]):\n"
         "    for c, v in enumerate(row): s.write(r, c, v)\nwb.save('" + good + "')\n");
  UseDialog("o", "Open into the grid", good);
  std::this_thread::sleep_for(1s);
  SaveThrough("s", "Save the grid as", out);
  std::string got = Python("import csv\nprint([r[:2] for r in csv.reader(open('" + out + "', encoding='utf-8-sig', newline=''))][:2])\n");
  EXPECT_EQ(got, "[['Ch', 'Note'], ['7', 'seven']]\n");
  EXPECT_TRUE(Session.Program.Running());
}
