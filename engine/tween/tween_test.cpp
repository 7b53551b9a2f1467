/*
 * Checks tweens through the public handles: values, loops, callback order, targets, links and
 * failure cases. The tests that need an engine build a TweenWorld, make tweens on w.value or a
 * local, step whole frames and compare the result. A frame is 1/8 s, so a one-second tween without
 * delay ends on its eighth frame and the expected numbers are easy to work out. Callback order is
 * read from w.events, which the callbacks made by w.Note fill.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/testing/log_capture.h"
#include "engine/tween/tween_test_util.h"
#include "engine/tween/tweens.h"

namespace tovak::engine {
namespace {

using testing::kFrame;
using testing::TweenWorld;

TEST(TweenTest, MovesFromTheValueItFindsWhenItStartsToTheEnd) {
  TweenWorld w;
  w.value = 2;
  Tween t = w.ValueTo(4, 1).SetEase(Ease::Linear);
  w.value = 3;  // read when the tween starts, not when it is made
  // Four frames are 0.5 s, half way from 3 to 4; a start value read at creation would give 3.
  w.world.Step(4);
  EXPECT_FLOAT_EQ(w.value, 3.5f);
  w.world.Step(4);
  EXPECT_EQ(w.value, 4.0f);
  EXPECT_FALSE(t.IsActive());  // killed on completion
}

TEST(TweenTest, DelayRelativeAndDefaultEase) {
  TweenWorld w;
  w.value = 10;
  w.ValueTo(2, 1).SetDelay(0.25f).SetRelative();
  // The second frame uses up the 0.25 s exactly and starts the tween with no time left, so the
  // value stays 10.
  w.world.Step(2);  // the delay
  EXPECT_EQ(w.value, 10.0f);
  w.world.Step(4);  // half way with the default out-quad ease: 0.75 of the change
  EXPECT_FLOAT_EQ(w.value, 11.5f);
  w.world.Step(4);
  EXPECT_EQ(w.value, 12.0f);
}

TEST(TweenTest, AMadeDuringAFrameTweenFirstMovesInTheNextFrame) {
  TweenWorld w;
  Tween made;
  // The new tween is made while the manager steps, so it waits in the added list; the next frame
  // takes it half way from 1 to 5, which is 3.
  w.ValueTo(1, 0.125f).SetEase(Ease::Linear).OnComplete([&] { made = w.ValueTo(5, 0.25f).SetEase(Ease::Linear); });
  w.world.Step();
  EXPECT_EQ(w.value, 1.0f);
  w.world.Step();
  EXPECT_FLOAT_EQ(w.value, 3.0f);
}

TEST(TweenTest, UnscaledTweensRunWhileTheTimeScaleIsZero) {
  TweenWorld w;
  float unscaled = 0;
  w.ValueTo(1, 1).SetEase(Ease::Linear);
  tween::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1).SetEase(Ease::Linear).SetIgnoreTimeScale();
  bool called = false;
  tween::DelayedCall(0.5f, [&] { called = true; }, true);
  Time::SetTimeScale(0);
  w.world.Step(4);
  EXPECT_EQ(w.value, 0.0f);
  EXPECT_FLOAT_EQ(unscaled, 0.5f);
  EXPECT_TRUE(called);
  Time::SetTimeScale(2);
  // Two frames are 0.25 s: at scale 2 the scaled tween gains 0.5, the unscaled one 0.25.
  w.world.Step(2);
  EXPECT_FLOAT_EQ(w.value, 0.5f);
  EXPECT_FLOAT_EQ(unscaled, 0.75f);
}

TEST(TweenTest, IntegerTweensRoundHalfToEvenAndLandOnTheEnd) {
  TweenWorld w;
  int64_t coins = 0;
  int32_t small = 0;
  // The end is too large for a float to hold exactly, so a tween that passed its values through
  // float would miss both checks.
  tween::To([&] { return coins; }, [&](int64_t v) { coins = v; }, int64_t{9'000'000'000'005}, 1).SetEase(Ease::Linear);
  tween::To([&] { return small; }, [&](int32_t v) { small = v; }, 5, 1).SetEase(Ease::Linear);
  w.world.Step(4);
  EXPECT_EQ(coins, 4'500'000'000'002);  // 4 500 000 000 002.5 rounds to even
  EXPECT_EQ(small, 2);                  // 2.5 rounds to even
  w.world.Step(4);
  EXPECT_EQ(coins, 9'000'000'000'005);
  EXPECT_EQ(small, 5);
}

// The value at the end of each frame of a 0.5 s linear tween from 0 to 1, looped three times.
TEST(TweenTest, LoopsRestartYoyoAndIncremental) {
  struct Case {
    LoopType type;
    std::vector<float> values;  // 12 frames of 1/8 s
  };
  // Four frames make one loop. A frame that lands on a boundary shows the end of the loop before
  // it, hence 1 rather than 0 as the fourth value of the restart case.
  const Case cases[] = {
      {LoopType::Restart, {0.25f, 0.5f, 0.75f, 1, 0.25f, 0.5f, 0.75f, 1, 0.25f, 0.5f, 0.75f, 1}},
      {LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f, 0.5f, 0.75f, 1}},
      {LoopType::Incremental, {0.25f, 0.5f, 0.75f, 1, 1.25f, 1.5f, 1.75f, 2, 2.25f, 2.5f, 2.75f, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    TweenWorld w;
    int steps = 0;
    Tween t = w.ValueTo(1, 0.5f).SetEase(Ease::Linear).SetLoops(3, c.type).OnStepComplete([&] { ++steps; });
    for (float expected : c.values) {
      w.world.Step();
      EXPECT_FLOAT_EQ(w.value, expected);
    }
    // Two come from crossing into the next loop and the third from completion.
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(t.IsActive());
  }
}

TEST(TweenTest, EndlessLoopsNeverComplete) {
  TweenWorld w;
  bool completed = false;
  Tween t = w.ValueTo(1, 0.25f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { completed = true; });
  // 81 frames are 10.125 s, or 40.5 passes: 40 are done, and pass 40, being even, runs forward and
  // is half way.
  w.world.Step(81);
  EXPECT_FLOAT_EQ(w.value, 0.5f);
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_EQ(t.CompletedLoops(), 40);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(std::isinf(t.Duration()));
  EXPECT_FLOAT_EQ(t.Duration(false), 0.25f);
}

TEST(TweenTest, CallbacksFireInOrderAndOnce) {
  TweenWorld w;
  w.ValueTo(1, 0.25f)
      .SetDelay(0.125f)
      .OnPlay(w.Note("play"))
      .OnStart(w.Note("start"))
      .OnUpdate(w.Note("update"))
      .OnStepComplete(w.Note("step"))
      .OnComplete(w.Note("complete"))
      .OnKill(w.Note("kill"));
  // Frame 1 gives play, start and update, frame 2 an update, and frame 3 the last update, step,
  // complete and kill. The two frames after that must add nothing.
  w.world.Step(5);
  // The delay ends on a frame boundary: that frame starts the tween at its start value.
  EXPECT_EQ(w.events, (std::vector<std::string>{"play", "start", "update", "update", "update", "step", "complete", "kill"}));
}

TEST(TweenTest, KillWithAndWithoutCompleteFiresEachCallbackOnce) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete);
    TweenWorld w;
    Tween t = w.ValueTo(8, 1).SetEase(Ease::Linear).OnComplete(w.Note("complete")).OnKill(w.Note("kill"));
    w.world.Step(2);
    // Two frames bring the value to 2 of 8. The second Kill, and Complete after it, meet an
    // inactive tween and must change nothing.
    t.Kill(complete);
    t.Kill(complete);
    t.Complete(true);
    w.world.Step(10);
    EXPECT_EQ(w.value, complete ? 8.0f : 2.0f);
    EXPECT_EQ(w.events, complete ? (std::vector<std::string>{"complete", "kill"}) : std::vector<std::string>{"kill"});
    EXPECT_FALSE(t.IsActive());
  }
}

TEST(TweenTest, CompleteJumpsToTheEndWithOrWithoutItsCallbacks) {
  for (bool withCallbacks : {false, true}) {
    SCOPED_TRACE(withCallbacks);
    TweenWorld w;
    // 2147483647 loops: completing must not walk them one by one. Odd: a yoyo ends on its end value.
    Tween t = w.ValueTo(3, 1).SetLoops(2147483647, LoopType::Yoyo).OnComplete(w.Note("complete")).OnKill(w.Note("kill"));
    w.world.Step();
    // GoTo stops at 64 loop ends and jumps to the last loop. The kill is noted in both cases,
    // since completing without callbacks silences onComplete but not the kill that follows.
    t.Complete(withCallbacks);
    EXPECT_EQ(w.value, 3.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(w.events, withCallbacks ? (std::vector<std::string>{"complete", "kill"}) : std::vector<std::string>{"kill"});
  }
}

TEST(TweenTest, AKeptTweenCanBeRewoundAndRestarted) {
  TweenWorld w;
  int completions = 0;
  Tween t = w.ValueTo(1, 0.25f).SetEase(Ease::Linear).SetAutoKill(false).SetDelay(0.125f).OnComplete([&] { ++completions; });
  w.world.Step(3);
  EXPECT_TRUE(t.IsComplete());
  EXPECT_TRUE(t.IsActive());
  t.Rewind();
  EXPECT_EQ(w.value, 0.0f);
  w.world.Step(2);
  EXPECT_EQ(w.value, 0.0f);  // rewound tweens wait to be played
  t.Play();
  w.world.Step();  // the delay again
  EXPECT_EQ(w.value, 0.0f);
  w.world.Step(2);
  EXPECT_EQ(w.value, 1.0f);
  // Without the delay the first frame already reaches 0.5, and the second brings the third
  // completion.
  t.Restart(false);
  w.world.Step();
  EXPECT_FLOAT_EQ(w.value, 0.5f);
  w.world.Step();
  EXPECT_EQ(completions, 3);
}

TEST(TweenTest, PauseGotoAndTogglePause) {
  TweenWorld w;
  Tween t = w.ValueTo(1, 1).SetEase(Ease::Linear);
  w.world.Step(2);
  t.Pause();
  w.world.Step(2);
  EXPECT_FLOAT_EQ(w.value, 0.25f);
  EXPECT_FALSE(t.IsPlaying());
  // Goto moves a paused tween without resuming it, and the frame after the toggle goes on from
  // there: 0.75 + 0.125.
  t.Goto(0.75f);
  EXPECT_FLOAT_EQ(w.value, 0.75f);
  t.TogglePause();
  w.world.Step();
  EXPECT_FLOAT_EQ(w.value, 0.875f);
}

TEST(TweenTest, KillAndCompleteByTargetAndId) {
  TweenWorld w;
  int key = 0;
  GameObject* object = w.world.Create("Target");
  Tween a = w.ValueTo(1, 1).SetTarget(&key);
  Tween b = w.ValueTo(1, 1).SetTarget(object).SetId("pulse");
  Tween c = w.ValueTo(1, 1).SetId("pulse");
  EXPECT_TRUE(tween::IsTweening(&key));
  EXPECT_EQ(tween::Kill(&key), 1);
  EXPECT_FALSE(a.IsActive());
  // Completing kills b as well, because auto-kill is on by default, so of the two tweens with the
  // id pulse only c is left for KillById.
  EXPECT_EQ(tween::Complete(object), 1);
  EXPECT_FALSE(b.IsActive());
  EXPECT_EQ(tween::KillById("pulse"), 1);
  EXPECT_FALSE(c.IsActive());
  // No frame has been stepped since the kills, so the count must pass over ended tweens still in
  // the list.
  EXPECT_EQ(tween::ActiveCount(), 0u);
}

TEST(TweenTest, ADestroyedTargetOrLinkKillsTheTweenWithoutCompleting) {
  TweenWorld w;
  GameObject* target = w.world.Create("Target");
  GameObject* linked = w.world.Create("Linked");
  GameObject* paused = w.world.Create("Paused");
  Tween byTarget = w.ValueTo(1, 1).SetTarget(target).OnComplete(w.Note("complete"));
  Tween byLink = w.ValueTo(1, 1).SetLink(linked).OnComplete(w.Note("complete"));
  Tween byDisable = w.ValueTo(1, 1).SetLink(paused, LinkBehaviour::KillOnDisable);
  float held = 0;
  Tween whileDisabled = tween::To([&] { return held; }, [&](float v) { held = v; }, 1.0f, 1)
                            .SetEase(Ease::Linear)
                            .SetLink(paused, LinkBehaviour::PauseWhileDisabled);
  w.world.Step();
  Object::Destroy(target);
  Object::Destroy(linked);
  // The same object ends one tween and holds the other: held stays at 0.125 for both frames and
  // moves on once the object is active again.
  paused->SetActive(false);
  w.world.Step(2);
  EXPECT_FALSE(byTarget.IsActive());
  EXPECT_FALSE(byLink.IsActive());
  EXPECT_FALSE(byDisable.IsActive());
  EXPECT_FLOAT_EQ(held, 0.125f);
  paused->SetActive(true);
  w.world.Step();
  EXPECT_FLOAT_EQ(held, 0.25f);
  EXPECT_TRUE(w.events.empty());
}

TEST(TweenTest, SettingsOnceStartedAreIgnored) {
  TweenWorld w;
  Tween t = w.ValueTo(1, 1).SetEase(Ease::Linear);
  w.world.Step();
  // Had the ease been taken, 0.25 s in would give 0.0625; had the loops, the duration would be 3.
  t.SetEase(Ease::InQuad).SetDelay(5).SetLoops(3);
  w.world.Step();
  EXPECT_FLOAT_EQ(w.value, 0.25f);
  EXPECT_FLOAT_EQ(t.Duration(), 1.0f);
}

TEST(TweenTest, AThrowingCallbackIsLoggedAndTheTweenGoesOn) {
  testing::LogCapture log;
  TweenWorld w;
  // The throw comes from inside the first move; Fire catches it, so that frame still applies its
  // value and the second one ends the tween.
  w.ValueTo(1, 0.25f).SetEase(Ease::Linear).OnStart([] { throw std::runtime_error("bad start"); });
  w.world.Step(2);
  EXPECT_EQ(w.value, 1.0f);
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "bad start") ||
              log.ContainsSubstring(LogLevel::Exception, "bad start"));
}

TEST(TweenTest, AnEmptyHandleIgnoresEverything) {
  Tween none;
  none.SetEase(Ease::InQuad).SetLoops(2).OnComplete([] {});
  none.Play();
  none.Kill(true);
  EXPECT_FALSE(none.IsActive());
  EXPECT_FALSE(none.IsPlaying());
  EXPECT_EQ(none.Duration(), 0.0f);
  EXPECT_EQ(tween::Kill(&none), 0);
}

TEST(TweenTest, MakingATweenNeedsAnEngine) {
  float v = 0;
  // No TweenWorld is made here, so no engine is current and the manager throws.
  EXPECT_THROW(tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1), std::logic_error);
}

}  // namespace
}  // namespace tovak::engine
