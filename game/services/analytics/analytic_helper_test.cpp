#include "game/services/analytics/analytic_helper.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/random.h"
#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/resources/resources_test_util.h"
#include "engine/testing/log_capture.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/foundation/runtime/logger_configs.h"
#include "game/services/analytics/analytic_test_util.h"
#include "game/services/iap/iap_test_util.h"
#include "sdk/ads/ads_service.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using sdk::purchasing::PurchaseOutcome;

class AnalyticHelperTest : public testing::IAPTest, protected testing::AnalyticsStandIns {
 protected:
  AnalyticHelperTest() {
    // CRASH leaves sendCrashLog out and its lines still reach the crash reporter; QUIET switches
    // that off.
    assets.Write("LoggerConfigs.json",
                 R"({"tags": [{"tag": "CRASH"}, {"tag": "QUIET", "sendCrashLog": false}]})");
    LoggerConfigs::ResetForTests();
    engine::Random::InitState(7);
    engine::Prefs::SetStore(prefs);
    PrefsUtils::ClearCacheForTests();
    // Makes the facade first, so the attribution start record is already in its sink when a test
    // begins and has to be counted there.
    AnalyticFactory::Instance().Touch();
    helper = std::make_unique<AnalyticHelper>();
  }
  ~AnalyticHelperTest() override {
    // Goes first, so that the helper drops its subscriptions and clears the logger's sink before
    // the resets below and the base destructors run.
    helper.reset();
    LoggerConfigs::ResetForTests();
    PrefsUtils::ClearCacheForTests();
    engine::Prefs::SetStore(nullptr);
  }

  // The next run of the app: a fresh facade and helper over the kept stores.
  void Restart() {
    // Clearing the cache makes the next run read the reported ids from the kept store. The new
    // helper must exist before LoadStore(), or it would miss the purchases delivered again while
    // the store loads.
    helper.reset();
    PrefsUtils::ClearCacheForTests();
    StartRun();
    helper = std::make_unique<AnalyticHelper>();
    LoadStore();
  }
  size_t ReportedPurchases() const {
    size_t count = 0;
    // The prefix includes the closing quote of the name, so an event whose name merely begins with
    // the same word is not counted.
    for (const std::string& line : Lines(*analyticsSink)) count += line.starts_with(R"({"event":"purchase")");
    return count;
  }
  // The order ids of the attribution purchase records.
  std::vector<std::string> AttributedOrders() const {
    std::vector<std::string> orders;
    // The start record has no transaction_id, and reading the field without the check would not be
    // meaningful for it.
    for (const testing::Record& record : attributionSink->Records())
      if (record.contains("transaction_id")) orders.push_back(record["transaction_id"]);
    return orders;
  }

  std::shared_ptr<engine::MemoryStore> prefs = std::make_shared<engine::MemoryStore>();
  engine::testing::LogCapture quiet;  // the tagged lines also go to the engine log
  engine::resources_test::TempAssets assets;
  std::unique_ptr<AnalyticHelper> helper;
};

TEST_F(AnalyticHelperTest, OnlyASucceededPurchaseIsLoggedWithTheStoresTransactionId) {
  LoadStore();
  // Applies to the first Buy; the second one succeeds.
  service->QueuePurchaseOutcome(PurchaseOutcome::UserCancelled);
  Buy("gems_1");
  ASSERT_EQ(purchases.size(), 1u);
  // The completion did arrive, as the count above shows, so the empty sinks prove that the helper
  // filtered it out by IsSuccess().
  EXPECT_TRUE(analyticsSink->Records().empty());
  EXPECT_TRUE(AttributionLines().empty());

  Buy("gems_2");
  ASSERT_EQ(purchases.size(), 2u);
  ASSERT_TRUE(purchases[1].IsSuccess());
  EXPECT_EQ(Lines(*analyticsSink),
            (std::vector<std::string>{
                R"({"event":"purchase","params":{"path":"game_table","value":1.99,"currency":"USD"}})"}));
  const std::vector<testing::Record> records = attributionSink->Records();
  ASSERT_EQ(records.size(), 2u);  // the start and the purchase
  EXPECT_EQ(records[1]["event"], "purchase-token");
  EXPECT_EQ(records[1]["revenue"], 1.99);
  EXPECT_EQ(records[1]["currency"], "USD");
  EXPECT_EQ(records[1]["transaction_id"], purchases[1].TransactionId());
}

TEST_F(AnalyticHelperTest, APurchaseTheStoreDeliversAgainIsReportedOnce) {
  LoadStore();
  Buy("gems_1");  // nobody confirms it: the store delivers it again at every start
  ASSERT_EQ(purchases.size(), 1u);
  const std::string transactionId = purchases[0].TransactionId();
  Restart();
  Restart();
  // This list holds the deliveries of the current run, hence one entry after three runs.
  ASSERT_EQ(purchases.size(), 1u);
  EXPECT_EQ(purchases[0].TransactionId(), transactionId);  // delivered again
  // The sinks collect across the runs: one record for three deliveries means the stored id held
  // back the two repeats.
  EXPECT_EQ(ReportedPurchases(), 1u);
  EXPECT_EQ(AttributedOrders(), std::vector<std::string>{transactionId});
}

TEST_F(AnalyticHelperTest, APurchaseWhoseRecordCannotBeCommittedIsReportedAtItsNextDelivery) {
  LoadStore();
  // The commit now answers false, so the helper takes the id out of the list again and writes the
  // warning. An id left there would make the next delivery look reported, and the purchase would
  // never be logged.
  prefs->SetFailSaves(true);
  engine::testing::LogCapture log;
  Buy("gems_1");
  EXPECT_EQ(ReportedPurchases(), 0u);
  const std::string transactionId = purchases.at(0).TransactionId();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "AnalyticHelper: the purchase of gems_1 (transaction '" + transactionId +
                                                  "') is reported when the store delivers it again"));
  // Lifted before the restart, so the record of the repeated delivery can be committed and the
  // report follows it.
  prefs->SetFailSaves(false);
  Restart();
  EXPECT_EQ(ReportedPurchases(), 1u);
  EXPECT_EQ(AttributedOrders(), std::vector<std::string>{transactionId});
}

TEST_F(AnalyticHelperTest, APurchaseOfAProductTheStoreDoesNotOfferGivesAnExceptionLineOnly) {
  LoadStore();
  engine::testing::LogCapture log;
  // Calls the handler directly with a successful result, so the product lookup is the step that
  // ends it. The two spaces in the expected text come from the helper's message.
  helper->OnPurchaseCompleteEvent(&Iap(), PurchaseCompleteArgs("gems_3", "receipt", true, std::nullopt));
  EXPECT_EQ(log.Texts(LogLevel::Exception),
            (std::vector<std::string>{"std::runtime_error: gems_3  product is not exist in productList"}));
  EXPECT_TRUE(analyticsSink->Records().empty());
  EXPECT_TRUE(AttributionLines().empty());
}

TEST_F(AnalyticHelperTest, SignInResultsAreLoggedWithTheirPathAndState) {
  // The third argument selects the path, false giving NormalLogin and true AccountLinking. A
  // failure sends its error text as the state, a success the fixed word.
  Raise(LoginCompletedEvent(AuthenticationType::GameAccount, "", false, "network down"));
  Raise(LoginCompletedEvent(AuthenticationType::SocialAccount, "p-1", true, ""));
  EXPECT_EQ(Lines(*analyticsSink),
            (std::vector<std::string>{
                R"({"event":"login_completed","params":{"type":"google","path":"NormalLogin","state":"network down"}})",
                R"({"event":"login_completed","params":{"type":"facebook","path":"AccountLinking","state":"success"}})"}));
}

TEST_F(AnalyticHelperTest, AdImpressionsAndBannerClicksReachTheFacade) {
  const AdRevenueInfo info{"net-a", "unit-1", "BANNER", "Main", 0.5, "exact"};
  helper->OnAdRevenuePaidEvent("unit-1", info);
  helper->OnBannerClickedEvent("unit-1", info);
  const std::vector<std::string> lines = Lines(*analyticsSink);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].starts_with(R"({"event":"ad_impression")"));
  EXPECT_EQ(lines[1], R"({"event":"banner_clicked","params":{"ad_unit_name":"unit-1"}})");
  // Two events went in and one line came out: the attribution provider passes over the banner
  // click.
  EXPECT_EQ(AttributionLines().size(), 1u);
}

TEST_F(AnalyticHelperTest, TheAdSdksPaidImpressionsAndBannerClicksAreReported) {
  auto sink = std::make_shared<sdk::analytics::MemorySink>();
  auto ads = sdk::ads::AdsService::Create(sink);
  sdk::ads::AdsScript instant;
  // Without delays, one world.Step() is enough for the initialization and another for the loads.
  instant.initializationDelayMs = 0;
  instant.loadDelayMs = 0;
  ads->SetScript(instant);
  sdk::ads::AdsService::SetDefaultInstance(ads);
  // The helper looks the ads service up in its constructor only, so the fixture's helper still
  // listens to the earlier instance and has to be replaced after SetDefaultInstance.
  helper = std::make_unique<AnalyticHelper>();  // over the installed SDK
  ads->InitializeSdk({"unit-r", "unit-b"});
  world.Step();
  ads->LoadRewardedAd("unit-r");
  ads->CreateBanner("unit-b", sdk::ads::BannerPosition::BottomCenter);
  world.Step();
  ads->ShowRewardedAd("unit-r", "fortune_wheel_rewarded");
  ads->ShowBanner("unit-b");
  world.Step();
  ads->ClickBanner("unit-b");
  EXPECT_EQ(Lines(*analyticsSink),
            (std::vector<std::string>{
                R"({"event":"ad_impression","params":{"ad_platform":"TovakAds","ad_source":"StandInNetwork","ad_unit_name":"unit-r","ad_format":"REWARDED","value":0.02,"currency":"USD","precision":"exact"}})",
                R"({"event":"ad_impression","params":{"ad_platform":"TovakAds","ad_source":"StandInNetwork","ad_unit_name":"unit-b","ad_format":"BANNER","value":0.0005,"currency":"USD","precision":"exact"}})",
                R"({"event":"banner_clicked","params":{"ad_unit_name":"unit-b"}})"}));
  EXPECT_EQ(AttributionLines().size(), 2u);
  // Destroyed here because the local ads service ends with the test body, while the fixture would
  // release the helper later.
  helper.reset();
  sdk::ads::AdsService::SetDefaultInstance(nullptr);
}

TEST_F(AnalyticHelperTest, OnlyCrashLogTagsReachTheCrashReporterAndOtherThreadsWaitForTheMainOne) {
  Logger::LogInfo("quiet line", "QUIET");
  Logger::LogError("loud line", "CRASH");
  EXPECT_EQ(Lines(*crashSink), (std::vector<std::string>{R"({"log":"loud line"})"}));

  std::thread worker([] { Logger::LogWarning("from a worker", "CRASH"); });
  worker.join();
  // Still just the loud line: off the main thread the helper copies the text and posts it, and
  // join() guarantees that this has happened before the check. The next frame delivers it.
  EXPECT_EQ(crashSink->Records().size(), 1u);
  world.Step();
  EXPECT_EQ(Lines(*crashSink).back(), R"({"log":"from a worker"})");
}

TEST_F(AnalyticHelperTest, AFailingCrashLogNeverReachesTheLogger) {
  engine::testing::LogCapture log;
  // The reporter throws inside the facade; the helper catches that and writes it to the engine
  // log, so the logging call returns normally and the following line goes through.
  crash->FailNextCalls(1);
  EXPECT_NO_THROW(Logger::LogError("lost line", "CRASH"));
  EXPECT_TRUE(log.Contains(LogLevel::Exception, "std::runtime_error: crash: call failed"));
  Logger::LogError("next line", "CRASH");
  EXPECT_EQ(Lines(*crashSink), (std::vector<std::string>{R"({"log":"next line"})"}));
}

TEST_F(AnalyticHelperTest, TheHelperLetsGoOfEverythingItSubscribed) {
  // With the helper alive, the line and the sign-in below would each leave a record.
  helper.reset();
  Logger::LogError("after", "CRASH");
  Raise(LoginCompletedEvent(AuthenticationType::Guest, "p-1", false, ""));
  EXPECT_TRUE(crashSink->Records().empty());
  EXPECT_TRUE(analyticsSink->Records().empty());
  EXPECT_EQ(Iap().OnPurchaseCompleteEvent.Count(), 1u);  // the test's own
}

}  // namespace
}  // namespace tovak::game
