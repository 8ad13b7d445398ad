// The grid check box clicked, typed at and shown over its parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/edit/AdvCheckBox.h"
#include "platform/ui/Forms.h"
#include "platform/win/Messages.h"
#include "testing/TestSupport.h"

namespace {

// The form is red, so pixels that show through a transparent box can be checked as 0x000000FF;
// clicks counts OnClick.
struct TBoxForm {
  TForm form{nullptr};
  TAdvCheckBox* box = new TAdvCheckBox(&form);
  int clicks = 0;
  TBoxForm() {
    form.SetBounds(60, 60, 220, 80);
    form.SetColor(clRed);
    box->SetParent(&form);
    box->SetBounds(10, 10, 120, 24);
    box->OnClick = [this](TObject*) { ++clicks; };
    form.Show();
    ProcessPendingEvents();
  }
};

}  // namespace

TEST(AdvCheckBox, ClicksAndSpaceToggleAReadOnlyBoxOnlyClicks) {
  TBoxForm f;
  // A new box takes its class name as its caption.
  EXPECT_EQ(f.box->Caption(), u"TAdvCheckBox");
  SimulateClick(f.box, 6, 10);
  EXPECT_TRUE(f.box->Checked());
  EXPECT_EQ(f.clicks, 1);
  SimulateKeyStroke(f.box, VK_SPACE);
  EXPECT_FALSE(f.box->Checked());
  EXPECT_EQ(f.clicks, 2);
  // Released outside: no toggle, no click.
  SimulateMouseDown(f.box, mbLeft, 6, 10);
  // The release at x 150 falls outside the 120-wide box, so the press neither toggles the box nor
  // clicks it.
  SimulateMouseMove(f.box, 150, 10, {ssLeft});
  SimulateMouseUp(f.box, mbLeft, 150, 10);
  EXPECT_FALSE(f.box->Checked());
  EXPECT_EQ(f.clicks, 2);

  f.box->SetReadOnly(true);
  SimulateClick(f.box, 6, 10);
  EXPECT_FALSE(f.box->Checked());
  // A read-only box keeps its state, but OnClick still fires, so the count goes to 3.
  EXPECT_EQ(f.clicks, 3);
  f.box->SetReadOnly(false);

  f.box->SetCaption(u"&Match case");
  // The caption marks 'm' as its accelerator. A CM_DIALOGCHAR message with that letter is handled,
  // with Result 1, and it toggles the box.
  TMessage accel{CM_DIALOGCHAR, WPARAM(u'm'), 0, 0};
  f.box->Dispatch(accel);
  EXPECT_EQ(accel.Result, 1);
  EXPECT_TRUE(f.box->Checked());
  // The grayed state counts as not Checked.
  f.box->SetState(cbGrayed);
  EXPECT_FALSE(f.box->Checked());
}

TEST(AdvCheckBox, ATransparentBoxShowsItsParentBehindIt) {
  TBoxForm f;
  f.box->SetCaption(u"x");
  f.box->SetColor(clWhite);
  auto plain = RenderControl(f.box);
  // Point (110,20) is inside the box, to the right of the short caption. An opaque white box must
  // not show red there.
  EXPECT_NE(PixelColor(*plain, 110, 20), TColor(0x000000FF));
  for (bool caching : {false, true}) {
    f.box->SetTransparentChaching(caching);
    f.box->SetTransparent(true);
    auto shown = RenderControl(f.box);
    EXPECT_EQ(PixelColor(*shown, 110, 20), TColor(0x000000FF)) << caching;
    // Transparency is turned off after each pass, so the next caching mode starts from an opaque
    // box.
    f.box->SetTransparent(false);
  }
}

TEST(AdvCheckBox, FollowsItsActionAndAClickExecutesIt) {
  TBoxForm f;
  TAction action(nullptr);
  action.SetCaption(u"Whole words");
  action.SetHint(u"Match whole words only");
  int executed = 0;
  action.OnExecute = [&](TObject*) { ++executed; };
  // OnClick is cleared, so only the action's OnExecute counts the click.
  f.box->OnClick = nullptr;
  f.box->SetAction(&action);
  // Assigning the action copies its caption and hint to the box.
  EXPECT_EQ(f.box->Caption(), u"Whole words");
  EXPECT_EQ(f.box->Hint(), u"Match whole words only");
  SimulateClick(f.box, 6, 10);
  EXPECT_EQ(executed, 1);
  EXPECT_TRUE(f.box->Checked());

  action.SetVisible(false);
  EXPECT_FALSE(f.box->Visible());
  action.SetVisible(true);
  f.box->SetHint(u"Own hint");
  action.SetHint(u"Other");
  // Once the box has its own hint, a later change to the action's hint no longer replaces it.
  EXPECT_EQ(f.box->Hint(), u"Own hint");
  action.SetEnabled(false);
  EXPECT_FALSE(f.box->Enabled());
}

namespace {

// Two boxes side by side; the second takes what is dropped on it, and every drag event is
// written down with the names of its control, source or target and the point.
struct TDragForm : TBoxForm {
  // The second box sits at x 150, which is why the form is widened to 300.
  TAdvCheckBox* other = new TAdvCheckBox(&form);
  std::vector<std::string> log;
  TDragForm() {
    form.SetBounds(60, 60, 300, 80);
    box->SetName(u"Source");
    other->SetName(u"Target");
    other->SetParent(&form);
    other->SetBounds(150, 10, 120, 24);
    other->OnDragOver = [this](TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept) {
      // The State value indexes this table directly, so the order enter, leave, move must match
      // TDragState.
      static const char* states[] = {"enter", "leave", "move"};
      log.push_back(Name(Sender) + " over " + states[State] + " from " + Name(Source) + " " + Point(X, Y));
      // Only the first box is accepted, so other sources get the no-drop cursor.
      Accept = Source == box;
    };
    other->OnDragDrop = [this](TObject* Sender, TObject* Source, int X, int Y) {
      log.push_back(Name(Sender) + " drop from " + Name(Source) + " " + Point(X, Y));
    };
    box->OnEndDrag = [this](TObject* Sender, TObject* Target, int X, int Y) {
      log.push_back(Name(Sender) + " end on " + Name(Target) + " " + Point(X, Y));
    };
  }
  static std::string Name(TObject* O) {
    auto* c = dynamic_cast<TComponent*>(O);
    // Returns "nil" when O is null or is not a TComponent, as for a drag that ended on no target.
    return c == nullptr ? "nil" : std::string(c->Name().begin(), c->Name().end());
  }
  static std::string Point(int X, int Y) { return std::to_string(X) + "," + std::to_string(Y); }
};

}  // namespace

TEST(AdvCheckBox, AnAutomaticDragReachesTheTargetUnderTheMouse) {
  TDragForm f;
  f.box->SetDragMode(dmAutomatic);
  f.box->SetDragCursor(crHandPoint);
  SimulateMouseDown(f.box, mbLeft, 6, 10);
  EXPECT_TRUE(f.box->Dragging());
  // The source box has no OnDragOver, so the cursor over it is crNoDrop.
  EXPECT_EQ(Screen->Cursor(), crNoDrop);  // over the source, which takes nothing
  // Points in the log are in the target's client coordinates.
  SimulateMouseMove(f.other, 20, 10, {ssLeft});
  EXPECT_EQ(Screen->Cursor(), crHandPoint);
  SimulateMouseMove(f.other, 25, 12, {ssLeft});
  SimulateMouseUp(f.other, mbLeft, 25, 12);
  ProcessPendingEvents();
  EXPECT_EQ(f.log, (std::vector<std::string>{
                       "Target over enter from Source 20,10",
                       "Target over move from Source 25,12",
                       "Target over leave from Source 25,12",
                       "Target drop from Source 25,12",
                       "Source end on Target 25,12",
                   }));
  EXPECT_FALSE(f.box->Dragging());
  EXPECT_EQ(Screen->Cursor(), crDefault);
  // The press started a drag, not a click.
  EXPECT_FALSE(f.box->Checked());
  // Because dmAutomatic turned the press into a drag, the box is neither toggled nor clicked.
  EXPECT_EQ(f.clicks, 0);

  // Released over a box that refuses it, and over the form: no drop, no target.
  f.log.clear();
  f.other->OnDragOver = [&](TObject*, TObject*, int, int, TDragState, bool& Accept) { Accept = false; };
  SimulateMouseDown(f.box, mbLeft, 6, 10);
  SimulateMouseMove(f.other, 20, 10, {ssLeft});
  EXPECT_EQ(Screen->Cursor(), crNoDrop);
  SimulateMouseMove(&f.form, 140, 60, {ssLeft});
  SimulateMouseUp(&f.form, mbLeft, 140, 60);
  ProcessPendingEvents();
  const TPoint screen = f.form.ClientToScreen(TPoint(140, 60));
  // With no target, the end point is reported in screen coordinates. ClientToScreen gives the
  // expected value from the form point (140,60).
  EXPECT_EQ(f.log, std::vector<std::string>{"Source end on nil " + TDragForm::Point(screen.X, screen.Y)});
}

TEST(AdvCheckBox, EscapeCancelsADragAndAManualBoxDragsOnlyWhenTold) {
  TDragForm f;
  f.box->SetDragMode(dmAutomatic);
  SimulateMouseDown(f.box, mbLeft, 6, 10);
  SimulateMouseMove(f.other, 20, 10, {ssLeft});
  SimulateKeyStroke(f.box, VK_ESCAPE);
  ProcessPendingEvents();
  ASSERT_EQ(f.log.size(), 3u);
  EXPECT_EQ(f.log[1], "Target over leave from Source 20,10");
  // Only the prefix is compared, because the point that follows depends on where the form lies on
  // screen.
  EXPECT_EQ(f.log[2].substr(0, 18), "Source end on nil ");
  EXPECT_FALSE(f.box->Dragging());
  EXPECT_EQ(Screen->Cursor(), crDefault);
  // The mouse works as before once the drag is over.
  SimulateMouseUp(f.other, mbLeft, 20, 10);
  SimulateClick(f.other, 6, 10);
  EXPECT_TRUE(f.other->Checked());

  // dmManual: a press and a move onto the other box are a press and a move.
  f.log.clear();
  f.box->SetDragMode(dmManual);
  SimulateMouseDown(f.box, mbLeft, 6, 10);
  SimulateMouseMove(f.other, 20, 10, {ssLeft});
  SimulateMouseUp(f.other, mbLeft, 20, 10);
  SimulateClick(f.box, 6, 10);
  // In dmManual mode, a press and a move onto the other box start no drag, so nothing is logged.
  EXPECT_TRUE(f.log.empty());
  EXPECT_TRUE(f.box->Checked());
  // BeginDrag from the press drags once the mouse has moved past the threshold.
  f.box->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { f.box->BeginDrag(false, 5); };
  SimulateMouseDown(f.box, mbLeft, 6, 10);
  SimulateMouseMove(f.box, 8, 11, {ssLeft});
  EXPECT_TRUE(f.log.empty());
  SimulateMouseMove(f.other, 20, 10, {ssLeft});
  SimulateMouseUp(f.other, mbLeft, 20, 10);
  ProcessPendingEvents();
  ASSERT_FALSE(f.log.empty());
  EXPECT_EQ(f.log.back(), "Source end on Target 20,10");
}
