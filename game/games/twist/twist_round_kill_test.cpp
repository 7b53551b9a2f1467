// The Twist app plays on a store file as a player does (spins, a collect of All or Partial now and then, a
// rewind after a black spin, the popups closed) and is killed at a frame or a commit drawn from a seed. On
// the restart the balance plus what the restored rings would pay (and an instant reward still owed) equals
// what the player owned at the last settled moment before the kill: a spin cut off by the kill costs
// nothing, a settled spin keeps its ring progress and its instant rewards, a collect is neither lost nor
// paid twice.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>

#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/store_kill_test_util.h"
#include "game/foundation/sampling/random_distribution.h"
#include "game/games/twist/twist_menu_test_util.h"
#include "game/games/twist/twist_test_util.h"

namespace tovak::game {
namespace {

using engine::prefs_test::KilledAt;
using engine::prefs_test::KillableFlow;
using twist_test::TwistApp;

constexpr int64_t kStartGems = 50000;

struct Shown {
  int32_t spins = 0;      // spins pressed
  int32_t settled = 0;    // spins whose result was shown
  bool progress = false;  // the rings held progress at the last settled moment
  int64_t owned = 0;      // balance + what the rings pay + an owed instant reward, at that moment
};

// A rewind is offered after any black spin that leaves progress.
nlohmann::json KillModel() {
  nlohmann::json model = testing::TwistTestModelJson();
  model["segments"][0]["boards"][0]["risks"][0]["rewind_threshold_multiplier"] = 0.5;
  return model;
}

// No spin, rewind or ring move running and no bet held: what the screen shows is what it stored.
bool Settled(const TwistApp& app) {
  const TwistMachine& machine = *app.machine;
  if (app.menu->IsSpinInProgress() || !machine.CanSpin() || app.menu->Account()->HeldStakes() != 0) return false;
  return std::all_of(machine.rings.begin(), machine.rings.end(),
                     [](const engine::Ref<Ring>& ring) { return ring->CurrentStepIdx() == ring->EndStepIdx(); });
}

int64_t Owned(const TwistApp& app) {
  return app.Balance() + app.machine->CalculatePayout(PayoutType::All, app.menu->CurrentBet()).first + app.menu->OwedInstantReward();
}

[[noreturn]] void PlayUntilKilled(KillableFlow<Shown>& flow, uint32_t seed) {
  TwistApp app(flow.Store());
  app.ServeModel(KillModel());
  app.Start();
  if (::testing::Test::HasFailure()) _exit(11);
  TwistMenu& menu = *app.menu;
  app.machine->Distribution()->SetUniformSource(MakeSeededUniformSource(seed));
  app.machine->Distribution()->Refresh();
  Shown shown;
  shown.owned = Owned(app);
  std::mt19937 random(seed);
  for (;;) {
    if (std::uniform_int_distribution<int>(0, 3)(random) == 0) {
      const bool settled = Settled(app);
      if (app.CurrentMenu() != MenuType::Main) {
        MenuManager::ReturnPreviousMenu();
      } else if (menu.rewindButton->activeSelf() && std::uniform_int_distribution<int>(0, 1)(random) == 0) {
        menu.rewindVideoButton->OnWatchRewardClicked();
      } else if (settled && app.machine->HasProgress() && std::uniform_int_distribution<int>(0, 4)(random) == 0) {
        if (std::uniform_int_distribution<int>(0, 1)(random)) menu.OnAllPayoutClicked();
        else menu.OnPartialPayoutClicked();
      } else if (menu.Play(false)) {
        ++shown.spins;
      }
    }
    app.run.Step();
    if (Settled(app)) {
      shown.settled = shown.spins;
      shown.progress = app.machine->HasProgress();
      shown.owned = Owned(app);
    }
    flow.FrameEnded(shown);
  }
}

TEST(TwistRoundKillTest, ARestartShowsTheRingsAndTheBalanceTheKilledRunHadSettled) {
  engine::prefs_test::TempDir dir;
  int killedMidSpin = 0;
  int killedWithProgress = 0;
  engine::prefs_test::RunStoreKillRounds<Shown>(
      dir / "app.prefs.sqlite", {.seed = 20261228u, .rounds = 16, .minMoments = 1, .maxMoments = 900}, PlayUntilKilled,
      [&](const KilledAt<Shown>& at, std::shared_ptr<engine::KeyValueStore> stored) {
        killedMidSpin += at.shown.spins > at.shown.settled;
        killedWithProgress += at.shown.progress;
        TwistApp restart(stored);
        restart.ServeModel(KillModel());
        restart.Start();
        if (::testing::Test::HasFailure()) return false;
        restart.run.StepFor(1500);  // the rings fill to where they were
        EXPECT_EQ(Owned(restart), at.shown.owned) << at.shown.settled << " spins settled";
        EXPECT_EQ(restart.machine->HasProgress(), at.shown.progress);
        restart.run.StepFor(6000);  // past the account's timed save
        EXPECT_EQ(Owned(restart), at.shown.owned) << "the restart paid again or lost";
        return true;
      },
      [](std::shared_ptr<engine::KeyValueStore> store) {
        startup_test::StoredReturningPlayer(kStartGems, nlohmann::json::object(), std::move(store));
      });
  EXPECT_GT(killedMidSpin, 0);
  EXPECT_GT(killedWithProgress, 0);
}

}  // namespace
}  // namespace tovak::game
