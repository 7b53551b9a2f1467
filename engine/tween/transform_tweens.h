#pragma once
// Tweens of a transform: world and local position (all axes or one), local scale (vector, uniform or one
// axis), world and local rotation, and paths through points. Each reads its start value when it starts,
// has the transform as its target (tween::Kill(transform) stops it) and runs on scaled frame time unless
// set otherwise (tween.h). SetRelative() makes the end an offset from the start. Main thread only.

#include <vector>

#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace tovak::engine {
class Transform;
}

namespace tovak::engine {

// How a rotation tween turns from its start angles to the end ones (degrees, per axis).
enum class RotateMode {
  Fast,           // the shortest way round, never more than 180 degrees on an axis
  FastBeyond360,  // to the end angles as given: 720 turns twice, 5 to 360 turns 355 degrees
};

}  // namespace tovak::engine

namespace tovak::engine::tween {

Tween MoveTo(Transform* transform, Vector3 end, float duration);  // world position
Tween MoveXTo(Transform* transform, float end, float duration);
Tween MoveYTo(Transform* transform, float end, float duration);
Tween MoveZTo(Transform* transform, float end, float duration);
Tween LocalMoveTo(Transform* transform, Vector3 end, float duration);
Tween LocalMoveXTo(Transform* transform, float end, float duration);
Tween LocalMoveYTo(Transform* transform, float end, float duration);
Tween LocalMoveZTo(Transform* transform, float end, float duration);

Tween ScaleTo(Transform* transform, Vector3 end, float duration);
Tween ScaleTo(Transform* transform, float end, float duration);  // the same on every axis
Tween ScaleXTo(Transform* transform, float end, float duration);
Tween ScaleYTo(Transform* transform, float end, float duration);
Tween ScaleZTo(Transform* transform, float end, float duration);

// To Euler angles in degrees; the start angles are the transform's, each in [0, 360).
Tween RotateTo(Transform* transform, Vector3 endDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotateTo(Transform* transform, Vector3 endDegrees, float duration, RotateMode mode = RotateMode::Fast);

// Through the points in turn at an even speed along the straight segments, from where the transform is
// when the tween starts; relative points are offsets from that start.
Tween PathTo(Transform* transform, std::vector<Vector3> points, float duration);
Tween LocalPathTo(Transform* transform, std::vector<Vector3> points, float duration);

}  // namespace tovak::engine::tween
