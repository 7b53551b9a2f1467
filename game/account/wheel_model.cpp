/*
 * Draws a slice by weight in two passes over Items: the first sums and checks the weights, the
 * second adds them up again until the sum passes the random number.
 */
#include "game/account/wheel_model.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/core/random.h"
#include "game/foundation/text/checked_math.h"

namespace tovak::game {

ProductItem FortuneWheelItemModel::RewardedVideoReward() const {
  return ProductItem(Reward.ProductType(), SaturatingMultiply(Reward.Value(), RewardedVideoMultiplier));
}

void WheelModel::UpdateIndex() {
  for (size_t i = 0; i < Items.size(); ++i) Items[i].Index = static_cast<int32_t>(i);
}

const FortuneWheelItemModel& WheelModel::Run() const {
  if (Items.empty()) throw std::logic_error("FortuneWheel has no items.");
  // 64-bit, so a sum beyond 32 bits is noticed before it can wrap; the cast and the 32-bit running
  // sum below rely on that check.
  int64_t total = 0;
  for (const FortuneWheelItemModel& item : Items) {
    total += std::max(0, item.Chance);
    if (total > std::numeric_limits<int32_t>::max())
      throw std::overflow_error("Arithmetic operation resulted in an overflow.");
  }
  if (total == 0) throw std::logic_error("Total chance must be greater than zero.");
  const int32_t r = engine::Random::Range(0, static_cast<int32_t>(total));
  int32_t running = 0;
  for (const FortuneWheelItemModel& item : Items) {
    running += std::max(0, item.Chance);
    // Weights 5, 0, 15: r = 4 gives slice 0 and r = 5 gives slice 2, as a zero weight never lifts
    // the sum past r.
    if (running > r) return item;
  }
  return Items.back();
}

}  // namespace tovak::game
