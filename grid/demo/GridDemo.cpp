#include "grid/demo/GridDemo.h"

#include <algorithm>

#include "grid/edit/AdvGridEditors.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/BalloonTip.h"

TGridDemoForm::TGridDemoForm(TComponent* AOwner) : TForm(AOwner) {
  SetCaption(u"String grid");
  SetBounds(100, 100, 900, 420);
  FGrid = new DEreDuzeroVaro(this);
  FGrid->SetParent(this);
  FGrid->SetBounds(8, 8, 700, 370);
  FGrid->SetSizeWithForm(true);
  FGrid->SetColCount(8);
  FGrid->SetRowCount(11);
  FGrid->SetColWidths(0, 40);
  FGrid->SetColWidths(1, 100);  // room for "Frequency MHz"
  FGrid->SetColWidths(3, 90);  // room for "Momentary"
  FGrid->SetColWidths(4, 180);
  FGrid->SetColWidths(5, 40);
  FGrid->SetColWidths(6, 90);
  FGrid->SetColWidths(7, 100);  // five stars
  FGrid->ColumnHeaders()->SetCommaText(u"Ch,\"Frequency MHz\",\"Level dBm\",Mode,Note,On,Signal,Quality");
  // Ten channels of the 426 MHz band with a level and a mode each.
  static const char16_t* const Modes[] = {u"One-shot", u"Toggle", u"Switching", u"Momentary"};
  for (int i = 1; i <= 10; ++i) {
    FGrid->SetCells(0, i, IntToStr(i));
    FGrid->SetCells(1, i, FormatFloat(u"0.0000", 426.025 + 0.0125 * (i - 1)));
    FGrid->SetCells(2, i, IntToStr(-140 + 9 * i));
    FGrid->SetCells(3, i, Modes[(i - 1) % 4]);
    FGrid->AddCheckBox(5, i, i % 3 != 0, false);
    FGrid->AddProgress(6, i, clHighlight, clWindow);
    FGrid->SetCells(6, i, IntToStr(10 * i));
    FGrid->AddRating(7, i, 5, clHighlight, clBtnFace);
    FGrid->SetCells(7, i, IntToStr(i % 6));
  }
  // One note over three rows.
  FGrid->MergeCells(4, 1, 1, 3);
  FGrid->SetCells(4, 1, u"Channels 1 to 3: receiver test set");
  // A test log longer than its cell: a scroll bar in the cell shows the rest.
  FGrid->SetWordWraps(4, 6, true);
  FGrid->SetCells(4, 6, u"Channel 6 log: paired with transmitter 01, level -86 dBm, toggle mode checked, "
                        u"erase and register repeated three times, range test at 30 m passed, "
                        u"firmware version read back.");
  FGrid->AddScrollBar(4, 6, true);
  // A sort takes the note apart into its rows instead of refusing to move them, and the rows
  // that stay together are merged again.
  FGrid->SortSettings()->SetAutoColumnMerge(true);
  FGrid->OnClickSort = [this](TObject*, int) { MergeNoteRows(); };

  // Editing: a spin editor for the level, a pick list for the mode, text elsewhere; Enter
  // moves on, the clipboard keys copy and paste.
  FGrid->SetOptions(FGrid->Options() + goEditing);
  FGrid->Navigation()->SetAdvanceOnEnter(true);
  FGrid->Navigation()->SetAllowClipboardShortCuts(true);
  for (const char16_t* m : Modes) FGrid->Combobox()->Items()->Add(m);
  FGrid->OnGetEditorType = [this](TObject*, int ACol, int, TEditorType& AEditor) {
    const int data = DataColumn(ACol);
    if (data == 2) AEditor = edSpinEdit;
    else if (data == 3) AEditor = edComboList;
  };
  // A row changed by editing shows a bar at the right of its number.
  FGrid->ShowModified()->SetEnabled(true);
  FGrid->SpinEdit()->SetMinValue(-140);
  FGrid->SpinEdit()->SetMaxValue(0);
  // A level outside those limits, or an entry that is no number (an emptied editor, a lone
  // "-"), is refused with a balloon saying what the column takes, with the Editing menu's
  // level check on or off: the spin editor would store it as a level no one typed (0, -140).
  FGrid->SetInvalidEntryTitle(u"Level");
  FGrid->SetInvalidEntryText(u"Type the level in dBm as a whole number from -140 to 0.");
  FGrid->SetInvalidEntryIcon(ieWarning);
  FGrid->OnCellValidate = [this](TObject*, int ACol, int, String& Value, bool& Valid) {
    if (DataColumn(ACol) == 2) Valid = IsLevel(Value);
  };

  // The look switch and the bands.
  FLookBox = new TComboBox(this);
  FLookBox->SetParent(this);
  FLookBox->SetStyle(csDropDownList);
  FLookBox->SetBounds(716, 8, 170, 24);
  // The look switch and the bands box keep to the window's right edge as the grid grows.
  FLookBox->SetAnchors(TAnchors{akTop, akRight});
  for (int l = glStandard; l < glCustom; ++l) {
    String name;
    DEreDuzeroVaro::LookToText(static_cast<TGridLook>(l), name);
    FLookBox->Items()->Add(name);
  }
  FLookBox->SetItemIndex(FGrid->Look() < glCustom ? FGrid->Look() : 0);
  FLookBox->OnChange = [this](TObject*) {
    if (FLookBox->ItemIndex() >= 0) FGrid->SetLook(static_cast<TGridLook>(FLookBox->ItemIndex()));
  };
  FBandsBox = new TCheckBox(this);
  FBandsBox->SetParent(this);
  FBandsBox->SetCaption(u"Bands");
  FBandsBox->SetBounds(716, 40, 170, 24);
  FBandsBox->SetAnchors(TAnchors{akTop, akRight});
  FBandsBox->OnClick = [this](TObject*) {
    FGrid->Bands()->SetActive(FBandsBox->Checked());
    FGrid->Invalidate();
  };

  // The order of the columns is kept from the start, so that each column moved by its header
  // is known by the data it holds.
  FGrid->SetColumnOrder();

  FMenu = new TMainMenu(this);
  SetFormMenu(this, FMenu);
  AddGridDemoEditing(*this);
  AddGridDemoSizing(*this);
  AddGridDemoMouse(*this);
  AddGridDemoDrag(*this);
  AddGridDemoExchange(*this);
  AddGridDemoPrint(*this);
  AddGridDemoNodes(*this);
  AddGridDemoFind(*this);
  AddGridDemoRightToLeft(*this);
}

void TGridDemoForm::MergeNoteRows() {
  const int note = 4, last = FGrid->RowCount() - 1 - FGrid->FixedFooters();
  for (int r = 1; r <= last;) {
    const String text = FGrid->Cells(note, r);
    int n = 1;
    if (!text.empty() && !FGrid->IsMergedCell(note, r))
      while (r + n <= last && !FGrid->IsMergedCell(note, r + n) && FGrid->Cells(note, r + n) == text) ++n;
    if (n > 1) FGrid->MergeCells(note, r, 1, n);
    r += n;
  }
}

int TGridDemoForm::DataColumn(int RealCol) const {
  const TIntList* order = FGrid->ColumnOrder();
  const int at = RealCol >= 0 && RealCol < order->Count() ? order->Items(RealCol) : RealCol;
  if (FFileColumns.empty()) return at;
  return at >= 0 && at < static_cast<int>(FFileColumns.size()) ? FFileColumns[static_cast<size_t>(at)] : -1;
}

bool TGridDemoForm::IsLevel(const String& Text) const {
  int level = 0;
  return TryStrToInt(Trim(Text), level) && level >= FGrid->SpinEdit()->MinValue() && level <= FGrid->SpinEdit()->MaxValue();
}

void TGridDemoForm::SayLevelRefused(int ACol, int ARow) {
  if (!FGrid->HandleAllocated()) return;
  if (FLevelBalloon == nullptr) {
    FLevelBalloon = new TBalloonTip(this);
    FLevelBalloon->SetInitialDelay(0);
  }
  FLevelBalloon->SetTitle(FGrid->InvalidEntryTitle());
  FLevelBalloon->SetTipText(FGrid->InvalidEntryText());
  FLevelBalloon->SetTipIcon(btiWarning);
  const TRect r = FGrid->CellRect(ACol, ARow);
  FLevelBalloon->Popup(FGrid->ClientToScreen(TPoint(r.Left + std::min(10, r.Width() / 2), r.Bottom)));
}

TMenuItem* TGridDemoForm::DemoMenu(const String& Caption) {
  if (TMenuItem* m = FMenu->Items()->Find(Caption)) return m;
  auto* m = new TMenuItem(this);
  m->SetCaption(Caption);
  FMenu->Items()->Add(m);
  return m;
}

TMenuItem* TGridDemoForm::AddDemoItem(TMenuItem* Menu, const String& Caption, std::function<void()> OnClick) {
  auto* item = new TMenuItem(this);
  item->SetCaption(Caption);
  item->OnClick = [OnClick = std::move(OnClick)](TObject*) { OnClick(); };
  Menu->Add(item);
  return item;
}
