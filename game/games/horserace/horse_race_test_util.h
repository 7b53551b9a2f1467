#pragma once
// A horse-race app started as the app starts (StartupWorld: the stand-ins, the packaged configuration of
// the app, the shell's scene) with the race screen registered and a stored player of the test's choice.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/prefs/memory_store.h"
#include "game/account/account_view_model.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/horserace/car_race_main_menu.h"
#include "game/games/horserace/car_race_main_menu_layout.h"
#include "game/games/horserace/horse_race_module.h"
#include "game/mainmenu/reward_collect.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/mainmenu/store_and_settings_layouts.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/startup/startup_test_util.h"

namespace tovak::game::horserace_test {

inline std::shared_ptr<engine::MemoryStore> StoredPlayer(int64_t gems, const nlohmann::json& properties = nlohmann::json::object()) {
  return startup_test::StoredReturningPlayer(gems, properties);
}

class RaceApp {
 public:
  explicit RaceApp(TovakApp app = TovakApp::Istvel, std::shared_ptr<engine::KeyValueStore> player = StoredPlayer(50000))
      : run(app, std::move(player)) {
    GameModuleRegistry::Add(HorseRaceModule());
    RegisterRunGameModule(app);
    RegisterStoreAndSettingsLayouts();
    RegisterRewardPopupLayouts();
  }

  // Serves `model` as the remote "horse_race_model" in place of the packaged one. Before Start.
  void ServeModel(const nlohmann::json& model) { run.server->SetValue("horse_race_model", model.dump()); }

  // Starts the app and steps until the race screen waits for bets.
  void Start() {
    run.BuildScene();
    ASSERT_TRUE(run.StepUntil([&] { return run.FirstChangeTo(MenuType::Main) >= 0; }, 200));
    menu = dynamic_cast<CarRaceMainMenu*>(run.scene.mainMenu);
    ASSERT_NE(menu, nullptr);
    run.Step();
  }

  // Taps the bet button of horse `id`, as a person does.
  void TapBet(int32_t id) { menu->betButtons.at(static_cast<size_t>(id))->OnBetClicked(); }
  MenuType CurrentMenu() const { return run.scene.menuManager->CurrentMenu(); }
  // The reward popup when it is the current menu, else null.
  RewardCollect* ShownRewardPopup() const {
    if (CurrentMenu() != MenuType::RewardCollect) return nullptr;
    return dynamic_cast<RewardCollect*>(MenuManager::Service()->GetMenu(MenuType::RewardCollect));
  }
  // Steps until the next betting phase (a new race), collecting a shown reward as a person does; at
  // most `maxFrames`.
  bool UntilNextBetting(int maxFrames = 600) {
    const HorseRace* race = menu->Race();
    return run.StepUntil(
        [&] {
          if (RewardCollect* popup = ShownRewardPopup(); popup && popup->CurrentArgs()) popup->OnCollectButtonClick(false);
          return CurrentMenu() == MenuType::Main && menu->CurrentState() == HorseMenuStates::InBet && menu->Race() != race;
        },
        maxFrames);
  }
  int64_t Balance() const { return menu->Account()->SoftCurrencyBalance(); }

  startup_test::StartupWorld run;
  CarRaceMainMenu* menu = nullptr;
};

}  // namespace tovak::game::horserace_test
