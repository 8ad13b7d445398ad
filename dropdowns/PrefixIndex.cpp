// Keys sorted beside their places: the first place whose key starts with a text.
#include "dropdowns/PrefixIndex.h"

#include <algorithm>
#include <climits>
#include <numeric>

void TPrefixIndex::Assign(std::vector<String> Keys) {
  FKeys = std::move(Keys);
  const size_t n = FKeys.size();
  FOrder.resize(n);
  std::iota(FOrder.begin(), FOrder.end(), 0);
  std::sort(FOrder.begin(), FOrder.end(), [this](int A, int B) {
    const int c = FKeys[static_cast<size_t>(A)].compare(FKeys[static_cast<size_t>(B)]);
    return c != 0 ? c < 0 : A < B;
  });
  FSmallest.assign(2 * n, INT_MAX);
  std::copy(FOrder.begin(), FOrder.end(), FSmallest.begin() + static_cast<std::ptrdiff_t>(n));
  for (size_t k = n; k-- > 1;) FSmallest[k] = std::min(FSmallest[2 * k], FSmallest[2 * k + 1]);
}

void TPrefixIndex::Clear() {
  FKeys.clear();
  FOrder.clear();
  FSmallest.clear();
}

int TPrefixIndex::FirstStartingWith(const String& S) const {
  // The keys that start with S follow each other in the sorted order, from the first key not
  // below S.
  auto key = [this](int Place) -> const String& { return FKeys[static_cast<size_t>(Place)]; };
  const auto from = std::lower_bound(FOrder.begin(), FOrder.end(), S,
                                     [&key](int Place, const String& Text) { return key(Place) < Text; });
  const auto to = std::partition_point(from, FOrder.end(), [&key, &S](int Place) {
    const String& k = key(Place);
    return k.size() >= S.size() && k.compare(0, S.size(), S) == 0;
  });
  if (from == to) return -1;
  // The smallest place of that run, from the tree's nodes that cover it.
  const size_t n = FOrder.size();
  size_t l = static_cast<size_t>(from - FOrder.begin()) + n, r = static_cast<size_t>(to - FOrder.begin()) + n;
  int smallest = INT_MAX;
  for (; l < r; l >>= 1, r >>= 1) {
    if (l & 1) smallest = std::min(smallest, FSmallest[l++]);
    if (r & 1) smallest = std::min(smallest, FSmallest[--r]);
  }
  return smallest;
}
