// The swipe card: dragged and tilted with the pointer, discarded past the threshold to the side it was
// released on, brought back short of it, still with its input off, and popped in by Bring.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/ui_test_util.h"
#include "game/games/shared/swipe_card.h"

namespace tovak::game {
namespace {

class SwipeCardTest : public ::testing::Test {
 protected:
  SwipeCardTest() {
    engine::RectTransform* table = engine::testing::Element(ui.world, "Table", ui.root->gameObject(), {0, 0, 1000, 1000});
    card = engine::testing::Element(ui.world, "Card", table->gameObject(), {300, 300, 400, 400});
    swipe = card->gameObject()->AddComponent<SwipeCard>();
    swipe->targetRect = card;
    swipe->canvasGroup = card->gameObject()->AddComponent<engine::CanvasGroup>();
    swiped = swipe->OnSwiped.Subscribe([this](SwipeCard*, bool toRight) { sides.push_back(toRight); });
    ui.world.Step();
    start = card->anchoredPosition();
  }

  // A drag of dx pixels in one move, then the release.
  void DragBy(float dx, bool release = true) {
    engine::PointerEventData e;
    swipe->OnBeginDrag(e);
    EXPECT_EQ(swipe->canvasGroup->blocksRaycasts, !swipe->enableInput);
    e.delta = {dx, 0};
    swipe->OnDrag(e);
    if (release) swipe->OnEndDrag(e);
  }

  float Tilt() const {
    float z = card->localEulerAngles().z;
    return z > 180 ? z - 360 : z;
  }

  engine::testing::UiScene ui{1000, 1000};
  engine::RectTransform* card = nullptr;
  SwipeCard* swipe = nullptr;
  engine::Subscription swiped;
  std::vector<bool> sides;
  engine::Vector2 start;
};

TEST_F(SwipeCardTest, ADragMovesAndTiltsTheCard) {
  EXPECT_EQ(swipe->CanvasWidth(), 1000);
  card->SetAnchoredPosition({0, start.y});
  DragBy(500, false);  // half the reference width to the right
  EXPECT_NEAR(card->anchoredPosition().x, 500, 1e-3);
  EXPECT_NEAR(Tilt(), -3, 1e-3);
}

TEST_F(SwipeCardTest, AReleaseAtTheThresholdDiscardsToThatSideAndShortOfItComesBack) {
  struct Case {
    float x;  // anchored x at the release
    int side; // 1 right, -1 left, 0 back to the start
  };
  for (const Case c : {Case{350, 1}, Case{-350, -1}, Case{349, 0}, Case{-200, 0}}) {
    SCOPED_TRACE(c.x);
    sides.clear();
    card->gameObject()->SetActive(true);
    card->SetAnchoredPosition({0, start.y});
    card->SetLocalEulerAngles({0, 0, 0});
    DragBy(c.x);
    EXPECT_TRUE(swipe->canvasGroup->blocksRaycasts);
    ui.world.StepFor(400);
    if (c.side == 0) {
      EXPECT_TRUE(sides.empty());
      EXPECT_NEAR(card->anchoredPosition().x, 0, 1e-3);
      EXPECT_NEAR(Tilt(), 0, 1e-3);
      EXPECT_TRUE(card->gameObject()->activeSelf());
    } else {
      ASSERT_EQ(sides.size(), 1u);
      EXPECT_EQ(sides[0], c.side > 0);
      EXPECT_NEAR(card->anchoredPosition().x, c.side * 1200.0f, 1e-3);
      EXPECT_FALSE(card->gameObject()->activeSelf());
    }
  }
}

TEST_F(SwipeCardTest, WithInputOffADragNeitherMovesNorTurnsNorDiscards) {
  swipe->enableInput = false;
  DragBy(600);
  ui.world.StepFor(400);
  EXPECT_EQ(card->anchoredPosition(), start);
  EXPECT_NEAR(Tilt(), 0, 1e-3);
  EXPECT_TRUE(sides.empty());
}

TEST_F(SwipeCardTest, BringPopsTheScaleFromThreeQuartersToOne) {
  auto bring = swipe->Bring();
  EXPECT_NEAR(card->localScale().x, 0.75f, 1e-4);
  ui.world.StepFor(100);
  EXPECT_GT(card->localScale().x, 0.75f);
  ui.world.StepFor(300);
  EXPECT_NEAR(card->localScale().x, 1, 1e-4);
  EXPECT_TRUE(bring.IsCompleted());
}

}  // namespace
}  // namespace tovak::game
