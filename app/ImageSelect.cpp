/*
 * A modal choice among four picture formats, with the first one checked when the window is built.
 * On show, the checked button takes the focus. In the key handler, the arrow keys move the choice
 * and stop at either end, while Enter and Escape close the window. Every way of closing passes
 * through FormClose, which always returns OK.
 */
#include "app/ImageSelect.h"

#include "app/FormBuilder.h"
#include "platform/win/WinUser.h"

TImageSelectForm1* ImageSelectForm1 = nullptr;

TImageSelectForm1::TImageSelectForm1(TComponent* AOwner) : TForm(AOwner) {
  BeginLoading();
  SetName(u"ImageSelectForm1");
  SetCaption(u"  Image type");
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu});
  SetFormStyle(fsStayOnTop);
  SetPosition(poOwnerFormCenter);
  SetClientWidth(402);
  SetClientHeight(184);
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnShow = [this](TObject* s) { FormShow(s); };
  SetKeyPreview(true);
  OnKeyDown = [this](TObject* s, Word& Key, TShiftState Shift) { FormKeyDown(s, Key, Shift); };

  RadioGroup1 = Make<TRadioGroup>(this, this, u"RadioGroup1", 16, 16, 370, 96);
  RadioGroup1->SetCaption(u" ｲﾒｰｼﾞﾀｲﾌﾟ ");
  RadioGroup1->SetColumns(4);
  for (const char16_t* item : {u"EMF", u"WMF", u"BMP", u"JPG"}) RadioGroup1->Items()->Add(item);
  RadioGroup1->SetItemIndex(0);

  SpeedButton1 = Make<TSpeedButton>(this, this, u"SpeedButton1", 146, 132, 110, 32);
  SpeedButton1->SetCaption(u"Ok");
  SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
  EndLoading();
}

TImageSelectForm1::~TImageSelectForm1() { Destroying(); }

void TImageSelectForm1::SpeedButton1Click(TObject*) { Close(); }

// The checked type has the focus, so that the keyboard alone chooses.
void TImageSelectForm1::FormShow(TObject*) {
  const int index = RadioGroup1->ItemIndex();
  // The index is -1 when nothing is checked; then the focus is left alone.
  if (index >= 0) SetActiveControl(RadioGroup1->Buttons(index));
}

// Arrows move the choice, Enter and Escape close the window (the choice stands, as with the
// close box).
void TImageSelectForm1::FormKeyDown(TObject*, Word& Key, TShiftState) {
  const int count = RadioGroup1->Items()->Count(), index = RadioGroup1->ItemIndex();
  if (count == 0) return;
  int next = -1;
  switch (Key) {
    case VK_LEFT:
    // The choice does not wrap: at index 0 Left stays at 0, and at index 3 of 4 Right stays at 3.
    case VK_UP: next = index > 0 ? index - 1 : 0; break;
    case VK_RIGHT:
    case VK_DOWN: next = index < count - 1 ? index + 1 : count - 1; break;
    case VK_RETURN:
    case VK_ESCAPE:
      // Clearing Key stops the focused radio button from also handling the key and moving the
      // choice again.
      Key = 0;
      Close();
      return;
    default: return;
  }
  Key = 0;
  RadioGroup1->SetItemIndex(next);
  TRadioButton* b = RadioGroup1->Buttons(next);
  // The button may be unable to take the focus, for example while the window is hidden; the choice
  // changes anyway.
  if (b->CanFocus()) b->SetFocus();
}

// However the window is closed, the choice stands.
void TImageSelectForm1::FormClose(TObject*, TCloseAction&) { SetModalResult(mrOk); }
