// The scratch-card app plays on a store file: at moments drawn from a seed a finger touches and scratches
// the card, and the reward popup is collected plainly or after a "video"; the child is killed at a frame
// or a commit drawn from the seed. The stored balance is then the start, less the bet of every card
// played to its end, plus every payment the player was shown: a shown win is never lost, a bet is never
// stored without its card's result, nothing is paid twice; the restart on the file shows that balance.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>

#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/store_kill_test_util.h"
#include "game/account/stored_player_test_util.h"
#include "game/foundation/runtime/app_root.h"
#include "game/games/scratch/scratch_menu_test_util.h"
#include "game/games/shared/round_kill_test_util.h"

namespace tovak::game {
namespace {

using engine::prefs_test::KilledAt;
using engine::prefs_test::KillableFlow;

constexpr int64_t kStartGems = 50000;
// Past the last level, so no level-up reward joins the round's payments.
const nlohmann::json kPlayer = {{"lv", 50}};

struct Shown {
  int32_t cards = 0;     // cards played to their end
  int32_t touches = 0;   // touches that started a round
  int64_t bets = 0;      // the bets of those cards
  int64_t paid = 0;      // every payment shown
};

[[noreturn]] void PlayUntilKilled(KillableFlow<Shown>& flow, uint32_t seed) {
  scratch_test::ScratchApp app(flow.Store());
  app.Start();
  if (::testing::Test::HasFailure()) _exit(11);
  Shown shown;
  engine::Subscription completed = EventBus::Instance().Get<ScratchCardCompletedEvent>().Subscribe(
      [&](const ScratchCardCompletedEvent& e) {
        if (!e.ProgressedAny || !e.Card) return;
        ++shown.cards;
        shown.bets += e.Card->BetAmount();
      });
  engine::Subscription purchased = EventBus::Instance().Get<GemPurchasedEvent>().Subscribe([&](const GemPurchasedEvent& e) {
    for (const ProductItem& item : e.Items) shown.paid += item.Value();
  });
  std::mt19937 random(seed);
  for (;;) {
    const int roll = std::uniform_int_distribution<int>(0, 9)(random);
    if (RewardCollect* popup = app.OpenRewardCollect(); popup && roll < 3) {
      popup->OnCollectButtonClick(roll == 0);  // 0: as the end of a watched video
    } else if (!popup && roll < 2 && app.Card() && !app.menu->IsGameRunning()) {
      const bool wasRunning = app.menu->IsGameRunning();
      scratch_test::ScratchByHand(*app.Card(), roll == 0 ? 0.4f : 1.0f);
      shown.touches += !wasRunning && app.menu->IsGameRunning();
    }
    app.run.Step();
    flow.FrameEnded(shown);
  }
}

TEST(ScratchRoundKillTest, AKilledRoundStoresEachFinishedCardWithItsBetAndWhatItPaidAndNothingElse) {
  engine::prefs_test::TempDir dir;
  int killedMidRound = 0;
  int killedAfterAPayment = 0;
  engine::prefs_test::RunStoreKillRounds<Shown>(
      dir / "app.prefs.sqlite", {.seed = 20261228u, .rounds = 12, .minMoments = 20, .maxMoments = 400}, PlayUntilKilled,
      [&](const KilledAt<Shown>& at, std::shared_ptr<engine::KeyValueStore> stored) {
        const int64_t expected = kStartGems - at.shown.bets + at.shown.paid;
        killedMidRound += at.shown.touches > at.shown.cards;
        killedAfterAPayment += at.shown.paid > 0;
        EXPECT_EQ(testing::ReadStoredPlayer(stored).gems, expected)
            << at.shown.cards << " cards finished, " << at.shown.paid << " paid, frame " << at.frame;

        scratch_test::ScratchApp restart(stored);

        games_test::ExpectTheRestartShows(restart, expected, 200);
        return true;
      },
      games_test::ReturningPlayerWith(kStartGems, kPlayer));
  EXPECT_GT(killedMidRound, 0);
  EXPECT_GT(killedAfterAPayment, 0);
}

}  // namespace
}  // namespace tovak::game
