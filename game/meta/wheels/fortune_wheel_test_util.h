#pragma once
// A started app whose wheels are known, for tests of the wheel menu: the free wheel always lands on its
// 500-gem slice (multiplier 3, cool-down 60 s), the special wheel on its 20.000-gem slice, and the
// catalogue offers three special-wheel spins as "wheel_spins" (left out with `withSpecialProduct` false).
// The menu and the reward-collect popup are registered; the clocks (game time and UTC) move together.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/ui/button.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/text/date_utils.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/meta/wheels/fortune_wheel.h"
#include "game/meta/wheels/fortune_wheel_layouts.h"
#include "game/meta/wheels/fortune_wheel_menu.h"
#include "game/meta/wheels/special_wheel.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/startup/started_app_test_util.h"

namespace tovak::game::testing {

inline constexpr int64_t kFreeIntervalMs = 60'000;

inline const char* kFreeWheel = R"({"interval_ms":60000,"most_valued_color":"#FFD700","items":[
  {"reward":{"product_type":0,"value":100},"displayChance":40,"chance":0,"rewardedVideoMultiplier":2},
  {"reward":{"product_type":0,"value":500},"displayChance":35,"chance":10,"rewardedVideoMultiplier":3},
  {"reward":{"product_type":0,"value":200},"displayChance":25,"chance":0,"rewardedVideoMultiplier":2}]})";
inline const char* kSpecialWheel = R"({"interval_ms":0,"most_valued_color":"#FF4081","items":[
  {"reward":{"product_type":0,"value":5000},"displayChance":50,"chance":0,"rewardedVideoMultiplier":1},
  {"reward":{"product_type":0,"value":20000},"displayChance":30,"chance":10,"rewardedVideoMultiplier":1},
  {"reward":{"product_type":0,"value":8000},"displayChance":20,"chance":0,"rewardedVideoMultiplier":1}]})";
inline const char* kCatalogueWithSpins = R"({"products":[
  {"productId":"gems_1","items":[{"product_type":0,"value":500}],"places":["store"]},
  {"productId":"wheel_spins","items":[{"product_type":2,"value":3}],"places":["special_wheel"]}]})";
inline const char* kCatalogueWithoutSpins = R"({"products":[
  {"productId":"gems_1","items":[{"product_type":0,"value":500}],"places":["store"]}]})";

inline void RegisterWheelMenuLayouts() {
  RegisterRewardPopupLayouts();
  RegisterFortuneWheelLayouts();
}

class WheelMenuApp {
 public:
  explicit WheelMenuApp(bool withSpecialProduct = true)
      : app(RegisterWheelMenuLayouts, {{"fortune_wheel", kFreeWheel},
                                       {"special_wheel", kSpecialWheel},
                                       {"iap_products", withSpecialProduct ? kCatalogueWithSpins : kCatalogueWithoutSpins}}) {}

  // Both clocks forward by `ms`, a frame at a time.
  void PassTime(double ms) {
    const double until = app.run.NowMs() + ms;
    while (app.run.NowMs() < until - 1e-6) {
      app.run.utc.AdvanceMilliseconds(static_cast<int64_t>(startup_test::StartupWorld::kFrameMs));
      app.run.Step();
    }
  }
  bool StepUntil(const std::function<bool()>& predicate, int maxFrames = 300) {
    for (int frame = 0; frame < maxFrames; ++frame) {
      if (predicate()) return true;
      PassTime(startup_test::StartupWorld::kFrameMs);
    }
    return predicate();
  }
  void Settle() {
    ASSERT_TRUE(StepUntil([] { return !MenuManager::Service()->IsNavigating(); }));
    PassTime(startup_test::StartupWorld::kFrameMs);
  }
  // The free wheel may spin again `ms` from now (0: at once).
  void SetFreeCooldown(int64_t ms) {
    Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::NextFortuneWheelRunTime),
                                       static_cast<double>(DateUtils::CurrentUTCTimeToMillisecond() + ms)));
  }
  // Opens the wheel menu from the main menu and waits until the page's wheel is laid out. Game time only:
  // the UTC clock stands still meanwhile, so a cool-down set before reads the same when the page checks it.
  void Open() {
    MenuManager::Navigate(MenuType::FortuneWheel);
    ASSERT_TRUE(app.run.StepUntil([&] {
      if (MenuManager::Service()->IsNavigating() || Menu()->tabController->IsChangingTab()) return false;
      BaseWheel* page = CurrentWheel();
      return page && page->ButtonState() != BaseWheel::SpinButtonState::Loading;
    }, 100));
  }
  BaseWheel* CurrentWheel() const {
    const int32_t page = Page();
    if (page < 0 || static_cast<size_t>(page) >= Menu()->wheels.size()) return nullptr;
    return Menu()->wheels[static_cast<size_t>(page)].get();
  }

  FortuneWheelMenu* Menu() const {
    return dynamic_cast<FortuneWheelMenu*>(MenuManager::Service()->GetMenu(MenuType::FortuneWheel));
  }
  template <class T>
  T* Wheel() const {
    return Menu()->gameObject()->GetComponentInChildren<T>(true);
  }
  int32_t Page() const { return Menu()->tabController->CurrentSelectedIndex(); }
  bool TabsShown() const { return Menu()->tabs->activeSelf(); }
  // Presses the wheel's spin button (as a tap: only when it takes input) and waits for the complete state.
  bool SpinToComplete(BaseWheel* wheel) {
    wheel->spinButton->Click();
    if (!wheel->IsSpinning()) return false;
    return StepUntil([&] { return wheel->uiStates.State() == BaseWheel::SpinState::Complete; });
  }
  // The named button under the menu.
  engine::Button* ButtonNamed(const std::string& name) const {
    for (engine::Button* button : Menu()->gameObject()->GetComponentsInChildren<engine::Button>(true))
      if (button->gameObject()->name() == name) return button;
    return nullptr;
  }
  int64_t Gems() const { return app.Account().SoftCurrencyBalance(); }
  int64_t Now() const { return DateUtils::CurrentUTCTimeToMillisecond(); }

  StartedApp app;
};

}  // namespace tovak::game::testing
