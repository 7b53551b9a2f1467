/*
 * Plays the rect tween components in a simulated world and checks the target right after Play and
 * again as time passes. Each test adds its components through AnimationWorld, whose callback fills
 * in their settings, keeps the task that Play returns and advances the clock with Step. Play puts
 * the start value in place before any time passes, so the tests read it before the first Step. The
 * runs here last eight steps.
 */
#include "game/shell/animations/rect_animations.h"

#include <gtest/gtest.h>

#include "engine/async/cancellation.h"
#include "engine/ui/canvas_group.h"
#include "game/shell/animations/animation_test_util.h"
#include "game/shell/animations/fade_animation.h"

namespace tovak::game {
namespace {

using engine::Vector2;
using engine::Vector3;
using testing::AnimationWorld;

void ExpectAt(const engine::RectTransform* rect, Vector2 expected) {
  EXPECT_NEAR(rect->anchoredPosition().x, expected.x, 1e-3);
  EXPECT_NEAR(rect->anchoredPosition().y, expected.y, 1e-3);
}

TEST(RectAnimationsTest, AnchorPositionTakesEachEndFromItsOwnValueOrTheRecordedPosition) {
  struct Case {
    AnimationType type;
    Vector2 start, end;
  };
  const Vector2 recorded{10, 20}, from{100, 0}, to{0, 100};
  // None keeps the recorded (10, 20) at both ends, From starts at (100, 0) and comes back to it,
  // To leaves it for (0, 100), and Both ignores it.
  const Case cases[] = {{AnimationType::None, recorded, recorded},
                        {AnimationType::From, from, recorded},
                        {AnimationType::To, recorded, to},
                        {AnimationType::Both, from, to}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    AnimationWorld w;
    auto* move = w.Add<AnchorPositionAnimation>(w.Rect("Target", recorded), [&](AnchorPositionAnimation& a) {
      a.animationType = c.type;
      a.from = from;
      a.to = to;
      a.setStartPosition = true;
    });
    engine::Task<void> play = move->Play(engine::CancellationToken{});
    ExpectAt(move->targetRect.get(), c.start);
    w.world.Step(7);
    EXPECT_FALSE(play.IsCompleted());  // the whole duration passes, motion or not
    w.world.Step();
    EXPECT_TRUE(play.IsCompletedSuccessfully());
    ExpectAt(move->targetRect.get(), c.end);
  }
}

// Without isRelative the recorded position anchors the motion: entering runs from (110, 70) to
// (10, 20), leaving from the current (30, 40) to (110, 70). With it, entering adds the offset to
// the current position and ends at (130, 90), while leaving first jumps back to (10, 20). keepY
// holds y at the current 40 throughout.
TEST(RectAnimationsTest, MotionPlacesAndTweensByItsCaseFromTheRecordedPosition) {
  struct Case {
    bool isIn, isRelative, keepY;
    Vector2 placed, end;
  };
  // Recorded at (10, 20), moved to (30, 40) before the play; offset (100, 50).
  const Case cases[] = {
      {true, false, false, {110, 70}, {10, 20}},  {true, false, true, {110, 40}, {10, 40}},
      {true, true, false, {30, 40}, {130, 90}},   {true, true, true, {30, 40}, {130, 40}},
      {false, false, false, {30, 40}, {110, 70}}, {false, false, true, {30, 40}, {110, 40}},
      {false, true, false, {10, 20}, {110, 70}},  {false, true, true, {10, 40}, {110, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "in " << c.isIn << " relative " << c.isRelative << " keepY " << c.keepY);
    AnimationWorld w;
    auto* motion = w.Add<MotionAnimation>(w.Rect("Target", {10, 20}), [&](MotionAnimation& a) {
      a.fromAnchoredPosition = {100, 50};
      a.isIn = c.isIn;
      a.isRelative = c.isRelative;
      a.keepY = c.keepY;
    });
    engine::RectTransform* target = motion->targetRect.get();
    for (int play = 0; play < 2; ++play) {  // a later play starts from the same recorded values
      // Moves the target off its recorded place before each round. If the second play recorded
      // afresh, its results would build on (30, 40) instead of (10, 20).
      target->SetAnchoredPosition({30, 40});
      engine::Task<void> played = motion->Play(engine::CancellationToken{});
      ExpectAt(target, c.placed);
      w.world.Step(8);
      EXPECT_TRUE(played.IsCompletedSuccessfully());
      ExpectAt(target, c.end);
    }
  }
}

TEST(RectAnimationsTest, RotationSetsTheWorldAnglesAndTurnsBeyondAFullTurn) {
  AnimationWorld w;
  engine::RectTransform* parent = w.Rect("Parent");
  // The turned parent tells world angles from local ones: world 0 is local -90, read back as 270,
  // whereas setting the local angle would read 0.
  parent->SetLocalEulerAngles({0, 0, 90});
  auto* rotate = w.Add<RotateAnimation>(w.Rect("Target", {}, parent->gameObject()), [](RotateAnimation& a) {
    a.from = {0, 0, 0};
    // 0 and 720 are the same orientation, so a turn along the shortest path would not move at all.
    a.to = {0, 0, 720};
  });
  engine::RectTransform* target = rotate->targetRect.get();
  engine::Task<void> play = rotate->Play(engine::CancellationToken{});
  EXPECT_NEAR(target->localEulerAngles().z, 270, 1e-3);  // world 0 under a parent turned by 90
  const float worldZ[] = {90, 180, 270};                   // a quarter turn every 1/8 s: two turns in 1 s
  for (float z : worldZ) {
    w.world.Step();
    EXPECT_NEAR(target->rotation().eulerAngles().z, z, 1e-2);
  }
  w.world.Step(5);
  EXPECT_TRUE(play.IsCompletedSuccessfully());
}

TEST(RectAnimationsTest, ScaleAndFadeSetTheirStartWhenPlayedThenTween) {
  AnimationWorld w;
  auto* scale = w.Add<ScaleAnimation>(w.Rect("Scaled"), [](ScaleAnimation& a) {
    a.from = {0, 0, 0};
    a.to = {2, 4, 1};
  });
  engine::RectTransform* faded = w.Rect("Faded");
  auto* group = faded->gameObject()->AddComponent<engine::CanvasGroup>();
  auto* fade = w.Add<FadeAnimation>(faded, [group](FadeAnimation& a) {
    a.canvasGroup = group;
    a.fromOpacity = 1;
    a.toOpacity = 0;
  });
  engine::Task<void> scaling = scale->Play(engine::CancellationToken{});
  engine::Task<void> fading = fade->Play(engine::CancellationToken{});
  EXPECT_EQ(scale->targetRect->localScale(), Vector3(0, 0, 0));
  EXPECT_FLOAT_EQ(group->alpha, 1);
  // Four of eight steps is halfway: (0, 0, 0) to (2, 4, 1) stands at (1, 2, 0.5), and the opacity
  // at 0.5.
  w.world.Step(4);
  EXPECT_EQ(scale->targetRect->localScale(), Vector3(1, 2, 0.5f));
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  w.world.Step(4);
  EXPECT_TRUE(scaling.IsCompletedSuccessfully());
  EXPECT_TRUE(fading.IsCompletedSuccessfully());
  EXPECT_FLOAT_EQ(group->alpha, 0);
}

}  // namespace
}  // namespace tovak::game
