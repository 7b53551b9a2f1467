#pragma once
// A Plinko app started as the app starts (StartupWorld: the stand-ins, the packaged configuration of the
// app, the shell's scene) with the Plinko game screen registered, a stored player of the test's choice,
// and the recorded paths of the package (a start whose paths do not load fails).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "game/account/account_view_model.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "engine/input/input_script.h"
#include "engine/ui/input_script_player.h"
#include "game/games/plinko/plinko_machine_test_util.h"
#include "game/games/plinko/plinko_main_menu.h"
#include "game/games/plinko/plinko_module.h"
#include "game/games/shared/hyper_drive_offer.h"
#include "game/mainmenu/rewarded_feature_menu.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/startup/startup_test_util.h"
#include "game/tutorial/dialogue_template.h"
#include "game/tutorial/tutorial_events.h"
#include "game/tutorial/tutorial_overlay.h"
#include "game/tutorial/tutorial_pointer_templates.h"
#include "game/tutorial/tutorial_test_util.h"

namespace tovak::game::plinko_test {

// A stored returning player with `gems` and these player-data values (e.g. "scc", "lubi", "lurfibb").
inline std::shared_ptr<engine::MemoryStore> StoredPlayer(int64_t gems, const nlohmann::json& properties = nlohmann::json::object()) {
  return startup_test::StoredReturningPlayer(gems, properties);
}

class PlinkoApp {
 public:
  explicit PlinkoApp(TovakApp app, std::shared_ptr<engine::KeyValueStore> player = StoredPlayer(50000))
      : run(app, std::move(player)) {
    GameModuleRegistry::Add(PlinkoModule());
    RegisterRunGameModule(app);
  }

  // Serves `model` as the remote "plinko_model_v3" in place of the packaged one. Before Start.
  void ServeModel(const nlohmann::json& model) { run.server->SetValue("plinko_model_v3", model.dump()); }

  // Builds the tutorial overlay into the scene and switches these tutorial types on (all enabled),
  // so the screen's tutorial scripts can run. Before Start.
  void WithTutorials(const std::vector<TutorialType>& types) {
    std::vector<nlohmann::json> entries;
    for (TutorialType type : types) entries.push_back(tutorial_test::Entry(type, true));
    run.server->SetValue("tutorials", nlohmann::json{{"tutorials_data", entries}}.dump());
    RegisterTutorialEvents();
    RegisterTutorialPointerTemplates();
    RegisterDialogueBubbleTemplate();
    with_tutorials_ = true;
  }

  // Starts the app and steps until the game screen is shown with its board built and its paths in.
  void Start() {
    run.BuildScene([this](ShellScene& built) {
      if (with_tutorials_) BuildTutorialOverlay(built.canvas->gameObject());
    });
    ASSERT_TRUE(run.StepUntil([&] { return run.FirstChangeTo(MenuType::Main) >= 0; }, 200));
    menu = dynamic_cast<PlinkoMainMenu*>(run.scene.mainMenu);
    ASSERT_NE(menu, nullptr);
    machine = dynamic_cast<PlinkoMachineCore*>(menu->machine.get());
    ASSERT_NE(machine, nullptr);
    ASSERT_TRUE(run.StepUntil([&] { return !machine->IsLoadingPathData(); }, 200));
    ASSERT_NE(machine->PathData(), nullptr) << "the packaged path data did not load";
    ASSERT_TRUE(run.StepUntil([&] { return menu->IsMachineReady(); }, 2000));
    run.Step();
  }

  // Steps until the screen is idle again: no round running and every chip off the board.
  bool Settle(int maxFrames = 3000) {
    return run.StepUntil([&] { return !menu->IsGameRunning(); }, maxFrames);
  }
  int64_t Balance() const { return menu->Account()->SoftCurrencyBalance(); }

  // Opens the offer of `type`, presses its video button and lets the stand-in video play to its end;
  // true once the screen is back.
  bool WatchOffer(MenuType type) {
    MenuManager::Navigate(type);
    if (!run.StepUntil([&] { return MenuManager::Service()->CurrentMenu() == type && !MenuManager::Service()->IsNavigating(); }, 100))
      return false;
    auto* offer = dynamic_cast<BaseRewardedFeatureMenu<void>*>(MenuManager::Service()->GetMenu(type));
    if (!offer || !offer->rewardedVideoButton) return false;
    offer->rewardedVideoButton->OnWatchRewardClicked();
    return run.StepUntil([&] { return MenuManager::Service()->CurrentMenu() == MenuType::Main && !MenuManager::Service()->IsNavigating(); }, 600);
  }

  // Plays `text` as a person's taps (engine/input's script) and steps until it is done.
  bool PlayScript(const std::string& text) {
    auto parsed = engine::InputScript::Parse(text);
    if (!parsed.script) return false;
    engine::InputScriptPlayer player(*parsed.script);
    player.Start();
    return run.StepUntil([&] { return player.IsFinished(); }, 1000);
  }

  // Takes the offer of `type` as a person does: a tap on its button on the screen (`screenButton`; for an
  // offer without one the automatic popup opens it, here by navigation), a tap on WATCH, and the
  // stand-in video to its end; true once the screen is back.
  bool TapOffer(MenuType type, const char* screenButton) {
    if (screenButton) {
      if (!PlayScript("tap \"" + std::string(screenButton) + "\"\n")) return false;
    } else {
      MenuManager::Navigate(type);
    }
    if (!run.StepUntil([&] { return MenuManager::Service()->CurrentMenu() == type && !MenuManager::Service()->IsNavigating(); }, 100))
      return false;
    if (!PlayScript("wait 0.3s\ntap \"" + std::string(kTimedOfferWatchName) + "\"\n")) return false;
    return run.StepUntil([&] { return MenuManager::Service()->CurrentMenu() == MenuType::Main && !MenuManager::Service()->IsNavigating(); }, 600);
  }

  startup_test::StartupWorld run;
  PlinkoMainMenu* menu = nullptr;
  PlinkoMachineCore* machine = nullptr;

 private:
  bool with_tutorials_ = false;
};

}  // namespace tovak::game::plinko_test
