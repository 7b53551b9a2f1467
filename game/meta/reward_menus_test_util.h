#pragma once
// A scene for tests of the level-up and lucky-chest menus: a loaded account with its inventory installed
// as the application root's, the configuration read from given defaults, the real menu service at a plain
// main menu with both menus' layouts and a plain store menu, the ads stand-in, and every gem purchase,
// lucky-chest message and menu change recorded (purchases as PurchaseLine writes them). Frames are 100 ms.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/resources/resources.h"
#include "engine/testing/log_capture.h"
#include "game/account/inventory_events.h"
#include "game/identity/identity_events.h"
#include "game/mainmenu/reward_popup_test_util.h"
#include "game/mainmenu/selection_test_util.h"
#include "game/meta/levelup/level_up_layout.h"
#include "game/meta/luckychest/lucky_chest_layout.h"
#include "game/services/remoteconfig/remote_config_manager.h"
#include "game/shell/menus/menu_manager_test_util.h"

namespace tovak::game::testing {

class RewardMenusTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    RegisterIdentityEvents();
    auto inventory = account.InitializeInventoryAsync();
    world.RunWithPoolDrained(inventory);
    records_.Add(EventBus::Instance().Get<GemPurchasedEvent>().Subscribe(
        EventHandler<GemPurchasedEvent>([this](const GemPurchasedEvent& e) { purchases.push_back(PurchaseLine(e)); })));
    records_.Add(EventBus::Instance().Get<LuckyChestEvent>().Subscribe(
        EventHandler<LuckyChestEvent>([this](const LuckyChestEvent& e) { chests.push_back(e.Reward.Value()); })));
    records_.Add(EventBus::Instance().Get<MenuChangedEvent>().Subscribe(EventHandler<MenuChangedEvent>(
        [this](const MenuChangedEvent& e) { changes.push_back(std::string(MenuTypeName(e.From)) + ">" + std::string(MenuTypeName(e.To))); })));
    menu_test::RegisterMenuTemplate<MenuType::Main>({.isRoot = true});
    menu_test::RegisterMenuTemplate<MenuType::Store>({});
    RegisterLevelUpLayout();
    RegisterLuckyChestLayout();
  }
  void TearDown() override {
    records_.Clear();
    root.configs = nullptr;
    scene.reset();
    SelectionTest::TearDown();
  }

  // The run's configuration read from `defaults` (no remote values), then the menu service at the main
  // menu.
  void Start(const nlohmann::json& defaults) {
    {
      engine::testing::LogCapture quiet;  // the models the defaults leave out are logged as missing
      RemoteConfigManager::ResetForTests();
      configs = nlohmann::json{{"tovakApp", static_cast<int32_t>(TovakApp::Corvane)}, {"defaultConfig", defaults}}
                    .get<GameConfigs>();
      auto load = configs.Load();
      ASSERT_TRUE(world.StepUntilWithPoolDrained([&] { return load.IsCompleted(); }));
    }
    root.configs = &configs;
    scene.emplace(MenuType::Main);
    world.Run(scene->manager->InitializeAsync({}));
    changes.clear();
  }
  void NavigateAndSettle(MenuType type) {
    MenuManager::Navigate(type);
    Settle();
  }
  void Settle() { ASSERT_TRUE(world.StepUntil([] { return !MenuManager::Service()->IsNavigating(); })); }
  MenuType Current() const { return MenuManager::Service()->CurrentMenu(); }
  template <class T>
  T* Menu(MenuType type) const {
    return dynamic_cast<T*>(MenuManager::Service()->GetMenu(type));
  }
  void GiveGems(int64_t amount) { Raise(GemPurchasedEvent({ProductItem(ProductType::Gem, amount)}, EconomyPlace::Purchase)); }
  // The ad policy's report of a finished video of `place`.
  static void VideoEnded(AdPlaces place, StatusCode status = StatusCode::Success) {
    Raise(RewardedVideoCompleteEvent(RewardedVideoShowCompleteArgs(status, std::string(AdPlaceName(place)))));
  }
  GameConfigs configs;
  std::optional<menu_test::MenuScene> scene;
  std::vector<std::string> purchases;
  std::vector<int64_t> chests;
  std::vector<std::string> changes;

 private:
  engine::SubscriptionSet records_;
};

}  // namespace tovak::game::testing
