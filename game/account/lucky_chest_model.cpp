/*
 * Turns a gem balance and the index of the last opened chest into the next reward. GetReward
 * builds on GetNextIndex, which builds on the segment lookup; nothing is stored here, so the
 * caller keeps the index.
 */
#include "game/account/lucky_chest_model.h"

#include <algorithm>

#include "game/account/segment_by_balance.h"

namespace tovak::game {

const LuckyChestSegment* LuckyChestModel::GetCurrentSegment(int64_t gemBalance) const {
  return FindSegmentByBalance(Segments, gemBalance);
}

std::optional<int32_t> LuckyChestModel::GetNextIndex(int64_t gemBalance, int32_t lastLuckyChestIndex) const {
  const LuckyChestSegment* segment = GetCurrentSegment(gemBalance);
  if (!segment || segment->Rewards.empty()) return std::nullopt;
  const int64_t last = static_cast<int64_t>(segment->Rewards.size()) - 1;
  // Widened before the + 1 so the largest int32 cannot overflow: with three rewards, -1 gives 0
  // and 40 gives 2.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{lastLuckyChestIndex} + 1, 0, last));
}

std::optional<ProductItem> LuckyChestModel::GetReward(int64_t gemBalance, int32_t lastLuckyChestIndex) const {
  const std::optional<int32_t> index = GetNextIndex(gemBalance, lastLuckyChestIndex);
  if (!index) return std::nullopt;
  // An index implies a segment, so this second lookup with the same balance is not null.
  return GetCurrentSegment(gemBalance)->Rewards[static_cast<size_t>(*index)];
}

}  // namespace tovak::game
