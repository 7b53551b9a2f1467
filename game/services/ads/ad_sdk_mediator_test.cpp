#include "game/services/ads/ad_sdk_mediator.h"

#include <gtest/gtest.h>

#include "game/services/ads/ad_test_util.h"

namespace tovak::game {
namespace {

using sdk::ads::AdInfo;
using sdk::ads::ErrorInfo;

class SdkMediatorTest : public testing::AdsTest {
 protected:
  SdkMediatorTest() {
    subscriptions.Add(mediator.OnInit.Subscribe([this](bool ok) { seen.push_back(ok ? "init ok" : "init failed"); }));
    subscriptions.Add(mediator.OnRewardedShowComplete.Subscribe([this](const RewardedVideoShowCompleteArgs& a) {
      seen.push_back("rewarded done " + a.Place() + " " + StatusCodeName(a.Status()));
    }));
    subscriptions.Add(mediator.OnInterstitialLoadComplete.Subscribe([this](const InterstitialLoadCompleteArgs& a) {
      seen.push_back("inter load " + a.ToString());
    }));
    subscriptions.Add(mediator.OnInterstitialShowComplete.Subscribe([this](const InterstitialShowCompleteArgs& a) {
      seen.push_back("inter done " + a.Place() + " " + StatusCodeName(a.Status()));
    }));
    subscriptions.Add(mediator.OnBannerLoadComplete.Subscribe([this](const BannerLoadCompleteArgs& a) {
      seen.push_back("banner load " + StatusCodeName(a.Status()));
    }));
    // Each test starts initialised. Clearing seen after the step drops the line of this first
    // init, so the expected lists hold only what the test itself caused.
    mediator.Init({"unit-r"}, true);
    world.Step();
    seen.clear();
  }
  void LoadRewarded() {
    mediator.LoadRewarded("unit-r");
    EXPECT_EQ(mediator.GetAdState(AD_UNIT_TYPES::REWARDED_VIDEO), AdStates::Loading);
    world.Step();
    EXPECT_EQ(mediator.GetAdState(AD_UNIT_TYPES::REWARDED_VIDEO), AdStates::None);
  }

  SdkMediator mediator{ads};
  std::vector<std::string> seen;
  // Declared last and so destroyed first, while seen, which the handlers write to, still exists.
  engine::SubscriptionSet subscriptions;
};

TEST_F(SdkMediatorTest, ARewardedShowSettlesOnceWithWhatTheViewerDid) {
  LoadRewarded();
  mediator.ShowRewarded("unit-r", "p1");
  world.Step();
  EXPECT_EQ(mediator.GetAdState(AD_UNIT_TYPES::REWARDED_VIDEO), AdStates::OnScreen);
  world.StepFor(1000);
  EXPECT_EQ(mediator.GetAdState(AD_UNIT_TYPES::REWARDED_VIDEO), AdStates::None);

  // Odd orders of the SDK's notifications, played directly.
  auto& rewarded = ads->Rewarded;
  AdInfo ad;
  ad.Placement = "p2";
  mediator.ShowRewarded("unit-r", "p2");
  rewarded.OnAdDisplayedEvent.Invoke("unit-r", ad);
  rewarded.OnAdHiddenEvent.Invoke("unit-r", ad);
  rewarded.OnAdReceivedRewardEvent.Invoke("unit-r", sdk::ads::Reward{}, ad);  // too late
  rewarded.OnAdHiddenEvent.Invoke("unit-r", ad);                             // settled already
  ad.Placement = "p3";
  mediator.ShowRewarded("unit-r", "p3");
  rewarded.OnAdHiddenEvent.Invoke("unit-r", ad);  // neither displayed nor rewarded
  // Three shows give exactly three lines: the late reward neither turns p2 into Success nor adds a
  // line, and the display seen for p2 does not count for p3.
  EXPECT_EQ(seen, (std::vector<std::string>{"rewarded done p1 Success", "rewarded done p2 UserSkipped",
                                            "rewarded done p3 UnknownError"}));
}

TEST_F(SdkMediatorTest, ADisplayFailureNeedsANewLoadEvenWhileTheSdkStillHasTheAd) {
  LoadRewarded();
  ads->FailNextDisplays(1, -4205);
  mediator.ShowRewarded("unit-r", "p");
  world.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"rewarded done p AdDisplayFailed"}));
  EXPECT_TRUE(ads->IsRewardedAdReady("unit-r"));
  // The SDK still reports the ad as ready, but the mediator does not, so callers must go by the
  // mediator and load again.
  EXPECT_FALSE(mediator.IsRewardedLoaded("unit-r"));
  LoadRewarded();
  EXPECT_TRUE(mediator.IsRewardedLoaded("unit-r"));
}

TEST_F(SdkMediatorTest, AnInterstitialDisplayFailureComesAsAFailedLoad) {
  mediator.LoadInterstitial("unit-i");
  world.Step();
  ads->FailNextDisplays(1, -4205);
  mediator.ShowInterstitial("unit-i", "p");
  world.StepFor(1000);
  // No "inter done" line appears although the fixture listens for one. Code that waits for an
  // interstitial to end must therefore also handle a failed load event, which names no ad unit.
  EXPECT_EQ(seen, (std::vector<std::string>{"inter load Status:Success AdUnitId:unit-i AdFormat:INTER NetworkName:StandInNetwork",
                                            "inter load Status:AdDisplayFailed AdUnitId: AdFormat: NetworkName:"}));
  EXPECT_FALSE(mediator.IsInterstitialLoaded("unit-i"));
  EXPECT_EQ(mediator.GetAdState(AD_UNIT_TYPES::INTERSTITIAL), AdStates::None);
}

TEST_F(SdkMediatorTest, OneBannerViewStaysUntilHiddenAndStillCountsAsLoadedAfter) {
  mediator.LoadBanner("unit-b");
  EXPECT_EQ(mediator.GetAdState(AD_UNIT_TYPES::BANNER), AdStates::Loading);
  mediator.LoadBanner("unit-b");
  world.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"banner load Success"}));
  EXPECT_EQ(ads->BannerViewsCreated(), 1);
  mediator.HideBanner("unit-b");
  EXPECT_FALSE(ads->HasBannerView("unit-b"));
  // Being loaded outlives the view: hiding removes the view from the SDK, yet the banner counts as
  // loaded until the next LoadBanner, which creates the second view.
  EXPECT_TRUE(mediator.IsBannerLoaded("unit-b"));
  mediator.LoadBanner("unit-b");
  EXPECT_FALSE(mediator.IsBannerLoaded("unit-b"));
  EXPECT_EQ(ads->BannerViewsCreated(), 2);
}

TEST_F(SdkMediatorTest, EveryInitGetsExactlyOneResult) {
  // Both calls come after the fixture's own init, so a repeated Init is answered again, and a
  // failed one does not block the next.
  ads->FailNextInitializations(1);
  mediator.Init({"unit-r"}, false);
  world.Step();
  mediator.Init({"unit-r"}, false);
  world.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"init failed", "init ok"}));
  EXPECT_TRUE(mediator.IsConsentReady());
  EXPECT_FALSE(ads->HasUserConsent());
}

TEST_F(SdkMediatorTest, AGoneMediatorHearsNothingMore) {
  {
    SdkMediator shortLived(ads);
    subscriptions.Add(shortLived.OnRewardedLoadComplete.Subscribe([this](const RewardedVideoLoadCompleteArgs&) { seen.push_back("short"); }));
    // Still unanswered when the scope ends, since loads answer in the next frame. The subscription
    // stays in the fixture's set, so an answer passed on after that would add "short".
    shortLived.LoadRewarded("unit-x");
  }
  world.Step();
  EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace tovak::game
