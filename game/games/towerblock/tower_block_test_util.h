#pragma once
// A tower-block app started as the app starts (StartupWorld: the stand-ins, the packaged configuration of
// the app, the shell's scene) with the game screen and the reward popups registered, a stored player of
// the test's choice, and frames of 1/60 s once the screen shows.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs/memory_store.h"
#include "game/account/account_view_model.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/towerblock/tower_block_layout.h"
#include "game/games/towerblock/tower_block_main_menu.h"
#include "game/games/towerblock/tower_block_module.h"
#include "game/mainmenu/finish_menu.h"
#include "game/mainmenu/reward_collect.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/startup/startup_test_util.h"

namespace tovak::game::tower_block_test {

// A model of one tower whose levels land with these chances (risk 0) and pay 1.5, 2, 3, 4, ...; a second
// risk lands always and pays 1.25 per level more than the one below.
inline nlohmann::json TowerModel(const std::vector<double>& landing, double finishShowChance = 0) {
  nlohmann::json items = nlohmann::json::array();
  double multiplier = 1.5;
  for (size_t i = 0; i < landing.size(); ++i) {
    items.push_back({{"lane_by_risk", {{{"multiplier", multiplier}, {"probability", landing[i]}},
                                       {{"multiplier", 1.25 * static_cast<double>(i + 1)}, {"probability", 1}}}}});
    multiplier += multiplier < 2 ? 0.5 : 1;
  }
  return {{"bets", {100, 200}}, {"roads", {{{"chance_items", items}}}}, {"finish_show_chance", finishShowChance},
          {"rewarded_multiplier", 2}, {"speed", {70, 90}}};
}

class TowerBlockApp {
 public:
  explicit TowerBlockApp(TovakApp app = TovakApp::Yorvel, std::shared_ptr<engine::KeyValueStore> player = startup_test::StoredReturningPlayer(50000))
      : run(app, std::move(player)) {
    GameModuleRegistry::Add(TowerBlockModule());
    RegisterRunGameModule(app);
    RegisterRewardPopupLayouts();
  }

  // Serves `model` as the remote "tower_block_model" in place of the packaged one. Before Start.
  void ServeModel(const nlohmann::json& model) { run.server->SetValue("tower_block_model", model.dump()); }

  // Starts the app and steps until the game screen is shown (and, with `ready`, its machine ready).
  void Start(bool ready = true) {
    run.BuildScene();
    ASSERT_TRUE(run.StepUntil([&] { return run.FirstChangeTo(MenuType::Main) >= 0; }, 200));
    menu = dynamic_cast<TowerBlockMainMenu*>(run.scene.mainMenu);
    ASSERT_NE(menu, nullptr);
    machine = menu->machine.get();
    ASSERT_NE(machine, nullptr);
    run.world->SetFrameMs(1000.0 / 60);
    if (!ready) return;
    ASSERT_TRUE(run.StepUntil([&] { return menu->IsMachineReady() && !MenuManager::Service()->IsNavigating(); }, 600));
    run.Step();
  }

  int64_t Balance() const { return menu->Account()->SoftCurrencyBalance(); }
  MenuType CurrentMenu() const { return MenuManager::Service()->CurrentMenu(); }
  template <class T>
  T* Menu(MenuType type) const {
    return dynamic_cast<T*>(MenuManager::Service()->GetMenu(type));
  }
  bool StepUntilState(TowerBlockMachine::GameState state, int maxFrames = 600) {
    return run.StepUntil([&] { return machine->CurrentState() == state; }, maxFrames);
  }
  // Waits for the reward-collect popup and takes the plain collect; false when it did not show.
  bool CollectThroughPopup(int maxFrames = 600) {
    if (!run.StepUntil([&] { return CurrentMenu() == MenuType::RewardCollect && !MenuManager::Service()->IsNavigating(); }, maxFrames))
      return false;
    Menu<RewardCollect>(MenuType::RewardCollect)->OnCollectButtonClick(false);
    return run.StepUntil([&] { return CurrentMenu() == MenuType::Main && !MenuManager::Service()->IsNavigating(); }, maxFrames);
  }
  // Steps until the tower is ready for the next round.
  bool Settle(int maxFrames = 900) {
    return run.StepUntil([&] { return !menu->IsGameRunning() && menu->IsMachineReady(); }, maxFrames);
  }

  startup_test::StartupWorld run;
  TowerBlockMainMenu* menu = nullptr;
  TowerBlockMachine* machine = nullptr;
};

}  // namespace tovak::game::tower_block_test
