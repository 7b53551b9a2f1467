// The packaged "horse_race_model" of each horse-race app: read and accepted as the app reads it, and its
// expected return per unit bet (tools/horserace_configs/expected_returns.json, worked out by the
// configuration script) matched by a count over races drawn by the game's own race code.

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/random.h"
#include "engine/resources/resources.h"
#include "game/games/horserace/horse_race_models.h"

namespace tovak::game {
namespace {

class PackagedHorseRaceModelTest : public ::testing::TestWithParam<const char*> {
 protected:
  std::shared_ptr<const HorseRaceModel> Packaged() const {
    const auto asset = engine::Resources::LoadJson(std::string("Apps/") + GetParam() + "/GameConfigs");
    if (!asset) throw std::runtime_error("no packaged configuration");
    const std::any model = ParseHorseRaceModel(asset->at("defaultConfig").at("horse_race_model").dump());
    return std::any_cast<std::shared_ptr<const HorseRaceModel>>(model);
  }
};

TEST_P(PackagedHorseRaceModelTest, RacesReturnWhatTheScriptWorkedOut) {
  const std::shared_ptr<const HorseRaceModel> model = Packaged();
  ASSERT_TRUE(model);
  EXPECT_GT(model->RaceTime, 0);
  std::ifstream file(std::string(TOVAK_SOURCE_DIR) + "/tools/horserace_configs/expected_returns.json");
  const double stated = nlohmann::json::parse(file).at(GetParam()).get<double>();
  EXPECT_GT(stated, 0.9);
  EXPECT_LT(stated, 1.0);

  // A bet of 1 on horse i returns odds(i) x chance(i), and the chances are 1 / odds normalised: every
  // horse of a race returns the same, so the race's return is odds x weight of any horse. Counted here
  // from the drawn odds and the sampler's own weights, averaged over many races.
  engine::Random::InitState(20261228);
  constexpr int kRaces = 40000;
  double sum = 0, sumOfSquares = 0;
  for (int i = 0; i < kRaces; ++i) {
    const std::shared_ptr<const HorseRace> race = model->GetRace();
    ASSERT_EQ(race->HorseOdds().size(), static_cast<size_t>(model->MaxHorseCount));
    double weightSum = 0;
    for (const float odds : race->HorseOdds()) weightSum += 1.0 / odds;
    const double perUnit = 1.0 / weightSum;
    for (size_t h = 0; h < race->HorseOdds().size(); ++h)
      ASSERT_NEAR(race->HorseOdds()[h] * race->WinWeights()[h], perUnit, 1e-5);
    sum += perUnit;
    sumOfSquares += perUnit * perUnit;
  }
  const double mean = sum / kRaces;
  const double standardError = std::sqrt((sumOfSquares / kRaces - mean * mean) / kRaces);
  EXPECT_NEAR(mean, stated, 5 * standardError + 1e-4) << "standard error " << standardError;
}

INSTANTIATE_TEST_SUITE_P(EveryHorseRaceApp, PackagedHorseRaceModelTest, ::testing::Values("Istvel", "Lunmark"),
                         [](const ::testing::TestParamInfo<const char*>& param) { return std::string(param.param); });

}  // namespace
}  // namespace tovak::game
