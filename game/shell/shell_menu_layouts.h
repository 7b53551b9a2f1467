#pragma once
// The layouts of the shell's small menus (the info box, the loading, rating and boot screens),
// registered as prefabs under "Templates/Menu/<menu type name>", where the menu service loads a menu's
// template on its first navigation.

#include <string>

#include "game/foundation/events/menu_type.h"

namespace tovak::game {

// Registers the four layouts (a later registration at a path replaces an earlier one). Once per run,
// before the first navigation; main thread.
void RegisterShellMenuLayouts();

}  // namespace tovak::game
