#pragma once
// Reads and writes the 2D world pose (position, rotation about z, scale) of transforms for the physics
// world, caching each parent's world matrix for one pass over the bodies: siblings (a board's pegs, a
// pool's chips) share one parent, whose matrix is then computed once per step instead of once per body.

#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/math.h"

namespace tovak::engine {

class Transform;

// World units and radians.
struct Pose2D {
  Vector2 position;
  float angle = 0;
  Vector2 scale{1, 1};
};

class PoseCache {
 public:
  // Forgets the cached parents; call before each pass (transforms may have changed between passes).
  void BeginPass() { ++stamp_; }

  Pose2D Read(const Transform& transform);
  // Moves the transform to a world position (keeping its world z) and, when given, a world angle;
  // returns the pose as the transform now reads, which may differ from the request by rounding.
  Pose2D Write(Transform& transform, Vector2 position, std::optional<float> angle);

 private:
  struct Parent {
    const Transform* transform = nullptr;
    uint64_t stamp = 0;
    Matrix4x4 toWorld;
    Matrix4x4 toLocal;
    bool hasToLocal = false;
    float angle = 0;
    Vector2 scale{1, 1};
  };
  Parent& ParentOf(const Transform& transform);

  std::array<Parent, 64> parents_{};
  Parent root_;
  uint64_t stamp_ = 1;
};

// The rotation about z of a quaternion that turns about z only, in radians in (-pi, pi].
float ZAngle(const Quaternion& q);

}  // namespace tovak::engine
