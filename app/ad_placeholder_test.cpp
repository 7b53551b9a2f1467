/*
 * Drives a placeholder for full-screen ads through the ads service and checks what the player
 * would see. The fixture installs one service as the default instance, builds the placeholder, and
 * loads one interstitial and one rewarded ad. Each test then shows an ad, steps the world and
 * reads the placeholder's state; the rewarded test also looks at drawn pixels.
 */
#include "game/shell/menus/ad_placeholder.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/render_test_util.h"
#include "engine/ui/ui_test_util.h"
#include "game/services/common/stand_ins_test_util.h"
#include "sdk/ads/ads_service.h"

namespace tovak::app {
namespace {

using engine::render::testing::DrawOffscreen;
using engine::render::testing::Picture;

// A drawn run over a light game screen, with the ad stand-in playing its ads for 1 s.
class AdPlaceholderTest : public ::testing::Test {
 protected:
  AdPlaceholderTest() {
    ads->SetScript(game::testing::QuickAdsScript());
    sdk::ads::AdsService::SetDefaultInstance(ads);
    // White fills the whole screen, so a pixel that Dark accepts can only come from something
    // drawn over the game.
    engine::Image* game = engine::testing::ImageElement(ui.world, "Game", ui.root->gameObject(), {0, 0, 1080, 1920});
    game->color = engine::Color::white();
    placeholder = game::AdPlaceholder::Build();
    ads->InitializeSdk({"inter-1", "rewarded-1"});
    ui.world.StepFor(100);
    ads->LoadInterstitial("inter-1");
    ads->LoadRewardedAd("rewarded-1");
    ui.world.StepFor(100);
    // EXPECT rather than ASSERT, because an ASSERT returns from its function and GoogleTest does
    // not allow that in a constructor.
    EXPECT_TRUE(ads->IsRewardedAdReady("rewarded-1"));
    EXPECT_TRUE(ads->IsInterstitialReady("inter-1"));
  }
  // The body runs before the members are destroyed, so the default instance is cleared while `ads`
  // and `ui` still exist.
  ~AdPlaceholderTest() override { sdk::ads::AdsService::SetDefaultInstance(nullptr); }

  // The centre of the screen and the skip button's place, as drawn off-screen.
  static bool Dark(const engine::render::testing::Rgba& c) { return c.r < 40 && c.g < 40 && c.b < 60; }

  engine::testing::UiScene ui{1080, 1920};
  std::shared_ptr<sdk::ads::AdsService> ads = sdk::ads::AdsService::Create(nullptr);
  game::AdPlaceholder* placeholder = nullptr;
};

TEST_F(AdPlaceholderTest, ARewardedVideoCoversTheScreenWithItsCountdownAndNoSkipUntilItCloses) {
  ASSERT_FALSE(placeholder->IsShowing());
  ads->ShowRewardedAd("rewarded-1", "fortune_wheel_rewarded");
  ui.world.StepFor(100);
  ASSERT_TRUE(placeholder->IsShowing());
  EXPECT_FALSE(placeholder->skipButton->gameObject()->activeSelf()) << "a rewarded video cannot be skipped";
  EXPECT_EQ(placeholder->placement->text, "fortune_wheel_rewarded (rewarded-1)");
  EXPECT_FALSE(placeholder->title->text.empty());
  const Picture shown = DrawOffscreen(1080, 1920);
  if (shown.width == 0) GTEST_SKIP() << "no off-screen drawing here";
  EXPECT_TRUE(Dark(shown.At(540, 1700))) << "the game under it is covered";

  // With the 100 ms above, 1100 ms have passed since the ad was shown, just beyond its 1 s of
  // play.
  ui.world.StepFor(1000);
  EXPECT_FALSE(placeholder->IsShowing());
  EXPECT_FALSE(Dark(DrawOffscreen(1080, 1920).At(540, 1700))) << "the game shows again";
}

TEST_F(AdPlaceholderTest, AnInterstitialOffersASkipThatClosesItAtOnce) {
  ads->ShowInterstitial("inter-1", "main_lobby_interstitial");
  ui.world.StepFor(100);
  ASSERT_TRUE(placeholder->IsShowing());
  ASSERT_TRUE(placeholder->skipButton->gameObject()->activeInHierarchy());
  int hidden = 0;
  engine::Subscription onHidden = ads->Interstitial.OnAdHiddenEvent.Subscribe(
      [&](const std::string&, const sdk::ads::AdInfo&) { ++hidden; });
  placeholder->skipButton->onClick.Invoke();
  EXPECT_FALSE(placeholder->IsShowing());
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(ads->IsFullScreenAdShowing());
  // Outlasts the 1 s play time, so an end that still fired after the skip would raise the count to
  // 2.
  ui.world.StepFor(1500);
  EXPECT_EQ(hidden, 1) << "the play time's end closes nothing more";
}

}  // namespace
}  // namespace tovak::app
