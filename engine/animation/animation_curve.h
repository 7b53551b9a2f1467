#pragma once
// A curve of keyframes with tangents, evaluated by cubic Hermite interpolation between neighbouring keys
// and clamped to the first and last key outside them. Plain value type; any thread.

#include <cstddef>
#include <vector>

namespace tovak::engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving the key; an infinite out-tangent holds the value until the next key
  constexpr Keyframe() = default;
  constexpr Keyframe(float t, float v) : time(t), value(v) {}
  constexpr Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // The keys in any order; they are kept sorted by time (equal times keep their given order).
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // Straight from (t0, v0) to (t1, v1); a single key when the times are equal.
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // Flat tangents at both ends: a smooth start and stop.
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);

  const std::vector<Keyframe>& keys() const { return keys_; }
  void SetKeys(std::vector<Keyframe> keys);
  int length() const { return static_cast<int>(keys_.size()); }
  const Keyframe& operator[](int index) const { return keys_.at(static_cast<size_t>(index)); }

  // The index the key landed at; -1 (and no change) when a key with that exact time exists.
  int AddKey(Keyframe key);
  int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
  // Replaces the key at index (re-sorting); the key's new index. std::out_of_range for a bad index.
  int MoveKey(int index, Keyframe key);
  void RemoveKey(int index);  // std::out_of_range for a bad index

  // 0 for an empty curve; the first or last value before the first or after the last key.
  float Evaluate(float time) const;

 private:
  void Sort();
  std::vector<Keyframe> keys_;
};

}  // namespace tovak::engine
