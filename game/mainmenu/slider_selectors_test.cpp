#include "game/mainmenu/slider_selectors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/subscription.h"
#include "engine/input/input_simulator.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_test_util.h"
#include "game/foundation/events/event_bus.h"
#include "game/mainmenu/selection_controller.h"
#include "game/mainmenu/selection_test_util.h"

namespace tovak::game {
namespace {

using Names = std::vector<std::string>;

// Where a layout puts the slider's release relay.
enum class RelayPlace { Handle, Slider };

// The selector on a 1000 x 1000 screen that takes input: its slider runs across the middle (y 450 to
// 550) over the width of its option row, the track and the handle being pictures a finger can hit.
class SteppedBoardSelectorTest : public testing::SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    world.Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::GameObject* canvas = world.Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    boards = testing::MakeButtonGroupSelector<SteppedBoardSelector, BoardSelectionItem>(
        world, "SteppedBoardSelector", AdPlaces::board_selection_rewarded);
    engine::GameObject* object = boards->gameObject();
    object->SetActive(false);
    object->transform()->SetParent(canvas->transform(), false);
    auto* whole = object->GetComponent<engine::RectTransform>();
    whole->SetAnchorMin({0, 0});
    whole->SetAnchorMax({1, 1});
    whole->SetSizeDelta({0, 0});
    boards->itemContainer->SetSizeDelta({1000, 100});
    engine::RectTransform* track = engine::testing::Element(world, "Slider", object, {0, 450, 1000, 100});
    track->gameObject()->AddComponent<engine::Image>();
    auto* steps = track->gameObject()->AddComponent<engine::Slider>();
    steps->SetWholeNumbers(true);
    area = world.Create("SlideArea", steps->gameObject())->AddComponent<engine::RectTransform>();
    area->SetAnchorMin({0, 0});
    area->SetAnchorMax({1, 1});
    area->SetOffsetMin({5, 3});
    area->SetOffsetMax({-5, -3});
    steps->handleRect = world.Create("Handle", area->gameObject())->AddComponent<engine::RectTransform>();
    steps->handleRect->SetSizeDelta({40, 20});
    steps->handleRect->gameObject()->AddComponent<engine::Image>();
    boards->slider = steps;
    engine::GameObject* relayObject = Place() == RelayPlace::Handle ? steps->handleRect->gameObject() : track->gameObject();
    boards->relay = relayObject->AddComponent<SliderEventRelay>();
    object->SetActive(true);
    world.Step();  // its start-up
  }
  virtual RelayPlace Place() const { return RelayPlace::Handle; }
  engine::Slider& Steps() { return *boards->GetSlider(); }
  bool VideoRequested(int index) { return boards->items.at(static_cast<size_t>(index))->rewardedButton->AdRequestInProgress(); }
  // The screen point of a step on the slide area: where the handle's centre sits on that step.
  engine::Vector2 StepPoint(int step) {
    const engine::Vector2 centre = engine::ScreenPointOf(*area->gameObject());
    const float width = area->rect().width;
    return {centre.x - width / 2 + width * static_cast<float>(step) / Steps().maxValue(), centre.y};
  }
  // A finger grabs the handle, drags it to a step in four moves and lets go.
  void DragHandleTo(int step) {
    finger.DragAlong({engine::ScreenPointOf(*Steps().handleRect->gameObject()), StepPoint(step)}, 4);
    Finish();
  }
  void TapTrackAt(int step) {
    finger.Tap(StepPoint(step));
    Finish();
  }
  void Finish() { world.StepUntil([&] { return finger.IsIdle(); }); }
  // Remote settings with the locked options clickable, installed for the rest of the test.
  void MakeLocksClickable() {
    engine::testing::LogCapture quiet;  // the configuration without a remote one logs its missing models
    configs = nlohmann::json{{"defaultConfig", {{"rewarded_lock_clickable", true}}}}.get<GameConfigs>();
    auto load = configs.Load();
    world.StepUntilWithPoolDrained([&] { return load.IsCompleted(); });
    root.configs = &configs;
  }
  void TearDown() override {
    root.configs = nullptr;
    SelectionTest::TearDown();
  }

  engine::testing::ScreenScope screen{1000, 1000};
  SteppedBoardSelector* boards = nullptr;
  engine::RectTransform* area = nullptr;
  GameConfigs configs;
  engine::InputSimulator finger;
};

// A finger on the slider, with the relay on the handle and on the slider's own object.
class SteppedBoardSelectorFingerTest : public SteppedBoardSelectorTest, public ::testing::WithParamInterface<RelayPlace> {
 protected:
  RelayPlace Place() const override { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(RelayPlaces, SteppedBoardSelectorFingerTest, ::testing::Values(RelayPlace::Handle, RelayPlace::Slider),
                         [](const ::testing::TestParamInfo<RelayPlace>& place) {
                           return std::string(place.param == RelayPlace::Handle ? "OnTheHandle" : "OnTheSlider");
                         });

TEST_P(SteppedBoardSelectorFingerTest, DraggingPastTheLastOpenStepSnapsToTheNextAndAFailedVideoGoesBack) {
  boards->Setup(5, Names{"8", "10", "12", "14", "16"}, 0, 1);
  EXPECT_FLOAT_EQ(Steps().maxValue(), 4);
  DragHandleTo(1);
  EXPECT_EQ(boards->SelectedIndex(), 1);
  EXPECT_EQ(boards->items[1]->CurrentState(), testing::ButtonType::Selected);

  // On the way to step 3 the handle snaps as soon as it passes step 1; the locked slider follows the
  // finger no further and ignores its release.
  DragHandleTo(3);
  EXPECT_FLOAT_EQ(Steps().value(), 2);
  EXPECT_FALSE(Steps().interactable);
  EXPECT_TRUE(VideoRequested(2));
  EXPECT_EQ(boards->currentSelectionText->text, "12");
  EXPECT_EQ(boards->SelectedIndex(), 2);

  FinishVideo(AdPlaces::board_selection_rewarded, StatusCode::UserSkipped);
  EXPECT_FLOAT_EQ(Steps().value(), 1);
  EXPECT_TRUE(Steps().interactable);
  EXPECT_EQ(boards->SelectedIndex(), 1);
  EXPECT_EQ(boards->currentSelectionText->text, "10");
}

TEST_F(SteppedBoardSelectorTest, AVideoThatFailsToLoadUnlocksTheSliderAsAFailedOneDoes) {
  boards->Setup(4, {}, 0, 0);
  Steps().SetValue(1);
  ASSERT_FALSE(Steps().interactable);
  // The next option's button ends its request at a failed load, with no video result to follow.
  boards->items[1]->rewardedButton->VideoLoadCompleted.Invoke(RewardedVideoLoadCompleteArgs(StatusCode::NoFill));
  EXPECT_TRUE(Steps().interactable);
  EXPECT_FLOAT_EQ(Steps().value(), 0);
  EXPECT_EQ(boards->SelectedIndex(), 0);
  // Another option's load is none of its concern.
  Steps().SetValue(1);
  boards->items[2]->rewardedButton->VideoLoadCompleted.Invoke(RewardedVideoLoadCompleteArgs(StatusCode::NoFill));
  EXPECT_FALSE(Steps().interactable);
}

TEST_P(SteppedBoardSelectorFingerTest, WithClickableLocksTheHandleGoesFurtherAndSnapsOnRelease) {
  MakeLocksClickable();
  boards->Setup(5, Names{"8", "10", "12", "14", "16"}, 0, 1);
  finger.Press(engine::ScreenPointOf(*Steps().handleRect->gameObject()));
  finger.MoveTo(StepPoint(4), 4);
  Finish();
  EXPECT_FLOAT_EQ(Steps().value(), 4);
  EXPECT_TRUE(Steps().interactable);
  EXPECT_EQ(boards->currentSelectionText->text, "16");
  EXPECT_FALSE(VideoRequested(2));
  EXPECT_EQ(boards->SelectedIndex(), 0) << "held, not yet let go";
  finger.Release();
  Finish();
  EXPECT_FLOAT_EQ(Steps().value(), 2);
  EXPECT_FALSE(Steps().interactable);
  EXPECT_TRUE(VideoRequested(2));
}

// A tap on the track moves the handle to the tap without a drag; letting go selects that step, and a tap
// past the last open step snaps to the next one as a drag does.
TEST_P(SteppedBoardSelectorFingerTest, ATapOnTheTrackSelectsTheStepTheHandleLandsOn) {
  std::vector<int32_t> chosen;
  engine::Subscription seen = EventBus::Instance().Get<BoardIndexChangedEvent>().Subscribe(
      [&](const BoardIndexChangedEvent& e) { chosen.push_back(e.Index); });
  boards->Setup(5, Names{"8", "10", "12", "14", "16"}, 0, 2);
  TapTrackAt(2);
  EXPECT_FLOAT_EQ(Steps().value(), 2);
  EXPECT_EQ(boards->SelectedIndex(), 2);
  EXPECT_EQ(boards->items[2]->CurrentState(), testing::ButtonType::Selected);
  EXPECT_EQ(boards->currentSelectionText->text, "12");
  EXPECT_EQ(chosen, std::vector<int32_t>{2});

  TapTrackAt(4);
  EXPECT_FLOAT_EQ(Steps().value(), 3);
  EXPECT_FALSE(Steps().interactable);
  EXPECT_TRUE(VideoRequested(3));
  EXPECT_EQ(chosen, std::vector<int32_t>{2}) << "a locked step is no board change before its video";
}

TEST_F(SteppedBoardSelectorTest, ASetUpIsNoDragAndEndsAWaitingSnap) {
  boards->Setup(5, {}, 0, 0);
  Steps().SetValue(1);
  ASSERT_FALSE(Steps().interactable);
  // Hidden during the video, the selector never hears its result; the next set-up unlocks the slider.
  boards->gameObject()->SetActive(false);
  FinishVideo(AdPlaces::board_selection_rewarded);
  boards->gameObject()->SetActive(true);
  boards->Setup(5, {}, 4, 4);
  EXPECT_TRUE(Steps().interactable);

  boards->Setup(3, {}, 0, 0);  // the slider clamps 4 to 2 and announces it
  EXPECT_FLOAT_EQ(Steps().value(), 0);
  EXPECT_TRUE(Steps().interactable);
  EXPECT_FALSE(VideoRequested(1));
  EXPECT_EQ(boards->SelectedIndex(), 0);
}

TEST_F(SteppedBoardSelectorTest, TheSlideAreaIsInsetByHalfAnOptionLessHalfTheHandle) {
  struct Case {
    engine::Slider::Direction direction;
    engine::Vector2 containerSize;
    engine::Vector2 offsetMin, offsetMax;
  };
  // Five options: a = container / 10; the handle is 40 x 20.
  const Case cases[] = {
      {engine::Slider::Direction::LeftToRight, {1000, 100}, {80, 3}, {-120, -3}},
      {engine::Slider::Direction::BottomToTop, {100, 500}, {5, 40}, {-5, -60}},
      {engine::Slider::Direction::TopToBottom, {100, 500}, {5, 40}, {-5, -60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    area->SetOffsetMin({5, 3});
    area->SetOffsetMax({-5, -3});
    Steps().SetDirection(c.direction);
    boards->itemContainer->SetSizeDelta(c.containerSize);
    boards->Setup(5, {}, 0, 4);
    EXPECT_EQ(area->offsetMin(), c.offsetMin);
    EXPECT_EQ(area->offsetMax(), c.offsetMax);
  }
}

TEST_F(SteppedBoardSelectorTest, AWatchedVideoOnAPanelSelectsTheUnlockedStep) {
  engine::GameObject* object = world.Create("SelectionController");
  object->SetActive(false);
  auto* controller = object->AddComponent<SelectionController>();
  controller->boardSelector = boards;
  object->SetActive(true);
  controller->ConfigureSelectedIndices(-1, -1);
  controller->ConfigureBoards(4, {});

  Steps().SetValue(1);
  ASSERT_TRUE(VideoRequested(1));
  FinishVideo(AdPlaces::board_selection_rewarded);
  EXPECT_EQ(account.UnlockedBoardIndex(), 1);
  EXPECT_EQ(controller->SelectedBoardIndex(), 1);
  EXPECT_FLOAT_EQ(Steps().value(), 1);
  EXPECT_TRUE(Steps().interactable);
  EXPECT_EQ(testing::States(*boards), (std::vector<testing::ButtonType>{testing::ButtonType::NotSelected,
                                                                        testing::ButtonType::Selected,
                                                                        testing::ButtonType::Rewarded,
                                                                        testing::ButtonType::FirstLocked}));
}

}  // namespace
}  // namespace tovak::game
