// The demo's menu for the grid's find area: the next mode cell found and made current, all
// "Toggle" texts highlighted or their highlights removed, "Momentary" replaced by "Push", and
// the search panel at the grid's bottom edge shown (Ctrl+F), hidden by its close button.
#include "grid/demo/GridDemo.h"

#include "grid/find/AdvGridSearchPanel.h"

namespace {

// Shows the search panel with its captions and hints, or goes back to it, the caret in its
// edit. Alt with a caption's marked letter runs its button (letters no menu of the bar marks).
// The item's Ctrl+F reaches the menu before the grid, whose own Ctrl+F only goes to a panel
// already shown; so the key never hides the panel: its close button does.
void ShowSearchPanel(DEreDuzeroVaro* Grid) {
  TSearchFooter* sf = Grid->SearchFooter();
  if (!sf->Visible()) {
    sf->SetFindNextCaption(u"Find &next");
    sf->SetFindPrevCaption(u"Find pre&vious");
    sf->SetHighLightCaption(u"&Highlight");
    sf->SetMatchCaseCaption(u"Match case");
    sf->SetHintClose(u"Close");
    sf->SetHintFindNext(u"Find next occurrence");
    sf->SetHintFindPrev(u"Find previous occurrence");
    sf->SetHintHighlight(u"Highlight occurrences");
    sf->SetVisible(true);
  }
  if (TSearchPanel* panel = Grid->SearchPanel(); panel && panel->Edit()->CanFocus()) panel->Edit()->SetFocus();
}

}  // namespace

void AddGridDemoFind(TGridDemoForm& Form) {
  using TFP = DEreDuzeroVaro::TFindParameters;
  TMenuItem* menu = Form.DemoMenu(u"F&ind");
  Form.AddDemoItem(menu, u"Find \"toggle\"", [&Form] { Form.Grid()->FindFirst(u"toggle", {TFP::fnAutoGoto}); });
  Form.AddDemoItem(menu, u"Find next", [&Form] { Form.Grid()->FindNext(); });
  Form.AddDemoItem(menu, u"Highlight \"Toggle\"", [&Form] { Form.Grid()->HilightInGrid(false, true, u"Toggle"); });
  Form.AddDemoItem(menu, u"Remove highlights", [&Form] { Form.Grid()->UnHilightInGrid(false); });
  Form.AddDemoItem(menu, u"Replace \"Momentary\" by \"Push\"",
                   [&Form] { Form.Grid()->Replace(u"Momentary", u"Push", {}); });
  Form.AddDemoItem(menu, u"&Search panel", [&Form] { ShowSearchPanel(Form.Grid()); })->SetShortCut(ShortCut('F', {ssCtrl}));
}
