// Waits served by the GUI thread's message loop: each watches its event's wake-up descriptor
// and, while the event belongs to a port's operation, that port's device.

#include "platform/win/Comm.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/win/CommHandles_p.h"
#include "platform/win/WinUser_p.h"

namespace comm_detail {
namespace {

// A wait served by the GUI thread's loop: one watch on its wake-up descriptor, written when the
// event is signalled, and one on the device of the port the event belongs to.
struct TLoopWaitObject : THandleObject, std::enable_shared_from_this<TLoopWaitObject> {
  static constexpr THandleKind kKind = THandleKind::LoopWait;
  TLoopWaitObject() : THandleObject(kKind) {}
  std::shared_ptr<TEventObject> event;
  std::function<void()> ready;
  int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  HLOOPWATCH wakeWatch = nullptr, deviceWatch = nullptr;
  int deviceFd = -1;
  std::weak_ptr<TCommPort> served;
  bool ended = false;

  ~TLoopWaitObject() override {
    if (fd >= 0) ::close(fd);
  }

  // Every change of the flag is made under EventMutex, and a change to signalled is followed by
  // a write to the wait's descriptor (Signal) unless this thread made it: a look without the
  // lock misses no signal.
  bool Signalled() const { return event->signalled.load(std::memory_order_acquire); }

  void Poke() const {
    const uint64_t one = 1;
    if (::write(fd, &one, sizeof one) < 0) { /* a wake is pending anyway */ }
  }

  void OnWake() {
    DrainWake(fd);
    Step();
  }

  // The device has input (or is gone): take it here; a wait it completes is delivered at once.
  void OnDevice() {
    auto self = shared_from_this();  // a handler may end this wait
    auto port = served.lock();
    TPinScope pin(event.get(), port.get());
    if (port) ServeForLoop(*port, fd);
    StepHeld();
  }

  // Calls Ready while the event is signalled, once per turn of the loop; then watches the
  // device of the event's port for as long as that port can take input.
  void Step() {
    auto self = shared_from_this();  // a handler may end this wait
    auto port = served.lock();
    TPinScope pin(event.get(), port.get());
    StepHeld();
  }
  // Step, with the caller holding a reference to this wait.
  void StepHeld() {
    if (Signalled()) {
      try {
        ready();
      } catch (...) {
        try {
          AfterStep();
        } catch (...) {  // the handler's exception is the one to report
        }
        throw;
      }
    }
    AfterStep();
  }
  void AfterStep() {
    if (ended) return;
    if (Signalled()) Poke();
    Rearm();
  }

  void Rearm() {
    std::shared_ptr<TCommPort> port;
    {
      std::lock_guard lk(G().EventMutex);
      port = event->port.lock();
    }
    if (port != served.lock()) Release();
    bool input = false;
    int devFd = -1;
    if (port) input = WatchForLoop(*port, fd, devFd);
    served = port;
    if (devFd != deviceFd) {
      RemoveLoopWatch(deviceWatch);
      deviceWatch = devFd >= 0 ? AddLoopWatch(devFd, [this] { OnDevice(); }) : nullptr;
      deviceFd = devFd;
    }
    EnableLoopWatch(deviceWatch, input);
  }

  // Hands the port's input back to its I/O thread.
  void Release() {
    if (auto port = served.lock()) ReleaseFromLoop(*port, fd);
    served.reset();
  }

  void End() {
    ended = true;
    RemoveLoopWatch(wakeWatch);
    RemoveLoopWatch(deviceWatch);
    wakeWatch = deviceWatch = nullptr;
    Release();
    std::lock_guard lk(G().EventMutex);
    auto& fds = event->loopFds;
    fds.erase(std::remove(fds.begin(), fds.end(), fd), fds.end());
  }
};

}  // namespace

void EndLoopWait(THandleObject& wait) { static_cast<TLoopWaitObject&>(wait).End(); }

}  // namespace comm_detail

HANDLE RegisterLoopWait(HANDLE event, std::function<void()> ready) {
  using namespace comm_detail;
  auto e = Lookup<TEventObject>(event);
  if (!e || !ready) {
    SetLastError(e ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto w = std::make_shared<TLoopWaitObject>();
  w->event = e;
  w->ready = std::move(ready);
  TLoopWaitObject* raw = w.get();
  w->wakeWatch = w->fd >= 0 ? AddLoopWatch(w->fd, [raw] { raw->OnWake(); }) : nullptr;
  if (!w->wakeWatch) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  {
    std::lock_guard lk(G().EventMutex);
    e->loopFds.push_back(w->fd);
  }
  if (w->Signalled()) w->Poke();
  w->Rearm();
  return Register(std::move(w));
}

BOOL UnregisterLoopWait(HANDLE wait) {
  using namespace comm_detail;
  auto w = Lookup<TLoopWaitObject>(wait);
  if (!w) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  w->End();
  Unregister(wait);
  return TRUE;
}
