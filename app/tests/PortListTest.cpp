/*
 * Tests the serial port listing and how port names are shown. MakeDevices builds a small sysfs and
 * /dev tree under a temporary folder, and SetPortListRoot points ListSerialPorts at it, which
 * writes the result to PortListText; each listing test resets the root to "/" afterwards.
 * PortDeviceName, ShortenInTheMiddle and ListConfiguredPort are checked against tables of cases.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/COMname.h"
#include "testing/TempFolder.h"

namespace fs = std::filesystem;

namespace {
// A device tree with a USB adapter, an on-board UART, a placeholder UART without
// hardware and a tty whose device node is missing.
void MakeDevices(const TempFolder& root) {
  // The trailing slash lets relative paths be appended directly.
  std::string r = root.Path() + "/";
  fs::create_directories(r + "sys/bus/usb/devices/1-1/1-1:1.0");
  root.Write("sys/bus/usb/devices/1-1/product", "FT232R USB UART\n");
  fs::create_directories(r + "sys/class/tty/ttyUSB0");
  // ttyUSB0's device link leads to a USB interface folder whose parent holds the product file, so
  // the port is listed by that product name.
  fs::create_directory_symlink(r + "sys/bus/usb/devices/1-1/1-1:1.0", r + "sys/class/tty/ttyUSB0/device");
  fs::create_directories(r + "sys/devices/platform/serial8250/tty/ttyS0/device");
  fs::create_directories(r + "sys/drivers/serial8250");
  fs::create_directories(r + "sys/class/tty/ttyS0/device");
  // ttyS0 has a driver link to serial8250 and type 4, so it is listed by the driver's name.
  fs::create_directory_symlink(r + "sys/drivers/serial8250", r + "sys/class/tty/ttyS0/device/driver");
  root.Write("sys/class/tty/ttyS0/type", "4\n");
  fs::create_directories(r + "sys/class/tty/ttyS1/device");
  // ttyS1 has type 0 and is expected to stay off the list, as is ttyACM0, which has no /dev node.
  root.Write("sys/class/tty/ttyS1/type", "0\n");
  fs::create_directories(r + "sys/class/tty/ttyACM0/device");
  fs::create_directories(r + "sys/class/tty/tty1");  // a console: no device
  fs::create_directories(r + "dev");
  for (const char* n : {"ttyUSB0", "ttyS0", "ttyS1", "tty1"}) root.Write(std::string("dev/") + n, "");
}
}  // namespace

TEST(PortList, ListsUsablePortsUnderTheHeading) {
  TempFolder root;
  MakeDevices(root);
  SetPortListRoot(UTF8ToString(root.Path()));
  ListSerialPorts();
  // ttyS0 is listed before ttyUSB0.
  EXPECT_EQ(PortListText, u"【使用可能COMﾎﾟｰﾄ】\r\n"
                          u"serial8250 (/dev/ttyS0)\r\n"
                          u"FT232R USB UART (/dev/ttyUSB0)\r\n");
  SetPortListRoot(u"/");
}

TEST(PortList, NoPortsGiveOnlyTheHeading) {
  TempFolder root;
  SetPortListRoot(UTF8ToString(root.Path()));
  ListSerialPorts();
  EXPECT_EQ(PortListText, u"【使用可能COMﾎﾟｰﾄ】\r\n");
  SetPortListRoot(u"/");
}

TEST(PortNames, TheDeviceNameShowsWithoutItsFolders) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"ttyUSB0", u"ttyUSB0"},           {u"COM3", u"COM3"},
      {u"/dev/ttyUSB0", u"ttyUSB0"},      {u"/dev/pts/7", u"pts/7"},
      {u"/tmp/x/rcv-port", u"rcv-port"},  {u"/dev/serial/by-id/usb-FTDI_A5-if00-port0", u"usb-FTDI_A5-if00-port0"},
  };
  for (auto [port, shown] : cases) EXPECT_EQ(PortDeviceName(port), shown) << StringToUTF8(port);
}

TEST(PortNames, ALinkShowsAsTheDeviceItPointsAt) {
  TempFolder dir;
  dir.Write("ttyUSB7", "");
  fs::create_symlink(dir.File("ttyUSB7"), dir.File("usb-FTDI_A5-if00-port0"));
  EXPECT_EQ(PortDeviceName(dir.FileS("usb-FTDI_A5-if00-port0")), u"ttyUSB7");
}

TEST(PortNames, ANameIsShortenedInItsMiddleToWhatFits) {
  // upTo(Width) accepts any text of at most Width characters; the shortener keeps the start and
  // the end around "...". With 26 characters and width 13 that gives 5+3+5, with width 12 it gives
  // 5+3+4, and with width 2 only "..." remains, even though it is longer than 2.
  auto upTo = [](size_t Width) { return [Width](const String& S) { return S.size() <= Width; }; };
  const struct {
    const char16_t* Text;
    size_t Width;
    const char16_t* Shown;
  } cases[] = {
      {u"ttyUSB0", 7, u"ttyUSB0"},
      {u"usb-FTDI_FT232R-if00-port0", 13, u"usb-F...port0"},
      {u"usb-FTDI_FT232R-if00-port0", 12, u"usb-F...ort0"},
      {u"abcdef", 4, u"a..."},
      {u"abcdef", 2, u"..."},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortenInTheMiddle(c.Text, upTo(c.Width)), c.Shown) << c.Width;
}

TEST(PortNames, TheConfiguredPortIsAlwaysListedUnderItsOwnSpelling) {
  TempFolder dir;
  dir.Write("dev0", "");
  fs::create_symlink(dir.File("dev0"), dir.File("link"));
  String link = UTF8ToString(dir.File("link"));
  struct Case {
    std::vector<String> Found;
    String Port;
    std::vector<String> Listed;
  };
  const Case cases[] = {
      {{u"ttyS0", u"ttyUSB0"}, u"ttyUSB0", {u"ttyS0", u"ttyUSB0"}},        // found as it is
      {{u"ttyS0", u"ttyUSB0"}, u"/dev/ttyUSB0", {u"ttyS0", u"/dev/ttyUSB0"}},  // the same device
      {{u"ttyS0"}, u"/dev/pts/3", {u"ttyS0", u"/dev/pts/3"}},              // a pty the machine does not list
      {{UTF8ToString(dir.File("dev0"))}, link, {link}},                    // a symlink to a listed device
      {{u"ttyS0"}, u"", {u"ttyS0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.Port));
    TStringList list;
    for (const String& s : c.Found) list.Add(s);
    ListConfiguredPort(&list, c.Port);
    std::vector<String> got;
    for (int i = 0; i < list.Count(); ++i) got.push_back(list[i]);
    EXPECT_EQ(got, c.Listed);
  }
}
