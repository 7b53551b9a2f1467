// A Mines app plays on a store file as a player does (play, picks, a payout now and then, the popups
// closed), at moments drawn from a seed, and is killed at a frame or a commit drawn from the seed. The
// stored balance is then the start, less the bet of every round whose end the player was shown, plus what
// those rounds showed as won: a won round is never lost, a bet is never stored without what its round
// paid, a round cut off by the kill costs nothing, and nothing is paid twice; the restart on the file
// shows that balance.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>

#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/store_kill_test_util.h"
#include "game/account/stored_player_test_util.h"
#include "game/foundation/runtime/app_root.h"
#include "game/games/cellgames/cell_game_app_test_util.h"
#include "game/games/shared/round_kill_test_util.h"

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
  cell_test::CellGameApp<MineMenu> app(TovakApp::Quenby, flow.Store());
  app.Start();
  if (::testing::Test::HasFailure()) _exit(11);
  MineMenu& menu = *app.menu;
  Shown shown;
  engine::Subscription finished = EventBus::Instance().Get<FinishEvent>().Subscribe([&](const FinishEvent& e) {
    ++shown.ended;
    shown.bets += menu.CurrentBet();  // the bet cannot change during a round
    shown.won += e.WinAmount;
  });
  std::mt19937 random(seed);
  for (;;) {
    if (std::uniform_int_distribution<int>(0, 3)(random) == 0) {
      MineMachine* machine = menu.Machine();
      if (app.CurrentMenu() != MenuType::Main) {
        MenuManager::ReturnPreviousMenu();
      } else if (!menu.GameInProgress()) {
        shown.rounds += menu.Play(false);
      } else if (machine->IsPlaying() && machine->GemReveals() > 0 && std::uniform_int_distribution<int>(0, 4)(random) == 0) {
        menu.OnPayoutButtonClick();
      } else {
        const std::vector<Cell*> playable = machine->GetPlayableCells();
        if (!playable.empty())
          playable[std::uniform_int_distribution<size_t>(0, playable.size() - 1)(random)]->GetButton()->Click();
      }
    }
    app.run.Step();
    flow.FrameEnded(shown);
  }
}

TEST(CellGameRoundKillTest, AKilledRoundStoresEachShownRoundWithItsBetAndNothingElse) {
  engine::prefs_test::TempDir dir;
  int killedMidRound = 0;
  int killedAfterARound = 0;
  engine::prefs_test::RunStoreKillRounds<Shown>(
      dir / "app.prefs.sqlite", {.seed = 20261228u, .rounds = 12, .minMoments = 1, .maxMoments = 900}, PlayUntilKilled,
      [&](const KilledAt<Shown>& at, std::shared_ptr<engine::KeyValueStore> stored) {
        const int64_t expected = kStartGems - at.shown.bets + at.shown.won;
        killedMidRound += at.shown.rounds > at.shown.ended;
        killedAfterARound += at.shown.ended > 0;
        EXPECT_EQ(testing::ReadStoredPlayer(stored).gems, expected)
            << at.shown.ended << " rounds ended, " << at.shown.won << " won";

        cell_test::CellGameApp<MineMenu> restart(TovakApp::Quenby, stored);

        games_test::ExpectTheRestartShows(restart, expected, 400);
        return true;
      },
      games_test::ReturningPlayerWith(kStartGems));
  EXPECT_GT(killedMidRound, 0);
  EXPECT_GT(killedAfterARound, 0);
}

}  // namespace
}  // namespace tovak::game
