#pragma once
// Where to point the input simulator at a UI object: the screen point of the centre of its rect (of its
// position for an object with a plain transform). Main thread only.

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace tovak::engine {

Vector2 ScreenPointOf(const GameObject& object);

}  // namespace tovak::engine
