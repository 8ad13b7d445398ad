// The grid check box clicked, typed at and shown over its parent.
#include <gtest/gtest.h>

#include "grid/AdvCheckBox.h"
#include "platform/ui/Forms.h"
#include "platform/win/Messages.h"
#include "testing/TestSupport.h"

namespace {

// Shows a red form holding one check box whose OnClick counts clicks, so each test can read how
// many clicks a simulated input fired.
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
    // Lets the form and box finish showing before any input is simulated on them.
    ProcessPendingEvents();
  }
};

}  // namespace

TEST(AdvCheckBox, ClicksAndSpaceToggleAReadOnlyBoxOnlyClicks) {
  TBoxForm f;
  EXPECT_EQ(f.box->Caption(), u"TAdvCheckBox");
  SimulateClick(f.box, 6, 10);
  EXPECT_TRUE(f.box->Checked());
  EXPECT_EQ(f.clicks, 1);
  SimulateKeyStroke(f.box, VK_SPACE);
  EXPECT_FALSE(f.box->Checked());
  EXPECT_EQ(f.clicks, 2);
  // Released outside: no toggle, no click.
  SimulateMouseDown(f.box, mbLeft, 6, 10);
  // The box is 120 pixels wide, so x = 150 releases the button outside it.
  SimulateMouseMove(f.box, 150, 10, {ssLeft});
  SimulateMouseUp(f.box, mbLeft, 150, 10);
  EXPECT_FALSE(f.box->Checked());
  EXPECT_EQ(f.clicks, 2);

  // A read-only box still fires OnClick (clicks reaches 3) but keeps its state.
  f.box->SetReadOnly(true);
  SimulateClick(f.box, 6, 10);
  EXPECT_FALSE(f.box->Checked());
  EXPECT_EQ(f.clicks, 3);
  f.box->SetReadOnly(false);

  f.box->SetCaption(u"&Match case");
  // The 'm' matches the caption's & accelerator; a Result of 1 means the box took the character
  // and toggled.
  TMessage accel{CM_DIALOGCHAR, WPARAM(u'm'), 0, 0};
  f.box->Dispatch(accel);
  EXPECT_EQ(accel.Result, 1);
  EXPECT_TRUE(f.box->Checked());
  // The grayed state does not count as checked.
  f.box->SetState(cbGrayed);
  EXPECT_FALSE(f.box->Checked());
}

TEST(AdvCheckBox, ATransparentBoxShowsItsParentBehindIt) {
  TBoxForm f;
  f.box->SetCaption(u"x");
  f.box->SetColor(clWhite);
  auto plain = RenderControl(f.box);
  EXPECT_NE(PixelColor(*plain, 110, 20), TColor(0x000000FF));
  // Without and with caching alike, the parent's red must show at a pixel right of the short
  // caption.
  for (bool caching : {false, true}) {
    f.box->SetTransparentChaching(caching);
    f.box->SetTransparent(true);
    auto shown = RenderControl(f.box);
    EXPECT_EQ(PixelColor(*shown, 110, 20), TColor(0x000000FF)) << caching;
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
  // With no OnClick of its own, the box's click is counted only through the action's OnExecute.
  f.box->OnClick = nullptr;
  f.box->SetAction(&action);
  EXPECT_EQ(f.box->Caption(), u"Whole words");
  EXPECT_EQ(f.box->Hint(), u"Match whole words only");
  SimulateClick(f.box, 6, 10);
  EXPECT_EQ(executed, 1);
  EXPECT_TRUE(f.box->Checked());

  action.SetVisible(false);
  EXPECT_FALSE(f.box->Visible());
  action.SetVisible(true);
  // A hint set on the box itself stays when the action's hint changes afterwards.
  f.box->SetHint(u"Own hint");
  action.SetHint(u"Other");
  EXPECT_EQ(f.box->Hint(), u"Own hint");
  action.SetEnabled(false);
  EXPECT_FALSE(f.box->Enabled());
}
