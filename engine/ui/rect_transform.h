#pragma once
// The transform of a UI element: a rectangle placed by anchors in its parent's rectangle.
//
// The stored values are the anchors, the pivot, anchoredPosition and sizeDelta; the local position and the
// rect are derived from them and the parent's rect, kept with the world pose and recomputed on the first
// read after a change of them or of any ancestor, so a change of an ancestor's rect moves and resizes
// the children at once. Main thread only.
//
// NOTE: the local position's z is stored as set; only x and y follow the anchors.
// NOTE: a RectTransform that replaces a plain Transform keeps its z, rotation and scale but starts at its
// anchors (anchoredPosition zero), as a new UI element does.
// NOTE: reparenting with worldPositionStays keeps the world position (anchoredPosition is recomputed);
// without it, anchoredPosition and sizeDelta are kept and the element follows its new parent's rect.
// NOTE: every change (values, parent, sibling order, creation and destruction) is reported to the canvas,
// which redoes its geometry, layout and raycast data at its next update.

#include <array>

#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace tovak::engine {

class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  RectTransform() : Transform(RectTag{}) {}
  ~RectTransform() override;

  Vector2 anchorMin() const { return anchor_min_; }
  void SetAnchorMin(Vector2 v) { Set(anchor_min_, v); }
  Vector2 anchorMax() const { return anchor_max_; }
  void SetAnchorMax(Vector2 v) { Set(anchor_max_, v); }
  // Changing the pivot keeps anchoredPosition, so the rect moves around the pivot point.
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 v) { Set(pivot_, v); }
  // The pivot's position relative to the anchor reference point.
  Vector2 anchoredPosition() const { return anchored_position_; }
  void SetAnchoredPosition(Vector2 v) { Set(anchored_position_, v); }
  // The rect's size minus the size spanned by the anchors.
  Vector2 sizeDelta() const { return size_delta_; }
  void SetSizeDelta(Vector2 v) { Set(size_delta_, v); }

  // The lower-left corner relative to the lower-left anchor, and the upper-right one relative to the
  // upper-right anchor. Setting one moves only that corner.
  Vector2 offsetMin() const;
  void SetOffsetMin(Vector2 v);
  Vector2 offsetMax() const;
  void SetOffsetMax(Vector2 v);

  // In local space: the pivot is at the origin.
  Rect rect() const;
  // Bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;

  // Sets sizeDelta on one axis so that the rect has that size with the current anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors the rect to one parent edge (both anchors on that axis at the edge), with `inset` from the
  // edge and `size` along the axis; the other axis is untouched.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // Derived from the anchors; setting it (or the world position) moves anchoredPosition to match.
  Vector3 localPosition() const override;
  void SetLocalPosition(Vector3 p) override;

  // Set when its values, its parent or its place among its siblings change, and (for a rect on a canvas)
  // at the canvas's next update when its rect or its world placement changed through an ancestor; only
  // cleared by SetHasChanged(false).
  bool hasChanged() const { return has_changed_; }
  void SetHasChanged(bool value) { has_changed_ = value; }

  // The rect and the local position this element has inside a parent rect; the canvas computes whole
  // trees with them, parent first.
  Rect RectIn(const Rect& parentRect) const;
  Vector3 LocalPositionIn(const Rect& parentRect) const;

 protected:
  void OnParentChanged() override;
  void OnLocalChanged() override;
  Vector3 RecomputeLocal(bool& changed) const override;

 private:
  friend class CanvasSystem;

  void Set(Vector2& field, Vector2 v);

  // The parent RectTransform's rect, or a zero-size rect at the origin.
  Rect ParentRect() const;
  // Where the pivot sits in the parent's local space when anchoredPosition is zero.
  Vector2 AnchorReference(const Rect& parentRect) const;

  Vector2 anchor_min_{0.5f, 0.5f};
  Vector2 anchor_max_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchored_position_;
  Vector2 size_delta_{100, 100};
  // Derived from the values above and the parent's rect when the world pose is recomputed.
  mutable Rect kept_rect_;
  mutable Vector3 kept_local_;
  bool has_changed_ = true;
  // Set by every change of its values; the canvas recomputes a rect only when it or an ancestor moved.
  bool geometry_dirty_ = true;
  // What the canvas last computed for it, to tell a change that came through an ancestor.
  Rect seen_rect_;
  Matrix4x4 seen_world_;
  // Its place in the canvas's element lists, valid while system_stamp_ matches them.
  int system_node_ = -1;
  uint64_t system_stamp_ = 0;
  // The size last reported to the object's size-change handlers.
  Vector2 reported_size_;
  bool size_reported_ = false;
};

// The transform as a RectTransform, or nullptr for a plain one (or none).
inline RectTransform* AsRectTransform(Transform* t) {
  return t && t->IsRectTransform() ? static_cast<RectTransform*>(t) : nullptr;
}
inline const RectTransform* AsRectTransform(const Transform* t) {
  return t && t->IsRectTransform() ? static_cast<const RectTransform*>(t) : nullptr;
}

// Inline: the canvas computes every moved rect with them each frame.
inline Vector2 RectTransform::AnchorReference(const Rect& parentRect) const {
  const Vector2 anchor = anchor_min_ + Vector2::Scale(anchor_max_ - anchor_min_, pivot_);
  return parentRect.min() + Vector2::Scale(anchor, parentRect.size());
}

inline Rect RectTransform::RectIn(const Rect& parentRect) const {
  const Vector2 size = Vector2::Scale(anchor_max_ - anchor_min_, parentRect.size()) + size_delta_;
  const Vector2 position = -Vector2::Scale(pivot_, size);
  return {position.x, position.y, size.x, size.y};
}

inline Vector3 RectTransform::LocalPositionIn(const Rect& parentRect) const {
  const Vector2 xy = AnchorReference(parentRect) + anchored_position_;
  return {xy.x, xy.y, Transform::localPosition().z};
}

}  // namespace tovak::engine
