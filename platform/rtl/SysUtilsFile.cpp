// File names, folders, the executable's path and operating-system errors.
#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/ReadFile_p.h"

#include "platform/rtl/ScopeGuard.h"

namespace {

// Converts a String to the UTF-8 bytes that the POSIX calls below take.
std::string Native(const String& s) { return StringToUTF8(s); }

// Index just after the last path delimiter (0 when there is none).
size_t NameStart(const String& f) {
  size_t p = f.rfind(PathDelim);
  // With '/' as PathDelim, "/usr/lib/x.so" has its last delimiter at 8, so the name starts at 9;
  // "x.so" gives 0.
  return p == String::npos ? 0 : p + 1;
}

// Index of the extension's dot, or npos.
size_t ExtStart(const String& f) {
  size_t p = f.rfind(u'.');
  // A dot before the name start belongs to a folder, so "dir.d/file" has no extension. A leading
  // dot is allowed, so ".bashrc" is taken whole as the extension.
  return (p == String::npos || p < NameStart(f)) ? String::npos : p;
}

// True only when path exists and its file-type bits equal type. An empty path is false without
// calling stat. stat follows symbolic links, so a link to a folder counts as a folder.
bool StatMode(const String& path, mode_t type) {
  struct stat st;
  return !path.empty() && ::stat(Native(path).c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}

}  // namespace

// Keeps the trailing delimiter: "a/b/c.txt" gives "a/b/", and a bare name gives "".
String ExtractFilePath(const String& FileName) { return FileName.substr(0, NameStart(FileName)); }

// Unlike ExtractFilePath, the delimiter is dropped: "a/b/c" gives "a/b", while "/x" gives the root
// "/".
String ExtractFileDir(const String& FileName) {
  size_t start = NameStart(FileName);
  if (start == 0) return String();
  if (start == 1) return String(1, PathDelim);  // the root keeps its delimiter
  return FileName.substr(0, start - 1);
}

String ExtractFileName(const String& FileName) { return FileName.substr(NameStart(FileName)); }

// The dot is included: "a.tar.gz" gives ".gz", and a name without a dot gives "".
String ExtractFileExt(const String& FileName) {
  size_t p = ExtStart(FileName);
  return p == String::npos ? String() : FileName.substr(p);
}

// Cuts at the dot or appends when there is none, so Extension carries its own dot: "a.txt" with
// ".bak" and plain "a" both give "a.bak".
String ChangeFileExt(const String& FileName, const String& Extension) {
  size_t p = ExtStart(FileName);
  return (p == String::npos ? FileName : FileName.substr(0, p)) + Extension;
}

String IncludeTrailingPathDelimiter(const String& s) {
  // An empty string becomes a lone delimiter.
  return (!s.empty() && s.back() == PathDelim) ? s : s + PathDelim;
}

String ExcludeTrailingPathDelimiter(const String& s) {
  // Requiring more than one character keeps the root "/" intact.
  return (s.size() > 1 && s.back() == PathDelim) ? s.substr(0, s.size() - 1) : s;
}

// Works on the text alone: "." and ".." are resolved without asking the file system, so links are
// not followed. A ".." above the root is dropped, so "/../a" gives "/a".
String ExpandFileName(const String& FileName) {
  String full = (!FileName.empty() && FileName[0] == PathDelim) ? FileName
                                                                : IncludeTrailingPathDelimiter(GetCurrentDir()) + FileName;
  std::vector<String> parts;
  size_t i = 0;
  // Using <= also takes the part after the last delimiter: e then equals the size and i moves past
  // it. Empty parts from "//" are skipped.
  while (i <= full.size()) {
    size_t e = full.find(PathDelim, i);
    if (e == String::npos) e = full.size();
    String part = full.substr(i, e - i);
    if (part == u"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != u".") {
      parts.push_back(part);
    }
    i = e + 1;
  }
  String r;
  for (const String& p : parts) r += PathDelim + p;
  // No parts left means the root. A trailing delimiter on the input is kept on the result.
  if (r.empty() || (!FileName.empty() && FileName.back() == PathDelim)) r += PathDelim;
  return r;
}

bool FileExists(const String& FileName) {
  struct stat st;
  // Anything that exists and is not a folder counts, FIFOs and devices included; stat follows
  // links.
  return !FileName.empty() && ::stat(Native(FileName).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const String& Directory) { return StatMode(Directory, S_IFDIR); }

[[noreturn]] void FailReadingFile(const String& FileName, int Err) {
  throw EFOpenError(u"Cannot open file \"" + FileName + u"\". " + SysErrorMessage(Err));
}

// Returns a read-only descriptor that the caller must close, with the file's size in Size. Throws
// EFOpenError when the file is missing, not regular, or larger than MaxBytes.
int OpenRegularFile(const String& FileName, int64_t MaxBytes, int64_t& Size) {
  auto fail = [&](const String& why) { throw EFOpenError(u"Cannot open file \"" + FileName + u"\". " + why); };
  const std::string path = Native(FileName);
  // Checked before opening: opening a FIFO blocks, and opening a device acts on it.
  struct stat st;
  if (path.empty()) fail(SysErrorMessage(ENOENT));
  if (::stat(path.c_str(), &st) != 0) fail(SysErrorMessage(errno));
  if (!S_ISREG(st.st_mode)) fail(u"It is not a regular file.");
  // O_NONBLOCK stops the open from blocking if a FIFO took the name after the stat, and O_CLOEXEC
  // keeps the descriptor out of child processes.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) fail(SysErrorMessage(errno));
  // Closes fd on every throw below. It is dismissed once the descriptor is handed to the caller.
  TScopeGuard close([&] { ::close(fd); });
  // Checked again on the open file, which may have been replaced meanwhile.
  if (::fstat(fd, &st) != 0) fail(SysErrorMessage(errno));
  if (!S_ISREG(st.st_mode)) fail(u"It is not a regular file.");
  if (st.st_size > MaxBytes) fail(u"It is larger than " + IntToStr(MaxBytes) + u" bytes.");
  close.Dismiss();
  Size = st.st_size;
  return fd;
}

namespace {

// Reads the regular file FileName whole into Bytes (a string or a byte vector), sized to the
// file: a file that keeps its size is read without a copy.
template <class TBuffer>
void ReadFileInto(const String& FileName, int64_t MaxBytes, TBuffer& Bytes) {
  auto fail = [&](const String& why) { throw EFOpenError(u"Cannot open file \"" + FileName + u"\". " + why); };
  int64_t size = 0;
  // This guard now owns fd and closes it on every exit, the normal return included.
  const int fd = OpenRegularFile(FileName, MaxBytes, size);
  TScopeGuard restore([&] { ::close(fd); });
  const String tooLarge = u"It is larger than " + IntToStr(MaxBytes) + u" bytes.";
  // The buffer is sized to the stat size. If the file shrinks, a zero read ends the loop early and
  // the last resize trims the buffer.
  Bytes.resize(static_cast<size_t>(size));
  size_t done = 0;
  // Read to the end, however the size changes meanwhile, but never past the bound.
  for (;;) {
    // The buffer is full: whether the file goes on is asked with a small read first, so a
    // file that kept its size is not copied into a larger buffer.
    char more[4096];
    const bool full = done == Bytes.size();
    ssize_t n = full ? ::read(fd, more, sizeof more) : ::read(fd, Bytes.data() + done, Bytes.size() - done);
    if (n < 0) {
      // A read interrupted by a signal is retried.
      if (errno == EINTR) continue;
      fail(SysErrorMessage(errno));
    }
    if (n == 0) break;
    if (full) {
      // With MaxBytes 100 and a full 100-byte buffer, any further byte makes 101 > 100 and fails.
      if (static_cast<int64_t>(done) + n > MaxBytes) fail(tooLarge);
      // Grows by at most 64 KiB, never past MaxBytes. Since done + n is within MaxBytes, the
      // scratch bytes always fit. Later reads then go straight into the buffer.
      Bytes.resize(done + std::min<size_t>(65536, static_cast<size_t>(MaxBytes - static_cast<int64_t>(done))));
      std::memcpy(Bytes.data() + done, more, static_cast<size_t>(n));
    }
    done += static_cast<size_t>(n);
  }
  Bytes.resize(done);
}

}  // namespace

std::string ReadFileBytes(const String& FileName, int64_t MaxBytes) {
  std::string bytes;
  ReadFileInto(FileName, MaxBytes, bytes);
  return bytes;
}

void ReadFileBytes(const String& FileName, int64_t MaxBytes, std::vector<uint8_t, TLargeBlockAllocator<uint8_t>>& Into) {
  std::vector<uint8_t, TLargeBlockAllocator<uint8_t>> bytes;
  ReadFileInto(FileName, MaxBytes, bytes);
  // Reads into a local and swaps, so Into is left unchanged when reading throws.
  Into.swap(bytes);
}

// Mode 0777 is narrowed by the process umask. On failure errno holds the reason.
bool CreateDir(const String& Dir) { return !Dir.empty() && ::mkdir(Native(Dir).c_str(), 0777) == 0; }

// rmdir removes only empty folders.
bool RemoveDir(const String& Dir) { return !Dir.empty() && ::rmdir(Native(Dir).c_str()) == 0; }

// Creates missing ancestors first by recursion, parent before child. Returns false when a step
// fails and throws only on an empty Dir.
bool ForceDirectories(const String& Dir) {
  if (Dir.empty()) throw EInOutError(u"Unable to create directory");
  String d = ExcludeTrailingPathDelimiter(Dir);
  if (DirectoryExists(d)) return true;
  String parent = ExtractFileDir(d);
  // The parent != d test ends the recursion at the root, and an empty parent ends it for relative
  // names.
  if (!parent.empty() && parent != d && !ForceDirectories(parent)) return false;
  // EEXIST with a folder now present means someone else created it after the check, which still
  // counts as success.
  return CreateDir(d) || (errno == EEXIST && DirectoryExists(d));
}

bool DeleteFile(const String& FileName) {
  // Folders are refused, links to folders too, since the check follows links. unlink removes a
  // link itself, not its target.
  return !FileName.empty() && !DirectoryExists(FileName) && ::unlink(Native(FileName).c_str()) == 0;
}

bool RenameFile(const String& OldName, const String& NewName) {
  if (OldName.empty() || NewName.empty()) return false;
  const std::string from = Native(OldName), to = Native(NewName);
  // RENAME_NOREPLACE fails with EEXIST instead of replacing an existing NewName.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Any other failure, EEXIST included, returns false with errno kept.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the no-replace flag: check, then rename.
  struct stat st;
  // lstat lets a dangling link at the target also count as existing.
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

String GetCurrentDir() {
  std::vector<char> buf(PATH_MAX);
  // Doubles the buffer while getcwd reports ERANGE; any other failure gives "".
  while (!::getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return String();
    buf.resize(buf.size() * 2);
  }
  return UTF8ToString(buf.data());
}

bool SetCurrentDir(const String& Dir) { return !Dir.empty() && ::chdir(Native(Dir).c_str()) == 0; }

String GetModuleFileName() {
  std::vector<char> buf(PATH_MAX);
  while (true) {
    // readlink neither NUL-terminates nor reports truncation, so a result that fills the buffer is
    // retried with twice the room.
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return String();
    if (static_cast<size_t>(n) < buf.size()) return UTF8ToString(std::string_view(buf.data(), static_cast<size_t>(n)));
    buf.resize(buf.size() * 2);
  }
}

String ExeName() { return GetModuleFileName(); }

namespace {

// The command line as the kernel recorded it (NUL-separated).
std::vector<String> CommandLine() {
  std::vector<String> args;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string arg;
  while (std::getline(in, arg, '\0')) args.push_back(UTF8ToString(arg));
  return args;
}

}  // namespace

int ParamCount() {
  // The command line is read once, on the first call. Leaving out argv[0] and clamping at zero
  // means an unreadable file gives 0.
  static const int count = static_cast<int>(CommandLine().size()) - 1;
  return count < 0 ? 0 : count;
}

String ParamStr(int Index) {
  // Index 0 is the resolved executable path, not argv[0]. Indexes out of range give "".
  if (Index == 0) return ExeName();
  static const std::vector<String> args = CommandLine();
  return (Index > 0 && Index < static_cast<int>(args.size())) ? args[static_cast<size_t>(Index)] : String();
}

String SysErrorMessage(int ErrorCode) {
  char buf[256];
  // The GNU variant returns the text, which may not be in buf.
  const char* text = ::strerror_r(ErrorCode, buf, sizeof buf);
  return UTF8ToString(text ? text : "");
}

void RaiseLastOSError(int ErrorCode) {
  if (ErrorCode == 0) throw EOSError(u"A call to an OS function failed", 0);
  // The text is the code followed, on a new line, by the system's message for it.
  throw EOSError(u"System Error.  Code: " + IntToStr(ErrorCode) + u".\n" + SysErrorMessage(ErrorCode), ErrorCode);
}

// Uses errno, so it must be called right after the failing call, before anything else changes
// errno.
void RaiseLastOSError() { RaiseLastOSError(errno); }
