// Tween states are reused once their tween ended and no handle holds them; a reused state must behave
// as a freshly made one, and a held one must keep reading as the tween that ended.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/core/time.h"
#include "engine/tween/tween_test_util.h"
#include "engine/tween/tweens.h"

namespace tovak::engine {
namespace {

using testing::TweenWorld;

// Gives a tween as many non-default settings as possible, releases it, and checks that the next
// tween on the same state shows none of them.
TEST(CorePoolTest, AReleasedStateIsReusedAndStartsFresh) {
  TweenWorld w;
  int target = 0;
  int oldCallbacks = 0;
  const void* state = nullptr;
  {
    Tween old = w.ValueTo(9, 0.25f)
                    .SetDelay(0.5f)
                    .SetLoops(3, LoopType::Yoyo)
                    .SetRelative()
                    .SetEase(Ease::InBack, 3)
                    .SetId("old")
                    .SetTarget(&target)
                    .SetIgnoreTimeScale()
                    .OnUpdate([&] { ++oldCallbacks; })
                    .OnComplete([&] { ++oldCallbacks; })
                    .OnKill([&] { ++oldCallbacks; });
    // A raw address, because keeping a shared pointer would raise the use count above the pool's
    // own reference and prevent the reuse under test.
    state = old.core().get();
    w.world.Step();
    // The kill only ends the tween; the handle must also leave scope, and a frame must sweep the
    // state, before the pool can hand it out.
    old.Kill();
  }
  w.world.Step();  // swept and released
  // The kill may already have counted, so the count restarts here and only calls made during the
  // new tween's life show up.
  oldCallbacks = 0;

  w.value = 2;
  Tween fresh = w.ValueTo(4, 1);
  ASSERT_EQ(fresh.core().get(), state) << "the released state is handed out again";
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_FALSE(fresh.IsComplete());
  EXPECT_EQ(fresh.Id(), "");
  EXPECT_EQ(fresh.Duration(), 1.0f);
  EXPECT_EQ(fresh.CompletedLoops(), 0);
  EXPECT_FALSE(tween::IsTweening(&target, true));
  w.world.Step(4);  // no delay; the default ease, absolute: half way is 0.75 of the change
  // 2 + (4 - 2) * 0.75 = 3.5. Had the relative setting survived, the change would be 4 and the
  // value 5.
  EXPECT_FLOAT_EQ(w.value, 3.5f);
  Time::SetTimeScale(0);  // on scaled time again
  // A leftover ignore-time-scale setting would move the value during this frame.
  w.world.Step();
  Time::SetTimeScale(1);
  EXPECT_FLOAT_EQ(w.value, 3.5f);
  w.world.Step(4);
  EXPECT_EQ(w.value, 4.0f);
  EXPECT_FALSE(fresh.IsActive());
  EXPECT_EQ(oldCallbacks, 0) << "the old tween's callbacks went with it";
}

TEST(CorePoolTest, AHeldHandleKeepsItsEndedStateFromReuse) {
  TweenWorld w;
  int completions = 0;
  Tween held = w.ValueTo(1, 0.25f).SetLoops(2).OnComplete([&] { ++completions; });
  // Two loops of 0.25 s take four frames of 0.125 s; the fifth leaves time for the sweep, so only
  // the handle keeps the state from reuse.
  w.world.Step(5);
  ASSERT_FALSE(held.IsActive());

  Tween next = w.ValueTo(5, 0.25f);
  EXPECT_NE(next.core(), held.core());
  // Runs the second tween to its end, so that any sharing of state would show in the first
  // handle's readings below.
  w.world.Step(3);
  EXPECT_EQ(w.value, 5.0f);
  EXPECT_TRUE(held.IsComplete());
  EXPECT_EQ(held.CompletedLoops(), 2);
  // Two loops of 0.25 s: the time stops at the tween's end, although more frames have run since.
  EXPECT_FLOAT_EQ(held.Elapsed(), 0.5f);
  EXPECT_EQ(completions, 1);
}

TEST(CorePoolTest, AReusedSequenceHoldsOnlyWhatIsPlacedAgain) {
  TweenWorld w;
  std::vector<std::string>& events = w.events;
  const void* state = nullptr;
  const void* child = nullptr;
  {
    Tween first = w.ValueTo(1, 0.25f).SetEase(Ease::Linear);
    child = first.core().get();
    Sequence old = tween::NewSequence();
    // One pass lasts 0.25 + 1 = 1.25 s, so entries left behind would show in the duration checked
    // later as well as in the events.
    old.Append(first).AppendInterval(1).AppendCallback(w.Note("old callback")).SetLoops(2);
    state = old.core().get();
    w.world.Step();
    // Killed after one frame, long before the callback at 1.25 s, so that callback can only appear
    // later if it leaked into the reused sequence.
    old.Kill();
  }
  w.world.Step();

  Sequence fresh = tween::NewSequence();
  ASSERT_EQ(fresh.core().get(), state);
  Tween a = w.ValueTo(3, 0.25f).SetEase(Ease::Linear);
  EXPECT_EQ(a.core().get(), child) << "a released sequence lets go of its children";
  fresh.Append(a).JoinCallback(w.Note("joined")).AppendCallback(w.Note("end"));
  EXPECT_EQ(fresh.Duration(), 0.25f);
  EXPECT_EQ(fresh.CompletedLoops(), 0);
  w.value = 1;
  w.world.Step(3);
  EXPECT_EQ(w.value, 3.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"joined", "end"}));
  EXPECT_FALSE(fresh.IsActive());
}

// A cancellation registration that outlived its tween would reach the state's next user and kill
// the wrong tween.
TEST(CorePoolTest, CancellingTheTokenOfAnEndedTweenLeavesTheTweenOnItsStateAlone) {
  TweenWorld w;
  CancellationTokenSource source;
  const void* state = nullptr;
  {
    Tween ended = w.ValueTo(1, 0.25f);
    state = ended.core().get();
    Task<void> waited = ended.Await(source.Token());
    w.world.Step(3);
    ASSERT_TRUE(waited.IsCompletedSuccessfully());
  }
  Tween next = w.ValueTo(5, 0.5f);
  ASSERT_EQ(next.core().get(), state);
  // The token is canceled only now, when the state already belongs to the second tween.
  source.Cancel();
  EXPECT_TRUE(next.IsActive());
  w.world.Step(5);
  EXPECT_EQ(w.value, 5.0f);
}

}  // namespace
}  // namespace tovak::engine
