/*
 * Implements actions, their links and a control's side of an action. Each link adds itself to its
 * action's client list through SetAction and leaves it when destroyed, and a dying action clears
 * the back pointer of every link still listed. A TCustomAction setter tells every TActionLink
 * client the new value before storing it, so during the call the action still reports its old
 * value. TControlActionLink uses that to update a control only while the control still shows the
 * action's old value. TControlAction makes its link on the first non-null action, copies the
 * action's values to the control and routes the control's click to OnClick or to the action.
 */
#include "platform/ui/ActnList.h"

#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Controls.h"

// ---------------------------------------------------------------------------
// Actions

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction() {
  Destroying();
  // Without this, a link destroyed later would call UnRegisterChanges on the freed action.
  for (TBasicActionLink* link : FClients) link->FAction = nullptr;
}

bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

void TBasicAction::RegisterChanges(TBasicActionLink* Value) {
  // A duplicate registration is ignored, so each link is told of a change only once.
  if (std::find(FClients.begin(), FClients.end(), Value) == FClients.end()) FClients.push_back(Value);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* Value) {
  // Removes every occurrence of Value; an unlisted link leaves the list unchanged.
  FClients.erase(std::remove(FClients.begin(), FClients.end(), Value), FClients.end());
}

TCustomAction::TCustomAction(TComponent* AOwner) : TBasicAction(AOwner) {}

// A disabled action returns false without running OnExecute.
bool TCustomAction::Execute() { return FEnabled && TBasicAction::Execute(); }

namespace {

// Changes one of the action's properties: each link is told the new value through Tell first
// (the links compare the client's value with the action's old one), then the action stores it.
template <class T, class M>
void Change(const std::vector<TBasicActionLink*>& Clients, T& Field, const T& Value, M Tell) {
  if (Value == Field) return;
  // Clients() returns a copy, so a link that unregisters while it is told cannot disturb the loop.
  // Links that are not TActionLinks are skipped.
  for (TBasicActionLink* client : Clients)
    if (auto* link = dynamic_cast<TActionLink*>(client)) (link->*Tell)(Value);
  // Stored last, so a link's Is*Linked test compares the control with the old value. Example: the
  // action and the control both show "Open", and SetCaption("Save") updates the control too; if
  // the control had shown "Close", it keeps "Close".
  Field = Value;
}

}  // namespace

// TControlActionLink does not override SetChecked or SetGroupIndex, so for control links those two
// changes reach only TActionLink's empty defaults.
void TCustomAction::SetCaption(const String& Value) { Change(Clients(), FCaption, Value, &TActionLink::SetCaption); }
void TCustomAction::SetChecked(bool Value) { Change(Clients(), FChecked, Value, &TActionLink::SetChecked); }
void TCustomAction::SetEnabled(bool Value) { Change(Clients(), FEnabled, Value, &TActionLink::SetEnabled); }
void TCustomAction::SetGroupIndex(int Value) { Change(Clients(), FGroupIndex, Value, &TActionLink::SetGroupIndex); }
void TCustomAction::SetHint(const String& Value) { Change(Clients(), FHint, Value, &TActionLink::SetHint); }
void TCustomAction::SetVisible(bool Value) { Change(Clients(), FVisible, Value, &TActionLink::SetVisible); }

// ---------------------------------------------------------------------------
// Links

TBasicActionLink::~TBasicActionLink() {
  if (FAction != nullptr) FAction->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction* Value) {
  // Setting the same action again neither unregisters nor registers the link.
  if (Value == FAction) return;
  if (FAction != nullptr) FAction->UnRegisterChanges(this);
  FAction = Value;
  if (FAction != nullptr) FAction->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* AComponent) {
  if (FAction == nullptr) return false;
  // The action sees the clicked component for the whole of OnExecute; the guard clears it
  // afterwards, even when OnExecute throws.
  FAction->SetActionComponent(AComponent);
  // OnExecute may free the action, which clears FAction.
  TScopeGuard reset([this] {
    if (FAction != nullptr) FAction->SetActionComponent(nullptr);
  });
  // TCustomAction's override gives false when the action is disabled.
  return FAction->Execute();
}

// This is null when no action is set or the action is only a TBasicAction, so every Is*Linked
// below is then false.
TCustomAction* TActionLink::CustomAction() const { return dynamic_cast<TCustomAction*>(Action()); }

bool TActionLink::IsCaptionLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsCheckedLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsEnabledLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsGroupIndexLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsHintLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsVisibleLinked() const { return CustomAction() != nullptr; }

bool TControlActionLink::IsCaptionLinked() const {
  // The control follows the action's caption only while both are equal; once the control's caption
  // is set apart, later action changes leave it alone.
  return TActionLink::IsCaptionLinked() && FClient->Caption() == CustomAction()->Caption();
}

bool TControlActionLink::IsEnabledLinked() const {
  return TActionLink::IsEnabledLinked() && FClient->Enabled() == CustomAction()->Enabled();
}

bool TControlActionLink::IsHintLinked() const {
  return TActionLink::IsHintLinked() && FClient->Hint() == CustomAction()->Hint();
}

bool TControlActionLink::IsVisibleLinked() const {
  return TActionLink::IsVisibleLinked() && FClient->Visible() == CustomAction()->Visible();
}

void TControlActionLink::SetCaption(const String& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}

void TControlActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}

void TControlActionLink::SetHint(const String& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}

void TControlActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}

// ---------------------------------------------------------------------------
// The control's side

TControlAction::TControlAction(TControl* Client, TMakeLink MakeLink, TActionChange ActionChange)
    : FClient(Client), FMakeLink(std::move(MakeLink)), FActionChange(std::move(ActionChange)) {}

TControlAction::~TControlAction() = default;

void TControlAction::SetAction(TBasicAction* Value) {
  if (Value == nullptr) {
    // Destroying the link makes it leave its action.
    FLink.reset();
    return;
  }
  // The link is made only once, and MakeLink is called on that first use; later actions reuse the
  // same link.
  if (!FLink) FLink = FMakeLink ? FMakeLink() : std::make_unique<TControlActionLink>(FClient);
  FLink->SetAction(Value);
  auto* action = dynamic_cast<TCustomAction*>(Value);
  if (action == nullptr) return;
  // Copying the values makes the control equal to the action, so the link's Is*Linked tests hold
  // from then on. Checked and GroupIndex are not copied here; FActionChange may take them.
  FClient->SetCaption(action->Caption());
  FClient->SetEnabled(action->Enabled());
  FClient->SetHint(action->Hint());
  FClient->SetVisible(action->Visible());
  if (FActionChange) FActionChange(action);
}

void TControlAction::Click() {
  // An assigned OnClick takes precedence, and the action runs only when the control has none.
  if (FClient->OnClick) FClient->OnClick(FClient);
  else if (FLink) FLink->Execute(FClient);
}
