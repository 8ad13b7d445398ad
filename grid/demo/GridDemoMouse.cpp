// The demo's menu for the grid's mouse area: how a press selects, whether headers move their
// columns and rows, the headers' drop-down menus, and zooming.
#include "grid/demo/GridDemo.h"

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Menus.h"

namespace {

// The selection modes offered; each item is one of a radio group of the menu.
enum TDemoSelect { dsCells, dsRows, dsDisjunctRows, dsDisjunctCells, dsHeaders };

void ApplySelect(DEreDuzeroVaro* G, TDemoSelect Mode) {
  TGridOptions o = G->Options();
  o.Exclude(goRowSelect);
  o.Include(goRangeSelect);
  TMouseActions* m = G->MouseActions();
  m->SetDisjunctRowSelect(false);
  m->SetDisjunctCellSelect(false);
  m->SetRowSelect(false);
  m->SetColSelect(false);
  m->SetAllSelect(false);
  switch (Mode) {
    case dsRows: o.Include(goRowSelect); break;
    case dsDisjunctRows:
      o.Include(goRowSelect);
      m->SetDisjunctRowSelect(true);
      break;
    case dsDisjunctCells: m->SetDisjunctCellSelect(true); break;
    case dsHeaders:
      m->SetRowSelect(true);
      m->SetColSelect(true);
      m->SetAllSelect(true);
      break;
    default: break;
  }
  G->SetOptions(o);
  G->Invalidate();
}

// An item that turns one of the grid's options on and off, checked while it is on.
void AddOptionItem(TGridDemoForm& Form, TMenuItem* Menu, const String& Caption, TGridOption Option) {
  TMenuItem* item = Form.AddDemoItem(Menu, Caption, nullptr);
  item->OnClick = [&Form, item, Option](TObject*) {
    TGridOptions o = Form.Grid()->Options();
    if (o.Contains(Option)) o.Exclude(Option);
    else o.Include(Option);
    Form.Grid()->SetOptions(o);
    item->SetChecked(o.Contains(Option));
  };
  item->SetChecked(Form.Grid()->Options().Contains(Option));
}

}  // namespace

void AddGridDemoMouse(TGridDemoForm& Form) {
  TMenuItem* menu = Form.DemoMenu(u"&Mouse");
  struct TChoice {
    const char16_t* Caption;
    TDemoSelect Mode;
  };
  static const TChoice choices[] = {{u"Select cells", dsCells},
                                    {u"Select rows", dsRows},
                                    {u"Select rows with Ctrl (disjunct)", dsDisjunctRows},
                                    {u"Select cells with Ctrl (disjunct)", dsDisjunctCells},
                                    {u"Headers select rows, columns, all", dsHeaders}};
  auto shared = std::make_shared<std::vector<TMenuItem*>>();
  for (const TChoice& c : choices) {
    const TDemoSelect mode = c.Mode;
    TMenuItem* item = Form.AddDemoItem(menu, c.Caption, [&Form, mode, shared] {
      ApplySelect(Form.Grid(), mode);
      for (size_t i = 0; i < shared->size(); ++i) (*shared)[i]->SetChecked(static_cast<int>(i) == mode);
    });
    shared->push_back(item);
  }
  (*shared)[dsCells]->SetChecked(true);

  // Columns size by their header's border and move by their header from the start; a click on
  // a header sorts the rows by its column, a second click the other way.
  Form.Grid()->SetOptions(Form.Grid()->Options() + TGridOptions{goColSizing, goColMoving});
  Form.Grid()->SortSettings()->SetShow(true);

  AddOptionItem(Form, menu, u"Move columns by their header", goColMoving);
  AddOptionItem(Form, menu, u"Move rows by their header", goRowMoving);
  AddOptionItem(Form, menu, u"Size columns by their header border", goColSizing);

  // The headers' drop-down buttons and their menu (the menu's Tag names the column pressed).
  TMenuItem* dropDowns = Form.AddDemoItem(menu, u"&Header drop-down menus", nullptr);
  dropDowns->OnClick = [&Form, dropDowns](TObject*) {
    DEreDuzeroVaro* g = Form.Grid();
    if (g->FixedDropDownMenu() == nullptr) {
      auto* popup = new TPopupMenu(&Form);
      auto add = [popup](const String& Caption, std::function<void(int Col)> Action) {
        auto* item = new TMenuItem(popup);
        item->SetCaption(Caption);
        item->OnClick = [popup, Action](TObject*) { Action(static_cast<int>(popup->Tag())); };
        popup->Items()->Add(item);
      };
      add(u"Sort ascending", [&Form, g](int Col) {
        g->Sort(g->DisplToRealCol(Col), sdAscending);
        Form.MergeNoteRows();
      });
      add(u"Sort descending", [&Form, g](int Col) {
        g->Sort(g->DisplToRealCol(Col), sdDescending);
        Form.MergeNoteRows();
      });
      add(u"Hide column", [g](int Col) { g->HideColumn(g->DisplToRealCol(Col)); });
      add(u"Show all columns", [g](int) { g->UnHideColumnsAll(); });
      g->SetFixedDropDownMenu(popup);
    }
    const bool on = !g->ControlLook()->FixedDropDownButton();
    g->ControlLook()->SetFixedDropDownButton(on);
    if (on) g->SetHoverFixedCells(hfFixedRows);
    dropDowns->SetChecked(on);
    g->Invalidate();
  };

  // A filter button on every header: its list offers the column's values, a pick shows only
  // the rows holding it, "(All)" shows every row again.
  // The two headers whose texts fill their columns get room for the button beside them (the
  // widths they had come back when the buttons go).
  // The view scrolled to reach the wider columns goes back to where it stood, so that no strip
  // is left empty right of the narrower columns.
  TMenuItem* filters = Form.AddDemoItem(menu, u"&Filter lists on the headers", nullptr);
  auto leftCol = std::make_shared<int>(-1);
  filters->OnClick = [&Form, filters, leftCol](TObject*) {
    DEreDuzeroVaro* g = Form.Grid();
    const bool on = !g->FilterDropDownAuto();
    if (on) *leftCol = g->LeftCol();
    if (!on) g->SetFilterActive(false);
    g->SetFilterDropDownAuto(on);
    static const struct {
      const char16_t* Header;
      int Width, Narrow;
    } room[] = {{u"Frequency MHz", 120, 100}, {u"Level dBm", 90, 64}};
    for (const auto& r : room)
      for (int c = 0; c < g->ColCount(); ++c)
        if (g->Cells(c, 0) == r.Header && g->ColWidths(c) == (on ? r.Narrow : r.Width))
          g->SetColWidths(c, on ? r.Width : r.Narrow);
    if (!on && *leftCol >= g->FixedCols() && *leftCol < g->LeftCol()) g->SetLeftCol(*leftCol);
    filters->SetChecked(on);
    g->Invalidate();
  };

  Form.AddDemoItem(menu, u"Zoom in (Ctrl+wheel down)", [&Form] {
    Form.Grid()->Zoom(1);
    Form.Grid()->Invalidate();
  });
  Form.AddDemoItem(menu, u"Zoom out (Ctrl+wheel up)", [&Form] {
    Form.Grid()->Zoom(-1);
    Form.Grid()->Invalidate();
  });
  Form.AddDemoItem(menu, u"Zoom back to normal", [&Form] {
    Form.Grid()->Zoom(-Form.Grid()->ZoomFactor());
    Form.Grid()->Invalidate();
  });
}
