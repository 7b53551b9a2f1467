#pragma once
// The busiest Plinko screen for the frame benchmarks: a started Corvane over its stand-ins (StartupWorld)
// on its packaged configuration and packaged recorded paths, the 17-slot board of 16 rows built (168
// pegs), a multiply gate open on it, and rounds of 100 chips dropped at once. A frame is 20 ms of the
// manual clock, one fixed step.
//
// Every frame of a round is timed, from the drop to the last chip off the board: the chips' replay, the
// gate's physical chips, the landings with their payout, win text, history and experience. The timing
// pauses only between rounds, where the account's timed save of the round's winnings runs (every 5 s
// while changed; it serialises the whole account, which is the account's cost, not the screen's) and
// where a gate is opened again once the last one has closed.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/subscription.h"
#include "engine/prefs/key_value_store.h"
#include "engine/prefs/memory_store.h"
#include "game/account/account_view_model.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/plinko/multiply_gate.h"
#include "game/games/plinko/plinko_machine_test_util.h"
#include "game/games/plinko/plinko_main_menu.h"
#include "game/games/plinko/plinko_module.h"
#include "game/games/plinko/slot_collected_chip_event.h"
#include "game/shell/startup/game_manager.h"
#include "game/shell/widgets/floating_popup_effect_creator.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/startup/startup_test_util.h"

namespace tovak::bench {

class BusiestPlinkoScreen {
 public:
  static constexpr int kChips = 100;
  static constexpr int32_t kBoard = 2;  // 16 rows
  static constexpr double kFrameMs = 20;
  static constexpr int kWarmUpRounds = 3;
  static constexpr int kMaxWarmUpRounds = 40;
  static constexpr uint64_t kSeed = 20261229;
  static constexpr size_t kAnalyticsRoomBytes = 4 * 1024 * 1024;

  // `prefs` is the game's store: in memory unless a bench gives a file's.
  explicit BusiestPlinkoScreen(std::shared_ptr<engine::KeyValueStore> prefs = std::make_shared<engine::MemoryStore>())
      : run(game::TovakApp::Corvane, std::move(prefs)) {}

  // Starts the screen and plays the warm-up rounds, then drops the first measured one; false (with the
  // benchmark skipped) when the screen did not get there.
  bool Start(benchmark::State& state) {
    // The same rounds every run (paths, gates and their physical chips), so runs compare like with like.
    engine::Random::InitState(kSeed);
    game::GameModuleRegistry::Add(game::PlinkoModule());
    game::RegisterRunGameModule(game::TovakApp::Corvane);
    run.BuildScene();
    if (run.StepUntil([&] { return run.FirstChangeTo(game::MenuType::Main) >= 0; }, 300)) {
      menu = dynamic_cast<game::PlinkoMainMenu*>(run.scene.mainMenu);
      machine = menu ? dynamic_cast<game::StandardPlinkoMachine*>(menu->machine.get()) : nullptr;
    }
    if (!machine || !run.StepUntil([&] { return !machine->IsLoadingPathData(); }, 300) || !machine->PathData()) {
      state.SkipWithError("the Plinko screen did not start with its packaged paths");
      return false;
    }
    run.world->SetFrameMs(kFrameMs);
    game::Raise(game::PlayerDataUpdateRequestEvent("lubi", kBoard));
    game::Raise(game::BoardIndexChangedEvent(kBoard));
    if (!run.StepUntil([&] { return menu->IsMachineReady() && machine->RowCount() == 16; }, 2000)) {
      state.SkipWithError("the Plinko screen's largest board did not become ready");
      return false;
    }
    landing_ = game::EventBus::Instance().Get<game::SlotCollectedChipEvent>().Subscribe(
        [this](const game::SlotCollectedChipEvent&) { ++landed; });
    account_ = run.scene.gameManager ? run.scene.gameManager->Account() : nullptr;
    // Every pool, buffer and Box2D block the frames need is made here (the gate's chips among them), and
    // most pegs build the flash they replay on every later hit.
    // The win popups' and the gate's chip pools start smaller than a round's peak and grow to it over
    // the first rounds: warm-up goes on until eight rounds in a row leave them as they were.
    int unchanged = 0;
    for (int round = 0; round < kMaxWarmUpRounds && (round < kWarmUpRounds || unchanged < 8); ++round) {
      const int64_t made = PooledCopies();
      Drop();
      run.StepUntil([&] { return RoundOver(); }, 5000);
      Settle();
      unchanged = PooledCopies() == made ? unchanged + 1 : 0;
    }
    // The records the stand-ins keep in memory (a few hundred bytes a landing) have their room before the
    // timing: a few megabytes hold more measured rounds than a run plays.
    run.sink->Reserve(kAnalyticsRoomBytes);
    Drop();
    return true;
  }

  // The copies the win popups' and the gates' pools hold (each pool keeps its copies under its owner).
  int64_t PooledCopies() const {
    int64_t copies = menu->effectCreator ? menu->effectCreator->transform()->childCount() : 0;
    for (game::MultiplyGateSpawner* gate : menu->multiplyGateController->ActiveGates()) copies += gate->transform()->childCount();
    return copies;
  }

  // Before a timed frame: the next round (with the timing paused) once this one is over.
  void NextFrame(benchmark::State& state) {
    if (RoundOver()) {
      state.PauseTiming();
      ++rounds;
      Settle();
      Drop();
      state.ResumeTiming();
    }
  }

  // Every chip of the round, the gate's among them, is off the board.
  bool RoundOver() const {
    if (menu->IsGameRunning()) return false;
    for (game::MultiplyGateSpawner* gate : menu->multiplyGateController->ActiveGates())
      if (gate->IsRunning()) return false;
    return true;
  }
  bool GateOpen() const { return !menu->multiplyGateController->ActiveGates().empty(); }

  game::startup_test::StartupWorld run;
  game::PlinkoMainMenu* menu = nullptr;
  game::StandardPlinkoMachine* machine = nullptr;
  int64_t landed = 0;  // every landing so far, the gate chips' among them
  int64_t rounds = 0;  // measured rounds completed

 private:
  void Drop() {
    // A gate over the middle rows, as the multiply-gate power-up opens it after its video.
    if (!GateOpen()) {
      game::Raise(game::MultiplyGateEarnedEvent());
      run.StepFor(1000);  // its opening tween
    }
    game::Raise(game::FreeBallsEarnedEvent(kChips));  // a bulk play: no bet, so the balance never runs out
  }
  void Settle() {
    run.StepFor(1500);  // the balance display's roll to the round's winnings ends first
    // The timed save of the winnings; its serialisation runs on the pool and comes back a few frames on.
    if (account_ && account_->DataChanged()) {
      run.StepUntil([&] { return !account_->DataChanged(); }, 400);
      run.StepFor(200);
    }
  }

  engine::Subscription landing_;
  game::AccountViewModel* account_ = nullptr;
};

// The plain-C++ floor of a frame of the screen: the batch's points stepped along arrays of recorded points.
class ReplayFloor {
 public:
  ReplayFloor() : paths_(game::plinko_test::StraightPaths({16})), next_(kChips, 0), positions_(kChips) {
    const auto& slots = paths_->RowData->front().PathData;
    for (int chip = 0; chip < kChips; ++chip)
      chip_paths_.push_back(&slots[static_cast<size_t>(chip) % slots.size()].Paths.front().Points);
  }

  void Step() {
    for (int chip = 0; chip < kChips; ++chip) {
      const auto& points = *chip_paths_[static_cast<size_t>(chip)];
      size_t& index = next_[static_cast<size_t>(chip)];
      positions_[static_cast<size_t>(chip)] = points[index];
      index = index + 1 == points.size() ? 0 : index + 1;
    }
    benchmark::DoNotOptimize(positions_.data());
    benchmark::ClobberMemory();
  }

 private:
  static constexpr int kChips = BusiestPlinkoScreen::kChips;
  std::shared_ptr<const game::RowDataWrapper> paths_;
  std::vector<const std::vector<engine::Vector2>*> chip_paths_;
  std::vector<size_t> next_;
  std::vector<engine::Vector2> positions_;
};

}  // namespace tovak::bench
