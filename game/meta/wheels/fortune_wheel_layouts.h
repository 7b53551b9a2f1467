#pragma once
// The layout of the fortune-wheel menu, registered under the menu service's template path: a popup over
// the main menu with the tab buttons ("FreeTab", "SpecialTab"), the free and the special wheel's pages
// ("FreeWheel", "SpecialWheel", each on the wheel machine's scene) and a close button ("CloseButton").
// The free page's claim page holds "ClaimButton" and "RewardedClaimButton". Once per run, before the
// first navigation to the menu; main thread only.

namespace tovak::game {

void RegisterFortuneWheelLayouts();

}  // namespace tovak::game
