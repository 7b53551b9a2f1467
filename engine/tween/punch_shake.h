#pragma once
// Punches and shakes: a value swings away from where it was and settles back on exactly its start value.
// Both read the start value when they start and run on scaled frame time unless set otherwise (tween.h).
//
// A punch passes through max(1, round(vibrato x duration)) peaks, shrinking evenly: the first at the full
// punch, then alternately away from it (scaled by elasticity, 0 to 1) and towards it. A shake jumps to as
// many random offsets of `strength` (each direction turned from the opposite of the last by up to
// `randomness` degrees, 0 to 180), shrinking evenly when fadeOut. Both then return to the start.

#include <functional>

#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace tovak::engine {
class RectTransform;
class Transform;
}  // namespace tovak::engine

namespace tovak::engine::tween {

inline constexpr int kDefaultVibrato = 10;
inline constexpr float kDefaultElasticity = 1;
inline constexpr float kDefaultRandomness = 90;

// Generic forms over any 3D value (a 2D value leaves z at 0). Random offsets come from engine::Random.
Tween Punch(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 punch, float duration,
            int vibrato = kDefaultVibrato, float elasticity = kDefaultElasticity);
Tween Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration, Vector3 strength,
            int vibrato = kDefaultVibrato, float randomness = kDefaultRandomness, bool snapping = false,
            bool fadeOut = true);

// Of a transform's local position, local scale and local rotation (degrees about each local axis), and
// of a rect's anchored position; the component is the tween's target.
Tween PunchPosition(Transform* transform, Vector3 punch, float duration, int vibrato = kDefaultVibrato,
                    float elasticity = kDefaultElasticity, bool snapping = false);
Tween PunchAnchoredPosition(RectTransform* rect, Vector2 punch, float duration, int vibrato = kDefaultVibrato,
                            float elasticity = kDefaultElasticity, bool snapping = false);
Tween PunchScale(Transform* transform, Vector3 punch, float duration, int vibrato = kDefaultVibrato,
                 float elasticity = kDefaultElasticity);
Tween PunchRotation(Transform* transform, Vector3 punchDegrees, float duration, int vibrato = kDefaultVibrato,
                    float elasticity = kDefaultElasticity);

// A single strength shakes in the screen's plane (x and y; the rotation about z); a vector one on each
// axis by its own amount.
Tween ShakePosition(Transform* transform, float duration, float strength = 1, int vibrato = kDefaultVibrato,
                    float randomness = kDefaultRandomness, bool snapping = false, bool fadeOut = true);
Tween ShakePosition(Transform* transform, float duration, Vector3 strength, int vibrato = kDefaultVibrato,
                    float randomness = kDefaultRandomness, bool snapping = false, bool fadeOut = true);
Tween ShakeAnchoredPosition(RectTransform* rect, float duration, float strength = 100, int vibrato = kDefaultVibrato,
                            float randomness = kDefaultRandomness, bool snapping = false, bool fadeOut = true);
Tween ShakeAnchoredPosition(RectTransform* rect, float duration, Vector2 strength, int vibrato = kDefaultVibrato,
                            float randomness = kDefaultRandomness, bool snapping = false, bool fadeOut = true);
Tween ShakeRotation(Transform* transform, float duration, float strength = 90, int vibrato = kDefaultVibrato,
                    float randomness = kDefaultRandomness, bool fadeOut = true);
Tween ShakeRotation(Transform* transform, float duration, Vector3 strength, int vibrato = kDefaultVibrato,
                    float randomness = kDefaultRandomness, bool fadeOut = true);
Tween ShakeScale(Transform* transform, float duration, float strength = 1, int vibrato = kDefaultVibrato,
                 float randomness = kDefaultRandomness, bool fadeOut = true);
Tween ShakeScale(Transform* transform, float duration, Vector3 strength, int vibrato = kDefaultVibrato,
                 float randomness = kDefaultRandomness, bool fadeOut = true);

}  // namespace tovak::engine::tween
