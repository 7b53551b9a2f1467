#pragma once
// Kept lists for the tween states' own lists (a sequence's entries, a punch's or shake's offsets). A list
// grows by trading itself for a kept list of twice the room, and an ended tween's list goes back to be
// kept, so lists are made only when more of a size are in use at once than ever before, whatever tween
// state takes them. Internal to the tween library. Main thread only.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>
#include <vector>

namespace tovak::engine::detail {

template <class T>
class ListPool {
 public:
  // Makes room for `needed` items in `list`, keeping its items and their order.
  static void Reserve(std::vector<T>& list, std::size_t needed) {
    if (list.capacity() >= needed) return;
    std::vector<std::vector<T>>& kept = Kept(ClassOf(std::bit_ceil(std::max(needed, kSmallest))));
    std::vector<T> room;
    if (!kept.empty()) {
      room = std::move(kept.back());
      kept.pop_back();
    } else {
      room.reserve(std::bit_ceil(std::max(needed, kSmallest)));
    }
    for (T& item : list) room.push_back(std::move(item));
    Recycle(list);
    list = std::move(room);
  }

  // Empties `list` and keeps its room for another; `list` is left without room.
  static void Recycle(std::vector<T>& list) {
    list.clear();
    if (list.capacity() == 0) return;
    Kept(ClassOf(std::bit_floor(list.capacity()))).push_back(std::move(list));
    list = std::vector<T>();
  }

 private:
  static constexpr std::size_t kSmallest = 4;
  static constexpr std::size_t kClasses = 48;

  static std::size_t ClassOf(std::size_t powerOfTwo) {
    return static_cast<std::size_t>(std::countr_zero(powerOfTwo)) % kClasses;
  }
  static std::vector<std::vector<T>>& Kept(std::size_t sizeClass) {
    // NOTE: never destroyed, as the tween states' pools.
    static auto* kept = new std::vector<std::vector<T>>[kClasses];
    return kept[sizeClass];
  }
};

}  // namespace tovak::engine::detail
