#pragma once
// DictionaryWithDefault<K, V>: an insertion-ordered map whose lookup of a missing key gives DefaultValue
// and leaves the map unchanged. Writes go through Set; the base map's own members (find, erase, the
// iteration, its operator[] through a base reference) do not apply the default. Not synchronised.

#include <utility>

#include "game/foundation/collections/ordered_map.h"

namespace tovak::game {

template <class K, class V>
class DictionaryWithDefault : public OrderedMap<K, V> {
 public:
  DictionaryWithDefault() = default;
  explicit DictionaryWithDefault(V defaultValue) : _default(std::move(defaultValue)) {}

  const V& DefaultValue() const { return _default; }
  void SetDefaultValue(V value) { _default = std::move(value); }

  // The stored value, or DefaultValue when the key is absent. NOTE: hides the base's inserting
  // operator[]; assign with Set.
  template <class Key>
  const V& operator[](const Key& key) const {
    const auto found = this->find(key);
    return found == this->end() ? _default : found->second;
  }
  // Stores the value, replacing an earlier one under the key.
  void Set(const K& key, V value) { this->insert_or_assign(key, std::move(value)); }

 private:
  V _default{};
};

}  // namespace tovak::game
