// The string grid's mouse: presses, releases, double clicks and moves at pixel positions,
// delivered at the top-level window as a user's would be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "grid/edit/AdvGridEditing.h"
#include "grid/edit/AdvGridEditors.h"
#include "grid/paint/ArrowWindow.h"
#include "grid/store/AdvGridUndoRedo.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/StdCtrls.h"

namespace {

// A grid of 6 columns and 8 rows (one fixed row and column), texts "c,r" in the normal cells.
struct TMouseGrid : TGridForm {
  DEreDuzeroVaro* g = grid;
  TMouseGrid() {
    g->SetColCount(6);
    g->SetRowCount(8);
    for (int c = 1; c < 6; ++c)
      for (int r = 1; r < 8; ++r) g->SetCells(c, r, IntToStr(c) + u"," + IntToStr(r));
    ProcessPendingEvents();
  }
  TRect Cell(int c, int r) const { return g->CellRect(c, r); }
  // A point inside the check box of cell (c, r); (-1, -1) when there is none.
  TPoint BoxPoint(int c, int r) const {
    const TRect R = Cell(c, r);
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x)
        if (g->IsInCheckBox(c, r, x, y)) return TPoint(x, y);
    return TPoint(-1, -1);
  }
  // Makes cell (c, r) current and types Ch there, which opens the text editor.
  void TypeInto(int c, int r, Char Ch) {
    g->SetFocus();
    g->FocusCell(c, r);
    ProcessPendingEvents();
    SimulateChar(g, Ch);
    ProcessPendingEvents();
  }
  void Click(int c, int r, int dx = 5, int dy = 5, TShiftState s = {}) {
    const TRect R = Cell(c, r);
    SimulateClick(g, R.Left + dx, R.Top + dy, mbLeft, s);
    ProcessPendingEvents();
  }
};

std::vector<String> ColumnTexts(DEreDuzeroVaro* g, int c) {
  std::vector<String> v;
  for (int r = g->FixedRows(); r < g->RowCount(); ++r) v.push_back(g->Cells(c, r));
  return v;
}

}  // namespace

TEST(AdvGridMouse, ClickSelectsDragStretchesAndShiftExtends) {
  TMouseGrid t;
  t.Click(2, 3);
  EXPECT_EQ(t.g->Col(), 2);
  EXPECT_EQ(t.g->Row(), 3);
  // A drag from (1, 1) to (3, 4) selects the block.
  const TRect a = t.Cell(1, 1), b = t.Cell(3, 4);
  SimulateMouseDown(t.g, mbLeft, a.Left + 5, a.Top + 5);
  SimulateMouseMove(t.g, b.Left + 5, b.Top + 5, TShiftState{ssLeft});
  SimulateMouseUp(t.g, mbLeft, b.Left + 5, b.Top + 5);
  ProcessPendingEvents();
  EXPECT_EQ(t.g->Selection(), (TGridRect{1, 1, 3, 4}));
  // Shift extends from the anchor.
  t.Click(5, 6, 5, 5, TShiftState{ssShift});
  EXPECT_EQ(t.g->Selection(), (TGridRect{1, 1, 5, 6}));
}

TEST(AdvGridMouse, HeaderClicksSortReverseAndUnsort) {
  TMouseGrid t;
  const std::vector<String> start{u"b", u"d", u"a", u"c", u"f", u"e", u"g"};
  for (int r = 1; r < 8; ++r) t.g->SetCells(2, r, start[r - 1]);
  t.g->SortSettings()->SetShow(true);
  t.g->SortSettings()->SetRow(0);
  t.g->SortSettings()->SetUndoSort(true);
  int clickSorts = 0;
  t.g->OnClickSort = [&](TObject*, int) { ++clickSorts; };
  t.Click(2, 0, 20, 5);
  EXPECT_EQ(ColumnTexts(t.g, 2), (std::vector<String>{u"a", u"b", u"c", u"d", u"e", u"f", u"g"}));
  t.Click(2, 0, 20, 5);
  EXPECT_EQ(ColumnTexts(t.g, 2), (std::vector<String>{u"g", u"f", u"e", u"d", u"c", u"b", u"a"}));
  t.Click(2, 0, 20, 5);
  EXPECT_EQ(ColumnTexts(t.g, 2), start) << "the third click puts the rows back";
  EXPECT_EQ(t.g->SortSettings()->Column(), -1);
  EXPECT_EQ(clickSorts, 3);
  // OnCanSort refuses; an ignored column never sorts.
  t.g->OnCanSort = [](TObject*, int, bool& DoSort) { DoSort = false; };
  t.Click(2, 0, 20, 5);
  EXPECT_EQ(ColumnTexts(t.g, 2), start);
}

// A filter that changes the shown rows between the clicks: the third click still puts every
// row back in the order it had before the first click, the rows the filter hides too, as the
// filter taken off then shows.
TEST(AdvGridMouse, TheUndoClickPutsBackTheFirstOrderWhenAFilterChangedTheRowsBetweenClicks) {
  const std::vector<String> start{u"b", u"d", u"a", u"c", u"f", u"e", u"g"};
  const std::vector<std::vector<String>> filteredOut{{u"b"}, {u"a"}, {u"a", u"e"}, {u"g", u"d"}};
  for (bool byHand : {false, true})
  for (const std::vector<String>& out : filteredOut) {
    SCOPED_TRACE(StringToUTF8(out.front()) + (out.size() > 1 ? " and " + StringToUTF8(out.back()) : "") +
                 (byHand ? " hidden by hand" : " filtered out"));
    TMouseGrid t;
    for (int r = 1; r < 8; ++r) t.g->SetCells(2, r, start[r - 1]);
    t.g->SortSettings()->SetShow(true);
    t.g->SortSettings()->SetRow(0);
    t.g->SortSettings()->SetUndoSort(true);
    t.Click(2, 0, 20, 5);
    for (const String& text : out) {
      if (byHand) {
        for (int r = 1; r < t.g->RowCount(); ++r)
          if (t.g->Cells(2, r) == text) t.g->HideRow(t.g->RealRowIndex(r));
        continue;
      }
      TFilterData* f = t.g->Filter()->Add();
      f->SetColumn(2);
      f->SetCondition(u"!" + text);
    }
    if (!byHand) t.g->SetFilterActive(true);
    ASSERT_EQ(t.g->RowCount(), 8 - static_cast<int>(out.size()));
    std::vector<String> shown;
    for (const String& text : start)
      if (std::find(out.begin(), out.end(), text) == out.end()) shown.push_back(text);
    t.Click(2, 0, 20, 5);
    std::vector<String> descending = shown;
    std::sort(descending.rbegin(), descending.rend());
    EXPECT_EQ(ColumnTexts(t.g, 2), descending);
    t.Click(2, 0, 20, 5);
    EXPECT_EQ(ColumnTexts(t.g, 2), shown);
    if (byHand) t.g->UnHideRowsAll();
    else t.g->SetFilterActive(false);
    EXPECT_EQ(ColumnTexts(t.g, 2), start);
    for (int r = 1; r < 8; ++r) EXPECT_EQ(t.g->Cells(1, r), u"1," + IntToStr(r)) << "row " << r << " keeps its cells";
  }
}

// A header cell merged over both fixed rows is the grid's layout: the undo click puts the rows
// back, with or without AutoColumnMerge, and the header stays one area holding its text alone.
TEST(AdvGridMouse, UndoClickUnsortsBelowAHeaderMergedOverTheFixedRows) {
  for (bool autoMerge : {false, true}) {
    TMouseGrid t;
    t.g->SetFixedRows(2);
    t.g->SetCells(1, 0, u"Frequency");
    t.g->SetCells(1, 1, u"");
    t.g->MergeCells(1, 0, 1, 2);
    t.g->MergedColumns()->Add(3);
    const std::vector<String> start{u"b", u"d", u"a", u"c", u"f", u"e"};
    for (int r = 2; r < 8; ++r) t.g->SetCells(2, r, start[r - 2]);
    t.g->SortSettings()->SetShow(true);
    t.g->SortSettings()->SetRow(1);
    t.g->SortSettings()->SetUndoSort(true);
    t.g->SortSettings()->SetAutoColumnMerge(autoMerge);
    std::vector<String> errors;
    TExceptionReport previous = SetExceptionReport([&](const String& Message) { errors.push_back(Message); });
    TScopeGuard restore([&] { SetExceptionReport(previous); });
    for (int i = 0; i < 3; ++i) t.Click(2, 1, 20, 5);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : StringToUTF8(errors.front()));
    EXPECT_EQ(ColumnTexts(t.g, 2), start) << "AutoColumnMerge " << autoMerge;
    EXPECT_EQ(t.g->SortSettings()->Column(), -1);
    EXPECT_EQ(t.g->SortSettings()->Direction(), sdAscending);
    EXPECT_EQ(t.g->CellSpan(1, 0), TPoint(0, 1)) << "AutoColumnMerge " << autoMerge;
    EXPECT_EQ(t.g->GridCells(1, 1), u"") << "the header's text stays in its base cell alone";
  }
}

// Rows merged over several rows refuse a header sort: the click changes neither the rows nor
// the sort column and direction, and no error leaves the grid.
TEST(AdvGridMouse, ARefusedHeaderSortChangesNoSetting) {
  TMouseGrid t;
  const std::vector<String> start{u"b", u"d", u"a", u"c", u"f", u"e", u"g"};
  for (int r = 1; r < 8; ++r) t.g->SetCells(2, r, start[r - 1]);
  t.g->SortSettings()->SetShow(true);
  t.g->SortSettings()->SetRow(0);
  int clickSorts = 0;
  t.g->OnClickSort = [&](TObject*, int) { ++clickSorts; };
  std::vector<String> errors;
  TExceptionReport previous = SetExceptionReport([&](const String& Message) { errors.push_back(Message); });
  TScopeGuard restore([&] { SetExceptionReport(previous); });
  t.Click(2, 0, 20, 5);
  ASSERT_EQ(t.g->SortSettings()->Column(), 2);
  const std::vector<String> sorted = ColumnTexts(t.g, 2);
  t.g->MergeCells(4, 3, 1, 2);
  // The same column again (it would turn descending) and another column.
  for (int c : {2, 3}) {
    t.Click(c, 0, 20, 5);
    EXPECT_EQ(t.g->SortSettings()->Column(), 2) << c;
    EXPECT_EQ(t.g->SortSettings()->Direction(), sdAscending) << c;
    EXPECT_EQ(ColumnTexts(t.g, 2), sorted) << c;
  }
  EXPECT_EQ(t.g->CellSpan(4, 3), TPoint(0, 1));
  EXPECT_EQ(clickSorts, 1);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : StringToUTF8(errors.front()));
}

TEST(AdvGridMouse, ReleasesNearAHeaderBorderOrInASmallGridDoNotSort) {
  // (distance of the release from the header cell's left border, rows, sorts?)
  struct TCase {
    int FromLeft, Rows;
    bool Sorts;
  } cases[] = {{3, 8, false}, {4, 8, true}, {20, 8, true}, {20, 2, false}};
  for (const TCase& k : cases) {
    TMouseGrid t;
    t.g->SetOptions(t.g->Options() + TGridOptions{goColSizing});
    t.g->SetRowCount(k.Rows);
    for (int r = 1; r < k.Rows; ++r) t.g->SetCells(2, r, IntToStr(k.Rows - r));
    t.g->SortSettings()->SetShow(true);
    t.g->SortSettings()->SetRow(0);
    const TRect h = t.Cell(2, 0);
    // The press lands in the cell's middle, the release at the tested distance.
    SimulateMouseDown(t.g, mbLeft, h.Left + 20, h.Top + 5);
    SimulateMouseUp(t.g, mbLeft, h.Left + k.FromLeft, h.Top + 5);
    ProcessPendingEvents();
    const bool sorted = t.g->SortSettings()->Column() == 2;
    EXPECT_EQ(sorted, k.Sorts) << "release " << k.FromLeft << " px from the border, " << k.Rows << " rows";
  }
}

TEST(AdvGridMouse, CheckBoxPressFiresItsEventsInOrder) {
  TMouseGrid t;
  t.g->SetOptions(t.g->Options() + TGridOptions{goEditing});
  t.g->AddCheckBox(2, 3, false, false);
  std::vector<std::string> log;
  t.g->OnCanClickCell = [&](TObject*, int, int, bool&) { log.push_back("CanClickCell"); };
  t.g->OnCanEditCell = [&](TObject*, int, int, bool&) { log.push_back("CanEditCell"); };
  t.g->OnCheckBoxChange = [&](TObject*, int, int, bool) { log.push_back("CheckBoxChange"); };
  t.g->OnCheckBoxClick = [&](TObject*, int, int, bool) { log.push_back("CheckBoxClick"); };
  t.g->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("MouseDown"); };
  t.g->OnClick = [&](TObject*) { log.push_back("Click"); };
  t.g->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("MouseUp"); };
  t.g->OnCheckBoxMouseUp = [&](TObject*, int, int, TCheckBoxState) { log.push_back("CheckBoxMouseUp"); };
  const TPoint box = t.BoxPoint(2, 3);
  const int bx = box.X, by = box.Y;
  ASSERT_GE(bx, 0);
  SimulateClick(t.g, bx, by);
  ProcessPendingEvents();
  EXPECT_TRUE(t.g->IsChecked(2, 3));
  const std::vector<std::string> want{"CanClickCell", "CanEditCell",      "CheckBoxChange", "CheckBoxClick",
                                      "MouseDown",    "Click",            "MouseUp",        "CheckBoxMouseUp"};
  // The edit permission is asked again by the toggle and the editing protocol; the order in
  // which each event first fires is what counts.
  std::vector<std::string> kinds;
  for (const std::string& e : log)
    if (std::find(kinds.begin(), kinds.end(), e) == kinds.end()) kinds.push_back(e);
  EXPECT_EQ(kinds, want);
  // A press refused by OnCanClickCell does nothing at all.
  t.g->OnCanClickCell = [](TObject*, int, int, bool& Allow) { Allow = false; };
  SimulateClick(t.g, bx, by);
  ProcessPendingEvents();
  EXPECT_TRUE(t.g->IsChecked(2, 3));
}

TEST(AdvGridMouse, RatingTakesHalfStarsPerNinePixels) {
  TMouseGrid t;
  t.g->SetOptions(t.g->Options() + TGridOptions{goEditing});
  t.g->SetColWidths(2, 120);
  t.g->AddRating(2, 3, 5, clYellow, clGray);
  const TRect r = t.Cell(2, 3);
  for (auto [dx, want] : std::vector<std::pair<int, double>>{{0, 0.0}, {8, 0.0}, {17, 0.5}, {18, 1.0}, {50, 2.5}}) {
    SimulateClick(t.g, r.Left + dx, r.Top + 5);
    ProcessPendingEvents();
    EXPECT_DOUBLE_EQ(t.g->Floats(2, 3), want) << dx << " pixels in";
  }
  // OnRatingChange may refuse.
  t.g->OnRatingChange = [](TObject*, int, int, double&, bool& Allow) { Allow = false; };
  SimulateClick(t.g, r.Left + 40, r.Top + 5);
  EXPECT_DOUBLE_EQ(t.g->Floats(2, 3), 2.5);
}

TEST(AdvGridMouse, CellButtonClicksOnlyWhenReleasedOnIt) {
  TMouseGrid t;
  t.g->SetOptions(t.g->Options() + TGridOptions{goEditing});
  t.g->SetColWidths(3, 90);
  t.g->AddButton(3, 2, 40, 18, u"Go", haBeforeText, vaCenter);
  std::vector<TPoint> clicks;
  t.g->OnButtonClick = [&](TObject*, int ACol, int ARow) { clicks.emplace_back(ACol, ARow); };
  const TRect b = t.g->GetCellButtonRect(3, 2);
  ASSERT_GT(b.Width(), 0);
  SimulateClick(t.g, b.Left + 3, b.Top + 3);
  ProcessPendingEvents();
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], TPoint(3, 2));
  // Pushed, then released outside the cells: no click.
  SimulateMouseDown(t.g, mbLeft, b.Left + 3, b.Top + 3);
  SimulateMouseUp(t.g, mbLeft, t.g->Width() - 2, t.g->Height() - 2);
  ProcessPendingEvents();
  EXPECT_EQ(clicks.size(), 1u);
}

TEST(AdvGridMouse, LinksJumpInsideTheGridOrOpenOnlyWebAndMailAddresses) {
  TMouseGrid t;
  std::vector<String> opened;
  TValueScope hook(DEreDuzeroVaro::OpenLinkHook, [&](const String& U) { opened.push_back(U); });
  t.g->SetColWidths(1, 150);
  struct TCase {
    String Anchor;
    bool Opens;
  } cases[] = {{u"http://example.org/", true}, {u"MAILTO:a@b.c", true}, {u"ftp://x.y/z", true},
               {u"file:///etc/passwd", false}, {u"/usr/bin/xterm", false}, {u"javascript:alert(1)", false}};
  for (const TCase& k : cases) {
    opened.clear();
    t.g->SetCells(1, 2, u"<a href=\"" + k.Anchor + u"\">link</a>");
    t.Click(1, 2, 6, 6);
    EXPECT_EQ(opened.size(), k.Opens ? 1u : 0u) << StringToUTF8(k.Anchor);
  }
  // A "cell://" anchor, in any case, jumps to its row and column.
  t.g->SetCells(1, 2, u"<a href=\"CeLl://r6C4\">go</a>");
  t.Click(1, 2, 6, 6);
  EXPECT_EQ(t.g->Row(), 6);
  EXPECT_EQ(t.g->Col(), 4);
  // The handler can take the click itself.
  opened.clear();
  String seen;
  t.g->OnAnchorClick = [&](TObject*, int, int, const String& A, bool& AutoHandle) {
    seen = A;
    AutoHandle = false;
  };
  t.g->SetCells(1, 2, u"<a href=\"http://example.org/\">link</a>");
  t.Click(1, 2, 6, 6);
  EXPECT_EQ(seen, u"http://example.org/");
  EXPECT_TRUE(opened.empty());
}

TEST(AdvGridMouse, HeaderPressesSelectRowsColumnsAndAll) {
  TMouseGrid t;
  t.g->MouseActions()->SetRowSelect(true);
  t.g->MouseActions()->SetColSelect(true);
  t.g->MouseActions()->SetAllSelect(true);
  // The mode comes from the mouse moving over the header first, as with a real mouse.
  auto pressAt = [&](int c, int r) {
    const TRect R = t.Cell(c, r);
    SimulateMouseMove(t.g, R.Left + 10, R.Top + 6);
    SimulateClick(t.g, R.Left + 10, R.Top + 6);
    ProcessPendingEvents();
  };
  pressAt(0, 3);
  EXPECT_EQ(t.g->Selection(), (TGridRect{1, 3, 5, 3}));
  pressAt(2, 0);
  EXPECT_EQ(t.g->Selection(), (TGridRect{2, 1, 2, 7}));
  pressAt(0, 0);
  EXPECT_EQ(t.g->Selection(), (TGridRect{1, 1, 5, 7}));
  // Dragging down the row headers selects the rows passed.
  const TRect a = t.Cell(0, 2), b = t.Cell(0, 5);
  SimulateMouseMove(t.g, a.Left + 10, a.Top + 6);
  SimulateMouseDown(t.g, mbLeft, a.Left + 10, a.Top + 6);
  SimulateMouseMove(t.g, b.Left + 10, b.Top + 6, TShiftState{ssLeft});
  SimulateMouseUp(t.g, mbLeft, b.Left + 10, b.Top + 6);
  ProcessPendingEvents();
  EXPECT_EQ(t.g->Selection(), (TGridRect{1, 2, 5, 5}));
  EXPECT_EQ(t.g->MouseSelectMode(), msNormal);
}

TEST(AdvGridMouse, MovingAColumnKeepsTheSortColumnOnItsColumn) {
  // (from, to, sort column before, after): a column moved right shifts those in (from, to]
  // down by one, including the one at to.
  struct TCase {
    int From, To, Before, After;
  } cases[] = {{2, 5, 2, 5}, {2, 5, 3, 2}, {2, 5, 5, 4}, {2, 5, 1, 1}, {5, 2, 2, 3},
               {5, 2, 3, 4}, {5, 2, 4, 5}, {5, 2, 5, 2}, {5, 2, 1, 1}};
  for (const TCase& k : cases) {
    TMouseGrid t;
    t.g->SetColCount(7);
    t.g->SortSettings()->SetColumn(k.Before);
    t.g->MoveColumn(k.From, k.To);
    EXPECT_EQ(t.g->SortSettings()->Column(), k.After) << k.From << "->" << k.To << " sort " << k.Before;
  }
}

TEST(AdvGridMouse, DraggingAHeaderMovesItsColumn) {
  TMouseGrid t;
  t.g->SetOptions(t.g->Options() + TGridOptions{goColMoving});
  for (bool enhanced : {true, false}) {
    t.g->SetEnhRowColMove(enhanced);
    for (int c = 1; c < 6; ++c) t.g->SetCells(c, 0, IntToStr(c));
    int moved = 0;
    t.g->OnColumnMoved = [&](TObject*, int, int) { ++moved; };
    const TRect from = t.Cell(2, 0), to = t.Cell(4, 0);
    SimulateMouseDown(t.g, mbLeft, from.Left + 20, from.Top + 5);
    SimulateMouseMove(t.g, from.Left + 30, from.Top + 5, TShiftState{ssLeft});
    SimulateMouseMove(t.g, to.Left + 20, to.Top + 5, TShiftState{ssLeft});
    SimulateMouseUp(t.g, mbLeft, to.Left + 20, to.Top + 5);
    ProcessPendingEvents();
    EXPECT_EQ(moved, 1) << (enhanced ? "enhanced" : "plain");
    EXPECT_EQ(t.g->Cells(4, 0), u"2");
    EXPECT_EQ(t.g->Cells(2, 0), u"3");
    EXPECT_EQ(t.g->GridState(), gsNormal);
  }
  // A refusing OnColumnMoving shows no-drop and moves nothing.
  t.g->SetEnhRowColMove(true);
  for (int c = 1; c < 6; ++c) t.g->SetCells(c, 0, IntToStr(c));
  t.g->OnColumnMoving = [](TObject*, int, bool& Allow) { Allow = false; };
  const TRect from = t.Cell(2, 0), to = t.Cell(4, 0);
  SimulateMouseDown(t.g, mbLeft, from.Left + 20, from.Top + 5);
  SimulateMouseMove(t.g, to.Left + 20, to.Top + 5, TShiftState{ssLeft});
  EXPECT_EQ(t.g->Cursor(), crNoDrop);
  SimulateMouseUp(t.g, mbLeft, to.Left + 20, to.Top + 5);
  ProcessPendingEvents();
  EXPECT_EQ(t.g->Cells(2, 0), u"2");
}

// A column or row dragged by its header takes along what the grid keeps beside its cells (a
// control placed in a cell stays over its cell), whether the enhanced move or the plain one
// moves it.
TEST(AdvGridMouse, ADraggedColumnOrRowTakesItsCellControlAlong) {
  for (bool enhanced : {true, false}) {
    SCOPED_TRACE(enhanced ? "enhanced" : "plain");
    TMouseGrid t;
    t.g->SetOptions(t.g->Options() + TGridOptions{goColMoving, goRowMoving});
    t.g->SetEnhRowColMove(enhanced);
    auto* control = new TEdit(&t.form);
    t.g->SetCellControls(2, 2, control);
    ProcessPendingEvents();
    auto drag = [&](TPoint From, TPoint To) {
      SimulateMouseDown(t.g, mbLeft, From.X, From.Y);
      SimulateMouseMove(t.g, From.X + 4, From.Y + 4, TShiftState{ssLeft});
      SimulateMouseMove(t.g, To.X, To.Y, TShiftState{ssLeft});
      SimulateMouseUp(t.g, mbLeft, To.X, To.Y);
      ProcessPendingEvents();
    };
    drag(TPoint(t.Cell(2, 0).Left + 20, t.Cell(2, 0).Top + 5), TPoint(t.Cell(4, 0).Left + 20, t.Cell(4, 0).Top + 5));
    ASSERT_EQ(t.g->Cells(4, 1), u"2,1") << "the column moved";
    EXPECT_EQ(t.g->CellControls(4, 2), control);
    EXPECT_EQ(t.g->CellControls(2, 2), nullptr);
    EXPECT_EQ(control->Left(), t.Cell(4, 2).Left - 1);
    drag(TPoint(t.Cell(0, 2).Left + 4, t.Cell(0, 2).Top + 3), TPoint(t.Cell(0, 5).Left + 6, t.Cell(0, 5).Top + 8));
    ASSERT_EQ(t.g->Cells(4, 5), u"2,2") << "the row moved";
    EXPECT_EQ(t.g->CellControls(4, 5), control);
    EXPECT_EQ(control->Top(), t.Cell(4, 5).Top - 1);
    EXPECT_EQ(control->Left(), t.Cell(4, 5).Left - 1);
  }
}

TEST(AdvGridMouse, EnhancedMoveFloatsTheCellsOrTheHeaderUnderTheMouse) {
  TMouseGrid t;
  t.g->SetOptions(t.g->Options() + TGridOptions{goColMoving, goRowMoving});
  t.g->SetEnhRowColMove(true);
  for (int c = 1; c < 6; ++c) t.g->SetCells(c, 0, u"h" + IntToStr(c));
  for (int r = 1; r < 8; ++r) t.g->SetCells(0, r, u"r" + IntToStr(r));
  // With ShowCells the moved column's cells float, the pressed spot staying under the mouse.
  const TRect from = t.Cell(2, 0), to = t.Cell(4, 0);
  SimulateMouseDown(t.g, mbLeft, from.Left + 20, from.Top + 5);
  SimulateMouseMove(t.g, from.Left + 30, from.Top + 5, TShiftState{ssLeft});
  TForm* picture = t.g->MoveForm();
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture->Visible());
  EXPECT_EQ(picture->Width(), t.g->ColWidths(2) + 1);
  SimulateMouseMove(t.g, to.Left + 25, to.Top + 7, TShiftState{ssLeft});
  EXPECT_EQ(t.g->MoveForm(), picture);
  EXPECT_EQ(TPoint(picture->Left(), picture->Top()), t.g->ClientToScreen(TPoint(to.Left + 5, to.Top + 2)));
  EXPECT_FALSE(t.g->MoveButton()->Visible());
  SimulateMouseUp(t.g, mbLeft, to.Left + 25, to.Top + 7);
  ProcessPendingEvents();
  EXPECT_EQ(t.g->MoveForm(), nullptr) << "the release frees the picture";
  EXPECT_EQ(t.g->Cells(4, 0), u"h2");
  // Without ShowCells a row move floats the header button with the row's fixed text.
  t.g->DragDropSettings()->SetShowCells(false);
  const TRect a = t.Cell(0, 3), b = t.Cell(0, 6);
  SimulateMouseDown(t.g, mbLeft, a.Left + 4, a.Top + 3);
  SimulateMouseMove(t.g, a.Left + 4, a.Top + 12, TShiftState{ssLeft});
  SimulateMouseMove(t.g, b.Left + 6, b.Top + 8, TShiftState{ssLeft});
  auto* button = t.g->MoveButton();
  EXPECT_EQ(t.g->MoveForm(), nullptr);
  EXPECT_TRUE(button->Visible());
  EXPECT_EQ(button->Caption(), u"r3");
  EXPECT_EQ(button->BoundsRect(), TRect(t.g->ClientToScreen(TPoint(b.Left + 2, b.Top + 5)),
                                        t.g->ClientToScreen(TPoint(b.Left + 2 + t.g->ColWidths(0),
                                                                   b.Top + 5 + t.g->RowHeights(3)))));
  SimulateMouseUp(t.g, mbLeft, b.Left + 6, b.Top + 8);
  ProcessPendingEvents();
  EXPECT_FALSE(button->Visible());
  EXPECT_EQ(t.g->Cells(0, 6), u"r3");
}

TEST(AdvGridMouse, PanCursorPointsTheWayTheGridPans) {
  TMouseGrid t;
  t.g->SetColCount(40);
  t.g->SetRowCount(200);
  const TCursor before = t.g->Cursor();
  const TPoint at(200, 150);
  // Pointer offset from where panning started -> the cursor, panning both ways and vertically only.
  struct TCase {
    TIntelliPan Pan;
    int DX, DY, Cursor;
  } cases[] = {{ipBoth, 0, 0, 8000},   {ipBoth, 3, -4, 8000},  {ipBoth, 0, 20, 8001},    {ipBoth, -20, 0, 8002},
               {ipBoth, 20, 0, 8003},  {ipBoth, 0, -20, 8004}, {ipBoth, 20, -20, 8005},  {ipBoth, -20, -20, 8006},
               {ipBoth, 20, 20, 8007}, {ipBoth, -20, 20, 8008}, {ipVertical, 20, 0, 8000}, {ipVertical, 20, 20, 8001}};
  for (const TCase& k : cases) {
    t.g->SetIntelliPan(k.Pan);
    t.g->SetTopRow(100);
    t.g->SetLeftCol(20);
    SimulateClick(t.g, at.X, at.Y, mbMiddle);
    ASSERT_TRUE(t.g->WheelPanning());
    EXPECT_EQ(t.g->Cursor(), TCursor(8000));
    SimulateMouseMove(t.g, at.X + k.DX, at.Y + k.DY);
    EXPECT_TRUE(WaitUntil([&] { return t.g->Cursor() == TCursor(k.Cursor); }))
        << k.DX << "," << k.DY << ": cursor " << int(t.g->Cursor()) << ", wanted " << k.Cursor;
    // Any press ends panning and brings the cursor back.
    SimulateClick(t.g, at.X + k.DX, at.Y + k.DY);
    EXPECT_FALSE(t.g->WheelPanning());
    EXPECT_EQ(t.g->Cursor(), before);
  }
}

TEST(AdvGridMouse, ACursorSetAtRunTimeComesBackAfterTheGridsOwn) {
  TMouseGrid t;
  t.g->SetRowCount(200);
  t.g->SetCursor(crCross);
  SimulateClick(t.g, 200, 150, mbMiddle);
  ASSERT_TRUE(t.g->WheelPanning());
  EXPECT_NE(t.g->Cursor(), crCross);
  SimulateClick(t.g, 200, 150);
  EXPECT_EQ(t.g->Cursor(), crCross);
  SimulateMouseMove(t.g, 210, 160);
  EXPECT_EQ(t.g->Cursor(), crCross);
}

TEST(AdvGridMouse, RightPressReportsTheCellAndMaySelectIt) {
  TMouseGrid t;
  std::vector<TPoint> cells;
  t.g->OnRightClickCell = [&](TObject*, int ARow, int ACol) { cells.emplace_back(ACol, ARow); };
  const TRect r = t.Cell(3, 4);
  SimulateClick(t.g, r.Left + 5, r.Top + 5, mbRight);
  SimulateClick(t.g, t.g->Width() - 3, t.g->Height() - 3, mbRight);
  ProcessPendingEvents();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0], TPoint(3, 4));
  EXPECT_EQ(cells[1], TPoint(-1, -1));
  EXPECT_NE(t.g->Row(), 4) << "without SelectOnRightClick the cell is not selected";
  t.g->MouseActions()->SetSelectOnRightClick(true);
  SimulateClick(t.g, r.Left + 5, r.Top + 5, mbRight);
  ProcessPendingEvents();
  EXPECT_EQ(t.g->Col(), 3);
  EXPECT_EQ(t.g->Row(), 4);
}

TEST(AdvGridMouse, DirectEditOpensTheEditorOnAMergedCellPressedAnywhere) {
  for (bool direct : {false, true}) {
    TMouseGrid t;
    t.g->SetOptions(t.g->Options() + TGridOptions{goEditing} - TGridOptions{goRangeSelect});
    t.g->MouseActions()->SetDirectEdit(direct);
    t.g->MergeCells(2, 3, 2, 1);
    t.g->SetCells(2, 3, u"merged");
    // A press in the area's second column, away from its edges.
    const TRect m = t.Cell(2, 3);
    SimulateClick(t.g, m.Right - 10, m.Top + 5);
    ProcessPendingEvents();
    EXPECT_EQ(t.g->Col(), 2);
    EXPECT_EQ(t.g->Row(), 3);
    EXPECT_EQ(t.g->EditorMode(), direct) << "DirectEdit " << direct;
    if (direct) {
      ASSERT_NE(t.g->InplaceEditor(), nullptr);
      EXPECT_EQ(t.g->InplaceEditor()->Text(), u"merged");
    }
  }
}

TEST(AdvGridMouse, RightPressOnALinkOpensItsTextForEditingOnlyWithURLEdit) {
  for (bool urlEdit : {false, true}) {
    TMouseGrid t;
    t.g->SetOptions(t.g->Options() - TGridOptions{goEditing});
    t.g->SetURLShow(true);
    t.g->SetURLEdit(urlEdit);
    t.g->SetCells(2, 5, u"http://example.org/");
    const TRect r = t.Cell(2, 5);
    SimulateClick(t.g, r.Left + 5, r.Top + 5, mbRight);
    ProcessPendingEvents();
    EXPECT_EQ(t.g->EditorMode(), urlEdit) << "URLEdit " << urlEdit;
    if (!urlEdit) continue;
    EXPECT_EQ(t.g->Col(), 2);
    EXPECT_EQ(t.g->Row(), 5);
    ASSERT_NE(t.g->InplaceEditor(), nullptr);
    EXPECT_EQ(t.g->InplaceEditor()->Text(), u"http://example.org/");
  }
}

TEST(AdvGridMouse, CtrlWheelZoomsInsteadOfScrolling) {
  TMouseGrid t;
  const int top = t.g->TopRow(), row = t.g->Row();
  const TRect r = t.Cell(2, 2);
  SimulateMouseWheel(t.g, -120, r.Left + 5, r.Top + 5, TShiftState{ssCtrl});
  ProcessPendingEvents();
  const int lines = t.g->WheelScrollLines();
  EXPECT_EQ(t.g->ZoomFactor(), lines) << "a downward turn enlarges";
  EXPECT_EQ(t.g->TopRow(), top);
  EXPECT_EQ(t.g->Row(), row);
  SimulateMouseWheel(t.g, 120, r.Left + 5, r.Top + 5, TShiftState{ssCtrl});
  SimulateMouseWheel(t.g, 120, r.Left + 5, r.Top + 5, TShiftState{ssCtrl});
  ProcessPendingEvents();
  EXPECT_EQ(t.g->ZoomFactor(), -lines) << "upward turns shrink";
  // Without IntelliZoom the turn scrolls as usual.
  t.g->SetIntelliZoom(false);
  SimulateMouseWheel(t.g, -120, r.Left + 5, r.Top + 5, TShiftState{ssCtrl});
  ProcessPendingEvents();
  EXPECT_EQ(t.g->ZoomFactor(), -lines);
  EXPECT_NE(t.g->Row(), row);
}

// Zoomed by Ctrl+wheel (which sizes the cells to their zoomed texts), the grid gets back its
// own column widths and row heights when the zoom returns to normal, by the wheel or by Zoom.
TEST(AdvGridMouse, ZoomBackToNormalRestoresTheSizes) {
  TMouseGrid t;
  t.g->SetCells(2, 2, u"a rather long text for its column");
  t.g->SetColWidths(3, 120);
  t.g->SetRowHeights(4, 40);
  auto sizes = [&] {
    std::vector<int> v;
    for (int c = 0; c < t.g->ColCount(); ++c) v.push_back(t.g->ColWidths(c));
    for (int r = 0; r < t.g->RowCount(); ++r) v.push_back(t.g->RowHeights(r));
    return v;
  };
  const std::vector<int> normal = sizes();
  const TRect r = t.Cell(2, 2);
  for (int back : {0, 1}) {
    SCOPED_TRACE(back ? "Zoom(-ZoomFactor)" : "Ctrl+wheel");
    SimulateMouseWheel(t.g, -120, r.Left + 5, r.Top + 5, TShiftState{ssCtrl});
    SimulateMouseWheel(t.g, -120, r.Left + 5, r.Top + 5, TShiftState{ssCtrl});
    ProcessPendingEvents();
    ASSERT_GT(t.g->ZoomFactor(), 0);
    EXPECT_NE(sizes(), normal);
    if (back) {
      t.g->Zoom(-t.g->ZoomFactor());
    } else {
      SimulateMouseWheel(t.g, 120, r.Left + 5, r.Top + 5, TShiftState{ssCtrl});
      SimulateMouseWheel(t.g, 120, r.Left + 5, r.Top + 5, TShiftState{ssCtrl});
    }
    ProcessPendingEvents();
    EXPECT_EQ(t.g->ZoomFactor(), 0);
    EXPECT_EQ(sizes(), normal);
  }
}

TEST(AdvGridMouse, AMoveThatChangesNoHoverStateRepaintsNothing) {
  TMouseGrid t;
  t.g->SetHoverFixedCells(hfAll);
  const TRect h = t.Cell(2, 0);
  SimulateMouseMove(t.g, h.Left + 5, h.Top + 5);
  ProcessPendingEvents();
  const int painted = t.g->PaintID();
  SimulateMouseMove(t.g, h.Left + 8, h.Top + 6);
  ProcessPendingEvents();
  EXPECT_EQ(t.g->PaintID(), painted);
  // Into the next header cell: both repaint.
  const TRect n = t.Cell(3, 0);
  SimulateMouseMove(t.g, n.Left + 5, n.Top + 5);
  ProcessPendingEvents();
  EXPECT_GT(t.g->PaintID(), painted);
}

TEST(AdvGridMouse, TheFillGestureContinuesTheSelectionWithoutTheClipboard) {
  TMouseGrid t;
  t.g->SetOptions(t.g->Options() + TGridOptions{goEditing});
  t.g->SetSelectionRectangle(true);
  t.g->SetSelectionResizer(true);
  const TDateTime jan15 = EncodeDate(2026, 1, 15);
  auto fill = [&](const std::vector<std::vector<String>>& Columns) {
    for (size_t c = 0; c < Columns.size(); ++c)
      for (int r = 1; r < 8; ++r)
        t.g->SetCells(1 + static_cast<int>(c), r, r <= 2 ? Columns[c][static_cast<size_t>(r - 1)] : u"");
    t.g->SetSelection(TGridRect{1, 1, static_cast<int>(Columns.size()), 2});
    ProcessPendingEvents();
    const TRect last = t.Cell(static_cast<int>(Columns.size()), 2), target = t.Cell(static_cast<int>(Columns.size()), 5);
    SimulateMouseMove(t.g, last.Right - 2, last.Bottom - 2);
    SimulateMouseDown(t.g, mbLeft, last.Right - 2, last.Bottom - 2);
    SimulateMouseMove(t.g, target.Left + 5, target.Top + 5, TShiftState{ssLeft});
    SimulateMouseUp(t.g, mbLeft, target.Left + 5, target.Top + 5);
    ProcessPendingEvents();
  };
  const std::vector<std::vector<String>> block = {
      {u"10", u"20"},
      {u"x", u"y"},
      {u"1" + String(1, FormatSettings.DecimalSeparator) + u"5", u"2"},
      {DateToStr(jan15), DateToStr(EncodeDate(2026, 2, 15))},
      {DateToStr(jan15), DateToStr(jan15 + 29)},
  };
  // Without smart clipboard handling the gesture changes nothing.
  fill(block);
  EXPECT_EQ(t.g->Cells(1, 3), u"");
  t.g->Navigation()->SetAllowSmartClipboard(true);
  Clipboard()->SetAsText(u"the user's text");
  fill(block);
  EXPECT_EQ(ColumnTexts(t.g, 1), (std::vector<String>{u"10", u"20", u"30", u"40", u"50", u"", u""}));
  EXPECT_EQ(ColumnTexts(t.g, 2), (std::vector<String>{u"x", u"y", u"x", u"y", u"x", u"", u""}));
  EXPECT_DOUBLE_EQ(StrToFloat(t.g->Cells(3, 5)), 3.5);
  // A pure month step keeps the day; any other step continues by the days between.
  EXPECT_EQ(t.g->Cells(4, 5), DateToStr(EncodeDate(2026, 5, 15)));
  EXPECT_EQ(t.g->Cells(5, 5), DateToStr(jan15 + 4 * 29));
  EXPECT_EQ(Clipboard()->AsText(), u"the user's text");
}

TEST(AdvGridMouse, FixedColumnSizingFollowsTheMouse) {
  TMouseGrid t;
  t.g->MouseActions()->SetSizeFixedCol(true);
  int ended = -1;
  t.g->OnEndColumnSize = [&](TObject*, int ACol) { ended = ACol; };
  const int border = t.g->ColWidths(0);
  const int y = t.Cell(0, 3).Top + 5;
  SimulateMouseMove(t.g, border + 1, y);
  EXPECT_EQ(t.g->Cursor(), crHSplit);
  SimulateMouseDown(t.g, mbLeft, border + 1, y);
  SimulateMouseMove(t.g, border + 31, y, TShiftState{ssLeft});
  SimulateMouseUp(t.g, mbLeft, border + 31, y);
  ProcessPendingEvents();
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(t.g->ColWidths(0), border + 31);
}

TEST(AdvGridMouse, SizingANormalColumnOrRowEndsWithItsEvents) {
  TMouseGrid t;
  t.g->SetOptions(t.g->Options() + TGridOptions{goColSizing, goRowSizing});
  t.g->SortSettings()->SetShow(true);
  std::vector<int> ended, endedRows;
  t.g->OnEndColumnSize = [&](TObject*, int ACol) { ended.push_back(ACol); };
  t.g->OnEndRowSize = [&](TObject*, int ARow) { endedRows.push_back(ARow); };
  // Drags the right border of column C's header (the bottom border of row C's fixed cell) by D.
  auto sizeCol = [&](int C, int D) {
    const TRect h = t.Cell(C, 0);
    SimulateMouseDown(t.g, mbLeft, h.Right - 1, h.Top + 5);
    SimulateMouseMove(t.g, h.Right - 1 + D, h.Top + 5, TShiftState{ssLeft});
    SimulateMouseUp(t.g, mbLeft, h.Right - 1 + D, h.Top + 5);
    ProcessPendingEvents();
  };
  auto sizeRow = [&](int R, int D) {
    const TRect h = t.Cell(0, R);
    SimulateMouseDown(t.g, mbLeft, h.Left + 5, h.Bottom - 1);
    SimulateMouseMove(t.g, h.Left + 5, h.Bottom - 1 + D, TShiftState{ssLeft});
    SimulateMouseUp(t.g, mbLeft, h.Left + 5, h.Bottom - 1 + D);
    ProcessPendingEvents();
  };
  const int w = t.g->ColWidths(2), h = t.g->RowHeights(2);
  sizeCol(2, 20);
  EXPECT_EQ(t.g->ColWidths(2), w + 20);
  EXPECT_EQ(ended, std::vector<int>{2});
  EXPECT_EQ(t.g->SortSettings()->Column(), -1) << "a sizing release does not sort";
  // The width hook may veto the sizing by giving the old width back.
  int asked = -1;
  t.g->OnUpdateColumnSize = [&](TObject*, int ACol, int& AWidth) {
    asked = AWidth;
    if (ACol == 3) AWidth = w;
  };
  sizeCol(3, 15);
  EXPECT_EQ(asked, w + 15);
  EXPECT_EQ(t.g->ColWidths(3), w);
  t.g->OnUpdateColumnSize = nullptr;
  // All columns: every other normal column takes the sized one's factor, rounded.
  t.g->SetColWidths(2, w);
  t.g->MouseActions()->SetAllColumnSize(true);
  const int fixed = t.g->ColWidths(0);
  sizeCol(4, w / 2);
  for (int c = 1; c < t.g->ColCount(); ++c) EXPECT_EQ(t.g->ColWidths(c), w + w / 2) << c;
  EXPECT_EQ(t.g->ColWidths(0), fixed);
  // Rows: OnEndRowSize, and with AllRowSize every other normal row.
  sizeRow(2, 6);
  EXPECT_EQ(t.g->RowHeights(2), h + 6);
  EXPECT_EQ(t.g->RowHeights(3), h);
  t.g->MouseActions()->SetAllRowSize(true);
  sizeRow(3, h / 2);
  EXPECT_EQ(endedRows, (std::vector<int>{2, 3}));
  EXPECT_EQ(t.g->RowHeights(3), h + h / 2);
  EXPECT_EQ(t.g->RowHeights(5), h + h / 2);
  EXPECT_EQ(t.g->RowHeights(2), static_cast<int>(std::nearbyint((h + 6) * 1.5)));
  EXPECT_EQ(t.g->RowHeights(0), h);
}

TEST(AdvGridMouse, DoubleClickOnAHeaderBorderSizesTheColumnAndDoesNotSort) {
  TMouseGrid t;
  t.g->SetOptions(t.g->Options() + TGridOptions{goColSizing});
  t.g->SortSettings()->SetShow(true);
  t.g->SortSettings()->SetRow(0);
  t.g->SetCells(2, 4, u"a much longer text than the column shows");
  t.g->SetCells(1, 4, u"another long text for the first column");
  const int w1 = t.g->ColWidths(1), w2 = t.g->ColWidths(2);
  int sized = -1;
  t.g->OnEndColumnSize = [&](TObject*, int ACol) { sized = ACol; };
  // Near the right border of column 2's header: column 2 fits its text.
  const TRect h = t.Cell(2, 0);
  SimulateDblClick(t.g, h.Right - 1, h.Top + 5);
  ProcessPendingEvents();
  EXPECT_EQ(sized, 2);
  EXPECT_GT(t.g->ColWidths(2), w2 + 50);
  EXPECT_EQ(t.g->ColWidths(1), w1);
  EXPECT_EQ(t.g->SortSettings()->Column(), -1) << "the release after the double click does not sort";
  // Near the left border of column 2's header: the column to the left fits its text.
  const TRect h2 = t.Cell(2, 0);
  SimulateDblClick(t.g, h2.Left + 1, h2.Top + 5);
  ProcessPendingEvents();
  EXPECT_EQ(sized, 1);
  EXPECT_GT(t.g->ColWidths(1), w1 + 50);
  // In a normal cell the double click is reported with the cell.
  TPoint cell{-1, -1};
  t.g->OnDblClickCell = [&](TObject*, int ARow, int ACol) { cell = TPoint(ACol, ARow); };
  const TRect c = t.Cell(2, 5);
  SimulateDblClick(t.g, c.Left + 10, c.Top + 5);
  ProcessPendingEvents();
  EXPECT_EQ(cell, TPoint(2, 5));
}

// A double click on a header border holds back the sort of the release that follows it, and
// of that release only: the next header click sorts, wherever on a border the double click was
// (the left border of the first scrolling column sizes nothing and ends as a column sizing).
TEST(AdvGridMouse, AHeaderClickAfterABorderDoubleClickSorts) {
  for (const bool leftOfFirst : {true, false}) {
    TMouseGrid t;
    t.g->SetOptions(t.g->Options() + TGridOptions{goColSizing});
    t.g->SortSettings()->SetShow(true);
    int sorts = 0;
    t.g->OnClickSort = [&](TObject*, int) { ++sorts; };
    const TRect h = t.Cell(1, 0);
    const int x = leftOfFirst ? h.Left + 1 : h.Right - 1;
    SimulateMouseMove(t.g, x, h.Top + 5);
    SimulateDblClick(t.g, x, h.Top + 5);
    ProcessPendingEvents();
    EXPECT_EQ(sorts, 0) << "left of first: " << leftOfFirst;
    const TRect m = t.Cell(3, 0);
    SimulateMouseMove(t.g, m.Left + 20, m.Top + 5);
    t.Click(3, 0, 20, 5);
    EXPECT_EQ(sorts, 1) << "left of first: " << leftOfFirst;
    EXPECT_EQ(t.g->SortSettings()->Column(), 3) << "left of first: " << leftOfFirst;
  }
}

// An expand button behind a hidden column: the click toggles the cell it shows in and gives
// its row the height that cell keeps, expanded and contracted again.
TEST(AdvGridMouse, AnExpandButtonBehindAHiddenColumnSetsItsRowHeight) {
  TMouseGrid t;
  const int contracted = t.g->RowHeights(2);
  t.g->AddExpand(3, 2, contracted + 40);  // stored column 3
  t.g->SetOptions(t.g->Options() + TGridOptions{goEditing});  // a button of a cell that cannot be edited is off
  t.g->HideColumn(1);
  ProcessPendingEvents();
  std::vector<int> clicked;
  t.g->OnExpandClick = [&](TObject*, int ACol, int, bool) { clicked.push_back(ACol); };
  for (const bool expanded : {true, false}) {
    const TRect b = t.g->GetExpandButtonRect(2, 2);  // shown column 2
    ASSERT_FALSE(b.IsEmpty());
    SimulateClick(t.g, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    ProcessPendingEvents();
    EXPECT_EQ(t.g->GetExpandState(3, 2), expanded);
    EXPECT_EQ(t.g->RowHeights(2), expanded ? contracted + 40 : contracted);
  }
  EXPECT_EQ(clicked, (std::vector<int>{3, 3})) << "the stored column, as the expand members take it";
}

TEST(AdvGridMouse, ANodeGlyphPressContractsAndExpandsItsNode) {
  TMouseGrid t;
  t.g->AddNode(2, 3);
  const int rows = t.g->RowCount();
  std::vector<std::string> log;
  t.g->OnContractNode = [&](TObject*, int, int) { log.push_back("contract"); };
  t.g->OnExpandNode = [&](TObject*, int, int) { log.push_back("expand"); };
  const TRect r = t.Cell(0, 2);
  SimulateClick(t.g, r.Left + 8, r.Top + r.Height() / 2);
  ProcessPendingEvents();
  EXPECT_EQ(t.g->RowCount(), rows - 2) << "the node's two child rows are hidden";
  SimulateClick(t.g, r.Left + 8, r.Top + r.Height() / 2);
  ProcessPendingEvents();
  EXPECT_EQ(t.g->RowCount(), rows);
  EXPECT_EQ(log, (std::vector<std::string>{"contract", "expand"}));
  // OnBeforeContractNode may refuse.
  t.g->OnBeforeContractNode = [](TObject*, int, int, bool& Allow) { Allow = false; };
  SimulateClick(t.g, r.Left + 8, r.Top + r.Height() / 2);
  EXPECT_EQ(t.g->RowCount(), rows);
}

// The press that ends an edit takes the focus from the text editor first: a press that
// selects no other cell (outside the cells, a row header, the node column, one OnCanClickCell
// refuses) ends the edit too, keeping what was typed, and leaves no editor open that Escape
// no longer closes.
TEST(AdvGridMouse, APressThatSelectsNoCellEndsAnOpenEdit) {
  struct TPress {
    const char* Where;
    std::function<TPoint(TMouseGrid&)> Prepare;
  };
  auto mid = [](const TRect& R) { return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); };
  const TPress presses[] = {
      {"right of the last column", [](TMouseGrid& t) { return TPoint(t.Cell(5, 3).Right + 40, t.Cell(5, 3).Top + 5); }},
      {"below the last row", [](TMouseGrid& t) { return TPoint(t.Cell(2, 7).Left + 5, t.Cell(2, 7).Bottom + 40); }},
      {"a row header", [&](TMouseGrid& t) { return mid(t.Cell(0, 5)); }},
      {"the node column",
       [&](TMouseGrid& t) {
         t.g->SetFixedCols(0);
         t.g->AddNode(5, 2);
         return mid(t.Cell(0, 2));
       }},
      {"a cell OnCanClickCell refuses",
       [&](TMouseGrid& t) {
         t.g->OnCanClickCell = [](TObject*, int, int, bool& Allow) { Allow = false; };
         return mid(t.Cell(4, 4));
       }},
  };
  for (const TPress& press : presses) {
    SCOPED_TRACE(press.Where);
    TMouseGrid t;
    t.g->SetOptions(t.g->Options() + goEditing);
    const TPoint at = press.Prepare(t);
    t.TypeInto(2, 3, u'z');
    ASSERT_TRUE(t.g->EditorMode());
    SimulateClick(t.g, at.X, at.Y);
    ProcessPendingEvents();
    EXPECT_FALSE(t.g->EditorMode());
    EXPECT_EQ(t.g->Cells(2, 3), u"z");
    // The keyboard is the grid's again: Escape leaves the stored text, F2 edits the cell anew.
    SimulateKeyStroke(t.g, VK_ESCAPE);
    SimulateKeyStroke(t.g, VK_F2);
    ProcessPendingEvents();
    EXPECT_EQ(t.g->Cells(2, 3), u"z");
    EXPECT_TRUE(t.g->EditorMode());
  }
}

// A list combo changed on a node's row, then a press in the node column below it, which
// selects no cell: the combo stored its value as the press took its focus, and that value is
// checked by OnCellValidate and recorded for undo as a press on another cell does (it was
// stored unchecked, and undo went past it).
TEST(AdvGridMouse, APressThatSelectsNoCellChecksASpecialEditorsValue) {
  TMouseGrid t;
  auto* undo = new TAdvGridUndoRedo(&t.form);
  t.g->SetUndoRedo(undo);
  int validations = 0;
  t.g->OnCellValidate = [&](TObject*, int, int, String&, bool&) { ++validations; };
  t.g->SetOptions(t.g->Options() + goEditing);
  t.g->OnGetEditorType = [](TObject*, int, int, TEditorType& E) { E = edComboList; };
  t.g->OnGetEditorProp = [&](TObject*, int, int, TEditLink*) {
    t.g->ClearComboString();
    for (const char16_t* item : {u"red", u"green", u"blue"}) t.g->AddComboString(item);
  };
  t.g->SetFixedCols(0);
  t.g->SetCells(0, 3, u"red");
  t.g->AddNode(3, 2);
  t.g->ContractNode(3);
  t.g->SetFocus();
  t.g->FocusCell(0, 3);
  ProcessPendingEvents();
  SimulateKeyStroke(t.g, VK_F2);
  ProcessPendingEvents();
  ASSERT_TRUE(t.g->EditMode());
  SimulateKeyStroke(Screen->ActiveControl(), VK_DOWN);
  ProcessPendingEvents();
  const TRect below = t.Cell(0, 4);
  SimulateClick(t.g, (below.Left + below.Right) / 2, (below.Top + below.Bottom) / 2);
  ProcessPendingEvents();
  EXPECT_FALSE(t.g->EditMode());
  EXPECT_EQ(t.g->Cells(0, 3), u"green");
  EXPECT_EQ(validations, 1);
  ASSERT_TRUE(undo->CanUndo());
  undo->Undo();
  EXPECT_EQ(t.g->Cells(0, 3), u"red");
}

// A node glyph press while a row inside the node is edited: the edit ends, what was typed kept,
// before the node's rows hide and show (the edit went on over the rows that moved, and the next
// click on a cell wrote another row's text into a row below).
TEST(AdvGridMouse, ANodeGlyphPressEndsAnOpenEditBeforeTheNodesRowsMove) {
  TMouseGrid t;
  t.g->SetOptions(t.g->Options() + goEditing);
  t.g->SetFixedCols(0);
  t.g->AddNode(3, 3);  // rows 3 to 5
  t.TypeInto(2, 5, u'z');
  ASSERT_TRUE(t.g->EditorMode());
  const TRect glyph = t.Cell(0, 3);
  SimulateClick(t.g, glyph.Left + 8, glyph.Top + glyph.Height() / 2);
  ProcessPendingEvents();
  ASSERT_EQ(t.g->RowCount(), 6) << "the node's rows 4 and 5 are hidden";
  EXPECT_FALSE(t.g->EditorMode());
  t.Click(3, 1);
  SimulateKeyStroke(t.g, VK_ESCAPE);
  t.g->ExpandNode(3);
  ASSERT_EQ(t.g->RowCount(), 8);
  const std::vector<String> column = {u"2,1", u"2,2", u"2,3", u"2,4", u"z", u"2,6", u"2,7"};
  EXPECT_EQ(ColumnTexts(t.g, 2), column);
}

TEST(AdvGridMouse, AClickOrDoubleClickOpensTheFixedCellEditorAwayFromTheBorders) {
  // (how headers are edited, double click?, pixels from the header cell's right border,
  //  column sizing on, editor opens?)
  struct TCase {
    TGridFixedCellEdit Edit;
    bool Double;
    int FromRight;
    bool Sizing, Opens;
  } cases[] = {{fceLeftClick, false, 20, true, true}, {fceLeftClick, false, 2, true, false},
               {fceLeftClick, false, 2, false, true}, {fceDblClick, false, 20, true, false},
               {fceDblClick, true, 20, true, true},   {fceDblClick, true, 20, false, true},
               {fceNone, true, 20, true, false}};
  for (const TCase& k : cases) {
    TMouseGrid t;
    if (k.Sizing) t.g->SetOptions(t.g->Options() + TGridOptions{goColSizing});
    t.g->MouseActions()->SetFixedRowsEdit(k.Edit);
    std::vector<String> order;
    t.g->OnDblClickCell = [&](TObject*, int, int) { order.push_back(u"dblclick"); };
    t.g->OnFixedEdit = [&](TObject*, int ACol, int ARow, TGridFixedCellEditor&, TStrings*) {
      order.push_back(u"edit " + IntToStr(ACol) + u"," + IntToStr(ARow));
    };
    const TRect h = t.Cell(2, 0);
    if (k.Double) SimulateDblClick(t.g, h.Right - k.FromRight, h.Top + 8);
    else SimulateClick(t.g, h.Right - k.FromRight, h.Top + 8);
    ProcessPendingEvents();
    const bool open = t.g->EditTrans()->Visible();
    EXPECT_EQ(open, k.Opens) << k.Edit << (k.Double ? " double" : " single") << ", " << k.FromRight
                             << " px from the border, sizing " << k.Sizing;
    if (k.Double && k.Opens) {
      EXPECT_EQ(order, (std::vector<String>{u"dblclick", u"edit 2,0"}));
      EXPECT_EQ(t.g->EditTrans()->Text(), t.g->Cells(2, 0));
    }
  }
}

TEST(AdvGridMouse, APressOnTheSelectionKeepsItForADragAndAReleaseSelectsTheCell) {
  TMouseGrid t;
  t.g->DragDropSettings()->SetOleDropSource(true);
  t.g->SetSelection(TGridRect{2, 2, 3, 4});
  const TRect r = t.Cell(2, 3);
  SimulateMouseDown(t.g, mbLeft, r.Left + 10, r.Top + 5);
  ProcessPendingEvents();
  EXPECT_EQ(t.g->Selection(), (TGridRect{2, 2, 3, 4})) << "the press keeps the selection";
  EXPECT_TRUE(t.g->SelectionClick());
  // A move within the dead zone starts nothing; the release then selects the pressed cell.
  SimulateMouseMove(t.g, r.Left + 13, r.Top + 8, TShiftState{ssLeft});
  SimulateMouseUp(t.g, mbLeft, r.Left + 13, r.Top + 8);
  ProcessPendingEvents();
  EXPECT_EQ(t.g->Selection(), (TGridRect{2, 3, 2, 3}));
  EXPECT_FALSE(t.g->SelectionClick());
}

TEST(AdvGridMouse, DisjunctCellClicksMarkTheCellsTheGridReportsAndPaints) {
  TMouseGrid t;
  t.g->MouseActions()->SetDisjunctCellSelect(true);
  t.Click(2, 2);
  t.Click(4, 5, 5, 5, TShiftState{ssCtrl});
  t.Click(3, 3, 5, 5, TShiftState{ssCtrl});
  EXPECT_EQ(t.g->SelectedCellsCount(), 3);
  for (TPoint p : {TPoint(2, 2), TPoint(4, 5), TPoint(3, 3)}) EXPECT_TRUE(t.g->SelectedCells(p.X, p.Y)) << p.X << "," << p.Y;
  EXPECT_FALSE(t.g->SelectedCells(1, 1));
  // The marked cells paint in the selection colour, the others do not.
  t.g->SetSelectionColor(clLime);
  ProcessPendingEvents();
  std::unique_ptr<TBitmap> shown = ShownPixels(t.g);
  auto painted = [&](int c, int r) {
    const TRect R = t.Cell(c, r);
    return PixelNear(*shown, R.Right - 4, R.Bottom - 4, clLime, 8);
  };
  EXPECT_TRUE(painted(4, 5));
  EXPECT_FALSE(painted(1, 4));
  // Ctrl on a marked cell unmarks it; a plain click keeps only the clicked cell.
  t.Click(4, 5, 5, 5, TShiftState{ssCtrl});
  EXPECT_FALSE(t.g->SelectedCells(4, 5));
  EXPECT_EQ(t.g->SelectedCellsCount(), 2);
  t.Click(5, 6);
  EXPECT_EQ(t.g->SelectedCellsCount(), 1);
  EXPECT_EQ(t.g->SelectedCell(0), (TGridCoord{5, 6}));
}

TEST(AdvGridMouse, TheHeaderBoxWithCheckAllCheckGivesItsStateToEveryRow) {
  TMouseGrid t;
  t.g->SetOptions(t.g->Options() + TGridOptions{goEditing});
  t.g->MouseActions()->SetCheckAllCheck(true);
  t.g->AddCheckBox(2, 0, false, false);
  for (int r = 1; r < 8; ++r) t.g->AddCheckBox(2, r, r == 2, false);
  t.g->HideRow(4);  // the rows shown follow, each by its real row; the hidden one keeps its state
  ProcessPendingEvents();
  const TPoint box = t.BoxPoint(2, 0);
  ASSERT_GE(box.X, 0);
  for (bool want : {true, false}) {
    SimulateClick(t.g, box.X, box.Y);
    ProcessPendingEvents();
    t.g->UnHideRowsAll();
    for (int r = 1; r < 8; ++r) EXPECT_EQ(t.g->IsChecked(2, r), r == 4 ? false : want) << "row " << r;
    t.g->HideRow(4);
    ProcessPendingEvents();
  }
}

TEST(AdvGridMouse, ARowDroppedOnTheFloatingFooterRowMovesNothing) {
  for (bool enhanced : {true, false}) {
    SCOPED_TRACE(enhanced ? "enhanced" : "plain");
    TMouseGrid t;
    t.g->SetOptions(t.g->Options() + TGridOptions{goRowMoving});
    t.g->SetEnhRowColMove(enhanced);
    t.g->FloatingFooter()->SetVisible(true);
    for (int r = 1; r < 8; ++r) t.g->SetCells(0, r, u"r" + IntToStr(r));
    t.g->SetCells(2, 7, u"total");
    ProcessPendingEvents();
    int moved = 0;
    t.g->OnRowMoved = [&](TObject*, int, int) { ++moved; };
    const TRect a = t.Cell(0, 3), b = t.Cell(0, 7);
    SimulateMouseDown(t.g, mbLeft, a.Left + 4, a.Top + 3);
    SimulateMouseMove(t.g, a.Left + 4, a.Top + 12, TShiftState{ssLeft});
    SimulateMouseMove(t.g, b.Left + 6, b.Top + 8, TShiftState{ssLeft});
    if (enhanced) {
      EXPECT_EQ(t.g->Cursor(), crNoDrop);
      // No marker points at the footer row: they stay where the last row that takes it was.
      const int footerMark = t.g->ClientToScreen(TPoint(0, b.Bottom - 5)).Y;
      for (int i = 0; i < 4; ++i) {
        if (TArrowWindow* w = t.g->Arrow(i); w != nullptr && w->Visible()) {
          EXPECT_NE(w->Top(), footerMark) << i;
        }
      }
    }
    SimulateMouseUp(t.g, mbLeft, b.Left + 6, b.Top + 8);
    ProcessPendingEvents();
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(t.g->Cells(0, 3), u"r3");
    EXPECT_EQ(t.g->Cells(0, 7), u"r7");
    EXPECT_EQ(t.g->Cells(2, 7), u"total");
    EXPECT_EQ(t.g->GridState(), gsNormal);
    // A move in code onto the footer row leaves the data too.
    t.g->MoveRow(2, 7);
    EXPECT_EQ(t.g->Cells(0, 7), u"r7");
  }
}

TEST(AdvGridMouse, OnlyAnAnchorWithoutATitleAsksForAHint) {
  TMouseGrid t;
  t.g->SetColWidths(2, 200);
  t.g->SetCells(2, 2, u"<a href=\"one\" title=\"Titled\">xxxxxxxx</a>");
  t.g->SetCells(2, 3, u"<a href=\"two\">xxxxxxxx</a>");
  ProcessPendingEvents();
  std::vector<String> asked;
  t.g->OnAnchorHint = [&](TObject*, int, int, String& Anchor) { asked.push_back(Anchor); };
  std::vector<String> entered;
  t.g->OnAnchorEnter = [&](TObject*, int, int, const String& Anchor) { entered.push_back(Anchor); };
  for (int r : {2, 3}) {
    const TRect R = t.Cell(2, r);
    SimulateMouseMove(t.g, R.Left + 10, R.Top + R.Height() / 2);
    SimulateMouseMove(t.g, R.Left + 12, R.Top + R.Height() / 2);
  }
  EXPECT_EQ(entered, (std::vector<String>{u"one", u"two"})) << "both anchors are found";
  ASSERT_FALSE(asked.empty());
  for (const String& a : asked) EXPECT_EQ(a, u"two");
}

TEST(AdvGridMouse, CancelModeEndsAnEnhancedMoveWithoutMoving) {
  TMouseGrid t;
  t.g->SetOptions(t.g->Options() + TGridOptions{goColMoving});
  t.g->SetEnhRowColMove(true);
  for (int c = 1; c < 6; ++c) t.g->SetCells(c, 0, IntToStr(c));
  const TCursor before = t.g->Cursor();
  const TRect from = t.Cell(2, 0), to = t.Cell(4, 0);
  SimulateMouseDown(t.g, mbLeft, from.Left + 20, from.Top + 5);
  SimulateMouseMove(t.g, from.Left + 30, from.Top + 5, TShiftState{ssLeft});
  SimulateMouseMove(t.g, to.Left + 20, to.Top + 5, TShiftState{ssLeft});
  ASSERT_EQ(t.g->GridState(), gsColMoving);
  ASSERT_NE(t.g->MoveForm(), nullptr);
  SendMessage(t.g->Handle(), WM_CANCELMODE, 0, 0);
  EXPECT_EQ(t.g->GridState(), gsNormal);
  EXPECT_EQ(t.g->MoveForm(), nullptr);
  EXPECT_EQ(t.g->Cursor(), before);
  SimulateMouseUp(t.g, mbLeft, to.Left + 20, to.Top + 5);
  ProcessPendingEvents();
  EXPECT_EQ(t.g->Cells(2, 0), u"2");
  EXPECT_EQ(t.g->Cells(4, 0), u"4");
}

// The markers of an enhanced move are arrows a user sees: above and below the target header,
// the size of their outline, lime inside it.
TEST(AdvGridMouse, TheMoveMarkersShowAsArrowsAtTheTarget) {
  TMouseGrid t;
  t.g->SetOptions(t.g->Options() + TGridOptions{goColMoving});
  t.g->SetEnhRowColMove(true);
  const TRect from = t.Cell(2, 0), to = t.Cell(4, 0);
  SimulateMouseDown(t.g, mbLeft, from.Left + 20, from.Top + 5);
  SimulateMouseMove(t.g, from.Left + 30, from.Top + 5, TShiftState{ssLeft});
  SimulateMouseMove(t.g, to.Left + 20, to.Top + 5, TShiftState{ssLeft});
  ProcessPendingEvents();
  for (TArrowDirection d : {arrDown, arrUp}) {
    SCOPED_TRACE(int(d));
    TArrowWindow* w = t.g->Arrow(d);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Visible());
    EXPECT_EQ(w->Left(), t.g->ClientToScreen(TPoint(to.Right - 5, 0)).X);
    EXPECT_EQ(w->Top(), t.g->ClientToScreen(TPoint(0, d == arrDown ? to.Top - 8 : to.Bottom)).Y);
    EXPECT_GE(w->Width(), 9);
    EXPECT_GE(w->Height(), 9);
    auto shown = RenderControl(w);
    int lime = 0;
    for (int y = 0; y < w->Height(); ++y)
      for (int x = 0; x < w->Width(); ++x) lime += PixelColor(*shown, x, y) == TColor(0x0000FF00);
    EXPECT_GT(lime, 10);
  }
  // Over the fixed column, where a release moves nothing, no marker shows.
  SimulateMouseMove(t.g, t.Cell(0, 0).Left + 5, to.Top + 5, TShiftState{ssLeft});
  EXPECT_FALSE(t.g->Arrow(arrDown)->Visible());
  EXPECT_FALSE(t.g->Arrow(arrUp)->Visible());
  SimulateMouseMove(t.g, to.Left + 20, to.Top + 5, TShiftState{ssLeft});
  EXPECT_TRUE(t.g->Arrow(arrDown)->Visible());
  SimulateMouseUp(t.g, mbLeft, to.Left + 20, to.Top + 5);
  ProcessPendingEvents();
  EXPECT_FALSE(t.g->Arrow(arrDown)->Visible());
  // The same for a row over the fixed row.
  t.g->SetOptions(t.g->Options() + TGridOptions{goRowMoving});
  const TRect r3 = t.Cell(0, 3), r5 = t.Cell(0, 5);
  SimulateMouseDown(t.g, mbLeft, r3.Left + 4, r3.Top + 3);
  SimulateMouseMove(t.g, r3.Left + 4, r3.Top + 12, TShiftState{ssLeft});
  SimulateMouseMove(t.g, r5.Left + 4, r5.Top + 8, TShiftState{ssLeft});
  EXPECT_TRUE(t.g->Arrow(arrLeft)->Visible());
  SimulateMouseMove(t.g, r5.Left + 4, t.Cell(0, 0).Top + 5, TShiftState{ssLeft});
  EXPECT_FALSE(t.g->Arrow(arrLeft)->Visible());
  EXPECT_FALSE(t.g->Arrow(arrRight)->Visible());
  SimulateMouseUp(t.g, mbLeft, r5.Left + 4, t.Cell(0, 0).Top + 5);
  ProcessPendingEvents();
}

// Dragging a header past the grid's far edge scrolls one column (or row) a mouse move, so that
// a column can be moved to a place out of view; back over the fixed cells it scrolls back.
TEST(AdvGridMouse, AnEnhancedMovePastAnEdgeScrollsTowardsIt) {
  TMouseGrid t;
  t.g->SetColCount(20);
  t.g->SetRowCount(40);
  t.g->SetOptions(t.g->Options() + TGridOptions{goColMoving, goRowMoving});
  t.g->SetEnhRowColMove(true);
  for (int c = 1; c < 20; ++c) t.g->SetCells(c, 0, IntToStr(c));
  const TShiftState held{ssLeft};
  const TRect h = t.Cell(3, 0);
  SimulateMouseDown(t.g, mbLeft, h.Left + 20, h.Top + 5);
  SimulateMouseMove(t.g, h.Left + 30, h.Top + 5, held);
  const int left = t.g->LeftCol();
  SimulateMouseMove(t.g, t.g->Width() + 5, h.Top + 5, held);
  SimulateMouseMove(t.g, t.g->Width() + 6, h.Top + 5, held);
  EXPECT_EQ(t.g->LeftCol(), left + 2) << "right of the grid: one column a move";
  SimulateMouseMove(t.g, 3, h.Top + 5, held);
  EXPECT_EQ(t.g->LeftCol(), left + 1) << "over the fixed column: back one";
  // Dropped on a column that came into view.
  const int target = t.g->LeftCol() + t.g->VisibleColCount() - 1;
  const TRect to = t.Cell(target, 0);
  SimulateMouseMove(t.g, to.Left + 20, to.Top + 5, held);
  SimulateMouseUp(t.g, mbLeft, to.Left + 20, to.Top + 5);
  ProcessPendingEvents();
  EXPECT_EQ(t.g->Cells(target, 0), u"3");
  // Rows: below the grid one row down a move, over the fixed row one back.
  const TRect r = t.Cell(0, 3);
  SimulateMouseDown(t.g, mbLeft, r.Left + 4, r.Top + 3);
  SimulateMouseMove(t.g, r.Left + 4, r.Top + 12, held);
  const int top = t.g->TopRow();
  SimulateMouseMove(t.g, r.Left + 4, t.g->Height() + 5, held);
  SimulateMouseMove(t.g, r.Left + 4, t.g->Height() + 6, held);
  EXPECT_EQ(t.g->TopRow(), top + 2) << "below the grid: one row a move";
  SimulateMouseMove(t.g, r.Left + 4, 3, held);
  EXPECT_EQ(t.g->TopRow(), top + 1) << "over the fixed row: back one";
  SimulateMouseUp(t.g, mbLeft, r.Left + 4, 3);
  ProcessPendingEvents();
  EXPECT_EQ(t.g->GridState(), gsNormal);
  // With every column in view nothing scrolls.
  TMouseGrid all;
  all.g->SetOptions(all.g->Options() + TGridOptions{goColMoving});
  const TRect a = all.Cell(2, 0);
  SimulateMouseDown(all.g, mbLeft, a.Left + 20, a.Top + 5);
  SimulateMouseMove(all.g, a.Left + 30, a.Top + 5, held);
  SimulateMouseMove(all.g, all.g->Width() + 5, a.Top + 5, held);
  EXPECT_EQ(all.g->LeftCol(), 1);
  SimulateMouseUp(all.g, mbLeft, all.g->Width() + 5, a.Top + 5);
  ProcessPendingEvents();
  EXPECT_EQ(all.g->Cells(2, 1), u"2,1") << "a release outside the cells moves nothing";
}

// A click on a row's box of HotmailRowSelect selects and unselects the row; the text of
// column 0 (the row's number here) stays as it was.
TEST(AdvGridMouse, ARowBoxClickTogglesTheRowAndKeepsColumnZerosText) {
  TMouseGrid t;
  t.g->MouseActions()->SetDisjunctRowSelect(true);
  t.g->MouseActions()->SetHotmailRowSelect(true);
  for (int r = 1; r < t.g->RowCount(); ++r) t.g->SetCells(0, r, IntToStr(r));
  const TRect box = t.Cell(0, 3);
  for (bool selected : {true, false}) {
    SimulateClick(t.g, (box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2);
    ProcessPendingEvents();
    EXPECT_EQ(t.g->RowSelect(3), selected);
    EXPECT_EQ(t.g->Cells(0, 3), u"3");
  }
  EXPECT_FALSE(t.g->RowSelect(2));
}

TEST(AdvGridMouse, TheCellCursorEventSetsTheCursorOverItsCellsOnly) {
  TMouseGrid t;
  t.g->SetCursor(crCross);
  std::vector<TPoint> asked;
  t.g->OnGetCellCursor = [&](TObject*, int ACol, int ARow, int, int, TCursor& ACursor) {
    asked.push_back(TPoint(ACol, ARow));
    if (ACol == 3 && ARow == 3) ACursor = crHandPoint;
  };
  const TRect hot = t.Cell(3, 3), plain = t.Cell(2, 4);
  SimulateMouseMove(t.g, hot.Left + 5, hot.Top + 5);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), TPoint(3, 3));
  EXPECT_EQ(t.g->Cursor(), crHandPoint);
  // The next cell starts from the grid's own cursor, not from the last cell's.
  SimulateMouseMove(t.g, plain.Left + 5, plain.Top + 5);
  EXPECT_EQ(asked.back(), TPoint(2, 4));
  EXPECT_EQ(t.g->Cursor(), crCross);
  // The sizing cursor over a fixed column's border wins over the cell's.
  t.g->MouseActions()->SetSizeFixedCol(true);
  t.g->OnGetCellCursor = [](TObject*, int, int, int, int, TCursor& ACursor) { ACursor = crHandPoint; };
  SimulateMouseMove(t.g, t.g->ColWidths(0) + 1, t.Cell(0, 3).Top + 5);
  EXPECT_EQ(t.g->Cursor(), crHSplit);
  // The cursor set from outside stays the grid's own after the event's cursor was shown.
  SimulateMouseMove(t.g, hot.Left + 5, hot.Top + 5);
  EXPECT_EQ(t.g->Cursor(), crHandPoint);
  t.g->OnGetCellCursor = nullptr;
  SimulateMouseMove(t.g, plain.Left + 5, plain.Top + 5);
  EXPECT_EQ(t.g->Cursor(), crCross);
}

// A right press with SelectOnRightClick, a right press on a link's area with URLEdit and a
// "cell://" link, each landing on a covered cell of a merged area, make the area's base cell
// current, and F2 then opens the editor on the area's text.
TEST(AdvGridMouse, PressesAndLinksOntoACoveredCellMakeTheBaseCurrent) {
  enum TWay { wRightPress, wRightPressOnALink, wLink };
  for (TWay way : {wRightPress, wRightPressOnALink, wLink}) {
    SCOPED_TRACE(int(way));
    TMouseGrid t;
    t.g->SetOptions(t.g->Options() + TGridOptions{goEditing, goRangeSelect});
    t.g->SetColWidths(1, 150);
    t.g->MergeCells(3, 2, 2, 3);
    t.g->SetCells(3, 2, way == wRightPressOnALink ? u"http://example.org/" : u"merged");
    const TRect covered = t.Cell(4, 4);
    if (way == wLink) {
      t.g->SetCells(1, 6, u"<a href=\"cell://R4C4\">go</a>");
      t.Click(1, 6, 6, 6);
    } else {
      t.g->MouseActions()->SetSelectOnRightClick(way == wRightPress);
      t.g->SetURLShow(true);
      t.g->SetURLEdit(true);
      SimulateClick(t.g, covered.Right - 5, covered.Bottom - 5, mbRight);
      ProcessPendingEvents();
    }
    EXPECT_EQ(t.g->Col(), 3);
    EXPECT_EQ(t.g->Row(), 2);
    t.g->HideInplaceEdit();
    t.g->SetFocus();
    SimulateKeyStroke(t.g, VK_F2);
    ProcessPendingEvents();
    EXPECT_TRUE(t.g->EditorMode());
    ASSERT_NE(t.g->InplaceEditor(), nullptr);
    EXPECT_EQ(t.g->InplaceEditor()->Text(), t.g->Cells(3, 2));
  }
}

// A press never leaves a covered cell of a merged area current: a double click and a press
// stretching a range (Shift) onto one make the area's base current, and the range holds the
// area whole.
TEST(GridMouse, PressesOntoACoveredCellMakeTheAreasBaseCurrent) {
  TMouseGrid t;
  t.g->SetOptions(t.g->Options() + goEditing + goRangeSelect);
  t.g->MergeCells(2, 2, 2, 3);  // columns 2..3, rows 2..4
  auto covered = [&] {
    const TRect r = t.g->CalcCellRect(3, 4);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  };
  t.g->SetFocus();
  t.g->FocusCell(5, 6);
  SimulateDblClick(t.g, covered().X, covered().Y);
  ProcessPendingEvents();
  t.g->HideInplaceEdit();
  EXPECT_EQ(TPoint(t.g->Col(), t.g->Row()), TPoint(2, 2));
  t.g->FocusCell(1, 1);
  ProcessPendingEvents();
  SimulateClick(t.g, covered().X, covered().Y, mbLeft, TShiftState{ssShift});
  ProcessPendingEvents();
  EXPECT_EQ(TPoint(t.g->Col(), t.g->Row()), TPoint(2, 2));
  EXPECT_EQ(t.g->Selection(), (TGridRect{1, 1, 3, 4}));
}

// An area based in a data row that reaches into the footer's row is a data cell wherever it is
// pressed: a left click and a right press with SelectOnRightClick on its part in the footer's
// row make its base current, also while the selection holds every cell (the pressed cell counts
// as selected then). An area of the footer's row itself stays fixed: a press there leaves the
// current cell where it was.
TEST(GridMouse, APressOnAnAreaReachingIntoTheFooterRowMakesItsBaseCurrent) {
  enum TWay { wLeft, wRight, wRightInTheSelection };
  for (TWay way : {wLeft, wRight, wRightInTheSelection}) {
    SCOPED_TRACE(way == wLeft ? "left click" : way == wRight ? "right press" : "right press in the selection");
    const TMouseButton button = way == wLeft ? mbLeft : mbRight;
    TMouseGrid t;
    t.g->MouseActions()->SetSelectOnRightClick(true);
    t.g->MergeCells(3, 6, 2, 2);  // columns 3..4, rows 6..7
    t.g->MergeCells(1, 7, 2, 1);  // the footer's row alone
    t.g->FloatingFooter()->SetVisible(true);
    ASSERT_EQ(t.g->FixedFooters(), 1);
    t.g->SetFocus();
    t.g->FocusCell(1, 1);
    if (way == wRightInTheSelection) {
      t.g->SetOptions(t.g->Options() + goRangeSelect);
      t.g->SetSelection(TGridRect{1, 1, 5, 7});
      ASSERT_TRUE(t.g->IsSelected(4, 7));
    }
    ProcessPendingEvents();
    auto press = [&](int c, int r) {
      const TRect own = t.g->CalcCellRect(c, r);
      SimulateClick(t.g, (own.Left + own.Right) / 2, (own.Top + own.Bottom) / 2, button);
      ProcessPendingEvents();
      return TPoint(t.g->Col(), t.g->Row());
    };
    EXPECT_EQ(press(4, 7), TPoint(3, 6));
    t.g->FocusCell(1, 1);
    ProcessPendingEvents();
    EXPECT_EQ(press(2, 7), TPoint(1, 1));
  }
}

// Under a filter the release on a box tells the state of the box clicked: channel 2's, shown
// in display row 1 and just unchecked, not real row 1's.
TEST(AdvGridMouse, CheckBoxMouseUpUnderAFilterTellsTheClickedBoxsState) {
  TMouseGrid t;
  FilteredBoxes(t.g);
  t.g->SetOptions(t.g->Options() + TGridOptions{goEditing});
  std::vector<TCheckBoxState> told;
  t.g->OnCheckBoxMouseUp = [&](TObject*, int, int, TCheckBoxState State) { told.push_back(State); };
  const TPoint box = t.BoxPoint(2, 1);
  ASSERT_GE(box.X, 0);
  SimulateClick(t.g, box.X, box.Y);
  ProcessPendingEvents();
  EXPECT_FALSE(t.g->IsChecked(2, 2));
  EXPECT_EQ(told, std::vector<TCheckBoxState>{cbUnchecked});
}

// Behind a hidden column the release asks whether the cell under the mouse may be edited by its
// stored column: the button of an editable cell clicks, that of a refused cell does not, and a
// double click with EditOnDblClickOnly opens the editor on the cell the user sees only.
TEST(AdvGridMouse, BehindAHiddenColumnReleasesAskTheCellTheMouseIsOn) {
  for (const bool refuseOwnColumn : {false, true}) {
    TMouseGrid t;
    t.g->SetOptions(t.g->Options() + TGridOptions{goEditing});
    t.g->SetColWidths(3, 90);
    t.g->HideColumn(1);  // real column 3 shows as column 2
    const int refused = refuseOwnColumn ? 3 : 2;
    t.g->OnCanEditCell = [&](TObject*, int, int ACol, bool& CanEdit) { CanEdit = ACol != refused; };
    t.g->AddButton(3, 2, 40, 18, u"Go", haBeforeText, vaCenter);
    int clicks = 0;
    t.g->OnButtonClick = [&](TObject*, int, int) { ++clicks; };
    const TRect b = t.g->GetCellButtonRect(2, 2);
    ASSERT_GT(b.Width(), 0);
    SimulateClick(t.g, b.Left + 3, b.Top + 3);
    ProcessPendingEvents();
    EXPECT_EQ(clicks, refuseOwnColumn ? 0 : 1) << "refused column " << refused;
  }
  for (const bool refuseOwnColumn : {false, true}) {
    TMouseGrid t;
    t.g->MouseActions()->SetEditOnDblClickOnly(true);
    t.g->HideColumn(1);  // real column 4 shows as column 3
    const int refused = refuseOwnColumn ? 4 : 3;
    t.g->OnCanEditCell = [&](TObject*, int, int ACol, bool& CanEdit) { CanEdit = ACol != refused; };
    const TRect c = t.Cell(3, 4);
    SimulateDblClick(t.g, c.Left + 10, c.Top + 5);
    ProcessPendingEvents();
    EXPECT_EQ(t.g->EditorMode(), !refuseOwnColumn) << "refused column " << refused;
    // A refused cell leaves editing switched off.
    EXPECT_EQ(t.g->Options().Contains(goEditing), !refuseOwnColumn) << "refused column " << refused;
    if (!refuseOwnColumn) {
      ASSERT_NE(t.g->InplaceEditor(), nullptr);
      EXPECT_EQ(t.g->InplaceEditor()->Text(), u"4,4");
    }
  }
}

// With spin buttons always shown, a press on the lower half of a spin cell's buttons steps the
// editor it opens down once; behind a hidden column the press asks the pressed cell's own
// editor kind.
TEST(AdvGridMouse, ASpinButtonPressBehindAHiddenColumnStepsItsOwnCell) {
  TMouseGrid t;
  t.g->SetOptions(t.g->Options() + TGridOptions{goEditing});
  t.g->MouseActions()->SetDirectEdit(true);
  t.g->ControlLook()->SetSpinButtonsAlwaysVisible(true);
  t.g->OnGetEditorType = [](TObject*, int ACol, int, TEditorType& AEditor) {
    if (ACol == 4) AEditor = edSpinEdit;
  };
  t.g->SetCells(4, 2, u"5");
  t.g->HideColumn(1);  // real column 4 shows as column 3
  ProcessPendingEvents();
  const TRect r = t.Cell(3, 2);
  SimulateClick(t.g, r.Right - 6, r.Bottom - 3);
  ProcessPendingEvents();
  ASSERT_NE(t.g->SpinEdit(), nullptr);
  ASSERT_TRUE(t.g->SpinEdit()->Visible());
  EXPECT_EQ(t.g->SpinEdit()->Text(), u"4");
}
