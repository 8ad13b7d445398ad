// Clipboard copy, cut and paste: the text format, the cell stream between two grids, and the
// smart fill of a selection.
//
// What a paste reads and where it writes, which the tests below pin. Pasted text is read record by
// record with the CSV files' reader (files/AdvGridCsvReader_p.h, TAB as the delimiter): LF, CR LF
// and CR end a line outside quotes, a trailing line end adds no row, a field that begins with a
// paired quote holds TABs, line breaks and doubled quotes, and an unpaired quote is text. The copy
// quotes a cell holding a TAB, a line break or a leading quote (its CR LF pairs become LF, a lone
// CR stays), so that it pastes back whole.
//
// A cut (CutToClipboard of the save range, as CutSelectionToClipboard of the selection) is a
// clear: it ends with CellsChanged naming the stored columns it cleared, so the footer's totals
// and the change notifiers follow it. A cut of the cell format takes the block's records and
// splits the areas it holds or cuts first, so each cell's own text is cleared.
//
// A paste (text, the grid's own copy, a cell-format block) writes the data rows only: it stops
// above the footer rows, or grows the rows above them through SetDataRowCount as the file readers
// do (fixed footer rows keep their cells: the rows a data row count adds or takes go in above
// them, as a floating footer's row moves itself); a cell-format block, a whole grid's stream too,
// is written from the paste's cell (or a drop's) and leaves the cells around it (LoadBlockAsStep),
// where a file's load reads a whole grid's stream as the new table; with no data row shown (a
// filter that kept none, every row hidden) the selection paste writes nothing and grows nothing.
//
// A text field, or a cell-format block's cell, landing on a covered cell of a merged area is kept
// as that cell's own text (as the copy and the cell stream carry it), so the area stays merged and
// shows the value pasted at its base; a value equal to the cell's text records no undo step; a
// one-value fill of a selection whose top-left cell takes no paste fills the other cells with the
// value pasted. In a grid being edited a cell-format block passes over the cells that take no
// paste (read-only, refused by OnCanEditCell), which keep their texts and properties, as a text
// paste does; a grid that is not edited takes the block whole. The rows a paste, cut, replace or
// toggle changed are marked modified by real row (SetRowModified keeps the marks by real row, as
// the painter reads them).
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "grid/store/AdvGridUndoRedo.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipbrd.h"

namespace {

// A grid without fixed cells whose cells take pasted text.
void Plain(DEreDuzeroVaro* g, int Cols, int Rows) {
  PlainGrid(g, Cols, Rows);
  g->SetOptions(g->Options() + goEditing);
}

// A plain grid (editing on) whose clipboard keys work.
DEreDuzeroVaro* KeyedGrid(TGridForm& F, int Cols, int Rows) {
  Plain(F.grid, Cols, Rows);
  F.grid->Navigation()->SetAllowClipboardShortCuts(true);
  return F.grid;
}

}  // namespace

TEST(GridClipboard, TextFormatOfCopiedBlocks) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  Plain(g, 2, 2);
  g->SetCells(0, 0, u"a");
  g->SetCells(1, 0, u"b");
  g->SetCells(0, 1, u"c");
  g->SetCells(1, 1, u"two\r\nlines");
  g->SetSelection(TGridRect{0, 0, 0, 0});
  g->CopySelectionToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), u"a");
  g->CopyToClipBoard();
  EXPECT_EQ(Clipboard()->AsText(), u"a\tb\r\nc\t\"two\nlines\"\r\n");

  // Pasting the text back: the quotes go, the LF stays.
  TGridForm f2;
  Plain(f2.grid, 2, 2);
  f2.grid->PasteFromClipboard();
  EXPECT_EQ(f2.grid->Cells(1, 0), u"b");
  EXPECT_EQ(f2.grid->Cells(1, 1), u"two\nlines");
  int cols = 0, rows = 0;
  f2.grid->ClipboardTextSize(u"a\tb\r\nc", cols, rows);
  EXPECT_EQ(cols, 2);
  EXPECT_EQ(rows, 1);
}

// A copy announces each row twice to the export hook: once as the text is measured (as part of the
// grid when the block leaves data rows out, else as a row of the whole), once as it is written.
TEST(GridClipboard, ACopyAnnouncesEachRowAsMeasuredAndAsWritten) {
  struct TWatchedGrid : DEreDuzeroVaro {
    using DEreDuzeroVaro::DEreDuzeroVaro;
    std::string Seen;
    void ExportNotification(TGridExportState AState, int ARow) override {
      static const char* names[] = {"start", "new", "done", "sel", "fail", "next"};
      Seen += names[AState] + (ARow >= 0 ? std::to_string(ARow) : std::string()) + " ";
    }
  };
  TForm form(nullptr);
  auto* g = new TWatchedGrid(&form);
  Plain(g, 2, 4);
  g->SetFixedRows(1);
  g->CopyToClipBoard();  // the whole grid, its fixed row too
  EXPECT_EQ(g->Seen, "start new0 new1 new2 new3 new0 new1 new2 new3 done ");
  struct Case {
    TGridRect Block;
    const char* Seen;
  } cases[] = {
      {{0, 2, 1, 3}, "start sel2 sel3 new2 new3 done "},  // the first data row left out
      {{0, 1, 1, 2}, "start sel1 sel2 new1 new2 done "},  // the last one left out
  };
  for (const Case& c : cases) {
    g->Seen.clear();
    g->SetSelection(c.Block);
    g->CopySelectionToClipboard();
    EXPECT_EQ(g->Seen, c.Seen);
  }
}

TEST(GridClipboard, CellStreamCarriesPropertiesBetweenGrids) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  Plain(g, 3, 3);
  g->Navigation()->SetAllowFmtClipboard(true);
  g->SetCells(1, 1, u"red");
  g->CellProperties(1, 1)->SetBrushColor(clRed);
  g->SetSelection(TGridRect{1, 1, 1, 1});
  g->CopySelectionToClipboard();
  ASSERT_TRUE(Clipboard()->HasFormat(RegisterClipboardFormat(u"DEreDuzeroVaro Cells")));

  TGridForm f2;
  DEreDuzeroVaro* t = f2.grid;
  Plain(t, 2, 2);
  t->Navigation()->SetAllowFmtClipboard(true);
  TPoint pastedFrom{0, 0};
  t->SetSelection(TGridRect{1, 1, 1, 1});
  t->PasteSelectionFromClipboard();
  EXPECT_EQ(t->Cells(1, 1), u"red");
  EXPECT_EQ(t->CellProperties(1, 1)->BrushColor(), clRed);
  (void)pastedFrom;
}

TEST(GridClipboard, SmartFillContinuesSeries) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  Plain(g, 2, 8);
  g->Navigation()->SetAllowSmartClipboard(true);
  g->SetCells(0, 0, u"1");
  g->SetCells(0, 1, u"2");
  g->SetSelection(TGridRect{0, 0, 0, 1});
  g->CopySelectionToClipboard();
  g->SetSelection(TGridRect{0, 0, 0, 5});
  g->PasteSelectionFromClipboard();
  for (int r = 0; r < 6; ++r) EXPECT_EQ(g->Cells(0, r), IntToStr(r + 1)) << r;

  g->SetCells(1, 0, u"x");
  g->SetSelection(TGridRect{1, 0, 1, 0});
  g->CopySelectionToClipboard();
  g->SetSelection(TGridRect{1, 0, 1, 4});
  g->PasteSelectionFromClipboard();
  for (int r = 0; r < 5; ++r) EXPECT_EQ(g->Cells(1, r), u"x") << r;
}

// Two copied cells continue as a series into a larger selection, down as well as up: dates by
// days, months and years (a descending daily series stays daily), floats, or else a repeated
// pattern of the copied texts.
TEST(GridClipboard, SmartFillContinuesDateFloatAndPatternSeries) {
  auto D = [](int Y, int M, int Dd) { return DateToStr(EncodeDate(Y, M, Dd)); };
  const String dec = String(1, FormatSettings.DecimalSeparator);
  struct TCase {
    const char* Name;
    std::vector<String> Expected;  // the first two are copied
  } cases[] = {
      {"days down", {D(2026, 1, 15), D(2026, 1, 14), D(2026, 1, 13), D(2026, 1, 12), D(2026, 1, 11)}},
      {"days across a month", {D(2026, 3, 2), D(2026, 3, 1), D(2026, 2, 28), D(2026, 2, 27)}},
      {"months down", {D(2026, 2, 15), D(2026, 1, 15), D(2025, 12, 15), D(2025, 11, 15)}},
      {"months up", {D(2025, 11, 15), D(2025, 12, 15), D(2026, 1, 15), D(2026, 2, 15)}},
      {"years down", {D(2026, 5, 1), D(2025, 5, 1), D(2024, 5, 1)}},
      {"29 days, month and day both differ", {D(2026, 1, 15), D(2026, 2, 13), D(2026, 3, 14), D(2026, 4, 12)}},
      {"floats down", {u"1" + dec + u"50", u"1" + dec + u"25", u"1" + dec + u"00", u"0" + dec + u"75", u"0" + dec + u"50"}},
      {"pattern", {u"ab", u"cd", u"ab", u"cd", u"ab"}},
  };
  for (const TCase& c : cases) {
    TGridForm f;
    DEreDuzeroVaro* g = f.grid;
    Plain(g, 1, 8);
    g->Navigation()->SetAllowSmartClipboard(true);
    g->SetCells(0, 0, c.Expected[0]);
    g->SetCells(0, 1, c.Expected[1]);
    g->SetSelection(TGridRect{0, 0, 0, 1});
    g->CopySelectionToClipboard();
    const int n = static_cast<int>(c.Expected.size());
    g->SetSelection(TGridRect{0, 0, 0, n - 1});
    g->PasteSelectionFromClipboard();
    for (int r = 0; r < n; ++r) EXPECT_EQ(g->Cells(0, r), c.Expected[static_cast<size_t>(r)]) << c.Name << " row " << r;
    EXPECT_EQ(g->Cells(0, n), u"") << c.Name;
  }
}

// A smart fill (one value, a series, a repeated pattern) skips a read-only cell, and the paste
// with its fill is one undo step, which redo writes back whole.
TEST(GridClipboard, SmartFillSkipsReadOnlyCellsAndIsOneUndoStep) {
  struct TCase {
    const char16_t* Clip;
    std::vector<String> Filled;
  } cases[] = {
      {u"v", {u"v", u"v", u"v", u"v", u"own4", u"v"}},
      {u"1\r\n2", {u"1", u"2", u"3", u"4", u"own4", u"5"}},
      {u"a\r\nb", {u"a", u"b", u"a", u"b", u"own4", u"b"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "clipboard " << String(c.Clip).size() << " characters");
    TGridForm f;
    DEreDuzeroVaro* g = f.grid;
    Plain(g, 1, 6);
    g->Navigation()->SetAllowSmartClipboard(true);
    TAdvGridUndoRedo* undo = new TAdvGridUndoRedo(&f.form);
    g->SetUndoRedo(undo);
    std::vector<String> own;
    for (int r = 0; r < 6; ++r) {
      own.push_back(u"own" + IntToStr(r));
      g->SetCells(0, r, own.back());
    }
    g->CellProperties(0, 4)->SetReadOnly(true);
    Clipboard()->SetAsText(c.Clip);
    g->SetSelection(TGridRect{0, 0, 0, 5});
    g->PasteSelectionFromClipboard();
    auto column = [g] {
      std::vector<String> v;
      for (int r = 0; r < 6; ++r) v.push_back(g->Cells(0, r));
      return v;
    };
    EXPECT_EQ(column(), c.Filled);
    undo->Undo();
    EXPECT_EQ(column(), own);
    undo->Redo();
    EXPECT_EQ(column(), c.Filled);
  }
}

TEST(GridClipboard, CutClearsEditableCellsAndPasteSkipsReadOnlyOnes) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  Plain(g, 2, 1);
  g->SetCells(0, 0, u"p");
  g->SetCells(1, 0, u"q");
  g->SetSelection(TGridRect{0, 0, 1, 0});
  g->CutSelectionToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), u"p\tq");
  EXPECT_EQ(g->Cells(0, 0), u"");
  EXPECT_EQ(g->ClipLastOp(), DEreDuzeroVaro::coCut);
  EXPECT_EQ(g->ClipTopLeft(), (TPoint{0, 0}));
  g->CellProperties(1, 0)->SetReadOnly(true);
  g->SetSelection(TGridRect{0, 0, 0, 0});
  g->PasteSelectionFromClipboard();
  EXPECT_EQ(g->Cells(0, 0), u"p");
  EXPECT_EQ(g->Cells(1, 0), u"");
}

TEST(GridClipboard, ShortcutKeysCopyAndPaste) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  Plain(g, 3, 3);
  g->Navigation()->SetAllowClipboardShortCuts(true);
  g->SetCells(0, 0, u"key");
  g->SetFocus();
  ProcessPendingEvents();
  g->SetSelection(TGridRect{0, 0, 0, 0});
  SimulateKeyStroke(g, 'C', TShiftState{ssCtrl});
  EXPECT_EQ(Clipboard()->AsText(), u"key");
  g->SetSelection(TGridRect{2, 2, 2, 2});
  SimulateKeyStroke(g, VK_INSERT, TShiftState{ssShift});
  EXPECT_EQ(g->Cells(2, 2), u"key");
  // A refused paste changes nothing.
  g->OnClipboardPaste = [](TObject*, const String&, bool& Allow) { Allow = false; };
  g->SetSelection(TGridRect{1, 1, 1, 1});
  SimulateKeyStroke(g, 'V', TShiftState{ssCtrl});
  EXPECT_EQ(g->Cells(1, 1), u"");
}

// Texts that are no series repeat with the period of the pasted block, whether the block is a
// row (copied without a line end), a column typed without a final line break, or cells of
// the grid's own stream; a block pasted over exactly its own extent keeps every value.
TEST(GridClipboard, SmartFillRepeatsTheWholePastedBlock) {
  struct TCase {
    const char* Name;
    bool Row, Stream;
    String Text;  // put on the clipboard as it is, when not copied from the grid
    int Selected;
    std::vector<String> Expected;
  } cases[] = {
      {"row copied", true, false, String(), 5, {u"p", u"q", u"p", u"q", u"p"}},
      {"row copied onto its own extent", true, false, String(), 2, {u"p", u"q"}},
      {"row of three typed", true, false, u"a\tb\tc", 7, {u"a", u"b", u"c", u"a", u"b", u"c", u"a"}},
      {"column without final line break", false, false, u"x\r\ny", 5, {u"x", u"y", u"x", u"y", u"x"}},
      {"row as a cell stream", true, true, String(), 5, {u"p", u"q", u"p", u"q", u"p"}},
      {"column as a cell stream", false, true, String(), 5, {u"p", u"q", u"p", u"q", u"p"}},
  };
  for (const TCase& c : cases) {
    TGridForm f;
    DEreDuzeroVaro* g = f.grid;
    Plain(g, 8, 8);
    g->Navigation()->SetAllowSmartClipboard(true);
    g->Navigation()->SetAllowFmtClipboard(c.Stream);
    auto at = [&](int i) { return c.Row ? g->Cells(i, 0) : g->Cells(0, i); };
    auto select = [&](int n) { g->SetSelection(c.Row ? TGridRect{0, 0, n - 1, 0} : TGridRect{0, 0, 0, n - 1}); };
    if (c.Text.empty()) {
      g->SetCells(0, 0, u"p");
      g->SetCells(c.Row ? 1 : 0, c.Row ? 0 : 1, u"q");
      select(2);
      g->CopySelectionToClipboard();
      g->SetCells(0, 0, u"");
      g->SetCells(c.Row ? 1 : 0, c.Row ? 0 : 1, u"");
    } else {
      Clipboard()->SetAsText(c.Text);
    }
    select(c.Selected);
    g->PasteSelectionFromClipboard();
    for (int i = 0; i < c.Selected; ++i) EXPECT_EQ(at(i), c.Expected[static_cast<size_t>(i)]) << c.Name << " cell " << i;
    EXPECT_EQ(at(c.Selected), u"") << c.Name << ": nothing beyond the selection";
  }
}

// One value copied from a program that ends every copy with a line break fills the selection
// with that value, whatever the cells below held; a row copied in the grid's cell format
// repeats over a selection of several rows and columns as the same row copied as text does.
TEST(GridClipboard, SmartPasteTakesATrailingLineEndAsNoRecordAndRepeatsStreamRows) {
  // A Linux program ends its copy with LF alone: no LF goes into the cells.
  for (const char16_t* copied : {u"5\r\n", u"5\n"}) {
    TGridForm f;
    DEreDuzeroVaro* g = f.grid;
    Plain(g, 1, 6);
    g->Navigation()->SetAllowSmartClipboard(true);
    for (int r = 0; r < 5; ++r) g->SetCells(0, r, IntToStr(100 + 7 * r));
    Clipboard()->SetAsText(copied);
    g->SetSelection(TGridRect{0, 0, 0, 4});
    g->PasteSelectionFromClipboard();
    for (int r = 0; r < 5; ++r) EXPECT_EQ(g->Cells(0, r), u"5") << r;
    EXPECT_EQ(g->Cells(0, 5), u"");
  }
  for (bool stream : {false, true}) {
    TGridForm f;
    DEreDuzeroVaro* g = f.grid;
    Plain(g, 3, 4);
    g->Navigation()->SetAllowSmartClipboard(true);
    g->Navigation()->SetAllowFmtClipboard(stream);
    g->SetCells(0, 0, u"p");
    g->SetCells(1, 0, u"q");
    g->SetSelection(TGridRect{0, 0, 1, 0});
    g->CopySelectionToClipboard();
    g->SetSelection(TGridRect{0, 0, 1, 2});
    g->PasteSelectionFromClipboard();
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(g->Cells(0, r), u"p") << stream << " row " << r;
      EXPECT_EQ(g->Cells(1, r), u"q") << stream << " row " << r;
    }
    EXPECT_EQ(g->Cells(0, 3), u"") << stream;
    EXPECT_EQ(g->Cells(2, 0), u"") << stream;
  }
}

TEST(GridClipboard, ABlockPastesEveryRowItCopiedAnEmptyLastRowToo) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  Plain(g, 2, 4);
  g->SetCells(0, 0, u"a");
  for (int r = 0; r < 4; ++r) g->SetCells(1, r, u"old");
  g->SetSelection(TGridRect{0, 0, 0, 2});
  g->CopySelectionToClipboard();
  g->SetSelection(TGridRect{1, 0, 1, 0});
  g->PasteSelectionFromClipboard();
  EXPECT_EQ(g->Cells(1, 0), u"a");
  EXPECT_EQ(g->Cells(1, 1), u"");
  EXPECT_EQ(g->Cells(1, 2), u"");
  EXPECT_EQ(g->Cells(1, 3), u"old");
}

TEST(GridClipboard, CutClearsTheBlockItCopiedWidenedToAMergedArea) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  Plain(g, 4, 3);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) g->SetCells(c, r, IntToStr(c) + u"," + IntToStr(r));
  g->MergeCells(1, 1, 3, 1);
  // The selection ends on the area's base cell; the copy takes the whole area.
  g->SetSelection(TGridRect{0, 0, 1, 1});
  g->CutSelectionToClipboard();
  EXPECT_EQ(g->Selection(), (TGridRect{0, 0, 3, 1}));
  // The widened corner is a covered cell: the current cell is the area's base.
  EXPECT_EQ(TPoint(g->Col(), g->Row()), TPoint(1, 1));
  EXPECT_EQ(Clipboard()->AsText(), u"0,0\t1,0\t2,0\t3,0\r\n0,1\t1,1\t2,1\t3,1\r\n");
  for (int c = 0; c < 4; ++c) EXPECT_EQ(g->Cells(c, 0), u"") << c;
  EXPECT_EQ(g->Cells(3, 2), u"3,2");
}

// The grid's own cell format holds the columns a selection shows, not the hidden ones behind
// them, as the text does.
TEST(GridClipboard, CellStreamLeavesHiddenColumnsOut) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  Plain(g, 4, 1);
  g->Navigation()->SetAllowFmtClipboard(true);
  for (int c = 0; c < 4; ++c) g->SetCells(c, 0, u"c" + IntToStr(c));
  g->HideColumn(1);
  g->SetSelection(TGridRect{0, 0, 2, 0});
  g->CopySelectionToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), u"c0\tc2\tc3");

  TGridForm f2;
  DEreDuzeroVaro* t = f2.grid;
  Plain(t, 3, 1);
  t->Navigation()->SetAllowFmtClipboard(true);
  t->SetSelection(TGridRect{0, 0, 0, 0});
  t->PasteSelectionFromClipboard();
  EXPECT_EQ(t->Cells(0, 0), u"c0");
  EXPECT_EQ(t->Cells(1, 0), u"c2");
  EXPECT_EQ(t->Cells(2, 0), u"c3");

  // The rich text of the block's first shown cell goes to the clipboard, not the hidden one's.
  g->Navigation()->SetAllowRTFClipboard(true);
  g->SetCells(2, 0, u"{\\rtf1 c2}");
  g->HideColumn(0);
  g->SetSelection(TGridRect{0, 0, 1, 0});
  g->CopySelectionToClipboard();
  EXPECT_TRUE(Clipboard()->HasFormat(RegisterClipboardFormat(u"Rich Text Format")));
}

namespace {

using TTable = std::vector<std::vector<String>>;

// The cells of a plain grid the paste grew from one cell: rows by columns, each row cut after
// its last held cell.
TTable PastedTable(DEreDuzeroVaro* g) {
  TTable t;
  for (int r = 0; r < g->RowCount(); ++r) {
    std::vector<String> row;
    for (int c = 0; c < g->ColCount(); ++c) row.push_back(g->Cells(c, r));
    while (row.size() > 1 && row.back().empty()) row.pop_back();
    t.push_back(row);
  }
  return t;
}

TTable PasteIntoOneCell(const String& Text) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  Plain(g, 1, 1);
  Clipboard()->SetAsText(Text);
  g->PasteFromClipboard();
  return PastedTable(g);
}

}  // namespace

// Text from other programs: lines end at LF, CR LF or CR; a trailing line end starts no row; a
// field that begins with a paired quote is read to its closing quote, quotes undoubled, TABs and
// line breaks inside kept; a quote that pairs with none is text.
TEST(GridClipboard, PasteReadsEveryLineEndAndQuotedFields) {
  struct TCase {
    const char* Name;
    String Text;
    TTable Expected;
  } cases[] = {
      {"LF", u"a\tb\nc\td\n", {{u"a", u"b"}, {u"c", u"d"}}},
      {"CR LF", u"a\tb\r\nc\td\r\n", {{u"a", u"b"}, {u"c", u"d"}}},
      {"CR", u"a\tb\rc\td", {{u"a", u"b"}, {u"c", u"d"}}},
      {"one value, LF", u"426.025\n", {{u"426.025"}}},
      {"mixed ends, empty line kept", u"a\n\r\nb\rc", {{u"a"}, {u""}, {u"b"}, {u"c"}}},
      {"quoted TAB", u"\"x\ty\"\tz", {{u"x\ty", u"z"}}},
      {"quoted line ends", u"\"1\n2\"\t\"3\r\n4\"\n5\t6\n", {{u"1\n2", u"3\r\n4"}, {u"5", u"6"}}},
      {"doubled quotes", u"\"say \"\"hi\"\"\"\t\"%\"", {{u"say \"hi\"", u"%"}}},
      {"empty quoted field", u"\"\"\tq", {{u"", u"q"}}},
      {"unpaired quote is text", u"\"Hi\tthere\n5\tx", {{u"\"Hi", u"there"}, {u"5", u"x"}}},
      {"text after the closing quote", u"\"a\"b\tc", {{u"\"a\"b", u"c"}}},
      {"quote inside a field", u"5\" tall\tx", {{u"5\" tall", u"x"}}},
  };
  for (const TCase& c : cases) EXPECT_EQ(PasteIntoOneCell(c.Text), c.Expected) << c.Name;
}

// Random tables written in each clipboard text form a program may use (LF, CR LF or CR line
// ends, a trailing line end or none, quotes where needed or around any field) paste as the
// table.
TEST(GridClipboard, PasteOfEveryTextFormMatchesTheModel) {
  const String pieces[] = {u"a", u"Ch 7", u"426.025", u"", u"\t", u"\n", u"\r", u"\r\n", u"\"", u"\"q\"", u"受信", u" "};
  const String ends[] = {u"\n", u"\r\n", u"\r"};
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int round = 0; round < 150; ++round) {
    const String& eol = ends[round % 3];
    const bool quoteAll = round % 5 == 0;
    TTable table(1 + next(4));
    const size_t cols = 1 + next(4);
    for (auto& row : table) {
      row.resize(cols);
      for (auto& cell : row)
        for (uint32_t p = next(4); p > 0; --p) cell += pieces[next(std::size(pieces))];
    }
    // The model's writer: TAB between fields, quotes doubled in a field quoted for what it holds.
    String text;
    for (const auto& row : table) {
      for (size_t c = 0; c < row.size(); ++c) {
        const String& v = row[c];
        const bool quote = quoteAll || v.find_first_of(u"\t\r\n") != String::npos || (!v.empty() && v[0] == u'"');
        if (c > 0) text += u'\t';
        text += quote ? u'"' + StringReplace(v, u"\"", u"\"\"", {rfReplaceAll}) + u'"' : v;
      }
      text += eol;
    }
    // The last line's end may go, unless the last row is one empty field (no text would be left).
    if (round % 2 == 1 && !(table.back().size() == 1 && table.back()[0].empty()))
      text.resize(text.size() - eol.size());
    TTable expected = table;
    for (auto& row : expected)
      while (row.size() > 1 && row.back().empty()) row.pop_back();
    ASSERT_EQ(PasteIntoOneCell(text), expected) << "round " << round;
  }
}

// Within the grid, a copied cell holding a TAB, a lone CR, a leading quote or lines pastes back
// as it was (lines joined by LF, as other programs take them).
TEST(GridClipboard, CopiedCellsWithTabsCRsAndQuotesPasteBack) {
  const String texts[] = {u"a\tb", u"x\ry", u"\"quoted\" start", u"end \"q\"", u"\"", u"two\nlines", u"\t"};
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  Plain(g, static_cast<int>(std::size(texts)), 2);
  for (int c = 0; c < static_cast<int>(std::size(texts)); ++c) g->SetCells(c, 0, texts[c]);
  g->SetCells(0, 1, u"below");
  g->SetSelection(TGridRect{0, 0, static_cast<int>(std::size(texts)) - 1, 1});
  g->CopySelectionToClipboard();
  TTable expected{std::vector<String>(std::begin(texts), std::end(texts)), {u"below"}};
  EXPECT_EQ(PasteIntoOneCell(Clipboard()->AsText()), expected);
  int cols = 0, rows = 0;
  g->ClipboardTextSize(Clipboard()->AsText(), cols, rows);
  EXPECT_EQ(cols, static_cast<int>(std::size(texts)));
  EXPECT_EQ(rows, 2);
}

namespace {

// Rows a 1, b 2, c 3 under a header row; the floating footer's last row sums column 1 beside
// "Total", or a fixed footer row holds "Total" and "sum".
struct TFooterGrid : TGridForm {
  TFooterGrid(bool Grow, bool Always, bool Stream, bool Fixed) {
    DEreDuzeroVaro* g = grid;
    g->SetFixedCols(0);
    g->SetColCount(2);
    g->SetRowCount(5);
    g->SetOptions(g->Options() + goEditing);
    g->Navigation()->SetAllowClipboardShortCuts(true);
    g->Navigation()->SetAllowClipboardRowGrow(Grow);
    g->Navigation()->SetAllowClipboardAlways(Always);
    g->Navigation()->SetAllowFmtClipboard(Stream);
    for (int r = 1; r <= 3; ++r) {
      g->SetCells(0, r, String(1, Char(u'a' + r - 1)));
      g->SetInts(1, r, r);
    }
    if (Fixed) {
      g->SetFixedFooters(1);
      g->SetCells(1, 4, u"sum");
    } else {
      g->FloatingFooter()->SetVisible(true);
      g->FloatingFooter()->SetColumnCalc(1, acSUM);
    }
    g->SetCells(0, 4, u"Total");
    g->SetFocus();
    ProcessPendingEvents();
  }
  std::vector<String> Column(int C) {
    std::vector<String> v;
    for (int r = 1; r < grid->RowCount(); ++r) v.push_back(grid->Cells(C, r));
    return v;
  }
};

}  // namespace

// A paste that reaches the floating footer's row or a fixed footer row stops above it, or grows
// the data rows above it: the footer row keeps its texts and totals and stays the last row,
// whatever the paste's form (text from another program, the grid's own copy, its cell format).
TEST(GridClipboard, PasteStopsAboveTheFooterRowOrGrowsTheRowsAboveIt) {
  enum TSource { sOtherProgram, sOwnCopy, sCellFormat };
  for (TSource source : {sOtherProgram, sOwnCopy, sCellFormat})
    for (bool grow : {false, true})
      for (bool always : {false, true})
        for (bool fixed : {false, true}) {
          SCOPED_TRACE(testing::Message() << "source " << int(source) << " grow " << grow << " always " << always << " fixed " << fixed);
          TFooterGrid t(grow, always, source == sCellFormat, fixed);
          DEreDuzeroVaro* g = t.grid;
          if (source == sOtherProgram) {
            Clipboard()->SetAsText(u"a\t1\nb\t2\nc\t3\n");
          } else {
            g->SetSelection(TGridRect{0, 1, 1, 3});
            SimulateKeyStroke(g, 'C', TShiftState{ssCtrl});
          }
          // Pasted at the last data row: "a 1" lands there, "b 2" and "c 3" only in grown rows.
          g->SetSelection(TGridRect{0, 3, 0, 3});
          SimulateKeyStroke(g, 'V', TShiftState{ssCtrl});
          ProcessPendingEvents();
          if (grow) {
            EXPECT_EQ(t.Column(0), (std::vector<String>{u"a", u"b", u"a", u"b", u"c", u"Total"}));
            EXPECT_EQ(t.Column(1), (std::vector<String>{u"1", u"2", u"1", u"2", u"3", fixed ? u"sum" : u"9.00"}));
          } else {
            EXPECT_EQ(t.Column(0), (std::vector<String>{u"a", u"b", u"a", u"Total"}));
            EXPECT_EQ(t.Column(1), (std::vector<String>{u"1", u"2", u"1", fixed ? u"sum" : u"4.00"}));
          }
          if (!fixed) {
            EXPECT_EQ(g->FloatingFooter()->GetColumnCalc(1), acSUM);
          }
        }
}

// The cell format of a whole grid pasted at a cell of another grid writes the block from there
// and leaves the cells around it, as a smaller block does.
TEST(GridClipboard, AWholeGridsCellFormatPastesAsABlock) {
  TGridForm f;
  Plain(f.grid, 2, 2);
  f.grid->Navigation()->SetAllowFmtClipboard(true);
  f.grid->SetCells(0, 0, u"a");
  f.grid->SetCells(1, 1, u"d");
  f.grid->CopyToClipBoard();
  TGridForm f2;
  DEreDuzeroVaro* t = f2.grid;
  Plain(t, 4, 4);
  t->Navigation()->SetAllowFmtClipboard(true);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t->SetCells(c, r, u"old");
  t->SetSelection(TGridRect{1, 1, 1, 1});
  t->PasteSelectionFromClipboard();
  std::vector<String> cells;
  for (int r = 0; r < t->RowCount(); ++r)
    for (int c = 0; c < t->ColCount(); ++c) cells.push_back(t->Cells(c, r));
  EXPECT_EQ(cells, (std::vector<String>{u"old", u"old", u"old", u"old",  //
                                        u"old", u"a", u"", u"old",       //
                                        u"old", u"", u"d", u"old",       //
                                        u"old", u"old", u"old", u"old"}));
}

// Under a filter a paste and a cut mark as modified the rows they changed, not the rows that
// stand at the same places once the filter goes.
TEST(GridClipboard, PasteAndCutUnderAFilterMarkTheRowsTheyChanged) {
  enum TOp { oPaste, oCut };
  for (TOp op : {oPaste, oCut}) {
    SCOPED_TRACE(op == oPaste ? "paste" : "cut");
    TGridForm f;
    DEreDuzeroVaro* g = f.grid;
    g->SetColCount(3);
    g->SetRowCount(7);
    g->SetOptions(g->Options() + goEditing);
    g->Navigation()->SetAllowClipboardShortCuts(true);
    g->ShowModified()->SetEnabled(true);
    // Rows 1..6 hold a1 b2 a3 b4 a5 b6; the filter shows the "b" rows 2, 4 and 6.
    for (int r = 1; r <= 6; ++r) g->SetCells(1, r, String(1, r % 2 ? u'a' : u'b') + IntToStr(r));
    FilterColumn(g, 1, u"b*");
    g->SetFocus();
    ProcessPendingEvents();
    // The second and third rows shown: real rows 4 and 6.
    g->SetSelection(TGridRect{1, 2, 1, 3});
    if (op == oPaste) {
      Clipboard()->SetAsText(u"x\ny\n");
      SimulateKeyStroke(g, 'V', TShiftState{ssCtrl});
    } else {
      SimulateKeyStroke(g, 'X', TShiftState{ssCtrl});
    }
    ProcessPendingEvents();
    g->SetFilterActive(false);
    const String changed = op == oPaste ? u"x" : u"";
    EXPECT_EQ(g->Cells(1, 4), changed);
    EXPECT_EQ(g->Cells(1, 3), u"a3");
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(g->RowModified(r), r == 4 || r == 6) << r;
  }
}

// One value pasted into a selection fills every cell that takes a paste with that value, also
// when the selection's top-left cell is read-only and keeps its own text.
TEST(GridClipboard, OneValueFillsTheSelectionPastATopLeftCellThatTakesNone) {
  struct TCell {
    int Col, Row;
    const char16_t* Text;
  };
  struct TCase {
    const char* Name;
    TGridRect Selected;
    std::vector<TCell> Expected;
  } cases[] = {
      {"block", TGridRect{0, 0, 1, 1}, {{0, 0, u"locked"}, {1, 0, u"X"}, {0, 1, u"X"}, {1, 1, u"X"}}},
      {"column", TGridRect{0, 0, 0, 2}, {{0, 0, u"locked"}, {0, 1, u"X"}, {0, 2, u"X"}, {1, 0, u"beside"}}},
  };
  for (const TCase& c : cases) {
    TGridForm f;
    DEreDuzeroVaro* g = f.grid;
    Plain(g, 2, 3);
    g->Navigation()->SetAllowSmartClipboard(true);
    g->SetCells(1, 0, u"beside");
    g->SetCells(0, 0, u"locked");
    g->CellProperties(0, 0)->SetReadOnly(true);
    Clipboard()->SetAsText(u"X");
    g->SetSelection(c.Selected);
    g->PasteSelectionFromClipboard();
    for (const TCell& e : c.Expected) EXPECT_EQ(g->Cells(e.Col, e.Row), e.Text) << c.Name << " " << e.Col << "," << e.Row;
  }
}

// A text pasted over a merged area leaves the area the value pasted at its base; the fields
// that land on its covered cells are kept as those cells' own texts (as the copy and the cell
// stream carry them), and undo takes every one back.
TEST(GridClipboard, TextPastedOverAMergedAreaShowsTheValuePastedAtItsBase) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  Plain(g, 4, 2);
  TAdvGridUndoRedo* undo = new TAdvGridUndoRedo(&f.form);
  g->SetUndoRedo(undo);
  g->SetCells(0, 0, u"area");
  g->MergeCells(0, 0, 2, 1);
  g->SetGridCells(1, 0, u"under");
  Clipboard()->SetAsText(u"a\tb\tc");
  g->SetSelection(TGridRect{0, 0, 0, 0});
  g->PasteSelectionFromClipboard();
  EXPECT_EQ(g->Cells(0, 0), u"a");
  EXPECT_EQ(g->Cells(1, 0), u"a") << "the covered cell shows its area";
  EXPECT_EQ(g->GridCells(1, 0), u"b");
  EXPECT_EQ(g->Cells(2, 0), u"c");
  // Copied again, the block is what was pasted.
  g->SetSelection(TGridRect{0, 0, 2, 0});
  g->CopySelectionToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), u"a\tb\tc");
  undo->Undo();
  EXPECT_EQ(g->Cells(0, 0), u"area");
  EXPECT_EQ(g->GridCells(1, 0), u"under");
  EXPECT_EQ(g->Cells(2, 0), u"");
  undo->Redo();
  g->SplitCells(0, 0);
  EXPECT_EQ(g->Cells(1, 0), u"b");
}

// A cell copied and pasted back onto itself changes nothing: it keeps its text, and the history
// records no step.
TEST(GridClipboard, PastingACellsOwnTextBackRecordsNoStep) {
  for (const char16_t* held : {u"x", u"two\nlines", u"a\tb", u"\"quoted\""}) {
    SCOPED_TRACE(StringToUTF8(held));
    TGridForm f;
    DEreDuzeroVaro* g = f.grid;
    Plain(g, 2, 2);
    TAdvGridUndoRedo* undo = new TAdvGridUndoRedo(&f.form);
    g->SetUndoRedo(undo);
    g->SetCells(0, 0, held);
    g->SetSelection(TGridRect{0, 0, 0, 0});
    g->CopySelectionToClipboard();
    g->PasteSelectionFromClipboard();
    EXPECT_EQ(g->Cells(0, 0), held);
    EXPECT_EQ(undo->Items()->Count(), 0);
  }
}

// A cut by its key of a block whose cells were all empty changes nothing and leaves no undo
// step; one that empties a cell leaves one step.
TEST(GridClipboard, ACutThatChangesNothingRecordsNoStep) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  Plain(g, 3, 3);
  g->Navigation()->SetAllowClipboardShortCuts(true);
  TAdvGridUndoRedo* undo = new TAdvGridUndoRedo(&f.form);
  g->SetUndoRedo(undo);
  g->SetCells(2, 2, u"full");
  g->SetFocus();
  ProcessPendingEvents();
  g->SetSelection(TGridRect{1, 1, 1, 1});
  SimulateKeyStroke(g, 'X', TShiftState{ssCtrl});
  EXPECT_EQ(undo->Items()->Count(), 0);
  EXPECT_FALSE(undo->CanUndo());
  g->SetSelection(TGridRect{1, 2, 2, 2});
  SimulateKeyStroke(g, 'X', TShiftState{ssCtrl});
  EXPECT_EQ(g->Cells(2, 2), u"");
  ASSERT_TRUE(undo->CanUndo());
  undo->Undo();
  EXPECT_EQ(g->Cells(2, 2), u"full");
  EXPECT_FALSE(undo->CanUndo());
}

// A cut of the grid's cell format takes the records of the block: the merged areas it holds
// or cuts are split first, so the block is empty afterwards (no covered cell's own text comes
// out from under its area) and the cells of a cut area outside it show their own texts.
TEST(GridClipboard, ACellFormatCutSplitsTheAreasItTakesAndLeavesNoHiddenTextBehind) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  Plain(g, 4, 4);
  g->Navigation()->SetAllowFmtClipboard(true);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) g->SetCells(c, r, IntToStr(c) + u"," + IntToStr(r));
  g->MergeCells(1, 0, 2, 1);  // inside the block
  g->MergeCells(2, 1, 1, 3);  // cut by the block's bottom edge
  g->SetSelection(TGridRect{0, 0, 3, 1});
  g->CutSelectionToClipboard();
  for (int r = 0; r <= 1; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(g->Cells(c, r), u"") << c << "," << r;
  EXPECT_EQ(g->Cells(2, 2), u"2,2");
  EXPECT_EQ(g->Cells(2, 3), u"2,3");
  EXPECT_FALSE(g->IsMergedCell(2, 2));
  ExpectAreasHold(*g, "after the cut");
}

// A block pasted in the grid's cell format passes over a read-only cell, which keeps its text
// and stays read-only, as a pasted text does; one value so pasted fills the selection's other
// cells, also when the top-left one is read-only.
TEST(GridClipboard, ACellFormatPastePassesOverReadOnlyCells) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  Plain(g, 3, 3);
  g->Navigation()->SetAllowFmtClipboard(true);
  g->SetCells(0, 2, u"a");
  g->SetCells(1, 2, u"b");
  g->SetSelection(TGridRect{0, 2, 1, 2});
  g->CopySelectionToClipboard();
  g->SetCells(1, 0, u"locked");
  g->SetReadOnly(1, 0, true);
  g->SetSelection(TGridRect{0, 0, 0, 0});
  g->PasteSelectionFromClipboard();
  EXPECT_EQ(g->Cells(0, 0), u"a");
  EXPECT_EQ(g->Cells(1, 0), u"locked");
  EXPECT_TRUE(g->ReadOnly(1, 0));

  g->SetSelection(TGridRect{0, 2, 0, 2});
  g->CopySelectionToClipboard();
  g->Navigation()->SetAllowSmartClipboard(true);
  g->SetReadOnly(0, 0, true);
  g->SetCells(0, 0, u"mine");
  g->SetSelection(TGridRect{0, 0, 1, 1});
  g->PasteSelectionFromClipboard();
  EXPECT_EQ(g->Cells(0, 0), u"mine");
  EXPECT_EQ(g->Cells(1, 0), u"locked");
  EXPECT_EQ(g->Cells(0, 1), u"a");
  EXPECT_EQ(g->Cells(1, 1), u"a");

  // A grid that is not edited takes the block whole, a cell with a look of its own too.
  g->SetOptions(g->Options() - goEditing);
  g->Navigation()->SetAllowSmartClipboard(false);
  g->SetColors(2, 2, clRed);
  g->SetSelection(TGridRect{2, 2, 2, 2});
  g->PasteSelectionFromClipboard();
  EXPECT_EQ(g->Cells(2, 2), u"a");
}

// A block pasted in the cell format over a merged area leaves the area merged, showing the
// value pasted at its base; the value that lands on its covered cell is that cell's own text.
TEST(GridClipboard, ACellFormatPasteOverAMergedAreaShowsTheValuePastedAtItsBase) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  Plain(g, 4, 2);
  g->Navigation()->SetAllowFmtClipboard(true);
  g->SetCells(0, 1, u"a");
  g->SetCells(1, 1, u"b");
  g->SetCells(2, 1, u"c");
  g->SetSelection(TGridRect{0, 1, 2, 1});
  g->CopySelectionToClipboard();
  g->SetCells(0, 0, u"area");
  g->MergeCells(0, 0, 2, 1);
  g->SetSelection(TGridRect{0, 0, 0, 0});
  g->PasteSelectionFromClipboard();
  EXPECT_TRUE(g->IsBaseCell(0, 0));
  EXPECT_EQ(g->CellSpan(0, 0).X, 1);
  EXPECT_EQ(g->Cells(0, 0), u"a");
  EXPECT_EQ(g->Cells(1, 0), u"a") << "the covered cell shows its area";
  EXPECT_EQ(g->GridCells(1, 0), u"b");
  EXPECT_EQ(g->Cells(2, 0), u"c");
}

// Ctrl+X of a marked column beside hidden ones cuts that column: its texts go to the clipboard
// and it is emptied, while the shown column beside it and the hidden columns keep theirs.
TEST(GridClipboard, CutOfAMarkedColumnBesideHiddenOnesEmptiesTheMarkedColumn) {
  TGridForm f;
  DEreDuzeroVaro* g = KeyedGrid(f, 4, 2);
  g->MouseActions()->SetDisjunctColSelect(true);
  const String names[] = {u"h", u"a", u"b", u"k"};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 2; ++r) g->SetCells(c, r, names[c] + IntToStr(r));
  g->HideColumn(0);
  g->HideColumn(3);
  g->SetColSelect(1, true);  // the column showing "b"
  g->SetFocus();
  ProcessPendingEvents();
  SimulateKeyStroke(g, 'X', TShiftState{ssCtrl});
  EXPECT_EQ(Clipboard()->AsText(), u"b0\r\nb1\r\n");
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(g->Cells(2, r), u"");
    EXPECT_EQ(g->Cells(1, r), u"a" + IntToStr(r));
    EXPECT_EQ(g->Cells(0, r), u"h" + IntToStr(r));
    EXPECT_EQ(g->Cells(3, r), u"k" + IntToStr(r));
  }
}

// Without the tags, a tagged cell copies its own plain text, also behind a hidden column (not
// the text of the column its shown number names as stored).
TEST(GridClipboard, ATaggedCellBehindAHiddenColumnCopiesItsOwnText) {
  TGridForm f;
  DEreDuzeroVaro* g = KeyedGrid(f, 4, 1);
  g->Navigation()->SetCopyHTMLTagsToClipboard(false);
  const String texts[] = {u"zero", u"hidden", u"<b>bold</b> two", u"<i>three</i>"};
  for (int c = 0; c < 4; ++c) g->SetCells(c, 0, texts[c]);
  g->HideColumn(1);  // real columns 2 and 3 show as 1 and 2
  g->SetSelection(TGridRect{0, 0, 2, 0});
  g->SetFocus();
  ProcessPendingEvents();
  SimulateKeyStroke(g, 'C', TShiftState{ssCtrl});
  ProcessPendingEvents();
  EXPECT_EQ(Clipboard()->AsText(), u"zero\tbold two\tthree");
}

// OnCellsChanged names stored columns, as every other change does: a cut and a fill of a
// selection behind a hidden column report the columns they wrote, not the shown numbers.
TEST(GridClipboard, ACutOrAFillBehindAHiddenColumnReportsTheStoredColumnsItChanged) {
  TGridForm f;
  DEreDuzeroVaro* g = KeyedGrid(f, 5, 3);
  g->Navigation()->SetAllowSmartClipboard(true);
  for (int c = 0; c < 5; ++c)
    for (int r = 0; r < 3; ++r) g->SetCells(c, r, u"c" + IntToStr(c) + u"r" + IntToStr(r));
  g->HideColumn(1);  // real columns 2, 3 and 4 show as 1, 2 and 3
  std::vector<TRect> told;
  g->OnCellsChanged = [&](TObject*, TRect R) { told.push_back(R); };
  g->SetFocus();
  ProcessPendingEvents();
  struct Step {
    const char* Name;
    TGridRect Selection;
    const char16_t* Clip;  // pasted when set, else the selection is cut
    int Left, Right;       // the stored columns written (the last report names them all)
  } steps[] = {
      {"cut", TGridRect{1, 0, 2, 1}, nullptr, 2, 3},
      {"series down one column", TGridRect{2, 0, 2, 2}, u"1\r\n2", 3, 3},
      {"series along one row", TGridRect{1, 2, 3, 2}, u"1\t2", 2, 4},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    told.clear();
    g->SetSelection(s.Selection);
    if (s.Clip) {
      Clipboard()->SetAsText(s.Clip);
      SimulateKeyStroke(g, 'V', TShiftState{ssCtrl});
    } else {
      SimulateKeyStroke(g, 'X', TShiftState{ssCtrl});
    }
    ProcessPendingEvents();
    ASSERT_FALSE(told.empty());
    for (const TRect& r : told) {
      EXPECT_GE(r.Left, s.Left);
      EXPECT_LE(r.Right, s.Right);
    }
    EXPECT_EQ(told.back().Left, s.Left);
    EXPECT_EQ(told.back().Right, s.Right);
  }
  EXPECT_EQ(g->Cells(1, 0), u"c1r0");  // the hidden column took nothing
  EXPECT_EQ(g->Cells(3, 2), u"2");
}

// A cut of the save range is a clear: OnCellsChanged names the stored columns it cleared, and
// the footer's total follows it, behind a hidden column too.
TEST(GridClipboard, ACutOfTheSaveRangeIsToldAndTheFooterTotalFollows) {
  TFooterGrid t(false, false, false, false);
  DEreDuzeroVaro* g = t.grid;
  ASSERT_EQ(g->Cells(1, 4), u"6.00");
  g->HideColumn(0);  // the summed stored column 1 shows as column 0
  std::vector<TRect> told;
  g->OnCellsChanged = [&](TObject*, TRect R) { told.push_back(R); };
  g->CutToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), u"\r\n1\r\n2\r\n3\r\n");
  EXPECT_EQ(t.Column(1), (std::vector<String>{u"", u"", u"", u"0.00"}));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].Left, 1);
  EXPECT_EQ(told[0].Right, 1);
  EXPECT_EQ(g->AllCells(0, 1), u"a");  // the hidden column is no part of the cut
}
