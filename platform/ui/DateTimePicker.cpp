// Date-time picker: a date-time edit with a check box in front and a drop-down calendar.
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/MonthCal.h"
#include "platform/ui/StdCtrls_p.h"
#include "platform/win/WinUser_p.h"

namespace {

// ---- Conversions

QDateTime ToQDateTime(TDateTime v) {
  SYSTEMTIME st;
  DateTimeToSystemTime(v, st);
  return QDateTime(QDate(st.wYear, st.wMonth, st.wDay), QTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds));
}

bool ToSystemTime(const QDateTime& v, SYSTEMTIME& st) {
  if (!v.isValid()) return false;
  QDate d = v.date();
  QTime t = v.time();
  st.wYear = WORD(d.year());
  st.wMonth = WORD(d.month());
  st.wDay = WORD(d.day());
  st.wDayOfWeek = WORD(d.dayOfWeek() % 7);
  st.wHour = WORD(t.hour());
  st.wMinute = WORD(t.minute());
  st.wSecond = WORD(t.second());
  st.wMilliseconds = WORD(t.msec());
  return true;
}

QDateTime FromSystemTime(const SYSTEMTIME& st) {
  QDate d(st.wYear, st.wMonth, st.wDay);
  QTime t(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
  if (!d.isValid() || !t.isValid()) return QDateTime();
  return QDateTime(d, t);
}

const QDate kMinDate(1601, 1, 1);
const QDate kMaxDate(9999, 12, 31);

// ---- Formats

bool IsFieldLetter(Char c) {
  return c == u'd' || c == u'M' || c == u'y' || c == u'h' || c == u'H' || c == u'm' || c == u's' || c == u't';
}

// The native format in Qt's letters. Qt knows no one-digit year and no one-letter AM/PM mark:
// they show as two digits and as the whole mark. Every other character is quoted for Qt.
QString QtFormatOf(const String& f) {
  QString out, literal;
  auto flush = [&] {
    if (literal.isEmpty()) return;
    out += u'\'';
    for (QChar c : literal) out += c == u'\'' ? QStringLiteral("''") : QString(c);
    out += u'\'';
    literal.clear();
  };
  // The loop advances i itself: by one per literal character, past a whole quoted run, or past a
  // whole run of one field letter. Example: "d 'of' MMMM" becomes d' of 'MMMM, because the space,
  // the quoted text and the next space all gather in literal until the M run flushes them.
  for (size_t i = 0; i < f.size();) {
    Char c = f[i];
    // An opening quote with no closing quote takes the rest of the format as literal text, because
    // the inner loop simply runs out.
    if (c == u'\'') {
      // Quoted text up to the next lone quote; '' inside is one quote.
      ++i;
      while (i < f.size()) {
        if (f[i] == u'\'') {
          if (i + 1 < f.size() && f[i + 1] == u'\'') {
            literal += u'\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        literal += QChar(f[i++]);
      }
      continue;
    }
    if (!IsFieldLetter(c)) {
      literal += QChar(c);
      ++i;
      continue;
    }
    // n counts a run of one letter. For example, "yyy" gives n = 3, and the y case turns it into
    // yyyy.
    size_t n = 1;
    while (i + n < f.size() && f[i + n] == c) ++n;
    i += n;
    flush();
    switch (c) {
      // Day and month runs keep their length up to four letters, so a run of five or more becomes
      // four.
      case u'd': out += QString(int(std::min<size_t>(n, 4)), u'd'); break;
      case u'M': out += QString(int(std::min<size_t>(n, 4)), u'M'); break;
      case u'y': out += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
      // Hour, minute and second runs of two or more letters all become the two-digit form.
      case u'h': out += n == 1 ? QStringLiteral("h") : QStringLiteral("hh"); break;
      case u'H': out += n == 1 ? QStringLiteral("H") : QStringLiteral("HH"); break;
      case u'm': out += n == 1 ? QStringLiteral("m") : QStringLiteral("mm"); break;
      case u's': out += n == 1 ? QStringLiteral("s") : QStringLiteral("ss"); break;
      case u't': out += QStringLiteral("AP"); break;
    }
  }
  // Literal text after the last field is only written by this final flush.
  flush();
  return out;
}

// A format of FormatDateTime's letters (the locale's date and time formats) in the native
// letters: m after h is the minute, otherwise the month; n is the minute; h is 0..23 unless
// the format has an AM/PM mark.
String NativeOfLocaleFormat(const String& f) {
  // lower is an ASCII-only lowercase copy of f, the same length, so its indexes match f. Matching
  // uses lower, while quoted and unknown text is copied from f with its case intact.
  String lower;
  for (Char c : f) lower += (c >= u'A' && c <= u'Z') ? Char(c + 32) : c;
  // Whether the format is 12-hour is decided over the whole format first, so an h that comes
  // before the AM/PM mark already becomes the 12-hour h.
  const bool ampm = lower.find(u"am/pm") != String::npos || lower.find(u"a/p") != String::npos ||
                    lower.find(u"ampm") != String::npos;
  String out;
  bool afterHour = false;
  for (size_t i = 0; i < f.size();) {
    Char c = lower[i];
    // Either a double or a single quote opens quoted text, which runs to the next quote of the
    // same kind. It is always rewritten with single quotes, as QtFormatOf expects.
    if (f[i] == u'"' || f[i] == u'\'') {
      Char q = f[i];
      size_t end = f.find(q, i + 1);
      // With no closing quote the rest of f is taken, and i ends past the end, which stops the
      // loop.
      if (end == String::npos) end = f.size();
      out += u'\'' + f.substr(i + 1, end - i - 1) + u'\'';
      i = end + 1;
      continue;
    }
    // "ampm" is four letters and "am/pm" five. Both become the two-letter mark tt, while "a/p"
    // becomes the one-letter t.
    if (lower.compare(i, 5, u"am/pm") == 0 || lower.compare(i, 4, u"ampm") == 0) {
      out += u"tt";
      i += lower.compare(i, 4, u"ampm") == 0 ? 4 : 5;
      continue;
    }
    if (lower.compare(i, 3, u"a/p") == 0) {
      out += u"t";
      i += 3;
      continue;
    }
    // Runs are counted on lower, so "Mm" counts as one run of two m's.
    size_t n = 1;
    while (i + n < f.size() && lower[i + n] == c) ++n;
    switch (c) {
      case u'y': out += String(n, u'y'); break;
      case u'd': out += String(n, u'd'); break;
      // Examples: "h:mm" gives minutes mm, because ':' is not a letter and leaves afterHour set.
      // "d/m/yy" gives month M. "h mmm" gives MMM, because a run of three is always the month.
      case u'm': out += String(n, afterHour && n <= 2 ? u'm' : u'M'); break;
      case u'n': out += String(std::min<size_t>(n, 2), u'm'); break;
      case u's': out += String(std::min<size_t>(n, 2), u's'); break;
      case u'h': out += String(std::min<size_t>(n, 2), ampm ? u'h' : u'H'); break;
      // Any other character or letter run is copied as it stands from f.
      default: out += f.substr(i, n); break;
    }
    // m right after an hour field (separators between) is the minute.
    if (c >= u'a' && c <= u'z') afterHour = c == u'h';
    i += n;
  }
  return out;
}

// ---- Widgets

// The fields. Keys act as the native control's: Right and Left move between the fields,
// Up and Down step the field, digits type into it; nothing else edits the text.
class PickerEdit : public QDateTimeEdit {
public:
  using QDateTimeEdit::lineEdit;
  // Set by CreateWnd. It is called for F4 and Alt+Down instead of passing them to the base class.
  std::function<void()> onPopupRequest;  // F4 or Alt+Down

  // The index wraps around. With three fields, -1 becomes ((-1 % 3) + 3) % 3 = 2 and 3 becomes 0,
  // so Left on the first field goes to the last. With no fields nothing happens.
  void SelectField(int index) {
    int count = sectionCount();
    if (count <= 0) return;
    index = ((index % count) + count) % count;
    setCurrentSectionIndex(index);
    // The field shows selected only while the picker has the focus.
    if (parentWidget() != nullptr && parentWidget()->hasFocus()) setSelectedSection(sectionAt(index));
    else lineEdit()->deselect();
  }
  // Opens the calendar as a click on the drop-down button does.
  void ClickButton() {
    // The point is taken 6 pixels in from the right edge at half height, as the button's place.
    // The events go straight to the base handlers, so this class's mousePressEvent, and its
    // dropping of typed digits, is skipped.
    QPointF p(width() - 6, height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, p, mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, p, mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QDateTimeEdit::mousePressEvent(&press);
    QDateTimeEdit::mouseReleaseEvent(&release);
  }
  // Public entry for SetField, so a field chosen in code never inherits digits typed into another.
  void ForgetTyping() { DropTyped(); }
  // filled_ counts the fields finished by typing digits, over the edit's whole life. A year counts
  // once it has all its digits.
  int FieldsFilled() const { return filled_; }

protected:
  // The keypad modifier is dropped so keypad digits and arrows act as the main keys. plain still
  // allows Shift, so a shifted printable character is typed.
  void keyPressEvent(QKeyEvent* e) override {
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool plain = (mods & ~Qt::ShiftModifier) == Qt::NoModifier;
    switch (e->key()) {
      case Qt::Key_Right:
      case Qt::Key_Left:
        // Left or Right with a modifier leaves the switch. Since it has no text, it ends in the
        // base handler below.
        if (mods != Qt::NoModifier) break;
        DropTyped();
        SelectField(currentSectionIndex() + (e->key() == Qt::Key_Right ? 1 : -1));
        return;
      // Home and End jump to the first and last field whatever the modifiers.
      case Qt::Key_Home:
      case Qt::Key_End:
        DropTyped();
        SelectField(e->key() == Qt::Key_Home ? 0 : sectionCount() - 1);
        return;
      case Qt::Key_F4:
        if (onPopupRequest) onPopupRequest();
        return;
      // Only Alt+Down opens the calendar. Plain Down steps the field like Up.
      case Qt::Key_Down:
        if (mods == Qt::AltModifier) {
          if (onPopupRequest) onPopupRequest();
          return;
        }
        [[fallthrough]];
      case Qt::Key_Up:
      case Qt::Key_PageUp:
      // The base class steps the current field. The field index is saved and selected again, so
      // the same field stays current and highlighted after the step.
      case Qt::Key_PageDown: {
        DropTyped();
        int index = currentSectionIndex();
        QDateTimeEdit::keyPressEvent(e);
        SelectField(index);
        return;
      }
      // Backspace and Delete only give up the typed digits. They never reach the base class, so no
      // text is deleted.
      case Qt::Key_Backspace:
      case Qt::Key_Delete:
        DropTyped();
        return;
      default:
        break;
    }
    const QString text = e->text();
    // A plain printable character is always swallowed here, so the base class never inserts text.
    // Keys with Ctrl or Alt, or with no printable text, go to the base handler.
    if (plain && text.size() == 1 && text[0].isPrint()) {
      if (text[0] >= u'0' && text[0] <= u'9') TypeDigit(text[0].unicode() - u'0');
      else TypeLetter(text[0]);
      return;
    }
    QDateTimeEdit::keyPressEvent(e);
  }
  // Typed digits are given up, the field index is kept across the base handler, and the text is
  // deselected. The field stays current but shows no highlight without focus.
  void focusOutEvent(QFocusEvent* e) override {
    DropTyped();
    int index = currentSectionIndex();
    QDateTimeEdit::focusOutEvent(e);
    setCurrentSectionIndex(index);
    lineEdit()->deselect();
  }
  // Focus coming back selects the field that was current again.
  void focusInEvent(QFocusEvent* e) override {
    int index = currentSectionIndex();
    QDateTimeEdit::focusInEvent(e);
    SelectField(index);
  }
  // Pending digits are given up before the base class moves the cursor.
  void mousePressEvent(QMouseEvent* e) override {
    DropTyped();
    QDateTimeEdit::mousePressEvent(e);
  }
  // A click in the text selects the whole field it lands in.
  bool eventFilter(QObject* o, QEvent* e) override {
    // This filter sits on the line edit, installed by PickerWidget's constructor. A press drops
    // typed digits; a release lets the base class place the cursor first, then selects the whole
    // field at it.
    if (o == lineEdit() && e->type() == QEvent::MouseButtonPress) DropTyped();
    if (o == lineEdit() && e->type() == QEvent::MouseButtonRelease) {
      bool r = QDateTimeEdit::eventFilter(o, e);
      SelectField(currentSectionIndex());
      return r;
    }
    return QDateTimeEdit::eventFilter(o, e);
  }

private:
  // Empty text or any non-digit gives false, so digits typed on a field shown as a name, such as a
  // month name, are ignored.
  bool Numeric(Section s) const {
    QString part = sectionText(s);
    if (part.isEmpty()) return false;
    return std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); });
  }

  // QtFormatOf writes the 12-hour mark as AP, so this test decides whether hours are typed as
  // 1..12 or as 0..23.
  bool TwelveHour() const { return displayFormat().contains(u"AP") || displayFormat().contains(u"ap"); }

  // An invalid or out-of-range date or time is dropped without a change. The field is selected
  // again either way, since setting the value can move the selection.
  void Apply(const QDate& d, const QTime& t) {
    int index = currentSectionIndex();
    if (d.isValid() && t.isValid() && d >= kMinDate && d <= kMaxDate) setDateTime(QDateTime(d, t));
    SelectField(index);
  }

  void TypeDigit(int digit) {
    const int index = currentSectionIndex();
    const Section s = currentSection();
    // A year shown half typed is read as typed, not from the field's text.
    if (!partial_ && !Numeric(s)) return;
    // Digits typed into another field are given up first, so each field starts with an empty
    // typed_.
    if (typedIndex_ != index) {
      DropTyped();
      typedIndex_ = index;
    }
    // The year's width is fixed at its first digit: a field shown with four or more characters
    // needs four digits, and a shorter one needs two.
    if (typed_.isEmpty() && s == YearSection) yearWidth_ = sectionText(s).size() >= 4 ? 4 : 2;
    typed_ += QChar(u'0' + digit);
    const QDateTime v = dateTime();
    const QDate d = v.date();
    const QTime t = v.time();
    if (s == YearSection) {
      const int width = yearWidth_;
      // A year still missing digits only shows what has been typed and changes no value.
      if (typed_.size() < width) {
        ShowTyped();
        return;
      }
      int year = typed_.toInt();
      DropTyped();
      // filled_ counts the year here, even if the year then turns out invalid and is not applied.
      ++filled_;
      // The two-digit pivot is 30: "07" gives 2007 and "95" gives 1995.
      if (width == 2) year += year < 30 ? 2000 : 1900;
      // Day 1 checks that the year and month are valid. The day is then cut to the month's length,
      // so 29 February 2024 with year 2023 typed becomes 28 February 2023.
      QDate nd(year, d.month(), 1);
      if (!nd.isValid()) return;
      Apply(QDate(year, d.month(), std::min(d.day(), nd.daysInMonth())), t);
      return;
    }
    // The default range 0..59 serves minutes and seconds.
    int min = 0, max = 59;
    switch (s) {
      // The largest day comes from the current month, for example 28 for February 2023.
      case DaySection: min = 1; max = d.daysInMonth(); break;
      case MonthSection: min = 1; max = 12; break;
      case HourSection: min = TwelveHour() ? 1 : 0; max = TwelveHour() ? 12 : 23; break;
      case MSecSection: max = 999; break;
      default: break;
    }
    int n = typed_.toInt();
    // A number over the top starts again from the last digit. In the month field, "1" then "3"
    // gives 13 > 12, so typing continues from "3" and the month becomes 3.
    if (n > max) {
      typed_ = QString(QChar(u'0' + digit));
      n = digit;
    }
    const int width = s == MSecSection ? 3 : 2;
    // A field is finished once it is full or once another digit could only go over the top. In the
    // month field "2" finishes at once (20 > 12), while "1" waits for a second digit but already
    // sets January.
    if (typed_.size() >= width || n * 10 > max) {  // no further digit fits
      DropTyped();
      ++filled_;
    }
    // A number below the minimum is not applied but stays typed. In the month field "0" then "7"
    // gives "07", which is full, and sets July.
    if (n < min) return;
    switch (s) {
      case DaySection: Apply(QDate(d.year(), d.month(), n), t); break;
      // The day is cut to the new month, so 31 January 2023 with month 2 typed becomes 28
      // February.
      case MonthSection: Apply(QDate(d.year(), n, std::min(d.day(), QDate(d.year(), n, 1).daysInMonth())), t); break;
      case HourSection: {
        int h = n;
        // In 12-hour form the typed hour keeps the current half of the day. Typing 12 before noon
        // gives 0, and typing 3 after noon gives 15.
        if (TwelveHour()) h = (n % 12) + (t.hour() >= 12 ? 12 : 0);
        Apply(d, QTime(h, t.minute(), t.second(), t.msec()));
        break;
      }
      case MinuteSection: Apply(d, QTime(t.hour(), n, t.second(), t.msec())); break;
      case SecondSection: Apply(d, QTime(t.hour(), t.minute(), n, t.msec())); break;
      case MSecSection: Apply(d, QTime(t.hour(), t.minute(), t.second(), n)); break;
      default: break;
    }
  }

  // The digits of a year typed so far show in its field, selected, until the year is whole.
  void ShowTyped() {
    // With no selection (start -1) nothing is shown. Otherwise the selected field text is replaced
    // by the typed digits with the line edit's signals blocked, and those digits are selected. For
    // example, "2024" selected becomes "1" selected after typing 1.
    QLineEdit* e = lineEdit();
    const int at = e->selectionStart();
    if (at < 0) return;
    const int length = static_cast<int>(e->selectedText().size());
    const QSignalBlocker quiet(e);
    QString t = e->text();
    t.replace(at, length, typed_);
    e->setText(t);
    e->setSelection(at, static_cast<int>(typed_.size()));
    partial_ = true;
  }
  // Typing given up or done: the field shows the value again.
  void DropTyped() {
    // typed_ is always cleared. The text is only rebuilt from the value when a half-typed year is
    // on show.
    typed_.clear();
    if (!partial_) return;
    partial_ = false;
    const int index = currentSectionIndex();
    {
      const QSignalBlocker quiet(lineEdit());
      lineEdit()->setText(textFromDateTime(dateTime()));
    }
    SelectField(index);
  }

  // Any letter gives up typed digits first. Only on the AM/PM field does it act: a moves an
  // afternoon hour to the morning (15:00 becomes 3:00), p does the reverse, and every other case
  // changes nothing.
  void TypeLetter(QChar c) {
    DropTyped();
    if (currentSection() != AmPmSection) return;
    const QDateTime v = dateTime();
    QTime t = v.time();
    const QChar l = c.toLower();
    int h = t.hour();
    if (l == u'a' && h >= 12) h -= 12;
    else if (l == u'p' && h < 12) h += 12;
    else return;
    Apply(v.date(), QTime(h, t.minute(), t.second(), t.msec()));
  }

  // The digits typed so far into the field at typedIndex_.
  QString typed_;
  bool partial_ = false;  // the year field shows the digits typed so far
  int yearWidth_ = 4;     // the digits of the year being typed
  // The field index that typed_ belongs to; -1 when none.
  int typedIndex_ = -1;
  int filled_ = 0;
};

// The drop-down month calendar, with a window handle of its own for the messages of a month
// calendar (MCM_GETMINREQRECT; its style through GWL_STYLE: week numbers, today's mark, the
// "Today:" line). The handle is not the window of the calendar's widgets, so focus and input
// stay the picker's.
class MonthCalendar : public QCalendarWidget {
public:
  // The "Today:" line is appended to the calendar's own layout when that is a box layout.
  // ApplyStyle(0) starts with no week numbers, the today line shown and today circled.
  MonthCalendar() {
    today_ = new QLabel(this);
    today_->setAlignment(Qt::AlignCenter);
    today_->setContentsMargins(0, 2, 0, 3);
    today_->installEventFilter(this);
    today_->setText(ToQString(u"Today: " + DateToStr(Date())));
    if (auto* box = qobject_cast<QBoxLayout*>(layout())) box->addWidget(today_);
    // Messages sent to the handle reach WindowMessage, which answers them from the widget.
    handle_ = CreateWindowHandle(nullptr, [this](TMessage& m) { WindowMessage(m); });
    handle_->widget = this;
    ApplyStyle(0);
  }
  // The window handle made in the constructor is destroyed with the calendar.
  ~MonthCalendar() override { DestroyWindowHandle(handle_); }
  HWND Handle() const { return handle_; }

  // Both size hints add the "Today:" line's height while it is shown, so MCM_GETMINREQRECT reports
  // room for it.
  QSize minimumSizeHint() const override { return WithToday(QCalendarWidget::minimumSizeHint()); }
  QSize sizeHint() const override { return WithToday(QCalendarWidget::sizeHint()); }

protected:
  // The line is rewritten on each showing, so a pop-up left open past midnight still shows the
  // right date when opened again.
  void showEvent(QShowEvent* e) override {
    today_->setText(ToQString(u"Today: " + DateToStr(Date())));
    QCalendarWidget::showEvent(e);
  }
  // A click on the "Today:" line picks today, as a click on its day would.
  bool eventFilter(QObject* o, QEvent* e) override {
    // The release is consumed, so the label itself does nothing more with it.
    if (o == today_ && e->type() == QEvent::MouseButtonRelease) {
      const QDate today = QDate::currentDate();
      setSelectedDate(today);
      emit clicked(today);
      return true;
    }
    return QCalendarWidget::eventFilter(o, e);
  }

private:
  QSize WithToday(QSize s) const {
    // A hidden "Today:" line, under MCS_NOTODAY, adds nothing.
    if (!today_->isHidden()) s.rheight() += today_->sizeHint().height();
    return s;
  }
  void WindowMessage(TMessage& m) {
    // MCM_GETMINREQRECT fills the caller's RECT with the smallest size from (0, 0) and returns 1.
    // A null pointer leaves the result unchanged.
    if (m.Msg == MCM_GETMINREQRECT) {
      auto* r = reinterpret_cast<RECT*>(m.LParam);
      if (r == nullptr) return;
      const QSize s = minimumSizeHint();
      *r = RECT(0, 0, s.width(), s.height());
      m.Result = 1;
    } else if (m.Msg == WM_STYLECHANGED && static_cast<int>(m.WParam) == GWL_STYLE && m.LParam != 0) {
      ApplyStyle(reinterpret_cast<const STYLESTRUCT*>(m.LParam)->styleNew);
    }
  }
  void ApplyStyle(DWORD Style) {
    // MCS_WEEKNUMBERS shows a column of ISO week numbers; without it there is no vertical header.
    setVerticalHeaderFormat(Style & MCS_WEEKNUMBERS ? ISOWeekNumbers : NoVerticalHeader);
    today_->setHidden((Style & MCS_NOTODAY) != 0);
    circle_ = !(Style & MCS_NOTODAYCIRCLE);
    // The smallest size follows at once, so the window can be sized to it straight away.
    if (layout() != nullptr) layout()->activate();
    updateGeometry();
    update();
  }
  // Today's day is circled in dark red unless the style says otherwise.
  void paintCell(QPainter* Painter, const QRect& Rect, QDate Day) const override {
    // The normal cell is drawn first, and the circle goes over it.
    QCalendarWidget::paintCell(Painter, Rect, Day);
    if (!circle_ || Day != QDate::currentDate()) return;
    Painter->save();
    Painter->setRenderHint(QPainter::Antialiasing);
    Painter->setPen(QPen(QColor(192, 0, 0), 1.5));
    Painter->setBrush(Qt::NoBrush);
    // The ellipse is inset by the pen's width, 1.5, so the ring stays inside the cell.
    Painter->drawEllipse(QRectF(Rect).adjusted(1.5, 1.5, -1.5, -1.5));
    Painter->restore();
  }

  QLabel* today_;
  HWND handle_;
  bool circle_ = true;
};

// Watches the calendar pop-up opening and closing.
class PopupWatch : public QObject {
public:
  std::function<void(bool shown)> onShown;

protected:
  // The filter always returns false, so the pop-up still gets its own show and hide events.
  bool eventFilter(QObject*, QEvent* e) override {
    if (onShown && (e->type() == QEvent::Show || e->type() == QEvent::Hide)) onShown(e->type() == QEvent::Show);
    return false;
  }
};

// The picker's window: check box, fields and what is drawn over them. The window holds the
// focus and hands keys and focus to the fields, so the control's key messages see every key.
class PickerWidget : public QWidget {
public:
  // The check box takes no focus, so clicking it leaves the focus on the picker. Focus given to
  // the fields passes to this window through the focus proxy.
  PickerWidget() {
    check = new QCheckBox(this);
    check->setFocusPolicy(Qt::NoFocus);
    edit = new PickerEdit;
    edit->setParent(this);
    edit->setFocusProxy(this);
    // The line edit's mouse events go through PickerEdit::eventFilter, which selects whole fields.
    edit->lineEdit()->installEventFilter(edit);
    // Drawn over the fields and the check box.
    decor = new TPaintOverLayer(this);
    // Input-method events and queries are passed on to the fields below, so composed text reaches
    // them.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
  }
  QCheckBox* check;
  PickerEdit* edit;
  TPaintOverLayer* decor;
  PopupWatch* watch = nullptr;  // made with the calendar
  MonthCalendar* month = nullptr;  // made with the pop-up, owned by it
  // This value is only used before the calendar exists; after that the calendar window's own style
  // is the one in force.
  DWORD calendarStyle = 0;         // MCS_* set through DTM_SETMCSTYLE before the calendar is made
  // The value last seen from dateTimeChanged. A signal carrying the same value is not reported
  // again.
  QDateTime shown;                 // the value the fields last reported
  std::function<void(QWidget* from, QMouseEvent* e)> onChildMouse;

  // The calendar's styles: its window's once it is made.
  DWORD CalendarStyle() const {
    // Once the calendar exists, its window style is read back, so DTM_GETMCSTYLE reflects it.
    return month != nullptr ? static_cast<DWORD>(GetWindowLong(month->Handle(), GWL_STYLE)) : calendarStyle;
  }

  // A positive value limits the fields to that height at the top; the rest of the window is left
  // to paintEvent's fill.
  int fieldsHeight = 0;  // the fields' line; 0: the whole height

  void LayoutParts() {
    // The fields' height is capped to the window: fieldsHeight 30 in a window 21 high gives 21.
    const int h = fieldsHeight > 0 ? std::min(fieldsHeight, height()) : height();
    int x = 0;
    if (check->isVisibleTo(this)) {
      QSize s = check->sizeHint();
      // The check box sits 3 pixels from the left, centred on the fields' line. QRect::right() is
      // left + width - 1, so a check box 13 wide puts the fields at x = 3 + 12 + 2 = 17.
      check->setGeometry(3, (h - s.height()) / 2, s.width(), s.height());
      x = check->geometry().right() + 2;
    }
    edit->setGeometry(x, 0, std::max(0, width() - x), h);
    // The paint-over layer covers the whole window and is raised above the check box and the
    // fields.
    decor->setGeometry(rect());
    decor->raise();
  }

protected:
  void resizeEvent(QResizeEvent*) override { LayoutParts(); }
  // The window is filled with the fields' Base colour, so any space beside or below them matches.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), edit->palette().color(QPalette::Base));
  }
  // Key, focus and input-method events are delivered straight to PickerEdit's handlers, since this
  // window holds the focus and not the fields.
  void keyPressEvent(QKeyEvent* e) override { edit->event(e); }
  void keyReleaseEvent(QKeyEvent* e) override { edit->event(e); }
  void focusInEvent(QFocusEvent* e) override { edit->event(e); }
  void focusOutEvent(QFocusEvent* e) override { edit->event(e); }
  void inputMethodEvent(QInputMethodEvent* e) override { edit->event(e); }
  QVariant inputMethodQuery(Qt::InputMethodQuery q) const override { return edit->inputMethodQuery(q); }
  // Mouse input over the fields and the check box is the control's too.
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        if (onChildMouse) onChildMouse(static_cast<QWidget*>(o), static_cast<QMouseEvent*>(e));
        break;
      default:
        break;
    }
    return false;
  }

public:
  // Mouse tracking lets moves without a pressed button reach the filter too.
  void WatchChildMouse() {
    for (QWidget* w : {static_cast<QWidget*>(check), static_cast<QWidget*>(edit), static_cast<QWidget*>(edit->lineEdit())}) {
      w->installEventFilter(this);
      w->setMouseTracking(true);
    }
  }
};

}  // namespace

// ---------------------------------------------------------------------------

void DateTimeToSystemTime(TDateTime DateTime, SYSTEMTIME& SystemTime) {
  uint16_t y, mo, d, h, mi, s, ms;
  DecodeDateTime(DateTime, y, mo, d, h, mi, s, ms);
  SystemTime.wYear = y;
  SystemTime.wMonth = mo;
  SystemTime.wDay = d;
  // wDayOfWeek is DayOfWeek's result less one.
  SystemTime.wDayOfWeek = WORD(DayOfWeek(DateTime) - 1);
  SystemTime.wHour = h;
  SystemTime.wMinute = mi;
  SystemTime.wSecond = s;
  SystemTime.wMilliseconds = ms;
}

TDateTime SystemTimeToDateTime(const SYSTEMTIME& SystemTime) {
  TDateTime date = EncodeDate(SystemTime.wYear, SystemTime.wMonth, SystemTime.wDay);
  TDateTime time = EncodeTime(SystemTime.wHour, SystemTime.wMinute, SystemTime.wSecond, SystemTime.wMilliseconds);
  // Before 1899-12-30 the time of day counts away from zero, as the date does.
  return date < 0 ? date - time : date + time;
}

// Helper that reads the picker's fields and finds its widget.
struct TPickerView {
  // Null while no window exists, and whenever the hosted widget is not a PickerWidget.
  static PickerWidget* Of(const TDateTimePicker* p) { return dynamic_cast<PickerWidget*>(TControlHost::Widget(p)); }
  // Tells the control what the user did, as the native window's notification.
  static void Notify(TDateTimePicker* p, UINT code, DWORD flags) {
    // The notification carries the fields' value in st. It is sent as CN_NOTIFY to the control
    // itself, through GuardedCall, and reaches CNNotify through Dispatch.
    NMDATETIMECHANGE nm;
    nm.nmhdr.hwndFrom = p->FHandle;
    nm.nmhdr.code = code;
    nm.dwFlags = flags;
    if (PickerWidget* w = Of(p)) ToSystemTime(w->edit->dateTime(), nm.st);
    GuardedCall([&] { p->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm)); });
  }
  // A custom format comes first. Otherwise a time picker uses the long time format, and a date
  // picker uses the long or the short date format. Each is turned into Qt's letters at the end.
  static QString DisplayFormat(const TDateTimePicker* p) {
    if (!p->FFormat.empty()) return QtFormatOf(p->FFormat);
    if (p->FKind == dtkTime) return QtFormatOf(NativeOfLocaleFormat(FormatSettings.LongTimeFormat));
    return QtFormatOf(NativeOfLocaleFormat(p->FDateFormat == dfLong ? FormatSettings.LongDateFormat
                                                                     : FormatSettings.ShortDateFormat));
  }
};

// No window exists yet: the value and the other settings are stored in fields and applied by
// ApplySettings once CreateWnd runs.
TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 186, 21);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  // The fields keep the mouse themselves (text selection, the calendar's button).
  FControlStyle.Exclude(csCaptureMouse);
  FControlStyle.Exclude(csSetCaption);
  FDateTime = Now();
}

TDateTimePicker::~TDateTimePicker() {
  // The window goes later, with the windowed control: nothing it does then may reach here.
  if (PickerWidget* w = TPickerView::Of(this)) {
    // Signals and every callback into this object are cut, and the paint-over layer is stopped.
    QObject::disconnect(w->edit, nullptr, nullptr, nullptr);
    QObject::disconnect(w->check, nullptr, nullptr, nullptr);
    w->decor->Stop();
    w->onChildMouse = nullptr;
    w->edit->onPopupRequest = nullptr;
    if (w->watch) w->watch->onShown = nullptr;
  }
}

void TDateTimePicker::CreateWnd() {
  // A fixed English (US) locale makes month and day names and the AM/PM mark the same on every
  // system.
  auto* w = new PickerWidget;
  TControlHost::Attach(this, w, false);
  PickerEdit* edit = w->edit;
  edit->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  edit->setTimeSpec(Qt::LocalTime);
  edit->setMinimumDate(kMinDate);
  edit->setMaximumDate(kMaxDate);
  // Wrapping makes stepping past a field's last value start again at its first.
  edit->setWrapping(true);
  edit->setKeyboardTracking(true);
  // The settings are applied before the signals below are connected, so setting the first value
  // reports no change.
  ApplySettings();
  w->WatchChildMouse();

  // Enter makes the fields report their value again: only a new value is a change.
  w->shown = edit->dateTime();
  // Every new value updates shown, but only changes made outside code (FInCode false) are reported
  // as DTN_DATETIMECHANGE.
  QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, edit, [this, w](const QDateTime& v) {
    if (v == w->shown) return;
    w->shown = v;
    if (!FInCode) TPickerView::Notify(this, DTN_DATETIMECHANGE, GDT_VALID);
  });
  // clicked comes only from the user. Unchecking disables the fields and reports GDT_NONE;
  // checking enables them and reports the shown value as GDT_VALID.
  QObject::connect(w->check, &QCheckBox::clicked, w->check, [this, w](bool on) {
    if (FInCode) return;
    w->edit->setEnabled(on);
    TPickerView::Notify(this, DTN_DATETIMECHANGE, on ? GDT_VALID : GDT_NONE);
  });
  // F4 or Alt+Down opens the calendar only when this picker uses one and its fields are enabled.
  edit->onPopupRequest = [edit] {
    if (edit->calendarPopup() && edit->isEnabled()) edit->ClickButton();
  };
  // Child coordinates are mapped to the picker window before the host handles the event, so the
  // control's mouse events see positions in its own space.
  w->onChildMouse = [this, w](QWidget* from, QMouseEvent* e) {
    if (!FHost) return;
    QPointF at = from->mapTo(w, e->position().toPoint());
    QMouseEvent mapped(e->type(), at, e->globalPosition(), e->button(), e->buttons(), e->modifiers());
    bool pass = true;
    FHost->MouseEvent(&mapped, pass);
  };
}

void TDateTimePicker::ApplySettings() {
  PickerWidget* w = TPickerView::Of(this);
  if (!w) return;
  // FInCode stays true until the guard ends, so no value or check change made here is reported.
  TValueScope guard(FInCode, true);
  PickerEdit* edit = w->edit;
  // Only a date picker in combo-box mode drops down a calendar; every other picker gets up and
  // down arrows.
  const bool popup = FKind == dtkDate && FDateMode == dmComboBox;
  edit->setCalendarPopup(popup);
  edit->setButtonSymbols(popup ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
  // The calendar and its watch are made only once. A later switch away from the pop-up keeps them,
  // unused.
  if (popup && !w->watch && edit->calendarWidget() != nullptr) {
    // The calendar is made with the pop-up; watch it open and close.
    auto* month = w->month = new MonthCalendar;
    edit->setCalendarWidget(month);
    // The style stored through DTM_SETMCSTYLE before this point reaches the new calendar's window.
    SetWindowLong(month->Handle(), GWL_STYLE, static_cast<LONG>(w->calendarStyle));
    QWidget* calendar = month->window();
    w->watch = new PopupWatch;
    w->watch->setParent(edit);
    calendar->installEventFilter(w->watch);
    // Opening and closing the pop-up are reported as DTN_DROPDOWN and DTN_CLOSEUP.
    w->watch->onShown = [this, month, calendar](bool shown) {
      TPickerView::Notify(this, shown ? DTN_DROPDOWN : DTN_CLOSEUP, GDT_VALID);
      // The pop-up holds the calendar at the size its window was given meanwhile.
      if (shown && month->size() != calendar->size()) calendar->resize(month->size());
    };
  }
  edit->setDisplayFormat(TPickerView::DisplayFormat(this));
  // A stored bound of 0 means no bound. Any other bound is kept inside 1601-01-01 00:00 to
  // 9999-12-31 23:59:59.999.
  edit->setMinimumDateTime(FMinDate != 0 ? std::max(ToQDateTime(FMinDate), QDateTime(kMinDate, QTime(0, 0)))
                                         : QDateTime(kMinDate, QTime(0, 0)));
  edit->setMaximumDateTime(FMaxDate != 0 ? std::min(ToQDateTime(FMaxDate), QDateTime(kMaxDate, QTime(23, 59, 59, 999)))
                                         : QDateTime(kMaxDate, QTime(23, 59, 59, 999)));
  // The value is set after the range, so it is judged against the new bounds.
  edit->setDateTime(ToQDateTime(FDateTime));
  edit->setFrame(FCtl3D);
  w->check->setVisible(FShowCheckbox);
  // Without a check box the fields are always shown checked and enabled. With one, an unchecked
  // box disables them.
  w->check->setChecked(!FShowCheckbox || FChecked);
  edit->setEnabled(!FShowCheckbox || FChecked);
  ApplyColor(edit, Color(), QPalette::Base);
  w->fieldsHeight = FFieldsHeight;
  w->LayoutParts();
  w->update();
}

// Returns true when the message is handled here; on false, DefaultHandler passes it to
// TWinControl.
bool TDateTimePicker::NativeMessage(TMessage& Message) {
  PickerWidget* w = TPickerView::Of(this);
  switch (Message.Msg) {
    // GDT_ERROR when there is no window or no buffer. Otherwise st always gets the shown value,
    // and the result is GDT_NONE only when the check box is visible and unchecked.
    case DTM_GETSYSTEMTIME: {
      auto* st = reinterpret_cast<SYSTEMTIME*>(Message.LParam);
      if (w == nullptr || st == nullptr) {
        Message.Result = static_cast<LRESULT>(static_cast<int32_t>(GDT_ERROR));
        return true;
      }
      ToSystemTime(w->edit->dateTime(), *st);
      Message.Result = w->check->isVisible() && !w->check->isChecked() ? GDT_NONE : GDT_VALID;
      return true;
    }
    case DTM_SETSYSTEMTIME: {
      // The result stays 0 for every refused request and is 1 only when a state is set.
      Message.Result = 0;
      if (w == nullptr) return true;
      TValueScope guard(FInCode, true);
      if (Message.WParam == GDT_NONE) {
        // No date: only a picker with a check box has that.
        if (!FShowCheckbox) return true;
        w->check->setChecked(false);
        w->edit->setEnabled(false);
        Message.Result = 1;
        return true;
      }
      auto* st = reinterpret_cast<const SYSTEMTIME*>(Message.LParam);
      if (Message.WParam != GDT_VALID || st == nullptr) return true;
      QDateTime v = FromSystemTime(*st);
      if (!v.isValid() || v.date() < kMinDate || v.date() > kMaxDate) return true;
      // An equal value is not set again, so the field being edited keeps its selection and no
      // change signal is raised.
      if (v != w->edit->dateTime()) {
        // The field being edited stays the current one.
        int index = w->edit->currentSectionIndex();
        w->edit->setDateTime(v);
        w->edit->SelectField(index);
      }
      // A valid date always checks the box and enables the fields.
      w->check->setChecked(true);
      w->edit->setEnabled(true);
      Message.Result = 1;
      return true;
    }
    case DTM_GETMONTHCAL: {
      // The calendar's handle is returned only while its pop-up is on screen; otherwise the result
      // is 0.
      MonthCalendar* month = w != nullptr && w->edit->calendarPopup() ? w->month : nullptr;
      Message.Result = month != nullptr && month->window()->isVisible() ? reinterpret_cast<LRESULT>(month->Handle()) : 0;
      return true;
    }
    case DTM_SETFORMATW: {
      if (w == nullptr) return true;
      auto* f = reinterpret_cast<const Char*>(Message.LParam);
      TValueScope guard(FInCode, true);
      QDateTime keep = w->edit->dateTime();
      // A null or empty string goes back to the default format. The value read before the change
      // is set again afterwards.
      w->edit->setDisplayFormat(f != nullptr && *f != 0 ? QtFormatOf(String(f)) : TPickerView::DisplayFormat(this));
      w->edit->setDateTime(keep);
      Message.Result = 1;
      return true;
    }
    case DTM_SETMCSTYLE: {
      // The result is the style in force before the new one.
      Message.Result = w != nullptr ? w->CalendarStyle() : 0;
      if (w == nullptr) return true;
      w->calendarStyle = static_cast<DWORD>(Message.LParam);
      if (w->month != nullptr) SetWindowLong(w->month->Handle(), GWL_STYLE, static_cast<LONG>(w->calendarStyle));
      return true;
    }
    case DTM_GETMCSTYLE:
      Message.Result = w != nullptr ? w->CalendarStyle() : 0;
      return true;
    case WM_GETDLGCODE:
      // The arrows step the fields.
      Message.Result = DLGC_WANTCHARS | DLGC_WANTARROWS;
      return true;
    case WM_KEYDOWN: {
      // A key-down posted or sent to the window acts as the key would.
      if (w == nullptr || (FHost && FHost->current == &Message)) return false;
      int key = QtKeyOf(static_cast<WORD>(Message.WParam));
      // Virtual keys with no Qt key are swallowed.
      if (key == 0) return true;
      QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
      // FHost->bypass is raised only while the synthetic event is delivered to the picker window.
      FHost->bypass = true;
      QCoreApplication::sendEvent(w, &e);
      FHost->bypass = false;
      return true;
    }
    case WM_CHAR: {
      // A character posted or sent to the window is typed into the field, as a key would.
      if (w == nullptr || (FHost && FHost->current == &Message)) return false;
      const Char ch = static_cast<Char>(Message.WParam);
      // Control characters and DEL are swallowed.
      if (ch < 32 || ch == 127) return true;
      // ASCII letters get the upper-case key code Qt uses, so 'a' becomes key 'A' with the text
      // "a". Other characters use Qt::Key_unknown and rely on their text, which PickerEdit reads.
      const int key = ch < 128 ? QChar(ch).toUpper().unicode() : int(Qt::Key_unknown);
      QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(ch)));
      FHost->bypass = true;
      QCoreApplication::sendEvent(w, &e);
      FHost->bypass = false;
      return true;
    }
    default:
      return false;
  }
}

void TDateTimePicker::DefaultHandler(TMessage& Message) {
  // Picker messages are answered here; all others go on to TWinControl.
  if (NativeMessage(Message)) return;
  TWinControl::DefaultHandler(Message);
}

void TDateTimePicker::Dispatch(TMessage& Message) {
  // The picker's own notifications, sent by TPickerView::Notify, are decoded into CNNotify.
  if (Message.Msg == CN_NOTIFY) {
    TWMNotify m(Message);
    CNNotify(m);
    return;
  }
  TWinControl::Dispatch(Message);
}

void TDateTimePicker::CNNotify(TWMNotify& Message) {
  NMHDR* hdr = Message.NMHdr();
  // A notification with no header goes on to the default handler.
  if (hdr == nullptr) return DefaultHandler(Message.M);
  switch (hdr->code) {
    case DTN_DATETIMECHANGE: {
      auto* nm = reinterpret_cast<NMDATETIMECHANGE*>(hdr);
      // GDT_NONE only unchecks and keeps FDateTime. GDT_VALID checks and takes the value. Change
      // runs after either.
      if (nm->dwFlags == GDT_NONE) {
        FChecked = false;
      } else if (nm->dwFlags == GDT_VALID) {
        FChecked = true;
        FDateTime = SystemTimeToDateTime(nm->st);
      }
      Change();
      break;
    }
    case DTN_DROPDOWN: DropDown(); break;
    case DTN_CLOSEUP: CloseUp(); break;
    default: DefaultHandler(Message.M); break;
  }
}

void TDateTimePicker::Change() {
  if (OnChange) OnChange(this);
}

void TDateTimePicker::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TDateTimePicker::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

String TDateTimePicker::GetText() const {
  // With a window this is the fields' text as shown, which can hold a half-typed year. Without
  // one, FDateTime is formatted with the format the fields would use.
  if (PickerWidget* w = TPickerView::Of(this)) return FromQString(w->edit->text());
  return FromQString(ToQDateTime(FDateTime).toString(TPickerView::DisplayFormat(this)));
}

void TDateTimePicker::SetKind(TDateTimeKind v) {
  if (v == FKind) return;
  FKind = v;
  ApplySettings();
}

void TDateTimePicker::SetDateTime(TDateTime v) {
  // The native control holds 1601-01-01 to 9999-12-31 only.
  if (!std::isfinite(v) || v < -110000.0 || v > 3000000.0) throw EDateTimeError(u"Failed to set calendar date or time");
  SYSTEMTIME st;
  DateTimeToSystemTime(v, st);
  QDate d(st.wYear, st.wMonth, st.wDay);
  if (!d.isValid() || d < kMinDate || d > kMaxDate) throw EDateTimeError(u"Failed to set calendar date or time");
  // A bound of 0 is not checked, matching the "no bound" reading in ApplySettings.
  if (FMinDate != 0 && v < FMinDate) throw EDateTimeError(u"Date is less than minimum of " + DateTimeToStr(FMinDate));
  if (FMaxDate != 0 && v > FMaxDate) throw EDateTimeError(u"Date exceeds maximum of " + DateTimeToStr(FMaxDate));
  // The value is stored even when no window exists, and ApplySettings shows it once CreateWnd
  // runs.
  FDateTime = v;
  if (!HandleAllocated()) return;
  // DTM_SETSYSTEMTIME with a valid date always checks the box, so an unchecked picker is unchecked
  // again just after.
  SendMessage(FHandle, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
  // A picker without a date keeps the value shown, greyed.
  if (FShowCheckbox && !FChecked) SendMessage(FHandle, DTM_SETSYSTEMTIME, GDT_NONE, 0);
}

void TDateTimePicker::SetMinDate(TDateTime v) {
  FMinDate = v;
  ApplySettings();
}

void TDateTimePicker::SetMaxDate(TDateTime v) {
  FMaxDate = v;
  ApplySettings();
}

TDateTime TDateTimePicker::Date() const {
  // The cast truncates toward zero: 3.75 gives 3, and -1.25 gives -1.
  TDateTime whole = static_cast<TDateTime>(static_cast<int64_t>(FDateTime));
  return whole;
}

void TDateTimePicker::SetDate(TDateTime v) {
  // The time of day is kept as a positive fraction. For FDateTime -1.25 and v 5.9, the time is
  // 0.25, the day is 5, and the result is 5.25.
  TDateTime time = std::abs(FDateTime - static_cast<TDateTime>(static_cast<int64_t>(FDateTime)));
  TDateTime day = static_cast<TDateTime>(static_cast<int64_t>(v));
  SetDateTime(day < 0 ? day - time : day + time);
}

TDateTime TDateTimePicker::Time() const {
  // For -1.25 this gives 0.25, the time of day, not -0.25.
  return std::abs(FDateTime - static_cast<TDateTime>(static_cast<int64_t>(FDateTime)));
}

void TDateTimePicker::SetTime(TDateTime v) {
  // For a day of -2 and v = 0.5, the result is -2.5, so the time counts away from zero as
  // SystemTimeToDateTime expects.
  TDateTime time = std::abs(v - static_cast<TDateTime>(static_cast<int64_t>(v)));
  TDateTime day = Date();
  SetDateTime(day < 0 ? day - time : day + time);
}

int TDateTimePicker::Field() const {
  PickerWidget* w = TPickerView::Of(this);
  // A negative index, such as one from an edit with no fields, reads as 0.
  return w != nullptr ? std::max(w->edit->currentSectionIndex(), 0) : 0;
}

void TDateTimePicker::SetField(int v) {
  if (PickerWidget* w = TPickerView::Of(this)) {
    w->edit->ForgetTyping();
    // The index is clamped to the fields shown: 9 with three fields selects the last one.
    w->edit->SelectField(std::clamp(v, 0, std::max(w->edit->sectionCount() - 1, 0)));
  }
}

int TDateTimePicker::FieldCount() const {
  PickerWidget* w = TPickerView::Of(this);
  return w != nullptr ? w->edit->sectionCount() : 0;
}

int TDateTimePicker::FieldsFilled() const {
  PickerWidget* w = TPickerView::Of(this);
  // 0 while no window exists.
  return w != nullptr ? w->edit->FieldsFilled() : 0;
}

void TDateTimePicker::SetFormat(const String& v) {
  FFormat = v;
  // An empty format makes the window go back to the default format. Without a window,
  // ApplySettings uses FFormat later.
  if (HandleAllocated()) SendMessage(FHandle, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(FFormat.c_str()));
}

void TDateTimePicker::SetDateFormat(TDTDateFormat v) {
  if (v == FDateFormat) return;
  FDateFormat = v;
  ApplySettings();
}

void TDateTimePicker::SetDateMode(TDTDateMode v) {
  if (v == FDateMode) return;
  FDateMode = v;
  ApplySettings();
}

void TDateTimePicker::SetFieldsHeight(int v) {
  // A negative height becomes 0, which gives the fields the whole height.
  v = std::max(v, 0);
  if (v == FFieldsHeight) return;
  FFieldsHeight = v;
  if (PickerWidget* w = TPickerView::Of(this)) {
    w->fieldsHeight = v;
    w->LayoutParts();
  }
}

void TDateTimePicker::SetShowCheckbox(bool v) {
  if (v == FShowCheckbox) return;
  FShowCheckbox = v;
  ApplySettings();
}

void TDateTimePicker::SetChecked(bool v) {
  // FChecked is stored in every case. The window only follows when there is a check box, and the
  // messages run under FInCode, so OnChange does not fire.
  FChecked = v;
  if (!FShowCheckbox || !HandleAllocated()) return;
  if (v) {
    SYSTEMTIME st;
    DateTimeToSystemTime(FDateTime, st);
    SendMessage(FHandle, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
  } else {
    SendMessage(FHandle, DTM_SETSYSTEMTIME, GDT_NONE, 0);
  }
}

bool TDateTimePicker::DroppedDown() const {
  PickerWidget* w = TPickerView::Of(this);
  // False with no window or with no pop-up in use.
  if (!w || !w->edit->calendarPopup()) return false;
  QCalendarWidget* calendar = w->edit->calendarWidget();
  return calendar && calendar->window()->isVisible();
}

void TDateTimePicker::SetCtl3D(bool v) {
  // FParentCtl3D is cleared even when the value is the same, so the control keeps its own setting
  // from then on.
  FParentCtl3D = false;
  if (v == FCtl3D) return;
  FCtl3D = v;
  ApplySettings();
}

void TDateTimePicker::CMColorChanged(TMessage& Message) {
  if (PickerWidget* w = TPickerView::Of(this)) {
    ApplyColor(w->edit, Color(), QPalette::Base);
    // The window is repainted too, since paintEvent fills it with the fields' Base colour.
    w->update();
  }
  TWinControl::CMColorChanged(Message);
}
