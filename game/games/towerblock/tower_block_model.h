#pragma once
// The tower-block game's remote configuration ("tower_block_model"): the bets, the towers (boards) as
// roads of the shared lane models (a level is a lane position; its lane at the selected risk gives the
// level's multiplier and the chance that its block lands), the crane's sweep speed per risk and the
// chance of the second-chance popup. ParseTowerBlockModel reads it and refuses a model that cannot be
// played, naming the key and the field, so the configuration asset keeps the packaged model in its place.

#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "game/account/play_count_segmented_model.h"
#include "game/foundation/persistence/json_converters.h"
#include "game/games/shared/lane_models.h"

namespace tovak::game {

struct TowerBlockModel : RewardedClaimEnabledModel {
  static constexpr std::string_view kRemoteKey = "tower_block_model";
  static constexpr int32_t kDefaultSpeed = 70;

  std::vector<int64_t> Bets;
  std::vector<RoadModel> Towers;  // one per board; a tower's chance items are its levels, bottom first
  std::vector<int32_t> Speeds;    // the crane's sweep speed per risk index, in degrees per second
  float FinishShowChance = 1;

  // The speed at riskIndex when it lies in Speeds, else 70. Any thread.
  int32_t GetSpeed(int32_t riskIndex) const;
  // The multiplier of every level of the tower at boardIndex for riskIndex, bottom first. The model
  // must have passed ValidateTowerBlockModel and the indices must lie in it.
  std::vector<float> MultipliersOf(int32_t boardIndex, int32_t riskIndex) const;

  static auto JsonFields() {
    return std::tuple_cat(RewardedClaimEnabledModel::JsonFields(),
                          std::tuple{JsonField("bets", &TowerBlockModel::Bets), JsonField("roads", &TowerBlockModel::Towers),
                                     JsonField("speed", &TowerBlockModel::Speeds),
                                     JsonField("finish_show_chance", &TowerBlockModel::FinishShowChance)});
  }
};

// Throws std::invalid_argument "tower_block_model: <field> ..." for a model that cannot be played: no
// bets or a bet below 1; no tower, a tower without levels, a level without the lane of every risk of
// the tower's first level (each drop reads its level's lane at the selected risk, with no fallback), a
// multiplier that is not positive, a chance outside [0, 1]; a speed below 1; a finish chance outside
// [0, 1]. Any thread.
void ValidateTowerBlockModel(const TowerBlockModel& model);

// The game module's reader of the model text: an empty std::any for an empty text or the JSON null, a
// std::shared_ptr<const TowerBlockModel> for a playable model; std::invalid_argument otherwise. Any
// thread.
std::any ParseTowerBlockModel(const std::string& json);

}  // namespace tovak::game
