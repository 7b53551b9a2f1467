#pragma once
// Reads and writes the 2D world pose (position, rotation about z, scale) of transforms for the physics
// world. Each pass over the bodies computes a parent's world matrix once (a board's pegs and a pool's
// chips share one parent), and a body whose own values and parent did not change since its last read
// gets its last pose back without the transform's arithmetic: most of a board never moves.

#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/math.h"

namespace tovak::engine {

class RectTransform;
class Transform;

// World units and radians.
struct Pose2D {
  Vector2 position;
  float angle = 0;
  Vector2 scale{1, 1};
};

// What a transform's world pose was made of when it was last read. Owned by the reader (one per body).
struct PoseKey {
  const Transform* transform = nullptr;  // nullptr: read in full next time
  const RectTransform* rect = nullptr;
  const Transform* parent = nullptr;
  uint64_t parentVersion = 0;
  Vector3 position;  // a plain transform's local position, or a rect's anchored position
  Vector2 anchorMin, anchorMax, pivot;
  Quaternion rotation;
  Vector3 scale;
};

class PoseCache {
 public:
  // Starts a pass: parents are looked at afresh (they may have changed between passes).
  void BeginPass() { ++stamp_; }

  Pose2D Read(const Transform& transform);
  // The same into `pose` when the key shows a change since it was last read (and then updates the key);
  // false, with `pose` untouched, when nothing changed.
  bool ReadIfChanged(const Transform& transform, PoseKey& key, Pose2D& pose);
  // Moves the transform to a world position (keeping its world z) and, when given, a world angle;
  // returns the pose as the transform now reads, which may differ from the request by rounding.
  Pose2D Write(Transform& transform, Vector2 position, std::optional<float> angle);

 private:
  struct Parent {
    const Transform* transform = nullptr;
    const RectTransform* rect = nullptr;
    uint64_t stamp = 0;
    uint64_t version = 0;  // changes whenever the values below do
    Matrix4x4 toWorld;
    Rect bounds;  // the parent rect's rect, which places its children's anchors
    Matrix4x4 toLocal;
    bool hasToLocal = false;
    float angle = 0;
    Vector2 scale{1, 1};
  };
  Parent& ParentOf(const Transform& transform);
  Parent& LookUpParent(const Transform* parent);
  Pose2D Read(const Transform& transform, const Parent& parent);

  std::array<Parent, 64> parents_{};
  // The entry found last in this pass: the bodies of one parent (a board's pegs, a pool's chips) mostly
  // come one after another.
  Parent* last_parent_ = nullptr;
  Parent root_{nullptr, nullptr, 0, 1};
  uint64_t stamp_ = 1;
  uint64_t next_version_ = 2;
};

// The rotation about z of a quaternion that turns about z only, in radians in (-pi, pi].
float ZAngle(const Quaternion& q);

}  // namespace tovak::engine
