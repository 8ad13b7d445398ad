#pragma once
// Places where a save must fail, for tests of what a failed save leaves behind: a folder on a
// small file system without room left, and a folder that is read-only also for root.

#include <signal.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "testing/TempFolder.h"

// A folder on a file system of its own, 256 KiB, that Fill makes full. Where no file system can
// be mounted (not root), Fill lowers the process's file-size limit instead, so that a write
// past 4 KiB fails as a full disk would; the files written before Fill must stay below that.
class FullDiskFolder {
public:
  FullDiskFolder() {
    path_ = tmp_.File("disk");
    ::mkdir(path_.c_str(), 0755);
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") == 0;
  }
  ~FullDiskFolder() {
    if (limited_) {
      ::setrlimit(RLIMIT_FSIZE, &old_);
      ::signal(SIGXFSZ, oldSignal_);
    }
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  FullDiskFolder(const FullDiskFolder&) = delete;
  FullDiskFolder& operator=(const FullDiskFolder&) = delete;

  // True when the folder is a real small file system (the message is then the full disk's).
  bool Mounted() const { return mounted_; }
  const std::string& Path() const { return path_; }
  std::string File(const std::string& Name) const { return tmp_.File("disk/" + Name); }
  String FileS(const std::string& Name) const { return tmp_.FileS("disk/" + Name); }
  void Write(const std::string& Name, const std::string& Bytes) const { tmp_.Write("disk/" + Name, Bytes); }
  std::string Read(const std::string& Name) const { return tmp_.Read("disk/" + Name); }

  // Takes the room that is left.
  void Fill() {
    if (mounted_) {
      int fd = ::open(File(".filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0) return;
      const std::string block(4096, 'x');
      while (::write(fd, block.data(), block.size()) > 0) {
      }
      // The last bytes of a page, one at a time.
      while (::write(fd, "x", 1) > 0) {
      }
      ::close(fd);
      return;
    }
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit small = old_;
    small.rlim_cur = 4096;
    oldSignal_ = ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    limited_ = true;
  }

private:
  TempFolder tmp_;
  std::string path_;
  bool mounted_ = false;
  bool limited_ = false;
  rlimit old_{};
  sighandler_t oldSignal_ = SIG_DFL;
};

// Makes Folder read-only while the scope lasts, for this thread also when it runs as root:
// the folder loses its write bits, and root's right to pass over file permissions is set aside
// (the thread's file-system user becomes "nobody"), so that writes are refused as for anyone.
// Folder's parents (a TempFolder) are opened for others to pass through.
class ReadOnlyScope {
public:
  ReadOnlyScope(const TempFolder& Parent, const std::string& Folder) : folder_(Folder) {
    ::chmod(Parent.Path().c_str(), 0755);
    ::chmod(folder_.c_str(), 0555);
    if (::geteuid() == 0) {
      ::setfsuid(65534);
      asNobody_ = true;
    }
  }
  ~ReadOnlyScope() {
    if (asNobody_) ::setfsuid(0);
    ::chmod(folder_.c_str(), 0755);
  }
  ReadOnlyScope(const ReadOnlyScope&) = delete;
  ReadOnlyScope& operator=(const ReadOnlyScope&) = delete;

private:
  std::string folder_;
  bool asNobody_ = false;
};
