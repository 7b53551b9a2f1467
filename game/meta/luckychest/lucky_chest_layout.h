#pragma once
// The lucky-chest menu's layout, registered under the menu service's template path of
// MenuType::LuckyChest: a popup over the main menu with the rays, the chest (closed and open), the reward,
// the open button that plays the rewarded video, the collect button of the open chest and a close button.
// Once per run, before the first navigation; main thread only.

namespace tovak::game {

void RegisterLuckyChestLayout();

}  // namespace tovak::game
