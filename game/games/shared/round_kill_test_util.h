#pragma once
// The SIGKILL test of a game's rounds: an app plays on a store file as a player does, at moments drawn
// from a seed, and is killed at a frame or a commit drawn from the seed (engine/prefs/store_kill_test_util.h).
// The stored balance must then be the start, less the bet of every round whose end the player was shown,
// plus what those rounds showed as won: a won round is never lost, a bet is never stored without what its
// round paid, a round cut off by the kill costs nothing, and nothing is paid twice; a restart on the file
// shows that balance.
//
// TApp is the game's test app: made from a store, Start() to its screen, `menu` with CurrentBet(), and
// `run`. `act` is one move of the player at a frame on the game screen (a play, a bet, a collect); a
// round counts as started when its bet is spent.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <unistd.h>

#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/store_kill_test_util.h"
#include "game/account/account_view_model.h"
#include "game/account/stored_player_test_util.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/events/events.h"
#include "game/foundation/runtime/app_root.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/startup/startup_test_util.h"

namespace tovak::game::games_test {

struct ShownRounds {
  int32_t rounds = 0;  // rounds started
  int32_t ended = 0;   // rounds whose end was shown
  int64_t bets = 0;    // the bets of the ended rounds
  int64_t won = 0;     // what they showed as won
};

// A restart on the stored file reaches the game screen within `frames` and, past the account's timed save,
// shows the balance `expected`.
template <class TApp>
void ExpectTheRestartShows(TApp& restart, int64_t expected, int frames) {
  restart.run.BuildScene();
  EXPECT_TRUE(restart.run.StepUntil([&] { return restart.run.FirstChangeTo(MenuType::Main) >= 0; }, frames));
  restart.run.StepFor(6000);  // past the account's timed save
  EXPECT_EQ(AppRoot::Current()->Account()->SoftCurrencyBalance(), expected) << "the restart paid again or lost";
}

// The store a kill round starts from: a returning player with `gems` and the player data `player`.
inline std::function<void(std::shared_ptr<engine::KeyValueStore>)> ReturningPlayerWith(int64_t gems,
                                                                                       nlohmann::json player = nlohmann::json::object()) {
  return [gems, player = std::move(player)](std::shared_ptr<engine::KeyValueStore> store) {
    startup_test::StoredReturningPlayer(gems, player, std::move(store));
  };
}

template <class TApp>
void RunRoundKillTest(const std::function<void(TApp&, std::mt19937&)>& act, int64_t startGems = 50000) {
  using engine::prefs_test::KilledAt;
  using engine::prefs_test::KillableFlow;
  engine::prefs_test::TempDir dir;
  int killedMidRound = 0;
  int killedAfterARound = 0;
  auto play = [act](KillableFlow<ShownRounds>& flow, uint32_t seed) {
    TApp app(flow.Store());
    app.Start();
    if (::testing::Test::HasFailure()) _exit(11);
    ShownRounds shown;
    engine::Subscription finished = EventBus::Instance().Get<FinishEvent>().Subscribe([&](const FinishEvent& e) {
      ++shown.ended;
      shown.bets += app.menu->CurrentBet();  // the bet cannot change during a round
      shown.won += e.WinAmount;
    });
    engine::Subscription started = EventBus::Instance().Get<GemSpentEvent>().Subscribe([&](const GemSpentEvent&) { ++shown.rounds; });
    std::mt19937 random(seed);
    for (;;) {
      if (std::uniform_int_distribution<int>(0, 3)(random) == 0) {
        if (MenuManager::Service()->CurrentMenu() != MenuType::Main) MenuManager::ReturnPreviousMenu();
        else act(app, random);
      }
      app.run.Step();
      flow.FrameEnded(shown);
    }
  };
  engine::prefs_test::RunStoreKillRounds<ShownRounds>(
      dir / "app.prefs.sqlite", {.seed = 20261228u, .rounds = 12, .minMoments = 1, .maxMoments = 900}, play,
      [&](const KilledAt<ShownRounds>& at, std::shared_ptr<engine::KeyValueStore> stored) {
        const int64_t expected = startGems - at.shown.bets + at.shown.won;
        killedMidRound += at.shown.rounds > at.shown.ended;
        killedAfterARound += at.shown.ended > 0;
        EXPECT_EQ(testing::ReadStoredPlayer(stored).gems, expected) << at.shown.ended << " rounds ended, " << at.shown.won << " won";
        TApp restart(stored);
        ExpectTheRestartShows(restart, expected, 400);
        return true;
      },
      ReturningPlayerWith(startGems));
  EXPECT_GT(killedMidRound, 0);
  EXPECT_GT(killedAfterARound, 0);
}

}  // namespace tovak::game::games_test
