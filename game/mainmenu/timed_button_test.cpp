/*
 * Runs a shield button on a real main menu and checks what it shows, whether its timer runs and
 * where a press leads. Two clocks matter: the remaining time is worked out from the manual UTC
 * clock, while the started countdown runs on the engine's frames. A test that crosses the end of a
 * cool-down and expects the ready state therefore has to move both. ShowButton stores
 * configuration and player data first, then builds the button, so its first update already sees
 * them.
 */
#include "game/mainmenu/timed_button.h"

#include <gtest/gtest.h>

#include <limits>

#include <string>

#include "engine/ui/rect_transform.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/text/date_utils.h"
#include "game/foundation/text/localization_utils.h"
#include "game/mainmenu/main_menu_test_util.h"
#include "game/shell/widgets/tooltip_manager.h"

namespace tovak::game {
namespace {

constexpr const char* kCooldownKey = "SHIELD.COOLDOWN_TOOLTIP";
// Large enough that a last earning of 1 plus a minute's interval counts as long past.
constexpr int64_t kNow = 1'800'000'000'000;

// The shield's button as a game fills it in.
class ShieldTestButton final : public BaseTimedFeatureButton<ShieldModel, ShieldEarnedEvent> {
 public:
  MenuType TargetMenu() const override { return MenuType::Shield; }
  const ShieldModel* Config() const override { return Configs() ? &Configs()->ShieldModel() : nullptr; }
  Tooltip::Placement TooltipPlacement() const override { return Tooltip::Placement::TopLeft; }
  // Differs from the default of -100, so the tooltip test can tell that the override is used.
  float TooltipOffset() const override { return 0; }
  int64_t LastUsageTime() const override { return Account()->LastShieldUsageTime(); }
  std::string CooldownTooltipKey() const override { return kCooldownKey; }
  std::string LastUsageTimeDataKey() const override { return std::string(PlayerDataKeys::LastShieldUsageTime); }
};

using TimedButtonTestMenu = testing::FixedOutcomeMainMenu<BaseMainMenu<game_module_test::StandInGameModel>>;

class TimedButtonTest : public testing::MainMenuTest<TimedButtonTestMenu> {
 protected:
  void SetUp() override {
    // Set before the base set-up, so that time read during it already comes from this clock.
    DateUtils::SetClock(&utc);
    MainMenuTest::SetUp();
    menu_test::RegisterMenuTemplate<MenuType::Shield>({});
    ShowMainMenu();
  }
  void TearDown() override {
    MainMenuTest::TearDown();
    // The clock is a member of the fixture, so the pointer is taken back before the fixture goes,
    // but after the base tear-down, which may still read the time.
    DateUtils::SetClock(nullptr);
  }

  // The shield configured so and a new button on the main menu (its container and timer text children of
  // the button, the button an entry of a layout group).
  void ShowButton(bool enabled, bool showAlways, int64_t lastEarned = 0, int64_t intervalMs = 60000) {
    UseConfig({{"shield_model", {{"enabled", enabled}, {"show_button_always", showAlways}, {"interval_ms", intervalMs}}}});
    SetPlayerData(std::string(PlayerDataKeys::LastShieldUsageTime), lastEarned);
    engine::GameObject* object = engine::GameObject::Create("ShieldButton", menu->gameObject());
    // Inactive while it is put together: the button's Awake and OnEnable wait for the activation
    // at the end, when its references are set.
    object->SetActive(false);
    object->AddComponent<engine::RectTransform>()->SetSizeDelta({120, 120});
    object->AddComponent<engine::Button>();
    engine::LayoutElement* entry = object->AddComponent<engine::LayoutElement>();
    // The button reference stays unset here, so Awake falls back to the engine Button added to the
    // same object above.
    button = object->AddComponent<ShieldTestButton>();
    button->layoutElement = entry;
    button->container = engine::GameObject::Create("Container", object);
    button->timerParent = engine::GameObject::Create("Timer", button->container.get());
    button->timerText = engine::GameObject::Create("TimerText", button->timerParent.get())->AddComponent<engine::Text>();
    object->SetActive(true);
  }
  // Visible and Hidden both check the container and the layout switch. They are not opposites: a
  // button with only one of the two changed is neither, and fails both expectations.
  bool Visible() const { return button->container->activeSelf() && !button->layoutElement->ignoreLayout(); }
  bool Hidden() const { return !button->container->activeSelf() && button->layoutElement->ignoreLayout(); }
  std::string Shown() const { return button->timerText->text; }
  // The tooltip standing on the button, or null.
  const Tooltip* TooltipOnButton() const {
    engine::Transform* rect = button->transform();
    for (int i = 0; i < rect->childCount(); ++i)
      if (auto* tooltip = rect->GetChild(i)->gameObject()->GetComponent<Tooltip>();
          tooltip && tooltip->gameObject()->activeSelf())
        return tooltip;
    return nullptr;
  }
  void ChangeConfig(bool enabled) {
    UseConfig({{"shield_model", {{"enabled", enabled}, {"interval_ms", 60000}}}});
    // Both change events are sent, so each of the button's two configuration handlers runs against
    // the new model.
    Raise(MachineConfigChangedEvent());
    RemoteConfigManager::OnConfigChanged.Invoke(nullptr, EmptyEventArgs{});
  }

  ManualUtcClock utc{kNow};
  ShieldTestButton* button = nullptr;
};

TEST_F(TimedButtonTest, AModelOffersTheButtonOnlyWhenEnabledAndEarnedOrShownAlways) {
  struct Case {
    const char* name;
    bool enabled, showAlways;
    int64_t lastEarned;
    bool visible;
  };
  // With the 60000 ms interval, an earning 600000 ms ago ended its cool-down 540000 ms ago. No
  // case has time left, hence the check below that the timer stands still.
  const Case cases[] = {
      {"never earned", true, false, 0, false},
      {"shown always", true, true, 0, true},
      {"earned long ago", true, false, kNow - 600000, true},
      {"disabled though earned", false, true, kNow - 600000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowButton(c.enabled, c.showAlways, c.lastEarned);
    EXPECT_EQ(Visible(), c.visible);
    EXPECT_EQ(Hidden(), !c.visible);
    if (c.visible) {
      EXPECT_EQ(Shown(), LocalizationUtils::GetLocalizedString(BaseTimedButton::kReadyKey));
    }
    EXPECT_FALSE(button->GetTimer()->IsRunning());
    engine::Object::Destroy(button->gameObject());
    // Gives the destruction a frame before the next case builds its button.
    world.Step();
  }
}

TEST_F(TimedButtonTest, LeavingThePopupOfANeverEarnedPowerUpMakesTheButtonReadyAndAPressOpensIt) {
  ShowButton(true, false);
  ASSERT_TRUE(Hidden());

  MenuManager::Navigate(MenuType::Shield);  // as the main menu's automatic popup opens it
  Settle();
  MenuManager::ReturnPreviousMenu();
  Settle();
  // Going back reports the shield menu as the one left, so OnMenuChanged stores the 1; 1 + 60000
  // is far below kNow and the button is ready.
  EXPECT_EQ(account.LastShieldUsageTime(), 1);
  EXPECT_TRUE(Visible());
  EXPECT_EQ(Shown(), LocalizationUtils::GetLocalizedString(BaseTimedButton::kReadyKey));

  button->OnClick();
  Settle();
  EXPECT_EQ(Current(), MenuType::Shield);
  MenuManager::ReturnPreviousMenu();
  Settle();
  EXPECT_EQ(account.LastShieldUsageTime(), 1) << "set once";
}

TEST_F(TimedButtonTest, ACoolDownCountsDownAndAPressShowsTheTooltipInsteadOfThePopup) {
  // 60000 - 10000 leaves 50000 ms, shown as 00:00:50 without waiting for a frame.
  ShowButton(true, false, kNow - 10000);
  EXPECT_TRUE(Visible());
  EXPECT_EQ(Shown(), "00:00:50") << "at once";
  // NOTE: one frame past the second: the timer measures the engine's 32-bit clock, so a whole second after
  // a start that fell anywhere in the run can read a hair short of 1000 ms.
  world.StepFor(1020);
  EXPECT_EQ(Shown(), "00:00:49");

  button->OnClick();
  Settle();
  EXPECT_EQ(Current(), MenuType::Main) << "no popup during the cool-down";
  const Tooltip* tooltip = TooltipOnButton();
  ASSERT_NE(tooltip, nullptr);
  ASSERT_NE(tooltip->CurrentArgs(), nullptr);
  EXPECT_EQ(tooltip->CurrentArgs()->Message, LocalizationUtils::GetLocalizedString(kCooldownKey));
  EXPECT_EQ(tooltip->CurrentArgs()->Placement, Tooltip::Placement::TopLeft);
  EXPECT_EQ(tooltip->CurrentArgs()->Offset, 0);
  EXPECT_EQ(tooltip->CurrentArgs()->ShowTime, 3);
  world.StepFor(3500);
  EXPECT_EQ(TooltipOnButton(), nullptr) << "gone after its 3 s";

  // Switched off meanwhile: the countdown runs on and the button goes once it ends.
  ChangeConfig(false);
  EXPECT_TRUE(Visible());
  EXPECT_TRUE(button->GetTimer()->IsRunning());
  // UTC now stands at the end of the interval, 10000 + 50000 ms after the earning, while the timer
  // still has time left. The button must stay until the timer itself ends.
  utc.AdvanceMilliseconds(50000);
  world.StepFor(button->GetTimer()->CurrentTime() - 1000);  // to the countdown's last second
  EXPECT_TRUE(Visible());
  EXPECT_TRUE(button->GetTimer()->IsRunning());
  // Crosses the countdown's end: OnTimeOver updates again, finds the model disabled and hides the
  // button.
  world.StepFor(2000);
  EXPECT_TRUE(Hidden());
}

// A remote interval at the 64-bit limit counts down from the longest time the timer can show, neither
// overflowing the sum nor failing to show it.
TEST_F(TimedButtonTest, AnIntervalAtTheLimitCountsDownFromTheLongestTimeTheTimerShows) {
  // The last earning plus this interval stops at the 64-bit limit, and taking kNow away leaves
  // about 9.2e18 ms. The text expected below is about 9.2e14 ms, so the timer applies its own
  // lower limit.
  ShowButton(true, false, kNow - 10000, std::numeric_limits<int64_t>::max());
  EXPECT_TRUE(Visible());
  EXPECT_TRUE(button->GetTimer()->IsRunning());
  EXPECT_EQ(Shown(), "256204778:48:05");
}

TEST_F(TimedButtonTest, TheEndOfACoolDownMakesTheButtonReadyAndAFreshEarningStartsTheFullInterval) {
  ShowButton(true, false, kNow - 55000);
  EXPECT_EQ(Shown(), "00:00:05");
  // UTC has to move along with the frames: otherwise the update at the timer's end would find the
  // same 5000 ms left and start another countdown.
  utc.AdvanceMilliseconds(5000);
  world.StepFor(5100);
  EXPECT_FALSE(button->GetTimer()->IsRunning());
  EXPECT_EQ(Shown(), LocalizationUtils::GetLocalizedString(BaseTimedButton::kReadyKey));

  // The new earning equals the present UTC time, so the whole 60000 ms remain. It is stored before
  // the event, because the event's handler reads it to work out the countdown.
  SetPlayerData(std::string(PlayerDataKeys::LastShieldUsageTime), kNow + 5000);  // as the popup stores it
  Raise(ShieldEarnedEvent());
  EXPECT_EQ(Shown(), "00:01:00");
  EXPECT_TRUE(button->GetTimer()->IsRunning());
}

}  // namespace
}  // namespace tovak::game
