#pragma once
// TimerManager: the scene singleton that hosts the per-frame routines of every running Timer. It has no
// state of its own; it is created on first use and kept across scene loads.

#include "game/foundation/runtime/singleton_behaviour.h"

namespace tovak::game {

class TimerManager final : public SingletonBehaviour<TimerManager> {};

}  // namespace tovak::game
