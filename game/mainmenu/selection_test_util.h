#pragma once
// Test set-up of the control panel's selection: a loaded account over in-memory prefs installed as the
// application root's, the ads stand-in under the facade and analytics in memory on a manual clock of
// 100 ms frames, and layouts of the button-group selectors whose option items carry a rewarded-video
// button and one state object per unlock state.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/account/account_events.h"
#include "game/account/account_view_model.h"
#include "game/account/recording_analytic_test_util.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/foundation/runtime/app_root.h"
#include "game/mainmenu/button_group_selectors.h"
#include "game/services/ads/ad_test_util.h"
#include "game/services/analytics/analytic_test_util.h"
#include "game/services/services_events.h"
#include "game/shell/widgets/feedback_manager.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/config/game_module_test_util.h"
#include "game/shell/startup/placeholder_menus.h"
#include "game/shell/config/process_services_test_util.h"

namespace tovak::game::testing {

using ButtonType = BaseButtonRewardedSelectionItem::ButtonType;

// An option item: a rect with its selected image, one name text, a rewarded-video button on a child and
// one state object per ButtonType value.
template <class TItem>
engine::Prefab<TItem> SelectionItemPrefab(AdPlaces place) {
  return engine::Prefab<TItem>::Make("SelectionItem", [place](engine::GameObject* parent) {
    engine::GameObject* object = engine::GameObject::Create("SelectionItem", parent);
    object->AddComponent<engine::RectTransform>();
    auto* item = object->AddComponent<TItem>();
    item->selectedImage = engine::GameObject::Create("Selected", object)->AddComponent<engine::Image>();
    item->descriptionTexts = {engine::GameObject::Create("Name", object)->AddComponent<engine::Text>()};
    engine::GameObject* rewarded = engine::GameObject::Create("Rewarded", object);
    rewarded->AddComponent<engine::Button>();
    auto* button = rewarded->AddComponent<BaseRewardedVideoBtn>();
    button->adPlace = place;
    button->loadingObj = engine::GameObject::Create("Loading", rewarded);
    item->rewardedButton = button;
    std::vector<ItemsBy<ButtonType, engine::GameObject>> groups;
    for (int state = 0; state <= static_cast<int>(ButtonType::FirstLocked); ++state) {
      engine::GameObject* stateObject = engine::GameObject::Create("State" + std::to_string(state), object);
      groups.emplace_back(static_cast<ButtonType>(state), std::vector<engine::Ref<engine::GameObject>>{stateObject});
    }
    item->stateTransforms = StateBy<ButtonType, engine::GameObject>(std::move(groups));
    return item;
  });
}

// A button-group selector with a UI group, a caption and an item container.
template <class TSelector, class TItem>
TSelector* MakeButtonGroupSelector(engine::testing::World& world, const std::string& name, AdPlaces place) {
  engine::GameObject* object = world.Create(name);
  object->SetActive(false);
  object->AddComponent<engine::RectTransform>();
  object->AddComponent<engine::CanvasGroup>();
  auto* selector = object->AddComponent<TSelector>();
  selector->adPlace = place;
  selector->currentSelectionText = world.Create("Caption", object)->AddComponent<engine::Text>();
  selector->itemContainer = world.Create("Items", object)->AddComponent<engine::RectTransform>();
  selector->selectionItemTemplate = SelectionItemPrefab<TItem>(place);
  object->SetActive(true);
  return selector;
}

inline RiskSelector* MakeRiskSelector(engine::testing::World& world) {
  return MakeButtonGroupSelector<RiskSelector, RiskFactorSelectionItem>(world, "RiskSelector",
                                                                       AdPlaces::risk_factor_selection_rewarded);
}
inline BoardSelector* MakeBoardSelector(engine::testing::World& world) {
  return MakeButtonGroupSelector<BoardSelector, BoardSelectionItem>(world, "BoardSelector",
                                                                    AdPlaces::board_selection_rewarded);
}

// The states of a selector's items in option order.
template <class TSelector>
std::vector<ButtonType> States(const TSelector& selector) {
  std::vector<ButtonType> states;
  for (const auto& item : selector.items) states.push_back(item->CurrentState());
  return states;
}

// The process-wide services are ProcessServices', made before the stand-ins and gone after the world.
class SelectionTest : public ::testing::Test,
                      protected virtual ProcessServices,
                      protected AnalyticsStandIns,
                      protected AdsStandIn {
 protected:
  class TestRoot final : public IAppRoot {
   public:
    AccountViewModel* Account() const override { return account; }
    GameConfigs* Configs() const override { return configs; }
    LeaderboardManager* Leaderboards() const override { return nullptr; }
    AccountViewModel* account = nullptr;
    GameConfigs* configs = nullptr;
  };

  void SetUp() override {
    game_module_test::AddStandInModule({TovakApp::Corvane}, game_module_test::kPackagedModelKey, {PlaceholderMainMenuLayout()});
    engine::Prefs::SetStore(store);
    RegisterAccountEvents();
    RegisterServicesEvents();
    account.SetAnalytics(&recordedAnalytics);
    auto loaded = account.InitializeAccountAsync();
    world.RunWithPoolDrained(loaded);
    root.account = &account;
    AppRoot::Install(&root);
    world.Create("Feedback")->AddComponent<FeedbackManager>();
  }
  void TearDown() override {
    AppRoot::Uninstall(&root);
    account.Dispose();
  }

  static void SetPlayerData(const std::string& key, nlohmann::json value) {
    Raise(PlayerDataUpdateRequestEvent(key, std::move(value)));
  }
  // A finished rewarded video of `place` as the facade reports it.
  static void FinishVideo(AdPlaces place, StatusCode status = StatusCode::Success) {
    median().OnRewardedVideoShowCompleteEvent.Invoke(&median(),
                                                     RewardedVideoShowCompleteArgs(status, std::string(AdPlaceName(place))));
  }

  engine::testing::World world{100};
  std::shared_ptr<engine::MemoryStore> store = std::make_shared<engine::MemoryStore>();
  RecordingAnalytic recordedAnalytics;
  AccountViewModel account;
  TestRoot root;
};

}  // namespace tovak::game::testing
