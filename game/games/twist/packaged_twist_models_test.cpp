// The packaged "twist_model" of Sorvik (tools/twist_configs/make_twist_models.py): playable, and the
// return per unit bet the script prints for each board and risk (five spins, then collect All, instant
// rewards included) confirmed independently by playing such rounds with the element sampler.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/resources.h"
#include "game/foundation/sampling/cached_random_distribution.h"
#include "game/games/twist/ring_track.h"
#include "game/games/twist/twist_models.h"

namespace tovak::game {
namespace {

double PlayedReturn(const TwistRiskModel& risk, int spins, int rounds, uint64_t seed) {
  auto sampler = DistributorCreation::CreateRandomDistribution(risk.ElementWinPercentages, 1000);
  sampler->SetUniformSource(MakeSeededUniformSource(seed));
  double paid = 0;
  std::vector<RingStep> visited;
  for (int round = 0; round < rounds; ++round) {
    std::vector<RingPosition> rings;
    for (int32_t r = 0; r < kTwistRingCount; ++r) rings.push_back({&risk.Rings[static_cast<size_t>(r)], 0});
    for (int spin = 0; spin < spins; ++spin) {
      const auto drawn = static_cast<ElementType>(sampler->GetValue());
      for (int32_t r = 0; r < kTwistRingCount; ++r) {
        RingPosition& ring = rings[static_cast<size_t>(r)];
        visited.clear();
        ring.index = RingTrack::Move(*ring.model, RingTrack::SpinTarget(kTwistRingElements[r], drawn, ring.index, 1), visited);
        for (const RingStep& step : visited)
          if (step.IsInstantReward()) paid += step.Value;
      }
    }
    paid += TwistPayoutMultiplier(PayoutType::All, rings);
  }
  return paid / (static_cast<double>(rounds) * spins);
}

TEST(PackagedTwistModelTest, EveryBoardAndRiskReturnsWhatTheScriptStates) {
  const auto asset = engine::Resources::LoadJson("Apps/Sorvik/GameConfigs");
  ASSERT_TRUE(asset);
  const auto model = std::any_cast<std::shared_ptr<const TwistModel>>(ParseTwistModel(asset->at("defaultConfig").at("twist_model").dump()));
  const TwistSegmentModel& segment = model->Segments.at(0);
  EXPECT_EQ(segment.MinPlayCount, 0);
  // As the script prints them, by board then risk.
  const std::vector<std::vector<double>> stated = {{0.960427, 0.950214}, {0.959039, 0.949111}};
  ASSERT_EQ(segment.Boards.size(), stated.size());
  for (size_t b = 0; b < stated.size(); ++b) {
    ASSERT_EQ(segment.Boards[b].Risks.size(), stated[b].size());
    for (size_t r = 0; r < stated[b].size(); ++r) {
      SCOPED_TRACE("board " + std::to_string(b) + ", risk " + std::to_string(r));
      EXPECT_NEAR(PlayedReturn(segment.Boards[b].Risks[r], 5, 200000, 70 + b * 10 + r), stated[b][r], 0.01);
    }
  }
}

}  // namespace
}  // namespace tovak::game
