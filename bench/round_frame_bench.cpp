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
// frames in the main thread's CPU time, which leaves out the time other processes took the core.
// BM_PlinkoRoundFrame and BM_PlinkoRoundWindowFrameList run their frames in three passes ("passes"), each
// on a fresh store and screen with the same seed, and each commit is written before the next frame starts,
// as between a display's frames: "worst_of_least_ns" and "cpu_worst_of_least_ns" are each frame's least
// time over the passes that made the same frames ("passes_alike") and the worst of those,
// "worst_of_least_frame" which frame that is. One pass's worst also holds the moments the host
// took the core or its caches; these hold what the frames themselves cost. The timed frames' thread, the
// floor's too, has a core of its own (main_thread_core.h; "main_core_kept" is 1 when it was given one), as a
// display loop busy every frame keeps its core. Read them all as ratios against the floor. A profiler
// collects the window frames alone through SteadyShownFrame and DropShownFrame (e.g. callgrind's
// --toggle-collect='*SteadyShownFrame*').

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/latency_samples.h"
#include "bench/main_thread_core.h"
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

// What one pass of whole rounds recorded of each frame: its times, and what it made (the landings so far,
// the primitives listed, whether a round was running after it), by which the passes are compared.
struct FrameMark {
  int64_t landed = 0;
  int primitives = 0;
  bool running = false;
  bool operator==(const FrameMark&) const = default;
};
struct PassRecord {
  std::vector<bench::SpanTimes> times;
  std::vector<FrameMark> marks;
};

// One pass of whole rounds, frame by frame, on a store file and a screen of its own (the screen seeds the
// rounds); with a picture, the mouse moves every frame and each frame is drawn or listed. `loop` calls its
// argument once per timed frame. The first pass (with `report`) sets the benchmark's own counters; every
// pass records each frame in `record`.
template <class Loop>
bool RoundPass(benchmark::State& state, Picture shown, engine::PrefsCommit commit, Loop&& loop, PassRecord& record,
               bool report) {
  const bool window = shown != Picture::None;
  StoreFile file;
  std::shared_ptr<engine::KeyValueStore> store = engine::SqliteStore::Open(file.File());
  if (!store) {
    state.SkipWithError("the store file did not open");
    return false;
  }
  engine::PhysicsWorld2D::SetKeepsDrawnMotion(window);
  // Put back after the screen has gone, however the pass ends.
  struct Restore {
    ~Restore() {
      engine::PhysicsWorld2D::SetKeepsDrawnMotion(false);
      engine::Prefs::SetStore(nullptr);
    }
  } restore;
  {
    bench::BusiestPlinkoScreen screen(store);
    if (!screen.Start(state)) return false;
    engine::Prefs::AttachTo(screen.run.world->GetEngine(), commit);
    std::unique_ptr<engine::render::OffscreenPicture> picture;
    std::unique_ptr<engine::InputSimulator> mouse;
    if (window) {
      std::string error;
      picture = engine::render::OffscreenPicture::Create(540, 960, error);
      if (!picture) {
        state.SkipWithError(("no off-screen picture: " + error).c_str());
        return false;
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
    // The workers (the store's writer, the picture's) have started by now: the frames' thread takes a core
    // that they keep off.
    const bench::MainThreadCore core;
    bench::LatencySamples samples(state, 1, bench::ThreadCpu::Recorded);
    bench::LatencySamples drop_samples(state, 1, bench::ThreadCpu::Recorded);  // the frames that drop a batch, again
    int64_t primitives = 0;
    long allocations = 0;
    long drop_allocations = 0;  // in the frames that drop a batch
    int64_t frames = 0;
    int64_t drops = 0;
    int rounds = 0;
    const int64_t landedBefore = screen.landed;  // the warm-up's landings
    loop([&] {
      const bool drop = !running;
      const auto frame = shownFrame(frames, drop);
      const long before = bench::Allocations();
      int listed = 0;
      const bench::SpanTimes span = bench::TimeSpan([&] {
        const bench::TracedSpan traced;
        listed = frame();
      });
      primitives += listed;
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
      // Each commit is written before the next frame, as between a display's frames: the frames then do
      // not depend on how fast the disk is, and the passes can make the same ones.
      engine::Prefs::WaitForWriter();
      if (record.times.size() < record.times.capacity()) {
        record.times.push_back(span);
        record.marks.push_back({screen.landed - landedBefore, listed, running});
      }
    });
    engine::Prefs::FinishWriting();
    if (report) {
      state.counters["main_core_kept"] = core.Kept() ? 1 : 0;
      state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
      if (drops > 0)
        state.counters["allocs_per_drop_frame"] = static_cast<double>(drop_allocations) / static_cast<double>(drops);
      state.counters["rounds"] = rounds;
      if (shown == Picture::Listed)
        state.counters["primitives_per_frame"] = static_cast<double>(primitives) / static_cast<double>(frames);
      samples.Report(state);
      drop_samples.Report(state, "drop_");
    }
  }
  return true;
}

// Each frame's least time over the passes that made the same frames as the last one, and the worst of
// those: what the frame itself costs, without the moments another process or the host took the core or
// its caches (one pass's worst holds those too). Reported when at least two passes are alike.
// NOTE: the first screen a process starts can play other warm-up rounds than the later ones with the same
// seed, so the first pass of a process's first bench may not be alike.
void ReportLeastTimes(benchmark::State& state, const std::vector<PassRecord>& passes) {
  std::vector<const PassRecord*> alike;
  for (const PassRecord& pass : passes)
    if (pass.marks == passes.back().marks) alike.push_back(&pass);
  state.counters["passes"] = static_cast<double>(passes.size());
  state.counters["passes_alike"] = static_cast<double>(alike.size());
  if (alike.size() < 2) return;
  double worstWall = 0, worstCpu = 0;
  size_t worstFrame = 0;
  for (size_t frame = 0; frame < passes.back().times.size(); ++frame) {
    double wall = passes.back().times[frame].wall_ns, cpu = passes.back().times[frame].cpu_ns;
    for (const PassRecord* pass : alike) {
      wall = std::min(wall, pass->times[frame].wall_ns);
      cpu = std::min(cpu, pass->times[frame].cpu_ns);
    }
    if (wall > worstWall) {
      worstWall = wall;
      worstFrame = frame;
    }
    worstCpu = std::max(worstCpu, cpu);
  }
  state.counters["worst_of_least_ns"] = worstWall;
  state.counters["cpu_worst_of_least_ns"] = worstCpu;
  state.counters["worst_of_least_frame"] = static_cast<double>(worstFrame);
}

// Whole rounds, frame by frame, in `passes` passes that make the same frames: the benchmark's loop times
// the first; the others run as many frames after it, for each frame's least time.
void RoundFrames(benchmark::State& state, Picture shown, engine::PrefsCommit commit = engine::PrefsCommit::OnWriterThread,
                 int passCount = 1) {
  engine::testing::LogCapture quiet;  // the start-up's expected warnings
  std::vector<PassRecord> passes(static_cast<size_t>(passCount));
  for (PassRecord& pass : passes) {
    pass.times.reserve(static_cast<size_t>(state.max_iterations));
    pass.marks.reserve(static_cast<size_t>(state.max_iterations));
  }
  const auto timedLoop = [&state](auto&& frame) {
    for (auto _ : state) frame();
  };
  if (!RoundPass(state, shown, commit, timedLoop, passes.front(), true)) return;
  if (passCount < 2) return;
  const int64_t frames = static_cast<int64_t>(passes.front().times.size());
  const auto sameFrames = [frames](auto&& frame) {
    for (int64_t i = 0; i < frames; ++i) frame();
  };
  for (size_t i = 1; i < passes.size(); ++i)
    if (!RoundPass(state, shown, commit, sameFrames, passes[i], false)) return;
  ReportLeastTimes(state, passes);
}

// The two whose budgets are read run three passes, for the frames' least times.
constexpr int kPasses = 3;

void BM_PlinkoRoundFrame(benchmark::State& state) {
  RoundFrames(state, Picture::None, engine::PrefsCommit::OnWriterThread, kPasses);
}
BENCHMARK(BM_PlinkoRoundFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

void BM_PlinkoRoundFrameMainThreadCommit(benchmark::State& state) {
  RoundFrames(state, Picture::None, engine::PrefsCommit::OnMainThread);
}
BENCHMARK(BM_PlinkoRoundFrameMainThreadCommit)->Unit(benchmark::kMicrosecond)->Iterations(6000);

void BM_PlinkoRoundWindowFrame(benchmark::State& state) { RoundFrames(state, Picture::Drawn); }
BENCHMARK(BM_PlinkoRoundWindowFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_PlinkoRoundWindowFrameList(benchmark::State& state) {
  RoundFrames(state, Picture::Listed, engine::PrefsCommit::OnWriterThread, kPasses);
}
BENCHMARK(BM_PlinkoRoundWindowFrameList)->Unit(benchmark::kMicrosecond)->Iterations(6000);

void BM_RoundFrameFloor(benchmark::State& state) {
  bench::ReplayFloor floor;
  const bench::MainThreadCore core;
  state.counters["main_core_kept"] = core.Kept() ? 1 : 0;
  bench::LatencySamples samples(state, 1, bench::ThreadCpu::Recorded);
  for (auto _ : state) samples.Time([&] { floor.Step(); });
  samples.Report(state);
}
BENCHMARK(BM_RoundFrameFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
