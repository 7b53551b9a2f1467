/*
 * Plays punches and shakes in a small test world, stepped frame by frame, and checks three things:
 * the exact return to the start value, the values along a punch worked out by hand, and a shake's
 * bounds, repeatability and snapping. Returns are compared with EXPECT_EQ, since a tiny drift
 * would add up over repeated effects.
 */
#include "engine/tween/punch_shake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_test_util.h"
#include "engine/ui/rect_transform.h"

namespace tovak::engine {
namespace {

using testing::TweenWorld;

TEST(PunchShakeTest, EveryPunchAndShakeEndsExactlyAtItsStartValue) {
  TweenWorld w;
  Random::InitState(7);
  Transform* t = w.world.Create("Icon")->transform();
  auto* rect = w.world.Create("Knob")->AddComponent<RectTransform>();
  // Values with awkward fractions, so that a return made by adding and subtracting offsets would
  // show a rounding error.
  t->SetLocalPosition({1.3f, -2.7f, 0.4f});
  t->SetLocalScale({0.9f, 1.1f, 1});
  t->SetLocalRotation(Quaternion::Euler(10, 20, 33.3f));
  rect->SetAnchoredPosition({12.5f, -7.25f});
  const Vector3 position = t->localPosition();
  const Vector3 scale = t->localScale();
  const Quaternion rotation = t->localRotation();
  const Vector2 anchored = rect->anchoredPosition();

  // The short duration also covers the lower bound on peaks: vibrato 1 over 0.2 s rounds to 0 and
  // still gives one.
  const float durations[] = {0.2f, 0.5f, 1};
  for (float d : durations) {
    SCOPED_TRACE(d);
    Sequence s = tween::NewSequence();
    s.Append(tween::PunchPosition(t, {0, -10, 0}, d, 1, 1))
        .Join(tween::PunchScale(t, {0.5f, 0.5f, 0.5f}, d, 5, 0.5f).SetEase(Ease::OutCubic))
        .Join(tween::PunchRotation(t, {0, 0, -30}, d, 5, 0.5f))
        .Join(tween::PunchAnchoredPosition(rect, {7, 7}, d, 8, 0.4f));
    // Runs slightly past the end, so the last frame's overshoot is covered as well.
    w.world.StepFor(d * 1000 + 1);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(t->localPosition(), position);
    EXPECT_EQ(t->localScale(), scale);
    EXPECT_EQ(t->localRotation(), rotation);
    EXPECT_EQ(rect->anchoredPosition(), anchored);

    // Starts from the values the punches left, so the same saved values serve for both sequences
    // and for the next duration.
    s = tween::NewSequence();
    s.Append(tween::ShakePosition(t, d, 0.1f, 8, 90, false, true))
        .Join(tween::ShakeRotation(t, d, 8, 8, 90))
        .Join(tween::ShakeScale(t, d, {0.2f, 0.2f, 0.2f}))
        .Join(tween::ShakeAnchoredPosition(rect, d, 30, 10, 180, true, false));
    w.world.StepFor(d * 1000 + 1);
    EXPECT_EQ(t->localPosition(), position);
    EXPECT_EQ(t->localScale(), scale);
    EXPECT_EQ(t->localRotation(), rotation);
    EXPECT_EQ(rect->anchoredPosition(), anchored);
  }
}

TEST(PunchShakeTest, APunchPeaksAtItsStrengthThenSwingsBackByItsElasticity) {
  TweenWorld w;
  Vector3 v{1, 1, 1};
  std::vector<float> seen;
  // 0.75 s at vibrato 4: three peaks 0.1875 s apart, +1, then -0.5 x 2/3 and +1/3, then back to the start;
  // each leg eases in and out.
  tween::Punch([&] { return v; }, [&](Vector3 x) { v = x; seen.push_back(x.y); }, {0, 1, 0}, 0.75f, 4, 0.5f)
      .SetEase(Ease::Linear);
  w.world.Step(6);
  // Frames are 0.125 s, two thirds of a leg. The first is eased to 0.75 of the way to +1, giving
  // 1.75; the second is a third into the next leg, eased to 0.25 of the way from 1 to -1/3, giving
  // 1 + 2/3.
  const std::vector<float> expected = {1.75f, 1 + 2.0f / 3, 1 - 1.0f / 3, 1 + 1.0f / 6, 1.25f, 1};
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-5) << i;
  EXPECT_EQ(seen.back(), 1.0f);
}

TEST(PunchShakeTest, AShakeStaysWithinItsStrengthOnItsAxesAndRepeatsForASeed) {
  // Builds a new world and seeds again on each call, so two runs with one seed must draw the same
  // offsets.
  auto run = [](uint64_t seed, bool snapping) {
    TweenWorld w;
    Random::InitState(seed);
    Vector3 v{100, 200, 5};
    std::vector<Vector3> seen;
    tween::Shake([&] { return v; }, [&](Vector3 x) { v = x; seen.push_back(x); }, 1, {3, 4, 0}, 10, 90, snapping, false)
        .SetEase(Ease::Linear);
    w.world.Step(8);
    return seen;
  };
  const std::vector<Vector3> a = run(11, false);
  EXPECT_EQ(a.size(), 8u);
  for (const Vector3& x : a) {
    // The small allowance covers float rounding when an offset is added to a value as large as 100
    // or 200.
    EXPECT_LE(std::fabs(x.x - 100), 3.0f + 1e-4f);
    EXPECT_LE(std::fabs(x.y - 200), 4.0f + 1e-4f);
    EXPECT_EQ(x.z, 5.0f);  // no strength on z
  }
  EXPECT_EQ(a.back(), Vector3(100, 200, 5));
  const std::vector<Vector3> b = run(11, false);
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
  // Whole results are expected because the start is whole too: snapping rounds the offset and not
  // the sum.
  for (const Vector3& x : run(11, true)) {
    EXPECT_EQ(x.x, std::round(x.x));
    EXPECT_EQ(x.y, std::round(x.y));
  }
}

}  // namespace
}  // namespace tovak::engine
