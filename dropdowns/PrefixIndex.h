#pragma once
// Keys kept in sorted order beside their places, so that the first key (in place order) that
// starts with a text is found by halves instead of by looking at every key: the type-ahead of a
// long list costs a few comparisons a key.

#include <vector>

#include "platform/rtl/SysUtils.h"

class TPrefixIndex {
public:
  // Takes the keys, place 0 first, and sorts their places.
  void Assign(std::vector<String> Keys);
  void Clear();
  int Count() const { return static_cast<int>(FKeys.size()); }
  // The smallest place whose key starts with S (compared unit by unit, as given); -1 when none.
  int FirstStartingWith(const String& S) const;

private:
  std::vector<String> FKeys;
  // The places ordered by key, equal keys by place.
  std::vector<int> FOrder;
  // The smallest place in each range of FOrder, as a tree over it: leaf i at FCount + i, and
  // node k holding the smaller of nodes 2k and 2k + 1.
  std::vector<int> FSmallest;
};
