#pragma once
// The road and lane models of the lane games: a road (one board) lists one lane position per lane in
// crossing order, a lane position lists one lane per risk level, and a lane carries its multiplier, its
// survival chance and its golden-hay chance, and owns its death draw. Plain data read by the
// foundation's JSON mapping; a missing key keeps the default below. ValidateRoads refuses a list of
// roads that cannot be played, naming the key and the field. Main thread only (the death draw).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "game/foundation/persistence/json_converters.h"
#include "game/foundation/sampling/random_distribution.h"
#include "game/games/shared/collect_button_state.h"

namespace tovak::game {

class LaneModel {
 public:
  static constexpr int32_t kDeathSampleCount = 1000;

  float Multiplier = 0;           // reached by crossing this lane
  float Probability = 0;          // the chance in [0, 1] to survive this lane
  float GoldenHayProbability = 0; // the chance in [0, 1] that the lane offers the golden hay

  LaneModel() = default;
  LaneModel(float multiplier, float probability, float goldenHayProbability = 0)
      : Multiplier(multiplier), Probability(probability), GoldenHayProbability(goldenHayProbability) {}
  // A copy has a sampler of its own, built on its first draw.
  LaneModel(const LaneModel& other)
      : Multiplier(other.Multiplier), Probability(other.Probability), GoldenHayProbability(other.GoldenHayProbability) {}
  LaneModel& operator=(const LaneModel& other);
  LaneModel(LaneModel&&) noexcept = default;
  LaneModel& operator=(LaneModel&&) noexcept = default;

  // A new draw at each read: the death sampler (built on the first read over the weights
  // [1 - Probability, Probability], 1000 outcomes a batch, never stored) gives 0 for a death.
  bool IsDead() const;
  // A new draw at each read from the engine's random source: at most GoldenHayProbability.
  bool IsGolden() const;
  // The death sampler; null before the first draw. For tests that seed it.
  RandomDistribution* DeathSampler() const { return sampler_.get(); }
  // Builds the death sampler now (when there is none) and gives it.
  RandomDistribution& EnsureDeathSampler() const;

  static auto JsonFields() {
    return std::tuple{JsonField("multiplier", &LaneModel::Multiplier), JsonField("probability", &LaneModel::Probability),
                      JsonField("golden_hay_probability", &LaneModel::GoldenHayProbability)};
  }

 private:
  // NOTE: shared by the mutable draw of a model the configuration serves as const.
  mutable std::unique_ptr<RandomDistribution> sampler_;
};

struct LaneChanceItem {
  std::vector<LaneModel> LaneModels;  // one per risk level

  // The model at riskIndex when it lies in the list; else the first; else a default lane (multiplier 0,
  // survival 0). Any thread.
  const LaneModel& GetLaneByRisk(int32_t riskIndex) const;

  static auto JsonFields() { return std::tuple{JsonField("lane_by_risk", &LaneChanceItem::LaneModels)}; }
};

struct RoadModel {
  std::vector<LaneChanceItem> ChanceItems;  // one per lane, in crossing order

  int32_t LaneCount() const { return static_cast<int32_t>(ChanceItems.size()); }

  static auto JsonFields() { return std::tuple{JsonField("chance_items", &RoadModel::ChanceItems)}; }
};

// Refuses roads that cannot be played: no road, a road without lanes, a lane without risk models, risk
// lists of different lengths on one road, a multiplier that is not a positive finite number, a chance
// outside [0, 1]. Throws std::invalid_argument naming `key` and the field ("roads[1].chance_items[0]
// .lane_by_risk[2].probability"). Any thread.
void ValidateRoads(std::string_view key, const std::vector<RoadModel>& roads, std::string_view field = "roads");

}  // namespace tovak::game
