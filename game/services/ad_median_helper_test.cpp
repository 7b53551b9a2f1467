/*
 * Tests the ad policy end to end: remote settings go in through Start, the helper passes them to
 * the ad facade, and a scripted ads SDK answers. Results are read from recorded SDK calls,
 * analytics lines and bus events. Game time moves only when the world is stepped, so intervals can
 * be checked exactly. Services, preferences and the facade outlive a single test, which is why
 * SetUp and TearDown clear them.
 */
#include "game/services/ads/ad_median_helper.h"

#include <gtest/gtest.h>

#include "game/foundation/runtime/menu_service_test_util.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/runtime/services.h"
#include "game/services/ads/ad_events.h"
#include "game/services/ads/ad_test_util.h"
#include "game/services/analytics/analytic_test_util.h"
#include "game/services/remoteconfig/remote_config_test_util.h"
#include "game/services/services_events.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using nlohmann::json;

// The account and feature model as the application root would provide them.
class TestHost final : public IAdPolicyHost {
 public:
  bool HasRemoveAds() const override { return removeAds; }
  engine::Event<>& OnInventoryUpdate() override { return inventoryUpdate; }
  engine::Task<bool> IsDeviceLowEndAsync() override { return Answer(lowEnd); }

  void BuyRemoveAds() {
    // Set before the event goes out, so a listener that asks HasRemoveAds from its handler gets
    // the new answer.
    removeAds = true;
    inventoryUpdate.Invoke();
  }

  bool removeAds = false;
  bool lowEnd = false;
  engine::Event<> inventoryUpdate;

 private:
  // Never suspends, so the caller gets its answer without a frame passing.
  static engine::Task<bool> Answer(bool value) { co_return value; }
};

using TestMenu = testing::RecordingMenuService;

class AdMedianHelperTest : public remote_config_test::RemoteConfigTest,
                           protected testing::AnalyticsStandIns,
                           protected testing::AdsStandIn {
 protected:
  void SetUp() override {
    RemoteConfigTest::SetUp();
    PrefsUtils::ClearCacheForTests();
    RegisterServicesEvents();
    // The registry is given pointers to fixture members, so TearDown must empty it before the
    // fixture is destroyed.
    ServiceManager::Register<IAdPolicyHost>(&host);
    ServiceManager::Register<IMenuService>(&menu);
    AnalyticFactory::Instance().Touch();
    rewardedSubscription = EventBus::Instance().Get<RewardedVideoCompleteEvent>().Subscribe(
        EventHandler<RewardedVideoCompleteEvent>([this](const RewardedVideoCompleteEvent& e) {
          // Counts the reports already written when the event arrives, which lets a test prove
          // that analytics comes before the bus.
          const size_t reported = AnalyticsEvents("rewarded_video_show_complete").size();
          rewarded.push_back(e.Args->Place() + " " + (e.Args->IsSuccess() ? "earned" : "not earned") + " after " +
                             std::to_string(reported) + " reports");
        }));
  }
  void TearDown() override {
    rewardedSubscription.Reset();
    // The helper goes first, while the facade and the services it works with still exist.
    helper.reset();
    AdMedian::ResetForTests();
    ServiceManager::ClearForTests();
    PrefsUtils::ClearCacheForTests();
    RemoteConfigTest::TearDown();
  }

  // Serves these remote values, enables the policy and loads the settings as the application root does,
  // all at the clock's start; then steps until the facade is initialised (the banner is then offered).
  void Start(json values, bool waitForInit = true) {
    server->SetValues(std::move(values));
    // Starts from empty settings so that values of an earlier test cannot show through.
    RemoteConfigSettings::Instance() = Settings("{}");
    auto started = RemoteConfigManager::InitializeAsync();
    Settle(started);
    helper->Enable();
    auto load = helper->LoadAdSettingsAsync();
    Settle(load);
    // Skipped by tests whose settings are invalid, where the facade is never initialised and the
    // wait would fail.
    if (waitForInit) {
      ASSERT_TRUE(world.StepUntil([&] { return median().IsInit(); }, 100));
    }
  }
  // Runs frames without time passing until the task is done: the reads parse on the thread pool, and the
  // clock must not depend on how long that takes.
  template <class T>
  void Settle(const engine::Task<T>& task) {
    // The cap turns a task that never ends into a failed assertion instead of a hang.
    for (int i = 0; i < 10'000'000 && !task.IsCompleted(); ++i) world.TickWithoutAdvance();
    ASSERT_TRUE(task.IsCompleted());
  }
  std::vector<std::string> AnalyticsEvents(const std::string& name) const {
    std::vector<std::string> lines;
    // The closing quote in the pattern keeps an event name from matching a longer one that begins
    // with it.
    for (const std::string& line : Lines(*analyticsSink))
      if (line.find("\"event\":\"" + name + "\"") != std::string::npos) lines.push_back(line);
    return lines;
  }
  size_t InterstitialsShown() const {
    size_t count = 0;
    for (const std::string& line : AdRecords("shown")) count += line.find("INTER") != std::string::npos;
    return count;
  }

  TestHost host;
  TestMenu menu;
  // Built with the fixture, before SetUp registers the services; held by pointer so that TearDown
  // can end it early.
  std::unique_ptr<AdMedianHelper> helper = std::make_unique<AdMedianHelper>();
  std::vector<std::string> rewarded;
  engine::Subscription rewardedSubscription;
};

// Quick settings: the banner and rewarded types may show at once, interstitials every `interstitialMs`.
json Remote(bool autoAds = false, int interstitialMs = 5000) {
  // The place types are 0 for banner, 1 for interstitial and 2 for rewarded. The extra braces
  // around adunit_id make adunits an array of one object.
  const json settings = {
      {"banner_settings", {{"frequency", 0}}},
      {"interstitial_settings", {{"frequency", interstitialMs}}},
      {"rewarded_video_settings", {{"frequency", 0}}},
      {"syncFullScreenShowTimes", false},
      {"ad_places",
       {{"main_lobby_banner", {{"adunits", {{{"adunit_id", "unit-b"}}}}, {"adUnitTypeId", 0}, {"frequency", 0}}},
        {"main_lobby_interstitial", {{"adunits", {{{"adunit_id", "unit-i"}}}}, {"adUnitTypeId", 1}, {"frequency", 0}}},
        {"fortune_wheel_rewarded", {{"adunits", {{{"adunit_id", "unit-r"}}}}, {"adUnitTypeId", 2}, {"frequency", 0}}}}}};
  // ads_config travels as JSON text inside the outer JSON, so a test that changes one setting must
  // parse, edit and dump it again.
  return json{{"is_auto_ad_enabled", autoAds}, {"ads_config", settings.dump()}};
}

TEST_F(AdMedianHelperTest, RewardedResultsReachTheBusAfterTheirAnalyticsCall) {
  Start(Remote());
  const std::string place = "fortune_wheel_rewarded";
  median().ShowRewardedVideo(place);  // not loaded: refused, still reported
  median().LoadRewardedVideo(place);
  world.Step();
  median().ShowRewardedVideo(place);
  world.StepFor(1100);
  sdk::ads::AdsScript skipping = ads->Script();
  skipping.viewerSkips = true;
  ads->SetScript(skipping);
  median().LoadRewardedVideo(place);
  world.Step();
  median().ShowRewardedVideo(place);
  world.StepFor(1100);
  // The counts 1, 2 and 3 show that each report was already written when its event arrived;
  // written after it, they would be 0, 1 and 2.
  EXPECT_EQ(rewarded, (std::vector<std::string>{place + " not earned after 1 reports", place + " earned after 2 reports",
                                                place + " not earned after 3 reports"}));
  EXPECT_EQ(AnalyticsEvents("rewarded_video_show_complete"),
            (std::vector<std::string>{
                R"({"event":"rewarded_video_show_complete","params":{"place":"fortune_wheel_rewarded","type":"adnotloadedyetforshowing"}})",
                R"({"event":"rewarded_video_show_complete","params":{"place":"fortune_wheel_rewarded","type":"success"}})",
                R"({"event":"rewarded_video_show_complete","params":{"place":"fortune_wheel_rewarded","type":"userskipped"}})"}));
}

TEST_F(AdMedianHelperTest, TheBannerShowsOnceInitialisedAndOwningRemoveAdsHidesIt) {
  Start(Remote());
  world.Step();  // the banner loads
  EXPECT_TRUE(helper->IsBannerOnScreen());
  EXPECT_TRUE(ads->IsBannerVisible("unit-b"));
  EXPECT_EQ(AnalyticsEvents("ad_median_initialize"),
            (std::vector<std::string>{R"({"event":"ad_median_initialize","params":{"type":"valid"}})",
                                      R"({"event":"ad_median_initialize","params":{"type":"success"}})"}));

  // The purchase event runs its listeners within the call, so the banner is gone without a step.
  host.BuyRemoveAds();
  EXPECT_FALSE(helper->IsBannerOnScreen());
  EXPECT_FALSE(ads->HasBannerView("unit-b"));
  EXPECT_TRUE(host.inventoryUpdate.Empty());  // it stopped listening
  EXPECT_FALSE(helper->TryToShowBanner());
  // Exactly one record is expected after the purchase and the refused call; the earlier successful
  // load leaves none under this name.
  EXPECT_EQ(AnalyticsEvents("banner_load_complete"),
            (std::vector<std::string>{
                R"({"event":"banner_load_complete","params":{"place":"main_lobby_banner","type":"removed_ads"}})"}));
  EXPECT_FALSE(helper->TryToShowInterstitial("main_lobby_interstitial"));
}

TEST_F(AdMedianHelperTest, ABannerShowRefusedTooEarlyIsOfferedAgainOnceItsIntervalHasPassed) {
  json remote = Remote();
  json settings = json::parse(remote["ads_config"].get<std::string>());
  settings["banner_settings"]["frequency"] = 10000;  // counts from the app's start
  remote["ads_config"] = settings.dump();
  Start(remote);
  world.Step();  // loaded; the show is refused
  EXPECT_FALSE(helper->IsBannerOnScreen());
  EXPECT_FALSE(ads->IsBannerVisible("unit-b"));
  ASSERT_TRUE(world.StepUntil([&] { return ads->IsBannerVisible("unit-b"); }, 200));
  EXPECT_FLOAT_EQ(engine::Time::realtimeSinceStartup(), 10.0f);  // refused at 0.2 s, offered again 9.8 s later
  EXPECT_TRUE(helper->IsBannerOnScreen());
  // A single show: the refused attempt never reached the SDK.
  EXPECT_EQ(AdRecords("shown"), (std::vector<std::string>{R"({"shown":"BANNER","ad_unit":"unit-b"})"}));
}

// With automatic ads on: the count-down runs from the interstitial interval; when it runs out the first
// offer finds nothing loaded and loads, and the load's success offers the place again.
TEST_F(AdMedianHelperTest, TheInterstitialTimerShowsOnTheMainMenuAndStartsAgainAfterTheShow) {
  Start(Remote(true, 5000));
  EXPECT_TRUE(helper->AdTimer().IsRunning());
  // 5 s of count-down plus 200 ms for the load and the show that follows it.
  world.StepFor(5200);
  EXPECT_EQ(InterstitialsShown(), 1u);
  EXPECT_FALSE(helper->AdTimer().IsRunning());
  world.StepFor(1100);  // closed
  // The count-down starts again when the ad closes, not when it appears.
  EXPECT_TRUE(helper->AdTimer().IsRunning());
  world.StepFor(5200);
  EXPECT_EQ(InterstitialsShown(), 2u);
}

TEST_F(AdMedianHelperTest, TheInterstitialTimerShowsNothingOnAnotherMenu) {
  menu.current = MenuType::Store;
  Start(Remote(true, 5000));
  EXPECT_TRUE(helper->AdTimer().IsRunning());
  world.StepFor(6000);
  // The offer loaded the ad even here; only the show is held back by the menu.
  EXPECT_TRUE(median().IsLoaded("main_lobby_interstitial"));
  EXPECT_FALSE(helper->AdTimer().IsRunning());  // an offer that answers false leaves it stopped
  // Four more intervals pass to show that nothing restarts the stopped timer.
  world.StepFor(20000);
  EXPECT_EQ(InterstitialsShown(), 0u);
  EXPECT_TRUE(AnalyticsEvents("show_interstitial").empty());
}

TEST_F(AdMedianHelperTest, WithoutAutomaticAdsOnlyAFinishedGameLetsAnInterstitialThrough) {
  // An interval of 0 ms takes waiting out of the picture, so the refusals below have other causes.
  Start(Remote(false, 0));
  EXPECT_FALSE(helper->AdTimer().IsRunning());
  EXPECT_FALSE(helper->TryToShowInterstitial("main_lobby_interstitial"));
  // Steps a frame to prove that the refusal did not start a load either.
  world.Step();
  EXPECT_FALSE(median().IsLoadInProgress("main_lobby_interstitial"));
  EXPECT_FALSE(median().IsLoaded("main_lobby_interstitial"));

  Raise(GameStateChangedEvent(false));
  // The finished game opens the gate, but the answer is still false because nothing is loaded yet.
  EXPECT_FALSE(helper->TryToShowInterstitial("main_lobby_interstitial"));  // loads
  world.Step();  // the load's success offers the place again
  world.Step();
  EXPECT_EQ(InterstitialsShown(), 1u);
  EXPECT_EQ(AnalyticsEvents("show_interstitial").size(), 1u);
  world.StepFor(1000);
  EXPECT_EQ(AnalyticsEvents("interstitial_show_complete"),
            (std::vector<std::string>{R"({"event":"interstitial_show_complete","params":{"type":"success"}})"}));

  Raise(GameStateChangedEvent(true));
  EXPECT_FALSE(helper->TryToShowInterstitial("main_lobby_interstitial"));
  ServiceManager::Unregister<IMenuService>();
  Raise(GameStateChangedEvent(false));
  // Loaded through the facade directly, so the missing menu is the one reason left for the
  // refusal.
  median().LoadInterstitial("main_lobby_interstitial");
  world.Step();
  EXPECT_FALSE(helper->TryToShowInterstitial("main_lobby_interstitial"));  // no menu on screen
}

TEST_F(AdMedianHelperTest, InvalidSettingsAreLoggedAndTheStoredOnesStay) {
  const std::string valid = json::parse(Remote()["ads_config"].get<std::string>()).dump();
  helper->SetAdSettings(valid);
  try {
    // A place must be an object; the number 5 makes the settings invalid, and the text stored
    // before must survive.
    helper->SetAdSettings("{\"ad_places\": {\"p\": 5}}");
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Invalid adSettings");
  }

  log.Clear();
  json remote = Remote();
  remote["ads_config"] = "[not settings";
  Start(remote, false);
  EXPECT_EQ(log.Texts(LogLevel::Info), (std::vector<std::string>{"Invalid adSettings : [not settings"}));
  EXPECT_TRUE(log.Contains(LogLevel::Exception, "std::invalid_argument: Invalid adSettings"));
  EXPECT_EQ(helper->AdSettings(), valid);
  EXPECT_EQ(ads->InitializeCount(), 0);  // the routine ended before Init
  EXPECT_TRUE(AnalyticsEvents("ad_median_initialize").empty());
}

TEST_F(AdMedianHelperTest, WithoutStoredSettingsInitReportsThemInvalid) {
  // Called without Start, so no settings have been stored and the facade gets none.
  helper->Init();
  EXPECT_EQ(AnalyticsEvents("ad_median_initialize"),
            (std::vector<std::string>{R"({"event":"ad_median_initialize","params":{"type":"invalid_settings"}})"}));
  EXPECT_EQ(median().ADSettings(), nullptr);
}

TEST_F(AdMedianHelperTest, ALowEndDeviceReadsItsOwnSettings) {
  host.lowEnd = true;
  json remote = Remote();
  const std::string lowEndSettings = R"({"ad_places": {"main_lobby_banner": {"adunits": [{"adunit_id": "low"}], "adUnitTypeId": 0}}})";
  // Both keys are served, so finding "low" alone shows that the low-end settings replace the usual
  // ones and are not merged with them.
  remote["ads_config_low_devices"] = lowEndSettings;
  Start(remote);
  EXPECT_EQ(helper->AdSettings(), lowEndSettings);
  EXPECT_EQ(median().ADSettings()->GetAdUnitIds(), (std::vector<std::string>{"low"}));
}

}  // namespace
}  // namespace tovak::game
