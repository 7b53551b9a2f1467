#pragma once
// A test game built on the main-menu bases: a machine with a fixed outcome (a round takes 1 s unless set
// otherwise and pays its set reward), a main menu over it with one control panel (three bets, a blocked group and a
// play-loading object) and a blocked panel of its own, shown by the real menu service with the
// reward-collect popup's layout and plain store, insufficient-balance and message menus; the account
// loaded with its inventory, and every gem event and analytics record kept.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/core/prefab.h"
#include "engine/resources/resources.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "game/account/inventory_events.h"
#include "game/mainmenu/base_main_menu.h"
#include "game/mainmenu/game_machine_bases.h"
#include "game/mainmenu/reward_popup_layouts.h"
#include "game/mainmenu/selection_test_util.h"
#include "game/services/remoteconfig/remote_config_manager.h"
#include "game/shell/config/game_module_test_util.h"
#include "game/shell/menus/menu_manager_test_util.h"
#include "game/shell/widgets/rewarded_video_button.h"

namespace tovak::game::testing {

// A round lasts `roundSeconds` of game time and ends with `reward` and `multiplier`; it reports the end
// to its menu through `onFinished`.
class FixedOutcomeMachine final : public BaseMachine {
 public:
  int64_t reward = 0;
  float multiplier = 1;
  float roundSeconds = 1;
  bool loaded = true;
  std::function<void(int64_t, float)> onFinished;

  bool IsReadyToUse() const override { return loaded && !running_; }
  bool IsRunning() const { return running_; }
  void StartRound() {
    running_ = true;
    elapsed_ = 0;
  }

 protected:
  void Update() override {
    if (!running_) return;
    elapsed_ += engine::Time::deltaTime();
    if (elapsed_ < roundSeconds) return;
    running_ = false;
    if (onFinished) onFinished(reward, multiplier);
  }

 private:
  bool running_ = false;
  float elapsed_ = 0;
};

// The main menu of the test game: plays the machine, pays through the collect popup unless told not to.
template <class TBase>
class FixedOutcomeMainMenu : public TBase {
 public:
  engine::Ref<FixedOutcomeMachine> machine;
  bool useClaimMenu = true;
  float claimMultiplier = 0;
  std::vector<int64_t> bets{10, 20, 50};
  int finishReports = 0;
  int boardChanges = 0;
  int riskChanges = 0;

  bool IsMachineReady() const override { return machine && machine->IsReadyToUse(); }
  bool UseClaimMenu() const override { return useClaimMenu; }
  float RewardedClaimMultiplier() const override { return claimMultiplier; }
  bool UseBoardFeatureResetting() const override { return false; }
  void ChangeBoardIndex() override { ++boardChanges; }
  void ChangeRiskIndex() override { ++riskChanges; }
  std::vector<int64_t> LoadBets() override { return bets; }
  void SendGameFinishEvent(int64_t, float) override { ++finishReports; }

  bool Play(bool isRewarded) override {
    if (!TBase::Play(isRewarded)) return false;
    machine->StartRound();
    return true;
  }

  // The machine's end of a round: the reward, a segmented game's play count, then back to idle.
  void OnRoundFinished(int64_t reward, float multiplier) {
    this->FinishAndGiveReward(reward, multiplier);
    if constexpr (requires(TBase& base) { base.ProgressRemainingPlayCount(); }) {
      if (this->ProgressRemainingPlayCount()) this->UpdateBoard();
    }
    this->OnMachineReady();
  }
};

template <class TMenu>
class MainMenuTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    auto inventory = account.InitializeInventoryAsync();
    world.RunWithPoolDrained(inventory);
    gems_.Add(EventBus::Instance().Get<GemPurchasedEvent>().Subscribe(
        EventHandler<GemPurchasedEvent>([this](const GemPurchasedEvent& e) { purchases.push_back(e); })));
    gems_.Add(EventBus::Instance().Get<GemSpentEvent>().Subscribe(
        EventHandler<GemSpentEvent>([this](const GemSpentEvent& e) { spends.push_back(e); })));
    gems_.Add(EventBus::Instance().Get<FinishEvent>().Subscribe(
        EventHandler<FinishEvent>([this](const FinishEvent& e) { finishes.push_back(e); })));
    RegisterMainMenu();
    menu_test::RegisterMenuTemplate<MenuType::Store>({});
    menu_test::RegisterMenuTemplate<MenuType::InsufficientBalance>({});
    menu_test::RegisterMenuTemplate<MenuType::InfoBox>({});
    RegisterRewardPopupLayouts();
  }
  void TearDown() override {
    gems_.Clear();
    root.configs = nullptr;
    scene.reset();
    SelectionTest::TearDown();
  }

  // The configuration of the run: `config` laid over the stand-in game's defaults (levels of 10
  // experience, 3 experience per round).
  void UseConfig(nlohmann::json config = nlohmann::json::object(), TovakApp app = TovakApp::Corvane) {
    nlohmann::json defaults = {{std::string(game_module_test::kPackagedModelKey), nlohmann::json::object()},
                               {"level_models", nlohmann::json::array({{{"experience", 10}}, {{"experience", 10}}})},
                               {"ball_drop_experience", 3}};
    defaults.update(config);
    engine::testing::LogCapture quiet;  // the configuration without a remote one logs its missing models
    RemoteConfigManager::ResetForTests();  // it keeps the answers, defaults included, of an earlier test
    configs = nlohmann::json{{"tovakApp", static_cast<int32_t>(app)}, {"defaultConfig", defaults}}.get<GameConfigs>();
    auto load = configs.Load();
    ASSERT_TRUE(world.StepUntilWithPoolDrained([&] { return load.IsCompleted(); }));
    root.configs = &configs;
  }

  // The menu service at the main menu, which has applied the configuration.
  void ShowMainMenu() {
    if (!root.configs) UseConfig();
    scene.emplace(MenuType::Main);
    world.Run(scene->manager->InitializeAsync({}));
    menu = dynamic_cast<TMenu*>(MenuManager::Service()->GetMenu(MenuType::Main));
    ASSERT_NE(menu, nullptr);
    machine = menu->machine.get();
  }
  void Settle() { ASSERT_TRUE(world.StepUntil([] { return !MenuManager::Service()->IsNavigating(); })); }
  MenuType Current() const { return MenuManager::Service()->CurrentMenu(); }
  void GiveGems(int64_t amount) { Raise(GemPurchasedEvent({ProductItem(ProductType::Gem, amount)}, EconomyPlace::Purchase)); }
  // Plays, then steps past the machine's round.
  void PlayRound(bool isRewarded = false) {
    ASSERT_TRUE(menu->Play(isRewarded));
    world.StepFor(1200);
    Settle();
  }
  int AnalyticsCount(const std::string& name) const {
    int count = 0;
    for (const std::string& line : Lines(*analyticsSink))
      if (line.find("\"" + name + "\"") != std::string::npos) ++count;
    return count;
  }

  int panelCount = 1;  // of the next main menu built
  bool withFreeGemsVideo = false;  // the next main menu built has its free-gems video button
  GameConfigs configs;
  std::optional<menu_test::MenuScene> scene;
  TMenu* menu = nullptr;
  FixedOutcomeMachine* machine = nullptr;
  engine::CanvasGroup* menuPanel = nullptr;   // the menu's own blocked panel
  engine::CanvasGroup* panelGroup = nullptr;  // the last control panel's
  std::vector<GemPurchasedEvent> purchases;
  std::vector<GemSpentEvent> spends;
  std::vector<FinishEvent> finishes;

 private:
  void RegisterMainMenu() {
    engine::Resources::RegisterPrefab(
        std::string(MenuManager::ResourcesMenuPath) + "/Main",
        engine::Prefab<TMenu>::Make("Main", [this](engine::GameObject* parent) { return BuildMainMenu(parent); }));
  }
  TMenu* BuildMainMenu(engine::GameObject* parent) {
    engine::GameObject* object = engine::GameObject::Create("Main", parent);
    object->SetActive(false);
    auto* made = object->AddComponent<TMenu>();
    made->isRoot = true;
    auto* own = engine::GameObject::Create("TopBar", object)->AddComponent<engine::CanvasGroup>();
    made->blockedPanelsWhilePlaying = {own};
    made->levelBar = engine::GameObject::Create("LevelBar", object)->AddComponent<engine::Image>();
    made->levelTxt = engine::GameObject::Create("Level", object)->AddComponent<engine::Text>();
    made->starRect = engine::GameObject::Create("Star", object)->AddComponent<engine::RectTransform>();
    for (int i = 0; i < panelCount; ++i) made->controlGroups.push_back(BuildPanel(object));
    engine::GameObject* machineObject = engine::GameObject::Create("Machine", object);
    made->machine = machineObject->AddComponent<FixedOutcomeMachine>();
    made->machine->onFinished = [made](int64_t reward, float multiplier) { made->OnRoundFinished(reward, multiplier); };
    if (withFreeGemsVideo) {
      engine::GameObject* video = engine::GameObject::Create("FreeGems", object);
      video->AddComponent<engine::Button>();
      made->freeGemsVideoButton = video->AddComponent<BaseRewardedVideoBtn>();
    }
    menuPanel = own;
    object->SetActive(true);
    return made;
  }
  GameControlGroup* BuildPanel(engine::GameObject* parent) {
    engine::GameObject* object = engine::GameObject::Create("ControlPanel", parent);
    object->SetActive(false);
    auto* panel = object->AddComponent<GameControlGroup>();
    panel->betSelector = engine::GameObject::Create("BetPager", object)->AddComponent<PagingController>();
    panel->betText = engine::GameObject::Create("BetText", object)->AddComponent<engine::Text>();
    panel->prevBetButton = engine::GameObject::Create("Prev", object)->AddComponent<engine::Button>();
    panel->nextBetButton = engine::GameObject::Create("Next", object)->AddComponent<engine::Button>();
    panel->selectionController = engine::GameObject::Create("Selection", object)->AddComponent<SelectionController>();
    panel->playLoading = engine::GameObject::Create("PlayLoading", object);
    panelGroup = engine::GameObject::Create("BetArea", object)->AddComponent<engine::CanvasGroup>();
    panel->blockWhilePlaying = {panelGroup};
    object->SetActive(true);
    return panel;
  }

  engine::SubscriptionSet gems_;
};

}  // namespace tovak::game::testing
