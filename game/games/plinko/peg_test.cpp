#include "game/games/plinko/peg.h"

#include <gtest/gtest.h>

#include "game/games/plinko/plinko_board_test_util.h"

namespace tovak::game {
namespace {

using namespace plinko_test;

class PegTest : public ::testing::Test {
 protected:
  void SetUp() override { BindBus(); }

  engine::testing::World world{kStepMs};
};

TEST_F(PegTest, APegGrowsInToItsSizeAtItsPlace) {
  auto board = MakePlayBoard(world, 8, SlotModels(std::vector<float>(9, 1)));
  const std::vector<Peg*> pegs = LayPlinkoPegs(board, 8, 22);
  ASSERT_EQ(pegs.size(), 52u);
  Peg& peg = *pegs[0];
  EXPECT_FLOAT_EQ(peg.Collider()->radius(), 22 * 0.45f);
  EXPECT_EQ(peg.MyRect()->sizeDelta(), (engine::Vector2{0, 0}));
  EXPECT_EQ(peg.MyRect()->anchoredPosition(), (engine::Vector2{-kPlinkoBoardContainerSize.x / 9, 480}));
  world.StepFor(100);
  EXPECT_GT(peg.MyRect()->sizeDelta().x, 0);
  EXPECT_LT(peg.MyRect()->sizeDelta().x, 22);
  world.StepFor(200);
  EXPECT_EQ(peg.MyRect()->sizeDelta(), (engine::Vector2{22, 22}));
}

TEST_F(PegTest, AChipPassingThroughAPegFlashesItsKnob) {
  auto board = MakePlayBoard(world, 8, SlotModels(std::vector<float>(9, 1)));
  const std::vector<Peg*> pegs = LayPlinkoPegs(board, 8, 22);
  world.StepFor(300);
  Peg& middleTop = *pegs[1];
  Peg& leftTop = *pegs[0];
  engine::Transform* knob = middleTop.effectKnob->transform();
  ASSERT_EQ(knob->localScale().x, 0);

  // Straight down the centre line through the top row's middle peg.
  board.chipSpawner->Spawn(DeterministicChipArgs(1, 0, 44, StraightPath({0, 0}, {0, -200}, 5)));
  ASSERT_TRUE(world.StepUntil([&] { return knob->localScale().x > 0; }, 40));
  EXPECT_EQ(leftTop.effectKnob->transform()->localScale().x, 0);
  world.StepFor(400);
  EXPECT_NEAR(knob->localScale().x, 1.5f, 1e-4);
  EXPECT_NEAR(middleTop.effectKnob->color.a, 0, 1e-4);
}

}  // namespace
}  // namespace tovak::game
