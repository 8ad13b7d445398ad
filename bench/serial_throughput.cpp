// Serial throughput and event latency over a pty pair, the port component and its reference
// (Qt's serial port, where it was found at build time) back to back in one run: 1 MiB each way,
// the component through WriteStr and ReadStr with the GUI thread's loop delivering RxChar, the
// reference through write and readyRead and, beside that, through its blocking calls
// (waitForReadyRead and readAll, write and waitForBytesWritten, no loop); and the time from the
// peer's write to the component's OnRxChar handler (the reference's readyRead). Throughput and
// latency each run with the loop busy (/0) and with it asleep between events (/1).
// Counters: each side's figure and their ratio (component over reference for the rate,
// component's time over reference's for the latency; `_blocking` against the blocking calls).
//
// A pty has no modem lines and no error counters: what is measured here is the data path only.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#ifdef RCV_BENCH_QSERIALPORT
#include <QCoreApplication>
#include <QSerialPort>
#endif

#include "platform/ui/Forms.h"
#include "serial/CPort.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kMiB = 1 << 20;

double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// A pty whose slave end is opened by name by the side under test.
struct Pty {
  int master = -1;
  std::string name;
  Pty() {
    int slave = -1;
    char buf[128];
    if (openpty(&master, &slave, buf, nullptr, nullptr) == 0) {
      ::close(slave);
      name = buf;
    }
  }
  ~Pty() {
    if (master >= 0) ::close(master);
  }
};

struct PtyPort {
  Pty pty;
  TComPort port{nullptr};
  PtyPort() {
    port.SetPort(UTF8ToString(pty.name));
    port.SetSyncMethod(smWindowSync);
    port.SetEvents({evRxChar, evTxEmpty});
    port.Buffer()->SetInputSize(65536);
    port.Open();
  }
  ~PtyPort() { port.Close(); }
};

// Pump: 0 serves what is pending and returns (a busy loop), 1 sleeps until something comes.
void Pump(int mode) {
  if (mode == 0) Application->ProcessMessages();
  else Application->HandleMessage();
}

// The peer writes 1 MiB into the master while the GUI thread takes turns until `received` has
// it all.
void PeerToPort(int master, const size_t& received, const std::function<void()>& turn) {
  std::string chunk(4096, '\x5A');
  std::thread peer([&] {
    size_t sent = 0;
    while (sent < kMiB) {
      ssize_t n = ::write(master, chunk.data(), chunk.size());
      if (n > 0) sent += static_cast<size_t>(n);
      else std::this_thread::yield();
    }
  });
  while (received < kMiB) turn();
  peer.join();
}

// The peer drains the master while `send` puts 1 MiB out; ends when the peer has all of it.
void PortToPeer(int master, const std::function<void(std::atomic<size_t>&)>& send) {
  std::atomic<size_t> drained{0};
  std::thread reader([&] {
    char buf[65536];
    while (drained < kMiB) {
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n > 0) drained += static_cast<size_t>(n);
    }
  });
  send(drained);
  reader.join();
}

// `mode` is the GUI thread's loop while bytes come in (Pump).
double ComponentSeconds(PtyPort& p, int mode) {
  size_t received = 0;
  p.port.OnRxChar = [&](TObject*, int count) {
    String s;
    received += static_cast<size_t>(p.port.ReadStr(s, count));
  };
  auto t0 = Clock::now();
  PeerToPort(p.pty.master, received, [mode] { Pump(mode); });
  PortToPeer(p.pty.master, [&](std::atomic<size_t>&) {
    String out(4096 * 16, u'\x5A');
    for (size_t sent = 0; sent < kMiB; sent += out.size()) p.port.WriteStr(out);
  });
  return Seconds(t0);
}

#ifdef RCV_BENCH_QSERIALPORT
struct QtPort {
  Pty pty;
  QSerialPort port;
  QtPort() {
    port.setPortName(QString::fromStdString(pty.name));
    if (port.open(QIODevice::ReadWrite)) port.setBaudRate(115200);
  }
};

double ReferenceSeconds(QtPort& q, int mode) {
  size_t received = 0;
  auto c = QObject::connect(&q.port, &QSerialPort::readyRead, [&] { received += size_t(q.port.readAll().size()); });
  auto t0 = Clock::now();
  PeerToPort(q.pty.master, received, [mode] { Pump(mode); });
  PortToPeer(q.pty.master, [&](std::atomic<size_t>& drained) {
    QByteArray out(4096 * 16, '\x5A');
    for (size_t sent = 0; sent < kMiB; sent += size_t(out.size())) q.port.write(out);
    while (drained < kMiB) Pump(0);
  });
  double s = Seconds(t0);
  QObject::disconnect(c);
  return s;
}

// The reference's blocking calls on the same thread, no loop: waitForReadyRead and readAll
// until the peer's MiB is in, then write and waitForBytesWritten until the peer has it all.
double ReferenceBlockingSeconds(QtPort& q) {
  size_t received = 0;
  auto t0 = Clock::now();
  PeerToPort(q.pty.master, received, [&] {
    if (q.port.bytesAvailable() > 0 || q.port.waitForReadyRead(1000)) received += size_t(q.port.readAll().size());
  });
  PortToPeer(q.pty.master, [&](std::atomic<size_t>& drained) {
    QByteArray out(4096 * 16, '\x5A');
    for (size_t sent = 0; sent < kMiB; sent += size_t(out.size())) q.port.write(out);
    while (q.port.bytesToWrite() > 0) q.port.waitForBytesWritten(1000);
    while (drained < kMiB) std::this_thread::yield();
  });
  return Seconds(t0);
}
#endif

// Range 0: the GUI thread's loop while the event-driven sides receive, 0 busy
// (ProcessMessages), 1 sleeping between events (HandleMessage) as the blocking calls do.
void BM_SerialThroughput(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  PtyPort p;
  if (!p.port.Connected()) return state.SkipWithError("the port did not open");
#ifdef RCV_BENCH_QSERIALPORT
  QtPort q;
  if (!q.port.isOpen()) return state.SkipWithError("the reference port did not open");
#endif
  double mine = 0, ref = 0, refBlocking = 0;
  for (auto _ : state) {
    mine += ComponentSeconds(p, mode);
#ifdef RCV_BENCH_QSERIALPORT
    ref += ReferenceSeconds(q, mode);
    refBlocking += ReferenceBlockingSeconds(q);
#endif
  }
  const double bytes = double(state.iterations()) * 2 * kMiB;
  state.counters["component_MBps"] = bytes / mine / 1e6;
#ifdef RCV_BENCH_QSERIALPORT
  state.counters["qserialport_MBps"] = bytes / ref / 1e6;
  state.counters["ratio_vs_qserialport"] = ref / mine;
  state.counters["qserialport_blocking_MBps"] = bytes / refBlocking / 1e6;
  state.counters["ratio_vs_qserialport_blocking"] = refBlocking / mine;
#else
  (void)ref;
  (void)refBlocking;
  std::fprintf(stderr, "Qt's serial port was not found at build time: no reference figures\n");
#endif
}
BENCHMARK(BM_SerialThroughput)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One byte from the peer, then pump until `got`; the time from the write to `handled`.
template <typename TGot>
double OneLatencyUs(int master, TGot& got, Clock::time_point& handled, int mode) {
  got = false;
  auto start = Clock::now();
  if (::write(master, "x", 1) != 1) return 0;
  while (!got) Pump(mode);
  return std::chrono::duration<double, std::micro>(handled - start).count();
}

// Range 0: the GUI thread's loop, 0 busy (ProcessMessages), 1 sleeping (HandleMessage).
void BM_SerialRxCharLatency(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  PtyPort p;
  if (!p.port.Connected()) return state.SkipWithError("the port did not open");
  Clock::time_point handled;
  bool got = false;
  p.port.OnRxChar = [&](TObject*, int count) {
    handled = Clock::now();
    String s;
    p.port.ReadStr(s, count);
    got = true;
  };
#ifdef RCV_BENCH_QSERIALPORT
  QtPort q;
  if (!q.port.isOpen()) return state.SkipWithError("the reference port did not open");
  Clock::time_point qHandled;
  bool qGot = false;
  QObject::connect(&q.port, &QSerialPort::readyRead, [&] {
    qHandled = Clock::now();
    q.port.readAll();
    qGot = true;
  });
#endif
  std::vector<double> mine, ref;
  for (auto _ : state) {
    mine.push_back(OneLatencyUs(p.pty.master, got, handled, mode));
#ifdef RCV_BENCH_QSERIALPORT
    ref.push_back(OneLatencyUs(q.pty.master, qGot, qHandled, mode));
#endif
  }
  state.counters["median_us"] = Median(mine);
#ifdef RCV_BENCH_QSERIALPORT
  state.counters["qserialport_median_us"] = Median(ref);
  state.counters["ratio_vs_qserialport"] = Median(mine) / Median(ref);
#else
  std::fprintf(stderr, "Qt's serial port was not found at build time: no reference figures\n");
#endif
}
BENCHMARK(BM_SerialRxCharLatency)->Arg(0)->Arg(1)->Iterations(500)->UseRealTime();

}  // namespace
