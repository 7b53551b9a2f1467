#pragma once
// The in-memory side of every store: the current values by key, and which keys changed since the last
// successful save. Not thread-safe; the owning store locks around it.
//
// NOTE: a steady stream of writes and saves of the same keys allocates nothing: rewritten texts are copied
// into the held ones, a changed key is flagged in its row rather than put in a set of its own, and a table
// that takes changes again and again (TakeChangesInto) reuses its rows. A deleted key keeps its row (empty,
// its text's room kept) after the deletion is saved, so a key that is deleted and written again, as a
// discarded record replaced under the same key, allocates nothing either; only Clear() drops rows.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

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
  // A key's value when `present`; not present when it was erased (a save since then deleted it, or the
  // next save deletes it). An erased text is emptied but keeps its room for the key's next text.
  struct Row {
    PrefValue value;
    bool present = false;
    bool changed = false;
  };
  using Rows = std::unordered_map<std::string, Row, Hash, std::equal_to<>>;

  // The changed keys, in the order they first changed since the last save.
  class ChangedKeys {
   public:
    class const_iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = std::string;
      using difference_type = std::ptrdiff_t;
      using pointer = const std::string*;
      using reference = const std::string&;
      const_iterator() = default;
      explicit const_iterator(std::vector<Rows::value_type*>::const_iterator at) : at_(at) {}
      const std::string& operator*() const { return (*at_)->first; }
      const_iterator& operator++() {
        ++at_;
        return *this;
      }
      friend bool operator==(const const_iterator&, const const_iterator&) = default;

     private:
      std::vector<Rows::value_type*>::const_iterator at_;
    };
    const_iterator begin() const { return const_iterator(rows_.begin()); }
    const_iterator end() const { return const_iterator(rows_.end()); }
    size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }

   private:
    friend class PrefTable;
    std::vector<Rows::value_type*> rows_;  // rows of the table's map: their addresses never change
  };

  PrefTable() = default;
  // NOTE: not copyable: Changed() points into the table's own rows.
  PrefTable(const PrefTable&) = delete;
  PrefTable& operator=(const PrefTable&) = delete;
  PrefTable(PrefTable&&) noexcept = default;
  PrefTable& operator=(PrefTable&&) noexcept = default;

  const PrefValue* Find(std::string_view key) const;

  // Each marks the key changed, unless the write leaves it as it was (same kind and same bits).
  void Set(std::string_view key, PrefValue value);
  // The same for a text, copied into the held text where the key holds one already, so that rewriting a
  // key with texts of about the same length allocates nothing.
  void SetString(std::string_view key, std::string_view text);
  void Erase(std::string_view key);
  void Clear();

  // A row read back from a saved file: not a change.
  void Load(std::string key, PrefValue value);

  // What the next save must write: first every saved key goes when Cleared(), then each changed key is
  // written with its current value, or deleted when Find() no longer has it.
  bool Cleared() const { return cleared_; }
  const ChangedKeys& Changed() const { return changed_; }
  bool HasChanges() const { return cleared_ || !changed_.empty(); }
  void MarkSaved();
  // Moves what the next save must write into `taken` (the changed keys with their current values, and the
  // clear), replacing what it held, and marks this one saved; Restore(taken) after that save failed makes
  // its changes pending here again, under any made since. A `taken` used for this before keeps its rows,
  // so taking the same keys again allocates nothing.
  void TakeChangesInto(PrefTable& taken);
  PrefTable TakeChanges();
  void Restore(const PrefTable& taken);

 private:
  Rows::value_type& RowOf(std::string_view key);
  void MarkChanged(Rows::value_type& row);
  void ForgetChanges();

  Rows rows_;
  ChangedKeys changed_;
  bool cleared_ = false;
};

}  // namespace tovak::engine
