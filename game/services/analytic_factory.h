#pragma once
// AnalyticFactory: the analytics facade. Every operation goes, with the same arguments, to each provider in
// list order: the events provider (analytics SDK and crash reporter) first, the attribution provider
// second. It catches nothing: a provider's error reaches the caller and the later providers are skipped
// for that call.
//
// One instance for the run, made on the first Instance() (the app calls Instance().Touch() at start-up,
// after installing the SDK stand-ins and the attribution settings). Main thread only.

#include <cstddef>
#include <memory>
#include <vector>

#include "game/services/analytic_interface.h"

namespace tovak::game {

class AnalyticFactory final : public IAnalytic {
 public:
  // Makes the facade and its providers on the first call; std::logic_error when a provider's start-up
  // reaches back for the facade while it is being made.
  static AnalyticFactory& Instance();
  // Does nothing: calling it on Instance() makes the facade and so starts the providers.
  void Touch() {}
  // Appends a provider after the built-in ones.
  void RegisterEvents(std::unique_ptr<IAnalytic> provider);

  // Runs the action on every provider in list order (one added during the walk is reached too).
  template <class Action>
  void ExecuteActionOnFactories(Action&& action) {
    for (size_t i = 0; i < factories_.size(); ++i) action(*factories_[i]);
  }

  size_t ProviderCount() const { return factories_.size(); }
  IAnalytic& Provider(size_t index) { return *factories_.at(index); }

  // Drops the facade with its providers; the next Instance() makes them anew.
  static void ResetForTests();

  void StoreOpen(StorePaths path) override;
  void LogStartCheckout(double price, std::string_view currencyCode, std::string_view productId,
                        StorePaths path) override;
  void LogPurchase(std::string_view productId, double price, std::string_view currencyCode, std::string_view orderId,
                   std::string_view receipt, bool isProduction, StorePaths path) override;
  void SetPushToken(std::string_view pushToken) override;
  void WatchRewardedVideoClicked(std::string_view place) override;
  void RewardedVideoShowComplete(std::string_view place, std::string_view status) override;
  void ShowInterstitial(std::string_view place) override;
  void InterstitialShowComplete(std::string_view status) override;
  void BannerLoadComplete(std::string_view place, std::string_view status) override;
  void AdMedianInitialize(std::string_view state) override;
  void OnBannerClicked(std::string_view adUnitId) override;
  void OnAdRevenuePaidEvent(const AdRevenueInfo& adInfo) override;
  void LevelUp(int32_t level) override;
  void SetAttributes(std::string_view campaignName, std::string_view campaignNetwork,
                     std::string_view adGroup) override;
  void Rate(bool isRated) override;
  void RateUsShowed() override;
  void BalanceUpdate(int64_t value) override;
  void InsufficientBalance() override;
  void FortuneWheelRewardClaimed(std::string_view wheelType, bool rewarded) override;
  void LuckyChestRewardClaimed(bool rewarded) override;
  void Log(std::string_view message) override;
  void BalanceChange(int64_t changeAmount, std::string_view currencyType, std::string_view place) override;
  void GameFinish(int64_t betAmount, bool isRewarded, int64_t rewardAmount, int32_t riskIndex, int32_t boardIndex,
                  float multiplier, int32_t segment) override;
  void RegisterButtonEvent(std::string_view buttonPlace, std::string_view buttonType) override;
  void LoginCompleted(std::string_view authType, std::string_view path, std::string_view state) override;
  void CharacterChanged(int32_t characterIndex) override;
  void MenuOpened(std::string_view menuName, bool byUserClick) override;

 private:
  AnalyticFactory() = default;
  void InitializeFactories();

  std::vector<std::unique_ptr<IAnalytic>> factories_;
};

}  // namespace tovak::game
