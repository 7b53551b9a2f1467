#pragma once
// The endless chain's tests: a started app serving a chain model (with a catalogue selling its purchase
// step's product), driven frame by frame with the game and UTC clocks moving together, and builders of
// the model's JSON.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/account/endless_chain_model.h"
#include "game/account/player_data_keys.h"
#include "game/account/player_records.h"
#include "game/foundation/text/date_utils.h"
#include "game/mainmenu/reward_collect.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/meta/endlesschain/endless_chain_layouts.h"
#include "game/meta/endlesschain/endless_chain_menu.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/startup/started_app_test_util.h"
#include "sdk/purchasing/purchasing_service.h"

namespace tovak::game::endless_chain_test {

using nlohmann::json;
using sdk::purchasing::PurchasingService;
using testing::StartedApp;

constexpr int64_t kDurationMs = 60000;
constexpr int64_t kIntervalMs = 30000;
// The chain's purchase step sells "chain_pack", which the catalogue grants 50 gems for.
inline const char* kCatalogue = R"({"products":[{"productId":"chain_pack","items":[{"product_type":0,"value":50}],"places":[]}]})";

inline json Step(ClaimType type, int64_t gems, const std::string& productId = {}) {
  json step = {{"claim_type", static_cast<int>(type)}, {"rewards", json::array({{{"product_type", 0}, {"value", gems}}})}};
  if (!productId.empty()) step["product_id"] = productId;
  return step;
}

inline json Segment(int64_t minBalance, json steps) { return {{"min_balance", minBalance}, {"steps", std::move(steps)}}; }

inline std::string Chain(int32_t shown, int64_t durationMs, std::vector<json> segments) {
  return json{{"duration_ms", durationMs}, {"interval_ms", kIntervalMs}, {"shown_item_count", shown}, {"segments", segments}}.dump();
}

inline json FreeSteps(std::vector<int64_t> gems) {
  json steps = json::array();
  for (int64_t amount : gems) steps.push_back(Step(ClaimType::Free, amount));
  return steps;
}

inline void RegisterLayouts() {
  RegisterEndlessChainLayouts();
  RegisterRewardPopupLayouts();
}

// A started app serving `chain` as its endless chain. Every frame moves the game clock and the UTC clock
// on together, as a running app's do.
class ChainApp {
 public:
  explicit ChainApp(const std::string& chain)
      : app(RegisterLayouts, {{"endless_chain_model", chain}, {"iap_products", kCatalogue}}) {}

  void Pass(double ms) {
    for (double passed = 0; passed < ms - 1e-6; passed += startup_test::StartupWorld::kFrameMs) Frame();
  }
  void Frame() {
    app.run.utc.AdvanceMilliseconds(static_cast<int64_t>(startup_test::StartupWorld::kFrameMs));
    app.run.Step();
  }
  bool PassUntil(const std::function<bool()>& done, int frames = 400) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  // Shows the chain and lets its items and arrows arrive.
  void Open() {
    MenuManager::Navigate(MenuType::EndlessChain);
    ASSERT_TRUE(PassUntil([this] { return app.CurrentMenu() == MenuType::EndlessChain; }));
    Pass(4000);
  }
  void Close() {
    MenuManager::ReturnPreviousMenu();
    ASSERT_TRUE(PassUntil([this] { return app.CurrentMenu() == MenuType::Main; }));
  }
  // Waits for the reward-collect popup, checks what it pays and collects it.
  void Collect(int64_t gems) {
    ASSERT_TRUE(PassUntil([this] { return app.CurrentMenu() == MenuType::RewardCollect; }));
    auto* popup = dynamic_cast<RewardCollect*>(MenuManager::Service()->GetMenu(MenuType::RewardCollect));
    ASSERT_NE(popup->CurrentArgs(), nullptr);
    EXPECT_EQ(popup->CurrentArgs()->Place(), EconomyPlace::EndlessChain);
    ASSERT_TRUE(popup->CurrentArgs()->Rewards().has_value());
    ASSERT_EQ(popup->CurrentArgs()->Rewards()->size(), 1u);
    EXPECT_EQ(popup->CurrentArgs()->Rewards()->at(0).Value(), gems);
    popup->OnCollectButtonClick(false);
    ASSERT_TRUE(PassUntil([this] { return app.CurrentMenu() != MenuType::RewardCollect; }));
  }

  EndlessChainMenu* Menu() const {
    return dynamic_cast<EndlessChainMenu*>(MenuManager::Service()->GetMenu(MenuType::EndlessChain));
  }
  EndlessChainItemView* First() const { return Menu()->ActiveItems().at(0).get(); }
  // The shown steps' indices in the segment, claimable first.
  std::vector<int32_t> Shown() const {
    std::vector<int32_t> shown;
    for (const auto& item : Menu()->ActiveItems()) shown.push_back(item->Index);
    return shown;
  }
  std::vector<bool> Claimable() const {
    std::vector<bool> claimable;
    for (const auto& item : Menu()->ActiveItems()) claimable.push_back(item->CanBeClaimed());
    return claimable;
  }
  EndlessChainUsage Usage() const { return app.Account().EndlessChainUsage(); }
  void StoreUsage(const EndlessChainUsage& usage) {
    Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::EndlessChainUsage), json(usage)));
  }
  int64_t Now() const { return DateUtils::CurrentUTCTimeToMillisecond(); }
  int64_t Balance() const { return app.Account().SoftCurrencyBalance(); }
  PurchasingService& Purchasing() const { return *PurchasingService::DefaultInstance(); }

  StartedApp app;
};

}  // namespace tovak::game::endless_chain_test
