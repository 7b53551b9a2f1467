/*
 * Builds tweens that push a value off its start through a list of offsets, the peaks, and bring it
 * back. The public functions pack their parameters into a shape, and Make or MakeLocalRotation
 * sets up an OffsetTweener and fills its peaks through the FillPeaks overload for that shape.
 * During play, ValueAt finds the two peaks around the current progress and adds the blended offset
 * to the start value. The peaks are fixed when the tween is made, before the start value is read,
 * so they hold offsets and not positions.
 */
#include "engine/tween/punch_shake.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/tween/list_pool.h"
#include "engine/tween/tweens.h"
#include "engine/tween/value_tweener.h"
#include "engine/ui/rect_transform.h"

namespace tovak::engine::tween {

namespace {

using engine::detail::ValueTweener;

// Swings through the given offsets from the start value and back onto it, easing in and out of each.
class OffsetTweener final : public ValueTweener<Vector3> {
 public:
  void SetupShape(bool snapOffsets) { snap_ = snapOffsets; }
  // Filled in place once set up, its room from the kept lists.
  std::vector<Vector3>& peaks() { return peaks_; }
  // Where a rotation's getter keeps the rotation it started from (the offsets turn from it).
  Quaternion* rotationStart() { return &rotation_start_; }
  // Recycle leaves peaks_ empty and without room, so a ResetForReuse after this finds nothing to
  // give back and the same list is not kept twice.
  void Release() override {
    ValueTweener::Release();
    engine::detail::ListPool<Vector3>::Recycle(peaks_);
  }
  void ResetForReuse() override {
    ValueTweener::ResetForReuse();
    engine::detail::ListPool<Vector3>::Recycle(peaks_);
    // MakeLocalRotation does not call SetupShape, so a flag left from an earlier tween would snap
    // its degrees.
    snap_ = false;
    rotation_start_ = Quaternion::identity();
  }

 protected:
  // Replaces the zero end handed to Setup: the value finishes where it began.
  void AdjustEnd() override { end_ = start_; }
  Vector3 ValueAt(double k) const override {
    // Returning the start untouched, before any blending or snapping, is what makes the landing
    // exact. Written as !(k > 0), the test also catches NaN, and an ease that overshoots past 1 or
    // below 0 rests on the start there.
    if (!(k > 0) || k >= 1 || peaks_.empty()) return start_;
    const size_t segments = peaks_.size() + 1;
    const double x = k * static_cast<double>(segments);
    // With three peaks there are four legs, so k = 0.625 gives x = 2.5: half way along leg 2, from
    // peaks_[1] to peaks_[2]. The min guards against x rounding up to the leg count when k is just
    // below 1.
    const size_t segment = std::min(segments - 1, static_cast<size_t>(x));
    const double s = x - static_cast<double>(segment);
    // The first leg leaves from a zero offset and the last one returns to it; neither has a peak
    // on that side.
    const Vector3 from = segment == 0 ? Vector3{} : peaks_[segment - 1];
    const Vector3 to = segment + 1 == segments ? Vector3{} : peaks_[segment];
    // Half a cosine wave: 0 at s = 0, 0.5 at s = 0.5 and 1 at s = 1, flat at both ends, so the
    // value slows down into a peak and out of it.
    const float w = static_cast<float>((1 - std::cos(std::numbers::pi * s)) / 2);
    Vector3 offset = from + (to - from) * w;
    // The offset is snapped, not the sum, so a start value with a fraction keeps that fraction
    // throughout.
    if (snap_) offset = engine::detail::Snap(offset);
    return start_ + offset;
  }

 private:
  std::vector<Vector3> peaks_;
  bool snap_ = false;
  Quaternion rotation_start_ = Quaternion::identity();
};

// Rounds halves up, so vibrato 10 over 0.25 s gives 3 peaks. Negative input counts as 0 and still
// yields one peak, which keeps the divisions by the count valid; the cap of 10000 bounds the list
// and is applied before the cast to int.
int PeakCount(int vibrato, float duration) {
  const double peaks = std::round(static_cast<double>(std::max(0, vibrato)) * std::max(0.0f, duration));
  return std::max(1, static_cast<int>(std::min(peaks, 10000.0)));
}

// Appends to `peaks`, so the list must come in empty. Four peaks at elasticity 0.5 are 1, -0.375,
// 0.5 and -0.125 times the punch; at elasticity 0 the odd peaks are zero and the value returns to
// its start between swings.
void PunchPeaks(std::vector<Vector3>& peaks, Vector3 punch, float duration, int vibrato, float elasticity) {
  const int count = PeakCount(vibrato, duration);
  const float back = -std::clamp(elasticity, 0.0f, 1.0f);
  engine::detail::ListPool<Vector3>::Reserve(peaks, static_cast<size_t>(count));
  for (int j = 0; j < count; ++j) {
    // Runs from 1 down to 1/count and does not reach 0, as the closing leg in ValueAt makes the
    // return.
    const float size = static_cast<float>(count - j) / static_cast<float>(count);
    peaks.push_back(punch * (size * (j % 2 == 0 ? 1.0f : back)));
  }
}

// Draws from Random in a fixed order: the first angle, then a turn for each later peak, plus a
// tilt per peak when three axes are in use. Changing the order or number of draws changes the
// shake a seed produces.
void ShakePeaks(std::vector<Vector3>& peaks, Vector3 strength, float duration, int vibrato, float randomness,
                bool fadeOut) {
  const int count = PeakCount(vibrato, duration);
  const float spread = std::clamp(randomness, 0.0f, 180.0f);
  float* axes[3];
  engine::detail::ListPool<Vector3>::Reserve(peaks, static_cast<size_t>(count));
  // Fits in the room just reserved, and the zeros are what axes without strength keep.
  peaks.assign(static_cast<size_t>(count), Vector3{});
  float angle = Random::Range(0.0f, 360.0f);
  for (int j = 0; j < count; ++j) {
    // With a spread of 0 the direction flips exactly, 30 then 210 then 390 degrees, and the shake
    // stays on one line; with 180 the next direction can be any.
    if (j > 0) angle += 180 + Random::Range(-spread, spread);
    const float a = angle * Mathf::Deg2Rad;
    Vector3& peak = peaks[static_cast<size_t>(j)];
    // Collects the components that have strength, in x, y, z order, so the cases below need not
    // know which they are. Strength (0, 4, 2) makes axes[0] the y and axes[1] the z; with no
    // strength at all the peak stays zero.
    int used = 0;
    if (strength.x != 0) axes[used++] = &peak.x;
    if (strength.y != 0) axes[used++] = &peak.y;
    if (strength.z != 0) axes[used++] = &peak.z;
    if (used == 1) {
      *axes[0] = std::cos(a);
    } else if (used == 2) {
      *axes[0] = std::cos(a);
      *axes[1] = std::sin(a);
    } else if (used == 3) {
      // Tilts the direction out of the plane of the first two axes by up to half the spread, 45
      // degrees at a randomness of 90. The cos(b) factors keep its length at 1.
      const float b = Random::Range(-spread, spread) / 2 * Mathf::Deg2Rad;
      *axes[0] = std::cos(a) * std::cos(b);
      *axes[1] = std::sin(a) * std::cos(b);
      *axes[2] = std::sin(b);
    }
    const float size = fadeOut ? static_cast<float>(count - j) / static_cast<float>(count) : 1.0f;
    // The direction's components lie within -1 to 1, so a peak stays within the strength on each
    // axis.
    peak = Vector3::Scale(peak, strength) * size;
  }
}

// The two shapes carry the parameters that differ between punches and shakes; their type picks the
// FillPeaks overload, which lets both share the Make templates.
struct PunchShape {
  Vector3 punch;
  int vibrato;
  float elasticity;
};
struct ShakeShape {
  Vector3 strength;
  int vibrato;
  float randomness;
  bool fadeOut;
};
void FillPeaks(std::vector<Vector3>& peaks, const PunchShape& p, float duration) {
  PunchPeaks(peaks, p.punch, duration, p.vibrato, p.elasticity);
}
void FillPeaks(std::vector<Vector3>& peaks, const ShakeShape& s, float duration) {
  ShakePeaks(peaks, s.strength, duration, s.vibrato, s.randomness, s.fadeOut);
}

// A null target leaves the tween without one, as the generic Punch and Shake do.
template <class Shape>
Tween Make(std::function<Vector3()> getter, std::function<void(Vector3)> setter, const Shape& shape, float duration,
           bool snapping, const Object* target) {
  auto core = detail::Start<OffsetTweener>();
  core->Setup(std::move(getter), std::move(setter), Vector3{}, duration);
  core->SetupShape(snapping);
  // The count comes from the duration given here, and the finished list is then stretched over the
  // tween's progress.
  FillPeaks(core->peaks(), shape, duration);
  if (target) core->SetTarget(target);
  return Tween(core);
}

// Local rotation as an offset in degrees from the rotation it had when the tween started, so that the
// end is exactly that rotation. The start rotation lives in the tween's own state.
template <class Shape>
Tween MakeLocalRotation(Transform* transform, const Shape& shape, float duration) {
  auto core = detail::Start<OffsetTweener>();
  // Both lambdas point into the tween's own state, so they must not outlive it. The setter relies
  // on the getter having run first: until then *start is the identity.
  Quaternion* start = core->rotationStart();
  core->Setup(
      [transform, start] {
        *start = transform->localRotation();
        // A zero start makes the tweened value a pure offset, and Euler of zero degrees leaves
        // *start unturned at the end.
        return Vector3{};
      },
      [transform, start](Vector3 degrees) { transform->SetLocalRotation(*start * Quaternion::Euler(degrees)); },
      Vector3{}, duration);
  FillPeaks(core->peaks(), shape, duration);
  core->SetTarget(transform);
  return Tween(core);
}

// These accessors capture the raw component pointer, so the component must be alive whenever the
// tween reads or writes it.
std::function<Vector3()> LocalPositionOf(Transform* t) { return [t] { return t->localPosition(); }; }
std::function<void(Vector3)> SetLocalPositionOf(Transform* t) { return [t](Vector3 v) { t->SetLocalPosition(v); }; }
std::function<Vector3()> LocalScaleOf(Transform* t) { return [t] { return t->localScale(); }; }
std::function<void(Vector3)> SetLocalScaleOf(Transform* t) { return [t](Vector3 v) { t->SetLocalScale(v); }; }
std::function<Vector3()> AnchoredOf(RectTransform* r) { return [r] { return Vector3(r->anchoredPosition()); }; }
// Drops z again, which AnchoredOf only adds so that 2D values can use the Vector3 tweener.
std::function<void(Vector3)> SetAnchoredOf(RectTransform* r) {
  return [r](Vector3 v) { r->SetAnchoredPosition(static_cast<Vector2>(v)); };
}

}  // namespace

Tween Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch, float duration,
            int vibrato, float elasticity) {
  return Make(std::move(getter), std::move(setter), PunchShape{punch, vibrato, elasticity}, duration, false,
              nullptr);
}

Tween Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration, Vector3 strength,
            int vibrato, float randomness, bool snapping, bool fadeOut) {
  return Make(std::move(getter), std::move(setter), ShakeShape{strength, vibrato, randomness, fadeOut},
              duration, snapping, nullptr);
}

Tween PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity, bool snapping) {
  return Make(LocalPositionOf(t), SetLocalPositionOf(t), PunchShape{punch, vibrato, elasticity}, duration,
              snapping, t);
}

Tween PunchAnchoredPosition(RectTransform* r, Vector2 punch, float duration, int vibrato, float elasticity,
                            bool snapping) {
  return Make(AnchoredOf(r), SetAnchoredOf(r), PunchShape{punch, vibrato, elasticity}, duration, snapping, r);
}

Tween PunchScale(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
  return Make(LocalScaleOf(t), SetLocalScaleOf(t), PunchShape{punch, vibrato, elasticity}, duration, false,
              t);
}

Tween PunchRotation(Transform* t, Vector3 punchDegrees, float duration, int vibrato, float elasticity) {
  return MakeLocalRotation(t, PunchShape{punchDegrees, vibrato, elasticity}, duration);
}

// Zero strength on z puts ShakePeaks in its two-axis case, leaving the local z as it was.
Tween ShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness, bool snapping,
                    bool fadeOut) {
  return ShakePosition(t, duration, Vector3(strength, strength, 0), vibrato, randomness, snapping, fadeOut);
}
Tween ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato, float randomness, bool snapping,
                    bool fadeOut) {
  return Make(LocalPositionOf(t), SetLocalPositionOf(t), ShakeShape{strength, vibrato, randomness, fadeOut},
              duration, snapping, t);
}

Tween ShakeAnchoredPosition(RectTransform* r, float duration, float strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
  return ShakeAnchoredPosition(r, duration, Vector2(strength, strength), vibrato, randomness, snapping, fadeOut);
}
// The 2D strength widens to a Vector3 with z at 0, so this too takes the two-axis case.
Tween ShakeAnchoredPosition(RectTransform* r, float duration, Vector2 strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
  return Make(AnchoredOf(r), SetAnchoredOf(r), ShakeShape{strength, vibrato, randomness, fadeOut}, duration,
              snapping, r);
}

// With z alone in use, a peak is the cosine of the drawn angle times the strength, so it may fall
// well short of the full strength.
Tween ShakeRotation(Transform* t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  return ShakeRotation(t, duration, Vector3(0, 0, strength), vibrato, randomness, fadeOut);
}
Tween ShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
  return MakeLocalRotation(t, ShakeShape{strength, vibrato, randomness, fadeOut}, duration);
}

// The z scale gets no strength and is left unchanged.
Tween ShakeScale(Transform* t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  return ShakeScale(t, duration, Vector3(strength, strength, 0), vibrato, randomness, fadeOut);
}
Tween ShakeScale(Transform* t, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
  return Make(LocalScaleOf(t), SetLocalScaleOf(t), ShakeShape{strength, vibrato, randomness, fadeOut},
              duration, false, t);
}

}  // namespace tovak::engine::tween
