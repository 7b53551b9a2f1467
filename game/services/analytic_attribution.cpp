/*
 * Passes purchases, ad revenue and the push token straight to the attribution SDK, without a queue
 * of its own. The build's values must be set before the provider is constructed, because
 * construction starts the SDK with them. Attribution data flows the other way: the SDK calls a
 * static function, which hands it to the analytics facade for the other providers.
 */
#include "game/services/analytic_attribution.h"

#include "engine/core/debug.h"
#include "game/services/analytic_factory.h"

namespace tovak::game {
namespace {

namespace attribution = sdk::attribution;

AttributionBuildConfigs& BuildConfigs() {
  static AttributionBuildConfigs configs;
  return configs;
}

}  // namespace

// The app token is read once, here; a later SetConfigs changes only the purchase event token,
// which LogPurchase reads at each call.
AnalyticAttribution::AnalyticAttribution() {
  attribution::Config config;
  config.appToken = Configs().appToken;
  config.environment = attribution::Environment::Production;
  config.logLevel = attribution::LogLevel::Error;
  config.sendInBackground = false;
  config.launchDeferredDeeplink = true;
  config.readAdvertisingId = true;
  config.adServicesAttribution = true;
  config.attributionChanged = &AnalyticAttribution::OnAttributionChanged;
  attribution::AttributionService::DefaultInstance()->Start(std::move(config));
}

const AttributionBuildConfigs& AnalyticAttribution::Configs() { return BuildConfigs(); }
void AnalyticAttribution::SetConfigs(AttributionBuildConfigs configs) { BuildConfigs() = std::move(configs); }

void AnalyticAttribution::OnAttributionChanged(const attribution::Attribution* attribution) {
  if (!attribution) {
    engine::Debug::LogWarning("Attribution callback returned null.");
    return;
  }
  // The facade calls this provider too, but its SetAttributes is empty, so the data does not come
  // back to the SDK.
  AnalyticFactory::Instance().SetAttributes(attribution->campaign, attribution->network, attribution->adgroup);
}

void AnalyticAttribution::LogPurchase(std::string_view, double price, std::string_view currencyCode,
                                      std::string_view orderId, std::string_view, bool, StorePaths) {
  attribution::Event event;
  event.token = Configs().logPurchase;
  event.revenue = price;
  event.currency = std::string(currencyCode);
  // The order id is the only identifier sent; the product id and the receipt are ignored.
  event.transactionId = std::string(orderId);
  attribution::AttributionService::DefaultInstance()->TrackEvent(event);
}

void AnalyticAttribution::SetPushToken(std::string_view pushToken) {
  attribution::AttributionService::DefaultInstance()->SetPushToken(pushToken);
}

void AnalyticAttribution::OnAdRevenuePaidEvent(const AdRevenueInfo& adInfo) {
  attribution::AdRevenue adRevenue;
  adRevenue.source = std::string(attribution::kAdRevenueSourceTovakAds);
  adRevenue.revenue = adInfo.Revenue;
  // The currency is fixed, so adInfo.Revenue has to be in US dollars already.
  adRevenue.currency = std::string(AnalyticValues::UsDollar);
  adRevenue.network = adInfo.NetworkName;
  adRevenue.adUnit = adInfo.AdUnitIdentifier;
  adRevenue.placement = adInfo.Placement;
  attribution::AttributionService::DefaultInstance()->TrackAdRevenue(adRevenue);
}

}  // namespace tovak::game
