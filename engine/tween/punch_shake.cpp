#include "engine/tween/punch_shake.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/async/small_blocks.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/tween/value_tweener.h"
#include "engine/ui/rect_transform.h"

namespace tovak::engine::tween {

namespace {

using engine::detail::ValueTweener;

// Swings through the given offsets from the start value and back onto it, easing in and out of each.
class OffsetTweener final : public ValueTweener<Vector3> {
 public:
  OffsetTweener(std::function<Vector3()> getter, std::function<void(Vector3)> setter, std::vector<Vector3> peaks,
                float duration, bool snapOffsets)
      : ValueTweener(std::move(getter), std::move(setter), Vector3{}, duration),
        peaks_(std::move(peaks)),
        snap_(snapOffsets) {}

 protected:
  void AdjustEnd() override { end_ = start_; }
  Vector3 ValueAt(double k) const override {
    if (!(k > 0) || k >= 1 || peaks_.empty()) return start_;
    const size_t segments = peaks_.size() + 1;
    const double x = k * static_cast<double>(segments);
    const size_t segment = std::min(segments - 1, static_cast<size_t>(x));
    const double s = x - static_cast<double>(segment);
    const Vector3 from = segment == 0 ? Vector3{} : peaks_[segment - 1];
    const Vector3 to = segment + 1 == segments ? Vector3{} : peaks_[segment];
    const float w = static_cast<float>((1 - std::cos(std::numbers::pi * s)) / 2);
    Vector3 offset = from + (to - from) * w;
    if (snap_) offset = engine::detail::Snap(offset);
    return start_ + offset;
  }

 private:
  std::vector<Vector3> peaks_;
  bool snap_;
};

int PeakCount(int vibrato, float duration) {
  const double peaks = std::round(static_cast<double>(std::max(0, vibrato)) * std::max(0.0f, duration));
  return std::max(1, static_cast<int>(std::min(peaks, 10000.0)));
}

std::vector<Vector3> PunchPeaks(Vector3 punch, float duration, int vibrato, float elasticity) {
  const int count = PeakCount(vibrato, duration);
  const float back = -std::clamp(elasticity, 0.0f, 1.0f);
  std::vector<Vector3> peaks;
  peaks.reserve(static_cast<size_t>(count));
  for (int j = 0; j < count; ++j) {
    const float size = static_cast<float>(count - j) / static_cast<float>(count);
    peaks.push_back(punch * (size * (j % 2 == 0 ? 1.0f : back)));
  }
  return peaks;
}

std::vector<Vector3> ShakePeaks(Vector3 strength, float duration, int vibrato, float randomness, bool fadeOut) {
  const int count = PeakCount(vibrato, duration);
  const float spread = std::clamp(randomness, 0.0f, 180.0f);
  float* axes[3];
  std::vector<Vector3> peaks(static_cast<size_t>(count));
  float angle = Random::Range(0.0f, 360.0f);
  for (int j = 0; j < count; ++j) {
    if (j > 0) angle += 180 + Random::Range(-spread, spread);
    const float a = angle * Mathf::Deg2Rad;
    Vector3& peak = peaks[static_cast<size_t>(j)];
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
      const float b = Random::Range(-spread, spread) / 2 * Mathf::Deg2Rad;
      *axes[0] = std::cos(a) * std::cos(b);
      *axes[1] = std::sin(a) * std::cos(b);
      *axes[2] = std::sin(b);
    }
    const float size = fadeOut ? static_cast<float>(count - j) / static_cast<float>(count) : 1.0f;
    peak = Vector3::Scale(peak, strength) * size;
  }
  return peaks;
}

Tween Make(std::function<Vector3()> getter, std::function<void(Vector3)> setter, std::vector<Vector3> peaks,
           float duration, bool snapping, const Object* target) {
  // From the kept small blocks: the tweens a win starts allocate no core once warm.
  auto core = std::allocate_shared<OffsetTweener>(engine::detail::SmallBlockAllocator<OffsetTweener>(), std::move(getter), std::move(setter), std::move(peaks), duration, snapping);
  if (target) core->SetTarget(target);
  detail::Register(core);
  return Tween(core);
}

// Local rotation as an offset in degrees from the rotation it had when the tween started, so that the
// end is exactly that rotation.
struct RotationOffset {
  std::function<Vector3()> getter;
  std::function<void(Vector3)> setter;
};
RotationOffset LocalRotationOffset(Transform* transform) {
  auto start = std::make_shared<Quaternion>();
  return {[transform, start] {
            *start = transform->localRotation();
            return Vector3{};
          },
          [transform, start](Vector3 degrees) { transform->SetLocalRotation(*start * Quaternion::Euler(degrees)); }};
}

std::function<Vector3()> LocalPositionOf(Transform* t) { return [t] { return t->localPosition(); }; }
std::function<void(Vector3)> SetLocalPositionOf(Transform* t) { return [t](Vector3 v) { t->SetLocalPosition(v); }; }
std::function<Vector3()> LocalScaleOf(Transform* t) { return [t] { return t->localScale(); }; }
std::function<void(Vector3)> SetLocalScaleOf(Transform* t) { return [t](Vector3 v) { t->SetLocalScale(v); }; }
std::function<Vector3()> AnchoredOf(RectTransform* r) { return [r] { return Vector3(r->anchoredPosition()); }; }
std::function<void(Vector3)> SetAnchoredOf(RectTransform* r) {
  return [r](Vector3 v) { r->SetAnchoredPosition(static_cast<Vector2>(v)); };
}

}  // namespace

Tween Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch, float duration,
            int vibrato, float elasticity) {
  return Make(std::move(getter), std::move(setter), PunchPeaks(punch, duration, vibrato, elasticity), duration, false,
              nullptr);
}

Tween Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration, Vector3 strength,
            int vibrato, float randomness, bool snapping, bool fadeOut) {
  return Make(std::move(getter), std::move(setter), ShakePeaks(strength, duration, vibrato, randomness, fadeOut),
              duration, snapping, nullptr);
}

Tween PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity, bool snapping) {
  return Make(LocalPositionOf(t), SetLocalPositionOf(t), PunchPeaks(punch, duration, vibrato, elasticity), duration,
              snapping, t);
}

Tween PunchAnchoredPosition(RectTransform* r, Vector2 punch, float duration, int vibrato, float elasticity,
                            bool snapping) {
  return Make(AnchoredOf(r), SetAnchoredOf(r), PunchPeaks(punch, duration, vibrato, elasticity), duration, snapping, r);
}

Tween PunchScale(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
  return Make(LocalScaleOf(t), SetLocalScaleOf(t), PunchPeaks(punch, duration, vibrato, elasticity), duration, false,
              t);
}

Tween PunchRotation(Transform* t, Vector3 punchDegrees, float duration, int vibrato, float elasticity) {
  RotationOffset rotation = LocalRotationOffset(t);
  return Make(std::move(rotation.getter), std::move(rotation.setter),
              PunchPeaks(punchDegrees, duration, vibrato, elasticity), duration, false, t);
}

Tween ShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness, bool snapping,
                    bool fadeOut) {
  return ShakePosition(t, duration, Vector3(strength, strength, 0), vibrato, randomness, snapping, fadeOut);
}
Tween ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato, float randomness, bool snapping,
                    bool fadeOut) {
  return Make(LocalPositionOf(t), SetLocalPositionOf(t), ShakePeaks(strength, duration, vibrato, randomness, fadeOut),
              duration, snapping, t);
}

Tween ShakeAnchoredPosition(RectTransform* r, float duration, float strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
  return ShakeAnchoredPosition(r, duration, Vector2(strength, strength), vibrato, randomness, snapping, fadeOut);
}
Tween ShakeAnchoredPosition(RectTransform* r, float duration, Vector2 strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
  return Make(AnchoredOf(r), SetAnchoredOf(r), ShakePeaks(strength, duration, vibrato, randomness, fadeOut), duration,
              snapping, r);
}

Tween ShakeRotation(Transform* t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  return ShakeRotation(t, duration, Vector3(0, 0, strength), vibrato, randomness, fadeOut);
}
Tween ShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
  RotationOffset rotation = LocalRotationOffset(t);
  return Make(std::move(rotation.getter), std::move(rotation.setter),
              ShakePeaks(strength, duration, vibrato, randomness, fadeOut), duration, false, t);
}

Tween ShakeScale(Transform* t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  return ShakeScale(t, duration, Vector3(strength, strength, 0), vibrato, randomness, fadeOut);
}
Tween ShakeScale(Transform* t, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
  return Make(LocalScaleOf(t), SetLocalScaleOf(t), ShakePeaks(strength, duration, vibrato, randomness, fadeOut),
              duration, false, t);
}

}  // namespace tovak::engine::tween
