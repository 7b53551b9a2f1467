#pragma once
// The sorting layers the shell's screens draw on above the engine's "Default": popovers over the
// screens, and tutorial highlights over everything.

#include <string_view>

namespace tovak::game {

inline constexpr std::string_view kPopoverSortingLayer = "Popover";    // value 1
inline constexpr std::string_view kTutorialSortingLayer = "Tutorial";  // value 2

// Registers both with the engine; idempotent. Main thread, before a canvas names them (the shell's
// scene and the code that lifts a canvas onto them call it).
void RegisterShellSortingLayers();

}  // namespace tovak::game
