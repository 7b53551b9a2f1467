/*
 * Runs the provider against recording sinks for the analytics SDK and the crash reporter and
 * compares what arrives there with the expected JSON text. Part of the tests use a default-built
 * provider that is ready from the start, so a report reaches the sinks before the call returns.
 * The others hold the dependency check open, fill the queue, then answer the check and look at
 * what is delivered, kept or lost. The sinks come from the fixture, so a test that checks in
 * several rounds clears them in between.
 */
#include "game/services/analytics/analytic_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "game/services/analytics/analytic_test_util.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using sdk::remoteconfig::DependencyStatus;

// Adds to the shared analytics fixture a dependency check that the test answers by hand.
class AnalyticEventsTest : public testing::AnalyticsTest {
 protected:
  // A provider whose dependency check answers only when the test says so.
  std::unique_ptr<AnalyticEvents> Waiting() {
    // The lambda reads the member when the provider calls it, not when the lambda is made, so a
    // test that wants a new source must assign it before calling this. It also holds the fixture's
    // address, which stays valid because the providers are locals of the test body.
    return std::make_unique<AnalyticEvents>([this] { return check.GetTask(); });
  }
  // Answering it resumes the provider's start-up inside the call, so the tests can check the
  // result on the very next line.
  engine::TaskCompletionSource<DependencyStatus> check;
};

// One table row: the reports sent in order and the lines they must leave in both sinks.
struct OperationCase {
  const char* label;
  std::vector<analytics::Event> reports;
  std::vector<std::string> analytics;
  // Defaults to empty so that rows about analytics can leave it out. It is still compared, so a
  // stray crash-reporter line fails such a row.
  std::vector<std::string> crash = {};
};

TEST_F(AnalyticEventsTest, EveryOperationSendsItsEventPropertyOrLine) {
  // The fourth field, "Main", has no counterpart in the expected ad_impression line, while that
  // line's platform and currency are not taken from these fields.
  AdRevenueInfo info{"net-a", "unit-1", "BANNER", "Main", 0.0025, "exact"};
  // Expected lines are compared as text, so parameter order and number format count. Some rows pin
  // edge cases: a balance change of 0 is a spend, 1 is an earn, and -50 is a spend that keeps its
  // sign. The float 1.1f widens to the double 1.100000023841858. Flags differ by event: Rate sends
  // the numbers 1 and 0, GameFinish the texts "1" and "0", the wheel and chest rewards "True" and
  // "False".
  const std::vector<OperationCase> cases = {
      {"StoreOpen", {analytics::StoreOpen{StorePaths::GAME_TABLE}},
       {R"({"event":"store_open","params":{"path":"game_table"}})"}},
      {"LogStartCheckout", {analytics::LogStartCheckout{1.99, "USD", "gems_1", StorePaths::GAME_TABLE}},
       {R"({"event":"begin_checkout","params":{}})"}},
      {"LogPurchase",
       {analytics::LogPurchase{"gems_1", 1.99, "EUR", "order", "receipt", true, StorePaths::GAME_TABLE}},
       {R"({"event":"purchase","params":{"path":"game_table","value":1.99,"currency":"EUR"}})"}},
      {"WatchRewardedVideoClicked", {analytics::WatchRewardedVideoClicked{"free_wheel"}},
       {R"({"event":"rewarded_video_button_click","params":{"place":"free_wheel"}})"}},
      {"RewardedVideoShowComplete", {analytics::RewardedVideoShowComplete{"free_wheel", "success"}},
       {R"({"event":"rewarded_video_show_complete","params":{"place":"free_wheel","type":"success"}})"}},
      {"ShowInterstitial", {analytics::ShowInterstitial{"play"}},
       {R"({"event":"show_interstitial","params":{"place":"play"}})"}},
      {"InterstitialShowComplete", {analytics::InterstitialShowComplete{"no_fill"}},
       {R"({"event":"interstitial_show_complete","params":{"type":"no_fill"}})"}},
      {"BannerLoadComplete", {analytics::BannerLoadComplete{"main", "success"}},
       {R"({"event":"banner_load_complete","params":{"place":"main","type":"success"}})"}},
      {"AdMedianInitialize", {analytics::AdMedianInitialize{"initialized"}},
       {R"({"event":"ad_median_initialize","params":{"type":"initialized"}})"}},
      {"OnBannerClicked", {analytics::OnBannerClicked{"unit-7"}},
       {R"({"event":"banner_clicked","params":{"ad_unit_name":"unit-7"}})"}},
      {"OnAdRevenuePaidEvent", {analytics::OnAdRevenuePaidEvent{info}},
       {R"({"event":"ad_impression","params":{"ad_platform":"TovakAds","ad_source":"net-a","ad_unit_name":"unit-1",)"
        R"("ad_format":"BANNER","value":0.0025,"currency":"USD","precision":"exact"}})"}},
      {"LevelUp", {analytics::LevelUp{7}}, {R"({"event":"level_up","params":{"level":7}})"}},
      {"SetAttributes", {analytics::SetAttributes{"summer", "ads-net", "group-a"}},
       {R"({"user_property":"campaign_name","value":"summer"})",
        R"({"user_property":"campaign_network","value":"ads-net"})",
        R"({"user_property":"ad_group","value":"group-a"})"}},
      {"Rate", {analytics::Rate{true}, analytics::Rate{false}},
       {R"({"event":"rate_app","params":{"amount":1}})", R"({"event":"rate_app","params":{"amount":0}})"}},
      {"RateUsShowed", {analytics::RateUsShowed{}}, {R"({"event":"rate_us_showed","params":{}})"}},
      {"BalanceUpdate beyond 32 bits", {analytics::BalanceUpdate{5'000'000'123}},
       {R"({"user_property":"balance","value":"5000000123"})"}},
      {"InsufficientBalance", {analytics::InsufficientBalance{}},
       {R"({"event":"insufficient_balance","params":{}})"}},
      {"FortuneWheelRewardClaimed",
       {analytics::FortuneWheelRewardClaimed{"free", true}, analytics::FortuneWheelRewardClaimed{"special", false}},
       {R"({"event":"fortune_wheel_reward_claimed","params":{"type":"free","rewarded":"True"}})",
        R"({"event":"fortune_wheel_reward_claimed","params":{"type":"special","rewarded":"False"}})"}},
      {"LuckyChestRewardClaimed", {analytics::LuckyChestRewardClaimed{true}},
       {R"({"event":"lucky_chest_reward_claimed","params":{"rewarded":"True"}})"}},
      {"Log", {analytics::Log{"ADS: load failed"}}, {}, {R"({"log":"ADS: load failed"})"}},
      {"BalanceChange by sign",
       {analytics::BalanceChange{0, "gem", "play"}, analytics::BalanceChange{1, "gem", "welcome"},
        analytics::BalanceChange{-50, "gem", "play"}},
       {R"({"event":"spend_virtual_currency","params":{"currency":"gem","path":"play","value":0}})",
        R"({"event":"earn_virtual_currency","params":{"currency":"gem","path":"welcome","value":1}})",
        R"({"event":"spend_virtual_currency","params":{"currency":"gem","path":"play","value":-50}})"}},
      {"GameFinish",
       {analytics::GameFinish{100, true, 250, 2, 1, 2.5f, 30}, analytics::GameFinish{10, false, 0, 0, 0, 1.1f, -1}},
       {R"({"event":"game_finish","params":{"amount":250,"bet_amount":100,"board_index":1,"risk_index":2,)"
        R"("multiplier":2.5,"segment":30,"rewarded":"1"}})",
        R"({"event":"game_finish","params":{"amount":0,"bet_amount":10,"board_index":0,"risk_index":0,)"
        R"("multiplier":1.100000023841858,"segment":-1,"rewarded":"0"}})"}},
      {"RegisterButtonEvent", {analytics::RegisterButtonEvent{"main_lobby", "play"}},
       {R"({"event":"main_lobby","params":{"button_type":"play"}})"}},
      {"LoginCompleted", {analytics::LoginCompleted{"google", "NormalLogin", "success"}},
       {R"({"event":"login_completed","params":{"type":"google","path":"NormalLogin","state":"success"}})"}},
      {"CharacterChanged", {analytics::CharacterChanged{3}},
       {R"({"event":"character_changed","params":{"value":3}})"}},
      {"MenuOpened", {analytics::MenuOpened{"luckychest", true}, analytics::MenuOpened{"luckychest", false}},
       {R"({"event":"menu_opened","params":{"type":"luckychest","path":"user_clicked"}})",
        R"({"event":"menu_opened","params":{"type":"luckychest","path":"auto"}})"}},
  };
  AnalyticEvents events;
  // Stops here if the provider is not ready, since the reports would then stay queued and the rows
  // would fail for that one reason.
  ASSERT_TRUE(events.IsReadyToSend());
  for (const OperationCase& c : cases) {
    SCOPED_TRACE(c.label);
    // One provider serves all rows, so both sinks are emptied to keep a row from seeing the lines
    // of the row before.
    analyticsSink->Clear();
    crashSink->Clear();
    for (const analytics::Event& report : c.reports) events.Report(report);
    // Whole lists are compared, so a missing, extra or reordered line fails as well as a wrong
    // one.
    EXPECT_EQ(Lines(*analyticsSink), c.analytics);
    EXPECT_EQ(Lines(*crashSink), c.crash);
  }
}

TEST_F(AnalyticEventsTest, APushTokenIsSentInPiecesOfAtMost100Characters) {
  AnalyticEvents events;
  // 250 characters must give pieces of 100, 100 and 50, numbered from 0.
  const std::string longToken(250, 'a');
  events.Report(analytics::SetPushToken{longToken});
  // An empty token still sends the event, with no pieces.
  events.Report(analytics::SetPushToken{""});
  // A line break also ends a piece, even far below 100 characters, and is not itself sent.
  events.Report(analytics::SetPushToken{"first\nsecond"});
  const std::vector<sdk::analytics::Record> records = analyticsSink->Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0]["params"].dump(), sdk::analytics::Record({{"push_token_0", std::string(100, 'a')},
                                                                 {"push_token_1", std::string(100, 'a')},
                                                                 {"push_token_2", std::string(50, 'a')}})
                                             .dump());
  EXPECT_EQ(records[1].dump(), R"({"event":"push_token","params":{}})");
  EXPECT_EQ(records[2].dump(), R"({"event":"push_token","params":{"push_token_0":"first","push_token_1":"second"}})");
}

TEST_F(AnalyticEventsTest, ValueRecordsChooseTheCrashReporterActionByName) {
  AnalyticEvents events;
  events.LogEventWithValue("set_user_id", "p-1");
  events.LogEventWithValue("custom_key", nlohmann::json::array({"build", "42"}));
  events.LogEventWithValue("log", 42);             // not a text: dropped
  events.LogEventWithValue("custom_key", "build");  // not a pair: dropped
  events.LogEventWithValue("unknown", "x");
  // The user id goes to both SDKs, while the custom key goes to the crash reporter alone.
  EXPECT_EQ(Lines(*analyticsSink), (std::vector<std::string>{R"({"user_id":"p-1"})"}));
  EXPECT_EQ(Lines(*crashSink),
            (std::vector<std::string>{R"({"user_id":"p-1"})", R"({"custom_key":"build","value":"42"})"}));
  // Dropped records leave the queue like delivered ones, so they cannot block those behind them.
  EXPECT_EQ(events.QueuedCount(), 0u);
}

TEST_F(AnalyticEventsTest, TheLast100RecordsWaitForTheServicesAndGoFirstInOrder) {
  auto events = Waiting();
  // Of e0 to e149 the first 50 are pushed out, which leaves e50 to e149.
  for (int i = 0; i < 150; ++i) events->LogEventWithParam("e" + std::to_string(i), {});
  EXPECT_FALSE(events->IsReadyToSend());
  EXPECT_EQ(events->QueuedCount(), 100u);
  EXPECT_TRUE(analyticsSink->Records().empty());

  check.SetResult(DependencyStatus::Available);
  EXPECT_TRUE(events->IsReadyToSend());
  events->LogEventWithParam("after", {});
  const std::vector<sdk::analytics::Record> records = analyticsSink->Records();
  // 100 from the backlog plus "after". This must hold before the loop below indexes the records.
  ASSERT_EQ(records.size(), 101u);
  // Record 0 is e50 and record 99 is e149, hence the offset of 50.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(records[i]["event"], "e" + std::to_string(i + 50));
  EXPECT_EQ(records[100]["event"], "after");
}

// The queue's slots are reused: a slot that held a longer record, another kind of record or more
// parameters before is written over without leaving anything of the old record behind.
TEST_F(AnalyticEventsTest, RecordsWrittenOverReusedSlotsKeepNothingOfTheOldOnes) {
  auto events = Waiting();
  // Fills the queue to its limit with events of seven parameters and long texts, so the next
  // reports have to write over used slots.
  for (int i = 0; i < 100; ++i) {
    events->Report(analytics::OnAdRevenuePaidEvent{AdRevenueInfo{"a-long-network-name", "unit", "BANNER", "Main", 1.5, "exact"}});
  }
  // These four push out the four oldest, leaving 96 ad events. They cover an event, a property, a
  // crash-log line and an event without parameters, where a leftover parameter would show.
  events->Report(analytics::GameFinish{100, true, 250, 2, 1, 2.5f, 30});
  events->Report(analytics::BalanceUpdate{42});
  events->Report(analytics::Log{"line"});
  events->Report(analytics::RateUsShowed{});
  EXPECT_EQ(events->QueuedCount(), 100u);
  check.SetResult(DependencyStatus::Available);
  std::vector<std::string> lines = Lines(*analyticsSink);
  ASSERT_EQ(lines.size(), 99u);  // the crash-log line goes to the crash reporter alone
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{
                R"({"event":"game_finish","params":{"amount":250,"bet_amount":100,"board_index":1,"risk_index":2,)"
                R"("multiplier":2.5,"segment":30,"rewarded":"1"}})",
                R"({"user_property":"balance","value":"42"})", R"({"event":"rate_us_showed","params":{}})"}));
  EXPECT_EQ(Lines(*crashSink), (std::vector<std::string>{R"({"log":"line"})"}));

  // Round the ring again with shorter records of other kinds.
  analyticsSink->Clear();
  // The provider is ready now, so these are queued and delivered one at a time instead of as a
  // backlog.
  for (int i = 0; i < 100; ++i) events->Report(analytics::LevelUp{i});
  lines = Lines(*analyticsSink);
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(lines[99], R"({"event":"level_up","params":{"level":99}})");
  EXPECT_EQ(events->QueuedCount(), 0u);
}

TEST_F(AnalyticEventsTest, ServicesThatAreUnavailableOrWhoseCheckFailsGetNothingAllRun) {
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "check fails" : "unavailable");
    // The first pass has already answered its source, so the second needs a new one, set before
    // the provider is built.
    check = {};
    engine::testing::LogCapture log;
    auto events = Waiting();
    events->Report(analytics::Log{"held"});
    if (fails) {
      check.TrySetException(std::make_exception_ptr(std::runtime_error("no services")));
    } else {
      check.SetResult(DependencyStatus::UnavailableMissing);
    }
    // With the held log line that makes 121 records, so the oldest 21, the log line among them,
    // are dropped. The limit still applies when nothing will be delivered.
    for (int i = 0; i < 120; ++i) events->Report(analytics::RateUsShowed{});
    EXPECT_FALSE(events->IsReadyToSend());
    EXPECT_EQ(events->QueuedCount(), 100u);
    EXPECT_TRUE(analyticsSink->Records().empty());
    EXPECT_TRUE(crashSink->Records().empty());
    EXPECT_TRUE(log.Lines().empty());  // quietly
  }
}

TEST_F(AnalyticEventsTest, ADeliveryThatFailsLosesOnlyItsRecord) {
  engine::testing::World world;  // reports the start-up's escaped failure to the log
  engine::testing::LogCapture log;
  auto events = Waiting();
  events->Report(analytics::LevelUp{1});
  events->Report(analytics::LevelUp{2});
  events->Report(analytics::LevelUp{3});
  // Hits the first record of the backlog, level 1. The exception leaves the start-up task, which
  // has no caller to catch it, and ends up in the log.
  analytics->FailNextCalls(1);
  check.SetResult(DependencyStatus::Available);
  EXPECT_TRUE(log.Contains(LogLevel::Exception, "std::runtime_error: analytics: call failed"));
  // Readiness survives the failed delivery, otherwise levels 2 and 3 would never get another
  // chance.
  EXPECT_TRUE(events->IsReadyToSend());
  EXPECT_EQ(events->QueuedCount(), 2u);  // the backlog's rest waits for the next record

  // Delivers 2, 3 and 4 in that order and empties the queue, so the next failure is sure to hit
  // level 5.
  events->Report(analytics::LevelUp{4});
  analytics->FailNextCalls(1);
  EXPECT_THROW(events->Report(analytics::LevelUp{5}), std::runtime_error);  // later calls fail to their caller
  // Shows that a throw does not stop later deliveries.
  events->Report(analytics::LevelUp{6});
  std::vector<int64_t> levels;
  for (const auto& record : analyticsSink->Records()) levels.push_back(record["params"]["level"].get<int64_t>());
  // Only 1 and 5, the records whose calls failed, are missing, and the others keep their order.
  EXPECT_EQ(levels, (std::vector<int64_t>{2, 3, 4, 6}));
}

TEST_F(AnalyticEventsTest, ACheckAnsweringAfterTheProviderIsGoneChangesNothing) {
  auto events = Waiting();
  events->Report(analytics::RateUsShowed{});
  // Must come before the answer. The start-up task is handed a weak pointer to the state, so it
  // does not keep the queue alive, and the waiting record goes with the provider.
  events.reset();
  check.SetResult(DependencyStatus::Available);
  EXPECT_TRUE(analyticsSink->Records().empty());
}

}  // namespace
}  // namespace tovak::game
