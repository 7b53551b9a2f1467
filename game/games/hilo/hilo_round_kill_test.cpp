// A Hi-Lo app plays on a store file as a player does (play, bets, a collect now and then, the popups
// closed), at moments drawn from a seed, and is killed at a frame or a commit drawn from the seed. The
// stored balance is then the start, less the bet of every round whose end the player was shown, plus what
// those rounds showed as won: a won round is never lost, a bet is never stored without what its round
// paid, a round cut off by the kill costs nothing, and nothing is paid twice; the restart shows that balance.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>

#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/store_kill_test_util.h"
#include "game/account/stored_player_test_util.h"
#include "game/foundation/runtime/app_root.h"
#include "game/games/hilo/hilo_app_test_util.h"

namespace tovak::game {
namespace {

using engine::prefs_test::KilledAt;
using engine::prefs_test::KillableFlow;

constexpr int64_t kStartGems = 50000;

struct Shown {
  int32_t rounds = 0;  // rounds started
  int32_t ended = 0;   // rounds whose end was shown
  int64_t bets = 0;    // the bets of the ended rounds
  int64_t won = 0;     // what they showed as won
};

[[noreturn]] void PlayUntilKilled(KillableFlow<Shown>& flow, uint32_t seed) {
  hilo_test::HiloApp app(flow.Store());
  app.Start();
  if (::testing::Test::HasFailure()) _exit(11);
  HiloMainMenu& menu = *app.menu;
  Shown shown;
  engine::Subscription finished = EventBus::Instance().Get<FinishEvent>().Subscribe([&](const FinishEvent& e) {
    ++shown.ended;
    shown.bets += menu.CurrentBet();
    shown.won += e.WinAmount;
  });
  std::mt19937 random(seed);
  for (;;) {
    if (std::uniform_int_distribution<int>(0, 3)(random) == 0) {
      if (app.CurrentMenu() != MenuType::Main) {
        MenuManager::ReturnPreviousMenu();
      } else if (!menu.InRound()) {
        shown.rounds += menu.Play(false);
      } else if (menu.CurrentReward() > 0 && std::uniform_int_distribution<int>(0, 2)(random) == 0) {
        menu.OnCollectButtonClicked();
      } else {
        menu.MoveNext(std::uniform_int_distribution<int32_t>(0, 1)(random));
      }
    }
    app.run.Step();
    flow.FrameEnded(shown);
  }
}

TEST(HiloRoundKillTest, AKilledRoundStoresEachShownRoundWithItsBetAndNothingElse) {
  engine::prefs_test::TempDir dir;
  int killedMidRound = 0;
  int killedAfterARound = 0;
  engine::prefs_test::RunStoreKillRounds<Shown>(
      dir / "app.prefs.sqlite", {.seed = 20261228u, .rounds = 12, .minMoments = 1, .maxMoments = 900}, PlayUntilKilled,
      [&](const KilledAt<Shown>& at, std::shared_ptr<engine::KeyValueStore> stored) {
        const int64_t expected = kStartGems - at.shown.bets + at.shown.won;
        killedMidRound += at.shown.rounds > at.shown.ended;
        killedAfterARound += at.shown.ended > 0;
        EXPECT_EQ(testing::ReadStoredPlayer(stored).gems, expected) << at.shown.ended << " rounds ended, " << at.shown.won << " won";

        hilo_test::HiloApp restart(stored);
        restart.run.BuildScene();
        EXPECT_TRUE(restart.run.StepUntil([&] { return restart.run.FirstChangeTo(MenuType::Main) >= 0; }, 400));
        restart.run.StepFor(6000);  // past the account's timed save
        EXPECT_EQ(AppRoot::Current()->Account()->SoftCurrencyBalance(), expected) << "the restart paid again or lost";
        return true;
      },
      [](std::shared_ptr<engine::KeyValueStore> store) { startup_test::StoredReturningPlayer(kStartGems, nlohmann::json::object(), std::move(store)); });
  EXPECT_GT(killedMidRound, 0);
  EXPECT_GT(killedAfterARound, 0);
}

}  // namespace
}  // namespace tovak::game
