// Combo and list boxes, buttons, check and radio buttons, group box, scroll bar, label.
#include "platform/ui/StdCtrls.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <algorithm>
#include <limits>
#include <utility>

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Controls_p.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls_p.h"

// ---------------------------------------------------------------------------
// Items of combo and list boxes: kept here, mirrored into the widget.

class TItemControlStrings : public TStrings {
public:
  // Keeps the items of a combo or list box. `changed` runs after each change to the text or order,
  // and is held back while an update is under way. `sorted` is asked on each AddObject, so the
  // owner's current Sorted setting decides where an added item goes.
  TItemControlStrings(std::function<void()> changed, std::function<bool()> sorted)
      : changed_(std::move(changed)), sorted_(std::move(sorted)) {}
  int Count() const override { return int(items_.size()); }
  // Get, Put, GetObject, PutObject and Delete all go through Check, so a bad index throws
  // EStringListError before the vector is touched.
  String Get(int Index) const override { return items_.at(Check(Index)).text; }
  void Put(int Index, const String& S) override {
    items_.at(Check(Index)).text = S;
    Changed();
  }
  TObject* GetObject(int Index) const override { return items_.at(Check(Index)).object; }
  // Raises no change notification: only the texts are mirrored into the widget (see ToQt), so a
  // new object needs no refresh.
  void PutObject(int Index, TObject* AObject) override { items_.at(Check(Index)).object = AObject; }
  void Insert(int Index, const String& S) override { InsertObject(Index, S, nullptr); }
  // Accepts Index == Count() as an append, which Check would reject. Insert never looks at Sorted;
  // only AddObject places an item by order.
  void InsertObject(int Index, const String& S, TObject* AObject) override {
    if (Index < 0 || Index > Count()) throw EStringListError(u"List index out of bounds");
    items_.insert(items_.begin() + Index, Item{S, AObject});
    Changed();
  }
  // When sorted, upper_bound finds the first item that compares greater than S, so S goes after
  // any equal items. Example: with "a","b","b","c", adding "b" gives 3; it is inserted at 3 and 3
  // is returned. When not sorted, S is appended at Count().
  int AddObject(const String& S, TObject* AObject) override {
    int at = Count();
    if (sorted_()) {
      at = int(std::upper_bound(items_.begin(), items_.end(), S,
                                [this](const String& s, const Item& it) { return CompareStrings(s, it.text) < 0; }) -
               items_.begin());
    }
    InsertObject(at, S, AObject);
    return at;
  }
  int Add(const String& S) override { return AddObject(S, nullptr); }
  void Delete(int Index) override {
    items_.erase(items_.begin() + Check(Index));
    Changed();
  }
  void Clear() override {
    items_.clear();
    Changed();
  }
  // stable_sort keeps items that compare equal in their present order. SetSorted(true) calls this.
  // One change notification follows for the whole reordering.
  void Sort() {
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const Item& a, const Item& b) { return CompareStrings(a.text, b.text) < 0; });
    Changed();
  }
  // Only the texts cross into Qt, in list order; the objects stay here.
  QStringList ToQt() const {
    QStringList l;
    for (const Item& i : items_) l << ToQString(i.text);
    return l;
  }

protected:
  // While updating, Changed only marks the change as pending. Leaving the update state with a
  // change pending sends one notification, however many changes came in between.
  void SetUpdateState(bool Updating) override {
    updating_ = Updating;
    if (!Updating && pending_) Changed();
  }

private:
  struct Item {
    String text;
    TObject* object = nullptr;
  };
  size_t Check(int Index) const {
    if (Index < 0 || Index >= Count()) throw EStringListError(u"List index out of bounds");
    return size_t(Index);
  }
  // When not updating, this clears pending_ and notifies at once. When updating, it only sets
  // pending_.
  void Changed() {
    pending_ = updating_;
    if (!updating_) changed_();
  }
  std::vector<Item> items_;
  std::function<void()> changed_;
  std::function<bool()> sorted_;
  bool updating_ = false;
  bool pending_ = false;
};

// ---------------------------------------------------------------------------
// TCustomComboBox

namespace {
// A combo box widget that tells its control when the list opens and closes.
class ComboWidget : public QComboBox {
public:
  // onDrop runs before Qt shows the list and onClose after Qt hides it. The combo box destructor
  // clears both, because the widget can outlive its control.
  std::function<void()> onDrop, onClose;
  void showPopup() override {
    if (onDrop) onDrop();
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    if (onClose) onClose();
  }
  // Both flags are read by the activated handler in TCustomComboBox::CreateWnd. Each is set only
  // while the base class handles the event, so an activated signal raised in that call is ignored.
  bool enterInEdit = false;  // Enter in the edit part is being handled: no pick
  bool leaving = false;      // the focus is leaving: no pick either

protected:
  // Leaving the edit part matches its text against the items and reports the match as a pick;
  // the user picked nothing there.
  void focusOutEvent(QFocusEvent* e) override {
    // Set around the base call only, so an activated raised by the base class's match on leaving
    // is not taken as a pick.
    leaving = true;
    QComboBox::focusOutEvent(e);
    leaving = false;
  }
  // Enter counts as "in the edit" only for an editable box whose list is not open. With the list
  // open, Enter on a row is still a real pick.
  void keyPressEvent(QKeyEvent* e) override {
    enterInEdit = (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && lineEdit() != nullptr &&
                  !(view() != nullptr && view()->isVisible());
    QComboBox::keyPressEvent(e);
    enterInEdit = false;
  }
};

// The simple style: an edit with its list always shown below it. The container holds the focus
// and hands keys, focus and input-method events to the edit, so the control's key messages see
// every key typed; Up and Down move through the list as the user's choice.
class SimpleComboWidget : public QWidget {
public:
  // The edit's focus proxy is the container, so focus asked for the edit lands on the container.
  // The list never takes the focus, so clicking a row leaves the focus where it was. Input-method
  // support is enabled on the container, which forwards those events to the edit.
  SimpleComboWidget() {
    edit = new QLineEdit(this);
    list = new QListWidget(this);
    edit->setFocusProxy(this);
    list->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
  }
  QLineEdit* edit;
  QListWidget* list;
  std::function<void(int)> onStep;  // Up (-1) or Down (+1) pressed

  // The edit gets its preferred height but never more than the whole widget; the list fills what
  // is left. Example: height 100 with an edit hint of 22 gives the edit 0..22 and the list
  // 22..100. Height 15 gives the edit 15 and the list 0.
  void LayoutParts() {
    int h = std::min(height(), edit->sizeHint().height());
    edit->setGeometry(0, 0, width(), h);
    list->setGeometry(0, h, width(), std::max(0, height() - h));
  }

protected:
  void resizeEvent(QResizeEvent*) override { LayoutParts(); }
  // Up and Down are diverted only when onStep is set; otherwise they reach the edit like every
  // other key.
  void keyPressEvent(QKeyEvent* e) override {
    if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && onStep) {
      onStep(e->key() == Qt::Key_Up ? -1 : 1);
      return;
    }
    // The edit never holds the focus itself, so calling its event handler directly is how typed
    // keys reach it.
    edit->event(e);
  }
  void keyReleaseEvent(QKeyEvent* e) override { edit->event(e); }
  void focusInEvent(QFocusEvent* e) override { edit->event(e); }
  void focusOutEvent(QFocusEvent* e) override { edit->event(e); }
  void inputMethodEvent(QInputMethodEvent* e) override { edit->event(e); }
  // Input-method queries are answered by the edit, so the input method works with the edit's text
  // and caret rather than the empty container.
  QVariant inputMethodQuery(Qt::InputMethodQuery q) const override { return edit->inputMethodQuery(q); }
};
}  // namespace

// Static helpers behind TCustomComboBox. They read and write the control's fields directly
// (FInCode, FCompletedFrom, FTyped and the completion strings). They work on the widget of either
// style: a ComboWidget for the drop-down styles, a SimpleComboWidget for the simple one.
struct TComboView {
  // The user chose a row of the simple style's list.
  static void PickRow(TCustomComboBox* c, int Row);
  // Hooks up the user-typing notification of the edit part.
  static void ConnectEdit(TCustomComboBox* c, QLineEdit* edit);
  // Completes the text just typed to the first item beginning with it.
  static void Complete(TCustomComboBox* c, QLineEdit* edit, const QString& text);
  // Simple casts the attached widget, so it gives null for the drop-down styles and before the
  // window exists. Edit tries Box first, then Simple.
  static QComboBox* Box(const TCustomComboBox* c) { return NativeOf<QComboBox>(c); }
  static SimpleComboWidget* Simple(const TCustomComboBox* c) {
    return dynamic_cast<SimpleComboWidget*>(TControlHost::Widget(c));
  }
  // The edit part of either kind (none for a drop-down list).
  static QLineEdit* Edit(const TCustomComboBox* c) {
    if (QComboBox* box = Box(c)) return box->lineEdit();
    if (SimpleComboWidget* s = Simple(c)) return s->edit;
    return nullptr;
  }
  // The selected row when the edit still shows its text, else -1.
  static int Row(int row, const QString& shown, QListWidget* list) {
    if (row < 0 || !list->item(row)) return -1;
    return list->item(row)->text() == shown ? row : -1;
  }
  // Signals are blocked so the rebuild raises nothing. A row past the new count becomes -1. A
  // negative row also clears any selection left behind.
  static void FillList(QListWidget* list, const QStringList& items, int row) {
    QSignalBlocker block(list);
    list->clear();
    list->addItems(items);
    list->setCurrentRow(row < list->count() ? row : -1);
    if (row < 0) list->clearSelection();
  }
};

// Each change to the items runs ItemsChanged, and the sorted callback reads FSorted live. Clicks
// are raised from the pick handlers, not from mouse messages, hence csClickEvents is excluded.
TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner),
      FItems(std::make_unique<TItemControlStrings>([this] { ItemsChanged(); }, [this] { return FSorted; })),
      FCanvas(new TCanvas) {
  SetBounds(0, 0, 145, 21);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  FControlStyle.Exclude(csClickEvents);
  FControlStyle.Exclude(csSetCaption);
}

TCustomComboBox::~TCustomComboBox() {
  // The window goes later, with the windowed control: hiding it then closes the list, which
  // must no longer reach this control's part.
  if (auto* box = dynamic_cast<ComboWidget*>(TControlHost::Widget(this))) {
    box->onDrop = nullptr;
    box->onClose = nullptr;
  }
  // The paint-over layers are children of the widget, which lives on after this object, so each
  // one is stopped here.
  if (QWidget* w = TControlHost::Widget(this))
    for (QObject* child : w->children())
      if (auto* layer = dynamic_cast<TPaintOverLayer*>(child)) layer->Stop();
}

TStrings* TCustomComboBox::Items() const { return FItems.get(); }

// A null list is ignored. The given list is copied into the control's own and is not kept.
void TCustomComboBox::SetItems(TStrings* v) {
  if (v) FItems->Assign(*v);
}

// Attach comes first so that ApplySettings and CreateLayer find the widget through Box. The signal
// hooks are connected only after the box has been filled.
void TCustomComboBox::CreateWnd() {
  if (FStyle == csSimple) {
    CreateSimpleWnd();
    return;
  }
  auto* box = new ComboWidget;
  TControlHost::Attach(this, box, false);
  ApplySettings();
  CreateLayer();
  box->onDrop = [this] { Notify(CBN_DROPDOWN); };
  box->onClose = [this] { Notify(CBN_CLOSEUP); };
  // The user picked an item.
  QObject::connect(box, qOverload<int>(&QComboBox::activated), [this, box](int) {
    // Picks raised by code, by Enter in the edit part, or by the focus leaving are dropped. A real
    // pick ends any completion, because the item is taken whole.
    if (FInCode || box->enterInEdit || box->leaving) return;
    FCompletedFrom = -1;
    GuardedCall([this] {
      Click();
      Select();
    });
  });
  // Enter in the edit part is a key for the control: it neither picks an item nor adds one.
  box->setInsertPolicy(QComboBox::NoInsert);
  if (QLineEdit* edit = box->lineEdit()) TComboView::ConnectEdit(this, edit);
}

// The parts are laid out at once for the widget's current size, then filled by ApplySettings. The
// edit hooks are shared with the drop-down styles through ConnectEdit.
void TCustomComboBox::CreateSimpleWnd() {
  auto* w = new SimpleComboWidget;
  TControlHost::Attach(this, w, false);
  w->LayoutParts();
  ApplySettings();
  CreateLayer();
  TComboView::ConnectEdit(this, w->edit);
  // A click on an item is the user's pick: its text goes into the edit.
  QObject::connect(w->list, &QListWidget::itemClicked, [this, w](QListWidgetItem* item) {
    if (FInCode || !item) return;
    TComboView::PickRow(this, w->list->row(item));
  });
  QObject::connect(w->list, &QListWidget::itemDoubleClicked, [this](QListWidgetItem*) {
    if (!FInCode) GuardedCall([this] { DblClick(); });
  });
  // Example with 5 items: if the edit text no longer matches the current row, row is -1, so Down
  // picks 0 and Up picks 4. From row 4, Down clamps to 4, which equals row, so nothing is picked.
  // From row 2, Up picks 1.
  w->onStep = [this, w](int step) {
    int count = w->list->count();
    if (count == 0) return;
    int row = TComboView::Row(w->list->currentRow(), w->edit->text(), w->list);
    int next = row < 0 ? (step > 0 ? 0 : count - 1) : std::clamp(row + step, 0, count - 1);
    if (next != row) TComboView::PickRow(this, next);
  };
}

// FInCode is set while the list and edit are moved, so the validator (which reads FInCode) lets
// the item's text in whole, even past MaxLength. The guard ends before Click and Select, so their
// handlers run as for any user action.
void TComboView::PickRow(TCustomComboBox* c, int Row) {
  SimpleComboWidget* w = Simple(c);
  if (!w || Row < 0 || Row >= w->list->count()) return;
  {
    TValueScope guard(c->FInCode, true);
    w->list->setCurrentRow(Row);
    w->edit->setText(w->list->item(Row)->text());
    w->edit->selectAll();
  }
  c->FCompletedFrom = -1;  // an item picked is taken whole, the one completed too
  GuardedCall([c] {
    c->Click();
    c->Select();
  });
}

// The validator holds pointers to FMaxLength and FInCode, so later changes to either are seen
// without a new validator. Its predicate is true when the text equals the drop-down box's current
// item. For the simple style there is no QComboBox, so it is always false there.
void TComboView::ConnectEdit(TCustomComboBox* c, QLineEdit* edit) {
  // MaxLength limits what the user types or pastes; text set in code and an item chosen from
  // the list go in whole (the edit's own limit is off: see ApplySettings).
  edit->setValidator(new TCharCaseValidator(edit, c->FCharCase, &c->FMaxLength, &c->FInCode, true,
                                            [c](const QString& text) {
                                              QComboBox* box = Box(c);
                                              return box != nullptr && box->currentIndex() >= 0 &&
                                                     box->itemText(box->currentIndex()) == text;
                                            }));
  // The user typed in the edit part.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [c, edit](const QString& text) {
    if (c->FInCode) return;
    c->FCompletedFrom = -1;
    if (SimpleComboWidget* w = Simple(c)) {
      // The list follows the text: the item it names exactly, or none.
      TValueScope guard(c->FInCode, true);
      QList<QListWidgetItem*> found = w->list->findItems(text, Qt::MatchExactly);
      if (found.isEmpty()) {
        w->list->setCurrentRow(-1);
        w->list->clearSelection();
      } else {
        w->list->setCurrentItem(found.first());
        w->list->scrollToItem(found.first());
      }
    }
    // Completion runs before Change, so OnChange sees the completed text and selection.
    Complete(c, edit, text);
    GuardedCall([c] { c->Change(); });
  });
  // A completion stands while the text is the one completed, until the user moves the caret or
  // the selection in the edit; losing the focus (which takes the selection away) leaves it.
  auto moved = [c, edit] {
    if (c->FCompletedFrom < 0 || !edit->hasFocus()) return;
    if (edit->selectionStart() != c->FCompletedFrom ||
        edit->selectionLength() != edit->text().size() - c->FCompletedFrom)
      c->FCompletedFrom = -1;
  };
  QObject::connect(edit, &QLineEdit::selectionChanged, edit, moved);
  QObject::connect(edit, &QLineEdit::cursorPositionChanged, edit, moved);
  // A double click in the edit part is the combo box's, as one on an item of the list is.
  DoubleClickAfterWindow(c, edit);
}

// FTyped is consumed here, so only the textEdited that follows a printable KeyPress completes.
// Backspace and Delete do not. The caret must be at the end of the text. The first item, in list
// order, that begins with the text, ignoring case, is taken.
void TComboView::Complete(TCustomComboBox* c, QLineEdit* edit, const QString& text) {
  const bool typed = std::exchange(c->FTyped, false);
  if (!typed || !c->FAutoComplete || text.isEmpty() || edit->cursorPosition() != text.size()) return;
  const QStringList items = c->FItems->ToQt();
  const auto item = std::find_if(items.begin(), items.end(),
                                 [&](const QString& i) { return i.startsWith(text, Qt::CaseInsensitive); });
  if (item == items.end()) return;
  const int row = int(item - items.begin());
  TValueScope guard(c->FInCode, true);
  if (SimpleComboWidget* w = Simple(c)) {
    w->list->setCurrentRow(row);
    w->list->scrollToItem(w->list->item(row));
  } else if (QComboBox* box = Box(c)) {
    box->setCurrentIndex(row);
  }
  // Example: items "Apple","Apricot", typed "ap". The edit becomes "Apple" with "ple" selected
  // (start 2, length 3). FCompletionTyped is "ap" and FCompletionText is "Apple". An exact match
  // leaves FCompletedFrom at -1.
  edit->setText(*item);
  edit->setSelection(int(text.size()), int(item->size() - text.size()));
  if (item->size() > text.size()) {
    c->FCompletedFrom = int(text.size());
    c->FCompletionTyped = FromQString(text);  // in the case typed, which the item's may not be
    c->FCompletionText = FromQString(*item);
  }
}

// The text comes from the stored value, not the widget, because the widget is being filled from
// the fields. setEditable comes before the text is set, since only an editable box has a line
// edit. Qt's own completer is removed, so completion happens only in Complete.
void TCustomComboBox::ApplySettings() {
  TValueScope guard(FInCode, true);
  const String text = TControl::GetText();
  if (SimpleComboWidget* w = TComboView::Simple(this)) {
    TComboView::FillList(w->list, FItems->ToQt(), FItemIndex);
    w->edit->setMaxLength(std::numeric_limits<int>::max());
    w->edit->setText(ToQString(text));
    ApplyColor(w->edit, Color(), QPalette::Base);
    ApplyColor(w->list, Color(), QPalette::Base);
    return;
  }
  QComboBox* box = TComboView::Box(this);
  if (!box) return;
  box->setEditable(!PickOnly());
  box->clear();
  box->addItems(FItems->ToQt());
  box->setMaxVisibleItems(std::max(1, FDropDownCount));
  box->setCurrentIndex(FItemIndex);
  if (QLineEdit* edit = box->lineEdit()) {
    // The validator limits the user's input to MaxLength (ConnectEdit), Qt nothing.
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setText(ToQString(text));
    box->setCompleter(nullptr);
  }
  ApplyColor(box, Color(), QPalette::Base);
}

// The edit text and current row are kept across the rebuild; a row past the new count is dropped.
// Without a window, only the stored index is kept in range.
void TCustomComboBox::ItemsChanged() {
  if (SimpleComboWidget* w = TComboView::Simple(this)) {
    TValueScope guard(FInCode, true);
    QString text = w->edit->text();
    TComboView::FillList(w->list, FItems->ToQt(), w->list->currentRow());
    w->edit->setText(text);
    return;
  }
  QComboBox* box = TComboView::Box(this);
  if (!box) {
    if (FItemIndex >= FItems->Count()) FItemIndex = -1;
    return;
  }
  TValueScope guard(FInCode, true);
  // Clearing the box resets its text, so the current text and index are saved first and put back
  // after the refill.
  QString text = box->currentText();
  int index = box->currentIndex();
  box->clear();
  box->addItems(FItems->ToQt());
  box->setCurrentIndex(index < box->count() ? index : -1);
  if (box->isEditable()) box->setEditText(text);
}

// Example: an editable box with current index 1 "Blue" whose text is now "Bluish" reports -1.
int TCustomComboBox::ItemIndex() const {
  if (SimpleComboWidget* w = TComboView::Simple(this))
    return TComboView::Row(w->list->currentRow(), w->edit->text(), w->list);
  if (QComboBox* box = TComboView::Box(this)) {
    // An editable box whose text no longer matches the selected item has none selected.
    int i = box->currentIndex();
    if (i >= 0 && box->isEditable() && box->currentText() != box->itemText(i)) return -1;
    return i;
  }
  return FItemIndex;
}

// Any out-of-range value, such as -2 or Count(), becomes -1 rather than throwing. The stored text
// follows the index, so it survives a new window.
void TCustomComboBox::SetItemIndex(int v) {
  if (v < -1 || v >= FItems->Count()) v = -1;
  FItemIndex = v;
  FCompletedFrom = -1;
  TControl::SetTextBuf(v >= 0 ? FItems->Get(v) : String());
  TValueScope guard(FInCode, true);
  if (SimpleComboWidget* w = TComboView::Simple(this)) {
    w->list->setCurrentRow(v);
    if (v < 0) w->list->clearSelection();
    w->edit->setText(v >= 0 ? ToQString(FItems->Get(v)) : QString());
  } else if (QComboBox* box = TComboView::Box(this)) {
    box->setCurrentIndex(v);
    if (box->isEditable()) box->setEditText(v >= 0 ? ToQString(FItems->Get(v)) : QString());
  }
}

String TCustomComboBox::GetText() const {
  if (SimpleComboWidget* w = TComboView::Simple(this)) return FromQString(w->edit->text());
  if (QComboBox* box = TComboView::Box(this)) return FromQString(box->currentText());
  return TControl::GetText();
}

// The index becomes the item with exactly this text, or -1. In the pick-only styles, text that is
// no item shows no item at all. In the others, the text is shown as given.
void TCustomComboBox::SetTextBuf(const String& v) {
  TControl::SetTextBuf(v);
  FCompletedFrom = -1;
  TValueScope guard(FInCode, true);
  int i = FItems->IndexOf(v);
  FItemIndex = i;
  if (SimpleComboWidget* w = TComboView::Simple(this)) {
    w->list->setCurrentRow(i);
    if (i < 0) w->list->clearSelection();
    w->edit->setText(ToQString(v));
    return;
  }
  QComboBox* box = TComboView::Box(this);
  if (PickOnly()) {
    // Only an item's text can be shown: select it, or nothing.
    if (box) box->setCurrentIndex(i);
  } else if (box) {
    box->setCurrentIndex(i);
    box->setEditText(ToQString(v));
  }
}

// The widget's index and text are read back into the fields first, because the new window is built
// from them. A pick-only style then re-derives the index from the text, so it shows the named item
// or none.
void TCustomComboBox::SetStyle(TComboBoxStyle v) {
  if (v == FStyle) return;
  // The window is made anew for the style, keeping the text and the selection.
  if (HandleAllocated()) {
    FItemIndex = ItemIndex();
    TControl::SetTextBuf(GetText());
  }
  FStyle = v;
  if (PickOnly()) FItemIndex = FItems->IndexOf(TControl::GetText());
  RecreateWnd();
}

// Turning Sorted off leaves the current order. Turning it on sorts now, and AddObject keeps the
// order from then on.
void TCustomComboBox::SetSorted(bool v) {
  FSorted = v;
  if (v) FItems->Sort();
}

void TCustomComboBox::SetDropDownCount(int v) {
  FDropDownCount = v;
  if (QComboBox* box = TComboView::Box(this)) box->setMaxVisibleItems(std::max(1, v));
}

bool TCustomComboBox::DroppedDown() const {
  QComboBox* box = TComboView::Box(this);
  return box && box->view() && box->view()->isVisible();
}

// Works only for the drop-down styles; the simple style's list is always shown.
void TCustomComboBox::SetDroppedDown(bool v) {
  if (QComboBox* box = TComboView::Box(this)) v ? box->showPopup() : box->hidePopup();
}

// Only stored: the validator reads it through its pointer. 0 means no limit (see SetSelText).
void TCustomComboBox::SetMaxLength(int v) {
  FMaxLength = std::max(0, v);
}

// The shown text is re-cased through SetText, so it takes the control's normal text path. ecNormal
// leaves the text as it is.
void TCustomComboBox::SetCharCase(TEditCharCase v) {
  FCharCase = v;
  QLineEdit* e = TComboView::Edit(this);
  if (!e || v == ecNormal) return;
  const QString shown = e->text(), cased = v == ecUpperCase ? shown.toUpper() : shown.toLower();
  if (cased != shown) SetText(FromQString(cased));
}
void TCustomComboBox::SetAutoComplete(bool v) { FAutoComplete = v; }

// Example: the user typed "ap" and "Apple" is still the standing completion, so this returns "ap"
// in the case typed. Once the completion ends or the text differs, it returns the text.
String TCustomComboBox::TypedText() const {
  const String text = GetText();
  return FCompletedFrom >= 0 && text == FCompletionText ? FCompletionTyped : text;
}

// With a selection this is its start; otherwise the caret. It is 0 when there is no edit part.
int TCustomComboBox::SelStart() const {
  QLineEdit* e = TComboView::Edit(this);
  if (!e) return 0;
  return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

void TCustomComboBox::SetSelStart(int v) {
  if (QLineEdit* e = TComboView::Edit(this)) e->setCursorPosition(v);
}

int TCustomComboBox::SelLength() const {
  QLineEdit* e = TComboView::Edit(this);
  return e ? int(e->selectedText().size()) : 0;
}

// The selection starts at SelStart, which is the current selection's start if there is one, else
// the caret.
void TCustomComboBox::SetSelLength(int v) {
  if (QLineEdit* e = TComboView::Edit(this)) e->setSelection(SelStart(), v);
}

String TCustomComboBox::SelText() const {
  QLineEdit* e = TComboView::Edit(this);
  return e ? FromQString(e->selectedText()) : String();
}

// Example: MaxLength 10, 8 characters, 3 selected: the room is 10 - 5 = 5, so at most 5 characters
// go in. With 12 characters and none selected, the room is max(0, -2) = 0.
void TCustomComboBox::SetSelText(const String& v) {
  QLineEdit* e = TComboView::Edit(this);
  if (!e) return;
  QString insert = ToQString(v);
  // A replacement in code stops at the limit, as typing does.
  if (FMaxLength > 0)
    insert.truncate(std::max<qsizetype>(0, FMaxLength - (e->text().size() - e->selectedText().size())));
  TValueScope guard(FInCode, true);
  e->insert(insert);
}

void TCustomComboBox::SelectAll() {
  if (QLineEdit* e = TComboView::Edit(this)) e->selectAll();
}

// SetItemIndex(-1) also empties the text and the edit.
void TCustomComboBox::Clear() {
  FItems->Clear();
  SetItemIndex(-1);
}

// Reset on each key down, so only a character delivered by the KeyPress that follows can start a
// completion.
void TCustomComboBox::KeyDown(Word& Key, TShiftState Shift) {
  FTyped = false;
  TWinControl::KeyDown(Key, Shift);
}

// Read after the inherited handler, so a handler that changed Key decides. Example: Key set to 0,
// or Backspace (0x08), gives false; "a" gives true; DEL (0x7F) gives false.
void TCustomComboBox::KeyPress(Char& Key) {
  TWinControl::KeyPress(Key);
  FTyped = Key >= 0x20 && Key != 0x7F;
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

// Without an OnSelect handler, a pick is reported as a change.
void TCustomComboBox::Select() {
  if (OnSelect)
    OnSelect(this);
  else
    Change();
}

void TCustomComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

// In the simple style, the container itself shows no base area, so the edit and the list are
// colored one by one.
void TCustomComboBox::CMColorChanged(TMessage& Message) {
  TWinControl::CMColorChanged(Message);
  if (SimpleComboWidget* w = TComboView::Simple(this)) {
    ApplyColor(w->edit, Color(), QPalette::Base);
    ApplyColor(w->list, Color(), QPalette::Base);
    return;
  }
  ApplyColor(TControlHost::Widget(this), Color(), QPalette::Base);
}

// ---------------------------------------------------------------------------
// TCustomListBox

// Draws the items of an owner-drawn list box through its DrawItem, each on an image of the
// item's size that then goes to the screen, at the list's item height.
class TOwnerDrawDelegate : public QStyledItemDelegate {
public:
  // box_ is not owned; the delegate's parent is the list of that box.
  TOwnerDrawDelegate(TCustomListBox* box, QObject* parent) : QStyledItemDelegate(parent), box_(box) {}
  // The width comes from the style; every row's height is the box's FItemHeight, at least 1.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), std::max(1, box_->FItemHeight));
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    PaintOwnerDrawnItem(painter, option, box_->FCanvas.get(), box_->Font(), box_->Color(),
                        [&](TRect r, TOwnerDrawState state) { box_->DrawItem(index.row(), r, state); });
  }

private:
  TCustomListBox* box_;
};

// The item is drawn on a white RGB32 image through a device DC, then copied to the screen at the
// item's place. If no DC can be made, nothing is drawn for that item. The canvas is locked for the
// whole draw.
void PaintOwnerDrawnItem(QPainter* Painter, const QStyleOptionViewItem& Option, TCanvas* Canvas, TFont* Font,
                         TColor Color, const std::function<void(TRect, TOwnerDrawState)>& Draw) {
  QImage image(Option.rect.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  HDC dc = CreateDeviceDC(&image);
  if (dc == nullptr) return;
  TOwnerDrawState state;
  if (Option.state.testFlag(QStyle::State_Selected)) state.Include(odSelected);
  if (Option.state.testFlag(QStyle::State_HasFocus)) state.Include(odFocused);
  if (!Option.state.testFlag(QStyle::State_Enabled)) state.Include(odDisabled);
  Canvas->Lock();
  Canvas->SetHandle(dc);
  Canvas->Font()->Assign(Font);
  // The brush and font colors follow the selection, so a DrawItem that only fills and writes text
  // shows the highlight.
  Canvas->Brush()->SetColor(state.Contains(odSelected) ? clHighlight : Color);
  Canvas->Font()->SetColor(state.Contains(odSelected) ? clHighlightText : Font->Color());
  GuardedCall([&] { Draw(Rect(0, 0, image.width(), image.height()), state); });
  // The handle is taken off the canvas before the DC is deleted.
  Canvas->SetHandle(nullptr);
  Canvas->Unlock();
  DeleteDeviceDC(dc);
  Painter->drawImage(Option.rect.topLeft(), image);
}

// OnDrawItem, when set, replaces the default drawing entirely. The default fills the rectangle and
// writes the text 2 pixels in, only for an index that exists.
void TCustomListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  FCanvas->FillRect(Rect);
  if (Index >= 0 && Index < FItems->Count()) FCanvas->TextOut(Rect.Left + 2, Rect.Top, FItems->Strings(Index));
}

void TCustomListBox::SetStyle(TListBoxStyle v) {
  FStyle = v;
  ApplyStyle();
}

// The delegate is swapped only when the owner-draw setting changes; otherwise nothing is done and
// no relayout is asked for. An old owner-draw delegate is deleted later, not at once, since the
// view may still be using it.
void TCustomListBox::ApplyStyle() {
  QListWidget* list = NativeOf<QListWidget>(this);
  if (!list) return;
  const bool ownerDraw = FStyle == lbOwnerDrawFixed || FStyle == lbOwnerDrawVariable;
  QAbstractItemDelegate* old = list->itemDelegate();
  if (ownerDraw && dynamic_cast<TOwnerDrawDelegate*>(old) == nullptr) list->setItemDelegate(new TOwnerDrawDelegate(this, list));
  else if (!ownerDraw && dynamic_cast<TOwnerDrawDelegate*>(old) != nullptr) list->setItemDelegate(new QStyledItemDelegate(list));
  else return;
  if (dynamic_cast<TOwnerDrawDelegate*>(old) != nullptr) old->deleteLater();
  // Both owner-draw styles give every row FItemHeight, so uniform sizes hold.
  list->setUniformItemSizes(ownerDraw);
  list->doItemsLayout();
}

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner),
      FCanvas(new TCanvas),
      FItems(std::make_unique<TItemControlStrings>([this] { ItemsChanged(); }, [this] { return FSorted; })) {
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

TCustomListBox::~TCustomListBox() = default;

TStrings* TCustomListBox::Items() const { return FItems.get(); }

void TCustomListBox::SetItems(TStrings* v) {
  if (v) FItems->Assign(*v);
}


// Items go in before the current row is set, so the row exists. The delegate is chosen last by
// ApplyStyle.
void TCustomListBox::CreateWnd() {
  auto* list = new QListWidget;
  TControlHost::Attach(this, list, false);
  ForwardViewportMouse(this, list);
  list->addItems(FItems->ToQt());
  list->setSelectionMode(FMultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  list->setCurrentRow(FItemIndex);
  ApplyColor(list, Color(), QPalette::Base);
  ApplyStyle();
}

// The current row is kept when it still exists after the rebuild, else cleared.
void TCustomListBox::ItemsChanged() {
  QListWidget* list = NativeOf<QListWidget>(this);
  if (!list) {
    if (FItemIndex >= FItems->Count()) FItemIndex = -1;
    return;
  }
  int row = list->currentRow();
  list->clear();
  list->addItems(FItems->ToQt());
  list->setCurrentRow(row < list->count() ? row : -1);
}

int TCustomListBox::ItemIndex() const {
  if (QListWidget* list = NativeOf<QListWidget>(this)) {
    int row = list->currentRow();
    // A single-selection list's index is its selected item: the focus mark alone (as the
    // keyboard focus leaves it on the first item) selects nothing.
    if (!FMultiSelect && row >= 0 && !list->item(row)->isSelected()) return -1;
    // A multi-select list reports the focus row even when it is not selected.
    return row;
  }
  return FItemIndex;
}

// Any out-of-range value becomes -1. At -1 the selection is also cleared.
void TCustomListBox::SetItemIndex(int v) {
  if (v < -1 || v >= FItems->Count()) v = -1;
  FItemIndex = v;
  if (QListWidget* list = NativeOf<QListWidget>(this)) {
    list->setCurrentRow(v);
    if (v < 0) list->clearSelection();
  }
}

void TCustomListBox::SetSorted(bool v) {
  FSorted = v;
  if (v) FItems->Sort();
}

void TCustomListBox::SetMultiSelect(bool v) {
  FMultiSelect = v;
  if (QListWidget* list = NativeOf<QListWidget>(this))
    list->setSelectionMode(v ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// Without a window, only the stored index counts as selected. An index with no item is not
// selected.
bool TCustomListBox::Selected(int Index) const {
  QListWidget* list = NativeOf<QListWidget>(this);
  if (!list) return Index == FItemIndex;
  QListWidgetItem* it = list->item(Index);
  return it && it->isSelected();
}

// Without a window, only a true value is kept, and it becomes the stored index.
void TCustomListBox::SetSelected(int Index, bool v) {
  if (QListWidget* list = NativeOf<QListWidget>(this)) {
    if (QListWidgetItem* it = list->item(Index)) it->setSelected(v);
  } else if (v) {
    FItemIndex = Index;
  }
}

// Without a window this is 1 when there is a stored index, else 0.
int TCustomListBox::SelCount() const {
  QListWidget* list = NativeOf<QListWidget>(this);
  return list ? int(list->selectedItems().size()) : (FItemIndex >= 0 ? 1 : 0);
}

// The item under the viewport's top-left pixel; 0 when there is none, as in an empty list.
int TCustomListBox::TopIndex() const {
  QListWidget* list = NativeOf<QListWidget>(this);
  if (!list) return 0;
  QListWidgetItem* it = list->itemAt(0, 0);
  return it ? list->row(it) : 0;
}

void TCustomListBox::SetTopIndex(int v) {
  if (QListWidget* list = NativeOf<QListWidget>(this))
    if (QListWidgetItem* it = list->item(v)) list->scrollToItem(it, QAbstractItemView::PositionAtTop);
}

// Values of 0 or less are ignored. The relayout makes the view ask the delegate for sizes again.
void TCustomListBox::SetItemHeight(int v) {
  if (v <= 0) return;
  FItemHeight = v;
  if (QListWidget* list = NativeOf<QListWidget>(this)) list->doItemsLayout();
}

// Pos is in the list viewport's coordinates. With Existing false, a point below the last item
// gives Count(). Example: 3 items gives 3.
int TCustomListBox::ItemAtPos(const TPoint& Pos, bool Existing) const {
  QListWidget* list = NativeOf<QListWidget>(this);
  if (!list) return -1;
  QListWidgetItem* it = list->itemAt(Pos.X, Pos.Y);
  if (it) return list->row(it);
  return Existing ? -1 : list->count();
}

// A QRect's right and bottom lie inside it, a TRect's outside, hence the +1. Example: a 100x16 row
// at y 16 gives TRect(0,16,100,32).
TRect TCustomListBox::ItemRect(int Index) const {
  QListWidget* list = NativeOf<QListWidget>(this);
  if (!list || !list->item(Index)) return TRect();
  QRect r = list->visualItemRect(list->item(Index));
  return TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

// Clearing the items rebuilds the list through ItemsChanged; the stored index is reset too.
void TCustomListBox::Clear() {
  FItems->Clear();
  FItemIndex = -1;
}

void TCustomListBox::ClearSelection() {
  if (QListWidget* list = NativeOf<QListWidget>(this)) list->clearSelection();
  FItemIndex = -1;
}

// A single-selection list ignores this.
void TCustomListBox::SelectAll() {
  if (QListWidget* list = NativeOf<QListWidget>(this))
    if (FMultiSelect) list->selectAll();
}

int TCustomListBox::Count() const { return FItems->Count(); }

void TCustomListBox::CMColorChanged(TMessage& Message) {
  TWinControl::CMColorChanged(Message);
  ApplyColor(TControlHost::Widget(this), Color(), QPalette::Base);
}

// ---------------------------------------------------------------------------
// Buttons

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  // The native button reports clicks itself (mouse and keyboard): no second click from the mouse messages.
  FControlStyle.Exclude(csClickEvents);
}

namespace {

// Qt would click a native button on its caption's Alt+letter by itself, before the focused
// control sees the key; accelerators go through CM_DIALOGCHAR instead, like the painted ones.
void NoNativeMnemonic(QAbstractButton* b) {
  if (b != nullptr) b->setShortcut(QKeySequence());
}

// The character of a CM_DIALOGCHAR marks the control's caption and the control can take it.
bool AcceleratorFor(TWinControl* Control, TWMKey& Message) {
  // The caption must hold this character as its accelerator, and the control must be able to take
  // the focus.
  return IsAccel(static_cast<Char>(Message.CharCode()), Control->Caption()) && Control->CanFocus();
}

}  // namespace

// Once the button exists, its own text is the source.
String TButtonControl::GetText() const {
  if (auto* b = NativeOf<QAbstractButton>(this)) return FromQString(b->text());
  return TControl::GetText();
}

// Qt sets a button's mnemonic shortcut from an "&" in its text, so the shortcut is removed again
// after each setText.
void TButtonControl::SetTextBuf(const String& v) {
  TControl::SetTextBuf(v);
  if (auto* b = NativeOf<QAbstractButton>(this)) {
    b->setText(ToQString(v));
    NoNativeMnemonic(b);
  }
}

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 75, 25); }

// autoDefault is off, so a focused button does not become the default on its own. Enter is handled
// in CMDialogKey.
void TButton::CreateWnd() {
  auto* b = new QPushButton(ToQString(TControl::GetText()));
  b->setAutoDefault(false);
  b->setDefault(FDefault);
  NoNativeMnemonic(b);
  TControlHost::Attach(this, b, false);
  QObject::connect(b, &QPushButton::clicked, [this] { GuardedCall([this] { Click(); }); });
}

// An accelerator clicks the button without moving the focus; a result of 1 marks the character as
// handled.
void TButton::CMDialogChar(TWMKey& Message) {
  if (AcceleratorFor(this, Message)) {
    Click();
    Message.SetResult(1);
    return;
  }
  TButtonControl::CMDialogChar(Message);
}

void TButton::SetDefault(bool v) {
  FDefault = v;
  if (auto* b = NativeOf<QPushButton>(this)) b->setDefault(v);
}

// Example: with ModalResult mrOk, the parent form's result becomes mrOk before the OnClick handler
// runs through the inherited Click.
void TButton::Click() {
  if (FModalResult != mrNone)
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  TButtonControl::Click();
}

void TButton::CMDialogKey(TWMKey& Message) {
  // Enter clicks the active button (the focused one, or the default one while no button has
  // the focus), Esc the cancel button, when the form lets keys through.
  TCustomForm* form = GetParentForm(this);
  TWinControl* focused = form != nullptr ? form->ActiveControl() : nullptr;
  // Example: when the form's active control is a TButton, only that button takes Enter. When it is
  // an edit, the default button does.
  const bool active = dynamic_cast<TButton*>(focused) != nullptr ? focused == this : FDefault;
  // Only an unshifted Enter or Esc counts, and only on a control that can take the focus.
  if (((Message.CharCode() == VK_RETURN && active) || (Message.CharCode() == VK_ESCAPE && FCancel)) &&
      KeyDataToShiftState(Message.KeyData()).Empty() && CanFocus()) {
    Click();
    Message.SetResult(1);
    return;
  }
  TButtonControl::CMDialogKey(Message);
}

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 97, 17); }

namespace {
// Check boxes and radio buttons answer clicks anywhere in their window, as on the original platform.
template <typename B>
class WholeAreaButton : public B {
public:
  using B::B;

protected:
  // Any point of the widget counts as a hit, not just the indicator and text.
  bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};
}  // namespace

struct TCheckView {
  static Qt::CheckState ToQt(TCheckBoxState s) {
    return s == cbChecked ? Qt::Checked : s == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked;
  }
};

// The native box is built from the stored state; tristate follows AllowGrayed.
void TCustomCheckBox::CreateWnd() {
  auto* b = new WholeAreaButton<QCheckBox>(ToQString(TControl::GetText()));
  b->setTristate(FAllowGrayed);
  b->setCheckState(TCheckView::ToQt(FState));
  NoNativeMnemonic(b);
  TControlHost::Attach(this, b, false);
  ApplyColor(b, Color(), QPalette::Window);
  // A change by the user takes the new state and clicks (a change in code has done both already).
  QObject::connect(b, &QCheckBox::stateChanged, [this](int s) {
    // SetState stores the new state before the native box changes, so a change made in code
    // arrives here equal to FState and raises no second click.
    TCheckBoxState st = s == Qt::Checked ? cbChecked : s == Qt::PartiallyChecked ? cbGrayed : cbUnchecked;
    if (st == FState) return;
    FState = st;
    GuardedCall([this] { Click(); });
  });
}

// FState is set before setCheckState, so the stateChanged handler returns early; Click then runs
// once.
void TCustomCheckBox::SetState(TCheckBoxState v) {
  if (v == FState) return;
  FState = v;
  if (auto* b = NativeOf<QCheckBox>(this)) b->setCheckState(TCheckView::ToQt(v));
  Click();
}

void TCustomCheckBox::CMDialogChar(TWMKey& Message) {
  if (AcceleratorFor(this, Message)) {
    SetFocus();
    // The next state, as a click steps it.
    if (auto* b = NativeOf<QCheckBox>(this)) b->click();
    Message.SetResult(1);
    return;
  }
  TButtonControl::CMDialogChar(Message);
}

void TCustomCheckBox::SetAllowGrayed(bool v) {
  FAllowGrayed = v;
  if (auto* b = NativeOf<QCheckBox>(this)) b->setTristate(v);
}

void TCustomCheckBox::CMColorChanged(TMessage& Message) {
  TButtonControl::CMColorChanged(Message);
  ApplyColor(TControlHost::Widget(this), Color(), QPalette::Window);
}

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 113, 17);
  // SetChecked turns the tab stop on for the checked button and off for the others.
  SetTabStop(false);  // only the checked button of a group is a tab stop
}

namespace {
// A radio button that the keyboard focuses (Tab, the arrow keys of its group) checks itself.
class RadioKeyFocus : public QObject {
public:
  RadioKeyFocus(QObject* parent, std::function<void()> check) : QObject(parent), check_(std::move(check)) {}

protected:
  // Only Tab and Shift+Tab focus checks the button; mouse focus is left to the clicked handler.
  // Returning false lets the focus event go on to the button.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) check_();
    }
    return false;
  }

private:
  std::function<void()> check_;
};
}  // namespace

// RadioKeyFocus is a child of the button, so it goes with it.
void TRadioButton::CreateWnd() {
  auto* b = new WholeAreaButton<QRadioButton>(ToQString(TControl::GetText()));
  // The group rule is kept here (siblings of the same parent), not by Qt.
  b->setAutoExclusive(false);
  b->setChecked(FChecked);
  NoNativeMnemonic(b);
  TControlHost::Attach(this, b, false);
  b->installEventFilter(new RadioKeyFocus(b, [this] { GuardedCall([this] { SetChecked(true); }); }));
  ApplyColor(b, Color(), QPalette::Window);
  // With auto-exclusive off, Qt toggles a checked button off when clicked, so it is checked again
  // here.
  QObject::connect(b, &QRadioButton::clicked, [this, b](bool) {
    // Clicking a radio button always leaves it checked.
    GuardedCall([this, b] {
      if (FChecked) {
        b->setChecked(true);
        return;
      }
      SetChecked(true);
    });
  });
}

// FChecked is set first, so a sibling's SetChecked(false) returns early and no loop arises. Only
// siblings with the same Parent are unchecked, and Click is raised only for the button that
// becomes checked.
void TRadioButton::SetChecked(bool v) {
  if (v == FChecked) return;
  FChecked = v;
  SetTabStop(v);
  if (auto* b = NativeOf<QRadioButton>(this)) b->setChecked(v);
  if (!v) return;
  if (TWinControl* p = Parent())
    for (int i = 0; i < p->ControlCount(); ++i)
      if (auto* r = dynamic_cast<TRadioButton*>(p->Controls(i)); r && r != this) r->SetChecked(false);
  Click();
}

void TRadioButton::CMDialogChar(TWMKey& Message) {
  if (AcceleratorFor(this, Message)) {
    SetFocus();
    SetChecked(true);
    Message.SetResult(1);
    return;
  }
  TButtonControl::CMDialogChar(Message);
}

void TRadioButton::CMColorChanged(TMessage& Message) {
  TButtonControl::CMColorChanged(Message);
  ApplyColor(TControlHost::Widget(this), Color(), QPalette::Window);
}

// ---------------------------------------------------------------------------
// TCustomGroupBox

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 185, 105);
  FControlStyle.Include(csAcceptsControls);
}

// The frame height is the absolute font Height, at least 1, or 13 when there is no canvas or font.
// Example: Height -11 moves the top by 13 and the sides and bottom by 2.
void TCustomGroupBox::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  int h = Canvas() && Font() ? std::max(1, Font()->Height() < 0 ? -Font()->Height() : Font()->Height()) : 13;
  Rect.Top += h + 2;
  Rect.Left += 2;
  Rect.Right -= 2;
  Rect.Bottom -= 2;
}

void TCustomGroupBox::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  const String caption = Caption();
  const int th = c->TextHeight(u"0");
  // The frame's top sits at half the text height, so its top line runs through the middle of the
  // caption.
  TRect frame(0, th / 2, Width(), Height());
  // Etched frame: shadow line, then highlight line one pixel inside.
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetColor(clBtnShadow);
  // The shadow rectangle is one pixel short on the right and bottom; the highlight one is shifted
  // one pixel in, giving the etched look.
  c->Rectangle(frame.Left, frame.Top, frame.Right - 1, frame.Bottom - 1);
  c->Pen()->SetColor(clBtnHighlight);
  c->Rectangle(frame.Left + 1, frame.Top + 1, frame.Right, frame.Bottom);
  if (!caption.empty()) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    // The caption's background is cleared from x 8 to 2 pixels past the text, breaking the frame
    // line behind it; the text starts at x 9.
    TRect r(8, 0, 8 + c->TextWidth(caption) + 2, th);
    c->FillRect(r);
    c->Brush()->SetStyle(bsClear);
    if (!Enabled()) c->Font()->SetColor(clGrayText);
    c->TextOut(9, 0, caption);
  }
}

void TCustomGroupBox::CMTextChanged(TMessage& Message) {
  TCustomControl::CMTextChanged(Message);
  Invalidate();
}

void TCustomGroupBox::CMFontChanged(TMessage& Message) {
  TCustomControl::CMFontChanged(Message);
  // The client rectangle depends on the font height (AdjustClientRect), so the children are
  // realigned.
  Realign();
  Invalidate();
}

// ---------------------------------------------------------------------------
// TScrollBar

struct TScrollView {
  static QScrollBar* Bar(const TScrollBar* s) { return NativeOf<QScrollBar>(s); }
};

// The steps are cached so sliderChange can tell a real step change from a repeated one.
TNativeScrollBar::TNativeScrollBar(Qt::Orientation o) : QScrollBar(o), single(singleStep()), page(pageStep()) {}

void TNativeScrollBar::sliderChange(SliderChange change) {
  // A steps change that leaves both steps as they were needs no repaint.
  if (change == SliderStepsChange && singleStep() == single && pageStep() == page) return;
  single = singleStep();
  page = pageStep();
  // Once the thumb has been painted, with no style sheets and a style whose scroll bars are not
  // transient, only the area around the old and new thumb is repainted instead of the whole bar.
  // While held, that repaint waits for Hold(false).
  if (change != SliderOrientationChange && !painted.isNull() && styleSheet().isEmpty() && qApp->styleSheet().isEmpty() &&
      !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this)) {
    if (held) heldChange = true;
    else UpdateThumb();
    return;
  }
  QScrollBar::sliderChange(change);
}

// Releasing the hold repaints once if changes came in while it was on.
void TNativeScrollBar::Hold(bool On) {
  held = On;
  if (!On && std::exchange(heldChange, false)) UpdateThumb();
}

// The region covers both the old and the new thumb, 2 pixels wider on each side, clipped to the
// widget.
void TNativeScrollBar::UpdateThumb() {
  // The thumb's frame may reach a pixel past its rectangle.
  if (const QRect thumb = Thumb(); thumb != painted)
    update(QRegion(painted.adjusted(-2, -2, 2, 2)).united(thumb.adjusted(-2, -2, 2, 2)) & rect());
}

void TNativeScrollBar::paintEvent(QPaintEvent* e) {
  QScrollBar::paintEvent(e);
  // Records where the thumb was last drawn, for UpdateThumb to compare against.
  painted = Thumb();
}

void TNativeScrollBar::resizeEvent(QResizeEvent* e) {
  // After a resize nothing counts as painted, so sliderChange uses the full repaint until the next
  // paint.
  painted = QRect();
  QScrollBar::resizeEvent(e);
}

QRect TNativeScrollBar::Thumb() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 121, 17);
  SetTabStop(true);
  FControlStyle.Exclude(csClickEvents);
}

void TScrollBar::CreateWnd() {
  auto* bar = new TNativeScrollBar(FKind == sbHorizontal ? Qt::Horizontal : Qt::Vertical);
  TControlHost::Attach(this, bar, false);
  ApplySettings();
  // When actionTriggered comes, sliderPosition already holds the new position. OnScroll may change
  // it, SetPosition clamps it to the range, and the bar is set back to FPosition so the result
  // shows.
  QObject::connect(bar, &QScrollBar::actionTriggered, [this, bar](int action) {
    if (FInCode) return;
    TScrollCode code = scPosition;
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: code = scLineDown; break;
      case QAbstractSlider::SliderSingleStepSub: code = scLineUp; break;
      case QAbstractSlider::SliderPageStepAdd: code = scPageDown; break;
      case QAbstractSlider::SliderPageStepSub: code = scPageUp; break;
      case QAbstractSlider::SliderToMinimum: code = scTop; break;
      case QAbstractSlider::SliderToMaximum: code = scBottom; break;
      case QAbstractSlider::SliderMove: code = scTrack; break;
      default: break;
    }
    GuardedCall([this, bar, code] {
      int pos = bar->sliderPosition();
      Scroll(code, pos);
      SetPosition(pos);
      TValueScope guard(FInCode, true);
      bar->setSliderPosition(FPosition);
    });
  });
  // Releasing the thumb: the position it was let go at, then the end of the scroll.
  QObject::connect(bar, &QScrollBar::sliderReleased, [this, bar] {
    if (FInCode) return;
    GuardedCall([this, bar] {
      for (TScrollCode code : {scPosition, scEndScroll}) {
        int pos = code == scPosition ? bar->sliderPosition() : FPosition;
        Scroll(code, pos);
        SetPosition(pos);
      }
      TValueScope guard(FInCode, true);
      bar->setSliderPosition(FPosition);
    });
  });
}

void TScrollBar::ApplySettings() {
  QScrollBar* bar = TScrollView::Bar(this);
  if (!bar) return;
  TValueScope guard(FInCode, true);
  bar->setOrientation(FKind == sbHorizontal ? Qt::Horizontal : Qt::Vertical);
  // The native range ends where a full page still fits.
  int page = std::max(0, FPageSize);
  // Example: Min 0, Max 100, PageSize 10 gives a native range of 0..91 and a page step of 10.
  // PageSize 0 gives 0..100 with LargeChange as the page step. The top never goes below Min.
  bar->setRange(FMin, std::max(FMin, FMax - (page > 0 ? page - 1 : 0)));
  bar->setPageStep(page > 0 ? page : FLargeChange);
  bar->setSingleStep(FSmallChange);
  bar->setValue(FPosition);
}

void TScrollBar::SetKind(TScrollBarKind v) {
  if (v == FKind) return;
  FKind = v;
  // Width and height swap. Example: 121x17 becomes 17x121.
  SetBounds(Left(), Top(), Height(), Width());
  ApplySettings();
}

void TScrollBar::SetPosition(int v) { SetParams(v, FMin, FMax); }

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
  // Nothing changes when the range is reversed. The position is clamped into the new range, and
  // Change runs only when the position moved. Example: position 50 with SetParams(50, 0, 30) gives
  // 30 and a Change.
  if (AMax < AMin) throw EInvalidOperation(u"Scroll bar property out of range");
  APosition = std::clamp(APosition, AMin, AMax);
  bool changed = APosition != FPosition;
  FMin = AMin;
  FMax = AMax;
  FPosition = APosition;
  ApplySettings();
  if (changed) Change();
}

void TScrollBar::SetPageSize(int v) {
  // A negative page size becomes 0. SmallChange and LargeChange are kept at 1 or more below.
  FPageSize = std::max(0, v);
  ApplySettings();
}

void TScrollBar::SetSmallChange(int v) {
  FSmallChange = std::max(1, v);
  ApplySettings();
}

void TScrollBar::SetLargeChange(int v) {
  FLargeChange = std::max(1, v);
  ApplySettings();
}

void TScrollBar::Change() {
  if (OnChange) OnChange(this);
}

// ScrollPos is passed by reference, so OnScroll can change the position the bar takes.
void TScrollBar::Scroll(TScrollCode ScrollCode, int& ScrollPos) {
  if (OnScroll) OnScroll(this, ScrollCode, ScrollPos);
}

// ---------------------------------------------------------------------------
// TCustomLabel

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 65, 17);
  FControlStyle.Include(csOpaque);
  FControlStyle.Include(csReplicatable);
}

// Left alignment and top layout need no flag. When accelerators are hidden, "&" is drawn as it is.
UINT TCustomLabel::DrawTextFlags() const {
  UINT f = DT_EXPANDTABS;
  if (FWordWrap) f |= DT_WORDBREAK;
  if (!FShowAccelChar) f |= DT_NOPREFIX;
  if (FAlignment == taRightJustify) f |= DT_RIGHT;
  if (FAlignment == taCenter) f |= DT_CENTER;
  return f;
}

void TCustomLabel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  // A transparent label fills nothing, so what lies behind it shows through.
  if (!FTransparent) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(r);
  }
  c->Brush()->SetStyle(bsClear);
  c->Font()->Assign(Font());
  if (!Enabled()) c->Font()->SetColor(clGrayText);
  String text = Caption();
  UINT flags = DrawTextFlags();
  // Example: for a client height of 40 and measured text of 16, tlCenter moves the top down 12 and
  // tlBottom 24.
  if (FLayout != tlTop) {
    TRect calc = r;
    DrawText(c->Handle(), text.c_str(), int(text.size()), &calc, flags | DT_CALCRECT);
    int dy = FLayout == tlBottom ? r.Height() - calc.Height() : (r.Height() - calc.Height()) / 2;
    r.Top += dy;
  }
  DrawText(c->Handle(), text.c_str(), int(text.size()), &r, flags);
}

// Only with AutoSize on. An empty caption is measured as one space, so the label keeps a line's
// height. Without word wrap the width starts at 0 and the measure widens it to the text; with word
// wrap the current width sets the breaks.
void TCustomLabel::AdjustBounds() {
  if (!FAutoSize) return;
  // Measured on a memory DC: the screen has no DC of its own here.
  HDC dc = CreateCompatibleDC(nullptr);
  TFont* font = Font();
  HGDIOBJ old = SelectObject(dc, font->Handle());
  String text = Caption().empty() ? String(u" ") : Caption();
  TRect r(0, 0, FWordWrap ? Width() : 0, 0);
  DrawText(dc, text.c_str(), int(text.size()), &r, DrawTextFlags() | DT_CALCRECT);
  // The old font goes back into the DC before the DC is deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  int x = Left();
  // A right-justified label keeps its right edge, a centered one its middle. Example: Left 10,
  // Width 65, text 40 wide gives x 35 for right-justified.
  if (FAlignment == taRightJustify) x = Left() + Width() - r.Width();
  if (FAlignment == taCenter) x = Left() + (Width() - r.Width()) / 2;
  SetBounds(x, Top(), r.Width(), r.Height());
}

void TCustomLabel::SetAlignment(TAlignment v) {
  FAlignment = v;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout v) {
  FLayout = v;
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool v) {
  FAutoSize = v;
  AdjustBounds();
}

void TCustomLabel::SetWordWrap(bool v) {
  FWordWrap = v;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool v) {
  FTransparent = v;
  // csOpaque tracks Transparent, so a transparent label is not taken as covering what lies behind
  // it.
  if (v)
    FControlStyle.Exclude(csOpaque);
  else
    FControlStyle.Include(csOpaque);
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool v) {
  FShowAccelChar = v;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* v) {
  FFocusControl = v;
  // Asks for a notice when the focus control is removed, which Notification uses to clear the
  // pointer.
  if (v) v->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::CMTextChanged(TMessage& Message) {
  TGraphicControl::CMTextChanged(Message);
  // A new caption can change the label's size when AutoSize is on.
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::CMFontChanged(TMessage& Message) {
  TGraphicControl::CMFontChanged(Message);
  // The font sets the measured size, so the bounds are worked out again before the repaint.
  AdjustBounds();
  Invalidate();
}
