#include "game/shell/scrollviews/sticky_list.h"

#include <gtest/gtest.h>

#include <optional>

#include "game/shell/scrollviews/recycling_list_test_util.h"

namespace tovak::game {
namespace {

using testing::ListScene;

class RankRow : public StickyRecyclingScrollItem {};

// The leaderboard's way: the row that shows the player's entry is bound to it, every other row unbound.
class BoardReloader : public engine::Behaviour, public IRecyclingScrollReloader {
 public:
  int32_t player = -1;
  void Reload(int32_t index, RecyclingScrollItem* baseItem, RecyclingScrollView* /*list*/) override {
    auto* row = dynamic_cast<StickyRecyclingScrollItem*>(baseItem);
    if (index == player) row->Bind(index);
    else row->Unbind();
  }
};

struct Board {
  engine::RectTransform* top = nullptr;
  engine::RectTransform* bottom = nullptr;
  BoardReloader* reloader = nullptr;
  ListScene<StickyRecyclingScrollView> scene;

  explicit Board(bool usePolling = true, bool withBottom = true)
      : scene(
            [this, usePolling, withBottom](StickyRecyclingScrollView& list) {
              reloader = engine::GameObject::Create("Board")->AddComponent<BoardReloader>();
              list.reloaderObject = reloader->gameObject();
              list.usePolling = usePolling;
              engine::GameObject* view = list.gameObject();
              top = testing::TopStretchedRect(engine::GameObject::Create("PinnedTop", view), 95);
              top->gameObject()->SetActive(false);
              list.pinnedTopRow = top;
              if (withBottom) {
                bottom = testing::TopStretchedRect(engine::GameObject::Create("PinnedBottom", view), 95);
                bottom->gameObject()->SetActive(false);
                list.pinnedBottomRow = bottom;
              }
            },
            testing::RowPrefab<RankRow>()) {}

  void Setup(int32_t player, int32_t count, bool ascending = true) {
    reloader->player = player;
    scene.list->Setup(player, count, ascending);
    scene.ui.world.Step();
  }
  // (top shown, bottom shown) as the scene objects say.
  std::pair<bool, bool> Pins() const {
    return {top->gameObject()->activeSelf(), bottom && bottom->gameObject()->activeSelf()};
  }
};

using Pins = std::pair<bool, bool>;

TEST(StickyRecyclingScrollViewTest, ThePlayersRowLeavingAtTheTopShowsTheTopCopyUntilItIsBackWhole) {
  for (bool polling : {true, false}) {
    SCOPED_TRACE(polling ? "polling" : "on scroll changes");
    Board board(polling);
    board.Setup(0, 1000);
    EXPECT_EQ(board.Pins(), Pins(false, false));

    board.scene.ScrollTo(10);  // row 0 starts to leave above
    EXPECT_EQ(board.Pins(), Pins(true, false));
    board.scene.ScrollTo(0);
    EXPECT_EQ(board.Pins(), Pins(false, false));

    // Far on, the player's row object is rebound to another entry: the pin keeps what it reached.
    board.scene.ScrollTo(30);
    board.scene.ScrollTo(5000);
    EXPECT_EQ(board.Pins(), Pins(true, false));
    EXPECT_TRUE(board.scene.list->TopVisible());
  }
}

TEST(StickyRecyclingScrollViewTest, ThePlayerBeyondTheVisibleRowsIsPinnedAtOnceAtTheRightEnd) {
  struct Case {
    int32_t player;
    bool ascending;
    Pins pins;
  };
  const Case cases[] = {
      {500, true, {false, true}},  // below the rows in view, never bound yet
      {500, false, {true, false}},
      {3, true, {false, false}},
  };
  for (const Case& c : cases) {
    Board board;
    board.Setup(c.player, 1000, c.ascending);
    EXPECT_EQ(board.Pins(), c.pins) << c.player << " " << c.ascending;
  }
}

TEST(StickyRecyclingScrollViewTest, ThePlayersRowScrolledIntoViewAndOutAboveMovesThePinToTheTop) {
  Board board;
  board.Setup(20, 1000);
  EXPECT_EQ(board.Pins(), Pins(false, true));

  board.scene.ScrollTo(1500);  // in view, whole
  EXPECT_EQ(board.Pins(), Pins(false, false));
  board.scene.ScrollTo(2000);  // its upper edge on the viewport's: still whole
  EXPECT_EQ(board.Pins(), Pins(false, false));
  board.scene.ScrollTo(2010);
  EXPECT_EQ(board.Pins(), Pins(true, false));
  board.scene.ScrollTo(1300);  // whole again, then partly out below
  EXPECT_EQ(board.Pins(), Pins(false, false));
  board.scene.ScrollTo(1290);
  EXPECT_EQ(board.Pins(), Pins(false, true));
}

TEST(StickyRecyclingScrollViewTest, TappingThePinnedCopyScrollsAnimatedToThePlayerWhoseRowTakesOver) {
  Board board;
  board.Setup(60, 100);
  ASSERT_EQ(board.Pins(), Pins(false, true));
  board.scene.list->SetScrollAnimated(60, 2);  // what the board does on a tap of a pinned copy
  board.scene.ui.world.StepFor(1000);
  EXPECT_TRUE(board.scene.list->IsScrollAnimating());
  board.scene.ui.world.StepFor(1100);
  EXPECT_FALSE(board.scene.list->IsScrollAnimating());
  auto* row = board.scene.list->GetItem(60)->gameObject()->GetComponent<RankRow>();
  EXPECT_EQ(row->BoundIndex(), 60);
  EXPECT_EQ(board.Pins(), Pins(false, false));
}

TEST(StickyRecyclingScrollViewTest, AnEmptyListHidesBothCopiesAndAMissingCopyShowsNothing) {
  {
    Board board;
    board.Setup(500, 1000);
    ASSERT_EQ(board.Pins(), Pins(false, true));
    board.Setup(500, 0);
    EXPECT_EQ(board.Pins(), Pins(false, false));
  }
  Board noBottom(true, false);
  noBottom.Setup(0, 1000);
  noBottom.scene.ScrollTo(10);
  ASSERT_EQ(noBottom.Pins(), Pins(true, false));
  noBottom.Setup(500, 1000);  // the bottom case: the top copy goes, nothing shows
  EXPECT_EQ(noBottom.Pins(), Pins(false, false));
  EXPECT_FALSE(noBottom.scene.list->BottomVisible());
}

TEST(StickyRecyclingScrollViewTest, RowsReportTheirBindsAndADisabledRowLetsGo) {
  Board board;
  board.Setup(2, 1000);
  auto* row = board.scene.list->GetItem(2)->gameObject()->GetComponent<RankRow>();
  EXPECT_EQ(row->BoundIndex(), 2);
  auto* other = board.scene.list->GetItem(3)->gameObject()->GetComponent<RankRow>();
  EXPECT_EQ(other->BoundIndex(), -1);
  other->Unbind();  // holds nothing: nothing happens
  EXPECT_EQ(other->BoundIndex(), -1);

  // The player's row deactivated: it unbinds, and the pin goes by the indices left (none: no change).
  row->gameObject()->SetActive(false);
  EXPECT_EQ(row->BoundIndex(), -1);
  board.scene.ui.world.Step();
  EXPECT_EQ(board.Pins(), Pins(false, false));
}

TEST(StickyRecyclingScrollViewTest, DisablingTheListStopsItsPollAndEnablingStartsItAgain) {
  Board board;
  board.Setup(0, 1000);
  board.scene.list->SetEnabled(false);
  board.scene.ScrollTo(10);
  EXPECT_EQ(board.Pins(), Pins(false, false));
  board.scene.list->SetEnabled(true);  // enabling checks at once
  EXPECT_EQ(board.Pins(), Pins(true, false));
  board.scene.ScrollTo(0);
  EXPECT_EQ(board.Pins(), Pins(false, false));
}

}  // namespace
}  // namespace tovak::game
