#pragma once
// The SIGKILL test of a lane game's rounds (road crossing, tower block): an app plays on a store file,
// starting rounds, moving on, collecting and dismissing the popups at moments drawn from a seed, and is
// killed at a frame or a commit drawn from the seed. The stored balance is then the start, less the bet of
// every round whose result the player was shown, plus what those rounds showed as won: a shown win is never
// lost (not even while its reward-collect popup is up), a bet is never stored without its round's result,
// and nothing is paid twice; the restart on the file shows that balance.
//
// TApp is the game's test app: made from a store, Start() to its screen, `menu` (Play, IsGameRunning,
// CurrentBet, OnCollectButtonClick), `machine` with CurrentState() and an Idle state, `run`. `moveOn` is the
// game's step on (the next lane, the next block).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <unistd.h>

#include "game/games/shared/round_kill_test_util.h"
#include "game/mainmenu/finish_menu.h"
#include "game/mainmenu/reward_collect.h"

namespace tovak::game::games_test {

struct ShownLaneRounds {
  int32_t rounds = 0;  // rounds started (bets spent)
  int32_t results = 0;
  int64_t bets = 0;  // the bets of the rounds with a shown result
  int64_t won = 0;   // what those results showed as won
  int32_t popupsUp = 0;  // frames that ended with the reward-collect popup showing
};

template <class TApp>
void RunLaneRoundKillTest(std::function<std::unique_ptr<TApp>(std::shared_ptr<engine::KeyValueStore>)> makeApp,
                          std::function<void(TApp&)> moveOn, int64_t startGems = 50000) {
  using engine::prefs_test::KilledAt;
  using engine::prefs_test::KillableFlow;
  engine::prefs_test::TempDir dir;
  int killedMidRound = 0;
  int killedWithThePopupUp = 0;
  auto play = [&makeApp, &moveOn](KillableFlow<ShownLaneRounds>& flow, uint32_t seed) {
    std::unique_ptr<TApp> made = makeApp(flow.Store());
    TApp& app = *made;
    app.Start();
    if (::testing::Test::HasFailure()) _exit(11);
    auto& menu = *app.menu;
    ShownLaneRounds shown;
    engine::Subscription finished = EventBus::Instance().Get<FinishEvent>().Subscribe([&](const FinishEvent& e) {
      ++shown.results;
      shown.bets += menu.CurrentBet();  // the bet cannot change while a round runs
      shown.won += e.WinAmount;
    });
    engine::Subscription started = EventBus::Instance().Get<PlayEvent>().Subscribe([&](const PlayEvent&) { ++shown.rounds; });
    std::mt19937 random(seed);
    for (;;) {
      const int choice = std::uniform_int_distribution<int>(0, 9)(random);
      const MenuType current = app.CurrentMenu();
      if (current == MenuType::RewardCollect && choice < 3) {
        if (auto* popup = app.template Menu<RewardCollect>(MenuType::RewardCollect)) popup->OnCollectButtonClick(false);
      } else if (current == MenuType::Finish && choice < 3) {
        if (auto* popup = app.template Menu<FinishMenu>(MenuType::Finish)) popup->OnRejectButtonClick();
      } else if (current == MenuType::Main && choice < 2) {
        if (!menu.IsGameRunning()) {
          menu.Play(false);  // a press while the board resets plays once it is ready
        } else if (app.machine->CurrentState() == decltype(app.machine->CurrentState())::Idle) {
          if (choice == 0) menu.OnCollectButtonClick();
          else moveOn(app);
        }
      }
      app.run.Step();
      shown.popupsUp += app.CurrentMenu() == MenuType::RewardCollect;
      flow.FrameEnded(shown);
    }
  };
  engine::prefs_test::RunStoreKillRounds<ShownLaneRounds>(
      dir / "app.prefs.sqlite", {.seed = 20261228u, .rounds = 12, .minMoments = 30, .maxMoments = 900}, play,
      [&](const KilledAt<ShownLaneRounds>& at, std::shared_ptr<engine::KeyValueStore> stored) {
        const int64_t expected = startGems - at.shown.bets + at.shown.won;
        killedMidRound += at.shown.rounds > at.shown.results;
        killedWithThePopupUp += at.shown.popupsUp > 0;
        EXPECT_EQ(testing::ReadStoredPlayer(stored).gems, expected) << at.shown.results << " results shown, " << at.shown.won << " won";

        ExpectTheRestartShows(*makeApp(stored), expected, 200);
        return true;
      },
      ReturningPlayerWith(startGems));
  EXPECT_GT(killedMidRound, 0);
  EXPECT_GT(killedWithThePopupUp, 0);
}

}  // namespace tovak::game::games_test
