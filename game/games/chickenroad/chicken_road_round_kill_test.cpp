// A road-crossing app is killed at random moments of its rounds and popups; the stored balance holds
// every shown result and nothing else (game/games/shared/lane_round_kill_test_util.h).

#include <gtest/gtest.h>

#include <memory>

#include "game/games/chickenroad/chicken_road_test_util.h"
#include "game/games/shared/lane_round_kill_test_util.h"

namespace tovak::game {
namespace {

using chicken_road_test::ChickenRoadApp;

TEST(ChickenRoadRoundKillTest, AKilledRoundStoresEachShownResultWithItsBetAndNothingElse) {
  games_test::RunLaneRoundKillTest<ChickenRoadApp>(
      [](std::shared_ptr<engine::KeyValueStore> store) { return std::make_unique<ChickenRoadApp>(TovakApp::Jorrin, std::move(store)); },
      [](ChickenRoadApp& app) { app.menu->OnMoveButtonClick(); });
}

}  // namespace
}  // namespace tovak::game
