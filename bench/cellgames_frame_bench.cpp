// One whole headless frame of the Mines game screen over the app's start-up (Ulvane's packaged board of
// 24 cells, the multiplier strip, the key panel), as a player plays it:
//
//   BM_MinesRoundFrame    frames of rounds played on: a play, a pick every 10 frames, the payout after
//                         the third gem, the popups closed; the frames where picks are revealed, rounds
//                         complete and wins are paid are among the timed ones (budget: 0.25 ms)
//   BM_MinesSteadyFrame   a frame of a round waiting for its next pick (no input, no animation running,
//                         the idle hint switched off): the game allocates nothing; what allocs_per_frame
//                         shows is the account's save timer, restarted every 5 s of the 60 s timed
//   BM_CellFrameFloor     the plain-C++ floor: 24 cells' states and a multiplier looked up per frame
//
// Read the ratios to the floor; the player's input is given with the timing paused.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "allocation_counter.h"
#include "driven_round_frames.h"
#include "engine/resources/resources.h"
#include "engine/testing/log_capture.h"
#include "game/account/account_view_model.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/cellgames/cell_game_menus.h"
#include "game/games/cellgames/cell_games_module.h"
#include "game/mainmenu/finish_menu.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/startup/startup_test_util.h"

namespace {

using namespace tovak;

class MinesScreen {
 public:
  // withIdleHint false: the packaged model served with the idle hint off ("idle_delay_seconds" 0).
  explicit MinesScreen(bool withIdleHint = true)
      : run(game::TovakApp::Ulvane, game::startup_test::StoredReturningPlayer(1'000'000'000, {{"scc", 1000}})) {
    if (withIdleHint) return;
    if (const auto asset = engine::Resources::LoadJson("Apps/Ulvane/GameConfigs")) {
      nlohmann::json model = asset->at("defaultConfig").at("mine_model_v2");
      model["idle_delay_seconds"] = 0;
      run.server->SetValue("mine_model_v2", model.dump());
    }
  }

  bool Start(benchmark::State& state) {
    game::RegisterRewardPopupLayouts();
    for (game::GameModule& module : game::CellGameModules()) game::GameModuleRegistry::Add(std::move(module));
    game::RegisterRunGameModule(game::TovakApp::Ulvane);
    run.BuildScene();
    if (run.StepUntil([&] { return run.FirstChangeTo(game::MenuType::Main) >= 0; }, 400))
      menu = dynamic_cast<game::MineMenu*>(run.scene.mainMenu);
    if (!menu || !run.StepUntil([&] { return menu->IsMachineReady(); }, 2000)) {
      state.SkipWithError("the Mines screen did not start");
      return false;
    }
    // Warm-up: a few rounds make every pool, tween and popup once.
    for (int frame = 0; frame < 3000; ++frame) {
      Drive();
      run.world->Step();
    }
    return true;
  }

  // The player's move before a frame: close a popup, play, pick or take the win.
  void Drive() {
    game::MineMachine* machine = menu->Machine();
    ++frame_;
    if (game::MenuManager::Service()->IsNavigating()) return;
    if (game::MenuManager::Service()->CurrentMenu() != game::MenuType::Main) {
      game::BaseMenu* shown = game::MenuManager::Service()->GetMenu(game::MenuManager::Service()->CurrentMenu());
      if (auto* finish = dynamic_cast<game::FinishMenu*>(shown)) finish->OnRejectButtonClick();
      else if (auto* fail = dynamic_cast<game::MineFailMenu*>(shown)) fail->OnRejectButtonClick();
      else if (auto* collect = dynamic_cast<game::RewardCollect*>(shown)) collect->OnCollectButtonClick(false);
      else game::MenuManager::ReturnPreviousMenu();
      return;
    }
    if (!menu->GameInProgress()) {
      menu->Play(false);
      return;
    }
    if (frame_ % 10 != 0 || machine->IsPicking() || !machine->AcceptsTap()) return;
    if (machine->GemReveals() >= 3) {
      menu->OnPayoutButtonClick();
      return;
    }
    const std::vector<game::Cell*> playable = machine->GetPlayableCells();
    if (!playable.empty()) playable[std::uniform_int_distribution<size_t>(0, playable.size() - 1)(random_)]->GetButton()->Click();
  }

  game::startup_test::StartupWorld run;
  game::MineMenu* menu = nullptr;

 private:
  int64_t frame_ = 0;
  std::mt19937 random_{7};
};

void BM_MinesRoundFrame(benchmark::State& state) {
  engine::testing::LogCapture quiet;
  MinesScreen screen;
  if (!screen.Start(state)) return;
  bench::TimeDrivenRoundFrames(state, screen);
}
BENCHMARK(BM_MinesRoundFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000);

void BM_MinesSteadyFrame(benchmark::State& state) {
  engine::testing::LogCapture quiet;
  MinesScreen screen(false);
  if (!screen.Start(state)) return;
  game::MineMachine* machine = screen.menu->Machine();
  // A round waiting for its second pick, every animation of the first over: rounds are played until
  // one's first pick is a gem.
  auto waitingForSecondPick = [&] {
    return machine->GemReveals() == 1 && machine->AcceptsTap() && screen.menu->GameInProgress();
  };
  for (int attempt = 0; attempt < 100 && !waitingForSecondPick(); ++attempt) {
    while (screen.menu->GameInProgress() || screen.menu->IsGameRunning() ||
           game::MenuManager::Service()->CurrentMenu() != game::MenuType::Main) {
      screen.Drive();
      screen.run.world->Step();
    }
    screen.menu->Play(false);
    screen.run.StepUntil([&] { return machine->IsPlaying() && !machine->IsPreparing(); }, 3000);
    machine->GetPlayableCells().front()->GetButton()->Click();
    screen.run.StepFor(1500);
  }
  if (!waitingForSecondPick()) {
    state.SkipWithError("no round came to wait for its second pick");
    return;
  }
  long allocations = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const long before = bench::Allocations();
    bench::StepDrivenFrame(screen.run);
    allocations += bench::Allocations() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["in_round"] = waitingForSecondPick() ? 1 : 0;
}
BENCHMARK(BM_MinesSteadyFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_CellFrameFloor(benchmark::State& state) {
  std::vector<int> states(24, 1);
  std::vector<float> multipliers(24, 1.1f);
  int64_t frame = 0;
  for (auto _ : state) {
    ++frame;
    states[static_cast<size_t>(frame % 24)] = static_cast<int>(frame % 4);
    float reached = 0;
    for (size_t i = 0; i < states.size(); ++i)
      if (states[i] == 2 && multipliers[i] > 0) reached = multipliers[i];
    benchmark::DoNotOptimize(reached);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CellFrameFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
