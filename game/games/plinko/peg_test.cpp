/*
 * Plays pegs in a simulated world and looks at what a player would see. The first two tests lay a
 * full eight-row board, then check the grow-in and the flash that a spawned chip sets off. The
 * last builds a wooden peg by hand and sends a chip past its side. Time moves only when a test
 * steps the world, so the waits are chosen to outlast the tweens they cover.
 */
#include "game/games/plinko/peg.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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
  // Eight rows of 3 to 10 pegs: 3 * 8 + 8 * 7 / 2 = 52.
  ASSERT_EQ(pegs.size(), 52u);
  Peg& peg = *pegs[0];
  EXPECT_FLOAT_EQ(peg.Collider()->radius(), 22 * 0.45f);
  EXPECT_EQ(peg.MyRect()->sizeDelta(), (engine::Vector2{0, 0}));
  // The first peg of the top row lies one spacing left of centre, and the spacing is the width
  // over 3 + 8 - 2 = 9. Its height is half the container's.
  EXPECT_EQ(peg.MyRect()->anchoredPosition(), (engine::Vector2{-kPlinkoBoardContainerSize.x / 9, 480}));
  // This is halfway through the 0.2 s growth, so the size is only bounded and the test does not
  // depend on the ease.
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
  // The neighbour was not touched, so its knob has to stay at its start.
  EXPECT_EQ(leftTop.effectKnob->transform()->localScale().x, 0);
  // The wait outlasts the 0.2 s growth and the 0.1 s fade. The finished sequence is not rewound,
  // so the knob keeps scale 1.5 and is hidden by its alpha.
  world.StepFor(400);
  EXPECT_NEAR(knob->localScale().x, 1.5f, 1e-4);
  EXPECT_NEAR(middleTop.effectKnob->color.a, 0, 1e-4);
}

}  // namespace
}  // namespace tovak::game

namespace tovak::game {
namespace {

TEST_F(PegTest, AWoodenPegWobblesItsKnobAndShadowAlongTheHitAndSettlesBack) {
  auto board = MakePlayBoard(world, 8, SlotModels(std::vector<float>(9, 1)));
  // A wooden peg on the centre line, below the chip's start; its hooks run once its parts are set.
  std::optional<engine::ConstructionScope> scope(std::in_place);
  engine::GameObject* object = engine::GameObject::Create("WoodenPeg", board.boardContainer->gameObject());
  object->SetTag(std::string(Peg::TagName));
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta({22, 22});
  object->AddComponent<engine::CircleCollider2D>();
  engine::GameObject* knob = engine::GameObject::Create("Knob", object);
  auto* knobRect = knob->AddComponent<engine::RectTransform>();
  engine::GameObject* shadow = engine::GameObject::Create("Shadow", object);
  auto* shadowRect = shadow->AddComponent<engine::RectTransform>();
  auto* peg = object->AddComponent<WoodenPeg>();
  // WoodenPeg::Awake caches the knob's rect from this field, so it must be set before the scope
  // ends; otherwise a hit would leave the knob still.
  peg->effectKnob = knob->AddComponent<engine::Image>();
  peg->shadowRect = shadowRect;
  scope.reset();
  peg->Setup({22, 22}, {0, 300}, 0);
  world.StepFor(300);

  // A chip brushing the peg's right side: the hit's normal points to the left.
  const float pegYInLayer = board.boardContainer->position().y + 300 - board.chipLayer->position().y;
  board.chipSpawner->Spawn(DeterministicChipArgs(1, 0, 26, StraightPath({18, 0}, {18, pegYInLayer - 100}, 4)));
  bool moved = false;
  // The punch swings back within 0.2 s, so the position is sampled after each step instead of once
  // at the end.
  for (int i = 0; i < 120 && !moved; ++i) {
    world.Step();
    moved = knobRect->anchoredPosition().x < -0.5f;
  }
  EXPECT_TRUE(moved) << "the knob was not pushed away from the chip";
  world.StepFor(500);
  EXPECT_NEAR(knobRect->anchoredPosition().x, 0, 1e-3);
  EXPECT_NEAR(shadowRect->localEulerAngles().x, 0, 1e-2);
}

}  // namespace
}  // namespace tovak::game
