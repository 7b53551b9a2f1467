// One physics step of a Plinko-sized board: 300 static pegs and 100 chips that follow recorded points,
// one point per step (kinematic bodies with full contacts, placed through their rects), and a behaviour
// on every peg that hears its collisions. A chip that reaches the end of its path goes back to its pool
// and comes out again at the top (deactivated and activated, so its body leaves the world and joins it
// again), as chips do during play: about one every two steps.
//
//   BM_PlinkoBoardStep          the engine: one 20 ms frame, which is one fixed step: the chips' replay,
//                               the world's transform sync, Box2D's step, the write-back and the callbacks
//   BM_PlinkoBoardStepRawBox2D  the floor: the same world on Box2D alone, each chip placed with
//                               SetTransform (and made again when it goes back to the pool) and each
//                               begun contact counted by a bare listener
//
// Read the ratio of the two (and the engine's time against its 0.2 ms budget); mean_ns, p99_ns and
// worst_ns are over the timed steps. allocs_per_step counts
// operator new, box2d_allocs_per_step Box2D's own allocator, both after a warm-up lap of every path: a
// steady step allocates nothing. hits_per_step says how busy the board is.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "allocation_counter.h"
#include "latency_samples.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/contacts.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"

namespace tovak::bench {
inline std::atomic<long> g_box2d_allocations{0};
}

// Box2D allocates through these (its library calls them through the dynamic linker, so the program's
// definitions take their place); they count and then do what Box2D's own do.
void* b2Alloc_Default(int32 size) {
  tovak::bench::g_box2d_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(static_cast<size_t>(size));
}
void b2Free_Default(void* mem) { std::free(mem); }

namespace {

using namespace tovak::engine;

constexpr int kPegCount = 300;
constexpr int kChipCount = 100;
constexpr int kPathLength = 240;
constexpr float kSpacing = 40;
constexpr float kPegRadius = 16 * 0.45f;
constexpr float kChipRadius = 30 * 0.46f;

struct Board {
  std::vector<Vector2> pegs;
  std::vector<std::vector<Vector2>> paths;  // one per chip, looped
};

// Rows of 3, 4, 5 ... pegs, 40 units apart, until there are 300; each chip's path falls down the board in
// 240 steps, weaving across a few pegs on the way.
Board MakeBoard() {
  Board board;
  for (int row = 0; static_cast<int>(board.pegs.size()) < kPegCount; ++row)
    for (int i = 0; i < row + 3 && static_cast<int>(board.pegs.size()) < kPegCount; ++i)
      board.pegs.push_back({(static_cast<float>(i) - static_cast<float>(row + 2) / 2) * kSpacing, 450 - kSpacing * static_cast<float>(row)});
  for (int c = 0; c < kChipCount; ++c) {
    std::vector<Vector2> path;
    const float x0 = static_cast<float>((c * 37) % 200 - 100);
    for (int t = 0; t < kPathLength; ++t) {
      const float phase = static_cast<float>(t) * 0.15f + static_cast<float>(c);
      path.push_back({x0 + 25 * std::sin(phase), 480 - static_cast<float>(t) * (960.0f / kPathLength)});
    }
    board.paths.push_back(std::move(path));
  }
  return board;
}

// ---- the engine ----

class PegHits : public Behaviour, public ContactHandler2D {
 public:
  long* hits = nullptr;
  void OnCollisionEnter2D(const Collision2D& collision) override {
    if (collision.contactCount() > 0 && collision.collider()->CompareTag("PlinkoChip")) ++*hits;
  }
};

class ChipReplay : public Behaviour {
 public:
  const std::vector<Vector2>* path = nullptr;
  size_t next = 0;

 protected:
  void FixedUpdate() override {
    if (next == 0) {  // back to the pool, and out again
      gameObject()->SetActive(false);
      gameObject()->SetActive(true);
    }
    static_cast<RectTransform*>(transform())->SetAnchoredPosition((*path)[next]);
    next = (next + 1) % path->size();
  }
};

// The timed steps, kept out of line so an instruction profile can collect them alone
// (--toggle-collect='*TimedBoardStep*').
[[gnu::noinline]] void TimedBoardStepEngine(testing::World& world) { world.Step(); }
template <class Step>
[[gnu::noinline]] void TimedBoardStepRaw(Step& step) { step(); }

GameObject* MakeRect(const char* name, Vector2 position, float size, GameObject* parent) {
  GameObject* object = GameObject::Create(name, parent);
  auto* rect = object->AddComponent<RectTransform>();
  rect->SetSizeDelta({size, size});
  rect->SetAnchoredPosition(position);
  return object;
}

void BM_PlinkoBoardStep(benchmark::State& state) {
  const Board board = MakeBoard();
  testing::World world(20.0);  // one fixed step per frame
  long hits = 0;
  GameObject* canvas = MakeRect("Canvas", {0, 0}, 1080, nullptr);
  GameObject* pegs = MakeRect("Pegs", {0, 0}, 1000, canvas);
  for (const Vector2& p : board.pegs) {
    GameObject* peg = MakeRect("Peg", p, 16, pegs);
    peg->SetTag("Peg");
    peg->AddComponent<CircleCollider2D>()->SetRadius(kPegRadius);
    peg->AddComponent<PegHits>()->hits = &hits;
  }
  GameObject* chips = MakeRect("Chips", {0, 0}, 1000, canvas);
  for (int c = 0; c < kChipCount; ++c) {
    GameObject* chip = MakeRect("Chip", board.paths[static_cast<size_t>(c)][0], 30, chips);
    chip->SetTag("PlinkoChip");
    chip->AddComponent<CircleCollider2D>()->SetRadius(kChipRadius);
    auto* body = chip->AddComponent<Rigidbody2D>();
    body->SetBodyType(RigidbodyType2D::Kinematic);
    body->SetUseFullKinematicContacts(true);
    auto* replay = chip->AddComponent<ChipReplay>();
    replay->path = &board.paths[static_cast<size_t>(c)];
    replay->next = static_cast<size_t>(c * 7) % kPathLength;  // spread over the board
  }
  for (int i = 0; i < 2 * kPathLength; ++i) world.Step();  // every buffer at its steady size

  tovak::bench::LatencySamples samples(state);
  const long allocations = tovak::bench::Allocations();
  const long box2dAllocations = tovak::bench::g_box2d_allocations.load();
  hits = 0;
  for (auto _ : state) samples.Time([&] { TimedBoardStepEngine(world); });
  const auto steps = static_cast<double>(state.iterations());
  state.counters["allocs_per_step"] = static_cast<double>(tovak::bench::Allocations() - allocations) / steps;
  state.counters["box2d_allocs_per_step"] =
      static_cast<double>(tovak::bench::g_box2d_allocations.load() - box2dAllocations) / steps;
  state.counters["hits_per_step"] = static_cast<double>(hits) / steps;
  samples.Report(state);
}
BENCHMARK(BM_PlinkoBoardStep)->Unit(benchmark::kMicrosecond);

// ---- the floor: Box2D alone ----

struct RawListener final : b2ContactListener {
  long hits = 0;
  // A chip touching a peg (one of the two is static), as the engine's peg handlers count.
  void BeginContact(b2Contact* contact) override {
    if (contact->GetFixtureA()->GetBody()->GetType() == b2_staticBody ||
        contact->GetFixtureB()->GetBody()->GetType() == b2_staticBody)
      ++hits;
  }
  void PreSolve(b2Contact* contact, const b2Manifold*) override { contact->SetEnabled(false); }
};

void BM_PlinkoBoardStepRawBox2D(benchmark::State& state) {
  const Board board = MakeBoard();
  const float s = Physics2D::kUnitsPerMeter;
  b2World world({0, -9.81f});
  world.SetContinuousPhysics(false);  // as the engine's world while no body asks for it
  RawListener listener;
  world.SetContactListener(&listener);
  b2CircleShape peg;
  peg.m_radius = kPegRadius / s;
  for (const Vector2& p : board.pegs) {
    b2BodyDef def;
    def.position.Set(p.x / s, p.y / s);
    world.CreateBody(&def)->CreateFixture(&peg, 1);
  }
  b2CircleShape chip;
  chip.m_radius = kChipRadius / s;
  std::vector<b2Body*> chips;
  std::vector<size_t> next;
  auto makeChip = [&] {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.gravityScale = 0;
    def.allowSleep = false;
    b2Body* body = world.CreateBody(&def);
    body->CreateFixture(&chip, 1);
    return body;
  };
  for (int c = 0; c < kChipCount; ++c) {
    chips.push_back(makeChip());
    next.push_back(static_cast<size_t>(c * 7) % kPathLength);
  }
  auto step = [&] {
    for (size_t c = 0; c < chips.size(); ++c) {
      if (next[c] == 0) {  // back to the pool, and out again
        world.DestroyBody(chips[c]);
        chips[c] = makeChip();
      }
      const Vector2 p = board.paths[c][next[c]];
      next[c] = (next[c] + 1) % kPathLength;
      chips[c]->SetTransform({p.x / s, p.y / s}, 0);
    }
    world.Step(0.02f, 8, 3);
  };
  for (int i = 0; i < 2 * kPathLength; ++i) step();

  tovak::bench::LatencySamples samples(state);
  const long allocations = tovak::bench::Allocations();
  const long box2dAllocations = tovak::bench::g_box2d_allocations.load();
  listener.hits = 0;
  for (auto _ : state) samples.Time([&] { TimedBoardStepRaw(step); });
  const auto steps = static_cast<double>(state.iterations());
  state.counters["allocs_per_step"] = static_cast<double>(tovak::bench::Allocations() - allocations) / steps;
  state.counters["box2d_allocs_per_step"] =
      static_cast<double>(tovak::bench::g_box2d_allocations.load() - box2dAllocations) / steps;
  state.counters["hits_per_step"] = static_cast<double>(listener.hits) / steps;
  samples.Report(state);
}
BENCHMARK(BM_PlinkoBoardStepRawBox2D)->Unit(benchmark::kMicrosecond);

}  // namespace
