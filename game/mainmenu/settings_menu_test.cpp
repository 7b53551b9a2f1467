/*
 * Drives the settings menu inside a started app and checks what leaves it: player-data requests,
 * account and sound state, log and analytics lines, and the menu shown afterwards. Input goes
 * through scripted taps and simulated drags, while the link buttons are called directly.
 * Navigation and input take effect over stepped frames, so the helpers wait for them to finish
 * before a test reads any state.
 */
#include "game/shell/menus/settings_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_script.h"
#include "engine/input/input_simulator.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/input_script_player.h"
#include "engine/testing/log_capture.h"
#include "game/account/player_data_keys.h"
#include "game/mainmenu/store_and_settings_layouts.h"
#include "game/shell/widgets/feedback_manager.h"
#include "game/shell/menus/menu_manager_test_util.h"
#include "game/shell/startup/started_app_test_util.h"
#include "sdk/analytics/analytics_test_util.h"
#include "sdk/device/device_bridge.h"
#include "sdk/gameservices/game_services.h"

namespace tovak::game {
namespace {

using testing::StartedApp;

constexpr const char* kRateUsLink = "https://store.tovak.example/app/corvane";

class SettingsMenuTest : public ::testing::Test {
 protected:
  // The callback registers the settings layouts and a MoreApps template, which gives that button a
  // menu to navigate to. Only rate_us gets an address, which leaves privacy_policy as the missing
  // one for the links test.
  SettingsMenuTest()
      : app(
            [] {
              RegisterStoreAndSettingsLayouts();
              menu_test::RegisterMenuTemplate<MenuType::MoreApps>({});
            },
            {{"rate_us", kRateUsLink}}) {}

  SettingsMenu* Open() {
    MenuManager::Navigate(MenuType::Settings);
    Settle();
    // Read after the navigation has settled; the cast gives null when there is no settings menu,
    // so callers that depend on it assert first.
    return dynamic_cast<SettingsMenu*>(MenuManager::Service()->GetMenu(MenuType::Settings));
  }
  void Settle() {
    // Still navigating after 200 steps is recorded as a failure, but the test goes on.
    EXPECT_TRUE(app.run.StepUntil([] { return !MenuManager::Service()->IsNavigating(); }, 200));
    app.run.Step();
  }
  // A drag across a switch: it passes the drag threshold 20 px right of the centre, then ends `dx` from there.
  void Swipe(const engine::GameObject& target, float dx) {
    const engine::Vector2 at = engine::ScreenPointOf(target);
    engine::InputSimulator finger;
    // The end point is measured from the 20 px offset, not from the centre: a `dx` of -40 lifts
    // the finger 20 px left of the centre.
    finger.DragAlong({at, {at.x + 20, at.y}, {at.x + 20 + dx, at.y}});
    // A failed assertion here leaves this helper, not the calling test.
    ASSERT_TRUE(app.run.StepUntil([&] { return finger.IsIdle(); }, 100));
    app.run.Step();
  }
  void Play(const std::string& script) {
    engine::InputScriptPlayer player(*engine::InputScript::Parse(script).script);
    player.Start();
    ASSERT_TRUE(app.run.StepUntil([&] { return player.IsFinished(); }, 200));
    app.run.Step();
  }
  // The requests for the two switches' keys, as "key=value".
  std::vector<std::string> SwitchRequests() const {
    std::vector<std::string> found;
    for (const PlayerDataUpdateRequestEvent& e : requests.messages)
      if (e.ContainsKeys({PlayerDataKeys::SoundSetting, PlayerDataKeys::VibrationSetting}))
        found.push_back(e.Key + "=" + e.Value.dump());
    return found;
  }

  StartedApp app;
  // Declared after the app, so it is constructed once the app exists and destroyed before it.
  testing::Recorded<PlayerDataUpdateRequestEvent> requests;
};

TEST_F(SettingsMenuTest, OpeningShowsTheStoredSwitchesAndTheVersionWithoutAnyRequest) {
  ASSERT_TRUE(app.started);
  // Storing sound as off makes the two switches differ, so a menu that ignored the stored values
  // would fail.
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::SoundSetting), false));
  // Drops the request just raised; whatever is found later comes from opening the menu.
  requests.messages.clear();
  SettingsMenu* menu = Open();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(app.CurrentMenu(), MenuType::Settings);
  EXPECT_FALSE(menu->soundToggle->isOn);
  EXPECT_TRUE(menu->vibrationToggle->isOn);
  EXPECT_EQ(menu->versionText->text, "v" + engine::Application::version());
  EXPECT_TRUE(SwitchRequests().empty());
}

TEST_F(SettingsMenuTest, TappingTheSoundSwitchOffRaisesOneRequestAndSilencesTheGame) {
  ASSERT_TRUE(app.started);
  Open();
  Play("tap \"SoundSwitch\"\n");
  // A single entry shows that the tap is not reported twice, and the two checks below show that
  // the request reached both the account and the feedback manager.
  EXPECT_EQ(SwitchRequests(), std::vector<std::string>{"ss=false"});
  EXPECT_FALSE(app.Account().Sound());
  EXPECT_FALSE(app.run.scene.feedbackManager->SoundEnabled());

  SettingsMenu* menu = dynamic_cast<SettingsMenu*>(MenuManager::Service()->GetMenu(MenuType::Settings));
  Swipe(*menu->soundToggle->gameObject(), -60);      // to the left while off: nothing
  Swipe(*menu->vibrationToggle->gameObject(), -39);  // too short
  // One pixel more than the ignored drag is enough, so a travel of exactly 40 px counts. The sound
  // switch was already off and adds no second "ss=false".
  Swipe(*menu->vibrationToggle->gameObject(), -40);
  EXPECT_EQ(SwitchRequests(), (std::vector<std::string>{"ss=false", "vs=false"}));
}

TEST_F(SettingsMenuTest, TheLinksOpenTheirConfiguredAddressesAndAMissingOneOpensNothing) {
  ASSERT_TRUE(app.started);
  engine::testing::LogCapture log;
  SettingsMenu* menu = Open();
  menu->OnRateUsBtnClicked();
  menu->OnPrivacyPolicyClicked();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No address is configured under privacy_policy"));
  std::vector<std::string> opened;
  // Opened links are counted from the recorded analytics lines; a single "open_url" line means the
  // unconfigured link opened nothing.
  for (const std::string& line : sdk::analytics::testing::RecordLines(*app.run.sink))
    if (line.find("open_url") != std::string::npos) opened.push_back(line);
  // Asserted, since the next check reads the first element.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find(kRateUsLink), std::string::npos) << opened[0];
  menu->OnMoreAppsBtnClicked();
  Settle();
  EXPECT_EQ(app.CurrentMenu(), MenuType::MoreApps);
  EXPECT_FALSE(menu->IsShowing()) << "more apps closes the settings";
}

// The achievements button opens the game account's achievements screen once it is signed in, and
// offers to link it before.
TEST_F(SettingsMenuTest, TheAchievementsButtonShowsTheScreenOrOffersTheLink) {
  ASSERT_TRUE(app.started);
  auto& account = sdk::gameservices::GameServices::DefaultInstance()->GameAccount();
  // Forces the signed-out branch, whatever state start-up left the account in.
  account.SignOut();
  ASSERT_NE(Open(), nullptr);
  Play("tap \"AchievementsButton\"\n");
  Settle();
  EXPECT_EQ(app.CurrentMenu(), MenuType::InfoBox);
  EXPECT_EQ(account.ShowCount(), 0);
  // Closes the info box so that the second tap lands on the settings menu again.
  MenuManager::ReturnPreviousMenu();
  Settle();

  bool signedIn = false;
  account.Authenticate([&](sdk::gameservices::SignInStatus status) { signedIn = status == sdk::gameservices::SignInStatus::Success; });
  // The sign-in result arrives by callback, so frames are stepped until it reports success; any
  // other status runs out the 100 steps and fails.
  ASSERT_TRUE(app.run.StepUntil([&] { return signedIn; }, 100));
  ASSERT_EQ(app.CurrentMenu(), MenuType::Settings);
  Play("tap \"AchievementsButton\"\n");
  // The same button now shows the screen once and leaves the settings open, with no navigation to
  // wait for.
  EXPECT_EQ(account.ShowCount(), 1);
  EXPECT_EQ(app.CurrentMenu(), MenuType::Settings);
}

}  // namespace
}  // namespace tovak::game
