// The penalty shoot-out's frames. A started Elmsby over its stand-ins (StartupWorld) on its packaged
// configuration, shot after shot at a random target: the ball's flight on its curve, the keeper's dive, the
// net struck and the ball sliding or bouncing down it, a save's deflection, the payout of a goal and the
// net's cloth (475 points, 8 passes over 1,770 constraints, its textured mesh refilled) every frame. A
// frame is 16 ms of the manual clock.
//
//   BM_PenaltyScreenFrame  the engine frame of the whole screen (budget: 0.25 ms), the press that starts a
//                          shot timed with the frame that carries it; mean_ns, median_ns, p99_ns and
//                          worst_ns are per frame
//   BM_PenaltyNetFrame     the goal net graphic alone on a test world, a scored ball striking it every second
//   BM_PenaltyNetFloor     the plain-C++ floor: the same Verlet step and constraint passes over plain float
//                          arrays, no mesh, relaxing the constraints one at a time in their order (the net
//                          relaxes independent rows and columns side by side, to the same result)
//
// Read the ratios to the floor. allocs_per_steady_frame counts operator new over the frames that neither
// start nor end a shot or one of its stages (a frame where a tween begins or ends: the flight, the dive's
// pose, a slide's end, the bounce, the floor hops, the deflection, the rest after the dive), outside the
// 1.5 s after a shot starts or pays (the balance display's roll) and outside the account's timed save
// (from 16 frames before its changed flag clears to 10 after); allocs_per_shot_frame is the mean over those
// others.
// NOTE: the account's 5 s save timer allocates when it starts itself again (about 26) and, in some runs, in
// a pair of frames its changed flag does not mark (about 26 and 123); when those fall in a steady frame
// they cannot be told apart from it: they are the only allocations of the steady count (0 to about 175 in
// a run of some 1,000 steady frames).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "allocation_counter.h"
#include "latency_samples.h"
#include "engine/async/scheduler.h"
#include "engine/tween/tween_manager.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"
#include "game/account/account_view_model.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/penaltyshoot/goal_net_simulation.h"
#include "game/games/penaltyshoot/penalty_menu.h"
#include "game/games/penaltyshoot/penalty_module.h"
#include "game/shell/startup/game_manager.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/startup/startup_test_util.h"

namespace tovak {
namespace {

[[gnu::noinline]] void TimedFrame(game::startup_test::StartupWorld& run) { run.world->Step(); }

// The running tweens' count and the newest of them: a change between two frames means a stage of the shot
// began or ended in between.
struct TweenStage {
  size_t count = 0;
  const void* newest = nullptr;
  friend bool operator==(const TweenStage&, const TweenStage&) = default;
};
TweenStage CurrentTweenStage() {
  TweenStage stage;
  engine::detail::TweenManager::Current().ForEach([&](engine::detail::TweenCore& tween) {
    ++stage.count;
    stage.newest = &tween;
    return true;
  });
  return stage;
}

void BM_PenaltyScreenFrame(benchmark::State& state) {
  engine::testing::LogCapture quiet;  // the start-up's expected warnings
  game::startup_test::StartupWorld run(game::TovakApp::Elmsby, game::startup_test::StoredReturningPlayer(50'000'000));
  game::GameModuleRegistry::Add(game::PenaltyShootModule());
  game::RegisterRunGameModule(game::TovakApp::Elmsby);
  run.BuildScene();
  game::PenaltyShootMenu* menu = nullptr;
  if (run.StepUntil([&] { return run.FirstChangeTo(game::MenuType::Main) >= 0; }, 300))
    menu = dynamic_cast<game::PenaltyShootMenu*>(run.scene.mainMenu);
  if (!menu || !run.StepUntil([&] { return menu->IsMachineReady() && !menu->machine->PointsInPlay().empty(); }, 300)) {
    state.SkipWithError("the penalty screen did not start");
    return;
  }
  run.world->SetFrameMs(16);
  // Warm-up shots: every tween, buffer and pool the frames need is made here.
  for (int shot = 0; shot < 8; ++shot) {
    menu->Play(false);
    run.StepUntil([&] { return !menu->IsGameRunning(); }, 1000);
    run.StepFor(100);
  }
  bench::LatencySamples samples(state);
  long steadyAllocations = 0, shotAllocations = 0;
  int64_t steadyFrames = 0, shotFrames = 0, shots = 0;
  // The frames for 1.5 s after a shot starts or pays show the balance rolling by the bet or the win: the
  // shell's display, counted with the shot frames.
  constexpr int kBalanceRollFrames = 94;
  int rollLeft = 0, saveLeft = 0;
  std::array<long, 16> recent{};  // the allocations of the latest steady frames not yet counted
  int held = 0;
  game::AccountViewModel* account = run.scene.gameManager ? run.scene.gameManager->Account() : nullptr;
  for (auto _ : state) {
    bool shotFrame = rollLeft > 0;
    if (rollLeft > 0) --rollLeft;
    const bool wasRunning = menu->IsGameRunning();
    const bool wasChanged = account && account->DataChanged();
    const TweenStage stageBefore = CurrentTweenStage();
    const long before = bench::Allocations();
    samples.Time([&] {
      if (!wasRunning) menu->Play(false);  // the press of the play button, in the frame that carries it
      TimedFrame(run);
    });
    // NOTE: the counter sees every thread: the pool's work a frame starts (the account's and the sampler's
    // serialisation) is waited for here, outside the timing, so its allocations count in that frame.
    engine::Scheduler::Current()->Pool().WaitIdle();
    const long made = bench::Allocations() - before;
    const bool started = !wasRunning, ended = wasRunning && !menu->IsGameRunning();
    if (started) ++shots;
    if (started || ended) rollLeft = kBalanceRollFrames;
    const bool saved = wasChanged != (account && account->DataChanged());
    if (saved) {
      saveLeft = 10;
      // The save began a few frames before its flag cleared: those frames were the account's too.
      for (int i = 0; i < held; ++i) shotAllocations += recent[static_cast<size_t>(i)];
      shotFrames += held;
      held = 0;
    }
    const bool newStage = !(CurrentTweenStage() == stageBefore);
    shotFrame = shotFrame || started || ended || newStage || saveLeft-- > 0;
    if (shotFrame) {
      shotAllocations += made;
      ++shotFrames;
      continue;
    }
    // A steady frame is counted once it is 16 frames old, unless a save's end claims it first.
    if (held == static_cast<int>(recent.size())) {
      steadyAllocations += recent[0];
      ++steadyFrames;
      std::rotate(recent.begin(), recent.begin() + 1, recent.end());
      --held;
    }
    recent[static_cast<size_t>(held++)] = made;
  }
  for (int i = 0; i < held; ++i) steadyAllocations += recent[static_cast<size_t>(i)];
  steadyFrames += held;
  state.counters["allocs_per_steady_frame"] = steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0;
  state.counters["allocs_per_shot_frame"] = shotFrames ? static_cast<double>(shotAllocations) / static_cast<double>(shotFrames) : 0;
  state.counters["steady_frames"] = static_cast<double>(steadyFrames);
  state.counters["shot_frames"] = static_cast<double>(shotFrames);
  state.counters["shots"] = static_cast<double>(shots);
  samples.Report(state);
}
BENCHMARK(BM_PenaltyScreenFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

void BM_PenaltyNetFrame(benchmark::State& state) {
  engine::testing::World world;
  engine::GameObject* object = world.Create("Net");
  object->AddComponent<engine::RectTransform>()->SetSizeDelta({900, 440});
  auto* net = object->AddComponent<game::GoalNetSimulation>();
  world.Step();
  benchmark::DoNotOptimize(net->mesh());
  for (int f = 0; f < 60; ++f) world.Step();
  long frames = 0, allocations = 0;
  for (auto _ : state) {
    if (frames % 60 == 0) net->cloth.ApplyBallImpact({0, 0});
    const long before = bench::Allocations();
    world.Step();
    benchmark::DoNotOptimize(net->mesh().vertices.data());
    allocations += bench::Allocations() - before;
    ++frames;
  }
  state.counters["allocs_per_steady_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_PenaltyNetFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

void BM_PenaltyNetFloor(benchmark::State& state) {
  constexpr int kCols = 25, kRows = 19, kPoints = kCols * kRows;
  std::vector<float> x(kPoints), y(kPoints), px(kPoints), py(kPoints), rx(kPoints), ry(kPoints);
  std::vector<uint8_t> fixed(kPoints);
  std::vector<int32_t> a, b;
  std::vector<float> rest;
  for (int i = 0; i < kRows; ++i)
    for (int j = 0; j < kCols; ++j) {
      const int n = i * kCols + j;
      x[n] = px[n] = rx[n] = -450 + j * 37.5f;
      y[n] = py[n] = ry[n] = 220 - i * 24.44f;
      fixed[n] = i == 0 || j == 0 || j == kCols - 1;
    }
  auto link = [&](int p, int q) {
    a.push_back(p);
    b.push_back(q);
    rest.push_back(std::hypot(rx[q] - rx[p], ry[q] - ry[p]));
  };
  for (int i = 0; i < kRows; ++i)
    for (int j = 0; j + 1 < kCols; ++j) link(i * kCols + j, i * kCols + j + 1);
  for (int j = 0; j < kCols; ++j)
    for (int i = 0; i + 1 < kRows; ++i) link(i * kCols + j, (i + 1) * kCols + j);
  for (int i = 0; i + 1 < kRows; ++i)
    for (int j = 0; j + 1 < kCols; ++j) {
      link(i * kCols + j, (i + 1) * kCols + j + 1);
      link(i * kCols + j + 1, (i + 1) * kCols + j);
    }
  const float dt = 1.0f / 60, dt2 = dt * dt;
  for (auto _ : state) {
    for (int n = 0; n < kPoints; ++n) {
      if (fixed[n]) continue;
      const float ox = x[n], oy = y[n];
      x[n] += (x[n] - px[n]) * 0.97f + (rx[n] - x[n]) * 8 * dt2;
      y[n] += (y[n] - py[n]) * 0.97f + ((ry[n] - y[n]) * 8 - 120) * dt2;
      px[n] = ox;
      py[n] = oy;
    }
    for (int pass = 0; pass < 8; ++pass)
      for (size_t c = 0; c < a.size(); ++c) {
        const int p = a[c], q = b[c];
        const float dx = x[q] - x[p], dy = y[q] - y[p];
        const float length = std::sqrt(dx * dx + dy * dy);
        if (length < 0.0001f) continue;
        const float k = 0.85f * (length - rest[c]) / length * 0.5f;
        if (!fixed[p]) x[p] += dx * k, y[p] += dy * k;
        if (!fixed[q]) x[q] -= dx * k, y[q] -= dy * k;
      }
    benchmark::DoNotOptimize(x.data());
  }
}
BENCHMARK(BM_PenaltyNetFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tovak
