#pragma once
// A scene for tests of the reward and offer popups: the real menu service at a plain main menu, the
// popups' layouts, a small string table, the bus with the services' and the account's messages, the ads and analytics stand-ins
// (the ads left uninitialised, so a press waits until the test delivers the ad policy's result), and
// every gem purchase recorded.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/localization/localization.h"
#include "engine/resources/resources.h"
#include "engine/resources/resources_test_util.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "game/account/account_events.h"
#include "game/account/inventory_events.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/event_bus.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/services/ads/ad_test_util.h"
#include "game/services/analytics/analytic_test_util.h"
#include "game/services/services_events.h"
#include "game/shell/menus/menu_manager_test_util.h"
#include "game/shell/config/process_services_test_util.h"

namespace tovak::game::testing {

// A purchase as "Gem 700 @Play"; items joined with ", ".
inline std::string PurchaseLine(const GemPurchasedEvent& e) {
  std::string line;
  for (const auto& item : e.Items) {
    if (!line.empty()) line += ", ";
    line += ProductTypeName(item.ProductType()) + " " + std::to_string(item.Value());
  }
  return line + " @" + EconomyPlaceName(e.Place);
}

class RewardPopupTest : public ::testing::Test,
                        protected virtual ProcessServices,
                        protected AnalyticsStandIns,
                        protected AdsStandIn {
 protected:
  void SetUp() override {
    RegisterServicesEvents();
    RegisterAccountEvents();
    assets.Write("StringTable/en.json", R"json({"COLLECT.PLAIN": "Collect", "RECLAIM.DESCRIPTION": "Win back {0}",
        "FINISH.DESCRIPTION": "One more try at x{0}"})json");
    engine::Localization::ResetForTests();
    purchases_ = EventBus::Instance().Get<GemPurchasedEvent>().Subscribe(
        EventHandler<GemPurchasedEvent>([this](const GemPurchasedEvent& e) { purchases.push_back(e); }));
    menu_test::RegisterMenuTemplate<MenuType::Main>({.isRoot = true});
    RegisterRewardPopupLayouts();
    scene.emplace(MenuType::Main);
    world.Run(scene->manager->InitializeAsync({}));
  }
  void TearDown() override {
    purchases_.Reset();
  }

  // Navigates and steps until the service is idle again.
  void NavigateAndSettle(MenuType type, MenuParameter param = {}) {
    MenuManager::Navigate(type, std::move(param));
    Settle();
  }
  void Settle() { ASSERT_TRUE(world.StepUntil([] { return !MenuManager::Service()->IsNavigating(); })); }
  MenuType Current() const { return MenuManager::Service()->CurrentMenu(); }
  template <class T>
  T* Menu(MenuType type) const {
    return dynamic_cast<T*>(MenuManager::Service()->GetMenu(type));
  }
  // The ad policy's report of a finished video of `place`.
  static void VideoEnded(const std::string& place, StatusCode status = StatusCode::Success) {
    Raise(RewardedVideoCompleteEvent(RewardedVideoShowCompleteArgs(status, place)));
  }
  // Each recorded purchase as PurchaseLine writes it.
  std::vector<std::string> Purchases() const {
    std::vector<std::string> lines;
    for (const GemPurchasedEvent& e : purchases) lines.push_back(PurchaseLine(e));
    return lines;
  }

  engine::resources_test::TempAssets assets;
  engine::testing::LogCapture log;
  engine::testing::World world;
  std::optional<menu_test::MenuScene> scene;
  std::vector<GemPurchasedEvent> purchases;

 private:
  engine::Subscription purchases_;
};

}  // namespace tovak::game::testing
