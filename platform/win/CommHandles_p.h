#pragma once
// What the port engine's sources share (private to the engine): the handle table, the events
// (CommEvents.cpp), and the calls through which a loop wait (CommLoopWait.cpp) or a waiting
// thread takes a port's input from the port (Comm.cpp).

#include <poll.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/win/Comm.h"

namespace comm_detail {

enum class THandleKind { Event, Port, LoopWait };

// Every handle is one of these; the handle value is the object's address. The kind lets a
// lookup check the type without a dynamic cast, on every call of the API.
struct THandleObject {
  explicit THandleObject(THandleKind kind) : Kind(kind) {}
  virtual ~THandleObject() = default;
  const THandleKind Kind;
  // Cleared when the handle is closed, before the close is counted (TCommGlobals::Closed).
  std::atomic<bool> Open{true};
};

// Handles and the event wait are never destroyed. A thread may still wait on an event or
// run a port when the process ends (a port left open at exit): a condition variable
// destroyed under a waiter blocks the exit for good, and freed handles would be touched.
struct TCommGlobals {
  std::mutex HandlesMutex;
  std::unordered_map<HANDLE, std::shared_ptr<THandleObject>> Handles;
  // Counts the handles closed: a thread's cached look-ups (Lookup) are good while it stays.
  std::atomic<uint64_t> Closed{0};
  std::mutex EventMutex;
  std::condition_variable EventCond;
  int CondWaiters = 0;  // threads waiting on EventCond; guarded by EventMutex
  // Wake-up descriptors of the threads that wait in poll (on a port's device) instead of on
  // EventCond; a signalled event writes to each. Guarded by EventMutex.
  std::vector<int> PollWaiters;
};

TCommGlobals& G();

HANDLE Register(std::shared_ptr<THandleObject> obj);
// Removes a handle from the table; later look-ups fail.
void Unregister(HANDLE h);
std::shared_ptr<THandleObject> LookupAny(HANDLE h);

template <typename T>
std::shared_ptr<T> Lookup(HANDLE h) {
  auto obj = LookupAny(h);
  if (!obj || obj->Kind != T::kKind) return nullptr;
  return std::static_pointer_cast<T>(std::move(obj));
}

// Handles whose objects a turn of the GUI thread's loop holds while it delivers a wait (the
// wait's event and the port it serves): a look-up of them on that thread takes no reference of
// its own, for as long as no handle was closed since the turn began.
struct TPinned {
  static constexpr size_t kSize = 2;
  const THandleObject* Object[kSize] = {};
  uint64_t Closed = 0;
};

// This thread's pinned handles (TPinScope).
[[gnu::tls_model("initial-exec")]] extern constinit thread_local TPinned tPinned;

// An object looked up by its handle, kept alive while this lives: by a reference of its own,
// or by the turn that pinned it.
template <typename T>
class THandleRef {
public:
  THandleRef(std::shared_ptr<T> held) : FHeld(std::move(held)), FAt(FHeld.get()) {}
  explicit THandleRef(T* pinned) : FAt(pinned) {}
  T* operator->() const { return FAt; }
  T& operator*() const { return *FAt; }
  explicit operator bool() const { return FAt != nullptr; }

private:
  std::shared_ptr<T> FHeld;
  T* FAt = nullptr;
};

// Lookup for a call that needs the object only while it runs.
template <typename T>
THandleRef<T> LookupForCall(HANDLE h) {
  const TPinned& p = tPinned;
  if (h != nullptr && p.Closed == G().Closed.load(std::memory_order_acquire)) {
    for (const THandleObject* o : p.Object)
      if (o == h && o->Kind == T::kKind) return THandleRef<T>(static_cast<T*>(const_cast<THandleObject*>(o)));
  }
  return Lookup<T>(h);
}

// Pins the objects for a scope; the caller keeps them alive for longer. Nested turns pin their
// own and put the outer turn's back.
class TCommPort;
struct TEventObject;

class TPinScope {
public:
  // A wait's event and the port it serves (either may be null).
  TPinScope(const TEventObject* event, const TCommPort* port);
  ~TPinScope();
  TPinScope(const TPinScope&) = delete;
  TPinScope& operator=(const TPinScope&) = delete;

private:
  const TPinned FOld;
};

struct TEventObject : THandleObject {
  static constexpr THandleKind kKind = THandleKind::Event;
  TEventObject() : THandleObject(kKind) {}
  bool manual = true;
  // Written under EventMutex; the loop reads it without (TLoopWaitObject::Signalled).
  std::atomic<bool> signalled{false};
  // The port whose operation last began with this event: a thread waiting for the event
  // serves that port's device itself, instead of waiting for the port's I/O thread to
  // wake and pass the completion on. Guarded by EventMutex.
  std::weak_ptr<TCommPort> port;
  // That port's serial number (TCommPort::Serial, never 0), to tell whether an operation's
  // port is still the event's one without touching the reference. Guarded by EventMutex.
  uint64_t portSerial = 0;
  // Wake-up descriptors of the loop waits on this event (RegisterLoopWait). Guarded by EventMutex.
  std::vector<int> loopFds;
};

// Takes every wake-up an eventfd holds: one read returns and clears its whole count.
void DrainWake(int fd);

using Clock = std::chrono::steady_clock;
constexpr Clock::time_point kNever = Clock::time_point::max();

// The time ms milliseconds from now; kNever for a time-out of a century or more.
inline Clock::time_point After(uint64_t ms) {
  if (ms > 100ull * 365 * 24 * 3600 * 1000) return kNever;
  return Clock::now() + std::chrono::milliseconds(ms);
}

// ---- Events (CommEvents.cpp): one process-wide lock and condition serve every wait ----

// Sets the event h and wakes whoever waits on it (SetEvent, an operation's completion).
void Signal(HANDLE h);
// The loop wait whose device this thread is serving right now (ServeForLoop): it looks at the
// event itself afterwards, so its own descriptor needs no wake-up.
[[gnu::tls_model("initial-exec")]] extern constinit thread_local int tServingLoopFd;
// Likewise the wake-up descriptor of this thread's wait in poll (WaitServingPort).
[[gnu::tls_model("initial-exec")]] extern constinit thread_local int tServingWaitFd;

// ---- The port's side of a loop wait (Comm.cpp); each takes the port's lock ----

// The loop wait with wake-up descriptor loopFd reads the port's device, which has input (or
// is gone), on the GUI thread.
void ServeForLoop(TCommPort& port, int loopFd);
// The loop wait takes the port's input from now on; returns whether the port wants input now,
// with the device's descriptor in deviceFd.
bool WatchForLoop(TCommPort& port, int loopFd, int& deviceFd);
// Hands the port's input back to its I/O thread, unless another loop wait took it meanwhile.
void ReleaseFromLoop(TCommPort& port, int loopFd);

// ---- The port's side of a thread that waits on one of its events (Comm.cpp) ----

// The thread begins or ends waiting (without the port's lock).
void BeginWaitOn(TCommPort& port);
void EndWaitOn(TCommPort& port);
// What the waiting thread polls the port's device for; false when it is not to be polled.
bool PollForWaiter(TCommPort& port, pollfd& p);
// The waiting thread serves what the device's poll reported.
void ServeForWaiter(TCommPort& port, short revents);

// ---- The loop wait's side (CommLoopWait.cpp) ----

// Ends a loop wait whose handle is being closed (CloseHandle).
void EndLoopWait(THandleObject& wait);

}  // namespace comm_detail
