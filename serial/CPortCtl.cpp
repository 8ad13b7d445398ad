// The port-setting combo box and its selector.

#include "serial/CPortCtl.h"

#include "platform/rtl/ScopeGuard.h"

// Stores the property before filling, so Change, ApplySettings and UpdateSettings then switch on
// the new one. Each case rebuilds FItems from scratch, and cpNone only empties it. With no items
// list bound, every case does nothing beyond storing the property.
void TComSelect::SetComProperty(TComProperty V) {
  FComProperty = V;
  switch (V) {
    case cpNone: if (FItems) FItems->Clear(); break;
    case cpPort: SelectPort(); break;
    case cpBaudRate: SelectBaudRate(); break;
    case cpDataBits: SelectDataBits(); break;
    case cpStopBits: SelectStopBits(); break;
    case cpParity: SelectParity(); break;
    case cpFlowControl: SelectFlowControl(); break;
  }
}

namespace {
// Adds the text of every enum value from 0 through Last in enum order, so item i holds the text of
// value i. Values after Last are never listed. BeginUpdate/EndUpdate make the refill one batched
// change.
template <typename E, typename F>
void Fill(TStrings* Items, E Last, F ToStr) {
  if (!Items) return;
  Items->BeginUpdate();
  Items->Clear();
  for (int i = 0; i <= int(Last); ++i) Items->Add(ToStr(static_cast<E>(i)));
  Items->EndUpdate();
}
}  // namespace

// Port names come from the system listing, not an enum. Clear runs first, so when EnumComPorts
// finds nothing readable (it then leaves the list alone) the box ends up empty.
void TComSelect::SelectPort() {
  if (!FItems) return;
  FItems->Clear();
  EnumComPorts(FItems);
}
void TComSelect::SelectBaudRate() { Fill(FItems, br256000, BaudRateToStr); }
void TComSelect::SelectDataBits() { Fill(FItems, dbEight, DataBitsToStr); }
void TComSelect::SelectStopBits() { Fill(FItems, sbTwoStopBits, StopBitsToStr); }
void TComSelect::SelectParity() { Fill(FItems, prSpace, ParityToStr); }
void TComSelect::SelectFlowControl() { Fill(FItems, fcCustom, FlowControlToStr); }

// Only the field for the current property is set. Text that matches no value gets the converter's
// fallback (for example br9600 for baud rate) rather than being refused. Port text is kept as
// given, so a typed path is accepted.
void TComSelect::Change(const String& Text) {
  switch (FComProperty) {
    case cpNone: break;
    case cpPort: FPort = Text; break;
    case cpBaudRate: FBaudRate = StrToBaudRate(Text); break;
    case cpDataBits: FDataBits = StrToDataBits(Text); break;
    case cpStopBits: FStopBits = StrToStopBits(Text); break;
    case cpParity: FParity = StrToParity(Text); break;
    case cpFlowControl: FFlowControl = StrToFlowControl(Text); break;
  }
  if (FAutoApply) ApplySettings();
}

// Writes only the current property's field, so a box bound to parity never touches the baud rate.
// Does nothing with no port or with cpNone.
void TComSelect::ApplySettings() {
  if (!FComPort) return;
  switch (FComProperty) {
    case cpNone: break;
    case cpPort: FComPort->SetPort(FPort); break;
    case cpBaudRate: FComPort->SetBaudRate(FBaudRate); break;
    case cpDataBits: FComPort->SetDataBits(FDataBits); break;
    case cpStopBits: FComPort->SetStopBits(FStopBits); break;
    case cpParity: FComPort->Parity()->SetBits(FParity); break;
    case cpFlowControl: FComPort->FlowControl()->SetFlowControl(FFlowControl); break;
  }
}

// Turns the port's value into the same text the fill step produced and looks it up; e.g. a port at
// br9600 gives "9600" and that item's index. When the text is absent, ItemIndex becomes -1 and the
// stored fields stay as they were.
void TComSelect::UpdateSettings(int& ItemIndex) {
  if (!FComPort || FComProperty == cpNone || !FItems) return;
  String text;
  switch (FComProperty) {
    case cpNone: return;
    case cpPort: text = FComPort->Port(); break;
    case cpBaudRate: text = BaudRateToStr(FComPort->BaudRate()); break;
    case cpDataBits: text = DataBitsToStr(FComPort->DataBits()); break;
    case cpStopBits: text = StopBitsToStr(FComPort->StopBits()); break;
    case cpParity: text = ParityToStr(FComPort->Parity()->Bits()); break;
    case cpFlowControl: text = FlowControlToStr(FComPort->FlowControl()->FlowControl()); break;
  }
  ItemIndex = FItems->IndexOf(text);
  if (ItemIndex < 0) return;
  TValueScope autoApply(FAutoApply, false);  // taking the port's own value writes nothing back
  // Passing the matched item through Change makes the stored field match what the box shows, so a
  // later ApplySettings writes that same value.
  Change(FItems->Strings(ItemIndex));
}

// ---- The combo box ---------------------------------------------------------------------------

TComComboBox::TComComboBox(TComponent* AOwner) : TCustomComboBox(AOwner), FComSelect(std::make_unique<TComSelect>()) {
  // The selector fills the box's own item list, so the selector's fill methods change what the box
  // shows directly.
  FComSelect->SetItems(Items());
  // With the list style, GetText and SetTextBuf go by the item index instead of free text.
  SetStyle(csDropDownList);
}

TComComboBox::~TComComboBox() {
  if (ComPort()) ComPort()->RemoveFreeNotification(this);
}

// Re-binding the same port is ignored. The old port's free notification is removed before the
// switch, and the new port's is registered so that Notification can drop the pointer when that
// port is freed.
void TComComboBox::SetComPort(TCustomComPort* V) {
  if (V == ComPort()) return;
  if (ComPort()) ComPort()->RemoveFreeNotification(this);
  FComSelect->SetComPort(V);
  if (V) {
    V->FreeNotification(this);
    UpdateSettings();
  }
}

// After the refill, the selection follows the bound port's value, or falls to the first item with
// no port bound. An empty list (cpNone, or no ports found) keeps the index as it was.
void TComComboBox::SetComProperty(TComProperty V) {
  FComSelect->SetComProperty(V);
  if (Items()->Count() > 0) {
    if (ComPort()) UpdateSettings();
    else SetItemIndex(0);
  }
}

void TComComboBox::ApplySettings() { FComSelect->ApplySettings(); }

// The current index is passed in so that an early return in the selector leaves it unchanged. A
// port value that is missing from the list sets it to -1 and clears the selection.
void TComComboBox::UpdateSettings() {
  int index = ItemIndex();
  FComSelect->UpdateSettings(index);
  SetItemIndex(index);
}

// The port being destroyed is dropped without calling RemoveFreeNotification on it, and the
// selection resets to the first item.
void TComComboBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomComboBox::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent && AComponent == ComPort()) {
    FComSelect->SetComPort(nullptr);
    if (Items()->Count() > 0) SetItemIndex(0);
  }
}

// The selector takes the text first, so with AutoApply the port already holds the new value when
// the base class's change handling runs.
void TComComboBox::Change() {
  FComSelect->Change(GetText());
  TCustomComboBox::Change();
}

String TComComboBox::GetText() const {
  // An editable box's value is the text as typed (a port path the list lacks).
  if (Style() == csDropDown) return TCustomComboBox::GetText();
  int i = ItemIndex();
  // No selection, or an index past the end, gives empty text.
  return i >= 0 && i < Items()->Count() ? Items()->Strings(i) : String();
}

void TComComboBox::SetTextBuf(const String& V) {
  if (Style() == csDropDown) return TCustomComboBox::SetTextBuf(V);
  // In the list style, text that matches no item is ignored and the current selection stays.
  int i = Items()->IndexOf(V);
  if (i >= 0) SetItemIndex(i);
}
