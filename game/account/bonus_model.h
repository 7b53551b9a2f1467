#pragma once
// The Plinko bonus items and bonus bar ("bonus_model_v2"): where bonus items spawn, how long they live,
// the spawn tiers by play count and the bar's levels with their rewards. A new model is disabled.

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "game/foundation/persistence/json_converters.h"
#include "game/foundation/events/products.h"

namespace tovak::game {

struct BonusSpawnModel {
  int64_t MaxChipCount = 0;  // the total play count up to which the tier applies
  int32_t SpawnCount = 0;    // bonus items spawned within the tier

  BonusSpawnModel() = default;
  BonusSpawnModel(int64_t maxChipCount, int32_t spawnCount) : MaxChipCount(maxChipCount), SpawnCount(spawnCount) {}

  static auto JsonFields() {
    return std::tuple{JsonField("max_chip_count", &BonusSpawnModel::MaxChipCount),
                      JsonField("spawn_count", &BonusSpawnModel::SpawnCount)};
  }
};

struct BonusBarModel {
  int32_t RequiredCollectCount = 0;  // collects that fill the level
  std::vector<ProductItem> Rewards;  // what the filled level grants

  BonusBarModel() = default;
  BonusBarModel(int32_t requiredCollectCount, std::vector<ProductItem> rewards)
      : RequiredCollectCount(requiredCollectCount), Rewards(std::move(rewards)) {}

  static auto JsonFields() {
    return std::tuple{JsonField("required_collect_count", &BonusBarModel::RequiredCollectCount),
                      JsonField("rewards", &BonusBarModel::Rewards)};
  }
};

// A record of the bonus data that no model holds and nothing reads; kept for the JSON it names.
struct BonusProbability {
  float Probability = 0;
  std::vector<ProductItem> Bonuses;

  static auto JsonFields() {
    return std::tuple{JsonField("probability", &BonusProbability::Probability),
                      JsonField("bonuses", &BonusProbability::Bonuses)};
  }
};

struct BonusModel {
  bool Enabled = false;
  int32_t FillAmountPerCollect = 0;
  int64_t MinBonusLifeSpan = 0;  // a bonus item lives a random time between the two life spans
  int64_t MaxBonusLifeSpan = 0;
  std::vector<std::vector<float>> PointProbabilities;  // per board index, weights over the spawn points
  std::vector<BonusSpawnModel> SpawnModels;            // indexed by the stored spawn-model index
  std::vector<BonusBarModel> BonusBarModels;           // indexed by the stored bar-model index

  BonusModel() = default;
  BonusModel(bool enabled, int32_t fillAmountPerCollect, int64_t minBonusLifeSpan, int64_t maxBonusLifeSpan,
             std::vector<std::vector<float>> pointProbabilities, std::vector<BonusSpawnModel> spawnModels,
             std::vector<BonusBarModel> bonusBarModels)
      : Enabled(enabled), FillAmountPerCollect(fillAmountPerCollect), MinBonusLifeSpan(minBonusLifeSpan),
        MaxBonusLifeSpan(maxBonusLifeSpan), PointProbabilities(std::move(pointProbabilities)),
        SpawnModels(std::move(spawnModels)), BonusBarModels(std::move(bonusBarModels)) {}

  static auto JsonFields() {
    return std::tuple{JsonField("enabled", &BonusModel::Enabled),
                      JsonField("fill_amount_per_collect", &BonusModel::FillAmountPerCollect),
                      JsonField("min_bonus_life_span", &BonusModel::MinBonusLifeSpan),
                      JsonField("max_bonus_life_span", &BonusModel::MaxBonusLifeSpan),
                      JsonField("point_probabilities", &BonusModel::PointProbabilities),
                      JsonField("spawn_model", &BonusModel::SpawnModels), JsonField("bar_model", &BonusModel::BonusBarModels)};
  }
};

}  // namespace tovak::game
