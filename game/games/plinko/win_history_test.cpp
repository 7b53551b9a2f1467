/*
 * Checks the win strip by raising landing events for the slots of a real board, without dropping
 * chips. Land sends the event, and Tiles and ShownTexts read the result back from the strip's
 * children in order, which is also the order on screen. World time is stepped only to follow the
 * entrance animation or to let a destroyed object go.
 */
#include "game/games/plinko/win_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/layout.h"
#include "game/foundation/text/culture.h"
#include "game/games/plinko/plinko_board_test_util.h"

namespace tovak::game {
namespace {

using namespace plinko_test;

class WinHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bus has to be bound before the strip is built, because the strip subscribes as soon as
    // it is activated.
    BindBus();
    board.slotController->UpdateMultipliersWith(models, std::vector<float>{1, 10, 2000});
    history = BuildWinHistory(nullptr);
  }
  // The current culture is shared state, so a test that changes it must not leave it behind for
  // the next one.
  void TearDown() override { Culture::ResetCurrent(); }

  Slot* SlotAt(int index) const { return board.slotController->SpawnedSlots().at(static_cast<size_t>(index)); }
  void Land(int index) { Raise(SlotCollectedChipEvent(SlotAt(index), SlotAt(index)->LandingOf(1))); }

  // The tiles in child order, active or not.
  std::vector<WinHistoryItem*> Tiles() const {
    std::vector<WinHistoryItem*> tiles;
    engine::Transform* strip = history->winHistoryContainer->transform();
    for (int i = 0; i < strip->childCount(); ++i) tiles.push_back(strip->GetChild(i)->GetComponent<WinHistoryItem>());
    return tiles;
  }
  std::vector<std::string> ShownTexts() const {
    std::vector<std::string> texts;
    for (WinHistoryItem* tile : Tiles())
      if (tile->gameObject()->activeSelf()) texts.push_back(tile->multiplierText->text);
    return texts;
  }

  engine::testing::World world{kStepMs};
  // The tests land on slots by index: 0 is 1000, 1 is 12, 2 is 2, 3 is 0.3 and 4 is 0.5. The board
  // below is initialised from the world and these models, so it must stay declared after both.
  std::vector<SlotModel> models = SlotModels({1000, 12, 2, 0.3f, 0.5f, 0.3f, 2, 12, 1000});
  PlinkoBoard<DeterministicChipSpawner> board = MakePlayBoard(world, 8, models);
  WinHistory* history = nullptr;
};

TEST_F(WinHistoryTest, EachLandedChipAddsATileInItsSlotsColourNewestLast) {
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{});
  for (int index : {3, 0, 1}) Land(index);
  EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"0.3x", "1000x", "12x"}));
  const std::vector<WinHistoryItem*> tiles = Tiles();
  ASSERT_EQ(tiles.size(), 3u);
  for (size_t i = 0; i < tiles.size(); ++i) {
    const Slot* slot = SlotAt(std::vector<int>{3, 0, 1}[i]);
    EXPECT_EQ(tiles[i]->background->color, slot->Color()) << i;
  }
  EXPECT_NE(tiles[0]->background->color, tiles[1]->background->color);

  // The strip lines the tiles up left to right in child order, each keeping its size however many
  // there are.
  engine::RectTransform* strip = history->winHistoryContainer.get();
  auto rectOf = [](WinHistoryItem* tile) { return tile->GetComponent<engine::RectTransform>(); };
  // No step has run since the landings, so the layout is rebuilt by hand before positions and
  // sizes are read.
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(strip);
  const float width = rectOf(tiles[0])->sizeDelta().x;
  EXPECT_GT(width, 0);
  for (int index : {4, 5}) Land(index);
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(strip);
  const std::vector<WinHistoryItem*> five = Tiles();
  for (size_t i = 0; i < five.size(); ++i) {
    EXPECT_FLOAT_EQ(rectOf(five[i])->sizeDelta().x, width) << i;
    if (i > 0) {
      // Neighbours at least one tile width apart cannot overlap; with the strip's gap the distance
      // is 54 units for tiles of 50.
      EXPECT_GE(rectOf(five[i])->anchoredPosition().x - rectOf(five[i - 1])->anchoredPosition().x, width) << i;
    }
  }

  // The entrance: from transparent at x -50 to opaque at 0.
  WinHistoryItem* newest = tiles[2];
  // Time has not moved since this tile landed, so the starting values of its entrance can still be
  // seen.
  EXPECT_FLOAT_EQ(newest->canvasGroup->alpha, 0);
  EXPECT_FLOAT_EQ(newest->backgroundRect->anchoredPosition().x, -50);
  // 300 ms is half of the 0.6 s fade, where the OutSine curve stands at about 0.71. After 400 ms
  // more both the fade and the 0.5 s slide are over.
  world.StepFor(300);
  EXPECT_GT(newest->canvasGroup->alpha, 0.3f);
  EXPECT_LT(newest->canvasGroup->alpha, 1.0f);
  world.StepFor(400);
  EXPECT_FLOAT_EQ(newest->canvasGroup->alpha, 1);
  EXPECT_FLOAT_EQ(newest->backgroundRect->anchoredPosition().x, 0);
}

TEST_F(WinHistoryTest, TheTwentyFirstChipTakesOverTheOldestTileAtTheEnd) {
  Land(0);
  WinHistoryItem* first = Tiles().at(0);
  // Nineteen more landings fill the strip to exactly 20 tiles, so the next chip is the first to
  // need a used one.
  for (int i = 1; i < WinHistory::kMaxItems; ++i) Land(2);
  world.StepFor(200);  // the oldest is taken over while the entrances still run
  Land(4);
  const std::vector<WinHistoryItem*> tiles = Tiles();
  ASSERT_EQ(tiles.size(), static_cast<size_t>(WinHistory::kMaxItems));
  EXPECT_EQ(tiles.back(), first);
  EXPECT_EQ(first->multiplierText->text, "0.5x");
  // An alpha of 0 shows that the fade begun 200 ms earlier was dropped and the entrance started
  // over.
  EXPECT_FLOAT_EQ(first->canvasGroup->alpha, 0);
  std::vector<std::string> expected(WinHistory::kMaxItems - 1, "2x");
  expected.push_back("0.5x");
  EXPECT_EQ(ShownTexts(), expected);
  world.StepFor(700);
  EXPECT_FLOAT_EQ(first->canvasGroup->alpha, 1);
}

TEST_F(WinHistoryTest, ItListensOnlyWhileEnabled) {
  history->SetEnabled(false);
  Land(0);
  EXPECT_TRUE(ShownTexts().empty());
  history->SetEnabled(true);
  Land(0);
  // The single tile shows that the chip landed while the strip was disabled is not added later.
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{"1000x"});
}

TEST_F(WinHistoryTest, ADestroyedStripTakesItsTilesAndStopsListening) {
  Land(0);
  engine::Ref<WinHistoryItem> tile(Tiles().at(0));
  engine::Object::Destroy(history->gameObject());
  // Destruction takes effect during the step, after which the Ref to the tile reads as empty.
  world.Step();
  EXPECT_FALSE(tile);
  Land(1);  // no handler is left behind
  world.Step();
}

TEST_F(WinHistoryTest, TheMultiplierIsWrittenInThePlayersCulture) {
  Culture::SetCurrent("el-GR");
  Land(3);
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{"0,3x"});
}

}  // namespace
}  // namespace tovak::game
