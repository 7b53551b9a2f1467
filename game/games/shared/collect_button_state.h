#pragma once
// The look of a game panel's collect button, shared by the games whose panels have one.

#include <cstdint>

namespace tovak::game {

enum class CollectButtonState : int32_t { Active = 0, Inactive = 1 };

}  // namespace tovak::game
