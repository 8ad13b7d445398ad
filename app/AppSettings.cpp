/*
 * Opens the settings file into an in-memory ini store, reads the main window's keys from it with
 * defaults, and writes the store back. OpenSettings does not throw: a path that cannot be read, or
 * a folder, gives an empty store marked not Readable. WriteBackSettings and SaveSettings both
 * refuse to write such a store. A live TStartUpSettings publishes its store through gStartUpStore,
 * so each TSettingsReader made meanwhile shares it instead of reopening the file. ReadAppSettings
 * and WriteColorSettings walk one key table through member pointers, and UnreadablePortSettings
 * checks the port's section by round-tripping each value through the port's text converters.
 */
#include "app/AppSettings.h"

#include <functional>

#include "platform/rtl/SysUtils.h"

namespace {
// Empty until SetSettingsFilePath is called; SettingsFilePath treats empty as the file beside the
// executable.
String gSettingsPath;
// The start-up's store while the windows are created.
TSettingsStore* gStartUpStore = nullptr;
}

// ChangeFileExt swaps the extension, so an executable "tool.exe" gives "tool.ini" in the same
// folder.
String SettingsFilePath() { return gSettingsPath.empty() ? ChangeFileExt(ExeName(), u".ini") : gSettingsPath; }

void SetSettingsFilePath(const String& Path) { gSettingsPath = Path; }

TSettingsStore OpenSettings(const String& Path) {
  TSettingsStore s;
  // Path is kept even on failure so that SaveSettings can name the file in its error.
  s.Path = Path;
  try {
    // A folder by the file's name is refused like any other file that is not text: it is not
    // read, nor written over, and the reason is shown.
    if (DirectoryExists(Path)) throw EFOpenError(u"Cannot open file \"" + Path + u"\". It is a folder.");
    s.Ini = std::make_unique<TMemIniFile>(Path);
  } catch (Exception& e) {
    // On failure the store still gets an Ini, with an empty name, so readers never meet a null Ini
    // and every key takes its default.
    s.Ini = std::make_unique<TMemIniFile>(u"");
    s.Readable = false;
    s.ReadError = e.Message();
  }
  return s;
}

bool WriteBackSettings(TSettingsStore& Store) {
  // A store that was not read is never written, so an unreadable file is not replaced by an empty
  // one.
  if (!Store.Readable || !Store.Ini) return false;
  try {
    Store.Ini->UpdateFile();
    return true;
  } catch (Exception&) {
    return false;
  }
}

// FOuter remembers any enclosing start-up's store before this one takes its place.
TStartUpSettings::TStartUpSettings() : FStore(OpenSettings(SettingsFilePath())), FOuter(gStartUpStore) {
  gStartUpStore = &FStore;
}

TStartUpSettings::~TStartUpSettings() {
  // The outer store is restored before the write-back, so readers made from here on no longer see
  // this store.
  gStartUpStore = FOuter;
  // A file or folder that cannot be written is no error at start-up: the values read are used.
  WriteBackSettings(FStore);
}

// While a start-up is live, the reader borrows its store and FOwn stays unused.
TSettingsReader::TSettingsReader() : FStore(gStartUpStore) {
  if (FStore) return;
  FOwn = OpenSettings(SettingsFilePath());
  FStore = &FOwn;
}

// Only a store this reader opened itself is written back; a borrowed store is written once by
// TStartUpSettings.
TSettingsReader::~TSettingsReader() {
  // As at start-up, a file that cannot be written back is no error: the values read are used.
  if (FStore == &FOwn) WriteBackSettings(FOwn);
}

// Unlike WriteBackSettings, errors from UpdateFile are not caught and reach the save button's
// caller.
void SaveSettings(TSettingsStore& Store) {
  if (!Store.Readable) throw EFCreateError(u"Cannot write the settings file " + Store.Path +
                                           u": it is not a readable text file");
  Store.Ini->UpdateFile();
}

namespace {

// The member pointer lets one table drive both the read and the write of all twenty colours.
struct ColorKey {
  const char16_t* Section;
  const char16_t* Key;
  int32_t TColorSettings::*Field;
};

// In the order the options window's save writes them.
const ColorKey ColorKeys[] = {
    {u"ContWin color", u"Back", &TColorSettings::Back},
    {u"ContWin color", u"Font", &TColorSettings::Font},
    {u"Graph color", u"c1Main", &TColorSettings::c1Main},
    {u"Graph color", u"c1Over", &TColorSettings::c1Over},
    {u"Graph color", u"c1Peak", &TColorSettings::c1Peak},
    {u"Graph color", u"c1Start", &TColorSettings::c1Start},
    {u"Graph color", u"c1End", &TColorSettings::c1End},
    {u"Graph color", u"c1ThreLine", &TColorSettings::c1ThreLine},
    {u"Graph color", u"c1AnaLine1", &TColorSettings::c1AnaLine1},
    {u"Graph color", u"c1AnaLine2", &TColorSettings::c1AnaLine2},
    {u"Graph color", u"c1CenterLine", &TColorSettings::c1CenterLine},
    {u"Graph color", u"c2Main", &TColorSettings::c2Main},
    {u"Graph color", u"c2Over", &TColorSettings::c2Over},
    {u"Graph color", u"c2Start", &TColorSettings::c2Start},
    {u"Graph color", u"c2End", &TColorSettings::c2End},
    {u"Graph color", u"c2ThreLine", &TColorSettings::c2ThreLine},
    {u"Graph color", u"c2AnaLine", &TColorSettings::c2AnaLine},
    {u"Graph color", u"c2CenterLine", &TColorSettings::c2CenterLine},
    {u"Graph color", u"c2Point", &TColorSettings::c2Point},
    {u"Graph color", u"c2AreaLine", &TColorSettings::c2AreaLine},
};

}  // namespace

String ReadCaption(TCustomIniFile& Ini, const String& Section, const String& Key, const String& Default) {
  String value = Ini.ReadString(Section, Key, Default);
  // A 5000-character value comes back as its first 1024 characters.
  if (value.size() > MaxCaptionLength) value.resize(MaxCaptionLength);
  return value;
}

TAppSettings ReadAppSettings(TCustomIniFile& Ini) {
  TAppSettings s;
  // Each field's initial value is passed as the default, so a missing key keeps the struct's
  // default.
  for (const ColorKey& k : ColorKeys)
    s.Colors.*k.Field = Ini.ReadInteger(k.Section, k.Key, s.Colors.*k.Field);
  s.Destination = ReadCaption(Ini, u"Information", u"destination", s.Destination);
  s.FormCaption = ReadCaption(Ini, u"Application", u"FormCaption", s.FormCaption);
  s.AppTitle = ReadCaption(Ini, u"Application", u"AppTitle", s.AppTitle);
  // AppIcon is read with ReadString, not ReadCaption, so it is not cut to MaxCaptionLength.
  s.AppIcon = Ini.ReadString(u"Application", u"AppIcon", s.AppIcon);
  s.RTScontrol = Ini.ReadInteger(u"Application", u"RTScontrol", s.RTScontrol);
  s.CPUpower = Ini.ReadInteger(u"Application", u"CPUpower", s.CPUpower);
  s.TimeD_interval = Ini.ReadInteger(u"Application", u"TimeD_interval", s.TimeD_interval);
  return s;
}

void WriteColorSettings(TCustomIniFile& Ini, const TColorSettings& Colors) {
  for (const ColorKey& k : ColorKeys) Ini.WriteInteger(k.Section, k.Key, Colors.*k.Field);
}

TAppSettings ReadAppSettings(const TSettingsStore& Store, const TCustomComPort* Port) {
  // Store.Ini is never null after OpenSettings, even for an unreadable file.
  TAppSettings s = ReadAppSettings(*Store.Ini);
  s.ReadError = Store.ReadError;
  if (Port) s.UnreadablePort = UnreadablePortSettings(*Store.Ini, *Port);
  return s;
}

TAppSettings LoadAppSettings(const String& Path, const TCustomComPort* Port) {
  TSettingsStore store = OpenSettings(Path);
  TAppSettings s = ReadAppSettings(store, Port);
  // The result is ignored: a file that cannot be written back still yields the values read.
  WriteBackSettings(store);
  return s;
}

namespace {

// A value as a message shows it: a long one is cut short.
String Shown(const String& Value) {
  constexpr size_t Longest = 40;
  // A 50-character value is shown as its first 40 characters followed by "...".
  return Value.size() <= Longest ? Value : Value.substr(0, Longest) + u"...";
}

// A text the port takes: one of its value texts, in any case.
template <typename TValue>
std::function<bool(const String&)> OneOf(String (*ToText)(TValue), TValue (*FromText)(const String&)) {
  // V passes when converting it to a value and back gives the same text ignoring case; any V whose
  // round trip yields a different text is reported.
  return [ToText, FromText](const String& V) { return UpperCase(ToText(FromText(V))) == UpperCase(V); };
}

}  // namespace

std::vector<String> UnreadablePortSettings(TCustomIniFile& Ini, const TCustomComPort& Port) {
  const String section = Port.Name();
  // CustomBaudRate is only checked when BaudRate reads CUSTOM; otherwise any value of it passes.
  const bool custom = UpperCase(Ini.ReadString(section, u"BaudRate", String())) == u"CUSTOM";
  struct Key {
    const char16_t* Name;
    std::function<bool(const String&)> Readable;
    std::function<String()> InUse;
  };
  const Key keys[] = {
      {u"BaudRate", OneOf(BaudRateToStr, StrToBaudRate), [&] { return BaudRateToStr(Port.BaudRate()); }},
      {u"CustomBaudRate",
       [custom](const String& V) {
         int32_t rate = 0;
         return !custom || (TryStrToInt(V, rate) && rate > 0);
       },
       [&] { return IntToStr(Port.CustomBaudRate()); }},
      {u"StopBits", OneOf(StopBitsToStr, StrToStopBits), [&] { return StopBitsToStr(Port.StopBits()); }},
      {u"DataBits", OneOf(DataBitsToStr, StrToDataBits), [&] { return DataBitsToStr(Port.DataBits()); }},
      {u"Parity", OneOf(ParityToStr, StrToParity), [&] { return ParityToStr(Port.Parity()->Bits()); }},
      {u"FlowControl", OneOf(FlowControlToStr, StrToFlowControl),
       [&] { return FlowControlToStr(Port.FlowControl()->FlowControl()); }},
  };
  std::vector<String> lines;
  // A port that does not store its basic properties gets no lines.
  if (!Port.StoredProps().Contains(spBasic)) return lines;
  for (const Key& k : keys) {
    // Absent keys are not reported; only keys present with a value the port cannot take are.
    if (!Ini.ValueExists(section, k.Name)) continue;
    const String value = Ini.ReadString(section, k.Name, String());
    // InUse reads the port's current setting, the value kept in place of the rejected text.
    if (!k.Readable(value))
      lines.push_back(u"[" + section + u"] " + k.Name + u"=" + Shown(value) + u": " + k.InUse() + u" is used.");
  }
  return lines;
}
