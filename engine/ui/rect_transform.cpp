/*
 * Turns anchors, pivot, anchored position and size delta into a rect and a local position, and
 * turns requests made in other terms (offsets, insets, sizes) back into those stored values.
 * Setters of stored values go through Set, which marks the pose stale and tells CanvasSystem.
 * Reads such as rect() call RefreshWorld first and then return what RecomputeLocal kept.
 */
#include "engine/ui/rect_transform.h"

#include <cstring>

#include "engine/ui/canvas_system.h"

namespace tovak::engine {
namespace {

float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Get(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

Rect RectTransform::ParentRect() const {
  const RectTransform* p = AsRectTransform(parent());
  return p ? p->rect() : Rect{};
}

// Reported from the destructor's body, while the fields of this object are still alive.
RectTransform::~RectTransform() { CanvasSystem::NoteRectDestroyed(*this); }

void RectTransform::Set(Vector2& field, Vector2 v) {
  // An equal value stops here: nothing is marked stale and the canvas is not told.
  if (field == v) return;
  field = v;
  MarkWorldChanged();
  has_changed_ = true;
  geometry_dirty_ = true;
  CanvasSystem::NoteRectMoved(*this);
}

void RectTransform::OnParentChanged() {
  has_changed_ = true;
  geometry_dirty_ = true;
  CanvasSystem::NoteHierarchyChanged(*this);
}

void RectTransform::OnLocalChanged() {
  has_changed_ = true;
  geometry_dirty_ = true;
  CanvasSystem::NoteRectMoved(*this);
}

Vector3 RectTransform::RecomputeLocal(bool& changed) const {
  // The parent's pose is fresh when this runs, so its kept rect is current.
  const RectTransform* p = AsRectTransform(parent());
  const Rect parentRect = p ? p->kept_rect_ : Rect{};
  const Rect now = RectIn(parentRect);
  // Bitwise, as the other values a pose is made of are compared: a zero's sign or a NaN changing counts.
  if (std::memcmp(&now, &kept_rect_, sizeof(Rect)) != 0) {
    kept_rect_ = now;
    // Raised but never lowered here, so a true the caller already had survives.
    changed = true;
  }
  kept_local_ = LocalPositionIn(parentRect);
  return kept_local_;
}

Rect RectTransform::rect() const {
  RefreshWorld();
  return kept_rect_;
}

Vector3 RectTransform::localPosition() const {
  RefreshWorld();
  return kept_local_;
}

void RectTransform::SetLocalPosition(Vector3 p) {
  // With both anchors at (1, 1) in a parent rect from (-400, -300) to (400, 300), the reference is
  // (400, 300), so x = 350 stores -50.
  anchored_position_ = Vector2{p.x, p.y} - AnchorReference(ParentRect());
  Transform::SetLocalPosition(p);
}

Vector2 RectTransform::offsetMin() const { return anchored_position_ - Vector2::Scale(size_delta_, pivot_); }

Vector2 RectTransform::offsetMax() const {
  return anchored_position_ + Vector2::Scale(size_delta_, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
  // Taken before either setter runs, as both change offsetMin. With pivot x 0.25 and d.x 8, the
  // width falls by 8 and the position rises by 6, so the low corner moves by 8 and the high one by
  // 0.
  const Vector2 d = v - offsetMin();
  SetSizeDelta(size_delta_ - d);
  SetAnchoredPosition(anchored_position_ + Vector2::Scale(d, Vector2::one() - pivot_));
}

void RectTransform::SetOffsetMax(Vector2 v) {
  const Vector2 d = v - offsetMax();
  SetSizeDelta(size_delta_ + d);
  SetAnchoredPosition(anchored_position_ + Vector2::Scale(d, pivot_));
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  const Rect r = rect();
  return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
          Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  std::array<Vector3, 4> corners = GetLocalCorners();
  const Matrix4x4 toWorld = localToWorldMatrix();
  for (Vector3& c : corners) c = toWorld.MultiplyPoint(c);
  return corners;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  Vector2 sizeDelta = size_delta_;
  // A 300-wide rect with anchors at 0.25 and 0.75 in an 800-wide parent gets 300 - 800 * 0.5 =
  // -100.
  At(sizeDelta, i) = size - Get(ParentRect().size(), i) * (Get(anchor_max_, i) - Get(anchor_min_, i));
  SetSizeDelta(sizeDelta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool farEdge = edge == Edge::Top || edge == Edge::Right;
  const float anchor = farEdge ? 1.0f : 0.0f;
  Vector2 anchorMin = anchor_min_, anchorMax = anchor_max_, sizeDelta = size_delta_, position = anchored_position_;
  At(anchorMin, i) = anchor;
  At(anchorMax, i) = anchor;
  At(sizeDelta, i) = size;
  const float p = Get(pivot_, i);
  // With inset 10, size 100 and pivot 0.25, a near edge gives 10 + 25 = 35 and a far edge -10 - 75
  // = -85.
  At(position, i) = farEdge ? -inset - size * (1 - p) : inset + size * p;
  SetAnchorMin(anchorMin);
  SetAnchorMax(anchorMax);
  SetSizeDelta(sizeDelta);
  SetAnchoredPosition(position);
}

}  // namespace tovak::engine
