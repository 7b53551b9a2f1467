/*
 * Checks the module setup through the process-wide registries it changes, once with a module for
 * the app and once with none. Both tests use the same app, so they rely on the fixture to clear
 * modules and prefabs between them.
 */
#include "game/shell/startup/game_module_setup.h"

#include <gtest/gtest.h>

#include "engine/resources/resources.h"
#include "engine/testing/log_capture.h"
#include "game/foundation/events/event_bus.h"
#include "game/shell/config/game_module_test_util.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/startup/placeholder_menus.h"

namespace tovak::game {
namespace {

struct GameOwnEvent final : IEvent {
  TOVAK_EVENT(GameOwnEvent, "game_own_event", false)
};

class GameModuleSetupTest : public ::testing::Test {
 protected:
  // A module left registered would still play Sorvik in the test that expects none, and a leftover
  // prefab would break its check that the main menu's template is absent.
  void TearDown() override {
    GameModuleRegistry::ResetForTests();
    engine::Resources::UnregisterAllPrefabs();
  }
};

TEST_F(GameModuleSetupTest, TheRunsModuleBringsItsMessagesAndLayouts) {
  GameModule module;
  module.kind = "own";
  module.apps = {TovakApp::Sorvik};
  module.messages = Bootstrapper::Describe<GameOwnEvent>();
  module.menuLayouts = {PlaceholderMainMenuLayout()};
  GameModuleRegistry::Add(std::move(module));
  // The module has been moved away, so its message is read back from the registry.
  ASSERT_EQ(GameModuleRegistry::All().front()->messages.front().eventName, "game_own_event");
  // Adding a module leaves its messages unregistered; that waits for the setup call below.
  EXPECT_FALSE(Bootstrapper::IsRegistered(typeid(GameOwnEvent)));

  RegisterRunGameModule(TovakApp::Sorvik);
  EXPECT_EQ(GameModuleRegistry::Active()->kind, "own");
  EXPECT_TRUE(Bootstrapper::IsRegistered(typeid(GameOwnEvent)));
  EXPECT_TRUE(EventBus::Instance().Has(typeid(GameOwnEvent)));
  EXPECT_TRUE(engine::Resources::LoadPrefab<PlaceholderMainMenu>(MenuManager::TemplatePath(MenuType::Main)));
}

TEST_F(GameModuleSetupTest, AnAppNoModulePlaysIsLoggedAndGetsNothing) {
  engine::testing::LogCapture log;
  RegisterRunGameModule(TovakApp::Sorvik);
  EXPECT_EQ(GameModuleRegistry::Active(), nullptr);
  EXPECT_EQ(log.Texts(engine::LogLevel::Error), (std::vector<std::string>{"No game module plays Sorvik"}));
  // The early return comes before the layout loop, so no main menu template appears.
  EXPECT_FALSE(engine::Resources::Exists(MenuManager::TemplatePath(MenuType::Main)));
}

}  // namespace
}  // namespace tovak::game
