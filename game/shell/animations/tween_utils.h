#pragma once
// TweenUtils: curves for the tweens of the crash games and the horse race: a curve through configured
// points, and the time at which an increasing ease curve reaches a value. Stateless; any thread.

#include <vector>

#include "engine/animation/animation_curve.h"

namespace tovak::game {

class TweenUtils {
 public:
  // Keys (0, 0) and ((i + 1) / n, points[i] / maxValue) for each of the n points, joined by straight slopes.
  static engine::AnimationCurve GetCustomCurve(const std::vector<float>& points, float maxValue);
  // The time within `duration` at which the increasing curve (over 0..1) reaches normalizedTarget, found by
  // halving; half the duration when maxIter is below 1.
  static float FindInverseEase(const engine::AnimationCurve& easeCurve, float normalizedTarget, float duration,
                               float eps = 0.00001f, int maxIter = 24);
};

}  // namespace tovak::game
