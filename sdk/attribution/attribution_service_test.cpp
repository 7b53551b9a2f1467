/*
 * Drives AttributionService over a MemorySink and checks the exact JSON of its records, the log
 * lines of refused calls and what reaches the callback. The fixture owns the sink, the service and
 * the list reported, which the configured callback fills; a test starts the service with
 * Configured() and then reads the sink and the list.
 */
#include "sdk/attribution/attribution_service.h"

#include <gtest/gtest.h>

#include "engine/testing/log_capture.h"

namespace tovak::sdk::attribution {
namespace {

using analytics::MemorySink;
using Log = engine::LogLevel;

class AttributionServiceTest : public ::testing::Test {
 protected:
  // Several values differ from the defaults of Config, so the start record shows that they were
  // carried over; sendInBackground, launchDeferredDeeplink and adServicesAttribution keep theirs.
  Config Configured() {
    Config config;
    config.appToken = "app-token";
    config.environment = Environment::Production;
    config.logLevel = LogLevel::Error;
    config.readAdvertisingId = true;
    // Captures the fixture, so the callback must not be called after the test object is gone. A
    // null attribution is noted as a text, which tells it from an empty campaign.
    config.attributionChanged = [this](const Attribution* attribution) {
      reported.push_back(attribution ? attribution->campaign : "<null>");
    };
    return config;
  }

  // Must stay above service, whose initializer reads it: members are initialized in the order they
  // are declared.
  std::shared_ptr<MemorySink> sink = std::make_shared<MemorySink>();
  AttributionService service{sink};
  std::vector<std::string> reported;
};

TEST_F(AttributionServiceTest, StartedServiceTracksEventsRevenueAndThePushToken) {
  service.Start(Configured());
  ASSERT_TRUE(service.IsStarted());
  Event purchase{"purchase-token", 1.99, "EUR", "Xk2"};
  service.TrackEvent(purchase);
  // No revenue and no transaction id: the record shrinks to the event key alone.
  service.TrackEvent(Event{"open-token", std::nullopt, "", ""});
  service.TrackAdRevenue(AdRevenue{std::string(kAdRevenueSourceTovakAds), 0.002, "USD", "net", "unit-1", "Main"});
  service.SetPushToken("tok\nen");
  const std::vector<Record> records = sink->Records();
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0].dump(),
            R"({"start":{"app_token":"app-token","environment":"production","log_level":"error",)"
            R"("send_in_background":false,"launch_deferred_deeplink":true,"read_advertising_id":true,)"
            R"("ad_services_attribution":false}})");
  EXPECT_EQ(records[1].dump(), R"({"event":"purchase-token","revenue":1.99,"currency":"EUR","transaction_id":"Xk2"})");
  EXPECT_EQ(records[2].dump(), R"({"event":"open-token"})");
  EXPECT_EQ(records[3].dump(), R"({"ad_revenue":"tovak_ads","revenue":0.002,"currency":"USD","network":"net",)"
                               R"("ad_unit":"unit-1","placement":"Main"})");
  // In the raw string \n is a backslash and an n, because the dump escapes the line break of the
  // token.
  EXPECT_EQ(records[4].dump(), R"({"push_token":"tok\nen"})");
}

TEST_F(AttributionServiceTest, RefusedStartsAndCallsBeforeAStartAreDroppedWithALine) {
  engine::testing::LogCapture log;
  Config noToken = Configured();
  noToken.appToken.clear();
  service.Start(noToken);
  EXPECT_FALSE(service.IsStarted());
  service.TrackEvent(Event{"purchase-token", 1.0, "USD", "x"});
  service.ReportAttribution(nullptr);  // nobody to tell yet
  EXPECT_TRUE(sink->Records().empty());
  EXPECT_TRUE(reported.empty());
  EXPECT_TRUE(log.Contains(Log::Error, "[attribution] no app token: not started"));
  EXPECT_TRUE(log.Contains(Log::Warning, "[attribution] not started: event dropped"));

  // The refused start left the service unstarted, so the first of these succeeds and the second is
  // ignored.
  service.Start(Configured());
  service.Start(Configured());
  EXPECT_TRUE(log.Contains(Log::Warning, "[attribution] already started: the second start is ignored"));
  service.TrackEvent(Event{"", 1.0, "USD", "x"});
  EXPECT_TRUE(log.Contains(Log::Error, "[attribution] an event without a token is dropped"));
  EXPECT_EQ(sink->Records().size(), 1u);  // the one start
}

TEST_F(AttributionServiceTest, AReportedAttributionReachesTheCallbackAndTheRecord) {
  service.Start(Configured());
  Attribution install{"summer", "ads-net", "group-a"};
  service.ReportAttribution(&install);
  service.ReportAttribution(nullptr);
  EXPECT_EQ(reported, (std::vector<std::string>{"summer", "<null>"}));
  const std::vector<Record> records = sink->Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1].dump(), R"({"attribution":{"campaign":"summer","network":"ads-net","adgroup":"group-a"}})");
  EXPECT_EQ(records[2].dump(), R"({"attribution":null})");
}

TEST_F(AttributionServiceTest, ScriptedFailuresThrow) {
  service.Start(Configured());
  service.FailNextCalls(1);
  EXPECT_THROW(service.SetPushToken("t"), std::runtime_error);
  EXPECT_NO_THROW(service.SetPushToken("t"));
  // The start and the second token; the call that threw left no record.
  EXPECT_EQ(sink->Records().size(), 2u);
}

}  // namespace
}  // namespace tovak::sdk::attribution
