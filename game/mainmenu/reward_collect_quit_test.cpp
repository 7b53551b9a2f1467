#include <gtest/gtest.h>

#include "game/account/account_view_model.h"
#include "game/mainmenu/reward_collect.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/shell/startup_test_util.h"

namespace tovak::game {
namespace {

using startup_test::StartupWorld;

// The application root is made first, so the engine calls its quit hook (the save) before the popup's;
// the reward still owed is handed over before that save all the same, and stored.
TEST(RewardCollectQuitTest, ARewardOwedWhenTheApplicationQuitsIsPaidBeforeTheRootsSaveAndStored) {
  StartupWorld run(TovakApp::Corvane, startup_test::StoredReturningPlayer(5000));
  RegisterRewardPopupLayouts();
  ShellScene& scene = run.BuildScene();
  ASSERT_TRUE(run.StepUntil([&] { return run.FirstChangeTo(MenuType::Main) >= 0; }, 100));
  ASSERT_EQ(scene.gameManager->Account()->SoftCurrencyBalance(), 5000);

  MenuManager::Navigate(MenuType::RewardCollect,
                        RewardCollect::Args({{ProductItem(ProductType::Gem, 700)}}, std::nullopt, EconomyPlace::Play));
  ASSERT_TRUE(run.StepUntil([&] { return run.FirstChangeTo(MenuType::RewardCollect) >= 0; }, 100));
  run.Step();  // in the middle of the count-up, nothing chosen
  run.world->GetEngine().Quit();

  EXPECT_EQ(scene.gameManager->Account()->SoftCurrencyBalance(), 5700);
  EXPECT_EQ(startup_test::StoredGems(), 5700);
  EXPECT_FALSE(run.prefs_store->HasUnsavedChanges()) << "committed at the quit";
}

}  // namespace
}  // namespace tovak::game
