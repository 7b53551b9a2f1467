#pragma once
// AnalyticAttribution: the provider that starts the attribution SDK and reports purchases, ad revenue and
// the push token to it; every other analytics call does nothing here. The SDK is the installed default
// instance (sdk::attribution::AttributionService). When the SDK reports the install's attribution, the
// campaign, network and ad group go back through the facade (the events provider sets them as user
// properties). Main thread only.

#include <string>

#include "game/services/analytic_interface.h"
#include "sdk/attribution/attribution_service.h"

namespace tovak::game {

// The build's attribution values: the SDK's app token and the event token of the purchase event.
struct AttributionBuildConfigs {
  std::string appToken;
  std::string logPurchase;
};

class AnalyticAttribution final : public IAnalytic {
 public:
  // Configures and starts the SDK with Configs().
  AnalyticAttribution();

  // The build's values; set them before the facade is made (the app reads them from its settings).
  static const AttributionBuildConfigs& Configs();
  static void SetConfigs(AttributionBuildConfigs configs);

  // The SDK's attribution callback: a null attribution gives a warning, anything else goes to the facade's
  // SetAttributes.
  static void OnAttributionChanged(const sdk::attribution::Attribution* attribution);

  void LogPurchase(std::string_view productId, double price, std::string_view currencyCode, std::string_view orderId,
                   std::string_view receipt, bool isProduction, StorePaths path) override;
  void SetPushToken(std::string_view pushToken) override;
  void OnAdRevenuePaidEvent(const AdRevenueInfo& adInfo) override;

  void StoreOpen(StorePaths) override {}
  void LogStartCheckout(double, std::string_view, std::string_view, StorePaths) override {}
  void WatchRewardedVideoClicked(std::string_view) override {}
  void RewardedVideoShowComplete(std::string_view, std::string_view) override {}
  void ShowInterstitial(std::string_view) override {}
  void InterstitialShowComplete(std::string_view) override {}
  void BannerLoadComplete(std::string_view, std::string_view) override {}
  void AdMedianInitialize(std::string_view) override {}
  void OnBannerClicked(std::string_view) override {}
  void LevelUp(int32_t) override {}
  void SetAttributes(std::string_view, std::string_view, std::string_view) override {}
  void Rate(bool) override {}
  void RateUsShowed() override {}
  void BalanceUpdate(int64_t) override {}
  void InsufficientBalance() override {}
  void FortuneWheelRewardClaimed(std::string_view, bool) override {}
  void LuckyChestRewardClaimed(bool) override {}
  void Log(std::string_view) override {}
  void BalanceChange(int64_t, std::string_view, std::string_view) override {}
  void GameFinish(int64_t, bool, int64_t, int32_t, int32_t, float, int32_t) override {}
  void RegisterButtonEvent(std::string_view, std::string_view) override {}
  void LoginCompleted(std::string_view, std::string_view, std::string_view) override {}
  void CharacterChanged(int32_t) override {}
  void MenuOpened(std::string_view, bool) override {}
};

}  // namespace tovak::game
