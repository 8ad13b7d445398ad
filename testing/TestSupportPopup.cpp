// Test support for pop-up windows and the rules around them: a fixed clock, a fixed screen
// layout, activating another window and pressing outside a pop-up.
#include "testing/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <limits>

#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Forms_p.h"
#include "platform/win/Frames_p.h"
#include "platform/win/Monitors_p.h"

// ---- Clock

TTestClock::TTestClock(uint64_t StartMs) : FNow(StartMs) { FixTickCount(FNow); }

// Gives the tick count back to the system; the constructor and each Set hold it fixed through
// FixTickCount until then.
TTestClock::~TTestClock() { ReleaseTickCount(); }

void TTestClock::Advance(uint64_t Ms) { Set(FNow + Ms); }

void TTestClock::Set(uint64_t Ms) {
  FNow = Ms;
  FixTickCount(FNow);
}

// ---- The display frames' clock

struct TTestFrameClock::TImpl : TFrameClock {
  // A pending wait: At is its due time on this clock, and Order ranks waits asked for at the same
  // time, so the first asked ends first.
  struct TWait {
    int64_t At;
    uint64_t Order;
    // The QPointer goes null when the context object is destroyed; such a wait is dropped without
    // running its work.
    QPointer<QObject> Context;
    std::function<void()> Work;
  };
  int64_t Now = 0, Frame = 0, ReadingCost = 0, Shortest = std::numeric_limits<int64_t>::max();
  uint64_t Orders = 0;
  std::vector<TWait> Waits;

  // Each reading moves the clock by ReadingCost first: with a cost of 100, two readings from 0
  // give 100 and 200.
  int64_t NowNs() override { return Now += ReadingCost; }
  int64_t FrameNs(const QWidget*) override { return Frame; }
  // A negative wait is due at once, but ShortestWait records it before the clamp.
  void AfterNs(int64_t WaitNs, QObject* Context, std::function<void()> Work) override {
    Shortest = std::min(Shortest, WaitNs);
    Waits.push_back({Now + std::max<int64_t>(WaitNs, 0), Orders++, Context, std::move(Work)});
  }
};

TTestFrameClock::TTestFrameClock(int64_t FrameNs) : FImpl(std::make_unique<TImpl>()) {
  FImpl->Frame = FrameNs;
  // Ahead of every time the steady clock gave so far, on a tick.
  FImpl->Now = (SteadyNowNs() / FrameNs + 1) * FrameNs;
  // With FrameNs 16'666'667 and a steady time of 40'000'000, Now starts at 3 × 16'666'667 =
  // 50'000'001.
  SetFrameClock(FImpl.get());
}

TTestFrameClock::~TTestFrameClock() {
  // The platform's clock is put back first, so each leftover wait whose context still lives is
  // handed to it with a zero wait and runs at once.
  SetFrameClock(nullptr);
  for (TImpl::TWait& w : FImpl->Waits)
    if (w.Context) AfterNs(0, w.Context, std::move(w.Work));
}

void TTestFrameClock::Advance(int64_t Ns) {
  // The end is fixed before any work runs, so waits that work queues and that fall due by then
  // also end in this call.
  const int64_t to = FImpl->Now + Ns;
  for (;;) {
    auto& waits = FImpl->Waits;
    // A linear search each round, since work may add waits; ties on At go to the lower Order.
    auto next = std::min_element(waits.begin(), waits.end(), [](const TImpl::TWait& a, const TImpl::TWait& b) {
      return a.At != b.At ? a.At < b.At : a.Order < b.Order;
    });
    if (next == waits.end() || next->At > to) break;
    TImpl::TWait wait = std::move(*next);
    waits.erase(next);
    // The clock never goes back: a wait left behind Now by PutOff or a reading cost runs at the
    // current time.
    FImpl->Now = std::max(FImpl->Now, wait.At);
    // The wait is already out of the list, so work that queues new waits leaves the loop sound.
    if (wait.Context) wait.Work();
  }
  FImpl->Now = to;
}

// Goes strictly past Now to the next multiple of Frame: from 50'000'001 with a frame of 16'666'667
// it advances a whole frame, from mid-frame only the remainder.
void TTestFrameClock::NextFrame() { Advance((FImpl->Now / FImpl->Frame + 1) * FImpl->Frame - FImpl->Now); }

void TTestFrameClock::PutOff(int64_t Ns) { FImpl->Now += Ns; }

int64_t TTestFrameClock::Now() const { return FImpl->Now; }

int64_t TTestFrameClock::FrameNs() const { return FImpl->Frame; }

int TTestFrameClock::Pending() const { return static_cast<int>(FImpl->Waits.size()); }

void TTestFrameClock::SetReadingCost(int64_t Ns) { FImpl->ReadingCost = Ns; }

int64_t TTestFrameClock::ShortestWait() const { return FImpl->Shortest; }

// ---- Screens

TTestScreen::TTestScreen(const std::vector<TTestMonitor>& Monitors) {
  std::vector<TMonitorLayout> layout;
  for (const TTestMonitor& m : Monitors) layout.push_back({m.Bounds, m.WorkArea});
  SetMonitorLayout(std::move(layout));
}

// Setting an empty layout ends the fixed monitors when the object goes.
TTestScreen::~TTestScreen() { SetMonitorLayout({}); }

// ---- Activation

namespace {

QWidget* TopWindowOf(TCustomForm* form) {
  if (form == nullptr) throw EInvalidOperation(u"No form");
  // The form's window is created if needed, but it still throws unless that window is visible.
  form->HandleNeeded();
  QWidget* w = FormWindow(form);
  if (w == nullptr || !w->isVisible()) throw EInvalidOperation(u"The form is not showing: " + form->Name());
  return w->window();
}

void ActivateAndWait(QWidget* w) {
  w->activateWindow();
  // Activation reaches Qt through the window system later, so this waits for it; false means the
  // suite's patience ran out.
  if (!WaitUntil([w] { return w->isActiveWindow(); }))
    throw EInvalidOperation(u"The window system did not activate the window");
}

}  // namespace

void SimulateActivate(TCustomForm* Form) { ActivateAndWait(TopWindowOf(Form)); }

void SimulateActivateOtherApplication() {
  // Stands for another program's window: none of ours, far off every screen.
  static QPointer<QWidget> foreign;
  // Made once and reused; the QPointer makes it again only if it was destroyed.
  if (!foreign) {
    foreign = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
    foreign->setGeometry(-32000, -32000, 1, 1);
  }
  foreign->show();
  ActivateAndWait(foreign);
}

void SimulatePressOutside(TCustomForm* Popup, int X, int Y) {
  QWidget* popup = TopWindowOf(Popup);
  const QPoint p(X, Y);
  // frameGeometry includes the window frame, so a point on the pop-up's border counts as inside.
  if (popup->frameGeometry().contains(p)) throw EInvalidOperation(u"The point lies inside the pop-up");
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != popup && w->isVisible() && w->frameGeometry().contains(p) && w->windowHandle() != nullptr) {
      SimulateScreenClick(X, Y);
      return;
    }
  SimulateActivateOtherApplication();
}

void SimulateWindowSystemHide(TCustomForm* Form) {
  TopWindowOf(Form)->hide();
  ProcessPendingEvents();
}

// ---- Pop-up menus

TPopupMenuView ActivePopupMenu() {
  TPopupMenuView view;
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (menu == nullptr || !menu->isVisible()) return view;
  const QRect g = menu->geometry();
  // QRect's right and bottom are inclusive, so left plus width gives the exclusive edge: 80 × 40
  // at 100,50 gives 100,50,180,90.
  view.Bounds = TRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || !a->isVisible()) continue;
    const QRect r = menu->actionGeometry(a);
    const QPoint p = menu->mapToGlobal(r.topLeft());
    // Keeps the text before a tab and drops each '&': "&Open\tCtrl+O" gives "Open".
    String caption = a->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')).toStdU16String();
    view.Items.emplace_back(caption, TRect(p.x(), p.y(), p.x() + r.width(), p.y() + r.height()));
  }
  return view;
}

void WhenPopupMenu(std::function<void()> Step) {
  auto* timer = new QTimer;
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  // Polls every 5 ms; the parentless timer stops and deletes itself once a menu is up or patience
  // runs out, and only then runs Step.
  QObject::connect(timer, &QTimer::timeout, [timer, clock, Step = std::move(Step)] {
    const bool up = !ActivePopupMenu().Bounds.IsEmpty();
    if (!up && clock->elapsed() < test_patience::kWaitMs) return;
    timer->stop();
    timer->deleteLater();
    if (up) Step();
  });
  timer->start(5);
}
