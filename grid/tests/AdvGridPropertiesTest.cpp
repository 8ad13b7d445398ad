// The string grid's properties: the defaults of a new grid, the setters with side effects, and
// the flat scroll bar styles on the grid's own scroll bars.
#include <gtest/gtest.h>

#include <functional>

#include "controls/VevAzez.h"
#include "grid/AdvGrid.h"
#include "platform/ui/Forms.h"
#include "platform/win/FlatSB.h"
#include "platform/win/Modules.h"
#include "testing/TestSupport.h"

namespace {

// A grid of 460 x 260 with 50 rows (so the vertical bar shows) on a shown form.
struct TPropForm {
  TForm form{nullptr};
  // Declared after form so that the form exists when the grid is made with it as owner; the owning
  // form frees the grid, so no delete follows.
  DEreDuzeroVaro* grid = new DEreDuzeroVaro(&form);
  // Parent before bounds and row count, then Show and event processing, so the grid has its window
  // and scroll bars before any test reads them.
  TPropForm() {
    form.SetBounds(50, 50, 500, 300);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 460, 260);
    // 50 rows at the default 22 pixels come to 1100 pixels, well past the 260-pixel height, which
    // brings up the vertical bar.
    grid->SetRowCount(50);
    form.Show();
    ProcessPendingEvents();
  }
  // The colour of the vertical bar's trough just above its lower arrow button.
  TColor TroughColor() {
    TScrollBar* bar = grid->VertScrollBar();
    // clNone when there is no vertical bar, a value callers never expect as a trough colour.
    if (!bar) return clNone;
    auto image = RenderControl(grid);
    // Sampled in the bar's middle column, one arrow button (taken as square, as tall as the bar is
    // wide) plus 4 pixels above the bottom; for a bar at top 0, 260 high and 17 wide, y = 260 - 17
    // - 4 = 239.
    return PixelColor(*image, bar->Left() + bar->Width() / 2, bar->Top() + bar->Height() - bar->Width() - 4);
  }
};

}  // namespace

TEST(AdvGridProperties, NewGridDefaults) {
  DEreDuzeroVaro g(nullptr);
  // Each case reads one property through a lambda widened to int64_t, so colours, enums, flags and
  // counts share one table; the name labels a failure.
  struct TCase {
    const char* name;
    std::function<int64_t()> get;
    int64_t want;
  };
  // ScrollWidth is checked against the system's vertical bar width rather than a fixed number, so
  // the case holds under any metrics; MapFontHeight(10) is checked on a grid with no parent.
  const TCase cases[] = {
      // Colours
      {"HighlightColor", [&] { return g.HighlightColor(); }, clHighlight},
      {"HighlightTextColor", [&] { return g.HighlightTextColor(); }, clHighlightText},
      {"HintColor", [&] { return g.HintColor(); }, clInfoBk},
      {"ActiveCellColor", [&] { return g.ActiveCellColor(); }, 0x00808080},
      {"ActiveCellColorTo", [&] { return g.ActiveCellColorTo(); }, clNone},
      {"BorderColor", [&] { return g.BorderColor(); }, 0x00B99D7F},
      {"DisabledFontColor", [&] { return g.DisabledFontColor(); }, 0x00C0C0C0},
      {"ScrollColor", [&] { return g.ScrollColor(); }, clNone},
      {"SelectionColor", [&] { return g.SelectionColor(); }, 0x00EACAB6},
      {"SelectionColorTo", [&] { return g.SelectionColorTo(); }, clNone},
      {"SelectionMirrorColor", [&] { return g.SelectionMirrorColor(); }, clNone},
      {"SelectionMirrorColorTo", [&] { return g.SelectionMirrorColorTo(); }, clNone},
      {"SelectionTextColor", [&] { return g.SelectionTextColor(); }, 0},
      {"URLColor", [&] { return g.URLColor(); }, 0x00FF0000},
      // Sizes and counts
      {"ColCount", [&] { return g.ColCount(); }, 5},
      {"RowCount", [&] { return g.RowCount(); }, 10},
      {"FixedCols", [&] { return g.FixedCols(); }, 1},
      {"FixedRows", [&] { return g.FixedRows(); }, 1},
      {"FixedFooters", [&] { return g.FixedFooters(); }, 0},
      {"FixedRightCols", [&] { return g.FixedRightCols(); }, 0},
      {"FixedColWidth", [&] { return g.FixedColWidth(); }, 64},
      {"DefaultRowHeight", [&] { return g.DefaultRowHeight(); }, 22},
      {"FixedRowHeight", [&] { return g.FixedRowHeight(); }, 22},
      {"MaxEditLength", [&] { return g.MaxEditLength(); }, 0},
      {"MaxComboLength", [&] { return g.MaxComboLength(); }, 0},
      {"ScrollWidth", [&] { return g.ScrollWidth(); }, GetSystemMetrics(SM_CXVSCROLL)},
      {"SelectionColorMixerFactor", [&] { return g.SelectionColorMixerFactor(); }, 50},
      // Choices
      {"DefaultAlignment", [&] { return g.DefaultAlignment(); }, taLeftJustify},
      {"DefaultEditor", [&] { return g.DefaultEditor(); }, edNormal},
      {"HoverFixedCells", [&] { return g.HoverFixedCells(); }, hfNone},
      {"IntelliPan", [&] { return g.IntelliPan(); }, ipVertical},
      {"InvalidEntryIcon", [&] { return g.InvalidEntryIcon(); }, ieWarning},
      {"Look", [&] { return g.Look(); }, glXP},
      {"ScrollBarAlways", [&] { return g.ScrollBarAlways(); }, saNone},
      {"ScrollBars", [&] { return g.ScrollBars(); }, ssBoth},
      {"ScrollType", [&] { return g.ScrollType(); }, ssNormal},
      {"ScrollHints", [&] { return g.ScrollHints(); }, shNone},
      {"VAlignment", [&] { return g.VAlignment(); }, vtaTop},
      // Flags set
      {"AutoFilterUpdate", [&] { return g.AutoFilterUpdate(); }, true},
      {"EnableHTML", [&] { return g.EnableHTML(); }, true},
      {"EnableWheel", [&] { return g.EnableWheel(); }, true},
      {"EnhRowColMove", [&] { return g.EnhRowColMove(); }, true},
      {"FilterNormalCellsOnly", [&] { return g.FilterNormalCellsOnly(); }, true},
      {"IntelliZoom", [&] { return g.IntelliZoom(); }, true},
      {"ShowSelection", [&] { return g.ShowSelection(); }, true},
      {"ShowDesignHelper", [&] { return g.ShowDesignHelper(); }, true},
      {"UseInternalHintClass", [&] { return g.UseInternalHintClass(); }, true},
      // Flags clear
      {"HintShowCells", [&] { return g.HintShowCells(); }, false},
      {"HintShowLargeText", [&] { return g.HintShowLargeText(); }, false},
      {"HintShowSizing", [&] { return g.HintShowSizing(); }, false},
      {"HTMLHint", [&] { return g.HTMLHint(); }, false},
      {"OemConvert", [&] { return g.OemConvert(); }, false},
      {"AnchorHint", [&] { return g.AnchorHint(); }, false},
      {"ActiveCellShow", [&] { return g.ActiveCellShow(); }, false},
      {"AutoNumAlign", [&] { return g.AutoNumAlign(); }, false},
      {"AutoSize", [&] { return g.AutoSize(); }, false},
      {"AutoThemeAdapt", [&] { return g.AutoThemeAdapt(); }, false},
      {"EditWithTags", [&] { return g.EditWithTags(); }, false},
      {"EnableBlink", [&] { return g.EnableBlink(); }, false},
      {"EnhTextSize", [&] { return g.EnhTextSize(); }, false},
      {"FilterDropDownAuto", [&] { return g.FilterDropDownAuto(); }, false},
      {"FilterDropDownCheck", [&] { return g.FilterDropDownCheck(); }, false},
      {"FixedAsButtons", [&] { return g.FixedAsButtons(); }, false},
      {"FixedRowAlways", [&] { return g.FixedRowAlways(); }, false},
      {"FixedColAlways", [&] { return g.FixedColAlways(); }, false},
      {"Flat", [&] { return g.Flat(); }, false},
      {"HideFocusRect", [&] { return g.HideFocusRect(); }, false},
      {"Hovering", [&] { return g.Hovering(); }, false},
      {"IntegralHeight", [&] { return g.IntegralHeight(); }, false},
      {"Multilinecells", [&] { return g.Multilinecells(); }, false},
      {"ScrollProportional", [&] { return g.ScrollProportional(); }, false},
      {"ScrollSynch", [&] { return g.ScrollSynch(); }, false},
      {"SelectionColorMixer", [&] { return g.SelectionColorMixer(); }, false},
      {"SelectionRectangle", [&] { return g.SelectionRectangle(); }, false},
      {"SelectionResizer", [&] { return g.SelectionResizer(); }, false},
      {"SelectionRTFKeep", [&] { return g.SelectionRTFKeep(); }, false},
      {"SizeWithForm", [&] { return g.SizeWithForm(); }, false},
      {"URLShow", [&] { return g.URLShow(); }, false},
      {"URLShowInText", [&] { return g.URLShowInText(); }, false},
      {"URLUnderlineOnHover", [&] { return g.URLUnderlineOnHover(); }, false},
      {"URLFull", [&] { return g.URLFull(); }, false},
      {"URLEdit", [&] { return g.URLEdit(); }, false},
      // Public
      {"SaveFixedCells", [&] { return g.SaveFixedCells(); }, true},
      {"SaveVirtCells", [&] { return g.SaveVirtCells(); }, true},
      {"SaveWithHTML", [&] { return g.SaveWithHTML(); }, true},
      {"QuoteEmptyCells", [&] { return g.QuoteEmptyCells(); }, true},
      {"ShowNullDates", [&] { return g.ShowNullDates(); }, true},
      {"UseDisabledFont", [&] { return g.UseDisabledFont(); }, true},
      {"PasswordChar", [&] { return g.PasswordChar(); }, u'*'},
      {"XYOffset.X", [&] { return g.XYOffset().X; }, 2},
      {"XYOffset.Y", [&] { return g.XYOffset().Y; }, 2},
      {"XYOffsetTopLeftOnly", [&] { return g.XYOffsetTopLeftOnly(); }, false},
      {"AllColCount", [&] { return g.AllColCount(); }, 5},
      {"AllRowCount", [&] { return g.AllRowCount(); }, 10},
      {"VersionNr", [&] { return g.VersionNr(); }, 0x06000401},
      {"flat scroll bars", [&] { return g.FlatScrollBars(); }, false},
      // The areas' working state, read before anything made it
      {"ClipLastOp", [&] { return g.ClipLastOp(); }, DEreDuzeroVaro::coCopy},
      {"ClipTopLeft.X", [&] { return g.ClipTopLeft().X; }, -1},
      {"ClipTopLeft.Y", [&] { return g.ClipTopLeft().Y; }, -1},
      {"SortRow", [&] { return g.SortRow(); }, -1},
      {"PreviewPage", [&] { return g.PreviewPage(); }, 1},
      {"PrintNrOfPages", [&] { return g.PrintNrOfPages(); }, 0},
      {"PrintPageWidth", [&] { return g.PrintPageWidth(); }, 0},
      {"PrintColStart", [&] { return g.PrintColStart(); }, 0},
      {"PrintColEnd", [&] { return g.PrintColEnd(); }, 0},
      {"PrintPageRect.Bottom", [&] { return g.PrintPageRect().Bottom; }, 0},
      {"MapFontHeight(10), unscaled", [&] { return g.MapFontHeight(10); }, -35},
  };
  // EXPECT_EQ does not stop the loop, so every mismatch in the table is reported in one run.
  for (const TCase& c : cases) EXPECT_EQ(c.get(), c.want) << c.name;
  // Properties that are strings are checked outside the table, whose entries all return int64_t.
  EXPECT_EQ(g.FilterDropDownClear(), u"(All)");
  EXPECT_EQ(g.FloatFormat(), u"%.2f");
  EXPECT_EQ(g.CheckTrue(), u"Y");
  EXPECT_EQ(g.CheckFalse(), u"N");
  EXPECT_EQ(g.XMLEncoding(), u"ISO-8859-1");
  EXPECT_EQ(g.VersionString(), u"6.0.4.1 Jan, 2012");
  // The hint texts for an invalid entry and the set of valid characters start empty.
  EXPECT_TRUE(g.InvalidEntryTitle().empty());
  EXPECT_TRUE(g.InvalidEntryText().empty());
  EXPECT_TRUE(g.ValidChars().empty());
}

TEST(AdvGridProperties, HighlightColoursBecomeTheHtmlHighlightWhenChanged) {
  DEreDuzeroVaro g(nullptr);
  // The HTML renderer's highlight colours are shared by every grid: they are set to known values
  // here and put back to the system ones at the end, so later tests see the defaults.
  SetHtmlHighlightColors(clGreen, clWhite);
  // An unchanged value leaves the renderer's colours alone.
  g.SetHighlightColor(clHighlight);
  EXPECT_EQ(HtmlHighlightBkColor(), clGreen);
  // A changed background reaches the renderer together with the grid's current text colour, which
  // is still clHighlightText.
  g.SetHighlightColor(clYellow);
  EXPECT_EQ(HtmlHighlightBkColor(), clYellow);
  EXPECT_EQ(HtmlHighlightTextColor(), clHighlightText);
  // Changing the text colour pushes both again, so the background stays yellow.
  g.SetHighlightTextColor(clRed);
  EXPECT_EQ(g.HighlightTextColor(), clRed);
  EXPECT_EQ(HtmlHighlightBkColor(), clYellow);
  EXPECT_EQ(HtmlHighlightTextColor(), clRed);
  SetHtmlHighlightColors(clHighlight, clHighlightText);
}

TEST(AdvGridProperties, OffsetsIndicatorAndEditLimit) {
  DEreDuzeroVaro g(nullptr);
  // With offset (5, 3) the vertical margin takes Y at the top and at the bottom: 3 + 3 = 6.
  g.SetXYOffset({5, 3});
  EXPECT_EQ(g.GetVertMargin(), 6);
  // Top-left only drops the bottom share, leaving 3.
  g.SetXYOffsetTopLeftOnly(true);
  EXPECT_EQ(g.GetVertMargin(), 3);
  // UpdateXYOffset sets X and Y in one call.
  g.UpdateXYOffset(7, 9);
  EXPECT_EQ(g.XYOffset().X, 7);
  EXPECT_EQ(g.XYOffset().Y, 9);

  // The indicator is copied, never taken.
  TBitmap glyph;
  glyph.SetSize(8, 8);
  // The pointer read back differs from the stack bitmap's while its 8-pixel width matches.
  g.SetRowIndicator(&glyph);
  EXPECT_NE(g.RowIndicator(), &glyph);
  EXPECT_EQ(g.RowIndicator()->Width(), 8);

  // A length limit beyond 16 bits reaches the editor as it is.
  g.SetMaxEditLength(100000);
  // GetEditLimit is protected, so a local subclass exposes it; 100000 lies above 65535 and must
  // come back as given.
  struct TEditLimit : DEreDuzeroVaro {
    using DEreDuzeroVaro::DEreDuzeroVaro;
    int Limit() { return GetEditLimit(); }
  };
  TEditLimit e(nullptr);
  e.SetMaxEditLength(100000);
  EXPECT_EQ(e.Limit(), 100000);
}

TEST(AdvGridProperties, SelectionOutsideTheGridWithActiveCellShow) {
  TPropForm f;
  // With ActiveCellShow on, a selection inside the grid is stored as given.
  f.grid->SetActiveCellShow(true);
  f.grid->SetSelection({2, 3, 3, 4});
  EXPECT_EQ(f.grid->Selection().Left, 2);
  EXPECT_EQ(f.grid->Selection().Bottom, 4);
  // Both corners one past the last column and row; after events are processed, Top must still read
  // RowCount.
  f.grid->SetSelection({f.grid->ColCount(), f.grid->RowCount(), f.grid->ColCount(), f.grid->RowCount()});
  ProcessPendingEvents();
  EXPECT_EQ(f.grid->Selection().Top, f.grid->RowCount());
}

TEST(AdvGridProperties, ScrollBarsKeepTheGridsOwnCopy) {
  TPropForm f;
  // Setting through the grid changes its own value and the inherited TCustomGrid one, read here by
  // a qualified call.
  f.grid->SetScrollBars(ssVertical);
  EXPECT_EQ(f.grid->ScrollBars(), ssVertical);
  EXPECT_EQ(f.grid->TCustomGrid::ScrollBars(), ssVertical);
}

TEST(AdvGridProperties, FlatScrollTypesRestyleTheGridsBars) {
  TPropForm f;
  ASSERT_NE(f.grid->VertScrollBar(), nullptr);
  // The plain trough colour is kept for the last check and must not be red, or the red checks
  // below would prove nothing.
  TColor plain = f.TroughColor();
  ASSERT_NE(plain, clRed);

  // ssFlat turns the flat bars on because the form is shown and the grid has its window.
  f.grid->SetScrollType(ssFlat);
  EXPECT_TRUE(f.grid->FlatScrollBars());
  f.grid->SetScrollColor(clRed);
  EXPECT_EQ(f.TroughColor(), clRed);
  // The scroll width becomes the flat bar's thickness: the vertical bar reads 11 pixels wide.
  f.grid->SetScrollWidth(11);
  EXPECT_EQ(f.grid->VertScrollBar()->Width(), 11);
  // clNone leaves the bars' colour as it was.
  f.grid->SetScrollColor(clNone);
  EXPECT_EQ(f.TroughColor(), clRed);

  // Encarta keeps the flat bars; normal releases them with the system's look and thickness.
  f.grid->SetScrollType(ssEncarta);
  EXPECT_TRUE(f.grid->FlatScrollBars());
  EXPECT_EQ(f.TroughColor(), clRed);
  f.grid->SetScrollType(ssNormal);
  EXPECT_FALSE(f.grid->FlatScrollBars());
  EXPECT_EQ(f.grid->VertScrollBar()->Width(), GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(f.TroughColor(), plain);
}

TEST(AdvGridProperties, FlatScrollBarsNeedTheGridsWindow) {
  // A grid with no parent has no window: the type is stored, but the flat bars are not set up.
  DEreDuzeroVaro g(nullptr);
  g.SetScrollType(ssFlat);
  EXPECT_EQ(g.ScrollType(), ssFlat);
  EXPECT_FALSE(g.FlatScrollBars());
}

TEST(AdvGridProperties, ProportionalOffReleasesFlatBarsOfTheNormalType) {
  TPropForm f;
  // InitFlatScrollBars is called directly while the type is still ssNormal, so flat bars are on
  // under the normal type.
  f.grid->InitFlatScrollBars();
  ASSERT_TRUE(f.grid->FlatScrollBars());
  // A page of 5 is put on the vertical bar through the system call; turning proportional scrolling
  // off must release the flat bars and leave that page at 0.
  SCROLLINFO si;
  si.fMask = SIF_PAGE;
  si.nPage = 5;
  SetScrollInfo(f.grid->Handle(), SB_VERT, &si, TRUE);
  f.grid->SetScrollProportional(false);
  EXPECT_FALSE(f.grid->FlatScrollBars());
  SCROLLINFO back;
  back.fMask = SIF_PAGE | SIF_RANGE;
  ASSERT_TRUE(GetScrollInfo(f.grid->Handle(), SB_VERT, &back));
  // nPage back at 0 shows that the page set above was cleared.
  EXPECT_EQ(back.nPage, 0u);
}

TEST(AdvGridProperties, FlatScrollBarFunctionsAreExportedByName) {
  // The flat scroll bar functions are looked up by name in comctl32.dll; a name the library does
  // not export gives a null address.
  HMODULE comctl = LoadLibrary(u"comctl32.dll");
  ASSERT_NE(comctl, nullptr);
  for (const char* name :
       {"InitializeFlatSB", "UninitializeFlatSB", "FlatSB_SetScrollInfo", "FlatSB_SetScrollProp", "FlatSB_ShowScrollBar"})
    EXPECT_NE(GetProcAddress(comctl, name), nullptr) << name;
  EXPECT_EQ(GetProcAddress(comctl, "FlatSB_Missing"), nullptr);
  // A window without flat bars refuses the properties.
  auto set = reinterpret_cast<FLATSBSETSCROLLPROPPROC>(GetProcAddress(comctl, "FlatSB_SetScrollProp"));
  TPropForm f;
  EXPECT_FALSE(set(f.grid->Handle(), WSB_PROP_VSTYLE, FSB_FLAT_MODE, TRUE));
  FreeLibrary(comctl);
}

// EditCell focuses the grid, moves to the cell and opens its editor; OriginalCellValue keeps
// the text the cell had when the edit began, whatever is typed since.
TEST(AdvGridProperties, EditCellOpensTheEditorAndTheOriginalValueStays) {
  TPropForm f;
  DEreDuzeroVaro* g = f.grid;
  // EditCell is used only after goEditing is added to the options.
  g->SetOptions(g->Options() + goEditing);
  g->SetCells(2, 3, u"before");
  g->EditCell(2, 3);
  ProcessPendingEvents();
  EXPECT_EQ(TPoint(g->Col(), g->Row()), TPoint(2, 3));
  ASSERT_TRUE(g->EditorMode());
  EXPECT_TRUE(g->InplaceEditor()->Focused());
  EXPECT_EQ(g->InplaceEditor()->Text(), u"before");
  // SelectAll and then typing replaces the editor's text, so the check below shows that
  // OriginalCellValue does not follow the editor.
  g->InplaceEditor()->SelectAll();
  SimulateTyping(g->InplaceEditor(), u"after");
  EXPECT_EQ(g->OriginalCellValue(), u"before");
}

// The header lists are written again on demand, "\n" in an entry becoming a line break.
TEST(AdvGridProperties, HeadersAreShownAgainOnDemand) {
  DEreDuzeroVaro g(nullptr);
  // Entry 0 of each list belongs to the fixed corner; entry 1 goes to column 1 of row 0 and to row
  // 1 of column 0.
  g.ColumnHeaders()->Add(u"");
  g.ColumnHeaders()->Add(u"Freq\\nMHz");
  g.RowHeaders()->Add(u"");
  g.RowHeaders()->Add(u"one");
  // Text put into the header cells beforehand is overwritten by ShowColumnHeaders and
  // ShowRowHeaders.
  g.SetCells(1, 0, u"typed");
  g.SetCells(0, 1, u"typed");
  g.ShowColumnHeaders();
  g.ShowRowHeaders();
  // The stored text is the entry passed through BackslashNToCR, so the literal backslash-n becomes
  // a carriage return, as the next check confirms.
  EXPECT_EQ(g.Cells(1, 0), BackslashNToCR(u"Freq\\nMHz"));
  EXPECT_NE(g.Cells(1, 0).find(u'\r'), String::npos);
  EXPECT_EQ(g.Cells(0, 1), u"one");
}

// Fonts reads and writes a cell's font: name, size, style and colour.
TEST(AdvGridProperties, FontsReadsAndWritesTheCellFont) {
  DEreDuzeroVaro g(nullptr);
  TFont font;
  font.SetName(u"Courier New");
  font.SetSize(14);
  font.SetStyle(TFontStyles{fsBold});
  font.SetColor(clRed);
  // The font set on cell (2, 2) is read back one property at a time.
  g.SetFonts(2, 2, &font);
  TFont* read = g.Fonts(2, 2);
  EXPECT_EQ(read->Name(), u"Courier New");
  EXPECT_EQ(read->Size(), 14);
  EXPECT_TRUE(read->Style().Contains(fsBold));
  EXPECT_EQ(read->Color(), clRed);
  // Cell (1, 1) was not set and does not read back the font given to cell (2, 2).
  EXPECT_NE(g.Fonts(1, 1)->Name(), u"Courier New");
}
