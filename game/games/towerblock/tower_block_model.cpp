/*
 * Reads the tower-block configuration from JSON, checks it as a whole and answers lookups by risk
 * and board. ParseTowerBlockModel converts, then validates, so a caller gets a checked model, an
 * empty value or an exception. The lookups lean on that check: MultipliersOf indexes every level
 * at the same risk.
 */
#include "game/games/towerblock/tower_block_model.h"

#include <memory>
#include <stdexcept>

#include "game/services/remoteconfig/i_remote_config.h"

namespace tovak::game {

int32_t TowerBlockModel::GetSpeed(int32_t riskIndex) const {
  // Validation accepts an empty speed list, in which case every risk gets the default.
  if (riskIndex >= 0 && static_cast<size_t>(riskIndex) < Speeds.size()) return Speeds[static_cast<size_t>(riskIndex)];
  return kDefaultSpeed;
}

std::vector<float> TowerBlockModel::MultipliersOf(int32_t boardIndex, int32_t riskIndex) const {
  std::vector<float> multipliers;
  const RoadModel& tower = Towers.at(static_cast<size_t>(boardIndex));
  multipliers.reserve(tower.ChanceItems.size());
  for (const LaneChanceItem& level : tower.ChanceItems) multipliers.push_back(level.LaneModels.at(static_cast<size_t>(riskIndex)).Multiplier);
  return multipliers;
}

void ValidateTowerBlockModel(const TowerBlockModel& model) {
  const std::string key(TowerBlockModel::kRemoteKey);
  auto refuse = [&](const std::string& field, const std::string& why) { throw std::invalid_argument(key + ": " + field + " " + why); };
  if (model.Bets.empty()) refuse("bets", "must list at least one bet");
  for (size_t i = 0; i < model.Bets.size(); ++i)
    if (model.Bets[i] < 1) refuse("bets[" + std::to_string(i) + "]", "must be at least 1");
  // Every level must hold the lane of every risk the first level offers: a drop reads its level's lane
  // at the selected risk directly.
  ValidateRoads(key, model.Towers);
  for (size_t i = 0; i < model.Speeds.size(); ++i)
    if (model.Speeds[i] < 1) refuse("speed[" + std::to_string(i) + "]", "must be at least 1 degree per second");
  // The negated range test also refuses NaN, which would pass a plain check for below 0 or above
  // 1.
  if (!(model.FinishShowChance >= 0 && model.FinishShowChance <= 1)) refuse("finish_show_chance", "must lie in [0, 1]");
}

std::any ParseTowerBlockModel(const std::string& json) {
  std::shared_ptr<const TowerBlockModel> model;
  try {
    model = ConvertConfigModel<std::shared_ptr<const TowerBlockModel>>(json, nullptr);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument(std::string(TowerBlockModel::kRemoteKey) + ": " + e.what());
  }
  if (!model) return {};
  ValidateTowerBlockModel(*model);
  // The any holds exactly std::shared_ptr<const TowerBlockModel>, and std::any_cast must name that
  // same type.
  return model;
}

}  // namespace tovak::game
