#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "testing/TempFolder.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ReplacingFile.h"
#include "platform/rtl/SysUtils.h"
#include "testing/FileFaults.h"

// What this executable's calls of fsync were made for (the path of each handle), kept while
// RecordSyncs is set; every call still reaches the system.
namespace {
bool RecordSyncs = false;
bool FailFolderSyncs = false;  // a folder's fsync fails as a failing disk's would
std::vector<std::string> Synced;
}  // namespace

extern "C" int fsync(int fd) {
  struct stat st;
  if (FailFolderSyncs && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EIO;
    return -1;
  }
  if (RecordSyncs) {
    char path[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
    Synced.emplace_back(path, n > 0 ? static_cast<size_t>(n) : 0);
  }
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

// The closes of handles to files that have lost their name, and the threads that made them,
// kept while RecordReleases is set; every call still reaches the system.
namespace {
std::atomic<bool> RecordReleases{false};
std::mutex ReleasesLock;
std::vector<std::pair<std::string, std::thread::id>> Releases;
}  // namespace

extern "C" int close(int fd) {
  if (RecordReleases) {
    char path[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
    const std::string name(path, n > 0 ? static_cast<size_t>(n) : 0);
    if (name.ends_with(" (deleted)")) {
      std::lock_guard<std::mutex> hold(ReleasesLock);
      Releases.emplace_back(name, std::this_thread::get_id());
    }
  }
  return static_cast<int>(::syscall(SYS_close, fd));
}

TEST(Streams, MemoryStreamReadsWritesAndSeeksFromEachOrigin) {
  TMemoryStream m;
  m.WriteBuffer("abcdef", 6);
  EXPECT_EQ(m.Size(), 6);
  EXPECT_EQ(m.Position(), 6);
  EXPECT_EQ(m.Seek(-2, soFromEnd), 4);
  EXPECT_EQ(m.Seek(-3, soFromCurrent), 1);
  char buf[8] = {};
  EXPECT_EQ(m.Read(buf, 8), 5);  // short read at the end
  EXPECT_STREQ(buf, "bcdef");
  // Writing past the end grows the stream and fills the gap with zeros.
  m.Seek(8, soFromBeginning);
  m.WriteBuffer("z", 1);
  ASSERT_EQ(m.Size(), 9);
  EXPECT_EQ(std::memcmp(m.Memory(), "abcdef\0\0z", 9), 0);
  m.SetSize(3);
  EXPECT_EQ(m.Position(), 3);
  EXPECT_THROW(m.Seek(-1, soFromBeginning), EStreamError);
  // A write across the end overwrites what lies before it and appends the rest.
  m.Seek(1, soFromBeginning);
  m.WriteBuffer("XYZ", 3);
  ASSERT_EQ(m.Size(), 4);
  EXPECT_EQ(m.Position(), 4);
  EXPECT_EQ(std::memcmp(m.Memory(), "aXYZ", 4), 0);
  m.Clear();
  EXPECT_EQ(m.Size(), 0);
  EXPECT_EQ(m.Position(), 0);
}

TEST(Streams, ShortTransfersRaise) {
  TMemoryStream m;
  m.WriteBuffer("abc", 3);
  m.SetPosition(1);
  char buf[4];
  EXPECT_THROW(m.ReadBuffer(buf, 3), EReadError);

  // A stream that accepts only part of a write.
  struct HalfWriter : TMemoryStream {
    int32_t Write(const void* b, int32_t n) override { return TMemoryStream::Write(b, n / 2); }
  } half;
  EXPECT_THROW(half.WriteBuffer("abcd", 4), EWriteError);
}

TEST(Streams, CopyFromCopiesAPartOrAllOfTheSource) {
  TStringStream src(u"hello world");
  TMemoryStream dst;
  src.SetPosition(6);
  EXPECT_EQ(dst.CopyFrom(&src, 5), 5);
  EXPECT_EQ(std::string(static_cast<const char*>(dst.Memory()), 5), "world");
  TMemoryStream all;
  EXPECT_EQ(all.CopyFrom(&src, 0), 11);  // 0: the whole source from its start
  src.SetPosition(8);
  EXPECT_THROW(all.CopyFrom(&src, 10), EReadError);
}

TEST(Streams, FileStreamRoundTripAndModes) {
  TempFolder dir;
  const String name = dir.FileS("data.bin");
  {
    TFileStream f(name, fmCreate);
    f.WriteBuffer("0123456789", 10);
  }
  {
    TFileStream f(name, fmOpenReadWrite | fmShareDenyWrite);
    EXPECT_EQ(f.Size(), 10);
    f.Seek(-3, soFromEnd);
    f.WriteBuffer("XYZ", 3);
    f.SetSize(12);
  }
  EXPECT_EQ(dir.Read("data.bin"), std::string("0123456XYZ\0\0", 12));
  {
    TFileStream f(name, fmOpenRead);
    char buf[4] = {};
    f.SetPosition(2);
    EXPECT_EQ(f.Read(buf, 3), 3);
    EXPECT_STREQ(buf, "234");
    EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);  // opened for reading only
  }
  // fmCreate empties an existing file.
  { TFileStream f(name, fmCreate); }
  EXPECT_EQ(dir.Read("data.bin"), "");
}

TEST(Streams, FileOpenFailuresNameTheFileAndTheReason) {
  TempFolder dir;
  const String missing = dir.FileS("missing.txt");
  try {
    TFileStream f(missing, fmOpenRead);
    FAIL() << "opened a missing file";
  } catch (const EFOpenError& e) {
    EXPECT_NE(e.Message().find(missing), String::npos);
    EXPECT_NE(e.Message().find(u"No such file"), String::npos) << e.what();
  }
  // A folder is no file, whatever the mode.
  EXPECT_THROW(TFileStream(UTF8ToString(dir.Path()), fmOpenRead), EFOpenError);
  const String inMissingFolder = dir.FileS("nofolder/new.txt");
  try {
    TFileStream f(inMissingFolder, fmCreate);
    FAIL() << "created a file in a missing folder";
  } catch (const EFCreateError& e) {
    EXPECT_NE(e.Message().find(inMissingFolder), String::npos);
  }
}

TEST(Streams, MemoryStreamFilesAndStringStreamText) {
  TempFolder dir;
  TStringStream s(U("ｶﾅ and text"));
  EXPECT_EQ(s.Size(), 2 * 3 + 9);  // half-width katakana take three bytes each in UTF-8
  TMemoryStream m;
  m.LoadFromStream(&s);
  m.SaveToFile(dir.FileS("m.txt"));
  EXPECT_EQ(dir.Read("m.txt"), "ｶﾅ and text");
  TMemoryStream back;
  back.LoadFromFile(dir.FileS("m.txt"));
  EXPECT_EQ(back.Size(), m.Size());
  EXPECT_EQ(back.Position(), 0);

  TStringStream w;
  w.WriteString(u"abc");
  w.WriteString(U("ｱ"));
  EXPECT_EQ(w.DataString(), U("abcｱ"));
  w.SetPosition(1);
  EXPECT_EQ(w.ReadString(2), u"bc");
}

TEST(Streams, AReplacingFileTakesTheOldFilesPlaceOnlyWhenCommitted) {
  TempFolder dir;
  dir.Write("f.txt", "old");
  ::chmod(dir.File("f.txt").c_str(), 0604);
  {
    TReplacingFileStream f(dir.FileS("f.txt"));
    f.WriteBuffer("new!", 4);
    EXPECT_EQ(dir.Read("f.txt"), "old");  // written beside it
  }
  EXPECT_EQ(dir.Read("f.txt"), "old");  // dropped without Commit
  {
    TReplacingFileStream f(dir.FileS("f.txt"));
    f.WriteBuffer("new!", 4);
    f.Seek(0, soBeginning);
    f.WriteBuffer("N", 1);
    f.Commit();
    EXPECT_THROW(f.WriteBuffer("x", 1), EFCreateError);
  }
  EXPECT_EQ(dir.Read("f.txt"), "New!");
  struct stat st {};
  ::stat(dir.File("f.txt").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0604u);
  // A link is followed: the file it names is replaced and the link stays.
  ASSERT_EQ(::symlink("f.txt", dir.File("link").c_str()), 0);
  SaveFileReplacing(dir.FileS("link"), "via link", 8);
  EXPECT_EQ(dir.Read("f.txt"), "via link");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link")));
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++entries;
  EXPECT_EQ(entries, 2);  // nothing left beside
}

TEST(Streams, AFailedReplacementLeavesTheOldFileAndNamesTheFileAndTheReason) {
  {
    FullDiskFolder disk;
    disk.Write("f.txt", "old");
    disk.Fill();
    const std::string big(64 * 1024, 'x');
    try {
      SaveFileReplacing(disk.FileS("f.txt"), big.data(), big.size());
      ADD_FAILURE() << "a full disk took the file";
    } catch (const EFReplaceError& e) {
      EXPECT_NE(e.Message().find(disk.FileS("f.txt")), String::npos);
      EXPECT_EQ(e.ErrorCode, disk.Mounted() ? ENOSPC : EFBIG);
      EXPECT_EQ(e.Reason, SysErrorMessage(e.ErrorCode));
    }
    EXPECT_EQ(disk.Read("f.txt"), "old");
  }
  TempFolder dir;
  ::mkdir(dir.File("ro").c_str(), 0755);
  dir.Write("ro/f.txt", "old");
  {
    ReadOnlyScope readOnly(dir, dir.File("ro"));
    for (const char* name : {"ro/f.txt", "ro/new.txt"}) {
      try {
        SaveFileReplacing(dir.FileS(name), "new", 3);
        ADD_FAILURE() << name << " was written in a read-only folder";
      } catch (const EFReplaceError& e) {
        EXPECT_NE(e.Message().find(dir.FileS(name)), String::npos);
        EXPECT_EQ(e.ErrorCode, EACCES) << name;
      }
    }
  }
  EXPECT_EQ(dir.Read("ro/f.txt"), "old");
  EXPECT_FALSE(std::filesystem::exists(dir.File("ro/new.txt")));
  // A folder, a FIFO and a path under a file are no files to replace.
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0644), 0);
  for (const char* name : {"ro", "fifo", "ro/f.txt/x"}) EXPECT_THROW(SaveFileReplacing(dir.FileS(name), "x", 1), EFCreateError) << name;
}

// A replacing save syncs the new file before it takes the old one's name and the folder after
// the rename, so a power loss leaves one whole file; a name near the system's limit still saves.
TEST(Streams, AReplacingSaveSyncsItsFileAndFolderAndTakesLongNames) {
  TempFolder dir;
  dir.Write("f.txt", "old");
  RecordSyncs = true;
  Synced.clear();
  SaveFileReplacing(dir.FileS("f.txt"), "new", 3);
  RecordSyncs = false;
  ASSERT_EQ(Synced.size(), 2u);
  const std::string folder = std::filesystem::canonical(dir.Path()).string();
  EXPECT_EQ(Synced[0].rfind(folder + "/f.txt.", 0), 0u) << Synced[0];  // the new file, before its rename
  EXPECT_EQ(Synced[1], folder);
  EXPECT_EQ(dir.Read("f.txt"), "new");
  // Names of 255 bytes, one with multi-byte characters at the cut, save and leave nothing beside.
  for (const std::string& name : {std::string(255, 'n'), std::string(240, 'm') + "\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5"}) {
    SaveFileReplacing(UTF8ToString(dir.File(name)), "x", 1);
    EXPECT_EQ(dir.Read(name), "x");
  }
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++entries;
  EXPECT_EQ(entries, 3);
}

// A save killed part way leaves its new file beside the old one; the next save of that file
// removes it, known by its name's check and its age. Every file it cannot prove to be such stays:
// a user's files named like one ("results.csv.2023-01.tmp"), the names saves used to give,
// a changed check, another file's, one older than the process its name gives, and the new file
// of a save in progress.
TEST(Streams, ASaveRemovesOnlyTheNewFilesItProvesKilledSavesLeft) {
  TempFolder dir;
  dir.Write("f.txt", "old");
  auto killedSave = [&](const std::string& Target) {
    int pipe[2];
    EXPECT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      auto* killed = new TReplacingFileStream(dir.FileS(Target));
      killed->WriteBuffer("half", 4);
      const std::string name = std::filesystem::path(StringToUTF8(killed->TempName())).filename().string();
      [[maybe_unused]] ssize_t n = ::write(pipe[1], name.data(), name.size());
      ::_exit(0);  // as a kill ends it: nothing is undone
    }
    ::close(pipe[1]);
    char buf[512];
    const ssize_t n = ::read(pipe[0], buf, sizeof buf);
    ::close(pipe[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return std::string(buf, static_cast<size_t>(std::max<ssize_t>(n, 0)));
  };
  const std::string dead = killedSave("f.txt"), dead2 = killedSave("f.txt"), other = killedSave("g.txt");
  ASSERT_TRUE(std::filesystem::exists(dir.File(dead))) << dead;
  // The same name with one digit of its check changed, and a dead save's file made older than
  // its process (no save of that process wrote it).
  std::string forged = dead2;
  forged[forged.size() - 5] = forged[forged.size() - 5] == '0' ? '1' : '0';
  std::filesystem::rename(dir.File(dead2), dir.File(forged));
  const std::string older = killedSave("f.txt");
  const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.File(older).c_str(), times, 0), 0);
  const std::string own = std::to_string(::getpid());
  const std::vector<std::string> lookAlikes{"f.txt.2023-01.tmp", "f.txt." + own + "-999999.tmp", "f.txt.999999999-0.tmp",
                                            "f.txt.999999999-0-1-0123456789abcdef.tmp", "f.txt.x-0.tmp"};
  for (const std::string& name : lookAlikes) dir.Write(name, "a user's notes");
  auto names = [&dir] {
    std::vector<std::string> n;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
  };
  TReplacingFileStream inProgress(dir.FileS("f.txt"));
  SaveFileReplacing(dir.FileS("f.txt"), "new", 3);
  std::vector<std::string> kept = lookAlikes;
  for (const std::string& name : {std::string("f.txt"), forged, older, other,
                                  std::filesystem::path(StringToUTF8(inProgress.TempName())).filename().string()})
    kept.push_back(name);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(names(), kept);
  EXPECT_EQ(dir.Read("f.txt"), "new");
  for (const std::string& name : lookAlikes) EXPECT_EQ(dir.Read(name), "a user's notes") << name;
  // A name near the system's limit is cut before its suffix; its killed save's file goes too.
  const std::string longName(250, 'n');
  dir.Write(longName, "old");
  const std::string longDead = killedSave(longName);
  EXPECT_EQ(longDead.size(), 255u);
  SaveFileReplacing(UTF8ToString(dir.File(longName)), "new", 3);
  EXPECT_FALSE(std::filesystem::exists(dir.File(longDead)));
  EXPECT_EQ(dir.Read(longName), "new");
}

// A large file that a save replaces is freed apart from the save (its last close, which frees
// its pages and blocks, runs on another thread), and is freed: no handle keeps it. A small one
// is let go by the rename itself.
TEST(Streams, ALargeReplacedFileIsFreedApartFromTheSave) {
  TempFolder dir;
  const std::string big(size_t(8) << 20, 'o'), bigger(size_t(9) << 20, 'n');
  dir.Write("big.bin", big);
  dir.Write("small.txt", "old");
  Releases.clear();
  RecordReleases = true;
  SaveFileReplacing(dir.FileS("big.bin"), bigger.data(), bigger.size());
  SaveFileReplacing(dir.FileS("small.txt"), "new", 3);
  // The apart close follows the save (one that never came would hang, which CTest's limit ends).
  auto released = [] {
    std::lock_guard<std::mutex> hold(ReleasesLock);
    return Releases.size();
  };
  while (released() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  RecordReleases = false;
  {
    std::lock_guard<std::mutex> hold(ReleasesLock);
    ASSERT_EQ(Releases.size(), 1u);
    EXPECT_NE(Releases[0].first.find("big.bin (deleted)"), std::string::npos) << Releases[0].first;
    EXPECT_NE(Releases[0].second, std::this_thread::get_id());
  }
  EXPECT_EQ(dir.Read("big.bin"), bigger);
  EXPECT_EQ(dir.Read("small.txt"), "new");
  // No handle of this process holds a file of the folder without a name any more.
  const std::string folder = std::filesystem::canonical(dir.Path()).string();
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink(e.path(), ec).string();
    EXPECT_FALSE(target.starts_with(folder) && target.ends_with(" (deleted)")) << target;
  }
}

// A save whose folder cannot be synced after the new file took the old one's name says so: the
// file is there, with the new content, so "Cannot create file" would be wrong.
TEST(Streams, AFolderSyncFailingAfterTheRenameSaysTheFileIsSaved) {
  TempFolder dir;
  dir.Write("f.txt", "old");
  FailFolderSyncs = true;
  try {
    SaveFileReplacing(dir.FileS("f.txt"), "new", 3);
    ADD_FAILURE() << "the failed sync went unreported";
  } catch (const EFReplaceError& e) {
    EXPECT_EQ(e.Message(), u"File \"" + dir.FileS("f.txt") + u"\" is saved, but its folder could not be synced. " + SysErrorMessage(EIO));
    EXPECT_EQ(e.ErrorCode, EIO);
  }
  FailFolderSyncs = false;
  EXPECT_EQ(dir.Read("f.txt"), "new");
}
