// Events and the waits on them. An event is signalled by the port that completes an operation
// begun with it, or by SetEvent; a thread that waits on a port's event serves that port's device
// itself meanwhile. The waits the GUI thread's loop serves are in CommLoopWait.cpp, the ports in
// Comm.cpp; what they share is declared in CommHandles_p.h.

#include "platform/win/Comm.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/rtl/ScopeGuard.h"
#include "platform/win/CommHandles_p.h"

namespace comm_detail {

constinit thread_local int tServingLoopFd = -1;
constinit thread_local int tServingWaitFd = -1;

void Signal(HANDLE h) {
  if (auto e = LookupForCall<TEventObject>(h)) {
    std::lock_guard lk(G().EventMutex);
    e->signalled.store(true, std::memory_order_release);
    if (G().CondWaiters > 0) G().EventCond.notify_all();
    const uint64_t one = 1;
    for (int fd : G().PollWaiters)
      if (fd != tServingWaitFd && ::write(fd, &one, sizeof one) < 0) { /* a wake is pending anyway */ }
    for (int fd : e->loopFds)
      if (fd != tServingLoopFd && ::write(fd, &one, sizeof one) < 0) { /* a wake is pending anyway */ }
  }
}

namespace {

void Unsignal(HANDLE h) {
  if (auto e = LookupForCall<TEventObject>(h)) {
    std::lock_guard lk(G().EventMutex);
    e->signalled.store(false, std::memory_order_relaxed);
  }
}

// SetEvent and ResetEvent: change applied to the event h, or ERROR_INVALID_HANDLE.
BOOL OnEvent(HANDLE h, void (*change)(HANDLE)) {
  if (!LookupForCall<TEventObject>(h)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  change(h);
  return TRUE;
}

// The calling thread's wake-up descriptor for waits in poll; closed when the thread ends.
int PollWaiterFd() {
  struct TFd {
    int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ~TFd() {
      if (fd >= 0) ::close(fd);
    }
  };
  thread_local TFd t;
  return t.fd;
}

// 0 when the event was signalled (and is taken, if automatic), or -1.
int Signalled(TEventObject& e) {
  if (!e.signalled.load(std::memory_order_relaxed)) return -1;
  if (!e.manual) e.signalled.store(false, std::memory_order_relaxed);
  return 0;
}

// The first of the events that was signalled (and is taken, if automatic), or -1.
int Signalled(std::vector<std::shared_ptr<TEventObject>>& evs, BOOL waitAll) {
  if (waitAll) {
    if (!std::all_of(evs.begin(), evs.end(), [](auto& e) { return e->signalled.load(std::memory_order_relaxed); }))
      return -1;
    for (auto& e : evs)
      if (!e->manual) e->signalled.store(false, std::memory_order_relaxed);
    return 0;
  }
  for (size_t i = 0; i < evs.size(); ++i)
    if (Signalled(*evs[i]) == 0) return static_cast<int>(i);
  return -1;
}

// Waits for one of the events while serving the device of the port one of them belongs to:
// input that completes the port's operation is taken here, on the waiting thread, as soon
// as the device has it. Called and returns with EventMutex held.
DWORD WaitServingPort(std::unique_lock<std::mutex>& lk, std::vector<std::shared_ptr<TEventObject>>& evs,
                      const std::shared_ptr<TCommPort>& port, Clock::time_point deadline) {
  const int wfd = PollWaiterFd();
  auto& waiters = G().PollWaiters;
  waiters.push_back(wfd);
  TScopeGuard unregister([&] { waiters.erase(std::find(waiters.begin(), waiters.end(), wfd)); });
  BeginWaitOn(*port);
  TScopeGuard endServe([&] { EndWaitOn(*port); });
  TValueScope serving(tServingWaitFd, wfd);
  for (;;) {
    if (int i = Signalled(evs, FALSE); i >= 0) return WAIT_OBJECT_0 + static_cast<DWORD>(i);
    int timeout = -1;
    if (deadline != kNever) {
      auto now = Clock::now();
      if (now >= deadline) return WAIT_TIMEOUT;
      timeout = static_cast<int>(
          std::min<long long>(std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count(), 60000));
    }
    lk.unlock();
    pollfd fds[2] = {{wfd, POLLIN, 0}, {-1, 0, 0}};
    const nfds_t n = PollForWaiter(*port, fds[1]) ? 2 : 1;
    ::poll(fds, n, timeout);
    if (fds[0].revents & POLLIN) DrainWake(wfd);
    if (n == 2 && fds[1].revents) ServeForWaiter(*port, fds[1].revents);
    lk.lock();
  }
}

}  // namespace
}  // namespace comm_detail

HANDLE CreateEventW(void*, BOOL manualReset, BOOL initialState, LPCWSTR) {
  auto e = std::make_shared<comm_detail::TEventObject>();
  e->manual = manualReset;
  e->signalled.store(initialState, std::memory_order_relaxed);
  return comm_detail::Register(e);
}

BOOL SetEvent(HANDLE h) { return comm_detail::OnEvent(h, comm_detail::Signal); }

BOOL ResetEvent(HANDLE h) { return comm_detail::OnEvent(h, comm_detail::Unsignal); }

DWORD WaitForSingleObject(HANDLE h, DWORD ms) { return WaitForMultipleObjects(1, &h, FALSE, ms); }

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms) {
  using namespace comm_detail;
  // The common case of a blocking call whose operation is already over: one event, set.
  if (count == 1) {
    if (auto e = LookupForCall<TEventObject>(handles[0])) {
      std::lock_guard lk(G().EventMutex);
      if (Signalled(*e) == 0) return WAIT_OBJECT_0;
    }
  }
  std::vector<std::shared_ptr<TEventObject>> evs;
  for (DWORD i = 0; i < count; ++i) {
    auto e = Lookup<TEventObject>(handles[i]);
    if (!e) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    evs.push_back(std::move(e));
  }
  auto deadline = ms == INFINITE ? kNever : After(ms);
  std::unique_lock lk(G().EventMutex);
  if (int i = Signalled(evs, waitAll); i >= 0) return WAIT_OBJECT_0 + static_cast<DWORD>(i);
  if (!waitAll) {
    for (auto& e : evs)
      if (auto port = e->port.lock()) return WaitServingPort(lk, evs, port, deadline);
  }
  ++G().CondWaiters;
  TScopeGuard counted([] { --G().CondWaiters; });
  for (;;) {
    if (int i = Signalled(evs, waitAll); i >= 0) return WAIT_OBJECT_0 + static_cast<DWORD>(i);
    if (deadline == kNever) G().EventCond.wait(lk);
    else if (Clock::now() >= deadline) return WAIT_TIMEOUT;
    else G().EventCond.wait_until(lk, deadline);
  }
}
