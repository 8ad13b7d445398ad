// String lists.

#include <algorithm>
#include <numeric>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Blank_p.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char16_t kSortedListError[] = u"Operation not allowed on sorted list";
const char16_t kDuplicateError[] = u"String list does not allow duplicates";
// TStrings::Error replaces the %d here with the index it is given before it throws.
const char16_t kIndexError[] = u"List index out of bounds (%d)";

// Character 0 counts as a blank, so that it ends an unquoted item and is skipped like one.

String JoinDelimited(const TStrings& list, Char delim, Char quote, bool strict) {
  const int n = list.Count();
  // A list holding one empty item is written as two quotes, because an empty text splits into no
  // items at all; "" splits back into one empty item.
  if (n == 1 && list.Get(0).empty()) return String{quote, quote};
  String out;
  for (int i = 0; i < n; ++i) {
    String s = list.Get(i);
    // An item is quoted when it holds character 0, the quote or the delimiter, or, outside strict
    // mode, any character up to a space, since each of these would end or split it on reading. For
    // example, with a comma delimiter, a b becomes "a b", while an empty item among others stays
    // bare.
    bool needsQuote = std::any_of(s.begin(), s.end(), [&](Char c) {
      return c == u'\0' || c == quote || c == delim || (!strict && c <= u' ');
    });
    if (needsQuote) s = AnsiQuotedStr(s, quote);
    if (i > 0) out.push_back(delim);
    out += s;
  }
  return out;
}

// Splits Value into items: quoted items may hold anything (a doubled quote stands for
// one); without strict mode blanks separate items too and are skipped around them.
void SplitDelimited(TStrings& list, const String& value, Char delim, Char quote, bool strict) {
  // The guard ends the update even when Clear or Add throws, for example on a sorted list that
  // rejects duplicates.
  list.BeginUpdate();
  {
    TScopeGuard restore([&] { list.EndUpdate(); });
    list.Clear();
    size_t p = 0;
    const size_t n = value.size();
    if (!strict)
      while (p < n && IsBlank(value[p])) ++p;
    while (p < n) {
      String s;
      // A quoted item runs to its closing quote, and an unclosed quote takes the rest of the text.
      // For example, "a""b",c gives a"b and c.
      if (value[p] == quote) {
        ++p;
        while (p < n) {
          if (value[p] == quote) {
            if (p + 1 < n && value[p + 1] == quote) {
              s.push_back(quote);
              p += 2;
              continue;
            }
            ++p;
            break;
          }
          s.push_back(value[p++]);
        }
      } else {
        size_t start = p;
        while (p < n && value[p] != delim && (strict || value[p] > u' ')) ++p;
        s = value.substr(start, p - start);
      }
      list.Add(s);
      if (!strict)
        while (p < n && IsBlank(value[p])) ++p;
      // A delimiter that is the last character adds an empty item, because the loop ends without
      // another pass. For example, a, gives a and an empty item.
      if (p < n && value[p] == delim) {
        if (p + 1 == n) list.Add(String());
        ++p;
        if (!strict)
          while (p < n && IsBlank(value[p])) ++p;
      }
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// TStrings

void TStrings::Error(const String& Msg, int Data) const {
  throw EStringListError(StringReplace(Msg, u"%d", IntToStr(Data), {}));
}

// The base class replaces an item by deleting it and inserting the new string, carrying over the
// object it had.
void TStrings::Put(int Index, const String& S) {
  TObject* obj = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, obj);
}

// The base list keeps no objects, so every object reads as null and a stored one is dropped.
TObject* TStrings::GetObject(int) const { return nullptr; }
void TStrings::PutObject(int, TObject*) {}

void TStrings::InsertObject(int Index, const String& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

// The new item goes at the end, through Insert, and its index is returned.
int TStrings::Add(const String& S) {
  int i = Count();
  Insert(i, S);
  return i;
}

int TStrings::AddObject(const String& S, TObject* AObject) {
  int i = Add(S);
  PutObject(i, AObject);
  return i;
}

// Both items are read before either is written, so the second Put sees the first one's old string.
void TStrings::Exchange(int Index1, int Index2) {
  BeginUpdate();
  {
    TScopeGuard restore([&] { EndUpdate(); });
    String s = Get(Index1);
    TObject* o = GetObject(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, s);
    PutObject(Index2, o);
  }
}

// NewIndex counts in the list after CurIndex has been removed.
void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  BeginUpdate();
  {
    TScopeGuard restore([&] { EndUpdate(); });
    String s = Get(CurIndex);
    TObject* o = GetObject(CurIndex);
    Delete(CurIndex);
    InsertObject(NewIndex, s, o);
  }
}

// Items are compared through CompareStrings, which ignores case in the base class. The first match
// wins.
int TStrings::IndexOf(const String& S) const {
  for (int i = 0, n = Count(); i < n; ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

// A name is the text before the first separator, so a line without one never matches.
int TStrings::IndexOfName(const String& Name) const {
  for (int i = 0, n = Count(); i < n; ++i) {
    String s = Get(i);
    size_t p = s.find(FNameValueSeparator);
    if (p != String::npos && CompareStrings(s.substr(0, p), Name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(TObject* AObject) const {
  for (int i = 0, n = Count(); i < n; ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

void TStrings::AddStrings(const TStrings* Source) {
  if (!Source) return;
  // Copy first: Source may be this list.
  std::vector<std::pair<String, TObject*>> items;
  for (int i = 0, n = Source->Count(); i < n; ++i) items.emplace_back(Source->Get(i), Source->GetObject(i));
  BeginUpdate();
  {
    TScopeGuard restore([&] { EndUpdate(); });
    for (auto& [s, o] : items) AddObject(s, o);
  }
}

void TStrings::AddStrings(std::initializer_list<String> Items) {
  BeginUpdate();
  {
    TScopeGuard restore([&] { EndUpdate(); });
    for (const String& s : Items) Add(s);
  }
}

// A source that is not a string list is handed to TPersistent::Assign.
void TStrings::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TStrings*>(Source)) {
    Assign(*src);
    return;
  }
  TPersistent::Assign(Source);
}

void TStrings::Assign(const TStrings& Source) {
  // Copying a list onto itself returns early, since Clear would otherwise empty the source before
  // it is read.
  if (&Source == this) return;
  BeginUpdate();
  {
    TScopeGuard restore([&] { EndUpdate(); });
    Clear();
    FDelimiter = Source.FDelimiter;
    FQuoteChar = Source.FQuoteChar;
    FNameValueSeparator = Source.FNameValueSeparator;
    FStrictDelimiter = Source.FStrictDelimiter;
    AddStrings(&Source);
  }
}

// Items are compared exactly, case included, unlike IndexOf.
bool TStrings::Equals(const TStrings& Other) const {
  if (Count() != Other.Count()) return false;
  for (int i = 0, n = Count(); i < n; ++i)
    if (Get(i) != Other.Get(i)) return false;
  return true;
}

// Every item, the last one too, is followed by CR LF, and an empty list gives an empty string.
String TStrings::Text() const {
  String out;
  for (int i = 0, n = Count(); i < n; ++i) {
    out += Get(i);
    out += u"\r\n";
  }
  return out;
}

// CR, LF and CR LF each end one line, and a break at the very end adds no empty line. For example,
// a\r\n\r\nb gives a, an empty line and b, while LF followed by CR counts as two breaks.
void TStrings::SetText(const String& Value) {
  BeginUpdate();
  {
    TScopeGuard restore([&] { EndUpdate(); });
    Clear();
    size_t p = 0;
    const size_t n = Value.size();
    while (p < n) {
      size_t start = p;
      while (p < n && Value[p] != u'\r' && Value[p] != u'\n') ++p;
      Add(Value.substr(start, p - start));
      if (p < n && Value[p] == u'\r') ++p;
      if (p < n && Value[p] == u'\n') ++p;
    }
  }
}

// Comma text always uses a comma, the double quote and non-strict splitting, whatever the list's
// own settings.
String TStrings::CommaText() const { return JoinDelimited(*this, u',', u'"', false); }
void TStrings::SetCommaText(const String& Value) { SplitDelimited(*this, Value, u',', u'"', false); }
String TStrings::DelimitedText() const { return JoinDelimited(*this, FDelimiter, FQuoteChar, FStrictDelimiter); }
void TStrings::SetDelimitedText(const String& Value) {
  SplitDelimited(*this, Value, FDelimiter, FQuoteChar, FStrictDelimiter);
}

String TStrings::Names(int Index) const {
  String s = Get(Index);
  size_t p = s.find(FNameValueSeparator);
  return p == String::npos ? String() : s.substr(0, p);
}

String TStrings::Values(const String& Name) const {
  int i = IndexOfName(Name);
  return i < 0 ? String() : ValueFromIndex(i);
}

// An empty value deletes the named line, if there is one. Otherwise the line is replaced, or
// appended when the name is new.
void TStrings::SetValues(const String& Name, const String& Value) {
  int i = IndexOfName(Name);
  if (!Value.empty()) {
    String line = Name + FNameValueSeparator + Value;
    if (i < 0) Add(line);
    else Put(i, line);
  } else if (i >= 0) {
    Delete(i);
  }
}

String TStrings::ValueFromIndex(int Index) const {
  String s = Get(Index);
  size_t p = s.find(FNameValueSeparator);
  // The value is everything after the first separator, so it may itself hold the separator.
  return p == String::npos ? String() : s.substr(p + 1);
}

void TStrings::SetValueFromIndex(int Index, const String& Value) {
  if (!Value.empty()) {
    // A line without a separator has an empty name, so it becomes the separator followed by the
    // value.
    String line = Names(Index) + FNameValueSeparator + Value;
    Put(Index, line);
  } else {
    Delete(Index);
  }
}

// Updates nest: only the outermost BeginUpdate and the matching EndUpdate call SetUpdateState. An
// unmatched EndUpdate does nothing.
void TStrings::BeginUpdate() {
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

void TStrings::LoadFromFile(const String& FileName) {
  // Only a regular file is read: a FIFO or a device would block or act.
  TMemoryStream ms;
  ms.LoadFromFile(FileName);
  LoadFromStream(&ms);
}

void TStrings::LoadFromStream(TStream* Stream) {
  // Reading starts at the stream's current position, not at its start.
  int64_t size = Stream->Size() - Stream->Position();
  std::string bytes(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
  if (!bytes.empty()) Stream->ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  std::string_view view(bytes);
  // A leading UTF-8 byte order mark is dropped.
  if (view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
  SetText(UTF8ToString(view));
}

void TStrings::SaveToFile(const String& FileName) const {
  const std::string bytes = StringToUTF8(Text());
  // The text is written as UTF-8 with no byte order mark. SaveFileReplacing writes it to a new
  // file beside the target and renames it over the old one only after syncing, so a failed save
  // leaves the old file as it was.
  SaveFileReplacing(FileName, bytes.data(), bytes.size());
}

void TStrings::SaveToStream(TStream* Stream) const {
  std::string bytes = StringToUTF8(Text());
  Stream->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
}

int TStrings::CompareStrings(const String& S1, const String& S2) const { return AnsiCompareText(S1, S2); }

// ---------------------------------------------------------------------------
// TStringList

TStringList::~TStringList() {
  OnChange = nullptr;
  OnChanging = nullptr;
  // Objects are deleted only when the list owns them.
  if (FOwnsObjects)
    for (Item& it : FList) delete it.Obj;
}

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) Error(kIndexError, Index);
}

String TStringList::Get(int Index) const {
  CheckIndex(Index);
  return FList[static_cast<size_t>(Index)].S;
}

void TStringList::Put(int Index, const String& S) {
  // A sorted list refuses a new string at a given index, though PutObject still works on it.
  if (FSorted) Error(kSortedListError, 0);
  CheckIndex(Index);
  Changing();
  FList[static_cast<size_t>(Index)].S = S;
  Changed();
}

TObject* TStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return FList[static_cast<size_t>(Index)].Obj;
}

void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  FList[static_cast<size_t>(Index)].Obj = AObject;
  Changed();
}

void TStringList::Insert(int Index, const String& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const String& S, TObject* AObject) {
  if (FSorted) Error(kSortedListError, 0);
  // Index may equal Count, which appends.
  if (Index < 0 || Index > Count()) Error(kIndexError, Index);
  InsertItem(Index, S, AObject);
}

// No checks are made here, so AddObject can insert into a sorted list at the position Find
// returns.
void TStringList::InsertItem(int Index, const String& S, TObject* AObject) {
  Changing();
  FList.insert(FList.begin() + Index, Item{S, AObject});
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  TObject* obj = FList[static_cast<size_t>(Index)].Obj;
  FList.erase(FList.begin() + Index);
  // An owned object is freed only after its item has left the list.
  if (FOwnsObjects) delete obj;
  Changed();
}

void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  std::vector<Item> old;
  old.swap(FList);
  // The items are swapped out first, so the list is already empty while their objects are deleted.
  if (FOwnsObjects)
    for (Item& it : old) delete it.Obj;
  Changed();
}

int TStringList::Add(const String& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const String& S, TObject* AObject) {
  int index;
  if (!FSorted) {
    index = Count();
  } else if (Find(S, index)) {
    if (FDuplicates == dupIgnore) return index;
    if (FDuplicates == dupError) Error(kDuplicateError, 0);
  }
  InsertItem(index, S, AObject);
  return index;
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(FList[static_cast<size_t>(Index1)], FList[static_cast<size_t>(Index2)]);
  Changed();
}

int TStringList::IndexOf(const String& S) const {
  if (!FSorted) return TStrings::IndexOf(S);
  int index;
  return Find(S, index) ? index : -1;
}

// Find is a binary search for the lowest index whose item is not less than S. Searching a, b, b, c
// for b ends with Index 1, the first equal item, and returns true.
bool TStringList::Find(const String& S, int& Index) const {
  int lo = 0, hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = CompareStrings(FList[static_cast<size_t>(mid)].S, S);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) found = true;
    }
  }
  Index = lo;
  return found;
}

void TStringList::Sort() {
  CustomSort([](TStringList* list, int a, int b) { return list->CompareStrings(list->FList[a].S, list->FList[b].S); });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  if (Count() < 2) return;
  Changing();
  // Sort a permutation first: Compare looks items up by index in the unchanged list.
  std::vector<int> order(FList.size());
  std::iota(order.begin(), order.end(), 0);
  // The sort is stable, so items that compare equal keep their order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Compare(this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(FList.size());
  for (int i : order) sorted.push_back(std::move(FList[static_cast<size_t>(i)]));
  FList.swap(sorted);
  Changed();
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // Turning sorting on sorts the list, while turning it off keeps the current order.
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  // The order depends on the comparison, so a sorted list is sorted again when case sensitivity
  // changes.
  if (FSorted) Sort();
}

int TStringList::CompareStrings(const String& S1, const String& S2) const {
  return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

void TStringList::SetUpdateState(bool Updating) {
  // BeginUpdate calls this before raising the count, and EndUpdate after lowering it to zero. Each
  // outermost update therefore fires exactly one OnChanging and one OnChange, and the changes
  // inside it fire none.
  if (Updating) Changing();
  else Changed();
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}
