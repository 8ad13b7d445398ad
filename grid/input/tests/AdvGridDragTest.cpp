// Drag and drop of the string grid: drops from other programs, drags between two grids and
// within one, the drag start's dead zone and the floating cell snapshot.
//
// What a drop does. A drop a handler refuses reports no effect (RefuseDrop), so the source keeps
// its cells. With OleInsertRows the rows of a dropped block (text or the cell stream) go in as new
// rows at the drop row before it is written (MakeRoomForDrop), so no row is written over; rows
// inserted above the rows of a drag within the grid move its selection along, so that
// OleRemoveRows removes the rows that were moved, and the rows dropped below them move up as they
// go, with the selection on them. A drag takes the text a copy of the same selection gives
// (SelectedText: the copy's cell texts, a merged area's text once), so a drop and a paste fill the
// same cells.
//
// While anything is dragged over the grid, the drop target's drag-over, leave and drop feed
// DragOver, and so does a control dragged inside the program (the grid is a TControlDrag): with
// DragScrollOptions.Active, a point within a margin of an edge starts a timer that scrolls that
// way (first after InitialDelay, then every RepeatDelay), each step announced by OnDragScroll,
// which may turn or refuse it; then OnDragOver decides whether the grid takes a control dragged
// there (OnDragDrop gets it).
#include <gtest/gtest.h>

#include <fstream>
#include <tuple>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/edit/AdvCheckBox.h"
#include "grid/input/asgdd.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/OleDragDrop.h"
#include "platform/ui/StdCtrls.h"
#include "testing/TempFolder.h"

namespace {

// Two grids side by side on one shown form; both take drops, the left one drags.
struct TTwoGrids {
  TForm form{nullptr};
  DEreDuzeroVaro* a = new DEreDuzeroVaro(&form);
  DEreDuzeroVaro* b = new DEreDuzeroVaro(&form);
  TTwoGrids() {
    form.SetBounds(40, 40, 720, 320);
    for (DEreDuzeroVaro* g : {a, b}) {
      g->SetParent(&form);
      g->SetColCount(5);
      g->SetRowCount(8);
      g->SetDefaultColWidth(60);
      g->SetDefaultRowHeight(22);
      g->SetOptions(g->Options() + goEditing + goRangeSelect);
      g->DragDropSettings()->SetOleDropTarget(true);
    }
    a->SetBounds(0, 0, 340, 300);
    b->SetBounds(360, 0, 340, 300);
    a->DragDropSettings()->SetOleDropSource(true);
    for (int c = 1; c < 5; ++c)
      for (int r = 1; r < 8; ++r) a->SetCells(c, r, String(1, char16_t(u'a' + c)) + IntToStr(r));
    form.Show();
    ProcessPendingEvents();
  }
  // The centre of a cell in the grid's client coordinates.
  static TPoint Centre(DEreDuzeroVaro* G, int ACol, int ARow) {
    const TRect r = G->CellRect(ACol, ARow);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // Drags the block Sel of a, pressed at its top-left cell, to cell (ToCol, ToRow) of To with
  // the real mouse: pressed on a, moved across, let go over To (or Escape).
  void Drag(TGridRect Sel, DEreDuzeroVaro* To, int ToCol, int ToRow, bool Escape = false) {
    const TPoint from = Centre(a, Sel.Left, Sel.Top), to = Centre(To, ToCol, ToRow);
    SimulateMouseDown(a, mbLeft, from.X, from.Y);
    // The press on a selected cell keeps the selection (the mouse press's own rule).
    a->SetSelection(Sel);
    WhileDragging([this, to, Escape, To] {
      TShiftState held;
      held.Include(ssLeft);
      SimulateMouseMove(To, to.X - 2, to.Y, held);
      SimulateMouseMove(To, to.X, to.Y, held);
      if (Escape) SimulateKeyDown(&form, VK_ESCAPE, held);
      else SimulateMouseUp(To, mbLeft, to.X, to.Y);
    });
    a->OleDragFromMouse(from, from.X, from.Y + 6);
    if (Escape) SimulateMouseUp(To, mbLeft, to.X, to.Y);
    ProcessPendingEvents();
  }
};

TEST(AdvGridDrag, TextFromAnotherProgramFillsAndSelectsTheBlock) {
  // Two lines of two fields dropped on (2, 3) of a grid with one fixed column.
  for (bool insert : {false, true}) {
    TGridForm f;
    DEreDuzeroVaro* g = f.grid;
    g->SetColCount(6);
    g->SetRowCount(8);
    g->SetOptions(g->Options() + goEditing);
    g->SetCells(2, 3, u"old");
    g->DragDropSettings()->SetOleDropTarget(true);
    g->DragDropSettings()->SetOleInsertRows(insert);
    TGridRect dropped{-1, -1, -1, -1};
    g->OnOleDropped = [&](TObject*, TGridRect R) { dropped = R; };
    const TPoint at = TTwoGrids::Centre(g, 2, 3);
    EXPECT_EQ(SimulateOutsideDrop(g, at.X, at.Y, u"p\tq\r\nr\ts"), DROPEFFECT_MOVE);
    EXPECT_EQ(g->Cells(2, 3), u"p");
    EXPECT_EQ(g->Cells(3, 4), u"s");
    const TGridRect s = g->Selection();
    EXPECT_EQ((TGridRect{s.Left, s.Top, s.Right, s.Bottom}), (TGridRect{2, 3, 3, 4})) << insert;
    EXPECT_EQ(dropped.Bottom, 4);
    // Inserting pushes the row that was there down by the two dropped rows.
    EXPECT_EQ(g->RowCount(), insert ? 10 : 8);
    EXPECT_EQ(g->Cells(2, 5), insert ? u"old" : u"");
  }
}

TEST(AdvGridDrag, RefusedAndUnusableDropsChangeNothing) {
  TGridForm f;
  DEreDuzeroVaro* g = f.grid;
  g->SetOptions(g->Options() + goEditing);
  g->DragDropSettings()->SetOleDropTarget(true);
  int droppedEvents = 0;
  g->OnOleDropped = [&](TObject*, TGridRect) { ++droppedEvents; };
  g->OnOleDrop = [](TObject*, int, int, const String&, bool& Allow) { Allow = false; };
  const TPoint at = TTwoGrids::Centre(g, 1, 1);
  EXPECT_EQ(SimulateOutsideDrop(g, at.X, at.Y, u"refused"), DROPEFFECT_NONE);
  EXPECT_EQ(g->Cells(1, 1), u"");
  EXPECT_EQ(droppedEvents, 0);

  // Over a fixed row nothing is taken.
  g->OnOleDrop = nullptr;
  const TPoint header = TTwoGrids::Centre(g, 1, 0);
  EXPECT_EQ(SimulateOutsideDrop(g, header.X, header.Y, u"x"), DROPEFFECT_NONE);
  EXPECT_EQ(g->Cells(1, 0), u"");

  // A grid that cannot be edited takes no text: the drop is refused (so a source that moves
  // its cells keeps them) and leaves the selection and the cells as they were.
  g->SetOptions(g->Options() - goEditing);
  g->FocusCell(2, 2);
  EXPECT_EQ(SimulateOutsideDrop(g, at.X, at.Y, u"a\tb\r\nc\td"), DROPEFFECT_NONE);
  EXPECT_EQ(g->Cells(1, 1), u"");
  EXPECT_EQ(g->Selection(), (TGridRect{2, 2, 2, 2}));
  EXPECT_EQ(droppedEvents, 0);
  // Pasting always (AllowClipboardAlways) takes it.
  g->Navigation()->SetAllowClipboardAlways(true);
  EXPECT_EQ(SimulateOutsideDrop(g, at.X, at.Y, u"a"), DROPEFFECT_MOVE);
  EXPECT_EQ(g->Cells(1, 1), u"a");
  g->Navigation()->SetAllowClipboardAlways(false);
  g->SetOptions(g->Options() + goEditing);

  // Switched off, the grid is no drop target at all.
  g->DragDropSettings()->SetOleDropTarget(false);
  EXPECT_FALSE(g->OleDropTargetAssigned());
  EXPECT_EQ(SimulateOutsideDrop(g, at.X, at.Y, u"x"), DROPEFFECT_NONE);
  EXPECT_EQ(g->Cells(1, 1), u"a");
}

TEST(AdvGridDrag, OneDroppedCsvFileIsLoaded) {
  TempFolder dir;
  const std::string csv = dir.Path() + "/list.CSV.backup", other = dir.Path() + "/b.csv";
  std::ofstream(csv) << "x,y\n1,2\n";
  std::ofstream(other) << "q\n";
  struct Case {
    const char* Name;
    std::vector<String> Files;
    const char16_t* Cell;
  } cases[] = {{"the name holds .CSV in its middle", {UTF8ToString(csv)}, u"y"},
               {"two files", {UTF8ToString(csv), UTF8ToString(other)}, u""},
               {"not a CSV name", {UTF8ToString(dir.Path() + "/a.txt")}, u""}};
  for (const Case& c : cases) {
    TGridForm f;
    f.grid->DragDropSettings()->SetOleDropTarget(true);
    SimulateOutsideDrop(f.grid, 30, 30, String(), c.Files);
    EXPECT_EQ(f.grid->Cells(1, 0), c.Cell) << c.Name;
  }
}

TEST(AdvGridDrag, OneDroppedWorkbookIsLoadedAndABrokenOneReported) {
  TempFolder dir;
  {
    TGridForm f;
    PlainGrid(f.grid, 2, 2);
    f.grid->SetCells(0, 0, u"A1");
    f.grid->SetCells(1, 1, u"book");
    f.grid->SaveToXLS(dir.FileS("list.xlsx"));
  }
  std::ofstream(dir.Path() + "/old.XLS") << "not a workbook";
  struct Case {
    const char* Name;
    const char* File;
    bool Refuse;
    const char16_t* Cell;
    bool Reported;
  } cases[] = {{"a workbook", "list.xlsx", false, u"book", false},
               {"refused by OnOleDrop", "list.xlsx", true, u"kept", false},
               {"a damaged workbook", "old.XLS", false, u"kept", true}};
  for (const Case& c : cases) {
    TGridForm f;
    PlainGrid(f.grid, 3, 3);
    f.grid->SetCells(1, 1, u"kept");
    f.grid->DragDropSettings()->SetOleDropTarget(true);
    String dropped;
    f.grid->OnOleDrop = [&](TObject*, int, int, const String& Data, bool& Allow) {
      dropped = Data;
      Allow = !c.Refuse;
    };
    std::vector<String> reports;
    TExceptionReport old = SetExceptionReport([&](const String& Message) { reports.push_back(Message); });
    SimulateOutsideDrop(f.grid, 30, 30, String(), {dir.FileS(c.File)});
    SetExceptionReport(old);
    EXPECT_EQ(dropped, dir.FileS(c.File)) << c.Name;
    EXPECT_EQ(f.grid->Cells(1, 1), c.Cell) << c.Name;
    EXPECT_EQ(reports.size(), c.Reported ? 1u : 0u) << c.Name;
  }
}

TEST(AdvGridDrag, DragMovesCellsToAnotherGridUnlessCopyingOrRefused) {
  struct Case {
    const char* Name;
    bool CopyAlways, Refuse, Escape;
    const char16_t* SourceAfter;
    const char16_t* TargetAfter;
  } cases[] = {{"move", false, false, false, u"", u"b2"},
               {"copy always", true, false, false, u"b2", u"b2"},
               {"target refuses", false, true, false, u"b2", u""},
               {"escape", false, false, true, u"b2", u""}};
  for (const Case& c : cases) {
    TTwoGrids t;
    t.a->DragDropSettings()->SetOleCopyAlways(c.CopyAlways);
    if (c.Refuse) t.b->OnOleDrop = [](TObject*, int, int, const String&, bool& Allow) { Allow = false; };
    int stops = 0;
    t.a->OnOleDragStop = [&](TObject*, int) { ++stops; };
    t.Drag(TGridRect{1, 2, 2, 3}, t.b, 2, 4, c.Escape);
    EXPECT_EQ(t.a->Cells(1, 2), c.SourceAfter) << c.Name;
    EXPECT_EQ(t.a->Cells(2, 3), c.SourceAfter == String() ? u"" : u"c3") << c.Name;
    EXPECT_EQ(t.b->Cells(2, 4), c.TargetAfter) << c.Name;
    EXPECT_EQ(t.b->Cells(3, 5), c.TargetAfter == String() ? u"" : u"c3") << c.Name;
    EXPECT_EQ(stops, c.Refuse || c.Escape ? 0 : 1) << c.Name;
    EXPECT_EQ(t.a->MoveForm(), nullptr) << c.Name;
  }
}

// Cells dragged as the grid's cell stream (the source offers it with the cell clipboard format)
// go in as new rows where the target inserts dropped rows: the rows that stood there move down,
// none is overwritten.
TEST(AdvGridDrag, ACellStreamDroppedWhereRowsAreInsertedOverwritesNoRow) {
  for (bool insert : {false, true}) {
    SCOPED_TRACE(insert);
    TTwoGrids t;
    t.a->Navigation()->SetAllowFmtClipboard(true);
    t.a->DragDropSettings()->SetOleCopyAlways(true);
    t.b->DragDropSettings()->SetOleInsertRows(insert);
    for (int r = 1; r < 8; ++r) t.b->SetCells(1, r, u"kept" + IntToStr(r));
    t.Drag(TGridRect{1, 2, 2, 3}, t.b, 1, 4);
    EXPECT_EQ(t.b->Cells(1, 4), u"b2");
    EXPECT_EQ(t.b->Cells(2, 5), u"c3");
    EXPECT_EQ(t.b->RowCount(), insert ? 10 : 8);
    EXPECT_EQ(t.b->Cells(1, 3), u"kept3");
    EXPECT_EQ(t.b->Cells(1, 6), insert ? u"kept4" : u"kept6");
    EXPECT_EQ(t.b->Cells(1, 9), insert ? u"kept7" : u"");
  }
}

// Whole rows moved between grids with row selection and a fixed column: each field lands in
// its own column, none in the row header, so the move loses nothing.
TEST(AdvGridDrag, RowsMovedIntoWholeRowsKeepEveryColumn) {
  TTwoGrids t;
  for (DEreDuzeroVaro* g : {t.a, t.b}) g->SetOptions(g->Options() + goRowSelect);
  t.b->DragDropSettings()->SetOleEntireRows(true);
  t.b->DragDropSettings()->SetOleAppendRows(true);
  int dropCol = -1;
  t.b->OnOleDrop = [&](TObject*, int, int ACol, const String&, bool&) { dropCol = ACol; };
  t.Drag(TGridRect{1, 2, 4, 3}, t.b, 3, 4);
  EXPECT_EQ(dropCol, 1) << "the first column that takes text";
  for (int c = 1; c < 5; ++c) {
    EXPECT_EQ(t.b->Cells(c, 4), String(1, char16_t(u'a' + c)) + u"2") << c;
    EXPECT_EQ(t.b->Cells(c, 5), String(1, char16_t(u'a' + c)) + u"3") << c;
    EXPECT_EQ(t.a->Cells(c, 2), u"") << "moved out " << c;
  }
  EXPECT_EQ(t.b->Cells(0, 4), u"");
}

TEST(AdvGridDrag, MoveOntoItsOwnCellsKeepsWhatWasDropped) {
  TTwoGrids t;
  t.Drag(TGridRect{1, 1, 2, 2}, t.a, 2, 2);
  // The block moved one cell right and down; the cells it still covers hold the moved text.
  EXPECT_EQ(t.a->Cells(2, 2), u"b1");
  EXPECT_EQ(t.a->Cells(3, 3), u"c2");
  EXPECT_EQ(t.a->Cells(1, 1), u"");
  EXPECT_EQ(t.a->Cells(2, 1), u"");
}

// Whole rows moved within a grid as its cell stream, inserted where they are dropped and removed
// where they came from: every row is there once, in its new place.
TEST(AdvGridDrag, RowsMovedWithinAGridAsItsCellStreamArriveOnceAndLeaveNothing) {
  TTwoGrids t;
  t.a->SetOptions(t.a->Options() + goRowSelect);
  t.a->Navigation()->SetAllowFmtClipboard(true);
  t.a->DragDropSettings()->SetOleInsertRows(true);
  t.a->DragDropSettings()->SetOleRemoveRows(true);
  t.Drag(TGridRect{0, 5, 4, 6}, t.a, 1, 2);
  ASSERT_EQ(t.a->RowCount(), 8);
  const char16_t* order[] = {u"1", u"5", u"6", u"2", u"3", u"4", u"7"};
  for (int r = 1; r < 8; ++r) EXPECT_EQ(t.a->Cells(1, r), String(u"b") + order[r - 1]) << r;
}

TEST(AdvGridDrag, DeadZoneAndRefusalsOfTheDragStart) {
  TTwoGrids t;
  t.a->SetSelection(TGridRect{1, 1, 1, 1});
  const TPoint p = TTwoGrids::Centre(t.a, 1, 1);
  // Within 3 pixels across and 3 down nothing starts.
  EXPECT_FALSE(t.a->OleDragFromMouse(p, p.X + 3, p.Y + 3));
  EXPECT_FALSE(t.a->OleDragFromMouse(p, p.X - 3, p.Y - 3));
  // Without the drag source switch the press goes on as a press.
  t.a->DragDropSettings()->SetOleDropSource(false);
  EXPECT_FALSE(t.a->OleDragFromMouse(p, p.X, p.Y + 4));
  // Only header presses drag with OleColumnsOnly: a cell press is taken as a range selection.
  t.a->DragDropSettings()->SetOleDropSource(true);
  t.a->DragDropSettings()->SetOleColumnsOnly(true);
  int starts = 0;
  t.a->OnOleDragStart = [&](TObject*, int, int) { ++starts; };
  EXPECT_TRUE(t.a->OleDragFromMouse(p, p.X, p.Y + 4));
  EXPECT_EQ(starts, 0);
  t.a->DragDropSettings()->SetOleColumnsOnly(false);
  t.a->OnOleDrag = [](TObject*, int, int, const String& Data, bool& Allow) { Allow = Data != u"b1"; };
  EXPECT_TRUE(t.a->OleDragFromMouse(p, p.X, p.Y + 4));
  EXPECT_EQ(starts, 0);
}

TEST(AdvGridDrag, HeaderDroppedOnAHeaderReordersTheColumns) {
  TTwoGrids t;
  t.a->DragDropSettings()->SetOleColumnDragDrop(true);
  t.a->DragDropSettings()->SetOleColumnReorder(true);
  int dropCol = -1;
  t.a->OnOleDropCol = [&](TObject*, int, int, int Col) { dropCol = Col; };
  t.a->SetCells(1, 0, u"one");
  t.Drag(TGridRect{1, 0, 1, 0}, t.a, 3, 0);
  EXPECT_EQ(dropCol, 1);
  EXPECT_EQ(t.a->Cells(3, 0), u"one");
  EXPECT_EQ(t.a->Cells(3, 2), u"b2");
  EXPECT_EQ(t.a->Cells(1, 2), u"c2");
}

TEST(AdvGridDrag, SelectionSnapshotIsTheSameForEitherCornerOrder) {
  TTwoGrids t;
  std::unique_ptr<TForm> one(t.a->SelectionToForm(TGridRect{1, 1, 2, 3}));
  std::unique_ptr<TForm> two(t.a->SelectionToForm(TGridRect{2, 3, 1, 1}));
  EXPECT_FALSE(one->Visible());
  const TRect r1 = t.a->CellRect(1, 1), r2 = t.a->CellRect(2, 3);
  EXPECT_EQ(one->Width(), r2.Right - r1.Left + 1);
  EXPECT_EQ(one->Height(), r2.Bottom - r1.Top + 1);
  auto picture = [](TForm* F) { return dynamic_cast<TImage*>(F->Controls(0))->Picture()->Bitmap(); };
  TBitmap* p1 = picture(one.get());
  TBitmap* p2 = picture(two.get());
  ASSERT_EQ(p1->Width(), p2->Width());
  for (int y = 0; y < p1->Height(); y += 3)
    for (int x = 0; x < p1->Width(); x += 3)
      ASSERT_EQ(p1->Canvas()->Pixels(x, y), p2->Canvas()->Pixels(x, y)) << x << "," << y;
}

// What is dragged over the grid reaches its OnDragOver, a control dragged inside the program
// and another program's drop alike; a control the handler takes is dropped through OnDragDrop.
TEST(AdvGridDrag, DraggingOverTheGridFiresOnDragOver) {
  TTwoGrids t;
  TAdvCheckBox* box = new TAdvCheckBox(&t.form);
  box->SetParent(&t.form);
  box->SetBounds(10, 300, 100, 18);
  box->SetDragMode(dmAutomatic);
  std::vector<std::tuple<TObject*, TDragState, TPoint>> over;
  std::vector<TObject*> dropped;
  t.b->OnDragOver = [&](TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    EXPECT_EQ(Sender, t.b);
    over.emplace_back(Source, State, TPoint(X, Y));
    Accept = Source == box;
  };
  t.b->OnDragDrop = [&](TObject*, TObject* Source, int, int) { dropped.push_back(Source); };
  const TPoint at = TTwoGrids::Centre(t.b, 2, 3);
  SimulateMouseDown(box, mbLeft, 6, 9);
  SimulateMouseMove(t.b, at.X - 4, at.Y, {ssLeft});
  SimulateMouseMove(t.b, at.X, at.Y, {ssLeft});
  SimulateMouseUp(t.b, mbLeft, at.X, at.Y);
  ProcessPendingEvents();
  ASSERT_GE(over.size(), 2u);
  EXPECT_EQ(over[0], std::make_tuple(static_cast<TObject*>(box), dsDragEnter, TPoint(at.X - 4, at.Y)));
  EXPECT_EQ(over[1], std::make_tuple(static_cast<TObject*>(box), dsDragMove, at));
  EXPECT_EQ(dropped, std::vector<TObject*>{box});
  // Another program's drag over the grid is announced too (no source of ours).
  over.clear();
  SimulateOutsideDrop(t.b, at.X, at.Y, u"x");
  ASSERT_FALSE(over.empty());
  EXPECT_EQ(std::get<0>(over.front()), nullptr);
  EXPECT_EQ(std::get<2>(over.front()), at);
}

TEST(AdvGridDrag, HoldingADragNearAnEdgeScrollsAfterTheDelaysAsOnDragScrollLets) {
  TTwoGrids t;
  t.b->SetRowCount(60);
  TDragScrollOptions* o = t.b->DragScrollOptions();
  o->Delays()->SetInitialDelay(400);
  o->Delays()->SetRepeatDelay(30);
  bool refuse = false;
  std::vector<TDragScrollDirection> asked;
  t.b->OnDragScroll = [&](TObject*, int, int, TDragScrollDirection& Dir, bool& CanScroll) {
    asked.push_back(Dir);
    CanScroll = !refuse;
  };
  // Rows 1 to 12 show whole; row 12 lies within the bottom band, row 1 within the top one.
  const int x = TTwoGrids::Centre(t.b, 2, 1).X, middle = TTwoGrids::Centre(t.b, 2, 6).Y;
  const int low = TTwoGrids::Centre(t.b, 2, 12).Y, high = TTwoGrids::Centre(t.b, 2, 1).Y;
  ASSERT_GT(low, t.b->Height() - 50);
  ASSERT_LT(t.b->CellRect(2, 12).Bottom, t.b->ClientHeight());
  int topWhenInactive = -1, topRightAway = -1, topDown = -1, topRefused = -1, topUp = -1;
  size_t askedWhenRefused = 0;
  const TPoint from = TTwoGrids::Centre(t.a, 1, 1);
  SimulateMouseDown(t.a, mbLeft, from.X, from.Y);
  t.a->SetSelection(TGridRect{1, 1, 1, 1});
  WhileDragging([&] {
    TShiftState held;
    held.Include(ssLeft);
    // Without Active the band does nothing.
    SimulateMouseMove(t.b, x, low, held);
    LetLoopRun(std::chrono::milliseconds(500));
    topWhenInactive = t.b->TopRow();
    o->SetActive(true);
    SimulateMouseMove(t.b, x, middle, held);
    SimulateMouseMove(t.b, x, low, held);
    topRightAway = t.b->TopRow();
    WaitUntil([&] { return t.b->TopRow() >= 5; });
    topDown = t.b->TopRow();
    // Out of the band the steps stop; a refused step does not scroll.
    SimulateMouseMove(t.b, x, middle, held);
    refuse = true;
    SimulateMouseMove(t.b, x, low, held);
    WaitUntil([&] { return asked.size() >= 8; });
    askedWhenRefused = asked.size();
    topRefused = t.b->TopRow();
    refuse = false;
    SimulateMouseMove(t.b, x, middle, held);
    SimulateMouseMove(t.b, x, high, held);
    WaitUntil([&] { return t.b->TopRow() <= 2; });
    topUp = t.b->TopRow();
    SimulateMouseUp(t.b, mbLeft, x, middle);
  });
  t.a->OleDragFromMouse(from, from.X, from.Y + 6);
  ProcessPendingEvents();
  EXPECT_EQ(topWhenInactive, 1);
  EXPECT_EQ(topRightAway, 1);  // the first step waits for the initial delay
  EXPECT_GE(topDown, 5);
  EXPECT_GE(askedWhenRefused, 8u);
  EXPECT_EQ(topRefused, topDown);
  EXPECT_LE(topUp, 2);
  ASSERT_FALSE(asked.empty());
  EXPECT_TRUE(asked.front().Contains(dsdDown));
  EXPECT_TRUE(asked.back().Contains(dsdUp));
  // The drop ends the scrolling.
  const int top = t.b->TopRow();
  LetLoopRun(std::chrono::milliseconds(200));
  EXPECT_EQ(t.b->TopRow(), top);
  EXPECT_TRUE(t.b->DragScrollDirection().Empty());
}

}  // namespace

// A press on the selection that the application will not let drag is a plain press: the range
// the mouse then selects grows from the pressed cell, not from the old selection's corner.
TEST(AdvGridDrag, AfterARefusedDragTheRangeGrowsFromThePressedCell) {
  TTwoGrids t;
  t.a->SetOptions(t.a->Options() - goEditing);
  t.a->OnOleDrag = [](TObject*, int, int, const String&, bool& Allow) { Allow = false; };
  const TPoint first = TTwoGrids::Centre(t.a, 1, 1), pressed = TTwoGrids::Centre(t.a, 2, 2),
               to = TTwoGrids::Centre(t.a, 3, 4);
  SimulateClick(t.a, first.X, first.Y);
  SimulateClick(t.a, pressed.X, pressed.Y, mbLeft, TShiftState{ssShift});
  ASSERT_EQ(t.a->Selection().Left, 1);
  ASSERT_EQ(t.a->Selection().Bottom, 2);
  TShiftState held;
  held.Include(ssLeft);
  SimulateMouseDown(t.a, mbLeft, pressed.X, pressed.Y);
  SimulateMouseMove(t.a, pressed.X, pressed.Y + 8, held);
  SimulateMouseMove(t.a, to.X, to.Y, held);
  SimulateMouseUp(t.a, mbLeft, to.X, to.Y);
  ProcessPendingEvents();
  const TGridRect s = t.a->Selection();
  EXPECT_EQ(std::min(s.Left, s.Right), 2);
  EXPECT_EQ(std::min(s.Top, s.Bottom), 2);
  EXPECT_EQ(std::max(s.Left, s.Right), 3);
  EXPECT_EQ(std::max(s.Top, s.Bottom), 4);
}

// The text a drag of cells hands over is what the screen shows: a hidden column inside the
// dragged block is left out, and the block's last shown column is in.
TEST(AdvGridDrag, TheDraggedTextLeavesAHiddenColumnOut) {
  TTwoGrids t;
  t.a->DragDropSettings()->SetOleCopyAlways(true);
  const char16_t* texts[2][3] = {{u"a", u"hid", u"b"}, {u"c", u"hid2", u"d"}};
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 3; ++c) t.a->SetCells(c, r, texts[r - 1][c - 1]);
  t.a->HideColumn(2);
  t.Drag(TGridRect{1, 1, 2, 2}, t.b, 1, 1);
  EXPECT_EQ(t.b->Cells(1, 1), u"a");
  EXPECT_EQ(t.b->Cells(2, 1), u"b");
  EXPECT_EQ(t.b->Cells(1, 2), u"c");
  EXPECT_EQ(t.b->Cells(2, 2), u"d");
}

// A row moved within the grid (its cell stream dropped, the dragged rows removed) is selected
// where it lands, whether it moved up or down past the rows between.
TEST(AdvGridDrag, RowsMovedWithinAGridAreSelectedWhereTheyLand) {
  const struct {
    int FromTop, FromBottom, To;
    std::vector<String> Order;
    int Top, Bottom;
  } cases[] = {
      {5, 6, 2, {u"1", u"5", u"6", u"2", u"3", u"4", u"7"}, 2, 3},
      {2, 2, 6, {u"1", u"3", u"4", u"5", u"2", u"6", u"7"}, 5, 5},
      {2, 3, 7, {u"1", u"4", u"5", u"6", u"2", u"3", u"7"}, 5, 6},
      {6, 6, 3, {u"1", u"2", u"6", u"3", u"4", u"5", u"7"}, 3, 3},
  };
  for (const auto& k : cases) {
    TTwoGrids t;
    t.a->SetOptions(t.a->Options() + goRowSelect);
    t.a->DragDropSettings()->SetOleInsertRows(true);
    t.a->DragDropSettings()->SetOleRemoveRows(true);
    t.Drag(TGridRect{0, k.FromTop, 4, k.FromBottom}, t.a, 1, k.To);
    std::vector<String> order;
    for (int r = 1; r < t.a->RowCount(); ++r) order.push_back(t.a->Cells(1, r).substr(1));
    EXPECT_EQ(order, k.Order) << "rows " << k.FromTop << "-" << k.FromBottom << " to " << k.To;
    EXPECT_EQ(t.a->Selection().Top, k.Top) << "rows " << k.FromTop << "-" << k.FromBottom << " to " << k.To;
    EXPECT_EQ(t.a->Selection().Bottom, k.Bottom) << "rows " << k.FromTop << "-" << k.FromBottom << " to " << k.To;
  }
}

// The note merged over three rows, dragged into the other grid, lands as its copy would paste:
// its text once, the covered cells' own texts under it.
TEST(AdvGridDrag, AMergedCellDraggedOutLandsAsItsCopyWould) {
  TTwoGrids t;
  t.a->MergeCells(1, 1, 1, 3);
  t.Drag(TGridRect{1, 1, 1, 3}, t.b, 1, 1);
  EXPECT_EQ(t.b->Cells(1, 1), u"b1");
  EXPECT_EQ(t.b->Cells(1, 2), u"b2");
  EXPECT_EQ(t.b->Cells(1, 3), u"b3");
}

// A column entry the application drags out of its own list box (OleColumnDragStart) and drops
// on the grid's header shows that hidden column where it was dropped and leaves the list; other
// hidden columns stay hidden. The grid showed column 0 (shown already) instead and moved the
// column right of the hidden one, leaving the dragged column hidden.
TEST(AdvGridDrag, AColumnDraggedOutOfAListShowsItsHiddenColumnWhereDropped) {
  TTwoGrids t;
  DEreDuzeroVaro* g = t.a;
  g->HideColumn(1);
  g->HideColumn(3);
  ProcessPendingEvents();
  TListBox* list = new TListBox(&t.form);
  list->SetParent(&t.form);
  list->SetBounds(0, 300, 100, 20);
  list->Items()->Add(u"d");
  list->Items()->Add(u"other");
  int dropped = -1;
  g->OnOleDropCol = [&](TObject*, int, int, int Col) { dropped = Col; };
  g->OleColumnDragStart(3, 0, list);
  const TPoint to = TTwoGrids::Centre(g, 1, 0);
  WhileDragging([to, g] {
    SimulateMouseMove(g, to.X - 2, to.Y, {ssLeft});
    SimulateMouseMove(g, to.X, to.Y, {ssLeft});
    SimulateMouseUp(g, mbLeft, to.X, to.Y);
  });
  auto* source = new asgdd::TASGDropSource();
  DWORD effect = 0;
  asgdd::BeginColumnDrag(source, 3, DROPEFFECT_COPY | DROPEFFECT_MOVE, effect);
  source->Release();
  ProcessPendingEvents();
  EXPECT_EQ(dropped, 3);
  ASSERT_EQ(list->Items()->Count(), 1);
  EXPECT_EQ(list->Items()->Strings(0), u"other");
  EXPECT_EQ(g->NumHiddenColumns(), 1);
  std::vector<String> shown;
  for (int c = 0; c < g->ColCount(); ++c) shown.push_back(g->Cells(g->RealColIndex(c), 2));
  EXPECT_EQ(shown, (std::vector<String>{u"", u"d2", u"c2", u"e2"}));
}
