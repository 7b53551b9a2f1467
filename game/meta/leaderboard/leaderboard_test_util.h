#pragma once
// A started app with the leaderboard menu's layout for the leaderboard and profile tests: one board
// ("weekly", top 3, range 2) unless told otherwise, helpers to wait for the sign-in and the boards, to
// open the menu, to tap and type as a person would, and to read the shown state. For tests only.

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <ostream>
#include <string>

#include "engine/input/input_simulator.h"
#include "engine/ui/input_script_player.h"
#include "engine/ui/ui_input.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"
#include "game/identity/leaderboard_manager.h"
#include "game/meta/leaderboard/leaderboard_layouts.h"
#include "game/meta/leaderboard/leaderboard_menu.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/startup/started_app_test_util.h"

namespace tovak::game {

inline void PrintTo(LeaderboardMenu::States state, std::ostream* os) {
  static constexpr const char* kNames[] = {"Loading", "Ready", "Reload", "Unavailable", "EditProfile", "FlagSelection", "Offline"};
  const auto at = static_cast<size_t>(state);
  *os << (at < std::size(kNames) ? kNames[at] : "?");
}

}  // namespace tovak::game

namespace tovak::game::leaderboard_test {

class LeaderboardTest : public ::testing::Test {
 protected:
  using States = LeaderboardMenu::States;

  // A started app whose remote "leaderboard_model" is `model`.
  void Start(const std::string& model = startup_test::OneLeaderboard()) {
    app = std::make_unique<testing::StartedApp>(RegisterLeaderboardLayouts,
                                                testing::StartedApp::RemoteValues{{"leaderboard_model", model}});
    ASSERT_TRUE(app->started);
  }
  // The start-up signs in and sets the boards up a little after the main menu shows.
  void WaitForBoards() {
    ASSERT_TRUE(app->run.StepUntil([] { return Manager() && Manager()->IsConfigReady(); }, 400));
  }
  static LeaderboardManager* Manager() { return AppRoot::Current()->Leaderboards(); }

  static void SetPlayerData(std::string key, nlohmann::json value) {
    Raise(PlayerDataUpdateRequestEvent(std::move(key), std::move(value)));
  }
  LeaderboardMenu* Open() {
    MenuManager::Navigate(MenuType::Leaderboard);
    Settle();
    return Menu();
  }
  void Close() {
    MenuManager::ReturnPreviousMenu();
    Settle();
  }
  void Settle() {
    EXPECT_TRUE(app->run.StepUntil([] { return !MenuManager::Service()->IsNavigating(); }, 200));
    app->run.Step();
  }
  static LeaderboardMenu* Menu() { return dynamic_cast<LeaderboardMenu*>(MenuManager::Service()->GetMenu(MenuType::Leaderboard)); }
  bool StepUntilState(States state, int frames = 200) {
    return app->run.StepUntil([state] { return Menu()->State() == state; }, frames);
  }

  // Taps the active object of that name.
  void Tap(const std::string& name) {
    engine::InputScriptPlayer player(*engine::InputScript::Parse("tap \"" + name + "\"\n").script);
    player.Start();
    ASSERT_TRUE(app->run.StepUntil([&] { return player.IsFinished(); }, 100));
    app->run.Step();
  }
  // Taps the name field and types `utf8` into it.
  void TypeName(const std::string& utf8) {
    engine::InputSimulator finger;
    finger.Tap(engine::ScreenPointOf(*Menu()->editProfileController->nameField->gameObject()));
    finger.Type(utf8);
    ASSERT_TRUE(app->run.StepUntil([&] { return finger.IsIdle(); }, 100));
    app->run.Step();
  }

  sdk::gameservices::AuthenticationService& Auth() const { return app->run.services->Authentication(); }
  sdk::gameservices::LeaderboardsService& Boards() const { return app->run.services->Leaderboards(); }

  std::unique_ptr<testing::StartedApp> app;
};

}  // namespace tovak::game::leaderboard_test
