// A headless session of each tower-block app as a player plays it: 200 rounds on the app's packaged
// configuration, each aiming to collect after a height drawn from 1 to 4 and refusing every second
// chance. After each round the balance must be the start minus the bets plus, for every collect, the
// packaged multiplier of the reached level times the bet as a 32-bit float product rounded half to even.
// Over the session each level's landings must follow its configured chance (a chi-square test at fixed
// seeds of the levels' samplers).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/random.h"
#include "engine/resources/resources.h"
#include "engine/testing/log_capture.h"
#include "game/games/towerblock/tower_block_test_util.h"

namespace tovak::game {
namespace {

using tower_block_test::TowerBlockApp;
using GameState = TowerBlockMachine::GameState;

constexpr int kRounds = 200;
constexpr int64_t kStartGems = 200000;

struct SessionCase {
  TovakApp app;
  int32_t risk;
};

nlohmann::json PackagedModel(TovakApp app) {
  const auto asset = engine::Resources::LoadJson("Apps/" + ToString(app) + "/GameConfigs");
  return asset->at("defaultConfig").at("tower_block_model");
}

// The chi-square quantile at 1 - 0.001 (Wilson-Hilferty).
double CriticalValue(int dof) {
  const double z = 3.090232;
  const double k = dof;
  const double t = 1 - 2 / (9 * k) + z * std::sqrt(2 / (9 * k));
  return k * t * t * t;
}

// The float product rounded to the nearest whole number, a half to the even neighbour.
int64_t HalfEven(int64_t bet, float multiplier) {
  const double product = static_cast<double>(static_cast<float>(bet) * multiplier);
  const double floor = std::floor(product);
  const double fraction = product - floor;
  auto whole = static_cast<int64_t>(floor);
  if (fraction > 0.5 || (fraction == 0.5 && whole % 2 != 0)) ++whole;
  return whole;
}

class TowerBlockSessionTest : public ::testing::TestWithParam<SessionCase> {};

TEST_P(TowerBlockSessionTest, TwoHundredRoundsPayTheReachedLevelsAndLandAsConfigured) {
  engine::testing::LogCapture quiet;
  const SessionCase c = GetParam();
  const nlohmann::json model = PackagedModel(c.app);
  std::vector<float> multipliers;
  std::vector<double> landing;
  for (const nlohmann::json& level : model.at("roads").at(0).at("chance_items")) {
    multipliers.push_back(level.at("lane_by_risk").at(c.risk).at("multiplier").get<float>());
    landing.push_back(level.at("lane_by_risk").at(c.risk).at("probability").get<double>());
  }

  engine::Random::InitState(20261228);
  TowerBlockApp app(c.app, startup_test::StoredReturningPlayer(kStartGems, {{"scc", 100}, {"lubi", 2}, {"lurfibb", {2, 2, 2}}}));
  app.Start();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  app.run.world->SetFrameMs(50);
  TowerBlockMainMenu& menu = *app.menu;
  Raise(BoardIndexChangedEvent(0));
  Raise(RiskFactorChangedEvent(c.risk));
  ASSERT_EQ(menu.SelectedRiskIndex(), c.risk);
  ASSERT_TRUE(app.Settle());
  const RoadModel* tower = menu.CurrentModel();
  ASSERT_NE(tower, nullptr);
  ASSERT_EQ(tower->LaneCount(), static_cast<int32_t>(multipliers.size()));
  for (int32_t k = 0; k < tower->LaneCount(); ++k)
    tower->ChanceItems[static_cast<size_t>(k)].LaneModels[static_cast<size_t>(c.risk)].EnsureDeathSampler().SetUniformSource(
        MakeSeededUniformSource(100 + k));

  std::mt19937 targets(99);
  std::vector<int64_t> attempts(multipliers.size(), 0), misses(multipliers.size(), 0);
  int64_t bets = 0, payouts = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int target = std::uniform_int_distribution<int>(1, 4)(targets);
    const int64_t bet = menu.CurrentBet();
    ASSERT_TRUE(menu.Play(false));
    bets += bet;
    bool lost = false;
    for (int level = 0; level < target; ++level) {
      if (level > 0) menu.OnDropButtonClick();
      ASSERT_TRUE(app.run.StepUntil([&] {
        const GameState s = app.machine->CurrentState();
        return s == GameState::Idle || s == GameState::Lost;
      }, 200));
      ++attempts[static_cast<size_t>(level)];
      if (app.machine->CurrentState() == GameState::Lost) {
        ++misses[static_cast<size_t>(level)];
        lost = true;
        break;
      }
      ASSERT_EQ(app.machine->TowerHeight(), level + 1);
    }
    if (lost) {
      if (app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::Finish && !MenuManager::Service()->IsNavigating(); }, 60))
        app.Menu<FinishMenu>(MenuType::Finish)->OnRejectButtonClick();
    } else {
      menu.OnCollectButtonClick();
      payouts += HalfEven(bet, multipliers[static_cast<size_t>(target - 1)]);
      ASSERT_TRUE(app.CollectThroughPopup(200));
    }
    ASSERT_TRUE(app.Settle(400));
    ASSERT_EQ(app.Balance(), kStartGems - bets + payouts);
  }

  double statistic = 0;
  int dof = 0;
  for (size_t k = 0; k < attempts.size(); ++k) {
    const double n = static_cast<double>(attempts[k]);
    const double expectMisses = n * (1 - landing[k]);
    const double expectLandings = n * landing[k];
    if (expectMisses < 5 || expectLandings < 5) continue;
    const double d = static_cast<double>(misses[k]);
    statistic += (d - expectMisses) * (d - expectMisses) / expectMisses + (d - expectMisses) * (d - expectMisses) / expectLandings;
    ++dof;
  }
  ASSERT_GE(dof, 1);
  EXPECT_LT(statistic, CriticalValue(dof)) << ::testing::PrintToString(attempts) << " attempts, misses " << ::testing::PrintToString(misses);
}

INSTANTIATE_TEST_SUITE_P(TowerBlockApps, TowerBlockSessionTest,
                         ::testing::Values(SessionCase{TovakApp::Yorvel, 2}, SessionCase{TovakApp::Abrell, 1}),
                         [](const ::testing::TestParamInfo<SessionCase>& p) { return ToString(p.param.app); });

}  // namespace
}  // namespace tovak::game
