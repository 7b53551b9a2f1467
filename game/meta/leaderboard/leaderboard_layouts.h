#pragma once
// The layout of the leaderboard menu, a popup over the main menu: the state groups, the recycling list
// of rows with its pinned copies of the player's row, the reset countdown, and the profile editor and
// flag picker. Registered under the menu service's template path; once per run, before the first
// navigation to it; main thread only.

namespace tovak::game {

void RegisterLeaderboardLayouts();

}  // namespace tovak::game
