// DEreDuzeroVaro: the search panel's side of the grid: the SearchFooter settings carried over
// to the panel, the client area above it, and the find handlers bound to its events.
#include <algorithm>

#include "grid/AdvGrid.h"
#include "grid/find/AdvGridFindState_p.h"
#include "grid/find/AdvGridSearchPanel.h"

namespace {

// The panel's height while shown; a hidden panel is set to 0 so it takes no room from the grid.
constexpr int kPanelHeight = 32;
// The height of each shown search button; a hidden one gets 0.
constexpr int kButtonHeight = 23;
constexpr int kMatchCaseHeight = 18;
// SearchPanelColumn when the panel keeps to no column.
constexpr TDisplCol kAllPanelCols{-1};

}  // namespace

// ===========================================================================
// Client area

TRect DEreDuzeroVaro::ClientRect() const {
  // Clamped at Top: with Top 0, Bottom 20 and a 32-pixel panel, the rectangle ends at 0 rather
  // than at -12.
  TRect r = TBaseGrid::ClientRect();
  if (FSearchPanel && FSearchPanel->Visible()) r.Bottom = std::max(r.Top, r.Bottom - FSearchPanel->Height());
  return r;
}

void DEreDuzeroVaro::AdjustClientRect(TRect& Rect) {
  TBaseGrid::AdjustClientRect(Rect);
  // Ends at the grid's unshrunk bottom, so a bottom-aligned child such as the panel is placed
  // against the full area and not above its own height.
  if (FSearchPanel && FSearchPanel->Visible()) Rect.Bottom = TBaseGrid::ClientRect().Bottom;
}

bool DEreDuzeroVaro::LastRowClearOfSearchFooter() {
  if (!FSearchFooter->Visible() || !FSearchPanel) return false;
  // The last row is scrolled off: TopRow 10, 8 visible rows and 20 rows give 18 < 19, so false.
  if (TopRow() + VisibleRowCount() < RowCount() - 1) return false;
  // Two pixels of overlap with the panel's top edge still count as clear.
  return CellRect(0, RowCount() - 1).Bottom < TBaseGrid::ClientRect().Bottom - FSearchPanel->Height() + 2;
}

void DEreDuzeroVaro::ScrollClearOfSearchFooter() {
  if (!FSearchFooter->Visible() || !FSearchPanel || RowCount() == 0) return;
  const int limit = TBaseGrid::ClientRect().Bottom - FSearchPanel->Height() + 2;
  // When the area is no taller than one default row plus the panel, no scroll position can clear
  // the last row.
  if (TBaseGrid::ClientRect().Height() <= DefaultRowHeight() + FSearchPanel->Height()) return;
  // Moves down one row at a time until the last row's bottom is within the limit.
  while (Row() < RowCount() && TopRow() < RowCount() - 1) {
    const TRect last = CellRect(0, RowCount() - 1);
    if (last.Bottom <= limit) break;
    const int top = TopRow();
    SetTopRow(top + 1);
    // SetTopRow clamps at the end of the scroll range, so an unchanged TopRow means further steps
    // would loop forever.
    if (TopRow() == top) break;  // the grid scrolls no further
  }
}

// ===========================================================================
// Settings

void DEreDuzeroVaro::UpdateSearchPanel(TObject* /*Sender*/) {
  // Settings changed while loading or destroying are not carried over.
  if (IsLoading() || IsDestroying()) return;
  TSearchFooter* sf = FSearchFooter.get();
  if (!FSearchPanel) {
    // Made the first time it is to show.
    if (!sf->Visible()) return;
    FSearchPanel = new TSearchPanel(this);
    // Starts hidden and zero-high so it takes no room until the settings below size it.
    FSearchPanel->SetVisible(false);
    FSearchPanel->SetHeight(0);
    FSearchPanel->SetParent(this);
    FSearchPanel->SetAlign(alBottom);
    FSearchPanel->OnEditChange = [this](TObject* s) { SearchEditChange(s); };
    FSearchPanel->OnForwardClick = [this](TObject* s) { SearchForwardClick(s); };
    FSearchPanel->OnBackwardClick = [this](TObject* s) { SearchBackwardClick(s); };
    FSearchPanel->OnExitClick = [this](TObject* s) { SearchExitClick(s); };
    FSearchPanel->OnHighlightClick = [this](TObject* s) { SearchHighlightClick(s); };
  }
  TSearchPanel* p = FSearchPanel;
  // Kept so a change of visibility can be detected once the settings are applied.
  const bool wasShown = p->Visible();

  // Grid highlights come off when the panel is being hidden with its toggle down, or whenever
  // AlwaysHighLight is set.
  if ((p->FHiliteButton->Down() && p->Visible() && !sf->Visible()) || sf->AlwaysHighLight()) UnHilightInGrid(false);

  p->SetColor(sf->Color());
  p->SetColorTo(sf->ColorTo());
  p->SetVisible(sf->Visible());

  // The panel's copies are what Layout uses when it lays the bar out again; the captions below
  // take effect at once.
  p->FFindNextCaption = sf->FindNextCaption();
  p->FFindPrevCaption = sf->FindPrevCaption();
  p->FMatchCaseCaption = sf->MatchCaseCaption();
  p->FHighLightCaption = sf->HighLightCaption();
  p->FForwardButton->SetCaption(sf->FindNextCaption());
  p->FBackwardButton->SetCaption(sf->FindPrevCaption());
  p->FMatchCase->SetCaption(sf->MatchCaseCaption());
  p->FHiliteButton->SetCaption(sf->HighLightCaption());

  p->FHintFindNext = sf->HintFindNext();
  p->FHintFindPrev = sf->HintFindPrev();
  p->FHintClose = sf->HintClose();
  p->FHintHighlight = sf->HintHighlight();

  p->Font()->Assign(sf->Font());

  TAdvGridButton* const look[] = {p->FForwardButton, p->FBackwardButton, p->FHiliteButton};
  const TCellControlStyle style = FControlLook->ControlStyle();
  // The checks run in order, so AutoThemeAdapt wins: csClassic with AutoThemeAdapt ends flat.
  for (TAdvGridButton* b : look) {
    if (style == csFlat) b->SetFlat(true);
    if ((style == csWinXP || style == csTheme) && !AutoThemeAdapt()) {
      b->SetAutoXPStyle(true);
      b->SetFlat(false);
    }
    if (style == csClassic) {
      b->SetAutoXPStyle(false);
      b->SetFlat(false);
    }
    if (AutoThemeAdapt()) {
      b->SetAutoThemeAdapt(true);
      b->SetFlat(true);
    }
  }

  p->FHiliteButton->SetVisible(sf->ShowHighLight());
  p->FExitButton->SetVisible(sf->ShowClose());
  p->FMatchCase->SetVisible(sf->ShowMatchCase());
  p->FMatchCase->SetTransparent(true);
  p->FBackwardButton->SetVisible(sf->ShowFindPrev());
  p->FForwardButton->SetVisible(sf->ShowFindNext());

  p->ApplyHints();

  // The box goes after the highlight button (330 + 90 + 5) or, with that button hidden, in its
  // place, as Layout does.
  p->FMatchCase->SetLeft(p->FHiliteButton->Visible() ? 425 : 330);
  p->FitMatchCase();
  for (TAdvGridButton* b : look) b->SetHeight(b->Visible() ? kButtonHeight : 0);
  p->FMatchCase->SetHeight(p->FMatchCase->Visible() ? kMatchCaseHeight : 0);
  p->SetHeight(sf->Visible() ? kPanelHeight : 0);

  // The client area changed with the panel: the scroll range follows.
  if (wasShown != p->Visible()) {
    ScrollBarsRestyled();
    SetTopRow(TopRow());
  }
  if (sf->Visible()) ScrollClearOfSearchFooter();
}

// ===========================================================================
// Searching

TDisplCol DEreDuzeroVaro::SearchPanelColumn() {
  const TDisplCol c(FSearchFooter->SearchColumn());  // SearchColumn is a display column
  // Out of range means the whole grid: with 5 columns, a SearchColumn of 7 gives kAllPanelCols.
  return c >= TDisplCol(0) && c < TDisplCol(ColCount()) ? c : kAllPanelCols;
}

bool DEreDuzeroVaro::SearchPanelHighlights() {
  // AlwaysHighLight highlights even before a panel exists.
  return (FSearchPanel && FSearchPanel->FHiliteButton->Down()) || FSearchFooter->AlwaysHighLight();
}

// The panel's column is a display column (as its searches take it); the highlight is put on
// the real column it shows and stays with that column, so that the highlight taken off is the
// one put on wherever a move, swap or insertion took its column meanwhile.
void DEreDuzeroVaro::SearchPanelHighlight(const String& Text) {
  const bool matchCase = FSearchPanel->FMatchCase->Checked();
  const TDisplCol col = SearchPanelColumn();
  if (col == kAllPanelCols) {
    HilightInGrid(false, matchCase, Text);
    return;
  }
  const TRealCol real = RealColIndex(col);
  HilightInCol(false, matchCase, real.Value(), Text);
  // The real column is remembered so that SearchPanelUnHighlight removes this very highlight.
  FindState().PanelHilightCol = real;
}

void DEreDuzeroVaro::SearchPanelUnHighlight() {
  if (SearchPanelColumn() == kAllPanelCols) {
    UnHilightInGrid(false);
    return;
  }
  // A column highlight whose column was removed went with it.
  TFindState& fs = FindState();
  // The recorded column may be empty if no column highlight was put on.
  if (fs.PanelHilightCol) UnHilightInCol(false, fs.PanelHilightCol->Value());
  fs.PanelHilightCol.reset();
}

DEreDuzeroVaro::TFindParams DEreDuzeroVaro::SearchPanelParams() {
  TSearchFooter* sf = FSearchFooter.get();
  // fnAutoGoto is always part of the panel's searches.
  TFindParams params{fnAutoGoto};
  // The highlight is only painted: the panel searches the same texts with it on or off.
  if (FSearchPanel->FMatchCase->Checked()) params.Include(fnMatchCase);
  if (sf->SearchActiveColumnOnly()) params.Include(fnFindInCurrentCol);
  if (sf->SearchMatchStart()) params.Include(fnMatchStart);
  // The panel searches no hidden column: its preset column is a display one, as the walk's.
  if (const TDisplCol col = SearchPanelColumn(); col != kAllPanelCols) {
    // The preset column is what fnFindInPresetCol searches.
    SetFindCol(col.Value());
    params.Include(fnFindInPresetCol);
  }
  return params;
}

void DEreDuzeroVaro::SearchEditChange(TObject* /*Sender*/) {
  if (!FSearchPanel) return;
  TSearchFooter* sf = FSearchFooter.get();
  const String text = FSearchPanel->FEdit->Text();
  bool defaultSearch = true;
  // The handler can clear defaultSearch to do its own searching instead.
  if (OnSearchEditChange) OnSearchEditChange(this, text, defaultSearch);
  // Without AutoSearch, typing only fires the event; searching waits for the buttons or Enter.
  if (!defaultSearch || !sf->AutoSearch()) return;

  TFindParams params = SearchPanelParams();
  // Only searches started by typing take these three settings; SearchStep does not add them.
  if (sf->SearchFixedCells()) params.Include(fnIncludeFixed);
  if (sf->SearchHiddenRows()) params.Include(fnIncludeHiddenRows);
  if (sf->SearchDirection() == sdLeftRight) params.Include(fnDirectionLeftRight);

  const bool highlights = SearchPanelHighlights();
  if (text.empty()) {
    FSearchPanel->Feedback(TSearchPanel::fbEmpty);
    if (highlights) SearchPanelUnHighlight();
    return;
  }
  // The old highlight comes off first so that the highlight follows the new text.
  if (highlights) SearchPanelUnHighlight();
  TPoint& hit = FindState().Cell;
  // Searches from the start, and the hit is stored in the find state where SearchStep continues
  // from it.
  hit = Find(TPoint(-1, -1), text, params);
  // Reported even without a hit, with -1 coordinates.
  SearchFooterAction(text, hit.X, hit.Y, saFindFirst);
  if (hit.X == -1) {
    FSearchPanel->Feedback(TSearchPanel::fbNotFound);
    return;
  }
  FSearchPanel->Feedback(TSearchPanel::fbFound);
  ScrollInView(Col(), Row());
  if (highlights) SearchPanelHighlight(text);
}

void DEreDuzeroVaro::SearchStep(bool Forward) {
  if (!FSearchPanel) return;
  TSearchFooter* sf = FSearchFooter.get();
  const String text = FSearchPanel->FEdit->Text();
  TPoint& hit = FindState().Cell;
  // With AutoSearch the start point is already set by SearchEditChange; otherwise a changed text
  // restarts from the beginning.
  if (!sf->AutoSearch()) {
    if (sf->LastSearch() != text) hit = TPoint(-1, -1);
    sf->SetLastSearch(text);
  }
  TFindParams params = SearchPanelParams();
  if (Forward) {
    if (sf->SearchDirection() == sdLeftRight) params.Include(fnDirectionLeftRight);
  } else {
    // Backward ignores the direction setting.
    params.Include(fnBackward);
  }
  hit = Find(hit, text, params);
  const bool found = hit.X != -1;
  // Forward scrolls before the bottom adjustment below, backward after it.
  if (Forward && found) ScrollInView(Col(), Row());
  // Keeps the hit clear of the bottom.
  const int f = FloatingFooter()->Visible() ? 1 : 0;
  // f counts the floating footer row. With TopRow 10, 10 visible rows and f = 1, a current row of
  // 18 passes 17 < 18, and the grid scrolls by 2 if it has more rows than fit.
  if (TopRow() + VisibleRowCount() - f - 2 < Row() && VisibleRowCount() + FixedRows() + f < RowCount())
    SetTopRow(TopRow() + 2);
  if (!Forward && found) ScrollInView(Col(), Row());
  SearchFooterAction(text, hit.X, hit.Y, Forward ? saFindNext : saFindPrevious);
  // No Feedback is given here, so the edit keeps the colour from the last typed search.
  FSearchPanel->Invalidate();
}

void DEreDuzeroVaro::SearchForwardClick(TObject* /*Sender*/) { SearchStep(true); }

void DEreDuzeroVaro::SearchBackwardClick(TObject* /*Sender*/) { SearchStep(false); }

void DEreDuzeroVaro::SearchExitClick(TObject* /*Sender*/) {
  // The handler runs while the footer is still visible.
  if (OnSearchFooterClose) OnSearchFooterClose(this);
  FSearchFooter->SetVisible(false);
}

void DEreDuzeroVaro::SearchHighlightClick(TObject* /*Sender*/) {
  if (!FSearchPanel) return;
  // Runs after the click, so Down is already the toggle's new state.
  if (FSearchPanel->FHiliteButton->Down()) SearchPanelHighlight(FSearchPanel->FEdit->Text());
  else SearchPanelUnHighlight();
}
