#pragma once
// PenaltyBallFlight: flies the ball from the penalty spot to the chosen target on a bent path (a quadratic
// curve whose control point sits beside the straight line, to the same side for every shot to one half of
// the goal), shrinking it to suggest depth and spinning it; on a goal the net is struck where the ball
// lands. Positions are the world centres of the rects. It decides nothing about the shot. Main thread only.

#include "engine/animation/animation_curve.h"
#include "engine/async/task.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/particles/particle_system.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/core/behaviour.h"
#include "game/games/penaltyshoot/goal_net_simulation.h"

namespace tovak::game {

class ShootPoint;

class PenaltyBallFlight : public engine::Behaviour {
 public:
  // ---- layout data
  engine::Ref<engine::RectTransform> ball;
  engine::Ref<GoalNetSimulation> goalkeeperNet;
  float ballFlightDuration = 0.55f;
  float ballCurveStrength = 120;  // sideways offset of the control point, world units
  engine::AnimationCurve ballSpeedCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float ballStartScale = 1;
  float ballEndScale = 0.35f;
  engine::AnimationCurve ballScaleCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float ballSpinRotations = 3;
  engine::Ref<engine::ParticleSystem> successParticleSystem;  // played at the target on a goal
  engine::Ref<engine::ParticleSystem> failParticleSystem;     // on a save

  float BallEndScale() const { return ballEndScale; }

  // The flight to `point` (a running one is stopped first); on a goal it ends with the net's impact.
  engine::Task<void> AnimateAsync(ShootPoint* point, bool isGoal);
  void Kill();

  // The midpoint of start and end moved across the line by the curve strength, one way for a target left
  // of the start and the other way otherwise (a target straight above counts as right).
  engine::Vector3 CalculateBezierControlPoint(engine::Vector3 start, engine::Vector3 end) const;
  static engine::Vector3 EvaluateQuadraticBezier(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, float t);

 protected:
  void OnDestroy() override;

 private:
  engine::Sequence sequence_;
};

}  // namespace tovak::game
