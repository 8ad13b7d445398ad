// The termios back end: a tty device opened for exclusive use.

#include <fcntl.h>
#include <linux/serial.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/win/Comm.h"
#include "platform/win/CommTermios_p.h"

namespace {

// Interrupts a thread sleeping in the modem-change wait: a handler that does nothing,
// installed without SA_RESTART, so that the wait ends with EINTR.
int ModemWakeSignal() {
  static const int sig = [] {
    const int s = SIGRTMIN + 4;
    struct sigaction sa {};
    sa.sa_handler = [](int) {};
    sigemptyset(&sa.sa_mask);
    ::sigaction(s, &sa, nullptr);
    return s;
  }();
  return sig;
}

// The driver's count of changes of each modem input.
int ModemChangeCount(int fd, long long& count) {
  serial_icounter_struct ic{};
  if (::ioctl(fd, TIOCGICOUNT, &ic) < 0) return errno;
  count = static_cast<long long>(ic.cts) + ic.dsr + ic.rng + ic.dcd;
  return 0;
}

// The far end of a pseudo-terminal is a program, not a line: no parity, framing or break
// errors can come from it.
bool PseudoTerminal(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) < 0 || !S_ISCHR(st.st_mode)) return false;
  const unsigned m = major(st.st_rdev);
  return (m >= 136 && m <= 143) || m == 3;  // the pts devices, and the old BSD-style ttyp*
}

class TTermiosBackend : public TCommBackend {
public:
  ~TTermiosBackend() override { Close(); }

  int Open(const std::string& path) override {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    // flock refuses a second holder even for root, for whom TIOCEXCL is no barrier.
    if (::flock(fd, LOCK_EX | LOCK_NB) < 0) {
      int e = errno == EWOULDBLOCK ? EBUSY : errno;
      ::close(fd);
      return e;
    }
    markErrors_ = !PseudoTerminal(fd);
    TCommLine line;
    line.markErrors = markErrors_;
    int e = ::ioctl(fd, TIOCEXCL) < 0 ? errno : CommTermiosApply(fd, line);
    if (e) {
      ::close(fd);
      return e;
    }
    fd_ = fd;
    return 0;
  }

  int Close() override {
    if (fd_ >= 0) {
      ::ioctl(fd_, TIOCNXCL);
      ::close(fd_);
      fd_ = -1;
    }
    return 0;
  }

  int Fd() const override { return fd_; }

  long ReadBytes(uint8_t* buf, size_t n) override {
    ssize_t r = ::read(fd_, buf, n);
    if (r > 0) return r;
    if (r == 0) return -EAGAIN;  // raw mode with no byte waiting (a hang-up shows in poll)
    return -errno;
  }

  long WriteBytes(const uint8_t* buf, size_t n) override {
    ssize_t r = ::write(fd_, buf, n);
    return r >= 0 ? r : -errno;
  }

  int ApplyState(const DCB& d) override {
    TCommLine l;
    l.baud = d.BaudRate;
    l.dataBits = d.ByteSize;
    l.parity = d.Parity;
    l.stopBits = d.StopBits;
    // Linux couples both directions of hardware handshake.
    l.rtsCts = d.fOutxCtsFlow || d.fRtsControl == RTS_CONTROL_HANDSHAKE;
    l.xonOut = d.fOutX;
    l.xonIn = d.fInX;
    l.xonChar = static_cast<unsigned char>(d.XonChar);
    l.xoffChar = static_cast<unsigned char>(d.XoffChar);
    l.markErrors = markErrors_;
    return CommTermiosApply(fd_, l);
  }

  bool MarksErrors() const override { return markErrors_; }

  int GetModemLines(int& bits) override {
    if (::ioctl(fd_, TIOCMGET, &bits) < 0) return errno;
    // The changes seen so far: a wait begun later ends at once for one seen after this.
    long long count = 0;
    if (ModemChangeCount(fd_, count) == 0) seenChanges_ = count;
    return 0;
  }

  int WaitModemChange() override {
    ModemWakeSignal();
    waiter_ = ::pthread_self();
    waiting_ = true;
    int e = 0;
    long long count = 0;
    if (cancelled_) {
      e = ECANCELED;
    } else if ((e = ModemChangeCount(fd_, count)) != 0) {
      // A driver without counters cannot tell of changes either.
    } else if (count == seenChanges_) {
      e = ::ioctl(fd_, TIOCMIWAIT, TIOCM_CTS | TIOCM_DSR | TIOCM_RNG | TIOCM_CD) < 0 ? errno : 0;
    }
    waiting_ = false;
    return cancelled_ ? ECANCELED : e;
  }

  void CancelModemWait() override {
    cancelled_ = true;
    // A signal sent just before the wait began is lost: sent again until the waiter is out.
    while (waiting_) {
      ::pthread_kill(waiter_, ModemWakeSignal());
      ::usleep(1000);
    }
  }

  int ChangeModemLines(int set, int clear) override {
    if (set && ::ioctl(fd_, TIOCMBIS, &set) < 0) return errno;
    if (clear && ::ioctl(fd_, TIOCMBIC, &clear) < 0) return errno;
    return 0;
  }

  int SuspendOutput(bool suspend) override { return ::tcflow(fd_, suspend ? TCOOFF : TCOON) < 0 ? errno : 0; }

  int SetBreak(bool on) override { return ::ioctl(fd_, on ? TIOCSBRK : TIOCCBRK) < 0 ? errno : 0; }

  int Flush(bool input, bool output) override {
    int q = input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH;
    return ::tcflush(fd_, q) < 0 ? errno : 0;
  }

  int OutQueue(int& bytes) override { return ::ioctl(fd_, TIOCOUTQ, &bytes) < 0 ? errno : 0; }

  int GetCounters(Counters& c) override {
    serial_icounter_struct ic{};
    if (::ioctl(fd_, TIOCGICOUNT, &ic) < 0) return errno;
    c.parity = ic.parity;
    c.frame = ic.frame;
    c.overrun = ic.overrun;
    c.bufOverrun = ic.buf_overrun;
    c.brk = ic.brk;
    return 0;
  }

private:
  int fd_ = -1;
  bool markErrors_ = true;
  std::atomic<long long> seenChanges_{-1};
  std::atomic<bool> waiting_{false}, cancelled_{false};
  pthread_t waiter_{};
};

}  // namespace

std::unique_ptr<TCommBackend> CreateTermiosBackend() { return std::make_unique<TTermiosBackend>(); }
