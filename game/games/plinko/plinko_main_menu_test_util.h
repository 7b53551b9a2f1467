#pragma once
// A Plinko app started as the app starts (StartupWorld: the stand-ins, the packaged configuration of the
// app, the shell's scene) with the Plinko game screen registered, a stored player of the test's choice,
// and the recorded paths of the package, or straight synthetic ones where the package has none.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "game/account/account_view_model.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/plinko/plinko_machine_test_util.h"
#include "game/games/plinko/plinko_main_menu.h"
#include "game/games/plinko/plinko_module.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/startup/startup_test_util.h"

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

  // Starts the app and steps until the game screen is shown with its board built and its paths in.
  void Start() {
    run.BuildScene();
    ASSERT_TRUE(run.StepUntil([&] { return run.FirstChangeTo(MenuType::Main) >= 0; }, 200));
    menu = dynamic_cast<PlinkoMainMenu*>(run.scene.mainMenu);
    ASSERT_NE(menu, nullptr);
    machine = dynamic_cast<PlinkoMachineCore*>(menu->machine.get());
    ASSERT_NE(machine, nullptr);
    ASSERT_TRUE(run.StepUntil([&] { return !machine->IsLoadingPathData(); }, 200));
    if (!machine->PathData()) machine->SetPathData(StraightPaths({8, 12, 16}));
    ASSERT_TRUE(run.StepUntil([&] { return menu->IsMachineReady(); }, 2000));
    run.Step();
  }

  // Steps until the screen is idle again: no round running and every chip off the board.
  bool Settle(int maxFrames = 3000) {
    return run.StepUntil([&] { return !menu->IsGameRunning(); }, maxFrames);
  }
  int64_t Balance() const { return menu->Account()->SoftCurrencyBalance(); }

  startup_test::StartupWorld run;
  PlinkoMainMenu* menu = nullptr;
  PlinkoMachineCore* machine = nullptr;
};

}  // namespace tovak::game::plinko_test
