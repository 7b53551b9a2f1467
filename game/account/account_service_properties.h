#pragma once
// AccountProperties: the player's property bag, a map from text key (case-sensitive) to JSON value.
// Thread-safe: the main thread reads and writes it while the stored bag is merged in on a worker thread.
//
// Equality for Update: values of the same kind and content are equal (an integer never equals a fraction
// or a boolean of the same number; lists and records compare by content). Numbers that fit a signed
// 64-bit integer are held as one, whatever integer type the writer used.
//
// NOTE: reads return copies. A caller that changes a list or record it read must write it back with a
// request before the bag holds the change.

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include <nlohmann/json.hpp>

#include "game/account/account_service_conversion.h"
#include "game/foundation/persistence/json_text_writer.h"
#include "game/foundation/collections/ordered_map.h"

namespace tovak::game {

using PropertyMap = OrderedMap<std::string, nlohmann::json>;

class AccountProperties {
 public:
  // The key's value as T (rules in account_service_conversion.h); `defaultValue` when absent.
  template <class T>
  T TryGet(std::string_view key, std::type_identity_t<T> defaultValue) const {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    if (found == entries_.end()) return defaultValue;
    return ConvertPropertyValue<T>(found->second, std::move(defaultValue));
  }

  // The held value unchanged; nothing when absent.
  std::optional<nlohmann::json> Get(std::string_view key) const;
  bool Contains(std::string_view key) const;
  size_t Size() const;

  // Stores the value when `force` is set or the held value differs (see above); true when it stored.
  bool Update(std::string_view key, nlohmann::json value, bool force);

  // A copy of every entry, in insertion order.
  PropertyMap Snapshot() const;
  // Appends the compact JSON of every entry, in insertion order: the text ObjectUtils::ToJson(Snapshot())
  // gives, without the copy; allocates nothing once `out` has grown to its size.
  void AppendJson(std::string& out) const;

  // While a load runs, the keys written are remembered so that the loaded entries do not replace them.
  void BeginLoad();
  // Adds the loaded entries, except those whose key was written since BeginLoad, and ends the load.
  void MergeLoaded(PropertyMap loaded);
  void EndLoad();  // ends a load that brought nothing

  // Holds an integer number as int64 when it fits (the one integer kind the bag compares by).
  static nlohmann::json Normalized(nlohmann::json value);

 private:
  mutable std::mutex mutex_;
  PropertyMap entries_;
  mutable JsonValueWriter writer_;  // under mutex_
  bool loading_ = false;
  std::unordered_set<std::string, OrderedMapHash<std::string>, std::equal_to<>> written_during_load_;
};

}  // namespace tovak::game
