// The grid drop-down: item and row through the item number (also after sorting and narrowing),
// choosing in the open grid by keys, clicks and lookup (not by the wheel alone), narrowing,
// completion and keys in the closed edit, the grid's events forwarded, and the grid's cell editor
// of this kind made through the factory.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "grid/dropdown/AdvCustomGridDropDownEditor.h"
#include "testing/DropDownHost.h"

namespace adv_custom_grid_drop_down_test {
using namespace AdvCustomGridDropDown;

namespace {

using Rows = std::vector<std::vector<String>>;

struct GridDropFixture : TTableDropDownHost<TCustomAdvGridDropDown> {
  int selects = 0;
  explicit GridDropFixture(const Rows& Items = {}, int Columns = 2) : TTableDropDownHost(Items, Columns) {
    dd->OnSelect = [this](TObject*) { ++selects; };
    Show();
  }
  TAdvColGrid* Grid() const { return dd->ColGrid(); }
  // A key that closes the pop-up (pressed in the grid) is released where the keyboard then is.
  void ClosingKey(Word K, TShiftState Shift = {}) { TTableDropDownHost::ClosingKey(Grid(), K, Shift); }
  void Open() {
    dd->SetFocus();
    ProcessPendingEvents();
    Key(dd, VK_F4);
    ASSERT_TRUE(dd->DroppedDown());
  }
  TPoint RowPoint(int Row) {
    const TRect r = Grid()->CellRect(0, Row);
    return TPoint(r.Left + 5, (r.Top + r.Bottom) / 2);
  }
  // Opens with editable cells, sorted by a click on the first column's header.
  void OpenEditableSortedByHeader() {
    dd->SetGridEditable(true);
    dd->SetRowSelect(false);
    dd->SetSorting(gsSingleColumn);
    Open();
    const TRect h = Grid()->CellRect(0, 0);
    SimulateClick(Grid(), (h.Left + h.Right) / 2 - 10, (h.Top + h.Bottom) / 2);
    ProcessPendingEvents();
  }
  // A click on the cell and F2: the cell's editor is open.
  void EditCell(int Col, int Row) {
    const TRect r = Grid()->CellRect(Col, Row);
    SimulateClick(Grid(), r.Left + 5, (r.Top + r.Bottom) / 2);
    SimulateKeyDown(Grid(), VK_F2);
    ProcessPendingEvents();
    ASSERT_TRUE(Grid()->EditMode());
  }
  // The lookup-column texts of the grid's data rows, top to bottom.
  std::vector<String> Shown() {
    std::vector<String> out;
    for (int r = Grid()->FixedRows(); r < Grid()->RowCount(); ++r) out.push_back(Grid()->Cells(0, r));
    return out;
  }
};

Rows Fruits() {
  return {{u"Pear", u"3"}, {u"Apple", u"1"}, {u"Banana", u"5"}, {u"Cherry", u"2"}, {u"Apricot", u"4"}};
}

TEST(AdvCustomGridDropDown, NewDropDownHasItsDefaultsAndVersion) {
  GridDropFixture f;
  EXPECT_EQ(f.dd->ItemIndex(), -1);
  EXPECT_TRUE(f.dd->UseItems());
  EXPECT_EQ(f.dd->LookupMethod(), lmLookup);
  EXPECT_EQ(f.dd->Style(), dsDropDown);
  EXPECT_EQ(f.dd->DropDownHeight(), 200);
  EXPECT_EQ(f.dd->DropDownRowHeight(), 22);
  EXPECT_EQ(f.dd->HeaderHeight(), 25);
  // The Office 2007 selection style of a new drop-down sets its lines.
  EXPECT_EQ(f.dd->LineColor(), 0xF1EDEB);
  EXPECT_EQ(f.dd->FixedLineColor(), 0xD1BBA4);
  EXPECT_EQ(f.dd->Navigation()->HomeEndKey(), heFirstLastRow);
  EXPECT_EQ(f.dd->Version(), u"6.0.1.0");
  ASSERT_NE(f.dd->GetGrid(), nullptr);
  EXPECT_EQ(f.Grid()->FixedRows(), 1);
  EXPECT_TRUE(f.Grid()->Options().Contains(goRowSelect));
  EXPECT_FALSE(f.Grid()->Options().Contains(goRangeSelect));
  // The pick-only style cannot be typed in.
  f.dd->SetStyle(dsDropDownList);
  EXPECT_FALSE(f.dd->EditorEnabled());
}

TEST(AdvCustomGridDropDown, LooksSetTheGridColours) {
  struct Case {
    TZOLStyle style;
    TColor header, headerTo, font, line, fixedLine, selectionText;
  };
  const Case cases[] = {
      {tsOffice2003Blue, 0xD68759, 0x933803, 0xFFFFFF, 0x962D00, 0x962D00, clBlack},
      {tsWindowsXP, clBtnFace, clBtnFace, clBlack, 0xC0C0C0, clBlack, clHighlightText},
      {tsWindowsVista, 0xFFFDF9, 0xFFFAF0, clBlack, 0xFCF2DA, 0xFCF2DA, clBlack},
  };
  for (const Case& c : cases) {
    GridDropFixture f;
    f.dd->SetComponentStyle(c.style);
    EXPECT_EQ(f.dd->HeaderColor(), c.header) << int(c.style);
    EXPECT_EQ(f.dd->HeaderColorTo(), c.headerTo) << int(c.style);
    EXPECT_EQ(f.dd->HeaderFont()->Color(), c.font) << int(c.style);
    EXPECT_EQ(f.dd->LineColor(), c.line) << int(c.style);
    EXPECT_EQ(f.dd->FixedLineColor(), c.fixedLine) << int(c.style);
    EXPECT_EQ(f.dd->SelectionTextColor(), c.selectionText) << int(c.style);
    f.dd->SetComponentStyle(tsCustom);  // changes nothing
    EXPECT_EQ(f.dd->LineColor(), c.line);
  }
}

TEST(AdvCustomGridDropDown, ItemIndexWritesTheLookupTextAndIgnoresIndexesPastTheEnd) {
  GridDropFixture f({{u"Only first"}, {u"A", u"Alpha"}, {}});
  f.dd->SetLookupColumn(1);
  f.dd->SetItemIndex(1);
  EXPECT_EQ(f.dd->Text(), u"Alpha");
  // A missing text counts as empty.
  f.dd->SetItemIndex(0);
  EXPECT_EQ(f.dd->Text(), u"");
  f.dd->SetItemIndex(1);
  f.dd->SetItemIndex(3);
  EXPECT_EQ(f.dd->ItemIndex(), 1);
  f.dd->SetItemIndex(-1);
  EXPECT_EQ(f.dd->Text(), u"");
  // Items copy their texts.
  TDropDownItems copy(nullptr);
  copy.Assign(f.dd->Items());
  EXPECT_EQ(copy.Items(1)->ColumnText(1), u"Alpha");
}

TEST(AdvCustomGridDropDown, OpeningWritesTheItemsWithTheirNumbersAndShowsTheSelectedOne) {
  GridDropFixture f(Fruits());
  f.dd->SetItemIndex(3);
  f.Open();
  EXPECT_EQ(f.Grid()->RowCount(), 6);
  EXPECT_EQ(f.Grid()->Cells(0, 0), u"Col 0");
  EXPECT_EQ(f.Grid()->Cells(1, 2), u"1");
  EXPECT_EQ(f.Grid()->Row(), 4);
  for (int r = 1; r < 6; ++r) EXPECT_EQ(f.dd->RowToItem(r), r - 1);
  // Enter at once keeps the item chosen before opening.
  f.ClosingKey(VK_RETURN);
  EXPECT_FALSE(f.dd->DroppedDown());
  EXPECT_EQ(f.dd->ItemIndex(), 3);
  EXPECT_EQ(f.dd->Text(), u"Cherry");
  EXPECT_EQ(f.selects, 1);
}

TEST(AdvCustomGridDropDown, AfterASortTheSameItemStaysChosenAndAcceptingReturnsItsNumber) {
  GridDropFixture f(Fruits());
  f.dd->SetItemIndex(0);  // Pear
  f.Open();
  f.Grid()->SortSettings()->SetColumn(0);
  f.Grid()->QSort();
  ProcessPendingEvents();
  EXPECT_EQ(f.Shown(), (std::vector<String>{u"Apple", u"Apricot", u"Banana", u"Cherry", u"Pear"}));
  EXPECT_EQ(f.dd->ItemToRow(0), 5);
  // Up from Pear lands on Cherry, item 3, at row 4.
  f.Grid()->SetRow(f.dd->ItemToRow(0));
  f.Key(f.Grid(), VK_UP);
  EXPECT_EQ(f.Grid()->Row(), 4);
  EXPECT_EQ(f.dd->ItemIndex(), 3);
  EXPECT_EQ(f.dd->Text(), u"Cherry");
  f.ClosingKey(VK_RETURN);
  EXPECT_EQ(f.dd->ItemIndex(), 3);
  EXPECT_EQ(f.dd->Text(), u"Cherry");
  // A sort the header shows is made again at the next opening, and the item's row is current.
  f.Grid()->SortSettings()->SetShow(true);
  f.dd->SetSorting(gsSingleColumn);
  f.Open();
  EXPECT_EQ(f.Grid()->Cells(0, 1), u"Apple");
  EXPECT_EQ(f.Grid()->Row(), 4);
  f.ClosingKey(VK_ESCAPE);
}

TEST(AdvCustomGridDropDown, AHeaderClickSortsAndKeepsTheChosenItemCurrent) {
  GridDropFixture f(Fruits());
  f.dd->SetSorting(gsSingleColumn);
  f.dd->SetItemIndex(2);  // Banana
  f.Open();
  const TRect h = f.Grid()->CellRect(0, 0);
  SimulateClick(f.Grid(), (h.Left + h.Right) / 2 - 10, (h.Top + h.Bottom) / 2);
  ProcessPendingEvents();
  EXPECT_EQ(f.Shown(), (std::vector<String>{u"Apple", u"Apricot", u"Banana", u"Cherry", u"Pear"}));
  EXPECT_TRUE(f.dd->DroppedDown());
  EXPECT_EQ(f.Grid()->Row(), 3);
  f.ClosingKey(VK_RETURN);
  EXPECT_EQ(f.dd->ItemIndex(), 2);
  EXPECT_EQ(f.dd->Text(), u"Banana");
}

TEST(AdvCustomGridDropDown, LookupInTheOpenGridGoesThroughTheItemNumbers) {
  GridDropFixture f(Fruits());
  f.Open();
  f.Grid()->SortSettings()->SetColumn(1);  // by the numbers: Apple, Cherry, Pear, Apricot, Banana
  f.Grid()->QSort();
  f.Type(f.Grid(), u"b");
  EXPECT_EQ(f.Grid()->Row(), 5);
  EXPECT_EQ(f.dd->ItemIndex(), 2);
  EXPECT_EQ(f.dd->Text(), u"Banana");
  f.Type(f.Grid(), u"x");  // the editable style keeps the entry and the row on a miss
  EXPECT_EQ(f.Grid()->Row(), 5);
  f.ClosingKey(VK_RETURN);
  EXPECT_EQ(f.dd->ItemIndex(), 2);
}

TEST(AdvCustomGridDropDown, PickOnlyLookupRestartsWithTheCharacterAlone) {
  GridDropFixture f(Fruits());
  f.dd->SetStyle(dsDropDownList);
  f.Open();
  f.Type(f.Grid(), u"ap");
  EXPECT_EQ(f.dd->Text(), u"Apple");
  f.Type(f.Grid(), u"r");  // "apr" continues to Apricot
  EXPECT_EQ(f.dd->Text(), u"Apricot");
  f.Type(f.Grid(), u"c");  // "aprc" matches nothing: a new search for "c"
  EXPECT_EQ(f.dd->Text(), u"Cherry");
  EXPECT_EQ(f.dd->ItemIndex(), 3);
  f.ClosingKey(VK_ESCAPE);
}

TEST(AdvCustomGridDropDown, NarrowingKeepsMatchingRowsStartsAtTheFirstAndClearsWithTheEntry) {
  GridDropFixture f(Fruits());
  f.dd->SetLookupMethod(lmNarrowDown);
  f.Open();
  f.Type(f.Grid(), u"r");
  EXPECT_EQ(f.Shown(), (std::vector<String>{u"Pear", u"Cherry", u"Apricot"}));
  f.Type(f.Grid(), u"r");
  EXPECT_EQ(f.Shown(), (std::vector<String>{u"Cherry"}));
  // The first data row is current; the edit keeps what was typed, the caret after it.
  EXPECT_EQ(f.Grid()->Row(), 1);
  EXPECT_EQ(f.dd->Text(), u"rr");
  EXPECT_EQ(f.dd->SelStart(), 2);
  EXPECT_EQ(f.dd->SelLength(), 0);
  f.Type(f.Grid(), u"z");  // nothing left: the header stays and the entry is kept
  EXPECT_EQ(f.Grid()->RowCount(), 1);
  EXPECT_EQ(f.dd->Text(), u"rrz");
  f.Type(f.Grid(), u"\b");
  EXPECT_EQ(f.Shown(), (std::vector<String>{u"Cherry"}));
  EXPECT_EQ(f.dd->Text(), u"rr");
  f.Type(f.Grid(), u"\b\b");
  EXPECT_EQ(f.Grid()->RowCount(), 6);
  // A first row that starts with the typed text completes it, the untyped part selected.
  f.Type(f.Grid(), u"ch");
  EXPECT_EQ(f.Shown(), (std::vector<String>{u"Cherry"}));
  EXPECT_EQ(f.dd->Text(), u"Cherry");
  EXPECT_EQ(f.dd->SelStart(), 2);
  EXPECT_EQ(f.dd->SelLength(), 4);
  f.Type(f.Grid(), u"\b\b");
  // A narrowed row accepted gives its item.
  f.Type(f.Grid(), u"nan");
  EXPECT_EQ(f.Shown(), (std::vector<String>{u"Banana"}));
  EXPECT_EQ(f.dd->Text(), u"nan");
  f.ClosingKey(VK_RETURN);
  EXPECT_EQ(f.dd->ItemIndex(), 2);
  EXPECT_EQ(f.dd->Text(), u"Banana");
}

// Typed into the closed edit, the text narrows the list it opens with: at once with
// AutoShowDropDown, else at the next opening; the edit keeps what was typed.
TEST(AdvCustomGridDropDown, TextTypedIntoTheClosedEditNarrowsTheListItOpensWith) {
  {
    GridDropFixture f(Fruits());
    f.dd->SetLookupMethod(lmNarrowDown);
    f.dd->SetAutoShowDropDown(true);
    f.dd->SetFocus();
    ProcessPendingEvents();
    f.Type(f.dd, u"r");
    ASSERT_TRUE(f.dd->DroppedDown());
    EXPECT_EQ(f.Shown(), (std::vector<String>{u"Pear", u"Cherry", u"Apricot"}));
    f.Type(f.Grid(), u"r");
    EXPECT_EQ(f.Shown(), (std::vector<String>{u"Cherry"}));
    EXPECT_EQ(f.dd->Text(), u"rr");
    f.ClosingKey(VK_RETURN);
    EXPECT_EQ(f.dd->Text(), u"Cherry");
    EXPECT_EQ(f.dd->ItemIndex(), 3);
  }
  {
    GridDropFixture f(Fruits());
    f.dd->SetLookupMethod(lmNarrowDown);
    f.dd->SetFocus();
    ProcessPendingEvents();
    f.Type(f.dd, u"an");
    EXPECT_FALSE(f.dd->DroppedDown());
    EXPECT_EQ(f.dd->Text(), u"an");
    f.Key(f.dd, VK_F4);
    ASSERT_TRUE(f.dd->DroppedDown());
    EXPECT_EQ(f.Shown(), (std::vector<String>{u"Banana"}));
    EXPECT_EQ(f.Grid()->Row(), 1);
    EXPECT_EQ(f.dd->Text(), u"an");
    f.ClosingKey(VK_ESCAPE);
  }
}

TEST(AdvCustomGridDropDown, NarrowingTextWithFilterCharactersNeverRaises) {
  GridDropFixture f({{u"a*b"}, {u"(x)"}, {u"!no"}, {u"<5"}, {u"plain"}}, 1);
  f.dd->SetLookupMethod(lmNarrowDown);
  f.Open();
  for (const char16_t* s : {u"*", u"(", u"!", u"<", u"&", u"|", u"\"", u"?", u"="}) {
    EXPECT_NO_THROW(f.Type(f.Grid(), String(s) + u"*(!<&|"));
    f.Type(f.Grid(), String(8, u'\b'));
  }
  EXPECT_EQ(f.Grid()->RowCount(), 6);
  f.ClosingKey(VK_ESCAPE);
}

TEST(AdvCustomGridDropDown, KeysInTheOpenGridShowTheRowLiveAndEscapeRestores) {
  GridDropFixture f(Fruits());
  f.dd->SetItemIndex(1);
  f.Open();
  f.Key(f.Grid(), VK_DOWN);
  f.Key(f.Grid(), VK_DOWN);
  EXPECT_EQ(f.dd->ItemIndex(), 3);
  EXPECT_EQ(f.dd->Text(), u"Cherry");
  f.ClosingKey(VK_ESCAPE);
  EXPECT_FALSE(f.dd->DroppedDown());
  EXPECT_EQ(f.dd->ItemIndex(), 1);
  EXPECT_EQ(f.dd->Text(), u"Apple");
  // A click on a data row takes it and closes.
  f.Open();
  const TPoint p = f.RowPoint(3);
  SimulateClick(f.Grid(), p.X, p.Y);
  ProcessPendingEvents();
  EXPECT_FALSE(f.dd->DroppedDown());
  EXPECT_EQ(f.dd->ItemIndex(), 2);
  EXPECT_EQ(f.dd->Text(), u"Banana");
  EXPECT_EQ(f.selects, 1);
}

TEST(AdvCustomGridDropDown, WheelThenClickOutsideKeepsTheOldItem) {
  Rows many;
  for (int i = 0; i < 30; ++i) many.push_back({u"Item " + IntToStr(i)});
  GridDropFixture f(many, 1);
  f.dd->SetItemIndex(4);
  f.Open();
  const TPoint p = f.RowPoint(f.Grid()->Row());
  SimulateMouseWheel(f.Grid(), -120, p.X, p.Y);
  ProcessPendingEvents();
  EXPECT_GT(f.Grid()->Row(), 5);
  EXPECT_EQ(f.dd->ItemIndex(), 4);
  EXPECT_EQ(f.dd->Text(), u"Item 4");
  const TPoint outside = f.other->ClientToScreen(TPoint(5, 5));
  SimulatePressOutside(f.dd->DropDownForm(), outside.X, outside.Y);
  ProcessPendingEvents();
  EXPECT_FALSE(f.dd->DroppedDown());
  EXPECT_EQ(f.dd->ItemIndex(), 4);
  EXPECT_EQ(f.dd->Text(), u"Item 4");
}

TEST(AdvCustomGridDropDown, ClosedEditCompletesStepsAndForgetsUnknownTextsOnEscape) {
  GridDropFixture f(Fruits());
  f.dd->SetFocus();
  ProcessPendingEvents();
  f.Type(f.dd, u"apr");
  EXPECT_EQ(f.dd->Text(), u"Apricot");  // the lookup writes the item's own text
  EXPECT_EQ(f.dd->SelStart(), 3);
  EXPECT_EQ(f.dd->SelLength(), 4);
  f.Key(f.dd, VK_DOWN);
  EXPECT_EQ(f.dd->ItemIndex(), 4);  // the completion named Apricot; Down stops at the last
  f.Key(f.dd, VK_UP);
  EXPECT_EQ(f.dd->ItemIndex(), 3);
  EXPECT_EQ(f.dd->Text(), u"Cherry");
  f.Key(f.dd, VK_PRIOR);
  EXPECT_EQ(f.dd->ItemIndex(), 0);
  f.Key(f.dd, VK_NEXT);
  EXPECT_EQ(f.dd->ItemIndex(), 4);
  // A text that is no item leaves no item after Escape.
  f.dd->SelectAll();
  f.Type(f.dd, u"zz");
  f.Key(f.dd, VK_ESCAPE);
  EXPECT_EQ(f.dd->ItemIndex(), -1);
}

TEST(AdvCustomGridDropDown, BackspaceInTheEditRemovesOnlyTheCompletion) {
  GridDropFixture f(Fruits());
  f.dd->SetFocus();
  ProcessPendingEvents();
  f.Type(f.dd, u"Ch");
  EXPECT_EQ(f.dd->Text(), u"Cherry");
  f.Type(f.dd, u"\b");
  EXPECT_EQ(f.dd->Text(), u"Ch");
}

TEST(AdvCustomGridDropDown, GridFilledRowsCountFromTheFirstDataRow) {
  GridDropFixture f({}, 1);
  f.dd->SetUseItems(false);
  DEreDuzeroVaro* g = f.dd->GetGrid();
  g->SetColCount(2);
  g->SetRowCount(4);
  g->SetCells(0, 1, u"North");
  g->SetCells(0, 2, u"South");
  g->SetCells(0, 3, u"West");
  f.dd->SetFocus();
  ProcessPendingEvents();
  f.Type(f.dd, u"S");
  EXPECT_EQ(f.dd->ItemIndex(), 1);  // row 2 less the header row
  EXPECT_EQ(f.dd->Text(), u"South");
  f.Open();
  EXPECT_EQ(g->Row(), 2);
  f.Key(g, VK_DOWN);
  f.ClosingKey(VK_RETURN);
  EXPECT_EQ(f.dd->ItemIndex(), 2);
  EXPECT_EQ(f.dd->Text(), u"West");
}

TEST(AdvCustomGridDropDown, GridEventsReachTheDropDownWithTheGridAsSender) {
  GridDropFixture f(Fruits());
  TObject* colourSender = nullptr;
  TObject* keySender = nullptr;
  TObject* downSender = nullptr;
  int colours = 0;
  f.dd->OnGridGetCellColor = [&](TObject* S, int, int, TGridDrawState, TBrush*, TFont*) {
    colourSender = S;
    ++colours;
  };
  f.dd->OnGridKeyDown = [&](TObject* S, Word&, TShiftState) { keySender = S; };
  f.dd->OnGridMouseDown = [&](TObject* S, TMouseButton, TShiftState, int, int) { downSender = S; };
  f.dd->Columns()->Items(1)->SetAlignment(taRightJustify);
  f.Open();
  RenderControl(f.dd->DropDownForm());
  EXPECT_GT(colours, 0);
  EXPECT_EQ(colourSender, f.Grid());
  TAlignment h = taLeftJustify;
  TVAlignment v = vtaTop;
  f.Grid()->GetAlignment(1, 2, h, v);
  EXPECT_EQ(h, taRightJustify);  // the column's alignment first
  f.Key(f.Grid(), VK_DOWN);
  EXPECT_EQ(keySender, f.dd);
  const TPoint p = f.RowPoint(2);
  SimulateClick(f.Grid(), p.X, p.Y);
  ProcessPendingEvents();
  EXPECT_EQ(downSender, f.Grid());
}

// Lvalues for the grid events' reference arguments.
struct EventArgs {
  String text;
  String text2;
  bool flag = true;
  TAlignment align = taLeftJustify;
  TVAlignment valign = vtaTop;
  TColor c1 = clNone, c2 = clNone, c3 = clNone, c4 = clNone;
  TCellGradientDirection direction = GradientVertical;
  TEditorType editor = edNormal;
  TSortStyle sort = ssAutomatic;
  TBalloonIcon icon = biNone;
  int result = 0;
  Word key = VK_SHIFT;
  Char ch = u'q';
};

struct ForwardCase {
  const char* event;
  // Assigns the drop-down's event to record its Sender.
  std::function<void(TCustomAdvGridDropDown*, TObject*&)> listen;
  // Fires the grid's event as the grid does; false when nothing is connected to it.
  std::function<bool(TAdvColGrid*, EventArgs&)> fire;
};

#define FORWARD(DD_EVENT, GRID_EVENT, ...)                                                   \
  ForwardCase {                                                                            \
    #DD_EVENT,                                                                             \
        [](TCustomAdvGridDropDown* d, TObject*& sender) {                                   \
          d->DD_EVENT = [&sender](TObject* S, auto&&...) { sender = S; };                   \
        },                                                                                 \
        [](TAdvColGrid* g, [[maybe_unused]] EventArgs& a) {                                 \
          if (!g->GRID_EVENT) return false;                                                \
          g->GRID_EVENT(g __VA_OPT__(, ) __VA_ARGS__);                                               \
          return true;                                                                     \
        }                                                                                  \
  }

TEST(AdvCustomGridDropDown, EveryForwardedGridEventReachesItsDropDownEventOnceOpen) {
  const ForwardCase cases[] = {
      FORWARD(OnGridAnchorClick, OnAnchorClick, 1, 0, a.text, a.flag),
      FORWARD(OnGridAnchorEnter, OnAnchorEnter, 1, 0, a.text),
      FORWARD(OnGridAnchorExit, OnAnchorExit, 1, 0, a.text),
      FORWARD(OnGridAnchorHint, OnAnchorHint, 1, 0, a.text),
      FORWARD(OnGridButtonClick, OnButtonClick, 0, 1),
      FORWARD(OnGridCanSort, OnCanSort, 0, a.flag),
      FORWARD(OnGridClickSort, OnClickSort, 0),
      FORWARD(OnGridCustomCompare, OnCustomCompare, a.text, a.text2, a.result),
      FORWARD(OnGridRawCompare, OnRawCompare, 0, 1, 2, a.result),
      FORWARD(OnGridColumnSize, OnColumnSize, 0, a.flag),
      FORWARD(OnGridColumnSizing, OnColumnSizing, 0, 50),
      FORWARD(OnGridEndColumnSize, OnEndColumnSize, 0),
      FORWARD(OnGridRowSize, OnRowSize, 1, a.flag),
      FORWARD(OnGridRowSizing, OnRowSizing, 1, 30),
      FORWARD(OnGridEndRowSize, OnEndRowSize, 1),
      FORWARD(OnGridRowMove, OnRowMove, 1, a.flag),
      FORWARD(OnGridRowMoving, OnRowMoving, 1, a.flag),
      FORWARD(OnGridRowMoved, OnRowMoved, 1, 2),
      FORWARD(OnGridColumnMove, OnColumnMove, 0, a.flag),
      FORWARD(OnGridColumnMoving, OnColumnMoving, 0, a.flag),
      FORWARD(OnGridColumnMoved, OnColumnMoved, 0, 1),
      FORWARD(OnGridCustomCellDraw, OnCustomCellDraw, nullptr, 0, 1, TGridDrawState(), TRect(0, 0, 9, 9), false),
      FORWARD(OnGridCustomCellBkgDraw, OnCustomCellBkgDraw, nullptr, 0, 1, TGridDrawState(), TRect(0, 0, 9, 9), false),
      FORWARD(OnGridCellBalloon, OnCellBalloon, 0, 1, a.text, a.text2, a.icon),
      FORWARD(OnGridGetAlignment, OnGetAlignment, 1, 0, a.align, a.valign),
      FORWARD(OnGridGetCellColor, OnGetCellColor, 1, 0, TGridDrawState(), nullptr, nullptr),
      FORWARD(OnGridGetCellGradient, OnGetCellGradient, 1, 0, a.c1, a.c2, a.c3, a.c4, a.direction),
      FORWARD(OnGridGetFloatFormat, OnGetFloatFormat, 0, 1, a.flag, a.text),
      FORWARD(OnGridGetEditorType, OnGetEditorType, 0, 1, a.editor),
      FORWARD(OnGridGetEditorProp, OnGetEditorPropInt, 1, 0),
      FORWARD(OnGridCanEditCell, OnCanEditCell, 1, 0, a.flag),
      FORWARD(OnGridEllipsClick, OnEllipsClick, 0, 1, a.text),
      FORWARD(OnGridGetDiplText, OnGetDisplText, 0, 1, a.text),
      FORWARD(OnGridGetFormat, OnGetFormat, 0, a.sort, a.text, a.text2),
      FORWARD(OnGridHint, OnGridHint, 1, 0, a.text),
      FORWARD(OnGridOfficeHint, OnOfficeHint, 0, 1, nullptr),
      FORWARD(OnGridMouseMove, OnMouseMove, TShiftState(), 5, 5),
      FORWARD(OnGridMouseDown, OnMouseDown, mbRight, TShiftState(), 5, 5),
      FORWARD(OnGridMouseUp, OnMouseUp, mbRight, TShiftState(), 5, 5),
      FORWARD(OnGridKeyDown, OnKeyDown, a.key, TShiftState()),
      FORWARD(OnGridKeyUp, OnKeyUp, a.key, TShiftState()),
      FORWARD(OnGridKeyPress, OnKeyPress, a.ch),
      FORWARD(OnGridRightClickCell, OnRightClickCell, 1, 0),
      FORWARD(OnGridScrollHint, OnScrollHint, 1, a.text),
      FORWARD(OnGridTopLeftChanged, OnTopLeftChanged),
      FORWARD(OnGridSearchEditChange, OnSearchEditChange, a.text, a.flag),
      FORWARD(OnGridSpinClick, OnSpinClick, 0, 1, 5, true),
      FORWARD(OnGridAutoAddRow, OnAutoAddRow, 1),
      FORWARD(OnGridInsertRow, OnAutoInsertRow, 1),
      FORWARD(OnGridInsertCol, OnAutoInsertCol, 0),
      FORWARD(OnGridDeleteRow, OnAutoDeleteRow, 1),
      FORWARD(OnGridCanAddRow, OnCanAddRow, a.flag),
      FORWARD(OnGridCanInsertRow, OnCanInsertRow, 1, a.flag),
      FORWARD(OnGridCanDeleteRow, OnCanDeleteRow, 1, a.flag),
      FORWARD(OnGridCheckBoxClick, OnCheckBoxClick, 0, 1, true),
  };
  GridDropFixture f(Fruits());
  std::vector<TObject*> senders(std::size(cases), nullptr);
  for (size_t i = 0; i < std::size(cases); ++i) cases[i].listen(f.dd, senders[i]);
  f.Open();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const ForwardCase& c = cases[i];
    EventArgs args;
    ASSERT_TRUE(c.fire(f.Grid(), args)) << c.event << ": no handler on the grid";
    // The grid is the Sender, except for the top-left change and the keys, which name the drop-down.
    const std::string event = c.event;
    const bool fromDropDown = event == "OnGridTopLeftChanged" || event.rfind("OnGridKey", 0) == 0;
    TObject* expected = fromDropDown ? static_cast<TObject*>(f.dd) : f.Grid();
    EXPECT_EQ(senders[i], expected) << c.event;
  }
  f.ClosingKey(VK_ESCAPE);
}

#undef FORWARD

TEST(AdvCustomGridDropDown, TheLastColumnEndsInsideTheGridBesideItsScrollBar) {
  Rows many;
  for (int i = 0; i < 40; ++i) many.push_back({u"Item " + IntToStr(i), IntToStr(i)});
  GridDropFixture f(many);
  f.dd->SetAutoSizeColumns(false);
  f.dd->SetDropDownAutoWidth(false);
  f.dd->SetDropDownWidth(200);
  for (int c = 0; c < 2; ++c) f.dd->Columns()->Items(c)->SetWidth(150);
  f.dd->Columns()->Items(1)->SetAlignment(taRightJustify);
  f.Open();
  ASSERT_LT(f.Grid()->VisibleRowCount(), 40);
  // The columns with their grid lines fill the grid's client area to its scroll bar, the
  // right-aligned one included.
  const int line = f.Grid()->GridLineWidth();
  ASSERT_GT(line, 0);
  const int used = f.Grid()->ColWidths(0) + f.Grid()->ColWidths(1) + 2 * line;
  EXPECT_LE(used, f.Grid()->ClientWidth());
  EXPECT_GE(used, f.Grid()->ClientWidth() - 1);
  EXPECT_LE(f.Grid()->CellRect(1, 0).Right + line, f.Grid()->ClientWidth());
  f.ClosingKey(VK_ESCAPE);
}

// With the pop-up as wide as its columns, each column keeps its width: the lines are counted in
// the pop-up's width, and the last column ends with its line at the list's right edge.
TEST(AdvCustomGridDropDown, AnAutoWidthPopUpHoldsEachColumnAndItsGridLine) {
  GridDropFixture f({{u"a", u"b", u"c"}, {u"d", u"e", u"f"}}, 3);
  f.dd->SetAutoSizeColumns(false);
  for (int c = 0; c < 3; ++c) f.dd->Columns()->Items(c)->SetWidth(60 + 10 * c);
  f.Open();
  const int line = f.Grid()->GridLineWidth();
  ASSERT_GT(line, 0);
  int used = 0;
  for (int c = 0; c < 3; ++c) used += f.Grid()->ColWidths(c) + line;
  EXPECT_LE(used, f.Grid()->ClientWidth());
  EXPECT_GE(used, f.Grid()->ClientWidth() - 1);
  EXPECT_LE(f.Grid()->CellRect(2, 0).Right + line, f.Grid()->ClientWidth());
  // Fitted to the room its lines leave, no column loses more than a pixel of its width.
  for (int c = 0; c < 3; ++c) EXPECT_GE(f.Grid()->ColWidths(c), 60 + 10 * c - 1) << c;
  f.ClosingKey(VK_ESCAPE);
}

// A word-wrapped column makes each row as tall as its wrapped text needs (24 at least), at every
// opening.
TEST(AdvCustomGridDropDown, AWordWrappedColumnGivesEachRowItsWrappedHeight) {
  const String text = u"word word word word word word";
  GridDropFixture f({{u"a", u"short"}, {u"b", text}});
  f.dd->SetAutoSizeColumns(false);
  f.dd->SetColumnSizeWithDropDown(false);
  f.dd->Columns()->Items(1)->SetWordwrap(true);
  f.dd->Columns()->Items(1)->SetWidth(40);
  for (int opening = 0; opening < 2; ++opening) {
    f.Open();
    TBitmap measure(1, 1);
    measure.Canvas()->Font()->Assign(f.dd->Columns()->Items(1)->Font());
    RECT rc{0, 0, f.Grid()->ColWidths(1), 500};
    DrawText(measure.Canvas()->Handle(), text.c_str(), static_cast<int>(text.size()), &rc, DT_CALCRECT | DT_WORDBREAK);
    ASSERT_GT(rc.Height() + 6, 24);
    EXPECT_EQ(f.Grid()->RowHeights(1), 24) << opening;
    EXPECT_EQ(f.Grid()->RowHeights(2), rc.Height() + 6) << opening;
    f.ClosingKey(VK_ESCAPE);
  }
}

TEST(AdvCustomGridDropDown, NumbersShowAsWrittenUnlessTheApplicationFormatsThem) {
  GridDropFixture f({{u"RCV910X", u"426.025"}, {u"TRX410", u"46"}});
  f.Open();
  EXPECT_EQ(f.Grid()->DisplCells(1, 1), u"426.025");
  EXPECT_EQ(f.Grid()->DisplCells(1, 2), u"46");
  f.ClosingKey(VK_ESCAPE);
  // The application's own format applies from the next opening.
  f.dd->OnGridGetFloatFormat = [](TObject*, int ACol, int, bool& IsFloat, String& Format) {
    IsFloat = ACol == 1;
    Format = u"%.1f";
  };
  f.Open();
  EXPECT_EQ(f.Grid()->DisplCells(1, 1), u"426.0");
  EXPECT_EQ(f.Grid()->DisplCells(1, 2), u"46.0");
  f.ClosingKey(VK_ESCAPE);
}

TEST(AdvCustomGridDropDown, OpeningWithNothingChosenChoosesNothing) {
  for (bool useItems : {true, false}) {
    GridDropFixture f(Fruits());
    if (!useItems) {
      f.dd->SetUseItems(false);
      DEreDuzeroVaro* g = f.dd->GetGrid();
      g->SetRowCount(3);
      g->SetCells(0, 1, u"North");
      g->SetCells(0, 2, u"South");
    }
    int changes = 0;
    f.dd->OnChange = [&](TObject*) { ++changes; };
    f.Open();
    EXPECT_EQ(f.dd->Text(), u"") << useItems;
    EXPECT_EQ(f.dd->ItemIndex(), -1) << useItems;
    // A click elsewhere closes and keeps the empty choice.
    const TPoint outside = f.other->ClientToScreen(TPoint(5, 5));
    SimulatePressOutside(f.dd->DropDownForm(), outside.X, outside.Y);
    ProcessPendingEvents();
    EXPECT_FALSE(f.dd->DroppedDown()) << useItems;
    EXPECT_EQ(f.dd->Text(), u"") << useItems;
    EXPECT_EQ(f.dd->ItemIndex(), -1) << useItems;
    EXPECT_EQ(changes, 0) << useItems;
  }
}

TEST(AdvCustomGridDropDown, MovingARowBlocksThePopUpsDeactivation) {
  GridDropFixture f(Fruits());
  f.Open();
  EXPECT_FALSE(f.dd->DropDownForm()->BlockActivate());
  f.Grid()->StartBlockFocus();
  EXPECT_TRUE(f.dd->DropDownForm()->BlockActivate());
  f.Grid()->EndBlockFocus();
  EXPECT_FALSE(f.dd->DropDownForm()->BlockActivate());
  f.ClosingKey(VK_ESCAPE);
}

TEST(AdvCustomGridDropDown, AHundredThousandItemsOpenAndLookUp) {
  Rows many;
  many.reserve(100000);
  for (int i = 0; i < 100000; ++i) many.push_back({u"Entry " + IntToStr(i), IntToStr(i)});
  GridDropFixture f(many);
  f.dd->SetItemIndex(99999);
  f.Open();
  EXPECT_EQ(f.Grid()->RowCount(), 100001);
  EXPECT_EQ(f.Grid()->Row(), 100000);
  f.Type(f.Grid(), u"entry 5000");
  EXPECT_EQ(f.dd->ItemIndex(), 5000);
  f.ClosingKey(VK_RETURN);
  EXPECT_EQ(f.dd->Text(), u"Entry 5000");
}

TEST(AdvCustomGridDropDown, TheGridMakesItsEditorOfThisKindThroughTheFactory) {
  RegisterAdvGridDropDownEditor();
  TForm form(nullptr);
  auto* grid = new DEreDuzeroVaro(&form);
  grid->SetParent(&form);
  TAdvCustomDropDown* editor = grid->AdvGridDropDown();
  auto* dd = dynamic_cast<TGridAdvGridDropDown*>(editor);
  ASSERT_NE(dd, nullptr);
  EXPECT_EQ(dd->Owner(), grid);
  EXPECT_NE(dd->GetGrid(), nullptr);
  EXPECT_EQ(grid->AdvGridDropDown(), editor);
}

}  // namespace

// An editable grid keeps what the user wrote into its cells in the items it shows them from,
// also when a sort has put the rows in another order: the next opening shows the edit.
TEST(AdvCustomGridDropDown, CellsEditedInTheGridStayInTheirItems) {
  GridDropFixture f(Fruits());
  f.OpenEditableSortedByHeader();
  ASSERT_EQ(f.Shown(), (std::vector<String>{u"Apple", u"Apricot", u"Banana", u"Cherry", u"Pear"}));
  // Banana's number (row 3, column 1) becomes 9.
  ASSERT_NO_FATAL_FAILURE(f.EditCell(1, 3));
  SimulateTyping(f.Grid()->InplaceEditor(), u"9");
  SimulateKeyDown(f.Grid()->InplaceEditor(), VK_RETURN);
  SimulateKeyUp(f.Grid(), VK_RETURN);
  ProcessPendingEvents();
  EXPECT_EQ(f.Grid()->Cells(1, 3), u"9");
  EXPECT_EQ(f.dd->Items()->Items(2)->Text()->Strings(1), u"9");
  const TPoint outside = f.other->ClientToScreen(TPoint(5, 5));
  SimulatePressOutside(f.dd->DropDownForm(), outside.X, outside.Y);
  ProcessPendingEvents();
  ASSERT_FALSE(f.dd->DroppedDown());
  // The next opening writes the items into the grid again: Banana keeps its 9.
  f.Open();
  bool banana = false;
  for (int row = 1; row < f.Grid()->RowCount(); ++row)
    if (f.Grid()->Cells(0, row) == u"Banana") banana = f.Grid()->Cells(1, row) == u"9";
  EXPECT_TRUE(banana);
}

// Narrowed to rows that fit, the columns take the room the scroll bar had; with every row back
// they give it back.
TEST(AdvCustomGridDropDown, NarrowedColumnsFillTheWidthTheScrollBarLeft) {
  Rows many;
  for (int i = 0; i < 30; ++i) many.push_back({u"Item " + IntToStr(i), IntToStr(i)});
  GridDropFixture f(many, 2);
  f.dd->SetLookupMethod(lmNarrowDown);
  f.Open();
  auto used = [&] {
    int w = 0;
    for (int c = 0; c < f.Grid()->ColCount(); ++c) w += f.Grid()->ColWidths(c) + f.Grid()->GridLineWidth();
    return w;
  };
  const int room = f.dd->DropDownForm()->ClientWidth() - 2 * f.dd->DropDownBorderWidth();
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  // The fit of the designed widths rounds to a pixel.
  EXPECT_NEAR(used(), room - bar, 1);
  f.Type(f.Grid(), u"Item 5");
  ASSERT_EQ(f.Shown(), (std::vector<String>{u"Item 5"}));
  EXPECT_NEAR(used(), room, 1);
  f.Type(f.Grid(), u"\b\b");
  ASSERT_EQ(f.Grid()->RowCount(), 31);
  EXPECT_NEAR(used(), room - bar, 1);
  f.ClosingKey(VK_ESCAPE);
}

// Enter on a cell being edited in a sorted grid chooses the item of that row, not the item
// whose number the row has.
TEST(AdvCustomGridDropDown, EnterInAnEditedCellOfASortedGridChoosesThatRowsItem) {
  GridDropFixture f(Fruits());
  f.OpenEditableSortedByHeader();
  ASSERT_EQ(f.Shown(), (std::vector<String>{u"Apple", u"Apricot", u"Banana", u"Cherry", u"Pear"}));
  ASSERT_NO_FATAL_FAILURE(f.EditCell(1, 1));  // Apple's number: item 1 at row 1
  SimulateKeyDown(f.dd, VK_RETURN);
  ProcessPendingEvents();
  EXPECT_FALSE(f.Grid()->EditMode());
  EXPECT_EQ(f.dd->ItemIndex(), 1);
  EXPECT_EQ(f.dd->Text(), u"Apple");
}

}  // namespace adv_custom_grid_drop_down_test
