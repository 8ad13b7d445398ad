/*
 * Builds the options dialog in code and lets the user edit the main window's colours and the
 * clipboard image type. One table, Swatches, ties each swatch control to a colour setting, a group
 * and a built-in colour. The constructor builds the controls from that table, and the display,
 * click and reset handlers all walk the same table. Every change goes straight into the shared
 * colour settings and is pushed to the main window. The save button is the only path that writes
 * the colours and the clipboard type to the settings file.
 */
#include "app/OptionBox.h"

#include "app/AppSettings.h"
#include "app/FormBuilder.h"
#include "app/Main.h"

TOptionBoxForm* OptionBoxForm = nullptr;

namespace {

enum TSwatchGroup { sgMonitor, sgFrequency, sgTime };

// One swatch: its control, caption, the colour setting it shows and its built-in colour.
struct TSwatch {
  // Member pointer into the form. The constructor stores each new control through it, and the
  // click handler finds which swatch was pressed by comparing it with the sender.
  TAbLED* TOptionBoxForm::*Field;
  const char16_t* Name;
  const char16_t* Caption;
  // Member pointer into TColorSettings, so one loop can read or write any colour.
  int32_t TColorSettings::*Setting;
  TSwatchGroup Group;
  // Read only by ResetGroup, and only the frequency and time groups are ever reset here, so the
  // monitor entries' 0 is never applied.
  int32_t BuiltIn;
};

constexpr int32_t ButtonHighlight = static_cast<int32_t>(0xFF000014);

// Each group in the order its swatches are placed.
const TSwatch Swatches[] = {
    {&TOptionBoxForm::AbLED12, u"AbLED12", u"背景の色", &TColorSettings::Back, sgMonitor, 0},
    {&TOptionBoxForm::AbLED11, u"AbLED11", u"ﾌｫﾝﾄの色", &TColorSettings::Font, sgMonitor, 0},
    {&TOptionBoxForm::AbLED2, u"AbLED2", u"ｸﾞﾗﾃﾞｰｼｮﾝ開始", &TColorSettings::c1Start, sgFrequency, ButtonHighlight},
    {&TOptionBoxForm::AbLED1, u"AbLED1", u"ｸﾞﾗﾃﾞｰｼｮﾝ終了", &TColorSettings::c1End, sgFrequency, ButtonHighlight},
    {&TOptionBoxForm::AbLED3, u"AbLED3", u"ﾒｲﾝﾊﾞｰ　ﾉｰﾏﾙ", &TColorSettings::c1Main, sgFrequency, 0xF0CAA6},
    {&TOptionBoxForm::AbLED4, u"AbLED4", u"ﾒｲﾝﾊﾞｰ　ｵｰﾊﾞｰ", &TColorSettings::c1Over, sgFrequency, 0xFF0000},
    {&TOptionBoxForm::AbLED5, u"AbLED5", u"ﾋﾟｰｸﾊﾞｰ　ﾉｰﾏﾙ", &TColorSettings::c1Peak, sgFrequency, 0xC0C0C0},
    {&TOptionBoxForm::AbLED10, u"AbLED10", u"閾値線", &TColorSettings::c1ThreLine, sgFrequency, 0xFF0000},
    {&TOptionBoxForm::AbLED13, u"AbLED13", u"ﾒｲﾝﾊﾞｰ　ｱﾅﾗｲｽﾞ線", &TColorSettings::c1AnaLine1, sgFrequency, 0x0000FF},
    {&TOptionBoxForm::AbLED14, u"AbLED14", u"ﾋﾟｰｸﾊﾞｰ　ｱﾅﾗｲｽﾞ線", &TColorSettings::c1AnaLine2, sgFrequency, 0x808000},
    {&TOptionBoxForm::AbLED19, u"AbLED19", u"ｾﾝﾀｰ線", &TColorSettings::c1CenterLine, sgFrequency, 0x808080},
    {&TOptionBoxForm::AbLED7, u"AbLED7", u"ｸﾞﾗﾃﾞｰｼｮﾝ開始", &TColorSettings::c2Start, sgTime, ButtonHighlight},
    {&TOptionBoxForm::AbLED6, u"AbLED6", u"ｸﾞﾗﾃﾞｰｼｮﾝ終了", &TColorSettings::c2End, sgTime, ButtonHighlight},
    {&TOptionBoxForm::AbLED8, u"AbLED8", u"ﾒｲﾝﾊﾞｰ　ﾉｰﾏﾙ", &TColorSettings::c2Main, sgTime, 0xF0CAA6},
    {&TOptionBoxForm::AbLED9, u"AbLED9", u"ﾒｲﾝﾊﾞｰ　ｵｰﾊﾞｰ", &TColorSettings::c2Over, sgTime, 0xFF0000},
    {&TOptionBoxForm::AbLED15, u"AbLED15", u"閾値線", &TColorSettings::c2ThreLine, sgTime, 0xFF0000},
    {&TOptionBoxForm::AbLED16, u"AbLED16", u"ﾒｲﾝﾊﾞｰ　ｱﾅﾗｲｽﾞ線", &TColorSettings::c2AnaLine, sgTime, 0x0000FF},
    {&TOptionBoxForm::AbLED17, u"AbLED17", u"ｾﾝﾀｰ線", &TColorSettings::c2CenterLine, sgTime, 0x808080},
    {&TOptionBoxForm::AbLED18, u"AbLED18", u"ﾎﾟｲﾝﾄ", &TColorSettings::c2Point, sgTime, 0xFFFF00},
    {&TOptionBoxForm::AbLED20, u"AbLED20", u"境界線", &TColorSettings::c2AreaLine, sgTime, 0x000000},
};

// The colours the window edits: the main window's.
TColorSettings* Colors() {
  // Kept between calls, so edits made with no main window still show in this window, but
  // ApplyColors never pushes them anywhere.
  static TColorSettings alone;  // only while no main window exists
  return MainForm != nullptr ? &MainForm->Colors : &alone;
}

void ApplyColors() {
  // With no main window there is nothing to repaint, and the change stays only in the settings
  // object.
  if (MainForm != nullptr) MainForm->setColor();
}

// The lamp is never lit: both of its colours are the setting's.
void ShowColor(TAbLED* Swatch, TColor Color) {
  Swatch->LED()->SetColorOff(Color);
  Swatch->LED()->SetColorOn(Color);
}

TGroupBox* MakeGroup(TComponent* Owner, TWinControl* Parent, const String& Name, const String& Caption, int Top,
                     int Height) {
  // Every group is 436 wide at left 8, so the three 140-pixel swatch columns fit inside it.
  auto* g = Make<TGroupBox>(Owner, Parent, Name, 8, Top, 436, Height);
  g->SetCaption(Caption);
  return g;
}

TSpeedButton* MakeOptionButton(TComponent* Owner, TWinControl* Parent, const String& Name, const String& Caption, int Left,
                         int Top, int Width) {
  auto* b = Make<TSpeedButton>(Owner, Parent, Name, Left, Top, Width, 30);
  b->SetCaption(Caption);
  return b;
}

}  // namespace

TOptionBoxForm::TOptionBoxForm(TComponent* AOwner) : TForm(AOwner) {
  BeginLoading();
  SetName(u"OptionBoxForm");
  SetCaption(u"Option");
  SetBorderStyle(bsDialog);
  SetFormStyle(fsStayOnTop);
  SetPosition(poMainFormCenter);
  SetClientWidth(483);
  SetClientHeight(562);
  // Lets FormKeyDown see Escape even when a child control has the focus.
  SetKeyPreview(true);
  SetColor(cl3DLight);
  Font()->SetName(u"ＭＳ Ｐゴシック");
  Font()->SetHeight(-12);
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { FormKeyDown(s, k, sh); };

  PageControl1 = Make<TPageControl>(this, this, u"PageControl1", 8, 8, 467, 500);
  TabSheet1 = MakeComponent<TTabSheet>(this, u"TabSheet1");
  TabSheet1->SetPageControl(PageControl1);
  TabSheet1->SetCaption(u"ｺﾝﾄﾛｰﾙｳｨﾝﾄﾞｳ");
  TabSheet2 = MakeComponent<TTabSheet>(this, u"TabSheet2");
  TabSheet2->SetPageControl(PageControl1);
  TabSheet2->SetCaption(u"ｴｱｰﾓﾆﾀ");

  GroupBox1 = MakeGroup(this, TabSheet1, u"GroupBox1", u" ｽｸﾘｰﾝの色 ", 8, 72);
  GroupBox2 = MakeGroup(this, TabSheet2, u"GroupBox2", u" ｸﾞﾗﾌの色 <周波数領域測定> ", 8, 168);
  GroupBox3 = MakeGroup(this, TabSheet2, u"GroupBox3", u" ｸﾞﾗﾌの色 <時間領域測定> ", 184, 168);
  TGroupBox* parents[] = {GroupBox1, GroupBox2, GroupBox3};
  // Running count of swatches placed so far in each group, indexed by the group's enum value.
  int placed[3] = {0, 0, 0};
  // Three columns of swatches in each group.
  for (const TSwatch& s : Swatches) {
    // Position within its own group: the fifth frequency swatch has n = 4, so it sits at left 12 +
    // 1 * 140 = 152 and top 24 + 1 * 32 = 56.
    int n = placed[s.Group]++;
    // Stores the control in its named member, which ShowColors and SwatchClick reach later through
    // the table.
    TAbLED* led = this->*s.Field =
        Make<TAbLED>(this, parents[s.Group], s.Name, 12 + (n % 3) * 140, 24 + (n / 3) * 32, 136, 24);
    led->SetCaption(s.Caption);
    led->SetMode(mButton);
    led->SetCursor(crHandPoint);
    led->LED()->SetShape(sRectangle);
    led->LED()->SetWidth(30);
    led->LED()->SetHeight(15);
    // All swatches share one handler, which tells them apart by the sender.
    led->OnClick = [this](TObject* sender) { SwatchClick(sender); };
  }
  // Top 126 lies below the third row, which starts at 88 and ends at 112, inside the group's
  // 168-pixel height.
  SpeedButton3 = MakeOptionButton(this, GroupBox2, u"SpeedButton3", u"初期値", 336, 126, 88);
  SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
  SpeedButton4 = MakeOptionButton(this, GroupBox3, u"SpeedButton4", u"初期値", 336, 126, 88);
  SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };

  RadioGroup2 = Make<TRadioGroup>(this, TabSheet2, u"RadioGroup2", 8, 360, 436, 56);
  RadioGroup2->SetCaption(u" ｸﾘｯﾌﾟﾎﾞｰﾄﾞのｲﾒｰｼﾞﾀｲﾌﾟ ");
  RadioGroup2->SetColumns(3);
  // The items' order gives the indices 0, 1 and 2 that FormCreate reads and the save button
  // writes.
  for (const char16_t* item : {u"EMF", u"WMF", u"BMP"}) RadioGroup2->Items()->Add(item);

  SpeedButton1 = MakeOptionButton(this, this, u"SpeedButton1", u"設定の保存", 8, 520, 120);
  WithHint(SpeedButton1, u"設定値を保存する事ができます。");
  SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
  SpeedButton2 = MakeOptionButton(this, this, u"SpeedButton2", u"OK", 355, 520, 120);
  SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
  PageControl1->SetActivePage(TabSheet1);
  EndLoading();
}

TOptionBoxForm::~TOptionBoxForm() { Destroying(); }

void TOptionBoxForm::FormCreate(TObject*) {
  // Only the clipboard type comes from the file here; the colours come from the shared settings
  // object.
  const int type = TSettingsReader().Ini().ReadInteger(u"Graph setting", u"ClipBoardImageType", 0);
  ShowColor(AbLED11, Colors()->Font);
  ShowColor(AbLED12, Colors()->Back);
  // ShowColors skips the monitor group, which is why its two swatches are painted separately just
  // above.
  ShowColors();
  // A type the window does not offer is read as its default, EMF.
  RadioGroup2->SetItemIndex(type >= 0 && type <= 2 ? type : 0);
}

void TOptionBoxForm::ShowColors() {
  for (const TSwatch& s : Swatches)
    if (s.Group != sgMonitor) ShowColor(this->*s.Field, Colors()->*s.Setting);
}

void TOptionBoxForm::SwatchClick(TObject* Sender) {
  for (const TSwatch& s : Swatches) {
    // Skips every entry until the one whose control was clicked.
    if (this->*s.Field != Sender) continue;
    // The colour dialog belongs to the main window; without it, or when the dialog is cancelled,
    // nothing changes.
    if (MainForm != nullptr && MainForm->ColorDialog1->Execute()) {
      TColor chosen = MainForm->ColorDialog1->Color();
      Colors()->*s.Setting = chosen;
      ShowColor(this->*s.Field, chosen);
    }
    // Each control appears in the table once, so the search stops at the first match.
    break;
  }
  // Runs even when the dialog was cancelled, and then only repaints with the unchanged colours.
  ApplyColors();
}

void TOptionBoxForm::ResetGroup(int Group) {
  for (const TSwatch& s : Swatches)
    if (s.Group == Group) Colors()->*s.Setting = s.BuiltIn;
  // Repaints every non-monitor swatch, not only the ones just reset.
  ShowColors();
  ApplyColors();
}

void TOptionBoxForm::SpeedButton3Click(TObject*) { ResetGroup(sgFrequency); }
void TOptionBoxForm::SpeedButton4Click(TObject*) { ResetGroup(sgTime); }

void TOptionBoxForm::SpeedButton1Click(TObject*) {
  // Order matters: the file is opened, the colours and the clipboard type are written, and the
  // result is saved before the window closes.
  TSettingsStore store = OpenSettings(SettingsFilePath());
  WriteColorSettings(*store.Ini, *Colors());
  store.Ini->WriteInteger(u"Graph setting", u"ClipBoardImageType", RadioGroup2->ItemIndex());
  SaveSettings(store);
  Close();
}

void TOptionBoxForm::SpeedButton2Click(TObject*) { Close(); }

void TOptionBoxForm::FormKeyDown(TObject*, Word& Key, TShiftState) {
  // 27 is the Escape key code, so Escape closes the window without saving.
  if (Key == 27) Close();
}
