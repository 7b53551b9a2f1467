#pragma once
// Position, rotation and scale relative to the parent object. The hierarchy itself lives on GameObject.
//
// NOTE: the world pose (position, rotation, scale; a RectTransform adds its rect) is kept and recomputed
// on the first read after anything it depends on changed; the world matrix and rotation are made on
// their first read after that, so a body that is moved and read by position only never builds them. A change marks the
// transform and its whole subtree (stopping at parts already marked, whose subtrees are marked too); a
// read of a marked transform recomputes it from its parent's kept pose. worldVersion() tells readers
// whether the pose they kept is still the transform's.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace tovak::engine {

class Transform : public Component {
 public:
  Transform() = default;

  // Whether this is a RectTransform (the UI's hot paths test it without a dynamic_cast).
  bool IsRectTransform() const { return is_rect_; }

  // Virtual so RectTransform can derive its position from its anchors.
  virtual Vector3 localPosition() const { return local_position_; }
  virtual void SetLocalPosition(Vector3 p) {
    local_position_ = p;
    MarkWorldChanged();
    OnLocalChanged();
  }
  Quaternion localRotation() const { return local_rotation_; }
  void SetLocalRotation(const Quaternion& q) {
    local_rotation_ = q;
    MarkWorldChanged();
    OnLocalChanged();
  }
  Vector3 localEulerAngles() const { return local_rotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
  Vector3 localScale() const { return local_scale_; }
  void SetLocalScale(Vector3 s) {
    local_scale_ = s;
    MarkWorldChanged();
    OnLocalChanged();
  }

  Vector3 position() const { return World().position; }
  void SetPosition(Vector3 world);
  Quaternion rotation() const { return Rotation(); }
  void SetRotation(const Quaternion& world);
  Vector3 lossyScale() const { return World().scale; }

  Matrix4x4 localToWorldMatrix() const { return Matrix(); }
  Matrix4x4 worldToLocalMatrix() const { return Matrix().InverseAffine(); }
  Vector3 TransformPoint(Vector3 local) const { return Matrix().MultiplyPoint(local); }
  Vector3 InverseTransformPoint(Vector3 world) const { return worldToLocalMatrix().MultiplyPoint(world); }

  // Differs from every value it had before whenever the world pose differs from the pose it had then:
  // it moves when what the pose is made of (the local values, for a RectTransform its rect, the parent
  // and the parent's version) differs from when it was last recomputed, and stays otherwise, also when
  // values were changed and changed back in between. Versions come from one counter, so a transform made
  // at a destroyed one's address does not repeat its versions. Main thread only.
  uint64_t worldVersion() const { return World().version; }

  Transform* parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling();
  void SetAsLastSibling();

 protected:
  struct RectTag {};
  explicit Transform(RectTag) : is_rect_(true) {}

  // Called when the parent or the place among the siblings changed; RectTransform recomputes from it.
  virtual void OnParentChanged() {}
  // Called after the local position, rotation or scale was set; the UI canvas learns from it that its
  // geometry moved.
  virtual void OnLocalChanged() {}

  // Something the world pose of this transform and of everything under it depends on changed.
  void MarkWorldChanged() {
    if (!world_.dirty) MarkSubtreeChanged();
  }
  // Recomputes the kept world pose if it was marked; RectTransform reads its kept rect after it.
  void RefreshWorld() const {
    if (world_.dirty) Recompute();
  }
  // The local position the world pose is made from; for a RectTransform also keeps its rect inside the
  // parent's kept rect (the parent is fresh when this runs) and sets `changed` when the rect moved.
  virtual Vector3 RecomputeLocal(bool& changed) const;

 private:
  friend class GameObject;

  struct WorldPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
    uint64_t version = 0;
    bool dirty = true;
    bool matrixStale = true;
    bool rotationStale = true;
    Matrix4x4 toWorld;
    // What the values above were made from.
    Vector3 local;
    Quaternion localRotation;
    Vector3 localScale;
    const Transform* parent = nullptr;
    uint64_t parentVersion = 0;
  };
  const WorldPose& World() const {
    RefreshWorld();
    return world_;
  }
  const Matrix4x4& Matrix() const {
    RefreshWorld();
    if (world_.matrixStale) RecomputeMatrix();
    return world_.toWorld;
  }
  const Quaternion& Rotation() const {
    RefreshWorld();
    if (world_.rotationStale) RecomputeRotation();
    return world_.rotation;
  }
  void Recompute() const;
  void RecomputeMatrix() const;
  void RecomputeRotation() const;
  // Marks this one whatever its mark was, and the subtree under it.
  void MarkSubtreeChanged();

  Vector3 local_position_;
  Quaternion local_rotation_;
  Vector3 local_scale_ = Vector3::one();
  bool is_rect_ = false;
  mutable WorldPose world_;
};

}  // namespace tovak::engine
