#pragma once
// The busiest Plinko screen for the frame benchmarks: a started Corvane over its stand-ins (StartupWorld)
// on its packaged configuration, the 17-slot board of 16 rows built (168 pegs), and batches of 100 chips
// dropped at once, each replaying a recorded path (straight synthetic paths without packaged ones). A
// frame is 20 ms of the manual clock, one fixed step.
//
// The timing pauses while a new batch is dropped and while the board is idle, so only frames with every
// chip of the batch on the board are measured, and a batch is measured over its first frames only, before
// any chip reaches its slot. The pause also lets the account's timed save of the last batch's winnings
// (every 5 s while changed) run: it serialises the whole account, which is the account's cost, not the
// screen's, so the timed frames start right after it and end well before the next one.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/subscription.h"
#include "engine/prefs/key_value_store.h"
#include "engine/prefs/memory_store.h"
#include "game/account/account_view_model.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/plinko/plinko_machine_test_util.h"
#include "game/games/plinko/plinko_main_menu.h"
#include "game/games/plinko/plinko_module.h"
#include "game/games/plinko/slot_collected_chip_event.h"
#include "game/shell/startup/game_manager.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/startup/startup_test_util.h"

namespace tovak::bench {

class BusiestPlinkoScreen {
 public:
  static constexpr int kChips = 100;
  static constexpr int32_t kBoard = 2;  // 16 rows
  static constexpr double kFrameMs = 20;
  // Frames measured per batch: the chips are all still falling (every path is longer than this).
  static constexpr int kFramesPerBatch = 60;
  static constexpr int kWarmUpBatches = 3;

  // `prefs` is the game's store: in memory unless a bench gives a file's.
  explicit BusiestPlinkoScreen(std::shared_ptr<engine::KeyValueStore> prefs = std::make_shared<engine::MemoryStore>())
      : run(game::TovakApp::Corvane, std::move(prefs)) {}

  // Starts the screen and drops the warm-up batches, then the first measured one; false (with the
  // benchmark skipped) when the screen did not get there.
  bool Start(benchmark::State& state) {
    game::GameModuleRegistry::Add(game::PlinkoModule());
    game::RegisterRunGameModule(game::TovakApp::Corvane);
    run.BuildScene();
    if (run.StepUntil([&] { return run.FirstChangeTo(game::MenuType::Main) >= 0; }, 300)) {
      menu = dynamic_cast<game::PlinkoMainMenu*>(run.scene.mainMenu);
      machine = menu ? dynamic_cast<game::StandardPlinkoMachine*>(menu->machine.get()) : nullptr;
    }
    if (!machine || !run.StepUntil([&] { return !machine->IsLoadingPathData(); }, 300)) {
      state.SkipWithError("the Plinko screen did not start");
      return false;
    }
    if (!machine->PathData()) machine->SetPathData(game::plinko_test::StraightPaths({8, 12, 16}));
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
    // Every pool, buffer and Box2D block the frames need is made here, and most pegs build the flash they
    // replay on every later hit.
    for (int batch = 0; batch < kWarmUpBatches; ++batch) {
      Drop();
      Settle();
    }
    Drop();
    return true;
  }

  // Before a timed frame: a new batch (with the timing paused) once this one is done with.
  void NextFrame(benchmark::State& state) {
    if (frames_since_drop_ >= kFramesPerBatch || landed > 0) {
      state.PauseTiming();
      Settle();
      Drop();
      state.ResumeTiming();
    }
    ++frames_since_drop_;
  }

  game::startup_test::StartupWorld run;
  game::PlinkoMainMenu* menu = nullptr;
  game::StandardPlinkoMachine* machine = nullptr;
  int landed = 0;  // chips that reached a slot since the last drop

 private:
  void Drop() {
    landed = 0;
    frames_since_drop_ = 0;
    game::Raise(game::FreeBallsEarnedEvent(kChips));  // a bulk play: no bet, so the balance never runs out
    run.Step();                                       // the drop loops' first frame
  }
  void Settle() {
    run.StepUntil([&] { return !menu->IsGameRunning(); }, 2000);
    run.StepFor(1500);  // the balance display's roll to the batch's winnings ends first
    // The timed save of the winnings; its serialisation runs on the pool and comes back a few frames on.
    if (account_ && account_->DataChanged()) {
      run.StepUntil([&] { return !account_->DataChanged(); }, 400);
      run.StepFor(200);
    }
  }

  engine::Subscription landing_;
  game::AccountViewModel* account_ = nullptr;
  int frames_since_drop_ = 0;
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
