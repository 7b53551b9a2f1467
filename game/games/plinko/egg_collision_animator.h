#pragma once
// EggCollisionAnimator: the tilt of an egg-shaped chip when it hits a peg: the egg picture and its shadow
// turn by an angle set by the hit's direction and strength, and successive hits add up. Layout data; main
// thread only.

#include <span>

#include "engine/core/math.h"
#include "engine/physics/contacts.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"

namespace tovak::game {

struct EggCollisionAnimator {
  engine::Ref<engine::Rigidbody2D> eggRb;
  engine::Ref<engine::RectTransform> egg;
  engine::Ref<engine::RectTransform> shadow;

  // Kills both tilts and puts both pictures upright.
  void ResetRotation();
  // Turns both by -direction.x * magnitude * 30 degrees more, over 0.2 s (cubic ease-out).
  void Animate(engine::Vector2 direction, float magnitude);
  // With the speed of eggRb as the magnitude (0 without a body).
  void Animate(engine::Vector2 direction);

  // The turn in degrees for a hit: (up x direction) * magnitude * 30, where up x d = -d.x. Stateless.
  static float TiltAngle(engine::Vector2 direction, float magnitude);

 private:
  void Turn(engine::RectTransform* rect, engine::Tween& tween, float angle);

  engine::Tween egg_tween_;
  engine::Tween shadow_tween_;
};

// The average normal of a collision's contacts, normalised; zero when its length is at most 0.00001.
engine::Vector2 AverageContactNormal(std::span<const engine::ContactPoint2D> contacts);

}  // namespace tovak::game
