// One whole headless frame of the tower-block game screen over the app's start-up (Yorvel's packaged
// towers: the crane, the parallax layers, the multiplier scroll, the panel), as a player plays it:
//
//   BM_TowerBlockRoundFrame   frames of rounds played on: a play, a drop whenever the crane is ready, a
//                             collect after the third landed block, the popups closed; the frames where
//                             blocks land or fall and wins are paid are among the timed ones (budget:
//                             0.25 ms)
//   BM_TowerBlockSteadyFrame  a frame of a round waiting for its next drop (the crane sweeping, the
//                             hook swinging): allocs_per_frame must be 0
//   BM_TowerFrameFloor        the plain-C++ floor: one swing update and 20 block positions per frame
//
// Read the ratios to the floor; the player's input is given with the timing paused.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "allocation_counter.h"
#include "driven_round_frames.h"
#include "engine/testing/log_capture.h"
#include "game/account/account_view_model.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/towerblock/tower_block_main_menu.h"
#include "game/games/towerblock/tower_block_module.h"
#include "game/mainmenu/finish_menu.h"
#include "game/mainmenu/reward_collect.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/startup/startup_test_util.h"

namespace {

using namespace tovak;
using GameState = game::TowerBlockMachine::GameState;

class TowerScreen {
 public:
  TowerScreen() : run(game::TovakApp::Yorvel, game::startup_test::StoredReturningPlayer(1'000'000'000, {{"scc", 1000}})) {}

  bool Start(benchmark::State& state) {
    game::RegisterRewardPopupLayouts();
    game::GameModuleRegistry::Add(game::TowerBlockModule());
    game::RegisterRunGameModule(game::TovakApp::Yorvel);
    run.BuildScene();
    if (run.StepUntil([&] { return run.FirstChangeTo(game::MenuType::Main) >= 0; }, 400))
      menu = dynamic_cast<game::TowerBlockMainMenu*>(run.scene.mainMenu);
    if (!menu || !run.StepUntil([&] { return menu->IsMachineReady(); }, 2000)) {
      state.SkipWithError("the tower-block screen did not start");
      return false;
    }
    // Warm-up: a few rounds make every pool, tween and popup once.
    for (int frame = 0; frame < 3000; ++frame) {
      Drive();
      run.world->Step();
    }
    return true;
  }

  // The player's move before a frame: close a popup, play, drop or collect.
  void Drive() {
    if (game::MenuManager::Service()->IsNavigating()) return;
    if (game::MenuManager::Service()->CurrentMenu() != game::MenuType::Main) {
      game::BaseMenu* shown = game::MenuManager::Service()->GetMenu(game::MenuManager::Service()->CurrentMenu());
      if (auto* finish = dynamic_cast<game::FinishMenu*>(shown)) finish->OnRejectButtonClick();
      else if (auto* collect = dynamic_cast<game::RewardCollect*>(shown)) collect->OnCollectButtonClick(false);
      else game::MenuManager::ReturnPreviousMenu();
      return;
    }
    game::TowerBlockMachine* machine = menu->machine.get();
    if (!menu->IsGameRunning()) {
      menu->Play(false);
      return;
    }
    if (machine->CurrentState() != GameState::Idle) return;
    if (machine->TowerHeight() >= 3) menu->OnCollectButtonClick();
    else menu->OnDropButtonClick();
  }

  game::startup_test::StartupWorld run;
  game::TowerBlockMainMenu* menu = nullptr;
};

void BM_TowerBlockRoundFrame(benchmark::State& state) {
  engine::testing::LogCapture quiet;
  TowerScreen screen;
  if (!screen.Start(state)) return;
  bench::TimeDrivenRoundFrames(state, screen);
}
BENCHMARK(BM_TowerBlockRoundFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000);

void BM_TowerBlockSteadyFrame(benchmark::State& state) {
  engine::testing::LogCapture quiet;
  TowerScreen screen;
  if (!screen.Start(state)) return;
  game::TowerBlockMachine* machine = screen.menu->machine.get();
  // A round resting in Idle after its first block, every animation of that drop over.
  while (screen.menu->IsGameRunning() || game::MenuManager::Service()->CurrentMenu() != game::MenuType::Main) {
    screen.Drive();
    screen.run.world->Step();
  }
  screen.menu->Play(false);
  screen.run.StepUntil([&] { return machine->CurrentState() == GameState::Idle && machine->TowerHeight() == 1; }, 3000);
  screen.run.StepFor(1500);
  long allocations = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const long before = bench::Allocations();
    bench::StepDrivenFrame(screen.run);
    allocations += bench::Allocations() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["in_round"] = machine->CurrentState() == GameState::Idle ? 1 : 0;
}
BENCHMARK(BM_TowerBlockSteadyFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_TowerFrameFloor(benchmark::State& state) {
  std::vector<float> ys(20, 0);
  float angle = 0, velocity = 0, arm = 220;
  int64_t frame = 0;
  for (auto _ : state) {
    ++frame;
    const float next = 220 + static_cast<float>(frame % 100);
    velocity = 0.96f * (velocity + 0.016f * (-(next - arm) / 0.016f * 3 - angle * 50));
    arm = next;
    angle = std::clamp(angle + 0.016f * velocity, -15.0f, 15.0f);
    for (size_t i = 0; i < ys.size(); ++i) ys[i] = static_cast<float>(i) * 110 - static_cast<float>(frame % 110);
    benchmark::DoNotOptimize(ys.data());
    benchmark::DoNotOptimize(angle);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TowerFrameFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
