#pragma once
// Collection helpers, stateless and generic over the element type:
//   EnumerableUtils    shuffles, random picks, iteration, comparison, chunking, joining, CountTo
//   ListExtensions     the shuffle that moves elements away from their places
//   SegmentExtensions  the configuration row for a gem balance
//
// Randomness comes from engine::Random (seeded in tests): the shuffled sequence orders by fresh random
// 128-bit keys, the in-place shuffle takes one NextDouble per position, the derangement shuffle the
// integer Range.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/random.h"
#include "game/foundation/text/format.h"

namespace tovak::game {

template <class Range>
using RangeValue = typename std::iterator_traits<decltype(std::begin(std::declval<const Range&>()))>::value_type;

// A sequence in random order, as Shuffle and PickRandom give it: the elements are copied when it is made,
// and every begin() draws new keys, so two enumerations give two independent orders.
template <class T>
class RandomOrder {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    iterator() = default;
    reference operator*() const { return (*items_)[index_]; }
    pointer operator->() const { return &(*items_)[index_]; }
    iterator& operator++() {
      ++index_;
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++index_;
      return before;
    }
    friend bool operator==(const iterator& a, const iterator& b) {
      if (a.AtEnd() || b.AtEnd()) return a.AtEnd() == b.AtEnd();
      return a.items_ == b.items_ && a.index_ == b.index_;
    }

   private:
    friend class RandomOrder;
    iterator(std::shared_ptr<const std::vector<T>> items, size_t end) : items_(std::move(items)), end_(end) {}
    bool AtEnd() const { return !items_ || index_ >= end_; }

    std::shared_ptr<const std::vector<T>> items_;
    size_t index_ = 0;
    size_t end_ = 0;
  };
  using const_iterator = iterator;

  RandomOrder(std::shared_ptr<const std::vector<T>> source, size_t limit) : source_(std::move(source)), limit_(limit) {}

  iterator begin() const {
    const size_t n = source_->size();
    struct Key {
      uint64_t high, low;
      size_t index;
    };
    std::vector<Key> keys(n);
    for (size_t i = 0; i < n; ++i) {
      const uint64_t high = engine::Random::NextU64();
      keys[i] = {high, engine::Random::NextU64(), i};
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
      return a.high != b.high ? a.high < b.high : a.low < b.low;
    });
    const size_t count = std::min(n, limit_);
    auto items = std::make_shared<std::vector<T>>();
    items->reserve(count);
    for (size_t i = 0; i < count; ++i) items->push_back((*source_)[keys[i].index]);
    return iterator(std::move(items), count);
  }
  iterator end() const { return iterator(); }

 private:
  std::shared_ptr<const std::vector<T>> source_;
  size_t limit_;
};

class EnumerableUtils {
 public:
  EnumerableUtils() = delete;

  // The elements in a new random order at every enumeration. A non-const std::vector is shuffled in place
  // by the overload below instead.
  template <class Range>
  static RandomOrder<RangeValue<Range>> Shuffle(const Range& source) {
    return RandomOrder<RangeValue<Range>>(Snapshot(source), std::numeric_limits<size_t>::max());
  }

  // In place: for each position i, swap with i + floor(r * (n - i)), r = engine::Random::NextDouble().
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
      const double r = engine::Random::NextDouble();
      const size_t j = std::min(n - 1, i + static_cast<size_t>(r * static_cast<double>(n - i)));
      using std::swap;
      swap(list[i], list[j]);
    }
  }

  // The first `count` elements of a Shuffle (none for a count below 1), drawn anew at every enumeration.
  template <class Range>
  static RandomOrder<RangeValue<Range>> PickRandom(const Range& source, int32_t count) {
    return RandomOrder<RangeValue<Range>>(Snapshot(source), count > 0 ? static_cast<size_t>(count) : 0);
  }

  // One element of the source, uniformly; std::logic_error("Sequence contains no elements") when empty.
  template <class Range>
  static RangeValue<Range> PickRandom(const Range& source) {
    // The element with the smallest random key, as the first of a Shuffle, without copying the sequence.
    auto best = std::end(source);
    uint64_t bestHigh = 0, bestLow = 0;
    for (auto it = std::begin(source); it != std::end(source); ++it) {
      const uint64_t high = engine::Random::NextU64();
      const uint64_t low = engine::Random::NextU64();
      if (best == std::end(source) || high < bestHigh || (high == bestHigh && low < bestLow)) {
        best = it;
        bestHigh = high;
        bestLow = low;
      }
    }
    if (best == std::end(source)) throw std::logic_error("Sequence contains no elements");
    return *best;
  }

  // Calls action on every element in order; an exception goes on to the caller.
  template <class Range, class F>
  static void ForEach(Range&& source, F&& action) {
    for (auto&& element : source) action(element);
  }

  // Removes and returns the front element; std::out_of_range for an empty list.
  template <class T>
  static T Pop(std::vector<T>& list) {
    if (list.empty()) throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the collection.");
    T front = std::move(list.front());
    list.erase(list.begin());
    return front;
  }

  // std::out_of_range for an index outside the array.
  template <class Array>
  static void Swap(Array& array, int32_t index1, int32_t index2) {
    const auto size = static_cast<int64_t>(std::size(array));
    if (index1 < 0 || index2 < 0 || index1 >= size || index2 >= size)
      throw std::out_of_range("Index was outside the bounds of the array.");
    using std::swap;
    swap(array[static_cast<size_t>(index1)], array[static_cast<size_t>(index2)]);
  }

  // Every element of containsList occurs in controlledList (repetitions do not count).
  template <class RangeA, class RangeB>
  static bool ContainsAll(const RangeA& controlledList, const RangeB& containsList) {
    for (const auto& element : containsList)
      if (std::find(std::begin(controlledList), std::end(controlledList), element) == std::end(controlledList))
        return false;
    return true;
  }

  // Same count and pairwise equal elements in order.
  template <class T>
  static bool ListsAreEqual(const std::vector<T>& list1, const std::vector<T>& list2) {
    if (list1.size() != list2.size()) return false;
    for (size_t i = 0; i < list1.size(); ++i)
      if (!(list1[i] == list2[i])) return false;
    return true;
  }

  // The element at index, or a default-constructed one for an index outside the list.
  template <class T>
  static T ElementAtOrNew(const std::vector<T>& list, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return T{};
    return list[static_cast<size_t>(index)];
  }

  // Each element's text followed by the splitter, joined, then every trailing splitter character cut (so
  // trailing empty elements vanish too). The splitter must be exactly one character (std::invalid_argument
  // otherwise). Elements: texts, numbers (invariant culture), booleans ("True"/"False"), std::optional
  // (empty when absent).
  template <class Range>
  static std::string ToString(const Range& collection, std::string_view splitter) {
    CheckSplitter(splitter);
    std::string joined;
    for (const auto& element : collection) {
      joined += ElementText(element);
      joined += splitter;
    }
    return TrimEndAll(std::move(joined), splitter);
  }

  // Consecutive lists of `size` elements, the last one shorter (never empty). std::invalid_argument
  // ("Size must be greater than zero.") for a size below 1.
  template <class Range>
  static std::vector<std::vector<RangeValue<Range>>> Chunk(const Range& source, int32_t size) {
    if (size < 1) throw std::invalid_argument("Size must be greater than zero.");
    std::vector<std::vector<RangeValue<Range>>> chunks;
    for (const auto& element : source) {
      if (chunks.empty() || chunks.back().size() == static_cast<size_t>(size)) {
        chunks.emplace_back();
        chunks.back().reserve(static_cast<size_t>(size));
      }
      chunks.back().push_back(element);
    }
    return chunks;
  }

  // A routine counting a shown value from current to current + changeAmount over targetTime seconds of
  // scaled frame time: onValueUpdate(value, remaining) at once and once per frame, the last call always
  // (target, 0). Run it through Behaviour::StartRoutine and pass its token. Main thread only.
  static engine::Task<void> CountTo(int64_t current, int64_t changeAmount,
                                    std::function<void(int64_t, int64_t)> onValueUpdate, float targetTime,
                                    engine::CancellationToken token = {});

 private:
  template <class Range>
  static std::shared_ptr<const std::vector<RangeValue<Range>>> Snapshot(const Range& source) {
    return std::make_shared<const std::vector<RangeValue<Range>>>(std::begin(source), std::end(source));
  }

  static void CheckSplitter(std::string_view splitter);
  static std::string TrimEndAll(std::string text, std::string_view splitter);

  template <class E>
  static std::string ElementText(const E& element) {
    if constexpr (std::is_convertible_v<const E&, std::string_view>) {
      if constexpr (std::is_pointer_v<E>) {
        if (!element) return {};
      }
      return std::string(std::string_view(element));
    } else if constexpr (std::is_same_v<E, bool>) {
      return element ? "True" : "False";
    } else if constexpr (std::is_integral_v<E>) {
      return std::to_string(element);
    } else if constexpr (std::is_floating_point_v<E>) {
      // The invariant culture's shortest round-trip text ("1.5", "1E+20"); a float stays a float.
      if constexpr (std::is_same_v<E, float>) return FormatValue(FormatArg(element));
      else return FormatValue(FormatArg(static_cast<double>(element)));
    } else if constexpr (requires { element.has_value(); *element; }) {
      return element.has_value() ? ElementText(*element) : std::string();
    } else {
      static_assert(sizeof(E) == 0, "ToString needs texts, numbers, booleans or optionals");
    }
  }
};

class ListExtensions {
 public:
  ListExtensions() = delete;

  // Reorders the list so that elements tend to leave their places: each element in turn takes a random
  // free slot other than its own and other than the one whose element took its slot, while more than one
  // slot is free. NOTE: the last element may stay put, so the result is not always a derangement.
  template <class T>
  static void ShuffleWithDerangement(std::vector<T>& list);
};

class SegmentExtensions {
 public:
  SegmentExtensions() = delete;

  // The row with the largest MinBalance not above the balance, the earliest among equals. Rows expose
  // MinBalance as a member or a MinBalance() accessor. std::logic_error when no row matches.
  template <class Range>
  static auto GetSegmentForBalance(Range& segments, int64_t balance) -> decltype(*std::begin(segments));

 private:
  template <class Row>
  static int64_t MinBalanceOf(const Row& row) {
    if constexpr (requires { row.MinBalance(); }) return row.MinBalance();
    else return row.MinBalance;
  }
};

// ---- templates ----

template <class T>
void ListExtensions::ShuffleWithDerangement(std::vector<T>& list) {
  const size_t n = list.size();
  if (n < 2) return;
  std::vector<std::optional<T>> result(n);
  std::vector<int64_t> slotTable(n, -1);  // slot -> the starting index of the element put into it
  std::vector<size_t> free;
  free.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    free.clear();
    for (size_t slot = 0; slot < n; ++slot)
      if (slotTable[slot] == -1) free.push_back(slot);
    if (free.size() > 1) std::erase(free, i);
    if (free.size() > 1 && slotTable[i] >= 0) std::erase(free, static_cast<size_t>(slotTable[i]));
    const size_t slot = free[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(free.size())))];
    result[slot] = std::move(list[i]);
    slotTable[slot] = static_cast<int64_t>(i);
  }
  for (size_t slot = 0; slot < n; ++slot) list[slot] = std::move(*result[slot]);
}

template <class Range>
auto SegmentExtensions::GetSegmentForBalance(Range& segments, int64_t balance) -> decltype(*std::begin(segments)) {
  auto best = std::end(segments);
  for (auto it = std::begin(segments); it != std::end(segments); ++it) {
    const int64_t minBalance = MinBalanceOf(*it);
    if (minBalance > balance) continue;
    if (best == std::end(segments) || minBalance > MinBalanceOf(*best)) best = it;
  }
  if (best == std::end(segments)) throw std::logic_error("Sequence contains no matching element");
  return *best;
}

}  // namespace tovak::game
