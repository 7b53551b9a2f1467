#pragma once
// The lucky chest ("lucky_chest_model"): reward lists chosen by the player's gem balance, handed out one
// after the other. The caller passes the balance and the stored index of the last chest ("llci", -1
// when none was opened).

#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

#include "game/foundation/persistence/json_converters.h"
#include "game/foundation/events/products.h"

namespace tovak::game {

struct LuckyChestSegment {
  int64_t MinBalance = 0;
  std::vector<ProductItem> Rewards;

  static auto JsonFields() {
    return std::tuple{JsonField("min_balance", &LuckyChestSegment::MinBalance),
                      JsonField("rewards", &LuckyChestSegment::Rewards)};
  }
};

struct LuckyChestModel {
  std::vector<LuckyChestSegment> Segments;

  // The segment by gem balance; nullptr when the balance is below every segment. Points into Segments.
  const LuckyChestSegment* GetCurrentSegment(int64_t gemBalance) const;
  // The last chest index + 1, held within the current segment's rewards (the last one repeats); none
  // without a current segment or when it has no rewards.
  std::optional<int32_t> GetNextIndex(int64_t gemBalance, int32_t lastLuckyChestIndex) const;
  // The current segment's reward at GetNextIndex; none when there is no index.
  std::optional<ProductItem> GetReward(int64_t gemBalance, int32_t lastLuckyChestIndex) const;

  static auto JsonFields() { return std::tuple{JsonField("segments", &LuckyChestModel::Segments)}; }
};

}  // namespace tovak::game
