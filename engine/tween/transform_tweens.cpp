/*
 * Builds tweens that move, scale and turn a transform or send it along a path. Each public
 * function picks a getter and a setter for one property and passes them to Make, which sets up a
 * core and returns a handle to it. Plain vector and single axis tweens use the general value core;
 * rotations and paths use subclasses that rework the end value from the start value in AdjustEnd.
 * The accessors hold a bare pointer to the transform and don't keep it alive.
 */
#include "engine/tween/transform_tweens.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/tween/value_tweener.h"

namespace tovak::engine::tween {

namespace {

using engine::detail::ValueTweener;

// Core decides how values are worked out between start and end. Extra arguments go to its
// SetupShape, which the plain ValueTweener case skips at compile time. The transform becomes the
// target, the key by which a kill finds the tween.
template <class T, class Core = ValueTweener<T>, class... Extra>
Tween Make(Transform* target, std::function<T()> getter, std::function<void(T)> setter, T end, float duration,
           Extra&&... extra) {
  auto core = detail::Start<Core>();
  core->Setup(std::move(getter), std::move(setter), end, duration);
  if constexpr (sizeof...(Extra) > 0) core->SetupShape(std::forward<Extra>(extra)...);
  core->SetTarget(target);
  return Tween(core);
}

// Euler angles, the end moved round for the shortest way when asked.
class RotationTweener final : public ValueTweener<Vector3> {
 public:
  void SetupShape(RotateMode mode) { mode_ = mode; }

 protected:
  // Needs start_ to be read already. Relative ends and FastBeyond360 ends stay as given, so they
  // may turn more than 180 degrees.
  void AdjustEnd() override {
    if (relative || mode_ != RotateMode::Fast) return;
    // Brings the turn into (-180, 180]. From 350 to 10, fmod gives -340, which becomes +20, so the
    // end is 370 and the tween passes through 360. An exact half turn goes the positive way: -180
    // becomes +180. The result may lie outside [0, 360).
    auto shortest = [](float from, float to) {
      float delta = std::fmod(to - from, 360.0f);
      if (delta > 180) delta -= 360;
      if (delta <= -180) delta += 360;
      return from + delta;
    };
    end_ = {shortest(start_.x, end_.x), shortest(start_.y, end_.y), shortest(start_.z, end_.z)};
  }

 private:
  RotateMode mode_ = RotateMode::Fast;
};

// Along a polyline from the start value through the points, at an even speed.
class PathTweener final : public ValueTweener<Vector3> {
 public:
  void SetupShape(std::vector<Vector3> points) { points_ = std::move(points); }
  // Both lists are emptied so that a reused core doesn't carry an earlier path into its next one.
  void ResetForReuse() override {
    ValueTweener::ResetForReuse();
    points_.clear();
    lengths_.clear();
  }

 protected:
  // Rewrites points_ in place, so it must run once per path. Relative points are offset before the
  // start is put in front, or the start would be added to itself. Afterwards lengths_[i] is the
  // distance along the path to points_[i]; points 3 and then 4 apart give 0, 3, 7. With no points
  // given, the path is just the start and the transform stays there.
  void AdjustEnd() override {
    if (relative)
      for (Vector3& p : points_) p = start_ + p;
    points_.insert(points_.begin(), start_);
    end_ = points_.back();
    lengths_.assign(1, 0.0);
    for (size_t i = 1; i < points_.size(); ++i)
      lengths_.push_back(lengths_.back() + (points_[i] - points_[i - 1]).magnitude());
  }
  Vector3 ValueAt(double k) const override {
    // An ease that overshoots is held at the path's ends. Returning end_ itself gives the exact
    // last point, without rounding.
    if (k >= 1) return end_;
    if (!(k > 0) || points_.size() < 2 || lengths_.back() <= 0) return points_.empty() ? start_ : points_.front();
    const double along = k * lengths_.back();
    // Finds the first point further along than the wanted distance, which passes over segments of
    // no length. With lengths 0, 3, 7 and k 0.5, along is 3.5, the segment is 2 and s is 0.5 / 4 =
    // 0.125. The clamp keeps the index valid if rounding puts along at the total.
    const size_t i = static_cast<size_t>(std::upper_bound(lengths_.begin(), lengths_.end(), along) - lengths_.begin());
    const size_t segment = std::clamp<size_t>(i, 1, points_.size() - 1);
    const double span = lengths_[segment] - lengths_[segment - 1];
    const float s = span > 0 ? static_cast<float>((along - lengths_[segment - 1]) / span) : 1.0f;
    return points_[segment - 1] + (points_[segment] - points_[segment - 1]) * s;
  }

 private:
  std::vector<Vector3> points_;
  std::vector<double> lengths_;
};

std::function<Vector3()> World(Transform* t) { return [t] { return t->position(); }; }
std::function<void(Vector3)> SetWorld(Transform* t) { return [t](Vector3 v) { t->SetPosition(v); }; }
std::function<Vector3()> Local(Transform* t) { return [t] { return t->localPosition(); }; }
std::function<void(Vector3)> SetLocal(Transform* t) { return [t](Vector3 v) { t->SetLocalPosition(v); }; }

// Plain functions, unlike the closures above, because Axis takes its accessors as template
// arguments.
Vector3 GetWorld(Transform* t) { return t->position(); }
void PutWorld(Transform* t, Vector3 v) { t->SetPosition(v); }
Vector3 GetLocal(Transform* t) { return t->localPosition(); }
void PutLocal(Transform* t, Vector3 v) { t->SetLocalPosition(v); }
Vector3 GetScale(Transform* t) { return t->localScale(); }
void PutScale(Transform* t, Vector3 v) { t->SetLocalScale(v); }

// One axis of a vector property: the other axes are read again at every step.
// NOTE: the accessors are template arguments so that each function holds only the transform and the
// axis, which std::function keeps in place without allocating.
template <Vector3 (*Get)(Transform*), void (*Set)(Transform*, Vector3)>
Tween Axis(Transform* t, float Vector3::*axis, float end, float duration) {
  return Make<float>(
      t, [t, axis] { return Get(t).*axis; },
      [t, axis](float v) {
        // Reading the vector just before writing keeps changes made to the other two axes while
        // the tween runs.
        Vector3 value = Get(t);
        value.*axis = v;
        Set(t, value);
      },
      end, duration);
}

}  // namespace

Tween MoveTo(Transform* t, Vector3 end, float duration) { return Make<Vector3>(t, World(t), SetWorld(t), end, duration); }
Tween MoveXTo(Transform* t, float end, float duration) { return Axis<GetWorld, PutWorld>(t, &Vector3::x, end, duration); }
Tween MoveYTo(Transform* t, float end, float duration) { return Axis<GetWorld, PutWorld>(t, &Vector3::y, end, duration); }
Tween MoveZTo(Transform* t, float end, float duration) { return Axis<GetWorld, PutWorld>(t, &Vector3::z, end, duration); }
Tween LocalMoveTo(Transform* t, Vector3 end, float duration) {
  return Make<Vector3>(t, Local(t), SetLocal(t), end, duration);
}
Tween LocalMoveXTo(Transform* t, float end, float duration) {
  return Axis<GetLocal, PutLocal>(t, &Vector3::x, end, duration);
}
Tween LocalMoveYTo(Transform* t, float end, float duration) {
  return Axis<GetLocal, PutLocal>(t, &Vector3::y, end, duration);
}
Tween LocalMoveZTo(Transform* t, float end, float duration) {
  return Axis<GetLocal, PutLocal>(t, &Vector3::z, end, duration);
}

Tween ScaleTo(Transform* t, Vector3 end, float duration) {
  return Make<Vector3>(
      t, [t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, end, duration);
}
Tween ScaleTo(Transform* t, float end, float duration) { return ScaleTo(t, Vector3(end, end, end), duration); }
Tween ScaleXTo(Transform* t, float end, float duration) { return Axis<GetScale, PutScale>(t, &Vector3::x, end, duration); }
Tween ScaleYTo(Transform* t, float end, float duration) { return Axis<GetScale, PutScale>(t, &Vector3::y, end, duration); }
Tween ScaleZTo(Transform* t, float end, float duration) { return Axis<GetScale, PutScale>(t, &Vector3::z, end, duration); }

// The three angles are tweened separately and turned into a quaternion at each write, so this
// isn't a slerp. The mode is passed on to RotationTweener through SetupShape.
Tween RotateTo(Transform* t, Vector3 endDegrees, float duration, RotateMode mode) {
  return Make<Vector3, RotationTweener>(
      t, [t] { return t->rotation().eulerAngles(); }, [t](Vector3 v) { t->SetRotation(Quaternion::Euler(v)); },
      endDegrees, duration, mode);
}
Tween LocalRotateTo(Transform* t, Vector3 endDegrees, float duration, RotateMode mode) {
  return Make<Vector3, RotationTweener>(
      t, [t] { return t->localEulerAngles(); }, [t](Vector3 v) { t->SetLocalEulerAngles(v); }, endDegrees, duration,
      mode);
}

Tween PathTo(Transform* t, std::vector<Vector3> points, float duration) {
  // The end passed here is provisional, since AdjustEnd replaces it with the last point of the
  // finished path. The empty check is needed because back() on an empty vector is undefined.
  const Vector3 last = points.empty() ? Vector3{} : points.back();
  return Make<Vector3, PathTweener>(t, World(t), SetWorld(t), last, duration, std::move(points));
}
Tween LocalPathTo(Transform* t, std::vector<Vector3> points, float duration) {
  const Vector3 last = points.empty() ? Vector3{} : points.back();
  return Make<Vector3, PathTweener>(t, Local(t), SetLocal(t), last, duration, std::move(points));
}

}  // namespace tovak::engine::tween
