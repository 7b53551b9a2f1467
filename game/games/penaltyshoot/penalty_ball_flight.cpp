/*
 * Plays a shot as one tween sequence: a path tween moves and scales the ball along a quadratic
 * curve while a spin tween of equal duration turns it, and a goal adds a callback that strikes the
 * net. The running sequence is kept in a member so that a new flight, a direct Kill or destruction
 * can stop it.
 */
#include "game/games/penaltyshoot/penalty_ball_flight.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/tween/tweens.h"
#include "game/games/penaltyshoot/shoot_point.h"
#include "game/shell/animations/rect_transform_utils.h"

namespace tovak::game {

// The direction turned a quarter in the xy plane gives the sideways offset. From (0, 0) to (300,
// 400) with strength 120, the midpoint (150, 200) moves to (246, 128); a target at (-300, 400)
// mirrors it to (-246, 128). When start and end coincide the direction is zero and the midpoint is
// returned.
engine::Vector3 PenaltyBallFlight::CalculateBezierControlPoint(engine::Vector3 start, engine::Vector3 end) const {
  const engine::Vector3 delta = end - start;
  const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
  const engine::Vector3 d = length < 0.00001f ? engine::Vector3{} : delta * (1 / length);
  const float s = end.x < start.x ? ballCurveStrength : -ballCurveStrength;
  const engine::Vector3 mid = (start + end) * 0.5f;
  return {mid.x - d.y * s, mid.y + d.x * s, mid.z};
}

engine::Vector3 PenaltyBallFlight::EvaluateQuadraticBezier(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, float t) {
  const float u = 1 - t;
  // At t = 0.5 the weights are 0.25, 0.5 and 0.25, so the path bends away from the straight line
  // by half the control point's offset, 60 for a strength of 120.
  return p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t);
}

engine::Task<void> PenaltyBallFlight::AnimateAsync(ShootPoint* point, bool isGoal) {
  // This comes before the checks below, so even a call without a usable ball or target ends the
  // flight in progress.
  Kill();
  engine::RectTransform* rect = ball.get();
  const engine::RectTransform* targetRect = point ? point->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect || !targetRect) co_return;
  const engine::Vector3 start = RectTransformUtils::GetWorldCenter(rect);
  const engine::Vector3 target = RectTransformUtils::GetWorldCenter(targetRect);
  const engine::Vector3 control = CalculateBezierControlPoint(start, target);
  // The flight works on copies, so changing the scales or the curve midway affects the next shot
  // and not this one.
  const float startScale = ballStartScale, endScale = ballEndScale;
  const engine::AnimationCurve scaleCurve = ballScaleCurve;
  // The getter and setter share this value, and it lives as long as they do, beyond this
  // function's locals.
  auto progress = std::make_shared<float>(0.0f);
  engine::Tween path = engine::tween::To(
      [progress] { return *progress; },
      [progress, rect, start, control, target, startScale, endScale, scaleCurve](float v) {
        *progress = v;
        RectTransformUtils::SetWorldCenter(rect, EvaluateQuadraticBezier(start, control, target, v));
        // Weighted so that the curve's end (1) gives the end scale exactly.
        const float c = std::clamp(scaleCurve.Evaluate(v), 0.0f, 1.0f);
        // At c = 0.5 the default scales 1 and 0.35 give 0.675.
        const float s = startScale * (1 - c) + endScale * c;
        rect->SetLocalScale({s, s, s});
      },
      1.0f, ballFlightDuration);
  engine::Ref<engine::ParticleSystem> effect = isGoal ? successParticleSystem : failParticleSystem;
  path.SetEase(ballSpeedCurve).SetTarget(rect).OnComplete([effect] {
    if (effect) effect->Play();
  });
  auto angle = std::make_shared<float>(0.0f);
  engine::Tween spin = engine::tween::To(
      [angle] { return *angle; },
      [angle, rect](float a) {
        *angle = a;
        rect->SetLocalEulerAngles({0, 0, a});
      },
      -360 * ballSpinRotations, ballFlightDuration);
  spin.SetEase(engine::Ease::Linear).SetTarget(rect);
  sequence_ = engine::tween::NewSequence();
  sequence_.Append(path).Join(spin);
  if (isGoal) {
    engine::Ref<GoalNetSimulation> net = goalkeeperNet;
    engine::Ref<engine::RectTransform> ballRef = ball;
    // The callback holds its own references and tests them when it runs, and it reads the ball's
    // centre then, not at the start of the flight.
    sequence_.AppendCallback([net, ballRef] {
      if (net && ballRef) net->ApplyBallImpactAtWorld(RectTransformUtils::GetWorldCenter(ballRef.get()));
    });
  }
  // Awaiting a local copy keeps the handle usable here after Kill has cleared the member.
  engine::Sequence running = sequence_;
  auto done = running.Await();
  co_await done;
}

void PenaltyBallFlight::Kill() {
  if (sequence_.IsValid()) sequence_.Kill();
  sequence_ = {};
}

void PenaltyBallFlight::OnDestroy() {
  // The tween setters write through a plain pointer to the ball's rect, so the flight is not left
  // running once this component is gone.
  Kill();
}

}  // namespace tovak::game
