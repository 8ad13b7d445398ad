#pragma once
// Actions: a command with its caption, checked, enabled and visible state, group and hint,
// kept in one place for the controls linked to it. A change of the action reaches each
// control through its link, which applies it while the control still shows the action's old
// value; a click on a linked control without its own OnClick executes the action.

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Component.h"

class TControl;
class TBasicActionLink;

class TBasicAction : public TComponent {
public:
  explicit TBasicAction(TComponent* AOwner);
  // The links left keep no action.
  ~TBasicAction() override;
  String ClassName() const override { return u"TBasicAction"; }

  // Runs OnExecute; false when none is assigned.
  virtual bool Execute();
  // The control whose click executes the action, while OnExecute runs for it.
  TComponent* ActionComponent() const { return FActionComponent; }
  void SetActionComponent(TComponent* Value) { FActionComponent = Value; }

  void RegisterChanges(TBasicActionLink* Value);
  void UnRegisterChanges(TBasicActionLink* Value);

  TNotifyEvent OnExecute;

protected:
  // The links at the time of the call, so that a link may leave while they are told.
  std::vector<TBasicActionLink*> Clients() const { return FClients; }

private:
  std::vector<TBasicActionLink*> FClients;
  TComponent* FActionComponent = nullptr;
};

class TCustomAction : public TBasicAction {
public:
  explicit TCustomAction(TComponent* AOwner);
  String ClassName() const override { return u"TCustomAction"; }

  // Only an enabled action executes.
  bool Execute() override;

  // Each setter tells the links the new value before storing it.
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

private:
  String FCaption;
  bool FChecked = false;
  bool FEnabled = true;
  int FGroupIndex = 0;
  String FHint;
  bool FVisible = true;
};

class TAction : public TCustomAction {
public:
  explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) {}
  String ClassName() const override { return u"TAction"; }
};

// The tie between an action and one client; it leaves the action when it is destroyed.
class TBasicActionLink : public TObject {
public:
  TBasicActionLink() = default;
  ~TBasicActionLink() override;
  TBasicActionLink(const TBasicActionLink&) = delete;
  TBasicActionLink& operator=(const TBasicActionLink&) = delete;
  String ClassName() const override { return u"TBasicActionLink"; }

  TBasicAction* Action() const { return FAction; }
  void SetAction(TBasicAction* Value);
  // Executes the action on behalf of AComponent; false without an action or when it did not run.
  virtual bool Execute(TComponent* AComponent = nullptr);

private:
  friend class TBasicAction;
  TBasicAction* FAction = nullptr;
};

// Which of the action's properties a client follows, and how a new value reaches it. Every
// property is linked to an action that has it; clients narrow this and apply the values.
class TActionLink : public TBasicActionLink {
public:
  String ClassName() const override { return u"TActionLink"; }
  virtual bool IsCaptionLinked() const;
  virtual bool IsCheckedLinked() const;
  virtual bool IsEnabledLinked() const;
  virtual bool IsGroupIndexLinked() const;
  virtual bool IsHintLinked() const;
  virtual bool IsVisibleLinked() const;
  virtual void SetCaption(const String& Value) { (void)Value; }
  virtual void SetChecked(bool Value) { (void)Value; }
  virtual void SetEnabled(bool Value) { (void)Value; }
  virtual void SetGroupIndex(int Value) { (void)Value; }
  virtual void SetHint(const String& Value) { (void)Value; }
  virtual void SetVisible(bool Value) { (void)Value; }

protected:
  TCustomAction* CustomAction() const;
};

// A control's link: caption, enabled state, hint and visibility follow the action while the
// control's value equals the action's.
class TControlActionLink : public TActionLink {
public:
  explicit TControlActionLink(TControl* AClient) : FClient(AClient) {}
  String ClassName() const override { return u"TControlActionLink"; }
  bool IsCaptionLinked() const override;
  bool IsEnabledLinked() const override;
  bool IsHintLinked() const override;
  bool IsVisibleLinked() const override;
  void SetCaption(const String& Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const String& Value) override;
  void SetVisible(bool Value) override;

protected:
  TControl* FClient;
};

// A control's side of its action: the link, made of the control's own link class when an
// action is first set. The control keeps one and calls Click from its own Click.
class TControlAction {
public:
  using TMakeLink = std::function<std::unique_ptr<TControlActionLink>()>;
  // What a control takes from an action when it is set, beyond caption, enabled, hint and
  // visibility.
  using TActionChange = std::function<void(TCustomAction* Action)>;
  explicit TControlAction(TControl* Client, TMakeLink MakeLink = {}, TActionChange ActionChange = {});
  ~TControlAction();
  TControlAction(const TControlAction&) = delete;
  TControlAction& operator=(const TControlAction&) = delete;

  TBasicAction* Action() const { return FLink ? FLink->Action() : nullptr; }
  // Links the control to Value (nullptr: to none) and gives it the action's values.
  void SetAction(TBasicAction* Value);
  TControlActionLink* ActionLink() const { return FLink.get(); }
  // The control's own OnClick when it has one, else the linked action.
  void Click();

private:
  TControl* FClient;
  TMakeLink FMakeLink;
  TActionChange FActionChange;
  std::unique_ptr<TControlActionLink> FLink;
};
