#pragma once
// An analytics sink for account tests: records the balance and level reports, ignores the rest.

#include <string>
#include <vector>

#include "game/services/analytic_interface.h"

namespace tovak::game::testing {

class RecordingAnalytic final : public IAnalytic {
 public:
  struct BalanceChangeCall {
    int64_t amount;
    std::string currency;
    std::string place;
    friend bool operator==(const BalanceChangeCall&, const BalanceChangeCall&) = default;
  };
  std::vector<BalanceChangeCall> balanceChanges;
  std::vector<int64_t> balanceUpdates;
  std::vector<int32_t> levelUps;

  void BalanceChange(int64_t changeAmount, std::string_view currencyType, std::string_view place) override {
    balanceChanges.push_back({changeAmount, std::string(currencyType), std::string(place)});
  }
  void BalanceUpdate(int64_t value) override { balanceUpdates.push_back(value); }
  void LevelUp(int32_t level) override { levelUps.push_back(level); }

  void StoreOpen(StorePaths) override {}
  void LogStartCheckout(double, std::string_view, std::string_view, StorePaths) override {}
  void LogPurchase(std::string_view, double, std::string_view, std::string_view, std::string_view, bool, StorePaths) override {}
  void SetPushToken(std::string_view) override {}
  void WatchRewardedVideoClicked(std::string_view) override {}
  void RewardedVideoShowComplete(std::string_view, std::string_view) override {}
  void ShowInterstitial(std::string_view) override {}
  void InterstitialShowComplete(std::string_view) override {}
  void BannerLoadComplete(std::string_view, std::string_view) override {}
  void AdMedianInitialize(std::string_view) override {}
  void OnBannerClicked(std::string_view) override {}
  void OnAdRevenuePaidEvent(const AdRevenueInfo&) override {}
  void SetAttributes(std::string_view, std::string_view, std::string_view) override {}
  void Rate(bool) override {}
  void RateUsShowed() override {}
  void InsufficientBalance() override {}
  void FortuneWheelRewardClaimed(std::string_view, bool) override {}
  void LuckyChestRewardClaimed(bool) override {}
  void Log(std::string_view) override {}
  void GameFinish(int64_t, bool, int64_t, int32_t, int32_t, float, int32_t) override {}
  void RegisterButtonEvent(std::string_view, std::string_view) override {}
  void LoginCompleted(std::string_view, std::string_view, std::string_view) override {}
  void CharacterChanged(int32_t) override {}
  void MenuOpened(std::string_view, bool) override {}
};

}  // namespace tovak::game::testing
