#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/physics_test_util.h"

namespace tovak::engine {
namespace {

using namespace physics_test;
using testing::World;

// A chip on a floor (a kinematic body) inside a trigger zone (a dynamic body that stays put) is put away
// (its object switched off, as a pool does) and comes back: what everyone hears, and where it goes, must
// be what they hear and where it goes when a new chip is made in its place instead.
enum class Kind { Dynamic, Follower, Static };

struct Away {
  int steps = 0;                                 // steps while the chip is away
  std::function<void(GameObject& chip)> change;  // made to the chip while it is away (or to the new one)
};

struct Heard {
  std::vector<std::string> lines;  // "step who kind:other" of floor, zone and the chip back
  Vector2 chipAt;                  // where the chip was three steps after it came back
  size_t bodies = 0;               // the world's bodies at the end
};

GameObject* MakeChip(Kind kind, std::vector<ContactLog*>& logs, Vector2 at = {0, 9.5f}) {
  GameObject* chip = MakeRect("Chip", at, {20, 20});
  AddCircle(chip, 10);
  if (kind == Kind::Dynamic) AddBody(chip)->SetGravityScale(0);
  if (kind == Kind::Follower) AddPointFollower(chip);
  logs.push_back(chip->AddComponent<ContactLog>());
  return chip;
}

Heard PutAwayAndBack(Kind kind, const Away& away, bool comesBack) {
  Heard heard;
  World world(kStepMs);
  GameObject* floor = MakeRect("Floor", {0, -10}, {200, 20});
  AddBox(floor, {200, 20});
  AddBody(floor, RigidbodyType2D::Kinematic);
  GameObject* zone = MakeRect("Zone", {0, 31}, {60, 40});
  AddBox(zone, {60, 40}, true);
  AddBody(zone)->SetGravityScale(0);
  std::vector<ContactLog*> logs = {floor->AddComponent<ContactLog>(), zone->AddComponent<ContactLog>()};
  std::vector<ContactLog*> chipLogs;
  GameObject* chip = MakeChip(kind, chipLogs);
  world.Step(3);
  chip->SetActive(false);
  world.Step(away.steps);
  const uint64_t back = PhysicsWorld2D::Existing()->stepCount();
  if (comesBack) {
    if (away.change) away.change(*chip);
    chip->SetActive(true);
  } else {
    Object::Destroy(chip);
    chip = MakeChip(kind, chipLogs, RectOf(chip)->anchoredPosition());  // where the one put away is
    if (away.change) away.change(*chip);
  }
  world.Step(3);
  heard.chipAt = WorldPosition(chip);
  RectOf(chip)->SetAnchoredPosition({0, 300});
  world.Step(2);
  for (ContactLog* log : logs)
    for (const ContactEntry& e : log->entries)
      heard.lines.push_back(std::to_string(e.step) + " " + log->gameObject()->name() + " " + e.kind + ":" + e.other);
  for (const ContactEntry& e : chipLogs.back()->entries)
    if (e.step > back) heard.lines.push_back(std::to_string(e.step) + " Chip " + e.kind + ":" + e.other);
  heard.bodies = PhysicsWorld2D::Existing()->bodyCount();
  return heard;
}

TEST(PooledBodyTest, AChipPutAwayAndBackHearsWhatANewChipWouldHear) {
  const std::vector<std::pair<std::string, Away>> aways = {
      {"back in the same frame", {0, nullptr}},
      {"back after two steps", {2, nullptr}},
      {"grown and made a trigger while away",
       {2,
        [](GameObject& chip) {
          chip.GetComponent<CircleCollider2D>()->SetRadius(12);
          chip.GetComponent<Collider2D>()->SetIsTrigger(true);
        }}},
      {"moved while away", {1, [](GameObject& chip) { RectOf(&chip)->SetAnchoredPosition({0, 200}); }}},
      {"collider switched off while away", {1, [](GameObject& chip) { chip.GetComponent<Collider2D>()->SetEnabled(false); }}},
  };
  for (Kind kind : {Kind::Dynamic, Kind::Follower, Kind::Static}) {
    for (const auto& [name, away] : aways) {
      SCOPED_TRACE(name + " kind " + std::to_string(static_cast<int>(kind)));
      const Heard fresh = PutAwayAndBack(kind, away, false);
      const Heard pooled = PutAwayAndBack(kind, away, true);
      EXPECT_EQ(pooled.lines, fresh.lines);
      EXPECT_NEAR(pooled.chipAt.x, fresh.chipAt.x, 1e-4);
      EXPECT_NEAR(pooled.chipAt.y, fresh.chipAt.y, 1e-4);
      EXPECT_EQ(pooled.bodies, fresh.bodies);
      // Nothing is heard while the chip is away (the floor's and the zone's exits come when it leaves).
      for (const std::string& line : pooled.lines) {
        const uint64_t step = std::stoull(line);
        EXPECT_TRUE(step <= 3 || step > static_cast<uint64_t>(3 + away.steps)) << line;
      }
    }
  }
}

// A chip put away and back many times hears each enter and exit once and leaves no body behind, nor does
// one whose collider is destroyed while it is away, or one destroyed while away.
TEST(PooledBodyTest, AChipPutAwayAndBackManyTimesLeavesNoBodyBehind) {
  World world(kStepMs);
  GameObject* floor = MakeRect("Floor", {0, -10}, {200, 20});
  AddBox(floor, {200, 20});
  auto* floorLog = floor->AddComponent<ContactLog>();
  std::vector<ContactLog*> logs;
  GameObject* chip = MakeChip(Kind::Follower, logs);
  world.Step();
  const size_t bodies = PhysicsWorld2D::Existing()->bodyCount();
  for (int i = 0; i < 5; ++i) {
    chip->SetActive(false);
    EXPECT_EQ(PhysicsWorld2D::Existing()->bodyCount(), bodies - 1);
    world.Step();
    chip->SetActive(true);
    world.Step();
  }
  EXPECT_EQ(floorLog->Count("enter"), 6u);
  EXPECT_EQ(floorLog->Count("exit"), 5u);
  EXPECT_EQ(logs[0]->Count("enter"), 6u);

  chip->SetActive(false);
  Object::Destroy(chip->GetComponent<Collider2D>());
  world.Step();
  chip->SetActive(true);
  world.Step(2);
  EXPECT_EQ(floorLog->Count("enter"), 6u);  // no collider came back
  EXPECT_EQ(PhysicsWorld2D::Existing()->bodyCount(), bodies);  // the body of its rigid body

  GameObject* other = MakeChip(Kind::Static, logs);
  world.Step();
  other->SetActive(false);
  Object::Destroy(other);
  world.Step(2);
  EXPECT_EQ(PhysicsWorld2D::Existing()->bodyCount(), bodies);
}

}  // namespace
}  // namespace tovak::engine
