#pragma once
// The layout of the more-apps menu, registered under the menu service's template path: a popup over the
// main menu with a horizontal paging view of app cards, arrows to turn the pages and a close button.
// Once per run, before the first navigation to it; main thread only.

namespace tovak::game {

void RegisterMoreAppsLayouts();

}  // namespace tovak::game
