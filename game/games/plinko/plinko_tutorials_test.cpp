// The tutorials on the Plinko screen, each completed by a scripted player's taps on the started app.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_script.h"
#include "engine/ui/input_script_player.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/runtime/services.h"
#include "game/games/plinko/plinko_board_layout.h"
#include "game/games/plinko/plinko_main_menu_layout.h"
#include "game/games/plinko/plinko_main_menu_test_util.h"
#include "game/games/plinko/plinko_module.h"
#include "game/games/plinko/plinko_tutorials.h"
#include "game/games/plinko/slot.h"
#include "game/games/shared/board_tutorial_scripts.h"
#include "game/tutorial/tutorial_events.h"
#include "game/tutorial/tutorial_settings.h"

namespace tovak::game {
namespace {

using plinko_test::PlinkoApp;

class PlinkoTutorialsTest : public ::testing::Test {
 protected:
  // The app with only `type` switched on; the screen starts it when it is shown and its condition holds.
  void StartApp(TutorialType type) {
    app = std::make_unique<PlinkoApp>(TovakApp::Corvane, plinko_test::StoredPlayer(50000, {{"lubi", 2}, {"lurfibb", {2, 2, 2}}}));
    app->WithTutorials({type});
    completed_ = EventBus::Instance().Get<TutorialCompletedEvent>().Subscribe(
        [this](const TutorialCompletedEvent& e) { completed.push_back(e.Tutorial ? e.Tutorial->TutorialType() : TutorialType::Play); });
    app->Start();
  }
  // The tutorial of `type` runs: started by the screen, or now as the screen would start it.
  bool Running(TutorialType type) {
    if (!Service().IsTutorialActive()) Start(type);
    return Service().CurrentTutorial() && Service().CurrentTutorial()->TutorialType() == type;
  }
  ITutorialService& Service() const { return *ServiceManager::Get<ITutorialService>(); }
  template <class T>
  T* Script() const {
    return app->menu->gameObject()->GetComponentInChildren<T>(true);
  }
  // Starts the tutorial of `type` as the main menu does (its own start condition, on the screen).
  bool Start(TutorialType type) {
    auto* root = dynamic_cast<engine::RectTransform*>(app->menu->transform());
    return Service().StartTutorial(TutorialSettings(type).SetRoot(root).SetCondition(app->menu->GetConditionFor(type)));
  }
  // Plays the script and steps until it is done.
  void Play(const std::string& text) {
    auto parsed = engine::InputScript::Parse(text);
    ASSERT_TRUE(parsed.script) << parsed.error;
    engine::InputScriptPlayer player(*parsed.script);
    player.Start();
    ASSERT_TRUE(app->run.StepUntil([&] { return player.IsFinished(); }, 500));
    app->run.Step();
  }

  std::unique_ptr<PlinkoApp> app;
  std::vector<TutorialType> completed;

 private:
  engine::Subscription completed_;
};

TEST_F(PlinkoTutorialsTest, ThePlayTutorialEndsWithAPressOfPlay) {
  StartApp(TutorialType::Play);
  const int64_t before = app->Balance();
  ASSERT_TRUE(Running(TutorialType::Play));
  Play("wait 0.5s\ntap \"Play Button\"\nwait 0.5s\n");
  EXPECT_EQ(completed, std::vector<TutorialType>{TutorialType::Play});
  EXPECT_LT(app->Balance(), before) << "the press also played";
}

TEST_F(PlinkoTutorialsTest, TheRiskTutorialLightsTheSlotsAndEndsOnTheLastRiskButton) {
  StartApp(TutorialType::RiskSelection);
  auto* risk = Script<RiskSelectionTutorial>();
  ASSERT_NE(risk, nullptr);
  EXPECT_EQ(risk->MultipliersToHighlight().size(), app->machine->GetSlotController()->SpawnedSlots().size());
  ASSERT_NE(risk->Target(), nullptr);
  EXPECT_EQ(risk->Target()->name(), PlinkoRiskOptionName(2));
  ASSERT_TRUE(Running(TutorialType::RiskSelection));
  Play("wait 0.5s\ntap \"Risk 1\"\nwait 0.3s\n");
  EXPECT_TRUE(completed.empty()) << "another risk button is under the dim";
  Play("tap \"Risk 2\"\nwait 0.5s\n");
  EXPECT_EQ(completed, std::vector<TutorialType>{TutorialType::RiskSelection});
  EXPECT_EQ(app->menu->SelectedRiskIndex(), 2);
}

TEST_F(PlinkoTutorialsTest, TheBoardTutorialEndsOnlyWhenAnotherBoardIsSelected) {
  StartApp(TutorialType::BoardSelection);
  auto* board = Script<ClassicBoardSelectionTutorial>();
  ASSERT_NE(board, nullptr);
  ASSERT_NE(board->SuitableBoardButton(), nullptr);
  EXPECT_EQ(board->SuitableBoardButton()->name(), PlinkoBoardOptionName("16"));
  // The screen opens on the last board the player unlocked; a tap on it changes nothing.
  const std::vector<std::string> boards = app->menu->BoardOptionDescriptions();
  const int32_t opened = app->menu->SelectedBoardIndex();
  const std::string same = PlinkoBoardOptionName(boards.at(static_cast<size_t>(opened)));
  const std::string other = PlinkoBoardOptionName(boards.at(opened == 0 ? 1 : 0));
  ASSERT_TRUE(Running(TutorialType::BoardSelection));
  Play("wait 0.5s\ntap \"" + same + "\"\nwait 0.3s\n");
  EXPECT_TRUE(completed.empty()) << "the board already selected";
  Play("tap \"" + other + "\"\nwait 0.5s\n");
  EXPECT_EQ(completed, std::vector<TutorialType>{TutorialType::BoardSelection});
  EXPECT_NE(app->menu->SelectedBoardIndex(), opened);
}

TEST_F(PlinkoTutorialsTest, TheBasketTutorialWaitsForAChargedSlotAndTellsItsBonusMultiplier) {
  StartApp(kBasketWithAdsTutorial);
  // Corvane's first board has the basket.
  Raise(BoardIndexChangedEvent(0));
  ASSERT_TRUE(app->run.StepUntil([&] { return app->menu->SelectedBoardIndex() == 0 && app->menu->IsMachineReady(); }, 500));
  EXPECT_FALSE(app->menu->GetConditionFor(kBasketWithAdsTutorial)()) << "no slot is charged";
  EXPECT_FALSE(Service().IsTutorialActive());
  auto* basket = Script<BasketWithAdsTutorial>();
  ASSERT_NE(basket, nullptr);
  EXPECT_EQ(basket->ChargedSlot(), nullptr);
  Slot* slot = nullptr;  // the board's basket (a slot with its charge settings)
  for (Slot* each : app->machine->GetSlotController()->SpawnedSlots())
    if (!slot && each->GetChargeableSlot()) slot = each;
  ASSERT_NE(slot, nullptr);
  slot->SetCurrentCharge(slot->GetChargeableSlot()->ChargeCount);
  ASSERT_EQ(slot->CurrentChargeState(), Slot::ChargeState::ChargeCompleted);
  EXPECT_TRUE(app->menu->GetConditionFor(kBasketWithAdsTutorial)());
  EXPECT_EQ(basket->ChargedSlot(), slot);
  EXPECT_FLOAT_EQ(BasketWithAdsTutorial::OfferedMultiplier(*slot), slot->Multiplier() * slot->GetChargeableSlot()->BonusMultiplier);
  ASSERT_TRUE(Running(kBasketWithAdsTutorial));
  EXPECT_TRUE(basket->IsHighlighted(slot->gameObject()));
  ASSERT_TRUE(slot->RewardedButton() && slot->RewardedButton()->gameObject()->activeInHierarchy());
  Play("wait 0.5s\ntap \"" + std::string(kPlinkoSlotVideoButtonName) + "\"\nwait 0.5s\n");
  EXPECT_EQ(completed, std::vector<TutorialType>{kBasketWithAdsTutorial});
  // The press also played the basket's video, which boosts the slot.
  ASSERT_TRUE(app->run.StepUntil([&] { return slot->CurrentChargeState() == Slot::ChargeState::Fewer; }, 600));
}

}  // namespace
}  // namespace tovak::game
