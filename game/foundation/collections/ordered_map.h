/*
 * Keeps the entries in a linked list, which gives the order, and a hash index from each key to its
 * list node, which gives the lookup. Additions go through try_emplace, which updates both
 * containers or neither; erase, clear and swap also change the two together. List nodes do not
 * move, so iterators into the list survive insertions and rehashing of the index, and erasing
 * invalidates only the erased entry's iterators.
 */
#pragma once
// OrderedMap<K, V>: a hash map that iterates in insertion order, for the dictionaries whose order is
// observable (their JSON, their enumeration). Assigning to a present key keeps its place; erasing keeps
// the order of the rest. Text keys can be looked up with a std::string_view without a copy.
// Not synchronised.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace tovak::game {

// Without is_transparent, a lookup with another type first converts the argument to K.
template <class K>
struct OrderedMapHash : std::hash<K> {};

// Stored keys and lookup arguments are both hashed as string_view, so equal text lands in the same
// bucket. The index needs this marker together with std::equal_to<> to accept a lookup that is not
// a std::string.
template <>
struct OrderedMapHash<std::string> {
  using is_transparent = void;
  size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

template <class K, class V>
class OrderedMap {
  using Entries = std::list<std::pair<const K, V>>;

 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<const K, V>;
  using iterator = typename Entries::iterator;
  using const_iterator = typename Entries::const_iterator;

  OrderedMap() = default;
  // A repeated key keeps its first place and takes the last value: {a, 1}, {b, 2}, {a, 3} gives a
  // = 3, then b = 2.
  OrderedMap(std::initializer_list<value_type> entries) {
    for (const value_type& entry : entries) insert_or_assign(entry.first, entry.second);
  }
  // The entries are inserted anew, since a copied index would still point into the other map's
  // list.
  OrderedMap(const OrderedMap& other) : OrderedMap() {
    for (const value_type& entry : other.entries_) insert_or_assign(entry.first, entry.second);
  }
  OrderedMap& operator=(const OrderedMap& other) {
    if (this != &other) {
      // Copying first means that an exception leaves this map as it was; the swap cannot fail.
      OrderedMap copy(other);
      swap(copy);
    }
    return *this;
  }
  // List and index move together: the index's iterators stay valid in the moved-to list.
  OrderedMap(OrderedMap&& other) noexcept = default;
  OrderedMap& operator=(OrderedMap&& other) noexcept = default;

  void swap(OrderedMap& other) noexcept {
    // Swapped list nodes keep their addresses, so each index stays right as long as it is swapped
    // along with its list.
    entries_.swap(other.entries_);
    index_.swap(other.index_);
  }

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  template <class Key>
  iterator find(const Key& key) {
    const auto found = index_.find(key);
    return found == index_.end() ? entries_.end() : found->second;
  }
  template <class Key>
  const_iterator find(const Key& key) const {
    const auto found = index_.find(key);
    return found == index_.end() ? entries_.end() : const_iterator(found->second);
  }
  template <class Key>
  bool contains(const Key& key) const {
    return index_.find(key) != index_.end();
  }
  // std::out_of_range when absent.
  template <class Key>
  const V& at(const Key& key) const {
    const auto found = index_.find(key);
    if (found == index_.end()) throw std::out_of_range("The given key was not present in the dictionary.");
    return found->second->second;
  }
  template <class Key>
  V& at(const Key& key) {
    // The const overload does the lookup and the throw; the cast only takes back the const added
    // here.
    return const_cast<V&>(std::as_const(*this).at(key));
  }

  // Appends a default value when the key is absent.
  V& operator[](const K& key) { return try_emplace(key).first->second; }

  // A present key leaves the arguments untouched, neither moved from nor used. insert_or_assign
  // relies on this.
  template <class... Args>
  std::pair<iterator, bool> try_emplace(const K& key, Args&&... args) {
    if (const auto found = index_.find(key); found != index_.end()) return {found->second, false};
    entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                          std::forward_as_tuple(std::forward<Args>(args)...));
    const iterator added = std::prev(entries_.end());
    try {
      // The index holds its own copy of the key. If adding it throws, the new list entry is taken
      // out again, so no entry is ever listed but impossible to find.
      index_.emplace(key, added);
    } catch (...) {
      entries_.pop_back();
      throw;
    }
    return {added, true};
  }
  template <class M>
  std::pair<iterator, bool> insert_or_assign(const K& key, M&& value) {
    auto [it, added] = try_emplace(key, std::forward<M>(value));
    // Forwarding the value a second time is sound because try_emplace consumed it only when it
    // added the entry.
    if (!added) it->second = std::forward<M>(value);
    return {it, added};
  }

  template <class Key>
  size_t erase(const Key& key) {
    const auto found = index_.find(key);
    if (found == index_.end()) return 0;
    // The list node goes first, as its iterator is read from the index entry that the next line
    // removes.
    entries_.erase(found->second);
    index_.erase(found);
    return 1;
  }
  // Without this overload a plain iterator would match the key template better than the
  // const_iterator version and be looked up as a key.
  iterator erase(iterator position) { return erase(const_iterator(position)); }
  // Needs an iterator to an entry of this map, not end(). The index entry is removed first, while
  // the key can still be read from the node. Returns the entry after the erased one.
  iterator erase(const_iterator position) {
    index_.erase(index_.find(position->first));
    return entries_.erase(position);
  }
  void clear() {
    index_.clear();
    entries_.clear();
  }

  // Order counts: the same pairs inserted in a different order compare unequal.
  friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.entries_ == b.entries_; }

 private:
  Entries entries_;
  std::unordered_map<K, iterator, OrderedMapHash<K>, std::equal_to<>> index_;
};

}  // namespace tovak::game
