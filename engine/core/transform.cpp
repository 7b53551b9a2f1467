/*
 * Rebuilds world poses on demand and keeps them until something they depend on changes. Setters
 * store a local value and mark the subtree; the next read reaches Recompute, which refreshes the
 * parent first, so work runs from the topmost marked ancestor down. Matrix and rotation are later
 * stages with their own stale flags. Parent and sibling changes are handed to GameObject.
 */
#include "engine/core/transform.h"

#include <cstring>

#include "engine/core/game_object.h"

namespace tovak::engine {
namespace {

// One counter for every transform's world versions (main thread only).
uint64_t g_last_world_version = 0;

// Bitwise (the float types have no padding): a change of a zero's sign or of a NaN still counts.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

Transform* Component::transform() const { return game_object_ ? game_object_->transform() : nullptr; }
const std::string& Component::tag() const { return game_object_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return game_object_->CompareTag(tag); }

Transform* Transform::parent() const {
  GameObject* p = gameObject() ? gameObject()->parent() : nullptr;
  return p ? p->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  gameObject()->SetParent(parent ? parent->gameObject() : nullptr, worldPositionStays);
}

// Leaves the flag alone, because Recompute compares the returned position itself.
Vector3 Transform::RecomputeLocal(bool&) const { return local_position_; }

void Transform::Recompute() const {
  const Transform* p = parent();
  if (p) p->RefreshWorld();
  // Version 0 means never computed. A computed pose has at least 1, so a parentVersion of 0 stands
  // for no parent.
  bool changed = world_.version == 0;
  const Vector3 local = RecomputeLocal(changed);
  const uint64_t parentVersion = p ? p->world_.version : 0;
  changed = changed || !SameBits(local, world_.local) || !SameBits(local_rotation_, world_.localRotation) ||
            !SameBits(local_scale_, world_.localScale) || p != world_.parent || parentVersion != world_.parentVersion;
  // Cleared before the early return: a position set from 1 to 2 and back to 1 was marked but
  // matches the kept values, so the version stays.
  world_.dirty = false;
  // Made of the same values as before: everything kept, the matrix too, is still right.
  if (!changed) return;
  world_.local = local;
  world_.localRotation = local_rotation_;
  world_.localScale = local_scale_;
  world_.parent = p;
  world_.parentVersion = parentVersion;
  if (p) {
    world_.position = p->Matrix().MultiplyPoint(local);
    // Multiplied per axis, 2 times 3 giving 6, without regard to any rotation between parent and
    // child.
    world_.scale = Vector3::Scale(p->world_.scale, local_scale_);
  } else {
    world_.position = local;
    world_.scale = local_scale_;
  }
  world_.matrixStale = true;
  world_.rotationStale = true;
  world_.version = ++g_last_world_version;
}

void Transform::RecomputeMatrix() const {
  // Fresh (not marked), so its parent is fresh too.
  const Matrix4x4 local = Matrix4x4::TRS(world_.local, world_.localRotation, world_.localScale);
  world_.toWorld = world_.parent ? world_.parent->Matrix() * local : local;
  world_.matrixStale = false;
}

void Transform::RecomputeRotation() const {
  world_.rotation = world_.parent ? world_.parent->Rotation() * world_.localRotation : world_.localRotation;
  world_.rotationStale = false;
}

void Transform::MarkSubtreeChanged() {
  // Everything under a marked transform must be marked too, because MarkWorldChanged stops at a
  // marked one. Recompute keeps to this by refreshing the parent before clearing the child's mark.
  world_.dirty = true;
  if (GameObject* object = gameObject())
    for (const auto& child : object->children_) child->transform_->MarkWorldChanged();
}

void Transform::SetPosition(Vector3 world) {
  const Transform* p = parent();
  SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const Quaternion& world) {
  const Transform* p = parent();
  // World rotation is parent times local, so the parent's inverse has to stand on the left.
  SetLocalRotation(p ? p->rotation().Inverse() * world : world);
}

int Transform::childCount() const { return gameObject()->childCount(); }

Transform* Transform::GetChild(int index) const {
  GameObject* child = gameObject()->GetChild(index);
  return child ? child->transform() : nullptr;
}

int Transform::GetSiblingIndex() const { return gameObject()->GetSiblingIndex(); }
void Transform::SetSiblingIndex(int index) { gameObject()->SetSiblingIndex(index); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

}  // namespace tovak::engine
