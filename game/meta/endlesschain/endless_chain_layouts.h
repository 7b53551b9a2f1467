#pragma once
// The endless chain's layouts: its menu (a popup over the main menu with the path, the countdown and the
// claimable steps), registered under the menu service's template path. Once per run, before the first
// navigation to it; main thread only.

namespace tovak::game {

void RegisterEndlessChainLayouts();

}  // namespace tovak::game
