// Every frame of whole 100-chip Plinko rounds on the app's own kind of store, a SQLite file committed on
// the prefs' writer thread: the drop, the chips' replay, the landings and their payouts, the pools, the
// win history, the account's timed saves and every frame-end commit (plinko_screen_bench_util.h sets up
// the screen; its warm-up batches run first). Each timed sample is one frame (20 ms of the manual clock).
//
//   BM_PlinkoRoundFrame   one frame of a round, rounds one after the other (budget: median 0.25 ms, worst
//                         1 ms, no allocation)
//   BM_PlinkoRoundWindowFrame  the same frames as the window runs them: the mouse moving over the screen
//                         (the event system's raycasts), then the picture drawn off-screen at 540 x 960,
//                         its pictures made as the window makes them (a new size of a vector picture
//                         drawn on the worker while an older size stands in); the window cases show one
//                         whole round untimed first
//   BM_PlinkoRoundWindowFrameList  the window's own work in those frames: the mouse moving every frame, the
//                         engine frame, and the picture's draw list made as for the window's renderer,
//                         without the software rasterising that a window leaves to its GPU (budget: as
//                         the headless frame's; "primitives_per_frame" counts the list)
//   BM_PlinkoRoundFrameMainThreadCommit  the headless frames with the frame-end commit on the main thread, as
//                         before the writer thread: what the writer takes off the frame
//   BM_RoundFrameFloor    the plain-C++ floor: 100 points stepped along arrays of recorded points
//
// Counters: "mean_ns", "median_ns", "p99_ns" and "worst_ns" per frame, "allocs_per_frame" (operator new
// over the timed frames, on every thread), "allocs_per_drop_frame" (the same over the frames that drop a
// batch of 100 chips), "drop_median_ns" and "drop_worst_ns" (the time of those frames) and "rounds" (whole
// rounds inside the run); "cpu_median_ns", "cpu_p99_ns", "cpu_worst_ns" and their "drop_" forms are the same
// frames in the main thread's CPU time, which leaves out the time other processes took the core. Read them
// as ratios against the floor. A profiler collects the window frames alone through SteadyShownFrame and
// DropShownFrame (e.g. callgrind's --toggle-collect='*SteadyShownFrame*').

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
#include "engine/input/input_simulator.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "engine/render/offscreen_picture.h"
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

// What a timed frame does after the engine's frame.
enum class Picture { None, Drawn, Listed };

[[gnu::noinline]] void TimedFrame(bench::BusiestPlinkoScreen& screen, bool drop) {
  if (drop) game::Raise(game::FreeBallsEarnedEvent(bench::BusiestPlinkoScreen::kChips));
  screen.run.world->Step();
}

// A frame with its picture; the primitives listed. Named apart for a profiler: the frames that drop a
// batch, and the others.
int ShownFrame(bench::BusiestPlinkoScreen& screen, engine::render::OffscreenPicture* picture, Picture shown, bool drop) {
  TimedFrame(screen, drop);
  if (shown == Picture::Drawn) picture->Draw();
  if (shown == Picture::Listed) return picture->List();
  return 0;
}
[[gnu::noinline]] int SteadyShownFrame(bench::BusiestPlinkoScreen& screen, engine::render::OffscreenPicture* picture,
                                       Picture shown) {
  return ShownFrame(screen, picture, shown, false);
}
[[gnu::noinline]] int DropShownFrame(bench::BusiestPlinkoScreen& screen, engine::render::OffscreenPicture* picture,
                                     Picture shown) {
  return ShownFrame(screen, picture, shown, true);
}

// Whole rounds, frame by frame; with a picture, the mouse moves every frame and each frame is drawn or
// listed.
void RoundFrames(benchmark::State& state, Picture shown, engine::PrefsCommit commit = engine::PrefsCommit::OnWriterThread) {
  const bool window = shown != Picture::None;
  engine::testing::LogCapture quiet;  // the start-up's expected warnings
  StoreFile file;
  std::shared_ptr<engine::KeyValueStore> store = engine::SqliteStore::Open(file.File());
  if (!store) {
    state.SkipWithError("the store file did not open");
    return;
  }
  engine::PhysicsWorld2D::SetKeepsDrawnMotion(window);
  {
    bench::BusiestPlinkoScreen screen(store);
    if (!screen.Start(state)) return;
    engine::Prefs::AttachTo(screen.run.world->GetEngine(), commit);
    std::unique_ptr<engine::render::OffscreenPicture> picture;
    std::unique_ptr<engine::InputSimulator> mouse;
    if (window) {
      std::string error;
      picture = engine::render::OffscreenPicture::Create(540, 960, error);
      if (!picture) {
        state.SkipWithError(("no off-screen picture: " + error).c_str());
        return;
      }
      picture->PaintAsWindow();
      for (int i = 0; i < 3; ++i) picture->Draw();  // the pictures rasterised, the texts made
      mouse = std::make_unique<engine::InputSimulator>(engine::InputSimulator::Device::Mouse);
    }
    // With a picture, the frame the mouse is at and what the picture shows at it.
    const auto shownFrame = [&](int64_t frame, bool drop) {
      if (mouse) {
        // Across the board and back, a few pixels a frame.
        const float t = static_cast<float>(frame % 400) / 400.0f;
        mouse->MoveTo({1080.0f * (t < 0.5f ? 2 * t : 2 - 2 * t), 600.0f + 700.0f * t});
      }
      return [&screen, &picture, shown, drop] {
        return drop ? DropShownFrame(screen, picture.get(), shown) : SteadyShownFrame(screen, picture.get(), shown);
      };
    };
    bool running = true;  // Start dropped the first batch
    if (window) {
      // A whole round shown as the timed ones are, so the pictures of its landings (a slot's punch, a
      // glow) and the pointer's lists are made before the timing, as a window's first round makes them.
      for (int64_t frame = 0; frame < 5000 && running; ++frame) {
        shownFrame(frame, false)();
        running = screen.menu->IsGameRunning();
      }
    }
    bench::LatencySamples samples(state, 1, bench::ThreadCpu::Recorded);
    bench::LatencySamples drop_samples(state, 1, bench::ThreadCpu::Recorded);  // the frames that drop a batch, again
    int64_t primitives = 0;
    long allocations = 0;
    long drop_allocations = 0;  // in the frames that drop a batch
    int64_t frames = 0;
    int64_t drops = 0;
    int rounds = 0;
    for (auto _ : state) {
      const bool drop = !running;
      const auto frame = shownFrame(frames, drop);
      const long before = bench::Allocations();
      const bench::SpanTimes span = bench::TimeSpan([&] {
        const bench::TracedSpan traced;
        primitives += frame();
      });
      samples.Add(span);
      if (drop) drop_samples.Add(span);
      const long made = bench::Allocations() - before;
      allocations += made;
      if (drop) {
        drop_allocations += made;
        ++drops;
      }
      ++frames;
      const bool now = screen.menu->IsGameRunning();
      if (running && !now) ++rounds;
      running = now;
    }
    engine::Prefs::FinishWriting();
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    if (drops > 0)
      state.counters["allocs_per_drop_frame"] = static_cast<double>(drop_allocations) / static_cast<double>(drops);
    state.counters["rounds"] = rounds;
    if (shown == Picture::Listed)
      state.counters["primitives_per_frame"] = static_cast<double>(primitives) / static_cast<double>(frames);
    samples.Report(state);
    drop_samples.Report(state, "drop_");
  }
  engine::PhysicsWorld2D::SetKeepsDrawnMotion(false);
  engine::Prefs::SetStore(nullptr);
}

void BM_PlinkoRoundFrame(benchmark::State& state) { RoundFrames(state, Picture::None); }
BENCHMARK(BM_PlinkoRoundFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

void BM_PlinkoRoundFrameMainThreadCommit(benchmark::State& state) {
  RoundFrames(state, Picture::None, engine::PrefsCommit::OnMainThread);
}
BENCHMARK(BM_PlinkoRoundFrameMainThreadCommit)->Unit(benchmark::kMicrosecond)->Iterations(6000);

void BM_PlinkoRoundWindowFrame(benchmark::State& state) { RoundFrames(state, Picture::Drawn); }
BENCHMARK(BM_PlinkoRoundWindowFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_PlinkoRoundWindowFrameList(benchmark::State& state) { RoundFrames(state, Picture::Listed); }
BENCHMARK(BM_PlinkoRoundWindowFrameList)->Unit(benchmark::kMicrosecond)->Iterations(6000);

void BM_RoundFrameFloor(benchmark::State& state) {
  bench::ReplayFloor floor;
  bench::LatencySamples samples(state, 1, bench::ThreadCpu::Recorded);
  for (auto _ : state) samples.Time([&] { floor.Step(); });
  samples.Report(state);
}
BENCHMARK(BM_RoundFrameFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
