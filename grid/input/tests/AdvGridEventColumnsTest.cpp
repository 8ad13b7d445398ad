// Which column the grid's events and hooks name when a column is hidden: a stored column where
// they ask about a cell's data (the editor kind, the colour of a footer cell), the column as it
// shows where they report where the user acted (a cell button pressed by the mouse or a key, an
// anchor under the mouse).
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "grid/AdvGrid.h"
#include "grid/find/AdvGridFooterPanel.h"
#include "grid/tests/GridTestSupport.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Six columns, column 1 hidden: display columns 0, 1, 2, 3, 4 show stored columns 0, 2, 3, 4, 5.
struct THiddenColGrid : TGridForm {
  DEreDuzeroVaro* g = grid;
  explicit THiddenColGrid(bool Hide) {
    g->SetColCount(6);
    g->SetRowCount(6);
    for (int c = 0; c < 6; ++c) g->SetColWidths(c, 70);
    if (Hide) g->HideColumn(1);
    ProcessPendingEvents();
  }
};

}  // namespace

// Enter while editing moves on to a cell holding a check box; the start cell's editor kind then
// decides whether the editor stays. The kind is asked by the start cell's stored column, as
// every other asker of OnGetEditorType asks: behind a hidden column the grid asked the
// application about the column left of it, here a drop-down column the advance never touched.
TEST(AdvGridEventColumns, EnterAsksTheStartCellsEditorKindByItsStoredColumn) {
  for (const bool hide : {false, true}) {
    SCOPED_TRACE(hide ? "column 1 hidden" : "all columns shown");
    THiddenColGrid t(hide);
    DEreDuzeroVaro* g = t.g;
    g->SetOptions(g->Options() + TGridOptions{goEditing});
    g->Navigation()->SetAdvanceOnEnter(true);
    // Stored column 2 edits by a drop-down list, the others by the text editor.
    std::vector<int> asked;
    g->OnGetEditorType = [&](TObject*, int ACol, int, TEditorType& AEditor) {
      asked.push_back(ACol);
      AEditor = ACol == 2 ? edComboList : edNormal;
    };
    const int start = hide ? 2 : 3;  // stored column 3 either way
    g->AddCheckBox(4, 2, false, false);
    g->SetFocus();
    g->FocusCell(start, 2);
    ProcessPendingEvents();
    SimulateKeyStroke(g, VK_F2);
    ProcessPendingEvents();
    ASSERT_TRUE(g->EditorMode());
    asked.clear();
    SimulateKeyStroke(g->InplaceEditor(), VK_RETURN);
    ProcessPendingEvents();
    EXPECT_EQ(g->Col(), start + 1);
    EXPECT_EQ(g->Row(), 2);
    EXPECT_NE(std::find(asked.begin(), asked.end(), 3), asked.end()) << "the start cell is asked about";
    for (int c : asked) EXPECT_NE(c, 2) << "asked about a column the advance never touched";
  }
}

// The floating footer's panel asks OnGetCellColor about each cell of the footer row by its
// stored column, as the grid's own painter asks: behind a hidden column the colour the
// application gives a stored column fills that column's footer cell.
TEST(AdvGridEventColumns, TheFooterPanelAsksTheCellColourByTheStoredColumn) {
  THiddenColGrid t(true);
  DEreDuzeroVaro* g = t.g;
  g->FloatingFooter()->SetVisible(true);
  const int last = g->RowCount() - 1;
  g->OnFooterPaint = [](TObject*, int, TCanvas*, const TRect&) {};
  g->OnGetCellColor = [&](TObject*, int ARow, int ACol, TGridDrawState, TBrush* ABrush, TFont*) {
    if (ARow == last && ACol == 3) ABrush->SetColor(clLime);
  };
  g->FloatingFooter()->Invalidate();
  ProcessPendingEvents();
  auto bmp = RenderControl(g->FooterPanel());
  // Display column 2 shows stored column 3; display column 3 shows stored column 4.
  EXPECT_EQ(PixelColor(*bmp, g->CellRect(2, 1).Left + 5, 5), clLime);
  EXPECT_NE(PixelColor(*bmp, g->CellRect(3, 1).Left + 5, 5), clLime);
}

// A cell button reports OnButtonClick by the cell as it shows, whether Space or the mouse
// presses it: an application reading the cell it names reads the same cell either way.
TEST(AdvGridEventColumns, ACellButtonReportsItsShownColumnToTheKeyAndTheMouseAlike) {
  THiddenColGrid t(true);
  DEreDuzeroVaro* g = t.g;
  g->SetOptions(g->Options() + TGridOptions{goEditing});
  g->AddButton(4, 2, 40, 18, u"Go", haBeforeText, vaCenter);  // stored column 4, display 3
  std::vector<std::pair<int, int>> clicks;
  g->OnButtonClick = [&](TObject*, int ACol, int ARow) { clicks.emplace_back(ACol, ARow); };
  g->SetFocus();
  g->FocusCell(3, 2);
  ProcessPendingEvents();
  SimulateKeyStroke(g, VK_SPACE);
  ProcessPendingEvents();
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], std::make_pair(3, 2));
  const TRect b = g->GetCellButtonRect(3, 2);
  ASSERT_GT(b.Width(), 0);
  SimulateClick(g, b.Left + 3, b.Top + 3);
  ProcessPendingEvents();
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[1], std::make_pair(3, 2));
}

// An anchor without a title under the mouse asks OnAnchorHint with the cell as it shows, as
// OnAnchorEnter reports it.
TEST(AdvGridEventColumns, AnAnchorUnderTheMouseAsksItsHintByTheShownColumn) {
  THiddenColGrid t(true);
  DEreDuzeroVaro* g = t.g;
  g->SetColWidths(2, 200);
  g->SetCells(3, 2, u"<a href=\"two\">xxxxxxxx</a>");  // stored column 3, display 2
  ProcessPendingEvents();
  std::vector<std::pair<int, int>> asked, entered;
  g->OnAnchorHint = [&](TObject*, int ARow, int ACol, String&) { asked.emplace_back(ACol, ARow); };
  g->OnAnchorEnter = [&](TObject*, int ARow, int ACol, const String&) { entered.emplace_back(ACol, ARow); };
  const TRect R = g->CellRect(2, 2);
  SimulateMouseMove(g, R.Left + 10, R.Top + R.Height() / 2);
  SimulateMouseMove(g, R.Left + 12, R.Top + R.Height() / 2);
  ASSERT_FALSE(entered.empty());
  ASSERT_FALSE(asked.empty());
  for (const auto& a : asked) EXPECT_EQ(a, std::make_pair(2, 2));
  EXPECT_EQ(entered[0], std::make_pair(2, 2));
}

// A link dropped on a cell from another program goes into the cell under the mouse: behind a
// hidden column it went into the stored column of the display number, the cell left of the
// one the operator dropped on (or a hidden one), and the cell under the mouse stayed as it was.
TEST(AdvGridEventColumns, ALinkDroppedBehindAHiddenColumnFillsTheCellUnderTheMouse) {
  THiddenColGrid t(true);
  DEreDuzeroVaro* g = t.g;
  g->SetOptions(g->Options() + TGridOptions{goEditing});
  g->DragDropSettings()->SetOleAcceptText(false);  // the link alone, not its text
  g->DragDropSettings()->SetOleDropTarget(true);
  g->SetCells(2, 3, u"left");
  std::vector<std::pair<int, int>> asked;
  g->OnOleDropURL = [&](TObject*, int ARow, int ACol, const String&, bool&) { asked.emplace_back(ACol, ARow); };
  const TRect r = g->CellRect(2, 3);  // display column 2 shows stored column 3
  SimulateOutsideDrop(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, {{"text/uri-list", "http://example.org/\r\n"}});
  ProcessPendingEvents();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], std::make_pair(2, 3)) << "the event names the cell as it shows";
  EXPECT_EQ(g->Cells(3, 3), u"http://example.org/");
  EXPECT_EQ(g->Cells(2, 3), u"left");
}
