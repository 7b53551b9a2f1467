#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/account/account_view_model.h"
#include "game/account/prefs_keys.h"
#include "game/meta/lucky_chest_layout.h"
#include "game/meta/lucky_chest_menu.h"
#include "game/shell/startup_test_util.h"

namespace tovak::game {
namespace {

using nlohmann::json;
using startup_test::StartupWorld;

// The stored index of the last chest opened; -2 when no player is stored.
int StoredLastChest() {
  const std::string text = PrefsUtils::GetValue<std::string>(PrefsKeys::Account::Properties, "");
  return text.empty() ? -2 : json::parse(text).value("llci", -1);
}

// A returning player with 5000 gems who has opened no chest. The packaged configuration's first chest below 100,000 gems is 100. The application root is made first,
// so its focus and quit hooks (the save) run before the menu's own; the opened chest is paid before that
// save all the same, and committed with it.
TEST(LuckyChestQuitTest, AnOpenedChestIsPaidAndStoredWhenTheAppQuitsOrLosesFocus) {
  struct Case {
    const char* label;
    std::function<void(engine::Engine&)> leave;
  };
  const std::vector<Case> cases = {
      {"quit", [](engine::Engine& engine) { engine.Quit(); }},
      {"focus loss", [](engine::Engine& engine) { engine.SetFocus(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    StartupWorld run(TovakApp::Corvane, startup_test::StoredReturningPlayer(5000));
    RegisterLuckyChestLayout();
    ShellScene& scene = run.BuildScene();
    ASSERT_TRUE(run.StepUntil([&] { return run.FirstChangeTo(MenuType::Main) >= 0; }, 100));
    ASSERT_EQ(scene.gameManager->Account()->SoftCurrencyBalance(), 5000);

    MenuManager::Navigate(MenuType::LuckyChest);
    ASSERT_TRUE(run.StepUntil([&] { return run.FirstChangeTo(MenuType::LuckyChest) >= 0; }, 100));
    Raise(RewardedVideoCompleteEvent(RewardedVideoShowCompleteArgs(StatusCode::Success, "lucky_chest_rewarded")));
    auto* menu = dynamic_cast<LuckyChestMenu*>(MenuManager::Service()->GetMenu(MenuType::LuckyChest));
    ASSERT_TRUE(menu && menu->CurrentReward().has_value());
    run.Step();  // opening, nothing collected
    c.leave(run.world->GetEngine());

    EXPECT_EQ(scene.gameManager->Account()->SoftCurrencyBalance(), 5100);
    EXPECT_EQ(startup_test::StoredGems(), 5100);
    EXPECT_EQ(StoredLastChest(), 0);
    EXPECT_FALSE(run.prefs_store->HasUnsavedChanges()) << "committed with the root's save";
    EXPECT_FALSE(menu->CurrentReward().has_value()) << "paid once";
  }
}

}  // namespace
}  // namespace tovak::game
