#pragma once
// A cell-game app started as the app starts (StartupWorld: the stand-ins, the packaged configuration of
// the app, the shell's scene) with its game screen registered and a stored player of the test's choice.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/prefs/memory_store.h"
#include "game/account/account_view_model.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/cellgames/cell_game_menus.h"
#include "game/games/cellgames/cell_games_module.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/startup/startup_test_util.h"

namespace tovak::game::cell_test {

// A Classic Tower model of one 8 x 3 tower, one bomb a row, whose rounds allow exactly `k` safe rows;
// the first-step tutorial guides 2 rows.
inline nlohmann::json TowerModel(int32_t k, int64_t bet = 100) {
  std::vector<float> weights(9, 0.0f);
  weights[static_cast<size_t>(k)] = 1;
  return {{"distribution_sample_count", 100},
          {"finish_show_chance", 0},
          {"bets", {bet}},
          {"first_step_tutorial_count", 2},
          {"segments",
           {{{"min_play_count", 0},
             {"boards",
              {{{"row_count", 8},
                {"column_count", 3},
                {"risks", {{{"mine_count_by_row", 1}, {"chance_model", {{"multipliers", {1.5, 2.25, 3.4, 5, 7.6, 11.4, 17, 25.6}}, {"win_probabilities", weights}}}}}}}}}}}}};
}

template <class TMenu>
class CellGameApp {
 public:
  explicit CellGameApp(TovakApp app, int64_t gems = 50000, const nlohmann::json& properties = nlohmann::json::object())
      : run(app, startup_test::StoredReturningPlayer(gems, properties)) {
    Register(app);
  }
  explicit CellGameApp(TovakApp app, std::shared_ptr<engine::KeyValueStore> player) : run(app, std::move(player)) { Register(app); }

  // The round's popups as the app boots them, then the game's module over them.
  static void Register(TovakApp app) {
    RegisterRewardPopupLayouts();
    for (GameModule& module : CellGameModules()) GameModuleRegistry::Add(std::move(module));
    RegisterRunGameModule(app);
  }

  // Serves `model` under `key` in place of the packaged one. Before Start.
  void ServeModel(std::string_view key, const nlohmann::json& model) { run.server->SetValue(std::string(key), model.dump()); }

  // Starts the app and steps until the game screen is shown with its board ready.
  void Start(const std::function<void(ShellScene&)>& configure = {}) {
    run.BuildScene(configure);
    ASSERT_TRUE(run.StepUntil([&] { return run.FirstChangeTo(MenuType::Main) >= 0; }, 400));
    menu = dynamic_cast<TMenu*>(run.scene.mainMenu);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(run.StepUntil([&] { return menu->IsMachineReady() && CurrentMenu() == MenuType::Main; }, 2000));
    run.Step();
  }

  MenuType CurrentMenu() const { return MenuManager::Service()->CurrentMenu(); }
  auto* Machine() const { return menu->Machine(); }
  int64_t Balance() const { return menu->Account()->SoftCurrencyBalance(); }
  // Presses play and steps until the round's start animation has ended.
  bool StartRound() {
    menu->OnPlayButtonClick(false);
    return run.StepUntil([&] { return Machine()->IsPlaying() && !Machine()->IsPreparing(); }, 3000);
  }
  // Taps the cell and steps until its reveal is handled (the board unlocked again or the round over).
  void Tap(Cell* cell) {
    cell->GetButton()->Click();
    run.StepUntil([&] { return cell->IsRevealed(); }, 600);
    run.StepUntil([&] {
      return !menu->GameInProgress() || CurrentMenu() != MenuType::Main || (!Machine()->IsPicking() && Machine()->AcceptsTap());
    }, 1200);
  }
  // Steps until the round is over and the screen idle (popups may be open).
  bool Settle() { return run.StepUntil([&] { return !menu->GameInProgress() && !menu->IsGameRunning(); }, 4000); }

  startup_test::StartupWorld run;
  TMenu* menu = nullptr;
};

}  // namespace tovak::game::cell_test
