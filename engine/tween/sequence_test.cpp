/*
 * Checks sequences from the outside: where tweens and callbacks land on the timeline, and what
 * loops, nesting, killing, rewinding and refused placements do. The tests step a small world in
 * frames of 1/8 s and compare tweened values or the recorded event names. Durations are mostly
 * multiples of a frame, so the expected numbers can be worked out by hand.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/tween_test_util.h"
#include "engine/tween/tweens.h"

namespace tovak::engine {
namespace {

using testing::TweenWorld;

// Records the value of each of three tweened floats at the end of every frame.
struct Tracks {
  TweenWorld w;
  float v[3] = {0, 0, 0};
  // The lambdas capture this, so a Tracks must stay where it is while its tweens run.
  Tween Of(int i, float end, float duration) {
    return tween::To([this, i] { return v[i]; }, [this, i](float x) { v[i] = x; }, end, duration).SetEase(Ease::Linear);
  }
};

TEST(SequenceTest, AppendJoinAndInsertPlaceTweensOnTheTimeline) {
  struct Case {
    const char* name;
    std::function<void(Sequence&, Tracks&)> build;
    float duration;
    std::vector<std::vector<float>> frames;  // v[0], v[1], v[2] after each frame of 1/8 s
  };
  // In the join case the third tween starts with the second, at 0.25, and not with the first: a
  // join follows the latest placement.
  const Case cases[] = {
      {"append", [](Sequence& s, Tracks& t) { s.Append(t.Of(0, 1, 0.25f)).Append(t.Of(1, 1, 0.25f)); }, 0.5f,
       {{0.5f, 0, 0}, {1, 0, 0}, {1, 0.5f, 0}, {1, 1, 0}}},
      {"join", [](Sequence& s, Tracks& t) { s.Append(t.Of(0, 1, 0.25f)).Append(t.Of(1, 1, 0.5f)).Join(t.Of(2, 1, 0.25f)); },
       0.75f, {{0.5f, 0, 0}, {1, 0, 0}, {1, 0.25f, 0.5f}, {1, 0.5f, 1}, {1, 0.75f, 1}, {1, 1, 1}}},
      {"insert", [](Sequence& s, Tracks& t) { s.Append(t.Of(0, 1, 0.25f)).Insert(0.125f, t.Of(1, 1, 0.25f)); }, 0.375f,
       {{0.5f, 0, 0}, {1, 0.5f, 0}, {1, 1, 0}}},
      {"intervals and delays",
       [](Sequence& s, Tracks& t) {
         // Before the last call the first tween runs from 0.125 to 0.375 and the second, after its
         // delay, from 0.5 to 0.625. The prepended pause moves both by 0.125, making 0.75 in all.
         s.AppendInterval(0.125f).Append(t.Of(0, 1, 0.25f)).Append(t.Of(1, 1, 0.125f).SetDelay(0.125f)).PrependInterval(0.125f);
       },
       0.75f, {{0, 0, 0}, {0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tracks t;
    Sequence s = tween::NewSequence();
    c.build(s, t);
    EXPECT_FLOAT_EQ(s.Duration(), c.duration);
    for (const auto& expected : c.frames) {
      t.w.world.Step();
      EXPECT_FLOAT_EQ(t.v[0], expected[0]);
      EXPECT_FLOAT_EQ(t.v[1], expected[1]);
      EXPECT_FLOAT_EQ(t.v[2], expected[2]);
    }
    // The last listed frame is also the one that ends the sequence.
    EXPECT_FALSE(s.IsActive());
  }
}

TEST(SequenceTest, CallbacksFireWhenTheTimelinePassesThem) {
  TweenWorld w;
  Sequence s = tween::NewSequence();
  // The callback at 1/8 is added after the one at 0.25 but fires first, as an earlier frame
  // reaches it. The two at 0.25 share a place and fire in the order they were added.
  s.InsertCallback(0, w.Note("at 0"))
      .Append(w.ValueTo(1, 0.25f))
      .AppendCallback(w.Note("after the tween"))
      .InsertCallback(0.125f, w.Note("at 1/8"))
      .AppendInterval(0.25f)
      .JoinCallback(w.Note("with the interval"))
      .OnComplete(w.Note("complete"));
  w.world.Step();
  // One frame ends exactly at 1/8, and a callback at the reached time counts as passed.
  EXPECT_EQ(w.events, (std::vector<std::string>{"at 0", "at 1/8"}));
  w.world.Step(4);
  EXPECT_EQ(w.events, (std::vector<std::string>{"at 0", "at 1/8", "after the tween", "with the interval", "complete"}));
}

TEST(SequenceTest, TweensStartingTogetherActInTheOrderAdded) {
  // A short tween added first puts the value in a starting state; the longer one after it runs from there.
  TweenWorld w;
  w.value = 1;
  Sequence s = tween::NewSequence();
  // Had the longer tween read its start before the short one acted, it would run from 1 and stand
  // at 1.5 after the first frame.
  s.Insert(0, w.ValueTo(0, 0.01f)).Insert(0, w.ValueTo(2, 0.25f).SetEase(Ease::Linear));
  w.world.Step();
  EXPECT_FLOAT_EQ(w.value, 1.0f);  // half way from 0 to 2
  w.world.Step();
  EXPECT_EQ(w.value, 2.0f);
}

TEST(SequenceTest, NestedSequencesAndTheSequenceEase) {
  Tracks t;
  Sequence inner = tween::NewSequence();
  inner.Append(t.Of(0, 1, 0.25f)).Append(t.Of(1, 1, 0.25f));
  Sequence outer = tween::NewSequence();
  // The outer ease bends the timeline as a whole, while the children keep their own linear ease
  // within it.
  outer.Append(inner).Append(t.Of(2, 1, 0.5f)).SetEase(Ease::InQuad);
  EXPECT_FLOAT_EQ(outer.Duration(), 1.0f);
  t.w.world.Step(4);  // half the time: in-quad puts the timeline at 0.25
  EXPECT_EQ(t.v[0], 1.0f);
  EXPECT_EQ(t.v[1], 0.0f);
  t.w.world.Step(2);  // 0.75 of the time: timeline at 0.5625
  EXPECT_EQ(t.v[1], 1.0f);
  // The third tween begins at 0.5, so it is 0.0625 into its 0.5 s, an eighth of the way.
  EXPECT_FLOAT_EQ(t.v[2], 0.125f);
  t.w.world.Step(2);
  EXPECT_EQ(t.v[2], 1.0f);
}

TEST(SequenceTest, LoopsRewindYoyoAndIncrementTheChildren) {
  struct Case {
    LoopType type;
    std::vector<float> values;
    int calls;  // the callback at the end is passed once by a yoyo, at its turn
  };
  // One pass takes three frames: two for the tween and one for the pause. On the yoyo's way back
  // the pause comes first, so its fourth value is still 1; the incremental second pass runs from 1
  // to 2.
  const Case cases[] = {
      {LoopType::Restart, {0.5f, 1, 1, 0.5f, 1, 1}, 2},
      {LoopType::Yoyo, {0.5f, 1, 1, 1, 0.5f, 0}, 1},
      {LoopType::Incremental, {0.5f, 1, 1, 1.5f, 2, 2}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    TweenWorld w;
    int calls = 0;
    Sequence s = tween::NewSequence();
    s.Append(w.ValueTo(1, 0.25f).SetEase(Ease::Linear)).AppendInterval(0.125f).AppendCallback([&] { ++calls; });
    s.SetLoops(2, c.type);
    for (float expected : c.values) {
      w.world.Step();
      EXPECT_FLOAT_EQ(w.value, expected);
    }
    EXPECT_EQ(calls, c.calls);
  }
}

TEST(SequenceTest, AnEndlessIncrementalSequenceOfARelativeTurnKeepsTurning) {
  // A hand turned 90 degrees further on every loop, with a pause after each turn.
  TweenWorld w;
  Sequence s = tween::NewSequence();
  s.Append(w.ValueTo(-90, 0.25f).SetRelative().SetEase(Ease::OutElastic, 0.7f)).AppendInterval(0.25f);
  s.SetLoops(-1, LoopType::Incremental);
  // Four frames make one loop of 0.5 s, so this stops at the end of the first pause and the next
  // eight at the end of the third: three turns of -90.
  w.world.Step(4);
  EXPECT_FLOAT_EQ(w.value, -90.0f);
  w.world.Step(8);
  EXPECT_FLOAT_EQ(w.value, -270.0f);
}

TEST(SequenceTest, KillWithCompleteRunsTheRestOfTheTimelineOnce) {
  TweenWorld w;
  Sequence s = tween::NewSequence();
  s.Append(w.ValueTo(1, 0.5f).OnComplete(w.Note("child complete")))
      .AppendCallback(w.Note("callback"))
      .OnComplete(w.Note("complete"))
      .OnKill(w.Note("kill"));
  w.world.Step();
  // Only a quarter of the tween has played, so completing has to carry the child to its end and
  // pass the callback. The second call and the later frames must add no events.
  s.Kill(true);
  s.Kill(true);
  w.world.Step(8);
  EXPECT_EQ(w.value, 1.0f);
  EXPECT_EQ(w.events, (std::vector<std::string>{"child complete", "callback", "complete", "kill"}));
}

TEST(SequenceTest, ARewoundKeptSequencePlaysAgainFromItsStartValues) {
  TweenWorld w;
  w.value = 5;
  Sequence s = tween::NewSequence();
  // Without SetAutoKill(false) the sequence would be gone at its end and could not be rewound.
  s.Append(w.ValueTo(7, 0.25f).SetEase(Ease::Linear)).AppendCallback(w.Note("end")).SetAutoKill(false);
  w.world.Step(2);
  EXPECT_EQ(w.value, 7.0f);
  s.Rewind();
  EXPECT_EQ(w.value, 5.0f);
  s.Play();
  w.world.Step(2);
  EXPECT_EQ(w.value, 7.0f);
  // One "end" per play: the rewind itself passes the callback's place without firing it.
  EXPECT_EQ(w.events, (std::vector<std::string>{"end", "end"}));
}

TEST(SequenceTest, PlacingIsRefusedOnceStartedAndForTweensAlreadyPlaced) {
  TweenWorld w;
  Tween shared = w.ValueTo(1, 0.25f);
  Sequence a = tween::NewSequence();
  Sequence b = tween::NewSequence();
  a.Append(shared);
  b.Append(shared);  // already in a
  EXPECT_FLOAT_EQ(b.Duration(), 0.0f);
  shared.Kill();     // a nested tween is driven by its sequence
  EXPECT_TRUE(shared.IsActive());
  // Starts `a`, after which its timeline no longer takes entries.
  w.world.Step();
  // The refused tween stays independent and goes on by itself, which is why it is counted below.
  a.Append(w.ValueTo(1, 5));
  EXPECT_FLOAT_EQ(a.Duration(), 0.25f);
  EXPECT_EQ(tween::ActiveCount(), 2u);  // `a` and the refused tween; `b` completed empty
}

}  // namespace
}  // namespace tovak::engine
