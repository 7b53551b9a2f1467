// The lucky-chest keys of Mines: when a gem drops a key, the panel's count, and the chest opened once the
// round's keys are in; the grid names of the risks.

#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/world.h"
#include "game/games/cellgames/cell_game_menus.h"

namespace tovak::game {
namespace {

class MineKeyManagerTest : public ::testing::Test {
 protected:
  MineKeyManager* Make() {
    engine::GameObject* object = world.Create("Keys");
    panel = world.Create("Panel", object);
    auto* keys = object->AddComponent<MineKeyManager>();
    keys->keyCountText = world.Create("Count", object)->AddComponent<engine::Text>();
    keys->panel = panel;
    return keys;
  }
  Cell* CellWith(Cell::Result result) {
    auto* cell = world.Create("Cell")->AddComponent<Cell>();
    cell->SetResult(result);
    return cell;
  }
  // A gem revealed with `remaining` gem reveals left after it.
  void Gem(MineKeyManager* keys, int32_t remaining) {
    auto reveal = keys->OnCellRevealed(CellWith(Cell::Result::Gem), remaining);
    world.Run(reveal);
  }

  engine::testing::World world;
  engine::GameObject* panel = nullptr;
  std::vector<bool> opened;  // each opening of the chest, by the player's tap or not
};

TEST_F(MineKeyManagerTest, WithChanceZeroAKeyDropsOnlyWhenTheRemainingGemsCannotCoverTheMissingKeys) {
  MineKeyManager* keys = Make();
  keys->Setup(3, 0, [this](bool byTap) { opened.push_back(byTap); });
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(keys->keyCountText->text, "0/3");
  // 20 gems on the board: after gem g, 20 - g remain.
  for (int32_t gem = 1; gem <= 17; ++gem) Gem(keys, 20 - gem);
  EXPECT_EQ(keys->CollectedKeyCount(), 0);
  Gem(keys, 2);  // the 18th: 2 remain, 3 missing
  EXPECT_EQ(keys->CollectedKeyCount(), 1);
  EXPECT_EQ(keys->keyCountText->text, "1/3");
  Gem(keys, 1);
  EXPECT_TRUE(opened.empty());
  Gem(keys, 0);
  EXPECT_EQ(keys->CollectedKeyCount(), 3);
  EXPECT_TRUE(keys->IsCompleted());
  EXPECT_EQ(opened, std::vector<bool>{false});
}

TEST_F(MineKeyManagerTest, BombsNeverDropKeysAndAChanceOfOneAlwaysDoes) {
  MineKeyManager* keys = Make();
  keys->Setup(2, 1, [this](bool byTap) { opened.push_back(byTap); });
  for (Cell::Result result : {Cell::Result::Bomb, Cell::Result::ShieldedBomb}) {
    auto reveal = keys->OnCellRevealed(CellWith(result), 0);
    world.Run(reveal);
  }
  EXPECT_EQ(keys->CollectedKeyCount(), 0);
  Gem(keys, 10);
  EXPECT_EQ(keys->CollectedKeyCount(), 1);
  // A tap on the panel before every key is in opens nothing.
  keys->OnKeyClicked();
  EXPECT_TRUE(opened.empty());
  Gem(keys, 9);
  EXPECT_EQ(opened, std::vector<bool>{false});
  keys->OnKeyClicked();
  EXPECT_EQ(opened, (std::vector<bool>{false, true}));
  // A further gem drops nothing once the round's keys are in.
  Gem(keys, 8);
  EXPECT_EQ(keys->CollectedKeyCount(), 2);
}

TEST_F(MineKeyManagerTest, NoRequiredKeysHidesThePanelAndDropsNothing) {
  MineKeyManager* keys = Make();
  keys->Setup(0, 1, [this](bool byTap) { opened.push_back(byTap); });
  EXPECT_FALSE(panel->activeSelf());
  Gem(keys, 0);
  EXPECT_EQ(keys->CollectedKeyCount(), 0);
  EXPECT_TRUE(opened.empty());
}

TEST(MineMenuTest, RisksAreNamedByTheirGrid) {
  EXPECT_EQ(MineMenu::GridDescription(16), "4x4");
  EXPECT_EQ(MineMenu::GridDescription(25), "5x5");
  EXPECT_EQ(MineMenu::GridDescription(24), "6x4");
  EXPECT_EQ(MineMenu::GridDescription(36), "6x6");
}

}  // namespace
}  // namespace tovak::game
