#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/physics2d.h"
#include "engine/physics/physics_test_util.h"

namespace tovak::engine {
namespace {

using namespace physics_test;
using testing::World;

struct Crossing {
  GameObject* zone;
  GameObject* ball;
  BoxCollider2D* zoneCollider;
  CircleCollider2D* ballCollider;
  Rigidbody2D* body;
  ContactLog* zoneLog;
  ContactLog* ballLog;
};

// A 100 x 100 trigger zone at the origin and a ball of radius 10 gliding through it from the left at 10
// units per step, with no gravity.
Crossing MakeCrossing() {
  Crossing s;
  s.zone = MakeRect("Zone", {0, 0}, {100, 100});
  s.zoneCollider = AddBox(s.zone, {100, 100}, true);
  s.zoneLog = s.zone->AddComponent<ContactLog>();
  s.ball = MakeRect("Ball", {-200, 0}, {20, 20});
  s.ballCollider = AddCircle(s.ball, 10);
  s.body = AddBody(s.ball);
  s.body->SetGravityScale(0);
  s.body->SetVelocity({500, 0});
  s.ballLog = s.ball->AddComponent<ContactLog>();
  return s;
}

// Enter, then one stay per step, then exit, on both sides.
void ExpectEnterStaysExit(const ContactLog& log, const std::string& other) {
  const auto lines = log.Lines();
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines.front(), "trigger-enter:" + other);
  EXPECT_EQ(lines.back(), "trigger-exit:" + other);
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    EXPECT_EQ(lines[i], "trigger-stay:" + other) << i;
    EXPECT_EQ(log.entries[i].step, log.entries[0].step + i) << i;
  }
}

TEST(TriggerTest, BodyPassingThroughGetsEnterStaysAndExitInOrder) {
  World world(kStepMs);
  Crossing s = MakeCrossing();
  world.Step(60);
  ExpectEnterStaysExit(*s.zoneLog, "Ball");
  ExpectEnterStaysExit(*s.ballLog, "Zone");
  EXPECT_EQ(s.zoneLog->entries.size(), s.ballLog->entries.size());
  // A trigger does not stop the body.
  EXPECT_NEAR(s.body->velocity().x, 500, 1e-3);
}

TEST(TriggerTest, LeavingTheWorldInsideReportsTheExitWhenItHappens) {
  struct Case {
    const char* name;
    std::function<void(Crossing&)> leave;
    bool exitAtOnce;      // before the call returns, else at the end of the frame
    bool ballHearsExit;   // the ball's own object is still active and alive
  };
  const std::vector<Case> cases = {
      {"ball deactivated", [](Crossing& s) { s.ball->SetActive(false); }, true, false},
      {"ball's collider disabled", [](Crossing& s) { s.ballCollider->SetEnabled(false); }, true, true},
      {"ball's simulation off", [](Crossing& s) { s.body->SetSimulated(false); }, true, true},
      {"zone made solid", [](Crossing& s) { s.zoneCollider->SetIsTrigger(false); }, true, true},
      {"ball destroyed", [](Crossing& s) { Object::Destroy(s.ball); }, false, false},
      {"zone's object deactivated", [](Crossing& s) { s.zone->SetActive(false); }, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world(kStepMs);
    Crossing s = MakeCrossing();
    ASSERT_TRUE(world.StepUntil([&] { return s.zoneLog->Count("trigger-stay") == 2; }, 100));
    const bool zoneActive = std::string(c.name) != "zone's object deactivated";
    Ref<ContactLog> ballLog(s.ballLog);
    c.leave(s);
    if (!c.exitAtOnce) {
      EXPECT_EQ(s.zoneLog->Count("trigger-exit"), 0u);
      world.Step();
    }
    if (zoneActive) {
      EXPECT_EQ(s.zoneLog->Lines().back(), "trigger-exit:Ball");
      EXPECT_EQ(s.zoneLog->Count("trigger-exit"), 1u);
    } else {
      EXPECT_EQ(s.zoneLog->Count("trigger-exit"), 0u);  // an inactive object hears nothing
    }
    if (ballLog) {
      EXPECT_EQ(ballLog->Count("trigger-exit"), c.ballHearsExit ? 1u : 0u);
    }
    EXPECT_EQ(static_cast<bool>(ballLog), c.exitAtOnce);
    // Nothing more about that crossing.
    const size_t zoneEntries = s.zoneLog->entries.size();
    world.Step(3);
    for (size_t i = zoneEntries; i < s.zoneLog->entries.size(); ++i)
      EXPECT_NE(s.zoneLog->entries[i].kind.rfind("trigger", 0), 0u) << s.zoneLog->entries[i].kind;
  }
}

TEST(TriggerTest, StaysGoOnForThePairsLeftWhenAnotherEnds) {
  World world(kStepMs);
  Crossing s = MakeCrossing();
  GameObject* inner = MakeRect("Inner", {0, 0}, {100, 100});
  AddBox(inner, {100, 100}, true);
  ASSERT_TRUE(world.StepUntil([&] { return s.zoneLog->Count("trigger-stay") == 1; }, 100));
  ASSERT_EQ(s.ballLog->Count("trigger-enter"), 2u);  // the zone and the inner zone
  inner->SetActive(false);  // that pair ends now
  const size_t stays = s.zoneLog->Count("trigger-stay");
  world.Step(2);
  EXPECT_EQ(s.zoneLog->Count("trigger-stay"), stays + 2);
  // The last pair ends and a new one begins: its stays start the step after its enter.
  s.ball->SetActive(false);
  s.ball->SetActive(true);
  world.Step(2);
  const auto lines = s.zoneLog->Lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{"trigger-exit:Ball", "trigger-enter:Ball", "trigger-stay:Ball"}));
}

TEST(TriggerTest, BodyReactivatedInsideEntersAgainAtRest) {
  World world(kStepMs);
  Crossing s = MakeCrossing();
  ASSERT_TRUE(world.StepUntil([&] { return s.zoneLog->Count("trigger-stay") == 1; }, 100));
  s.ball->SetActive(false);
  s.ball->SetActive(true);
  world.Step();
  EXPECT_EQ(s.zoneLog->Lines(), (std::vector<std::string>{"trigger-enter:Ball", "trigger-stay:Ball",
                                                          "trigger-exit:Ball", "trigger-enter:Ball"}));
  EXPECT_EQ(s.body->velocity().x, 0);  // a body that left the world comes back at rest
}

TEST(TriggerTest, ExitDeliveredFromACallbackComesAfterTheEnterThatCausedIt) {
  // The zone deactivates the ball on its enter: the zone hears enter, then exit, and the ball (which may
  // have heard the enter first) hears nothing after.
  World world(kStepMs);
  Crossing s = MakeCrossing();
  s.zoneLog->react = [&](const std::string& kind, Collider2D& other) {
    if (kind == "trigger-enter") other.gameObject()->SetActive(false);
  };
  world.Step(40);
  EXPECT_EQ(s.zoneLog->Lines(), (std::vector<std::string>{"trigger-enter:Ball", "trigger-exit:Ball"}));
  EXPECT_LE(s.ballLog->entries.size(), 1u);
  EXPECT_EQ(s.ballLog->Count("trigger-enter"), s.ballLog->entries.size());
}

TEST(TriggerTest, HandlerThatLoadsASceneMidDeliveryStopsTheRestCleanly) {
  // A zone kept across loads loads a new scene when the ball enters it: the ball goes at once, and
  // neither the zone's second handler nor the ball hears about a collider that is gone.
  World world(kStepMs);
  Crossing s = MakeCrossing();
  world.GetEngine().DontDestroyOnLoad(s.zone);
  auto* second = s.zone->AddComponent<ContactLog>();
  s.zoneLog->react = [&](const std::string& kind, Collider2D&) {
    if (kind == "trigger-enter") world.GetEngine().LoadScene("Next");
  };
  world.Step(40);
  EXPECT_EQ(s.zoneLog->Lines(), (std::vector<std::string>{"trigger-enter:Ball"}));
  EXPECT_TRUE(second->entries.empty());
}

// Zones and balls, solid and trigger, switched off and on at random between steps: at every step each
// trigger pair that began at an earlier step and is still on is told its stay on both sides, once, in the
// order the pairs began, however many other pairs ended and began before it.
TEST(TriggerTest, StaysComeOncePerLivePairInTheOrderThePairsBegan) {
  struct Heard {
    uint64_t step;
    std::string receiver, kind, other;
  };
  std::vector<Heard> heard;  // outlives the world, whose end is heard too
  World world(kStepMs);
  constexpr int kBallLayer = 5;
  Physics2D::IgnoreLayerCollision(kBallLayer, kBallLayer);
  std::mt19937 rng(11);
  auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  std::vector<GameObject*> objects;
  auto listen = [&](GameObject* o) {
    ContactLog* log = o->AddComponent<ContactLog>();
    log->react = [&heard, o](const std::string& kind, Collider2D& other) {
      heard.push_back({PhysicsWorld2D::Existing()->stepCount(), o->name(), kind, other.gameObject()->name()});
    };
    objects.push_back(o);
  };
  for (int i = 0; i < 6; ++i) {
    GameObject* zone = MakeRect("Z" + std::to_string(i), {uniform(-60, 60), uniform(-60, 60)}, {80, 80});
    AddBox(zone, {uniform(40, 100), uniform(40, 100)}, i % 3 != 2);
    listen(zone);
  }
  for (int i = 0; i < 10; ++i) {
    GameObject* ball = MakeRect("B" + std::to_string(i), {uniform(-80, 80), uniform(-80, 80)}, {20, 20});
    ball->SetLayer(kBallLayer);
    AddCircle(ball, uniform(5, 20), i % 4 == 3);
    AddBody(ball)->SetGravityScale(0);
    listen(ball);
  }
  using PairKey = std::pair<std::string, std::string>;
  auto key = [](const std::string& a, const std::string& b) { return a < b ? PairKey{a, b} : PairKey{b, a}; };
  std::map<PairKey, std::pair<uint64_t, int>> live;  // trigger pair -> (step of its enter, its place among begins)
  int begins = 0;
  size_t stays = 0;
  for (int frame = 0; frame < 300; ++frame) {
    for (int n = std::uniform_int_distribution<int>(0, 3)(rng); n > 0; --n) {
      GameObject* o = objects[std::uniform_int_distribution<size_t>(0, objects.size() - 1)(rng)];
      o->SetActive(!o->activeSelf());
    }
    world.Step();
    const uint64_t step = PhysicsWorld2D::Existing()->stepCount();
    std::map<PairKey, int> stayed;
    int lastPlace = -1;
    for (const Heard& h : heard) {
      const PairKey pair = key(h.receiver, h.other);
      if (h.kind == "trigger-enter" && !live.count(pair)) {
        live[pair] = {h.step, begins++};
      } else if (h.kind == "trigger-exit") {
        live.erase(pair);
      } else if (h.kind == "trigger-stay") {
        ASSERT_EQ(h.step, step);
        ASSERT_TRUE(live.count(pair)) << h.receiver << " " << h.other;
        EXPECT_LT(live[pair].first, step);
        EXPECT_GE(live[pair].second, lastPlace) << "step " << step << " " << h.receiver << " " << h.other;
        lastPlace = live[pair].second;
        ++stayed[pair];
        ++stays;
      }
    }
    heard.clear();
    for (const auto& [pair, began] : live) {
      if (began.first >= step) continue;
      EXPECT_EQ(stayed[pair], 2) << "step " << step << " " << pair.first << " " << pair.second;
    }
  }
  EXPECT_GT(stays, 1000u);  // busy enough to mean something
  EXPECT_GT(begins, 100);
}

}  // namespace
}  // namespace tovak::engine
