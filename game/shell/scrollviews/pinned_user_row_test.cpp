#include "game/shell/scrollviews/pinned_user_row.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "game/shell/scrollviews/recycling_list_test_util.h"

namespace tovak::game {
namespace {

// A plain scroll view: a 1000 x 800 viewport over a 3000-high content, the player's 95-high row 2000 down.
struct PlainBoard {
  engine::testing::UiScene ui{1000, 1000};
  engine::RectTransform* content = nullptr;
  engine::RectTransform* userRow = nullptr;
  engine::RectTransform* pinned = nullptr;
  StickyUserRow* sticky = nullptr;

  PlainBoard() {
    {
      engine::ConstructionScope scope;
      engine::RectTransform* view = engine::testing::Element(ui.world, "View", ui.root->gameObject(), {0, 100, 1000, 800});
      content = testing::TopStretchedRect(ui.world.Create("Content", view->gameObject()), 3000);
      userRow = testing::TopStretchedRect(ui.world.Create("Me", content->gameObject()), 95);
      userRow->SetAnchoredPosition({0, -2000});
      pinned = testing::TopStretchedRect(ui.world.Create("Pinned", view->gameObject()), 95);
      pinned->gameObject()->SetActive(false);
      auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
      scroll->content = content;
      scroll->horizontal = false;
      scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
      sticky = view->gameObject()->AddComponent<StickyUserRow>();
      sticky->userRow = userRow;
      sticky->pinnedRow = pinned;
    }
    ui.world.Step();
  }
  void ScrollTo(float y) {
    content->SetAnchoredPosition({0, y});
    ui.world.Step();
  }
  bool shown() const { return pinned->gameObject()->activeSelf(); }
  float alpha() const { return sticky->PinnedGroup()->alpha; }
};

// Game time stands still: the fade runs on unscaled time.
struct FrozenGameTime {
  FrozenGameTime() { engine::Time::SetTimeScale(0); }
  ~FrozenGameTime() { engine::Time::SetTimeScale(1); }
};

TEST(StickyUserRowTest, TheCopyShowsWhileThePlayersRowIsBelowTheViewportAndFadesOutBeforeItGoes) {
  PlainBoard board;
  FrozenGameTime frozen;
  ASSERT_TRUE(board.sticky->PinnedVisible());  // 2000 down in an 800-high viewport
  EXPECT_TRUE(board.shown());
  board.ui.world.StepFor(200);
  EXPECT_FLOAT_EQ(board.alpha(), 1);

  board.ScrollTo(1300);  // the row's upper edge 100 above the viewport's lower edge: in view
  EXPECT_FALSE(board.sticky->PinnedVisible());
  board.ui.world.StepFor(50);
  EXPECT_TRUE(board.shown());  // still fading
  EXPECT_GT(board.alpha(), 0);
  EXPECT_LT(board.alpha(), 1);
  board.ui.world.StepFor(100);
  EXPECT_FALSE(board.shown());
  EXPECT_FLOAT_EQ(board.alpha(), 0);
}

TEST(StickyUserRowTest, ShowingDuringAFadeOutFadesBackInFromThePresentOpacity) {
  PlainBoard board;
  board.ui.world.StepFor(200);
  board.ScrollTo(1300);
  board.ui.world.StepFor(50);
  const float midway = board.alpha();
  ASSERT_GT(midway, 0);
  ASSERT_LT(midway, 1);

  board.ScrollTo(0);  // out below again
  EXPECT_TRUE(board.sticky->PinnedVisible());
  EXPECT_TRUE(board.shown());
  // From where the fade-out had got to (about 0.3 by now), not from 0 and not at once to 1.
  EXPECT_GT(board.alpha(), 0.2f);
  EXPECT_LT(board.alpha(), midway + 0.15f);
  board.ui.world.StepFor(200);
  EXPECT_TRUE(board.shown());
  EXPECT_FLOAT_EQ(board.alpha(), 1);
}

TEST(StickyUserRowTest, WithoutFadeTheCopySwitchesAtOnceAndABottomOffsetRaisesTheEdge) {
  PlainBoard board;
  board.sticky->useFade = false;
  board.ScrollTo(1300);
  EXPECT_FALSE(board.shown());
  EXPECT_FLOAT_EQ(board.alpha(), 0);

  board.sticky->bottomOffset = 150;  // the row's upper edge (100) now counts as below
  board.sticky->UpdatePinState();
  EXPECT_TRUE(board.shown());
  EXPECT_FLOAT_EQ(board.alpha(), 1);

  // Disabled, it no longer follows the scroll view.
  board.sticky->SetEnabled(false);
  board.ScrollTo(1800);
  EXPECT_TRUE(board.shown());
  board.sticky->SetEnabled(true);
  EXPECT_FALSE(board.shown());
}

}  // namespace
}  // namespace tovak::game
