#pragma once
// ScrollRect: drags its content inside a viewport (its own rect when none is set), on one axis or both.
//
//   movement   Unrestricted; Elastic: a drag past an edge stretches like rubber (the overshoot grows ever
//              more slowly, never beyond the viewport's size) and the content springs back after the
//              release, critically damped over `elasticity` seconds; Clamped: the content stops at the edges
//   inertia    after a release the content glides on, its velocity falling to decelerationRate of itself
//              every second, until it is below 1 unit a second
//   wheel      scroll deltas move the content by scrollSensitivity per unit (y up scrolls the content down)
//   normalized 0 to 1 per axis: 0 shows the content's left or bottom edge, 1 its right or top edge
//
// Movement runs in LateUpdate on unscaled frame time; onValueChanged is invoked there, with the normalized
// position, in every frame in which the content or the viewport moved. The drag handlers are virtual so a
// subclass can change them (a view that ignores the wheel, one that snaps to pages after a drag).
// Members are set by the layout; main thread only.

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/bounds.h"
#include "engine/ui/event_data.h"

namespace tovak::engine {

class RectTransform;

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1;
  Event<Vector2> onValueChanged;

  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = Vector2::zero(); }
  bool isDragging() const { return dragging_; }

  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vector2 v) {
    SetNormalizedPositionOnAxis(v.x, 0);
    SetNormalizedPositionOnAxis(v.y, 1);
  }
  float horizontalNormalizedPosition() const { return NormalizedPositionOnAxis(0); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPositionOnAxis(v, 0); }
  float verticalNormalizedPosition() const { return NormalizedPositionOnAxis(1); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPositionOnAxis(v, 1); }

  // The viewport, or this object's own rect.
  RectTransform* viewRect() const;

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  // Moves the content (only on the enabled axes).
  virtual void SetContentAnchoredPosition(Vector2 position);
  // The viewport's and the content's bounds in the viewport's space, brought up to date.
  void UpdateBounds() const;
  // How far the content, moved by `delta`, would have to move back to be inside the viewport.
  Vector2 CalculateOffset(Vector2 delta) const;
  const Bounds& viewBounds() const { return view_bounds_; }
  const Bounds& contentBounds() const { return content_bounds_; }

 private:
  float NormalizedPositionOnAxis(int axis) const;
  void SetNormalizedPositionOnAxis(float value, int axis);
  static float RubberDelta(float overStretching, float viewSize);
  void EnsureLayoutHasRebuilt() const;
  void UpdatePrevData();

  Vector2 velocity_;
  bool dragging_ = false;
  bool scrolling_ = false;
  Vector2 pointer_start_local_;
  Vector2 content_start_position_;
  mutable Bounds view_bounds_;
  mutable Bounds content_bounds_;
  Vector2 prev_position_;
  Bounds prev_view_bounds_;
  Bounds prev_content_bounds_;
  bool has_prev_ = false;
};

}  // namespace tovak::engine
