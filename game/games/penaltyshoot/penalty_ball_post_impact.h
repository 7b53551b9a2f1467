#pragma once
// PenaltyBallPostImpact: what a scored ball does after it meets the net, in one of three ways drawn by
// weight: it slides all the way down the net (NetSlide), bounces out of it to the floor (NetBounce), or
// slides part of the way and then bounces (PartialSlide); each ends with the ball bouncing on the floor
// and coming to rest there. A sliding or sinking ball drags the net with it. Positions are world centres
// of the rects, slides run in the net's local space. It decides nothing about the shot. Main thread only.

#include <cstdint>

#include "engine/async/task.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "game/games/penaltyshoot/goal_net_simulation.h"

namespace tovak::game {

enum class PostImpactBehavior : int32_t { NetSlide = 0, NetBounce = 1, PartialSlide = 2 };

class PenaltyBallPostImpact : public engine::Behaviour {
 public:
  // ---- layout data
  engine::Ref<engine::RectTransform> ball;
  engine::Ref<GoalNetSimulation> goalkeeperNet;
  engine::Ref<engine::RectTransform> floor;  // its world centre y is the floor height
  float impactMomentumMultiplier = 3;
  float momentumDecayDuration = 0.35f;
  float dampingScalePulse = 0.04f;
  float dampingScaleDuration = 0.15f;
  float netSlideWeight = 0.4f;
  float netBounceWeight = 0.3f;
  float partialSlideWeight = 0.3f;
  float netSlideSpeed = 200;  // net-local units per second
  float netSlideFrictionForce = 600;
  float netSlideSpinDecay = 0.92f;  // degrees per net-local unit slid
  float netSlideRandomness = 0.15f;
  float bounceSinkDistance = 15;
  float bounceSinkDuration = 0.1f;
  float bounceForwardDistance = 80;
  float bounceHeight = 50;
  float bounceDuration = 0.5f;
  float bounceForwardScaleMultiplier = 1.3f;
  float bounceRandomness = 0.2f;
  float partialSlideMinRatio = 0.2f;
  float partialSlideMaxRatio = 0.6f;
  float floorBounceDuration = 0.25f;
  float floorBounceHeight = 20;
  int32_t floorBounceCount = 2;
  float floorBounceDecay = 0.5f;

  // The ball's scale in the net (the flight's end scale).
  void Init(float ballEndScale) { ball_end_scale_ = ballEndScale; }
  // The whole motion after a goal: a drawn behaviour, its stages, the floor bounces.
  engine::Task<void> AnimateAsync();
  void Kill();

  PostImpactBehavior PickPostImpactBehavior() const;
  // Down the net by `slideRatio` of the way from the ball to the net's bottom, frame by frame; it also
  // ends when the ball reaches the floor height.
  engine::Task<void> AnimateNetSlide(float floorWorldY, float slideRatio);
  // A short sink into the net, then an arc out of it down to the floor height.
  engine::Task<void> AnimateBounceToFloor(engine::Vector3 bounceStartWorldPos, float floorWorldY);
  // The ball on the floor, then floorBounceCount ever smaller hops; it rests on the floor.
  engine::Task<void> AnimateFloorBounce(float floorWorldY);
  static float ParabolicArc(float startY, float peakY, float endY, float t);

  float FloorWorldY() const;

 protected:
  void OnDestroy() override;

 private:
  // Awaits `sequence` as the running one, so that Kill stops it.
  engine::Task<void> Run(engine::Sequence sequence);
  void SetUniformScale(float scale);

  float ball_end_scale_ = 1;
  engine::Sequence sequence_;
  uint32_t generation_ = 0;  // moved on by Kill: a frame-driven slide of an earlier run stops
};

}  // namespace tovak::game
