/*
 * Checks the keys and tangents of custom curves and the accuracy, early exit and iteration limit
 * of the inverse search.
 */
#include "game/shell/animations/tween_utils.h"

#include <gtest/gtest.h>

namespace tovak::game {
namespace {

TEST(TweenUtilsTest, CustomCurveJoinsThePointsWithStraightSlopes) {
  const engine::AnimationCurve curve = TweenUtils::GetCustomCurve({50, 100}, 100);
  ASSERT_EQ(curve.length(), 3);
  // The outer tangents stay 0, as the end keys have only one neighbour.
  const engine::Keyframe expected[] = {{0, 0, 0, 1}, {0.5f, 0.5f, 1, 1}, {1, 1, 1, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(curve[i].time, expected[i].time);
    EXPECT_FLOAT_EQ(curve[i].value, expected[i].value);
    EXPECT_FLOAT_EQ(curve[i].inTangent, expected[i].inTangent);
    EXPECT_FLOAT_EQ(curve[i].outTangent, expected[i].outTangent);
  }
  EXPECT_NEAR(curve.Evaluate(0.25f), 0.25f, 1e-5f);

  const engine::AnimationCurve bent = TweenUtils::GetCustomCurve({10, 40, 100}, 200);
  // The keys are (0, 0), (1/3, 0.05), (2/3, 0.2) and (1, 0.5), so this is the slope of the middle
  // segment.
  EXPECT_FLOAT_EQ(bent[2].inTangent, (0.2f - 0.05f) / (1.0f / 3));
  EXPECT_FLOAT_EQ(bent[3].value, 0.5f);
}

TEST(TweenUtilsTest, InverseEaseFindsTheTimeOfAValueByHalving) {
  const engine::AnimationCurve linear = engine::AnimationCurve::Linear(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(TweenUtils::FindInverseEase(linear, 0.5f, 4), 2);  // the first step hits
  // An error of 0.00001 in value becomes 0.00004 over a duration of 4, within the tolerance.
  EXPECT_NEAR(TweenUtils::FindInverseEase(linear, 0.3f, 4), 1.2f, 1e-4f);
  // With no iterations allowed, the result is 0.5 * 4 whatever the target.
  EXPECT_FLOAT_EQ(TweenUtils::FindInverseEase(linear, 0.3f, 4, 0.00001f, 0), 2);
  // Two halvings without a hit end at the middle of what is left: [0.25, 0.5].
  EXPECT_FLOAT_EQ(TweenUtils::FindInverseEase(linear, 0.3f, 1, 0.00001f, 2), 0.375f);
  const engine::AnimationCurve eased = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  const float t = TweenUtils::FindInverseEase(eased, 0.8f, 1);
  EXPECT_NEAR(eased.Evaluate(t), 0.8f, 1e-4f);
}

}  // namespace
}  // namespace tovak::game
