/*
 * Sums the contact normals and divides by their count; an empty span returns zero first, which
 * avoids dividing by zero.
 */
#include "game/foundation/runtime/physic_utils.h"

namespace tovak::game {

engine::Vector2 PhysicUtils::GetCollisionAverageNormal(std::span<const engine::Vector2> contactNormals) {
  if (contactNormals.empty()) return engine::Vector2::zero();
  engine::Vector2 sum;
  for (const engine::Vector2& normal : contactNormals) sum += normal;
  return sum / static_cast<float>(contactNormals.size());
}

}  // namespace tovak::game
