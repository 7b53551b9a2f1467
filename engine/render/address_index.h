#pragma once
// The places of keys in a list, found by the key's address: open addressing over a table at least twice
// the list's length, whose room is kept, so rebuilding it for a list no longer than before allocates
// nothing. A key listed twice is found at its first place.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/address_slots.h"

namespace tovak::engine::render {

class AddressIndex {
 public:
  // Indexes keyOf(list[i]) for every i.
  template <class List, class KeyOf>
  void Build(const List& list, KeyOf keyOf) {
    size_t size = 16;
    while (size < 2 * list.size()) size *= 2;
    entries_.assign(size, Entry{});
    for (size_t i = 0; i < list.size(); ++i) {
      const void* key = keyOf(list[i]);
      size_t at = AddressSlot(key, size);
      while (entries_[at].place != 0 && entries_[at].key != key) at = (at + 1) & (size - 1);
      if (entries_[at].place == 0) entries_[at] = {key, static_cast<uint32_t>(i + 1)};
    }
  }
  // The first place of `key` in the list last built from, or -1.
  ptrdiff_t Find(const void* key) const {
    const size_t size = entries_.size();
    if (size == 0) return -1;
    for (size_t at = AddressSlot(key, size);; at = (at + 1) & (size - 1)) {
      const Entry& entry = entries_[at];
      if (entry.place == 0) return -1;
      if (entry.key == key) return static_cast<ptrdiff_t>(entry.place) - 1;
    }
  }

 private:
  struct Entry {
    const void* key = nullptr;
    uint32_t place = 0;  // place + 1; 0: empty
  };
  std::vector<Entry> entries_;
};

}  // namespace tovak::engine::render
