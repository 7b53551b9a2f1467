/*
 * Turns a peg hit into a tilt: contact normals are averaged into a direction, the direction and
 * strength give an angle, and the egg and its shadow turn by it together.
 */
#include "game/games/plinko/egg_collision_animator.h"

#include <cmath>

#include "engine/tween/ease.h"
#include "engine/tween/transform_tweens.h"

namespace tovak::game {

engine::Vector2 AverageContactNormal(std::span<const engine::ContactPoint2D> contacts) {
  engine::Vector2 sum;
  for (const engine::ContactPoint2D& contact : contacts) sum = sum + contact.normal;
  const float length = std::sqrt(sum.x * sum.x + sum.y * sum.y);
  // Opposing normals such as (1, 0) and (-1, 0) cancel out; returning zero avoids a division by
  // zero.
  if (length <= 0.00001f) return {};
  return {sum.x / length, sum.y / length};
}

float EggCollisionAnimator::TiltAngle(engine::Vector2 direction, float magnitude) {
  const engine::Vector2 up{0, 1};
  // Only the sideways part counts: direction.x 0.5 at magnitude 2 gives -30 degrees, and a purely
  // vertical hit gives none.
  const float cross = up.x * direction.y - up.y * direction.x;
  return cross * magnitude * 30.0f;
}

void EggCollisionAnimator::ResetRotation() {
  // The tweens are killed first, since a running one would turn the pictures away from upright
  // again.
  egg_tween_.Kill();
  shadow_tween_.Kill();
  if (egg) egg->SetLocalRotation(engine::Quaternion::identity());
  if (shadow) shadow->SetLocalRotation(engine::Quaternion::identity());
}

void EggCollisionAnimator::Animate(engine::Vector2 direction, float magnitude) {
  const float angle = TiltAngle(direction, magnitude);
  Turn(egg.get(), egg_tween_, angle);
  Turn(shadow.get(), shadow_tween_, angle);
}

void EggCollisionAnimator::Animate(engine::Vector2 direction) {
  float speed = 0;
  if (eggRb) {
    const engine::Vector2 v = eggRb->velocity();
    speed = std::sqrt(v.x * v.x + v.y * v.y);
  }
  Animate(direction, speed);
}

void EggCollisionAnimator::Turn(engine::RectTransform* rect, engine::Tween& tween, float angle) {
  if (!rect) return;
  tween.Kill();
  tween = engine::tween::LocalRotateTo(rect, engine::Vector3{0, 0, angle}, 0.2f, engine::RotateMode::FastBeyond360);
  // Relative makes the angle an addition to the present rotation, so repeated hits accumulate.
  tween.SetRelative().SetEase(engine::Ease::OutCubic);
}

}  // namespace tovak::game
