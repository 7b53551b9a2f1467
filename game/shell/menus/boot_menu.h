#pragma once
// Boot: the boot screen, shown only when the scene names it as the menu service's first menu. It has no
// behaviour beyond its type; its look is its layout. Main thread only.

#include "game/shell/menus/base_menu.h"

namespace tovak::game {

class Boot : public BaseMenu {
 public:
  MenuType GetMenuType() const override { return MenuType::Boot; }
};

}  // namespace tovak::game
