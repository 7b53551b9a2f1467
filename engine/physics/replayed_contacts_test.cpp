#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/physics/physics2d.h"
#include "engine/physics/physics_test_util.h"

namespace tovak::engine {
namespace {

using namespace physics_test;
using testing::World;

constexpr int kChipLayerAlone = 8;     // ignores itself and the fence layer
constexpr int kChipLayerTogether = 9;  // touches itself
constexpr int kFenceLayer = 3;

// Walks a seeded random path, one point a step: through its transform, MovePosition, or not at all (a
// velocity set once moves it).
class RandomWalk : public Behaviour {
 public:
  enum class Mode { Transform, MovePosition, Velocity };
  Mode mode = Mode::Transform;
  std::mt19937 rng;
  Vector2 at;

 protected:
  void FixedUpdate() override {
    // Not while it is static: static bodies move now and then here, as a tween moves one.
    const Rigidbody2D* body = gameObject()->GetComponent<Rigidbody2D>();
    if (mode == Mode::Velocity || !body || !body->isActiveAndEnabled() || body->bodyType() == RigidbodyType2D::Static)
      return;
    std::uniform_real_distribution<float> step(-14, 14);
    at = {std::clamp(at.x + step(rng), -300.0f, 300.0f), std::clamp(at.y + step(rng), -300.0f, 300.0f)};
    if (mode == Mode::Transform) {
      RectOf(gameObject())->SetAnchoredPosition(at);
    } else {
      gameObject()->GetComponent<Rigidbody2D>()->MovePosition(at);
    }
  }
};

// NOTE: Box2D pairs shapes whose bounds were moved or whose body changed type or layer when the next step
// begins only if a shape joined the world since the last one, else at that step's end, a step later. The
// direct search pairs them when the step begins. Two far-off markers take turns to join the world each
// step, so that the reference's pairing is as prompt.
class PromptPairing {
 public:
  PromptPairing() {
    markers_[0] = MakeRect("Marker0", {5000, 5000}, {2, 2});
    markers_[1] = MakeRect("Marker1", {-5000, 5000}, {2, 2});
    // Kinematic, so that no static body changes (the direct search keeps what it knows of those).
    for (GameObject* marker : markers_) {
      AddCircle(marker, 1);
      AddBody(marker, RigidbodyType2D::Kinematic);
    }
  }
  void Step(World& world, int steps = 1) {
    for (int i = 0; i < steps; ++i, ++turn_) {
      markers_[turn_ % 2]->SetActive(true);
      markers_[1 - turn_ % 2]->SetActive(false);
      world.Step();
    }
  }

 private:
  GameObject* markers_[2] = {};
  int turn_ = 0;
};

// What `scene(world, prompt)` returns, run in a world of its own, with the followers of points solved in
// Box2D (the reference) or not.
template <class Scene>
auto RunWorld(bool throughBox2D, Scene&& scene) {
  PhysicsWorld2D::SetReplaysThroughBox2DForTests(throughBox2D);
  decltype(scene(std::declval<World&>(), std::declval<PromptPairing&>())) result;
  {
    World world(kStepMs);
    PromptPairing prompt;
    result = scene(world, prompt);
  }
  PhysicsWorld2D::SetReplaysThroughBox2DForTests(false);
  return result;
}

// "step receiver kind:other" for every entry of the logs, sorted: within one step the order of different
// pairs is not kept (nor was it ever promised).
template <size_t N>
std::vector<std::string> SortedLines(ContactLog* const (&logs)[N]) {
  std::vector<std::string> lines;
  for (ContactLog* log : logs)
    for (const ContactEntry& e : log->entries) {
      std::string step = std::to_string(e.step);
      lines.push_back(std::string(6 - std::min<size_t>(6, step.size()), '0') + step + " " + log->gameObject()->name() +
                      " " + e.kind + ":" + e.other);
    }
  std::sort(lines.begin(), lines.end());
  return lines;
}

struct Heard {
  uint64_t step = 0;
  std::string receiver, kind, other;
  std::vector<ContactPoint2D> contacts;
  auto Key() const { return std::tie(step, receiver, kind, other); }
};

struct SceneRun {
  std::vector<Heard> heard;  // in (step, receiver, kind, other) order
  std::vector<std::pair<std::string, Vector2>> places;
  std::vector<std::string> boxes;  // the objects whose collider is a box
  bool Box(const std::string& name) const { return std::find(boxes.begin(), boxes.end(), name) != boxes.end(); }
};

// A random scene among static, kinematic and dynamic circles and boxes, solids and triggers, with bodies
// that follow random paths, stepped with random changes: objects switched off and on, trigger flips,
// resizes, offsets, moves, layer moves, type and full-contact changes, rigid bodies disabled and simulated
// off.
// With `jumps`, also: followers and static objects put far from where they were in one step, static
// objects moved to another layer, and static colliders taken away and given back (a new one, of either
// shape).
// The same seed makes the same scene and changes.
SceneRun RunScene(World& world, PromptPairing& prompt, uint32_t seed, bool jumps = false) {
  SceneRun run;
  {
    std::mt19937 rng(seed);
    auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto chance = [&rng](double p) { return std::bernoulli_distribution(p)(rng); };
    auto pick = [&rng](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };

    Physics2D::IgnoreLayerCollision(kChipLayerAlone, kChipLayerAlone);
    Physics2D::IgnoreLayerCollision(kChipLayerAlone, kFenceLayer);
    std::vector<GameObject*> objects, followers;
    std::vector<Rigidbody2D*> bodies;
    std::vector<ContactLog*> logs;
    auto shape = [&](GameObject* o, bool trigger) -> Collider2D* {
      if (chance(0.5)) return AddCircle(o, uniform(6, 24), trigger);
      return AddBox(o, {uniform(10, 50), uniform(10, 50)}, trigger);
    };
    auto make = [&](const std::string& name, bool trigger) {
      GameObject* o = MakeRect(name, {uniform(-280, 280), uniform(-280, 280)}, {20, 20});
      shape(o, trigger);
      logs.push_back(o->AddComponent<ContactLog>());
      objects.push_back(o);
      return o;
    };
    for (int i = 0; i < 16; ++i) {
      GameObject* o = make("S" + std::to_string(i), chance(0.35));
      if (chance(0.25)) o->SetLayer(kFenceLayer);
    }
    for (int i = 0; i < 3; ++i) {
      Rigidbody2D* body = AddBody(make("K" + std::to_string(i), chance(0.3)), RigidbodyType2D::Kinematic);
      bodies.push_back(body);
      body->SetGravityScale(0);
      body->SetFreezeRotation(true);
      body->SetVelocity({uniform(-30, 30), uniform(-30, 30)});
    }
    for (int i = 0; i < 4; ++i) {
      Rigidbody2D* body = AddBody(make("D" + std::to_string(i), false));
      bodies.push_back(body);
      body->SetGravityScale(0);
      body->SetFreezeRotation(true);
      body->SetVelocity({uniform(-60, 60), uniform(-60, 60)});
    }
    for (int i = 0; i < 14; ++i) {
      GameObject* o = make("R" + std::to_string(i), chance(0.2));
      o->SetLayer(chance(0.5) ? kChipLayerAlone : kChipLayerTogether);
      Rigidbody2D* body = AddPointFollower(o);
      bodies.push_back(body);
      body->SetGravityScale(0);
      body->SetFreezeRotation(true);
      auto* walk = o->AddComponent<RandomWalk>();
      walk->rng.seed(seed * 131 + static_cast<uint32_t>(i));
      walk->at = RectOf(o)->anchoredPosition();
      walk->mode = static_cast<RandomWalk::Mode>(pick(3));
      if (walk->mode == RandomWalk::Mode::Velocity) body->SetVelocity({uniform(-80, 80), uniform(-80, 80)});
      followers.push_back(o);
    }

    for (int frame = 0; frame < 400; ++frame) {
      prompt.Step(world);
      // Busy stretches and calm ones, where a single change comes now and then among bodies that move.
      const double busy = (frame / 40) % 2 == 0 ? 1.0 : 0.1;
      if (chance(busy * 0.15)) {  // a follower or any object switched off or on
        GameObject* o = chance(0.6) ? followers[pick(followers.size())] : objects[pick(objects.size())];
        o->SetActive(!o->activeSelf());
      }
      // (A static object may have lost its collider, with jumps.)
      if (chance(busy * 0.08)) {
        if (Collider2D* c = objects[pick(objects.size())]->GetComponent<Collider2D>()) c->SetIsTrigger(!c->isTrigger());
      }
      if (chance(busy * 0.08)) {
        Collider2D* c = objects[pick(objects.size())]->GetComponent<Collider2D>();
        if (auto* circle = dynamic_cast<CircleCollider2D*>(c))
          circle->SetRadius(uniform(4, 30));
        else if (c)
          static_cast<BoxCollider2D*>(c)->SetSize({uniform(8, 60), uniform(8, 60)});
      }
      if (chance(busy * 0.05)) {
        if (Collider2D* c = objects[pick(objects.size())]->GetComponent<Collider2D>())
          c->SetOffset({uniform(-8, 8), uniform(-8, 8)});
      }
      if (chance(busy * 0.08)) {  // any object moved by a tween, a layout
        GameObject* o = objects[pick(objects.size())];
        RectOf(o)->SetAnchoredPosition(RectOf(o)->anchoredPosition() + Vector2{uniform(-20, 20), uniform(-20, 20)});
      }
      if (chance(busy * 0.05)) {
        GameObject* o = followers[pick(followers.size())];
        o->SetLayer(o->layer() == kChipLayerAlone ? kChipLayerTogether : kChipLayerAlone);
      }
      if (chance(busy * 0.08)) {  // a body turns dynamic, plain kinematic, static, or a follower
        Rigidbody2D* body = bodies[pick(bodies.size())];
        switch (pick(4)) {
          case 0: body->SetBodyType(RigidbodyType2D::Dynamic); break;
          case 1: body->SetBodyType(RigidbodyType2D::Kinematic); break;
          case 2: body->SetUseFullKinematicContacts(!body->useFullKinematicContacts()); break;
          default: body->SetBodyType(RigidbodyType2D::Static); break;
        }
      }
      if (chance(busy * 0.06)) {
        Rigidbody2D* body = bodies[pick(bodies.size())];
        if (chance(0.5))
          body->SetEnabled(!body->enabled());
        else
          body->SetSimulated(!body->simulated());
      }
      if (!jumps) continue;
      if (chance(busy * 0.08)) {  // a follower put somewhere else at once
        GameObject* o = followers[pick(followers.size())];
        const Vector2 to{uniform(-280, 280), uniform(-280, 280)};
        RectOf(o)->SetAnchoredPosition(to);
        o->GetComponent<RandomWalk>()->at = to;
      }
      if (chance(busy * 0.05)) {  // a static object put somewhere else at once
        GameObject* o = objects[pick(16)];
        RectOf(o)->SetAnchoredPosition({uniform(-280, 280), uniform(-280, 280)});
      }
      if (chance(busy * 0.05)) {  // a static object moved to the layer the lone chips ignore, or back
        GameObject* o = objects[pick(16)];
        o->SetLayer(o->layer() == kFenceLayer ? 0 : kFenceLayer);
      }
      if (chance(busy * 0.05)) {  // a static collider taken away, or given back
        GameObject* o = objects[pick(16)];
        if (Collider2D* c = o->GetComponent<Collider2D>()) {
          if (dynamic_cast<BoxCollider2D*>(c)) run.boxes.push_back(o->name());  // it heard contacts as a box
          Object::Destroy(c);
        } else {
          shape(o, chance(0.35));
        }
      }
    }
    for (size_t i = 0; i < objects.size(); ++i) {
      for (const ContactEntry& e : logs[i]->entries)
        run.heard.push_back({e.step, objects[i]->name(), e.kind, e.other, e.contacts});
      run.places.emplace_back(objects[i]->name(), WorldPosition(objects[i]));
      if (objects[i]->GetComponent<BoxCollider2D>()) run.boxes.push_back(objects[i]->name());
    }
  }
  // Within one step the order of different pairs is not kept (nor was it ever promised): compare sorted.
  std::stable_sort(run.heard.begin(), run.heard.end(), [](const Heard& a, const Heard& b) { return a.Key() < b.Key(); });
  for (Heard& h : run.heard)  // two points of a box pair may come in either order
    std::sort(h.contacts.begin(), h.contacts.end(), [](const ContactPoint2D& a, const ContactPoint2D& b) {
      return std::tie(a.point.x, a.point.y) < std::tie(b.point.x, b.point.y);
    });
  return run;
}

// Runs the random scene of `seed` both ways and compares what was heard and where everything ended;
// counts the kinds of what was heard into `kinds`.
void ExpectSceneAsWithBodiesSolvedInBox2D(uint32_t seed, bool jumps, std::map<std::string, size_t>& kinds) {
  {
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto scene = [seed, jumps](World& world, PromptPairing& prompt) { return RunScene(world, prompt, seed, jumps); };
    const SceneRun expected = RunWorld(true, scene);
    const SceneRun actual = RunWorld(false, scene);

    for (const Heard& h : expected.heard) ++kinds[h.kind];

    ASSERT_EQ(actual.heard.size(), expected.heard.size());
    for (size_t i = 0; i < expected.heard.size(); ++i) {
      const Heard& e = expected.heard[i];
      const Heard& a = actual.heard[i];
      ASSERT_EQ(a.Key(), e.Key()) << i;
      ASSERT_EQ(a.contacts.size(), e.contacts.size()) << i << " " << e.receiver << " " << e.kind << " " << e.other;
      // Of two boxes, the one whose face is the reference is the first in Box2D's pair, an order its
      // broad phase picks; the points clipped to that face reach past its corners by both shapes' skins.
      const float along = expected.Box(e.receiver) && expected.Box(e.other) ? 2.01f : 1e-3f;
      for (size_t k = 0; k < e.contacts.size(); ++k) {
        EXPECT_NEAR(a.contacts[k].point.x, e.contacts[k].point.x, along) << i;
        EXPECT_NEAR(a.contacts[k].point.y, e.contacts[k].point.y, along) << i;
        EXPECT_NEAR(a.contacts[k].normal.x, e.contacts[k].normal.x, 1e-4) << i;
        EXPECT_NEAR(a.contacts[k].normal.y, e.contacts[k].normal.y, 1e-4) << i;
        EXPECT_NEAR(a.contacts[k].separation, e.contacts[k].separation, 1e-3) << i;
      }
    }
    ASSERT_EQ(actual.places.size(), expected.places.size());
    for (size_t i = 0; i < expected.places.size(); ++i) {
      EXPECT_NEAR(actual.places[i].second.x, expected.places[i].second.x, 1e-3) << expected.places[i].first;
      EXPECT_NEAR(actual.places[i].second.y, expected.places[i].second.y, 1e-3) << expected.places[i].first;
    }
  }
}

TEST(ReplayedContactsTest, RandomScenesHearTheSameContactsAsWithBodiesSolvedInBox2D) {
  std::map<std::string, size_t> kinds;  // over all seeds
  for (uint32_t seed = 1; seed <= 6; ++seed) ExpectSceneAsWithBodiesSolvedInBox2D(seed, false, kinds);
  // The scenes are busy enough to mean something.
  for (const char* kind : {"enter", "exit", "trigger-enter", "trigger-stay", "trigger-exit"}) EXPECT_GT(kinds[kind], 100u) << kind;
}

// The statics a follower keeps near it are looked for again when it jumps far or the statics change:
// followers and statics put elsewhere at once, static colliders taken away and given back.
TEST(ReplayedContactsTest, RandomScenesWithJumpsAndStaticsComingAndGoingHearTheSameContacts) {
  std::map<std::string, size_t> kinds;
  for (uint32_t seed = 7; seed <= 10; ++seed) ExpectSceneAsWithBodiesSolvedInBox2D(seed, true, kinds);
  for (const char* kind : {"enter", "exit", "trigger-enter", "trigger-exit"}) EXPECT_GT(kinds[kind], 100u) << kind;
}

// A body overlapping a solid box and a trigger changes type between two steps, then leaves them: what each
// hears is what it heard with the body solved in Box2D. A dynamic body that turns into a follower of points
// (or back) keeps its contacts, with no exit or enter at the change; a type change that makes the body of
// another kind in Box2D ends them, and they begin again at the next step where that kind touches.
TEST(ReplayedContactsTest, TypeChangesWhileTouchingEndAndBeginAsWithBodiesSolvedInBox2D) {
  struct Change {
    RigidbodyType2D from;
    bool fromFull;
    RigidbodyType2D to;
    bool toFull;
    bool exitsAtChange;
  };
  const Change changes[] = {
      {RigidbodyType2D::Dynamic, false, RigidbodyType2D::Kinematic, true, false},
      {RigidbodyType2D::Kinematic, true, RigidbodyType2D::Dynamic, true, false},
      {RigidbodyType2D::Kinematic, true, RigidbodyType2D::Dynamic, false, false},
      {RigidbodyType2D::Kinematic, true, RigidbodyType2D::Kinematic, false, true},
      {RigidbodyType2D::Kinematic, false, RigidbodyType2D::Kinematic, true, false},  // touched no static
      {RigidbodyType2D::Kinematic, true, RigidbodyType2D::Static, true, true},
      {RigidbodyType2D::Static, true, RigidbodyType2D::Kinematic, true, false},  // touched no static
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(std::to_string(static_cast<int>(change.from)) + std::to_string(change.fromFull) + " to " +
                 std::to_string(static_cast<int>(change.to)) + std::to_string(change.toFull));
    auto scene = [&change](World& world, PromptPairing& prompt) {
      GameObject* floor = MakeRect("Floor", {0, -10}, {200, 20});
      AddBox(floor, {200, 20});
      GameObject* zone = MakeRect("Zone", {0, 20}, {60, 60});
      AddBox(zone, {60, 60}, true);
      GameObject* mover = MakeRect("Body", {0, 9.5f}, {20, 20});
      AddCircle(mover, 10);
      Rigidbody2D* body = AddBody(mover, change.from);
      body->SetGravityScale(0);
      body->SetUseFullKinematicContacts(change.fromFull);
      ContactLog* logs[] = {floor->AddComponent<ContactLog>(), zone->AddComponent<ContactLog>(),
                            mover->AddComponent<ContactLog>()};
      prompt.Step(world, 3);
      // The flag first when it turns on, so that no plain kinematic body comes between.
      if (change.toFull) body->SetUseFullKinematicContacts(true);
      body->SetBodyType(change.to);
      body->SetUseFullKinematicContacts(change.toFull);
      prompt.Step(world, 3);
      RectOf(mover)->SetAnchoredPosition({0, 300});
      prompt.Step(world, 3);
      return SortedLines(logs);
    };
    const std::vector<std::string> expected = RunWorld(true, scene);
    const std::vector<std::string> actual = RunWorld(false, scene);
    EXPECT_EQ(actual, expected);
    const bool exitAtChange = std::find(actual.begin(), actual.end(), "000003 Body exit:Floor") != actual.end() &&
                              std::find(actual.begin(), actual.end(), "000003 Body trigger-exit:Zone") != actual.end();
    EXPECT_EQ(exitAtChange, change.exitsAtChange);
  }
}

// A follower of points near a solid box on a kinematic or static body and a trigger on a dynamic one when
// those change (switched off, retyped, moved, resized, given another shape...): the contacts end and begin
// as they did with the follower solved in Box2D.
TEST(ReplayedContactsTest, ChangesToTheBodiesNearItEndAndBeginAsWithBodiesSolvedInBox2D) {
  using Change = void (*)(Rigidbody2D& solid, Rigidbody2D& zone);
  struct Row {
    RigidbodyType2D solidType;
    float solidY;  // -10 touches the follower; -200 is well away from it
    Change change;
    Change setup = nullptr;  // before the first step
  };
  constexpr auto kKinematic = RigidbodyType2D::Kinematic;
  constexpr auto kStatic = RigidbodyType2D::Static;
  const Row rows[] = {
      {kKinematic, -10, [](Rigidbody2D& solid, Rigidbody2D& zone) { solid.SetSimulated(false), zone.SetSimulated(false); }},
      {kKinematic, -10, [](Rigidbody2D& solid, Rigidbody2D& zone) { solid.SetEnabled(false), zone.SetEnabled(false); }},
      {kKinematic, -10,
       [](Rigidbody2D& solid, Rigidbody2D& zone) { solid.SetBodyType(kStatic), zone.SetBodyType(kKinematic); }},
      {kKinematic, -10,
       [](Rigidbody2D& solid, Rigidbody2D& zone) { solid.SetBodyType(RigidbodyType2D::Dynamic), zone.SetBodyType(kStatic); }},
      {kKinematic, -10,
       [](Rigidbody2D& solid, Rigidbody2D& zone) { solid.gameObject()->SetActive(false), zone.gameObject()->SetActive(false); }},
      {kKinematic, -10,
       [](Rigidbody2D& solid, Rigidbody2D& zone) {
         solid.GetComponent<Collider2D>()->SetIsTrigger(true), zone.GetComponent<Collider2D>()->SetIsTrigger(false);
       }},
      {kKinematic, -10,
       [](Rigidbody2D& solid, Rigidbody2D& zone) {
         solid.gameObject()->SetLayer(kChipLayerAlone), zone.gameObject()->SetLayer(kChipLayerAlone);
       }},
      {kStatic, -10, [](Rigidbody2D& solid, Rigidbody2D&) { solid.SetSimulated(false); }},
      {kStatic, -10, [](Rigidbody2D& solid, Rigidbody2D&) { solid.SetBodyType(kKinematic); }},
      // It leaves Box2D to follow points too: the follower no longer finds it among the statics.
      {kStatic, -10,
       [](Rigidbody2D& solid, Rigidbody2D&) {
         solid.SetUseFullKinematicContacts(true);
         solid.SetBodyType(kKinematic);
       }},
      // A shape of its own size added to a body in the world: its box is away, the new circle on the follower.
      {kStatic, -10, [](Rigidbody2D& solid, Rigidbody2D&) { solid.gameObject()->AddComponent<CircleCollider2D>(); },
       [](Rigidbody2D& solid, Rigidbody2D&) {
         RectOf(solid.gameObject())->SetAnchoredPosition({0, 9.5f});
         solid.GetComponent<Collider2D>()->SetOffset({0, -400});
       }},
      {kStatic, -200, [](Rigidbody2D& solid, Rigidbody2D&) { RectOf(solid.gameObject())->SetAnchoredPosition({0, -10}); }},
      {kStatic, -200, [](Rigidbody2D& solid, Rigidbody2D&) { solid.GetComponent<BoxCollider2D>()->SetSize({200, 410}); }},
      {kStatic, -200, [](Rigidbody2D& solid, Rigidbody2D&) { solid.GetComponent<Collider2D>()->SetOffset({0, 190}); }},
      {kStatic, -200, [](Rigidbody2D& solid, Rigidbody2D&) { RectOf(solid.gameObject())->SetLocalScale({1, 20, 1}); }},
  };
  for (size_t r = 0; r < std::size(rows); ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    const Row& row = rows[r];
    auto scene = [&row](World& world, PromptPairing& prompt) {
      Physics2D::IgnoreLayerCollision(kChipLayerAlone, kChipLayerAlone);
      GameObject* floor = MakeRect("Floor", {0, row.solidY}, {200, 20});
      AddBox(floor, {200, 20});
      Rigidbody2D* solid = AddBody(floor, row.solidType);
      GameObject* zone = MakeRect("Zone", {0, 20}, {60, 60});
      AddBox(zone, {60, 60}, true);
      Rigidbody2D* zoneBody = AddBody(zone);
      zoneBody->SetGravityScale(0);
      GameObject* chip = MakeRect("Chip", {0, 9.5f}, {20, 20});
      chip->SetLayer(kChipLayerAlone);
      AddCircle(chip, 10);
      AddPointFollower(chip);
      ContactLog* logs[] = {floor->AddComponent<ContactLog>(), zone->AddComponent<ContactLog>(),
                            chip->AddComponent<ContactLog>()};
      if (row.setup) row.setup(*solid, *zoneBody);
      prompt.Step(world, 3);
      row.change(*solid, *zoneBody);
      prompt.Step(world, 3);
      return SortedLines(logs);
    };
    const std::vector<std::string> expected = RunWorld(true, scene);
    EXPECT_EQ(RunWorld(false, scene), expected);
    // Each row has a contact of the follower and the floor begin or end.
    EXPECT_NE(std::find_if(expected.begin(), expected.end(),
                           [](const std::string& l) { return l.find("Chip enter:Floor") != std::string::npos ||
                                                             l.find("Chip trigger-enter:Floor") != std::string::npos; }),
              expected.end());
  }
}

// Two followers that touch turn dynamic one after the other, the one made first last, so that Box2D's pair
// of the two comes in another order than theirs; then one is taken away. They hear the enter once and the
// exit when it happens, as with the followers solved in Box2D.
TEST(ReplayedContactsTest, FollowersTurningDynamicKeepTheirPairAndHearItsExit) {
  auto scene = [](World& world, PromptPairing& prompt) {
    GameObject* first = MakeRect("First", {0, 0}, {20, 20});
    GameObject* second = MakeRect("Second", {15, 0}, {20, 20});
    Rigidbody2D* bodies[2];
    ContactLog* logs[2];
    GameObject* both[] = {first, second};
    for (int i = 0; i < 2; ++i) {
      AddCircle(both[i], 10);
      bodies[i] = AddPointFollower(both[i]);
      bodies[i]->SetGravityScale(0);
      logs[i] = both[i]->AddComponent<ContactLog>();
    }
    prompt.Step(world, 2);
    bodies[1]->SetBodyType(RigidbodyType2D::Dynamic);
    prompt.Step(world, 2);
    bodies[0]->SetBodyType(RigidbodyType2D::Dynamic);
    prompt.Step(world, 2);
    RectOf(second)->SetAnchoredPosition({300, 0});
    prompt.Step(world, 2);
    return SortedLines(logs);
  };
  const std::vector<std::string> expected = RunWorld(true, scene);
  EXPECT_EQ(RunWorld(false, scene), expected);
  EXPECT_EQ(std::count_if(expected.begin(), expected.end(), [](const std::string& l) { return l.find(" exit:") != std::string::npos; }), 2);
  EXPECT_EQ(std::count_if(expected.begin(), expected.end(), [](const std::string& l) { return l.find(" enter:") != std::string::npos; }), 2);
}

}  // namespace
}  // namespace tovak::engine
