// A tower-block app plays on a store file, starting rounds, dropping blocks, collecting and dismissing the
// popups at moments drawn from a seed, and is killed at a frame or a commit drawn from the seed. The
// stored balance is then the start, less the bet of every round whose result the player was shown, plus
// what those rounds showed as won: a shown win is never lost (not even while its reward-collect popup is
// up), a bet is never stored without its round's result, and nothing is paid twice; the restart on the
// file shows that balance.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>

#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/store_kill_test_util.h"
#include "game/account/stored_player_test_util.h"
#include "game/foundation/runtime/app_root.h"
#include "game/games/towerblock/tower_block_test_util.h"

namespace tovak::game {
namespace {

using engine::prefs_test::KilledAt;
using engine::prefs_test::KillableFlow;
using GameState = TowerBlockMachine::GameState;

constexpr int64_t kStartGems = 50000;

struct Shown {
  int32_t rounds = 0;  // rounds started (bets spent)
  int32_t results = 0;
  int64_t bets = 0;  // the bets of the rounds with a shown result
  int64_t won = 0;   // what those results showed as won
  int32_t popupsUp = 0;  // frames that ended with the reward-collect popup showing
};

[[noreturn]] void PlayUntilKilled(KillableFlow<Shown>& flow, uint32_t seed) {
  tower_block_test::TowerBlockApp app(TovakApp::Yorvel, flow.Store());
  app.Start();
  if (::testing::Test::HasFailure()) _exit(11);
  TowerBlockMainMenu& menu = *app.menu;
  Shown shown;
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
      if (auto* popup = app.Menu<RewardCollect>(MenuType::RewardCollect)) popup->OnCollectButtonClick(false);
    } else if (current == MenuType::Finish && choice < 3) {
      if (auto* popup = app.Menu<FinishMenu>(MenuType::Finish)) popup->OnRejectButtonClick();
    } else if (current == MenuType::Main && choice < 2) {
      if (!menu.IsGameRunning()) menu.Play(false);  // a press while the tower resets plays once it is ready
      else if (app.machine->CurrentState() == GameState::Idle) (choice == 0 ? menu.OnCollectButtonClick() : menu.OnDropButtonClick());
    }
    app.run.Step();
    shown.popupsUp += app.CurrentMenu() == MenuType::RewardCollect;
    flow.FrameEnded(shown);
  }
}

TEST(TowerBlockRoundKillTest, AKilledRoundStoresEachShownResultWithItsBetAndNothingElse) {
  engine::prefs_test::TempDir dir;
  int killedMidRound = 0;
  int killedWithThePopupUp = 0;
  engine::prefs_test::RunStoreKillRounds<Shown>(
      dir / "app.prefs.sqlite", {.seed = 20261228u, .rounds = 12, .minMoments = 30, .maxMoments = 900}, PlayUntilKilled,
      [&](const KilledAt<Shown>& at, std::shared_ptr<engine::KeyValueStore> stored) {
        const int64_t expected = kStartGems - at.shown.bets + at.shown.won;
        killedMidRound += at.shown.rounds > at.shown.results;
        killedWithThePopupUp += at.shown.popupsUp > 0;
        EXPECT_EQ(testing::ReadStoredPlayer(stored).gems, expected)
            << at.shown.results << " results shown, " << at.shown.won << " won";

        tower_block_test::TowerBlockApp restart(TovakApp::Yorvel, stored);
        restart.run.BuildScene();
        EXPECT_TRUE(restart.run.StepUntil([&] { return restart.run.FirstChangeTo(MenuType::Main) >= 0; }, 200));
        restart.run.StepFor(6000);  // past the account's timed save
        EXPECT_EQ(AppRoot::Current()->Account()->SoftCurrencyBalance(), expected) << "the restart paid again or lost";
        return true;
      },
      [](std::shared_ptr<engine::KeyValueStore> store) { startup_test::StoredReturningPlayer(kStartGems, nlohmann::json::object(), std::move(store)); });
  EXPECT_GT(killedMidRound, 0);
  EXPECT_GT(killedWithThePopupUp, 0);
}

}  // namespace
}  // namespace tovak::game
