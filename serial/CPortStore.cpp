// Value texts, the settings store (INI file or registry) and the port list.

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "serial/CPort.h"

namespace {

// A text's position in its table is the numeric value of the matching enum member, both when
// writing (ToText) and when reading (FromText). Reordering a table changes what already stored
// texts mean.
const char16_t* const kBaudTexts[] = {u"Custom", u"110",   u"300",   u"600",    u"1200",   u"2400",
                                      u"4800",   u"9600",  u"14400", u"19200",  u"38400",  u"56000",
                                      u"57600",  u"115200", u"128000", u"256000"};
const char16_t* const kStopTexts[] = {u"1", u"1.5", u"2"};
const char16_t* const kDataTexts[] = {u"5", u"6", u"7", u"8"};
const char16_t* const kParityTexts[] = {u"None", u"Odd", u"Even", u"Mark", u"Space"};
const char16_t* const kFlowTexts[] = {u"Hardware", u"Software", u"None", u"Custom"};
const char16_t* const kDTRTexts[] = {u"Disable", u"Enable", u"Handshake"};
const char16_t* const kRTSTexts[] = {u"Disable", u"Enable", u"Handshake", u"Toggle"};

// This is a case-insensitive linear match. For example, "even" and "EVEN" both match index 2 of
// the parity texts and give the enum with value 2. Empty or unknown text returns Fallback, so bad
// stored text silently becomes the default instead of failing.
template <typename E, size_t N>
E FromText(const String& Str, const char16_t* const (&Texts)[N], E Fallback) {
  String up = UpperCase(Str);
  for (size_t i = 0; i < N; ++i)
    if (up == UpperCase(Texts[i])) return static_cast<E>(i);
  return Fallback;
}

// A value past the table's end gives empty text, which FromText later maps back to its fallback.
template <size_t N>
String ToText(size_t i, const char16_t* const (&Texts)[N]) {
  return i < N ? String(Texts[i]) : String();
}

}  // namespace

String BaudRateToStr(TBaudRate V) { return ToText(V, kBaudTexts); }
String StopBitsToStr(TStopBits V) { return ToText(V, kStopTexts); }
String DataBitsToStr(TDataBits V) { return ToText(V, kDataTexts); }
String ParityToStr(TParityBits V) { return ToText(V, kParityTexts); }
String FlowControlToStr(TFlowControl V) { return ToText(V, kFlowTexts); }
String DTRToStr(TDTRFlowControl V) { return ToText(V, kDTRTexts); }
String RTSToStr(TRTSFlowControl V) { return ToText(V, kRTSTexts); }
// These fallbacks apply whenever stored text matches nothing. Flow control falls back to fcCustom,
// while the other settings fall back to their first listed or common value.
TBaudRate StrToBaudRate(const String& S) { return FromText(S, kBaudTexts, br9600); }
TStopBits StrToStopBits(const String& S) { return FromText(S, kStopTexts, sbOneStopBit); }
TDataBits StrToDataBits(const String& S) { return FromText(S, kDataTexts, dbEight); }
TParityBits StrToParity(const String& S) { return FromText(S, kParityTexts, prNone); }
TFlowControl StrToFlowControl(const String& S) { return FromText(S, kFlowTexts, fcCustom); }
TDTRFlowControl StrToDTR(const String& S) { return FromText(S, kDTRTexts, dtrDisable); }
TRTSFlowControl StrToRTS(const String& S) { return FromText(S, kRTSTexts, rtsDisable); }

String BoolToText(bool B) { return B ? u"Yes" : u"No"; }
// Only "yes" in any letter case reads as true. Any other text, including empty, reads as false.
bool TextToBool(const String& Text) { return UpperCase(Text) == u"YES"; }

// Characters 33 to 127 are stored as themselves. Others are stored as '#' plus the decimal code,
// e.g. tab (9) gives "#9" and space (32) gives "#32", so whitespace and control characters stay
// visible in a text store.
String CharToText(Char Ch) {
  if (Ch >= 33 && Ch <= 127) return String(1, Ch);
  return u"#" + IntToStr(int32_t(Ch));
}

// Empty text gives 0. "#" followed by digits is parsed and masked to the low byte, e.g. "#300"
// gives 300 & 0xFF = 44. "#x" gives 0. A lone "#" is taken literally, which matches
// CharToText('#'). Any other text gives its first character, so "AB" gives 'A'.
Char TextToChar(const String& Text) {
  if (Text.empty()) return 0;
  if (Text.size() >= 2 && Text[0] == u'#') {
    int32_t v = 0;
    if (!TryStrToInt(Text.substr(1), v)) return 0;
    return static_cast<Char>(v & 0xFF);
  }
  return Text[0];
}

// ---- Settings store -----------------------------------------------------------------------------

void TCustomComPort::StoreIniFile(TCustomIniFile& Ini) {
  // Each port writes to a section named after its component name, so several ports can share one
  // file. A group of keys is written only when its flag is in FStoredProps.
  const String s = Name();
  if (FStoredProps.Contains(spBasic)) {
    Ini.WriteString(s, u"Port", FPort);
    Ini.WriteString(s, u"BaudRate", BaudRateToStr(FBaudRate));
    // CustomBaudRate is written only with brCustom, and the loaders read it only in that case too.
    if (FBaudRate == brCustom) Ini.WriteInteger(s, u"CustomBaudRate", FCustomBaudRate);
    Ini.WriteString(s, u"StopBits", StopBitsToStr(FStopBits));
    Ini.WriteString(s, u"DataBits", DataBitsToStr(FDataBits));
    Ini.WriteString(s, u"Parity", ParityToStr(FParity->Bits()));
    Ini.WriteString(s, u"FlowControl", FlowControlToStr(FFlowControl->FlowControl()));
  }
  if (FStoredProps.Contains(spOthers)) {
    Ini.WriteString(s, u"EventChar", CharToText(FEventChar));
    Ini.WriteString(s, u"DiscardNull", BoolToText(FDiscardNull));
  }
  if (FStoredProps.Contains(spParity)) {
    Ini.WriteString(s, u"Parity.Check", BoolToText(FParity->Check()));
    Ini.WriteString(s, u"Parity.Replace", BoolToText(FParity->Replace()));
    Ini.WriteString(s, u"Parity.ReplaceChar", CharToText(FParity->ReplaceChar()));
  }
  if (FStoredProps.Contains(spBuffer)) {
    Ini.WriteInteger(s, u"Buffer.OutputSize", FBuffer->OutputSize());
    Ini.WriteInteger(s, u"Buffer.InputSize", FBuffer->InputSize());
  }
  if (FStoredProps.Contains(spTimeouts)) {
    Ini.WriteInteger(s, u"Timeouts.ReadInterval", FTimeouts->ReadInterval());
    Ini.WriteInteger(s, u"Timeouts.ReadTotalConstant", FTimeouts->ReadTotalConstant());
    Ini.WriteInteger(s, u"Timeouts.ReadTotalMultiplier", FTimeouts->ReadTotalMultiplier());
    Ini.WriteInteger(s, u"Timeouts.WriteTotalConstant", FTimeouts->WriteTotalConstant());
    Ini.WriteInteger(s, u"Timeouts.WriteTotalMultiplier", FTimeouts->WriteTotalMultiplier());
  }
  if (FStoredProps.Contains(spFlowControl)) {
    TComFlowControl& f = *FFlowControl;
    Ini.WriteString(s, u"FlowControl.ControlRTS", RTSToStr(f.ControlRTS()));
    Ini.WriteString(s, u"FlowControl.ControlDTR", DTRToStr(f.ControlDTR()));
    Ini.WriteString(s, u"FlowControl.DSRSensitivity", BoolToText(f.DSRSensitivity()));
    Ini.WriteString(s, u"FlowControl.OutCTSFlow", BoolToText(f.OutCTSFlow()));
    Ini.WriteString(s, u"FlowControl.OutDSRFlow", BoolToText(f.OutDSRFlow()));
    Ini.WriteString(s, u"FlowControl.TxContinueOnXoff", BoolToText(f.TxContinueOnXoff()));
    Ini.WriteString(s, u"FlowControl.XonXoffIn", BoolToText(f.XonXoffIn()));
    Ini.WriteString(s, u"FlowControl.XonXoffOut", BoolToText(f.XonXoffOut()));
    Ini.WriteString(s, u"FlowControl.XoffChar", CharToText(f.XoffChar()));
    Ini.WriteString(s, u"FlowControl.XonChar", CharToText(f.XonChar()));
  }
}

// No section is used here: the key opened by OpenSettingsKey already ends in the port's name. The
// value names are the same as in the INI store.
void TCustomComPort::StoreRegistry(TRegistry& Reg) {
  if (FStoredProps.Contains(spBasic)) {
    Reg.WriteString(u"Port", FPort);
    Reg.WriteString(u"BaudRate", BaudRateToStr(FBaudRate));
    if (FBaudRate == brCustom) Reg.WriteInteger(u"CustomBaudRate", FCustomBaudRate);
    Reg.WriteString(u"StopBits", StopBitsToStr(FStopBits));
    Reg.WriteString(u"DataBits", DataBitsToStr(FDataBits));
    Reg.WriteString(u"Parity", ParityToStr(FParity->Bits()));
    Reg.WriteString(u"FlowControl", FlowControlToStr(FFlowControl->FlowControl()));
  }
  if (FStoredProps.Contains(spOthers)) {
    Reg.WriteString(u"EventChar", CharToText(FEventChar));
    Reg.WriteString(u"DiscardNull", BoolToText(FDiscardNull));
  }
  if (FStoredProps.Contains(spParity)) {
    Reg.WriteString(u"Parity.Check", BoolToText(FParity->Check()));
    Reg.WriteString(u"Parity.Replace", BoolToText(FParity->Replace()));
    Reg.WriteString(u"Parity.ReplaceChar", CharToText(FParity->ReplaceChar()));
  }
  if (FStoredProps.Contains(spBuffer)) {
    Reg.WriteInteger(u"Buffer.OutputSize", FBuffer->OutputSize());
    Reg.WriteInteger(u"Buffer.InputSize", FBuffer->InputSize());
  }
  if (FStoredProps.Contains(spTimeouts)) {
    Reg.WriteInteger(u"Timeouts.ReadInterval", FTimeouts->ReadInterval());
    Reg.WriteInteger(u"Timeouts.ReadTotalConstant", FTimeouts->ReadTotalConstant());
    Reg.WriteInteger(u"Timeouts.ReadTotalMultiplier", FTimeouts->ReadTotalMultiplier());
    Reg.WriteInteger(u"Timeouts.WriteTotalConstant", FTimeouts->WriteTotalConstant());
    Reg.WriteInteger(u"Timeouts.WriteTotalMultiplier", FTimeouts->WriteTotalMultiplier());
  }
  if (FStoredProps.Contains(spFlowControl)) {
    TComFlowControl& f = *FFlowControl;
    Reg.WriteString(u"FlowControl.ControlRTS", RTSToStr(f.ControlRTS()));
    Reg.WriteString(u"FlowControl.ControlDTR", DTRToStr(f.ControlDTR()));
    Reg.WriteString(u"FlowControl.DSRSensitivity", BoolToText(f.DSRSensitivity()));
    Reg.WriteString(u"FlowControl.OutCTSFlow", BoolToText(f.OutCTSFlow()));
    Reg.WriteString(u"FlowControl.OutDSRFlow", BoolToText(f.OutDSRFlow()));
    Reg.WriteString(u"FlowControl.TxContinueOnXoff", BoolToText(f.TxContinueOnXoff()));
    Reg.WriteString(u"FlowControl.XonXoffIn", BoolToText(f.XonXoffIn()));
    Reg.WriteString(u"FlowControl.XonXoffOut", BoolToText(f.XonXoffOut()));
    Reg.WriteString(u"FlowControl.XoffChar", CharToText(f.XoffChar()));
    Reg.WriteString(u"FlowControl.XonChar", CharToText(f.XonChar()));
  }
}

// Each read offers the port's current value as its default, so a missing key leaves that setting
// unchanged. The setters run inside LoadSettingsWith's BeginUpdate.
void TCustomComPort::LoadIniFile(TCustomIniFile& Ini) {
  const String s = Name();
  if (FStoredProps.Contains(spBasic)) {
    SetPort(Ini.ReadString(s, u"Port", FPort));
    SetBaudRate(StrToBaudRate(Ini.ReadString(s, u"BaudRate", BaudRateToStr(FBaudRate))));
    // The check comes after SetBaudRate, so it tests the rate just loaded. A missing
    // CustomBaudRate gives 9600, not the port's current custom rate.
    if (FBaudRate == brCustom) SetCustomBaudRate(Ini.ReadInteger(s, u"CustomBaudRate", 9600));
    SetStopBits(StrToStopBits(Ini.ReadString(s, u"StopBits", StopBitsToStr(FStopBits))));
    SetDataBits(StrToDataBits(Ini.ReadString(s, u"DataBits", DataBitsToStr(FDataBits))));
    FParity->SetBits(StrToParity(Ini.ReadString(s, u"Parity", ParityToStr(FParity->Bits()))));
    FFlowControl->SetFlowControl(
        StrToFlowControl(Ini.ReadString(s, u"FlowControl", FlowControlToStr(FFlowControl->FlowControl()))));
  }
  if (FStoredProps.Contains(spOthers)) {
    SetEventChar(TextToChar(Ini.ReadString(s, u"EventChar", CharToText(FEventChar))));
    SetDiscardNull(TextToBool(Ini.ReadString(s, u"DiscardNull", BoolToText(FDiscardNull))));
  }
  if (FStoredProps.Contains(spParity)) {
    FParity->SetCheck(TextToBool(Ini.ReadString(s, u"Parity.Check", BoolToText(FParity->Check()))));
    FParity->SetReplace(TextToBool(Ini.ReadString(s, u"Parity.Replace", BoolToText(FParity->Replace()))));
    FParity->SetReplaceChar(TextToChar(Ini.ReadString(s, u"Parity.ReplaceChar", CharToText(FParity->ReplaceChar()))));
  }
  if (FStoredProps.Contains(spBuffer)) {
    FBuffer->SetOutputSize(Ini.ReadInteger(s, u"Buffer.OutputSize", FBuffer->OutputSize()));
    FBuffer->SetInputSize(Ini.ReadInteger(s, u"Buffer.InputSize", FBuffer->InputSize()));
  }
  if (FStoredProps.Contains(spTimeouts)) {
    TComTimeouts& t = *FTimeouts;
    t.SetReadInterval(Ini.ReadInteger(s, u"Timeouts.ReadInterval", t.ReadInterval()));
    t.SetReadTotalConstant(Ini.ReadInteger(s, u"Timeouts.ReadTotalConstant", t.ReadTotalConstant()));
    t.SetReadTotalMultiplier(Ini.ReadInteger(s, u"Timeouts.ReadTotalMultiplier", t.ReadTotalMultiplier()));
    t.SetWriteTotalConstant(Ini.ReadInteger(s, u"Timeouts.WriteTotalConstant", t.WriteTotalConstant()));
    t.SetWriteTotalMultiplier(Ini.ReadInteger(s, u"Timeouts.WriteTotalMultiplier", t.WriteTotalMultiplier()));
  }
  if (FStoredProps.Contains(spFlowControl)) {
    TComFlowControl& f = *FFlowControl;
    f.SetControlRTS(StrToRTS(Ini.ReadString(s, u"FlowControl.ControlRTS", RTSToStr(f.ControlRTS()))));
    f.SetControlDTR(StrToDTR(Ini.ReadString(s, u"FlowControl.ControlDTR", DTRToStr(f.ControlDTR()))));
    f.SetDSRSensitivity(TextToBool(Ini.ReadString(s, u"FlowControl.DSRSensitivity", BoolToText(f.DSRSensitivity()))));
    f.SetOutCTSFlow(TextToBool(Ini.ReadString(s, u"FlowControl.OutCTSFlow", BoolToText(f.OutCTSFlow()))));
    f.SetOutDSRFlow(TextToBool(Ini.ReadString(s, u"FlowControl.OutDSRFlow", BoolToText(f.OutDSRFlow()))));
    f.SetTxContinueOnXoff(
        TextToBool(Ini.ReadString(s, u"FlowControl.TxContinueOnXoff", BoolToText(f.TxContinueOnXoff()))));
    f.SetXonXoffIn(TextToBool(Ini.ReadString(s, u"FlowControl.XonXoffIn", BoolToText(f.XonXoffIn()))));
    f.SetXonXoffOut(TextToBool(Ini.ReadString(s, u"FlowControl.XonXoffOut", BoolToText(f.XonXoffOut()))));
    f.SetXoffChar(TextToChar(Ini.ReadString(s, u"FlowControl.XoffChar", CharToText(f.XoffChar()))));
    f.SetXonChar(TextToChar(Ini.ReadString(s, u"FlowControl.XonChar", CharToText(f.XonChar()))));
  }
}

// Unlike LoadIniFile, no current value is offered as a default. Any exception a read throws is
// caught in LoadSettingsWith, and the values set before it stay set.
void TCustomComPort::LoadRegistry(TRegistry& Reg) {
  if (FStoredProps.Contains(spBasic)) {
    SetPort(Reg.ReadString(u"Port"));
    SetBaudRate(StrToBaudRate(Reg.ReadString(u"BaudRate")));
    if (FBaudRate == brCustom) SetCustomBaudRate(Reg.ReadInteger(u"CustomBaudRate"));
    SetStopBits(StrToStopBits(Reg.ReadString(u"StopBits")));
    SetDataBits(StrToDataBits(Reg.ReadString(u"DataBits")));
    FParity->SetBits(StrToParity(Reg.ReadString(u"Parity")));
    FFlowControl->SetFlowControl(StrToFlowControl(Reg.ReadString(u"FlowControl")));
  }
  if (FStoredProps.Contains(spOthers)) {
    SetEventChar(TextToChar(Reg.ReadString(u"EventChar")));
    SetDiscardNull(TextToBool(Reg.ReadString(u"DiscardNull")));
  }
  if (FStoredProps.Contains(spParity)) {
    FParity->SetCheck(TextToBool(Reg.ReadString(u"Parity.Check")));
    FParity->SetReplace(TextToBool(Reg.ReadString(u"Parity.Replace")));
    FParity->SetReplaceChar(TextToChar(Reg.ReadString(u"Parity.ReplaceChar")));
  }
  if (FStoredProps.Contains(spBuffer)) {
    FBuffer->SetOutputSize(Reg.ReadInteger(u"Buffer.OutputSize"));
    FBuffer->SetInputSize(Reg.ReadInteger(u"Buffer.InputSize"));
  }
  if (FStoredProps.Contains(spTimeouts)) {
    TComTimeouts& t = *FTimeouts;
    t.SetReadInterval(Reg.ReadInteger(u"Timeouts.ReadInterval"));
    t.SetReadTotalConstant(Reg.ReadInteger(u"Timeouts.ReadTotalConstant"));
    t.SetReadTotalMultiplier(Reg.ReadInteger(u"Timeouts.ReadTotalMultiplier"));
    t.SetWriteTotalConstant(Reg.ReadInteger(u"Timeouts.WriteTotalConstant"));
    t.SetWriteTotalMultiplier(Reg.ReadInteger(u"Timeouts.WriteTotalMultiplier"));
  }
  if (FStoredProps.Contains(spFlowControl)) {
    TComFlowControl& f = *FFlowControl;
    f.SetControlRTS(StrToRTS(Reg.ReadString(u"FlowControl.ControlRTS")));
    f.SetControlDTR(StrToDTR(Reg.ReadString(u"FlowControl.ControlDTR")));
    f.SetDSRSensitivity(TextToBool(Reg.ReadString(u"FlowControl.DSRSensitivity")));
    f.SetOutCTSFlow(TextToBool(Reg.ReadString(u"FlowControl.OutCTSFlow")));
    f.SetOutDSRFlow(TextToBool(Reg.ReadString(u"FlowControl.OutDSRFlow")));
    f.SetTxContinueOnXoff(TextToBool(Reg.ReadString(u"FlowControl.TxContinueOnXoff")));
    f.SetXonXoffIn(TextToBool(Reg.ReadString(u"FlowControl.XonXoffIn")));
    f.SetXonXoffOut(TextToBool(Reg.ReadString(u"FlowControl.XonXoffOut")));
    f.SetXoffChar(TextToChar(Reg.ReadString(u"FlowControl.XoffChar")));
    f.SetXonChar(TextToChar(Reg.ReadString(u"FlowControl.XonChar")));
  }
}

namespace {
// Opens (creating) "<root>\<rest>\<Name>". False when the path names no key.
bool OpenSettingsKey(TRegistry& Reg, const String& Path, const String& Name) {
  // The path must contain a backslash. For example, "HKEY_CURRENT_USER\Software\Ports" gives root
  // HKEY_CURRENT_USER and opens or creates "Software\Ports\<Name>". The root is matched
  // case-insensitively, and any other root leaves the registry's root key unchanged. A path that
  // ends right after the root fails.
  size_t slash = Path.find(u'\\');
  if (slash == String::npos) return false;
  String root = UpperCase(Path.substr(0, slash));
  if (root == u"HKEY_LOCAL_MACHINE") Reg.SetRootKey(HKEY_LOCAL_MACHINE);
  else if (root == u"HKEY_CURRENT_USER") Reg.SetRootKey(HKEY_CURRENT_USER);
  String rest = Path.substr(slash + 1);
  if (rest.empty()) return false;
  if (rest.back() != u'\\') rest += u'\\';
  return Reg.OpenKey(rest + Name, true);
}
}  // namespace

// Any store type other than stIniFile goes to the registry. Both branches run inside
// StoreSettingsWith, so any failure ends as one port error.
void TCustomComPort::StoreSettings(TStoreType StoreType, const String& StoreTo) {
  StoreSettingsWith([&] {
    if (StoreType == stIniFile) {
      TIniFile ini(StoreTo);
      StoreIniFile(ini);
      return true;
    }
    TRegistry reg;
    if (!OpenSettingsKey(reg, StoreTo, Name())) return false;
    StoreRegistry(reg);
    return true;
  });
}

// Writes into the caller's INI object under the section named after the port.
void TCustomComPort::StoreSettings(TCustomIniFile& Ini) {
  StoreSettingsWith([&] {
    StoreIniFile(Ini);
    return true;
  });
}

// If Write returns false (the key could not be opened) or throws, CE_StoreFailed is reported
// through ReportPortError. No exception leaves this method, and any values written before a throw
// stay written.
void TCustomComPort::StoreSettingsWith(const std::function<bool()>& Write) {
  bool failed = false;
  try {
    failed = !Write();
  } catch (...) {
    failed = true;
  }
  if (failed) ReportPortError(ComErrorCode(CE_StoreFailed));
}

// Uses the same dispatch as StoreSettings: the INI file for stIniFile, and the registry key under
// the port's name otherwise.
void TCustomComPort::LoadSettings(TStoreType StoreType, const String& LoadFrom) {
  LoadSettingsWith([&] {
    if (StoreType == stIniFile) {
      TIniFile ini(LoadFrom);
      LoadIniFile(ini);
      return true;
    }
    TRegistry reg;
    if (!OpenSettingsKey(reg, LoadFrom, Name())) return false;
    LoadRegistry(reg);
    return true;
  });
}

void TCustomComPort::LoadSettings(TCustomIniFile& Ini) {
  LoadSettingsWith([&] {
    LoadIniFile(Ini);
    return true;
  });
}

void TCustomComPort::LoadSettingsWith(const std::function<bool()>& Read) {
  // The snapshot below is taken before Read runs, because Read changes the live settings. The
  // sub-objects are copied with Assign rather than held by pointer, so later changes to the live
  // ones do not reach the snapshot.
  AssertOwnerThread();
  bool failed = false;
  // Settings the driver refuses as a whole are taken back, the port's device included, so
  // that the port never runs with part of them.
  struct {
    String port;
    TBaudRate baud;
    int32_t custom;
    TStopBits stop;
    TDataBits data;
    bool discardNull;
    Char eventChar;
    TComParity parity;
    TComFlowControl flow;
    TComTimeouts timeouts;
    TComBuffer buffer;
  } saved{FPort, FBaudRate, FCustomBaudRate, FStopBits, FDataBits, FDiscardNull, FEventChar, {}, {}, {}, {}};
  saved.parity.Assign(FParity.get());
  saved.flow.Assign(FFlowControl.get());
  saved.timeouts.Assign(FTimeouts.get());
  saved.buffer.Assign(FBuffer.get());
  // Restores the fields directly and restores the port last through SetPort, so the device change
  // goes through the setter. Its own BeginUpdate/EndUpdate pair applies the old settings as one
  // batch.
  auto restore = [&] {
    BeginUpdate();
    FBaudRate = saved.baud;
    FCustomBaudRate = saved.custom;
    FStopBits = saved.stop;
    FDataBits = saved.data;
    FDiscardNull = saved.discardNull;
    FEventChar = saved.eventChar;
    FParity->Assign(&saved.parity);
    FFlowControl->Assign(&saved.flow);
    FTimeouts->Assign(&saved.timeouts);
    FBuffer->Assign(&saved.buffer);
    SetPort(saved.port);
    EndUpdate();
  };
  // Every setter that Read calls falls inside this update bracket. Even after a read failure,
  // control reaches EndUpdate below, which applies whatever was loaded as one batch.
  BeginUpdate();
  try {
    if (!Read()) failed = true;
  } catch (...) {
    failed = true;  // a value that cannot be read: those set before it stay set
  }
  // The snapshot is put back only when EndUpdate throws. A failed Read followed by a successful
  // EndUpdate keeps the partial load.
  try {
    EndUpdate();
  } catch (...) {
    failed = true;
    try {
      restore();
    } catch (...) {
      // the port keeps whatever the driver accepted
    }
  }
  // A failure in Read or in EndUpdate ends as one CE_LoadFailed report, even when restore
  // succeeded.
  if (failed) ReportPortError(ComErrorCode(CE_LoadFailed));
}

// ---- Port list ----------------------------------------------------------------------------------

namespace {
// The mutex guards gRoot between SetComPortsRoot and RootPath. The root lets the scan run under a
// directory other than "/".
std::mutex gRootMutex;
std::string gRoot = "/";

std::string RootPath() {
  std::lock_guard lk(gRootMutex);
  // Adds a trailing slash when needed: "/tmp/root" gives "/tmp/root/", and an empty root gives
  // "/".
  return gRoot.empty() || gRoot.back() != '/' ? gRoot + "/" : gRoot;
}

// Reads at most 64 bytes and strips trailing newlines and spaces, so "0\n" compares equal to "0".
// A file that cannot be opened gives empty text.
std::string ReadSmallFile(const std::string& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "r")) {
    char buf[64];
    size_t n = std::fread(buf, 1, sizeof buf, f);
    out.assign(buf, n);
    std::fclose(f);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}
}  // namespace

void SetComPortsRoot(const String& Root) {
  std::lock_guard lk(gRootMutex);
  // The root is kept as UTF-8 for the POSIX calls in EnumComPorts.
  gRoot = StringToUTF8(Root);
}

// The root is read once, so both scans use the same root even if SetComPortsRoot runs during the
// enumeration. Names from both sources are merged and sorted, and only then does List get
// replaced.
void EnumComPorts(TStrings* List) {
  const std::string root = RootPath();
  TStringList found;
  bool readable = false;  // some source could be read
  // Names are compared exactly, so a by-id link and the sysfs entry for the same device (e.g.
  // ttyUSB0) produce one item. Empty names are dropped.
  auto add = [&](const std::string& name) {
    String n = UTF8ToString(name);
    if (!n.empty() && found.IndexOf(n) < 0) found.Add(n);
  };
  // Devices with a driver behind them; 8250 placeholders without a UART report type 0.
  const std::string ttyDir = root + "sys/class/tty/";
  if (DIR* d = ::opendir(ttyDir.c_str())) {
    readable = true;
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      // An entry without a device link is skipped.
      if (::access((ttyDir + name + "/device").c_str(), F_OK) != 0) continue;
      // Only ttyS entries have their type read. For example, ttyS3 with type "0" is skipped, while
      // ttyUSB0 is never checked.
      if (name.rfind("ttyS", 0) == 0 && ReadSmallFile(ttyDir + name + "/type") == "0") continue;
      add(name);
    }
    ::closedir(d);
  }
  // Stable names of USB adapters point at the same devices.
  const std::string byId = root + "dev/serial/by-id/";
  if (DIR* d = ::opendir(byId.c_str())) {
    readable = true;
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      char target[512];
      // readlink does not add a terminator. The buffer size minus one caps the length, and n gives
      // the length read. Failed or empty links are skipped. Only the last path part of the target
      // is kept, so "../../ttyUSB0" gives "ttyUSB0".
      ssize_t n = ::readlink((byId + name).c_str(), target, sizeof target - 1);
      if (n <= 0) continue;
      std::string t(target, static_cast<size_t>(n));
      add(t.substr(t.rfind('/') == std::string::npos ? 0 : t.rfind('/') + 1));
    }
    ::closedir(d);
  }
  if (!readable) return;  // nothing to go by: the list stays as it was
  // Sorting makes the order independent of the order readdir returns entries in.
  found.Sort();
  List->BeginUpdate();
  List->Clear();
  // List must be non-null here. It is cleared and refilled between BeginUpdate and EndUpdate, so
  // observers see one change.
  for (int i = 0; i < found.Count(); ++i) List->Add(found[i]);
  List->EndUpdate();
}
