/*
 * Runs the looped animation kinds in a stepped test world and checks how far they get, when their
 * play tasks end and what a restart does. The expected values rest on one pass taking eight steps
 * at an even pace: 40 steps are five passes, and 2 steps are a quarter of one.
 */
#include "game/shell/animations/looped_animations.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/async/cancellation.h"
#include "engine/core/random.h"
#include "game/shell/animations/animation_test_util.h"

namespace tovak::game {
namespace {

using engine::Vector2;
using engine::Vector3;
using testing::AnimationWorld;

// Each kind is driven through the same steps by its own make and read functions, so the loop below
// needs to know nothing of the property that is animated.
TEST(LoopedAnimationsTest, ALoopWithoutEndNeverCompletesAndEndsOnlyByCancellation) {
  struct Case {
    std::string kind;
    std::function<BaseAnimation*(AnimationWorld&, engine::RectTransform*)> make;
    std::function<float(const engine::RectTransform*)> read;
    float afterFiveLoops;  // incremental loops keep adding the change of one pass
  };
  const Case cases[] = {
      {"motion",
       [](AnimationWorld& w, engine::RectTransform* r) {
         // Relative and not isIn: the target is placed at its recorded position and moved by +10
         // in x on each pass, which gives 50 after five.
         return w.Add<LoopedMotionAnimation>(r, [](LoopedMotionAnimation& a) {
           a.fromAnchoredPosition = {10, 0};
           a.isRelative = true;
         });
       },
       [](const engine::RectTransform* r) { return r->anchoredPosition().x; }, 50},
      {"scale",
       [](AnimationWorld& w, engine::RectTransform* r) {
         return w.Add<LoopedScaleAnimation>(r, [](LoopedScaleAnimation& a) { a.to = {1, 1, 1}; });
       },
       [](const engine::RectTransform* r) { return r->localScale().x; }, 5},
      {"rotate",
       [](AnimationWorld& w, engine::RectTransform* r) {
         // Five turns of 30 degrees reach 150, which stays below 360 so that the Euler angle read
         // back is not wrapped.
         return w.Add<LoopedRotateAnimation>(r, [](LoopedRotateAnimation& a) { a.to = {0, 0, 30}; });
       },
       [](const engine::RectTransform* r) { return r->rotation().eulerAngles().z; }, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    AnimationWorld w;
    engine::RectTransform* target = w.Rect("Target");
    BaseAnimation* animation = c.make(w, target);
    engine::CancellationTokenSource source;
    engine::Task<void> play = animation->Play(source.Token());
    w.world.Step(40);
    // Still pending after five passes, since the default loop of -1 has no last pass.
    EXPECT_FALSE(play.IsCompleted());
    EXPECT_NEAR(c.read(target), c.afterFiveLoops, 1e-2);
    source.Cancel();
    EXPECT_TRUE(play.IsCanceled());
    // Cancelling must freeze the value where it is, so it is read after the cancel and compared
    // once another full pass worth of steps has gone by.
    const float stopped = c.read(target);
    w.world.Step(8);
    EXPECT_FLOAT_EQ(c.read(target), stopped);
  }
}

// Two yoyo passes go from 0 to 2 and back, 16 steps in all. At step 12 the second pass is half
// done, so the scale is 1 and the play is still pending; the last 4 steps finish it at the start
// value.
TEST(LoopedAnimationsTest, AFiniteLoopCompletesAfterItsPasses) {
  AnimationWorld w;
  auto* scale = w.Add<LoopedScaleAnimation>(w.Rect("Target"), [](LoopedScaleAnimation& a) {
    a.to = {2, 2, 2};
    a.loop = 2;
    a.loopType = engine::LoopType::Yoyo;
  });
  engine::Task<void> play = scale->Play(engine::CancellationToken{});
  w.world.Step(12);
  EXPECT_EQ(scale->targetRect->localScale(), Vector3(1, 1, 1));  // on its way back
  EXPECT_FALSE(play.IsCompleted());
  w.world.Step(4);
  EXPECT_TRUE(play.IsCompletedSuccessfully());
  EXPECT_EQ(scale->targetRect->localScale(), Vector3(0, 0, 0));
}

TEST(LoopedAnimationsTest, ARandomizedMotionDrawsItsOffsetAnewForEveryPlay) {
  // A fixed seed makes the draws repeatable from run to run.
  engine::Random::InitState(7);
  AnimationWorld w;
  auto* motion = w.Add<LoopedRandomizedMotionAnimation>(w.Rect("Target"), [](LoopedRandomizedMotionAnimation& a) {
    a.isIn = true;  // placed at recorded + offset when played
    a.minAnchoredPosition = {-50, 10};
    a.maxAnchoredPosition = {50, 20};
  });
  Vector2 first;
  for (int i = 0; i < 20; ++i) {
    engine::CancellationTokenSource source;
    engine::Task<void> play = motion->Play(source.Token());
    // An absolute isIn motion places its target while the play is being started, so the drawn
    // offset can be read without a step. The offset is added to the recorded position, not the
    // current one, so the plays do not add up.
    const Vector2 placed = motion->targetRect->anchoredPosition();
    EXPECT_GE(placed.x, -50);
    EXPECT_LE(placed.x, 50);
    EXPECT_GE(placed.y, 10);
    EXPECT_LE(placed.y, 20);
    // Later draws are compared with the first one only, not with each other.
    if (i == 0) first = placed;
    else EXPECT_FALSE(placed == first);
    // Ends this play before the next one takes over the same rect.
    source.Cancel();
  }
}

TEST(LoopedAnimationsTest, ALoopedRotationPlaysWhileEnabledWhenAskedTo) {
  for (bool playOnEnable : {false, true}) {
    SCOPED_TRACE(playOnEnable);
    AnimationWorld w;
    engine::RectTransform* target = w.Rect("Target");
    int plays = 0;
    engine::Subscription counting;
    auto* rotate = w.Add<LoopedRotateAnimation>(target, [&](LoopedRotateAnimation& a) {
      a.to = {0, 0, 90};
      a.playOnEnable = playOnEnable;
      // Subscribed during configuration so that the play started by the first enable is counted
      // too.
      counting = a.onPlay.Subscribe([&] { ++plays; });
    });
    w.world.Step(2);
    // Two of eight steps turn a quarter of 90 degrees, which is 22.5.
    EXPECT_NEAR(target->rotation().eulerAngles().z, playOnEnable ? 22.5f : 0, 1e-2);
    rotate->SetEnabled(false);
    w.world.Step(2);
    EXPECT_NEAR(target->rotation().eulerAngles().z, playOnEnable ? 22.5f : 0, 1e-2);
    rotate->SetEnabled(true);  // a new play from the start angles
    // The start rotation is set as the play begins, so no step is needed to see it.
    EXPECT_NEAR(target->rotation().eulerAngles().z, 0, 1e-2);
    EXPECT_EQ(plays, playOnEnable ? 2 : 0);
  }
}

}  // namespace
}  // namespace tovak::game
