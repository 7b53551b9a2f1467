// The board-selection tutorial of a panel whose boards sit on a stepped slider, on a small screen of its
// own: the selector with its slider and handle, a stand-in machine and the tutorial's looping picture,
// run by the tutorial service and ended by a finger dragging the handle.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_input.h"
#include "game/games/shared/board_tutorial_scripts.h"
#include "game/games/shared/stand_in_machine_test_util.h"
#include "game/mainmenu/selection_test_util.h"
#include "game/mainmenu/slider_selectors.h"
#include "game/shell/widgets/small_ui_components.h"
#include "game/tutorial/tutorial_steps_test_util.h"
#include "game/tutorial/tutorial_swipe_pointer.h"

namespace tovak::game {
namespace {

using tutorial_steps_test::Recorded;
using tutorial_steps_test::StepWorld;

using tutorial_scripts_test::StandInMachine;

constexpr int32_t kBoards = 4;
constexpr engine::Vector2 kSliderSize{800, 60};
constexpr engine::Vector2 kHandleSize{60, 60};

// A panel with every board open on a slider of one step per board (selected: the first), the tutorial
// with its picture of `imageCount` images, and a machine that is not ready until the test says so.
class SlidingBoardTutorialTest : public ::testing::Test {
 protected:
  void BuildScreen(int imageCount) {
    engine::GameObject* panel = CenteredElement(world.stage->gameObject(), "Board Panel", {kSliderSize.x, 300}, {0, -400})->gameObject();
    panel->SetActive(false);
    panel->AddComponent<engine::CanvasGroup>();
    selector = panel->AddComponent<SteppedBoardSelector>();
    selector->adPlace = AdPlaces::board_selection_rewarded;
    selector->currentSelectionText = CenteredElement(panel, "Board Name", {300, 60}, {0, 100})->gameObject()->AddComponent<engine::Text>();
    selector->itemContainer = CenteredElement(panel, "Board Options", {kSliderSize.x, 80}, {0, -80});
    selector->selectionItemTemplate = testing::SelectionItemPrefab<BoardSelectionItem>(AdPlaces::board_selection_rewarded);

    engine::RectTransform* track = CenteredElement(panel, "Board Slider", kSliderSize);
    track->gameObject()->AddComponent<engine::Image>();
    auto* steps = track->gameObject()->AddComponent<engine::Slider>();
    steps->SetWholeNumbers(true);
    engine::RectTransform* area = CenteredElement(track->gameObject(), "Slide Area", {0, 0});
    area->SetAnchorMin({0, 0});
    area->SetAnchorMax({1, 1});
    steps->handleRect = CenteredElement(area->gameObject(), "Handle", kHandleSize);
    handle = steps->handleRect.get();
    handle->gameObject()->AddComponent<engine::Image>();
    selector->slider = steps;
    // The drag's end reaches the object that took the drag: the slider's own, not its handle's.
    selector->relay = track->gameObject()->AddComponent<SliderEventRelay>();
    panel->SetActive(true);

    machine = world.stage->gameObject()->AddComponent<StandInMachine>();

    engine::GameObject* object = engine::GameObject::Create("Board Tutorial", world.stage->gameObject());
    object->AddComponent<engine::RectTransform>();
    object->SetActive(false);
    script = object->AddComponent<SlidingBoardSelectionTutorial>();
    script->descriptionText = CenteredElement(object, "Description", {600, 100})->gameObject()->AddComponent<engine::Text>();
    script->tutorialDescription = "OFFLINE_PLAY.TITLE";
    script->slider = selector;
    script->machine = machine;
    script->staticHighlights = {engine::Ref<engine::GameObject>(panel)};
    caption = CenteredElement(world.stage->gameObject(), "Board Caption", {400, 80}, {0, -150})->gameObject();
    script->additionalHighlights = {engine::Ref<engine::GameObject>(caption)};
    anim = CenteredElement(world.stage->gameObject(), "Board Picture", {200, 200}, {0, 200})->gameObject();
    anim->SetActive(false);
    for (int i = 0; i < imageCount; ++i)
      script->images.emplace_back(CenteredElement(anim, "Picture " + std::to_string(i), {200, 200})->gameObject()->AddComponent<engine::Image>());
    script->anim = anim;
    object->SetActive(true);

    world.run.Step();  // the selector's start-up
    selector->Setup(kBoards, {"8", "10", "12", "14"}, 0, kBoards - 1);
  }
  bool Start() {
    return world.Service().StartTutorial(TutorialSettings(TutorialType::BoardSelection).SetRoot(world.stage).Force());
  }
  // A finger presses the handle, moves `dx` screen pixels along the slider and back by `back`, and lets go.
  void DragHandle(float dx, float back = 0) {
    const engine::Vector2 from = engine::ScreenPointOf(*handle->gameObject());
    std::vector<engine::Vector2> path{from, {from.x + dx / 2, from.y}, {from.x + dx, from.y}};
    if (back != 0) path.push_back({from.x + dx - back, from.y});
    world.DragAlong(path);
  }
  float Alpha(size_t image) const { return script->images.at(image)->color.a; }

  StepWorld world{{tutorial_test::Entry(TutorialType::BoardSelection, true)}};
  Recorded<TutorialCompletedEvent> completed;
  SteppedBoardSelector* selector = nullptr;
  engine::RectTransform* handle = nullptr;
  StandInMachine* machine = nullptr;
  SlidingBoardSelectionTutorial* script = nullptr;
  engine::GameObject* caption = nullptr;
  engine::GameObject* anim = nullptr;
};

TEST_F(SlidingBoardTutorialTest, WaitsForTheMachineThenEndsOnlyWhenTheHandleSettlesOnAnotherBoard) {
  BuildScreen(2);
  ASSERT_TRUE(Start());
  world.run.StepFor(1000);
  EXPECT_FALSE(script->IsHighlighted(selector->gameObject())) << "a machine not ready keeps it at its first step";
  EXPECT_EQ(script->ActivePointer(), nullptr);
  EXPECT_FALSE(anim->activeSelf());

  machine->ready = true;
  world.run.StepFor(1000);
  EXPECT_TRUE(script->IsHighlighted(selector->gameObject()));
  EXPECT_TRUE(script->IsHighlighted(caption));
  EXPECT_TRUE(script->IsHighlighted(anim));
  EXPECT_TRUE(anim->activeInHierarchy());
  EXPECT_TRUE(script->descriptionText->gameObject()->activeInHierarchy());
  auto* swipe = dynamic_cast<TutorialSwipePointer*>(script->ActivePointer());
  ASSERT_NE(swipe, nullptr);
  EXPECT_EQ(swipe->TargetRect(), handle);
  EXPECT_TRUE(script->IsSyncAnimating());
  EXPECT_GT(Alpha(1), 0.0f) << "one second in, the second image is fading in";

  // A drag that comes back to the first board selects it again: the tutorial goes on.
  DragHandle(60, 60);
  EXPECT_EQ(selector->SelectedIndex(), 0);
  world.run.StepFor(300);
  EXPECT_TRUE(completed.events.empty());

  DragHandle(2000);  // far past the end: the last board
  EXPECT_EQ(selector->SelectedIndex(), kBoards - 1);
  EXPECT_FLOAT_EQ(selector->GetSlider()->value(), kBoards - 1);
  world.run.StepFor(300);
  ASSERT_EQ(completed.events.size(), 1u);
  EXPECT_FALSE(script->IsSyncAnimating());
  EXPECT_EQ(script->ActivePointer(), nullptr);
  EXPECT_EQ(script->RegisteredPointerCount(), 0u);
  EXPECT_FALSE(script->IsHighlighted(selector->gameObject()));
  EXPECT_FALSE(anim->activeSelf());
}

TEST_F(SlidingBoardTutorialTest, WithOneImageThereIsNoCrossFadeAndADragStillEndsIt) {
  BuildScreen(1);
  machine->ready = true;
  ASSERT_TRUE(Start());
  world.run.StepFor(1500);
  EXPECT_FALSE(script->IsSyncAnimating());
  EXPECT_FLOAT_EQ(Alpha(0), 1.0f);
  ASSERT_NE(dynamic_cast<TutorialSwipePointer*>(script->ActivePointer()), nullptr);
  DragHandle(2000);
  world.run.StepFor(300);
  EXPECT_EQ(completed.events.size(), 1u);
  EXPECT_EQ(selector->SelectedIndex(), kBoards - 1);
}

}  // namespace
}  // namespace tovak::game
