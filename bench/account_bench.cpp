// The account's economy path: a GemSpentEvent round through the account view model and the inventory
// (bus delivery, the inventory operation, the update and balance messages, the leaderboard request), with
// "allocs_per_round" counting heap allocations; and a synchronous save of a player with every key set.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/world.h"
#include "game/account/account_events.h"
#include "game/account/account_view_model.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/services/analytics/analytic_interface.h"
#include "game/services/services_events.h"

#include "bench/allocation_counter.h"

namespace {

using namespace tovak;
using namespace tovak::game;

// Analytics that go nowhere: the benchmark measures the account, not the stand-ins' records.
class NullAnalytic final : public IAnalytic {
 public:
  void Report(const analytics::Event&) override {}
};

// Each benchmark builds its own Player, so it starts on an empty store; construction and teardown
// lie outside the timed loops.
struct Player {
  Player() {
    Bootstrapper::Initialize();
    RegisterServicesEvents();
    RegisterAccountEvents();
    // The store is set before the cache is emptied: the cache outlives a Player, and values left
    // by an earlier benchmark would otherwise hide the new, empty store.
    engine::Prefs::SetStore(store);
    PrefsUtils::ClearCacheForTests();
    account.SetAnalytics(&analytics);
    // Both tasks are started before either is run; the world then steps the first to its end and
    // after it the second, so the account is ready when the constructor returns.
    auto a = account.InitializeAccountAsync();
    auto b = account.InitializeInventoryAsync();
    world.Run(a);
    world.Run(b);
  }
  ~Player() {
    // The account is disposed while its store is still set; only then is the global store cleared,
    // so no later code finds this Player's.
    account.Dispose();
    engine::Prefs::SetStore(nullptr);
  }
  // Members are destroyed in reverse order, so the account goes first, and the analytics it holds
  // a pointer to, the store and the world all outlive it.
  engine::testing::World world;
  std::shared_ptr<engine::MemoryStore> store = std::make_shared<engine::MemoryStore>();
  NullAnalytic analytics;
  AccountViewModel account;
};

void BM_GemSpentRound(benchmark::State& state) {
  Player player;
  // Each round spends one gem, so this balance covers 4,000,000,000,000 rounds, far more than a
  // run makes.
  Raise(GemPurchasedEvent({ProductItem(ProductType::Gem, 4000000000000)}, EconomyPlace::Welcome));
  // Built once outside the loop, so making the event and its item list is neither timed nor
  // counted.
  const GemSpentEvent spent({ProductItem(ProductType::Gem, 1)}, EconomyPlace::Play);
  Raise(spent);  // warms every buffer on the path
  // The counter covers the whole program and never resets, so the rounds' share is a difference;
  // reading it here leaves out the set-up and the warming round.
  const long before = tovak::bench::Allocations();
  for (auto _ : state) Raise(spent);
  // An average over the timed rounds: 50 allocations in 1000 rounds show as 0.05, so a buffer that
  // grows only now and then still shows.
  state.counters["allocs_per_round"] =
      static_cast<double>(tovak::bench::Allocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GemSpentRound);

void BM_SaveEveryKeySynchronously(benchmark::State& state) {
  Player player;
  // Raised before each use, so the keys get the distinct values 1 to 30 in list order, all of them
  // integers.
  int i = 0;
  for (std::string_view key : {PlayerDataKeys::ID, PlayerDataKeys::DisplayName, PlayerDataKeys::SoundSetting,
                               PlayerDataKeys::VibrationSetting, PlayerDataKeys::Level, PlayerDataKeys::Experience,
                               PlayerDataKeys::FirstSession, PlayerDataKeys::NextFortuneWheelRunTime,
                               PlayerDataKeys::NextBoardFeatureResetTime, PlayerDataKeys::LastRatedAppVersion,
                               PlayerDataKeys::TotalPlayCount, PlayerDataKeys::BoardSelectionTutorialShown,
                               PlayerDataKeys::PendingLevelUpCount, PlayerDataKeys::LastUnlockedBoardIndex,
                               PlayerDataKeys::LastUnlockedRiskIndex, PlayerDataKeys::LeaderboardVersionID,
                               PlayerDataKeys::LeaderboardScore, PlayerDataKeys::IsNameSet, PlayerDataKeys::CountryCode,
                               PlayerDataKeys::LastLuckyChestIndex, PlayerDataKeys::LastUnlockedMineIndex,
                               PlayerDataKeys::IsGameAccountLinked, PlayerDataKeys::LastFreeBallsUsageTime,
                               PlayerDataKeys::LastUnlockedBetIndex, PlayerDataKeys::SelectedCharacterIndex,
                               PlayerDataKeys::LastShieldUsageTime, PlayerDataKeys::LastJackpotUsageTime,
                               PlayerDataKeys::LastMultiplyGateUsageTime, PlayerDataKeys::LastHyperDriveUsageTime,
                               PlayerDataKeys::LastLoginDate})
    Raise(PlayerDataUpdateRequestEvent(std::string(key), ++i));
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::LastUnlockedRiskIndexByBoard), nlohmann::json::array({1, 2, 3})));
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::LastUnlockedBoardIndexByRisk), nlohmann::json::array({1, 2, 3})));
  Raise(GemPurchasedEvent({ProductItem(ProductType::Gem, 500), ProductItem(ProductType::RemoveAds, 1),
                           ProductItem(ProductType::SpecialWheel, 3)},
                          EconomyPlace::Purchase));
  // No frame is stepped in this loop, so the time is what the two Save calls do before they return
  // their tasks.
  for (auto _ : state) {
    auto bag = player.account.AccountService()->Save(true, {});
    auto owned = player.account.InventoryService()->Save(true, {});
    benchmark::DoNotOptimize(bag.IsCompleted() && owned.IsCompleted());
  }
}
BENCHMARK(BM_SaveEveryKeySynchronously)->Unit(benchmark::kMicrosecond);

}  // namespace
