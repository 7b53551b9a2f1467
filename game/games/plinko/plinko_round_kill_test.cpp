// A Plinko app plays on a store file, pressing PLAY at moments drawn from a seed (one to three presses at a
// time, each one bet and one chip), and is killed at a frame or a commit drawn from the seed. The stored
// balance is then the start, less the bet of every chip whose landing the player was shown, plus what
// those landings (and the bonus bar they filled) showed as won: a landed win is never lost, a bet is never stored without what it paid,
// and nothing is paid twice; the restart on the file shows that balance.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>

#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/store_kill_test_util.h"
#include "game/account/inventory_events.h"
#include "game/account/stored_player_test_util.h"
#include "game/foundation/runtime/app_root.h"
#include "game/games/plinko/plinko_main_menu_test_util.h"
#include "game/games/shared/round_kill_test_util.h"

namespace tovak::game {
namespace {

using engine::prefs_test::KilledAt;
using engine::prefs_test::KillableFlow;

constexpr int64_t kStartGems = 50000;

struct Shown {
  int32_t plays = 0;  // presses that dropped a chip
  int32_t landings = 0;
  int64_t bets = 0;  // the bets of the landed chips
  int64_t won = 0;   // what the landings showed as won
};

[[noreturn]] void PlayUntilKilled(KillableFlow<Shown>& flow, uint32_t seed) {
  plinko_test::PlinkoApp app(TovakApp::Corvane, flow.Store());
  app.Start();
  if (::testing::Test::HasFailure()) _exit(11);
  PlinkoMainMenu& menu = *app.menu;
  Shown shown;
  engine::Subscription finished = EventBus::Instance().Get<FinishEvent>().Subscribe([&](const FinishEvent& e) {
    ++shown.landings;
    shown.bets += menu.CurrentBet();  // the bet cannot change while chips are on the board
    shown.won += e.WinAmount;
  });
  // The bonus bar's gems, shown when a chip fills it, count as won as well.
  engine::Subscription bonus = EventBus::Instance().Get<GemPurchasedEvent>().Subscribe([&](const GemPurchasedEvent& e) {
    if (e.Place != EconomyPlace::BonusBar) return;
    for (const ProductItem& item : e.Items) shown.won += item.Value();
  });
  std::mt19937 random(seed);
  for (;;) {
    if (std::uniform_int_distribution<int>(0, 5)(random) == 0) {
      const int presses = std::uniform_int_distribution<int>(1, 3)(random);
      for (int press = 0; press < presses; ++press) shown.plays += menu.Play(false);
    }
    app.run.Step();
    flow.FrameEnded(shown);
  }
}

TEST(PlinkoRoundKillTest, AKilledRoundStoresEachShownLandingWithItsBetAndNothingElse) {
  engine::prefs_test::TempDir dir;
  int killedWithChipsInFlight = 0;
  int killedAfterALanding = 0;
  engine::prefs_test::RunStoreKillRounds<Shown>(
      dir / "app.prefs.sqlite", {.seed = 20261228u, .rounds = 12, .minMoments = 1, .maxMoments = 200}, PlayUntilKilled,
      [&](const KilledAt<Shown>& at, std::shared_ptr<engine::KeyValueStore> stored) {
        const int64_t expected = kStartGems - at.shown.bets + at.shown.won;
        killedWithChipsInFlight += at.shown.plays > at.shown.landings;
        killedAfterALanding += at.shown.landings > 0;
        EXPECT_EQ(testing::ReadStoredPlayer(stored).gems, expected)
            << at.shown.landings << " landings shown, " << at.shown.won << " won";

        plinko_test::PlinkoApp restart(TovakApp::Corvane, stored);

        games_test::ExpectTheRestartShows(restart, expected, 200);
        return true;
      },
      games_test::ReturningPlayerWith(kStartGems));
  EXPECT_GT(killedWithChipsInFlight, 0);
  EXPECT_GT(killedAfterALanding, 0);
}

}  // namespace
}  // namespace tovak::game
