/*
 * Builds two notice windows in code. TCaution1Form is a borderless, stay-on-top notice: showing it
 * disables the main window, and its OK button shows and re-enables the main window and its
 * ComboBox5 before closing; its bottom label names MainForm's Destination at creation.
 * TCaution2Form is a small centred window with a two-line message. Both place their text through
 * CentredLabel, build between BeginLoading and EndLoading, and call Destroying in their
 * destructors.
 */
#include "app/Caution.h"

#include "app/FormBuilder.h"
#include "app/Main.h"

TCaution1Form* Caution1Form = nullptr;
TCaution2Form* Caution2Form = nullptr;

namespace {

// Labels are inset by this much on both sides so that the frame stays visible.
const int FrameInset = 4;  // the notice panel's border and bevels

TLabel* CentredLabel(TForm* Form, TWinControl* Parent, const String& Name, const String& Caption, int Top,
                     int Height) {
  auto* label = MakeComponent<TLabel>(Form, Name);
  label->SetParent(Parent);
  label->SetAutoSize(false);
  label->SetAlignment(taCenter);
  // Inside the parent's frame, which shows through around the text.
  label->SetTransparent(true);
  // For a parent 400 pixels wide the label starts at 4 and is 392 wide; it is 5 pixels taller than
  // its font.
  label->SetBounds(FrameInset, Top, Parent->ClientWidth() - 2 * FrameInset, Height + 5);
  // A negative font height sets the character height in pixels, so Height 15 gives text 15 pixels
  // tall.
  label->Font()->SetHeight(-Height);
  label->SetCaption(Caption);
  return label;
}

}  // namespace

TCaution1Form::TCaution1Form(TComponent* AOwner) : TForm(AOwner) {
  BeginLoading();
  SetName(u"Caution1Form");
  SetCaption(u" Place of destination ");
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  SetPosition(poMainFormCenter);
  SetScaled(false);
  SetClientWidth(451);
  SetClientHeight(255);
  Font()->SetName(FormFont);
  Font()->SetHeight(-15);
  // The handlers are bound before EndLoading so they are in place when creation finishes.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };

  Panel1 = MakeComponent<TPanel>(this, u"Panel1");
  Panel1->SetParent(this);
  Panel1->SetAlign(alClient);
  Panel1->SetBevelInner(bvLowered);
  Panel1->SetBorderStyle(bsSingle);
  Panel1->SetParentBackground(false);
  Panel1->SetColor(15066597);
  Panel1->SetCaption(String());

  Label2 = Make<TLabel>(this, Panel1, u"Label2", 16, 12, 200, 20);
  Label2->SetTransparent(true);
  Label2->Font()->SetColor(clRed);
  Label2->Font()->SetHeight(-16);
  Label2->SetCaption(u"注意　！！");
  Label5 = CentredLabel(this, Panel1, u"Label5", u"※本ツールを使用するために、RCV910Xのシリアル通信モードを", 44, 15);
  Label4 = CentredLabel(this, Panel1, u"Label4", u"機能1に設定してください。", 66, 15);
  Label6 = CentredLabel(this, Panel1, u"Label6", u"開始する時は必ずｹｰﾌﾞﾙを接続し、機器の電源を入れて下さい。", 98, 15);
  Label3 = CentredLabel(this, Panel1, u"Label3", u"また、最初にﾓﾃﾞﾙを選んでからCOMﾎﾟｰﾄを開いて下さい｡", 126, 15);
  Label7 = CentredLabel(this, Panel1, u"Label7", u"終了する時は、必ずCOMﾎﾟｰﾄを閉じてから電源を切って下さい。", 154, 15);

  // The 120-pixel button is centred in the panel's client area.
  BitBtn1 = Make<TBitBtn>(this, Panel1, u"BitBtn1", (Panel1->ClientWidth() - 120) / 2, 186, 120, 25);
  BitBtn1->SetCaption(u"O K");
  BitBtn1->OnClick = [this](TObject* s) { BitBtn1Click(s); };

  Label1 = Make<TLabel>(this, Panel1, u"Label1", 8, 222, 430, 20);
  Label1->SetTransparent(true);
  Label1->Font()->SetStyle({fsUnderline});
  Label1->SetCaption(u"   Place of destination : temp  ");
  EndLoading();
}

TCaution1Form::~TCaution1Form() { Destroying(); }

void TCaution1Form::FormCreate(TObject*) {
  MessageBeep(MB_ICONEXCLAMATION);
  // With no main window the label shows only its prefix.
  Label1->SetCaption(u" Place of destination : " + (MainForm != nullptr ? MainForm->Destination : String()));
}

void TCaution1Form::FormShow(TObject*) {
  // The main window stays disabled until OK is pressed.
  if (MainForm != nullptr) MainForm->SetEnabled(false);
}

void TCaution1Form::BitBtn1Click(TObject*) {
  if (MainForm != nullptr) {
    MainForm->Show();
    MainForm->SetEnabled(true);
    // ComboBox5 is enabled explicitly, on top of the main window itself.
    MainForm->ComboBox5->SetEnabled(true);
  }
  Close();
}

TCaution2Form::TCaution2Form(TComponent* AOwner) : TForm(AOwner) {
  BeginLoading();
  SetName(u"Caution2Form");
  SetCaption(String());
  SetPosition(poScreenCenter);
  SetClientWidth(397);
  SetClientHeight(133);
  Font()->SetName(FormFont);
  Font()->SetHeight(-12);
  // The form itself is the parent here, as this window has no panel.
  Label1 = CentredLabel(this, this, u"Label1", u"ﾈｯﾄﾜｰｸｴﾗｰが発生しました", 36, 15);
  Label2 = CentredLabel(this, this, u"Label2", u"ｱﾌﾟﾘｹｰｼｮﾝを終了します｡", 76, 15);
  EndLoading();
}

TCaution2Form::~TCaution2Form() { Destroying(); }
