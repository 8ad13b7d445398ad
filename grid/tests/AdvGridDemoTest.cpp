// The demo window: its grid shows the channel table.
#include <gtest/gtest.h>

#include "platform/exchange/Exchange.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "grid/edit/AdvGridEditors.h"
#include "grid/demo/GridDemo.h"
#include "grid/tests/GridDemoTestSupport.h"
#include "platform/ui/MeasureCanvas.h"
#include "platform/ui/BalloonTip.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Printers.h"
#include "platform/rtl/SysUtils.h"
#include "testing/TempFolder.h"
#include "testing/TestSupport.h"

TEST(GridDemo, ShowsTheChannelTable) {
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = form.Grid();
  EXPECT_EQ(g->Cells(1, 0), u"Frequency MHz");
  EXPECT_EQ(g->Cells(1, 1), u"426.0250");
  EXPECT_EQ(g->Cells(2, 10), u"-50");
  // The note covers three rows through its base cell.
  EXPECT_EQ(g->Cells(4, 3), u"Channels 1 to 3: receiver test set");
  std::unique_ptr<TBitmap> image = RenderControl(g);
  // A cell with a number shows its text, the header row the fixed colour.
  auto inkIn = [&](const TRect& r, TColor Background) {
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (PixelColor(*image, x, y) != Background) return true;
    return false;
  };
  TRect cell = g->CellRect(2, 5);
  TRect number(cell.Left + 3, cell.Top + 3, cell.Right - 3, cell.Bottom - 3);
  EXPECT_TRUE(inkIn(number, ColorToRGB(clWindow)));
  TRect header = g->CellRect(3, 0);
  EXPECT_NE(PixelColor(*image, header.Left + 2, header.Top + 2), ColorToRGB(clWindow));
}

TEST(GridDemo, CellKindsAndTheLookSwitch) {
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = form.Grid();
  EXPECT_EQ(g->GetCellType(5, 1), ctCheckBox);
  EXPECT_EQ(g->GetCellType(6, 1), ctProgress);
  EXPECT_EQ(g->GetCellType(7, 1), ctRating);
  // The look follows the switch, picked with the keys.
  EXPECT_EQ(form.LookBox()->Items()->Count(), 9);
  form.LookBox()->SetFocus();
  ProcessPendingEvents();
  const TGridLook before = g->Look();
  ASSERT_TRUE(form.LookBox()->Showing());
  SimulateKeyStroke(form.LookBox(), VK_DOWN);
  ProcessPendingEvents();
  EXPECT_NE(g->Look(), before);
}

// The mode's pick list opens over its cell at the cell's height (its dropped list below).
TEST(GridDemo, ThePickListFitsItsCell) {
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = form.Grid();
  const TRect cell = g->CellRect(3, 2);
  SimulateClick(g, cell.Left + 5, cell.Top + 5);
  ProcessPendingEvents();
  SimulateKeyStroke(g, VK_F2);
  ProcessPendingEvents();
  ASSERT_TRUE(g->EditMode());
  EXPECT_TRUE(g->Combobox()->Showing());
  EXPECT_LE(g->Combobox()->Height(), cell.Bottom - cell.Top + 1);
}

// A click on a header sorts: the note merged over channels 1 to 3 goes with them and is one
// area again where they stay together, instead of the sort being refused.
// A header sort splits the note into its rows, each keeping its own text: turned round, the
// channels carry the note in channel 1's row alone; sorted back into their order, the note
// covers them again.
TEST(GridDemo, AHeaderSortMovesTheNoteWithItsChannelsAndKeepsItOnce) {
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = form.Grid();
  const String note = u"Channels 1 to 3: receiver test set";
  g->SortSettings()->SetShow(true);
  g->SortSettings()->SetInitSortDirection(sdDescending);
  const TRect level = g->CellRect(2, 0);
  SimulateClick(g, level.Left + 10, level.Top + 5);
  ProcessPendingEvents();
  for (int r = 8; r <= 10; ++r) EXPECT_EQ(g->Cells(0, r), IntToStr(11 - r));
  EXPECT_EQ(g->Cells(4, 10), note);
  EXPECT_EQ(g->Cells(4, 8), u"");
  EXPECT_EQ(g->Cells(4, 9), u"");
  EXPECT_FALSE(g->IsMergedCell(4, 8));
  EXPECT_FALSE(g->IsMergedCell(4, 1));
  SimulateClick(g, level.Left + 10, level.Top + 5);
  ProcessPendingEvents();
  for (int r = 1; r <= 10; ++r) EXPECT_EQ(g->Cells(0, r), IntToStr(r));
  EXPECT_EQ(g->CellSpan(4, 1), TPoint(0, 2));
  EXPECT_EQ(g->Cells(4, 3), note);
  EXPECT_EQ(g->GridCells(4, 2), u"");
  EXPECT_EQ(g->GridCells(4, 3), u"");
}

// Sorted by Mode, then by Level, the channels stand in their order again with the note over
// channels 1 to 3, and the CSV file saved holds the note once.
TEST(GridDemo, SortByModeThenByLevelSavesTheNoteOnce) {
  TempFolder folder;
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = form.Grid();
  g->SortSettings()->SetShow(true);
  for (int col : {3, 2}) {
    const TRect header = g->CellRect(col, 0);
    SimulateClick(g, header.Left + 10, header.Top + 5);
    ProcessPendingEvents();
  }
  for (int r = 1; r <= 10; ++r) EXPECT_EQ(g->Cells(0, r), IntToStr(r));
  EXPECT_EQ(g->CellSpan(4, 1), TPoint(0, 2));
  g->SaveToCSV(folder.FileS("channels.csv"));
  const std::string csv = folder.Read("channels.csv");
  size_t notes = 0;
  for (size_t p = csv.find("receiver test set"); p != std::string::npos; p = csv.find("receiver test set", p + 1)) ++notes;
  EXPECT_EQ(notes, 1u) << csv;
}

// Each value of each header's filter list shows the rows holding it, and every pick paints:
// the note, merged over channels 1 to 3, shows over those of them that show, its text staying
// in its base row when that is filtered out. "(All)" shows every row again, the note over its
// three rows.
TEST(GridDemo, EachFilterPickShowsTheRowsHoldingItsValue) {
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = form.Grid();
  g->SetFilterDropDownAuto(true);
  // The value each channel holds in each column, as the list offers it.
  std::map<int, std::vector<String>> values;
  for (int c = 1; c <= 4; ++c)
    for (int r = 1; r <= 10; ++r) values[c].push_back(Trim(g->Cells(c, r)));
  for (int c = 1; c <= 4; ++c) {
    ASSERT_TRUE(g->BuildFilterList(c));
    const int count = g->FilterList()->Count();
    for (int i = 1; i <= count; ++i) {
      const int pick = i % count;  // every value, then "(All)"
      ASSERT_TRUE(g->BuildFilterList(c));
      String entry = g->FilterList()->Strings(pick);
      const String name = entry.substr(0, entry.find(u'='));
      g->SetFilterCol(c);
      g->FilterSelect(pick);
      std::unique_ptr<TBitmap> image = RenderControl(g);
      std::vector<String> shown, expected;
      for (int r = 1; r < g->RowCount(); ++r) {
        ASSERT_NO_THROW(g->Cells(4, r));
        shown.push_back(g->Cells(0, r));
      }
      for (int ch = 1; ch <= 10; ++ch)
        if (pick == 0 || name.empty() || values[c][static_cast<size_t>(ch - 1)] == name) expected.push_back(IntToStr(ch));
      EXPECT_EQ(shown, expected) << "column " << c << ", " << StringToUTF8(name);
      EXPECT_EQ(g->Cells(4, 0), u"Note") << "column " << c << ", " << StringToUTF8(name);
      // The note shows over those of its channels that show, also while channel 1, its base
      // row, is filtered out.
      for (int r = 1; r < g->RowCount(); ++r) {
        const int ch = StrToInt(g->Cells(0, r));
        if (ch <= 3) {
          EXPECT_EQ(g->Cells(4, r), values[4][0]) << "channel " << ch;
        }
      }
    }
  }
  EXPECT_EQ(g->RowCount(), 11);
  EXPECT_EQ(g->CellSpan(4, 1), TPoint(0, 2));
  EXPECT_EQ(g->GridCells(4, 1), values[4][0]);
  EXPECT_EQ(g->GridCells(4, 2), u"");
}

// The Sizing menu's background gradient lies behind the cells as well; both its ends are light,
// so the text of every row stays legible on it, also after the rows are sized to their texts.
TEST(GridDemo, TheBackgroundGradientKeepsTheTextLegible) {
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = form.Grid();
  PickDemoItem(form, u"&Sizing", u"Background gradient");
  PickDemoItem(form, u"&Sizing", u"Auto-size rows");
  std::unique_ptr<TBitmap> image = RenderControl(g);
  auto lightness = [](TColor C) { return (299 * (C & 0xFF) + 587 * ((C >> 8) & 0xFF) + 114 * ((C >> 16) & 0xFF)) / 1000; };
  int rows = 0;
  for (int r = 1; r < g->RowCount(); ++r) {
    const TRect cell = g->CellRect(3, r);  // the mode's plain text
    if (cell.Bottom <= cell.Top || cell.Bottom > image->Height()) continue;
    ++rows;
    // The background at the cell's right end, clear of its text.
    EXPECT_GT(lightness(PixelColor(*image, cell.Right - 3, cell.Bottom - 3)), 180) << "row " << r;
  }
  EXPECT_GT(rows, 3);
}

// Grown, the window keeps the look switch and the bands box right of the grid.
TEST(GridDemo, TheSideControlsStayBesideTheGrowingGrid) {
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = form.Grid();
  form.SetWidth(form.Width() + 200);
  form.SetHeight(form.Height() + 100);
  ProcessPendingEvents();
  ASSERT_GT(g->Width(), 700);
  for (TControl* c : {static_cast<TControl*>(form.LookBox()), static_cast<TControl*>(form.BandsBox())})
    EXPECT_GE(c->Left(), g->Left() + g->Width()) << StringToUTF8(c->ClassName());
}

// With the Mouse menu's filter lists, every header text fits on its line beside its button;
// the columns have their widths back when the lists go.
TEST(GridDemo, HeaderTextsFitBesideTheirFilterButtons) {
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = form.Grid();
  std::vector<int> widths;
  for (int c = 0; c < g->ColCount(); ++c) widths.push_back(g->ColWidths(c));
  PickDemoItem(form, u"&Mouse", u"&Filter lists on the headers");
  ASSERT_TRUE(g->FilterDropDownAuto());
  TMeasureCanvas measure(g->Canvas());
  measure->Font()->Assign(g->FixedFont());
  for (int c = 1; c < g->ColCount(); ++c) {
    // The text's room: the cell less its line, its margins and the 16 pixels of the button.
    const int room = g->ColWidths(c) - g->GridLineWidth() - 2 * g->XYOffset().X - 16;
    EXPECT_LE(measure->TextWidth(g->Cells(c, 0)), room) << StringToUTF8(g->Cells(c, 0));
  }
  PickDemoItem(form, u"&Mouse", u"&Filter lists on the headers");
  for (int c = 0; c < g->ColCount(); ++c) EXPECT_EQ(g->ColWidths(c), widths[static_cast<size_t>(c)]) << c;
}

namespace {

// The demo's window of editor kinds, opened by its Editing menu item, and that window's grid.
DEreDuzeroVaro* OpenKindsWindow(TGridDemoForm& Form) {
  TMenuItem* item = Form.DemoMenu(u"Editing")->Find(u"Editor kinds...");
  if (item == nullptr) return nullptr;
  item->Click();
  ProcessPendingEvents();
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->Caption() == u"Editor kinds")
      return dynamic_cast<DEreDuzeroVaro*>(Screen->Forms(i)->FindComponent(u"KindsGrid"));
  return nullptr;
}

}  // namespace

// The editor kinds' notes and dates with times take two lines: each row shows both whole.
TEST(GridDemo, TheEditorKindsRowsShowBothLinesOfTheirTexts) {
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = OpenKindsWindow(form);
  ASSERT_NE(g, nullptr);
  TBitmap measure;
  measure.Canvas()->Font()->Assign(g->Font());
  const int line = measure.Canvas()->TextHeight(u"Xg");
  for (int r = 1; r < g->RowCount(); ++r) EXPECT_GE(g->RowHeights(r), 2 * line + 2) << r;
}

// The Action column's button editor tests the channel by a click or by Space, and its cell
// says so.
TEST(GridDemo, TheActionButtonEditorWorksByClickAndBySpace) {
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = OpenKindsWindow(form);
  ASSERT_NE(g, nullptr);
  const int action = 9;
  ASSERT_EQ(g->Cells(action, 0), u"Action");
  for (int row : {1, 2}) {
    SCOPED_TRACE(row);
    const TRect cell = g->CellRect(action, row);
    SimulateClick(g, cell.Left + 5, cell.Top + 5);
    ProcessPendingEvents();
    if (!g->EditMode()) SimulateKeyStroke(g, VK_F2);
    ProcessPendingEvents();
    TGridButton* button = g->Btn();
    ASSERT_TRUE(button->Showing());
    if (row == 1) SimulateClick(button, 5, 5);
    else SimulateKeyStroke(button, VK_SPACE);
    ProcessPendingEvents();
    EXPECT_EQ(g->Cells(action, row).substr(0, 7), u"Tested ");
    EXPECT_EQ(button->Caption().substr(0, 7), u"Tested ");
  }
}

// A level the spin editor takes but that lies outside its limits is refused the same way with
// the level check off and on: the cell keeps its level, the editor stays open and the balloon
// shows its whole text. A level inside the limits is taken.
TEST(GridDemo, ALevelOutsideTheSpinsLimitsIsRefusedWithTheWholeBalloon) {
  for (bool checkOn : {false, true}) {
    SCOPED_TRACE(checkOn ? "check on" : "check off");
    TGridDemoForm form(nullptr);
    form.Show();
    ProcessPendingEvents();
    DEreDuzeroVaro* g = form.Grid();
    TMenuItem* check = form.DemoMenu(u"Editing")->Find(u"Refuse non-numeric levels");
    ASSERT_NE(check, nullptr);
    if (checkOn) check->Click();
    EXPECT_EQ(check->Checked(), checkOn);
    const TRect cell = g->CellRect(2, 3);
    SimulateClick(g, cell.Left + 5, cell.Top + 5);
    ProcessPendingEvents();
    SimulateChar(g, u'5');
    ProcessPendingEvents();
    TGridSpin* spin = g->SpinEdit();
    ASSERT_TRUE(spin->Showing());
    EXPECT_EQ(spin->Text(), u"5");
    SimulateKeyDown(spin, VK_RETURN);
    SimulateKeyUp(spin->Showing() ? static_cast<TWinControl*>(spin) : g, VK_RETURN);
    ProcessPendingEvents();
    EXPECT_EQ(g->Cells(2, 3), u"-113");
    EXPECT_TRUE(spin->Showing());
    EXPECT_EQ(g->Row(), 3);
    TBalloonTip* balloon = nullptr;
    for (int i = 0; i < g->ComponentCount(); ++i)
      if (auto* b = dynamic_cast<TBalloonTip*>(g->Components(i))) balloon = b;
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(balloon->Visible());
    EXPECT_EQ(balloon->TipText(), u"Type the level in dBm as a whole number from -140 to 0.");
    spin->SetText(u"-20");
    SimulateKeyDown(spin, VK_RETURN);
    SimulateKeyUp(g, VK_RETURN);
    ProcessPendingEvents();
    EXPECT_EQ(g->Cells(2, 3), u"-20");
  }
}

// The print preview lays the table out on the printer's page: it has as many pages as the
// printout into a PDF file, and all the columns on each (one band, so the page number is the
// plain page number); its caption says which page shows of how many.
TEST(GridDemo, ThePreviewHasThePrintoutsPagesAndColumns) {
  TempFolder t;
  for (int rows : {11, 90}) {
    SCOPED_TRACE(rows);
    TGridDemoForm form(nullptr);
    form.Show();
    ProcessPendingEvents();
    DEreDuzeroVaro* g = form.Grid();
    for (int r = g->RowCount(); r < rows; ++r) {
      g->SetRowCount(r + 1);
      g->SetCells(0, r, IntToStr(r));
      g->SetCells(1, r, u"426.5000");
    }
    TPrinter* printer = Printer();
    printer->SetPrinterIndex(printer->Printers()->Count() - 1);
    printer->SetFileName(t.FileS("p.pdf"));
    g->Print();
    const int printed = g->PrintNrOfPages();
    EXPECT_EQ(g->PrintColEnd(), g->ColCount() - 1);
    PickDemoItem(form, u"&Print", u"Pre&view");
    TForm* preview = nullptr;
    for (int i = 0; i < form.ComponentCount(); ++i)
      if (auto* f = dynamic_cast<TForm*>(form.Components(i)); f && f->Caption().rfind(u"Print preview", 0) == 0) preview = f;
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Caption(), u"Print preview: page 1 of " + IntToStr(printed));
    EXPECT_EQ(g->PrintNrOfPages(), printed);
    EXPECT_EQ(g->PrintColEnd(), g->ColCount() - 1);
    if (rows > 11) {
      EXPECT_GT(printed, 1);
    }
  }
}

// After an Open the columns are as wide as their texts: a long note is not cut at the width
// the columns had, a short number column stays narrow.
TEST(GridDemo, OpenSizesTheColumnsToTheirTexts) {
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  TempFolder tmp;
  const String note = u"squelch open at -95 dBm and the carrier steady for forty seconds";
  tmp.Write("wide.csv", "Ch,Note\r\n1," + StringToUTF8(note) + "\r\n");
  WhenModal([&](const String&) { AnswerFileDialog(tmp.FileS("wide.csv")); });
  PickDemoItem(form, u"E&xchange", u"&Open...");
  DEreDuzeroVaro* g = form.Grid();
  int noteCol = -1;
  for (int c = 0; c < g->ColCount(); ++c)
    if (g->Cells(c, 1) == note || g->Cells(c, 0) == note) noteCol = c;
  ASSERT_GE(noteCol, 1);
  EXPECT_GE(g->ColWidths(noteCol), static_cast<int>(note.size()) * 4);  // some 4 pixels a letter at least
  EXPECT_LT(g->ColWidths(noteCol - 1), g->ColWidths(noteCol) / 3);
}

// Sizing > Auto-size rows: a row of one-line texts (beside its check box, signal bar and stars)
// stays one line tall; the long log of channel 6 makes its row taller.
TEST(GridDemo, AutoSizedRowsAreAsTallAsTheirTallestText) {
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = form.Grid();
  PickDemoItem(form, u"&Sizing", u"Auto-size rows");
  TMeasureCanvas measure(g->Canvas());
  measure->Font()->Assign(g->Font());
  const int line = measure->TextHeight(u"Wg");
  const int frame = g->GetVertMargin() + 2 * g->GridLineWidth() + 2;  // the item's padding of 2
  // The tallest of a line, the stars (16) and the check box.
  const int one = frame + std::max({line, 16, g->ControlLook()->CheckSize()});
  for (int r : {1, 2, 4, 5, 7, 10}) EXPECT_LE(g->RowHeights(r), one) << "row " << r;
  EXPECT_GT(g->RowHeights(6), frame + 3 * line);
  // The whole log shows: its bar, which follows the text, has nothing left to scroll.
  const TScrollProp log = g->GetScrollProp(4, 6);
  EXPECT_EQ(log.PageSize, g->RowHeights(6));
  EXPECT_GE(log.PageSize, log.Range) << "channel 6's row is shorter than its log";
}

namespace {

// The balloon the demo shows for a refused level, or nullptr while none shows.
TBalloonTip* ShownLevelBalloon(TGridDemoForm& Form) {
  for (TComponent* owner : {static_cast<TComponent*>(&Form), static_cast<TComponent*>(Form.Grid())})
    for (int i = 0; i < owner->ComponentCount(); ++i)
      if (auto* b = dynamic_cast<TBalloonTip*>(owner->Components(i)); b && b->Visible() && b->Title() == u"Level") return b;
  return nullptr;
}

}  // namespace

// Dragged by its header to the Signal column's place, the Level column keeps its spin editor
// and its check, and the Mode column standing where Level stood edits with its pick list.
TEST(GridDemo, AColumnMovedByItsHeaderKeepsItsEditorAndItsCheck) {
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = form.Grid();
  PickDemoItem(form, u"Editing", u"Refuse non-numeric levels");
  const TRect from = g->CellRect(2, 0), to = g->CellRect(5, 0);
  SimulateMouseDown(g, mbLeft, from.Left + 10, from.Top + 5);
  for (int x = from.Left + 20; x < to.Left + 10; x += 20) SimulateMouseMove(g, x, from.Top + 5, TShiftState{ssLeft});
  SimulateMouseMove(g, to.Left + 10, to.Top + 5, TShiftState{ssLeft});
  SimulateMouseUp(g, mbLeft, to.Left + 10, to.Top + 5);
  ProcessPendingEvents();
  ASSERT_EQ(g->Cells(5, 0), u"Level dBm");
  ASSERT_EQ(g->Cells(2, 0), u"Mode");
  // The mode where the level stood: a pick list, no spin editor.
  ClickCell(g, 2, 3);
  SimulateChar(g, u'-');
  ProcessPendingEvents();
  EXPECT_FALSE(g->SpinEdit()->Showing());
  EXPECT_TRUE(g->Combobox()->Showing());
  SimulateKeyStroke(g->Combobox()->Showing() ? static_cast<TWinControl*>(g->Combobox()) : g, VK_ESCAPE);
  ProcessPendingEvents();
  EXPECT_EQ(g->Cells(2, 3), u"Switching");
  // The level in its new place: the spin editor, whose out-of-range level is refused.
  ClickCell(g, 5, 3);
  SimulateChar(g, u'5');
  ProcessPendingEvents();
  ASSERT_TRUE(g->SpinEdit()->Showing());
  SimulateKeyStroke(g->SpinEdit(), VK_RETURN);
  ProcessPendingEvents();
  EXPECT_EQ(g->Cells(5, 3), u"-113");
  SimulateKeyStroke(g->SpinEdit(), VK_ESCAPE);
  ProcessPendingEvents();
  // A word pasted onto the moved level is refused; onto the mode it is a mode's text.
  PasteOnCell(g, 5, 4, u"abc");
  EXPECT_EQ(g->Cells(5, 4), u"-104");
  PasteOnCell(g, 2, 4, u"abc");
  EXPECT_EQ(g->Cells(2, 4), u"abc");
}

// The table saved with its Level column moved and opened again is the table: each column is
// known by its data, so the level keeps its spin editor where it was moved to. A file of other
// columns is a new table: a column of a caption the table has is that column, any other is
// plain text, whatever its place.
TEST(GridDemo, ATableSavedWithAMovedColumnOpensWithItsEditorsAlong) {
  TempFolder tmp;
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = form.Grid();
  g->MoveColumn(2, 5);
  WhenModal([&](const String&) { AnswerFileDialog(tmp.FileS("moved.csv")); });
  PickDemoItem(form, u"E&xchange", u"&Save as...");
  WhenModal([&](const String&) { AnswerFileDialog(tmp.FileS("moved.csv")); });
  PickDemoItem(form, u"E&xchange", u"&Open...");
  ASSERT_EQ(g->Cells(5, 0), u"Level dBm");
  EXPECT_EQ(form.DataColumn(5), 2);
  EXPECT_EQ(form.DataColumn(2), 3);
  ClickCell(g, 5, 3);
  SimulateChar(g, u'5');
  ProcessPendingEvents();
  EXPECT_TRUE(g->SpinEdit()->Showing());
  SimulateKeyStroke(g->SpinEdit()->Showing() ? static_cast<TWinControl*>(g->SpinEdit()) : g, VK_ESCAPE);
  ProcessPendingEvents();

  tmp.Write("other.csv", "A,B,C,D,E,F,G,H\r\n1,2,3,4,5,6,7,8\r\n");
  WhenModal([&](const String&) { AnswerFileDialog(tmp.FileS("other.csv")); });
  PickDemoItem(form, u"E&xchange", u"&Open...");
  for (int c = 0; c < g->ColCount(); ++c) EXPECT_EQ(form.DataColumn(c), -1);

  exchange::WriteWorkbookSheet(tmp.FileS("other.xlsx"), u"Sheet1",
                               std::vector<std::vector<String>>{{u"#", u"Name", u"Value", u"Note"}, {u"1", u"a", u"hello", u"x"}}, true);
  WhenModal([&](const String&) { AnswerFileDialog(tmp.FileS("other.xlsx")); });
  PickDemoItem(form, u"E&xchange", u"&Open...");
  ASSERT_EQ(g->Cells(2, 0), u"Value");
  EXPECT_EQ(form.DataColumn(3), 4);  // the table's Note
  // "hello" typed into the third column is a text, as a mode typed into the fourth.
  for (int c : {2, 3}) {
    ClickCell(g, c, 1);
    SimulateChar(g, u'h');
    ProcessPendingEvents();
    EXPECT_FALSE(g->SpinEdit()->Showing()) << c;
    EXPECT_FALSE(g->Combobox()->Showing()) << c;
    g->HideInplaceEdit();
    ProcessPendingEvents();
  }
}

// The table saved as a workbook (or aligned or fixed-width text) and opened again shows its
// check boxes, signal bars and stars again, not their texts.
TEST(GridDemo, TheTableOpenedAgainShowsItsCheckBoxesBarsAndStars) {
  TempFolder tmp;
  for (const char* name : {"t.xlsx", "t.ods", "t.prn", "t.txt", "t.csv"}) {
    SCOPED_TRACE(name);
    TGridDemoForm form(nullptr);
    form.Show();
    ProcessPendingEvents();
    DEreDuzeroVaro* g = form.Grid();
    WhenModal([&](const String&) { AnswerFileDialog(tmp.FileS(name)); });
    PickDemoItem(form, u"E&xchange", u"&Save as...");
    g->SetCells(5, 1, u"x");
    WhenModal([&](const String&) { AnswerFileDialog(tmp.FileS(name)); });
    PickDemoItem(form, u"E&xchange", u"&Open...");
    ASSERT_EQ(g->Cells(7, 0), u"Quality");
    for (int r = 1; r <= 10; ++r) {
      EXPECT_EQ(g->GetCellType(5, r), ctCheckBox) << r;
      EXPECT_EQ(g->GetCellType(6, r), ctProgress) << r;
      EXPECT_EQ(g->GetCellType(7, r), ctRating) << r;
      bool state = false;
      EXPECT_TRUE(g->GetCheckBoxState(5, r, state));
      EXPECT_EQ(state, r % 3 != 0) << r;
      EXPECT_EQ(g->Cells(6, r), IntToStr(10 * r));
    }
  }
}

// With the level check on, a level pasted onto a level cell goes through the check a typed one
// does: out of range or no whole number, the cell keeps its level and the balloon says why.
TEST(GridDemo, APastedLevelIsCheckedAsATypedOne) {
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = form.Grid();
  PickDemoItem(form, u"Editing", u"Refuse non-numeric levels");
  const struct {
    const char16_t* Pasted;
    const char16_t* Stored;
  } cases[] = {{u"-200", u"-104"}, {u"5", u"-104"}, {u"abc", u"-104"}, {u"-", u"-104"}, {u"-20", u"-20"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.Pasted));
    g->SetCells(2, 4, u"-104");
    PasteOnCell(g, 2, 4, c.Pasted);
    EXPECT_EQ(g->Cells(2, 4), c.Stored);
    EXPECT_EQ(ShownLevelBalloon(form) != nullptr, String(c.Stored) != c.Pasted);
    if (TBalloonTip* b = ShownLevelBalloon(form)) {
      EXPECT_EQ(b->TipText(), u"Type the level in dBm as a whole number from -140 to 0.");
      b->Hide();
    }
  }
}

// An emptied level editor, or one holding only "-", is no level: with the check off and on,
// Enter leaves the cell's level (the spin editor would store 0 or -140), the editor stays open
// with the balloon, and Escape ends the edit with the level as it was.
TEST(GridDemo, AnEntryThatIsNoLevelLeavesTheCellAsItWas) {
  for (bool checkOn : {false, true})
    for (const char16_t* entry : {u"", u"-"}) {
      SCOPED_TRACE(std::string(checkOn ? "check on, " : "check off, ") + "\"" + StringToUTF8(entry) + "\"");
      TGridDemoForm form(nullptr);
      form.Show();
      ProcessPendingEvents();
      DEreDuzeroVaro* g = form.Grid();
      if (checkOn) PickDemoItem(form, u"Editing", u"Refuse non-numeric levels");
      ClickCell(g, 2, 3);
      SimulateKeyStroke(g, VK_F2);
      ProcessPendingEvents();
      TGridSpin* spin = g->SpinEdit();
      ASSERT_TRUE(spin->Showing());
      SimulateKeyStroke(spin, 'A', TShiftState{ssCtrl});
      SimulateKeyStroke(spin, VK_BACK);
      if (*entry) SimulateChar(spin, u'-');
      ProcessPendingEvents();
      ASSERT_EQ(spin->Text(), entry);
      SimulateKeyStroke(spin, VK_RETURN);
      ProcessPendingEvents();
      EXPECT_EQ(g->Cells(2, 3), u"-113");
      EXPECT_TRUE(spin->Showing());
      SimulateKeyStroke(spin, VK_ESCAPE);
      ProcessPendingEvents();
      EXPECT_EQ(g->Cells(2, 3), u"-113");
    }
}

// The Editor kinds window's calculator: "7/0=" shows "Error", which Enter does not store as an
// amount; the cell keeps its amount.
TEST(GridDemo, TheCalculatorsErrorIsNoAmount) {
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = OpenKindsWindow(form);
  ASSERT_NE(g, nullptr);
  const int amount = 5;
  ASSERT_EQ(g->Cells(amount, 0), u"Amount");
  const String before = g->Cells(amount, 2);
  ClickCell(g, amount, 2);
  SimulateKeyStroke(g, VK_F2);
  ProcessPendingEvents();
  TGridCalculatorDropDown* calc = g->CalculatorDropDown();
  ASSERT_TRUE(calc->Showing());
  SimulateKeyStroke(calc, 'A', TShiftState{ssCtrl});
  SimulateTyping(calc, u"7/0=");
  ProcessPendingEvents();
  ASSERT_EQ(calc->Text(), u"Error");
  SimulateKeyStroke(calc, VK_RETURN);
  ProcessPendingEvents();
  EXPECT_EQ(g->Cells(amount, 2), before);
  SimulateKeyStroke(calc, VK_ESCAPE);
  ProcessPendingEvents();
  EXPECT_EQ(g->Cells(amount, 2), before);
}

// A fixed-width file the demo saved opens as it was saved, whatever table shows at the Open
// (here the floating footer, whose texts widen the columns) and in a demo started afresh:
// characters outside the ANSI code page and a cell's line break come back too.
TEST(GridDemo, AFixedWidthFileOpensAsItWasSavedWhateverTableShows) {
  TempFolder tmp;
  const String file = tmp.FileS("channels.prn");
  std::vector<std::vector<String>> saved;
  {
    TGridDemoForm form(nullptr);
    form.Show();
    ProcessPendingEvents();
    DEreDuzeroVaro* g = form.Grid();
    g->SetCells(3, 2, u"Toggle über Kanäle, naïve");
    g->SetCells(4, 5, u"first line\r\nsecond line");
    for (int r = 0; r < g->RowCount(); ++r) {
      saved.emplace_back();
      for (int c = 0; c < g->ColCount(); ++c) saved.back().push_back(g->GridCells(c, r));
    }
    WhenModal([&](const String&) { AnswerFileDialog(file); });
    PickDemoItem(form, u"E&xchange", u"&Save as...");
  }
  for (bool footer : {true, false}) {
    SCOPED_TRACE(footer ? "under the footer" : "afresh");
    TGridDemoForm form(nullptr);
    form.Show();
    ProcessPendingEvents();
    DEreDuzeroVaro* g = form.Grid();
    if (footer) PickDemoItem(form, u"Nodes", u"Floating footer with totals");
    WhenModal([&](const String&) { AnswerFileDialog(file); });
    PickDemoItem(form, u"E&xchange", u"&Open...");
    // Every text as saved (the check boxes' column holds their states as texts).
    for (size_t r = 0; r < saved.size(); ++r)
      for (size_t c = 0; c < saved[r].size(); ++c) {
        if (c == 5) continue;
        EXPECT_EQ(g->GridCells(static_cast<int>(c), static_cast<int>(r)), saved[r][c]) << r << "," << c;
      }
  }
}

// The channel table saved as aligned text (.txt) or fixed-width text (.prn) opens as it was
// saved, notes holding line breaks (one at a note's end too) with their rows: with the
// positions its save wrote beside it, and without them (another program's file), at the
// positions its lines give, where a caption's blank ("Frequency MHz") splits no column.
TEST(GridDemo, TheAlignedTextTheDemoSavedOpensAsItWasSaved) {
  TempFolder tmp;
  for (const char* name : {"channels.txt", "channels.prn"})
    for (bool positions : {true, false}) {
      SCOPED_TRACE(std::string(name) + (positions ? " with its positions" : " without its positions"));
      TGridDemoForm form(nullptr);
      form.Show();
      ProcessPendingEvents();
      DEreDuzeroVaro* g = form.Grid();
      g->SetCells(4, 5, u"first line\r\nsecond line");
      g->SetCells(4, 9, u"ends in a break\r\n");
      std::vector<std::vector<String>> saved;
      for (int r = 0; r < g->RowCount(); ++r) {
        saved.emplace_back();
        for (int c = 0; c < g->ColCount(); ++c) saved.back().push_back(g->GridCells(c, r));
      }
      WhenModal([&](const String&) { AnswerFileDialog(tmp.FileS(name)); });
      PickDemoItem(form, u"E&xchange", u"&Save as...");
      if (!positions) {
        ASSERT_TRUE(DeleteFile(tmp.FileS(name) + u".positions"));
      }
      // A cell changed after the save: the Open brings the file's text back.
      g->SetCells(1, 1, u"changed");
      WhenModal([&](const String&) { AnswerFileDialog(tmp.FileS(name)); });
      PickDemoItem(form, u"E&xchange", u"&Open...");
      ASSERT_EQ(g->ColCount(), static_cast<int>(saved[0].size()));
      ASSERT_EQ(g->RowCount(), static_cast<int>(saved.size()));
      for (size_t r = 0; r < saved.size(); ++r)
        for (size_t c = 0; c < saved[r].size(); ++c) {
          if (c == 5) continue;  // the check boxes' column holds their states as texts
          EXPECT_EQ(g->GridCells(static_cast<int>(c), static_cast<int>(r)), saved[r][c]) << r << "," << c;
        }
    }
}

// The channel table saved as CSV and opened again: the columns are sized to their texts, but
// the note column, which holds channel 6's long log, takes only the room the other columns leave,
// so that every column stays in view.
TEST(GridDemo, AnOpenedLogColumnLeavesEveryColumnInView) {
  TempFolder tmp;
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = form.Grid();
  g->SaveToCSV(tmp.FileS("channels.csv"), true);
  WhenModal([&](const String&) { AnswerFileDialog(tmp.FileS("channels.csv")); });
  PickDemoItem(form, u"E&xchange", u"&Open...");
  ASSERT_EQ(g->Cells(4, 0), u"Note");
  int total = 0;
  for (int c = 0; c < g->ColCount(); ++c) total += g->ColWidths(c);
  EXPECT_LE(total, g->ClientWidth());
  EXPECT_GE(g->ColWidths(4), 180);
}

// Drag > Insert dropped rows and Remove moved rows: channel 8's row dragged onto channel 5's
// arrives whole, as moving it by its header does: its channel number, its "On" box, its signal
// bar and its stars; the channels between move down one, and no row is lost.
TEST(GridDemo, ARowDraggedWithinTheGridArrivesWhole) {
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = form.Grid();
  PickDemoItem(form, u"&Mouse", u"Select rows");
  for (const char16_t* item : {u"Drag &cells out", u"Insert dropped rows", u"Remove moved rows"}) PickDemoItem(form, u"&Drag", item);
  ASSERT_TRUE(g->DragDropSettings()->OleRemoveRows());
  const int rows = g->RowCount();
  bool on = false, moved = !on;
  ASSERT_TRUE(g->GetCheckBoxState(5, 8, on));
  ClickCell(g, 2, 8);
  const TRect from = g->CellRect(2, 8), to = g->CellRect(2, 5);
  const TPoint down((from.Left + from.Right) / 2, (from.Top + from.Bottom) / 2);
  SimulateMouseDown(g, mbLeft, down.X, down.Y);
  WhileDragging([&] {
    TShiftState held;
    held.Include(ssLeft);
    SimulateMouseMove(g, down.X, to.Top + 6, held);
    SimulateMouseMove(g, down.X, to.Top + 4, held);
    SimulateMouseUp(g, mbLeft, down.X, to.Top + 4);
  });
  g->OleDragFromMouse(down, down.X, down.Y - 6);
  ProcessPendingEvents();
  EXPECT_EQ(g->RowCount(), rows);
  std::vector<String> channels;
  for (int r = 1; r <= 10; ++r) channels.push_back(g->Cells(0, r));
  EXPECT_EQ(channels, (std::vector<String>{u"1", u"2", u"3", u"4", u"8", u"5", u"6", u"7", u"9", u"10"}));
  EXPECT_EQ(g->Cells(1, 5), u"426.1125");
  EXPECT_EQ(g->GetCellType(5, 5), ctCheckBox);
  EXPECT_TRUE(g->GetCheckBoxState(5, 5, moved));
  EXPECT_EQ(moved, on);
  EXPECT_EQ(g->GetCellType(6, 5), ctProgress);
  EXPECT_EQ(g->Cells(6, 5), u"80");
  EXPECT_EQ(g->GetCellType(7, 5), ctRating);
  EXPECT_EQ(g->Cells(7, 5), u"2");
  // The rows it passed keep theirs.
  EXPECT_EQ(g->GetCellType(6, 6), ctProgress);
  EXPECT_EQ(g->Cells(6, 6), u"50");
}

namespace {

// Opens File through the demo's Exchange > Open...; the text of the message box the Open shows
// (empty when none shows), which is closed.
String OpenWithMessage(TGridDemoForm& Form, const String& File) {
  auto message = std::make_shared<String>();
  // The watch ends with this call: one still waiting then (no message came) leaves the windows
  // of later steps alone.
  auto open = std::make_shared<bool>(true);
  std::function<void(int)> next = [message, open, &next](int Tries) {
    WhenModal([message, open, &next, Tries](const String& Text) {
      if (!*open) return;
      // The file dialog may still be up a moment after its answer.
      if (Text == u"Open into the grid") {
        if (Tries > 0) next(Tries - 1);
        return;
      }
      *message = Text;
      CloseModal();
    });
  };
  WhenModal([&](const String&) {
    AnswerFileDialog(File);
    next(500);
  });
  PickDemoItem(Form, u"E&xchange", u"&Open...");
  ProcessPendingEvents();
  *open = false;
  return *message;
}

}  // namespace

// An Open that fails says which file and what is wrong with it in words: an empty CSV file,
// XML that is not well-formed, a cell stream cut short and a file that is no cell stream.
TEST(GridDemo, AFailedOpenNamesTheFileAndWhatIsWrong) {
  TempFolder tmp;
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = form.Grid();
  g->SaveToBinFile(tmp.FileS("whole.cells"));
  const std::string whole = tmp.Read("whole.cells");
  tmp.Write("empty.csv", "");
  tmp.Write("bad.xml", "no xml at all");
  tmp.Write("cut.cells", whole.substr(0, whole.size() / 2));
  tmp.Write("other.cells", "just some text, no cells");
  const struct {
    const char* File;
    const char16_t* Says;
  } cases[] = {{"empty.csv", u"is empty"},
               {"bad.xml", u"is no well-formed XML"},
               {"cut.cells", u"cut short or damaged"},
               {"other.cells", u"is no cell stream"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const String file = tmp.FileS(c.File);
    const String said = OpenWithMessage(form, file);
    EXPECT_NE(said.find(file), String::npos) << StringToUTF8(said);
    EXPECT_NE(said.find(c.Says), String::npos) << StringToUTF8(said);
    EXPECT_EQ(g->Cells(1, 1), u"426.0250");  // the table stays
  }
}

// Ctrl+V in the level's spin editor pastes, as Shift+Insert does.
TEST(GridDemo, CtrlVPastesIntoTheLevelsSpinEditor) {
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = form.Grid();
  ClickCell(g, 2, 3);
  SimulateKeyStroke(g, VK_F2);
  ProcessPendingEvents();
  ASSERT_TRUE(g->SpinEdit()->Showing());
  Clipboard()->SetAsText(u"-7");
  SimulateKeyStroke(g->SpinEdit(), 'A', TShiftState{ssCtrl});
  SimulateKeyStroke(g->SpinEdit(), 'V', TShiftState{ssCtrl});
  ProcessPendingEvents();
  EXPECT_EQ(g->SpinEdit()->Text(), u"-7");
  SimulateKeyStroke(g->SpinEdit(), VK_RETURN);
  ProcessPendingEvents();
  EXPECT_EQ(g->Cells(2, 3), u"-7");
}

// A file of text columns opened under the floating footer with its totals: the totals leave
// the texts out (as the average does) and the file opens without a message.
TEST(GridDemo, AFileOfTextsOpensUnderTheFooter) {
  TempFolder tmp;
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = form.Grid();
  PickDemoItem(form, u"Nodes", u"Floating footer with totals");
  tmp.Write("t.csv", "a,b,c,d,e,f,g\r\nx,y,z,w,v,u,t\r\n");
  EXPECT_EQ(OpenWithMessage(form, tmp.FileS("t.csv")), u"");
  EXPECT_EQ(g->Cells(6, 1), u"t");
  EXPECT_EQ(g->Cells(2, 1), u"z");
}

// After the filter lists go, the view scrolled to reach their wider columns goes back: no strip
// is left empty right of the last column.
TEST(GridDemo, TheViewGoesBackWhenTheFilterListsGo) {
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = form.Grid();
  const int left = g->LeftCol();
  PickDemoItem(form, u"&Mouse", u"&Filter lists on the headers");
  g->SetLeftCol(g->ColCount() - 1);
  ASSERT_GT(g->LeftCol(), left);
  PickDemoItem(form, u"&Mouse", u"&Filter lists on the headers");
  EXPECT_EQ(g->LeftCol(), left);
}

// Keys that come in one batch (a fast typist, a busy machine): the character that opened the
// level's spin editor is its first, whatever the editor takes of the keys after it.
TEST(GridDemo, KeysTypedAheadOfTheEditorFollowTheCharacterThatOpenedIt) {
  TGridDemoForm form(nullptr);
  form.Show();
  ProcessPendingEvents();
  DEreDuzeroVaro* g = form.Grid();
  ClickCell(g, 2, 1);
  SimulateChar(g, u'-');
  // No turn of the loop between the keys: the second arrives before anything posted is handled.
  ASSERT_TRUE(g->SpinEdit()->Focused());
  SimulateChar(g->SpinEdit(), u'7');
  ProcessPendingEvents();
  EXPECT_EQ(g->SpinEdit()->Text(), u"-7");
}
