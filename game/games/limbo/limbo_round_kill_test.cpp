// A Limbo app killed at random moments of rounds played as a player plays them (play, a target paged now
// and then, the popups closed): every ended round stored with its bet and its win, a cut-off round costs
// nothing, the restart pays nothing again (game/games/shared/round_kill_test_util.h).

#include <gtest/gtest.h>

#include "game/games/limbo/limbo_app_test_util.h"
#include "game/games/shared/round_kill_test_util.h"

namespace tovak::game {
namespace {

TEST(LimboRoundKillTest, AKilledRoundStoresEachShownRoundWithItsBetAndNothingElse) {
  games_test::RunRoundKillTest<limbo_test::LimboApp>([](limbo_test::LimboApp& app, std::mt19937& random) {
    LimboMenu& menu = *app.menu;
    if (menu.IsRolling() || menu.IsGameRunning()) return;  // the round runs by itself
    if (std::uniform_int_distribution<int>(0, 2)(random) == 0) {
      LimboTargetSelectionController* targets = menu.ControlGroup()->targetSelectionController.get();
      (std::uniform_int_distribution<int>(0, 1)(random) ? targets->plusButton : targets->minusButton)->Click();
    } else {
      menu.Play(false);
    }
  });
}

}  // namespace
}  // namespace tovak::game
