// The grid demo's "Exchange" menu as an operator uses it: the channel table saved as a
// workbook through the save dialog, read back by openpyxl; files opened in place of the table;
// CSV and cell stream saves opened again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "grid/e2e/GridDemoScreen.h"

namespace grid_demo_exchange_e2e_test {
using namespace std::chrono_literals;
using e2e::Eventually;

namespace {

class GridDemoExchangeEndToEnd : public grid_e2e::GridDemoScreen {
protected:
  bool DialogShown(const std::string& Title) {
    return Eventually([&] { return !X.Xdo("search --onlyvisible --name '" + Title + "'").empty(); });
  }
  // Opens File through Exchange > Open and waits until the demo has read it: the dialog has
  // gone, and the Exchange menu, clicked, shows (the demo reads the file before it handles the
  // next input; a click, as the window has not the focus back from the dialog).
  void OpenThrough(const std::string& File) {
    UseDialog("o", "Open into the grid", File);
    ASSERT_TRUE(X.Gone("Open into the grid")) << "the Open dialog stayed for " << File;
    const std::vector<std::string> before = Popups();
    ASSERT_TRUE(X.ClickForKeys(Win.Left + 242, Win.Top + 8)) << "the demo's window did not take the keyboard";
    ASSERT_TRUE(PopupShown(before)) << "the demo did not come back from opening " << File;
    X.Key("Escape");
    ASSERT_TRUE(PopupsGone(before)) << "the Exchange menu did not close";
  }
  // Opens the Exchange menu with a click on its caption (the keyboard may still be with a
  // dialog that has just gone: the menu's key waits until the window clicked has it), picks an
  // item by its key and types a file name into its dialog once that holds the keyboard.
  void UseDialog(const char* ItemKey, const std::string& Title, const std::string& File) {
    auto main = X.Window("^String grid$");
    ASSERT_TRUE(main);
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
      if (attempt > 0) X.Key("Escape");  // a menu a lost key left open
      ASSERT_TRUE(X.ClickForKeys(main->Left + 242, main->Top + 8)) << "the demo's window did not take the keyboard";
      X.Key(ItemKey);
      shown = DialogShown(Title);
    }
    ASSERT_TRUE(shown) << "no dialog " << Title;
    ASSERT_TRUE(X.KeyboardWith(Title)) << "the dialog " << Title << " did not take the keyboard";
    X.Xdo("type --delay 20 '" + File + "'");
    X.Key("Return");
  }
  // Saves through an item of the Exchange menu and waits until the file is there.
  // On a loaded machine the name typed into the dialog can lose keys before its edit takes
  // them (the file went nowhere once in a run beside a full CPU load): a save that wrote
  // nothing is tried once more, whatever window it left closed first.
  void SaveThrough(const char* ItemKey, const std::string& Title, const std::string& File) {
    bool written = false;
    for (int attempt = 0; attempt < 2 && !written; ++attempt) {
      if (attempt > 0) {
        X.Key("Escape");
        EXPECT_TRUE(X.Gone(Title)) << "the dialog " << Title << " stayed after Escape";
      }
      UseDialog(ItemKey, Title, File);
      written = Eventually([&] { return std::ifstream(File).good(); });
    }
    // Written whole: the file takes its name once its content is on the disk.
    EXPECT_TRUE(written) << "not written: " << File << "; its folder holds:\n"
                         << e2e::Shell("ls -la '" + File.substr(0, File.rfind('/')) + "' 2>&1");
  }
  // Nodes > Floating footer with totals (the menu two to the right of Exchange).
  void ShowFooterWithTotals() {
    auto main = X.Window("^String grid$");
    ASSERT_TRUE(main);
    const std::vector<std::string> before = Popups();
    ASSERT_TRUE(X.ClickForKeys(main->Left + 242, main->Top + 8)) << "the demo's window did not take the keyboard";
    ASSERT_TRUE(PopupShown(before)) << "the Exchange menu did not show";
    for (const char* key : {"Right", "Right", "Down", "Down", "Down", "Down", "Down", "Return"}) X.Key(key);
    ASSERT_TRUE(PopupsGone(before)) << "the Nodes menu did not close";
  }
  // The visible windows titled as the demo: its own and its messages (their ids).
  std::vector<std::string> DemoWindows() {
    std::vector<std::string> ids;
    std::istringstream in(X.Xdo("search --onlyvisible --name '^String grid$'"));
    for (std::string id; in >> id;) ids.push_back(id);
    return ids;
  }
  // Answers the one message over the demo's window Main with Return once the message holds the
  // keyboard: a key pressed before that (long on a loaded machine) goes to the blocked window.
  void CloseMessageByReturn(const std::string& Main, const std::string& What) {
    std::vector<std::string> ids;
    ASSERT_TRUE(Eventually([&] { return (ids = DemoWindows()).size() == 2; })) << "no message for " << What;
    ASSERT_EQ(std::count(ids.begin(), ids.end(), Main), 1) << "the demo's window went with the message for " << What;
    const std::string message = ids[0] == Main ? ids[1] : ids[0];
    ASSERT_TRUE(X.KeyToWindow(message, "Return")) << "the message for " << What << " did not take the keyboard";
    ASSERT_TRUE(Eventually([&] { return DemoWindows().size() == 1; }))
        << "the message for " << What << " did not close";
  }
  std::string Python(const std::string& Script) {
    std::ofstream(Folder.File("check.py")) << Script;
    return e2e::Shell("/usr/bin/python3 " + Folder.File("check.py") + " 2>&1");
  }
  // The pixels of the graphics columns (on, signal, quality) of rows 1 to 10, at the demo's
  // column widths.
  std::string Graphics(const e2e::Screen& S) {
    const e2e::Box graphics{Cell(5, 1).Left, Cell(5, 1).Top, Cell(7, 10).Right, Cell(7, 10).Bottom};
    std::string rgb;
    if (S.Rgb.empty()) return rgb;
    for (int y = graphics.Top; y <= graphics.Bottom; ++y)
      for (int x = graphics.Left; x <= graphics.Right; ++x) rgb.append(reinterpret_cast<const char*>(Px(S, x, y)), 3);
    return rgb;
  }
  // Whether two CSV files hold the same rows, a line break in a field as the demo saves it
  // (character 11) or as another program does; the rows of the second follow when they differ.
  std::string SameRows(const std::string& Want, const std::string& Got) {
    return Python("import csv\ndef rows(f): return [[c.replace('\\x0b', '\\r\\n') for c in r] for r in "
                  "csv.reader(open(f, encoding='utf-8-sig', newline=''))]\nwant, got = rows('" + Want + "'), rows('" + Got + "')\n"
                  "print(want == got, len(got))\nif want != got: print(got)\n");
  }
};

}  // namespace

TEST_F(GridDemoExchangeEndToEnd, SavesTheTableAsAWorkbook) {
  ASSERT_TRUE(X.Window("^String grid$")) << "the demo's window did not show";

  const std::string book = Folder.File("channels.xlsx");
  UseDialog("s", "Save the grid as", book);
  ASSERT_TRUE(Eventually([&] { return std::ifstream(book).good(); })) << "no workbook was written";
  std::string out = Python("import openpyxl\nws = openpyxl.load_workbook('" + book +
                           "')['Channels']\nprint(ws['A1'].value, ws['B1'].value, ws['A2'].value, ws['D2'].value)\n"
                           "print(ws['B2'].value, ws['B2'].number_format, ws['B3'].value, ws['B3'].number_format, ws['C2'].value)\n");
  // The frequencies are numbers shown with the grid's four decimals, the levels whole numbers.
  EXPECT_EQ(out, "Ch Frequency MHz 1 One-shot\n426.025 0.0000 426.0375 0.0000 -131\n");
  EXPECT_TRUE(Session.Program.Running());
}

// A CSV file whose cells hold double quotes, commas and line breaks (as Python's csv module
// writes it) opened through the Open dialog, saved through the Save dialog, opened again and
// saved once more: the two saved files are the same, and Python reads the first two columns
// back cell for cell (a line break in a field without quotes travels as character 11).
TEST_F(GridDemoExchangeEndToEnd, SavesAndReopensACsvWithQuotesAndLineBreaks) {
  ASSERT_TRUE(X.Window("^String grid$")) << "the demo's window did not show";
  const std::string in = Folder.File("in.csv"), out = Folder.File("out.csv"), again = Folder.File("again.csv");
  const std::string rows =
      "[['Ch', 'Note'], ['1', 'say \"hi\"'], ['2', 'two\\r\\nlines'], ['3', 'a,\"b\"\\nc'], ['4', '\"\"']]";
  Python("import csv\nrows = " + rows + "\ncsv.writer(open('" + in + "', 'w', newline='')).writerows(rows)\n");
  auto saveAs = [&](const std::string& File) { SaveThrough("s", "Save the grid as", File); };
  OpenThrough(in);
  saveAs(out);
  OpenThrough(out);
  saveAs(again);
  std::string got = Python("import csv\nrows = " + rows + "\nback = [[c.replace('\\x0b', '\\r\\n') for c in r[:2]] for r in "
                           "csv.reader(open('" + again + "', encoding='utf-8-sig', newline=''))]\nprint(back == rows, len(back), "
                           "open('" + out + "', 'rb').read() == open('" + again + "', 'rb').read())\nprint(back)\n");
  EXPECT_EQ(got.substr(0, got.find('\n')), "True 5 True") << got;
  EXPECT_TRUE(Session.Program.Running());
}


// A one-column CSV of levels, dates and lone delimiter characters (as a spreadsheet writes
// it) opened, saved, opened again and saved once more: every cell stays one cell of the first
// column (the demo keeps a second, empty one), and the two saved files are the same.
TEST_F(GridDemoExchangeEndToEnd, AOneColumnCsvOfLevelsAndDatesStaysOneColumn) {
  ASSERT_TRUE(X.Window("^String grid$")) << "the demo's window did not show";
  const std::string in = Folder.File("levels.csv"), out = Folder.File("out.csv"), again = Folder.File("again.csv");
  const std::string rows = "[['Ch-A'], ['-60'], ['-70'], ['2026-12-13'], [';'], ['&'], ['see: a;b'], ['two\\r\\nlines']]";
  Python("import csv\ncsv.writer(open('" + in + "', 'w', newline='')).writerows(" + rows + ")\n");
  OpenThrough(in);
  SaveThrough("s", "Save the grid as", out);
  OpenThrough(out);
  SaveThrough("s", "Save the grid as", again);
  std::string got = Python("import csv\nrows = " + rows + "\nback = [[c.replace('\\x0b', '\\r\\n') for c in r] for r in "
                           "csv.reader(open('" + again + "', encoding='utf-8-sig', newline=''))]\nprint([r[:1] for r in back] == rows and "
                           "all(c == '' for r in back for c in r[1:]), open('" + out + "', 'rb').read() == open('" + again +
                           "', 'rb').read())\nprint(back)\n");
  EXPECT_EQ(got.substr(0, got.find('\n')), "True True") << got;
  EXPECT_TRUE(Session.Program.Running());
}

// A damaged .xls, one that made the .xls library crash the program, opened through the Open
// dialog: a message reports it, the table stays as it was and the demo goes on. A sound .xls
// opens after it, and its cells save as CSV.
TEST_F(GridDemoExchangeEndToEnd, ADamagedXlsIsReportedAndASoundOneOpensAfterIt) {
  ASSERT_TRUE(X.Window("^String grid$")) << "the demo's window did not show";
  const std::string main = DemoWindows().at(0);
  UseDialog("o", "Open into the grid", DAMAGED_XLS);
  CloseMessageByReturn(main, "the damaged workbook");
  EXPECT_TRUE(Session.Program.Running());
  // The file that failed to load left the channel table as it was.
  const std::string kept = Folder.File("kept.csv");
  SaveThrough("s", "Save the grid as", kept);
  std::string table = Python("import csv\nrows = list(csv.reader(open('" + kept + "', encoding='utf-8-sig', newline='')))\n"
                             "print(len(rows), rows[0][:4], rows[1][:4])\n");
  EXPECT_EQ(table, "11 ['Ch', 'Frequency MHz', 'Level dBm', 'Mode'] ['1', '426.0250', '-131', 'One-shot']\n");

  const std::string good = Folder.File("good.xls"), out = Folder.File("good.csv");
  Python("import xlwt\nwb = xlwt.Workbook(); s = wb.add_sheet('S')\nfor r, row in enumerate([['Ch', 'Note'], ['7', 'seven']]):\n"
         "    for c, v in enumerate(row): s.write(r, c, v)\nwb.save('" + good + "')\n");
  OpenThrough(good);
  SaveThrough("s", "Save the grid as", out);
  std::string got = Python("import csv\nprint([r[:2] for r in csv.reader(open('" + out + "', encoding='utf-8-sig', newline=''))][:2])\n");
  EXPECT_EQ(got, "[['Ch', 'Note'], ['7', 'seven']]\n");
  EXPECT_TRUE(Session.Program.Running());
}

// A file opened after the channel table replaces it: a database's table shows no value under
// the table's merged note and none of its rows or columns beyond its own; a CSV file of four
// columns keeps no fifth one. Saved again, each gives back exactly its own cells.
TEST_F(GridDemoExchangeEndToEnd, OpenReplacesTheTable) {
  const std::string db = Folder.File("t.db"), in = Folder.File("in.csv");
  Python("import csv, sqlite3\ncon = sqlite3.connect('" + db + "')\n"
         "con.execute('CREATE TABLE t (ch, freq, level, mode, note, extra)')\n"
         "con.executemany('INSERT INTO t VALUES (?, ?, ?, ?, ?, ?)', [(c, '426.%d' % c, -90 + c, 'Toggle', 'n%d' % c, 'x%d' % c) "
         "for c in range(1, 5)])\ncon.commit()\n"
         "csv.writer(open('" + in + "', 'w', newline='')).writerows([['a', 'b', 'c', 'd'], ['1', '2', '3', '4'], ['5', '6', '7', '8']])\n");
  OpenThrough(db);
  const std::string html = Folder.File("db.html"), dbCsv = Folder.File("db.csv");
  SaveThrough("s", "Save the grid as", html);
  SaveThrough("s", "Save the grid as", dbCsv);
  std::string got = Python(
      "import csv, sqlite3\nrows = [['', 'ch', 'freq', 'level', 'mode', 'note', 'extra']] + [[''] + [str(v) for v in r] for r in "
      "sqlite3.connect('" + db + "').execute('SELECT * FROM t')]\n"
      "back = list(csv.reader(open('" + dbCsv + "', encoding='utf-8-sig', newline='')))\n"
      "print(back == rows, 'ROWSPAN' in open('" + html + "').read().upper())\nprint(back)\n");
  EXPECT_EQ(got.substr(0, got.find('\n')), "True False") << got;

  OpenThrough(in);
  const std::string out = Folder.File("out.csv");
  SaveThrough("s", "Save the grid as", out);
  got = Python("import csv\nprint(list(csv.reader(open('" + out + "', encoding='utf-8-sig', newline=''))) == "
               "list(csv.reader(open('" + in + "', newline=''))))\n");
  EXPECT_EQ(got, "True\n");
  EXPECT_TRUE(Session.Program.Running());
}

// With the floating footer and its totals showing, a CSV save holds the table's rows alone:
// opened and saved again, twice, it gives the same file. A cell stream opened again shows the
// signal bars and the ratings as they were.
TEST_F(GridDemoExchangeEndToEnd, SavesOpenAgainAsTheyWere) {
  // The cell stream first: the graphics columns (on, signal, quality) of rows 1 to 10.
  const std::string shown = Graphics(Shot());
  const std::string cells = Folder.File("t.cells");
  SaveThrough("s", "Save the grid as", cells);
  UseDialog("o", "Open into the grid", cells);
  EXPECT_TRUE(Eventually([&] { return Graphics(Shot()) == shown; }))
      << "the graphics differ after the cell stream was opened";

  ShowFooterWithTotals();
  const std::string a = Folder.File("a.csv"), b = Folder.File("b.csv"), c = Folder.File("c.csv");
  SaveThrough("s", "Save the grid as", a);
  OpenThrough(a);
  SaveThrough("s", "Save the grid as", b);
  OpenThrough(b);
  SaveThrough("s", "Save the grid as", c);
  std::string got = Python("import csv\nrows = [list(csv.reader(open(f, encoding='utf-8-sig', newline=''))) for f in ('" + a + "', '" + b +
                           "', '" + c + "')]\nprint(rows[0] == rows[1] == rows[2], len(rows[0]), any('Average' in ''.join(r) for r in rows[0]))\n");
  EXPECT_EQ(got, "True 11 False\n");
  EXPECT_TRUE(Session.Program.Running());
}

// A long load shows its progress in a window of its own; Escape there cancels it, and the
// channel table is back as it was before the load.
TEST_F(GridDemoExchangeEndToEnd, ALongLoadShowsItsProgressAndEscapeCancelsIt) {
  ASSERT_TRUE(X.Window("^String grid$")) << "the demo's window did not show";
  const std::string big = Folder.File("big.csv");
  Python("import csv\nw = csv.writer(open('" + big + "', 'w', newline=''))\n"
         "for i in range(1000000): w.writerow([i, '426.%04d' % (i % 10000), -90 - i % 40, 'Toggle', 'note %d' % i])\n");
  UseDialog("o", "Open into the grid", big);
  ASSERT_TRUE(Eventually([&] { return !X.Xdo("search --onlyvisible --name '^Loading$'").empty(); }))
      << "no progress window while the file loads";
  ASSERT_TRUE(X.KeyTo("^Loading$", "Escape")) << "the progress window did not take the keyboard";
  ASSERT_TRUE(Eventually([&] { return X.Xdo("search --onlyvisible --name '^Loading$'").empty(); }))
      << "the progress window stayed";
  EXPECT_TRUE(Session.Program.Running());
  const std::string kept = Folder.File("kept.csv");
  SaveThrough("s", "Save the grid as", kept);
  std::string table = Python("import csv\nrows = list(csv.reader(open('" + kept + "', encoding='utf-8-sig', newline='')))\n"
                             "print(len(rows), rows[0][:4], rows[1][:4])\n");
  EXPECT_EQ(table, "11 ['Ch', 'Frequency MHz', 'Level dBm', 'Mode'] ['1', '426.0250', '-131', 'One-shot']\n");
}

// The search panel shows while a long load is cancelled: the table comes back, and the strip
// between its last row and the panel is the grid's background, with nothing left of the rows
// the load had shown there.
TEST_F(GridDemoExchangeEndToEnd, ACancelledLoadLeavesNothingAboveTheSearchPanel) {
  ASSERT_TRUE(X.Window("^String grid$")) << "the demo's window did not show";
  const std::string big = Folder.File("big.csv");
  Python("import csv\nw = csv.writer(open('" + big + "', 'w', newline=''))\n"
         "for i in range(1000000): w.writerow([i, '426.%04d' % (i % 10000), -90 - i % 40, 'Toggle', 'note %d' % i])\n");
  // The panel's top edge: the first screen row below the channels of one colour across the
  // grid that is not the grid's white (a sliver of rows is of several).
  const int left = GridLeft + 4, right = GridLeft + 600;
  auto panelTop = [&](const e2e::Screen& S) {
    for (int y = Cell(0, 10).Bottom + 2; y < GridTop + 400; ++y) {
      const unsigned char* first = Px(S, left, y);
      if (first[0] == 255 && first[1] == 255 && first[2] == 255) continue;
      if (!Differs(S, e2e::Box{left, y, right, y})) return y;
    }
    return 0;
  };
  const int top = ShowSearchPanel();
  ASSERT_NE(top, 0) << "the search panel did not show";

  UseDialog("o", "Open into the grid", big);
  ASSERT_TRUE(Eventually([&] { return !X.Xdo("search --onlyvisible --name '^Loading$'").empty(); }))
      << "no progress window while the file loads";
  ASSERT_TRUE(X.KeyTo("^Loading$", "Escape")) << "the progress window did not take the keyboard";
  ASSERT_TRUE(Eventually([&] { return X.Xdo("search --onlyvisible --name '^Loading$'").empty(); }))
      << "the progress window stayed";
  // Until the table is back above the panel and the strip between them is the grid's white.
  auto strip = [&](const e2e::Screen& S) {
    for (int y = top - 2; y < top; ++y)
      for (int x = left; x <= right; x += 4) {
        const unsigned char* p = Px(S, x, y);
        if (!(p[0] == 255 && p[1] == 255 && p[2] == 255)) return false;
      }
    return true;
  };
  e2e::Screen s;
  Eventually([&] {
    s = Shot();
    return !s.Rgb.empty() && panelTop(s) == top && strip(s);
  });
  ASSERT_FALSE(s.Rgb.empty());
  EXPECT_EQ(panelTop(s), top) << "the panel is not where it was before the load";
  for (int y = top - 2; y < top; ++y)
    for (int x = left; x <= right; x += 4) {
      const unsigned char* p = Px(s, x, y);
      ASSERT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255) << "row " << y << " at " << x << " is not the grid's white";
    }
}

// A cell stream saved without the footer and opened while the footer with its totals shows:
// every channel comes back above the footer, and the note merged over three rows is saved
// once as CSV, as it was before the round trip.
TEST_F(GridDemoExchangeEndToEnd, ACellStreamOpensWholeUnderTheFooterWithItsNoteOnce) {
  ASSERT_TRUE(X.Window("^String grid$")) << "the demo's window did not show";
  const std::string cells = Folder.File("demo.cells"), before = Folder.File("before.csv"), after = Folder.File("after.csv");
  SaveThrough("s", "Save the grid as", before);
  SaveThrough("s", "Save the grid as", cells);
  ShowFooterWithTotals();
  OpenThrough(cells);
  SaveThrough("s", "Save the grid as", after);
  std::string got = Python("import csv\nrows = [list(csv.reader(open(f, encoding='utf-8-sig', newline=''))) for f in ('" + before +
                           "', '" + after + "')]\nprint(rows[0] == rows[1], len(rows[1]), rows[1][-1][0], [r[4] != '' for r in rows[1][1:4]])\n");
  EXPECT_EQ(got, "True 11 10 [True, False, False]\n");
  EXPECT_TRUE(Session.Program.Running());
}

// A small workbook claiming a sheet of 16,384 columns and 1,048,576 rows opens; a file opened
// after it opens as well (the table put aside for a failed load holds only the cells in use);
// a CSV save of the huge sheet shows its progress and Escape cancels it, leaving the file
// that was there as it was; an HTML page of it is refused with a message.
TEST_F(GridDemoExchangeEndToEnd, AHugeClaimedSheetLeavesTheDemoUsable) {
  ASSERT_TRUE(X.Window("^String grid$")) << "the demo's window did not show";
  const std::string huge = Folder.File("huge.xlsx"), small = Folder.File("small.csv"), back = Folder.File("back.csv");
  const std::string hugeCsv = Folder.File("huge.csv");
  Python("import csv, openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\nws['A1'] = 'corner'\nws['XFD1048576'] = 'far'\nwb.save('" +
         huge + "')\ncsv.writer(open('" + small + "', 'w', newline='')).writerows([['a', 'b'], ['1', '2']])\n"
         "open('" + hugeCsv + "', 'w').write('old')\n");
  OpenThrough(huge);
  UseDialog("s", "Save the grid as", hugeCsv);
  // The window shows with the save's first step: a hundredth of the sheet's rows.
  ASSERT_TRUE(Eventually([&] { return !X.Xdo("search --onlyvisible --name '^Saving$'").empty(); }))
      << "no progress window while the sheet is saved";
  // Escape once the progress window holds the keyboard: pressed as it shows, it went elsewhere
  // on a loaded machine and the save ran on.
  ASSERT_TRUE(X.KeyTo("^Saving$", "Escape")) << "the progress window did not take the keyboard";
  ASSERT_TRUE(Eventually([&] { return X.Xdo("search --onlyvisible --name '^Saving$'").empty(); }))
      << "the progress window stayed";
  // A cancelled save leaves the old file: the new one never takes its name.
  EXPECT_EQ(Python("print(open('" + hugeCsv + "').read())\n"), "old\n");
  // An HTML page holds every cell: it is refused at once with a message, the old file kept.
  const std::string hugeHtml = Folder.File("huge.html");
  std::ofstream(hugeHtml) << "old";
  const std::string main = DemoWindows().at(0);
  UseDialog("s", "Save the grid as", hugeHtml);
  CloseMessageByReturn(main, "the HTML page");
  EXPECT_EQ(Python("print(open('" + hugeHtml + "').read())\n"), "old\n");

  OpenThrough(small);
  SaveThrough("s", "Save the grid as", back);
  std::string got = Python("import csv\nprint(list(csv.reader(open('" + back + "', encoding='utf-8-sig', newline=''))))\n");
  EXPECT_EQ(got, "[['a', 'b'], ['1', '2']]\n");
  EXPECT_TRUE(Session.Program.Running());
}

// A fixed-width file opens at the positions it was saved with, whatever table shows and
// whatever was saved since: the channel table saved as .prn, the floating footer shown (its
// texts widen the columns), a table of other widths opened and saved as .prn as well, then the
// first file opened again gives back every channel's texts.
TEST_F(GridDemoExchangeEndToEnd, AFixedWidthFileOpensAtThePositionsItWasSavedWith) {
  ASSERT_TRUE(X.Window("^String grid$")) << "the demo's window did not show";
  const std::string before = Folder.File("before.csv"), prn = Folder.File("channels.prn"), other = Folder.File("other.csv"),
                    otherPrn = Folder.File("other.prn"), after = Folder.File("after.csv");
  SaveThrough("s", "Save the grid as", before);
  SaveThrough("s", "Save the grid as", prn);
  ShowFooterWithTotals();
  Python("import csv\ncsv.writer(open('" + other + "', 'w', newline='')).writerows([['a rather wide first column', 'x'], ['1', '2']])\n");
  OpenThrough(other);
  SaveThrough("s", "Save the grid as", otherPrn);
  OpenThrough(prn);
  SaveThrough("s", "Save the grid as", after);
  // Every text but the check boxes' (a .prn holds their states as texts).
  std::string got = Python("import csv\nrows = [[r[:5] + r[6:] for r in csv.reader(open(f, encoding='utf-8-sig', newline=''))] for f in ('" +
                           before + "', '" + after + "')]\nprint(rows[0] == rows[1], len(rows[1]))\nprint(rows[1][:3])\n");
  EXPECT_EQ(got.substr(0, got.find('\n')), "True 11") << got;
  EXPECT_TRUE(Session.Program.Running());
}

// A CSV file of one row of 200,000 fields opens: the demo sizes its columns and takes the
// keys again, and a CSV save holds every field.
TEST_F(GridDemoExchangeEndToEnd, AOneRowCsvOfTwoHundredThousandFieldsOpens) {
  ASSERT_TRUE(X.Window("^String grid$")) << "the demo's window did not show";
  const std::string wide = Folder.File("wide.csv"), back = Folder.File("back.csv");
  Python("open('" + wide + "', 'w').write(','.join('f%d' % i for i in range(200000)) + '\\r\\n')\n");
  UseDialog("o", "Open into the grid", wide);
  SaveThrough("s", "Save the grid as", back);
  std::string got = Python("import csv\nrows = list(csv.reader(open('" + back + "', encoding='utf-8-sig', newline='')))\n"
                           "print(len(rows), [r[:2] + r[-1:] for r in rows][:1], len(rows[0]) if rows else 0)\n");
  EXPECT_EQ(got, "1 [['f0', 'f1', 'f199999']] 200000\n") << got;
  EXPECT_TRUE(Session.Program.Running());
}

// Files saved from the channel table and opened while the floating footer with its totals
// shows: every channel comes back above the footer from each format that reads back (XML, the
// grid's text file, a workbook, fixed-width text) and from a database's table, and an XML file
// saved with the footer showing opens again whole: a CSV save afterwards holds the channels and
// their levels as before. One format a test, as each takes a few dialogs.
class GridDemoFooterOpenEndToEnd : public GridDemoExchangeEndToEnd {
protected:
  // The channels and their levels of a CSV save, by the headers of their columns.
  std::string Channels(const std::string& Csv) {
    return Python("import csv\nrows = list(csv.reader(open('" + Csv + "', encoding='utf-8-sig', newline='')))\n"
                  "h = [c.lower() for c in rows[0]]\na = h.index('ch')\nb = [i for i, c in enumerate(h) if c.startswith('level')][0]\n"
                  "print([(r[a], r[b]) for r in rows[1:]])\n");
  }
  void OpenAndCheck(const std::string& File, const std::string& Want) {
    OpenThrough(File);
    // The name typed never passes through the name of a file the dialog lists (t.xlsx under
    // its first filter): the dialog selects a file whose whole name is typed, and once its
    // folder's listing comes in late, on a loaded machine, the selection can take the place of
    // the name being typed, and the save goes over that file.
    const size_t slash = File.rfind('/') + 1;
    const std::string after = File.substr(0, slash) + "back-" + File.substr(slash) + ".csv";
    SaveThrough("s", "Save the grid as", after);
    EXPECT_EQ(Channels(after), Want) << File;
  }
  // Saves the table as Name (a database's table for "t.db"), shows the footer, opens the file
  // and checks every channel; returns the channels as first saved.
  std::string OpensWholeUnderTheFooter(const std::string& Name) {
    EXPECT_TRUE(X.Window("^String grid$")) << "the demo's window did not show";
    const std::string before = Folder.File("before.csv"), file = Folder.File(Name);
    SaveThrough("s", "Save the grid as", before);
    if (Name == "t.db")
      Python("import csv, sqlite3\ncon = sqlite3.connect('" + file + "')\ncon.execute('CREATE TABLE t (ch, freq, level)')\n"
             "rows = list(csv.reader(open('" + before + "', encoding='utf-8-sig', newline='')))[1:]\n"
             "con.executemany('INSERT INTO t VALUES (?, ?, ?)', [r[:3] for r in rows])\ncon.commit()\n");
    else SaveThrough("s", "Save the grid as", file);
    ShowFooterWithTotals();
    const std::string want = Channels(before);
    EXPECT_NE(want.find("('10', "), std::string::npos) << want;
    OpenAndCheck(file, want);
    return want;
  }
};

TEST_F(GridDemoFooterOpenEndToEnd, AnXmlFileKeepsEveryChannelAndOneSavedUnderTheFooterToo) {
  const std::string want = OpensWholeUnderTheFooter("t.xml");
  const std::string shown = Folder.File("shown.xml");
  SaveThrough("s", "Save the grid as", shown);
  OpenAndCheck(shown, want);
  EXPECT_TRUE(Session.Program.Running());
}

TEST_F(GridDemoFooterOpenEndToEnd, AGridTextFileKeepsEveryChannel) {
  OpensWholeUnderTheFooter("t.grd");
  EXPECT_TRUE(Session.Program.Running());
}

TEST_F(GridDemoFooterOpenEndToEnd, AWorkbookKeepsEveryChannel) {
  OpensWholeUnderTheFooter("t.xlsx");
  EXPECT_TRUE(Session.Program.Running());
}

TEST_F(GridDemoFooterOpenEndToEnd, AFixedWidthFileKeepsEveryChannel) {
  OpensWholeUnderTheFooter("t.prn");
  EXPECT_TRUE(Session.Program.Running());
}

TEST_F(GridDemoFooterOpenEndToEnd, ADatabaseTableKeepsEveryChannel) {
  OpensWholeUnderTheFooter("t.db");
  EXPECT_TRUE(Session.Program.Running());
}

// A workbook saved while the floating footer with its totals shows holds the footer's row as
// its last; opened under the footer, twice over, it gives the channels alone above the footer:
// no "Average, best: ..." row among them, as many rows as before.
TEST_F(GridDemoFooterOpenEndToEnd, AWorkbookSavedUnderTheFooterOpensWithoutTheFootersRow) {
  ASSERT_TRUE(X.Window("^String grid$")) << "the demo's window did not show";
  ShowFooterWithTotals();
  const std::string before = Folder.File("before.csv"), book = Folder.File("f.xlsx"), again = Folder.File("again.xlsx");
  SaveThrough("s", "Save the grid as", before);
  SaveThrough("s", "Save the grid as", book);
  EXPECT_EQ(Python("import openpyxl\nws = openpyxl.load_workbook('" + book + "').active\nr = ws.max_row\nprint(r, ws.cell(r, 2).value, ws.cell(r, 3).value)\n"),
            "12 Average, best: -90.5\n");
  const std::string want = Channels(before);
  OpenAndCheck(book, want);
  SaveThrough("s", "Save the grid as", again);
  OpenAndCheck(again, want);
  const std::string after = Folder.File("after.csv");
  SaveThrough("s", "Save the grid as", after);
  EXPECT_EQ(SameRows(before, after), "True 11\n");
  EXPECT_TRUE(Session.Program.Running());
}

// The channel table with a note of two lines, saved as aligned text (.txt) and opened again,
// has the same rows as before: the note's line break stays in the note. Without the positions
// its save wrote beside it, the file opens at the positions its lines give, the same again.
TEST_F(GridDemoExchangeEndToEnd, AlignedTextOfANoteWithALineBreakOpensWithTheSameRows) {
  ASSERT_TRUE(X.Window("^String grid$")) << "the demo's window did not show";
  const std::string table = Folder.File("table.csv"), in = Folder.File("in.csv"), txt = Folder.File("channels.txt");
  SaveThrough("s", "Save the grid as", table);
  Python("import csv\nrows = list(csv.reader(open('" + table + "', encoding='utf-8-sig', newline='')))\n"
         "rows[1][4] = 'Channels 1 to 3:\\r\\nreceiver test set'\nrows[5][4] = 'two\\r\\nlines'\n"
         "csv.writer(open('" + in + "', 'w', newline='')).writerows(rows)\n");
  OpenThrough(in);
  SaveThrough("s", "Save the grid as", txt);
  OpenThrough(txt);
  const std::string withPositions = Folder.File("with.csv");
  SaveThrough("s", "Save the grid as", withPositions);
  EXPECT_EQ(SameRows(in, withPositions), "True 11\n");
  ASSERT_EQ(std::remove((txt + ".positions").c_str()), 0);
  OpenThrough(txt);
  const std::string without = Folder.File("without.csv");
  SaveThrough("s", "Save the grid as", without);
  EXPECT_EQ(SameRows(in, without), "True 11\n");
  EXPECT_TRUE(Session.Program.Running());
}

// A workbook of other columns (Name, Value, Note) opens as a new table: its third column, where
// the channel table has its levels, edits with the plain text editor, so "hello" typed there is
// taken. The channel table saved as a workbook and opened again shows its check boxes, signal
// bars and stars as before (at the widths the column states saved before give back).
TEST_F(GridDemoExchangeEndToEnd, AWorkbooksColumnsEditByTheirCaptionsAndTheTablesGraphicsComeBack) {
  ASSERT_TRUE(X.Window("^String grid$")) << "the demo's window did not show";
  const std::string other = Folder.File("other.xlsx"), edited = Folder.File("edited.csv");
  Python("import openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\n"
         "for row in [['Name', 'Value', 'Note'], ['alpha', 1, 'n1'], ['beta', 2, 'n2']]: ws.append(row)\nwb.save('" + other + "')\n");
  const std::string shown = Graphics(Shot());
  const std::string states = Folder.File("demo.columns"), book = Folder.File("t.xlsx");
  UseDialog("l", "Save the column states", states);
  ASSERT_TRUE(Eventually([&] { return std::ifstream(states).good(); })) << "no column states were written";
  SaveThrough("s", "Save the grid as", book);

  OpenThrough(other);
  // The first data cell current (a click right of the columns gives the grid the keys), then
  // the third column's: "hello" typed and Enter.
  ASSERT_TRUE(X.ClickForKeys(GridLeft + 650, Cell(0, 1).CentreY())) << "the demo's window did not take the keyboard";
  X.Key("ctrl+Home Right h e l l o Return");
  X.Key("Escape");
  SaveThrough("s", "Save the grid as", edited);
  EXPECT_EQ(Python("import csv\nprint(list(csv.reader(open('" + edited + "', encoding='utf-8-sig', newline=''))))\n"),
            "[['Name', 'Value', 'Note'], ['alpha', '1', 'hello'], ['beta', '2', 'n2']]\n");

  OpenThrough(book);
  UseDialog("m", "Load the column states", states);
  ASSERT_TRUE(X.Gone("Load the column states")) << "the column states' dialog stayed";
  EXPECT_TRUE(Eventually([&] { return Graphics(Shot()) == shown; }))
      << "the check boxes, bars and stars differ after the workbook was opened";
  EXPECT_TRUE(Session.Program.Running());
}

// A highlight is only the look of the cells: "Momentary" highlighted from the search panel and
// replaced by "Push" through the Find menu, the CSV saved holds "Push" as the other cells'
// plain texts, no highlight's tags.
TEST_F(GridDemoExchangeEndToEnd, AReplaceOverAHighlightSavesPlainTexts) {
  const int panelTop = ShowSearchPanel();
  ASSERT_GT(panelTop, 0) << "the search panel did not show";
  // Channel 8 holds the second "Momentary" (the mode column; the search makes the first
  // current): its cell changes as it is highlighted.
  const e2e::Box momentary = Cell(3, 8);
  auto pixels = [&](const e2e::Screen& S) {
    std::string rgb;
    for (int y = momentary.Top; y <= momentary.Bottom; ++y)
      rgb.append(reinterpret_cast<const char*>(Px(S, momentary.Left, y)), 3 * static_cast<size_t>(momentary.Right - momentary.Left + 1));
    return rgb;
  };
  X.Click(GridLeft + 2 + 25 + 40, panelTop + 16);
  X.Xdo("type --delay 80 Momentary");
  std::string plain;
  ASSERT_TRUE(Eventually([&] {
    e2e::Screen s = Shot();
    if (s.Rgb.empty()) return false;
    plain = pixels(s);
    return true;
  }));
  X.Click(GridLeft + 2 + 330 + 45, panelTop + 16);  // the highlight button
  e2e::Screen lit;
  EXPECT_TRUE(Eventually([&] {
    lit = Shot();
    return !lit.Rgb.empty() && pixels(lit) != plain;
  })) << "the highlight did not show";
  // Find > Replace "Momentary" by "Push" (the fifth item of the menu three right of Exchange,
  // which opens with its first item chosen).
  auto main = X.Window("^String grid$");
  ASSERT_TRUE(main);
  const std::vector<std::string> menus = Popups();
  ASSERT_TRUE(X.ClickForKeys(main->Left + 242, main->Top + 8)) << "the demo's window did not take the keyboard";
  ASSERT_TRUE(PopupShown(menus)) << "the Exchange menu did not show";
  for (const char* key : {"Right", "Right", "Right", "Down", "Down", "Down", "Down", "Return"}) X.Key(key);
  ASSERT_TRUE(PopupsGone(menus)) << "the Find menu did not close";
  ASSERT_FALSE(lit.Rgb.empty());
  ASSERT_EQ(X.Await(ChangeIn("channel 8's mode drawn replaced", lit, momentary)), "");
  const std::string out = Folder.File("replaced.csv");
  SaveThrough("s", "Save the grid as", out);
  const std::string got = Python("import csv\nrows = list(csv.reader(open('" + out + "', encoding='utf-8-sig', newline='')))\n"
                                 "modes = [r[3] for r in rows[1:]]\n"
                                 "print(modes.count('Push'), modes.count('Momentary'), sum('<' in c for r in rows for c in r))\n");
  EXPECT_EQ(got, "2 0 0\n");
  EXPECT_TRUE(Session.Program.Running());
}

// The footer's average of the levels is the same with a "5" highlighted from the search panel
// as without: the workbook saved holds the footer's row with the average of the plain levels
// (as a number; the footer shows -90.50).
TEST_F(GridDemoExchangeEndToEnd, AHighlightLeavesTheFootersAverage) {
  // The panel first: the footer's strip then shows above it, and the panel stays put.
  const int panelTop = ShowSearchPanel();
  ASSERT_GT(panelTop, 0) << "the search panel did not show";
  ShowFooterWithTotals();
  auto footer = [&](const std::string& Book) {
    SaveThrough("s", "Save the grid as", Book);
    return Python("import openpyxl\nws = openpyxl.load_workbook('" + Book + "').active\n"
                  "row = [c.value for c in ws[ws.max_row]]\nprint(row[1], row[2])\n");
  };
  const std::string before = footer(Folder.File("plain.xlsx"));
  EXPECT_EQ(before, "Average, best: -90.5\n");
  // The level column (2) of the channels' rows shows the highlight.
  auto levels = [&](const e2e::Screen& S) {
    std::string rgb;
    for (int r = 1; r <= 10; ++r)
      for (int y = Cell(2, r).Top; y <= Cell(2, r).Bottom; ++y)
        rgb.append(reinterpret_cast<const char*>(Px(S, Cell(2, r).Left, y)), 3 * static_cast<size_t>(Cell(2, r).Right - Cell(2, r).Left + 1));
    return rgb;
  };
  X.Click(GridLeft + 2 + 25 + 40, panelTop + 16);
  X.Xdo("type --delay 80 5");
  std::string plain;
  ASSERT_TRUE(Eventually([&] {
    e2e::Screen s = Shot();
    if (s.Rgb.empty()) return false;
    plain = levels(s);
    return true;
  }));
  X.Click(GridLeft + 2 + 330 + 45, panelTop + 16);  // the highlight button
  EXPECT_TRUE(Eventually([&] {
    e2e::Screen s = Shot();
    return !s.Rgb.empty() && levels(s) != plain;
  })) << "the highlight did not show";
  EXPECT_EQ(footer(Folder.File("highlighted.xlsx")), before);
  EXPECT_TRUE(Session.Program.Running());
}

// Mouse > Filter lists on the headers, Mode's list picks "Toggle": channels 2, 6 and 10 show,
// their "On" boxes checked, unchecked and checked, and channel 2 shows the note whose base row
// (channel 1) is filtered out. Save as... writes each row as the screen shows it: the boxes'
// states and channel 2's note. A click on the "On" header then sorts the shown rows by the
// boxes they show: channel 6's, the one unchecked, comes first.
TEST_F(GridDemoExchangeEndToEnd, AFilteredTableSavesItsBoxesAndNoteAsShownAndSortsByThem) {
  using grid_e2e::FilterColWidth;
  ASSERT_TRUE(MenuCommand("alt+m", "f")) << "the Mouse menu did not show, or did not close";
  const e2e::Box mode = Cell(3, 0, FilterColWidth), on = Cell(5, 0, FilterColWidth);
  ASSERT_TRUE(Eventually([&] {
    e2e::Screen s = Shot();
    return !s.Rgb.empty() && Differs(s, e2e::Box{on.Right - 12, on.Top + 3, on.Right - 3, on.Bottom - 3});
  })) << "the headers show no filter buttons";
  // The list: "(All)", Momentary, One-shot, Switching, Toggle.
  X.Xdo("mousemove --sync " + std::to_string(mode.Right - 24) + " " + std::to_string(mode.Top + 8));
  X.Click(mode.Right - 8, mode.Top + 8);
  X.Key("Down Down Down Down Return");
  const std::string filtered = Folder.File("toggle.csv"), sorted = Folder.File("sorted.csv");
  SaveThrough("s", "Save the grid as", filtered);
  auto rows = [&](const std::string& File) {
    return Python("import csv\nrows = list(csv.reader(open('" + File + "', encoding='utf-8-sig', newline='')))[1:]\n"
                  "print([(r[0], r[5]) for r in rows], rows[0][4])\n");
  };
  EXPECT_EQ(rows(filtered), "[('2', 'Y'), ('6', 'N'), ('10', 'Y')] Channels 1 to 3: receiver test set\n");
  X.Click(on.Left + 10, on.CentreY());
  SaveThrough("s", "Save the grid as", sorted);
  const std::string back = rows(sorted);
  EXPECT_EQ(back.substr(0, back.find(')') + 1), "[('6', 'N')") << back;
  EXPECT_TRUE(Session.Program.Running());
}

}  // namespace grid_demo_exchange_e2e_test
