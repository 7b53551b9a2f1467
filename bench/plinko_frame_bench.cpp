// Whole headless frames of the Plinko game screen over whole rounds of 100 chips with a multiply gate
// open (plinko_screen_bench_util.h sets it up), on the app's own kind of store: a SQLite file committed
// on the prefs' writer thread. Every frame is timed, one after the other: the drop, the chips' replay,
// the gate's physical chips, Box2D's step with the peg, slot, gate and zone contacts, the landings and
// what they pay and show, the tweens, the UI, the account's timed saves and every frame-end commit, and
// the idle frames in which a closed gate opens again before the next drop.
//
//   BM_PlinkoScreenFrame   every frame of the rounds (budget: median 0.25 ms, worst 1 ms, no allocation);
//                          landing_* counters are the frames in which at least one chip landed, drop_*
//                          the frames that drop a batch; worst_frame_* say what the worst frame held
//   BM_PlinkoFrameFloor    the plain floor: the same board on Box2D alone (168 static pegs, 17 slot
//                          sensors), 100 kinematic chips placed along the same recorded paths each step,
//                          and a landing that adds the slot's payout to a sum and a history ring
//
// Read the ratio of the two; allocs_per_frame counts operator new over the timed frames (every thread)
// and must be 0; mean_ns, median_ns, p99_ns and worst_ns are per frame by the wall clock, and
// cpu_mean_ns, cpu_median_ns, cpu_p99_ns and cpu_worst_ns the same in the main thread's CPU time, which
// leaves out the time other processes took the core (the landing_ and drop_ sets have both too).

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "allocation_counter.h"
#include "latency_samples.h"
#include "engine/core/math.h"
#include "engine/physics/physics2d.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/sqlite_store.h"
#include "engine/resources/resources.h"
#include "engine/testing/log_capture.h"
#include "game/games/plinko/plinko_board_layout.h"
#include "game/games/plinko/recorded_paths_loader.h"
#include "plinko_screen_bench_util.h"

namespace {

using namespace tovak;

// The run's own SQLite file beside its write-ahead log, all removed when the run ends.
struct RunStorePath {
  std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("tovak_plinko_frames_" + std::to_string(::getpid()) + ".sqlite");
  ~RunStorePath() {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix, ignored);
  }
};

// One timed frame, kept out of line so that a profiler can be pointed at the timed frames alone
// (perf report --parent, callgrind --toggle-collect).
[[gnu::noinline]] void TimedFrame(game::startup_test::StartupWorld& run) { run.world->Step(); }
// The frame that drops a batch, apart for the same reason.
[[gnu::noinline]] void DropFrame(game::startup_test::StartupWorld& run) {
  game::Raise(game::FreeBallsEarnedEvent(bench::BusiestPlinkoScreen::kChips));
  run.world->Step();
}

void BM_PlinkoScreenFrame(benchmark::State& state) {
  engine::testing::LogCapture quiet;  // the start-up's expected warnings
  RunStorePath path;
  std::shared_ptr<engine::KeyValueStore> store = engine::SqliteStore::Open(path.file);
  if (!store) {
    state.SkipWithError("the store file did not open");
    return;
  }
  {
    bench::BusiestPlinkoScreen screen(store);
    if (!screen.Start(state)) return;
    engine::Prefs::AttachTo(screen.run.world->GetEngine(), engine::PrefsCommit::OnWriterThread);
    const auto samples = [&] { return bench::LatencySamples(state, 1, bench::ThreadCpu::Recorded); };
    bench::LatencySamples all = samples(), landing = samples(), drop = samples();
    long allocations = 0, landingAllocations = 0, dropAllocations = 0;
    int64_t frames = 0, landingFrames = 0, dropFrames = 0;
    double worst = 0;
    int64_t worstLandings = 0, worstFrameOfRound = 0;
    int64_t frameOfRound = 0;
    const int64_t landedBefore = screen.landed;
    int64_t rounds = 0;
    int gateFrames = 0;  // frames left of a closed gate's opening before the next drop
    for (auto _ : state) {
      // Between rounds: a closed gate is opened again (its tween runs a second of frames), then a drop.
      bool dropping = false;
      if (screen.RoundOver()) {
        if (!screen.GateOpen() && gateFrames == 0) {
          game::Raise(game::MultiplyGateEarnedEvent());
          gateFrames = static_cast<int>(1000 / bench::BusiestPlinkoScreen::kFrameMs);
        }
        if (gateFrames > 0) --gateFrames;
        if (gateFrames == 0) {
          dropping = true;
          ++rounds;
          frameOfRound = 0;
        }
      }
      const int64_t landedAtStart = screen.landed;
      const long before = bench::Allocations();
      const bench::TracedSpan traced;
      const bench::SpanTimes span = bench::TimeSpan([&] {
        if (dropping) {
          DropFrame(screen.run);
        } else {
          TimedFrame(screen.run);
        }
      });
      const double ns = span.wall_ns;
      const long made = bench::Allocations() - before;
      const int64_t landings = screen.landed - landedAtStart;
      all.Add(span);
      allocations += made;
      ++frames;
      if (landings > 0) {
        landing.Add(span);
        landingAllocations += made;
        ++landingFrames;
      }
      if (dropping) {
        drop.Add(span);
        dropAllocations += made;
        ++dropFrames;
      }
      if (ns > worst) {
        worst = ns;
        worstLandings = landings;
        worstFrameOfRound = frameOfRound;
      }
      ++frameOfRound;
    }
    engine::Prefs::FinishWriting();
    const auto perFrame = [](double total, int64_t count) { return count ? total / static_cast<double>(count) : 0.0; };
    state.counters["allocs_per_frame"] = perFrame(static_cast<double>(allocations), frames);
    state.counters["landing_frames"] = static_cast<double>(landingFrames);
    state.counters["landing_allocs_per_frame"] = perFrame(static_cast<double>(landingAllocations), landingFrames);
    state.counters["drop_allocs_per_frame"] = perFrame(static_cast<double>(dropAllocations), dropFrames);
    state.counters["landings"] = static_cast<double>(screen.landed - landedBefore);
    state.counters["rounds"] = static_cast<double>(rounds);
    state.counters["worst_frame_landings"] = static_cast<double>(worstLandings);
    state.counters["worst_frame_of_round"] = static_cast<double>(worstFrameOfRound);
    all.Report(state, "");
    landing.Report(state, "landing_");
    drop.Report(state, "drop_");
  }
  engine::Prefs::SetStore(nullptr);
}
BENCHMARK(BM_PlinkoScreenFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

// ---- the floor: Box2D alone and plain arrays ----

struct FloorListener final : b2ContactListener {
  int64_t hits = 0;
  void BeginContact(b2Contact*) override { ++hits; }
  void PreSolve(b2Contact* contact, const b2Manifold*) override { contact->SetEnabled(false); }
};

void BM_PlinkoFrameFloor(benchmark::State& state) {
  constexpr int kChips = bench::BusiestPlinkoScreen::kChips;
  constexpr int kRows = 16;
  constexpr int kSlots = kRows + 1;
  // The packaged recorded paths of the 16-row board, in the chip layer's coordinates.
  const auto bytes = engine::Resources::LoadBytes(game::kRecordedPathsResource);
  const auto paths = bytes ? game::ReadRecordedPaths(*bytes) : nullptr;
  const game::RowData* board = nullptr;
  if (paths && paths->RowData)
    for (const game::RowData& row : *paths->RowData)
      if (row.RowCount == kRows) board = &row;
  if (!board) {
    state.SkipWithError("no packaged paths of the 16-row board");
    return;
  }
  const auto& slots = board->PathData;
  std::vector<const std::vector<engine::Vector2>*> recorded;
  for (const game::PathData& slot : slots)
    if (!slot.Paths.empty() && !slot.Paths.front().Points.empty()) recorded.push_back(&slot.Paths.front().Points);
  if (recorded.empty()) {
    state.SkipWithError("the 16-row board has no recorded path");
    return;
  }
  std::vector<const std::vector<engine::Vector2>*> chipPaths;
  for (int chip = 0; chip < kChips; ++chip) chipPaths.push_back(recorded[static_cast<size_t>(chip) % recorded.size()]);

  const float s = engine::Physics2D::kUnitsPerMeter;
  b2World world({0, 0});
  world.SetContinuousPhysics(false);
  FloorListener listener;
  world.SetContactListener(&listener);
  // The board as the screen lays it (peg rows from y = 540 to -420 of the board root; the chip layer
  // sits at y = 630), in the chip layer's coordinates.
  const float v = 960.0f / (kRows - 1), h = 960.0f / (kRows + 2);
  b2CircleShape peg;
  peg.m_radius = 11 / s;
  for (int r = 0; r < kRows; ++r) {
    const int count = game::kPlinkoStartPegCount + r;
    for (int k = 0; k < count; ++k) {
      b2BodyDef def;
      def.position.Set((static_cast<float>(k) * h - static_cast<float>(count - 1) * h / 2) / s,
                       (540 - static_cast<float>(r) * v - game::kPlinkoChipLayerY) / s);
      world.CreateBody(&def)->CreateFixture(&peg, 1);
    }
  }
  b2PolygonShape slot;
  slot.SetAsBox(h * 0.45f / s, game::kPlinkoSlotRowHeight * 0.45f / s);
  for (int i = 0; i < kSlots; ++i) {
    b2BodyDef def;
    def.position.Set((static_cast<float>(i) * h - static_cast<float>(kSlots - 1) * h / 2) / s,
                     (game::kPlinkoSlotRowY - game::kPlinkoChipLayerY) / s);
    b2FixtureDef fixture;
    fixture.shape = &slot;
    fixture.isSensor = true;
    world.CreateBody(&def)->CreateFixture(&fixture);
  }
  b2CircleShape chipShape;
  chipShape.m_radius = 20 / s;
  std::vector<b2Body*> chips;
  std::vector<size_t> next;
  for (int c = 0; c < kChips; ++c) {
    b2BodyDef def;
    def.type = b2_kinematicBody;
    def.allowSleep = false;
    b2Body* body = world.CreateBody(&def);
    body->CreateFixture(&chipShape, 1);
    chips.push_back(body);
    next.push_back(static_cast<size_t>(c * 7) % chipPaths[static_cast<size_t>(c)]->size());
  }
  std::array<float, kSlots> multipliers{};
  for (int i = 0; i < kSlots; ++i) multipliers[static_cast<size_t>(i)] = 0.5f + static_cast<float>(i % 5);
  std::array<float, 32> history{};
  size_t historyNext = 0;
  int64_t paid = 0;
  auto step = [&] {
    for (size_t c = 0; c < chips.size(); ++c) {
      const auto& points = *chipPaths[c];
      const engine::Vector2 p = points[next[c]];
      chips[c]->SetTransform({p.x / s, p.y / s}, 0);
      if (++next[c] == points.size()) {  // landed: paid, shown in the history, and dropped again
        next[c] = 0;
        const float multiplier = multipliers[c % kSlots];
        paid += static_cast<int64_t>(multiplier * 100.0f);
        history[historyNext] = multiplier;
        historyNext = (historyNext + 1) % history.size();
      }
    }
    world.Step(0.02f, 8, 3);
  };
  for (int i = 0; i < 200; ++i) step();

  bench::LatencySamples samples(state, 1, bench::ThreadCpu::Recorded);
  const long allocations = bench::Allocations();
  for (auto _ : state) samples.Time(step);
  benchmark::DoNotOptimize(paid);
  benchmark::DoNotOptimize(history.data());
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::Allocations() - allocations) / static_cast<double>(state.iterations());
  samples.Report(state, "");
}
BENCHMARK(BM_PlinkoFrameFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
