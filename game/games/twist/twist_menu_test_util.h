#pragma once
// The Twist app started as the app starts (StartupWorld: the stand-ins, the packaged configuration, the
// shell's scene) with the Twist screen registered and a stored player; and the stored batch that decides
// the next spins, for tests that need given elements.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs/memory_store.h"
#include "game/account/account_view_model.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/foundation/sampling/cached_random_distribution.h"
#include "game/games/twist/twist_menu.h"
#include "game/games/twist/twist_module.h"
#include "game/mainmenu/insufficient_balance_menu.h"
#include "game/mainmenu/reward_collect.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/startup/startup_test_util.h"
#include "game/tutorial/dialogue_template.h"
#include "game/tutorial/tutorial_events.h"
#include "game/tutorial/tutorial_overlay.h"
#include "game/tutorial/tutorial_pointer_templates.h"

namespace tovak::game::twist_test {

class TwistApp {
 public:
  explicit TwistApp(int64_t gems = 50000) : TwistApp(startup_test::StoredReturningPlayer(gems, nlohmann::json::object())) {}
  // On a store of the test's choice (a player stored before, or what an earlier run left).
  explicit TwistApp(std::shared_ptr<engine::KeyValueStore> player) : run(TovakApp::Sorvik, std::move(player)) {
    RegisterRewardPopupLayouts();
    RegisterInsufficientBalanceLayout();
    GameModuleRegistry::Add(TwistModule());
    RegisterRunGameModule(TovakApp::Sorvik);
    RegisterTutorialEvents();
  }

  // Serves `model` as the remote "twist_model" in place of the packaged one. Before Start.
  void ServeModel(const nlohmann::json& model) { run.server->SetValue("twist_model", model.dump()); }

  // Starts the app and steps until the machine is ready (with expectReady; a restored round is not ready
  // for a new round, only to spin); with the tutorial overlay (its service) over the shell's canvas when
  // asked, as the app builds it.
  void Start(bool expectReady = true, bool withTutorials = false) {
    if (withTutorials) {
      RegisterTutorialPointerTemplates();
      RegisterDialogueBubbleTemplate();
    }
    run.BuildScene([withTutorials](ShellScene& scene) {
      if (withTutorials) BuildTutorialOverlay(scene.canvas->gameObject());
    });
    ASSERT_TRUE(run.StepUntil([&] { return run.FirstChangeTo(MenuType::Main) >= 0; }, 200));
    menu = dynamic_cast<TwistMenu*>(run.scene.mainMenu);
    ASSERT_NE(menu, nullptr);
    machine = menu->machine.get();
    ASSERT_NE(machine, nullptr);
    if (!expectReady) return;
    ASSERT_TRUE(run.StepUntil([&] { return machine->Distribution() && machine->CanSpin(); }, 400));
    run.StepFor(600);
  }

  // The next spins of the selected board and risk come up as `elements`: a stored batch of the
  // machine's key, then the machine set up again to continue it.
  void NextElements(const std::vector<ElementType>& elements) {
    const CachedRandomDistribution* sampler = machine->Distribution();
    ASSERT_NE(sampler, nullptr);
    DistributionSampleData record;
    record.index = 0;
    record.probabilities = sampler->Probabilities();
    record.samples = {0};
    for (ElementType e : elements) record.samples.push_back(static_cast<int32_t>(e));
    PrefsUtils::SetValue<std::string>(sampler->SamplePrefKey(), ToStoredJson(record));
    menu->UpdateBoard();
    ASSERT_TRUE(run.StepUntil([&] { return machine->Distribution() && machine->Distribution()->LastRestore().IsCompleted(); }, 400));
  }

  // Presses play and steps until the spin has ended.
  void Spin() {
    ASSERT_TRUE(menu->Play(false));
    ASSERT_TRUE(run.StepUntil([&] { return !menu->IsSpinInProgress() && machine->IsReady(); }, 2000));
    run.StepFor(700);
  }
  int64_t Balance() const { return menu->Account()->SoftCurrencyBalance(); }
  MenuType CurrentMenu() const { return MenuManager::Service()->CurrentMenu(); }
  // Closes an open reward-collect popup with its plain claim.
  void ClaimIfOpen() {
    IMenuService* menus = MenuManager::Service();
    if (!menus || menus->CurrentMenu() != MenuType::RewardCollect) return;
    if (auto* popup = dynamic_cast<RewardCollect*>(menus->GetMenu(MenuType::RewardCollect))) popup->OnCollectButtonClick(false);
    run.StepFor(1500);
  }

  startup_test::StartupWorld run;
  TwistMenu* menu = nullptr;
  TwistMachine* machine = nullptr;
};

}  // namespace tovak::game::twist_test
