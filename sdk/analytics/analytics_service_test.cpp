/*
 * Checks AnalyticsService by what it leaves behind. The fixture's tests make calls on a service
 * over a MemorySink and compare the kept records with exact compact JSON; a dropped call shows as
 * an empty sink plus an error line, a scripted failure as an exception. The last test uses the
 * default instance, static state that outlives a test, so it resets it before and after.
 */
#include "sdk/analytics/analytics_service.h"

#include <gtest/gtest.h>

#include "engine/testing/log_capture.h"

namespace tovak::sdk::analytics {
namespace {

using engine::LogLevel;

class AnalyticsServiceTest : public ::testing::Test {
 protected:
  // Declared before `service`, which is built from it: members are made in the order they are
  // declared.
  std::shared_ptr<MemorySink> sink = std::make_shared<MemorySink>();
  AnalyticsService service{sink};
};

TEST_F(AnalyticsServiceTest, CallsBecomeRecordsWithParametersInOrderAndOfTheirKind) {
  // An integer, a real and a text: "1" must stay quoted in the record although it holds only a
  // digit.
  service.LogEvent("game_finish", {{"amount", int64_t{-5}}, {"multiplier", 1.5}, {"rewarded", std::string("1")}});
  service.LogEvent(StandardEvents::LevelUp);
  service.SetUserProperty("balance", "9000000000");
  service.SetUserId("p-1");
  const std::vector<Record> records = sink->Records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].dump(), R"({"event":"game_finish","params":{"amount":-5,"multiplier":1.5,"rewarded":"1"}})");
  EXPECT_EQ(records[1].dump(), R"({"event":"level_up","params":{}})");
  EXPECT_EQ(records[2].dump(), R"({"user_property":"balance","value":"9000000000"})");
  EXPECT_EQ(records[3].dump(), R"({"user_id":"p-1"})");
}

TEST_F(AnalyticsServiceTest, NamelessCallsAreDroppedWithAnErrorLine) {
  engine::testing::LogCapture log;
  service.LogEvent("", {{"button_type", std::string("x")}});
  service.SetUserProperty("", "1");
  EXPECT_TRUE(sink->Records().empty());
  EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{"[analytics] an event without a name is dropped",
                                                                   "[analytics] a user property without a name is dropped"}));
}

TEST_F(AnalyticsServiceTest, ScriptedFailuresThrowAndKeepNothing) {
  service.FailNextCalls(1);
  EXPECT_THROW(service.LogEvent("store_open"), std::runtime_error);
  // Only one failure was scripted, so this call is kept; a record of the failed one would make the
  // count 2.
  service.LogEvent("store_open");
  EXPECT_EQ(sink->Records().size(), 1u);
}

TEST(AnalyticsServiceDefaultTest, TheDefaultIsMadeOverMemoryUntilOneIsInstalled) {
  AnalyticsService::SetDefaultInstance(nullptr);
  auto made = AnalyticsService::DefaultInstance();
  EXPECT_EQ(AnalyticsService::DefaultInstance(), made);
  EXPECT_NE(std::dynamic_pointer_cast<MemorySink>(made->Sink()), nullptr);
  auto installed = std::make_shared<AnalyticsService>(nullptr);
  AnalyticsService::SetDefaultInstance(installed);
  EXPECT_EQ(AnalyticsService::DefaultInstance(), installed);
  installed->LogEvent("kept_nowhere");  // a null sink keeps nothing
  // Keeps the service without a sink from staying the default for tests that run later.
  AnalyticsService::SetDefaultInstance(nullptr);
}

}  // namespace
}  // namespace tovak::sdk::analytics
