// Menu items, main and pop-up menus, shortcut texts and the shortcut dispatch of forms.
#include "platform/ui/Menus.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>
#include <map>

#include "platform/ui/Controls_p.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Forms_p.h"
#include "platform/ui/ImgList_p.h"
#include "platform/ui/Menus_p.h"
#include "platform/win/QtBridge_p.h"

// ---------------------------------------------------------------------------
// Shortcuts

namespace {

struct KeyName {
  Word key;
  const char16_t* name;
};

const KeyName kKeyNames[] = {
    {VK_BACK, u"BkSp"},     {VK_TAB, u"Tab"},       {VK_ESCAPE, u"Esc"},    {VK_RETURN, u"Enter"},
    {VK_SPACE, u"Space"},   {VK_PRIOR, u"PgUp"},    {VK_NEXT, u"PgDn"},     {VK_END, u"End"},
    {VK_HOME, u"Home"},     {VK_LEFT, u"Left"},     {VK_UP, u"Up"},         {VK_RIGHT, u"Right"},
    {VK_DOWN, u"Down"},     {VK_INSERT, u"Ins"},    {VK_DELETE, u"Del"},    {VK_MULTIPLY, u"Num *"},
    {VK_ADD, u"Num +"},     {VK_SUBTRACT, u"Num -"}, {VK_DECIMAL, u"Num Del"}, {VK_DIVIDE, u"Num /"},
    {VK_OEM_1, u";"},       {VK_OEM_PLUS, u"="},    {VK_OEM_COMMA, u","},   {VK_OEM_MINUS, u"-"},
    {VK_OEM_PERIOD, u"."},  {VK_OEM_2, u"/"},       {VK_OEM_3, u"`"},       {VK_OEM_4, u"["},
    {VK_OEM_5, u"\\"},      {VK_OEM_6, u"]"},       {VK_OEM_7, u"'"},
};

// Builds the display name of a virtual key. Digits and letters stand for themselves, F1 to F24 are
// numbered (VK_F1 + 4 gives "F5"), and the keypad digits become "Num 0" to "Num 9". Anything else
// is looked up in kKeyNames. A key with no name gives an empty string, which callers treat as "not
// representable".
String KeyText(Word key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return String(1, Char(key));
  if (key >= VK_F1 && key <= VK_F1 + 23) return u"F" + FromQString(QString::number(key - VK_F1 + 1));
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return u"Num " + String(1, Char(u'0' + key - VK_NUMPAD0));
  for (const KeyName& k : kKeyNames)
    if (k.key == key) return k.name;
  return String();
}

bool StartsWithNoCase(const QString& s, const QString& prefix) { return s.startsWith(prefix, Qt::CaseInsensitive); }

}  // namespace

// A key code with any bit set in its high byte cannot be packed and yields scNone. Otherwise the
// low byte is the key and each held modifier ORs in its flag.
TShortCut ShortCut(Word Key, TShiftState Shift) {
  if ((Key & 0xFF00) != 0) return scNone;
  TShortCut sc = Key;
  if (Shift.Contains(ssShift)) sc |= scShift;
  if (Shift.Contains(ssCtrl)) sc |= scCtrl;
  if (Shift.Contains(ssAlt)) sc |= scAlt;
  return sc;
}

// Inverse of ShortCut: the low byte is the key and each modifier flag set becomes a shift state.
// Other shift states, such as mouse buttons, never come back.
void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift) {
  Key = ShortCut & 0xFF;
  Shift = TShiftState();
  if (ShortCut & scShift) Shift.Include(ssShift);
  if (ShortCut & scCtrl) Shift.Include(ssCtrl);
  if (ShortCut & scAlt) Shift.Include(ssAlt);
}

// Modifiers are always written in the order Shift, Ctrl, Alt before the key name. A key KeyText
// cannot name gives an empty text even when modifiers are set.
String ShortCutToText(TShortCut ShortCut) {
  String name = KeyText(ShortCut & 0xFF);
  if (name.empty()) return String();
  String text;
  if (ShortCut & scShift) text += u"Shift+";
  if (ShortCut & scCtrl) text += u"Ctrl+";
  if (ShortCut & scAlt) text += u"Alt+";
  return text + name;
}

// Modifier prefixes are stripped repeatedly and in any order, case-insensitively. "ctrl+shift+a"
// collects Ctrl and Shift, leaves "a", and then matches the key whose KeyText is "A". The
// remainder is compared against the names of every key code from 1 to 255, so only names KeyText
// produces can be parsed.
TShortCut TextToShortCut(const String& Text) {
  QString s = ToQString(Text).trimmed();
  TShortCut mods = 0;
  for (;;) {
    if (StartsWithNoCase(s, "Shift+")) mods |= scShift, s = s.mid(6);
    else if (StartsWithNoCase(s, "Ctrl+")) mods |= scCtrl, s = s.mid(5);
    else if (StartsWithNoCase(s, "Alt+")) mods |= scAlt, s = s.mid(4);
    else break;
  }
  // Text that held only modifiers, or nothing, maps to no shortcut.
  if (s.isEmpty()) return scNone;
  for (int key = 1; key < 256; ++key) {
    String name = KeyText(Word(key));
    if (!name.empty() && QString::compare(ToQString(name), s, Qt::CaseInsensitive) == 0) return TShortCut(key) | mods;
  }
  return scNone;
}

// Removes accelerator markers: "&&" becomes a literal "&", a single "&" is dropped and the
// character after it is kept, and a trailing "&" vanishes. For example, "Save && E&xit" becomes
// "Save & Exit".
String StripHotkey(const String& Text) {
  String out;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == u'&') {
      if (i + 1 < Text.size() && Text[i + 1] == u'&') out += u'&';
      ++i;
      if (i < Text.size() && Text[i] != u'&') out += Text[i];
      continue;
    }
    out += Text[i];
  }
  return out;
}

// Only the first single "&" that has a character after it decides. Escaped "&&" pairs are skipped,
// and the comparison upper-cases both characters, so "&file" matches 'F'.
bool IsAccel(Char Key, const String& Text) {
  for (size_t i = 0; i + 1 < Text.size(); ++i) {
    if (Text[i] != u'&') continue;
    if (Text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return AnsiUpperCase(String(1, Text[i + 1])) == AnsiUpperCase(String(1, Key));
  }
  return false;
}

// ---------------------------------------------------------------------------
// TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

// Detaching from the parent first keeps the parent's list free of a dangling pointer. Each child's
// parent link is cleared before it is deleted, so its own destructor does not call Remove on this
// half-destroyed item.
TMenuItem::~TMenuItem() {
  Destroying();
  if (FParent) FParent->Remove(this);
  while (!FItems.empty()) {
    TMenuItem* child = FItems.back();
    FItems.pop_back();
    child->FParent = nullptr;
    delete child;
  }
  MenuChanged();
}

// Walks up to the root item; only a root carries FMenu, so a detached subtree reports no menu.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* i = this;
  while (i->FParent) i = i->FParent;
  return i->FMenu;
}

// Every change funnels here. A menu that is being destroyed is skipped, so tearing down its tree
// does not trigger rebuilds.
void TMenuItem::MenuChanged() {
  if (TMenu* m = GetParentMenu(); m && !m->IsDestroying()) m->MenuChanged();
}

void TMenuItem::SetCaption(const String& v) {
  if (v == FCaption) return;
  FCaption = v;
  MenuChanged();
}

void TMenuItem::SetShortCut(TShortCut v) {
  FShortCut = v;
  MenuChanged();
}

// Clears FChecked directly, without each sibling calling MenuChanged; the caller's single
// MenuChanged covers the whole group. Only radio items in the same group index at the same level
// are affected.
void TMenuItem::TurnSiblingsOff() {
  if (!FParent) return;
  for (TMenuItem* s : FParent->FItems)
    if (s != this && s->FRadioItem && s->FGroupIndex == FGroupIndex) s->FChecked = false;
}

void TMenuItem::SetChecked(bool v) {
  if (v == FChecked) return;
  FChecked = v;
  // Checking a radio item unchecks its group; unchecking one leaves the others as they are.
  if (v && FRadioItem) TurnSiblingsOff();
  MenuChanged();
}

void TMenuItem::SetRadioItem(bool v) {
  FRadioItem = v;
  if (v && FChecked) TurnSiblingsOff();
  MenuChanged();
}

void TMenuItem::SetGroupIndex(uint8_t v) {
  FGroupIndex = v;
  if (FRadioItem && FChecked) TurnSiblingsOff();
  MenuChanged();
}

void TMenuItem::SetEnabled(bool v) {
  if (v == FEnabled) return;
  FEnabled = v;
  MenuChanged();
}

void TMenuItem::SetVisible(bool v) {
  if (v == FVisible) return;
  FVisible = v;
  MenuChanged();
}

// The loop also clears this item's own flag, which the next line sets again.
void TMenuItem::SetDefault(bool v) {
  // One default item per parent.
  if (v && FParent)
    for (TMenuItem* s : FParent->FItems) s->FDefault = false;
  FDefault = v;
  MenuChanged();
}

void TMenuItem::SetImageIndex(int v) {
  FImageIndex = v;
  MenuChanged();
}

TMenuItem* TMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EMenuError(u"Menu index out of range");
  return FItems[size_t(Index)];
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

int TMenuItem::MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }

// The target index is clamped into the parent's range. The item is removed and then reinserted, so
// an index counts positions among the other items.
void TMenuItem::SetMenuIndex(int v) {
  if (!FParent) return;
  TMenuItem* p = FParent;
  v = std::clamp(v, 0, p->Count() - 1);
  p->FItems.erase(p->FItems.begin() + MenuIndex());
  p->FItems.insert(p->FItems.begin() + v, this);
  MenuChanged();
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Add(std::initializer_list<TMenuItem*> AItems) {
  for (TMenuItem* i : AItems) Add(i);
}

// An item that already has a parent is rejected before the range check. The loop walks from this
// item up through its ancestors, so inserting an item into itself or into one of its descendants
// throws.
void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (Item == nullptr) return;
  if (Item->FParent) throw EMenuError(u"Menu inserted twice");
  if (Index < 0 || Index > Count()) throw EMenuError(u"Menu index out of range");
  for (const TMenuItem* p = this; p; p = p->FParent)
    if (p == Item) throw EMenuError(u"A menu item cannot contain itself");
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  // An item arriving checked as a radio item takes over its group among its new siblings.
  if (Item->FRadioItem && Item->FChecked) Item->TurnSiblingsOff();
  MenuChanged();
}

// Only unlinks the item; the caller keeps it and must free or re-add it.
void TMenuItem::Delete(int Index) {
  TMenuItem* item = Items(Index);
  FItems.erase(FItems.begin() + Index);
  item->FParent = nullptr;
  MenuChanged();
}

void TMenuItem::Remove(TMenuItem* Item) {
  int i = IndexOf(Item);
  if (i >= 0) Delete(i);
}

// Each delete runs the child's destructor, which removes it from FItems through Remove, so the
// loop shrinks the list until it is empty.
void TMenuItem::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

// Searches direct children only, comparing captions with hotkey markers stripped and case ignored.
TMenuItem* TMenuItem::Find(const String& ACaption) const {
  QString wanted = ToQString(StripHotkey(ACaption));
  for (TMenuItem* i : FItems)
    if (QString::compare(ToQString(StripHotkey(i->FCaption)), wanted, Qt::CaseInsensitive) == 0) return i;
  return nullptr;
}

// AutoCheck toggles before OnClick, so the handler already sees the new checked state.
void TMenuItem::Click() {
  if (!FEnabled) return;
  if (FAutoCheck) SetChecked(!FChecked);
  if (OnClick) OnClick(this);
}

// ---------------------------------------------------------------------------
// Shortcut dispatch: an application-wide key filter asks the form of the focused window.

namespace {

class ShortcutFilter : public QObject {
public:
  // Returning true consumes the key press. Keys that are only modifiers pass through so that the
  // next key can form a combination.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    switch (ke->key()) {
      case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta: case Qt::Key_AltGr:
        return false;
      default: break;
    }
    TWinControl* control = TControlHost::ControlOf(static_cast<QWidget*>(watched));
    TCustomForm* form = control ? GetParentForm(control) : nullptr;
    if (!form) return false;
    Word key = VirtualKeyOf(ke->key(), ke->modifiers());
    if (key == 0) return false;
    TShiftState shift = ShiftStateOf(ke->modifiers(), Qt::NoButton);
    bool handled = false;
    // The form's pop-up menu is asked before its main menu, so a shared shortcut goes to the
    // pop-up item.
    GuardedCall([&] {
      if (TPopupMenu* pm = form->PopupMenu()) handled = pm->IsShortCut(key, shift);
      if (!handled)
        if (TMainMenu* mm = FormMenu(form)) handled = mm->IsShortCut(key, shift);
    });
    return handled;
  }
};

// The static QPointer becomes null if the filter is destroyed with its parent application, so a
// later call installs a fresh one. Without an application object nothing is installed until a menu
// is created after one exists.
void EnsureShortcutFilter() {
  static QPointer<ShortcutFilter> filter;
  if (filter || !qApp) return;
  filter = new ShortcutFilter;
  filter->setParent(qApp);
  qApp->installEventFilter(filter);
}

}  // namespace

// ---------------------------------------------------------------------------
// TMenu

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(this)) {
  // Marks the root item so that GetParentMenu can find this menu from any item below it.
  FItems->FMenu = this;
  EnsureShortcutFilter();
}

TMenu::~TMenu() { Destroying(); }

void TMenu::SetImages(TCustomImageList* v) {
  FImages = v;
  if (v) v->FreeNotification(this);
  MenuChanged();
}

// Clears references to an image list or root item that is being freed, so later calls see null
// instead of a freed object.
void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FItems) FItems = nullptr;
}

namespace {
// Depth-first search in which each item is tested before its children, returning the first match
// in menu order. Hidden items are found too.
TMenuItem* FindByShortCut(TMenuItem* parent, TShortCut sc) {
  for (int i = 0; i < parent->Count(); ++i) {
    TMenuItem* item = parent->Items(i);
    if (item->ShortCut() == sc) return item;
    if (TMenuItem* found = FindByShortCut(item, sc)) return found;
  }
  return nullptr;
}
}  // namespace

TMenuItem* TMenu::FindItem(TShortCut ShortCut) const {
  if (!FItems || ShortCut == scNone) return nullptr;
  return FindByShortCut(FItems, ShortCut);
}

// The found item and each of its ancestors up to the root must be enabled; otherwise the key is
// not consumed and Click never runs.
bool TMenu::IsShortCut(Word Key, TShiftState Shift) {
  TMenuItem* item = FindItem(::ShortCut(Key, Shift));
  if (!item) return false;
  for (TMenuItem* p = item; p; p = p->Parent())
    if (!p->Enabled()) return false;
  item->Click();
  return true;
}

// ---------------------------------------------------------------------------
// Qt menus from items

void FillQtMenu(QMenu* Menu, TMenuItem* Parent, TCustomImageList* Images,
                const std::function<void(TMenuItem*)>& OnTrigger) {
  // Radio items at this level share one QActionGroup per group index. Each recursive call starts
  // its own map, so groups never span submenus.
  std::map<int, QActionGroup*> groups;
  for (int i = 0; i < Parent->Count(); ++i) {
    TMenuItem* item = Parent->Items(i);
    if (!item->Visible()) continue;
    if (item->IsLine()) {
      Menu->addSeparator();
      continue;
    }
    QString text = ToQString(item->Caption());
    // The shortcut text follows a tab, which Qt's menus show as the right-aligned shortcut column.
    if (item->ShortCut() != scNone) text += QLatin1Char('\t') + ToQString(ShortCutToText(item->ShortCut()));
    QAction* action;
    if (item->Count() > 0) {
      QMenu* sub = Menu->addMenu(text);
      FillQtMenu(sub, item, Images, OnTrigger);
      action = sub->menuAction();
    } else {
      action = Menu->addAction(text);
      QObject::connect(action, &QAction::triggered, Menu, [item, OnTrigger] { OnTrigger(item); });
    }
    action->setEnabled(item->Enabled());
    // Items that could become checked are made checkable even when they are not checked now.
    if (item->Checked() || item->RadioItem() || item->AutoCheck()) {
      action->setCheckable(true);
      action->setChecked(item->Checked());
    }
    if (item->RadioItem()) {
      QActionGroup*& g = groups[item->GroupIndex()];
      if (!g) g = new QActionGroup(Menu);
      g->addAction(action);
    }
    if (item->Default()) {
      QFont f = action->font();
      f.setBold(true);
      action->setFont(f);
    }
    // An image index with no image yields a null QImage, and the action keeps no icon.
    QImage img = TImageListAccess::Image(Images, item->ImageIndex());
    if (!img.isNull()) action->setIcon(QIcon(QPixmap::fromImage(img)));
    if (!item->Hint().empty()) action->setStatusTip(ToQString(item->Hint()));
  }
}

// ---------------------------------------------------------------------------
// TMainMenu and forms

struct TMenuBarData {
  QPointer<QMenuBar> bar;  // owned; shown by the form's window
};

namespace {

// One main menu per form, keyed by the form.
std::map<const TCustomForm*, TMainMenu*>& FormMenus() {
  static std::map<const TCustomForm*, TMainMenu*> m;
  return m;
}

// Frees a bar that an item's handler may still be running from.
void DropBar(QPointer<QMenuBar>& bar) {
  // The bar is hidden now but deleted from the event loop. The pointer is nulled so that Rebuild
  // creates a fresh bar.
  if (!bar) return;
  bar->hide();
  bar->deleteLater();
  bar = nullptr;
}

}  // namespace

struct TMenuBarView {
  static QMenuBar* Bar(TMainMenu* menu) { return menu->FBar->bar.data(); }
  static void Rebuild(TMainMenu* menu) {
    TMenuBarData& d = *menu->FBar;
    // A menu with no form or no root item keeps no bar.
    if (!menu->FForm || !menu->Items()) {
      DropBar(d.bar);
      return;
    }
    if (!d.bar) {
      d.bar = new QMenuBar;
      // Keeps the bar inside the form's window instead of a platform-wide menu bar.
      d.bar->setNativeMenuBar(false);
    }
    QMenuBar* bar = d.bar;
    // Menus still open (an item's handler may be running) are freed later.
    for (QAction* a : bar->actions()) {
      bar->removeAction(a);
      if (QMenu* m = a->menu()) m->deleteLater();
      else a->deleteLater();
    }
    // Every trigger runs the item's Click inside GuardedCall.
    auto trigger = [](TMenuItem* item) { GuardedCall([item] { item->Click(); }); };
    TMenuItem* root = menu->Items();
    for (int i = 0; i < root->Count(); ++i) {
      TMenuItem* item = root->Items(i);
      // Top-level entries carry only caption and enabled state; checks, icons and shortcuts are
      // applied inside submenus by FillQtMenu.
      if (!item->Visible()) continue;
      QAction* action;
      if (item->Count() > 0) {
        auto* sub = new QMenu(ToQString(item->Caption()), bar);
        FillQtMenu(sub, item, menu->Images(), trigger);
        action = bar->addMenu(sub);
      } else {
        action = bar->addAction(ToQString(item->Caption()));
        QObject::connect(action, &QAction::triggered, bar, [item, trigger] { trigger(item); });
      }
      action->setEnabled(item->Enabled());
    }
    SetFormMenuBar(menu->FForm, bar);
  }
};

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner), FBar(std::make_unique<TMenuBarData>()) {
  // Attaches only when the owner is a form that has no main menu yet.
  if (auto* form = dynamic_cast<TCustomForm*>(AOwner); form && !FormMenu(form)) SetFormMenu(form, this);
}

TMainMenu::~TMainMenu() {
  Destroying();
  if (FForm) SetFormMenu(FForm, nullptr);
  // Deleted at once rather than through DropBar, because this object and its items are going away.
  if (FBar->bar) delete FBar->bar.data();
}

void TMainMenu::MenuChanged() {
  if (FForm && !IsDestroying()) TMenuBarView::Rebuild(this);
}

// When the form is freed, the map entry and the bar go with it.
void TMainMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FForm) {
    FormMenus().erase(FForm);
    FForm = nullptr;
    DropBar(FBar->bar);
  }
}

TMainMenu* FormMenu(const TCustomForm* Form) {
  auto& m = FormMenus();
  auto it = m.find(Form);
  return it == m.end() ? nullptr : it->second;
}

// The old menu is unlinked and then rebuilt; with FForm cleared, Rebuild drops its bar. A menu
// already attached to another form is first detached from that form through the recursive call.
void SetFormMenu(TCustomForm* Form, TMainMenu* Menu) {
  if (!Form) return;
  TMainMenu* old = FormMenu(Form);
  if (old == Menu) return;
  if (old) {
    FormMenus().erase(Form);
    old->FForm = nullptr;
    old->RemoveFreeNotification(Form);
    // A form being freed keeps its size; its window takes no new bar.
    if (!Form->IsDestroying()) SetFormMenuBar(Form, nullptr);
    TMenuBarView::Rebuild(old);
  }
  if (Menu) {
    if (Menu->FForm) SetFormMenu(Menu->FForm, nullptr);
    FormMenus()[Form] = Menu;
    Menu->FForm = Form;
    // Asks to be notified when the form is freed, which the Notification override above handles.
    Menu->FreeNotification(Form);
    TMenuBarView::Rebuild(Menu);
  }
}

int FormMenuHeight(const TCustomForm* Form) { return FormMenuBarHeight(Form); }

void UpdateFormMenuBar(TMainMenu* Menu) {
  if (Menu != nullptr) TMenuBarView::Rebuild(Menu);
}

QMenuBar* FormMenuBar(const TCustomForm* Form) {
  TMainMenu* m = FormMenu(Form);
  return m ? TMenuBarView::Bar(m) : nullptr;
}

// ---------------------------------------------------------------------------
// TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {
  // The control layer shows context menus through this hook.
  if (!PopupMenuHook)
    PopupMenuHook = [](TPopupMenu* menu, TControl* control, int x, int y) {
      // With AutoPopup off, the hook does nothing.
      if (!menu->AutoPopup()) return;
      menu->SetPopupComponent(control);
      menu->Popup(x, y);
    };
}

TPopupMenu::~TPopupMenu() { Destroying(); }

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::Popup(int X, int Y) {
  // OnPopup runs before the items are read, so a handler can change them for this showing.
  if (OnPopup) OnPopup(this);
  if (!Items()) return;
  QMenu menu;
  TMenuItem* chosen = nullptr;
  FillQtMenu(&menu, Items(), Images(), [&chosen](TMenuItem* item) { chosen = item; });
  // A menu with nothing to show never opens, and its wait would never end.
  if (menu.isEmpty()) return;
  QPoint at(X, Y);
  // The menu is shifted so that X marks its right edge or its centre. With a width of 120 and X of
  // 300, paRight opens at 180 and a centred menu opens at 240.
  if (FAlignment != paLeft) {
    int w = menu.sizeHint().width();
    at.rx() -= FAlignment == paRight ? w : w / 2;
  }
  menu.exec(at);
  // Click runs only after exec has returned, so the handler runs with the menu already closed.
  if (chosen) chosen->Click();
}
