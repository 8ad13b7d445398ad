// The string grid's hooks: the grid's own decision first, then the event.
#include <gtest/gtest.h>

#include "controls/VevAzez.h"
#include "grid/AdvGrid.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/rtl/SysUtils.h"
#include "testing/TestSupport.h"

// With no events set, a combo needs both DropDownAlwaysVisible and a combo-list default editor,
// and a spin edit needs both SpinButtonsAlwaysVisible and a spin-edit default editor.
TEST(AdvGridHooks, EditorQuestionsWithoutEventsFollowTheControlLook) {
  DEreDuzeroVaro g(nullptr);
  EXPECT_FALSE(g.HasNoEditor(1, 1));
  EXPECT_FALSE(g.HasComboBox(1, 1));
  EXPECT_FALSE(g.HasSpinEdit(1, 1));
  g.ControlLook()->SetDropDownAlwaysVisible(true);
  // The look flag alone is not enough while the default editor is not a combo kind.
  EXPECT_FALSE(g.HasComboBox(1, 1));
  g.SetDefaultEditor(edComboList);
  EXPECT_TRUE(g.HasComboBox(1, 1));
  g.ControlLook()->SetSpinButtonsAlwaysVisible(true);
  g.SetDefaultEditor(edFloatSpinEdit);
  EXPECT_TRUE(g.HasSpinEdit(1, 1));
  EXPECT_FALSE(g.HasSpinEdit(0, 1));  // never in a fixed column
  // The editor event decides the kind, also for HasNoEditor.
  g.OnGetEditorType = [](TObject*, int ACol, int, TEditorType& E) {
    if (ACol == 2) E = edNone;
  };
  EXPECT_TRUE(g.HasNoEditor(2, 1));
  EXPECT_FALSE(g.HasNoEditor(3, 1));
  // OnHasComboBox overrides both the look and the editor kind: only row 5 answers true.
  g.OnHasComboBox = [](TObject*, int, int ARow, bool& Has) { Has = ARow == 5; };
  EXPECT_TRUE(g.HasComboBox(1, 5));
  EXPECT_FALSE(g.HasComboBox(1, 4));
}

TEST(AdvGridHooks, FixedCellsIncludeTheKeptFixedRowWhenNoDataRowIsLeft) {
  DEreDuzeroVaro g(nullptr);
  g.SetFixedRowAlways(true);
  g.SetFixedRows(1);
  bool fixed = false;
  // With one fixed row, data row 1 is not fixed.
  g.IsFixedCell(2, 1, fixed);
  EXPECT_FALSE(fixed);
  // Once the grid has a single row, FixedRowAlways keeps row 0 fixed, and every column of it reads
  // fixed.
  g.SetRowCount(1);
  for (int c = 0; c < g.ColCount(); ++c) {
    fixed = false;
    g.IsFixedCell(c, 0, fixed);
    EXPECT_TRUE(fixed) << c;
  }
  // The event is asked only while the cell is not fixed already.
  int asked = 0;
  // This handler would count its calls and set F, but cell (0,0) is already fixed, so asked must
  // stay 0.
  g.OnIsFixedCell = [&](TObject*, int, int, bool& F) {
    ++asked;
    F = true;
  };
  fixed = false;
  g.IsFixedCell(0, 0, fixed);
  EXPECT_EQ(asked, 0);
}

TEST(AdvGridHooks, FixedRowAlwaysAppliesTheRequestedFixedRowsOnceThereIsRoom) {
  DEreDuzeroVaro g(nullptr);
  g.SetFixedRowAlways(true);
  g.SetRowCount(3);
  // A request for 5 fixed rows in a 3-row grid gives 2, which leaves one data row; the request is
  // kept and applied once 10 rows exist.
  g.SetFixedRows(5);
  EXPECT_EQ(g.FixedRows(), 2);
  g.SetRowCount(10);
  EXPECT_EQ(g.FixedRows(), 5);
}

// FixedColAlways keeps a fixed column as FixedRowAlways keeps a fixed row: a grid shrunk to one
// column still reads one fixed column, and the requested count comes back once there is room.
TEST(AdvGridHooks, FixedColAlwaysKeepsAFixedColumnAndAppliesTheRequestedOnceThereIsRoom) {
  DEreDuzeroVaro g(nullptr);
  g.SetFixedColAlways(true);
  g.SetColCount(1);
  EXPECT_EQ(g.FixedCols(), 1);
  g.SetColCount(4);
  EXPECT_EQ(g.FixedCols(), 1);
  g.SetColCount(3);
  g.SetFixedCols(5);
  // As with rows, 5 requested fixed columns in a 3-column grid give 2, one less than the column
  // count.
  EXPECT_EQ(g.FixedCols(), 2);
  g.SetColCount(10);
  EXPECT_EQ(g.FixedCols(), 5);
}

TEST(AdvGridHooks, ReadOnlyCellIsRefusedButTheEventHasTheLastWord) {
  DEreDuzeroVaro g(nullptr);
  // goEditing is switched on so that the read-only flag is the only reason to refuse.
  TGridOptions o = g.Options();
  o.Include(goEditing);
  g.SetOptions(o);
  g.CellProperties(2, 2)->SetReadOnly(true);
  bool seen = true;
  bool overrule = false;
  // seen records the CanEdit value the event receives, which shows the grid's refusal arrives
  // before the event; overrule lets the event reverse it.
  g.OnCanEditCell = [&](TObject*, int, int, bool& CanEdit) {
    seen = CanEdit;
    if (overrule) CanEdit = true;
  };
  bool allow = true;
  g.CellEditAllowed(2, 2, allow);
  EXPECT_FALSE(seen);
  EXPECT_FALSE(allow);
  overrule = true;
  allow = true;
  g.CellEditAllowed(2, 2, allow);
  EXPECT_TRUE(allow);
  // Merged cells ask about their base cell.
  g.MergeCells(1, 4, 2, 1);
  g.CellProperties(1, 4)->SetReadOnly(true);
  overrule = false;
  allow = true;
  g.CellEditAllowed(2, 4, allow);
  EXPECT_FALSE(allow);
}

// Column 1 holds "a b", "c" twice and an empty cell, so the expected list is "(All)", one empty
// entry, "a b" written as name="value", and "c" once.
TEST(AdvGridHooks, FilterListHoldsEachValueOnceAfterTheClearEntry) {
  DEreDuzeroVaro g(nullptr);
  g.SetRowCount(5);
  g.SetFilterDropDownAuto(true);
  g.SetCells(1, 1, u"a b");
  g.SetCells(1, 2, u"c");
  g.SetCells(1, 3, u"c");
  g.SetCells(1, 4, u"");
  ASSERT_TRUE(g.BuildFilterList(1));
  TStringList* l = g.FilterList();
  ASSERT_EQ(l->Count(), 4);
  EXPECT_EQ(l->Strings(0), u"(All)");
  EXPECT_EQ(l->Strings(1), u"");
  EXPECT_EQ(l->Strings(2), u"a b=\"a b\"");
  EXPECT_EQ(l->Strings(3), u"c");
  // A fixed column gives no list of its own; the event may still fill it.
  EXPECT_FALSE(g.BuildFilterList(0));
  g.OnGetColumnFilter = [](TObject*, int, TStrings* F) { F->Add(u"x"); };
  EXPECT_TRUE(g.BuildFilterList(0));
}

TEST(AdvGridHooks, CellColourTakesTheRecordThenTheEvent) {
  DEreDuzeroVaro g(nullptr);
  TBrush brush;
  TFont font;
  brush.SetColor(clWindow);
  // The cell's property record supplies the brush colour, the font colour and the font size.
  TCellProperties* p = g.CellProperties(2, 3);
  p->SetBrushColor(clRed);
  p->SetFontColor(clBlue);
  p->SetFontSize(15);
  g.GetCellColor(2, 3, TGridDrawState{}, &brush, &font);
  EXPECT_EQ(brush.Color(), clRed);
  EXPECT_EQ(font.Color(), clBlue);
  EXPECT_EQ(font.Size(), 15);
  // Cells of other kinds keep the brush.
  g.SetGraphicObjects(2, 3, nullptr);
  auto* graphic = new TCellGraphic;
  graphic->SetCellType(ctProgress);
  // A progress graphic makes GetCellColor leave the brush as passed in, but OnGetCellColor runs
  // afterwards and can still set it.
  g.SetGraphicObjects(2, 3, graphic);
  brush.SetColor(clWindow);
  g.GetCellColor(2, 3, TGridDrawState{}, &brush, &font);
  EXPECT_EQ(brush.Color(), clWindow);
  g.OnGetCellColor = [](TObject*, int, int, TGridDrawState, TBrush* B, TFont*) { B->SetColor(clLime); };
  g.GetCellColor(2, 3, TGridDrawState{}, &brush, &font);
  EXPECT_EQ(brush.Color(), clLime);
  // The headers of the current cell take the active-cell look.
  g.SetActiveCellShow(true);
  g.OnGetCellColor = nullptr;
  brush.SetColor(clWindow);
  // With ActiveCellShow on and no event, the header cell in row 0 of the current column takes
  // ActiveCellColor and a bold font.
  g.GetCellColor(g.Col(), 0, TGridDrawState{}, &brush, &font);
  EXPECT_EQ(brush.Color(), g.ActiveCellColor());
  EXPECT_TRUE(font.Style().Contains(fsBold));
}

TEST(AdvGridHooks, CheckTextsAndSavedCheckBoxes) {
  DEreDuzeroVaro g(nullptr);
  String v;
  // Without an event the check-true text defaults to "Y"; OnGetCheckFalse supplies the false text.
  g.GetCheckTrue(1, 1, v);
  EXPECT_EQ(v, u"Y");
  g.OnGetCheckFalse = [](TObject*, int, int, String& V) { V = u"no"; };
  g.GetCheckFalse(1, 1, v);
  EXPECT_EQ(v, u"no");
  auto* box = new TCellGraphic;
  box->SetCheckBox(true, false, false, haLeft, vaTop);
  g.SetGraphicObjects(1, 1, box);
  // For a checkbox cell, the saved text is the check text that matches the box state rather than
  // the cell string.
  EXPECT_EQ(g.GetSaveCellText(1, 1), u"Y");
  box->SetCellBoolean(false);
  EXPECT_EQ(g.GetSaveCellText(1, 1), u"no");
}

TEST(AdvGridHooks, NodeRowsGetTheGroupingUnderline) {
  DEreDuzeroVaro g(nullptr);
  auto* node = new TCellGraphic;
  node->SetCellType(ctNode);
  // A node graphic in column 0 of row 2 with HeaderUnderline on gives data cell (1,2) a bottom
  // border in HeaderLineColor, 2 pixels wide; the node cell itself gets no border.
  g.SetGraphicObjects(0, 2, node);
  g.Grouping()->SetHeaderUnderline(true);
  TPen pen;
  TCellBorders borders;
  g.GetCellBorder(1, 2, &pen, borders);
  EXPECT_TRUE(borders.Contains(cbBottom));
  EXPECT_EQ(pen.Color(), g.Grouping()->HeaderLineColor());
  EXPECT_EQ(pen.Width(), 2);
  borders = TCellBorders{};
  g.GetCellBorder(0, 2, &pen, borders);
  EXPECT_TRUE(borders.Empty());
}

TEST(AdvGridHooks, ChangedCellsReachTheEventThenEveryNotifier) {
  DEreDuzeroVaro g(nullptr);
  std::vector<int> order;
  struct TNotifier : TGridChangeNotifier {
    std::vector<int>* Order;
    int Id;
    TNotifier(std::vector<int>* O, int I) : TGridChangeNotifier(nullptr), Order(O), Id(I) {}
    void CellsChanged(TRect) override { Order->push_back(Id); }
  } n1(&order, 1), n2(&order, 2);
  // order records 0 for the event, then each notifier's id in registration order.
  g.OnCellsChanged = [&](TObject*, TRect) { order.push_back(0); };
  g.RegisterNotifier(&n1);
  g.RegisterNotifier(&n2);
  g.CellsChanged(TRect(1, 1, 2, 2));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  g.UnRegisterNotifier(&n1);
  order.clear();
  g.CellsChanged(TRect(1, 1, 2, 2));
  EXPECT_EQ(order, (std::vector<int>{0, 2}));
  // A notifier freed while registered is told nothing more.
  auto* n3 = new TNotifier(&order, 3);
  g.RegisterNotifier(n3);
  // Deleting n3 while it is registered must remove it from the grid's list, so only 0 and 2
  // follow.
  delete n3;
  order.clear();
  g.CellsChanged(TRect(1, 1, 2, 2));
  EXPECT_EQ(order, (std::vector<int>{0, 2}));
}

// A notifier owned elsewhere (a form that closes first) leaves the grid's list when it goes: the
// user's next edit reaches the notifiers still there.
TEST(AdvGridHooks, AFreedNotifierIsNoLongerCalled) {
  TGridForm f;
  f.grid->SetOptions(f.grid->Options() + goEditing);
  f.grid->SetFocus();
  struct TCounter : TGridChangeNotifier {
    int* Calls;
    TCounter(TComponent* Owner, int* C) : TGridChangeNotifier(Owner), Calls(C) {}
    void CellsChanged(TRect) override { ++*Calls; }
  };
  int gone = 0, kept = 0;
  auto* other = new TComponent(nullptr);
  // This counter is owned by other, so deleting other frees it without any UnRegisterNotifier
  // call.
  f.grid->RegisterNotifier(new TCounter(other, &gone));
  TCounter stays(nullptr, &kept);
  f.grid->RegisterNotifier(&stays);
  // Focuses the cell, opens the inplace editor with F2, replaces its text, then commits with Enter
  // (key down on the editor, key up on the grid); pending events are processed so that the change
  // reaches the notifiers.
  auto type = [&](int ARow, const String& Text) {
    f.grid->FocusCell(1, ARow);
    SimulateKeyStroke(f.grid, VK_F2);
    f.grid->InplaceEditor()->SelectAll();
    SimulateTyping(f.grid->InplaceEditor(), Text);
    SimulateKeyDown(f.grid->InplaceEditor(), VK_RETURN);
    SimulateKeyUp(f.grid, VK_RETURN);
    ProcessPendingEvents();
  };
  type(1, u"a");
  EXPECT_GT(gone, 0);
  delete other;
  kept = 0;
  type(2, u"b");
  EXPECT_EQ(f.grid->Cells(1, 2), u"b");
  EXPECT_GT(kept, 0);
  // stays is declared after f and is destroyed first, so it is taken off the grid's list here.
  f.grid->UnRegisterNotifier(&stays);
}

TEST(AdvGridHooks, RatingChangeMayBeRefused) {
  DEreDuzeroVaro g(nullptr);
  double rate = 3;
  // With no handler the change is allowed; the handler may rewrite the rate by reference and
  // refuse, and the new value of 4 comes back.
  EXPECT_TRUE(g.RatingChange(1, 1, rate));
  g.OnRatingChange = [](TObject*, int, int, double& R, bool& Allow) {
    R = 4;
    Allow = false;
  };
  EXPECT_FALSE(g.RatingChange(1, 1, rate));
  EXPECT_EQ(rate, 4);
}

TEST(AdvGridHooks, ExpandClickFiresThenSetsTheRowHeight) {
  DEreDuzeroVaro g(nullptr);
  auto* expand = new TCellGraphic;
  expand->SetCellType(ctExpand);
  // The expand graphic's index (22) and angle (60) serve as the collapsed and expanded row
  // heights.
  expand->SetCellIndex(22);
  expand->SetCellAngle(60);
  g.SetGraphicObjects(2, 3, expand);
  int heightSeen = -1;
  // The event fires before the height changes, so the handler still sees the default row height.
  g.OnExpandClick = [&](TObject*, int, int ARow, bool) { heightSeen = g.RowHeights(ARow); };
  g.ExpandClick(2, 3, true);
  EXPECT_EQ(heightSeen, g.DefaultRowHeight());
  EXPECT_EQ(g.RowHeights(3), 60);
  g.ExpandClick(2, 3, false);
  EXPECT_EQ(g.RowHeights(3), 22);
  // Without an expand graphic the row takes the default height.
  g.SetRowHeights(4, 40);
  g.ExpandClick(1, 4, true);
  EXPECT_EQ(g.RowHeights(4), g.DefaultRowHeight());
}

TEST(AdvGridHooks, GridHintFillsTheOfficeHintAndPacksAWideHint) {
  DEreDuzeroVaro g(nullptr);
  // The hint text is returned, and it is also placed in the notes of the grid's own OfficeHint
  // object, which OnOfficeHint receives.
  g.OnGridHint = [](TObject*, int ARow, int ACol, String& H) { H = u"cell " + IntToStr(ACol) + u"," + IntToStr(ARow); };
  TAdvHintInfo* seen = nullptr;
  g.OnOfficeHint = [&](TObject*, int, int, TAdvHintInfo* Info) { seen = Info; };
  String hint, wide;
  g.GridHint(2, 3, hint, wide);
  EXPECT_EQ(hint, u"cell 2,3");
  ASSERT_EQ(seen, g.OfficeHint());
  EXPECT_EQ(Trim(seen->Notes()->Text()), u"cell 2,3");
  // Once a wide hint is supplied, the hint comes back packed with a leading "|\" marker, and
  // UnpackWideText recovers the wide string.
  g.OnGridWideHint = [](TObject*, int, int, String& W) { W = u"ﾁｬﾝﾈﾙ"; };
  g.GridHint(2, 3, hint, wide);
  EXPECT_EQ(hint.substr(0, 2), u"|\\");
  EXPECT_EQ(UnpackWideText(hint), u"ﾁｬﾝﾈﾙ");
}
