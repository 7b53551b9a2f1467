/*
 * Checks the group's placement, timing and stopping in a stepped world with two items, a start at
 * -500 and an end at 500 on both axes. Ranges that would be random are narrowed to a single value
 * where a test needs exact times or positions.
 */
#include "game/shell/animations/looped_group_move_animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/shell/animations/animation_test_util.h"

namespace tovak::game {
namespace {

using engine::Vector2;
using testing::AnimationWorld;

struct Group {
  AnimationWorld w;
  engine::RectTransform* start = w.Rect("Start", {-500, -500});
  engine::RectTransform* end = w.Rect("End", {500, 500});
  engine::RectTransform* first = w.Rect("First");
  engine::RectTransform* second = w.Rect("Second");
  LoopedGroupMoveAnimation* group = nullptr;

  explicit Group(MoveAxis axis = MoveAxis::Horizontal) {
    engine::ConstructionScope scope;
    group = w.world.Create("Group")->AddComponent<LoopedGroupMoveAnimation>();
    group->items = {first, second};
    group->startReference = start;
    group->endReference = end;
    group->moveAxis = axis;
    group->horizontalRange = {0, 150};
    group->verticalRange = {0, 150};
    // Keeps the group idle until a test calls Play or ResetToStart itself.
    group->playOnEnable = false;
  }
};

TEST(LoopedGroupMoveAnimationTest, EachItemStartsInItsOwnSliceOfThePerpendicularRange) {
  for (MoveAxis axis : {MoveAxis::Horizontal, MoveAxis::Vertical}) {
    SCOPED_TRACE(static_cast<int>(axis));
    Group g(axis);
    auto along = [axis](const engine::RectTransform* r) {
      return axis == MoveAxis::Horizontal ? r->anchoredPosition().x : r->anchoredPosition().y;
    };
    auto across = [axis](const engine::RectTransform* r) {
      return axis == MoveAxis::Horizontal ? r->anchoredPosition().y : r->anchoredPosition().x;
    };
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      engine::Random::InitState(seed);
      // Odd seeds go through Play and even ones through ResetToStart, since both place the items
      // at the start within their slices. No step is run, so the positions read are the starting
      // ones.
      if (seed % 2) g.group->Play();
      else g.group->ResetToStart();
      EXPECT_EQ(g.group->IsPlaying(), seed % 2 == 1);
      EXPECT_FLOAT_EQ(along(g.first), -500);
      EXPECT_FLOAT_EQ(along(g.second), -500);
      EXPECT_GE(across(g.first), 0);
      // The range of 0 to 150 is split between two items, so the border lies at 75.
      EXPECT_LE(across(g.first), 75);
      EXPECT_GE(across(g.second), 75);
      EXPECT_LE(across(g.second), 150);
    }
  }
}

TEST(LoopedGroupMoveAnimationTest, ItemsWaitInRealTimeThenGlideInOutToTheEndAndStartAgain) {
  Group g;
  // With one item, no stagger and equal range ends, a cycle is exactly one second of pause and two
  // of movement.
  g.group->items = {g.first};
  g.group->staggerPerIndex = 0;
  g.group->delayRange = {1, 1};
  g.group->moveDurationRange = {2, 2};
  g.group->endPerpendicularJitter = 0;
  g.group->Play();
  const float lane = g.first->anchoredPosition().y;

  // Time scale zero stops scaled tweens only, so the second stepped here uses up the pause without
  // moving the item.
  engine::Time::SetTimeScale(0);  // the pause runs on regardless
  g.w.world.StepFor(1000);
  EXPECT_FLOAT_EQ(g.first->anchoredPosition().x, -500);
  engine::Time::SetTimeScale(1);
  g.w.world.StepFor(500);  // a quarter of the move
  // Half a second of two is a progress of 0.25. The sine ease turns it into (1 - cos(45 degrees))
  // / 2, about 0.146, so x is near -353.6.
  const double eased = (1 - std::cos(std::numbers::pi * 0.25)) / 2;
  EXPECT_NEAR(g.first->anchoredPosition().x, -500 + 1000 * eased, 1e-2);
  EXPECT_FLOAT_EQ(g.first->anchoredPosition().y, lane);
  g.w.world.StepFor(1500);
  // Completing the move calls MoveItem, which puts the item back at the start at once and begins
  // the next pause.
  EXPECT_FLOAT_EQ(g.first->anchoredPosition().x, -500);  // back at the start for its next pass

  // A minute covers about twenty more cycles, enough for a list that is not pruned to grow well
  // past two.
  g.w.world.StepFor(60000);
  EXPECT_LE(g.group->TrackedTweenCount(), 2u);  // ended pauses and moves are dropped
}

TEST(LoopedGroupMoveAnimationTest, StoppingOrAMissingReferenceLeavesTheItemsWhereTheyAre) {
  Group g;
  g.group->Play();
  g.w.world.StepFor(5000);
  const Vector2 at = g.first->anchoredPosition();
  // The first item has no stagger and waits at most 1.2 seconds, while a move takes at least 10,
  // so after 5 seconds it is on its way.
  EXPECT_GT(at.x, -500);
  g.group->gameObject()->SetActive(false);  // stops
  EXPECT_FALSE(g.group->IsPlaying());
  g.w.world.StepFor(5000);
  EXPECT_TRUE(g.first->anchoredPosition() == at);

  g.group->endReference = nullptr;
  g.group->Play();
  g.w.world.StepFor(5000);
  // Play raises its flag and kills old tweens before it looks at the references, so the group
  // counts as playing with nothing tracked and nothing placed.
  EXPECT_TRUE(g.group->IsPlaying());
  EXPECT_TRUE(g.first->anchoredPosition() == at);
  EXPECT_EQ(g.group->TrackedTweenCount(), 0u);
}

}  // namespace
}  // namespace tovak::game
