// A horse-race app plays on a store file: bets on horses drawn from a seed (one to three taps at a time)
// and the race started at moments drawn from the seed, and is killed at a frame or a commit drawn from the
// seed. The stored balance is then the start, less the bets of every race whose result the player was
// shown, plus what those results showed as won: a shown win is never lost, a bet is never stored without
// its race's result, and nothing is paid twice; the restart on the file shows that balance.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>

#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/store_kill_test_util.h"
#include "game/account/stored_player_test_util.h"
#include "game/foundation/runtime/app_root.h"
#include "game/games/horserace/horse_race_test_util.h"
#include "game/games/shared/round_kill_test_util.h"

namespace tovak::game {
namespace {

using engine::prefs_test::KilledAt;
using engine::prefs_test::KillableFlow;

constexpr int64_t kStartGems = 50000;

struct Shown {
  int32_t taps = 0;     // bets placed
  int32_t results = 0;  // races whose result was shown
  int64_t bets = 0;     // the bets of those races
  int64_t won = 0;      // what those results showed as won
};

[[noreturn]] void PlayUntilKilled(KillableFlow<Shown>& flow, uint32_t seed) {
  horserace_test::RaceApp app(TovakApp::Istvel, flow.Store());
  app.Start();
  if (::testing::Test::HasFailure()) _exit(11);
  CarRaceMainMenu& menu = *app.menu;
  Shown shown;
  engine::Subscription finished = EventBus::Instance().Get<FinishEvent>().Subscribe([&](const FinishEvent& e) {
    ++shown.results;
    shown.bets += menu.TotalBets();
    shown.won += e.WinAmount;
  });
  std::mt19937 random(seed);
  for (;;) {
    if (RewardCollect* popup = app.ShownRewardPopup(); popup && popup->CurrentArgs() && std::uniform_int_distribution<int>(0, 3)(random) == 0)
      popup->OnCollectButtonClick(false);
    if (menu.CurrentState() == HorseMenuStates::InBet && app.CurrentMenu() == MenuType::Main) {
      const int roll = std::uniform_int_distribution<int>(0, 9)(random);
      if (roll < 2) {
        const int taps = std::uniform_int_distribution<int>(1, 3)(random);
        for (int tap = 0; tap < taps; ++tap) {
          app.TapBet(std::uniform_int_distribution<int32_t>(0, 5)(random));
          ++shown.taps;
        }
      } else if (roll == 2) {
        menu.Play(false);
      }
    }
    app.run.Step();
    flow.FrameEnded(shown);
  }
}

TEST(RaceRoundKillTest, AKilledRaceStoresEachShownResultWithItsBetsAndNothingElse) {
  engine::prefs_test::TempDir dir;
  int killedWithBetsWaiting = 0;
  int killedAfterAResult = 0;
  engine::prefs_test::RunStoreKillRounds<Shown>(
      dir / "app.prefs.sqlite", {.seed = 20261228u, .rounds = 24, .minMoments = 1, .maxMoments = 900}, PlayUntilKilled,
      [&](const KilledAt<Shown>& at, std::shared_ptr<engine::KeyValueStore> stored) {
        const int64_t expected = kStartGems - at.shown.bets + at.shown.won;
        killedWithBetsWaiting += at.shown.taps > 0 && at.shown.bets == 0;
        killedAfterAResult += at.shown.results > 0;
        EXPECT_EQ(testing::ReadStoredPlayer(stored).gems, expected)
            << at.shown.results << " results shown, " << at.shown.won << " won, " << at.shown.taps << " taps";

        horserace_test::RaceApp restart(TovakApp::Istvel, stored);

        games_test::ExpectTheRestartShows(restart, expected, 200);
        return true;
      },
      games_test::ReturningPlayerWith(kStartGems));
  EXPECT_GT(killedWithBetsWaiting, 0);
  EXPECT_GT(killedAfterAResult, 0);
}

}  // namespace
}  // namespace tovak::game
