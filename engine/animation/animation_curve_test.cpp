/*
 * Checks curve evaluation against hand-computed values, then follows one curve through a chain of
 * key edits where each expectation depends on the edits before it.
 */
#include "engine/animation/animation_curve.h"

#include <gtest/gtest.h>

#include <limits>

namespace tovak::engine {
namespace {

TEST(AnimationCurveTest, EvaluatesHermiteSegmentsAndClampsOutsideTheKeys) {
  const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
  const AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
  const float inf = std::numeric_limits<float>::infinity();
  // The infinite out-tangent holds 1 up to time 1, where the clamp to the last key gives 3.
  const AnimationCurve stepped({Keyframe(0, 1, 0, inf), Keyframe(1, 3)});
  struct Case {
    const AnimationCurve* curve;
    float time, value;
  };
  // With flat tangents from 0 to 1 only 3s² - 2s³ remains: s = 0.25 gives 0.1875 - 0.03125 =
  // 0.15625.
  const Case cases[] = {
      {&linear, 0.5f, 1}, {&linear, 1.5f, 3}, {&linear, -1, 0}, {&linear, 9, 4},
      {&smooth, 0.25f, 0.15625f}, {&smooth, 0.5f, 0.5f}, {&smooth, 0.75f, 0.84375f},
      {&stepped, 0.99f, 1}, {&stepped, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_FLOAT_EQ(c.curve->Evaluate(c.time), c.value);
  }
  EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
  EXPECT_EQ(AnimationCurve({Keyframe(3, 7)}).Evaluate(0), 7.0f);
}

TEST(AnimationCurveTest, KeysStaySortedAndATimeIsTakenOnce) {
  AnimationCurve curve({Keyframe(1, 10), Keyframe(0, 0)});
  EXPECT_EQ(curve[0].time, 0.0f);
  EXPECT_EQ(curve.AddKey(0.5f, 5), 1);
  EXPECT_EQ(curve.AddKey(0.5f, 6), -1);
  // Taking out time 0 leaves 0.5 and 1, so time 2 lands at index 2.
  EXPECT_EQ(curve.MoveKey(0, Keyframe(2, 20)), 2);
  EXPECT_EQ(curve.length(), 3);
  EXPECT_EQ(curve[0].value, 5.0f);
  curve.RemoveKey(0);
  EXPECT_THROW(curve.RemoveKey(5), std::out_of_range);
  EXPECT_EQ(curve.length(), 2);
}

}  // namespace
}  // namespace tovak::engine
