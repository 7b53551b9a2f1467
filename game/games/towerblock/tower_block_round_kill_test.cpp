// A tower-block app is killed at random moments of its rounds and popups; the stored balance holds every
// shown result and nothing else (game/games/shared/lane_round_kill_test_util.h).

#include <gtest/gtest.h>

#include <memory>

#include "game/games/shared/lane_round_kill_test_util.h"
#include "game/games/towerblock/tower_block_test_util.h"

namespace tovak::game {
namespace {

using tower_block_test::TowerBlockApp;

TEST(TowerBlockRoundKillTest, AKilledRoundStoresEachShownResultWithItsBetAndNothingElse) {
  games_test::RunLaneRoundKillTest<TowerBlockApp>(
      [](std::shared_ptr<engine::KeyValueStore> store) { return std::make_unique<TowerBlockApp>(TovakApp::Yorvel, std::move(store)); },
      [](TowerBlockApp& app) { app.menu->OnDropButtonClick(); });
}

}  // namespace
}  // namespace tovak::game
