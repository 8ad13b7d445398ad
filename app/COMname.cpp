/*
 * Builds the operator-facing list of serial ports and turns port names and failures into text.
 * ListSerialPorts asks the serial library for its port names, keeps those whose device node exists
 * under gRoot, and describes each from sysfs: the USB product text, else the /dev/serial/by-id
 * link, else the driver link. gRoot is shared state that SetPortListRoot replaces, so a test tree
 * must be set before listing. The remaining helpers resolve a port to its device name, shorten
 * text to a width, merge a configured port into a list, and explain open failures with the errno
 * text and the device's group.
 */
#include "app/COMname.h"

#include <dirent.h>
#include <grp.h>
#include <limits.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Comm.h"
#include "serial/CPort.h"

String PortListText;

namespace {

std::string gRoot = "/";

std::string ReadLine(const std::string& Path) {
  std::string out;
  if (FILE* f = std::fopen(Path.c_str(), "r")) {
    char buf[256];
    // Only the first line is read, at most 255 bytes; a missing file gives an empty string.
    if (std::fgets(buf, sizeof buf, f)) out = buf;
    std::fclose(f);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
  return out;
}

std::string LinkName(const std::string& Path) {
  char target[PATH_MAX];
  // readlink does not terminate the buffer, so the length n builds the string; an error or an
  // empty target gives an empty name.
  ssize_t n = ::readlink(Path.c_str(), target, sizeof target - 1);
  if (n <= 0) return {};
  std::string t(target, static_cast<size_t>(n));
  size_t slash = t.rfind('/');
  // Only the last path component is kept, e.g. "../../ttyUSB0" gives "ttyUSB0".
  return slash == std::string::npos ? t : t.substr(slash + 1);
}

// The stable name under /dev/serial/by-id that points at the device, if any.
std::string ByIdName(const std::string& Name) {
  std::string dir = gRoot + "dev/serial/by-id/";
  std::string found;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string entry = e->d_name;
      if (entry == "." || entry == "..") continue;
      // The first entry whose link target ends in Name wins.
      if (LinkName(dir + entry) == Name) {
        found = entry;
        break;
      }
    }
    ::closedir(d);
  }
  return found;
}

// A description like the device manager's: the USB product, else the stable name,
// else the driver, followed by the device path.
String FriendlyName(const std::string& Name) {
  std::string dev = gRoot + "sys/class/tty/" + Name + "/device/";
  // sysfs keeps a USB device's product text in the parent of the tty's device directory.
  std::string desc = ReadLine(dev + "../product");
  if (desc.empty()) desc = ByIdName(Name);
  if (desc.empty()) desc = LinkName(dev + "driver");
  if (desc.empty()) desc = "Serial port";
  return UTF8ToString(desc + " (/dev/" + Name + ")");
}

}  // namespace

void SetPortListRoot(const String& Root) {
  gRoot = StringToUTF8(Root);
  // The trailing slash lets paths be appended directly, e.g. "/tmp/root" becomes "/tmp/root/".
  if (gRoot.empty() || gRoot.back() != '/') gRoot += '/';
  SetComPortsRoot(Root);
}

void ListSerialPorts() {
  PortListText = String(u"【使用可能COMﾎﾟｰﾄ】") + u"\r\n";
  TStringList ports;
  EnumComPorts(&ports);
  for (int i = 0; i < ports.Count(); ++i) {
    std::string name = StringToUTF8(ports[i]);
    // Names the library lists but whose node is gone are left out.
    if (::access((gRoot + "dev/" + name).c_str(), F_OK) != 0) continue;
    PortListText += FriendlyName(name) + u"\r\n";
  }
}

String PortDeviceName(const String& Port) {
  // A name with no slash is returned as written.
  if (Port.find(u'/') == String::npos) return Port;
  // A link names its device by a long stable name: the device's own name is the short one.
  struct stat st {};
  if (::lstat(StringToUTF8(Port).c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    if (char* real = ::realpath(StringToUTF8(Port).c_str(), nullptr)) {
      const String device = UTF8ToString(real);
      ::free(real);
      // realpath resolves every link, so "/dev/serial/by-id/usb-X" becomes e.g. "/dev/ttyUSB0" and
      // then "ttyUSB0".
      return PortDeviceName(device);
    }
  const String dev = u"/dev/";
  if (Port.rfind(dev, 0) == 0) {
    String rest = Port.substr(dev.size());
    // "/dev/pts/3" gives "pts/3"; a deeper path such as "/dev/a/b" falls through to its file name
    // "b".
    if (rest.find(u'/') == String::npos || rest.rfind(u"pts/", 0) == 0) return rest;
  }
  return ExtractFileName(Port);
}

String ShortenInTheMiddle(const String& Text, const std::function<bool(const String&)>& Fits) {
  if (Fits(Text)) return Text;
  const String dots = u"...";
  // Each try drops one more character; head takes the odd one, so keep 5 shows three leading and
  // two trailing characters. An empty text that does not fit skips the loop and gives "...".
  for (size_t keep = Text.empty() ? 0 : Text.size() - 1; keep > 0; --keep) {
    const size_t head = (keep + 1) / 2, tail = keep / 2;
    String shown = Text.substr(0, head) + dots + Text.substr(Text.size() - tail);
    if (Fits(shown)) return shown;
  }
  return dots;
}

void ListConfiguredPort(TStrings* Ports, const String& Port) {
  // An empty port, or one already listed in exactly this spelling, leaves the list unchanged.
  if (Port.empty() || Ports->IndexOf(Port) >= 0) return;
  std::error_code ec;
  auto device = [&ec](const String& Name) {
    // Errors land in ec instead of throwing, and links are resolved so that different spellings of
    // one device compare equal.
    return std::filesystem::weakly_canonical(CommDevicePath(Name), ec);
  };
  const auto wanted = device(Port);
  for (int i = 0; i < Ports->Count(); ++i)
    if (device(Ports->Strings(i)) == wanted) {
      // The first entry naming the same device takes Port's spelling instead of adding a
      // duplicate.
      Ports->Put(i, Port);
      return;
    }
  Ports->Add(Port);
}

String PortOpenFailure(const String& Port, int Code, const String& Fallback) {
  const std::string path = CommDevicePath(Port);
  String text = UTF8ToString(path) + u": " + (Code > 0 ? SysErrorMessage(Code) : Fallback);
  struct stat st {};
  // Only permission errors on a device that stat can read get the group hint.
  if ((Code != EACCES && Code != EPERM) || ::stat(path.c_str(), &st) != 0) return text;
  // The device's group may read and write it (dialout, uucp ...): the user joins that group.
  if ((st.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP)) return text;
  group entry{}, *found = nullptr;
  char buf[4096];
  // Any lookup failure, or a group id with no entry, returns the text without the hint.
  if (::getgrgid_r(st.st_gid, &entry, buf, sizeof buf, &found) != 0 || !found) return text;
  return text + u"\r\nMembers of the group \"" + UTF8ToString(found->gr_name) + u"\" may open it.";
}
