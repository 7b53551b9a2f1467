#pragma once
// A crash app started as the app starts (StartupWorld: the stand-ins, the app's packaged configuration, the
// shell's scene) with the crash modules registered and a stored player of the test's choice; the rocket
// screen for Galtrip and Rastle, the balloon screen for Fyndel.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs/memory_store.h"
#include "game/account/account_view_model.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/crash/balloon_crash_main_menu.h"
#include "game/games/crash/crash_main_menu.h"
#include "game/games/crash/crash_module.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/mainmenu/store_and_settings_layouts.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/startup/startup_test_util.h"

namespace tovak::game::crash_test {

inline std::shared_ptr<engine::MemoryStore> StoredPlayer(int64_t gems, const nlohmann::json& properties = nlohmann::json::object()) {
  return startup_test::StoredReturningPlayer(gems, properties);
}

// The app's packaged "flight_model_v3", read from its configuration file.
inline nlohmann::json PackagedModel(TovakApp app) {
  std::ifstream file(std::string(TOVAK_SOURCE_DIR) + "/assets/Apps/" + ToString(app) + "/GameConfigs.json");
  const nlohmann::json configs = nlohmann::json::parse(file);
  const nlohmann::json& model = configs.at("defaultConfig").at("flight_model_v3");
  return model.is_string() ? nlohmann::json::parse(model.get<std::string>()) : model;
}

// One board over 10 s from 1x to 11x on a straight curve (the multiplier is 1 + seconds), whose every
// flight crashes at `crash`; no offers unless the test adds them.
inline nlohmann::json StraightModel(float crash, float maximum = 11) {
  return {{"bet_amounts", {100, 200}},
          {"models_by_risk",
           {{{"boards",
              {{{"flight_data", {{{"min_multiplier", crash}, {"max_multiplier", crash}, {"win_probability", 1}}}},
                {"max_multiplier", maximum},
                {"speed", 1},
                {"max_time_ms", static_cast<int64_t>((maximum - 1) * 1000)},
                {"ease_array", {1}}}}}}}}};
}

template <class TMenu>
class CrashAppOf {
 public:
  explicit CrashAppOf(TovakApp app, std::shared_ptr<engine::KeyValueStore> player = StoredPlayer(50000)) : run(app, std::move(player)) {
    GameModuleRegistry::Add(CrashModule());
    GameModuleRegistry::Add(BalloonCrashModule());
    RegisterRunGameModule(app);
    RegisterStoreAndSettingsLayouts();
    RegisterRewardPopupLayouts();
  }

  // Serves `model` as the remote "flight_model_v3" in place of the packaged one. Before Start.
  void ServeModel(const nlohmann::json& model) { run.server->SetValue("flight_model_v3", model.dump()); }

  // Starts the app and steps until the game screen is shown and ready.
  void Start() {
    run.BuildScene();
    ASSERT_TRUE(run.StepUntil([&] { return run.FirstChangeTo(MenuType::Main) >= 0; }, 200));
    menu = dynamic_cast<TMenu*>(run.scene.mainMenu);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(run.StepUntil([&] { return menu->IsMachineReady(); }, 200));
    run.Step();
  }

  int64_t Balance() const { return menu->Account()->SoftCurrencyBalance(); }
  MenuType CurrentMenu() const { return run.scene.menuManager->CurrentMenu(); }
  template <class T>
  T* Menu(MenuType type) const {
    return dynamic_cast<T*>(run.scene.menuManager->GetMenu(type));
  }
  // Moves the engine's clock on without running a frame (a press arriving between two frames).
  void AdvanceClockMs(double ms) { run.world->Clock().AdvanceMs(ms); }

  startup_test::StartupWorld run;
  TMenu* menu = nullptr;
};

using CrashApp = CrashAppOf<CrashMainMenu>;
using BalloonApp = CrashAppOf<BalloonCrashMainMenu>;

// Counts the finish events and what they reported.
struct Finishes {
  std::vector<FinishEvent> seen;
  engine::Subscription subscription =
      EventBus::Instance().Get<FinishEvent>().Subscribe([this](const FinishEvent& e) { seen.push_back(e); });
};

}  // namespace tovak::game::crash_test
