/*
 * Drives a recycling list, which shows up to a thousand items through ten row objects, in a
 * simulated scene and reads back what was bound, where rows stand and how far the content moved.
 * Rows are 95 high with 5 of spacing unless a test says otherwise, so the pitch is 100 and offset
 * / 100 gives the leading index. Setup lays out and binds, ScrollTo and SetScroll move the
 * content, and TakeBinds empties the record of binds, so a test calls it before the step it
 * measures. The last tests cover the grid form, whose rows hold several cells.
 */
#include "game/shell/scrollviews/recycling_scroll_view.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "engine/testing/log_capture.h"
#include "game/shell/scrollviews/recycling_list_test_util.h"
#include "game/shell/scrollviews/recycling_scroll_grid_item.h"

namespace tovak::game {
namespace {

using testing::ListScene;
using Ints = std::vector<int32_t>;

// The second argument is a count, not an end: Range(990, 10) is 990 to 999. It must not be
// negative, since the cast to size_t would turn it into a huge size.
Ints Range(int32_t from, int32_t n) {
  Ints out(static_cast<size_t>(n));
  std::iota(out.begin(), out.end(), from);
  return out;
}

// The index must have a row at the moment: GetItem gives null for an index outside the window, and
// this dereferences it.
float RowY(RecyclingScrollView& list, int32_t index) { return list.GetItem(index)->localPosition().y; }

TEST(RecyclingScrollViewTest, AThousandItemsOverTenRowsRebindOneRowPerOneRowScroll) {
  ListScene<> scene;
  scene.list->Setup(1000);
  ASSERT_EQ(scene.list->itemGenerate, 10);
  ASSERT_EQ(scene.list->ListItem().size(), 10u);
  EXPECT_FLOAT_EQ(scene.list->ItemSize(), 100);
  EXPECT_FLOAT_EQ(scene.content->rect().height, 100000);
  // Asks for one index more than there are rows; index 10 has none yet and reads as -1.
  EXPECT_EQ(scene.Window(0, 11), (Ints{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1}));
  // Drops the binds made by Setup, so the loop below sees only those caused by scrolling.
  scene.TakeBinds();

  // On, one row at a time: the row that left the top is the only one bound, to the new last index.
  for (int32_t step = 1; step <= 30; ++step) {
    scene.ScrollTo(100.0f * static_cast<float>(step));
    ASSERT_EQ(scene.TakeBinds(), (Ints{step + 9})) << "step " << step;
    ASSERT_EQ(scene.Window(step, 10), Range(step, 10));
    // The row object that showed this index now shows step + 9, so the old index must no longer
    // find it.
    ASSERT_EQ(scene.list->GetItem(step - 1), nullptr);
    ASSERT_FLOAT_EQ(RowY(*scene.list, step + 9), -100.0f * static_cast<float>(step + 9));
    ASSERT_EQ(scene.list->GetItem(step + 9)->gameObject()->name(), "item_" + std::to_string(step + 9));
  }
  // Back one row: the last row comes to the front.
  scene.ScrollTo(2900);
  EXPECT_EQ(scene.TakeBinds(), (Ints{29}));
  EXPECT_EQ(scene.Window(29, 10), Range(29, 10));
  // Part of a row changes nothing.
  scene.ScrollTo(2950);
  EXPECT_TRUE(scene.TakeBinds().empty());
  EXPECT_EQ(scene.list->ListItem().size(), 10u);
}

// A jump farther than the window leaves no row to keep, so all ten are bound again, each once and
// in index order.
TEST(RecyclingScrollViewTest, AJumpRebindsTheWholeWindowOnceAndTheEndKeepsAFullWindow) {
  ListScene<> scene;
  scene.list->Setup(1000);
  scene.TakeBinds();

  // 50000 / 100 puts index 500 at the top.
  scene.ScrollTo(50000);
  EXPECT_EQ(scene.TakeBinds(), Range(500, 10));
  EXPECT_EQ(scene.Window(500, 10), Range(500, 10));

  // At the bottom the window ends at the last index instead of running past it.
  scene.ScrollTo(100000 - 800);
  // The offset 99200 has index 992 at the top; ten rows from there would reach 1001, so the window
  // starts at 990 instead.
  EXPECT_EQ(scene.TakeBinds(), Range(990, 10));
  EXPECT_EQ(scene.Window(990, 10), Range(990, 10));

  scene.list->SetScroll(0);
  EXPECT_EQ(scene.TakeBinds(), Range(0, 10));
  EXPECT_FLOAT_EQ(scene.content->anchoredPosition().y, 0);
}

TEST(RecyclingScrollViewTest, SetupWithTheSameCountAndPitchRefreshesInPlace) {
  ListScene<> scene;
  scene.list->Setup(1000);
  scene.ScrollTo(300);
  // This is a copy, because a reference would compare the list with itself after the second Setup.
  const auto rowsBefore = scene.list->ListItem();
  scene.TakeBinds();

  // Passing false keeps the scroll offset, so the window still starts at 300 / 100 = 3.
  scene.list->Setup(1000, false);
  Ints binds = scene.TakeBinds();
  // Sorted because the test asks only that each row is bound once, not in which order.
  std::sort(binds.begin(), binds.end());
  EXPECT_EQ(binds, Range(3, 10));  // every active row again, with its own index
  EXPECT_EQ(scene.list->ListItem(), rowsBefore);
  EXPECT_FLOAT_EQ(scene.content->anchoredPosition().y, 300);

  struct Case {
    float itemSize;
    float pitch;
    float contentHeight;
  };
  // A custom pitch 0.1 or less away from the old one only refreshes the rows (the content keeps its
  // length); more rebuilds.
  for (const Case& c : {Case{95.05f, 100.05f, 100000}, Case{120, 125, 125000}}) {
    // The pitch is the custom size plus 5 of spacing: 95.05 gives 100.05, only 0.05 from the old
    // 100, so the content stays at 100000; 120 gives 125 and the content grows to 1000 * 125.
    scene.list->Setup(1000, true, c.itemSize);
    EXPECT_FLOAT_EQ(scene.list->ItemSize(), c.pitch);
    EXPECT_FLOAT_EQ(scene.content->rect().height, c.contentHeight) << c.itemSize;
    EXPECT_FLOAT_EQ(RowY(*scene.list, 1), -c.pitch) << c.itemSize;
  }
}

// A new count while scrolled, keeping the scroll: the rows show the indices where the list stands.
TEST(RecyclingScrollViewTest, ANewCountThatKeepsTheScrollBindsTheRowsWhereTheListStands) {
  ListScene<> scene;
  scene.list->Setup(1000);
  scene.ScrollTo(5000);
  scene.TakeBinds();
  // The shorter list is still 80000 long, so the offset 5000 stays valid and index 50 stays at the
  // top.
  scene.list->Setup(800, false);
  EXPECT_FLOAT_EQ(scene.content->anchoredPosition().y, 5000);
  EXPECT_EQ(scene.Window(50, 10), Range(50, 10));
  Ints binds = scene.TakeBinds();
  std::sort(binds.begin(), binds.end());
  // After sorting, the last ten are the highest indices bound. Extra binds of lower indices are
  // accepted, but one above 59 or a missing row fails. The subtraction needs at least ten binds.
  EXPECT_EQ(std::vector<int32_t>(binds.end() - 10, binds.end()), Range(50, 10));
}

TEST(RecyclingScrollViewTest, CountsBelowTheRowsInPlayDeactivateTheRest) {
  ListScene<> scene;
  // The counts run on the same list, so the second Setup shrinks it from three shown rows to none.
  for (int32_t count : {3, 0}) {
    scene.list->Setup(count);
    int32_t active = 0;
    for (const auto& row : scene.list->ListItem()) active += row->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(active, count);
    // Spare rows are switched off but stay in the list, ready for a later, larger count.
    EXPECT_EQ(scene.list->ListItem().size(), 10u);
  }
  scene.TakeBinds();
  // With no items there is no index 0 to go to: neither call may bind a row or start an animation.
  scene.list->SetScroll(0);
  scene.list->SetScrollAnimated(0);
  EXPECT_FALSE(scene.list->IsScrollAnimating());
  EXPECT_TRUE(scene.TakeBinds().empty());
}

TEST(RecyclingScrollViewTest, EachDirectionPlacesSlotsAndReadsTheLeadingIndexWithItsOwnSign) {
  ListScene<> scene;
  scene.list->Setup(100);
  struct Case {
    RecyclingScrollAxis type;
    VerticalType vertical;
    HorizontalType horizontal;
    // The position expected for slot 3 from the origin {7, 9}: the axis of the list is replaced by
    // 3 * 100 with the direction's sign, the other coordinate is kept.
    engine::Vector3 slot3;
    engine::Vector2 scrolledOn;  // the content's anchored position 2.5 rows on
    float normalizedFor33;       // on the list's axis
  };
  // Index 33 of 100 lies 33 / 99 = 1/3 of the way along. Top to bottom and right to left count
  // from the far end of the normalized range, which gives 1 - 1/3 = 2/3.
  const Case cases[] = {
      {RecyclingScrollAxis::Vertical, VerticalType::TopToBottom, HorizontalType::LeftToRight, {7, -300, 0}, {0, 250}, 2 / 3.0f},
      {RecyclingScrollAxis::Vertical, VerticalType::BottomToTop, HorizontalType::LeftToRight, {7, 300, 0}, {0, -250}, 1 / 3.0f},
      {RecyclingScrollAxis::Horizontal, VerticalType::TopToBottom, HorizontalType::LeftToRight, {300, 9, 0}, {-250, 0}, 1 / 3.0f},
      {RecyclingScrollAxis::Horizontal, VerticalType::TopToBottom, HorizontalType::RightToLeft, {-300, 9, 0}, {250, 0}, 2 / 3.0f},
  };
  for (const Case& c : cases) {
    RecyclingScrollView& list = *scene.list;
    // The direction fields are changed without a new Setup, as the methods checked below read them
    // at each call.
    list.type = c.type;
    list.verticalType = c.vertical;
    list.horizontalType = c.horizontal;
    // The case number comes from the element's address, so c has to stay a reference into the
    // array; with a copy the subtraction would be meaningless.
    const int n = static_cast<int>(&c - cases);
    EXPECT_EQ(list.GetLocationAppear({7, 9}, 3), c.slot3) << n;
    scene.content->SetAnchoredPosition(c.scrolledOn);
    // 250 / 100 is 2.5 rows, and a partly passed row still counts as the leading one, hence 2.
    EXPECT_EQ(list.GetCurrentIndex(), 2) << n;
    scene.content->SetAnchoredPosition(c.scrolledOn * -1.0f);  // before the start: 0
    EXPECT_EQ(list.GetCurrentIndex(), 0) << n;
    const engine::Vector2 normalized = list.GetNormalizedPositionForIndex(33);
    EXPECT_NEAR(c.type == RecyclingScrollAxis::Vertical ? normalized.y : normalized.x, c.normalizedFor33, 1e-6f) << n;
  }
}

TEST(RecyclingScrollViewTest, RowsOfNoSizeWithNoSpacingDoNotDivideByZero) {
  // Both the row size and the spacing must be 0 here, since either alone would give a pitch above
  // 0.
  ListScene<> scene([](RecyclingScrollView& list) { list.spacing = 0; }, testing::RowPrefab(0));
  scene.list->Setup(1000);
  EXPECT_FLOAT_EQ(scene.list->ItemSize(), 0);
  EXPECT_EQ(scene.list->itemGenerate, 1);  // the row measured, no more
  scene.ScrollTo(500);
  EXPECT_EQ(scene.list->GetCurrentIndex(), 0);
}

TEST(RecyclingScrollViewTest, SkipObjectsTakeTheirSlotBeforeTheirIndex) {
  engine::RectTransform* skip = nullptr;
  ListScene<> scene([&](RecyclingScrollView& list) {
    skip = testing::TopStretchedRect(engine::GameObject::Create("Banner"), 95);
    // The banner takes slot 3, so data index 3 and those after it move one slot further on.
    list.listSkipIndex = {3};
    list.listSkipObject = {skip->gameObject()};
  });
  scene.list->Setup(50);
  // 50 items and one skip object fill 51 slots of 100.
  EXPECT_FLOAT_EQ(scene.content->rect().height, 5100);
  EXPECT_EQ(skip->parent(), scene.content);
  EXPECT_FLOAT_EQ(skip->localPosition().y, -300);
  EXPECT_FLOAT_EQ(RowY(*scene.list, 2), -200);
  EXPECT_FLOAT_EQ(RowY(*scene.list, 3), -400);
  EXPECT_EQ(scene.list->GetLocaltionWithSkip(3), 4);
  EXPECT_EQ(scene.list->GetLocaltionWithSkip(2), 2);
  // The inverse of the mapping above: slot 4 holds data index 3, while slots before the banner map
  // to themselves.
  EXPECT_EQ(scene.list->GetIndexRejectSkip(4), 3);
  EXPECT_EQ(scene.list->GetIndexRejectSkip(0), 0);

  // Scrolling on past the skip object still moves one row at a time, slots counted without it.
  scene.TakeBinds();
  scene.ScrollTo(500);  // slot 5 at the top: data index 4
  EXPECT_EQ(scene.Window(4, 10), Range(4, 10));
  // Index 13 sits in slot 14 because of the banner, so its row is at -1400.
  EXPECT_FLOAT_EQ(RowY(*scene.list, 13), -1400);
}

TEST(RecyclingScrollViewTest, VisibleIndicesAreTheRowsOverlappingTheViewport) {
  ListScene<> scene;
  scene.list->Setup(1000);
  // Rows 0..7 lie inside 0..795; row 8 starts at 800 and only touches the viewport's lower edge.
  EXPECT_EQ(scene.list->GetVisibleIndices(), Range(0, 8));
  // The view now covers 150 to 950: row 1 (100 to 195) is partly visible at the top and row 9
  // starts at 900, so nine rows overlap.
  scene.ScrollTo(150);
  EXPECT_EQ(scene.list->GetVisibleIndices(), Range(1, 9));
}

TEST(RecyclingScrollViewTest, AnimatedScrollEasesToTheIndexOverItsDuration) {
  ListScene<> scene;
  scene.list->Setup(1000);
  // The lowest offset is the content length less the viewport's 800. Index 999 would start at
  // 99900, so the animation has to stop here instead.
  const float bottom = 100000 - 800;
  scene.list->SetScrollAnimated(999, 0.5f);
  EXPECT_TRUE(scene.list->IsScrollAnimating());
  // Half of the 0.5 s duration; the easing is at about one half, and the wide bounds leave room
  // for frame steps.
  scene.ui.world.StepFor(250);
  EXPECT_GT(scene.content->anchoredPosition().y, bottom * 0.2f);
  EXPECT_LT(scene.content->anchoredPosition().y, bottom * 0.8f);
  // 550 ms in total, just past the end of the animation.
  scene.ui.world.StepFor(300);
  EXPECT_FALSE(scene.list->IsScrollAnimating());
  EXPECT_NEAR(scene.content->anchoredPosition().y, bottom, 0.5f);
  EXPECT_EQ(scene.Window(990, 10), Range(990, 10));

  // To the present index it still runs for its whole duration.
  scene.list->SetScrollAnimated(999, 0.5f);
  scene.ui.world.StepFor(400);
  EXPECT_TRUE(scene.list->IsScrollAnimating());
  scene.ui.world.StepFor(150);
  EXPECT_FALSE(scene.list->IsScrollAnimating());

  for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
    EXPECT_NEAR(RecyclingScrollView::EaseInOutCubic(t) + RecyclingScrollView::EaseInOutCubic(1 - t), 1, 1e-6f) << t;
  // In the first half the curve is 4 * t^3: 4 * 0.015625 = 0.0625.
  EXPECT_FLOAT_EQ(RecyclingScrollView::EaseInOutCubic(0.25f), 0.0625f);
}

TEST(RecyclingScrollViewTest, NoTemplateLogsAndLaysOutNothing) {
  // Must exist before the scene, because the warning is logged while the scene is being built.
  engine::testing::LogCapture log;
  ListScene<> scene([](RecyclingScrollView&) {}, engine::Prefab<engine::RectTransform>());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No template/Sceneobject Item linking"));
  EXPECT_TRUE(scene.list->ListItem().empty());
  EXPECT_FALSE(scene.list->IsInit());
}

// ---- the grid form ----

class FlagCell : public engine::Behaviour {};
using FlagRow = RecyclingScrollGridItem<FlagCell>;

// Builds a grid row as a layout would: the row component gets its layout group and a cell template
// wired up here, while the cells themselves are left for the row to create.
engine::Prefab<engine::RectTransform> GridRowPrefab() {
  return engine::Prefab<engine::RectTransform>::Make("GridRow", [](engine::GameObject* parent) {
    engine::GameObject* go = engine::GameObject::Create("GridRow", parent);
    engine::RectTransform* rect = testing::TopStretchedRect(go, 95);
    auto* row = go->AddComponent<FlagRow>();
    row->gridLayoutGroup = go->AddComponent<engine::GridLayoutGroup>();
    row->cellTemplate = engine::Prefab<FlagCell>::Make("Cell", [](engine::GameObject* cellParent) {
      engine::GameObject* cell = engine::GameObject::Create("Cell", cellParent);
      cell->AddComponent<engine::RectTransform>()->SetSizeDelta({300, 95});
      return cell->AddComponent<FlagCell>();
    });
    return rect;
  });
}

// The content is 1000 wide, so three cells of 300 fit. A minimum row count above what the fit
// needs spreads the cells thinner: 10 cells over 5 rows is 2 each.
TEST(RecyclingScrollViewTest, TheGridFormCountsRowsOfCellsThatFitTheContentWidth) {
  ListScene<> scene([](RecyclingScrollView&) {}, GridRowPrefab());
  engine::GameObject* sample = scene.ui.world.Create("CellSample", scene.ui.root->gameObject());
  auto* cell = sample->AddComponent<engine::RectTransform>();

  struct Case {
    ItemOrderType order;
    float cellWidth;
    int32_t minRows;
    int32_t perRow, rows;
  };
  const Case cases[] = {
      {ItemOrderType::FIRST_ROW_FIRST, 300, -1, 3, 4},  // 10 cells, 3 fit: the last row holds one
      {ItemOrderType::SPLIT_EVENLY, 300, 5, 2, 5},      // at least 5 rows: 2 cells each
      {ItemOrderType::SPLIT_EVENLY, 300, -1, 3, 4},
      {ItemOrderType::FIRST_ROW_FIRST, 0, -1, 1, 10},   // a cell of no width: one per row
      {ItemOrderType::SPLIT_EVENLY, 0, 20, 1, 20},
  };
  for (const Case& c : cases) {
    cell->SetSizeDelta({c.cellWidth, 95});
    // The last case keeps its minimum of 20 rows although there are only 10 cells, so some rows
    // have no cell to show.
    scene.list->Setup(c.order, 10, cell, true, -1, c.minRows);
    EXPECT_EQ(scene.list->ItemPerRow(), c.perRow) << c.cellWidth << " " << c.minRows;
    EXPECT_EQ(scene.list->Count(), c.rows) << c.cellWidth << " " << c.minRows;
  }
  scene.list->Setup(ItemOrderType::SPLIT_EVENLY, 0, cell);  // no cells and no rows
  EXPECT_EQ(scene.list->Count(), 0);

  // Without a sample cell there is no width to measure, so it falls back to one cell per row.
  scene.list->Setup(ItemOrderType::FIRST_ROW_FIRST, 10, nullptr);
  EXPECT_EQ(scene.list->ItemPerRow(), 1);
}

TEST(RecyclingScrollViewTest, AGridRowShowsOnlyTheCellsThatHaveData) {
  ListScene<> scene([](RecyclingScrollView&) {}, GridRowPrefab());
  engine::GameObject* sample = scene.ui.world.Create("CellSample", scene.ui.root->gameObject());
  auto* cell = sample->AddComponent<engine::RectTransform>();
  cell->SetSizeDelta({300, 95});
  scene.list->Setup(ItemOrderType::FIRST_ROW_FIRST, 10, cell);

  auto* first = scene.list->GetItem(0)->gameObject()->GetComponent<FlagRow>();
  // Ten cells at three per row make four rows; row 3 holds only cell 9.
  auto* last = scene.list->GetItem(3)->gameObject()->GetComponent<FlagRow>();
  // Cells are created by the first GetItems call, not by Setup.
  EXPECT_EQ(first->ChildCount(), 0);
  EXPECT_EQ(first->GetItems(0, 10).size(), 3u);
  EXPECT_EQ(last->GetItems(3, 10).size(), 1u);
  // All three cells exist even though only one has data; the other two are kept for a later
  // rebind.
  EXPECT_EQ(last->ChildCount(), 3);
  // The cells sit under the row's grid, sized as a cell and spread over the row's width.
  EXPECT_EQ(last->gridLayoutGroup->cellSize(), (engine::Vector2{300, 95}));
  // Each cell gets a third of the 1000 width, and what the cell itself leaves over, about 33.3,
  // becomes the spacing.
  EXPECT_NEAR(last->gridLayoutGroup->spacing().x, 1000.0f / 3 - 300, 1e-3f);
  // Rebound to a full row, the same cells all show again.
  EXPECT_EQ(last->GetItems(1, 10).size(), 3u);
  EXPECT_EQ(last->ChildCount(), 3);
}

}  // namespace
}  // namespace tovak::game
