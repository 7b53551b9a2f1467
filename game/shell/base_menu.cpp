/*
 * Passes a menu's way back and its way to the more-apps menu on to the menu service, looked up on
 * each call.
 */
#include "game/shell/base_menu.h"

#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/runtime/services.h"

namespace tovak::game {

void BaseMenu::ReturnPreviousMenu() { ServiceManager::Get<IMenuService>()->ReturnToPreviousMenu(); }

void BaseMenu::RedirectToMoreApps() { ServiceManager::Get<IMenuService>()->NavigateMenu(MenuType::MoreApps, {}, true); }

}  // namespace tovak::game
