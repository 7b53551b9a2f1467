// The start-up's own work, from building the app's scene to the main menu on screen: the menu service's
// first navigation, the application root's steps (analytics, the remote configuration's start, the store
// facade, the ad policy), the stored account and inventory and the configuration's first load (their
// thread-pool work included), the first-session reward and the navigation, over in-memory stand-ins.
// The frames run on a manual clock, so the start-up's deliberate waits cost nothing; "frames" counts the
// frames it took. Beside it the plain-C++ floor: parsing the app's packaged configuration asset once.
// Read the start-up as a ratio against the floor of the same run (it must stay under 50 ms).

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/resources/resources.h"
#include "engine/testing/log_capture.h"
#include "game/shell/startup/startup_test_util.h"

namespace {

using namespace tovak;
using game::startup_test::StartupWorld;

void BM_StartUpToMainMenu(benchmark::State& state) {
  engine::testing::LogCapture quiet;  // the first navigation's expected warning, once per start-up
  int64_t frames = 0;
  for (auto _ : state) {
    StartupWorld run;  // the stand-ins and the app's asset: the app's own preparation, not timed
    const auto begin = std::chrono::steady_clock::now();
    run.BuildScene();
    int frameCount = 0;
    while (run.FirstChangeTo(game::MenuType::Main) < 0 && frameCount < 1000) {
      run.Step();
      ++frameCount;
    }
    const auto end = std::chrono::steady_clock::now();
    if (run.FirstChangeTo(game::MenuType::Main) < 0) {
      state.SkipWithError("the main menu was not reached");
      break;
    }
    frames += frameCount;
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
  }
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartUpToMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ParseGameConfigsFloor(benchmark::State& state) {
  const std::optional<std::string> text = engine::Resources::LoadText("Apps/Corvane/GameConfigs");
  if (!text) {
    state.SkipWithError("the packaged asset is missing");
    return;
  }
  for (auto _ : state) {
    nlohmann::json parsed = nlohmann::json::parse(*text);
    benchmark::DoNotOptimize(parsed);
  }
}
BENCHMARK(BM_ParseGameConfigsFloor)->Unit(benchmark::kMillisecond);

}  // namespace
