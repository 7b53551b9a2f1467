#pragma once
// A tween of one value through a getter and a setter: the start value is read when the tween starts
// (after its delay), the end is absolute or, when relative, added to the start. Internal to the tween
// library; game code makes these through tween::To and the shortcuts.

#include <limits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/math.h"
#include "engine/tween/tween_core.h"

namespace tovak::engine::detail {

// Arithmetic of the tweened value types.
inline float Mix(float a, float b, double k) {
  return k == 1 ? b : static_cast<float>(a + (static_cast<double>(b) - a) * k);
}
inline double Mix(double a, double b, double k) { return k == 1 ? b : a + (b - a) * k; }
template <class I>
I Saturate(double v) {
  constexpr double lo = static_cast<double>(std::numeric_limits<I>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<I>::max());
  if (!(v > lo)) return std::numeric_limits<I>::min();  // NaN too
  if (v >= hi) return std::numeric_limits<I>::max();
  return static_cast<I>(v);
}
template <class I>
I SaturatingAdd(I a, I b) {
  I sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<I>::max() : std::numeric_limits<I>::min();
}
template <class I>
I MixInteger(I a, I b, double k) {
  if (k == 0) return a;
  if (k == 1) return b;
  // Rounded half to even; the change is taken in double so that far-apart values cannot overflow.
  return Saturate<I>(static_cast<double>(a) + std::nearbyint((static_cast<double>(b) - static_cast<double>(a)) * k));
}
inline int32_t Mix(int32_t a, int32_t b, double k) { return MixInteger(a, b, k); }
inline int64_t Mix(int64_t a, int64_t b, double k) { return MixInteger(a, b, k); }
inline Vector2 Mix(Vector2 a, Vector2 b, double k) { return {Mix(a.x, b.x, k), Mix(a.y, b.y, k)}; }
inline Vector3 Mix(Vector3 a, Vector3 b, double k) { return {Mix(a.x, b.x, k), Mix(a.y, b.y, k), Mix(a.z, b.z, k)}; }
inline Color Mix(Color a, Color b, double k) {
  return {Mix(a.r, b.r, k), Mix(a.g, b.g, k), Mix(a.b, b.b, k), Mix(a.a, b.a, k)};
}

inline float Plus(float a, float b) { return a + b; }
inline double Plus(double a, double b) { return a + b; }
inline int32_t Plus(int32_t a, int32_t b) { return SaturatingAdd(a, b); }
inline int64_t Plus(int64_t a, int64_t b) { return SaturatingAdd(a, b); }
inline Vector2 Plus(Vector2 a, Vector2 b) { return a + b; }
inline Vector3 Plus(Vector3 a, Vector3 b) { return a + b; }
inline Color Plus(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

// `v` moved on by n x (e - s): the offset of an incremental loop.
inline float Increment(float v, float s, float e, int64_t n) {
  return static_cast<float>(v + (static_cast<double>(e) - s) * static_cast<double>(n));
}
inline double Increment(double v, double s, double e, int64_t n) { return v + (e - s) * static_cast<double>(n); }
template <class I>
I IncrementInteger(I v, I s, I e, int64_t n) {
  int64_t change, moved, result;
  if (__builtin_sub_overflow(static_cast<int64_t>(e), static_cast<int64_t>(s), &change) ||
      __builtin_mul_overflow(change, n, &moved) || __builtin_add_overflow(static_cast<int64_t>(v), moved, &result)) {
    return Saturate<I>(static_cast<double>(v) + (static_cast<double>(e) - static_cast<double>(s)) * static_cast<double>(n));
  }
  if (result < std::numeric_limits<I>::min()) return std::numeric_limits<I>::min();
  if (result > std::numeric_limits<I>::max()) return std::numeric_limits<I>::max();
  return static_cast<I>(result);
}
inline int32_t Increment(int32_t v, int32_t s, int32_t e, int64_t n) { return IncrementInteger(v, s, e, n); }
inline int64_t Increment(int64_t v, int64_t s, int64_t e, int64_t n) { return IncrementInteger(v, s, e, n); }
inline Vector2 Increment(Vector2 v, Vector2 s, Vector2 e, int64_t n) {
  return {Increment(v.x, s.x, e.x, n), Increment(v.y, s.y, e.y, n)};
}
inline Vector3 Increment(Vector3 v, Vector3 s, Vector3 e, int64_t n) {
  return {Increment(v.x, s.x, e.x, n), Increment(v.y, s.y, e.y, n), Increment(v.z, s.z, e.z, n)};
}
inline Color Increment(Color v, Color s, Color e, int64_t n) {
  return {Increment(v.r, s.r, e.r, n), Increment(v.g, s.g, e.g, n), Increment(v.b, s.b, e.b, n),
          Increment(v.a, s.a, e.a, n)};
}

inline float Snap(float v) { return std::round(v); }
inline double Snap(double v) { return std::round(v); }
inline int32_t Snap(int32_t v) { return v; }
inline int64_t Snap(int64_t v) { return v; }
inline Vector2 Snap(Vector2 v) { return {Snap(v.x), Snap(v.y)}; }
inline Vector3 Snap(Vector3 v) { return {Snap(v.x), Snap(v.y), Snap(v.z)}; }
inline Color Snap(Color v) { return v; }

template <class T>
class ValueTweener : public TweenCore {
 public:
  ValueTweener() : TweenCore(kDefaultEase) {}

  // What the tween reads and writes and where it goes; once, right after the state is acquired.
  void Setup(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration) {
    getter_ = std::move(getter);
    setter_ = std::move(setter);
    target_ = endValue;
    duration_ = duration > 0 ? duration : 0;
  }

  double LoopDuration() const override { return duration_; }
  void ShiftIncrement(int64_t loopsAdded) override { increment_ += loopsAdded; }
  void Release() override {
    TweenCore::Release();
    getter_ = nullptr;
    setter_ = nullptr;
  }
  void ResetForReuse() override {
    TweenCore::ResetForReuse();
    getter_ = nullptr;
    setter_ = nullptr;
    target_ = T{};
    start_ = T{};
    end_ = T{};
    duration_ = 0;
    increment_ = 0;
  }

  T startValue() const { return start_; }
  T endValue() const { return end_; }

 protected:
  void Startup() override {
    if (TargetGone() || !getter_) return;
    start_ = getter_();
    end_ = relative ? Plus(start_, target_) : target_;
    AdjustEnd();
  }
  void ApplyEased(double eased, double /*normalized*/, int64_t loop, bool /*callbacks*/) override {
    if (TargetGone() || !setter_) return;
    T value = ValueAt(eased);
    const int64_t times = increment_ + (loopType == LoopType::Incremental ? loop : 0);
    if (times != 0) value = Increment(value, start_, end_, times);
    if (snapping) value = Snap(value);
    setter_(value);
  }
  // The value at eased progress k; the end at exactly 1.
  virtual T ValueAt(double k) const { return Mix(start_, end_, k); }
  // Lets a kind change the end once the start is known (the shortest way round for rotations).
  virtual void AdjustEnd() {}

  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T target_{};
  T start_{};
  T end_{};
  double duration_ = 0;
  int64_t increment_ = 0;
};

}  // namespace tovak::engine::detail
