/*
 * Owns the analytics providers behind one lazily made instance and repeats each analytics call on
 * them. The first use creates the factory together with its two built-in providers, and further
 * ones can be registered later. Each forwarding method wraps its arguments in a lambda and leaves
 * running it to ExecuteActionOnFactories. The slot that holds the instance has no lock, so all use
 * belongs on one thread.
 */
#include "game/services/analytic_factory.h"

#include <stdexcept>

#include "game/services/analytic_attribution.h"
#include "game/services/analytic_events.h"

namespace tovak::game {
namespace {

struct FactorySlot {
  std::unique_ptr<AnalyticFactory> instance;
  // True only while the first Instance() call is building the factory.
  bool creating = false;
};

FactorySlot& Slot() {
  static FactorySlot slot;
  return slot;
}

}  // namespace

AnalyticFactory& AnalyticFactory::Instance() {
  FactorySlot& slot = Slot();
  if (!slot.instance) {
    // The instance is stored only once it is complete, so without this check a provider
    // constructor that called Instance() would start building a second factory, and so on without
    // end.
    if (slot.creating) throw std::logic_error("AnalyticFactory is used while it is being created");
    slot.creating = true;
    // Clears the flag on every way out of the block. If a provider's constructor throws, the slot
    // stays empty and the next Instance() call can try again instead of hitting the error above.
    struct Done {
      bool& flag;
      ~Done() { flag = false; }
    } done{slot.creating};
    std::unique_ptr<AnalyticFactory> factory(new AnalyticFactory());
    // Done before the factory is stored, so no caller can get an instance with only some of its
    // built-in providers.
    factory->InitializeFactories();
    slot.instance = std::move(factory);
  }
  return *slot.instance;
}

// References obtained from Instance() earlier are dangling after this. The next use builds a new
// factory with the built-in providers only; registered ones must be added again.
void AnalyticFactory::ResetForTests() { Slot().instance.reset(); }

// Constructing AnalyticAttribution starts its SDK with the current build values, so SetConfigs has
// to come before the first use of the facade.
void AnalyticFactory::InitializeFactories() {
  factories_.push_back(std::make_unique<AnalyticEvents>());
  factories_.push_back(std::make_unique<AnalyticAttribution>());
}

// Takes ownership. Null is refused here because the forwarding lambdas take a provider by
// reference. Calls made before the registration are not repeated for the new provider.
void AnalyticFactory::RegisterEvents(std::unique_ptr<IAnalytic> provider) {
  if (!provider) throw std::invalid_argument("provider is null");
  factories_.push_back(std::move(provider));
}

void AnalyticFactory::StoreOpen(StorePaths path) {
  // The lambda refers to the arguments in place, here and in the methods below, so it must run
  // before the method returns and must not be stored.
  ExecuteActionOnFactories([&](IAnalytic& p) { p.StoreOpen(path); });
}
void AnalyticFactory::LogStartCheckout(double price, std::string_view currencyCode, std::string_view productId,
                                       StorePaths path) {
  ExecuteActionOnFactories([&](IAnalytic& p) { p.LogStartCheckout(price, currencyCode, productId, path); });
}
// The built-in providers use different parts: the events provider takes the path, price and
// currency, the attribution provider the price, currency and order id. The remaining arguments
// matter only to registered providers.
void AnalyticFactory::LogPurchase(std::string_view productId, double price, std::string_view currencyCode,
                                  std::string_view orderId, std::string_view receipt, bool isProduction,
                                  StorePaths path) {
  ExecuteActionOnFactories(
      [&](IAnalytic& p) { p.LogPurchase(productId, price, currencyCode, orderId, receipt, isProduction, path); });
}
void AnalyticFactory::SetPushToken(std::string_view pushToken) {
  ExecuteActionOnFactories([&](IAnalytic& p) { p.SetPushToken(pushToken); });
}
void AnalyticFactory::WatchRewardedVideoClicked(std::string_view place) {
  ExecuteActionOnFactories([&](IAnalytic& p) { p.WatchRewardedVideoClicked(place); });
}
void AnalyticFactory::RewardedVideoShowComplete(std::string_view place, std::string_view status) {
  ExecuteActionOnFactories([&](IAnalytic& p) { p.RewardedVideoShowComplete(place, status); });
}
void AnalyticFactory::ShowInterstitial(std::string_view place) {
  ExecuteActionOnFactories([&](IAnalytic& p) { p.ShowInterstitial(place); });
}
void AnalyticFactory::InterstitialShowComplete(std::string_view status) {
  ExecuteActionOnFactories([&](IAnalytic& p) { p.InterstitialShowComplete(status); });
}
void AnalyticFactory::BannerLoadComplete(std::string_view place, std::string_view status) {
  ExecuteActionOnFactories([&](IAnalytic& p) { p.BannerLoadComplete(place, status); });
}
void AnalyticFactory::AdMedianInitialize(std::string_view state) {
  ExecuteActionOnFactories([&](IAnalytic& p) { p.AdMedianInitialize(state); });
}
void AnalyticFactory::OnBannerClicked(std::string_view adUnitId) {
  ExecuteActionOnFactories([&](IAnalytic& p) { p.OnBannerClicked(adUnitId); });
}
void AnalyticFactory::OnAdRevenuePaidEvent(const AdRevenueInfo& adInfo) {
  ExecuteActionOnFactories([&](IAnalytic& p) { p.OnAdRevenuePaidEvent(adInfo); });
}
void AnalyticFactory::LevelUp(int32_t level) {
  ExecuteActionOnFactories([&](IAnalytic& p) { p.LevelUp(level); });
}
// Also the way back for attribution data: the attribution provider calls this from its SDK
// callback, and the events provider turns the values into user properties.
void AnalyticFactory::SetAttributes(std::string_view campaignName, std::string_view campaignNetwork,
                                    std::string_view adGroup) {
  ExecuteActionOnFactories([&](IAnalytic& p) { p.SetAttributes(campaignName, campaignNetwork, adGroup); });
}
void AnalyticFactory::Rate(bool isRated) {
  ExecuteActionOnFactories([&](IAnalytic& p) { p.Rate(isRated); });
}
void AnalyticFactory::RateUsShowed() {
  ExecuteActionOnFactories([&](IAnalytic& p) { p.RateUsShowed(); });
}
void AnalyticFactory::BalanceUpdate(int64_t value) {
  ExecuteActionOnFactories([&](IAnalytic& p) { p.BalanceUpdate(value); });
}
void AnalyticFactory::InsufficientBalance() {
  ExecuteActionOnFactories([&](IAnalytic& p) { p.InsufficientBalance(); });
}
void AnalyticFactory::FortuneWheelRewardClaimed(std::string_view wheelType, bool rewarded) {
  ExecuteActionOnFactories([&](IAnalytic& p) { p.FortuneWheelRewardClaimed(wheelType, rewarded); });
}
void AnalyticFactory::LuckyChestRewardClaimed(bool rewarded) {
  ExecuteActionOnFactories([&](IAnalytic& p) { p.LuckyChestRewardClaimed(rewarded); });
}
void AnalyticFactory::Log(std::string_view message) {
  ExecuteActionOnFactories([&](IAnalytic& p) { p.Log(message); });
}
void AnalyticFactory::BalanceChange(int64_t changeAmount, std::string_view currencyType, std::string_view place) {
  ExecuteActionOnFactories([&](IAnalytic& p) { p.BalanceChange(changeAmount, currencyType, place); });
}
void AnalyticFactory::GameFinish(int64_t betAmount, bool isRewarded, int64_t rewardAmount, int32_t riskIndex,
                                 int32_t boardIndex, float multiplier, int32_t segment) {
  ExecuteActionOnFactories([&](IAnalytic& p) {
    // Several neighbouring arguments share a type, so swapping riskIndex and boardIndex, for
    // example, would compile and silently mix up the reported values.
    p.GameFinish(betAmount, isRewarded, rewardAmount, riskIndex, boardIndex, multiplier, segment);
  });
}
void AnalyticFactory::RegisterButtonEvent(std::string_view buttonPlace, std::string_view buttonType) {
  ExecuteActionOnFactories([&](IAnalytic& p) { p.RegisterButtonEvent(buttonPlace, buttonType); });
}
void AnalyticFactory::LoginCompleted(std::string_view authType, std::string_view path, std::string_view state) {
  ExecuteActionOnFactories([&](IAnalytic& p) { p.LoginCompleted(authType, path, state); });
}
void AnalyticFactory::CharacterChanged(int32_t characterIndex) {
  ExecuteActionOnFactories([&](IAnalytic& p) { p.CharacterChanged(characterIndex); });
}
void AnalyticFactory::MenuOpened(std::string_view menuName, bool byUserClick) {
  ExecuteActionOnFactories([&](IAnalytic& p) { p.MenuOpened(menuName, byUserClick); });
}

}  // namespace tovak::game
