/*
 * Places a pointer on a circle around a target and runs its looping animation from there. Show
 * copies the arguments, lets the subclass set up its images, places the rect and starts the
 * sequence. StartAnimation records the placed pose, the subclass builds its tweens around that
 * record, and StopAnimation puts it back. The order therefore matters: a pose set after
 * StartAnimation is not part of the record.
 */
#include "game/tutorial/tutorial_pointer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace tovak::game {

using engine::Vector2;
using engine::Vector3;

namespace {

// Without a parent rect the world x and y are used as they are.
Vector2 ToParent(const engine::RectTransform* parent, Vector3 world) {
  return parent ? static_cast<Vector2>(parent->InverseTransformPoint(world)) : static_cast<Vector2>(world);
}

}  // namespace

Vector2 BaseTutorialPointer::CenterIn(const engine::RectTransform* target, const engine::RectTransform* parent) {
  // Uses the centre of the rect and not the pivot, so a target with an off-centre pivot is still
  // met in its middle.
  const engine::Rect r = target->rect();
  return ToParent(parent, target->TransformPoint(Vector3(r.center())));
}

float BaseTutorialPointer::LargerHalfExtentIn(const engine::RectTransform* target,
                                              const engine::RectTransform* parent) {
  // Measures the box around the corners in the parent's space, so the target's scale and turn
  // count. A 200 x 100 target gives 100; turned by 45 degrees it gives about 106.
  const auto corners = target->GetWorldCorners();
  Vector2 lo = ToParent(parent, corners[0]);
  Vector2 hi = lo;
  for (const Vector3& corner : corners) {
    const Vector2 p = ToParent(parent, corner);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return std::max((hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f);
}

BaseTutorialPointer::Placement BaseTutorialPointer::ComputePlacement(const engine::RectTransform* target,
                                                                     const engine::RectTransform* parent,
                                                                     Vector2 offset, float angle, float radiusOffset,
                                                                     bool faceCenter) {
  const Vector2 center = CenterIn(target, parent);
  const float radius = LargerHalfExtentIn(target, parent) + radiusOffset;
  const float a = angle * 0.017453292f;
  Placement placement;
  // Clockwise from straight up: sin on x, cos on y.
  placement.position = {center.x + offset.x + radius * std::sin(a), center.y + offset.y + radius * std::cos(a)};
  if (faceCenter) {
    Vector2 d = center - placement.position;
    const float length = d.magnitude();
    d = length > 0.00001f ? d / length : Vector2::zero();
    // atan2 counts from the x axis, while an unturned pointer points up, hence the -90. Above the
    // target d is (0, -1), giving -90 - 90 = -180. With no direction atan2(0, 0) is 0 and the
    // result is -90.
    placement.rotationZ = std::atan2(d.y, d.x) * 57.29578f - 90;
  }
  return placement;
}

engine::RectTransform* BaseTutorialPointer::GetRect() const {
  return dynamic_cast<engine::RectTransform*>(transform());
}

engine::RectTransform* BaseTutorialPointer::ParentRect() const {
  return dynamic_cast<engine::RectTransform*>(transform()->parent());
}

void BaseTutorialPointer::Show(engine::RectTransform* target, const PointerArgs& args) {
  target_ = target;
  offset_ = args.Offset();
  angle_ = args.Angle();
  radius_offset_ = args.RadiusOffset();
  face_center_ = args.FaceCenter();
  ConfigureVisual(args);
  Place();
  StartAnimation();
}

void BaseTutorialPointer::Hide() {
  StopAnimation();
  target_ = nullptr;
  // Comes last, since deactivating hands the pointer back to its pool, where it should already be
  // in its start pose and without a target.
  gameObject()->SetActive(false);
}

void BaseTutorialPointer::Place() {
  // The target is a weak handle, so this also covers one that was destroyed while the pointer was
  // shown.
  if (!target_) return;
  engine::RectTransform* rect = GetRect();
  if (!rect) return;
  const Placement placement =
      ComputePlacement(target_.get(), ParentRect(), offset_, angle_, radius_offset_, face_center_);
  rect->SetAnchoredPosition(placement.position);
  rect->SetLocalEulerAngles({0, 0, placement.rotationZ});
}

void BaseTutorialPointer::StartAnimation() {
  engine::RectTransform* rect = GetRect();
  if (!rect) return;
  // Must precede CreateAnimationSequence, which reads these values as the centre of its motion.
  start_pos_ = rect->anchoredPosition();
  start_z_ = rect->localEulerAngles().z;
  start_scale_ = rect->localScale();
  if (anim_sequence_.IsActive()) anim_sequence_.Kill(false);
  anim_sequence_ = CreateAnimationSequence();
  anim_sequence_.SetLink(gameObject());
  anim_sequence_.Play();
}

void BaseTutorialPointer::StopAnimation() {
  if (anim_sequence_.IsActive()) anim_sequence_.Kill(false);
  anim_sequence_ = {};
  engine::RectTransform* rect = GetRect();
  if (!rect) return;
  rect->SetAnchoredPosition(start_pos_);
  rect->SetLocalEulerAngles({0, 0, start_z_});
  rect->SetLocalScale(start_scale_);
}

Vector2 BaseTutorialPointer::DirectionToTarget() const {
  if (!target_) return Vector2::zero();
  // Measured from the recorded start and not the current position, so a pointer in mid-tap does
  // not change the result.
  const Vector2 d = CenterIn(target_.get(), ParentRect()) - start_pos_;
  const float length = d.magnitude();
  return length > 0.00001f ? d / length : Vector2::zero();
}

}  // namespace tovak::game
