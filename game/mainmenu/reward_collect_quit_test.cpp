#include <gtest/gtest.h>

#include <string>

#include "game/account/account_view_model.h"
#include "game/mainmenu/reward_collect.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/shell/startup/startup_test_util.h"

namespace tovak::game {
namespace {

using startup_test::StartupWorld;

// The application root is made first, so the engine calls its quit and focus hooks (the save) before the
// popup's; the reward still owed is handed over before that save all the same, and stored. After a focus
// loss the popup stays, and a video watched then pays only what the ad reward adds.
TEST(RewardCollectQuitTest, ARewardOwedWhenTheApplicationQuitsOrLosesFocusIsPaidBeforeTheRootsSaveAndStored) {
  for (const startup_test::LeavingTheApp& c : startup_test::QuitOrFocusLoss()) {
    SCOPED_TRACE(c.label);
    StartupWorld run(TovakApp::Corvane, startup_test::StoredReturningPlayer(5000));
    RegisterRewardPopupLayouts();
    ShellScene& scene = run.BuildScene();
    ASSERT_TRUE(run.StepUntil([&] { return run.FirstChangeTo(MenuType::Main) >= 0; }, 100));
    ASSERT_EQ(scene.gameManager->Account()->SoftCurrencyBalance(), 5000);

    MenuManager::Navigate(MenuType::RewardCollect, RewardCollect::Args({{ProductItem(ProductType::Gem, 700)}},
                                                                       {{ProductItem(ProductType::Gem, 1400)}}, EconomyPlace::Play));
    ASSERT_TRUE(run.StepUntil([&] { return run.FirstChangeTo(MenuType::RewardCollect) >= 0; }, 100));
    run.Step();  // in the middle of the count-up, nothing chosen
    c.leave(run.world->GetEngine());

    EXPECT_EQ(scene.gameManager->Account()->SoftCurrencyBalance(), 5700);
    EXPECT_EQ(startup_test::StoredGems(), 5700);
    EXPECT_FALSE(run.prefs_store->HasUnsavedChanges()) << "committed with the root's save";
    if (std::string(c.label) != "focus loss") continue;

    run.world->GetEngine().SetFocus(true);
    auto* popup = dynamic_cast<RewardCollect*>(MenuManager::Service()->GetMenu(MenuType::RewardCollect));
    ASSERT_NE(popup, nullptr);
    popup->OnCollectButtonClick(true);  // the video's end
    run.Step();
    EXPECT_EQ(startup_test::StoredGems(), 6400) << "the ad reward, counting what the focus loss paid";
    EXPECT_FALSE(run.prefs_store->HasUnsavedChanges());
    popup->OnCollectButtonClick(false);
    popup->OnCollectButtonClick(true);
    run.Step();
    EXPECT_EQ(scene.gameManager->Account()->SoftCurrencyBalance(), 6400) << "paid once";
  }
}

}  // namespace
}  // namespace tovak::game
