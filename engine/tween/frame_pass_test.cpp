// A frame's pass over the running tweens: each tween lands on the value its ease gives for the time
// played, tweens step in the order they were made, and a tween that ends, however and by whom, lets go
// of what its callbacks hold by the end of that frame while the live ones keep theirs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/tween/ease.h"
#include "engine/tween/tween_test_util.h"
#include "engine/tween/tweens.h"

namespace tovak::engine {
namespace {

using testing::kFrame;
using testing::TweenWorld;

// The value a float tween from `start` to `end` shows `played` seconds after its delay.
float Expected(float start, float end, Ease ease, double played, double duration, int loops, LoopType type) {
  const int count = loops < 1 ? 1 : loops;
  if (played >= duration * count) played = duration * count;
  if (played < 0) played = 0;
  int64_t loop = 0;
  double into = 1;
  if (played < duration * count) {
    loop = played <= 0 ? 0 : static_cast<int64_t>(std::ceil(played / duration)) - 1;
    into = (played - static_cast<double>(loop) * duration) / duration;
  } else {
    loop = count - 1;
  }
  if (type == LoopType::Yoyo && (loop & 1) != 0) into = 1 - into;
  const double k = EvaluateEase(ease, into, kDefaultOvershoot, 0);
  return k == 1 ? end : static_cast<float>(start + (static_cast<double>(end) - start) * k);
}

TEST(FramePassTest, EveryFrameShowsTheEasedValueForTheTimePlayed) {
  struct Case {
    Ease ease;
    int loops;
    LoopType type;
  };
  const Case cases[] = {
      {Ease::Linear, 1, LoopType::Restart}, {Ease::OutSine, 1, LoopType::Restart},
      {Ease::InOutCubic, 0, LoopType::Restart}, {Ease::OutBack, 1, LoopType::Restart},
      {Ease::Linear, 3, LoopType::Restart}, {Ease::InQuad, 2, LoopType::Yoyo},
  };
  std::mt19937 random(11);
  for (const Case& c : cases) {
    for (int round = 0; round < 4; ++round) {
      TweenWorld w;
      const double duration = std::uniform_int_distribution<int>(1, 12)(random) * kFrame * 0.75;
      const double delay = std::uniform_int_distribution<int>(0, 3)(random) * kFrame;
      const float start = static_cast<float>(std::uniform_int_distribution<int>(-50, 50)(random));
      const float end = static_cast<float>(std::uniform_int_distribution<int>(-50, 50)(random));
      w.value = start;
      int updates = 0;
      int completions = 0;
      w.ValueTo(end, static_cast<float>(duration))
          .SetEase(c.ease)
          .SetLoops(c.loops, c.type)
          .SetDelay(static_cast<float>(delay))
          .OnUpdate([&] { ++updates; })
          .OnComplete([&] { ++completions; });
      const int count = c.loops < 1 ? 1 : c.loops;
      for (int frame = 1; frame <= 40; ++frame) {
        w.world.Step();
        const double played = frame * kFrame - delay;
        SCOPED_TRACE("ease " + std::to_string(static_cast<int>(c.ease)) + " frame " + std::to_string(frame));
        if (played < 0) {
          EXPECT_EQ(w.value, start);
          continue;
        }
        EXPECT_EQ(w.value, Expected(start, end, c.ease, played, duration, c.loops, c.type));
        EXPECT_EQ(completions, played >= duration * count ? 1 : 0);
      }
      EXPECT_GT(updates, 0);
    }
  }
}

// Tweens whose callbacks kill, complete and pause one another, in both directions of the list, with some
// kept after completion and some paused: after every frame, exactly the ended ones have let go of what
// their callbacks held, the active count agrees, and the playing ones stepped in the order they were made.
TEST(FramePassTest, EndedTweensLetGoOfTheirCallbacksInTheFrameTheyEndAndTheRestStepInOrder) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    TweenWorld w;
    constexpr int kTweens = 40;
    std::vector<Tween> tweens(kTweens);
    std::vector<std::weak_ptr<int>> held(kTweens);
    std::vector<float> values(kTweens, 0);
    std::vector<int> stepped;
    int acting = 0;  // inside a callback's action on another tween
    for (int i = 0; i < kTweens; ++i) {
      auto token = std::make_shared<int>(i);
      held[i] = token;
      const float duration = std::uniform_int_distribution<int>(1, 10)(random) * kFrame;
      const int other = std::uniform_int_distribution<int>(0, kTweens - 1)(random);
      const int action = std::uniform_int_distribution<int>(0, 5)(random);
      const int when = std::uniform_int_distribution<int>(1, 12)(random);
      auto frames = std::make_shared<int>(0);
      Tween t = tween::To([&values, i] { return values[i]; }, [&values, i](float v) { values[i] = v; }, 1.0f, duration)
                    .SetEase(Ease::Linear)
                    .OnUpdate([&, token, frames, other, action, when, i] {
                      if (acting == 0) stepped.push_back(i);
                      if (++*frames != when) return;
                      Tween target = tweens[static_cast<size_t>(other)];
                      ++acting;
                      switch (action) {
                        case 0: target.Kill(); break;
                        case 1: target.Kill(true); break;
                        case 2: target.Complete(true); break;
                        case 3: target.Pause(); break;
                        default: break;
                      }
                      --acting;
                    });
      if (std::uniform_int_distribution<int>(0, 3)(random) == 0) t.SetAutoKill(false);
      if (std::uniform_int_distribution<int>(0, 5)(random) == 0) t.Pause();
      tweens[i] = t;
    }
    for (int frame = 0; frame < 16; ++frame) {
      stepped.clear();
      w.world.Step();
      size_t active = 0;
      for (int i = 0; i < kTweens; ++i) {
        if (tweens[i].IsActive()) ++active;
        EXPECT_EQ(held[i].expired(), !tweens[i].IsActive()) << "tween " << i << " frame " << frame;
      }
      EXPECT_EQ(tween::ActiveCount(), active);
      // Steps made by the frame itself (not by a callback completing another tween) run in making order.
      EXPECT_TRUE(std::is_sorted(stepped.begin(), stepped.end()));
      EXPECT_EQ(std::adjacent_find(stepped.begin(), stepped.end()), stepped.end());
    }
  }
}

}  // namespace
}  // namespace tovak::engine
