// A Hi-Lo app killed at random moments of rounds played as a player plays them (play, bets on either
// button, a collect now and then, the popups closed): every ended round stored with its bet and its win,
// a cut-off round costs nothing, the restart pays nothing again (game/games/shared/round_kill_test_util.h).

#include <gtest/gtest.h>

#include "game/games/hilo/hilo_app_test_util.h"
#include "game/games/shared/round_kill_test_util.h"

namespace tovak::game {
namespace {

TEST(HiloRoundKillTest, AKilledRoundStoresEachShownRoundWithItsBetAndNothingElse) {
  games_test::RunRoundKillTest<hilo_test::HiloApp>([](hilo_test::HiloApp& app, std::mt19937& random) {
    HiloMainMenu& menu = *app.menu;
    if (!menu.InRound()) menu.Play(false);
    else if (menu.CurrentReward() > 0 && std::uniform_int_distribution<int>(0, 2)(random) == 0) menu.OnCollectButtonClicked();
    else menu.MoveNext(std::uniform_int_distribution<int32_t>(0, 1)(random));
  });
}

}  // namespace
}  // namespace tovak::game
