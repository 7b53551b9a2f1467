// A rocket app and the balloon app play on a store file, pressing PLAY (a take-off, or a cash-out while
// flying) at moments drawn from a seed, and are killed at a frame or a commit drawn from the seed. The
// stored balance is then the start, less the bet of every round the player saw finished (a cash-out or a
// crash), plus what those rounds showed as won: a shown win is never lost, a bet is never stored without
// what its round paid, and nothing is paid twice; the restart on the file shows that balance.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>

#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/store_kill_test_util.h"
#include "game/account/stored_player_test_util.h"
#include "game/foundation/runtime/app_root.h"
#include "game/games/crash/crash_test_util.h"
#include "game/games/shared/round_kill_test_util.h"

namespace tovak::game {
namespace {

using engine::prefs_test::KilledAt;
using engine::prefs_test::KillableFlow;

constexpr int64_t kStartGems = 50000;

struct Shown {
  int32_t plays = 0;     // presses that took off
  int32_t finished = 0;  // rounds shown finished
  int64_t bets = 0;      // the bets of the finished rounds
  int64_t won = 0;       // what they showed as won
};

// The app's packaged model without its offers, so that every press plays.
nlohmann::json ModelWithoutOffers(TovakApp app) {
  nlohmann::json model = crash_test::PackagedModel(app);
  model.erase("insurance");
  model.erase("free_flight");
  model["reclaim_multiplier"] = 0;
  return model;
}

template <class TApp>
[[noreturn]] void PlayUntilKilled(KillableFlow<Shown>& flow, uint32_t seed, TovakApp which) {
  TApp app(which, flow.Store());
  app.ServeModel(ModelWithoutOffers(which));
  app.Start();
  if (::testing::Test::HasFailure()) _exit(11);
  auto& menu = *app.menu;
  Shown shown;
  engine::Subscription finished = EventBus::Instance().Get<FinishEvent>().Subscribe([&](const FinishEvent& e) {
    ++shown.finished;
    shown.bets += menu.CurrentBet();  // the bet cannot change while a round runs
    shown.won += e.WinAmount;
  });
  std::mt19937 random(seed);
  for (;;) {
    // A take-off soon after the screen is idle; a cash-out at some moment of the flight.
    const bool running = menu.IsGameRunning();
    if (std::uniform_int_distribution<int>(0, running ? 30 : 5)(random) == 0) {
      if (menu.Play(false) && !running) ++shown.plays;
    }
    app.run.Step();
    flow.FrameEnded(shown);
  }
}

template <class TApp>
void RunKills(TovakApp which, uint32_t seed) {
  engine::prefs_test::TempDir dir;
  int killedInFlight = 0;
  int killedAfterAWin = 0;
  engine::prefs_test::RunStoreKillRounds<Shown>(
      dir / "app.prefs.sqlite", {.seed = seed, .rounds = 20, .minMoments = 1, .maxMoments = 400},
      [which](KillableFlow<Shown>& flow, uint32_t childSeed) { PlayUntilKilled<TApp>(flow, childSeed, which); },
      [&](const KilledAt<Shown>& at, std::shared_ptr<engine::KeyValueStore> stored) {
        const int64_t expected = kStartGems - at.shown.bets + at.shown.won;
        killedInFlight += at.shown.plays > at.shown.finished;
        killedAfterAWin += at.shown.won > 0;
        EXPECT_EQ(testing::ReadStoredPlayer(stored).gems, expected) << at.shown.finished << " rounds shown, " << at.shown.won << " won";

        TApp restart(which, stored);

        games_test::ExpectTheRestartShows(restart, expected, 200);
        return true;
      },
      games_test::ReturningPlayerWith(kStartGems));
  EXPECT_GT(killedInFlight, 0);
  EXPECT_GT(killedAfterAWin, 0);
}

TEST(CrashRoundKillTest, AKilledFlightStoresEachShownRoundWithItsBetAndNothingElse) {
  RunKills<crash_test::CrashApp>(TovakApp::Galtrip, 20261228u);
}

TEST(CrashRoundKillTest, AKilledBalloonStoresEachShownRoundWithItsBetAndNothingElse) {
  RunKills<crash_test::BalloonApp>(TovakApp::Fyndel, 20261229u);
}

}  // namespace
}  // namespace tovak::game
