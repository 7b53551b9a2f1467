#pragma once
// The layouts of the round's reward and offer popups, registered under the menu service's template paths:
// the reward-collect popup and the finish popup, each a popup over the main menu. Once per run, before
// the first navigation to them; main thread only.

namespace tovak::game {

void RegisterRewardPopupLayouts();

}  // namespace tovak::game
