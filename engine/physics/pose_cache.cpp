#include "engine/physics/pose_cache.h"

#include <cmath>

#include "engine/core/transform.h"

namespace tovak::engine {

float ZAngle(const Quaternion& q) {
  if (q.z == 0 && q.w >= 0) return 0;
  float angle = 2 * std::atan2(q.z, q.w);
  if (angle > Mathf::PI) angle -= 2 * Mathf::PI;
  if (angle <= -Mathf::PI) angle += 2 * Mathf::PI;
  return angle;
}

PoseCache::Parent& PoseCache::ParentOf(const Transform& transform) {
  const Transform* parent = transform.parent();
  if (!parent) return root_;
  const auto bits = reinterpret_cast<uintptr_t>(parent);
  Parent& entry = parents_[((bits >> 4) ^ (bits >> 12)) % parents_.size()];
  if (entry.transform == parent && entry.stamp == stamp_) return entry;
  entry.transform = parent;
  entry.stamp = stamp_;
  entry.toWorld = parent->localToWorldMatrix();
  entry.hasToLocal = false;
  entry.angle = std::atan2(entry.toWorld.m[0][1], entry.toWorld.m[0][0]);
  const Vector3 scale = parent->lossyScale();
  entry.scale = {scale.x, scale.y};
  return entry;
}

Pose2D PoseCache::Read(const Transform& transform) {
  const Parent& parent = ParentOf(transform);
  const Vector3 world = parent.toWorld.MultiplyPoint(transform.localPosition());
  const Vector3 scale = transform.localScale();
  return {{world.x, world.y},
          parent.angle + ZAngle(transform.localRotation()),
          {parent.scale.x * scale.x, parent.scale.y * scale.y}};
}

Pose2D PoseCache::Write(Transform& transform, Vector2 position, std::optional<float> angle) {
  Parent& parent = ParentOf(transform);
  if (!parent.hasToLocal) {
    parent.toLocal = parent.toWorld.InverseAffine();
    parent.hasToLocal = true;
  }
  const float worldZ = parent.toWorld.MultiplyPoint(transform.localPosition()).z;
  transform.SetLocalPosition(parent.toLocal.MultiplyPoint({position.x, position.y, worldZ}));
  if (angle) transform.SetLocalRotation(Quaternion::Euler(0, 0, (*angle - parent.angle) * Mathf::Rad2Deg));
  const Pose2D now = Read(transform);
  // The children of a moved transform read their parent afresh.
  if (transform.childCount() > 0) BeginPass();
  return now;
}

}  // namespace tovak::engine
