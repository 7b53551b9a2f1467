// The bit-per-index ordering of node lists gives what a sort and a removal of repeats give.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/ui/canvas_system.h"

namespace tovak::engine {
namespace {

// Checks an in-place ordering against this plain reference, which sorts first because std::unique
// drops only neighbouring repeats: {3, 3} becomes {3}.
std::vector<int> Sorted(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

TEST(SortUniqueIndicesTest, GivesTheSortedListWithoutRepeatsAndLeavesItsBitsClear) {
  // Shared by every call below, so each list starts with the words the previous one left, which
  // must all be zero again.
  std::vector<uint64_t> bits;
  // 63 with 64 and 127 with 128 lie on either side of a 64-bit word boundary; the repeated -1 must
  // come out once, in front: {-1, 2, 4}.
  const std::vector<std::vector<int>> table = {
      {}, {7}, {3, 3}, {64, 63, 0, 64, 127, 128}, {5000, 1}, {-1, 4, -1, 2}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
  };
  for (const std::vector<int>& row : table) {
    std::vector<int> v = row;
    detail::SortUniqueIndices(v, bits);
    EXPECT_EQ(v, Sorted(row));
    EXPECT_TRUE(std::all_of(bits.begin(), bits.end(), [](uint64_t w) { return w == 0; }));
  }
  std::mt19937 random(11);
  for (int round = 0; round < 200; ++round) {
    std::vector<int> v(random() % 300);
    // At least 1, since it is the divisor below; a range smaller than the list's length forces
    // repeats.
    const int range = 1 + static_cast<int>(random() % 3000);
    for (int& x : v) x = static_cast<int>(random() % static_cast<uint32_t>(range));
    const std::vector<int> want = Sorted(v);
    // Read before the call: the result must fit the list's existing storage, even when repeats
    // shorten it.
    const size_t capacity = v.capacity();
    detail::SortUniqueIndices(v, bits);
    ASSERT_EQ(v, want) << "round " << round;
    EXPECT_EQ(v.capacity(), capacity);
    ASSERT_TRUE(std::all_of(bits.begin(), bits.end(), [](uint64_t w) { return w == 0; }));
  }
}

}  // namespace
}  // namespace tovak::engine
