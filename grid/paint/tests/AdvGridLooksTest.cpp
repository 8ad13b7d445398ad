// The string grid's ready-made looks, their names and the URL display settings.
#include <gtest/gtest.h>

#include <functional>

#include "grid/AdvGrid.h"
#include "grid/edit/AdvGridEditors.h"
#include "platform/rtl/Registry.h"
#include "testing/ConfigFolder.h"
#include "platform/ui/Forms.h"
#include "platform/win/WinUser.h"
#include "testing/TestSupport.h"

namespace {

// A grid on a shown form, so it has a window and has painted once before a test reads its pixels
// or sends it messages.
struct TLooksForm {
  TForm form{nullptr};
  DEreDuzeroVaro* grid = new DEreDuzeroVaro(&form);
  TLooksForm() {
    form.SetBounds(50, 50, 500, 300);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 460, 260);
    form.Show();
    ProcessPendingEvents();
  }
};

}  // namespace

TEST(AdvGridLooks, NamesOfEveryLook) {
  struct TCase {
    TGridLook look;
    const char16_t* text;
    // text is the enum's identifier and display the readable name; both functions write through an
    // out parameter.
    const char16_t* display;
  };
  const TCase cases[] = {
      {glStandard, u"glStandard", u"Standard"},   {glSoft, u"glSoft", u"Soft"},
      {glClassic, u"glClassic", u"Classic"},      {glZOL, u"glZOL", u"ZOL"},
      {glXP, u"glXP", u"Windows XP"},             {glListView, u"glListView", u"ListView"},
      {glVista, u"glVista", u"Windows Vista"},    {glWin7, u"glWin7", u"Windows 7"},
      {glOffice2007, u"glOffice2007", u"Office2007"},
  };
  for (const TCase& c : cases) {
    String t, d;
    DEreDuzeroVaro::LookToText(c.look, t);
    DEreDuzeroVaro::LookDisplayName(c.look, d);
    EXPECT_EQ(t, c.text);
    EXPECT_EQ(d, c.display);
  }
  // glCustom has no name, so both calls leave the string as it was.
  String keep = u"unchanged";
  DEreDuzeroVaro::LookToText(glCustom, keep);
  DEreDuzeroVaro::LookDisplayName(glCustom, keep);
  EXPECT_EQ(keep, u"unchanged");
}

// Each look is applied to a grid first customised under glCustom, so the test shows which settings
// SetLook resets and which it leaves alone.
TEST(AdvGridLooks, EachColourLookWritesItsColourTable) {
  struct TCase {
    TGridLook look;
    // hoverFrom is ControlLook's FixedGradientHoverFrom after the look is set; it is keep wherever
    // the look does not touch it.
    TColor active, selection, selectionText, footer, footerTo, fixedFrom, fixedTo, hoverFrom;
  };
  const TColor keep = 0x00123456;  // a hover colour the plain looks leave alone
  const TCase cases[] = {
      {glStandard, clGray, clHighlight, clHighlightText, clBtnFace, clBtnFace, clBtnFace, clNone, keep},
      {glSoft, clGray, clHighlight, clHighlightText, clBtnFace, clBtnFace, clBtnFace, clNone, keep},
      {glClassic, clGray, clHighlight, clHighlightText, clBtnFace, clBtnFace, clBtnFace, clNone, keep},
      {glListView, clGray, clHighlight, clHighlightText, clBtnFace, clBtnFace, clWhite, clBtnFace, keep},
      {glZOL, 0x00EACAB6, 0x00EACAB6, clBlack, clNone, clNone, clWhite, clSilver, 0x00CFD0D1},
      {glXP, 0x00EACAB6, 0x00EACAB6, clBlack, clNone, clNone, clWhite, clBtnFace, 0x00CFD0D1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.look));
    DEreDuzeroVaro g(nullptr);
    g.SetLook(glCustom);
    g.ControlLook()->SetFixedGradientHoverFrom(keep);
    g.SetSelectionColorTo(clRed);
    // ssMetro and bsNone are set here so that the look's reset to ssNormal and bsSingle shows.
    g.SetScrollType(ssMetro);
    g.SetBorderStyle(bsNone);
    g.SetGridLineColor(clBlue);
    g.SortSettings()->SetHeaderColor(clYellow);
    // Only now comes the look under test: everything set above is either overwritten or survives.
    g.SetLook(c.look);
    EXPECT_EQ(g.Look(), c.look);
    EXPECT_EQ(g.ActiveCellColor(), c.active);
    EXPECT_EQ(g.ActiveCellColorTo(), clNone);
    EXPECT_EQ(g.SelectionColor(), c.selection);
    EXPECT_EQ(g.SelectionTextColor(), c.selectionText);
    // Only glZOL and glXP clear the second selection colour; the plain looks keep the red set
    // above.
    EXPECT_EQ(g.SelectionColorTo(), c.look == glZOL || c.look == glXP ? clNone : clRed);
    EXPECT_EQ(g.SearchFooter()->Color(), c.footer);
    EXPECT_EQ(g.SearchFooter()->ColorTo(), c.footerTo);
    EXPECT_EQ(g.ControlLook()->FixedGradientFrom(), c.fixedFrom);
    EXPECT_EQ(g.ControlLook()->FixedGradientTo(), c.fixedTo);
    EXPECT_EQ(g.ControlLook()->FixedGradientMirrorFrom(), clNone);
    EXPECT_EQ(g.ControlLook()->FixedGradientHoverFrom(), c.hoverFrom);
    // Every look here resets the sorted-header colour, both line colours, the selection style, the
    // scroll type and the border, whatever was set before.
    EXPECT_EQ(g.SortSettings()->HeaderColor(), clNone);
    EXPECT_EQ(g.GridLineColor(), clSilver);
    EXPECT_EQ(g.GridFixedLineColor(), clGray);
    EXPECT_EQ(g.SelectionStyle(), ssDefault);
    EXPECT_EQ(g.ScrollType(), ssNormal);
    EXPECT_EQ(g.BorderStyle(), bsSingle);
    EXPECT_EQ(g.BorderColor(), TColor(0x00B99D7F));
    // The hover-to, hover-mirror and pressed gradient colours are checked only for these two
    // looks.
    if (c.look == glZOL || c.look == glXP) {
      EXPECT_EQ(g.ControlLook()->FixedGradientHoverTo(), TColor(0x00BEC6C8));
      EXPECT_EQ(g.ControlLook()->FixedGradientHoverMirrorFrom(), TColor(0x00BEC6C8));
      EXPECT_EQ(g.ControlLook()->FixedGradientHoverMirrorTo(), TColor(0x00ABBCBF));
      EXPECT_EQ(g.ControlLook()->FixedGradientDownFrom(), TColor(0x00868788));
      EXPECT_EQ(g.ControlLook()->FixedGradientDownTo(), TColor(0x00737C7E));
      EXPECT_EQ(g.ControlLook()->FixedGradientDownMirrorFrom(), TColor(0x00737C7E));
      EXPECT_EQ(g.ControlLook()->FixedGradientDownMirrorTo(), TColor(0x00627376));
    }
    // Every colour stays the user's to change afterwards.
    g.SetSelectionColor(clLime);
    EXPECT_EQ(g.SelectionColor(), clLime);
  }
}

// The three newest looks also set the component style and the selection style, and they overwrite
// a selection colour set beforehand.
TEST(AdvGridLooks, TheNewestLooksApplyTheirStyle) {
  struct TCase {
    TGridLook look;
    TZOLStyle style;
    TGridSelectionStyle selection;
    TColor zolFrom, selectionColor, fixedFrom;
  };
  // Only glOffice2007 gives the fixed cells' gradient a start colour; glVista and glWin7 leave it
  // clNone.
  const TCase cases[] = {{glVista, tsWindowsVista, ssVista, 0xFFFFFF, 0xEACAB6, clNone},
                         {glWin7, tsWindows7, ssWin7, 0xFDFCFA, 0xEACAB6, clNone},
                         {glOffice2007, tsOffice2007Luna, ssOffice2007, 0xFBF9F6, 0x5EC1F1, 0xFBF9F6}};
  for (const TCase& c : cases) {
    DEreDuzeroVaro g(nullptr);
    g.SetSelectionColor(clLime);
    g.SetLook(c.look);
    EXPECT_EQ(g.Look(), c.look);
    EXPECT_EQ(g.ComponentStyle(), c.style);
    EXPECT_EQ(g.SelectionStyle(), c.selection);
    EXPECT_EQ(g.ZOLGradientFrom(), c.zolFrom);
    EXPECT_EQ(g.SelectionColor(), c.selectionColor);
    EXPECT_EQ(g.ControlLook()->FixedGradientFrom(), c.fixedFrom);
    EXPECT_EQ(g.BorderColor(), TColor(0x00B99D7F));
  }
  // glCustom keeps everything; setting the same look again does nothing.
  DEreDuzeroVaro g(nullptr);
  g.ControlLook()->SetFixedGradientFrom(clRed);
  // Moving from the default look to glCustom leaves ControlLook's red, set just before, in place.
  g.SetLook(glCustom);
  EXPECT_EQ(g.ControlLook()->FixedGradientFrom(), clRed);
  g.SetGridLineColor(clBlue);
  // The grid is already glCustom, so the call changes nothing and the blue grid line stays.
  g.SetLook(glCustom);
  EXPECT_EQ(g.GridLineColor(), clBlue);
}

// Each style's row of the colour table, as the grid's properties hold it afterwards.
TEST(AdvGridLooks, StylesWriteTheirColourTables) {
  using G = DEreDuzeroVaro;
  // One row per style: the look it switches to, the header gradient, the active-cell, selection
  // and line colours, then the selection style, the fixed gradient start and the search footer.
  struct TCase {
    G::TAdvGridStyle style;
    TGridLook look;
    TColor from, to, mirrorFrom, mirrorTo, active, activeTo, selection, selectionTo, selectionText, line, fixedLine;
    TGridSelectionStyle selectionStyle;
    TColor fixedFrom, footer, footerTo;
  };
  // N is short for clNone; BtnFace is clBtnFace already resolved to RGB, the form in which some
  // styles store it.
  const TColor N = clNone, BtnFace = static_cast<TColor>(ColorToRGB(clBtnFace));
  const TCase cases[] = {
      {G::gsOffice2003Blue, glXP, 0xFCE1CB, 0xE0A57D, N, N, 0x94E6FB, 0x1595EE, 0x94E6FB, 0x1595EE, clBlack, 0xC0C0C0,
       0x808080, ssDefault, 0xFCE1CB, 0xFCE1CB, N},
      {G::gsOffice2003Olive, glXP, 0xCFF0EA, 0x8CC0B1, N, N, 0x94E6FB, 0x1595EE, 0x94E6FB, 0x1595EE, clBlack, 0xC0C0C0,
       0x808080, ssDefault, 0xCFF0EA, 0xCFF0EA, N},
      // The default look is already glXP: the selection stays as reset.
      {G::gsOffice2003Classic, glXP, 0xFFFFFF, 0xCCD4D8, N, N, 0xD8D5D4, 0xD8D5D4, clHighlight, N, clHighlightText, 0xC0C0C0,
       0x808080, ssDefault, N, 0xFFFFFF, N},
      {G::gsOffice2007Luna, glOffice2007, 0xFBF9F6, 0xE8DBD2, N, N, 0x9DD8F9, 0x5EC1F1, 0x5EC1F1, N, clBlack,
       0xF1EDEB, 0xD1BBA4, ssOffice2007, 0xFBF9F6, 0xFBF9F6, N},
      // The gradient colours are stored resolved (the search footer takes them so).
      {G::gsWindowsXP, glXP, BtnFace, BtnFace, N, N, clBtnFace, clBtnFace, clHighlight, N, clHighlightText, 0xC0C0C0,
       0x808080, ssDefault, N, BtnFace, N},
      {G::gsWindowsVista, glVista, 0xFFFFFF, 0xFFFFFF, 0xFAF8F7, 0xF4F2F1, 0xFDF8F1, 0xFCEFD5, 0xEACAB6, N, clBlack,
       0xECECF0, 0xD4D2D1, ssVista, N, 0xFFFFFF, 0xF4F2F1},
      {G::gsWindows7, glWin7, 0xFDFCFA, 0xFAF0E6, 0xF4E6DC, 0xF7E9DD, 0xFCEBDC, 0xFCDBC1, 0xEACAB6, N, clBlack,
       0xECECF0, 0xD4D2D1, ssWin7, N, 0xFDFCFA, 0xF7E9DD},
      {G::gsOffice2010Black, glOffice2007, 0x6A6A6A, 0x6A6A6A, 0x6A6A6A, 0x6A6A6A, 0x5BD5FF, 0x71EFFF, 0xFFDBB7, N,
       clBlack, 0xC0C0C0, 0x444444, ssDefault, N, 0x6A6A6A, 0x6A6A6A},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    // A fresh grid for each style, so no earlier style's values carry into the row being checked.
    DEreDuzeroVaro g(nullptr);
    g.SetStyle(c.style);
    EXPECT_EQ(g.Look(), c.look);
    EXPECT_EQ(g.ZOLGradientFrom(), c.from);
    EXPECT_EQ(g.ZOLGradientTo(), c.to);
    EXPECT_EQ(g.ZOLGradientMirrorFrom(), c.mirrorFrom);
    EXPECT_EQ(g.ZOLGradientMirrorTo(), c.mirrorTo);
    EXPECT_EQ(g.ActiveCellColor(), c.active);
    EXPECT_EQ(g.ActiveCellColorTo(), c.activeTo);
    EXPECT_EQ(g.SelectionColor(), c.selection);
    EXPECT_EQ(g.SelectionColorTo(), c.selectionTo);
    EXPECT_EQ(g.SelectionTextColor(), c.selectionText);
    EXPECT_EQ(g.GridLineColor(), c.line);
    EXPECT_EQ(g.GridFixedLineColor(), c.fixedLine);
    EXPECT_EQ(g.SelectionStyle(), c.selectionStyle);
    EXPECT_EQ(g.ControlLook()->FixedGradientFrom(), c.fixedFrom);
    EXPECT_EQ(g.SearchFooter()->Color(), c.footer);
    EXPECT_EQ(g.SearchFooter()->ColorTo(), c.footerTo);
  }
}

TEST(AdvGridLooks, StyleSpecials) {
  using G = DEreDuzeroVaro;
  // gsCustom only resets the selection and sorted-header colours and ControlLook.
  {
    // The grid starts in glZOL with its gradient, grid line, selection, sorted-header and hover
    // colours all changed.
    DEreDuzeroVaro g(nullptr);
    g.SetLook(glZOL);
    g.SetZOLGradientFrom(0x00123456);
    g.SetSelectionColor(clLime);
    g.SetSelectionColorTo(clRed);
    g.SortSettings()->SetHeaderColor(clYellow);
    g.ControlLook()->SetFixedGradientHoverFrom(clRed);
    g.SetGridLineColor(clBlue);
    g.SetStyle(G::gsCustom);
    EXPECT_EQ(g.Look(), glZOL);
    EXPECT_EQ(g.ZOLGradientFrom(), TColor(0x00123456));
    EXPECT_EQ(g.GridLineColor(), clBlue);
    EXPECT_EQ(g.SelectionColor(), clHighlight);
    EXPECT_EQ(g.SelectionColorTo(), clNone);
    EXPECT_EQ(g.SelectionTextColor(), clHighlightText);
    EXPECT_EQ(g.SortSettings()->HeaderColor(), clNone);
    // ControlLook's hover colour does not stay red: resetting ControlLook writes its own default
    // here.
    EXPECT_EQ(g.ControlLook()->FixedGradientHoverFrom(), TColor(0x808080));
  }
  // gsWhidbey leaves the look.
  {
    DEreDuzeroVaro g(nullptr);
    g.SetLook(glSoft);
    g.SetStyle(G::gsWhidbey);
    EXPECT_EQ(g.Look(), glSoft);
    // The gradient end is stored as the resolved clBtnFace, not as the system colour constant.
    EXPECT_EQ(g.ZOLGradientTo(), static_cast<TColor>(ColorToRGB(clBtnFace)));
    EXPECT_EQ(g.ActiveCellColor(), TColor(0x94E6FB));
  }
  // Obsidian on a grid not yet in the Office 2007 look keeps Luna's hover and pressed colours,
  // and takes the Office selection style only then.
  {
    DEreDuzeroVaro g(nullptr);
    g.SetStyle(G::gsOffice2007Obsidian);
    EXPECT_EQ(g.Look(), glOffice2007);
    EXPECT_EQ(g.ControlLook()->FixedGradientHoverFrom(), TColor(0xE4E2DF));
    EXPECT_EQ(g.ControlLook()->FixedGradientDownBorder(), TColor(0xE4C19D));
    EXPECT_EQ(g.ZOLGradientFrom(), TColor(0xF7F7F7));
    EXPECT_EQ(g.SelectionStyle(), ssOffice2007);
    // The second time, the grid is already in glOffice2007, so the selection style falls back to
    // ssDefault.
    g.SetStyle(G::gsOffice2007Obsidian);
    EXPECT_EQ(g.SelectionStyle(), ssDefault);
  }
  // Vista's and Windows 7's hover colours and sorted header; Office 2010's header grey.
  {
    DEreDuzeroVaro g(nullptr);
    g.SetStyle(G::gsWindowsVista);
    EXPECT_EQ(g.ZOLGradientHoverFrom(), TColor(0xFFF7E3));
    EXPECT_EQ(g.ZOLGradientHoverBorder(), TColor(0xE3C993));
    EXPECT_EQ(g.ControlLook()->FixedGradientHoverMirrorFrom(), TColor(0xFFEDBD));
    EXPECT_EQ(g.ControlLook()->FixedGradientDownBorder(), TColor(0xAE904F));
    EXPECT_EQ(g.SortSettings()->HeaderMirrorColorTo(), TColor(0xF6ECD8));
    // ControlLook's hover gradient, written after the grid's, passes on to the grid; the
    // border Windows 7 leaves to ControlLook stays the grid's own.
    g.SetStyle(G::gsWindows7);
    EXPECT_EQ(g.ZOLGradientHoverTo(), TColor(0xFAF2ED));
    EXPECT_EQ(g.ZOLGradientHoverBorder(), TColor(0xEEE8E3));
    EXPECT_EQ(g.ControlLook()->FixedGradientMirrorTo(), TColor(0xF7E9DD));
    EXPECT_EQ(g.ControlLook()->FixedGradientDownFrom(), TColor(0xF1E8DD));
    // Office 2010 Silver after Windows 7 replaces the hover gradient, the sorted-header colour and
    // ControlLook's colours.
    g.SetStyle(G::gsOffice2010Silver);
    EXPECT_EQ(g.ZOLGradientHoverFrom(), TColor(0x6BDFFF));
    EXPECT_EQ(g.SortSettings()->HeaderColor(), TColor(0xAAAAAA));
    EXPECT_EQ(g.ControlLook()->FixedGradientHoverBorder(), TColor(0x3ABFE8));
    EXPECT_EQ(g.ControlLook()->FixedGradientMirrorFrom(), TColor(0xE8E3DF));
  }
}

// SetTheme picks a colour scheme; each row lists the header gradient, active cell, search footer
// and fixed gradient start that the scheme writes.
TEST(AdvGridLooks, XPColourSchemes) {
  using G = DEreDuzeroVaro;
  struct TCase {
    G::TXPColorScheme scheme;
    TColor from, to, mirrorFrom, active, activeTo, footer, footerTo, fixedFrom;
  };
  const TColor N = clNone, BtnFace = static_cast<TColor>(ColorToRGB(clBtnFace));
  // vistaAero shares xpGray's footer colours, and xpNone alone leaves the fixed gradient start
  // clNone.
  const TCase cases[] = {
      {G::xpBlue, 0xFCE1CB, 0xE0A57D, N, 0x94E6FB, 0x1595EE, 0xFCE1CB, 0xE0A57D, 0xFCE1CB},
      {G::xpGreen, 0xCFF0EA, 0x8CC0B1, N, 0x94E6FB, 0x1595EE, 0xCFF0EA, 0x8CC0B1, 0xCFF0EA},
      {G::xpGray, 0xECE2E1, 0xB39698, N, 0x94E6FB, 0x1595EE, 0xECE2E1, 0xB39698, 0xECE2E1},
      {G::vistaAero, 0xFFFFFF, 0xFFFFFF, 0xFAF8F7, 0x94E6FB, 0x1595EE, 0xECE2E1, 0xB39698, 0xFFFFFF},
      {G::xpNone, 0xFFFFFF, BtnFace, N, 0xFFFFFF, 0xFFD9B3, 0xFFFFFF, 0xFFD9B3, N},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.scheme));
    DEreDuzeroVaro g(nullptr);
    g.SetTheme(c.scheme);
    EXPECT_EQ(g.ZOLGradientFrom(), c.from);
    EXPECT_EQ(g.ZOLGradientTo(), c.to);
    EXPECT_EQ(g.ZOLGradientMirrorFrom(), c.mirrorFrom);
    EXPECT_EQ(g.ActiveCellColor(), c.active);
    EXPECT_EQ(g.ActiveCellColorTo(), c.activeTo);
    EXPECT_EQ(g.SearchFooter()->Color(), c.footer);
    EXPECT_EQ(g.SearchFooter()->ColorTo(), c.footerTo);
    EXPECT_EQ(g.ControlLook()->FixedGradientFrom(), c.fixedFrom);
  }
}

// Renders the grid and samples single pixels: a fixed cell's face, its right edge, and a normal
// cell's right edge.
TEST(AdvGridLooks, TheLooksColoursShowOnScreen) {
  TLooksForm f;
  DEreDuzeroVaro* g = f.grid;
  g->SetLook(glStandard);
  ProcessPendingEvents();
  TRect fixed = g->CellRect(1, 0), cell = g->CellRect(2, 2);
  auto img = RenderControl(g);
  // Three pixels below the top of the fixed cell at column 1 of row 0, clear of its lines.
  EXPECT_EQ(PixelColor(*img, (fixed.Left + fixed.Right) / 2, fixed.Top + 3), ColorToRGB(clBtnFace));
  // The last pixel column of a cell is its grid line: clGray for fixed cells and clSilver for
  // normal ones.
  EXPECT_EQ(PixelColor(*img, fixed.Right - 1, (fixed.Top + fixed.Bottom) / 2), ColorToRGB(clGray));
  EXPECT_EQ(PixelColor(*img, cell.Right - 1, (cell.Top + cell.Bottom) / 2), ColorToRGB(clSilver));

  // Office 2007's selection is painted from its own warm colour table.
  g->SetOptions(g->Options() + goDrawFocusSelected);
  g->SetSelection(TGridRect{1, 1, 3, 3});
  g->SetLook(glOffice2007);
  img = RenderControl(g);
  TRect sel = g->CellRect(2, 2);
  TColor p = PixelColor(*img, (sel.Left + sel.Right) / 2, sel.Top + 4);
  // TColor keeps red in the low byte and blue in bits 16-23.
  int r = p & 0xFF, b = (p >> 16) & 0xFF;
  // Warm here means red above blue by more than 20 levels.
  EXPECT_GT(r - b, 20) << std::hex << p;
}

// All three URL options start false and store what they are given.
TEST(AdvGridLooks, URLSettingsStore) {
  DEreDuzeroVaro g(nullptr);
  EXPECT_FALSE(g.URLShow());
  EXPECT_FALSE(g.URLShowInText());
  EXPECT_FALSE(g.URLFull());
  g.SetURLShow(true);
  g.SetURLShowInText(true);
  g.SetURLFull(true);
  EXPECT_TRUE(g.URLShow() && g.URLShowInText() && g.URLFull());
}

TEST(AdvGridLooks, ComponentStyleMatchesTheStyleAndReachesTheEditors) {
  using G = DEreDuzeroVaro;
  TLooksForm f;
  DEreDuzeroVaro* g = f.grid;
  // A reference grid given the matching style directly; ApplyComponentStyle must leave the grid
  // with the same values.
  DEreDuzeroVaro plain(nullptr);
  plain.SetStyle(G::gsWindows7);
  // Only the editors that exist take the style; they are made on first use.
  auto* memo = g->MemoDropDown();
  ASSERT_NE(memo, nullptr);
  g->ApplyComponentStyle(tsWindows7);
  EXPECT_EQ(g->ComponentStyle(), tsWindows7);
  EXPECT_EQ(g->ZOLGradientFrom(), plain.ZOLGradientFrom());
  EXPECT_EQ(g->ActiveCellColor(), plain.ActiveCellColor());
  EXPECT_EQ(g->GridFixedLineColor(), plain.GridFixedLineColor());
  EXPECT_EQ(g->SelectionStyle(), plain.SelectionStyle());
  // The memo editor made above receives the style too.
  EXPECT_EQ(memo->GetComponentStyle(), tsWindows7);
  // SetStyle alone leaves the editors; plain looks give them the XP style.
  g->SetStyle(G::gsOffice2010Blue);
  EXPECT_EQ(memo->GetComponentStyle(), tsWindows7);
  g->SetLook(glSoft);
  EXPECT_EQ(memo->GetComponentStyle(), tsWindowsXP);
}

// ApplyColorTones turns the grid into a flat classic look with metro scroll bars and glyph check
// boxes, taking each colour from the tone sets.
TEST(AdvGridLooks, ColourTonesMakeTheMetroLook) {
  TLooksForm f;
  DEreDuzeroVaro* g = f.grid;
  auto* memo = g->MemoDropDown();
  TColorTones t;
  // In each tone the first colour is BrushColor: Background's fills the cells, Foreground's the
  // fixed cells and Selected's the selection. The third is that part's text colour, and
  // Background's second becomes the memo editor's border.
  t.Background = {0x00FAFAFA, 0x00C8C8C8, 0x00202020};
  t.Foreground = {0x00646464, 0x00505050, 0x00FFFFFF};
  t.Selected = {0x00D77800, 0x00B06000, 0x00FEFEFE};
  t.Hover = {0x00F0C8A0, 0x00E0B080, 0x00101010};
  g->ApplyColorTones(t);
  EXPECT_EQ(g->Look(), glClassic);
  EXPECT_TRUE(g->Flat());
  EXPECT_EQ(g->ScrollType(), ssMetro);
  EXPECT_EQ(g->BorderStyle(), bsNone);
  EXPECT_EQ(g->FixedColor(), TColor(0x00646464));
  EXPECT_EQ(g->FixedFont()->Color(), TColor(0x00FFFFFF));
  EXPECT_EQ(g->Color(), TColor(0x00FAFAFA));
  EXPECT_EQ(g->Font()->Color(), TColor(0x00202020));
  EXPECT_EQ(g->Font()->Name(), GetDefaultFontName());
  EXPECT_EQ(g->SelectionColor(), TColor(0x00D77800));
  EXPECT_EQ(g->SelectionTextColor(), TColor(0x00FEFEFE));
  EXPECT_EQ(g->SelectionColorTo(), clNone);
  // The grid line colour is not one of the tones.
  EXPECT_EQ(g->GridLineColor(), TColor(0x00E6E6E6));
  // From the fixed colour: each byte 0x64 = 100 drops by 20 % to 80 = 0x50.
  EXPECT_EQ(g->GridFixedLineColor(), TColor(0x00505050));  // each byte 20 % darker
  EXPECT_EQ(g->ControlLook()->ControlStyle(), csGlyph);
  EXPECT_FALSE(g->ControlLook()->CheckedGlyph()->Empty());
  EXPECT_FALSE(g->ControlLook()->RadioOnGlyph()->Empty());
  EXPECT_TRUE(g->ControlLook()->FlatButton());
  EXPECT_EQ(g->SearchFooter()->Color(), TColor(0x00646464));
  EXPECT_EQ(g->CellNode()->NodeType(), cnFlat);
  EXPECT_EQ(g->ColorTones().Selected.BrushColor, TColor(0x00D77800));
  EXPECT_EQ(memo->BorderColor(), TColor(0x00C8C8C8));
  // The metro glyphs differ: checked from unchecked, radio on from off.
  TBitmap* on = g->ControlLook()->CheckedGlyph();
  TBitmap* off = g->ControlLook()->UnCheckedGlyph();
  // Pixel (7, 7), inside the glyph, tells the two glyphs apart.
  EXPECT_NE(on->Canvas()->Pixels(7, 7), off->Canvas()->Pixels(7, 7));
}

// AdaptToOfficeTheme applies a style only when the installed theme differs from the one it last
// applied.
TEST(AdvGridLooks, OfficeThemeIsFollowedOncePerChange) {
  TempConfigFolder config;
  DEreDuzeroVaro g(nullptr);
  g.SetLook(glSoft);
  // Nothing to follow here: the look stays.
  EXPECT_EQ(DEreDuzeroVaro::InstalledOfficeTheme(), otUnknown);
  g.AdaptToOfficeTheme();
  EXPECT_EQ(g.Look(), glSoft);
  // An Office 2010 black theme: its style, once.
  auto writeTheme = [](int32_t Theme) {
    TRegistry reg;  // written when it closes
    ASSERT_TRUE(reg.OpenKey(u"Software\\Microsoft\\Office\\14.0\\Common", true));
    reg.WriteInteger(u"Theme", Theme);
  };
  // Theme 3 gives tsOffice2010Black here, and 1 gives tsOffice2010Blue below.
  writeTheme(3);
  g.AdaptToOfficeTheme();
  EXPECT_EQ(g.ComponentStyle(), tsOffice2010Black);
  EXPECT_EQ(g.ZOLGradientFrom(), TColor(0x6A6A6A));
  g.SetGridLineColor(clRed);
  g.AdaptToOfficeTheme();  // the same theme again: nothing applied
  EXPECT_EQ(g.GridLineColor(), clRed);
  writeTheme(1);
  g.AdaptToOfficeTheme();
  EXPECT_EQ(g.ComponentStyle(), tsOffice2010Blue);
}

// Each of the two messages is sent with AutoThemeAdapt off and then on; only with it on does the
// grid read the theme and change its style.
TEST(AdvGridLooks, ThemeChangeMessagesFollowTheOfficeThemeWithAutoThemeAdapt) {
  TempConfigFolder config;
  for (UINT msg : {WM_OFFICETHEMECHANGE, WM_THEMECHANGED}) {
    for (bool adapt : {false, true}) {
      SCOPED_TRACE(adapt ? "AutoThemeAdapt" : "without AutoThemeAdapt");
      TLooksForm f;
      DEreDuzeroVaro* g = f.grid;
      g->SetAutoThemeAdapt(adapt);
      g->SetLook(glSoft);
      {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(u"Software\\Microsoft\\Office\\14.0\\Common", true));
        // A different theme for each message, so the two results can be told apart.
        reg.WriteInteger(u"Theme", msg == WM_THEMECHANGED ? 1 : 3);
      }
      // SendMessage is synchronous, so the grid has handled the message by the time it returns.
      SendMessage(g->Handle(), msg, 0, 0);
      if (adapt) {
        EXPECT_EQ(g->ComponentStyle(), msg == WM_THEMECHANGED ? tsOffice2010Blue : tsOffice2010Black);
      } else {
        EXPECT_EQ(g->Look(), glSoft);
      }
      TRegistry reg;
      // Removes the key this pass wrote.
      reg.DeleteKey(u"Software\\Microsoft\\Office\\14.0");
    }
  }
}

// The looks with a border of their own frame the grid in BorderColor one pixel in, with the
// parent's colour outside it, after every paint; the others, a flat grid, a grid without a
// border and BorderColor clNone keep the class library's frame.
TEST(AdvGridLooks, TheLookBorderFramesTheGridAfterEveryPaint) {
  // setup runs after the look and border colour are set, so each case can undo one condition for
  // the frame.
  struct TCase {
    const char* what;
    TGridLook look;
    std::function<void(DEreDuzeroVaro*)> setup;
    bool framed;
  };
  // The border and parent colours differ, so a sampled pixel shows which of the two it is.
  const TColor border = 0x000000FF, parent = 0x00336699;
  const TCase cases[] = {
      {"Windows XP", glXP, [](DEreDuzeroVaro*) {}, true},
      {"Soft", glSoft, [](DEreDuzeroVaro*) {}, true},
      {"Office 2007", glOffice2007, [](DEreDuzeroVaro*) {}, true},
      {"Standard", glStandard, [](DEreDuzeroVaro*) {}, false},
      {"Classic", glClassic, [](DEreDuzeroVaro*) {}, false},
      {"flat", glXP, [](DEreDuzeroVaro* g) { g->SetFlat(true); }, false},
      {"no border", glXP, [](DEreDuzeroVaro* g) { g->SetBorderStyle(bsNone); }, false},
      {"no border colour", glXP, [](DEreDuzeroVaro* g) { g->SetBorderColor(clNone); }, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TLooksForm f;
    f.form.SetColor(parent);
    DEreDuzeroVaro* g = f.grid;
    g->SetLook(c.look);
    g->SetBorderColor(border);
    c.setup(g);
    g->Invalidate();
    ProcessPendingEvents();
    auto shown = ShownPixels(g);
    const int w = g->Width(), h = g->Height();
    // One pixel in from the middle of each side: the ring where the frame is drawn.
    const TPoint inner[] = {{1, h / 2}, {w - 2, h / 2}, {w / 2, 1}, {w / 2, h - 2}};
    for (TPoint p : inner) EXPECT_EQ(PixelColor(*shown, p.X, p.Y) == border, c.framed) << p.X << "," << p.Y;
    if (c.framed) {
      // The outermost ring, at the left middle and the bottom-right corner, shows the parent.
      EXPECT_EQ(PixelColor(*shown, 0, h / 2), parent);
      EXPECT_EQ(PixelColor(*shown, w - 1, h - 1), parent);
    }
  }

  // Without FitCellsInGrid a themed grid draws the outer ring itself.
  TLooksForm f;
  DEreDuzeroVaro* g = f.grid;
  g->SetLook(glXP);
  g->SetFitCellsInGrid(false);
  g->SetBorderColor(border);
  g->Invalidate();
  ProcessPendingEvents();
  auto shown = ShownPixels(g);
  // Pixel 0 holds the border only when the grid is themed; pixel 1 never holds it here.
  EXPECT_EQ(PixelColor(*shown, 0, g->Height() / 2) == border, g->IsThemed());
  EXPECT_NE(PixelColor(*shown, 1, g->Height() / 2), border);
}

// The header gradient's mirror colours resolve system colours when set and show at once.
TEST(AdvGridLooks, MirrorGradientColoursResolveAndRepaint) {
  TLooksForm f;
  DEreDuzeroVaro* g = f.grid;
  g->SetLook(glXP);
  // System colour constants are resolved to RGB when set.
  g->SetZOLGradientMirrorFrom(clBtnFace);
  g->SetZOLGradientMirrorTo(clHighlight);
  EXPECT_EQ(g->ZOLGradientMirrorFrom(), ColorToRGB(clBtnFace));
  EXPECT_EQ(g->ZOLGradientMirrorTo(), ColorToRGB(clHighlight));

  ProcessPendingEvents();
  const TRect fixed = g->CellRect(1, 0);
  // Two pixels above the fixed cell's bottom, in the mirror part of the header gradient.
  const int x = (fixed.Left + fixed.Right) / 2, y = fixed.Bottom - 2;
  g->SetZOLGradientMirrorFrom(0x000000FF);
  g->SetZOLGradientMirrorTo(0x000000FF);
  ProcessPendingEvents();
  // The pixel takes the new mirror colour without an explicit Invalidate, so setting the colours
  // repainted the grid.
  EXPECT_EQ(PixelColor(*ShownPixels(g), x, y), TColor(0x000000FF));
}

// A clear (clNone) look gradient colour stays clear, whether it is set on the grid or through
// the control look: the header then paints its plain gradient down to its bottom, not white.
TEST(AdvGridLooks, ClearGradientColoursStayClear) {
  TLooksForm f;
  DEreDuzeroVaro* g = f.grid;
  g->SetLook(glXP);
  using TSetter = void (DEreDuzeroVaro::*)(TColor);
  using TGetter = TColor (DEreDuzeroVaro::*)() const;
  const struct {
    const char* Name;
    TSetter Set;
    TGetter Get;
  } colours[] = {
      {"From", &DEreDuzeroVaro::SetZOLGradientFrom, &DEreDuzeroVaro::ZOLGradientFrom},
      {"To", &DEreDuzeroVaro::SetZOLGradientTo, &DEreDuzeroVaro::ZOLGradientTo},
      {"MirrorFrom", &DEreDuzeroVaro::SetZOLGradientMirrorFrom, &DEreDuzeroVaro::ZOLGradientMirrorFrom},
      {"MirrorTo", &DEreDuzeroVaro::SetZOLGradientMirrorTo, &DEreDuzeroVaro::ZOLGradientMirrorTo},
  };
  for (const auto& c : colours) {
    SCOPED_TRACE(c.Name);
    (g->*c.Set)(0x000000FF);
    (g->*c.Set)(clNone);
    EXPECT_EQ((g->*c.Get)(), clNone);
    (g->*c.Set)(clBtnFace);
    // Setting a system colour afterwards resolves it again.
    EXPECT_EQ((g->*c.Get)(), ColorToRGB(clBtnFace));
  }
  // A full gradient with a mirror part, set before the mirror colours are cleared through
  // ControlLook.
  g->SetZOLGradientFrom(0x000000FF);
  g->SetZOLGradientTo(0x00FF0000);
  g->SetZOLGradientMirrorFrom(0x0000FF00);
  g->SetZOLGradientMirrorTo(0x0000FF00);
  g->ControlLook()->SetFixedGradientMirrorFrom(clNone);
  g->ControlLook()->SetFixedGradientMirrorTo(clNone);
  // Clearing the colours on ControlLook clears the grid's mirror colours too.
  EXPECT_EQ(g->ZOLGradientMirrorFrom(), clNone);
  EXPECT_EQ(g->ZOLGradientMirrorTo(), clNone);
  ProcessPendingEvents();
  const TRect fixed = g->CellRect(1, 0);
  // Three pixels above the fixed cell's bottom, where the mirror part would paint.
  const TColor low = PixelColor(*ShownPixels(g), (fixed.Left + fixed.Right) / 2, fixed.Bottom - 3);
  // The red-to-blue gradient ends blue at the bottom; a white lower half would be the fault.
  EXPECT_NE(low, TColor(0x00FFFFFF));
  EXPECT_GT((low >> 16) & 0xFF, low & 0xFF) << std::hex << low;
}
