// A headless session of each road-crossing app as a player plays it: 200 rounds on the app's packaged
// configuration, each aiming to collect after a lane drawn from 1 to 4 and refusing every second chance.
// After each round the balance must be the start minus the bets plus, for every collect the machine
// reported, the packaged multiplier of that lane times the bet as a 32-bit float product truncated. Over
// the session each lane's deaths must follow its configured survival chance (a chi-square test at fixed
// seeds of the lanes' death samplers).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/random.h"
#include "engine/testing/log_capture.h"
#include "engine/resources/resources.h"
#include "game/games/chickenroad/chicken_road_test_util.h"

namespace tovak::game {
namespace {

using chicken_road_test::ChickenRoadApp;
using GameState = ChickenRoadMachine::GameState;

constexpr int kRounds = 200;
constexpr int64_t kStartGems = 200000;

struct SessionCase {
  TovakApp app;
  int32_t risk;
};

nlohmann::json PackagedModel(TovakApp app) {
  const auto asset = engine::Resources::LoadJson("Apps/" + ToString(app) + "/GameConfigs");
  return asset->at("defaultConfig").at("chicken_road_model_v2");
}

// The chi-square quantile at 1 - 0.001 (Wilson-Hilferty).
double CriticalValue(int dof) {
  const double z = 3.090232;
  const double k = dof;
  const double t = 1 - 2 / (9 * k) + z * std::sqrt(2 / (9 * k));
  return k * t * t * t;
}

class ChickenRoadSessionTest : public ::testing::TestWithParam<SessionCase> {};

TEST_P(ChickenRoadSessionTest, TwoHundredRoundsPayTheReportedLanesAndDieAsConfigured) {
  engine::testing::LogCapture quiet;
  const SessionCase c = GetParam();
  const nlohmann::json model = PackagedModel(c.app);
  const nlohmann::json& lanes = model.at("roads").at(0).at("chance_items");
  std::vector<float> multipliers;
  std::vector<double> survival;
  for (const nlohmann::json& item : lanes) {
    multipliers.push_back(item.at("lane_by_risk").at(c.risk).at("multiplier").get<float>());
    survival.push_back(item.at("lane_by_risk").at(c.risk).at("probability").get<double>());
  }

  engine::Random::InitState(20261228);
  ChickenRoadApp app(c.app, chicken_road_test::StoredPlayer(kStartGems, {{"scc", 100}, {"lubi", 2}, {"lurfibb", {2, 2, 2}}}));
  app.Start();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  app.run.world->SetFrameMs(80);  // a kill car moves 200 units a frame: still inside the contact window of 260
  ChickenRoadMainMenu& menu = *app.menu;
  Raise(BoardIndexChangedEvent(0));
  Raise(RiskFactorChangedEvent(c.risk));
  ASSERT_EQ(menu.SelectedRiskIndex(), c.risk);
  ASSERT_TRUE(app.Settle());
  ASSERT_EQ(app.machine->TotalLaneCount(), static_cast<int32_t>(multipliers.size()));
  for (int32_t k = 0; k < app.machine->TotalLaneCount(); ++k)
    app.machine->ActiveLanes()[static_cast<size_t>(k)]->Model()->EnsureDeathSampler().SetUniformSource(MakeSeededUniformSource(100 + k));

  std::mt19937 targets(99);
  std::vector<int64_t> attempts(multipliers.size(), 0), deaths(multipliers.size(), 0);
  int64_t bets = 0, payouts = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int target = std::uniform_int_distribution<int>(1, 4)(targets);
    const int64_t bet = menu.CurrentBet();
    ASSERT_TRUE(menu.Play(false));
    bets += bet;
    bool died = false;
    for (int lane = 0; lane < target; ++lane) {
      if (lane > 0) menu.OnMoveButtonClick();
      ASSERT_TRUE(app.run.StepUntil([&] {
        const GameState s = app.machine->CurrentState();
        return s == GameState::Idle || s == GameState::ChickenDied;
      }, 200));
      ++attempts[static_cast<size_t>(lane)];
      if (app.machine->CurrentState() == GameState::ChickenDied) {
        ++deaths[static_cast<size_t>(lane)];
        died = true;
        break;
      }
      ASSERT_EQ(app.machine->CurrentLaneIndex(), lane);
    }
    if (died) {
      if (app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::Finish && !MenuManager::Service()->IsNavigating(); }, 60))
        app.Menu<FinishMenu>(MenuType::Finish)->OnRejectButtonClick();
    } else {
      menu.OnCollectButtonClick();
      payouts += static_cast<int64_t>(static_cast<float>(bet) * multipliers[static_cast<size_t>(target - 1)]);
      ASSERT_TRUE(app.CollectThroughPopup(200));
    }
    ASSERT_TRUE(app.Settle(400));
    ASSERT_EQ(app.Balance(), kStartGems - bets + payouts);
  }

  double statistic = 0;
  int dof = 0;
  for (size_t k = 0; k < attempts.size(); ++k) {
    const double n = static_cast<double>(attempts[k]);
    const double expectDeaths = n * (1 - survival[k]);
    const double expectSurvive = n * survival[k];
    if (expectDeaths < 5 || expectSurvive < 5) continue;
    const double d = static_cast<double>(deaths[k]);
    statistic += (d - expectDeaths) * (d - expectDeaths) / expectDeaths + (d - expectDeaths) * (d - expectDeaths) / expectSurvive;
    ++dof;
  }
  ASSERT_GE(dof, 1);
  EXPECT_LT(statistic, CriticalValue(dof)) << ::testing::PrintToString(attempts) << " attempts, deaths " << ::testing::PrintToString(deaths);
}

INSTANTIATE_TEST_SUITE_P(RoadCrossingApps, ChickenRoadSessionTest,
                         ::testing::Values(SessionCase{TovakApp::Jorrin, 0}, SessionCase{TovakApp::Mossard, 1},
                                           SessionCase{TovakApp::Nerrow, 2}, SessionCase{TovakApp::Pellwyn, 0},
                                           SessionCase{TovakApp::Tamberly, 1}, SessionCase{TovakApp::Zanthe, 2}),
                         [](const ::testing::TestParamInfo<SessionCase>& p) { return ToString(p.param.app); });

}  // namespace
}  // namespace tovak::game
