#pragma once
// The level-up menu's layout, registered under the menu service's template path of MenuType::LevelUp: a
// popup over the main menu with the level, the plain and the rewarded amounts, the multiplier, the three
// buttons and the full-screen skip catcher. Once per run, before the first navigation; main thread only.

namespace tovak::game {

void RegisterLevelUpLayout();

}  // namespace tovak::game
