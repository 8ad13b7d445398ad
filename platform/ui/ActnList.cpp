#include "platform/ui/ActnList.h"

#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Controls.h"

// ---------------------------------------------------------------------------
// Actions

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction() {
  Destroying();
  for (TBasicActionLink* link : FClients) link->FAction = nullptr;
}

bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

void TBasicAction::RegisterChanges(TBasicActionLink* Value) {
  if (std::find(FClients.begin(), FClients.end(), Value) == FClients.end()) FClients.push_back(Value);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* Value) {
  FClients.erase(std::remove(FClients.begin(), FClients.end(), Value), FClients.end());
}

TCustomAction::TCustomAction(TComponent* AOwner) : TBasicAction(AOwner) {}

bool TCustomAction::Execute() { return FEnabled && TBasicAction::Execute(); }

namespace {

// Tells each link of Action a new value through Apply; the links compare the client's value
// with the action's old one, so the action stores the new value only afterwards.
template <class F>
void TellLinks(const std::vector<TBasicActionLink*>& Clients, F Apply) {
  for (TBasicActionLink* client : Clients)
    if (auto* link = dynamic_cast<TActionLink*>(client)) Apply(link);
}

}  // namespace

void TCustomAction::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  TellLinks(Clients(), [&](TActionLink* l) { l->SetCaption(Value); });
  FCaption = Value;
}

void TCustomAction::SetChecked(bool Value) {
  if (Value == FChecked) return;
  TellLinks(Clients(), [&](TActionLink* l) { l->SetChecked(Value); });
  FChecked = Value;
}

void TCustomAction::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  TellLinks(Clients(), [&](TActionLink* l) { l->SetEnabled(Value); });
  FEnabled = Value;
}

void TCustomAction::SetGroupIndex(int Value) {
  if (Value == FGroupIndex) return;
  TellLinks(Clients(), [&](TActionLink* l) { l->SetGroupIndex(Value); });
  FGroupIndex = Value;
}

void TCustomAction::SetHint(const String& Value) {
  if (Value == FHint) return;
  TellLinks(Clients(), [&](TActionLink* l) { l->SetHint(Value); });
  FHint = Value;
}

void TCustomAction::SetVisible(bool Value) {
  if (Value == FVisible) return;
  TellLinks(Clients(), [&](TActionLink* l) { l->SetVisible(Value); });
  FVisible = Value;
}

// ---------------------------------------------------------------------------
// Links

TBasicActionLink::~TBasicActionLink() {
  if (FAction != nullptr) FAction->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (Value == FAction) return;
  if (FAction != nullptr) FAction->UnRegisterChanges(this);
  FAction = Value;
  if (FAction != nullptr) FAction->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* AComponent) {
  if (FAction == nullptr) return false;
  FAction->SetActionComponent(AComponent);
  // OnExecute may free the action, which clears FAction.
  TScopeGuard reset([this] {
    if (FAction != nullptr) FAction->SetActionComponent(nullptr);
  });
  return FAction->Execute();
}

TCustomAction* TActionLink::CustomAction() const { return dynamic_cast<TCustomAction*>(Action()); }

bool TActionLink::IsCaptionLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsCheckedLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsEnabledLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsGroupIndexLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsHintLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsVisibleLinked() const { return CustomAction() != nullptr; }

bool TControlActionLink::IsCaptionLinked() const {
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
    FLink.reset();
    return;
  }
  if (!FLink) FLink = FMakeLink ? FMakeLink() : std::make_unique<TControlActionLink>(FClient);
  FLink->SetAction(Value);
  auto* action = dynamic_cast<TCustomAction*>(Value);
  if (action == nullptr) return;
  FClient->SetCaption(action->Caption());
  FClient->SetEnabled(action->Enabled());
  FClient->SetHint(action->Hint());
  FClient->SetVisible(action->Visible());
  if (FActionChange) FActionChange(action);
}

void TControlAction::Click() {
  if (FClient->OnClick) FClient->OnClick(FClient);
  else if (FLink) FLink->Execute(FClient);
}
