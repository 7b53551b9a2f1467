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
#include "game/services/analytic_interface.h"
#include "game/services/services_events.h"

#include "bench/allocation_counter.h"

namespace {

using namespace tovak;
using namespace tovak::game;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
// Analytics that go nowhere: the benchmark measures the account, not the stand-ins' records.
class NullAnalytic final : public IAnalytic {
 public:
  void StoreOpen(StorePaths path) override {}
  void LogStartCheckout(double price, std::string_view currencyCode, std::string_view productId, StorePaths path) override {}
  void LogPurchase(std::string_view productId, double price, std::string_view currencyCode, std::string_view orderId, std::string_view receipt, bool isProduction, StorePaths path) override {}
  void SetPushToken(std::string_view pushToken) override {}
  void WatchRewardedVideoClicked(std::string_view place) override {}
  void RewardedVideoShowComplete(std::string_view place, std::string_view status) override {}
  void ShowInterstitial(std::string_view place) override {}
  void InterstitialShowComplete(std::string_view status) override {}
  void BannerLoadComplete(std::string_view place, std::string_view status) override {}
  void AdMedianInitialize(std::string_view state) override {}
  void OnBannerClicked(std::string_view adUnitId) override {}
  void OnAdRevenuePaidEvent(const AdRevenueInfo& adInfo) override {}
  void LevelUp(int32_t level) override {}
  void SetAttributes(std::string_view campaignName, std::string_view campaignNetwork, std::string_view adGroup) override {}
  void Rate(bool isRated) override {}
  void RateUsShowed() override {}
  void BalanceUpdate(int64_t value) override {}
  void InsufficientBalance() override {}
  void FortuneWheelRewardClaimed(std::string_view wheelType, bool rewarded) override {}
  void LuckyChestRewardClaimed(bool rewarded) override {}
  void Log(std::string_view message) override {}
  void BalanceChange(int64_t changeAmount, std::string_view currencyType, std::string_view place) override {}
  void GameFinish(int64_t betAmount, bool isRewarded, int64_t rewardAmount, int32_t riskIndex, int32_t boardIndex, float multiplier, int32_t segment) override {}
  void RegisterButtonEvent(std::string_view buttonPlace, std::string_view buttonType) override {}
  void LoginCompleted(std::string_view authType, std::string_view path, std::string_view state) override {}
  void CharacterChanged(int32_t characterIndex) override {}
  void MenuOpened(std::string_view menuName, bool byUserClick) override {}
};
#pragma GCC diagnostic pop

struct Player {
  Player() {
    Bootstrapper::Initialize();
    RegisterServicesEvents();
    RegisterAccountEvents();
    engine::Prefs::SetStore(store);
    PrefsUtils::ClearCacheForTests();
    account.SetAnalytics(&analytics);
    auto a = account.InitializeAccountAsync();
    auto b = account.InitializeInventoryAsync();
    world.Run(a);
    world.Run(b);
  }
  ~Player() {
    account.Dispose();
    engine::Prefs::SetStore(nullptr);
  }
  engine::testing::World world;
  std::shared_ptr<engine::MemoryStore> store = std::make_shared<engine::MemoryStore>();
  NullAnalytic analytics;
  AccountViewModel account;
};

void BM_GemSpentRound(benchmark::State& state) {
  Player player;
  Raise(GemPurchasedEvent({ProductItem(ProductType::Gem, 4000000000000)}, EconomyPlace::Welcome));
  const GemSpentEvent spent({ProductItem(ProductType::Gem, 1)}, EconomyPlace::Play);
  Raise(spent);  // warms every buffer on the path
  const long before = tovak::bench::Allocations();
  for (auto _ : state) Raise(spent);
  state.counters["allocs_per_round"] =
      static_cast<double>(tovak::bench::Allocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GemSpentRound);

void BM_SaveEveryKeySynchronously(benchmark::State& state) {
  Player player;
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
  for (auto _ : state) {
    auto bag = player.account.AccountService()->Save(true, {});
    auto owned = player.account.InventoryService()->Save(true, {});
    benchmark::DoNotOptimize(bag.IsCompleted() && owned.IsCompleted());
  }
}
BENCHMARK(BM_SaveEveryKeySynchronously)->Unit(benchmark::kMicrosecond);

}  // namespace
