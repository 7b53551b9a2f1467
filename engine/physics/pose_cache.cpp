/*
 * Turns transforms into 2D world poses and writes such poses back as local position and rotation.
 * Both directions first fetch the parent's entry, which holds its matrix and angle for one world
 * version. A read adds the parent's angle to the local one; a write goes through the parent's
 * inverse, then reads the result back.
 */
#include "engine/physics/pose_cache.h"

#include <cmath>

#include "engine/core/game_object.h"

namespace tovak::engine {

float ZAngle(const Quaternion& q) {
  if (q.z == 0 && q.w >= 0) return 0;
  float angle = 2 * std::atan2(q.z, q.w);
  // Doubling atan2 gives up to 2 pi either way: z 0.707, w -0.707 gives 3 pi / 2, folded here to
  // -pi / 2.
  if (angle > Mathf::PI) angle -= 2 * Mathf::PI;
  if (angle <= -Mathf::PI) angle += 2 * Mathf::PI;
  return angle;
}

inline PoseCache::Parent& PoseCache::ParentOf(const Transform& transform) {
  // The object's parent, read inline: this runs once per body per pass.
  const GameObject* parentObject = transform.gameObject()->parent();
  if (!parentObject) return root_;
  const Transform* parent = parentObject->transform();
  const uint64_t version = parent->worldVersion();
  if (last_parent_ && last_parent_->transform == parent && last_parent_->version == version) return *last_parent_;
  return LookUpParent(parent, version);
}

PoseCache::Parent& PoseCache::LookUpParent(const Transform* parent, uint64_t version) {
  const auto bits = reinterpret_cast<uintptr_t>(parent);
  // Each parent has one slot, and two that share it overwrite each other, so a returned reference
  // holds only until the next lookup.
  Parent& entry = parents_[((bits >> 4) ^ (bits >> 12)) % parents_.size()];
  last_parent_ = &entry;
  if (entry.transform == parent && entry.version == version) return entry;
  entry.transform = parent;
  entry.version = version;
  entry.toWorld = parent->localToWorldMatrix();
  // The inverse belongs to the old matrix now; Write makes a new one when first needed.
  entry.hasToLocal = false;
  entry.angle = std::atan2(entry.toWorld.m[0][1], entry.toWorld.m[0][0]);
  return entry;
}

Pose2D PoseCache::Read(const Transform& transform) { return Read(transform, ParentOf(transform)); }

Pose2D PoseCache::Read(const Transform& transform, const Parent& parent) const {
  const Vector3 world = transform.position();
  const Vector3 scale = transform.lossyScale();
  return {{world.x, world.y}, parent.angle + ZAngle(transform.localRotation()), {scale.x, scale.y}};
}

Pose2D PoseCache::Write(Transform& transform, PoseKey& key, Vector2 position, std::optional<float> angle) {
  Parent& parent = ParentOf(transform);
  if (!parent.hasToLocal) {
    parent.toLocal = parent.toWorld.InverseAffine();
    parent.hasToLocal = true;
  }
  const float worldZ = transform.position().z;
  const Vector3 local = parent.toLocal.MultiplyPoint({position.x, position.y, worldZ});
  // Under a parent scaled to nothing there is no local place for a world one: the transform is left.
  if (!std::isfinite(local.x) || !std::isfinite(local.y) || !std::isfinite(local.z)) {
    key = {&transform, transform.worldVersion()};
    return Read(transform, parent);
  }
  transform.SetLocalPosition(local);
  if (angle) transform.SetLocalRotation(Quaternion::Euler(0, 0, (*angle - parent.angle) * Mathf::Rad2Deg));
  // Taken after both setters, so the next ReadIfChanged doesn't report this write as a change.
  key = {&transform, transform.worldVersion()};
  return Read(transform, parent);
}

}  // namespace tovak::engine
