/*
 * Drives the facade against a scripted ads SDK on a clock stepped in 100 ms frames. The fixture
 * turns full-screen completion events into short strings in one list, so a test can compare whole
 * sequences, order included. Refusals arrive during the call, while SDK results need the world to
 * be stepped; where a check stands relative to a step is therefore part of what it proves. The
 * cases run from the order of the refusal tests through frequency stamps and the full-screen flag
 * to initialisation retries.
 */
#include "game/services/ads/ad_median.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/testing/log_capture.h"
#include "game/services/ads/ad_test_util.h"

namespace tovak::game {
namespace {

using engine::LogLevel;

// Records rewarded and interstitial results only; the banner test adds its own subscription. The
// handlers belong to the facade that exists at construction, so a test that replaces the facade
// gets nothing in seen.
class AdMedianTest : public testing::AdsTest {
 protected:
  AdMedianTest() {
    subscriptions.Add(median().OnRewardedVideoShowCompleteEvent.Subscribe([this](AdMedian*, const RewardedVideoShowCompleteArgs& a) {
      seen.push_back("rewarded shown " + a.Place() + " " + StatusCodeName(a.Status()));
    }));
    subscriptions.Add(median().OnRewardedVideoLoadCompleteEvent.Subscribe([this](AdMedian*, const RewardedVideoLoadCompleteArgs& a) {
      seen.push_back("rewarded loaded " + StatusCodeName(a.Status()));
    }));
    subscriptions.Add(median().OnInterstitialShowCompleteEvent.Subscribe([this](AdMedian*, const InterstitialShowCompleteArgs& a) {
      // The suffix appears if the flag is still set when the event arrives. Expected strings
      // without it therefore also prove that the flag is cleared before subscribers are told.
      seen.push_back("inter shown " + a.Place() + " " + StatusCodeName(a.Status()) +
                     (median().IsAnyFullScreenAdOn() ? " (full screen on)" : ""));
    }));
    subscriptions.Add(median().OnInterstitialLoadCompleteEvent.Subscribe([this](AdMedian*, const InterstitialLoadCompleteArgs& a) {
      seen.push_back("inter loaded " + StatusCodeName(a.Status()));
    }));
  }
  // Handles the names "inter" and "rewarded"; another name only steps a frame. The one step is
  // enough for a load without a scripted delay to answer.
  void Load(const std::string& place) {
    if (place == "inter") median().LoadInterstitial(place);
    if (place == "rewarded") median().LoadRewardedVideo(place);
    world.Step();
  }

  std::vector<std::string> seen;
  // Declared after seen and so destroyed before it: no handler can write to a list that is gone.
  engine::SubscriptionSet subscriptions;
};

TEST_F(AdMedianTest, CanShowAdAnswersWithTheFirstTestThatFails) {
  // Each place fails every test from its expected one on, so a wrong order picks another status.
  const std::string json = R"({
    "banner_settings": {"status": false, "frequency": 60000},
    "rewarded_video_settings": {"frequency": 0},
    "ad_places": {
      "maxed":        {"adunits": [{"adunit_id": "u", "max_display": 0}], "adUnitTypeId": 0, "frequency": 60000},
      "disabled":     {"adunits": [{"adunit_id": "u"}], "adUnitTypeId": 0, "frequency": 60000},
      "native":       {"adunits": [{"adunit_id": "u"}], "adUnitTypeId": 3},
      "odd_type":     {"adunits": [{"adunit_id": "u"}], "adUnitTypeId": 42},
      "type_early":   {"adunits": [{"adunit_id": "u"}], "adUnitTypeId": 1, "frequency": 60000},
      "place_early":  {"adunits": [{"adunit_id": "u"}], "adUnitTypeId": 2, "frequency": 60000},
      "ready":        {"adunits": [{"adunit_id": "u"}], "adUnitTypeId": 2, "frequency": 0}
    }})";
  // The place is absent from any settings at this point, so the initialisation test has to come
  // before the lookup.
  EXPECT_EQ(median().CanShowAd("ready", true), StatusCode::NotInitiatedYet);
  InitMedian(json);
  // "maxed" also has a disabled type and an unexpired interval, yet must answer
  // MaxDisplayCountReached. "type_early" relies on the interstitial type having a non-zero
  // interval although the JSON gives no settings for it. Nothing is loaded here, so the Success
  // rows also show that CanShowAd does not ask whether an ad is loaded.
  const std::vector<std::tuple<std::string, bool, StatusCode>> cases = {
      {"missing", true, StatusCode::PlaceNotExist},
      {"maxed", true, StatusCode::MaxDisplayCountReached},
      {"disabled", true, StatusCode::AdUnitDisabled},
      {"native", true, StatusCode::NotSupported},
      {"odd_type", false, StatusCode::NotSupported},
      {"type_early", true, StatusCode::AdUnitFrequencyNotReady},
      {"type_early", false, StatusCode::Success},
      {"place_early", true, StatusCode::AdPlaceFrequencyNotReady},
      {"place_early", false, StatusCode::Success},
      {"ready", true, StatusCode::Success},
  };
  for (const auto& [place, checkFrequency, expected] : cases) {
    SCOPED_TRACE(place + (checkFrequency ? " with frequency" : ""));
    // A non-null start value, so that nullptr for the missing place proves the call wrote it.
    AdPlace* found = reinterpret_cast<AdPlace*>(1);
    EXPECT_EQ(median().CanShowAd(place, checkFrequency, found), expected);
    EXPECT_EQ(found == nullptr, place == "missing");
  }
}

// The load asks with the place's own type 7, so only the lack of settings can refuse it. The show
// asks with a different type and must still get NotSupported, which puts that test ahead of
// AdUnitTypeMismatch.
TEST_F(AdMedianTest, APlaceOfATypeWithoutSettingsIsRefusedForLoadsAndShows) {
  InitMedian(R"({"ad_places": {"odd": {"adunits": [{"adunit_id": "u"}], "adUnitTypeId": 7}}})");
  std::vector<StatusCode> answers;
  median().Load("odd", static_cast<AD_UNIT_TYPES>(7), [&](StatusCode s) { answers.push_back(s); });
  median().Show("odd", AD_UNIT_TYPES::INTERSTITIAL, [&](StatusCode s) { answers.push_back(s); });
  EXPECT_EQ(answers, (std::vector<StatusCode>{StatusCode::NotSupported, StatusCode::NotSupported}));
  EXPECT_FALSE(median().IsLoaded("odd"));
}

TEST_F(AdMedianTest, FrequenciesCountOnTheRealTimeClockAndOnlySuccessesStampThem) {
  InitMedian(testing::AdSettingsJson(10000, 1000));
  Load("rewarded");
  Load("inter");
  // Drops the two load answers so that the next check sees the show alone.
  seen.clear();
  // Nothing has been shown yet, so the 10000 ms type interval counts from the start: 9.6 s is 400
  // ms short, which the four frames below make up.
  world.Step(95);  // 9.6 s since start
  median().ShowRewardedVideo("rewarded");
  EXPECT_EQ(seen, (std::vector<std::string>{"rewarded shown rewarded AdUnitFrequencyNotReady"}));
  seen.clear();

  world.Step(4);  // 10.0 s
  median().ShowRewardedVideo("rewarded");
  world.StepFor(1100);
  EXPECT_EQ(seen, (std::vector<std::string>{"rewarded shown rewarded Success"}));
  const float shownAt = median().ADSettings()->GetAdPlace("rewarded")->LastOnScreenTime;
  EXPECT_EQ(shownAt, 11.3f);  // displayed at 10.3 s, closed a second later
  // Shared show times: the interstitial now waits out the interstitial type's interval too. At 21.3 s
  // the 32-bit count gives (21.3f - 11.3f) * 1000 = 9999.999, truncated to 9999 ms: one more frame.
  EXPECT_EQ(median().CanShowAd("inter", true), StatusCode::AdUnitFrequencyNotReady);
  // One hundred frames are exactly the 10 s interval, the point where rounding decides.
  world.Step(100);
  EXPECT_EQ(FrequencyRemainingMs(10000, shownAt), 1);
  EXPECT_EQ(median().CanShowAd("inter", true), StatusCode::AdUnitFrequencyNotReady);
  // At 21.4 s about 10100 ms have passed, clear of the rounding.
  world.Step();
  EXPECT_EQ(median().CanShowAd("inter", true), StatusCode::Success);
}

// Both intervals are 0, so no show here can be refused for its frequency and the results come from
// the skip, the failure and the missing load.
TEST_F(AdMedianTest, ASkippedOrFailedVideoStampsNothingAndAFailedOneMustLoadAgain) {
  InitMedian(testing::AdSettingsJson(0, 0, false));
  sdk::ads::AdsScript script = ads->Script();
  script.viewerSkips = true;
  ads->SetScript(script);
  Load("rewarded");
  median().ShowRewardedVideo("rewarded");
  world.StepFor(1100);
  ads->FailNextDisplays(1, sdk::ads::ErrorCodes::AdDisplayFailed);
  // The skipped show used up the first ad, so a second load is needed before the display can fail.
  Load("rewarded");
  median().ShowRewardedVideo("rewarded");
  world.Step();
  EXPECT_TRUE(ads->IsRewardedAdReady("unit-r"));  // the SDK still has it ...
  EXPECT_FALSE(median().IsLoaded("rewarded"));      // ... but it counts as not loaded
  // Refused during the call, without a step, which is why it closes the expected list.
  median().ShowRewardedVideo("rewarded");
  EXPECT_EQ(seen, (std::vector<std::string>{"rewarded loaded Success", "rewarded shown rewarded UserSkipped",
                                            "rewarded loaded Success", "rewarded shown rewarded AdDisplayFailed",
                                            "rewarded shown rewarded AdNotLoadedYetForShowing"}));
  // 0 is the value before any show. More than a second has passed by now, so a stamp from either
  // show would differ from it.
  EXPECT_EQ(median().ADSettings()->GetAdPlace("rewarded")->LastOnScreenTime, 0.0f);
  EXPECT_EQ(median().ADSettings()->RewardedVideo.LastOnScreenTime, 0.0f);
}

TEST_F(AdMedianTest, LoadsAnswerAtOnceWhenLoadedAndNotAtAllWhileRunning) {
  InitMedian();
  sdk::ads::AdsScript slow = ads->Script();
  // The delay keeps the load running over several frames; otherwise there would be no time to see
  // it in progress.
  slow.loadDelayMs = 500;
  ads->SetScript(slow);
  median().LoadRewardedVideo("rewarded");
  EXPECT_TRUE(median().IsLoadInProgress("rewarded"));
  // Dropped: the single answer after 500 ms belongs to the first call.
  median().LoadRewardedVideo("rewarded");
  EXPECT_TRUE(seen.empty());
  world.StepFor(500);
  EXPECT_EQ(seen, (std::vector<std::string>{"rewarded loaded Success"}));
  EXPECT_FALSE(median().IsLoadInProgress("rewarded"));
  median().LoadRewardedVideo("rewarded");
  EXPECT_EQ(seen.size(), 2u);  // at once
  // Three calls, one SDK load: the second was dropped and the third was answered from the loaded
  // ad.
  EXPECT_EQ(ads->LoadCount(), 1);

  ads->FailNextLoads(1, -777);  // a code without a member travels as its number
  median().LoadInterstitial("inter");
  world.StepFor(500);
  EXPECT_EQ(seen.back(), "inter loaded -777");
  // The refusal comes as the event of the type asked for, interstitial, and not of the rewarded
  // type the place has.
  median().LoadInterstitial("rewarded");
  EXPECT_EQ(seen.back(), "inter loaded AdUnitTypeMismatch");
}

TEST_F(AdMedianTest, ARefusedFullScreenShowStillEndsTheFullScreenFlag) {
  InitMedian(testing::AdSettingsJson(0, 0));
  // Set by hand, with no ad on screen, to isolate what a refusal does to the flag. Nothing is
  // loaded either, so the expected status also puts the full-screen test before the loaded test.
  median().SetIsAnyFullScreenAdOn(true);
  median().ShowInterstitial("inter");
  EXPECT_EQ(seen, (std::vector<std::string>{"inter shown inter FullScreenAdAlreadyOnScreen"}));
  EXPECT_FALSE(median().IsAnyFullScreenAdOn());

  Load("inter");
  median().ShowInterstitial("inter");
  // The flag rises when the SDK reports the display, so a frame must pass before it can be seen.
  world.Step();
  EXPECT_TRUE(median().IsAnyFullScreenAdOn());
  // No rewarded video is loaded, yet the answer is FullScreenAdAlreadyOnScreen, as with the
  // interstitial above.
  median().ShowRewardedVideo("rewarded");
  world.StepFor(1000);
  EXPECT_EQ(seen, (std::vector<std::string>{"inter shown inter FullScreenAdAlreadyOnScreen", "inter loaded Success",
                                            "rewarded shown rewarded FullScreenAdAlreadyOnScreen",
                                            "inter shown inter Success"}));
}

TEST_F(AdMedianTest, ABannerIsRefusedWhileTheViewerHasItOpen) {
  InitMedian(testing::AdSettingsJson(0, 0));
  subscriptions.Add(median().OnBannerShowCompleteEvent.Subscribe([this](AdMedian*, const BannerShowCompleteArgs& a) {
    seen.push_back("banner shown " + a.Place() + " " + StatusCodeName(a.Status()));
  }));
  median().ShowBanner("banner");  // nothing loaded
  median().LoadBanner("banner");
  world.Step();
  // This show succeeds but adds no line to seen; its trace is the one "shown" record checked at
  // the end.
  median().ShowBanner("banner");
  world.Step();
  ads->ClickBanner("unit-b");  // expanded: on screen
  median().ShowBanner("banner");
  // Hiding works on an expanded banner as well and removes the SDK's view.
  median().HideBanner("banner");
  EXPECT_FALSE(ads->HasBannerView("unit-b"));
  EXPECT_EQ(seen, (std::vector<std::string>{"banner shown banner AdNotLoadedYetForShowing", "banner shown banner AdAlreadyScreen"}));
  EXPECT_EQ(AdRecords("shown"), (std::vector<std::string>{R"({"shown":"BANNER","ad_unit":"unit-b"})"}));
}

TEST_F(AdMedianTest, FailedInitialisationsAreRetriedAfterGrowingDelays) {
  // Five failures use the four delays and then the last one again; the sixth attempt succeeds.
  ads->FailNextInitializations(5);
  int initCount = 0;
  subscriptions.Add(median().OnInit.Subscribe([&] { ++initCount; }));
  median().Init(std::make_shared<AdSettingsResponseView>(testing::AdSettingsJson()), true);
  // Expected times add one frame for the failed answer and then the delay: 0 + 100 + 10000 =
  // 10100, then + 100 + 20000 = 30200, + 100 + 30000 = 60300, and twice + 100 + 60000 for 120400
  // and 180500.
  std::vector<int> attemptsAtMs;
  int seenAttempts = 0;
  ASSERT_TRUE(world.StepUntil([&] {
    if (ads->InitializeCount() != seenAttempts) {
      seenAttempts = ads->InitializeCount();
      // Adding 0.5 rounds to the nearest millisecond; the cast alone would cut a value just under
      // a whole one.
      attemptsAtMs.push_back(static_cast<int>(engine::Time::realtimeSinceStartupAsDouble() * 1000 + 0.5));
    }
    return median().IsInit();
  }));
  // Each retry waits its delay after the failed answer, which comes one 100 ms frame after the attempt.
  EXPECT_EQ(attemptsAtMs, (std::vector<int>{0, 10100, 30200, 60300, 120400, 180500}));
  EXPECT_EQ(ads->InitializeCount(), 6);
  // Failed attempts raise no OnInit.
  EXPECT_EQ(initCount, 1);
  EXPECT_FALSE(median().Initializing());
  EXPECT_TRUE(PrefsUtils::GetValue<bool>(AdMedian::kConsentReadyKey, false));
}

TEST_F(AdMedianTest, ASecondInitIsIgnoredAndMissingSettingsAreAnError) {
  engine::testing::LogCapture log;
  try {
    // The throw must leave the facade without settings, or the first valid Init below would be
    // ignored as a repeat.
    median().Init(nullptr, true);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Ad settings can not be NULL");
  }
  median().Init(std::make_shared<AdSettingsResponseView>("{}"), true);
  // Ignored with the one warning; the count of 1 shows that it starts no second SDK
  // initialisation.
  median().Init(std::make_shared<AdSettingsResponseView>("{}"), true);
  EXPECT_EQ(log.Texts(LogLevel::Warning), (std::vector<std::string>{"Adsettings is already set. Do not call multiple times"}));
  EXPECT_EQ(ads->InitializeCount(), 1);
}

TEST_F(AdMedianTest, AFacadeOverTheInertMediatorRefusesEverything) {
  // Replacing the facade drops the fixture's subscribers, so the answers are collected through the
  // onFailed callbacks of Load and Show.
  AdMedian::ResetForTests(std::make_unique<InertMediator>());
  median().Init(std::make_shared<AdSettingsResponseView>(testing::AdSettingsJson()), true);
  // Ten frames give an initialisation time to finish; the answers below show that none did.
  world.Step(10);
  std::vector<StatusCode> answers;
  median().Load("rewarded", AD_UNIT_TYPES::REWARDED_VIDEO, [&](StatusCode s) { answers.push_back(s); });
  median().Show("banner", AD_UNIT_TYPES::BANNER, [&](StatusCode s) { answers.push_back(s); });
  EXPECT_EQ(answers, (std::vector<StatusCode>{StatusCode::NotInitiatedYet, StatusCode::NotInitiatedYet}));
  // Consent can be ready on a facade that is not initialised, so it is no sign that ads can load.
  EXPECT_TRUE(median().IsConsentReady());
  EXPECT_FALSE(median().IsLoaded("rewarded"));
}

}  // namespace
}  // namespace tovak::game
