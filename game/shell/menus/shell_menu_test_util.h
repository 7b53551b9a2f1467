#pragma once
// Test scaffolding for the shell's menus: the menu layouts registered, a recording menu service in the
// service locator, and menus made from their templates (hidden, as the menu service keeps them).

#include <gtest/gtest.h>

#include "engine/core/prefab.h"
#include "engine/localization/localization.h"
#include "engine/resources/resources.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "game/foundation/runtime/menu_service_test_util.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game::testing {

// The menu of that type made from its registered template; nullptr when none is registered.
template <class T>
T* LoadMenu(MenuType type) {
  return engine::Instantiate(engine::Resources::LoadPrefab<T>(MenuManager::TemplatePath(type)));
}

// Registers the layouts and the recording menu service for its life.
class ShellMenus {
 public:
  ShellMenus() {
    engine::Localization::ResetForTests();
    RegisterShellMenuLayouts();
    ServiceManager::Register<IMenuService>(&menus);
  }
  ~ShellMenus() {
    ServiceManager::Unregister<IMenuService>();
    engine::Resources::UnregisterAllPrefabs();
    engine::Localization::ResetForTests();
  }
  ShellMenus(const ShellMenus&) = delete;
  ShellMenus& operator=(const ShellMenus&) = delete;

  RecordingMenuService menus;
};

class ShellMenuTest : public ::testing::Test {
 protected:
  // NOTE: the world goes before the menus' statics, so nothing of a menu outlives the service it calls.
  ShellMenus shell;
  engine::testing::World world;
  engine::testing::LogCapture log;
};

}  // namespace tovak::game::testing
