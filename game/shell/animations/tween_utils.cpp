/*
 * Builds piecewise straight curves from configured points and inverts an increasing curve by
 * bisection.
 */
#include "game/shell/animations/tween_utils.h"

#include <cmath>

#include "engine/core/math.h"

namespace tovak::game {

engine::AnimationCurve TweenUtils::GetCustomCurve(const std::vector<float>& points, float maxValue) {
  const size_t n = points.size();
  std::vector<engine::Keyframe> keys;
  keys.reserve(n + 1);
  keys.emplace_back(0.0f, 0.0f);
  for (size_t i = 0; i < n; ++i)
    keys.emplace_back(static_cast<float>(i + 1) / static_cast<float>(n), points[i] / maxValue);
  auto slope = [](const engine::Keyframe& a, const engine::Keyframe& b) {
    return engine::Mathf::Approximately(a.time, b.time) ? 0.0f : (b.value - a.value) / (b.time - a.time);
  };
  for (size_t i = 0; i < keys.size(); ++i) {
    // The first key has no left neighbour and the last no right one, so those tangents keep their
    // defaults.
    if (i > 0) keys[i].inTangent = slope(keys[i - 1], keys[i]);
    if (i + 1 < keys.size()) keys[i].outTangent = slope(keys[i], keys[i + 1]);
  }
  return engine::AnimationCurve(std::move(keys));
}

float TweenUtils::FindInverseEase(const engine::AnimationCurve& easeCurve, float normalizedTarget, float duration,
                                  float eps, int maxIter) {
  if (maxIter < 1) return 0.5f * duration;
  float lo = 0, hi = 1;
  for (int i = 0; i < maxIter; ++i) {
    const float t = (lo + hi) / 2;
    const float v = easeCurve.Evaluate(t);
    if (std::fabs(v - normalizedTarget) <= eps) return t * duration;
    // The curve must increase for this choice to keep the wanted time between lo and hi.
    if (v < normalizedTarget)
      lo = t;
    else
      hi = t;
  }
  return (lo + hi) / 2 * duration;
}

}  // namespace tovak::game
