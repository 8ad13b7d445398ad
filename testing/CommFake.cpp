// The scripted serial device. The port side reads and writes one end of a socket pair; the
// test's side is the other end, so poll, hang-up and a full buffer behave like a tty.

#include "testing/CommFake.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <map>
#include <mutex>

// Shared by the device object and every backend the factory makes for its path, so a port that is
// still open keeps the socket ends alive after the device object is gone; the destructor closes
// whatever ends are left. All fields are guarded by mu.
struct TFakeCommDevice::State {
  mutable std::mutex mu;
  std::string path;
  // portFd is the port's end and is non-blocking; peerFd is the test's end. Both stay -1 if
  // socketpair failed, and peerFd goes back to -1 after Hangup or destruction.
  int portFd = -1, peerFd = -1;
  bool open = false, suspended = false, breakOn = false, hasModem = true;
  // modemIn holds only the input lines the test set, and modemOut the lines the port set;
  // GetModemLines reports them ORed together.
  int modemIn = 0, modemOut = 0, outQueue = 0;
  // Line-change notification: off, the port then polls; the changes made and the reads.
  bool notifies = false;
  // Counts actual changes of modemIn; each backend compares it with the count it last saw.
  long long modemChanges = 0;
  int modemReads = 0;
  std::condition_variable modemChanged;
  TCommBackend::Counters counters;
  // Code that Injected returns for a call; a missing entry means success (0).
  std::map<TCommCall, int> failures;
  DCB dcb;
  std::vector<std::string> calls;

  ~State() {
    if (portFd >= 0) ::close(portFd);
    if (peerFd >= 0) ::close(peerFd);
  }
};

namespace {

std::mutex gFakesMutex;
// Holds weak pointers, so the registry never keeps a State alive, and an expired entry is simply
// passed over by the factory.
std::map<std::string, std::weak_ptr<TFakeCommDevice::State>> gFakes;

// The port's side of one device; each Open through the factory gets its own instance with its own
// seenChanges_ and cancelled_.
class TFakeBackend : public TCommBackend {
public:
  explicit TFakeBackend(std::shared_ptr<TFakeCommDevice::State> s) : s_(std::move(s)) {}

  int Open(const std::string&) override {
    std::lock_guard lk(s_->mu);
    // A second Open of the same backend fails with EBUSY until Close; EIO means socketpair failed
    // at construction.
    if (s_->open) return EBUSY;
    if (s_->portFd < 0) return EIO;
    s_->open = true;
    return 0;
  }
  int Close() override {
    std::lock_guard lk(s_->mu);
    s_->open = false;
    return 0;
  }
  int Fd() const override { return s_->portFd; }
  long ReadBytes(uint8_t* buf, size_t n) override {
    ssize_t r = ::read(s_->portFd, buf, n);
    if (r > 0) return r;
    // read returns 0 only once the test's end is closed (Hangup or destruction).
    if (r == 0) return -EIO;  // peer gone
    return errno == EAGAIN ? -EAGAIN : -EIO;
  }
  long WriteBytes(const uint8_t* buf, size_t n) override {
    {
      std::lock_guard lk(s_->mu);
      // While output is held, writes report EAGAIN without touching the socket.
      if (s_->suspended) return -EAGAIN;
    }
    // MSG_NOSIGNAL turns a write after hang-up into EPIPE, reported as -EIO, instead of SIGPIPE.
    ssize_t r = ::send(s_->portFd, buf, n, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (r >= 0) return r;
    return errno == EAGAIN ? -EAGAIN : -EIO;
  }
  int ApplyState(const DCB& d) override {
    std::lock_guard lk(s_->mu);
    s_->dcb = d;
    return 0;
  }
  int GetModemLines(int& bits) override {
    std::lock_guard lk(s_->mu);
    if (!s_->hasModem) return ENOTTY;
    ++s_->modemReads;
    // Remembered so WaitModemChange returns only for changes after this read: if the count is 3
    // here and SetModemInputs raises it to 4, the wait returns 0.
    seenChanges_ = s_->modemChanges;
    bits = s_->modemIn | s_->modemOut;
    return 0;
  }
  int WaitModemChange() override {
    std::unique_lock lk(s_->mu);
    // ENOTTY while notification is off lets the port fall back to polling the lines.
    if (!s_->hasModem || !s_->notifies) return ENOTTY;
    // seenChanges_ starts at -1, so a wait before any read of the lines returns at once.
    s_->modemChanged.wait(lk, [&] { return cancelled_ || s_->modemChanges != seenChanges_; });
    return cancelled_ ? ECANCELED : 0;
  }
  void CancelModemWait() override {
    std::lock_guard lk(s_->mu);
    // cancelled_ is never reset, so every later wait on this backend returns ECANCELED at once.
    cancelled_ = true;
    s_->modemChanged.notify_all();
  }
  int ChangeModemLines(int set, int clear) override {
    std::lock_guard lk(s_->mu);
    if (!s_->hasModem) return ENOTTY;
    // Set is applied before clear, so a bit in both ends up cleared.
    s_->modemOut = (s_->modemOut | set) & ~clear;
    return 0;
  }
  int SuspendOutput(bool suspend) override {
    std::lock_guard lk(s_->mu);
    s_->suspended = suspend;
    s_->calls.push_back(suspend ? "SuspendOutput" : "ResumeOutput");
    return 0;
  }
  int SetBreak(bool on) override {
    std::lock_guard lk(s_->mu);
    s_->breakOn = on;
    return 0;
  }
  int Flush(bool input, bool output) override {
    std::lock_guard lk(s_->mu);
    s_->calls.push_back(std::string("Flush(") + (input ? "in" : "") + (input && output ? "," : "") +
                        (output ? "out" : "") + ")");
    // Only an output flush empties the reported queue; an input flush is just logged.
    if (output) s_->outQueue = 0;
    return 0;
  }
  int OutQueue(int& bytes) override {
    std::lock_guard lk(s_->mu);
    bytes = s_->outQueue;
    return 0;
  }
  int GetCounters(Counters& c) override {
    std::lock_guard lk(s_->mu);
    c = s_->counters;
    return 0;
  }
  int Injected(TCommCall call) override {
    // Indexed by the enum's numeric value, so the order must follow TCommCall's.
    static const char* const kNames[] = {"Open", "Close", "SetupComm", "SetState", "SetTimeouts", "SetMask",
                                         "WaitEvent", "GetResult", "ClearError", "ModemStatus", "Escape",
                                         "Purge", "TransmitChar", "Read", "Write"};
    std::lock_guard lk(s_->mu);
    // Every injected call is logged, whether or not a failure is set for it.
    s_->calls.push_back(kNames[static_cast<int>(call)]);
    auto it = s_->failures.find(call);
    return it == s_->failures.end() ? 0 : it->second;
  }

private:
  std::shared_ptr<TFakeCommDevice::State> s_;
  long long seenChanges_ = -1;  // the change count at the last read of the lines (under s_->mu)
  bool cancelled_ = false;      // under s_->mu
};

// Installs the fake factory once per process and chains to the factory it replaces. The previous
// one lives in a shared_ptr because the lambda has to capture it before SetCommBackendFactory
// returns it. Paths with no live device fall through to it, or yield nullptr.
void InstallFactory() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto previous = std::make_shared<TCommBackendFactory>();
    *previous = SetCommBackendFactory([previous](const std::string& path) -> std::unique_ptr<TCommBackend> {
      {
        std::lock_guard lk(gFakesMutex);
        auto it = gFakes.find(path);
        if (it != gFakes.end())
          if (auto s = it->second.lock()) return std::make_unique<TFakeBackend>(s);
      }
      return *previous ? (*previous)(path) : nullptr;
    });
  });
}

}  // namespace

TFakeCommDevice::TFakeCommDevice(const String& name) : state_(std::make_shared<State>()) {
  InstallFactory();
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) == 0) {
    state_->portFd = sv[0];
    state_->peerFd = sv[1];
    ::fcntl(sv[0], F_SETFL, O_NONBLOCK);
    int small = 4096;  // a peer that does not read fills the line quickly
    ::setsockopt(sv[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    ::setsockopt(sv[1], SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  }
  state_->path = CommDevicePath(name);
  std::lock_guard lk(gFakesMutex);
  // A later device with the same path replaces this entry.
  gFakes[state_->path] = state_;
}

// Unregisters first, so new opens fall through, and then closes the test's end so an open port
// reads EOF.
TFakeCommDevice::~TFakeCommDevice() {
  {
    std::lock_guard lk(gFakesMutex);
    gFakes.erase(state_->path);
  }
  std::lock_guard lk(state_->mu);
  // The port side stays usable until the port handle lets go of the state.
  if (state_->peerFd >= 0) ::close(state_->peerFd);
  state_->peerFd = -1;
}

void TFakeCommDevice::Send(const std::string& bytes) {
  int fd;
  {
    std::lock_guard lk(state_->mu);
    fd = state_->peerFd;
  }
  size_t off = 0;
  // Sends until every byte is out, blocking while the buffer is full; it stops silently on an
  // error or when there is no test end.
  while (fd >= 0 && off < bytes.size()) {
    ssize_t r = ::send(fd, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
    if (r <= 0) break;
    off += static_cast<size_t>(r);
  }
}

void TFakeCommDevice::SendParityError(uint8_t c) {
  {
    std::lock_guard lk(state_->mu);
    // The counter is raised before the bytes go out, so a port reading them finds it already
    // counted. Parity and framing errors send the same bytes; only the counter differs.
    ++state_->counters.parity;
  }
  Send(std::string("\xFF\x00", 2) + static_cast<char>(c));
}

void TFakeCommDevice::SendFramingError(uint8_t c) {
  {
    std::lock_guard lk(state_->mu);
    ++state_->counters.frame;
  }
  Send(std::string("\xFF\x00", 2) + static_cast<char>(c));
}

void TFakeCommDevice::SendBreak() {
  {
    std::lock_guard lk(state_->mu);
    ++state_->counters.brk;
  }
  Send(std::string("\xFF\x00\x00", 3));
}

void TFakeCommDevice::AddOverrun() {
  {
    std::lock_guard lk(state_->mu);
    ++state_->counters.overrun;
  }
  Send(std::string("\xFF\xFF", 2));  // a data byte makes the port look at its counters
}

std::string TFakeCommDevice::Receive(size_t n) { return ReceiveFor(n, test_patience::kWait); }

std::string TFakeCommDevice::ReceiveFor(size_t n, std::chrono::milliseconds Time) {
  int fd;
  {
    std::lock_guard lk(state_->mu);
    fd = state_->peerFd;
  }
  std::string out;
  auto deadline = std::chrono::steady_clock::now() + Time;
  // Stops at n bytes, at the deadline, or at EOF or an error. If 6 of 10 bytes come and then
  // nothing, it returns those 6 after Time.
  while (fd >= 0 && out.size() < n) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    // On a timeout or an interrupted poll the loop recomputes the time left and exits once it
    // reaches 0.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[4096];
    // Asks only for what is still wanted, so later bytes stay for the next Receive.
    ssize_t r = ::recv(fd, buf, std::min(sizeof buf, n - out.size()), MSG_DONTWAIT);
    if (r <= 0) break;
    out.append(buf, static_cast<size_t>(r));
  }
  return out;
}

// After this the port's reads see EOF (-EIO), its writes fail, and Send and Receive do nothing.
void TFakeCommDevice::Hangup() {
  std::lock_guard lk(state_->mu);
  if (state_->peerFd >= 0) ::close(state_->peerFd);
  state_->peerFd = -1;
}

void TFakeCommDevice::SetModemInputs(int bits) {
  std::lock_guard lk(state_->mu);
  // Only the four input lines are kept. Waiters are woken even when nothing changed, but they
  // re-check the count, so they keep waiting.
  const int in = bits & (TIOCM_CTS | TIOCM_DSR | TIOCM_RI | TIOCM_CD);
  if (in != state_->modemIn) ++state_->modemChanges;
  state_->modemIn = in;
  state_->modemChanged.notify_all();
}

void TFakeCommDevice::SetNotifiesModemChanges(bool notifies) {
  std::lock_guard lk(state_->mu);
  state_->notifies = notifies;
}

int TFakeCommDevice::ModemLineReads() const {
  std::lock_guard lk(state_->mu);
  return state_->modemReads;
}

int TFakeCommDevice::ModemOutputs() const {
  std::lock_guard lk(state_->mu);
  return state_->modemOut;
}

void TFakeCommDevice::SetHasModemLines(bool has) {
  std::lock_guard lk(state_->mu);
  state_->hasModem = has;
}

void TFakeCommDevice::SetOutQueue(int bytes) {
  std::lock_guard lk(state_->mu);
  state_->outQueue = bytes;
}

void TFakeCommDevice::Fail(TCommCall call, int code) {
  std::lock_guard lk(state_->mu);
  // A code of 0 removes the entry, which restores success.
  if (code) state_->failures[call] = code;
  else state_->failures.erase(call);
}

bool TFakeCommDevice::IsOpen() const {
  std::lock_guard lk(state_->mu);
  return state_->open;
}

bool TFakeCommDevice::OutputSuspended() const {
  std::lock_guard lk(state_->mu);
  return state_->suspended;
}

bool TFakeCommDevice::BreakOn() const {
  std::lock_guard lk(state_->mu);
  return state_->breakOn;
}

DCB TFakeCommDevice::LastState() const {
  std::lock_guard lk(state_->mu);
  return state_->dcb;
}

std::vector<std::string> TFakeCommDevice::Calls() const {
  std::lock_guard lk(state_->mu);
  return state_->calls;
}

void TFakeCommDevice::ClearCalls() {
  std::lock_guard lk(state_->mu);
  state_->calls.clear();
}
