// Keys sorted beside their places: the first place whose key starts with a text.
#include "dropdowns/PrefixIndex.h"

#include <algorithm>
#include <climits>
#include <string_view>

void TPrefixIndex::Assign(const std::vector<String>& Keys) {
  Clear();
  size_t total = 0;
  for (const String& k : Keys) total += k.size();
  FText.reserve(total);
  FEntries.reserve(Keys.size());
  for (size_t i = 0; i < Keys.size(); ++i) {
    FEntries.push_back(TEntry{static_cast<uint32_t>(FText.size()), static_cast<uint32_t>(Keys[i].size()), static_cast<int>(i)});
    FText += Keys[i];
  }
  // By key (the tree below picks the first place among keys that start alike).
  const std::u16string_view text = FText;
  std::stable_sort(FEntries.begin(), FEntries.end(), [text](const TEntry& A, const TEntry& B) {
    return text.substr(A.Start, A.Length) < text.substr(B.Start, B.Length);
  });
  const size_t n = FEntries.size();
  FSmallest.assign(2 * n, INT_MAX);
  for (size_t i = 0; i < n; ++i) FSmallest[n + i] = FEntries[i].Place;
  for (size_t k = n; k-- > 1;) FSmallest[k] = std::min(FSmallest[2 * k], FSmallest[2 * k + 1]);
}

void TPrefixIndex::Clear() {
  FText.clear();
  FEntries.clear();
  FSmallest.clear();
}

int TPrefixIndex::FirstStartingWith(const String& S) const {
  // The keys that start with S follow each other in the sorted order, from the first key not
  // below S.
  const std::u16string_view text = FText, s = S;
  auto key = [text](const TEntry& E) { return text.substr(E.Start, E.Length); };
  const auto from = std::lower_bound(FEntries.begin(), FEntries.end(), s,
                                     [&key](const TEntry& E, std::u16string_view T) { return key(E) < T; });
  const auto to = std::partition_point(from, FEntries.end(), [&key, s](const TEntry& E) { return key(E).starts_with(s); });
  if (from == to) return -1;
  // The smallest place of that run, from the tree's nodes that cover it.
  const size_t n = FEntries.size();
  size_t l = static_cast<size_t>(from - FEntries.begin()) + n, r = static_cast<size_t>(to - FEntries.begin()) + n;
  int smallest = INT_MAX;
  for (; l < r; l >>= 1, r >>= 1) {
    if (l & 1) smallest = std::min(smallest, FSmallest[l++]);
    if (r & 1) smallest = std::min(smallest, FSmallest[--r]);
  }
  return smallest;
}
