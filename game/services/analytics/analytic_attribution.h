#pragma once
// AnalyticAttribution: the provider that starts the attribution SDK and reports purchases, ad revenue and
// the push token to it; every other analytics call does nothing here. The SDK is the installed default
// instance (sdk::attribution::AttributionService). When the SDK reports the install's attribution, the
// campaign, network and ad group go back through the facade (the events provider sets them as user
// properties). Main thread only.

#include <string>

#include "game/services/analytics/analytic_interface.h"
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

  // Reports purchases, paid ad impressions and the push token; passes over every other event.
  void Report(const analytics::Event& event) override;

 private:
  static void TrackPurchase(const analytics::LogPurchase& purchase);
  static void TrackAdRevenue(const AdRevenueInfo& adInfo);
};

}  // namespace tovak::game
