/*
 * Forwards both requests to the static MenuManager; the menu itself keeps no navigation state.
 */
#include "game/shell/menus/base_menu.h"

#include "game/shell/menus/menu_manager.h"

namespace tovak::game {

void BaseMenu::ReturnPreviousMenu() { MenuManager::ReturnPreviousMenu(); }

void BaseMenu::RedirectToMoreApps() { MenuManager::Navigate(MenuType::MoreApps, {}, true); }

}  // namespace tovak::game
