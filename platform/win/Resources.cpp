// The program's resource table: type and name (number or upper-cased text) to static bytes.
#include "platform/win/Resources.h"

#include <map>
#include <mutex>
#include <utility>
#include <variant>

#include "platform/win/Comm.h"  // SetLastError

namespace {

// A type or a name: a number, or text kept upper-case (names compare without case).
using TResourceKey = std::variant<WORD, std::u16string>;

struct HModuleTag {};
// Exists only so that HInstance has an address of its own.
HModuleTag gProgram;

// Examples: "#12" becomes number 12; "#70000" exceeds 0xFFFF and "#1a" has a non-digit, so both
// stay text, upper-cased to "#70000" and "#1A". The limit of six characters keeps n within 99999.
// Only ASCII letters are upper-cased.
bool KeyOf(LPCWSTR Name, TResourceKey& Key) {
  if (Name == nullptr) return false;
  if (IS_INTRESOURCE(Name)) {
    Key = static_cast<WORD>(reinterpret_cast<uintptr_t>(Name));
    return true;
  }
  std::u16string text(Name);
  if (text.empty()) return false;
  // "#12" names number 12.
  if (text.size() > 1 && text.size() <= 6 && text[0] == u'#') {
    uint32_t n = 0;
    bool digits = true;
    for (size_t i = 1; i < text.size(); ++i) {
      if (text[i] < u'0' || text[i] > u'9') digits = false;
      else n = n * 10 + (text[i] - u'0');
    }
    if (digits && n <= 0xFFFF) {
      Key = static_cast<WORD>(n);
      return true;
    }
  }
  for (auto& c : text)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  Key = std::move(text);
  return true;
}

struct TResourceData {
  // Not owned: the registered bytes must outlive their entry.
  const void* Data;
  DWORD Size;
};

struct TResourceTable {
  std::mutex Lock;
  // Node-based: an entry's address is its HRSRC and stays valid while it is in the table.
  std::map<std::pair<TResourceKey, TResourceKey>, TResourceData> Entries;
};

TResourceTable& ResourceTable() {
  static TResourceTable table;
  return table;
}

}  // namespace

const HMODULE HInstance = reinterpret_cast<HMODULE>(&gProgram);

bool RegisterResource(LPCWSTR Type, LPCWSTR Name, const void* Data, DWORD Size) {
  TResourceKey type, name;
  // Null Data is accepted only with Size 0.
  if (!KeyOf(Type, type) || !KeyOf(Name, name) || (Data == nullptr && Size != 0)) return false;
  std::lock_guard<std::mutex> lock(ResourceTable().Lock);
  // Registering an existing type and name overwrites that same map node, so an HRSRC already
  // handed out for it now sees the new data.
  ResourceTable().Entries[{std::move(type), std::move(name)}] = TResourceData{Data, Size};
  return true;
}

void UnregisterResource(LPCWSTR Type, LPCWSTR Name) {
  TResourceKey type, name;
  if (!KeyOf(Type, type) || !KeyOf(Name, name)) return;
  std::lock_guard<std::mutex> lock(ResourceTable().Lock);
  // Erasing invalidates any HRSRC that FindResourceW returned for this entry.
  ResourceTable().Entries.erase({std::move(type), std::move(name)});
}

// The module is ignored. Name comes before Type here, while the table's key is (type, name). The
// last error is set only on a miss.
HRSRC FindResourceW(HMODULE, LPCWSTR Name, LPCWSTR Type) {
  TResourceKey type, name;
  if (KeyOf(Type, type) && KeyOf(Name, name)) {
    std::lock_guard<std::mutex> lock(ResourceTable().Lock);
    auto it = ResourceTable().Entries.find({std::move(type), std::move(name)});
    if (it != ResourceTable().Entries.end()) return reinterpret_cast<HRSRC>(&it->second);
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC Resource) {
  // The HGLOBAL returned is the registered data pointer itself, not a block from GlobalAlloc, so
  // the Global* functions find no block for it.
  return Resource ? reinterpret_cast<const TResourceData*>(Resource)->Data : nullptr;
}

const void* LockResource(HGLOBAL Data) { return Data; }

DWORD SizeofResource(HMODULE, HRSRC Resource) {
  return Resource ? reinterpret_cast<const TResourceData*>(Resource)->Size : 0;
}
