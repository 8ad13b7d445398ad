// Window handles, message delivery (same thread, posted, sent across threads),
// window timers, window DCs and the window queries, over Qt widgets.
#include "platform/win/WinUser.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScreen>
#include <QShortcut>
#include <QSocketNotifier>
#include <QThread>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Invariant.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Frames_p.h"
#include "platform/win/QtBridge_p.h"
#include "platform/win/Gdi_p.h"
#include "platform/win/WinUser_p.h"
#include "platform/win/WinUserSent_p.h"
#include "platform/win/Hooks_p.h"

std::function<void()> HandleWindowException;
std::function<void(int)> QuitHook;

namespace {

// ---- Handle registry. Handles are created and destroyed on the GUI thread; the set is
// also read by other threads (IsWindow, PostMessage, SendMessage), hence the lock. Never
// destroyed: other threads may still ask while the process exits.
struct TWindowRegistry {
  std::mutex Mutex;
  std::unordered_set<HWND> Windows;
};
TWindowRegistry& Registry() {
  static TWindowRegistry& r = *new TWindowRegistry;
  return r;
}

bool Valid(HWND wnd) {
  if (wnd == nullptr) return false;
  std::lock_guard<std::mutex> lock(Registry().Mutex);
  return Registry().Windows.count(wnd) != 0;
}

// The serial of a live handle, 0 for one that is gone; read under the registry's lock, so a
// thread posting to a window being destroyed never reads freed memory.
unsigned long long SerialOf(HWND wnd) {
  if (wnd == nullptr) return 0;
  std::lock_guard<std::mutex> lock(Registry().Mutex);
  return Registry().Windows.count(wnd) != 0 ? wnd->serial : 0;
}

// The window handle of each widget; kept and read on the GUI thread only.
std::unordered_map<const QWidget*, HWND>& WidgetWindows() {
  RCV_INVARIANT(OnGuiThread(), "window handles are kept and read on the GUI thread");
  static std::unordered_map<const QWidget*, HWND> windows;
  return windows;
}

// ---- Messages sent from other threads, waiting for the GUI thread.
struct TSentMessage {
  HWND wnd = nullptr;
  TMessage msg;
  bool replied = false;
  LRESULT result = 0;
};
// The wait of the senders. Never destroyed: a thread may still wait in SendMessage when the
// process exits, and destroying the condition variable it waits on would block the exit.
struct TSentState {
  std::mutex Mutex;
  std::condition_variable Cv;
  std::deque<std::shared_ptr<TSentMessage>> Queue;
  bool Handled = true;  // false once the message loop has ended: senders get 0 at once
};
TSentState& Sent() {
  static TSentState* s = [] {
    auto* state = new TSentState;
    // Nothing serves sent messages during exit: release whoever still waits.
    std::atexit([] { HandleSentMessages(false); });
    return state;
  }();
  return *s;
}
std::vector<TSentMessage*> gCurrentSent;  // GUI thread: the sent messages being handled, innermost last

void Reply(TSentMessage* s, LRESULT result) {
  std::lock_guard<std::mutex> lock(Sent().Mutex);
  if (s->replied) return;
  s->replied = true;
  s->result = result;
  Sent().Cv.notify_all();
}

// Answers 0 to the queued messages for wnd (all of them when wnd is null). Sent().Mutex held.
void ReleaseQueued(HWND wnd) {
  auto& queue = Sent().Queue;
  for (auto it = queue.begin(); it != queue.end();) {
    if (wnd == nullptr || (*it)->wnd == wnd) {
      (*it)->replied = true;
      (*it)->result = 0;
      it = queue.erase(it);
    } else {
      ++it;
    }
  }
  Sent().Cv.notify_all();
}

const QEvent::Type kPostedEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kSentEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kQuitEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

struct TPostedEvent : QEvent {
  TPostedEvent(HWND w, unsigned long long s, const TMessage& m) : QEvent(kPostedEvent), wnd(w), serial(s), msg(m) {}
  HWND wnd;
  unsigned long long serial;
  TMessage msg;
};
struct TQuitEvent : QEvent {
  explicit TQuitEvent(int c) : QEvent(kQuitEvent), code(c) {}
  int code;
};

// Receives posted and sent messages on the GUI thread.
class TMessageSink : public QObject {
public:
  bool event(QEvent* e) override {
    if (e->type() == kPostedEvent) {
      auto* p = static_cast<TPostedEvent*>(e);
      if (p->serial != 0 && SerialOf(p->wnd) == p->serial) DeliverMessage(p->wnd, p->msg);
      return true;
    }
    if (e->type() == kSentEvent) {
      DispatchSentMessages();
      return true;
    }
    if (e->type() == kQuitEvent) {
      int code = static_cast<TQuitEvent*>(e)->code;
      if (QuitHook) QuitHook(code); else QCoreApplication::exit(code);
      return true;
    }
    return QObject::event(e);
  }
};

// ---- Window timers
struct TTimerKey {
  HWND wnd;
  UINT_PTR id;
  bool operator<(const TTimerKey& o) const { return wnd != o.wnd ? wnd < o.wnd : id < o.id; }
};
std::map<TTimerKey, QTimer*> gTimers;
UINT_PTR gNextTimerId = 0x7F00;

void StopTimer(std::map<TTimerKey, QTimer*>::iterator it) {
  it->second->stop();
  it->second->deleteLater();
  gTimers.erase(it);
}

std::mutex gSinkMutex;
QPointer<TMessageSink> gSink;

TMessageSink* Sink() {
  std::lock_guard<std::mutex> lock(gSinkMutex);
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return nullptr;
  if (gSink.isNull()) {
    auto* sink = new TMessageSink;
    if (sink->thread() != app->thread()) sink->moveToThread(app->thread());
    // Freed with the application object; nothing serves sent messages after that.
    sink->setParent(nullptr);
    QObject::connect(app, &QObject::destroyed, sink, [sink] {
      HandleSentMessages(false);
      gTimers.clear();  // the timers are the sink's children
      delete sink;
    }, Qt::DirectConnection);
    gSink = sink;
  }
  return gSink.data();
}

// Messages posted before a key or a button press reaches a window are handled first, as the
// window system hands posted messages out before input. A key can open an editor and post it
// the key's character; keys typed after it may already be waiting (a fast typist, a busy
// machine), and they follow that character into the editor instead of overtaking it.
// ShortcutOverride comes first for a key, at the focused widget; the rest once, at the window.
struct TPostedBeforeInput : QObject {
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!event->spontaneous()) return false;
    switch (event->type()) {
      case QEvent::ShortcutOverride:
        break;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
        if (!watched->isWindowType()) return false;
        break;
      default:
        return false;
    }
    if (TMessageSink* sink = gSink.data()) QCoreApplication::sendPostedEvents(sink, kPostedEvent);
    return false;
  }
};

// Puts one application-wide filter of the kind TWatch in place, the first time it is asked for.
template <class TWatch>
void WatchApplication() {
  static TWatch* watch = nullptr;
  if (watch != nullptr || qApp == nullptr) return;
  watch = new TWatch;
  watch->setParent(qApp);
  qApp->installEventFilter(watch);
}

// ---- Input state for GetKeyState
Qt::KeyboardModifiers gModifiers;
Qt::MouseButtons gButtons;
std::unordered_set<int> gKeysDown;
QElapsedTimer gClock;

}  // namespace

// ---- Handles

HWND CreateWindowHandle(QWidget* widget, TWndMethod proc) {
  Sink();  // made on the GUI thread before any other thread needs it
  WatchApplication<TPostedBeforeInput>();
  // A main thread waiting for a thread (TThread::WaitFor) handles messages sent to its windows.
  if (!DispatchSentMessagesHook) DispatchSentMessagesHook = [] { DispatchSentMessages(); };
  static std::atomic<unsigned long long> lastSerial{0};
  HWND wnd = new HWND__;
  wnd->serial = ++lastSerial;
  wnd->widget = widget;
  wnd->proc = std::move(proc);
  {
    std::lock_guard<std::mutex> lock(Registry().Mutex);
    Registry().Windows.insert(wnd);
  }
  if (widget != nullptr) WidgetWindows()[widget] = wnd;
  return wnd;
}

void DestroyWindowHandle(HWND wnd) {
  if (!Valid(wnd)) return;
  for (auto it = gTimers.begin(); it != gTimers.end();) {
    auto next = std::next(it);
    if (it->first.wnd == wnd) StopTimer(it);
    it = next;
  }
  // The handle goes and the threads waiting on it are released in one step: a sender that
  // checks the handle and queues under the same lock either is released here or finds the
  // handle gone.
  {
    std::lock_guard<std::mutex> sent(Sent().Mutex);
    {
      std::lock_guard<std::mutex> lock(Registry().Mutex);
      Registry().Windows.erase(wnd);
    }
    ReleaseQueued(wnd);
  }
  auto& windows = WidgetWindows();
  for (auto it = windows.begin(); it != windows.end();) {
    if (it->second == wnd) it = windows.erase(it); else ++it;
  }
  delete wnd;
}

HWND WindowOfWidget(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    auto it = WidgetWindows().find(w);
    if (it != WidgetWindows().end()) return it->second;
  }
  return nullptr;
}

QWidget* WindowWidget(HWND wnd) { return Valid(wnd) ? wnd->widget.data() : nullptr; }

void SetWindowFrame(HWND wnd, QWidget* frame) {
  if (!Valid(wnd)) return;
  if (wnd->frame) WidgetWindows().erase(wnd->frame.data());
  wnd->frame = frame;
  if (frame != nullptr) WidgetWindows()[frame] = wnd;
}

QWidget* WindowTopWidget(HWND wnd) {
  QWidget* w = WindowWidget(wnd);
  if (w != nullptr && wnd->frame && w->parentWidget() == wnd->frame.data()) return wnd->frame.data();
  return w;
}

void GuardedCall(const std::function<void()>& fn) {
  try {
    fn();
  } catch (...) {
    if (HandleWindowException) {
      try {
        HandleWindowException();
      } catch (...) {
        std::fputs("exception in the exception handler\n", stderr);
      }
    } else {
      try {
        throw;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "unhandled exception: %s\n", e.what());
      } catch (...) {
        std::fputs("unhandled exception\n", stderr);
      }
    }
  }
}

void DeliverMessage(HWND wnd, TMessage& msg) {
  if (!Valid(wnd) || !wnd->proc) return;
  GuardedCall([&] { CallWndProcHooks(wnd, msg); });
  if (!Valid(wnd)) return;
  GuardedCall([&] { wnd->proc(msg); });
}

LRESULT DeliverMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage m{msg, wParam, lParam, 0};
  DeliverMessage(wnd, m);
  return m.Result;
}

// ---- Messages

LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (!Valid(hWnd)) return 0;
  if (OnGuiThread()) return DeliverMessage(hWnd, Msg, wParam, lParam);
  TMessageSink* sink = Sink();
  if (sink == nullptr) return 0;
  auto s = std::make_shared<TSentMessage>();
  s->wnd = hWnd;
  s->msg = TMessage{Msg, wParam, lParam, 0};
  {
    std::lock_guard<std::mutex> lock(Sent().Mutex);
    // A window already gone, or a loop that has ended, will never answer.
    if (!Sent().Handled || !Valid(hWnd)) return 0;
    Sent().Queue.push_back(s);
  }
  QCoreApplication::postEvent(sink, new QEvent(kSentEvent));
  NotifySentMessage();
  std::unique_lock<std::mutex> lock(Sent().Mutex);
  Sent().Cv.wait(lock, [&] { return s->replied; });
  return s->result;
}

void DispatchSentMessages() {
  if (!OnGuiThread()) return;
  for (;;) {
    std::shared_ptr<TSentMessage> s;
    {
      std::lock_guard<std::mutex> lock(Sent().Mutex);
      if (Sent().Queue.empty()) return;
      s = Sent().Queue.front();
      Sent().Queue.pop_front();
    }
    if (!Valid(s->wnd)) {
      Reply(s.get(), 0);
      continue;
    }
    gCurrentSent.push_back(s.get());
    DeliverMessage(s->wnd, s->msg);
    gCurrentSent.pop_back();
    Reply(s.get(), s->msg.Result);
  }
}

BOOL ReplyMessage(LRESULT lResult) {
  if (!OnGuiThread() || gCurrentSent.empty()) return 0;
  TSentMessage* s = gCurrentSent.back();
  {
    std::lock_guard<std::mutex> lock(Sent().Mutex);
    if (s->replied) return 0;
  }
  Reply(s, lResult);
  return 1;
}

void HandleSentMessages(bool Handled) {
  std::lock_guard<std::mutex> lock(Sent().Mutex);
  Sent().Handled = Handled;
  if (!Handled) ReleaseQueued(nullptr);
}

size_t SentMessagesWaiting() {
  std::lock_guard<std::mutex> lock(Sent().Mutex);
  return Sent().Queue.size();
}

BOOL InSendMessage() { return OnGuiThread() && !gCurrentSent.empty() ? 1 : 0; }

BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  const unsigned long long serial = SerialOf(hWnd);
  if (serial == 0) return 0;
  TMessageSink* sink = Sink();
  if (sink == nullptr) return 0;
  QCoreApplication::postEvent(sink, new TPostedEvent(hWnd, serial, TMessage{Msg, wParam, lParam, 0}));
  return 1;
}

void PostQuitMessage(int nExitCode) {
  if (TMessageSink* sink = Sink()) QCoreApplication::postEvent(sink, new TQuitEvent(nExitCode));
}

UINT RegisterWindowMessage(const String& Name) {
  static std::mutex m;
  static std::map<String, UINT> names;
  std::lock_guard<std::mutex> lock(m);
  if (Name.empty()) return 0;
  auto it = names.find(Name);
  if (it != names.end()) return it->second;
  UINT id = 0xC000 + static_cast<UINT>(names.size());
  if (id > 0xFFFF) return 0;
  names[Name] = id;
  return id;
}

LRESULT DefWindowProc(HWND, UINT Msg, WPARAM, LPARAM) {
  return Msg == WM_NCHITTEST ? HTCLIENT : 0;
}

// ---- Hidden windows

HWND AllocateHWnd(TWndMethod Method) {
  if (!OnGuiThread()) throw EInvalidOperation(u"AllocateHWnd must be called on the GUI thread");
  return CreateWindowHandle(nullptr, std::move(Method));
}

void DeallocateHWnd(HWND Wnd) {
  if (Valid(Wnd) && Wnd->widget.isNull()) DestroyWindowHandle(Wnd);
}

// ---- Timers

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  if (hWnd != nullptr && !Valid(hWnd)) return 0;
  if (hWnd == nullptr && nIDEvent == 0) nIDEvent = ++gNextTimerId;
  if (hWnd == nullptr && lpTimerFunc == nullptr) return 0;
  TTimerKey key{hWnd, nIDEvent};
  auto it = gTimers.find(key);
  QTimer* timer;
  if (it != gTimers.end()) {
    timer = it->second;
    QObject::disconnect(timer, nullptr, nullptr, nullptr);
  } else {
    timer = new QTimer(Sink());
    gTimers[key] = timer;
  }
  QObject::connect(timer, &QTimer::timeout, timer, [hWnd, nIDEvent, lpTimerFunc] {
    if (lpTimerFunc != nullptr) {
      if (!gClock.isValid()) gClock.start();
      GuardedCall([&] { lpTimerFunc(hWnd, WM_TIMER, nIDEvent, static_cast<DWORD>(gClock.elapsed())); });
    } else {
      DeliverMessage(hWnd, WM_TIMER, nIDEvent, 0);
    }
  });
  // An interval beyond the largest (a negative one passed as UINT) is the largest, as the system's is.
  timer->start(static_cast<int>(std::clamp<UINT>(uElapse, 1, std::numeric_limits<int>::max())));
  return nIDEvent == 0 ? 1 : nIDEvent;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  auto it = gTimers.find(TTimerKey{hWnd, uIDEvent});
  if (it == gTimers.end()) return 0;
  StopTimer(it);
  return 1;
}

// ---- Readiness watches

namespace {
// The notifier keeps Ready, so that a watch ended from its own Ready lives until that returns.
// Readiness goes to Ready straight from the notifier's event: nobody else listens to it, and a
// signal's emission would only stand between the loop's wake-up and the watch.
class TLoopNotifier : public QSocketNotifier {
public:
  TLoopNotifier(int fd, std::function<void()> ready, QObject* parent)
      : QSocketNotifier(fd, QSocketNotifier::Read, parent), Ready(std::move(ready)) {}
  std::function<void()> Ready;

protected:
  bool event(QEvent* e) override {
    if (e->type() != QEvent::SockAct && e->type() != QEvent::SockClose) return QSocketNotifier::event(e);
    GuardedCall(Ready);
    return true;
  }
};
}  // namespace

struct TLoopWatchRec {
  QPointer<TLoopNotifier> Notifier;  // gone with the application object
};

HLOOPWATCH AddLoopWatch(int Fd, std::function<void()> Ready) {
  if (QCoreApplication::instance() == nullptr || !OnGuiThread() || Fd < 0) return nullptr;
  auto* w = new TLoopWatchRec;
  w->Notifier = new TLoopNotifier(Fd, std::move(Ready), Sink());
  return w;
}

void EnableLoopWatch(HLOOPWATCH Watch, bool Enabled) {
  if (Watch != nullptr && !Watch->Notifier.isNull() && Watch->Notifier->isEnabled() != Enabled)
    Watch->Notifier->setEnabled(Enabled);
}

void RemoveLoopWatch(HLOOPWATCH Watch) {
  if (Watch == nullptr) return;
  if (!Watch->Notifier.isNull()) {
    Watch->Notifier->setEnabled(false);
    Watch->Notifier->deleteLater();
  }
  delete Watch;
}

// ---- Backing images and device contexts

QRect VisiblePart(const QWidget* widget) {
  QRect r = widget->rect();
  QPoint at(0, 0);  // the widget's origin in the coordinates of w's parent
  for (const QWidget* w = widget; !w->isWindow() && w->parentWidget() != nullptr; w = w->parentWidget()) {
    at += w->pos();
    r &= w->parentWidget()->rect().translated(-at);
  }
  return r;
}

QImage& BackingImage(HWND wnd) {
  QWidget* w = wnd->widget.data();
  const QSize client = w != nullptr ? w->size() : QSize(1, 1);
  QRect want = w != nullptr ? VisiblePart(w) : QRect(0, 0, 1, 1);
  if (want.isEmpty()) want = QRect(0, 0, 1, 1);  // nothing shows: a pixel keeps the DCs valid
  if (!wnd->backing.isNull() && (wnd->paintingApart || DeviceInUse(&wnd->backing) || (want == wnd->backingRect && client == wnd->backingClient)))
    return wnd->backing;
  QImage fresh(want.size(), QImage::Format_RGB32);
  fresh.fill(Qt::white);
  const QRect kept = want & wnd->backingRect;
  if (!wnd->backing.isNull() && !kept.isEmpty()) {
    QPainter p(&fresh);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(kept.topLeft() - want.topLeft(), wnd->backing, kept.translated(-wnd->backingRect.topLeft()));
  }
  if (client != wnd->backingClient) {
    wnd->backingValid = false;  // resized: all of it is painted again
  } else if (wnd->backingValid) {
    wnd->invalid += QRegion(want) - kept;  // what came into view
  }
  wnd->backing = std::move(fresh);
  wnd->backingRect = want;
  wnd->backingClient = client;
  return wnd->backing;
}

HDC GetDC(HWND hWnd) {
  if (hWnd == nullptr) return CreateScreenDC();
  if (!Valid(hWnd)) return nullptr;
  QImage& image = BackingImage(hWnd);
  return CreateDeviceDC(&image, hWnd->backingRect.topLeft());
}

HDC GetWindowDC(HWND hWnd) { return GetDC(hWnd); }

int ReleaseDC(HWND hWnd, HDC hDC) {
  if (hDC == nullptr) return 0;
  DeleteDeviceDC(hDC);
  // Show what was drawn; no WM_PAINT is needed for that.
  if (Valid(hWnd) && hWnd->widget) hWnd->widget->update();
  return 1;
}

HDC BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint) {
  if (!Valid(hWnd)) return nullptr;
  QImage& image = BackingImage(hWnd);
  // Only what the image holds is painted; the rest is painted when it comes into view.
  const QRect held = hWnd->backingRect;
  QRegion region = hWnd->invalid.isEmpty() ? QRegion(held) : hWnd->invalid & held;
  hWnd->paintRegion = region;
  HDC dc = CreateDeviceDC(&image, held.topLeft());
  if (dc != nullptr) {
    dc->state.hasClip = true;
    dc->state.clip = region;
    dc->ApplyGeometry();
  }
  if (lpPaint != nullptr) {
    QRect r = region.boundingRect();
    lpPaint->hdc = dc;
    lpPaint->fErase = hWnd->erase ? 1 : 0;
    lpPaint->rcPaint = TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
  }
  hWnd->invalid = QRegion();
  hWnd->erase = false;
  return dc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  if (lpPaint != nullptr && lpPaint->hdc != nullptr) DeleteDeviceDC(lpPaint->hdc);
  if (Valid(hWnd)) hWnd->paintRegion = QRegion();
  return 1;
}

// Paints a part of the window that its image does not hold (a widget drawn where it cannot
// be seen, as QWidget::render does) into an image of its own; null when it cannot.
static QImage PaintApart(HWND wnd, const QRegion& region) {
  if (DeviceInUse(&wnd->backing)) return QImage();
  const QRect box = region.boundingRect();
  QImage part(box.size(), QImage::Format_RGB32);
  part.fill(Qt::white);
  std::swap(wnd->backing, part);
  QRect held = box;
  std::swap(wnd->backingRect, held);
  const QRegion pending = std::exchange(wnd->invalid, region);
  const bool erase = std::exchange(wnd->erase, true);
  wnd->paintingApart = true;
  DeliverMessage(wnd, WM_PAINT, 0, 0);
  if (!Valid(wnd)) return QImage();
  wnd->paintingApart = false;
  std::swap(wnd->backing, part);
  wnd->backingRect = held;
  wnd->invalid = pending;
  wnd->erase = erase;
  return part;
}

void PaintWindow(HWND wnd, const QRegion& exposed) {
  if (!Valid(wnd) || wnd->widget.isNull()) return;
  QWidget* w = wnd->widget.data();
  if (!wnd->layered.isNull()) {
    QPainter p(w);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : exposed) p.drawImage(r, wnd->layered, r);
    return;
  }
  BackingImage(wnd);
  if (!wnd->backingValid) {
    wnd->invalid = QRegion(wnd->backingRect);
    wnd->erase = true;
    wnd->backingValid = true;
  }
  if (!wnd->invalid.isEmpty()) {
    DeliverMessage(wnd, WM_PAINT, 0, 0);
    if (!Valid(wnd)) return;
    wnd->invalid = QRegion();  // a handler that did not paint validates nothing, but leaves nothing pending
  }
  const QRect held = wnd->backingRect;
  const QRegion outside = exposed - held;
  QImage apart;
  if (!outside.isEmpty()) {
    apart = PaintApart(wnd, outside);
    if (!Valid(wnd)) return;
  }
  const QPoint apartAt = outside.boundingRect().topLeft();
  // The exposed rectangles, each with the image that holds it and where that image starts.
  std::vector<std::tuple<QRect, const QImage*, QPoint>> pieces;
  for (const QRect& r : exposed & held) pieces.emplace_back(r, &wnd->backing, held.topLeft());
  if (!apart.isNull())
    for (const QRect& r : outside) pieces.emplace_back(r, &apart, apartAt);
  QPainter p(w);
  if (wnd->colorKeyed) p.setCompositionMode(QPainter::CompositionMode_Source);
  for (const auto& [r, image, at] : pieces) {
    if (wnd->colorKeyed) {
      p.drawImage(r, KeyedImage(image->copy(r.translated(-at)), wnd->colorKey));
      continue;
    }
    // The raster engine hands a copy of more than about a hundred rows to its thread pool,
    // whose wake-ups cost the GUI thread more than the copy: copy in bands of fewer rows.
    constexpr int kBandRows = 64;
    for (int y = r.top(); y <= r.bottom(); y += kBandRows) {
      const QRect band(r.left(), y, r.width(), std::min(kBandRows, r.bottom() + 1 - y));
      p.drawImage(band, *image, band.translated(-at));
    }
  }
}

// ---- Invalidation

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  if (!Valid(hWnd)) return 0;
  QWidget* w = hWnd->widget.data();
  if (w == nullptr) return 1;
  QRect r = lpRect != nullptr ? QRect(lpRect->Left, lpRect->Top, lpRect->Width(), lpRect->Height()) : w->rect();
  r = r.intersected(w->rect());
  if (r.isEmpty()) return 1;
  hWnd->invalid += r;
  if (bErase) hWnd->erase = true;
  w->update(r);
  return 1;
}

BOOL ValidateRect(HWND hWnd, const RECT* lpRect) {
  if (!Valid(hWnd)) return 0;
  if (lpRect == nullptr) hWnd->invalid = QRegion();
  else hWnd->invalid -= QRect(lpRect->Left, lpRect->Top, lpRect->Width(), lpRect->Height());
  return 1;
}

BOOL UpdateWindow(HWND hWnd) {
  if (!Valid(hWnd)) return 0;
  QWidget* w = hWnd->widget.data();
  if (w != nullptr && !hWnd->invalid.isEmpty() && w->isVisible()) PaintAtOnce([&] { w->repaint(hWnd->invalid); });
  return 1;
}

// ---- Display frames

namespace frames_detail {
int gAtOnce = 0;
TFrameClock* gClock = nullptr;
}  // namespace frames_detail

void SetFrameClock(TFrameClock* Clock) { frames_detail::gClock = Clock; }

int64_t SteadyNowNs() {
  if (frames_detail::gClock != nullptr) return frames_detail::gClock->NowNs();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t DisplayFrameNs(const QWidget* Widget) {
  if (frames_detail::gClock != nullptr) return frames_detail::gClock->FrameNs(Widget);
  const QScreen* screen = Widget != nullptr ? Widget->screen() : nullptr;
  const double hz = screen != nullptr && screen->refreshRate() >= 1 ? screen->refreshRate() : 60.0;
  return static_cast<int64_t>(1e9 / hz);
}

void AfterNs(int64_t WaitNs, QObject* Context, std::function<void()> Work) {
  // A time already past (a wake armed for a time the clock passed meanwhile, on a busy
  // machine) is due at once: a negative interval would start no timer at all.
  WaitNs = std::clamp<int64_t>(WaitNs, 0, int64_t{std::numeric_limits<int>::max()} * 1'000'000);
  if (frames_detail::gClock != nullptr) return frames_detail::gClock->AfterNs(WaitNs, Context, std::move(Work));
  QTimer::singleShot(static_cast<int>((WaitNs + 999'999) / 1'000'000), Qt::PreciseTimer, Context, std::move(Work));
}

bool TFrameGate::Hold(QWidget* Window) {
  const int64_t now = SteadyNowNs(), wait = last_ + DisplayFrameNs(Window) - now;
  if (frames_detail::gAtOnce > 0 || release_ || wait <= 0) {
    last_ = now;
    return false;
  }
  held_ = true;
  Arm(Window, now + wait);
  return true;
}

void TFrameGate::AtNextFrame(QWidget* Window, QObject* Context, std::function<void()> Work) {
  for (const auto& [context, work] : due_)
    if (context == Context) return;
  due_.emplace_back(Context, std::move(Work));
  // The clock's ticks are whole frames of the steady clock: changes that come within one frame
  // reach the screen together, however they fall. The paint goes at the first tick the gate
  // lets it through, so that it needs one wake, not a tick's and then a hold's.
  const int64_t frame = DisplayFrameNs(Window), now = SteadyNowNs();
  Arm(Window, std::max((now / frame + 1) * frame, last_ + frame));
}

namespace {

// Windows whose gates wait for a time. A timer's wake can be put off for as long as the loop
// has other work at each turn (the glib loop runs due timers only once nothing else is
// ready), so every turn of the loop also wakes the gates whose time has passed.
std::vector<QPointer<QWidget>>& WaitingWindows() {
  static std::vector<QPointer<QWidget>> windows;
  return windows;
}

void WakeOverdueGates() {
  std::vector<QPointer<QWidget>>& windows = WaitingWindows();
  if (windows.empty()) return;
  const int64_t now = SteadyNowNs();
  for (const QPointer<QWidget>& window : std::vector<QPointer<QWidget>>(windows))
    if (TFrameGate* gate = window ? FrameGateOf(window) : nullptr) gate->WakeIfDue(window, now);
  std::erase_if(windows, [](const QPointer<QWidget>& w) {
    TFrameGate* gate = w ? FrameGateOf(w) : nullptr;
    return gate == nullptr || !gate->Waiting();
  });
}

void WatchLoopTurns() {
  static bool connected = false;
  QAbstractEventDispatcher* d = QCoreApplication::instance() != nullptr
                                    ? QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread())
                                    : nullptr;
  if (connected || d == nullptr) return;
  connected = true;
  QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, d, WakeOverdueGates, Qt::DirectConnection);
  QObject::connect(d, &QAbstractEventDispatcher::awake, d, WakeOverdueGates, Qt::DirectConnection);
}

}  // namespace

void TFrameGate::Arm(QWidget* Window, int64_t At) {
  if (wakeAt_ != 0 && wakeAt_ <= At) return;  // an earlier wake is armed
  wakeAt_ = At;
  const uint64_t armed = ++armed_;
  AfterNs(At - SteadyNowNs(), Window, [this, Window, armed] {
    if (armed == armed_) Wake(Window);
  });
  std::vector<QPointer<QWidget>>& windows = WaitingWindows();
  if (std::find(windows.begin(), windows.end(), Window) == windows.end()) windows.emplace_back(Window);
  WatchLoopTurns();
}

void TFrameGate::WakeIfDue(QWidget* Window, int64_t Now) {
  if (wakeAt_ != 0 && wakeAt_ <= Now) Wake(Window);
}

void TFrameGate::Wake(QWidget* Window) {
  wakeAt_ = 0;
  ++armed_;  // the timer, when it is not what woke the gate, has nothing left to do
  const bool held = std::exchange(held_, false);
  if (!held && due_.empty()) return;  // a paint in between did the work
  // A held request goes through now; work due goes through the gate as any request does.
  TValueScope releasing(release_, held);
  QEvent request(QEvent::UpdateRequest);
  QCoreApplication::sendEvent(Window, &request);
}

void TFrameGate::BeforePaint() {
  for (auto& [context, work] : std::exchange(due_, {}))
    if (context) work();
}

TFrameGate* FrameGateOf(QWidget* Widget) {
  auto* framed = Widget != nullptr ? dynamic_cast<TFramedWindow*>(Widget->window()) : nullptr;
  return framed != nullptr ? &framed->frames : nullptr;
}

void PaintHeld(QWidget* Window) {
  if (Window == nullptr || !Window->isVisible()) return;
  PaintAtOnce([Window] {
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(Window->window(), &request);
  });
}

BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN, UINT flags) {
  if (!Valid(hWnd)) return 0;
  if (flags & RDW_INVALIDATE) InvalidateRect(hWnd, lprcUpdate, (flags & RDW_ERASE) ? 1 : 0);
  if (flags & RDW_VALIDATE) ValidateRect(hWnd, lprcUpdate);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(hWnd);
  return 1;
}

int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip, HRGN hrgnUpdate,
                   RECT* prcUpdate, UINT flags) {
  if (!Valid(hWnd)) return ERROR;
  QWidget* w = hWnd->widget.data();
  if (w == nullptr) return ERROR;
  auto toQRect = [](const RECT* r) { return QRect(r->Left, r->Top, r->Right - r->Left, r->Bottom - r->Top); };
  QRect area = (prcScroll != nullptr ? toQRect(prcScroll) : w->rect()) & w->rect();
  if (prcClip != nullptr) area &= toQRect(prcClip);
  // What stays in view moves; the rest of the area is uncovered.
  QRegion uncovered;
  if (!area.isEmpty() && (dx != 0 || dy != 0)) {
    const bool moves = hWnd->backingValid && hWnd->layered.isNull();
    if (moves) BackingImage(hWnd);  // placed over what shows now
    // Only pixels the image holds move.
    const QRect held = area & hWnd->backingRect;
    const QRect kept = held.translated(dx, dy) & held;
    uncovered = QRegion(area) - kept;
    if (moves && hWnd->backingValid && !kept.isEmpty()) {
      QImage& image = hWnd->backing;
      const qsizetype stride = image.bytesPerLine();
      const int bytes = kept.width() * 4;
      const QPoint at = hWnd->backingRect.topLeft();
      uchar* bits = image.bits();
      // Rows are copied in the order that never overwrites a row still to be read.
      for (int i = 0; i < kept.height(); ++i) {
        const int y = (dy > 0 ? kept.bottom() - i : kept.top() + i) - at.y();
        const int x = kept.left() - at.x();
        std::memmove(bits + y * stride + x * 4, bits + (y - dy) * stride + (x - dx) * 4, static_cast<size_t>(bytes));
      }
      // What was still to be painted moves with the pixels.
      const QRegion pending = hWnd->invalid & area;
      hWnd->invalid = (hWnd->invalid - area) + (pending.translated(dx, dy) & area);
    } else {
      uncovered = area;  // nothing trustworthy to move: the whole area is drawn again
    }
    if (flags & SW_INVALIDATE) {
      hWnd->invalid += uncovered;
      if (flags & SW_ERASE) hWnd->erase = true;
    }
    w->update(area);
  }
  const QRect bounds = uncovered.boundingRect();
  if (prcUpdate != nullptr)
    *prcUpdate = bounds.isEmpty() ? TRect(0, 0, 0, 0) : TRect(bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1);
  if (hrgnUpdate != nullptr) {
    if (bounds.isEmpty()) SetRectRgn(hrgnUpdate, 0, 0, 0, 0);
    else SetRectRgn(hrgnUpdate, bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1);
  }
  return uncovered.isEmpty() ? NULLREGION : SIMPLEREGION;
}

// ---- Geometry

BOOL GetClientRect(HWND hWnd, RECT* lpRect) {
  QWidget* w = WindowWidget(hWnd);
  if (w == nullptr || lpRect == nullptr) return 0;
  *lpRect = TRect(0, 0, w->width(), w->height());
  return 1;
}

BOOL GetWindowRect(HWND hWnd, RECT* lpRect) {
  QWidget* w = WindowTopWidget(hWnd);
  if (w == nullptr || lpRect == nullptr) return 0;
  QPoint tl = w->mapToGlobal(QPoint(0, 0));
  *lpRect = Bounds(tl.x(), tl.y(), w->width(), w->height());
  return 1;
}

BOOL ClientToScreen(HWND hWnd, POINT* lpPoint) {
  QWidget* w = WindowWidget(hWnd);
  if (w == nullptr || lpPoint == nullptr) return 0;
  QPoint p = w->mapToGlobal(QPoint(lpPoint->X, lpPoint->Y));
  *lpPoint = TPoint(p.x(), p.y());
  return 1;
}

BOOL ScreenToClient(HWND hWnd, POINT* lpPoint) {
  QWidget* w = WindowWidget(hWnd);
  if (w == nullptr || lpPoint == nullptr) return 0;
  QPoint p = w->mapFromGlobal(QPoint(lpPoint->X, lpPoint->Y));
  *lpPoint = TPoint(p.x(), p.y());
  return 1;
}

int MapWindowPoints(HWND hWndFrom, HWND hWndTo, POINT* lpPoints, UINT cPoints) {
  QPoint from(0, 0), to(0, 0);
  if (QWidget* w = WindowWidget(hWndFrom)) from = w->mapToGlobal(QPoint(0, 0));
  if (QWidget* w = WindowWidget(hWndTo)) to = w->mapToGlobal(QPoint(0, 0));
  int dx = from.x() - to.x(), dy = from.y() - to.y();
  for (UINT i = 0; i < cPoints; ++i) {
    lpPoints[i].X += dx;
    lpPoints[i].Y += dy;
  }
  return static_cast<int>(MAKELPARAM(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

HWND WindowFromPoint(POINT Point) {
  return WindowOfWidget(QApplication::widgetAt(QPoint(Point.X, Point.Y)));
}

HWND GetParent(HWND hWnd) {
  QWidget* w = WindowTopWidget(hWnd);
  if (w == nullptr) return nullptr;
  if (w->isWindow()) return WindowOfWidget(w->parentWidget());  // the owner window
  return WindowOfWidget(w->parentWidget());
}

BOOL IsWindow(HWND hWnd) { return Valid(hWnd) ? 1 : 0; }

BOOL IsWindowVisible(HWND hWnd) {
  QWidget* w = WindowWidget(hWnd);
  return w != nullptr && w->isVisible() ? 1 : 0;
}

BOOL IsWindowEnabled(HWND hWnd) {
  if (!Valid(hWnd)) return 0;
  QWidget* w = hWnd->widget.data();
  return w == nullptr || w->isEnabled() ? 1 : 0;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  QWidget* w = WindowTopWidget(hWnd);
  if (w == nullptr) return 0;
  BOOL wasDisabled = w->isEnabled() ? 0 : 1;
  w->setEnabled(bEnable != 0);
  return wasDisabled;
}

BOOL IsChild(HWND hWndParent, HWND hWnd) {
  QWidget* p = WindowWidget(hWndParent);
  QWidget* w = WindowWidget(hWnd);
  return p != nullptr && w != nullptr && p != w && p->isAncestorOf(w) ? 1 : 0;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  QWidget* w = WindowTopWidget(hWnd);
  if (w == nullptr) return 0;
  BOOL was = w->isVisible() ? 1 : 0;
  switch (nCmdShow) {
    case SW_HIDE: w->hide(); break;
    case SW_SHOWMINIMIZED: case SW_MINIMIZE: case SW_SHOWMINNOACTIVE: w->showMinimized(); break;
    case SW_SHOWMAXIMIZED: w->showMaximized(); break;
    case SW_RESTORE: w->showNormal(); break;
    case SW_SHOWNOACTIVATE: case SW_SHOWNA:
      w->setAttribute(Qt::WA_ShowWithoutActivating, true);
      w->show();
      w->setAttribute(Qt::WA_ShowWithoutActivating, false);
      break;
    default: w->show(); break;
  }
  return was;
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
  QWidget* w = WindowTopWidget(hWnd);
  if (w == nullptr) return 0;
  if (!(uFlags & SWP_NOZORDER) && w->isWindow()) {
    if (hWndInsertAfter == HWND_TOPMOST || hWndInsertAfter == HWND_NOTOPMOST) {
      bool top = hWndInsertAfter == HWND_TOPMOST;
      if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != top) {
        bool visible = w->isVisible();
        w->setWindowFlag(Qt::WindowStaysOnTopHint, top);
        if (visible) w->show();
      }
    }
  }
  if (!(uFlags & SWP_NOMOVE)) w->move(X, Y);
  if (!(uFlags & SWP_NOSIZE)) w->resize(cx, cy);
  if (!(uFlags & SWP_NOZORDER)) {
    if (hWndInsertAfter == HWND_BOTTOM) w->lower(); else if (hWndInsertAfter != HWND_NOTOPMOST) w->raise();
  }
  if (uFlags & SWP_SHOWWINDOW) {
    if (uFlags & SWP_NOACTIVATE) w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    w->show();
    if (uFlags & SWP_NOACTIVATE) w->setAttribute(Qt::WA_ShowWithoutActivating, false);
  }
  if (uFlags & SWP_HIDEWINDOW) w->hide();
  return 1;
}

LONG GetWindowLong(HWND hWnd, int nIndex) {
  if (!Valid(hWnd) || nIndex != GWL_STYLE) return 0;
  return static_cast<LONG>(hWnd->style);
}

LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong) {
  if (!Valid(hWnd) || nIndex != GWL_STYLE) return 0;
  STYLESTRUCT change{hWnd->style, static_cast<DWORD>(dwNewLong)};
  hWnd->style = change.styleNew;
  if (change.styleOld != change.styleNew)
    SendMessage(hWnd, WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), reinterpret_cast<LPARAM>(&change));
  return static_cast<LONG>(change.styleOld);
}

// ---- Focus, activation, capture

HWND GetFocus() { return WindowOfWidget(QApplication::focusWidget()); }

HWND SetFocus(HWND hWnd) {
  HWND old = GetFocus();
  QWidget* w = WindowWidget(hWnd);
  if (w != nullptr) {
    if (QWidget* top = w->window(); top != nullptr && top->isVisible()) top->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
  }
  return old;
}

HWND GetActiveWindow() { return WindowOfWidget(QApplication::activeWindow()); }

HWND SetActiveWindow(HWND hWnd) {
  HWND old = GetActiveWindow();
  if (QWidget* w = WindowWidget(hWnd)) w->window()->activateWindow();
  return old;
}

BOOL SetForegroundWindow(HWND hWnd) {
  QWidget* w = WindowWidget(hWnd);
  if (w == nullptr) return 0;
  w->window()->raise();
  w->window()->activateWindow();
  return 1;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

namespace {

HWND gCapture = nullptr;

void LoseCapture();

// The capture follows the window system's rules: a pop-up that opens (a drop-down list, a
// menu) takes the mouse, and a capture window that is hidden can hold it no longer. Either
// way the window that had the capture loses it and is told.
struct TCaptureWatch : QObject {
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (gCapture == nullptr || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    QWidget* holder = WindowWidget(gCapture);
    if (event->type() == QEvent::Show && w->windowType() == Qt::Popup && (holder == nullptr || !w->isAncestorOf(holder)))
      LoseCapture();
    else if (event->type() == QEvent::Hide && holder != nullptr && (w == holder || w->isAncestorOf(holder)))
      LoseCapture();
    return false;
  }
};

void WatchCapture() { WatchApplication<TCaptureWatch>(); }

// Ends the capture of the window holding it and sends it WM_CAPTURECHANGED (lParam: the new one).
void EndCapture(HWND next) {
  HWND old = gCapture;
  gCapture = nullptr;
  // The grab is the window's when its widget or a part of it without a window of its own (a
  // scroll area's viewport) holds it.
  if (QWidget* g = QWidget::mouseGrabber(); g != nullptr && old != nullptr && WindowOfWidget(g) == old)
    g->releaseMouse();
  if (old != nullptr && Valid(old)) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(next));
}

void LoseCapture() { EndCapture(nullptr); }

}  // namespace

HWND GetCapture() {
  if (gCapture != nullptr && !Valid(gCapture)) gCapture = nullptr;
  if (gCapture != nullptr) return gCapture;
  // Qt's implicit grab while a button is held counts as capture too.
  return WindowOfWidget(QWidget::mouseGrabber());
}

HWND SetCapture(HWND hWnd) {
  HWND old = GetCapture();
  WatchCapture();
  if (gCapture != nullptr && gCapture != hWnd) EndCapture(hWnd);
  else if (gCapture == nullptr && old != nullptr && old != hWnd)
    SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  // One capture at a time, kept until released: a window that is not showing cannot take it.
  QWidget* w = WindowWidget(hWnd);
  if (w == nullptr || !w->isVisible()) return old;
  gCapture = hWnd;
  if (WindowOfWidget(QWidget::mouseGrabber()) != hWnd) w->grabMouse();
  return old;
}

BOOL ReleaseCapture() {
  EndCapture(nullptr);
  return 1;
}

// ---- Caret

namespace {

// A line edit draws its text cursor as wide as its style says; this style says 0.
class TNoCaretStyle : public QProxyStyle {
public:
  TNoCaretStyle() : QProxyStyle(QApplication::style()->name()) {}
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_TextCursorWidth) return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

const char* const kCaretHidden = "caretHidden";

QWidget* TextFieldOf(HWND wnd) {
  QWidget* w = WindowWidget(wnd);
  if (w == nullptr) return nullptr;
  if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) return w;
  if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->lineEdit();
  if (qobject_cast<QAbstractSpinBox*>(w)) return w->findChild<QLineEdit*>();
  return nullptr;
}

BOOL SetCaretShown(HWND hWnd, bool shown) {
  QWidget* field = TextFieldOf(hWnd);
  if (field == nullptr) return 0;
  if (field->property(kCaretHidden).toBool() == !shown) return 1;
  auto* plain = qobject_cast<QPlainTextEdit*>(field);
  auto* rich = qobject_cast<QTextEdit*>(field);
  // A line edit with a style of its own is left alone: its style cannot be swapped safely.
  if (plain == nullptr && rich == nullptr && !shown && field->testAttribute(Qt::WA_SetStyle)) return 0;
  field->setProperty(kCaretHidden, !shown);
  if (plain != nullptr) {
    plain->setCursorWidth(shown ? 1 : 0);
  } else if (rich != nullptr) {
    rich->setCursorWidth(shown ? 1 : 0);
  } else if (!shown) {
    auto* style = new TNoCaretStyle;
    style->setParent(field);
    field->setStyle(style);
  } else {
    QStyle* own = field->style();
    field->setStyle(nullptr);
    if (dynamic_cast<TNoCaretStyle*>(own) != nullptr) delete own;
  }
  field->update();
  return 1;
}

}  // namespace

BOOL HideCaret(HWND hWnd) { return SetCaretShown(hWnd, false); }
BOOL ShowCaret(HWND hWnd) { return SetCaretShown(hWnd, true); }

// ---- Cursor, keys, sound

namespace {
// Where simulated input last put the pointer (none until it did).
std::optional<QPoint> gInputPointer;
}  // namespace

void NoteInputPointer(int X, int Y) { gInputPointer = QPoint(X, Y); }

BOOL GetCursorPos(POINT* lpPoint) {
  if (lpPoint == nullptr) return 0;
  QPoint p = gInputPointer ? *gInputPointer : QCursor::pos();
  *lpPoint = TPoint(p.x(), p.y());
  return 1;
}

BOOL SetCursorPos(int X, int Y) {
  QCursor::setPos(X, Y);
  if (gInputPointer) gInputPointer = QPoint(X, Y);
  return 1;
}

HCURSOR SetCursor(HCURSOR hCursor) {
  // Cursors are set per control (TControl::Cursor, Screen->Cursor); a raw handle only answers.
  static HCURSOR current = nullptr;
  HCURSOR old = current;
  current = hCursor;
  return old;
}

void NoteInputState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  gModifiers = modifiers;
  gButtons = buttons;
  // A modifier key whose release went to a window of no control (a menu that had the
  // keyboard) is up once an event says so; a key's own press adds it again after this.
  static constexpr struct {
    Qt::KeyboardModifier Modifier;
    int Keys[3];
  } kModifierKeys[] = {{Qt::ShiftModifier, {VK_SHIFT, VK_LSHIFT, VK_RSHIFT}},
                       {Qt::ControlModifier, {VK_CONTROL, VK_LCONTROL, VK_RCONTROL}},
                       {Qt::AltModifier, {VK_MENU, VK_LMENU, VK_RMENU}}};
  for (const auto& m : kModifierKeys)
    if (!modifiers.testFlag(m.Modifier))
      for (int vk : m.Keys) gKeysDown.erase(vk);
}

void NoteKeyState(int vk, bool down) {
  if (down) gKeysDown.insert(vk); else gKeysDown.erase(vk);
}

SHORT GetKeyState(int nVirtKey) {
  Qt::KeyboardModifiers mods = gModifiers | QGuiApplication::keyboardModifiers();
  Qt::MouseButtons buttons = gButtons | QGuiApplication::mouseButtons();
  bool down = gKeysDown.count(nVirtKey) != 0;
  switch (nVirtKey) {
    case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT: down = down || mods.testFlag(Qt::ShiftModifier); break;
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: down = down || mods.testFlag(Qt::ControlModifier); break;
    case VK_MENU: case VK_LMENU: case VK_RMENU: down = down || mods.testFlag(Qt::AltModifier); break;
    case VK_LBUTTON: down = down || buttons.testFlag(Qt::LeftButton); break;
    case VK_RBUTTON: down = down || buttons.testFlag(Qt::RightButton); break;
    case VK_MBUTTON: down = down || buttons.testFlag(Qt::MiddleButton); break;
    default: break;
  }
  return static_cast<SHORT>(down ? 0x8000 : 0);
}

SHORT GetAsyncKeyState(int vKey) { return GetKeyState(vKey); }

BOOL MessageBeep(UINT) {
  QApplication::beep();
  return 1;
}

UINT GetDoubleClickTime() { return static_cast<UINT>(QGuiApplication::styleHints() ? QApplication::doubleClickInterval() : 500); }

DWORD GetMessageTime() {
  if (!gClock.isValid()) gClock.start();
  return static_cast<DWORD>(gClock.elapsed());
}

WORD VirtualKeyOf(int k, Qt::KeyboardModifiers modifiers) {
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<WORD>('A' + (k - Qt::Key_A));
  if (k >= Qt::Key_0 && k <= Qt::Key_9) {
    WORD base = modifiers.testFlag(Qt::KeypadModifier) ? VK_NUMPAD0 : WORD('0');
    return static_cast<WORD>(base + (k - Qt::Key_0));
  }
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return static_cast<WORD>(VK_F1 + (k - Qt::Key_F1));
  switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_Asterisk: return modifiers.testFlag(Qt::KeypadModifier) ? VK_MULTIPLY : 0;
    case Qt::Key_Plus: return modifiers.testFlag(Qt::KeypadModifier) ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus: return modifiers.testFlag(Qt::KeypadModifier) ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Period: return modifiers.testFlag(Qt::KeypadModifier) ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Slash: return modifiers.testFlag(Qt::KeypadModifier) ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_Comma: return VK_OEM_COMMA;
    case Qt::Key_Semicolon: return VK_OEM_1;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    default: return 0;
  }
}

int QtKeyOf(WORD vk) {
  if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
  if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return Qt::Key_0 + (vk - VK_NUMPAD0);
  if (vk >= VK_F1 && vk <= VK_F1 + 23) return Qt::Key_F1 + (vk - VK_F1);
  switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_CLEAR: return Qt::Key_Clear;
    case VK_RETURN: return Qt::Key_Return;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_PAUSE: return Qt::Key_Pause;
    case VK_CAPITAL: return Qt::Key_CapsLock;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SNAPSHOT: return Qt::Key_Print;
    case VK_HELP: return Qt::Key_Help;
    case VK_APPS: return Qt::Key_Menu;
    case VK_NUMLOCK: return Qt::Key_NumLock;
    case VK_SCROLL: return Qt::Key_ScrollLock;
    case VK_OEM_PLUS: return Qt::Key_Plus;
    case VK_OEM_MINUS: return Qt::Key_Minus;
    case VK_OEM_PERIOD: return Qt::Key_Period;
    case VK_OEM_COMMA: return Qt::Key_Comma;
    case VK_OEM_1: return Qt::Key_Semicolon;
    case VK_OEM_2: return Qt::Key_Slash;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_ADD: return Qt::Key_Plus;
    case VK_SUBTRACT: return Qt::Key_Minus;
    case VK_MULTIPLY: return Qt::Key_Asterisk;
    case VK_DIVIDE: return Qt::Key_Slash;
    case VK_DECIMAL: return Qt::Key_Period;
    default: return 0;
  }
}

// ---- Message boxes

int MessageBox(HWND hWnd, const String& Text, const String& Caption, UINT uType) {
  QMessageBox box(WindowWidget(hWnd));
  box.setText(ToQString(Text));
  box.setWindowTitle(ToQString(Caption));
  switch (uType & 0xF0) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  struct B { QMessageBox::StandardButton qt; int id; };
  std::vector<B> buttons;
  switch (uType & 0x0F) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE: buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}}; break;
    case MB_YESNOCANCEL: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
  }
  QMessageBox::StandardButtons set;
  for (const B& b : buttons) set |= b.qt;
  box.setStandardButtons(set);
  size_t def = (uType >> 8) & 0x0F;
  if (def < buttons.size()) box.setDefaultButton(buttons[def].qt);
  if (uType & (MB_TOPMOST | MB_SYSTEMMODAL)) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // Ctrl+C copies the box as the system's message box does: caption, text and buttons
  // between dashed lines, so that the user can pass the message on.
  QShortcut copy(QKeySequence::Copy, &box);
  QObject::connect(&copy, &QShortcut::activated, &box, [&box] {
    const QString line = QStringLiteral("---------------------------\n");
    QStringList names;
    for (QAbstractButton* b : box.buttons()) names << b->text().remove(QLatin1Char('&'));
    QGuiApplication::clipboard()->setText(line + box.windowTitle() + QLatin1Char('\n') + line + box.text() +
                                          QLatin1Char('\n') + line + names.join(QStringLiteral("   ")) +
                                          QLatin1Char('\n') + line);
  });
  int r = box.exec();
  for (const B& b : buttons)
    if (b.qt == r) return b.id;
  // Closed without a button: the cancel answer where there is one, else the only button.
  for (const B& b : buttons)
    if (b.id == IDCANCEL) return IDCANCEL;
  return buttons.size() == 1 ? buttons[0].id : IDCANCEL;
}
