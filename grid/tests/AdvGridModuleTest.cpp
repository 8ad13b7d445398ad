// The grid module's start-up: classes by name, the clipboard format and the messages.
#include <gtest/gtest.h>

#include <vector>

#include "GridTestSupport.h"
#include "grid/AdvGrid.h"
#include "grid/edit/GridFocusWindow.h"
#include "grid/AdvGridModule.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/win/WinUser.h"

namespace {

// A component class with no tie to the grid; the registration test puts it under the name
// TArrowWindow so that the module's own class cannot take that name.
class TForeign : public TComponent {
public:
  explicit TForeign(TComponent* AOwner) : TComponent(AOwner) {}
};

// InitGridModule is called twice in a row: after the second call the module must still report
// started, and every class, the clipboard format and both message ids must be there.
TEST(GridModuleTest, StartUpRegistersTheClassesTheFormatAndTheMessagesOnce) {
  InitGridModule();
  InitGridModule();
  EXPECT_TRUE(GridModuleStarted());
  TComponentClass make = GetClass(u"DEreDuzeroVaro");
  ASSERT_TRUE(make);
  std::unique_ptr<TComponent> grid(make(nullptr));
  EXPECT_NE(dynamic_cast<DEreDuzeroVaro*>(grid.get()), nullptr);
  EXPECT_TRUE(GetClass(u"TArrowWindow"));
  EXPECT_TRUE(GetClass(u"TScrollBar"));
  EXPECT_TRUE(GetClass(u"TGridCombo"));
  EXPECT_TRUE(GetClass(u"TControlCombo"));
  EXPECT_TRUE(GetClass(u"TAdvRichEdit"));
  for (const char16_t* name : {u"TGridTransEdit", u"TGridTransCombo", u"TFooterPanel", u"THeaderDragButton"}) {
    TComponentClass cls = GetClass(name);
    ASSERT_TRUE(cls);
    std::unique_ptr<TComponent> made(cls(nullptr));
    EXPECT_EQ(made->ClassName(), name);
  }
  // With a null owner, TAdvRichEdit and TDropList throw EInvalidCast; given the grid as owner,
  // both are made and report their own class name.
  EXPECT_THROW(std::unique_ptr<TComponent>(GetClass(u"TAdvRichEdit")(nullptr)), EInvalidCast);
  EXPECT_THROW(std::unique_ptr<TComponent>(GetClass(u"TDropList")(nullptr)), EInvalidCast);
  EXPECT_EQ(std::unique_ptr<TComponent>(GetClass(u"TDropList")(grid.get()))->ClassName(), u"TDropList");
  std::unique_ptr<TComponent> rich(GetClass(u"TAdvRichEdit")(grid.get()));
  EXPECT_EQ(rich->ClassName(), u"TAdvRichEdit");
  rich.release();  // the grid owns it
  EXPECT_NE(GridCellsFormat, 0);
  EXPECT_EQ(GridCellsFormat, RegisterClipboardFormat(u"DEreDuzeroVaro Cells"));
  EXPECT_EQ(GridEditDoneMsg, RegisterWindowMessage(u"GridEditDone"));
  EXPECT_EQ(DTPShiftFocusMsg, RegisterWindowMessage(u"DTPShiftFocus"));
  EXPECT_NE(GridEditDoneMsg, DTPShiftFocusMsg);
  // RegisterWindowMessage hands out ids from 0xC000 up, apart from the fixed message numbers, so
  // the grid's id must lie in that range.
  EXPECT_GE(GridEditDoneMsg, 0xC000);
  EXPECT_TRUE(CommonControls470);
}

// The grid posts the end of an edit with the module's message id and answers that id with
// OnEditCellDone; a cell graphic removed by kind says whether there was one to remove.
TEST(GridModuleTest, TheGridUsesTheModulesMessageAndAnswersRemovalsByKind) {
  TGridForm f;
  DEreDuzeroVaro& g = *f.grid;
  EXPECT_EQ(GridEditDoneMessage(), RegisterWindowMessage(u"GridEditDone"));
  EXPECT_EQ(GridEditDoneMsg, GridEditDoneMessage());
  EXPECT_EQ(GridDTPShiftFocusMessage(), RegisterWindowMessage(u"DTPShiftFocus"));
  EXPECT_EQ(DTPShiftFocusMsg, GridDTPShiftFocusMessage());
  std::vector<TPoint> done;
  g.OnEditCellDone = [&](TObject*, int ACol, int ARow) { done.push_back(TPoint(ACol, ARow)); };
  // Perform delivers the message at once, with wParam as the column and lParam as the row, so (2,
  // 3) is recorded before the next line checks.
  g.Perform(GridEditDoneMsg, 2, 3);
  EXPECT_EQ(done, std::vector<TPoint>{TPoint(2, 3)});
  // An edit ended by Enter is announced the same way, once the grid is idle.
  g.SetOptions(g.Options() + goEditing);
  g.OnGetEditorType = [](TObject*, int, int, TEditorType& E) { E = edComboEdit; };
  g.SetFocus();
  SimulateKeyStroke(&g, VK_F2);
  ASSERT_TRUE(g.EditMode());
  // Enter goes down on the active control, the open combo editor, and up on the grid; the second
  // OnEditCellDone comes only once pending messages have run, hence the wait.
  SimulateKeyDown(f.form.ActiveControl(), VK_RETURN);
  SimulateKeyUp(&g, VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return done.size() == 2; }));
  g.AddProgress(1, 1, clRed, clWhite);
  // Removing a rating from a progress cell finds nothing of that kind, answers false and leaves
  // the progress in place.
  EXPECT_FALSE(g.RemoveCellGraphicOfType(1, 1, ctRating));
  EXPECT_EQ(g.GetCellType(1, 1), ctProgress);
  EXPECT_TRUE(g.RemoveCellGraphicOfType(1, 1, ctProgress));
  EXPECT_FALSE(g.RemoveCellGraphicOfType(1, 1, ctProgress));
}

TEST(GridModuleTest, ANameTakenByAnotherClassEndsTheRegistrationsQuietly) {
  // Both names are freed first, so the count that follows reflects this run alone.
  UnRegisterClass(u"TArrowWindow");
  UnRegisterClass(u"TScrollBar");
  RegisterClass<TForeign>(u"TArrowWindow");
  // RegisterGridModuleClasses returns how many classes it registered; it stops quietly at the
  // first name another class holds, so only the entries before TArrowWindow count.
  int before = RegisterGridModuleClasses();
  EXPECT_EQ(before, 2);  // DEreDuzeroVaro and TDropList only: TArrowWindow fails, the rest stay out
  EXPECT_FALSE(GetClass(u"TScrollBar"));
  UnRegisterClass(u"TArrowWindow");
  // With the foreign class gone, the call runs to the end of the list and returns 28.
  EXPECT_EQ(RegisterGridModuleClasses(), 28);  // every class of the list
  EXPECT_TRUE(GetClass(u"TScrollBar"));
}

TEST(GridModuleTest, TheFocusFrameFollowsItsCellWhenTheFormMoves) {
  // InitGridModule installs the hook that moves the focus frame window along with its form;
  // FocusFrameGrid names the grid whose frame is showing.
  InitGridModule();
  EXPECT_TRUE(GridFocusFrameHookInstalled());
  TGridForm f;
  DEreDuzeroVaro& g = *f.grid;
  g.FocusCell(2, 2);
  g.ShowFocusFrame(g.CellRect(2, 2));
  ASSERT_EQ(FocusFrameGrid, &g);
  TGridFocusWindow* glow = g.FocusWindow();
  ASSERT_NE(glow, nullptr);
  TPoint before(glow->Left(), glow->Top());
  // Moving the form by (40, 30) must move the frame window by the same amount once pending events
  // are processed.
  f.form.SetBounds(f.form.Left() + 40, f.form.Top() + 30, f.form.Width(), f.form.Height());
  ProcessPendingEvents();
  EXPECT_EQ(glow->Left(), before.X + 40);
  EXPECT_EQ(glow->Top(), before.Y + 30);
  // After HideFocusFrame no grid holds the frame, so a later form move does not bring the window
  // back.
  g.HideFocusFrame();
  EXPECT_EQ(FocusFrameGrid, nullptr);
  f.form.SetBounds(f.form.Left() + 10, f.form.Top(), f.form.Width(), f.form.Height());
  ProcessPendingEvents();
  EXPECT_FALSE(glow->Visible());
}

}  // namespace
