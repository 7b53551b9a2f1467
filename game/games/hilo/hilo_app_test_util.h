#pragma once
// The Hi-Lo app started as the app starts (StartupWorld: the stand-ins, the packaged configuration, the
// shell's scene) with the Hi-Lo screen registered and a stored player of the test's choice.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/hilo/hilo_menu.h"
#include "game/games/hilo/hilo_module.h"
#include "game/mainmenu/reward_collect.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/startup/startup_test_util.h"
#include "game/tutorial/tutorial_events.h"

namespace tovak::game::hilo_test {

class HiloApp {
 public:
  explicit HiloApp(int64_t gems = 50000, const nlohmann::json& properties = nlohmann::json::object())
      : run(TovakApp::Brivet, startup_test::StoredReturningPlayer(gems, properties)) {
    Register();
  }
  explicit HiloApp(std::shared_ptr<engine::KeyValueStore> player) : run(TovakApp::Brivet, std::move(player)) { Register(); }

  static void Register() {
    RegisterRewardPopupLayouts();
    RegisterTutorialEvents();  // as the app's boot does
    GameModuleRegistry::Add(HiloModule());
    RegisterRunGameModule(TovakApp::Brivet);
  }

  // Serves `model` as the remote "hilo_model" in place of the packaged one. Before Start.
  void ServeModel(const nlohmann::json& model) { run.server->SetValue("hilo_model", model.dump()); }

  // Starts the app and steps until the game screen shows with its first card dealt.
  void Start(const std::function<void(ShellScene&)>& configure = {}) {
    run.BuildScene(configure);
    ASSERT_TRUE(run.StepUntil([&] { return run.FirstChangeTo(MenuType::Main) >= 0; }, 400));
    menu = dynamic_cast<HiloMainMenu*>(run.scene.mainMenu);
    ASSERT_NE(menu, nullptr);
    machine = menu->machine.get();
    ASSERT_TRUE(run.StepUntil([&] { return menu->IsMachineReady() && CurrentMenu() == MenuType::Main; }, 2000));
    run.Step();
  }

  MenuType CurrentMenu() const { return MenuManager::Service()->CurrentMenu(); }
  int64_t Balance() const { return menu->Account()->SoftCurrencyBalance(); }
  // Steps until no step runs.
  bool Settle() { return run.StepUntil([&] { return !machine->IsMoving() && !menu->IsMovingNextCard(); }, 400); }
  // Closes whatever popup is on top (collecting a reward popup) until the game screen shows.
  void ClosePopups() {
    for (int i = 0; i < 6 && CurrentMenu() != MenuType::Main; ++i) {
      if (auto* collect = dynamic_cast<RewardCollect*>(MenuManager::Service()->GetMenu(CurrentMenu()))) collect->OnCollectButtonClick(false);
      else MenuManager::ReturnPreviousMenu();
      run.StepUntil([&] { return !MenuManager::Service()->IsNavigating(); }, 300);
    }
  }
  // Steps until the round has ended and the next one is ready.
  bool AwaitNextRound() {
    const bool ended = run.StepUntil([&] { return !menu->InRound() && !menu->IsGameRunning(); }, 400);
    run.StepFor(HiloMainMenu::kEndDelayMs + 100);  // the pause before the next deal
    ClosePopups();
    return ended && run.StepUntil([&] { return menu->IsMachineReady(); }, 400);
  }

  startup_test::StartupWorld run;
  HiloMainMenu* menu = nullptr;
  HiloMachine* machine = nullptr;
};

}  // namespace tovak::game::hilo_test
