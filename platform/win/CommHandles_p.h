#pragma once
// What the port engine's two sources share (private to the engine): the handle table, the
// events, and the calls through which a loop wait (CommLoopWait.cpp) takes a port's input
// from the port (Comm.cpp).

#include <atomic>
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

// ---- The port's side of a loop wait (Comm.cpp); each takes the port's lock ----

// The loop wait with wake-up descriptor loopFd reads the port's device, which has input (or
// is gone), on the GUI thread.
void ServeForLoop(TCommPort& port, int loopFd);
// The loop wait takes the port's input from now on; returns whether the port wants input now,
// with the device's descriptor in deviceFd.
bool WatchForLoop(TCommPort& port, int loopFd, int& deviceFd);
// Hands the port's input back to its I/O thread, unless another loop wait took it meanwhile.
void ReleaseFromLoop(TCommPort& port, int loopFd);

// ---- The loop wait's side (CommLoopWait.cpp) ----

// Ends a loop wait whose handle is being closed (CloseHandle).
void EndLoopWait(THandleObject& wait);

}  // namespace comm_detail
