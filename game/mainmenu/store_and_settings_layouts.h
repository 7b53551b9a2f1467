#pragma once
// The layouts of the store, remove-ads and settings menus, registered under the menu service's template
// paths, each a popup over the main menu. The store lists carry their item loaders and tile templates
// (the main store also its rewarded tile). Once per run, before the first navigation to them; main
// thread only.

namespace tovak::game {

void RegisterStoreAndSettingsLayouts();

}  // namespace tovak::game
