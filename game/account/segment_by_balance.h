#pragma once
// SegmentByBalance: the base of configuration rows chosen by the player's gem balance, and the look-up
// of the row for a balance.

#include <cstdint>
#include <tuple>
#include <vector>

#include "game/foundation/persistence/json_converters.h"

namespace tovak::game {

struct SegmentByBalance {
  int64_t MinBalance = 0;

  SegmentByBalance() = default;
  explicit SegmentByBalance(int64_t minBalance) : MinBalance(minBalance) {}

  static auto JsonFields() { return std::tuple{JsonField("min_balance", &SegmentByBalance::MinBalance)}; }
};

// The row with the highest MinBalance not above the balance, the earliest among equal values; nullptr
// when every row asks for more (or there are none). Points into `segments`.
template <class TSegment>
const TSegment* FindSegmentByBalance(const std::vector<TSegment>& segments, int64_t balance) {
  const TSegment* best = nullptr;
  for (const TSegment& segment : segments)
    if (segment.MinBalance <= balance && (!best || segment.MinBalance > best->MinBalance)) best = &segment;
  return best;
}

}  // namespace tovak::game
