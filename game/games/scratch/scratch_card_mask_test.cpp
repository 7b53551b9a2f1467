// The scratch surface: the grid's arithmetic, stamps along a drag (interpolated, never from the origin),
// the reveal reports, the rebuild on a size change, the surface's render texture erased under the brush,
// the dissolve and the per-item tracking with its padding cells.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/ui_test_util.h"
#include "game/games/scratch/scratch_card_mask.h"

namespace tovak::game {
namespace {

using engine::Rect;
using engine::Vector2;

TEST(ScratchCardGridTest, SizesItselfByTheBrushAndKeepsBitsOnlyAtTheSameSize) {
  ScratchCardGrid square = ScratchCardGrid::Generate({0, 0, 400, 400}, {0.25f, 0.25f}, 2, {});
  EXPECT_EQ(square.Width, 8);
  EXPECT_EQ(square.Height, 8);
  EXPECT_TRUE(std::isnan(ScratchCardGrid{}.GetVisitedPercent()));
  EXPECT_TRUE(square.SetVisited(3, 7, true));
  EXPECT_FALSE(square.SetVisited(3, 7, true)) << "already set";
  EXPECT_FALSE(square.SetVisited(8, 0, true)) << "outside";
  EXPECT_FALSE(square.GetVisited(-1, 0));
  EXPECT_EQ(square.GetVisitedPercent(), 1.0f / 64);
  EXPECT_EQ(square.CountVisited(0, 8, 4, 8), 1);
  EXPECT_EQ(square.CountVisited(0, 3, 0, 8), 0);

  const ScratchCardGrid same = ScratchCardGrid::Generate({0, 0, 410, 400}, {0.25f, 0.25f}, 2, square);
  EXPECT_TRUE(same.GetVisited(3, 7)) << "8.2 columns are still 8";
  const ScratchCardGrid wider = ScratchCardGrid::Generate({0, 0, 800, 400}, {0.25f, 0.25f}, 2, square);
  EXPECT_EQ(wider.Width, 16);
  EXPECT_FALSE(wider.GetVisited(3, 7));
  const ScratchCardGrid huge = ScratchCardGrid::Generate({0, 0, 100000, 10}, {0.01f, 0.01f}, 4, {});
  EXPECT_EQ(huge.Width, 256);
  EXPECT_EQ(huge.Height, 64);

  EXPECT_EQ(square.LocalPointToCell({-200, -200, 400, 400}, {-200, -200}), (ScratchCell{0, 0}));
  EXPECT_EQ(square.LocalPointToCell({-200, -200, 400, 400}, {199, 199}), (ScratchCell{7, 7}));
  const Rect cell = square.CalculateCellRect({0, 0, 400, 400}, 1, 2);
  EXPECT_EQ(cell, (Rect{75, 125, 50, 50}));
}

class ScratchMaskTest : public ::testing::Test {
 protected:
  ScratchMaskTest() {
    engine::RectTransform* rect = engine::testing::Element(ui.world, "Surface", ui.root->gameObject(), {100, 100, 400, 400});
    surface = rect->gameObject();
    raw = surface->AddComponent<engine::RawImage>();
    raw->SetTexture(std::make_shared<const engine::Texture2D>(engine::Texture2D{"scratch-foil", 0, 0}));
    mask = surface->AddComponent<ScratchCardMaskVeil>();
    reports = mask->RevealProgressChanged.Subscribe([this](float progress, bool revealed) {
      progressReports.push_back(progress);
      revealedReports.push_back(revealed);
    });
    ui.world.Step();
  }

  void Drag(std::vector<Vector2> points) {
    engine::PointerEventData e;
    e.position = points.front();
    mask->OnBeginDrag(e);
    for (Vector2 p : points) {
      e.position = p;
      mask->OnDrag(e);
    }
  }

  // A drag along y from x0 to x1 in steps of 20 pixels, as a finger's frames give it.
  void Sweep(float y, float x0 = 105, float x1 = 495) {
    std::vector<Vector2> points;
    for (float x = x0; x <= x1; x += 20) points.push_back({x, y});
    Drag(points);
  }
  void SweepAll() {
    for (float y = 110; y < 500; y += 20) Sweep(y);
  }

  engine::testing::UiScene ui{600, 600};
  engine::GameObject* surface = nullptr;
  engine::RawImage* raw = nullptr;
  ScratchCardMaskVeil* mask = nullptr;
  engine::Subscription reports;
  std::vector<float> progressReports;
  std::vector<bool> revealedReports;
};

TEST_F(ScratchMaskTest, EnablingBuildsTheGridTheSurfaceAndTheBrush) {
  EXPECT_EQ(mask->Grid().Width, 8);
  EXPECT_EQ(mask->Grid().Height, 8);
  ASSERT_NE(mask->TargetTexture(), nullptr);
  EXPECT_EQ(mask->TargetTexture()->width(), 400);
  EXPECT_EQ(mask->TargetTexture()->height(), 400);
  EXPECT_EQ(raw->renderTexture(), mask->TargetTexture());
  ASSERT_TRUE(mask->TargetTexture()->picture());
  EXPECT_EQ(mask->TargetTexture()->picture()->name, "scratch-foil") << "the image's own picture is the surface";
  EXPECT_EQ(mask->TargetTexture()->MeanAlpha(), 1);
  ASSERT_NE(mask->Brush(), nullptr);
  EXPECT_EQ(mask->GetRevealProgress(), 0);
  EXPECT_FALSE(mask->IsRevealed());
}

TEST_F(ScratchMaskTest, AFastDragStampsAlongItsPathAndAFirstMoveFromTheOriginDoesNot) {
  // A begin at (0, 0) leaves no previous position: the first move stamps only where it is.
  Drag({{0, 0}, {150, 150}});
  EXPECT_EQ(mask->StampCount(), 2);  // the begin's own move at (0, 0) and the one at (150, 150)
  // 100 pixels with the defaults: k = 12, n = 4, three stamps between and the last.
  engine::PointerEventData e;
  e.position = {200, 150};
  mask->OnDrag(e);
  const int64_t before = mask->StampCount();
  e.position = {300, 150};
  mask->OnDrag(e);
  EXPECT_EQ(mask->StampCount() - before, 4);
  EXPECT_LT(mask->TargetTexture()->MeanAlpha(), 1);
  EXPECT_GT(mask->GetRevealProgress(), 0);
  // Over the scratched cells only again: no report.
  const size_t reported = progressReports.size();
  e.position = {300, 150};
  mask->OnDrag(e);
  EXPECT_EQ(progressReports.size(), reported);
}

TEST_F(ScratchMaskTest, ScratchingEveryCellRevealsAndRestoreCoversAgain) {
  SweepAll();
  EXPECT_EQ(mask->GetRevealProgress(), 1);
  EXPECT_TRUE(mask->IsRevealed());
  EXPECT_TRUE(revealedReports.back());
  mask->Restore();
  EXPECT_EQ(mask->GetRevealProgress(), 0);
  EXPECT_FALSE(revealedReports.back());
  EXPECT_EQ(mask->TargetTexture()->MeanAlpha(), 1);
}

TEST_F(ScratchMaskTest, WithInputOffADragDoesNothingButAPressIsStillReported) {
  int presses = 0;
  engine::Subscription pressed = mask->PointerDown.Subscribe([&] { ++presses; });
  mask->SetInputEnabled(false);
  Drag({{150, 150}, {450, 450}});
  EXPECT_EQ(mask->StampCount(), 0);
  engine::PointerEventData e;
  mask->OnPointerDown(e);
  EXPECT_EQ(presses, 1);
}

TEST_F(ScratchMaskTest, AnEmptyRectLeavesTheSurfaceAsItWasAndDisablingClearsIt) {
  Drag({{150, 150}, {160, 160}});
  const auto target = mask->TargetTexture();
  mask->GetComponent<engine::RectTransform>()->SetSizeDelta({0, 400});
  ui.world.Step();
  EXPECT_EQ(mask->TargetTexture(), target);
  EXPECT_EQ(mask->Grid().Width, 8);
  surface->SetActive(false);
  EXPECT_EQ(mask->TargetTexture(), nullptr);
  EXPECT_EQ(raw->renderTexture(), nullptr);
  EXPECT_EQ(mask->GetRevealProgress(), 0);
  mask->GetComponent<engine::RectTransform>()->SetSizeDelta({400, 400});
  surface->SetActive(true);
  ASSERT_NE(mask->TargetTexture(), nullptr);
  EXPECT_EQ(mask->TargetTexture()->MeanAlpha(), 1) << "a pooled card starts clean";
}

TEST_F(ScratchMaskTest, TheDissolveFadesTheRevealedSurfaceOut) {
  auto* dissolve = surface->AddComponent<ScratchCardMaskVeilDissolve>();
  ui.world.Step();
  EXPECT_EQ(raw->canvasRenderer().alpha, 1);
  SweepAll();
  EXPECT_TRUE(dissolve->IsFading());
  ui.world.StepFor(250);
  EXPECT_GT(raw->canvasRenderer().alpha, 0);
  EXPECT_LT(raw->canvasRenderer().alpha, 1);
  ui.world.StepFor(400);
  EXPECT_EQ(raw->canvasRenderer().alpha, 0);
  EXPECT_FALSE(dissolve->IsFading());
  mask->Restore();
  EXPECT_EQ(raw->canvasRenderer().alpha, 1);
}

TEST_F(ScratchMaskTest, TheTrackerReportsEachItemCellOnceIncludingPaddingCells) {
  auto* grid = ui.world.Create("Grid", surface)->AddComponent<engine::GridLayoutGroup>();
  auto* tracker = surface->AddComponent<ScratchItemTracker>();
  tracker->scratchCardMask = mask;
  tracker->gridLayoutGroup = grid;
  surface->SetActive(false);
  surface->SetActive(true);  // the tracker hears the mask from its enable
  tracker->InitializeTracker(3, 3);  // 7 items in a 3 x 3 layout: cells 7 and 8 pad
  std::vector<int32_t> fired;
  engine::Subscription revealed = tracker->OnCellRevealed.Subscribe([&](ScratchCell, int32_t index, float) { fired.push_back(index); });
  EXPECT_EQ(tracker->GetCellFromItemIndex(7), (ScratchCell{1, 2}));
  // The bottom row of the layout (rows counted from the top): the lowest third of the surface.
  for (float y = 105; y < 200; y += 20) Sweep(y);
  std::sort(fired.begin(), fired.end());
  EXPECT_EQ(fired, (std::vector<int32_t>{6, 7, 8}));
  EXPECT_TRUE(tracker->IsCellRevealed(0, 2));
  EXPECT_FALSE(tracker->IsCellRevealed(0, 0));
  EXPECT_EQ(tracker->GetRevealedItemIndices(), (std::vector<int32_t>{6, 7, 8}));
  tracker->InitializeTracker(3, 3);
  EXPECT_EQ(tracker->GetCellRevealPercentage(0, 2), 0);
}

// A layout with more columns than the grid has (10 items across an 8-column grid) still gives every item
// cell a part of the grid, so scratching it all reveals every item and a card can finish.
TEST_F(ScratchMaskTest, ALayoutFinerThanTheGridStillRevealsEveryItem) {
  auto* grid = ui.world.Create("Grid", surface)->AddComponent<engine::GridLayoutGroup>();
  auto* tracker = surface->AddComponent<ScratchItemTracker>();
  tracker->scratchCardMask = mask;
  tracker->gridLayoutGroup = grid;
  surface->SetActive(false);
  surface->SetActive(true);
  tracker->InitializeTracker(2, 10);
  int fired = 0;
  engine::Subscription revealed = tracker->OnCellRevealed.Subscribe([&](ScratchCell, int32_t, float) { ++fired; });
  SweepAll();
  EXPECT_EQ(fired, 20);
}

}  // namespace
}  // namespace tovak::game
