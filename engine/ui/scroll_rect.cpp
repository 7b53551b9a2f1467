/*
 * Scrolls a content rect inside a viewport by changing its anchored position. Dragging, the wheel
 * and the normalized setters move it at once; LateUpdate then springs it back, coasts or clamps
 * it, and calls onValueChanged if the position or bounds differ from those last recorded.
 * UpdateBounds measures both boxes in the viewport's local space, and CalculateOffset reads those
 * stored boxes, so they must be fresh before it is called.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace tovak::engine {
namespace {

float At(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
float At(Vector3 v, int axis) { return axis == 0 ? v.x : v.y; }
float& Ref2(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// A critically damped spring towards `target` (Game Programming Gems 4, 1.10).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps omega finite when smoothTime is 0. dt must be above zero as well, since it
  // divides below; LateUpdate calls this only then.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Never past the target.
  if ((target - current > 0.0f) == (output > target)) {
    // As output is set to the target first, the velocity that follows comes out as 0 and the
    // spring stops there.
    output = target;
    velocity = (output - target) / dt;
  }
  return output;
}

// Widens the content's bounds to the viewport's along an axis where it is smaller, about its pivot.
void AdjustBounds(const Bounds& view, Vector2 pivot, Vector3& size, Vector3& centre) {
  const Vector3 excess = view.size() - size;
  if (excess.x > 0) {
    // Shifting the centre keeps the pivot's side in place. Content 0..40 in a view 100 wide with
    // pivot 0 has an excess of 60: the centre moves from 20 to 50 and the box becomes 0..100.
    centre.x -= excess.x * (pivot.x - 0.5f);
    size.x = view.size().x;
  }
  if (excess.y > 0) {
    centre.y -= excess.y * (pivot.y - 0.5f);
    size.y = view.size().y;
  }
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
  // Without a viewport the scroll rect's own rect serves. The result can still be null when the
  // transform is not a RectTransform.
  if (RectTransform* v = viewport.get()) return v;
  return dynamic_cast<RectTransform*>(transform());
}

void ScrollRect::EnsureLayoutHasRebuilt() const {
  CanvasSystem& system = CanvasSystem::Current();
  // The rebuilding test prevents a nested update when this is reached from inside a layout pass.
  if (system.HasPendingLayout() && !system.IsRebuildingLayout()) system.Update();
}

void ScrollRect::UpdateBounds() const {
  const RectTransform* view = viewRect();
  if (!view) return;
  const Rect vr = view->rect();
  view_bounds_ = Bounds(Vector3(vr.center()), Vector3(vr.size()));
  const RectTransform* c = content.get();
  if (!c) {
    content_bounds_ = Bounds{};
    return;
  }
  constexpr float inf = std::numeric_limits<float>::infinity();
  Vector3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
  const Matrix4x4 toView = view->worldToLocalMatrix();
  // Going through world corners takes in the scale and rotation of the content and its parents, as
  // its own rect alone would not.
  for (const Vector3& corner : c->GetWorldCorners()) {
    const Vector3 p = toView.MultiplyPoint(corner);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  content_bounds_.SetMinMax(lo, hi);
  Vector3 size = content_bounds_.size();
  Vector3 centre = content_bounds_.center;
  // After this the content box is at least as large as the view, so short content has no slack to
  // scroll through and rests where its pivot puts it.
  AdjustBounds(view_bounds_, c->pivot(), size, centre);
  content_bounds_ = Bounds(centre, size);
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  const Vector3 lo = content_bounds_.min(), hi = content_bounds_.max();
  const Vector3 vlo = view_bounds_.min(), vhi = view_bounds_.max();
  if (horizontal) {
    // minOffset is negative when a gap opens at the left, maxOffset positive when one opens at the
    // right. With view 0..100, content 0..300 and a delta of 20, minOffset is -20, which undoes
    // the move. The small thresholds ignore rounding noise.
    const float minOffset = vlo.x - (lo.x + delta.x);
    const float maxOffset = vhi.x - (hi.x + delta.x);
    if (minOffset < -0.001f) offset.x = minOffset;
    else if (maxOffset > 0.001f) offset.x = maxOffset;
  }
  if (vertical) {
    const float minOffset = vlo.y - (lo.y + delta.y);
    const float maxOffset = vhi.y - (hi.y + delta.y);
    if (maxOffset > 0.001f) offset.y = maxOffset;
    else if (minOffset < -0.001f) offset.y = minOffset;
  }
  return offset;
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  // The result grows ever more slowly and stays below viewSize. For a view of 100, an overstretch
  // of 20 gives about 9.9 and one of 100 about 35.5.
  return (1 - 1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = content.get();
  if (!c) return;
  const Vector2 now = c->anchoredPosition();
  // A locked axis keeps its present value, so callers may pass a full position without checking
  // the flags.
  if (!horizontal) position.x = now.x;
  if (!vertical) position.y = now.y;
  if (position == now) return;
  c->SetAnchoredPosition(position);
  UpdateBounds();
}

float ScrollRect::NormalizedPositionOnAxis(int axis) const {
  UpdateBounds();
  const float contentSize = At(content_bounds_.size(), axis), viewSize = At(view_bounds_.size(), axis);
  const float viewMin = At(view_bounds_.min(), axis), contentMin = At(content_bounds_.min(), axis);
  // With nothing to scroll, the division below would be by zero or less, so the answer is one end
  // or the other.
  if (contentSize <= viewSize || Mathf::Approximately(contentSize, viewSize)) return viewMin > contentMin ? 1.0f : 0.0f;
  // 0 when the lower or left edges meet, 1 when the upper or right ones do. With view 0..100 and
  // content -50..250 it is 50 / 200 = 0.25.
  return (viewMin - contentMin) / (contentSize - viewSize);
}

void ScrollRect::SetNormalizedPositionOnAxis(float value, int axis) {
  RectTransform* c = content.get();
  if (!c) return;
  // The content's size must be final before it is measured, or the value would be applied to an
  // outdated length.
  EnsureLayoutHasRebuilt();
  UpdateBounds();
  const float hidden = At(content_bounds_.size(), axis) - At(view_bounds_.size(), axis);
  // The reverse of the getter: 0.25 with 200 hidden puts the content's lower edge 50 below the
  // view's.
  const float wantedMin = At(view_bounds_.min(), axis) - value * hidden;
  Vector2 position = c->anchoredPosition();
  const float target = At(position, axis) + wantedMin - At(content_bounds_.min(), axis);
  if (std::fabs(At(position, axis) - target) > 0.01f) {
    Ref2(position, axis) = target;
    c->SetAnchoredPosition(position);
    // Otherwise leftover inertia would carry the content away from the place just set.
    Ref2(velocity_, axis) = 0;
    UpdateBounds();
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  // Pressing on coasting content stops it, even if no drag follows.
  velocity_ = Vector2::zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !isActiveAndEnabled() || !content) return;
  UpdateBounds();
  pointer_start_local_ = Vector2::zero();
  if (RectTransform* view = viewRect())
    RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, eventData.position, pointer_start_local_);
  // OnDrag works from this start and the pointer's start, not from step to step, so limits met on
  // the way do not add up to a drift between pointer and content.
  content_start_position_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  if (!dragging_ || eventData.button != InputButton::Left || !isActiveAndEnabled() || !content) return;
  RectTransform* view = viewRect();
  Vector2 cursor;
  if (!view || !RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, eventData.position, cursor)) return;
  UpdateBounds();
  Vector2 position = content_start_position_ + (cursor - pointer_start_local_);
  // The delta is taken from where the content is now, because that is where the stored bounds were
  // measured.
  const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
  position += offset;
  if (movementType == MovementType::Elastic) {
    // `position` is already back at the limit; this lets it out again by the damped amount. Pulled
    // 20 too far in a view of 100, offset.x is -20 and the content ends about 9.9 past the edge.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, view_bounds_.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, view_bounds_.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  // velocity_ is kept, so LateUpdate can let the content coast on.
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
  if (!isActiveAndEnabled() || !content) return;
  EnsureLayoutHasRebuilt();
  UpdateBounds();
  Vector2 delta = eventData.scrollDelta;
  delta.y *= -1;
  if (vertical && !horizontal) {
    // With one axis free, the stronger of the two wheel directions drives it, so a sideways wheel
    // still scrolls a vertical list.
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  if (eventData.IsScrolling()) scrolling_ = true;
  Vector2 position = content->anchoredPosition();
  position += delta * scrollSensitivity;
  // Only Clamped is held at the limit here. Elastic content may overshoot and is drawn back by the
  // spring in LateUpdate.
  if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
  SetContentAnchoredPosition(position);
  UpdateBounds();
}

void ScrollRect::OnEnable() {
  UpdateBounds();
  // Records the starting state, so the next LateUpdate reports only what has changed since.
  UpdatePrevData();
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  scrolling_ = false;
  velocity_ = Vector2::zero();
}

void ScrollRect::UpdatePrevData() {
  prev_position_ = content ? content->anchoredPosition() : Vector2::zero();
  prev_view_bounds_ = view_bounds_;
  prev_content_bounds_ = content_bounds_;
  has_prev_ = true;
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  EnsureLayoutHasRebuilt();
  UpdateBounds();
  const float dt = Time::unscaledDeltaTime();
  // A zero delta asks how far the content is out of its limits as it stands.
  Vector2 offset = CalculateOffset(Vector2::zero());
  if (dt > 0) {
    if (!dragging_ && (!(offset == Vector2::zero()) || !(velocity_ == Vector2::zero()))) {
      Vector2 position = c->anchoredPosition();
      for (int axis = 0; axis < 2; ++axis) {
        if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
          float speed = At(velocity_, axis);
          // Wheel input since the last pass makes the spring three times slower, so it fights the
          // wheel less.
          const float smoothTime = scrolling_ ? elasticity * 3.0f : elasticity;
          Ref2(position, axis) = SmoothDamp(At(c->anchoredPosition(), axis),
                                            At(c->anchoredPosition(), axis) + At(offset, axis), speed, smoothTime, dt);
          if (std::fabs(speed) < 1) speed = 0;
          Ref2(velocity_, axis) = speed;
        } else if (inertia) {
          // decelerationRate is the share of speed left after one second, whatever the frame rate:
          // 0.25 leaves half after half a second. Speeds below 1 then count as rest, since the
          // decay alone would never reach 0.
          Ref2(velocity_, axis) *= std::pow(decelerationRate, dt);
          if (std::fabs(At(velocity_, axis)) < 1) Ref2(velocity_, axis) = 0;
          Ref2(position, axis) += At(velocity_, axis) * dt;
        } else {
          Ref2(velocity_, axis) = 0;
        }
      }
      if (movementType == MovementType::Clamped) {
        offset = CalculateOffset(position - c->anchoredPosition());
        position += offset;
      }
      SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia) {
      // prev_position_ still holds the position last recorded, so this has to come before
      // UpdatePrevData below.
      const Vector2 newVelocity = (c->anchoredPosition() - prev_position_) / dt;
      // Blends towards the new speed, by 0.16 for a frame of 0.016 s and fully from 0.1 s on, so
      // one uneven frame does not decide the speed at release.
      velocity_ = velocity_ + (newVelocity - velocity_) * Mathf::Clamp01(dt * 10);
    }
  }
  if (!has_prev_ || !(view_bounds_ == prev_view_bounds_) || !(content_bounds_ == prev_content_bounds_) ||
      !(c->anchoredPosition() == prev_position_)) {
    // Recorded before the listeners run, so a move made by one of them counts as a change on the
    // next pass.
    UpdatePrevData();
    onValueChanged.Invoke(normalizedPosition());
  }
  scrolling_ = false;
}

}  // namespace tovak::engine
