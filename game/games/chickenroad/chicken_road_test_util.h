#pragma once
// A road-crossing app started as the app starts (StartupWorld: the stand-ins, the packaged configuration
// of the app, the shell's scene) with the game screen and the reward popups registered, a stored player
// of the test's choice, and frames of 1/60 s once the screen shows (the kill cars need them: a frame
// moves a car 42 units; see the hitch test for longer ones).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/prefs/memory_store.h"
#include "game/account/account_view_model.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/chickenroad/chicken_road_layout.h"
#include "game/games/chickenroad/chicken_road_main_menu.h"
#include "game/games/chickenroad/chicken_road_module.h"
#include "game/mainmenu/finish_menu.h"
#include "game/mainmenu/reward_collect.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/startup/startup_test_util.h"
#include "game/tutorial/tutorial_overlay.h"
#include "game/tutorial/tutorial_pointer_templates.h"

namespace tovak::game::chicken_road_test {

inline std::shared_ptr<engine::MemoryStore> StoredPlayer(int64_t gems, const nlohmann::json& properties = nlohmann::json::object()) {
  return startup_test::StoredReturningPlayer(gems, properties);
}

// A model of one road whose lanes have these survival chances (risk 0) and multipliers 1.5, 2, 3, ...
inline nlohmann::json RoadModel(const std::vector<double>& survival, int retryStrategy = 2, double finishShowChance = 0,
                                double goldenHay = 0) {
  nlohmann::json items = nlohmann::json::array();
  double multiplier = 1.5;
  for (double chance : survival) {
    items.push_back({{"lane_by_risk", {{{"multiplier", multiplier}, {"probability", chance}, {"golden_hay_probability", goldenHay}}}}});
    multiplier += multiplier < 2 ? 0.5 : 1;
  }
  return {{"bets", {100, 200}}, {"roads", {{{"chance_items", items}}}}, {"retry_strategy", retryStrategy},
          {"finish_show_chance", finishShowChance}, {"rewarded_multiplier", 2}, {"iron_hay_tutorial_min_lane", 0}};
}

class ChickenRoadApp {
 public:
  explicit ChickenRoadApp(TovakApp app = TovakApp::Jorrin, std::shared_ptr<engine::KeyValueStore> player = StoredPlayer(50000))
      : run(app, std::move(player)) {
    GameModuleRegistry::Add(ChickenRoadModule());
    RegisterRunGameModule(app);
    RegisterRewardPopupLayouts();
  }

  // Serves `model` as the remote "chicken_road_model_v2" in place of the packaged one. Before Start.
  void ServeModel(const nlohmann::json& model) { run.server->SetValue("chicken_road_model_v2", model.dump()); }

  // Serves these tutorial types as enabled in the remote "tutorials" and adds the tutorial overlay with
  // its pointers to the scene. Before Start.
  void EnableTutorials(const std::vector<int32_t>& types) {
    nlohmann::json entries = nlohmann::json::array();
    for (int32_t type : types) entries.push_back({{"tutorial_type", type}, {"enabled", true}});
    run.server->SetValue("tutorials", nlohmann::json{{"tutorials_data", entries}}.dump());
    RegisterTutorialPointerTemplates();
    with_tutorials_ = true;
  }

  // Starts the app and steps until the game screen is shown with its road ready.
  void Start() {
    run.BuildScene([this](ShellScene& scene) {
      if (with_tutorials_) BuildTutorialOverlay(scene.canvas->gameObject());
    });
    ASSERT_TRUE(run.StepUntil([&] { return run.FirstChangeTo(MenuType::Main) >= 0; }, 200));
    menu = dynamic_cast<ChickenRoadMainMenu*>(run.scene.mainMenu);
    ASSERT_NE(menu, nullptr);
    machine = menu->machine.get();
    ASSERT_NE(machine, nullptr);
    run.world->SetFrameMs(1000.0 / 60);
    ASSERT_TRUE(run.StepUntil([&] { return menu->IsMachineReady() && !MenuManager::Service()->IsNavigating(); }, 600));
    run.Step();
  }

  int64_t Balance() const { return menu->Account()->SoftCurrencyBalance(); }
  MenuType CurrentMenu() const { return MenuManager::Service()->CurrentMenu(); }
  template <class T>
  T* Menu(MenuType type) const {
    return dynamic_cast<T*>(MenuManager::Service()->GetMenu(type));
  }
  bool StepUntilState(ChickenRoadMachine::GameState state, int maxFrames = 600) {
    return run.StepUntil([&] { return machine->CurrentState() == state; }, maxFrames);
  }
  // Waits for the reward-collect popup and takes the plain collect; false when it did not show.
  bool CollectThroughPopup(int maxFrames = 600) {
    if (!run.StepUntil([&] { return CurrentMenu() == MenuType::RewardCollect && !MenuManager::Service()->IsNavigating(); }, maxFrames))
      return false;
    Menu<RewardCollect>(MenuType::RewardCollect)->OnCollectButtonClick(false);
    return run.StepUntil([&] { return CurrentMenu() == MenuType::Main && !MenuManager::Service()->IsNavigating(); }, maxFrames);
  }
  // Steps until the road is ready for the next round.
  bool Settle(int maxFrames = 900) {
    return run.StepUntil([&] { return !menu->IsGameRunning() && menu->IsMachineReady(); }, maxFrames);
  }

  startup_test::StartupWorld run;
  ChickenRoadMainMenu* menu = nullptr;
  ChickenRoadMachine* machine = nullptr;

 private:
  bool with_tutorials_ = false;
};

}  // namespace tovak::game::chicken_road_test
