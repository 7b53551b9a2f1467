/*
 * Moves the crane with two independent tweens: the sweep changes current_angle_, the rise and
 * descent change current_offset_, and both place the arm through PlaceArm, so neither overwrites
 * the other's part. ResetController gives the starting state and begins the sweep; from there a
 * round is AttachBlock, DropBlock, which also rises, then AttachBlock and MoveCraneDown. The crane
 * counts as ready while a block is attached and the arm is down.
 */
#include "game/games/towerblock/crane_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "game/games/towerblock/tower_block.h"

namespace tovak::game {

// The new velocity, not the old one, moves the angle. From rest, with the arm going from 250 to
// 251 in 0.02 s, the push is -50 x 3 = -150, the velocity 0.96 x 0.02 x -150 = -2.88 and the angle
// -0.0576. The damping applies once per call, whatever dt is.
void CraneSwing::Step(float armAngle, float dt) {
  // Guards the division by dt; written this way round it also turns away a NaN.
  if (!(dt > 0)) return;
  velocity = swingDamping * (velocity + dt * (-(armAngle - previousArm) / dt * swingSensitivity - angle * swingGravity));
  previousArm = armAngle;
  angle += dt * velocity;
  if (angle > maxSwingAngle) {
    angle = maxSwingAngle;
    velocity = -0.4f * velocity;
  } else if (angle < -maxSwingAngle) {
    angle = -maxSwingAngle;
    velocity = -0.4f * velocity;
  }
}

void CraneSwing::Reset(float armAngle) {
  angle = 0;
  velocity = 0;
  // The next Step measures the arm's motion from here, so an arm still at armAngle gives no push.
  previousArm = armAngle;
}

void CraneController::Awake() {
  TovakBehaviour::Awake();
  if (craneHook) initial_hook_position_ = craneHook->localPosition();
  if (craneArm) initial_arm_rotation_ = craneArm->localEulerAngles();
  current_angle_ = (arcStartAngle + arcEndAngle) / 2;
  swing.previousArm = current_angle_;
}

void CraneController::OnDestroy() {
  movement_tween_.Kill();
  rise_tween_.Kill();
}

float CraneController::GetNormalizedHorizontalPosition() const {
  // Avoids dividing by zero. A start above the end works too, as both differences change sign:
  // with 220 to 320, angle 245 gives 0.25.
  if (arcEndAngle == arcStartAngle) return 0;
  return std::clamp((current_angle_ - arcStartAngle) / (arcEndAngle - arcStartAngle), 0.0f, 1.0f);
}

engine::Vector2 CraneController::GetPositionOnArc(float angleDegrees) const {
  const float radians = angleDegrees * engine::Mathf::Deg2Rad;
  return {arcRadius * std::cos(radians), arcRadius * std::sin(radians)};
}

// In Line mode the angle serves as progress between the arc's ends. With radius 200 and 220 to 320
// degrees, 270 gives t = 0.5 and the point (0, -128.6), where the arc would give (0, -200).
engine::Vector2 CraneController::PathPoint(float angle) const {
  if (movementMode == MovementMode::Arc) return GetPositionOnArc(angle);
  const float t = arcEndAngle == arcStartAngle ? 0 : std::clamp((angle - arcStartAngle) / (arcEndAngle - arcStartAngle), 0.0f, 1.0f);
  const engine::Vector2 from = GetPositionOnArc(arcStartAngle), to = GetPositionOnArc(arcEndAngle);
  return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
}

// The sweep passes true, the rise and descent false: when both tweens run in one frame the swing
// must not be stepped twice with the same delta time.
void CraneController::PlaceArm(bool withSwing) {
  if (!craneArm) return;
  if (withSwing && enableSwing && craneHook) {
    swing.Step(current_angle_, engine::Time::deltaTime());
    craneHook->SetLocalEulerAngles({0, 0, swing.angle});
  }
  const engine::Vector2 point = PathPoint(current_angle_);
  craneArm->SetLocalPosition({point.x, point.y + current_offset_, craneArm->localPosition().z});
}

void CraneController::AttachBlock(TowerBlock* block) {
  if (!block) return;
  engine::RectTransform* rect = block->Rect();
  if (blockAttachPoint) rect->SetParent(blockAttachPoint.get(), false);
  // Lowers the block by the part of its height above the pivot: height 100 with pivot 0.5 gives
  // -50, which puts the top edge at the attach point.
  rect->SetLocalPosition({0, -rect->rect().height * (1 - rect->pivot().y), 0});
  rect->SetLocalRotation(engine::Quaternion::identity());
  attached_block_ = rect;
}

void CraneController::DropBlock() {
  // Cleared before the event, so listeners already see the crane as not ready. The block keeps its
  // parent here; taking it from under the hook is left to the listeners.
  attached_block_ = nullptr;
  OnBlockDropped.Invoke();
  MoveCraneUp();
}

void CraneController::MoveCraneUp() {
  rise_tween_.Kill();
  // Not down from the first moment of the rise, so a block attached on the way does not make the
  // crane ready.
  is_crane_down_ = false;
  engine::Ref<CraneController> self(this);
  rise_tween_ = engine::tween::To([self] { return self ? self->current_offset_ : 0.0f; },
                                  [self](float v) {
                                    if (!self) return;
                                    self->current_offset_ = v;
                                    self->PlaceArm(false);
                                  },
                                  craneRiseDistance, craneRiseSpeed)
                    .SetEase(engine::Ease::OutQuad)
                    .SetTarget(this)
                    .OnComplete([self] {
                      if (self) self->OnCraneUp.Invoke();
                    });
}

void CraneController::MoveCraneDown(float downDelay) {
  rise_tween_.Kill();
  engine::Ref<CraneController> self(this);
  // Fixed at the call and relative to the present offset, so the crane should be fully up by then:
  // from 100 it ends at 0.
  const float end = current_offset_ - craneRiseDistance;
  rise_tween_ = engine::tween::To([self] { return self ? self->current_offset_ : 0.0f; },
                                  [self](float v) {
                                    if (!self) return;
                                    self->current_offset_ = v;
                                    self->PlaceArm(false);
                                  },
                                  end, craneRiseSpeed)
                    .SetEase(engine::Ease::InOutSine)
                    .SetDelay(downDelay)
                    .SetTarget(this)
                    .OnComplete([self] {
                      if (!self) return;
                      // Set before the event, so a listener finds the crane ready if a block
                      // hangs.
                      self->is_crane_down_ = true;
                      self->OnCraneDown.Invoke();
                    });
}

void CraneController::StartArcTween() {
  if (!craneArm) return;
  movement_tween_.Kill();
  current_angle_ = arcStartAngle;
  // The speed is read here alone, so a new speed takes effect at the next start of the sweep. 100
  // degrees at 70 per second take 1.43 s for one leg.
  const float duration = movement_speed_ > 0 ? std::fabs(arcEndAngle - arcStartAngle) / movement_speed_ : 0;
  engine::Ref<CraneController> self(this);
  movement_tween_ = engine::tween::To([self] { return self ? self->current_angle_ : 0.0f; },
                                      [self](float v) {
                                        if (!self) return;
                                        self->current_angle_ = v;
                                        self->PlaceArm(true);
                                      },
                                      arcEndAngle, duration)
                        .SetEase(movementEase)
                        .SetLoops(-1, engine::LoopType::Yoyo)
                        .SetTarget(this);
}

void CraneController::StopMovement() { movement_tween_.Kill(); }

void CraneController::ResetController() {
  StopMovement();
  current_angle_ = (arcStartAngle + arcEndAngle) / 2;
  swing.Reset(current_angle_);
  // Killed before the offset is zeroed, or the tween would go on writing its own value over it.
  rise_tween_.Kill();
  current_offset_ = 0;
  if (craneHook) {
    craneHook->SetLocalPosition(initial_hook_position_);
    craneHook->SetLocalRotation(engine::Quaternion::identity());
  }
  if (craneArm) craneArm->SetLocalEulerAngles(initial_arm_rotation_);
  attached_block_ = nullptr;
  PlaceArm(false);
  // Set directly, without OnCraneDown, since no descent took place.
  is_crane_down_ = true;
  StartArcTween();
}

}  // namespace tovak::game
