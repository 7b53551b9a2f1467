/*
 * Runs slots on small Plinko boards and checks what a landing chip, a charge, a boost, a shield or
 * a widget does to them. The first tests let a chip travel through the stepped world until a hit
 * is reported; the charge and widget tests call the slot's collision handler directly, so each hit
 * can be checked on its own. Bonus slots go from Charging to ChargeCompleted by hits and are moved
 * on from there with SetChargeState. The bus is bound in SetUp, before a board is built. Time
 * passes only when a test steps the world.
 */
#include "game/games/plinko/slot.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/foundation/text/localization_utils.h"
#include "game/foundation/runtime/tutorial_service_test_util.h"
#include "game/games/plinko/plinko_board_test_util.h"
#include "game/games/plinko/plinko_module.h"
#include "game/services/ads/ad_test_util.h"
#include "game/shell/widgets/tooltip_manager.h"
#include "game/tutorial/tutorial_test_util.h"

namespace tovak::game {
namespace {

using namespace plinko_test;

class SlotTest : public ::testing::Test {
 protected:
  void SetUp() override { BindBus(); }

  engine::testing::World world{kStepMs};
};

TEST_F(SlotTest, AChipThatReachesASlotIsTakenOffTheBoardAndReported) {
  auto board = MakePlayBoard(world, 8, SlotModels({9, 3, 1, 0.5f, 0.3f, 0.5f, 1, 3, 9}));
  SlotHits hits;
  // The path ends 40 units beyond the centre of slot 2, so the chip touches the slot while it
  // still has points left to follow.
  const auto path = StraightPath({0, 0}, SlotCentreInChipLayer(2, 9, 8) + engine::Vector2{0, -40}, 8);
  board.chipSpawner->Spawn(DeterministicChipArgs(1, 0, 44, path));
  DeterministicPlinkoChip* chip = board.chipSpawner->ChipPool()->GetActiveObjects().at(0);

  // The step limit is the length of the path plus five, so a chip that misses the slot fails the
  // test instead of looping on.
  ASSERT_TRUE(world.StepUntil([&] { return !hits.slots.empty(); }, static_cast<int>(path.size()) + 5));
  ASSERT_EQ(hits.slots.size(), 1u);
  EXPECT_EQ(hits.slots[0], board.slotController->SpawnedSlots()[2]);
  EXPECT_EQ(hits.slots[0]->Index(), 2);
  EXPECT_FLOAT_EQ(hits.slots[0]->Multiplier(), 1);
  EXPECT_FALSE(chip->gameObject()->activeSelf());
  // It reached the slot before the end of its path.
  EXPECT_LT(chip->NextPointIndex(), path.size());
  // Ten further steps would show a second report if the chip, now inactive, still collided with
  // the slot.
  world.Step(10);
  EXPECT_EQ(hits.slots.size(), 1u);
}

TEST_F(SlotTest, OnlyChipsCountAsHits) {
  auto board = MakePlayBoard(world, 8, SlotModels(std::vector<float>(9, 1)));
  SlotHits hits;
  engine::GameObject* stone = engine::GameObject::Create("Stone", board.chipLayer->gameObject());
  detail::BuildPlinkoChipObject(stone, PlinkoChipBody::Physical);
  // The stone has the same body and collider as a physical chip. Changing the tag after the build
  // leaves the tag as the difference that keeps it from counting.
  stone->SetTag("Untagged");
  ASSERT_FALSE(world.StepUntil([&] { return !hits.slots.empty(); }, 150));
  EXPECT_TRUE(stone->activeSelf());
}

// Hits a slot with a chip's collider, as the physics reports it.
void Hit(Slot& slot, engine::GameObject* chip) {
  // Handing the collision straight to the slot needs no world step, so the charge can be read
  // right after each hit.
  engine::Collision2D collision(chip->GetComponent<engine::CircleCollider2D>(), slot.Collider(), {});
  slot.OnCollisionEnter2D(collision);
}

TEST_F(SlotTest, ABasketSlotChargesUpToItsCountAndIsBoostedForItsTimeAfterTheVideo) {
  std::vector<SlotModel> models = SlotModels({2, 2, 2});
  // The slot needs 3 hits for a full charge, and the boost then lasts 2 seconds and multiplies by
  // 5.
  models[1].Bonus = ChargeableSlot(3, 2.0f, 5.0f);
  auto board = MakePlayBoard(world, 2, models);
  Slot& basket = *board.slotController->SpawnedSlots()[1];
  ASSERT_EQ(basket.CurrentChargeState(), Slot::ChargeState::Charging);
  EXPECT_TRUE(basket.BonusActive());
  EXPECT_EQ(board.slotController->SpawnedSlots()[0]->CurrentChargeState(), Slot::ChargeState::None);

  struct Step {
    int32_t charge;
    Slot::ChargeState state;
  };
  engine::GameObject* chip = engine::GameObject::Create("Chip");
  detail::BuildPlinkoChipObject(chip, PlinkoChipBody::FollowsPath);
  // The fourth hit lands on a slot that is already full: the charge stays at 3 and the state stays
  // ChargeCompleted, but the chip is still taken.
  for (const Step& expected : {Step{1, Slot::ChargeState::Charging}, Step{2, Slot::ChargeState::Charging},
                               Step{3, Slot::ChargeState::ChargeCompleted}, Step{3, Slot::ChargeState::ChargeCompleted}}) {
    // A hit deactivates the chip, so the one chip has to be switched on again before it can serve
    // for the next hit.
    chip->SetActive(true);
    Hit(basket, chip);
    EXPECT_FALSE(chip->activeSelf());
    EXPECT_EQ(basket.CurrentCharge(), expected.charge);
    EXPECT_EQ(basket.CurrentChargeState(), expected.state);
  }

  // Setting the state by hand stands in for the watched video. The base multiplier 2 times the
  // bonus factor 5 gives the 10 expected below, both as value and as text.
  basket.SetChargeState(Slot::ChargeState::Fewer);
  EXPECT_TRUE(basket.BonusInProgress());
  EXPECT_FLOAT_EQ(basket.Multiplier(), 10);
  EXPECT_EQ(basket.text->text, "10");
  // The boost runs for 2000 ms: at 1900 ms it must still hold, and 300 ms later, at 2200 ms, it
  // must have ended with the multiplier back at 2 and the charge back at 0.
  world.StepFor(1900);
  EXPECT_FLOAT_EQ(basket.Multiplier(), 10);
  world.StepFor(300);
  EXPECT_EQ(basket.CurrentChargeState(), Slot::ChargeState::Charging);
  EXPECT_FLOAT_EQ(basket.Multiplier(), 2);
  EXPECT_EQ(basket.CurrentCharge(), 0);
}

TEST_F(SlotTest, EffectTypeAndMultiplierText) {
  auto board = MakePlayBoard(world, 2, SlotModels({1, 1, 1}));
  Slot& slot = *board.slotController->SpawnedSlots()[0];
  struct EffectCase {
    int32_t model;
    EffectType read;
  };
  // Model numbers 0 and 3 map to an effect; the negative ones and 4 and 5 must fall back to None
  // instead of being cast to an arbitrary enum value.
  for (const EffectCase& c : {EffectCase{-1, EffectType::None}, EffectCase{0, EffectType::Default},
                              EffectCase{3, EffectType::SlotBigWin}, EffectCase{4, EffectType::None},
                              EffectCase{5, EffectType::None}, EffectCase{-7, EffectType::None}}) {
    slot.UpdateSlotData(SlotModel(std::nullopt, 1, c.model));
    EXPECT_EQ(slot.GetEffectType(), c.read) << c.model;
  }
  // The last case left model number -7, which reads as None by itself, so the result here can come
  // only from the override.
  slot.EffectOverride = EffectType::ReactiveAttractMove;
  EXPECT_EQ(slot.GetEffectType(), EffectType::ReactiveAttractMove);

  struct TextCase {
    float multiplier;
    const char* text;
  };
  // Rounding affects the label alone: 0.33 is written as "0.3", while Multiplier() still returns
  // 0.33. Whole numbers get no decimal part.
  for (const TextCase& c : {TextCase{2, "2"}, TextCase{0.33f, "0.3"}, TextCase{1.5f, "1.5"}, TextCase{1000, "1000"}}) {
    slot.SetMultiplierText(c.multiplier);
    EXPECT_EQ(slot.text->text, c.text) << c.multiplier;
    EXPECT_FLOAT_EQ(slot.Multiplier(), c.multiplier);
  }
}

TEST_F(SlotTest, AnAnimatedMultiplierChangeTypesInTheNewText) {
  std::vector<SlotModel> models = SlotModels({1, 1, 1});
  // The factor 5 of this bonus is what separates the shown number from the stored one in this
  // test.
  models[0].Bonus = ChargeableSlot(3, 2.0f, 5.0f);
  auto board = MakePlayBoard(world, 2, models);
  Slot& slot = *board.slotController->SpawnedSlots()[0];
  world.Step(5);

  // Shown with the bonus, kept without it.
  slot.SetMultiplierText(0.9f, true, true, 0.2f);
  // The stored multiplier changes at once, while the label keeps its old "1" until the animation
  // reaches the typing.
  EXPECT_FLOAT_EQ(slot.Multiplier(), 0.9f);
  EXPECT_EQ(slot.text->text, "1");
  world.StepFor(1100);  // the delay, the wait and the pop have passed; the text types
  EXPECT_NE(slot.text->text, "1");
  world.StepFor(1000);
  // The label shows 0.9 times the bonus factor 5, which is 4.5; the stored multiplier stays 0.9,
  // without the bonus.
  EXPECT_EQ(slot.text->text, "4.5");
  EXPECT_FLOAT_EQ(slot.Multiplier(), 0.9f);
  // The pop scales the background, so it has to be back at its normal size once the animation is
  // over.
  EXPECT_NEAR(slot.backgroundRect->localScale().x, 1, 1e-4);
}

TEST_F(SlotTest, TheShieldOfItsOwnIndexHidesTheMeterUntilItEnds) {
  std::vector<SlotModel> models = SlotModels({2, 2, 2});
  models[1].Bonus = ChargeableSlot(3, 2.0f, 5.0f);
  auto board = MakePlayBoard(world, 2, models);
  Slot& basket = *board.slotController->SpawnedSlots()[1];

  // The event goes out on the shared bus, so the slot has to compare the index: a shield on slot 0
  // must leave slot 1 alone.
  Raise(ShieldStateChangedEvent(0, true));
  EXPECT_FALSE(basket.ShieldActive());
  Raise(ShieldStateChangedEvent(1, true));
  EXPECT_TRUE(basket.ShieldActive());
  // While the shield is up the charge state reads None, although the slot still has its bonus; the
  // end of the shield brings Charging back.
  EXPECT_EQ(basket.CurrentChargeState(), Slot::ChargeState::None);
  Raise(ShieldStateChangedEvent(1, false));
  EXPECT_FALSE(basket.ShieldActive());
  EXPECT_EQ(basket.CurrentChargeState(), Slot::ChargeState::Charging);
}

}  // namespace
}  // namespace tovak::game

namespace tovak::game {
namespace {

using namespace plinko_test;

class SlotWidgetsTest : public ::testing::Test, public testing::AdsStandIn {
 protected:
  void SetUp() override { BindBus(); }

  engine::testing::World world{kStepMs};
};

TEST_F(SlotWidgetsTest, TheSlotsOptionalWidgetsFollowItsSizeHitsAndFullCharge) {
  std::vector<SlotModel> models = SlotModels({2, 2, 2});
  models[1].Bonus = ChargeableSlot(1, 2.0f, 5.0f);
  auto board = MakePlayBoard(world, 2, models);
  Slot& slot = *board.slotController->SpawnedSlots()[1];

  // The label turns by the slot's width, the body sweeps on a hit, the full charge points at the button.
  auto* rotation = slot.gameObject()->AddComponent<WidthDrivenRotation>();
  rotation->referenceRect = slot.MyRect();
  rotation->targetRect = slot.text->rectTransform();
  // The angle falls in a straight line from 90 degrees at width 0 to 0 degrees at width 1000, so a
  // slot 100 units wide would turn its label by 81 degrees.
  rotation->widthAtMin = 0;
  rotation->widthAtMax = 1000;
  rotation->angleAtMinWidth = 90;
  rotation->angleAtMaxWidth = 0;
  slot.widthDrivenRotation = rotation;
  engine::GameObject* sweep = engine::GameObject::Create("Sweep", slot.gameObject());
  sweep->AddComponent<engine::RectTransform>();
  auto* sweepImage = sweep->AddComponent<engine::Image>();
  // Holding the scope in an optional lets reset() end it in the middle of the test, once the
  // shifter has its image and the button has been added.
  std::optional<engine::ConstructionScope> scope(std::in_place);
  auto* shifter = sweep->AddComponent<AxisShifter>();
  shifter->backgroundImage = sweepImage;
  engine::GameObject* button = engine::GameObject::Create("Rewarded", slot.gameObject());
  button->AddComponent<engine::RectTransform>();
  slot.rewardedBtn = button->AddComponent<BaseRewardedVideoBtn>();
  scope.reset();
  slot.axisShifter = shifter;

  // The widgets were attached after the board had built the slot. Switching it off and on enables
  // it afresh with them in place.
  slot.gameObject()->SetActive(false);
  slot.gameObject()->SetActive(true);
  world.Step(2);
  // The width is read from the slot itself, so the expected angle follows whatever size the board
  // gives it.
  const float width = slot.MyRect()->rect().width;
  EXPECT_NEAR(slot.text->rectTransform()->localEulerAngles().z, 90 - 90 * width / 1000, 1e-2);

  engine::GameObject* chip = engine::GameObject::Create("Chip");
  detail::BuildPlinkoChipObject(chip, PlinkoChipBody::FollowsPath);
  engine::Collision2D collision(chip->GetComponent<engine::CircleCollider2D>(), slot.Collider(), {});
  // This bonus needs a single hit, so one collision both starts the sweep and completes the charge
  // that brings up the tooltip.
  slot.OnCollisionEnter2D(collision);
  EXPECT_TRUE(shifter->IsShifting());
  ASSERT_EQ(slot.CurrentChargeState(), Slot::ChargeState::ChargeCompleted);
  EXPECT_TRUE(slot.IsToolTipShowed());
  const std::string message = LocalizationUtils::GetLocalizedString("PLINKO.REWARDED_SLOT_TOOLTIP");
  ASSERT_NE(TooltipManager::Instance(), nullptr);
  EXPECT_TRUE(TooltipManager::Instance()->IsShowing(message));

  // Once per slot: a second full charge after the boost shows nothing.
  world.StepFor(6000);
  // The first tooltip has to be gone by now, or the last check could not tell a new one from the
  // old.
  EXPECT_FALSE(TooltipManager::Instance()->IsShowing(message));
  // Going back to Charging by hand lets the next hit complete the charge a second time.
  slot.SetChargeState(Slot::ChargeState::Charging);
  chip->SetActive(true);
  slot.OnCollisionEnter2D(collision);
  EXPECT_EQ(slot.CurrentChargeState(), Slot::ChargeState::ChargeCompleted);
  EXPECT_FALSE(TooltipManager::Instance()->IsShowing(message));
}

// The tutorial service as the slot sees it: only which tutorial runs. Registered while it lives.
struct RunningTutorialStandIn : game::testing::IdleTutorialService {
  RunningTutorialStandIn() { ServiceManager::Register<ITutorialService>(this); }
  ~RunningTutorialStandIn() override { ServiceManager::Unregister<ITutorialService>(); }
};

TEST_F(SlotWidgetsTest, TheFullChargeTooltipWaitsWhileTheBasketTutorialRuns) {
  std::vector<SlotModel> models = SlotModels({2, 2, 2});
  models[1].Bonus = ChargeableSlot(1, 2.0f, 5.0f);
  auto board = MakePlayBoard(world, 2, models);
  Slot& slot = *board.slotController->SpawnedSlots()[1];
  engine::GameObject* button = engine::GameObject::Create("Rewarded", slot.gameObject());
  button->AddComponent<engine::RectTransform>();
  {
    engine::ConstructionScope scope;
    slot.rewardedBtn = button->AddComponent<BaseRewardedVideoBtn>();
  }
  RunningTutorialStandIn tutorials;
  auto* tutorial = engine::GameObject::Create("Tutorial")->AddComponent<tutorial_test::ListedTutorial>();
  tutorials.current = tutorial;
  world.Step(2);

  engine::GameObject* chip = engine::GameObject::Create("Chip");
  detail::BuildPlinkoChipObject(chip, PlinkoChipBody::FollowsPath);
  engine::Collision2D collision(chip->GetComponent<engine::CircleCollider2D>(), slot.Collider(), {});
  const std::string message = LocalizationUtils::GetLocalizedString("PLINKO.REWARDED_SLOT_TOOLTIP");
  // The order of the cases matters. A slot shows this tooltip once, so with the Play case first
  // IsToolTipShowed() would already be true when the basket case expects false.
  struct Case {
    TutorialType running;
    bool shown;
  };
  // The basket tutorial holds the tooltip back; the next full charge under another tutorial shows it.
  for (const Case& c : {Case{kBasketWithAdsTutorial, false}, Case{TutorialType::Play, true}}) {
    SCOPED_TRACE(static_cast<int>(c.running));
    // Both cases use the same tutorial object; changing its type in place is enough to switch
    // which tutorial is running.
    tutorial->type = c.running;
    slot.SetChargeState(Slot::ChargeState::Charging);
    chip->SetActive(true);
    slot.OnCollisionEnter2D(collision);
    ASSERT_EQ(slot.CurrentChargeState(), Slot::ChargeState::ChargeCompleted);
    // A tooltip that was held back must not count as shown, otherwise the second case would never
    // display it.
    EXPECT_EQ(slot.IsToolTipShowed(), c.shown);
    ASSERT_NE(TooltipManager::Instance(), nullptr);
    EXPECT_EQ(TooltipManager::Instance()->IsShowing(message), c.shown);
  }
}

}  // namespace
}  // namespace tovak::game
