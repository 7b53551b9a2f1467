/*
 * Carries a scored ball from the net to rest on the floor as a chain of coroutines. AnimateAsync
 * draws a behaviour, awaits its slide or bounce stages and ends with the floor hops, all towards
 * one floor height read at the start. The slide is moved by hand each frame, while the bounce and
 * the hops are tween sequences awaited through Run. Kill stops both kinds: it kills the stored
 * sequence and moves generation_ on, which a stage compares with its own copy after a wait before
 * it touches the ball again. Init comes first, because the stages scale the ball relative to
 * ball_end_scale_.
 */
#include "game/games/penaltyshoot/penalty_ball_post_impact.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/async/awaitables.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "game/shell/animations/rect_transform_utils.h"

namespace tovak::game {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr engine::Vector2 kDown{0, -1};

}  // namespace

// A quadratic curve in which peakY is a control height, not the height reached. From 0 to 0 with
// peakY 20 the top, at t = 0.5, is 10.
float PenaltyBallPostImpact::ParabolicArc(float startY, float peakY, float endY, float t) {
  const float u = 1 - t;
  return u * u * startY + 2 * u * t * peakY + t * t * endY;
}

// The draw is walked through the weights in turn. With 0.4, 0.3 and 0.3, a draw of 0.35 slides,
// 0.6 leaves 0.2 and bounces, and 0.8 leaves 0.4 and falls through to the partial slide.
PostImpactBehavior PenaltyBallPostImpact::PickPostImpactBehavior() const {
  const float r = engine::Random::Range(0.0f, netSlideWeight + netBounceWeight + partialSlideWeight);
  if (r < netSlideWeight) return PostImpactBehavior::NetSlide;
  if (r - netSlideWeight < netBounceWeight) return PostImpactBehavior::NetBounce;
  return PostImpactBehavior::PartialSlide;
}

// Without a floor the ball's present height stands in for it, so the motion ends level with where
// it began.
float PenaltyBallPostImpact::FloorWorldY() const {
  if (floor) return RectTransformUtils::GetWorldCenter(floor.get()).y;
  return ball ? RectTransformUtils::GetWorldCenter(ball.get()).y : 0;
}

engine::Task<void> PenaltyBallPostImpact::AnimateAsync() {
  // Stops an earlier run, and must come before generation_ is copied: Kill moves it on, so a copy
  // taken sooner would mark this run as stopped.
  Kill();
  if (!ball) co_return;
  engine::Ref<PenaltyBallPostImpact> self(this);
  const uint32_t run = generation_;
  auto stopped = [self, run] { return !self || !self->ball || self->generation_ != run; };
  const float floorY = FloorWorldY();
  switch (PickPostImpactBehavior()) {
    case PostImpactBehavior::NetSlide: {
      auto slide = AnimateNetSlide(floorY, 1);
      co_await slide;
      break;
    }
    case PostImpactBehavior::NetBounce: {
      auto bounce = AnimateBounceToFloor(RectTransformUtils::GetWorldCenter(ball.get()), floorY);
      co_await bounce;
      break;
    }
    case PostImpactBehavior::PartialSlide: {
      auto slide = AnimateNetSlide(floorY, engine::Random::Range(partialSlideMinRatio, partialSlideMaxRatio));
      co_await slide;
      // A stage cut short by Kill completes like any other, so without this check the bounce would
      // start on a stopped ball.
      if (stopped()) co_return;
      auto bounce = AnimateBounceToFloor(RectTransformUtils::GetWorldCenter(ball.get()), floorY);
      co_await bounce;
      break;
    }
  }
  if (stopped()) co_return;
  auto rest = AnimateFloorBounce(floorY);
  co_await rest;
}

engine::Task<void> PenaltyBallPostImpact::AnimateNetSlide(float floorWorldY, float slideRatio) {
  engine::Ref<PenaltyBallPostImpact> self(this);
  engine::Ref<GoalNetSimulation> net = goalkeeperNet;
  engine::Ref<engine::RectTransform> rect = ball;
  // With no net the slide ends at once, and AnimateAsync goes on to its next stage.
  if (!net || !rect) co_return;
  const uint32_t run = generation_;
  engine::Vector2 p = net->WorldToNetLocal(RectTransformUtils::GetWorldCenter(rect.get()));
  // From y = 150 with the bottom at -220, a ratio of 0.5 stops at -35 and a ratio of 1 at the
  // bottom. A ball already at or below the bottom gets a target no lower than itself, so the loop
  // is skipped.
  const float targetY = p.y - (p.y - net->GetNetBottomLocalY()) * slideRatio;
  // With the defaults the cruise speed falls between 170 and 230, and the slide starts at three
  // times that.
  const float cruise = netSlideSpeed * (1 + engine::Random::Range(-netSlideRandomness, netSlideRandomness));
  const float initial = cruise * impactMomentumMultiplier;
  const float maxDrag = impactMomentumMultiplier * netSlideFrictionForce;
  const float pulse = ball_end_scale_ * (1 + dampingScalePulse);
  float elapsed = 0, spin = 0;
  while (p.y > targetY) {
    const float dt = engine::Time::deltaTime();
    // A frame in which no time passes moves nothing, but the loop still waits for the next one.
    if (dt > 0) {
      elapsed += dt;
      const float t = std::clamp(elapsed / momentumDecayDuration, 0.0f, 1.0f);
      // Falls linearly from the impact speed to cruise: 600 to 200 over 0.35 s is 400 halfway
      // through.
      const float speed = initial + (cruise - initial) * t;
      p.y = std::max(targetY, p.y - dt * speed);
      p.x += dt * std::sin(8 * engine::Time::time()) * speed * 0.05f;
      const engine::Vector3 world = net->NetLocalToWorld(p);
      RectTransformUtils::SetWorldCenter(rect.get(), world);
      // Applied at the ball's new position, with a force that fades alongside the speed, from 1800
      // to 600 by default.
      net->ApplyDragForce(p, kDown, -1, maxDrag + (netSlideFrictionForce - maxDrag) * t);
      spin += dt * speed * netSlideSpinDecay;
      rect->SetLocalEulerAngles({0, 0, spin});
      SetUniformScale(pulse + (ball_end_scale_ - pulse) * std::clamp(elapsed / dampingScaleDuration, 0.0f, 1.0f));
      // The target is net-local but the floor is a world height, so the floor needs its own test
      // in world units.
      if (world.y <= floorWorldY) break;
    }
    // Leaves before the wait, so the stage ends on the frame in which the ball arrives.
    if (p.y <= targetY) break;
    auto frame = engine::NextFrame();
    co_await frame;
    // The component, net or ball may have gone during the wait, or a newer run may have taken over
    // the ball.
    if (!self || !net || !rect || self->generation_ != run) co_return;
  }
}

engine::Task<void> PenaltyBallPostImpact::AnimateBounceToFloor(engine::Vector3 bounceStartWorldPos, float floorWorldY) {
  engine::RectTransform* rect = ball.get();
  if (!rect) co_return;
  engine::Ref<PenaltyBallPostImpact> self(this);
  const uint32_t run = generation_;
  const float endScale = ball_end_scale_, pulse = endScale * (1 + dampingScalePulse);
  const engine::Vector3 start = bounceStartWorldPos;
  const float sinkDistance = bounceSinkDistance, drag = netSlideFrictionForce;
  engine::Ref<GoalNetSimulation> net = goalkeeperNet;
  const engine::Vector2 startLocal = net ? net->WorldToNetLocal(start) : engine::Vector2{};
  // The getter and setter share this value on the heap, so it lives as long as the tween holds
  // them.
  auto sinkProgress = std::make_shared<float>(0.0f);
  engine::Tween sink = engine::tween::To(
      [sinkProgress] { return *sinkProgress; },
      [sinkProgress, rect, start, sinkDistance, endScale, pulse, net, startLocal, drag](float v) {
        *sinkProgress = v;
        RectTransformUtils::SetWorldCenter(rect, {start.x, start.y - sinkDistance * v, start.z});
        // The sine goes from 0 to 1 and back, so the ball swells from 0.35 to 0.364 and returns;
        // the clamp removes the tiny negative value that rounding can give at the end.
        const float s = endScale + (pulse - endScale) * std::clamp(std::sin(v * kPi), 0.0f, 1.0f);
        rect->SetLocalScale({s, s, s});
        if (net) net->ApplyDragForce({startLocal.x, startLocal.y - sinkDistance * v}, kDown, -1, drag);
      },
      1.0f, bounceSinkDuration);
  sink.SetEase(engine::Ease::OutQuad).SetTarget(rect);
  auto sunk = Run(engine::tween::NewSequence().Append(sink));
  co_await sunk;
  if (!self || !self->ball || self->generation_ != run) co_return;

  const float e = engine::Random::Range(-bounceRandomness, bounceRandomness);
  const float f = engine::Random::Range(-0.3f, 0.3f);
  // Read again after the sink, so the arc starts exactly where the ball now is.
  const engine::Vector3 s = RectTransformUtils::GetWorldCenter(rect);
  // Measured from the higher of ball and floor, so the arc is pulled above the floor even for a
  // ball that sank below it. From 85 with e = 0.2 the control height is 145.
  const float peakY = (1 + e) * bounceHeight + std::max(s.y, floorWorldY);
  const float endX = s.x + f * (1 + e) * bounceForwardDistance;
  const float peakScale = endScale * bounceForwardScaleMultiplier;
  auto progress = std::make_shared<float>(0.0f);
  engine::Tween arc = engine::tween::To(
      [progress] { return *progress; },
      [progress, rect, s, endX, peakY, floorWorldY, endScale, peakScale](float v) {
        *progress = v;
        RectTransformUtils::SetWorldCenter(rect, {s.x + (endX - s.x) * v, ParabolicArc(s.y, peakY, floorWorldY, v), s.z});
        const float scale = endScale + (peakScale - endScale) * std::clamp(std::sin(v * kPi), 0.0f, 1.0f);
        rect->SetLocalScale({scale, scale, scale});
      },
      1.0f, bounceDuration);
  arc.SetEase(engine::Ease::InQuad).SetTarget(rect);
  // Starts from the ball's present angle so that the rotation does not jump after a slide; -720 is
  // the angle it ends at, not an amount added.
  auto angle = std::make_shared<float>(rect->localEulerAngles().z);
  engine::Tween turn = engine::tween::To(
      [angle] { return *angle; },
      [angle, rect](float a) {
        *angle = a;
        rect->SetLocalEulerAngles({0, 0, a});
      },
      -720.0f, bounceDuration);
  turn.SetEase(engine::Ease::OutQuad).SetTarget(rect);
  // Joined, the turn runs alongside the arc; both last bounceDuration and so end together.
  auto bounced = Run(engine::tween::NewSequence().Append(arc).Join(turn));
  co_await bounced;
}

engine::Task<void> PenaltyBallPostImpact::AnimateFloorBounce(float floorWorldY) {
  engine::RectTransform* rect = ball.get();
  if (!rect) co_return;
  engine::Ref<PenaltyBallPostImpact> self(this);
  const uint32_t run = generation_;
  const engine::Vector3 at = RectTransformUtils::GetWorldCenter(rect);
  // Puts the ball at floor height whatever the earlier stage left, since the hops start and end
  // there.
  RectTransformUtils::SetWorldCenter(rect, {at.x, floorWorldY, at.z});
  if (floorBounceCount > 0) {
    engine::Sequence hops = engine::tween::NewSequence();
    float height = floorBounceHeight, duration = floorBounceDuration;
    for (int32_t i = 0; i < floorBounceCount; ++i) {
      auto progress = std::make_shared<float>(0.0f);
      const float peak = floorWorldY + height;
      engine::Tween hop = engine::tween::To(
          [progress] { return *progress; },
          [progress, rect, floorWorldY, peak](float v) {
            *progress = v;
            // The centre is read back on each update so that a hop changes only the height.
            const engine::Vector3 c = RectTransformUtils::GetWorldCenter(rect);
            RectTransformUtils::SetWorldCenter(rect, {c.x, ParabolicArc(floorWorldY, peak, floorWorldY, v), c.z});
          },
          1.0f, duration);
      hop.SetEase(engine::Ease::Linear).SetTarget(rect);
      hops.Append(hop);
      // Height and duration shrink by the same factor: 20 over 0.25 s, then 10 over 0.125 s.
      height *= floorBounceDecay;
      duration *= floorBounceDecay;
    }
    auto hopped = Run(hops);
    co_await hopped;
    if (!self || !self->ball || self->generation_ != run) co_return;
  }
  // Sets the exact resting height and scale, also when there were no hops.
  const engine::Vector3 c = RectTransformUtils::GetWorldCenter(rect);
  RectTransformUtils::SetWorldCenter(rect, {c.x, floorWorldY, c.z});
  SetUniformScale(ball_end_scale_);
}

engine::Task<void> PenaltyBallPostImpact::Run(engine::Sequence sequence) {
  // Stored before the wait, so that Kill can reach the sequence while it plays.
  sequence_ = sequence;
  auto done = sequence.Await();
  co_await done;
}

void PenaltyBallPostImpact::SetUniformScale(float scale) {
  if (ball) ball->SetLocalScale({scale, scale, scale});
}

// The new generation stops the frame-driven slide and any later stage; killing the sequence stops
// the tweens. Calling it with nothing running is harmless.
void PenaltyBallPostImpact::Kill() {
  ++generation_;
  if (sequence_.IsValid()) sequence_.Kill();
  sequence_ = {};
}

// The tween callbacks hold a plain pointer to the ball's rect, so they are stopped along with the
// component.
void PenaltyBallPostImpact::OnDestroy() { Kill(); }

}  // namespace tovak::game
