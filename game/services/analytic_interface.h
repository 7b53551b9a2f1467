/*
 * Fixes one signature per analytics operation, so that game code, the facade and the providers can
 * stand in for each other. Operations return nothing, so a caller learns of a failure only through
 * an exception. Text arrives as views that need to be valid only during the call, so an
 * implementation that keeps text for later has to copy it.
 */
#pragma once
// IAnalytic: every analytics operation of the game. The facade (AnalyticFactory) and each provider
// implement it; the facade hands every call, unchanged, to its providers in order. Main thread only.

#include <cstdint>
#include <string_view>

#include "game/services/analytic_types.h"

namespace tovak::game {

// All operations are pure virtual: one added here must be added to the facade and to each
// provider, or that class stays abstract and cannot be made.
class IAnalytic {
 public:
  // Virtual because the facade owns its providers as std::unique_ptr<IAnalytic> and destroys them
  // through this type.
  virtual ~IAnalytic() = default;

  virtual void StoreOpen(StorePaths path) = 0;
  virtual void LogStartCheckout(double price, std::string_view currencyCode, std::string_view productId,
                                StorePaths path) = 0;
  virtual void LogPurchase(std::string_view productId, double price, std::string_view currencyCode,
                           std::string_view orderId, std::string_view receipt, bool isProduction,
                           StorePaths path) = 0;
  virtual void SetPushToken(std::string_view pushToken) = 0;
  virtual void WatchRewardedVideoClicked(std::string_view place) = 0;
  virtual void RewardedVideoShowComplete(std::string_view place, std::string_view status) = 0;
  virtual void ShowInterstitial(std::string_view place) = 0;
  virtual void InterstitialShowComplete(std::string_view status) = 0;
  virtual void BannerLoadComplete(std::string_view place, std::string_view status) = 0;
  virtual void AdMedianInitialize(std::string_view state) = 0;
  virtual void OnBannerClicked(std::string_view adUnitId) = 0;
  // The struct is passed by reference and is only borrowed for the call.
  virtual void OnAdRevenuePaidEvent(const AdRevenueInfo& adInfo) = 0;
  virtual void LevelUp(int32_t level) = 0;
  virtual void SetAttributes(std::string_view campaignName, std::string_view campaignNetwork,
                             std::string_view adGroup) = 0;
  virtual void Rate(bool isRated) = 0;
  virtual void RateUsShowed() = 0;
  // The whole 64-bit balance.
  virtual void BalanceUpdate(int64_t value) = 0;
  virtual void InsufficientBalance() = 0;
  virtual void FortuneWheelRewardClaimed(std::string_view wheelType, bool rewarded) = 0;
  virtual void LuckyChestRewardClaimed(bool rewarded) = 0;
  virtual void Log(std::string_view message) = 0;
  // The amount is signed, so one operation covers gains and losses: -50 is a spend of 50.
  virtual void BalanceChange(int64_t changeAmount, std::string_view currencyType, std::string_view place) = 0;
  // The risk index comes before the board index and both have the same type, so swapped arguments
  // would compile.
  virtual void GameFinish(int64_t betAmount, bool isRewarded, int64_t rewardAmount, int32_t riskIndex,
                          int32_t boardIndex, float multiplier, int32_t segment) = 0;
  virtual void RegisterButtonEvent(std::string_view buttonPlace, std::string_view buttonType) = 0;
  virtual void LoginCompleted(std::string_view authType, std::string_view path, std::string_view state) = 0;
  virtual void CharacterChanged(int32_t characterIndex) = 0;
  virtual void MenuOpened(std::string_view menuName, bool byUserClick) = 0;
};

}  // namespace tovak::game
