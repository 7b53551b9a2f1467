/*
 * Plays each kind of hand animation to its end in a fresh world, checking the hand right after the
 * call and again once the sequence is over.
 */
#include "game/shell/animations/hand_animation_utils.h"

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/testing/world.h"

namespace tovak::game {
namespace {

using AnimType = HandAnimationUtils::AnimType;

TEST(HandAnimationUtilsTest, EachKindLeavesTheHandWhereItsPassesEndAndHidesItWhenClosed) {
  struct Case {
    AnimType type;
    float duration;
    bool willBeClosed;
    engine::Vector3 end;
  };
  const engine::Vector3 start{0, 0, 0}, target{100, 50, 0};
  const Case cases[] = {
      {AnimType::Slide, 2.5f, true, target},  // one pass
      {AnimType::Slide, 3.0f, false, start},  // there and back
      {AnimType::Click, 4.0f, true, target},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
    engine::testing::World world;
    engine::GameObject* hand = world.Create("Hand");
    hand->SetActive(false);
    engine::Sequence sequence =
        HandAnimationUtils::Animate(c.type, hand, start, target, c.duration, 0.5f, c.willBeClosed);
    // The set-up takes effect within the call, so it shows before any step has run, despite the
    // 0.5 second delay.
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_EQ(hand->transform()->localScale(), engine::Vector3::zero());
    // The limit of 600 makes a sequence that does not end fail the test instead of hanging it.
    ASSERT_TRUE(world.StepUntil([&] { return !sequence.IsActive(); }, 600));
    EXPECT_EQ(hand->activeSelf(), !c.willBeClosed);
    const engine::Vector3 at = hand->transform()->position();
    EXPECT_NEAR(at.x, c.end.x, 1e-3f);
    EXPECT_NEAR(at.y, c.end.y, 1e-3f);
    // The hand shrinks to nothing in every case, so one left active is still not visible.
    EXPECT_NEAR(hand->transform()->localScale().x, 0, 1e-3f);
    EXPECT_EQ(hand->transform()->localRotation(), engine::Quaternion::identity());
  }
}

}  // namespace
}  // namespace tovak::game
