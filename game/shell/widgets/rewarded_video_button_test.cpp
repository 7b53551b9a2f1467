#include "game/shell/widgets/rewarded_video_button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/localization/localization.h"
#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/resources/resources_test_util.h"
#include "engine/testing/world.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/services/ads/ad_median_helper.h"
#include "game/services/ads/ad_test_util.h"
#include "game/services/analytics/analytic_test_util.h"
#include "game/services/services_events.h"
#include "game/shell/widgets/feedback_manager.h"
#include "game/shell/widgets/in_game_notification.h"

namespace tovak::game {
namespace {

// Two rewarded places on their own ad units, shown without frequency limits.
std::string Settings(bool autoLoad) {
  // The two ad unit ids must differ: the button recognises a loaded video as its own by comparing
  // the result's unit with that of its place.
  return std::string(R"({"rewarded_video_settings": {"frequency": 0}, "autoLoad": )") + (autoLoad ? "true" : "false") +
         R"(, "ad_places": {
      "fortune_wheel_rewarded": {"adunits": [{"adunit_id": "unit-fw"}], "adUnitTypeId": 2, "frequency": 0},
      "lucky_chest_rewarded": {"adunits": [{"adunit_id": "unit-lc"}], "adUnitTypeId": 2, "frequency": 0}}})";
}

// A button on its own object, with a loader and an icon, and what its owner heard from it.
struct OwnedButton {
  BaseRewardedVideoBtn* button = nullptr;
  engine::Button* ui = nullptr;
  engine::GameObject* loader = nullptr;
  std::vector<std::string> heard;
  // Declared last and therefore destroyed first, so no handler can write to heard after it is
  // gone.
  engine::SubscriptionSet subscriptions;

  // Idle and Pending are not opposites: each wants the request flag, the button and the loader to
  // agree, so a half-updated button fails both.
  bool Idle() const { return !button->AdRequestInProgress() && ui->interactable && !loader->activeSelf(); }
  bool Pending() const { return button->AdRequestInProgress() && !ui->interactable && loader->activeSelf(); }
};

// The ads stand-in under the facade (100 ms frames, prefs in memory) and analytics in memory; the test
// stands in for the ad policy by passing every rewarded show result to the bus.
class RewardedVideoButtonTest : public ::testing::Test, protected testing::AnalyticsStandIns, protected testing::AdsStandIn {
 protected:
  void SetUp() override {
    engine::Prefs::SetStore(store);
    PrefsUtils::ClearCacheForTests();
    RegisterServicesEvents();
    ServiceManager::ClearForTests();
    // The {0} takes the status number, which lets Notice() show which failure raised the message.
    assets.Write("StringTable/en.json", R"json({"SHOW_AD.UNAVAILABLE": "No video now ({0})"})json");
    engine::Localization::ResetForTests();
    world.Create("Feedback")->AddComponent<FeedbackManager>();
    // The buttons listen for finished shows on the event bus, not at the facade; without this
    // relay every request would stay pending after its video.
    relay = median().OnRewardedVideoShowCompleteEvent.Subscribe(
        [](AdMedian*, const RewardedVideoShowCompleteArgs& args) { Raise(RewardedVideoCompleteEvent(args)); });
  }
  void TearDown() override {
    relay.Reset();
    policy.reset();
    ServiceManager::ClearForTests();
    engine::Localization::ResetForTests();
    PrefsUtils::ClearCacheForTests();
  }

  // A failed ASSERT leaves only this helper, not the calling test, so the test's later checks
  // would still run and fail as well.
  void InitMedian(bool autoLoad) {
    median().Init(std::make_shared<AdSettingsResponseView>(Settings(autoLoad)), true);
    world.Step();
    ASSERT_TRUE(median().IsInit());
  }

  std::unique_ptr<OwnedButton> MakeButton(AdPlaces place) {
    auto owned = std::make_unique<OwnedButton>();
    engine::GameObject* object = world.Create(std::string(AdPlaceName(place)));
    // The object stays inactive until the place, loader, icon and owner's handlers are set.
    // Enabling reads the place and may start a load at once, which would otherwise use the default
    // place.
    object->SetActive(false);
    owned->ui = object->AddComponent<engine::Button>();
    owned->loader = world.Create("Loader", object);
    owned->button = object->AddComponent<BaseRewardedVideoBtn>();
    owned->button->adPlace = place;
    owned->button->loadingObj = owned->loader;
    owned->button->btnIcon = object->AddComponent<engine::Image>();
    // The handlers keep this raw pointer, which stays valid when the unique_ptr is returned
    // because the OwnedButton itself does not move.
    OwnedButton* heard = owned.get();
    owned->subscriptions.Add(owned->button->VideoCompleted.Subscribe(
        [heard](const RewardedVideoShowCompleteArgs& a) { heard->heard.push_back("completed " + a.Place()); }));
    owned->subscriptions.Add(owned->button->VideoFailed.Subscribe([heard](const RewardedVideoShowCompleteArgs& a) {
      heard->heard.push_back("failed " + a.Place() + " " + StatusCodeName(a.Status()));
    }));
    owned->subscriptions.Add(owned->button->VideoLoadCompleted.Subscribe(
        [heard](const RewardedVideoLoadCompleteArgs& a) { heard->heard.push_back("loaded " + StatusCodeName(a.Status())); }));
    object->SetActive(true);
    return owned;
  }

  std::vector<std::string> Shown() const {
    std::vector<std::string> placements;
    for (const std::string& line : AdRecords("shown")) placements.push_back(nlohmann::json::parse(line).at("placement"));
    return placements;
  }
  // Gives an empty text both without a notification queue and without a queued notice under the
  // key.
  static std::string Notice() {
    InGameNotification* queue = InGameNotification::Instance();
    InGameNotification::ArgsPtr notice = queue ? queue->GetArgsByUniqeId("SHOW_AD.UNAVAILABLE") : nullptr;
    return notice ? notice->Text : "";
  }

  // At 100 ms a frame, StepFor(1500) covers 15 frames, enough here for a load and a whole video.
  engine::testing::World world{100};
  std::shared_ptr<engine::MemoryStore> store = std::make_shared<engine::MemoryStore>();
  engine::resources_test::TempAssets assets;
  engine::Subscription relay;
  std::unique_ptr<AdMedianHelper> policy;
};

TEST_F(RewardedVideoButtonTest, APressLoadsTheVideoShowsItAndReportsTheReward) {
  InitMedian(false);
  auto fortune = MakeButton(AdPlaces::fortune_wheel_rewarded);
  EXPECT_TRUE(fortune->Idle());
  EXPECT_EQ(ads->LoadCount(), 0);  // automatic loading is off
  EXPECT_EQ(fortune->button->btnIcon->color, fortune->button->btnInteractableColor);

  fortune->ui->Click();
  EXPECT_TRUE(fortune->Pending());
  EXPECT_EQ(fortune->button->btnIcon->color, fortune->button->btnNonInteractableColor);
  fortune->ui->Click();  // not interactable meanwhile
  world.StepFor(1500);
  EXPECT_EQ(fortune->heard, (std::vector<std::string>{"loaded Success", "completed fortune_wheel_rewarded"}));
  EXPECT_EQ(Shown(), std::vector<std::string>{"fortune_wheel_rewarded"});
  EXPECT_TRUE(fortune->Idle());

  const std::vector<std::string> lines = Lines(*analyticsSink);
  const auto clicks = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("rewarded_video_button_click") != std::string::npos &&
           line.find("fortune_wheel_rewarded") != std::string::npos;
  });
  // A press is reported before anything else happens, so a single record proves that the second
  // click never reached the handler.
  EXPECT_EQ(clicks, 1);
}

TEST_F(RewardedVideoButtonTest, APreloadedVideoShowsAtOnceAndTheNextIsPreloaded) {
  InitMedian(true);
  auto fortune = MakeButton(AdPlaces::fortune_wheel_rewarded);
  world.Step();
  ASSERT_TRUE(median().IsLoaded("fortune_wheel_rewarded"));
  // Taken after the preload, so the one extra load expected at the end is the one ContinueToFlow
  // starts when the show has finished.
  const int loads = ads->LoadCount();

  fortune->ui->Click();
  world.Step();
  EXPECT_EQ(Shown(), std::vector<std::string>{"fortune_wheel_rewarded"});
  EXPECT_TRUE(fortune->Pending());  // the loader stays until the result
  world.StepFor(1200);
  // No "loaded Success" here: the preload ended before the press, and load results outside a
  // request are kept from the owner.
  EXPECT_EQ(fortune->heard, std::vector<std::string>{"completed fortune_wheel_rewarded"});
  EXPECT_EQ(ads->LoadCount(), loads + 1);
}

TEST_F(RewardedVideoButtonTest, AFinishedVideoReachesOnlyTheButtonOfItsPlace) {
  InitMedian(false);
  auto fortune = MakeButton(AdPlaces::fortune_wheel_rewarded);
  auto chest = MakeButton(AdPlaces::lucky_chest_rewarded);
  fortune->ui->Click();
  world.StepFor(1500);
  EXPECT_EQ(fortune->heard, (std::vector<std::string>{"loaded Success", "completed fortune_wheel_rewarded"}));
  EXPECT_TRUE(chest->heard.empty());

  // Only the display fails, so the chest first hears a successful load and then the failed show.
  // The code -4205 travels through the result's status into the notice text.
  ads->FailNextDisplays(1, -4205);
  chest->ui->Click();
  world.StepFor(1500);
  EXPECT_EQ(chest->heard, (std::vector<std::string>{"loaded Success", "failed lucky_chest_rewarded AdDisplayFailed"}));
  EXPECT_EQ(Notice(), "No video now (-4205)");
  EXPECT_EQ(fortune->heard.size(), 2u);
  EXPECT_TRUE(chest->Idle());
}

// Load results name no place; a failed load of the fortune wheel's video used to end the lucky chest's
// request too, with the notice, and pass the result to its owner.
TEST_F(RewardedVideoButtonTest, ALoadResultForAnotherPlaceDoesNotDriveThisButton) {
  InitMedian(false);
  auto fortune = MakeButton(AdPlaces::fortune_wheel_rewarded);
  auto chest = MakeButton(AdPlaces::lucky_chest_rewarded);
  // The failure goes to the fortune wheel's load, the only one that reaches the network. The
  // chest's press finds that load running, so it records no load of its own and treats the failure
  // as another's: it stays pending and decides again a frame later.
  ads->FailNextLoads(1, 204);
  fortune->ui->Click();
  chest->ui->Click();  // the facade's one rewarded load is taken: this load is dropped
  world.Step();
  EXPECT_EQ(fortune->heard, std::vector<std::string>{"loaded NoFill"});
  EXPECT_EQ(Notice(), "No video now (204)");
  EXPECT_TRUE(fortune->Idle());
  EXPECT_TRUE(chest->heard.empty());
  EXPECT_TRUE(chest->Pending());

  // Once the other load has ended, the pending request loads its own video.
  world.StepFor(1500);
  EXPECT_EQ(chest->heard, (std::vector<std::string>{"loaded Success", "completed lucky_chest_rewarded"}));
  EXPECT_EQ(fortune->heard, std::vector<std::string>{"loaded NoFill"});

  // A loaded video of another place is not this button's either.
  fortune->ui->Click();
  // The chest's load is dropped again, but this time the other load succeeds. The result carries
  // "unit-fw", which does not match the chest's "unit-lc", so the chest's owner hears nothing new.
  chest->ui->Click();
  world.Step();
  EXPECT_EQ(fortune->heard.back(), "loaded Success");
  EXPECT_EQ(chest->heard.size(), 2u);
  EXPECT_TRUE(chest->Pending());
}

TEST_F(RewardedVideoButtonTest, ResultsOutsideARequestAreIgnored) {
  InitMedian(false);
  auto fortune = MakeButton(AdPlaces::fortune_wheel_rewarded);
  // The place matches and the status is a success, so the absent request alone keeps the owner
  // from being told of a reward.
  Raise(RewardedVideoCompleteEvent(RewardedVideoShowCompleteArgs(StatusCode::Success, "fortune_wheel_rewarded")));
  EXPECT_TRUE(fortune->heard.empty());

  fortune->ui->Click();
  world.Step(2);  // loaded and shown
  // Disabling ends the request while the video is on screen. Enabling again does not bring it
  // back, so the completion that arrives later is ignored and only the earlier load result was
  // heard.
  fortune->button->gameObject()->SetActive(false);
  EXPECT_TRUE(fortune->Idle());
  fortune->button->gameObject()->SetActive(true);
  world.StepFor(1500);
  EXPECT_EQ(fortune->heard, std::vector<std::string>{"loaded Success"});
  EXPECT_TRUE(fortune->Idle());
}

// SetUp empties the service registry, so the first press finds no policy to initialise the ads,
// and the request simply stays pending.
TEST_F(RewardedVideoButtonTest, APressBeforeAdsAreInitialisedAsksTheAdPolicyAndWaits) {
  auto fortune = MakeButton(AdPlaces::fortune_wheel_rewarded);
  fortune->ui->Click();
  world.StepFor(500);  // no ad policy yet: the request waits
  EXPECT_TRUE(fortune->Pending());
  EXPECT_FALSE(median().IsInit());

  policy = std::make_unique<AdMedianHelper>();
  policy->SetAdSettings(Settings(false));
  ServiceManager::Register<AdMedianHelper>(policy.get());
  // The pending button is not interactable, so a click would do nothing, and registering a policy
  // does not wake the request. The direct call asks the policy; once the ads are initialised, the
  // button loads and shows on its own.
  fortune->button->OnWatchRewardClicked();  // the owner asks again
  world.StepFor(1500);
  EXPECT_TRUE(median().IsInit());
  EXPECT_EQ(fortune->heard, (std::vector<std::string>{"loaded Success", "completed fortune_wheel_rewarded"}));
}

}  // namespace
}  // namespace tovak::game
