// Whole headless frames of the Plinko game screen over whole rounds of 100 chips with a multiply gate
// open (plinko_screen_bench_util.h sets it up), on the app's own kind of store: a SQLite file committed
// on the prefs' writer thread. Every frame is timed, one after the other: the drop, the chips' replay,
// the gate's physical chips, Box2D's step with the peg, slot, gate and zone contacts, the landings and
// what they pay and show, the tweens, the UI, the account's timed saves and every frame-end commit, and
// the idle frames in which a closed gate opens again before the next drop.
//
//   BM_PlinkoScreenFrame   every frame of the rounds (budget: median 0.25 ms, worst 1 ms, no allocation);
//                          landing_* counters are the frames in which at least one chip landed, drop_*
//                          the frames that drop a batch, gate_* the frames with gate chips on the board;
//                          worst_frame_* say what the worst frame held
//   BM_PlinkoFrameFloor    the plain floor: the same physics step on Box2D alone, frame by frame as the
//                          screen's frames just measured (run it after BM_PlinkoScreenFrame): the same
//                          board (168 static pegs, 17 slot sensors), as many kinematic chips placed along
//                          recorded paths as the screen had replaying, the gate's chips as dynamic bullets
//                          made where and when the screen made them, and a landing that adds the slot's
//                          payout to a sum and a history ring; its landing_*, drop_* and gate_* sets are
//                          the same frames as the screen's
//
// Read the ratio of the two, set by set; allocs_per_frame counts operator new over the timed frames
// (every thread) and must be 0; mean_ns, median_ns, p99_ns and worst_ns are per frame by the wall clock,
// and cpu_mean_ns, cpu_median_ns, cpu_p99_ns and cpu_worst_ns the same in the main thread's CPU time,
// which leaves out the time other processes took the core (each set has both).

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "allocation_counter.h"
#include "latency_samples.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/sqlite_store.h"
#include "engine/resources/resources.h"
#include "engine/testing/log_capture.h"
#include "game/games/plinko/peg.h"
#include "game/games/plinko/plinko_board_layout.h"
#include "game/games/plinko/plinko_chip_deterministic.h"
#include "game/games/plinko/plinko_chip_physical.h"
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

// What the screen's measured frames held, for the floor to step the same physics frame by frame.
struct ScreenFrameRecord {
  int replaying = 0;         // chips replaying their paths after the frame
  int gateChips = 0;         // the gate's physical chips on the board after the frame
  uint32_t firstSpawn = 0;   // the gate chips that came onto the board in the frame, in ScreenRecording::spawns
  uint32_t spawnCount = 0;
  bool dropped = false;      // the frame dropped a batch
  bool landed = false;       // at least one chip landed in the frame
};
// A circle or a box of the board, in the chip layer's coordinates.
struct BoardShape {
  engine::Vector2 at;
  engine::Vector2 size;  // a box's; a circle's radius is x
};
struct ScreenRecording {
  std::vector<BoardShape> pegs, slots;
  float chipRadius = 0;  // a gate chip's, with its material
  engine::PhysicsMaterial2D chipMaterial;
  std::vector<ScreenFrameRecord> frames;
  std::vector<engine::Vector2> spawns;  // where each gate chip came onto the board, in the chip layer's coordinates
  int mostGateChips = 0;
};
ScreenRecording& Recording() {
  static ScreenRecording recording;
  return recording;
}

engine::Transform* ChildNamed(engine::Transform* parent, std::string_view name) {
  for (int i = 0; parent && i < parent->childCount(); ++i)
    if (engine::Transform* child = parent->GetChild(i); child && child->gameObject()->name() == name) return child;
  return nullptr;
}

// Notes after each measured frame (outside the timing) what the screen's board held.
class ScreenRecorder {
 public:
  explicit ScreenRecorder(const bench::BusiestPlinkoScreen& screen) : screen_(screen) {
    Recording() = {};
    Recording().frames.reserve(8192);
    Recording().spawns.reserve(8192);
    // The board's root holds the gate and the chip layer, whose spawner holds the replayed chips.
    for (game::MultiplyGateSpawner* gate : screen.menu->multiplyGateController->ActiveGates())
      for (engine::Transform* t = gate->transform(); t && !board_; t = t->parent())
        if (t->gameObject()->name() == "PlinkoBoard") board_ = t;
    spawner_ = ChildNamed(ChildNamed(board_, "ChipLayer"), "ChipSpawner");
    if (!board_) return;
    // The board's own pegs and slots, where Box2D has them.
    ScreenRecording& recording = Recording();
    for (int32_t row = 0;; ++row) {
      const std::vector<game::Peg*> pegs = screen.machine->GetPegsInRow(row);
      if (pegs.empty()) break;
      for (const game::Peg* peg : pegs)
        if (const auto* circle = peg->gameObject()->GetComponent<engine::CircleCollider2D>())
          recording.pegs.push_back({InChipLayer(peg->transform()->position()), {circle->radius() * peg->transform()->lossyScale().x, 0}});
    }
    if (engine::Transform* slots = ChildNamed(board_, "SlotController"))
      for (int i = 0; i < slots->childCount(); ++i) {
        engine::Transform* slot = slots->GetChild(i);
        if (const auto* box = slot->gameObject()->GetComponent<engine::BoxCollider2D>())
          recording.slots.push_back({InChipLayer(slot->position()), box->size() * slot->lossyScale().x});
      }
  }
  bool Ready() const { return spawner_ && !Recording().pegs.empty() && !Recording().slots.empty(); }

  void Note(bool dropped, bool landed) {
    ScreenRecording& recording = Recording();
    ScreenFrameRecord frame;
    frame.dropped = dropped;
    frame.landed = landed;
    for (int i = 0; i < spawner_->childCount(); ++i) {
      const engine::GameObject* chip = spawner_->GetChild(i)->gameObject();
      if (chip->activeSelf() && chip->GetComponent<game::DeterministicPlinkoChip>()) ++frame.replaying;
    }
    frame.firstSpawn = static_cast<uint32_t>(recording.spawns.size());
    seen_.swap(live_);
    live_.clear();
    for (game::MultiplyGateSpawner* gate : screen_.menu->multiplyGateController->ActiveGates())
      for (int i = 0; i < gate->transform()->childCount(); ++i) {
        engine::Transform* chip = gate->transform()->GetChild(i);
        if (!chip->gameObject()->activeSelf() || !chip->gameObject()->GetComponent<game::PhysicalPlinkoChip>()) continue;
        live_.insert(chip);
        if (seen_.count(chip)) continue;
        recording.spawns.push_back(InChipLayer(chip->position()));
        if (const auto* circle = chip->gameObject()->GetComponent<engine::CircleCollider2D>()) {
          recording.chipRadius = circle->radius() * chip->lossyScale().x;
          recording.chipMaterial = circle->sharedMaterial();
        }
      }
    frame.spawnCount = static_cast<uint32_t>(recording.spawns.size()) - frame.firstSpawn;
    frame.gateChips = static_cast<int>(live_.size());
    recording.mostGateChips = std::max(recording.mostGateChips, frame.gateChips);
    recording.frames.push_back(frame);
  }

 private:
  engine::Vector2 InChipLayer(engine::Vector3 world) const {
    const engine::Vector3 at = board_->InverseTransformPoint(world);
    return {at.x, at.y - game::kPlinkoChipLayerY};
  }

  const bench::BusiestPlinkoScreen& screen_;
  engine::Transform* board_ = nullptr;
  engine::Transform* spawner_ = nullptr;
  std::unordered_set<const engine::Transform*> live_, seen_;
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
    bench::LatencySamples all = samples(), landing = samples(), drop = samples(), gate = samples();
    ScreenRecorder recorder(screen);
    if (!recorder.Ready()) {
      state.SkipWithError("the board's chip spawner was not found");
      return;
    }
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
      recorder.Note(dropping, landings > 0);
      if (Recording().frames.back().gateChips > 0) gate.Add(span);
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
    gate.Report(state, "gate_");
    state.counters["most_gate_chips"] = static_cast<double>(Recording().mostGateChips);
  }
  engine::Prefs::SetStore(nullptr);
}
BENCHMARK(BM_PlinkoScreenFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

// ---- the floor: Box2D alone and plain arrays ----

// Box2D's calls for the floor: a gate chip that reaches a slot's sensor has landed there.
struct FloorListener final : b2ContactListener {
  std::vector<std::pair<b2Body*, int>> landed;  // the chip and its slot
  void BeginContact(b2Contact* contact) override {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    if (b->IsSensor()) std::swap(a, b);
    if (a->IsSensor() && !b->IsSensor() && b->GetBody()->GetType() == b2_dynamicBody)
      landed.emplace_back(b->GetBody(), static_cast<int>(a->GetUserData().pointer));
  }
};

void BM_PlinkoFrameFloor(benchmark::State& state) {
  const ScreenRecording& recording = Recording();
  if (recording.frames.empty()) {
    state.SkipWithError("the floor steps the frames BM_PlinkoScreenFrame measured: run it after that one");
    return;
  }
  constexpr int kChips = bench::BusiestPlinkoScreen::kChips;
  constexpr int kRows = 16;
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
  b2World world({0, -9.81f});
  FloorListener listener;
  listener.landed.reserve(256);
  world.SetContactListener(&listener);
  // The board where the screen has it, in the chip layer's coordinates.
  for (const BoardShape& shape : recording.pegs) {
    b2CircleShape peg;
    peg.m_radius = shape.size.x / s;
    b2BodyDef def;
    def.position.Set(shape.at.x / s, shape.at.y / s);
    world.CreateBody(&def)->CreateFixture(&peg, 1);
  }
  for (size_t i = 0; i < recording.slots.size(); ++i) {
    const BoardShape& shape = recording.slots[i];
    b2PolygonShape box;
    box.SetAsBox(shape.size.x / 2 / s, shape.size.y / 2 / s);
    b2BodyDef def;
    def.position.Set(shape.at.x / s, shape.at.y / s);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.isSensor = true;
    fixture.userData.pointer = i;
    world.CreateBody(&def)->CreateFixture(&fixture);
  }
  // Chips never touch each other, as on the screen's chip layer.
  b2CircleShape chipShape;
  chipShape.m_radius = recording.chipRadius / s;
  b2FixtureDef chipFixture;
  chipFixture.shape = &chipShape;
  chipFixture.density = 1;
  chipFixture.filter.groupIndex = -1;
  std::vector<b2Body*> chips;
  std::vector<size_t> next(kChips, 0);
  for (int c = 0; c < kChips; ++c) {
    b2BodyDef def;
    def.type = b2_kinematicBody;
    def.allowSleep = false;
    b2Body* body = world.CreateBody(&def);
    body->CreateFixture(&chipFixture);
    chips.push_back(body);
  }
  // The gate's chips: dynamic bullets of one kilogram that do not turn, with the chip's material, made
  // once and switched on and off as a pool does.
  b2FixtureDef gateFixture = chipFixture;
  gateFixture.friction = recording.chipMaterial.friction;
  gateFixture.restitution = recording.chipMaterial.bounciness;
  std::vector<b2Body*> freeGateChips;
  const int gatePool = 2 * recording.mostGateChips + 32;
  for (int c = 0; c < gatePool; ++c) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.bullet = true;
    def.fixedRotation = true;
    def.enabled = false;
    b2Body* body = world.CreateBody(&def);
    body->CreateFixture(&gateFixture);
    b2MassData mass{1, {0, 0}, 0};
    body->SetMassData(&mass);
    freeGateChips.push_back(body);
  }
  int gateChipsOn = 0;
  const auto takeOff = [&](b2Body* chip) {
    chip->SetEnabled(false);
    freeGateChips.push_back(chip);
    --gateChipsOn;
  };
  std::vector<float> multipliers(recording.slots.size());
  for (size_t i = 0; i < multipliers.size(); ++i) multipliers[i] = 0.5f + static_cast<float>(i % 5);
  std::array<float, 32> history{};
  size_t historyNext = 0;
  int64_t paid = 0;
  const auto pay = [&](float multiplier) {
    paid += static_cast<int64_t>(multiplier * 100.0f);
    history[historyNext] = multiplier;
    historyNext = (historyNext + 1) % history.size();
  };
  size_t frameAt = 0;
  int replayingBefore = 0;
  // A chip's life time: 10 s of 20 ms steps.
  constexpr int64_t kLifeSteps = 500;
  int64_t steps = 0;
  std::vector<std::pair<b2Body*, int64_t>> ages(recording.spawns.size() + 1);
  size_t oldest = 0, newest = 0;
  auto step = [&] {
    const ScreenFrameRecord& frame = recording.frames[frameAt];
    frameAt = (frameAt + 1) % recording.frames.size();
    // A new batch: every chip starts its path again.
    if (frame.replaying > replayingBefore) std::fill(next.begin(), next.end(), 0);
    replayingBefore = frame.replaying;
    const size_t replaying = std::min(static_cast<size_t>(frame.replaying), chips.size());
    for (size_t c = 0; c < replaying; ++c) {
      const auto& points = *chipPaths[c];
      const engine::Vector2 p = points[next[c]];
      chips[c]->SetTransform({p.x / s, p.y / s}, 0);
      if (++next[c] == points.size()) {  // landed: paid, shown in the history, and dropped again
        next[c] = 0;
        pay(multipliers[c % multipliers.size()]);
      }
    }
    // Box2D sweeps only while a bullet is on the board, as the screen's physics does.
    world.SetContinuousPhysics(gateChipsOn > 0);
    world.Step(0.02f, 8, 3);
    for (const auto& [chip, slotIndex] : listener.landed) {
      if (!chip->IsEnabled()) continue;  // touched two sensors in one step
      takeOff(chip);
      pay(multipliers[static_cast<size_t>(slotIndex)]);
    }
    listener.landed.clear();
    // A chip still on the board at the end of its life time (one that came to rest) is taken off
    // unpaid. Chips come in the order they age: the oldest is first in the ring.
    while (oldest != newest && ages[oldest].second + kLifeSteps <= steps) {
      auto [chip, serial] = ages[oldest];
      oldest = (oldest + 1) % ages.size();
      if (chip->IsEnabled() && static_cast<int64_t>(chip->GetUserData().pointer) == serial) takeOff(chip);
    }
    for (uint32_t k = 0; k < frame.spawnCount && !freeGateChips.empty(); ++k) {
      const engine::Vector2 at = recording.spawns[frame.firstSpawn + k];
      b2Body* chip = freeGateChips.back();
      freeGateChips.pop_back();
      chip->SetTransform({at.x / s, at.y / s}, 0);
      chip->SetLinearVelocity({0, 0});
      chip->SetAwake(true);
      chip->SetEnabled(true);
      chip->GetUserData().pointer = static_cast<uintptr_t>(steps);  // the chip's age, and its serial
      ages[newest] = {chip, steps};
      newest = (newest + 1) % ages.size();
      ++gateChipsOn;
    }
    ++steps;
  };

  const auto samples = [&] { return bench::LatencySamples(state, 1, bench::ThreadCpu::Recorded); };
  bench::LatencySamples all = samples(), landing = samples(), drop = samples(), gate = samples();
  // Once through the recorded frames untimed: Box2D's blocks for the busiest frames are made.
  for (size_t i = 0; i < recording.frames.size(); ++i) step();
  const long allocations = bench::Allocations();
  for (auto _ : state) {
    const ScreenFrameRecord& frame = recording.frames[frameAt];
    const bench::SpanTimes span = bench::TimeSpan(step);
    all.Add(span);
    if (frame.landed) landing.Add(span);
    if (frame.dropped) drop.Add(span);
    if (frame.gateChips > 0) gate.Add(span);
  }
  benchmark::DoNotOptimize(paid);
  benchmark::DoNotOptimize(history.data());
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::Allocations() - allocations) / static_cast<double>(state.iterations());
  all.Report(state, "");
  landing.Report(state, "landing_");
  drop.Report(state, "drop_");
  gate.Report(state, "gate_");
}
BENCHMARK(BM_PlinkoFrameFloor)->Unit(benchmark::kMicrosecond)->Iterations(6000);

}  // namespace
