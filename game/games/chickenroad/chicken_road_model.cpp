/*
 * Turns configuration text into a model in two stages: the JSON is converted to fields, then their
 * values are checked. The retry strategy goes through its own converter, which reads a number or a
 * name but writes only the number. One name table serves both ToString and reading by name.
 */
#include "game/games/chickenroad/chicken_road_model.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "game/services/remoteconfig/i_remote_config.h"

namespace tovak::game {

namespace {
// Indexed by the enumerator's value, so the order must follow RetryStrategy; its length is also
// the upper bound for numbers read.
constexpr std::string_view kStrategyNames[] = {"RestartFromBeginning", "CollectReward", "RespawnNextState", "RespawnSameState"};
}

std::string_view ToString(RetryStrategy strategy) {
  const auto index = static_cast<size_t>(strategy);
  return index < std::size(kStrategyNames) ? kStrategyNames[index] : std::string_view("Unknown");
}

void RetryStrategyConverter::WriteJson(OrderedJson& out, const RetryStrategy& value) const {
  out = static_cast<int32_t>(value);
}

RetryStrategy RetryStrategyConverter::ReadJson(const nlohmann::json& in) const {
  if (in.is_string()) {
    const std::string& text = in.get_ref<const std::string&>();
    for (size_t i = 0; i < std::size(kStrategyNames); ++i)
      if (text == kStrategyNames[i]) return static_cast<RetryStrategy>(i);
  }
  // A string that matches no name also lands here and is left to the integer reader. The qualified
  // call is needed because the member ReadJson hides the free one.
  int32_t number = 0;
  ::tovak::game::ReadJson(in, number);
  if (number < 0 || static_cast<size_t>(number) >= std::size(kStrategyNames))
    throw std::invalid_argument("retry_strategy " + in.dump() + " is no retry strategy");
  return static_cast<RetryStrategy>(number);
}

void ValidateChickenRoadModel(const ChickenRoadModel& model) {
  const std::string key(ChickenRoadModel::kRemoteKey);
  auto refuse = [&](const std::string& field, const std::string& why) { throw std::invalid_argument(key + ": " + field + " " + why); };
  if (model.Bets.empty()) refuse("bets", "must list at least one bet");
  for (size_t i = 0; i < model.Bets.size(); ++i)
    if (model.Bets[i] < 1) refuse("bets[" + std::to_string(i) + "]", "must be at least 1");
  ValidateRoads(key, model.Roads);
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(model.FinishShowChance >= 0 && model.FinishShowChance <= 1)) refuse("finish_show_chance", "must lie in [0, 1]");
  if (!(model.ScrollIntervalSeconds >= 0 && std::isfinite(model.ScrollIntervalSeconds)))
    refuse("scroll_interval_seconds", "must be a number of seconds, at least 0");
}

std::any ParseChickenRoadModel(const std::string& json) {
  std::shared_ptr<const ChickenRoadModel> model;
  try {
    model = ConvertConfigModel<std::shared_ptr<const ChickenRoadModel>>(json, nullptr);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument(std::string(ChickenRoadModel::kRemoteKey) + ": " + e.what());
  }
  if (!model) return {};
  // Outside the try block because its messages already start with the key; inside, they would
  // carry it twice.
  ValidateChickenRoadModel(*model);
  return model;
}

}  // namespace tovak::game
