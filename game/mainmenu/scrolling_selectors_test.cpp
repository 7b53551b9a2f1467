/*
 * Checks that a board change scrolls its option into view after the pause, and that a disabled or
 * destroyed selector stays still. Position 1 is the top of the list, and lower values are further
 * down.
 */
#include "game/mainmenu/scrolling_selectors.h"

#include <gtest/gtest.h>

#include "engine/ui/scroll_rect.h"
#include "game/mainmenu/selection_test_util.h"
#include "game/shell/animations/rect_transform_utils.h"

namespace tovak::game {
namespace {

// A 1000-high viewport over the 2000-high option list anchored at its top; the options are 100 high,
// 400 apart from the top.
class SlidingBoardSelectorTest : public testing::SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    boards = testing::MakeButtonGroupSelector<SlidingBoardSelector, BoardSelectionItem>(
        world, "SlidingBoardSelector", AdPlaces::board_selection_rewarded);
    engine::GameObject* object = boards->gameObject();
    // Kept inactive while the list is wired up, so the selector is enabled again with scrollRect
    // in place.
    object->SetActive(false);
    auto* viewport = object->GetComponent<engine::RectTransform>();
    viewport->SetSizeDelta({1000, 1000});
    engine::RectTransform* content = boards->itemContainer.get();
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 2000});
    view = object->AddComponent<engine::ScrollRect>();
    view->content = content;
    view->horizontal = false;
    view->inertia = false;
    view->movementType = engine::ScrollRect::MovementType::Clamped;
    boards->scrollRect = view;
    object->SetActive(true);
    // Five options give indices 0 to 4, with 0 selected and all of them unlocked.
    boards->Setup(5, {}, 0, 4);
    for (const auto& item : boards->items) {
      engine::RectTransform* rect = item->MyRect();
      rect->SetAnchorMin({0, 1});
      rect->SetAnchorMax({0, 1});
      rect->SetPivot({0, 1});
      rect->SetSizeDelta({1000, 100});
      // Option 4 starts at 1600, well below the 1000-high viewport, so showing it requires a
      // scroll.
      rect->SetAnchoredPosition({0, -400.0f * static_cast<float>(item->index)});
    }
    world.Step();
    // Set after a step, so each test starts from the top of the placed content.
    view->SetVerticalNormalizedPosition(1);
  }

  SlidingBoardSelector* boards = nullptr;
  engine::ScrollRect* view = nullptr;
};

TEST_F(SlidingBoardSelectorTest, AChosenBoardIsScrolledIntoViewAfterAShortPause) {
  // With indices ending at 4, no item matches 9 and the list must stay at the top.
  Raise(BoardIndexChangedEvent(9));  // no such option
  world.StepFor(1000);
  EXPECT_FLOAT_EQ(view->verticalNormalizedPosition(), 1);

  Raise(BoardIndexChangedEvent(4));
  EXPECT_FLOAT_EQ(view->verticalNormalizedPosition(), 1);  // not at once
  world.StepFor(1000);
  const float scrolled = view->verticalNormalizedPosition();
  EXPECT_LT(scrolled, 1);
  // Where the list's own scroll puts the option (its end at the viewport's end, 85 in).
  RectTransformUtils::ScrollToItem(view, boards->items[4]->MyRect(), SlidingBoardSelector::kScrollOffset, false,
                                   0, true);
  // The same scroll without animation must change nothing, which shows that the animated one had
  // already reached its target.
  EXPECT_FLOAT_EQ(view->verticalNormalizedPosition(), scrolled);
}

TEST_F(SlidingBoardSelectorTest, AHiddenOrRemovedSelectorDoesNotScroll) {
  boards->gameObject()->SetActive(false);
  Raise(BoardIndexChangedEvent(4));
  // The event was raised while the selector was not subscribed, and enabling it again does not
  // replay it.
  boards->gameObject()->SetActive(true);
  world.StepFor(1000);
  EXPECT_FLOAT_EQ(view->verticalNormalizedPosition(), 1);

  Raise(BoardIndexChangedEvent(4));
  // Destroyed while the 10 ms pause is still pending, so its cancellation path is exercised.
  engine::Object::Destroy(boards->gameObject());
  world.StepFor(1000);  // the pause ends with the selector, quietly
}

}  // namespace
}  // namespace tovak::game
