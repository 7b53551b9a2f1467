#pragma once
// Reads and writes the 2D world pose (position, rotation about z, scale) of transforms for the physics
// world. A body whose transform's world version did not move since its last read gets its last pose back
// without looking further: most of a board never moves. What a parent contributes
// (its world angle, its inverse) is worked out once per parent version, for all its children (a board's
// pegs and a pool's chips share one parent).

#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace tovak::engine {

// World units and radians.
struct Pose2D {
  Vector2 position;
  float angle = 0;
  Vector2 scale{1, 1};
};

// Which world pose of a transform was read last. Owned by the reader (one per body).
// NOTE: a transform's version also moves when its parent's does, so the parent needs no entry here.
struct PoseKey {
  const Transform* transform = nullptr;  // nullptr: read in full next time
  uint64_t version = 0;
};

class PoseCache {
 public:
  Pose2D Read(const Transform& transform);
  // The same into `pose` when the transform's world pose moved since `key` was taken (and then updates
  // the key); false, with `pose` untouched, when nothing changed.
  bool ReadIfChanged(const Transform& transform, PoseKey& key, Pose2D& pose) {
    const uint64_t version = transform.worldVersion();
    if (key.transform == &transform && key.version == version) return false;
    key = {&transform, version};
    pose = Read(transform);
    return true;
  }
  // Moves the transform to a world position (keeping its world z) and, when given, a world angle;
  // returns the pose as the transform now reads, which may differ from the request by rounding, and
  // takes `key` for it.
  Pose2D Write(Transform& transform, PoseKey& key, Vector2 position, std::optional<float> angle);

 private:
  struct Parent {
    const Transform* transform = nullptr;
    uint64_t version = 0;  // the parent's world version the values below were made for
    Matrix4x4 toWorld;
    Matrix4x4 toLocal;
    bool hasToLocal = false;
    float angle = 0;
  };
  Parent& ParentOf(const Transform& transform);
  Parent& LookUpParent(const Transform* parent, uint64_t version);
  Pose2D Read(const Transform& transform, const Parent& parent) const;

  std::array<Parent, 64> parents_{};
  // The entry found last: the bodies of one parent (a board's pegs, a pool's chips) mostly come one after
  // another.
  Parent* last_parent_ = nullptr;
  Parent root_;
};

// The rotation about z of a quaternion that turns about z only, in radians in (-pi, pi].
float ZAngle(const Quaternion& q);

}  // namespace tovak::engine
