#include "engine/ui/rect_transform.h"

namespace tovak::engine {
namespace {

float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Get(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

Rect RectTransform::ParentRect() const {
  const auto* p = dynamic_cast<const RectTransform*>(parent());
  return p ? p->rect() : Rect{};
}

Vector2 RectTransform::AnchorReference(const Rect& parentRect) const {
  const Vector2 anchor = anchor_min_ + Vector2::Scale(anchor_max_ - anchor_min_, pivot_);
  return parentRect.min() + Vector2::Scale(anchor, parentRect.size());
}

Rect RectTransform::rect() const {
  const Vector2 size = Vector2::Scale(anchor_max_ - anchor_min_, ParentRect().size()) + size_delta_;
  const Vector2 position = -Vector2::Scale(pivot_, size);
  return {position.x, position.y, size.x, size.y};
}

Vector3 RectTransform::localPosition() const {
  const Vector2 xy = AnchorReference(ParentRect()) + anchored_position_;
  return {xy.x, xy.y, Transform::localPosition().z};
}

void RectTransform::SetLocalPosition(Vector3 p) {
  Transform::SetLocalPosition(p);
  anchored_position_ = Vector2{p.x, p.y} - AnchorReference(ParentRect());
}

Vector2 RectTransform::offsetMin() const { return anchored_position_ - Vector2::Scale(size_delta_, pivot_); }

Vector2 RectTransform::offsetMax() const {
  return anchored_position_ + Vector2::Scale(size_delta_, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
  const Vector2 d = v - offsetMin();
  size_delta_ -= d;
  anchored_position_ += Vector2::Scale(d, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMax(Vector2 v) {
  const Vector2 d = v - offsetMax();
  size_delta_ += d;
  anchored_position_ += Vector2::Scale(d, pivot_);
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
  At(size_delta_, i) = size - Get(ParentRect().size(), i) * (Get(anchor_max_, i) - Get(anchor_min_, i));
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool farEdge = edge == Edge::Top || edge == Edge::Right;
  const float anchor = farEdge ? 1.0f : 0.0f;
  At(anchor_min_, i) = anchor;
  At(anchor_max_, i) = anchor;
  At(size_delta_, i) = size;
  const float p = Get(pivot_, i);
  At(anchored_position_, i) = farEdge ? -inset - size * (1 - p) : inset + size * p;
}

}  // namespace tovak::engine
