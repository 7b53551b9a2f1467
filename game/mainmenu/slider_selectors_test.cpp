#include "game/mainmenu/slider_selectors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/subscription.h"
#include "engine/testing/log_capture.h"
#include "game/mainmenu/selection_controller.h"
#include "game/mainmenu/selection_test_util.h"

namespace tovak::game {
namespace {

using Names = std::vector<std::string>;

class SteppedBoardSelectorTest : public testing::SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    boards = testing::MakeButtonGroupSelector<SteppedBoardSelector, BoardSelectionItem>(
        world, "SteppedBoardSelector", AdPlaces::board_selection_rewarded);
    engine::GameObject* object = boards->gameObject();
    object->SetActive(false);
    boards->itemContainer->SetSizeDelta({1000, 100});
    auto* steps = world.Create("Slider", object)->AddComponent<engine::RectTransform>()->gameObject()->AddComponent<engine::Slider>();
    steps->SetWholeNumbers(true);
    area = world.Create("SlideArea", steps->gameObject())->AddComponent<engine::RectTransform>();
    area->SetOffsetMin({5, 3});
    area->SetOffsetMax({-5, -3});
    steps->handleRect = world.Create("Handle", area->gameObject())->AddComponent<engine::RectTransform>();
    steps->handleRect->SetSizeDelta({40, 20});
    boards->slider = steps;
    boards->relay = steps->handleRect->gameObject()->AddComponent<SliderEventRelay>();
    object->SetActive(true);
    world.Step();  // its start-up
  }
  engine::Slider& Steps() { return *boards->GetSlider(); }
  bool VideoRequested(int index) { return boards->items.at(static_cast<size_t>(index))->rewardedButton->AdRequestInProgress(); }
  void Release() { boards->relay->OnHandleReleased.Invoke(); }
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

  SteppedBoardSelector* boards = nullptr;
  engine::RectTransform* area = nullptr;
  GameConfigs configs;
};

TEST_F(SteppedBoardSelectorTest, DraggingPastTheLastOpenStepSnapsToTheNextAndAFailedVideoGoesBack) {
  boards->Setup(5, Names{"8", "10", "12", "14", "16"}, 0, 1);
  EXPECT_FLOAT_EQ(Steps().maxValue(), 4);
  Steps().SetValue(1);
  Release();
  EXPECT_EQ(boards->SelectedIndex(), 1);
  EXPECT_EQ(boards->items[1]->CurrentState(), testing::ButtonType::Selected);

  Steps().SetValue(2);  // on the way to step 3: the handle snaps as soon as it passes step 1
  EXPECT_FLOAT_EQ(Steps().value(), 2);
  EXPECT_FALSE(Steps().interactable);
  EXPECT_TRUE(VideoRequested(2));
  EXPECT_EQ(boards->currentSelectionText->text, "12");
  Release();  // a locked slider ignores the release
  EXPECT_FLOAT_EQ(Steps().value(), 2);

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

TEST_F(SteppedBoardSelectorTest, WithClickableLocksTheHandleGoesFurtherAndSnapsOnRelease) {
  MakeLocksClickable();
  boards->Setup(5, Names{"8", "10", "12", "14", "16"}, 0, 1);
  Steps().SetValue(4);
  EXPECT_FLOAT_EQ(Steps().value(), 4);
  EXPECT_TRUE(Steps().interactable);
  EXPECT_EQ(boards->currentSelectionText->text, "16");
  EXPECT_FALSE(VideoRequested(2));
  Release();
  EXPECT_FLOAT_EQ(Steps().value(), 2);
  EXPECT_FALSE(Steps().interactable);
  EXPECT_TRUE(VideoRequested(2));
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
