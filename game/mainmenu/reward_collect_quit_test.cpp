#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/account/account_view_model.h"
#include "game/account/prefs_keys.h"
#include "game/mainmenu/reward_collect.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/shell/startup_test_util.h"

namespace tovak::game {
namespace {

using nlohmann::json;
using startup_test::StartupWorld;

// A returning player with 5000 gems, stored.
std::shared_ptr<engine::MemoryStore> StoredPlayer() {
  auto store = std::make_shared<engine::MemoryStore>();
  engine::Prefs::SetStore(store);
  PrefsUtils::ClearCacheForTests();
  PrefsUtils::SetValue<std::string>(PrefsKeys::Account::Properties, json{{"fs", false}}.dump());
  PrefsUtils::SetValue<std::string>(PrefsKeys::Inventory::OwnedProducts,
                                    json{{"Gem", {{"product_type", 0}, {"value", 5000}}}}.dump());
  engine::Prefs::Save();
  engine::Prefs::SetStore(nullptr);
  PrefsUtils::ClearCacheForTests();
  return store;
}

// The stored gem balance; -1 when none is stored.
int64_t StoredGems() {
  const std::string text = PrefsUtils::GetValue<std::string>(PrefsKeys::Inventory::OwnedProducts, "");
  return text.empty() ? -1 : json::parse(text)["Gem"].value("value", int64_t{-1});
}

// The application root is made first, so the engine calls its quit hook (the save) before the popup's;
// the reward still owed is handed over before that save all the same, and stored.
TEST(RewardCollectQuitTest, ARewardOwedWhenTheApplicationQuitsIsPaidBeforeTheRootsSaveAndStored) {
  StartupWorld run(TovakApp::Corvane, StoredPlayer());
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
  EXPECT_EQ(StoredGems(), 5700);
  EXPECT_FALSE(run.prefs_store->HasUnsavedChanges()) << "committed at the quit";
}

}  // namespace
}  // namespace tovak::game
