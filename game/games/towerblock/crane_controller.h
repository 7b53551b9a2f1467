#pragma once
// CraneController: the tower-block crane. An arm sweeps back and forth along an arc above the tower (or
// the straight line between the arc's ends), a hook on the arm swings with the arm's motion, and a block
// hangs from the hook. On DropBlock it lets the block go (OnBlockDropped), rises (OnCraneUp) and, told
// to, is lowered again with the next block (OnCraneDown). The sweep is decoration: where the block hangs
// when it drops only shifts where it rests (BlockManager). Canvas-local units; main thread only.
//
// CraneSwing is the hook's swing on its own: one update per frame of the arm's angle, so its rule can be
// stepped by hand.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/event.h"
#include "engine/core/subscription.h"
#include "engine/core/transform.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

class TowerBlock;

struct CraneSwing {
  float maxSwingAngle = 15;
  float swingDamping = 0.96f;
  float swingSensitivity = 3;
  float swingGravity = 50;

  float angle = 0;          // the hook's swing, degrees
  float velocity = 0;       // degrees per second
  float previousArm = 0;    // the arm's angle at the last update

  // One update with the arm at `armAngle` after `dt` seconds; nothing when dt <= 0. The hook lags the
  // arm's angular speed, is pulled back to hanging straight, loses (1 - damping) of its velocity and
  // bounces back from +-maxSwingAngle with 40 % of its speed.
  void Step(float armAngle, float dt);
  void Reset(float armAngle);
};

class CraneController : public TovakBehaviour {
 public:
  enum class MovementMode : int32_t { Arc = 0, Line = 1 };

  // ---- layout data
  engine::Ref<engine::Transform> craneHook;
  engine::Ref<engine::Transform> craneArm;
  engine::Ref<engine::Transform> blockAttachPoint;
  float arcRadius = 200;
  float arcStartAngle = 220;
  float arcEndAngle = 320;
  MovementMode movementMode = MovementMode::Arc;
  engine::Ease movementEase = engine::Ease::InOutSine;
  bool enableSwing = true;
  float craneRiseDistance = 100;
  float craneRiseSpeed = 0.3f;  // seconds of a rise and of a descent
  CraneSwing swing;

  engine::Event<> OnBlockDropped;
  engine::Event<> OnCraneUp;
  engine::Event<> OnCraneDown;

  // ---- reads
  bool IsReadyToUse() const { return attached_block_ && is_crane_down_; }
  engine::RectTransform* AttachedBlock() const { return attached_block_.get(); }
  float MovementSpeed() const { return movement_speed_; }
  void SetMovementSpeed(float degreesPerSecond) { movement_speed_ = degreesPerSecond; }
  float CurrentAngle() const { return current_angle_; }
  float CurrentOffset() const { return current_offset_; }
  bool IsCraneDown() const { return is_crane_down_; }
  // (angle - start) / (end - start) clamped to 0..1; 0 when start equals end.
  float GetNormalizedHorizontalPosition() const;
  engine::Vector2 GetPositionOnArc(float angleDegrees) const;

  // ---- operations
  // Hangs `block` with its top edge at the attach point, unrotated.
  void AttachBlock(TowerBlock* block);
  // Lets the block go (OnBlockDropped), then rises.
  void DropBlock();
  void MoveCraneUp();
  // After `downDelay` seconds lowers the arm by craneRiseDistance; then OnCraneDown.
  void MoveCraneDown(float downDelay);
  // Back to the middle of the arc, lowered, swinging again, no block.
  void ResetController();
  void StartArcTween();
  void StopMovement();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Vector2 PathPoint(float angle) const;
  void PlaceArm(bool withSwing);

  float movement_speed_ = 70;
  float current_angle_ = 270;
  float current_offset_ = 0;
  bool is_crane_down_ = false;
  engine::Ref<engine::RectTransform> attached_block_;
  engine::Vector3 initial_hook_position_;
  engine::Vector3 initial_arm_rotation_;
  engine::Tween movement_tween_;
  engine::Tween rise_tween_;
};

}  // namespace tovak::game
