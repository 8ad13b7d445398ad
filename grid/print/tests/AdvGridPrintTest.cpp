// Printing and preview: pages written to PDF and read back by pdfinfo and pdftotext (page
// counts, header and footer texts, repeated fixed rows, column bands, fit to page), rendered by
// Ghostscript (a cell colour, a border), and previews drawn on bitmaps.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "grid/AdvGrid.h"
#include "grid/AdvObjPrint.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Printers.h"
#include "testing/PictureFixtures.h"
#include "testing/TempFolder.h"

namespace {

// Prints into a PDF file of the temp folder; the printer is left on its defaults afterwards.
struct TPdfPrinter {
  TPrinter* P = Printer();
  explicit TPdfPrinter(const String& File) {
    P->SetPrinterIndex(P->Printers()->Count() - 1);
    P->SetFileName(File);
    P->SetOrientation(poPortrait);
  }
  ~TPdfPrinter() { P->SetFileName(String()); }
};

// A channel list: a fixed header row "Channel" / "Level" / "Note" and Rows data rows.
void ChannelGrid(DEreDuzeroVaro& G, int Rows) {
  G.SetFixedCols(0);
  G.SetColCount(3);
  G.SetRowCount(Rows + 1);
  G.SetCells(0, 0, u"Channel");
  G.SetCells(1, 0, u"Level");
  G.SetCells(2, 0, u"Note");
  for (int r = 1; r <= Rows; ++r) {
    G.SetCells(0, r, u"CH" + IntToStr(r));
    G.SetCells(1, r, IntToStr(r * 7));
    G.SetCells(2, r, u"ok");
  }
}

int PdfPages(const TempFolder& Dir, const std::string& Name) {
  std::string info = RunIn(Dir, "pdfinfo " + Name + " | grep '^Pages:'");
  return std::stoi(info.substr(info.find(':') + 1));
}

std::string PdfText(const TempFolder& Dir, const std::string& Name, int Page) {
  return RunIn(Dir, "pdftotext -layout -f " + std::to_string(Page) + " -l " + std::to_string(Page) + " " + Name + " -");
}

int Count(const std::string& S, const std::string& What) {
  int n = 0;
  for (size_t at = S.find(What); at != std::string::npos; at = S.find(What, at + 1)) ++n;
  return n;
}

// The first page of a PDF file rendered by Ghostscript at Dpi: its pixels, three bytes each.
std::vector<unsigned char> RenderedPage(const TempFolder& Dir, const std::string& Pdf, int Dpi) {
  RunIn(Dir, "gs -q -dNOPAUSE -dBATCH -dLastPage=1 -sDEVICE=ppmraw -r" + std::to_string(Dpi) + " -sOutputFile=page.ppm " + Pdf);
  std::ifstream in(Dir.File("page.ppm"), std::ios::binary);
  // The header's numbers, with Ghostscript's comment lines skipped.
  auto number = [&in] {
    std::string t;
    while (in >> t && t[0] == '#') std::getline(in, t);
    return std::atoi(t.c_str());
  };
  std::string magic;
  in >> magic;
  const int w = number(), h = number();
  number();
  in.get();
  std::vector<unsigned char> px(static_cast<size_t>(w) * h * 3);
  in.read(reinterpret_cast<char*>(px.data()), static_cast<std::streamsize>(px.size()));
  return px;
}

// One red picture of 16 x 16 pixels into an image list of that size.
void AddRedImage(TImageList& Images) {
  Images.SetWidth(16);
  Images.SetHeight(16);
  TBitmap red(16, 16);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(TRect(0, 0, 16, 16));
  Images.Add(&red, nullptr);
}

// Pixels of a bitmap as one comparable string.
std::string Pixels(TBitmap& B) {
  std::string out;
  for (int y = 0; y < B.Height(); y += 2)
    for (int x = 0; x < B.Width(); x += 2) out += std::to_string(B.Canvas()->Pixels(x, y)) + ",";
  return out;
}

}  // namespace

TEST(AdvGridPrint, FontHeightsInTenthsOfMillimetres) {
  DEreDuzeroVaro g(nullptr);
  EXPECT_EQ(g.MapFontHeight(10), -35);
  EXPECT_EQ(g.MapFontHeight(72), -254);
  EXPECT_EQ(g.MapFontSize(-35), -9);
  EXPECT_EQ(g.MapFontSize(35), 9);
}

TEST(AdvGridPrint, RotatedTextOrigins) {
  // The cell (Left 0, Top 100, Right 100, Bottom 50) in the paper's y-up units.
  struct Case {
    int Angle, HA, VA, c, e, f, g, X, Y;
  } cases[] = {
      // Angle 0 (text 30 wide, 10 high) is plain text: right gives Right - w, bottom Bottom - h.
      {0, 1, 2, 10, 0, 0, 30, 70, 40},
      {0, 0, 0, 10, 0, 0, 30, 0, 100},
      {0, 2, 1, 10, 0, 0, 30, 35, 70},
      // Angle 90: cos is 0, so bottom-left is (Left, Bottom).
      {90, 0, 2, 0, 30, 10, 0, 0, 50},
      {180, 0, 0, 10, 0, 0, 30, 30, 110},
      {270, 1, 2, 0, 30, 10, 0, 100, 20},
      {300, 0, 0, 5, 26, 9, 15, 9, 100},
  };
  for (const Case& k : cases) {
    TRect r(0, 100, 100, 50);
    DEreDuzeroVaro::PlaceRotatedText(r, k.HA, k.VA, k.c, k.e, k.f, k.g, k.Angle);
    EXPECT_EQ(r.Left, k.X) << k.Angle << " " << k.HA << " " << k.VA;
    EXPECT_EQ(r.Top, k.Y) << k.Angle << " " << k.HA << " " << k.VA;
  }
}

TEST(AdvGridPrint, PrintsEveryPageWithPageNumbersAndRepeatedHeaderRow) {
  TempFolder dir;
  DEreDuzeroVaro g(nullptr);
  ChannelGrid(g, 150);
  TPrintSettings* ps = g.PrintSettings();
  ps->SetPageNr(ppBottomCenter);
  ps->SetTitle(ppTopLeft);
  ps->SetTitleText(u"Receiver channels");
  ps->SetRepeatFixedRows(true);
  ps->SetJobName(u"channels");
  {
    TPdfPrinter pdf(dir.FileS("grid.pdf"));
    g.Print();
  }
  const int pages = PdfPages(dir, "grid.pdf");
  EXPECT_GE(pages, 3);
  EXPECT_EQ(g.PrintNrOfPages(), pages);
  for (int p = 1; p <= pages; ++p) {
    const std::string text = PdfText(dir, "grid.pdf", p);
    EXPECT_NE(text.find(std::to_string(p) + "/" + std::to_string(pages)), std::string::npos) << p << text;
    EXPECT_NE(text.find("Receiver channels"), std::string::npos) << p;
    EXPECT_EQ(Count(text, "Channel"), 1) << p;  // the fixed row, repeated on every page
  }
  // Every row is printed once, in order (its level is 7 times its number).
  const std::string all = RunIn(dir, "pdftotext -layout grid.pdf -");
  size_t at = 0;
  for (int r = 1; r <= 150; ++r) {
    size_t next = all.find(" " + std::to_string(r * 7) + " ", at);
    ASSERT_NE(next, std::string::npos) << r;
    at = next;
  }

  // Without repeating, the header row shows on the first page only.
  ps->SetRepeatFixedRows(false);
  ps->SetTitleText(String());
  {
    TPdfPrinter pdf(dir.FileS("plain.pdf"));
    g.Print();
  }
  EXPECT_EQ(Count(PdfText(dir, "plain.pdf", 1), "Channel"), 1);
  EXPECT_EQ(Count(PdfText(dir, "plain.pdf", 2), "Channel"), 0);
}

TEST(AdvGridPrint, WideGridsPrintInColumnBandsUnlessFittedToThePage) {
  TempFolder dir;
  DEreDuzeroVaro g(nullptr);
  static const char16_t* const names[] = {u"Alpha", u"Bravo", u"Charlie", u"Delta", u"Echo", u"Foxtrot",
                                          u"Golf", u"Hotel", u"India", u"Juliett", u"Kilo", u"Lima"};
  PlainGrid(&g, 12, 5);
  for (int c = 0; c < 12; ++c)
    for (int r = 0; r < 5; ++r) g.SetCells(c, r, String(names[c]) + u" holds a long text");
  g.PrintSettings()->SetPageNr(ppBottomRight);
  {
    TPdfPrinter pdf(dir.FileS("bands.pdf"));
    g.Print();
  }
  const int pages = PdfPages(dir, "bands.pdf");
  ASSERT_GE(pages, 2);
  EXPECT_NE(PdfText(dir, "bands.pdf", 1).find("1-1"), std::string::npos);
  EXPECT_NE(PdfText(dir, "bands.pdf", 2).find("1-2"), std::string::npos);
  EXPECT_LT(g.PrintColStart(), g.PrintColEnd());
  EXPECT_EQ(g.PrintColEnd(), 11);

  const int wide = g.PrintColWidth(3);
  g.PrintSettings()->SetFitToPage(fpAlways);
  {
    TPdfPrinter pdf(dir.FileS("fit.pdf"));
    g.Print();
  }
  EXPECT_EQ(PdfPages(dir, "fit.pdf"), 1);
  EXPECT_EQ(g.PrintColStart(), 0);
  EXPECT_EQ(g.PrintColEnd(), 11);
  EXPECT_LT(g.PrintColWidth(3), wide);
  // The shrunk columns fill the usable width.
  const int used = g.PrintColOffset(12) - g.PrintColOffset(0);
  EXPECT_LE(used, g.PrintPageRect().Right - g.PrintSettings()->LeftSize() - g.PrintSettings()->RightSize());
  EXPECT_GT(used, (g.PrintPageRect().Right - 200) * 9 / 10);
  const std::string text = PdfText(dir, "fit.pdf", 1);
  EXPECT_NE(text.find("Alpha"), std::string::npos);
  EXPECT_NE(text.find("Lima"), std::string::npos);

  // Shrink never enlarges a narrow grid.
  DEreDuzeroVaro narrow(nullptr);
  PlainGrid(&narrow, 2, 2);
  narrow.SetCells(0, 0, u"a");
  narrow.PrintSettings()->SetFitToPage(fpShrink);
  TBitmap b(300, 400);
  narrow.PrintPreview(b.Canvas(), TRect(0, 0, 300, 400));
  const int kept = narrow.PrintColWidth(0);
  narrow.PrintSettings()->SetFitToPage(fpNever);
  narrow.PrintPreview(b.Canvas(), TRect(0, 0, 300, 400));
  EXPECT_EQ(narrow.PrintColWidth(0), kept);
}

// Fixed columns repeated beside every band of a range that starts right of them print as wide
// as when the range holds them, and the band's columns follow them without overlapping.
TEST(AdvGridPrint, RepeatedFixedColumnsLeftOfTheRangeKeepTheirWidth) {
  for (bool noAutoSize : {false, true}) {
    SCOPED_TRACE(noAutoSize);
    DEreDuzeroVaro g(nullptr);
    g.SetColCount(12);
    g.SetRowCount(4);
    g.SetFixedCols(1);
    g.SetColWidths(0, 90);
    for (int r = 0; r < 4; ++r) {
      g.SetCells(0, r, u"Channel name " + IntToStr(r));
      for (int c = 1; c < 12; ++c) g.SetCells(c, r, u"Value " + IntToStr(c));
    }
    TPrintSettings* ps = g.PrintSettings();
    ps->SetNoAutoSize(noAutoSize);
    ps->SetRepeatFixedCols(true);
    TBitmap b(300, 420);
    g.PrintPreviewRect(b.Canvas(), TRect(0, 0, 300, 420), TGridRect{0, 0, 11, 3});
    const int whole = g.PrintColWidth(0);
    ASSERT_GT(whole, 100);
    // A range from column 3: on each page the fixed column and the band's first column.
    std::map<int, TRect> drawn;
    g.OnCustomCellDraw = [&](TObject*, TCanvas*, int ACol, int ARow, TGridDrawState, TRect R, bool) {
      if (ARow == 1) drawn[ACol] = R;
    };
    g.SetPreviewPage(1);
    g.PrintPreviewRect(b.Canvas(), TRect(0, 0, 300, 420), TGridRect{3, 0, 11, 3});
    EXPECT_EQ(g.PrintColWidth(0), whole);
    ASSERT_TRUE(drawn.count(0) && drawn.count(3));
    EXPECT_LE(drawn[0].Right, drawn[3].Left);
  }
}

// A band holds the columns that fit the page and at least its first one. A column wider than
// the page prints alone from the left margin, cut at the page's width (or shrunk with the
// rest when the grid is fitted to the page), and the columns after it print on later pages.
TEST(AdvGridPrint, EveryColumnPrintsOnAPageAndAWideOneFromTheLeftMargin) {
  TempFolder dir;
  DEreDuzeroVaro g(nullptr);
  PlainGrid(&g, 4, 2);
  g.PrintSettings()->SetNoAutoSize(true);  // the screen widths, in pixels of 0.26 mm
  const int widths[] = {100, 400, 1200, 100};
  const char16_t* const heads[] = {u"Alpha", u"Bravo", u"Wide", u"Charlie"};
  for (int c = 0; c < 4; ++c) {
    g.SetColWidths(c, widths[c]);
    g.SetCells(c, 0, heads[c]);
  }
  g.SetCells(2, 1, u"Wide text starts here and runs on far beyond the right edge of the paper, "
                   u"longer than any page of this printer could ever hold in one line of text");
  {
    TPdfPrinter pdf(dir.FileS("wide.pdf"));
    g.Print();
  }
  ASSERT_EQ(PdfPages(dir, "wide.pdf"), 3);
  const std::string p1 = PdfText(dir, "wide.pdf", 1), p2 = PdfText(dir, "wide.pdf", 2), p3 = PdfText(dir, "wide.pdf", 3);
  EXPECT_NE(p1.find("Alpha"), std::string::npos) << p1;
  EXPECT_NE(p1.find("Bravo"), std::string::npos) << p1;
  EXPECT_EQ(p1.find("Wide"), std::string::npos) << p1;
  EXPECT_NE(p3.find("Charlie"), std::string::npos) << p3;
  // The wide column starts at the left of its page and fills it.
  ASSERT_NE(p2.find("Wide text starts here"), std::string::npos) << p2;
  const size_t lineStart = p2.rfind('\n', p2.find("Wide text starts here"));
  EXPECT_LT(p2.find("Wide text starts here") - (lineStart == std::string::npos ? 0 : lineStart + 1), 6u) << p2;
  EXPECT_LE(g.PrintColWidth(2), g.PrintPageRect().Right);

  // Fitted to the page, all four share one page.
  g.PrintSettings()->SetFitToPage(fpShrink);
  {
    TPdfPrinter pdf(dir.FileS("fit.pdf"));
    g.Print();
  }
  EXPECT_EQ(PdfPages(dir, "fit.pdf"), 1);
  const std::string fit = PdfText(dir, "fit.pdf", 1);
  for (const char* h : {"Alpha", "Bravo", "Wide", "Charlie"}) EXPECT_NE(fit.find(h), std::string::npos) << h;

  // Two columns of two thirds of the page each: one a page, neither cut.
  DEreDuzeroVaro two(nullptr);
  PlainGrid(&two, 2, 1);
  two.PrintSettings()->SetNoAutoSize(true);
  two.SetColWidths(0, 530);
  two.SetColWidths(1, 530);
  two.SetCells(0, 0, u"First");
  two.SetCells(1, 0, u"Second");
  {
    TPdfPrinter pdf(dir.FileS("two.pdf"));
    two.Print();
  }
  ASSERT_EQ(PdfPages(dir, "two.pdf"), 2);
  EXPECT_EQ(PdfText(dir, "two.pdf", 1).find("Second"), std::string::npos);
  EXPECT_NE(PdfText(dir, "two.pdf", 2).find("Second"), std::string::npos);
}

TEST(AdvGridPrint, ScreenWidthsConvertToPaperWithoutAutoSize) {
  DEreDuzeroVaro g(nullptr);
  PlainGrid(&g, 3, 3);
  g.SetColWidths(1, 64);
  g.PrintSettings()->SetNoAutoSize(true);
  TBitmap b(400, 500);
  g.PrintPreview(b.Canvas(), TRect(0, 0, 400, 500));
  EXPECT_EQ(g.PrintColWidth(1), 169);
}

namespace {
// A grid whose first column keeps its screen width of 60 pixels on paper, Text in its first row
// and one word in the second; each layout run's row heights land in Heights.
void NarrowColumnGrid(DEreDuzeroVaro& G, const String& Text, std::map<int, int>& Heights) {
  PlainGrid(&G, 2, 2);
  G.SetColWidths(0, 60);
  G.SetCells(0, 0, Text);
  G.SetCells(0, 1, u"one");
  G.PrintSettings()->SetNoAutoSize(true);
  G.OnPrintSetRowHeight = [&Heights](TObject*, int ARow, int& Height) { Heights[ARow] = Height; };
}
}  // namespace

// Columns kept at their screen widths wrap their texts on paper as on the screen, by the grid's
// WordWrap: the row grows to the lines, and every word reaches the paper.
TEST(AdvGridPrint, ScreenWidthColumnsWrapByTheGridsWordWrap) {
  TempFolder dir;
  DEreDuzeroVaro g(nullptr);
  std::map<int, int> heights;
  NarrowColumnGrid(g, u"alpha beta gamma delta", heights);
  for (bool wrap : {true, false}) {
    SCOPED_TRACE(wrap);
    g.SetWordWrap(wrap);
    heights.clear();
    {
      TPdfPrinter pdf(dir.FileS("wrap.pdf"));
      g.Print();
    }
    const std::string text = PdfText(dir, "wrap.pdf", 1);
    if (wrap) {
      EXPECT_GT(heights[0], 2 * heights[1]);
      for (const char* word : {"alpha", "delta"}) EXPECT_NE(text.find(word), std::string::npos) << word << ":\n" << text;
      EXPECT_EQ(text.find("alpha beta gamma delta"), std::string::npos) << text;
    } else {
      EXPECT_EQ(heights[0], heights[1]);
    }
  }
}

// A preview page drawn anywhere on a canvas lays out as one drawn at its corner: a mini-HTML
// text wrapped in a column of its screen width is as many lines high wherever the page lies.
TEST(AdvGridPrint, WrappedHtmlMeasuresTheSameWhereverThePreviewPageLies) {
  DEreDuzeroVaro g(nullptr);
  std::map<int, int> heights;
  NarrowColumnGrid(g, u"<b>alpha</b> beta gamma delta epsilon zeta eta theta", heights);
  TBitmap b(900, 420);
  g.PrintPreview(b.Canvas(), TRect(0, 0, 300, 420));
  const int atCorner = heights[0];
  EXPECT_GT(atCorner, 2 * heights[1]);
  for (int left : {150, 300}) {
    heights.clear();
    g.PrintPreview(b.Canvas(), TRect(left, 0, left + 300, 420));
    EXPECT_EQ(heights[0], atCorner) << left;
  }
}

TEST(AdvGridPrint, StartEventChoosesOrCancelsPages) {
  TempFolder dir;
  DEreDuzeroVaro g(nullptr);
  ChannelGrid(g, 150);
  g.PrintSettings()->SetPageNr(ppBottomCenter);
  int offered = 0;
  g.OnPrintStart = [&](TObject*, int Pages, int& From, int& To) {
    offered = Pages;
    From = To = 2;
  };
  {
    TPdfPrinter pdf(dir.FileS("two.pdf"));
    g.Print();
  }
  ASSERT_GE(offered, 3);
  EXPECT_EQ(PdfPages(dir, "two.pdf"), 1);
  // The page keeps its number in the whole print.
  EXPECT_NE(PdfText(dir, "two.pdf", 1).find("2/" + std::to_string(offered)), std::string::npos);

  g.OnPrintStart = [&](TObject*, int, int& From, int&) { From = 0; };
  {
    TPdfPrinter pdf(dir.FileS("none.pdf"));
    g.Print();
  }
  std::ifstream none(dir.File("none.pdf"));
  EXPECT_FALSE(none.good());
}

TEST(AdvGridPrint, ForcedPageBreaksAndCancel) {
  DEreDuzeroVaro g(nullptr);
  ChannelGrid(g, 10);
  g.OnPrintNewPage = [](TObject*, int ARow, bool& NewPage) { NewPage = ARow == 4 || ARow == 11; };
  TBitmap b(400, 600);
  g.PrintPreview(b.Canvas(), TRect(0, 0, 400, 600));
  EXPECT_EQ(g.PrintNrOfPages(), 2);  // the break after the last row makes no empty page

  int cancelledAt = 0;
  g.OnPrintNewPage = [](TObject*, int, bool& NewPage) { NewPage = true; };
  g.OnPrintCancel = [&](TObject*, int Page, bool& Cancel) {
    cancelledAt = Page;
    Cancel = Page == 3;
  };
  int drawnPages = 0;
  g.OnPrintPage = [&](TObject*, TCanvas*, int, int, int) { ++drawnPages; };
  g.SetPreviewPage(1);
  g.PrintPreview(b.Canvas(), TRect(0, 0, 400, 600));
  EXPECT_EQ(g.PrintNrOfPages(), 11);  // the count asks no one
  EXPECT_EQ(cancelledAt, 3);          // the drawing run stops after the page that cancelled
  EXPECT_EQ(drawnPages, 1);           // of which only page 1 is drawn

  // On paper the page that cancelled is the last one: no blank page follows it.
  TempFolder dir;
  drawnPages = 0;
  {
    TPdfPrinter pdf(dir.FileS("cancel.pdf"));
    g.Print();
  }
  ASSERT_EQ(PdfPages(dir, "cancel.pdf"), 3);
  EXPECT_EQ(drawnPages, 3);
  EXPECT_NE(PdfText(dir, "cancel.pdf", 1).find("Channel"), std::string::npos);
  for (int p = 2; p <= 3; ++p)
    EXPECT_NE(PdfText(dir, "cancel.pdf", p).find("CH" + std::to_string(p - 1)), std::string::npos) << p;
}

TEST(AdvGridPrint, PreviewDrawsTheChosenPageAndFastPrintCountsOne) {
  DEreDuzeroVaro g(nullptr);
  ChannelGrid(g, 200);
  TBitmap page1(300, 420), page2(300, 420), beyond(300, 420), blank(300, 420);
  g.SetPreviewPage(1);
  g.PrintPreview(page1.Canvas(), TRect(0, 0, 300, 420));
  const int pages = g.PrintNrOfPages();
  ASSERT_GE(pages, 3);
  g.SetPreviewPage(2);
  g.PrintPreview(page2.Canvas(), TRect(0, 0, 300, 420));
  EXPECT_NE(Pixels(page1), Pixels(page2));
  g.SetPreviewPage(pages + 1);
  g.PrintPreview(beyond.Canvas(), TRect(0, 0, 300, 420));
  EXPECT_EQ(Pixels(beyond), Pixels(blank));
  EXPECT_EQ(g.PrintNrOfPages(), pages);

  int offered = 0;
  g.OnPrintStart = [&](TObject*, int Pages, int&, int&) { offered = Pages; };
  g.SetFastPrint(true);
  g.SetRowCount(20);
  g.PrintPreview(page1.Canvas(), TRect(0, 0, 300, 420));
  EXPECT_EQ(offered, 1);
  EXPECT_EQ(g.PrintNrOfPages(), pages);  // kept from the last count
  EXPECT_FALSE(g.IsPrintPreview());
}

TEST(AdvGridPrint, SelectedRowsAndSelectedColsPreviewTheSameCells) {
  DEreDuzeroVaro g(nullptr);
  ChannelGrid(g, 20);
  g.SetSelection(TGridRect{1, 3, 2, 8});
  TBitmap rows(300, 420), cols(300, 420), all(300, 420);
  g.PrintPreviewSelectedRows(rows.Canvas(), TRect(0, 0, 300, 420));
  g.PrintPreviewSelectedCols(cols.Canvas(), TRect(0, 0, 300, 420));
  g.PrintPreview(all.Canvas(), TRect(0, 0, 300, 420));
  EXPECT_EQ(Pixels(rows), Pixels(cols));
  EXPECT_NE(Pixels(rows), Pixels(all));
}

// Rows marked with the disjunct row selection print, also when the marks are kept with the
// stored rows (RowSelectPersistent) and a row above them is hidden.
TEST(AdvGridPrint, SelectedRowsPrintTheMarkedRowsWhileRowsAreHidden) {
  for (bool persistent : {false, true}) {
    SCOPED_TRACE(persistent);
    DEreDuzeroVaro g(nullptr);
    ChannelGrid(g, 10);
    g.MouseActions()->SetDisjunctRowSelect(true);
    g.MouseActions()->SetRowSelectPersistent(persistent);
    g.HideRow(2);
    // Channel 6 is shown as row 5; its mark is where a click on it puts it.
    g.SetRowSelect(persistent ? 6 : 5, true);
    std::set<std::string> printed;
    g.OnCustomCellDraw = [&](TObject*, TCanvas*, int ACol, int ARow, TGridDrawState, TRect, bool) {
      if (ACol == 0) printed.insert(StringToUTF8(g.Cells(0, ARow)));
    };
    TBitmap b(300, 420);
    g.PrintPreviewSelectedRows(b.Canvas(), TRect(0, 0, 300, 420));
    EXPECT_EQ(printed, std::set<std::string>{"CH6"});
  }
}

TEST(AdvGridPrint, CellColourAndBordersReachThePaper) {
  TempFolder dir;
  DEreDuzeroVaro g(nullptr);
  PlainGrid(&g, 2, 2);
  g.SetCells(0, 0, u"red cell");
  g.SetColors(0, 0, clRed);
  g.PrintSettings()->SetBorders(pbSingle);
  g.PrintSettings()->SetBorderColor(clBlue);
  {
    TPdfPrinter pdf(dir.FileS("colour.pdf"));
    g.Print();
  }
  // Ghostscript renders the page; count pure red and pure blue pixels.
  const std::vector<unsigned char> px = RenderedPage(dir, "colour.pdf", 100);
  int red = 0, blue = 0;
  for (size_t i = 0; i + 2 < px.size(); i += 3) {
    if (px[i] > 200 && px[i + 1] < 60 && px[i + 2] < 60) ++red;
    if (px[i] < 100 && px[i + 1] < 100 && px[i + 2] > 150) ++blue;
  }
  EXPECT_GT(red, 20);
  EXPECT_GT(blue, 10);
}

// The page number goes into its slot as prefix, space, number, space, suffix, even with an
// empty prefix and suffix: at the left the text starts one space further right than a title
// "2/5" does, at the right it ends one space further left.
TEST(AdvGridPrint, PageNumberSlotsKeepTheirSpaces) {
  // The left and right ends of the ink in the lower half of a preview page (the footer; the
  // grid's rows stay in the upper half).
  auto footerInk = [](TPrintPosition PageNr, TPrintPosition Title) {
    DEreDuzeroVaro g(nullptr);
    ChannelGrid(g, 2);
    TPrintSettings* ps = g.PrintSettings();
    ps->SetTime(ppNone);
    ps->SetDate(ppNone);
    ps->SetPageNr(PageNr);
    ps->SetTitle(Title);
    ps->SetTitleText(Title == ppNone ? String() : String(u"2/5"));
    ps->FooterFont()->SetSize(24);
    g.OnPrintGetPageNum = [](TObject*, int, int, String& Text) { Text = u"2/5"; };
    TBitmap b(1200, 1700);
    g.PrintPreview(b.Canvas(), TRect(0, 0, 1200, 1700));
    int left = b.Width(), right = -1;
    for (int y = b.Height() / 2; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) {
        const TColor c = b.Canvas()->Pixels(x, y);
        if ((c & 0xFF) < 100 && ((c >> 8) & 0xFF) < 100 && ((c >> 16) & 0xFF) < 100) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    EXPECT_GE(right, 0) << "no footer text";
    return std::pair<int, int>(left, right);
  };
  const int shiftLeft = footerInk(ppBottomLeft, ppNone).first - footerInk(ppNone, ppBottomLeft).first;
  const int shiftRight = footerInk(ppNone, ppBottomRight).second - footerInk(ppBottomRight, ppNone).second;
  EXPECT_GT(shiftLeft, 3);
  EXPECT_NEAR(shiftRight, shiftLeft, 3);  // one space each, measured at different scalings
}

TEST(AdvGridPrint, PageNumbersCountFromTheOffsetAndTheTotalTakesItsOwn) {
  DEreDuzeroVaro g(nullptr);
  ChannelGrid(g, 200);
  g.PrintSettings()->SetPageNr(ppBottomCenter);
  g.PrintSettings()->SetPageNumberOffset(10);
  g.PrintSettings()->SetMaxPagesOffset(5);
  std::vector<String> numbers;
  g.OnPrintGetPageNum = [&](TObject*, int, int, String& Text) { numbers.push_back(Text); };
  TBitmap b(300, 420);
  g.SetPreviewPage(2);
  g.PrintPreview(b.Canvas(), TRect(0, 0, 300, 420));
  ASSERT_EQ(numbers.size(), 1u);
  EXPECT_EQ(numbers[0], u"12/" + IntToStr(g.PrintNrOfPages() + 5));
}

// Skipping the page count makes a print no shorter: a fast print puts every row on paper, on
// as many pages as a counted one and no blank page after them. (A fast preview still stops
// laying out soon after the page it shows.)
TEST(AdvGridPrint, AFastPrintPrintsEveryPage) {
  TempFolder dir;
  DEreDuzeroVaro g(nullptr);
  ChannelGrid(g, 400);
  {
    TPdfPrinter pdf(dir.FileS("counted.pdf"));
    g.Print();
  }
  const int counted = PdfPages(dir, "counted.pdf");
  ASSERT_GE(counted, 5);
  g.SetFastPrint(true);
  {
    TPdfPrinter pdf(dir.FileS("fast.pdf"));
    g.Print();
  }
  ASSERT_EQ(PdfPages(dir, "fast.pdf"), counted);
  EXPECT_NE(PdfText(dir, "fast.pdf", counted).find("CH400"), std::string::npos);

  int lastRow = 0;
  g.OnPrintNewPage = [&](TObject*, int ARow, bool&) { lastRow = ARow; };
  g.SetPreviewPage(1);
  TBitmap b(300, 420);
  g.PrintPreview(b.Canvas(), TRect(0, 0, 300, 420));
  EXPECT_LT(lastRow, 200);
}

// A fast print does not count its pages, so its page numbers stand without a total (not "of
// 2147483647"); offsets near the integer limit give numbers past it, never negative ones.
TEST(AdvGridPrint, PageNumbersNeverShowAnUncountedOrWrappedTotal) {
  TempFolder dir;
  DEreDuzeroVaro g(nullptr);
  ChannelGrid(g, 150);
  g.PrintSettings()->SetPageNr(ppBottomCenter);
  g.PrintSettings()->SetMaxPagesOffset(5);
  g.SetFastPrint(true);
  std::vector<String> numbers;
  g.OnPrintGetPageNum = [&](TObject*, int, int, String& Text) { numbers.push_back(Text); };
  {
    TPdfPrinter pdf(dir.FileS("fast.pdf"));
    g.Print();
  }
  ASSERT_GE(numbers.size(), 2u);
  EXPECT_EQ(numbers[0], u"1");
  EXPECT_EQ(numbers[1], u"2");
  EXPECT_EQ(PdfText(dir, "fast.pdf", 1).find("1/"), std::string::npos);

  g.SetFastPrint(false);
  g.PrintSettings()->SetPageNumberOffset(INT32_MAX);
  g.PrintSettings()->SetMaxPagesOffset(INT32_MAX);
  numbers.clear();
  TBitmap b(300, 420);
  g.SetPreviewPage(1);
  g.PrintPreview(b.Canvas(), TRect(0, 0, 300, 420));
  ASSERT_EQ(numbers.size(), 1u);
  EXPECT_EQ(numbers[0], u"2147483648/" + IntToStr(int64_t(g.PrintNrOfPages()) + INT32_MAX));
}

// A title of several lines at the bottom prints every line on the page, in order, below the
// last row, also with no footer margin at all (FooterSize 0, the default).
TEST(AdvGridPrint, EveryLineOfABottomTitleReachesThePage) {
  TempFolder dir;
  DEreDuzeroVaro g(nullptr);
  ChannelGrid(g, 150);
  TPrintSettings* ps = g.PrintSettings();
  ps->SetTitle(ppBottomCenter);
  for (const char16_t* line : {u"FirstTitleLine", u"SecondTitleLine", u"ThirdTitleLine"}) ps->TitleLines()->Add(line);
  for (int footerSize : {0, 100}) {
    SCOPED_TRACE(footerSize);
    ps->SetFooterSize(footerSize);
    {
      TPdfPrinter pdf(dir.FileS("title.pdf"));
      g.Print();
    }
    const std::string text = PdfText(dir, "title.pdf", 1);
    const size_t first = text.find("FirstTitleLine"), second = text.find("SecondTitleLine"),
                 third = text.find("ThirdTitleLine"), lastRow = text.rfind("CH");
    ASSERT_NE(third, std::string::npos) << text;
    EXPECT_LT(lastRow, first);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
  }
}

TEST(AdvGridPrint, GridsOfMoreThan512ColumnsPrintEveryColumn) {
  DEreDuzeroVaro g(nullptr);
  PlainGrid(&g, 600, 2);
  g.SetCells(599, 0, u"last");
  g.PrintSettings()->SetPageNr(ppBottomCenter);
  TBitmap b(300, 420);
  g.PrintPreview(b.Canvas(), TRect(0, 0, 300, 420));
  EXPECT_EQ(g.PrintColEnd(), 599);
  EXPECT_GT(g.PrintColWidth(599), g.PrintColWidth(598));
  EXPECT_GT(g.PrintNrOfPages(), 20);  // one page per column band
  EXPECT_THROW(g.PrintColWidth(601), Exception);
}

TEST(AdvGridPrint, CellGraphicsRotatedAndMergedCellsReachThePaper) {
  TempFolder dir;
  DEreDuzeroVaro g(nullptr);
  PlainGrid(&g, 4, 6);
  g.SetCells(0, 0, u"Tower");
  g.AddRotated(1, 0, 90, u"Upward");
  g.AddCheckBox(2, 1, true, false);
  g.SetCells(2, 1, u"Active");
  g.AddCheckBox(2, 2, false, false);
  g.AddProgress(3, 1, clGreen, clWhite);
  g.SetInts(3, 1, 40);
  g.AddProgressPie(3, 2, clRed, 75);
  TBitmap picture(16, 16);
  picture.Canvas()->Brush()->SetColor(clBlue);
  picture.Canvas()->FillRect(TRect(0, 0, 16, 16));
  g.AddBitmap(0, 3, &picture, false, haLeft, vaTop);
  g.MergeCells(0, 4, 3, 2);
  g.SetCells(0, 4, u"Merged note");
  g.PrintSettings()->SetPrintGraphics(true);
  g.PrintSettings()->SetBorders(pbSingle);
  {
    TPdfPrinter pdf(dir.FileS("objects.pdf"));
    g.Print();
  }
  EXPECT_EQ(PdfPages(dir, "objects.pdf"), 1);
  const std::string text = PdfText(dir, "objects.pdf", 1);
  for (const char* word : {"Tower", "Active", "Merged note"}) EXPECT_NE(text.find(word), std::string::npos) << word;
  EXPECT_EQ(Count(text, "Merged note"), 1);  // printed once from its base cell

  // Text beside a picture at the cell's left or right edge prints whole: its column is
  // measured with the picture beside the text.
  const struct {
    TCellHAlign Align;
    const char* Text;
  } beside[] = {{haLeft, "Left of it"}, {haBeforeText, "Before it"}, {haRight, "Right of it"}, {haAfterText, "After it"}};
  for (const auto& k : beside) {
    DEreDuzeroVaro p(nullptr);
    PlainGrid(&p, 2, 1);
    p.PrintSettings()->SetPrintGraphics(true);
    p.AddBitmap(0, 0, &picture, false, k.Align, vaCenter);
    p.SetCells(0, 0, UTF8ToString(k.Text));
    p.SetCells(1, 0, u"Next");
    {
      TPdfPrinter pdf(dir.FileS("beside.pdf"));
      p.Print();
    }
    const std::string besideText = PdfText(dir, "beside.pdf", 1);
    EXPECT_NE(besideText.find(k.Text), std::string::npos) << k.Text << ":\n" << besideText;
  }

  // Without graphics the cells keep their texts and the run draws no graphic.
  g.PrintSettings()->SetPrintGraphics(false);
  TBitmap b(400, 500);
  g.PrintPreview(b.Canvas(), TRect(0, 0, 400, 500));
  EXPECT_EQ(g.PrintNrOfPages(), 1);
}

namespace {

// A 16 x 16 icon file: the left half opaque red, the right half transparent.
std::string HalfRedIcon() {
  std::string f;
  auto u16 = [&f](int v) { f += char(v & 0xFF), f += char((v >> 8) & 0xFF); };
  auto u32 = [&](int v) { u16(v & 0xFFFF), u16((v >> 16) & 0xFFFF); };
  const int pixels = 16 * 16 * 4, mask = 16 * 4;
  u16(0), u16(1), u16(1);                                      // directory
  f += char(16), f += char(16), f += char(0), f += char(0);    // entry: 16 x 16
  u16(1), u16(32), u32(40 + pixels + mask), u32(22);
  u32(40), u32(16), u32(32), u16(1), u16(32), u32(0), u32(0), u32(0), u32(0), u32(0), u32(0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) f += x < 8 ? std::string("\x00\x00\xFF\xFF", 4) : std::string(4, '\0');
  for (int y = 0; y < 16; ++y) f += std::string("\x00\xFF\x00\x00", 4);  // mask bits: the right half
  return f;
}

int CountPixels(TBitmap& B, TColor Colour) {
  int n = 0;
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x) n += ColorToRGB(B.Canvas()->Pixels(x, y)) == Colour;
  return n;
}

// An application object that draws itself into its cell.
struct TBlueSquare : TPersistent, IGridCellDraw {
  int Drawn = 0;
  void Draw(TCanvas* Canvas, const TRect& R, int, int, bool, TObject*) override {
    ++Drawn;
    Canvas->Brush()->SetColor(clBlue);
    Canvas->FillRect(R);
  }
  int GetWidth() override { return 0; }
  int GetHeight() override { return 0; }
  bool IsBackground() override { return false; }
};

}  // namespace

// An icon prints as its mask copied and its colour bits XOR-ed: where it is transparent the
// paper shows white, not the cell's colour.
// A picture under the text leaves the text above it, one above the text leaves it below:
// the row is as high as the two together.
TEST(AdvGridPrint, TextAndAPictureStackedInACellDoNotOverlap) {
  TBitmap picture(16, 16);
  picture.Canvas()->Brush()->SetColor(clRed);
  picture.Canvas()->FillRect(TRect(0, 0, 16, 16));
  DEreDuzeroVaro g(nullptr);
  PlainGrid(&g, 1, 1);
  g.PrintSettings()->SetPrintGraphics(true);
  g.PrintSettings()->SetBorders(pbNoborder);
  g.SetCells(0, 0, u"TEXT");
  TBitmap page(500, 700);
  for (TCellVAlign va : {vaUnderText, vaAboveText}) {
    g.AddBitmap(0, 0, &picture, false, haCenter, va);
    page.Canvas()->Brush()->SetColor(clWhite);
    page.Canvas()->FillRect(TRect(0, 0, 500, 700));
    g.PrintPreview(page.Canvas(), TRect(0, 0, 500, 700));
    int redTop = 700, redBottom = -1, textTop = 700, textBottom = -1;
    for (int y = 0; y < 700; ++y)
      for (int x = 0; x < 500; ++x) {
        const uint32_t p = ColorToRGB(page.Canvas()->Pixels(x, y));
        if (p == static_cast<uint32_t>(ColorToRGB(clRed))) redTop = std::min(redTop, y), redBottom = std::max(redBottom, y);
        else if ((p & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && ((p >> 16) & 0xFF) < 100)
          textTop = std::min(textTop, y), textBottom = std::max(textBottom, y);
      }
    ASSERT_GE(redBottom, 0) << va;
    ASSERT_GE(textBottom, 0) << va;
    if (va == vaUnderText) EXPECT_LE(textBottom, redTop) << "text " << textTop << ".." << textBottom << " red " << redTop;
    else EXPECT_GE(textTop, redBottom) << "text " << textTop << ".." << textBottom << " red " << redBottom;
  }
}

TEST(AdvGridPrint, IconsPrintWithTheirMaskAndColourPasses) {
  DEreDuzeroVaro g(nullptr);
  PlainGrid(&g, 2, 2);
  g.SetColWidths(0, 120);
  g.SetRowHeights(0, 60);
  g.SetColors(0, 0, clYellow);
  g.PrintSettings()->SetPrintGraphics(true);
  TStringStream ico;
  const std::string bytes = HalfRedIcon();
  ico.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  ico.SetPosition(0);
  g.CreateIcon(0, 0, haLeft, vaTop)->LoadFromStream(&ico);
  TBitmap page(600, 800);
  g.PrintPreview(page.Canvas(), TRect(0, 0, 600, 800));
  // The red half's box; the transparent half lies right of it, as wide.
  int left = page.Width(), right = -1, top = page.Height(), bottom = -1;
  for (int y = 0; y < page.Height(); ++y)
    for (int x = 0; x < page.Width(); ++x)
      if (ColorToRGB(page.Canvas()->Pixels(x, y)) == clRed) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GT(right - left, 2);
  ASSERT_GT(bottom - top, 2);
  int white = 0, yellow = 0;
  for (int y = top + 1; y < bottom; ++y)
    for (int x = right + 2; x < right + (right - left); ++x) {
      const TColor c = ColorToRGB(page.Canvas()->Pixels(x, y));
      white += c == clWhite;
      yellow += c == clYellow;
    }
  EXPECT_GT(white, 0);
  EXPECT_EQ(yellow, 0);
}

// A cell whose object draws itself prints what the object draws, once per printed cell.
TEST(AdvGridPrint, SelfDrawnCellsPrintTheirDrawing) {
  DEreDuzeroVaro g(nullptr);
  PlainGrid(&g, 2, 2);
  TBlueSquare square;
  g.AddInterfacedCell(1, 1, &square);
  TBitmap page(600, 800);
  g.PrintSettings()->SetPrintGraphics(true);
  g.PrintPreview(page.Canvas(), TRect(0, 0, 600, 800));
  EXPECT_EQ(square.Drawn, 1);
  EXPECT_GT(CountPixels(page, clBlue), 50);
  EXPECT_EQ(g.GetCellGraphicSize(1, 1), TPoint(g.ColWidths(1), g.RowHeights(1)));
}

// A picture from the image list at the left or right of a cell's text prints as it shows: its
// whole width, beside the text.
TEST(AdvGridPrint, AnImageListPictureBesideTheTextPrintsWhole) {
  TForm owner(nullptr);
  TImageList images(&owner);
  AddRedImage(images);
  for (TCellHAlign align : {haLeft, haRight}) {
    DEreDuzeroVaro g(nullptr);
    PlainGrid(&g, 1, 1);
    g.SetColWidths(0, 120);
    g.SetRowHeights(0, 30);
    g.SetGridImages(&images);
    g.PrintSettings()->SetPrintGraphics(true);
    g.PrintSettings()->SetBorders(pbNoborder);
    g.SetCells(0, 0, u"TEXT");
    g.AddImageIdx(0, 0, 0, align, vaTop);
    TBitmap page(500, 700);
    page.Canvas()->Brush()->SetColor(clWhite);
    page.Canvas()->FillRect(TRect(0, 0, 500, 700));
    g.PrintPreview(page.Canvas(), TRect(0, 0, 500, 700));
    int redLeft = 500, redRight = -1, textLeft = 500, textRight = -1;
    for (int y = 0; y < 700; ++y)
      for (int x = 0; x < 500; ++x) {
        const uint32_t p = ColorToRGB(page.Canvas()->Pixels(x, y));
        if (p == static_cast<uint32_t>(ColorToRGB(clRed))) redLeft = std::min(redLeft, x), redRight = std::max(redRight, x);
        else if ((p & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && ((p >> 16) & 0xFF) < 100)
          textLeft = std::min(textLeft, x), textRight = std::max(textRight, x);
      }
    ASSERT_GT(redRight - redLeft, 4) << "no picture printed, align " << static_cast<int>(align);
    ASSERT_GE(textRight, 0) << static_cast<int>(align);
    if (align == haLeft) EXPECT_LE(redRight, textLeft) << "picture " << redLeft << ".." << redRight << " text " << textLeft;
    else EXPECT_GE(redLeft, textRight) << "picture " << redLeft << ".." << redRight << " text " << textRight;
  }
}

// Settings that leave no room on the page for a cell are refused with a message that names
// them: nothing is printed, a file printed into before stays as it was, and a preview draws
// nothing. Sizes at the ends of their range are summed without overflow.
TEST(AdvGridPrint, SettingsWithoutRoomForACellAreRefused) {
  TempFolder dir;
  DEreDuzeroVaro g(nullptr);
  ChannelGrid(g, 10);
  const struct {
    std::function<void(TPrintSettings*)> Set;
    const char* Named;
  } cases[] = {
      {[](TPrintSettings* ps) { ps->SetHeaderSize(INT32_MAX); }, "HeaderSize 2147483647"},
      {[](TPrintSettings* ps) { ps->SetFooterSize(INT32_MAX); }, "FooterSize 2147483647"},
      {[](TPrintSettings* ps) { ps->SetTitleSpacing(INT32_MAX); }, "TitleSpacing 2147483647"},
      {[](TPrintSettings* ps) { ps->SetHeaderSize(INT32_MIN); }, "HeaderSize -2147483648"},
      {[](TPrintSettings* ps) {
         ps->SetCentered(false);
         ps->SetLeftSize(INT32_MAX);
       },
       "LeftSize 2147483647"},
      {[](TPrintSettings* ps) {
         ps->SetCentered(false);
         ps->SetLeftSize(INT32_MIN);
       },
       "LeftSize -2147483648"},
      {[](TPrintSettings* ps) { ps->SetRightSize(INT32_MAX); }, "RightSize 2147483647"},
      {[](TPrintSettings* ps) { ps->SetColumnSpacing(INT32_MAX); }, "ColumnSpacing 2147483647"},
      {[](TPrintSettings* ps) {
         ps->SetUseFixedHeight(true);
         ps->SetFixedHeight(10000);
       },
       "FixedHeight 10000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Named);
    TPrintSettings* ps = g.PrintSettings();
    ps->Assign(DEreDuzeroVaro(nullptr).PrintSettings());
    dir.Write("kept.pdf", "old");
    c.Set(ps);
    try {
      TPdfPrinter pdf(dir.FileS("kept.pdf"));
      g.Print();
      ADD_FAILURE() << "printed";
    } catch (const Exception& e) {
      EXPECT_NE(StringToUTF8(e.Message()).find(c.Named), std::string::npos) << StringToUTF8(e.Message());
    }
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_TRUE(dir.Read("kept.pdf") == "old") << "the file printed into before was replaced";
    TBitmap b;
    b.SetSize(300, 420);
    EXPECT_THROW(g.PrintPreview(b.Canvas(), TRect(0, 0, 300, 420)), Exception);
  }
  // The same grid prints once the settings leave room again.
  g.PrintSettings()->Assign(DEreDuzeroVaro(nullptr).PrintSettings());
  {
    TPdfPrinter pdf(dir.FileS("grid.pdf"));
    g.Print();
  }
  EXPECT_NE(PdfText(dir, "grid.pdf", 1).find("CH10"), std::string::npos);
}

// An error while the pages are drawn reaches the caller. A preview still ends its run; a print
// withdraws its job, so a PDF printed into before stays as it was (no partial file in its place).
TEST(AdvGridPrint, AnErrorWhileDrawingPagesEndsTheRunAndKeepsAnEarlierPdf) {
  TempFolder dir;
  struct TDoneGrid : DEreDuzeroVaro {
    using DEreDuzeroVaro::DEreDuzeroVaro;
    int Done = 0;
    void ExportNotification(TGridExportState S, int) override { Done += S == esExportDone ? 1 : 0; }
  } g(nullptr);
  ChannelGrid(g, 150);
  g.OnPrintPage = [](TObject*, TCanvas*, int PageNr, int, int) {
    if (PageNr == 2) throw Exception(u"page 2 failed");
  };
  TBitmap b(300, 420);
  g.SetPreviewPage(2);
  EXPECT_THROW(g.PrintPreview(b.Canvas(), TRect(0, 0, 300, 420)), Exception);
  EXPECT_FALSE(g.IsPrintPreview());
  EXPECT_EQ(g.Done, 1);

  dir.Write("kept.pdf", "old");
  try {
    TPdfPrinter pdf(dir.FileS("kept.pdf"));
    g.Print();
    ADD_FAILURE() << "printed";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"page 2 failed");
  }
  EXPECT_FALSE(Printer()->Printing());
  EXPECT_TRUE(dir.Read("kept.pdf") == "old") << "the file printed into before was replaced";
}

// A progress bar on paper shows its scale: a frame as wide as the printed borders in the
// look's progress border colour, not one device pixel that no eye sees.
TEST(AdvGridPrint, AProgressBarPrintsWithAFrameAroundItsScale) {
  TempFolder dir;
  DEreDuzeroVaro g(nullptr);
  PlainGrid(&g, 2, 2);
  g.SetColWidths(1, 160);
  g.AddProgress(1, 1, clRed, clWhite);
  g.SetInts(1, 1, 30);
  g.ControlLook()->SetProgressBorderColor(clBlue);
  g.PrintSettings()->SetPrintGraphics(true);
  {
    TPdfPrinter pdf(dir.FileS("bar.pdf"));
    g.Print();
  }
  const std::vector<unsigned char> px = RenderedPage(dir, "bar.pdf", 300);
  int red = 0, blue = 0;
  for (size_t i = 0; i + 2 < px.size(); i += 3) {
    if (px[i] > 200 && px[i + 1] < 60 && px[i + 2] < 60) ++red;
    if (px[i] < 60 && px[i + 1] < 60 && px[i + 2] > 200) ++blue;
  }
  EXPECT_GT(red, 100);
  // The frame's four sides, each at least a pixel wide at 300 dots per inch.
  EXPECT_GT(blue, 300);
}

// A print and its preview never raise: a GroupCountFormat that does not fit the count prints
// the count plainly, as the screen shows it.
TEST(AdvGridPrint, AGroupCountFormatThatDoesNotFitPrintsTheCountPlainly) {
  TempFolder dir;
  DEreDuzeroVaro g(nullptr);
  ChannelGrid(g, 5);
  g.AddNode(1, 4);
  g.SetCells(1, 1, u"Group");
  g.Grouping()->SetShowGroupCount(true);
  g.Grouping()->SetGroupCountFormat(u"%s");
  TBitmap page(300, 420);
  EXPECT_NO_THROW(g.PrintPreview(page.Canvas(), TRect(0, 0, 300, 420)));
  {
    TPdfPrinter pdf(dir.FileS("group.pdf"));
    EXPECT_NO_THROW(g.Print());
  }
  EXPECT_NE(PdfText(dir, "group.pdf", 1).find("Group (3)"), std::string::npos) << PdfText(dir, "group.pdf", 1);
  EXPECT_THROW(g.Cells(1, 1), EConvertError);  // reading the cell still tells of the format
}

// A turned cell prints every line it holds, at each angle, whether or not cells are multi-line.
TEST(AdvGridPrint, EveryLineOfATurnedCellReachesThePaper) {
  TempFolder dir;
  for (int angle : {90, 0, 270}) {
    for (bool multiline : {true, false}) {
      SCOPED_TRACE(testing::Message() << "angle " << angle << (multiline ? ", multi-line" : ""));
      DEreDuzeroVaro g(nullptr);
      PlainGrid(&g, 2, 2);
      g.SetMultilinecells(multiline);
      g.AddRotated(0, 0, angle, u"ROTFIRST\r\nROTSECOND");
      g.SetCells(1, 1, u"beside");
      {
        TPdfPrinter pdf(dir.FileS("turned.pdf"));
        g.Print();
      }
      const std::string text = RunIn(dir, "pdftotext turned.pdf -");
      EXPECT_NE(text.find("ROTFIRST"), std::string::npos) << text;
      EXPECT_NE(text.find("ROTSECOND"), std::string::npos) << text;
    }
  }
}

// An HTML title prints in the header or the footer its position names, and nowhere without one.
TEST(AdvGridPrint, AnHtmlTitleWithoutAPositionIsNotPrinted) {
  TempFolder dir;
  DEreDuzeroVaro g(nullptr);
  ChannelGrid(g, 3);
  g.PrintSettings()->TitleLines()->Add(u"<b>HtmlTitleText</b>");
  for (TPrintPosition at : {ppTopLeft, ppBottomCenter, ppNone}) {
    SCOPED_TRACE(static_cast<int>(at));
    g.PrintSettings()->SetTitle(at);
    {
      TPdfPrinter pdf(dir.FileS("title.pdf"));
      g.Print();
    }
    const std::string text = PdfText(dir, "title.pdf", 1);
    EXPECT_EQ(Count(text, "HtmlTitleText"), at == ppNone ? 0 : 1) << text;
  }
}

// Printed under a filter, each box prints the state its shown row shows: the preview is the
// one of a grid that holds the shown rows alone.
TEST(AdvGridPrint, BoxesUnderAFilterPrintTheStatesTheyShow) {
  DEreDuzeroVaro filtered(nullptr), plain(nullptr);
  FilteredBoxes(&filtered);
  plain.SetColCount(3);
  plain.SetRowCount(4);
  const int channels[] = {2, 6, 10};
  for (int r = 1; r <= 3; ++r) {
    plain.SetCells(1, r, IntToStr(channels[r - 1]));
    plain.AddCheckBox(2, r, r != 2, false);
  }
  TBitmap a(300, 400), b(300, 400);
  for (auto [g, bitmap] : {std::pair{&filtered, &a}, std::pair{&plain, &b}}) {
    g->PrintSettings()->SetPrintGraphics(true);
    g->PrintPreview(bitmap->Canvas(), TRect(0, 0, 300, 400));
  }
  int differ = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 300; ++x) differ += a.Canvas()->Pixels(x, y) != b.Canvas()->Pixels(x, y);
  EXPECT_EQ(differ, 0);
}

// A hidden column takes no room on paper and moves nothing: a grid prints as the same grid
// without that column would. The cells right of it are read at their stored columns (a
// multi-image cell's images) and look as their shown columns do (the last one is no fixed
// column), are measured at their shown widths (tagged text wrapped at the screen's width), an
// area merged over it is as wide as its shown columns (its text aligned right ends at its
// last one), and the borders of a range's first column and of the grid's last are those of a
// grid without it.
TEST(AdvGridPrint, AHiddenColumnPrintsAsTheGridWithoutIt) {
  TForm owner(nullptr);
  TImageList images(&owner);
  AddRedImage(images);
  // Set puts a case's cells on a grid; Col gives the grid's stored column of one of the five
  // columns the grid with the hidden one holds (column 2 is the one hidden).
  using TCol = std::function<int(int)>;
  struct Case {
    const char* Name;
    std::function<void(DEreDuzeroVaro&, const TCol&)> Set;
    TGridRect Range;
  } cases[] = {
      {"tagged text wrapped at its shown width",
       [](DEreDuzeroVaro& g, const TCol& Col) {
         g.PrintSettings()->SetNoAutoSize(true);
         g.SetColWidths(g.DisplColIndex(Col(3)), 60);
         g.SetColWidths(g.DisplColIndex(Col(4)), 300);
         g.SetCells(Col(3), 1, u"<b>Tagged</b> text that wraps in a narrow column");
       },
       TGridRect{0, 0, 3, 3}},
      {"images of a multi-image cell",
       [&images](DEreDuzeroVaro& g, const TCol& Col) {
         g.SetGridImages(&images);
         g.AddMultiImage(Col(3), 1, 0, haLeft, vaTop);
         g.CellImages(Col(3), 1)->Add(0);
         g.CellImages(Col(3), 1)->Add(0);
       },
       TGridRect{0, 0, 3, 3}},
      {"an area merged over the hidden column",
       [](DEreDuzeroVaro& g, const TCol& Col) {
         g.MergeCells(Col(1), 2, Col(3) - Col(1) + 1, 1);
         g.SetCells(Col(1), 2, u"Merged");
         g.SetAlignments(Col(1), 2, taRightJustify);
       },
       TGridRect{0, 0, 3, 3}},
      {"a range from the column right of it",
       [](DEreDuzeroVaro&, const TCol&) {}, TGridRect{1, 0, 3, 3}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TempFolder dir;
    for (bool hidden : {true, false}) {
      DEreDuzeroVaro g(nullptr);
      PlainGrid(&g, hidden ? 5 : 4, 4);
      const TCol col = [hidden](int C) { return hidden || C < 2 ? C : C - 1; };
      for (int c = 0; c < 5; ++c)
        if (hidden || c != 2)
          for (int r = 0; r < 4; ++r) g.SetCells(col(c), r, u"C" + IntToStr(c) + u"R" + IntToStr(r));
      g.PrintSettings()->SetPrintGraphics(true);
      g.PrintSettings()->SetBorders(pbSingle);
      k.Set(g, col);
      if (hidden) g.HideColumn(2);
      ASSERT_EQ(g.ColCount(), 4);
      TPdfPrinter pdf(dir.FileS(hidden ? "hidden.pdf" : "without.pdf"));
      g.PrintRect(k.Range);
    }
    EXPECT_TRUE(RenderedPage(dir, "hidden.pdf", 100) == RenderedPage(dir, "without.pdf", 100));
  }
}
