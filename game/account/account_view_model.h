#pragma once
// AccountViewModel: the player as the rest of the game sees it. It owns the property bag and the
// inventory, offers typed read-only properties over them, and is the first subscriber of the economy
// messages: gem grants and spending, special-wheel spins and store purchases become inventory operations,
// every inventory change becomes balance messages and analytics, and both stores are saved every 5000 ms
// when something changed. A round's bet stays out of what is stored until the round settles, so a bet
// and what it paid are committed together. Main thread only.
//
// Index: properties; lifecycle; rounds in flight; economy handlers; purchases; saving.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/subscription.h"
#include "game/account/account_service.h"
#include "game/account/endless_chain_model.h"
#include "game/account/prefs_inventory_service.h"
#include "game/account/inventory_events.h"
#include "game/account/player_records.h"
#include "game/account/wheel_model.h"
#include "game/foundation/events/events.h"
#include "game/foundation/runtime/timer.h"
#include "game/services/iap/iap_args.h"
#include "game/services/analytics/interval_event_sender.h"

namespace tovak::game {

struct InAppProductList;
class IAPManager;
class IAnalytic;

class AccountViewModel {
 public:
  // The loaded store catalogue (the configuration asset's product list), or nullptr when none is loaded.
  using CatalogueSource = std::function<const InAppProductList*()>;

  AccountViewModel();
  ~AccountViewModel();
  AccountViewModel(const AccountViewModel&) = delete;
  AccountViewModel& operator=(const AccountViewModel&) = delete;

  // ---- lifecycle ----
  engine::Task<void> InitializeAccountAsync();
  engine::Task<void> InitializeInventoryAsync();
  void TryClaimFirstSessionReward();
  // Saves the bag, then, once that save has finished, the inventory, with this isSync; returns at once.
  // Saves that fail keep the changed flag. Asynchronous: once both are loaded, they are written from their
  // live data just before the next commit (WriteToStore).
  void SaveData(bool isSync);
  // Has the bag and the inventory written into the engine's store by its next commit, as they are then;
  // false when either cannot be yet (a load still runs) or failed.
  bool WriteToStore();
  void Dispose();

  // ---- rounds in flight
  // A round's bet of `gems` was spent: saves store the balance without it until the round settles, so a
  // kill before the round showed its result finds the balance from before the bet.
  void HoldStake(int64_t gems);
  // A round showed its result (what it paid is in the inventory already): the oldest held stake, or every
  // one with `allStakes`, is released and the bag and the inventory are written to the store now, so the
  // bet and its payout are committed together at the end of this frame.
  void SettleStake(bool allStakes);
  int64_t HeldStakes() const;

  void SetCatalogueSource(CatalogueSource source) { catalogue_ = std::move(source); }
  // Which bag the initialisation makes; the stored PrefsAccountService unless set (before initialising).
  void SetAccountFactory(std::function<std::unique_ptr<IAccount>()> factory) { account_factory_ = std::move(factory); }
  // Where analytics go; AnalyticFactory::Instance() by default.
  void SetAnalytics(IAnalytic* analytics) { analytics_ = analytics; }
  // Where purchase results come from; IAPManager::Instance() by default (when initialised).
  void SetStore(IAPManager* store) { store_ = store; }

  // ---- properties ----
  std::string ID() const;
  std::string DisplayName() const;
  bool Sound() const;
  bool Vibration() const;
  int32_t Experience() const;
  int32_t Level() const;
  int64_t NextFortuneWheelRunTime() const;
  int64_t NextBoardFeaturesResetTime() const;
  std::optional<std::string> LastRatedAppVersion() const;
  int64_t TotalPlayCount() const;
  game::BonusUsage BonusUsage() const;
  bool BoardSelectionTutorialShown() const;
  int32_t PendingLevelUpCount() const;
  game::RewardedPlayUsage RewardedPlayUsage() const;
  std::string LeaderboardVersionID() const;
  int64_t LeaderboardScore() const;
  int32_t LastLuckyChestIndex() const;
  game::EndlessChainUsage EndlessChainUsage() const;
  // The chain purchase waiting for the store ("ecpp"); none when none waits or the stored one is unreadable.
  std::optional<EndlessChainPendingPurchase> PendingChainPurchase() const;
  // The free wheel's drawn prize waiting to be collected ("fwpr"); none when none waits.
  std::optional<FortuneWheelPendingReward> PendingFortuneWheelReward() const;
  // The special wheel's drawn prize waiting to be collected ("swpr"); none when none waits.
  std::optional<FortuneWheelPendingReward> PendingSpecialWheelReward() const;
  game::TutorialProgression TutorialProgression() const;
  bool IsNameSet() const;
  std::string CountryCode() const;
  bool IsGameAccountLinked() const;
  int64_t LastFreeBallsUsageTime() const;
  int64_t LastShieldUsageTime() const;
  int64_t LastMultiplyGateUsageTime() const;
  int64_t LastJackpotUsageTime() const;
  int64_t LastHyperDriveUsageTime() const;
  std::vector<int32_t> UnlockedRiskFactorByBoard() const;
  std::vector<int32_t> UnlockedBoardIndexByRisk() const;
  int32_t UnlockedBoardIndex() const;
  int32_t UnlockedRiskIndex() const;
  int32_t SelectedCharacterIndex() const;
  int32_t LastUnlockedMineIndex() const;
  int32_t UnlockedBetIndex() const;

  int64_t FortuneWheelRemainingTimeMs() const;
  int64_t BoardFeaturesRemainingTimeMs() const;
  bool IsFirstSession() const { return first_run_; }
  int64_t LastLoginDateTime() const { return last_login_ticks_; }
  bool IsCharacterSelected() const { return SelectedCharacterIndex() != -1; }
  int64_t GetProductValue(ProductType type) const;
  int64_t SoftCurrencyBalance() const { return GetProductValue(ProductType::Gem); }
  bool HasRemoveAds() const { return GetProductValue(ProductType::RemoveAds) > 0; }
  bool HasSpecialWheel() const { return GetProductValue(ProductType::SpecialWheel) > 0; }
  bool HasEnoughBalanceForPlay() const;
  int64_t MinBalanceForPlay = 0;

  bool DataChanged() const { return data_changed_; }
  IAccount* AccountService() const { return account_.get(); }
  IInventoryService* InventoryService() const { return inventory_.get(); }

 private:
  template <class T>
  T Read(std::string_view key, T defaultValue) const;

  void OnGemPurchased(const GemPurchasedEvent& e);
  void OnGemSpent(const GemSpentEvent& e);
  void OnPlayerDataUpdateRequest(const PlayerDataUpdateRequestEvent& e);
  void OnInventoryUpdate(const InventoryUpdateEvent& e);
  void OnBalanceChanged(const BalanceChangedEvent& e);
  void OnLeaderboardReset(const LeaderboardResetEvent& e);
  void OnLoginCompleted(const LoginCompletedEvent& e);
  void OnPlay(const PlayEvent& e);
  void OnSpecialWheelSpan(const SpecialWheelSpanEvent& e);
  void OnPurchaseComplete(IAPManager* sender, const PurchaseCompleteArgs& result);

  void Execute(InventoryOperationBuilder& builder);
  // A successful purchase of the stored chain purchase's product claims its step: the step's rewards, the
  // chain's progress and the record's end, beside the product's grant and before its save.
  void SettlePendingChainPurchase(const std::string& productId);
  void OnSaveTimerOver();
  bool IsGranted(const std::string& transactionId) const;
  void RememberGranted(const std::string& transactionId);
  static void KeepPending(const PurchaseCompleteArgs& purchase, std::string_view why);
  engine::Task<void> InitializeAccount();
  engine::Task<void> InitializeInventory();
  engine::Task<void> GrantAndConfirm(PurchaseCompleteArgs purchase, std::vector<ProductItem> items);
  engine::Task<void> ConfirmWhenCommitted(PurchaseCompleteArgs purchase);
  IAnalytic& Analytics() const;

  std::unique_ptr<IAccount> account_;
  std::unique_ptr<IInventoryService> inventory_;
  std::unique_ptr<Timer> save_timer_;
  std::vector<int64_t> held_stakes_;  // oldest first; a few rounds at most
  std::shared_ptr<GemPurchasedEvent> spare_grant_;  // the last grant's reason, reused (ReasonCopy)
  std::shared_ptr<GemSpentEvent> spare_spend_;
  bool data_changed_ = false;
  bool first_run_ = false;
  int64_t last_login_ticks_ = 0;
  IntervalEventSender<int64_t> balance_sender_;
  CatalogueSource catalogue_;
  std::function<std::unique_ptr<IAccount>()> account_factory_;
  IAnalytic* analytics_ = nullptr;
  IAPManager* store_ = nullptr;
  engine::SubscriptionSet subscriptions_;
  engine::TaskOwner tasks_;
};

}  // namespace tovak::game
