#pragma once
// Keys kept in sorted order beside their places, so that the first key (in place order) that
// starts with a text is found by halves instead of by looking at every key: the type-ahead of a
// long list costs a few comparisons a key.

#include <cstdint>
#include <vector>

#include "platform/rtl/System.h"

class TPrefixIndex {
public:
  // Takes the keys, place 0 first, and sorts their places.
  void Assign(const std::vector<String>& Keys);
  void Clear();
  int Count() const { return static_cast<int>(FEntries.size()); }
  // The smallest place whose key starts with S (compared unit by unit, as given); -1 when none.
  int FirstStartingWith(const String& S) const;

private:
  // A key as a range of FText, and its place.
  struct TEntry {
    uint32_t Start, Length;
    int Place;
  };
  // The keys one after another, so that sorting reads them from one block.
  String FText;
  // Ordered by key, equal keys by place.
  std::vector<TEntry> FEntries;
  // The smallest place in each range of FEntries, as a tree over it: leaf i at the entry count
  // + i, and node k holding the smaller of nodes 2k and 2k + 1.
  std::vector<int> FSmallest;
};
