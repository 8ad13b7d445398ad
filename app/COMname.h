#pragma once
// The text the port setup window shows above its settings: a heading and one line per
// usable serial port, naming the device so that the operator can tell which port
// belongs to the receiver's cable.

#include <functional>

#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"

// The last list built by ListSerialPorts.
extern String PortListText;

// Rebuilds PortListText: "【使用可能COMﾎﾟｰﾄ】" CR LF, then per usable port (one the
// serial library lists whose device node exists) its description and CR LF.
void ListSerialPorts();

// The folder the system's device files are read under ("/" by default); also sets the
// serial library's port list root. For tests.
void SetPortListRoot(const String& Root);

// The name of a port's device as the operator knows it: a bare name as written ("ttyUSB0",
// "COM1"), a device path by its name under /dev ("ttyUSB0", "pts/3"), a link (the stable
// /dev/serial/by-id names) by the device it points at, any other path by its file name.
String PortDeviceName(const String& Port);

// Text shortened in its middle ("usb-FTD...port0") to the longest form that Fits; the text
// itself when it fits.
String ShortenInTheMiddle(const String& Text, const std::function<bool(const String&)>& Fits);

// Why a port could not be opened, for the operator: its device path and the system's reason
// (Code, an errno value; Fallback where there is none), and for a device the user may not
// open, the group whose members may.
String PortOpenFailure(const String& Port, int Code, const String& Fallback);

// Makes sure a list of the machine's ports holds Port under its own spelling: a port the
// machine's list lacks (a pty, a symlink) is added; an entry naming the same device takes
// Port's spelling.
void ListConfiguredPort(TStrings* Ports, const String& Port);
