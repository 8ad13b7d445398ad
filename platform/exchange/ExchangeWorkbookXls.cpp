// .xls workbooks, read only, with libfreexl in a child process of its own.
#include <freexl.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>

#include "platform/exchange/ExchangeWorkbook_p.h"
#include "platform/rtl/SysUtils.h"

namespace exchange {

using namespace detail;

namespace {

// The largest .xls file read.
constexpr int64_t kMaxXlsBytes = int64_t(1) << 30;

// Whether a compound file's directory can be read safely: its chain of sectors lies within the
// file and ends properly, and every entry keeps its name within the 64 bytes an entry holds.
// The .xls library takes a name's length as written and reads a directory it cannot find from
// whatever its buffer holds; given a long name or a missing directory it reads past its own
// buffer, so such files are refused first. Files that are no compound file are left to it.
bool DirectoryReadable(const std::string& F) {
  auto u16 = [&](size_t At) { return At + 2 <= F.size() ? uint32_t(uint8_t(F[At])) | uint32_t(uint8_t(F[At + 1])) << 8 : 0u; };
  auto u32 = [&](size_t At) { return At + 4 <= F.size() ? u16(At) | u16(At + 2) << 16 : 0xFFFFFFFFu; };
  static const char kMagic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  if (F.size() < 512 || F.compare(0, 8, kMagic, 8) != 0) return true;
  const uint32_t shift = u16(0x1E);
  if (shift != 9 && shift != 12) return true;
  const size_t size = size_t(1) << shift, sectors = F.size() / size;
  if (sectors < 2) return false;
  auto sectorAt = [&](uint32_t S) { return S < sectors - 1 ? (size_t(S) + 1) * size : std::string::npos; };
  // The allocation table's sectors: 109 in the header, more in a chain of DIFAT sectors.
  std::vector<uint32_t> fatSectors;
  for (size_t i = 0; i < 109; ++i) fatSectors.push_back(u32(0x4C + 4 * i));
  for (uint32_t d = u32(0x44), n = 0; n < sectors && sectorAt(d) != std::string::npos; ++n) {
    const size_t at = sectorAt(d);
    for (size_t i = 0; i + 1 < size / 4; ++i) fatSectors.push_back(u32(at + 4 * i));
    d = u32(at + size - 4);
  }
  auto next = [&](uint32_t S) -> uint32_t {
    const size_t perSector = size / 4, k = S / perSector;
    if (k >= fatSectors.size()) return 0xFFFFFFFFu;
    const size_t at = sectorAt(fatSectors[k]);
    return at == std::string::npos ? 0xFFFFFFFFu : u32(at + 4 * (S % perSector));
  };
  constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
  uint32_t s = u32(0x30);
  if (s == kEndOfChain) return false;
  for (size_t n = 0; s != kEndOfChain; ++n, s = next(s)) {
    if (n >= sectors || sectorAt(s) == std::string::npos) return false;
    for (size_t e = sectorAt(s); e < sectorAt(s) + size; e += 128)
      if (u16(e + 64) > 64) return false;
  }
  return true;
}

// The .xls library trusts the lengths and offsets a file gives: a damaged file makes it read
// past its buffers, free memory it never allocated or ask for gigabytes. So it runs in a child
// process of its own, limited in memory and time, that sends the sheet names and the cells back
// through a pipe; whatever the library does to a damaged file stays in the child, and the
// caller gets a clear error instead.
//
// A record on the pipe: a tag, the payload's length (4 bytes, least significant first) and
// the payload. A cell's payload is its row (4 bytes), its column (2 bytes) and its text.
enum : char { kXlsName = 'N', kXlsCell = 'C', kXlsError = 'E', kXlsNoSheet = 'W', kXlsDone = 'D' };
constexpr uint32_t kMaxXlsRecord = uint32_t(1) << 20;
// How long the child may go without sending anything, and the memory it may take on top of
// what it had at its start.
constexpr int kXlsQuietMs = 60000;
constexpr rlim_t kXlsMemory = rlim_t(1) << 30;

void PutLE(std::string& S, uint32_t V, int Bytes) {
  for (int i = 0; i < Bytes; ++i) S += static_cast<char>(V >> (8 * i) & 0xFF);
}

uint32_t GetLE(std::string_view S, size_t At, int Bytes) {
  uint32_t v = 0;
  for (int i = 0; i < Bytes; ++i) v |= uint32_t(uint8_t(S[At + i])) << (8 * i);
  return v;
}

// The child's side: everything it says goes through Put; it ends with _exit, so nothing of the
// parent's state (buffers, handlers, destructors) runs twice.
class TXlsChild {
 public:
  explicit TXlsChild(int Fd) : FFd(Fd) {}
  void Put(char Tag, std::string_view Payload) {
    std::string r(1, Tag);
    PutLE(r, static_cast<uint32_t>(std::min<size_t>(Payload.size(), kMaxXlsRecord)), 4);
    r.append(Payload.substr(0, kMaxXlsRecord));
    for (size_t done = 0; done < r.size();) {
      const ssize_t n = ::write(FFd, r.data() + done, r.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ::_exit(3);  // the parent has gone
      done += static_cast<size_t>(n);
    }
  }
  [[noreturn]] void Stop(char Tag, std::string_view Payload = {}) {
    Put(Tag, Payload);
    ::_exit(0);
  }

 private:
  int FFd;
};

// Set by the sanitizers when the program is built with them: a failure in the child must not
// run the handler the parent set (a fuzzer's, which would report the parent's input).
extern "C" void __sanitizer_set_death_callback(void (*Callback)()) __attribute__((weak));

// Reads the workbook in the child: the sheet names, then (with a sheet asked for) the cells of
// the sheet named (the first sheet for an empty name).
[[noreturn]] void ReadXlsInChild(int Fd, const std::string& Path, const String* SheetName) {
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(nullptr);
  // What the library or a checker says on its way down is of no use to the user: the parent
  // reports the file as damaged.
  const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (quiet >= 0) ::dup2(quiet, STDERR_FILENO);
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long pages = 0;
  if (statm) {
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  const rlimit memory{pages * rlim_t(::sysconf(_SC_PAGESIZE)) + kXlsMemory, pages * rlim_t(::sysconf(_SC_PAGESIZE)) + kXlsMemory};
  ::setrlimit(RLIMIT_AS, &memory);
  const rlimit cpu{60, 61};
  ::setrlimit(RLIMIT_CPU, &cpu);
  TXlsChild out(Fd);
  const void* h = nullptr;
  if (freexl_open(Path.c_str(), &h) != FREEXL_OK) out.Stop(kXlsError, "not a readable .xls workbook");
  unsigned int count = 0;
  if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) out.Stop(kXlsError, "no worksheet list");
  int index = -1;
  for (unsigned int i = 0; i < count && i <= 0xFFFF; ++i) {
    const char* n = nullptr;
    if (freexl_get_worksheet_name(h, static_cast<unsigned short>(i), &n) != FREEXL_OK)
      out.Stop(kXlsError, "a worksheet name does not read");
    const std::string name = n ? n : "";
    out.Put(kXlsName, name);
    if (SheetName && (SheetName->empty() ? index < 0 : FromUtf8(name) == *SheetName)) index = static_cast<int>(i);
  }
  if (!SheetName) out.Stop(kXlsDone);
  if (index < 0) out.Stop(kXlsNoSheet);
  unsigned int rows = 0;
  unsigned short cols = 0;
  if (freexl_select_active_worksheet(h, static_cast<unsigned short>(index)) != FREEXL_OK ||
      freexl_worksheet_dimensions(h, &rows, &cols) != FREEXL_OK)
    out.Stop(kXlsError, "the worksheet does not read");
  std::string cell;
  for (unsigned int r = 0; r < rows; ++r)
    for (unsigned short c = 0; c < cols; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK) out.Stop(kXlsError, "a cell does not read");
      cell.clear();
      PutLE(cell, r + 1, 4);
      PutLE(cell, c + 1u, 2);
      switch (v.type) {
        case FREEXL_CELL_INT: cell += std::to_string(v.value.int_value); break;
        case FREEXL_CELL_DOUBLE: cell += NumberText(v.value.double_value); break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: cell += v.value.text_value ? v.value.text_value : ""; break;
        default: continue;
      }
      out.Put(kXlsCell, cell);
    }
  out.Stop(kXlsDone);
}

// The parent's side: starts the child, hands each name and cell on as it comes, and stops the
// child at any error (its own or the caller's).
class TXlsReader {
 public:
  TXlsReader(const String& FileName, const String* SheetName) : FFileName(FileName) {
    if (!FileExists(FileName)) Fail(ReadError(FileName), FileName, "the file does not exist");
    std::string bytes;
    try {
      bytes = ReadFileBytes(FileName, kMaxXlsBytes);
    } catch (const Exception& e) {
      Fail(ReadError(FileName), FileName, Utf8(e.Message()));
    }
    if (!DirectoryReadable(bytes)) Fail(ReadError(FileName), FileName, "the file's directory is damaged");
    const std::string path = Utf8(FileName);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) Fail(ReadError(FileName), FileName, "cannot start its reader: " + std::string(std::strerror(errno)));
    FPid = ::fork();
    if (FPid == 0) {
      ::close(fds[0]);
      ReadXlsInChild(fds[1], path, SheetName);
    }
    const int err = errno;
    ::close(fds[1]);
    FFd = fds[0];
    if (FPid < 0) Fail(ReadError(FileName), FileName, "cannot start its reader: " + std::string(std::strerror(err)));
  }
  ~TXlsReader() {
    if (FFd >= 0) ::close(FFd);
    if (FPid > 0) {
      ::kill(FPid, SIGKILL);
      Reap();
    }
  }
  TXlsReader(const TXlsReader&) = delete;
  TXlsReader& operator=(const TXlsReader&) = delete;

  // Reads the child's records to its end; throws what the child reported, or that the workbook
  // is damaged when the child did not finish.
  void Run(const std::function<void(const std::string&)>& OnName, const std::function<void(int, int, String)>& OnCell,
           const String* SheetName) {
    std::string buf;
    char chunk[65536];
    bool done = false, noSheet = false;
    std::string error;
    for (;;) {
      pollfd p{FFd, POLLIN, 0};
      const int ready = ::poll(&p, 1, kXlsQuietMs);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) Fail(ReadError(FFileName), FFileName, "reading the workbook takes too long");
      const ssize_t n = ::read(FFd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      buf.append(chunk, static_cast<size_t>(n));
      size_t at = 0;
      while (buf.size() - at >= 5) {
        const uint32_t len = GetLE(buf, at + 1, 4);
        if (len > kMaxXlsRecord || done) Damaged();
        if (buf.size() - at - 5 < len) break;
        const char tag = buf[at];
        const std::string payload = buf.substr(at + 5, len);
        at += 5 + len;
        switch (tag) {
          case kXlsName: OnName(payload); break;
          case kXlsCell:
            if (payload.size() < 6) Damaged();
            OnCell(static_cast<int>(GetLE(payload, 0, 4)), static_cast<int>(GetLE(payload, 4, 2)), GridLines(payload.substr(6)));
            break;
          case kXlsError: error = payload, done = true; break;
          case kXlsNoSheet: noSheet = done = true; break;
          case kXlsDone: done = true; break;
          default: Damaged();
        }
      }
      buf.erase(0, at);
    }
    ::close(FFd);
    FFd = -1;
    const int status = Reap();
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) Fail(ReadError(FFileName), FFileName, "reading the workbook takes too long");
    if (!done || !buf.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) Damaged();
    if (!error.empty()) Fail(ReadError(FFileName), FFileName, error);
    if (noSheet) {
      if (!SheetName || SheetName->empty()) Fail(ReadError(FFileName), FFileName, "the workbook holds no worksheet");
      throw EExchangeError(u"Excel worksheet " + *SheetName + u" not found");
    }
  }

 private:
  // The child also fails when a sound workbook needs more than its memory.
  [[noreturn]] void Damaged() { Fail(ReadError(FFileName), FFileName, "the workbook is damaged or too large to read"); }
  int Reap() {
    int status = 0;
    while (::waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
    }
    FPid = -1;
    return status;
  }

  String FFileName;
  pid_t FPid = -1;
  int FFd = -1;
};

}  // namespace

namespace detail {

std::vector<String> XlsSheets(const String& FileName) {
  std::vector<String> names;
  TXlsReader(FileName, nullptr)
      .Run([&](const std::string& N) { names.push_back(FromUtf8(N)); }, [](int, int, String) {}, nullptr);
  return names;
}

TSheetData ReadXls(const String& FileName, const String& SheetName) {
  TCollector out;
  out.FileName = FileName;
  TXlsReader(FileName, &SheetName)
      .Run([](const std::string&) {}, [&](int R, int C, String T) { out.Add(R, C, std::move(T)); }, &SheetName);
  return std::move(out.Data);
}

}  // namespace detail
}  // namespace exchange
