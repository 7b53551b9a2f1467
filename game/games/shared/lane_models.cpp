/*
 * Draws the fate of a lane, finds the lane for a risk level and checks configured roads before
 * they are played. The death sampler is built lazily from the lane's survival chance and then
 * reused, so the chance has to be final before the first draw.
 */
#include "game/games/shared/lane_models.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/random.h"
#include "game/foundation/sampling/cached_random_distribution.h"

namespace tovak::game {

LaneModel& LaneModel::operator=(const LaneModel& other) {
  // Without this check a self-assignment would throw away the sampler and its state.
  if (this == &other) return *this;
  Multiplier = other.Multiplier;
  Probability = other.Probability;
  GoldenHayProbability = other.GoldenHayProbability;
  // The old sampler was built with the old probability; dropping it makes the next draw build one
  // from the new value.
  sampler_.reset();
  return *this;
}

RandomDistribution& LaneModel::EnsureDeathSampler() const {
  // The order of the weights fixes the meaning of the outcomes: index 0 is death, index 1
  // survival. A Probability of 0.8 gives the weights {0.2, 0.8}.
  if (!sampler_) sampler_ = DistributorCreation::CreateRandomDistribution({1 - Probability, Probability}, kDeathSampleCount);
  return *sampler_;
}

bool LaneModel::IsDead() const { return EnsureDeathSampler().GetValue() == 0; }

bool LaneModel::IsGolden() const { return engine::Random::value() <= GoldenHayProbability; }

const LaneModel& LaneChanceItem::GetLaneByRisk(int32_t riskIndex) const {
  // Static, so the reference returned for an empty list stays valid after the call.
  static const LaneModel kNone;
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (riskIndex >= 0 && static_cast<size_t>(riskIndex) < LaneModels.size()) return LaneModels[static_cast<size_t>(riskIndex)];
  if (!LaneModels.empty()) return LaneModels.front();
  return kNone;
}

namespace {

[[noreturn]] void Refuse(std::string_view key, const std::string& field, const std::string& why) {
  throw std::invalid_argument(std::string(key) + ": " + field + " " + why);
}

void RequireChance(std::string_view key, const std::string& field, float value) {
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(value >= 0 && value <= 1)) Refuse(key, field, "must lie in [0, 1]");
}

}  // namespace

void ValidateRoads(std::string_view key, const std::vector<RoadModel>& roads, std::string_view field) {
  const std::string roadsField(field);
  if (roads.empty()) Refuse(key, roadsField, "must list at least one road");
  for (size_t r = 0; r < roads.size(); ++r) {
    const std::string road = roadsField + "[" + std::to_string(r) + "].chance_items";
    const auto& items = roads[r].ChanceItems;
    if (items.empty()) Refuse(key, road, "must list at least one lane");
    // The first lane sets the risk count for the whole road. If it is empty, the loop below
    // refuses it at i = 0, before any count is compared.
    const size_t risks = items.front().LaneModels.size();
    for (size_t i = 0; i < items.size(); ++i) {
      const std::string lanes = road + "[" + std::to_string(i) + "].lane_by_risk";
      if (items[i].LaneModels.empty()) Refuse(key, lanes, "must list at least one risk");
      if (items[i].LaneModels.size() != risks) Refuse(key, lanes, "must list as many risks as the road's first lane");
      for (size_t k = 0; k < items[i].LaneModels.size(); ++k) {
        const LaneModel& lane = items[i].LaneModels[k];
        const std::string at = lanes + "[" + std::to_string(k) + "]";
        // Infinity is greater than 0, so the finite check is needed as well.
        if (!(std::isfinite(lane.Multiplier) && lane.Multiplier > 0)) Refuse(key, at + ".multiplier", "must be a positive number");
        RequireChance(key, at + ".probability", lane.Probability);
        RequireChance(key, at + ".golden_hay_probability", lane.GoldenHayProbability);
      }
    }
  }
}

}  // namespace tovak::game
