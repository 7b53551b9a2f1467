#include "engine/physics/pose_cache.h"

#include <cmath>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace tovak::engine {
namespace {

// Bitwise (the float types have no padding): a change of a zero's sign or of a NaN still counts.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A key's fields leave no padding between them, so it compares as bytes too.
static_assert(sizeof(PoseKey) == 3 * sizeof(void*) + sizeof(uint64_t) + 16 * sizeof(float));

}  // namespace

float ZAngle(const Quaternion& q) {
  if (q.z == 0 && q.w >= 0) return 0;
  float angle = 2 * std::atan2(q.z, q.w);
  if (angle > Mathf::PI) angle -= 2 * Mathf::PI;
  if (angle <= -Mathf::PI) angle += 2 * Mathf::PI;
  return angle;
}

inline PoseCache::Parent& PoseCache::ParentOf(const Transform& transform) {
  // The object's parent, read inline: this runs once per body per pass.
  const GameObject* parentObject = transform.gameObject()->parent();
  if (!parentObject) return root_;
  const Transform* parent = parentObject->transform();
  if (last_parent_ && last_parent_->transform == parent && last_parent_->stamp == stamp_) return *last_parent_;
  return LookUpParent(parent);
}

PoseCache::Parent& PoseCache::LookUpParent(const Transform* parent) {
  const auto bits = reinterpret_cast<uintptr_t>(parent);
  Parent& entry = parents_[((bits >> 4) ^ (bits >> 12)) % parents_.size()];
  last_parent_ = &entry;
  if (entry.transform == parent && entry.stamp == stamp_) return entry;
  if (entry.transform != parent) {
    entry.transform = parent;
    entry.rect = AsRectTransform(parent);
    entry.version = 0;
  }
  entry.stamp = stamp_;
  const Matrix4x4 toWorld = parent->localToWorldMatrix();
  const Rect bounds = entry.rect ? entry.rect->rect() : Rect{};
  if (entry.version == 0 || !SameBits(toWorld, entry.toWorld) || !SameBits(bounds, entry.bounds)) {
    entry.version = next_version_++;
    entry.toWorld = toWorld;
    entry.bounds = bounds;
    entry.hasToLocal = false;
    entry.angle = std::atan2(toWorld.m[0][1], toWorld.m[0][0]);
    const Vector3 scale = parent->lossyScale();
    entry.scale = {scale.x, scale.y};
  }
  return entry;
}

Pose2D PoseCache::Read(const Transform& transform) { return Read(transform, ParentOf(transform)); }

Pose2D PoseCache::Read(const Transform& transform, const Parent& parent) {
  // A rect's local position from the parent's rect read in this pass, not by walking up the chain again.
  const RectTransform* rect = AsRectTransform(&transform);
  const Vector3 local = rect ? rect->LocalPositionIn(parent.bounds) : transform.localPosition();
  const Vector3 world = parent.toWorld.MultiplyPoint(local);
  const Vector3 scale = transform.localScale();
  return {{world.x, world.y},
          parent.angle + ZAngle(transform.localRotation()),
          {parent.scale.x * scale.x, parent.scale.y * scale.y}};
}

bool PoseCache::ReadIfChanged(const Transform& transform, PoseKey& key, Pose2D& pose) {
  const Parent& parent = ParentOf(transform);
  PoseKey now;
  now.transform = &transform;
  now.rect = AsRectTransform(&transform);
  now.parent = parent.transform;
  now.parentVersion = parent.version;
  if (now.rect) {
    now.position = now.rect->anchoredPosition();
    now.anchorMin = now.rect->anchorMin();
    now.anchorMax = now.rect->anchorMax();
    now.pivot = now.rect->pivot();
  } else {
    now.position = transform.localPosition();
  }
  now.rotation = transform.localRotation();
  now.scale = transform.localScale();
  if (SameBits(now, key)) return false;
  key = now;
  pose = Read(transform, parent);
  return true;
}

Pose2D PoseCache::Write(Transform& transform, Vector2 position, std::optional<float> angle) {
  Parent& parent = ParentOf(transform);
  if (!parent.hasToLocal) {
    parent.toLocal = parent.toWorld.InverseAffine();
    parent.hasToLocal = true;
  }
  const float worldZ = parent.toWorld.MultiplyPoint(transform.localPosition()).z;
  const Vector3 local = parent.toLocal.MultiplyPoint({position.x, position.y, worldZ});
  // Under a parent scaled to nothing there is no local place for a world one: the transform is left.
  if (!std::isfinite(local.x) || !std::isfinite(local.y) || !std::isfinite(local.z)) return Read(transform);
  transform.SetLocalPosition(local);
  if (angle) transform.SetLocalRotation(Quaternion::Euler(0, 0, (*angle - parent.angle) * Mathf::Rad2Deg));
  const Pose2D now = Read(transform);
  // The children of a moved transform read their parent afresh.
  if (transform.childCount() > 0) BeginPass();
  return now;
}

}  // namespace tovak::engine
