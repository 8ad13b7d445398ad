// Port handles and the per-port I/O engine behind the communications calls. The events and the
// waits on them are in CommEvents.cpp, the waits the GUI thread's loop serves in
// CommLoopWait.cpp; what they share is declared in CommHandles_p.h.

#include "platform/win/Comm.h"

#include "platform/rtl/ScopeGuard.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/rtl/Invariant.h"
#include "platform/win/ByteQueue_p.h"
#include "platform/win/CommHandles_p.h"
#include "platform/win/WinUser_p.h"

using namespace comm_detail;

namespace {

[[gnu::tls_model("initial-exec")]] thread_local DWORD tLastError = 0;

// The last handles a thread looked up: a port's calls look up the same few handles again and
// again, and a hit needs no lock. Emptied by any close.
struct TLookupCache {
  static constexpr size_t kSize = 4;
  HANDLE Handle[kSize] = {};
  std::weak_ptr<THandleObject> Object[kSize];
  uint64_t Closed = 0;
  size_t Next = 0;
};
[[gnu::tls_model("initial-exec")]] thread_local TLookupCache tLookups;

}  // namespace

constinit thread_local TPinned comm_detail::tPinned;

TCommGlobals& comm_detail::G() {
  static TCommGlobals* g = new TCommGlobals;
  return *g;
}

HANDLE comm_detail::Register(std::shared_ptr<THandleObject> obj) {
  HANDLE h = obj.get();
  std::lock_guard lk(G().HandlesMutex);
  G().Handles.emplace(h, std::move(obj));
  return h;
}

void comm_detail::Unregister(HANDLE h) {
  std::lock_guard lk(G().HandlesMutex);
  if (auto it = G().Handles.find(h); it != G().Handles.end()) {
    it->second->Open.store(false, std::memory_order_release);
    G().Handles.erase(it);
  }
  G().Closed.fetch_add(1);
}

std::shared_ptr<THandleObject> comm_detail::LookupAny(HANDLE h) {
  TLookupCache& c = tLookups;
  if (c.Closed == G().Closed.load()) {
    for (size_t i = 0; i < TLookupCache::kSize; ++i)
      if (c.Handle[i] == h && h != nullptr)
        if (auto obj = c.Object[i].lock()) return obj;
  }
  std::shared_ptr<THandleObject> obj;
  uint64_t closed = 0;
  {
    std::lock_guard lk(G().HandlesMutex);
    auto it = G().Handles.find(h);
    if (it == G().Handles.end()) return nullptr;
    obj = it->second;
    closed = G().Closed.load();
  }
  if (c.Closed != closed) {
    c = TLookupCache();
    c.Closed = closed;
  }
  c.Handle[c.Next] = h;
  c.Object[c.Next] = obj;
  c.Next = (c.Next + 1) % TLookupCache::kSize;
  return obj;
}

void comm_detail::DrainWake(int fd) {
  uint64_t v;
  if (::read(fd, &v, sizeof v) < 0) { /* nothing pending: another reader took it */ }
}

namespace {

BOOL Fail(DWORD code) {
  tLastError = code;
  return FALSE;
}

// ---- The port --------------------------------------------------------------------------------

struct TPendingRead {
  OVERLAPPED* ov;
  uint8_t* buf;
  DWORD want;
  DWORD got = 0;
  bool anyBytes = false;                    // complete as soon as something arrived
  Clock::time_point deadline = kNever;      // total time-out
  uint64_t intervalMs = 0;                  // max gap between bytes (0 = none)
  Clock::time_point lastByte{};
};

struct TPendingWrite {
  OVERLAPPED* ov;
  std::string data;
  size_t off = 0;
  Clock::time_point deadline = kNever;
};

constexpr DWORD kModemEvents = EV_CTS | EV_DSR | EV_RLSD | EV_RING;

DWORD ModemBitsToStatus(int bits) {
  DWORD s = 0;
  if (bits & TIOCM_CTS) s |= MS_CTS_ON;
  if (bits & TIOCM_DSR) s |= MS_DSR_ON;
  if (bits & TIOCM_RI) s |= MS_RING_ON;
  if (bits & TIOCM_CD) s |= MS_RLSD_ON;
  return s;
}

// A port's lock. It knows its holder, so that code that must run under it can check.
class TPortMutex {
public:
  // The holder is only ever compared with the calling thread's own id, which no other thread
  // stores: the mutex orders everything else, so the id needs no fence of its own.
  void lock() {
    m_.lock();
    holder_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  }
  void unlock() {
    holder_.store(std::thread::id(), std::memory_order_relaxed);
    m_.unlock();
  }
  bool HeldHere() const { return holder_.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

private:
  std::mutex m_;
  std::atomic<std::thread::id> holder_{};
};

// The parties that may move a port's bytes. A thread is the I/O thread, the GUI thread's loop
// (while a loop wait serves a port) or a waiter (while it serves a port in WaitServingPort);
// any other thread is a caller of the port's calls.
enum class TCommParty { Caller, IoThread, Loop, Waiter };
[[gnu::tls_model("initial-exec")]] thread_local TCommParty tParty = TCommParty::Caller;

}  // namespace

namespace comm_detail {

// Who may read and write the device. Every read and write of it runs under mu_, one party at
// a time (checked by TDeviceUse); the flags decide which parties poll the device, that is who
// is woken when input comes or output fits. The device's readiness wakes one party only,
// except while waiters serve a port the loop also serves.
//
//   state (flags)                 I/O thread polls     loop watches  waiters poll    a call looks itself
//   ----------------------------  -------------------  ------------  --------------  ---------------------------
//   free: loopFd_ < 0,            input, output,       -             -               Read, ClearCommError,
//         waiters_ == 0           hang-up                                            WaitCommEvent
//   loop: loopFd_ >= 0,           output, hang-up      input         -               Read, ClearCommError (not
//         waiters_ == 0                                                              while lookedDry_); a wait
//                                                                                    leaves it to the loop
//   waited: waiters_ > 0,         hang-up only         input, if     input, output   as in the state before
//         leftOut_ while it                            loopFd_ >= 0
//         polls so
//   full: rxq_ at RxCapacity()    nobody polls input; the read that makes room wakes them (RoomAgain)
//   closing: stopping_ or lost_   nobody polls the device (DevicePoll is false)
//
// lookedDry_ is set by the loop alone (ServeReadable) when it read the driver to its end, for
// the handlers of that turn; the turn's end clears it (SetLoopServing), and dry_ is Pull's.
// Transitions, each with the wake-up that keeps a byte from waiting unseen:
//   free -> loop     SetLoopServing(fd): the I/O thread is woken, drops input from its poll and
//                    serves no input its poll reported from before.
//   loop -> free     SetLoopServing(-1) (the loop wait released or moved to another port): the
//                    I/O thread is woken and polls input again.
//   -> waited        BeginWaiter: the I/O thread leaves input and output at its next poll and
//                    marks leftOut_; a poll it began before serves only what is still its own.
//   waited ->        EndWaiter: the last waiter to leave wakes the I/O thread if it left
//                    anything (leftOut_).
//   -> closing       Stop wakes the I/O thread to end, from any thread but its own (a handler
//                    on the loop or on a waiter closes the port too); Lose completes what waits.
class TCommPort : public THandleObject, public std::enable_shared_from_this<TCommPort> {
public:
  static constexpr THandleKind kKind = THandleKind::Port;
  // Made by CreateFileW; starts the I/O thread, which CloseHandle ends (Stop).
  explicit TCommPort(std::unique_ptr<TCommBackend> be);
  ~TCommPort() override;
  void Stop();

  // -- Callers of the port's calls, on any thread ("a call looks itself" in the table); each
  //    runs with mu_ held (OnPort).
  int Injected(TCommCall c);
  BOOL SetupComm(DWORD in, DWORD out);
  BOOL SetState(const DCB& d);
  BOOL SetMask(DWORD m);
  BOOL WaitEvent(DWORD* evMask, OVERLAPPED* ov);
  BOOL ClearError(DWORD* errors, COMSTAT* st);
  BOOL ModemStatus(DWORD* st);
  BOOL Escape(DWORD fn);
  BOOL Purge(DWORD flags);
  BOOL TransmitChar(uint8_t c);
  BOOL Read(void* buf, DWORD n, DWORD* read, OVERLAPPED* ov);
  BOOL Write(const void* buf, DWORD n, DWORD* written, OVERLAPPED* ov);

  // -- The GUI thread's loop while a loop wait serves the port ("loop watches"; free -> loop
  //    and back), with mu_ held: ServeForLoop, WatchForLoop, ReleaseFromLoop.
  void SetLoopServing(int fd);
  int LoopServing() const;
  void ServeReadable();

  // -- Threads waiting on one of the port's events ("waiters poll"; -> waited and back), in
  //    WaitServingPort: BeginWaiter and EndWaiter without mu_, ServeForWaiter with it.
  void BeginWaiter();
  void EndWaiter();
  void ServeForWaiter(short revents);

  // -- Whoever polls the device: the I/O thread, a waiter, the loop; with mu_ held.
  bool DevicePoll(pollfd& p);
  void Serve(short revents);

  // -- Set at construction and constant: read without the lock.
  // Numbers the ports of the process: a later port at a freed port's address has another.
  const uint64_t Serial = NextSerial();
  std::unique_ptr<TCommBackend> be_;
  const bool marks_;  // the device marks line errors in its input

  // -- The port's lock: it guards everything below but the atomics and the threads, and every
  //    read and write of the device (TDeviceUse).
  TPortMutex mu_;
  // The calls' settings, which the API reads and sets directly (GetCommState, SetCommTimeouts).
  COMMTIMEOUTS to_;
  DCB dcb_;
  DWORD mask_ = 0;

private:
  // -- What every party runs with mu_ held: wake-ups, operations begun and completed, events.
  void Wake();
  void WakeIo();
  bool LookAtDevice();
  void RoomAgain();
  void Begin(OVERLAPPED* ov);
  static void Complete(OVERLAPPED* ov, DWORD status, size_t bytes);
  BOOL FailStarted(OVERLAPPED* ov);
  void AbortReads(DWORD code);
  void AbortWrites(DWORD code);
  void AbortAll(DWORD code);
  void Raise(DWORD ev);
  void CheckWait();
  void Lose(int code);
  // The modem lines.
  int GetLines(int& bits);
  int ChangeLines(int set, int clear);
  DWORD ModemNow();
  void ReadModem(bool raise);
  bool NeedModemPoll() const;
  bool OutputHeld();
  // Input and output: the device's reads and writes.
  size_t RxCapacity() const;
  void PollCounters();
  void Data(uint8_t c, bool& any);
  void DataRun(const uint8_t* p, size_t n, bool& any);
  void Decode(const uint8_t* buf, long r, bool& any);
  class TDeviceUse;
  bool Pull();
  void ServeReads();
  void Push();
  bool CheckTxEmpty();

  // -- The I/O thread ("I/O thread polls"): Run and what only it calls, and the modem watch
  //    it starts.
  void Run();
  Clock::time_point Expire();
  short LeftToOthers();
  int ModemPollMs() const;
  void StartModemWatch();
  void WatchModem();

  static uint64_t NextSerial();

  // -- Guarded by mu_ (with to_, dcb_ and mask_ above).
  int lost_ = 0;
  DWORD inSize_ = 4096, outSize_ = 4096;
  TByteQueue rxq_;
  int mark_ = 0;  // error-mark decoder: 0 data, 1 after FF, 2 after FF 00
  DWORD errors_ = 0, history_ = 0;
  OVERLAPPED* waitOv_ = nullptr;
  DWORD* waitMask_ = nullptr;
  std::deque<TPendingRead> reads_;
  std::deque<TPendingWrite> writes_;
  int prio_ = -1;
  bool txArmed_ = false, xoffHold_ = false, rx80_ = false, stopping_ = false;
  bool modemOk_ = true;
  bool modemNotify_ = true;  // until the device says it cannot tell of line changes
  int virtualLines_ = 0;
  DWORD lastModem_ = 0;
  bool countersOk_ = false;
  TCommBackend::Counters counters_;
  int parityPending_ = 0;  // parity errors counted whose marked bytes were not decoded yet
  // Who takes input (the table above), guarded by mu_ too.
  int loopFd_ = -1;  // the loop wait that takes input, or -1 (SetLoopServing)
  bool dry_ = false;        // the last Pull read until the driver had no more
  bool lookedDry_ = false;  // see ServeReadable

  // -- Changed without the lock.
  std::atomic<int> waiters_{0};         // threads serving the device while they wait (BeginWaiter)
  std::atomic<bool> leftOut_{false};    // the I/O thread polls without what waiters take
  std::atomic<int> inDevice_{0};  // parties in the device now (TDeviceUse)

  // -- The I/O thread's wake-up and the port's threads: the constructor makes wake_ and starts
  //    io_, which starts modemWatch_ under mu_; Stop joins both.
  int wake_ = -1;
  std::thread modemWatch_;
  std::thread io_;
};

// The members follow in the order of the class.

// ---- The port's life ----------------------------------------------------------------------------

TCommPort::TCommPort(std::unique_ptr<TCommBackend> be)
    : THandleObject(kKind), be_(std::move(be)), marks_(be_->MarksErrors()) {
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  TCommBackend::Counters c;
  countersOk_ = be_->GetCounters(c) == 0;
  if (countersOk_) counters_ = c;
  io_ = std::thread([this] { Run(); });
}

TCommPort::~TCommPort() {
  if (io_.joinable()) Stop();
  if (wake_ >= 0) ::close(wake_);
}

// Ends the I/O thread and the modem watch; pending operations complete as aborted.
void TCommPort::Stop() {
  RCV_INVARIANT(std::this_thread::get_id() != io_.get_id(), "a port is never closed from its own I/O thread");
  {
    std::lock_guard lk(mu_);
    stopping_ = true;
    AbortAll(ERROR_OPERATION_ABORTED);
    Wake();
  }
  io_.join();
  if (modemWatch_.joinable()) {
    be_->CancelModemWait();
    modemWatch_.join();
  }
}

uint64_t TCommPort::NextSerial() {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1) + 1;
}

// ---- Callers of the port's calls ("a call looks itself") ----------------------------------------

int TCommPort::Injected(TCommCall c) { return be_->Injected(c); }

BOOL TCommPort::SetupComm(DWORD in, DWORD out) {
  RCV_INVARIANT(mu_.HeldHere(), "the port's calls run with its lock held");
  inSize_ = in;
  outSize_ = out;
  Wake();
  return TRUE;
}

BOOL TCommPort::SetState(const DCB& d) {
  RCV_INVARIANT(mu_.HeldHere(), "the port's calls run with its lock held");
  bool ok = d.ByteSize >= 5 && d.ByteSize <= 8 && d.Parity <= SPACEPARITY && d.StopBits <= TWOSTOPBITS &&
            d.BaudRate > 0 && !(d.StopBits == ONE5STOPBITS && d.ByteSize != 5) &&
            !(d.StopBits == TWOSTOPBITS && d.ByteSize == 5) &&
            !((d.fOutX || d.fInX) && d.XonChar == d.XoffChar);
  if (!ok) return Fail(ERROR_INVALID_PARAMETER);
  if (lost_) return Fail(lost_);
  if (int e = be_->ApplyState(d)) return Fail(e);
  dcb_ = d;
  int set = 0, clear = 0;
  (d.fDtrControl == DTR_CONTROL_DISABLE ? clear : set) |= TIOCM_DTR;
  (d.fRtsControl == RTS_CONTROL_DISABLE || d.fRtsControl == RTS_CONTROL_TOGGLE ? clear : set) |= TIOCM_RTS;
  if (int e = ChangeLines(set, clear)) return Fail(e);
  Wake();
  return TRUE;
}

BOOL TCommPort::SetMask(DWORD m) {
  RCV_INVARIANT(mu_.HeldHere(), "the port's calls run with its lock held");
  bool polling = NeedModemPoll();
  if (polling) ReadModem(true);  // changes seen so far still count
  mask_ = m;
  history_ &= m;
  if (waitOv_) {
    *waitMask_ = 0;
    OVERLAPPED* ov = waitOv_;
    waitOv_ = nullptr;
    Complete(ov, 0, 0);
  }
  if (!polling) ReadModem(false);  // fresh baseline for change detection
  Wake();
  return TRUE;
}

BOOL TCommPort::WaitEvent(DWORD* evMask, OVERLAPPED* ov) {
  RCV_INVARIANT(mu_.HeldHere(), "the port's calls run with its lock held");
  if (!ov || !evMask) return Fail(ERROR_INVALID_PARAMETER);
  // Events recorded before the device went away are still reported, the loss after them.
  if (lost_ && !(history_ & mask_)) return Fail(lost_);
  if (waitOv_ || mask_ == 0) return Fail(ERROR_INVALID_PARAMETER);
  Begin(ov);
  // Input the loop takes is looked at by the loop: its watch finds bytes the device holds
  // now on its next turn and completes the wait then.
  if (loopFd_ < 0) Pull();
  const bool draining = CheckTxEmpty();
  if (history_ & mask_) {
    *evMask = history_ & mask_;
    history_ &= ~mask_;
    Complete(ov, 0, 0);
    return TRUE;
  }
  // The look at the device just now may have found it gone: a wait left pending then
  // would never end.
  if (lost_) return FailStarted(ov);
  waitOv_ = ov;
  waitMask_ = evMask;
  // The I/O thread completes the wait from its own step; it need only wake to time a drain.
  if (draining) Wake();
  return Fail(ERROR_IO_PENDING);
}

BOOL TCommPort::ClearError(DWORD* errors, COMSTAT* st) {
  RCV_INVARIANT(mu_.HeldHere(), "the port's calls run with its lock held");
  if (LookAtDevice()) {
    Pull();
    CheckWait();
  }
  if (errors) *errors = errors_;
  errors_ = 0;
  if (st) {
    *st = COMSTAT();
    st->cbInQue = static_cast<DWORD>(rxq_.size());
    size_t out = 0;
    for (auto& w : writes_) out += w.data.size() - w.off;
    int q = 0;
    // Nothing written since the driver's queue was last seen empty: it still is.
    const bool sending = txArmed_ || prio_ >= 0 || !writes_.empty();
    if (sending && !lost_ && be_->OutQueue(q) == 0 && q > 0) out += static_cast<size_t>(q);
    st->cbOutQue = static_cast<DWORD>(out);
    // The lines are asked only where a handshake can hold output: a count query costs no
    // line read otherwise.
    const bool ctsFlow = dcb_.fOutxCtsFlow || dcb_.fRtsControl == RTS_CONTROL_HANDSHAKE;
    const DWORD ms = lost_ || !(ctsFlow || dcb_.fOutxDsrFlow) ? 0 : ModemNow();
    st->fCtsHold = ctsFlow && !(ms & MS_CTS_ON);
    st->fDsrHold = dcb_.fOutxDsrFlow && !(ms & MS_DSR_ON);
    st->fXoffHold = xoffHold_;
    st->fTxim = prio_ >= 0;
  }
  return TRUE;
}

BOOL TCommPort::ModemStatus(DWORD* st) {
  RCV_INVARIANT(mu_.HeldHere(), "the port's calls run with its lock held");
  if (lost_) return Fail(lost_);
  int bits = 0;
  if (int e = GetLines(bits)) return Fail(e);
  *st = ModemBitsToStatus(bits);
  return TRUE;
}

BOOL TCommPort::Escape(DWORD fn) {
  RCV_INVARIANT(mu_.HeldHere(), "the port's calls run with its lock held");
  if (lost_) return Fail(lost_);
  int e = 0;
  switch (fn) {
    case SETDTR: e = ChangeLines(TIOCM_DTR, 0); break;
    case CLRDTR: e = ChangeLines(0, TIOCM_DTR); break;
    case SETRTS: e = ChangeLines(TIOCM_RTS, 0); break;
    case CLRRTS: e = ChangeLines(0, TIOCM_RTS); break;
    case SETXOFF:
      e = be_->SuspendOutput(true);
      if (!e) xoffHold_ = true;
      break;
    case SETXON:
      e = be_->SuspendOutput(false);
      if (!e) xoffHold_ = false;
      break;
    case SETBREAK: e = be_->SetBreak(true); break;
    case CLRBREAK: e = be_->SetBreak(false); break;
    default: e = ERROR_INVALID_PARAMETER;
  }
  if (e) return Fail(e);
  Wake();
  return TRUE;
}

BOOL TCommPort::Purge(DWORD flags) {
  RCV_INVARIANT(mu_.HeldHere(), "the port's calls run with its lock held");
  if (flags & PURGE_TXABORT) AbortWrites(ERROR_OPERATION_ABORTED);
  if (flags & PURGE_RXABORT) AbortReads(ERROR_OPERATION_ABORTED);
  if (flags & (PURGE_TXCLEAR | PURGE_RXCLEAR)) {
    if (lost_) return Fail(lost_);
    if (int e = be_->Flush(flags & PURGE_RXCLEAR, flags & PURGE_TXCLEAR)) return Fail(e);
    if (flags & PURGE_RXCLEAR) {
      rxq_.clear();
      mark_ = 0;
      rx80_ = false;
      // Counted errors of the discarded bytes will never be read.
      PollCounters();
      parityPending_ = 0;
    }
    if (flags & PURGE_TXCLEAR) prio_ = -1;
  }
  Wake();
  return TRUE;
}

BOOL TCommPort::TransmitChar(uint8_t c) {
  RCV_INVARIANT(mu_.HeldHere(), "the port's calls run with its lock held");
  if (lost_) return Fail(lost_);
  if (prio_ >= 0) return Fail(ERROR_BUSY);
  txArmed_ = true;
  long r = be_->WriteBytes(&c, 1);
  if (r == -EAGAIN || r == 0) prio_ = c;
  else if (r < 0) return Fail(static_cast<DWORD>(-r));
  Wake();
  return TRUE;
}

BOOL TCommPort::Read(void* buf, DWORD n, DWORD* read, OVERLAPPED* ov) {
  RCV_INVARIANT(mu_.HeldHere(), "the port's calls run with its lock held");
  if (!ov) return Fail(ERROR_INVALID_PARAMETER);
  // Bytes received before the device went away can still be read.
  if (lost_ && rxq_.empty()) return Fail(lost_);
  Begin(ov);
  TPendingRead r{ov, static_cast<uint8_t*>(buf), n};
  const DWORD ri = to_.ReadIntervalTimeout, rm = to_.ReadTotalTimeoutMultiplier, rc = to_.ReadTotalTimeoutConstant;
  bool immediate = false;
  if (ri == MAXDWORD && rm == 0 && rc == 0) {
    immediate = true;
  } else if (ri == MAXDWORD && rm == MAXDWORD && rc > 0 && rc < MAXDWORD) {
    r.anyBytes = true;
    r.deadline = After(rc);
  } else {
    if (rm || rc) r.deadline = After(uint64_t(rm) * n + rc);
    r.intervalMs = ri;
  }
  // Bytes already queued are older than any the device holds: a read they fill needs no look.
  if (rxq_.size() < n && LookAtDevice()) {
    Pull();
    CheckWait();
  }
  if (lost_) {  // nothing more will come: the bytes queued are all this read gets
    size_t take = std::min<size_t>(n, rxq_.size());
    if (take == 0) return FailStarted(ov);
    rxq_.Take(r.buf, take);
    Complete(ov, 0, take);
    if (read) *read = static_cast<DWORD>(take);
    return TRUE;
  }
  reads_.push_back(r);
  if (reads_.size() == 1) ServeReads();
  if (immediate && !reads_.empty() && reads_.back().ov == ov) {
    TPendingRead done = reads_.back();
    reads_.pop_back();
    Complete(ov, 0, done.got);
  }
  if (ov->Internal == 0) {
    if (read) *read = static_cast<DWORD>(ov->InternalHigh);
    return TRUE;
  }
  if (!reads_.empty() && reads_.back().ov == ov && reads_.back().deadline != kNever) Wake();  // it keeps the time
  return Fail(ERROR_IO_PENDING);
}

BOOL TCommPort::Write(const void* buf, DWORD n, DWORD* written, OVERLAPPED* ov) {
  RCV_INVARIANT(mu_.HeldHere(), "the port's calls run with its lock held");
  if (!ov) return Fail(ERROR_INVALID_PARAMETER);
  if (lost_) return Fail(lost_);
  Begin(ov);
  if (n == 0) {
    Complete(ov, 0, 0);
    if (written) *written = 0;
    return TRUE;
  }
  TPendingWrite w{ov, std::string(static_cast<const char*>(buf), n)};
  uint64_t total = uint64_t(to_.WriteTotalTimeoutMultiplier) * n + to_.WriteTotalTimeoutConstant;
  if (total) w.deadline = After(total);
  writes_.push_back(std::move(w));
  txArmed_ = true;
  if (dcb_.fRtsControl == RTS_CONTROL_TOGGLE) ChangeLines(TIOCM_RTS, 0);
  Push();
  if (ov->Internal == 0) {
    if (written) *written = static_cast<DWORD>(ov->InternalHigh);
    // All of it is with the driver: when the driver has sent it too, TX-empty is raised
    // here; otherwise the I/O thread watches the drain.
    if (CheckTxEmpty()) Wake();
    else CheckWait();
    return TRUE;
  }
  Wake();
  return Fail(ERROR_IO_PENDING);
}

// ---- The GUI thread's loop, while a loop wait serves the port ("loop watches") ------------------

// The GUI thread's loop takes this port's input from now on (its wait's wake-up descriptor),
// or no longer (-1): the I/O thread polls for input again.
// Called again at the end of each of the loop's turns: the next look goes to the device.
void TCommPort::SetLoopServing(int fd) {
  RCV_INVARIANT(mu_.HeldHere(), "the port's calls run with its lock held");
  lookedDry_ = false;
  if (loopFd_ == fd) return;
  loopFd_ = fd;
  // The I/O thread may sit in a poll begun before the change: it polls again, for input
  // again or no longer.
  Wake();
}

int TCommPort::LoopServing() const { return loopFd_; }

// The GUI thread's loop found the device readable: its input is taken; only a wake that
// brought nothing to read is asked what it was (a hang-up or an error).
void TCommPort::ServeReadable() {
  RCV_INVARIANT(mu_.HeldHere(), "the port's calls run with its lock held");
  RCV_INVARIANT(tParty == TCommParty::Loop, "only the loop serves the readiness its watch reports");
  if (stopping_) return;
  if (!Pull()) {
    pollfd p{};
    if (DevicePoll(p) && ::poll(&p, 1, 0) > 0) Serve(p.revents);
  }
  // The driver was read to its end just now: the handlers this turn runs see the queue as
  // it is on their first look, and look at the device again from the second on.
  lookedDry_ = dry_;
  CheckWait();
}

// ---- Threads waiting on one of the port's events ("waiters poll") -------------------------------

// A thread begins or ends waiting for one of this port's operations while serving its device
// (WaitServingPort): meanwhile the I/O thread leaves input and output to it, so that the
// device's readiness wakes one thread only. Called without the port's lock.
void TCommPort::BeginWaiter() { waiters_.fetch_add(1); }

void TCommPort::EndWaiter() {
  if (waiters_.fetch_sub(1) == 1 && leftOut_.load()) WakeIo();
}

// Serve for a thread that waits for one of this port's operations: the I/O thread, woken
// by the same readiness, still does everything else (time-outs, transmit-empty, lines).
void TCommPort::ServeForWaiter(short revents) {
  RCV_INVARIANT(tParty == TCommParty::Waiter && waiters_.load() > 0,
                "a waiter serves the device only between BeginWaiter and EndWaiter");
  const bool sending = !writes_.empty() || prio_ >= 0;
  Serve(revents);
  // The last output went to the driver here: the I/O thread, which left output to this
  // thread, raises TX-empty or times the drain.
  if (sending && writes_.empty() && prio_ < 0 && CheckTxEmpty()) Wake();
  CheckWait();
}

// ---- Whoever polls the device -------------------------------------------------------------------

// What to poll the device for now; false when it is not to be polled (gone, closing).
bool TCommPort::DevicePoll(pollfd& p) {
  RCV_INVARIANT(mu_.HeldHere(), "the port's calls run with its lock held");
  if (lost_ || stopping_ || be_->Fd() < 0) return false;
  short ev = 0;
  if (rxq_.size() < RxCapacity()) ev |= POLLIN;
  if ((!writes_.empty() && !OutputHeld()) || prio_ >= 0) ev |= POLLOUT;
  p = {be_->Fd(), ev, 0};
  return true;
}

// Takes what the device's poll reported: output moved on, input read, loss noticed.
void TCommPort::Serve(short revents) {
  RCV_INVARIANT(mu_.HeldHere(), "the port's calls run with its lock held");
  if (stopping_) return;
  RCV_INVARIANT(!(revents & POLLIN) || tParty != TCommParty::IoThread || loopFd_ < 0,
                "the I/O thread takes no input while the loop serves the port");
  if (revents & POLLOUT) Push();
  if (revents & (POLLIN | POLLHUP | POLLERR)) Pull();
  if (revents & (POLLHUP | POLLERR | POLLNVAL)) Lose(EIO);
}

// ---- What every party runs under the lock: wake-ups, operations, events -------------------------

// Wakes whoever polls the device to look at the port's state again: the I/O thread, and
// the threads that serve the device while they wait, which took over part of its polling.
void TCommPort::Wake() {
  WakeIo();
  if (waiters_.load() == 0) return;
  std::lock_guard lk(G().EventMutex);
  const uint64_t one = 1;
  for (int fd : G().PollWaiters)
    if (fd != tServingWaitFd && ::write(fd, &one, sizeof one) < 0) { /* a wake is pending anyway */ }
}

void TCommPort::WakeIo() {
  uint64_t one = 1;
  if (::write(wake_, &one, sizeof one) < 0) { /* counter saturated: a wake is pending anyway */ }
}

// False once after the loop read the driver to its end in this turn (ServeReadable).
bool TCommPort::LookAtDevice() {
  if (!lookedDry_) return true;
  lookedDry_ = false;
  return false;
}

// The full receive queue has room again: whoever takes input polls the device again.
void TCommPort::RoomAgain() {
  Wake();
  const uint64_t one = 1;
  if (loopFd_ >= 0 && ::write(loopFd_, &one, sizeof one) < 0) { /* a wake is pending anyway */ }
}

void TCommPort::Begin(OVERLAPPED* ov) {
  ov->Internal = ERROR_IO_PENDING;
  ov->InternalHigh = 0;
  if (auto e = LookupForCall<TEventObject>(ov->hEvent)) {
    std::lock_guard lk(G().EventMutex);
    e->signalled.store(false, std::memory_order_relaxed);
    if (e->portSerial != Serial) {
      e->port = weak_from_this();
      e->portSerial = Serial;
      // A loop waiting on the event watches the device of the event's port: tell it the port.
      const uint64_t one = 1;
      for (int fd : e->loopFds)
        if (::write(fd, &one, sizeof one) < 0) { /* a wake is pending anyway */ }
    }
  }
}

void TCommPort::Complete(OVERLAPPED* ov, DWORD status, size_t bytes) {
  ov->Internal = status;
  ov->InternalHigh = bytes;
  Signal(ov->hEvent);
}

// Fails an operation begun in this call because the device is gone.
BOOL TCommPort::FailStarted(OVERLAPPED* ov) {
  Complete(ov, static_cast<DWORD>(lost_), 0);
  return Fail(static_cast<DWORD>(lost_));
}

void TCommPort::AbortReads(DWORD code) {
  for (auto& r : reads_) Complete(r.ov, code, r.got);
  reads_.clear();
}

void TCommPort::AbortWrites(DWORD code) {
  for (auto& w : writes_) Complete(w.ov, code, w.off);
  writes_.clear();
}

void TCommPort::AbortAll(DWORD code) {
  AbortReads(code);
  AbortWrites(code);
  if (waitOv_) {
    *waitMask_ = 0;
    Complete(waitOv_, code, 0);
    waitOv_ = nullptr;
  }
}

// Records events; a pending wait completes at the end of the step (CheckWait), so that
// events found together are reported together.
void TCommPort::Raise(DWORD ev) { history_ |= ev & mask_; }

void TCommPort::CheckWait() {
  RCV_INVARIANT(mu_.HeldHere(), "the port's calls run with its lock held");
  if (waitOv_ && (history_ & mask_)) {
    *waitMask_ = history_ & mask_;
    history_ &= ~mask_;
    OVERLAPPED* ov = waitOv_;
    waitOv_ = nullptr;
    Complete(ov, 0, 0);
  }
}

// The device went away. What was received is still delivered: pending reads complete
// with the queued bytes and a pending wait with the events recorded; everything else
// fails from now on with the code.
void TCommPort::Lose(int code) {
  RCV_INVARIANT(mu_.HeldHere(), "the port's calls run with its lock held");
  if (lost_) return;
  lost_ = code;
  errors_ |= CE_IOE;
  AbortWrites(static_cast<DWORD>(code));
  ServeReads();
  for (auto& r : reads_) Complete(r.ov, r.got > 0 ? 0 : static_cast<DWORD>(code), r.got);
  reads_.clear();
  CheckWait();
  if (waitOv_) {
    *waitMask_ = 0;
    Complete(waitOv_, static_cast<DWORD>(code), 0);
    waitOv_ = nullptr;
  }
}

// ---- The modem lines ----------------------------------------------------------------------------

int TCommPort::GetLines(int& bits) {
  if (modemOk_) {
    int e = be_->GetModemLines(bits);
    if (e != ENOTTY && e != EINVAL) return e;
    modemOk_ = false;
  }
  bits = virtualLines_;
  return 0;
}

int TCommPort::ChangeLines(int set, int clear) {
  if (modemOk_) {
    int e = be_->ChangeModemLines(set, clear);
    if (e != ENOTTY && e != EINVAL) return e;
    modemOk_ = false;
  }
  virtualLines_ = (virtualLines_ | set) & ~clear;
  return 0;
}

DWORD TCommPort::ModemNow() {
  int bits = 0;
  return GetLines(bits) == 0 ? ModemBitsToStatus(bits) : lastModem_;
}

// Polls the modem inputs; raises line events on changes.
void TCommPort::ReadModem(bool raise) {
  if (lost_) return;
  DWORD now = ModemNow();
  DWORD diff = now ^ lastModem_;
  lastModem_ = now;
  if (!raise || !diff) return;
  if (diff & MS_CTS_ON) Raise(EV_CTS);
  if (diff & MS_DSR_ON) Raise(EV_DSR);
  if (diff & MS_RLSD_ON) Raise(EV_RLSD);
  if (diff & MS_RING_ON) Raise(EV_RING);
}

bool TCommPort::NeedModemPoll() const {
  return modemOk_ && !lost_ && ((mask_ & kModemEvents) || dcb_.fOutxDsrFlow || dcb_.fDsrSensitivity);
}

bool TCommPort::OutputHeld() { return dcb_.fOutxDsrFlow && !(ModemNow() & MS_DSR_ON); }

// ---- Input and output ---------------------------------------------------------------------------

size_t TCommPort::RxCapacity() const { return std::max<size_t>(inSize_, 16384); }

// Reads the driver's error counters: overruns become line errors at once; parity errors
// wait in parityPending_ for their marked bytes.
void TCommPort::PollCounters() {
  if (!countersOk_) return;
  TCommBackend::Counters c;
  if (be_->GetCounters(c) != 0) {
    countersOk_ = false;
    parityPending_ = 0;
    return;
  }
  if (c.overrun > counters_.overrun) errors_ |= CE_OVERRUN;
  if (c.bufOverrun > counters_.bufOverrun) errors_ |= CE_RXOVER;
  if (c.overrun > counters_.overrun || c.bufOverrun > counters_.bufOverrun) Raise(EV_ERR);
  parityPending_ += std::max(c.parity - counters_.parity, 0);
  counters_ = c;
}

void TCommPort::Data(uint8_t c, bool& any) {
  if (dcb_.fNull && c == 0) return;
  if (dcb_.fDsrSensitivity && !(lastModem_ & MS_DSR_ON)) return;
  rxq_.Append(&c, 1);
  any = true;
  if (static_cast<char>(c) == dcb_.EvtChar) Raise(EV_RXFLAG);
}

// A run of data bytes with no error mark among them, queued in one piece.
void TCommPort::DataRun(const uint8_t* p, size_t n, bool& any) {
  if (n == 0) return;
  if (dcb_.fDsrSensitivity && !(lastModem_ & MS_DSR_ON)) return;
  if (dcb_.fNull && std::memchr(p, 0, n)) {
    for (size_t i = 0; i < n; ++i) Data(p[i], any);
    return;
  }
  rxq_.Append(p, n);
  any = true;
  if (std::memchr(p, static_cast<uint8_t>(dcb_.EvtChar), n)) Raise(EV_RXFLAG);
}

// Decodes the driver's error marks in bytes read; plain data between them goes in runs.
void TCommPort::Decode(const uint8_t* buf, long r, bool& any) {
  for (long i = 0; i < r;) {
    if (mark_ == 0) {  // plain data up to the next mark's FF
      const auto* ff = static_cast<const uint8_t*>(std::memchr(buf + i, 0xFF, static_cast<size_t>(r - i)));
      const long end = ff ? ff - buf : r;
      DataRun(buf + i, static_cast<size_t>(end - i), any);
      if ((i = end) == r) break;
    }
    uint8_t c = buf[i++];
    switch (mark_) {
      case 0:
        if (c == 0xFF) mark_ = 1;
        else Data(c, any);
        break;
      case 1:
        mark_ = c == 0 ? 2 : 0;
        if (c != 0) Data(c, any);  // FF FF: one data FF
        break;
      default:
        mark_ = 0;
        if (c == 0) {
          errors_ |= CE_BREAK;
          Raise(EV_BREAK);
        } else {
          bool parity = countersOk_ ? parityPending_ > 0 : dcb_.Parity != NOPARITY;
          if (countersOk_ && parity) --parityPending_;
          errors_ |= parity ? CE_RXPARITY : CE_FRAME;
          Raise(EV_ERR);
          if (parity && dcb_.fParity && dcb_.fErrorChar) c = static_cast<uint8_t>(dcb_.ErrorChar);
          Data(c, any);
        }
    }
  }
}

// Marks the device in use by the calling party for a scope: two parties never read or write
// it at once. Counted only where the checks are on.
class TCommPort::TDeviceUse {
public:
  explicit TDeviceUse(TCommPort& port) : port_(port) {
#if RCV_INVARIANTS_ON
    RCV_INVARIANT(port_.inDevice_.fetch_add(1) == 0, "one party at a time reads and writes the device");
#endif
  }
  ~TDeviceUse() {
#if RCV_INVARIANTS_ON
    port_.inDevice_.fetch_sub(1);
#endif
  }
  TDeviceUse(const TDeviceUse&) = delete;
  TDeviceUse& operator=(const TDeviceUse&) = delete;

private:
  [[maybe_unused]] TCommPort& port_;
};

// Reads what the device has into the receive queue, decoding error marks. True when the
// device gave bytes or was found gone.
bool TCommPort::Pull() {
  RCV_INVARIANT(mu_.HeldHere(), "the port's calls run with its lock held");
  if (lost_ || stopping_) return false;
  TDeviceUse use(*this);
  uint8_t buf[8192];
  bool any = false, polled = false;
  int gone = 0;  // the device vanished: reported once the bytes before are queued
  dry_ = false;
  while (rxq_.size() < RxCapacity()) {
    const size_t ask = std::min(sizeof buf, RxCapacity() - rxq_.size());
    long r = be_->ReadBytes(buf, ask);
    dry_ = r == -EAGAIN || r == 0 || (r > 0 && static_cast<size_t>(r) < ask);
    if (r == -EAGAIN || r == -EINTR || r == 0) break;
    if (r < 0) {
      gone = static_cast<int>(-r);
      break;
    }
    RCV_INVARIANT(static_cast<size_t>(r) <= RxCapacity() - rxq_.size(), "a read never goes beyond the queue's room");
    // The driver counts an error before its marked byte can be read, so counters read
    // after the bytes cover every mark among them (and maybe bytes still to come).
    PollCounters();
    polled = true;
    if (marks_) Decode(buf, r, any);
    else DataRun(buf, static_cast<size_t>(r), any);
    if (static_cast<size_t>(r) < ask) break;  // the driver had no more: no second read to learn that
  }
  if (!polled && !gone) PollCounters();  // an overrun may come without any byte
  if (any) {
    Raise(EV_RXCHAR);
    size_t limit = size_t(inSize_) * 8 / 10;
    if (!rx80_ && inSize_ && rxq_.size() >= limit) {
      rx80_ = true;
      Raise(EV_RX80FULL);
    }
    ServeReads();
  }
  if (gone) Lose(gone);
  return polled || gone;
}

void TCommPort::ServeReads() {
  RCV_INVARIANT(mu_.HeldHere(), "the port's calls run with its lock held");
  while (!reads_.empty()) {
    TPendingRead& r = reads_.front();
    size_t take = std::min<size_t>(r.want - r.got, rxq_.size());
    if (take) {
      const bool wasFull = rxq_.size() >= RxCapacity();
      rxq_.Take(r.buf + r.got, take);
      r.got += static_cast<DWORD>(take);
      r.lastByte = Clock::now();
      if (wasFull) RoomAgain();
      // The read's interval time-out now runs from this byte: the I/O thread keeps that time.
      else if (r.intervalMs && r.got < r.want) Wake();
    }
    if (rx80_ && rxq_.size() < size_t(inSize_) * 8 / 10) rx80_ = false;
    if (r.got < r.want && !(r.anyBytes && r.got > 0)) return;
    Complete(r.ov, 0, r.got);
    reads_.pop_front();
  }
}

// Moves queued output into the device.
void TCommPort::Push() {
  RCV_INVARIANT(mu_.HeldHere(), "the port's calls run with its lock held");
  if (lost_) return;
  TDeviceUse use(*this);
  if (prio_ >= 0) {
    uint8_t c = static_cast<uint8_t>(prio_);
    long r = be_->WriteBytes(&c, 1);
    if (r == 1) prio_ = -1;
    else if (r < 0 && r != -EAGAIN && r != -EINTR) return Lose(static_cast<int>(-r));
    else return;
  }
  while (!writes_.empty() && !OutputHeld()) {
    TPendingWrite& w = writes_.front();
    long r = be_->WriteBytes(reinterpret_cast<const uint8_t*>(w.data.data()) + w.off, w.data.size() - w.off);
    if (r > 0) w.off += static_cast<size_t>(r);
    if (w.off == w.data.size()) {
      Complete(w.ov, 0, w.off);
      writes_.pop_front();
      continue;
    }
    if (r < 0 && r != -EAGAIN && r != -EINTR) return Lose(static_cast<int>(-r));
    return;
  }
}

// Raises EV_TXEMPTY once when all output has left after a write; true while still draining.
bool TCommPort::CheckTxEmpty() {
  if (!txArmed_ || lost_ || !writes_.empty() || prio_ >= 0) return false;
  int q = 0;
  if (be_->OutQueue(q) == 0 && q > 0) return true;
  txArmed_ = false;
  if (dcb_.fRtsControl == RTS_CONTROL_TOGGLE) ChangeLines(0, TIOCM_RTS);
  Raise(EV_TXEMPTY);
  return false;
}

// ---- The I/O thread ("I/O thread polls") and its modem watch ------------------------------------

void TCommPort::Run() {
  tParty = TCommParty::IoThread;
  std::unique_lock lk(mu_);
  while (!stopping_) {
    Push();
    auto next = Expire();
    if (NeedModemPoll()) {
      StartModemWatch();
      ReadModem(true);
    }
    bool draining = CheckTxEmpty();
    CheckWait();
    int timeout = -1;
    if (next != kNever) {
      auto ms = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
      timeout = static_cast<int>(std::clamp<long long>(ms, 0, 60000));
    }
    auto shorten = [&](int ms) { timeout = timeout < 0 ? ms : std::min(timeout, ms); };
    if (NeedModemPoll()) shorten(ModemPollMs());
    if (draining) shorten(2);
    pollfd fds[2] = {{wake_, POLLIN, 0}, {-1, 0, 0}};
    nfds_t n = DevicePoll(fds[1]) ? 2 : 1;
    // What the GUI thread's loop or a waiting thread takes is not polled here: readiness
    // wakes one thread only. Hang-up and errors are still reported with no events asked for.
    if (n == 2) {
      const short wanted = fds[1].events;
      fds[1].events &= static_cast<short>(~LeftToOthers());
      RCV_INVARIANT(!(wanted & ~fds[1].events & POLLIN) || loopFd_ >= 0 || leftOut_.load(),
                    "input the I/O thread leaves has a party that takes it or wakes the I/O thread");
    }
    lk.unlock();
    int pr = ::poll(fds, n, timeout);
    lk.lock();
    leftOut_.store(false);
    if (pr < 0) continue;
    if (fds[0].revents & POLLIN) DrainWake(wake_);
    if (stopping_) break;
    // Others may have taken over while this thread polled.
    if (n == 2) Serve(static_cast<short>(fds[1].revents & ~LeftToOthers()));
  }
}

// Completes operations whose time-outs have passed; returns the next deadline.
Clock::time_point TCommPort::Expire() {
  auto now = Clock::now();
  auto next = kNever;
  for (auto it = writes_.begin(); it != writes_.end();) {
    if (it->deadline <= now) {
      Complete(it->ov, ERROR_SEM_TIMEOUT, it->off);
      it = writes_.erase(it);
    } else {
      next = std::min(next, it->deadline);
      ++it;
    }
  }
  while (!reads_.empty()) {
    TPendingRead& r = reads_.front();
    auto due = r.deadline;
    if (r.intervalMs && r.got > 0) due = std::min(due, r.lastByte + std::chrono::milliseconds(r.intervalMs));
    if (due > now) {
      next = std::min(next, due);
      break;
    }
    Complete(r.ov, 0, r.got);
    reads_.pop_front();
    ServeReads();
  }
  return next;
}

// The device events the I/O thread leaves to other threads now. Marks what it left to
// waiters, so that the last of them to end wakes it (EndWaiter).
short TCommPort::LeftToOthers() {
  leftOut_.store(true);
  if (waiters_.load() > 0) return POLLIN | POLLOUT;
  leftOut_.store(false);
  return loopFd_ >= 0 ? POLLIN : 0;
}

// Where the device tells of line changes, a thread sleeps in that wait and the I/O thread
// only looks now and then, for a change that came as the wait began; otherwise the lines
// are polled every few milliseconds.
int TCommPort::ModemPollMs() const { return modemNotify_ ? 1000 : 10; }

void TCommPort::StartModemWatch() {
  if (!modemNotify_ || modemWatch_.joinable()) return;
  modemWatch_ = std::thread([this] { WatchModem(); });
}

void TCommPort::WatchModem() {
  for (;;) {
    const int e = be_->WaitModemChange();
    std::lock_guard lk(mu_);
    if (stopping_) return;
    if (e == EINTR) continue;
    if (e != 0) {
      // The device cannot tell (or is gone): the I/O thread polls from now on.
      modemNotify_ = false;
      Wake();
      return;
    }
    if (NeedModemPoll()) {
      ReadModem(true);
      CheckWait();
    }
  }
}

// The loop's look at the device runs as the loop's party, and its own wait needs no wake-up.
void ServeForLoop(TCommPort& port, int loopFd) {
  TValueScope serving(tServingLoopFd, loopFd);
  TValueScope party(tParty, TCommParty::Loop);
  std::lock_guard plk(port.mu_);
  port.ServeReadable();
}

bool WatchForLoop(TCommPort& port, int loopFd, int& deviceFd) {
  std::lock_guard plk(port.mu_);
  pollfd p{};
  const bool input = port.DevicePoll(p) && (p.events & POLLIN);
  deviceFd = port.be_->Fd();
  port.SetLoopServing(loopFd);
  return input;
}

void ReleaseFromLoop(TCommPort& port, int loopFd) {
  std::lock_guard plk(port.mu_);
  if (port.LoopServing() == loopFd) port.SetLoopServing(-1);
}

void BeginWaitOn(TCommPort& port) { port.BeginWaiter(); }

void EndWaitOn(TCommPort& port) { port.EndWaiter(); }

bool PollForWaiter(TCommPort& port, pollfd& p) {
  std::lock_guard plk(port.mu_);
  return port.DevicePoll(p);
}

// The waiter's look at the device runs as a waiter's party.
void ServeForWaiter(TCommPort& port, short revents) {
  TValueScope party(tParty, TCommParty::Waiter);
  std::lock_guard plk(port.mu_);
  port.ServeForWaiter(revents);
}

}  // namespace comm_detail

comm_detail::TPinScope::TPinScope(const TEventObject* event, const TCommPort* port) : FOld(tPinned) {
  const THandleObject* a = event;
  const THandleObject* b = port;
  TPinned& p = tPinned;
  // The count first: a close after it is seen by the look-ups, one before it by Open.
  p.Closed = G().Closed.load(std::memory_order_acquire);
  p.Object[0] = a && a->Open.load(std::memory_order_acquire) ? a : nullptr;
  p.Object[1] = b && b->Open.load(std::memory_order_acquire) ? b : nullptr;
}

comm_detail::TPinScope::~TPinScope() { tPinned = FOld; }

namespace {

std::mutex gFactoryMutex;
TCommBackendFactory gFactory;

// Runs one call on a port: validates the handle, applies an injected failure, holds the lock.
template <typename F>
BOOL OnPort(TCommPort& port, TCommCall call, F&& f) {
  std::lock_guard lk(port.mu_);
  if (int e = port.Injected(call)) return Fail(static_cast<DWORD>(e));
  return f(port);
}

template <typename F>
BOOL WithPort(HANDLE h, TCommCall call, F&& f) {
  auto port = LookupForCall<TCommPort>(h);
  if (!port) return Fail(ERROR_INVALID_HANDLE);
  return OnPort(*port, call, std::forward<F>(f));
}

}  // namespace

DWORD GetLastError() { return tLastError; }
void SetLastError(DWORD code) { tLastError = code; }

BOOL CloseHandle(HANDLE h) {
  std::shared_ptr<THandleObject> obj;
  {
    std::lock_guard lk(G().HandlesMutex);
    auto it = G().Handles.find(h);
    if (it == G().Handles.end()) return Fail(ERROR_INVALID_HANDLE);
    obj = it->second;
  }
  if (obj->Kind == THandleKind::Port) {
    auto port = std::static_pointer_cast<TCommPort>(obj);
    // The handle and the device are released even when the device reports a failure
    // (a vanished adapter): the failure is returned, but the port can be opened again.
    int e = 0;
    {
      std::lock_guard lk(port->mu_);
      e = port->Injected(TCommCall::Close);
    }
    Unregister(h);
    port->Stop();
    if (int c = port->be_->Close(); !e) e = c;
    if (e) return Fail(static_cast<DWORD>(e));
    return TRUE;
  }
  if (obj->Kind == THandleKind::LoopWait) EndLoopWait(*obj);
  Unregister(h);
  return TRUE;
}

std::string CommDevicePath(const String& name) {
  std::string s = StringToUTF8(name);
  if (s.rfind("\\\\.\\", 0) == 0) s = s.substr(4);
  if (s.find('/') != std::string::npos) return s;
  if (s.size() > 3 && (s.compare(0, 3, "COM") == 0 || s.compare(0, 3, "com") == 0) &&
      std::all_of(s.begin() + 3, s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    int n = std::atoi(s.c_str() + 3);
    if (n >= 1) return "/dev/ttyS" + std::to_string(n - 1);
  }
  return "/dev/" + s;
}

TCommBackendFactory SetCommBackendFactory(TCommBackendFactory factory) {
  std::lock_guard lk(gFactoryMutex);
  std::swap(gFactory, factory);
  return factory;
}

HANDLE CreateFileW(LPCWSTR name, DWORD, DWORD, void*, DWORD, DWORD, HANDLE) {
  std::string path = CommDevicePath(name ? String(name) : String());
  std::unique_ptr<TCommBackend> be;
  {
    std::lock_guard lk(gFactoryMutex);
    if (gFactory) be = gFactory(path);
  }
  if (!be) be = CreateTermiosBackend();
  int e = be->Injected(TCommCall::Open);
  if (!e) e = be->Open(path);
  if (e) {
    tLastError = static_cast<DWORD>(e);
    return INVALID_HANDLE_VALUE;
  }
  return Register(std::make_shared<TCommPort>(std::move(be)));
}

BOOL SetupComm(HANDLE h, DWORD in, DWORD out) {
  return WithPort(h, TCommCall::SetupComm, [&](TCommPort& p) { return p.SetupComm(in, out); });
}

BOOL GetCommState(HANDLE h, DCB* dcb) {
  auto port = LookupForCall<TCommPort>(h);
  if (!port || !dcb) return Fail(port ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
  std::lock_guard lk(port->mu_);
  *dcb = port->dcb_;
  return TRUE;
}

BOOL SetCommState(HANDLE h, const DCB* dcb) {
  if (!dcb) return Fail(ERROR_INVALID_PARAMETER);
  return WithPort(h, TCommCall::SetState, [&](TCommPort& p) { return p.SetState(*dcb); });
}

BOOL GetCommTimeouts(HANDLE h, COMMTIMEOUTS* t) {
  auto port = LookupForCall<TCommPort>(h);
  if (!port || !t) return Fail(port ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
  std::lock_guard lk(port->mu_);
  *t = port->to_;
  return TRUE;
}

BOOL SetCommTimeouts(HANDLE h, const COMMTIMEOUTS* t) {
  if (!t) return Fail(ERROR_INVALID_PARAMETER);
  return WithPort(h, TCommCall::SetTimeouts, [&](TCommPort& p) {
    p.to_ = *t;
    return TRUE;
  });
}

BOOL GetCommMask(HANDLE h, DWORD* mask) {
  auto port = LookupForCall<TCommPort>(h);
  if (!port || !mask) return Fail(port ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
  std::lock_guard lk(port->mu_);
  *mask = port->mask_;
  return TRUE;
}

BOOL SetCommMask(HANDLE h, DWORD mask) {
  return WithPort(h, TCommCall::SetMask, [&](TCommPort& p) { return p.SetMask(mask); });
}

BOOL WaitCommEvent(HANDLE h, DWORD* mask, OVERLAPPED* ov) {
  return WithPort(h, TCommCall::WaitEvent, [&](TCommPort& p) { return p.WaitEvent(mask, ov); });
}

BOOL GetOverlappedResult(HANDLE h, OVERLAPPED* ov, DWORD* transferred, BOOL wait) {
  if (!ov) return Fail(ERROR_INVALID_PARAMETER);
  auto port = LookupForCall<TCommPort>(h);
  if (!port) return Fail(ERROR_INVALID_HANDLE);
  auto result = [&](TCommPort&) {
    if (ov->Internal == ERROR_IO_PENDING) return Fail(ERROR_IO_INCOMPLETE);
    if (transferred) *transferred = static_cast<DWORD>(ov->InternalHigh);
    if (ov->Internal != 0) return Fail(static_cast<DWORD>(ov->Internal));
    return TRUE;
  };
  if (!wait) return OnPort(*port, TCommCall::GetResult, result);
  for (;;) {
    {
      std::lock_guard lk(port->mu_);
      if (ov->Internal != ERROR_IO_PENDING) break;
    }
    if (WaitForSingleObject(ov->hEvent, INFINITE) == WAIT_FAILED) return FALSE;
  }
  // The port may have been closed during the wait.
  return WithPort(h, TCommCall::GetResult, result);
}

BOOL ClearCommError(HANDLE h, DWORD* errors, COMSTAT* stat) {
  return WithPort(h, TCommCall::ClearError, [&](TCommPort& p) { return p.ClearError(errors, stat); });
}

BOOL GetCommModemStatus(HANDLE h, DWORD* st) {
  if (!st) return Fail(ERROR_INVALID_PARAMETER);
  return WithPort(h, TCommCall::ModemStatus, [&](TCommPort& p) { return p.ModemStatus(st); });
}

BOOL EscapeCommFunction(HANDLE h, DWORD fn) {
  return WithPort(h, TCommCall::Escape, [&](TCommPort& p) { return p.Escape(fn); });
}

BOOL PurgeComm(HANDLE h, DWORD flags) {
  return WithPort(h, TCommCall::Purge, [&](TCommPort& p) { return p.Purge(flags); });
}

BOOL TransmitCommChar(HANDLE h, char c) {
  return WithPort(h, TCommCall::TransmitChar, [&](TCommPort& p) { return p.TransmitChar(static_cast<uint8_t>(c)); });
}

BOOL ReadFile(HANDLE h, void* buf, DWORD n, DWORD* read, OVERLAPPED* ov) {
  return WithPort(h, TCommCall::Read, [&](TCommPort& p) { return p.Read(buf, n, read, ov); });
}

BOOL WriteFile(HANDLE h, const void* buf, DWORD n, DWORD* written, OVERLAPPED* ov) {
  return WithPort(h, TCommCall::Write, [&](TCommPort& p) { return p.Write(buf, n, written, ov); });
}
