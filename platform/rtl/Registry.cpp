/*
 * Keeps registry keys and values in one INI file. A key is a section named by its root and its
 * path below it, and a value is a line whose text carries a kind tag. Every operation takes the
 * process-wide recursive mutex and loads the whole file into a fresh TMemIniFile; every change
 * writes the whole file back through Save before returning. TRegistry holds only the root, whether
 * a key is open, whether it is read-only, and the open key's path, and it resolves relative paths
 * against that path. TRegistryIniFile reopens a subkey of "\FileName" under the current user on
 * each call and keeps no state of its own beyond its TRegistry.
 */
#include "platform/rtl/Registry.h"

#include <cstdlib>
#include <mutex>

#include "platform/rtl/SysUtils.h"

namespace {

// Prefixed to stored text so Lookup can tell the kinds apart; Lookup matches them ignoring case.
const char16_t kStringTag[] = u"sz:";
const char16_t kIntegerTag[] = u"dword:";

// Serialises this process's use of the registry file.
std::recursive_mutex& RegistryMutex() {
  // A function-local static, so it is built on first use.
  static std::recursive_mutex m;
  return m;
}

// Any root not listed, HKEY_CURRENT_USER included, gets the current-user name.
String RootName(HKEY root) {
  if (root == HKEY_CLASSES_ROOT) return u"HKEY_CLASSES_ROOT";
  if (root == HKEY_LOCAL_MACHINE) return u"HKEY_LOCAL_MACHINE";
  if (root == HKEY_USERS) return u"HKEY_USERS";
  return u"HKEY_CURRENT_USER";
}

// "a\\b\\" -> "a\b": empty parts dropped.
String NormalisePath(const String& path) {
  String out, part;
  // Runs one step past the end so the last part is flushed; "\a\\b\" gives "a\b".
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == u'\\') {
      if (!part.empty()) {
        if (!out.empty()) out.push_back(u'\\');
        out += part;
      }
      part.clear();
    } else {
      part.push_back(path[i]);
    }
  }
  return out;
}

bool StartsWithText(const String& s, const String& prefix) {
  return s.size() >= prefix.size() && AnsiSameText(s.substr(0, prefix.size()), prefix);
}

struct StoredValue {
  bool exists = false;
  TRegDataType type = rdUnknown;
  String text;
};

// Text without a tag reads as a string unchanged, and "DWORD:5" counts as integer "5". The integer
// text is not checked here; ReadInteger checks it.
StoredValue Lookup(TMemIniFile& ini, const String& section, const String& name) {
  StoredValue v;
  if (!ini.ValueExists(section, name)) return v;
  v.exists = true;
  String raw = ini.ReadString(section, name, String());
  if (StartsWithText(raw, kIntegerTag)) {
    v.type = rdInteger;
    v.text = raw.substr(std::char_traits<char16_t>::length(kIntegerTag));
  } else {
    v.type = rdString;
    v.text = StartsWithText(raw, kStringTag) ? raw.substr(std::char_traits<char16_t>::length(kStringTag)) : raw;
  }
  return v;
}

void Save(TMemIniFile& ini) {
  // The folder is made first so the first save into a fresh configuration folder can create the
  // file.
  ForceDirectories(ExtractFileDir(ini.FileName()));
  ini.UpdateFile();
}

}  // namespace

String RegistryFileName() {
  String base;
  // When XDG_CONFIG_HOME is unset or empty, HOME plus "/.config" is used, or "./.config" when HOME
  // is unset too.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    base = UTF8ToString(xdg);
  } else {
    const char* home = std::getenv("HOME");
    base = UTF8ToString(home && *home ? home : ".") + u"/.config";
  }
  return IncludeTrailingPathDelimiter(base) + u"rcv910x/registry.ini";
}

// ---------------------------------------------------------------------------
// TRegistry

void TRegistry::SetRootKey(HKEY Value) {
  CloseKey();
  FRootKey = Value;
}

String TRegistry::Resolve(const String& Key) const {
  // A leading backslash makes the path absolute under the root. Otherwise, with "Software\Tool"
  // open, "Port" resolves to "Software\Tool\Port".
  if (!Key.empty() && Key[0] == u'\\') return NormalisePath(Key);
  if (FOpen && !FCurrentPath.empty()) return NormalisePath(FCurrentPath + u"\\" + Key);
  return NormalisePath(Key);
}

String TRegistry::SectionOf(const String& Path) const {
  // An empty path is the root itself, whose section is the bare root name.
  return Path.empty() ? RootName(FRootKey) : RootName(FRootKey) + u"\\" + Path;
}

bool TRegistry::KeyExists(const String& Key) {
  String path = Resolve(Key);
  // The root always exists, and the file is not read for it.
  if (path.empty()) return true;
  std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
  TMemIniFile ini(RegistryFileName());
  const String section = SectionOf(path);
  if (ini.SectionExists(section)) return true;
  // A key that only has subkeys exists too.
  TStringList sections;
  ini.ReadSections(&sections);
  // The trailing backslash keeps "A\BC" from counting as a subkey of "A\B".
  for (int i = 0; i < sections.Count(); ++i)
    if (StartsWithText(sections[i], section + u"\\")) return true;
  return false;
}

bool TRegistry::CreateKey(const String& Key) {
  String path = Resolve(Key);
  // KeyExists resolves Key again against the same open key, so both calls see the same path.
  if (path.empty() || KeyExists(Key)) return true;
  std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
  TMemIniFile ini(RegistryFileName());
  // Writing and deleting a value leaves the key's empty section behind.
  ini.WriteString(SectionOf(path), u"_", String());
  ini.DeleteKey(SectionOf(path), u"_");
  try {
    Save(ini);
  } catch (const Exception& e) {
    // The save's own message is kept after the key's path.
    throw ERegistryException(u"Failed to create key " + path + u": " + e.Message());
  }
  return true;
}

bool TRegistry::OpenKey(const String& Key, bool CanCreate) {
  String path = Resolve(Key);
  // The resolved path is passed back with a leading backslash so it is not resolved a second time
  // against the open key.
  if (!KeyExists(u"\\" + path)) {
    if (!CanCreate) return false;
    // The result is not needed, since CreateKey returns true or throws.
    CreateKey(u"\\" + path);
  }
  FOpen = true;
  // Opening for writing clears any earlier read-only state.
  FReadOnly = false;
  FCurrentPath = path;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const String& Key) {
  String path = Resolve(Key);
  if (!KeyExists(u"\\" + path)) return false;
  FOpen = true;
  FReadOnly = true;
  FCurrentPath = path;
  return true;
}

void TRegistry::CloseKey() {
  FOpen = false;
  FReadOnly = false;
  FCurrentPath.clear();
}

bool TRegistry::DeleteKey(const String& Key) {
  String path = Resolve(Key);
  // An empty path is the root, which is never deleted.
  if (path.empty() || !KeyExists(u"\\" + path)) return false;
  std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
  TMemIniFile ini(RegistryFileName());
  const String section = SectionOf(path);
  TStringList sections;
  ini.ReadSections(&sections);
  // The key's own section and every section below it are erased, case ignored.
  for (int i = 0; i < sections.Count(); ++i)
    if (AnsiSameText(sections[i], section) || StartsWithText(sections[i], section + u"\\"))
      ini.EraseSection(sections[i]);
  try {
    Save(ini);
  } catch (const Exception& e) {
    throw ERegistryException(u"Failed to delete key " + path + u": " + e.Message());
  }
  return true;
}

void TRegistry::CheckOpen(const String& Name, bool Writing) const {
  // Reading needs an open key; writing also needs it not opened read-only.
  if (FOpen && !(Writing && FReadOnly)) return;
  throw ERegistryException((Writing ? u"Failed to set data for '" : u"Failed to get data for '") + Name + u"'");
}

bool TRegistry::ValueExists(const String& Name) {
  // With no open key this returns false rather than throwing.
  if (!FOpen) return false;
  std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
  TMemIniFile ini(RegistryFileName());
  return ini.ValueExists(SectionOf(FCurrentPath), Name);
}

TRegDataType TRegistry::GetDataType(const String& Name) {
  if (!FOpen) return rdUnknown;
  std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
  TMemIniFile ini(RegistryFileName());
  return Lookup(ini, SectionOf(FCurrentPath), Name).type;
}

bool TRegistry::DeleteValue(const String& Name) {
  CheckOpen(Name, true);
  std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
  TMemIniFile ini(RegistryFileName());
  // A missing value returns false and leaves the file unwritten.
  if (!ini.ValueExists(SectionOf(FCurrentPath), Name)) return false;
  ini.DeleteKey(SectionOf(FCurrentPath), Name);
  try {
    Save(ini);
  } catch (const Exception& e) {
    throw ERegistryException(u"Failed to delete value '" + Name + u"': " + e.Message());
  }
  return true;
}

void TRegistry::GetValueNames(TStrings* Strings) {
  // The list is cleared before the open check, so with no key open it ends empty.
  Strings->Clear();
  if (!FOpen) return;
  std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
  TMemIniFile ini(RegistryFileName());
  ini.ReadSection(SectionOf(FCurrentPath), Strings);
}

void TRegistry::GetKeyNames(TStrings* Strings) {
  Strings->BeginUpdate();
  Strings->Clear();
  if (FOpen) {
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    TMemIniFile ini(RegistryFileName());
    const String prefix = SectionOf(FCurrentPath) + u"\\";
    TStringList sections, names;
    ini.ReadSections(&sections);
    for (int i = 0; i < sections.Count(); ++i) {
      if (!StartsWithText(sections[i], prefix)) continue;
      String rest = sections[i].substr(prefix.size());
      // Only the first part after the prefix is kept: with "A" open, section "ROOT\A\B\C" yields
      // "B", listed once however many deeper sections share it.
      String name = rest.substr(0, rest.find(u'\\'));
      if (!name.empty() && names.IndexOf(name) < 0) names.Add(name);
    }
    Strings->AddStrings(&names);
  }
  Strings->EndUpdate();
}

bool TRegistry::HasSubKeys() {
  TStringList names;
  GetKeyNames(&names);
  return names.Count() > 0;
}

String TRegistry::ReadString(const String& Name) {
  CheckOpen(Name, false);
  std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
  TMemIniFile ini(RegistryFileName());
  StoredValue v = Lookup(ini, SectionOf(FCurrentPath), Name);
  // A missing value reads as "", but a value of integer kind raises below.
  if (!v.exists) return String();
  if (v.type != rdString) throw ERegistryException(u"Invalid data type for '" + Name + u"'");
  return v.text;
}

int32_t TRegistry::ReadInteger(const String& Name) {
  CheckOpen(Name, false);
  std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
  TMemIniFile ini(RegistryFileName());
  StoredValue v = Lookup(ini, SectionOf(FCurrentPath), Name);
  int32_t value = 0;
  // A missing value raises too, as does text that TryStrToInt rejects or that lies outside int32;
  // hex such as "$10" is accepted.
  if (!v.exists || v.type != rdInteger || !TryStrToInt(v.text, value))
    throw ERegistryException(u"Invalid data type for '" + Name + u"'");
  return value;
}

void TRegistry::SetValue(const String& Name, const String& Stored) {
  CheckOpen(Name, true);
  std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
  TMemIniFile ini(RegistryFileName());
  ini.WriteString(SectionOf(FCurrentPath), Name, Stored);
  try {
    Save(ini);
  } catch (const Exception& e) {
    throw ERegistryException(u"Failed to set data for '" + Name + u"': " + e.Message());
  }
}

// "abc" is stored as "sz:abc".
void TRegistry::WriteString(const String& Name, const String& Value) { SetValue(Name, kStringTag + Value); }

// -5 is stored as "dword:-5".
void TRegistry::WriteInteger(const String& Name, int32_t Value) { SetValue(Name, kIntegerTag + IntToStr(Value)); }

// ---------------------------------------------------------------------------
// TRegistryIniFile

TRegistryIniFile::TRegistryIniFile(const String& FileName) : TCustomIniFile(FileName) {
  // Every section is looked up under the current user.
  FReg.SetRootKey(HKEY_CURRENT_USER);
}

bool TRegistryIniFile::OpenSection(const String& Section, bool CanCreate) {
  // The path is absolute, "\FileName\Section", so the key left open by an earlier call does not
  // affect it.
  return FReg.OpenKey(u"\\" + FileName() + u"\\" + Section, CanCreate);
}

String TRegistryIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
  if (!OpenSection(Section, false)) return Default;
  // Lookup yields only rdString, rdInteger or rdUnknown, so the default branch handles strings.
  switch (FReg.GetDataType(Ident)) {
    // An integer tag over text that is not a number raises ERegistryException from ReadInteger.
    case rdInteger: return IntToStr(FReg.ReadInteger(Ident));
    case rdUnknown: return Default;
    default: return FReg.ReadString(Ident);
  }
}

void TRegistryIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  // With CanCreate the section key is made if missing; a failed save raises from CreateKey.
  OpenSection(Section, true);
  FReg.WriteString(Ident, Value);
}

int32_t TRegistryIniFile::ReadInteger(const String& Section, const String& Ident, int32_t Default) {
  if (!OpenSection(Section, false)) return Default;
  switch (FReg.GetDataType(Ident)) {
    case rdInteger: return FReg.ReadInteger(Ident);
    case rdUnknown: return Default;
    // Text "42" gives 42; text that is not a number gives Default.
    default: return StrToIntDef(FReg.ReadString(Ident), Default);
  }
}

void TRegistryIniFile::WriteInteger(const String& Section, const String& Ident, int32_t Value) {
  OpenSection(Section, true);
  // Always an integer value (also over one kept as text), which TRegistry::ReadInteger reads.
  FReg.WriteInteger(Ident, Value);
}

void TRegistryIniFile::ReadSection(const String& Section, TStrings* Strings) {
  if (OpenSection(Section, false)) FReg.GetValueNames(Strings);
  else Strings->Clear();
}

void TRegistryIniFile::ReadSections(TStrings* Strings) {
  // Sections are the immediate subkeys of the "\FileName" key.
  if (FReg.OpenKey(u"\\" + FileName(), false)) FReg.GetKeyNames(Strings);
  else Strings->Clear();
}

void TRegistryIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
  TStringList names;
  ReadSection(Section, &names);
  Strings->BeginUpdate();
  Strings->Clear();
  // Each value goes through ReadString, so an integer appears as its decimal text; each call
  // reopens the section.
  for (int i = 0; i < names.Count(); ++i) Strings->Add(names[i] + u"=" + ReadString(Section, names[i], String()));
  Strings->EndUpdate();
}

// Subkeys of the section go with it.
void TRegistryIniFile::EraseSection(const String& Section) { FReg.DeleteKey(u"\\" + FileName() + u"\\" + Section); }

void TRegistryIniFile::DeleteKey(const String& Section, const String& Ident) {
  // A missing section leaves nothing to delete.
  if (OpenSection(Section, false)) FReg.DeleteValue(Ident);
}

bool TRegistryIniFile::SectionExists(const String& Section) {
  // A section that only has subkeys counts as existing.
  return FReg.KeyExists(u"\\" + FileName() + u"\\" + Section);
}
