/*
 * Stores keyframes in one vector ordered by time and blends between neighbours. The constructor
 * and SetKeys sort the whole list, while AddKey and MoveKey insert by binary search, which relies
 * on that order. Evaluate searches the same way, so code that changes keys_ must leave it sorted.
 */
#include "engine/animation/animation_curve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tovak::engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { Sort(); }

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
  // Both facing tangents get this slope, which makes the cubic a straight line: (0, 0) to (2, 4)
  // gives slope 2, and time 0.5 evaluates to 1.
  const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
  return AnimationCurve({Keyframe(timeStart, valueStart, 0, slope), Keyframe(timeEnd, valueEnd, slope, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
  return AnimationCurve({Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  return AnimationCurve({Keyframe(timeStart, value), Keyframe(timeEnd, value)});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  keys_ = std::move(keys);
  Sort();
}

void AnimationCurve::Sort() {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int AnimationCurve::AddKey(Keyframe key) {
  auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  // lower_bound yields the first key not earlier than the new time, so this one comparison finds a
  // duplicate.
  if (at != keys_.end() && at->time == key.time) return -1;
  auto placed = keys_.insert(at, key);
  return static_cast<int>(placed - keys_.begin());
}

int AnimationCurve::MoveKey(int index, Keyframe key) {
  // Removing first means a bad index throws before anything changes, and the returned index counts
  // the remaining keys. Unlike AddKey, an equal time is accepted and lands after the existing one.
  RemoveKey(index);
  auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  auto placed = keys_.insert(at, key);
  return static_cast<int>(placed - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
  if (index < 0 || static_cast<size_t>(index) >= keys_.size()) throw std::out_of_range("AnimationCurve key index");
  keys_.erase(keys_.begin() + index);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (std::isnan(time) || time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The clamps above leave time strictly between the first and last key, so both next and next - 1
  // are valid.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  const float span = b.time - a.time;
  if (span <= 0) return b.value;
  // An infinite tangent would turn the sum below into infinity or NaN.
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  const float s = (time - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor span.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace tovak::engine
