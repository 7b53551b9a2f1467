/*
 * Exercises the pager with real layout, simulated finger drags and stepped time. The Pager fixture
 * records each page event from before Setup on, so tests can check the events as well as the index
 * and the scroll position. The index changes at once while the content may still be moving, which
 * is why position checks come after time has been stepped.
 */
#include "game/shell/scrollviews/scroll_paging.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/input/input_simulator.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/mask.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::game {
namespace {

using engine::Vector2;

// A horizontal pager filling a 1000 x 1000 screen, one 1000-wide page per page in its content.
struct Pager {
  engine::testing::UiScene ui{1000, 1000};
  ScrollPaging* view = nullptr;
  engine::RectTransform* content = nullptr;
  std::vector<std::pair<int32_t, int32_t>> changes;
  // Declared last and so destroyed first, before the changes vector its listener writes to. The
  // listener captures this, so a Pager must not be copied or moved.
  engine::Subscription subscription;

  explicit Pager(int pages) {
    engine::Image* viewport =
        engine::testing::ImageElement(ui.world, "View", ui.root->gameObject(), {0, 0, 1000, 1000});
    viewport->gameObject()->AddComponent<engine::RectMask2D>();
    content = engine::testing::Element(ui.world, "Content", viewport->gameObject(), {0, 0, 1000.0f * pages, 1000});
    std::vector<engine::GameObject*> previews;
    for (int i = 0; i < pages; ++i)
      previews.push_back(engine::testing::Element(ui.world, "Page", content->gameObject(), {1000.0f * i, 0, 1000, 1000})
                             ->gameObject());
    view = viewport->gameObject()->AddComponent<ScrollPaging>();
    view->content = content;
    view->vertical = false;
    view->movementType = engine::ScrollRect::MovementType::Clamped;
    // Subscribed ahead of Setup so that the events of the start-up are recorded too.
    subscription =
        view->OnPageChanged.Subscribe([this](int32_t page, int32_t total) { changes.emplace_back(page, total); });
    view->Setup(previews);
    ui.world.Step();
  }

  void Drag(float fromX, float toX) {
    engine::InputSimulator finger;
    // The drag begins at the second point, where the first move passes the threshold.
    finger.DragAlong({{fromX - 20, 500}, {fromX, 500}, {toX, 500}});
    ui.world.StepUntil([&] { return finger.IsIdle(); });
  }
  // Runs from 0 at the first page to 1 at the last, so three pages rest at 0, 0.5 and 1.
  float position() const { return view->horizontalNormalizedPosition(); }
};

TEST(ScrollPagingTest, TheFirstSizeCheckSelectsTheFirstPageAtOnce) {
  Pager pager(3);
  EXPECT_EQ(pager.view->CurrentPageIndex(), 0);
  EXPECT_EQ(pager.changes, (std::vector<std::pair<int32_t, int32_t>>{{-1, 3}, {0, 3}}));
  EXPECT_EQ(pager.position(), 0);

  pager.view->ChangeCurrentPage(7);  // clamped to the last page, animated
  EXPECT_EQ(pager.view->CurrentPageIndex(), 2);
  EXPECT_EQ(pager.changes.back(), std::make_pair(2, 3));
  // After 200 ms the content is still between the pages although the index is already 2; 600 ms in
  // all bring it to the end.
  pager.ui.world.StepFor(200);
  EXPECT_GT(pager.position(), 0);
  EXPECT_LT(pager.position(), 1);
  pager.ui.world.StepFor(400);
  EXPECT_NEAR(pager.position(), 1, 1e-4f);

  pager.view->Next(+1);  // wraps to the first page
  EXPECT_EQ(pager.view->CurrentPageIndex(), 0);
  pager.view->Next(-1);
  EXPECT_EQ(pager.view->CurrentPageIndex(), 2);
}

TEST(ScrollPagingTest, OnlyADragOverAQuarterOfTheScreenTurnsThePageAgainstItsDirection) {
  struct Case {
    float fromX, toX;
    int32_t start, expected;
  };
  // A quarter of the 1000-wide screen is 250. From 700 to 450 is exactly 250 and stays, while 700
  // to 449 is 251 and turns the page.
  const Case cases[] = {
      {700, 450, 1, 1},  // exactly a quarter
      {700, 449, 1, 2},  // towards smaller x: the next page
      {300, 551, 1, 0},  // towards larger x: one page back
      {300, 550, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fromX << " -> " << c.toX);
    Pager pager(3);
    pager.view->ChangeCurrentPage(c.start, true);
    // Drops the events of the start-up and of the jump to the start page, leaving only what the
    // drag causes.
    pager.changes.clear();
    pager.Drag(c.fromX, c.toX);
    EXPECT_EQ(pager.view->CurrentPageIndex(), c.expected);
    EXPECT_EQ(pager.changes.size(), c.start == c.expected ? 0u : 1u);
    // Time for the content to settle, on the new page or back on the old one.
    pager.ui.world.StepFor(600);
    EXPECT_NEAR(pager.position(), 0.5f * static_cast<float>(c.expected), 1e-4f);
  }
}

TEST(ScrollPagingTest, ASinglePageStaysPutWhateverTheDrag) {
  Pager pager(1);
  pager.changes.clear();
  // 800 is far over the quarter that turns a page when there are several.
  pager.Drag(900, 100);
  EXPECT_EQ(pager.view->CurrentPageIndex(), 0);
  EXPECT_EQ(pager.view->TargetNormalizedPos(), 0);
  EXPECT_TRUE(pager.changes.empty());
}

TEST(ScrollPagingTest, ADisabledPagerForgetsItsPageAndRefusesRequests) {
  Pager pager(3);
  pager.view->ChangeCurrentPage(1, true);
  pager.view->SetEnabled(false);
  EXPECT_EQ(pager.view->CurrentPageIndex(), -1);
  // The capture has to be open before the refused call, or its error would be missed.
  engine::testing::LogCapture logs;
  pager.view->ChangeCurrentPage(2);
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "ScrollPaging is not enabled !"));
  EXPECT_EQ(pager.view->CurrentPageIndex(), -1);
}

TEST(ScrollPagingTest, ShrinkingPagesMovesTheIndexOntoTheLastPage) {
  Pager pager(4);
  pager.view->ChangeCurrentPage(3, true);
  // Null entries are enough here, because the test relies only on their number.
  std::vector<engine::GameObject*> two(2, nullptr);
  pager.view->Setup(two);
  // The content is resized by hand to two pages of 1000, matching the new count before the step in
  // which index 3 moves to 1.
  pager.content->SetSizeDelta({2000, 1000});
  pager.ui.world.Step();
  EXPECT_EQ(pager.view->CurrentPageIndex(), 1);
  EXPECT_EQ(pager.changes.back(), std::make_pair(1, 2));
}

}  // namespace
}  // namespace tovak::game
