#pragma once
// The Limbo app started as the app starts (StartupWorld: the stand-ins, the packaged configuration, the
// shell's scene) with the Limbo screen registered and a stored player of the test's choice.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/prefs/memory_store.h"
#include "game/account/account_view_model.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/limbo/limbo_menu.h"
#include "game/games/limbo/limbo_module.h"
#include "game/mainmenu/reward_collect.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/startup/startup_test_util.h"

namespace tovak::game::limbo_test {

class LimboApp {
 public:
  explicit LimboApp(int64_t gems = 50000, const nlohmann::json& properties = nlohmann::json::object())
      : run(TovakApp::Caddow, startup_test::StoredReturningPlayer(gems, properties)) {
    Register();
  }
  explicit LimboApp(std::shared_ptr<engine::KeyValueStore> player) : run(TovakApp::Caddow, std::move(player)) { Register(); }

  static void Register() {
    RegisterRewardPopupLayouts();
    GameModuleRegistry::Add(LimboModule());
    RegisterRunGameModule(TovakApp::Caddow);
  }

  // Serves `model` as the remote "limbo_model" in place of the packaged one. Before Start.
  void ServeModel(const nlohmann::json& model) { run.server->SetValue("limbo_model", model.dump()); }

  // Starts the app and steps until the game screen shows; with expectReady, until its machine is ready.
  void Start(bool expectReady = true) {
    run.BuildScene();
    ASSERT_TRUE(run.StepUntil([&] { return run.FirstChangeTo(MenuType::Main) >= 0; }, 400));
    menu = dynamic_cast<LimboMenu*>(run.scene.mainMenu);
    ASSERT_NE(menu, nullptr);
    machine = menu->machine.get();
    ASSERT_NE(machine, nullptr);
    if (!expectReady) return;
    ASSERT_TRUE(run.StepUntil([&] { return menu->IsMachineReady() && CurrentMenu() == MenuType::Main; }, 2000));
    run.Step();
  }

  MenuType CurrentMenu() const { return MenuManager::Service()->CurrentMenu(); }
  int64_t Balance() const { return menu->Account()->SoftCurrencyBalance(); }
  // Closes whatever popup is on top (the reward popup collected) until the game screen shows.
  void ClosePopups() {
    for (int i = 0; i < 6 && CurrentMenu() != MenuType::Main; ++i) {
      if (auto* collect = dynamic_cast<RewardCollect*>(MenuManager::Service()->GetMenu(CurrentMenu()))) collect->OnCollectButtonClick(false);
      else MenuManager::ReturnPreviousMenu();
      run.StepUntil([&] { return !MenuManager::Service()->IsNavigating(); }, 300);
    }
  }
  // Presses play; steps until the round has ended and the screen is idle again. False when no round started.
  bool PlayRound() {
    if (!menu->Play(false)) return false;
    const bool ended = run.StepUntil([&] { return !menu->IsRolling(); }, 400);
    run.StepUntil([&] { return !menu->IsGameRunning(); }, 50);
    return ended;
  }

  startup_test::StartupWorld run;
  LimboMenu* menu = nullptr;
  LimboMachine* machine = nullptr;
};

}  // namespace tovak::game::limbo_test
