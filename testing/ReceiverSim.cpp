/*
 * Runs a simulated receiver on a thread that sleeps in poll on the pty master and an eventfd. The
 * thread splits incoming bytes into CR LF lines and records each line with its arrival time under
 * FMutex, waking waiters, then writes the reply that Reply builds. Reply consults Override first
 * and keeps the receiver's state under FStateMutex. The destructor sets the stop flag and writes
 * the eventfd so that the thread leaves poll, and joins it before the descriptors close.
 */
#include "testing/ReceiverSim.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace {

// Zero-pads to digits and keeps only the last digits characters, so a wider value is cut: 0x1234
// with 2 digits gives 34.
std::string Hex(uint32_t v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, v);
  return std::string(buf).substr(std::string(buf).size() - static_cast<size_t>(digits));
}

bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

// The only codes that mode and channel lines accept.
const char* const CodeNames[] = {"00", "01", "10", "11"};
bool IsCode(const std::string& s) {
  for (const char* c : CodeNames)
    if (s == c) return true;
  return false;
}

}  // namespace

ReceiverSim::ReceiverSim() {
  char name[256];
  // Raw from the start: the held slave end must not echo what the receiver writes.
  termios raw{};
  ::cfmakeraw(&raw);
  if (::openpty(&FMaster, &FSlave, name, &raw, nullptr) != 0) throw std::runtime_error("openpty failed");
  FPath = name;
  ::fcntl(FMaster, F_SETFL, O_NONBLOCK);
  FWake = ::eventfd(0, EFD_CLOEXEC);
  // Started last, once every descriptor it uses exists.
  FThread = std::thread([this] { Run(); });
}

ReceiverSim::~ReceiverSim() {
  FStop = true;
  const uint64_t one = 1;
  // Any nonzero count makes the eventfd readable and ends the thread's poll.
  [[maybe_unused]] ssize_t woke = ::write(FWake, &one, sizeof one);
  // Joined before the descriptors close, as the thread uses them until it leaves.
  FThread.join();
  ::close(FWake);
  ::close(FSlave);
  ::close(FMaster);
}

std::vector<std::string> ReceiverSim::Lines() const {
  std::lock_guard lk(FMutex);
  return FLines;
}

std::vector<int64_t> ReceiverSim::LineTimesNs() const {
  std::lock_guard lk(FMutex);
  return FLineTimes;
}

void ReceiverSim::ClearLines() {
  std::lock_guard lk(FMutex);
  FLines.clear();
  FLineTimes.clear();
}

bool ReceiverSim::WaitForLines(size_t Count) const {
  std::unique_lock lk(FMutex);
  // The predicate is checked again on each notify; false only when the patience ran out.
  return FCond.wait_for(lk, test_patience::kWait, [&] { return FLines.size() >= Count; });
}

void ReceiverSim::Send(const std::string& Bytes) { Write(Bytes); }

void ReceiverSim::Write(const std::string& Bytes) {
  size_t done = 0;
  while (done < Bytes.size()) {
    // Loops until every byte went out; a failed or zero write waits 1 ms and tries again.
    ssize_t n = ::write(FMaster, Bytes.data() + done, Bytes.size() - done);
    if (n > 0) done += static_cast<size_t>(n);
    else ::usleep(1000);
  }
}

std::string ReceiverSim::Reply(const std::string& Line) {
  std::lock_guard lk(FStateMutex);
  if (Override) {
    std::string r = Override(Line);
    // An empty text from Override falls through to the receiver's own answer.
    if (!r.empty()) return r;
  }
  auto frame = [](const std::string& body) { return "*" + body + "\r\n"; };
  // The argument starts after a two-letter command and a space; a trailing "/W" is stripped.
  std::string arg = Line.size() > 3 ? Line.substr(3) : std::string();
  bool store = arg.size() >= 2 && arg.substr(arg.size() - 2) == "/W";
  if (store) arg.resize(arg.size() - 2);

  if (Line == "MD") return frame(ModeCode);
  if (StartsWith(Line, "MD ")) {
    if (!IsCode(arg)) return frame("NG");
    ModeCode = arg;
    return frame("OK");
  }
  if (Line == "CH") return frame(ChannelCode);
  if (StartsWith(Line, "CH ")) {
    if (IsCode(arg)) {
      ChannelCode = arg;
    } else if (arg.size() == 2 && arg[0] == 'F' && std::isxdigit(static_cast<unsigned char>(arg[1]))) {
      // The hex digit after F picks the scan channel: "CH FA" sets 10.
      ScanChannel = std::stoi(arg.substr(1), nullptr, 16);  // "CH F1".."CH FA": scan channel
    } else {
      return frame("NG");
    }
    return frame("OK");
  }
  if (Line == "RS") {
    if (SilentChannels.count(ScanChannel)) return std::string();
    auto level = ChannelLevels.find(ScanChannel);
    int dbm = level != ChannelLevels.end() ? level->second : LevelDbm;
    // Reports the magnitude as two hex digits: -90 dBm gives 5A.
    return frame(Hex(static_cast<uint32_t>(-dbm) & 0xFF, 2));
  }
  if (Line == "VE") return frame(Version);
  if (Line == "ID ALL /R") {
    if (Ids.empty()) return frame("No ID");
    std::string out;
    // Each ID is sent as its low 20 bits in five hex digits, one frame per ID.
    for (uint32_t id : Ids) out += frame(Hex(id & 0xFFFFF, 5));
    return out;
  }
  if (Line == "ID ALL /E") {
    Ids.clear();
    return frame("OK");
  }
  if (StartsWith(Line, "ID ") && Line.size() > 5) {
    std::string op = Line.substr(Line.size() - 2);
    // The last two characters are the operation and the text between is a decimal number: "ID
    // 12/W" gives 12.
    std::string value = Line.substr(3, Line.size() - 5);
    char* end = nullptr;
    unsigned long n = std::strtoul(value.c_str(), &end, 10);
    if (value.empty() || *end) return frame("NG");
    if (op == "/W") {
      Ids.push_back(static_cast<uint32_t>(n));
      // Replies with the new address in three hex digits: the first ID gets 000.
      return frame(Hex(static_cast<uint32_t>(Ids.size() - 1), 3));
    }
    if (op == "/D") {
      for (size_t i = 0; i < Ids.size(); ++i)
        if (Ids[i] == n) {
          Ids.erase(Ids.begin() + static_cast<long>(i));
          return frame("OK");
        }
      return frame("NG");
    }
    if (op == "/E") {
      // Here the number is an address, not an ID.
      if (n >= Ids.size()) return frame("NG");
      Ids.erase(Ids.begin() + static_cast<long>(n));
      return frame("OK");
    }
  }
  return frame("NG");
}

void ReceiverSim::Run() {
  std::string pending;
  while (!FStop) {
    // Asleep until the tool writes or the receiver is stopped: nothing wakes it otherwise.
    pollfd p[2] = {{FMaster, POLLIN, 0}, {FWake, POLLIN, 0}};
    // A wake-up from the eventfd alone reads nothing; the loop test then sees FStop.
    if (::poll(p, 2, -1) <= 0 || !(p[0].revents & POLLIN)) continue;
    char buf[256];
    ssize_t n = ::read(FMaster, buf, sizeof buf);
    if (n <= 0) continue;
    pending.append(buf, static_cast<size_t>(n));
    size_t end;
    // A line may arrive in pieces, or several in one read; pending keeps the tail without CR LF
    // for the next read.
    while ((end = pending.find("\r\n")) != std::string::npos) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 2);
      int64_t arrived = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
      {
        std::lock_guard lk(FMutex);
        FLines.push_back(line);
        FLineTimes.push_back(arrived);
      }
      FCond.notify_all();
      // Built after the line is recorded and waiters are woken, so a test can see the line before
      // its reply is written.
      std::string reply = Reply(line);
      if (int delay = ReplyDelayMs.load(); delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
      if (SplitReplies) {
        for (char c : reply) {
          Write(std::string(1, c));
          ::usleep(3000);
        }
      } else {
        Write(reply);
      }
      // Set after the last byte of the reply, split or not.
      LastReplyDoneNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    }
  }
}
