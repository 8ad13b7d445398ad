// A window for the end-to-end tests of editing that moves from one editor to the next: two
// grids whose neighbouring columns edit with the same editor kind (levels with the spin editor,
// dates with the date picker). Enter stores and opens the next cell's editor: to the right in
// the left grid, downwards in the right grid.
#include "controls/ControlModules.h"
#include "grid/AdvGrid.h"
#include "grid/AdvGridModule.h"
#include "grid/edit/AdvGridEditors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"

namespace {

constexpr int CellWidth = 90, CellHeight = 24, GridWidth = 5 * CellWidth, GridHeight = 5 * CellHeight;

DEreDuzeroVaro* MakeGrid(TForm* Form, int Left, TAdvanceDirection Direction) {
  auto* grid = new DEreDuzeroVaro(Form);
  grid->SetParent(Form);
  grid->SetBorderStyle(bsNone);
  grid->SetBounds(Left, 0, GridWidth, GridHeight);
  grid->SetColCount(5);
  grid->SetRowCount(5);
  grid->SetDefaultColWidth(CellWidth);
  grid->SetDefaultRowHeight(CellHeight);
  grid->SetOptions(grid->Options() + goEditing);
  grid->Navigation()->SetAdvanceOnEnter(true);
  grid->Navigation()->SetAdvanceDirection(Direction);
  grid->Navigation()->SetAllowClipboardShortCuts(true);
  grid->SpinEdit()->SetMinValue(-140);
  grid->SpinEdit()->SetMaxValue(0);
  // Columns 1 and 2: levels; 3 and 4: dates.
  grid->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == 1 || ACol == 2) AEditor = edSpinEdit;
    else if (ACol == 3 || ACol == 4) AEditor = edDateEdit;
  };
  for (int r = 1; r < 5; ++r) {
    grid->SetCells(0, r, IntToStr(r));
    grid->SetCells(1, r, IntToStr(-60 - r));
    grid->SetCells(2, r, IntToStr(-80 - r));
    grid->SetCells(3, r, DateToStr(EncodeDate(2026, 1, r)));
    grid->SetCells(4, r, DateToStr(EncodeDate(2026, 2, r)));
  }
  return grid;
}

}  // namespace

int main() {
  InitializeControlModules();
  Application->Initialize();
  InitGridModule();
  Application->SetTitle(u"Neighbour editors");
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(u"Neighbour editors");
  form->SetBounds(0, 0, 2 * GridWidth + 10, GridHeight);
  MakeGrid(form, 0, adLeftRight);
  MakeGrid(form, GridWidth + 10, adTopBottom);
  form->Show();
  Application->Run();
  FreeApplication();
  FinalizeGridModule();
  FinalizeControlModules();
  return 0;
}
