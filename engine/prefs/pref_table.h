#pragma once
// The in-memory side of every store: the current values by key, and which keys changed since the last
// successful save. Not thread-safe; the owning store locks around it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "engine/prefs/key_value_store.h"

namespace tovak::engine {

// The alternative's index is the PrefKind.
using PrefValue = std::variant<std::string, int32_t, float>;

inline PrefKind KindOfValue(const PrefValue& value) { return static_cast<PrefKind>(value.index()); }

class PrefTable {
 public:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using Values = std::unordered_map<std::string, PrefValue, Hash, std::equal_to<>>;
  using Keys = std::unordered_set<std::string, Hash, std::equal_to<>>;

  const PrefValue* Find(std::string_view key) const;

  // Each marks the key changed, unless the write leaves it as it was (same kind and same bits).
  void Set(std::string_view key, PrefValue value);
  void Erase(std::string_view key);
  void Clear();

  // A row read back from a saved file: not a change.
  void Load(std::string key, PrefValue value);

  // What the next save must write: first every saved key goes when Cleared(), then each changed key is
  // written with its current value, or deleted when Find() no longer has it.
  bool Cleared() const { return cleared_; }
  const Keys& Changed() const { return changed_; }
  bool HasChanges() const { return cleared_ || !changed_.empty(); }
  void MarkSaved();
  // Moves what the next save must write into a table of its own (the changed keys with their current
  // values, and the clear) and marks this one saved; Restore(taken) after that save failed makes its
  // changes pending here again, under any made since.
  PrefTable TakeChanges();
  void Restore(const PrefTable& taken);

 private:
  void MarkChanged(std::string_view key);

  Values values_;
  Keys changed_;
  bool cleared_ = false;
};

}  // namespace tovak::engine
