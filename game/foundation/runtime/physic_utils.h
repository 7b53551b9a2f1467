#pragma once
// PhysicUtils: the average contact normal of a 2D collision, as the chips and pegs react to it.
// NOTE: the engine has no 2D physics yet; this takes the contact normals, and the physics layer adds the
// overload over its collision type that forwards to it.

#include <span>

#include "engine/core/math.h"

namespace tovak::game {

class PhysicUtils {
 public:
  PhysicUtils() = delete;

  // The component-wise mean of the normals (not normalised again); zero when there is no contact.
  static engine::Vector2 GetCollisionAverageNormal(std::span<const engine::Vector2> contactNormals);
};

}  // namespace tovak::game
