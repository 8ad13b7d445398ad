#pragma once
// Private to platform/: helpers shared by the standard controls over native widgets.

#include <algorithm>
#include <functional>

#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QScrollBar>
#include <QValidator>
#include <QWidget>

#include "platform/ui/Controls_p.h"
#include "platform/win/QtBridge_p.h"
#include "platform/ui/StdCtrls.h"
#include "platform/win/Gdi_p.h"

// The native widget of a control, as its class; null while the control has no window.
template <typename W>
W* NativeOf(const TWinControl* c) {
  return qobject_cast<W*>(TControlHost::Widget(c));
}

// The window of an edit over a one-line window, showing the edit's text as it is now (text
// held for the form's next paint goes in first); nullptr when it has no such window. Code that
// reads or changes an edit's window gets it here.
QLineEdit* CurrentLineEdit(const TCustomEdit* Edit);

// Shows a control's colour in a widget's palette role (Base for edits, Window for panels).
inline void ApplyColor(QWidget* w, TColor color, QPalette::ColorRole role) {
  if (!w) return;
  QPalette p = w->palette();
  p.setColor(role, ToQColor(color));
  w->setPalette(p);
  if (role == QPalette::Window) w->setAutoFillBackground(true);
}

// A native scroll bar that repaints only what a change of its thumb changes. A new position,
// range or page repaints the thumb where it was last painted and where it is now, not the
// whole bar (a tall bar's groove is most of its painting), and nothing while the thumb stays
// where it was painted (a monitor's bar as lines come in, its thumb at its smallest at the
// end); steps set again to what they were repaint nothing. Where a style sheet styles the bar,
// its page areas may depend on the thumb, and the whole bar is repainted as Qt does.
class TNativeScrollBar : public QScrollBar {
public:
  explicit TNativeScrollBar(Qt::Orientation o);
  // While held, changes of the thumb only add up: the release repaints where it ended (a
  // range that grows before the position follows moves the thumb back where it was).
  void Hold(bool On);

protected:
  void sliderChange(SliderChange change) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

private:
  QRect Thumb() const;
  void UpdateThumb();
  int single, page;
  QRect painted;  // the thumb as last painted
  bool held = false, heldChange = false;
};

class QPainter;
class QStyleOptionViewItem;

// Paints one owner-drawn item of a list view: Draw gets Canvas on an image of the item's size,
// with Font and the brush and font colours of the item's state (Color when not selected), and
// the rectangle and state to draw; the image then goes to the view.
void PaintOwnerDrawnItem(QPainter* Painter, const QStyleOptionViewItem& Option, TCanvas* Canvas, TFont* Font,
                         TColor Color, const std::function<void(TRect, TOwnerDrawState)>& Draw);

// Turns what the user types to upper or lower case, as the control's CharCase asks at that
// moment, and, given a text limit, keeps typed or pasted text within it: what does not fit of
// an insertion is dropped, as the native edit drops it. Text set in code (inCode set) is
// neither limited nor converted here: the control converts it itself. A combo box's edit part
// takes the case for every text (caseInCode) and a chosen item's text whole (whole says which).
class TCharCaseValidator : public QValidator {
public:
  TCharCaseValidator(QObject* parent, const TEditCharCase& charCase, const int* maxLength = nullptr,
                     const bool* inCode = nullptr, bool caseInCode = false,
                     std::function<bool(const QString&)> whole = nullptr)
      : QValidator(parent), case_(charCase), maxLength_(maxLength), inCode_(inCode), caseInCode_(caseInCode),
        whole_(std::move(whole)) {
    if (auto* edit = qobject_cast<QLineEdit*>(parent)) last_ = edit->text();
  }
  State validate(QString& input, int& pos) const override {
    const bool code = inCode_ != nullptr && *inCode_;
    if (!code || caseInCode_) {
      if (case_ == ecUpperCase) input = input.toUpper();
      else if (case_ == ecLowerCase) input = input.toLower();
    }
    if (!code && maxLength_ != nullptr && !(whole_ && whole_(input))) LimitInsertion(input, pos, *maxLength_);
    last_ = input;
    return Acceptable;
  }

private:
  // Cuts what was inserted into last_ (ending at the caret) to the room the limit leaves.
  void LimitInsertion(QString& input, int& pos, int limit) const {
    const qsizetype n = input.size(), p = last_.size();
    if (limit <= 0 || n <= limit || n <= p) return;
    qsizetype suffix = 0;
    const qsizetype maxSuffix = std::min(p, n - std::clamp<qsizetype>(pos, 0, n));
    while (suffix < maxSuffix && input[n - 1 - suffix] == last_[p - 1 - suffix]) ++suffix;
    qsizetype prefix = 0;
    while (prefix < p - suffix && prefix < n - suffix && input[prefix] == last_[prefix]) ++prefix;
    const qsizetype kept = p - (p - suffix - prefix);  // the text around the insertion
    const qsizetype room = std::max<qsizetype>(0, limit - kept);
    const qsizetype inserted = n - suffix - prefix;
    if (inserted <= room) return;
    input = input.left(prefix + room) + input.right(suffix);
    pos = int(prefix + room);
  }

  const TEditCharCase& case_;
  const int* maxLength_;
  const bool* inCode_;
  bool caseInCode_;
  std::function<bool(const QString&)> whole_;
  mutable QString last_;
};

// Over a native window made of child widgets: a transparent window of the same size on top of
// them, passing the mouse through. Each time it is drawn, the control of that window gets
// WM_NCPAINT and then WM_PAINT, each with a DC on the layer in wParam, so what the control
// paints there shows over the native look. Stop ends the messages (the control is going).
class TPaintOverLayer : public QWidget {
public:
  explicit TPaintOverLayer(QWidget* Host) : QWidget(Host) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(Host->rect());
    Host->installEventFilter(this);
    raise();
    show();
  }
  void Stop() { stopped_ = true; }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched == parentWidget()) {
      if (Event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
      // A part the native window makes later must not cover the layer.
      else if (Event->type() == QEvent::ChildAdded) raise();
    }
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    TWinControl* control = TControlHost::ControlOf(parentWidget());
    if (stopped_ || control == nullptr || control->IsDestroying() || size().isEmpty()) return;
    HDC dc = CreateDeviceDC(this);
    if (dc == nullptr) return;
    GuardedCall([control, dc] {
      control->Perform(WM_NCPAINT, reinterpret_cast<WPARAM>(dc), 0);
      control->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    });
    DeleteDeviceDC(dc);
  }

private:
  bool stopped_ = false;
};
