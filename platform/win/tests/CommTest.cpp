// The communications calls against real pseudo-terminal pairs and the scripted fake device.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "testing/PtyPair.h"
#include "testing/ThreadState.h"

#include "platform/rtl/Classes.h"
#include "platform/win/Comm.h"
#include "testing/CommFake.h"
#include "testing/Patience.h"
#include "testing/TestSupport.h"

namespace {

// An open port with its own overlapped event.
struct Port {
  HANDLE h = INVALID_HANDLE_VALUE;
  OVERLAPPED ov;
  explicit Port(const std::string& path) {
    h = CreateFileW(UTF8ToString(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OVERLAPPED, nullptr);
    ov.hEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      DCB d;
      d.BaudRate = 9600;
      EXPECT_TRUE(SetCommState(h, &d));
      Timeouts(MAXDWORD, 0, 0, 0, 0);
    }
  }
  ~Port() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    CloseHandle(ov.hEvent);
  }
  void Timeouts(DWORD ri, DWORD rm, DWORD rc, DWORD wm, DWORD wc) const {
    COMMTIMEOUTS t{ri, rm, rc, wm, wc};
    EXPECT_TRUE(SetCommTimeouts(h, &t));
  }
  // Starts an operation and waits for it; returns success and the bytes moved.
  std::pair<bool, DWORD> Finish(BOOL started) {
    if (!started && GetLastError() != ERROR_IO_PENDING) return {false, 0};
    DWORD n = 0;
    BOOL ok = GetOverlappedResult(h, &ov, &n, TRUE);
    return {ok != 0, n};
  }
  std::pair<bool, DWORD> Write(const std::string& s) { return Finish(WriteFile(h, s.data(), DWORD(s.size()), nullptr, &ov)); }
  std::string Read(DWORD n) {
    std::string buf(n, '\0');
    auto [ok, got] = Finish(ReadFile(h, buf.data(), n, nullptr, &ov));
    EXPECT_TRUE(ok);
    buf.resize(got);
    return buf;
  }
  // Waits for one of the mask's events; 0 when none came within the suite's patience.
  DWORD WaitEvents(DWORD mask) { return EventsFor(mask, test_patience::kWait); }
  // The mask's events that come within Time, 0 when none does: for a check that none comes (on
  // a busy machine such a check can only pass wrongly, never fail wrongly), or one look of a
  // wait that gathers several.
  DWORD EventsFor(DWORD mask, std::chrono::milliseconds Time) {
    EXPECT_TRUE(SetCommMask(h, mask));
    DWORD got = 0;
    if (!WaitCommEvent(h, &got, &ov)) {
      EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
      if (WaitForSingleObject(ov.hEvent, static_cast<DWORD>(Time.count())) != WAIT_OBJECT_0) SetCommMask(h, 0);
      DWORD n;
      GetOverlappedResult(h, &ov, &n, TRUE);
    }
    return got;
  }
  DWORD InQueue() const {
    DWORD e;
    COMSTAT st;
    EXPECT_TRUE(ClearCommError(h, &e, &st));
    return st.cbInQue;
  }
};

template <typename F>
bool WaitFor(F cond) {  // the suite's patience only ends a hang
  auto deadline = std::chrono::steady_clock::now() + test_patience::kWait;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

TEST(CommPty, BytesBothWaysIncludingFF) {
  Pty pty;
  Port port(pty.path);
  ASSERT_NE(port.h, INVALID_HANDLE_VALUE);
  std::string out("MD\r\n\xFF\x00\x11", 7);
  auto [ok, n] = port.Write(out);
  EXPECT_TRUE(ok);
  EXPECT_EQ(n, 7u);
  EXPECT_EQ(pty.Receive(7), out);

  std::string in("\x2A\xFF\x00OK\xB1", 6);
  pty.Send(in);
  ASSERT_TRUE(WaitFor([&] { return port.InQueue() == 6; }));
  EXPECT_EQ(port.Read(100), in);  // the immediate time-out returns what is queued
  EXPECT_EQ(port.Read(10), "");
}

// The receive queue keeps bytes in order however they come and go: read from the front while
// more arrive behind them, and grown past its room while its bytes wrap around its end.
TEST(CommPty, QueuedBytesStayInOrderAcrossReadsAndGrowth) {
  Pty pty;
  Port port(pty.path);
  ASSERT_NE(port.h, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetupComm(port.h, 65536, 4096));
  std::string stream;
  for (int i = 0; i < 26000; ++i) stream += char(i % 251);
  size_t sent = 0, queued = 0;
  auto send = [&](size_t n) {  // in pieces the pty's own buffer holds, each queued before the next
    for (size_t end = sent + n; sent < end; sent += 1000, queued += 1000) {
      pty.Send(stream.substr(sent, 1000));
      ASSERT_TRUE(WaitFor([&] { return port.InQueue() == queued + 1000; })) << port.InQueue();
    }
  };
  send(3000);
  EXPECT_EQ(port.Read(2000), stream.substr(0, 2000));
  queued -= 2000;
  send(3000);   // past the end of the room the first bytes took
  send(20000);  // more than that room holds, with its bytes wrapped around
  EXPECT_EQ(port.Read(30000), stream.substr(2000));
  EXPECT_EQ(port.InQueue(), 0u);
}

TEST(CommPty, EventsForReceivedBytesAndDrainedOutput) {
  Pty pty;
  Port port(pty.path);
  EXPECT_EQ(port.EventsFor(EV_RXCHAR | EV_TXEMPTY, std::chrono::milliseconds(50)), 0u);
  // The timed-out wait cleared the mask, and a byte that arrives under an empty mask raises
  // nothing: set the mask again before sending.
  ASSERT_TRUE(SetCommMask(port.h, EV_RXCHAR | EV_TXEMPTY));
  pty.Send("x");
  EXPECT_EQ(port.WaitEvents(EV_RXCHAR | EV_TXEMPTY), EV_RXCHAR);
  port.Write("abc");
  EXPECT_EQ(port.WaitEvents(EV_RXCHAR | EV_TXEMPTY), EV_TXEMPTY);
  // Once per drain: no second TX-empty without another write.
  EXPECT_EQ(port.EventsFor(EV_TXEMPTY, std::chrono::milliseconds(50)), 0u);
}

// A thread waiting for one of a port's operations serves the device itself, beside the
// port's own I/O thread: a stream both ways, with a reader, a writer and an event waiter all
// waiting at once, arrives whole and in order.
TEST(CommPty, StreamsBothWaysArriveWholeWhileWaitersServeTheDevice) {
  Pty pty;
  Port port(pty.path);
  ASSERT_NE(port.h, INVALID_HANDLE_VALUE);
  port.Timeouts(0, 0, 5000, 0, 5000);  // reads wait for all they ask, up to 5 s
  constexpr size_t kSize = 256 * 1024;
  std::string pattern(kSize, '\0');
  for (size_t i = 0; i < kSize; ++i) pattern[i] = static_cast<char>((i * 7 + i / 251) & 0x7F);

  // An event waiter like the component's event thread, on the same device.
  ASSERT_TRUE(SetCommMask(port.h, EV_RXCHAR));
  std::atomic<bool> stop{false};
  std::atomic<int> rxEvents{0};
  std::thread events([&] {
    OVERLAPPED ov;
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD got = 0;
    while (!stop) {
      if (!WaitCommEvent(port.h, &got, &ov) && GetLastError() != ERROR_IO_PENDING) break;
      DWORD n = 0;
      if (!GetOverlappedResult(port.h, &ov, &n, TRUE)) break;
      if (got & EV_RXCHAR) ++rxEvents;
    }
    CloseHandle(ov.hEvent);
  });

  // Peer to port, read in pieces by a waiting reader.
  std::thread peer([&] {
    for (size_t off = 0; off < kSize;) {
      ssize_t n = ::write(pty.master, pattern.data() + off, std::min<size_t>(3000, kSize - off));
      if (n > 0) off += static_cast<size_t>(n);
      else std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  std::string in;
  while (in.size() < kSize) {
    std::string piece = port.Read(static_cast<DWORD>(std::min<size_t>(4096, kSize - in.size())));
    if (piece.empty()) break;
    in += piece;
  }
  peer.join();
  EXPECT_TRUE(in == pattern) << "received " << in.size() << " bytes, not the stream sent";
  // The event waiter counts on its own thread, which may run after the reader has finished.
  EXPECT_TRUE(WaitFor([&] { return rxEvents.load() > 0; }));

  // Port to peer, one write the peer drains while the writer waits.
  std::string out;
  std::thread drain([&] { out = pty.Receive(kSize); });
  auto [ok, n] = port.Write(pattern);
  drain.join();
  EXPECT_TRUE(ok);
  EXPECT_EQ(n, kSize);
  EXPECT_TRUE(out == pattern) << "the peer got " << out.size() << " bytes, not the stream written";

  stop = true;
  SetCommMask(port.h, 0);  // ends the pending wait
  events.join();
}

// The writer that waits moves its write into the device itself; the drained output still
// raises TX-empty once.
TEST(CommPty, AWriteTheWriterWaitsForRaisesTxEmptyWhenDrained) {
  Pty pty;
  Port port(pty.path);
  ASSERT_NE(port.h, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetCommMask(port.h, EV_TXEMPTY));
  const std::string data(200 * 1024, 'w');
  std::string out;
  std::thread drain([&] { out = pty.Receive(data.size()); });
  auto [ok, n] = port.Write(data);
  drain.join();
  EXPECT_TRUE(ok);
  EXPECT_EQ(n, data.size());
  EXPECT_EQ(out.size(), data.size());
  EXPECT_EQ(port.WaitEvents(EV_TXEMPTY), EV_TXEMPTY);
  EXPECT_EQ(port.EventsFor(EV_TXEMPTY, std::chrono::milliseconds(50)), 0u);  // once
}

// Output queued while another thread waits on the port (an event thread), with nobody waiting
// for the write itself, still moves as the peer drains it.
TEST(CommPty, OutputMovesWhileAnotherThreadWaitsOnThePort) {
  Pty pty;
  Port port(pty.path);
  ASSERT_NE(port.h, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetCommMask(port.h, EV_RXFLAG));  // nothing here raises it: the wait lasts
  std::atomic<pid_t> waiter{0};
  std::thread events([&] {
    waiter = test_threads::CurrentThreadId();
    OVERLAPPED ov;
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD got = 0;
    if (!WaitCommEvent(port.h, &got, &ov) && GetLastError() == ERROR_IO_PENDING) {
      DWORD n = 0;
      GetOverlappedResult(port.h, &ov, &n, TRUE);
    }
    CloseHandle(ov.hEvent);
  });
  while (waiter == 0) std::this_thread::yield();
  test_threads::WaitUntilThreadSleeps(waiter);  // the waiter is in its wait

  const std::string data(200 * 1024, 'o');
  OVERLAPPED ov;
  ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  BOOL started = WriteFile(port.h, data.data(), DWORD(data.size()), nullptr, &ov);
  ASSERT_TRUE(started || GetLastError() == ERROR_IO_PENDING);
  EXPECT_EQ(pty.Receive(data.size()).size(), data.size());
  DWORD n = 0;
  EXPECT_TRUE(WaitFor([&] { return GetOverlappedResult(port.h, &ov, &n, FALSE) != 0; }));
  EXPECT_EQ(n, data.size());

  SetCommMask(port.h, 0);  // ends the wait
  events.join();
  CloseHandle(ov.hEvent);
}

TEST(CommPty, SetCommMaskEndsAPendingWaitWithAnEmptyMask) {
  Pty pty;
  Port port(pty.path);
  ASSERT_TRUE(SetCommMask(port.h, EV_RXCHAR));
  DWORD got = 123;
  ASSERT_FALSE(WaitCommEvent(port.h, &got, &port.ov));
  ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
  ASSERT_TRUE(SetCommMask(port.h, 0));
  DWORD n;
  EXPECT_TRUE(GetOverlappedResult(port.h, &port.ov, &n, TRUE));
  EXPECT_EQ(got, 0u);
}

TEST(CommPty, OpenIsExclusiveAndMissingDevicesReportTheirCode) {
  Pty pty;
  Port first(pty.path);
  ASSERT_NE(first.h, INVALID_HANDLE_VALUE);
  HANDLE second = CreateFileW(UTF8ToString(pty.path).c_str(), 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(second, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_BUSY);
  HANDLE missing = CreateFileW(u"\\\\.\\ttyNoSuchPort9", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(missing, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(CommPty, DevicePathsFromPortNames) {
  EXPECT_EQ(CommDevicePath(u"ttyUSB0"), "/dev/ttyUSB0");
  EXPECT_EQ(CommDevicePath(u"\\\\.\\ttyACM1"), "/dev/ttyACM1");
  EXPECT_EQ(CommDevicePath(u"/dev/pts/4"), "/dev/pts/4");
  EXPECT_EQ(CommDevicePath(u"COM3"), "/dev/ttyS2");
}

TEST(CommPty, ModemLinesOfAPtyReadOffAndAcceptOutputs) {
  Pty pty;
  Port port(pty.path);
  DWORD st = 0xFF;
  EXPECT_TRUE(GetCommModemStatus(port.h, &st));
  EXPECT_EQ(st, 0u);
  for (DWORD fn : {SETDTR, CLRDTR, SETRTS, CLRRTS, SETBREAK, CLRBREAK}) EXPECT_TRUE(EscapeCommFunction(port.h, fn)) << fn;
  EXPECT_FALSE(EscapeCommFunction(port.h, 77));
}

TEST(CommPty, ImpossibleLineSettingsAreRefusedAndChangeNothing) {
  Pty pty;
  Port port(pty.path);
  DCB good;
  good.BaudRate = 14400;  // no standard speed: set as a custom rate
  good.ByteSize = 7;
  good.Parity = EVENPARITY;
  good.StopBits = TWOSTOPBITS;
  ASSERT_TRUE(SetCommState(port.h, &good));
  struct Case { BYTE size, stop; DWORD baud; } bad[] = {{8, ONE5STOPBITS, 9600}, {5, TWOSTOPBITS, 9600}, {9, 0, 9600}, {8, 0, 0}};
  for (auto c : bad) {
    DCB d = good;
    d.ByteSize = c.size;
    d.StopBits = c.stop;
    d.BaudRate = c.baud;
    EXPECT_FALSE(SetCommState(port.h, &d));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  DCB now;
  ASSERT_TRUE(GetCommState(port.h, &now));
  EXPECT_EQ(now.BaudRate, 14400u);
  EXPECT_EQ(now.ByteSize, 7);
  DCB five;
  five.BaudRate = 300;
  five.ByteSize = 5;
  five.StopBits = ONE5STOPBITS;
  EXPECT_TRUE(SetCommState(port.h, &five));
}

TEST(CommPty, WriteToAPeerThatDoesNotReadEndsByItsTimeout) {
  Pty pty;
  Port port(pty.path);
  port.Timeouts(MAXDWORD, 0, 0, 0, 300);
  std::string big(1 << 20, 'x');
  // The write gives up with part of the text written; one that waited on would hang, which
  // CTest's limit ends.
  auto [ok, n] = port.Write(big);
  EXPECT_FALSE(ok);
  EXPECT_EQ(GetLastError(), ERROR_SEM_TIMEOUT);
  EXPECT_LT(n, big.size());
}

TEST(CommPty, XoffFromThePeerHoldsOutputUntilXon) {
  Pty pty;
  Port port(pty.path);
  DCB d;
  d.BaudRate = 9600;
  d.fOutX = 1;
  d.XonChar = 17;
  d.XoffChar = 19;
  ASSERT_TRUE(SetCommState(port.h, &d));
  // In packet mode the master learns when the port's output stops.
  int on = 1, off = 0;
  ASSERT_EQ(::ioctl(pty.master, TIOCPKT, &on), 0);
  pty.Send("\x13");
  bool stopped = false;
  ASSERT_TRUE(WaitFor([&] {
    char pkt[64];
    ssize_t r = ::read(pty.master, pkt, sizeof pkt);
    stopped = stopped || (r > 0 && (pkt[0] & TIOCPKT_STOP));
    return stopped;
  }));
  ASSERT_EQ(::ioctl(pty.master, TIOCPKT, &off), 0);
  port.Timeouts(MAXDWORD, 0, 0, 0, 0);
  std::string big(64 * 1024, 'y');
  BOOL started = WriteFile(port.h, big.data(), DWORD(big.size()), nullptr, &port.ov);
  EXPECT_FALSE(started);
  EXPECT_LT(pty.ReceiveFor(big.size(), std::chrono::milliseconds(200)).size(), big.size());
  pty.Send("\x11");
  std::string rest;
  std::thread reader([&] { rest = pty.Receive(big.size()); });
  auto [ok, n] = port.Finish(started);
  reader.join();
  EXPECT_TRUE(ok);
  EXPECT_EQ(n, big.size());
}

TEST(CommPty, EscapeXoffSuspendsOutput) {
  Pty pty;
  Port port(pty.path);
  ASSERT_TRUE(EscapeCommFunction(port.h, SETXOFF));
  port.Timeouts(MAXDWORD, 0, 0, 0, 0);
  std::string big(64 * 1024, 'z');
  BOOL started = WriteFile(port.h, big.data(), DWORD(big.size()), nullptr, &port.ov);
  EXPECT_LT(pty.ReceiveFor(big.size(), std::chrono::milliseconds(200)).size(), big.size());
  COMSTAT st;
  DWORD e;
  ASSERT_TRUE(ClearCommError(port.h, &e, &st));
  EXPECT_TRUE(st.fXoffHold);
  EXPECT_GT(st.cbOutQue, 0u);
  ASSERT_TRUE(EscapeCommFunction(port.h, SETXON));
  std::thread reader([&] { pty.Receive(big.size()); });
  EXPECT_TRUE(port.Finish(started).first);
  reader.join();
}

TEST(CommPty, PurgeDiscardsReceivedBytesAndAbortsPendingReads) {
  Pty pty;
  Port port(pty.path);
  pty.Send("hello");
  ASSERT_TRUE(WaitFor([&] { return port.InQueue() == 5; }));
  ASSERT_TRUE(PurgeComm(port.h, PURGE_RXCLEAR | PURGE_TXCLEAR));
  EXPECT_EQ(port.InQueue(), 0u);

  port.Timeouts(0, 0, 0, 0, 0);  // wait for all bytes
  char buf[4];
  ASSERT_FALSE(ReadFile(port.h, buf, 4, nullptr, &port.ov));
  ASSERT_TRUE(PurgeComm(port.h, PURGE_RXABORT));
  DWORD n;
  EXPECT_FALSE(GetOverlappedResult(port.h, &port.ov, &n, TRUE));
  EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
}

TEST(CommPty, ReadTimeouts) {
  Pty pty;
  Port port(pty.path);
  // Total time-out: returns what came in time.
  port.Timeouts(0, 0, 100, 0, 0);
  pty.Send("ab");
  ASSERT_TRUE(WaitFor([&] { return port.InQueue() == 2; }));
  EXPECT_EQ(port.Read(5), "ab");
  // First-byte wait: returns as soon as anything is there.
  port.Timeouts(MAXDWORD, MAXDWORD, 5000, 0, 0);
  const pid_t reader = test_threads::CurrentThreadId();
  std::thread late([&] {
    test_threads::WaitUntilThreadSleeps(reader);  // the read waits for a first byte
    pty.Send("c");
  });
  EXPECT_EQ(port.Read(5), "c");
  late.join();
  // No time-out: waits for the whole count.
  port.Timeouts(0, 0, 0, 0, 0);
  std::thread slow([&] {
    for (char c : std::string("wxyz")) {
      test_threads::WaitUntilThreadSleeps(reader);  // the read waits for more
      pty.Send(std::string(1, c));
    }
  });
  EXPECT_EQ(port.Read(4), "wxyz");
  slow.join();
  // Interval time-out alone: the read ends once the bytes stop coming, also when the thread
  // waiting for it took them in.
  port.Timeouts(50, 0, 0, 0, 0);
  std::string buf(10, '\0');
  ASSERT_FALSE(ReadFile(port.h, buf.data(), 10, nullptr, &port.ov));
  ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
  std::thread gap([&] {
    test_threads::WaitUntilThreadSleeps(reader);  // no byte yet: the interval has not begun
    pty.Send("pq");
  });
  EXPECT_EQ(WaitForSingleObject(port.ov.hEvent, INFINITE), WAIT_OBJECT_0);
  gap.join();
  DWORD n = 0;
  ASSERT_TRUE(GetOverlappedResult(port.h, &port.ov, &n, TRUE));
  EXPECT_EQ(buf.substr(0, n), "pq");
}

TEST(CommPty, ClosingThePeerFailsTheWaitAndLaterCalls) {
  Pty pty;
  Port port(pty.path);
  ASSERT_TRUE(SetCommMask(port.h, EV_RXCHAR));
  DWORD got = 0;
  ASSERT_FALSE(WaitCommEvent(port.h, &got, &port.ov));
  pty.CloseMaster();
  DWORD n;
  EXPECT_FALSE(GetOverlappedResult(port.h, &port.ov, &n, TRUE));
  EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
  EXPECT_FALSE(WaitCommEvent(port.h, &got, &port.ov));
  EXPECT_FALSE(port.Write("x").first);
  DWORD errors = 0;
  COMSTAT st;
  EXPECT_TRUE(ClearCommError(port.h, &errors, &st));
  EXPECT_EQ(errors, CE_IOE);
  EXPECT_TRUE(CloseHandle(port.h));
  port.h = INVALID_HANDLE_VALUE;
}

TEST(CommEvents, ManualAndAutoResetAndWaitAny) {
  HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE autoEv = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE both[] = {manual, autoEv};
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 10), WAIT_TIMEOUT);
  const pid_t waiter = test_threads::CurrentThreadId();
  std::thread t([&] {
    test_threads::WaitUntilThreadSleeps(waiter);  // the wait below is under way
    SetEvent(autoEv);
  });
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
  t.join();
  EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_TIMEOUT);  // consumed
  SetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);  // stays set
  CloseHandle(manual);
  CloseHandle(autoEv);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_FAILED);
  EXPECT_FALSE(CloseHandle(manual));
}

// ---- Waits served by the GUI thread's loop ------------------------------------------------------

bool RunLoopUntil(const std::function<bool()>& cond) {  // the suite's patience only ends a hang
  auto deadline = std::chrono::steady_clock::now() + test_patience::kWait;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  return true;
}

// Ready runs on the GUI thread for a signal from any thread, on every turn while the event
// stays signalled, and never after the wait is unregistered (also from its own Ready).
TEST(CommLoopWait, ReadyRunsOnTheLoopWhileTheEventIsSignalled) {
  HANDLE e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  int calls = 0;
  bool onGui = true;
  HANDLE w = nullptr;
  w = RegisterLoopWait(e, [&] {
    onGui = onGui && IsMainThread();
    ++calls;
    if (calls == 3) ResetEvent(e);
    if (calls == 4) UnregisterLoopWait(w);
  });
  ASSERT_NE(w, nullptr);
  LetLoopRun(std::chrono::milliseconds(20));
  EXPECT_EQ(calls, 0);
  std::thread([&] { SetEvent(e); }).join();
  ASSERT_TRUE(RunLoopUntil([&] { return calls == 3; }));
  LetLoopRun(std::chrono::milliseconds(20));
  EXPECT_EQ(calls, 3);  // reset: no more calls
  SetEvent(e);
  ASSERT_TRUE(RunLoopUntil([&] { return calls == 4; }));
  LetLoopRun(std::chrono::milliseconds(20));
  EXPECT_EQ(calls, 4);  // unregistered by its own call, though still signalled
  EXPECT_TRUE(onGui);
  EXPECT_FALSE(UnregisterLoopWait(w));
  EXPECT_EQ(RegisterLoopWait(e, nullptr), nullptr);
  std::thread([&] { EXPECT_EQ(RegisterLoopWait(e, [] {}), nullptr); }).join();  // no loop there
  CloseHandle(e);
}

// While the loop waits on a port's event, the port's input waits for the loop: a byte
// completes the wait only when the loop turns. Unregistered, the I/O thread takes input again.
TEST(CommLoopWait, APortsInputIsTakenByTheLoopWhileItWaits) {
  Pty pty;
  Port port(pty.path);
  ASSERT_TRUE(SetCommMask(port.h, EV_RXCHAR));
  DWORD mask = 0;
  std::string got;
  HANDLE w = RegisterLoopWait(port.ov.hEvent, [&] {
    DWORD n = 0;
    ASSERT_TRUE(GetOverlappedResult(port.h, &port.ov, &n, FALSE));
    EXPECT_EQ(mask, EV_RXCHAR);
    got += port.Read(100);
    mask = 0;
    const bool done = WaitCommEvent(port.h, &mask, &port.ov);
    EXPECT_TRUE(done || GetLastError() == ERROR_IO_PENDING);
  });
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(WaitCommEvent(port.h, &mask, &port.ov));
  LetLoopRun(std::chrono::milliseconds(20));  // the loop now watches the device
  pty.Send("abc");
  // What is checked here is that nothing happens while the loop does not turn: no thread of
  // the port's serves the wait behind it. A span is the only way to look for that; a loaded
  // machine can only make the check miss such a thread, never fail a sound port.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(WaitForSingleObject(port.ov.hEvent, 0), WAIT_TIMEOUT);  // nobody took it but the loop
  ASSERT_TRUE(RunLoopUntil([&] { return got == "abc"; }));
  pty.Send("de");
  ASSERT_TRUE(RunLoopUntil([&] { return got == "abcde"; }));

  EXPECT_TRUE(UnregisterLoopWait(w));
  pty.Send("f");
  EXPECT_TRUE(WaitFor([&] { return WaitForSingleObject(port.ov.hEvent, 0) == WAIT_OBJECT_0; }));
  EXPECT_EQ(port.Read(10), "f");
}

// A handle closed by a loop wait's Ready is closed at once for the calls made after it in the
// same turn, the port's and its event's alike.
TEST(CommLoopWait, HandlesClosedInReadyFailTheCallsAfter) {
  Pty pty;
  Port port(pty.path);
  ASSERT_TRUE(SetCommMask(port.h, EV_RXCHAR));
  DWORD mask = 0;
  HANDLE w = nullptr;
  HANDLE event = port.ov.hEvent;
  int calls = 0;
  DWORD before = 0, afterPort = 0, afterEvent = 0;
  w = RegisterLoopWait(event, [&] {
    ++calls;
    DWORD e = 0;
    COMSTAT st;
    before = ClearCommError(port.h, &e, &st) ? st.cbInQue : 0;
    UnregisterLoopWait(w);
    EXPECT_TRUE(CloseHandle(port.h));
    if (!ClearCommError(port.h, &e, &st)) afterPort = GetLastError();
    EXPECT_TRUE(CloseHandle(event));
    if (!SetEvent(event)) afterEvent = GetLastError();
  });
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(WaitCommEvent(port.h, &mask, &port.ov));
  LetLoopRun(std::chrono::milliseconds(20));
  pty.Send("abc");
  ASSERT_TRUE(RunLoopUntil([&] { return calls > 0; }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(before, 3u);
  EXPECT_EQ(afterPort, ERROR_INVALID_HANDLE);
  EXPECT_EQ(afterEvent, ERROR_INVALID_HANDLE);
  port.h = INVALID_HANDLE_VALUE;
}

// ---- Parties sharing a port's device ------------------------------------------------------------

// The parties that can take a port's input: its I/O thread, the loop (a loop wait), a thread
// waiting on one of the port's events, and a caller polling the port's calls.
enum class TParty { None, IoThread, Loop, Waiter, Caller };

const char* PartyName(TParty p) {
  switch (p) {
    case TParty::None: return "none";
    case TParty::IoThread: return "I/O thread";
    case TParty::Loop: return "loop";
    case TParty::Waiter: return "waiter";
    case TParty::Caller: return "caller";
  }
  return "?";
}

// One party reading a port's input as it comes (reads complete on their first bytes).
class TReader {
public:
  TReader(TParty kind, HANDLE port) : kind_(kind), port_(port) {
    ov_.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (kind_ == TParty::Loop) {
      wait_ = RegisterLoopWait(ov_.hEvent, [this] { Take(); });
      StartRead();
    } else {
      thread_ = std::thread([this] {
        if (kind_ == TParty::IoThread) WatchReads();
        else if (kind_ == TParty::Waiter) WaitReads();
        else PollReads();
      });
    }
  }
  ~TReader() {
    stop_ = true;
    if (wait_) UnregisterLoopWait(wait_);
    PurgeComm(port_, PURGE_RXABORT);  // ends a read still pending
    if (thread_.joinable()) thread_.join();
    CloseHandle(ov_.hEvent);
  }
  std::string Got() {
    std::lock_guard lk(mu_);
    return got_;
  }

private:
  void Append(const char* p, DWORD n) {
    std::lock_guard lk(mu_);
    got_.append(p, n);
  }
  bool StartRead() {
    if (ReadFile(port_, buf_, sizeof buf_, nullptr, &ov_)) return true;
    return GetLastError() == ERROR_IO_PENDING;
  }
  // Loop: called on each turn while the read's event is signalled.
  void Take() {
    DWORD n = 0;
    if (!GetOverlappedResult(port_, &ov_, &n, FALSE)) return;
    Append(buf_, n);
    StartRead();
  }
  void WaitReads() {
    while (!stop_ && StartRead()) {
      DWORD n = 0;
      if (!GetOverlappedResult(port_, &ov_, &n, TRUE)) return;
      Append(buf_, n);
    }
  }
  // Reads whose completion is looked at without waiting: the I/O thread completes them.
  void WatchReads() {
    while (!stop_ && StartRead()) {
      DWORD n = 0;
      while (!GetOverlappedResult(port_, &ov_, &n, FALSE)) {
        if (GetLastError() != ERROR_IO_INCOMPLETE) return;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      Append(buf_, n);
    }
  }
  void PollReads() {
    while (!stop_) {
      DWORD e = 0;
      COMSTAT st;
      if (!ClearCommError(port_, &e, &st)) return;
      if (st.cbInQue > 0) {
        DWORD n = 0;
        const DWORD want = std::min<DWORD>(st.cbInQue, sizeof buf_);
        if (!ReadFile(port_, buf_, want, &n, &ov_)) return;  // queued bytes complete it at once
        Append(buf_, n);
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(300));
      }
    }
  }

  TParty kind_;
  HANDLE port_;
  OVERLAPPED ov_;
  char buf_[4096];
  HANDLE wait_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::string got_;
};

// A party that watches the port without taking its input: a loop wait or a waiting thread on
// the port's received-byte event, or a caller asking for the queue's count.
class TWatcher {
public:
  TWatcher(TParty kind, HANDLE port) : kind_(kind), port_(port) {
    ov_.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (kind_ == TParty::Loop) {
      EXPECT_TRUE(SetCommMask(port_, EV_RXCHAR));
      wait_ = RegisterLoopWait(ov_.hEvent, [this] {
        DWORD n = 0;
        GetOverlappedResult(port_, &ov_, &n, FALSE);
        Arm();
      });
      Arm();
    } else if (kind_ == TParty::Waiter) {
      EXPECT_TRUE(SetCommMask(port_, EV_RXCHAR));
      thread_ = std::thread([this] {
        while (!stop_) {
          if (!Arm()) return;
          DWORD n = 0;
          if (!GetOverlappedResult(port_, &ov_, &n, TRUE)) return;
        }
      });
    } else if (kind_ == TParty::Caller) {
      thread_ = std::thread([this] {
        while (!stop_) {
          DWORD e = 0;
          COMSTAT st;
          ClearCommError(port_, &e, &st);
          std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
      });
    }
  }
  // The party leaves: a loop wait is unregistered, a waiting thread's wait ends (empty mask).
  ~TWatcher() {
    stop_ = true;
    if (wait_) UnregisterLoopWait(wait_);
    if (kind_ == TParty::Loop || kind_ == TParty::Waiter) SetCommMask(port_, 0);
    if (thread_.joinable()) thread_.join();
    CloseHandle(ov_.hEvent);
  }

private:
  bool Arm() {
    mask_ = 0;
    return WaitCommEvent(port_, &mask_, &ov_) || GetLastError() == ERROR_IO_PENDING;
  }

  TParty kind_;
  HANDLE port_;
  OVERLAPPED ov_;
  DWORD mask_ = 0;
  HANDLE wait_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

// Every pair of parties (the I/O thread is always there too) shares one port while a stream
// comes in: the reader takes it, the other party arrives after a third of it and leaves after two thirds (the loop takes
// the port over and releases it, a waiter arrives and leaves). Each piece reaches the reader
// while the loop turns (no wake-up is lost) and the stream arrives whole and in order.
TEST(CommParties, EveryPairSharesTheDeviceThroughItsTransitions) {
  const TParty readers[] = {TParty::IoThread, TParty::Loop, TParty::Waiter, TParty::Caller};
  const TParty others[] = {TParty::None, TParty::Loop, TParty::Waiter, TParty::Caller};
  constexpr int kPieces = 30;
  for (TParty r : readers) {
    for (TParty o : others) {
      if (o == r) continue;
      SCOPED_TRACE(std::string("reader ") + PartyName(r) + ", beside " + PartyName(o));
      Pty pty;
      Port port(pty.path);
      ASSERT_NE(port.h, INVALID_HANDLE_VALUE);
      port.Timeouts(MAXDWORD, MAXDWORD, 5000, 0, 0);  // a read completes on its first bytes
      std::string sent;
      {
        TReader reader(r, port.h);
        std::unique_ptr<TWatcher> other;
        for (int i = 0; i < kPieces; ++i) {
          if (i == kPieces / 3) other = std::make_unique<TWatcher>(o, port.h);
          if (i == 2 * kPieces / 3) other.reset();
          std::string piece(97 + i * 13, '\0');
          for (size_t k = 0; k < piece.size(); ++k) piece[k] = static_cast<char>('!' + (i * 31 + k) % 90);
          pty.Send(piece);
          sent += piece;
          ASSERT_TRUE(RunLoopUntil([&] { return reader.Got().size() >= sent.size(); }))
              << "piece " << i << " waits unseen: " << reader.Got().size() << " of " << sent.size() << " bytes";
        }
        EXPECT_TRUE(reader.Got() == sent) << "the stream arrived changed";
        SetCommMask(port.h, 0);
      }
    }
  }
}

// The port closed from a loop handler while a thread waits for a read on it and a caller polls
// it: both end, the read aborted, and nothing is left waiting.
TEST(CommParties, APortClosedFromALoopHandlerEndsTheOtherParties) {
  Pty pty;
  Port port(pty.path);
  ASSERT_NE(port.h, INVALID_HANDLE_VALUE);
  port.Timeouts(0, 0, 0, 0, 0);  // the waiting read waits for all it asks
  ASSERT_TRUE(SetCommMask(port.h, EV_RXCHAR));
  DWORD mask = 0;
  bool closed = false;
  HANDLE w = nullptr;
  w = RegisterLoopWait(port.ov.hEvent, [&] {
    UnregisterLoopWait(w);
    closed = CloseHandle(port.h);
    port.h = INVALID_HANDLE_VALUE;
  });
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(WaitCommEvent(port.h, &mask, &port.ov));

  OVERLAPPED rov;
  rov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  char buf[64];
  const HANDLE h = port.h;
  ASSERT_FALSE(ReadFile(h, buf, sizeof buf, nullptr, &rov));
  std::atomic<bool> readerDone{false}, callerDone{false};
  std::thread reader([&] {
    WaitForSingleObject(rov.hEvent, test_patience::kWaitMs);
    readerDone = true;
  });
  std::thread caller([&] {
    DWORD e = 0;
    COMSTAT st;
    while (ClearCommError(h, &e, &st)) std::this_thread::sleep_for(std::chrono::microseconds(200));
    callerDone = true;
  });
  LetLoopRun(std::chrono::milliseconds(20));
  pty.Send("x");
  ASSERT_TRUE(RunLoopUntil([&] { return closed; }));
  EXPECT_TRUE(RunLoopUntil([&] { return readerDone && callerDone; }));
  reader.join();
  caller.join();
  EXPECT_EQ(rov.Internal, ERROR_OPERATION_ABORTED);
  CloseHandle(rov.hEvent);
}

// A port left open at exit, with a thread still waiting on one of its events, as when the
// tool ends while connected: the process ends all the same.
TEST(CommExitDeathTest, APortLeftOpenWithAWaitingThreadLetsTheProcessExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // a hang is CTest's to end: the child goes with the test
        Pty pty;
        auto* port = new Port(pty.path);
        SetCommMask(port->h, EV_RXCHAR);
        DWORD got = 0;
        WaitCommEvent(port->h, &got, &port->ov);
        std::atomic<pid_t> waiting{0};
        std::thread([&waiting, ev = port->ov.hEvent] {
          waiting = test_threads::CurrentThreadId();
          WaitForSingleObject(ev, INFINITE);
        }).detach();
        while (waiting == 0) std::this_thread::yield();
        test_threads::WaitUntilThreadSleeps(waiting);  // the thread is in its wait
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// ---- the scripted device ----

TEST(CommFake, LineErrorsBreaksAndOverrunsAreMarkedAndCleared) {
  TFakeCommDevice dev(u"fakeErr");
  Port port("fakeErr");
  ASSERT_NE(port.h, INVALID_HANDLE_VALUE);
  DCB d;
  d.BaudRate = 9600;
  d.Parity = EVENPARITY;
  d.fParity = 1;
  d.fErrorChar = 1;
  d.ErrorChar = '?';
  ASSERT_TRUE(SetCommState(port.h, &d));
  struct Case { std::function<void()> send; DWORD events; DWORD errors; std::string data; } cases[] = {
      {[&] { dev.SendParityError('a'); }, EV_ERR | EV_RXCHAR, CE_RXPARITY, "?"},
      {[&] { dev.SendFramingError('b'); }, EV_ERR | EV_RXCHAR, CE_FRAME, "b"},
      {[&] { dev.SendBreak(); }, EV_BREAK, CE_BREAK, ""},
      {[&] { dev.AddOverrun(); }, EV_ERR | EV_RXCHAR, CE_OVERRUN, "\xFF"},
  };
  for (auto& c : cases) {
    ASSERT_TRUE(SetCommMask(port.h, EV_ERR | EV_BREAK | EV_RXCHAR));
    c.send();
    DWORD seen = 0;
    ASSERT_TRUE(WaitFor([&] {
      seen |= port.EventsFor(EV_ERR | EV_BREAK | EV_RXCHAR, std::chrono::milliseconds(100));
      return (seen & c.events) == c.events;
    }));
    DWORD errors = 0;
    COMSTAT st;
    ASSERT_TRUE(ClearCommError(port.h, &errors, &st));
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(port.Read(10), c.data);
    ASSERT_TRUE(ClearCommError(port.h, &errors, &st));
    EXPECT_EQ(errors, 0u);  // read and cleared
  }
}

// A device the test drives directly. Bytes come from a socket (none when fd is -1: then only
// the port calls themselves look at the device) until the device is gone. A parity error is
// counted only as its marked byte is read, the latest moment a driver may count it.
struct TStubDevice {
  int fd = -1;
  std::atomic<bool> gone{false};
  int parity = 0;
};

class TStubBackend : public TCommBackend {
public:
  explicit TStubBackend(TStubDevice& d) : d_(d) {}
  int Open(const std::string&) override { return 0; }
  int Close() override { return 0; }
  int Fd() const override { return d_.fd; }
  long ReadBytes(uint8_t* buf, size_t n) override {
    if (d_.gone) return -EIO;
    if (d_.fd < 0) return -EAGAIN;
    ssize_t r = ::read(d_.fd, buf, n);
    if (r < 0) return errno == EAGAIN ? -EAGAIN : -EIO;
    for (ssize_t i = 0; i + 2 < r; ++i)
      if (buf[i] == 0xFF && buf[i + 1] == 0 && buf[i + 2] != 0) ++d_.parity;
    return r;
  }
  long WriteBytes(const uint8_t*, size_t n) override { return static_cast<long>(n); }
  int ApplyState(const DCB&) override { return 0; }
  int GetModemLines(int&) override { return ENOTTY; }
  int ChangeModemLines(int, int) override { return ENOTTY; }
  int SuspendOutput(bool) override { return 0; }
  int SetBreak(bool) override { return 0; }
  int Flush(bool, bool) override { return 0; }
  int OutQueue(int& bytes) override {
    bytes = 0;
    return 0;
  }
  int GetCounters(Counters& c) override {
    c = Counters();
    c.parity = d_.parity;
    return 0;
  }

private:
  TStubDevice& d_;
};

// While it lives, opening "stub" reaches the device.
struct TStubInstall {
  std::shared_ptr<TCommBackendFactory> previous = std::make_shared<TCommBackendFactory>();
  explicit TStubInstall(TStubDevice& d) {
    *previous = SetCommBackendFactory([&d, prev = previous](const std::string& path) -> std::unique_ptr<TCommBackend> {
      if (path == "/dev/stub") return std::make_unique<TStubBackend>(d);
      return *prev ? (*prev)(path) : nullptr;
    });
  }
  ~TStubInstall() { SetCommBackendFactory(*previous); }
};

// The stub device on one end of a socket pair: what the test writes to Peer() the port reads.
// Open the port after this and close it before.
struct TStubLine {
  TStubDevice dev;
  int sv[2] = {-1, -1};
  std::unique_ptr<TStubInstall> install;
  TStubLine() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) == 0) {
      ::fcntl(sv[0], F_SETFL, O_NONBLOCK);
      dev.fd = sv[0];
    }
    install = std::make_unique<TStubInstall>(dev);
  }
  ~TStubLine() {
    install.reset();
    for (int fd : sv)
      if (fd >= 0) ::close(fd);
  }
  bool Send(const std::string& s) const { return ::write(sv[1], s.data(), s.size()) == static_cast<ssize_t>(s.size()); }
};

TEST(CommFake, AParityErrorCountedAsItsByteIsReadIsStillAParityError) {
  TStubLine line;
  {
    Port port("stub");
    ASSERT_NE(port.h, INVALID_HANDLE_VALUE);
    DCB d;
    d.BaudRate = 9600;
    d.Parity = EVENPARITY;
    ASSERT_TRUE(SetCommState(port.h, &d));
    ASSERT_TRUE(SetCommMask(port.h, EV_ERR | EV_RXCHAR));
    ASSERT_TRUE(line.Send(std::string("\xFF\x00q", 3)));
    DWORD seen = 0;
    ASSERT_TRUE(WaitFor([&] {
      return (seen |= port.EventsFor(EV_ERR | EV_RXCHAR, std::chrono::milliseconds(100))) == (EV_ERR | EV_RXCHAR);
    }));
    DWORD errors = 0;
    COMSTAT st;
    ASSERT_TRUE(ClearCommError(port.h, &errors, &st));
    EXPECT_EQ(errors, CE_RXPARITY);
    EXPECT_EQ(port.Read(10), "q");
  }
}

// Data, error marks, dropped nulls and the event character mixed in one read of the device.
TEST(CommFake, MarksAmongDataInOneReadAreDecodedInPlace) {
  struct Case {
    const char* name;
    std::string wire;
    bool dropNull;
    std::string data;
    DWORD events;
    DWORD errors;
  } cases[] = {
      {"plain", "abc\ndef", false, "abc\ndef", EV_RXCHAR | EV_RXFLAG, 0},
      {"data FF", std::string("ab\xFF\xFF" "cd\xFF\xFF", 8), false, "ab\xFF" "cd\xFF", EV_RXCHAR, 0},
      {"break", std::string("ab\xFF\x00\x00" "cd", 7), false, "abcd", EV_RXCHAR | EV_BREAK, CE_BREAK},
      {"error byte", std::string("a\xFF\x00q" "b", 5), false, "aqb", EV_RXCHAR | EV_ERR, CE_RXPARITY},
      {"nulls dropped", std::string("a\0b\0\0c", 6), true, "abc", EV_RXCHAR, 0},
      {"nulls kept", std::string("a\0b", 3), false, std::string("a\0b", 3), EV_RXCHAR, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TStubLine line;
    {
      Port port("stub");
      ASSERT_NE(port.h, INVALID_HANDLE_VALUE);
      DCB d;
      d.BaudRate = 9600;
      d.Parity = EVENPARITY;
      d.fNull = c.dropNull;
      d.EvtChar = '\n';
      ASSERT_TRUE(SetCommState(port.h, &d));
      const DWORD all = EV_RXCHAR | EV_RXFLAG | EV_BREAK | EV_ERR;
      ASSERT_TRUE(SetCommMask(port.h, all));
      ASSERT_TRUE(line.Send(c.wire));
      DWORD seen = 0;
      EXPECT_TRUE(WaitFor([&] { return (seen |= port.EventsFor(all, std::chrono::milliseconds(100))) == c.events; }))
          << seen;
      DWORD errors = 0;
      COMSTAT st;
      ASSERT_TRUE(ClearCommError(port.h, &errors, &st));
      EXPECT_EQ(errors, c.errors);
      EXPECT_EQ(port.Read(100), c.data);
    }
  }
}

// A wait or read that itself finds the device gone fails at once instead of staying pending.
TEST(CommFake, ACallThatFindsTheDeviceGoneFailsAtOnce) {
  struct Case {
    const char* name;
    std::function<BOOL(Port&)> call;
  } cases[] = {
      {"wait", [](Port& p) {
         static DWORD got;
         return WaitCommEvent(p.h, &got, &p.ov);
       }},
      {"read", [](Port& p) {
         static char buf[4];
         return ReadFile(p.h, buf, sizeof buf, nullptr, &p.ov);
       }},
  };
  for (auto& c : cases) {
    TStubDevice dev;
    TStubInstall install(dev);
    Port port("stub");
    ASSERT_NE(port.h, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(SetCommMask(port.h, EV_RXCHAR));
    port.Timeouts(0, 0, 0, 0, 0);  // a read waits for all its bytes
    dev.gone = true;
    EXPECT_FALSE(c.call(port)) << c.name;
    EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE) << c.name;
    EXPECT_EQ(WaitForSingleObject(port.ov.hEvent, 0), WAIT_OBJECT_0) << c.name;
  }
}

TEST(CommFake, ModemLineChangesRaiseEventsAndOutputsFollowTheSettings) {
  TFakeCommDevice dev(u"fakeModem");
  Port port("fakeModem");
  EXPECT_EQ(dev.ModemOutputs() & (TIOCM_DTR | TIOCM_RTS), 0);
  DCB d;
  d.BaudRate = 9600;
  d.fDtrControl = DTR_CONTROL_ENABLE;
  d.fRtsControl = RTS_CONTROL_ENABLE;
  ASSERT_TRUE(SetCommState(port.h, &d));
  EXPECT_EQ(dev.ModemOutputs(), TIOCM_DTR | TIOCM_RTS);
  ASSERT_TRUE(EscapeCommFunction(port.h, CLRDTR));
  EXPECT_EQ(dev.ModemOutputs(), TIOCM_RTS);

  ASSERT_TRUE(SetCommMask(port.h, EV_CTS | EV_DSR | EV_RLSD | EV_RING));
  dev.SetModemInputs(TIOCM_CTS | TIOCM_CD);
  EXPECT_EQ(port.WaitEvents(EV_CTS | EV_DSR | EV_RLSD | EV_RING), EV_CTS | EV_RLSD);
  DWORD st = 0;
  ASSERT_TRUE(GetCommModemStatus(port.h, &st));
  EXPECT_EQ(st, MS_CTS_ON | MS_RLSD_ON);
  dev.SetModemInputs(TIOCM_DSR | TIOCM_CD);
  EXPECT_EQ(port.WaitEvents(EV_CTS | EV_DSR | EV_RLSD | EV_RING), EV_CTS | EV_DSR);
}

// Where the device tells of line changes, the port sleeps until one comes instead of reading
// the lines every few milliseconds; either way a change ends a pending wait with its event.
TEST(CommFake, ALineChangeEndsAWaitWithItsEventAndANotifyingDeviceIsNotPolled) {
  for (bool notifies : {false, true}) {
    SCOPED_TRACE(notifies ? "notifying device" : "polled device");
    TFakeCommDevice dev(u"fakeNotify");
    dev.SetNotifiesModemChanges(notifies);
    Port port("fakeNotify");
    ASSERT_TRUE(SetCommMask(port.h, EV_CTS | EV_DSR));
    const int before = dev.ModemLineReads();
    // The span an idle port is watched over: the reads it made meanwhile are what is checked
    // (a loaded machine only lets a polling port make fewer of them, never a sound one more).
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (notifies) {
      EXPECT_LE(dev.ModemLineReads() - before, 3) << "the idle port kept reading the lines";
    }

    DWORD got = 0;
    ASSERT_FALSE(WaitCommEvent(port.h, &got, &port.ov));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    // The wait lasts while the lines stay as they are: what ends it below is the change. The
    // span is what is checked (no change, no end); load can only make it miss a faulty end.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(WaitForSingleObject(port.ov.hEvent, 0), DWORD(WAIT_TIMEOUT)) << "the wait ended with no change";
    EXPECT_EQ(got, 0u);
    dev.SetModemInputs(TIOCM_DSR);
    ASSERT_EQ(WaitForSingleObject(port.ov.hEvent, test_patience::kWaitMs), WAIT_OBJECT_0);
    DWORD n = 0;
    EXPECT_TRUE(GetOverlappedResult(port.h, &port.ov, &n, TRUE));
    EXPECT_EQ(got, DWORD(EV_DSR));
  }
}

TEST(CommFake, TxEmptyWaitsUntilTheDriverHasSentEverything) {
  TFakeCommDevice dev(u"fakeTx");
  Port port("fakeTx");
  dev.SetOutQueue(10);
  ASSERT_TRUE(port.Write("0123456789").first);
  EXPECT_EQ(port.EventsFor(EV_TXEMPTY, std::chrono::milliseconds(50)), 0u);
  ASSERT_TRUE(SetCommMask(port.h, EV_TXEMPTY));  // the timed-out wait cleared it
  dev.SetOutQueue(0);
  EXPECT_EQ(port.WaitEvents(EV_TXEMPTY), EV_TXEMPTY);
  EXPECT_EQ(dev.Receive(10), "0123456789");
}

TEST(CommFake, DsrFlowHoldsOutputWhileDsrIsOff) {
  TFakeCommDevice dev(u"fakeDsr");
  Port port("fakeDsr");
  DCB d;
  d.BaudRate = 9600;
  d.fOutxDsrFlow = 1;
  ASSERT_TRUE(SetCommState(port.h, &d));
  BOOL started = WriteFile(port.h, "ab", 2, nullptr, &port.ov);
  EXPECT_FALSE(started);
  EXPECT_EQ(dev.ReceiveFor(2, std::chrono::milliseconds(100)), "");
  dev.SetModemInputs(TIOCM_DSR);
  EXPECT_EQ(dev.Receive(2), "ab");
  EXPECT_TRUE(port.Finish(started).first);
}

// The hold flags of a status query follow the lines a handshake watches; without a handshake
// the query reads no lines at all.
TEST(CommFake, StatusHoldsFollowTheHandshakeLines) {
  struct Case {
    const char* name;
    bool cts, dsr;  // handshakes
    int lines;
    bool ctsHold, dsrHold, readsLines;
  } cases[] = {
      {"no handshake", false, false, 0, false, false, false},
      {"cts off", true, false, 0, true, false, true},
      {"cts on", true, false, TIOCM_CTS, false, false, true},
      {"dsr off", false, true, TIOCM_CTS, false, true, true},
      {"dsr on", false, true, TIOCM_DSR, false, false, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFakeCommDevice dev(u"fakeHold");
    Port port("fakeHold");
    DCB d;
    d.BaudRate = 9600;
    d.fOutxCtsFlow = c.cts;
    d.fOutxDsrFlow = c.dsr;
    ASSERT_TRUE(SetCommState(port.h, &d));
    dev.SetModemInputs(c.lines);
    const int before = dev.ModemLineReads();
    DWORD errors = 0;
    COMSTAT st;
    ASSERT_TRUE(ClearCommError(port.h, &errors, &st));
    EXPECT_EQ(bool(st.fCtsHold), c.ctsHold);
    EXPECT_EQ(bool(st.fDsrHold), c.dsrHold);
    EXPECT_EQ(dev.ModemLineReads() > before, c.readsLines);
  }
}

TEST(CommFake, InjectedFailuresReportTheirCode) {
  TFakeCommDevice dev(u"fakeFail");
  dev.Fail(TCommCall::Open, EACCES);
  EXPECT_EQ(CreateFileW(u"fakeFail", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(EACCES));
  dev.Fail(TCommCall::Open, 0);
  Port port("fakeFail");
  ASSERT_NE(port.h, INVALID_HANDLE_VALUE);
  dev.Fail(TCommCall::Purge, EIO);
  EXPECT_FALSE(PurgeComm(port.h, PURGE_RXCLEAR));
  EXPECT_EQ(GetLastError(), DWORD(EIO));
  // A failing close is reported, yet the handle and the device are released: the port
  // opens again.
  dev.Fail(TCommCall::Close, EIO);
  EXPECT_FALSE(CloseHandle(port.h));
  EXPECT_EQ(GetLastError(), DWORD(EIO));
  EXPECT_FALSE(dev.IsOpen());
  EXPECT_FALSE(CloseHandle(port.h));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  port.h = INVALID_HANDLE_VALUE;
  Port again("fakeFail");
  EXPECT_NE(again.h, INVALID_HANDLE_VALUE);
  dev.Fail(TCommCall::Close, 0);
}

// Bytes that arrived before the device vanished are still announced and read; only then
// do the wait and the reads fail.
TEST(CommFake, BytesReceivedBeforeTheDeviceVanishedAreDeliveredBeforeTheLoss) {
  TFakeCommDevice dev(u"fakeLast");
  Port port("fakeLast");
  ASSERT_TRUE(SetCommMask(port.h, EV_RXCHAR));
  dev.Send("OK\r");
  dev.Hangup();
  DWORD got = 0;
  BOOL started = WaitCommEvent(port.h, &got, &port.ov);
  EXPECT_TRUE(port.Finish(started).first);
  EXPECT_EQ(got, EV_RXCHAR);
  EXPECT_EQ(port.InQueue(), 3u);
  EXPECT_EQ(port.Read(2), "OK");
  EXPECT_EQ(port.Read(8), "\r");
  char buf[4];
  EXPECT_FALSE(ReadFile(port.h, buf, 4, nullptr, &port.ov));
  EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
  EXPECT_FALSE(WaitCommEvent(port.h, &got, &port.ov));
  EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
}

// A read waiting for more bytes than came before the loss completes with those it got.
TEST(CommFake, APendingReadKeepsTheBytesItGotWhenTheDeviceGoes) {
  TFakeCommDevice dev(u"fakeLastRead");
  Port port("fakeLastRead");
  port.Timeouts(0, 0, 0, 0, 0);  // wait for all 8 bytes
  std::string buf(8, '\0');
  BOOL started = ReadFile(port.h, buf.data(), 8, nullptr, &port.ov);
  ASSERT_FALSE(started);
  dev.Send("abc");
  dev.Hangup();
  auto [ok, n] = port.Finish(started);
  EXPECT_TRUE(ok);
  EXPECT_EQ(buf.substr(0, n), "abc");
}

TEST(CommFake, HangupFailsPendingOperations) {
  TFakeCommDevice dev(u"fakeGone");
  Port port("fakeGone");
  port.Timeouts(0, 0, 0, 0, 0);
  char buf[8];
  ASSERT_FALSE(ReadFile(port.h, buf, 8, nullptr, &port.ov));
  dev.Hangup();
  DWORD n;
  EXPECT_FALSE(GetOverlappedResult(port.h, &port.ov, &n, TRUE));
  EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
}

}  // namespace
