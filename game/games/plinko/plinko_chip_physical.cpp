/*
 * Turns a chip's position into a sideways push on the rigid body cached in Awake, and an egg's peg
 * contacts into a tilt.
 */
#include "game/games/plinko/plinko_chip_physical.h"

#include <cmath>
#include <string>

#include "game/games/plinko/peg.h"

namespace tovak::game {

engine::Vector2 ForcedPlinkoChip::CentringForce(engine::Vector2 position, float force) {
  const engine::Vector2 toOrigin{-position.x, -position.y};
  const float length = std::sqrt(toOrigin.x * toOrigin.x + toOrigin.y * toOrigin.y);
  // Near the origin there is no usable direction, and the division below would be by almost zero.
  if (length <= 0.00001f) return {};
  // At (3, 4) with force 10 the length is 5, so the push is -3 / 5 * 10 = -6.
  return {toOrigin.x / length * force, 0};
}

void ForcedPlinkoChip::Awake() {
  PlinkoChipOf<ForcedChipArgs>::Awake();
  rb_ = gameObject()->GetComponent<engine::Rigidbody2D>();
}

void ForcedPlinkoChip::FixedUpdate() {
  engine::Rigidbody2D* body = rb_.get();
  if (!body) return;
  const engine::Vector3 p = transform()->position();
  body->AddForce(CentringForce({p.x, p.y}, LatestArgs().Force));
}

void ForcedPlinkoEgg::OnEnable() {
  PlinkoChipOf<ForcedChipArgs>::OnEnable();
  animator.ResetRotation();
}

void ForcedPlinkoEgg::OnCollisionEnter2D(const engine::Collision2D& collision) {
  engine::GameObject* other = collision.gameObject();
  if (!other || !other->CompareTag(Peg::TagName)) return;
  animator.Animate(AverageContactNormal(collision.contacts()));
}

}  // namespace tovak::game
