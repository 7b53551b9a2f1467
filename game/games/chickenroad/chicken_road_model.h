#pragma once
// The road-crossing game's remote configuration ("chicken_road_model_v2"): the bets, the roads (boards)
// of the shared lane models, the second chance after a death (RetryStrategy), the iron-hay tutorial's
// first lane and the chance of the second-chance popup. ParseChickenRoadModel reads it and refuses a
// model that cannot be played, naming the key and the field, so the configuration asset keeps the
// packaged model (or none) in its place.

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

// What the second chance after a death does; JSON gives the member's number or its name.
enum class RetryStrategy : int32_t {
  RestartFromBeginning = 0,  // none: the round is lost
  CollectReward = 1,         // the lane where the character died is paid as if crossed
  RespawnNextState = 2,      // the character revives where it died and that lane counts as crossed
  RespawnSameState = 3,      // the character revives one lane back and must cross the deadly lane again
};

std::string_view ToString(RetryStrategy strategy);

struct RetryStrategyConverter {
  void WriteJson(OrderedJson& out, const RetryStrategy& value) const;
  // A number or a member's name; anything else throws std::invalid_argument.
  RetryStrategy ReadJson(const nlohmann::json& in) const;
};

struct ChickenRoadModel : RewardedClaimEnabledModel {
  static constexpr std::string_view kRemoteKey = "chicken_road_model_v2";

  float ScrollIntervalSeconds = 0;
  game::RetryStrategy RetryStrategy = game::RetryStrategy::RespawnNextState;
  std::vector<int64_t> Bets;
  std::vector<RoadModel> Roads;
  int32_t IronHayTutorialMinLane = 4;
  float FinishShowChance = 1;

  static auto JsonFields() {
    return std::tuple_cat(
        RewardedClaimEnabledModel::JsonFields(),
        std::tuple{JsonField("scroll_interval_seconds", &ChickenRoadModel::ScrollIntervalSeconds),
                   JsonField("retry_strategy", &ChickenRoadModel::RetryStrategy, RetryStrategyConverter()),
                   JsonField("bets", &ChickenRoadModel::Bets), JsonField("roads", &ChickenRoadModel::Roads),
                   JsonField("iron_hay_tutorial_min_lane", &ChickenRoadModel::IronHayTutorialMinLane),
                   JsonField("finish_show_chance", &ChickenRoadModel::FinishShowChance)});
  }
};

// Throws std::invalid_argument "chicken_road_model_v2: <field> ..." for a model that cannot be played:
// no bets or a bet below 1, unplayable roads (ValidateRoads), a chance outside [0, 1], a negative scroll
// interval. Any thread.
void ValidateChickenRoadModel(const ChickenRoadModel& model);

// The game module's reader of the model text: an empty std::any for an empty text or the JSON null, a
// std::shared_ptr<const ChickenRoadModel> for a playable model; std::invalid_argument otherwise. Any
// thread.
std::any ParseChickenRoadModel(const std::string& json);

}  // namespace tovak::game
