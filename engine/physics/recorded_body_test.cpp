#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/physics/physics_test_util.h"

namespace tovak::engine {
namespace {

using namespace physics_test;
using testing::World;

// Replays recorded points, one per physics step, as the rect's anchored position; remembers where the
// rect was at each step, before moving it on.
class PathReplay : public Behaviour {
 public:
  std::vector<Vector2> points;
  std::vector<Vector2> seen;

 protected:
  void FixedUpdate() override {
    RectTransform* rect = RectOf(gameObject());
    if (next_ > 0) seen.push_back(rect->anchoredPosition());
    if (next_ < points.size()) rect->SetAnchoredPosition(points[next_++]);
  }

 private:
  size_t next_ = 0;
};

struct Board {
  GameObject* peg;
  GameObject* chip;
  ContactLog* pegLog;
  ContactLog* slotLog;
  ContactLog* floorLog;
  ContactLog* chipLog;
  PathReplay* replay;
  Rigidbody2D* body;
};

// A peg just right of a straight fall, a slot's trigger and a solid floor below it, and a chip of
// radius 10 that follows points 5 units apart down the line x = 0.
Board MakeBoard() {
  Board b;
  GameObject* board = MakeRect("Board", {0, 0}, {600, 600});
  b.peg = MakeRect("Peg", {12, 0}, {20, 20}, board);
  AddCircle(b.peg, 10);
  b.pegLog = b.peg->AddComponent<ContactLog>();
  GameObject* slot = MakeRect("Slot", {0, -150}, {60, 20}, board);
  AddBox(slot, {60, 20}, true);
  b.slotLog = slot->AddComponent<ContactLog>();
  GameObject* floor = MakeRect("Floor", {0, -200}, {60, 20}, board);
  AddBox(floor, {60, 20});
  b.floorLog = floor->AddComponent<ContactLog>();

  b.chip = MakeRect("Chip", {0, 150}, {20, 20}, board);
  b.chip->SetTag("Chip");
  AddCircle(b.chip, 10);
  b.body = AddPointFollower(b.chip);
  b.chipLog = b.chip->AddComponent<ContactLog>();
  b.replay = b.chip->AddComponent<PathReplay>();
  for (int i = 0; i <= 80; ++i) b.replay->points.push_back({0, 150.0f - 5.0f * static_cast<float>(i)});
  return b;
}

bool SameBits(Vector2 a, Vector2 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(RecordedBodyTest, FollowsItsPointsExactlyAndStillReportsPegsSlotsAndFloor) {
  World world(kStepMs);
  Board b = MakeBoard();
  world.Step(90);

  // It went exactly where it was told, every step: nothing pushed it.
  ASSERT_GE(b.replay->seen.size(), b.replay->points.size());
  for (size_t i = 0; i < b.replay->points.size(); ++i)
    EXPECT_TRUE(SameBits(b.replay->seen[i], b.replay->points[i])) << i;
  EXPECT_EQ(b.body->velocity().x, 0);
  EXPECT_EQ(b.body->velocity().y, 0);
  EXPECT_TRUE(SameBits(RectOf(b.peg)->anchoredPosition(), {12, 0}));

  EXPECT_EQ(b.chipLog->Count("enter"), 2u);  // the peg and the floor
  EXPECT_EQ(b.pegLog->Lines(), (std::vector<std::string>{"enter:Chip", "exit:Chip"}));
  EXPECT_EQ(b.slotLog->Lines().front(), "trigger-enter:Chip");
  EXPECT_EQ(b.slotLog->Lines().back(), "trigger-exit:Chip");
  EXPECT_EQ(b.floorLog->Lines(), (std::vector<std::string>{"enter:Chip", "exit:Chip"}));
  EXPECT_EQ(b.chipLog->Lines().front(), "enter:Peg");

  // The peg lies to the right: the chip's normal points left, away from it, and the peg's points right.
  const ContactEntry& chipHit = b.chipLog->entries.front();
  ASSERT_EQ(chipHit.contacts.size(), 1u);
  const Vector2 n = chipHit.contacts[0].normal;
  EXPECT_NEAR(n.magnitude(), 1, 1e-5);
  EXPECT_LT(n.x, -0.5f);
  const Vector2 pegNormal = b.pegLog->entries.front().contacts[0].normal;
  EXPECT_FLOAT_EQ(pegNormal.x, -n.x);
  EXPECT_FLOAT_EQ(pegNormal.y, -n.y);

  // The floor is below: its normal, as the chip hears it, points up.
  for (const ContactEntry& e : b.chipLog->entries) {
    if (e.kind != "enter" || e.other != "Floor") continue;
    EXPECT_NEAR(e.contacts.at(0).normal.y, 1, 1e-5);
  }
}

TEST(RecordedBodyTest, ReachesTheSlotTriggerOnTheStepItsPointOverlapsIt) {
  World world(kStepMs);
  Board b = MakeBoard();
  world.Step(90);
  ASSERT_FALSE(b.slotLog->entries.empty());
  // The slot spans y -160..-140; the chip (radius 10) first overlaps it at y -130, point 56. It is set in
  // the chip's FixedUpdate after the world's step, so the step after that one reports it.
  const uint64_t firstStep = b.slotLog->entries.front().step;
  EXPECT_EQ(firstStep, 56u + 1u + 1u);
  EXPECT_EQ(b.chipLog->Count("trigger-enter"), 1u);
  EXPECT_EQ(b.chipLog->Count("trigger-exit"), 1u);
}

}  // namespace
}  // namespace tovak::engine
