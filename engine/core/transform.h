#pragma once
// Position, rotation and scale relative to the parent object. The hierarchy itself lives on GameObject.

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
    OnLocalChanged();
  }
  Quaternion localRotation() const { return local_rotation_; }
  void SetLocalRotation(const Quaternion& q) {
    local_rotation_ = q;
    OnLocalChanged();
  }
  Vector3 localEulerAngles() const { return local_rotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
  Vector3 localScale() const { return local_scale_; }
  void SetLocalScale(Vector3 s) {
    local_scale_ = s;
    OnLocalChanged();
  }

  Vector3 position() const;
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& world);
  Vector3 lossyScale() const;

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().InverseAffine(); }
  Vector3 TransformPoint(Vector3 local) const { return localToWorldMatrix().MultiplyPoint(local); }
  Vector3 InverseTransformPoint(Vector3 world) const { return worldToLocalMatrix().MultiplyPoint(world); }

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

 private:
  friend class GameObject;
  Vector3 local_position_;
  Quaternion local_rotation_;
  Vector3 local_scale_ = Vector3::one();
  bool is_rect_ = false;
};

}  // namespace tovak::engine
