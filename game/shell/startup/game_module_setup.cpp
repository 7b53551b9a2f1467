/*
 * Makes the app's module the active one, then registers its messages before its menu layouts.
 */
#include "game/shell/startup/game_module_setup.h"

#include "engine/core/debug.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {

void RegisterRunGameModule(TovakApp app) {
  GameModuleRegistry::Activate(app);
  const std::shared_ptr<const GameModule> module = GameModuleRegistry::Active();
  // The outcome of Activate is read back through Active(); null ends the setup before anything is
  // registered.
  if (!module) {
    engine::Debug::LogError("No game module plays " + ToString(app));
    return;
  }
  Bootstrapper::Register(module->messages);
  for (const GameMenuLayout& layout : module->menuLayouts) RegisterMenuLayout(layout);
}

}  // namespace tovak::game
