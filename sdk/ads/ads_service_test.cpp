/*
 * Runs the ad service in a simulated world and checks what it tells its subscribers and what it
 * records. The fixture turns notifications into lines of `seen`, and `Lines` reads the records
 * back from the memory sink, so a test can check both sides of one flow. Tests move time on with
 * `world.Step` and `world.StepFor`; the helpers go through initialisation and loading first, then
 * clear `seen` so that later checks start from an empty list. The last test needs no service and
 * checks how a list of words becomes a script.
 */
#include "sdk/ads/ads_service.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"

namespace tovak::sdk::ads {
namespace {

// Every notification of the service as one line, in the order they came.
class AdsServiceTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the service already exists here. The short
  // delays set below are the figures the tests step by: 100 ms to initialise, 200 ms to load, 1000
  // ms to play.
  AdsServiceTest() {
    AdsScript quick;
    quick.initializationDelayMs = 100;
    quick.loadDelayMs = 200;
    quick.playMs = 1000;
    service->SetScript(quick);
    subscriptions.Add(service->OnSdkInitializedEvent.Subscribe([this](bool ok) { seen.push_back(ok ? "init ok" : "init failed"); }));
    Watch(service->Interstitial, "inter");
    Watch(service->Rewarded, "rewarded");
    // `Watch` sees only the `FullScreenCallbacks` base, which has no reward event, so the rewarded
    // format needs this extra subscription.
    subscriptions.Add(service->Rewarded.OnAdReceivedRewardEvent.Subscribe([this](const std::string& unit, const Reward&, const AdInfo&) { seen.push_back("rewarded reward " + unit); }));
    auto& b = service->Banner;
    subscriptions.Add(b.OnAdLoadedEvent.Subscribe([this](const std::string& u, const AdInfo&) { seen.push_back("banner loaded " + u); }));
    subscriptions.Add(b.OnAdLoadFailedEvent.Subscribe([this](const std::string& u, const ErrorInfo& e) {
      seen.push_back("banner load failed " + u + " " + std::to_string(e.Code));
    }));
    subscriptions.Add(b.OnAdClickedEvent.Subscribe([this](const std::string& u, const AdInfo&) { seen.push_back("banner clicked " + u); }));
    subscriptions.Add(b.OnAdExpandedEvent.Subscribe([this](const std::string& u, const AdInfo&) { seen.push_back("banner expanded " + u); }));
    subscriptions.Add(b.OnAdCollapsedEvent.Subscribe([this](const std::string& u, const AdInfo&) { seen.push_back("banner collapsed " + u); }));
    subscriptions.Add(b.OnAdRevenuePaidEvent.Subscribe([this](const std::string& u, const AdInfo& ad) {
      seen.push_back("banner paid " + u + " " + std::to_string(ad.Revenue));
    }));
  }

  // `name` is captured by value because the handlers run long after this call has returned. The
  // placement goes into the displayed, paid, hidden and display-failed lines, so a test also sees
  // whether the show's placement reached each of them.
  void Watch(FullScreenCallbacks& c, std::string name) {
    subscriptions.Add(c.OnAdLoadedEvent.Subscribe([this, name](const std::string& u, const AdInfo& ad) {
      seen.push_back(name + " loaded " + u + " " + ad.AdFormat);
    }));
    subscriptions.Add(c.OnAdLoadFailedEvent.Subscribe([this, name](const std::string& u, const ErrorInfo& e) {
      seen.push_back(name + " load failed " + u + " " + std::to_string(e.Code));
    }));
    subscriptions.Add(c.OnAdDisplayedEvent.Subscribe([this, name](const std::string& u, const AdInfo& ad) {
      seen.push_back(name + " displayed " + u + " " + ad.Placement);
    }));
    subscriptions.Add(c.OnAdDisplayFailedEvent.Subscribe([this, name](const std::string& u, const ErrorInfo& e, const AdInfo& ad) {
      seen.push_back(name + " display failed " + u + " " + std::to_string(e.Code) + " " + ad.Placement);
    }));
    subscriptions.Add(c.OnAdHiddenEvent.Subscribe([this, name](const std::string& u, const AdInfo& ad) {
      seen.push_back(name + " hidden " + u + " " + ad.Placement);
    }));
    subscriptions.Add(c.OnAdRevenuePaidEvent.Subscribe([this, name](const std::string& u, const AdInfo& ad) {
      seen.push_back(name + " paid " + u + " " + ad.Placement);
    }));
  }

  void Initialize() {
    service->InitializeSdk({"unit-a"});
    world.StepFor(100);
    // A failed ASSERT leaves only this helper, not the test that called it, and then `seen` is not
    // cleared. Expect follow-on failures in the caller.
    ASSERT_TRUE(service->IsInitialized());
    seen.clear();
  }
  void LoadRewarded() {
    service->LoadRewardedAd("unit-a");
    world.StepFor(200);
    ASSERT_TRUE(service->IsRewardedAdReady("unit-a"));
    seen.clear();
  }
  // Records are compared as their dumped text, so the order of keys and the way numbers are
  // written count as part of the expectation.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const analytics::Record& r : sink->Records()) lines.push_back(r.dump());
    return lines;
  }

  engine::testing::World world;
  std::shared_ptr<analytics::MemorySink> sink = std::make_shared<analytics::MemorySink>();
  std::shared_ptr<AdsService> service = AdsService::Create(sink);
  std::vector<std::string> seen;
  // Declared last and so destroyed first, while `seen` and the service, which the handlers and
  // subscriptions refer to, still exist.
  engine::SubscriptionSet subscriptions;
};

TEST_F(AdsServiceTest, InitialisesAfterItsDelayAndFailsWhenScripted) {
  service->SetHasUserConsent(true);
  service->FailNextInitializations(1);
  service->InitializeSdk({"unit-a", "unit-b"});
  EXPECT_TRUE(seen.empty());
  // 80 ms stays short of the 100 ms delay and the next 20 ms reach it, which pins the answer to
  // the delay and not merely to some later frame.
  world.StepFor(80);
  EXPECT_TRUE(seen.empty());
  world.StepFor(20);
  EXPECT_EQ(seen, (std::vector<std::string>{"init failed"}));
  EXPECT_FALSE(service->IsInitialized());

  service->InitializeSdk({"unit-a", "unit-b"});
  world.StepFor(110);
  EXPECT_EQ(seen.back(), "init ok");
  EXPECT_TRUE(service->IsInitialized());
  // The failed attempt counts too, and it leaves its own pair of records below.
  EXPECT_EQ(service->InitializeCount(), 2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{R"({"initialize":["unit-a","unit-b"],"consent":true})",
                                               R"({"initialized":false})",
                                               R"({"initialize":["unit-a","unit-b"],"consent":true})",
                                               R"({"initialized":true})"}));
}

TEST_F(AdsServiceTest, ARewardedVideoPlaysPaysAndRewardsAWatchingViewer) {
  Initialize();
  service->LoadRewardedAd("unit-a");
  service->LoadRewardedAd("unit-a");  // dropped: one is loading
  world.StepFor(200);
  EXPECT_EQ(seen, (std::vector<std::string>{"rewarded loaded unit-a REWARDED"}));
  EXPECT_EQ(service->LoadCount(), 1);
  seen.clear();
  // Drops the records of initialising and loading, so that `Lines` holds just those of the show.
  sink->Clear();

  service->ShowRewardedAd("unit-a", "fortune_wheel_rewarded");
  EXPECT_FALSE(service->IsRewardedAdReady("unit-a"));  // used up
  EXPECT_TRUE(seen.empty());
  world.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"rewarded displayed unit-a fortune_wheel_rewarded",
                                            "rewarded paid unit-a fortune_wheel_rewarded"}));
  world.StepFor(1000);
  // The reward must arrive before the hidden notification, so a handler of the close can already
  // know whether the viewer earned it.
  EXPECT_EQ(seen, (std::vector<std::string>{"rewarded displayed unit-a fortune_wheel_rewarded",
                                            "rewarded paid unit-a fortune_wheel_rewarded", "rewarded reward unit-a",
                                            "rewarded hidden unit-a fortune_wheel_rewarded"}));
  EXPECT_FALSE(service->IsFullScreenAdShowing());
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         R"({"shown":"REWARDED","ad_unit":"unit-a","placement":"fortune_wheel_rewarded"})",
                         R"({"paid":0.02,"currency":"USD","format":"REWARDED","ad_unit":"unit-a","placement":"fortune_wheel_rewarded"})",
                         R"({"closed":"REWARDED","ad_unit":"unit-a","rewarded":true})"}));
}

TEST_F(AdsServiceTest, AViewerWhoSkipsClosesTheVideoWithoutItsReward) {
  Initialize();
  // `SetScript` replaces the whole script, so the test changes a copy of the current one to keep
  // the fixture's short delays.
  AdsScript script = service->Script();
  script.viewerSkips = true;
  service->SetScript(script);
  LoadRewarded();
  service->ShowRewardedAd("unit-a", "p");
  // 1100 ms covers the frame in which the ad is displayed as well as its 1000 ms of play.
  world.StepFor(1100);
  EXPECT_EQ(seen, (std::vector<std::string>{"rewarded displayed unit-a p", "rewarded paid unit-a p",
                                            "rewarded hidden unit-a p"}));
  EXPECT_EQ(Lines().back(), R"({"closed":"REWARDED","ad_unit":"unit-a","rewarded":false})");
}

TEST_F(AdsServiceTest, DisplayFailuresKeepTheAdReadyAndNameTheirCause) {
  Initialize();
  service->ShowInterstitial("unit-a", "p");  // nothing loaded
  world.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"inter display failed unit-a -24 p"}));
  seen.clear();

  LoadRewarded();
  // Only one display is set to fail. The second show below plays without another load, which
  // proves that the failure left the ad in place.
  service->FailNextDisplays(1, ErrorCodes::AdDisplayFailed);
  service->ShowRewardedAd("unit-a", "p");
  world.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"rewarded display failed unit-a -4205 p"}));
  EXPECT_TRUE(service->IsRewardedAdReady("unit-a"));
  EXPECT_EQ(Lines().back(), R"({"display_failed":"REWARDED","ad_unit":"unit-a","placement":"p","error":-4205})");
  seen.clear();

  service->ShowRewardedAd("unit-a", "p");
  // No interstitial was loaded either, yet the expected code is -23 and not -24: an ad already on
  // screen is reported ahead of one that is not ready. Both shows are asked for in the same frame,
  // so the video counts as showing before its display is notified.
  service->ShowInterstitial("unit-a", "q");  // while the video is on
  world.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"rewarded displayed unit-a p", "rewarded paid unit-a p",
                                            "inter display failed unit-a -23 q"}));
}

TEST_F(AdsServiceTest, LoadsFailWithTheScriptedCodeAndBeforeInitialisation) {
  // Before initialisation the load still answers through the failure notification, with code -1,
  // instead of staying silent.
  service->LoadInterstitial("unit-a");
  world.StepFor(200);
  EXPECT_EQ(seen, (std::vector<std::string>{"inter load failed unit-a -1"}));
  Initialize();

  service->FailNextLoads(1, ErrorCodes::NetworkTimeout);
  service->LoadInterstitial("unit-a");
  world.StepFor(200);
  AdsScript script = service->Script();
  // The single counted failure was spent on the timeout, so this load falls through to the
  // script's own code, 204.
  script.loadErrorCode = ErrorCodes::NoFill;
  service->SetScript(script);
  service->LoadInterstitial("unit-a");
  world.StepFor(200);
  EXPECT_EQ(seen, (std::vector<std::string>{"inter load failed unit-a -1001", "inter load failed unit-a 204"}));
  EXPECT_FALSE(service->IsInterstitialReady("unit-a"));
  EXPECT_EQ(Lines().back(), R"({"load":"INTER","ad_unit":"unit-a","error":204})");
}

TEST_F(AdsServiceTest, ABannerViewLoadsOncePaysWhenShownAndCollapsesAfterAClick) {
  Initialize();
  // `Initialize` names only unit-a, so this also shows that a banner loads for a unit outside that
  // list.
  service->CreateBanner("unit-b", BannerPosition::BottomCenter);
  service->CreateBanner("unit-b", BannerPosition::BottomCenter);  // it has one
  service->ShowBanner("unit-b");                                  // paid once it loads
  world.StepFor(200);
  // `std::to_string` writes six decimals, so the banner price of 0.0005 reads 0.000500.
  EXPECT_EQ(seen, (std::vector<std::string>{"banner loaded unit-b", "banner paid unit-b 0.000500"}));
  EXPECT_EQ(service->BannerViewsCreated(), 1);
  seen.clear();

  service->ClickBanner("unit-b");
  // No step comes between the click and this check: both notifications are raised inside
  // `ClickBanner`, and only the collapse waits for the play time.
  EXPECT_EQ(seen, (std::vector<std::string>{"banner clicked unit-b", "banner expanded unit-b"}));
  world.StepFor(1000);
  EXPECT_EQ(seen.back(), "banner collapsed unit-b");

  service->HideBanner("unit-b");
  EXPECT_FALSE(service->IsBannerVisible("unit-b"));
  service->DestroyBanner("unit-b");
  EXPECT_FALSE(service->HasBannerView("unit-b"));
  // Kept in one vector because both iterators below must come from the same container; two calls
  // of `Lines` would give two.
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{R"({"hidden":"BANNER","ad_unit":"unit-b"})",
                                      R"({"destroyed":"BANNER","ad_unit":"unit-b"})"}));
}

TEST_F(AdsServiceTest, ABannerDestroyedWhileLoadingReportsNothing) {
  Initialize();
  service->CreateBanner("unit-b", BannerPosition::BottomCenter);
  service->DestroyBanner("unit-b");
  // Steps past the 200 ms load delay, so an answer still pending for the destroyed view would have
  // shown up in `seen`.
  world.StepFor(300);
  EXPECT_TRUE(seen.empty());
}

TEST_F(AdsServiceTest, AThrowingSubscriberIsLoggedAndTheShowStillFinishes) {
  Initialize();
  LoadRewarded();
  subscriptions.Add(service->Rewarded.OnAdDisplayedEvent.Subscribe([](const std::string&, const AdInfo&) { throw std::runtime_error("boom"); }));
  engine::testing::LogCapture log;
  service->ShowRewardedAd("unit-a", "p");
  world.StepFor(1100);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Exception, "std::runtime_error: boom"));
  EXPECT_EQ(seen.back(), "rewarded hidden unit-a p");
  EXPECT_FALSE(service->IsFullScreenAdShowing());
}

TEST(AdsScriptTest, WordsApplyInOrderOverTheDefaults) {
  const std::optional<AdsScript> defaults = ParseAdsScript("fill");
  ASSERT_TRUE(defaults);
  EXPECT_FALSE(defaults->loadErrorCode);
  EXPECT_EQ(defaults->playMs, 3000);

  // Each word sets a different field, so all five must survive together. In the later
  // "no-fill,fill" the second word clears the error code that the first one set.
  const std::optional<AdsScript> many = ParseAdsScript("no-fill,skip,display-fail,init-fail,slow");
  ASSERT_TRUE(many);
  EXPECT_EQ(many->loadErrorCode, ErrorCodes::NoFill);
  EXPECT_TRUE(many->viewerSkips);
  EXPECT_EQ(many->displayErrorCode, ErrorCodes::AdDisplayFailed);
  EXPECT_TRUE(many->initializationFails);
  EXPECT_EQ(many->loadDelayMs, 5000);
  EXPECT_FALSE(ParseAdsScript("no-fill,fill")->loadErrorCode);

  // Covers an empty text, an unknown word, an empty word at either end, wrong case and a wrong
  // separator; one bad part rejects the whole text.
  for (const char* bad : {"", "maybe", "skip,", ",skip", "Skip", "skip;slow"}) EXPECT_FALSE(ParseAdsScript(bad)) << bad;
  EXPECT_EQ(AdsScriptChoices(), "fill|no-fill|skip|display-fail|init-fail|slow");
}

}  // namespace
}  // namespace tovak::sdk::ads
