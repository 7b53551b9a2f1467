// A whole tutorial played through by scripted input on the started app: a dialogue read by taps on the
// dim background, a click on a highlighted button, a swipe, and a wait for a bus event.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/input_script.h"
#include "engine/ui/input_script_player.h"
#include "game/account/account_view_model.h"
#include "game/foundation/events/events.h"
#include "game/tutorial/click_action.h"
#include "game/tutorial/dialogue_action.h"
#include "game/tutorial/swipe_action.h"
#include "game/tutorial/tutorial_steps_test_util.h"
#include "game/tutorial/wait_action.h"

namespace tovak::game {
namespace {

using engine::Vector2;
using tutorial_steps_test::Recorded;
using tutorial_steps_test::StepWorld;

// The tutorial of a table screen: greets the player, has them press Collect, swipe the board up and
// then waits for the bet to change.
class TableTourTutorial final : public BaseTutorial {
 public:
  engine::Ref<engine::GameObject> collectButton;
  engine::Ref<engine::GameObject> board;
  std::vector<std::string> reached;  // what the tutorial's own code between the steps saw

  game::TutorialType TutorialType() const override { return game::TutorialType::Play; }

  TutorialActionSequence Build() override {
    // NOTE: the steps are made outside the coroutine: g++ 12 trips over string literals inside it.
    co_yield Greeting();
    Reached(0);
    co_yield CollectClick();
    Reached(1);
    co_yield BoardSwipe();
    Reached(2);
    co_yield std::make_unique<WaitForEventAction<BetIndexChangedEvent>>();
    Reached(3);
  }

 private:
  void Reached(size_t index) {
    static const char* const kNames[] = {"dialogue read", "collected", "swiped", "bet changed"};
    reached.emplace_back(kNames[index]);
  }
  static std::unique_ptr<ITutorialAction> Greeting() {
    return std::make_unique<ShowDialogueAction>(
        std::vector<DialogueEntry>{DialogueEntry("Welcome to the table!"), DialogueEntry("Let us collect first.")},
        ScreenAnchorPreset::TopCenter, Vector2{0, 200});
  }
  std::unique_ptr<ITutorialAction> CollectClick() const {
    return std::make_unique<WaitForClickAction>(
        collectButton.get(), true, std::make_shared<PointerArgs>(TutorialPointerType::Hand, Vector2{}, 90));
  }
  std::unique_ptr<ITutorialAction> BoardSwipe() const {
    return std::make_unique<WaitForSwipeAction>(board.get(), std::make_shared<SwipeArgs>(90, 300));
  }
};

TEST(TutorialEndToEndTest, AScriptedPlayerReadsTapsAndSwipesThroughAndTheCompletionIsStored) {
  StepWorld world;
  Recorded<TutorialStartedEvent> started;
  Recorded<TutorialCompletedEvent> completed;
  engine::Button* collect = world.MakeButton("Collect", {0, -400});
  int collected = 0;
  auto collecting = collect->onClick.Subscribe([&] { ++collected; });
  engine::Image* board = world.Picture("Board", {0, 0});

  engine::GameObject* object = engine::GameObject::Create("TableTour", world.stage->gameObject());
  object->AddComponent<engine::RectTransform>();
  object->SetActive(false);
  auto* tutorial = object->AddComponent<TableTourTutorial>();
  tutorial->collectButton = collect->gameObject();
  tutorial->board = board->gameObject();
  object->SetActive(true);

  ASSERT_TRUE(world.Service().StartTutorial(
      TutorialSettings(TutorialType::Play).SetRoot(world.stage).SetCondition([] { return true; })));
  ASSERT_EQ(started.events.size(), 1u);
  EXPECT_EQ(started.events[0].EventName(), "tutorial_started");
  EXPECT_EQ(started.events[0].Tutorial.get(), tutorial);

  // Collect is under the dim background until its step lifts it: this first tap is lost on the dim.
  auto parsed = engine::InputScript::Parse(
      "tap \"Collect\"\n"
      "wait 1s\n"
      "tap 100 1800      # the dim background: the next entry\n"
      "wait 1s\n"
      "tap 100 1800      # ... and the end of the dialogue\n"
      "wait 0.5s\n"
      "tap \"Collect\"\n"
      "wait 0.5s\n"
      "drag 540 860 545 960 550 1060 2\n"
      "wait 0.5s\n");
  ASSERT_TRUE(parsed.script) << parsed.error;
  engine::InputScriptPlayer player(*parsed.script);
  player.Start();
  ASSERT_TRUE(world.run.StepUntil([&] { return player.IsFinished(); }, 500));

  EXPECT_EQ(collected, 1);
  EXPECT_EQ(tutorial->reached, (std::vector<std::string>{"dialogue read", "collected", "swiped"}));
  EXPECT_TRUE(completed.events.empty());
  Raise(BetIndexChangedEvent(1));
  world.run.Step();

  ASSERT_EQ(completed.events.size(), 1u);
  EXPECT_EQ(completed.events[0].EventName(), "tutorial_completed");
  EXPECT_EQ(completed.events[0].Tutorial.get(), tutorial);
  EXPECT_EQ(tutorial->reached.back(), "bet changed");
  EXPECT_FALSE(world.Service().IsTutorialActive());
  EXPECT_EQ(TutorialUtils::Account()->TutorialProgression().CompletedTutorials,
            std::vector<TutorialType>{TutorialType::Play});
  EXPECT_FALSE(tutorial->IsHighlighted(collect->gameObject()));
  world.run.StepFor(startup_test::StartupWorld::kFrameMs * 60);  // the account's timed save
  EXPECT_NE(PrefsUtils::GetValue<std::string>(PrefsKeys::Account::Properties, "").find(R"("tp":{"completedTutorials":[0]})"),
            std::string::npos);
  EXPECT_FALSE(world.Service().IsOverlayActive());
  // Played once in this run: a new request is refused.
  EXPECT_FALSE(world.Service().StartTutorial(TutorialSettings(TutorialType::Play).Force()));
}

}  // namespace
}  // namespace tovak::game
