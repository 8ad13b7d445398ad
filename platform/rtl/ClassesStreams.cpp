// Streams: the abstract stream, file, memory and string streams.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>

#include "platform/rtl/Classes.h"
#include "platform/rtl/FileReadStream.h"
#include "platform/rtl/ReadFile_p.h"
#include "platform/rtl/ReplacingFile.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------------------
// TStream

int64_t TStream::Size() {
  int64_t pos = Seek(0, soCurrent);
  int64_t size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

void TStream::SetSize(int64_t) {}

void TStream::ReadBuffer(void* Buffer, int32_t Count) {
  if (Count > 0 && Read(Buffer, Count) != Count) throw EReadError(u"Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int32_t Count) {
  if (Count > 0 && Write(Buffer, Count) != Count) throw EWriteError(u"Stream write error");
}

int64_t TStream::CopyFrom(TStream* Source, int64_t Count) {
  if (Count == 0) {
    Source->SetPosition(0);
    Count = Source->Size();
  }
  const int64_t total = Count;
  std::vector<uint8_t> buf(static_cast<size_t>(std::min<int64_t>(Count, 64 * 1024)) + 1);
  while (Count > 0) {
    int32_t n = static_cast<int32_t>(std::min<int64_t>(Count, static_cast<int64_t>(buf.size())));
    Source->ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    Count -= n;
  }
  return total;
}

// ---------------------------------------------------------------------------
// TFileStream

namespace {

String FileErrorText(const char* what, const String& name, int err) {
  return UTF8ToString(what) + u" \"" + name + u"\". " + SysErrorMessage(err);
}

}  // namespace

String CreateFileErrorText(const String& FileName, int Err) { return FileErrorText("Cannot create file", FileName, Err); }

namespace {

// Reads Count bytes from the file Handle, fewer only at its end; -1 on an error (in errno).
int32_t ReadUpTo(int Handle, void* Buffer, int32_t Count) {
  auto* p = static_cast<uint8_t*>(Buffer);
  int32_t done = 0;
  while (done < Count) {
    ssize_t n = ::read(Handle, p + done, static_cast<size_t>(Count - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

// The path of a file beside Path whose name is Path's name followed by Suffix, the name cut
// (at a character's start) so that it stays within the system's limit on a name's length.
std::string TempPathBeside(const std::string& Path, const std::string& Suffix) {
  const size_t slash = Path.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t keep = Path.size() - nameStart;
  constexpr size_t kNameMax = NAME_MAX;
  if (keep + Suffix.size() > kNameMax) {
    keep = kNameMax > Suffix.size() ? kNameMax - Suffix.size() : 0;
    // No UTF-8 sequence is cut: the name goes back and forth through UTF-16.
    while (keep > 0 && (static_cast<uint8_t>(Path[nameStart + keep]) & 0xC0) == 0x80) --keep;
  }
  return Path.substr(0, nameStart + keep) + Suffix;
}

// The whole of a small file the system makes (under /proc, whose files show no size), at most
// 1 MiB; false when it cannot be read.
bool ReadSmallFile(const std::string& Path, std::string& Into) {
  const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  Into.clear();
  char buf[8192];
  int32_t n = 0;
  while (Into.size() < (size_t(1) << 20) && (n = ReadUpTo(fd, buf, sizeof buf)) > 0) Into.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return n >= 0;
}

// When a process started, in clock ticks since the epoch (its start since boot plus the boot's
// time); 0 when no process has that id. The boot's time as the system gives it may differ by a
// second between two readings, which SameStart allows for.
int64_t ProcessStart(pid_t Pid) {
  static const int64_t ticks = ::sysconf(_SC_CLK_TCK) > 0 ? ::sysconf(_SC_CLK_TCK) : 100;
  static const int64_t boot = []() -> int64_t {
    std::string stat;
    if (ReadSmallFile("/proc/stat", stat)) {
      const size_t at = stat.find("\nbtime ");
      if (at != std::string::npos) return std::strtoll(stat.c_str() + at + 7, nullptr, 10);
    }
    return int64_t(0);
  }();
  std::string stat;
  if (!ReadSmallFile("/proc/" + std::to_string(Pid) + "/stat", stat)) return 0;
  // The fields after the command's name (which may hold anything) and its ')': the start is the
  // 22nd field of the line, the 20th after the name.
  size_t at = stat.rfind(')');
  for (int field = 0; at != std::string::npos && field < 20; ++field) at = stat.find(' ', at + 1);
  if (at == std::string::npos) return 0;
  return boot * ticks + std::strtoll(stat.c_str() + at + 1, nullptr, 10);
}

bool SameStart(int64_t A, int64_t B) {
  static const int64_t ticks = ::sysconf(_SC_CLK_TCK) > 0 ? ::sysconf(_SC_CLK_TCK) : 100;
  return std::llabs(A - B) <= 2 * ticks;
}

// The check a save's new file carries in its name: a hash of the name's parts that no name a
// user picks will match by chance.
std::string TempCheck(const std::string& Stem, const std::string& Parts) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (char c : "rcv-replacing-save|" + Stem + "|" + Parts) h = (h ^ static_cast<uint8_t>(c)) * 0x100000001b3ull;
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

// The suffix of a save's new file: the process, the save's serial number, the process's start
// and the check of these ("<pid>-<serial>-<start>-<check>").
std::string TempSuffix(const std::string& Target, pid_t Pid, unsigned Serial, int64_t Start) {
  const std::string parts = std::to_string(Pid) + "-" + std::to_string(Serial) + "-" + std::to_string(Start);
  const size_t slash = Target.rfind('/');
  return "." + parts + "-" + TempCheck(Target.substr(slash == std::string::npos ? 0 : slash + 1), parts) + ".tmp";
}

// Whether Path is the new file a save of Target left when its process ended part way, proven by
// its name (made by TempSuffix, the check matching) and its age: a file that existed before the
// process it names started, or since the process now holding that id started, is another's.
bool IsDeadSavesTemp(const std::string& Target, const std::string& Path) {
  constexpr std::string_view kTmp = ".tmp";
  if (Path.size() <= kTmp.size() || Path.compare(Path.size() - kTmp.size(), kTmp.size(), kTmp) != 0) return false;
  // ".<pid>-<serial>-<start>-<check>.tmp": four fields of digits (the check of hex digits) back
  // from the end.
  size_t end = Path.size() - kTmp.size();
  std::string fields[4];
  for (int i = 3; i >= 0; --i) {
    size_t begin = end;
    while (begin > 0 && std::isxdigit(static_cast<unsigned char>(Path[begin - 1]))) --begin;
    if (begin == end || begin == 0 || end - begin > 20 || Path[begin - 1] != (i == 0 ? '.' : '-')) return false;
    fields[i] = Path.substr(begin, end - begin);
    end = begin - 1;
  }
  for (int i = 0; i < 3; ++i)
    if (!std::all_of(fields[i].begin(), fields[i].end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) return false;
  const long long pid = std::strtoll(fields[0].c_str(), nullptr, 10);
  const unsigned long serial = std::strtoul(fields[1].c_str(), nullptr, 10);
  const long long start = std::strtoll(fields[2].c_str(), nullptr, 10);
  if (pid <= 0 || pid > INT_MAX || serial > UINT_MAX || start <= 0) return false;
  if (TempPathBeside(Target, TempSuffix(Target, static_cast<pid_t>(pid), static_cast<unsigned>(serial), start)) != Path)
    return false;
  struct stat st {};
  if (::lstat(Path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  static const int64_t ticks = ::sysconf(_SC_CLK_TCK) > 0 ? ::sysconf(_SC_CLK_TCK) : 100;
  // The file's last change in clock ticks, rounded up: a save's file changes after its start.
  const int64_t changed = int64_t(st.st_mtim.tv_sec) * ticks + (int64_t(st.st_mtim.tv_nsec) * ticks + 999999999) / 1000000000;
  if (changed + 2 * ticks < start) return false;
  const int64_t now = ProcessStart(static_cast<pid_t>(pid));
  if (now == 0) return true;              // its process has ended
  if (SameStart(now, start)) return false;  // its process still runs: a save in progress
  // Another process has the id since: only a file older than that process is the ended one's.
  return changed + 2 * ticks < now;
}

// Removes the new files that saves of Target killed part way left beside it; any other file,
// whatever its name, stays.
void RemoveStaleTemps(const std::string& Target) {
  const size_t slash = Target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : Target.substr(0, slash + 1);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const std::string prefix = slash == std::string::npos ? std::string() : folder;
  while (const dirent* e = ::readdir(dir)) {
    const std::string path = prefix + e->d_name;
    if (IsDeadSavesTemp(Target, path)) ::unlink(path.c_str());
  }
  ::closedir(dir);
}

// Makes what was written to a file, or a rename in a folder, last through a power loss. A file
// system that cannot sync (EINVAL) keeps no less than before.
int SyncHandle(int Handle) { return ::fsync(Handle) == 0 || errno == EINVAL ? 0 : errno; }

int SyncPath(const std::string& Path, int Flags) {
  const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | Flags);
  if (fd < 0) return errno;
  const int err = SyncHandle(fd);
  ::close(fd);
  return err;
}

constexpr size_t kStartWritingEvery = size_t(4) << 20;

// A replaced file from this size on is let go apart from the save: the last reference to a file
// that lost its name frees its pages and blocks, some 20 ms for 50 MiB, which the rename would
// otherwise spend before the save returns.
constexpr int64_t kReleaseApartFrom = int64_t(4) << 20;

// Closes Handle on a thread of its own (inline when no thread can be had).
void CloseApart(int Handle) {
  try {
    std::thread([Handle] { ::close(Handle); }).detach();
  } catch (const std::system_error&) {
    ::close(Handle);
  }
}

}  // namespace

TReplacingFileStream::TReplacingFileStream(const String& FileName) : FFileName(FileName) {
  FTarget = StringToUTF8(FileName);
  if (FTarget.empty()) Fail(ENOENT);
  // A link is followed: the file it names is replaced, the link stays.
  if (char* real = ::realpath(FTarget.c_str(), nullptr)) {
    FTarget = real;
    ::free(real);
  }
  struct stat st {};
  const bool exists = ::stat(FTarget.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) Fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  if (exists) {
    // A file that may not be written is not replaced either (opened, not truncated, to ask).
    int probe = ::open(FTarget.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (probe < 0) Fail(errno);
    ::close(probe);
  }
  // The new file beside the old one, so the rename stays on one file system.
  static std::atomic<unsigned> serial{0};
  for (int attempt = 0; FHandle < 0; ++attempt) {
    static const int64_t started = ProcessStart(::getpid());
    FTemp = TempPathBeside(FTarget, TempSuffix(FTarget, ::getpid(), serial++, started));
    FHandle = ::open(FTemp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (FHandle < 0 && (errno != EEXIST || attempt > 100)) {
      FTemp.clear();
      Fail(errno);
    }
  }
  if (exists) FReplacedSize = st.st_size;
  if (exists) {
    // The replacement keeps the old file's permissions and, where allowed, its owner.
    [[maybe_unused]] int owned = ::fchown(FHandle, st.st_uid, st.st_gid);
    if (::fchmod(FHandle, st.st_mode & 07777) != 0) Fail(errno);
  }
}

TReplacingFileStream::~TReplacingFileStream() {
  if (FHandle >= 0) ::close(FHandle);
  if (!FCommitted && !FTemp.empty()) ::unlink(FTemp.c_str());
}

void TReplacingFileStream::Fail(int Err) {
  // Whatever was written is dropped; the old file is untouched.
  if (FHandle >= 0) ::close(FHandle);
  FHandle = -1;
  if (!FTemp.empty() && !FCommitted) ::unlink(FTemp.c_str());
  FTemp.clear();
  throw EFReplaceError(CreateFileErrorText(FFileName, Err), Err, SysErrorMessage(Err));
}

void TReplacingFileStream::CheckOpen() {
  if (FHandle < 0 && (FCommitted || FTemp.empty())) Fail(EBADF);
}

String TReplacingFileStream::TempName() const { return UTF8ToString(FTemp); }

int32_t TReplacingFileStream::Read(void* Buffer, int32_t Count) {
  CheckOpen();
  if (Count <= 0) return 0;
  for (;;) {
    ssize_t n = ::read(FHandle, Buffer, static_cast<size_t>(Count));
    if (n >= 0) return static_cast<int32_t>(n);
    if (errno != EINTR) Fail(errno);
  }
}

void TReplacingFileStream::WriteAll(const void* Data, size_t Size) {
  CheckOpen();
  const char* p = static_cast<const char*>(Data);
  for (size_t done = 0; done < Size;) {
    ssize_t n = ::write(FHandle, p + done, Size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(n < 0 ? errno : ENOSPC);
    done += static_cast<size_t>(n);
  }
  // A large file goes to the disk while the rest is written, not all at Commit's sync: the
  // disk is asked to start on what is written every few MiB (a request that does not wait).
  FUnstarted += Size;
  if (FUnstarted >= kStartWritingEvery) {
    FUnstarted = 0;
    ::sync_file_range(FHandle, 0, 0, SYNC_FILE_RANGE_WRITE);
  }
}

int32_t TReplacingFileStream::Write(const void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  WriteAll(Buffer, static_cast<size_t>(Count));
  return Count;
}

int64_t TReplacingFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  CheckOpen();
  int whence = Origin == soCurrent ? SEEK_CUR : Origin == soEnd ? SEEK_END : SEEK_SET;
  off_t r = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
  if (r < 0) Fail(errno);
  return static_cast<int64_t>(r);
}

void TReplacingFileStream::SetSize(int64_t NewSize) {
  CheckOpen();
  if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0) Fail(errno);
  if (Position() > NewSize) Seek(NewSize, soBeginning);
}

void TReplacingFileStream::CloseHandle() {
  if (FHandle < 0) return;
  // Some file systems report a full disk only when the file is closed.
  int fd = FHandle;
  FHandle = -1;
  if (::close(fd) != 0) Fail(errno);
}

void TReplacingFileStream::Commit() {
  CheckOpen();
  // The new content is on the disk before it takes the old file's name, so that a power loss
  // leaves the old file or the new one, never an empty one; the folder then keeps the rename.
  if (int err = FHandle >= 0 ? SyncHandle(FHandle) : SyncPath(FTemp, 0)) Fail(err);
  CloseHandle();
  // A large file being replaced is held across the rename, so that freeing it falls to the
  // holder's close, done apart (a path reference keeps it as well as an open one).
  const int replaced = FReplacedSize >= kReleaseApartFrom ? ::open(FTarget.c_str(), O_PATH | O_CLOEXEC) : -1;
  if (::rename(FTemp.c_str(), FTarget.c_str()) != 0) {
    const int err = errno;
    if (replaced >= 0) ::close(replaced);
    Fail(err);
  }
  FCommitted = true;
  if (replaced >= 0) CloseApart(replaced);
  // New files that saves of this file killed part way left beside it go with this save.
  RemoveStaleTemps(FTarget);
  // The new file is in place: a folder that cannot be synced only leaves the rename less durable.
  const size_t slash = FTarget.rfind('/');
  if (int err = SyncPath(slash == std::string::npos ? "." : FTarget.substr(0, slash + 1), O_DIRECTORY))
    throw EFReplaceError(u"File \"" + FFileName + u"\" is saved, but its folder could not be synced. " + SysErrorMessage(err), err,
                         SysErrorMessage(err));
}

void SaveFileReplacing(const String& FileName, const void* Data, size_t Size) {
  TReplacingFileStream file(FileName);
  file.WriteAll(Data, Size);
  file.Commit();
}

TFileStream::TFileStream(const String& FileName, uint16_t Mode) : FFileName(FileName) {
  const std::string path = StringToUTF8(FileName);
  int flags = O_CLOEXEC;
  const bool create = (Mode & fmCreate) == fmCreate;
  if (create) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else {
    switch (Mode & 3) {
      case fmOpenWrite: flags |= O_WRONLY; break;
      case fmOpenReadWrite: flags |= O_RDWR; break;
      default: flags |= O_RDONLY; break;
    }
  }
  int fd = path.empty() ? -1 : ::open(path.c_str(), flags, 0666);
  int err = path.empty() ? ENOENT : errno;
  if (fd >= 0) {
    // A folder opens for reading on this system but is no file.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      fd = -1;
      err = EISDIR;
    }
  }
  if (fd < 0) {
    if (create) throw EFCreateError(CreateFileErrorText(FileName, err));
    throw EFOpenError(FileErrorText("Cannot open file", FileName, err));
  }
  FHandle = fd;
}

TFileReadStream::TFileReadStream(const String& FileName, int64_t MaxBytes) : FFileName(FileName) {
  int64_t size = 0;
  FHandle = OpenRegularFile(FileName, MaxBytes, size);
}

TFileReadStream::~TFileReadStream() {
  if (FHandle >= 0) ::close(FHandle);
}

int32_t TFileReadStream::Read(void* Buffer, int32_t Count) {
  const int32_t done = ReadUpTo(FHandle, Buffer, Count);
  if (done < 0) FailReadingFile(FFileName, errno);
  return done;
}

int64_t TFileReadStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  const int whence = Origin == soCurrent ? SEEK_CUR : Origin == soEnd ? SEEK_END : SEEK_SET;
  const off_t r = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
  if (r < 0) FailReadingFile(FFileName, errno);
  return static_cast<int64_t>(r);
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

int32_t TFileStream::Read(void* Buffer, int32_t Count) {
  const int32_t done = ReadUpTo(FHandle, Buffer, Count);
  if (done < 0) throw EReadError(FileErrorText("Cannot read file", FFileName, errno));
  return done;
}

int32_t TFileStream::Write(const void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  const auto* p = static_cast<const uint8_t*>(Buffer);
  int32_t done = 0;
  while (done < Count) {
    ssize_t n = ::write(FHandle, p + done, static_cast<size_t>(Count - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EWriteError(FileErrorText("Cannot write file", FFileName, errno));
    }
    done += static_cast<int32_t>(n);
  }
  return done;
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int whence = Origin == soCurrent ? SEEK_CUR : Origin == soEnd ? SEEK_END : SEEK_SET;
  off_t r = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
  if (r < 0) throw EStreamError(FileErrorText("Cannot seek in file", FFileName, errno));
  return static_cast<int64_t>(r);
}

void TFileStream::SetSize(int64_t NewSize) {
  if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
    throw EStreamError(FileErrorText("Cannot change the size of file", FFileName, errno));
  if (Position() > NewSize) Seek(NewSize, soBeginning);
}

// ---------------------------------------------------------------------------
// TMemoryStream

int32_t TMemoryStream::Read(void* Buffer, int32_t Count) {
  const int64_t size = static_cast<int64_t>(FData.size());
  if (Count <= 0 || FPosition >= size) return 0;
  int32_t n = static_cast<int32_t>(std::min<int64_t>(Count, size - FPosition));
  std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int32_t TMemoryStream::Write(const void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  const auto* bytes = static_cast<const uint8_t*>(Buffer);
  // A gap left by a seek past the end reads as zeros.
  if (FPosition > static_cast<int64_t>(FData.size())) FData.resize(static_cast<size_t>(FPosition));
  // Bytes over existing ones are copied in place; the rest is appended, copied once rather
  // than zero-filled first.
  const size_t over = std::min(static_cast<size_t>(Count), FData.size() - static_cast<size_t>(FPosition));
  if (over > 0) std::memcpy(FData.data() + FPosition, bytes, over);
  FData.insert(FData.end(), bytes + over, bytes + Count);
  FPosition += Count;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t base = Origin == soCurrent ? FPosition : Origin == soEnd ? static_cast<int64_t>(FData.size()) : 0;
  int64_t pos = base + Offset;
  if (pos < 0) throw EStreamError(u"Invalid stream position");
  FPosition = pos;
  return FPosition;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) NewSize = 0;
  FData.resize(static_cast<size_t>(NewSize));
  if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Clear() {
  FData.clear();
  FData.shrink_to_fit();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
  Stream->SetPosition(0);
  int64_t size = Stream->Size();
  std::vector<uint8_t, TLargeBlockAllocator<uint8_t>> data(static_cast<size_t>(size));
  if (size > 0) Stream->ReadBuffer(data.data(), static_cast<int32_t>(size));
  FData.swap(data);
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const String& FileName) {
  // Only a regular file is read (a FIFO would block, a device act), and only what a stream's
  // 32-bit counts can reach.
  ReadFileBytes(FileName, INT32_MAX, FData);
  FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream* Stream) {
  if (!FData.empty()) Stream->WriteBuffer(FData.data(), static_cast<int32_t>(FData.size()));
}

void TMemoryStream::SaveToFile(const String& FileName) { SaveFileReplacing(FileName, FData.data(), FData.size()); }

// ---------------------------------------------------------------------------
// TStringStream

TStringStream::TStringStream(const String& AString) {
  std::string bytes = StringToUTF8(AString);
  FData.assign(bytes.begin(), bytes.end());
}

String TStringStream::DataString() const {
  return UTF8ToString(std::string_view(reinterpret_cast<const char*>(FData.data()), FData.size()));
}

String TStringStream::ReadString(int32_t Count) {
  std::string bytes(static_cast<size_t>(std::max(Count, 0)), '\0');
  int32_t n = Read(bytes.data(), Count);
  bytes.resize(static_cast<size_t>(std::max(n, 0)));
  return UTF8ToString(bytes);
}

void TStringStream::WriteString(const String& AString) {
  std::string bytes = StringToUTF8(AString);
  Write(bytes.data(), static_cast<int32_t>(bytes.size()));
}
