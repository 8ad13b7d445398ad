// Edits and memos.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMouseEvent>
#include <QMenu>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdCtrls_p.h"
#include "platform/win/Frames_p.h"

namespace {

String CaseOf(const String& s, TEditCharCase c) {
  if (c == ecNormal) return s;
  QString q = ToQString(s);
  return FromQString(c == ecUpperCase ? q.toUpper() : q.toLower());
}

}  // namespace

// ---------------------------------------------------------------------------
// The memo's text model: the exact text (CR LF kept) and what the screen shows of it.

namespace memotext {

constexpr char16_t kCR = 0x0D, kLF = 0x0A;
constexpr char16_t kShownCR = 0x240D, kShownLF = 0x240A, kShownNUL = 0x2400;

bool PairAt(const String& s, size_t i) { return i + 1 < s.size() && s[i] == kCR && s[i + 1] == kLF; }

// Screen text: a CR LF pair becomes one line break; lone CR, lone LF and NUL become symbols.
QString Render(const String& s, size_t from = 0, size_t to = String::npos) {
  to = std::min(to, s.size());
  QString out;
  out.reserve(qsizetype(to - from));
  for (size_t i = from; i < to; ++i) {
    Char c = s[i];
    if (c == kCR && i + 1 < to && s[i + 1] == kLF) {
      out += QChar(u'\n');
      ++i;
    } else if (c == kCR) {
      out += QChar(kShownCR);
    } else if (c == kLF) {
      out += QChar(kShownLF);
    } else if (c == 0) {
      out += QChar(kShownNUL);
    } else {
      out += QChar(c);
    }
  }
  return out;
}

// The exact text of what the screen shows (the inverse of Render).
String Unrender(const QString& shown) {
  String out;
  out.reserve(size_t(shown.size()) + 16);
  for (QChar q : shown) {
    char16_t c = q.unicode();
    if (c == u'\n' || c == 0x2029 || c == 0x2028) {
      out += kCR;
      out += kLF;
    } else if (c == kShownCR) {
      out += kCR;
    } else if (c == kShownLF) {
      out += kLF;
    } else if (c == kShownNUL) {
      out += Char(0);
    } else {
      out += Char(c);
    }
  }
  return out;
}

// Starts of the lines (only CR LF ends a line).
std::vector<int> LineStarts(const String& s) {
  std::vector<int> starts{0};
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (PairAt(s, i)) starts.push_back(int(i + 2)), ++i;
  return starts;
}

// The positions below work on the line starts kept beside the text, so that none of them
// walks the text: a memo that only grows costs the same per append whatever it holds.

// Screen position of a text position (a position inside a CR LF pair maps to the break).
// Each CR LF pair that begins before pos is one character on screen.
int ShownPos(const std::vector<int>& starts, int pos) {
  int pairs = int(std::upper_bound(starts.begin(), starts.end(), pos + 1) - starts.begin()) - 1;
  return pos - pairs;
}

// Text position of a screen position: line k begins at screen position starts[k] - k.
int TextPos(const std::vector<int>& starts, int size, int shown) {
  size_t lo = 0, hi = starts.size();
  while (hi - lo > 1) {
    size_t mid = (lo + hi) / 2;
    if (starts[mid] - int(mid) <= shown) lo = mid;
    else hi = mid;
  }
  return std::clamp(shown + int(lo), 0, size);
}

// End of line Index (before its CR LF, or the end of the text).
int LineEnd(const std::vector<int>& starts, int size, size_t Index) {
  return Index + 1 < starts.size() ? starts[Index + 1] - 2 : size;
}

// Brings starts up to date after [Start, End) of the text was replaced by Count characters
// (s is the new text): pairs that touched the range go, later ones move, and only the new
// characters and their two neighbours are looked at.
void ReplaceStarts(std::vector<int>& starts, const String& s, int Start, int End, int Count) {
  // A pair at i holds line start i + 2; pairs at Start - 1 .. End - 1 overlapped the range.
  auto from = std::lower_bound(starts.begin() + 1, starts.end(), Start + 1);
  auto to = std::upper_bound(from, starts.end(), End + 1);
  const int delta = Count - (End - Start);
  for (auto it = to; it != starts.end(); ++it) *it += delta;
  std::vector<int> added;
  for (int i = std::max(0, Start - 1); i <= Start + Count - 1; ++i)
    if (PairAt(s, size_t(i))) added.push_back(i + 2);
  auto at = starts.erase(from, to);
  starts.insert(at, added.begin(), added.end());
}

}  // namespace memotext

void SyncMemoView(TCustomMemo* m);

// ---------------------------------------------------------------------------
// TCustomEdit

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  FControlStyle.Exclude(csSetCaption);
}

TCustomEdit::~TCustomEdit() {
  // The base class frees the window after this part of the object is gone.
  ReleaseWindow();
}

// The edit's window: after its own painting, a control that paints over it gets WM_NCPAINT and
// WM_PAINT with a DC on the window.
//
// Text set in code while the window shows on a form is held: the edit's text (TControl's) is
// what the control answers with at once, and the window takes it right before the form's
// next paint, so that a text set many times a display frame (a counter beside a monitor) is
// laid out once a frame. Any event reaching the window (its paint, the user's input, the focus,
// input method queries), and anything of the control that reads or changes the window, brings
// it up to date first.
class TEditWidget : public QLineEdit {
public:
  TEditWidget(TCustomEdit* edit, bool* paintOver, bool* inputAsChars)
      : edit_(edit), paintOver_(paintOver), inputAsChars_(inputAsChars) {}

  // The window lags behind the edit's text.
  bool Held() const { return held_; }
  // Holds the edit's text for the form's next paint; false when the window takes it now (it is
  // not shown on a form, or an assistive technology reads it).
  bool Hold() {
    if (held_) return true;
    TFrameGate* gate = FrameGateOf(this);
    if (gate == nullptr || !isVisible() || QAccessible::isActive()) return false;
    held_ = true;
    gate->AtNextFrame(window(), this, [this] { ShowHeld(); });
    return true;
  }
  // Brings the window up to date with the edit's text, as text set in code.
  void ShowHeld() {
    if (!held_) return;
    held_ = false;
    TValueScope inCode(edit_->FInSetText, true);
    setText(ToQString(edit_->TControl::GetText()));
  }
  // The control lets go of the window (it is destroyed or goes itself).
  void Release() { held_ = false; }

protected:
  bool event(QEvent* e) override {
    ShowHeld();
    return QLineEdit::event(e);
  }
  // The window's own menu edits through the clipboard messages, as its keys do.
  void contextMenuEvent(QContextMenuEvent* e) override {
    // Shown without waiting, as the window's own menu is; it goes when it closes.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool editable = !isReadOnly(), selected = hasSelectedText();
    const bool copyable = selected && echoMode() == QLineEdit::Normal;
    struct TEntry {
      const char* name;
      const char16_t* caption;
      UINT msg;
      bool enabled;
    };
    const TEntry entries[] = {
        {"edit-cut", u"Cu&t", WM_CUT, editable && copyable},
        {"edit-copy", u"&Copy", WM_COPY, copyable},
        {"edit-paste", u"&Paste", WM_PASTE, editable && !QApplication::clipboard()->text().isEmpty()},
        {"edit-delete", u"&Delete", WM_CLEAR, editable && selected},
    };
    for (const TEntry& entry : entries) {
      QAction* a = menu->addAction(ToQString(entry.caption));
      a->setObjectName(QLatin1String(entry.name));
      a->setEnabled(entry.enabled);
      const UINT m = entry.msg;
      QObject::connect(a, &QAction::triggered, this, [this, m] { GuardedCall([&] { edit_->Perform(m, 0, 0); }); });
    }
    menu->addSeparator();
    QAction* all = menu->addAction(QStringLiteral("Select &All"));
    all->setObjectName(QStringLiteral("select-all"));
    all->setEnabled(!text().isEmpty());
    QObject::connect(all, &QAction::triggered, this, [this] {
      ShowHeld();  // text set while the menu was open
      selectAll();
    });
    menu->popup(e->globalPos());
  }
  // A middle-button paste of the selection would go past the control: an edit that takes its
  // input as characters does not take it.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (*inputAsChars_ && e->button() == Qt::MiddleButton) return;
    QLineEdit::mouseReleaseEvent(e);
  }
  void inputMethodEvent(QInputMethodEvent* e) override {
    if (!*inputAsChars_ || e->commitString().isEmpty()) {
      QLineEdit::inputMethodEvent(e);
      return;
    }
    // The composition shown so far goes; the committed text arrives as typed characters.
    QInputMethodEvent rest(e->preeditString(), e->attributes());
    QLineEdit::inputMethodEvent(&rest);
    const QString text = e->commitString();
    QPointer<QLineEdit> self(this);  // a handler may free the control
    for (QChar ch : text) {
      if (self.isNull()) return;
      TMessage m{WM_CHAR, ch.unicode(), 1, 0};
      const bool passed = edit_->FHost ? edit_->FHost->Translate(edit_, m) : false;
      if (self.isNull()) return;
      const Char out = static_cast<Char>(m.WParam);
      ShowHeld();  // the character goes into text its handler set
      if (passed && out != 0) insert(QString(QChar(out)));
    }
  }

  void paintEvent(QPaintEvent* e) override {
    if (*paintOver_ && !painting) {
      // The control erases the background (WM_ERASEBKGND); the edit draws on it.
      if (HDC dc = CreateDeviceDC(this)) {
        painting = true;
        GuardedCall([&] { edit_->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0); });
        painting = false;
        DeleteDeviceDC(dc);
      }
    }
    QLineEdit::paintEvent(e);
    if (!*paintOver_ || painting) return;
    HDC dc = CreateDeviceDC(this);
    if (dc == nullptr) return;
    painting = true;
    GuardedCall([&] {
      edit_->Perform(WM_NCPAINT, reinterpret_cast<WPARAM>(dc), 0);
      edit_->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    });
    painting = false;
    DeleteDeviceDC(dc);
  }

public:
  bool painting = false;  // the control paints over the window now

private:
  TCustomEdit* edit_;
  bool* paintOver_;
  bool* inputAsChars_;
  bool held_ = false;
};

namespace {

// The edit's window when it lags behind the edit's text; nullptr otherwise.
const TEditWidget* HeldWindow(const TCustomEdit* c) {
  auto* own = dynamic_cast<const TEditWidget*>(NativeOf<QLineEdit>(c));
  return own != nullptr && own->Held() ? own : nullptr;
}

}  // namespace

QLineEdit* CurrentLineEdit(const TCustomEdit* c) {
  QLineEdit* edit = NativeOf<QLineEdit>(c);
  if (auto* own = dynamic_cast<TEditWidget*>(edit)) own->ShowHeld();
  return edit;
}

void TCustomEdit::CreateParams(TCreateParams& Params) {
  Params.Style |= ES_AUTOHSCROLL;
  if (FAlignment == taRightJustify) Params.Style |= ES_RIGHT;
  if (FAlignment == taCenter) Params.Style |= ES_CENTER;
}

void TCustomEdit::NotifyChange() {
  Perform(CN_COMMAND, WPARAM(EN_CHANGE) << 16, reinterpret_cast<LPARAM>(FHandle));
}

void TCustomEdit::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  FStyle = params.Style;
  auto* edit = new TEditWidget(this, &FPaintOver, &FInputAsChars);
  edit->setText(ToQString(TControl::GetText()));
  TControlHost::Attach(this, edit, false);
  edit->setValidator(new TCharCaseValidator(edit, FCharCase, &FMaxLength, &FInSetText));
  // An edit takes dropped text only through a drop target registered for its window, which
  // filters it as the control requires.
  edit->setAcceptDrops(false);
  ApplySettings();
  QObject::connect(edit, &QLineEdit::textChanged, [this](const QString&) {
    if (!FInSetText) GuardedCall([this] { NotifyChange(); });
  });
  QObject::connect(edit, &QLineEdit::textEdited, [this](const QString&) { FModified = true; });
}

void TCustomEdit::ApplyBaseColor() {
  auto* edit = NativeOf<QLineEdit>(this);
  if (!edit || !FPaintOver) {
    ApplyColor(TControlHost::Widget(this), Color(), QPalette::Base);  // also a memo's window
    return;
  }
  // The background is the control's to erase: the edit itself draws none.
  QPalette p = edit->palette();
  p.setColor(QPalette::Base, Qt::transparent);
  edit->setPalette(p);
  edit->update();
}

void TCustomEdit::DestroyWnd() {
  // The window's own text (what a derived class shows of it is its business).
  if (NativeOf<QLineEdit>(this) != nullptr) TControl::SetTextBuf(TCustomEdit::GetText());
  ReleaseWindow();
  TWinControl::DestroyWnd();
}

void TCustomEdit::ReleaseWindow() {
  if (auto* own = dynamic_cast<TEditWidget*>(NativeOf<QLineEdit>(this))) own->Release();
}

void TCustomEdit::UpdateWindowStyle() {
  if (NativeOf<QLineEdit>(this) == nullptr) return;
  TCreateParams params;
  CreateParams(params);
  FStyle = params.Style;
  ApplySettings();
}

void TCustomEdit::ApplySettings() {
  auto* edit = NativeOf<QLineEdit>(this);
  if (!edit) return;
  // MaxLength limits only what the user puts in (the validator sees to it): the widget's own
  // limit would also cut text set in code.
  edit->setMaxLength(std::numeric_limits<int>::max());
  edit->setReadOnly(FReadOnly);
  edit->setEchoMode(FPasswordChar ? QLineEdit::Password : QLineEdit::Normal);
  edit->setFrame(FBorderStyle == bsSingle);
  // The window's style decides the alignment, as the native edit's does.
  edit->setAlignment(((FStyle & ES_RIGHT) ? Qt::AlignRight : (FStyle & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft) |
                     Qt::AlignVCenter);
  ApplyBaseColor();
  ApplyColor(edit, Font()->Color(), QPalette::Text);
  ApplyEditRect();
}

void TCustomEdit::ApplyEditRect() {
  auto* edit = NativeOf<QLineEdit>(this);
  if (!edit) return;
  if (!FHasEditRect) {
    edit->setTextMargins(0, 0, 0, 0);
    return;
  }
  const TRect c = ClientRect();
  edit->setTextMargins(std::max(0, FEditRect.Left - c.Left), std::max(0, FEditRect.Top - c.Top),
                       std::max(0, c.Right - FEditRect.Right), std::max(0, c.Bottom - FEditRect.Bottom));
}

String TCustomEdit::GetText() const {
  if (auto* edit = NativeOf<QLineEdit>(this); edit != nullptr && HeldWindow(this) == nullptr)
    return FromQString(edit->text());
  return TControl::GetText();
}

void TCustomEdit::SetTextBuf(const String& v) {
  const String text = CaseOf(v, FCharCase);
  TControl::SetTextBuf(text);
  if (auto* edit = NativeOf<QLineEdit>(this)) {
    auto* own = dynamic_cast<TEditWidget*>(edit);
    if (own == nullptr || !own->Hold()) {
      TValueScope guard(FInSetText, true);
      edit->setText(ToQString(text));
    }
    FModified = false;
  }
  NotifyChange();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

// A window that lags behind the text will take it as set in code: caret at the end, nothing
// selected, nothing to undo. The reads below answer so without bringing it up to date.

int TCustomEdit::SelStart() const {
  if (HeldWindow(this)) return int(TControl::GetText().size());
  auto* edit = NativeOf<QLineEdit>(this);
  if (!edit) return 0;
  return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

void TCustomEdit::SetSelStart(int v) {
  if (auto* edit = CurrentLineEdit(this)) edit->setCursorPosition(v);
}

int TCustomEdit::SelLength() const {
  if (HeldWindow(this)) return 0;
  auto* edit = NativeOf<QLineEdit>(this);
  return edit ? int(edit->selectedText().size()) : 0;
}

void TCustomEdit::SetSelLength(int v) {
  if (auto* edit = CurrentLineEdit(this)) edit->setSelection(SelStart(), v);
}

String TCustomEdit::SelText() const {
  if (HeldWindow(this)) return String();
  auto* edit = NativeOf<QLineEdit>(this);
  return edit ? FromQString(edit->selectedText()) : String();
}

void TCustomEdit::SetSelText(const String& v) {
  if (auto* edit = CurrentLineEdit(this)) {
    // Like the native edit, a replacement in code ignores the read-only state and stops at
    // the text limit.
    QString t = edit->text();
    int start = SelStart();
    int len = SelLength();
    QString insert = ToQString(v);
    if (FMaxLength > 0) insert.truncate(std::max<qsizetype>(0, FMaxLength - (t.size() - len)));
    t.replace(start, len, insert);
    edit->setText(t);
    edit->setCursorPosition(start + int(insert.size()));
  } else {
    SetText(TControl::GetText() + v);
  }
}

void TCustomEdit::Select(int AStart, int ALength) {
  SetSelStart(AStart);
  SetSelLength(ALength);
}

void TCustomEdit::SelectAll() { Select(0, int(GetText().size())); }

// The clipboard methods are the clipboard messages: a control that handles WM_COPY, WM_CUT
// or WM_PASTE is reached whether the user or the code asks.
void TCustomEdit::CopyToClipboard() { Perform(WM_COPY, 0, 0); }

void TCustomEdit::CutToClipboard() { Perform(WM_CUT, 0, 0); }

void TCustomEdit::PasteFromClipboard() { Perform(WM_PASTE, 0, 0); }

void TCustomEdit::CopySelection() {
  String s = SelText();
  if (!s.empty()) QApplication::clipboard()->setText(ToQString(s));
}

void TCustomEdit::Undo() {
  if (auto* edit = CurrentLineEdit(this)) edit->undo();
  if (auto* memo = NativeOf<QPlainTextEdit>(this)) {
    if (auto* m = dynamic_cast<TCustomMemo*>(this)) SyncMemoView(m);
    memo->undo();
  }
}

bool TCustomEdit::CanUndo() const {
  if (HeldWindow(this)) return false;
  if (auto* edit = NativeOf<QLineEdit>(this)) return edit->isUndoAvailable();
  if (auto* memo = NativeOf<QPlainTextEdit>(this)) return memo->document()->isUndoAvailable();
  return false;
}

void TCustomEdit::SetMaxLength(int v) {
  FMaxLength = std::max(0, v);
  ApplySettings();
}

void TCustomEdit::SetReadOnly(bool v) {
  FReadOnly = v;
  ApplySettings();
}

void TCustomEdit::SetPasswordChar(Char v) {
  FPasswordChar = v;
  ApplySettings();
}

void TCustomEdit::SetCharCase(TEditCharCase v) {
  FCharCase = v;
  if (v != ecNormal) SetText(CaseOf(GetText(), v));
}

void TCustomEdit::SetHideSelection(bool v) { FHideSelection = v; }

void TCustomEdit::SetBorderStyle(TBorderStyle v) {
  FBorderStyle = v;
  ApplySettings();
}

void TCustomEdit::SetAlignment(TAlignment v) {
  FAlignment = v;
  UpdateWindowStyle();
}

void TCustomEdit::CMColorChanged(TMessage& Message) {
  TWinControl::CMColorChanged(Message);
  ApplyBaseColor();
}

void TCustomEdit::CMFontChanged(TMessage& Message) {
  TWinControl::CMFontChanged(Message);
  ApplyColor(TControlHost::Widget(this), Font()->Color(), QPalette::Text);
}

void TCustomEdit::DoEnter() {
  TWinControl::DoEnter();
  if (FAutoSelect && NativeOf<QLineEdit>(this)) SelectAll();
}

void TCustomEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case EM_LIMITTEXT:
      SetMaxLength(int(Message.WParam));
      Message.Result = 0;
      return;
    case EM_GETLIMITTEXT:
      Message.Result = FMaxLength > 0 ? FMaxLength : 0x7FFFFFFE;
      return;
    case EM_GETSEL: {
      int s = SelStart(), e = s + SelLength();
      Message.Result = MAKELPARAM(WORD(s), WORD(e));
      if (Message.WParam) *reinterpret_cast<DWORD*>(Message.WParam) = DWORD(s);
      if (Message.LParam) *reinterpret_cast<DWORD*>(Message.LParam) = DWORD(e);
      return;
    }
    case EM_SETSEL: {
      int s = int(intptr_t(Message.WParam)), e = int(Message.LParam);
      int len = int(GetText().size());
      if (s < 0) {
        s = SelStart();
        e = s;
      }
      if (e < 0 || e > len) e = len;
      Select(std::min(s, e), std::abs(e - s));
      return;
    }
    case EM_REPLACESEL:
      SetSelText(Message.LParam ? String(reinterpret_cast<const Char*>(Message.LParam)) : String());
      return;
    case EM_GETLINECOUNT:
      Message.Result = LRESULT(memotext::LineStarts(GetText()).size());
      return;
    case WM_GETTEXTLENGTH:
      Message.Result = LRESULT(GetText().size());
      return;
    case EM_POSFROMCHAR:
      Message.Result = PosFromChar(int(intptr_t(Message.WParam)));
      return;
    case EM_CHARFROMPOS:
      if (auto* e = CurrentLineEdit(this)) {
        QPoint p(int16_t(LOWORD(uintptr_t(Message.LParam))), int16_t(HIWORD(uintptr_t(Message.LParam))));
        Message.Result = MAKELPARAM(WORD(e->cursorPositionAt(p)), 0);
      } else {
        Message.Result = -1;
      }
      return;
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == EN_CHANGE) Change();
      return;
    // The edit's own clipboard handling, which the controls' handlers of these messages call.
    case WM_PASTE:
      if (!FReadOnly) SetSelText(FromQString(QApplication::clipboard()->text()));
      return;
    case WM_COPY:
      CopySelection();
      return;
    case WM_CUT:
      if (FReadOnly) return;
      CopySelection();
      ClearSelection();
      return;
    case WM_CLEAR:
      if (!FReadOnly) ClearSelection();
      return;
    case EM_GETRECT:
      if (Message.LParam) *reinterpret_cast<RECT*>(Message.LParam) = FHasEditRect ? FEditRect : ClientRect();
      return;
    case EM_SETRECT:
    case EM_SETRECTNP:
      FHasEditRect = Message.LParam != 0;
      if (FHasEditRect) FEditRect = *reinterpret_cast<const RECT*>(Message.LParam);
      ApplyEditRect();
      if (Message.Msg == EM_SETRECT) Invalidate();
      return;
    default:
      TWinControl::Dispatch(Message);
  }
}

bool TCustomEdit::PerformClipboardKey(const TMessage& Message) {
  UINT clip = 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  if (Message.Msg == WM_CHAR) {
    clip = Message.WParam == 3 ? WM_COPY : Message.WParam == 22 ? WM_PASTE : Message.WParam == 24 ? WM_CUT : 0;
  } else if (Message.Msg == WM_KEYDOWN && Message.WParam == VK_INSERT) {
    clip = shift ? WM_PASTE : ctrl ? WM_COPY : 0;
  } else if (Message.Msg == WM_KEYDOWN && Message.WParam == VK_DELETE && shift) {
    clip = WM_CUT;
  }
  if (clip == 0) return false;
  Perform(clip, 0, 0);
  return true;
}

void TCustomEdit::DefaultHandler(TMessage& Message) {
  if (NativeOf<QLineEdit>(this) != nullptr && PerformClipboardKey(Message)) return;
  TWinControl::DefaultHandler(Message);
}

LRESULT TCustomEdit::PosFromChar(int Index) {
  if (auto* lines = NativeOf<QPlainTextEdit>(this)) {
    // A multi-line window: the text counts each CR LF as two characters, the window shows
    // one line break; the character's top left in the window's client coordinates.
    if (auto* m = dynamic_cast<TCustomMemo*>(this)) SyncMemoView(m);
    const String text = GetText();
    if (Index < 0 || Index > int(text.size())) return -1;
    QTextCursor c(lines->document());
    c.setPosition(std::clamp(memotext::ShownPos(memotext::LineStarts(text), Index), 0,
                             lines->document()->characterCount() - 1));
    const QPoint p = lines->viewport()->mapTo(lines, lines->cursorRect(c).topLeft());
    return MAKELPARAM(WORD(int16_t(p.x())), WORD(int16_t(p.y())));
  }
  QLineEdit* e = CurrentLineEdit(this);
  if (!e || Index < 0 || Index > e->text().size()) return -1;
  // A paint brings the line's scroll offsets to what the window shows; the caret then visits
  // the character to read its rectangle, and the selection is put back unchanged.
  QImage scratch(1, 1, QImage::Format_ARGB32);
  auto* own = dynamic_cast<TEditWidget*>(e);
  if (own == nullptr || !own->painting) e->render(&scratch, QPoint(), QRegion(0, 0, 1, 1));
  QSignalBlocker block(e);
  int cursor = e->cursorPosition(), selStart = e->selectionStart(), selLength = int(e->selectedText().size());
  e->setCursorPosition(Index);
  QRect r = e->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  if (selStart < 0) e->setCursorPosition(cursor);
  else if (cursor == selStart) e->setSelection(selStart + selLength, -selLength);
  else e->setSelection(selStart, selLength);
  // The caret rectangle reaches 5 pixels left of the caret.
  return MAKELPARAM(WORD(int16_t(r.x() + 5)), WORD(int16_t(r.y())));
}

// ---------------------------------------------------------------------------
// TCustomMemo

class TMemoStrings : public TStrings {
public:
  explicit TMemoStrings(TCustomMemo* memo) : memo_(memo) {}
  int Count() const override {
    const String& t = memo_->FText;
    if (t.empty()) return 0;
    const std::vector<int>& starts = memo_->FLineStarts;
    int n = int(starts.size());
    if (starts.back() == int(t.size())) --n;  // the empty line after a final CR LF
    return n;
  }
  String Get(int Index) const override {
    int s = Start(Index);
    return memo_->FText.substr(size_t(s), size_t(End(Index) - s));
  }
  void Put(int Index, const String& S) override {
    int s = Start(Index);
    memo_->ReplaceRange(s, End(Index), S, true);
  }
  void Insert(int Index, const String& S) override {
    const int lines = int(memo_->FLineStarts.size());
    if (Index < 0) return;
    if (Index < lines) {
      int s = Start(Index);
      memo_->ReplaceRange(s, s, S + u"\r\n", true);
      return;
    }
    if (Index - 1 >= lines) return;
    int end = End(Index - 1);
    memo_->ReplaceRange(end, end, u"\r\n" + S, true);
  }
  void Delete(int Index) override {
    int s = Start(Index);
    const std::vector<int>& starts = memo_->FLineStarts;
    int e = Index + 1 < int(starts.size()) ? starts[size_t(Index + 1)] : int(memo_->FText.size());
    memo_->ReplaceRange(s, e, String(), true);
  }
  void Clear() override { memo_->SetText(String()); }
  void SetText(const String& Value) override { memo_->SetText(Value); }

private:
  int Start(int Index) const {
    const std::vector<int>& starts = memo_->FLineStarts;
    if (Index < 0 || Index >= int(starts.size())) throw EStringListError(u"List index out of bounds");
    return starts[size_t(Index)];
  }
  int End(int Index) const { return memotext::LineEnd(memo_->FLineStarts, int(memo_->FText.size()), size_t(Index)); }

  TCustomMemo* memo_;
};

const QString MemoViewFilterName = QStringLiteral("memoViewFilter");

// The memo's window. A change of its text repaints only the lines from the first changed one
// down to the bottom of the view: the lines above keep their pixels, which the view's scroll
// to the caret moves (as a terminal scrolls), where Qt would repaint the whole view.
//
// The lines an update puts in keep their shaped glyphs (their layout's cache): a line is
// shaped when it is laid out, and Qt would shape it again at each paint that draws it (the
// update's own paint, and the next one's, which starts at the line's bottom edge). The last
// kKeptLines such lines keep them; an older one lets them go, and is laid out again, without
// the cache, if it is ever measured or drawn.
class TMemoWidget : public QPlainTextEdit {
public:
  TMemoWidget() {
    // Bars that repaint only what moved of their thumb; the text scrolls by pages as before.
    setVerticalScrollBar(new TNativeScrollBar(Qt::Vertical));
    setHorizontalScrollBar(new TNativeScrollBar(Qt::Horizontal));
    QObject::connect(verticalScrollBar(), SIGNAL(actionTriggered(int)), this,
                     SLOT(_q_verticalScrollbarActionTriggered(int)));
    // Emitted before the document's layout learns of the change, so that the lines it lays
    // out anew keep their glyphs.
    QObject::connect(document(), &QTextDocument::contentsChange, this,
                     [this](int From, int Removed, int Added) { TrackKeptLines(From, Removed, Added); });
  }

  // Lines that keep their glyphs at most (about a kilobyte each).
  static constexpr size_t kKeptLines = 128;

  // Holds the view's and the bars' repaints while the text from shown position From on changes.
  void BeginChange(int From) {
    keepGlyphs_ = true;
    HoldBars(true);
    QWidget* view = viewport();
    holding_ = view->isVisible() && view->updatesEnabled();
    if (!holding_) return;
    changedBlock_ = document()->findBlock(From).blockNumber();
    top_ = firstVisibleBlock().blockNumber();
    offset_ = contentOffset();
    before_ = Span(changedBlock_);
    view->setAttribute(Qt::WA_UpdatesDisabled, true);
  }
  // The text has changed. Where the view moved meanwhile (its pixels did not), it is repainted whole.
  void EndChange() {
    keepGlyphs_ = false;
    if (!holding_) return;
    viewport()->setAttribute(Qt::WA_UpdatesDisabled, false);
    moved_ = firstVisibleBlock().blockNumber() != top_ || contentOffset() != offset_;
  }
  // After the view has scrolled to the caret: repaints from the first changed line down to
  // where the text ends now or ended before, or the whole view where the changed line was or
  // is out of view, or the lines above do not sit on whole pixels.
  void RepaintChange() {
    HoldBars(false);
    if (!holding_) return;
    holding_ = false;
    const auto [top, bottom] = Span(changedBlock_);
    if (moved_ || before_.first < 0 || top < 0 || top != std::floor(top) || before_.first != std::floor(before_.first)) {
      viewport()->update();
      return;
    }
    // The lines above moved by as much as the changed one.
    const qreal end = std::max(bottom, before_.second + top - before_.first);
    const QRect view = viewport()->rect();
    viewport()->update(QRect(0, int(top), view.width(), int(std::ceil(end)) - int(top)) & view);
  }

private:
  // Follows a change of the document's text: [From, From + Removed) became Added characters.
  // Kept lines after the change move with it; those whose line break it removed went with
  // their block. The lines an update put in keep their glyphs, unless it put in more lines
  // than are kept.
  void TrackKeptLines(int From, int Removed, int Added) {
    const int delta = Added - Removed;
    const size_t merged = std::erase_if(kept_, [&](int& Start) {
      if (Start <= From) return false;
      if (Start <= From + Removed) return true;
      Start += delta;
      return false;
    });
    QTextDocument* doc = document();
    // Whichever of the joined blocks lives on, it is the one at From now.
    if (const QTextBlock joined = doc->findBlock(From);
        merged > 0 && joined.isValid() && joined.layout()->cacheEnabled() &&
        std::find(kept_.begin(), kept_.end(), joined.position()) == kept_.end())
      kept_.push_back(joined.position());
    if (keepGlyphs_) {
      const QTextBlock first = doc->findBlock(From), last = doc->findBlock(From + Added);
      if (first.isValid() && last.isValid() && size_t(last.blockNumber() - first.blockNumber()) < kKeptLines) {
        for (QTextBlock b = first; b.isValid(); b = b.next()) {
          if (!b.layout()->cacheEnabled()) {
            b.layout()->setCacheEnabled(true);
            kept_.push_back(b.position());
          }
          if (b == last) break;
        }
      }
    }
    while (kept_.size() > kKeptLines) {
      const QTextBlock b = doc->findBlock(kept_.front());
      kept_.pop_front();
      if (b.isValid() && b.layout()->cacheEnabled()) {
        // Its glyphs go with its lines (setText frees both; a block's layout reads its text
        // from the block).
        b.layout()->setCacheEnabled(false);
        b.layout()->setText(QString());
      }
    }
  }
  void HoldBars(bool On) {
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
      if (auto* own = dynamic_cast<TNativeScrollBar*>(bar)) own->Hold(On);
  }
  // Where block number Block starts in the view (-1: not in view), and where the text ends
  // (at most the view's bottom).
  std::pair<qreal, qreal> Span(int Block) const {
    const qreal height = viewport()->height();
    qreal y = contentOffset().y(), top = -1;
    for (QTextBlock b = firstVisibleBlock(); b.isValid() && y < height; b = b.next()) {
      if (b.blockNumber() == Block) top = y;
      y += blockBoundingRect(b).height();
    }
    return {top, std::min(y, height)};
  }
  bool holding_ = false, moved_ = false;
  bool keepGlyphs_ = false;  // an update puts its text in
  std::deque<int> kept_;     // where the lines that keep their glyphs start, oldest first
  int changedBlock_ = 0, top_ = 0;
  QPointF offset_;
  std::pair<qreal, qreal> before_;  // the changed line's top and the text's end before the change
};

// The Qt side of a memo's window: its filter of the window's events, which also keeps when
// the window was last brought up to date.
class TMemoViewFilter : public QObject {
public:
  TMemoViewFilter(TCustomMemo* m, QObject* parent) : QObject(parent), memo_(m) {}
  bool eventFilter(QObject*, QEvent* e) override;
  // The filter of a memo's window (only the filter has its name).
  static TMemoViewFilter* Of(QWidget* e) {
    return static_cast<TMemoViewFilter*>(e->findChild<QObject*>(MemoViewFilterName, Qt::FindDirectChildrenOnly));
  }
  int64_t syncedAt = 0;        // steady-clock nanoseconds of the last update
  bool framePending = false;   // outside a form: the next frame's update is awaited

private:
  TCustomMemo* memo_;
};

// Qt-side helpers of the memo.
struct TMemoView {
  static QPlainTextEdit* Edit(const TCustomMemo* m) { return NativeOf<QPlainTextEdit>(m); }

  // The window shows the text and caret as they are.
  static bool Current(const TCustomMemo* m) { return m->FViewFrom < 0; }

  // The window is on the screen (not hidden with a page or a parent).
  static bool Shows(const TCustomMemo* m) {
    QPlainTextEdit* e = Edit(m);
    return e && e->isVisible();
  }

  // The window lags behind the text from text position From (its screen position ShownFrom,
  // taken before the text changed) up to the last Tail characters, which it shows as they
  // are. The changes of a display frame reach a shown window together, at most once a frame:
  // on a form, right before the form's window paints (the paint that follows the frame
  // clock's next tick at the latest), so that a stream of appends (commands, echoes and
  // replies in a monitor) costs one window update and one paint a frame, however fast it
  // comes, and each line shows within a frame. A hidden window catches up when it is shown,
  // and input, painting and the window's own undo bring it up to date first.
  static void Defer(TCustomMemo* m, int From, int ShownFrom, int Tail) {
    if (Current(m)) m->FViewTail = Tail;
    else m->FViewTail = std::min(m->FViewTail, Tail);
    if (Current(m) || From < m->FViewFrom) {
      m->FViewFrom = From;
      m->FViewShownFrom = ShownFrom;
    }
    QPlainTextEdit* e = Edit(m);
    if (!e || !Shows(m)) return;
    TMemoViewFilter* filter = TMemoViewFilter::Of(e);
    if (TFrameGate* gate = FrameGateOf(e); gate && filter) {
      // Any paint of the memo before that (a render, an expose) brings it up to date itself.
      gate->AtNextFrame(e->window(), filter, [m] { Sync(m); });
      return;
    }
    // Outside a form: at the turn's end, or the frame after the last update.
    if (m->FViewBusy) return;
    m->FViewBusy = true;
    auto sync = [m, filter] {
      m->FViewBusy = false;
      if (filter) filter->framePending = false;
      Sync(m);
    };
    // The first change after a quiet frame shows at the turn's end; later ones wait for the
    // frame after the last update.
    const int64_t wait = filter ? filter->syncedAt + DisplayFrameNs(e) - SteadyNowNs() : 0;
    if (wait <= 0) {
      QMetaObject::invokeMethod(e, sync, Qt::QueuedConnection);
    } else {
      filter->framePending = true;
      AfterNs(wait, e, sync);
    }
  }

  // Brings the window up to date: what it shows between FViewFrom and the unchanged tail is
  // replaced at once.
  static void Sync(TCustomMemo* m) {
    if (Current(m)) return;
    const int from = m->FViewFrom, size = int(m->FText.size()), to = size - m->FViewTail;
    m->FViewFrom = -1;
    QPlainTextEdit* e = Edit(m);
    if (!e) return;
    if (TMemoViewFilter* filter = TMemoViewFilter::Of(e)) filter->syncedAt = SteadyNowNs();
    auto* own = dynamic_cast<TMemoWidget*>(e);
    {
      TValueScope guard(m->FInSetText, true);
      if (from == 0 && to == size) {
        e->setPlainText(memotext::Render(m->FText));
      } else {
        // The tail's length on screen: the window shows it as the text's end.
        const int tailShown = memotext::ShownPos(m->FLineStarts, size) - memotext::ShownPos(m->FLineStarts, to);
        QTextCursor c(e->document());
        c.setPosition(m->FViewShownFrom);
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        c.setPosition(c.position() - tailShown, QTextCursor::KeepAnchor);
        if (own) own->BeginChange(m->FViewShownFrom);
        TScopeGuard changed([own] {
          if (own) own->EndChange();
        });
        c.insertText(memotext::Render(m->FText, size_t(from), size_t(to)));
      }
    }
    // The window's caret moves with text put in before it: set it only when it is elsewhere.
    const QTextCursor caret = e->textCursor();
    if (caret.anchor() != memotext::ShownPos(m->FLineStarts, m->FSelStart) ||
        caret.position() != memotext::ShownPos(m->FLineStarts, m->FSelStart + m->FSelLength))
      SetCaret(m, m->FSelStart, m->FSelStart + m->FSelLength);
    e->ensureCursorVisible();
    if (own) own->RepaintChange();
  }

  // Shows the whole text again, keeping the caret at the same text position.
  static void Rebuild(TCustomMemo* m, int caret) {
    QPlainTextEdit* e = Edit(m);
    if (!e) return;
    TValueScope guard(m->FInSetText, true);
    e->setPlainText(memotext::Render(m->FText));
    SetCaret(m, caret, caret);
  }

  static void SetCaret(TCustomMemo* m, int anchor, int pos) {
    QPlainTextEdit* e = Edit(m);
    if (!e) return;
    QTextCursor c = e->textCursor();
    c.setPosition(memotext::ShownPos(m->FLineStarts, anchor));
    c.setPosition(memotext::ShownPos(m->FLineStarts, pos), QTextCursor::KeepAnchor);
    e->setTextCursor(c);
  }

  // The user edited the screen text: take the exact text from it.
  static void UserChanged(TCustomMemo* m) {
    QPlainTextEdit* e = Edit(m);
    if (!e || m->FInSetText) return;
    QString shown = e->document()->toRawText();
    m->FText = memotext::Unrender(shown);
    m->FLineStarts = memotext::LineStarts(m->FText);
    int caret = memotext::TextPos(m->FLineStarts, int(m->FText.size()), e->textCursor().position());
    if (m->FMaxLength > 0 && int(m->FText.size()) > m->FMaxLength) {
      // Over the limit: drop the typed characters that do not fit.
      int excess = int(m->FText.size()) - m->FMaxLength;
      int from = std::max(0, caret - excess);
      m->FText.erase(size_t(from), size_t(caret - from));
      m->FLineStarts = memotext::LineStarts(m->FText);
      Rebuild(m, from);
    } else if (memotext::Render(m->FText) != shown) {
      // A deletion can join a lone CR and a lone LF into a line break.
      Rebuild(m, caret);
    }
    m->FModified = true;
    GuardedCall([m] { m->Change(); });
  }
};

// Brings a memo's window up to date before anything reads it or acts on it: input from
// the user, painting, the window's own undo. A hidden window waits until it is shown, when
// its size and scrolling are those the user will see, unless it is painted (rendered) first.
bool TMemoViewFilter::eventFilter(QObject*, QEvent* e) {
  switch (e->type()) {
    case QEvent::Paint:
      // A shown window outside a form waiting for its frame's update paints what it shows: the
      // update is due within the frame, and brings its own paint.
      if (!(framePending && TMemoView::Shows(memo_))) TMemoView::Sync(memo_);
      break;
    case QEvent::Show:
    case QEvent::FocusIn:
    case QEvent::InputMethod:
    case QEvent::InputMethodQuery:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      TMemoView::Sync(memo_);
      break;
    default:
      if (e->isInputEvent() && TMemoView::Shows(memo_)) TMemoView::Sync(memo_);
      break;
  }
  return false;
}

void SyncMemoView(TCustomMemo* m) { TMemoView::Sync(m); }

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
  SetBounds(0, 0, 185, 89);
  FAutoSelect = false;
}

TCustomMemo::~TCustomMemo() {
  // The base class frees the window after this part of the object is gone: unhook it first.
  if (QPlainTextEdit* e = TMemoView::Edit(this)) delete TMemoViewFilter::Of(e);
}

TStrings* TCustomMemo::Lines() const { return FLines.get(); }

void TCustomMemo::SetLines(TStrings* v) {
  if (v) SetText(v->Text());
}

void TCustomMemo::CreateWnd() {
  FViewFrom = -1;
  FViewBusy = false;
  auto* edit = new TMemoWidget;
  edit->setPlainText(memotext::Render(FText));
  TControlHost::Attach(this, edit, false);
  ApplySettings();
  TMemoView::SetCaret(this, FSelStart, FSelStart + FSelLength);
  // The filter is the context of the memo's hooks into the window: freeing it unhooks them all.
  auto* filter = new TMemoViewFilter(this, edit);
  filter->setObjectName(MemoViewFilterName);
  QObject::connect(edit->document(), &QTextDocument::contentsChanged, filter, [this] { TMemoView::UserChanged(this); });
  edit->installEventFilter(filter);
  edit->viewport()->installEventFilter(filter);
  DoubleClickAfterWindow(this, edit->viewport());
  // The scroll area lays its bars out again after every range change (each appended line),
  // through a posted event, so that a bar shown as needed comes and goes. The memo's bars are
  // always on or always off (ApplySettings), whatever the range: that layout changes nothing.
  for (QScrollBar* bar : {edit->verticalScrollBar(), edit->horizontalScrollBar()})
    QObject::disconnect(bar, SIGNAL(rangeChanged(int, int)), edit, SLOT(_q_showOrHideScrollBars()));
}

void TCustomMemo::ApplySettings() {
  QPlainTextEdit* e = TMemoView::Edit(this);
  if (!e) return;
  e->setReadOnly(FReadOnly);
  e->setLineWrapMode(FWordWrap && FScrollBars != ssHorizontal && FScrollBars != ssBoth ? QPlainTextEdit::WidgetWidth
                                                                                        : QPlainTextEdit::NoWrap);
  bool v = FScrollBars == ssVertical || FScrollBars == ssBoth;
  bool h = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
  e->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  e->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  e->setTabChangesFocus(!FWantTabs);
  e->setFrameShape(FBorderStyle == bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
  ApplyColor(e, Color(), QPalette::Base);
  ApplyColor(e, Font()->Color(), QPalette::Text);
  // Without HideSelection the selection stays highlighted while another control has the focus.
  QPalette p = e->palette();
  if (!FHideSelection) {
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
  }
  e->setPalette(p);
}

String TCustomMemo::GetText() const { return FText; }

void TCustomMemo::SetTextBuf(const String& v) {
  FText = v;
  FLineStarts = memotext::LineStarts(FText);
  FSelStart = FSelLength = 0;
  TMemoView::Defer(this, 0, 0, 0);
  FModified = false;
  Change();
}

void TCustomMemo::ReplaceRange(int Start, int End, const String& Value, bool Notify) {
  const int len = int(FText.size());
  Start = std::clamp(Start, 0, len);
  End = std::clamp(End, Start, len);
  // Like the native edit, text put in by code stops at the text limit.
  size_t count = Value.size();
  if (FMaxLength > 0) count = std::min(count, size_t(std::max(0, FMaxLength - (len - (End - Start)))));
  const std::u16string_view value(Value.data(), count);
  // Widen to whole CR LF pairs and to a CR or LF that the new text could pair with.
  int s0 = Start, e0 = End;
  if (s0 > 0 && FText[size_t(s0 - 1)] == memotext::kCR) --s0;
  if (e0 < len && FText[size_t(e0)] == memotext::kLF) ++e0;
  const int shownFrom = memotext::ShownPos(FLineStarts, s0);
  FText.replace(size_t(Start), size_t(End - Start), value);
  memotext::ReplaceStarts(FLineStarts, FText, Start, End, int(count));
  const int newEnd = e0 + int(count) - (End - Start);
  const int caret = Start + int(count);
  if (TMemoView::Edit(this)) {
    TMemoView::Defer(this, s0, shownFrom, int(FText.size()) - newEnd);
    // As the window would: a caret between CR and LF stands before the pair.
    FSelStart = memotext::TextPos(FLineStarts, int(FText.size()), memotext::ShownPos(FLineStarts, caret));
  } else {
    FSelStart = caret;
  }
  FSelLength = 0;
  if (Notify) Change();
}

int TCustomMemo::SelStart() const {
  if (QPlainTextEdit* e = TMemoView::Edit(this); e && TMemoView::Current(this))
    return memotext::TextPos(FLineStarts, int(FText.size()), e->textCursor().selectionStart());
  return FSelStart;
}

void TCustomMemo::SetSelStart(int v) {
  TMemoView::Sync(this);
  v = std::clamp(v, 0, int(FText.size()));
  FSelStart = v;
  FSelLength = 0;
  TMemoView::SetCaret(this, v, v);
}

int TCustomMemo::SelLength() const {
  if (QPlainTextEdit* e = TMemoView::Edit(this); e && TMemoView::Current(this)) {
    QTextCursor c = e->textCursor();
    const int len = int(FText.size());
    return memotext::TextPos(FLineStarts, len, c.selectionEnd()) - memotext::TextPos(FLineStarts, len, c.selectionStart());
  }
  return FSelLength;
}

void TCustomMemo::SetSelLength(int v) {
  TMemoView::Sync(this);
  int s = SelStart();
  int end = std::clamp(s + std::max(0, v), s, int(FText.size()));
  FSelStart = s;
  FSelLength = end - s;
  TMemoView::SetCaret(this, s, end);
}

String TCustomMemo::SelText() const {
  int s = SelStart();
  return FText.substr(size_t(s), size_t(SelLength()));
}

void TCustomMemo::SetSelText(const String& v) {
  int s = SelStart();
  ReplaceRange(s, s + SelLength(), v, true);
}

void TCustomMemo::SetMaxLength(int v) { FMaxLength = std::max(0, v); }

void TCustomMemo::SetReadOnly(bool v) {
  FReadOnly = v;
  ApplySettings();
}

void TCustomMemo::SetScrollBars(TScrollStyle v) {
  FScrollBars = v;
  ApplySettings();
}

void TCustomMemo::SetWordWrap(bool v) {
  FWordWrap = v;
  ApplySettings();
}

void TCustomMemo::SetWantTabs(bool v) {
  FWantTabs = v;
  ApplySettings();
}

TPoint TCustomMemo::CaretPos() const {
  int pos = SelStart() + SelLength();
  const std::vector<int>& starts = FLineStarts;
  int line = int(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin()) - 1;
  return TPoint(pos - starts[size_t(line)], line);
}

void TCustomMemo::SetCaretPos(const TPoint& p) {
  int line = std::clamp(p.Y, 0, int(FLineStarts.size()) - 1);
  int s = FLineStarts[size_t(line)];
  SetSelStart(std::min(s + std::max(0, p.X), memotext::LineEnd(FLineStarts, int(FText.size()), size_t(line))));
}

void TCustomMemo::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case EM_GETLINECOUNT: Message.Result = LRESULT(FLineStarts.size()); return;
    case WM_GETTEXTLENGTH: Message.Result = LRESULT(FText.size()); return;
    default: TCustomEdit::Dispatch(Message);
  }
}
