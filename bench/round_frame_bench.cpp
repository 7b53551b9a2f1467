// Every frame of whole 100-chip Plinko rounds on the app's own kind of store, a SQLite file committed on
// the prefs' writer thread: the drop, the chips' replay, the landings and their payouts, the pools, the
// win history, the account's timed saves and every frame-end commit (plinko_screen_bench_util.h sets up
// the screen; its warm-up batches run first). Each timed sample is one frame (20 ms of the manual clock).
//
//   BM_PlinkoRoundFrame   one frame of a round, rounds one after the other (budget: median 0.25 ms, worst
//                         1 ms, no allocation)
//   BM_RoundFrameFloor    the plain-C++ floor: 100 points stepped along arrays of recorded points
//
// Counters: "mean_ns", "median_ns", "p99_ns" and "worst_ns" per frame, "allocs_per_frame" (operator new
// over the timed frames) and "rounds" (whole rounds inside the run). Read them as ratios against the floor.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

#include "bench/allocation_counter.h"
#include "bench/latency_samples.h"
#include "bench/plinko_screen_bench_util.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/sqlite_store.h"
#include "engine/testing/log_capture.h"

namespace {

using namespace tovak;

// A store file of its own for the run, removed afterwards.
class StoreFile {
 public:
  StoreFile()
      : dir_(std::filesystem::temp_directory_path() / ("tovak_round_bench_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~StoreFile() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::filesystem::path File() const { return dir_ / "app.prefs.sqlite"; }

 private:
  std::filesystem::path dir_;
};

[[gnu::noinline]] void TimedFrame(bench::BusiestPlinkoScreen& screen, bool drop) {
  if (drop) game::Raise(game::FreeBallsEarnedEvent(bench::BusiestPlinkoScreen::kChips));
  screen.run.world->Step();
}

void BM_PlinkoRoundFrame(benchmark::State& state) {
  engine::testing::LogCapture quiet;  // the start-up's expected warnings
  StoreFile file;
  std::shared_ptr<engine::KeyValueStore> store = engine::SqliteStore::Open(file.File());
  if (!store) {
    state.SkipWithError("the store file did not open");
    return;
  }
  {
    bench::BusiestPlinkoScreen screen(store);
    if (!screen.Start(state)) return;
    engine::Prefs::AttachTo(screen.run.world->GetEngine(), engine::PrefsCommit::OnWriterThread);
    bench::LatencySamples samples(state);
    long allocations = 0;
    int64_t frames = 0;
    int rounds = 0;
    bool running = true;  // Start dropped the first batch
    for (auto _ : state) {
      const bool drop = !running;
      const long before = bench::Allocations();
      samples.Time([&] { TimedFrame(screen, drop); });
      allocations += bench::Allocations() - before;
      ++frames;
      const bool now = screen.menu->IsGameRunning();
      if (running && !now) ++rounds;
      running = now;
    }
    engine::Prefs::FinishWriting();
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["rounds"] = rounds;
    samples.Report(state);
  }
  engine::Prefs::SetStore(nullptr);
}
BENCHMARK(BM_PlinkoRoundFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

void BM_RoundFrameFloor(benchmark::State& state) {
  bench::ReplayFloor floor;
  bench::LatencySamples samples(state);
  for (auto _ : state) samples.Time([&] { floor.Step(); });
  samples.Report(state);
}
BENCHMARK(BM_RoundFrameFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
