// Elmsby plays on a store file: at moments drawn from a seed a target is tapped or the play button
// pressed, and the child is killed at a frame or a commit drawn from the seed. The stored balance is then
// the start, less the bet of every shot that ended, plus every payment the player was shown: a shown goal
// is never lost, a bet is never stored without its shot's result, nothing is paid twice; the restart on
// the file shows that balance.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>

#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/store_kill_test_util.h"
#include "game/account/stored_player_test_util.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/runtime/app_root.h"
#include "game/games/penaltyshoot/penalty_test_app.h"
#include "game/games/shared/round_kill_test_util.h"

namespace tovak::game {
namespace {

using engine::prefs_test::KilledAt;
using engine::prefs_test::KillableFlow;

constexpr int64_t kStartGems = 50000;
// Past the last level, so no level-up reward joins the round's payments.
const nlohmann::json kPlayer = {{"lv", 50}};

struct Shown {
  int32_t shots = 0;    // shots that ended
  int32_t started = 0;  // shots that started
  int64_t bets = 0;     // the bets of the shots that ended
  int64_t paid = 0;     // every payment shown
};

[[noreturn]] void PlayUntilKilled(KillableFlow<Shown>& flow, uint32_t seed) {
  penalty_test::PenaltyApp app(flow.Store());
  app.Start();
  if (::testing::Test::HasFailure()) _exit(11);
  Shown shown;
  engine::Subscription completed = EventBus::Instance().Get<PenaltyShootCompleteEvent>().Subscribe([&](const PenaltyShootCompleteEvent&) {
    ++shown.shots;
    shown.bets += app.menu->CurrentBet();
  });
  engine::Subscription purchased = EventBus::Instance().Get<GemPurchasedEvent>().Subscribe([&](const GemPurchasedEvent& e) {
    for (const ProductItem& item : e.Items) shown.paid += item.Value();
  });
  std::mt19937 random(seed);
  for (;;) {
    const int roll = std::uniform_int_distribution<int>(0, 19)(random);
    if (roll < 2 && app.menu->IsMachineReady() && !app.menu->IsGameRunning()) {
      const auto inPlay = app.menu->machine->PointsInPlay();
      bool started = false;
      if (roll == 0 && !inPlay.empty()) {
        inPlay[static_cast<size_t>(std::uniform_int_distribution<int>(0, static_cast<int>(inPlay.size()) - 1)(random))]->OnShoot();
        started = app.menu->IsGameRunning();
      } else {
        started = app.menu->HandlePlay(nullptr, false);
      }
      shown.started += started;
    }
    app.run.Step();
    flow.FrameEnded(shown);
  }
}

TEST(PenaltyRoundKillTest, AKilledShotStoresEachEndedShotWithItsBetAndWhatItPaidAndNothingElse) {
  engine::prefs_test::TempDir dir;
  int killedMidShot = 0;
  int killedAfterAPayment = 0;
  engine::prefs_test::RunStoreKillRounds<Shown>(
      dir / "app.prefs.sqlite", {.seed = 20261228u, .rounds = 12, .minMoments = 20, .maxMoments = 400}, PlayUntilKilled,
      [&](const KilledAt<Shown>& at, std::shared_ptr<engine::KeyValueStore> stored) {
        const int64_t expected = kStartGems - at.shown.bets + at.shown.paid;
        killedMidShot += at.shown.started > at.shown.shots;
        killedAfterAPayment += at.shown.paid > 0;
        EXPECT_EQ(testing::ReadStoredPlayer(stored).gems, expected)
            << at.shown.shots << " shots ended, " << at.shown.paid << " paid, frame " << at.frame;

        penalty_test::PenaltyApp restart(stored);

        games_test::ExpectTheRestartShows(restart, expected, 200);
        return true;
      },
      games_test::ReturningPlayerWith(kStartGems, kPlayer));
  EXPECT_GT(killedMidShot, 0);
  EXPECT_GT(killedAfterAPayment, 0);
}

}  // namespace
}  // namespace tovak::game
