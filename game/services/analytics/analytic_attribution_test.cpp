/*
 * Checks what the attribution provider writes to its SDK, by comparing the sink's records as JSON
 * lines. The first two tests make the provider alone, so nothing but its own code can write to the
 * sinks. The last one makes the whole facade, because an attribution needs the events provider to
 * become user properties.
 */
#include "game/services/analytics/analytic_attribution.h"

#include <gtest/gtest.h>

#include "engine/testing/log_capture.h"
#include "game/services/analytics/analytic_test_util.h"

namespace tovak::game {
namespace {

using engine::LogLevel;

class AnalyticAttributionTest : public testing::AnalyticsTest {};

TEST_F(AnalyticAttributionTest, StartsTheSdkWithTheBuildTokenAndFixedOptions) {
  AnalyticAttribution provider;
  const sdk::attribution::Config* config = attribution->StartedConfig();
  // Stops here on null, as the next check reads through the pointer.
  ASSERT_NE(config, nullptr);
  // Checked on its own because the start record below does not show the callback.
  EXPECT_TRUE(config->attributionChanged);
  // The adjacent raw strings join into one, so this expects a single record with every option in
  // it, and a changed option fails the test.
  EXPECT_EQ(Lines(*attributionSink),
            (std::vector<std::string>{R"({"start":{"app_token":"app-token","environment":"production",)"
                                      R"("log_level":"error","send_in_background":false,"launch_deferred_deeplink":true,)"
                                      R"("read_advertising_id":true,"ad_services_attribution":true}})"}));
}

TEST_F(AnalyticAttributionTest, ReportsPurchasesAdRevenueAndThePushTokenOnly) {
  AnalyticAttribution provider;
  // The format "REWARDED" and the precision "estimated" are set here but must not turn up in the
  // expected ad revenue line.
  const AdRevenueInfo revenue{"net-a", "unit-1", "REWARDED", "FreeWheel", 0.013, "estimated"};
  // Sent with the production flag false, and the purchase is still expected in the sink.
  provider.Report(
      analytics::LogPurchase{"gems_1", 4.99, "EUR", "Xk2Lm9Qa0Pz7Rt1", "receipt", false, StorePaths::GAME_TABLE});
  provider.Report(analytics::OnAdRevenuePaidEvent{revenue});
  provider.Report(analytics::SetPushToken{"token"});
  // Everything else is not the attribution SDK's business.
  provider.Report(analytics::StoreOpen{StorePaths::GAME_TABLE});
  provider.Report(analytics::BalanceChange{-50, "gem", "play"});
  provider.Report(analytics::BalanceUpdate{10});
  provider.Report(analytics::Log{"line"});
  provider.Report(analytics::GameFinish{1, true, 2, 0, 0, 1, -1});
  provider.Report(analytics::SetAttributes{"c", "n", "g"});
  // The whole list is compared, so three lines also prove that the six other events left nothing
  // behind.
  EXPECT_EQ(AttributionLines(),
            (std::vector<std::string>{
                R"({"event":"purchase-token","revenue":4.99,"currency":"EUR","transaction_id":"Xk2Lm9Qa0Pz7Rt1"})",
                R"({"ad_revenue":"tovak_ads","revenue":0.013,"currency":"USD","network":"net-a","ad_unit":"unit-1",)"
                R"("placement":"FreeWheel"})",
                R"({"push_token":"token"})"}));
  // Without the facade there is no events provider, so any record here would have come from the
  // attribution provider itself.
  EXPECT_TRUE(analyticsSink->Records().empty());
}

TEST_F(AnalyticAttributionTest, AnAttributionBecomesUserPropertiesThroughTheFacade) {
  // Makes both providers first: one hands the SDK its callback, the other turns the result into
  // user properties.
  AnalyticFactory::Instance().Touch();
  engine::testing::LogCapture log;
  // The null case runs first, while the sink is still empty, so the check can ask for no records
  // at all.
  attribution->ReportAttribution(nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Attribution callback returned null."));
  EXPECT_TRUE(analyticsSink->Records().empty());

  sdk::attribution::Attribution install{"summer", "ads-net", "group-a"};
  attribution->ReportAttribution(&install);
  EXPECT_EQ(Lines(*analyticsSink), (std::vector<std::string>{R"({"user_property":"campaign_name","value":"summer"})",
                                                             R"({"user_property":"campaign_network","value":"ads-net"})",
                                                             R"({"user_property":"ad_group","value":"group-a"})"}));
}

}  // namespace
}  // namespace tovak::game
