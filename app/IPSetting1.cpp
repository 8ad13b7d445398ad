/*
 * A dialog for the remote address, and the fixed port number, of a network model's adapter
 * connection. On creation both fields are filled from the settings file; a stored port that is not
 * a number from 0 to 65535 shows as 30704. OK copies both fields into RemoteAddress and
 * RemotePort, shows the caution window's connecting notice, waits briefly and closes with OK. The
 * save button copies them the same way, writes them to the settings file and also closes with OK;
 * Cancel closes with Cancel and copies nothing.
 */
#include "app/IPSetting1.h"

#include "app/AppSettings.h"
#include "app/Caution.h"
#include "app/FormBuilder.h"
#include "app/Main.h"
#include "platform/rtl/SysUtils.h"

TIPSettingForm1* IPSettingForm1 = nullptr;

namespace {

const String DefaultPort = u"30704";

// The port text of the settings file when it is a port number, else the default.
String PortText(const String& Text) {
  int32_t port = 0;
  // Example: " 8080 " trims to 8080 and comes back as "8080", while "abc", "-1" or "70000" all
  // give the default.
  if (!TryStrToInt(Trim(Text), port) || port < 0 || port > 65535) return DefaultPort;
  return IntToStr(port);
}

TSpeedButton* MakeButton(TComponent* Owner, TWinControl* Parent, const String& Name, const String& Caption,
                         int Left) {
  // Every button shares the same top, width and height; only the left edge differs.
  auto* b = Make<TSpeedButton>(Owner, Parent, Name, Left, 136, 105, 32);
  b->SetCaption(Caption);
  return b;
}

}  // namespace

TIPSettingForm1::TIPSettingForm1(TComponent* AOwner) : TForm(AOwner) {
  BeginLoading();
  SetName(u"IPSettingForm1");
  SetCaption(u" TCP/IP ｱﾄﾞﾚｽ設定 ");
  SetBorderStyle(bsDialog);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetClientWidth(359);
  SetClientHeight(180);
  OnCreate = [this](TObject* s) { FormCreate(s); };

  LabeledEdit4 = Make<TLabeledEdit>(this, this, u"LabeledEdit4", 150, 20, 190, 21);
  LabeledEdit4->SetLabelPosition(lpLeft);
  LabeledEdit4->SetLabelSpacing(50);
  LabeledEdit4->EditLabel()->Font()->SetName(u"Arial");
  LabeledEdit4->EditLabel()->Font()->SetHeight(-12);
  LabeledEdit4->EditLabel()->SetCaption(u"ﾘﾓｰﾄIPｱﾄﾞﾚｽ");
  LabeledEdit4->SetText(String());
  WithHint(LabeledEdit4, u"IPｱﾄﾞﾚｽを入力します。使用ｱﾄﾞﾚｽはﾈｯﾄﾜｰｸ管理者に相談してください｡");

  Label35 = Make<TLabel>(this, this, u"Label35", 150, 46, 190, 16);
  Label35->SetCaption(u" 例： 192.168.1.100 ");

  Label1 = Make<TLabel>(this, this, u"Label1", 14, 88, 130, 16);
  Label1->SetCaption(u"ﾎﾟｰﾄﾅﾝﾊﾞｰ （固定）");
  AbNumEdit1 = Make<TAbNumEdit>(this, this, u"AbNumEdit1", 150, 84, 90, 21);
  AbNumEdit1->SetEditBase(ebInt);
  AbNumEdit1->SetReadOnly(true);
  AbNumEdit1->SetTabStop(false);
  AbNumEdit1->SetColorDefault(clScrollBar);
  AbNumEdit1->SetMinValue(0);
  AbNumEdit1->SetMaxValue(65535);
  AbNumEdit1->SetOptions({eoLimitMax, eoLimitMin});
  AbNumEdit1->SetValue(30704);

  SpeedButton1 = MakeButton(this, this, u"SpeedButton1", u"OK", 10);
  SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
  SpeedButton2 = MakeButton(this, this, u"SpeedButton2", u"ｷｬﾝｾﾙ", 127);
  SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
  SpeedButton3 = MakeButton(this, this, u"SpeedButton3", u"設定値保存", 244);
  WithHint(SpeedButton3, u"設定値を保存します。次回立上げ時に採用されます。");
  SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
  EndLoading();
}

TIPSettingForm1::~TIPSettingForm1() { Destroying(); }

void TIPSettingForm1::FormCreate(TObject*) {
  TSettingsReader settings;
  LabeledEdit4->SetText(settings.Ini().ReadString(u"Information", u"RemoteAddress", String()));
  // A missing key reads as the default, and PortText only ever yields digits, so StrToInt here
  // cannot fail.
  AbNumEdit1->SetValue(StrToInt(PortText(settings.Ini().ReadString(u"Information", u"PortNumber", DefaultPort))));
}

void TIPSettingForm1::TakeValues() {
  RemoteAddress = LabeledEdit4->Text();
  // The port is taken as the field's text, not its numeric value, because the settings file and
  // the caller both use it as a string.
  RemotePort = AbNumEdit1->Text();
}

void TIPSettingForm1::SpeedButton1Click(TObject*) {
  TakeValues();
  // The caution window may not exist yet; the wait and the OK result still follow.
  if (Caution2Form != nullptr) {
    Caution2Form->Label1->SetCaption(u" Just moment ");
    Caution2Form->Label2->SetCaption(u" Try connect now ");
    Caution2Form->Show();
  }
  // WaitTime keeps processing messages, so the notice is painted before the caller starts
  // connecting.
  TMainForm::WaitTime(250);
  SetModalResult(mrOk);
}

void TIPSettingForm1::SpeedButton2Click(TObject*) { SetModalResult(mrCancel); }

void TIPSettingForm1::SpeedButton3Click(TObject*) {
  TakeValues();
  TSettingsStore store = OpenSettings(SettingsFilePath());
  store.Ini->WriteString(u"Information", u"RemoteAddress", RemoteAddress);
  store.Ini->WriteString(u"Information", u"PortNumber", RemotePort);
  SaveSettings(store);
  // Saving also closes with OK, so the caller connects with the values just stored.
  SetModalResult(mrOk);
}
