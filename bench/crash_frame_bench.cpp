// One whole headless frame of the busiest crash screen: a started Galtrip over its stand-ins (StartupWorld)
// with the meteor sky on, a rocket climbing and gliding with its trail, the counter with its colour phases
// and pulses, the meteors and the station falling, and round after round: a take-off, a cash-out (paid in
// the frame of its press), the crash and the landing. A frame is 16 ms of the manual clock.
//
//   BM_CrashScreenFrame   the engine frame of the screen (budget: 0.25 ms), the press of a cash-out timed
//                         with the frame that carries it
//   BM_CrashFrameFloor    the plain-C++ floor: the counter's value and a 20-point trail computed in a loop
//
// Read the ratio of the two. allocs_per_steady_frame counts operator new over the frames without a
// take-off, cash-out, crash or landing, outside the 1.5 s after a take-off or a cash-out (the balance
// display's roll, the win's flying gems) and outside the account's timed save; allocs_per_paying_frame is
// the mean over the others. mean_ns, p99_ns and worst_ns are per frame, the cash-out press included.
// NOTE: the account's save timer starts itself again every 5 s even with nothing to save, and that restart
// allocates its routine: those frames are the only ones of the steady count that allocate (about 9 in 312).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "allocation_counter.h"
#include "latency_samples.h"
#include "engine/async/scheduler.h"
#include "engine/testing/log_capture.h"
#include "game/account/account_view_model.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/crash/crash_main_menu.h"
#include "game/games/crash/crash_module.h"
#include "game/shell/startup/game_manager.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/startup/startup_test_util.h"

namespace {

using namespace tovak;

// A board that climbs to 100x in 40 s, every flight crashing at 9x; the cash-out comes at about 4x.
nlohmann::json BusyModel() {
  std::vector<float> ease;
  for (int i = 1; i <= 20; ++i) ease.push_back((std::pow(100.0f, i / 20.0f) - 1) / 99.0f);
  return {{"bet_amounts", {10, 20}},
          {"models_by_risk",
           {{{"boards",
              {{{"flight_data", {{{"min_multiplier", 9}, {"max_multiplier", 9}, {"win_probability", 1}}}},
                {"max_multiplier", 100},
                {"speed", 1},
                {"max_time_ms", 40000},
                {"ease_array", ease}}}}}}},
          {"visual_phases",
           {{{"threshold", 1}, {"pulse_interval", 0.1}, {"color", "#FFFFFF"}},
            {{"threshold", 2}, {"pulse_interval", 0.25}, {"color", "#FFD54A"}},
            {{"threshold", 5}, {"pulse_interval", 0.5}, {"color", "#FF6A3D"}}}}};
}

[[gnu::noinline]] void TimedFrame(game::startup_test::StartupWorld& run) { run.world->Step(); }

void BM_CrashScreenFrame(benchmark::State& state) {
  engine::testing::LogCapture quiet;  // the start-up's expected warnings
  game::startup_test::StartupWorld run(game::TovakApp::Galtrip, game::startup_test::StoredReturningPlayer(50'000'000));
  game::GameModuleRegistry::Add(game::CrashModule());
  game::RegisterRunGameModule(game::TovakApp::Galtrip);
  run.server->SetValue("flight_model_v3", BusyModel().dump());
  run.server->SetValue("galtrip_background", 1);
  run.BuildScene();
  game::CrashMainMenu* menu = nullptr;
  if (run.StepUntil([&] { return run.FirstChangeTo(game::MenuType::Main) >= 0; }, 300))
    menu = dynamic_cast<game::CrashMainMenu*>(run.scene.mainMenu);
  if (!menu || !run.StepUntil([&] { return menu->IsMachineReady(); }, 300)) {
    state.SkipWithError("the crash screen did not start");
    return;
  }
  run.world->SetFrameMs(16);
  // Warm-up rounds: every pool, buffer and tween the frames need is made here.
  for (int round = 0; round < 3; ++round) {
    menu->Play(false);
    run.StepUntil([&] { return !menu->IsGameRunning(); }, 5000);
  }
  bench::LatencySamples samples(state);
  long steadyAllocations = 0, payingAllocations = 0;
  int64_t steadyFrames = 0, payingFrames = 0;
  // The frames for 1.5 s after a take-off or a cash-out show the balance rolling by the bet or the win
  // (and the win's gems flying to it): the shell's display, counted with the paying frames.
  constexpr int kWinShowFrames = 94;
  int winShowLeft = 0;
  int saveLeft = 0;
  game::AccountViewModel* account = run.scene.gameManager ? run.scene.gameManager->Account() : nullptr;
  for (auto _ : state) {
    bool paying = winShowLeft > 0;
    if (winShowLeft > 0) --winShowLeft;
    if (!menu->IsGameRunning()) {
      state.PauseTiming();
      run.StepFor(1000);  // the balance display's roll and the account's timed save, outside the timing
      menu->Play(false);
      state.ResumeTiming();
      paying = true;
      winShowLeft = kWinShowFrames;  // the balance rolls down by the bet
    }
    const bool wasFlying = menu->machine->IsBeforeCrash();
    const bool wasChanged = account && account->DataChanged();
    const long before = bench::Allocations();
    if (wasFlying && menu->PayoutMultiplier() == 0 && menu->machine->FlightTime() >= 12) {
      menu->Play(false);  // the cash-out
      paying = true;
      winShowLeft = kWinShowFrames;
    }
    samples.Time([&] { TimedFrame(run); });
    // NOTE: the counter sees every thread: the pool's work a frame starts (the account's and the sampler's
    // serialisation) is waited for here, outside the timing, so its allocations count in that frame and
    // never in a later steady one that merely ran beside them.
    engine::Scheduler::Current()->Pool().WaitIdle();
    const long made = bench::Allocations() - before;
    // The account's timed save of a round's payment (every 5 s while changed) is the account's cost, and
    // a frame whose pool work of it comes back is counted with it.
    const bool saving = wasChanged != (account && account->DataChanged());
    if (saving) saveLeft = 10;
    paying = paying || saveLeft-- > 0 || wasFlying != menu->machine->IsBeforeCrash() || !menu->IsGameRunning();
    (paying ? payingAllocations : steadyAllocations) += made;
    ++(paying ? payingFrames : steadyFrames);
  }
  state.counters["allocs_per_steady_frame"] = steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0;
  state.counters["allocs_per_paying_frame"] = payingFrames ? static_cast<double>(payingAllocations) / static_cast<double>(payingFrames) : 0;
  state.counters["paying_frames"] = static_cast<double>(payingFrames);
  state.counters["steady_frames"] = static_cast<double>(steadyFrames);
  samples.Report(state);
}
BENCHMARK(BM_CrashScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_CrashFrameFloor(benchmark::State& state) {
  std::vector<float> curve;
  for (int i = 0; i <= 20; ++i) curve.push_back((std::pow(100.0f, i / 20.0f) - 1) / 99.0f);
  std::vector<float> trail(42);
  float t = 0;
  for (auto _ : state) {
    t = std::fmod(t + 0.016f, 40.0f);
    const float u = t / 40 * 20;
    const auto at = static_cast<size_t>(u);
    const float v = curve[at] + (curve[std::min<size_t>(at + 1, 20)] - curve[at]) * (u - static_cast<float>(at));
    const float m = std::nearbyint((1 + v * 99) * 100) / 100;
    for (size_t i = 0; i < 21; ++i) {
      trail[2 * i] = static_cast<float>(i) / 20 * m;
      trail[2 * i + 1] = trail[2 * i] * trail[2 * i];
    }
    benchmark::DoNotOptimize(trail.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CrashFrameFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
