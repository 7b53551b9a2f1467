#include "game/mainmenu/rewarded_bet_popover.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/localization/localization.h"
#include "engine/resources/resources_test_util.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/services/ads/ad_test_util.h"
#include "game/services/analytics/analytic_test_util.h"
#include "game/services/services_events.h"
#include "game/shell/widgets/feedback_manager.h"

namespace tovak::game {
namespace {

// The bet-unlock place on its own ad unit, shown without frequency limits, loaded on demand.
constexpr const char* kAdSettings = R"({"rewarded_video_settings": {"frequency": 0}, "autoLoad": false,
    "ad_places": {"bet_unlock_rewarded": {"adunits": [{"adunit_id": "unit-bet"}], "adUnitTypeId": 2, "frequency": 0}}})";

// The popover of a control panel over the ads stand-in (100 ms frames, prefs in memory); the test stands in
// for the ad policy by passing every rewarded show result to the bus. The popover's canvas sits on the
// default layer until a showing names its layer.
class RewardedBetPopoverTest : public testing::AdsTest, protected testing::AnalyticsStandIns {
 protected:
  void SetUp() override {
    RegisterServicesEvents();
    ServiceManager::ClearForTests();
    assets.Write("StringTable/en.json", R"json({"GALTRIP.REWARDED_BET": "Unlock the {0} bet", "SHOW_AD.UNAVAILABLE": "No video now ({0})"})json");
    engine::Localization::ResetForTests();
    world.Create("Feedback")->AddComponent<FeedbackManager>();
    relay = median().OnRewardedVideoShowCompleteEvent.Subscribe(
        [](AdMedian*, const RewardedVideoShowCompleteArgs& args) { Raise(RewardedVideoCompleteEvent(args)); });
    InitMedian(kAdSettings);

    engine::GameObject* screen = world.Create("Screen");
    screen->AddComponent<engine::Canvas>();
    pager = world.Create("BetPager", screen);
    pager->transform()->SetPosition({120, -40, 0});
    backdrop = world.Create("Background", screen);
    backdrop->SetActive(false);
    engine::GameObject* object = world.Create("RewardedBetPopover", screen);
    object->SetActive(false);
    ownCanvas = object->AddComponent<engine::Canvas>();
    engine::GameObject* context = world.Create("Context", object);
    engine::GameObject* videoButton = world.Create("VideoButton", context);
    videoButton->AddComponent<engine::Button>();
    button = videoButton->AddComponent<BaseRewardedVideoBtn>();
    button->adPlace = AdPlaces::bet_unlock_rewarded;
    popover = object->AddComponent<RewardedBetPopover>();
    popover->background = backdrop;
    popover->rewardedVideoBtn = button;
    popover->context = context;
    popover->target = pager;
    popover->text = world.Create("Message", context)->AddComponent<engine::Text>();
  }
  void TearDown() override {
    relay.Reset();
    ServiceManager::ClearForTests();
    engine::Localization::ResetForTests();
  }

  // The control panel's arguments for the bet 50; each callback notes whether the popover was on screen.
  RewardedBetPopover::RewardedBetPopoverArgs PanelArgs(const std::string& reward = "50") {
    return {[this] { heard.push_back(popover->IsOnScreen() ? "unlocked while shown" : "unlocked"); },
            [this] { heard.push_back(popover->IsOnScreen() ? "rejected while shown" : "rejected"); },
            "GALTRIP.REWARDED_BET",
            reward,
            {pager},
            "Popover",
            5};
  }

  engine::resources_test::TempAssets assets;
  engine::Subscription relay;
  engine::GameObject* pager = nullptr;
  engine::GameObject* backdrop = nullptr;
  engine::Canvas* ownCanvas = nullptr;
  BaseRewardedVideoBtn* button = nullptr;
  RewardedBetPopover* popover = nullptr;
  std::vector<std::string> heard;
};

TEST_F(RewardedBetPopoverTest, SetupPlacesTheOfferOnTheTargetLiftsItAndShowsTheMessage) {
  popover->Setup(PanelArgs());
  EXPECT_TRUE(popover->IsOnScreen());
  EXPECT_TRUE(backdrop->activeSelf());
  EXPECT_EQ(popover->text->text, "Unlock the 50 bet");
  EXPECT_EQ(popover->context->transform()->position(), pager->transform()->position());
  EXPECT_EQ(ownCanvas->sortingLayerName(), "Popover");
  const engine::Canvas* lifted = pager->GetComponent<engine::Canvas>();
  ASSERT_NE(lifted, nullptr);
  EXPECT_TRUE(lifted->overrideSorting());
  EXPECT_EQ(lifted->sortingOrder(), 5);

  // Set up again while shown: the message follows, the showing keeps its lift.
  pager->transform()->SetPosition({200, -40, 0});
  popover->Setup(PanelArgs("100"));
  EXPECT_EQ(popover->text->text, "Unlock the 100 bet");
  EXPECT_EQ(popover->context->transform()->position(), pager->transform()->position());
  EXPECT_EQ(pager->GetComponents<engine::Canvas>().size(), 1u);
}

TEST_F(RewardedBetPopoverTest, RejectingHidesThePopoverAndCallsBackOnlyWhenAsked) {
  popover->Setup(PanelArgs());
  popover->OnRejectButtonClicked(false);  // the panel paged below the locked bet
  EXPECT_FALSE(popover->IsOnScreen());
  EXPECT_FALSE(backdrop->activeSelf());
  EXPECT_TRUE(heard.empty());
  world.Step();
  EXPECT_EQ(pager->GetComponent<engine::Canvas>(), nullptr);

  popover->Setup(PanelArgs());
  popover->OnRejectButtonClicked();
  EXPECT_EQ(heard, std::vector<std::string>{"rejected"});
}

TEST_F(RewardedBetPopoverTest, ACompletedVideoHidesThePopoverBeforeTheUnlockRuns) {
  popover->Setup(PanelArgs());
  button->OnWatchRewardClicked();
  ASSERT_TRUE(world.StepUntil([&] { return !heard.empty(); }, 50));
  EXPECT_EQ(heard, std::vector<std::string>{"unlocked"});
  EXPECT_FALSE(popover->IsOnScreen());

  // A video that ends without the reward leaves the offer open and unlocks nothing.
  popover->Setup(PanelArgs());
  ads->FailNextDisplays(1, -4205);
  button->OnWatchRewardClicked();
  world.StepFor(2000);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_TRUE(popover->IsOnScreen());
}

}  // namespace
}  // namespace tovak::game
