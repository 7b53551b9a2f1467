#pragma once
// Conversions between the engine's units and Box2D's metres, for the physics sources only (the public
// headers keep Box2D out).

#include <box2d/box2d.h>

#include "engine/core/math.h"
#include "engine/physics/physics2d.h"

namespace tovak::engine::detail {

inline b2Vec2 ToMeters(Vector2 v) { return {v.x / Physics2D::kUnitsPerMeter, v.y / Physics2D::kUnitsPerMeter}; }
inline Vector2 ToUnits(const b2Vec2& v) { return {v.x * Physics2D::kUnitsPerMeter, v.y * Physics2D::kUnitsPerMeter}; }

}  // namespace tovak::engine::detail
