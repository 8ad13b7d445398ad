// Signal-strength queries against the software receiver on a pty: through a bare pty
// loop (the reference), through the command link alone and through the real main window
// (its button, pump, reply machine and monitors): queries per second, the median time
// from a reply's last byte to its monitor line, whether the rate holds over a long run and
// how much memory each query keeps, and the CPU used while the port is open and nothing
// is received. Also a flood of received bytes echoed into the monitor: how long the window
// goes without serving a timer.
//
// BM_WindowQueriesAgainstReferences runs the window's queries and their references back to
// back in one process and reports the ratios. Its system calls a query are counted by
// strace between two marker calls it makes (access("@queries-start") and "@queries-end"):
//   strace -f -o /tmp/q.trace build/bench/bench_app_queries
//     --benchmark_filter=BM_WindowQueriesAgainstReferences/0  (one command line)
//   awk '/@queries-start/{on=1;next} /@queries-end/{on=0} on' /tmp/q.trace | grep -vc resumed
// divided by the queries (1,000) counts what the whole process (receiver included) makes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <time.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <cstdio>
#include <chrono>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include <QEvent>
#include <QPlainTextEdit>

#include "app/AppSettings.h"
#include "app/CommandLink.h"
#include "app/Main.h"
#include "app/StartUp.h"
#include "platform/ui/AppEvnts.h"
#include "platform/ui/Controls_p.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timers.h"
#include "platform/win/Frames_p.h"
#include "testing/CommFake.h"
#include "testing/TempFolder.h"
#include "serial/CPort.h"
#include "testing/ReceiverSim.h"

#ifndef RCV_BENCH_QSERIALPORT
#define RCV_BENCH_QSERIALPORT 0
#endif
#if RCV_BENCH_QSERIALPORT
#include <QCoreApplication>
#include <QSerialPort>
#include <QTimer>
#endif

namespace {

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Resident memory of the process, in bytes.
double RssBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

struct Rig {
  ReceiverSim Sim;
  TComPort Port{nullptr};
  TApplicationEvents Events{nullptr};
  TCommandLink Link;
  int Decoded = 0;
  int64_t DecodedAt = 0;

  Rig() {
    Port.SetPort(UTF8ToString(Sim.Path()));
    Port.SetBaudRate(br19200);
    Port.SetSyncMethod(smWindowSync);
    Port.SetEvents({evRxChar, evTxEmpty, evError});
    Port.OnRxChar = [this](TObject*, int Count) {
      String s;
      Port.ReadStr(s, Count);
      Link.ReceiveChars(s);
    };
    Port.OnTxEmpty = [this](TObject*) { Link.TxEmpty(); };
    Link.AppendMemo1 = [this](const String& s) {
      if (s.find(u"dBm") != String::npos) {
        DecodedAt = NowNs();
        ++Decoded;
      }
    };
    Link.WriteLine = [this](const String& s) { Port.WriteStr(s); };
    Link.ClearPortBuffers = [this] { Port.ClearBuffer(true, true); };
    Events.OnIdle = [this](TObject*, bool& Done) { Link.Idle(Done); };
    Port.Open();
  }
  ~Rig() { Port.Close(); }
};

// One query through Send; false when its decoded line did not come within 5 s.
template <typename TRig, typename TSend>
bool Query(TRig& rig, TSend& Send) {
  int before = rig.Decoded;
  Send();
  int64_t deadline = NowNs() + 5'000'000'000;
  while (rig.Decoded == before && NowNs() < deadline) Application->HandleMessage();
  return rig.Decoded != before;
}

// Sends 1000 signal-strength queries one after another through Send and reports the
// queries per second and the median time from the reply's last byte to its monitor line.
template <typename TRig, typename TSend>
void RunQueries(benchmark::State& state, TRig& rig, TSend Send) {
  std::vector<double> latencyUs;
  int queries = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      if (!Query(rig, Send)) {
        state.SkipWithError("no reply");
        return;
      }
      latencyUs.push_back(static_cast<double>(rig.DecodedAt - rig.Sim.LastReplyDoneNs) / 1000.0);
      ++queries;
    }
  }
  std::sort(latencyUs.begin(), latencyUs.end());
  state.counters["queries_per_s"] = benchmark::Counter(queries, benchmark::Counter::kIsRate);
  state.counters["median_reply_to_monitor_us"] = latencyUs.empty() ? 0 : latencyUs[latencyUs.size() / 2];
}

// Context switches of the whole process so far, voluntary and not.
double ContextSwitches() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_nvcsw + u.ru_nivcsw);
}

// The reference: "RS" written to the pty and its reply read back, with no tool at all.
// Runs Count queries on the receiver Sim; false when a reply did not come.
bool RawPtyQueries(ReceiverSim& sim, int Count) {
  int fd = ::open(sim.Path().c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return false;
  termios t{};
  tcgetattr(fd, &t);
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
  bool ok = true;
  for (int i = 0; i < Count && ok; ++i) {
    if (::write(fd, "RS\r\n", 4) != 4) ok = false;
    std::string got;
    char buf[64];
    while (ok && got.find('\n') == std::string::npos) {
      pollfd p{fd, POLLIN, 0};
      ssize_t n = ::poll(&p, 1, 5000) <= 0 ? -1 : ::read(fd, buf, sizeof buf);
      if (n <= 0) ok = false;
      else got.append(buf, size_t(n));
    }
  }
  ::close(fd);
  return ok;
}

void BM_RawPtySignalStrengthQueries(benchmark::State& state) {
  ReceiverSim sim;
  int queries = 0;
  const double rss0 = RssBytes();
  for (auto _ : state) {
    if (!RawPtyQueries(sim, 1000)) {
      state.SkipWithError("no reply");
      return;
    }
    queries += 1000;
  }
  state.counters["queries_per_s"] = benchmark::Counter(queries, benchmark::Counter::kIsRate);
  state.counters["rss_growth_bytes_per_query"] = queries ? (RssBytes() - rss0) / queries : 0;
}
BENCHMARK(BM_RawPtySignalStrengthQueries)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Two seconds of the GUI thread's loop with nothing received: CPU time as a share of a core.
double IdleCpuPercent() {
  double c0 = CpuSeconds();
  int64_t t0 = NowNs(), end = t0 + 2'000'000'000;
  while (NowNs() < end) Application->HandleMessage();
  return 100.0 * (CpuSeconds() - c0) / (static_cast<double>(NowNs() - t0) / 1e9);
}

// A process that holds the pty open and waits on it for two seconds, as a loop with nothing
// to do would: its CPU share of a core (-1 when the pty cannot be opened).
double RawPtyIdleCpuPercent() {
  ReceiverSim sim;
  int fd = ::open(sim.Path().c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return -1;
  double c0 = CpuSeconds();
  int64_t t0 = NowNs(), end = t0 + 2'000'000'000;
  while (NowNs() < end) {
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, static_cast<int>((end - NowNs()) / 1'000'000) + 1);
    if (p.revents & POLLIN) {
      char buf[64];
      if (::read(fd, buf, sizeof buf) <= 0) break;
    }
  }
  double pct = 100.0 * (CpuSeconds() - c0) / (static_cast<double>(NowNs() - t0) / 1e9);
  ::close(fd);
  return pct;
}

// The reference for the idle figures: a process that holds the pty open and waits on it for
// two seconds, as a loop with nothing to do would.
void BM_RawPtyIdleCpu(benchmark::State& state) {
  double cpu = 0;
  for (auto _ : state) cpu = RawPtyIdleCpuPercent();
  if (cpu < 0) return state.SkipWithError("cannot open the pty");
  state.counters["cpu_percent_of_core"] = cpu;
}
BENCHMARK(BM_RawPtyIdleCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_SignalStrengthQueries(benchmark::State& state) {
  Rig rig;
  RunQueries(state, rig, [&] {
    rig.Link.QueryKind = 3;
    rig.Link.CommandOut(1, u"RS");
  });
}
BENCHMARK(BM_SignalStrengthQueries)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_IdleCpuWithPortOpen(benchmark::State& state) {
  Rig rig;
  TTimer wake(nullptr);  // ten wake-ups a second, like a window's ordinary traffic
  wake.SetInterval(100);
  wake.SetOnTimer([](TObject*) {});
  wake.SetEnabled(true);
  double cpu = 0;
  for (auto _ : state) cpu = IdleCpuPercent();
  state.counters["cpu_percent_of_core"] = cpu;
}
BENCHMARK(BM_IdleCpuWithPortOpen)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The tool's port settings (line events for CTS and DSR) on a device with modem lines, which
// a pty has not: the scripted device stands in for a real adapter. Range 0: 1 a device that
// tells of line changes (as a driver answering TIOCMIWAIT), 0 one that cannot, whose lines
// are polled. The port's CPU share while idle, how often it read the lines, and the raw pty
// loop's CPU share measured right after.
void BM_IdleCpuWithModemLines(benchmark::State& state) {
  TFakeCommDevice dev(u"benchModem");
  dev.SetNotifiesModemChanges(state.range(0) == 1);
  dev.SetModemInputs(TIOCM_CTS | TIOCM_DSR);
  TComPort port(nullptr);
  port.SetPort(u"benchModem");
  port.SetSyncMethod(smWindowSync);
  port.SetEvents({evRxChar, evTxEmpty, evCTS, evDSR, evError});
  port.Open();
  if (!port.Connected()) return state.SkipWithError("port did not open");
  TTimer wake(nullptr);  // once a second, only so that the loop below looks at the clock
  wake.SetInterval(1000);
  wake.SetOnTimer([](TObject*) {});
  wake.SetEnabled(true);
  double cpu = 0, ref = 0, reads = 0;
  for (auto _ : state) {
    // Settle: the line watch starts with the port's first look at the lines.
    int64_t settle = NowNs() + 500'000'000;
    while (NowNs() < settle) Application->HandleMessage();
    const int reads0 = dev.ModemLineReads();
    cpu = IdleCpuPercent();
    reads = (dev.ModemLineReads() - reads0) / 2.0;
    port.Close();  // the reference runs with no port open
    ref = RawPtyIdleCpuPercent();
  }
  state.counters["cpu_percent_of_core"] = cpu;
  state.counters["modem_line_reads_per_s"] = reads;
  state.counters["raw_pty_cpu_percent_of_core"] = ref;
}
BENCHMARK(BM_IdleCpuWithModemLines)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The tool as started by its entry, with a model chosen and the port open on the receiver.
// Its main window is not shown unless Shown is set (as the running tool's is, once its loop
// runs): a hidden window's monitors keep their text without laying it out.
struct WindowRig {
  ReceiverSim Sim;
  TempFolder Folder;
  int Decoded = 0;
  int64_t DecodedAt = 0;

  explicit WindowRig(bool Shown = false) {
    Folder.Write("tool.ini", "[Information]\r\ndestination=Japan\r\n");
    SetSettingsFilePath(Folder.FileS("tool.ini"));
    StartUp();
    if (Shown) MainForm->Show();
    MainForm->SetEnabled(true);
    MainForm->ComboBox5->SetItemIndex(0);
    MainForm->ComboBox5Change(MainForm->ComboBox5);
    MainForm->ComPort1->SetPort(UTF8ToString(Sim.Path()));
    MainForm->VrDemoButton3Click(MainForm->VrDemoButton3);
    // The decoded line reaches the monitor through the link's hook: stamp it there.
    auto append = MainForm->Link.AppendMemo1;
    MainForm->Link.AppendMemo1 = [this, append](const String& s) {
      append(s);
      if (s.find(u"dBmです") != String::npos) {
        DecodedAt = NowNs();
        ++Decoded;
      }
    };
    // The connection's own first exchange ("ID ALL /R") is over before measuring.
    int64_t end = NowNs() + 2'000'000'000;
    while (NowNs() < end && (Sim.Lines().empty() || MainForm->Link.RxCount > 0 || MainForm->Link.ParserState != 0 ||
                             MainForm->Memo1->Text().find(u"*No ID") == String::npos))
      Application->HandleMessage();
  }
  ~WindowRig() {
    for (int i = Screen->FormCount() - 1; i >= 0; --i) delete Screen->Forms(i);
    SetSettingsFilePath(String());
  }
};

void BM_WindowSignalStrengthQueries(benchmark::State& state) {
  WindowRig rig;
  if (!MainForm->ComPort1->Connected()) {
    state.SkipWithError("port did not open");
    return;
  }
  RunQueries(state, rig, [] { MainForm->VrDemoButton46Click(MainForm->VrDemoButton46); });
}
BENCHMARK(BM_WindowSignalStrengthQueries)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The steady-clock time of the reply's last byte, once the receiver has stamped a reply
// later than Before (a reader may see the reply just before the receiver stamps it).
int64_t ReplyDoneNs(const ReceiverSim& sim, int64_t Before) {
  int64_t deadline = NowNs() + 100'000'000;
  while (sim.LastReplyDoneNs == Before && NowNs() < deadline) std::this_thread::yield();
  return sim.LastReplyDoneNs;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

#if RCV_BENCH_QSERIALPORT
// The reference for the reply's way to its reader: Count queries through QSerialPort on
// the receiver's pty, each reply read in the readyRead handler. The median microseconds
// from the reply's last byte to the read that completed it; -1 when a reply did not come.
double QSerialPortReplyToReadUs(ReceiverSim& sim, int Count) {
  QSerialPort port;
  port.setPortName(QString::fromStdString(sim.Path()));
  port.setBaudRate(19200);
  if (!port.open(QIODevice::ReadWrite)) return -1;
  QByteArray got;
  int64_t doneAt = 0;
  QObject::connect(&port, &QSerialPort::readyRead, [&] {
    got += port.readAll();
    if (got.contains('\n')) doneAt = NowNs();
  });
  std::vector<double> us;
  for (int i = 0; i < Count; ++i) {
    const int64_t before = sim.LastReplyDoneNs;
    got.clear();
    doneAt = 0;
    port.write("RS\r\n");
    // The loop sleeps until the port has something, as the tool's loop does.
    const int64_t deadline = NowNs() + 5'000'000'000;
    QTimer wake;
    wake.start(100);
    while (doneAt == 0 && NowNs() < deadline) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (doneAt == 0) return -1;
    us.push_back(static_cast<double>(doneAt - ReplyDoneNs(sim, before)) / 1000.0);
  }
  return Median(std::move(us));
}
#endif

// When a monitor's lines reach the screen: a line is on screen from the first paint of the
// monitor's window whose text reaches that line (the monitor only grows, unless it is emptied
// at its limit: a line emptied away counts as shown at the next paint).
struct TScreenWatch : QObject {
  struct TLine {
    int64_t At;  // the stamp
    int Lines;   // the monitor's lines with this one
  };
  TMemo* Memo;
  QPlainTextEdit* Edit;
  std::deque<TLine> Waiting;  // lines not yet painted
  std::vector<double> Us;     // each line's time from its stamp to its paint
  int Paints = 0;
  explicit TScreenWatch(TMemo* M) : Memo(M), Edit(qobject_cast<QPlainTextEdit*>(TControlHost::Widget(M))) {
    Edit->viewport()->installEventFilter(this);
  }
  void Stamp(int64_t At) {
    const int lines = Memo->Lines()->Count();
    // Emptied since the last stamp: the lines still waiting show at the next paint.
    if (!Waiting.empty() && lines < Waiting.back().Lines)
      for (TLine& l : Waiting) l.Lines = 0;
    Waiting.push_back({At, lines});
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::Paint) return false;
    ++Paints;
    const int shown = Edit->document()->blockCount() - 1;
    const int64_t now = NowNs();
    while (!Waiting.empty() && Waiting.front().Lines <= shown) {
      Us.push_back(static_cast<double>(now - Waiting.front().At) / 1000.0);
      Waiting.pop_front();
    }
    return false;
  }
};

// The window's queries against their references, back to back in one process: the bare pty
// loop (queries per second, CPU time and context switches a query) and QSerialPort (the
// time from a reply's last byte to its reader). Ratios: window_vs_raw_rate (the window's
// rate over the raw loop's) and reply_to_monitor_vs_qserialport (the window's median time
// to the monitor line over QSerialPort's to the read). Range 0: 0 the main window as
// started (not shown), 1 shown, so that the monitor lays out and paints its lines; shown,
// also the median and longest time from the reply's last byte to the paint that shows its
// line (reply_to_screen_*_ms, and the longest in display frames), the monitor's paints a
// second, and the same queries with the window hidden again just before (hidden_*), with
// cpu_vs_hidden the shown window's CPU time a query over the hidden one's.
void BM_WindowQueriesAgainstReferences(benchmark::State& state) {
  WindowRig rig(state.range(0) == 1);
  if (!MainForm->ComPort1->Connected()) {
    state.SkipWithError("port did not open");
    return;
  }
  constexpr int N = 1000;
  struct Figures {
    double Seconds = 0, Cpu = 0, Switches = 0;
  };
  auto measure = [](Figures& f, auto&& Run) {
    const double c0 = CpuSeconds(), x0 = ContextSwitches();
    const int64_t t0 = NowNs();
    bool ok = Run();
    f.Seconds += static_cast<double>(NowNs() - t0) / 1e9;
    f.Cpu += CpuSeconds() - c0;
    f.Switches += ContextSwitches() - x0;
    return ok;
  };
  Figures raw, window, hidden;
  std::vector<double> latencyUs;
  std::unique_ptr<TScreenWatch> screen;
  if (state.range(0) == 1) screen = std::make_unique<TScreenWatch>(MainForm->Memo1);
  double qspUs = -1;
  int64_t shownFrom = 0;  // when the shown queries began
  for (auto _ : state) {
    {
      ReceiverSim rawSim;
      if (!measure(raw, [&] { return RawPtyQueries(rawSim, N); })) {
        state.SkipWithError("no reply on the raw loop");
        return;
      }
    }
#if RCV_BENCH_QSERIALPORT
    {
      ReceiverSim qspSim;
      qspUs = QSerialPortReplyToReadUs(qspSim, N);
    }
#endif
    auto send = [] { MainForm->VrDemoButton46Click(MainForm->VrDemoButton46); };
    if (screen) {
      // The same queries with the window hidden, then shown again and settled.
      MainForm->Hide();
      const bool hiddenOk = measure(hidden, [&] {
        for (int i = 0; i < N; ++i)
          if (!Query(rig, send)) return false;
        return true;
      });
      if (!hiddenOk) return state.SkipWithError("no reply in the hidden window");
      MainForm->Show();
      const int64_t settled = NowNs() + 200'000'000;
      while (NowNs() < settled) Application->HandleMessage();
      screen->Paints = 0;
    }
    shownFrom = NowNs();
    bool ok = measure(window, [&] {
      ::access("@queries-start", F_OK);  // strace's marker
      for (int i = 0; i < N; ++i) {
        const int64_t before = rig.Sim.LastReplyDoneNs;
        if (!Query(rig, send)) return false;
        const int64_t done = ReplyDoneNs(rig.Sim, before);
        latencyUs.push_back(static_cast<double>(rig.DecodedAt - done) / 1000.0);
        if (screen) screen->Stamp(done);
      }
      ::access("@queries-end", F_OK);
      return true;
    });
    if (!ok) {
      state.SkipWithError("no reply in the window");
      return;
    }
  }
  const double n = static_cast<double>(N) * static_cast<double>(state.iterations());
  state.counters["raw_queries_per_s"] = n / raw.Seconds;
  state.counters["raw_cpu_ms_per_query"] = 1000.0 * raw.Cpu / n;
  state.counters["raw_switches_per_query"] = raw.Switches / n;
  state.counters["window_queries_per_s"] = n / window.Seconds;
  state.counters["window_cpu_ms_per_query"] = 1000.0 * window.Cpu / n;
  state.counters["window_switches_per_query"] = window.Switches / n;
  state.counters["window_vs_raw_rate"] = raw.Seconds / window.Seconds;
  if (screen) {
    // The last lines reach the screen at the next frame.
    const int64_t end = NowNs() + 1'000'000'000;
    while (!screen->Waiting.empty() && NowNs() < end) Application->HandleMessage();
    if (!screen->Waiting.empty()) return state.SkipWithError("the monitor did not show its last lines");
    const double maxUs = *std::max_element(screen->Us.begin(), screen->Us.end());
    state.counters["reply_to_screen_median_ms"] = Median(screen->Us) / 1000.0;
    state.counters["reply_to_screen_max_ms"] = maxUs / 1000.0;
    state.counters["reply_to_screen_max_frames"] = maxUs * 1000.0 / static_cast<double>(DisplayFrameNs(screen->Edit));
    state.counters["monitor_paints_per_s"] = screen->Paints * 1e9 / static_cast<double>(NowNs() - shownFrom);
    state.counters["hidden_cpu_ms_per_query"] = 1000.0 * hidden.Cpu / n;
    state.counters["hidden_switches_per_query"] = hidden.Switches / n;
    state.counters["cpu_vs_hidden"] = hidden.Cpu > 0 ? window.Cpu / hidden.Cpu : 0;
  }
  const double monitorUs = Median(latencyUs);
  state.counters["median_reply_to_monitor_us"] = monitorUs;
  if (qspUs > 0) {
    state.counters["qserialport_reply_to_read_us"] = qspUs;
    state.counters["reply_to_monitor_vs_qserialport"] = monitorUs / qspUs;
  } else {
    state.SetLabel(qspUs < 0 && RCV_BENCH_QSERIALPORT ? "QSerialPort did not answer"
                                                      : "QSerialPort is not installed: no reply-to-read reference");
  }
}
BENCHMARK(BM_WindowQueriesAgainstReferences)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A long run through the window: the rate over the last 1,000 queries against the first
// 1,000 (the monitors keep growing: the sent-lines monitor keeps every line), and the
// resident memory each query adds.
void BM_WindowSignalStrengthQueriesLongRun(benchmark::State& state) {
  WindowRig rig;
  if (!MainForm->ComPort1->Connected()) {
    state.SkipWithError("port did not open");
    return;
  }
  auto send = [] { MainForm->VrDemoButton46Click(MainForm->VrDemoButton46); };
  const int blocks = static_cast<int>(state.range(0) / 1000);
  std::vector<double> rates;
  double rss0 = RssBytes();
  for (auto _ : state) {
    for (int b = 0; b < blocks; ++b) {
      int64_t t0 = NowNs();
      for (int i = 0; i < 1000; ++i)
        if (!Query(rig, send)) {
          state.SkipWithError("no reply");
          return;
        }
      rates.push_back(1000.0 / (static_cast<double>(NowNs() - t0) / 1e9));
    }
  }
  if (rates.empty()) return;
  state.counters["first_1000_per_s"] = rates.front();
  state.counters["last_1000_per_s"] = rates.back();
  state.counters["last_vs_first_percent"] = 100.0 * rates.back() / rates.front();
  state.counters["rss_growth_bytes_per_query"] = (RssBytes() - rss0) / (1000.0 * static_cast<double>(rates.size()));
  state.counters["sent_monitor_lines"] = MainForm->Memo2->Lines()->Count();
}
BENCHMARK(BM_WindowSignalStrengthQueriesLongRun)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// Repeat time-domain sampling on the time page, one sampling step after another as soon as
// the previous sample's reply is in: the resident memory each sample adds once the monitors
// have reached their steady size (range 0 samples, the first half of them a warm-up), and the
// characters the sent-lines monitor holds at the end.
void BM_WindowTimeDomainSamplingMemory(benchmark::State& state) {
  WindowRig rig;
  if (!MainForm->ComPort1->Connected()) {
    state.SkipWithError("port did not open");
    return;
  }
  MainForm->PageControl1->SetActivePage(MainForm->TabSheet1);
  MainForm->PageControl1Change(MainForm->PageControl1);
  MainForm->PageControl2->SetActivePage(MainForm->TabSheet6);
  MainForm->PageControl2Change(MainForm->PageControl2);
  MainForm->AbColBitBtn1->SetChecked(true);
  MainForm->VrTimer3->SetEnabled(false);  // the steps come from here, each after its reply
  auto sample = [&] {
    int before = rig.Decoded;
    MainForm->VrTimer3Timer(MainForm->VrTimer3);
    int64_t deadline = NowNs() + 5'000'000'000;
    while (rig.Decoded == before && NowNs() < deadline) Application->HandleMessage();
    return rig.Decoded != before;
  };
  // The sampled reply reaches the sent-lines monitor: count it there.
  auto append = MainForm->Link.AppendMemo2;
  MainForm->Link.AppendMemo2 = [&](const String& s) {
    append(s);
    if (s.find(u"dBm") != String::npos) ++rig.Decoded;
  };
  const int64_t samples = state.range(0);
  double rssHalf = 0;
  for (auto _ : state) {
    for (int64_t i = 0; i < samples; ++i) {
      if (i == samples / 2) rssHalf = RssBytes();
      if (!sample()) {
        state.SkipWithError("no reply");
        return;
      }
    }
  }
  state.counters["rss_growth_bytes_per_sample"] = (RssBytes() - rssHalf) / static_cast<double>(samples - samples / 2);
  state.counters["sent_monitor_chars"] = static_cast<double>(MainForm->Memo2->Text().size());
}
BENCHMARK(BM_WindowTimeDomainSamplingMemory)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A flood of received bytes at pty speed, echoed into the control-page monitor: the
// longest the window goes without serving a 10 ms timer, and the time spent in the
// receive handler. Range 0: MiB sent; range 1: 0 for one endless line ('Z'), 1 for reply
// frames ("*5A" CR LF).
void BM_WindowFlood(benchmark::State& state) {
  WindowRig rig;
  if (!MainForm->ComPort1->Connected()) {
    state.SkipWithError("port did not open");
    return;
  }
  int64_t maxGap = 0, last = 0, rxNs = 0;
  TTimer tick(nullptr);
  tick.SetInterval(10);
  tick.SetOnTimer([&](TObject*) {
    int64_t now = NowNs();
    if (last) maxGap = std::max(maxGap, now - last);
    last = now;
  });
  auto rx = MainForm->ComPort1->OnRxChar;
  MainForm->ComPort1->OnRxChar = [&](TObject* Sender, int Count) {
    int64_t t0 = NowNs();
    rx(Sender, Count);
    rxNs += NowNs() - t0;
  };
  std::string chunk(65536, 'Z');
  if (state.range(1) == 1)
    for (size_t i = 0; i + 5 <= chunk.size(); i += 5) chunk.replace(i, 5, "*5A\r\n");
  const size_t total = static_cast<size_t>(state.range(0)) << 20;
  for (auto _ : state) {
    std::atomic<bool> sent{false};
    tick.SetEnabled(true);
    std::thread peer([&] {
      for (size_t n = 0; n < total; n += chunk.size()) rig.Sim.Send(chunk);
      sent = true;
    });
    while (!sent) Application->HandleMessage();
    peer.join();
    // What is still buffered drains while the timer goes on being measured.
    int64_t end = NowNs() + 500'000'000;
    while (NowNs() < end) Application->HandleMessage();
    tick.SetEnabled(false);
  }
  state.counters["max_tick_gap_ms"] = static_cast<double>(maxGap) / 1e6;
  state.counters["rx_handler_ms"] = static_cast<double>(rxNs) / 1e6;
}
BENCHMARK(BM_WindowFlood)->Args({50, 0})->Args({50, 1})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Range 0: as started, with the top bar's stopwatch counting (the instrument library's
// flash timer wakes the GUI thread once a second for it). Range 1: the stopwatch stopped,
// with ten wake-ups a second like a window's ordinary traffic.
void BM_WindowIdleCpuWithPortOpen(benchmark::State& state) {
  WindowRig rig;
  TTimer wake(nullptr);
  if (state.range(0) == 1) {
    MainForm->AbOpHourCounter1Click(MainForm->AbOpHourCounter1);
    wake.SetInterval(100);
    wake.SetOnTimer([](TObject*) {});
    wake.SetEnabled(true);
  }
  double cpu = 0;
  for (auto _ : state) cpu = IdleCpuPercent();
  state.counters["cpu_percent_of_core"] = cpu;
}
BENCHMARK(BM_WindowIdleCpuWithPortOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
