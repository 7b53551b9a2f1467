/*
 * Plays position animations in a world of 125 ms frames and compares the moved rects frame by
 * frame. Covers the order of chained animations, delay and easing, the ways a play can be cut
 * short, and a play that cannot build its sequence. Durations are whole numbers of frames, so the
 * expected positions can be worked out by hand.
 */
#include "game/shell/animations/base_animation.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/async/cancellation.h"
#include "game/shell/animations/animation_test_util.h"
#include "game/shell/animations/rect_animations.h"

namespace tovak::game {
namespace {

using testing::AnimationWorld;

// Moves a rect from x = 0 to x = 100 in `seconds`.
AnchorPositionAnimation* Slide(AnimationWorld& w, const char* name, float seconds) {
  // The duration set here replaces the one second that Add() assigns before it runs the setup.
  return w.Add<AnchorPositionAnimation>(w.Rect(name), [seconds](AnchorPositionAnimation& a) {
    a.from = {0, 0};
    a.to = {100, 0};
    a.setStartPosition = true;
    a.duration = seconds;
  });
}

float X(const AnchorPositionAnimation* a) { return a->targetRect->anchoredPosition().x; }

TEST(BaseAnimationTest, JoinedItemsStartWithTheHeadAndAppendedOnesAfterEverythingBefore) {
  AnimationWorld w;
  AnchorPositionAnimation* head = Slide(w, "Head", 0.25f);
  AnchorPositionAnimation* joined = Slide(w, "Joined", 0.5f);
  AnchorPositionAnimation* appended = Slide(w, "Appended", 0.25f);
  // The joined item outlasts the head, so the appended one has to wait for 0.5 s, not 0.25 s.
  head->flowItems = {{AdditionType::Join, joined}, {AdditionType::Append, appended}};
  std::vector<const char*> events;
  auto onPlay = head->onPlay.Subscribe([&] { events.push_back("play"); });
  auto onComplete = head->onComplete.Subscribe([&] { events.push_back("complete"); });

  engine::Task<void> play = head->Play(engine::CancellationToken{});
  // Play() runs up to its first wait before it returns, so onPlay has already fired without a
  // frame.
  EXPECT_EQ(events, std::vector<const char*>{"play"});
  struct Frame {
    float head, joined, appended;
  };
  // One row per frame: the head covers 50 units a frame and the joined rect 25. The appended rect
  // starts after the fourth frame and needs two, which makes 0.75 s in six frames.
  const Frame frames[] = {{50, 25, 0}, {100, 50, 0}, {100, 75, 0}, {100, 100, 0}, {100, 100, 50}, {100, 100, 100}};
  for (const Frame& f : frames) {
    EXPECT_FALSE(play.IsCompleted());
    w.world.Step();
    EXPECT_FLOAT_EQ(X(head), f.head);
    EXPECT_FLOAT_EQ(X(joined), f.joined);
    EXPECT_FLOAT_EQ(X(appended), f.appended);
  }
  EXPECT_TRUE(play.IsCompletedSuccessfully());
  EXPECT_EQ(events, (std::vector<const char*>{"play", "complete"}));
}

TEST(BaseAnimationTest, TheEaseShapesTheTweenAfterItsDelayAndTheCustomKindFollowsTheCurve) {
  struct Case {
    engine::Ease ease;
    float halfway;
  };
  // Expected x at half the duration: InQuad gives 0.5 x 0.5 = 0.25 of the way, and the custom
  // curve has a key of 0.8 at 0.5.
  const Case cases[] = {{engine::Ease::Linear, 50}, {engine::Ease::InQuad, 25}, {engine::Ease::Custom, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    AnimationWorld w;
    AnchorPositionAnimation* slide = Slide(w, "Slide", 1);
    slide->ease = c.ease;
    slide->curve = engine::AnimationCurve({{0, 0}, {0.5f, 0.8f}, {1, 1}});
    slide->delay = 0.25f;
    engine::Task<void> play = slide->Play(engine::CancellationToken{});
    w.world.Step(2);
    EXPECT_FLOAT_EQ(X(slide), 0);  // still in its delay
    // Four frames after the delay are 0.5 s, half of the one-second tween.
    w.world.Step(4);
    EXPECT_NEAR(X(slide), c.halfway, 1e-3);
    // Ten frames in all make 1.25 s, the delay plus the duration.
    w.world.Step(4);
    EXPECT_TRUE(play.IsCompletedSuccessfully());
    EXPECT_FLOAT_EQ(X(slide), 100);
  }
}

TEST(BaseAnimationTest, CancellingOrDestroyingEndsThePlayCanceledWithoutItsCompletion) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "cancelled");
    AnimationWorld w;
    AnchorPositionAnimation* slide = Slide(w, "Slide", 1);
    // The moved rect lives on when only the animation goes, so a sequence left running would show.
    engine::RectTransform* moved = w.Rect("Moved");
    slide->targetRect = moved;
    bool completed = false;
    auto onComplete = slide->onComplete.Subscribe([&] { completed = true; });
    engine::CancellationTokenSource source;
    // In the destroy case the caller's token can never be cancelled, so only the component's own
    // token can end the play.
    engine::Task<void> play = slide->Play(destroy ? engine::CancellationToken{} : source.Token());
    w.world.Step(2);
    if (destroy) {
      engine::Object::Destroy(slide);
    } else {
      source.Cancel();
    }
    w.world.Step();  // a destroy lands at the end of a frame
    const float stopped = moved->anchoredPosition().x;
    // Ten more frames would carry a sequence still running all the way to 100.
    w.world.Step(10);
    EXPECT_TRUE(play.IsCanceled());
    EXPECT_FALSE(completed);
    // At most three frames of movement are possible, which is 37.5 units.
    EXPECT_LT(stopped, 50);
    EXPECT_FLOAT_EQ(moved->anchoredPosition().x, stopped);
  }
}

TEST(BaseAnimationTest, APlayWithoutItsTargetFails) {
  AnimationWorld w;
  AnchorPositionAnimation* slide = Slide(w, "Slide", 1);
  slide->targetRect = nullptr;
  engine::Task<void> play = slide->Play(engine::CancellationToken{});
  // The error is thrown while the sequence is being built, inside the coroutine, so it lands in
  // the task instead of escaping from Play().
  ASSERT_TRUE(play.IsFaulted());
  EXPECT_THROW(play.Result(), std::logic_error);
}

}  // namespace
}  // namespace tovak::game
