#pragma once
// The Elmsby app started as the app starts (StartupWorld: the stand-ins, the packaged configuration, the
// shell's scene) with the penalty screen registered and a stored player (by default one with 50,000 gems).

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "game/account/account_view_model.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/penaltyshoot/penalty_menu.h"
#include "game/games/penaltyshoot/penalty_module.h"
#include "game/mainmenu/insufficient_balance_menu.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/startup/startup_test_util.h"

namespace tovak::game::penalty_test {

class PenaltyApp {
 public:
  explicit PenaltyApp(std::shared_ptr<engine::KeyValueStore> player = startup_test::StoredReturningPlayer(50000))
      : run(TovakApp::Elmsby, std::move(player)) {
    RegisterRewardPopupLayouts();
    RegisterInsufficientBalanceLayout();
    GameModuleRegistry::Add(PenaltyShootModule());
    RegisterRunGameModule(TovakApp::Elmsby);
  }

  // Serves `model` as the remote "penalty_shoot_model" in place of the packaged one. Before Start.
  void ServeModel(const nlohmann::json& model) { run.server->SetValue("penalty_shoot_model", model.dump()); }

  // Starts the app (`configure` runs on the built scene) and steps until the goal shows its targets.
  void Start(const std::function<void(ShellScene&)>& configure = {}) {
    run.BuildScene(configure);
    ASSERT_TRUE(run.StepUntil([&] { return run.FirstChangeTo(MenuType::Main) >= 0; }, 200));
    menu = dynamic_cast<PenaltyShootMenu*>(run.scene.mainMenu);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(run.StepUntil([&] { return menu->IsMachineReady() && !menu->machine->PointsInPlay().empty(); }, 200));
    run.StepFor(300);
  }

  // A shot under way, then its end: the machine idle again and the round over.
  void AwaitShot() {
    ASSERT_TRUE(run.StepUntil([&] { return !menu->IsMachineReady(); }, 10));
    ASSERT_TRUE(run.StepUntil([&] { return menu->IsMachineReady() && !menu->IsGameRunning(); }, 600));
    run.Step();
  }

  int64_t Balance() const { return menu->Account()->SoftCurrencyBalance(); }

  startup_test::StartupWorld run;
  PenaltyShootMenu* menu = nullptr;
};

}  // namespace tovak::game::penalty_test
