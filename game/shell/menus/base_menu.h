#pragma once
// BaseMenu: a UserInterface the menu service can navigate to. A root menu replaces what is shown and sits
// under the canvas root; any other menu sits under the menu of its parent type. BaseMainMenuWithoutType
// is the untyped root of the games' main menus, so the application root can ask the cached main menu to
// start loading its game's data without knowing the game. Main thread only.

#include "game/foundation/events/menu_type.h"
#include "game/shell/widgets/user_interface.h"

namespace tovak::game {

class BaseMenu : public UserInterface {
 public:
  // ---- layout data
  bool isRoot = false;
  MenuType parentMenu = MenuType::None;  // for a menu that is not a root

  bool IsRoot() const { return isRoot; }
  MenuType ParentMenu() const { return parentMenu; }

  // Each menu class answers its own constant type.
  virtual MenuType GetMenuType() const = 0;
  // Asks the menu service to return to the previous menu.
  virtual void ReturnPreviousMenu();
  // Navigates to the more-apps menu, closing this one first.
  void RedirectToMoreApps();
};

class BaseMainMenuWithoutType : public BaseMenu {
 public:
  MenuType GetMenuType() const override { return MenuType::Main; }
  // Starts loading the game's machine data; called at start-up before the configuration is ready.
  virtual void LoadMachineData() = 0;
};

}  // namespace tovak::game
