// What an edit window answers and sends beyond typing: character positions, change
// notifications, clipboard messages, styles, keypad key data; and the hint window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QInputMethodEvent>
#include <algorithm>
#include <vector>

#include "platform/ui/Clipbrd.h"
#include "platform/ui/Controls_p.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "testing/TestSupport.h"

namespace edit_messages_test {

// An edit that records the messages it gets and can refuse clipboard messages.
class TProbeEdit : public TEdit {
public:
  using TEdit::TEdit;
  // Clipboard messages and CN_COMMAND in the order they arrive, refused ones included.
  std::vector<UINT> Seen;
  // The LParam of each WM_CHAR passed on to the edit; characters taken while InputAsChars is set
  // are not recorded here.
  std::vector<LPARAM> KeyData;
  // When set, WM_PASTE, WM_COPY and WM_CUT return before TEdit::WndProc, so the edit never acts on
  // them; CN_COMMAND still passes, so change notices go on.
  bool RefuseClipboard = false;
  // ORed into the window style by CreateParams, so it takes effect only when the style is applied
  // again or the window is made anew.
  DWORD ExtraStyle = 0;
  std::vector<Char> Chars;  // characters the control got while InputAsChars
  // A reference to the protected flag, so tests can switch it on an existing control.
  bool& InputAsChars = FInputAsChars;
  using TCustomEdit::UpdateWindowStyle;

protected:
  void CreateParams(TCreateParams& Params) override {
    TEdit::CreateParams(Params);
    Params.Style |= ExtraStyle;
  }
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_PASTE || Message.Msg == WM_COPY || Message.Msg == WM_CUT || Message.Msg == CN_COMMAND) {
      Seen.push_back(Message.Msg);
      if (RefuseClipboard && Message.Msg != CN_COMMAND) return;
    }
    if (Message.Msg == WM_CHAR) {
      if (FInputAsChars) {
        Chars.push_back(static_cast<Char>(Message.WParam));
        // Returning here keeps the character out of the edit's text.
        return;  // taken by the control
      }
      KeyData.push_back(Message.LParam);
    }
    TEdit::WndProc(Message);
  }
};

// One probe edit, 200x24 at (10,10), on a shown form; pending events are processed so the window
// exists before a test uses it.
struct Shown {
  TForm form{nullptr};
  TProbeEdit* edit;
  Shown() {
    form.SetBounds(0, 0, 300, 200);
    edit = new TProbeEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 200, 24);
    form.Show();
    ProcessPendingEvents();
  }
};

TEST(EditMessages, CharFromPosFindsTheCharacterAlsoPastTheEnd) {
  Shown s;
  s.edit->SetText(u"abcdef");
  // EM_POSFROMCHAR packs the x position into the low word, read as a signed 16-bit value; charAt
  // asks at y 10, inside the 24-pixel-high edit, and reads the index from the low word.
  auto posOf = [&](int i) { return static_cast<int16_t>(LOWORD(uintptr_t(s.edit->Perform(EM_POSFROMCHAR, i, 0)))); };
  auto charAt = [&](int x) { return int(LOWORD(uintptr_t(s.edit->Perform(EM_CHARFROMPOS, 0, MAKELPARAM(WORD(x), 10))))); };
  // One pixel right of a character's left edge still lies within that character.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(charAt(posOf(i) + 1), i) << i;
  // x 190 is inside the 200-wide edit but right of "abcdef", so the answer is 6.
  EXPECT_EQ(charAt(190), 6);  // past the last character: the text's length
  EXPECT_EQ(charAt(0), 0);
}

TEST(EditMessages, EveryChangeIsNotifiedThroughCnCommand) {
  Shown s;
  int changes = 0;
  s.edit->OnChange = [&](TObject*) { ++changes; };
  s.edit->SetText(u"x");
  SimulateTyping(s.edit, u"yz");
  // SetText once and two typed characters give three OnChange calls, each with its own CN_COMMAND.
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(std::count(s.edit->Seen.begin(), s.edit->Seen.end(), CN_COMMAND), 3);
}

TEST(EditMessages, ClipboardKeysBecomeMessagesTheControlMayRefuse) {
  Shown s;
  s.edit->SetText(u"hello");
  s.edit->SetFocus();
  ProcessPendingEvents();
  s.edit->Select(0, 4);
  // Clears Seen so it holds only what the keystrokes below cause.
  s.edit->Seen.clear();
  // A known clipboard text shows whether Ctrl+C really wrote to it.
  Clipboard()->SetAsText(u"before");
  SimulateKeyStroke(s.edit, 'C', {ssCtrl});
  EXPECT_EQ(Clipboard()->AsText(), u"hell");
  SimulateKeyStroke(s.edit, 'X', {ssCtrl});
  EXPECT_EQ(s.edit->Text(), u"o");
  s.edit->SetSelStart(1);
  // The caret at 1 puts the pasted "hell" after "o", giving "ohell".
  SimulateKeyStroke(s.edit, 'V', {ssCtrl});
  EXPECT_EQ(s.edit->Text(), u"ohell");
  SimulateKeyStroke(s.edit, VK_INSERT, {ssShift});
  // Shift+Insert pastes "hell" again, at the caret left after the first paste.
  EXPECT_EQ(s.edit->Text(), u"ohellhell");
  // Copy changes no text, so only WM_COPY appears; cut and each paste are followed by a CN_COMMAND
  // for the change.
  EXPECT_EQ(s.edit->Seen, (std::vector<UINT>{WM_COPY, WM_CUT, CN_COMMAND, WM_PASTE, CN_COMMAND, WM_PASTE, CN_COMMAND}));
  s.edit->RefuseClipboard = true;
  SimulateKeyStroke(s.edit, 'V', {ssCtrl});
  EXPECT_EQ(s.edit->Text(), u"ohellhell");
}

TEST(EditMessages, ClipboardMethodsAreTheMessagesTheControlMayRefuse) {
  Shown s;
  s.edit->SetText(u"hello");
  s.edit->Select(0, 4);
  s.edit->Seen.clear();
  Clipboard()->SetAsText(u"before");
  s.edit->RefuseClipboard = true;
  s.edit->CopyToClipboard();
  s.edit->CutToClipboard();
  s.edit->PasteFromClipboard();
  // Refused, the three methods still arrive as messages, yet neither the clipboard nor the text
  // changes.
  EXPECT_EQ(s.edit->Seen, (std::vector<UINT>{WM_COPY, WM_CUT, WM_PASTE}));
  EXPECT_EQ(Clipboard()->AsText(), u"before");
  EXPECT_EQ(s.edit->Text(), u"hello");
  // Let through, the edit's own handling copies, cuts and pastes; a read-only edit only copies.
  s.edit->RefuseClipboard = false;
  s.edit->CopyToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), u"hell");
  s.edit->SetReadOnly(true);
  s.edit->Select(1, 2);
  s.edit->CutToClipboard();
  s.edit->PasteFromClipboard();
  // Read-only, cutting "el" changes neither the text nor the clipboard, and pasting does not
  // insert.
  EXPECT_EQ(s.edit->Text(), u"hello");
  EXPECT_EQ(Clipboard()->AsText(), u"hell");
  s.edit->SetReadOnly(false);
  s.edit->Select(1, 2);
  // "hello" with "el" selected cuts to "hlo", and pasting "el" at position 3 gives "hloel".
  s.edit->CutToClipboard();
  EXPECT_EQ(s.edit->Text(), u"hlo");
  EXPECT_EQ(Clipboard()->AsText(), u"el");
  s.edit->SetSelStart(3);
  s.edit->PasteFromClipboard();
  EXPECT_EQ(s.edit->Text(), u"hloel");
}

TEST(EditMessages, StylesAlignTheTextAndMayChangeInPlace) {
  Shown s;
  s.edit->SetText(u"ab");
  s.edit->ExtraStyle = ES_RIGHT;
  // Applies the new style to the existing window; the text must survive it.
  s.edit->UpdateWindowStyle();
  // Right-aligned: the first character stands near the right edge.
  EXPECT_GT(static_cast<int16_t>(LOWORD(uintptr_t(s.edit->Perform(EM_POSFROMCHAR, 0, 0)))), 150);
  EXPECT_EQ(s.edit->Text(), u"ab");
  s.edit->ExtraStyle = 0;
  s.edit->UpdateWindowStyle();
  EXPECT_LT(static_cast<int16_t>(LOWORD(uintptr_t(s.edit->Perform(EM_POSFROMCHAR, 0, 0)))), 20);
  // A window made again keeps the text typed into the old one.
  s.edit->SetFocus();
  SimulateTyping(s.edit, u"c");
  const String typed = s.edit->Text();
  // Recreating the window must keep the text, including the character just typed.
  s.edit->RecreateWnd();
  EXPECT_EQ(s.edit->Text(), typed);
}

TEST(EditMessages, KeypadKeysCarryBit22) {
  Shown s;
  s.edit->SetFocus();
  ProcessPendingEvents();
  // The keypad's decimal key and the main keyboard's period both produce one WM_CHAR; bit 22
  // (0x00400000) of the key data is set only for the keypad key.
  SimulateKeyStroke(s.edit, VK_DECIMAL);
  SimulateKeyStroke(s.edit, VK_OEM_PERIOD);
  ASSERT_EQ(s.edit->KeyData.size(), 2u);
  EXPECT_TRUE(s.edit->KeyData[0] & 0x00400000);
  EXPECT_FALSE(s.edit->KeyData[1] & 0x00400000);
}

TEST(EditMessages, AColourSetLaterShowsInEditsAndMemos) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  edit->SetBounds(10, 10, 100, 24);
  auto* memo = new TMemo(&form);
  memo->SetParent(&form);
  memo->SetBounds(10, 50, 100, 60);
  form.Show();
  ProcessPendingEvents();
  edit->SetColor(clNavy);
  memo->SetColor(clNavy);
  // The edit and memo are empty, so pixels inside them show the background colour that was set
  // after the windows were created.
  EXPECT_EQ(PixelColor(*RenderControl(edit), 50, 12), clNavy);
  EXPECT_EQ(PixelColor(*RenderControl(memo), 50, 30), clNavy);
}

TEST(EditMessages, ComposedTextCanArriveAsCharacters) {
  Shown s;
  s.edit->SetFocus();
  ProcessPendingEvents();
  // Clearing KeyData makes sure that any WM_CHAR counted below comes from the input method events.
  s.edit->KeyData.clear();
  QWidget* w = TControlHost::Widget(s.edit);
  QInputMethodEvent plain;
  plain.setCommitString(QStringLiteral("ab"));
  QCoreApplication::sendEvent(w, &plain);
  EXPECT_EQ(s.edit->Text(), u"ab");
  EXPECT_TRUE(s.edit->KeyData.empty());  // straight into the window
  // With InputAsChars set, each committed character arrives as its own WM_CHAR, which the probe
  // takes into Chars, so the text stays "ab".
  s.edit->InputAsChars = true;
  QInputMethodEvent composed;
  composed.setCommitString(QStringLiteral("\u30a2x"));
  QCoreApplication::sendEvent(w, &composed);
  EXPECT_EQ(s.edit->Chars, (std::vector<Char>{0x30A2, u'x'}));
}

TEST(EditMessages, ComposedCharactersTheKeyHandlingLetThroughGoIntoTheWindow) {
  struct TComposingEdit : TEdit {
    // FInputAsChars is set but this edit does not swallow WM_CHAR, so composed characters pass
    // OnKeyPress and the edit inserts what is left.
    explicit TComposingEdit(TComponent* AOwner) : TEdit(AOwner) { FInputAsChars = true; }
  };
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* e = new TComposingEdit(&form);
  e->SetParent(&form);
  e->SetBounds(10, 10, 200, 24);
  // The class library's key handling upper-cases one character and drops another; what it
  // lets through is inserted at the caret.
  e->OnKeyPress = [](TObject*, Char& Key) {
    if (Key == u'x') Key = 0;
    else if (Key == u'a') Key = u'A';
  };
  form.Show();
  e->SetText(u"[]");
  e->SetFocus();
  ProcessPendingEvents();
  e->SetSelStart(1);
  QInputMethodEvent composed;
  composed.setCommitString(QStringLiteral("ax\u30a2"));
  QCoreApplication::sendEvent(TControlHost::Widget(e), &composed);
  EXPECT_EQ(e->Text(), u"[A\u30a2]");
  EXPECT_EQ(e->SelStart(), 3);
  // A handler that sets the text lets its character go in after the new text.
  e->OnKeyPress = [e](TObject*, Char&) { e->SetText(u"set:"); };
  QInputMethodEvent more;
  more.setCommitString(QStringLiteral("q"));
  QCoreApplication::sendEvent(TControlHost::Widget(e), &more);
  // The handler replaces the text with "set:" and "q" is then inserted after it.
  EXPECT_EQ(e->Text(), u"set:q");
}

// The user right-clicks the edit and picks an entry of its own menu.
void ChooseFromEditMenu(TWinControl* Control, const QString& Name) {
  // A right-click at (20,5) opens the edit's own menu as the active popup; its entries are found
  // by object name.
  SimulateClick(Control, 20, 5, mbRight);
  ProcessPendingEvents();
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  for (QAction* a : menu->actions())
    if (a->objectName() == Name) a->trigger();
  // Closing the menu lets the next call find the menu opened by its own click.
  menu->close();
  ProcessPendingEvents();
}

TEST(EditMessages, TheEditsOwnMenuUsesTheClipboardMessages) {
  Shown s;
  s.edit->SetText(u"hello");
  s.edit->SetFocus();
  ProcessPendingEvents();
  s.edit->Select(0, 2);
  s.edit->Seen.clear();
  ChooseFromEditMenu(s.edit, QStringLiteral("edit-copy"));
  EXPECT_EQ(Clipboard()->AsText(), u"he");
  s.edit->RefuseClipboard = true;
  Clipboard()->SetAsText(u"XY");
  // The menu's paste is a WM_PASTE, so a refusal leaves the text unchanged.
  ChooseFromEditMenu(s.edit, QStringLiteral("edit-paste"));
  EXPECT_EQ(s.edit->Text(), u"hello");
  EXPECT_EQ(s.edit->Seen, (std::vector<UINT>{WM_COPY, WM_PASTE}));
  s.edit->RefuseClipboard = false;
  s.edit->Select(0, 2);
  ChooseFromEditMenu(s.edit, QStringLiteral("edit-paste"));
  // Let through, the paste replaces the selected "he" with "XY".
  EXPECT_EQ(s.edit->Text(), u"XYllo");
}

// ---- Hint window

class TCornerHint : public THintWindow {
public:
  using THintWindow::THintWindow;
  bool Activated = false;

protected:
  // A point within 10 pixels of both the right and the bottom edge hits the bottom-right sizing
  // corner; every other point is client area.
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_NCHITTEST) {
      TPoint p = ScreenToClient(TWMNCHitTest(Message).Pos());
      Message.Result = p.X > Width() - 10 && p.Y > Height() - 10 ? HTBOTTOMRIGHT : HTCLIENT;
      return;
    }
    THintWindow::Dispatch(Message);
  }
};

TEST(HintWindow, ShowsFramedOnTopAndSizesFromItsCorner) {
  TCornerHint hint(nullptr);
  hint.SetColor(clWhite);
  // The rectangle makes the hint 100x60.
  hint.ActivateHint(Rect(100, 100, 200, 160), u"");
  ProcessPendingEvents();
  EXPECT_TRUE(hint.Visible());
  EXPECT_TRUE(hint.WindowParams().Style & WS_BORDER);
  EXPECT_TRUE(hint.WindowParams().ExStyle & WS_EX_TOPMOST);
  // A client area starting at x 1 leaves a one-pixel frame.
  EXPECT_EQ(hint.ClientRect().Left, 1);
  std::unique_ptr<TBitmap> b = RenderControl(&hint);
  EXPECT_NE(PixelColor(*b, 0, 30), PixelColor(*b, 50, 30));  // the frame
  // A drag from the corner makes it larger; one from the middle does not.
  SimulateMouseDown(&hint, mbLeft, 95, 55);
  SimulateMouseMove(&hint, 115, 75, {ssLeft});
  SimulateMouseUp(&hint, mbLeft, 115, 75);
  EXPECT_EQ(hint.Width(), 120);
  EXPECT_EQ(hint.Height(), 80);
  SimulateMouseDown(&hint, mbLeft, 40, 30);
  SimulateMouseMove(&hint, 60, 50, {ssLeft});
  SimulateMouseUp(&hint, mbLeft, 60, 50);
  EXPECT_EQ(hint.Width(), 120);
  hint.SetVisible(false);
  EXPECT_FALSE(hint.Visible());
}

}  // namespace edit_messages_test
