/*
 * Starts the attribution SDK and turns three kinds of analytics events into its calls. The build's
 * values sit in one static object that must be filled before the provider is made, because the
 * constructor copies the app token into the SDK's configuration. Data also comes back: the SDK
 * calls OnAttributionChanged, which sends the campaign values to the facade as a new event.
 */
#include "game/services/analytics/analytic_attribution.h"

#include "engine/core/debug.h"
#include "game/services/analytics/analytic_factory.h"

namespace tovak::game {
namespace {

namespace attribution = sdk::attribution;

// A static inside a function is made on first use, so SetConfigs can run at any point of start-up
// without depending on the order in which globals are made.
AttributionBuildConfigs& BuildConfigs() {
  static AttributionBuildConfigs configs;
  return configs;
}

}  // namespace

AnalyticAttribution::AnalyticAttribution() {
  attribution::Config config;
  config.appToken = Configs().appToken;
  config.environment = attribution::Environment::Production;
  config.logLevel = attribution::LogLevel::Error;
  config.sendInBackground = false;
  config.launchDeferredDeeplink = true;
  config.readAdvertisingId = true;
  config.adServicesAttribution = true;
  // A static function, so the SDK holds no pointer to this provider.
  config.attributionChanged = &AnalyticAttribution::OnAttributionChanged;
  attribution::AttributionService::DefaultInstance()->Start(std::move(config));
}

const AttributionBuildConfigs& AnalyticAttribution::Configs() { return BuildConfigs(); }
// Replaces both values together. A later change no longer reaches the app token of a started SDK,
// but the purchase token is read anew for each purchase.
void AnalyticAttribution::SetConfigs(AttributionBuildConfigs configs) { BuildConfigs() = std::move(configs); }

void AnalyticAttribution::OnAttributionChanged(const attribution::Attribution* attribution) {
  if (!attribution) {
    engine::Debug::LogWarning("Attribution callback returned null.");
    return;
  }
  // The facade hands this event to this provider too, where Report passes over it, so the callback
  // does not start a loop.
  AnalyticFactory::Instance().Report(
      analytics::SetAttributes{attribution->campaign, attribution->network, attribution->adgroup});
}

void AnalyticAttribution::Report(const analytics::Event& event) {
  if (const auto* purchase = std::get_if<analytics::LogPurchase>(&event)) {
    TrackPurchase(*purchase);
  } else if (const auto* revenue = std::get_if<analytics::OnAdRevenuePaidEvent>(&event)) {
    TrackAdRevenue(revenue->adInfo);
  } else if (const auto* token = std::get_if<analytics::SetPushToken>(&event)) {
    attribution::AttributionService::DefaultInstance()->SetPushToken(token->pushToken);
  }
}

// Only price, currency and order id go out, with the order id as the transaction id. The
// production flag is not looked at, so test purchases are reported as well.
void AnalyticAttribution::TrackPurchase(const analytics::LogPurchase& purchase) {
  attribution::Event event;
  event.token = Configs().logPurchase;
  event.revenue = purchase.price;
  event.currency = std::string(purchase.currencyCode);
  event.transactionId = std::string(purchase.orderId);
  attribution::AttributionService::DefaultInstance()->TrackEvent(event);
}

void AnalyticAttribution::TrackAdRevenue(const AdRevenueInfo& adInfo) {
  attribution::AdRevenue adRevenue;
  adRevenue.source = std::string(attribution::kAdRevenueSourceTovakAds);
  adRevenue.revenue = adInfo.Revenue;
  // The currency is fixed: the revenue is passed on unconverted and labelled as US dollars. The ad
  // format and the precision are not sent.
  adRevenue.currency = std::string(AnalyticValues::UsDollar);
  adRevenue.network = adInfo.NetworkName;
  adRevenue.adUnit = adInfo.AdUnitIdentifier;
  adRevenue.placement = adInfo.Placement;
  attribution::AttributionService::DefaultInstance()->TrackAdRevenue(adRevenue);
}

}  // namespace tovak::game
